/*
 * Builds the general bank slip, fills it from a title and delivers it as preview, print, picture
 * or PDF. The form has four blocks in three bands: the delivery receipt, the payer's receipt and
 * registration form sharing one band, and the compensation slip. The constructors turn layout
 * tables into named elements, and PrepararBoleto later finds them by name to write the texts.
 * Block 3 is told from block 2 just by its height in the shared band, so the receipt's height
 * governs much of the positioning. BoletoDoTitulo picks the form for the bank, and the previewing,
 * printing and PDF routines start from it.
 */
#include "finance/gbBoleto5.h"

#include "finance/gbBoleto021.h"
#include "finance/gbBoleto104.h"
#include "finance/gbBoleto5SemRegistro.h"

#include "platform/print/Printers.h"
#include "platform/text/DateFormat.h"
#include "platform/report/Render.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace gbBoleto5 {

using namespace gbCobranca;
using platform::report::Align;
using platform::report::Band;
using platform::report::Element;
using platform::report::Px;

namespace {

// An item of block 1. That block has a band to itself, so its names are complete and its box needs
// no offset.
struct ItemEntrega {
    const char* nome;
    Caixa caixa;
    const char* texto;
    double pontos;
    bool negrito;
    Align alinhamento;
};

// A bank's logo, with one box for each of blocks 1 to 4; a box of zero width means no logo in that
// block. comNome tells whether the bank's name is printed beside it. The item name has to begin
// with "imgLogo", or MostrarLogo would never show it.
struct LogoBanco {
    const char* nome;
    const char* codigo;
    const char* marca;
    bool comNome;
    Caixa blocos[4];
};

#include "finance/gbBoleto5Layout.inc"

// Heights in form pixels. Block 3's is added to the receipt's when the registration form is
// printed: 367 + 339 = 706 in the general layout.
constexpr double kAlturaBloco1 = 187;
constexpr double kAlturaBloco3 = 339;

// The offset is added to y alone and before the conversion by Px, so block 3 can keep coordinates
// counted from its own top.
Element Texto(const char* nome, const Caixa& c, double deslocamento, const std::string& texto, double pontos,
              bool negrito, Align alinhamento)
{
    Element e = platform::report::Label(Px(c.x), Px(c.y + deslocamento), Px(c.w), Px(c.h), texto);
    e.name = nome;
    e.font.family = "Arial";
    e.font.size = pontos;
    e.font.bold = negrito;
    e.align = alinhamento;
    return e;
}

// A rule is a line with one zero dimension: height for a horizontal, width for a vertical. Code
// that looks for rules later relies on that zero to tell them apart. Dotted horizontals are two
// pixels thick, the rest one.
void Regras(Band& band, std::span<const Regra> regras, double deslocamento)
{
    for (const Regra& r : regras) {
        const double x = Px(r.x);
        const double y = Px(r.y + deslocamento);
        Element linha = r.horizontal ? platform::report::Line(x, y, Px(r.comprimento), 0, Px(r.pontilhada ? 2 : 1))
                                     : platform::report::Line(x, y, 0, Px(r.comprimento), Px(1));
        linha.dotted = r.pontilhada;
        band.Add(linha);
    }
}

// The rules on the left and right sides of an item's box, named after it; they follow the box when it moves.
void RegrasLaterais(Band& band, const std::string& nome)
{
    // Taken as a copy because the loop adds elements to the same band, which can move the stored
    // ones and leave a reference dangling.
    const Element caixa = band.Find(nome);
    for (const bool direita : {false, true}) {
        Element regra = platform::report::Line(caixa.left + (direita ? caixa.width : 0), caixa.top, 0, caixa.height, Px(1));
        regra.name = nome + (direita ? "RegraDireita" : "RegraEsquerda");
        band.Add(regra);
    }
}

// Puts the side rules back against a box that was moved or resized. They are matched by the names
// RegrasLaterais gave them, so for an item without such rules nothing changes.
void AcompanharRegras(Band& band, const Element& caixa)
{
    for (Element& regra : band.elements) {
        const bool direita = regra.name == caixa.name + "RegraDireita";
        if (!direita && regra.name != caixa.name + "RegraEsquerda")
            continue;
        regra.left = caixa.left + (direita ? caixa.width : 0);
        regra.top = caixa.top;
        regra.height = caixa.height;
    }
}

// The name of an item in a block: block 3 adds "2" and block 4 "3", except the items named on their own.
std::string NomeNoBloco(const std::string& nome, int bloco)
{
    // Captions stay unnamed in each block, which is how Legenda recognises them. The other two
    // names are already complete, so a suffix would make them impossible to find.
    if (nome.empty() || nome == "lblFichaCaixa" || nome == "imgCodigoBarras3")
        return nome;
    // This one name is spelt with small letters in block 3, and lookups by name compare letter
    // case.
    if (nome == "txtCIP" && bloco == 3)
        return "txtCip2";
    return bloco == 2 ? nome : nome + (bloco == 3 ? "2" : "3");
}

// Creates the items of one of blocks 2 to 4 from the shared grid. The grid has three boxes per
// item, hence the index bloco - 2, and a width of zero leaves the item out of that block. The
// texts that depend on the title start empty and are written by PrepararBoleto.
void Bloco(Band& band, std::span<const ItemGrade> grade, int bloco, double deslocamento)
{
    for (const ItemGrade& item : grade) {
        const Caixa& c = item.blocos[bloco - 2];
        if (c.w == 0)
            continue;
        const std::string nome = NomeNoBloco(item.nome, bloco);
        std::string texto = item.texto;
        double pontos = item.pontos;
        Align alinhamento = item.alinhamento;
        if (texto == "Autenticação mecânica" && bloco == 4)
            texto += " - Ficha de Compensação";
        // The payer's receipt has always printed this caption without its accent.
        if (nome == "lblAgenciaCodigoCedente")
            texto = "Agência/Código Beneficiario";
        // Compared with the grid's name, not the suffixed one, which in block 4 is already
        // "txtLinhaDigitavel3".
        if (std::string(item.nome) == "txtLinhaDigitavel" && bloco == 4) {
            pontos = 12;
            alinhamento = Align::Center;
        }
        // The barcode is created without content; its code arrives as the element's text when the
        // slip is prepared.
        if (nome == "imgCodigoBarras3") {
            Element barras = platform::report::Barcode(Px(c.x), Px(c.y + deslocamento), Px(c.w), Px(c.h), "");
            barras.name = nome;
            band.Add(barras);
        } else if (std::string(item.nome) == "txtInstrucoes") {
            Element memo = platform::report::Memo(Px(c.x), Px(c.y + deslocamento), Px(c.w), Px(c.h), "");
            memo.name = nome;
            memo.font.size = pontos;
            memo.word_wrap = true;
            // The receipt's and the compensation slip's instructions are justified, the registration form's not.
            memo.align = bloco == 3 ? Align::Left : Align::Justify;
            band.Add(memo);
        } else
            band.Add(Texto(nome.c_str(), c, deslocamento, texto, pontos, item.negrito, alinhamento));
    }
}

std::string Maiuscula(const std::string& texto)
{
    return platform::text::UpperCase(texto);
}

// A logo's item in a block: block 1 adds "Entrega", blocks 3 and 4 add "2" and "3".
std::string NomeLogo(const LogoBanco& logo, int bloco)
{
    static const char* const kSufixos[] = {"Entrega", "", "2", "3"};
    return std::string(logo.nome) + kSufixos[bloco - 1];
}

// Returns the first entry with this exact code, or null when the bank has none; callers then print
// the bank's name instead. The pointer refers to the static table, so it stays valid.
const LogoBanco* LogoDoBanco(const std::string& codigo)
{
    for (const LogoBanco& logo : kLogosBancos)
        if (codigo == logo.codigo)
            return &logo;
    return nullptr;
}

// Every logo hidden, then the bank's shown in each printed block (its mark written where it stands alone).
void MostrarLogo(TBoleto& b, const LogoBanco* logo, bool entrega, bool ficha)
{
    for (int bloco = 1; bloco <= 4; ++bloco) {
        // Blocks 2 and 4 are printed on each slip, while block 1 and block 3 depend on their
        // switches.
        const bool impresso = bloco == 1 ? entrega : bloco != 3 || ficha;
        // Without a logo the name is empty and equals no "imgLogo" item, so they all end up
        // hidden.
        const std::string nome = logo ? NomeLogo(*logo, bloco) : std::string();
        for (Element& e : b.Banda(bloco).elements) {
            if (!e.name.starts_with("imgLogo") || !b.NoBloco(e, bloco))
                continue;
            // Visibility is assigned both ways, so a logo left from an earlier filling of the same
            // form disappears. Frames carry no text; just the labels receive the bank's mark.
            e.visible = impresso && e.name == nome;
            if (e.kind == platform::report::ElementKind::Label)
                e.text = e.visible ? logo->marca : "";
        }
    }
}

// The bank code as printed in the box beside the name. The correspondent cases come first, because
// bank 237 slips issued for 229 or 707 show a different digit; a bank without a case of its own
// gets its code and digit joined by a hyphen.
std::string CodigoDoBanco(const TgbTitulo& t)
{
    const TgbBanco& banco = t.Cedente.ContaBancaria.Banco;
    const std::string correspondente = t.Cedente.ContaBancaria.BancoCorrespondente;
    if (banco.Codigo() == "237" && correspondente == "229")
        return "237-2";
    if (banco.Codigo() == "237" && correspondente == "707")
        return "237-4";
    if (banco.Codigo() == "094")
        return "094-1";
    if (banco.Codigo() == "748")
        return "748-X";
    if (banco.Codigo() == "329")
        return "329-8";
    return banco.Codigo() + "-" + banco.Digito();
}

// This is the caption above the place of payment, not the place itself. Banks 341, 399 and 409
// have their own wording, a few cases keep the bare caption, and the rest name the bank.
std::string LocalDePagamento(const TgbTitulo& t)
{
    const std::string codigo = t.Cedente.ContaBancaria.Banco.Codigo();
    const std::string correspondente = t.Cedente.ContaBancaria.BancoCorrespondente;
    if (codigo == "341")
        return "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)";
    if (codigo == "399")
        return "Local de Pagamento (Pagar preferencialmente em agência do HSBC)";
    if (codigo == "409")
        return "Local de Pagamento:   Até o vencimento pagável em qualquer Banco.";
    if (codigo == "001" || codigo == "329" || (codigo == "237" && (correspondente == "229" || correspondente == "707")))
        return "Local de Pagamento";
    return "Local de Pagamento (Pagável preferencialmente em qualquer Agência " + t.Cedente.ContaBancaria.Banco.Nome() +
           ")";
}

std::vector<std::string> Instrucoes(const TgbTitulo& t)
{
    const std::string codigo = t.Cedente.ContaBancaria.Banco.Codigo();
    std::vector<std::string> linhas;
    // Bank 329 prints the title's own instructions before the standard lines, the others after
    // them. Either way each group is added once. The order matters when space runs out, since
    // CortarMemo drops lines from the end.
    if (codigo == "329")
        linhas = t.Instrucoes;
    const std::vector<std::string> padrao = LinhasPadrao(t);
    linhas.insert(linhas.end(), padrao.begin(), padrao.end());
    if (codigo != "329")
        linhas.insert(linhas.end(), t.Instrucoes.begin(), t.Instrucoes.end());
    // The assignment notice for correspondent 320 is appended last, after both groups of
    // instructions.
    if (t.Cedente.ContaBancaria.BancoCorrespondente == "320") {
        linhas.push_back("Titulo cedido fiduciariamente, não pagar diretamente a " + t.Cedente.RazaoSocial);
        linhas.push_back(t.Cedente.RazaoSocial + " CNPJ: " + t.Cedente.NumeroCPFCGC);
        linhas.push_back(LinhaEnderecoCedente(t));
    }
    return linhas;
}

}

