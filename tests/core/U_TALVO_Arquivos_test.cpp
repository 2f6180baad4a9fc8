/*
 * Exercises the file routines: name cleaning, the text cipher, opening, printing and running
 * through the shell, folder lookup, PDF loading and merging, and grid export. The first fixture
 * writes a small settings file and makes it current, because the cipher takes its key text from
 * there. The export fixture puts a two-row table behind a grid and answers the dialogs through a
 * driver, whose expectations are queued before the routine that raises them. Several tests change
 * state shared by the whole process, such as the settings or the environment, and reset it
 * afterwards so that later tests do not inherit it.
 */
#include "core/U_TALVO_Arquivos.h"

#include "platform/os/Files.h"
#include "platform/os/Pdf.h"
#include "platform/os/Process.h"
#include "platform/os/Settings.h"
#include "platform/os/Shell.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/text/ConvertError.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

using namespace U_TALVO;
namespace os = platform::os;

namespace {

// Records what the routines ask of the shell; running a program named "ausente" fails to start.
class ShellGravado : public os::Shell {
public:
    void Open(const std::string& target) override { abertos.push_back(target); }
    void Print(const std::filesystem::path& document, const std::string&) override { impressos.push_back(document); }
    os::ProcessResult Run(const std::vector<std::string>& arguments, const os::RunOptions&) override
    {
        // The throw comes before the recording, so executados holds just the runs that started.
        // The program name is read from the first element, so the argument list must not be empty.
        if (arguments[0] == "ausente")
            throw os::ProcessError("Cannot run \"ausente\"");
        executados.push_back(arguments);
        return {};
    }
    void Start(const std::vector<std::string>&) override {}

    std::vector<std::string> abertos;
    std::vector<std::filesystem::path> impressos;
    std::vector<std::vector<std::string>> executados;
};

class Arquivos : public ::testing::Test {
protected:
    // Gives each test its own settings with a filled key text; without it the cipher calls would
    // throw SettingsError.
    void SetUp() override
    {
        // The stream is a temporary, so it is closed and flushed at the end of this statement,
        // before Settings reads the file on the next one.
        std::ofstream(configuracao) << "[cipher]\nkey_text=K3y!of#the$deployment%for^tests&only*0123456789ab\n";
        os::Settings::SetCurrent(os::Settings({configuracao}));
    }
    void TearDown() override
    {
        // Settings built from no files replace the current ones, so nothing read from the file
        // about to be removed stays in force for later tests.
        os::Settings::SetCurrent(os::Settings(std::vector<std::filesystem::path>{}));
        std::filesystem::remove(configuracao);
    }

    const std::filesystem::path configuracao = os::TempFolder() / "arquivos_test_settings.ini";
};

}

TEST_F(Arquivos, FileNamesLoseTheReservedCharacters)
{
    EXPECT_EQ(NomeArquivoValido("A/B:C"), "A-B-C");
    // The seven reserved characters each become one dash, so the name keeps its length: seven
    // dashes and then ok.pdf.
    EXPECT_EQ(NomeArquivoValido("\"*<>?\\|ok.pdf"), "-------ok.pdf");
    EXPECT_EQ(NomeArquivoValido("Nota 123 - ação.pdf"), "Nota 123 - ação.pdf");
}

TEST_F(Arquivos, CipherRoundTripsWithAFreshStartEveryTime)
{
    const std::string texto = "Boleto 0001234-5 R$ 1.234,56 ação";
    std::set<std::string> cifrados;
    // The start varies from call to call, so equal inputs may give different ciphers. Twenty
    // rounds are collected in a set and just two distinct results are required, which tolerates a
    // start that happens to repeat.
    for (int i = 0; i < 20; ++i) {
        const std::string cifrado = CriptografaTexto("E", texto, "chave");
        // The text has 33 characters but 35 bytes in UTF-8, where ç and ã take two bytes each. The
        // size is two leading digits plus two per character, 2 + 66 = 68, so the cipher works on
        // one byte per character and not on the UTF-8 bytes.
        EXPECT_EQ(cifrado.size(), 2 + 2 * 33u);
        EXPECT_EQ(CriptografaTexto("D", cifrado, "chave"), texto);
        // A wrong key is not reported: the call returns normally, with a text that differs from
        // the original.
        EXPECT_NE(CriptografaTexto("D", cifrado, "outra"), texto);
        cifrados.insert(cifrado);
    }
    EXPECT_GT(cifrados.size(), 1u);

    // With nothing to encode, the two leading digits are all that remains, and decoding them gives
    // the empty text back.
    const std::string vazio = CriptografaTexto("E", "", "chave");
    EXPECT_EQ(vazio.size(), 2u);
    EXPECT_EQ(CriptografaTexto("D", vazio, "chave"), "");
    EXPECT_EQ(CriptografaTexto("e", texto, "chave"), "") << "the mode is compared exactly";
    try {
        // The first pair, 0A, is valid hexadecimal, so the failure comes from the second pair, and
        // the message quotes that pair alone. ADD_FAILURE is reached only when nothing was thrown.
        CriptografaTexto("D", "0AZZ", "chave");
        ADD_FAILURE() << "a text that is not hexadecimal is refused";
    } catch (const platform::text::ConvertError& e) {
        EXPECT_STREQ(e.what(), "'ZZ' não é um valor hexadecimal válido");
    }
}

