#include "host/Commands.h"

#include "hostdb/HostDb.h"
#include "platform/db/engine/Format.h"
#include "platform/db/engine/Script.h"
#include "platform/text/Strings.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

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
    out << '\n' << result.rows.size() << (result.rows.size() == 1 ? " row selected." : " rows selected.") << '\n';
}

std::string ReadScript(const SqlOptions& options)
{
    if (!options.execute.empty())
        return options.execute;
    if (!options.file.empty()) {
        std::ifstream in(options.file, std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot read " + options.file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    return std::string(std::istreambuf_iterator<char>(std::cin), {});
}

int RunSql(const SqlOptions& options)
{
    auto session = hostdb::OpenDatabase(options.database, options.user);
    const auto statements = platform::db::engine::SplitScript(ReadScript(options));
    session->StartTransaction();
    for (const std::string& statement : statements) {
        try {
            Print(session->Execute(statement), options.csv, std::cout);
        } catch (const platform::db::OracleError& e) {
            std::cerr << e.what() << '\n';
            if (session->InTransaction())
                session->Rollback();
            return 1;
        }
        if (!session->InTransaction())
            session->StartTransaction();
    }
    session->Commit();
    return 0;
}

const bool registered = RegisterCommand(
    "sql", "Run Oracle SQL and PL/SQL blocks against the host database", [](CLI::App& command) {
        auto options = std::make_shared<SqlOptions>();
        command.add_option("--db", options->database, "Database file (created from the host schema when missing)")
            ->required();
        command.add_option("-e,--execute", options->execute, "Statements to run");
        command.add_option("--user", options->user, "Database user of the session");
        command.add_flag("--csv", options->csv, "Column names, then one line per row, comma-separated");
        command.add_option("file", options->file, "Script file (standard input when neither -e nor a file is given)");
        return std::function<int()>([options] { return RunSql(*options); });
    });

}

}
