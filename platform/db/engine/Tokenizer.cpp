/*
 * Cuts SQL and PL/SQL text into a flat vector of tokens in one pass from left to right, and checks
 * that vector against limits without building a tree. Tokenize comes first: CheckNesting,
 * CheckLiterals and ClosingOf work on its result and count on the End token that closes it. Each
 * token carries its byte offset in the source, which the errors raised here report as their
 * position. Case folding touches ASCII letters only, so the other bytes of a name compare exactly.
 */
#include "platform/db/engine/Tokenizer.h"

#include "platform/db/engine/Error.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>

namespace platform::db::engine {

namespace {

// Bytes from 0x80 up count as letters, which keeps a UTF-8 name whole. The parameter is unsigned
// because the cctype functions are undefined for negative values. Digits, $ and # may continue a
// word but not start one.
bool IsWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsWordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80; }

}

// Counts parentheses from k, which should be at the opening one, and returns the index after its
// partner: for ( a ( b ) ) starting at 0 the depth goes 1, 2, 1, 0 and the result is 6. The vector
// must not be empty, or size() - 1 wraps around.
std::size_t ClosingOf(const std::vector<Token>& tokens, std::size_t k)
{
    int depth = 0;
    for (; k < tokens.size(); ++k) {
        if (tokens[k].IsSymbol("("))
            ++depth;
        else if (tokens[k].IsSymbol(")") && --depth == 0)
            return k + 1;
    }
    return tokens.size() - 1;  // unclosed: the End token
}

namespace {

// +1 for a token that opens a level, -1 for one that closes it; END IF, END LOOP and END CASE
// close with their END.
int NestingStep(const std::vector<Token>& tokens, std::size_t k)
{
    // The outer join mark (+) is a single symbol and so opens nothing; quoted names and strings
    // never count, whatever their text.
    const Token& t = tokens[k];
    if (t.kind == TokenKind::Symbol)
        return t.text == "(" ? 1 : t.text == ")" ? -1 : 0;
    if (t.kind != TokenKind::Word)
        return 0;
    if (t.IsWord("END"))
        return -1;
    // In IF a THEN b; END IF the first IF gives +1, END gives -1, and the second IF gives 0
    // because END stands right before it.
    const bool opens = t.IsWord("CASE") || t.IsWord("BEGIN") || t.IsWord("IF") || t.IsWord("LOOP");
    return opens && !(k > 0 && tokens[k - 1].IsWord("END")) ? 1 : 0;
}

}

namespace {

bool IsAnyWord(const Token& t, std::initializer_list<std::string_view> words)
{
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return t.IsWord(w); });
}

// An operator that puts its operands one level deeper in the expression's tree.
bool IsOperator(const Token& t)
{
    static constexpr std::string_view symbols[] = {"+", "-", "*", "/", "||", "=", "<>", "!=", "^=", "<", ">", "<=", ">="};
    if (t.kind == TokenKind::Symbol)
        return std::find(std::begin(symbols), std::end(symbols), t.text) != std::end(symbols);
    return IsAnyWord(t, {"AND", "OR", "NOT", "LIKE", "BETWEEN", "IS", "IN"});
}

// A token after which a new expression starts beside the one before it.
bool StartsSibling(const Token& t)
{
    if (t.kind == TokenKind::Symbol)
        return t.text == "," || t.text == ";" || t.text == ":=";
    return IsAnyWord(t, {"WHEN", "THEN", "ELSE", "SELECT", "FROM", "WHERE", "HAVING", "BY", "ON", "SET", "VALUES",
                         "RETURN", "RETURNING", "INTO"});
}

// Never returns. A block and a plain SQL statement get different error codes and wording; position
// is that of the token that crossed the limit.
[[noreturn]] void RefuseNesting(bool block, const std::string& blockText, const std::string& sqlText,
                                std::size_t position)
{
    if (block)
        throw OracleError(ora::kNestingTooDeep, "PLS-00123: programa grande demais: " + blockText, position);
    throw OracleError(ora::kNotImplemented, "instrução " + sqlText, position);
}

}

