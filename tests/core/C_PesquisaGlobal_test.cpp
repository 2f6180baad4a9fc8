/*
 * Puts three search dialogs through scripted use: typing a word, sorting by a title click,
 * choosing a row and cancelling. The first works on a Query that its caller fills beforehand and
 * returns the answer through a reference and Results, while the other two take the SQL and column
 * numbers as arguments of Open. The scripts are registered before Open and read the grid's cell
 * texts, so they see what the user sees. The statement text is checked as well, because searches
 * and sorts rewrite it while the caller's conditions must survive.
 */
#include "CoreFixture.h"

#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/C_PesquisaGlobal5.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

#include <algorithm>

using namespace platform::ui;
using platform::text::Variant;

class PesquisaGlobalTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db->Execute("CREATE TABLE TALVO.PESSOA_TESTE (CODIGO NUMBER(5), NOME VARCHAR2(40))");
        for (const auto& [codigo, nome] : std::vector<std::pair<int, const char*>>{
                 {1, "JOAO SILVA"}, {2, "O'BRIEN"}, {3, "MARIA SILVA"}, {4, "ANA"}})
            db.Insert("TALVO.PESSOA_TESTE", {{"CODIGO", codigo}, {"NOME", nome}});
    }

    // Reads one column of the displayed text. The index counts from zero, and at() throws if a row
    // has fewer cells.
    static std::vector<std::string> Coluna(DBGrid& grid, size_t indice)
    {
        std::vector<std::string> valores;
        for (const auto& linha : grid.CellTexts())
            valores.push_back(linha.at(indice));
        return valores;
    }

    // Counts the WHERE lines between the dialog's two marker comments, to show that a new search
    // replaces the old condition instead of adding another. Both markers must be in the statement,
    // in this order.
    static int LinhasWhereEntreMarcas(const platform::db::StringList& sql)
    {
        const auto& linhas = sql.Lines();
        const auto where = std::find(linhas.rbegin(), linhas.rend(), "/* Clausula WHERE */");
        const auto orderBy = std::find(linhas.rbegin(), linhas.rend(), "/* Clausula ORDER BY */");
        // For a reverse iterator, base() is the element after the match. The range therefore
        // starts just behind the WHERE marker and, with the - 1, stops on the ORDER BY marker
        // itself.
        return static_cast<int>(std::count_if(where.base(), orderBy.base() - 1, [](const std::string& l) {
            return l.rfind("WHERE ", 0) == 0;
        }));
    }

    ScriptedDriver driver;
};

TEST_F(PesquisaGlobalTest, WordSearchFillsTheParameterByModeAndReturnsTheChosenColumn)
{
    auto& f = *F_PesquisaGlobal;
    f.Query.SQL().Clear();
    // This dialog puts the word into the WordSearch parameter, so the caller's statement has to
    // contain it.
    f.Query.SQL().Add("SELECT CODIGO, NOME FROM TALVO.PESSOA_TESTE WHERE NOME LIKE :WordSearch ORDER BY CODIGO");
    f.ResultField = 1;
    f.WordSearch = true;
    driver.OnModal("F_PesquisaGlobal", [&](Form&) {
        EXPECT_EQ(f.ActiveControl(), f.Word_Search);
        EXPECT_EQ(f.DBGrid1->CellTexts().size(), 4u);
        f.Word_Search->set_text(" silva ");
        f.RadioButton3->check();
        f.Word_Search->key_down(VK_RETURN);
        // The word is trimmed and upper-cased, and this mode puts the wildcard in front only: the
        // name must end in SILVA.
        EXPECT_EQ(f.Query.ParamByName("WordSearch").AsString(), "%SILVA");
        EXPECT_EQ(Coluna(*f.DBGrid1, 1), (std::vector<std::string>{"JOAO SILVA", "MARIA SILVA"}));
        // The search hands the focus to the grid, so a second Enter there accepts the selected
        // row.
        EXPECT_EQ(f.ActiveControl(), f.DBGrid1);
        f.DBGrid1->select_row(2);
        f.DBGrid1->key_down(VK_RETURN);
    });
    Variant resultado;
    f.Open(resultado);
    EXPECT_EQ(resultado.AsInteger(), 3);
    // Results holds the whole chosen row, while the reference argument receives only the
    // ResultField column.
    ASSERT_EQ(f.Results.size(), 2u);
    EXPECT_EQ(f.Results[0].AsInteger(), 3);
    EXPECT_EQ(f.Results[1].AsString(), "MARIA SILVA");
    EXPECT_FALSE(f.Query.Active());

    // Runs again on the same Query without refilling it. The word box must be empty again even
    // though the SQL is reused.
    driver.OnModal("F_PesquisaGlobal", [&](Form&) {
        EXPECT_EQ(f.Word_Search->Text(), "");
        f.RadioButton2->check();
        // The quote needs no doubling here, as the word travels as a parameter value and is not
        // part of the statement.
        f.Word_Search->set_text("o'b");
        f.B_Pesquisa->click();
        EXPECT_EQ(Coluna(*f.DBGrid1, 1), (std::vector<std::string>{"O'BRIEN"}));
        f.DBGrid1->key_down(VK_ESCAPE);
    });
    f.Open(resultado);
    // Escape must clear the answer: both the variable and Results still held the row of the first
    // run.
    EXPECT_TRUE(resultado.IsNull());
    EXPECT_TRUE(f.Results.empty());
    driver.Verify();
}

