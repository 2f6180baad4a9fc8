#include "host/HostSession.h"

#include "hostdb/Fixture.h"

#include <gtest/gtest.h>

using talvo::host::LoadedLibrary;
using talvo::host::SessionChoice;

namespace {

std::vector<std::string> SessionRows(platform::db::Session& session)
{
    std::vector<std::string> rows;
    for (const auto& row : session.Execute("SELECT NAME, C_VALUE FROM TALVO.TALVO_SESSION ORDER BY N_VALUE").rows)
        rows.push_back(row[0].AsString() + "=" + platform::text::VarToStr(row[1]));
    return rows;
}

}

TEST(HostRoad, SessionRowsCarryThePrefixInTheOrderTheLibraryInstallsThem)
{
    hostdb::Fixture db("OPERADOR");
    talvo::host::WriteSessionRows(db.Session(), SessionChoice{"srv", "OPERADOR", 2, 3});
    EXPECT_EQ(SessionRows(db.Session()),
              (std::vector<std::string>{"*BDE*SERVER NAME=srv", "*BDE*USER NAME=OPERADOR", "*BDE*LANGUAGE=3",
                                        "*BDE*DEFAULT COMPANY=2"}));
    EXPECT_EQ(db->PackageValue("TALVO.PKG_TALVO.EMPRESA").AsInteger(), 2);
}

TEST(HostRoad, TheLoadedLibraryTakesTheSessionRowsAndKeepsTheHostsCompany)
{
    hostdb::Fixture db("OPERADOR");
    db.Insert("TALVO.TALVO_SESSION", {{"NAME", "HOST ONLY"}, {"C_VALUE", "x"}, {"N_VALUE", 0}});
    talvo::host::WriteSessionRows(db.Session(), SessionChoice{"srv", "OPERADOR", 2, 1});
    {
        LoadedLibrary library(TALVO_LIBRARY_FILE);
        library.DBSync(db.Session());
        EXPECT_EQ(SessionRows(db.Session()), (std::vector<std::string>{"HOST ONLY=x"}));
        library.LibExit();
    }
    EXPECT_EQ(db->PackageValue("TALVO.PKG_TALVO.EMPRESA").AsInteger(), 2);
}
