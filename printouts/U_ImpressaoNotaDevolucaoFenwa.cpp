/*
 * Prints a return invoice on a single sheet. A constant table of print positions is built through
 * the Tolvimar code, and the routine passes it to that code with the caller's component and
 * printer.
 */
#include "printouts/U_ImpressaoNotaDevolucaoFenwa.h"

#include "core/U_ImpressaoExportacoes.h"
#include "printouts/U_Impressao_Nota_Devolucao_Tolvimar.h"

namespace U_ImpressaoNotaDevolucaoFenwa {

using namespace platform::print;
using namespace U_ImpressaoNotaDevolucao;

namespace {

// Built by a function call during static initialisation, so Formulario must not depend on another
// source file's globals being ready.
const FolhaUnica kFenwa = U_Impressao_Nota_Devolucao_Tolvimar::Formulario(
    {{}, {1, 127}, {11, 12}, {}, {11, 59}, {15, 12}, {15, 114}, {15, 149}, {17, 12}, {17, 89}, {17, 121}, {17, 149},
     {20, 12}, {20, 66}, {20, 98}, {20, 106}, {}},
    25, {11, 21, 79, 0, 91, 99, 109, 124, 145, 157}, 20,
    {58, {23, 52, 83, 111, 141}, 61, {23, 52, 83, 111, 141}},
    {{65, 12}, {65, 102}, {65, 107}, {comp12}, {65, 133}, {67, 12}, {67, 87}, {67, 128}, {67, 133}, {70, 15}, {70, 28},
     {70, 120}, {70, 141}, "#,##0.000", 9},
    {74, 85, 12});

}

void ImprimeNotaDevolucaoFenwa(Componente* Dono, TRDprint* Impressora)
{
    U_Impressao_Nota_Devolucao_Tolvimar::Imprime(Dono, Impressora, kFenwa);
}

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_ImpressaoNotaDevolucaoFenwa, U_ImpressaoNotaDevolucaoFenwa::ImprimeNotaDevolucaoFenwa)
