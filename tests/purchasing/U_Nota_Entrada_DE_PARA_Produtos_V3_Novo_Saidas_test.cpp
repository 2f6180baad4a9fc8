/*
 * Drives the import form's two outputs, the DANFE preview and the divergence report, without a
 * real manager, shell or screen. SetUp stores an account whose port is that of the loopback
 * server, opens the form on the sample NF-e and scripts two routes: the print call answers with an
 * address, and that address serves the PDF. A click on the preview button then runs through both
 * requests to the recorded shell, which the tests read back through Abertos. Relatorio plays the
 * modal report preview and collects its texts.
 */
#include "tests/purchasing/ImportacaoXmlFixture.h"

#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "platform/net/testing/LoopbackHttpServer.h"
#include "platform/os/Files.h"
#include "platform/os/testing/RecordingShell.h"
#include "platform/text/DateTime.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace platform::ui;
using platform::os::testing::RecordingShell;
using platform::text::EncodeDate;
using platform::text::Variant;

namespace {

// The form, the print request, the PDF's path and the temporary file name share this one key, so
// the tests can compare them with each other.
constexpr const char* kChaveSaidas = "35261297800000000108550010000978011978000010";

// The supplier's NF-e on 15/12/2026, the company's manager account pointing at a loopback manager whose
// "imprime" names the PDF it serves.
class SaidasTest : public ImportacaoXmlTest {
protected:
    // Declared before guarda, which takes it by reference and so must be destroyed first. The hour
    // is 16:00 on purpose: the report has to drop the time of day to find rows stored at midnight.
    platform::text::SettableClock relogio{platform::text::EncodeDateTime(2026, 12, 15, 16, 0, 0)};
    platform::text::ScopedClock guarda{relogio};
    platform::net::testing::LoopbackHttpServer manager;
    RecordingShell shell;
    platform::os::ScopedShell usaShell{shell};
    platform::ui::Owned<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> form;

    void SetUp() override
    {
        ImportacaoXmlTest::SetUp();
        db.Insert("TALVO_NFE.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"XML_USUARIO", "importacao"},
                                           {"XML_HOST", "127.0.0.1"}, {"XML_PORTA", manager.port()},
                                           {"XML_GRUPO", "FRIGORIFICO"}, {"XML_SENHA", "s3nha-de-teste"},
                                           {"EDOC_DELIMITADOR", "|"}});
        form = Importacao("nfe400_compra.xml", "NFE");
        // Replaces the key taken from the sample, so the form asks for the PDF that the routes
        // below serve.
        form->nChaveAcesso = kChaveSaidas;
        Responde(manager.Url(std::string("/danfe/") + kChaveSaidas + ".pdf"));
        manager.Route("GET", std::string("/danfe/") + kChaveSaidas + ".pdf",
                      platform::net::testing::ScriptedResponse{200, {}, "%PDF-1.4 DANFE", "application/pdf"});
    }

    void Responde(const std::string& Resposta)
    {
        // Called again inside a test, it changes what the manager answers on the same path.
        manager.Route("GET", "/ManagerAPIWeb/nfe/imprime", platform::net::testing::ScriptedResponse{200, {}, Resposta});
    }

    void TearDown() override
    {
        // The form goes before the base fixture tears down the database it was opened on.
        form.reset();
        ImportacaoXmlTest::TearDown();
    }

    std::vector<std::string> Abertos() const
    {
        std::vector<std::string> abertos;
        for (const auto& c : shell.CallsOf(RecordingShell::Call::Kind::Open))
            abertos.push_back(c.arguments.at(0));
        return abertos;
    }

    // The texts of the previewed divergence report.
    std::vector<std::string> Relatorio()
    {
        // The modal handler has to be in place before the click, because the click does not return
        // until the preview closes. The texts are copied inside the handler, while the preview and
        // its pages still exist.
        std::vector<std::string> textos;
        ScriptedDriver driver;
        driver.OnModal("TF_Preview", [&](Form& f) {
            auto& p = dynamic_cast<TF_Preview&>(f);
            p.ppViewer1->Render();
            for (const auto& pagina : p.ppViewer1->Pages().Pages())
                for (const auto* t : pagina.Texts())
                    textos.push_back(t->text);
            f.Close();
        });
        form->B_NovoClick(form->B_Novo);
        driver.Verify();
        return textos;
    }

    static bool Tem(const std::vector<std::string>& Textos, const std::string& Texto)
    {
        // Compares whole texts, so a name inside a longer line does not count as found.
        return std::find(Textos.begin(), Textos.end(), Texto) != Textos.end();
    }
};

}

