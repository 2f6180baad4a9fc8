/*
 * Turns a dataset's rows into cell texts, row styles and footer totals, and carries out the user's
 * clicks on the grid. VisibleColumns decides what is shown, and the column indexes count its
 * entries from 0. Reading all rows moves the dataset's own cursor, so those methods go through
 * ForEachRow, which puts it back. select_row moves the same cursor to stay, then runs the
 * program's handler. Multi-selected rows are held as bookmarks, dropped when the source or the
 * dataset's active state changes.
 */
#include "platform/ui/DBGrids.h"

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"

#include <algorithm>

namespace platform::ui {

namespace {

// Walks every row with the controls quiet, and puts the cursor back.
void ForEachRow(db::Dataset& dataset, const std::function<void()>& visit)
{
    // Taken before First moves the cursor. It is tested again before use, because visit can run
    // program code that leaves it invalid.
    db::Bookmark saved = dataset.GetBookmark();
    dataset.DisableControls();
    try {
        for (dataset.First(); !dataset.Eof(); dataset.Next())
            visit();
    } catch (...) {
        // A throwing visit gets the same restore as a normal end; without EnableControls here the
        // DisableControls above would stay unmatched.
        if (saved && dataset.BookmarkValid(saved))
            dataset.GotoBookmark(saved);
        dataset.EnableControls();
        throw;
    }
    if (saved && dataset.BookmarkValid(saved))
        dataset.GotoBookmark(saved);
    dataset.EnableControls();
}

}

DBGrid::DBGrid(Component* AOwner, std::string AName, Control* AParent)
    : CustomGrid(AOwner, std::move(AName), AParent),
      link_([this](db::DataEvent event, db::Field*) { DataChanged(event); })
{
}

void DBGrid::SetDataSource(db::DataSource* source)
{
    // Setting the same source again keeps the multi-selection. A new source clears it, since the
    // bookmarks were taken from the former one's rows.
    if (source == link_.Source())
        return;
    link_.SetSource(source);
    selected_.clear();
}

void DBGrid::DataChanged(db::DataEvent event)
{
    if (event == db::DataEvent::ActiveChanged)
        selected_.clear();
}

db::Dataset* DBGrid::DataSet() const
{
    return link_.DataSet();
}

std::vector<Column> DBGrid::VisibleColumns() const
{
    std::vector<Column> shown;
    if (!Columns.empty()) {
        // One declared column is enough to turn off the fallback to fields: if all declared
        // columns are hidden, the grid shows none.
        for (const auto& c : Columns)
            if (c.Visible)
                shown.push_back(c);
        return shown;
    }
    db::Dataset* dataset = DataSet();
    if (!dataset)
        return shown;
    for (int i = 0; i < dataset->FieldCount(); ++i) {
        db::Field& field = dataset->Fields()[i];
        if (!field.Visible)
            continue;
        Column c;
        c.FieldName = field.FieldName();
        c.Title = field.DisplayLabel();
        c.ReadOnly = field.ReadOnly;
        c.Alignment = field.FieldAlignment == db::Alignment::Right    ? TextAlign::Right
                      : field.FieldAlignment == db::Alignment::Center ? TextAlign::Center
                                                                      : TextAlign::Left;
        shown.push_back(c);
    }
    return shown;
}

int DBGrid::ColumnCount() const
{
    return static_cast<int>(VisibleColumns().size());
}

// Points into Columns, so the caller can change the column, but adding or removing columns can
// invalidate the pointer. Gives null when the shown columns come from the fields.
Column* DBGrid::SelectedColumn()
{
    int seen = 0;
    // The && skips seen++ for hidden columns, so with A shown, B hidden and C shown, index 1 gives
    // C.
    for (auto& c : Columns)
        if (c.Visible && seen++ == selected_index_)
            return &c;
    return nullptr;
}

db::Field* DBGrid::SelectedField() const
{
    auto shown = VisibleColumns();
    db::Dataset* dataset = DataSet();
    if (!dataset || !dataset->Active() || selected_index_ >= static_cast<int>(shown.size()))
        return nullptr;
    return dataset->FindField(shown[static_cast<size_t>(selected_index_)].FieldName);
}

bool DBGrid::RowSelected(std::uint64_t bookmark) const
{
    return std::find(selected_.begin(), selected_.end(), bookmark) != selected_.end();
}

// The mask applies to numeric fields alone. A null number gives an empty text, or the mask applied
// to 0 with NullAsZero.
std::string Column::CellText(const db::Field& field) const
{
    if (DisplayFormat.empty() || !field.IsNumeric())
        return field.DisplayText();
    if (field.IsNull() && !NullAsZero)
        return {};
    return text::FormatFloat(DisplayFormat, field.IsNull() ? 0 : field.AsFloat());
}

std::vector<std::vector<std::string>> DBGrid::CellTexts() const
{
    std::vector<std::vector<std::string>> rows;
    db::Dataset* dataset = DataSet();
    if (!dataset || !dataset->Active())
        return rows;
    // Fetched once before the walk, so every row has the same cells in the same order.
    auto shown = VisibleColumns();
    ForEachRow(*dataset, [&] {
        std::vector<std::string> cells;
        for (const auto& c : shown)
            cells.push_back(c.CellText(dataset->FieldByName(c.FieldName)));
        rows.push_back(std::move(cells));
    });
    return rows;
}

std::vector<TColor> DBGrid::RowColors()
{
    std::vector<TColor> colors;
    for (const RowStyle& style : RowStyles())
        colors.push_back(style.Color);
    return colors;
}

std::vector<RowStyle> DBGrid::RowStyles()
{
    std::vector<RowStyle> styles;
    db::Dataset* dataset = DataSet();
    if (!dataset || !dataset->Active())
        return styles;
    // Must be read before the walk: inside it the cursor is on the visited row, and every row
    // would look current.
    const db::Bookmark current = dataset->GetBookmark();
    ForEachRow(*dataset, [&] {
        const db::Bookmark row = dataset->GetBookmark();
        styles.push_back(StyleOf(*dataset, DrawnSelected(row == current, row)));
    });
    return styles;
}

bool DBGrid::DrawnSelected(bool current, std::uint64_t bookmark) const
{
    return (current && Focused()) || (MultiSelect && RowSelected(bookmark));
}

// drawing_selected_ holds the state just while OnRowColor runs, and is reset on a throw too, so a
// later DrawingSelected call does not see a stale true.
RowStyle DBGrid::StyleOf(db::Dataset& row, bool selected)
{
    drawing_selected_ = selected;
    RowStyle style(Color);
    try {
        if (OnRowColor)
            style = OnRowColor(*this, row);
    } catch (...) {
        drawing_selected_ = false;
        throw;
    }
    drawing_selected_ = false;
    if (!selected)
        return style;
    // Background and text are tested separately, so a handler's own colours survive selection. A
    // yellow background with clWindowText stays yellow and gets clHighlightText.
    if (style.Color == Color)
        style.Color = clHighlight;
    if (style.TextColor == clWindowText)
        style.TextColor = clHighlightText;
    return style;
}

// Relies on the flag StyleOf sets, so it fits inside an OnRowColor handler. Its background equals
// the grid's, which StyleOf then turns into clHighlight on a selected row.
RowStyle RowText(const DBGrid& grid, TColor text)
{
    return RowStyle(grid.Color, grid.DrawingSelected() ? clWhite : text);
}

// Walks the whole dataset on each call. An index past the end throws from at, while a closed
// dataset gives the caption and the result of an empty total.
std::string DBGrid::FooterText(size_t index) const
{
    const FooterItem& item = Footer.at(index);
    db::Dataset* dataset = DataSet();
    SummaryTotal total(item.Kind);
    if (dataset && dataset->Active())
        ForEachRow(*dataset, [&] { total.Add(dataset->FieldByName(item.FieldName).AsVariant()); });
    const double value = total.Result();
    return item.Caption + text::FormatFloat(item.Format, value);
}

void DBGrid::select_row(int rec_no, ShiftState shift)
{
    App().Perform(this, [this, rec_no, shift] {
        FocusForInput();
        db::Dataset* dataset = DataSet();
        if (!dataset || !dataset->Active())
            throw EInvalidOperation("A grade " + Name() + " não mostra linhas");
        // Checked before the cursor moves, so a refused row number leaves the current row and the
        // selection as they were.
        if (rec_no < 1 || rec_no > dataset->RecordCount())
            throw EInvalidOperation("A grade " + Name() + " não tem a linha " + std::to_string(rec_no));
        dataset->SetRecNo(rec_no);
        if (MultiSelect) {
            std::uint64_t bookmark = dataset->GetBookmark();
            // Ctrl toggles: with A and B chosen, Ctrl on A leaves B, and Ctrl on A again gives B,
            // A, because additions go to the end.
            if (shift & ssCtrl) {
                auto it = std::find(selected_.begin(), selected_.end(), bookmark);
                if (it == selected_.end())
                    selected_.push_back(bookmark);
                else
                    selected_.erase(it);
            } else {
                selected_.assign(1, bookmark);
            }
        }
        // Runs last, so the handler finds the clicked row current and the selection updated.
        if (OnCellClick)
            OnCellClick(this);
    });
}

void DBGrid::select_column(int index)
{
    App().Perform(this, [this, index] {
        FocusForInput();
        SetSelectedIndex(index);
    });
}

// Searches the declared Columns, so a title over a column made from a field is refused with an
// exception. The handler gets the real column, not a copy.
void DBGrid::click_title(int index)
{
    App().Perform(this, [this, index] {
        RequireUsable();
        int seen = 0;
        for (auto& c : Columns)
            if (c.Visible && seen++ == index) {
                if (OnTitleClick)
                    OnTitleClick(*this, c);
                return;
            }
        throw EInvalidOperation("A grade " + Name() + " não tem a coluna " + std::to_string(index));
    });
}

void DBGrid::double_click()
{
    App().Perform(this, [this] {
        FocusForInput();
        if (OnDblClick)
            OnDblClick(this);
    });
}

bool DBGrid::ButtonOffered(int rec_no, int column) const
{
    const std::vector<Column> shown = VisibleColumns();
    db::Dataset* dataset = DataSet();
    if (column < 0 || column >= static_cast<int>(shown.size()) || !dataset || !dataset->Active() || rec_no < 1 ||
        rec_no > dataset->RecordCount())
        return false;
    bool offered = false;
    // The column's test reads the dataset, so it has to run inside ReadRow, on the asked row
    // rather than the current one.
    dataset->ReadRow(rec_no, [&](db::Bookmark) { offered = shown[static_cast<size_t>(column)].ButtonShownOn(*dataset); });
    return offered;
}

// The offer is checked first, so a refused click moves nothing. select_row then makes the row
// current, OnCellClick included, before the button's handler runs.
void DBGrid::click_button(int rec_no, int column)
{
    if (!ButtonOffered(rec_no, column))
        throw EInvalidOperation("A grade " + Name() + " não mostra botão na linha " + std::to_string(rec_no) + " da coluna " +
                                std::to_string(column));
    select_row(rec_no);
    App().Perform(this, [this, column] {
        SetSelectedIndex(column);
        // A copy, so the handler can rebuild Columns without destroying the function that is
        // running.
        const Column c = VisibleColumns()[static_cast<size_t>(column)];
        if (c.OnButtonClick)
            c.OnButtonClick(this);
    });
}

void DBGrid::Describe(PropertyList& out) const
{
    CustomGrid::Describe(out);
    std::string titles;
    for (const auto& c : VisibleColumns())
        titles += c.Title + "\n";
    out.emplace_back("Columns", titles);
    db::Dataset* dataset = DataSet();
    // Rows count from 1, so 0 tells that there is no open dataset.
    out.emplace_back("RecNo", std::to_string(dataset && dataset->Active() ? dataset->RecNo() : 0));
    out.emplace_back("SelectedIndex", std::to_string(selected_index_));
    out.emplace_back("SelectedCount", std::to_string(selected_.size()));
}

}
