/*
 * Drives TRDprint through whole jobs as a layout would: set the properties, Abrir, place text with
 * Imp or ImpF by line and column, Novapagina for another page, Fechar. A closed job goes to
 * ScriptedPrintUi as pages to preview, to a file standing in for the port as printer codes, or to
 * both when printing is chosen in the preview. Properties belong to the component and last from
 * job to job, while a mark set by MarcaNota ends with its job. DumpPages, tested last, renders
 * pages and their styles as text.
 */
#include "platform/print/RDprint.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/platform/print/ScriptedPrintUi.h"

namespace platform::print {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedPrintUi;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A type of its own lets the test tell the layout's deliberate exit from an error thrown by the
// component.
struct Abort : std::runtime_error {
  Abort() : std::runtime_error("abort") {}
};

// Sends jobs to a file and not to the spooler. The file's name holds the process id and the test's
// name, so neither parallel runs nor other tests share it.
class RDprintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = fs::temp_directory_path() / ("rdprint_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove(port_);
    printer_.UsaGerenciadorImpr = false;
    printer_.PortaComunicacao = port_.string();
  }
  void TearDown() override { fs::remove(port_); }

  // A file that was never created reads as an empty string, so "nothing printed" can be tested
  // without checking for the file first.
  std::string PortBytes() const { return fs::exists(port_) ? ReadFile(port_) : std::string(); }

  // Declared before printer_, which is constructed with it: members are built in the order of
  // their declaration and destroyed in reverse.
  ScriptedPrintUi ui_;
  TRDprint printer_{ui_};
  fs::path port_;
};

// A two-page form with every style, as a layout drives it.
void PrintSampleLayout(TRDprint& p) {
  p.TamanhoQteLinhas = 6;
  p.TamanhoQteColunas = 40;
  p.TamanhoQteLPP = Oito;
  // Index 1 stands for 10 characters per inch, as the page settings checked later confirm.
  p.FonteTamanhoPadrao = DefaultPitch(1);
  p.Abrir();
  p.Imp(1, 1, "PLAIN");
  p.ImpF(1, 10, "BOLD", {negrito});
  p.ImpF(1, 20, "ITALIC", {italico});
  p.ImpF(2, 1, "UNDER", {sublinhado});
  p.ImpF(2, 10, "WIDE", {expandido});
  // The style normal is a member of the set like the others; a page keeps {normal} apart from the
  // empty set that Imp leaves.
  p.ImpF(2, 20, "NORMAL", {normal});
  p.ImpF(3, 1, "C12", {comp12});
  p.ImpF(3, 6, "C15", {comp15});
  p.ImpF(3, 11, "C17", {comp17});
  p.ImpF(3, 16, "C20", {comp20});
  p.ImpF(4, 1, "Nº AÇÃO", {negrito, expandido});
  p.Novapagina();
  p.Imp(2, 5, "PAGE 2");
  p.ImpF(6, 35, "END", {comp17});
  p.Fechar();
}

TEST_F(RDprintTest, SampleLayoutPrintsTwoPagesWithEveryStyleReadBackAsText) {
  printer_.OpcoesPreview.Preview = true;
  PrintSampleLayout(printer_);

  ASSERT_EQ(ui_.previews.size(), 1u);
  const auto& pages = ui_.previews[0];
  ASSERT_EQ(pages.size(), 2u);
  // Trailing blanks are dropped and gaps between texts filled with spaces. Six lines give five
  // line ends, so the two unused lines at the bottom still show.
  EXPECT_EQ(pages[0].Text(),
            "PLAIN    BOLD      ITALIC\n"
            "UNDER    WIDE      NORMAL\n"
            "C12  C15  C17  C20\n"
            "Nº AÇÃO\n"
            "\n");
  EXPECT_EQ(pages[1].Text(), "\n    PAGE 2\n\n\n\n                                  END");

  struct Case { int line, column; StyleSet styles; };
  const Case cases[] = {
      {1, 1, {}},          {1, 10, {negrito}},  {1, 20, {italico}}, {2, 1, {sublinhado}},
      {2, 10, {expandido}}, {2, 20, {normal}},  {3, 1, {comp12}},   {3, 6, {comp15}},
      {3, 11, {comp17}},   {3, 16, {comp20}},   {4, 7, {negrito, expandido}},
  };
  for (const auto& c : cases) EXPECT_EQ(pages[0].StylesAt(c.line, c.column), c.styles) << c.line << "," << c.column;
  // Columns count characters, not bytes: º takes two bytes in UTF-8 but only column 2, which also
  // puts the final O of the text at column 7.
  EXPECT_EQ(pages[0].GlyphAt(4, 2), "º");
  EXPECT_EQ(pages[0].Settings(), (PageSettings{6, 40, Oito, S10cpp}));
  // Previewing alone sends nothing to the port, as the scripted user did not press print.
  EXPECT_EQ(PortBytes(), "");
}

