#pragma once

#include "platform/text/Currency.h"
#include "platform/text/DateTime.h"
#include "platform/text/Variant.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text, number and check-digit utilities: each takes its inputs and returns a new value.
// Texts are UTF-8; positions, counts and widths count characters.
namespace U_TALVO {

using platform::text::Variant;

// The character codes of a UTF-8 text, and back; a byte that is not UTF-8 is its own code.
std::u32string CodigosCaracteres(std::string_view Texto);
std::string TextoDeCodigos(std::u32string_view Codigos);

std::string SomenteDigitos(std::string_view Texto);
// Only the blank (code 32) is trimmed, every one of them at the ends.
std::string TiraEspacos(std::string_view Texto);
std::string TiraEspacosEsquerda(std::string_view Texto);
std::string TiraEspacosDireita(std::string_view Texto);
// The fill is the width minus the length of the text before trimming; a longer text is not cut.
std::string AlinhaDireita(std::string_view Texto, int Tamanho);
std::string AlinhaEsquerda(std::string_view Texto, int Tamanho);
std::string CompletaZeros(std::string_view Texto, int Tamanho);
std::string ReplicaCaractere(std::string_view Caractere, int Quantidade);
std::string ReplicaTexto(std::string_view Texto, int Quantidade);
std::string EspacosEmBranco(int Quantidade);
std::string TrocaCaractere(std::string_view Texto, std::string_view Antigo, std::string_view Novo);
// Removes Quantidade characters from the 1-based position.
std::string ApagaTrecho(std::string_view Texto, int Posicao, int Quantidade);
// The digits as a number of at least 15 digits, zeros in front.
std::string FormataNumero15(std::string_view Texto);
// Each line trimmed and followed by one blank, all joined, the whole trimmed.
std::string JuntaLinhas(std::string_view Texto);
// Line breaks removed, then the text split at every delimiter character (empty pieces kept).
std::vector<std::string> SeparaTexto(std::string_view Texto, std::string_view Delimitadores);
// Without "!", ":", "<", ">", "?", "Ç" and "ç".
std::string RemoveCaracteresInvalidos(std::string_view Texto);
std::string RemoveAcentos(std::string_view Texto);
// Every character mapped to plain text by a fixed table of character codes.
std::string RemoveCaracteresEspeciais(std::string_view Texto);

// Points are thousands separators and dropped; the default when the rest is no number.
double TextoParaNumero(std::string_view Texto, double Padrao);
// The decimal value rounded, halves to the even neighbour (336.105 to 336.10, 2.675 to 2.68).
double ArredondaDecimais(int Decimais, double Valor);
// Halves up for positive values; negative values are only truncated towards zero.
std::int64_t ArredondaMoeda(platform::text::Currency Valor);
Variant NvlVariant(const Variant& Valor, const Variant& Substituto);
Variant IifVariant(bool Condicao, const Variant& SeVerdadeiro, const Variant& SeFalso);

std::string MesExtenso(int Mes);
std::string NomeMes(int Mes);

struct DataHora {
    std::uint16_t Ano, Mes, Dia, Hora, Minuto, Segundo, Milissegundo;
};
DataHora DecodificaDataHora(platform::text::DateTime Data);
platform::text::DateTime PrimeiroDiaMes(platform::text::DateTime Data);

// The check-digit routines take every character as a digit (a non-digit raises
// platform::text::ConvertError), except DigitoModulo, which skips non-digits.
// Other lengths than 44 and 47 are no valid barcode or digitable line.
bool ValidaCodigoBarras(std::string_view CodigoBarras);
bool ValidaLinhaDigitavel(std::string_view LinhaDigitavel);
// Base 10 or 11; any other base gives 0.
int DigitoModulo(std::string_view Digitos, int Base);
std::string DigitoModulo11(std::string_view Digitos, int PesoMaximo, bool RetornaResto);
// An agency or account number of at most 7 digits.
std::string DigitoContaMod11(std::string_view Numero);

using DigestSHA1 = std::array<std::uint8_t, 20>;
// Each byte of the text is hashed as it stands.
DigestSHA1 CalculaSHA1(std::string_view Texto);
std::string SHA1Hexadecimal(const DigestSHA1& Digest);
// Six bits per character over an alphabet of its own order, no fill characters.
std::string CodificaBase64Hash(std::string_view Texto);

}
