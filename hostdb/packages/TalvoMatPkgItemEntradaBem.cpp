/*
 * Registers four stored routines that keep an invoice item's unit rows, its fixed assets and its
 * CIAP instalments in step. Unit rows are the base: the asset routine first has GeraUnidades bring
 * them to the wanted quantity, then writes one asset per row and stores the asset's id back on
 * that row. Removing assets clears those links but leaves the unit rows in place. Instalments live
 * in their own table and are rebuilt whole on each call. All state is in the database, and none of
 * these functions commits, so the work stays in the caller's transaction.
 */
#include "hostdb/HostDb.h"
#include "hostdb/packages/Valores.h"

#include <cmath>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// The sequence name is joined into the SQL text because an identifier cannot be a bind variable,
// so pass only fixed names, as the callers here do with their literals. Each call uses up a
// number.
double Proximo(Session& s, const char* Sequencia)
{
    return Numero(s.Execute(std::string("SELECT ") + Sequencia + ".NEXTVAL FROM DUAL", {}).rows.at(0).at(0));
}

// GERA_ITEM_ENTRADA_BEM(item, quantidade): the item has one unit row per asset of its quantity, the first ones
// kept with their serial numbers and plates, the surplus removed.
void GeraUnidades(Session& s, const Variant& Item, const Variant& Quantidade)
{
    // Rounds to the nearest whole unit, halves away from zero, so 2.5 gives three rows.
    const long long quantidade = std::llround(Numero(Quantidade));
    // The order by id decides which rows count as the first ones and survive when the quantity
    // shrinks.
    const auto linhas = s.Execute("SELECT ID_ITEM_ENTRADA_BEM FROM TALVO_MAT.ITEM_ENTRADA_BEM"
                                  " WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM ORDER BY ID_ITEM_ENTRADA_BEM",
                                  {{"ITEM", Item}})
                            .rows;
    // Raising a negative quantity to 0 makes it remove all rows; cast directly to an unsigned
    // index it would become huge and remove none. With 5 rows and a quantity of 3, the rows at
    // index 2 and below stay and those at 3 and 4 go.
    for (std::size_t i = static_cast<std::size_t>(std::max(quantidade, 0LL)); i < linhas.size(); ++i)
        s.Execute("DELETE FROM TALVO_MAT.ITEM_ENTRADA_BEM WHERE ID_ITEM_ENTRADA_BEM = :ID", {{"ID", linhas[i].at(0)}});
    // Adds only what is lacking: 3 rows and a quantity of 5 insert two. After a removal the old
    // row count is already above the quantity, so this loop does not run.
    for (long long i = static_cast<long long>(linhas.size()); i < quantidade; ++i)
        s.Execute("INSERT INTO TALVO_MAT.ITEM_ENTRADA_BEM (ID_ITEM_ENTRADA_BEM, SEQUENCIAL_ITEM_ENTRADA)"
                  " VALUES (:ID, :ITEM)",
                  {{"ID", Variant(Proximo(s, "TALVO_MAT.SQ_ITEM_ENTRADA_BEM"))}, {"ITEM", Item}});
}

// EXCLUIR_BEM(item): the item's assets go and its unit rows point at none.
void ExcluiBens(Session& s, const Variant& Item)
{
    // The links are cleared before the assets are deleted, so that no unit row refers to an asset
    // that is gone. The unit rows stay and can be linked again by IncluiBens.
    s.Execute("UPDATE TALVO_MAT.ITEM_ENTRADA_BEM SET ID_BEM = NULL WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM",
              {{"ITEM", Item}});
    // Assets are found by the item stored on them, not through the unit rows, which is why
    // clearing the links first loses nothing.
    s.Execute("DELETE FROM TALVO_FIS.BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM", {{"ITEM", Item}});
}

// The arguments of INCLUIR_BEM, in their order.
enum Argumento {
    // Each name is the zero-based position in the argument vector, so the order here is the
    // routine's calling contract: moving or inserting a name shifts every later argument. Being
    // last, kArgumentos equals the number of arguments, 27, and sizes the registration below.
    NOTA, QUANTIDADE, ITEM, DESCRICAO, COMPLEMENTO, CATEGORIA, MARCA, MODELO, VALOR_TOTAL, BASE_DEPRECIACAO,
    VIDA_UTIL, TAXA_DEPRECIACAO, DEPRECIACAO_ACUMULADA, OBJETO_CUSTO, LOCAL, RESPONSAVEL, ID_BEM, OBSERVACAO_LOCAL,
    CODIGO_BEM_INICIAL, VALOR_BASE_CIAP, CREDITA_PIS, ALIQUOTA_PIS, CREDITA_COFINS, ALIQUOTA_COFINS, AGREGADO,
    NUMERO_PARCELA_CIAP, VALOR_ORIGINAL_CIAP, kArgumentos
};