TEST_F(RDprintTest, PreviewOrPrintIsChosenByTheOptionWhenTheJobCloses) {
  struct Case {
    bool preview;
    PrintButton button;
    bool user_presses_print;
    bool previewed;
    bool printed;
  };
  // The last two rows press print while the button is inactive or hidden: the preview is still
  // shown, but nothing may reach the port.
  const Case cases[] = {
      {false, Ativo, false, false, true},    {true, Ativo, false, true, false},
      {true, Ativo, true, true, true},       {true, Inativo, true, true, false},
      {true, Invisivel, true, true, false},
  };
  for (const auto& c : cases) {
    // One component serves all the cases, so the traces of the previous job have to go before the
    // next is judged.
    fs::remove(port_);
    ui_.previews.clear();
    ui_.press_print_in_preview = c.user_presses_print;
    printer_.OpcoesPreview.Preview = !c.preview;  // only the value at Fechar counts
    printer_.OpcoesPreview.BotaoImprimir = c.button;
    printer_.Abrir();
    printer_.Imp(1, 1, "X");
    printer_.OpcoesPreview.Preview = c.preview;
    printer_.Fechar();
    EXPECT_EQ(ui_.previews.size(), c.previewed ? 1u : 0u) << c.preview << c.button;
    // Guards back(), which must not be called on an empty list when the case shows no preview.
    if (c.previewed) {
      EXPECT_EQ(ui_.preview_buttons.back(), c.button);
    }
    EXPECT_EQ(!PortBytes().empty(), c.printed) << c.preview << c.button << c.user_presses_print;
    EXPECT_FALSE(printer_.Aberto());
  }
}

TEST_F(RDprintTest, PageWithBoldAndCondensedTextGivesTheExpectedPrinterCodes) {
  printer_.TamanhoQteLinhas = 12;
  printer_.TamanhoQteColunas = 80;
  printer_.FonteTamanhoPadrao = S10cpp;
  printer_.Abrir();
  printer_.ImpF(1, 3, "Título", {negrito});
  printer_.ImpF(2, 11, "ab", {comp17});
  printer_.Imp(2, 21, "c");
  printer_.Fechar();

  using namespace std::string_literals;
  // Positions are sent low byte first in 1/60 inch: column 11 at 10 per inch is 10/10 inch = 60 =
  // 0x3C, and column 21 is 120 = 0x78. Bold is switched off only when the next run starts, and the
  // form feed follows the last line with text, without line ends for the ten empty lines.
  const std::string expected = "\x1B@"s                              // reset
                               + "\x1B" "2" "\x1B" "C\x0C"s          // 6 lpi, 12 lines
                               + "\x1B$\x0C\x00"s + "\x1B" "E" "Titulo" "\r\n"  // col 3 = 12/60", bold
                               + "\x1B$\x3C\x00"s + "\x0F" "\x1B" "F" "ab"      // col 11, condensed
                               + "\x1B$\x78\x00"s + "\x12" "c" "\r\n"          // col 21, back to pica
                               + "\x0C";
  EXPECT_EQ(PortBytes(), expected);
}

TEST_F(RDprintTest, DeclinedSetupPrintsNothingAndLeavesNoJobOpen) {
  ui_.setup_answer = false;
  const auto layout = [&] {
    // The throw below skips Fechar, so it falls to this guard to end the job while the stack
    // unwinds; otherwise the component would stay open.
    JobGuard guard(printer_);
    printer_.Abrir();
    if (!printer_.Setup()) throw Abort();
    printer_.Imp(1, 1, "NOTA");
    printer_.Fechar();
  };
  EXPECT_THROW(layout(), Abort);
  EXPECT_EQ(ui_.setup_calls, 1);
  EXPECT_FALSE(printer_.Aberto());
  EXPECT_TRUE(printer_.Paginas().empty());
  EXPECT_TRUE(ui_.previews.empty());
  // Stricter than comparing bytes: not even an empty file may have been created.
  EXPECT_FALSE(fs::exists(port_));
}

TEST_F(RDprintTest, ConfirmedSetupKeepsThePrinterAndThePreviewChoice) {
  // The user's answers are written to the component's own properties, so the preview chosen here
  // is what Fechar acts on.
  ui_.setup_choice = PrinterSetup{"Matricial", true};
  printer_.Abrir();
  EXPECT_TRUE(printer_.Setup());
  EXPECT_EQ(printer_.Impressora, "Matricial");
  EXPECT_TRUE(printer_.OpcoesPreview.Preview);
  printer_.Imp(1, 1, "X");
  printer_.Fechar();
  EXPECT_EQ(ui_.previews.size(), 1u);
}

