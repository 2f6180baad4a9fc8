/*
 * Holds the rows of an opened query in memory and gives them a cursor, editing, sorting,
 * filtering, search and cached changes. rows_ owns the rows, including those deleted in the cache;
 * view_ points to the ones shown, in sort order, and cursor_ is an index into it, -1 with no row.
 * Edit and BeginInsert work on buffer_, which Post stores and Cancel drops. Fields read through
 * CurrentValue, which picks the row by state_, and changes reach the data sources through Notify.
 * SetColumns has to run before AddRow, which needs its map from columns to fields.
 */
#include "platform/db/Dataset.h"

#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/SameText.h"

#include <algorithm>

namespace platform::db {

using text::Variant;

namespace {

// One shared Null, so that CurrentValue can return a reference even where there is no row.
const Variant& NullValue()
{
    static const Variant null = Variant::Null();
    return null;
}

// Splits a list such as "CODE; NAME;;" into CODE and NAME: spaces around a name are trimmed and
// empty pieces skipped. An empty list gives no names.
std::vector<std::string> SplitNames(const std::string& names)
{
    std::vector<std::string> result;
    size_t start = 0;
    while (start <= names.size()) {
        size_t end = names.find(';', start);
        if (end == std::string::npos) end = names.size();
        std::string name = names.substr(start, end - start);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty()) result.push_back(name);
        start = end + 1;
    }
    return result;
}

bool Blank(const Variant& v)
{
    return v.IsNull() || v.IsEmpty();
}

}

// id is the row's bookmark and stays with it through sorting and filtering. values has one slot
// per field in index order, calculated and lookup fields included.
struct Dataset::Row {
    std::uint64_t id = 0;
    std::vector<Variant> values;
    // The values before the pending cached change; kept only for Modified and Deleted rows.
    std::vector<Variant> original;
    UpdateStatus status = UpdateStatus::Unmodified;
};

std::string FieldList::Prefix() const
{
    return owner_ && !owner_->Name().empty() ? owner_->Name() + ": " : std::string();
}

Field& FieldList::operator[](int index) const
{
    if (index < 0 || index >= Count())
        throw DatabaseError(Prefix() + "Índice de campo fora do limite (" + std::to_string(index) + ")");
    return *fields_[static_cast<size_t>(index)];
}

Field* FieldList::Find(const std::string& name) const
{
    for (Field* field : fields_)
        if (SameText(field->FieldName(), name)) return field;
    return nullptr;
}

Field& FieldList::ByName(const std::string& name) const
{
    Field* field = Find(name);
    if (!field) throw DatabaseError(Prefix() + "Campo '" + name + "' não encontrado");
    return *field;
}

Dataset::Dataset(std::string name) : Dataset(nullptr, std::move(name)) {}

Dataset::Dataset(component::Component* AOwner, std::string name) : Component(AOwner, std::move(name))
{
    fields_.owner_ = this;
}

Dataset::~Dataset()
{
    ReleaseSources();
}

void Dataset::Fail(const std::string& message) const
{
    throw DatabaseError(Name().empty() ? message : Name() + ": " + message);
}

void Dataset::CheckActive() const
{
    if (!Active()) Fail("Operação não permitida com a consulta fechada");
}

// Defined fields take the first definedFieldCount_ indexes, so they are added only while closed:
// SetColumns appends the other columns after them, and ClearRows cuts the list back to that count.
Field& Dataset::AddField(const std::string& name, DataType type, int size, FieldKind kind)
{
    if (Active()) Fail("Operação não permitida com a consulta aberta");
    if (fields_.Find(name)) Fail("Nome de campo repetido '" + name + "'");
    ownedFields_.push_back(std::make_unique<Field>(*this, name, type, size, kind));
    Field* field = ownedFields_.back().get();
    field->index_ = fields_.Count();
    fields_.fields_.push_back(field);
    definedFieldCount_ = fields_.Count();
    return *field;
}

Variant Dataset::FieldValue(const std::string& name) const
{
    return FieldByName(name).AsVariant();
}

// Maps each column to a defined data field of the same name, else to a new field appended for this
// opening. With no defined fields, columns ID, NAME, NAME give fields ID, NAME, NAME_1.
void Dataset::SetColumns(const std::vector<Column>& columns)
{
    columnToField_.assign(columns.size(), -1);
    for (size_t c = 0; c < columns.size(); ++c) {
        for (int f = 0; f < definedFieldCount_; ++f) {
            Field& field = *fields_.fields_[static_cast<size_t>(f)];
            if (field.Kind() == FieldKind::Data && SameText(field.FieldName(), columns[c].name)) {
                columnToField_[c] = f;
                break;
            }
        }
        if (columnToField_[c] >= 0) continue;
        // A second column of the same name is NAME_1, then NAME_2.
        std::string name = columns[c].name;
        for (int n = 1; fields_.Find(name); ++n) name = columns[c].name + "_" + std::to_string(n);
        ownedFields_.push_back(std::make_unique<Field>(*this, name, columns[c].type, columns[c].size, FieldKind::Data));
        Field* field = ownedFields_.back().get();
        field->index_ = fields_.Count();
        fields_.fields_.push_back(field);
        columnToField_[c] = field->index_;
    }
    // A defined data field that no column feeds fails the opening instead of reading Null;
    // calculated and lookup fields need no column.
    for (int f = 0; f < definedFieldCount_; ++f) {
        Field& field = *fields_.fields_[static_cast<size_t>(f)];
        if (field.Kind() == FieldKind::Data &&
            std::find(columnToField_.begin(), columnToField_.end(), f) == columnToField_.end())
            Fail("Campo '" + field.FieldName() + "' não encontrado");
    }
    // Without defined fields the columns are the fields, one to one and in order, so AddRow can
    // take over the whole value vector.
    directRows_ = definedFieldCount_ == 0 && static_cast<int>(columns.size()) == fields_.Count();
    for (size_t c = 0; directRows_ && c < columns.size(); ++c) directRows_ = columnToField_[c] == static_cast<int>(c);
}

