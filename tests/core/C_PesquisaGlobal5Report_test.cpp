/*
 * Plays the user of the shared search dialog and checks what its caller gets back. A caller fills
 * parametrosPesquisa and calls Open, which returns the chosen values, or nullopt after a cancel.
 * Each script must be registered with OnModal before the Open that shows the dialog, since Open
 * returns only when the dialog is done. As one form instance serves successive callers, the tests
 * also check that parameters and query are reset after an answer, a cancel or an error.
 */
#include "CoreFixture.h"

#include "core/C_PesquisaGlobal5Report.h"
#include "platform/db/engine/Error.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;
using Lista = std::optional<std::vector<std::string>>;

class PesquisaGlobal5ReportTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db->Execute("CREATE TABLE TALVO.CLIENTE_TESTE (CODIGO NUMBER(5), NOME VARCHAR2(40), ATIVO NUMBER(1), "
                    "NEGATIVO NUMBER(1))");
        struct Linha {
            int codigo;
            const char* nome;
            int ativo;
        };
        // The rows are picked to tell the filters apart: one name holds a quote, ANA is inactive
        // while ANA SILVA is active, and row 6 has an empty name, which Oracle stores as null, so
        // no LIKE matches it.
        for (const Linha& l : {Linha{1, "JOAO SILVA", 1}, Linha{2, "O'BRIEN", 0}, Linha{3, "MARIA SILVA", 1},
                               Linha{4, "ANA", 0}, Linha{5, "ANA SILVA", 1}, Linha{6, "", 1}})
            db.Insert("TALVO.CLIENTE_TESTE", {{"CODIGO", l.codigo},
                                              {"NOME", platform::text::Variant(l.nome)},
                                              {"ATIVO", l.ativo},
                                              {"NEGATIVO", 1 - l.ativo}});
    }

    static TF_PesquisaGlobal5Report& F() { return *F_PesquisaGlobal5Report; }

    // Walks the query's own cursor, not the grid, and leaves it on the first record. A script that
    // depends on the current row must set RecNo again after calling this.
    std::vector<std::string> Coluna(const std::string& campo)
    {
        std::vector<std::string> valores;
        for (F().Query.First(); !F().Query.Eof(); F().Query.Next())
            valores.push_back(F().Query.FieldByName(campo).AsString());
        F().Query.First();
        return valores;
    }

    // The user's tick in the check-box column of a row.
    void Marca(int recNo)
    {
        F().Query.SetRecNo(recNo);
        // The field can be written only in edit mode, and Post is what stores the tick in the row.
        F().Query.Edit();
        F().Query.FieldByName("SEL").SetAsInteger(1);
        F().Query.Post();
    }

    // The state the next caller must find: closed query, empty SQL and flag name, result column 1,
    // search field 2, operator 3, word search, single selection.
    void EsperaReiniciado()
    {
        const TParametrosPesquisa& p = F().parametrosPesquisa;
        EXPECT_EQ(p.Sql, "");
        EXPECT_EQ(p.nomeCampoAtivo, "");
        EXPECT_EQ(p.ResultField.AsInteger(), 1);
        EXPECT_EQ(p.DefaultField.AsInteger(), 2);
        EXPECT_EQ(p.DefaultOperator.AsInteger(), 3);
        EXPECT_EQ(p.Style, pgWordSearch);
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
        EXPECT_FALSE(F().Query.Active());
    }

    ScriptedDriver driver;
};