TEST_F(RDprintTest, PositionsOutsideTheRuleAreRefusedAndReportedAndTheLayoutGoesOn) {
  std::vector<std::string> errors;
  printer_.OnError = [&](const std::string& m) { errors.push_back(m); };
  printer_.TamanhoQteLinhas = 10;
  printer_.TamanhoQteColunas = 20;
  printer_.Abrir();
  struct Case { int line, column; bool placed; };
  // Lines are accepted from 1 to 999 whatever the page length, so 11 and 999 pass on a page of 10.
  // Columns are bounded by the page width, here 1 to 20.
  const Case cases[] = {{1, 1, true},    {999, 20, true}, {11, 1, true},  {0, 1, false},
                        {1000, 1, false}, {1, 0, false},  {1, 21, false}, {-3, -4, false}};
  for (const auto& c : cases) {
    errors.clear();
    printer_.Imp(c.line, c.column, "A");
    EXPECT_EQ(errors.empty(), c.placed) << c.line << "," << c.column;
    // Reading a refused position must also be harmless, including zero and negative ones.
    EXPECT_EQ(printer_.Paginas().back().GlyphAt(c.line, c.column) == "A", c.placed) << c.line << "," << c.column;
  }
  errors.clear();
  printer_.Imp(1000, 5, "A");
  EXPECT_EQ(errors, std::vector<std::string>{"Erro #09 - (POSIÇÃO INVÁLIDA) Linha 1000, Coluna 5"});

  // Only the start column is checked: a text may run past the last column.
  printer_.Imp(2, 18, "ABCDEF");
  // Starting at column 18, the sixth letter lands on 18 + 5 = 23, three columns past the edge.
  EXPECT_EQ(printer_.Paginas().back().GlyphAt(2, 23), "F");

  printer_.OnError = nullptr;  // without an event the text is still refused, quietly
  printer_.Imp(3, 21, "Z");
  EXPECT_EQ(printer_.Paginas().back().GlyphAt(3, 21), "");
  printer_.Cancelar();
}

TEST_F(RDprintTest, LaterTextPrintsOverEarlierText) {
  printer_.Abrir();
  printer_.Imp(1, 1, "0000000000");
  // Covers columns 4 to 6 only: the old zeros there are replaced together with their style, and
  // column 7 keeps its zero and its empty style set.
  printer_.ImpF(1, 4, "123", {negrito});
  EXPECT_EQ(printer_.Paginas()[0].Text().substr(0, 10), "0001230000");
  EXPECT_EQ(printer_.Paginas()[0].StylesAt(1, 4), StyleSet{negrito});
  EXPECT_EQ(printer_.Paginas()[0].StylesAt(1, 7), StyleSet{});
  printer_.Cancelar();
}

TEST_F(RDprintTest, SettingsChangedInAJobApplyToAnEmptyPageOrFromTheNextPage) {
  printer_.TamanhoQteColunas = 80;
  printer_.Abrir();
  printer_.TamanhoQteColunas = 100;  // page still empty: applies now
  printer_.Imp(1, 90, "A");
  printer_.TamanhoQteColunas = 50;   // page has text: from the next page
  printer_.FonteTamanhoPadrao = S17cpp;
  printer_.Imp(2, 95, "B");
  printer_.Novapagina();
  printer_.Imp(1, 60, "C");
  const auto& pages = printer_.Paginas();
  EXPECT_EQ(pages[0].Settings().columns, 100);
  EXPECT_EQ(pages[0].Settings().pitch, S10cpp);
  // Column 95 was accepted although the property already said 50, because the page in use still
  // had its 100 columns.
  EXPECT_EQ(pages[0].GlyphAt(2, 95), "B");
  EXPECT_EQ(pages[1].Settings().columns, 50);
  EXPECT_EQ(pages[1].Settings().pitch, S17cpp);
  // Column 60 is beyond the new width of 50, so the text was refused; with no OnError set, the
  // empty position is the only sign.
  EXPECT_EQ(pages[1].GlyphAt(1, 60), "");
  printer_.Cancelar();
}

TEST_F(RDprintTest, AnEmptyJobOpensAndClosesWithoutPrinting) {
  printer_.Abrir();
  // Closing a job without text is allowed and does not even create the port's file.
  printer_.Fechar();
  EXPECT_FALSE(fs::exists(port_));
}

TEST_F(RDprintTest, AJobLeftOpenIsDiscardedByTheNextOpen) {
  printer_.Abrir();
  printer_.Imp(1, 1, "STALE");
  // Opening again without Fechar is no error: the unfinished job is dropped and must not leak into
  // the new one.
  printer_.Abrir();
  printer_.Imp(1, 1, "NEW");
  printer_.Fechar();
  EXPECT_EQ(PortBytes().find("STALE"), std::string::npos);
  EXPECT_NE(PortBytes().find("NEW"), std::string::npos);
}

