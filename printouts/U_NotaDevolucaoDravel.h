#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

// Dravel's 66-line return forms: its own, its chemical plant's (company 6, with IPI columns) and
// the kit form numbered in series 6. The returned notes' body observations print among the items;
// a long return goes on over further forms with its amount carried.
namespace U_NotaDevolucaoDravel {

using U_ImpressaoNotaDevolucao::Componente;
using U_ImpressaoNotaDevolucao::TRDprint;

inline constexpr int kEmpresaQuimica = 6;
inline constexpr const char* kATransportar = "A TRANSPORTAR....    ";
inline constexpr const char* kDeTransporte = "DE TRANSPORTE .....  ";
inline constexpr const char* kAutorizacao = "EMISSAO AUTORIZADA PELA PORTARIA CAT No. 32/96 ARTIGO 32";

void ImprimeNotaDevolucaoDravel(Componente* Dono, TRDprint* Impressora);
void ImprimeNotaDevolucaoDravelQuimica(Componente* Dono, TRDprint* Impressora);
void ImprimeNotaDevolucaoDravelkt(Componente* Dono, TRDprint* Impressora);

}
