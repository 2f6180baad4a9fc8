/*
 * Opens and closes a company's billing dates, held as one control row per company and day with
 * state 'A' for open and 'F' for closed. Both routines reduce the date to its day, write the row
 * with the user and time of the change, and finish through Grava. Opening creates the row when
 * needed, while closing demands one that is open.
 */
#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// The day of a billing date, without its time.
Variant Dia(const Variant& data)
{
    // The cast drops the fraction that holds the time, so 45000.75 becomes 45000. Abrir and Fechar
    // both depend on it, as they find the row by an exact match on the date.
    return Variant(platform::text::DateTime(static_cast<double>(static_cast<long long>(data.AsDateTime().Value()))));
}

// Commits when the caller left no transaction open, so that the control row is kept
// as the package's own commit keeps it.
void Grava(Session& s)
{
    if (s.InTransaction())
        s.Commit();
}

void Abrir(Session& s, const Variant& empresa, const Variant& data)
{
    // One set of binds serves both statements, so the insert stores the same day the update looked
    // for.
    const platform::db::Binds binds{{"EMPRESA", empresa}, {"DATA", Dia(data)}};
    // Reopening reuses the day's row and wipes who closed it and when, so an open row carries no
    // closing data.
    s.Execute("UPDATE TALVO_FIS.CONTROLE_DATA_FATURAMENTO SET SITUACAO = 'A', USUARIO_ABERTURA = USER, "
              "DATA_ABERTURA = SYSDATE, USUARIO_FECHAMENTO = NULL, DATA_FECHAMENTO = NULL "
              "WHERE CODIGO_EMPRESA = :EMPRESA AND DATA_FATURAMENTO = :DATA",
              binds);
    // Tells whether the day already had a row; it refers to the latest statement, so no other may
    // run in between.
    if (s.RowsAffected() == 0)
        s.Execute("INSERT INTO TALVO_FIS.CONTROLE_DATA_FATURAMENTO (ID_CONTROLE_DATA_FATURAMENTO, CODIGO_EMPRESA, "
                  "DATA_FATURAMENTO, USUARIO_ABERTURA, DATA_ABERTURA, SITUACAO) "
                  "VALUES (TALVO_FIS.SQ_CONTROLE_DATA_FATURAMENTO.NEXTVAL, :EMPRESA, :DATA, USER, SYSDATE, 'A')",
                  binds);
    Grava(s);
}

void Fechar(Session& s, const Variant& empresa, const Variant& data)
{
    // The condition on 'A' lets only an open date be closed, which keeps the first closing's user
    // and time from being overwritten by a second call.
    s.Execute("UPDATE TALVO_FIS.CONTROLE_DATA_FATURAMENTO SET SITUACAO = 'F', USUARIO_FECHAMENTO = USER, "
              "DATA_FECHAMENTO = SYSDATE "
              "WHERE CODIGO_EMPRESA = :EMPRESA AND DATA_FATURAMENTO = :DATA AND SITUACAO = 'A'",
              {{"EMPRESA", empresa}, {"DATA", Dia(data)}});
    // A date never opened and one already closed both end here. The throw comes before Grava, so a
    // failed closing commits nothing.
    if (s.RowsAffected() == 0)
        throw platform::db::OracleError(20001, "A Data de Faturamento não está aberta.");
    Grava(s);
}

}

// TALVO_MAT.PKG_NOTA_SAIDA: opening and closing a company's billing date.
void RegisterTalvoMatPkgNotaSaida(Session& session)
{
    session.Routines().Register(Routine{"TALVO_MAT.PKG_NOTA_SAIDA.ABRIR_DATA_FATURAMENTO", false,
                                        {ParamMode::In, ParamMode::In}, 2,
                                        [](Session& s, std::vector<Variant>& args) {
                                            Abrir(s, args[0], args[1]);
                                            return Variant::Null();
                                        }});
    session.Routines().Register(Routine{"TALVO_MAT.PKG_NOTA_SAIDA.FECHAR_DATA_FATURAMENTO", false,
                                        {ParamMode::In, ParamMode::In}, 2,
                                        [](Session& s, std::vector<Variant>& args) {
                                            Fechar(s, args[0], args[1]);
                                            return Variant::Null();
                                        }});
}

}
