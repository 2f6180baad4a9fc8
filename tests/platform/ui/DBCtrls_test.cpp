/*
 * Checks that data-aware controls follow a dataset's current row and write back to it. The fixture
 * ties an edit, a check box and a grid to one data source over three rows, so moving the cursor
 * changes what the controls show. Typed text waits in the edit until the focus leaves or the
 * dataset posts, while a tick or a radio choice reaches the field directly. The grid tests cover
 * selection, row styles, footers and keys. The last test frees the data source or the dataset
 * beneath bound controls and expects them to go blank.
 */
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedDriver.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace platform;
using namespace platform::ui;

namespace {

// Three notes of a manifest in a memory table, a form with a data-aware
// edit on NOTA, a check box on IMPRESSA and a grid.
class DataAwareTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Refusals are collected here instead of reaching the test as exceptions. The handler
        // points at the fixture, so TearDown clears it.
        App().OnException = [this](Component*, const std::exception& e) { errors.push_back(e.what()); };
        notas.AddField("NOTA", db::DataType::Integer);
        notas.AddField("VALOR", db::DataType::Float).DisplayFormat = ",0.00";
        notas.AddField("IMPRESSA", db::DataType::String, 1);
        notas.CreateDataSet();
        const struct {
            int nota;
            double valor;
            const char* impressa;
        } rows[] = {{101, 1500.5, "S"}, {102, 20, "N"}, {103, 300, "S"}};
        for (const auto& r : rows) {
            notas.Append();
            notas.FieldByName("NOTA").SetAsInteger(r.nota);
            notas.FieldByName("VALOR").SetAsFloat(r.valor);
            notas.FieldByName("IMPRESSA").SetAsString(r.impressa);
            notas.Post();
        }
        // Filling leaves the cursor on the last row; this puts it on 101, the note the controls
        // are expected to show at the start of each test.
        notas.First();
        form.reset(Create<Form>(nullptr, "F_Notas"));
        Nota = new DBEdit(form.get(), "DBEdit1", form.get());
        Nota->SetDataSource(&DS_Notas);
        Nota->SetDataField("NOTA");
        Impressa = new DBCheckBox(form.get(), "DBCheckBox1", form.get());
        // S and N are the stored texts for ticked and unticked, so the box can map a one-letter
        // field to a state and back.
        Impressa->ValueChecked = "S";
        Impressa->ValueUnchecked = "N";
        Impressa->SetDataSource(&DS_Notas);
        Impressa->SetDataField("IMPRESSA");
        Grid = new DBGrid(form.get(), "DBGrid1", form.get());
        Grid->SetDataSource(&DS_Notas);
        Other = new Edit(form.get(), "Edit1", form.get());
        form->Show();
    }
    void TearDown() override { App().OnException = nullptr; }

    db::MemTable notas;
    db::DataSource DS_Notas{&notas};
    ScriptedDriver driver;
    std::vector<std::string> errors;
    // Declared after the table and data source, so the form and its bound controls are destroyed
    // before them.
    Owned<Form> form;
    DBEdit* Nota = nullptr;
    DBCheckBox* Impressa = nullptr;
    DBGrid* Grid = nullptr;
    Edit* Other = nullptr;
};

}

TEST_F(DataAwareTest, EditShowsTheFieldAndWritesBackWhenTheFocusLeaves)
{
    EXPECT_EQ(Nota->Text(), "101");
    // Typing puts the dataset in Edit at once, but the field keeps 101 until the focus moves to
    // another control.
    Nota->set_text("555");
    EXPECT_EQ(notas.State(), db::DatasetState::Edit);
    EXPECT_EQ(notas.FieldByName("NOTA").AsInteger(), 101);  // still pending in the edit
    Other->focus();
    EXPECT_EQ(notas.FieldByName("NOTA").AsInteger(), 555);
    notas.Post();
    notas.Next();
    EXPECT_EQ(Nota->Text(), "102");
}

