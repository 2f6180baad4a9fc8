/*
 * Pins down the helpers the printouts share: padding, number texts, tax sums, masks, wrapping and
 * line printing, form numbers, the choice of port and one setting. The text helpers are called
 * directly with literal values, while form numbers and ports are read from rows inserted into the
 * test database. Print components get a scripted user interface, so pages can be examined in
 * memory.
 */
#include "printouts/KitImpressao.h"

#include "tests/core/CoreFixture.h"
#include "tests/platform/print/ScriptedPrintUi.h"

#include "platform/db/Errors.h"
#include "platform/os/Settings.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace KitImpressao;

TEST(KitImpressao, PaddingKeepsOrCutsAsEachRoutineSays)
{
    EXPECT_EQ(RetRec("12,50", 8), "   12,50");
    // Right-aligning never cuts: twelve characters in a field of eight come back whole, where the
    // five of 12,50 gain three blanks.
    EXPECT_EQ(RetRec("1.234.567,00", 8), "1.234.567,00");
    // Width counts characters, not bytes: these three letters take five bytes in UTF-8 and would
    // otherwise get no padding.
    EXPECT_EQ(AlinhaValorDireita("ção", 5), "  ção");
    EXPECT_EQ(AlinhaTextoDireita("abcdef", 3), "abcdef");
    EXPECT_EQ(RetSpace("ab", 4), "ab  ");
    // Padding on the right does cut, unlike the two routines above, and it cuts after whole
    // characters.
    EXPECT_EQ(RetSpace("açougue", 3), "aço");
    EXPECT_EQ(RetZero("42", 6), "000042");
    // Positions start at 1, and 0 is taken as the start. A count beyond the end gives what is
    // left, and a start beyond it gives an empty text.
    EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
    EXPECT_EQ(Copy("abcdef", 5, 10), "ef");
    EXPECT_EQ(Copy("abcdef", 9, 2), "");
}

TEST(KitImpressao, NumberTexts)
{
    EXPECT_EQ(TextoCFOP(" 6102 "), "6.102");
    EXPECT_EQ(TextoCFOP(""), "");
    EXPECT_EQ(TextoNumeroFormulario(42, false), "000042");
    EXPECT_EQ(TextoNumeroFormulario(1000001, false), "1000001");
    // With the flag set, a seven-digit number shows only its last six digits.
    EXPECT_EQ(TextoNumeroFormulario(1000001, true), "000001");
    struct Caso { double antes, depois; };
    // Exact millions move up by one, since their last six digits would be all zeros: 2000000
    // becomes 2000001, while 1999999 stays.
    for (const Caso c : {Caso{2000000, 2000001}, {1999999, 1999999}, {1000000, 1000001}, {999999, 999999},
                         {12000000, 12000001}, {123, 123}})
        EXPECT_EQ(RegraSeisDigitos(c.antes), c.depois) << c.antes;
}

TEST(KitImpressao, ALineTaxSumIsRoundedToTheCentOnceWhenShown)
{
    struct Linha { double valor, aliquota; };
    struct Caso {
        std::vector<Linha> linhas;
        const char* total;
    };
    // Three taxes of 0,004 make 0,01, not three nothings; a half cent goes up.
    const Caso casos[] = {{{{0.40, 1}, {0.40, 1}, {0.40, 1}}, "0,01"},
                          {{{0.70, 0.5}, {0.30, 0.5}}, "0,01"},
                          {{{1000.10, 1.5}}, "15,00"},
                          {{{123456.78, 1.5}, {0.01, 27.5}}, "1.851,85"},
                          {{}, "0,00"}};
    for (const Caso& c : casos) {
        SomaImposto soma;
        // Adds the unrounded tax: 0,70 and 0,30 at 0,5% give 0,0035 + 0,0015 = 0,005, shown as
        // 0,01. Rounding per line would give 0,00.
        for (const Linha& l : c.linhas) soma.Soma(l.valor, l.aliquota);
        EXPECT_EQ(platform::text::FormatFloat("#,##0.00", soma.Total()), c.total) << c.total;
    }
}

TEST(KitImpressao, TaxNumberMasks)
{
    EXPECT_EQ(MascaraCPFCNPJ("12345678901", "F"), "123.456.789-01");
    EXPECT_EQ(MascaraCPFCNPJ("12345678000195", "J"), "12.345.678/0001-95");
    // A short number is not refused: the separators stay and the missing groups are empty.
    EXPECT_EQ(MascaraCPFCNPJ("1234", "J"), "12.34./-");
    EXPECT_EQ(MascaraCNPJTransportadora("22333444000190"), "22.333.444/0001-90");
    // The carrier's mask leaves a word in place of a number unchanged.
    EXPECT_EQ(MascaraCNPJTransportadora("ISENTO"), "ISENTO");
}

TEST(KitImpressao, WrapBreaksAtBlanksAndTabsAndKeepsALongWordWhole)
{
    // "um dois" takes seven of the eight columns, so "tres" starts a new line, and "tres quatro"
    // would need eleven.
    EXPECT_EQ(QuebraTexto("um dois\ttres quatro", 8), (std::vector<std::string>{"um dois", "tres", "quatro"}));
    EXPECT_EQ(QuebraTexto("abcdefghij xy", 4), (std::vector<std::string>{"abcdefghij", "xy"}));
    EXPECT_TRUE(QuebraTexto("   ", 61).empty());
    const std::string longo(30, 'a');
    EXPECT_EQ(QuebraTexto(longo + " " + longo + " b", kLarguraObservacao).size(), 2u);
    // A quoted phrase counts as one word: "nota um" with its quotes has nine characters and still
    // is not split at its blank.
    EXPECT_EQ(QuebraTexto("ver \"nota um\" e 'dois tres' fim", 8),
              (std::vector<std::string>{"ver", "\"nota um\"", "e", "'dois tres'", "fim"}));
}