void Dataset::AddRow(std::vector<Variant>&& values)
{
    auto row = std::make_unique<Row>();
    row->id = nextRowId_++;
    if (directRows_ && values.size() == static_cast<size_t>(fields_.Count())) {
        row->values = std::move(values);
    } else {
        row->values.assign(static_cast<size_t>(fields_.Count()), NullValue());
        for (size_t c = 0; c < values.size() && c < columnToField_.size(); ++c) {
            int f = columnToField_[c];
            if (f < 0) continue;
            Field& field = *fields_.fields_[static_cast<size_t>(f)];
            // Only defined fields need converting: an added field took its type from the column
            // itself.
            row->values[static_cast<size_t>(f)] = f < definedFieldCount_ ? field.Convert(values[c]) : std::move(values[c]);
        }
    }
    rows_.push_back(std::move(row));
}

std::unique_ptr<Dataset::Row> Dataset::NewRow()
{
    auto row = std::make_unique<Row>();
    row->id = nextRowId_++;
    row->values.assign(static_cast<size_t>(fields_.Count()), NullValue());
    return row;
}

void Dataset::Open()
{
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(*this);
    // A failed opening drops whatever rows and fields were already read, and state_ is still
    // Inactive, so the dataset can be opened again.
    try {
        OpenCursor();
    } catch (...) {
        ClearRows();
        CloseCursor();
        throw;
    }
    hasCalculated_ = std::any_of(fields_.fields_.begin(), fields_.fields_.end(),
                                 [](const Field* f) { return f->Kind() != FieldKind::Data; });
    state_ = DatasetState::Browse;
    RebuildView(nullptr);
    // With rows, the dataset opens on the first one with bof_ set and eof_ clear; without rows
    // both are set and cursor_ is -1.
    MoveTo(view_.empty() ? -1 : 0, true, view_.empty());
    if (cursor_ >= 0) CalculateRow(*view_[0]);
    Notify(DataEvent::ActiveChanged);
    if (AfterOpen) AfterOpen(*this);
    if (!IsEmpty() && AfterScroll) AfterScroll(*this);
}

// BeforeClose still sees an open dataset and may post; a row left in edit after it is dropped with
// buffer_, not posted. state_ turns Inactive before the rows go, so a field read meanwhile raises
// instead of reaching a freed row.
void Dataset::Close()
{
    if (!Active()) return;
    if (BeforeClose) BeforeClose(*this);
    buffer_.reset();
    modified_ = false;
    state_ = DatasetState::Inactive;
    CloseCursor();
    ClearRows();
    Notify(DataEvent::ActiveChanged);
    if (AfterClose) AfterClose(*this);
}

// The sources are told once, by ReleaseSources; with them gone and both handlers dropped, Close
// calls neither controls nor close handlers.
void Dataset::CloseOnDestroy()
{
    ReleaseSources();
    BeforeClose = nullptr;
    AfterClose = nullptr;
    Close();
}

void Dataset::ClearRows()
{
    view_.clear();
    rows_.clear();
    cursor_ = -1;
    bof_ = eof_ = true;
    // Rows are numbered again from the next opening, so that a bookmark names the same place.
    nextRowId_ = 1;
    columnToField_.clear();
    // Fields made from columns end here, so a reference to one must not be kept across a closing;
    // those from AddField stay.
    fields_.fields_.resize(static_cast<size_t>(definedFieldCount_));
    ownedFields_.resize(static_cast<size_t>(definedFieldCount_));
}

void Dataset::RemoveAllRows()
{
    CheckBrowseMode();
    // The rows leave memory only: nothing is deleted in the database, and no Deleted mark is left
    // for ApplyUpdates.
    view_.clear();
    rows_.clear();
    MoveTo(-1, true, true);
    Notify(DataEvent::DataSetChanged);
}

// While closed it only remembers the names, and the next opening sorts. While open it rebuilds the
// view and keeps the current row under the cursor, so the filter setters call it with the same
// names just to refilter.
void Dataset::SortBy(const std::string& fieldNames)
{
    sortNames_ = fieldNames;
    if (!Active()) return;
    CheckBrowseMode();
    RebuildView(cursor_ >= 0 ? view_[static_cast<size_t>(cursor_)] : nullptr);
    Notify(DataEvent::DataSetChanged);
}

