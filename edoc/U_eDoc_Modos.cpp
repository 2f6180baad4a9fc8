/*
 * Builds the contingency controls of the console and governs the transmission mode chosen in
 * comboModo. A pick runs comboModoCloseUp, which asks and, on a Yes, calls alterarModoFacade to
 * hand the mode to the open page's routine; comboModoChange follows. comboModo->Tag keeps the last
 * accepted index and modosDesabilitados_ the barred items, so a refused pick can be undone. On the
 * EPEC side, Q_Parametros decides whether TimerStandBy runs, and its ticks refresh the alert on
 * pending notes. CriaControlesContingencia must run first, since the other methods use its combo,
 * labels and timers.
 */
#include "edoc/U_eDoc.h"

#include "platform/db/Query.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <exception>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

template <typename T>
T* Cria(TF_eDoc& form, const char* nome, Control* pai, int left, int top, int width, int height)
{
    auto* c = new T(&form, nome, pai);
    c->Left = left;
    c->Top = top;
    c->Width = width;
    c->Height = height;
    return c;
}

constexpr int kIntervaloStatus = 180'000;
constexpr int kMinuto = 60'000;

}

void TF_eDoc::CriaControlesContingencia()
{
    // Parents come before children here, because Cria passes the parent pointer to the constructor
    // at once. GroupBoxEdoc, pnlVerificaCertificado, comboModo and the two buttons wired below
    // must already exist.
    GroupBoxMotivoContingencia =
        Cria<GroupBox>(*this, "GroupBoxMotivoContingencia", GroupBoxEdoc, 360, 0, 330, 40);
    GroupBoxMotivoContingencia->Caption = "Motivo Contingência";
    ComboBoxMotivoContingencia =
        Cria<ComboBox>(*this, "ComboBoxMotivoContingencia", GroupBoxMotivoContingencia, 6, 4, 318, 21);
    ComboBoxMotivoContingencia->Style = ComboStyle::DropDownList;
    lblScan = Cria<Label>(*this, "lblScan", GroupBoxEdoc, 700, 0, 170, 16);
    lblSefaz = Cria<Label>(*this, "lblSefaz", GroupBoxEdoc, 700, 18, 170, 16);
    lblDataCertificado = Cria<Label>(*this, "lblDataCertificado", pnlVerificaCertificado, 6, 2, 90, 16);
    lblDataCertificado->Caption = "Data Certificado";
    lblInfoDataCertificado = Cria<Label>(*this, "lblInfoDataCertificado", pnlVerificaCertificado, 104, 2, 120, 16);
    lblInfoCertificado = Cria<Label>(*this, "lblInfoCertificado", pnlVerificaCertificado, 220, 2, 336, 16);
    lblInfoCertificado->Font.Color = clRed;
    lblInfoCertificado->Font.Bold = true;
    lblVerificaCertificado = Cria<Label>(*this, "lblVerificaCertificado", pnlVerificaCertificado, 560, 2, 316, 16);
    lblVerificaCertificado->Font.Color = clRed;
    btnAtualizaStatus->OnClick = [this](Component* s) { btnAtualizaStatusClick(s); };
    btnExportaXML->OnClick = [this](Component* s) { btnExportaClick(s); };
    pnlStatusComunicacaoManager = Cria<Panel>(*this, "pnlStatusComunicacaoManager", this, 4, 292, 880, 274);
    MemoMensagemFalhaComunicacao = Cria<Label>(*this, "MemoMensagemFalhaComunicacao", pnlStatusComunicacaoManager, 8, 8, 864, 250);
    MemoMensagemFalhaComunicacao->Font.Color = clRed;
    pnlStatusComunicacaoManager->Visible = false;
    pnlAlerta = Cria<Panel>(*this, "pnlAlerta", this, 400, 4, 484, 32);
    pnlDocumentoContingencia = Cria<Panel>(*this, "pnlDocumentoContingencia", pnlAlerta, 0, 0, 484, 32);
    pnlDocumentoContingencia->Color = clRed;
    lblTextoDocumentosPendentes = Cria<Label>(*this, "lblTextoDocumentosPendentes", pnlAlerta, 6, 8, 390, 16);
    lblTextoDocumentosPendentes->Color = clRed;
    lblTextoDocumentosPendentes->Font.Color = clWhite;
    lblTextoDocumentosPendentes->Font.Bold = true;
    btnContingencia = Cria<Button>(*this, "btnContingencia", pnlAlerta, 402, 4, 75, 25);
    btnContingencia->Caption = "Transmitir";
    btnContingencia->Hint = "Visualizar e Transmitir Documentos EPEC não Autorizados";
    btnContingencia->OnClick = [this](Component* s) { btnContingenciaClick(s); };
    pnlAlerta->Visible = false;
    pnlAlerta->Enabled = false;
    TimerAtualizaStatus = new Timer(this, "TimerAtualizaStatus");
    TimerAtualizaStatus->SetInterval(kIntervaloStatus);
    TimerAtualizaStatus->OnTimer = [this](Component* s) { TimerAtualizaStatusTimer(s); };
    TimerStandBy = new Timer(this, "TimerStandBy");
    // Stays off with a provisional one-minute interval until HabilitarControleContingenciaEPEC
    // sets the configured one and starts it.
    TimerStandBy->SetEnabled(false);
    TimerStandBy->SetInterval(kMinuto);
    TimerStandBy->OnTimer = [this](Component* s) { TimerStandByTimer(s); };
    // The close-up runs before the change, as the list's own events come.
    comboModo->OnChange = [this](Component* s) {
        comboModoCloseUp(s);
        comboModoChange(s);
    };
}

