/*
 * Prints a one-page loose invoice whose titles run on as text and whose items take one line each.
 * The exported function gives ImprimeNota to Executa as the callback; it writes the heading, the
 * titles and the body, and then the totals and carrier at fixed lines. Corpo returns the lines it
 * counted, and ImprimeNota compares them with kLimiteCorpo.
 */
#include "printouts/U_NotaAvulsaVelmonte.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"

namespace U_NotaAvulsaVelmonte {

using namespace platform::print;
using namespace U_ImpressaoNotaAvulsa;
using platform::text::FormatFloat;

namespace {

constexpr int kMargemTitulos = 146;

const PosCabecalho kCabecalho{{4, 96},  {4, 128},  {comp12},  {9, 1},   {},       {9, 52},
                              {12, 1},  {12, 96},  {12, 138}, {14, 1},  {14, 83}, {14, 111},
                              {14, 138}, {16, 1},  {16, 68},  {16, 89}, {16, 96}, {}};

// The titles one after another from line 18, wrapped before column 146.
void TitulosCorridos(Nota& N)
{
    int linha = 18;
    int coluna = 1;
    for (const Titulo& t : U_ImpressaoNotaAvulsa::Titulos(N)) {
        const std::string texto = t.numero + "  " + t.vencimento + "  " + FormatFloat("###,###,##0.00", t.valor);
        const int tamanho = platform::text::Utf8Length(texto);
        if (tamanho + coluna > kMargemTitulos) {
            ++linha;
            coluna = 1;
        }
        N.P.Imp(linha, coluna, texto);
        coluna += tamanho + 10;
    }
}

std::string Direita(const char* Mascara, double Valor, int Largura)
{
    return KitImpressao::AlinhaValorDireita(FormatFloat(Mascara, Valor), Largura);
}

// Items and body texts; gives the body lines used.
int Corpo(Nota& N)
{
    TRDprint& P = N.P;
    int linha = 21;
    int corpo = 0;
    for (const auto itens = AbreItens(N, Itens::UnidadePropria); !itens->Eof(); itens->Next()) {
        ++linha;
        ++corpo;
        const auto valor = [&](const char* Campo) { return itens->FieldByName(Campo).AsFloat(); };
        P.Imp(linha, 1, KitImpressao::AlinhaValorDireita(itens->FieldByName("CODIGO_PRODUTO").AsString(), 5));
        // The description is not cut; the next field starts at column 76, which leaves it 67
        // columns.
        P.Imp(linha, 9, itens->FieldByName("DESCRICAO").AsString());
        P.Imp(linha, 76, KitImpressao::Copy(itens->FieldByName("Codigo_Classificacao").AsString(), 1, 4));
        P.Imp(linha, 84, itens->FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
        P.Imp(linha, 93, KitImpressao::Copy(itens->FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), 1, 3));
        P.Imp(linha, 97, Direita("#####.00", valor("PESO"), 6));
        P.Imp(linha, 108, Direita("###,###,##0.0000", valor("VALOR_UNITARIO"), 10));
        P.Imp(linha, 127, Direita("###,###,##0.00", valor("VALOR_TOTAL"), 10));
        P.Imp(linha, 145, FormatFloat("#0.0", valor("ICMS")));
    }
    ++linha;
    const auto linhaCorpo = [&](const std::string& Texto) {
        P.Imp(linha++, 9, Texto);
        ++corpo;
    };
    for (const std::string& p : Pedacos(U_TALVO::JuntaLinhas(N.Texto("OBSERVACOES_CORPO")), 150, 2)) linhaCorpo(p);
    for (const std::string& texto : TextosGrupoIcms(N))
        for (const std::string& p : Pedacos(texto, 143, 3)) linhaCorpo(p);
    // A blank line goes before the freight clause while there is room, and is not counted. After 5
    // body lines the clause lands on 28; after 12 the blank is skipped so that it still fits on
    // 34, the thirteenth line.
    if (corpo < kLimiteCorpo - 1)
        ++linha;
    const std::string clausula = ClausulaFrete(N);
    if (!clausula.empty()) {
        ++corpo;
        P.Imp(linha, 11, clausula);
    }
    return corpo;
}

void ImprimeNota(Nota& N)
{
    Cabecalho(N, kCabecalho);
    TitulosCorridos(N);
    // Exactly 13 lines pass. The test comes after printing because only Corpo knows the count.
    if (Corpo(N) > kLimiteCorpo)
        ParaNoLimite();
    Totais(N, {41, {19, 50, 85, 115, 140}, 43, {19, 50, 85, 115, 140}}, true);
    Transporte(N, {{46, 2}, {46, 73}, {46, 79}, {comp12}, {46, 105}, {48, 2}, {48, 70}, {48, 97}, {48, 105}, {50, 11},
                   {50, 20}, {50, 105}, {50, 138}, "###.000", 0});
}

}

void ImprimeNotaAvulsaVelmonte(Componente* Dono, TRDprint* Impressora)
{
    Definicao d;
    d.cabecalho.sem_hora_st = true;
    d.pagina = {66, 160, Seis, S20cpp, true};
    d.imprime = ImprimeNota;
    Executa(Dono, *Impressora, d);
}

}

EXPORTACAO_NOTA_AVULSA(ex_ImpressaoNotaAvulsaVelmonte, U_NotaAvulsaVelmonte::ImprimeNotaAvulsaVelmonte)
