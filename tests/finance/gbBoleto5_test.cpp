/*
 * Builds slip forms from a title and checks four results: the texts and visibility of the form's
 * named items, the laid-out pages, the PDF read back as text, and what reaches the preview or the
 * printer. A test takes a model title, changes what it needs and hands it to PrepararBoleto, which
 * fills a TBoleto, or to GerarPDF, which goes on to write the file. Item names end in a block
 * suffix: none for the payer's receipt, 2 for the registration form, 3 for the compensation slip,
 * Entrega for the delivery receipt. The output tests swap the process-wide spooler settings for
 * shell commands and must put them back afterwards.
 */
#include "finance/gbBoleto5.h"
#include "finance/gbBoleto021.h"
#include "platform/report/Render.h"

#include "tests/finance/BoletoSupport.h"

#include "platform/os/Files.h"
#include "platform/print/Port.h"
#include "platform/text/DateTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <unistd.h>

using namespace gbCobranca;
using boleto_testing::TituloModelo;
using boleto_testing::PdfText;
using boleto_testing::DecodeInterleaved2of5;
using boleto_testing::SemTela;
using platform::text::EncodeDateTime;

namespace {

// Returned by value, so a test can change its own title without touching the others.
TgbTitulo Titulo237()
{
    TgbTitulo t = TituloModelo("237");
    TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    conta.DigitoAgencia = "0";
    conta.BancoCorrespondente = "229";
    t.Cedente.DigitoCodigoCedente = "8";
    t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.NumeroCPFCGC = "12345678000195";
    t.Sacado.Endereco.CEP = "78000123";
    t.Carteira = "09";
    // Currency counts ten-thousandths: 12345000 prints as 1.234,50, and the 15000 of interest
    // below as 1,50.
    t.ValorDocumento = Currency::FromScaled(12345000);
    t.GeraObsevacaoPadraoVariaveis = 1;
    t.ValorMoraJuros = Currency::FromScaled(15000);
    return t;
}

// Passed to GerarPDF by the tests that look at the file alone; the preview tests pass a recording
// object instead.
SemTela semTela;

}

TEST(GeneralSlipForm, FillsTheBlocksFromTheTitle)
{
    TgbTitulo t = Titulo237();
    gbBoleto5::TBoleto boleto;
    gbBoleto5::PrepararBoleto(t, boleto);
    EXPECT_EQ(boleto.Item("txtCodigoBanco").text, "237-2");
    EXPECT_EQ(boleto.Item("lblLocalPagamento3").text, "Local de Pagamento");
    EXPECT_EQ(boleto.Item("txtValorDocumento3").text, "1.234,50");
    // The box shows the name in capitals while the report title below keeps its mixed case. The
    // accented letters have to change too, which a plain ASCII conversion would not do.
    EXPECT_EQ(boleto.Item("txtSacadoNome").text, "AÇOUGUE SÃO JOSÉ");
    EXPECT_EQ(boleto.Item("txtSacadoCPFCGC3").text, "CNPJ: 12.345.678/0001-95");
    // The digits come from the same title, so the test follows the barcode rules without repeating
    // a literal line.
    EXPECT_EQ(boleto.Item("txtLinhaDigitavel3").text, t.CodigoBarra().LinhaDigitavel());
    EXPECT_FALSE(boleto.Item("txtLinhaDigitavel").visible);
    EXPECT_FALSE(boleto.QRBandComprovanteEntrega().visible);
    // The whole list is compared, so order counts as well: the interest line, with its 1,50 taken
    // from ValorMoraJuros, precedes the title's own instruction.
    const std::vector<std::string> instrucoes = {"Cobrar juros de R$ 1,50 por dia de atraso",
                                                 "Não receber após o vencimento"};
    EXPECT_EQ(boleto.txtInstrucoes, instrucoes);
    EXPECT_EQ(boleto.Titulo, " Cobrança - 1234/1  BRADESCO S.A. - Sacado: Açougue São José");
}

