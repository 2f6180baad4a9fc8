/*
 * The tests fill document models stored in the database and check what reaches the screen, the
 * printer or the report preview. SetUp stores model 58901 with two parameters and a query; Escolhe
 * picks a model as an operator would, which builds the parameter controls, and the view button
 * then runs the query and fills one file per row. A recording shell takes the place of the real
 * one, so opened and printed files appear as recorded calls whose paths the tests read back. Each
 * expected message or print dialog is scripted before the click that raises it.
 */
#include "tests/edoc/EDocFixture.h"

#include "core/U_Preview.h"
#include "edoc/U_ImprimeDocumento.h"
#include "platform/db/Errors.h"
#include "platform/os/testing/RecordingShell.h"
#include "platform/ui/NumEdits.h"

#include <fstream>
#include <sstream>

using namespace platform::ui;
using platform::os::testing::RecordingShell;
using platform::text::Variant;

namespace {

// Reads in binary so that line ends are compared as written. A file that cannot be opened gives an
// empty string and no error.
std::string LeArquivo(const std::string& caminho)
{
    std::ifstream in(caminho, std::ios::binary);
    std::stringstream texto;
    texto << in.rdbuf();
    return texto.str();
}

}

// A model of the operator's group listing the CT-e typed in its list parameter (ORDEM 31) of
// the species typed in its text parameter, one document per CT-e.
class ImprimeDocumentoTest : public EDocTest {
protected:
    void SetUp() override
    {
        EDocTest::SetUp();
        // The same placeholder stands twice to show that each occurrence is filled, and SEM_CAMPO
        // matches no column of the query, to show that an unknown one stays as it is.
        Modelo(58901, "O", "lista.txt", "CT-e <<NUMERO_DOCUMENTO>> (<<NUMERO_DOCUMENTO>>) <<SEM_CAMPO>>");
        db.Insert("TALVO.MODELO_DOCUMENTO_PARAMETRO",
                  {{"ID_MODELO_DOCUMENTO_PARAMETRO", 58901}, {"ID_MODELO_DOCUMENTO", 58901}, {"NOME", "ESPECIE"},
                   {"LABEL", "Espécie"}, {"TIPO", "Caracter"}, {"TAMANHO", 60}, {"ORDEM", 1}, {"VALOR_DEFAULT", "CTe"}});
        // ORDEM does double duty for a list parameter: 31 becomes the Tag of its memo and the
        // CHAVE under which its lines are stored in CLAUSULA_IN, where the model's query looks
        // them up. The two numbers must stay equal.
        db.Insert("TALVO.MODELO_DOCUMENTO_PARAMETRO",
                  {{"ID_MODELO_DOCUMENTO_PARAMETRO", 58902}, {"ID_MODELO_DOCUMENTO", 58901}, {"NOME", "CTES"},
                   {"LABEL", "CT-e"}, {"TIPO", "Lista de Valores"}, {"TAMANHO", 120}, {"ORDEM", 31}});
        dialogo.reset(Create<TF_ImprimeDocumento>(nullptr));
    }
    // Stores a model and its single query under the same id, so an id can be used only once per
    // test. Each model gets the same query whatever its text; only models that are given parameter
    // rows show controls for it.
    void Modelo(int id, const char* tipo, const char* arquivo, const std::string& texto)
    {
        db.Insert("TALVO.MODELO_DOCUMENTO", {{"ID_MODELO_DOCUMENTO", id}, {"DESCRICAO", std::string("Modelo ") + std::to_string(id)},
                                             {"TIPO", tipo}, {"NOME_ARQUIVO", arquivo}, {"MODELO", texto},
                                             {"ID_GRUPO_DOCUMENTO_PASTA", 58001}});
        // The list arrives through CLAUSULA_IN and the species as a bound :ESPECIE. ORDER BY fixes
        // the document numbering, whatever order the CT-e were typed in.
        db.Insert("TALVO.MODELO_DOCUMENTO_QUERY",
                  {{"ID_MODELO_DOCUMENTO_QUERY", id}, {"ID_MODELO_DOCUMENTO", id}, {"NOME", "CTES"},
                   {"COMANDO_SQL", "SELECT C.NUMERO_DOCUMENTO, C.ESPECIE FROM TALVO_FIS.CTE C"
                                   " WHERE TO_CHAR(C.ID_CTE) IN (SELECT CARACTER FROM TALVO.CLAUSULA_IN WHERE CHAVE = 31)"
                                   "   AND C.ESPECIE = :ESPECIE ORDER BY C.NUMERO_DOCUMENTO"},
                   {"PESQUISA", 0}});
    }
    // Sets the text and NovoDocumento, then calls the exit handler directly, so an EAbort from a
    // model that is not found reaches the test.
    void Escolhe(const std::string& numero)
    {
        dialogo->edtDocumento->SetText(numero);
        dialogo->NovoDocumento = numero;
        dialogo->edtDocumentoExit(dialogo->edtDocumento);
    }
    // Looks up a control that the panel created from a parameter's NOME. A missing control and one
    // of another type both fail the cast and throw with the name, which tells more than a null
    // dereference.
    template <class T> T& Controle(const std::string& nome)
    {
        auto* c = dynamic_cast<T*>(dialogo->FindComponent(nome));
        if (!c)
            throw std::runtime_error("no control " + nome);
        return *c;
    }
    // Gives "file name: content" for each file the shell was asked to open, in call order. The
    // content is read now and not at the time of the call, so the files must still be on disk.
    std::vector<std::string> Mostrados() const
    {
        std::vector<std::string> textos;
        for (const auto& c : shell.CallsOf(RecordingShell::Call::Kind::Open))
            textos.push_back(std::filesystem::path(c.arguments.at(0)).filename().string() + ": " +
                             LeArquivo(c.arguments.at(0)));
        return textos;
    }

