#pragma once

#include "platform/db/engine/Session.h"
#include "platform/db/engine/Tokenizer.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::db::engine {

// The type of a column of a table or view by their SQLite names ("TALVO.ITEM", "EMISSAO").
using ColumnTypeLookup = std::function<FieldType(const std::string& table, const std::string& column)>;

// A result column as the statement's text gives it: its name (alias or column) and the
// type Oracle gives the expression, Unknown where the text does not tell.
struct ResultColumn {
    std::string name;
    FieldType type = FieldType::Unknown;
};

// The columns of a query's select list, typed from the expressions: a DATE column,
// TRUNC and ROUND of a date, date +/- number, GREATEST, LEAST, NVL, DECODE and CASE
// of dates, the date functions, and columns of subqueries and views read again; a number
// literal, a product or quotient, COUNT, SUM and AVG are numbers with decimals.
// An item "*" or "X.*" gives the columns of the subqueries it reads, named.
std::vector<ResultColumn> ResultColumns(const std::vector<Token>& tokens, const ColumnTypeLookup& lookup);

}