// Calculated fields are filled first, so that the expression and the handler can test them. A row
// must pass both; the handler is asked only about rows the expression accepted.
bool Dataset::Accepts(Row& row)
{
    if (!filtered_ || (!filterTree_ && !onFilterRecord_)) return true;
    CalculateRow(row);
    bool accepted = true;
    OnRow(row, DatasetState::Filter, [&] {
        if (filterTree_)
            accepted = filterTree_->Evaluate(
                [this, &row](const std::string& name) { return row.values[static_cast<size_t>(FieldByName(name).Index())]; },
                filterCaseInsensitive_);
        if (accepted && onFilterRecord_) accepted = onFilterRecord_(*this);
    });
    return accepted;
}

// Points field reads, and calculated writes in CalcFields, at this row while body runs, without
// moving the cursor or touching an edit in progress. The former state and row come back even when
// body raises, so calls can nest.
void Dataset::OnRow(Row& row, DatasetState state, const std::function<void()>& body)
{
    const DatasetState saved = state_;
    Row* savedRow = calcRow_;
    state_ = state;
    calcRow_ = &row;
    try {
        body();
    } catch (...) {
        state_ = saved;
        calcRow_ = savedRow;
        throw;
    }
    state_ = saved;
    calcRow_ = savedRow;
}

// recNo is the 1-based place in the view. The caller reads the row through the ordinary fields and
// gets its bookmark; the cursor stays and no scroll event runs.
void Dataset::ReadRow(int recNo, const std::function<void(Bookmark)>& read)
{
    CheckActive();
    if (recNo < 1 || recNo > static_cast<int>(view_.size())) Fail("Registro não encontrado");
    Row& row = *view_[static_cast<size_t>(recNo - 1)];
    OnRow(row, DatasetState::Filter, [&] { read(row.id); });
}

// Compares key by key and stops at the first difference: on "CITY;NAME", NAME counts only within
// one city. Equal keys give false both ways, which the sort requires and Post uses to see that a
// row keeps its place.
std::function<bool(const std::vector<Variant>&, const std::vector<Variant>&)> Dataset::SortOrder() const
{
    return [fields = FieldIndexes(sortNames_)](const std::vector<Variant>& a, const std::vector<Variant>& b) {
        for (int f : fields) {
            int order = text::CompareVariants(a[static_cast<size_t>(f)], b[static_cast<size_t>(f)]);
            if (order != 0) return order < 0;
        }
        return false;
    };
}

// Filters the rows in stored order, then sorts; the stable sort keeps that order among equal keys.
// The cursor follows `keep`; when that is nullptr or filtered out it stays at its index, cut to
// the last row: index 7 with 5 rows left becomes 4, and with none -1. It sends no data event
// itself, so callers must.
void Dataset::RebuildView(const Row* keep)
{
    int previous = cursor_;
    // Built aside, so that a filter that fails leaves the rows as they were shown.
    std::vector<Row*> view;
    view.reserve(rows_.size());
    for (auto& row : rows_)
        if (row->status != UpdateStatus::Deleted && Accepts(*row)) view.push_back(row.get());
    if (!sortNames_.empty()) {
        const auto less = SortOrder();
        std::stable_sort(view.begin(), view.end(), [&](const Row* a, const Row* b) { return less(a->values, b->values); });
    }
    view_ = std::move(view);
    auto found = keep ? std::find(view_.begin(), view_.end(), keep) : view_.end();
    if (found != view_.end())
        cursor_ = static_cast<int>(found - view_.begin());
    else
        cursor_ = std::min(std::max(previous, 0), static_cast<int>(view_.size()) - 1);
    bof_ = eof_ = view_.empty();
}

void Dataset::MoveTo(int position, bool bof, bool eof)
{
    cursor_ = position;
    bof_ = bof || view_.empty();
    eof_ = eof || view_.empty();
}

// Refills the slots that are not data: lookups in field order, then OnCalcFields, which can
// therefore build on lookup results. A slot stays Null when its lookup dataset is unset or closed.
// The search leaves the other dataset's cursor where it is.
void Dataset::CalculateRow(Row& row)
{
    if (!hasCalculated_) return;
    OnRow(row, DatasetState::CalcFields, [&] {
        for (Field* field : fields_.fields_) {
            if (field->Kind() == FieldKind::Data) continue;
            Variant& slot = row.values[static_cast<size_t>(field->Index())];
            slot = NullValue();
            if (field->Kind() == FieldKind::Lookup && field->LookupDataSet && field->LookupDataSet->Active()) {
                std::vector<Variant> keys;
                for (int k : FieldIndexes(field->KeyFields)) keys.push_back(row.values[static_cast<size_t>(k)]);
                slot = field->LookupDataSet->Lookup(field->LookupKeyFields, keys, field->LookupResultField);
            }
        }
        if (OnCalcFields) OnCalcFields(*this);
    });
}

