/*
 * Supplies the columns and the sort order of a dataset whose rows live only in memory. Row storage
 * and navigation come from Dataset, and copying uses its ordinary Append and Post. The index
 * fields are remembered here so that they can be applied again after each opening or bulk copy.
 */
#include "platform/db/MemTable.h"

namespace platform::db {

MemTable::~MemTable()
{
    // Called here because virtual calls made from the base destructor would no longer reach this
    // class's overrides.
    CloseOnDestroy();
}

void MemTable::OpenCursor()
{
    std::vector<Column> columns;
    for (int i = 0; i < FieldCount(); ++i) {
        const Field& field = Fields()[i];
        // Calculated and lookup fields get no stored column.
        if (field.Kind() == FieldKind::Data) columns.push_back({field.FieldName(), field.DataType(), field.Size()});
    }
    SetColumns(columns);
    SortBy(indexFieldNames_);
}

void MemTable::EmptyTable()
{
    RemoveAllRows();
}

void MemTable::SetIndexFieldNames(const std::string& fieldNames)
{
    indexFieldNames_ = fieldNames;
    SortBy(fieldNames);
}

void MemTable::CopyFromDataSet(Dataset& source, bool byPosition)
{
    if (FieldCount() == 0 && !Active()) {
        for (int i = 0; i < source.FieldCount(); ++i) {
            const Field& field = source.Fields()[i];
            if (field.Kind() == FieldKind::Data) AddField(field.FieldName(), field.DataType(), field.Size());
        }
    }
    if (!Active()) Open();
    Bookmark position = source.GetBookmark();
    source.DisableControls();
    DisableControls();
    // Sorted once at the end rather than after every row.
    SortBy({});
    try {
        for (source.First(); !source.Eof(); source.Next()) {
            Append();
            for (int i = 0; i < FieldCount(); ++i) {
                Field& target = Fields()[i];
                if (target.Kind() != FieldKind::Data) continue;
                // By position, a target field beyond the source's last one has no partner; by
                // name, one may not be found. Such a field keeps what Append gave it.
                Field* from = byPosition ? (i < source.FieldCount() ? &source.Fields()[i] : nullptr)
                                         : source.FindField(target.FieldName());
                if (from) target.SetAsVariant(from->AsVariant());
            }
            Post();
        }
        if (source.BookmarkValid(position)) source.GotoBookmark(position);
    } catch (...) {
        // Sort order and both control locks are restored before the error goes on, since each
        // DisableControls needs its EnableControls.
        SortBy(indexFieldNames_);
        EnableControls();
        source.EnableControls();
        throw;
    }
    SortBy(indexFieldNames_);
    EnableControls();
    source.EnableControls();
}

}