// A date that was never set prints as nothing, so its box stays blank.
std::string Data(DateTime data)
{
    return data == DateTime() ? std::string() : platform::text::FormatDateTime("dd/mm/yyyy", data);
}

std::string Valor(Currency valor)
{
    return platform::text::FormatCurr("#,##0.00", valor);
}

// Zero and negative amounts leave the box blank, whereas Valor prints a zero amount as digits.
std::string ValorSePositivo(Currency valor)
{
    return valor.Scaled() > 0 ? Valor(valor) : std::string();
}

// Builds the standard sentences from the title's dates and amounts, in the fixed order protest,
// abatement, discount, interest. A sentence whose date or amount is zero is left out, and nothing
// is produced unless the title's switch is 1.
std::vector<std::string> LinhasPadrao(const TgbTitulo& t)
{
    std::vector<std::string> linhas;
    if (t.GeraObsevacaoPadraoVariaveis != 1)
        return linhas;
    const auto reais = [](Currency v) { return platform::text::FormatCurr("R$ #,##0.00", v); };
    const Currency zero;
    if (t.DataProtesto.Value() != 0)
        linhas.push_back("Protestar em " + Data(t.DataProtesto));
    // An abatement without a date of its own is valid until the due date. Discount and interest
    // have no such fallback: they simply drop the part about the date.
    if (t.ValorAbatimento != zero)
        linhas.push_back("Conceder abatimento de " + reais(t.ValorAbatimento) + " para pagamento até " +
                         Data(t.DataAbatimento.Value() != 0 ? t.DataAbatimento : t.DataVencimento));
    if (t.ValorDesconto != zero)
        linhas.push_back("Conceder desconto de " + reais(t.ValorDesconto) +
                         (t.DataDesconto.Value() != 0 ? " para pagamento até " + Data(t.DataDesconto) : ""));
    if (t.ValorMoraJuros != zero)
        linhas.push_back("Cobrar juros de " + reais(t.ValorMoraJuros) + " por dia de atraso" +
                         (t.DataMoraJuros.Value() != 0 ? " para pagamento a partir de " + Data(t.DataMoraJuros) : ""));
    return linhas;
}