TEST_F(PesquisaGlobalTest, TitleClicksAlternateTheOrderAndKeepTheCallersCondition)
{
    auto& f = *F_PesquisaGlobal;
    f.Query.SQL().Clear();
    f.Query.SQL().Add("SELECT CODIGO, NOME FROM TALVO.PESSOA_TESTE");
    f.Query.SQL().Add("WHERE CODIGO > 1");
    f.Query.SQL().Add("ORDER BY CODIGO");
    f.WordSearch = false;
    driver.OnModal("F_PesquisaGlobal", [&](Form&) {
        EXPECT_FALSE(f.Panel1->Visible);
        f.DBGrid1->click_title(1);
        // The sort rebuilds the statement: the caller's ORDER BY gives way to the clicked column,
        // the condition stays, and the trailing comment names the direction. The next click on the
        // same title reverses it.
        EXPECT_EQ(f.Query.SQL().Text(), "SELECT CODIGO, NOME FROM TALVO.PESSOA_TESTE\n where CODIGO > 1 order by "
                                        "\"NOME\" ASC /* ORDER ASC */\n");
        EXPECT_EQ(Coluna(*f.DBGrid1, 1), (std::vector<std::string>{"ANA", "MARIA SILVA", "O'BRIEN"}));
        f.DBGrid1->click_title(1);
        EXPECT_EQ(Coluna(*f.DBGrid1, 1), (std::vector<std::string>{"O'BRIEN", "MARIA SILVA", "ANA"}));
        f.DBGrid1->click_title(1);
        EXPECT_EQ(Coluna(*f.DBGrid1, 1), (std::vector<std::string>{"ANA", "MARIA SILVA", "O'BRIEN"}));
        f.B_Cancela->click();
    });
    Variant resultado;
    f.Open(resultado);
    driver.Verify();
}

TEST_F(PesquisaGlobalTest, ResortThatFailsToOpenPutsTheOldQueryBack)
{
    auto& f = *F_PesquisaGlobal;
    f.Query.SQL().Clear();
    f.Query.SQL().Add("SELECT CODIGO, NOME FROM TALVO.PESSOA_TESTE ORDER BY CODIGO");
    f.WordSearch = false;
    driver.OnModal("F_PesquisaGlobal", [&](Form&) {
        // Points the column at a field the query does not have, so the statement built for the
        // sort cannot be opened.
        f.DBGrid1->Columns[0].FieldName = "NAO_EXISTE";
        f.DBGrid1->click_title(0);
        // After the failure the old text is back, the query is open again and the mouse cursor is
        // normal, so the user can carry on.
        EXPECT_EQ(f.Query.SQL().Text(), "SELECT CODIGO, NOME FROM TALVO.PESSOA_TESTE ORDER BY CODIGO\n");
        EXPECT_TRUE(f.Query.Active());
        EXPECT_EQ(App().Screen.Cursor, crDefault);
        f.B_Cancela->click();
    });
    driver.ExpectMessage(MsgDlgType::Error, "Erro no filtro!");
    Variant resultado;
    f.Open(resultado);
    driver.Verify();
}

