#include "host/Commands.h"
#include "host/HostSession.h"

#include "hostdb/HostDb.h"
#include "platform/db/engine/Format.h"
#include "platform/db/engine/Script.h"
#include "platform/db/engine/Tokenizer.h"
#include "platform/text/Strings.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <termios.h>
#include <unistd.h>

namespace talvo::host {

namespace {

using platform::db::FieldType;
using platform::db::Result;
using platform::text::Variant;

struct SqlOptions {
    std::string database;
    std::string user = "TALVO";
    std::string execute;
    std::string file;
    bool csv = false;
};

std::string Show(const Variant& value, FieldType type)
{
    namespace engine = platform::db::engine;
    if (value.IsNull() || value.IsEmpty())
        return {};
    if (type == FieldType::Date || value.Type() == platform::text::VarType::DateTime)
        return engine::FormatDate(value.AsFloat(), "DD/MM/YYYY");
    if (value.IsNumeric())
        return engine::NumberToText(value.AsFloat());
    return value.AsString();
}

std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\n\r") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

void Print(const Result& result, bool csv, std::ostream& out)
{
    if (result.columns.empty())
        return;
    std::vector<std::vector<std::string>> cells;
    for (const auto& row : result.rows) {
        std::vector<std::string> line;
        for (std::size_t c = 0; c < row.size(); ++c)
            line.push_back(Show(row[c], result.columns[c].type));
        cells.push_back(std::move(line));
    }
    if (csv) {
        for (std::size_t c = 0; c < result.columns.size(); ++c)
            out << (c ? "," : "") << CsvField(result.columns[c].name);
        out << '\n';
        for (const auto& line : cells) {
            for (std::size_t c = 0; c < line.size(); ++c)
                out << (c ? "," : "") << CsvField(line[c]);
            out << '\n';
        }
        return;
    }
    std::vector<int> widths;
    for (const auto& column : result.columns)
        widths.push_back(platform::text::Utf8Length(column.name));
    for (const auto& line : cells)
        for (std::size_t c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], platform::text::Utf8Length(line[c]));
    auto numeric = [&](std::size_t c) {
        const FieldType t = result.columns[c].type;
        return t == FieldType::Integer || t == FieldType::Float;
    };
    auto cell = [&](const std::string& text, std::size_t c) {
        return numeric(c) ? platform::text::PadLeft(text, widths[c]) : platform::text::PadRight(text, widths[c]);
    };
    for (std::size_t c = 0; c < result.columns.size(); ++c)
        out << (c ? " " : "") << cell(result.columns[c].name, c);
    out << '\n';
    for (std::size_t c = 0; c < result.columns.size(); ++c)
        out << (c ? " " : "") << std::string(widths[c], '-');
    out << '\n';
    for (const auto& line : cells) {
        std::string text;
        for (std::size_t c = 0; c < line.size(); ++c)
            text += (c ? " " : "") + cell(line[c], c);
        out << platform::text::TrimRight(text) << '\n';
    }
    out << '\n' << result.rows.size() << (result.rows.size() == 1 ? " linha selecionada." : " linhas selecionadas.") << '\n';
}

std::string ReadScript(const SqlOptions& options)
{
    if (!options.execute.empty())
        return options.execute;
    if (!options.file.empty()) {
        std::ifstream in(options.file, std::ios::binary);
        if (!in)
            throw std::runtime_error("Não foi possível ler o arquivo " + options.file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    return std::string(std::istreambuf_iterator<char>(std::cin), {});
}

// A message goes after what was printed before it, on a line of its own.
void Message(std::ostream& out, const std::string& text)
{
    std::cout.flush();
    out << text << '\n' << std::flush;
}

// Statements come from the script splitter without their ';', blocks with it.
bool IsBlock(const std::string& statement)
{
    return !statement.empty() && statement.back() == ';';
}

enum class StatementKind { Query, Definition, Change, TransactionEnd };

// What a statement does to the console's transaction, as at Oracle's console: a change (DML, a block,
// LOCK, SELECT ... FOR UPDATE) starts one if none is open; a definition (DDL) commits the open one and
// commits itself; a query leaves it as it is.
StatementKind KindOf(const std::string& statement)
{
    const auto tokens = platform::db::engine::Tokenize(statement);
    const platform::db::engine::Token& first = tokens[0];
    if (first.IsWord("COMMIT") || first.IsWord("ROLLBACK"))
        return StatementKind::TransactionEnd;
    static const char* const definitions[] = {"CREATE", "DROP", "ALTER", "TRUNCATE", "RENAME", "COMMENT", "GRANT",
                                              "REVOKE"};
    for (const char* word : definitions)
        if (first.IsWord(word))
            return StatementKind::Definition;
    if (!first.IsWord("SELECT") && !first.IsWord("WITH"))
        return StatementKind::Change;
    for (std::size_t k = 0; k + 1 < tokens.size(); ++k)
        if (tokens[k].IsWord("FOR") && tokens[k + 1].IsWord("UPDATE"))
            return StatementKind::Change;
    return StatementKind::Query;
}

// Runs one statement and shows its result; a change runs inside the console's transaction, started
// by the first change after the links it names are attached (SQLite attaches outside transactions only).
// False when it failed (the transaction is then left as it was before it).
bool Run(platform::db::Session& session, const std::string& statement, const SqlOptions& options,
         const platform::db::Binds& binds = {})
{
    try {
        const StatementKind kind = KindOf(statement);
        if (kind == StatementKind::Definition && session.InTransaction())
            session.Commit();
        if (kind == StatementKind::Change && !session.InTransaction()) {
            session.AttachLinksOf(statement);
            session.StartTransaction();
        }
        const Result result = session.Execute(statement, binds);
        if (IsBlock(statement) && !options.csv)
            Message(std::cout, "procedimento PL/SQL concluído com sucesso.");
        else
            Print(result, options.csv, std::cout);
    } catch (const platform::db::OracleError& e) {
        Message(std::cerr, e.what());
        return false;
    }
    return true;
}

int RunScript(platform::db::Session& session, const SqlOptions& options)
{
    for (const std::string& statement : platform::db::engine::SplitScript(ReadScript(options)))
        if (!Run(session, statement, options)) {
            if (session.InTransaction())
                session.Rollback();
            return 1;
        }
    session.Commit();
    return 0;
}

// A line typed at the terminal without being shown. The echo goes off before the prompt shows, and
// nothing typed is thrown away: a value or a statement typed ahead is read in its turn.
std::string ReadHidden(const std::string& prompt)
{
    termios shown{};
    const bool terminal = tcgetattr(STDIN_FILENO, &shown) == 0;
    if (terminal) {
        termios hidden = shown;
        hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &hidden);
    }
    std::cout << prompt << std::flush;
    std::string text;
    std::getline(std::cin, text);
    if (terminal)
        tcsetattr(STDIN_FILENO, TCSANOW, &shown);
    std::cout << '\n';
    return text;
}

// The values of a statement's bind variables, each asked for once and read without echo, so that
// a password (DEFINE_SENHA('USUARIO', :senha)) never shows on the screen.
platform::db::Binds AskBinds(const std::string& statement)
{
    namespace engine = platform::db::engine;
    platform::db::Binds binds;
    for (const engine::Token& token : engine::Tokenize(statement)) {
        if (!token.Is(engine::TokenKind::Bind))
            continue;
        const bool asked = std::any_of(binds.begin(), binds.end(), [&](const platform::db::Bind& bind) {
            return platform::text::AnsiSameText(bind.name, token.text);
        });
        if (!asked)
            binds.push_back({token.text, Variant(ReadHidden("Valor de :" + token.text + ": "))});
    }
    return binds;
}

// Typed at a terminal: a prompt per statement ("SQL> ", then line numbers), each
// statement run as soon as it is complete, errors shown without ending the session,
// and the work committed at the end of the input or on EXIT.
int RunTerminal(platform::db::Session& session, const SqlOptions& options)
{
    // A mark after the typed text: when it comes back alone, every statement typed is complete.
    static const std::string mark = "\x01";
    std::string pending;
    int line = 1;
    std::string text;
    std::cout << "SQL> " << std::flush;
    while (std::getline(std::cin, text)) {
        const std::string word = platform::text::UpperCase(platform::text::Trim(text));
        if (pending.empty() && (word == "EXIT" || word == "QUIT"))
            break;
        auto statements = platform::db::engine::SplitScript(pending + text + '\n' + mark);
        const std::string rest = statements.back();
        statements.pop_back();
        pending = rest.substr(0, rest.size() - mark.size());
        for (const std::string& statement : statements)
            Run(session, statement, options, AskBinds(statement));
        line = pending.empty() ? 1 : line + 1;
        std::cout << (line == 1 ? std::string("SQL> ") : platform::text::PadLeft(std::to_string(line), 3) + "  ")
                  << std::flush;
    }
    std::cout << '\n';
    session.Commit();
    return 0;
}

int RunSql(const SqlOptions& options)
{
    auto session = OpenHostDatabase(options.database, options.user);
    const bool terminal = options.execute.empty() && options.file.empty() && isatty(STDIN_FILENO);
    return terminal ? RunTerminal(*session, options) : RunScript(*session, options);
}

const bool sql_registered = RegisterCommand(
    "sql", "Executa SQL e blocos PL/SQL do Oracle no banco de dados do hospedeiro", [](CommandOptions& command) {
        auto options = std::make_shared<SqlOptions>();
        AddDatabaseOption(command, options->database).Required();
        command.Add("-e,--execute", options->execute, "Comandos a executar");
        command.Add("--user", options->user, "Usuário de banco de dados da sessão");
        command.Flag("--csv", options->csv, "Nomes das colunas e depois uma linha por registro, separados por vírgula");
        command.Add("file", options->file,
                    "Arquivo de script (a entrada padrão quando não há -e nem arquivo; num terminal, "
                    "comando a comando após o prompt)");
        return std::function<int()>([options] { return RunSql(*options); });
    });

}

}