// The separators are fixed, so an empty field still leaves its comma, hyphen or space in the line.
std::string LinhaEnderecoCedente(const TgbTitulo& t)
{
    const TgbEndereco& e = t.Cedente.Endereco;
    return e.Rua + ", " + e.Numero + " - " + e.CEP + " " + e.Bairro + " " + e.Cidade + " " + e.Estado;
}

void ConferirNossoNumero(const TgbTitulo& t)
{
    // The blank test comes first, so a blank text never reaches the conversion. A number made of
    // zeros, such as "0000", is refused as well.
    if (Trim(t.NossoNumero).empty() || platform::text::StrToFloat(t.NossoNumero) == 0)
        throw std::runtime_error("Nosso Número em branco ou Inválido (" + t.NossoNumero + ")!");
}

std::string TituloInstrucoes(const TgbContaBancaria& conta)
{
    return conta.BoletoResponsabilidade == "S"
               ? "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do Sacador/Avalista.)"
               : "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do beneficiário.)";
}

// Punctuation already in the number is stripped before masking, so "123.456.789-01" and
// "12345678901" print alike. A payer who is neither a natural nor a legal person gets the number
// as stored, without a label.
std::string CPFCGCSacado(const TgbPessoa& sacado)
{
    return sacado.TipoInscricao == tiPessoaFisica
               ? "CPF: " + AplicarMascara("!000\\.000\\.000\\-00;0; ", SoDigitos(sacado.NumeroCPFCGC))
           : sacado.TipoInscricao == tiPessoaJuridica
               ? "CNPJ: " + AplicarMascara("!00\\.000\\.000\\/0000\\-00;0; ", SoDigitos(sacado.NumeroCPFCGC))
               : sacado.NumeroCPFCGC;
}

std::string RuaSacado(const TgbPessoa& sacado)
{
    const TgbEndereco& e = sacado.Endereco;
    return platform::text::UpperCase(e.Rua + ", " + e.Numero + "   " + e.Complemento);
}

// The postal code is split after five digits, so "01310100" prints as "01310-100".
std::string CidadeSacado(const TgbPessoa& sacado)
{
    const TgbEndereco& e = sacado.Endereco;
    return platform::text::UpperCase(AplicarMascara("00000-000;0; ", e.CEP) + "    " + e.Bairro + "    " + e.Cidade +
                                     "    " + e.Estado);
}

std::string CNPJAvalista(const TgbPessoa& avalista)
{
    return "CNPJ: " + AplicarMascara("!00\\.000\\.000\\/0000\\-00;0; ", SoDigitos(avalista.NumeroCPFCGC));
}

// The line break goes in only once there is text, so empty lines at the start vanish while later
// ones are kept: "", "A", "", "B" gives A, a blank line and B.
std::string Juntadas(const std::vector<std::string>& linhas)
{
    std::string texto;
    for (const std::string& linha : linhas)
        texto += (texto.empty() ? "" : "\n") + linha;
    return texto;
}

