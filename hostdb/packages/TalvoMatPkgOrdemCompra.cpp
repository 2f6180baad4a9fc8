/*
 * Registers the routine that describes a purchase order's payment terms as one line of text. It
 * runs up to two queries through Junta, which joins the first column of the rows with slashes, and
 * the second query is tried only when the first gives no text.
 */
#include "hostdb/HostDb.h"

#include <string>
#include <vector>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// Sql must use the binds :NUMERO and :ANO and return the text in its first column; Ordem holds the
// order's number and year in that sequence. The pieces follow the query's own ORDER BY, null ones
// are skipped without leaving a slash, and no rows give an empty string.
std::string Junta(Session& s, const char* Sql, const std::vector<Variant>& Ordem)
{
    std::string texto;
    for (const auto& linha : s.Execute(Sql, {{"NUMERO", Ordem[0]}, {"ANO", Ordem[1]}}).rows)
        if (!linha[0].IsNull())
            texto += (texto.empty() ? "" : "/") + linha[0].AsString();
    return texto;
}

}

// TALVO_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO(number, year): the payment forms of the order's process
// for its supplier in due-date order ("A VISTA/28 DIAS"), else the order's instalment days in instalment order
// ("30/60/90 DIAS"); Null when it has neither.
void RegisterTalvoMatPkgOrdemCompra(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO", true, {ParamMode::In, ParamMode::In}, 2,
        [](Session& s, std::vector<Variant>& a) {
            // The id breaks ties between payments due on the same day, keeping the text stable.
            // Repeated forms are not merged, so two payments of one form show it twice.
            const std::string formas =
                Junta(s,
                      "SELECT FP.DESCRICAO FROM TALVO_MAT.ORDEM_COMPRA OC"
                      " INNER JOIN TALVO_MAT.PAGAMENTO_COMPRA PC ON PC.ANO_PROCESSO = OC.ANO_PROCESSO"
                      "   AND PC.NUMERO_PROCESSO = OC.NUMERO_PROCESSO AND PC.CODIGO_FORNECEDOR = OC.CODIGO_FORNECEDOR"
                      " INNER JOIN TALVO_MAT.FORMA_PAGAMENTO FP"
                      "    ON FP.SEQUENCIAL_FORMA_PAGAMENTO = PC.SEQUENCIAL_FORMA_PAGAMENTO"
                      " WHERE OC.NUMERO_ORDEM_COMPRA = :NUMERO AND OC.ANO_ORDEM_COMPRA = :ANO"
                      " ORDER BY PC.DATA_VENCIMENTO, PC.ID_PAGAMENTO_COMPRA",
                      a);
            if (!formas.empty())
                return Variant(formas);
            // Reached only when no payment form gave text. Rows of 30, 60 and 90 come back as
            // "30/60/90".
            const std::string dias = Junta(s,
                                           "SELECT DIAS FROM TALVO_MAT.PARCELA_ORDEM_COMPRA"
                                           " WHERE NUMERO_ORDEM_COMPRA = :NUMERO AND ANO_ORDEM_COMPRA = :ANO"
                                           " ORDER BY NUMERO",
                                           a);
            // The unit is added once after the joined days, and an empty list must be caught first
            // or the result would be a bare " DIAS".
            return dias.empty() ? Variant::Null() : Variant(dias + " DIAS");
        }});
}

}