TEST_F(Arquivos, CipherNeedsTheDeploymentKeyText)
{
    // No settings file at all means the key is absent, a different case from the key that is
    // present but empty further down.
    os::Settings::SetCurrent(os::Settings(std::vector<std::filesystem::path>{}));
    EXPECT_THROW(CriptografaTexto("E", "x", "chave"), os::SettingsError);

    // Opening the stream truncates the file, so the filled key from SetUp is gone. The settings
    // must then be built again, since the current ones came from no file.
    std::ofstream(configuracao) << "[cipher]\nkey_text=\n";
    os::Settings::SetCurrent(os::Settings({configuracao}));
    try {
        CriptografaTexto("E", "x", "chave");
        ADD_FAILURE() << "an empty key text is refused";
    } catch (const os::SettingsError& e) {
        EXPECT_STREQ(e.what(), "A configuração [cipher] key_text está vazia: defina o texto da chave no talvo.ini.");
    }
}

TEST_F(Arquivos, DocumentsAndProgramsGoThroughTheShell)
{
    ShellGravado shell;
    // From here to the end of the test the routines reach the recording shell, so no real viewer,
    // printer or program is started.
    os::ScopedShell escopo(shell);
    const auto arquivo = os::TempFolder() / "arquivos_test_doc.txt";
    std::ofstream(arquivo) << "x";

    EXPECT_TRUE(AbreArquivo(arquivo.string()));
    EXPECT_TRUE(ImprimeArquivo(arquivo.string()));
    // A missing document gives false without reaching the shell: the lists checked below hold just
    // the one file that exists.
    EXPECT_FALSE(AbreArquivo((os::TempFolder() / "nao_existe.pdf").string()));
    EXPECT_FALSE(ImprimeArquivo((os::TempFolder() / "nao_existe.pdf").string()));
    EXPECT_EQ(shell.abertos, std::vector<std::string>{arquivo.string()});
    ASSERT_EQ(shell.impressos.size(), 1u);

    // The argument with spaces and a semicolon must arrive as one element. Were the list joined
    // into a command line, it would be split and its second half taken for another command.
    EXPECT_TRUE(ExecutaElevadoEspera("instalador", {"/s", "a b; rm -rf x"}));
    EXPECT_EQ(shell.executados[0], (std::vector<std::string>{"instalador", "/s", "a b; rm -rf x"}));
    // The ProcessError thrown by the recording shell is turned into a false result and does not
    // reach the caller.
    EXPECT_FALSE(ExecutaElevadoEspera("ausente", {}));
    std::filesystem::remove(arquivo);
}

