/*
 * Drives a grid view bound to an in-memory table through the same calls a user's clicks and keys
 * would make, then compares the view's rows and texts with the dataset's cursor, state and fields.
 * The fixture builds the table, data source, form and columns, and the tests add rows before
 * acting. Edits pass from the cell editor through validate or change handlers into the field, and
 * are posted when the row is left or at once if the view asks for it. Refusals reported through
 * the application handler collect in a shared list of errors. Expected numbers use a comma for
 * decimals and a point for thousands.
 */
#include "platform/ui/CxGrid.h"

#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/MemTable.h"
#include "platform/text/EditMask.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedDriver.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;

namespace {

// Payable titles in a table view: supplier (button edit), region, value
// (currency), approval tick, and the hidden advance flag.
class CxGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed. Messages arrive here in the order they are raised, and tests compare the list
        // exactly or by size.
        App().OnException = [this](Component*, const std::exception& e) { errors.push_back(e.what()); };
        titulos.AddField("NUMERO", db::DataType::Integer);
        titulos.AddField("FORNECEDOR", db::DataType::String, 10);
        titulos.AddField("REGIAO", db::DataType::String, 10);
        titulos.AddField("VALOR", db::DataType::Float);
        titulos.AddField("APROVADO", db::DataType::Integer);
        titulos.AddField("ADIANTAMENTO", db::DataType::Integer);
        titulos.CreateDataSet();
        form.reset(Create<Form>(nullptr, "F_Titulos"));
        grid = new CxGrid(form.get(), "cxGrid2", form.get());
        view = grid->CreateView("cxGrid2DBTableView1");
        view->SetDataSource(&DS_Titulos);
        Numero = view->CreateColumn("Numero", "NUMERO", "Número", 60);
        Fornecedor = view->CreateColumn("Fornecedor", "FORNECEDOR", "Fornecedor", 80);
        Fornecedor->Properties.Kind = EditKind::ButtonEdit;
        Regiao = view->CreateColumn("Regiao", "REGIAO", "Região", 80);
        Valor = view->CreateColumn("Valor", "VALOR", "Valor", 90);
        Valor->Properties.Kind = EditKind::Currency;
        Valor->Properties.DisplayFormat = ",0.00";
        Aprovado = view->CreateColumn("Aprovado", "APROVADO", "Aprovado", 40);
        Aprovado->Properties.Kind = EditKind::CheckBox;
        Adiantamento = view->CreateColumn("Adiantamento", "ADIANTAMENTO");
        // A hidden column still has its place in a record's Values, so handlers can read the
        // advance flag although no cell shows it.
        Adiantamento->Visible = false;
        form->Show();
    }
    void TearDown() override { App().OnException = nullptr; }

    // Leaves the cursor on the row just posted. Tests that depend on the current row must move it
    // afterwards, as AddThree does with First().
    void Add(int numero, const char* fornecedor, const char* regiao, double valor, int adiantamento = 0)
    {
        titulos.Append();
        titulos.FieldByName("NUMERO").SetAsInteger(numero);
        titulos.FieldByName("FORNECEDOR").SetAsString(fornecedor);
        titulos.FieldByName("REGIAO").SetAsString(regiao);
        titulos.FieldByName("VALOR").SetAsFloat(valor);
        titulos.FieldByName("APROVADO").SetAsInteger(0);
        titulos.FieldByName("ADIANTAMENTO").SetAsInteger(adiantamento);
        titulos.Post();
    }
    // Row 2 is the odd one out: the only NORTE, the only advance and the only amount with a
    // fraction. Many expectations below depend on these values, so changing a row here changes
    // sorts, sums and refusals elsewhere.
    void AddThree()
    {
        Add(1, "F10", "SUL", 100);
        Add(2, "F20", "NORTE", 250.5, 1);
        Add(3, "F30", "SUL", 75);
        titulos.First();
    }
    // The texts of one column, in the order the view shows its data rows.
    std::vector<std::string> Shown(const CxGridDBColumn& column)
    {
        std::vector<std::string> texts;
        // Rows() gives the display order and may contain group rows, while row.Record is an index
        // into Records(). Texts must be looked up through that index, not by the position in the
        // loop.
        for (const ViewRow& row : view->Rows())
            if (!row.Group)
                texts.push_back(view->Records()[static_cast<size_t>(row.Record)].Texts[static_cast<size_t>(column.Index())]);
        return texts;
    }
    // Position among the visible columns, which is what the click and set_cell_text calls take.
    // Index(), by contrast, addresses Texts and Values, where hidden columns count too. A column
    // that is not shown yields the number of visible columns, one past the last valid position.
    int ShownIndex(const CxGridDBColumn* column)
    {
        const auto shown = view->VisibleColumns();
        return static_cast<int>(std::find(shown.begin(), shown.end(), column) - shown.begin());
    }

    db::MemTable titulos;
    db::DataSource DS_Titulos{&titulos};
    ScriptedDriver driver;
    std::vector<std::string> errors;
    // Declared after the table, data source, driver and error list, so it is destroyed before them
    // and the grid never outlives the data it is bound to.
    Owned<Form> form;
    CxGrid* grid = nullptr;
    CxGridDBTableView* view = nullptr;
    CxGridDBColumn *Numero, *Fornecedor, *Regiao, *Valor, *Aprovado, *Adiantamento;
};

}

