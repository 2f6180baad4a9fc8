#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/text/Variant.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TF_Nota_Entrada_Novo;
class TF_Nota_Entrada_Detalhe_Novo;
class TF_Nota_Entrada_Detalhe_Item_Novo;

namespace U_Nota_Entrada_Detalhe_Novo {

inline constexpr const char* kInvoiceJaRelacionada =
    "Operação não permitida ! Selecione uma invoice que não esteja relacionada para esta Nota de Entrada !";
inline constexpr const char* kSomaInvoices = "A soma das despesas por Invoice não pode ultrapassar o Valor Total da Nota! ";

// The import data of the item window's current row; false after the warning, with the import tab opened
// on the field to fill.
bool validaDadosImportacao(TF_Nota_Entrada_Detalhe_Item_Novo& Janela);
// The item rule of an import category: the post stops when validaDadosImportacao refuses.
void ValidaImportacaoItem(const platform::text::Variant& Categoria, TF_Nota_Entrada_Detalhe_Item_Novo& Janela);

// The tab "Invoices" of the header: the commercial invoices whose expenses an import invoice carries.
class AbaInvoices : public platform::ui::Component {
public:
    AbaInvoices(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista);
    ~AbaInvoices() override;

    platform::db::Query& Q_NotaEntradaInvoice = Own<platform::db::Query>("Q_NotaEntradaInvoice", "Data_Base");
    platform::db::UpdateSQL& UPD_NotaEntradaInvoice = Own<platform::db::UpdateSQL>("UPD_NotaEntradaInvoice");
    // The chosen invoice's number and sales order.
    platform::db::Query& Q_Invoice = Own<platform::db::Query>("Q_Invoice", "Data_Base");
    platform::db::DataSource& DS_NotaEntradaInvoice =
        Own<platform::db::DataSource>("DS_NotaEntradaInvoice", &Q_NotaEntradaInvoice);

    platform::ui::TabSheet* TabInvoice;
    platform::ui::SpeedButton* SpeedButton4;
    platform::ui::SpeedButton* SpeedButton6;
    platform::ui::CxGrid* cxGrid1;
    platform::ui::CxGridDBTableView* cxGrid1DBTableView1;
    platform::ui::PopupMenu* PopupInvoice;
    platform::ui::MenuItem* MenuItem12;
    platform::ui::MenuItem* MenuItem14;
    double valor_total_invoice = 0;

    // The tab by the category's UTILIZA_INVOICE.
    void ExibeAba(const platform::text::Variant& Categoria);
    void AbreInvoices();
    void SpeedButton4Click(platform::ui::Component* Sender);
    void SpeedButton6Click(platform::ui::Component* Sender);
    void cxGrid1DBTableView1NUMERO_INVOICEPropertiesButtonClick(platform::ui::Component* Sender);
    void Q_NotaEntradaInvoiceAfterInsert(platform::db::Dataset& DataSet);
    void Q_NotaEntradaInvoiceBeforePost(platform::db::Dataset& DataSet);
    // Applies and commits the row just posted or deleted, then checks the sum.
    void Q_NotaEntradaInvoiceAfterPost(platform::db::Dataset& DataSet);
    void Q_NotaEntradaInvoiceAfterDelete(platform::db::Dataset& DataSet);
    void Q_NotaEntradaInvoiceAfterOpen(platform::db::Dataset& DataSet);
    // The sum of the rows against the invoice total; false after the error.
    bool VerificaSomaInvoices();

private:
    platform::db::Dataset& Nota() const;
    void GravaCabecalho();

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
    TF_Nota_Entrada_Novo& Lista_;
};

}
