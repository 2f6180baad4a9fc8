#pragma once

#include "platform/db/Dataset.h"
#include "platform/text/Variant.h"
#include "platform/ui/DBGrids.h"

#include <optional>
#include <stdexcept>

namespace platform::ui {

class CxGrid;
class CxGridDBTableView;
class CxGridDBColumn;

enum class SortOrder { None, Ascending, Descending };
// The editor a column's cells take.
enum class EditKind { Text, ButtonEdit, ComboBox, CheckBox, Currency };

// A cell validation's refusal: the cell stays in edit with its text, the
// message goes to the user through the exception handler.
class EEditValidationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Colours, weight and strike-through of a header, a cell or a footer.
struct CellStyle {
    TColor Color = clWindow;
    TColor TextColor = clWindowText;
    bool Bold = false;
    bool StrikeOut = false;
};

// The editor of the cell being edited, as the events receive it.
struct CellEditor {
    CxGridDBColumn& Column;
    // The value in the editor: the typed text, the chosen item, the check box's value.
    text::Variant EditValue;
    bool ReadOnly = false;
    bool Modified = false;
};

// What a column's editor is and the events it fires.
struct EditProperties {
    using ButtonClickEvent = std::function<void(CellEditor& Sender, int AButtonIndex)>;
    using ValidateEvent =
        std::function<void(CellEditor& Sender, text::Variant& DisplayValue, std::string& ErrorText, bool& Error)>;
    using ChangeEvent = std::function<void(CellEditor& Sender)>;

    EditKind Kind = EditKind::Text;
    // The editor takes no typing; a button edit's buttons still work.
    bool ReadOnly = false;
    TextAlign Alignment = TextAlign::Left;
    // How a number shows ("0.000"); the mask a typed entry goes through
    // (what the mask keeps is stored, an incomplete entry refused).
    std::string DisplayFormat;
    std::string EditMask;
    // Combo cells: the list, and whether only its items are taken.
    std::vector<std::string> Items;
    bool DropDownList = false;
    // Check-box cells: the field's texts for ticked and not ticked.
    std::string ValueChecked = "1";
    std::string ValueUnchecked = "0";
    // Button edits: the captions of the buttons, and the key that clicks the first.
    std::vector<std::string> Buttons = {"..."};
    // The hint each button shows under the pointer, in the order of Buttons.
    std::vector<std::string> ButtonHints;
    int ClickKey = 0;

    ButtonClickEvent OnButtonClick;
    ValidateEvent OnValidate;
    ChangeEvent OnChange;
};

// A summary of one column over the rows of the view or of a group.
struct SummaryItem {
    SummaryItem(CxGridDBColumn* AColumn = nullptr, SummaryKind AKind = SummaryKind::Sum, std::string AFormat = {})
        : Column(AColumn), Kind(AKind), Format(std::move(AFormat))
    {
    }
    CxGridDBColumn* Column = nullptr;
    SummaryKind Kind = SummaryKind::Sum;
    // A platform number mask ("R$ ,0.00"); empty takes the column's display format.
    std::string Format;
    std::function<void(const SummaryItem& Sender, const text::Variant& Value, std::string& Text)> OnGetText;
};

// A column bound to a field of the view's dataset.
struct ViewRecord;

class CxGridDBColumn : public Component {
public:
    CxGridDBColumn(CxGridDBTableView& AView, std::string AName = {});
    ~CxGridDBColumn() override;

    CxGridDBTableView& GridView() const { return view_; }
    // Place among the view's columns (the index the records' values use).
    int Index() const;

    std::string FieldName;
    std::string Caption;
    int Width = 64;
    bool Visible = true;
    // The column takes edits (Options.Editing).
    bool Editing = true;
    TextAlign HeaderAlignment = TextAlign::Left;
    EditProperties Properties;
    CellStyle Content;
    CellStyle Header{clBtnFace, clWindowText, false};
    // Banded views: the band the column stands under and its place there.
    int BandIndex = 0;
    int ColIndex = 0;

    db::Field* Field() const;
    ui::SortOrder SortOrder() const { return sort_; }
    // Sorting by one more column; None takes it out of the sort.
    void SetSortOrder(ui::SortOrder order);
    int GroupIndex() const { return group_index_; }
    // Grouping levels in index order; -1 ungroups.
    void SetGroupIndex(int index);

    // The text a cell of this column shows for a value and the field's text.
    std::string CellText(const text::Variant& value, const std::string& field_text) const;

