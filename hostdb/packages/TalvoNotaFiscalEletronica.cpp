/*
 * Adds to a session the stored functions for fiscal documents, each a C++ callback over the
 * argument list. Digitos strips a text to its digits and feeds the registration, tax-id and
 * access-key functions, while TextoOuNulo turns an empty result into Null. The state table serves
 * both CodigoUfIbge, where an unknown state gives Null, and ChaveAcessoNfe, where it raises an
 * error. Only ChaveAcessoNfe queries the session; the others work from their arguments alone.
 */
#include "hostdb/HostDb.h"
#include "hostdb/packages/TalvoNfeChave.h"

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

std::string Digitos(const Variant& texto)
{
    std::string digitos;
    if (!texto.IsNull())
        for (const char c : texto.AsString())
            if (c >= '0' && c <= '9')
                digitos += c;
    return digitos;
}

// Oracle treats an empty text as Null, so the functions return Null rather than "".
Variant TextoOuNulo(std::string texto) { return texto.empty() ? Variant::Null() : Variant(std::move(texto)); }

// Lookups are exact and the keys are upper case, so "sp" is not found. Every code has two digits,
// the width the access key gives to its first field.
const std::map<std::string, int> kCodigosUf = {
    {"RO", 11}, {"AC", 12}, {"AM", 13}, {"RR", 14}, {"PA", 15}, {"AP", 16}, {"TO", 17}, {"MA", 21}, {"PI", 22},
    {"CE", 23}, {"RN", 24}, {"PB", 25}, {"PE", 26}, {"AL", 27}, {"SE", 28}, {"BA", 29}, {"MG", 31}, {"ES", 32},
    {"RJ", 33}, {"SP", 35}, {"PR", 41}, {"SC", 42}, {"RS", 43}, {"MS", 50}, {"MT", 51}, {"GO", 52}, {"DF", 53}};

Variant CodigoUfIbge(Session&, std::vector<Variant>& args)
{
    if (args[0].IsNull())
        return Variant::Null();
    const auto uf = kCodigosUf.find(args[0].AsString());
    return uf == kCodigosUf.end() ? Variant::Null() : Variant(static_cast<std::int64_t>(uf->second));
}

// "ISENTO" stays; otherwise the digits, left-padded with zeros to the state's usual 9.
Variant CompletarIe(Session&, std::vector<Variant>& args)
{
    if (args[0].IsNull())
        return Variant::Null();
    if (args[0].AsString() == "ISENTO")
        return Variant("ISENTO");
    // "12.345-6" becomes 123456 and then 000123456; nine digits or more stay as they are. An empty
    // result is not padded, so a text without digits ends as Null and not as nine zeros.
    std::string digitos = Digitos(args[0]);
    if (!digitos.empty() && digitos.size() < 9)
        digitos.insert(0, 9 - digitos.size(), '0');
    return TextoOuNulo(digitos);
}

// 14 digits as 99.999.999/9999-99, 11 as 999.999.999-99; anything else as it came.
Variant FormataCnpj(Session&, std::vector<Variant>& args)
{
    // Punctuation goes before the digits are counted, so a number that is already masked comes
    // back with the same mask. Null has no digits and falls through to the last return.
    const std::string d = Digitos(args[0]);
    if (d.size() == 14)
        return Variant(d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" +
                       d.substr(12, 2));
    if (d.size() == 11)
        return Variant(d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2));
    return args[0];
}

// Pads but never cuts: Zeros(7, 3) gives "007" and Zeros(1234, 3) gives "1234", so the caller must
// keep the value within the width. The size test also keeps the unsigned subtraction from wrapping
// on a longer value.
std::string Zeros(std::int64_t valor, int largura)
{
    const std::string texto = std::to_string(valor);
    return std::string(texto.size() < static_cast<std::size_t>(largura) ? largura - texto.size() : 0, '0') + texto;
}

