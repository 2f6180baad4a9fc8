#include "hostdb/HostDb.h"

#include "platform/text/DateFormat.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// The titles under key 0 of the key list of one supplier (the customer for a customer's title),
// only those paid on the day when one is given, in key order.
std::vector<std::vector<Variant>> TitulosDoRecibo(Session& s, const Variant& fornecedor, const Variant& dia)
{
    return s.Execute("SELECT T.NUMERO_TITULO, T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.OBSERVACAO"
                     "  FROM TALVO_FIN.TITULO_PAGAR T"
                     " WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)"
                     "   AND NVL(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR) = :F"
                     "   AND (:D IS NULL OR EXISTS (SELECT 1 FROM TALVO_FIN.PAGAMENTO_TITULO P"
                     "                               WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"
                     "                                 AND TRUNC(P.DATA) = TRUNC(:D)))"
                     " ORDER BY T.SEQUENCIAL_TITULO_PAGAR",
                     {{"F", fornecedor}, {"D", dia}})
        .rows;
}

std::string Texto(const Variant& v, bool data)
{
    if (v.IsNull())
        return {};
    return data ? platform::text::FormatDateTime("dd/mm/yyyy", v.AsDateTime()) : v.AsString();
}

// One column of those titles joined by the separator, empty values left out; Null when none.
Routine Concatena(const char* nome, std::size_t coluna, bool data, std::string separador)
{
    return Routine{nome, true, {ParamMode::In, ParamMode::In}, 2,
                   [coluna, data, separador](Session& s, std::vector<Variant>& a) {
                       std::string texto;
                       for (const auto& linha : TitulosDoRecibo(s, a[0], a[1])) {
                           const std::string parte = Texto(linha[coluna], data);
                           if (!parte.empty())
                               texto += (texto.empty() ? "" : separador) + parte;
                       }
                       return texto.empty() ? Variant::Null() : Variant(texto);
                   }};
}

}

// The texts of a payable receipt over the titles of key 0, for (supplier, day):
// CONCATENA_NUMERO_TITULO the numbers, CONCATENA_DATA_EMISSAO and CONCATENA_DATA_VENCIMENTO the
// dates as dd/mm/yyyy, CONCATENA_OBS_TITULO_RECIBO the observations.
void RegisterTalvoFinReciboTituloPagar(Session& session)
{
    auto& r = session.Routines();
    r.Register(Concatena("TALVO_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO", 0, false, ", "));
    r.Register(Concatena("TALVO_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_EMISSAO", 1, true, ", "));
    r.Register(Concatena("TALVO_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_VENCIMENTO", 2, true, ", "));
    r.Register(Concatena("TALVO_FIN.PKG_TITULO_PAGAR.CONCATENA_OBS_TITULO_RECIBO", 3, false, " / "));
}

}