TEST_F(RDprintTest, PrintingOutsideAJobIsAnError) {
  EXPECT_THROW(printer_.Imp(1, 1, "X"), std::logic_error);
  EXPECT_THROW(printer_.Fechar(), std::logic_error);
  // DefaultPitch accepts the bad index without complaint; it is Abrir that refuses the resulting
  // pitch.
  printer_.FonteTamanhoPadrao = DefaultPitch(9);
  EXPECT_THROW(printer_.Abrir(), std::invalid_argument);
}

TEST_F(RDprintTest, SeveralComponentsKeepTheirOwnJobs) {
  TRDprint other(ui_);
  other.OpcoesPreview.Preview = true;
  printer_.Abrir();
  other.Abrir();
  printer_.Imp(1, 1, "ONE");
  other.Imp(1, 1, "TWO");
  // Closed while the first job is still open, and sharing its user interface, so any state common
  // to both components would mix the texts.
  other.Fechar();
  printer_.Fechar();
  ASSERT_EQ(ui_.previews.size(), 1u);
  EXPECT_EQ(ui_.previews[0][0].Text().substr(0, 3), "TWO");
  EXPECT_NE(PortBytes().find("ONE"), std::string::npos);
}

}
}

namespace platform::print {
namespace {

TEST_F(RDprintTest, DiscardingSinceTheMarkKeepsTheEarlierNotesAndPrintsThem) {
  printer_.TamanhoQteLinhas = 3;
  printer_.TamanhoQteColunas = 20;
  printer_.Abrir();
  printer_.MarcaNota();
  printer_.Imp(1, 1, "NOTA 1");
  printer_.Novapagina();
  // Replaces the earlier mark, so a later discard goes back to here and leaves the first note
  // alone.
  printer_.MarcaNota();
  printer_.Imp(1, 1, "NOTA 2");
  printer_.Novapagina();
  printer_.Imp(2, 1, "NOTA 2 CONT");
  // Drops both pages written since the mark. The page on which the mark was set was still empty,
  // and it goes too, so no blank sheet follows the first note.
  printer_.DescartaDesdeMarca();
  ASSERT_EQ(printer_.Paginas().size(), 1u);
  EXPECT_EQ(printer_.Paginas()[0].Text(), "NOTA 1\n\n");
  printer_.Fechar();
  EXPECT_NE(PortBytes().find("NOTA 1"), std::string::npos);
  EXPECT_EQ(PortBytes().find("NOTA 2"), std::string::npos);
}

TEST_F(RDprintTest, AMarkInsideAPageRestoresThatPageAsItStood) {
  printer_.Abrir();
  printer_.Imp(1, 1, "HEAD");
  printer_.MarcaNota();
  // Overwrites text from before the mark: discarding must bring the old content back, not just
  // remove what was added.
  printer_.Imp(1, 1, "XXXX");
  printer_.Imp(2, 1, "BODY");
  printer_.DescartaDesdeMarca();
  EXPECT_EQ(printer_.Paginas()[0].GlyphAt(1, 1), "H");
  EXPECT_EQ(printer_.Paginas()[0].GlyphAt(2, 1), "");
}

TEST_F(RDprintTest, DiscardingWithoutAMarkIsAnError) {
  printer_.Abrir();
  EXPECT_THROW(printer_.DescartaDesdeMarca(), std::logic_error);
  printer_.MarcaNota();
  printer_.Abrir();  // a new job forgets the old mark
  EXPECT_THROW(printer_.DescartaDesdeMarca(), std::logic_error);
}

TEST(DumpPages, ListsTheLinesWithTextAndTheirStyleRuns) {
  TextPage first(PageSettings{4, 30, Seis, S12cpp});
  first.Put(1, 3, "XX", {normal});
  first.Put(1, 6, "plain", {});
  first.Put(1, 12, "A B", {comp12});
  // Follows the previous text without a gap but in another style, so it forms a run of its own,
  // 15-15.
  first.Put(1, 15, "C", {comp17});
  first.Put(3, 1, "Ç", {negrito, expandido});
  TextPage second(PageSettings{2, 10, Oito, S17cpp});
  second.Put(2, 1, "fim", {});
  // Lines without text are left out, and so are runs without a style, which is why "plain" has no
  // entry. The blank inside "A B" was placed with its style and belongs to the run 12-14.
  EXPECT_EQ(DumpPages({first, second}),
            "=== page 1 (4x30) ===\n"
            "001|  XX plain A BC\n"
            "   |3-4 normal; 12-14 comp12; 15-15 comp17\n"
            "003|Ç\n"
            "   |1-1 negrito+expandido\n"
            "=== page 2 (2x10) ===\n"
            "002|fim\n");
}

}
}