TEST_F(DataAwareTest, ActiveControlSetToNothingPostsTheTextWithoutAnotherFocus)
{
    Nota->set_text("777");
    int exits = 0;
    Nota->OnExit = [&](Component*) { ++exits; };
    // Clearing the active control counts as leaving it: the exit event runs once and the pending
    // text goes to the field, although no other control takes the focus.
    form->SetActiveControl(nullptr);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(notas.FieldByName("NOTA").AsInteger(), 777);
}

TEST_F(DataAwareTest, PostHandsThePendingTextToTheField)
{
    Nota->set_text("900");
    // The focus never leaves the edit here, so Post itself has to collect the pending text before
    // it stores the row. Without that, 101 would be stored.
    notas.Post();
    EXPECT_EQ(notas.FieldByName("NOTA").AsInteger(), 900);
    EXPECT_EQ(notas.State(), db::DatasetState::Browse);
}

TEST_F(DataAwareTest, UnconvertibleTextKeepsTheFocusAndTheFieldValue)
{
    Nota->set_text("12a");
    // 12a is not an integer, so leaving the edit fails: one error is reported, the focus stays and
    // the field keeps 101.
    Other->focus();
    EXPECT_EQ(form->ActiveControl(), Nota);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(notas.FieldByName("NOTA").AsInteger(), 101);
}

TEST_F(DataAwareTest, ReadOnlyFieldRefusesTyping)
{
    notas.FieldByName("NOTA").ReadOnly = true;
    Nota->set_text("1");
    // The refusal comes before the dataset enters Edit, so there is nothing to cancel. The message
    // names the control, though the flag was set on the field.
    EXPECT_EQ(errors, std::vector<std::string>{"O controle DBEdit1 é somente leitura"});
    EXPECT_EQ(notas.State(), db::DatasetState::Browse);
}

TEST_F(DataAwareTest, CheckBoxFollowsTheRowAndWritesItsValues)
{
    EXPECT_TRUE(Impressa->Checked());
    notas.Next();
    EXPECT_FALSE(Impressa->Checked());
    // Row 102 holds N. The tick writes S without a change of focus, unlike text typed in an edit.
    Impressa->check(true);
    EXPECT_EQ(notas.FieldByName("IMPRESSA").AsString(), "S");
}

TEST_F(DataAwareTest, RadioGroupShowsTheRowsValueSilentlyAndWritesTheChosenOne)
{
    auto* grupo = new DBRadioGroup(form.get(), "DBRadioGroup1", form.get());
    grupo->Items = {"Impressa", "Pendente"};
    // Paired with Items by position: S selects item 0 and N item 1.
    grupo->Values = {"S", "N"};
    int cliques = 0;
    grupo->OnClick = [&](Component*) { ++cliques; };
    grupo->SetDataSource(&DS_Notas);
    grupo->SetDataField("IMPRESSA");
    EXPECT_EQ(grupo->ItemIndex(), 0);
    notas.Next();
    EXPECT_EQ(grupo->ItemIndex(), 1);
    EXPECT_EQ(cliques, 0) << "the row's value is shown, not chosen";
    // A choice by the user writes the item's value and runs OnClick once, whereas moving to
    // another row changed ItemIndex without running it.
    grupo->select_item(0);
    EXPECT_EQ(notas.FieldByName("IMPRESSA").AsString(), "S");
    EXPECT_EQ(cliques, 1);
    grupo->SetItemEnabled(1, false);
    // A disabled item throws straight to the caller, and the field keeps the S written before.
    EXPECT_THROW(grupo->select_item(1), EInvalidOperation);
    EXPECT_EQ(notas.FieldByName("IMPRESSA").AsString(), "S");
    notas.FieldByName("IMPRESSA").SetAsString("X");
    EXPECT_EQ(grupo->ItemIndex(), -1) << "a value of no item chooses none";
}