TEST(GeneralSlipForm, PayerLinesShowTheStoredDocumentAndStreetNumberAndComplementWithTheirSeparators)
{
    struct Case {
        const char* documento; const char* rua; const char* numero; const char* complemento; const char* cnpj;
        const char* linha;
    };
    // The separators stay even when the parts are empty. Street, comma and blank, number, three
    // blanks, complement: with the last two parts empty, "820" is followed by a comma and 1 + 3 =
    // 4 blanks.
    const Case cases[] = {
        // a company's number as the receivable fills it: 15 digits, the first a padding zero
        {"061222333000107", "Rua das Palmeiras 820", "", "", "CNPJ: 61.222.333/0001-07", "RUA DAS PALMEIRAS 820,    "},
        {"12345678000195", "Rua das Palmeiras", "820", "sala 4", "CNPJ: 12.345.678/0001-95", "RUA DAS PALMEIRAS, 820   SALA 4"},
    };
    for (const auto& c : cases) {
        TgbTitulo t = Titulo237();
        t.Sacado.NumeroCPFCGC = c.documento;
        t.Sacado.Endereco.Rua = c.rua;
        t.Sacado.Endereco.Numero = c.numero;
        t.Sacado.Endereco.Complemento = c.complemento;
        gbBoleto5::TBoleto boleto;
        gbBoleto5::PrepararBoleto(t, boleto);
        // The fourteen digits are cut 2-3-3-4-2, so 12345678000195 becomes 12.345.678/0001-95. The
        // streamed input names the failing row.
        EXPECT_EQ(boleto.Item("txtSacadoCPFCGC3").text, c.cnpj) << c.documento;
        EXPECT_EQ(boleto.Item("txtSacadoRuaNumeroComplemento").text, c.linha) << c.rua;
    }
}

TEST(GeneralSlipForm, MissingDateLeavesItsBoxBlankAndOnlyThePayersReceiptWritesBeneficiarioWithoutAccent)
{
    TgbTitulo t = Titulo237();
    // A default DateTime stands for no date, and the boxes must come out empty instead of showing
    // the calendar's zero day.
    t.DataDocumento = DateTime();
    // Switches the registration form on, so that block 2 is among the printed blocks the loop
    // looks at.
    t.ImprimeFichaRegistro = tSim;
    gbBoleto5::TBoleto boleto;
    gbBoleto5::PrepararBoleto(t, boleto);
    // Each pair is a block suffix and the legend expected there; the suffix is appended to the
    // item's base name, as in "txtDataDocumento" + "2".
    const std::pair<const char*, const char*> blocos[] = {
        {"", "Agência/Código Beneficiario"}, {"2", "Agência/Código Beneficiário"}, {"3", "Agência/Código Beneficiário"}};
    for (const auto& [bloco, legenda] : blocos) {
        EXPECT_EQ(boleto.Item(std::string("txtDataDocumento") + bloco).text, "") << bloco;
        EXPECT_EQ(boleto.Item(std::string("lblAgenciaCodigoCedente") + bloco).text, legenda) << bloco;
    }
    // The due date is still set, so blanking one missing date must not blank the other.
    EXPECT_EQ(boleto.Item("txtDataVencimento").text, "05/02/2011");
}

