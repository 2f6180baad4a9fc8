/*
 * Tests a list window built on TF_EntryGrid2: its rights, title-click sorting, filter, printing,
 * keyboard and shared form state. The list owns its query and hands it to the base through
 * MainTable; showing the window opens the query and notes its SQL as the starting text for later
 * filters. Title clicks and filters then rewrite the query but leave that noted text alone, and
 * the last sort field is kept in ULTIMO_ORDER_BY_Filtro for the filter window to offer. Whatever
 * depends on rights or on added SQL must therefore be in place before Show.
 */
#include "CoreFixture.h"

#include "core/C_DetailGrid2.h"
#include "core/C_EntryGrid2.h"
#include "core/C_FiltroGlobal.h"
#include "core/U_TALVO.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;
using platform::db::Query;

namespace {

// A list of names over a query it owns; its change button shows the row in a record window.
class TF_Lista2 : public TF_EntryGrid2 {
public:
    explicit TF_Lista2(Component* AOwner) : TF_EntryGrid2(AOwner, "F_Lista2")
    {
        Caption = "Nomes";
        Q_Nome.SQL().Add("SELECT ID, NOME FROM TALVO.TESTE_NOME");
        Q_Nome.SetCachedUpdates(true);
        MainTable = &Q_Nome;
        DBGrid1 = new DBGrid(this, "DBGrid1", this);
        DBGrid1->TabStop = true;
        DBGrid1->SetDataSource(&DS_Nome);
        // The last value hides the ID column. Tests that need it for sorting or filtering make it
        // visible first, and the listing leaves it out.
        DBGrid1->Columns = {{"ID", "Código", 50, TextAlign::Left, false}, {"NOME", "Nome", 200}};
        DBGrid1->OnTitleClick = [this](DBGrid& grid, Column& column) { OnCliqueTitulo(grid, column); };
        E_Busca = new Edit(this, "E_Busca", this);
        E_Busca->TabStop = true;
        Grid = DBGrid1;
        // Owned by the list and freed with it. The name F_Registro is what the driver's scripts
        // wait for.
        Registro = Create<TF_DetailGrid2>(this, "F_Registro");
    }
    // The grid has to go before DS_Nome and Q_Nome, which are destroyed as soon as this body ends.
    ~TF_Lista2() override { DestroyComponents(); }
    void B_AlteraClick(Component*) override { Registro->AlteraRegistro(Q_Nome); }

    Query Q_Nome{"Q_Nome", "Data_Base"};
    platform::db::DataSource DS_Nome{&Q_Nome};
    DBGrid* DBGrid1;
    Edit* E_Busca;
    TF_DetailGrid2* Registro;
};

class EntryGrid2Test : public CoreTest {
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
    void Mostra()
    {
        // The new list is built before reset frees the former one, and Show comes last. Destroying
        // a list clears FormularioAtual, so the name checked afterwards is the one set by this
        // Show.
        lista.reset(Create<TF_Lista2>(nullptr));
        lista->Show();
    }
    std::string UltimaLinha() const { return lista->Q_Nome.SQL().Lines().back(); }

    Owned<TF_Lista2> lista;
};

}

TEST_F(EntryGrid2Test, RightsSetTheToolbarAndAUserWithoutUpdateSeesVisualiza)
{
    // One row per right withheld, with the caption and states expected from it. An empty
    // semDireito means that the user has every right.
    struct Caso {
        const char* semDireito;
        const char* altera;
        bool novo;
        bool exclui;
    };
    const Caso casos[] = {
        {"", "&Altera", true, true},
        {"NO_UPDATE", "&Visualiza", true, true},
        {"NO_INSERT", "&Altera", false, true},
        {"NO_DELETE", "&Altera", true, false},
    };
    for (const auto& c : casos) {
        db->Execute("DELETE FROM TALVO.USUARIO_DIREITO");
        if (*c.semDireito)
            db->Execute(std::string("INSERT INTO TALVO.USUARIO_DIREITO (USERNAME, ") + c.semDireito
                        + ") VALUES ('OPERADOR', 1)");
        Mostra();
        EXPECT_EQ(lista->B_Altera->Caption, c.altera) << c.semDireito;
        // Without the update right the button stays usable and just changes its caption, because
        // the row can still be opened for reading.
        EXPECT_TRUE(lista->B_Altera->Enabled) << c.semDireito;
        EXPECT_EQ(lista->B_Novo->Enabled, c.novo) << c.semDireito;
        EXPECT_EQ(lista->Novo1->Enabled, c.novo) << c.semDireito;
        EXPECT_EQ(lista->B_Exclui->Enabled, c.exclui) << c.semDireito;
        EXPECT_EQ(lista->Exclui1->Enabled, c.exclui) << c.semDireito;
        EXPECT_FALSE(lista->B_Print->Enabled);
        EXPECT_TRUE(lista->Q_Nome.Active());
        EXPECT_EQ(lista->MainTableFiltro, &lista->Q_Nome);
        // The noted SQL ends with a line break, since the text of a line list closes each line
        // with one.
        EXPECT_EQ(lista->GetSQLPrincipal(), "SELECT ID, NOME FROM TALVO.TESTE_NOME\n");
        EXPECT_EQ(U_TALVO::FormularioAtual, "F_Lista2");
    }
}

