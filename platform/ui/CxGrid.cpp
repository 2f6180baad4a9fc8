/*
 * Feeds a data-bound grid from a dataset and carries the user's clicks, typing and sorting back to
 * it. Records re-reads rows into records_ when the data or column settings changed, then Arrange
 * sorts them and builds rows_ with group headings; Rows and FooterText add the summaries. Gestures
 * pass through the grid's Act, which takes the focus first, then move the dataset cursor and work
 * on the one open editor. PostEditValue checks that editor's value and writes it to the field, and
 * it runs before the focus leaves the cell. Columns, views and grid hold raw pointers to one
 * another, so destructors unhook themselves.
 */
#include "platform/ui/CxGrid.h"

#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/text/EditMask.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"

#include <algorithm>

namespace platform::ui {

namespace {

const char* const invalid_input = "Valor inválido";

// Texts compare as the user reads them, without regard to case; other values by value.
int CompareValues(const text::Variant& a, const text::Variant& b)
{
    if (a.Type() == text::VarType::String && b.Type() == text::VarType::String)
        return text::AnsiCompareText(a.AsString(), b.AsString());
    return text::CompareVariants(a, b);
}

std::string SummaryText(const SummaryItem& item, double value)
{
    // The item's own format wins over the column's DisplayFormat. With neither, a count prints as
    // a whole number, so 3.0 gives "3", and other kinds print as plain floats.
    const std::string& format = !item.Format.empty() ? item.Format : item.Column->Properties.DisplayFormat;
    std::string out = !format.empty() ? text::FormatFloat(format, value)
                    : item.Kind == SummaryKind::Count ? text::IntToStr(static_cast<std::int64_t>(value))
                                                      : text::FloatToStr(value);
    // Runs last, so the handler receives the finished text and can replace it.
    if (item.OnGetText)
        item.OnGetText(item, text::Variant(value), out);
    return out;
}

}

CxGridDBColumn::CxGridDBColumn(CxGridDBTableView& AView, std::string AName)
    : Component(&AView, std::move(AName)), view_(AView)
{
}

// The view keeps raw pointers to its columns in several places, and each must be dropped here or
// it would dangle. The view's members must still be alive at this point, which is why the view
// destroys its components first in its own destructor.
CxGridDBColumn::~CxGridDBColumn()
{
    auto forget = [this](std::vector<CxGridDBColumn*>& list) { list.erase(std::remove(list.begin(), list.end(), this), list.end()); };
    forget(view_.columns_);
    forget(view_.sorted_);
    for (auto* items : {&view_.FooterSummaryItems, &view_.DefaultGroupSummaryItems})
        std::erase_if(*items, [this](const SummaryItem& item) { return item.Column == this; });
    // The focus falls back to the first remaining column. This column has already left columns_,
    // so it cannot be picked again.
    if (view_.focused_column_ == this)
        view_.focused_column_ = view_.columns_.empty() ? nullptr : view_.columns_.front();
    if (view_.editor_ && &view_.editor_->Column == this)
        view_.CancelEdit();
    // Values and Texts in the read records are stored by column position, so removing a column
    // shifts them and the rows must be read again.
    view_.records_dirty_ = true;
}

// This position is also where the column's value sits in ViewRecord::Values and Texts. A column
// not in the list yields the list's size, which is no valid position.
int CxGridDBColumn::Index() const
{
    const auto& all = view_.columns_;
    return static_cast<int>(std::find(all.begin(), all.end(), this) - all.begin());
}

// Null when there is no dataset, when it is closed or when the column has no field name, so
// callers test the result before use.
db::Field* CxGridDBColumn::Field() const
{
    db::Dataset* dataset = view_.DataSet();
    return dataset && dataset->Active() && !FieldName.empty() ? dataset->FindField(FieldName) : nullptr;
}

// The column leaves the sort list and re-enters at its end, so the order of calls sets the
// priority: setting City and then Name sorts by City first and by Name within a city. Setting City
// again makes it the last key.
void CxGridDBColumn::SetSortOrder(ui::SortOrder order)
{
    auto& sorted = view_.sorted_;
    sorted.erase(std::remove(sorted.begin(), sorted.end(), this), sorted.end());
    sort_ = order;
    if (order != ui::SortOrder::None)
        sorted.push_back(this);
    view_.Invalidate();
}

// Zero or more makes this a grouping column, with lower numbers as outer levels; a negative index
// takes it out of the grouping.
void CxGridDBColumn::SetGroupIndex(int index)
{
    group_index_ = index;
    view_.Invalidate();
}

// The first rule that fits decides: a check box shows True or False, then a number takes
// DisplayFormat, then a non-null value takes EditMask, and the rest shows the field's own text.
// With ValueChecked "S", a stored "S" shows "True" and "N" shows "False".
std::string CxGridDBColumn::CellText(const text::Variant& value, const std::string& field_text) const
{
    if (Properties.Kind == EditKind::CheckBox) {
        const bool ticked = value.Type() == text::VarType::Boolean ? value.AsBoolean()
                                                                   : text::VarToStr(value) == Properties.ValueChecked;
        return ticked ? "True" : "False";
    }
    if (!Properties.DisplayFormat.empty() && value.IsNumeric())
        return text::FormatFloat(Properties.DisplayFormat, value.AsFloat());
    if (!Properties.EditMask.empty() && !value.IsNull())
        return text::EditMask(Properties.EditMask).Format(text::VarToStr(value), ' ');
    return field_text;
}

CxGridDBTableView::CxGridDBTableView(CxGrid& AGrid, std::string AName) : Component(&AGrid, std::move(AName)), grid_(AGrid)
{
}

// Columns go first because their destructors edit this view's lists. The listener is removed next,
// since its callback captures this view and must not outlive it.
CxGridDBTableView::~CxGridDBTableView()
{
    DestroyComponents();
    if (source_)
        source_->RemoveListener(listener_);
    grid_.RemoveView(this);
}

// Selected bookmarks and the open editor belong to the old rows, so both are dropped; text not yet
// posted is discarded, not written.
void CxGridDBTableView::SetDataSource(db::DataSource* source)
{
    if (source == source_)
        return;
    if (source_)
        source_->RemoveListener(listener_);
    source_ = source;
    listener_ = source_ ? source_->AddListener([this](db::DataEvent event, db::Field*) { DataChanged(event); }) : 0;
    selected_.clear();
    editor_.reset();
    records_dirty_ = true;
}

db::Dataset* CxGridDBTableView::DataSet() const
{
    return source_ ? source_->DataSet() : nullptr;
}

void CxGridDBTableView::DataChanged(db::DataEvent event)
{
    // ReadRecords moves the cursor itself; without this check the events of its own pass could
    // mark the rows dirty or close the editor.
    if (reading_)
        return;
    switch (event) {
    case db::DataEvent::RecordChanged:
        // The cursor has left the edited row, so the editor's value would land in the wrong record
        // if posted now. A change within the same row keeps the editor open.
        if (editor_ && FocusedRecNo() != editing_rec_no_)
            editor_.reset();
        break;
    case db::DataEvent::StateChanged:
    case db::DataEvent::UpdateRecord:
        break;
    case db::DataEvent::ActiveChanged:
        selected_.clear();
        editor_.reset();
        records_dirty_ = true;
        // Opening or closing the dataset returns to the first window, undoing what HoldRows had
        // added.
        held_ = row_window_;
        break;
    default:
        records_dirty_ = true;
        break;
    }
}

// The view is the new column's owner, so the caller gets a plain pointer and must not keep it
// beyond the view. The first column created takes the column focus, and ColIndex starts out as the
// creation order.
CxGridDBColumn* CxGridDBTableView::CreateColumn(std::string name, std::string field_name, std::string caption, int width)
{
    auto* column = new CxGridDBColumn(*this, std::move(name));
    column->FieldName = std::move(field_name);
    column->Caption = std::move(caption);
    column->Width = width;
    column->ColIndex = static_cast<int>(columns_.size());
    columns_.push_back(column);
    if (!focused_column_)
        focused_column_ = column;
    records_dirty_ = true;
    return column;
}

CxGridDBColumn* CxGridDBTableView::GetColumnByFieldName(const std::string& field_name) const
{
    for (CxGridDBColumn* c : columns_)
        if (text::AnsiSameText(c->FieldName, field_name))
            return c;
    return nullptr;
}

std::vector<CxGridDBColumn*> CxGridDBTableView::VisibleColumns() const
{
    std::vector<CxGridDBColumn*> shown;
    for (CxGridDBColumn* c : columns_)
        if (c->Visible)
            shown.push_back(c);
    return shown;
}

// The index counts the visible columns from zero, not positions in columns_: if the second of
// three columns is hidden, index 1 is the third.
CxGridDBColumn& CxGridDBTableView::ShownColumn(int index) const
{
    const auto shown = VisibleColumns();
    if (index < 0 || index >= static_cast<int>(shown.size()))
        throw EInvalidOperation("A visão " + Name() + " não tem a coluna " + std::to_string(index));
    return *shown[static_cast<size_t>(index)];
}

// One pass over the dataset with the controls quiet; the cursor comes back. While
// a row is edited or inserted the pass would post it: the stored rows are read where
// they stand and the current row live, an inserted one after the others.
void CxGridDBTableView::ReadRecords()
{
    records_dirty_ = false;
    order_dirty_ = true;
    db::Dataset* dataset = DataSet();
    if (!dataset || !dataset->Active()) {
        records_.clear();
        return;
    }
    // Fields are looked up once per pass and stay parallel to columns_. A null entry, from an
    // empty or unknown field name, still adds a Null value and a text, so positions keep matching
    // Index().
    std::vector<db::Field*> fields;
    for (CxGridDBColumn* c : columns_)
        fields.push_back(c->FieldName.empty() ? nullptr : dataset->FindField(c->FieldName));
    records_.clear();
    records_.reserve(static_cast<size_t>(dataset->RecordCount()) + 1);
    auto add = [&](db::Bookmark bookmark, int rec_no) {
        ViewRecord& record = records_.emplace_back(ViewRecord{bookmark, rec_no, {}, {}});
        for (size_t i = 0; i < fields.size(); ++i) {
            record.Values.push_back(fields[i] ? fields[i]->AsVariant() : text::Variant::Null());
            record.Texts.push_back(columns_[i]->CellText(record.Values.back(), fields[i] ? fields[i]->DisplayText() : ""));
        }
    };
    // Done is declared before Restore and so is destroyed after it: the flag still holds while the
    // cursor returns and the controls are enabled again. Both are undone when a read throws.
    reading_ = true;
    struct Done {
        bool& reading;
        ~Done() { reading = false; }
    } done{reading_};
    if (dataset->State() != db::DatasetState::Browse) {
        const bool inserting = dataset->State() == db::DatasetState::Insert;
        const int count = dataset->RecordCount();
        const int editing = inserting ? 0 : dataset->RecNo();
        // The edited row is included even beyond the window: with 500 rows, 50 held and row 120
        // being edited, 120 rows are read. While inserting, editing is 0, so 50 are read and the
        // new row follows as number 501.
        const int last = std::max(row_window_ == 0 ? count : std::min(count, held_), editing);
        for (int rec_no = 1; rec_no <= last; ++rec_no) {
            if (rec_no == editing)
                add(dataset->GetBookmark(), rec_no);
            else
                dataset->ReadRow(rec_no, [&](db::Bookmark row) { add(row, rec_no); });
        }
        // The new row carries bookmark 0, as it has no stored row yet.
        if (inserting)
            add(0, count + 1);
        return;
    }
    const db::Bookmark saved = dataset->GetBookmark();
    dataset->DisableControls();
    struct Restore {
        db::Dataset& dataset;
        db::Bookmark saved;
        ~Restore()
        {
            // The saved bookmark is checked first, because a jump to one that no longer holds
            // could throw out of a destructor.
            if (saved && dataset.BookmarkValid(saved))
                dataset.GotoBookmark(saved);
            dataset.EnableControls();
        }
    } restore{*dataset, saved};
    int rec_no = 0;
    // A window of 0 reads to the end; otherwise the pass stops once held_ rows are in.
    for (dataset->First(); !dataset->Eof() && (row_window_ == 0 || rec_no < held_); dataset->Next())
        add(dataset->GetBookmark(), ++rec_no);
}

// Outer levels come first. Columns with indexes 1, 0 and -1 give the second, then the first, and
// leave the third out; equal indexes keep their order in columns_.
std::vector<CxGridDBColumn*> CxGridDBTableView::GroupColumns() const
{
    std::vector<CxGridDBColumn*> groups;
    for (CxGridDBColumn* c : columns_)
        if (c->GroupIndex() >= 0)
            groups.push_back(c);
    std::stable_sort(groups.begin(), groups.end(),
                     [](const CxGridDBColumn* a, const CxGridDBColumn* b) { return a->GroupIndex() < b->GroupIndex(); });
    return groups;
}

// Totals records first up to but not including last, and gives one text per item in the order of
// the items, even for an empty range. The range refers to the arranged order, so records_ must
// have been read and sorted before.
std::vector<std::string> CxGridDBTableView::Summaries(const std::vector<SummaryItem>& items, size_t first,
                                                      size_t last) const
{
    std::vector<std::string> texts;
    for (const SummaryItem& item : items) {
        const auto index = static_cast<size_t>(item.Column->Index());
        SummaryTotal total(item.Kind);
        for (size_t r = first; r < last; ++r)
            total.Add(records_[r].Values[index]);
        const double result = total.Result();
        texts.push_back(SummaryText(item, result));
    }
    return texts;
}

// Records in group order, then in sort order (dataset order among equals); a
// group row before each run of equal values at each level, with its summaries.
void CxGridDBTableView::Arrange()
{
    order_dirty_ = false;
    const auto groups = GroupColumns();
    std::vector<std::pair<size_t, bool>> keys;
    for (const CxGridDBColumn* c : groups)
        keys.emplace_back(static_cast<size_t>(c->Index()), c->SortOrder() == ui::SortOrder::Descending);
    // Grouping columns are already among the keys above, so a sorted column that also groups is
    // not added twice. The group keys must lead, or equal group values would not lie next to each
    // other.
    for (const CxGridDBColumn* c : sorted_)
        if (c->GroupIndex() < 0)
            keys.emplace_back(static_cast<size_t>(c->Index()), c->SortOrder() == ui::SortOrder::Descending);
    // The records are sorted in place, and RecNo settles ties. That gives a fixed result whatever
    // order the last sort left, and removing the sort brings back dataset order without reading
    // again.
    std::sort(records_.begin(), records_.end(), [&](const ViewRecord& a, const ViewRecord& b) {
        for (const auto& [index, descending] : keys) {
            const int c = CompareValues(a.Values[index], b.Values[index]);
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        return a.RecNo < b.RecNo;
    });

    rows_.clear();
    std::vector<size_t> open(groups.size());
    // Sets the end of the open group at this level and of those nested inside it. The open list
    // holds positions in rows_, not pointers, because rows_ grows as it is filled.
    auto close_from = [&](size_t level, size_t end) {
        for (size_t l = level; l < groups.size(); ++l)
            rows_[open[l]].RecordEnd = static_cast<int>(end);
    };
    for (size_t r = 0; r < records_.size(); ++r) {
        size_t level = groups.size();
        // Finds the outermost level whose value differs from the previous record; a level equal to
        // groups.size() means no change. Going from Rome/Main to Oslo/Main changes level 0, so the
        // Main group closes and opens again although its own value is the same.
        for (size_t l = 0; l < groups.size() && level == groups.size(); ++l) {
            const auto index = static_cast<size_t>(groups[l]->Index());
            if (r == 0 || CompareValues(records_[r].Values[index], records_[r - 1].Values[index]) != 0)
                level = l;
        }
        if (r > 0 && level < groups.size())
            close_from(level, r);
        for (size_t l = level; l < groups.size(); ++l) {
            open[l] = rows_.size();
            const auto index = static_cast<size_t>(groups[l]->Index());
            // The end is provisional until close_from sets it. For group values A, A, B the rows
            // become heading A covering records 0 to 2 exclusive, two record rows, heading B
            // covering 2 to 3, and one record row.
            rows_.push_back({true, static_cast<int>(l), static_cast<int>(r), static_cast<int>(r), groups[l],
                             groups[l]->Caption + " : " + records_[r].Texts[index], {}});
        }
        rows_.push_back({false, static_cast<int>(groups.size()), static_cast<int>(r), static_cast<int>(r) + 1, nullptr, {}, {}});
    }
    // No later change closes the last groups, so they end at the record count.
    if (!records_.empty())
        close_from(0, records_.size());
}

// What the records' values and texts were read with: the columns' fields and how their cells show.
std::string CxGridDBTableView::ReadingKey() const
{
    // The two separators keep neighbouring parts apart: without them "ab" then "c" would give the
    // same key as "a" then "bc", and a changed setting could go unnoticed.
    std::string key;
    for (const CxGridDBColumn* c : columns_) {
        const EditProperties& p = c->Properties;
        for (const std::string* part : {&c->FieldName, &p.DisplayFormat, &p.EditMask, &p.ValueChecked})
            key += *part + '\x1f';
        key += static_cast<char>('0' + static_cast<int>(p.Kind));
        key += '\x1e';
    }
    return key;
}

// Zero or a negative count turns the window off and reads the whole dataset. Setting it also
// shrinks the held rows back to one window.
void CxGridDBTableView::SetRowWindow(int rows)
{
    row_window_ = std::max(0, rows);
    held_ = row_window_;
    records_dirty_ = true;
}

// Rounds the count up to whole windows and only grows: with a window of 50, asking for 51 gives
// (51 + 49) / 50 * 50 = 100, and asking for 30 afterwards changes nothing.
void CxGridDBTableView::HoldRows(int count)
{
    if (row_window_ == 0)
        return;
    const int wanted = (std::max(count, 1) + row_window_ - 1) / row_window_ * row_window_;
    if (wanted > held_) {
        held_ = wanted;
        records_dirty_ = true;
    }
}

const std::vector<ViewRecord>& CxGridDBTableView::Records()
{
    // Scrolling past the window fetches the rows up to the current one.
    if (db::Dataset* dataset = DataSet(); row_window_ > 0 && dataset && dataset->Active() &&
                                          dataset->State() == db::DatasetState::Browse && dataset->RecNo() > held_)
        HoldRows(dataset->RecNo());
    // Column settings are plain fields that change without notice to the view, so the key is
    // compared on each call to catch a new format or field name.
    std::string key = ReadingKey();
    if (key != reading_key_) {
        reading_key_ = std::move(key);
        records_dirty_ = true;
    }
    if (records_dirty_)
        ReadRecords();
    // Must follow the reading, which marks the order dirty. A change of sorting or grouping alone
    // can be served here from the records already held.
    if (order_dirty_)
        Arrange();
    return records_;
}

const std::vector<ViewRow>& CxGridDBTableView::Rows()
{
    Records();
    // Group summaries are worked out on each call, so a change to the summary items shows without
    // a new reading.
    for (ViewRow& row : rows_)
        if (row.Group)
            row.Summaries = Summaries(DefaultGroupSummaryItems, static_cast<size_t>(row.Record),
                                      static_cast<size_t>(row.RecordEnd));
    return rows_;
}

// Several items on one column are joined by a space, and a column without items gives an empty
// text. The totals cover the records held, so a row window limits them.
std::string CxGridDBTableView::FooterText(const CxGridDBColumn& column)
{
    Records();
    std::vector<SummaryItem> items;
    for (const SummaryItem& item : FooterSummaryItems)
        if (item.Column == &column)
            items.push_back(item);
    std::string text;
    for (const std::string& part : Summaries(items, 0, records_.size()))
        text += (text.empty() ? "" : " ") + part;
    return text;
}

CellStyle CxGridDBTableView::CellStyleOf(const ViewRecord& record, CxGridDBColumn& column)
{
    CellStyle style = column.Content;
    if (OnCustomDrawCell) {
        const CellViewInfo info{column, record, RecordSelected(record.Bookmark),
                                record.RecNo == FocusedRecNo() && &column == focused_column_};
        bool done = false;
        OnCustomDrawCell(*this, style, info, done);
    }
    return style;
}

// Translates a dataset row number into a position among the displayed rows, which shifts with
// headings and sorting. Gives -1 when the record is not among those held.
int CxGridDBTableView::RowOfRecNo(int rec_no)
{
    const auto& rows = Rows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].Group && records_[static_cast<size_t>(rows[i].Record)].RecNo == rec_no)
            return static_cast<int>(i);
    return -1;
}