TEST_F(SaidasTest, TheDanfeIsFetchedFromTheAddressTheManagerGivesAndOpenedFromTheTemporaryFolder)
{
    const auto arquivo = (std::filesystem::temp_directory_path() / (std::string(kChaveSaidas) + ".pdf")).string();
    form->btnPreviewClick(form->btnPreview);
    // The second click shows that a file already in the temporary folder does not get in the way:
    // both opens name the same path.
    form->btnPreviewClick(form->btnPreview);
    EXPECT_EQ(Abertos(), (std::vector<std::string>{arquivo, arquivo})) << "the same key, the same file";
    EXPECT_EQ(platform::os::ReadBinaryFile(arquivo), "%PDF-1.4 DANFE");
    // The order of requests matters here: the first asks the manager for the address, the second
    // fetches the PDF from it.
    const auto pedido = manager.Requests().front();
    EXPECT_EQ(pedido.path, "/ManagerAPIWeb/nfe/imprime");
    EXPECT_EQ(pedido.QueryField("ChaveNota").value_or(""), kChaveSaidas);
    EXPECT_EQ(pedido.QueryField("Url").value_or(""), "1");
    EXPECT_EQ(pedido.Header("grupo").value_or(""), "FRIGORIFICO") << "the list's manager account";
    // rfind from position 0 is a prefix test, so the scheme is checked and the encoded account is
    // not.
    EXPECT_EQ(pedido.Header("Authorization").value_or("").rfind("Basic ", 0), 0u);
    const auto download = manager.Requests().at(1);
    EXPECT_EQ(download.path, std::string("/danfe/") + kChaveSaidas + ".pdf");
    EXPECT_FALSE(download.Header("Authorization")) << "the manager's account goes to the manager only";
}

TEST_F(SaidasTest, AnAnswerThatIsNoWebAddressOrAFailedDownloadIsReportedAndNothingOpens)
{
    struct Caso {
        std::string resposta;
        const char* erro;
    };
    // The first three answers are refused before any download, as an error text, another scheme
    // and an empty body. The last is a proper web address without a route, so it gets as far as
    // the download and fails with 404.
    const Caso casos[] = {
        {"EXCEPTION|EspdManImpressaoException|Documento não encontrado", "O Manager não devolveu o endereço do DANFE"},
        {"file:///etc/passwd", "O Manager não devolveu o endereço do DANFE"},
        {"", "O Manager não devolveu o endereço do DANFE"},
        {manager.Url("/danfe/outro.pdf"), "404"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta);
        Responde(c.resposta);
        // Stays empty when the click throws nothing, and the search for the expected text then
        // fails the case.
        std::string erro;
        try {
            form->btnPreviewClick(form->btnPreview);
        } catch (const std::exception& e) {
            erro = e.what();
        }
        EXPECT_NE(erro.find(c.erro), std::string::npos) << erro;
        EXPECT_TRUE(Abertos().empty());
    }
}

TEST_F(SaidasTest, TheReportListsTheCompanysDivergencesOfTodayAtMidnightOnly)
{
    EXPECT_FALSE(Tem(Relatorio(), "Frigorífico")) << "the company's name comes with the day's divergences";
    // Company 2 exists in its own right, so CAIO's row is left out for its company and not for a
    // missing record.
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Filial"}, {"UF", "MS"}});
    db.Insert("TALVO_MAT.DIVERGENCIAS_SEFAZ", {{"CODIGO_RETORNO_SEFAZ", 217}, {"DESCRICAO_SEFAZ", "NF-e não consta"}});
    struct Linha {
        const char* usuario;
        int empresa;
        platform::text::DateTime data;
    };
    // One row differs from ANA's in one respect each: BETO has the same day but 10:30, CAIO has
    // company 2, DORA has the day before. A name that turns up in the report therefore tells which
    // condition was lost.
    const auto hoje = EncodeDate(2026, 12, 15);
    for (const Linha& l : {Linha{"ANA", 1, hoje}, Linha{"BETO", 1, platform::text::EncodeDateTime(2026, 12, 15, 10, 30, 0)},
                           Linha{"CAIO", 2, hoje}, Linha{"DORA", 1, EncodeDate(2026, 12, 14)}})
        db.Insert("TALVO_MAT.DIVERGENCIA_XML", {{"DATA_IMPORTACAO", l.data}, {"USUARIO_IMPORTACAO", l.usuario},
                                                {"CHAVE_NFE", kChaveSaidas}, {"CODIGO_EMPRESA", l.empresa},
                                                {"CODIGO_RETORNO_SEFAZ", 217}});
    const auto textos = Relatorio();
    EXPECT_TRUE(Tem(textos, "ANA"));
    for (const char* fora : {"BETO", "CAIO", "DORA"})
        EXPECT_FALSE(Tem(textos, fora)) << fora;
    for (const std::string& texto :
         {std::string("RELATÓRIO DE DIVERGENCIAS DA IMPORTAÇÃO DO XML DA NFe - ENTRADA"), std::string("Frigorífico"),
          std::string("NF-e não consta"), std::string(kChaveSaidas), "Usuário: " + U_TALVO::UsuarioAtual()})
        EXPECT_TRUE(Tem(textos, texto)) << texto;
}
