/*
 * Edits one cheque of a receipt, typed or cut out of the code line that a reader sends. Each show
 * prepares the current cheque row, checks that one more cheque is allowed, starts the transaction
 * and sets the fields up for reader or keyboard. On the serial path Timer1 polls ComPort1,
 * ComDataPacket1 joins the bytes into packets, and a packet that comes while this form is active
 * fills the bank fields. A code typed by hand goes through the same cut when its field is left.
 * The form reads the state of F_Recebimento_Titulo and of the cheque list directly, so both must
 * exist before it is shown.
 */
#include "finance/U_Recebimento_Titulo_Cheque_Detalhe.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "finance/U_Recebimento_Titulo.h"
#include "finance/U_Recebimento_Titulo_Cheque.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Pix.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using namespace U_Recebimento_Titulo_Cheque_Detalhe;
using U_Titulo_Pagar_Detalhe_Modalidade::ConfiguracaoLeitor;
using U_Titulo_Pagar_Detalhe_Modalidade::ParametroLeitor;
using platform::db::Query;
using platform::text::Variant;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Botao;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Campo;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::PesquisaPorF3;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Rotulo;

ComponentRef<TF_Recebimento_Titulo_Cheque_Detalhe> F_Recebimento_Titulo_Cheque_Detalhe;

namespace U_Recebimento_Titulo_Cheque_Detalhe {

platform::os::SerialSettings PortaPadrao()
{
    platform::os::SerialSettings s;
    s.baudRate = 2400;
    s.dataBits = 7;
    s.stopBits = platform::os::StopBits::One;
    s.parity = platform::os::Parity::None;
    s.flowControl = platform::os::FlowControl::None;
    // Neither control line is raised, in keeping with the absence of flow control.
    s.dtr = false;
    s.rts = false;
    return s;
}

}

namespace {

// Dereferences the global reference, so the cheque list must be alive whenever this form is shown
// or saves through B_NovoClick.
TF_Recebimento_Titulo_Cheque& Cheques() { return *F_Recebimento_Titulo_Cheque; }

// The titles being settled. Their current row supplies client and empenho, and their count decides
// how many cheques are allowed.
Query& Trabalho() { return F_Recebimento_Titulo->Q_Recebimento_Titulo; }

using U_Titulo_Pagar_Detalhe_Modalidade::Controles::EscolhePesquisaGlobal;

}

