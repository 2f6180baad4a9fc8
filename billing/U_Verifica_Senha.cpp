#include "billing/U_Verifica_Senha.h"

#include "platform/db/Query.h"

TF_Verifica_Senha::TF_Verifica_Senha(platform::ui::Component* AOwner) : TF_Login_Confirmacao(AOwner, "F_Verifica_Senha")
{
    // This login has no pop-up menu, whose Ok item would take the user edit's Enter.
    Usuario->Popup = nullptr;
    Usuario->OnKeyPress = [this](platform::ui::Component* Sender, char& Key) { UsuarioKeyPress(Sender, Key); };
}

bool TF_Verifica_Senha::Usuario_Liberado()
{
    return FuncionarioTemDireito(encerra_item ? "ENCERRAR_ITEM_EXPEDICAO" : "LIBERAR_EXPEDICAO", Usuario->Text());
}

void TF_Verifica_Senha::UsuarioKeyPress(platform::ui::Component* Sender, char& Key)
{
    if (Key != '\r') {
        EditKeyPress(Sender, Key);
        return;
    }
    Key = 0;
    SetActiveControl(Senha);
}
