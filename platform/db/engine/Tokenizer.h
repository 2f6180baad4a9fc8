#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::db::engine {

// The lexical pieces of Oracle SQL and PL/SQL. Comments and blanks are not
// tokens; a token records whether blanks or comments came before it.
enum class TokenKind {
    Word,          // an unquoted name or keyword; text as written
    QuotedName,    // "Name"; text without the quotes
    String,        // 'text'; text without the quotes, '' unescaped
    Number,        // 12, 1.5, .5, 1e3
    Bind,          // :name or :1; text is the name without the colon
    Symbol,        // operators and punctuation: ( ) , ; . + - * / || := => <> != <= >= (+) etc.
    End
};

// Two names alike without regard to the case of their ASCII letters.
bool EqualsNoCase(std::string_view a, std::string_view b);

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    std::size_t position = 0;  // offset in the source, 0-based
    bool spaceBefore = false;

    bool Is(TokenKind k) const { return kind == k; }
    // A Word equal to the keyword, without regard to case.
    bool IsWord(std::string_view keyword) const
    {
        return kind == TokenKind::Word && text.size() == keyword.size() && EqualsNoCase(text, keyword);
    }
    bool IsSymbol(std::string_view symbol) const { return kind == TokenKind::Symbol && text == symbol; }
    // The Word or QuotedName in capitals (quoted names keep their case).
    std::string Name() const;
};

// Splits a text into tokens; the last token is End. Unterminated strings,
// quoted names and comments raise OracleError (ORA-01756 / ORA-00972 style).
std::vector<Token> Tokenize(std::string_view sql);

// Parentheses (groups, calls, subqueries), CASE ... END, BEGIN ... END, IF and LOOP nest at most this
// deep together, Oracle's own bound for subqueries and blocks.
inline constexpr int kMaximumNesting = 255;
// Operators chained in one expression (a + b + c ...) deepen its tree as nesting does; the tree
// is at most this high, so that nothing that walks it runs out of stack.
inline constexpr int kMaximumExpressionHeight = 2000;
// Refuses a text nested deeper than kMaximumNesting or with an expression higher than
// kMaximumExpressionHeight, in one pass before anything recurses over it.
void CheckNesting(const std::vector<Token>& tokens);

// Refuses a statement with a string literal of more than limit bytes (ORA-01704).
void CheckLiterals(const std::vector<Token>& tokens, std::size_t limit);

// The end (exclusive) of the parenthesis that opens at k; the End token when it is not closed.
std::size_t ClosingOf(const std::vector<Token>& tokens, std::size_t k);

// The items (first, end) of a list at depth 0 from k up to a token for which stop holds.
template <typename Stop>
std::vector<std::pair<std::size_t, std::size_t>> ListItems(const std::vector<Token>& tokens, std::size_t k, Stop stop)
{
    std::vector<std::pair<std::size_t, std::size_t>> items;
    std::size_t start = k;
    for (; k < tokens.size() && !tokens[k].Is(TokenKind::End) && !stop(tokens[k]); ++k) {
        if (tokens[k].IsSymbol("(")) {
            k = ClosingOf(tokens, k) - 1;
        } else if (tokens[k].IsSymbol(",")) {
            items.emplace_back(start, k);
            start = k + 1;
        }
    }
    items.emplace_back(start, k);
    return items;
}

std::string Upper(std::string_view text);

}