// The EPEC control and its indicators, then the company's FS-DA permission; an EPEC control
// without its interval stops the set-up at its warning.
void TF_eDoc::MostraContingencia()
{
    // On this early return vPermiteContigenciaFSDA keeps its former value, which PreencheModos
    // reads when it fills the list.
    if (!HabilitarControleContingenciaEPEC(true))
        return;
    TrataIndicadoresContingencia(lerFormaEmissaoNFe());
    vPermiteContigenciaFSDA = PermiteContingenciaFSDA(Variant(empresaListaAtiva()));
}

void TF_eDoc::carregarMotivosContingencia(const std::string& Motivos)
{
    using platform::text::Trim;
    ComboBoxMotivoContingencia->Items.clear();
    std::string resto = Motivos;
    // Splits at semicolons and drops blanks: "A; ;B" adds A, skips the empty middle piece, then
    // adds B and ends, as nothing is left after it.
    while (!Trim(resto).empty()) {
        const auto fim = resto.find(';');
        const std::string motivo = Trim(resto.substr(0, fim));
        if (!motivo.empty())
            ComboBoxMotivoContingencia->Items.push_back(motivo);
        resto = fim == std::string::npos ? std::string() : resto.substr(fim + 1);
    }
    ComboBoxMotivoContingencia->SetItemIndex(-1);
}

std::string TF_eDoc::lerMotivoContingencia()
{
    return ComboBoxMotivoContingencia->Text();
}

void TF_eDoc::PreencheModos(const std::vector<std::string>& Modos)
{
    // Replacing the items also drops any " (Desabilitado)" suffix from an earlier fill, so the
    // marks are cleared with them. FS-DA must stay at index 1 in the lists passed here, as that
    // index is barred below and tested in comboModoCloseUp.
    comboModo->Items = Modos;
    modosDesabilitados_.assign(Modos.size(), false);
    comboModo->SetItemIndex(0);
    comboModo->Tag = 0;
    if (!vPermiteContigenciaFSDA)
        DesabilitarItemModo(comboModo, 1, true);
}

void TF_eDoc::montarModosNFe()
{
    AbreParametros();
    PreencheModos({"Normal", "FS-DA", Q_Parametros.FieldByName("SVC").AsString(), "EPEC"});
}

void TF_eDoc::montarModosCTe()
{
    PreencheModos({"Normal", "FS-DA", "SVC-RS", "SVC-SP"});
}

TFormaEmissao TF_eDoc::lerFormaEmissaoCTe()
{
    // The cases follow the item order set by montarModosCTe, so the two must change together. No
    // selection (-1) reads as Normal, like item 0.
    switch (comboModo->ItemIndex()) {
    case 1: return {5, "FS-DA"};
    case 2: return {7, "SVC-RS"};
    case 3: return {8, "SVC-SP"};
    default: return {1, "Normal"};
    }
}

bool TF_eDoc::ModoDesabilitado(int Indice) const
{
    // Any index outside the marks, including -1 for no selection, counts as enabled.
    return Indice >= 0 && Indice < static_cast<int>(modosDesabilitados_.size()) && modosDesabilitados_[Indice];
}

