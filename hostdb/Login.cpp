/*
 * Turns a user name and password into an open session on the database file, refusing a blank name
 * and a failed check with the same error.
 */
#include "hostdb/Login.h"

#include "hostdb/HostDb.h"
#include "platform/text/Strings.h"

#include <filesystem>
#include <stdexcept>

namespace hostdb {

namespace {

[[noreturn]] void Recusa()
{
    throw platform::db::OracleError(1017, "usuário ou senha inválidos; logon negado");
}

}

std::unique_ptr<platform::db::Session> Conecta(const std::string& file, const std::string& usuario,
                                               const std::string& senha)
{
    if (file == ":memory:")
        throw std::invalid_argument("Um banco de dados em memória não aceita uma segunda conexão");
    // Checked first because OpenDatabase would start a missing file as a new copy of the schema
    // image.
    if (!std::filesystem::exists(file))
        throw std::invalid_argument("O banco de dados " + file + " não existe");
    const std::string nome = platform::text::UpperCase(platform::text::Trim(usuario));
    if (nome.empty())
        Recusa();
    auto session = OpenDatabase(file, nome);
    // The proof needs the open session, since the hash row lives in that database; a refusal
    // destroys the session.
    if (!SenhaConfere(*session, nome, senha))
        Recusa();
    return session;
}
platform::db::Database::Connector LoginConnector(const std::string& file)
{
    return [file](const platform::db::StringList& params) {
        return Conecta(file, params.Value("USER NAME"), params.Value("PASSWORD"));
    };
}

}
