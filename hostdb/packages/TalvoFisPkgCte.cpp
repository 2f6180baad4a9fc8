/*
 * Registers the CT-e routines, which look up state texts, cancel a document, undo its billing and
 * create the purchase invoice of its freight letter, plus the routine that sets the session user.
 * The routines that change a CT-e first read its state through SituacaoCTe, which raises an error
 * for an unknown id before anything is written. Cancellation takes its author from the table that
 * SET_USUARIO fills, so the user has to be set beforehand for the author to be recorded.
 */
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

// Looks the state code up in a fixed table; a Null or unlisted code gives Null rather than an
// error.
Variant DescricaoSituacao(Session&, std::vector<Variant>& args)
{
    static const std::map<std::string, std::string> textos = {
        {"P", "Processamento"}, {"A", "Autorizada"}, {"D", "Digitação"}, {"G", "Denegada"}, {"C", "Cancelada"}};
    if (args[0].IsNull())
        return Variant::Null();
    const auto texto = textos.find(args[0].AsString());
    return texto == textos.end() ? Variant::Null() : Variant(texto->second);
}

// Returns the state of the CT-e and doubles as the existence check, raising error 20001 when the
// id matches no row.
std::string SituacaoCTe(Session& s, const Variant& id)
{
    const auto cte = s.Execute("SELECT SITUACAO FROM TALVO_FIS.CTE WHERE ID_CTE = :ID", {{"ID", id}});
    if (cte.rows.empty())
        throw OracleError(20001, "CTe " + (id.IsNull() ? std::string() : id.AsString()) + " inexistente.");
    return cte.rows[0][0].AsString();
}

// The CT-e cancelled ('C') or denied ('G') at SEFAZ: its state, date and author, the trip order
// freed for a new CT-e.
Variant CancelarCte(Session& s, std::vector<Variant>& args)
{
    // Called only for its error on an unknown id; the state itself is not used, so it does not
    // restrict which CT-e can be cancelled.
    SituacaoCTe(s, args[0]);
    // A missing type means a plain cancellation, 'C'. Other values than 'C' and 'G' are refused
    // before the first update.
    const std::string tipo = args[2].IsNull() ? std::string("C") : args[2].AsString();
    if (tipo != "C" && tipo != "G")
        throw OracleError(20002, "Tipo de cancelamento de CTe inválido: " + tipo);
    // NVL keeps a date and author already recorded, so a second call can change the state but not
    // who cancelled first or when. MAX makes the subquery yield a single value, Null when no
    // session user is set.
    s.Execute("UPDATE TALVO_FIS.CTE SET SITUACAO = :TIPO, DATA_CANCELAMENTO = NVL(DATA_CANCELAMENTO, :DATA),"
              " USUARIO_CANCELAMENTO = NVL(USUARIO_CANCELAMENTO, (SELECT MAX(USUARIO) FROM TALVO.USUARIO_SESSAO))"
              " WHERE ID_CTE = :ID",
              {{"TIPO", Variant(tipo)}, {"DATA", args[1]}, {"ID", args[0]}});
    s.Execute("UPDATE TALVO_FIS.CTE_VIAGEM_PEDIDO SET ID_CTE = NULL WHERE ID_CTE = :ID", {{"ID", args[0]}});
    return Variant::Null();
}

// Undoes the billing of a CT-e not yet sent: the CT-e and its rows are removed and its trip
// order is free again. A CT-e of another trip, or one past typing, is refused.
Routine::Body DesfaturarCte(bool PorRomaneio)
{
    // The flag is captured by value because the returned body runs long after this function has
    // ended. When it is true the trip check is skipped and the first argument goes unused.
    return [PorRomaneio](Session& s, std::vector<Variant>& args) {
        const Variant& id = args[1];
        const std::string situacao = SituacaoCTe(s, id);
        if (situacao != "D")
            throw OracleError(20003, "Somente CTe em digitação pode ter o faturamento desfeito.");
        // The link between CT-e and trip order may be held on either side, so the join accepts
        // both directions. No row means that none of the linked orders is on the given trip.
        if (!PorRomaneio &&
            s.Execute("SELECT 1 FROM TALVO_FIS.CTE C JOIN TALVO_FIS.CTE_VIAGEM_PEDIDO VP"
                      " ON VP.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO OR VP.ID_CTE = C.ID_CTE"
                      " WHERE C.ID_CTE = :ID AND VP.ID_CTE_VIAGEM = :VIAGEM",
                      {{"ID", id}, {"VIAGEM", args[0]}})
                .rows.empty())
            throw OracleError(20004, "O CTe não pertence à viagem informada.");
        // The dependent rows go first and the CT-e last, so no row is left pointing to a removed
        // CT-e at any step. A new table keyed by ID_CTE belongs in this list.
        for (const char* tabela : {"CTE_DOCUMENTO", "CTE_SERVICO_COMPONENTE", "CTE_CARGA", "CTE_SEGURO",
                                   "CTE_VALE_PEDAGIO", "CTE_VEICULO", "CTE_MOTORISTA", "CTE_DOCANTERIOR",
                                   "CTE_COMPLEMENTO"})
            s.Execute(std::string("DELETE FROM TALVO_FIS.") + tabela + " WHERE ID_CTE = :ID", {{"ID", id}});
        // The trip order is kept and only loses its reference, which must happen before the CT-e
        // is deleted.
        s.Execute("UPDATE TALVO_FIS.CTE_VIAGEM_PEDIDO SET ID_CTE = NULL WHERE ID_CTE = :ID", {{"ID", id}});
        s.Execute("DELETE FROM TALVO_FIS.CTE WHERE ID_CTE = :ID", {{"ID", id}});
        return Variant::Null();
    };
}