TEST_F(CxGridTest, ThousandRowsGroupedByAColumnShowGroupSumsThatAddUpToTheFooter)
{
    const char* regioes[] = {"NORTE", "SUL", "LESTE", "OESTE", "CENTRO", "LITORAL", "SERRA"};
    std::map<std::string, double> esperado;
    for (int i = 1; i <= 1000; ++i) {
        // i * 7 adds nothing modulo 7, so the region is regioes[(i / 3) % 7]: rows 1 and 2 are
        // NORTE, 3 to 5 SUL, 6 to 8 LESTE. The regions come interleaved, so the view has to gather
        // the groups itself.
        const char* regiao = regioes[(i * 7 + i / 3) % 7];
        // Multiples of 1.25 are exact in binary, so the sums do not depend on the order of adding
        // and the formatted texts can be compared for equality.
        Add(i, "F", regiao, i * 1.25);
        esperado[regiao] += i * 1.25;
    }
    titulos.First();
    Regiao->SetGroupIndex(0);
    // The order of the items is the order of row.Summaries, so the sum is read at index 0 and the
    // count would be at index 1.
    view->DefaultGroupSummaryItems = {{Valor, SummaryKind::Sum, ",0.00"}, {Numero, SummaryKind::Count, "0"}};
    view->FooterSummaryItems = {{Valor, SummaryKind::Sum, ",0.00"}};
    view->ShowFooter = true;

    const auto& rows = view->Rows();
    int grupos = 0, dados = 0;
    double soma_grupos = 0;
    std::string anterior;
    for (const ViewRow& row : rows) {
        if (!row.Group) {
            ++dados;
            continue;
        }
        ++grupos;
        // A group row also refers to a record, one that belongs to the group, and its region text
        // names the group.
        const std::string regiao = view->Records()[static_cast<size_t>(row.Record)].Texts[static_cast<size_t>(Regiao->Index())];
        EXPECT_EQ(row.Text, "Região : " + regiao);
        // anterior starts empty, so the first region passes. The strict comparison also rules out
        // a region that appears as two separate groups.
        EXPECT_LT(anterior, regiao) << "groups run in order of their value";
        anterior = regiao;
        ASSERT_EQ(row.Summaries.size(), 2u);
        EXPECT_EQ(row.Summaries[0], text::FormatFloat(",0.00", esperado[regiao])) << regiao;
        soma_grupos += esperado[regiao];
    }
    EXPECT_EQ(grupos, 7);
    EXPECT_EQ(dados, 1000);
    EXPECT_EQ(view->FooterText(*Valor), text::FormatFloat(",0.00", soma_grupos));
    // 1.25 times the sum of 1 to 1000 is 1.25 * 500500 = 625625. This fixed text guards against an
    // error shared by the group sums and the footer.
    EXPECT_EQ(view->FooterText(*Valor), "625.625,00");
    EXPECT_EQ(view->FooterText(*Regiao), "");
    // Every record under the group row it belongs to.
    std::string grupo;
    // Remembers the region of the latest group row and compares the data rows that follow with it
    // until the next group row.
    for (const ViewRow& row : rows) {
        const std::string regiao = view->Records()[static_cast<size_t>(row.Record)].Texts[static_cast<size_t>(Regiao->Index())];
        if (row.Group)
            grupo = regiao;
        else
            EXPECT_EQ(regiao, grupo);
    }
}

