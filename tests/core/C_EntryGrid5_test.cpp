/*
 * Tests a list window built on TF_EntryGrid5, where the base itself holds the query, its update
 * statements and the data source. The buttons depend on two things together, the user's rights and
 * whether the query has rows, and they are set again when rows are deleted or the query is
 * reopened. A filter takes its criteria from rows in Q_Criterio_Filtro2, edits a copy in the
 * filter window and writes the rows back when they are accepted and pass their test. The remaining
 * tests cover the listing and its language, the sort that respects the query's own marker, and the
 * state left by creating and closing the list.
 */
#include "CoreFixture.h"

#include "core/C_EntryGrid5.h"
#include "core/U_TALVO.h"
#include "platform/text/Strings.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;

namespace {

// A list of names over the base's own query, with its grid.
class TF_Lista5 : public TF_EntryGrid5 {
public:
    explicit TF_Lista5(Component* AOwner) : TF_EntryGrid5(AOwner, "F_Lista5")
    {
        Caption = "Nomes";
        MainTable.SQL().Add("SELECT ID, NOME FROM TALVO.TESTE_NOME");
        // With this marker in the text, a title click adds the order lines below it and does not
        // wrap the select.
        MainTable.SQL().Add("/* Clausula WHERE */");
        UPD_MainTable.DeleteSQL.Add("DELETE FROM TALVO.TESTE_NOME WHERE ID = :OLD_ID");
        DBGrid1 = new DBGrid(this, "DBGrid1", this);
        DBGrid1->SetDataSource(&DS_MainTable);
        DBGrid1->Columns = {{"ID", "Código", 50}, {"NOME", "Nome", 200}};
        Grid = DBGrid1;
    }
    DBGrid* DBGrid1;
};

class EntryGrid5Test : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db->Execute("CREATE TABLE TALVO.TESTE_NOME (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(30))");
        db.Insert("TALVO.TESTE_NOME", {{"ID", 1}, {"NOME", "ANA"}});
        db.Insert("TALVO.TESTE_NOME", {{"ID", 2}, {"NOME", "BIA"}});
    }
    void TearDown() override
    {
        lista.reset();
        CoreTest::TearDown();
    }
    // Withholds the rights named, comma separated ("NO_INSERT,NO_DELETE").
    void SemDireito(const std::string& colunas)
    {
        std::string uns;
        for (const auto& coluna : platform::text::Split(colunas, ","))
            uns += coluna.empty() ? "" : ", 1";
        db->Execute("INSERT INTO TALVO.USUARIO_DIREITO (USERNAME, " + colunas + ") VALUES ('OPERADOR'" + uns + ")");
    }
    void Mostra()
    {
        lista.reset(Create<TF_Lista5>(nullptr));
        lista->Show();
    }
    // Novo, Altera, Exclui and Imprime: the buttons' states, then the menu items'.
    std::vector<bool> Estados() const
    {
        return {lista->B_Novo->Enabled,  lista->B_Altera->Enabled, lista->B_Exclui->Enabled, lista->B_Print->Enabled,
                lista->Novo1->Enabled,   lista->Altera1->Enabled,  lista->Exclui1->Enabled,  lista->Imprime1->Enabled};
    }

    Owned<TF_Lista5> lista;
};

}

