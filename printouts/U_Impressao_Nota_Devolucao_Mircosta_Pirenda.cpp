/*
 * Prints a return on the Pirenda form through ExecutaFolhaUnica, from a table of positions that
 * also carries a routine, SegundaViaPirenda. That routine goes through the items again and prints
 * a shorter row for each product at the foot.
 */
#include "printouts/U_Impressao_Nota_Devolucao_Mircosta_Pirenda.h"

#include "core/U_ImpressaoExportacoes.h"
#include "platform/text/NumberFormat.h"
#include "printouts/KitImpressao.h"

namespace U_Impressao_Nota_Devolucao_Mircosta_Pirenda {

using namespace platform::print;
using namespace U_ImpressaoNotaDevolucao;
using platform::text::FormatFloat;

namespace {

// Pirenda repeats the product rows at the foot of its form, a discount leaving its line empty.
void SegundaViaPirenda(Devolucao& D)
{
    int linha = 71;
    const auto dinheiro = [](double V) { return AlinhaTextoDireita(FormatFloat("###,###,##0.00", V), 10); };
    for (const auto itens = AbreItens(D); !itens->Eof(); itens->Next()) {
        ++linha;
        // The test comes after the line has advanced, so a row without a code keeps its place:
        // product, discount, product print on 72 and 74, with 73 blank.
        if (itens->FieldByName("CODIGO_PRODUTO").IsNull())
            continue;
        const auto valor = [&](const char* Campo) { return itens->FieldByName(Campo).AsFloat(); };
        D.P.Imp(linha, 9, AlinhaTextoDireita(FormatFloat("#######", valor("CODIGO_PRODUTO")), 7));
        D.P.Imp(linha, 17, KitImpressao::Copy(itens->FieldByName("DESCRICAO_PRODUTO").AsString(), 1, 40));
        // Seven characters from column 101 end at 107, directly before the unit value at 108, so
        // the weight cannot be widened alone.
        D.P.Imp(linha, 101, AlinhaTextoDireita(FormatFloat("#,###,###.000", valor("PESO")), 7));
        D.P.Imp(linha, 108, dinheiro(valor("VALOR_UNITARIO")));
        D.P.Imp(linha, 122, dinheiro(valor("VALOR_TOTAL_PRODUTO")));
    }
}

const FolhaUnica kPirenda{
    {{3, 100}, {3, 120}, {8, 5}, {}, {8, 48}, {11, 5}, {11, 92}, {11, 123}, {13, 5}, {13, 81}, {13, 104}, {13, 123},
     {15, 5}, {15, 61}, {15, 83}, {15, 92}, {15, 123}},
    21,
    {6, 16, 68, 0, 78, 82, 91, 104, 122, 134},
    122,
    16,
    16,
    122,
    {43, {21, 46, 75, 101, 126}, 45, {21, 46, 75, 101, 126}},
    {{48, 5}, {48, 89}, {48, 92}, {comp12}, {48, 120}, {50, 5}, {50, 74}, {50, 102}, {50, 120}, {52, 11}, {52, 32},
     {52, 100}, {52, 120}, "#,##0.000", 9},
    {55, 60, 5},
    {66, 118},
    SegundaViaPirenda};

}

void ImprimeNotaDevolucaoMircostaPirenda(Componente* Dono, TRDprint* Impressora)
{
    ExecutaFolhaUnica(Dono, *Impressora, {}, 96, 150, kPirenda);
}

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_mircosta_pirenda,
                          U_Impressao_Nota_Devolucao_Mircosta_Pirenda::ImprimeNotaDevolucaoMircostaPirenda)
