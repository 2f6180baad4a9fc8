#pragma once

#include "platform/db/engine/Tokenizer.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::db::engine {

// An Oracle statement turned into SQLite text.
struct Rewritten {
    std::string sql;
    // Distinct bind names in capitals, in order of first appearance; the text
    // refers to the n-th one as ?n.
    std::vector<std::string> binds;
    // FOR UPDATE or LOCK TABLE: the statement takes the write lock first.
    bool writeLock = false;
    bool nowait = false;
    // LOCK TABLE: nothing runs besides taking the lock.
    bool lockOnly = false;
    // Routines read as TABLE(name(...)): each is the table-valued function RowsModuleName(name).
    std::vector<std::string> rowRoutines;
    // Database links the statement reads through (name@LINK), in capitals.
    std::vector<std::string> links;
};

// The SQLite schema a database link is attached as: "LINK$MASTER".
std::string LinkSchema(const std::string& link);
// A linked site's temporary table holds this session's rows on that site: a temporary table
// of the connection named after its link, "LINK$MASTER.TALVO.T".
std::string LinkTemporaryTable(const std::string& link, const std::string& table);
// Whether a table of a linked site ("MASTER", "TALVO.T") is one of the site's temporary tables.
using LinkTemporary = std::function<bool(const std::string& link, const std::string& table)>;

// What a column's declared type makes of text compared with it.
enum class ColumnKind { NoTable, Missing, Other, Number, Date };
// The kind of a column of a table by their SQLite names ("TALVO.ITEM", "VALOR").
using ColumnLookup = std::function<ColumnKind(const std::string& table, const std::string& column)>;

// True for the host's schema names (TALVO and TALVO_<area>).
bool IsSchemaName(std::string_view upperName);

// The SQLite name of a schema-qualified object: "TALVO_VEN.PEDIDO".
std::string ObjectName(std::string_view schema, std::string_view name);

// The SQLite name of the table-valued function of a routine that returns rows.
std::string RowsModuleName(const std::string& routine);

// Rewrites one Oracle SQL statement (no PL/SQL) for SQLite:
//  - S.T becomes the table "S.T", aliased T when it stands in a FROM list without alias;
//    DELETE without FROM gains it; TALVO.DUAL and SYS.DUAL are DUAL;
//  - DATE '...', TIMESTAMP '...' and EXTRACT(YEAR | MONTH | DAY FROM x) become the engine's functions;
//  - SYSDATE, SYSTIMESTAMP, CURRENT_TIMESTAMP, USER, UID, seq.NEXTVAL / seq.CURRVAL and stored routines
//    (S.F(...), S.PKG.F(...)) become calls of the engine's functions;
//  - '' is NULL; a || b treats NULL as empty; MINUS is EXCEPT;
//  - ORDER BY sorts nulls last ascending and first descending unless stated;
//  - "ROWNUM <= n" / "< n" / "= n" / "> n" / ">= n" as a condition of a WHERE limits the query
//    block, any other ROWNUM numbers the rows, in the order they are read: before ORDER BY,
//    GROUP BY, DISTINCT and aggregates of the same block (which then read them from a subquery);
//  - old-style outer joins (+) in a WHERE become LEFT JOINs (ORA-01417, ORA-01719, ORA-01468,
//    ORA-01416 and ORA-25156 where Oracle refuses them);
//  - a / b never divides as integers and raises ORA-01476 for a zero divisor;
//    COUNT(DISTINCT x) OVER (...) counts the window's distinct values;
//  - a select item that is neither a column nor aliased is named by its own text ("NVL(A,0)");
//  - TABLE(S.PKG.F(...)) over a routine that returns rows reads its rows;
//  - UTL_RAW.CAST_TO_RAW, UTL_RAW.CAST_TO_VARCHAR2 and UTL_ENCODE.BASE64_ENCODE are the engine's functions;
//  - FOR UPDATE [OF ...] [NOWAIT] and LOCK TABLE ... IN ... MODE [NOWAIT] set the lock flags;
//  - a text literal or bind compared with (or assigned to) a NUMBER or DATE column that
//    columns resolves, or standing in its IN list or as a BETWEEN bound, is converted as Oracle does (ora_number_in / ora_date_in), and so is
//    one that is an operand of + - * /.
// isRoutine tells whether a qualified name (in capitals) is a registered routine.
// Unsupported constructs raise OracleError naming them.
//  - S.T@LINK, S.SEQ.NEXTVAL@LINK and S.PKG.F@LINK(...) read the linked site; with site set (a
//    routine called through a link) every schema-qualified table and sequence is the site's;
//    a temporary table of the site is its LinkTemporaryTable when linkTemporary says so.
Rewritten RewriteSql(std::string_view sql, const std::function<bool(const std::string&)>& isRoutine,
                     const ColumnLookup& columns = {});

// The same over tokens already split (the interpreter passes pieces of a block).
Rewritten RewriteTokens(const std::vector<Token>& tokens, const std::function<bool(const std::string&)>& isRoutine,
                        const ColumnLookup& columns = {}, const std::string& site = {},
                        const LinkTemporary& linkTemporary = {});

}