TEST_F(EntryGrid5Test, ChangeDeleteAndPrintFollowTheRowsAndTheRights)
{
    // vazia empties the table for the case. The expected states are in the order that Estados
    // returns them, buttons first and menu items after.
    struct Caso {
        const char* semDireito;
        bool vazia;
        std::vector<bool> estados;
    };
    const Caso casos[] = {
        {"", false, {true, true, true, true, true, true, true, true}},
        {"", true, {true, false, false, false, true, false, false, false}},
        {"NO_DELETE", false, {true, true, false, true, true, true, false, true}},
        {"NO_INSERT", false, {false, true, true, true, false, true, true, true}},
        {"NO_INSERT,NO_DELETE", true, {false, false, false, false, false, false, false, false}},
        // The change button keeps its caption and state without the update right.
        {"NO_UPDATE", false, {true, true, true, true, true, true, true, true}},
    };
    for (const auto& c : casos) {
        db->Execute("DELETE FROM TALVO.USUARIO_DIREITO");
        if (*c.semDireito)
            SemDireito(c.semDireito);
        if (c.vazia)
            db->Execute("DELETE FROM TALVO.TESTE_NOME");
        Mostra();
        EXPECT_EQ(Estados(), c.estados) << c.semDireito << (c.vazia ? " vazia" : "");
        EXPECT_EQ(lista->B_Altera->Caption, "&Altera");
        EXPECT_EQ(U_TALVO::FormularioAtual, "F_Lista5");
        // Puts the two rows back, because the next case starts from a filled table.
        if (c.vazia) {
            db.Insert("TALVO.TESTE_NOME", {{"ID", 1}, {"NOME", "ANA"}});
            db.Insert("TALVO.TESTE_NOME", {{"ID", 2}, {"NOME", "BIA"}});
        }
    }
}

TEST_F(EntryGrid5Test, DeletingTheLastRowDisablesTheButtonsAndAHiddenButtonIsLeftAlone)
{
    Mostra();
    // Hidden and disabled by hand. The updates that follow deletions and reopening must not enable
    // it again, even while there are rows.
    lista->B_Print->Visible = false;
    lista->B_Print->Enabled = false;
    lista->MainTable.Delete();
    // One row is left, so change and delete stay enabled. The print menu item is disabled along
    // with its hidden button.
    EXPECT_EQ(Estados(), (std::vector<bool>{true, true, true, false, true, true, true, false}));
    lista->MainTable.Delete();
    // With no rows left there is nothing to change, delete or print, but a new row can still be
    // added.
    EXPECT_EQ(Estados(), (std::vector<bool>{true, false, false, false, true, false, false, false}));
    lista->MainTable.Close();
    // The deletions stayed in the query and did not reach the table, so reopening brings the rows
    // back and enables the change button again.
    lista->MainTable.Open();
    EXPECT_FALSE(lista->B_Print->Enabled);
    EXPECT_TRUE(lista->B_Altera->Enabled);
}

TEST_F(EntryGrid5Test, CriteriaAreKeptBetweenFiltersAndACancelLeavesTheQueryUntouched)
{
    Mostra();
    ScriptedDriver driver;
    driver.OnModal("F_FiltroGlobal2", [this](Form& form) {
        auto& filtro = dynamic_cast<TF_FiltroGlobal2&>(form);
        // The list points to the filter window while it is open, and the pointer is null again
        // once it has closed.
        EXPECT_EQ(lista->F_FiltroGlobal2, &filtro);
        EXPECT_TRUE(filtro.Q_Criterio.IsEmpty());
        // The row is given no operator and is not posted here. Accepting still stores it, and the
        // operator reads IGUAL afterwards.
        filtro.Q_Criterio.Append();
        filtro.Q_Criterio.FieldByName("CAMPO").SetAsString("NOME");
        filtro.Q_Criterio.FieldByName("VALOR1").SetAsString("BIA");
        filtro.B_OK->click();
    });
    lista->B_Filtro->click();
    EXPECT_EQ(lista->F_FiltroGlobal2, nullptr);
    ASSERT_EQ(lista->MainTable.RecordCount(), 1);
    EXPECT_EQ(lista->MainTable.FieldByName("NOME").AsString(), "BIA");
    ASSERT_EQ(lista->Q_Criterio_Filtro2.RecordCount(), 1);
    EXPECT_EQ(lista->Q_Criterio_Filtro2.FieldByName("CAMPO").AsString(), "NOME");
    EXPECT_EQ(lista->Q_Criterio_Filtro2.FieldByName("OPERADOR").AsString(), "IGUAL");

    // Kept to compare after the cancel: the filtered SQL must stay as it is, not fall back to the
    // unfiltered one.
    const std::vector<std::string> filtrada = lista->MainTable.SQL().Lines();
    driver.OnModal("F_FiltroGlobal2", [](Form& form) {
        auto& filtro = dynamic_cast<TF_FiltroGlobal2&>(form);
        // A failed ASSERT inside a lambda leaves just the lambda, so the test itself would go on
        // after the window.
        ASSERT_EQ(filtro.Q_Criterio.RecordCount(), 1);
        filtro.Q_Criterio.First();
        EXPECT_EQ(filtro.Q_Criterio.FieldByName("VALOR1").AsString(), "BIA");
        filtro.Q_Criterio.Edit();
        filtro.Q_Criterio.FieldByName("VALOR1").SetAsString("ANA");
        filtro.B_Cancela->click();
    });
    lista->Filtro1->click();
    EXPECT_EQ(lista->MainTable.SQL().Lines(), filtrada);
    EXPECT_TRUE(lista->MainTable.Active());
    EXPECT_EQ(lista->MainTable.FieldByName("NOME").AsString(), "BIA");
    // The cancelled edit is not kept: the next filter starts from the accepted criteria.
    lista->Q_Criterio_Filtro2.First();
    EXPECT_EQ(lista->Q_Criterio_Filtro2.FieldByName("VALOR1").AsString(), "BIA");
    driver.Verify();
}

