#pragma once

#include "platform/db/Database.h"
#include "platform/db/engine/Session.h"

#include <memory>
#include <string>

namespace hostdb {

// Sets or replaces the password of a database user (the name is kept in capitals): a
// new random salt and the PBKDF2-HMAC-SHA256 hash go to TALVO.USUARIO_SENHA.
void DefineSenha(platform::db::Session& session, const std::string& usuario, const std::string& senha);

// True when the password proves the user (a name in capitals) against its row; an unknown
// user costs the same hash as a known one.
bool SenhaConfere(platform::db::Session& session, const std::string& usuario, const std::string& senha);

// Opens a session on the database file as the user when the password proves it (the
// name compared in capitals, the password as typed); refused with ORA-01017 otherwise.
std::unique_ptr<platform::db::Session> Conecta(const std::string& file, const std::string& usuario,
                                               const std::string& senha);

// The connector of the database layer's connections: proves "USER NAME" and "PASSWORD"
// of the connection's parameters against the database file and opens the session on it.
platform::db::Database::Connector LoginConnector(const std::string& file);

}