void CxGridDBTableView::SetFocusedColumn(CxGridDBColumn* column)
{
    if (column == focused_column_)
        return;
    // Posts while the old column still has the focus; when the value is refused this throws and
    // the focus stays where it was.
    if (editor_)
        PostEditValue();
    focused_column_ = column;
}

int CxGridDBTableView::FocusedRecNo() const
{
    db::Dataset* dataset = DataSet();
    return dataset && dataset->Active() ? dataset->RecNo() : 0;
}

db::Bookmark CxGridDBTableView::GetSelectedBookmark(int index) const
{
    if (index < 0 || index >= SelectedRecordCount())
        throw EInvalidOperation("A visão " + Name() + " não tem o registro selecionado " + std::to_string(index));
    return selected_[static_cast<size_t>(index)];
}

bool CxGridDBTableView::RecordSelected(db::Bookmark bookmark) const
{
    return std::find(selected_.begin(), selected_.end(), bookmark) != selected_.end();
}

// The column's Properties.ReadOnly is not tested here: OpenEditor applies it to typing only, so
// the button of a read-only text can still be pressed.
bool CxGridDBTableView::CanEdit(const CxGridDBColumn& column) const
{
    const db::Field* field = column.Field();
    return Editing && column.Editing && !grid_.ReadOnly && field && !field->ReadOnly;
}

