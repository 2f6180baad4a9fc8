/*
 * Adds up a money column by walking the dataset's own cursor, skipping nulls before the caller's
 * filter is asked.
 */
#include "platform/db/MoneySum.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/text/Money.h"

#include <cstdint>

namespace platform::db {

namespace {

// The controls hear the walk once, when it ends, also when a row fails.
class QuietControls {
public:
    explicit QuietControls(Dataset& rows) : rows_(rows) { rows_.DisableControls(); }
    ~QuietControls() { rows_.EnableControls(); }
    QuietControls(const QuietControls&) = delete;
    QuietControls& operator=(const QuietControls&) = delete;

private:
    Dataset& rows_;
};

}

double SumCents(Dataset& rows, const std::string& column, const std::function<bool(Dataset&)>& take)
{
    if (!rows.Active() || rows.IsEmpty())
        return 0;
    // Whole cents keep binary rounding errors from piling up: 0.10 and 0.20 add as 10 + 20 = 30.
    std::int64_t cents = 0;
    // Declared before the walk and released on return, so the controls wake after the bookmark has
    // been restored.
    const QuietControls quiet(rows);
    const Bookmark mark = rows.GetBookmark();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const Field& value = rows.FieldByName(column);
        if (!value.IsNull() && (!take || take(rows)))
            cents += text::ToCents(value.AsFloat());
    }
    if (rows.BookmarkValid(mark))
        rows.GotoBookmark(mark);
    return text::FromCents(cents);
}

}
