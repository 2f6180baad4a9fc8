#pragma once

struct sqlite3;

namespace platform::db::engine {

// The functions behind Oracle's division, analytic counts and joined lists:
//   ora_divisor(b)             b as a real number; ORA-01476 when it is zero, so a / b never divides as integers;
//   ora_count_distinct(x)      COUNT(DISTINCT x) as an aggregate and as a window function;
//   ora_listagg(x[, sep])      LISTAGG(x, sep) WITHIN GROUP (ORDER BY x), ora_listagg_distinct with DISTINCT.
void RegisterNumberFunctions(sqlite3* db);

}
