#include "billing/U_Verifica_Senha.h"

#include "platform/db/Query.h"

TF_Verifica_Senha::TF_Verifica_Senha(platform::ui::Component* AOwner) : TF_Login_Confirmacao(AOwner, "F_Verifica_Senha")
{
}

bool TF_Verifica_Senha::Usuario_Liberado()
{
    return FuncionarioTemDireito(encerra_item ? "ENCERRAR_ITEM_EXPEDICAO" : "LIBERAR_EXPEDICAO", Usuario->Text());
}
