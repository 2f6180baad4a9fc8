#pragma once

#include "platform/component/Component.h"
#include "platform/db/Field.h"
#include "platform/db/DataType.h"
#include "platform/text/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::db {

class DataSource;
class FilterExpression;
enum class DataEvent;

enum class DatasetState { Inactive, Browse, Edit, Insert, CalcFields, Filter };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
enum class UpdateKind { Modify, Insert, Delete };

struct LocateOptions {
    bool caseInsensitive = false;
    // A text key matches a value that begins with it.
    bool partialKey = false;
};

// Identifies a row for GotoBookmark; 0 is no row. After a reopen a bookmark names the
// row read at the same place.
using Bookmark = std::uint64_t;

// The fields of a dataset in order; names compare without regard to case.
class FieldList {
public:
    int Count() const { return static_cast<int>(fields_.size()); }
    Field& operator[](int index) const;
    Field* Find(const std::string& name) const;
    Field& ByName(const std::string& name) const;

private:
    friend class Dataset;
    std::string Prefix() const;
    const component::Component* owner_ = nullptr;
    std::vector<Field*> fields_;
};

// The shared behaviour of queries, stored procedures and memory tables: fields over
// a buffer of rows held in memory, a cursor, edit states and their events, locate,
// filters, bookmarks, cached updates and the links to data sources. A dataset is a
// component: a form or a data module owns it, finds it by name and frees it.
class Dataset : public component::Component {
public:
    using Event = std::function<void(Dataset&)>;

    explicit Dataset(std::string name = {});
    Dataset(component::Component* AOwner, std::string name);
    ~Dataset() override;