// The general form: the common layout with a receipt of 367 and a slip of 378 pixels, plus the
// logo items of each bank in the table. A form built straight from another layout gets no logo
// items.
TBoleto::TBoleto() : TBoleto(Leiaute{kGrade, kRegras2, kRegras3, kRegras4, 367, 378})
{
    // A logo shown beside the bank's name is its frame; one shown alone carries the bank's mark.
    for (const LogoBanco& logo : kLogosBancos)
        for (int bloco = 1; bloco <= 4; ++bloco) {
            const Caixa& c = logo.blocos[bloco - 1];
            if (c.w == 0)
                continue;
            Element* e = nullptr;
            if (logo.comNome) {
                // Created with no size, because Posicionar sets the box and adds the receipt's
                // height for block 3.
                Element moldura = platform::report::Rectangle(0, 0, 0, 0, Px(1));
                moldura.name = NomeLogo(logo, bloco);
                Posicionar(moldura, bloco, c.x, c.y, c.w, c.h);
                e = &Banda(bloco).Add(moldura);
            } else {
                e = &Adicionar(NomeLogo(logo, bloco), bloco, c.x, c.y, c.w, c.h, 14, true, Align::Center, "");
            }
            // Each logo starts hidden; which one shows is known once a title is prepared.
            e->visible = false;
        }
}

// Lays out the bands from the given tables. Blocks 2 and 3 go into the same band, the second
// shifted by the receipt's height. Side rules are added after the block that holds their box,
// since they copy its position.
TBoleto::TBoleto(const Leiaute& leiaute) : alturaRecibo_(leiaute.alturaRecibo)
{
    Relatorio.page = platform::report::PageSetup::A4();
    Relatorio.page.margin_top = 5;
    Relatorio.page.margin_left = 10;
    Relatorio.page.margin_right = 10;
    Relatorio.page.margin_bottom = 0;

    Band& entrega = QRBandComprovanteEntrega();
    entrega.height = Px(kAlturaBloco1);
    for (const ItemEntrega& item : kBloco1)
        entrega.Add(Texto(item.nome, item.caixa, 0, item.texto, item.pontos, item.negrito, item.alinhamento));
    Regras(entrega, kRegras1, 0);
    RegrasLaterais(entrega, "txtCodigoBancoEntrega");

    Band& recibo = QRSubDetail1();
    Bloco(recibo, leiaute.grade, 2, 0);
    Regras(recibo, leiaute.regras2, 0);
    Bloco(recibo, leiaute.grade, 3, alturaRecibo_);
    Regras(recibo, leiaute.regras3, alturaRecibo_);
    RegrasLaterais(recibo, "txtCodigoBanco");
    RegrasLaterais(recibo, "txtCodigoBanco2");
    // Also gives the receipt's band its height, and comes after block 3 and its rules so that they
    // are hidden with it.
    SetFichaRegistro(false);

    Band& ficha = bandDetalhe();
    ficha.height = Px(leiaute.alturaFicha);
    Bloco(ficha, leiaute.grade, 4, 0);
    Regras(ficha, leiaute.regras4, 0);
    RegrasLaterais(ficha, "txtCodigoBanco3");
}

// Switches block 3 on or off and adjusts the shared band: 367 pixels without it, 706 with it in
// the general layout. Each element below the limit receives the same visibility, replacing
// whatever was set on it before, so finer choices have to be made after this call.
void TBoleto::SetFichaRegistro(bool visivel)
{
    Band& recibo = QRSubDetail1();
    recibo.height = Px(visivel ? alturaRecibo_ + kAlturaBloco3 : alturaRecibo_);
    const double limite = Px(alturaRecibo_ - kInicioFicha);
    for (Element& e : recibo.elements)
        if (e.top >= limite)
            e.visible = visivel;
}

// Blocks 2 and 3 both give the shared band; callers that mean one of them also have to ask
// NoBloco.
Band& TBoleto::Banda(int bloco)
{
    return bloco == 1 ? QRBandComprovanteEntrega() : bloco == 4 ? bandDetalhe() : QRSubDetail1();
}

// Blocks 1 and 4 have a band of their own, so the answer there is true without looking at the
// element, which must come from that band. Between 2 and 3 the element's top decides, with the
// limit that SetFichaRegistro uses.
bool TBoleto::NoBloco(const Element& e, int bloco) const
{
    if (bloco != 2 && bloco != 3)
        return true;
    const bool abaixo = e.top >= Px(alturaRecibo_ - kInicioFicha);
    return bloco == 3 ? abaixo : !abaixo;
}

// Captions have no name, so they are found by their exact current text. Once Mudar has replaced
// that text, the old one no longer finds them. A missing caption is an error in the form's own
// tables, hence the logic_error.
Element& TBoleto::Legenda(const std::string& texto, int bloco)
{
    for (Element& e : Banda(bloco).elements)
        if (e.name.empty() && e.text == texto && NoBloco(e, bloco))
            return e;
    throw std::logic_error("O formulário do boleto não tem a legenda " + texto);
}

// A coordinate equal to kMantem is left as it is. Just y depends on the block: in block 3 the
// receipt's height is added, so y = 11 lands at 367 + 11 = 378 in the general layout.
void TBoleto::Posicionar(Element& e, int bloco, int x, int y, int w, int h) const
{
    if (x != kMantem)
        e.left = Px(x);
    if (y != kMantem)
        e.top = Px(y + (bloco == 3 ? alturaRecibo_ : 0));
    if (w != kMantem)
        e.width = Px(w);
    if (h != kMantem)
        e.height = Px(h);
}

// Applies the rows in order, so a later row sees the positions and texts left by earlier ones.
// Side rules are looked for with named items alone, because a rule's name is built from its
// item's.
void TBoleto::Mudar(std::span<const Mudanca> mudancas)
{
    for (const Mudanca& m : mudancas) {
        Element& e = m.nome ? Item(m.nome) : Legenda(m.legenda, m.bloco);
        Posicionar(e, m.bloco, m.x, m.y, m.w, m.h);
        if (m.nome)
            AcompanharRegras(Banda(m.bloco), e);
        if (m.texto)
            e.text = m.texto;
    }
}

