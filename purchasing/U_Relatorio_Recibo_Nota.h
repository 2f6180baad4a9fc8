#pragma once

#include "core/C_Listagem.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetPipeline.h"

#include <string>

// "Recibo Materiais": the items of one purchase invoice as received, with the purchase orders it delivered, the
// users who may authorize those orders, the users who bought them and the receiver.
class TF_Relatorio_Recibo_Nota : public TF_Relatorio_Default {
public:
    explicit TF_Relatorio_Recibo_Nota(platform::ui::Component* AOwner);

    // All four take the parameter sequencial_nota, the invoice's sequential.
    platform::db::Query& Q_Recibo = Own<platform::db::Query>("Q_Recibo", "Data_Base");
    platform::db::Query& Q_Ordem_Compra = Own<platform::db::Query>("Q_Ordem_Compra", "Data_Base");
    platform::db::Query& Q_Autorizante = Own<platform::db::Query>("Q_Autorizante", "Data_Base");
    platform::db::Query& Q_Executor = Own<platform::db::Query>("Q_Executor", "Data_Base");
    // The column header's values after "O.C.:" (QRLabel9), "Autorizante Compra:" (QRLabel20), "Executor Compra:"
    // (QRLabel21) and "Receptor Compra:" (QRLabel22) are found by name through Elemento.

private:
    void CriaCabecalho();
    void CriaItens();
    void QuickRep1BeforePrint();
    void ColumnHeaderBand1BeforePrint(platform::report::Band& Banda);

    // The invoice, its supplier and its entry day as the first item reads them.
    std::string nota_, fornecedor_, entrada_;

    platform::report::DatasetPipeline itens_{Q_Recibo};
};

extern platform::ui::ComponentRef<TF_Relatorio_Recibo_Nota> F_Relatorio_Recibo_Nota;