void CxGridDBTableView::FocusRecord(int rec_no)
{
    db::Dataset* dataset = DataSet();
    if (!dataset || !dataset->Active())
        throw EInvalidOperation("A visão " + Name() + " não mostra linhas");
    // The row being appended is the current one, not yet counted among the rows.
    const bool current = rec_no == dataset->RecNo();
    if (!current && (rec_no < 1 || rec_no > dataset->RecordCount()))
        throw EInvalidOperation("A visão " + Name() + " não tem a linha " + std::to_string(rec_no));
    // The value must be posted before the cursor moves, since WriteEditValue writes to the current
    // row. A refused value throws here and the cursor stays.
    if (editor_ && rec_no != editing_rec_no_)
        PostEditValue();
    if (dataset->RecNo() != rec_no)
        dataset->SetRecNo(rec_no);
}

void CxGridDBTableView::FocusCell(int rec_no, int column)
{
    // Resolved first, so a wrong column index throws before anything is posted or moved.
    CxGridDBColumn& target = ShownColumn(column);
    // The pending value is posted before the handler runs, so the handler sees the field already
    // updated and the cursor still on the old row.
    if (OnColumnExit && focused_column_ && focused_column_ != &target) {
        PostEditValue();
        OnColumnExit(*this, *focused_column_);
    }
    FocusRecord(rec_no);
    SetFocusedColumn(&target);
}

