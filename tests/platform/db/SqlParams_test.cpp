/*
 * Checks two pieces that work on SQL text: the scan that finds parameter names, and the list of
 * lines a statement is kept in. The scan is driven by a table of statements paired with the names
 * expected from them. The list tests edit a StringList, count its OnChange calls and compare the
 * joined text, in which every line ends with a newline, the last one too.
 */
#include "platform/db/SqlParams.h"
#include "platform/db/StringList.h"

#include <gtest/gtest.h>

using namespace platform::db;

TEST(SqlParams, NamesOutsideLiteralsAndComments)
{
    struct Case {
        const char* sql;
        std::vector<std::string> names;
    };
    // Names come back in order of first appearance, and a repeat is dropped even in another case:
    // :Empresa, :EMPRESA gives just "Empresa". A colon inside a literal, a quoted identifier or a
    // comment starts no name, and neither do := and ::.
    const Case cases[] = {
        {"select * from t where a = :a and b = :B", {"a", "B"}},
        {"select * from t where a = :1 and b = :2 or c = :1", {"1", "2"}},
        {"select to_char(sysdate, 'HH24:MI:SS') from dual where x = :x", {"x"}},
        {"select 'it''s :not' from t where y = :y", {"y"}},
        {"select \"weird:name\" from t", {}},
        {"select a -- :commented\nfrom t where b = :b", {"b"}},
        {"select a /* :P and\n :Q */ from t where c = :c", {"c"}},
        {"select a from t where b = '::x' and c = a::b", {}},
        {"begin v := :val; :out := v; end;", {"val", "out"}},
        {"select :Empresa, :EMPRESA from dual", {"Empresa"}},
        {"select :nome_ação from dual", {"nome_ação"}},
        {"select 1 from dual where 'unterminated :x", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseSqlParams(c.sql), c.names) << c.sql;
}

TEST(StringList, AddStringsAppendsTheLinesInOrderWithOneChange)
{
    StringList sql{"select a"};
    int changes = 0;
    sql.OnChange = [&] { ++changes; };
    sql.AddStrings({"  from t", " where a = :a"});
    EXPECT_EQ(sql.Text(), "select a\n  from t\n where a = :a\n");
    EXPECT_EQ(changes, 1);
}

TEST(StringList, SetStringsReplacesTheLinesWithOneChange)
{
    StringList sql{"select a", "  from t"};
    int changes = 0;
    sql.OnChange = [&] { ++changes; };
    sql.SetStrings({"select b", "  from u"});
    EXPECT_EQ(sql.Text(), "select b\n  from u\n");
    sql.SetStrings(std::vector<std::string>{"select " + std::string("c")});
    EXPECT_EQ(sql.Text(), "select c\n");
    EXPECT_EQ(changes, 2);
}

TEST(StringList, LinesAndText)
{
    StringList sql;
    int changes = 0;
    sql.OnChange = [&] { ++changes; };
    sql.Add("select *");
    sql.Add("from t");
    sql.Add("/* Clausula WHERE */");
    sql.Add("/* Clausula ORDER BY */");
    sql.Add("ORDER BY \"A\"");
    EXPECT_EQ(sql.Text(), "select *\nfrom t\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"A\"\n");
    EXPECT_EQ(sql.IndexOf("FROM T"), 1);
    EXPECT_EQ(sql.Find("/* Clausula ORDER BY */"), 3);
    EXPECT_EQ(sql.Find("nothing"), -1);

    // A count past the end is cut to what is there: of five lines, 3 and 4 go and three stay.
    sql.Delete(3, 100);
    EXPECT_EQ(sql.Count(), 3);
    sql.Insert(1, "  , b");
    EXPECT_EQ(sql[1], "  , b");
    sql.Set(0, "select a");
    EXPECT_THROW(sql.Delete(5), std::exception);
    // Five Adds, one Delete, one Insert and one Set make 8; the Delete that threw reports no
    // change.
    EXPECT_EQ(changes, 8);

    sql.SetText("one\r\ntwo\nthree\n");
    EXPECT_EQ(sql.Count(), 3);
    EXPECT_EQ(sql[2], "three");
    sql.SetText("a\n\nb");
    EXPECT_EQ(sql.Text(), "a\n\nb\n");
}

TEST(StringList, NameValueLinesIgnoreCase)
{
    StringList params{"SERVER NAME=host", "user name=TALVO", "LANGUAGE=3"};
    EXPECT_EQ(params.Value("Server Name"), "host");
    EXPECT_EQ(params.Value("USER NAME"), "TALVO");
    EXPECT_EQ(params.Value("PASSWORD"), "");
    // The value may itself contain '=', so a line has to be split at its first one.
    params.SetValue("PASSWORD", "x=y");
    EXPECT_EQ(params.Value("password"), "x=y");
    params.SetValue("language", "1");
    EXPECT_EQ(params[2], "language=1");
    EXPECT_EQ(params.Name(0), "SERVER NAME");
}