// Picks the row that fields read: the one set by OnRow, the edit buffer or the one under the
// cursor, and Null when there is none. The reference holds only until that row changes or is
// dropped.
const Variant& Dataset::CurrentValue(int index) const
{
    const Row* row = nullptr;
    switch (state_) {
    case DatasetState::Inactive: CheckActive(); break;
    case DatasetState::CalcFields:
    case DatasetState::Filter: row = calcRow_; break;
    case DatasetState::Edit:
    case DatasetState::Insert: row = buffer_.get(); break;
    case DatasetState::Browse: row = cursor_ >= 0 ? view_[static_cast<size_t>(cursor_)] : nullptr; break;
    }
    return row ? row->values[static_cast<size_t>(index)] : NullValue();
}

// During an edit the row in view_ is still untouched, so it gives the old value; with cached
// updates original holds the values from before the first change. An inserted row has no old value
// and gives Null.
Variant Dataset::OldValue(int index) const
{
    CheckActive();
    if (state_ == DatasetState::Insert || cursor_ < 0) return NullValue();
    const Row& row = *view_[static_cast<size_t>(cursor_)];
    if (row.status == UpdateStatus::Inserted) return NullValue();
    const auto& values = row.original.empty() ? row.values : row.original;
    return values[static_cast<size_t>(index)];
}

bool Dataset::FieldModified(int index) const
{
    return (state_ == DatasetState::Edit || state_ == DatasetState::Insert) &&
           modifiedFields_[static_cast<size_t>(index)];
}

// While fields are being calculated, a write to a calculated or lookup field goes straight into
// that row, without events. Otherwise the row must be in edit or insertion, and the value passes
// OnValidate, OnChange, recalculation and FieldChanged in that order.
void Dataset::SetFieldValue(Field& field, const Variant& value)
{
    CheckActive();
    size_t index = static_cast<size_t>(field.Index());
    if (state_ == DatasetState::CalcFields && field.Kind() != FieldKind::Data) {
        calcRow_->values[index] = field.Convert(value);
        return;
    }
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert) Fail("A consulta não está em edição nem em inclusão");
    if (field.ReadOnly || field.Kind() != FieldKind::Data) Fail("O campo '" + field.FieldName() + "' não pode ser alterado");
    // Converted before the buffer is touched, so a conversion that raises leaves the row as it
    // was.
    Variant converted = field.Convert(value);
    // A handler may post or cancel the row it edits; then that ending has already told the controls.
    const Row* edited = buffer_.get();
    Variant& slot = buffer_->values[index];
    Variant previous = slot;
    // Stored before OnValidate, so that the handler reads the new value through the field; it is
    // put back if the handler raises.
    slot = std::move(converted);
    if (field.OnValidate) {
        try {
            field.OnValidate(field);
        } catch (...) {
            if (buffer_.get() == edited) slot = previous;
            throw;
        }
    }
    if (buffer_.get() != edited) return;
    modified_ = true;
    modifiedFields_[index] = true;
    if (field.OnChange) field.OnChange(field);
    if (buffer_.get() != edited) return;
    CalculateRow(*buffer_);
    Notify(DataEvent::FieldChanged, &field);
}

void Dataset::SetState(DatasetState state)
{
    if (state_ == state) return;
    state_ = state;
    Notify(DataEvent::StateChanged);
}

void Dataset::Scrolled()
{
    if (cursor_ >= 0) CalculateRow(*view_[static_cast<size_t>(cursor_)]);
    Notify(DataEvent::RecordChanged);
    if (AfterScroll) AfterScroll(*this);
}

void Dataset::First()
{
    CheckActive();
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    // eof_ stays clear even with a single row: it takes a further Next to set it, so a loop until
    // the end still visits that row.
    MoveTo(view_.empty() ? -1 : 0, true, false);
    Scrolled();
}

void Dataset::Last()
{
    CheckActive();
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    MoveTo(static_cast<int>(view_.size()) - 1, false, true);
    Scrolled();
}

void Dataset::Next()
{
    MoveBy(1);
}

void Dataset::Prior()
{
    MoveBy(-1);
}

// Returns how far the cursor really moved. With 10 rows and the cursor at index 8, MoveBy(5) aims
// at 13, stops at 9, sets eof_ and returns 1. A Next on the last row moves by 0 but sets eof_ and
// still counts as a scroll; after that, further ones stop right after BeforeScroll.
int Dataset::MoveBy(int distance)
{
    CheckActive();
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    if ((distance > 0 && eof_) || (distance < 0 && bof_) || distance == 0) return 0;
    int last = static_cast<int>(view_.size()) - 1;
    int target = cursor_ + distance;
    bool bof = false, eof = false;
    if (target > last) {
        target = last;
        eof = true;
    }
    if (target < 0) {
        target = std::min(0, last);
        bof = true;
    }
    int moved = target - cursor_;
    MoveTo(target, bof, eof);
    Scrolled();
    return moved;
}

bool Dataset::IsEmpty() const
{
    return view_.empty() && state_ != DatasetState::Insert;
}

int Dataset::RecordCount() const
{
    CheckActive();
    return static_cast<int>(view_.size());
}

int Dataset::RecNo() const
{
    if (!Active()) return 0;
    if (state_ == DatasetState::Insert) return insertAt_ + 1;
    return cursor_ + 1;
}