TF_Recebimento_Titulo_Cheque_Detalhe::TF_Recebimento_Titulo_Cheque_Detalhe(Component* AOwner, std::string AName)
    : TF_DetailGrid2(AOwner, std::move(AName))
{
    Caption = "Detalhe Recebimento Cheque";
    Width = 560;
    Height = 380;
    auto& ds = F_Recebimento_Titulo->DS_Cheque_Pre;
    // Places a bound edit with its label 16 units above it: DBEdit_Banco at top 56 gets
    // L_DBEdit_Banco at top 40.
    auto campo = [&](const char* nome, const char* coluna, const char* rotulo, int left, int top, int width = 90) {
        Rotulo(*this, this, std::string("L_") + nome, rotulo, left, top - 16, width);
        return Campo(*this, this, nome, ds, coluna, left, top, width);
    };
    DBEdit_Banco = campo("DBEdit_Banco", "CODIGO_BANCO", "Banco", 8, 56, 50);
    DBEdit_Banco->OnExit = [this](Component*) { BancoExit(); };
    b_banco = Botao(*this, this, "b_banco", "...", 60, 56);
    b_banco->Width = 22;
    b_banco->OnClick = [this](Component*) {
        const Variant banco = EscolhePesquisaGlobal({"SELECT NOME, CODIGO_BANCO FROM TALVO_FIN.BANCO",
                                                     " WHERE UPPER(NOME) LIKE UPPER(:WordSearch) ORDER BY NOME"},
                                                    2, true);
        // A null pick leaves the row as it was. Otherwise BancoExit is called by hand, because
        // setting the field from code does not make the edit lose focus and so does not run its
        // OnExit.
        if (!banco.IsNull()) {
            MainTable->FieldByName("CODIGO_BANCO").SetValue(banco);
            BancoExit();
        }
    };
    // F3 opens the bank search even while its button is disabled.
    DBEdit_Banco->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_F3 && b_banco->OnClick)
            b_banco->OnClick(b_banco);
    };
    Label_Banco = Rotulo(*this, this, "Label_Banco", "", 86, 60, 200);
    DBEdit_Agencia = campo("DBEdit_Agencia", "CODIGO_AGENCIA", "Agência", 290, 56, 60);
    DBEdit_Conta = campo("DBEdit_Conta", "NUMERO_CONTA", "Conta", 358, 56, 90);
    DBEdit_Cheque = campo("DBEdit_Cheque", "NUMERO_CHEQUE", "Cheque", 456, 56, 90);
    DBEdit_Valor = campo("DBEdit_Valor", "VALOR", "Valor", 8, 100);
    DBEdit_VencimentoOriginal = campo("DBEdit_VencimentoOriginal", "VENCIMENTO_ORIGINAL", "Venc. Original", 106, 100);
    // The check has already shown its message and moved the focus back; Abort then stops whatever
    // was leaving the field.
    DBEdit_VencimentoOriginal->OnExit = [this](Component*) {
        if (!VencimentoExit(DBEdit_VencimentoOriginal))
            platform::db::Abort();
    };
    DBEdit_Vencimento = campo("DBEdit_Vencimento", "VENCIMENTO", "Vencimento", 234, 100);
    DBEdit_Vencimento->OnExit = [this](Component*) {
        if (!VencimentoExit(DBEdit_Vencimento))
            platform::db::Abort();
    };
    DBEdit_Especie = campo("DBEdit_Especie", "CODIGO_ESPECIE", "Espécie", 8, 144, 50);
    DBEdit_Especie->OnExit = [this](Component*) { EspecieExit(); };
    b_especie = Botao(*this, this, "b_especie", "...", 60, 144);
    b_especie->Width = 22;
    PesquisaPorF3(DBEdit_Especie, b_especie);
    b_especie->OnClick = [this](Component*) {
        const Variant especie = EscolhePesquisaGlobal({"SELECT DESCRICAO, CODIGO_ESPECIE FROM TALVO_FIN.ESPECIE_TITULO",
                                                       " WHERE UPPER(DESCRICAO) LIKE UPPER(:WordSearch) ORDER BY DESCRICAO"},
                                                      2, true);
        if (!especie.IsNull()) {
            MainTable->FieldByName("CODIGO_ESPECIE").SetValue(especie);
            EspecieExit();
        }
    };
    Label_Especie = Rotulo(*this, this, "Label_Especie", "", 86, 148, 200);
    DBEdit_Portador = campo("DBEdit_Portador", "PORTADOR", "Portador", 290, 144, 250);
    // Only a first caption: FormShow picks the final one from the configuration.
    L_Empenho = Rotulo(*this, this, "L_Empenho", "Empenho", 8, 172, 90);
    Label_Empenho = Rotulo(*this, this, "Label_Empenho", "", 100, 172, 440);
    Rotulo(*this, this, "L_Cliente", "Sacado", 8, 192, 90);
    Label_Cliente = Rotulo(*this, this, "Label_Cliente", "", 100, 192, 440);
    DBEdit_CodigoBarra = campo("DBEdit_CodigoBarra", "CODIGO_BARRA", "Código de Barras (CMC-7)", 8, 232, 300);
    DBEdit_CodigoBarra->OnExit = [this](Component*) {
        if (!CodigoBarraExit())
            platform::db::Abort();
    };
    B_CodigoBarra = Botao(*this, this, "B_CodigoBarra", "Digitar", 316, 230);
    B_CodigoBarra->OnClick = [this](Component* s) { B_CodigoBarraClick(s); };
    B_Porta = Botao(*this, this, "B_Porta", "Configurar", 404, 230);
    B_Porta->OnClick = [this](Component* s) { B_PortaClick(s); };
    ComLed1 = Rotulo(*this, this, "ComLed1", kLeitorDesativado, 404, 262, 140);
    Timer1 = new Timer(this, "Timer1");
    // While enabled, the port is polled ten times a second. The timer starts disabled and is
    // switched on only after a port has opened.
    Timer1->SetInterval(100);
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this](Component* s) { Timer1Timer(s); };
    FirstTabField = DBEdit_Banco;
}

