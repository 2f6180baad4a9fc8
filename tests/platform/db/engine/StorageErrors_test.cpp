/*
 * Checks what a session reports when its storage fails, and that work can go on afterwards. Each
 * fixture test gets a database file in a folder of its own, then takes away write permission or
 * room to grow and compares the Oracle-style message. The permission tests run in a child process,
 * because they give up root's rights and end by exit code. The last test needs no file and calls
 * the mapping from SQLite codes to messages directly.
 */
#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace platform::db::engine {
namespace {

namespace fs = std::filesystem;

// The error text of a statement, "none" when it runs.
std::string Error(Session& session, const std::string& sql)
{
    try {
        session.Execute(sql);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "none";
}

class StorageErrors : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process's temporary folder is private: the unprivileged user may pass through it.
        fs::permissions(fs::temp_directory_path(), fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
        // The process number keeps test processes running side by side out of each other's folder.
        folder = fs::temp_directory_path() / ("talvo_storage_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = (folder / "talvo.db").string();
        // This session is local, so it is closed before a test changes permissions or opens the
        // file itself.
        Session setup(file);
        setup.Execute("CREATE TABLE TALVO.NOTA (ID NUMBER(10), TEXTO VARCHAR2(4000))");
        // TEXTO stays null, which the full disk test uses to tell whether its update was undone.
        setup.Execute("INSERT INTO TALVO.NOTA (ID) VALUES (1)");
    }
    void TearDown() override
    {
        // Without write permission on the folder an ordinary user could not remove the files in
        // it, so the permissions come back first.
        fs::permissions(folder, fs::perms::all);
        fs::remove_all(folder);
    }

    // Root writes whatever the modes say: the check runs in a child process as an unprivileged user,
    // which prints what it saw and ends with 0 when the session went on.
    static void AsUnprivilegedUser()
    {
        // The group goes first, because after setuid the process may no longer change it. A
        // process that is not root stays as it is. Exit code 2 sets a failed switch apart from the
        // codes the tests use.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::exit(2);
    }

    fs::path folder;
    std::string file;
};

TEST_F(StorageErrors, ReadOnlyFileIsReadAndEachWriteSaysTheFileIsReadOnly)
{
    // The folder stays writable, so that only the file's own mode can refuse the insert.
    fs::permissions(folder, fs::perms::all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The block runs in a child process, so the parent keeps its user and can still clean up. Exit
    // code 0 needs the count to be 1: the old row is readable and the refused one absent. The
    // pattern is matched against what the child wrote to stderr.
    EXPECT_EXIT(
        {
            AsUnprivilegedUser();
            Session session(file);
            std::cerr << Error(session, "INSERT INTO TALVO.NOTA (ID) VALUES (2)") << "\n";
            std::exit(session.Execute("SELECT COUNT(*) FROM TALVO.NOTA").rows[0][0].AsInteger() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "ORA-16000: o arquivo do banco de dados \".*talvo.db\" é somente leitura; esta gravação não foi feita");
}

TEST_F(StorageErrors, ReadOnlyFolderIsNamedAndTheOtherSessionGoesOn)
{
    // The reverse of the test above: the file may be written, but nothing can be created in its
    // folder.
    fs::permissions(file, fs::perms::all);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EXIT(
        {
            AsUnprivilegedUser();
            Session other(":memory:");
            try {
                // The constructor itself must throw here. Exit code 3 means that the database
                // opened after all.
                Session session(file);
                std::exit(3);
            } catch (const OracleError& e) {
                std::cerr << e.what() << "\n";
            }
            std::exit(other.Execute("SELECT COUNT(*) FROM DUAL").rows[0][0].AsInteger() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "ORA-00372: a pasta \".*talvo_storage_[0-9]+\" do banco de dados \".*talvo.db\" é somente leitura");
}

TEST_F(StorageErrors, FullDiskRefusesTheWriteAndItsCommitAndTheSessionGoesOn)
{
    Session session(file);
    // A database that may not grow is full as a disk is.
    sqlite3_exec(session.Handle(), "PRAGMA max_page_count = 8", nullptr, nullptr, nullptr);
    session.StartTransaction();
    session.Execute("UPDATE TALVO.NOTA SET TEXTO = 'conferida' WHERE ID = 1");
    std::string error = "none";
    // Fifty rows of 3000 letters make 150000 bytes, while eight pages of 4096 bytes hold 32768, so
    // the limit is met long before the loop ends. The first error stops it.
    for (int i = 0; i < 50 && error == "none"; ++i)
        error = Error(session, "INSERT INTO TALVO.NOTA (ID, TEXTO) VALUES (2, RPAD('x', 3000, 'x'))");
    // Cut at the first quote, because the path that follows differs from run to run.
    EXPECT_EQ(error.substr(0, error.find('"')), "ORA-01653: disco cheio: o banco de dados ") << error;
    EXPECT_NE(error.find("não tem mais espaço para crescer; esta gravação não foi feita"), std::string::npos) << error;
    // SQLite undoes either the statement or, as this version does here, the whole transaction; then the
    // commit says that nothing of it was saved.
    const bool undone = sqlite3_get_autocommit(session.Handle()) != 0;
    // The session still counts itself in a transaction even when SQLite has already dropped it, so
    // the caller learns of the loss from COMMIT.
    EXPECT_TRUE(session.InTransaction());
    const std::string commit = Error(session, "COMMIT");
    EXPECT_EQ(commit, undone ? "ORA-02091: a transação foi desfeita por uma falha anterior do banco de dados (disco "
                               "cheio ou erro de disco): nada do que ela gravou ficou salvo"
                             : "none");
    EXPECT_FALSE(session.InTransaction());
    // Null means that the update went with the transaction; otherwise the text is still there.
    EXPECT_EQ(session.Execute("SELECT TEXTO FROM TALVO.NOTA WHERE ID = 1").rows[0][0].IsNull(), undone);
    EXPECT_EQ(Error(session, "INSERT INTO TALVO.NOTA (ID) VALUES (3)"), "none") << "small writes still fit";
    // The row from SetUp and the one with ID 3; the large rows with ID 2 went with the undone
    // transaction.
    EXPECT_EQ(session.Execute("SELECT COUNT(*) FROM TALVO.NOTA").rows[0][0].AsInteger(), 2);
}

TEST(StorageError, EachStorageFailureHasItsOracleCodeAndOthersAreLeftToTheCaller)
{
    struct Case { int code; const char* text; };
    // SQLITE_READONLY_DIRECTORY is an extended code whose low byte equals SQLITE_READONLY. Looking
    // only at that byte would blame the file instead of the folder, so the full code has to
    // decide.
    const Case cases[] = {
        {SQLITE_FULL, "ORA-01653: disco cheio: o banco de dados \"/dados/talvo.db\" não tem mais espaço para crescer; "
                      "esta gravação não foi feita"},
        {SQLITE_READONLY, "ORA-16000: o arquivo do banco de dados \"/dados/talvo.db\" é somente leitura; "
                          "esta gravação não foi feita"},
        {SQLITE_READONLY_DIRECTORY, "ORA-00372: a pasta \"/dados\" do banco de dados \"/dados/talvo.db\" é somente "
                                    "leitura: sem criar nela os arquivos de trabalho o banco de dados não pode ser lido "
                                    "nem gravado"},
        {SQLITE_IOERR_WRITE, "ORA-01114: erro de leitura ou gravação no disco do banco de dados \"/dados/talvo.db\"; "
                             "esta operação não foi feita"},
        {SQLITE_CANTOPEN, "ORA-01157: não foi possível abrir o banco de dados \"/dados/talvo.db\" nem criar os seus "
                          "arquivos de trabalho na pasta \"/dados\": verifique se a pasta existe e permite gravar"},
        {SQLITE_NOTADB, "ORA-01578: o arquivo \"/dados/talvo.db\" está danificado ou não é um banco de dados"},
        {SQLITE_TOOBIG, "ORA-01489: valor grande demais para o banco de dados \"/dados/talvo.db\"; "
                        "esta operação não foi feita"},
    };
    for (const auto& c : cases) {
        const auto error = StorageError(c.code, "/dados/talvo.db");
        // Stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(error.has_value()) << c.text;
        EXPECT_STREQ(error->what(), c.text);
    }
    // These codes tell of the statement, a constraint, a lock or a misused call rather than of the
    // storage, so no error is made from them.
    for (int code : {SQLITE_ERROR, SQLITE_CONSTRAINT_UNIQUE, SQLITE_BUSY, SQLITE_MISUSE})
        EXPECT_FALSE(StorageError(code, "/dados/talvo.db").has_value()) << code;
}

}
}
