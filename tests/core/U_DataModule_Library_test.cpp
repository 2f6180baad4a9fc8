/*
 * Tests how the library gets its database connection. In DBSyncTest the host hands over its own
 * session: DBSync adopts it, turns the prefixed session rows into connection parameters and a
 * language, and runs no connect statements on it. In AfterConnectTest no DBSync happens, so the
 * first query opened makes the library connect by itself and then set the role, the NLS parameters
 * and the company. Counters wrapped around host routines show which statements ran.
 */
#include "CoreFixture.h"

#include "core/U_Erro.h"
#include "core/U_TALVO.h"
#include "hostdb/HostDb.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"

using platform::db::Session;
using platform::text::Variant;

namespace {

// Counts the calls of a host routine, keeping what it does.
void CountCalls(Session& session, const std::string& name, int& calls)
{
    // The routine is copied, its body wrapped and the copy registered under the same name, so
    // later calls pass through the counter. The name must be registered beforehand, and calls is
    // held by reference, so it must outlive the last call on the session.
    platform::db::engine::Routine routine = *session.Routines().Find(name);
    auto body = routine.body;
    routine.body = [body, &calls](Session& s, std::vector<Variant>& args) {
        ++calls;
        return body(s, args);
    };
    session.Routines().Register(routine);
}

// N_VALUE decides the order in which DBSync installs the rows, not the order of insertion.
void SessionRow(hostdb::Fixture& db, const std::string& name, const Variant& value, int order)
{
    db.Insert("TALVO.TALVO_SESSION", {{"NAME", name}, {"C_VALUE", value}, {"N_VALUE", order}});
}

}

using DBSyncTest = CoreTest;

TEST_F(DBSyncTest, SessionRowsInstallInOrderAndOnlyPrefixedRowsAreDeleted)
{
    // Rows go in as 2, 1, 0, 3 and must come out as 1, 2, 3. In the last one both prefixes are cut
    // from the name, so *BDE*A*BDE*B becomes AB, and its null value becomes an empty one. The row
    // without the prefix is neither installed nor deleted.
    SessionRow(db, "*BDE*SERVER NAME", "srv", 2);
    SessionRow(db, "*BDE*LANGUAGE", "3", 1);
    SessionRow(db, "OTHER", "kept", 0);
    SessionRow(db, "*BDE*A*BDE*B", Variant::Null(), 3);
    Q77301_XK50212::DBSync(nullptr, &db.Session(), nullptr);

    EXPECT_EQ(Database1().Params.Lines(), (std::vector<std::string>{"LANGUAGE=3", "SERVER NAME=srv", "AB="}));
    const auto rows = db->Execute("SELECT NAME, C_VALUE FROM TALVO.TALVO_SESSION");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0].AsString(), "OTHER");
    EXPECT_EQ(Database1().Handle(), &db.Session());
}

TEST_F(DBSyncTest, LanguageComesFromTheSessionRowsWithPortugueseByDefault)
{
    struct Case {
        const char* value;
        int language;
    };
    // Only 1, 2 and 3 are taken as languages. Text that is no number, numbers outside that range
    // and a missing row, written as nullptr, all give 1 without raising an error.
    const Case cases[] = {{"3", 3}, {"2", 2}, {"1", 1}, {"x", 1}, {"0", 1}, {"4", 1}, {"-2", 1}, {nullptr, 1}};
    for (const Case& c : cases) {
        platform::ui::App().Languages().SetActiveLanguage(2);
        if (c.value)
            SessionRow(db, "*BDE*LANGUAGE", c.value, 1);
        EXPECT_NO_THROW(Q77301_XK50212::DBSync(nullptr, &db.Session(), nullptr)) << (c.value ? c.value : "none");
        EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.ActiveLanguage(), c.language) << (c.value ? c.value : "none");
        EXPECT_EQ(Database1().Handle(), &db.Session());
    }
    // The last case had no session row, so an empty list also shows that DBSync drops the
    // parameters of the previous binding.
    EXPECT_EQ(Database1().Params.Count(), 0);
}

TEST_F(DBSyncTest, RunsNoRoleNlsOrCompanyStatementOnTheHostsSession)
{
    int nls = 0;
    int empresa = 0;
    CountCalls(db.Session(), "TALVO.SET_NLS_PARAMETERS", nls);
    CountCalls(db.Session(), "TALVO.PKG_TALVO.SET_EMPRESA", empresa);
    // The host is in company 2 while the session row asks for 1. If DBSync acted on that row, the
    // counter would reach 2 and the company would change to 1.
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(2); END;");
    SessionRow(db, "*BDE*DEFAULT COMPANY", "1", 1);
    // Without a role password the role statement could not even be written.
    platform::os::Settings::SetCurrent(platform::os::Settings(std::vector<std::filesystem::path>{}));

    Q77301_XK50212::DBSync(nullptr, &db.Session(), nullptr);

    EXPECT_EQ(nls, 0);
    EXPECT_EQ(empresa, 1);  // the host's own call above
    EXPECT_EQ(db->PackageValue("TALVO.PKG_TALVO.EMPRESA").AsInteger(), 2);
    EXPECT_EQ(U_TALVO::EmpresaAtual().AsInteger(), 2);
}

