/*
 * Turns the general slip form into the Caixa one in two stages. The constructor takes the finished
 * general layout, lengthens the payer's receipt, moves the block below it down, then applies a
 * table of changes and adds items of its own. PrepararBoleto104 lets the general routine fill the
 * form and afterwards overwrites the texts that differ. Both stages reach items by name or caption
 * text, so they depend on the names that the general form gives them. Heights come first, because
 * positions in block 3 are counted from the receipt's height.
 */
#include "finance/gbBoleto104.h"

#include <cmath>

namespace gbBoleto104 {

using namespace gbCobranca;
using platform::report::Align;
using platform::report::Band;
using platform::report::Element;
using platform::report::ElementKind;
using platform::report::Px;

namespace {

// Marks a coordinate that Posicionar leaves as the general form set it, so a row lists just what
// changes.
constexpr int k = gbBoleto5::kMantem;
constexpr double kAlturaRecibo = 390;
// Has to equal the receipt height that the default TBoleto constructor passes in its layout, since
// block 3 is still found by that height before it is moved.
constexpr double kAlturaReciboGeral = 367;
constexpr double kAlturaFicha = 380;

using gbBoleto5::Mudanca;

// Each row finds an item by name or, when the name is null, an unnamed caption by its present
// text. The block is needed even with a name: it selects the band whose side rules follow the item
// and adds the receipt's height to y in block 3. There, y = 140 becomes 390 + 140 = 530 pixels
// from the top of the band.
const Mudanca kMudancas[] = {
    {"txtNomeBanco", nullptr, 2, 0, 10, 136, 19, nullptr},
    {"txtNomeBanco3", nullptr, 4, 0, 10, 136, 19, nullptr},
    {"lblReciboSacado", nullptr, 2, 581, 1, 125, 19, "Recibo do Pagador"},
    {nullptr, "Data do Documento", 2, k, k, 99, k, nullptr},
    {nullptr, "Data do Documento", 3, k, k, 107, k, nullptr},
    {nullptr, "Data do Documento", 4, k, k, 106, k, nullptr},
    {"txtDataDocumento", nullptr, 2, k, k, 100, k, nullptr},
    {"txtDataDocumento2", nullptr, 3, k, k, 100, k, nullptr},
    {"txtDataDocumento3", nullptr, 4, k, k, 100, k, nullptr},
    {nullptr, "Número do Documento", 2, 113, k, k, k, nullptr},
    {nullptr, "Número do Documento", 3, 113, k, k, k, nullptr},
    {nullptr, "Número do Documento", 4, 113, k, k, k, nullptr},
    {"txtNumeroDocumento", nullptr, 2, 113, k, k, k, nullptr},
    {"txtNumeroDocumento2", nullptr, 3, 113, k, k, k, nullptr},
    {"txtNumeroDocumento3", nullptr, 4, 113, k, k, k, nullptr},
    {nullptr, "Carteira", 2, 114, k, k, k, nullptr},
    {nullptr, "Carteira", 3, 114, k, k, k, nullptr},
    {nullptr, "Carteira", 4, 116, k, 46, k, nullptr},
    {"txtCarteira", nullptr, 2, 113, k, k, k, nullptr},
    {"txtCarteira2", nullptr, 3, 113, k, k, k, nullptr},
    {"txtCarteira3", nullptr, 4, 113, k, k, k, nullptr},
    {nullptr, "Espécie", 2, 172, k, 55, k, "Espécie Moeda"},
    {nullptr, "Espécie", 3, 172, k, 55, k, "Espécie Moeda"},
    {nullptr, "Espécie", 4, 172, k, 55, k, "Espécie Moeda"},
    {"txtEspecieMoeda", nullptr, 2, 172, k, 55, k, nullptr},
    {"txtEspecieMoeda2", nullptr, 3, 172, k, 55, k, nullptr},
    {"txtEspecieMoeda3", nullptr, 4, 172, k, 55, k, nullptr},
    {nullptr, "Quantidade", 2, k, k, 68, k, "Quantidade Moeda "},
    {nullptr, "Quantidade", 3, k, k, k, k, "Quantidade Moeda "},
    {nullptr, "Quantidade", 4, k, k, k, k, "Quantidade Moeda "},
    {nullptr, "Valor", 2, k, k, k, k, "xValor"},
    {nullptr, "Valor", 3, k, k, k, k, "xValor"},
    {nullptr, "Valor", 4, k, k, k, k, "xValor"},
    {nullptr, "(-) Desconto/Abatimento", 2, k, k, k, k, "(-) Desconto"},
    {nullptr, "(-) Desconto/Abatimento", 3, k, k, k, k, "(-) Desconto"},
    {nullptr, "(-) Desconto/Abatimento", 4, k, k, k, k, "(-) Desconto"},
    {nullptr, "(+) Mora/Multa", 2, k, k, k, k, "(+) Mora/Multa/Juros"},
    {nullptr, "(+) Mora/Multa", 3, k, k, k, k, "(+) Mora/Multa/Juros"},
    {nullptr, "(+) Mora/Multa", 4, k, k, k, k, "(+) Mora/Multa/Juros"},
    {"txtInstrucoes", nullptr, 2, k, k, 500, k, nullptr},
    {"txtInstrucoes2", nullptr, 3, k, 140, 500, k, nullptr},
    {"txtInstrucoes3", nullptr, 4, k, k, 500, k, nullptr},
    {"imgCodigoBarras3", nullptr, 4, 21, 316, 413, 50, nullptr},
    {"txtLinhaDigitavel3", nullptr, 4, 224, 17, k, k, nullptr},
    {"txtAceite", nullptr, 2, 310, 96, k, k, nullptr},
    {"lblFichaCaixa", nullptr, 3, 222, 11, 483, 19, nullptr},
    {"txtSacadoNomeEntrega", nullptr, 1, k, 73, k, k, nullptr},
};

// The bank's mark in each block, drawn as its name in the logo's box.
struct Logo {
    const char* nome;
    int bloco;
    int x, y, w, h;
};

// The names do not begin with "imgLogo", so MostrarLogo leaves these marks alone. In block 3, y =
// -1 gives 390 - 1 = 389 pixels in the shared band.
const Logo kLogos[] = {
    {"imgNomeBancoEntrega", 1, 3, 3, 136, 32},
    {"imgNomeBanco", 2, 1, 2, 134, 32},
    {"imgNomeBanco2", 3, 1, -1, 132, 32},
    {"imgNomeBanco3", 4, 1, 2, 132, 32},
};

// The bank's published service lines printed under the payer's receipt.
constexpr const char* kAtendimento =
    "SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)\n"
    "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492\n"
    "Ouvidoria: 0800 725 7474 - caixa.gov.br";

// The rules of a block that stand at x in the general form, vertical or horizontal.
template <class F>
void Regras(TBoleto104& b, int bloco, bool vertical, double x, F&& f)
{
    // Rules have no name here, so they are recognised by shape and position: a vertical one has
    // zero width. The small tolerance absorbs the rounding of Px, and NoBloco separates blocks 2
    // and 3, which share a band.
    for (Element& e : b.Banda(bloco).elements)
        if (e.kind == ElementKind::Line && (e.width == 0) == vertical && std::abs(e.left - Px(x)) < 0.01 &&
            b.NoBloco(e, bloco))
            f(e);
}

}

TBoleto104::TBoleto104()
{
    // Block 3 sits in the same band as the receipt, so its elements go down by 390 - 367 = 23
    // pixels to make room. The limit uses the old height because nothing has moved yet.
    Band& recibo = QRSubDetail1();
    const double limite = Px(kAlturaReciboGeral - gbBoleto5::kInicioFicha);
    for (Element& e : recibo.elements)
        if (e.top >= limite)
            e.top += Px(kAlturaRecibo - kAlturaReciboGeral);
    // Set after the shift and before Mudar: from here NoBloco, Posicionar and SetFichaRegistro
    // measure block 3 from 390, which matches the elements just moved.
    alturaRecibo_ = kAlturaRecibo;
    SetFichaRegistro(false);
    bandDetalhe().height = Px(kAlturaFicha);

    Mudar(kMudancas);
    for (const char* nome : {"txtInstrucoes", "txtInstrucoes2", "txtInstrucoes3"}) {
        Element& memo = Item(nome);
        memo.font.family = "Arial";
        memo.font.size = 6;
        memo.align = Align::Left;
    }
    Element& reciboSacado = Item("lblReciboSacado");
    reciboSacado.font.size = 9;
    reciboSacado.align = Align::Right;
    // No CIP boxes: their caption and the rule left of them go; the named boxes stay hidden.
    for (int bloco = 2; bloco <= 4; ++bloco) {
        // Legenda returns a reference into the element vector, so its distance from the start of
        // the data gives the position to erase. The erase shifts later elements, so no reference
        // taken earlier may be used after it.
        auto& elementos = Banda(bloco).elements;
        const Element* legenda = &Legenda("CIP", bloco);
        elementos.erase(elementos.begin() + (legenda - elementos.data()));
        Regras(*this, bloco, true, 96, [](Element& e) { e.visible = false; });
        // With the CIP box gone, the neighbouring rules close up to the left, in line with the
        // "Carteira" and "Espécie Moeda" columns that the table placed at 113 and 172.
        Regras(*this, bloco, true, 125, [](Element& e) { e.left = Px(110); });
        Regras(*this, bloco, true, 126, [](Element& e) { e.left = Px(110); });
        Regras(*this, bloco, true, 180, [](Element& e) { e.left = Px(168); });
    }
    // These items are hidden and not erased because PrepararBoleto still writes to them by name,
    // and Item throws when a name is not found.
    for (const char* nome : {"txtCIP", "txtCip2", "txtCIP3", "lblReciboPagador", "txtLinhaDigitavel"})
        Item(nome).visible = false;
    // The receipt's rule at 343 drops to 380, leaving the space for the service lines, which run
    // from 343 to 343 + 36 = 379.
    Regras(*this, 2, false, 1, [](Element& e) {
        if (std::abs(e.top - Px(343)) < 0.01)
            e.top = Px(380);
    });

    Adicionar("txtLinhaDigitavel4", 2, 224, 16, 481, 19, 12, false, Align::Center, "");
    Adicionar("QRMemo1", 2, 43, 343, 633, 36, 7, false, Align::Center, kAtendimento, true);
    for (const Logo& logo : kLogos)
        Adicionar(logo.nome, logo.bloco, logo.x, logo.y, logo.w, logo.h, 16, true, Align::Center, "CAIXA");
    // Repeated because the mark just added to block 3 would otherwise show while that block is
    // switched off.
    SetFichaRegistro(false);
}

void PrepararBoleto104(TgbTitulo& t, TBoleto104& b)
{
    // Has to run first: it checks the nosso número and writes each item that is replaced below.
    gbBoleto5::PrepararBoleto(t, b);
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    // Built again from the account, so whatever the bank's rule made of this text in the general
    // routine is not printed.
    const std::string agenciaCodigo = conta.CodigoAgencia + "/" + t.Cedente.CodigoCedente;
    const bool sacador = conta.BoletoResponsabilidade == "S";
    b.Item("txtAgenciaCodigoCedenteEntrega").text = agenciaCodigo;
    b.Item("txtNomeBancoEntrega").text = "";
    b.Item("lblLocalPagamentoEntrega").text = "Local de Pagamento";
    for (const char* sufixo : {"", "2", "3"}) {
        const std::string s = sufixo;
        b.Item("txtAgenciaCodigoCedente" + s).text = agenciaCodigo;
        b.Item("txtNomeBanco" + s).text = "";
        b.Item("lblLocalPagamento" + s).text = "Local de Pagamento";
        b.Item("lblOutrasDeducoes" + s).text = "(-) Outras Deduções/Abatimentos";
        // Block 3 has its own wording: for "S" its caption ends with a full stop inside the
        // bracket, which blocks 2 and 4 lack.
        b.Item("lblInstrucoes" + s).text = s == "2"
            ? (sacador ? "Instruções (Texto de Responsabilidade do Sacador/Avalista.)"
                       : "Instruções (Texto de Responsabilidade do Beneficiário)")
            : (sacador ? "Instruções (Texto de Responsabilidade do Sacador/Avalista)"
                       : "Instruções (Texto de Responsabilidade do Beneficiário)");
    }
    // Copied from block 4, where the general routine writes the digitable line unconditionally;
    // the receipt's own item may be blank, depending on the beneficiary's setting.
    b.Item("txtLinhaDigitavel4").text = b.Item("txtLinhaDigitavel3").text;
    b.Item("lblReciboPagador").visible = false;
    b.Item("txtLinhaDigitavel").visible = false;
    b.Item("lblReciboSacado").visible = true;
    // The general routine has already fitted its own texts, but the ones written since have not
    // been measured against their boxes.
    b.AjustarAosQuadros();
}

}
