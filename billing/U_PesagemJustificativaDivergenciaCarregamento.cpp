/*
 * Asks for a written reason when a truck's weighing and its loading differ, and releases the
 * manifest with it. The caller fills dadosJustificativa and idPesagem before the window is shown,
 * and FormShow turns the figures into five titled columns. Saving checks the text, updates the
 * manifest, sets the modal result and only then mails the user's superiors, so the release is
 * already stored when the mail is tried. Closing empties the texts for the next showing.
 */
#include "billing/U_PesagemJustificativaDivergenciaCarregamento.h"

#include "core/C_Global_Form.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/engine/Error.h"
#include "platform/os/Mail.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;

namespace {

// Cuts both the mail's subject and its joined recipient list.
constexpr std::size_t kTextoCurto = 255;

// The position ties each title to its value and its mask in FormShow; a change of order has to be
// made in all three lists.
const char* const kTitulos[] = {"Pesagem Caminhão", "Peso Carregamento", "Diferença", "Limite Maior", "Limite Menor"};

std::string Quilos(const char* mascara, double valor)
{
    return platform::text::FormatFloat(mascara, valor) + " Kg";
}

}

TF_PesagemJustificativaDivergenciaCarregamento::TF_PesagemJustificativaDivergenciaCarregamento(Component* AOwner)
    : TF_Single_Form5(AOwner, "F_PesagemJustificativaDivergenciaCarregamento")
{
    Caption = "Justificativa Diferença de Peso";
    B_Gravar = CriaBotaoBarra(*this, ToolBar1, "B_Gravar", "&Gravar", "Gravar a justificativa");
    lblMensagem = new Label(this, "lblMensagem", this);
    pnlValores = new Panel(this, "pnlValores", this);
    // The label arrays set the number of turns, so they must not be longer than kTitulos.
    for (std::size_t coluna = 0; coluna < lblTitulos.size(); ++coluna) {
        lblTitulos[coluna] = new Label(this, "lblTitulo" + std::to_string(coluna + 1), pnlValores);
        lblTitulos[coluna]->Caption = kTitulos[coluna];
        lblValores[coluna] = new Label(this, "lblValor" + std::to_string(coluna + 1), pnlValores);
    }
    lblJustifique = new Label(this, "lblJustifique", this);
    lblJustifique->Caption = "Justifique a diferença para continuar!";
    mmJustificativa = new Memo(this, "mmJustificativa", this);
    mmJustificativa->Caption = "Justificativa";
    mmJustificativa->MaxLength = 1020;
    mmJustificativa->TabStop = true;
    mmNotificacaoPeso = new Memo(this, "mmNotificacaoPeso", this);
    mmNotificacaoPeso->Visible = false;
    // These lines are an Oracle expression, not plain text: CorpoEmailLiberacao places them
    // between SELECT and the CORPO alias. Each line but the last ends in || to join the next, and
    // a quote or || lost here breaks the whole statement. Every :name must also be set there.
    mmNotificacaoPeso->SetLines({
        "'Em ' || TO_CHAR(:data, 'dd/mm/yyyy hh24:mi:ss') || ' o usuário ' || :usuario || ', liberou para faturamento o romaneio ' || :romaneio || ' que apresenta uma diferença de pesagem no Balanção de ' || TO_CHAR(:diferenca, '999999D999') || ' kg. ' || CHR(13) ||",
        "CHR(13) ||",
        "'Peso Balanção:     ' || TO_CHAR(:balancao, '999999') || ' kg ' || CHR(13) ||",
        "'Peso Carregamento: ' || TO_CHAR(:carregamento, '999999D999') || ' kg ' || CHR(13) ||",
        "CHR(13) ||",
        "'Justificativa da liberação: ' || :justificativa || CHR(13) ||",
        "CHR(13) ||",
        "'Para maiores detalhes sobre as diferenças apresentadas, utilizar o  \"Relatório de Divergências Balanção X Carregamento\"'",
    });

    B_Gravar->OnClick = [this](Component* Sender) { B_GravarClick(Sender); };
    OnClose = [this](Component* Sender, CloseAction& Action) { FormClose(Sender, Action); };
}

void TF_PesagemJustificativaDivergenciaCarregamento::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    lblMensagem->Caption = dadosJustificativa.strMensagem;
    const double valores[] = {dadosJustificativa.pesagem1, dadosJustificativa.pesagem2, dadosJustificativa.diferenca,
                              dadosJustificativa.limiteMaior, dadosJustificativa.limiteMenor};
    // Truck weighing and limits show whole kilos, loading and difference three decimals.
    const char* const mascaras[] = {"###,###,##0", "###,###,##0.000", "###,###,##0.000", "###,###,##0", "###,###,##0"};
    for (std::size_t coluna = 0; coluna < lblValores.size(); ++coluna)
        lblValores[coluna]->Caption = Quilos(mascaras[coluna], valores[coluna]);
    // Places the columns for the panel's present width without waiting for a resize.
    FormResize(Sender);
}