    void Open();
    void Close();
    bool Active() const { return state_ != DatasetState::Inactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    DatasetState State() const { return state_; }

    // Fields defined before opening stay from one opening to the next; the columns of
    // a result that no defined field names get a field of their own while the dataset is open.
    Field& AddField(const std::string& name, DataType type, int size = 0, FieldKind kind = FieldKind::Data);
    FieldList& Fields() { return fields_; }
    const FieldList& Fields() const { return fields_; }
    int FieldCount() const { return fields_.Count(); }
    Field& FieldByName(const std::string& name) const { return fields_.ByName(name); }
    Field* FindField(const std::string& name) const { return fields_.Find(name); }
    text::Variant FieldValue(const std::string& name) const;

    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const;
    int RecordCount() const;
    // 1-based position of the current row among the visible rows; 0 when there is none.
    int RecNo() const;
    void SetRecNo(int recNo);

    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Posts a pending edit when something changed, else cancels it.
    void CheckBrowseMode();
    // A field was written since the edit or insert began.
    bool Modified() const { return modified_; }

    // keyFields "A;B" with one value per field.
    bool Locate(const std::string& keyFields, const std::vector<text::Variant>& values, LocateOptions options = {});
    bool Locate(const std::string& keyField, const text::Variant& value, LocateOptions options = {});
    // The resultField of the first row that matches; Null when none. The cursor stays.
    text::Variant Lookup(const std::string& keyFields, const std::vector<text::Variant>& values,
                         const std::string& resultField);

    // The filter expression: comparisons of fields with literals (= <> < > <= >=,
    // IS [NOT] NULL), AND, OR, NOT and parentheses; a text literal ending in "*"
    // matches the values that begin with it. OnFilterRecord decides too when set.
    void SetFilter(const std::string& expression);
    const std::string& Filter() const { return filterText_; }
    void SetFiltered(bool filtered);
    bool Filtered() const { return filtered_; }
    void SetFilterCaseInsensitive(bool caseInsensitive);
    void SetOnFilterRecord(std::function<bool(Dataset&)> accept);

    // Runs read with the fields showing the visible row recNo (from 1) without moving to it, so
    // other rows can be read while an edit is pending; read gets the row's bookmark.
    void ReadRow(int recNo, const std::function<void(Bookmark)>& read);

    Bookmark GetBookmark() const;
    bool BookmarkValid(Bookmark bookmark) const;
    void GotoBookmark(Bookmark bookmark);

    // Data sources hear nothing until the last EnableControls, which reports the whole change.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // Cached updates: posts and deletes stay in the dataset until ApplyUpdates writes
    // them (they stay pending until CommitUpdates), CancelUpdates undoes them all.
    void SetCachedUpdates(bool cached);
    bool CachedUpdates() const { return cachedUpdates_; }
    bool UpdatesPending() const;
    void ApplyUpdates();
    void CommitUpdates();
    // The current row takes the same-named columns of the source's current row as its stored,
    // unchanged state: a pending edit is dropped and nothing is written.
    void TakeStoredRow(const Dataset& source);
    void CancelUpdates();
    UpdateStatus GetUpdateStatus() const;

    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, OnNewRecord;
    Event BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost;
    Event BeforeCancel, AfterCancel;
    Event BeforeDelete, AfterDelete;
    Event BeforeScroll, AfterScroll;
    Event OnCalcFields;

protected:
    struct Column {
        std::string name;
        DataType type;
        int size;
    };

    // Reads the result: calls SetColumns once and AddRow for every row.
    virtual void OpenCursor() = 0;
    virtual void CloseCursor() {}
    // Writes one change when the dataset does not cache updates, or on ApplyUpdates.
    virtual void WriteRow(UpdateKind kind, const std::vector<text::Variant>& values,
                          const std::vector<text::Variant>& oldValues) = 0;
    // Raises when the dataset cannot take changes.
    virtual void CheckCanModify() const {}

    void SetColumns(const std::vector<Column>& columns);
    // Closes without running any event: the data sources let go of the dataset first,
    // and the handlers' owner may already be gone.
    void CloseOnDestroy();
    // Drops every row; the dataset stays open.
    void RemoveAllRows();
    // Keeps the visible rows ordered by the fields "A;B", ascending; empty keeps the natural order.
    void SortBy(const std::string& fieldNames);
    // Values in column order.
    void AddRow(std::vector<text::Variant>&& values);
    [[noreturn]] void Fail(const std::string& message) const;

private:
    friend class Field;
    friend class DataSource;
    struct Row;

    const text::Variant& CurrentValue(int index) const;
    text::Variant OldValue(int index) const;
    bool FieldModified(int index) const;
    void SetFieldValue(Field& field, const text::Variant& value);
    void CheckActive() const;

    void Attach(DataSource* source);
    void Detach(DataSource* source);
    void ReleaseSources();
    void Notify(DataEvent event, Field* field = nullptr);
    void SetState(DatasetState state);

    void ClearRows();
    void RebuildView(const Row* keep);
    // Whether a row's values come before another's under the index fields.
    std::function<bool(const std::vector<text::Variant>&, const std::vector<text::Variant>&)> SortOrder() const;
    bool Accepts(Row& row);
    // Runs body with the fields reading row in state, then puts both back.
    void OnRow(Row& row, DatasetState state, const std::function<void()>& body);
    void CalculateRow(Row& row);
    void Scrolled();
    void BeginInsert(bool append);
    bool Matches(Row& row, const std::vector<int>& fields, const std::vector<text::Variant>& values,
                 LocateOptions options);
    Row* FindRow(const std::string& keyFields, const std::vector<text::Variant>& values, LocateOptions options);
    std::vector<int> FieldIndexes(const std::string& names) const;
    std::unique_ptr<Row> NewRow();
    void RemoveRow(Row* row);
    void MoveTo(int position, bool bof, bool eof);

    DatasetState state_ = DatasetState::Inactive;
    FieldList fields_;
    std::vector<std::unique_ptr<Field>> ownedFields_;
    int definedFieldCount_ = 0;
    std::vector<int> columnToField_;
    bool directRows_ = true;
    bool hasCalculated_ = false;
    std::string sortNames_;

    std::vector<std::unique_ptr<Row>> rows_;
    std::vector<Row*> view_;
    int cursor_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    std::uint64_t nextRowId_ = 1;

    std::unique_ptr<Row> buffer_;
    int insertAt_ = 0;
    bool modified_ = false;
    std::vector<bool> modifiedFields_;
    Row* calcRow_ = nullptr;

    std::string filterText_;
    std::shared_ptr<FilterExpression> filterTree_;
    bool filtered_ = false;
    bool filterCaseInsensitive_ = false;
    std::function<bool(Dataset&)> onFilterRecord_;

    bool cachedUpdates_ = false;
    int disableCount_ = 0;
    std::vector<DataSource*> sources_;
};

}