void Dataset::SetRecNo(int recNo)
{
    CheckActive();
    if (recNo < 1 || recNo > RecordCount())
        Fail("Registro número " + std::to_string(recNo) + " fora do limite (1 a " + std::to_string(RecordCount()) + ")");
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    MoveTo(recNo - 1, false, false);
    Scrolled();
}

// Ends a pending edit before the dataset moves, searches or rebuilds. UpdateRecord comes first,
// since the controls' text may set modified_; then a changed row is posted and an untouched one
// cancelled. If a handler already ended the edit, modified_ is false and Cancel returns at once. A
// Post that raises stops the caller before it moves.
void Dataset::CheckBrowseMode()
{
    CheckActive();
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert) return;
    Notify(DataEvent::UpdateRecord);
    if (modified_)
        Post();
    else
        Cancel();
}

void Dataset::BeginInsert(bool append)
{
    CheckActive();
    CheckBrowseMode();
    CheckCanModify();
    if (BeforeInsert) BeforeInsert(*this);
    if (BeforeScroll) BeforeScroll(*this);
    buffer_ = NewRow();
    // Insert goes before the current row, Append to the end: with 5 rows and cursor_ 2, insertAt_
    // is 2 or 5. cursor_ itself does not change, so Cancel has no position to restore.
    insertAt_ = append || cursor_ < 0 ? static_cast<int>(view_.size()) : cursor_;
    modifiedFields_.assign(static_cast<size_t>(fields_.Count()), false);
    SetState(DatasetState::Insert);
    try {
        if (OnNewRecord) OnNewRecord(*this);
        if (buffer_) CalculateRow(*buffer_);
    } catch (...) {
        buffer_.reset();
        SetState(DatasetState::Browse);
        throw;
    }
    // Defaults written by OnNewRecord do not count as changes, so leaving a new row that nobody
    // touched cancels it instead of storing it.
    modified_ = false;
    Notify(DataEvent::DataSetChanged);
    if (AfterInsert) AfterInsert(*this);
    if (AfterScroll) AfterScroll(*this);
}

void Dataset::Insert()
{
    BeginInsert(false);
}

void Dataset::Append()
{
    BeginInsert(true);
}

// Works on a copy of the row, so Cancel only has to drop it and OldValue can still read the values
// before the edit. On an empty dataset it starts an insertion instead.
void Dataset::Edit()
{
    CheckActive();
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) return;
    if (view_.empty()) {
        Insert();
        return;
    }
    CheckCanModify();
    if (BeforeEdit) BeforeEdit(*this);
    buffer_ = std::make_unique<Row>(*view_[static_cast<size_t>(cursor_)]);
    modifiedFields_.assign(static_cast<size_t>(fields_.Count()), false);
    modified_ = false;
    SetState(DatasetState::Edit);
    if (AfterEdit) AfterEdit(*this);
}

// Checks, writes, stores the row in memory, then settles the view and tells the controls. A blank
// required field or a WriteRow that raises leaves buffer_ and the state as they were, so the edit
// goes on and can be corrected or cancelled.
void Dataset::Post()
{
    CheckActive();
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert) Fail("A consulta não está em edição nem em inclusão");
    // A control's pending text or a BeforePost handler may itself post or cancel the row.
    Notify(DataEvent::UpdateRecord);
    if (buffer_ && BeforePost) BeforePost(*this);
    if (!buffer_) return;
    for (Field* field : fields_.fields_)
        if (field->Required && field->Kind() == FieldKind::Data && Blank(buffer_->values[static_cast<size_t>(field->Index())]))
            Fail("O campo '" + field->DisplayLabel() + "' deve ser preenchido");
    Row* posted = nullptr;
    bool inOrder = false;
    if (state_ == DatasetState::Insert) {
        if (!cachedUpdates_) WriteRow(UpdateKind::Insert, buffer_->values, {});
        buffer_->status = cachedUpdates_ ? UpdateStatus::Inserted : UpdateStatus::Unmodified;
        posted = buffer_.get();
        // Finds the place in rows_ by the row to insert in front of, because a view index does not
        // fit there: rows_ also holds filtered-out and deleted rows.
        auto before = insertAt_ < static_cast<int>(view_.size())
                          ? std::find_if(rows_.begin(), rows_.end(),
                                         [&](const auto& r) { return r.get() == view_[static_cast<size_t>(insertAt_)]; })
                          : rows_.end();
        const bool appended = before == rows_.end();
        rows_.insert(before, std::move(buffer_));
        // Simple cases enter the view directly; a filtered view, or a sorted one where the new row
        // is not the last stored, is left to RebuildView below.
        if (!filtered_ && sortNames_.empty()) {
            view_.insert(view_.begin() + insertAt_, posted);
            MoveTo(insertAt_, false, false);
        } else if (!filtered_ && appended) {
            // The last row of all goes after every row of its key, where a new sort would put it.
            const auto less = SortOrder();
            // With keys 10, 20, 20, 30, a posted 20 gets index 3.
            const auto at = std::upper_bound(view_.begin(), view_.end(), posted,
                                             [&](const Row* a, const Row* b) { return less(a->values, b->values); });
            const auto position = at - view_.begin();
            view_.insert(at, posted);
            MoveTo(static_cast<int>(position), false, false);
            inOrder = true;
        }
    } else {
        Row& row = *view_[static_cast<size_t>(cursor_)];
        // A row whose keys stay keeps its place among the others.
        if (!filtered_ && !sortNames_.empty()) {
            const auto less = SortOrder();
            inOrder = !less(row.values, buffer_->values) && !less(buffer_->values, row.values);
        }
        if (!cachedUpdates_) {
            WriteRow(UpdateKind::Modify, buffer_->values, row.values);
        } else if (row.status == UpdateStatus::Unmodified) {
            // Kept at the first cached change only, and an Inserted row stays Inserted, so
            // ApplyUpdates makes one write per row, from the values before the first change to the
            // last ones.
            row.original = row.values;
            row.status = UpdateStatus::Modified;
        }
        row.values = std::move(buffer_->values);
        posted = &row;
    }
    buffer_.reset();
    modified_ = false;
    // Set directly, not through SetState, so that StateChanged goes out only once the view and
    // cursor are settled.
    state_ = DatasetState::Browse;
    if (filtered_ || (!sortNames_.empty() && !inOrder)) RebuildView(posted);
    if (cursor_ >= 0) CalculateRow(*view_[static_cast<size_t>(cursor_)]);
    Notify(DataEvent::StateChanged);
    Notify(DataEvent::DataSetChanged);
    if (AfterPost) AfterPost(*this);
}

