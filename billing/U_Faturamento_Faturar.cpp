#include "billing/U_Faturamento_Faturar.h"

#include "platform/db/Query.h"

namespace U_Faturamento {

LimitesPeso LimitesBalancao(const LimitesPeso& parametros, const std::optional<LimitesPeso>& frota)
{
    if (frota && frota->maximo > 0 && frota->minimo > 0)
        return *frota;
    return parametros;
}

double DiferencaPesoRegistrada(double diferenca, const LimitesPeso& limites)
{
    if (diferenca > limites.maximo || diferenca < -limites.minimo)
        return diferenca;
    return 0;
}

void GravaDiferencaPeso(double diferenca, double id_pesagem)
{
    platform::db::Query grava("Q_GravaDiferencaPeso", "Data_Base");
    grava.SQL().Add("BEGIN ");
    grava.SQL().Add("  UPDATE TALVO_VEN.ROMANEIO ");
    grava.SQL().Add("     SET DIFERENCA_PESO = :DIFERENCA, ");
    grava.SQL().Add("         USUARIO_LIBERACAO_PESO = NULL, ");
    grava.SQL().Add("         DATA_LIBERACAO_PESO = NULL, ");
    grava.SQL().Add("         JUSTIFICATIVA_LIBERACAO_PESO = NULL ");
    grava.SQL().Add("   WHERE ID_PESAGEM = :ID_PESAGEM ");
    grava.SQL().Add("     AND DATA_LIBERACAO_PESO IS NULL; ");
    grava.SQL().Add("  COMMIT; ");
    grava.SQL().Add("END; ");
    grava.ParamByName("DIFERENCA").SetAsFloat(diferenca);
    grava.ParamByName("ID_PESAGEM").SetAsFloat(id_pesagem);
    grava.ExecSQL();
}

}
