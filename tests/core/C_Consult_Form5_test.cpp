/*
 * Checks how a consult window re-sorts its grid's query on a title click, and how its search
 * button takes the focus from an edit. A small window over a company table gives the base form a
 * real query, data source and grid. One test clicks titles and so goes through CliqueTitulo, while
 * two others call U_TALVO::OrdenaGridColuna directly, and the two routes rewrite the SQL
 * differently. The sort is a change to the query text followed by a reopen, so the tests compare
 * the SQL lines first and the current row second.
 */
#include "CoreFixture.h"

#include "core/C_Consult_Form5.h"
#include "core/U_TALVO.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;

namespace {

class TF_Consulta : public TF_Consult_Form5 {
public:
    explicit TF_Consulta(Component* AOwner) : TF_Consult_Form5(AOwner, "F_Consulta")
    {
        Q_Empresa.SQL().Add("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL");
        Q_Empresa.SQL().Add("FROM TALVO_FIS.EMPRESA");
        DS_Empresa.SetDataSet(&Q_Empresa);
        DBGrid1 = new DBGrid(this, "DBGrid1", this);
        DBGrid1->SetDataSource(&DS_Empresa);
        DBGrid1->OnTitleClick = [this](DBGrid& grid, Column& column) { CliqueTitulo(grid, column); };
    }
    // Frees the grid while DS_Empresa and Q_Empresa still exist. Both are members of this class,
    // so they are gone before the base destructor runs.
    ~TF_Consulta() override { DestroyComponents(); }

    platform::db::Query Q_Empresa{"Q_Empresa", "Data_Base"};
    platform::db::DataSource DS_Empresa;
    DBGrid* DBGrid1;
};

}

class ResortTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // The code order and the name order are opposite (1 is Zeta, 2 is Alfa), so the first row
        // alone tells which sort is in force.
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Zeta"}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Alfa"}});
        form.reset(Create<TF_Consulta>(nullptr));
        form->DBGrid1->Columns = {{"CODIGO_EMPRESA", "Código"}, {"RAZAO_SOCIAL", "Razão social"}};
        form->Q_Empresa.Open();
    }
    void TearDown() override
    {
        form.reset();
        CoreTest::TearDown();
    }

    ScriptedDriver driver;
    Owned<TF_Consulta> form;
};

TEST_F(ResortTest, LineStyleAddsTheWhereMarkerOnceAndReplacesTheOrderTail)
{
    form->Show();
    form->DBGrid1->click_title(1);
    EXPECT_EQ(form->Q_Empresa.SQL().Lines(),
              (std::vector<std::string>{"SELECT CODIGO_EMPRESA, RAZAO_SOCIAL", "FROM TALVO_FIS.EMPRESA",
                                        "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                                        "ORDER BY \"RAZAO_SOCIAL\""}));
    EXPECT_TRUE(form->Q_Empresa.Active());
    EXPECT_EQ(form->Q_Empresa.FieldByName("RAZAO_SOCIAL").AsString(), "Alfa");

    // Both markers are in the text by now, so the second click changes just the last line and the
    // count stays at five.
    form->DBGrid1->click_title(0);
    EXPECT_EQ(form->Q_Empresa.SQL().Lines(),
              (std::vector<std::string>{"SELECT CODIGO_EMPRESA, RAZAO_SOCIAL", "FROM TALVO_FIS.EMPRESA",
                                        "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                                        "ORDER BY \"CODIGO_EMPRESA\""}));
    EXPECT_EQ(form->Q_Empresa.FieldByName("RAZAO_SOCIAL").AsString(), "Zeta");
}

TEST_F(ResortTest, TextStyleWrapsAQueryWithoutTheMarkerOnlyOnce)
{
    // The query has no WHERE marker, so this route turns the whole select into a subquery named X
    // and puts the order after it.
    U_TALVO::OrdenaGridColuna(form->DBGrid1, form->DBGrid1->Columns[1]);
    EXPECT_EQ(form->Q_Empresa.SQL().Lines(),
              (std::vector<std::string>{"SELECT * FROM (SELECT CODIGO_EMPRESA, RAZAO_SOCIAL", "FROM TALVO_FIS.EMPRESA",
                                        ") X", "/* Clausula ORDER BY */", "ORDER BY \"RAZAO_SOCIAL\""}));
    EXPECT_EQ(form->Q_Empresa.FieldByName("CODIGO_EMPRESA").AsInteger(), 2);

    U_TALVO::OrdenaGridColuna(form->DBGrid1, form->DBGrid1->Columns[0]);
    EXPECT_EQ(form->Q_Empresa.SQL().Lines(),
              (std::vector<std::string>{"SELECT * FROM (SELECT CODIGO_EMPRESA, RAZAO_SOCIAL", "FROM TALVO_FIS.EMPRESA",
                                        ") X", "/* Clausula ORDER BY */", "ORDER BY \"CODIGO_EMPRESA\""}));
    EXPECT_EQ(form->Q_Empresa.FieldByName("CODIGO_EMPRESA").AsInteger(), 1);
}

TEST_F(ResortTest, FailedReopenKeepsTheNewTailAndGivesTheCursorBack)
{
    // The query has no such field, so the failure comes at the reopen, after the SQL has been
    // changed. That is why the new tail is still there and the query is left closed.
    const Column computado{"NAO_EXISTE", "?"};
    EXPECT_THROW(U_TALVO::OrdenaGridColuna(form->DBGrid1, computado), std::exception);
    EXPECT_EQ(App().Screen.Cursor, crDefault);
    EXPECT_EQ(form->Q_Empresa.SQL().Lines().back(), "ORDER BY \"NAO_EXISTE\"");
    EXPECT_FALSE(form->Q_Empresa.Active());
}

TEST(ClausulaOrderBy, QuotesTheFieldNameDoublingItsQuotes)
{
    EXPECT_EQ(U_TALVO::ClausulaOrderBy("VALOR"), "ORDER BY \"VALOR\"");
    // A quote inside a quoted SQL identifier is written twice: A"B becomes "A""B".
    EXPECT_EQ(U_TALVO::ClausulaOrderBy("A\"B"), "ORDER BY \"A\"\"B\"");
}

TEST_F(ResortTest, LocateLeavesTheFocusedControlSoItsTextReachesTheField)
{
    auto* edit = new Edit(form.get(), "Edit1", form.get());
    int saidas = 0;
    edit->OnExit = [&](Component*) { ++saidas; };
    form->Show();
    edit->focus();
    form->B_Localiza->click();
    EXPECT_EQ(saidas, 1);
    // No control takes over the focus: the form is left with no active one, and that is enough to
    // run the edit's exit event.
    EXPECT_EQ(form->ActiveControl(), nullptr);
}
