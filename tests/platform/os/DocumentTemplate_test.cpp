/*
 * Fills placeholders in flat text templates and checks what reaches the desktop shell when the
 * result is printed or shown. A template is written to the temporary folder, opened by the engine,
 * changed through Replace and compared as text. A recording shell stands in for the real one, so
 * nothing is printed or opened.
 */
#include "platform/os/DocumentTemplate.h"

#include "platform/os/testing/RecordingShell.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform::os;
using platform::os::testing::RecordingShell;

namespace {

// The unnamed stream is closed at the end of its statement, so the file is complete when the path
// is returned. Names are fixed and the caller removes the file.
std::filesystem::path Escreve(const std::string& nome, const std::string& texto)
{
    const auto arquivo = std::filesystem::temp_directory_path() / nome;
    std::ofstream(arquivo, std::ios::binary) << texto;
    return arquivo;
}

}  // namespace

TEST(FlatTemplateEngine, AFlatOpenDocumentTakesItsValuesAsXmlText)
{
    FlatTemplateEngine engine;
    const auto modelo = Escreve("talvo_modelo_teste.fodt", "<text:p>&lt;&lt;NOME&gt;&gt; e &lt;&lt;NOME&gt;&gt; "
                                                           "&lt;&lt;OUTRO&gt;&gt;</text:p>");
    auto documento = engine.Open(modelo);
    // The caller gives the plain placeholder although the file holds it escaped, and the value is
    // escaped on the way in. The result counts replacements: 2 here, 0 for an absent placeholder.
    EXPECT_EQ(documento->Replace("<<NOME>>", "Pão & <Cia>"), 2);
    EXPECT_EQ(documento->Replace("<<FALTA>>", "x"), 0);
    EXPECT_EQ(documento->Text(), "<text:p>Pão &amp; &lt;Cia&gt; e Pão &amp; &lt;Cia&gt; &lt;&lt;OUTRO&gt;&gt;</text:p>");
    std::filesystem::remove(modelo);
}

TEST(FlatTemplateEngine, PlainTextIsFilledAsItStandsAndPrintingRemovesTheDocument)
{
    RecordingShell shell;
    ScopedShell escopo(shell);
    FlatTemplateEngine engine;
    const auto modelo = Escreve("talvo_modelo_teste.txt", "Olá <<NOME>>");
    auto documento = engine.Open(modelo);
    documento->Replace("<<NOME>>", "A & B");
    EXPECT_EQ(documento->Text(), "Olá A & B");
    const auto impresso = std::filesystem::temp_directory_path() / "talvo_modelo_teste0.txt";
    // Two copies become two separate print calls, and the file made for them is deleted
    // afterwards.
    engine.Print(*documento, impresso, "HP", 2);
    ASSERT_EQ(shell.CallsOf(RecordingShell::Call::Kind::Print).size(), 2u);
    EXPECT_EQ(shell.CallsOf(RecordingShell::Call::Kind::Print)[0].arguments.at(1), "HP");
    EXPECT_FALSE(std::filesystem::exists(impresso));
    // Show must leave its file in place, since a viewer opens it later; hence the explicit removal
    // below.
    engine.Show(*documento, impresso);
    EXPECT_EQ(shell.CallsOf(RecordingShell::Call::Kind::Open).at(0).arguments.at(0), impresso.string());
    std::filesystem::remove(impresso);
    std::filesystem::remove(modelo);
    EXPECT_THROW(engine.Open(modelo), TemplateError);
}