namespace {

// Half a pixel of room, so that the PDF's rounding of positions never puts a letter past the box.
constexpr double kFolgaQuadro = Px(0.5);
// Shrinking stops here even if the text is still too large for its box.
constexpr double kMenorFonte = 3;

// A label fits when its single line is within the box both in width, less the margin above, and in
// height.
bool Cabe(const Element& e)
{
    return platform::report::TextWidth(e.font, e.text) <= e.width - kFolgaQuadro &&
           platform::report::LineHeight(e.font) <= e.height;
}

void EncolherAteCaber(Element& e)
{
    if (Cabe(e))
        return;
    const double largura = platform::report::TextWidth(e.font, e.text);
    const double altura = platform::report::LineHeight(e.font);
    // The tighter of the two ratios sets the size, rounded down to a quarter point: 8 points at a
    // ratio of 0.8 is 6.4, which becomes 6.25. Dividing by the width needs a text that is not
    // empty, which the caller ensures.
    const double escala = std::min((e.width - kFolgaQuadro) / largura, e.height / altura);
    e.font.size = std::max(kMenorFonte, std::floor(e.font.size * escala * 4) / 4);
    // Corrects an estimate that still does not fit. Steps of a quarter point from a multiple of a
    // quarter reach 3 exactly and do not go below it.
    while (!Cabe(e) && e.font.size > kMenorFonte)
        e.font.size -= 0.25;
}

// The lines a memo breaks stay one paragraph, so that a justified memo still stretches them.
void CortarMemo(Element& e)
{
    std::vector<bool> partidas;
    const std::vector<std::string> linhas = platform::report::WrapText(e.font, e.text, e.width, &partidas);
    // Just whole lines count: a box 36 high with lines of 10 holds 3, and the rest of the text is
    // dropped. If the box is lower than one line, the memo ends up empty.
    const auto cabem = static_cast<std::size_t>(e.height / platform::report::LineHeight(e.font));
    if (linhas.size() <= cabem)
        return;
    std::string texto;
    // A line broken by wrapping is joined to the next with a space, one that ended at a real line
    // break keeps it, and the last kept line gets neither.
    for (std::size_t i = 0; i < cabem; ++i)
        texto += linhas[i] + (i + 1 == cabem ? "" : partidas[i] ? " " : "\n");
    e.text = texto;
}

}

// Fits each text to its box: labels by a smaller font, memos by dropping lines at the end. Other
// kinds, such as the barcode, are left alone. It works on the texts present at the call, so it has
// to follow the last one written, and it never enlarges a font again.
void TBoleto::AjustarAosQuadros()
{
    for (Band* band : {&Relatorio.title, &Relatorio.detail, &Relatorio.summary})
        for (Element& e : band->elements) {
            if (e.text.empty())
                continue;
            if (e.kind == platform::report::ElementKind::Label)
                EncolherAteCaber(e);
            else if (e.kind == platform::report::ElementKind::Memo)
                CortarMemo(e);
        }
}

// The element starts with an empty box at the origin, so a coordinate given as kMantem stays zero.
// The returned reference points into the band and should not be kept beyond the next element added
// there.
Element& TBoleto::Adicionar(const std::string& nome, int bloco, int x, int y, int w, int h, double pontos, bool negrito,
    Align alinhamento, const std::string& texto, bool memo)
{
    Element e = memo ? platform::report::Memo(0, 0, 0, 0, texto) : platform::report::Label(0, 0, 0, 0, texto);
    e.name = nome;
    e.font.family = "Arial";
    e.font.size = pontos;
    e.font.bold = negrito;
    e.align = alinhamento;
    e.word_wrap = memo;
    Posicionar(e, bloco, x, y, w, h);
    return Banda(bloco).Add(e);
}

// Searches the three bands and returns the first item with that name, so names must be unique over
// the whole form. A missing item throws instead of being skipped, which makes a renamed or removed
// item stop the preparation.
Element& TBoleto::Item(const std::string& nome)
{
    for (Band* band : {&Relatorio.title, &Relatorio.detail, &Relatorio.summary})
        for (Element& e : band->elements)
            if (e.name == nome)
                return e;
    throw std::runtime_error("O formulário do boleto não tem o item " + nome);
}