    // Button edits: whether a record's cell shows the buttons; without a test every cell does.
    std::function<bool(const ViewRecord& Record)> ShowButtons;
    bool ButtonsShown(const ViewRecord& record) const;

private:
    CxGridDBTableView& view_;
    ui::SortOrder sort_ = ui::SortOrder::None;
    int group_index_ = -1;
};

// A band of a banded view: a caption over the columns placed under it.
struct CxGridBand {
    std::string Caption;
    int Width = 0;
    bool Visible = true;
    CellStyle Header{clBtnFace, clWindowText, false};
};

// A record of the view: one dataset row as read, its values in column order.
struct ViewRecord {
    db::Bookmark Bookmark = 0;
    int RecNo = 0;
    std::vector<text::Variant> Values;
    std::vector<std::string> Texts;
};

// A line of the view as shown: a group row or a data row.
struct ViewRow {
    bool Group = false;
    int Level = 0;
    // Data rows: the record; group rows: the group's records, [Record, RecordEnd).
    int Record = 0;
    int RecordEnd = 0;
    // Group rows: the grouping column, "Caption : value", and the summary texts in
    // the order of DefaultGroupSummaryItems.
    CxGridDBColumn* GroupColumn = nullptr;
    std::string Text;
    std::vector<std::string> Summaries;
};

// What a draw handler sees of the cell.
struct CellViewInfo {
    CxGridDBColumn& Item;
    const ViewRecord& GridRecord;
    bool Selected = false;
    bool Focused = false;
    const text::Variant& Value() const { return GridRecord.Values[static_cast<size_t>(Item.Index())]; }
    const std::string& Text() const { return GridRecord.Texts[static_cast<size_t>(Item.Index())]; }
};

// A table view over a data source: columns, sorting, grouping with group
// summaries, footer summaries, multi-row selection read through bookmarks,
// cell editing with its events, and cell styles from a draw event. Records are
// read from the dataset in one pass and kept until the dataset changes; user
// actions address a record by its RecNo in the dataset.
class CxGridDBTableView : public Component {
public:
    CxGridDBTableView(CxGrid& AGrid, std::string AName = {});
    ~CxGridDBTableView() override;

    CxGrid& Grid() const { return grid_; }

    // The data controller.
    db::DataSource* DataSource() const { return source_; }
    void SetDataSource(db::DataSource* source);
    db::Dataset* DataSet() const;
    // A written cell posts its row at once (dcoImmediatePost).
    bool ImmediatePost = false;

    // Options.
    bool Editing = true;
    bool MultiSelect = false;
    bool ShowHeader = true;
    bool ShowFooter = false;
    // A title click without a handler sorts the view by that column.
    bool ColumnSorting = true;

    // Row window: 0 holds every row of the dataset; N holds its first N rows and N more whenever the
    // current row, or a page asked for, goes past the last one held. A new window starts at each open.
    int RowWindow() const { return row_window_; }
    void SetRowWindow(int rows);
    // Holds at least the first `count` rows, in whole windows; nothing changes without a window.
    void HoldRows(int count);

    std::vector<SummaryItem> FooterSummaryItems;
    std::vector<SummaryItem> DefaultGroupSummaryItems;

    CxGridDBColumn* CreateColumn(std::string name = {}, std::string field_name = {}, std::string caption = {},
                                 int width = 64);
    const std::vector<CxGridDBColumn*>& Columns() const { return columns_; }
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    CxGridDBColumn* GetColumnByFieldName(const std::string& field_name) const;
    // The shown columns, left to right.
    virtual std::vector<CxGridDBColumn*> VisibleColumns() const;

    // Records in view order and the lines shown (group rows included, with their summaries).
    const std::vector<ViewRecord>& Records();
    const std::vector<ViewRow>& Rows();
    // The footer text under a column; empty without a footer item for it.
    std::string FooterText(const CxGridDBColumn& column);
    // The style of one cell of a data row: the column's content style, then the draw event.
    CellStyle CellStyleOf(const ViewRecord& record, CxGridDBColumn& column);
    // Row of the view showing the record of this RecNo; -1 when none.
    int RowOfRecNo(int rec_no);

    CxGridDBColumn* FocusedColumn() const { return focused_column_; }
    void SetFocusedColumn(CxGridDBColumn* column);
    // The dataset's RecNo of the focused record; 0 without one.
    int FocusedRecNo() const;

    int SelectedRecordCount() const { return static_cast<int>(selected_.size()); }
    db::Bookmark GetSelectedBookmark(int index) const;
    bool RecordSelected(db::Bookmark bookmark) const;
    void ClearSelection() { selected_.clear(); }

    // The cell whose editor is open, its editor and the message of its last refusal.
    bool IsEditing() const { return editor_.has_value(); }
    CellEditor* Editor() { return editor_ ? &*editor_ : nullptr; }
    int EditingRecNo() const { return editing_rec_no_; }
    const std::string& EditError() const { return edit_error_; }
    // Whether a user may type into the column's cells now.
    bool CanEdit(const CxGridDBColumn& column) const;

    using ColumnEvent = std::function<void(CxGridDBTableView& Sender, CxGridDBColumn& AColumn)>;
    using InitEditEvent = std::function<void(CxGridDBTableView& Sender, CxGridDBColumn& AItem, CellEditor& AEdit)>;
    using EditKeyEvent =
        std::function<void(CxGridDBTableView& Sender, CxGridDBColumn& AItem, CellEditor& AEdit, int& Key, ShiftState Shift)>;
    using DrawCellEvent =
        std::function<void(CxGridDBTableView& Sender, CellStyle& ACanvas, const CellViewInfo& AViewInfo, bool& ADone)>;
    // With a handler a title click runs it and the view does not sort itself.
    ColumnEvent OnColumnHeaderClick;
    ColumnEvent OnCellClick;
    // The user leaves a column's cell for another column (the typed value already written); an abort keeps the
    // focus in that column. The program's SetFocusedColumn does not run it.
    ColumnEvent OnColumnExit;
    NotifyEvent OnDblClick;
    // Before a cell's editor opens; raising (or Abort) keeps it closed.
    InitEditEvent OnInitEdit;
    EditKeyEvent OnEditKeyDown;
    DrawCellEvent OnCustomDrawCell;

