#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

#include <string>

// Brovenza's 68-line return forms, the old and the new with the items' IPI: the entry invoice's
// own rural property, numbered from the company's locked sequence, a long return going on over
// further forms with its amount carried.
namespace U_NotaDevolucaoBrovenza {

using U_ImpressaoNotaDevolucao::Componente;
using U_ImpressaoNotaDevolucao::TRDprint;

inline constexpr const char* kATransportar = "A TRANSPORTAR....    ";
inline constexpr const char* kDeTransporte = "DE TRANSPORTE .....  ";

std::string SqlCabecalhoBrovenza();
// `Ipi`: the new form's IPI rate and value of the outgoing invoice's item.
std::string SqlItensBrovenza(bool Ipi);
// A form number by its last six digits.
std::string UltimosSeis(double Numero);

void ImprimeNotaDevolucaoBrovenza(Componente* Dono, TRDprint* Impressora);
void ImprimeNotaDevolucaoBrovenzaNovo(Componente* Dono, TRDprint* Impressora);

}