    // Declaration order matters here: the dialog is destroyed first, then the scope that installs
    // the shell, then the shell itself, so neither outlives what it uses.
    RecordingShell shell;
    platform::os::ScopedShell escopo{shell};
    Owned<TF_ImprimeDocumento> dialogo{nullptr};
};

TEST_F(ImprimeDocumentoTest, TheModelsParametersBuildThePanel)
{
    Escolhe("58901");
    EXPECT_EQ(dialogo->lblDocumento->Caption, "Modelo 58901");
    EXPECT_EQ(Controle<Label>("lblESPECIE").Caption, "Espécie");
    EXPECT_EQ(Controle<Edit>("ESPECIE").Text(), "CTe");
    // The width is the parameter's TAMANHO of 60.
    EXPECT_EQ(Controle<Edit>("ESPECIE").Width, 60);
    EXPECT_EQ(Controle<Memo>("CTES").Height, 50);
    EXPECT_EQ(Controle<Memo>("CTES").Tag, 31);
    // The sum is 103. A panel without parameters is 25 high, as checked below, so the two
    // parameters add 78.
    EXPECT_EQ(dialogo->gbParametros->Height, 25 + 25 + 25 + 28);
    // Another model rebuilds the panel; one without parameters has none.
    Modelo(58902, "O", "vazio.txt", "nada");
    Escolhe("58902");
    EXPECT_EQ(dialogo->FindComponent("ESPECIE"), nullptr);
    EXPECT_EQ(dialogo->gbParametros->Height, 25);
    // A model outside the user's groups is not found.
    db->Execute("UPDATE TALVO.MODELO_DOCUMENTO SET ID_GRUPO_DOCUMENTO_PASTA = 99 WHERE ID_MODELO_DOCUMENTO = 58901");
    // Moving the model to group 99 is enough to hide it; the row itself still exists.
    driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Documento não localizado. Por favor verifique.");
    EXPECT_THROW(Escolhe("58901"), platform::db::EAbort);
    driver.Verify();
}

TEST_F(ImprimeDocumentoTest, OneDocumentPerMasterRowWithEveryPlaceholderFilled)
{
    Escolhe("58901");
    // The list is out of order and has a blank line. Three CT-e remain, and the files below follow
    // the query's order, so lista0 holds 9501 although 95002 was typed first.
    Controle<Memo>("CTES").SetLines({"95002", "95001", "", "95003"});
    driver.ExpectMessage(MsgDlgType::Information, "Processo Concluído!");
    dialogo->B_VisualizaClick(dialogo->B_Visualiza);
    // The row's index, counted from 0, goes between the name and the extension of NOME_ARQUIVO.
    EXPECT_EQ(Mostrados(), (std::vector<std::string>{"lista0.txt: CT-e 9501 (9501) <<SEM_CAMPO>>",
                                                     "lista1.txt: CT-e 9502 (9502) <<SEM_CAMPO>>",
                                                     "lista2.txt: CT-e 9503 (9503) <<SEM_CAMPO>>"}));
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO.CLAUSULA_IN WHERE CHAVE = 31").rows.at(0).at(0).AsInteger(), 3)
        << "one row per line of the list, blank lines left out";
    EXPECT_FALSE(std::filesystem::exists(dialogo->DiretorioTemp / "lista.txt")) << "the template is removed";
    driver.Verify();
    EXPECT_EQ(driver.Transcript().back().Dialog.Caption, ".:: Aviso ::.");
}

