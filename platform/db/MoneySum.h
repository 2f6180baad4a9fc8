#pragma once

#include <functional>
#include <string>

namespace platform::db {

class Dataset;

// The sum of a money column over the rows that take accepts (every row without it), added in
// cents; a null adds nothing. The rows are walked with the controls quiet and the current row
// is kept. A closed or empty dataset sums to 0.
double SumCents(Dataset& rows, const std::string& column, const std::function<bool(Dataset&)>& take = {});

}