// The marks are the mode list's: it is the one combo with a disabled item.
void TF_eDoc::DesabilitarItemModo(ComboBox* Combo, int Indice, bool Agir)
{
    // An item already marked is left alone, or its caption would gain the suffix twice.
    if (!Combo || vPermiteContigenciaFSDA || !Agir || Indice < 0 || Indice >= static_cast<int>(Combo->Items.size()) ||
        ModoDesabilitado(Indice))
        return;
    // With the barred item itself selected there is no accepted mode to return to; -1 makes
    // comboModoChange clear the selection and comboModoCloseUp fall back to item 0.
    if (Combo->ItemIndex() == Indice)
        Combo->Tag = -1;
    modosDesabilitados_.resize(Combo->Items.size(), false);
    modosDesabilitados_[Indice] = true;
    Combo->Items[Indice] += " (Desabilitado)";
}

bool TF_eDoc::PermiteContingenciaFSDA(const Variant& Empresa)
{
    bool permite = false;
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        // A null permission counts as 1, allowed, while a company with no parameter row is refused
        // by the IsEmpty test.
        q.SQL().Add("SELECT nvl(permite_contigencia_FSDA,1) permite_contigencia_FSDA");
        q.SQL().Add("  FROM talvo_ven.parametros");
        q.SQL().Add(" WHERE codigo_empresa = :codigo_empresa");
        q.ParamByName("codigo_empresa").SetValue(Empresa);
        q.Open();
        permite = !q.IsEmpty() && q.Fields()[0].AsInteger() == 1;
    });
    return permite;
}

void TF_eDoc::comboModoChange(Component*)
{
    if (vPermiteContigenciaFSDA)
        return;
    // A barred pick goes back to the index in Tag, and any other pick becomes the new one to
    // return to. With Tag 0, picking barred item 1 puts the list on 0 again.
    if (ModoDesabilitado(comboModo->ItemIndex()))
        comboModo->SetItemIndex(comboModo->Tag);
    else
        comboModo->Tag = comboModo->ItemIndex();
}

// A No puts the list back on the mode in force: the manager keeps it and notes must not be
// stamped with another.
void TF_eDoc::comboModoCloseUp(Component*)
{
    if (!vPermiteContigenciaFSDA && comboModo->ItemIndex() == 1) {
        comboModo->SetItemIndex(0);
        comboModo->Tag = 0;
        MessageDlg("O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais.", MsgDlgType::Warning, mbOK);
        return;
    }
    if (MessageDlg("Deseja realmente mudar o Modo de Transmissão?", MsgDlgType::Confirmation, mbYesNo) != mrYes) {
        // With Tag 3 and item 2 picked, a No selects 3 again; a negative Tag selects 0.
        comboModo->SetItemIndex(comboModo->Tag < 0 ? 0 : comboModo->Tag);
        return;
    }
    comboModo->Tag = comboModo->ItemIndex();
    alterarModoFacade();
}

// The MDF-e page's list asks its own question: its item 1 is the contingency, not FS-DA.
void TF_eDoc::alterarModoFacade()
{
    // The MDF-e page is tested first, then CT-e; with neither active the NF-e routine runs, and
    // only that path re-evaluates the EPEC timer here.
    if (abaMDFeAtiva())
        return AlterarModoMDFe(retornaFormaEmissaoMDFe().descricao);
    if (abaCTeAtiva())
        return alterarModoCTe(lerFormaEmissaoCTe().descricao);
    alterarModoNFe(lerFormaEmissaoNFe().descricao);
    HabilitarControleContingenciaEPEC(true);
}

void TF_eDoc::AlterarModoNFeParametros(const std::string& Nome)
{
    if (Nome.empty())
        return;
    const std::string valor = U_eDoc::palavraModoManager(Nome);
    try {
        // A request that throws is reported and ends the method, so the success messages below
        // need a completed call.
        ManagerGet("/ManagerAPIWeb/nfe/modo?" + U_eDoc::CampoPost("Modo", valor));
    } catch (const std::exception& e) {
        MessageDlg(std::string("Problemas ao alterar Modo!\r") + e.what(), MsgDlgType::Error, mbOK);
        return;
    }
    if (platform::text::UpperCase(Nome) != "NORMAL")
        MessageDlg("Modo de Emissão alterado com sucesso para Contingência " + Nome + "\r", MsgDlgType::Information,
                   mbOK);
    else
        MessageDlg("Modo de Emissão alterado com sucesso para " + Nome, MsgDlgType::Information, mbOK);
}

void TF_eDoc::registrarFormaEmissaoEnvio(TNFe& NFe)
{
    const TFormaEmissao forma = lerFormaEmissaoNFe();
    NFe.descricaoFormaEmissao = forma.descricao;
    setarFormaEmissaoNota(NFe.id_nota, forma.codigo);
}

