#pragma once

// Duplicatas printed one bill a job on the window's duplicata component (36 lines of 80
// columns), the amount in words followed by asterisks.
namespace U_DuplicataComponente {

inline constexpr const char* kCondicoesEspeciais = "Condições Especiais";
inline constexpr const char* kTaxaPadrao = "5,00%";
inline constexpr const char* kComissaoPermanencia = "APOS VCTO COBRAR COMIS.DE PERMANEN.DE %S AO MES";
inline constexpr const char* kAcordoComercial = "REF. ACORDO COMERCIAL";
inline constexpr const char* kContraApresentacao = "C/Apresen.";

// The open titles under key 2, each printed and marked printed when its print dialog is confirmed.
void ImprimeDuplicataBrovenza(void* VariavelFormulario);
// The titles of the notes under key 1 at their index's value on the note's day; nothing marked.
void ImprimeDuplicataPexadil(void* VariavelFormulario);

}