TEST_F(PesquisaGlobal5ReportTest, MultipleSelectionReturnsTheTickedRowsInQueryOrder)
{
    auto& f = F();
    // The statement itself supplies the tick column: SEL is 0 in each row until the user or a
    // button changes it.
    f.parametrosPesquisa.Sql = "SELECT 0 SEL, CODIGO, NOME, ATIVO FROM TALVO.CLIENTE_TESTE ORDER BY CODIGO";
    f.parametrosPesquisa.utilizaMultiplasSelecao = true;
    driver.OnModal("F_PesquisaGlobal5Report", [&](Form&) {
        EXPECT_TRUE(f.pnlMultiplasSelecao->Visible);
        EXPECT_TRUE(f.pnlAtivo->Visible);
        EXPECT_EQ(f.ActiveControl(), f.Word_Search);
        // SEL and the flag column are not offered as search fields. The default field 2 lands on
        // NOME, so field numbers count from CODIGO and skip SEL.
        EXPECT_EQ(f.ComboBox1->Items, (std::vector<std::string>{"CODIGO", "NOME"}));
        EXPECT_EQ(f.ComboBox1->Text(), "NOME");
        EXPECT_EQ(f.ComboBox2->Text(), "Contendo");
        const auto colunas = f.cxGrid1DBTableView1->VisibleColumns();
        ASSERT_EQ(colunas.size(), 4u);
        EXPECT_EQ(colunas[0].FieldName, "SEL");
        EXPECT_EQ(colunas[0].Title, "");
        EXPECT_TRUE(colunas[1].ReadOnly);
        // Only active rows, and the row with no name is left out by the LIKE.
        EXPECT_EQ(Coluna("CODIGO"), (std::vector<std::string>{"1", "3", "5"}));

        // Starts from the middle row to show that selecting everything also reaches the rows
        // before the cursor.
        f.Query.SetRecNo(2);
        f.b_SelecionarTodos->click();
        EXPECT_EQ(Coluna("SEL"), (std::vector<std::string>{"1", "1", "1"}));
        // Coluna has moved the cursor to the first row, so it is put back on row 2 to check that
        // inverting leaves it there.
        f.Query.SetRecNo(2);
        f.b_InverterSelecao->click();
        EXPECT_EQ(f.Query.RecNo(), 2);
        EXPECT_EQ(Coluna("SEL"), (std::vector<std::string>{"0", "0", "0"}));
        // Ticked in the order 3, 1, yet the answer must come back as 1, 5, the order of the query.
        Marca(3);
        Marca(1);
        // Inverting 1, 0, 1 gives 0, 1, 0, and inverting again must restore the user's ticks
        // exactly.
        f.b_InverterSelecao->click();
        f.b_InverterSelecao->click();
        EXPECT_EQ(Coluna("SEL"), (std::vector<std::string>{"1", "0", "1"}));
        f.B_OK->click();
    });
    EXPECT_EQ(f.Open(), (Lista{{"1", "5"}}));
    EsperaReiniciado();

    f.parametrosPesquisa.Sql = "SELECT 0 SEL, CODIGO, NOME FROM TALVO.CLIENTE_TESTE ORDER BY CODIGO";
    // With SEL skipped, column 2 is NOME, so the answer would hold names instead of codes.
    f.parametrosPesquisa.ResultField = 2;
    f.parametrosPesquisa.utilizaMultiplasSelecao = true;
    driver.OnModal("F_PesquisaGlobal5Report", [&](Form&) {
        EXPECT_FALSE(f.pnlAtivo->Visible);
        f.B_OK->click();
    });
    // Confirming with nothing ticked gives an empty list. It differs from nullopt, which stands
    // for a cancel.
    EXPECT_EQ(f.Open(), Lista(std::vector<std::string>{}));

    f.parametrosPesquisa.Sql = "SELECT 0 SEL, CODIGO, NOME FROM TALVO.CLIENTE_TESTE ORDER BY CODIGO";
    f.parametrosPesquisa.ResultField = 2;
    f.parametrosPesquisa.utilizaMultiplasSelecao = true;
    driver.OnModal("F_PesquisaGlobal5Report", [&](Form&) {
        Marca(1);
        // The double-clicked row joins the ticked one: row 1 was ticked, row 3 only selected, and
        // both names are returned.
        f.cxGrid1DBTableView1->select_row(3);
        f.cxGrid1DBTableView1->double_click();
    });
    EXPECT_EQ(f.Open(), (Lista{{"JOAO SILVA", "MARIA SILVA"}}));
    driver.Verify();
}

TEST_F(PesquisaGlobal5ReportTest, ASingleFoundRowIsTheAnswerEvenUnticked)
{
    auto& f = F();
    f.parametrosPesquisa.Sql = "SELECT 0 SEL, CODIGO, NOME FROM TALVO.CLIENTE_TESTE";
    f.parametrosPesquisa.utilizaMultiplasSelecao = true;
    driver.OnModal("F_PesquisaGlobal5Report", [&](Form&) {
        // Only O'BRIEN matches, so the search itself closes the dialog. The script neither ticks
        // the row nor presses OK.
        f.Word_Search->set_text("o'bri");
        f.Word_Search->key_down(VK_RETURN);
    });
    EXPECT_EQ(f.Open(), (Lista{{"2"}}));
    // The word condition is the next-to-last line, because the last one is kept for the active
    // filter and is empty here. The word is upper-cased and its quote doubled, so it stays inside
    // the literal.
    EXPECT_EQ(f.Query.SQL()[f.Query.SQL().Count() - 2], "WHERE Upper(\"NOME\") LIKE '%O''BRI%'");

    // One row from the start: the search on show takes it without the user.
    f.parametrosPesquisa.Sql = "SELECT CODIGO, NOME FROM TALVO.CLIENTE_TESTE WHERE CODIGO = 4";
    EXPECT_EQ(f.Open(), (Lista{{"4"}}));
    driver.Verify();
}

