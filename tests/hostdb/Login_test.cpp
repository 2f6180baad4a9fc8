/*
 * Exercises the password logon of a host database kept in a real file, because each Conecta opens
 * that file as a separate session. The suite sets up two accounts once and leaves a marker row,
 * and the tests then log on as those accounts or open the file directly through OpenDatabase. The
 * tests share the file, so one that changes passwords uses an account of its own, CAIXA, and
 * leaves the two shared ones usable. A refused logon shows up as an OracleError, an unusable file
 * name as std::invalid_argument.
 */
#include "hostdb/HostDb.h"
#include "hostdb/Login.h"

#include "platform/db/Database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace hostdb {
namespace {

using platform::db::OracleError;

// A host database file with two users whose passwords the administrator set.
class LoginTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps test processes running side by side off each other's file. A file
        // left under the same name is removed first, so the accounts are created in a new
        // database.
        file = (std::filesystem::temp_directory_path() / ("hostdb_login_" + std::to_string(getpid()) + ".db")).string();
        std::filesystem::remove(file);
        auto admin = OpenDatabase(file);
        // One password is set through the SQL routine with a lower-case name, the other through
        // the C++ function, so the tests cover both ways in. Both accounts get the same password,
        // which the salt test depends on.
        admin->Execute("BEGIN TALVO.PKG_SENHA.DEFINE_SENHA('supervisor', 'Carne#Forte9'); END;");
        DefineSenha(*admin, "OPERADOR", "Carne#Forte9");
        // The marker row lets a test prove that a logged-on session reads this very file and not a
        // fresh database.
        admin->Execute("INSERT INTO TALVO.LOG_TALVO (USUARIO, OBSERVACAO) VALUES ('TALVO', 'marca')");
    }

    static void TearDownTestSuite() { std::filesystem::remove(file); }

    static inline std::string file;
};

TEST_F(LoginTest, TheTypedPasswordProvesTheUserOnTheSameDatabase)
{
    // The name is typed in lower case and the session still reports SUPERVISOR, both from User()
    // and from SQL's USER.
    auto session = Conecta(file, "supervisor", "Carne#Forte9");
    EXPECT_EQ(session->User(), "SUPERVISOR");
    EXPECT_EQ(session->Execute("SELECT OBSERVACAO FROM TALVO.LOG_TALVO").rows.at(0)[0].AsString(), "marca");
    EXPECT_EQ(session->Execute("SELECT USER FROM DUAL").rows.at(0)[0].AsString(), "SUPERVISOR");
}

TEST_F(LoginTest, RefusalsAreTheInvalidLogonError)
{
    struct Case {
        const char* usuario;
        const char* senha;
        const char* porque;
    };
    for (const Case& c : {Case{"SUPERVISOR", "carne#forte9", "the password's case counts"},
                          Case{"SUPERVISOR", "errada", "wrong password"}, Case{"NINGUEM", "Carne#Forte9", "unknown user"},
                          Case{"SUPERVISOR", "", "empty password"}, Case{"", "Carne#Forte9", "no user"}}) {
        // A logon that succeeds reaches ADD_FAILURE, since EXPECT checks in the handler alone
        // would pass silently when nothing is thrown. An unknown user and a wrong password must
        // give the same number and text.
        try {
            Conecta(file, c.usuario, c.senha);
            ADD_FAILURE() << c.porque << ": proven";
        } catch (const OracleError& e) {
            EXPECT_EQ(e.Number(), 1017) << c.porque;
            EXPECT_STREQ(e.what(), "ORA-01017: usuário ou senha inválidos; logon negado") << c.porque;
        }
    }
}

TEST_F(LoginTest, OnlySaltedHashesAreStoredAndEachUserHasItsOwnSalt)
{
    auto admin = OpenDatabase(file);
    const auto rows = admin->Execute("SELECT USERNAME, SALT, HASH, ITERACOES FROM TALVO.USUARIO_SENHA "
                                     "WHERE USERNAME IN ('OPERADOR', 'SUPERVISOR') ORDER BY 1").rows;
    // ASSERT ends the test here if a row is missing, before rows[0] and rows[1] are indexed.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].AsString(), "OPERADOR");
    EXPECT_EQ(rows[1][0].AsString(), "SUPERVISOR");
    EXPECT_EQ(rows[0][1].AsString().size(), 32u);
    EXPECT_NE(rows[0][1].AsString(), rows[1][1].AsString());
    EXPECT_NE(rows[0][2].AsString(), rows[1][2].AsString()) << "the same password hashes apart";
    for (const auto& row : rows)
        for (const auto& value : row)
            EXPECT_EQ(value.AsString().find("Carne"), std::string::npos);

    // The second call spells the name in lower case and must reach the same account: the old
    // password then fails and the new one works.
    DefineSenha(*admin, "CAIXA", "Velha1");
    DefineSenha(*admin, "caixa", "Nova!Senha");
    EXPECT_THROW(Conecta(file, "CAIXA", "Velha1"), OracleError) << "a new password replaces the old one";
    EXPECT_EQ(Conecta(file, "CAIXA", "Nova!Senha")->User(), "CAIXA");
}

TEST_F(LoginTest, OnlyTheSchemaOwnerSetsPasswords)
{
    auto operador = Conecta(file, "OPERADOR", "Carne#Forte9");
    try {
        operador->Execute("BEGIN TALVO.PKG_SENHA.DEFINE_SENHA('SUPERVISOR', 'tomada'); END;");
        ADD_FAILURE() << "an ordinary user set a password";
    } catch (const OracleError& e) {
        EXPECT_EQ(e.Number(), 1031);
    }
    // The refused call must also have left the password unchanged, so the old one still logs on.
    EXPECT_EQ(Conecta(file, "SUPERVISOR", "Carne#Forte9")->User(), "SUPERVISOR");
}

TEST_F(LoginTest, ConnectorOfTheDatabaseLayerProvesTheParameters)
{
    // The connector is static and so shared by the whole process. It is put back to nullptr below,
    // otherwise later Database objects would still log on against this suite's file.
    platform::db::Database::SetConnector(LoginConnector(file));
    platform::db::Database login("Database_Senha");
    login.Params.SetValue("USER NAME", "SUPERVISOR");
    login.Params.SetValue("PASSWORD", "Carne#Forte9");
    login.Open();
    EXPECT_TRUE(login.Connected());
    EXPECT_EQ(login.Session().User(), "SUPERVISOR");
    login.Close();
    // Only the letter case of the password changes, so the second Open has to read the parameters
    // again and fail, leaving the object unconnected.
    login.Params.SetValue("PASSWORD", "CARNE#FORTE9");
    EXPECT_THROW(login.Open(), OracleError);
    EXPECT_FALSE(login.Connected());
    platform::db::Database::SetConnector(nullptr);

    // An in-memory database and a missing file are refused as bad arguments, not as a bad logon,
    // and the attempt must not create the missing file.
    EXPECT_THROW(Conecta(":memory:", "SUPERVISOR", "Carne#Forte9"), std::invalid_argument);
    EXPECT_THROW(Conecta(file + ".nenhum", "SUPERVISOR", "Carne#Forte9"), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(file + ".nenhum"));
}

}
}
