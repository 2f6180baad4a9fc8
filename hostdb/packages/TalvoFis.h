#pragma once

#include "platform/db/engine/Session.h"

#include <string>

namespace hostdb::packages {

// One inconsistency of the online accounting posting.
struct Inconsistencia {
    platform::text::Variant codigoEmpresa;
    platform::text::Variant data;
    std::string chave;
    std::string especie;
    std::string documento;
    std::string descricaoErro;
};

// Keeps an inconsistency in the session's state of TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL,
// as the posting does before it raises its "CTB_ONLINE" error: the state survives the
// rollback of the posting, until GRAVA_INCONSISTENCIA writes it and ZERA_INCONSISTENCIA
// clears it.
void RegistraInconsistencia(platform::db::Session& session, const Inconsistencia& inconsistencia);

}
