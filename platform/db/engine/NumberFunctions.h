#pragma once

struct sqlite3;

namespace platform::db::engine {

// The functions behind Oracle's NUMBER arithmetic, totals, analytic counts and joined lists:
//   ora_add(a, b, ...), ora_mul(a, b), ora_div(a, b)   a + b + ..., a * b, a / b in decimals (Format.h's DecimalSum, ...);
//                              integers stay integers, a / b never divides as integers, ORA-01476 for a zero divisor;
//   ora_sum(x), ora_avg(x)     SUM and AVG in decimals, as aggregates and as window functions;
//   ora_count_distinct(x)      COUNT(DISTINCT x) as an aggregate and as a window function;
//   ora_listagg(x[, sep])      LISTAGG(x, sep) WITHIN GROUP (ORDER BY x), ora_listagg_distinct with DISTINCT.
void RegisterNumberFunctions(sqlite3* db);

}
