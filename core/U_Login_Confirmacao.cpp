/*
 * Checks a second user's name and password by opening a separate connection with them. OK, or
 * Enter in the password field, leads to Conecta, which copies the shared connection's parameters,
 * puts in the typed user and password and tries to open. The result is left in conectou and
 * current_user for the caller to read. Success and cancel close the window, a refusal keeps it
 * open for another try, and closing it ends the second connection. The rights query runs on the
 * shared connection instead.
 */
#include "core/U_Login_Confirmacao.h"

#include "core/U_TALVO.h"
#include "platform/db/engine/Error.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;

platform::ui::ComponentRef<TF_Login_Confirmacao> F_Login_Confirmacao;

TF_Login_Confirmacao::TF_Login_Confirmacao(Component* AOwner, std::string AName) : TFilter(AOwner, std::move(AName))
{
    Caption = "Login";
    Label1 = new Label(this, "Label1", this);
    Label1->Caption = "Digite o nome do usuário e a senha";
    Label2 = new Label(this, "Label2", this);
    Label2->Caption = "Usuário";
    Usuario = new Edit(this, "Usuario", this);
    Usuario->TabStop = true;
    Label3 = new Label(this, "Label3", this);
    Label3->Caption = "Senha";
    Senha = new Edit(this, "Senha", this);
    Senha->TabStop = true;
    Senha->PasswordChar = '*';
    // The password goes as typed, not in small letters: the server compares passwords with their case.
    Width = 320;
    Height = 180;
    // Below the tool bar: the prompt, then the user and the password with their captions.
    const struct {
        Control* controle;
        int left, top, width, height;
    } posicoes[] = {{Label1, 12, 56, 290, 17}, {Label2, 12, 84, 60, 17}, {Usuario, 80, 80, 220, 21},
                    {Label3, 12, 112, 60, 17}, {Senha, 80, 108, 220, 21}};
    for (const auto& p : posicoes) {
        p.controle->Left = p.left;
        p.controle->Top = p.top;
        p.controle->Width = p.width;
        p.controle->Height = p.height;
    }

    PopupMenu1 = new PopupMenu(this, "PopupMenu1");
    Ok1 = new MenuItem(this, "Ok1");
    Ok1->Caption = "Ok";
    Ok1->ShortCut = MakeShortCut(VK_RETURN, ssNone);
    Cancel1 = new MenuItem(this, "Cancel1");
    Cancel1->Caption = "Cancel";
    Cancel1->ShortCut = MakeShortCut(VK_ESCAPE, ssNone);
    PopupMenu1->Add(Ok1);
    PopupMenu1->Add(Cancel1);
    Usuario->Popup = PopupMenu1;

    Query1.SQL().Add("SELECT /*PRG #4760*/ * FROM DUAL");
    // The user and password come from this window's own fields, so the connection must not ask for
    // them itself.
    Database_Login.LoginPrompt = false;

    OnActivate = [this](Component* Sender) { FormActivate(Sender); };
    OnShow = [this](Component* Sender) { FormShow(Sender); };
    OnClose = [this](Component* Sender, CloseAction& Action) { FormClose(Sender, Action); };
    Usuario->OnChange = [this](Component* Sender) { UsuarioChange(Sender); };
    Senha->OnKeyPress = [this](Component* Sender, char& Key) { EditKeyPress(Sender, Key); };
    Cancel1->OnClick = [this](Component* Sender) { B_CancelaClick(Sender); };
}

TF_Login_Confirmacao::~TF_Login_Confirmacao()
{
    DestroyComponents();
}

// Empty on purpose of the override: the base class's handling does not run, and Enter and Escape
// in the password field are dealt with by EditKeyPress.
void TF_Login_Confirmacao::FormKeyPress(Component*, char&)
{
}

void TF_Login_Confirmacao::FormActivate(Component*)
{
    // Every activation puts the current user back, replacing a name typed before.
    Usuario->SetText(U_TALVO::UsuarioAtual());
}

