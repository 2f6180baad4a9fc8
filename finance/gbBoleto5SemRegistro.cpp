/*
 * Builds the slip form for collection without registration and fills it from a title. The
 * constructor hands the grid and rules of blocks 2 to 4 to the general form, adjusts block 1 and
 * adds the frames around the bank's name. PrepararBoletoSemRegistro first works out the texts,
 * then writes them into the items by name and at the end fits them to their boxes. The two halves
 * meet only in the item names: Item fails on an unknown one, so a renamed item must change in the
 * layout and in the filling alike.
 */
#include "finance/gbBoleto5SemRegistro.h"

#include "platform/text/DateFormat.h"
#include "platform/text/Strings.h"

namespace gbBoleto5SemRegistro {

using namespace gbCobranca;
using gbBoleto5::ItemGrade;
using gbBoleto5::Mudanca;
using gbBoleto5::Regra;
using platform::report::Align;
using platform::report::Element;

namespace {

#include "finance/gbBoleto5SemRegistroLayout.inc"

constexpr int k = gbBoleto5::kMantem;

// Block 1 is the general form's with these differences.
const Mudanca kMudancasEntrega[] = {
    {"txtNomeBancoEntrega", nullptr, 1, 2, 5, 137, 29, nullptr},
    {nullptr, "Comprovante de Entrega", 1, 223, k, k, k, nullptr},
    {nullptr, "Beneficiário", 1, k, k, k, k, "Cedente"},
    {nullptr, "Agência/Código Beneficiário", 1, k, k, k, k, "Agência/Código Cedente"},
    {nullptr, "Pagador", 1, k, k, k, k, "Sacado"},
    {"txtSacadoNomeEntrega", nullptr, 1, k, 73, k, k, nullptr},
    {"txtNossoNumeroEntrega", nullptr, 1, k, k, k, 13, nullptr},
};

// The bank's mark in each block, drawn as a frame around the bank's name.
struct Logo {
    // The name under which Item later finds the frame, so it must differ from the names of the
    // other items.
    const char* nome;
    int bloco;
    // In pixels relative to the block, as Posicionar takes them.
    int x, y, w, h;
};

// The last name ends in "03", not "3", so these frames don't follow the suffixes that the filling
// loop appends to the text items.
const Logo kLogos[] = {
    {"imgNomeBancoEntrega", 1, 17, 7, 108, 27},
    {"imgNomeBanco", 2, 17, 6, 108, 27},
    {"imgNomeBanco2", 3, 17, 2, 108, 27},
    {"imgNomeBanco03", 4, 17, 6, 108, 27},
};

// Banco Real's logo in each block, never shown on this form.
const Logo kLogosReal[] = {
    {"imgNomeBancoEntregaReal", 1, 2, 3, 136, 32},
    {"imgNomeBancoReal", 2, 2, 2, 132, 32},
    {"imgNomeBancoReal2", 3, 2, 0, 133, 29},
    {"imgNomeBancoReal3", 4, 2, 2, 132, 32},
};

std::string Maiuscula(const std::string& texto)
{
    return platform::text::UpperCase(texto);
}

}

TBoletoSemRegistro::TBoletoSemRegistro()
    : TBoleto(gbBoleto5::Leiaute{kGradeSemRegistro, kRegrasSemRegistro2, kRegrasSemRegistro3, kRegrasSemRegistro4,
                                 388, 378})
{
    PaginaInteiraNoPreview = false;
    Mudar(kMudancasEntrega);
    // Both tables must keep the same number of rows: the braced list needs pointers of one type,
    // and the array's length is part of that type.
    for (const auto* logos : {&kLogos, &kLogosReal})
        for (const Logo& logo : *logos) {
            // The rectangle starts without a size; Posicionar gives it its box from the table
            // before the band receives it.
            Element moldura = platform::report::Rectangle(0, 0, 0, 0, platform::report::Px(1));
            moldura.name = logo.nome;
            // The address of the table being walked decides: frames from kLogos show, those from
            // kLogosReal are added hidden.
            moldura.visible = logos == &kLogos;
            Posicionar(moldura, logo.bloco, logo.x, logo.y, logo.w, logo.h);
            Banda(logo.bloco).Add(moldura);
        }
    // A new form starts without the registration form; the filling switches it on when the title
    // asks for it.
    SetFichaRegistro(false);
}

void PrepararBoletoSemRegistro(TgbTitulo& t, TBoletoSemRegistro& b)
{
    // 1. to 3. The working texts, the nosso-número check and the bank's formatting.
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    // These start as the title's own values and are passed by reference to the bank's rule, which
    // may replace them; what the rule leaves alone prints as the title has it.
    std::string agenciaCodigo = t.Cedente.CodigoCedente;
    std::string nossoNumero = t.NossoNumero;
    std::string carteira = t.Carteira;
    std::string especie;
    std::string usoBanco;
    // Checked before the form is touched, so a refused title leaves the form's items as they were.
    gbBoleto5::ConferirNossoNumero(t);
    RegraDoTitulo(t).FormatarBoleto(t, agenciaCodigo, nossoNumero, carteira, especie, usoBanco);

    // 4. and 5.
    b.txtInstrucoes = gbBoleto5::LinhasPadrao(t);
    // The order is the printed order: standard lines, then the title's own, then the beneficiary's
    // name and address when the correspondent bank is 320. The assignment above replaces the
    // earlier list, so filling the same form twice doesn't pile up lines.
    b.txtInstrucoes.insert(b.txtInstrucoes.end(), t.Instrucoes.begin(), t.Instrucoes.end());
    if (conta.BancoCorrespondente == "320") {
        b.txtInstrucoes.push_back(t.Cedente.RazaoSocial + " CNPJ: " + t.Cedente.NumeroCPFCGC);
        b.txtInstrucoes.push_back(gbBoleto5::LinhaEnderecoCedente(t));
    }
    const std::string nomeBanco = conta.Banco.Nome();
    b.Titulo = "Cobrança - " + t.NumeroDocumento + " - " + nomeBanco + " - Sacado: " + t.Sacado.Nome;

    // 7. and 8. What every block shows.
    const std::string caixaBanco = conta.Banco.Codigo() + "-" + conta.Banco.Digito();
    const std::string legendaLocal = "Local de Pagamento (Pagar preferencialmente em agência do HSBC)";
    const std::string localPagamento = Maiuscula(t.LocalPagamento);
    const std::string vencimento = gbBoleto5::Data(t.DataVencimento);
    const std::string valor = gbBoleto5::Valor(t.ValorDocumento);
    const bool daycoval = conta.BancoCorrespondente == "707";
    // Block 1 prints this short name, blocks 2 to 4 the longer one below. With a beneficiary
    // "Loja" and the number "12", block 1 shows "LOJA" and the others "LOJA      CNPJ: 12". For
    // correspondent 707, or without a number, both are the same.
    const std::string nomeCedente1 = Maiuscula(t.Cedente.Nome + (daycoval ? " / BANCO DAYCOVAL S.A" : ""));
    const std::string nomeCedente = daycoval || t.Cedente.NumeroCPFCGC.empty()
                                        ? nomeCedente1
                                        : Maiuscula(t.Cedente.Nome + "      CNPJ: " + t.Cedente.NumeroCPFCGC);

    // 6. Block 1, only when asked for.
    const bool entrega = t.ImprimeComprovanteEntrega == aSim;
    // Set in both cases, so a form used again for a title without the receipt hides the band; its
    // items then keep their earlier texts, unseen.
    b.QRBandComprovanteEntrega().visible = entrega;
    if (entrega) {
        Element& nome = b.Item("txtNomeBancoEntrega");
        nome.text = nomeBanco;
        // Set before AjustarAosQuadros runs, which may still shrink a long bank name to its box.
        nome.font.size = 9;
        b.Item("txtCodigoBancoEntrega").text = caixaBanco;
        b.Item("lblLocalPagamentoEntrega").text = legendaLocal;
        b.Item("txtLocalPagamentoEntrega").text = localPagamento;
        b.Item("txtDataVencimentoEntrega").text = vencimento;
        b.Item("txtNomeCedenteEntrega").text = nomeCedente1;
        b.Item("txtAgenciaCodigoCedenteEntrega").text = agenciaCodigo;
        b.Item("txtNumeroDocumentoEntrega").text = t.NumeroDocumento;
        b.Item("txtDataProcessamentoEntrega").text = gbBoleto5::Data(platform::text::Today());
        b.Item("txtNossoNumeroEntrega").text = nossoNumero;
        b.Item("txtEspecieMoedaEntrega").text = "REAL";
        b.Item("txtValorDocumentoEntrega").text = valor;
        b.Item("txtSacadoNomeEntrega").text = Maiuscula(t.Sacado.Nome);
    }

    // 9. Blocks 2 to 4; the registration form only when asked for.
    const bool ficha = t.ImprimeFichaRegistro == tSim;
    b.SetFichaRegistro(ficha);
    for (const Logo& logo : kLogosReal)
        b.Item(logo.nome).visible = false;
    const bool avalista = !t.SacadoAvalista.Nome.empty();
    // The suffix picks the block: none for the payer's receipt, "2" for the registration form and
    // "3" for the compensation slip. So "txtParcela" is written as "txtParcela", "txtParcela2" and
    // "txtParcela3".
    for (const char* sufixo : {"", "2", "3"}) {
        const std::string s = sufixo;
        // The hidden registration form is skipped, so its items keep whatever text they had.
        if (s == "2" && !ficha)
            continue;
        const auto item = [&](const std::string& nome) -> Element& { return b.Item(nome + s); };
        Element& nome = item("txtNomeBanco");
        nome.text = nomeBanco;
        nome.font.size = 10;
        item("txtCodigoBanco").text = caixaBanco;
        item("lblLocalPagamento").text = legendaLocal;
        item("txtLocalPagamento").text = localPagamento;
        item("txtParcela").text = t.Parcela;
        item("txtDataVencimento").text = vencimento;
        item("txtNomeCedente").text = nomeCedente;
        item("txtAgenciaCodigoCedente").text = agenciaCodigo;
        item("txtDataDocumento").text = gbBoleto5::Data(t.DataDocumento);
        item("txtNumeroDocumento").text = t.NumeroDocumento;
        // Kind of document, acceptance and processing date stay blank in these blocks, whatever
        // the bank's rule put into especie; only block 1 prints a processing date, which is
        // today's.
        item("txtEspecieDocumento").text = "";
        item("txtAceite").text = "";
        item("txtDataProcessamento").text = "";
        item("txtNossoNumero").text = nossoNumero;
        item("txtUsoBanco").text = usoBanco;
        item("txtCarteira").text = carteira;
        item("txtEspecieMoeda").text = "REAL";
        item("txtValorDocumento").text = valor;
        item("lblInstrucoes").text = gbBoleto5::TituloInstrucoes(conta);
        item("txtInstrucoes").text = gbBoleto5::Juntadas(b.txtInstrucoes);
        item("txtValorDescontoAbatimento").text = gbBoleto5::ValorSePositivo(t.DescontoAbatimento);
        item("txtValorMoraMultaB").text = gbBoleto5::ValorSePositivo(t.ValorOutrosCreditos);
        item("txtValorCobrado").text = gbBoleto5::ValorSePositivo(t.ValorCobrado);
        item("txtSacadoNome").text = Maiuscula(t.Sacado.Nome);
        item("txtSacadoCPFCGC").text = gbBoleto5::CPFCGCSacado(t.Sacado);
        item("txtSacadoRuaNumeroComplemento").text = gbBoleto5::RuaSacado(t.Sacado);
        item("txtSacadoCEPBairroCidadeEstado").text = gbBoleto5::CidadeSacado(t.Sacado);
        item("txtCodigoBaixa").text = "";
        if (s != "2") {
            // Without a guarantor the caption is emptied along with the name and number, so no
            // lone heading remains.
            item("lblSacadoAvalista").text = avalista ? "Sacador / Avalista " : "";
            item("txtSacadoAvalistaNome").text = avalista ? Maiuscula(t.SacadoAvalista.Nome) : "";
            item("txtSacadoAvalistaCPFCGC").text = avalista ? gbBoleto5::CNPJAvalista(t.SacadoAvalista) : "";
        }
    }

    // 10. The beneficiary's address, on the payer's receipt only.
    b.Item("txtCedenteRuaNumeroComplementoBairro").text = t.Cedente.Endereco.Rua;
    b.Item("txtCedenteCEPEstado").text = t.Cedente.Endereco.Complemento;

    // 11. The digitable line and the bars of the compensation slip.
    const TgbCobCodBar codigoBarras = t.CodigoBarra();
    b.Item("txtLinhaDigitavel3").text = codigoBarras.LinhaDigitavel();
    b.Item("imgCodigoBarras3").text = codigoBarras.Codigo;
    // Must stay last: the fit depends on the final texts, and a text written afterwards could
    // overrun its box.
    b.AjustarAosQuadros();
}

}