// A fifth of the width to each column, the last one taking the remainder.
void TF_PesagemJustificativaDivergenciaCarregamento::FormResize(Component*)
{
    // The 5 must match the number of columns. A width of 503 gives 100 to each of the first four;
    // the last starts at 400 and takes 103.
    const int largura = pnlValores->Width / 5;
    for (std::size_t coluna = 0; coluna < lblTitulos.size(); ++coluna) {
        const int esquerda = static_cast<int>(coluna) * largura;
        const int propria = coluna + 1 == lblTitulos.size() ? pnlValores->Width - esquerda : largura;
        // Title and value get the same left edge and width, which keeps them one above the other.
        for (Label* label : {lblTitulos[coluna], lblValores[coluna]}) {
            label->Left = esquerda;
            label->Width = propria;
        }
    }
}

void TF_PesagemJustificativaDivergenciaCarregamento::FormClose(Component*, CloseAction&)
{
    lblMensagem->Caption.clear();
    for (Label* label : lblValores)
        label->Caption.clear();
    // The memo is emptied only on closing because the save and the mail both read it.
    mmJustificativa->SetText("");
}

void TF_PesagemJustificativaDivergenciaCarregamento::B_GravarClick(Component*)
{
    // Outer blanks do not count: ten spaces trim to nothing and are refused, while "Peso certo"
    // has exactly ten characters and passes.
    if (platform::text::Trim(mmJustificativa->Text()).size() < 10) {
        MessageDlg("A justificativa deverá conter pelo menos 10 (Dez) caracteres!", MsgDlgType::Warning, mbOK);
        SetActiveControl(mmJustificativa);
        // Abort is what ends the click; no return follows it, and going on would save the short
        // text.
        platform::db::Abort();
    }
    // After a failed save the modal result is untouched and the typed text remains, so the user
    // can try again.
    if (!GravaLiberacao())
        return;
    ModalResult = mrOk;
    EnviaEmailLiberacao();
}

// One statement outside any transaction: it commits by itself.
bool TF_PesagemJustificativaDivergenciaCarregamento::GravaLiberacao()
{
    // Only a database engine error becomes a message and false; other exceptions go on to the
    // caller. True means the statement ran, not that a row matched.
    try {
        platform::db::Query grava("Q_GravaLiberacaoPeso", "Data_Base");
        grava.SQL().Add("UPDATE TALVO_VEN.ROMANEIO ");
        grava.SQL().Add("   SET DATA_LIBERACAO_PESO = SYSDATE, ");
        grava.SQL().Add("       USUARIO_LIBERACAO_PESO = :USUARIO, ");
        grava.SQL().Add("       JUSTIFICATIVA_LIBERACAO_PESO = :JUSTIFICATIVA ");
        // The key is the weighing, not the manifest number, so every manifest row with this
        // ID_PESAGEM is released.
        grava.SQL().Add(" WHERE ID_PESAGEM = :ID_PESAGEM ");
        grava.ParamByName("USUARIO").SetAsString(dadosJustificativa.usuario);
        grava.ParamByName("JUSTIFICATIVA").SetAsString(mmJustificativa->Text());
        grava.ParamByName("ID_PESAGEM").SetAsFloat(idPesagem);
        grava.ExecSQL();
        return true;
    } catch (const platform::db::engine::OracleError& erro) {
        MessageDlg(std::string("Operação Cancelada! Erro ao gravar justificativa. ") + '\r' + erro.what(),
                   MsgDlgType::Error, mbOK);
        return false;
    }
}

namespace {

// The company's mail account: its server, port, security and authentication flags, its sender
// as the user.
platform::os::SmtpServer ServidorEmail(platform::db::Query& Conta)
{
    // Worked cases: secure without a port gives 465 with Tls, secure on port 587 gives StartTls,
    // and not secure without a port gives 25 with None.
    platform::os::SmtpServer smtp;
    smtp.host = platform::text::Trim(Conta.FieldByName("SMTP").AsString());
    const bool seguro = Conta.FieldByName("POSSUI_CONEXAO_SEGURA_SSL").AsInteger() == 1;
    // An account without a port uses the standard one: SMTPS when secure, SMTP otherwise.
    smtp.port = Conta.FieldByName("PORTA").IsNull() ? (seguro ? 465 : 25) : Conta.FieldByName("PORTA").AsInteger();
    // A secure account is encrypted from the start on the SMTPS port, by STARTTLS on any other.
    smtp.security = !seguro ? platform::os::SmtpSecurity::None
                    : smtp.port == 465 ? platform::os::SmtpSecurity::Tls
                                       : platform::os::SmtpSecurity::StartTls;
    // User and password are filled only when the account asks for authentication.
    if (Conta.FieldByName("UTILIZA_AUTENTICACAO_SERVIDOR").AsInteger() == 1) {
        smtp.user = Conta.FieldByName("MAIL_FATURAMENTO_SAIDA").AsString();
        smtp.password = Conta.FieldByName("SENHA_FATURAMENTO").AsString();
    }
    return smtp;
}

}