TEST_F(CxGridTest, SummariesTakeTheirKindAndFormat)
{
    AddThree();
    struct Case {
        SummaryKind kind;
        const char* format;
        const char* text;
    };
    // Over 100, 250.5 and 75 the sum is 425.5, the smallest is 75, the largest 250.5 and the
    // average 425.5 / 3 = 141.833, shown as 141,83. Letters in a format, as in "0 títulos", are
    // carried into the text after the number.
    const Case cases[] = {{SummaryKind::Sum, "", "425,50"},        {SummaryKind::Count, "0 títulos", "3 títulos"},
                          {SummaryKind::Min, "#,##0.0", "75,0"},    {SummaryKind::Max, "0.00", "250,50"},
                          {SummaryKind::Average, "0.00", "141,83"}};
    for (const auto& c : cases) {
        view->FooterSummaryItems = {{Valor, c.kind, c.format}};
        EXPECT_EQ(view->FooterText(*Valor), c.text) << c.format;
    }
    SummaryItem pedidos(Numero, SummaryKind::Count, "0");
    // t arrives already formatted, here as "3", and the handler adds to it; the raw value in v
    // lets it blank out a zero count.
    pedidos.OnGetText = [](const SummaryItem&, const text::Variant& v, std::string& t) {
        t = v.AsFloat() == 0 ? "" : t + " Pedidos";
    };
    view->FooterSummaryItems = {pedidos};
    EXPECT_EQ(view->FooterText(*Numero), "3 Pedidos");
}

TEST_F(CxGridTest, TitleClickSortsTheViewAndASecondClickReversesIt)
{
    AddThree();
    const int valor = ShownIndex(Valor);
    view->click_title(valor);
    EXPECT_EQ(Valor->SortOrder(), SortOrder::Ascending);
    // The values 100, 250.5 and 75 belong to titles 1, 2 and 3, so ascending order is 3, 1, 2 and
    // the second click gives 2, 1, 3.
    EXPECT_EQ(Shown(*Numero), (std::vector<std::string>{"3", "1", "2"}));
    view->click_title(valor);
    EXPECT_EQ(Valor->SortOrder(), SortOrder::Descending);
    EXPECT_EQ(Shown(*Numero), (std::vector<std::string>{"2", "1", "3"}));
    // Sorting by another column replaces the earlier sort instead of adding to it, so Valor goes
    // back to None. The click also moves the focus to the clicked column.
    view->click_title(ShownIndex(Regiao));
    EXPECT_EQ(Valor->SortOrder(), SortOrder::None);
    EXPECT_EQ(Shown(*Numero), (std::vector<std::string>{"2", "1", "3"}));  // NORTE, then SUL in dataset order
    EXPECT_EQ(view->FocusedColumn(), Regiao);

    std::vector<std::string> clicked;
    // Once a header handler is assigned, a click runs it in place of the built-in sort.
    view->OnColumnHeaderClick = [&](CxGridDBTableView&, CxGridDBColumn& c) { clicked.push_back(c.Name()); };
    view->click_title(valor);
    EXPECT_EQ(clicked, std::vector<std::string>{"Valor"});
    EXPECT_EQ(Valor->SortOrder(), SortOrder::None) << "a handler sorts for itself";
    EXPECT_TRUE(errors.empty());
}