// The bank's logo shows in each printed block: alone it takes the place of the bank's name; beside the
// name (399) the name keeps its design size; without a logo the name is bold at 8 points for 004, else 10.
TEST(GeneralSlipForm, TheBanksLogoShowsInEachPrintedBlockAndDecidesTheName)
{
    // One row per bank: the logo's base name (empty for none), whether the bank's name is printed,
    // and the name's size in points on the delivery receipt and on the compensation slip. The
    // sizes of 341 are not compared, because its name is not printed.
    struct Case {
        const char* banco;
        const char* logo;
        bool nome;
        double pontosEntrega, pontos;
    };
    const Case cases[] = {{"341", "imgLogoItau", false, 9, 10}, {"399", "imgLogoHSBC", true, 9, 10},
                          {"004", "", true, 8, 8}, {"237", "", true, 10, 10}};
    for (const Case& c : cases) {
        // Without the registration form, block 2 must show no logo, so the expected list is one
        // entry shorter.
        for (bool ficha : {true, false}) {
            TgbTitulo t = TituloModelo(c.banco);
            if (std::string(c.banco) == "399")
                t.Cedente.ContaBancaria.DigitoConta = "25";  // its registered free field takes two digits
            t.ImprimeComprovanteEntrega = aSim;
            t.ImprimeFichaRegistro = ficha ? tSim : tNao;
            gbBoleto5::TBoleto boleto;
            gbBoleto5::PrepararBoleto(t, boleto);
            std::vector<std::string> logos;
            // Collects by the common prefix and not by the expected name, so another bank's logo
            // left visible in these bands also fails the comparison.
            for (const auto* band : {&boleto.Relatorio.title, &boleto.Relatorio.detail, &boleto.Relatorio.summary})
                for (const auto& e : band->elements)
                    if (e.name.starts_with("imgLogo") && e.visible)
                        logos.push_back(e.name);
            // For 341 with the registration form this gives imgLogoItauEntrega, imgLogoItau,
            // imgLogoItau2 and imgLogoItau3; without it, imgLogoItau2 drops out.
            std::vector<std::string> esperados;
            if (*c.logo)
                for (const char* sufixo : {"Entrega", "", "2", "3"})
                    if (ficha || std::string(sufixo) != "2")
                        esperados.push_back(c.logo + std::string(sufixo));
            // The bands yield the logos in layout order and the suffix loop in its own, so both
            // lists are sorted before they are compared.
            std::sort(logos.begin(), logos.end());
            std::sort(esperados.begin(), esperados.end());
            EXPECT_EQ(logos, esperados) << c.banco << " ficha " << ficha;
            // Where the logo replaces the name, the name items must be empty texts.
            const std::string nome = c.nome ? t.Cedente.ContaBancaria.Banco.Nome() : "";
            for (const char* item : {"txtNomeBancoEntrega", "txtNomeBanco", "txtNomeBanco2", "txtNomeBanco3"}) {
                if (ficha || std::string(item) != "txtNomeBanco2") {
                    EXPECT_EQ(boleto.Item(item).text, nome) << c.banco << " " << item;
                }
            }
            if (c.nome) {
                EXPECT_EQ(boleto.Item("txtNomeBancoEntrega").font.size, c.pontosEntrega) << c.banco;
                EXPECT_EQ(boleto.Item("txtNomeBanco3").font.size, c.pontos) << c.banco;
            }
        }
    }
}

// The cut lines under blocks 1, 2 and 3 are dotted, two pixels high, and no other rule is; the bank
// code box has a rule on each side, which follows the box where a bank's form moves it.
TEST(GeneralSlipForm, CutLinesAreDottedAndTheCodeBoxHasItsSideRules)
{
    using platform::report::Px;
    gbBoleto5::TBoleto boleto;
    // Positions in block 2 are counted from this height: its cut line is expected 333 pixels below
    // it and the side rule of its code box 1 pixel below.
    const double ficha = boleto.AlturaRecibo();
    std::vector<double> cortes;
    // The bands are visited from top to bottom, and the comparison of cortes below depends on that
    // order.
    for (const auto* band : {&boleto.Relatorio.title, &boleto.Relatorio.detail, &boleto.Relatorio.summary})
        for (const auto& e : band->elements)
            if (e.kind == platform::report::ElementKind::Line && e.dotted) {
                EXPECT_DOUBLE_EQ(e.line_width, Px(2));
                EXPECT_DOUBLE_EQ(e.width, Px(721));
                cortes.push_back(e.top);
            }
    // Vectors compare their doubles exactly. That works while the expected values go through the
    // same Px conversion as the form's; a rounded literal could miss by the last bit.
    EXPECT_EQ(cortes, (std::vector<double>{Px(173), Px(343), Px(ficha + 333)}));
    EXPECT_DOUBLE_EQ(boleto.Item("txtCodigoBancoEntregaRegraEsquerda").left, Px(141));
    EXPECT_DOUBLE_EQ(boleto.Item("txtCodigoBancoRegraEsquerda").left, Px(136));
    EXPECT_DOUBLE_EQ(boleto.Item("txtCodigoBanco2RegraDireita").left, Px(220));
    EXPECT_DOUBLE_EQ(boleto.Item("txtCodigoBanco2RegraDireita").top, Px(ficha + 1));
    EXPECT_DOUBLE_EQ(boleto.Item("txtCodigoBanco3RegraDireita").height, Px(30));
    // This form puts its code box elsewhere: the left rule is expected at 135 pixels, against 136
    // on the general form.
    gbBoleto021::TBoleto021 banestes;
    EXPECT_DOUBLE_EQ(banestes.Item("txtCodigoBancoRegraEsquerda").left, Px(135));
    EXPECT_DOUBLE_EQ(banestes.Item("txtCodigoBancoRegraDireita").top, Px(6));
}

