#include "hostdb/HostDb.h"
#include "hostdb/packages/Valores.h"

#include <algorithm>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// The item's distribution rows follow the change of its net value, in proportion to their amounts; the cents
// left over go to the row of the largest key.
void AtualizaDistribuicao(Session& s, std::vector<Variant>& a)
{
    const double variacao = (Numero(a[4]) - Numero(a[2])) - (Numero(a[3]) - Numero(a[1]));
    if (Centavos(variacao) == 0)
        return;
    const auto linhas = s.Execute(
        "SELECT O.ID_OBJETO_CUSTO_ITEM_ENTRADA, O.VALOR FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA O,"
        "       TALVO_MAT.ITEM_ENTRADA I"
        " WHERE I.SEQUENCIAL_ITEM_ENTRADA = :ITEM AND O.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA"
        "   AND O.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND O.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO"
        " ORDER BY O.ID_OBJETO_CUSTO_ITEM_ENTRADA",
        {{"ITEM", a[0]}});
    if (linhas.rows.empty())
        return;
    const std::vector<double> partes =
        platform::text::Apportion(variacao, Pesos(linhas.rows, 1), platform::text::Rest::ToLast);
    for (std::size_t i = 0; i < linhas.rows.size(); ++i) {
        const auto& l = linhas.rows[i];
        const double parte = partes[i];
        s.Execute("UPDATE TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = NVL(VALOR, 0) + :PARTE"
                  " WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :ID",
                  {{"PARTE", Variant(parte)}, {"ID", l[0]}});
    }
}

// The item's rows rescaled to its value (merchandise, expenses, IPI, freight and ST of its material and warehouse on
// the invoice) in proportion to their amounts; the cents left over go to the row of the largest key.
void RecalculaDistribuicao(Session& s, const Variant& Item)
{
    const char* const doItem = " WHERE I.SEQUENCIAL_ITEM_ENTRADA = :ITEM AND O.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA"
                               "   AND O.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND O.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO";
    const auto linhas = s.Execute(std::string("SELECT O.ID_OBJETO_CUSTO_ITEM_ENTRADA, O.VALOR FROM "
                                              "TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA O, TALVO_MAT.ITEM_ENTRADA I") +
                                      doItem + " ORDER BY O.ID_OBJETO_CUSTO_ITEM_ENTRADA",
                                  {{"ITEM", Item}});
    const auto valor = s.Execute(
        std::string("SELECT NVL(SUM(NVL(O.VALOR_MERCADORIA, 0) + NVL(O.DESPESAS_ACESSORIAS, 0) + NVL(O.VALOR_IPI, 0)"
                    " + NVL(O.VALOR_FRETE, 0) + NVL(O.VALOR_ICMS_ST, 0)), 0)"
                    "  FROM TALVO_MAT.ITEM_ENTRADA O, TALVO_MAT.ITEM_ENTRADA I") + doItem,
        {{"ITEM", Item}});
    const std::vector<double> pesos = Pesos(linhas.rows, 1);
    if (std::all_of(pesos.begin(), pesos.end(), [](double p) { return p == 0; }))
        return;
    const std::vector<double> partes =
        platform::text::Apportion(Numero(valor.rows[0][0]), pesos, platform::text::Rest::ToLast);
    for (std::size_t i = 0; i < linhas.rows.size(); ++i) {
        const auto& l = linhas.rows[i];
        const double parte = partes[i];
        s.Execute("UPDATE TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = :VALOR WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :ID",
                  {{"VALOR", Variant(parte)}, {"ID", l[0]}});
    }
}

}

// PKG_ITEM_ENTRADA.ATUALIZAR_DISTRIBUICAO_FINANC(item[, old discount share, old expenses share, new discount share,
// new expenses share]): with the shares the rows follow their change, with the item alone they are rescaled to its
// value; and CALCULA_VALOR_UNITARIO(invoice, material, discount, products): the material's merchandise
// on the invoice less its share of the discount.
void RegisterTalvoMatRateioItemEntrada(Session& session)
{
    auto& routines = session.Routines();
    routines.Register(Routine{"TALVO_MAT.PKG_ITEM_ENTRADA.ATUALIZAR_DISTRIBUICAO_FINANC", false,
                              {ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In}, 1,
                              [](Session& s, std::vector<Variant>& a) {
                                  if (std::all_of(a.begin() + 1, a.end(), [](const Variant& v) { return v.IsNull(); }))
                                      RecalculaDistribuicao(s, a[0]);
                                  else
                                      AtualizaDistribuicao(s, a);
                                  return Variant::Null();
                              }});
    routines.Register(Routine{
        "TALVO_MAT.CALCULA_VALOR_UNITARIO", true, {ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In}, 4,
        [](Session& s, std::vector<Variant>& a) {
            const auto r = s.Execute("SELECT NVL(SUM(VALOR_MERCADORIA), 0) FROM TALVO_MAT.ITEM_ENTRADA"
                                     " WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA AND CODIGO_MATERIAL = :MATERIAL",
                                     {{"NOTA", a[0]}, {"MATERIAL", a[1]}});
            const double mercadoria = Numero(r.rows.at(0).at(0));
            const double produtos = Numero(a[3]);
            return Variant(produtos == 0 ? mercadoria : mercadoria - Numero(a[2]) * mercadoria / produtos);
        }});
}

}