// Does nothing outside edit or insertion, which CheckBrowseMode and CancelUpdates rely on.
// Dropping buffer_ is enough, as the edit itself changed no stored row.
void Dataset::Cancel()
{
    CheckActive();
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert) return;
    if (BeforeCancel) BeforeCancel(*this);
    buffer_.reset();
    modified_ = false;
    SetState(DatasetState::Browse);
    if (cursor_ >= 0) CalculateRow(*view_[static_cast<size_t>(cursor_)]);
    Notify(DataEvent::DataSetChanged);
    if (AfterCancel) AfterCancel(*this);
}

// The view entry goes first, since erasing from rows_ frees the row. The row must be in rows_.
void Dataset::RemoveRow(Row* row)
{
    view_.erase(std::remove(view_.begin(), view_.end(), row), view_.end());
    rows_.erase(std::find_if(rows_.begin(), rows_.end(), [&](const auto& r) { return r.get() == row; }));
}

// Without cached updates WriteRow comes first, so a failure keeps the row in memory. A cached
// insertion just vanishes, with nothing to write; another cached row leaves view_ but stays in
// rows_ with its original values, for ApplyUpdates to write or CancelUpdates to bring back. An
// insertion in progress is only cancelled.
void Dataset::Delete()
{
    CheckActive();
    if (state_ == DatasetState::Insert) {
        Cancel();
        return;
    }
    if (view_.empty()) Fail("Operação não permitida com a consulta vazia");
    CheckCanModify();
    if (BeforeDelete) BeforeDelete(*this);
    if (BeforeScroll) BeforeScroll(*this);
    Row* row = view_[static_cast<size_t>(cursor_)];
    if (!cachedUpdates_) {
        WriteRow(UpdateKind::Delete, row->values, row->values);
        RemoveRow(row);
    } else if (row->status == UpdateStatus::Inserted) {
        RemoveRow(row);
    } else {
        if (row->status == UpdateStatus::Unmodified) row->original = row->values;
        row->status = UpdateStatus::Deleted;
        view_.erase(view_.begin() + cursor_);
    }
    buffer_.reset();
    modified_ = false;
    state_ = DatasetState::Browse;
    int last = static_cast<int>(view_.size()) - 1;
    // The cursor keeps its index and so stands on the following row. After deleting index 4 of 5
    // rows, last is 3: the cursor steps back to 3 and eof_ is set.
    MoveTo(std::min(cursor_, last), false, cursor_ > last);
    if (cursor_ >= 0) CalculateRow(*view_[static_cast<size_t>(cursor_)]);
    Notify(DataEvent::StateChanged);
    Notify(DataEvent::DataSetChanged);
    if (AfterDelete) AfterDelete(*this);
    if (AfterScroll) AfterScroll(*this);
}

std::vector<int> Dataset::FieldIndexes(const std::string& names) const
{
    std::vector<int> indexes;
    for (const auto& name : SplitNames(names)) indexes.push_back(FieldByName(name).Index());
    return indexes;
}