// Estimates the height of the expression tree from the tokens alone. In f(a + b, c * d) the
// parenthesis raises height to 1, + to 2, the comma takes it back to 1, * raises it to 2, and the
// closing parenthesis restores 0. Reads tokens[0], so the vector needs at least its End token.
void CheckNesting(const std::vector<Token>& tokens)
{
    const bool block = tokens[0].IsWord("BEGIN") || tokens[0].IsWord("DECLARE");
    int depth = 0;
    // The height of the expression tree so far, and where each open level started.
    int height = 0;
    std::vector<int> starts;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const int step = NestingStep(tokens, k);
        if (step > 0) {
            // Saves the height from before the opening token, then counts the level itself as one
            // more.
            starts.push_back(height++);
        } else if (step < 0 && !starts.empty()) {
            // What stood inside the closed level no longer matters to what follows; its height was
            // already checked token by token.
            height = starts.back();
            starts.pop_back();
        } else if (IsOperator(tokens[k])) {
            ++height;
        } else if (StartsSibling(tokens[k])) {
            // Back to the height just inside the innermost open level, so a long list of short
            // expressions does not add up.
            height = starts.empty() ? 0 : starts.back() + 1;
        }
        // A stray END or closing parenthesis must not take depth below zero, or it would hide
        // levels opened later.
        depth = std::max(0, depth + step);
        // The limit itself is allowed: 255 open levels pass and the token that opens the 256th is
        // refused.
        if (depth > kMaximumNesting) {
            const std::string levels = std::to_string(kMaximumNesting);
            RefuseNesting(block, "blocos, IF, LOOP, CASE e parênteses aninhados em mais de " + levels + " níveis",
                          "aninhada em mais de " + levels +
                              " níveis (parênteses, subconsultas, chamadas de função e CASE somados)",
                          tokens[k].position);
        }
        if (height > kMaximumExpressionHeight) {
            const std::string chain = "uma expressão de mais de " + std::to_string(kMaximumExpressionHeight) +
                                      " operadores e níveis encadeados (AND, OR, comparações, +, ||, parênteses): "
                                      "divida-a";
            RefuseNesting(block, chain, "com " + chain, tokens[k].position);
        }
    }
}

// Measures the unescaped text in bytes, so 'it''s' counts as 4; a literal of exactly limit bytes
// passes.
void CheckLiterals(const std::vector<Token>& tokens, std::size_t limit)
{
    for (const Token& t : tokens)
        if (t.kind == TokenKind::String && t.text.size() > limit)
            throw OracleError(ora::kLiteralTooLong,
                              "literal de texto longo demais: " + std::to_string(t.text.size()) +
                                  " bytes, o máximo numa instrução SQL é " + std::to_string(limit) +
                                  " (passe o texto como parâmetro)",
                              t.position);
}

