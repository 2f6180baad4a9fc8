#include "hostdb/Fixture.h"
#include "hostdb/HostDb.h"

#include "platform/db/Errors.h"
#include "platform/text/DateTime.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace hostdb {
namespace {

using platform::text::DateTime;

// Rows written to the database since its connection opened: the demo scripts write thousands,
// a copy of the demo image a few.
sqlite3_int64 RowsWritten(platform::db::Session& session)
{
    return sqlite3_total_changes64(session.Handle());
}

// Every table of the database, row by row, each value as text ("NULL" for null).
std::vector<std::vector<std::string>> Contents(platform::db::Session& session)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> tables;
    sqlite3* db = session.Handle();
    const auto each = [&](const std::string& sql, auto&& row) {
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        while (sqlite3_step(statement) == SQLITE_ROW)
            row(statement);
        sqlite3_finalize(statement);
    };
    each("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", [&](sqlite3_stmt* s) {
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    });
    for (const std::string& table : tables)
        each("SELECT * FROM \"" + table + "\"", [&](sqlite3_stmt* s) {
            std::vector<std::string> row{table};
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                const unsigned char* text = sqlite3_column_text(s, i);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            rows.push_back(std::move(row));
        });
    return rows;
}

// A moment as the engine stores it: a day number, or text "YYYY-MM-DD HH:MI:SS"; false for anything else.
bool StoredMoment(const std::string& text, double& days)
{
    static const std::regex moment(R"((\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d).*)");
    static const std::regex dayNumber(R"(\d{5}\.\d+)");
    std::smatch m;
    if (std::regex_match(text, dayNumber)) {
        days = std::stod(text);
        return true;
    }
    if (!std::regex_match(text, m, moment))
        return false;
    const auto n = [&](int i) { return std::stoi(m.str(i)); };
    days = platform::text::EncodeDateTime(n(1), n(2), n(3), n(4), n(5), n(6)).Value();
    return true;
}

// The same rows, but for moments less than `apart` days apart: SYSDATE in the image is when the
// build ran, in the scripts when they ran.
void ExpectSameRows(const std::vector<std::vector<std::string>>& image, const std::vector<std::vector<std::string>>& scripts,
                    double apart)
{
    ASSERT_EQ(image.size(), scripts.size());
    for (std::size_t r = 0; r < image.size(); ++r) {
        ASSERT_EQ(image[r].size(), scripts[r].size()) << image[r][0];
        for (std::size_t c = 0; c < image[r].size(); ++c) {
            double a = 0, b = 0;
            if (image[r][c] != scripts[r][c] && !(StoredMoment(image[r][c], a) && StoredMoment(scripts[r][c], b) &&
                                                  std::fabs(b - a) < apart))
                ADD_FAILURE() << image[r][0] << " row " << r << " column " << c << ": " << image[r][c]
                              << " against " << scripts[r][c];
        }
    }
}

bool ABuiltImageHasTheStamp(const std::string& stamp)
{
    const std::vector<DemoImage> images = BuiltDemoImages();
    return std::any_of(images.begin(), images.end(), [&](const DemoImage& i) { return i.stamp == stamp; });
}

// For the tests' user and for the host's, each with an image of its own.
TEST(DemoImage, IsTheScriptsRowsAndServesOnlyTheSessionItWasMadeFor)
{
    ASSERT_EQ(BuiltDemoImages().size(), kDemoImageUsers.size());
    for (std::size_t i = 0; i < kDemoImageUsers.size(); ++i) {
        const std::string& user = kDemoImageUsers[i];
        Fixture scripted(user);
        RunDemoScripts(scripted.Session());
        ASSERT_GT(RowsWritten(scripted.Session()), 1000);

        Fixture loaded(user);
        const std::string stamp = DemoStamp(loaded.Session());
        // The build's day decides whether the image is today's; its user is the one it was made for.
        EXPECT_NE(std::string(BuiltDemoImages()[i].stamp).find("|" + user + "|"), std::string::npos)
            << BuiltDemoImages()[i].stamp;
        const bool sameStamp = ABuiltImageHasTheStamp(stamp);
        LoadDemo(loaded.Session());
        // On the image's day a copy (it writes only the bookkeeping of its temporary tables); on any
        // other the scripts run.
        if (sameStamp)
            EXPECT_LT(RowsWritten(loaded.Session()), RowsWritten(scripted.Session()) / 100) << "user '" << user << "'";
        else
            EXPECT_EQ(RowsWritten(loaded.Session()), RowsWritten(scripted.Session())) << "user '" << user << "'";
        ExpectSameRows(Contents(loaded.Session()), Contents(scripted.Session()), 1.0);
        EXPECT_EQ(DemoStamp(loaded.Session()), DemoStamp(scripted.Session()));
    }
}

TEST(DemoImage, AStampOfAnotherDayOrUserOrAnInstalledClockIsNotUsed)
{
    const platform::text::SettableClock tomorrow(platform::text::Now() + 1.0);
    const platform::text::SettableClock anHourAgo(platform::text::Now() - 1.0 / platform::text::kHoursPerDay);
    struct Case {
        const char* what;
        const char* user;
        const platform::text::Clock* clock;
    };
    const Case cases[] = {{"the next day", "TALVO", &tomorrow}, {"another user", "ANA", nullptr},
                          {"a clock a test installed", "TALVO", &anHourAgo}};
    for (const Case& c : cases) {
        Fixture loaded(c.user);
        Fixture scripted(c.user);
        for (Fixture* db : {&loaded, &scripted})
            if (c.clock)
                (*db)->SetServerClock(c.clock);
        LoadDemo(loaded.Session());
        RunDemoScripts(scripted.Session());
        EXPECT_EQ(RowsWritten(loaded.Session()), RowsWritten(scripted.Session())) << c.what << ": the scripts ran";
        // On a clock that stands still the scripts write the same moments twice.
        if (c.clock)
            ExpectSameRows(Contents(loaded.Session()), Contents(scripted.Session()), 0.0);
    }
    EXPECT_FALSE(ABuiltImageHasTheStamp([&] {
        Fixture db;
        db->SetServerClock(&tomorrow);
        return DemoStamp(db.Session());
    }()));
}

TEST(DemoImage, ADatabaseWrittenOrChangedSinceItOpenedKeepsWhatWasWritten)
{
    Fixture written;
    written->Execute("INSERT INTO TALVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9101, 1)");
    LoadDemo(written.Session());
    EXPECT_EQ(written->Execute("SELECT COUNT(*) FROM TALVO.CLAUSULA_IN WHERE CHAVE = 9101").rows[0][0].AsInteger(), 1);

    Fixture changed;
    changed->Execute("CREATE TABLE TALVO.DEMO_IMAGEM_TESTE (A NUMBER)");
    LoadDemo(changed.Session());
    EXPECT_EQ(changed->Execute("SELECT COUNT(*) FROM TALVO.DEMO_IMAGEM_TESTE").rows[0][0].AsInteger(), 0);

    // A second load on a demo database runs the scripts, which refuse the rows already there.
    Fixture twice;
    LoadDemo(twice.Session());
    EXPECT_THROW(LoadDemo(twice.Session()), platform::db::OracleError);
}

}
}