// INCLUIR_BEM: one asset per unit of the quantity, coded from the initial code on, in the invoice's company, each
// tied to one of the item's unit rows (made when missing).
void IncluiBens(Session& s, std::vector<Variant>& a)
{
    // Must come before the unit rows are read back, since the loop below makes one asset per row
    // found and relies on their count being the quantity.
    GeraUnidades(s, a[ITEM], a[QUANTIDADE]);
    // The company is taken from the invoice, not from the caller. An invoice that does not exist
    // yields no row, and at(0) then throws before any asset is written.
    const Variant empresa =
        s.Execute("SELECT CODIGO_EMPRESA FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA",
                  {{"NOTA", a[NOTA]}})
            .rows.at(0)
            .at(0);
    // Read again after the adjustment to include new rows; the order by id makes the asset codes
    // rise with the unit rows.
    const auto unidades = s.Execute("SELECT ID_ITEM_ENTRADA_BEM FROM TALVO_MAT.ITEM_ENTRADA_BEM"
                                    " WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM ORDER BY ID_ITEM_ENTRADA_BEM",
                                    {{"ITEM", a[ITEM]}})
                              .rows;
    // The first unit takes this code and each next one adds 1: from 100, three units get 100, 101
    // and 102.
    const double inicial = Numero(a[CODIGO_BEM_INICIAL]);
    for (std::size_t i = 0; i < unidades.size(); ++i) {
        // Drawn ahead of the insert because the same id is needed twice, for the asset and for the
        // link on its unit row.
        const Variant id(Proximo(s, "TALVO_FIS.SQ_BEM"));
        // Apart from the id and the code, every asset of the call receives the same values.
        s.Execute(
            "INSERT INTO TALVO_FIS.BEM (ID_BEM, CODIGO_BEM, CODIGO_EMPRESA, SEQUENCIAL_ITEM_ENTRADA, DESCRICAO, "
            "COMPLEMENTO, ID_CATEGORIA, ID_MARCA_BEM, ID_MODELO_BEM, VALOR_AQUISICAO, VALOR_BASE_DEPRECIACAO, VIDA_UTIL, "
            "TAXA_DEPRECIACAO, VALOR_DEPRECIACAO_ACUMULADA, CODIGO_OBJETO_CUSTO, ID_LOCAL, RESPONSAVEL, OBSERVACAO_LOCAL, "
            "VALOR_BASE_CIAP, CREDITA_PIS, ALIQUOTA_PIS, CREDITA_COFINS, ALIQUOTA_COFINS, ID_AGREGADO, "
            "NUMERO_PARCELA_CIAP, VALOR_ORIGINAL_CIAP) VALUES (:ID, :CODIGO, :EMPRESA, :ITEM, :DESCRICAO, :COMPLEMENTO, "
            ":CATEGORIA, :MARCA, :MODELO, :VALOR, :BASE, :VIDA, :TAXA, :ACUMULADA, :OBJETO, :LOCAL, :RESPONSAVEL, "
            ":OBSERVACAO, :CIAP, :CREDITA_PIS, :ALIQUOTA_PIS, :CREDITA_COFINS, :ALIQUOTA_COFINS, :AGREGADO, :PARCELAS, "
            ":ORIGINAL)",
            {{"ID", id}, {"CODIGO", Variant(inicial + static_cast<double>(i))}, {"EMPRESA", empresa},
             {"ITEM", a[ITEM]}, {"DESCRICAO", a[DESCRICAO]}, {"COMPLEMENTO", a[COMPLEMENTO]},
             {"CATEGORIA", a[CATEGORIA]}, {"MARCA", a[MARCA]}, {"MODELO", a[MODELO]}, {"VALOR", a[VALOR_TOTAL]},
             {"BASE", a[BASE_DEPRECIACAO]}, {"VIDA", a[VIDA_UTIL]}, {"TAXA", a[TAXA_DEPRECIACAO]},
             {"ACUMULADA", a[DEPRECIACAO_ACUMULADA]}, {"OBJETO", a[OBJETO_CUSTO]}, {"LOCAL", a[LOCAL]},
             {"RESPONSAVEL", a[RESPONSAVEL]}, {"OBSERVACAO", a[OBSERVACAO_LOCAL]}, {"CIAP", a[VALOR_BASE_CIAP]},
             {"CREDITA_PIS", a[CREDITA_PIS]}, {"ALIQUOTA_PIS", a[ALIQUOTA_PIS]}, {"CREDITA_COFINS", a[CREDITA_COFINS]},
             {"ALIQUOTA_COFINS", a[ALIQUOTA_COFINS]}, {"AGREGADO", a[AGREGADO]}, {"PARCELAS", a[NUMERO_PARCELA_CIAP]},
             {"ORIGINAL", a[VALOR_ORIGINAL_CIAP]}});
        // Closes the link from the unit row to its asset; this is the column ExcluiBens sets back
        // to null.
        s.Execute("UPDATE TALVO_MAT.ITEM_ENTRADA_BEM SET ID_BEM = :BEM WHERE ID_ITEM_ENTRADA_BEM = :ID",
                  {{"BEM", id}, {"ID", unidades[i].at(0)}});
    }
}

