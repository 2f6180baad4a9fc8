/*
 * Checks how the routines that freeze and release forms treat grid components: they set the grid's
 * ReadOnly flag, which its views obey, and leave it enabled. Each test builds a small form with
 * two grids in a panel, freezes it, and then releases it.
 */
#include "CoreFixture.h"

#include "core/U_TALVO_Controles.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"

using namespace U_TALVO;
using namespace platform::ui;

namespace {

// A record form's panel holding a grid component with an editable view.
struct TelaGrade {
    // The members below are built first, in their declared order, so the table, source and view
    // already exist here. The column is created last, once the view has its source.
    TelaGrade()
    {
        itens.AddField("QUANTIDADE", platform::db::DataType::Float);
        itens.CreateDataSet();
        view->SetDataSource(&fonte);
        coluna = view->CreateColumn("cxGrid1DBTableView1Quantidade", "QUANTIDADE", "Qtde");
    }
    platform::db::MemTable itens;
    platform::db::DataSource fonte{&itens};
    Owned<Form> form{Create<Form>(nullptr, "F_Grade")};
    Panel* painel = Create<Panel>(form.get(), "painel", form.get());
    CxGrid* grade = Create<CxGrid>(form.get(), "cxGrid1", painel);
    CxGrid* fixa = Create<CxGrid>(form.get(), "cxGrid2", painel);
    CxGridDBTableView* view = grade->CreateView("cxGrid1DBTableView1");
    CxGridDBColumn* coluna = nullptr;
};

}

TEST(ControlesGrade, FreezingRoutinesMakeTheGridComponentsViewsReadOnly)
{
    // The routines take different arguments, so each is wrapped to one shape, where false freezes
    // and true releases.
    struct Case {
        const char* rotina;
        std::function<void(Control&, bool)> aplica;
    };
    const Case cases[] = {
        {"HabilitaControles", [](Control& c, bool h) { HabilitaControles(c, h); }},
        {"HabilitaControlesPorTag", [](Control& c, bool h) { HabilitaControlesPorTag(c, h, 7); }},
        {"LiberaEdicaoFormulario", [](Control& c, bool h) { LiberaEdicaoFormulario(c, h ? 1 : 0); }},
        {"LiberaEdicaoCampo", [](Control& c, bool h) {
             // This routine is given one control at a time, so the wrapper goes through the
             // panel's children itself.
             for (Control* filho : c.Controls()[0]->Controls())
                 LiberaEdicaoCampo(*filho, h ? 1 : 0);
         }},
    };
    for (const auto& c : cases) {
        // A new form for each routine keeps one routine's marks from affecting the next.
        TelaGrade t;
        EXPECT_TRUE(t.view->CanEdit(*t.coluna)) << c.rotina;
        c.aplica(*t.form, false);
        EXPECT_TRUE(t.grade->ReadOnly) << c.rotina;
        EXPECT_TRUE(t.grade->Enabled) << c.rotina << ": the rows can still be read and chosen";
        EXPECT_FALSE(t.view->CanEdit(*t.coluna)) << c.rotina;
        c.aplica(*t.form, true);
        EXPECT_FALSE(t.grade->ReadOnly) << c.rotina;
        EXPECT_TRUE(t.view->CanEdit(*t.coluna)) << c.rotina;
    }
}

TEST(ControlesGrade, ReleasingByTagLeavesAGridThatWasAlreadyReadOnly)
{
    TelaGrade t;
    // Set before the freeze, so the routine finds it already read-only and must not count it among
    // the controls it releases.
    t.fixa->ReadOnly = true;
    HabilitaControlesPorTag(*t.form, false, 3);
    HabilitaControlesPorTag(*t.form, true, 3);
    EXPECT_FALSE(t.grade->ReadOnly);
    EXPECT_TRUE(t.fixa->ReadOnly);
}
