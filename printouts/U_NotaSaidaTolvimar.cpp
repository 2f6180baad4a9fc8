#include "printouts/U_NotaSaidaTolvimar.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/NumberFormat.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_NotaSaidaFolhaUnica.h"

namespace U_NotaSaidaTolvimar {

using U_ImpressaoNotaSaida::Nota;
using U_NotaSaidaBlocos::Titulo;

namespace {

// The first four titles in columns: number on line 26, due date on 28, value on 29.
void Duplicatas(Nota& N, const std::vector<Titulo>& T, int)
{
    constexpr int kColunas[] = {59, 85, 113, 139};
    for (std::size_t i = 0; i < T.size() && i < 4; ++i) {
        N.P.Imp(26, kColunas[i], U_TALVO::AlinhaDireita(T[i].numero, 20));
        N.P.Imp(28, kColunas[i], U_TALVO::AlinhaDireita(T[i].vencimento, 20));
        N.P.Imp(29, kColunas[i], U_TALVO::AlinhaDireita(platform::text::FormatFloat("###,###,##0.00", T[i].valor), 20));
    }
}

// Blanks in front of the text up to the width; a longer text whole.
std::string PreencheEsquerdaTolvimar(std::string_view Texto, int Largura) { return KitImpressao::RetRec(Texto, Largura); }

// A body observation cut at its carriage returns, the line and the item count advanced per break.
int ImprimeObservacaoCorpoTolvimar(platform::print::TRDprint& P, int& Linha, int Coluna, const std::string& Texto)
{
    return U_NotaSaidaBlocos::ImprimeObservacaoLinhas(P, Linha, Coluna, Texto);
}

// One note observation joined into a line, in up to three pieces of `Largura`, one a line.
int ImprimeObservacaoNotaTolvimar(platform::print::TRDprint& P, int& Linha, int Coluna, const std::string& Texto,
                                  int Largura, int Fatias)
{
    return U_NotaSaidaBlocos::ImprimeObservacaoFaixas(P, Linha, Coluna, Texto, Largura, Fatias);
}

void Rodape(Nota& N)
{
    // The guideline prices go five a column under their header from line 80, 24 columns apart.
    U_NotaSaidaBlocos::BlocoFiscal(N, {79, 12, 78, {98, 104, 117, 135, 152, 22}, {79, 84, 12, 21, 24}, 78, 97});
    U_NotaSaidaBlocos::Classificacoes(N, 85, {97, 113, 129, 145}, 8);
}

U_NotaSaidaFolhaUnica::Layout LayoutTolvimar()
{
    U_NotaSaidaFolhaUnica::Layout f;
    f.cabecalho = {{6, 108}, {4, 106}, {14, 12}, {}, {14, 58}, {18, 12}, {18, 110}, {18, 149}, {21, 12}, {21, 86},
                   {21, 120}, {20, 149}, {23, 12}, {23, 66}, {23, 97}, {23, 104}, {}};
    f.titulos = Duplicatas;
    f.linha_itens = 34;
    f.produto = {11, 20, 45, 79, 0, 91, 99, 109, 124, 145, 157, false};
    f.coluna_texto = 20;
    f.largura_texto = 40;
    f.coluna_valor = 145;
    f.omite_ponto = true;
    f.largura_observacao = 133;
    f.observacao_corpo = ImprimeObservacaoCorpoTolvimar;
    f.observacao_nota = ImprimeObservacaoNotaTolvimar;
    f.preenche_esquerda = PreencheEsquerdaTolvimar;
    f.frase_frete = false;
    f.totais1 = 61;
    f.totais2 = 64;
    f.colunas_totais = {23, 52, 83, 111, 141};
    f.substituicao_tributaria = false;
    f.transporte = {{68, 12}, {68, 99}, {68, 104}, platform::print::comp12, {68, 133}, {71, 12}, {71, 87},
                    {71, 127}, {71, 133}, {73, 15}, {73, 28}, {73, 59}, {73, 120}, {73, 141}, 0, {75, 23}};
    f.rodape = Rodape;
    f.linhas = 100;
    f.colunas = 165;
    return f;
}

}

void ImprimeNotaSaidaTolvimar(void* VariavelFormulario)
{
    static const U_NotaSaidaFolhaUnica::Layout layout = LayoutTolvimar();
    U_NotaSaidaFolhaUnica::Imprime(VariavelFormulario, layout);
}

}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_tolvimar)
{
    U_NotaSaidaTolvimar::ImprimeNotaSaidaTolvimar(VariavelFormulario);
}