TEST_F(DBSyncTest, HandleOfAnotherSessionIsRefused)
{
    hostdb::Fixture other;
    // Labels the host handle with a session name that DBSync must refuse to adopt.
    platform::db::Database::SetHandleSession(&other.Session(), "Outra");
    try {
        Q77301_XK50212::DBSync(nullptr, &other.Session(), nullptr);
        FAIL() << "adopted a handle of another session";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "A conexão pertence a outra sessão");
    }
    platform::db::Database::SetHandleSession(&other.Session(), "Default");
}

TEST_F(DBSyncTest, InstallsTheErrorFormAsTheApplicationsHandler)
{
    EXPECT_TRUE(static_cast<bool>(platform::ui::App().OnException));
    // LibExit clears both globals, and a DBSync after it must fail with a message instead of using
    // them.
    Q77301_XK50212::LibExit();
    EXPECT_FALSE(F_Erro);
    EXPECT_FALSE(DataModule_Library);
    try {
        Q77301_XK50212::DBSync(nullptr, &db.Session(), nullptr);
        ADD_FAILURE() << "bound after LibExit";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "A biblioteca já foi encerrada (LibExit): carregue-a de novo antes de ligá-la ao banco.");
    }
    // The application frees the multi-select dialog when the library unloads.
    ASSERT_TRUE(F_PesquisaGlobal5Report);
    // LibExit leaves this dialog alive, so it is freed here before the library starts again. The
    // restart gives the fixture's TearDown a running library to close.
    F_PesquisaGlobal5Report->Free();
    Q77301_XK50212::IniciaBiblioteca();
}

// Before any DBSync the library opens the shared connection itself and runs the after-connect statements.
class AfterConnectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Q77301_XK50212::IniciaBiblioteca();
        // Replaces the way the library obtains a session. The counter is attached before the
        // session is handed over, so statements run right after connecting are counted too; opened
        // only observes the session, whose ownership passes to the caller.
        platform::db::Database::SetConnector([this](const platform::db::StringList&) {
            auto session = hostdb::OpenDatabase(":memory:", "OPERADOR");
            CountCalls(*session, "TALVO.SET_NLS_PARAMETERS", nls);
            opened = session.get();
            return session;
        });
        // Company 7 is what the tests read back to see that the company statement ran.
        DataModule_Library->Database1.Params.SetText("DEFAULT COMPANY=7\n");
    }

    void TearDown() override
    {
        // The connector captures this fixture, so it is removed before anything else is taken
        // down.
        platform::db::Database::SetConnector(nullptr);
        Q77301_XK50212::LibExit();
        F_PesquisaGlobal5Report->Free();
        platform::os::Settings::SetCurrent(platform::os::Settings(std::vector<std::filesystem::path>{}));
    }

    int nls = 0;
    Session* opened = nullptr;
};

TEST_F(AfterConnectTest, QueryOpenedBeforeDBSyncRunsRoleNlsAndCompany)
{
    CoreTest::UseRolePassword("ROLEPASSWORDOFTHEDEPLOYMENT01");
    // The alias is in capitals here and written Data_Base in the next tests; both spellings reach
    // the shared connection.
    platform::db::Query q("", "DATA_BASE");
    q.SQL().Add("SELECT TALVO.PKG_TALVO.GET_EMPRESA EMPRESA FROM DUAL");
    q.Open();
    EXPECT_EQ(q.FieldByName("EMPRESA").AsInteger(), 7);
    EXPECT_EQ(nls, 1);
    EXPECT_EQ(DataModule_Library->Database1.Handle(), opened);
}

TEST_F(AfterConnectTest, MissingRolePasswordStopsBeforeTheOtherStatements)
{
    platform::os::Settings::SetCurrent(platform::os::Settings(std::vector<std::filesystem::path>{}));
    platform::db::Query q("", "Data_Base");
    q.SQL().Add("SELECT 1 UM FROM DUAL");
    try {
        q.Open();
        FAIL() << "connected without the role";
    } catch (const platform::os::SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("role_password"), std::string::npos) << e.what();
    }
    // The role comes first: when it fails, the NLS call is not reached and the connection does not
    // stay open.
    EXPECT_EQ(nls, 0);
    EXPECT_FALSE(DataModule_Library->Database1.Connected());
}

TEST_F(AfterConnectTest, RolePasswordTravelsQuotedAndTheEngineAcceptsIt)
{
    // Inside the double quotes, the apostrophe, the semicolon, the colon before y and the two
    // dashes must all remain plain characters, neither ending the statement nor starting a bind
    // variable or a comment. A double quote would close the quoted text, so ComandoSetRole refuses
    // it.
    const std::string senha = "Senha com espaço'; DROP TABLE X:y --";
    EXPECT_EQ(ComandoSetRole(senha), "SET ROLE TALVO_USER IDENTIFIED BY \"" + senha + "\"");
    for (const char* impossivel : {"", "aspas\"dentro"}) {
        try {
            ComandoSetRole(impossivel);
            ADD_FAILURE() << "accepted " << impossivel;
        } catch (const platform::os::SettingsError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "A configuração [database] role_password deve ser um texto não vazio e sem aspas duplas.");
        }
    }

    CoreTest::UseRolePassword(senha);
    platform::db::Query q("", "Data_Base");
    q.SQL().Add("SELECT TALVO.PKG_TALVO.GET_EMPRESA EMPRESA FROM DUAL");
    q.Open();
    EXPECT_EQ(q.FieldByName("EMPRESA").AsInteger(), 7);
    EXPECT_EQ(nls, 1);
}
