/*
 * Hands out numbers for own-issued purchase invoices and registers the routine that records a
 * user's supplies mark. Both replace their row by deleting and inserting, which works whether or
 * not a row was there. Neither commits, so a rollback by the caller also takes back the counter or
 * the mark.
 */
#include "hostdb/packages/TalvoMatPkgNotaEntrada.h"

#include "hostdb/HostDb.h"
#include "platform/db/Errors.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

Variant ProximoNumeroNotaEntrada(Session& S, const Variant& Empresa, const std::string& Tipo)
{
    // Refused before anything is read or written, so an unknown kind never gets a counter row.
    if (Tipo != "NE" && Tipo != "NEP" && Tipo != "DS")
        throw platform::db::OracleError(20001, "Tipo de numeração desconhecido: " + Tipo);
    // GREATEST is null as soon as one operand is, hence an NVL around each side for a company with
    // no counter or no invoice yet. A counter at 41 and a highest invoice of 45 give 46; with
    // neither, the first number is 1. The invoice side is not split by kind.
    const Variant numero =
        S.Execute("SELECT GREATEST(NVL((SELECT MAX(ULTIMO_NUMERO) FROM TALVO_MAT.NUMERACAO_NOTA_ENTRADA "
                  "WHERE CODIGO_EMPRESA = :EMPRESA AND TIPO = :TIPO), 0), "
                  "NVL((SELECT MAX(N.NOTA_ENTRADA) FROM TALVO_MAT.NOTA_ENTRADA N "
                  "INNER JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA C "
                  "ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA "
                  "WHERE N.CODIGO_EMPRESA = :EMPRESA AND C.IMPRIME_NOTA_DEVOLUCAO = 1), 0)) + 1 FROM DUAL",
                  {{"EMPRESA", Empresa}, {"TIPO", Variant(Tipo)}})
            .rows.at(0)
            .at(0);
    // Clears the old counter so that the insert leaves a single row for this company and kind.
    S.Execute("DELETE FROM TALVO_MAT.NUMERACAO_NOTA_ENTRADA WHERE CODIGO_EMPRESA = :EMPRESA AND TIPO = :TIPO",
              {{"EMPRESA", Empresa}, {"TIPO", Variant(Tipo)}});
    S.Execute("INSERT INTO TALVO_MAT.NUMERACAO_NOTA_ENTRADA (CODIGO_EMPRESA, TIPO, ULTIMO_NUMERO) "
              "VALUES (:EMPRESA, :TIPO, :NUMERO)",
              {{"EMPRESA", Empresa}, {"TIPO", Variant(Tipo)}, {"NUMERO", numero}});
    return numero;
}

// Talvo_mat.pkg_nota_entrada.set_nota_suprimento(valor): marks the user's connection as a supplies
// entry (1) or not (0), one row per user.
void RegisterTalvoMatPkgNotaEntrada(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_MAT.PKG_NOTA_ENTRADA.SET_NOTA_SUPRIMENTO", false, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            // USER is resolved by the database, so the mark belongs to the connected user and not
            // to a name the caller passes.
            s.Execute("DELETE FROM TALVO_MAT.NOTA_SUPRIMENTO_SESSAO WHERE USERNAME = USER");
            s.Execute("INSERT INTO TALVO_MAT.NOTA_SUPRIMENTO_SESSAO (USERNAME, NOTA_SUPRIMENTO) VALUES (USER, :VALOR)",
                      {{"VALOR", args[0]}});
            return Variant::Null();
        }});
}

}