TEST_F(DataAwareTest, GridKeepsMultiSelectionInTheOrderChosen)
{
    Grid->MultiSelect = true;
    // The list goes 3, then 3 1, then 3 1 2. Unticking row 1 leaves 3 2, and ticking it again puts
    // it at the end: 3 2 1, which are notes 103, 102, 101.
    Grid->select_row(3);
    Grid->select_row(1, ssCtrl);
    Grid->select_row(2, ssCtrl);
    Grid->select_row(1, ssCtrl);  // unticked again
    Grid->select_row(1, ssCtrl);  // and now last
    std::vector<int> notes;
    for (auto bookmark : Grid->SelectedRows()) {
        notas.GotoBookmark(bookmark);
        notes.push_back(notas.FieldByName("NOTA").AsInteger());
    }
    EXPECT_EQ(notes, (std::vector<int>{103, 102, 101}));
    // A plain click keeps only its row.
    Grid->select_row(2);
    EXPECT_EQ(Grid->SelectedRows().size(), 1u);
    EXPECT_EQ(notas.FieldByName("NOTA").AsInteger(), 102);
}

TEST_F(DataAwareTest, GridRowsTakeTheTextAndWeightTheEventGivesAndTheDefaultWithoutIt)
{
    EXPECT_EQ(Grid->RowStyles(), std::vector<RowStyle>(3, RowStyle(clWindow, clWindowText, false)));
    Grid->Color = clYellow;
    // Called for each row with the dataset standing on it, so the handler can read that row's
    // fields. Only 102 is unprinted, hence the single red and bold style in the middle. The
    // handler's clWindow wins over the grid's yellow.
    Grid->OnRowColor = [](DBGrid&, db::Dataset& row) {
        const bool impressa = row.FieldByName("IMPRESSA").AsString() == "S";
        return RowStyle(clWindow, impressa ? clBlack : clRed, !impressa);
    };
    EXPECT_EQ(Grid->RowStyles(), (std::vector<RowStyle>{{clWindow, clBlack, false}, {clWindow, clRed, true},
                                                         {clWindow, clBlack, false}}));
    Grid->OnRowColor = nullptr;
    EXPECT_EQ(Grid->RowColors(), std::vector<TColor>(3, clYellow));
}

TEST_F(DataAwareTest, FocusedGridsCurrentAndMultiSelectedRowsTakeTheSelectionColoursTheStyleLeavesDefault)
{
    std::vector<bool> drawn_selected;
    // DrawingSelected tells the handler whether the row now being styled counts as selected; it is
    // recorded per row to be compared below.
    Grid->OnRowColor = [&](DBGrid& grid, db::Dataset& row) {
        drawn_selected.push_back(grid.DrawingSelected());
        return RowStyle(clWindow, row.FieldByName("NOTA").AsInteger() == 103 ? clRed : clWindowText);
    };
    const RowStyle plain(clWindow, clWindowText), selected(clHighlight, clHighlightText);
    notas.First();
    EXPECT_EQ(Grid->RowStyles(), (std::vector<RowStyle>{plain, plain, {clWindow, clRed}})) << "not focused";
    Grid->focus();
    ASSERT_TRUE(Grid->Focused());
    // The unfocused pass has already logged its rows, so the log is emptied to hold just the
    // focused pass.
    drawn_selected.clear();
    // With the focus in the grid, the current row swaps default colours for the selection's. The
    // other two rows keep what the handler returned.
    EXPECT_EQ(Grid->RowStyles(), (std::vector<RowStyle>{selected, plain, {clWindow, clRed}}));
    EXPECT_EQ(drawn_selected, (std::vector<bool>{true, false, false}));
    notas.Last();
    EXPECT_EQ(Grid->RowStyles(), (std::vector<RowStyle>{plain, plain, {clHighlight, clRed}}))
        << "a text colour of the style's own stays on the selected row";
    // The style names a background but no text colour. The selected row therefore keeps yellow and
    // takes just the highlight's text colour.
    Grid->OnRowColor = [](DBGrid&, db::Dataset&) { return RowStyle(clYellow); };
    EXPECT_EQ(Grid->RowStyles(), (std::vector<RowStyle>{RowStyle(clYellow), RowStyle(clYellow), {clYellow, clHighlightText}}));
    // A bare colour is no style: whether it paints the text or the background is said each time.
    static_assert(!std::is_convertible_v<TColor, RowStyle>);
    Grid->OnRowColor = [](DBGrid& grid, db::Dataset&) { return RowText(grid, clBlue); };
    EXPECT_EQ(Grid->RowStyles(), (std::vector<RowStyle>{{clWindow, clBlue}, {clWindow, clBlue}, {clHighlight, clWhite}}))
        << "a text colour over the grid's background, white on the selected row";
    Grid->OnRowColor = nullptr;
    Grid->MultiSelect = true;
    // Ctrl selects row 1, and the focus then leaves the grid. A multi-selected row keeps the
    // selection colours without the focus, unlike a row that is merely current.
    Grid->select_row(1, ssCtrl);
    Other->focus();
    EXPECT_EQ(Grid->RowStyles(), (std::vector<RowStyle>{selected, plain, plain})) << "a multi-selected row";
}