void TF_Login_Confirmacao::FormShow(Component*)
{
    Query1.Open();
}

void TF_Login_Confirmacao::FormClose(Component*, CloseAction&)
{
    Database_Login.Close();
}

// An upper-case entry: whatever is typed or set is held in capitals at once, so OK
// never sees the name as typed.
void TF_Login_Confirmacao::UsuarioChange(Component*)
{
    // Setting the text can raise the change event again; by then it is already in capitals, so
    // "user1" becomes "USER1" and stays so.
    Usuario->SetText(platform::text::UpperCase(Usuario->Text()));
}

void TF_Login_Confirmacao::EditKeyPress(Component* Sender, char& Key)
{
    if (Key == '\r') {
        // Zeroing the key marks it as used, so the edit does not process it as well.
        Key = 0;
        B_OKClick(Sender);
    } else if (Key == '\x1b') {
        Key = 0;
        B_CancelaClick(Sender);
    }
}

// The password reaches only the connection attempt: it leaves the parameter list right after.
bool TF_Login_Confirmacao::Conecta()
{
    bool conectado = false;
    try {
        // Inside the try, so a failure of the shared connection also counts as not connected.
        Query1.Open();
        // A connection left from an earlier attempt is closed first, so that Open really tests the
        // new user and password.
        Database_Login.Close();
        const platform::db::Database& compartilhada = Query1.GetDatabase();
        // Assign replaces the whole list, so the typed user and password must be written after it.
        Database_Login.Params.Assign(compartilhada.Params);
        Database_Login.Params.SetValue("SERVER NAME", compartilhada.Params.Value("SERVER NAME"));
        Database_Login.Params.SetValue("USER NAME", Usuario->Text());
        Database_Login.Params.SetValue("PASSWORD", Senha->Text());
        Database_Login.Open();
        conectado = Database_Login.Connected();
    } catch (const platform::db::engine::OracleError&) {
        // Database errors of either kind give false, whatever their cause; other exceptions go on
        // to the caller.
        conectado = false;
    } catch (const platform::db::DatabaseError&) {
        conectado = false;
    }
    Database_Login.Params.SetValue("PASSWORD", "");
    return conectado;
}

void TF_Login_Confirmacao::B_OKClick(Component*)
{
    if (Conecta()) {
        // Set only on success. After a refusal or a cancel it keeps its earlier value, so callers
        // must look at conectou first.
        current_user = Usuario->Text();
        conectou = true;
        Close();
        return;
    }
    conectou = false;
    MessageDlg("Senha e usuário não combinam !", MsgDlgType::Error, mbOK);
    // The user name stays as typed and the focus returns to the password, ready for another try.
    SetActiveControl(Senha);
}

void TF_Login_Confirmacao::B_CancelaClick(Component*)
{
    conectou = false;
    Close();
}

// The window asked is the one whose user is read: a window not created into the
// global reference answers for itself.
bool TF_Login_Confirmacao::permiteClienteDevRomaneio()
{
    return FuncionarioTemDireito("PERMITE_CLIENTE_DEV_ROMANEIO", Usuario->Text());
}

bool TF_Login_Confirmacao::FuncionarioTemDireito(const std::string& Coluna, const std::string& Usuario)
{
    platform::db::Query consulta("Q_DireitoFuncionario", "Data_Base");
    // A column name cannot be a bind parameter, so Coluna becomes part of the statement and must
    // name a column of the table; the user name is bound.
    consulta.SQL().Add("SELECT " + Coluna);
    consulta.SQL().Add("  FROM TALVO_RH.FUNCIONARIO");
    consulta.SQL().Add(" WHERE USERNAME = :USUARIO");
    consulta.ParamByName("USUARIO").SetAsString(Usuario);
    consulta.Open();
    // The order matters: the field is read only when a row exists, and converted only when it is
    // not null. No row, null and 0 all give false; 1 gives true.
    return !consulta.IsEmpty() && !consulta.Fields()[0].IsNull() && consulta.Fields()[0].AsInteger() == 1;
}
