/*
 * Builds errors in Oracle's form and turns other failures into them. The constructor joins the
 * padded code and the message for what(), and keeps number, message and position apart for
 * handlers. AsOracleError classifies a caught C++ exception by its dynamic type; StorageError
 * classifies an SQLite result code and names the file or folder. Neither throws the error it
 * makes: the caller gets it by value.
 */
#include "platform/db/engine/Error.h"

#include <sqlite3.h>

#include <cstdio>
#include <new>
#include <stdexcept>

namespace platform::db::engine {

namespace {

std::string FullText(int number, const std::string& message)
{
    char code[16];
    // At least five digits, so 942 gives ORA-00942. Sixteen bytes hold even the longest int, with
    // sign and terminator.
    std::snprintf(code, sizeof code, "ORA-%05d", number);
    return std::string(code) + ": " + message;
}

std::string Folder(const std::string& file)
{
    // data/x.db gives data, /x.db gives the root, and a bare x.db or an empty name gives the
    // current folder.
    const auto slash = file.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
}

}

OracleError::OracleError(int number, const std::string& message, std::size_t position)
    : std::runtime_error(FullText(number, message)), number_(number), message_(message), position_(position)
{
}

std::string OracleError::Code() const
{
    char code[16];
    std::snprintf(code, sizeof code, "ORA-%05d", number_);
    return code;
}

OracleError AsOracleError(const std::exception& error)
{
    // Tested first so that an error already in Oracle's form keeps its number, text and position.
    if (const auto* oracle = dynamic_cast<const OracleError*>(&error))
        return *oracle;
    if (dynamic_cast<const std::bad_alloc*>(&error) || dynamic_cast<const std::length_error*>(&error))
        return OracleError(ora::kOutOfMemory, "out of process memory");
    if (dynamic_cast<const std::out_of_range*>(&error))
        return OracleError(ora::kNumericOverflow, "numeric overflow");
    if (dynamic_cast<const std::invalid_argument*>(&error))
        return OracleError(ora::kInvalidNumber, "invalid number");
    return OracleError(ora::kInternal, "internal error code, arguments: [engine]");
}

std::optional<OracleError> StorageError(int sqliteCode, const std::string& file, std::size_t position)
{
    const std::string shown = file.empty() ? "em memória" : "\"" + file + "\"";
    const std::string folder = "\"" + Folder(file) + "\"";
    auto error = [&](int number, const std::string& message) { return OracleError(number, message, position); };
    // The low byte is the primary SQLite code, so an extended code falls in the case of its
    // family. The full code is still needed below to tell a read-only folder from a read-only
    // file.
    switch (sqliteCode & 0xff) {
    case SQLITE_FULL:
        return error(ora::kUnableToExtend,
                     "disco cheio: o banco de dados " + shown + " não tem mais espaço para crescer; esta gravação não foi feita");
    case SQLITE_READONLY:
        if (sqliteCode == SQLITE_READONLY_DIRECTORY)
            return error(ora::kFileCannotBeModified, "a pasta " + folder + " do banco de dados " + shown +
                                                         " é somente leitura: sem criar nela os arquivos de trabalho "
                                                         "o banco de dados não pode ser lido nem gravado");
        return error(ora::kReadOnlyDatabase, "o arquivo do banco de dados " + shown + " é somente leitura; esta gravação não foi feita");
    case SQLITE_CANTOPEN:
        return error(ora::kCannotOpenFile, "não foi possível abrir o banco de dados " + shown +
                                               " nem criar os seus arquivos de trabalho na pasta " + folder +
                                               ": verifique se a pasta existe e permite gravar");
    case SQLITE_IOERR:
        return error(ora::kIoError, "erro de leitura ou gravação no disco do banco de dados " + shown + "; esta operação não foi feita");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return error(ora::kBlockCorrupted, "o arquivo " + shown + " está danificado ou não é um banco de dados");
    case SQLITE_TOOBIG:
        return error(ora::kStringTooLong, "valor grande demais para o banco de dados " + shown + "; esta operação não foi feita");
    // Any other code gets no Oracle number here; the caller must handle the empty result.
    default:
        return std::nullopt;
    }
}

}