TEST_F(ImprimeDocumentoTest, TypedValuesAreBoundNeverSplicedIntoTheModelsSQL)
{
    Escolhe("58901");
    Controle<Memo>("CTES").SetLines({"95001"});
    // Spliced into the SQL, this text would close the quote and add a condition that is true for
    // any row. As a bound value it is just a species that no CT-e has, so no document comes out.
    Controle<Edit>("ESPECIE").SetText("CTe' OR '1' = '1");
    // A run that yields no documents still ends with the normal closing message.
    driver.ExpectMessage(MsgDlgType::Information, "Processo Concluído!");
    dialogo->B_VisualizaClick(dialogo->B_Visualiza);
    EXPECT_TRUE(Mostrados().empty()) << "no CT-e of that species";
    driver.Verify();
}

TEST_F(ImprimeDocumentoTest, PrintingWithoutTheScreenPrintsTheCopiesAndRemovesTheDocuments)
{
    platform::db::ParamList parametros;
    // The list is passed as one string with a line break between the CT-e. ESPECIE is not passed
    // at all, yet the query needs it, so documents come out only if the model's own default "CTe"
    // is used.
    parametros.CreateParam(platform::db::DataType::String, "CTES").SetValue(Variant("95001\r\n95002"));
    driver.ExpectPrint(true, 2);
    driver.ExpectMessage(MsgDlgType::Information, "Processo Concluído!");
    dialogo->ImprimeDocumentoSemTela(58901, parametros, nullptr);
    const auto impressos = shell.CallsOf(RecordingShell::Call::Kind::Print);
    // Copies are separate print calls: two documents times two copies make four.
    ASSERT_EQ(impressos.size(), 4u) << "two documents, two copies each";
    for (const auto& i : impressos)
        EXPECT_FALSE(std::filesystem::exists(i.arguments.at(0)));
    EXPECT_TRUE(shell.CallsOf(RecordingShell::Call::Kind::Open).empty());
    // A cancelled print dialog prints nothing.
    driver.ExpectPrint(false);
    dialogo->ImprimeDocumentoSemTela(58901, parametros, nullptr);
    EXPECT_EQ(shell.CallsOf(RecordingShell::Call::Kind::Print).size(), 4u);
    // A copy count of 0 prints one copy of each document.
    driver.ExpectPrint(true, 0);
    driver.ExpectMessage(MsgDlgType::Information, "Processo Concluído!");
    dialogo->ImprimeDocumentoSemTela(58901, parametros, nullptr);
    // Four earlier calls plus one for each of the two documents.
    EXPECT_EQ(shell.CallsOf(RecordingShell::Call::Kind::Print).size(), 6u);
    driver.Verify();
}

// The printer is asked for only once the documents are filled: a model that cannot be written asks for none.
TEST_F(ImprimeDocumentoTest, APrintAsksForThePrinterOnlyOnceTheDocumentsAreFilled)
{
    // The empty NOME_ARQUIVO leaves no file to write the model to. No print dialog is scripted, as
    // the run has to end at the warning.
    Modelo(58903, "O", "", "<<NUMERO_DOCUMENTO>>");
    platform::db::ParamList parametros;
    driver.ExpectMessage(MsgDlgType::Warning, U_ImprimeDocumento::kModeloInacessivel);
    dialogo->ImprimeDocumentoSemTela(58903, parametros, nullptr);
    driver.Verify();
    EXPECT_TRUE(shell.CallsOf(RecordingShell::Call::Kind::Print).empty());
}