// Null and empty count as equal, so a blank key finds only blank values. Strings, memos and
// searches with an option compare as text, where partialKey accepts a prefix: "SIL" finds "SILVA".
// Other types compare by value, after converting the wanted one to the field's type. values needs
// one entry per field, which FindRow checks.
bool Dataset::Matches(Row& row, const std::vector<int>& fields, const std::vector<Variant>& values,
                      LocateOptions options)
{
    for (size_t k = 0; k < fields.size(); ++k) {
        const Field& field = *fields_.fields_[static_cast<size_t>(fields[k])];
        const Variant& have = row.values[static_cast<size_t>(fields[k])];
        const Variant& want = values[k];
        if (Blank(want) || Blank(have)) {
            if (Blank(want) != Blank(have)) return false;
            continue;
        }
        if (field.IsString() || field.DataType() == DataType::Memo || options.partialKey || options.caseInsensitive) {
            std::string a = have.AsString();
            std::string b = want.AsString();
            if (options.caseInsensitive) {
                a = UpperAscii(a);
                b = UpperAscii(b);
            }
            if (options.partialKey ? a.compare(0, b.size(), b) != 0 : a != b) return false;
        } else if (text::CompareVariants(have, field.Convert(want)) != 0) {
            return false;
        }
    }
    return true;
}

// Searches the view in order, so filtered-out and deleted rows are not found. Each row is
// calculated before it is compared, since a key may be a calculated or lookup field.
Dataset::Row* Dataset::FindRow(const std::string& keyFields, const std::vector<Variant>& values, LocateOptions options)
{
    CheckActive();
    std::vector<int> fields = FieldIndexes(keyFields);
    if (fields.size() != values.size() || fields.empty())
        Fail("A busca por " + keyFields + " precisa de um valor por campo");
    for (Row* row : view_) {
        CalculateRow(*row);
        if (Matches(*row, fields, values, options)) return row;
    }
    return nullptr;
}

// Ends a pending edit even when nothing is found then; on a miss the cursor stays and no scroll
// event runs.
bool Dataset::Locate(const std::string& keyFields, const std::vector<Variant>& values, LocateOptions options)
{
    CheckBrowseMode();
    Row* row = FindRow(keyFields, values, options);
    if (!row) return false;
    if (BeforeScroll) BeforeScroll(*this);
    MoveTo(static_cast<int>(std::find(view_.begin(), view_.end(), row) - view_.begin()), false, false);
    Scrolled();
    return true;
}

bool Dataset::Locate(const std::string& keyField, const Variant& value, LocateOptions options)
{
    return Locate(keyField, std::vector<Variant>{value}, options);
}

// Unlike Locate, leaves the cursor and a pending edit alone; it reads the rows as posted, so
// values still in buffer_ are not seen.
Variant Dataset::Lookup(const std::string& keyFields, const std::vector<Variant>& values, const std::string& resultField)
{
    int result = FieldByName(resultField).Index();
    Row* row = FindRow(keyFields, values, {});
    return row ? row->values[static_cast<size_t>(result)] : NullValue();
}

void Dataset::SetFilter(const std::string& expression)
{
    // Parsed before anything is stored, so a Parse that raises leaves the former filter in place.
    auto tree = expression.empty() ? nullptr : FilterExpression::Parse(expression);
    filterText_ = expression;
    filterTree_ = std::move(tree);
    if (filtered_ && Active()) SortBy(sortNames_);
}

void Dataset::SetFiltered(bool filtered)
{
    if (filtered_ == filtered) return;
    // Set before the rebuild, because Accepts reads it. If the rebuild raises, the flag goes back,
    // to match the view that RebuildView left as it was.
    filtered_ = filtered;
    if (!Active()) return;
    try {
        SortBy(sortNames_);
    } catch (...) {
        filtered_ = !filtered;
        throw;
    }
    First();
}

void Dataset::SetFilterCaseInsensitive(bool caseInsensitive)
{
    filterCaseInsensitive_ = caseInsensitive;
    if (filtered_ && Active()) SortBy(sortNames_);
}

void Dataset::SetOnFilterRecord(std::function<bool(Dataset&)> accept)
{
    onFilterRecord_ = std::move(accept);
    if (filtered_ && Active()) SortBy(sortNames_);
}

// 0 means no current row; row ids start at 1, so it names none.
Bookmark Dataset::GetBookmark() const
{
    CheckActive();
    return cursor_ >= 0 ? view_[static_cast<size_t>(cursor_)]->id : 0;
}

bool Dataset::BookmarkValid(Bookmark bookmark) const
{
    return Active() && bookmark != 0 &&
           std::any_of(view_.begin(), view_.end(), [&](const Row* r) { return r->id == bookmark; });
}

void Dataset::GotoBookmark(Bookmark bookmark)
{
    CheckActive();
    auto found = std::find_if(view_.begin(), view_.end(), [&](const Row* r) { return r->id == bookmark; });
    if (bookmark == 0 || found == view_.end()) Fail("Registro não encontrado");
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    MoveTo(static_cast<int>(found - view_.begin()), false, false);
    Scrolled();
}

// Calls are counted, so pairs can nest and only the outermost EnableControls speaks. Events in
// between are dropped, not kept; the two sent at the end stand for them.
void Dataset::DisableControls()
{
    ++disableCount_;
}

void Dataset::EnableControls()
{
    if (disableCount_ == 0) return;
    if (--disableCount_ == 0) {
        Notify(DataEvent::StateChanged);
        Notify(DataEvent::DataSetChanged);
    }
}

void Dataset::Attach(DataSource* source)
{
    sources_.push_back(source);
}