TEST_F(EntryGrid2Test, WithoutTheUpdateRightTheRowStillOpensReadOnly)
{
    db->Execute("INSERT INTO TALVO.USUARIO_DIREITO (USERNAME, NO_UPDATE) VALUES ('OPERADOR', 1)");
    Mostra();
    ScriptedDriver driver;
    driver.OnModal("F_Registro", [](Form& form) {
        auto& registro = dynamic_cast<TF_DetailGrid2&>(form);
        EXPECT_TRUE(registro.NO_Update);
        EXPECT_FALSE(registro.B_Grava->Enabled);
        registro.B_Sair->click();
    });
    // The menu item reaches the same B_AlteraClick as the button, which passes the list's query to
    // the record window.
    lista->Altera1->click();
    driver.Verify();
}

TEST_F(EntryGrid2Test, TitleClicksAlternateTheDirectionAndRecordTheFieldForTheNextFilter)
{
    Mostra();
    lista->DBGrid1->Columns[0].Visible = true;
    lista->DBGrid1->click_title(1);
    // The direction is repeated in a comment at the end of the tail. The next click on the same
    // column turns ASC into DESC, the one after that turns it back, and another column starts
    // again with ASC.
    EXPECT_EQ(lista->Q_Nome.SQL().Lines(),
              (std::vector<std::string>{"SELECT * FROM (SELECT ID, NOME FROM TALVO.TESTE_NOME", ") X",
                                        "/* Clausula ORDER BY */", "ORDER BY \"NOME\" ASC /* ORDER ASC */"}));
    // Recorded in quotes and without the direction, whichever way the grid is sorted.
    EXPECT_EQ(lista->ULTIMO_ORDER_BY_Filtro, "\"NOME\"");
    lista->DBGrid1->click_title(1);
    EXPECT_EQ(UltimaLinha(), "ORDER BY \"NOME\" DESC /* ORDER DESC */");
    lista->Q_Nome.First();
    EXPECT_EQ(lista->Q_Nome.FieldByName("NOME").AsString(), "BIA");
    lista->DBGrid1->click_title(1);
    EXPECT_EQ(UltimaLinha(), "ORDER BY \"NOME\" ASC /* ORDER ASC */");
    lista->DBGrid1->click_title(0);
    EXPECT_EQ(UltimaLinha(), "ORDER BY \"ID\" ASC /* ORDER ASC */");
    EXPECT_EQ(lista->ULTIMO_ORDER_BY_Filtro, "\"ID\"");
    // After four clicks there are still four lines, so the select was wrapped once and later
    // clicks replaced the tail.
    EXPECT_EQ(lista->Q_Nome.SQL().Count(), 4);
    // The filter always starts again from the SQL the window was shown with.
    EXPECT_EQ(lista->GetSQLPrincipal(), "SELECT ID, NOME FROM TALVO.TESTE_NOME\n");
}

