/*
 * Keeps a list of accounting inconsistencies in the session's package values, as a counter plus
 * one value per field under an indexed name. RegistraInconsistencia appends an entry, and the two
 * registered routines walk the same list by the counter, one inserting the entries into a table
 * and the other clearing them. Writing leaves the list as it is, so it has to be cleared before
 * the next batch or the old entries are inserted again.
 */
#include "hostdb/packages/TalvoFis.h"

#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

const std::string kPacote = "TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.";
// Must stay below kPacote, since namespace-scope objects of one source file are initialised in the
// order of their definition.
const std::string kQuantidade = kPacote + "QUANTIDADE";
// Each name serves both as the field part of a package value and as the bind name in the INSERT,
// so a rename has to reach both.
const char* const kCampos[] = {"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO"};

// Index 2 and field DATA give "TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.PENDENTES(2).DATA".
std::string Campo(std::int64_t indice, const char* campo)
{
    return kPacote + "PENDENTES(" + std::to_string(indice) + ")." + campo;
}

// A counter never set, or cleared to Null, counts as an empty list.
std::int64_t Quantidade(const Session& session)
{
    const Variant quantidade = session.PackageValue(kQuantidade);
    return quantidade.IsNull() ? 0 : quantidade.AsInt64();
}

}

void RegistraInconsistencia(Session& session, const Inconsistencia& inconsistencia)
{
    // Entries are numbered from 1: with two kept, the new one becomes 3.
    const std::int64_t indice = Quantidade(session) + 1;
    // Same order as kCampos, because the loop below pairs the two arrays by position.
    const Variant valores[] = {inconsistencia.codigoEmpresa,     inconsistencia.data,
                               Variant(inconsistencia.chave),    Variant(inconsistencia.especie),
                               Variant(inconsistencia.documento), Variant(inconsistencia.descricaoErro)};
    for (std::size_t i = 0; i < std::size(kCampos); ++i)
        session.SetPackageValue(Campo(indice, kCampos[i]), valores[i]);
    // Raised only after the fields are set, so the counter does not cover an entry that is still
    // being filled.
    session.SetPackageValue(kQuantidade, Variant(indice));
}

// The schema TALVO_FIS: the accounting inconsistencies package.
void RegisterTalvoFis(Session& session)
{
    auto& routines = session.Routines();
    // Writes the inconsistencies the session keeps into TALVO_FIS.INCONSISTENCIA_CONTABILIZACAO.
    routines.Register(Routine{kPacote + "GRAVA_INCONSISTENCIA", false, {}, 0, [](Session& s, std::vector<Variant>&) {
                                  for (std::int64_t i = 1; i <= Quantidade(s); ++i) {
                                      platform::db::Binds binds;
                                      for (const char* campo : kCampos)
                                          binds.push_back({campo, s.PackageValue(Campo(i, campo))});
                                      s.Execute("INSERT INTO TALVO_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, "
                                                "DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES (:CODIGO_EMPRESA, "
                                                ":DATA, :CHAVE, :ESPECIE, :DOCUMENTO, :DESCRICAO_ERRO)",
                                                binds);
                                  }
                                  return Variant::Null();
                              }});
    // Forgets the inconsistencies the session keeps; the table is emptied by the caller.
    routines.Register(Routine{kPacote + "ZERA_INCONSISTENCIA", false, {}, 0, [](Session& s, std::vector<Variant>&) {
                                  // The loop reads the counter again on each pass, so the counter
                                  // can be cleared only after the fields; clearing it first would
                                  // end the loop at once and leave them behind.
                                  for (std::int64_t i = 1; i <= Quantidade(s); ++i)
                                      for (const char* campo : kCampos)
                                          s.SetPackageValue(Campo(i, campo), Variant::Null());
                                  s.SetPackageValue(kQuantidade, Variant::Null());
                                  return Variant::Null();
                              }});
}

}