// The purchase invoice of a CT-e's freight letter: the subcontracted carrier's supplier bills
// the letter's total; a letter that has one already gets no second.
Variant GerarNotaEntradaCartaFrete(Session& s, std::vector<Variant>& args)
{
    // The supplier is a LEFT JOIN so that a letter whose carrier is not registered as one still
    // returns a row and gets its own error, 20006, instead of being reported as missing.
    const auto carta = s.Execute(
        "SELECT CF.SEQUENCIAL_CARTA_FRETE, C.CODIGO_EMPRESA, F.CODIGO_FORNECEDOR, NVL(CF.TOTAL_SUBCONTRATACAO, 0),"
        "       C.NUMERO_DOCUMENTO, C.SERIE"
        "  FROM TALVO_FIS.CTE_CARTA_FRETE CF"
        "  JOIN TALVO_FIS.CTE C ON C.ID_CTE = CF.ID_CTE"
        "  JOIN TALVO_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO OR VP.ID_CTE = C.ID_CTE"
        "  JOIN TALVO_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = VP.ID_CTE_VIAGEM"
        "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = V.SUBCONTRATADO_ID_ENTIDADE"
        " WHERE CF.ID_CTE = :ID",
        {{"ID", args[0]}});
    if (carta.rows.empty())
        throw OracleError(20005, "CTe sem carta frete.");
    const auto& linha = carta.rows[0];
    if (linha[2].IsNull())
        throw OracleError(20006, "O subcontratado da carta frete não é fornecedor.");
    // The invoice stores the letter's number, and that is what this check looks for; a repeated
    // call ends quietly without an error.
    if (!s.Execute("SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CARTA_FRETE = :CARTA", {{"CARTA", linha[0]}})
             .rows.empty())
        return Variant::Null();
    // The next number is the highest one plus 1. The aggregate yields a row even on an empty
    // table, so the first invoice gets NVL(Null, 0) + 1 = 1. The letter's total fills both the
    // service value and the invoice total.
    s.Execute("INSERT INTO TALVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
              " NUMERO_NOTA, SERIE, DATA_EMISSAO, DATA_ENTRADA, VALOR_SERVICO, VALOR_TOTAL, SEQUENCIAL_CARTA_FRETE)"
              " SELECT NVL(MAX(SEQUENCIAL_NOTA_ENTRADA), 0) + 1, :EMPRESA, :FORNECEDOR, :NUMERO, :SERIE, TRUNC(SYSDATE),"
              " TRUNC(SYSDATE), :VALOR, :VALOR, :CARTA FROM TALVO_MAT.NOTA_ENTRADA",
              {{"EMPRESA", linha[1]}, {"FORNECEDOR", linha[2]}, {"NUMERO", linha[4]}, {"SERIE", linha[5]},
               {"VALOR", linha[3]}, {"CARTA", linha[0]}});
    return Variant::Null();
}
}

// TALVO_FIS.PKG_CTE: state texts, cancellation and billing undo of CT-e; PKG_TALVO.SET_USUARIO.
void RegisterTalvoFisPkgCte(Session& session)
{
    auto& r = session.Routines();
    r.Register(Routine{"TALVO_FIS.PKG_CTE.DESCRICAO_SITUACAO", true, {ParamMode::In}, 1, DescricaoSituacao});
    r.Register(Routine{"TALVO_FIS.PKG_CTE.CANCELAR_CTE", false, {ParamMode::In, ParamMode::In, ParamMode::In}, 3,
                       CancelarCte});
    // Both undo routines share one body; only this one leaves out the trip check.
    r.Register(Routine{"TALVO_FIS.PKG_CTE.DESFATURAR_CTE_ROMANEIO", false, {ParamMode::In, ParamMode::In}, 2,
                       DesfaturarCte(true)});
    r.Register(Routine{"TALVO_FIS.PKG_CTE.DESFATURAR_CTE", false, {ParamMode::In, ParamMode::In}, 2,
                       DesfaturarCte(false)});
    r.Register(Routine{"TALVO_FIS.PKG_CTE.GERAR_NOTA_ENTRADA_CARTA_FRETE", false, {ParamMode::In}, 1,
                       GerarNotaEntradaCartaFrete});
    r.Register(Routine{"TALVO.PKG_TALVO.SET_USUARIO", false, {ParamMode::In}, 1,
                       [](Session& s, std::vector<Variant>& args) {
                           // Emptied before the insert so that the table holds at most one user; a
                           // Null argument just leaves it empty.
                           s.Execute("DELETE FROM TALVO.USUARIO_SESSAO");
                           if (!args[0].IsNull())
                               s.Execute("INSERT INTO TALVO.USUARIO_SESSAO (USUARIO) VALUES (:U)", {{"U", args[0]}});
                           return Variant::Null();
                       }});
}

}