std::string Upper(std::string_view text)
{
    // Identifiers and keywords are ASCII: the C locale's mapping without a call per character.
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return result;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // ASCII letters fold, as Upper folds them
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

// Makes emp, EMP and "EMP" the same name, while "emp" stays different.
std::string Token::Name() const
{
    return kind == TokenKind::QuotedName ? text : Upper(text);
}

std::vector<Token> Tokenize(std::string_view sql)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    const std::size_t n = sql.size();
    // Set by blanks and comments, and cleared once a token has recorded it.
    bool space = false;
    auto push = [&](TokenKind kind, std::string text, std::size_t position) {
        tokens.push_back(Token{kind, std::move(text), position, space});
        space = false;
    };
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(sql[i]);
        if (std::isspace(c)) {
            space = true;
            ++i;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            // Stops at the newline, which the blank branch then consumes; a comment may also end
            // with the text.
            while (i < n && sql[i] != '\n')
                ++i;
            space = true;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const std::size_t close = sql.find("*/", i + 2);
            if (close == std::string_view::npos)
                throw OracleError(1742, "comment not terminated properly", i);
            i = close + 2;
            space = true;
        } else if (c == '\'') {
            const std::size_t start = i++;
            std::string text;
            for (;;) {
                if (i >= n)
                    throw OracleError(ora::kQuotedString, "quoted string not properly terminated", start);
                // A doubled quote stands for one quote and the literal goes on; a single one ends
                // it. 'it''s' becomes it's.
                if (sql[i] == '\'') {
                    if (i + 1 < n && sql[i + 1] == '\'') {
                        text += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += sql[i++];
            }
            push(TokenKind::String, std::move(text), start);
        } else if (c == '"') {
            const std::size_t start = i;
            // The next double quote always ends the name; there is no escape inside it.
            const std::size_t close = sql.find('"', i + 1);
            if (close == std::string_view::npos)
                throw OracleError(1740, "missing double quote in identifier", start);
            push(TokenKind::QuotedName, std::string(sql.substr(i + 1, close - i - 1)), start);
            i = close + 1;
        } else if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
            const std::size_t start = i;
            while (i < n && std::isdigit(static_cast<unsigned char>(sql[i])))
                ++i;
            // A dot followed by another dot is left alone, so 1..10 gives 1, the range symbol and
            // 10 rather than the number 1. and a rest.
            if (i < n && sql[i] == '.' && !(i + 1 < n && sql[i + 1] == '.')) {
                ++i;
                while (i < n && std::isdigit(static_cast<unsigned char>(sql[i])))
                    ++i;
            }
            // An e belongs to the number only when a digit, or a sign and a digit, follows: 1e-3
            // is one token, while 1em is the number 1 and the word em.
            if (i + 1 < n && (sql[i] == 'e' || sql[i] == 'E') &&
                (std::isdigit(static_cast<unsigned char>(sql[i + 1])) ||
                 ((sql[i + 1] == '+' || sql[i + 1] == '-') && i + 2 < n &&
                  std::isdigit(static_cast<unsigned char>(sql[i + 2]))))) {
                i += 2;
                while (i < n && std::isdigit(static_cast<unsigned char>(sql[i])))
                    ++i;
            }
            push(TokenKind::Number, std::string(sql.substr(start, i - start)), start);
        } else if (IsWordStart(c)) {
            const std::size_t start = i;
            while (i < n && IsWordChar(static_cast<unsigned char>(sql[i])))
                ++i;
            push(TokenKind::Word, std::string(sql.substr(start, i - start)), start);
        } else if (c == ':') {
            const std::size_t start = i;
            // := and :: are tested before parameter names. The name test accepts digits too, so :1
            // is a parameter like :name.
            if (i + 1 < n && sql[i + 1] == '=') {
                push(TokenKind::Symbol, ":=", start);
                i += 2;
            } else if (i + 1 < n && sql[i + 1] == ':') {
                // "::" is a colon that is not a parameter.
                push(TokenKind::Symbol, ":", start);
                i += 2;
            } else if (i + 1 < n && (IsWordChar(static_cast<unsigned char>(sql[i + 1])))) {
                ++i;
                const std::size_t nameStart = i;
                while (i < n && IsWordChar(static_cast<unsigned char>(sql[i])))
                    ++i;
                // The text leaves out the colon, but the position is the colon's.
                push(TokenKind::Bind, std::string(sql.substr(nameStart, i - nameStart)), start);
            } else if (i + 1 < n && sql[i + 1] == '"') {
                const std::size_t close = sql.find('"', i + 2);
                if (close == std::string_view::npos)
                    throw OracleError(1740, "missing double quote in identifier", start);
                push(TokenKind::Bind, std::string(sql.substr(i + 2, close - i - 2)), start);
                i = close + 1;
            } else {
                push(TokenKind::Symbol, ":", start);
                ++i;
            }
        } else {
            const std::size_t start = i;
            static const std::string_view pairs[] = {"||", "<>", "!=", "^=", "<=", ">=", "=>", "..", "**"};
            std::string_view symbol = sql.substr(i, 1);
            // Has to be tested before the single character is taken, or its parenthesis would
            // count as a level in CheckNesting and ClosingOf.
            if (sql.substr(i, 3) == "(+)") {
                symbol = sql.substr(i, 3);
            } else {
                // substr stops at the end of the text, so no bounds test is needed. A character
                // that starts no pair becomes a symbol of its own, whatever it is: ?1 gives the
                // symbol ? and the number 1, the form BindAt looks for.
                for (std::string_view pair : pairs)
                    if (sql.substr(i, 2) == pair) {
                        symbol = pair;
                        break;
                    }
            }
            i += symbol.size();
            // One spelling of "not equal" is left for whatever reads the tokens.
            if (symbol == "^=")
                symbol = "!=";
            push(TokenKind::Symbol, std::string(symbol), start);
        }
    }
    // Its position is the length of the text, so a slice that runs up to the End token, as
    // PlanWriteFits takes, reaches the last byte.
    tokens.push_back(Token{TokenKind::End, "", n, space});
    return tokens;
}

}