TEST_F(CxGridTest, ARowWindowHoldsItsFirstRowsAndFetchesMoreAsTheCursorGoesPast)
{
    for (int n = 1; n <= 25; ++n)
        Add(n, "F", "SUL", n);
    titulos.First();
    view->SetRowWindow(10);
    struct Step {
        int recNo;
        int held;
    };
    // The cursor inside the window fetches nothing; past it the rows up to a whole window more.
    const Step steps[] = {{1, 10}, {10, 10}, {11, 20}, {7, 20}, {25, 25}};
    // With a window of 10, the cursor at 1 or 10 stays inside it and at 11 a second window makes
    // 20. Going back to 7 gives nothing up, and 25 calls for a third window, which ends at the 25
    // rows that exist. The steps build on one another, so their order matters.
    for (const Step& s : steps) {
        titulos.SetRecNo(s.recNo);
        EXPECT_EQ(static_cast<int>(view->Records().size()), s.held) << "cursor at " << s.recNo;
    }
    EXPECT_EQ(view->Records().back().Texts[static_cast<size_t>(Numero->Index())], "25");
    // Closing and creating the dataset again empties it, so the same 25 rows are added anew.
    // First() then returns the cursor to row 1 before the view is read; left at row 25 it would
    // reach past the first window.
    titulos.Close();
    titulos.CreateDataSet();
    for (int n = 1; n <= 25; ++n)
        Add(n, "F", "SUL", n);
    titulos.First();
    EXPECT_EQ(view->Records().size(), 10u) << "a new open starts a new window";
    // Twelve rows do not fit in one window of 10, so the request is rounded up to two.
    view->HoldRows(12);
    EXPECT_EQ(view->Records().size(), 20u) << "a page asked for comes in whole windows";
    view->SetRowWindow(0);
    EXPECT_EQ(view->Records().size(), 25u) << "without a window every row is held";
    // Asking for fewer rows than are held drops none of them.
    view->HoldRows(3);
    EXPECT_EQ(view->Records().size(), 25u);
}

TEST_F(CxGridTest, AButtonEditShowsItsButtonsOnlyWhereItsTestSays)
{
    AddThree();
    int cliques = 0;
    Fornecedor->Properties.OnButtonClick = [&](CellEditor&, int) { ++cliques; };
    const auto fornecedor = static_cast<size_t>(Fornecedor->Index());
    // The test decides from the record it is given, not from the dataset's current row, so it can
    // be asked about any record without moving the cursor. The column index is captured by value.
    Fornecedor->ShowButtons = [fornecedor](const ViewRecord& r) { return r.Values[fornecedor].AsString() != "F20"; };
    std::vector<bool> mostrados;
    for (const ViewRecord& r : view->Records())
        mostrados.push_back(Fornecedor->ButtonsShown(r));
    EXPECT_EQ(mostrados, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(Regiao->ButtonsShown(view->Records()[0])) << "a plain column has none";
    view->click_cell_button(1, ShownIndex(Fornecedor));
    // Clicking a button that the test hides throws to the caller, and the click count stays at 1.
    // A column that has no button at all is instead reported through the application handler, as a
    // later test shows.
    EXPECT_THROW(view->click_cell_button(2, ShownIndex(Fornecedor)), component::EInvalidOperation);
    EXPECT_EQ(cliques, 1);
}

TEST_F(CxGridTest, BandedViewRunsItsColumnsBandAfterBand)
{
    auto* banded = grid->CreateView<CxGridDBBandedTableView>("cxGrid1DBBandedTableView1");
    banded->SetDataSource(&DS_Titulos);
    banded->AddBand("Itens", 200);
    banded->AddBand("Material");
    auto* valor = banded->CreateColumn("bValor", "VALOR", "Valor");
    auto* codigo = banded->CreateColumn("bCodigo", "FORNECEDOR", "Código");
    auto* numero = banded->CreateColumn("bNumero", "NUMERO", "Número");
    auto* oculto = banded->CreateColumn("bOculto", "REGIAO", "Região");
    // Bands count from 0, so 1 is Material. numero is given no band and is expected in the first
    // one, Itens.
    valor->BandIndex = 1;
    codigo->BandIndex = 1;
    // ColIndex sets the order inside the band, here the reverse of creation: codigo comes before
    // valor.
    codigo->ColIndex = 0;
    valor->ColIndex = 1;
    oculto->Visible = false;
    EXPECT_EQ(banded->VisibleColumns(), (std::vector<CxGridDBColumn*>{numero, codigo, valor}));
    EXPECT_EQ(banded->BandColumns(1), (std::vector<CxGridDBColumn*>{codigo, valor}));
    // Hiding a band hides its columns with it, so numero drops out although its own Visible is
    // untouched.
    banded->Bands[0].Visible = false;
    EXPECT_EQ(banded->VisibleColumns(), (std::vector<CxGridDBColumn*>{codigo, valor}));
    EXPECT_EQ(grid->ActiveView(), view);
    // Creating a second view does not activate it. After the switch the grid counts the columns
    // shown by the banded view, codigo and valor, hence 2.
    grid->SetActiveView(banded);
    EXPECT_EQ(grid->ColumnCount(), 2);
}

TEST_F(CxGridTest, RowsChosenWithCtrlAreReadThroughBookmarks)
{
    AddThree();
    view->MultiSelect = true;
    // The selection grows as 1, then 1 3, then 1 3 2, and the second Ctrl click on row 1 takes it
    // out again. What remains is 3, 2 in the order chosen, not in row order.
    view->select_row(1);
    view->select_row(3, ssCtrl);
    view->select_row(2, ssCtrl);
    view->select_row(1, ssCtrl);
    ASSERT_EQ(view->SelectedRecordCount(), 2);
    std::vector<int> numeros;
    for (int i = 0; i < view->SelectedRecordCount(); ++i) {
        // Going to a bookmark moves the dataset cursor, but the list of selected rows stays as it
        // was while the loop runs.
        titulos.GotoBookmark(view->GetSelectedBookmark(i));
        numeros.push_back(titulos.FieldByName("NUMERO").AsInteger());
    }
    EXPECT_EQ(numeros, (std::vector<int>{3, 2}));
    // A plain cell click replaces the whole selection with its row and moves the cursor there.
    view->click_cell(1, ShownIndex(Regiao));
    EXPECT_EQ(view->SelectedRecordCount(), 1);
    EXPECT_EQ(titulos.RecNo(), 1);
    view->select_row(9);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "A visão cxGrid2DBTableView1 não tem a linha 9");
}

