/*
 * Reads one fixture for each of the layouts 4.00, 3.10 and 2.00 and compares the same summary
 * fields for all three, so a field that one layout's binding misses shows up under that fixture's
 * name.
 */
#include "fiscal_xml/NFeSummary.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

namespace {

TEST(NFeSummaryLayouts, EachVersionIsReadThroughItsOwnBinding)
{
    struct Case {
        const char* fixture;
        const char* versao;
        const char* chave;
        const char* dhEmi;
        const char* emitDoc;
        std::size_t items;
        const char* lastGroup;
        const char* lastCST;
        const char* vNF;
    };
    // The group does not settle the code by itself: ICMS40 comes with 41 in the 2.00 file. The
    // issuer in the 3.10 file has an 11-digit number, a CPF, not a CNPJ.
    const Case cases[] = {
        {"nfe400_fixture.xml", "4.00", "35240199999999000191550010000012341000012345", "2024-01-15T10:30:00-03:00",
         "99999999000191", 2, "ICMSSN102", "102", "2760.00"},
        {"nfe310_fixture.xml", "3.10", "41170377777777000155550020000456781000045678", "2017-03-20T08:15:00-03:00",
         "98765432100", 3, "ICMSSN101", "101", "30550.75"},
        // A 2.00 document that dates its issue as dEmi has no dhEmi.
        {"nfe200_fixture.xml", "2.00", "50120566666666000122550010000078901000078905", "",
         "66666666000122", 2, "ICMS40", "41", "4200.00"},
    };
    for (const auto& c : cases) {
        const fiscal_xml::NFeSummary s =
            fiscal_xml::ReadNFeSummary(std::string(talvo::test::SourcePath("tests/fiscal_xml")) + "/" + c.fixture);
        EXPECT_EQ(s.versao, c.versao) << c.fixture;
        EXPECT_EQ(s.chave, c.chave) << c.fixture;
        EXPECT_EQ(s.dhEmi, c.dhEmi) << c.fixture;
        EXPECT_EQ(s.emitDoc, c.emitDoc) << c.fixture;
        // Must stop the test on a wrong count, since back() on an empty list is undefined.
        ASSERT_EQ(s.items.size(), c.items) << c.fixture;
        EXPECT_EQ(s.items.back().icmsGroup, c.lastGroup) << c.fixture;
        EXPECT_EQ(s.items.back().icmsCST, c.lastCST) << c.fixture;
        EXPECT_EQ(s.vNF, c.vNF) << c.fixture;
    }
}

}