TEST(KitImpressao, LinePrintersStopAtTheLastLine)
{
    platform::print::testing::ScriptedPrintUi ui;
    platform::print::TRDprint p(ui);
    p.TamanhoQteLinhas = 6;
    p.OpcoesPreview.Preview = true;
    p.Abrir();
    EXPECT_EQ(ImprimeFatias(p, 1, 3, "abcdefg", 3, platform::print::comp17), 4);
    EXPECT_EQ(ImprimeTextoQuebrado(p, 4, 1, "x\r\ny\r\nz", {}, 5), 6);
    p.Fechar();
    EXPECT_EQ(p.Paginas()[0].Text(), "  abc\n  def\n  g\nx\ny\n");
    EXPECT_TRUE(p.Paginas()[0].StylesAt(1, 3).Has(platform::print::comp17));
}

class NumeroFormularioTest : public CoreTest {};

TEST_F(NumeroFormularioTest, NextNumberIsTheCompanysMaximumPlusOneAndAMissingRowStops)
{
    db.Insert("TALVO_MAT.NOTA_SAIDA_SEQUENCIA", {{"CODIGO_EMPRESA", 1}, {"SEQUENCIA_NOTA", 1233}});
    db.Insert("TALVO_MAT.NOTA_SAIDA_SEQUENCIA", {{"CODIGO_EMPRESA", 2}, {"SEQUENCIA_NOTA", 90}});
    // The numbers are drawn inside an open transaction, which the rollback closes after the failed
    // call.
    Database1().StartTransaction();
    EXPECT_EQ(ProximoNumeroFormulario(1), 1234);
    EXPECT_EQ(ProximoNumeroFormulario(2), 91);
    try {
        ProximoNumeroFormulario(7);
        FAIL() << "a company without a sequence row must stop";
    } catch (const std::runtime_error& e) {
        // The text is compared in full, so the company number has to appear in it.
        EXPECT_STREQ(e.what(), "A empresa 7 não possui sequência de nota fiscal cadastrada!");
    }
    Database1().Rollback();
}

class PortaTipoFaturamentoTest : public CoreTest {};

TEST_F(PortaTipoFaturamentoTest, TheNotesKindAndCategoryChooseTheBillingTypesPort)
{
    // Each port ends in the digit of its billing type, so the port found below proves which type
    // was chosen.
    for (const auto& [tipo, porta] : {std::pair{3, "/dev/usb/lp3"}, {4, "/dev/usb/lp4"}, {5, "/dev/usb/lp5"}})
        db.Insert("TALVO_VEN.TIPO_FATURAMENTO", {{"ID_TIPO_FATURAMENTO", tipo}, {"PORTA_IMPRESSORA", porta}});
    struct Caso { const char* especie; const char* categoria; int tipo; };
    // Only the pairs NS with 99 and NA with 150 have types of their own. Swapping the categories,
    // another kind or empty texts all fall back to type 3.
    for (const Caso c : {Caso{"NS", "99", 4}, {"NA", "150", 5}, {"NS", "150", 3}, {"NA", "99", 3}, {"NF", "99", 3},
                         {"", "", 3}}) {
        EXPECT_EQ(TipoFaturamentoNota(c.especie, c.categoria), c.tipo) << c.especie << c.categoria;
        platform::print::testing::ScriptedPrintUi ui;
        platform::print::TRDprint p(ui);
        SelecionaPortaNota(p, c.especie, c.categoria, "/*PRG#6197*/");
        EXPECT_EQ(p.PortaComunicacao, "/dev/usb/lp" + std::to_string(c.tipo)) << c.especie << c.categoria;
    }
}

TEST_F(PortaTipoFaturamentoTest, ATypeWithoutAPortWarnsAndEndsTheRunSilently)
{
    // Only type 3 gets a port, while NS with 99 asks for type 4, so the lookup finds nothing.
    db.Insert("TALVO_VEN.TIPO_FATURAMENTO", {{"ID_TIPO_FATURAMENTO", 3}, {"PORTA_IMPRESSORA", "/dev/usb/lp3"}});
    platform::ui::ScriptedDriver driver;
    driver.ExpectMessage(platform::ui::MsgDlgType::Warning, kSemPortaTipoFaturamento);
    platform::print::testing::ScriptedPrintUi ui;
    platform::print::TRDprint p(ui);
    EXPECT_THROW(SelecionaPortaNota(p, "NS", "99", ""), platform::db::EAbort);
    // The component keeps the port it had before the call; type 3's port is not used as a
    // substitute.
    EXPECT_EQ(p.PortaComunicacao, "LPT1");
    driver.Verify();
}

}

TEST(KitImpressao, TheBrovenzaFiscalPostIsOneSettingWithOneDefault)
{
    const auto le = [](const char* Valor) {
        if (Valor)
            setenv("TALVO_IMPRESSAO_POSTO_FISCAL_BROVENZA", Valor, 1);
        else
            unsetenv("TALVO_IMPRESSAO_POSTO_FISCAL_BROVENZA");
        // The settings are rebuilt after each change of the environment, with no settings paths,
        // so that the new value is the one read.
        platform::os::Settings::SetCurrent(platform::os::Settings(std::vector<std::filesystem::path>{}));
        return PostoFiscalBrovenza();
    };
    EXPECT_EQ(le(nullptr), "051-7");
    EXPECT_EQ(le("123-4"), "123-4");
    // Clears the variable and rebuilds the settings, so later tests in the same process do not
    // inherit 123-4.
    le(nullptr);
}