TEST_F(CxGridTest, DrawEventStylesEachCellFromItsRecord)
{
    AddThree();
    // The handler works on the record passed in info, so the styles do not depend on the cursor.
    // Only row 2 has the advance flag, so its texts alone turn red; Bold depends on the column
    // instead.
    view->OnCustomDrawCell = [&](CxGridDBTableView&, CellStyle& canvas, const CellViewInfo& info, bool&) {
        if (info.GridRecord.Values[static_cast<size_t>(Adiantamento->Index())].AsInteger() == 1)
            canvas.TextColor = clRed;
        if (&info.Item == Valor)
            canvas.Bold = true;
    };
    // The column's own background is in the style before the handler runs and survives, since the
    // handler does not touch Color.
    Regiao->Content.Color = clYellow;
    for (const ViewRecord& record : view->Records()) {
        const CellStyle numero = view->CellStyleOf(record, *Numero);
        EXPECT_EQ(numero.TextColor, record.RecNo == 2 ? clRed : clWindowText) << record.RecNo;
        EXPECT_FALSE(numero.Bold);
        EXPECT_TRUE(view->CellStyleOf(record, *Valor).Bold);
        EXPECT_EQ(view->CellStyleOf(record, *Regiao).Color, clYellow);
    }
}

TEST_F(CxGridTest, ButtonEditButtonRunsItsHandlerAndThePickedValueReachesTheField)
{
    AddThree();
    std::vector<int> clicks;
    // The handler stands in for a lookup dialog: it puts the picked value in the editor and marks
    // it modified, and the grid carries it to the field. The button number starts at 0.
    Fornecedor->Properties.OnButtonClick = [&](CellEditor& editor, int button) {
        clicks.push_back(button);
        editor.EditValue = "F99";
        editor.Modified = true;
    };
    view->click_cell_button(3, ShownIndex(Fornecedor));
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(clicks, std::vector<int>{0});
    EXPECT_EQ(titulos.RecNo(), 3);
    EXPECT_EQ(titulos.FieldByName("FORNECEDOR").AsString(), "F99");
    EXPECT_FALSE(view->IsEditing());

    // F3 as the editor's click key.
    Fornecedor->Properties.ClickKey = VK_F3;
    std::vector<int> teclas;
    view->OnEditKeyDown = [&](CxGridDBTableView&, CxGridDBColumn&, CellEditor&, int& key, ShiftState) { teclas.push_back(key); };
    view->click_cell(1, ShownIndex(Fornecedor));
    // F3 reaches the key handler and also acts as a button click, which makes the second entry in
    // clicks.
    grid->key_down(VK_F3);
    EXPECT_EQ(teclas, std::vector<int>{VK_F3});
    EXPECT_EQ(clicks.size(), 2u);
    titulos.First();
    EXPECT_EQ(titulos.FieldByName("FORNECEDOR").AsString(), "F99");

    view->click_cell_button(1, ShownIndex(Regiao));
    EXPECT_EQ(errors, std::vector<std::string>{"A coluna Regiao não tem botão"});
}

