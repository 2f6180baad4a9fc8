/*
 * Adapts the base login window so that an attempt leaves its outcome in Conectou, and the user's
 * name and code in Current_User and Codigo_User.
 */
#include "integrations/U_ExpedicaoLogin.h"

#include "core/U_TALVO.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;

TF_ExpedicaoLogin::TF_ExpedicaoLogin(Component* AOwner) : TF_Login_Confirmacao(AOwner, "F_ExpedicaoLogin")
{
    Label2->Caption = "&Usuário";
    Label3->Caption = "&Senha";
    // The base handler is copied before OnShow is replaced; without the copy its work would be
    // lost.
    const NotifyEvent mostra = OnShow;
    OnShow = [this, mostra](Component* Sender) {
        mostra(Sender);
        Conectou = false;
        SetActiveControl(Senha);
    };
    // Leaving the typed password presses OK.
    Senha->OnExit = [this](Component* Sender) {
        // An empty password does not trigger a login, so the field can be left without an error
        // message.
        if (!Senha->Text().empty())
            B_OKClick(Sender);
    };
}

void TF_ExpedicaoLogin::B_OKClick(Component*)
{
    Conectou = Conecta();
    if (Conectou) {
        Current_User = U_TALVO::UsuarioAtual();
        Codigo_User = U_TALVO::CodigoUsuarioAtual();
        Close();
        return;
    }
    MessageDlg("Senha e usuário não combinam !", MsgDlgType::Error, mbOK);
    Current_User.clear();
    SetActiveControl(Senha);
}

void TF_ExpedicaoLogin::B_CancelaClick(Component* Sender)
{
    Conectou = false;
    TF_Login_Confirmacao::B_CancelaClick(Sender);
}