TEST_F(EntryGrid5Test, AFilterThatFailsItsTestKeepsTheQueryAndTheOldCriteria)
{
    Mostra();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, "Erro no Critério de Seleção!");
    driver.OnModal("F_FiltroGlobal2", [](Form& form) {
        auto& filtro = dynamic_cast<TF_FiltroGlobal2&>(form);
        filtro.Q_Criterio.Append();
        filtro.Q_Criterio.FieldByName("CAMPO").SetAsString("ID");
        filtro.Q_Criterio.FieldByName("OPERADOR").SetAsString("MAIOR");
        // This is not a number, and the criterion compares it with the ID column. The filter fails
        // its test, so the message appears and the text does not reach the query.
        filtro.Q_Criterio.FieldByName("VALOR1").SetAsString("1 OR 1=1");
        filtro.B_OK->click();
    });
    const std::vector<std::string> antes = lista->MainTable.SQL().Lines();
    lista->B_Filtro->click();
    EXPECT_EQ(lista->MainTable.SQL().Lines(), antes);
    EXPECT_EQ(lista->MainTable.RecordCount(), 2);
    // The refused row is not kept, so the next filter would start without criteria, as this one
    // did.
    EXPECT_TRUE(lista->Q_Criterio_Filtro2.IsEmpty());
    EXPECT_EQ(lista->F_FiltroGlobal2, nullptr);
    driver.Verify();
}

TEST_F(EntryGrid5Test, ListingIsTitledInTheActiveLanguageAndPreviewed)
{
    Mostra();
    {
        auto listagem = lista->CriaListagem();
        ASSERT_TRUE(listagem);
        EXPECT_EQ(listagem->Elemento("QRLabel1").text, "Listagem Nomes");
        ASSERT_EQ(listagem->DetailBand1.elements.size(), 2u);
        // The grid column sets no alignment, yet the numeric ID is printed to the right.
        EXPECT_EQ(listagem->DetailBand1.elements[0].align, platform::report::Align::Right);
        const auto paginas = listagem->QuickRep1.Prepare();
        ASSERT_EQ(paginas.size(), 1u);
        EXPECT_TRUE(paginas[0].FindText("BIA"));
    }
    // The title is a prefix in the active language joined directly to the window's caption, so
    // language 3 gives Report and Nomes as ReportNomes.
    lista->siLang_F_EntryGrid5->Translate(3);
    EXPECT_EQ(lista->CriaListagem()->Elemento("QRLabel1").text, "ReportNomes");

    ScriptedDriver driver;
    driver.ExpectPreview();
    lista->Imprime1->click();
    driver.Verify();
    EXPECT_EQ(driver.Previews().size(), 1u);

    // Without a grid there are no columns to list: CriaListagem returns nothing, and the print
    // button does nothing, with no second preview scripted.
    lista->Grid = nullptr;
    EXPECT_FALSE(lista->CriaListagem());
    lista->B_Print->click();
    driver.Verify();
}

