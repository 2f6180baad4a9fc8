/*
 * Rebuilds the tax rows of a purchase invoice by grouping its items once per tax. The routine
 * registered here deletes the generated rows, runs one grouped select for each tax, and inserts a
 * row for each group that comes back. The delete has to come first, or a second run would add the
 * same rows beside the old ones.
 */
#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// GERA_TRIBUTACAO_ITEM(nota): the invoice's generated tax rows (ORIGEM 'A') from its items, one per tax,
// taxation kind of the item's ICMS situation and operation nature; the ICMS (1) and IPI (2) of the items are
// summed. Rows already generated are replaced, typed rows ('M') stay.
void RegisterTalvoMatPkgTributacaoEntradaItem(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM", false, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            // NVL counts a row without ORIGEM as generated, so it is deleted too.
            s.Execute("DELETE FROM TALVO_MAT.TRIBUTACAO_ENTRADA"
                      " WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND NVL(ORIGEM, 'A') = 'A'",
                      {{"N", args[0]}});
            // Each string is the head of the select list: tax code, base, rate and value, in the
            // order l[0] to l[3] that the insert binds. MAX leaves one rate per group: items at 12
            // and 18 with the same kind and nature become one row at 18.
            for (const char* imposto : {"1, SUM(NVL(I.BASE_CALCULO_ICMS, 0)), MAX(I.ALIQUOTA_ICMS_NFE), SUM(NVL(I.VALOR_ICMS_NFE, 0))",
                                        "2, SUM(NVL(I.BASE_CALCULO_IPI, 0)), MAX(I.IPI), SUM(NVL(I.VALOR_IPI, 0))"}) {
                // The LEFT JOIN keeps items whose tax situation has no match; they are grouped
                // under a null kind instead of dropping out of the sums.
                const auto linhas = s.Execute(std::string("SELECT ") + imposto +
                                                  ", ST.CODIGO_TIPO_TRIBUTACAO, I.CODIGO_NATUREZA_OPERACAO"
                                                  "  FROM TALVO_MAT.ITEM_ENTRADA I"
                                                  "  LEFT JOIN TALVO_FIS.SITUACAO_TRIBUTARIA ST"
                                                  "    ON ST.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA"
                                                  " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :N"
                                                  " GROUP BY ST.CODIGO_TIPO_TRIBUTACAO, I.CODIGO_NATUREZA_OPERACAO",
                                              {{"N", args[0]}});
                for (const auto& l : linhas.rows)
                    s.Execute("INSERT INTO TALVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA,"
                              " SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO,"
                              " CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, ORIGEM)"
                              " VALUES (TALVO_MAT.SQ_TRIBUTACAO_ENTRADA.NEXTVAL, :N, :T, :B, :A, :V, :K, :C, 'A')",
                              {{"N", args[0]}, {"T", l[0]}, {"B", l[1]}, {"A", l[2]}, {"V", l[3]}, {"K", l[4]},
                               {"C", l[5]}});
            }
            return Variant::Null();
        }});
}

}