void PrepararBoleto(TgbTitulo& t, TBoleto& b)
{
    // 1. The nosso número must be a number other than zero.
    ConferirNossoNumero(t);

    // 2. and 3. The working texts, which the bank's rules rewrite.
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    const std::string codigo = conta.Banco.Codigo();
    // Bank 399 prints the beneficiary's code alone, the others agency and code separated by a
    // slash.
    std::string agenciaCodigo =
        codigo == "399" ? t.Cedente.CodigoCedente : conta.CodigoAgencia + "/" + t.Cedente.CodigoCedente;
    // With the switch at 1 the check digit follows a hyphen: number 12345 with digit 7 prints as
    // 12345-7.
    std::string nossoNumero =
        conta.ImprimirDigitoBoleto == 1 ? t.NossoNumero + "-" + t.DigitoNossoNumero() : t.NossoNumero;
    std::string carteira = t.Carteira;
    std::string especie;
    std::string usoBanco;
    const std::string cip = conta.CIP;
    // The rule is looked up by a name built from the three-digit code, such as "TgbBanco341". For
    // a bank without a rule the texts keep the values above, and the species and bank-use boxes
    // print blank.
    if (const TgbBancoRegra* regra = EncontrarRegra("TgbBanco" + AjustarZeros(codigo, 3)))
        regra->FormatarBoleto(t, agenciaCodigo, nossoNumero, carteira, especie, usoBanco);

    // 4. and 5.
    b.txtInstrucoes = Instrucoes(t);
    const std::string nomeBanco = conta.Banco.Nome();
    b.Titulo = " Cobrança - " + t.NumeroDocumento + "  " + nomeBanco + " - Sacado: " + t.Sacado.Nome;

    const TgbCobCodBar codigoBarras = t.CodigoBarra();
    const std::string linhaDigitavel = codigoBarras.LinhaDigitavel();
    const std::string hoje = Data(platform::text::Today());
    const std::string localPagamento = codigo == "409" ? t.LocalPagamento : Maiuscula(t.LocalPagamento);
    const std::string especieMoeda = codigo == "399" ? "REAL" : "R$";
    const std::string caixaBanco = CodigoDoBanco(t);
    const std::string legendaLocal = LocalDePagamento(t);
    const std::string correspondente = conta.BancoCorrespondente;
    std::string nomeCedente = Maiuscula(t.Cedente.Nome);
    // Copied before the CNPJ may be added, so for correspondent 637 the delivery receipt shows the
    // name alone; for 707 the longer name is copied over to it as well.
    std::string nomeCedenteEntrega = nomeCedente;
    if (correspondente == "707") {
        nomeCedente += " / BANCO DAYCOVAL S.A";
        nomeCedenteEntrega = nomeCedente;
    } else if (correspondente == "637" && !t.Cedente.NumeroCPFCGC.empty())
        nomeCedente += "      CNPJ: " + t.Cedente.NumeroCPFCGC;
    // For an unregistered title of bank 341 the portfolio, the adjustment amounts and two of their
    // captions are blanked further down.
    const bool semRegistro341 = codigo == "341" && t.CobrancaRegistrada == 0;

    // The bank's logo: alone, it takes the name's place; beside the name, the name keeps its design
    // size; without a logo the name is printed at 8 points for "004" and at 10 for the others.
    const bool entrega = t.ImprimeComprovanteEntrega == aSim;
    const bool ficha = t.ImprimeFichaRegistro == tSim;
    // Has to come before MostrarLogo: it makes everything in block 3 visible, including the logos
    // of other banks, which MostrarLogo then hides again.
    b.SetFichaRegistro(ficha);
    const LogoBanco* logo = LogoDoBanco(codigo);
    MostrarLogo(b, logo, entrega, ficha);
    const bool soLogo = logo && !logo->comNome;
    const std::string nomeNoBanco = soLogo ? "" : nomeBanco;
    const double pontosNome = codigo == "004" ? 8 : 10;

    // 6. Block 1.
    b.QRBandComprovanteEntrega().visible = entrega;
    // When the delivery receipt is not printed its band is hidden, so its items are not filled.
    if (entrega) {
        Element& nomeEntrega = b.Item("txtNomeBancoEntrega");
        nomeEntrega.text = nomeNoBanco;
        if (!logo)
            nomeEntrega.font.size = pontosNome;
        b.Item("txtCodigoBancoEntrega").text = caixaBanco;
        b.Item("lblLocalPagamentoEntrega").text = legendaLocal;
        b.Item("txtLocalPagamentoEntrega").text = localPagamento;
        b.Item("txtDataVencimentoEntrega").text = Data(t.DataVencimento);
        b.Item("txtNomeCedenteEntrega").text = nomeCedenteEntrega;
        b.Item("txtAgenciaCodigoCedenteEntrega").text = agenciaCodigo;
        b.Item("txtNumeroDocumentoEntrega").text = t.NumeroDocumento;
        b.Item("txtDataProcessamentoEntrega").text = hoje;
        b.Item("txtNossoNumeroEntrega").text = nossoNumero;
        b.Item("txtEspecieMoedaEntrega").text = especieMoeda;
        b.Item("txtValorDocumentoEntrega").text = Valor(t.ValorDocumento);
        b.Item("txtSacadoNomeEntrega").text = Maiuscula(t.Sacado.Nome);
    }

    // 7. to 9. Blocks 2, 3 and 4.
    const std::string sacadoCPFCGC = CPFCGCSacado(t.Sacado);
    const bool temEndereco = !t.Cedente.EnderecoCedente.empty();
    const std::string instrucoesTitulo = TituloInstrucoes(conta);
    // Tops of the beneficiary's name and its caption, with and without an address line. Offsets
    // are counted from the block's top: in block 3 of the general layout the name stands at 367 +
    // 59 = 426 with an address and at 367 + 68 = 435 without.
    struct Posicao { int bloco; double deslocamento; double nomeComEndereco, legendaComEndereco, nomeSem, legendaSem; };
    const Posicao posicoes[] = {{2, 0, 61, 63, 71, 61}, {3, b.AlturaRecibo(), 59, 61, 68, 59}, {4, 0, 63, 65, 72, 61}};
    for (const Posicao& p : posicoes) {
        // The hidden registration form keeps its old contents, which are not printed.
        if (p.bloco == 3 && !ficha)
            continue;
        // Lets one set of assignments serve the three blocks: "txtNomeBanco" means "txtNomeBanco2"
        // in block 3 and "txtNomeBanco3" in block 4.
        const auto item = [&](const std::string& nome) -> Element& { return b.Item(NomeNoBloco(nome, p.bloco)); };
        Element& nomeBancoItem = item("txtNomeBanco");
        nomeBancoItem.text = nomeNoBanco;
        nomeBancoItem.font.size = pontosNome;
        item("txtCodigoBanco").text = caixaBanco;
        item("lblLocalPagamento").text = legendaLocal;
        Element& local = item("txtLocalPagamento");
        local.text = localPagamento;
        local.font.size = codigo == "001" ? 7 : 8;
        item("txtDataVencimento").text = Data(t.DataVencimento);
        Element& cedente = item("txtNomeCedente");
        cedente.text = nomeCedente;
        Element& legenda = item("lblNomeCedente");
        Element& enderecoCedente = item("txtEnderecoCedente");
        enderecoCedente.text = t.Cedente.EnderecoCedente;
        enderecoCedente.visible = temEndereco;
        // With an address the name starts further right and higher, leaving room for the address
        // line; without one it moves back to the margin.
        cedente.left = Px(temEndereco ? 48 : 8);
        cedente.top = Px(p.deslocamento + (temEndereco ? p.nomeComEndereco : p.nomeSem));
        legenda.top = Px(p.deslocamento + (temEndereco ? p.legendaComEndereco : p.legendaSem));
        item("txtAgenciaCodigoCedente").text = agenciaCodigo;
        item("lblInstrucoes").text = instrucoesTitulo;
        item("txtDataDocumento").text = Data(t.DataDocumento);
        item("txtNumeroDocumento").text = t.NumeroDocumento;
        item("txtCIP").text = cip;
        item("txtEspecieDocumento").text = codigo == "399" ? "PD" : especie;
        item("txtAceite").text = t.AceiteDocumento == adSim ? "S" : "N";
        item("txtDataProcessamento").text = hoje;
        item("txtNossoNumero").text = nossoNumero;
        item("txtUsoBanco").text = usoBanco;
        item("txtEspecieMoeda").text = especieMoeda;
        item("txtValorDocumento").text = Valor(t.ValorDocumento);
        item("txtInstrucoes").text = Juntadas(b.txtInstrucoes);
        // The blank for bank 341 is decided first; then portfolio 101 of bank 033 prints as "RCR",
        // and any other prints its own text.
        item("txtCarteira").text = semRegistro341 ? "" : codigo == "033" && carteira == "101" ? "RCR" : carteira;
        item("txtValorDescontoAbatimento").text = semRegistro341 ? "" : ValorSePositivo(t.DescontoAbatimento);
        item("txtValorCobrado").text = semRegistro341 ? "" : ValorSePositivo(t.ValorCobrado);
        item("txtValorMoraMultaB").text = semRegistro341 ? "" : ValorSePositivo(t.ValorOutrosCreditos);
        item("lblOutrasDeducoes").text = semRegistro341 ? "" : "(-) Outras Deduções";
        item("lblOutrosAcrescimos").text = semRegistro341 ? "" : "(+) Outros Acréscimos";
        item("txtSacadoNome").text = Maiuscula(t.Sacado.Nome);
        item("txtSacadoCPFCGC").text = sacadoCPFCGC;
        item("txtSacadoRuaNumeroComplemento").text = RuaSacado(t.Sacado);
        item("txtSacadoCEPBairroCidadeEstado").text = CidadeSacado(t.Sacado);
        item("txtCodigoBaixa").text = codigo == "399" && t.CobrancaRegistrada == 0 ? "" : nossoNumero;
        // The registration form is passed over for the guarantor. In the other blocks the three
        // texts are blanked when there is no name, so a refilled form does not keep the previous
        // one.
        if (p.bloco != 3) {
            const bool avalista = !t.SacadoAvalista.Nome.empty();
            item("lblSacadoAvalista").text = avalista ? "Sacador / Avalista " : "";
            item("txtSacadoAvalistaNome").text = avalista ? Maiuscula(t.SacadoAvalista.Nome) : "";
            item("txtSacadoAvalistaCPFCGC").text = avalista ? CNPJAvalista(t.SacadoAvalista) : "";
        }
    }

    Element& linhaRecibo = b.Item("txtLinhaDigitavel");
    // The receipt shows either the digitable line with "Recibo Pagador" or the other heading,
    // never both, so the three visibilities are switched together.
    const bool linhaNoRecibo = t.Cedente.LinhaDigitavelRecibPagador == "1";
    linhaRecibo.text = linhaNoRecibo ? linhaDigitavel : "";
    linhaRecibo.visible = linhaNoRecibo;
    b.Item("lblReciboPagador").text = linhaNoRecibo ? "Recibo Pagador" : "";
    b.Item("lblReciboPagador").visible = linhaNoRecibo;
    b.Item("lblReciboSacado").visible = !linhaNoRecibo;
    b.Item("txtLinhaDigitavel3").text = linhaDigitavel;
    b.Item("imgCodigoBarras3").text = codigoBarras.Codigo;
    // Comes last because it shrinks and cuts according to the final texts.
    b.AjustarAosQuadros();
}


