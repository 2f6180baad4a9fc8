/*
 * Keeps passwords as salted PBKDF2 hashes in TALVO.USUARIO_SENHA, with salt and hash as hex text.
 * DefineSenha stores the salt, the hash and the iteration count together, and SenhaConfere reads
 * all three back to repeat the same derivation on the password it is given. Changing how Hash
 * derives its bytes would make the stored rows stop matching.
 */
#include "hostdb/Login.h"

#include "platform/text/Strings.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace hostdb {

namespace {

// Iterations for new passwords; each row keeps its own count, so it can be raised later.
constexpr int kIteracoes = 100000;
constexpr std::size_t kTamanhoSalt = 16;
constexpr std::size_t kTamanhoHash = 32;

using Bytes = std::vector<unsigned char>;

// Two digits for each byte, zero-padded, so that FromHex can read fixed pairs: 10 becomes "0a",
// not "a".
std::string Hex(const Bytes& bytes)
{
    std::string texto;
    char par[3];
    for (const unsigned char b : bytes) {
        std::snprintf(par, sizeof par, "%02x", b);
        texto += par;
    }
    return texto;
}

// Reads the text pair by pair, so "0aff" gives the bytes 10 and 255; std::stoi throws on a pair
// that does not start as a number.
Bytes FromHex(const std::string& texto)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < texto.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(texto.substr(i, 2), nullptr, 16)));
    return bytes;
}

Bytes Hash(const std::string& senha, const Bytes& salt, int iteracoes)
{
    Bytes hash(kTamanhoHash);
    if (PKCS5_PBKDF2_HMAC(senha.data(), static_cast<int>(senha.size()), salt.data(), static_cast<int>(salt.size()),
                          iteracoes, EVP_sha256(), static_cast<int>(hash.size()), hash.data()) != 1)
        throw std::runtime_error("Falha ao calcular o hash da senha");
    return hash;
}

}

void DefineSenha(platform::db::Session& session, const std::string& usuario, const std::string& senha)
{
    // SenhaConfere refuses an empty password, so storing one would lock the user out.
    if (senha.empty())
        throw std::invalid_argument("A senha não pode ser vazia");
    Bytes salt(kTamanhoSalt);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        throw std::runtime_error("Falha ao gerar o salt da senha");
    const platform::db::Binds binds{{"USERNAME", platform::text::UpperCase(usuario)},
                                    {"SALT", Hex(salt)},
                                    {"HASH", Hex(Hash(senha, salt, kIteracoes))},
                                    {"ITERACOES", kIteracoes}};
    session.Execute("UPDATE TALVO.USUARIO_SENHA SET SALT = :SALT, HASH = :HASH, ITERACOES = :ITERACOES "
                    "WHERE USERNAME = :USERNAME",
                    binds);
    // No row was updated, so the user has no password yet and the same binds serve the insert.
    if (session.RowsAffected() == 0)
        session.Execute("INSERT INTO TALVO.USUARIO_SENHA (USERNAME, SALT, HASH, ITERACOES) "
                        "VALUES (:USERNAME, :SALT, :HASH, :ITERACOES)",
                        binds);
}

bool SenhaConfere(platform::db::Session& session, const std::string& usuario, const std::string& senha)
{
    const auto linha = session.Execute("SELECT SALT, HASH, ITERACOES FROM TALVO.USUARIO_SENHA WHERE USERNAME = :1",
                                       {{"", usuario}});
    // An unknown user costs the same hash as a known one.
    const bool conhecido = linha.rows.size() == 1;
    const Bytes salt = conhecido ? FromHex(linha.rows[0][0].AsString()) : Bytes(kTamanhoSalt);
    const Bytes esperado = conhecido ? FromHex(linha.rows[0][1].AsString()) : Bytes(kTamanhoHash);
    const int iteracoes = conhecido ? static_cast<int>(linha.rows[0][2].AsInt64()) : kIteracoes;
    const Bytes calculado = Hash(senha, salt, iteracoes);
    // CRYPTO_memcmp takes the same time wherever the bytes differ, but needs equal lengths, hence
    // the size test before it.
    const bool confere = esperado.size() == calculado.size() &&
                         CRYPTO_memcmp(esperado.data(), calculado.data(), calculado.size()) == 0;
    // The unknown user is turned down only here, after the hash has been paid for.
    return conhecido && confere && !senha.empty();
}

}
