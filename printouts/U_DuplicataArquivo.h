#pragma once

// Duplicatas on continuous forms written as a file of printer codes: each bill 36 lines in
// condensed print, the file handed to the default printer, the titles marked printed once the
// printer took it.
namespace U_DuplicataArquivo {

inline constexpr int kLinhasDuplicata = 36;
inline constexpr const char* kCondensado = "\x1B\x0F";
inline constexpr const char* kFimCondensado = "\x1B\x12";

void ImprimeDuplicataTalbrisa(void* VariavelFormulario);
void ImprimeDuplicataValquerense(void* VariavelFormulario);
void ImprimeDuplicataQuessa(void* VariavelFormulario);

}
