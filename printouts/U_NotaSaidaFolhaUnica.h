#pragma once

#include "printouts/KitImpressao.h"
#include "printouts/U_NotaSaidaBlocos.h"

#include <array>
#include <functional>

// The single-sheet forms: one page a note, at most 20 lines in the item area, the titles
// printed as the category update will number them, the category update only for a note
// printed for the first time.
namespace U_NotaSaidaFolhaUnica {

using U_NotaSaidaBlocos::Pos;

inline constexpr int kLimiteItens = 20;

// Where a product row's columns go; a column of 0 is not on the form.
struct ColunasProduto {
    int codigo, descricao, largura_descricao, quantidade, classificacao, situacao, unidade, peso, unitario, total, icms;
    // Items billed in a unit of their own show their quantity in the weight column.
    bool quantidade_faturada;
};

struct Layout {
    U_NotaSaidaBlocos::PosicoesCabecalho cabecalho;
    // Prints what goes between the header and the titles; gives the line the titles start on.
    std::function<int(U_ImpressaoNotaSaida::Nota&)> antes_titulos;
    std::function<void(U_ImpressaoNotaSaida::Nota&, const std::vector<U_NotaSaidaBlocos::Titulo>&, int)> titulos;
    int linha_itens;  // the line before the first item
    ColunasProduto produto;
    int coluna_texto, largura_texto, coluna_valor;
    // A value row whose description is "." prints none.
    bool omite_ponto;
    int largura_observacao;
    // The printers of a text row's body observation and of a note observation, as the shared
    // blocks have them unless the layout names its own.
    int (*observacao_corpo)(platform::print::TRDprint&, int&, int, const std::string&) =
        U_NotaSaidaBlocos::ImprimeObservacaoLinhas;
    int (*observacao_nota)(platform::print::TRDprint&, int&, int, const std::string&, int, int) =
        U_NotaSaidaBlocos::ImprimeObservacaoFaixas;
    // Fills the weight and the SUFRAMA discount with blanks on the left, as the frame's routine
    // does unless the layout names its own.
    std::string (*preenche_esquerda)(std::string_view, int) = KitImpressao::RetRec;
    // A blank line before the CIF freight sentence while the area has room, and the sentence.
    bool frase_frete;
    int totais1, totais2;
    std::array<int, 5> colunas_totais;
    bool substituicao_tributaria;
    U_NotaSaidaBlocos::PosicoesTransporte transporte;
    // Producer, SUFRAMA, summary, guideline prices, classifications, driver and stub.
    std::function<void(U_ImpressaoNotaSaida::Nota&)> rodape;
    int linhas, colunas;
};

// One title a line at the three columns: number, due date, value right-aligned to 10.
void LinhaTitulo(platform::print::TRDprint& P, int Linha, const std::array<int, 3>& Colunas,
                 const U_NotaSaidaBlocos::Titulo& T);

// The run over the notes of key 0, set-up ignored per note, on `RDprint` at 8 lines an inch in 20 cpp.
void Imprime(void* VariavelFormulario, const Layout& L);

}