TEST_F(EntryGrid5Test, TitleClickKeepsTheQuerysOwnWhereMarker)
{
    Mostra();
    // TF_Lista5 does not connect its grid's title click, so the test does it here.
    lista->DBGrid1->OnTitleClick = [this](DBGrid& grid, Column& column) { lista->CliqueTitulo(grid, column); };
    lista->DBGrid1->click_title(1);
    lista->DBGrid1->click_title(0);
    EXPECT_EQ(lista->MainTable.SQL().Lines(),
              (std::vector<std::string>{"SELECT ID, NOME FROM TALVO.TESTE_NOME", "/* Clausula WHERE */",
                                        "/* Clausula ORDER BY */", "ORDER BY \"ID\""}));
    EXPECT_TRUE(lista->MainTable.Active());

    // Now the text has no marker. The click adds one and still does not wrap the select, so the
    // result has the same four-line shape as before.
    lista->MainTable.SQL().Clear();
    lista->MainTable.SQL().Add("SELECT ID, NOME FROM TALVO.TESTE_NOME");
    lista->DBGrid1->click_title(1);
    EXPECT_EQ(lista->MainTable.SQL().Lines(),
              (std::vector<std::string>{"SELECT ID, NOME FROM TALVO.TESTE_NOME", "/* Clausula WHERE */",
                                        "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
}

TEST_F(EntryGrid5Test, CopiaCriteriosReplacesTheTargetRowsByPosition)
{
    platform::db::MemTable origem, destino;
    for (auto* tabela : {&origem, &destino}) {
        // The two tables use different field names on purpose: A and B must land in X and Y by
        // their position.
        tabela->AddField(tabela == &origem ? "A" : "X", platform::db::DataType::String, 10);
        tabela->AddField(tabela == &origem ? "B" : "Y", platform::db::DataType::String, 10);
        tabela->CreateDataSet();
    }
    // This old row has to disappear, since the copy replaces the target's rows and does not add to
    // them.
    destino.Append();
    destino.FieldByName("X").SetAsString("velho");
    destino.Post();
    for (const char* valor : {"um", "dois"}) {
        origem.Append();
        origem.FieldByName("A").SetAsString(valor);
        origem.FieldByName("B").SetAsString(std::string(valor) + "!");
        origem.Post();
    }
    // The target comes first and the source second. Two source rows over one old row must leave
    // exactly two.
    C_EntryGrid5::CopiaCriterios(destino, origem);
    ASSERT_EQ(destino.RecordCount(), 2);
    destino.First();
    EXPECT_EQ(destino.FieldByName("X").AsString(), "um");
    destino.Next();
    EXPECT_EQ(destino.FieldByName("Y").AsString(), "dois!");
}

TEST_F(EntryGrid5Test, CreatingAListBaseSwitchesTheAuditOnAndDestroyingItClosesTheQueries)
{
    U_TALVO::FormularioListaCriado = false;
    Mostra();
    EXPECT_TRUE(U_TALVO::FormularioListaCriado);
    EXPECT_TRUE(lista->Q_Criterio_Filtro2.Active());
    // Closing the window closes the criteria rows, while MainTable stays open. The list object
    // itself lives on until TearDown.
    lista->Close();
    EXPECT_FALSE(lista->Q_Criterio_Filtro2.Active());
    EXPECT_TRUE(lista->MainTable.Active());
}
