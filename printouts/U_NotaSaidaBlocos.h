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
// A one-page form whose body would run under the blocks below it: the message, then the silent abort.
[[noreturn]] void RecusaItensDemais();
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

// The ICMS of the note by nature of operation, a row a line after `Linha`; gives the last line.
struct ColunasResumo {
    int natureza, base, observacao, imposto, aliquota;
    int largura_observacao;
};
// With a freight, each row's base goes without it and its tax without the freight's ICMS at
// `AliquotaFrete`; an observation column of 0 prints none.
int ResumoICMS(Nota& N, int Linha, const ColunasResumo& C, double Frete = 0, double AliquotaFrete = 0);

// The base percentage of the sales parameters as the window's query holds them.
double PercentualBase(const Nota& N);

// The products sold below their guideline price: `cabecalho` is the column header's line,
// entries go on the lines below it up to `ultima`, then the next column `deslocamento` to the
// right; at most twelve.
struct Pauta {
    int cabecalho, ultima, codigo, preco, deslocamento;
    int maximo = kMaximoPauta;
    // The title's column when it is not the first code column; then the column header goes
    // there once instead of over every column.
    int coluna_titulo = 0;
};
void PautaFiscal(Nota& N, const Pauta& L);

// The SUFRAMA line when the benefit applies; else, for a domestic recipient, the ICMS summary
// (with the parameters' base percentage at 0; a summary line of 0 prints none) under its heading,
// and the guideline prices.
inline constexpr const char* kCabecalhoResumo = "Nat. Op. Base Calc. ICMS             Valor do ICMS  Aliquota";
struct PosicoesFiscais {
    int linha_suframa, coluna_suframa;
    int linha_resumo;
    ColunasResumo resumo;
    Pauta pauta;
    // Where the summary's heading goes when it has rows; a line of 0 prints none.
    int linha_cabecalho = 0, coluna_cabecalho = 0;
};
void BlocoFiscal(Nota& N, const PosicoesFiscais& F);
// The carrier block's order line: "Pedido No. - " and the order's number.
std::string TextoPedido(const Nota& N);

// The note's fiscal classifications as code "-" NCM, a line of `Colunas` after another from
// `Linha`; at most `Maximo` (0: all).
void Classificacoes(Nota& N, int Linha, const std::vector<int>& Colunas, int Maximo,
                    platform::print::StyleSet Estilo = {});

// A place on the form; a line of 0 prints nothing.
struct Pos {
    int linha = 0, coluna = 0;
};

// A text of the note at a place of the form, in a style; an empty text places nothing.
struct TextoNota {
    int linha, coluna;
    platform::print::StyleSet estilo;
    std::string (*valor)(const Nota&);
};
void ImprimeTextos(const Nota& N, const std::vector<TextoNota>& Textos);

// The recipient block of a form's header.
struct PosicoesCabecalho {
    Pos xx, numero, natureza;
    platform::print::StyleSet estilo_natureza;
    Pos codigo_natureza, nome, cnpj, emissao, endereco, bairro, cep, saida, cidade, fone, uf, inscricao, hora;
};
// "XX", the form number (expanded), the operation and the recipient, "00.000.000/0000-00" and
// "ISENTO" for a foreign one, the note query's exit time.
void Cabecalho(const Nota& N, const PosicoesCabecalho& C);

// The carrier, volume and order block.
struct PosicoesTransporte {
    Pos razao, tipo_frete, placa;
    platform::print::StyleSet estilo_placa;
    Pos cgc, endereco, cidade, uf, inscricao, volumes, especie, marca, bruto, liquido;
    // The weights right-aligned to this width; 0 as formatted.
    int largura_peso;
    Pos pedido;
};
void Transporte(const Nota& N, const PosicoesTransporte& T);

// The name of the driver of the note's manifest; empty when it has none.
std::string Motorista(const Nota& N);

// "MERCADORIA PRODUZIDA POR ..." for the focused note of the window's list when it has an
// inspection number; companies 2 and 6 (and 9 where `Empresa9`) by their fixed names.
std::string LinhaProdutor(const Nota& N, bool Empresa9);

}
