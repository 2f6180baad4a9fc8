/*
 * Prints a return on the Calvani form by passing a table of positions to ExecutaFolhaUnica. It is
 * run through its own export and also by the Mircosta and Mircosta_Continuo dispatchers, which
 * choose it by company.
 */
#include "printouts/U_Impressao_Nota_Devolucao_Mircosta_Calvani.h"

#include "core/U_ImpressaoExportacoes.h"

namespace U_Impressao_Nota_Devolucao_Mircosta_Calvani {

using namespace platform::print;
using namespace U_ImpressaoNotaDevolucao;

namespace {

// Neighbouring boxes may sit a line apart, such as {10, 5} and {11, 88}, so a row cannot be moved
// by changing a single line number.
const FolhaUnica kCalvani{
    {{2, 85}, {2, 120}, {7, 5}, {}, {7, 47}, {10, 5}, {11, 88}, {11, 123}, {12, 5}, {13, 81}, {13, 103}, {13, 123},
     {14, 5}, {15, 61}, {15, 81}, {15, 92}, {15, 123}},
    20,
    {6, 16, 72, 0, 83, 87, 91, 100, 118, 133},
    122,
    16,
    16,
    122,
    {39, {21, 46, 75, 101, 126}, 41, {21, 46, 75, 101, 126}},
    {{44, 5}, {45, 89}, {45, 91}, {comp12}, {45, 120}, {46, 5}, {47, 74}, {47, 102}, {47, 120}, {48, 11}, {48, 32},
     {49, 100}, {49, 120}, "#,##0.000", 9},
    {51, 60, 5},
    {66, 118},
    {}};

}

void ImprimeNotaDevolucaoMircostaCalvani(Componente* Dono, TRDprint* Impressora)
{
    ExecutaFolhaUnica(Dono, *Impressora, {"/*PRG#7920*/", false}, 96, 150, kCalvani);
}

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_mircosta_calvanj,
                          U_Impressao_Nota_Devolucao_Mircosta_Calvani::ImprimeNotaDevolucaoMircostaCalvani)