TF_Recebimento_Titulo_Cheque_Detalhe::~TF_Recebimento_Titulo_Cheque_Detalhe()
{
    // The port is closed first, so a late tick of Timer1 finds it closed and returns before
    // touching components that are about to go.
    ComPort1.Close();
    DestroyComponents();
}

void TF_Recebimento_Titulo_Cheque_Detalhe::Editavel(DBEdit* Edit, bool Sim)
{
    // Uses ReadOnly and not Enabled, so a locked field can still take the focus and only its
    // colour shows the lock. CodigoBarraExit also reads this flag to tell a typed code from one
    // that came through the port.
    Edit->ReadOnly = !Sim;
    Edit->Color = Sim ? clWindow : clBtnFace;
}

// Order matters here: the row is filled first, then the one-cheque rule may close the form, and
// only a form that stays open starts a transaction and touches the reader. B_NovoClick runs the
// show handler again for each further cheque.
void TF_Recebimento_Titulo_Cheque_Detalhe::FormShow(Component* Sender)
{
    FirstTabField = DBEdit_Banco;
    TF_DetailGrid2::FormShow(Sender);
    // A setting of "0" or an empty one gives "Empenho"; any other value, such as "1", gives "Conta
    // Contábil".
    L_Empenho->Caption =
        platform::text::VarToStr(U_TALVO::LeConfiguracao("plano_contas_unificado")) == "0" ||
                platform::text::VarToStr(U_TALVO::LeConfiguracao("plano_contas_unificado")).empty()
            ? "Empenho"
            : "Conta Contábil";
    PreparaRegistro();
    if (!UmChequePorOperacao())
        return;
    U_Recebimento_Titulo::IniciaTransacao();
    ModoLeitor();
}

