#include "billing/U_Verifica_Senha.h"

#include "platform/db/Query.h"

TF_Verifica_Senha::TF_Verifica_Senha(platform::ui::Component* AOwner) : TF_Login_Confirmacao(AOwner, "F_Verifica_Senha")
{
}

bool TF_Verifica_Senha::Usuario_Liberado()
{
    platform::db::Query consulta("Q_UsuarioLiberado", "Data_Base");
    consulta.SQL().Add(encerra_item ? "SELECT ENCERRAR_ITEM_EXPEDICAO" : "SELECT LIBERAR_EXPEDICAO");
    consulta.SQL().Add("  FROM TALVO_RH.FUNCIONARIO");
    consulta.SQL().Add(" WHERE USERNAME = :USUARIO");
    consulta.ParamByName("USUARIO").SetAsString(Usuario->Text());
    consulta.Open();
    return !consulta.IsEmpty() && !consulta.Fields()[0].IsNull() && consulta.Fields()[0].AsInteger() == 1;
}