TEST_F(DataAwareTest, GridColumnsFootersColoursAndTitleClicks)
{
    Grid->Columns = {{"NOTA", "Nota"}, {"VALOR", "Valor"}};
    Grid->Footer = {{"VALOR", SummaryKind::Sum, ",0.00", "Total: "}, {"NOTA", SummaryKind::Count, "0", ""}};
    Grid->OnRowColor = [](DBGrid&, db::Dataset& row) {
        return RowStyle(row.FieldByName("IMPRESSA").AsString() == "S" ? clWhite : clRed);
    };
    std::string clicked;
    Grid->OnTitleClick = [&](DBGrid&, Column& c) { clicked = c.FieldName; };
    // Moves off the first row, so that the check on note 102 further down can tell whether reading
    // the whole grid restored the cursor.
    notas.Next();
    EXPECT_EQ(Grid->CellTexts(), (std::vector<std::vector<std::string>>{{"101", "1.500,50"}, {"102", "20,00"},
                                                                         {"103", "300,00"}}));
    EXPECT_EQ(Grid->RowColors(), (std::vector<TColor>{clWhite, clRed, clWhite}));
    EXPECT_EQ(Grid->RowStyles(), (std::vector<RowStyle>{RowStyle(clWhite), RowStyle(clRed), RowStyle(clWhite)}))
        << "a colour alone keeps the default text";
    // The number counts Footer entries, not columns: entry 0 is VALOR, although its column is at
    // 1. The sum is 1500.5 + 20 + 300 = 1820.5, with the prefix put before it.
    EXPECT_EQ(Grid->FooterText(0), "Total: 1.820,50");
    EXPECT_EQ(Grid->FooterText(1), "3");
    EXPECT_EQ(notas.FieldByName("NOTA").AsInteger(), 102);  // the walk put the cursor back
    Grid->click_title(1);
    EXPECT_EQ(clicked, "VALOR");
}

TEST_F(DataAwareTest, EnterInAGridMovesToTheNextColumnAndWraps)
{
    Grid->Columns = {{"NOTA", "Nota"}, {"VALOR", "Valor"}};
    form->KeyPreview = true;
    // KeyPreview lets the form see the key before the focused grid does, and EnterAsTab turns
    // Enter into a move forward. Inside the grid that means the next column, from 0 to 1 and then
    // back to 0, with the focus still in the grid.
    form->OnKeyPress = [this](Component*, char& key) { form->EnterAsTab(key, false); };
    Grid->focus();
    Grid->key_down(VK_RETURN);
    EXPECT_EQ(Grid->SelectedIndex(), 1);
    Grid->key_down(VK_RETURN);
    EXPECT_EQ(Grid->SelectedIndex(), 0);
    EXPECT_EQ(form->ActiveControl(), Grid);
}

