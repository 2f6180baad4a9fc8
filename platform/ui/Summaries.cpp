/*
 * Folds values one at a time into running figures, from which Result picks the one its kind asks
 * for.
 */
#include "platform/ui/Summaries.h"

#include <algorithm>

namespace platform::ui {

void SummaryTotal::Add(const text::Variant& value)
{
    if (value.IsNull() || value.IsEmpty())
        return;
    const double v = kind_ == SummaryKind::Count ? 0 : value.AsFloat();
    // The first value seeds both extremes; starting from 0 would give -3 and -5 a maximum of 0.
    low_ = count_ == 0 ? v : std::min(low_, v);
    high_ = count_ == 0 ? v : std::max(high_, v);
    total_ += v;
    ++count_;
}

double SummaryTotal::Result() const
{
    switch (kind_) {
    case SummaryKind::Sum: return total_;
    case SummaryKind::Count: return count_;
    case SummaryKind::Average: return count_ ? total_ / count_ : 0;
    case SummaryKind::Min: return low_;
    case SummaryKind::Max: return high_;
    }
    return 0;
}

}
