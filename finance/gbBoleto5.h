#pragma once

#include "finance/gbCobranca.h"

#include "platform/report/Picture.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

// The general slip form: the page of a slip in four blocks (delivery receipt, payer's
// receipt, registration form and compensation slip) and its filling from a title.
namespace gbBoleto5 {

// Items of the registration form may start a pixel above it; those of the payer's receipt
// end at least this many pixels above it.
inline constexpr double kInicioFicha = 2;

// A difference of a bank's form from the general one: an item by name, or a caption by
// its text in a block (1 to 4); a box value of kMantem keeps the general form's.
inline constexpr int kMantem = -100000;
struct Mudanca {
    const char* nome;
    const char* legenda;
    int bloco;
    int x, y, w, h;
    const char* texto;
};

// The grid of blocks 2 to 4: each item's box in each block (none where w is 0).
struct Caixa {
    int x = 0, y = 0, w = 0, h = 0;
};
struct ItemGrade {
    const char* nome;
    const char* texto;
    double pontos;
    bool negrito;
    platform::report::Align alinhamento;
    Caixa blocos[3];
};
// A rule one pixel thick: horizontal from (x, y) to the right, or vertical downwards; a dotted
// rule is a horizontal cut line two pixels high.
struct Regra {
    bool horizontal;
    int x, y, comprimento;
    bool pontilhada = false;
};
// The layout of blocks 2 to 4 of a slip form; block 1 is the general form's.
struct Leiaute {
    std::span<const ItemGrade> grade;
    std::span<const Regra> regras2, regras3, regras4;
    double alturaRecibo, alturaFicha;
};

class TBoleto {
public:
    TBoleto();
    virtual ~TBoleto() = default;

    platform::report::Report Relatorio;
    // Blocks 2 and 3 share the detail band: the registration form follows the payer's receipt.
    platform::report::Band& QRBandComprovanteEntrega() { return Relatorio.title; }
    platform::report::Band& QRSubDetail1() { return Relatorio.detail; }
    platform::report::Band& bandDetalhe() { return Relatorio.summary; }
    void SetFichaRegistro(bool visivel);

    // The report's document title.
    std::string Titulo;
    // The preview opens zoomed to the whole page.
    bool PaginaInteiraNoPreview = true;
    // The instruction lines of the payer's receipt.
    std::vector<std::string> txtInstrucoes;

    // The item of that name in any block; an unknown name fails.
    platform::report::Element& Item(const std::string& nome);
    // The height of the payer's receipt in pixels: the registration form starts there.
    double AlturaRecibo() const { return alturaRecibo_; }

    // The band that holds a block, and the caption of that text in it.
    platform::report::Band& Banda(int bloco);
    platform::report::Element& Legenda(const std::string& texto, int bloco);
    bool NoBloco(const platform::report::Element& e, int bloco) const;
    // Moves an item to a box in pixels relative to its block (kMantem keeps a value).
    void Posicionar(platform::report::Element& e, int bloco, int x, int y, int w, int h) const;
    void Mudar(std::span<const Mudanca> mudancas);
    // Shrinks each text wider or taller than its box until it fits, and cuts a memo at the
    // lines its box holds: no text runs into its neighbours, whatever the font's widths.
    void AjustarAosQuadros();
    // Adds a text item (a memo when it has several lines) at a box of a block.
    platform::report::Element& Adicionar(const std::string& nome, int bloco, int x, int y, int w, int h, double pontos,
        bool negrito, platform::report::Align alinhamento, const std::string& texto, bool memo = false);

protected:
    explicit TBoleto(const Leiaute& leiaute);

    double alturaRecibo_;
};

// Fills the form from the title; refuses an empty or zero nosso número.
void PrepararBoleto(gbCobranca::TgbTitulo& ATitulo, TBoleto& ABoleto);

// The instruction lines as the text of a memo.
std::string Juntadas(const std::vector<std::string>& linhas);

// Pieces of the filling that the bank forms share.
// "dd/mm/yyyy"; a date never set prints nothing.
std::string Data(gbCobranca::DateTime data);
std::string Valor(gbCobranca::Currency valor);
std::string ValorSePositivo(gbCobranca::Currency valor);
// Refuses an empty or zero nosso número.
void ConferirNossoNumero(const gbCobranca::TgbTitulo& t);
// The standard instruction lines (protest, abatement, discount, interest) when asked for.
std::vector<std::string> LinhasPadrao(const gbCobranca::TgbTitulo& t);
// Street, number, postal code, district, town and state of the beneficiary.
std::string LinhaEnderecoCedente(const gbCobranca::TgbTitulo& t);
std::string TituloInstrucoes(const gbCobranca::TgbContaBancaria& conta);
std::string CPFCGCSacado(const gbCobranca::TgbPessoa& sacado);
std::string RuaSacado(const gbCobranca::TgbPessoa& sacado);
std::string CidadeSacado(const gbCobranca::TgbPessoa& sacado);
std::string CNPJAvalista(const gbCobranca::TgbPessoa& avalista);

// The form of the title's bank, filled: the HSBC form for 399 without registration,
// Banestes for 021, Caixa for 104 and the general form for the others.
std::unique_ptr<TBoleto> BoletoDoTitulo(gbCobranca::TgbTitulo& ATitulo);

}

namespace gbBoleto5 {

// Each character that a file name cannot hold (" * / : < > ? \ |) becomes "-".
std::string NomeArquivoValido(const std::string& nome);
// "Tit" + nosso número + document number + the digits of the moment + ".pdf", cleaned for a file name.
std::string NomeArquivoPDF(const gbCobranca::TgbTitulo& ATitulo, gbCobranca::DateTime momento);
// The first printer whose name, in capitals, contains "PDF", or empty.
std::string SelecionarImpressoraPDF(const std::vector<std::string>& impressoras);
// The slip drawn on the general form, whatever the bank: page 1 at one bit per pixel.
platform::report::Picture ImagemBoleto(gbCobranca::TgbTitulo& ATitulo);
// The rectangle (35, 720)-(762, bottom) of ImagemBoleto stretched to a picture as wide as
// ImagemBoleto and 719 pixels less high.
platform::report::Picture ImagemFichaCompensacao(gbCobranca::TgbTitulo& ATitulo);
// The sum of the three numbers, written back in the general number format.
std::string ModuloHsbc(const std::string& Valor1, const std::string& Valor2, const std::string& Valor3);
// Shows the slip in the preview, zoomed to its page, until the user closes it.
void Visualizar(gbCobranca::TgbTitulo& ATitulo, platform::report::ReportUi& ui);
// Prints the slip on the report's printer.
void Imprimir(gbCobranca::TgbTitulo& ATitulo);
// Creates the file empty and readable by its owner alone, so that what is written into it
// afterwards never shows to other users; raises naming the file when it cannot.
void CriarArquivoPrivado(const std::string& caminho);
// Writes the slip as PDF into the folder, readable by its owner alone, and returns its full path; a name already taken
// gets a counter, so that two slips written in the same second both stay. The slip's
// instruction lines replace MensagemInstrucao. Unless OrigemGeracao is "A" the first PDF
// printer becomes the report's printer; an Operacao beginning with "I" then prints the
// slip, one beginning with "V" previews it.
std::string GerarPDF(gbCobranca::TgbTitulo& ATitulo, const std::string& Operacao, const std::string& OrigemGeracao,
                     std::vector<std::string>& MensagemInstrucao, const std::string& pasta,
                     platform::report::ReportUi& ui);

}