// The instructions are justified on the payer's receipt and the compensation slip, left-aligned on the
// registration form; a memo cut at the lines its box holds keeps the breaks of its lines soft, so that
// they still stretch.
TEST(GeneralSlipForm, InstructionsAreJustifiedOnTheReceiptAndTheSlipOnly)
{
    using platform::report::Align;
    TgbTitulo t = Titulo237();
    t.ImprimeFichaRegistro = tSim;
    // Twelve texts, each too long for one line, are more than the box can hold, so the memo is
    // really cut.
    for (int i = 0; i < 12; ++i)
        t.Instrucoes.push_back("Após o vencimento cobrar multa de 2% e juros de mora de 1% ao mês, não receber após "
                               "trinta dias do vencimento do título");
    gbBoleto5::TBoleto boleto;
    gbBoleto5::PrepararBoleto(t, boleto);
    EXPECT_EQ(boleto.Item("txtInstrucoes").align, Align::Justify);
    EXPECT_EQ(boleto.Item("txtInstrucoes2").align, Align::Left);
    EXPECT_EQ(boleto.Item("txtInstrucoes3").align, Align::Justify);
    // Line breaks are looked up on the prepared pages, since it is there that the items carry
    // their wrapped lines.
    const auto paginas = boleto.Relatorio.Prepare();
    for (const char* nome : {"txtInstrucoes", "txtInstrucoes3"}) {
        // Points into paginas, which must therefore stay alive and unchanged until the checks
        // below are done.
        const platform::report::Item* memo = nullptr;
        for (const auto& pagina : paginas)
            for (const auto& item : pagina.items)
                if (item.name == nome)
                    memo = &item;
        ASSERT_NE(memo, nullptr) << nome;
        // One flag per laid-out line, true where the text was wrapped in mid-paragraph. Those are
        // the lines that justification stretches; a cut that turned them into hard breaks would
        // leave none.
        const auto partidas = std::count(memo->broken_lines.begin(), memo->broken_lines.end(), true);
        EXPECT_GE(partidas, 2) << nome << ": the long instructions' first lines are stretched";
        // Line count times line height may not exceed the box; the 1e-9 absorbs floating-point
        // rounding when the lines fill it exactly.
        EXPECT_LE(static_cast<double>(memo->broken_lines.size()) * platform::report::LineHeight(memo->font),
                  memo->height + 1e-9)
            << nome << ": only the lines its box holds";
    }
}

// A number made up of zeros is refused like an empty one, and the message quotes the value as it
// was given.
TEST(GeneralSlipForm, RefusesAnEmptyOrZeroNossoNumero)
{
    for (const char* nosso : {"", "000"}) {
        TgbTitulo t = Titulo237();
        t.NossoNumero = std::string(nosso);
        gbBoleto5::TBoleto boleto;
        try {
            gbBoleto5::PrepararBoleto(t, boleto);
            // Reached when nothing was thrown; without this line a form that accepted the number
            // would pass the test.
            ADD_FAILURE() << nosso;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Nosso Número em branco ou Inválido (" + std::string(nosso) + ")!");
        }
    }
}

