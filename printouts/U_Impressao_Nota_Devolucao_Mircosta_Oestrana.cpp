/*
 * Prints a return on the Oestrana form by passing a table of positions to the paginated Imprime,
 * which it shares with the Solvara form.
 */
#include "printouts/U_Impressao_Nota_Devolucao_Mircosta_Oestrana.h"

#include "core/U_ImpressaoExportacoes.h"
#include "printouts/U_NotaDevolucaoMircostaPaginada.h"

namespace U_Impressao_Nota_Devolucao_Mircosta_Oestrana {

using namespace platform::print;
using namespace U_NotaDevolucaoMircostaPaginada;

namespace {

// Every totals and transport position appears again in the asterisk lists, the first list giving
// lines with their columns and the second single places with their own text. A box that moves has
// to be changed in both: the one at {60, 126} is matched by the entry with the text "**".
const Formulario kOestrana{
    {{2, 115}, {3, 147}, {9, 3}, {comp17}, {9, 55}, {12, 3}, {12, 104}, {12, 150}, {14, 3}, {14, 90}, {14, 119},
     {14, 150}, {16, 3}, {16, 64}, {16, 93}, {16, 103}, {16, 150}},
    {83, 147},
    26,
    25,
    {2, 14, 61, 71, 79, 89, 100, 120, 140, 153},
    11,
    {52, {19, 50, 85, 115, 145}, 54, {19, 50, 85, 115, 145}},
    {{58, 3}, {58, 99}, {58, 107}, {comp12}, {58, 133}, {60, 3}, {60, 96}, {60, 126}, {60, 133}, {62, 11}, {62, 23},
     {62, 125}, {62, 149}, "#,##0.000", 9},
    Asteriscos({{52, {19, 50, 85, 115, 145}}, {54, {19, 50, 85, 115, 145}}, {58, {3, 107, 133}}, {60, {3, 96, 133}},
                {62, {125, 149}}},
               {{58, 99, "*"}, {60, 126, "**"}, {62, 11, "*****"}, {62, 23, "*****"}}),
    {69, 108},
    {64, 77, 3}};

}

void ImprimeNotaDevolucaoMircostaOestrana(Componente* Dono, TRDprint* Impressora)
{
    Imprime(Dono, Impressora, kOestrana);
}

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_mircosta_oestrana,
                          U_Impressao_Nota_Devolucao_Mircosta_Oestrana::ImprimeNotaDevolucaoMircostaOestrana)
