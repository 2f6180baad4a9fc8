/*
 * Checks the slip form of bank 104 at three levels: the texts filled in from a title, the layout
 * of an untouched form, and the text of a finished PDF. The first test calls PrepararBoleto104
 * directly, while the last goes through GerarPDF, which has to pick this form from the title's
 * bank code. Both start from Titulo104, which holds the data their expected texts come from. The
 * layout test needs no title, because positions and sizes are set when the form is built.
 */
#include "finance/gbBoleto104.h"

#include "tests/finance/BoletoSupport.h"

#include "platform/text/DateTime.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace gbCobranca;
using boleto_testing::PdfText;
using boleto_testing::SemTela;
using gbBoleto104::TBoleto104;
using platform::report::Px;
using platform::text::EncodeDate;

namespace {

TgbTitulo Titulo104()
{
    TgbTitulo t;
    TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    conta.Banco.SetCodigo("104");
    conta.CodigoAgencia = "1234";
    // A CIP value is given on purpose: the PDF test looks for the letters CIP and must not find
    // them even when the account has one.
    conta.CIP = "130";
    t.Cedente.Nome = "Frigorífico Modelo Ltda";
    t.Cedente.CodigoCedente = "123456";
    t.Cedente.DigitoCodigoCedente = "7";
    t.Sacado.Nome = "Açougue São José";
    t.Carteira = "14";
    t.NossoNumero = "12345678";
    t.NumeroDocumento = "1234/1";
    t.DataVencimento = EncodeDate(2024, 1, 10);
    t.DataDocumento = EncodeDate(2024, 1, 2);
    t.ValorDocumento = Currency::FromScaled(12345000);
    t.Instrucoes = {"Não receber após o vencimento"};
    return t;
}

}

TEST(CaixaSlipForm, FillsTheBanksOwnTexts)
{
    TgbTitulo t = Titulo104();
    // This flag selects the "Sacador/Avalista" wording expected below. The PDF test leaves it
    // unset and finds "Beneficiário" in the same caption.
    t.Cedente.ContaBancaria.BoletoResponsabilidade = "S";
    t.ImprimeFichaRegistro = tSim;
    TBoleto104 b;
    gbBoleto104::PrepararBoleto104(t, b);
    const std::string linha = t.CodigoBarra().LinhaDigitavel();
    EXPECT_EQ(b.Item("txtLinhaDigitavel4").text, linha);
    EXPECT_EQ(b.Item("txtLinhaDigitavel3").text, linha);
    // The line of digits belongs in items 3 and 4; the receipt's plain item is hidden and its
    // place goes to the "Recibo do Pagador" caption.
    EXPECT_FALSE(b.Item("txtLinhaDigitavel").visible);
    EXPECT_TRUE(b.Item("lblReciboSacado").visible);
    EXPECT_EQ(b.Item("lblReciboSacado").text, "Recibo do Pagador");
    struct Case {
        const char* item;
        const char* texto;
    };
    // Texts are compared character by character, including the full stop that only the second
    // block's instruction caption has before its bracket.
    const Case cases[] = {
        {"txtCodigoBanco", "104-0"},
        {"txtNomeBanco", ""},
        {"txtNomeBanco2", ""},
        {"imgNomeBanco2", "CAIXA"},
        {"txtAgenciaCodigoCedente", "1234/123456"},
        {"txtAgenciaCodigoCedente3", "1234/123456"},
        {"lblLocalPagamento", "Local de Pagamento"},
        {"lblOutrasDeducoes3", "(-) Outras Deduções/Abatimentos"},
        {"lblInstrucoes", "Instruções (Texto de Responsabilidade do Sacador/Avalista)"},
        {"lblInstrucoes2", "Instruções (Texto de Responsabilidade do Sacador/Avalista.)"},
        {"lblInstrucoes3", "Instruções (Texto de Responsabilidade do Sacador/Avalista)"},
        {"txtEspecieMoeda2", "R$"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(b.Item(c.item).text, c.texto) << c.item;
}

TEST(CaixaSlipForm, LayoutMovesTheRegistrationFormBelowTheTallerReceipt)
{
    TBoleto104 b;
    // Tops in the registration form are the receipt's height of 390 plus the place inside the
    // block, so 390 + 140 puts the instructions at 530 pixels. A change to that height moves all
    // of them.
    EXPECT_DOUBLE_EQ(b.Item("txtCodigoBanco2").top, Px(390 + 1));
    EXPECT_DOUBLE_EQ(b.Item("txtInstrucoes2").top, Px(390 + 140));
    EXPECT_DOUBLE_EQ(b.Item("txtInstrucoes").width, Px(500));
    EXPECT_DOUBLE_EQ(b.Item("imgCodigoBarras3").left, Px(21));
    EXPECT_DOUBLE_EQ(b.bandDetalhe().height, Px(380));
    EXPECT_DOUBLE_EQ(b.QRSubDetail1().height, Px(390));
    // The registration form's logo starts a pixel above the block and still belongs to it.
    EXPECT_FALSE(b.Item("imgNomeBanco2").visible);
    b.SetFichaRegistro(true);
    EXPECT_TRUE(b.Item("imgNomeBanco2").visible);
    EXPECT_TRUE(b.Item("QRMemo1").visible);
    // Whole texts are compared here, so this rules out a caption reading exactly CIP, not a longer
    // text containing it.
    for (const auto& e : b.QRSubDetail1().elements)
        EXPECT_NE(e.text, "CIP");
}

TEST(CaixaSlipForm, PdfOfABank104TitleUsesTheCaixaForm)
{
    TgbTitulo t = Titulo104();
    const auto pasta = std::filesystem::temp_directory_path() / "caixa_slip_test";
    // Leftovers of an interrupted run are cleared first, so the PDF is written to an empty folder.
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    std::vector<std::string> mensagem;
    SemTela semTela;
    const std::string texto = PdfText(gbBoleto5::GerarPDF(t, "X", "A", mensagem, pasta.string(), semTela));
    for (const char* parte : {"Recibo do Pagador", "104-0", "xValor", "SAC CAIXA", "Espécie Moeda",
                              "Instruções (Texto de Responsabilidade do Beneficiário)", "1234/123456"})
        EXPECT_NE(texto.find(parte), std::string::npos) << parte;
    EXPECT_EQ(texto.find("CIP"), std::string::npos);
    EXPECT_EQ(texto.find("Caixa Econ. Federal"), std::string::npos);
    const std::string linha = t.CodigoBarra().LinhaDigitavel();
    std::size_t vezes = 0;
    // The search resumes one character after each hit, so every occurrence is counted.
    for (std::size_t p = texto.find(linha); p != std::string::npos; p = texto.find(linha, p + 1))
        ++vezes;
    // Two occurrences match the two items filled in the first test; a third would mean that the
    // hidden one was printed.
    EXPECT_EQ(vezes, 2u);
    std::filesystem::remove_all(pasta);
}
