#include "hostdb/HostDb.h"
#include "hostdb/packages/Valores.h"

#include <algorithm>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// What the purchase-invoice header generates when its tabs are shown.
void RegisterTalvoMatGeracaoNotaEntrada(Session& session)
{
    auto& routines = session.Routines();
    // talvo_mat.pkg_nota_entrada.verificanotareferenciada(nota): the invoice's reference kind. 1 when one of its
    // documents relates another purchase invoice (whose distribution then decides the accounts), 2 when they relate
    // only outgoing invoices (goods coming back: the items' stock accounts decide), 0 otherwise.
    routines.Register(Routine{
        "TALVO_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA", true, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            return s.Execute("SELECT CASE WHEN COUNT(D.NOTA_ENTRADA_RELACIONADA) > 0 THEN 1"
                             "            WHEN COUNT(D.NOTA_SAIDA_RELACIONADA) > 0 THEN 2 ELSE 0 END"
                             "  FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D WHERE D.SEQUENCIAL_NOTA_ENTRADA = :N",
                             {{"N", args[0]}})
                .rows.at(0)
                .at(0);
        }});
    // talvo_mat.pkg_nota_entrada_custo.Gera_Custo_Nota_Frete(nota): a freight invoice's (its category's FRETE) generated distribution
    // (ORIGEM 'A') follows the distributions of the invoices it relates, in proportion to their totals; the
    // typed rows stay. Other invoices are left alone.
    routines.Register(Routine{
        "TALVO_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_NOTA_FRETE", false, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            const auto frete = s.Execute("SELECT NVL(C.FRETE, 0), NVL(N.VALOR_TOTAL, 0) FROM TALVO_MAT.NOTA_ENTRADA N"
                                         " INNER JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA C"
                                         "    ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA"
                                         " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :N",
                                         {{"N", args[0]}});
            if (frete.rows.empty() || frete.rows[0][0].AsInteger() != 1)
                return Variant::Null();
            s.Execute("DELETE FROM TALVO_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND ORIGEM = 'A'",
                      {{"N", args[0]}});
            const auto partes = s.Execute(
                "SELECT C.CODIGO_EMPENHO, C.CODIGO_OBJETO_CUSTO, C.CODIGO_CONTA_CONTABIL, SUM(C.VALOR)"
                "  FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D"
                " INNER JOIN TALVO_MAT.NOTA_ENTRADA_CUSTO C ON C.SEQUENCIAL_NOTA_ENTRADA = D.NOTA_ENTRADA_RELACIONADA"
                " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :N AND D.TIPO = 'E'"
                " GROUP BY C.CODIGO_EMPENHO, C.CODIGO_OBJETO_CUSTO, C.CODIGO_CONTA_CONTABIL"
                " ORDER BY C.CODIGO_EMPENHO, C.CODIGO_OBJETO_CUSTO, C.CODIGO_CONTA_CONTABIL",
                {{"N", args[0]}});
            const std::vector<double> pesos = Pesos(partes.rows, 3);
            if (std::all_of(pesos.begin(), pesos.end(), [](double p) { return p == 0; }))
                return Variant::Null();
            // Rounding in cents leaves its remainder on the last row, so the rows add up to the invoice.
            const std::vector<double> valores =
                platform::text::Apportion(frete.rows[0][1].AsFloat(), pesos, platform::text::Rest::ToLast);
            for (std::size_t i = 0; i < partes.rows.size(); ++i) {
                const auto& p = partes.rows[i];
                s.Execute("INSERT INTO TALVO_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA,"
                          " CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_CONTA_CONTABIL, VALOR, ORIGEM)"
                          " VALUES (TALVO_MAT.SQ_NOTA_ENTRADA_CUSTO.NEXTVAL, :N, :EMPENHO, :OBJETO, :CONTA, :VALOR, 'A')",
                          {{"N", args[0]}, {"EMPENHO", p[0]}, {"OBJETO", p[1]}, {"CONTA", p[2]},
                           {"VALOR", Variant(valores[i])}});
            }
            return Variant::Null();
        }});
}

}
