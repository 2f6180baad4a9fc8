/*
 * Prints Quessa's return form by handing one table of print positions to the Imprime taken from
 * the Lorvanti Norte unit. There are no printing steps of its own here, so moving a box means
 * changing its numbers in the table.
 */
#include "printouts/U_Impressao_Nota_Devolucao_Quessa.h"

#include "core/U_ImpressaoExportacoes.h"
#include "printouts/U_Impressao_Nota_Devolucao_LorvantiNorte.h"

namespace U_Impressao_Nota_Devolucao_Quessa {

using namespace platform::print;
using namespace U_Impressao_Nota_Devolucao_LorvantiNorte;

namespace {

// Pairs such as {8, 119} are a line and a column. The values bind by position, so keep their
// order.
const Formulario kQuessa{
    {72, 170, Seis, S20cpp, false, true},
    true,
    {{8, 119}, {}, {14, 8}, {}, {14, 52}, {17, 9}, {17, 115}, {17, 150}, {19, 9}, {19, 89}, {19, 128}, {19, 150},
     {21, 9}, {21, 70}, {21, 98}, {21, 120}, {}},
    {7, 144},
    28,
    {0, 18, 100, 0, 91, 97, 70, 108, 135, 156},
    "##0.00",
    {41, 9},
    {45, {26, 60, 90, 120, 148}, 47, {26, 60, 90, 120, 148}},
    {{50, 9}, {50, 92}, {50, 103}, {comp12}, {50, 138}, {52, 9}, {52, 79}, {52, 122}, {52, 138}, {54, 20}, {54, 34},
     {54, 130}, {54, 152}, "###.000", 0},
    {57, 10},
    {10, 19, 32, 57, 74},
    {68, 107},
    U_ImpressaoNotaDevolucao::Layout::Marcacao::NotaEntradaImpressa};

}

void ImprimeNotaDevolucaoQuessa(Componente* Dono, TRDprint* Impressora) { Imprime(Dono, Impressora, kQuessa); }

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_quessa, U_Impressao_Nota_Devolucao_Quessa::ImprimeNotaDevolucaoQuessa)