TEST(GeneralSlipForm, PdfShowsItsTextsAndItsBarcodeDecodesToTheDigits)
{
    TgbTitulo t = Titulo237();
    t.ImprimeComprovanteEntrega = aSim;
    gbBoleto5::TBoleto boleto;
    gbBoleto5::PrepararBoleto(t, boleto);
    const auto pages = boleto.Relatorio.Prepare();
    // With the delivery receipt switched on, the slip still has to fit a single page.
    ASSERT_EQ(pages.size(), 1u);
    const platform::report::Item* barras = nullptr;
    for (const auto& item : pages[0].items)
        if (item.kind == platform::report::ItemKind::Barcode)
            barras = &item;
    ASSERT_NE(barras, nullptr);
    // Reads the digits back from the bars themselves, so a wrong bar pattern fails even if the
    // code string is right.
    EXPECT_EQ(DecodeInterleaved2of5(barras->bars), t.CodigoBarra().Codigo);

    const auto pasta = std::filesystem::temp_directory_path() / "slip_form_test";
    // Leftovers of an interrupted run are removed first, because the folder name is the same in
    // each run.
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    std::vector<std::string> mensagem = {"old line"};
    // "X" is neither the "V" nor the "I" with which the output tests below preview and print.
    const std::string arquivo = gbBoleto5::GerarPDF(t, "X", "A", mensagem, pasta.string(), semTela);
    EXPECT_EQ(mensagem.size(), 2u);
    const std::string texto = PdfText(arquivo);
    for (const char* parte : {"Comprovante de Entrega", "Recibo do Pagador", "237-2", "1.234,50",
                              "Autenticação mecânica - Ficha de Compensação", "AÇOUGUE SÃO JOSÉ"})
        EXPECT_NE(texto.find(parte), std::string::npos) << parte;
    EXPECT_NE(texto.find(t.CodigoBarra().LinhaDigitavel()), std::string::npos);
    std::filesystem::remove_all(pasta);
}

TEST(SlipPdfName, CleansTheNumbersAndNeverOverwrites)
{
    TgbTitulo t = Titulo237();
    t.NossoNumero = "123";
    t.NumeroDocumento = "4/5:6";
    // The name is "Tit", the 123, the document number with / and : turned into hyphens (4-5-6),
    // then day, month, year and time: 14122026 and 090507.
    EXPECT_EQ(gbBoleto5::NomeArquivoPDF(t, EncodeDateTime(2026, 12, 14, 9, 5, 7)), "Tit1234-5-614122026090507.pdf");

    const auto pasta = std::filesystem::temp_directory_path() / "slip_name_test";
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    // The clock stands still for both calls, so the second would arrive at the same file name as
    // the first. The guard below is declared after the clock and is thus destroyed before it.
    platform::text::SettableClock relogio(EncodeDateTime(2026, 12, 14, 9, 5, 7));
    platform::text::ScopedClock usando(relogio);
    std::vector<std::string> mensagem;
    const std::string primeiro = gbBoleto5::GerarPDF(t, "X", "A", mensagem, pasta.string(), semTela);
    const std::string segundo = gbBoleto5::GerarPDF(t, "X", "A", mensagem, pasta.string(), semTela);
    EXPECT_NE(primeiro, segundo);
    EXPECT_TRUE(std::filesystem::exists(primeiro));
    EXPECT_TRUE(std::filesystem::exists(segundo));
    // The first file keeps the plain name; it is the second that has to give way.
    EXPECT_EQ(std::filesystem::path(primeiro).filename(), "Tit1234-5-614122026090507.pdf");
    std::filesystem::remove_all(pasta);
}

// Upper and lower case do not matter: "Meu_Pdf" wins over the later "OutraPDF". With no match, or
// no printers, the answer is an empty string.
TEST(SlipOutput, PdfPrinterIsTheFirstWhoseNameSaysPdf)
{
    EXPECT_EQ(gbBoleto5::SelecionarImpressoraPDF({"Laser", "Meu_Pdf", "OutraPDF"}), "Meu_Pdf");
    EXPECT_EQ(gbBoleto5::SelecionarImpressoraPDF({"Laser", "Matricial"}), "");
    EXPECT_EQ(gbBoleto5::SelecionarImpressoraPDF({}), "");
}