TEST_F(CxGridTest, ValidateRefusalKeepsTheCellInEditWithItsMessage)
{
    AddThree();
    // The handler gets the typed text before the field does, and StrToFloat reads it with a
    // decimal comma, so "999,5" is 999.5. Setting error keeps the text in the editor, and message
    // becomes the reported error.
    Valor->Properties.OnValidate = [](CellEditor&, text::Variant& value, std::string& message, bool& error) {
        if (text::StrToFloat(value.AsString()) > 1000) {
            message = "Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade do pedido.";
            error = true;
        }
    };
    const int valor = ShownIndex(Valor);
    view->set_cell_text(1, valor, "2000");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade do pedido.");
    EXPECT_TRUE(view->IsEditing());
    EXPECT_EQ(view->Editor()->EditValue.AsString(), "2000");
    EXPECT_EQ(view->EditError(), errors[0]);
    EXPECT_EQ(titulos.FieldByName("VALOR").AsFloat(), 100);

    // Leaving the row tries the refused value again; it stays in edit.
    view->select_row(2);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(titulos.RecNo(), 1);
    EXPECT_TRUE(view->IsEditing());

    // 999.5 is within the limit, so the editor closes and the field changes, but the row stays in
    // Edit because ImmediatePost is not set here. The view already shows the pending value.
    view->set_cell_text(1, valor, "999,5");
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_FALSE(view->IsEditing());
    EXPECT_EQ(titulos.State(), db::DatasetState::Edit);
    EXPECT_EQ(titulos.FieldByName("VALOR").AsFloat(), 999.5);
    EXPECT_EQ(view->Records()[0].Texts[static_cast<size_t>(Valor->Index())], "999,50");
    view->select_row(2);
    EXPECT_EQ(titulos.State(), db::DatasetState::Browse) << "leaving the row posts it";

    // Esc abandons a refused entry.
    view->set_cell_text(2, valor, "5000");
    EXPECT_TRUE(view->IsEditing());
    // Esc drops the refused 5000 and the field keeps the 250.5 it was added with.
    grid->key_down(VK_ESCAPE);
    EXPECT_FALSE(view->IsEditing());
    EXPECT_EQ(titulos.FieldByName("VALOR").AsFloat(), 250.5);
}

