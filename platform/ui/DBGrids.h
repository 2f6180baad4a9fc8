#pragma once

#include "platform/ui/DBCtrls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Summaries.h"

#include <cstdint>

namespace platform::ui {

class DBGrid;

struct Column {
    std::string FieldName;
    std::string Title;
    int Width = 64;
    TextAlign Alignment = TextAlign::Left;
    bool Visible = true;
    bool ReadOnly = false;
    TColor Color = clWindow;
    // An ellipsis button in the column's cells, with its hint; only on the rows the test accepts when there is
    // one. A click runs OnButtonClick on that row.
    bool ShowButton = false;
    std::string ButtonHint{};
    std::function<bool(db::Dataset& Row)> ButtonShown{};
    NotifyEvent OnButtonClick{};

    bool ButtonShownOn(db::Dataset& row) const { return ShowButton && (!ButtonShown || ButtonShown(row)); }

    // A number column's own mask, over the field's; an empty cell shows as zero when asked.
    std::string DisplayFormat{};
    bool NullAsZero = false;
    // The alignment of the column's title.
    TextAlign TitleAlignment = TextAlign::Left;

    // The cell's text for a field of the row: the column's mask when it has one, else the field's text.
    std::string CellText(const db::Field& field) const;
};

// How a row is drawn: its background and its text. A colour alone is a
// background with the default text, and only when named so: a bare colour
// does not convert, since a row's colour is as often its text's.
struct RowStyle {
    RowStyle() : RowStyle(clWindow, clWindowText) {}
    explicit RowStyle(TColor color) : RowStyle(color, clWindowText) {}
    RowStyle(TColor color, TColor text_color, bool bold = false) : Color(color), TextColor(text_color), Bold(bold) {}
    bool operator==(const RowStyle&) const = default;

    TColor Color;
    TColor TextColor;
    bool Bold;
};

// A footer cell: a summary of one field over every row, formatted with a
// platform mask, after an optional caption ("Total:").
struct FooterItem {
    std::string FieldName;
    SummaryKind Kind = SummaryKind::Sum;
    std::string Format = ",0.00";
    std::string Caption;
};

// A grid over a data source: the focused row is the dataset's current row,
// the focused column the selected index. With MultiSelect the rows chosen
// are kept in the order the user chose them. A freed data source (or its freed
// dataset) leaves the grid bound to nothing, showing no rows.
class DBGrid : public CustomGrid {
public:
    DBGrid(Component* AOwner, std::string AName = {}, Control* AParent = nullptr);

    db::DataSource* DataSource() const { return link_.Source(); }
    void SetDataSource(db::DataSource* source);
    db::Dataset* DataSet() const;

    // Without columns the grid shows every visible field.
    std::vector<Column> Columns;
    std::vector<FooterItem> Footer;
    bool MultiSelect = false;

    using RowColorEvent = std::function<RowStyle(DBGrid& grid, db::Dataset& row)>;
    using TitleClickEvent = std::function<void(DBGrid& grid, Column& column)>;
    // The background and text of the current row, asked for each row shown.
    RowColorEvent OnRowColor;
    TitleClickEvent OnTitleClick;
    NotifyEvent OnCellClick;
    NotifyEvent OnDblClick;

    int ColumnCount() const override;
    // The shown columns (the declared ones, or one per visible field).
    std::vector<Column> VisibleColumns() const;
    Column* SelectedColumn();
    db::Field* SelectedField() const;

    const std::vector<std::uint64_t>& SelectedRows() const { return selected_; }
    bool RowSelected(std::uint64_t bookmark) const;
    void ClearSelection() { selected_.clear(); }

    // The cell texts of every row, the row colours and the footer texts, as shown.
    std::vector<std::vector<std::string>> CellTexts() const;
    std::vector<TColor> RowColors();
    std::vector<RowStyle> RowStyles();
    // The style of the dataset's current row. A row drawn selected (the current row of
    // the focused grid, or a multi-selected one) takes the selection colours wherever its
    // style keeps the grid's background or the window text; the event reads the state
    // through DrawingSelected.
    RowStyle StyleOf(db::Dataset& row, bool selected = false);
    bool DrawingSelected() const { return drawing_selected_; }
    // Whether a row is drawn selected: the current one while the grid has the focus, or
    // one of a multi-selection.
    bool DrawnSelected(bool current, std::uint64_t bookmark) const;
    std::string FooterText(size_t index) const;

    // User actions. A row is numbered from 1 like the dataset's RecNo; Ctrl
    // adds or removes it from a multi-selection, a plain click selects only it.
    void select_row(int rec_no, ShiftState shift = ssNone);
    void select_column(int index);
    void click_title(int index);
    void double_click();
    // Whether a row's cell of a shown column offers its button.
    bool ButtonOffered(int rec_no, int column) const;
    // The ellipsis button of a row's cell; refused where the cell shows none.
    void click_button(int rec_no, int column);

    void Describe(PropertyList& out) const override;

private:
    void DataChanged(db::DataEvent event);
    db::DataLink link_;
    std::vector<std::uint64_t> selected_;
    bool drawing_selected_ = false;
};

// A row's text in a colour over the grid's own background, white while the row is drawn selected.
RowStyle RowText(const DBGrid& grid, TColor text);

}
