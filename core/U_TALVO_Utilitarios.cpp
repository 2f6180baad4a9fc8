/*
 * Cleans, pads, splits and converts UTF-8 text, rounds and selects values, and computes check
 * digits and hashes. Nothing is kept between calls; the shared data are constant tables. Routines
 * that compare non-ASCII characters decode through LeCaractere, which also tells their loops how
 * many bytes to advance. Alignment and zero filling go down to ReplicaTexto, where a count of zero
 * or less becomes an empty fill. The check-digit routines add weighted digits and reduce the sum
 * modulo 10 or 11.
 */
#include "core/U_TALVO_Utilitarios.h"

#include "platform/text/ConvertError.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"

#include <openssl/sha.h>

#include <stdexcept>

namespace U_TALVO {

namespace text = platform::text;

namespace {

// Code point of the UTF-8 sequence at `i` and its length in bytes; a byte that is
// not valid UTF-8 stands for itself.
char32_t LeCaractere(std::string_view s, std::size_t i, std::size_t& bytes)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    // Tests the bound first, so a sequence cut off at the end of the text is not read past it and
    // falls to the single-byte case.
    const auto continuation = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    const auto at = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
    // 0xC0 and 0xC1 are left out because they could only begin an overlong form of an ASCII
    // character. For "ç", bytes C3 A7, the result is (3 << 6) | 0x27 = 231.
    if (b0 >= 0xC2 && b0 < 0xE0 && continuation(1)) {
        bytes = 2;
        return (static_cast<char32_t>(b0 & 0x1F) << 6) | at(1);
    }
    if (b0 >= 0xE0 && b0 < 0xF0 && continuation(1) && continuation(2)) {
        bytes = 3;
        return (static_cast<char32_t>(b0 & 0x0F) << 12) | (at(1) << 6) | at(2);
    }
    if (b0 >= 0xF0 && b0 < 0xF5 && continuation(1) && continuation(2) && continuation(3)) {
        bytes = 4;
        return (static_cast<char32_t>(b0 & 0x07) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
    }
    // Covers ASCII as well as broken sequences. A length of at least 1 on every path keeps the
    // callers' loops moving.
    bytes = 1;
    return b0;
}

struct Troca {
    char32_t de, ate;
    const char* por;
};

// Both ends of a range are included. RemoveCaracteresEspeciais scans from the top and stops at the
// first range that holds the code, so an overlap would be settled by position.
const Troca kCaracteresEspeciais[] = {
    {34, 34, " "},   {39, 39, " "},     {163, 164, " "},   {169, 169, " "},   {172, 172, " "},   {177, 177, " "},
    {182, 182, " "}, {188, 191, " "},   {222, 222, " "},   {247, 247, " "},   {254, 254, " "},   {8221, 8221, " "},
    {8224, 8225, " "}, {192, 198, "A"}, {199, 199, "C"},   {200, 203, "E"},   {204, 207, "I"},   {161, 161, "I"},
    {208, 208, "D"}, {209, 209, "N"},   {210, 214, "O"},   {216, 216, "O"},   {217, 219, "U"},   {221, 221, "Y"},
    {376, 376, "Y"}, {224, 230, "a"},   {166, 166, "a"},   {170, 170, "a"},   {231, 231, "c"},   {162, 162, "c"},
    {232, 235, "e"}, {236, 239, "i"},   {241, 241, "n"},   {242, 246, "o"},   {248, 248, "o"},   {167, 167, "o"},
    {176, 176, "o"}, {186, 186, "o"},   {249, 251, "u"},   {181, 181, "u"},   {253, 253, "y"},   {255, 255, "y"},
    {165, 165, "y"}, {223, 223, "b"},   {178, 178, "2"},   {179, 179, "3"},   {338, 338, "R"},   {339, 339, "S"},
    {352, 352, "S"}, {381, 381, "Z"},   {382, 382, "z"},   {402, 402, "f"},
};

const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

// The strict conversion of one character to its digit.
int Digito(char c)
{
    return text::StrToInt(std::string(1, c));
}

// Check digit of a digitable-line field: weights 2, 1, ... from the right, products above 9 by their digit sum.
int DigitoCampoLinha(std::string_view campo)
{
    // For 125, 5 x 2 = 10 counts as 1, 2 x 1 as 2 and 1 x 2 as 2; the sum 5 gives the digit 10 - 5
    // = 5.
    int soma = 0;
    int peso = 2;
    for (auto it = campo.rbegin(); it != campo.rend(); ++it) {
        const int produto = Digito(*it) * peso;
        soma += produto > 9 ? produto / 10 + produto % 10 : produto;
        peso = peso == 2 ? 1 : 2;
    }
    return soma % 10 == 0 ? 0 : 10 - soma % 10;
}

}

std::u32string CodigosCaracteres(std::string_view Texto)
{
    std::u32string codigos;
    for (std::size_t i = 0, bytes = 0; i < Texto.size(); i += bytes)
        codigos += LeCaractere(Texto, i, bytes);
    return codigos;
}

// The size of the code decides the number of bytes. A broken byte that CodigosCaracteres returned
// as its own code, such as 0xE7, is written as the two-byte form of 231, so a round trip does not
// restore it.
std::string TextoDeCodigos(std::u32string_view Codigos)
{
    std::string texto;
    for (char32_t c : Codigos) {
        if (c < 0x80) {
            texto += static_cast<char>(c);
        } else if (c < 0x800) {
            texto += static_cast<char>(0xC0 | (c >> 6));
            texto += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            texto += static_cast<char>(0xE0 | (c >> 12));
            texto += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            texto += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            texto += static_cast<char>(0xF0 | (c >> 18));
            texto += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            texto += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            texto += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return texto;
}

std::string SomenteDigitos(std::string_view Texto)
{
    std::string digitos;
    for (char c : Texto)
        if (c >= '0' && c <= '9')
            digitos += c;
    return digitos;
}

std::string TiraEspacosEsquerda(std::string_view Texto)
{
    const auto inicio = Texto.find_first_not_of(' ');
    return inicio == std::string_view::npos ? std::string() : std::string(Texto.substr(inicio));
}

std::string TiraEspacosDireita(std::string_view Texto)
{
    const auto fim = Texto.find_last_not_of(' ');
    return fim == std::string_view::npos ? std::string() : std::string(Texto.substr(0, fim + 1));
}

std::string TiraEspacos(std::string_view Texto)
{
    return TiraEspacosEsquerda(TiraEspacosDireita(Texto));
}

// The full width is reached only when the text has no outer blanks: " ab" in a width of 5 gets 2
// blanks of fill and, trimmed to "ab", ends up 4 wide.
std::string AlinhaDireita(std::string_view Texto, int Tamanho)
{
    return EspacosEmBranco(Tamanho - text::Utf8Length(Texto)) + TiraEspacos(Texto);
}

std::string AlinhaEsquerda(std::string_view Texto, int Tamanho)
{
    return TiraEspacos(Texto) + EspacosEmBranco(Tamanho - text::Utf8Length(Texto));
}

std::string CompletaZeros(std::string_view Texto, int Tamanho)
{
    return ReplicaCaractere("0", Tamanho - text::Utf8Length(Texto)) + TiraEspacos(Texto);
}

std::string ReplicaCaractere(std::string_view Caractere, int Quantidade)
{
    return ReplicaTexto(Caractere, Quantidade);
}

// AlinhaDireita, AlinhaEsquerda and CompletaZeros rely on this guard: for a text longer than the
// width they pass a negative count.
std::string ReplicaTexto(std::string_view Texto, int Quantidade)
{
    return Quantidade > 0 ? text::DupeString(Texto, Quantidade) : std::string();
}

std::string EspacosEmBranco(int Quantidade)
{
    return ReplicaCaractere(" ", Quantidade);
}

std::string TrocaCaractere(std::string_view Texto, std::string_view Antigo, std::string_view Novo)
{
    return text::StringReplace(Texto, Antigo, Novo, text::rfReplaceAll);
}

// Joins what stands before the position to what follows the removed stretch: "ABCDE" from 2 for 3
// gives "AE". The full length is enough as the second count to reach the end from any position.
std::string ApagaTrecho(std::string_view Texto, int Posicao, int Quantidade)
{
    if (Posicao < 1 || Quantidade <= 0)
        return std::string(Texto);
    const int tamanho = text::Utf8Length(Texto);
    return text::Copy(Texto, 1, Posicao - 1) + text::Copy(Texto, Posicao + Quantidade, tamanho);
}

// Old leading zeros go before new ones are added, so 20 digits that begin with zeros can shrink to
// 15. A text without digits gives 15 zeros.
std::string FormataNumero15(std::string_view Texto)
{
    const std::string digitos = SomenteDigitos(Texto);
    const auto primeiro = digitos.find_first_not_of('0');
    const std::string numero = primeiro == std::string::npos ? std::string() : digitos.substr(primeiro);
    return text::PadLeft(numero, 15, '0');
}

std::string JuntaLinhas(std::string_view Texto)
{
    std::string junto;
    std::size_t inicio = 0;
    while (inicio <= Texto.size()) {
        auto fim = Texto.find_first_of("\r\n", inicio);
        if (fim == std::string_view::npos)
            fim = Texto.size();
        junto += TiraEspacos(Texto.substr(inicio, fim - inicio)) + " ";
        // CR followed by LF is one break; counted as two, it would add an empty line and with it
        // an extra blank.
        if (fim < Texto.size() && Texto[fim] == '\r' && fim + 1 < Texto.size() && Texto[fim + 1] == '\n')
            ++fim;
        inicio = fim + 1;
    }
    return TiraEspacos(junto);
}

std::vector<std::string> SeparaTexto(std::string_view Texto, std::string_view Delimitadores)
{
    std::string corrido;
    for (char c : Texto)
        if (c != '\r' && c != '\n')
            corrido += c;
    // Starting with one piece, n delimiters give n + 1 pieces and an empty text gives one empty
    // piece. Delimiters are compared byte by byte, so they have to be ASCII.
    std::vector<std::string> partes(1);
    for (char c : corrido) {
        if (Delimitadores.find(c) != std::string_view::npos)
            partes.emplace_back();
        else
            partes.back() += c;
    }
    return partes;
}

std::string RemoveCaracteresInvalidos(std::string_view Texto)
{
    std::string limpo;
    for (std::size_t i = 0, bytes = 0; i < Texto.size(); i += bytes) {
        const char32_t c = LeCaractere(Texto, i, bytes);
        if (c != U'!' && c != U':' && c != U'<' && c != U'>' && c != U'?' && c != U'Ç' && c != U'ç')
            limpo += Texto.substr(i, bytes);
    }
    return limpo;
}

std::string RemoveAcentos(std::string_view Texto)
{
    return text::RemoveAccents(Texto);
}

std::string RemoveCaracteresEspeciais(std::string_view Texto)
{
    std::string limpo;
    for (std::size_t i = 0, bytes = 0; i < Texto.size(); i += bytes) {
        const char32_t c = LeCaractere(Texto, i, bytes);
        // Stays null when no range holds the character, which is then copied with its own bytes.
        const char* troca = nullptr;
        for (const auto& t : kCaracteresEspeciais)
            if (c >= t.de && c <= t.ate) {
                troca = t.por;
                break;
            }
        if (troca)
            limpo += troca;
        else
            limpo += Texto.substr(i, bytes);
    }
    return limpo;
}

// Every point is dropped before the conversion, so "1.5" is read as 15.
double TextoParaNumero(std::string_view Texto, double Padrao)
{
    std::string semMilhar;
    for (char c : Texto)
        if (c != '.')
            semMilhar += c;
    return text::StrToFloatDef(semMilhar, Padrao);
}

double ArredondaDecimais(int Decimais, double Valor)
{
    return platform::text::RoundDecimal(Valor, Decimais, platform::text::Tie::ToEven);
}

// C++ division truncates towards zero and the remainder takes the sign of the dividend, so a
// negative amount cannot reach the half: 2.50 gives 3, -2.50 gives -2.
std::int64_t ArredondaMoeda(platform::text::Currency Valor)
{
    const std::int64_t unidades = Valor.Scaled();
    const std::int64_t inteiro = unidades / platform::text::Currency::kScale;
    const std::int64_t resto = unidades % platform::text::Currency::kScale;
    return resto >= platform::text::Currency::kScale / 2 ? inteiro + 1 : inteiro;
}

Variant NvlVariant(const Variant& Valor, const Variant& Substituto)
{
    return Valor.IsNull() ? Substituto : Valor;
}

// Both values are computed by the caller before the choice, so an expression that is valid only
// under the condition must not be passed here.
Variant IifVariant(bool Condicao, const Variant& SeVerdadeiro, const Variant& SeFalso)
{
    return Condicao ? SeVerdadeiro : SeFalso;
}

std::string MesExtenso(int Mes)
{
    if (Mes < 1 || Mes > 12)
        throw std::out_of_range("Mês inválido: " + std::to_string(Mes));
    return kMeses[Mes - 1];
}

std::string NomeMes(int Mes)
{
    return MesExtenso(Mes);
}

DataHora DecodificaDataHora(platform::text::DateTime Data)
{
    int ano, mes, dia, hora, minuto, segundo, milissegundo;
    text::DecodeDate(Data, ano, mes, dia);
    text::DecodeTime(Data, hora, minuto, segundo, milissegundo);
    const auto u16 = [](int v) { return static_cast<std::uint16_t>(v); };
    return {u16(ano), u16(mes), u16(dia), u16(hora), u16(minuto), u16(segundo), u16(milissegundo)};
}

platform::text::DateTime PrimeiroDiaMes(platform::text::DateTime Data)
{
    return text::DateOf(text::FirstDayOfMonth(Data));
}

// Weights run from 2 to 9 and start over, from the right, across 43 digits. The character at index
// 4 is the check digit itself and takes no part.
bool ValidaCodigoBarras(std::string_view CodigoBarras)
{
    if (CodigoBarras.size() != 44)
        return false;
    int soma = 0;
    int peso = 2;
    for (int i = 43; i >= 0; --i) {
        if (i == 4)
            continue;
        soma += Digito(CodigoBarras[i]) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    // The expected digit lies between 1 and 9, so a code with 0 in that place is refused. A sum of
    // 50 leaves 6 and asks for 5.
    const int esperado = (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
    return Digito(CodigoBarras[4]) == esperado;
}

// Each of the three fields is followed by its own check digit, at index 9, 20 and 31. The
// characters from index 32 on are not looked at.
bool ValidaLinhaDigitavel(std::string_view LinhaDigitavel)
{
    if (LinhaDigitavel.size() != 47)
        return false;
    return DigitoCampoLinha(LinhaDigitavel.substr(0, 9)) == Digito(LinhaDigitavel[9])
        && DigitoCampoLinha(LinhaDigitavel.substr(10, 10)) == Digito(LinhaDigitavel[20])
        && DigitoCampoLinha(LinhaDigitavel.substr(21, 10)) == Digito(LinhaDigitavel[31]);
}

// For 123, base 11 adds 3 x 2 + 2 x 3 + 1 x 4 = 16, remainder 5, digit 6; base 10 adds 6 + 2 + 2 =
// 10 and gives 0. A skipped non-digit uses up no weight, so punctuation does not change the
// result.
int DigitoModulo(std::string_view Digitos, int Base)
{
    if (Base != 10 && Base != 11)
        return 0;
    int soma = 0;
    int peso = 2;
    for (auto it = Digitos.rbegin(); it != Digitos.rend(); ++it) {
        if (*it < '0' || *it > '9')
            continue;
        const int produto = (*it - '0') * peso;
        if (Base == 10) {
            soma += produto / 10 + produto % 10;
            peso = peso == 2 ? 1 : 2;
        } else {
            soma += produto;
            peso = peso == 9 ? 2 : peso + 1;
        }
    }
    const int r = soma % Base;
    if (Base == 10)
        return r == 0 ? 0 : 10 - r;
    return r <= 1 ? 0 : 11 - r;
}

// Weights grow from 2 to PesoMaximo and start over. With RetornaResto the bare remainder comes
// back, which can be the two characters "10".
std::string DigitoModulo11(std::string_view Digitos, int PesoMaximo, bool RetornaResto)
{
    int soma = 0;
    int peso = 2;
    for (auto it = Digitos.rbegin(); it != Digitos.rend(); ++it) {
        soma += Digito(*it) * peso;
        peso = peso >= PesoMaximo ? 2 : peso + 1;
    }
    const int r = soma % 11;
    if (RetornaResto)
        return std::to_string(r);
    return std::to_string(r > 1 ? 11 - r : 0);
}

// Padding to 7 places ties each weight to a fixed place. 12345 becomes 0012345 and adds 6 + 10 +
// 12 + 12 + 10 = 50; the remainder 6 gives the digit 5.
std::string DigitoContaMod11(std::string_view Numero)
{
    if (Numero.size() > 7)
        throw text::ConvertError("O número de agência ou conta '" + std::string(Numero) + "' tem mais de 7 dígitos");
    static const int pesos[] = {2, 7, 6, 5, 4, 3, 2};
    const std::string numero = text::PadLeft(Numero, 7, '0');
    int soma = 0;
    for (int i = 0; i < 7; ++i)
        soma += Digito(numero[i]) * pesos[i];
    const int r = soma % 11;
    return std::to_string(r <= 1 ? 0 : 11 - r);
}

DigestSHA1 CalculaSHA1(std::string_view Texto)
{
    DigestSHA1 digest;
    SHA1(reinterpret_cast<const unsigned char*>(Texto.data()), Texto.size(), digest.data());
    return digest;
}

std::string SHA1Hexadecimal(const DigestSHA1& Digest)
{
    static const char hexa[] = "0123456789abcdef";
    std::string texto;
    for (auto byte : Digest) {
        texto += hexa[byte >> 4];
        texto += hexa[byte & 0x0F];
    }
    return texto;
}

std::string CodificaBase64Hash(std::string_view Texto)
{
    static const char alfabeto[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";
    std::string codificado;
    unsigned acumulado = 0;
    int bits = 0;
    for (char c : Texto) {
        // Bytes enter on the right and groups of six bits leave from the left. Bits already
        // written drift out at the top of the unsigned value; at most 4 are still waiting when a
        // byte arrives.
        acumulado = (acumulado << 8) | static_cast<unsigned char>(c);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            codificado += alfabeto[(acumulado >> bits) & 0x3F];
        }
    }
    // The last 2 or 4 bits are filled up with zeros on the right for one more character, so a
    // 20-byte digest gives 27 characters.
    if (bits > 0)
        codificado += alfabeto[(acumulado << (6 - bits)) & 0x3F];
    return codificado;
}

}