TEST_F(CxGridTest, InitEditAndChangeHandlersMayRefuseTheEdit)
{
    AddThree();
    view->ImmediatePost = true;
    // Reads the advance flag from the dataset, so the cursor must already be on the edited row
    // when this runs. Abort() stops the edit without a message, which is why errors stays empty
    // below.
    view->OnInitEdit = [&](CxGridDBTableView&, CxGridDBColumn&, CellEditor& editor) {
        if (titulos.FieldByName("ADIANTAMENTO").AsInteger() == 1) {
            editor.ReadOnly = true;
            Abort();
        }
    };
    int marcados = 0;
    // Runs when the tick changes. For NORTE it puts the old value back and aborts, so marcados
    // does not move; for row 3 it adds 1, which gives the total of 1.
    Aprovado->Properties.OnChange = [&](CellEditor& editor) {
        if (titulos.FieldByName("REGIAO").AsString() == "NORTE") {
            editor.EditValue = "0";
            Abort();
        }
        marcados += editor.EditValue.AsString() == "1" ? 1 : -1;
    };
    const int aprovado = ShownIndex(Aprovado);
    view->check_cell(2, aprovado, true);  // an advance row takes no edit
    EXPECT_EQ(titulos.FieldByName("APROVADO").AsInteger(), 0);
    view->OnInitEdit = nullptr;
    view->check_cell(2, aprovado, true);  // the change handler refuses NORTE
    EXPECT_EQ(titulos.FieldByName("APROVADO").AsInteger(), 0);
    EXPECT_FALSE(view->IsEditing());
    view->check_cell(3, aprovado, true);
    EXPECT_EQ(titulos.FieldByName("APROVADO").AsInteger(), 1);
    EXPECT_EQ(titulos.State(), db::DatasetState::Browse) << "posted at once";
    EXPECT_EQ(marcados, 1);
    // The field holds 1 or 0, while a check box column gives True or False as its text.
    EXPECT_EQ(view->Records()[2].Texts[static_cast<size_t>(Aprovado->Index())], "True");
    EXPECT_EQ(view->Records()[0].Texts[static_cast<size_t>(Aprovado->Index())], "False");
    EXPECT_TRUE(errors.empty()) << errors.front();

    struct Case {
        std::function<void()> setup;
        std::function<void()> act;
        const char* error;
    };
    Regiao->Properties.Kind = EditKind::ComboBox;
    Regiao->Properties.Items = {"SUL", "NORTE"};
    Regiao->Properties.DropDownList = true;
    // The cases run in order and share state: the second restores Editing after the first, and the
    // fourth lifts the grid's ReadOnly set by the third. Moving one alone would change the error
    // the others get. The grid's ReadOnly applies to columns that allow editing themselves.
    const Case cases[] = {
        {[&] { Regiao->Editing = false; }, [&] { view->set_cell_text(1, ShownIndex(Regiao), "SUL"); }, "A coluna Regiao é somente leitura"},
        {[&] { Regiao->Editing = true; }, [&] { view->set_cell_text(1, ShownIndex(Regiao), "LESTE"); }, "A coluna Regiao não tem o item \"LESTE\""},
        {[&] { grid->ReadOnly = true; }, [&] { view->check_cell(1, aprovado, true); }, "A coluna Aprovado é somente leitura"},
        {[&] { grid->ReadOnly = false; }, [&] { view->check_cell(1, ShownIndex(Regiao), true); }, "A coluna Regiao não é uma caixa de marcação"},
    };
    for (const auto& c : cases) {
        errors.clear();
        c.setup();
        c.act();
        EXPECT_EQ(errors, std::vector<std::string>{c.error});
    }
    // Works because the cases leave the column editable and the grid writable, and NORTE is in the
    // item list.
    view->set_cell_text(1, ShownIndex(Regiao), "NORTE");
    titulos.First();
    EXPECT_EQ(titulos.FieldByName("REGIAO").AsString(), "NORTE");
}

TEST_F(CxGridTest, MaskedCellStoresWhatTheMaskKeepsAndRefusesAnIncompleteEntry)
{
    AddThree();
    Fornecedor->Properties.Kind = EditKind::Text;
    // In this mask > turns letters to upper case, L requires a letter and 0 a digit. The 0 after
    // the first semicolon keeps the hyphen out of the stored value, and _ marks the blank places.
    Fornecedor->Properties.EditMask = ">LLL-0000;0;_";
    const int coluna = ShownIndex(Fornecedor);
    struct Case {
        const char* typed;
        const char* stored;
        const char* shown;
        bool refused;
    };
    // "abc1234" is stored as ABC1234 and shown as ABC-1234, and typing the hyphen gives the same
    // kind of result. "AB1" is refused, so its expected values are those left by the case before
    // it; the order of the cases matters.
    const Case cases[] = {{"abc1234", "ABC1234", "ABC-1234", false},
                          {"XYZ-9876", "XYZ9876", "XYZ-9876", false},
                          {"AB1", "XYZ9876", "XYZ-9876", true},
                          {"", "", "", false}};
    for (const auto& c : cases) {
        errors.clear();
        view->set_cell_text(1, coluna, c.typed);
        EXPECT_EQ(errors.empty(), !c.refused) << c.typed;
        if (c.refused) {
            EXPECT_EQ(errors[0], text::kInvalidMaskedInput);
            EXPECT_TRUE(view->IsEditing());
            // The refused text would otherwise stay in the editor and get in the way of the next
            // case.
            grid->key_down(VK_ESCAPE);
        }
        EXPECT_EQ(titulos.FieldByName("FORNECEDOR").AsString(), c.stored) << c.typed;
        EXPECT_EQ(view->Records()[0].Texts[static_cast<size_t>(Fornecedor->Index())], c.shown) << c.typed;
    }
}