    // User actions. `column` counts the shown columns from 0.
    void click_title(int column);
    // Ctrl adds or removes the record from a multi-selection; a plain click selects only it.
    void select_row(int rec_no, ShiftState shift = ssNone);
    void click_cell(int rec_no, int column, ShiftState shift = ssNone);
    void double_click(int rec_no);
    // Types a whole text into the cell and leaves it: change, validation, then the field.
    void set_cell_text(int rec_no, int column, const std::string& text);
    void check_cell(int rec_no, int column, bool checked);
    void click_cell_button(int rec_no, int column, int button = 0);

    // A key in the open editor (the grid hands it over): the key event, then Esc
    // abandons the edit, Enter leaves the cell and the click key clicks the button.
    void EditKeyDown(int& key, ShiftState shift);
    // Leaves the open editor: its value goes through validation into the field.
    void PostEditValue();
    void CancelEdit();

    void Describe(PropertyList& out) const override;

protected:
    void Invalidate() { order_dirty_ = true; }

private:
    friend class CxGridDBColumn;
    void DataChanged(db::DataEvent event);
    void ReadRecords();
    std::string ReadingKey() const;
    void Arrange();
    std::vector<CxGridDBColumn*> GroupColumns() const;
    std::vector<std::string> Summaries(const std::vector<SummaryItem>& items, size_t first, size_t last) const;
    CxGridDBColumn& ShownColumn(int index) const;
    void FocusRecord(int rec_no);
    // The focused record joins the multi-selection (with Ctrl) or becomes it.
    void SelectFocused(ShiftState shift);
    void FocusCell(int rec_no, int column);
    // Opens the focused cell's editor through the init event; typing needs a writable one.
    CellEditor& OpenEditor(CxGridDBColumn& column, bool for_typing);
    void WriteEditValue(CxGridDBColumn& column, const text::Variant& value);
    // The user's new value in the column's editor: the change event (a refusal
    // abandons the edit), then validation into the field.
    void ChangeAndPost(CxGridDBColumn& column, const std::string& value);
    void PerformOnCell(int rec_no, int column, const std::function<void(CxGridDBColumn&)>& action);

    CxGrid& grid_;
    db::DataSource* source_ = nullptr;
    int listener_ = 0;
    std::vector<CxGridDBColumn*> columns_;
    std::vector<CxGridDBColumn*> sorted_;
    CxGridDBColumn* focused_column_ = nullptr;
    std::vector<db::Bookmark> selected_;

    std::vector<ViewRecord> records_;
    std::vector<ViewRow> rows_;
    bool records_dirty_ = true;
    int row_window_ = 0;
    int held_ = 0;
    std::string reading_key_;
    bool order_dirty_ = true;
    bool reading_ = false;

    std::optional<CellEditor> editor_;
    int editing_rec_no_ = 0;
    std::string edit_error_;
};

// A table view whose columns stand under bands: the header shows the bands'
// captions over their columns, and the columns run band after band.
class CxGridDBBandedTableView : public CxGridDBTableView {
public:
    using CxGridDBTableView::CxGridDBTableView;

    std::vector<CxGridBand> Bands;
    CxGridBand& AddBand(std::string caption, int width = 0);
    // The shown columns band after band, each band's by ColIndex.
    std::vector<CxGridDBColumn*> VisibleColumns() const override;
    // The shown columns of one band.
    std::vector<CxGridDBColumn*> BandColumns(int band) const;
};

// The grid component: a control showing one of its views, the active one.
class CxGrid : public CustomGrid {
public:
    CxGrid(Component* AOwner, std::string AName = {}, Control* AParent = nullptr);
    ~CxGrid() override;

    template <class View = CxGridDBTableView> View* CreateView(std::string name = {})
    {
        auto* view = new View(*this, std::move(name));
        AddView(view);
        return view;
    }
    const std::vector<CxGridDBTableView*>& Views() const { return views_; }
    CxGridDBTableView* ActiveView() const { return active_; }
    void SetActiveView(CxGridDBTableView* view);

    int ColumnCount() const override;
    bool WantsKey(int key) const override;
    void KeyDownDefault(int& key, ShiftState shift) override;
    void ExitDefault() override;
    void Describe(PropertyList& out) const override;

private:
    friend class CxGridDBTableView;
    void AddView(CxGridDBTableView* view);
    void RemoveView(CxGridDBTableView* view);
    // One user action on a view: the grid must be usable and takes the focus.
    void Act(const std::function<void()>& action);

    std::vector<CxGridDBTableView*> views_;
    CxGridDBTableView* active_ = nullptr;
};

}
