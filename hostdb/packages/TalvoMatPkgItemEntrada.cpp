#include "hostdb/HostDb.h"
#include "hostdb/packages/Valores.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

bool PorDentro(const Variant& Forma)
{
    return !Forma.IsNull() && Forma.AsString() == "D";
}

}

// The item's DIFAL base and value. "D" grosses the merchandise less the origin ICMS up by the internal
// rate (no base at an internal rate of 100 or more); every other method takes the merchandise itself. A
// released base is the one typed.
void RegisterTalvoMatPkgItemEntrada(Session& session)
{
    auto& routines = session.Routines();
    // (forma, valor_mercadoria, diferencial, aliquota_origem, aliquota_interna, libera_base, base_digitada)
    routines.Register(Routine{"TALVO_MAT.PKG_ITEM_ENTRADA.CALCULA_BASE_DIF_ALIQUOTA", true,
                              std::vector<ParamMode>(7, ParamMode::In), 7,
                              [](Session&, std::vector<Variant>& a) {
                                  if (Numero(a[5]) == 1)
                                      return Variant(Numero(a[6]));
                                  const double M = Numero(a[1]);
                                  if (!PorDentro(a[0]))
                                      return Variant(Centavos(M));
                                  const double interna = Numero(a[4]);
                                  if (interna >= 100)
                                      return Variant(0.0);
                                  return Variant(Centavos((M - M * Numero(a[3]) / 100) / (1 - interna / 100)));
                              }});
    // (forma, valor_mercadoria, base, diferencial, aliquota_interna, aliquota_origem)
    routines.Register(Routine{"TALVO_MAT.PKG_ITEM_ENTRADA.CALCULA_VALOR_DIF_ALIQUOTA", true,
                              std::vector<ParamMode>(6, ParamMode::In), 6,
                              [](Session&, std::vector<Variant>& a) {
                                  const double base = Numero(a[2]);
                                  if (!PorDentro(a[0]))
                                      return Variant(Centavos(base * Numero(a[3]) / 100));
                                  return Variant(
                                      Centavos(base * Numero(a[4]) / 100 - Numero(a[1]) * Numero(a[5]) / 100));
                              }});
    // TALVO_MAT.F_FATOR_CONVERSAO_COMPRA(material, unidade): the factor from the purchase unit to the stock
    // unit; 1 when the material has no conversion for that unit.
    routines.Register(Routine{"TALVO_MAT.F_FATOR_CONVERSAO_COMPRA", true, {ParamMode::In, ParamMode::In}, 2,
                              [](Session& s, std::vector<Variant>& a) {
                                  const auto r = s.Execute(
                                      "SELECT NVL(MAX(FATOR_CONVERSAO), 1) FROM TALVO_MAT.CONVERSAO_UNIDADE "
                                      "WHERE CODIGO_MATERIAL = :MATERIAL AND UNIDADE_MEDIDA_CONVERSAO = :UNIDADE",
                                      {{"MATERIAL", a[0]}, {"UNIDADE", a[1]}});
                                  return r.rows.at(0).at(0);
                              }});
    // TALVO_MAT.CUSTO_MEDIO(material, data, empresa): the stock-weighted unit cost of the material's items on the
    // company's closed invoices entered up to that day; 0 without one.
    routines.Register(Routine{"TALVO_MAT.CUSTO_MEDIO", true, std::vector<ParamMode>(3, ParamMode::In), 3,
                              [](Session& s, std::vector<Variant>& a) {
                                  const auto r = s.Execute(
                                      "SELECT NVL(SUM(I.VALOR_UNITARIO * I.QUANTIDADE_UND) / "
                                      "NULLIF(SUM(I.QUANTIDADE_UND), 0), 0) FROM TALVO_MAT.ITEM_ENTRADA I "
                                      "JOIN TALVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA "
                                      "WHERE I.CODIGO_MATERIAL = :MATERIAL AND N.CODIGO_EMPRESA = :EMPRESA "
                                      "AND N.SITUACAO = 'F' AND N.DATA_ENTRADA <= :DATA",
                                      {{"MATERIAL", a[0]}, {"DATA", a[1]}, {"EMPRESA", a[2]}});
                                  return Variant(Numero(r.rows.at(0).at(0)));
                              }});
    // TALVO_MAT.F_UNIDADE_COMPRA(nota, material): the material's default purchase unit, else its own unit.
    routines.Register(Routine{"TALVO_MAT.F_UNIDADE_COMPRA", true, {ParamMode::In, ParamMode::In}, 2,
                              [](Session& s, std::vector<Variant>& a) {
                                  const auto r = s.Execute(
                                      "SELECT NVL((SELECT MIN(C.UNIDADE_MEDIDA_CONVERSAO) FROM TALVO_MAT.CONVERSAO_UNIDADE C "
                                      "WHERE C.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND C.UNIDADE_DEFAULT = 1), "
                                      "M.CODIGO_UNIDADE_MEDIDA) FROM TALVO_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = :MATERIAL",
                                      {{"MATERIAL", a[1]}});
                                  return r.rows.empty() ? Variant() : r.rows.front().front();
                              }});
    // TALVO_MAT.PKG_ITEM_ENTRADA.CALCULA_DIFAL_CTE(nota): 1 when the partner's state is not the company's.
    routines.Register(Routine{"TALVO_MAT.PKG_ITEM_ENTRADA.CALCULA_DIFAL_CTE", true, {ParamMode::In}, 1,
                              [](Session& s, std::vector<Variant>& a) {
                                  const auto r = s.Execute(
                                      "SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA N "
                                      "JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
                                      "JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA "
                                      "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND F.UF <> E.UF",
                                      {{"NOTA", a[0]}});
                                  return Variant(Numero(r.rows.at(0).at(0)) > 0 ? 1.0 : 0.0);
                              }});
}

}
