/*
 * Tests sorting by a click on a grid title, which works by rewriting the tail of the query's SQL
 * and reopening it. A small form ties query, data source and grid view together and passes header
 * clicks to U_TALVO::CliqueTituloCxGrid. The fixture fills three companies, opens the query and
 * shows the form; each test then compares the SQL lines and the order of the rows in the view.
 */
#include "CoreFixture.h"

#include "core/U_TALVO.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;

namespace {

// A list window whose table view re-sorts its query on a title click.
class TF_Empresas : public Form {
public:
    explicit TF_Empresas(Component* AOwner) : Form(AOwner, "F_Empresas")
    {
        Q_Empresa.SQL().Add("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL");
        Q_Empresa.SQL().Add("FROM TALVO_FIS.EMPRESA");
        cxGrid1 = new CxGrid(this, "cxGrid1", this);
        cxGridTV = cxGrid1->CreateView("cxGrid1DBTableView1");
        cxGridTV->SetDataSource(&DS_Empresa);
        cxGridTV->CreateColumn("cxGrid1DBTableView1Codigo", "CODIGO_EMPRESA", "Código");
        cxGridTV->CreateColumn("cxGrid1DBTableView1Razao", "RAZAO_SOCIAL", "Razão social");
        cxGridTV->OnColumnHeaderClick = [](CxGridDBTableView& view, CxGridDBColumn& column) {
            U_TALVO::CliqueTituloCxGrid(view, column);
        };
    }
    // The grid points at DS_Empresa, a member that is destroyed before the Form base class.
    // Destroying the components here takes the grid away while its data source still exists.
    ~TF_Empresas() override { DestroyComponents(); }

    // Must stay declared before DS_Empresa, which is built from its address.
    platform::db::Query Q_Empresa{"Q_Empresa", "Data_Base"};
    platform::db::DataSource DS_Empresa{&Q_Empresa};
    CxGrid* cxGrid1;
    CxGridDBTableView* cxGridTV;
};

class CliqueTituloCxGridTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Zeta"}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Alfa"}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 3}, {"RAZAO_SOCIAL", "Mega"}});
        form.reset(Create<TF_Empresas>(nullptr));
        form->Q_Empresa.Open();
        form->Show();
    }
    void TearDown() override
    {
        // The form goes before the library is shut down, because its query runs on the library's
        // shared connection.
        form.reset();
        CoreTest::TearDown();
    }
    std::vector<std::string> Tail() const
    {
        // The first two lines are the SELECT and FROM added by the form's constructor, so what is
        // left is what the title click wrote. The SQL must have at least those two lines.
        const auto lines = form->Q_Empresa.SQL().Lines();
        return {lines.begin() + 2, lines.end()};
    }
    std::vector<int> Codigos()
    {
        std::vector<int> codigos;
        // Rows holds the display order and each row carries an index into Records, so the codes
        // come out as the user sees them. Value 0 is CODIGO_EMPRESA, the first field and the first
        // column.
        for (const ViewRow& row : form->cxGridTV->Rows())
            codigos.push_back(form->cxGridTV->Records()[static_cast<size_t>(row.Record)].Values[0].AsInteger());
        return codigos;
    }

    ScriptedDriver driver;
    Owned<TF_Empresas> form;
};

}

TEST_F(CliqueTituloCxGridTest, TitleClickSortsByThatColumnAndASecondClickReversesIt)
{
    CxGridDBTableView& view = *form->cxGridTV;
    CxGridDBColumn& razao = *view.Columns()[1];
    const std::vector<std::string> where = {"/* Clausula WHERE */", "/* Clausula ORDER BY */"};
    struct Case {
        int column;
        const char* clause;
        SortOrder order;
        std::vector<int> codigos;
    };
    // The cases run in sequence on one form and each depends on the one before: the second is
    // descending only because the first left the column ascending. By name the order is Alfa,
    // Mega, Zeta, hence codes 2, 3, 1; a click on another column starts ascending again.
    const Case cases[] = {{1, "ORDER BY \"RAZAO_SOCIAL\" ASC", SortOrder::Ascending, {2, 3, 1}},
                          {1, "ORDER BY \"RAZAO_SOCIAL\" DESC", SortOrder::Descending, {1, 3, 2}},
                          {1, "ORDER BY \"RAZAO_SOCIAL\" ASC", SortOrder::Ascending, {2, 3, 1}},
                          {0, "ORDER BY \"CODIGO_EMPRESA\" ASC", SortOrder::Ascending, {1, 2, 3}}};
    for (const auto& c : cases) {
        view.click_title(c.column);
        std::vector<std::string> tail = where;
        tail.push_back(c.clause);
        EXPECT_EQ(Tail(), tail) << c.clause;
        EXPECT_TRUE(form->Q_Empresa.Active());
        EXPECT_EQ(view.Columns()[static_cast<size_t>(c.column)]->SortOrder(), c.order) << c.clause;
        EXPECT_EQ(Codigos(), c.codigos) << c.clause;
    }
    EXPECT_EQ(razao.SortOrder(), SortOrder::None) << "only the last column clicked shows a sort";
    EXPECT_EQ(App().Screen.Cursor, crDefault);
}

TEST_F(CliqueTituloCxGridTest, MarkersAlreadyInTheQueryAreKeptAndTheOrderTailReplaced)
{
    auto& sql = form->Q_Empresa.SQL();
    // Company 1 is filtered out by the WHERE, so codes 2 and 3 remain. The old ORDER BY 1 must
    // disappear, and neither marker may be added a second time.
    sql.SetText("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL\nFROM TALVO_FIS.EMPRESA\n/* Clausula WHERE */\nWHERE CODIGO_EMPRESA > 1\n"
                "/* Clausula ORDER BY */\nORDER BY 1\n");
    form->Q_Empresa.Open();
    form->cxGridTV->click_title(1);
    EXPECT_EQ(sql.Lines(), (std::vector<std::string>{"SELECT CODIGO_EMPRESA, RAZAO_SOCIAL", "FROM TALVO_FIS.EMPRESA",
                                                     "/* Clausula WHERE */", "WHERE CODIGO_EMPRESA > 1",
                                                     "/* Clausula ORDER BY */", "ORDER BY \"RAZAO_SOCIAL\" ASC"}));
    EXPECT_EQ(Codigos(), (std::vector<int>{2, 3}));
}
