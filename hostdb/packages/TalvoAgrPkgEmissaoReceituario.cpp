#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_AGR.PKG_EMISSAO_RECEITUARIO: the prescriptions a note's agricultural products need.
void RegisterTalvoAgrPkgEmissaoReceituario(Session& session)
{
    // (agronomist, note): one emission per note item whose order item names a crop with a
    // prescription for the product, under the agronomist's open responsibility record; the order
    // item and the prescription are those of the product of the item's material and unit boxed by one.
    session.Routines().Register(Routine{
        "TALVO_AGR.PKG_EMISSAO_RECEITUARIO.IMPRIME_RECEITUARIO", false, {ParamMode::In, ParamMode::In}, 2,
        [](Session& s, std::vector<Variant>& args) {
            const auto art = s.Execute("SELECT MAX(ID_AGRONOMO_ART) FROM TALVO_AGR.AGRONOMO_ART "
                                       " WHERE ID_AGRONOMO = :AGRONOMO AND NVL(ENCERRADO, 0) = 0",
                                       {{"AGRONOMO", args[0]}});
            if (art.rows[0][0].IsNull())
                throw platform::db::OracleError(20001, "Agrônomo sem ART em aberto.");
            const auto itens = s.Execute(
                "SELECT I.ID_ITEM_SAIDA_PRODUTO, MIN(R.ID_RECEITUARIO) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I "
                "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA "
                "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
                "  JOIN TALVO_VEN.PRODUTO U ON U.CODIGO_MATERIAL = P.CODIGO_MATERIAL "
                "                          AND U.CODIGO_UNIDADE_MEDIDA = P.CODIGO_UNIDADE_MEDIDA "
                "                          AND U.QUANTIDADE_CAIXA = 1 "
                "  JOIN TALVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO "
                "                               AND IP.SEQUENCIAL_PRODUTO = U.SEQUENCIAL_PRODUTO "
                "  JOIN TALVO_AGR.RECEITUARIO R ON R.CODIGO_PRODUTO = U.CODIGO_PRODUTO AND R.ID_CULTURA = IP.ID_CULTURA "
                " WHERE I.SEQUENCIAL_NOTA_SAIDA = :NOTA "
                " GROUP BY I.ID_ITEM_SAIDA_PRODUTO ORDER BY I.ID_ITEM_SAIDA_PRODUTO",
                {{"NOTA", args[1]}});
            for (const auto& item : itens.rows)
                s.Execute("INSERT INTO TALVO_AGR.EMISSAO_RECEITUARIO (ID_EMISSAO_RECEITUARIO, ID_ITEM_SAIDA_PRODUTO, "
                          "  ID_RECEITUARIO, ID_AGRONOMO_ART, NUMERO_RECEITA, DATA_EMISSAO) "
                          "SELECT NVL(MAX(ID_EMISSAO_RECEITUARIO), 0) + 1, :ITEM, :RECEITUARIO, :ART, "
                          "       NVL(MAX(NUMERO_RECEITA), 0) + 1, TRUNC(SYSDATE) FROM TALVO_AGR.EMISSAO_RECEITUARIO",
                          {{"ITEM", item[0]}, {"RECEITUARIO", item[1]}, {"ART", art.rows[0][0]}});
            return Variant::Null();
        }});
}

}
