/*
 * Prints one plant's continuous loose invoice by handing a constant table of positions to
 * U_NotaAvulsaContinua::Imprime. No layout is worked out here, so a change to the form is a change
 * to the table.
 */
#include "printouts/U_NotaAvulsaOstreloQuerendal.h"

#include "core/U_ImpressaoExportacoes.h"
#include "printouts/U_NotaAvulsaContinua.h"

namespace U_NotaAvulsaOstreloQuerendal {

using namespace platform::print;

namespace {

constexpr const char* k8 = "********";

const U_NotaAvulsaContinua::Formulario kQuerendal{
    {23, 32, 10, "A TRANSPORTAR....           ", "##,###,##0.00", 10, "DE TRANSPORTE....           ", "##,###,##0.00",
     {{59, 17, k8}, {59, 50, k8}, {59, 82, k8}, {59, 115, k8}, {59, 150, k8}, {61, 17, k8}, {61, 50, k8},
      {61, 82, k8}, {61, 115, k8}, {61, 150, k8}, {64, 3, k8}, {64, 101, "*"}, {64, 107, k8}, {64, 135, k8},
      {66, 3, k8}, {66, 76, k8}, {66, 129, "**"}, {66, 135, k8}, {68, 5, k8}, {68, 27, k8}, {68, 125, k8},
      {68, 150, k8}}},
    {{3, 107}, {3, 147}, {negrito, comp12}, {9, 1}, {}, {9, 62}, {12, 1}, {12, 112}, {12, 142}, {14, 1}, {14, 83},
     {14, 120}, {14, 142}, {16, 1}, {16, 72}, {16, 101}, {16, 107}, {16, 142}},
    {83, 147},
    19,
    18,
    7,
    {107, 130, 149},
    {1, 10, 85, "000#.###", 66, 73, 79, 0, 104, 136, 150, 157},
    7,
    11,
    11,
    {59, {17, 50, 82, 115, 150}, 61, {17, 50, 82, 115, 150}},
    {{64, 3}, {64, 101}, {64, 107}, {comp12}, {64, 135}, {66, 3}, {66, 76}, {66, 129}, {66, 135}, {68, 5}, {68, 27},
     {68, 123}, {68, 150}, "###.00", 10},
    {71, 3},
    true,
    false,
    71,
    0,
    {},
    {},
    {83, 35},
    {83, 100},
    {}};

}

void ImprimeNotaAvulsaOstreloQuerendal(U_ImpressaoNotaAvulsa::Componente* Dono,
                                       U_ImpressaoNotaAvulsa::TRDprint* Impressora)
{
    // Prints straight away, with no hand-over by company beforehand.
    U_NotaAvulsaContinua::Imprime(Dono, Impressora, kQuerendal);
}

}

EXPORTACAO_NOTA_AVULSA(ex_ImpressaoNotaAvulsaOstreloQuerendal, U_NotaAvulsaOstreloQuerendal::ImprimeNotaAvulsaOstreloQuerendal)