// The 44 digits of an outgoing ('S') or entry ('E') note issued by the company: state, year
// and month, CNPJ, model 55, series, number, the emission form of its NF-e (1 before it has
// one), code (the note's id) and the check digit. A note without emission date or whose
// company's state has no IBGE code has no key.
Variant ChaveAcessoNfe(Session& s, std::vector<Variant>& args)
{
    // Anything but "E", Null included, is looked up as an outgoing note.
    const bool entrada = !args[1].IsNull() && args[1].AsString() == "E";
    // The left joins keep a note that has no NF-e, and NVL then supplies form 1. The ORIGEM test
    // belongs to the join: in the WHERE clause it would drop those entry notes.
    const auto nota = s.Execute(
        entrada ? "SELECT E.UF, TO_CHAR(N.DATA_EMISSAO, 'YYMM') AAMM, E.CGC, N.SERIE, N.NUMERO_NOTA,"
                  " N.SEQUENCIAL_NOTA_ENTRADA, NVL(NF.FORMA_EMISSAO, 1) FROM TALVO_MAT.NOTA_ENTRADA N"
                  " JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
                  " LEFT JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.SEQUENCIAL_NOTA = N.SEQUENCIAL_NOTA_ENTRADA"
                  " AND NF.ORIGEM IN ('ES', 'FE') WHERE N.SEQUENCIAL_NOTA_ENTRADA = :NOTA"
                : "SELECT E.UF, TO_CHAR(N.DATA_EMISSAO, 'YYMM') AAMM, E.CGC, N.SERIE, N.NOTA_SAIDA,"
                  " N.SEQUENCIAL_NOTA_SAIDA, NVL(NF.FORMA_EMISSAO, 1) FROM TALVO_MAT.NOTA_SAIDA N"
                  " JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
                  " LEFT JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
                  " WHERE N.SEQUENCIAL_NOTA_SAIDA = :NOTA",
        {{"NOTA", args[0]}});
    // A note that does not exist gives Null, while one that exists but lacks the date or a known
    // state raises error 20001.
    if (nota.rows.empty())
        return Variant::Null();
    const auto& r = nota.rows[0];
    const std::string documento = (entrada ? "Nota de entrada " : "Nota de saída ") + args[0].AsString();
    if (r[1].IsNull())
        throw OracleError(20001, documento + " sem data de emissão: a chave de acesso não pode ser gerada.");
    const auto uf = kCodigosUf.find(r[0].IsNull() ? "" : r[0].AsString());
    if (uf == kCodigosUf.end())
        throw OracleError(20001, documento + ": a UF da empresa (" + (r[0].IsNull() ? "" : r[0].AsString()) +
                                     ") não tem código do IBGE; a chave de acesso não pode ser gerada.");
    // The widths 2+4+14+2+3+9+1+8 make 43 digits, and the check digit is the 44th. The "0" put in
    // front lets stoll read a field without digits as 0, where an empty text would make it throw.
    // The remainder keeps the last eight digits of the id: 123456789 gives 23456789.
    const std::string base = Zeros(uf->second, 2) + r[1].AsString() + Zeros(std::stoll("0" + Digitos(r[2])), 14) +
                             "55" + Zeros(std::stoll("0" + Digitos(r[3])), 3) +
                             Zeros(r[4].IsNull() ? 0 : r[4].AsInt64(), 9) + r[6].AsString() +
                             Zeros(r[5].AsInt64() % 100000000, 8);
    return Variant(base + chave::DigitoVerificador(base));
}

}

// Stored functions the NF-e text and its check print use: digits, state registrations,
// tax-id masks, IBGE state codes and the access key of an outgoing note.
void RegisterTalvoNotaFiscalEletronica(Session& session)
{
    auto& routines = session.Routines();
    routines.Register(Routine{"TALVO.SO_NUMERO", true, {ParamMode::In}, 1,
                              [](Session&, std::vector<Variant>& args) { return TextoOuNulo(Digitos(args[0])); }});
    routines.Register(Routine{"TALVO.CODIGO_UF_IBGE", true, {ParamMode::In}, 1, CodigoUfIbge});
    routines.Register(
        Routine{"TALVO.COMPLETAR_IE", true, {ParamMode::In, ParamMode::In, ParamMode::In}, 1, CompletarIe});
    routines.Register(Routine{"TALVO.FORMATA_CNPJ", true, {ParamMode::In}, 1, FormataCnpj});
    routines.Register(
        Routine{"TALVO_MAT.CHAVE_ACESSO_NFE", true, {ParamMode::In, ParamMode::In}, 1, ChaveAcessoNfe});
}

}
