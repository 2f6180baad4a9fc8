/*
 * Edits one row of the item form's Q_CriterioExpedicao through bound edits, so it keeps no copy of
 * the data: what is typed goes into that query's current row. FormShow gives an inserted row its
 * dates and sets whether the date panel shows, from the item form's two radio buttons.
 * B_GravaClick then lets that same visibility choose which checks apply before it hands the save
 * to the base class.
 */
#include "sales/U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"

#include "platform/db/Errors.h"
#include "platform/text/DateTime.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedidoControles.h"
#include "sales/U_DigitacaoPedidoDetalheProduto.h"

using namespace platform::ui;
using U_DigitacaoPedidoControles::Cria;

ComponentRef<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao> F_DigitacaoPedidoDetalheProdutoCriterioExpedicao;

TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(
    TF_DigitacaoPedidoDetalheProduto& Item, std::string AName)
    : TF_DetailGrid5(&Item, std::move(AName)), item_(Item)
{
    Caption = "Detalhes Critério Expedição";
    Width = 330;
    Height = 210;
    pnlData = Cria<Panel>(this, "pnlData", this, 0, 40, 320, 48);
    Cria<Label>(this, "lblDataInicial", pnlData, 8, 4, 90, 14, "Data Inicial");
    edtDataInicial = Cria<DBEdit>(this, "edtDataInicial", pnlData, 8, 20, 100, 21);
    Cria<Label>(this, "lblDataFinal", pnlData, 120, 4, 90, 14, "Data Final");
    edtDataFinal = Cria<DBEdit>(this, "edtDataFinal", pnlData, 120, 20, 100, 21);
    pnlNumeroLote = Cria<Panel>(this, "pnlNumeroLote", this, 0, 88, 320, 48);
    Cria<Label>(this, "lblNumeroLote", pnlNumeroLote, 8, 4, 90, 14, "Número Lote");
    DBEdit1 = Cria<DBEdit>(this, "DBEdit1", pnlNumeroLote, 8, 20, 160, 21);
    Cria<Label>(this, "lblQuantidade", this, 8, 140, 90, 14, "Quantidade");
    DBEdit4 = Cria<DBEdit>(this, "DBEdit4", this, 8, 156, 100, 21);
    const std::pair<DBEdit*, const char*> campos[] = {
        {edtDataInicial, "DATA_INICIAL"}, {edtDataFinal, "DATA_FINAL"}, {DBEdit1, "NUMERO_LOTE"}, {DBEdit4, "QUANTIDADE"}};
    // The item form owns this dialog and also supplies its rows, so the dialog must not outlive
    // it.
    for (const auto& [edit, campo] : campos) {
        edit->DataLink.SetDataSource(&Item.DS_CriterioExpedicao);
        edit->SetDataField(campo);
    }
    FirstTabField = edtDataInicial;
}

void TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::FormShow(Component* Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    item_.criterio = 1;
    auto& q = item_.Q_CriterioExpedicao;
    // Just a row being inserted gets dates; one opened for change keeps its own. Both ends take
    // the same day, a one-day range that B_GravaClick accepts.
    if (q.State() == platform::db::DatasetState::Insert && pnlData->Visible) {
        const auto hoje = platform::text::Today();
        q.FieldByName("DATA_INICIAL").SetAsDateTime(hoje);
        q.FieldByName("DATA_FINAL").SetAsDateTime(hoje);
    }
    pnlData->Visible = item_.RBDataProducao->Checked() || item_.RbDataValidade->Checked();
}

void TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::B_GravaClick(Component* Sender)
{
    ExecutaOnExit();
    auto& q = item_.Q_CriterioExpedicao;
    // The Abort ends the save at the first refusal, so the checks below need no return and can
    // read both dates as filled once the null tests are passed.
    auto recusa = [](const char* Mensagem, Control* Edit) {
        MessageDlg(Mensagem, MsgDlgType::Information, mbOK);
        if (Edit->CanFocus())
            Edit->SetFocus();
        platform::db::Abort();
    };
    if (pnlData->Visible) {
        const auto& inicial = q.FieldByName("DATA_INICIAL");
        const auto& ultima = q.FieldByName("DATA_FINAL");
        if (inicial.IsNull())
            recusa("Data Inicial Deve Ser Preenchida.", edtDataInicial);
        if (ultima.IsNull())
            recusa("Data Final Deve Ser Preenchida.", edtDataFinal);
        // Equal dates pass: from the 10th to the 10th is accepted, from the 10th to the 9th is
        // refused.
        if (ultima.AsDateTime() < inicial.AsDateTime())
            recusa("Data Inicial Deve Ser Menor Que a Data Final", edtDataInicial);
    } else if (pnlNumeroLote->Visible && platform::text::Trim(q.FieldByName("NUMERO_LOTE").AsString()).empty())
        recusa("Número do Lote dev ser Preenchido.", DBEdit1);
    // The base handler comes last, so a refused row does not reach it.
    TF_DetailGrid5::B_GravaClick(Sender);
}