// Replaces characters that file systems reserve by hyphens. As the slash is among them, document
// number 12/3 becomes 12-3 and does not point into another folder.
std::string NomeArquivoValido(const std::string& nome)
{
    std::string limpo = nome;
    for (char& c : limpo)
        if (std::string("\"*/:<>?\\|").find(c) != std::string::npos)
            c = '-';
    return limpo;
}

// Joins "Tit", the nosso número, the document number and the digits of the moment, whose
// separators are dropped. The extension is added after the cleaning, and GerarPDF counts on its
// four characters.
std::string NomeArquivoPDF(const TgbTitulo& ATitulo, DateTime momento)
{
    std::string digitos;
    for (char c : platform::text::DateTimeToStr(momento))
        if (c >= '0' && c <= '9')
            digitos += c;
    return NomeArquivoValido("Tit" + ATitulo.NossoNumero + ATitulo.NumeroDocumento + digitos) + ".pdf";
}

// Chooses form and filling routine together, because each routine expects the items of its own
// form. Bank 399 gets its separate form just for unregistered titles; its registered ones use the
// general form. The caller owns the filled result.
std::unique_ptr<TBoleto> BoletoDoTitulo(TgbTitulo& ATitulo)
{
    const std::string codigo = ATitulo.Cedente.ContaBancaria.Banco.Codigo();
    if (codigo == "399" && ATitulo.CobrancaRegistrada == 0) {
        auto hsbc = std::make_unique<gbBoleto5SemRegistro::TBoletoSemRegistro>();
        gbBoleto5SemRegistro::PrepararBoletoSemRegistro(ATitulo, *hsbc);
        return hsbc;
    }
    if (codigo == "104") {
        auto caixa = std::make_unique<gbBoleto104::TBoleto104>();
        gbBoleto104::PrepararBoleto104(ATitulo, *caixa);
        return caixa;
    }
    if (codigo == "021") {
        auto banestes = std::make_unique<gbBoleto021::TBoleto021>();
        gbBoleto021::PrepararBoleto021(ATitulo, *banestes);
        return banestes;
    }
    auto boleto = std::make_unique<TBoleto>();
    PrepararBoleto(ATitulo, *boleto);
    return boleto;
}