TEST_F(PesquisaGlobalTest, OperatorSearchQuotesTheWordAndKeepsOneConditionBetweenTheMarkers)
{
    auto& f = *F_PesquisaGlobal2;
    driver.OnModal("F_PesquisaGlobal2", [&](Form&) {
        EXPECT_EQ(f.ActiveControl(), f.Word_Search);
        EXPECT_EQ(f.ComboBox1->Text(), "NOME");
        EXPECT_EQ(f.ComboBox2->Text(), "Contendo");
        f.Word_Search->set_text("o'bri");
        f.B_Pesquisa->click();
        EXPECT_EQ(Coluna(*f.DBGrid1, 1), (std::vector<std::string>{"O'BRIEN"}));
        // The next-to-last line holds the word condition, with the last one left for the ORDER BY.
        // The word is part of the text here, so its quote has to be doubled.
        EXPECT_EQ(f.Query.SQL()[f.Query.SQL().Count() - 2], "WHERE Upper(\"NOME\") LIKE '%O''BRI%'");

        f.Word_Search->set_text("silva");
        f.ComboBox2->select_item(2);
        f.Word_Search->key_down(VK_RETURN);
        EXPECT_EQ(LinhasWhereEntreMarcas(f.Query.SQL()), 1);
        EXPECT_EQ(Coluna(*f.DBGrid1, 1), (std::vector<std::string>{"JOAO SILVA", "MARIA SILVA"}));

        // After two clicks the order is ascending, where the first dialog would by then be
        // descending. The word condition is still there once, so the list keeps codes 1 and 3.
        f.DBGrid1->click_title(0);
        f.DBGrid1->click_title(0);
        EXPECT_EQ(LinhasWhereEntreMarcas(f.Query.SQL()), 1);
        EXPECT_EQ(f.Query.SQL().Lines().back(), "ORDER BY \"CODIGO\"");
        EXPECT_EQ(Coluna(*f.DBGrid1, 0), (std::vector<std::string>{"1", "3"}));
        f.DBGrid1->select_row(2);
        f.DBGrid1->double_click();
    });
    // Column 1 supplies the answer and column 2, NOME, is the field searched first. Row 2 of the
    // sorted list is code 3.
    EXPECT_EQ(f.Open("SELECT CODIGO, NOME FROM TALVO.PESSOA_TESTE", 1, 2, 1, pgWordSearch).AsInteger(), 3);
    EXPECT_FALSE(f.Query.Active());
    driver.Verify();
}

// A caller's value reaches the statement bound, never spliced, and stays bound through the
// dialog's searches and sorts.
TEST_F(PesquisaGlobalTest, BoundParametersHoldThroughSearchesAndSorts)
{
    auto& f = *F_PesquisaGlobal2;
    driver.OnModal("F_PesquisaGlobal2", [&](Form&) {
        // ANA comes through CODIGO >= 4 and O'BRIEN through the name, so both bound values took
        // effect.
        EXPECT_EQ(Coluna(*f.DBGrid1, 1), (std::vector<std::string>{"O'BRIEN", "ANA"}));
        f.Word_Search->set_text("a");
        f.B_Pesquisa->click();
        EXPECT_EQ(Coluna(*f.DBGrid1, 1), (std::vector<std::string>{"ANA"}));
        // An empty word widens the list to the caller's two rows again, not to the whole table.
        f.Word_Search->set_text("");
        f.B_Pesquisa->click();
        f.DBGrid1->click_title(1);
        EXPECT_EQ(Coluna(*f.DBGrid1, 1), (std::vector<std::string>{"ANA", "O'BRIEN"}));
        f.DBGrid1->select_row(2);
        f.B_OK->click();
    });
    const std::string sql = "SELECT CODIGO, NOME FROM TALVO.PESSOA_TESTE WHERE CODIGO >= :MINIMO OR NOME = :NOME";
    EXPECT_EQ(f.Open(sql, {{"MINIMO", Variant(4)}, {"NOME", Variant("O'BRIEN")}}, 1, 2, 1, pgWordSearch).AsInteger(), 2);
    EXPECT_EQ(f.Query.SQL().Text().find("O'BRIEN"), std::string::npos);
    // OUTRO is not a parameter of this statement, so the call has to fail instead of opening a
    // dialog.
    EXPECT_THROW(f.Open(sql, {{"OUTRO", Variant(1)}}, 1, 2, 1, pgSingle), std::exception);
    driver.Verify();
}

