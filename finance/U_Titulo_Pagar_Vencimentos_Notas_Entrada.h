#pragma once

#include "core/C_Form.h"
#include "core/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBGrids.h"

// "Vencimentos da Nota de Entrada": the payables of one purchase invoice.
class TF_Titulo_Pagar_Vencimentos_Notas_Entrada : public TF_Single_Form5 {
public:
    explicit TF_Titulo_Pagar_Vencimentos_Notas_Entrada(platform::ui::Component* AOwner);
    ~TF_Titulo_Pagar_Vencimentos_Notas_Entrada() override;

    int pb_Sequencial_Nota_Entrada = 0;

    platform::db::Query& Q_Vencimentos = Own<platform::db::Query>("Q_Vencimentos", "Data_Base");
    platform::db::DataSource& DS_Vencimentos = Own<platform::db::DataSource>("DS_Vencimentos", &Q_Vencimentos);
    platform::ui::DBGrid* DBGrid1;

    void FormShow(platform::ui::Component* Sender) override;
};

// "Titulo Pagar Detalhe Anexos Nota Entrada": the files of a purchase invoice and of its payables.
class TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada : public TF_Single_Form {
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(platform::ui::Component* AOwner);
    ~TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada() override;

    platform::db::Query& Q_NotaEntradaAnexos = Own<platform::db::Query>("Q_NotaEntradaAnexos", "Data_Base");
    platform::db::DataSource& DS_NotaEntradaAnexos =
        Own<platform::db::DataSource>("DS_NotaEntradaAnexos", &Q_NotaEntradaAnexos);
    platform::ui::CxGrid* cxGrid1;
    platform::ui::CxGridDBTableView* cxGrid1DBTableView1;

    // The attachments of the invoice and of its titles.
    void AbreAnexos(const platform::text::Variant& SequencialNotaEntrada);
    // Opens the current row's stored file with the desktop's program.
    void AbreArquivo();
};
