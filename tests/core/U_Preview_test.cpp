/*
 * Exercises the previews and the printer setup, both through the scripted driver and in the real
 * preview window. Dot-matrix pages reach the driver as text and report pages as pictures, and the
 * scripted answer decides whether printing follows. The window test walks through paging, zoom and
 * printing on a small report whose callbacks count preparations and completed prints. The fixture
 * swaps the global spooler command for one that discards its input and puts the saved settings
 * back afterwards.
 */
#include "CoreFixture.h"

#include "core/U_Preview.h"
#include "platform/print/Port.h"
#include "platform/print/RDprint.h"
#include "platform/report/DataPipeline.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;
using platform::report::MemoryPipeline;
using platform::report::Report;
using platform::report::Zoom;

namespace {

// Output of "printing" goes nowhere, and the prints are counted.
class PreviewTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // The spooler settings are global, so a copy is kept and restored in TearDown; otherwise
        // later tests would keep the replaced command.
        saved_ = platform::print::Spooler();
        platform::print::Spooler().document_command = {"sh", "-c", "cat > /dev/null"};
    }
    void TearDown() override
    {
        platform::print::Spooler() = saved_;
        CoreTest::TearDown();
    }

    // Three records a page over nine records: three pages.
    void MontaRelatorio()
    {
        for (int i = 1; i <= 9; ++i)
            dados.Append({i});
        // The report keeps a pointer to the records. dados is declared before relatorio and is
        // therefore destroyed after it.
        relatorio.data = &dados;
        relatorio.page = platform::report::PageSetup::Custom(100, 50);
        relatorio.detail.height = 10;
        relatorio.detail.Add(platform::report::DBText(0, 0, 20, 5, "N"));
        // Counts how often the report is prepared, which tells a single rendering from one
        // repeated at each page change or zoom.
        relatorio.BeforePrint = [this](Report&) { ++preparacoes; };
        relatorio.OnPrintingComplete = [this] { ++impressoes; };
    }

    MemoryPipeline dados{{"N"}};
    Report relatorio;
    int preparacoes = 0;
    int impressoes = 0;

private:
    platform::print::SpoolerSettings saved_;
};

}

TEST_F(PreviewTest, DotMatrixPreviewGoesToTheDriverAndPrintsOnlyWithAnActiveButton)
{
    struct Case {
        platform::print::PrintButton botao;
        PreviewOutcome resposta;
        bool imprime;
    };
    // Printing takes both an active button and the answer Print. With an inactive or invisible
    // button the answer Print is turned into false.
    const Case cases[] = {{platform::print::Ativo, PreviewOutcome::Print, true},
                          {platform::print::Ativo, PreviewOutcome::Closed, false},
                          {platform::print::Inativo, PreviewOutcome::Print, false},
                          {platform::print::Invisivel, PreviewOutcome::Print, false}};
    for (const auto& c : cases) {
        // A new driver for each case keeps its list of previews at one entry.
        ScriptedDriver driver;
        driver.ExpectPreview(c.resposta);
        platform::print::TextPage pagina({});
        pagina.Put(2, 3, "NOTA 42", {});
        EXPECT_EQ(U_Preview::PrintUiPadrao().ShowPreview({pagina}, c.botao), c.imprime);
        ASSERT_EQ(driver.Previews().size(), 1u);
        ASSERT_EQ(driver.Previews()[0].Pages.size(), 1u);
        EXPECT_EQ(driver.Previews()[0].Pages[0].Text, pagina.Text());
        driver.Verify();
    }
}

TEST_F(PreviewTest, PrinterSetupIsConfirmedOnlyByOk)
{
    for (bool ok : {true, false}) {
        ScriptedDriver driver;
        driver.ExpectPrinterSetup(ok);
        platform::print::TRDprint impressora(U_Preview::PrintUiPadrao());
        EXPECT_EQ(impressora.Setup(), ok);
        driver.Verify();
    }
}

TEST_F(PreviewTest, PrinterSetupTurnsThePreviewOnOrOffAsTheUserChose)
{
    struct Case {
        bool antes;
        const char* escolha;
        bool depois;
    };
    for (const Case c : {Case{false, "1", true}, Case{true, "0", false}, Case{true, "", true}}) {
        ScriptedDriver driver;
        // The second value is the preview choice made in the dialog; 1 turns the preview on and 0
        // turns it off once the setup is confirmed.
        driver.ExpectPrinterSetup(true, c.escolha);
        platform::print::TRDprint impressora(U_Preview::PrintUiPadrao());
        impressora.OpcoesPreview.Preview = c.antes;
        EXPECT_TRUE(impressora.Setup());
        EXPECT_EQ(impressora.OpcoesPreview.Preview, c.depois) << c.escolha;
        driver.Verify();
    }
    ScriptedDriver driver;
    // The user chose the preview and then cancelled, so the choice must not reach the options.
    driver.ExpectPrinterSetup(false, "1");
    platform::print::TRDprint impressora(U_Preview::PrintUiPadrao());
    EXPECT_FALSE(impressora.Setup());
    EXPECT_FALSE(impressora.OpcoesPreview.Preview);
    driver.Verify();
}