// The spooler and the printer list are stand-ins: the printed document lands in the test's folder.
class SlipOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        pasta_ = std::filesystem::temp_directory_path() / ("slip_output_" + std::to_string(getpid()));
        std::filesystem::create_directories(pasta_);
        // A copy, taken before the settings are changed, so that TearDown can restore them.
        salvo_ = platform::print::Spooler();
        // The path given last becomes $0 of the shell, and whatever arguments the spooler appends
        // become $@. They land one per line in impresso.args, while the document, read from
        // standard input, lands in impresso. With no arguments, printf still writes one empty
        // line.
        platform::print::Spooler().document_command = {
            "/bin/sh", "-c", "printf '%s\\n' \"$@\" > \"$0.args\"; cat > \"$0\"", (pasta_ / "impresso").string()};
        platform::print::Spooler().lpstat = {"/bin/sh", "-c",
            "printf 'Laser\\nmeu-pdf\\n'"};
    }
    void TearDown() override
    {
        // Without this, later tests in the process would go on printing into a folder that has
        // been deleted.
        platform::print::Spooler() = salvo_;
        std::filesystem::remove_all(pasta_);
    }
    // A missing file reads as an empty string, which is how the tests state that nothing was
    // printed.
    std::string Impresso(const std::string& sufixo = "") const
    {
        const auto arquivo = pasta_ / ("impresso" + sufixo);
        return std::filesystem::exists(arquivo) ? platform::os::ReadBinaryFile(arquivo) : std::string();
    }
    std::filesystem::path pasta_;
    platform::print::SpoolerSettings salvo_;
};

// Copies what it needs while ShowPreview runs and counts the calls. The zoom starts at Percent, so
// a WholePage found later must have come from the preview.
struct PreviewGravado : platform::report::ReportUi {
    int vezes = 0;
    int paginas = 0;
    platform::report::Zoom zoom = platform::report::Zoom::Percent;
    void ShowPreview(platform::report::Preview& preview) override
    {
        ++vezes;
        paginas = preview.PageCount();
        zoom = preview.ZoomMode();
    }
};

TEST_F(SlipOutputTest, OperationFirstLetterPrintsOrPreviewsAfterThePdf)
{
    TgbTitulo t = Titulo237();
    std::vector<std::string> mensagem;
    PreviewGravado ui;
    // An empty operation writes the PDF and neither previews nor prints.
    EXPECT_TRUE(std::filesystem::exists(gbBoleto5::GerarPDF(t, "", "M", mensagem, pasta_.string(), ui)));
    EXPECT_EQ(Impresso(), "");
    gbBoleto5::GerarPDF(t, "Visualizar", "M", mensagem, pasta_.string(), ui);
    EXPECT_EQ(ui.vezes, 1);
    EXPECT_EQ(ui.paginas, 1);
    EXPECT_EQ(ui.zoom, platform::report::Zoom::WholePage);
    EXPECT_EQ(Impresso(), "");
    // With "M" the document goes to the listed printer whose name contains pdf, hence the -d
    // meu-pdf among the arguments.
    gbBoleto5::GerarPDF(t, "Imprimir", "M", mensagem, pasta_.string(), ui);
    EXPECT_TRUE(Impresso().starts_with("%PDF"));
    EXPECT_EQ(Impresso(".args"), "-d\nmeu-pdf\n");
    gbBoleto5::GerarPDF(t, "I", "A", mensagem, pasta_.string(), ui);
    // With "A" no printer is named. The single line break is what printf leaves for an empty
    // argument list, and it replaces the arguments of the previous print.
    EXPECT_EQ(Impresso(".args"), "\n");
    EXPECT_EQ(ui.vezes, 1);
}

TEST_F(SlipOutputTest, PreviewAndPrintUseTheFormOfTheBank)
{
    TgbTitulo t = Titulo237();
    t.Cedente.ContaBancaria.Banco.SetCodigo("104");
    // The correspondent bank set by Titulo237 belongs to 237 and is cleared for 104.
    t.Cedente.ContaBancaria.BancoCorrespondente.clear();
    // Gathers the texts of the first page, enough to tell which bank's form was chosen.
    struct Tela : platform::report::ReportUi {
        std::string texto;
        void ShowPreview(platform::report::Preview& preview) override
        {
            for (const auto* item : preview.Pages()[0].Texts())
                texto += item->text + "\n";
        }
    } tela;
    gbBoleto5::Visualizar(t, tela);
    EXPECT_NE(tela.texto.find("SAC CAIXA"), std::string::npos);
    gbBoleto5::Imprimir(t);
    EXPECT_TRUE(Impresso().starts_with("%PDF"));
}
