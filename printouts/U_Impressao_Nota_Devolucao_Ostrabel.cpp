/*
 * Describes Ostrabel's return form as one table of print positions and hands it to Brisamar's
 * Executa, which does the printing, so a change of layout here touches the numbers alone.
 */
#include "printouts/U_Impressao_Nota_Devolucao_Ostrabel.h"

#include "core/U_ImpressaoExportacoes.h"
#include "printouts/U_Impressao_Nota_Devolucao_Brisamar.h"

namespace U_Impressao_Nota_Devolucao_Ostrabel {

using namespace platform::print;
using namespace U_Impressao_Nota_Devolucao_Brisamar;

namespace {

Formulario Ostrabel()
{
    U_ImpressaoNotaAvulsa::Pagina pagina{96, 175, Oito, S20cpp};
    pagina.preview = true;
    // The table is filled by order, not by name: an entry inserted or dropped moves the later ones
    // into the wrong fields, so an unused box keeps its 0 or empty braces.
    return Formulario{
        Base(pagina, false), 15, 31, {50, 56, 2},
        {4, 125}, {4, 155}, {11, 2}, {11, 62}, {15, 2}, 0,
        {15, 110}, {15, 151}, {17, 2}, 0, {17, 90}, 0,
        {17, 130}, {17, 151}, {20, 2}, {20, 75}, {20, 103}, {20, 115},
        1, 11, 0, 87, 93, 100, 0, 69, 103, 122, 145, 160, {}, false,
        {60, 3}, {60, 40}, {60, 145}, {63, 3}, {63, 40}, {63, 110}, {63, 145},
        {67, 2}, {67, 89}, {67, 105}, {67, 135}, {69, 2}, {69, 75}, {69, 124}, {69, 135},
        {72, 6}, {72, 30}, {72, 90}, {72, 150},
        {89, 153}, "", "",
        {},
        {{60, 10, {3, 40, 77, 115, 145}}, {63, 10, {3, 40, 77, 115, 145}},
         {67, 20, {3}}, {67, 2, {89, 124}}, {67, 10, {105, 135}},
         {69, 20, {3, 75}}, {69, 2, {124}}, {69, 10, {135}},
         {72, 2, {3}}, {72, 10, {30, 45, 75, 105, 150}}},
        {}, {}, {90, 151}, false};
}

}

void ImprimeNotaDevolucaoOstrabel(Componente* Dono, TRDprint* Impressora) { Executa(Dono, Impressora, Ostrabel()); }

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_ostrabel, U_Impressao_Nota_Devolucao_Ostrabel::ImprimeNotaDevolucaoOstrabel)
