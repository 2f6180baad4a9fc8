/*
 * Checks that dividing whole numbers keeps the fraction, that null operands give null and that a
 * zero divisor raises ORA-01476, in queries and in blocks.
 */
#include "EngineCases.h"

namespace platform::db::engine {
namespace {

using testing::Case;
using text::Variant;

TEST(Division, DividesAsOraclesNumber)
{
    Session session(":memory:");
    // The row with B = 0 makes A / B fail for the whole table, while the WHERE B > 0 case must
    // skip it before dividing.
    session.ExecuteScript("CREATE TABLE TALVO_VEN.Q (A NUMBER(6), B NUMBER(6));\n"
                          "INSERT INTO TALVO_VEN.Q VALUES (10, 4);\n"
                          "INSERT INTO TALVO_VEN.Q VALUES (9, 0);\n");
    const Case cases[] = {
        {"SELECT 10 / 4 FROM DUAL", "2,5"},
        {"SELECT TRUNC(10 / 3, 2) FROM DUAL", "3,33"},
        {"SELECT 7 / 2 * 2, 2 * 3 / 4, 100 / 5 / 2, 10 / -4, -10 / (2 + 2) FROM DUAL", "7|1,5|10|-2,5|-2,5"},
        {"SELECT A / B FROM TALVO_VEN.Q WHERE B > 0", "2,5"},
        {"SELECT A FROM TALVO_VEN.Q WHERE A / 4 = 2.5", "10"},
        {"SELECT 1 / NULL, NULL / 2 FROM DUAL", "-|-"},
        {"SELECT 1 / 0 FROM DUAL", "ORA-01476"},
        {"SELECT A / B FROM TALVO_VEN.Q", "ORA-01476"},
        {"SELECT 10 / ROUND(0.4) FROM DUAL", "ORA-01476"},
    };
    for (const Case& c : cases)
        testing::Check(session, c);
}

TEST(Division, ZeroDivisorInABlockIsCaughtByOthers)
{
    Session session(":memory:");
    Binds binds{{"R", Variant::Null()}};
    // :R holds 2.5 when 1 / x fails; the handler then replaces it with SQLCODE, the negative error
    // number.
    session.ExecuteInOut("DECLARE x NUMBER := 0; BEGIN :R := 10 / 4; :R := :R + 1 / x; "
                         "EXCEPTION WHEN OTHERS THEN :R := SQLCODE; END;",
                         binds);
    EXPECT_EQ(binds[0].value.AsInt64(), -1476);
    // Without a handler, an error in an IF condition leaves the block with its own code.
    EXPECT_EQ(testing::Code(session, "BEGIN IF 1 / 0 > 1 THEN NULL; END IF; END;"), "ORA-01476");
}

}
}
