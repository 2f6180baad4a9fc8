/*
 * Builds a single-sheet form for an 86-line page and prints it through ExecutaFolhaUnica.
 * Formulario fixes the values the layout shares and takes the others from the caller, and Imprime
 * runs whatever form it is given, so another form can reuse both with its own positions.
 */
#include "printouts/U_Impressao_Nota_Devolucao_Tolvimar.h"

#include "core/U_ImpressaoExportacoes.h"

namespace U_Impressao_Nota_Devolucao_Tolvimar {

using namespace platform::print;
using namespace U_ImpressaoNotaDevolucao;

FolhaUnica Formulario(const PosCabecalho& Cabecalho, int LinhaItens, const ColunasItem& Item,
                      int ColunaDescricaoDesconto, const U_ImpressaoNotaAvulsa::PosTotais& Totais,
                      const U_ImpressaoNotaAvulsa::PosTransporte& Transporte, const BlocoNotas& Notas)
{
    // The literals 133, 8, 22 and 133 are the same for every form built here; the last two members
    // start empty.
    FolhaUnica f{Cabecalho, LinhaItens, Item, 133, 8, 22, 133, Totais, Transporte, Notas, {}, {}};
    f.coluna_descricao_desconto = ColunaDescricaoDesconto;
    return f;
}

void Imprime(Componente* Dono, TRDprint* Impressora, const FolhaUnica& F)
{
    // The page is 86 lines by 160 columns whatever `F` holds.
    ExecutaFolhaUnica(Dono, *Impressora, {"", false, false}, 86, 160, F);
}

namespace {

const FolhaUnica kTolvimar = Formulario(
    {{}, {6, 113}, {14, 12}, {}, {14, 56}, {18, 12}, {18, 101}, {18, 140}, {20, 12}, {20, 83}, {20, 112}, {20, 140},
     {23, 12}, {23, 65}, {23, 91}, {23, 98}, {}},
    28, {12, 22, 73, 0, 85, 91, 96, 109, 133, 147}, 22,
    {57, {23, 52, 83, 111, 141}, 59, {23, 52, 83, 111, 141}},
    {{63, 12}, {63, 93}, {63, 100}, {comp12}, {63, 126}, {65, 12}, {65, 85}, {65, 118}, {65, 124}, {68, 15}, {68, 38},
     {68, 120}, {68, 141}, "#,##0.000", 9},
    {72, 78, 12});

}

void ImprimeNotaDevolucaoTolvimar(Componente* Dono, TRDprint* Impressora) { Imprime(Dono, Impressora, kTolvimar); }

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_tolvimar, U_Impressao_Nota_Devolucao_Tolvimar::ImprimeNotaDevolucaoTolvimar)