TEST_F(Arquivos, WindowsFoldersMapOntoTheProgramsAndTheXdgFolders)
{
    // The folder is never created; the lookup is compared by path alone.
    const auto dados = os::TempFolder() / "xdg_dados";
    setenv("XDG_DATA_HOME", dados.c_str(), 1);
    const std::string programa = os::ExecutableFolder().string();
    EXPECT_EQ(PastaSistema(), programa);
    EXPECT_EQ(PastaDadosComuns(), dados.string());
    struct Case {
        int csidl;
        std::string pasta;
    };
    // Two expected values are read from the environment, so XDG_CONFIG_HOME and HOME must be set
    // when this runs: a std::string cannot be built from a null pointer. The last two rows show
    // that a number without a mapping gives an empty text, not an error.
    const Case cases[] = {{0x001A, std::getenv("XDG_CONFIG_HOME")},
                          {0x001C, dados.string()},
                          {0x0023, dados.string()},
                          {0x0025, programa},
                          {0x0028, std::getenv("HOME")},
                          {0x0005, os::SpecialFolderPath(os::SpecialFolder::Documents).string()},
                          {0x0024, ""},
                          {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(PastaEspecial(c.csidl), c.pasta) << c.csidl;
    // The environment belongs to the whole process, so a value left here would move the data
    // folder for later tests.
    unsetenv("XDG_DATA_HOME");
}

TEST_F(Arquivos, ThePdfMergersLibrariesAnswerForThePdfLibraryInUse)
{
    platform::ui::ScriptedDriver driver;
    // Upper or lower case and a Windows folder in front make no difference to the merger names.
    // The last name is an ordinary system library, found by the loader itself.
    for (const char* nome : {"PDFSplitMerge.DLL", "pdfkit.dll", "C:\\Corvinel\\pdfkit.DLL", "libz.so.1"})
        EXPECT_TRUE(DllCarregavel(nome)) << nome;
    EXPECT_FALSE(DllCarregavel("/talvo-no-such-folder/PDFSplit.so"));
    const std::string biblioteca = os::PdfLibrary().string();
    driver.ExpectMessage(platform::ui::MsgDlgType::Information, "DLL " + biblioteca + " registrada com sucesso!");
    // The argument decides whether success is announced: one message is queued for two calls, and
    // the second call stays silent.
    InstalaDllPDF(true);
    InstalaDllPDF(false);
    driver.Verify();

    // While this object lives, the PDF library in use is a path that does not exist. The merger
    // names accepted above now fail, which shows they stand for that library and not for files of
    // their own.
    const os::ScopedPdfLibrary ausente("/talvo-no-such-folder/libqpdf.so.29");
    EXPECT_FALSE(DllCarregavel("PDFSplitMerge.DLL"));
    EXPECT_FALSE(DllCarregavel("pdfkit.dll"));
    // A failure is shown even when the argument is false. The text after the carriage return is
    // the wording of the Linux dynamic loader, so this check depends on the loader's messages
    // being in English.
    driver.ExpectMessage(platform::ui::MsgDlgType::Error,
                         "Atenção não foi possível registrar a DLL /talvo-no-such-folder/libqpdf.so.29\r"
                         "/talvo-no-such-folder/libqpdf.so.29: cannot open shared object file: No such file or directory");
    InstalaDllPDF(false);
    driver.Verify();
}

TEST_F(Arquivos, PdfFilesMergeIntoTheTemporaryFolder)
{
    // Minimal one-page PDFs written by hand.
    const auto pdf = [](const std::filesystem::path& file) {
        const std::string objetos[] = {"<< /Type /Catalog /Pages 2 0 R >>",
                                       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
        std::string texto = "%PDF-1.4\n";
        std::vector<std::size_t> posicoes;
        for (int i = 0; i < 3; ++i) {
            // The position is taken before the object is appended, because the cross-reference
            // table needs the byte where each object starts. The header is 9 bytes, so object 1
            // starts at 9; it takes 8 + 33 + 8 bytes, so object 2 starts at 58.
            posicoes.push_back(texto.size());
            texto += std::to_string(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
        }
        const std::size_t xref = texto.size();
        // Four entries: the free entry 0 that the format requires, then the three objects. The
        // trailer's /Size must give the same number.
        texto += "xref\n0 4\n0000000000 65535 f \n";
        for (auto p : posicoes) {
            char linha[32];
            // PDF readers find entries by position, so each must be exactly 20 bytes: ten digits,
            // a space, five digits, a space, the letter n, a space and the line feed.
            std::snprintf(linha, sizeof linha, "%010zu 00000 n \n", p);
            texto += linha;
        }
        texto += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        os::WriteBinaryFile(file, texto);
    };
    const auto a = os::TempFolder() / "arquivos_test_a.pdf";
    const auto b = os::TempFolder() / "arquivos_test_b.pdf";
    pdf(a);
    pdf(b);
    // The first file is listed twice and counts twice, so three one-page inputs give three pages.
    // Only a name is passed for the result; the routine puts it in the temporary folder and
    // returns the full path.
    const std::string destino = JuntaArquivosPDF({a.string(), b.string(), a.string()}, "arquivos_test_junto.pdf");
    EXPECT_EQ(destino, (os::TempFolder() / "arquivos_test_junto.pdf").string());
    EXPECT_EQ(os::PdfPageCount(destino), 3);
    EXPECT_THROW(JuntaArquivosPDF({(os::TempFolder() / "nao_existe.pdf").string()}, "x.pdf"), os::PdfError);
    for (const auto& f : {a, b, std::filesystem::path(destino)})
        std::filesystem::remove(f);
    // The trailing slash lets callers append a file name directly.
    EXPECT_EQ(PastaTemporaria().back(), '/');
}

namespace {

// A grid of two rows whose third field is in a hidden column.
class ExportaGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        using platform::db::DataType;
        tabela.AddField("CODIGO", DataType::Integer);
        tabela.AddField("NOME", DataType::String, 60);
        tabela.AddField("SEGREDO", DataType::String, 20);
        tabela.AddField("VALOR", DataType::Float);
        tabela.CreateDataSet();
        const struct {
            int codigo;
            const char *nome, *segredo;
            double valor;
        } linhas[] = {{1, "Açougue; \"Sul\"", "oculto1", 1234.5}, {2, "Mercado", "oculto2", -1}};
        for (const auto& l : linhas) {
            tabela.Append();
            tabela.FieldByName("CODIGO").SetAsInteger(l.codigo);
            tabela.FieldByName("NOME").SetAsString(l.nome);
            tabela.FieldByName("SEGREDO").SetAsString(l.segredo);
            // A negative value means the field is never assigned, so the second row exports an
            // empty VALOR.
            if (l.valor >= 0)
                tabela.FieldByName("VALOR").SetAsFloat(l.valor);
            tabela.Post();
        }
        grade.SetDataSource(&fonte);
        grade.Columns = {{"CODIGO", "Código"}, {"NOME", "Nome"}, {"SEGREDO", "Segredo"}, {"VALOR", "Valor"}};
        grade.Columns[2].Visible = false;
        tabela.SetRecNo(2);
    }
    void TearDown() override
    {
        // Runs for files that were never written too, since removing an absent file is not an
        // error. A leftover would make the next export ask about replacing it, a question Exporta
        // does not expect.
        for (const auto& arquivo : {xlsx, csv})
            std::filesystem::remove(arquivo);
    }

    // Runs the whole dialog path: the chooser answers with the given file and the closing message
    // follows. The file must not exist beforehand.
    void Exporta(const std::filesystem::path& arquivo)
    {
        driver.ExpectChooser(platform::ui::DialogKind::SaveFile, "Exportar dados do grid", arquivo.string());
        driver.ExpectMessage(platform::ui::MsgDlgType::Information, "Exportação do grid concluída.");
        ExportaGridExcel(grade);
        driver.Verify();
        EXPECT_EQ(tabela.RecNo(), 2) << "the grid keeps its current row";
    }

    static std::string Membro(const std::filesystem::path& zip, const std::string& membro)
    {
        // unzip -p writes the member to standard output, so the tool must be installed where the
        // tests run.
        const auto lido = os::RunProgram({"unzip", "-p", zip.string(), membro});
        EXPECT_EQ(lido.exitCode, 0) << lido.errorOutput;
        return lido.output;
    }

    // The source points at the table and the grid at the source, so this order makes each outlive
    // what refers to it.
    platform::db::MemTable tabela{"tabela"};
    platform::db::DataSource fonte{&tabela};
    platform::ui::DBGrid grade{nullptr, "grade"};
    platform::ui::ScriptedDriver driver;
    const std::filesystem::path xlsx = os::TempFolder() / "exporta_grid_test.xlsx";
    // The mixed-case extension is deliberate: the text exports below also show that the extension
    // is matched whatever its case.
    const std::filesystem::path csv = os::TempFolder() / "exporta_grid_test.Csv";
};

}

TEST_F(ExportaGridTest, WorkbookHoldsTheShownColumnsOfEveryRow)
{
    Exporta(xlsx);
    const std::string textos = Membro(xlsx, "xl/sharedStrings.xml");
    // The last text stops before the quotation mark, which XML may write as an entity.
    for (const char* texto : {"<t>Código</t>", "<t>Nome</t>", "<t>Valor</t>", "<t>Mercado</t>", "Açougue; "})
        EXPECT_NE(textos.find(texto), std::string::npos) << texto;
    EXPECT_EQ(textos.find("Segredo"), std::string::npos);
    EXPECT_EQ(textos.find("oculto"), std::string::npos);
    const std::string folha = Membro(xlsx, "xl/worksheets/sheet1.xml");
    EXPECT_NE(folha.find("<v>1234.5</v>"), std::string::npos) << "numbers stay numbers";
    // One title row and two data rows make three, so a fourth would mean an extra record.
    EXPECT_NE(folha.find("<row r=\"3\""), std::string::npos);
    EXPECT_EQ(folha.find("<row r=\"4\""), std::string::npos);
}

TEST_F(ExportaGridTest, TextFileSeparatesTheShownTextsBySemicolons)
{
    Exporta(csv);
    // A text holding the separator or a quotation mark is wrapped in quotes with its inner quotes
    // doubled. The number takes a decimal comma, 1234.5 becoming 1234,5, and the unassigned value
    // leaves nothing after the last semicolon.
    EXPECT_EQ(os::ReadBinaryFile(csv), "Código;Nome;Valor\r\n"
                                       "1;\"Açougue; \"\"Sul\"\"\";1234,5\r\n"
                                       "2;Mercado;\r\n");
}

TEST_F(ExportaGridTest, AViewOfTheGridComponentWritesItsShownColumnsUnderTheirCaptions)
{
    platform::ui::CxGrid componente{nullptr, "componente"};
    auto* vista = componente.CreateView("vista");
    vista->SetDataSource(&fonte);
    vista->CreateColumn("vistaCODIGO", "CODIGO", "Cód.", 60);
    vista->CreateColumn("vistaSEGREDO", "SEGREDO", "Segredo", 60)->Visible = false;
    // An empty caption falls back to the field name, so the title written is NOME.
    vista->CreateColumn("vistaNOME", "NOME", "", 60);
    ExportaGrid(*vista, csv.string());
    EXPECT_EQ(os::ReadBinaryFile(csv), "Cód.;NOME\r\n"
                                       "1;\"Açougue; \"\"Sul\"\"\"\r\n"
                                       "2;Mercado\r\n");
    EXPECT_EQ(tabela.RecNo(), 2);
}

TEST_F(ExportaGridTest, AGridWithoutRowsWritesItsTitlesOnly)
{
    platform::db::MemTable vazia{"vazia"};
    vazia.AddField("CODIGO", platform::db::DataType::Integer);
    vazia.CreateDataSet();
    platform::db::DataSource fonteVazia{&vazia};
    platform::ui::DBGrid gradeVazia{nullptr, "gradeVazia"};
    gradeVazia.SetDataSource(&fonteVazia);
    gradeVazia.Columns = {{"CODIGO", "Código"}};
    ExportaGrid(gradeVazia, csv.string());
    EXPECT_EQ(os::ReadBinaryFile(csv), "Código\r\n");
}

TEST_F(ExportaGridTest, CancelKeepingTheFileAndOtherExtensionsWriteNothing)
{
    // An empty answer from the chooser stands for cancelling, and no message may follow.
    driver.ExpectChooser(platform::ui::DialogKind::SaveFile, "Exportar dados do grid", "");
    ExportaGridExcel(grade);

    // Known contents let the check tell a kept file from a rewritten one.
    os::WriteBinaryFile(csv, "antigo");
    driver.ExpectChooser(platform::ui::DialogKind::SaveFile, "Exportar dados do grid", csv.string());
    driver.ExpectMessage(platform::ui::MsgDlgType::Confirmation, "Arquivo já existe. Deseja substituí-lo?",
                         platform::ui::mrNo);
    ExportaGridExcel(grade);
    EXPECT_EQ(os::ReadBinaryFile(csv), "antigo");

    driver.ExpectChooser(platform::ui::DialogKind::SaveFile, "Exportar dados do grid", csv.string());
    driver.ExpectMessage(platform::ui::MsgDlgType::Confirmation, "Arquivo já existe. Deseja substituí-lo?",
                         platform::ui::mrYes);
    driver.ExpectMessage(platform::ui::MsgDlgType::Information, "Exportação do grid concluída.");
    ExportaGridExcel(grade);
    EXPECT_NE(os::ReadBinaryFile(csv), "antigo");
    driver.Verify();

    const auto xls = os::TempFolder() / "exporta_grid_test.xls";
    try {
        ExportaGrid(grade, xls.string());
        ADD_FAILURE() << "an .xls name is refused";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Extensão de arquivo não suportada!");
    }
    // The refusal comes before any file is created.
    EXPECT_FALSE(std::filesystem::exists(xls));
}

TEST_F(ExportaGridTest, AWorkbookThatCannotBeWrittenSaysSoInPortuguese)
{
    const auto semPasta = os::TempFolder() / "exporta_grid_pasta_inexistente" / "grade.xlsx";
    try {
        ExportaGrid(grade, semPasta.string());
        ADD_FAILURE() << "a folder that does not exist takes no workbook";
    } catch (const std::runtime_error& e) {
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the message and leaves the rest of the wording free.
        EXPECT_EQ(std::string(e.what()).rfind("Não foi possível", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find(semPasta.string()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(semPasta.parent_path()));
}
