#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::db::engine {

// Splits a script as SQL*Plus does: ';' at the end of a statement ends it; a
// PL/SQL block (DECLARE, BEGIN, CREATE [OR REPLACE] PROCEDURE/FUNCTION/PACKAGE/
// TRIGGER) runs to a line holding only '/'; a '/' line also ends a pending
// statement. Statements come back without their ending ';' (blocks keep theirs).
std::vector<std::string> SplitScript(std::string_view script);

// Folds each ALTER TABLE t ADD of a table that an earlier statement creates (CREATE
// TABLE t (...), not dropped since) into that CREATE TABLE, so that a schema whose
// tables are completed by later files builds each table once: SQLite reads its whole
// schema again after every added column.
std::vector<std::string> FoldAddedColumns(std::vector<std::string> statements);

}
