/*
 * Cuts a script into statements, then moves later column additions into the CREATE TABLE they
 * extend. The splitter walks the text once, gathers a piece in a buffer while passing over quoted
 * text and comments whole, and hands the piece on at a ';' outside a block, at a '/' line or at
 * the end. The second step reads the statements in order through the tokenizer, remembers where
 * each created table sits in its output, and edits that earlier text by token position.
 */
#include "platform/db/engine/Script.h"

#include "platform/db/engine/Tokenizer.h"

#include <cctype>
#include <map>

namespace platform::db::engine {

namespace {

std::string Trim(std::string_view text)
{
    std::size_t b = 0;
    std::size_t e = text.size();
    // isspace is undefined for negative values, which bytes above 127 give where char is signed;
    // hence the cast here and below.
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return std::string(text.substr(b, e - b));
}

// The first words of a statement, in capitals, skipping comments.
std::vector<std::string> LeadingWords(std::string_view text, std::size_t count)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size() && words.size() < count) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
        } else if (text.substr(i, 2) == "--") {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (text.substr(i, 2) == "/*") {
            const auto close = text.find("*/", i + 2);
            i = close == std::string_view::npos ? text.size() : close + 2;
        } else if (std::isalpha(static_cast<unsigned char>(text[i]))) {
            const std::size_t start = i;
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
                ++i;
            words.push_back(Upper(text.substr(start, i - start)));
        } else {
            // Anything else, such as a digit, a quote or a parenthesis, ends the search: "(SELECT
            // 1)" gives no words.
            break;
        }
    }
    return words;
}

bool IsBlock(std::string_view statement)
{
    // The farthest word looked at is the fourth, as in CREATE OR REPLACE PACKAGE, so five words
    // are enough.
    const auto words = LeadingWords(statement, 5);
    if (words.empty())
        return false;
    if (words[0] == "BEGIN" || words[0] == "DECLARE")
        return true;
    if (words[0] != "CREATE")
        return false;
    std::size_t k = 1;
    if (k + 1 < words.size() && words[k] == "OR" && words[k + 1] == "REPLACE")
        k += 2;
    if (k >= words.size())
        return false;
    return words[k] == "PROCEDURE" || words[k] == "FUNCTION" || words[k] == "PACKAGE" || words[k] == "TRIGGER" ||
           words[k] == "TYPE";
}

bool IsSlashLine(std::string_view script, std::size_t lineStart, std::size_t& lineEnd)
{
    lineEnd = script.find('\n', lineStart);
    if (lineEnd == std::string_view::npos)
        lineEnd = script.size();
    // Trimming lets the slash have blanks around it and also drops the carriage return of a CRLF
    // script.
    return Trim(script.substr(lineStart, lineEnd - lineStart)) == "/";
}

}

std::vector<std::string> SplitScript(std::string_view script)
{
    std::vector<std::string> statements;
    std::string current;
    auto flush = [&] {
        std::string text = Trim(current);
        // A piece of comments alone (the end of a script) is no statement.
        if (!text.empty() && Tokenize(text)[0].kind != TokenKind::End)
            statements.push_back(text);
        current.clear();
    };
    std::size_t i = 0;
    bool lineStart = true;
    while (i < script.size()) {
        std::size_t lineEnd = 0;
        // Tested at the start of a line outside quotes and comments, since those are skipped whole
        // below; a '/' line inside a multi-line literal therefore stays part of it.
        if (lineStart && IsSlashLine(script, i, lineEnd)) {
            flush();
            i = lineEnd < script.size() ? lineEnd + 1 : lineEnd;
            continue;
        }
        lineStart = false;
        const char c = script[i];
        // A doubled quote needs no case of its own: 'it''s' is read as 'it' and then 's', and both
        // are appended, so the text comes out unchanged.
        if (c == '\'' || c == '"') {
            const std::size_t close = script.find(c, i + 1);
            const std::size_t end = close == std::string_view::npos ? script.size() : close + 1;
            current.append(script.substr(i, end - i));
            i = end;
            continue;
        }
        if (script.substr(i, 2) == "--") {
            const std::size_t end = script.find('\n', i);
            const std::size_t stop = end == std::string_view::npos ? script.size() : end;
            current.append(script.substr(i, stop - i));
            // The newline is left for the loop, which sets lineStart there; taking it here would
            // hide a '/' line after a comment.
            i = stop;
            continue;
        }
        if (script.substr(i, 2) == "/*") {
            const std::size_t close = script.find("*/", i + 2);
            const std::size_t end = close == std::string_view::npos ? script.size() : close + 2;
            current.append(script.substr(i, end - i));
            i = end;
            continue;
        }
        // Asked again at each ';' with what has been gathered so far. In a block the ';' falls
        // through and is kept, so "BEGIN A; END;" stays one piece until its '/' line.
        if (c == ';' && !IsBlock(current)) {
            flush();
            ++i;
            continue;
        }
        if (c == '\n')
            lineStart = true;
        current += c;
        ++i;
    }
    flush();
    return statements;
}

