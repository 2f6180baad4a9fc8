/*
 * Checks the slip form used for bank 399 when a title is not registered, and the slip and barcode
 * pictures. The form tests follow a title from its data to filled items, then to report pages and
 * PDF text, and confirm that the choice of form depends on the registration flag. The picture
 * tests work backwards: Runs measures the bars along one pixel row, and the widths are turned into
 * a pattern that must give back the original code. Titulo399 supplies the title to all of them
 * except the layout, sum and plain barcode tests.
 */
#include "finance/gbBoleto5SemRegistro.h"

#include "tests/finance/BoletoSupport.h"

#include "platform/report/Render.h"
#include "platform/text/ConvertError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

using namespace gbCobranca;
using boleto_testing::TituloModelo;
using boleto_testing::PdfText;
using boleto_testing::DecodeInterleaved2of5;
using boleto_testing::SemTela;
using gbBoleto5SemRegistro::TBoletoSemRegistro;
using platform::report::Picture;
using platform::report::Px;

namespace {

TgbTitulo Titulo399()
{
    TgbTitulo t = TituloModelo("399");
    t.Cedente.ContaBancaria.DigitoConta = "2";
    // Zero marks the title as unregistered, which is what makes BoletoDoTitulo choose
    // TBoletoSemRegistro; tests of the general form set it to 1.
    t.CobrancaRegistrada = 0;
    t.DataJuliana = "0365";
    t.Cedente.NumeroCPFCGC = "12345678000195";
    t.Cedente.Endereco.Rua = "Rodovia BR 364, km 12";
    t.Cedente.Endereco.Complemento = "Cuiabá - MT";
    t.Sacado.TipoInscricao = tiPessoaFisica;
    t.Sacado.NumeroCPFCGC = "12345678909";
    t.Carteira = "CNR";
    t.Parcela = "2/3";
    // Four decimal places are implied: 29529500 prints as 2.952,95 and enters the barcode as
    // 0000295295.
    t.ValorDocumento = Currency::FromScaled(29529500);
    t.ValorCobrado = Currency::FromScaled(29529500);
    return t;
}

// The widths of the dark and light runs of a picture's row between two columns,
// starting at its first dark pixel.
std::vector<int> Runs(const Picture& p, int y, int from, int to)
{
    std::vector<int> runs;
    int x = from;
    // Skipping the light margin makes the first run a bar, so even indexes are bars and odd ones
    // are spaces. A row with no dark pixel gives an empty result.
    while (x < to && !p.IsDark(x, y))
        ++x;
    while (x < to) {
        const bool dark = p.IsDark(x, y);
        int n = 0;
        // The first pixel always matches its own colour, so each pass moves on by at least one and
        // the outer loop ends.
        while (x < to && p.IsDark(x, y) == dark) {
            ++n;
            ++x;
        }
        runs.push_back(n);
    }
    // Runs alternate from a dark one, so an even count ends in a light run. Dark 3, light 1, dark
    // 1, light 20 becomes 3, 1, 1; an odd count already ends on a bar and is kept whole.
    if (!runs.empty() && runs.size() % 2 == 0)
        runs.pop_back();  // the light margin after the last bar
    return runs;
}

}