// Every data-aware control bound to a data source of its form: freeing the
// data source, or only its dataset, leaves each one showing nothing.
TEST(DataAwareUnbinding, AFreedDataSourceOrDatasetLeavesEveryControlShowingNothing)
{
    enum class Freed { DataSource, DataSet };
    // Each pass builds its own form, dataset and controls, because the previous pass freed part of
    // them.
    for (Freed freed : {Freed::DataSource, Freed::DataSet}) {
        SCOPED_TRACE(freed == Freed::DataSource ? "data source freed" : "dataset freed");
        Owned<Form> form(Create<Form>(nullptr, "F_Notas"));
        // Owned by the form, yet freed before it in one of the passes. The dataset must then leave
        // its owner, or the form would free it a second time.
        auto* notas = new db::MemTable(form.get(), "M_Notas");
        notas->AddField("NOTA", db::DataType::Integer);
        notas->AddField("IMPRESSA", db::DataType::String, 1);
        notas->CreateDataSet();
        notas->Append();
        notas->FieldByName("NOTA").SetAsInteger(101);
        notas->FieldByName("IMPRESSA").SetAsString("S");
        notas->Post();
        auto* fonte = new db::DataSource(form.get(), "DS_Notas", notas);
        // Returns the control with its own type, so creation and binding fit in one expression.
        auto bind = [&](auto* control, const char* field) {
            control->SetDataSource(fonte);
            control->SetDataField(field);
            return control;
        };
        auto* edit = bind(new DBEdit(form.get(), "DBEdit1", form.get()), "NOTA");
        auto* memo = bind(new DBMemo(form.get(), "DBMemo1", form.get()), "NOTA");
        auto* label = bind(new DBText(form.get(), "DBText1", form.get()), "NOTA");
        auto* check = bind(new DBCheckBox(form.get(), "DBCheckBox1", form.get()), "IMPRESSA");
        check->ValueChecked = "S";
        // The field is set again after ValueChecked has changed, and the box is then expected to
        // read S as ticked.
        check->SetDataField("IMPRESSA");
        auto* combo = bind(new DBComboBox(form.get(), "DBComboBox1", form.get()), "IMPRESSA");
        auto* lookup = bind(new DBLookupComboBox(form.get(), "DBLookupComboBox1", form.get()), "NOTA");
        // The same source serves as data and list for this control, so one release has to clear
        // both its field and its items.
        lookup->SetListSource(fonte);
        lookup->SetKeyField("NOTA");
        lookup->SetListField("NOTA");
        auto* grid = new DBGrid(form.get(), "DBGrid1", form.get());
        grid->SetDataSource(fonte);
        // Shows that the controls really held data beforehand; otherwise the blank results below
        // would prove nothing.
        ASSERT_EQ(edit->Text(), "101");
        ASSERT_TRUE(check->Checked());
        ASSERT_EQ(lookup->Items.size(), 1u);
        ASSERT_EQ(grid->CellTexts().size(), 1u);

        if (freed == Freed::DataSource)
            fonte->Free();
        else
            notas->Free();
        // With just the dataset freed, the data source lives on and the controls stay attached to
        // it, but their fields must be null in both passes.
        const db::DataSource* left = freed == Freed::DataSource ? nullptr : fonte;
        for (FieldDataLink* link : {&edit->DataLink, &memo->DataLink, &label->DataLink, &check->DataLink,
                                    &combo->DataLink, &lookup->DataLink}) {
            EXPECT_EQ(link->DataSource(), left);
            EXPECT_EQ(link->Field(), nullptr);
        }
        EXPECT_EQ(edit->Text(), "");
        EXPECT_EQ(memo->Text(), "");
        EXPECT_EQ(label->Caption, "");
        EXPECT_FALSE(check->Checked());
        EXPECT_EQ(combo->Text(), "");
        EXPECT_EQ(lookup->ListSource(), left);
        EXPECT_TRUE(lookup->Items.empty());
        EXPECT_EQ(lookup->Text(), "");
        // The grid is checked apart from the loop over links: its dataset, cells, columns and
        // selected field must be gone as well.
        EXPECT_EQ(grid->DataSource(), left);
        EXPECT_EQ(grid->DataSet(), nullptr);
        EXPECT_TRUE(grid->CellTexts().empty());
        EXPECT_TRUE(grid->VisibleColumns().empty());
        EXPECT_EQ(grid->SelectedField(), nullptr);
    }
}
