#pragma once

// Statements and Oracle's answers, as text: the values of each row joined by "|",
// rows by ";", NULL as "-".

#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::db::engine::testing {

inline std::string Rows(Session& session, const std::string& sql, const Binds& binds = {})
{
    std::string out;
    for (const auto& row : session.Execute(sql, binds).rows) {
        if (!out.empty())
            out += ';';
        for (std::size_t c = 0; c < row.size(); ++c)
            out += (c ? "|" : "") + (row[c].IsNull() ? std::string("-") : row[c].AsString());
    }
    return out;
}

// The Oracle code a statement raises, or "none".
inline std::string Code(Session& session, const std::string& sql, const Binds& binds = {})
{
    try {
        session.Execute(sql, binds);
    } catch (const OracleError& e) {
        return e.Code();
    }
    return "none";
}

struct Case {
    std::string sql;
    std::string answer;  // rows as Rows() writes them, or the code raised ("ORA-01417")
};

inline void Check(Session& session, const Case& c, const Binds& binds = {})
{
    if (c.answer.rfind("ORA-", 0) == 0)
        EXPECT_EQ(Code(session, c.sql, binds), c.answer) << c.sql;
    else
        EXPECT_EQ(Rows(session, c.sql, binds), c.answer) << c.sql;
}

}
