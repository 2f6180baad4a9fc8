/*
 * Prints a return on the chemical plant's form by giving the shared Dravel layout a table of this
 * form's positions. The layout is built first, then adjusted, and only then run by Executa.
 */
#include "printouts/U_Impressao_Nota_Devolucao_Dravel_Quimica.h"

#include "printouts/U_Impressao_Nota_Devolucao_Dravel.h"

namespace U_Impressao_Nota_Devolucao_Dravel_Quimica {

using namespace platform::print;
using namespace U_ImpressaoNotaDevolucao;
using namespace U_Impressao_Nota_Devolucao_Dravel;

namespace {

const Formulario kDravelQuimica{
    160,
    {{4, 108}, {4, 144}, {9, 5}, {comp17}, {9, 50}, {12, 5}, {12, 105}, {12, 148}, {14, 5}, {14, 90}, {14, 124},
     {14, 148}, {16, 5}, {16, 66}, {16, 96}, {16, 106}, {}},
    19,
    19,
    {6, 22, 0, 67, 75, 82, 97, 112, 135, 142, 150, "#0"},
    {39, {12, 44, 80, 110, 138}, 41, {12, 44, 80, 110, 138}},
    {{44, 4}, {44, 100}, {44, 104}, {comp12}, {44, 128}, {46, 4}, {46, 84}, {46, 122}, {46, 128}, {48, 12}, {48, 21},
     {}, {}, "#,##0.000", 9},
    {48, 52},
    {56, 3},
    {37, {39, 41}, 44, {4, 100, 104, 128}, 46, {4, 84, 122, 128}, 48, {12, 22, 118, 144}},
    {62, 142}};

}

void ImprimeNotaDevolucaoDravelQuimica(Componente* Dono, TRDprint* Impressora)
{
    Layout l = LayoutDravel("", kDravelQuimica);
    l.consulta.ipi_decreto = true;
    Executa(Dono, *Impressora, l);
}

}
