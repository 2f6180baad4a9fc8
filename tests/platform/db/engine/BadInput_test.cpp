#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>

namespace platform::db::engine {
namespace {

using text::Variant;

class BadInput : public ::testing::Test {
protected:
    // The error of a statement, "none" when it runs.
    std::string Error(const std::string& sql, Binds binds = {})
    {
        try {
            session.ExecuteInOut(sql, binds);
        } catch (const OracleError& e) {
            return e.what();
        } catch (const std::exception& e) {
            return std::string("not an Oracle error: ") + e.what();
        }
        return "none";
    }

    static std::string Repeat(const std::string& text, int times)
    {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += text;
        return out;
    }

    Session session{":memory:"};
};

TEST_F(BadInput, DeepNestingIsAClearError)
{
    for (const auto& [open, close] : {std::pair<std::string, std::string>{"BEGIN ", "END; "},
                                      {"IF 1 = 1 THEN ", "END IF; "},
                                      {"LOOP ", "EXIT; END LOOP; "}}) {
        const std::string deep = "BEGIN " + Repeat(open, 6000) + "NULL; " + Repeat(close, 6000) + "END;";
        EXPECT_EQ(Error(deep).substr(0, 32), "ORA-06550: PLS-00123: program to") << open;
        const std::string fine = "BEGIN " + Repeat(open, 200) + "NULL; " + Repeat(close, 200) + "END;";
        EXPECT_EQ(Error(fine), "none") << open;
    }
}

TEST_F(BadInput, TextResultsObeyOraclesLimits)
{
    const std::pair<std::string, std::string> lengths[] = {
        {"SELECT LENGTH(RPAD('x', 1000000000, 'y')) FROM DUAL", "4000"},
        {"SELECT LENGTH(LPAD('x', 99999999999999999999)) FROM DUAL", "4000"},
        {"SELECT LENGTH(RPAD('ç', 5000, 'ã')) FROM DUAL", "2000"},
        {"SELECT LENGTH(RPAD('x', -5)) FROM DUAL", "<null>"},
    };
    for (const auto& [sql, length] : lengths) {
        const Variant v = session.Execute(sql).rows.at(0).at(0);
        EXPECT_EQ(v.IsNull() ? "<null>" : v.AsString(), length) << sql;
    }
    EXPECT_EQ(Error("SELECT RPAD('x', 4000, 'x') || 'y' FROM DUAL"),
              "ORA-01489: result of string concatenation is too long");

    Binds binds{{"N", Variant::Null()}};
    session.ExecuteInOut("DECLARE v VARCHAR2(32767); BEGIN v := RPAD('x', 40000, 'x'); :N := LENGTH(v); END;", binds);
    EXPECT_EQ(binds[0].value.AsInteger(), 32767);
    EXPECT_EQ(Error("DECLARE v VARCHAR2(32767); BEGIN v := RPAD('x', 32767, 'x') || 'y'; END;"),
              "ORA-06502: PL/SQL: numeric or value error: character string buffer too small");
    EXPECT_EQ(Error("DECLARE v VARCHAR2(3); BEGIN v := 'abcd'; END;"),
              "ORA-06502: PL/SQL: numeric or value error: character string buffer too small");
    EXPECT_EQ(Error("DECLARE v NUMBER(3,1) := 99.95; BEGIN NULL; END;"),
              "ORA-06502: PL/SQL: numeric or value error: number precision too large");
    binds = {{"N", Variant::Null()}};
    session.ExecuteInOut("DECLARE v NUMBER(5,2); t VARCHAR2(4) := 'ação'; BEGIN v := 1.005; :N := v; END;", binds);
    EXPECT_EQ(binds[0].value.AsFloat(), 1.01);
}

TEST_F(BadInput, EveryErrorIsAnOracleErrorAndHandlersCatchIt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"CREATE SEQUENCE TALVO.SQ_X START WITH 99999999999999999999999", "ORA-01426: numeric overflow"},
        {"CREATE SEQUENCE TALVO.SQ_Y INCREMENT BY 1.5", "ORA-01722: invalid number"},
        {"BEGIN RAISE_APPLICATION_ERROR(NULL, 'x'); END;",
         "ORA-21000: error number argument to raise_application_error of  is out of range"},
        {"BEGIN RAISE_APPLICATION_ERROR(-1, 'x'); END;",
         "ORA-21000: error number argument to raise_application_error of -1 is out of range"},
        {"SELECT * FROM TALVO.NADA", "ORA-00942: table or view \"TALVO\".\"NADA\" does not exist"},
        {"SELECT TO_CHAR(1e300) FROM DUAL", "ORA-01426: numeric overflow"},
        {"SELECT POWER(10, 400) FROM DUAL", "ORA-01426: numeric overflow"},
        {"SELECT 1e308 * 10 FROM DUAL", "ORA-01426: numeric overflow"},
        {"SELECT TO_NUMBER('1e999') FROM DUAL", "ORA-01426: numeric overflow"},
        {"SELECT TO_DATE('01/01/0000') FROM DUAL", "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"SELECT ADD_MONTHS(SYSDATE, 1e9) FROM DUAL",
         "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"SELECT SYSDATE + 1e9 FROM DUAL", "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"SELECT LAST_DAY(1e12) FROM DUAL", "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"SELECT CHR(-1) FROM DUAL", "ORA-01428: argument '-1' is out of range"},
    };
    for (const auto& [sql, error] : cases)
        EXPECT_EQ(Error(sql), error) << sql;

    Binds binds{{"R", Variant::Null()}};
    session.ExecuteInOut("BEGIN RAISE_APPLICATION_ERROR(NULL, 'x'); EXCEPTION WHEN OTHERS THEN :R := SQLCODE; END;",
                         binds);
    EXPECT_EQ(binds[0].value.AsInteger(), -21000);
    session.ExecuteInOut("BEGIN :R := RPAD('x', 32767, 'x') || 'y'; EXCEPTION WHEN VALUE_ERROR THEN :R := 'value'; END;",
                         binds);
    EXPECT_EQ(binds[0].value.AsString(), "value");
}

}
}
