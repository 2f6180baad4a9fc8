#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

// The Lorvanti Norte and Quessa return forms: one sheet a return, numbered from the company's
// form sequence unless the configuration controls the forms, with the entry invoice's ICMS
// taxation in place of the returned notes.
namespace U_Impressao_Nota_Devolucao_LorvantiNorte {

using U_ImpressaoNotaDevolucao::Componente;
using U_ImpressaoNotaDevolucao::TRDprint;

inline constexpr const char* kCabecalhoTributos =
    "Nat. Op. Base Calculo ICMS                     Valor do ICMS  Aliquota";

void ImprimeNotaDevolucaoLorvantiNorte(Componente* Dono, TRDprint* Impressora);
void ImprimeNotaDevolucaoQuessa(Componente* Dono, TRDprint* Impressora);

}