TEST_F(ImprimeDocumentoTest, TheRefusalsOfTheRun)
{
    driver.ExpectMessage(MsgDlgType::Warning, "Informe um modelo antes !!!");
    dialogo->B_VisualizaClick(dialogo->B_Visualiza);
    // Takes the template engine away for the rest of the test. The first click comes before this
    // and is refused only because no model was chosen.
    platform::os::ScopedTemplateEngine nenhum(nullptr);
    Escolhe("58901");
    driver.ExpectMessage(MsgDlgType::Error, U_ImprimeDocumento::kSemSoftware);
    dialogo->B_VisualizaClick(dialogo->B_Visualiza);
    EXPECT_TRUE(shell.calls().empty());
    driver.Verify();
    ASSERT_EQ(driver.Transcript().size(), 2u);
    // A warning and an error share the same caption; only the dialog type tells them apart.
    for (const auto& e : driver.Transcript())
        EXPECT_EQ(e.Dialog.Caption, ".:: Advertência ::.") << e.Dialog.Text;
}

// A model that cannot be read is reported, and the run reaches the office path, which cannot reach it.
TEST_F(ImprimeDocumentoTest, AModelThatCannotBeReadIsReportedBeforeTheOfficePath)
{
    for (const char* numero : {"99999", "abc"}) {
        SCOPED_TRACE(numero);
        // The text is set without calling the exit handler, whose own check would stop an unknown
        // number before the button is reached.
        dialogo->edtDocumento->SetText(numero);
        driver.ExpectMessage(MsgDlgType::Error, U_ImprimeDocumento::kProblemaModelo);
        driver.ExpectMessage(MsgDlgType::Warning, U_ImprimeDocumento::kModeloInacessivel);
        dialogo->B_VisualizaClick(dialogo->B_Visualiza);
        // The scope ends with each pass, so the next number starts with the engine in place again.
        // With it the second message is kModeloInacessivel, without it kSemSoftware.
        platform::os::ScopedTemplateEngine nenhum(nullptr);
        driver.ExpectMessage(MsgDlgType::Error, U_ImprimeDocumento::kProblemaModelo);
        driver.ExpectMessage(MsgDlgType::Error, U_ImprimeDocumento::kSemSoftware);
        // The same handler serves both buttons and is given the print button as its sender here.
        dialogo->B_VisualizaClick(dialogo->B_Imprime);
        driver.Verify();
    }
    EXPECT_TRUE(shell.calls().empty());
}

TEST_F(ImprimeDocumentoTest, AReportModelPreviewsItsStoredTemplateOverTheQueries)
{
    // Type "R" makes MODELO a report layout in JSON instead of text with placeholders. One field
    // is named plainly and the other with its query in front, so both forms are covered.
    Modelo(58903, "R", "", R"({"pipeline": "CTES", "title": {"height": 8, "elements": [
        {"kind": "Label", "left": 0, "top": 0, "width": 80, "height": 5, "text": "Lista de CT-e"}]},
        "detail": {"height": 5, "elements": [
        {"kind": "DBText", "left": 0, "top": 0, "width": 40, "height": 5, "field": "NUMERO_DOCUMENTO"},
        {"kind": "DBText", "left": 40, "top": 0, "width": 40, "height": 5, "field": "CTES.ESPECIE"}]}})");
    db.Insert("TALVO.MODELO_DOCUMENTO_PARAMETRO",
              {{"ID_MODELO_DOCUMENTO_PARAMETRO", 58903}, {"ID_MODELO_DOCUMENTO", 58903}, {"NOME", "ESPECIE"},
               {"LABEL", "Espécie"}, {"TIPO", "Caracter"}, {"TAMANHO", 60}, {"ORDEM", 1}, {"VALOR_DEFAULT", "CTe"}});
    Escolhe("58903");
    // This model has no list parameter, so key 31 is emptied and filled by hand before the query
    // runs.
    U_TALVO::LimpaClausulaIn(31);
    for (const char* id : {"95001", "95002"})
        U_TALVO::InsereClausulaIn(31, Variant(id));
    std::string textos;
    // The report is prepared inside the modal handler, while the preview form is still open.
    driver.OnModal("TF_Preview", [&](Form& f) {
        for (const auto& pagina : static_cast<TF_Preview&>(f).ppViewer1->Report->Prepare())
            for (const auto* item : pagina.Texts())
                textos += item->text + "|";
        f.Close();
    });
    dialogo->B_VisualizaClick(dialogo->B_Visualiza);
    // The title appears once, followed by the two detail fields for each of the two rows.
    EXPECT_EQ(textos, "Lista de CT-e|9501|CTe|9502|CTe|");
    driver.Verify();
}