TEST_F(CxGridTest, ChangingHowAColumnShowsReadsTheCellsAgain)
{
    AddThree();
    EXPECT_EQ(view->Records()[0].Texts[static_cast<size_t>(Valor->Index())], "100,00");
    // No refresh is called: the next read of Records() already reflects the new format. Changing
    // FieldName does the same, and title 1 appears as 1,0 because the format stays with the
    // column.
    Valor->Properties.DisplayFormat = "0.0";
    EXPECT_EQ(view->Records()[0].Texts[static_cast<size_t>(Valor->Index())], "100,0");
    Valor->FieldName = "NUMERO";
    EXPECT_EQ(view->Records()[0].Texts[static_cast<size_t>(Valor->Index())], "1,0");
}

TEST_F(CxGridTest, TheRowBeingAppendedTakesTypingInItsCells)
{
    titulos.Append();
    titulos.FieldByName("NUMERO").SetAsInteger(7);
    // The row is not yet posted but already has a record number, which is how the cell is
    // addressed. Typing in it must neither post nor cancel the insert, so the 7 set before
    // survives.
    const int novo = titulos.RecNo();
    view->set_cell_text(novo, ShownIndex(Valor), "40");
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(titulos.State(), db::DatasetState::Insert);
    EXPECT_DOUBLE_EQ(titulos.FieldByName("VALOR").AsFloat(), 40);
    EXPECT_EQ(titulos.FieldByName("NUMERO").AsInteger(), 7);
}

// A row posted and the next one appended before the view is read again: the view lists
// the posted row with the stored ones and the new row after them, live.
TEST_F(CxGridTest, ARowPostedThenANewOneAppendedAreBothShown)
{
    AddThree();
    titulos.Append();
    titulos.FieldByName("NUMERO").SetAsInteger(4);
    // The fourth row is still unposted here and is listed with the value it holds so far.
    EXPECT_EQ(Shown(*Numero), (std::vector<std::string>{"1", "2", "3", "4"}));
    titulos.Post();
    titulos.Append();
    EXPECT_EQ(Shown(*Numero), (std::vector<std::string>{"1", "2", "3", "4", ""}));
    titulos.FieldByName("NUMERO").SetAsInteger(5);
    EXPECT_EQ(Shown(*Numero), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    // Cancel discards the row with 5. Editing row 2 then shows the pending 20 in its place among
    // the stored rows, before a post.
    titulos.Cancel();
    titulos.SetRecNo(2);
    titulos.Edit();
    titulos.FieldByName("NUMERO").SetAsInteger(20);
    EXPECT_EQ(Shown(*Numero), (std::vector<std::string>{"1", "20", "3", "4"}));
}

TEST_F(CxGridTest, LeavingAColumnRunsItsExitWithTheTypedValueAndAnAbortKeepsTheFocus)
{
    Add(1, "ACME", "SUL", 10);
    std::vector<std::string> saidas;
    // The typed value must be in the field before this runs, since the handler judges the field.
    // Throwing EAbort vetoes the move, so the focus stays.
    view->OnColumnExit = [&](CxGridDBTableView&, CxGridDBColumn& coluna) {
        saidas.push_back(coluna.Name() + "=" + titulos.FieldByName("VALOR").AsString());
        if (titulos.FieldByName("VALOR").AsFloat() < 0)
            throw db::EAbort();
    };
    view->click_cell(1, ShownIndex(Valor));
    view->SetFocusedColumn(Regiao);
    EXPECT_EQ(saidas, (std::vector<std::string>{"Numero=10"})) << "the program's move runs no exit";
    view->set_cell_text(1, ShownIndex(Valor), "-5");
    view->click_cell(1, ShownIndex(Regiao));
    EXPECT_EQ(view->FocusedColumn(), Valor) << "the refused exit keeps the column";
    view->set_cell_text(1, ShownIndex(Valor), "25");
    view->click_cell(1, ShownIndex(Regiao));
    EXPECT_EQ(view->FocusedColumn(), Regiao);
    // The first click leaves Numero. SetFocusedColumn logs nothing, typing in Valor leaves Regiao,
    // the refused click logs -5, and the last one logs 25. Typing 25 itself logs nothing because
    // the focus is still on Valor.
    EXPECT_EQ(saidas, (std::vector<std::string>{"Numero=10", "Regiao=10", "Valor=-5", "Valor=25"}));
}
