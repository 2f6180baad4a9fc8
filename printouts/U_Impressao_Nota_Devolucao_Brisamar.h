#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

#include <string>

// Brisamar's and Ostrabel's return forms: the order's billing description of each product, the
// returned notes' discounts and SUFRAMA registration as rows, and a return running over further
// forms with its amount carried and the closing boxes starred.
namespace U_Impressao_Nota_Devolucao_Brisamar {

using U_ImpressaoNotaDevolucao::Componente;
using U_ImpressaoNotaDevolucao::TRDprint;

enum class Ordem { PorCodigo, ComoVem };
std::string SqlItens(Ordem O);
std::string SqlObservacoesIcms();
// The pieces of 70 characters (at most three) of a text from `Linha`, the line moved past them.
void ImprimeTextoEmPartes(TRDprint& P, const std::string& Texto, int& Linha);

void ImprimeNotaDevolucaoBrisamar(Componente* Dono, TRDprint* Impressora);
void ImprimeNotaDevolucaoOstrabel(Componente* Dono, TRDprint* Impressora);

}
