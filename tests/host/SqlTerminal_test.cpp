/*
 * Runs the host's sql command as a separate process, either on a pseudo-terminal with typed lines
 * or through a pipe with a script, and checks both what it shows and what it leaves in the
 * database. AtTerminal starts the process and types, with ReadToPrompt holding back each line
 * until a prompt appears. After the process has ended, the tests open the database file themselves
 * to see which changes were committed. The executable's path comes from TALVO_HOST_FILE, and
 * variables meant for the process must be set before it starts, because it inherits them.
 */
#include "host/HostSession.h"
#include "hostdb/Login.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

// What a run left behind: the whole terminal text, echo of the typed lines included, and the raw
// status from waitpid. The status must pass WIFEXITED before WEXITSTATUS means anything; the
// initial -1 does not pass it.
struct Typed {
    std::string shown;
    int status = -1;
};

enum class Waits { AtPrompt, Ended, TimedOut };

// Only a guard against a hang: each wait below ends on what talvo-host shows.
constexpr int kGuardMilliseconds = 60000;

// Reads what the terminal shows until it waits at a new prompt ("SQL> ", a
// line number or a bind variable's value) or talvo-host has ended.
Waits ReadToPrompt(int terminal, std::string& shown)
{
    // The pattern is tied to the end of the text, so a prompt counts only while nothing follows
    // it. For a line number such as "  2  " the last digit and the two spaces are enough.
    static const std::regex prompt("(SQL> |\\d  |Valor de :\\w+: )$");
    // Only text that arrives during this call is searched; otherwise the prompt answered by the
    // previous line would match again at once.
    const std::size_t start = shown.size();
    // All the new text is searched, not just the latest block, because a prompt can be split over
    // two reads, such as "SQ" and then "L> ".
    while (!std::regex_search(shown.substr(start), prompt)) {
        pollfd ready{terminal, POLLIN, 0};
        // The time limit starts anew with each block received, so it bounds the silence, not the
        // whole wait. A failing poll is reported the same way.
        if (poll(&ready, 1, kGuardMilliseconds) <= 0)
            return Waits::TimedOut;
        char buffer[4096];
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        // On Linux, reading a terminal whose other side has been closed gives an error rather than
        // zero bytes, so both count as the end.
        if (n <= 0)
            return Waits::Ended;
        shown.append(buffer, static_cast<std::size_t>(n));
    }
    return Waits::AtPrompt;
}

enum class Typing { AtEachPrompt, AllAhead };