namespace {

// A table's name as a statement writes it ("SCHEMA.NAME", capitals), and the token after it.
bool ReadTableName(const std::vector<Token>& tokens, std::size_t& k, std::string& name)
{
    auto isName = [&](std::size_t i) {
        return tokens[i].kind == TokenKind::Word || tokens[i].kind == TokenKind::QuotedName;
    };
    if (!isName(k))
        return false;
    name = tokens[k++].Name();
    if (tokens[k].IsSymbol(".") && isName(k + 1)) {
        name += "." + tokens[k + 1].Name();
        k += 2;
    }
    return true;
}

bool IsTableConstraint(const Token& token)
{
    for (const char* word : {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"})
        if (token.IsWord(word))
            return true;
    return false;
}

// The ")" of the parenthesis that opens at k; false when it is not closed.
bool Closing(const std::vector<Token>& tokens, std::size_t k, std::size_t& close)
{
    close = ClosingOf(tokens, k) - 1;
    return tokens[close].IsSymbol(")");
}

// A CREATE TABLE with a column list: its table, and the token before which further
// columns go (the "," before the first table constraint, else the list's ")").
bool CreatedTable(const std::vector<Token>& tokens, std::string& name, std::size_t& columnsEnd)
{
    if (!tokens[0].IsWord("CREATE"))
        return false;
    std::size_t k = 1;
    if (tokens[k].IsWord("GLOBAL") && tokens[k + 1].IsWord("TEMPORARY"))
        k += 2;
    std::size_t close = 0;
    if (!tokens[k].IsWord("TABLE") || !ReadTableName(tokens, ++k, name) || !tokens[k].IsSymbol("(") ||
        !Closing(tokens, k, close))
        return false;
    columnsEnd = close;
    // The list ends at this very token, compared by address. In CREATE TABLE T (A NUMBER, PRIMARY
    // KEY (A)) the constraint starts at token 7, so columnsEnd becomes 6, its comma; a constraint
    // that comes first has no comma before it and is passed over.
    for (const auto& [from, to] : ListItems(tokens, k + 1, [&](const Token& t) { return &t == &tokens[close]; }))
        if (from > k + 1 && IsTableConstraint(tokens[from])) {
            columnsEnd = from - 1;
            break;
        }
    return true;
}

// The definitions an ALTER TABLE ... ADD appends, as written.
bool AddedDefinitions(const std::string& statement, const std::vector<Token>& tokens, std::string& name,
                      std::string& added)
{
    std::size_t k = 2;
    if (!tokens[0].IsWord("ALTER") || !tokens[1].IsWord("TABLE") || !ReadTableName(tokens, k, name) ||
        !tokens[k].IsWord("ADD") || tokens[++k].kind == TokenKind::End)
        return false;
    if (!tokens[k].IsSymbol("(")) {
        added = statement.substr(tokens[k].position);
        return true;
    }
    std::size_t close = 0;
    // Anything after the ")" is more than a list of definitions, so such a statement is left to
    // run by itself.
    if (!Closing(tokens, k, close) || tokens[close + 1].kind != TokenKind::End)
        return false;
    added = statement.substr(tokens[k].position + 1, tokens[close].position - tokens[k].position - 1);
    return true;
}

}

std::vector<std::string> FoldAddedColumns(std::vector<std::string> statements)
{
    std::map<std::string, std::size_t> created;  // table -> its CREATE TABLE statement
    std::vector<std::string> folded;
    for (std::string& statement : statements) {
        const std::vector<Token> tokens = Tokenize(statement);
        std::string name;
        std::size_t close = 0;
        std::string added;
        if (CreatedTable(tokens, name, close)) {
            // The index this statement gets at the push_back below; a second CREATE of the same
            // name replaces the first.
            created[name] = folded.size();
        } else if (tokens[0].IsWord("DROP") && tokens[1].IsWord("TABLE")) {
            std::size_t k = 2;
            if (ReadTableName(tokens, k, name))
                created.erase(name);
        } else if (AddedDefinitions(statement, tokens, name, added) && created.count(name)) {
            std::string& create = folded[created[name]];
            // Tokenized afresh, because an earlier fold into the same table has changed the text
            // and moved its positions.
            const std::vector<Token> createTokens = Tokenize(create);
            CreatedTable(createTokens, name, close);
            // Folding B DATE into T (A NUMBER) puts a comma, a line break, B DATE and another line
            // break before the ")". The last break ends a '--' comment in the added text, which
            // would otherwise swallow what follows.
            create.insert(createTokens[close].position, ",\n" + added + "\n");
            continue;
        }
        folded.push_back(std::move(statement));
    }
    return folded;
}

}
