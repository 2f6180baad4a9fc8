/*
 * Lets the user pick an invoice issued earlier to the customers of the console's manifest and
 * hands its key back to the billing console. The console opens the window through a hook installed
 * here at start-up and gets either a key or no value. Both ways of choosing, the search window and
 * a typed number, end in CarregaNota, which queries the candidate list again and sets the number
 * field, the description and the key together. Confirming only closes the window, so the key must
 * be loaded by then.
 */
#include "billing/U_FaturamentoAntecipadoContainer.h"

#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Acoes.h"
#include "billing/U_Faturamento_Faturar.h"
#include "core/C_PesquisaGlobal5.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;
using U_Faturamento_Acoes::Campo;

namespace U_FaturamentoAntecipadoContainer {

std::vector<std::string> SQL_NotasCandidatas()
{
    // An invoice qualifies in situation A, or in D when its emission form is filled and other than
    // 1: NVL turns a null into 1, which fails the test. Its own order must not appear in
    // CONTAINER. Each line ends in a blank because callers may join them, and the WHERE stays open
    // for further AND lines.
    return {
        "SELECT NS.SEQUENCIAL_NOTA_SAIDA, NS.NOTA_SAIDA, NS.DATA_SAIDA ",
        "  FROM TALVO_MAT.NOTA_SAIDA NS, TALVO_NFE.NOTA_FISCAL F ",
        " WHERE F.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL ",
        "   AND (F.SITUACAO = 'A' OR (F.SITUACAO = 'D' AND NVL(F.FORMA_EMISSAO, 1) <> 1)) ",
        "   AND NS.CODIGO_CLIENTE IN (SELECT P.CODIGO_CLIENTE FROM TALVO_VEN.PEDIDO P ",
        "                              WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO) ",
        "   AND NS.SEQUENCIAL_PEDIDO_FATURADO IS NULL ",
        "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.CONTAINER C ",
        "                    WHERE C.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO) ",
    };
}

}

TF_FaturamentoAntecipadoContainer::TF_FaturamentoAntecipadoContainer(Component* AOwner, TF_Faturamento& Console,
                                                                     std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName)), console_(Console)
{
    Caption = "Faturamento Antecipado";
    Width = 520;
    Height = 220;
    Position = FormPosition::ScreenCenter;
    btnConfirmar = CriaBotaoBarra(*this, ToolBar1, "btnConfirmar", "&Confirmar", "Confirmar a nota fiscal antecipada");
    lblEmpresa = Campo<Label>(this, "lblEmpresa", 12, 44, 80);
    lblEmpresa->Caption = "Empresa";
    edtEmpresa = Campo<Edit>(this, "edtEmpresa", 100, 40, 380);
    edtEmpresa->ReadOnly = true;
    cbPeriodo = Campo<CheckBox>(this, "cbPeriodo", 12, 72, 80);
    cbPeriodo->Caption = "Período";
    edtDataInicial = Campo<DateEdit>(this, "edtDataInicial", 100, 70, 100);
    edtDataFinal = Campo<DateEdit>(this, "edtDataFinal", 210, 70, 100);
    lblNotaFiscal = Campo<Label>(this, "lblNotaFiscal", 12, 104, 80);
    lblNotaFiscal->Caption = "Nota Fiscal";
    edtNotaFiscal = Campo<Edit>(this, "edtNotaFiscal", 100, 100, 100);
    btnPesquisaNota = Campo<SpeedButton>(this, "btnPesquisaNota", 202, 100, 22);
    btnPesquisaNota->Caption = "...";
    btnPesquisaNota->Hint = "Pesquisar Nota Fiscal";
    lblDescricaoNota = Campo<Label>(this, "lblDescricaoNota", 230, 104, 250);
    // Ticked before OnClick is assigned, so cbPeriodoClick does not run during construction.
    cbPeriodo->SetChecked(true);

    cbPeriodo->OnClick = [this](Component* Sender) { cbPeriodoClick(Sender); };
    btnPesquisaNota->OnClick = [this](Component* Sender) { btnPesquisaNotaClick(Sender); };
    edtNotaFiscal->OnExit = [this](Component* Sender) { edtNotaFiscalExit(Sender); };
    edtNotaFiscal->OnKeyDown = [this](Component* Sender, int& Key, ShiftState) {
        if (Key == VK_F3)
            btnPesquisaNotaClick(Sender);
    };
    btnConfirmar->OnClick = [this](Component* Sender) { btnConfirmarClick(Sender); };
}

double TF_FaturamentoAntecipadoContainer::Romaneio() const
{
    return console_.Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
}

void TF_FaturamentoAntecipadoContainer::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    SequencialNotaFiscalAntecipada = 0;
    Query empresa("Q_EmpresaAntecipado", "Data_Base");
    empresa.SQL().Add("SELECT RAZAO_SOCIAL FROM TALVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA ");
    empresa.ParamByName("CODIGO_EMPRESA").SetAsFloat(console_.empresa);
    empresa.Open();
    edtEmpresa->SetText(empresa.FieldByName("RAZAO_SOCIAL").AsString());
}

void TF_FaturamentoAntecipadoContainer::B_SairClick(Component* Sender)
{
    SequencialNotaFiscalAntecipada = 0;
    TF_Single_Form5::B_SairClick(Sender);
}