void CxGridDBTableView::PerformOnCell(int rec_no, int column, const std::function<void(CxGridDBColumn&)>& action)
{
    grid_.Act([&] {
        FocusCell(rec_no, column);
        action(*focused_column_);
    });
}

// Gives the editor of the column on the current row, reusing the one already open there so that
// its unposted value survives. An editor on another cell is posted first, which can throw.
CellEditor& CxGridDBTableView::OpenEditor(CxGridDBColumn& column, bool for_typing)
{
    auto refuse = [&] { throw EInvalidOperation("A coluna " + column.Name() + " é somente leitura"); };
    if (editor_ && &editor_->Column == &column && editing_rec_no_ == FocusedRecNo()) {
        if (for_typing && (editor_->ReadOnly || column.Properties.ReadOnly))
            refuse();
        return *editor_;
    }
    if (editor_)
        PostEditValue();
    if (!CanEdit(column))
        refuse();
    db::Field* field = column.Field();
    // A check box keeps the field's typed value, while other kinds start from the field's text.
    CellEditor editor{column, column.Properties.Kind == EditKind::CheckBox ? field->AsVariant() : text::Variant(field->Text())};
    if (OnInitEdit)
        OnInitEdit(*this, column, editor);
    // Tested after OnInitEdit because that handler may set ReadOnly for this cell. editor_ is
    // filled only below, so a refusal leaves no editor open.
    if (for_typing && (editor.ReadOnly || column.Properties.ReadOnly))
        refuse();
    editor_.emplace(editor);
    editing_rec_no_ = FocusedRecNo();
    edit_error_.clear();
    return *editor_;
}