void TF_Recebimento_Titulo_Cheque_Detalhe::PreparaRegistro()
{
    auto& c = *MainTable;
    // Mode "N" in the cheque list marks a new cheque, which inherits client and empenho from the
    // current title. In any other mode the row keeps its own values and only the captions below
    // are refreshed.
    if (Cheques().operacao == "N") {
        c.FieldByName("CODIGO_CLIENTE").SetValue(Trabalho().FieldByName("CODIGO_CLIENTE").AsVariant());
        c.FieldByName("CODIGO_EMPENHO").SetValue(Trabalho().FieldByName("CODIGO_EMPENHO").AsVariant());
        c.FieldByName("NUMERO_COBRANCA").SetAsFloat(0);
        // Proposes the whole net total as the cheque's value. B_NovoClick clears the flag, so a
        // second cheque does not propose the full amount again.
        if (mostra_valor)
            c.FieldByName("VALOR").SetAsFloat(F_Recebimento_Titulo->TotalLiquido());
    }
    // Looked up for new and existing rows alike, since the code may just have been replaced above.
    const Variant empenho = U_TALVO::RetornaCampo("TALVO_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", "",
                                                  c.FieldByName("CODIGO_EMPENHO").AsVariant());
    c.FieldByName("EMPENHO").SetValue(empenho);
    Label_Empenho->Caption = platform::text::VarToStr(empenho);
    Label_Cliente->Caption = platform::text::VarToStr(U_TALVO::RetornaCampo(
        "TALVO_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "", c.FieldByName("CODIGO_CLIENTE").AsVariant()));
    // Bank and espécie names come from the row itself, where BancoExit and EspecieExit stored
    // them, so no lookup is needed.
    Label_Banco->Caption = c.FieldByName("BANCO").AsString();
    Label_Especie->Caption = c.FieldByName("DESCRICAO_ESPECIE").AsString();
}

// Allows several titles or several cheques, but not both. One title with three cheques passes, and
// so do two titles with no cheque yet; with two titles and one cheque, a new row is cancelled and
// the form closes, while an existing row may still be edited. Returns false only when it has
// closed the form.
bool TF_Recebimento_Titulo_Cheque_Detalhe::UmChequePorOperacao()
{
    auto& dialogo = Cheques();
    if (Trabalho().RecordCount() < 2 || F_Recebimento_Titulo->v_total_cheques_inserido < 1) {
        dialogo.SpeedButton1->Enabled = true;
        B_Novo->Enabled = true;
        return true;
    }
    if (MainTable->State() == platform::db::DatasetState::Insert) {
        MainTable->Cancel();
        MainTable->CancelUpdates();
        dialogo.SpeedButton1->Enabled = false;
        Close();
        return false;
    }
    // Editing the existing cheque is allowed, but going on to another from here is not.
    B_Novo->Enabled = false;
    return true;
}

void TF_Recebimento_Titulo_Cheque_Detalhe::ModoLeitor()
{
    // Read again at each show, so a changed setting takes effect without restarting. Only the
    // exact text "1" turns the reader on.
    utiliza_leitor_cheque = platform::text::VarToStr(U_TALVO::LeConfiguracao("utiliza_leitor_cheque")) == "1" ? 1 : 0;
    const bool leitor = utiliza_leitor_cheque == 1;
    B_Porta->Visible = ComLed1->Visible = leitor;
    // With a reader, bank, agency, account and cheque number are filled from the code and locked
    // against typing; without one they are the fields to type in.
    for (DBEdit* e : {DBEdit_Banco, DBEdit_Agencia, DBEdit_Conta, DBEdit_Cheque})
        Editavel(e, !leitor);
    b_banco->Enabled = !leitor;
    if (!leitor) {
        Editavel(DBEdit_CodigoBarra, false);
        B_CodigoBarra->Enabled = false;
        return;
    }
    try {
        ConfiguraLeitor();
        // For type "L" the code field itself stays open for input. For any other type it is
        // locked, and B_CodigoBarra opens it on request.
        Editavel(DBEdit_CodigoBarra, Tipo_Leitor == "L");
        B_CodigoBarra->Enabled = Tipo_Leitor != "L";
    } catch (const std::exception&) {
        // Reached when the parameters cannot be read, for instance; a port that fails to open is
        // already handled inside ConfiguraLeitor. The code field is left open, so the cheque can
        // still be entered.
        Editavel(DBEdit_CodigoBarra, true);
        B_CodigoBarra->Enabled = false;
    }
    if (DBEdit_CodigoBarra->CanFocus())
        DBEdit_CodigoBarra->SetFocus();
}

// Loads the reader parameters of this company and workstation, and opens the serial port when the
// type is "S". The timer is stopped first, so no tick reads the port while it is being set up.
void TF_Recebimento_Titulo_Cheque_Detalhe::ConfiguraLeitor()
{
    Timer1->SetEnabled(false);
    Query q(nullptr, "Q_ParametroLeitor", "Data_Base");
    q.SQL().AddStrings({"SELECT TIPO_LEITOR, porta_leitor, bits_segundos_leitor, bits_dados_leitor, Bits_Parada_leitor,",
                        "       Paridade_leitor, Controle_Fluxo_leitor FROM TALVO_PCP.PARAMETRO_BALANCA",
                        " WHERE CODIGO_EMPRESA = :EMPRESA AND ESTACAO = :ESTACAO"});
    q.ParamByName("EMPRESA").SetValue(U_TALVO::EmpresaAtual());
    // The station name is compared in upper case, so the parameter row must hold it that way to be
    // found.
    q.ParamByName("ESTACAO").SetValue(Variant(platform::text::UpperCase(U_TALVO::NomeEstacao())));
    q.Open();
    // A workstation without a row gets an empty type, which opens no port.
    Tipo_Leitor = q.IsEmpty() ? std::string() : q.FieldByName("TIPO_LEITOR").AsString();
    if (Tipo_Leitor != "S") {
        MostraLed();
        return;
    }
    try {
        ComPort1.Close();
        // Turns a null column into 0, so an incomplete row still yields a full set of parameters.
        const auto numero = [&q](const char* c) { return q.FieldByName(c).IsNull() ? 0.0 : q.FieldByName(c).AsFloat(); };
        const ParametroLeitor leitor{q.FieldByName("porta_leitor").AsString(), numero("bits_segundos_leitor"),
                                     numero("bits_dados_leitor"), numero("Bits_Parada_leitor"),
                                     q.FieldByName("Paridade_leitor").AsString(),
                                     q.FieldByName("Controle_Fluxo_leitor").AsString()};
        // The port's present settings are the base on which the row's values are applied.
        ComPort1.SetSettings(ConfiguracaoLeitor(ComPort1.settings(), leitor));
        ComPort1.Open();
        // Reached only if Open succeeded; after a failure the timer stays off.
        Timer1->SetEnabled(true);
    } catch (const std::exception&) {
        // The dialog works on with the code typed.
        ComPort1.Close();
        MessageDlg(kProblemasLeitor, MsgDlgType::Error, mbOK);
    }
    MostraLed();
}

// Takes the text from the port's real state, not from the settings, so it has to be called after
// each attempt to open or close.
void TF_Recebimento_Titulo_Cheque_Detalhe::MostraLed()
{
    ComLed1->Caption = ComPort1.IsOpen() ? kLeitorAtivado : kLeitorDesativado;
    ComLed1->Hint = ComLed1->Caption;
}

void TF_Recebimento_Titulo_Cheque_Detalhe::Timer1Timer(Component*)
{
    if (!ComPort1.IsOpen())
        return;
    try {
        // A wait of zero takes only what has already arrived, so the tick does not hold up the
        // screen. A packet may be spread over several ticks; ComDataPacket1 joins the pieces.
        ComDataPacket1.Feed(ComPort1.Read(std::chrono::milliseconds(0)));
    } catch (const platform::os::SerialError&) {
        // A line that fails is closed, so its error is reported once.
        ComPort1.Close();
        Timer1->SetEnabled(false);
        // The led is refreshed before the error goes on, so the screen already shows the reader as
        // off when the message appears.
        MostraLed();
        throw;
    }
    // One read can complete more than one packet, so all are drained. Those that complete while
    // another form is active are taken out and dropped, which keeps an old reading from landing in
    // a later cheque.
    while (const auto leitura = ComDataPacket1.Next())
        if (App().ActiveForm() == this)
            ComDataPacket1Packet(*leitura);
}

// Common end of both input paths: Timer1Timer passes a packet from the port and CodigoBarraExit
// passes the typed code. An error while storing becomes a message here and does not reach the
// caller.
void TF_Recebimento_Titulo_Cheque_Detalhe::ComDataPacket1Packet(const std::string& Str)
{
    const auto leitura = U_Recebimento_Titulo_Cheque::CortaLeitura(Str);
    try {
        auto& c = *MainTable;
        c.FieldByName("CODIGO_BANCO").SetAsString(leitura.Banco);
        // Needs the bank code just stored, and brings field and label up to date with it.
        BancoExit();
        c.FieldByName("CODIGO_AGENCIA").SetAsString(leitura.Agencia);
        c.FieldByName("NUMERO_CHEQUE").SetAsString(leitura.Cheque);
        c.FieldByName("NUMERO_CONTA").SetAsString(leitura.Conta);
        c.FieldByName("CODIGO_BARRA").SetAsString(leitura.Codigo);
        // Sends the user on to the first thing that the code line does not contain, the due date.
        if (DBEdit_VencimentoOriginal->Enabled && DBEdit_VencimentoOriginal->CanFocus())
            DBEdit_VencimentoOriginal->SetFocus();
    } catch (const std::exception&) {
        MessageDlg(kErroLeitura, MsgDlgType::Error, mbOK);
    }
}

// Timer and port are stopped before the dialog, so the line is free while it is being set up. The
// choice is kept here only in ComPort1: for type "S", ConfiguraLeitor applies the parameter row
// over it at the next show.
void TF_Recebimento_Titulo_Cheque_Detalhe::B_PortaClick(Component*)
{
    Timer1->SetEnabled(false);
    ComPort1.Close();
    auto* dialogo = Create<TF_Leitor_CodBar>(this, ComPort1.settings());
    try {
        // Cancelling keeps the old settings, and the port is reopened with them below.
        if (dialogo->ShowModal() == mrOk)
            ComPort1.SetSettings(dialogo->Configuracao);
    } catch (...) {
        dialogo->Release();
        throw;
    }
    dialogo->Release();
    try {
        ComPort1.Open();
        Timer1->SetEnabled(true);
    } catch (const platform::os::SerialError&) {
        // The button ignores a port that cannot open: the led tells.
    }
    MostraLed();
}

// Opens the field for one typed code. CodigoBarraExit locks it again once the code is accepted.
void TF_Recebimento_Titulo_Cheque_Detalhe::B_CodigoBarraClick(Component*)
{
    Editavel(DBEdit_CodigoBarra, true);
    if (DBEdit_CodigoBarra->CanFocus())
        DBEdit_CodigoBarra->SetFocus();
}

bool TF_Recebimento_Titulo_Cheque_Detalhe::CodigoBarraExit()
{
    auto& c = *MainTable;
    // A read-only field holds a code that the port has already delivered and cut, so only a typed
    // one is processed here.
    if (utiliza_leitor_cheque == 1 && !DBEdit_CodigoBarra->ReadOnly)
        ComDataPacket1Packet(c.FieldByName("CODIGO_BARRA").AsString());
    // Read again on purpose: ComDataPacket1Packet has replaced the typed text with the cleaned
    // code, and the length check applies to that.
    const std::string codigo = c.FieldByName("CODIGO_BARRA").AsString();
    // Only a new cheque must have exactly 30 characters: 29 are refused, an empty code passes, and
    // an existing cheque keeps whatever it has.
    if (c.State() == platform::db::DatasetState::Insert && !codigo.empty() && codigo.size() != 30) {
        MessageDlg(kCaracteresInvalidos, MsgDlgType::Error, mbOK);
        if (DBEdit_CodigoBarra->CanFocus())
            DBEdit_CodigoBarra->SetFocus();
        return false;
    }
    // An enabled button means that typing was opened through it, so the field is locked again. For
    // type "L" the button is off and the field stays open.
    if (B_CodigoBarra->Enabled)
        Editavel(DBEdit_CodigoBarra, false);
    return true;
}

// Shared by the field's exit, the bank search and the reader. The name goes into the row as well
// as the label, because PreparaRegistro later shows it from the row.
void TF_Recebimento_Titulo_Cheque_Detalhe::BancoExit()
{
    auto& c = *MainTable;
    const Variant nome = U_TALVO::RetornaCampo("TALVO_FIN.BANCO", "NOME", "CODIGO_BANCO", "",
                                               c.FieldByName("CODIGO_BANCO").AsVariant());
    c.FieldByName("BANCO").SetValue(nome);
    Label_Banco->Caption = platform::text::VarToStr(nome);
}

void TF_Recebimento_Titulo_Cheque_Detalhe::EspecieExit()
{
    auto& c = *MainTable;
    const Variant descricao = U_TALVO::RetornaCampo("TALVO_FIN.ESPECIE_TITULO", "DESCRICAO", "CODIGO_ESPECIE", "",
                                                    c.FieldByName("CODIGO_ESPECIE").AsVariant());
    c.FieldByName("DESCRICAO_ESPECIE").SetValue(descricao);
    Label_Especie->Caption = platform::text::VarToStr(descricao);
}

bool TF_Recebimento_Titulo_Cheque_Detalhe::VencimentoExit(DBEdit* Data)
{
    auto& c = *MainTable;
    const bool original = Data == DBEdit_VencimentoOriginal;
    // An existing cheque may rightly have an original date that has passed since it was entered,
    // so only new rows are checked.
    if (original && c.State() != platform::db::DatasetState::Insert)
        return true;
    const auto& campo = c.FieldByName(original ? "VENCIMENTO_ORIGINAL" : "VENCIMENTO");
    if (campo.IsNull())
        return true;
    // Compares dates without the time: a cheque due today passes at any hour, one due yesterday is
    // refused.
    if (platform::text::DateOf(campo.AsDateTime()) < platform::text::DateOf(platform::text::Now())) {
        MessageDlg(kVencimentoMenor, MsgDlgType::Error, mbOK);
        if (Data->CanFocus())
            Data->SetFocus();
        return false;
    }
    // A new cheque starts with both due dates equal; leaving the original date again copies it
    // again.
    if (original)
        c.FieldByName("VENCIMENTO").SetAsDateTime(campo.AsDateTime());
    return true;
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_NovoClick(Component*)
{
    // Kept across Grava and put back, so the show handler below runs in the mode the form was
    // opened in.
    const std::string operacao = Cheques().operacao;
    Grava();
    Cheques().operacao = operacao;
    mostra_valor = false;
    Novo();
    // The form is already visible and gets no show event of its own, so the handler is run by hand
    // to prepare the new row and apply the one-cheque rule.
    if (OnShow)
        OnShow(B_Novo);
    Cheques().operacao = "N";
    Cheques().Valor_Total_Cheque();
}
