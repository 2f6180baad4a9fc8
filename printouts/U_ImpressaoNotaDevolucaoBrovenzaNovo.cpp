/*
 * Prints a return invoice with the older Brovenza routine, passing it the caller's component and
 * printer with a constant set of columns; the exported entry point leads straight to that call.
 */
#include "printouts/U_ImpressaoNotaDevolucaoBrovenzaNovo.h"

#include "core/U_ImpressaoExportacoes.h"
#include "printouts/U_Impressao_Nota_Devolucao_Brovenza.h"

namespace U_ImpressaoNotaDevolucaoBrovenzaNovo {

using namespace U_ImpressaoNotaDevolucao;

namespace {

const U_Impressao_Nota_Devolucao_Brovenza::Colunas kBrovenzaNovo{80, 88, 96, 111, 123, 3, "##%", 127, 129};

}

void ImprimeNotaDevolucaoBrovenzaNovo(Componente* Dono, TRDprint* Impressora)
{
    U_Impressao_Nota_Devolucao_Brovenza::Imprime(Dono, Impressora, kBrovenzaNovo);
}

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_ImpressaoNotaDevolucaoBrovenzaNovo, U_ImpressaoNotaDevolucaoBrovenzaNovo::ImprimeNotaDevolucaoBrovenzaNovo)