TEST_F(PreviewTest, ReportPreviewSendsEveryPageAsPictureAndPrintsOnRequest)
{
    MontaRelatorio();
    // The same report is previewed twice, closed the first time and printed the second, which is
    // why impressoes ends at 1.
    for (auto resposta : {PreviewOutcome::Closed, PreviewOutcome::Print}) {
        ScriptedDriver driver;
        driver.ExpectPreview(resposta);
        platform::report::ShowPreview(relatorio, U_Preview::ReportUiPadrao());
        ASSERT_EQ(driver.Previews().size(), 1u);
        ASSERT_EQ(driver.Previews()[0].Pages.size(), 3u);
        // Each page must start with the PNG signature, so the driver gets finished pictures and
        // not text.
        for (const auto& pagina : driver.Previews()[0].Pages)
            EXPECT_EQ(std::string(pagina.Png.begin(), pagina.Png.begin() + 4), "\x89PNG");
        driver.Verify();
    }
    EXPECT_EQ(impressoes, 1);
}

TEST_F(PreviewTest, PreviewWindowRendersOnceAndPagesZoomsAndPrints)
{
    MontaRelatorio();
    ScriptedDriver driver;
    std::vector<int> paginas;
    driver.OnModal("TF_Preview", [&](Form& form) {
        auto& p = static_cast<TF_Preview&>(form);
        EXPECT_TRUE(p.Executed());
        EXPECT_EQ(p.ComboBox1->Text(), "Largura da Página");
        p.ComboBox1->focus();
        p.NumEdit1->focus();
        // Jumps to the last page, 3 of 3, and the number edit follows the viewer.
        p.SpeedButton6->click();
        paginas.push_back(static_cast<int>(p.NumEdit1->Value()));
        const std::vector<unsigned char> ultima = p.ppViewer1->Page().Picture;
        ASSERT_GT(ultima.size(), 8u);
        EXPECT_EQ(std::string(ultima.begin() + 1, ultima.begin() + 4), "PNG");
        EXPECT_GT(p.ppViewer1->Page().Width, 0);
        EXPECT_GT(p.ppViewer1->Page().Height, 0);
        // Goes back from page 3 to 2. The picture has to change as well, not just the page number.
        p.SpeedButton4->click();
        paginas.push_back(p.ppViewer1->AbsolutePageNo());
        EXPECT_NE(p.ppViewer1->Page().Picture, ultima);
        p.SpeedButton3->click();
        paginas.push_back(p.ppViewer1->AbsolutePageNo());
        // Typing a number does not need Enter: the page is taken over by the time the zoom has
        // been chosen, so 3 is recorded after it. The focus then returns to the number edit, where
        // the next keys are sent.
        p.NumEdit1->set_text("3");
        p.ComboBox1->select_item(1);
        EXPECT_EQ(p.ppViewer1->ZoomMode(), Zoom::WholePage);
        EXPECT_TRUE(p.NumEdit1->Focused());
        paginas.push_back(p.ppViewer1->AbsolutePageNo());
        // Ctrl+Home goes to the first page and Page Down moves on by one, which gives the last two
        // entries, 1 and 2.
        p.NumEdit1->key_down(VK_HOME, ssCtrl);
        paginas.push_back(p.ppViewer1->AbsolutePageNo());
        p.NumEdit1->key_down(VK_NEXT);
        paginas.push_back(p.ppViewer1->AbsolutePageNo());
        p.B_Imprime->click();
        p.B_Sair->click();
    });
    Owned<TF_Preview> preview(Create<TF_Preview>(nullptr));
    preview->Execute(relatorio);
    // Paging, zooming and printing all work on the one rendering; a second preparation would make
    // this 2.
    EXPECT_EQ(preparacoes, 1);
    EXPECT_EQ(paginas, (std::vector<int>{3, 2, 1, 3, 1, 2}));
    EXPECT_EQ(impressoes, 1);
    EXPECT_FALSE(preview->Visible);
    driver.Verify();
}

TEST_F(PreviewTest, AViewerWithoutAReportOrNotYetRenderedSaysSoInPortuguese)
{
    Owned<Form> janela(Create<Form>(nullptr, "F_Visualizador"));
    auto* viewer = new TppViewer(janela.get(), "ppViewer1", janela.get());
    // Returns the message of an EInvalidOperation, or a fixed text if nothing was thrown. Any
    // other exception leaves the lambda and fails the test.
    const auto mensagem = [](const std::function<void()>& acao) {
        try {
            acao();
        } catch (const EInvalidOperation& e) {
            return std::string(e.what());
        }
        return std::string("nenhuma falha");
    };
    EXPECT_EQ(mensagem([&] { viewer->Render(); }), "Não há relatório para visualizar.");
    // Paging before a rendering gives a message of its own, different from the one for a missing
    // report.
    EXPECT_EQ(mensagem([&] { viewer->NextPage(); }), "O relatório ainda não foi gerado para a visualização.");
}
