#pragma once

struct sqlite3;

namespace platform::db::engine {

// The functions behind Oracle's division and analytic counts:
//   ora_divisor(b)             b as a real number; ORA-01476 when it is zero, so a / b never divides as integers;
//   ora_count_distinct(x)      COUNT(DISTINCT x) as an aggregate and as a window function.
void RegisterNumberFunctions(sqlite3* db);

}
