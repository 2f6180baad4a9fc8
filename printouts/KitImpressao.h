#pragma once

#include "platform/print/RDprint.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What every printout shares: padding, number texts, line printers and form numbering.
namespace KitImpressao {

// The authorisation line of the forms printed under the state's special regime.
inline constexpr const char* kPortariaCAT = "EMISSAO AUTORIZADA PELA PORTARIA CAT No. 32/96 ARTIGO 32";
// The carried-forward and brought-forward texts of a note that runs over several forms.
inline constexpr const char* kATransportar = "A TRANSPORTAR....    ";
inline constexpr const char* kDeTransporte = "DE TRANSPORTE .....  ";
// The heading of the ICMS summary by nature of operation.
inline constexpr const char* kCabecalhoResumoIcms =
    "Nat. Op. Base Calculo ICMS                     Valor do ICMS  Aliquota";

// Blanks in front up to the width; a longer text is returned whole.
std::string RetRec(std::string_view Texto, int Largura);
inline std::string AlinhaValorDireita(std::string_view Texto, int Largura) { return RetRec(Texto, Largura); }
inline std::string AlinhaTextoDireita(std::string_view Texto, int Largura) { return RetRec(Texto, Largura); }
// Blanks behind up to the width, cut to the width.
std::string RetSpace(std::string_view Texto, int Largura);
// Zeros in front up to the width.
std::string RetZero(std::string_view Texto, int Largura);
// Characters from the 1-based position; a position below 1 counts from the first.
std::string Copy(std::string_view Texto, int Posicao, int Quantidade);

// A CFOP as printed: " 6102 " gives "6.102".
std::string TextoCFOP(std::string_view Cfop);
// The form number under the mask "000000"; with `UltimosSeis` a longer one gives its last six.
std::string TextoNumeroFormulario(double Numero, bool UltimosSeis);
// A number whose general text is longer than six characters and ends in six zeros goes up by one.
double RegraSeisDigitos(double Numero);

// A text word-wrapped at the width, breaking at blanks and tabs but not between a pair of
// quotes; a longer word stands alone.
std::vector<std::string> QuebraTexto(std::string_view Texto, int Largura);
// The code of the fiscal post of the Brovenza forms (`[impressao] posto_fiscal_brovenza`).
std::string PostoFiscalBrovenza();
inline constexpr int kLarguraObservacao = 61;

// Prints pieces of `Largura` characters of the text on consecutive lines from `Linha`,
// at most up to `UltimaLinha` (0: no limit); gives the line after the last one printed.
int ImprimeFatias(platform::print::TRDprint& Impressora, int Linha, int Coluna, std::string_view Texto,
                  int Largura, platform::print::StyleSet Estilo, int UltimaLinha = 0);
// Prints each line of the list on consecutive lines the same way.
int ImprimeLinhas(platform::print::TRDprint& Impressora, int Linha, int Coluna, const std::vector<std::string>& Linhas,
                  platform::print::StyleSet Estilo, int UltimaLinha = 0);
// The lines of a text separated by carriage returns and line feeds, printed the same way.
int ImprimeTextoQuebrado(platform::print::TRDprint& Impressora, int Linha, int Coluna, std::string_view Texto,
                         platform::print::StyleSet Estilo, int UltimaLinha = 0);

// Tax numbers cut in pieces and joined with the separators: "J" as dd.ddd.ddd/dddd-dd,
// any other kind as ddd.ddd.ddd-dd; a shorter text gives shorter pieces.
std::string MascaraCPFCNPJ(std::string_view Numero, std::string_view TipoPessoa);
// A carrier's number: the "J" mask when it has exactly 14 characters, else as stored.
std::string MascaraCNPJTransportadora(std::string_view Numero);


// A running sum of line taxes (an amount times a rate in percent), kept to the eighth decimal so
// that it is rounded to the cent once, when shown.
class SomaImposto {
public:
    void Soma(double Valor, double Aliquota);
    double Total() const;

private:
    std::int64_t unidades_ = 0;
};

inline constexpr const char* kSemSequencia = "A empresa %s não possui sequência de nota fiscal cadastrada!";
// The next form number of the company: locks the sequence table and reads its maximum plus
// one on "Data_Base", inside the transaction the caller has started; a company without a
// row raises. `Etiqueta` (a "/*PRG #...*/" comment, or empty) follows the query's SELECT.
double ProximoNumeroFormulario(double Empresa, std::string_view Etiqueta = {});
// The company of an outgoing note; 0 when the note is not found.
int EmpresaDaNota(double SequencialNota, std::string_view Etiqueta = {});

// The printer port of a note's billing type (TALVO_VEN.TIPO_FATURAMENTO).
inline constexpr const char* kSemPortaTipoFaturamento =
    "Não há cadastro de porta para impressão para o tipo de faturamento.";
// The billing type of a note by its kind and its order category read as text: "NS" in 99 is
// type 4, "NA" in 150 type 5, anything else type 3.
int TipoFaturamentoNota(std::string_view Especie, std::string_view Categoria);
// The port of the billing type, read by a statement tagged with `Etiqueta` (a "/*PRG#...*/"
// comment, or empty); a type without a row shows the message and ends the run silently.
std::string PortaTipoFaturamento(int TipoFaturamento, std::string_view Etiqueta);
// The recipient's state registration as the database's formatting function writes it, by a
// query tagged with `Etiqueta` after its SELECT.
std::string InscricaoFormatada(const std::string& Inscricao, const std::string& TipoPessoa, const std::string& Uf,
                               std::string_view Etiqueta = {});

// The producing firm of a plant line: fixed names for companies 2 and 6 (and 9 where `Empresa9`),
// deployment settings "impressao"/"produtor_empresa_N"; any other company prints its own name.
std::string NomeProdutor(int Empresa, const std::string& RazaoSocial, bool Empresa9);

// Points the component at the port of the note's billing type.
void SelecionaPortaNota(platform::print::TRDprint& Impressora, std::string_view Especie, std::string_view Categoria,
                        std::string_view Etiqueta);

}
