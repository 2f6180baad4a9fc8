/*
 * Turns a filter text into a tree of nodes that is evaluated against one row at a time through the
 * FieldReader callback. Tokenize cuts the text into tokens, and Parser walks them by recursive
 * descent, each level calling the next tighter one: Or, And, Not, Primary. IsNull and Comparison
 * are the leaves, and Logical joins them. The tree keeps no state between rows, so it can be
 * parsed once and evaluated for many.
 */
#include "platform/db/FilterExpression.h"

#include "platform/db/Errors.h"
#include "platform/db/SameText.h"
#include "platform/text/NumberFormat.h"

#include <cctype>
#include <vector>

namespace platform::db {

namespace {

using text::Variant;

struct Token {
    enum Kind { Name, String, Number, Operator, Open, Close, End } kind;
    std::string text;
};

// Keywords are not told apart here: AND, NOT or NULL come out as plain Name tokens and get their
// meaning in the parser.
std::vector<Token> Tokenize(const std::string& s)
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < s.size()) {
        // The unsigned value matters: the cctype functions are undefined for negative chars, which
        // accented letters would give where char is signed.
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (c == '\'') {
            std::string value;
            ++i;
            while (true) {
                if (i >= s.size()) throw DatabaseError("Unterminated string in filter: " + s);
                if (s[i] == '\'') {
                    // A doubled quote stands for one quote inside the text, so 'D''água' yields
                    // D'água; a single quote ends the literal.
                    if (i + 1 < s.size() && s[i + 1] == '\'') {
                        value += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += s[i++];
            }
            tokens.push_back({Token::String, value});
        } else if (c == '[') {
            // Everything up to the next ] is the name, taken as written, so brackets allow spaces
            // and signs that a bare name cannot hold.
            size_t end = s.find(']', i);
            if (end == std::string::npos) throw DatabaseError("Falta o ] no filtro: " + s);
            tokens.push_back({Token::Name, s.substr(i + 1, end - i - 1)});
            i = end + 1;
        } else if (c == '(' || c == ')') {
            tokens.push_back({c == '(' ? Token::Open : Token::Close, std::string(1, static_cast<char>(c))});
            ++i;
        } else if (c == '=' || c == '<' || c == '>') {
            std::string op(1, static_cast<char>(c));
            if (i + 1 < s.size() && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>'))) op += s[i + 1];
            tokens.push_back({Token::Operator, op});
            i += op.size();
        } else if (std::isdigit(c) || ((c == '-' || c == '.') && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            // The i++ steps over the sign, point or first digit already tested, so "-12.5" becomes
            // one token. A minus belongs to the number only when a digit follows it directly;
            // there is no arithmetic.
            size_t start = i++;
            while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
            tokens.push_back({Token::Number, s.substr(start, i - start)});
        } else if (std::isalpha(c) || c == '_' || c >= 0x80) {
            // Bytes from 0x80 up count as letters, so accented field names work without brackets.
            size_t start = i;
            while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' || s[i] == '$' ||
                                    s[i] == '#' || static_cast<unsigned char>(s[i]) >= 0x80))
                ++i;
            tokens.push_back({Token::Name, s.substr(start, i - start)});
        } else {
            throw DatabaseError("Caractere inválido '" + std::string(1, static_cast<char>(c)) + "' no filtro: " + s);
        }
    }
    // The closing End token lets Peek read without a bounds check; the parser must not go on
    // reading once it has taken it.
    tokens.push_back({Token::End, ""});
    return tokens;
}

// Inner node of the tree. And and Or stop at the left side when it settles the result, so the
// right side's fields are then not read. Not uses a_ alone, and its b_ is null.
class Logical : public FilterExpression {
public:
    enum Op { And, Or, Not };
    Logical(Op op, std::shared_ptr<FilterExpression> a, std::shared_ptr<FilterExpression> b)
        : op_(op), a_(std::move(a)), b_(std::move(b)) {}
    bool Evaluate(const FieldReader& field, bool ci) const override
    {
        switch (op_) {
        case And: return a_->Evaluate(field, ci) && b_->Evaluate(field, ci);
        case Or: return a_->Evaluate(field, ci) || b_->Evaluate(field, ci);
        case Not: return !a_->Evaluate(field, ci);
        }
        return false;
    }

private:
    Op op_;
    std::shared_ptr<FilterExpression> a_, b_;
};

class IsNull : public FilterExpression {
public:
    IsNull(std::string field, bool negate) : field_(std::move(field)), negate_(negate) {}
    bool Evaluate(const FieldReader& field, bool) const override
    {
        Variant v = field(field_);
        // The comparison with negate_ flips the test: a null value gives true != false, a match,
        // for IS NULL, and true != true, no match, for IS NOT NULL.
        return (v.IsNull() || v.IsEmpty()) != negate_;
    }

private:
    std::string field_;
    bool negate_;
};

// Compares a field with a literal. The literal's kind, not the field's type, decides how: a quoted
// literal compares as text, where "9" comes after "10", and a bare number compares as a number.
class Comparison : public FilterExpression {
public:
    Comparison(std::string field, std::string op, Token literal)
        : field_(std::move(field)), op_(std::move(op)), literal_(std::move(literal)) {}

    bool Evaluate(const FieldReader& field, bool ci) const override
    {
        Variant v = field(field_);
        // A null field fails every operator, "<>" included. The result is a plain bool, so NOT
        // over such a comparison turns it into a match.
        if (v.IsNull() || v.IsEmpty()) return false;
        int order = 0;
        if (literal_.kind == Token::String) {
            std::string a = v.AsString();
            std::string b = literal_.text;
            if (ci) {
                a = UpperAscii(a);
                b = UpperAscii(b);
            }
            if (op_ == "=" || op_ == "<>") {
                // With 'AB*' only the first two characters are compared: "ABC" matches and "A"
                // does not. A lone '*' compares zero characters and so matches every value that is
                // not null. The star has this meaning for = and <> only; the ordering operators
                // take it as an ordinary character.
                bool equal = !b.empty() && b.back() == '*' ? a.compare(0, b.size() - 1, b, 0, b.size() - 1) == 0
                                                           : a == b;
                return equal == (op_ == "=");
            }
            order = a.compare(b);
        } else {
            order = text::CompareVariants(v, Variant(text::StrToFloat(literal_.text, Dot())));
        }
        if (op_ == "=") return order == 0;
        if (op_ == "<>") return order != 0;
        if (op_ == "<") return order < 0;
        if (op_ == ">") return order > 0;
        if (op_ == "<=") return order <= 0;
        return order >= 0;
    }

private:
    // Fixed separators for number literals, so that 1.5 in a filter means the same whatever number
    // format the program otherwise uses. Built once, on the first call.
    static const text::FormatSettings& Dot()
    {
        static const text::FormatSettings settings = [] {
            text::FormatSettings s;
            s.DecimalSeparator = '.';
            s.ThousandSeparator = ',';
            return s;
        }();
        return settings;
    }

    std::string field_;
    std::string op_;
    Token literal_;
};

// Reads the tokens left to right with pos_ as the only cursor. The text is kept just for the error
// messages.
class Parser {
public:
    Parser(const std::string& text) : text_(text), tokens_(Tokenize(text)) {}

    std::shared_ptr<FilterExpression> Parse()
    {
        auto result = Or();
        // Catches leftovers after a complete expression: "A = 1 B = 2" stops at B instead of
        // silently dropping the second test.
        if (Peek().kind != Token::End) Fail("'" + Peek().text + "' inesperado");
        return result;
    }

private:
    const Token& Peek() const { return tokens_[pos_]; }
    Token Take() { return tokens_[pos_++]; }
    // Moves on only when the word matches, so callers can try one keyword after another. A quoted
    // 'NULL' is a String token and never passes for the keyword.
    bool TakeWord(const char* word)
    {
        if (Peek().kind == Token::Name && SameText(Peek().text, word)) {
            ++pos_;
            return true;
        }
        return false;
    }
    [[noreturn]] void Fail(const std::string& what) const { throw DatabaseError("Filtro inválido (" + what + "): " + text_); }

    // Loosest level: X = 1 OR Y = 2 AND Z = 3 becomes Or(X = 1, And(Y = 2, Z = 3)). Chains group
    // from the left.
    std::shared_ptr<FilterExpression> Or()
    {
        auto left = And();
        while (TakeWord("OR")) left = std::make_shared<Logical>(Logical::Or, left, And());
        return left;
    }
    std::shared_ptr<FilterExpression> And()
    {
        auto left = Not();
        while (TakeWord("AND")) left = std::make_shared<Logical>(Logical::And, left, Not());
        return left;
    }
    std::shared_ptr<FilterExpression> Not()
    {
        // Calls itself, so NOT may be repeated, and it covers only the next primary: NOT A = 1 AND
        // B = 2 negates the first test alone.
        if (TakeWord("NOT")) return std::make_shared<Logical>(Logical::Not, Not(), nullptr);
        return Primary();
    }
    // A group in parentheses, which starts again at the loosest level, or a single test. The field
    // must stand on the left; "10 < X" is refused.
    std::shared_ptr<FilterExpression> Primary()
    {
        if (Peek().kind == Token::Open) {
            Take();
            auto inner = Or();
            if (Take().kind != Token::Close) Fail("falta o )");
            return inner;
        }
        if (Peek().kind != Token::Name) Fail("nome de campo esperado");
        std::string field = Take().text;
        if (TakeWord("IS")) {
            bool negate = TakeWord("NOT");
            if (!TakeWord("NULL")) Fail("NULL esperado");
            return std::make_shared<IsNull>(field, negate);
        }
        if (Peek().kind != Token::Operator) Fail("operador esperado depois de " + field);
        std::string op = Take().text;
        // "= NULL" and "<> NULL" are read as IS NULL and IS NOT NULL, because a Comparison would
        // be false for every null field.
        if (TakeWord("NULL")) {
            if (op != "=" && op != "<>") Fail("NULL comparado com " + op);
            return std::make_shared<IsNull>(field, op == "<>");
        }
        if (Peek().kind != Token::String && Peek().kind != Token::Number) Fail("valor esperado depois de " + op);
        return std::make_shared<Comparison>(field, op, Take());
    }

    std::string text_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

}

// The parser is temporary, but the nodes own copies of their names and literals, so the tree
// outlives both it and the expression. An empty expression raises, since a field name is expected
// first.
std::shared_ptr<FilterExpression> FilterExpression::Parse(const std::string& expression)
{
    return Parser(expression).Parse();
}

}