TEST_F(PesquisaGlobalTest, CaseModesShapeTheColumnAndTheWord)
{
    struct Case {
        C_PesquisaGlobal2::Caixa modo;
        const char* operador;
        const char* condicao;
    };
    // The case mode must change column and word together, or the two would not match. In each mode
    // the spaces around aBc are trimmed. Iniciado puts the wildcard after the word, Finalizado
    // before it, and plain operators such as <> use none.
    const Case cases[] = {
        {C_PesquisaGlobal2::Caixa::Maiusculas, "Iniciado", "WHERE Upper(\"Nome\") LIKE 'ABC%'"},
        {C_PesquisaGlobal2::Caixa::Minusculas, "Finalizado", "WHERE Lower(\"Nome\") LIKE '%abc'"},
        {C_PesquisaGlobal2::Caixa::Identico, "<>", "WHERE \"Nome\" <> 'aBc'"},
        {C_PesquisaGlobal2::Caixa::Identico, ">=", "WHERE \"Nome\" >= 'aBc'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(C_PesquisaGlobal2::CondicaoPalavra("Nome", c.modo, c.operador, " aBc "), c.condicao) << c.operador;
}

TEST_F(PesquisaGlobalTest, CancelAndFailingCallerSqlGiveNullOrTheError)
{
    auto& f = *F_PesquisaGlobal2;
    driver.OnModal("F_PesquisaGlobal2", [&](Form&) {
        // Opened with pgSingle, the dialog has no word panel, and the search command is switched
        // off along with it.
        EXPECT_FALSE(f.Panel1->Visible);
        EXPECT_FALSE(f.Pesquisar1->Enabled);
        f.DBGrid1->key_down(VK_ESCAPE);
    });
    EXPECT_TRUE(f.Open("SELECT CODIGO, NOME FROM TALVO.PESSOA_TESTE", 1, 2, 1, pgSingle).IsNull());
    // The error must reach the caller without a dialog being shown, and the query must be left
    // closed.
    EXPECT_THROW(f.Open("SELECT NADA FROM TALVO.PESSOA_TESTE", 1, 1, 1, pgSingle), platform::db::engine::OracleError);
    EXPECT_FALSE(f.Query.Active());
    driver.Verify();
}

TEST_F(PesquisaGlobalTest, ThirdDialogHidesRowidTakesASingleHitAndSortsByTheOrderField)
{
    auto& f = *F_PesquisaGlobal5;
    const std::string sql = "SELECT ROWID, CODIGO, NOME FROM TALVO.PESSOA_TESTE";
    driver.OnModal("F_PesquisaGlobal5", [&](Form&) {
        EXPECT_EQ(f.ComboBox1->Items, (std::vector<std::string>{"CODIGO", "NOME"}));
        // ROWID is kept out of the grid and the field list but still counts as column 1 of the
        // statement, so number 2 means CODIGO both here and for the result.
        EXPECT_EQ(f.ComboBox1->Text(), "CODIGO");
        EXPECT_EQ(f.DBGrid1->VisibleColumns().size(), 2u);
        // Sorted by name from the start, because the order field passed to Open is NOME. The
        // spaces around it do no harm.
        EXPECT_EQ(Coluna(*f.DBGrid1, 1), (std::vector<std::string>{"ANA", "JOAO SILVA", "MARIA SILVA", "O'BRIEN"}));
        EXPECT_FALSE(f.B_Localiza->Enabled);
        f.ComboBox1->select_item(1);
        f.Word_Search->set_text("silva");
        EXPECT_TRUE(f.B_Localiza->Enabled);
        f.Word_Search->key_down(VK_RETURN);
        // Two hits leave the choice to the user: the dialog stays open on the first row with the
        // grid focused. The later search for o'brien finds one row and answers with its code, 2.
        EXPECT_EQ(f.ModalResult, mrNone);
        EXPECT_EQ(f.Query.RecNo(), 1);
        EXPECT_EQ(f.ActiveControl(), f.DBGrid1);
        f.Word_Search->set_text("o'brien");
        f.B_Localiza->click();
    });
    EXPECT_EQ(f.Open(sql, 2, 2, 3, pgWordSearch, " NOME ").AsInteger(), 2);
    driver.Verify();
}
