/*
 * Prints a return on the Solvara form: the table of positions goes to the paginated Imprime, the
 * same routine that serves the Oestrana form.
 */
#include "printouts/U_Impressao_Nota_Devolucao_Mircosta_Solvara.h"

#include "core/U_ImpressaoExportacoes.h"
#include "printouts/U_NotaDevolucaoMircostaPaginada.h"

namespace U_Impressao_Nota_Devolucao_Mircosta_Solvara {

using namespace platform::print;
using namespace U_NotaDevolucaoMircostaPaginada;

namespace {

// The asterisk lists follow the totals and transport boxes but are kept separately, so both have
// to change when a box moves. Two entries start left of their box: column 2 for the box at {60, 3}
// and column 5 for the one at {65, 11}.
const Formulario kSolvara{
    {{3, 112}, {1, 147}, {9, 2}, {comp20}, {9, 48}, {13, 3}, {13, 104}, {13, 150}, {16, 3}, {16, 90}, {16, 119},
     {16, 150}, {19, 3}, {19, 66}, {19, 95}, {19, 103}, {19, 150}},
    {81, 147},
    27,
    24,
    {1, 10, 53, 64, 70, 75, 79, 88, 110, 132},
    10,
    {53, {18, 45, 80, 110, 145}, 56, {19, 45, 80, 110, 145}},
    {{60, 3}, {60, 92}, {60, 98}, {comp12}, {60, 133}, {62, 3}, {62, 80}, {62, 119}, {62, 133}, {65, 11}, {65, 23},
     {65, 117}, {65, 145}, "#,##0.000", 9},
    Asteriscos({{53, {18, 45, 80, 110, 145}}, {56, {19, 45, 80, 110, 145}}, {60, {2, 98, 133}}, {62, {3, 80, 133}},
                {65, {5, 23, 117, 145}}},
               {{60, 92, "*"}, {62, 119, "**"}}),
    {},
    {68, 77, 3}};

}

void ImprimeNotaDevolucaoMircostaSolvara(Componente* Dono, TRDprint* Impressora)
{
    Imprime(Dono, Impressora, kSolvara);
}

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_mircosta_solvara,
                          U_Impressao_Nota_Devolucao_Mircosta_Solvara::ImprimeNotaDevolucaoMircostaSolvara)
