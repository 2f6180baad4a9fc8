#include "hostdb/HostDb.h"

#include "platform/db/engine/Error.h"

#include <map>
#include <string>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::OracleError;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

Variant Um(Session& s, const std::string& sql, const Variant& valor)
{
    return s.Execute(sql, {{"V", valor}}).rows.at(0).at(0);
}

// TALVO_PDV.FORMAT_DATE_PDV: a date and time written "DD/MM/YYYY HH24:MI:SS" (the regional short
// date and long time) as a date; Null for Null.
Variant FormatDatePdv(Session& s, std::vector<Variant>& args)
{
    if (args[0].IsNull())
        return Variant::Null();
    try {
        return Um(s, "SELECT TO_DATE(:V, 'DD/MM/YYYY HH24:MI:SS') FROM DUAL", args[0]);
    } catch (const OracleError&) {
        throw OracleError(20001, "Data inválida para o PDV: " + args[0].AsString());
    }
}

// TALVO_PDV.FORMAT_VALOR_NFCE(valor, casas): the amount with a decimal point and the given
// places (Null as zero), as the manager reads it.
Variant FormatValorNfce(Session& s, std::vector<Variant>& args)
{
    const int casas = args[1].IsNull() ? 2 : static_cast<int>(args[1].AsInt64());
    const std::string mascara = "FM999999999999990" + (casas > 0 ? "." + std::string(casas, '0') : std::string());
    return s.Execute("SELECT TO_CHAR(NVL(:V, 0), '" + mascara + "') FROM DUAL", {{"V", args[0]}}).rows.at(0).at(0);
}

// TALVO_PDV.FORMAT_DATE_NFCE: the date and time of the layout with the Brasília offset.
Variant FormatDateNfce(Session& s, std::vector<Variant>& args)
{
    if (args[0].IsNull())
        return Variant::Null();
    return Um(s, "SELECT TO_CHAR(:V, 'YYYY-MM-DD') || 'T' || TO_CHAR(:V, 'HH24:MI:SS') || '-03:00' FROM DUAL", args[0]);
}

// TALVO_PDV.RETORNA_FORMA_PGTO_NFCE(id_cupom): 0 paid at sight, 1 when a receipt is store credit (05).
Variant RetornaFormaPgtoNfce(Session& s, std::vector<Variant>& args)
{
    return Um(s,
              "SELECT CASE WHEN COUNT(*) > 0 THEN '1' ELSE '0' END FROM TALVO_PDV.CUPOM_RECEBIMENTO CR "
              "JOIN TALVO_PDV.FORMA_PAGAMENTO FP ON FP.ID_FORMA_PAGAMENTO = CR.ID_FORMA_PAGAMENTO "
              "WHERE CR.ID_CUPOM = :V AND FP.CODIGO_FORMA_PGTO_SEFAZ = '05'",
              args[0]);
}

Variant DescricaoSituacao(Session&, std::vector<Variant>& args)
{
    static const std::map<std::string, std::string> textos = {
        {"P", "Processamento"}, {"A", "Autorizada"}, {"D", "Digitação"},        {"G", "Denegada"},
        {"C", "Cancelada"},     {"B", "Não Transmitido"}, {"I", "Ignorado"}, {"R", "Em Digitação"}};
    if (args[0].IsNull())
        return Variant::Null();
    const auto texto = textos.find(args[0].AsString());
    return texto == textos.end() ? Variant(args[0].AsString()) : Variant(texto->second);
}

}

// The point-of-sale schema's functions.
void RegisterTalvoPdv(Session& session)
{
    auto& r = session.Routines();
    r.Register(Routine{"TALVO_PDV.FORMAT_DATE_PDV", true, {ParamMode::In}, 1, FormatDatePdv});
    r.Register(Routine{"TALVO_PDV.FORMAT_VALOR_NFCE", true, {ParamMode::In, ParamMode::In}, 2, FormatValorNfce});
    r.Register(Routine{"TALVO_PDV.FORMAT_DATE_NFCE", true, {ParamMode::In}, 1, FormatDateNfce});
    r.Register(Routine{"TALVO_PDV.RETORNA_FORMA_PGTO_NFCE", true, {ParamMode::In}, 1, RetornaFormaPgtoNfce});
    r.Register(Routine{"TALVO_PDV.DESCRICAO_SITUACAO", true, {ParamMode::In}, 1, DescricaoSituacao});
}

}