TEST_F(EntryGrid2Test, SharedReSortRecordsTheFieldOnlyForTheListsFilterQuery)
{
    Mostra();
    Query outra{"Q_Outra", "Data_Base"};
    outra.SQL().Add("SELECT ID, NOME FROM TALVO.TESTE_NOME");
    outra.Open();
    platform::db::DataSource fonte{&outra};
    DBGrid grade{nullptr, "Grade"};
    grade.SetDataSource(&fonte);
    // This grid is outside the list and its query is not the list's filter query, so the sort must
    // leave the recorded field empty.
    U_TALVO::OrdenaGridColuna(&grade, Column{"NOME", "Nome"});
    EXPECT_EQ(lista->ULTIMO_ORDER_BY_Filtro, "");

    // The same grid and query now count as the list's own, so the next sort is recorded.
    lista->SetMaintableFiltro(&outra);
    U_TALVO::OrdenaGridColuna(&grade, Column{"ID", "Código"});
    EXPECT_EQ(lista->ULTIMO_ORDER_BY_Filtro, "\"ID\"");
    // outra is a local and ends with this test, but the list lives until TearDown, so its pointer
    // is cleared first.
    lista->MainTableFiltro = nullptr;
}

TEST_F(EntryGrid2Test, ListingPrintsTheVisibleColumnsUnderTheWindowsCaption)
{
    Mostra();
    {
        auto listagem = lista->CriaListagem();
        ASSERT_TRUE(listagem);
        EXPECT_EQ(listagem->Elemento("QRLabel1").text, "Listagem Nomes");
        auto* dados = dynamic_cast<TF_Listagem*>(listagem.get());
        ASSERT_TRUE(dados);
        // Just one header, because the ID column is hidden.
        ASSERT_EQ(dados->ColumnHeaderBand1.elements.size(), 1u);
        EXPECT_EQ(dados->ColumnHeaderBand1.elements[0].text, "Nome");
        const auto paginas = listagem->QuickRep1.Prepare();
        ASSERT_EQ(paginas.size(), 1u);
        EXPECT_TRUE(paginas[0].FindText("ANA"));
        EXPECT_TRUE(paginas[0].FindText("Listagem Nomes"));
    }
    // Counted after the block above has freed its own report, so that any report left behind by
    // the preview would show as a difference.
    const int componentes = lista->ComponentCount();
    ScriptedDriver driver;
    driver.ExpectPreview();
    // The list shows with printing disabled, so the test enables the button before it uses the
    // menu item.
    lista->B_Print->Enabled = true;
    lista->Imprime1->click();
    driver.Verify();
    EXPECT_EQ(driver.Previews().size(), 1u);
    // The report is freed after its preview.
    EXPECT_EQ(lista->ComponentCount(), componentes);
}

TEST_F(EntryGrid2Test, EnterMovesOnFromAGridAndSwallowsTheKey)
{
    Mostra();
    lista->DBGrid1->SetFocus();
    char tecla = '\r';
    lista->FormKeyPress(lista.get(), tecla);
    // The key is passed by reference and set to 0, so no control handles the Enter again. The
    // focus goes to the next tab stop, and the grid's selected column does not move.
    EXPECT_EQ(tecla, 0);
    EXPECT_EQ(lista->ActiveControl(), lista->E_Busca);
    EXPECT_EQ(lista->DBGrid1->SelectedIndex(), 0);
}

TEST_F(EntryGrid2Test, AListWithoutItsMainTableRefusesToShowSayingSo)
{
    lista.reset(Create<TF_Lista2>(nullptr));
    lista->MainTable = nullptr;
    try {
        // Called directly and not through Show, so the test itself catches the exception and can
        // compare its text.
        lista->FormShow(lista.get());
        ADD_FAILURE() << "shown without a main table";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "A lista F_Lista2 não tem tabela principal (MainTable) definida.");
    }
}

TEST_F(EntryGrid2Test, CreatingTheListSwitchesTheAuditOnAndDestroyingItForgetsTheCurrentForm)
{
    // The flag is shared by the whole program and may have been set by an earlier list, so it is
    // cleared before this one is created.
    U_TALVO::FormularioListaCriado = false;
    Mostra();
    EXPECT_TRUE(U_TALVO::FormularioListaCriado);
    lista.reset();
    EXPECT_EQ(U_TALVO::FormularioAtual, "");
}