void TF_FaturamentoAntecipadoContainer::cbPeriodoClick(Component*)
{
    // Without a period both fields are locked, greyed and emptied. The emptying matters to the
    // search, which adds its date condition whenever both texts are filled.
    const bool periodo = cbPeriodo->Checked();
    for (DateEdit* data : {edtDataInicial, edtDataFinal}) {
        data->ReadOnly = !periodo;
        data->Color = periodo ? clWindow : clBtnFace;
        if (!periodo)
            data->SetText("");
    }
}

void TF_FaturamentoAntecipadoContainer::btnPesquisaNotaClick(Component*)
{
    const bool datas = !edtDataInicial->Text().empty() && !edtDataFinal->Text().empty();
    // A ticked period needs both dates; with one missing, the search ends here instead of listing
    // every date.
    if (cbPeriodo->Checked() && !datas) {
        MessageDlg("ATENÇÃO! É necessário preencher a Data Inicial e a Data Final. Por favor verifique.",
                   MsgDlgType::Warning, mbOK);
        edtDataInicial->SetFocus();
        platform::db::Abort();
    }
    // The search window takes finished SQL text, so the parameter is replaced by its number.
    // Wrapping the list as X gives the columns their headings and lets a WHERE follow.
    std::string sql;
    for (const auto& linha : U_FaturamentoAntecipadoContainer::SQL_NotasCandidatas())
        sql += linha;
    // The manifest is the console's own number; the dates come from date fields.
    sql = "SELECT X.NOTA_SAIDA \"Nota Saída\", X.DATA_SAIDA \"Data Saída\", X.SEQUENCIAL_NOTA_SAIDA FROM (" +
          platform::text::StringReplace(sql, ":SEQUENCIAL_ROMANEIO", platform::text::FloatToStr(Romaneio())) + ") X";
    // The dates as read by the date fields, never as typed.
    const auto data = [](const DateEdit* Campo) { return platform::text::FormatDateTime("dd/mm/yyyy", Campo->Date()); };
    // TRUNC drops the time of day, so the final date counts in full: an invoice that left at 15:30
    // on that day is kept.
    if (datas)
        sql += " WHERE TRUNC(X.DATA_SAIDA) BETWEEN TO_DATE('" + data(edtDataInicial) + "', 'DD/MM/YYYY') AND TO_DATE('" +
               data(edtDataFinal) + "', 'DD/MM/YYYY')";
    sql += " ORDER BY X.DATA_SAIDA DESC";
    const Variant escolhido = F_PesquisaGlobal5->Open(sql, 3, 2, 3, pgWordSearch, "");
    // A null answer keeps the invoice chosen before.
    if (escolhido.IsNull())
        return;
    SequencialNotaFiscalAntecipada = escolhido.AsFloat();
    CarregaNota(SequencialNotaFiscalAntecipada);
}

void TF_FaturamentoAntecipadoContainer::edtNotaFiscalExit(Component*)
{
    // Zero asks for the lookup by typed number.
    CarregaNota(0);
}

void TF_FaturamentoAntecipadoContainer::CarregaNota(double Sequencial)
{
    Query nota("Q_NotaAntecipada", "Data_Base");
    for (const auto& linha : U_FaturamentoAntecipadoContainer::SQL_NotasCandidatas())
        nota.SQL().Add(linha);
    // A typed text that is no number names no note.
    double numero = 0;
    // A key above 0 wins and the text is not parsed. Either way the row must still be a candidate,
    // as the condition is added to the same list.
    const bool digitado = Sequencial > 0 || platform::text::TryStrToFloat(platform::text::Trim(edtNotaFiscal->Text()), numero);
    if (Sequencial > 0) {
        nota.SQL().Add("   AND NS.SEQUENCIAL_NOTA_SAIDA = :CHAVE ");
        nota.ParamByName("CHAVE").SetAsFloat(Sequencial);
    } else {
        nota.SQL().Add("   AND NS.NOTA_SAIDA = :CHAVE ");
        nota.ParamByName("CHAVE").SetAsFloat(numero);
    }
    nota.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(Romaneio());
    if (digitado)
        nota.Open();
    // Testing digitado first keeps IsEmpty from being asked of a query that was not opened. A
    // failed lookup also drops the earlier key, so it does not outlive the number it was shown
    // with.
    if (!digitado || nota.IsEmpty()) {
        SequencialNotaFiscalAntecipada = 0;
        edtNotaFiscal->SetText("");
        lblDescricaoNota->Caption = "";
        MessageDlg("ATENÇÃO! Nota Fiscal não localizada. Por favor verifique.", MsgDlgType::Warning, mbOK);
        return;
    }
    edtNotaFiscal->SetText(nota.FieldByName("NOTA_SAIDA").AsString());
    SequencialNotaFiscalAntecipada = nota.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat();
    lblDescricaoNota->Caption = nota.FieldByName("NOTA_SAIDA").AsString() + "-" + nota.FieldByName("DATA_SAIDA").AsString();
}

void TF_FaturamentoAntecipadoContainer::btnConfirmarClick(Component*)
{
    // The key is not tested here: with no invoice loaded the console receives 0, which differs
    // from the empty answer of a cancelled window.
    ModalResult = mrOk;
}

namespace {
// The constant exists for its initializer, which puts the function into the hook during static
// initialization; the value itself is not read.
const bool instalado = [] {
    U_Faturamento::EscolheNotaAntecipada = [](TF_Faturamento& Console) -> std::optional<double> {
        const Owned<TF_FaturamentoAntecipadoContainer> janela(
            Create<TF_FaturamentoAntecipadoContainer>(&Console, Console));
        if (janela->ShowModal() != mrOk)
            return std::nullopt;
        return janela->SequencialNotaFiscalAntecipada;
    };
    return true;
}();
}