TEST_F(PesquisaGlobal5ReportTest, ActiveFilterUsesTheFlagColumnByItsWholeName)
{
    auto& f = F();
    // NEGATIVO merely contains ATIVO: no active panel, every named row shown.
    f.parametrosPesquisa.Sql = "SELECT CODIGO, NOME, NEGATIVO FROM TALVO.CLIENTE_TESTE ORDER BY CODIGO";
    driver.OnModal("F_PesquisaGlobal5Report", [&](Form&) {
        EXPECT_FALSE(f.pnlAtivo->Visible);
        EXPECT_EQ(Coluna("CODIGO"), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
        f.B_Cancela->click();
    });
    EXPECT_EQ(f.Open(), std::nullopt);

    f.parametrosPesquisa.Sql = "SELECT CODIGO, NOME, NEGATIVO FROM TALVO.CLIENTE_TESTE ORDER BY CODIGO";
    // Naming the flag column turns the panel on. NEGATIVO then leaves the list of search fields,
    // and only the rows where it is 1 are shown.
    f.parametrosPesquisa.nomeCampoAtivo = "NEGATIVO";
    driver.OnModal("F_PesquisaGlobal5Report", [&](Form&) {
        EXPECT_TRUE(f.pnlAtivo->Visible);
        EXPECT_EQ(f.ComboBox1->Items, (std::vector<std::string>{"CODIGO", "NOME"}));
        EXPECT_EQ(Coluna("CODIGO"), (std::vector<std::string>{"2", "4"}));
        f.B_Cancela->click();
    });
    EXPECT_EQ(f.Open(), std::nullopt);

    f.parametrosPesquisa.Sql = "SELECT CODIGO, NOME, ATIVO FROM TALVO.CLIENTE_TESTE ORDER BY CODIGO";
    driver.OnModal("F_PesquisaGlobal5Report", [&](Form&) {
        EXPECT_TRUE(f.pnlAtivo->Visible);
        EXPECT_EQ(f.Query.SQL().Lines().back(), " AND ATIVO = 1 ");
        // With both boxes ticked no condition is needed, but the line stays in the statement as an
        // empty one.
        f.chkInativos->check();
        EXPECT_EQ(f.Query.SQL().Lines().back(), "");
        EXPECT_EQ(Coluna("CODIGO"), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
        f.chkAtivos->check(false);
        EXPECT_EQ(f.Query.SQL().Lines().back(), " AND ATIVO = 0 ");
        EXPECT_EQ(Coluna("CODIGO"), (std::vector<std::string>{"2", "4"}));
        // Unticking the last box brings up the message expected below, and the rows on show stay
        // as they were.
        f.chkInativos->check(false);
        EXPECT_EQ(Coluna("CODIGO"), (std::vector<std::string>{"2", "4"}));
        f.chkAtivos->check();
        f.ComboBox2->select_item(0);
        // The word also fits ANA in row 4, but that row is inactive. Only row 5 passes both
        // conditions, and as a single hit it becomes the answer without OK.
        f.Word_Search->set_text("ana");
        f.B_Localiza->click();
        EXPECT_EQ(Coluna("CODIGO"), (std::vector<std::string>{"5"}));
    });
    // Registered before Open, because the message appears while the script is running.
    driver.ExpectMessage(MsgDlgType::Information, "Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
    EXPECT_EQ(f.Open(), (Lista{{"5"}}));
    driver.Verify();
}

TEST_F(PesquisaGlobal5ReportTest, RowsNotFlaggedActiveAreRedWhileTheActivePanelShowsTheSelectedOneWhiteOnDarkBlue)
{
    auto& f = F();
    const TColor fundo = f.cxGrid1DBTableView1->Color;
    const RowStyle preto(fundo, clBlack), vermelho(fundo, clRed), selecionado(0x6A240A, clWhite);
    f.parametrosPesquisa.Sql = "SELECT CODIGO, NOME, ATIVO FROM TALVO.CLIENTE_TESTE ORDER BY CODIGO";
    driver.OnModal("F_PesquisaGlobal5Report", [&](Form&) {
        f.chkInativos->check();
        EXPECT_EQ(Coluna("ATIVO"), (std::vector<std::string>{"1", "0", "1", "0", "1"}));
        EXPECT_EQ(f.cxGrid1DBTableView1->RowStyles(), (std::vector<RowStyle>{preto, vermelho, preto, vermelho, preto}));
        // Until the view has the focus, the current row is drawn like the others, as the check
        // above shows for row 1. With the focus, row 2 takes the selection colours in place of its
        // red.
        f.cxGrid1DBTableView1->SetFocus();
        f.Query.SetRecNo(2);
        EXPECT_EQ(f.cxGrid1DBTableView1->RowStyles(),
                  (std::vector<RowStyle>{preto, selecionado, preto, vermelho, preto}));
        f.B_Cancela->click();
    });
    EXPECT_EQ(f.Open(), std::nullopt);

    // Without the active panel a flag of 0 is drawn like any other row.
    f.parametrosPesquisa.Sql = "SELECT CODIGO, NOME, NEGATIVO FROM TALVO.CLIENTE_TESTE ORDER BY CODIGO";
    driver.OnModal("F_PesquisaGlobal5Report", [&](Form&) {
        // The three rows with NEGATIVO at 0 must be black as well, so a single style is expected
        // five times.
        EXPECT_EQ(f.cxGrid1DBTableView1->RowStyles(), std::vector<RowStyle>(5, preto));
        f.B_Cancela->click();
    });
    EXPECT_EQ(f.Open(), std::nullopt);
    driver.Verify();
}

TEST_F(PesquisaGlobal5ReportTest, SqlErrorsReachTheCallerAfterTheReset)
{
    auto& f = F();
    // No script is registered: the unknown column makes Open throw before there is a dialog to
    // answer.
    f.parametrosPesquisa.Sql = "SELECT NADA FROM TALVO.CLIENTE_TESTE";
    f.parametrosPesquisa.utilizaMultiplasSelecao = true;
    EXPECT_THROW(f.Open(), platform::db::engine::OracleError);
    EsperaReiniciado();

    // The flag column named by the caller does not exist: the first search fails.
    f.parametrosPesquisa.Sql = "SELECT CODIGO, NOME FROM TALVO.CLIENTE_TESTE";
    // The caller's statement is valid on its own. It breaks once the filter on the named column is
    // added, which happens later in Open than the failure above, so the reset and the hidden form
    // are checked again.
    f.parametrosPesquisa.nomeCampoAtivo = "SITUACAO";
    EXPECT_THROW(f.Open(), platform::db::engine::OracleError);
    EsperaReiniciado();
    EXPECT_FALSE(f.Visible);
    driver.Verify();
}

TEST_F(PesquisaGlobal5ReportTest, ASecondCallerSettingOnlyTheSqlGetsTheDefaults)
{
    auto& f = F();
    f.parametrosPesquisa.Sql = "SELECT 0 SEL, NOME, CODIGO FROM TALVO.CLIENTE_TESTE ORDER BY CODIGO";
    // Each setting differs from its default, so a value carried over to the second caller would be
    // noticed.
    f.parametrosPesquisa.ResultField = 2;
    f.parametrosPesquisa.DefaultField = 1;
    f.parametrosPesquisa.DefaultOperator = 4;
    f.parametrosPesquisa.utilizaMultiplasSelecao = true;
    driver.OnModal("F_PesquisaGlobal5Report", [&](Form&) {
        EXPECT_EQ(f.ComboBox1->Text(), "NOME");
        EXPECT_EQ(f.ComboBox2->Text(), "=");
        // Leaves a word in the box at cancel. The next Open must start with an empty one.
        f.Word_Search->set_text("ANA");
        f.B_Cancela->click();
    });
    EXPECT_EQ(f.Open(), std::nullopt);
    EsperaReiniciado();

    // Ten columns, of which the grid shows only the first nine. Without a DefaultField from this
    // caller, the search field is the second column, C2.
    f.parametrosPesquisa.Sql = "SELECT CODIGO C1, NOME C2, CODIGO C3, CODIGO C4, CODIGO C5, CODIGO C6, CODIGO C7, "
                               "CODIGO C8, CODIGO C9, NOME C10 FROM TALVO.CLIENTE_TESTE ORDER BY CODIGO";
    driver.OnModal("F_PesquisaGlobal5Report", [&](Form&) {
        EXPECT_FALSE(f.pnlMultiplasSelecao->Visible);
        EXPECT_EQ(f.Word_Search->Text(), "");
        EXPECT_EQ(f.ComboBox1->Text(), "C2");
        EXPECT_EQ(f.ComboBox2->Text(), "Contendo");
        const auto colunas = f.cxGrid1DBTableView1->VisibleColumns();
        ASSERT_EQ(colunas.size(), 9u);
        EXPECT_EQ(colunas.front().FieldName, "C1");
        EXPECT_EQ(colunas.back().FieldName, "C9");
        f.cxGrid1DBTableView1->select_row(3);
        f.cxGrid1DBTableView1->key_down(VK_RETURN);
    });
    // Row 3 is taken with Enter and answers with its first column, the default result field.
    EXPECT_EQ(f.Open(), (Lista{{"3"}}));
    EsperaReiniciado();
    driver.Verify();
}
