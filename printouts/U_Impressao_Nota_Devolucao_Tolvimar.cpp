#include "printouts/U_Impressao_Nota_Devolucao_Tolvimar.h"

#include "core/U_ImpressaoExportacoes.h"

namespace U_Impressao_Nota_Devolucao_Tolvimar {

using namespace platform::print;
using namespace U_ImpressaoNotaDevolucao;

namespace {

FolhaUnica Formulario(const PosCabecalho& Cabecalho, int LinhaItens, const ColunasItem& Item,
                      int ColunaDescricaoDesconto, const U_ImpressaoNotaAvulsa::PosTotais& Totais,
                      const U_ImpressaoNotaAvulsa::PosTransporte& Transporte, const BlocoNotas& Notas)
{
    FolhaUnica f{Cabecalho, LinhaItens, Item, 133, 8, 22, 133, Totais, Transporte, Notas, {}, {}};
    f.coluna_descricao_desconto = ColunaDescricaoDesconto;
    return f;
}

const FolhaUnica kTolvimar = Formulario(
    {{}, {6, 113}, {14, 12}, {}, {14, 56}, {18, 12}, {18, 101}, {18, 140}, {20, 12}, {20, 83}, {20, 112}, {20, 140},
     {23, 12}, {23, 65}, {23, 91}, {23, 98}, {}},
    28, {12, 22, 73, 0, 85, 91, 96, 109, 133, 147}, 22,
    {57, {23, 52, 83, 111, 141}, 59, {23, 52, 83, 111, 141}},
    {{63, 12}, {63, 93}, {63, 100}, {comp12}, {63, 126}, {65, 12}, {65, 85}, {65, 118}, {65, 124}, {68, 15}, {68, 38},
     {68, 120}, {68, 141}, "#,##0.000", 9},
    {72, 78, 12});

const FolhaUnica kFenwa = Formulario(
    {{}, {1, 127}, {11, 12}, {}, {11, 59}, {15, 12}, {15, 114}, {15, 149}, {17, 12}, {17, 89}, {17, 121}, {17, 149},
     {20, 12}, {20, 66}, {20, 98}, {20, 106}, {}},
    25, {11, 21, 79, 0, 91, 99, 109, 124, 145, 157}, 20,
    {58, {23, 52, 83, 111, 141}, 61, {23, 52, 83, 111, 141}},
    {{65, 12}, {65, 102}, {65, 107}, {comp12}, {65, 133}, {67, 12}, {67, 87}, {67, 128}, {67, 133}, {70, 15}, {70, 28},
     {70, 120}, {70, 141}, "#,##0.000", 9},
    {74, 85, 12});

void Imprime(Componente* Dono, TRDprint* Impressora, const FolhaUnica& F)
{
    Layout l;
    l.consulta = {"", false, false};
    l.pagina = {86, 160, Oito, S20cpp};
    l.imprime = [&F](Devolucao& D) { ImprimeFolhaUnica(D, F); };
    Executa(Dono, *Impressora, l);
}

}

void ImprimeNotaDevolucaoTolvimar(Componente* Dono, TRDprint* Impressora) { Imprime(Dono, Impressora, kTolvimar); }

void ImprimeNotaDevolucaoFenwa(Componente* Dono, TRDprint* Impressora) { Imprime(Dono, Impressora, kFenwa); }

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_tolvimar, U_Impressao_Nota_Devolucao_Tolvimar::ImprimeNotaDevolucaoTolvimar)
EXPORTACAO_NOTA_DEVOLUCAO(ex_ImpressaoNotaDevolucaoFenwa, U_Impressao_Nota_Devolucao_Tolvimar::ImprimeNotaDevolucaoFenwa)