void CxGridDBTableView::WriteEditValue(CxGridDBColumn& column, const text::Variant& value)
{
    db::Field* field = column.Field();
    if (!field)
        throw EInvalidOperation("A coluna " + column.Name() + " não tem campo");
    db::Dataset& dataset = field->DataSet();
    // A field can be written only while its row is being edited or inserted; a dataset already in
    // such a state is left in it.
    if (dataset.State() == db::DatasetState::Browse)
        dataset.Edit();
    // A Boolean field takes whether the text equals ValueChecked, so with "S" and "N" as the two
    // values, "S" stores true and "N" false.
    if (column.Properties.Kind == EditKind::CheckBox && field->DataType() == db::DataType::Boolean)
        field->SetAsBoolean(text::VarToStr(value) == column.Properties.ValueChecked);
    else
        field->SetText(text::VarToStr(value));
}

// Takes the editor's value through the mask, then OnValidate, then the field. A refusal throws and
// leaves the editor open with what was typed and the message in edit_error_, so whatever the
// caller meant to do next does not happen.
void CxGridDBTableView::PostEditValue()
{
    if (!editor_)
        return;
    // An editor nobody changed closes without a write, so merely passing through a cell does not
    // put the dataset into edit state.
    if (!editor_->Modified) {
        CancelEdit();
        return;
    }
    CxGridDBColumn& column = editor_->Column;
    text::Variant shown = editor_->EditValue;
    auto refuse = [&](const std::string& message) {
        edit_error_ = message.empty() ? invalid_input : message;
        throw EEditValidationError(edit_error_);
    };
    // A masked entry stores what the mask keeps of it; an incomplete one is refused.
    if (!column.Properties.EditMask.empty()) {
        const text::EditMask mask(column.Properties.EditMask);
        const std::optional<std::string> edit = mask.Type(mask.BlankText(), text::VarToStr(shown));
        if (!edit || (!mask.IsBlank(*edit) && !mask.Valid(*edit)))
            refuse(text::kInvalidMaskedInput);
        // An entry left blank is stored as empty text rather than as the mask's literals.
        shown = mask.IsBlank(*edit) ? std::string() : mask.Value(*edit);
    }
    std::string message;
    bool error = false;
    if (column.Properties.OnValidate)
        column.Properties.OnValidate(*editor_, shown, message, error);
    if (error)
        refuse(message);
    editor_->EditValue = shown;
    WriteEditValue(column, shown);
    // The editor closes before the dataset posts, so events raised by Post find none open. If Post
    // throws, the value is already in the field and the dataset is still in its edit state.
    CancelEdit();
    db::Dataset* dataset = DataSet();
    if (ImmediatePost && dataset && dataset->State() != db::DatasetState::Browse)
        dataset->Post();
}

