/*
 * Registers three functions that take a note's key and answer with one text listing its natures of
 * operation. All follow the same path: Naturezas queries the distinct natures, Junta joins one
 * column of them, and TextoOuNulo turns an empty text into Null. They differ only in column, 0 for
 * codes and 1 for descriptions, and in separator.
 */
#include "hostdb/HostDb.h"

#include <string>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// The natures of operation of a note's items (billing lines, or a loose invoice's own items), in the
// order of their codes.
platform::db::Result Naturezas(Session& s, const Variant& nota)
{
    // UNION ALL may repeat a code; the outer DISTINCT removes the repeats. The test on
    // TIPO_NATUREZA belongs to the join: in a WHERE it would drop codes that have no matching
    // description.
    return s.Execute(
        "SELECT DISTINCT I.CODIGO_NATUREZA_OPERACAO, N.DESCRICAO FROM ("
        " SELECT CODIGO_NATUREZA_OPERACAO FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA"
        " UNION ALL"
        " SELECT CODIGO_NATUREZA_OPERACAO FROM TALVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA) I"
        " LEFT JOIN TALVO_MAT.NATUREZA_OPERACAO N ON N.CODIGO_NATUREZA_OPERACAO = I.CODIGO_NATUREZA_OPERACAO"
        " AND N.TIPO_NATUREZA = 'S' ORDER BY 1",
        {{"NOTA", nota}});
}

// Nulls are skipped before the separator is added, so they leave no gap: A, null and B give "A/B".
// Two codes sharing a description repeat it.
std::string Junta(const platform::db::Result& naturezas, std::size_t coluna, const char* separador)
{
    std::string texto;
    for (const auto& n : naturezas.rows) {
        if (n[coluna].IsNull())
            continue;
        if (!texto.empty())
            texto += separador;
        texto += n[coluna].AsString();
    }
    return texto;
}

Variant TextoOuNulo(std::string texto) { return texto.empty() ? Variant::Null() : Variant(std::move(texto)); }

}

// Functions of TALVO_VEN over a note's natures of operation.
void RegisterTalvoVenNotaSaida(Session& session)
{
    auto& routines = session.Routines();
    routines.Register(Routine{"TALVO_VEN.CODIGO_NATUREZA", true, {ParamMode::In}, 1,
                              [](Session& s, std::vector<Variant>& args) {
                                  return TextoOuNulo(Junta(Naturezas(s, args[0]), 0, "/"));
                              }});
    routines.Register(Routine{"TALVO_VEN.DESCRICAO_NATUREZA", true, {ParamMode::In}, 1,
                              [](Session& s, std::vector<Variant>& args) {
                                  return TextoOuNulo(Junta(Naturezas(s, args[0]), 1, "/"));
                              }});
    // The descriptions joined by " / " (natOp of the NF-e).
    routines.Register(Routine{"TALVO_VEN.CONCATENA_CFOP_SAIDA", true, {ParamMode::In}, 1,
                              [](Session& s, std::vector<Variant>& args) {
                                  return TextoOuNulo(Junta(Naturezas(s, args[0]), 1, " / "));
                              }});
}

}