void TF_eDoc::setarFormaEmissaoNota(double id, int forma)
{
    try {
        platform::db::WithQuery("Data_Base", [&](Query& q) {
            // The block commits by itself, so the note's emission form stays recorded whatever
            // follows; it also commits anything else this session has pending.
            q.SQL().Add("BEGIN");
            q.SQL().Add("  TALVO_NFE.pkg_nota_fiscal.setarformaemissao(:p_id_nota, :p_forma_emissao, :p_justificativa);");
            q.SQL().Add("  COMMIT;");
            q.SQL().Add("END;");
            q.ParamByName("p_id_nota").SetValue(Variant(id));
            q.ParamByName("p_forma_emissao").SetValue(Variant(forma));
            q.ParamByName("p_justificativa").SetValue(Variant(lerMotivoContingencia()));
            q.ExecSQL();
        });
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Problemas ao setar a forma de Emissão para Contingência! ") + e.what());
    }
}

void TF_eDoc::TrataIndicadoresContingencia(const TFormaEmissao& Forma)
{
    if (!Q_Parametros.Active())
        AbreParametros();
    // Counts only in Normal emission with the EPEC control on. In other cases the alert panel is
    // left as it stands, not hidden.
    if (Forma.codigo != 1 || Q_Parametros.FieldByName("ATIVA_CONTROLE_EPEC").AsInteger() != 1)
        return;
    std::int64_t pendentes = 0;
    std::exception_ptr falha;
    try {
        platform::db::WithQuery("Data_Base", [&](Query& q) {
            q.SQL().Add("SELECT COUNT(*) FROM TALVO_NFE.NOTA_FISCAL NF");
            q.SQL().Add(" WHERE NF.CHAVE_ACESSO IS NOT NULL AND SUBSTR(NF.CHAVE_ACESSO, 21, 2) = '55'");
            q.SQL().Add("   AND NF.SITUACAO = 'P' AND NF.FORMA_EMISSAO = '4' AND NF.CODIGO_EMPRESA = :codigo_empresa");
            q.ParamByName("codigo_empresa").SetValue(Q_Parametros.FieldByName("CODIGO_EMPRESA").AsVariant());
            q.Open();
            pendentes = q.Fields()[0].AsInteger();
        });
    } catch (...) {
        // The error is held until the label and panel are refreshed: the count is still 0 then, so
        // the alert is hidden before the exception goes on.
        falha = std::current_exception();
    }
    lblTextoDocumentosPendentes->Caption =
        "Documentos em Contingência não Autorizados: " + std::to_string(pendentes) + " (Transmitir)";
    pnlAlerta->Visible = pendentes > 0;
    pnlAlerta->Enabled = pnlAlerta->Visible;
    if (falha)
        std::rethrow_exception(falha);
}

bool TF_eDoc::HabilitarControleContingenciaEPEC(bool Habilitar)
{
    if (!Q_Parametros.Active())
        AbreParametros();
    if (Q_Parametros.FieldByName("ATIVA_CONTROLE_EPEC").AsInteger() == 1) {
        const int intervalo = Q_Parametros.FieldByName("CONTROLE_EPEC_INTERVALO").AsInteger();
        // False is returned only here, with the control on but the interval zero. The timer is
        // stopped first so that it cannot go on ticking at an old interval.
        if (intervalo == 0) {
            TimerStandBy->SetEnabled(false);
            MessageDlg("Intervalo para o Controle de Contingência EPEC não configurado nos Parametros da NFe. Por favor "
                       "Verique!",
                       MsgDlgType::Warning, mbOK);
            return false;
        }
        // The parameter is in minutes: 5 gives 300,000 ms.
        TimerStandBy->SetInterval(intervalo * kMinuto);
    } else {
        // With the control off the request to enable is overruled, yet the result is still true,
        // so MostraContingencia goes on.
        Habilitar = false;
    }
    TimerStandBy->SetEnabled(Habilitar);
    return true;
}

void TF_eDoc::TimerAtualizaStatusTimer(Component*)
{
    // One-shot use: the tick gives the button back and stops the timer, so it must be started
    // again for the next wait.
    btnAtualizaStatus->Enabled = true;
    TimerAtualizaStatus->SetEnabled(false);
}

void TF_eDoc::TimerStandByTimer(Component*)
{
    // Each tick reads the mode anew, so pending notes are counted only while the selected form has
    // code 1.
    TrataIndicadoresContingencia(lerFormaEmissaoNFe());
}