// Runs talvo-host sql on a terminal of its own and types each line at its prompt (or all of them at
// once, before the first prompt), then ends the input; typing stops when talvo-host has ended.
Typed AtTerminal(const std::string& database, std::vector<std::string> lines, Typing typing = Typing::AtEachPrompt)
{
    const std::string host = talvo::test::PathFromEnvironment("TALVO_HOST_FILE");
    int terminal = -1;
    // The child gets the new terminal as its input, output and error stream; the parent reads and
    // types through the descriptor stored in terminal.
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        execl(host.c_str(), "talvo-host", "sql", "--db", database.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves without running the exit handlers and stream
        // buffers that the child copied from the test process.
        _exit(127);
    }
    Typed typed;
    // Without a child the status stays -1, which the tests' WIFEXITED checks reject.
    if (child < 0)
        return typed;
    // Ctrl-D, which a terminal in line mode takes as end of input at the start of a line. It is
    // therefore sent without a newline, unlike the other lines.
    lines.push_back("\x04");
    if (typing == Typing::AllAhead) {
        std::string text;
        for (const std::string& line : lines)
            text += line == "\x04" ? line : line + "\n";
        EXPECT_EQ(write(terminal, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        // With nothing left to type, the loop below is skipped and the output is only collected.
        lines.clear();
    }
    for (const std::string& line : lines) {
        const Waits waits = ReadToPrompt(terminal, typed.shown);
        EXPECT_NE(waits, Waits::TimedOut) << typed.shown;
        // Ends a hung process now, so the reading loop below does not have to sit through another
        // full time limit.
        if (waits == Waits::TimedOut)
            kill(child, SIGKILL);
        if (waits != Waits::AtPrompt)
            break;
        const std::string text = line == "\x04" ? line : line + "\n";
        EXPECT_EQ(write(terminal, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    char buffer[4096];
    // The remaining output is read before waiting for the process, which could otherwise block on
    // a full terminal buffer and never exit.
    for (pollfd ready{terminal, POLLIN, 0}; poll(&ready, 1, kGuardMilliseconds) > 0;) {
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n <= 0)
            break;
        typed.shown.append(buffer, static_cast<std::size_t>(n));
    }
    // A process that has already exited keeps its exit status in spite of the signal. One that
    // still hangs is ended, so waitpid cannot block, and WIFEXITED then turns false and fails the
    // test.
    kill(child, SIGKILL);
    close(terminal);
    waitpid(child, &typed.status, 0);
    return typed;
}

TEST(SqlTerminal, PromptsRunsEachStatementWhenCompleteAndGoesOnAfterAnError)
{
    const auto file = std::filesystem::temp_directory_path() / "sql_terminal.db";
    std::filesystem::remove(file);
    const Typed typed = AtTerminal(file.string(), {
        "INSERT INTO TALVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, 'Sete');",
        "SELECT RAZAO_SOCIAL",
        "FROM TALVO_FIS.EMPRESA",
        "WHERE CODIGO_EMPRESA = 7;",
        "SELECT * FROM TALVO.NOPE;",
        "BEGIN",
        "  UPDATE TALVO_FIS.EMPRESA SET RAMO_ATIVIDADE = 'FRIG' WHERE CODIGO_EMPRESA = 7;",
        "END;",
        "/",
    });
    ASSERT_TRUE(WIFEXITED(typed.status)) << typed.shown;
    EXPECT_EQ(WEXITSTATUS(typed.status), 0) << typed.shown;
    const std::string& shown = typed.shown;
    for (const char* part : {"SQL> SELECT RAZAO_SOCIAL\r\n  2  FROM TALVO_FIS.EMPRESA\r\n  3  WHERE",
                             "\r\nRAZAO_SOCIAL\r\n------------\r\nSete\r\n\r\n1 linha selecionada.\r\nSQL> ",
                             "SQL> SELECT * FROM TALVO.NOPE;\r\nORA-00942",
                             "  4  /\r\nprocedimento PL/SQL concluído com sucesso.\r\nSQL> "})
        EXPECT_NE(shown.find(part), std::string::npos) << part << "\n" << shown;
    // One prompt per statement started, the last one answered by the end of the input.
    std::size_t prompts = 0;
    for (std::size_t at = shown.find("SQL> "); at != std::string::npos; at = shown.find("SQL> ", at + 1))
        ++prompts;
    // The INSERT, the two SELECTs and the block take four prompts, and Ctrl-D answers the fifth.
    // Continuation lines show a number instead and are not counted.
    EXPECT_EQ(prompts, 5u) << shown;

    // The work of the session is committed when the input ends.
    auto session = talvo::host::OpenHostDatabase(file.string(), "TALVO");
    // Finding FRIG proves that the INSERT before the failed SELECT and the UPDATE after it were
    // both kept.
    const auto rows = session->Execute("SELECT RAMO_ATIVIDADE FROM TALVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 7").rows;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].AsString(), "FRIG");
    std::filesystem::remove(file);
}

// The transaction starts with the first change, as at Oracle's console: a link is read before it and
// written by the change that starts it; ROLLBACK undoes only that work, the end of the input commits the rest.
TEST(SqlTerminal, DatabaseLinkIsReadAndWrittenWithTheTransactionStartedByTheFirstChange)
{
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folders.
    const auto folder = std::filesystem::temp_directory_path() / ("sql_terminal_link_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto master = folder / "master.db";
    ::setenv("TALVO_DBLINK_MASTER", master.c_str(), 1);
    // The process copies the environment when it is forked inside this call, so the link's
    // variable is set before it and can be removed right after it.
    const Typed typed = AtTerminal((folder / "local.db").string(), {
        "SELECT COUNT(*) FROM TALVO_FIS.EMPRESA@MASTER;",
        "INSERT INTO TALVO_FIS.EMPRESA@MASTER (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (6, 'Desfeita');",
        "ROLLBACK;",
        "INSERT INTO TALVO_FIS.EMPRESA@MASTER (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, 'Matriz');",
        "INSERT INTO TALVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (8, 'Filial');",
    });
    ::unsetenv("TALVO_DBLINK_MASTER");
    ASSERT_TRUE(WIFEXITED(typed.status)) << typed.shown;
    EXPECT_EQ(WEXITSTATUS(typed.status), 0) << typed.shown;
    // The session goes on after an error and still exits with 0, so a refused statement would show
    // only in this text.
    EXPECT_EQ(typed.shown.find("ORA-"), std::string::npos) << typed.shown;
    EXPECT_NE(typed.shown.find("COUNT(*)\r\n--------\r\n       0\r\n"), std::string::npos) << typed.shown;
    // Joins all company names of a file, so one comparison also catches rows that should not be
    // there.
    auto names = [](const std::filesystem::path& file) {
        std::string all;
        for (const auto& row : talvo::host::OpenHostDatabase(file.string(), "TALVO")
                                   ->Execute("SELECT RAZAO_SOCIAL FROM TALVO_FIS.EMPRESA ORDER BY 1")
                                   .rows)
            all += row.at(0).AsString() + ";";
        return all;
    };
    // Company 6 is gone through the ROLLBACK. Company 7 is only in the master's file and 8 only in
    // the local one, so the link did not write to the local database.
    EXPECT_EQ(names(master), "Matriz;");
    EXPECT_EQ(names(folder / "local.db"), "Filial;");
    std::filesystem::remove_all(folder);
}

// From a script a failure undoes what the run changed since its last commit; DDL commits what came before
// it and itself, as at Oracle's console, and a link is first used by the change that starts the transaction.
TEST(SqlScript, AFailureUndoesTheChangesSinceTheLastCommitAndDdlCommits)
{
    const auto folder = std::filesystem::temp_directory_path() / ("sql_script_link_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto master = folder / "master.db";
    const auto local = folder / "local.db";
    ::setenv("TALVO_DBLINK_MASTER", master.c_str(), 1);
    const std::string host = talvo::test::PathFromEnvironment("TALVO_HOST_FILE");
    // CREATE TABLE commits company 8 along with the table. Company 7 and the row in RASCUNHO come
    // after that commit, so the failing SELECT at the end undoes both.
    const std::string script = "INSERT INTO TALVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (8, 'Filial');\n"
                               "CREATE TABLE TALVO.RASCUNHO (ID NUMBER(4));\n"
                               "INSERT INTO TALVO_FIS.EMPRESA@MASTER (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, 'Matriz');\n"
                               "INSERT INTO TALVO.RASCUNHO (ID) VALUES (1);\n"
                               "SELECT * FROM TALVO.NOPE;\n";
    // The script stands in double quotes for the shell, so its SQL may use single quotes but must
    // not contain double quotes, dollar signs or backticks.
    const std::string command = host + " sql --db " + local.string() + " -e \"" + script + "\" 2>&1";
    std::string shown;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    // Reads to the end of the output before pclose, so the command is not cut off while still
    // writing.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        shown.append(buffer, n);
    const int status = pclose(pipe);
    ::unsetenv("TALVO_DBLINK_MASTER");
    ASSERT_TRUE(WIFEXITED(status)) << shown;
    // An error makes a script run exit with 1, whereas a terminal session carries on and exits
    // with 0.
    EXPECT_EQ(WEXITSTATUS(status), 1) << shown;
    EXPECT_NE(shown.find("ORA-00942"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("ORA-03001"), std::string::npos) << shown;
    EXPECT_TRUE(talvo::host::OpenHostDatabase(master.string(), "TALVO")
                    ->Execute("SELECT 1 FROM TALVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 7")
                    .rows.empty());
    auto site = talvo::host::OpenHostDatabase(local.string(), "TALVO");
    EXPECT_EQ(site->Execute("SELECT RAZAO_SOCIAL FROM TALVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 8").rows.size(), 1u);
    // That this query runs at all proves the table was committed; the count of 0 proves its row
    // was undone.
    EXPECT_EQ(site->Execute("SELECT COUNT(*) FROM TALVO.RASCUNHO").rows.at(0).at(0).AsInt64(), 0);
    std::filesystem::remove_all(folder);
}

TEST(SqlTerminal, ABindVariableIsAskedForOnceAndTypedWithoutEcho)
{
    const auto file = std::filesystem::temp_directory_path() / ("sql_terminal_senha_" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(file);
    // The block names the variable as :senha and :SENHA, but only one value is typed: names that
    // differ only in case are one variable.
    const Typed typed = AtTerminal(file.string(), {
        "BEGIN",
        "  TALVO.PKG_SENHA.DEFINE_SENHA('SUPERVISOR', :senha);",
        "  TALVO.PKG_SENHA.DEFINE_SENHA('OPERADOR', :SENHA);",
        "END;",
        "/",
        "Carne#Forte9",
    });
    ASSERT_TRUE(WIFEXITED(typed.status)) << typed.shown;
    EXPECT_EQ(WEXITSTATUS(typed.status), 0) << typed.shown;
    EXPECT_EQ(typed.shown.find("Carne#Forte9"), std::string::npos) << typed.shown;
    // The line break follows the prompt directly, with no typed text between them.
    EXPECT_NE(typed.shown.find("Valor de :senha: \r\nprocedimento PL/SQL concluído com sucesso."), std::string::npos)
        << typed.shown;
    EXPECT_EQ(typed.shown.find("Valor de :SENHA"), std::string::npos) << typed.shown;
    auto session = talvo::host::OpenHostDatabase(file.string(), "TALVO");
    // Both users must have received the single value that was typed.
    for (const char* usuario : {"SUPERVISOR", "OPERADOR"})
        EXPECT_TRUE(hostdb::SenhaConfere(*session, usuario, "Carne#Forte9")) << usuario;
    std::filesystem::remove(file);
}

// A clerk typing ahead of the prompts loses nothing: the value of a bind variable and the statement after it
// are read in their turn.
TEST(SqlTerminal, LinesTypedAheadOfTheirPromptsAreReadInTheirTurn)
{
    const auto file = std::filesystem::temp_directory_path() / ("sql_terminal_adiante_" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(file);
    const Typed typed = AtTerminal(file.string(),
                                   {"BEGIN", "  TALVO.PKG_SENHA.DEFINE_SENHA('SUPERVISOR', :senha);", "END;", "/",
                                    "Carne#Forte9", "SELECT 'de' || 'pois' AS DEPOIS FROM DUAL;"},
                                   Typing::AllAhead);
    ASSERT_TRUE(WIFEXITED(typed.status)) << typed.shown;
    EXPECT_EQ(WEXITSTATUS(typed.status), 0) << typed.shown;
    EXPECT_NE(typed.shown.find("procedimento PL/SQL concluído com sucesso."), std::string::npos) << typed.shown;
    // The word is put together by the query, so the echo of the typed line, which holds only 'de'
    // and 'pois' and the upper-case alias, cannot satisfy this check.
    EXPECT_NE(typed.shown.find("\r\ndepois"), std::string::npos) << typed.shown;
    auto session = talvo::host::OpenHostDatabase(file.string(), "TALVO");
    EXPECT_TRUE(hostdb::SenhaConfere(*session, "SUPERVISOR", "Carne#Forte9"));
    std::filesystem::remove(file);
}

TEST(SqlTerminal, ExitEndsTheSession)
{
    const auto file = std::filesystem::temp_directory_path() / "sql_terminal_exit.db";
    std::filesystem::remove(file);
    // The SELECT would show ORA-00942 if it were run. Once exit has ended the process, AtTerminal
    // stops typing and the SELECT is never sent.
    const Typed typed = AtTerminal(file.string(), {"exit", "SELECT * FROM TALVO.NOPE;"});
    EXPECT_EQ(typed.shown.find("ORA-00942"), std::string::npos) << typed.shown;
    ASSERT_TRUE(WIFEXITED(typed.status));
    EXPECT_EQ(WEXITSTATUS(typed.status), 0);
    std::filesystem::remove(file);
}

}