void Dataset::Detach(DataSource* source)
{
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

// Takes each source off the list before telling it and looks at the list anew each time, since a
// listener may free or re-tie other sources, which then detach themselves here.
void Dataset::ReleaseSources()
{
    while (!sources_.empty()) {
        DataSource* source = sources_.back();
        sources_.pop_back();
        source->DataSetFreed();
    }
}

// Walks a copy but checks the live list before each call, because a handler may free a source or
// tie it to another dataset meanwhile.
void Dataset::Notify(DataEvent event, Field* field)
{
    if (disableCount_ > 0 || sources_.empty()) return;
    std::vector<DataSource*> sources = sources_;
    for (DataSource* source : sources)
        if (std::find(sources_.begin(), sources_.end(), source) != sources_.end()) source->Deliver(event, field);
}

void Dataset::SetCachedUpdates(bool cached)
{
    if (cached == cachedUpdates_) return;
    if (Active()) Fail("Operação não permitida com a consulta aberta");
    cachedUpdates_ = cached;
}

// Looks through rows_, since a deleted row is no longer in view_. An edit not yet posted does not
// count.
bool Dataset::UpdatesPending() const
{
    return std::any_of(rows_.begin(), rows_.end(), [](const auto& r) { return r->status != UpdateStatus::Unmodified; });
}

// Writes the pending rows in stored order, after posting an open edit, but leaves their marks for
// CommitUpdates to clear. So when a write fails or the transaction is rolled back, the changes are
// all still pending and can be applied again.
void Dataset::ApplyUpdates()
{
    CheckActive();
    if (!cachedUpdates_) Fail("Operação não permitida sem atualizações em memória");
    CheckBrowseMode();
    for (auto& row : rows_) {
        switch (row->status) {
        case UpdateStatus::Unmodified: break;
        case UpdateStatus::Modified: WriteRow(UpdateKind::Modify, row->values, row->original); break;
        case UpdateStatus::Inserted: WriteRow(UpdateKind::Insert, row->values, {}); break;
        case UpdateStatus::Deleted: WriteRow(UpdateKind::Delete, row->original, row->original); break;
        }
    }
}

// Writes nothing: it accepts the cached values as the stored ones. The deleted rows it frees are
// not in view_, so the view and cursor stay right without a rebuild. With original emptied,
// OldValue falls back to values.
void Dataset::CommitUpdates()
{
    CheckActive();
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [](const auto& r) { return r->status == UpdateStatus::Deleted; }),
                rows_.end());
    for (auto& row : rows_) {
        row->status = UpdateStatus::Unmodified;
        row->original.clear();
    }
}

// Copies the source's current row over this one, matching data fields by name; fields the source
// lacks keep their values. An edit in progress is discarded and nothing is written. The view is
// not filtered or sorted again, so the row keeps its place.
void Dataset::TakeStoredRow(const Dataset& source)
{
    CheckActive();
    source.CheckActive();
    if (state_ == DatasetState::Insert) Fail("A consulta está em inclusão");
    if (cursor_ < 0 || source.IsEmpty()) Fail("Nenhum registro atual");
    buffer_.reset();
    modified_ = false;
    Row& row = *view_[static_cast<size_t>(cursor_)];
    for (Field* field : fields_.fields_)
        if (field->Kind() == FieldKind::Data)
            if (const Field* stored = source.FindField(field->FieldName()))
                row.values[static_cast<size_t>(field->Index())] = stored->AsVariant();
    row.status = UpdateStatus::Unmodified;
    row.original.clear();
    SetState(DatasetState::Browse);
    CalculateRow(row);
    Notify(DataEvent::DataSetChanged);
}

// Drops the cached insertions and gives changed and deleted rows their original values back. The
// order of rows_ is kept, so a deleted row returns to its old place.
void Dataset::CancelUpdates()
{
    CheckActive();
    Cancel();
    const Row* current = cursor_ >= 0 ? view_[static_cast<size_t>(cursor_)] : nullptr;
    std::vector<std::unique_ptr<Row>> kept;
    for (auto& row : rows_) {
        if (row->status == UpdateStatus::Inserted) {
            // This row is about to be freed, so it cannot be the one to keep; RebuildView then
            // goes by the index.
            if (row.get() == current) current = nullptr;
            continue;
        }
        if (row->status != UpdateStatus::Unmodified) {
            row->values = std::move(row->original);
            row->original.clear();
            row->status = UpdateStatus::Unmodified;
        }
        kept.push_back(std::move(row));
    }
    rows_ = std::move(kept);
    // Emptied before the rebuild, so that view_ holds no pointer to a freed insertion while filter
    // handlers run.
    view_.clear();
    RebuildView(current);
    if (cursor_ >= 0) CalculateRow(*view_[static_cast<size_t>(cursor_)]);
    Notify(DataEvent::DataSetChanged);
}

UpdateStatus Dataset::GetUpdateStatus() const
{
    CheckActive();
    if (state_ == DatasetState::Insert) return UpdateStatus::Inserted;
    return cursor_ >= 0 ? view_[static_cast<size_t>(cursor_)]->status : UpdateStatus::Unmodified;
}

}