// Drops the editor only: a value already written to the field and the dataset's edit state are
// left alone.
void CxGridDBTableView::CancelEdit()
{
    editor_.reset();
    editing_rec_no_ = 0;
    edit_error_.clear();
}

void CxGridDBTableView::click_title(int column)
{
    grid_.Act([&] {
        CxGridDBColumn& target = ShownColumn(column);
        SetFocusedColumn(&target);
        // A header handler replaces the built-in sorting altogether, whatever ColumnSorting says.
        if (OnColumnHeaderClick) {
            OnColumnHeaderClick(*this, target);
            return;
        }
        if (!ColumnSorting)
            return;
        // Worked out before the loop below resets the column's order. Repeated clicks on one title
        // give ascending, descending, ascending again; a column sorted by another title's click
        // starts at ascending.
        const ui::SortOrder next =
            target.SortOrder() == ui::SortOrder::Ascending ? ui::SortOrder::Descending : ui::SortOrder::Ascending;
        // Walks a copy, because SetSortOrder removes the column from sorted_ during the loop.
        for (CxGridDBColumn* c : std::vector<CxGridDBColumn*>(sorted_))
            c->SetSortOrder(ui::SortOrder::None);
        target.SetSortOrder(next);
    });
}

// Acts on the dataset's current row, so callers must have gone through FocusRecord, which throws
// when no open dataset is there. With Ctrl the row is added or taken out; otherwise it becomes the
// whole selection.
void CxGridDBTableView::SelectFocused(ShiftState shift)
{
    if (!MultiSelect)
        return;
    const db::Bookmark bookmark = DataSet()->GetBookmark();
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

void CxGridDBTableView::select_row(int rec_no, ShiftState shift)
{
    grid_.Act([&] {
        FocusRecord(rec_no);
        SelectFocused(shift);
    });
}

void CxGridDBTableView::click_cell(int rec_no, int column, ShiftState shift)
{
    PerformOnCell(rec_no, column, [&](CxGridDBColumn& target) {
        SelectFocused(shift);
        if (OnCellClick)
            OnCellClick(*this, target);
    });
}

void CxGridDBTableView::double_click(int rec_no)
{
    grid_.Act([&] {
        FocusRecord(rec_no);
        if (OnDblClick)
            OnDblClick(this);
    });
}

// Stands for typing a value and leaving the cell: open, change, OnChange, post. Marking the editor
// Modified is what makes PostEditValue write instead of just closing.
void CxGridDBTableView::ChangeAndPost(CxGridDBColumn& column, const std::string& value)
{
    CellEditor& editor = OpenEditor(column, true);
    editor.EditValue = value;
    editor.Modified = true;
    if (column.Properties.OnChange) {
        try {
            column.Properties.OnChange(editor);
        } catch (...) {
            // A failing OnChange discards the typed value, so it is not posted by a later move of
            // the focus.
            CancelEdit();
            throw;
        }
    }
    PostEditValue();
}

void CxGridDBTableView::set_cell_text(int rec_no, int column, const std::string& text)
{
    PerformOnCell(rec_no, column, [&](CxGridDBColumn& target) {
        const auto& items = target.Properties.Items;
        // A pick-only list accepts just its own items, compared exactly with case; empty text
        // passes and clears the cell.
        if (target.Properties.Kind == EditKind::ComboBox && target.Properties.DropDownList && !text.empty()
            && std::find(items.begin(), items.end(), text) == items.end())
            throw EInvalidOperation("A coluna " + target.Name() + " não tem o item \"" + text + "\"");
        ChangeAndPost(target, text);
    });
}

void CxGridDBTableView::check_cell(int rec_no, int column, bool checked)
{
    PerformOnCell(rec_no, column, [&](CxGridDBColumn& target) {
        if (target.Properties.Kind != EditKind::CheckBox)
            throw EInvalidOperation("A coluna " + target.Name() + " não é uma caixa de marcação");
        ChangeAndPost(target, checked ? target.Properties.ValueChecked : target.Properties.ValueUnchecked);
    });
}

// Without a ShowButtons handler a button column shows its buttons on each record.
bool CxGridDBColumn::ButtonsShown(const ViewRecord& record) const
{
    return Properties.Kind == EditKind::ButtonEdit && (!ShowButtons || ShowButtons(record));
}

void CxGridDBTableView::click_cell_button(int rec_no, int column, int button)
{
    // RowOfRecNo brings rows_ and records_ up to date, so the indexes used below are current. The
    // test comes before the focus moves, so a cell without a button changes nothing.
    if (const int row = RowOfRecNo(rec_no); row >= 0) {
        CxGridDBColumn& target = ShownColumn(column);
        if (target.Properties.Kind == EditKind::ButtonEdit &&
            !target.ButtonsShown(records_[static_cast<size_t>(rows_[static_cast<size_t>(row)].Record)]))
            throw EInvalidOperation("A coluna " + target.Name() + " não mostra botão na linha " + std::to_string(rec_no));
    }
    PerformOnCell(rec_no, column, [&](CxGridDBColumn& target) {
        if (target.Properties.Kind != EditKind::ButtonEdit)
            throw EInvalidOperation("A coluna " + target.Name() + " não tem botão");
        if (button < 0 || button >= static_cast<int>(target.Properties.Buttons.size()))
            throw EInvalidOperation("A coluna " + target.Name() + " não tem o botão " + std::to_string(button));
        // Opened as not for typing, so a column whose text is read-only still lets its button
        // work.
        CellEditor& editor = OpenEditor(target, false);
        if (target.Properties.OnButtonClick)
            target.Properties.OnButtonClick(editor, button);
        // What the handler put into the editor goes to the field; an untouched
        // editor closes, showing what the handler wrote into the field itself.
        if (editor_ && editor_->Modified)
            PostEditValue();
        else
            CancelEdit();
    });
}

// Opens the editor at the first key that is not navigation, then lets OnEditKeyDown act before the
// built-in keys. Setting key to 0 marks it as used up.
void CxGridDBTableView::EditKeyDown(int& key, ShiftState shift)
{
    const bool navigation = key == VK_TAB || (key >= VK_PRIOR && key <= VK_DOWN);
    if (!editor_) {
        if (navigation || !focused_column_ || !CanEdit(*focused_column_) || FocusedRecNo() == 0)
            return;
        OpenEditor(*focused_column_, false);
    }
    if (OnEditKeyDown)
        OnEditKeyDown(*this, editor_->Column, *editor_, key, shift);
    // The handler may have closed the editor or used the key; editor_ must be tested again before
    // it is read below.
    if (!editor_ || key == 0)
        return;
    const EditProperties& properties = editor_->Column.Properties;
    if (key == VK_ESCAPE) {
        CancelEdit();
        key = 0;
    } else if (key == VK_RETURN || navigation) {
        // The key is left as it is, so after a successful post Enter, Tab or an arrow can still do
        // its usual work. A refused value throws here instead.
        PostEditValue();
    } else if (properties.Kind == EditKind::ButtonEdit && properties.ClickKey != 0 && key == properties.ClickKey) {
        // The shortcut stands for pressing the first button, number 0, and ends as
        // click_cell_button does: a modified editor posts, an untouched one closes.
        key = 0;
        if (properties.OnButtonClick)
            properties.OnButtonClick(*editor_, 0);
        if (editor_ && editor_->Modified)
            PostEditValue();
        else
            CancelEdit();
    }
}

void CxGridDBTableView::Describe(PropertyList& out) const
{
    Component::Describe(out);
    std::string captions;
    for (const CxGridDBColumn* c : VisibleColumns())
        captions += c->Caption + "\n";
    out.emplace_back("Columns", captions);
    out.emplace_back("RecNo", std::to_string(FocusedRecNo()));
    out.emplace_back("SelectedCount", std::to_string(selected_.size()));
    out.emplace_back("Editing", editor_ ? editor_->Column.Name() : std::string());
}

CxGridBand& CxGridDBBandedTableView::AddBand(std::string caption, int width)
{
    Bands.push_back({std::move(caption), width});
    return Bands.back();
}

// ColIndex orders the columns within the band; equal ones keep their order in Columns().
std::vector<CxGridDBColumn*> CxGridDBBandedTableView::BandColumns(int band) const
{
    std::vector<CxGridDBColumn*> shown;
    for (CxGridDBColumn* c : Columns())
        if (c->Visible && c->BandIndex == band)
            shown.push_back(c);
    std::stable_sort(shown.begin(), shown.end(),
                     [](const CxGridDBColumn* a, const CxGridDBColumn* b) { return a->ColIndex < b->ColIndex; });
    return shown;
}

// Bands come before ColIndex: a column with ColIndex 5 in band 0 precedes one with ColIndex 0 in
// band 1. Columns of a hidden band, or with a BandIndex that matches no band, are left out.
std::vector<CxGridDBColumn*> CxGridDBBandedTableView::VisibleColumns() const
{
    std::vector<CxGridDBColumn*> shown;
    for (size_t b = 0; b < Bands.size(); ++b)
        if (Bands[b].Visible)
            for (CxGridDBColumn* c : BandColumns(static_cast<int>(b)))
                shown.push_back(c);
    return shown;
}

CxGrid::CxGrid(Component* AOwner, std::string AName, Control* AParent) : CustomGrid(AOwner, std::move(AName), AParent) {}

CxGrid::~CxGrid()
{
    // Views must go while views_ and active_ still exist, because each view's destructor calls
    // RemoveView on this grid.
    DestroyComponents();
}

void CxGrid::AddView(CxGridDBTableView* view)
{
    views_.push_back(view);
    if (!active_)
        active_ = view;
}

// When the active view leaves, the first remaining one takes over, or none; the other methods test
// active_ for null for that reason.
void CxGrid::RemoveView(CxGridDBTableView* view)
{
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
    if (active_ == view)
        active_ = views_.empty() ? nullptr : views_.front();
}

void CxGrid::SetActiveView(CxGridDBTableView* view)
{
    if (std::find(views_.begin(), views_.end(), view) == views_.end())
        throw EInvalidOperation("A grade " + Name() + " não tem essa visão");
    active_ = view;
}

// The focus is taken inside the action frame and before the action, so the control losing it
// finishes its exit work first. If that throws, the action does not run.
void CxGrid::Act(const std::function<void()>& action)
{
    App().Perform(this, [&] {
        FocusForInput();
        action();
    });
}

int CxGrid::ColumnCount() const
{
    return active_ ? static_cast<int>(active_->VisibleColumns().size()) : 0;
}

// While a cell is being edited, Escape belongs to the grid and cancels the entry; otherwise the
// base grid decides whether to keep it.
bool CxGrid::WantsKey(int key) const
{
    return CustomGrid::WantsKey(key) || (key == VK_ESCAPE && active_ && active_->IsEditing());
}

void CxGrid::KeyDownDefault(int& key, ShiftState shift)
{
    if (active_)
        active_->EditKeyDown(key, shift);
}

void CxGrid::ExitDefault()
{
    // The pending cell value is posted before the base class does its own exit work; a refused
    // value throws and that work is not reached.
    if (active_)
        active_->PostEditValue();
    CustomGrid::ExitDefault();
}

void CxGrid::Describe(PropertyList& out) const
{
    CustomGrid::Describe(out);
    out.emplace_back("ActiveView", active_ ? active_->Name() : std::string());
}

}