TEST(HsbcSlipForm, FillsTheBlocksWithTheOlderVocabularyAndTheInstalment)
{
    TgbTitulo t = Titulo399();
    t.ImprimeFichaRegistro = tSim;
    t.ImprimeComprovanteEntrega = aSim;
    t.Cedente.ContaBancaria.BancoCorrespondente = "320";
    // The company name differs from the model's Nome, so the checks can tell which of the two each
    // item prints: the name boxes use Nome, the added instruction line uses RazaoSocial.
    t.Cedente.RazaoSocial = "Frigorífico Modelo S.A.";
    t.Cedente.Endereco.Numero = "100";
    t.Cedente.Endereco.CEP = "78000123";
    TBoletoSemRegistro b;
    gbBoleto5SemRegistro::PrepararBoletoSemRegistro(t, b);
    struct Case {
        const char* item;
        const char* texto;
    };
    // The same data is not printed alike in each block: the receipt's beneficiary name carries the
    // CNPJ, the delivery receipt's does not. The empty texts are also part of the form, since it
    // leaves those boxes blank.
    const Case cases[] = {
        {"txtCodigoBanco", "399-9"},
        {"txtCodigoBanco3", "399-9"},
        {"txtCodigoBancoEntrega", "399-9"},
        {"txtNomeBanco2", "HSBC"},
        {"lblLocalPagamento3", "Local de Pagamento (Pagar preferencialmente em agência do HSBC)"},
        {"txtLocalPagamento", "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"},
        {"txtParcela", "2/3"},
        {"txtParcela2", "2/3"},
        {"txtParcela3", "2/3"},
        {"txtDataVencimento3", "05/02/2011"},
        {"txtNomeCedente", "FRIGORÍFICO MODELO LTDA      CNPJ: 12345678000195"},
        {"txtNomeCedenteEntrega", "FRIGORÍFICO MODELO LTDA"},
        {"txtAgenciaCodigoCedente3", "1234567"},
        {"txtNossoNumero2", "75896452"},
        {"txtCarteira3", "CNR"},
        {"txtEspecieMoeda", "REAL"},
        {"txtEspecieMoedaEntrega", "REAL"},
        {"txtEspecieDocumento3", ""},
        {"txtAceite", ""},
        {"txtDataProcessamento3", ""},
        {"txtCodigoBaixa3", ""},
        {"txtValorDocumento", "2.952,95"},
        {"txtValorCobrado3", "2.952,95"},
        {"txtValorDescontoAbatimento", ""},
        {"txtSacadoCPFCGC3", "CPF: 123.456.789-09"},
        {"txtCedenteRuaNumeroComplementoBairro", "Rodovia BR 364, km 12"},
        {"txtCedenteCEPEstado", "Cuiabá - MT"},
        {"lblReciboSacado", "Recibo do Sacado"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(b.Item(c.item).text, c.texto) << c.item;
    EXPECT_EQ(b.Item("txtLinhaDigitavel3").text, t.CodigoBarra().LinhaDigitavel());
    // Parts of the title can be read in the code: after 399, 9 and the check digit 1 come the due
    // factor 4869, the amount 0000295295 and the beneficiary code 1234567. DataJuliana, 0365,
    // stands just before the final 2.
    EXPECT_EQ(b.Item("imgCodigoBarras3").text, "39991486900002952951234567000000007589603652");
    // A fiduciary correspondent adds the beneficiary's company and address, without the assignment line.
    const std::vector<std::string> instrucoes = {"Não receber após o vencimento",
        "Frigorífico Modelo S.A. CNPJ: 12345678000195", "Rodovia BR 364, km 12, 100 - 78000123   "};
    EXPECT_EQ(b.txtInstrucoes, instrucoes);
    EXPECT_EQ(b.Titulo, "Cobrança - 1234/1 - HSBC - Sacado: Açougue São José");
    // The HSBC logo beside the name in every block; Banco Real's stays hidden.
    for (const char* logo : {"imgNomeBancoEntregaReal", "imgNomeBancoReal", "imgNomeBancoReal2", "imgNomeBancoReal3"})
        EXPECT_FALSE(b.Item(logo).visible) << logo;
    for (const char* logo : {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"})
        EXPECT_TRUE(b.Item(logo).visible) << logo;

    // A second title and a fresh form keep the first case's correspondent and instalment out of
    // these checks. Here the correspondent is joined to the beneficiary's name, and an empty
    // instalment leaves its boxes blank.
    TgbTitulo daycoval = Titulo399();
    daycoval.Cedente.ContaBancaria.BancoCorrespondente = "707";
    daycoval.Parcela.clear();
    TBoletoSemRegistro d;
    gbBoleto5SemRegistro::PrepararBoletoSemRegistro(daycoval, d);
    EXPECT_EQ(d.Item("txtNomeCedente3").text, "FRIGORÍFICO MODELO LTDA / BANCO DAYCOVAL S.A");
    EXPECT_EQ(d.Item("txtParcela").text, "");
    EXPECT_EQ(d.Item("txtParcela3").text, "");
}

TEST(HsbcSlipForm, LayoutHasItsOwnBlocksAndNoCipBoxes)
{
    TBoletoSemRegistro b;
    EXPECT_DOUBLE_EQ(b.QRSubDetail1().height, Px(388));
    EXPECT_DOUBLE_EQ(b.bandDetalhe().height, Px(378));
    struct Case {
        const char* item;
        int x, y, w, h;
    };
    // Positions and sizes are in pixels and Px turns them into report units. Items of the
    // registration form add the 388 of the block above, so txtInstrucoes2 sits at 388 + 140 = 528.
    const Case cases[] = {
        {"txtParcela", 519, 46, 78, 17},
        {"txtParcela2", 519, 388 + 43, 78, 18},
        {"txtDataVencimento", 615, 46, 98, 17},
        {"txtCedenteRuaNumeroComplementoBairro", 8, 86, 475, 15},
        {"txtCedenteCEPEstado", 8, 100, 475, 15},
        {"txtDataDocumento", 1, 126, 117, 15},
        {"txtInstrucoes", 7, 174, 502, 105},
        {"txtInstrucoes2", 8, 388 + 140, 502, 105},
        {"txtSacadoCEPBairroCidadeEstado2", 38, 388 + 280, 469, 16},
        {"lblReciboSacado", 406, 14, 296, 19},
        {"txtLinhaDigitavel3", 224, 17, 481, 19},
        {"imgCodigoBarras3", 0, 316, 389, 49},
        {"txtNomeBancoEntrega", 2, 5, 137, 29},
        {"txtSacadoNomeEntrega", 3, 73, 291, 15},
        {"imgNomeBanco03", 17, 6, 108, 27},
    };
    for (const Case& c : cases) {
        const auto& e = b.Item(c.item);
        EXPECT_DOUBLE_EQ(e.left, Px(c.x)) << c.item;
        EXPECT_DOUBLE_EQ(e.top, Px(c.y)) << c.item;
        EXPECT_DOUBLE_EQ(e.width, Px(c.w)) << c.item;
        EXPECT_DOUBLE_EQ(e.height, Px(c.h)) << c.item;
    }
    EXPECT_EQ(b.Legenda("Sacado", 1).text, "Sacado");
    EXPECT_DOUBLE_EQ(b.Legenda("Comprovante de Entrega", 1).left, Px(223));
    EXPECT_DOUBLE_EQ(b.Legenda("CNR - COBRANÇA NÃO REGISTRADA", 2).top, Px(14));
    // Legenda looks a caption up by text and block number, and throws logic_error when the block
    // has none. Item looks up by name and throws runtime_error, so the two need different
    // expectations.
    for (int bloco = 2; bloco <= 4; ++bloco)
        EXPECT_THROW(b.Legenda("CIP", bloco), std::logic_error) << bloco;
    EXPECT_THROW(b.Item("txtCIP"), std::runtime_error);
    // Only the payer's receipt prints the beneficiary's address.
    EXPECT_THROW(b.Item("txtCedenteCEPEstado2"), std::runtime_error);
    // A new form starts with the registration block hidden; SetFichaRegistro shows its items
    // together, logo included.
    EXPECT_FALSE(b.Item("txtParcela2").visible);
    b.SetFichaRegistro(true);
    EXPECT_TRUE(b.Item("txtParcela2").visible);
    EXPECT_TRUE(b.Item("imgNomeBanco2").visible);
}

TEST(HsbcSlipForm, PdfOfATitleWithoutRegistrationUsesTheHsbcFormAndItsBarsDecode)
{
    TgbTitulo t = Titulo399();
    const std::unique_ptr<gbBoleto5::TBoleto> boleto = gbBoleto5::BoletoDoTitulo(t);
    // The cast gives null for any other form class, and the test stops, as the remaining checks
    // describe only this form.
    ASSERT_NE(dynamic_cast<TBoletoSemRegistro*>(boleto.get()), nullptr);
    const auto pages = boleto->Relatorio.Prepare();
    ASSERT_EQ(pages.size(), 1u);
    std::string barras;
    // The bars are taken from the laid-out page rather than from the title, so the decoding below
    // tests what would be printed. With no barcode item the string stays empty and the comparison
    // fails.
    for (const auto& item : pages[0].items)
        if (item.kind == platform::report::ItemKind::Barcode)
            barras = item.bars;
    EXPECT_EQ(DecodeInterleaved2of5(barras), "39991486900002952951234567000000007589603652");

    // The process id in the folder name keeps runs at the same time from deleting each other's
    // files.
    const auto pasta = std::filesystem::temp_directory_path() / ("hsbc_slip_test_" + std::to_string(getpid()));
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    std::vector<std::string> mensagem;
    SemTela semTela;
    const std::string texto = PdfText(gbBoleto5::GerarPDF(t, "X", "A", mensagem, pasta.string(), semTela));
    for (const char* parte : {"CNR - COBRANÇA NÃO REGISTRADA", "Recibo do Sacado", "399-9", "Parcela", "2/3", "REAL",
             "Local de Pagamento (Pagar preferencialmente em agência do HSBC)", "Rodovia BR 364, km 12",
             "Cuiabá - MT", "Agência/Código Cedente", "CPF/CNPJ do Sacado", "banco sacado.",
             "Autenticação mecânica - Ficha de Compensação", "2.952,95"})
        EXPECT_NE(texto.find(parte), std::string::npos) << parte;
    EXPECT_NE(texto.find(t.CodigoBarra().LinhaDigitavel()), std::string::npos);
    // This form keeps the older wording, Cedente and Sacado, so the newer term must not appear
    // anywhere in its text.
    EXPECT_EQ(texto.find("Beneficiário"), std::string::npos);
    // GerarPDF fills the list passed to it with the title's instruction lines, here just one.
    EXPECT_EQ(mensagem, std::vector<std::string>{"Não receber após o vencimento"});
    std::filesystem::remove_all(pasta);

    // With registration the general form serves bank 399.
    TgbTitulo registrado = Titulo399();
    registrado.CobrancaRegistrada = 1;
    registrado.Cedente.ContaBancaria.DigitoConta = "25";
    const std::unique_ptr<gbBoleto5::TBoleto> geral = gbBoleto5::BoletoDoTitulo(registrado);
    EXPECT_EQ(dynamic_cast<TBoletoSemRegistro*>(geral.get()), nullptr);
    // The general form fills the document kind, acceptance and write-off boxes that the
    // unregistered form leaves blank.
    EXPECT_EQ(geral->Item("txtEspecieDocumento").text, "PD");
    EXPECT_EQ(geral->Item("txtAceite").text, "N");
    EXPECT_NE(geral->Item("txtCodigoBaixa").text, "");
}

TEST(HsbcSlipForm, ModuloHsbcAddsTheThreeNumbers)
{
    // The second check digit of a CNR document code is taken over the sum of the nosso
    // número with its first digit and type, the beneficiary code and the due date as ddmmyy.
    struct Case {
        const char* a;
        const char* b;
        const char* c;
        const char* soma;
    };
    // In the first row 23910476184 + 8351202 + 40708 = 23918868094, so the leading zero of the
    // date has no weight. The others show the decimal comma, a negative term, a whole result
    // without decimals, and 0,1 + 0,2 giving exactly 0,3.
    const Case cases[] = {
        {"23910476184", "8351202", "040708", "23918868094"},
        {"0", "0", "0", "0"},
        {"1,5", "2,25", "-0,75", "3"},
        {"0,1", "0,2", "0", "0,3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gbBoleto5::ModuloHsbc(c.a, c.b, c.c), c.soma) << c.a << " " << c.b << " " << c.c;
    // A part that is not a number raises an error instead of counting as zero.
    EXPECT_THROW(gbBoleto5::ModuloHsbc("12", "x", "3"), platform::text::ConvertError);
}

TEST(SlipPictures, SlipAndCompensationPartAreOneBitPicturesWithTheBars)
{
    TgbTitulo t = Titulo399();
    t.CobrancaRegistrada = 1;
    t.Cedente.ContaBancaria.DigitoConta = "25";
    t.ImprimeFichaRegistro = tSim;
    const std::string codigo = t.CodigoBarra().Codigo;
    const Picture boleto = gbBoleto5::ImagemBoleto(t);
    EXPECT_EQ(boleto.Width(), 794);
    EXPECT_EQ(boleto.Height(), 1123);
    EXPECT_TRUE(boleto.Monochrome());
    const std::string png = boleto.PngBytes();
    // In a PNG these bytes follow the 8-byte signature, the header chunk's length and type (4
    // each), and the width and height (4 each): 8 + 8 + 8 = 24.
    EXPECT_EQ(static_cast<int>(png[24]), 1);  // bit depth
    EXPECT_EQ(static_cast<int>(png[25]), 0);  // grey

    // The bars sit 19 + 367 + 339 pixels down, 38 from the left, 415 wide and 49 high.
    const std::vector<int> runs = Runs(boleto, 725 + 340, 38, 460);
    // Interleaved 2 of 5 has five elements per digit, plus four to start and three to stop: 44 * 5
    // + 7 = 227. Any other count means the row missed the bars or merged some, and decoding would
    // be pointless.
    ASSERT_EQ(runs.size(), 227u);
    std::string elementos;
    for (int w : runs)
        elementos += w >= 2 ? 'w' : 'n';
    EXPECT_EQ(DecodeInterleaved2of5(elementos), codigo);

    const Picture ficha = gbBoleto5::ImagemFichaCompensacao(t);
    EXPECT_EQ(ficha.Width(), 794);
    EXPECT_EQ(ficha.Height(), 1123 - 719);
    // The bars, stretched by 794 / 727, keep their count.
    EXPECT_EQ(Runs(ficha, 340, 0, 500).size(), 227u);
    // Nothing of the registration form above the cut is in it: its first row is light.
    bool escuro = false;
    for (int x = 0; x < ficha.Width(); ++x)
        escuro = escuro || ficha.IsDark(x, 0);
    EXPECT_FALSE(escuro);
    // With the variable set, both pictures are saved for viewing, its value serving as the start
    // of their file names; otherwise nothing is written.
    if (const char* guardar = std::getenv("TALVO_KEEP_SLIP_PICTURE")) {
        boleto.SavePng(std::string(guardar) + "_boleto.png");
        ficha.SavePng(std::string(guardar) + "_ficha.png");
    }
}

TEST(SlipPictures, BarcodePictureHasTheElementWidthsOfItsPattern)
{
    TgbCobCodBar barras;
    barras.Codigo = "39991486900002952951234567000000007589603652";
    const Picture imagem = barras.Imagem();
    // The width follows from the pattern: a digit has three narrow elements of 1 pixel and two
    // wide ones of 3, which is 9, so 44 digits take 396. The start adds 4 and the stop 5, giving
    // 405 with no margin.
    EXPECT_EQ(imagem.Width(), 405);
    EXPECT_EQ(imagem.Height(), 50);
    std::string padrao;
    for (int w : Runs(imagem, 0, 0, imagem.Width()))
        padrao += w == 3 ? '1' : w == 1 ? '0' : '?';
    EXPECT_EQ(padrao, barras.PadraoBarras());
    // The first and last rows are both dark at the left edge, so the first bar spans the full
    // height.
    for (int y : {0, 49})
        EXPECT_TRUE(imagem.IsDark(0, y));

    // A code with a letter cannot be drawn as bars. Imagem must still return a picture of the
    // usual height with something visible on it, hence the count of dark pixels instead of a
    // comparison with a pattern.
    barras.Codigo = "12a4";
    const Picture erro = barras.Imagem();
    EXPECT_EQ(erro.Height(), 50);
    EXPECT_GT(erro.Width(), 10);
    int escuros = 0;
    for (int y = 0; y < erro.Height(); ++y)
        for (int x = 0; x < erro.Width(); ++x)
            escuros += erro.IsDark(x, y);
    EXPECT_GT(escuros, 20);
}
