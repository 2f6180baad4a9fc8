#include "printouts/U_Impressao_Nota_Devolucao_Mircosta.h"

#include "core/U_ImpressaoExportacoes.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "printouts/KitImpressao.h"

namespace U_Impressao_Nota_Devolucao_Mircosta {

using namespace platform::print;
using namespace U_ImpressaoNotaDevolucao;
using platform::text::FormatFloat;

namespace {

const char* const kPeso = "#,##0.000";

// Pirenda repeats the product rows at the foot of its form, a discount leaving its line empty.
void SegundaViaPirenda(Devolucao& D)
{
    int linha = 71;
    const auto dinheiro = [](double V) { return AlinhaTextoDireita(FormatFloat("###,###,##0.00", V), 10); };
    for (const auto itens = AbreItens(D); !itens->Eof(); itens->Next()) {
        ++linha;
        if (itens->FieldByName("CODIGO_PRODUTO").IsNull())
            continue;
        const auto valor = [&](const char* Campo) { return itens->FieldByName(Campo).AsFloat(); };
        D.P.Imp(linha, 9, AlinhaTextoDireita(FormatFloat("#######", valor("CODIGO_PRODUTO")), 7));
        D.P.Imp(linha, 17, KitImpressao::Copy(itens->FieldByName("DESCRICAO_PRODUTO").AsString(), 1, 40));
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
     {52, 100}, {52, 120}, kPeso, 9},
    {55, 60, 5},
    {66, 118},
    SegundaViaPirenda};

const FolhaUnica kCalvani{
    {{2, 85}, {2, 120}, {7, 5}, {}, {7, 47}, {10, 5}, {11, 88}, {11, 123}, {12, 5}, {13, 81}, {13, 103}, {13, 123},
     {14, 5}, {15, 61}, {15, 81}, {15, 92}, {15, 123}},
    20,
    {6, 16, 72, 0, 83, 87, 91, 100, 118, 133},
    122,
    16,
    16,
    122,
    {39, {21, 46, 75, 101, 126}, 41, {21, 46, 75, 101, 126}},
    {{44, 5}, {45, 89}, {45, 91}, {comp12}, {45, 120}, {46, 5}, {47, 74}, {47, 102}, {47, 120}, {48, 11}, {48, 32},
     {49, 100}, {49, 120}, kPeso, 9},
    {51, 60, 5},
    {66, 118},
    {}};

const FolhaUnica kMircosta{
    {{6, 116}, {4, 117}, {12, 1}, {comp17}, {12, 51}, {16, 1}, {16, 96}, {16, 140}, {19, 1}, {19, 83}, {19, 112},
     {19, 140}, {21, 1}, {21, 61}, {21, 89}, {21, 96}, {21, 140}},
    32,
    {1, 11, 60, 69, 76, 84, 97, 113, 135, 148},
    135,
    8,
    11,
    141,
    {56, {19, 50, 85, 115, 145}, 59, {19, 54, 85, 115, 145}},
    {{63, 2}, {63, 95}, {63, 100}, {comp12}, {63, 126}, {65, 2}, {65, 90}, {65, 120}, {65, 126}, {68, 11}, {68, 20},
     {68, 120}, {68, 146}, kPeso, 9},
    {72, 78, 2},
    {},
    {}};

void Imprime(Componente* Dono, TRDprint* Impressora, const Consulta& C, int Linhas, int Colunas, const FolhaUnica& F)
{
    Layout l;
    l.consulta = C;
    l.pagina = {Linhas, Colunas, Oito, S20cpp};
    l.imprime = [&F](Devolucao& D) { ImprimeFolhaUnica(D, F); };
    Executa(Dono, *Impressora, l);
}

}

void ImprimeNotaDevolucaoMircostaPirenda(Componente* Dono, TRDprint* Impressora)
{
    Imprime(Dono, Impressora, {}, 96, 150, kPirenda);
}

void ImprimeNotaDevolucaoMircostaCalvani(Componente* Dono, TRDprint* Impressora)
{
    Imprime(Dono, Impressora, {"/*PRG#7920*/", false}, 96, 150, kCalvani);
}

void ImprimeNotaDevolucaoMircosta(Componente* Dono, TRDprint* Impressora)
{
    const int empresa = EmpresaDevolucaoAtual(Dono, "");
    if (empresa == kEmpresaPirenda || empresa == kEmpresaCalvani) {
        (empresa == kEmpresaPirenda ? ImprimeNotaDevolucaoMircostaPirenda : ImprimeNotaDevolucaoMircostaCalvani)(
            Dono, Impressora);
        platform::db::Abort();
    }
    Imprime(Dono, Impressora, {}, 86, 160, kMircosta);
}

int EmpresaAtualComAdvertencia(Componente* Dono)
{
    try {
        return EmpresaDevolucaoAtual(Dono, "/*PRG #7956*/");
    } catch (const std::exception&) {
        platform::ui::MessageBox(kNotaNaoEncontrada, kTituloAdvertencia, platform::ui::MB_ICONWARNING | platform::ui::MB_OK);
    }
    return 0;
}

void ImprimeNotaDevolucaoMircostaContinuo(Componente* Dono, TRDprint* Impressora)
{
    const int empresa = EmpresaAtualComAdvertencia(Dono);
    (empresa == kEmpresaPirenda ? ImprimeNotaDevolucaoMircostaPirenda : ImprimeNotaDevolucaoMircostaCalvani)(Dono,
                                                                                                            Impressora);
}

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_mircosta_pirenda,
                          U_Impressao_Nota_Devolucao_Mircosta::ImprimeNotaDevolucaoMircostaPirenda)
EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_mircosta_calvanj,
                          U_Impressao_Nota_Devolucao_Mircosta::ImprimeNotaDevolucaoMircostaCalvani)
EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_mircosta, U_Impressao_Nota_Devolucao_Mircosta::ImprimeNotaDevolucaoMircosta)
EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_mircosta_continuo,
                          U_Impressao_Nota_Devolucao_Mircosta::ImprimeNotaDevolucaoMircostaContinuo)