// GERAR_PARCELA_ITEM_ENTRADA(item, parcelas, credito, valor_parcela): the item's instalments made again, each of
// the value at 4 places, the last taking what remains so that they sum to the credit.
void GeraParcelas(Session& s, std::vector<Variant>& a)
{
    // A count of zero or less leaves the loop below without a turn, so the call then only removes
    // the old instalments.
    const long long parcelas = std::llround(Numero(a[1]));
    // Worked in units of the fourth place, so the last instalment is exactly what the others leave.
    const std::int64_t credito = platform::text::ScaledDecimal(Numero(a[2]), 4);
    // A credit of 100 in 3 instalments of 33.3333 becomes 1000000 and 333333 units; the last is
    // 1000000 - 2 * 333333 = 333334, that is 33.3334.
    const std::int64_t valor = platform::text::ScaledDecimal(Numero(a[3]), 4);
    // The old rows go first, so a repeated call replaces the instalments instead of adding a
    // second set.
    s.Execute("DELETE FROM TALVO_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM", {{"ITEM", a[0]}});
    for (long long n = 1; n <= parcelas; ++n) {
        // With a single instalment the first is also the last, so it takes the whole credit
        // whatever value was passed. The division by 10000 undoes the scaling to four places.
        const double parcela = static_cast<double>(n < parcelas ? valor : credito - valor * (parcelas - 1)) / 10000.0;
        s.Execute("INSERT INTO TALVO_MAT.ITEM_ENTRADA_BEM_CIAP (ID_ITEM_ENTRADA_BEM_CIAP, SEQUENCIAL_ITEM_ENTRADA, "
                  "NUMERO_PARCELA, VALOR) VALUES (:ID, :ITEM, :PARCELA, :VALOR)",
                  {{"ID", Variant(Proximo(s, "TALVO_MAT.SQ_ITEM_ENTRADA_BEM_CIAP"))}, {"ITEM", a[0]},
                   {"PARCELA", Variant(static_cast<double>(n))}, {"VALOR", Variant(parcela)}});
    }
}

}

// The fixed assets of a purchase-invoice item and its CIAP instalments.
void RegisterTalvoMatPkgItemEntradaBem(Session& session)
{
    auto& routines = session.Routines();
    routines.Register(Routine{"TALVO_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA_BEM", false, {ParamMode::In, ParamMode::In},
                              2, [](Session& s, std::vector<Variant>& a) {
                                  GeraUnidades(s, a[0], a[1]);
                                  return Variant::Null();
                              }});
    routines.Register(Routine{"TALVO_MAT.PKG_ITEM_ENTRADA.EXCLUIR_BEM", false, {ParamMode::In}, 1,
                              [](Session& s, std::vector<Variant>& a) {
                                  ExcluiBens(s, a[0]);
                                  return Variant::Null();
                              }});
    // Both the parameter modes and the argument count come from kArgumentos, so they follow the
    // enum when an argument is added.
    routines.Register(Routine{"TALVO_MAT.PKG_ITEM_ENTRADA.INCLUIR_BEM", false,
                              std::vector<ParamMode>(kArgumentos, ParamMode::In), kArgumentos,
                              [](Session& s, std::vector<Variant>& a) {
                                  IncluiBens(s, a);
                                  return Variant::Null();
                              }});
    routines.Register(Routine{"TALVO_MAT.PKG_ITEM_ENTRADA_BEM_CIAP.GERAR_PARCELA_ITEM_ENTRADA", false,
                              std::vector<ParamMode>(4, ParamMode::In), 4, [](Session& s, std::vector<Variant>& a) {
                                  GeraParcelas(s, a);
                                  return Variant::Null();
                              }});
}

}