// Renders the first page of the general form, whatever the bank, and reduces it to black and
// white.
platform::report::Picture ImagemBoleto(TgbTitulo& ATitulo)
{
    TBoleto boleto;
    PrepararBoleto(ATitulo, boleto);
    return platform::report::RenderPicture(boleto.Relatorio.Prepare().at(0)).ToMonochrome();
}

platform::report::Picture ImagemFichaCompensacao(TgbTitulo& ATitulo)
{
    const platform::report::Picture boleto = ImagemBoleto(ATitulo);
    const int largura = boleto.Width();
    const int altura = boleto.Height();
    // The crop uses fixed pixel positions of the rendered page, so a change to the page margins,
    // the block heights or the rendering scale means checking these numbers too.
    return boleto.Region(35, 720, 762, altura, largura, altura - 719);
}

// Adds the three values as numbers and returns the sum as text: "10", "20" and "3" give "33".
std::string ModuloHsbc(const std::string& Valor1, const std::string& Valor2, const std::string& Valor3)
{
    using platform::text::StrToFloat;
    return platform::text::FloatToStr(StrToFloat(Valor1) + StrToFloat(Valor2) + StrToFloat(Valor3));
}

// Takes the first printer with "PDF" anywhere in its name, in capitals or not. An empty result
// means none was found, and the caller then leaves the report's printer unchanged.
std::string SelecionarImpressoraPDF(const std::vector<std::string>& impressoras)
{
    for (const std::string& nome : impressoras)
        if (platform::text::UpperCase(nome).find("PDF") != std::string::npos)
            return nome;
    return {};
}

namespace {

void MostrarPreview(TBoleto& boleto, platform::report::ReportUi& ui)
{
    platform::report::Preview preview(boleto.Relatorio, boleto.Relatorio.Prepare());
    if (boleto.PaginaInteiraNoPreview)
        preview.SetZoom(platform::report::Zoom::WholePage);
    ui.ShowPreview(preview);
}

}

void Visualizar(TgbTitulo& ATitulo, platform::report::ReportUi& ui)
{
    // The form is a temporary that lives until the whole statement ends, so it still exists while
    // the preview is being shown.
    MostrarPreview(*BoletoDoTitulo(ATitulo), ui);
}

void Imprimir(TgbTitulo& ATitulo)
{
    BoletoDoTitulo(ATitulo)->Relatorio.Print();
}

void CriarArquivoPrivado(const std::string& caminho)
{
    // Creates or empties the file with read and write access for its owner alone. O_NOFOLLOW makes
    // the call fail if the last part of the path is a symbolic link, and O_CLOEXEC keeps the
    // descriptor out of programs started meanwhile.
    const int arquivo = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    // A file that was there keeps its mode through O_CREAT: it is narrowed as well.
    if (arquivo < 0 || ::fchmod(arquivo, S_IRUSR | S_IWUSR) != 0) {
        // The reason is saved before the file is closed, because close can itself change errno.
        const std::string causa = std::strerror(errno);
        if (arquivo >= 0)
            ::close(arquivo);
        throw std::runtime_error("Não foi possível criar o arquivo " + caminho + ": " + causa);
    }
    ::close(arquivo);
}

namespace {

// Chooses the PDF printer unless the run is automatic, then writes the prepared pages to the file.
void GravarPDFRelatorio(TBoleto& boleto, const std::string& OrigemGeracao, const std::string& caminho)
{
    if (OrigemGeracao != "A")
        if (const std::string impressora = SelecionarImpressoraPDF(platform::print::InstalledPrinters());
            !impressora.empty())
            boleto.Relatorio.printer = impressora;
    // Comes before the pages are saved, so the file already has its narrow mode when the slip's
    // data goes into it. If it cannot be created, the exception stops the saving.
    CriarArquivoPrivado(caminho);
    boleto.Relatorio.SaveToPdf(caminho);
}

}

// Prepares the slip, saves it under a free name in the folder and returns the path. The form is
// filled before any file is created, so a title refused for its nosso número leaves no file
// behind.
std::string GerarPDF(TgbTitulo& ATitulo, const std::string& Operacao, const std::string& OrigemGeracao,
                     std::vector<std::string>& MensagemInstrucao, const std::string& pasta,
                     platform::report::ReportUi& ui)
{
    const std::string nome = NomeArquivoPDF(ATitulo, platform::text::Now());
    const std::unique_ptr<TBoleto> boleto = BoletoDoTitulo(ATitulo);
    // If the path is taken, the loop cuts the four characters of ".pdf" and inserts a counter that
    // starts at 2, so the second slip ends in "_2.pdf" and the third in "_3.pdf".
    std::filesystem::path caminho = std::filesystem::path(pasta) / nome;
    // A file of the same name, written in the same second, is kept: this slip takes the next free number.
    for (int n = 2; std::filesystem::exists(caminho); ++n)
        caminho = std::filesystem::path(pasta) / (nome.substr(0, nome.size() - 4) + "_" + std::to_string(n) + ".pdf");
    // Hands back the complete list of instructions, replacing what the caller had there; lines cut
    // from the printed memo to fit its box are still in it.
    MensagemInstrucao = boleto->txtInstrucoes;
    GravarPDFRelatorio(*boleto, OrigemGeracao, caminho.string());
    // Only the first letter counts: "I" also prints and "V" also opens the preview. With any other
    // value the slip is just saved.
    if (Operacao.starts_with("I"))
        boleto->Relatorio.Print();
    else if (Operacao.starts_with("V"))
        MostrarPreview(*boleto, ui);
    return caminho.string();
}

}
