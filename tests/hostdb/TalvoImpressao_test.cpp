/*
 * Checks two text functions used from SQL: the search for a dash in a title number, and the text
 * shown for a state registration.
 */
#include "hostdb/Fixture.h"

#include <gtest/gtest.h>

namespace hostdb {
namespace {

TEST(TalvoImpressao, PositionOfTheDashAndTheTitleTailItGives)
{
    Fixture db;
    struct Caso { const char* numero; const char* pos; const char* renumerado; };
    // Positions count from 1, and a missing dash gives the length plus one: "55" gives 3. SUBSTR
    // from there is empty, so the new number 1001 gets no tail, while "55-12" keeps "-12".
    for (const Caso c : {Caso{"55-1", "3", "1001-1"}, {"55-12", "3", "1001-12"}, {"55", "3", "1001"},
                         {"12345", "6", "1001"}}) {
        const auto r = db->Execute("SELECT TALVO.POS(:n, '-'), 1001 || SUBSTR(:n, TALVO.POS(:n, '-')) FROM DUAL",
                                   {{"n", c.numero}});
        EXPECT_EQ(r.rows.at(0)[0].AsString(), c.pos) << c.numero;
        EXPECT_EQ(r.rows.at(0)[1].AsString(), c.renumerado) << c.numero;
    }
    EXPECT_TRUE(db->Execute("SELECT TALVO.POS(NULL, '-') FROM DUAL").rows.at(0)[0].IsNull());
}

TEST(TalvoImpressao, RegistrationAsStoredOrIsento)
{
    Fixture db;
    const auto r = db->Execute("SELECT talvo.formata_rg_inscricao('110042490114', 'J', 'SP'),"
                               "       talvo.formata_rg_inscricao('', 'F', 'MS') FROM DUAL");
    EXPECT_EQ(r.rows.at(0)[0].AsString(), "110042490114");
    EXPECT_EQ(r.rows.at(0)[1].AsString(), "ISENTO");
}

}
}
