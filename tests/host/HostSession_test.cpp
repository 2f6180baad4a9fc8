/*
 * Checks how the host opens its database file and how it judges a session's choice of company,
 * user and language. The choice is tested against rows inserted through a fixture, the opening
 * against real files in temp folders that a test clears at its start and removes at its end.
 * Refusals arrive as std::runtime_error and are compared by their exact Portuguese text, so
 * rewording a message breaks these tests. The last test also runs the host's executable, whose
 * path comes from TALVO_HOST_FILE, to see the file from another process.
 */
#include "host/HostSession.h"
#include "tests/support/TestPaths.h"

#include "hostdb/Fixture.h"

#include <gtest/gtest.h>


#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

using talvo::host::CheckSessionChoice;
using talvo::host::OpenHostDatabase;
using talvo::host::SessionChoice;

namespace {

// Turns the outcome of a step into text, so one EXPECT_EQ covers both a wrong message and a
// missing refusal. An exception that is not a std::runtime_error passes through and fails the
// test.
std::string Refusal(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "accepted";
}

// The companies the host's query command counts in the file, run as its own process.
std::string CompaniesInOtherProcess(const std::string& file)
{
    // The command's error output is merged into its normal output, so a refusal shows up in the
    // failed comparison.
    const std::string command = std::string(talvo::test::PathFromEnvironment("TALVO_HOST_FILE")) + " sql --db '" + file +
                                "' --csv -e 'SELECT COUNT(*) FROM TALVO_FIS.EMPRESA' 2>&1";
    // pclose is the deleter and runs only for a non-null pipe; if popen fails, the loop below is
    // skipped and the result is empty text.
    std::unique_ptr<FILE, int (*)(FILE*)> saida(popen(command.c_str(), "r"), pclose);
    std::string texto;
    char bloco[256];
    while (saida && std::fgets(bloco, sizeof bloco, saida.get()))
        texto += bloco;
    return texto;
}

TEST(HostSession, TheChoiceOfCompanyUserAndLanguageIsCheckedAgainstTheDatabase)
{
    hostdb::Fixture db;
    // Each of the three users is entered in a different table, so each accepted case proves that
    // its one table is enough to make a user known.
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico Sul"}})
        .Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Norte"}})
        .Insert("TALVO.USUARIO_DIREITO", {{"USERNAME", "OPERADOR"}})
        .Insert("TALVO.USUARIO_EMPRESA", {{"USERNAME", "VENDAS"}, {"CODIGO_EMPRESA", 2}})
        .Insert("TALVO.USUARIO_SENHA", {{"USERNAME", "SUPERVISOR"}, {"SALT", "00"}, {"HASH", "00"}, {"ITERACOES", 1}});
    struct Case {
        SessionChoice choice;
        const char* outcome;
    };
    // The outcome is the company's name when the choice is accepted, otherwise the refusal. TALVO
    // is accepted without a row inserted here, "operador" shows that case matters, and languages 0
    // and 4 are the neighbours of the range 1..3.
    const Case cases[] = {
        {{"srv", "OPERADOR", 1, 1}, "Frigorífico Sul"},
        {{"srv", "VENDAS", 2, 3}, "Norte"},
        {{"srv", "SUPERVISOR", 2, 2}, "Norte"},
        {{"srv", "TALVO", 1, 1}, "Frigorífico Sul"},
        {{"srv", "OPERADOR", 9, 1}, "A empresa 9 não existe no banco de dados"},
        {{"srv", "FULANO", 1, 1}, "O banco de dados não conhece o usuário FULANO"},
        {{"srv", "operador", 1, 1}, "O banco de dados não conhece o usuário operador"},
        {{"srv", "OPERADOR", 1, 0}, "O idioma 0 está fora de 1..3 (1 português, 2 espanhol, 3 inglês)"},
        {{"srv", "OPERADOR", 1, 4}, "O idioma 4 está fora de 1..3 (1 português, 2 espanhol, 3 inglês)"},
    };
    for (const auto& c : cases) {
        std::string outcome;
        try {
            outcome = CheckSessionChoice(db.Session(), c.choice);
        } catch (const std::runtime_error& e) {
            outcome = e.what();
        }
        EXPECT_EQ(outcome, c.outcome) << c.choice.user << ' ' << c.choice.company << ' ' << c.choice.language;
    }
    // Checking a choice must not register a session.
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO.TALVO_SESSION").rows[0][0].AsInt64(), 0);
}

TEST(HostSession, AFolderOrFileThatCannotHoldTheDatabaseIsNamed)
{
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / "host_session_open";
    fs::remove_all(work);
    // Makes the work folder and, inside it, a folder that bears the name of a database file.
    fs::create_directories(work / "pasta.db");
    std::ofstream(work / "texto.db") << "não sou um banco de dados\n";
    // The temporary stream creates an empty file and closes it at once. Such a file is refused,
    // while a path with no file yet is accepted further down.
    std::ofstream(work / "vazio.db");
    struct Case {
        fs::path file;
        std::string refusal;
    };
    const Case cases[] = {
        {work / "sem" / "host.db", "A pasta " + (work / "sem").string() + " do arquivo de banco de dados " +
                                       (work / "sem" / "host.db").string() + " não existe"},
        {work / "texto.db", (work / "texto.db").string() + " não é um arquivo de banco de dados"},
        {work / "vazio.db", (work / "vazio.db").string() + " não é um arquivo de banco de dados"},
        {work / "pasta.db", (work / "pasta.db").string() + " não é um arquivo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Refusal([&] { OpenHostDatabase(c.file.string(), "TALVO"); }), c.refusal);

    // A new file in an existing folder gets the schema, and opens again as a database.
    const std::string created = (work / "novo.db").string();
    // The returned session is dropped at the end of this statement, before the next line opens the
    // same file again.
    OpenHostDatabase(created, "TALVO");
    EXPECT_EQ(OpenHostDatabase(created, "TALVO")->Execute("SELECT COUNT(*) FROM TALVO.TALVO_SESSION").rows[0][0].AsInt64(),
              0);
    fs::remove_all(work);
}

// A second session of the host opens the file again: what the first commits afterwards reaches
// the file for every other process, also after one of them has come and gone.
TEST(HostSession, ASecondSessionLeavesTheFirstsCommitsVisibleToOtherProcesses)
{
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / "host_session_second";
    fs::remove_all(work);
    fs::create_directories(work);
    const std::string file = (work / "host.db").string();
    auto primeira = OpenHostDatabase(file, "TALVO");
    auto segunda = OpenHostDatabase(file, "TALVO");
    // This process starts and ends while both sessions are open, before the first one commits
    // anything.
    EXPECT_EQ(CompaniesInOtherProcess(file), "COUNT(*)\n0\n");
    primeira->StartTransaction();
    primeira->Execute("INSERT INTO TALVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, 'Filial')");
    primeira->Commit();
    EXPECT_EQ(CompaniesInOtherProcess(file), "COUNT(*)\n1\n");
    // Both sessions are released before the folder that holds their file is removed.
    segunda.reset();
    primeira.reset();
    fs::remove_all(work);
}

}
