#pragma once

#include "printouts/U_ImpressaoNotaSaida.h"

#include <array>
#include <string>
#include <vector>

// The blocks the plant and customer forms share below and beside the items: the SUFRAMA rule,
// text rows and observation slices, the titles as printed, the ICMS summary, the guideline
// prices, the fiscal classifications, the driver and the producer line.
namespace U_NotaSaidaBlocos {

using U_ImpressaoNotaSaida::Nota;

inline constexpr const char* kItensDemais = "A nota possui mais itens que o permitido!";
inline constexpr const char* kFreteCIF =
    "VENDA SOB. CLAUSULA CIF. FRETE INCLUSO NO VALOR DA MERCADORIA......FRETE R$ ";
inline constexpr const char* kSuframa = "CADASTRO SUFRAMA Nº ";
inline constexpr const char* kPautaFiscal = "Pauta Fiscal:";
inline constexpr const char* kCabecalhoPauta = "Produto   Valor Pauta";
inline constexpr int kMaximoPauta = 12;

// The SUFRAMA benefit: the category validates it, the customer has one and it was valid on
// the note's emission date.
bool Suframa(const Nota& N);

// A text row split at its carriage returns (line feeds dropped, special characters mapped):
// the first piece on the current line, each further one on the next; gives the lines added.
int ImprimeObservacaoLinhas(platform::print::TRDprint& P, int& Linha, int Coluna, const std::string& Texto);
// An observation joined into one line and printed in slices of `Largura` at most `Fatias`
// (0: all of it), each on its line, the line advanced after each; gives the slices printed.
int ImprimeObservacaoFaixas(platform::print::TRDprint& P, int& Linha, int Coluna, const std::string& Texto,
                            int Largura, int Fatias);

// A receivable title of the note as the category update will number it.
struct Titulo {
    std::string numero, vencimento;
    double valor;
};
std::vector<Titulo> Titulos(Nota& N);

// The amount of the note in words, upper case, kept in the window's `extenso`.
std::string Extenso(Nota& N);

// The totals boxes; `SubstituicaoTributaria` puts the ST base and tax in the third and fourth.
void CaixasTotais(const Nota& N, int Linha1, int Linha2, const std::array<int, 5>& Colunas,
                  bool SubstituicaoTributaria);

// The ICMS of the note by nature of operation, a row a line after `Linha`; gives the last line.
struct ColunasResumo {
    int natureza, base, observacao, imposto, aliquota;
    int largura_observacao;
};
int ResumoICMS(Nota& N, int Linha, const ColunasResumo& C);

// The products sold below their guideline price: `cabecalho` is the column header's line,
// entries go on the lines below it up to `ultima`, then the next column `deslocamento` to the
// right; at most twelve.
struct Pauta {
    int cabecalho, ultima, codigo, preco, deslocamento;
};
void PautaFiscal(Nota& N, const Pauta& L);

// The note's fiscal classifications as code "-" NCM, a line of `Colunas` after another from
// `Linha`; at most `Maximo` (0: all).
void Classificacoes(Nota& N, int Linha, const std::vector<int>& Colunas, int Maximo);

// The name of the driver of the note's manifest; empty when it has none.
std::string Motorista(const Nota& N);

// "MERCADORIA PRODUZIDA POR ..." for the focused note of the window's list when it has an
// inspection number; companies 2 and 6 (and 9 where `Empresa9`) by their fixed names.
std::string LinhaProdutor(const Nota& N, bool Empresa9);

}