// Without the company's account or a superior's address the mail is not composed; the release
// stands whatever the send's outcome.
void TF_PesagemJustificativaDivergenciaCarregamento::EnviaEmailLiberacao()
{
    platform::db::Query conta("Q_ContaEmail", "Data_Base");
    conta.SQL().Add("SELECT MAIL_FATURAMENTO_SAIDA, SENHA_FATURAMENTO, SMTP, PORTA, ");
    conta.SQL().Add("       UTILIZA_AUTENTICACAO_SERVIDOR, POSSUI_CONEXAO_SEGURA_SSL ");
    conta.SQL().Add("  FROM TALVO_FIS.EMPRESA ");
    conta.SQL().Add(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA ");
    conta.ParamByName("CODIGO_EMPRESA").SetAsFloat(dadosJustificativa.codigoEmpresa);
    conta.Open();
    if (conta.IsEmpty())
        return;
    const std::string destinatarios = DestinatariosLiberacao();
    if (destinatarios.empty())
        return;
    // Must come before CorpoEmailLiberacao, which takes the reason from this field and not from
    // the memo. The mail carries it trimmed, the manifest as typed.
    dadosJustificativa.strJustificativa = platform::text::Trim(mmJustificativa->Text());

    platform::os::MailMessage mensagem;
    mensagem.from = conta.FieldByName("MAIL_FATURAMENTO_SAIDA").AsString();
    mensagem.to = platform::os::SplitAddresses(destinatarios);
    mensagem.subject = ("Liberação Romaneio " + dadosJustificativa.romaneio + " com divergência de peso").substr(0, kTextoCurto);
    mensagem.body = CorpoEmailLiberacao();
    // Only mail errors stop here. The queries for account, recipients and body run before this
    // block, so their errors reach the click handler.
    try {
        platform::os::SendMail(ServidorEmail(conta), mensagem);
    } catch (const platform::os::MailError&) {
        // The sender's result is not used: the notice is not retried nor reported.
    }
}

// The 'PE' addresses of the releasing user's superiors, each followed by ";".
std::string TF_PesagemJustificativaDivergenciaCarregamento::DestinatariosLiberacao()
{
    // FUNCIONARIO is read twice: F is the releasing user, found by name, and S a superior, reached
    // through the subordinate link FS. Each superior's entity then leads to the addresses, so one
    // with two 'PE' addresses adds both. A user without superiors gives an empty text, and no mail
    // is composed.
    platform::db::Query emails("Q_EmailSuperiores", "Data_Base");
    emails.SQL().Add("SELECT EE.EMAIL ");
    emails.SQL().Add("  FROM TALVO_RH.FUNCIONARIO F, ");
    emails.SQL().Add("       TALVO_RH.FUNCIONARIO_SUBORDINADO FS, ");
    emails.SQL().Add("       TALVO_RH.FUNCIONARIO S, ");
    emails.SQL().Add("       TALVO_VEN.ENTIDADE_EMAIL EE ");
    emails.SQL().Add(" WHERE F.USERNAME = :USUARIO ");
    emails.SQL().Add("   AND FS.CODIGO_SUBORDINADO = F.CODIGO_FUNCIONARIO ");
    emails.SQL().Add("   AND S.CODIGO_FUNCIONARIO = FS.CODIGO_FUNCIONARIO ");
    emails.SQL().Add("   AND EE.ID_ENTIDADE = S.ID_ENTIDADE ");
    emails.SQL().Add("   AND EE.TIPO_MAIL = 'PE' ");
    emails.SQL().Add(" ORDER BY EE.ID_ENTIDADE_EMAIL ");
    emails.ParamByName("USUARIO").SetAsString(platform::text::Trim(dadosJustificativa.usuario));
    emails.Open();
    std::string destinatarios;
    for (emails.First(); !emails.Eof(); emails.Next())
        destinatarios += emails.FieldByName("EMAIL").AsString() + ";";
    return destinatarios.substr(0, kTextoCurto);
}

// Oracle composes the body, as one row from DUAL. The values are bound as parameters, so a quote
// typed in the reason cannot break the statement.
std::string TF_PesagemJustificativaDivergenciaCarregamento::CorpoEmailLiberacao()
{
    platform::db::Query corpo("Q_CorpoEmail", "Data_Base");
    corpo.SQL().Add("SELECT ");
    for (const std::string& linha : mmNotificacaoPeso->Lines())
        corpo.SQL().Add(linha);
    corpo.SQL().Add(" CORPO FROM DUAL");
    // The server's time is read again here, so it can be slightly later than the SYSDATE stored
    // with the release.
    corpo.ParamByName("data").SetAsDateTime(U_TALVO::DataHoraServidor());
    corpo.ParamByName("usuario").SetAsString(dadosJustificativa.usuario);
    corpo.ParamByName("romaneio").SetAsString(dadosJustificativa.romaneio);
    corpo.ParamByName("diferenca").SetAsFloat(dadosJustificativa.diferenca);
    corpo.ParamByName("balancao").SetAsFloat(dadosJustificativa.pesagem1);
    corpo.ParamByName("carregamento").SetAsFloat(dadosJustificativa.pesagem2);
    corpo.ParamByName("justificativa").SetAsString(dadosJustificativa.strJustificativa);
    corpo.Open();
    return corpo.FieldByName("CORPO").AsString();
}