TEST_F(EntryGrid2Test, FilterStartsFromTheShownSqlAndKeepsTheLastCriteriaAndOrder)
{
    lista.reset(Create<TF_Lista2>(nullptr));
    // Added before Show, so the condition and its parameter belong to the noted SQL. With the
    // value 2, BIA is the one row left.
    lista->Q_Nome.SQL().Add("WHERE ID >= :MINIMO");
    lista->Q_Nome.ParamByName("MINIMO").SetAsInteger(2);
    lista->Show();
    lista->DBGrid1->Columns[0].Visible = true;
    // Sorted first so that the filter window opens with a field in its order list: the recorded
    // "NOME" in quotes is offered there as plain NOME.
    lista->DBGrid1->click_title(1);

    ScriptedDriver driver;
    driver.OnModal("F_FiltroGlobal", [](Form& form) {
        auto& filtro = dynamic_cast<TF_FiltroGlobal&>(form);
        EXPECT_EQ(filtro.ListFieldOrderSelect->Items, (std::vector<std::string>{"NOME"}));
        EXPECT_EQ(filtro.MemoWhere->Text(), "");
        filtro.MemoWhere->set_text("NOME <> 'ZZZ'");
        filtro.B_OK->click();
    });
    lista->Filtro1->click();
    // Built from the noted SQL and not from the sorted one, so there is one subquery instead of
    // two. The inner WHERE keeps its parameter, and the new criteria stand in parentheses outside
    // it.
    EXPECT_EQ(lista->Q_Nome.SQL().Lines(),
              (std::vector<std::string>{"SELECT * FROM ( SELECT ID, NOME FROM TALVO.TESTE_NOME",
                                        "WHERE ID >= :MINIMO",
                                        ") X where (NOME <> 'ZZZ')/* Clausula ORDER BY */ order by NOME"}));
    ASSERT_TRUE(lista->Q_Nome.Active());
    EXPECT_EQ(lista->Q_Nome.RecordCount(), 1);
    EXPECT_EQ(lista->Q_Nome.FieldByName("NOME").AsString(), "BIA");
    EXPECT_EQ(lista->GetCriterioFiltro(), "NOME <> 'ZZZ'");
    EXPECT_EQ(lista->ULTIMO_ORDER_BY_Filtro, "NOME");

    // Accepting the same criteria again gives the same SQL: the query is not reopened,
    // so a change still in its cache stays.
    lista->Q_Nome.Edit();
    lista->Q_Nome.FieldByName("NOME").SetAsString("BEA");
    lista->Q_Nome.Post();
    driver.OnModal("F_FiltroGlobal", [](Form& form) {
        auto& filtro = dynamic_cast<TF_FiltroGlobal&>(form);
        EXPECT_EQ(filtro.MemoWhere->Text(), "NOME <> 'ZZZ'");
        filtro.B_OK->click();
    });
    lista->B_Filtro->click();
    driver.OnModal("F_FiltroGlobal", [](Form& form) {
        auto& filtro = dynamic_cast<TF_FiltroGlobal&>(form);
        // This text is typed and then cancelled, so neither the query nor the kept criteria may
        // change.
        filtro.MemoWhere->set_text("NOME = 'ANA'");
        filtro.B_Cancela->click();
    });
    lista->B_Filtro->click();
    EXPECT_TRUE(lista->Q_Nome.UpdatesPending());
    EXPECT_EQ(lista->Q_Nome.FieldByName("NOME").AsString(), "BEA");
    EXPECT_EQ(lista->GetCriterioFiltro(), "NOME <> 'ZZZ'");
    driver.Verify();
}

TEST_F(EntryGrid2Test, CommaTextOfTheOrderListReadsBackItsItems)
{
    // The items with a blank, a comma or a quote are the hard ones, since a plain split at commas
    // would break them. An empty list must come back empty and not as one empty item.
    const std::vector<std::vector<std::string>> casos = {
        {}, {"NOME"}, {"NOME desc", "ID"}, {"A,B", "C\"D"}};
    for (const auto& itens : casos)
        EXPECT_EQ(C_EntryGrid2::LeCommaText(C_FiltroGlobal::CommaText(itens)), itens) << C_FiltroGlobal::CommaText(itens);
    // A lone quoted name is the form that a title click leaves in ULTIMO_ORDER_BY_Filtro.
    EXPECT_EQ(C_EntryGrid2::LeCommaText("\"NOME\""), (std::vector<std::string>{"NOME"}));
}
