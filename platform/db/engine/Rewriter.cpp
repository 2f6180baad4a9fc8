#include "platform/db/engine/Rewriter.h"

#include "platform/db/engine/Error.h"
#include "platform/db/engine/QueryBlocks.h"
#include "platform/text/Strings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace platform::db::engine {

namespace {

enum class OutKind { Word, Symbol, Value };

struct Out {
    std::string text;
    bool space = true;
    OutKind kind = OutKind::Word;
};

// Keywords after which an expression starts; a name after anything else is an alias.
const std::unordered_set<std::string>& ExpressionKeywords()
{
    static const std::unordered_set<std::string> words = {
        "SELECT", "WHERE", "AND", "OR", "NOT", "ON", "BY", "THEN", "ELSE", "WHEN", "CASE", "IN",
        "IS", "VALUES", "SET", "DISTINCT", "HAVING", "RETURN", "BETWEEN", "LIKE", "ALL", "ANY",
        "DEFAULT", "USING", "PRIOR", "EXISTS", "IF", "ELSIF", "WHILE", "UNTIL", "INTO", "FROM",
        "UNION", "MINUS", "EXCEPT", "INTERSECT", "ESCAPE", "SOME", "AS", "OVER", "PARTITION",
        "RETURNING"};
    return words;
}

// Words that follow a table in a FROM list and are therefore not its alias.
const std::unordered_set<std::string>& ClauseKeywords()
{
    static const std::unordered_set<std::string> words = {
        "WHERE", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "ON", "GROUP", "ORDER",
        "HAVING", "UNION", "MINUS", "INTERSECT", "EXCEPT", "SET", "VALUES", "FOR", "CONNECT",
        "START", "NATURAL", "USING", "WITH", "SELECT", "AS", "OUTER", "RETURNING", "IN",
        "LOG", "NOWAIT", "WAIT", "DEFAULT"};
    return words;
}

bool IsValueEnd(const Token& t)
{
    switch (t.kind) {
    case TokenKind::QuotedName:
    case TokenKind::String:
    case TokenKind::Number:
    case TokenKind::Bind:
        return true;
    case TokenKind::Word:
        return !ExpressionKeywords().contains(Upper(t.text));
    case TokenKind::Symbol:
        return t.text == ")";
    case TokenKind::End:
        return false;
    }
    return false;
}

std::string Quote(std::string_view name)
{
    std::string result = "\"";
    for (char c : name) {
        if (c == '"')
            result += '"';
        result += c;
    }
    return result + '"';
}

[[noreturn]] void Unsupported(const std::string& what, std::size_t position)
{
    throw OracleError(ora::kNotImplemented, "unimplemented feature: " + what, position);
}

// A table of a query block's FROM list: its alias and SQLite name.
struct Source {
    std::string alias;
    std::string table;
};

// The tables a query block reads; opaque when some source has no known columns
// (a subquery, TABLE(...), an unqualified name).
struct Block {
    int depth = 0;
    std::vector<Source> sources;
    bool opaque = false;
};

bool IsComparison(const Token& t)
{
    static const char* const operators[] = {"=", "<>", "!=", "^=", "<", "<=", ">", ">="};
    return t.kind == TokenKind::Symbol &&
           std::any_of(std::begin(operators), std::end(operators), [&](const char* op) { return t.text == op; });
}

bool IsArithmeticToken(const Token& t)
{
    return t.IsSymbol("+") || t.IsSymbol("-") || t.IsSymbol("*") || t.IsSymbol("/");
}

// A token after which a condition (or an assignment of SET) starts.
bool StartsCondition(const Token& t)
{
    static const char* const words[] = {"WHERE", "AND", "OR", "NOT", "ON", "HAVING", "WHEN", "SET"};
    if (t.kind == TokenKind::Word)
        return std::any_of(std::begin(words), std::end(words), [&](const char* w) { return t.IsWord(w); });
    return t.IsSymbol("(") || t.IsSymbol(",");
}

// A token that ends a condition.
bool EndsCondition(const Token& t)
{
    static const char* const words[] = {"AND",  "OR",     "THEN",  "ORDER",  "GROUP",     "UNION",   "MINUS",
                                        "INTERSECT", "EXCEPT", "FOR", "WHERE", "HAVING", "RETURNING", "CONNECT"};
    if (t.kind == TokenKind::End)
        return true;
    if (t.kind == TokenKind::Word)
        return std::any_of(std::begin(words), std::end(words), [&](const char* w) { return t.IsWord(w); });
    return t.IsSymbol(")") || t.IsSymbol(";") || t.IsSymbol(",");
}

bool IsNamePart(const Token& t)
{
    return t.kind == TokenKind::Word || t.kind == TokenKind::QuotedName;
}

// The SQLite text being written, as pieces: the rewrites that need whole operands
// (|| and /) run over it once the statement is read.
class OutputText {
public:
    // a || b || c becomes ora_concat(a, b, c): Oracle's || reads NULL as empty.
    static std::vector<Out> Concatenations(const std::vector<Out>& in)
    {
        if (std::none_of(in.begin(), in.end(), [](const Out& o) { return o.text == "||"; }))
            return in;
        const OutputText text(in);
        std::vector<Out> out;
        out.reserve(in.size() + in.size() / 2);
        text.Concatenate(0, in.size(), out);
        return out;
    }

    // a + b, a - b, a * b and a / b become calls of ora_add, ora_mul and ora_div, * and / before
    // + and -, from the left: Oracle's NUMBER is decimal (0.1 + 0.2 = 0.3), never divides as integers
    // and refuses a zero divisor.
    static std::vector<Out> Arithmetic(const std::vector<Out>& in)
    {
        if (std::none_of(in.begin(), in.end(), [](const Out& o) { return IsArithmetic(o); }))
            return in;
        const OutputText text(in);
        std::vector<Out> out;
        out.reserve(in.size() + in.size() / 2);
        text.WriteArithmetic(0, in.size(), out);
        return out;
    }

    // DECODE(e, s1, r1, ..., d) becomes CASE ora_decode_match(e, s1, ...) WHEN 1 THEN (r1) ... ELSE (d) END:
    // Oracle evaluates only the result chosen, so a result that would fail on other rows is never reached.
    static std::vector<Out> Decodes(const std::vector<Out>& in)
    {
        const auto call = [](const Out& o) { return o.kind == OutKind::Word && EqualsNoCase(o.text, "DECODE"); };
        if (std::none_of(in.begin(), in.end(), call))
            return in;
        const OutputText text(in);
        std::vector<Out> out;
        out.reserve(in.size() + 16);
        text.WriteDecodes(0, in.size(), out);
        return out;
    }

    // NVL(e, v) with v a literal, a name or a parameter becomes SQLite's IFNULL, which reads the row's
    // value without copying it: such a v can neither fail nor change anything, so evaluating it only
    // when e is NULL is what Oracle's NVL, which evaluates both, shows.
    // A text literal, or one piece without a call in it: a number, a parameter, a column's name.
    static bool Inert(const Out& o)
    {
        return o.kind != OutKind::Symbol &&
               (o.text.starts_with('\'') || o.text.find_first_of("( ") == std::string::npos);
    }
    static std::vector<Out> Nvls(std::vector<Out> in)
    {
        const auto call = [](const Out& o) { return o.kind == OutKind::Word && EqualsNoCase(o.text, "NVL"); };
        if (std::none_of(in.begin(), in.end(), call))
            return in;
        const OutputText text(in);
        std::vector<std::size_t> plain;
        for (std::size_t j = 0; j + 1 < in.size(); ++j) {
            if (!text.IsWord(j, "NVL") || in[j + 1].text != "(" || (j > 0 && in[j - 1].text == "."))
                continue;
            // the second argument: one piece between the call's only comma and its closing parenthesis
            const std::size_t close = text.close_[j + 1];
            std::size_t comma = kNoToken;
            for (std::size_t k = j + 2; k < close && comma == kNoToken; ++k) {
                if (in[k].text == ",")
                    comma = k;
                else if (text.close_[k] != kNoToken)
                    k = text.close_[k];
            }
            if (comma != kNoToken && comma > j + 2 && close == comma + 2 && Inert(in[comma + 1]))
                plain.push_back(j);
        }
        for (const std::size_t j : plain)
            in[j].text = "IFNULL";
        return in;
    }

private:
    explicit OutputText(const std::vector<Out>& in) : in_(in), close_(in.size(), kNoToken)
    {
        // Parentheses and CASE .. END, matched once.
        std::vector<std::size_t> open;
        for (std::size_t j = 0; j < in.size(); ++j) {
            const Out& o = in[j];
            if (o.text == "(" || IsWord(j, "CASE")) {
                open.push_back(j);
            } else if (o.text == ")" || IsWord(j, "END")) {
                if (open.empty() || (o.text == ")") != (in[open.back()].text == "("))
                    throw o.text == ")" ? OracleError(907, "missing right parenthesis")
                                        : OracleError(ora::kMissingKeyword, "missing keyword");
                close_[open.back()] = j;
                open.pop_back();
            }
        }
        if (!open.empty())
            throw in[open.back()].text == "(" ? OracleError(907, "missing right parenthesis")
                                              : OracleError(ora::kMissingKeyword, "missing keyword");
    }

    bool IsDecodeCall(std::size_t j, std::size_t end) const
    {
        return IsWord(j, "DECODE") && j + 1 < end && in_[j + 1].text == "(" && (j == 0 || in_[j - 1].text != ".");
    }

    // The arguments of the call whose parentheses open at `open`, split at its own commas.
    std::vector<Range> Arguments(std::size_t open) const
    {
        std::vector<Range> args;
        std::size_t start = open + 1;
        for (std::size_t j = start; j < close_[open]; ++j) {
            if (in_[j].text == ",") {
                args.push_back(Range{start, j});
                start = j + 1;
            } else if (close_[j] != kNoToken) {
                j = close_[j];
            }
        }
        args.push_back(Range{start, close_[open]});
        for (const Range& a : args)
            if (a.end == a.begin)
                throw OracleError(ora::kMissingExpression, "missing expression");
        return args;
    }

    void WriteDecodes(std::size_t begin, std::size_t end, std::vector<Out>& out) const
    {
        for (std::size_t j = begin; j < end; ++j) {
            if (!IsDecodeCall(j, end)) {
                out.push_back(in_[j]);
                continue;
            }
            const std::vector<Range> args = Arguments(j + 1);
            if (args.size() < 3)
                throw OracleError(938, "not enough arguments for function");
            const auto word = [&out](const std::string& text) { out.push_back(Out{text, true, OutKind::Word}); };
            const auto symbol = [&out](const char* text) { out.push_back(Out{text, false, OutKind::Symbol}); };
            const auto argument = [&](const Range& a) {
                symbol("(");
                const std::size_t start = out.size();
                WriteDecodes(a.begin, a.end, out);
                out[start].space = false;
                symbol(")");
            };
            out.push_back(Out{"CASE", in_[j].space, OutKind::Word});
            word("ora_decode_match");
            symbol("(");
            argument(args[0]);
            for (std::size_t k = 1; k + 1 < args.size(); k += 2) {
                symbol(",");
                argument(args[k]);
            }
            symbol(")");
            for (std::size_t k = 1; k + 1 < args.size(); k += 2) {
                word("WHEN");
                out.push_back(Out{std::to_string((k + 1) / 2), true, OutKind::Value});
                word("THEN");
                argument(args[k + 1]);
            }
            if (args.size() % 2 == 0) {
                word("ELSE");
                argument(args.back());
            }
            word("END");
            j = close_[j + 1];
        }
    }

    // Operands joined by binary + - * / are written as calls; every operand's parentheses and CASE
    // bodies are written the same way.
    void WriteArithmetic(std::size_t begin, std::size_t end, std::vector<Out>& out) const
    {
        std::size_t k = begin;
        while (k < end) {
            std::size_t stop = OperandEnd(k, end);
            if (stop == k) {
                out.push_back(in_[k++]);
                continue;
            }
            std::vector<Range> operands{Range{k, stop}};
            while (stop < end && IsArithmetic(in_[stop])) {
                const std::size_t next = OperandEnd(stop + 1, end);
                if (next == stop + 1)
                    break;
                operands.push_back(Range{stop + 1, next});
                stop = next;
            }
            WriteTerms(operands, in_[k].space, out);
            k = stop;
        }
    }

    // The operands of one chain: its terms of * and / as the arguments of one ora_add, a term after
    // - negated; past SQLite's count of arguments the first ones are a call of their own.
    void WriteTerms(const std::vector<Range>& operands, bool space, std::vector<Out>& out) const
    {
        const auto sign = [&](std::size_t o) -> const std::string& { return in_[operands[o].begin - 1].text; };
        std::vector<std::size_t> starts{0};  // the first operand of each term
        for (std::size_t o = 1; o < operands.size(); ++o)
            if (sign(o) == "+" || sign(o) == "-")
                starts.push_back(o);
        starts.push_back(operands.size());
        const std::size_t terms = starts.size() - 1;
        if (terms == 1)
            return WriteProduct(operands, 0, operands.size(), space, out);
        constexpr std::size_t kArguments = 100;
        for (std::size_t t = terms; t > 1; t = t > kArguments ? t - kArguments + 1 : 1) {
            out.push_back(Out{"ora_add", t == terms && space, OutKind::Word});
            out.push_back(Out{"(", false, OutKind::Symbol});
        }
        for (std::size_t t = 0; t < terms; ++t) {
            const bool negated = t > 0 && sign(starts[t]) == "-";
            if (t > 0)
                out.push_back(Out{",", false, OutKind::Symbol});
            if (negated) {
                out.push_back(Out{"-", true, OutKind::Symbol});
                out.push_back(Out{"(", false, OutKind::Symbol});
            }
            WriteProduct(operands, starts[t], starts[t + 1], t > 0 && !negated, out);
            if (negated)
                out.push_back(Out{")", false, OutKind::Symbol});
            if (t + 1 == terms || (t > 0 && t % (kArguments - 1) == 0))
                out.push_back(Out{")", false, OutKind::Symbol});
        }
    }

    // A term: operands joined by * and /, from the left.
    void WriteProduct(const std::vector<Range>& operands, std::size_t first, std::size_t last, bool space,
                      std::vector<Out>& out) const
    {
        std::vector<std::size_t> rest;
        for (std::size_t o = first + 1; o < last; ++o)
            rest.push_back(o);
        OpenCalls(operands, rest, space, out);
        for (std::size_t o = first; o < last; ++o) {
            if (o > first)
                out.push_back(Out{",", false, OutKind::Symbol});
            const std::size_t start = out.size();
            WriteOperand(operands[o], out);
            out[start].space = rest.empty() ? space : o > first;
            if (o > first)
                out.push_back(Out{")", false, OutKind::Symbol});
        }
    }

    // "ora_div(ora_mul(" for the operators before the operands listed, innermost last.
    void OpenCalls(const std::vector<Range>& operands, const std::vector<std::size_t>& after, bool space,
                   std::vector<Out>& out) const
    {
        static const std::pair<const char*, const char*> names[] = {
            {"*", "ora_mul"}, {"/", "ora_div"}};
        for (auto o = after.rbegin(); o != after.rend(); ++o) {
            const std::string& op = in_[operands[*o].begin - 1].text;
            const auto* name = std::find_if(std::begin(names), std::end(names), [&](const auto& n) { return op == n.first; });
            out.push_back(Out{name->second, o == after.rbegin() ? space : false, OutKind::Word});
            out.push_back(Out{"(", false, OutKind::Symbol});
        }
    }

    void WriteOperand(Range operand, std::vector<Out>& out) const
    {
        for (std::size_t j = operand.begin; j < operand.end; ++j) {
            out.push_back(in_[j]);
            const std::size_t close = close_[j];
            if (close == kNoToken)
                continue;
            const bool decimalArgument = j > operand.begin && in_[j].text == "(" && ReadsDecimals(j - 1);
            WriteArithmetic(decimalArgument ? WriteProductAsIs(j + 1, close, out) : j + 1, close, out);
            out.push_back(in_[close]);
            j = close;
        }
    }

    // ROUND, TRUNC, FLOOR and CEIL read their first argument to 15 significant digits themselves.
    bool ReadsDecimals(std::size_t j) const
    {
        return (IsWord(j, "ROUND") || IsWord(j, "TRUNC") || IsWord(j, "FLOOR") || IsWord(j, "CEIL")) &&
               (j == 0 || in_[j - 1].text != ".");
    }

    // An argument [begin, comma or end) that is operands joined by * alone is written as it stands,
    // since the function rounds the binary product as it would round the decimal one; the end of what
    // was written (begin when nothing was).
    std::size_t WriteProductAsIs(std::size_t begin, std::size_t end, std::vector<Out>& out) const
    {
        std::vector<Range> operands;
        std::size_t stop = begin;
        for (std::size_t at = begin;; at = stop + 1) {
            stop = OperandEnd(at, end);
            if (stop == at)
                return begin;
            operands.push_back(Range{at, stop});
            if (stop == end || in_[stop].text != "*")
                break;
        }
        if (operands.size() < 2 || (stop < end && in_[stop].text != ","))
            return begin;
        for (const Range& o : operands) {
            if (o.begin > begin)
                out.push_back(in_[o.begin - 1]);
            WriteOperand(o, out);
        }
        return stop;
    }

    bool IsWord(std::size_t j, const char* word) const
    {
        return in_[j].kind == OutKind::Word && EqualsNoCase(in_[j].text, word);
    }

    void Concatenate(std::size_t begin, std::size_t end, std::vector<Out>& out) const
    {
        std::size_t k = begin;
        while (k < end) {
            if (IsArithmetic(in_[k]) && k > begin && IsValueEndOut(in_[k - 1])) {
                out.push_back(in_[k++]);  // a binary operator, not a sign
                continue;
            }
            std::size_t stop = OperandEnd(k, end);
            if (stop < end && in_[stop].text == "||" && stop > k) {
                // Oracle binds || like + and -, SQLite tighter: arithmetic next to a chain would change meaning.
                if (k >= begin + 2 && IsArithmetic(in_[k - 1]) && IsValueEndOut(in_[k - 2]))
                    Unsupported("arithmetic before || without parentheses", 0);
                std::vector<Range> operands{Range{k, stop}};
                while (stop < end && in_[stop].text == "||") {
                    const std::size_t start = stop + 1;
                    stop = OperandEnd(start, end);
                    if (stop == start)
                        throw OracleError(ora::kMissingExpression, "missing expression");
                    if (stop < end && (in_[stop].text == "*" || in_[stop].text == "/"))
                        Unsupported("* or / after || without parentheses", 0);
                    operands.push_back(Range{start, stop});
                }
                Flatten(operands);
                WriteConcat(operands, 0, operands.size(), in_[k].space, out);
                k = stop;
            } else if (stop > k) {
                // An operand without ||: its parentheses and CASE bodies may hold chains.
                for (std::size_t j = k; j < stop; ++j) {
                    out.push_back(in_[j]);
                    const std::size_t close = close_[j];
                    if (close == kNoToken)
                        continue;
                    Concatenate(j + 1, close, out);
                    out.push_back(in_[close]);
                    j = close;
                }
                k = stop;
            } else {
                out.push_back(in_[k]);
                ++k;
            }
        }
    }

    // (a || b) || c: the operands of a parenthesized chain join the outer chain, so that
    // nested parentheses do not nest calls.
    void Flatten(std::vector<Range>& operands) const
    {
        std::vector<Range> flat;
        std::vector<Range> pending(operands.rbegin(), operands.rend());
        while (!pending.empty()) {
            const Range r = pending.back();
            pending.pop_back();
            std::vector<Range> inner;
            if (!Chain(r, inner)) {
                flat.push_back(r);
                continue;
            }
            pending.insert(pending.end(), inner.rbegin(), inner.rend());
        }
        operands = std::move(flat);
    }

    // Whether r is ( x || y ... ) and nothing else; inner gets x, y, ...
    bool Chain(Range r, std::vector<Range>& inner) const
    {
        if (r.end < r.begin + 2 || in_[r.begin].text != "(" || close_[r.begin] != r.end - 1)
            return false;
        for (std::size_t j = r.begin + 1;;) {
            const std::size_t e = OperandEnd(j, r.end - 1);
            if (e == j)
                return false;
            inner.push_back(Range{j, e});
            if (e == r.end - 1)
                return inner.size() > 1;
            if (in_[e].text != "||")
                return false;
            j = e + 1;
        }
    }

    // ora_concat(a, b, ...) of operands [first, last); SQLite takes at most 127 arguments, so
    // longer chains are split into calls of calls.
    void WriteConcat(const std::vector<Range>& operands, std::size_t first, std::size_t last, bool space,
                     std::vector<Out>& out) const
    {
        constexpr std::size_t kArguments = 100;
        out.push_back(Out{"ora_concat", space, OutKind::Word});
        out.push_back(Out{"(", false, OutKind::Symbol});
        const std::size_t count = last - first;
        const std::size_t step = count <= kArguments ? 1 : (count + kArguments - 1) / kArguments;
        for (std::size_t o = first; o < last; o += step) {
            if (o > first)
                out.push_back(Out{",", false, OutKind::Symbol});
            if (step > 1) {
                WriteConcat(operands, o, std::min(o + step, last), o > first, out);
                continue;
            }
            const std::size_t start = out.size();
            Concatenate(operands[o].begin, operands[o].end, out);
            if (out.size() > start)
                out[start].space = o > first;
        }
        out.push_back(Out{")", false, OutKind::Symbol});
    }

    static bool IsValueEndOut(const Out& o)
    {
        return o.kind == OutKind::Value || o.text == ")" ||
               (o.kind == OutKind::Word && !ExpressionKeywords().contains(Upper(o.text)));
    }

    static bool IsArithmetic(const Out& o)
    {
        return o.kind == OutKind::Symbol && (o.text == "+" || o.text == "-" || o.text == "*" || o.text == "/");
    }

    // The end (exclusive) of the operand that starts at k; k itself when none starts there.
    std::size_t OperandEnd(std::size_t k, std::size_t end) const
    {
        if (k >= end)
            return k;
        const Out& o = in_[k];
        if (o.kind == OutKind::Symbol) {
            if (o.text == "(")
                return close_[k] + 1;
            if (o.text == "-" || o.text == "+") {
                const std::size_t e = OperandEnd(k + 1, end);
                return e == k + 1 ? k : e;
            }
            return k;
        }
        if (o.kind == OutKind::Word) {
            const std::string w = Upper(o.text);
            if (w == "CASE")
                return close_[k] + 1;
            if (ExpressionKeywords().contains(w) || ClauseKeywords().contains(w) || w == "NULL" || w == "END" ||
                w == "ASC" || w == "DESC" || w == "LIMIT" || w == "NULLS")
                return w == "NULL" ? k + 1 : k;
        }
        std::size_t j = k + 1;
        // name.name chains, then a call's argument list
        while (j + 1 < end && in_[j].text == "." && in_[j].space == false)
            j += 2;
        if (j < end && in_[j].text == "(")
            j = close_[j] + 1;
        if (j + 1 < end && EqualsNoCase(in_[j].text, "OVER") && in_[j + 1].text == "(")
            j = close_[j + 1] + 1;
        return j;
    }

    const std::vector<Out>& in_;
    std::vector<std::size_t> close_;  // the ) or END of each ( or CASE
};

struct Level {
    bool inWhere = false;
    bool inOrderBy = false;
    bool orderByItemOpen = false;
    std::string limit;
    std::size_t limitPosition = 0;
};

class SqlRewriter {
public:
    SqlRewriter(const std::vector<Token>& tokens, const std::function<bool(const std::string&)>& isRoutine,
                const ColumnLookup& columns, const std::string& site, const LinkTemporary& linkTemporary)
        : t_(tokens), isRoutine_(isRoutine), columns_(columns), site_(site), linkTemporary_(linkTemporary)
    {
    }

    Rewritten Run()
    {
        ReadParentheses();
        levels_.emplace_back();
        if (t_[0].IsWord("LOCK"))
            return LockTable();
        if (t_[0].IsWord("MERGE"))
            Unsupported("MERGE", t_[0].position);
        if (t_[0].IsWord("UPDATE"))
            MarkUpdateAlias();
        for (i_ = 0; t_[i_].kind != TokenKind::End; ++i_)
            StepMarkingDates();
        CloseLevel(t_[i_].position);
        while (!blocks_.empty())
            PopBlock();
        result_.sql = Join(OutputText::Nvls(OutputText::Arithmetic(OutputText::Concatenations(OutputText::Decodes(out_)))));
        return std::move(result_);
    }

private:
    const Token& Peek(std::size_t ahead = 1) const
    {
        const std::size_t k = std::min(i_ + ahead, t_.size() - 1);
        return t_[k];
    }
    const Token* Previous() const { return i_ == 0 ? nullptr : &t_[i_ - 1]; }

    void Emit(std::string text, OutKind kind, bool space)
    {
        out_.push_back(Out{std::move(text), space, kind});
    }
    void EmitToken(const Token& t)
    {
        switch (t.kind) {
        case TokenKind::Word:
            // Unquoted names are capitals in Oracle: result columns are named so.
            Emit(Upper(t.text), OutKind::Word, t.spaceBefore);
            break;
        case TokenKind::QuotedName:
            Emit(Quote(t.text), OutKind::Value, t.spaceBefore);
            break;
        case TokenKind::String:
            Emit(t.text.empty() ? "NULL" : platform::text::QuotedStr(t.text), OutKind::Value, t.spaceBefore);
            break;
        case TokenKind::Number:
            Emit(t.text, OutKind::Value, t.spaceBefore);
            break;
        case TokenKind::Bind:
            Emit(BindRef(t.text), OutKind::Value, t.spaceBefore);
            break;
        case TokenKind::Symbol:
            Emit(t.text, OutKind::Symbol, t.spaceBefore);
            break;
        case TokenKind::End:
            break;
        }
    }

    // A text literal or bind; converted to a number or a date where Oracle would.
    void EmitValue(const Token& t)
    {
        const Token* prev = Previous();
        std::vector<const Token*> parts;
        if ((prev && IsArithmeticToken(*prev)) || IsArithmeticToken(Peek())) {
            EmitToken(t);
            Convert(out_.back(), ColumnKind::Number);
        } else if (ComparedColumn(parts)) {
            EmitToken(t);
            const Block& block = blocks_.back();
            if (block.sources.empty() && !block.opaque)  // a select list: the FROM list comes later
                pending_.push_back(Pending{out_.size() - 1, std::move(parts), blocks_.size()});
            else
                Convert(out_.back(), Resolve(parts));
        } else {
            EmitToken(t);
        }
    }

    // Whether the number at i_ is compared with the result of a function that returns text: "SUBSTR(x, 1, 1) = 1".
    bool ComparedTextCall() const
    {
        static const char* const textual[] = {"SUBSTR", "TRIM", "LTRIM", "RTRIM", "UPPER", "LOWER",
                                               "LPAD", "RPAD", "TO_CHAR", "REPLACE"};
        const Token* prev = Previous();
        if (!prev || !IsComparison(*prev) || i_ < 2 || !t_[i_ - 2].IsSymbol(")"))
            return false;
        const std::size_t open = OpeningOf(i_ - 2);
        return open >= 1 && std::any_of(std::begin(textual), std::end(textual),
                                        [&](const char* name) { return t_[open - 1].IsWord(name); });
    }

    // A compared value of a select list: its output, the column's name, and the depth of blocks_.
    // A column TO_CHAR reads alone pends the same way, from its first output to its last.
    struct Pending {
        std::size_t out;
        std::vector<const Token*> parts;
        std::size_t block;
        std::size_t last = kNoToken;
    };
    // The name tokens of a column TO_CHAR reads alone, and the output of the first.
    struct Marked {
        std::size_t first;
        std::size_t last;
        std::size_t out;
        std::vector<const Token*> parts;
    };

    // A compared value takes its column's kind; a column TO_CHAR reads alone is marked a date when it is one.
    void Settle(const Pending& p)
    {
        const ColumnKind kind = Resolve(p.parts);
        if (p.last == kNoToken)
            Convert(out_[p.out], kind);
        else if (kind == ColumnKind::Date) {
            out_[p.out].text = "ora_date_tag(" + out_[p.out].text;
            out_[p.last].text += ")";
        }
    }

    // The parts of a name (C, Q.C, S.T.C) that begins at k, and the index of its last; kNoToken when no name begins there.
    std::size_t NameFrom(std::size_t k, std::vector<const Token*>& parts) const
    {
        if (!IsNamePart(t_[k]))
            return kNoToken;
        parts.push_back(&t_[k]);
        while (t_[k + 1].IsSymbol(".") && IsNamePart(t_[k + 2])) {
            k += 2;
            parts.push_back(&t_[k]);
        }
        return k;
    }

    // TO_CHAR(C), TO_CHAR(Q.C): the tokens of the column name, when its one argument is a column.
    bool ToCharColumn(std::size_t at, std::vector<const Token*>& parts, std::size_t& last) const
    {
        if (!t_[at].IsWord("TO_CHAR") || !t_[at + 1].IsSymbol("(") || (at > 0 && t_[at - 1].IsSymbol(".")))
            return false;
        last = NameFrom(at + 2, parts);
        return last != kNoToken && t_[last + 1].IsSymbol(")");
    }

    // Oracle writes a date column's TO_CHAR as a date: the column's value carries the date mark into it.
    void StepMarkingDates()
    {
        const std::size_t at = i_;
        std::vector<const Token*> parts;
        std::size_t last = kNoToken;
        if (ToCharColumn(at, parts, last))
            marked_.push_back(Marked{at + 2, last, kNoToken, std::move(parts)});
        const std::size_t before = out_.size();
        Step();
        if (marked_.empty())
            return;
        Marked& m = marked_.back();
        if (at == m.first)
            m.out = before;
        if (at == m.last && m.out != kNoToken && out_.size() > m.out) {
            Pending p{m.out, std::move(m.parts), blocks_.size(), out_.size() - 1};
            const Block& block = blocks_.back();
            if (block.sources.empty() && !block.opaque)  // a select list: the FROM list comes later
                pending_.push_back(std::move(p));
            else
                Settle(p);
        }
        if (at >= m.last)
            marked_.pop_back();
    }

    static void Convert(Out& value, ColumnKind kind)
    {
        if (kind == ColumnKind::Number)
            value.text = "ora_number_in(" + value.text + ")";
        else if (kind == ColumnKind::Date)
            value.text = "ora_date_in(" + value.text + ")";
    }

    // The query block ends: values compared before its FROM list was read are resolved now.
    void PopBlock()
    {
        while (!pending_.empty() && pending_.back().block == blocks_.size()) {
            Settle(pending_.back());
            pending_.pop_back();
        }
        blocks_.pop_back();
    }

    // Whether the value at i_ stands in "column op value" or "value op column" (a condition
    // or a SET assignment), is an item of "column [NOT] IN (...)" or a bound of
    // "column [NOT] BETWEEN low AND high"; parts gets the column's name (C, Q.C or S.T.C).
    bool ComparedColumn(std::vector<const Token*>& parts) const
    {
        const Token* prev = Previous();
        const Token& next = Peek();
        if (!prev)
            return false;
        if (IsComparison(*prev) && EndsCondition(next))
            return i_ >= 2 && NameEndingAt(i_ - 2, parts);
        if (StartsCondition(*prev) && IsComparison(next)) {
            const std::size_t k = NameFrom(i_ + 2, parts);
            return k != kNoToken && EndsCondition(t_[k + 1]);
        }
        if ((prev->IsSymbol("(") || prev->IsSymbol(",")) && (next.IsSymbol(",") || next.IsSymbol(")"))) {
            const std::size_t open = OpenParenthesis(i_);
            return open >= 2 && t_[open - 1].IsWord("IN") && TestedNameEndingAt(open - 2, parts);
        }
        if (prev->IsWord("BETWEEN") && next.IsWord("AND"))
            return i_ >= 2 && TestedNameEndingAt(i_ - 2, parts);
        if (prev->IsWord("AND") && EndsCondition(next) && i_ >= 2) {
            // back over the low bound to its BETWEEN
            for (std::size_t k = i_ - 2; k > 0; --k) {
                if (t_[k].IsSymbol(")") && (k = OpeningOf(k)) == 0)
                    return false;
                if (t_[k].IsWord("BETWEEN"))
                    return TestedNameEndingAt(k - 1, parts);
                else if (t_[k].kind == TokenKind::End || (t_[k].kind == TokenKind::Word &&
                                                          ExpressionKeywords().contains(Upper(t_[k].text))))
                    return false;
            }
        }
        return false;
    }

    // Whether the column name C, Q.C or S.T.C, or TRUNC of it (which keeps the column's type),
    // ends at token last and a condition starts before it.
    bool NameEndingAt(std::size_t last, std::vector<const Token*>& parts) const
    {
        if (t_[last].IsSymbol(")")) {
            const std::size_t open = OpeningOf(last);
            return open >= 2 && t_[open - 1].IsWord("TRUNC") && last > open + 1 &&
                   NameStartingAt(open + 1, last - 1, parts) && StartsCondition(t_[open - 2]);
        }
        std::size_t k = last;
        if (!IsNamePart(t_[k]))
            return false;
        parts.push_back(&t_[k]);
        while (k >= 2 && t_[k - 1].IsSymbol(".") && IsNamePart(t_[k - 2])) {
            k -= 2;
            parts.insert(parts.begin(), &t_[k]);
        }
        return k > 0 && StartsCondition(t_[k - 1]);
    }

    // Whether the tokens first to last are exactly a column name C, Q.C or S.T.C.
    bool NameStartingAt(std::size_t first, std::size_t last, std::vector<const Token*>& parts) const
    {
        std::size_t k = last;
        if (!IsNamePart(t_[k]))
            return false;
        parts.push_back(&t_[k]);
        while (k >= first + 2 && t_[k - 1].IsSymbol(".") && IsNamePart(t_[k - 2])) {
            k -= 2;
            parts.insert(parts.begin(), &t_[k]);
        }
        if (k != first)
            parts.clear();
        return k == first;
    }

    // The same before IN or BETWEEN, where NOT may follow the name.
    bool TestedNameEndingAt(std::size_t last, std::vector<const Token*>& parts) const
    {
        if (t_[last].IsWord("NOT")) {
            if (last == 0)
                return false;
            --last;
        }
        return NameEndingAt(last, parts);
    }

    // The ( that encloses token k; 0 when none does.
    std::size_t OpenParenthesis(std::size_t k) const { return enclosing_[k]; }

    // The ( that matches the ) at close; 0 when none does.
    std::size_t OpeningOf(std::size_t close) const { return opening_[close]; }
    // The ) that closes the ( at open; 0 when none does.
    std::size_t ClosingOf(std::size_t open) const { return closing_[open]; }

    // Which ( encloses each token and which ( each ) closes, read once: the
    // rewrite stays linear in the statement's length.
    void ReadParentheses()
    {
        enclosing_.assign(t_.size(), 0);
        opening_.assign(t_.size(), 0);
        closing_.assign(t_.size(), 0);
        std::vector<std::size_t> open;
        for (std::size_t k = 0; k < t_.size(); ++k) {
            if (t_[k].IsSymbol(")") && !open.empty()) {
                opening_[k] = open.back();
                closing_[open.back()] = k;
                open.pop_back();
            }
            enclosing_[k] = open.empty() ? 0 : open.back();
            if (t_[k].IsSymbol("("))
                open.push_back(k);
        }
    }

    // The kind of the column a name (C, Q.C or S.T.C) refers to, searching the query
    // blocks from the innermost outwards as Oracle resolves names.
    ColumnKind Resolve(const std::vector<const Token*>& parts) const
    {
        if (!columns_ || parts.size() > 3)
            return ColumnKind::Other;
        const std::string column = parts.back()->Name();
        std::string qualifier;
        for (std::size_t p = 0; p + 1 < parts.size(); ++p)
            qualifier += (p ? "." : "") + parts[p]->Name();
        auto known = [](ColumnKind kind) {
            return kind == ColumnKind::NoTable || kind == ColumnKind::Missing ? ColumnKind::Other : kind;
        };
        for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block) {
            if (!qualifier.empty()) {
                for (const Source& source : block->sources)
                    if (source.alias == qualifier || source.table == qualifier)
                        return known(columns_(source.table, column));
                if (block->opaque)
                    return ColumnKind::Other;
                continue;
            }
            if (block->opaque || block->sources.empty())
                return ColumnKind::Other;  // a subquery's column, or a FROM list not read yet
            ColumnKind found = ColumnKind::Missing;
            int matches = 0;
            for (const Source& source : block->sources) {
                const ColumnKind kind = columns_(source.table, column);
                if (kind == ColumnKind::NoTable)
                    return ColumnKind::Other;
                if (kind != ColumnKind::Missing) {
                    found = kind;
                    ++matches;
                }
            }
            if (matches > 1)
                return ColumnKind::Other;
            if (matches == 1)
                return found;
        }
        return ColumnKind::Other;
    }

    std::string BindRef(const std::string& name)
    {
        std::string upper = Upper(name);
        auto [found, added] = bindIndex_.try_emplace(upper, result_.binds.size());
        if (added)
            result_.binds.push_back(std::move(upper));
        std::string reference(1, '?');
        reference += std::to_string(found->second + 1);
        return reference;
    }

    bool PreviousIsTablePosition() const
    {
        const Token* p = Previous();
        if (!p)
            return false;
        if (p->IsWord("FROM") || p->IsWord("JOIN") || p->IsWord("UPDATE") || p->IsWord("INTO"))
            return true;
        return p->IsSymbol(",") && fromList_.size() > 0 && fromList_.back() == depth_;
    }

    static bool IsNameToken(const Token& t) { return t.kind == TokenKind::Word || t.kind == TokenKind::QuotedName; }

    // "UPDATE table t SET t.col = ...": the alias is written after AS, and the SET list,
    // which SQLite wants unqualified, loses the alias in front of its columns.
    void MarkUpdateAlias()
    {
        std::size_t k = 1;
        if (!IsNameToken(t_[k]))
            return;
        for (++k; t_[k].IsSymbol(".") && IsNameToken(t_[k + 1]); k += 2) {
        }
        if (t_[k].kind != TokenKind::Word || t_[k].IsWord("SET"))
            return;
        updateAlias_ = k;
        const std::string alias = Upper(t_[k].text);
        int depth = 0;
        for (std::size_t j = k + 1; t_[j].kind != TokenKind::End; ++j) {
            if (t_[j].IsSymbol("("))
                ++depth;
            else if (t_[j].IsSymbol(")"))
                --depth;
            else if (depth == 0 && t_[j].IsWord("WHERE"))
                break;
            else if (depth == 0 && t_[j].kind == TokenKind::Word && Upper(t_[j].text) == alias &&
                     t_[j + 1].IsSymbol(".") && (t_[j - 1].IsWord("SET") || t_[j - 1].IsSymbol(",")))
                droppedTokens_.insert({j, j + 1});
        }
    }

    void Step()
    {
        if (i_ == skipToken_ || droppedTokens_.count(i_) || skipped_.count(i_))
            return;
        if (i_ == updateAlias_) {
            Emit("AS", OutKind::Word, true);
            EmitToken(t_[i_]);
            return;
        }
        if (i_ > 0 && droppedTokens_.count(i_ - 1)) {
            Token column = t_[i_];  // the column that stood after the alias's point
            column.spaceBefore = true;
            EmitToken(column);
            return;
        }
        const Token& t = t_[i_];
        Level& level = levels_.back();
        if (t.kind == TokenKind::Symbol) {
            if (t.text == "(") {
                if (PreviousIsTablePosition())
                    blocks_.back().opaque = true;  // FROM (subquery)
                EmitToken(t);
                ++depth_;
                levels_.emplace_back();
                return;
            }
            if (t.text == ")" && !skipClose_.empty() && skipClose_.back() == depth_) {
                skipClose_.pop_back();  // the parenthesis of TABLE( ... )
                return;
            }
            if (t.text == ")") {
                CloseLevel(t.position);
                if (!fromList_.empty() && fromList_.back() == depth_)
                    fromList_.pop_back();
                --depth_;
                while (blocks_.size() > 1 && blocks_.back().depth > depth_)
                    PopBlock();
                EmitToken(t);
                return;
            }
            if (t.text == "(+)")
                Unsupported("outer join operator (+) outside the WHERE clause", t.position);
            if (t.text == "@")
                Unsupported("database link after a name without its schema", t.position);
            if (t.text == "," && level.inOrderBy) {
                FinishOrderItem();
                EmitToken(t);
                level.orderByItemOpen = true;
                return;
            }
            if (t.text == ";") {
                CloseLevel(t.position);
                EmitToken(t);
                return;
            }
            EmitToken(t);
            return;
        }
        if ((t.kind == TokenKind::String && !t.text.empty()) || t.kind == TokenKind::Bind) {
            EmitValue(t);
            return;
        }
        if (t.kind == TokenKind::Number && ComparedTextCall()) {
            // NUMERIC affinity makes SQLite read the text as a number, as Oracle converts it.
            Emit("CAST(" + t.text + " AS NUMERIC)", OutKind::Value, t.spaceBefore);
            return;
        }
        if (t.kind != TokenKind::Word) {
            EmitToken(t);
            return;
        }
        const std::string word = Upper(t.text);
        const Token* prev = Previous();
        const bool afterDot = prev && prev->IsSymbol(".");
        if (afterDot) {
            EmitToken(t);
            return;
        }
        if (word == "SELECT") {
            selectList_[depth_] = true;
            while (!blocks_.empty() && blocks_.back().depth >= depth_)
                PopBlock();
            blocks_.push_back(Block{depth_, {}, false});
        }
        if (word == "FROM" && !(i_ == 1 && t_[0].IsWord("DELETE"))) {
            selectList_[depth_] = false;
            fromList_.push_back(depth_);
            level.inWhere = false;
        } else if (word == "WHERE") {
            if (!fromList_.empty() && fromList_.back() == depth_)
                fromList_.pop_back();
            level.inWhere = true;
        } else if (word == "GROUP" || word == "HAVING" || word == "CONNECT") {
            if (!fromList_.empty() && fromList_.back() == depth_)
                fromList_.pop_back();
            level.inWhere = false;
        } else if (word == "ORDER" && Peek().IsWord("BY")) {
            if (!fromList_.empty() && fromList_.back() == depth_)
                fromList_.pop_back();
            if (!level.limit.empty())
                Unsupported("ROWNUM condition together with ORDER BY in one query block", t.position);
            level.inWhere = false;
            EmitToken(t);
            ++i_;
            EmitToken(t_[i_]);
            level.inOrderBy = true;
            level.orderByItemOpen = true;
            return;
        } else if (word == "UNION" || word == "MINUS" || word == "INTERSECT" || word == "EXCEPT") {
            if (!level.limit.empty())
                Unsupported("ROWNUM condition in a compound query", t.position);
            FinishOrderClause();
            level.inWhere = false;
            if (!fromList_.empty() && fromList_.back() == depth_)
                fromList_.pop_back();
            Emit(word == "MINUS" ? "EXCEPT" : t.text, OutKind::Word, t.spaceBefore);
            return;
        } else if (word == "FOR" && Peek().IsWord("UPDATE")) {
            ForUpdate();
            return;
        } else if (word == "DELETE" && i_ == 0 && !Peek().IsWord("FROM")) {
            EmitToken(t);
            Emit("FROM", OutKind::Word, true);
            fromList_.push_back(depth_);
            return;
        } else if (word == "DELETE" && i_ == 0) {
            EmitToken(t);
            return;
        } else if (word == "ROWNUM") {
            Rownum();
            return;
        } else if (word == "MERGE") {
            Unsupported("MERGE", t.position);
        }

        if ((word == "DATE" || word == "TIMESTAMP") && Peek().Is(TokenKind::String)) {
            Emit(std::string(word == "DATE" ? "ora_date_literal(" : "ora_timestamp_literal(") + platform::text::QuotedStr(Peek().text) + ")",
                 OutKind::Value, t.spaceBefore);
            ++i_;
            return;
        }
        if (word == "EXTRACT" && Peek().IsSymbol("(")) {
            Extract();
            return;
        }
        if (Peek().IsSymbol("(") && Peek(2).IsWord("DISTINCT") && DistinctOver(word))
            return;
        if ((word == "SUM" || word == "AVG") && Peek().IsSymbol("(")) {
            // the engine's decimal totals
            Emit(word == "SUM" ? "ora_sum" : "ora_avg", OutKind::Word, t.spaceBefore);
            return;
        }
        if (word == "LISTAGG" && Peek().IsSymbol("(")) {
            ListAgg();
            return;
        }
        if (level.inOrderBy && (word == "LIMIT" || word == "ROWS" || word == "RANGE" || word == "FETCH"))
            FinishOrderClause();

        if (word == "TABLE" && Peek().IsSymbol("(") && TableFunction())
            return;
        if (PackageBuiltin(t))
            return;
        if (Peek().IsSymbol(".") && (Peek(2).kind == TokenKind::Word || Peek(2).kind == TokenKind::QuotedName)) {
            if (QualifiedName())
                return;
        }
        if (word == "DUAL" && !Peek().IsSymbol("(")) {
            EmitToken(t);
            return;
        }
        if (PreviousIsTablePosition())
            blocks_.back().opaque = true;  // a table without schema
        const bool alias = prev && IsValueEnd(*prev) && !PreviousIsTablePosition();
        if (!alias && !Peek().IsSymbol("(")) {
            static const std::pair<const char*, const char*> pseudo[] = {
                {"SYSDATE", "ora_sysdate()"}, {"SYSTIMESTAMP", "ora_sysdate()"},
                {"CURRENT_TIMESTAMP", "ora_sysdate()"}, {"CURRENT_DATE", "ora_sysdate()"},
                {"USER", "ora_user()"},       {"UID", "ora_uid()"},
                {"SESSIONTIMEZONE", "ora_sessiontimezone()"}};
            for (const auto& [name, call] : pseudo)
                if (word == name) {
                    const bool inDefault = prev && prev->IsWord("DEFAULT");
                    Emit(inDefault ? std::string("(") + call + ")" : call, OutKind::Value, t.spaceBefore);
                    // A select item of its own is named like the pseudo-column.
                    const bool item = prev && (prev->IsWord("SELECT") || prev->IsWord("DISTINCT") || prev->IsSymbol(","));
                    const Token& next = Peek();
                    if (item && selectList_[depth_] && (next.IsSymbol(",") || next.IsWord("FROM") || next.Is(TokenKind::End)))
                        Emit(Quote(word), OutKind::Value, true);
                    return;
                }
        }
        if (alias && (word == "USER" || word == "UID" || word == "SYSDATE")) {
            Emit(Quote(word), OutKind::Value, t.spaceBefore);
            return;
        }
        if (!alias && Peek().IsSymbol(".") && (Peek(2).IsWord("NEXTVAL") || Peek(2).IsWord("CURRVAL"))) {
            const std::string name = Upper(t.text);
            const std::string which = Upper(Peek(2).text);
            i_ += 2;
            Emit(Sequence(name, which, ReadLink()), OutKind::Value, t.spaceBefore);
            return;
        }
        EmitToken(t);
    }

    // PKG.F(args) of Oracle's own packages that the engine's functions stand for.
    bool PackageBuiltin(const Token& t)
    {
        static const std::pair<const char*, const char*> kBuiltins[] = {
            {"UTL_RAW.CAST_TO_RAW", "ora_utl_raw_cast_to_raw"},
            {"UTL_RAW.CAST_TO_VARCHAR2", "ora_utl_raw_cast_to_varchar2"},
            {"UTL_ENCODE.BASE64_ENCODE", "ora_utl_encode_base64_encode"}};
        if (!Peek().IsSymbol(".") || Peek(2).kind != TokenKind::Word || !Peek(3).IsSymbol("("))
            return false;
        const std::string name = Upper(t.text) + "." + Upper(Peek(2).text);
        for (const auto& [package, function] : kBuiltins)
            if (name == package) {
                i_ += 2;
                Emit(function, OutKind::Word, t.spaceBefore);
                return true;
            }
        return false;
    }

    // COUNT(DISTINCT x) OVER (...): SQLite has no DISTINCT in window functions, the engine's
    // ora_count_distinct counts the distinct values of the window.
    bool DistinctOver(const std::string& word)
    {
        const std::size_t close = ClosingOf(i_ + 1);
        if (close == 0 || !t_[close + 1].IsWord("OVER"))
            return false;
        if (word != "COUNT")
            Unsupported(word + "(DISTINCT ...) OVER", t_[i_].position);
        Emit("ora_count_distinct", OutKind::Word, t_[i_].spaceBefore);
        skipToken_ = i_ + 2;
        return true;
    }

    // EXTRACT(field FROM date): the engine's ora_extract('FIELD', date).
    void Extract()
    {
        const Token& field = Peek(2);
        if (field.kind != TokenKind::Word || !Peek(3).IsWord("FROM"))
            throw OracleError(ora::kMissingParenthesis, "missing right parenthesis", field.position);
        const std::string name = Upper(field.text);
        if (name != "YEAR" && name != "MONTH" && name != "DAY")
            Unsupported("EXTRACT(" + name + " FROM ...)", field.position);
        Emit("ora_extract", OutKind::Word, t_[i_].spaceBefore);
        ++i_;
        Step();  // the parenthesis opens a level
        Emit(platform::text::QuotedStr(name), OutKind::Value, false);
        Emit(",", OutKind::Symbol, false);
        i_ += 2;
    }

    // LISTAGG([DISTINCT] x[, sep]) [WITHIN GROUP (ORDER BY x)]: the engine's ora_listagg orders by
    // the value, so an order by anything else (or descending) is refused; ORDER BY NULL keeps the
    // rows in the order they come (ora_listagg_rows).
    void ListAgg()
    {
        const std::size_t open = i_ + 1;
        const std::size_t close = ClosingOf(open);
        const bool distinct = t_[open + 1].IsWord("DISTINCT");
        const std::size_t first = open + (distinct ? 2 : 1);
        std::size_t last = close;
        for (std::size_t j = first, depth = 0; j < close; ++j) {
            if (t_[j].IsSymbol("("))
                ++depth;
            else if (t_[j].IsSymbol(")"))
                --depth;
            else if (depth == 0 && t_[j].IsSymbol(",")) {
                last = j;
                break;
            }
        }
        bool asRows = false;
        if (t_[close + 1].IsWord("WITHIN")) {
            const std::size_t orderOpen = close + 3;
            if (!t_[close + 2].IsWord("GROUP") || !t_[orderOpen].IsSymbol("(") || !t_[orderOpen + 1].IsWord("ORDER") ||
                !t_[orderOpen + 2].IsWord("BY"))
                Unsupported("LISTAGG ... WITHIN GROUP without ORDER BY", t_[close + 1].position);
            const std::size_t orderClose = ClosingOf(orderOpen);
            asRows = !distinct && orderClose == orderOpen + 4 && t_[orderOpen + 3].IsWord("NULL");
            bool same = asRows || orderClose - (orderOpen + 3) == last - first;
            for (std::size_t k = 0; same && !asRows && k < last - first; ++k)
                same = Upper(t_[first + k].text) == Upper(t_[orderOpen + 3 + k].text);
            if (!same)
                Unsupported("LISTAGG ordered by another expression than its value", t_[orderOpen].position);
            for (std::size_t j = close + 1; j <= orderClose; ++j)
                skipped_.insert(j);
        }
        if (distinct)
            skipped_.insert(open + 1);
        Emit(distinct ? "ora_listagg_distinct" : asRows ? "ora_listagg_rows" : "ora_listagg", OutKind::Word,
             t_[i_].spaceBefore);
    }

    std::string Sequence(const std::string& name, const std::string& which, const std::string& link)
    {
        return std::string(which == "NEXTVAL" ? "ora_nextval(" : "ora_currval(") +
               platform::text::QuotedStr(link.empty() ? name : name + "@" + link) + ")";
    }

    // The link named after the object just read ("@MASTER"; i_ at the object's last token)
    // or, without one, the site the statement runs on.
    std::string ReadLink()
    {
        if (!Peek().IsSymbol("@"))
            return site_;
        if (!IsNamePart(Peek(2)))
            throw OracleError(ora::kInvalidSql, "invalid SQL statement (database link name expected)", Peek().position);
        const std::string link = Peek(2).Name();
        i_ += 2;
        if (std::find(result_.links.begin(), result_.links.end(), link) == result_.links.end())
            result_.links.push_back(link);
        return link;
    }

    // A table of this site, of a linked site, or one of a linked site's temporary tables.
    std::string TableOnSite(const std::string& qualified, const std::string& link) const
    {
        if (link.empty())
            return Quote(qualified);
        if (linkTemporary_ && linkTemporary_(link, qualified))
            return Quote(LinkTemporaryTable(link, qualified));
        return Quote(LinkSchema(link)) + "." + Quote(qualified);
    }

    // A routine's name called through a link: "S.PKG.F@MASTER".
    std::string RoutineOnLink(const std::string& routine)
    {
        if (!Peek().IsSymbol("@"))
            return routine;
        return routine + "@" + ReadLink();
    }

    // S.X, S.X.Y, S.X.NEXTVAL; returns false for names that are not schema-qualified.
    bool QualifiedName()
    {
        const Token& first = t_[i_];
        const std::string schema = Upper(first.text);
        if (!IsSchemaName(schema))
            return false;
        const std::string second = Peek(2).Name();
        const bool third = Peek(3).IsSymbol(".") &&
                           (Peek(4).kind == TokenKind::Word || Peek(4).kind == TokenKind::QuotedName);
        if (third) {
            const std::string last = Peek(4).Name();
            if (last == "NEXTVAL" || last == "CURRVAL") {
                i_ += 4;
                Emit(Sequence(schema + "." + second, last, ReadLink()), OutKind::Value, first.spaceBefore);
                return true;
            }
            const std::string routine = schema + "." + second + "." + last;
            if (isRoutine_(routine)) {
                i_ += 4;
                RoutineCall(RoutineOnLink(routine), first);
                return true;
            }
            // S.T.C: a column of a table named with its schema.
            Emit(Quote(second), OutKind::Value, first.spaceBefore);
            Emit(".", OutKind::Symbol, false);
            Emit(Quote(last), OutKind::Value, false);
            i_ += 4;
            return true;
        }
        const std::string qualified = schema + "." + second;
        if (isRoutine_(qualified)) {
            i_ += 2;
            RoutineCall(RoutineOnLink(qualified), first);
            return true;
        }
        i_ += 2;
        if (second == "DUAL") {
            Emit("DUAL", OutKind::Word, first.spaceBefore);
            return true;
        }
        const bool tablePosition = [&] {
            const std::size_t here = i_;
            i_ -= 2;
            const bool result = PreviousIsTablePosition();
            i_ = here;
            return result;
        }();
        const std::string link = ReadLink();
        Emit(TableOnSite(qualified, link), OutKind::Value, first.spaceBefore);
        if (tablePosition) {
            const Token& next = Peek();
            const bool hasAlias = next.kind == TokenKind::QuotedName ||
                                  (next.kind == TokenKind::Word && !ClauseKeywords().contains(Upper(next.text)));
            if (!hasAlias && !next.IsSymbol("(")) {
                Emit("AS", OutKind::Word, true);
                Emit(Quote(second), OutKind::Value, true);
            }
            blocks_.back().sources.push_back(Source{hasAlias ? next.Name() : second, qualified});
        }
        return true;
    }

    // TABLE(S.PKG.F(args)): the table-valued function of the routine.
    bool TableFunction()
    {
        std::size_t k = i_ + 2;
        std::string name;
        while (t_[k].kind == TokenKind::Word || t_[k].kind == TokenKind::QuotedName) {
            name += t_[k].Name();
            if (!t_[k + 1].IsSymbol("."))
                break;
            name += '.';
            k += 2;
        }
        if (name.empty() || !isRoutine_(name))
            return false;
        result_.rowRoutines.push_back(name);
        blocks_.back().opaque = true;
        Emit(Quote(RowsModuleName(name)), OutKind::Value, t_[i_].spaceBefore);
        i_ = k;
        if (Peek().IsSymbol("(") && Peek(2).IsSymbol(")"))
            i_ += 2;
        skipClose_.push_back(depth_);
        return true;
    }

    // name(args) or a call without arguments; i_ is at the last name token.
    void RoutineCall(const std::string& name, const Token& first)
    {
        Emit("ora_call", OutKind::Word, first.spaceBefore);
        if (Peek().IsSymbol("(") && !Peek(2).IsSymbol(")")) {
            ++i_;
            Emit("(", OutKind::Symbol, false);
            Emit(platform::text::QuotedStr(name), OutKind::Value, false);
            Emit(",", OutKind::Symbol, false);
            ++depth_;
            levels_.emplace_back();
            return;
        }
        if (Peek().IsSymbol("("))
            i_ += 2;
        std::string call(1, '(');
        call += platform::text::QuotedStr(name);
        call += ')';
        Emit(std::move(call), OutKind::Value, false);
    }

    void Rownum()
    {
        const Token& t = t_[i_];
        Level& level = levels_.back();
        const Token* prev = Previous();
        const bool condition = level.inWhere && prev && (prev->IsWord("WHERE") || prev->IsWord("AND"));
        const Token& op = Peek();
        const Token& value = Peek(2);
        const Token& after = Peek(3);
        const bool simpleValue = value.kind == TokenKind::Number || value.kind == TokenKind::Bind;
        const bool ends = after.kind == TokenKind::End || after.IsWord("AND") || after.IsSymbol(")") ||
                          after.IsSymbol(";") || after.IsWord("GROUP") || after.IsWord("ORDER") ||
                          after.IsWord("FOR") || after.IsWord("UNION") || after.IsWord("MINUS");
        const bool limitOperator = op.IsSymbol("<=") || op.IsSymbol("<") || op.IsSymbol("=") || op.IsSymbol(">") ||
                                   op.IsSymbol(">=");
        if (condition && limitOperator && op.IsSymbol("<=") && RownumExpression(level)) {
            Emit("1 = 1", OutKind::Value, t.spaceBefore);
            return;
        }
        if (condition && simpleValue && ends && limitOperator) {
            const std::optional<std::string> amount = Limit(op.text, value);
            if (amount)
                level.limit = level.limit.empty() ? *amount : "MIN(" + level.limit + ", " + *amount + ")";
            level.limitPosition = t.position;
            Emit("1 = 1", OutKind::Value, t.spaceBefore);
            i_ += 2;
            return;
        }
        if (level.inWhere)
            Unsupported("ROWNUM in this condition", t.position);
        Emit("row_number() OVER ()", OutKind::Value, t.spaceBefore);
    }

    // The rows "ROWNUM op value" lets through: ROWNUM counts only rows that pass, so a
    // condition that the first row fails lets none through. nullopt: every row passes.
    // ROWNUM <= an arithmetic of numbers and parameters (":PESOS * :COMPOSICAO"): the limit is its
    // whole part. False, consuming nothing, when the value is a single term or anything else.
    bool RownumExpression(Level& level)
    {
        std::size_t k = 2;
        std::string expressao;
        for (;;) {
            const Token& termo = Peek(k);
            if (termo.kind == TokenKind::Bind)
                expressao += BindRef(termo.text);
            else if (termo.kind == TokenKind::Number)
                expressao += termo.text;
            else
                return false;
            const Token& operador = Peek(k + 1);
            if (!(operador.IsSymbol("*") || operador.IsSymbol("+") || operador.IsSymbol("-") || operador.IsSymbol("/")))
                break;
            expressao += operador.text;
            k += 2;
        }
        const Token& after = Peek(k + 1);
        const bool ends = after.kind == TokenKind::End || after.IsWord("AND") || after.IsSymbol(")") ||
                          after.IsSymbol(";") || after.IsWord("GROUP") || after.IsWord("ORDER") ||
                          after.IsWord("FOR") || after.IsWord("UNION") || after.IsWord("MINUS");
        if (k == 2 || !ends)
            return false;
        const std::string amount = "MAX(CAST((" + expressao + ") AS INTEGER), 0)";
        level.limit = level.limit.empty() ? amount : "MIN(" + level.limit + ", " + amount + ")";
        level.limitPosition = t_[i_].position;
        i_ += k;
        return true;
    }

    std::optional<std::string> Limit(const std::string& op, const Token& value)
    {
        if (value.kind == TokenKind::Bind) {
            if (op == "<=")
                return "MAX(" + BindRef(value.text) + ", 0)";
            if (op == "<")
                return "MAX((" + BindRef(value.text) + ") - 1, 0)";
            Unsupported("ROWNUM " + op + " a parameter", value.position);
        }
        const double n = std::strtod(value.text.c_str(), nullptr);
        auto count = [](double rows) { return std::to_string(static_cast<long long>(std::max(rows, 0.0))); };
        if (op == "<=")
            return count(std::floor(n));
        if (op == "<")
            return count(std::ceil(n) - 1);
        if (op == "=")
            return count(n == 1 ? 1 : 0);
        if ((op == ">" && n < 1) || (op == ">=" && n <= 1))
            return std::nullopt;
        return count(0);
    }

    void ForUpdate()
    {
        result_.writeLock = true;
        i_ += 1;
        while (Peek().kind != TokenKind::End && !Peek().IsSymbol(";")) {
            ++i_;
            if (t_[i_].IsWord("NOWAIT"))
                result_.nowait = true;
            if (t_[i_].IsWord("SKIP"))
                Unsupported("FOR UPDATE SKIP LOCKED", t_[i_].position);
        }
    }

    Rewritten LockTable()
    {
        // LOCK TABLE name [, name] IN mode MODE [NOWAIT]
        result_.writeLock = true;
        result_.lockOnly = true;
        bool sawIn = false;
        for (std::size_t k = 1; t_[k].kind != TokenKind::End; ++k) {
            if (t_[k].IsWord("IN"))
                sawIn = true;
            if (t_[k].IsWord("NOWAIT"))
                result_.nowait = true;
        }
        if (!t_[1].IsWord("TABLE") || !sawIn)
            throw OracleError(ora::kMissingKeyword, "missing keyword", t_[1].position);
        return std::move(result_);
    }

    void FinishOrderItem()
    {
        Level& level = levels_.back();
        if (!level.orderByItemOpen)
            return;
        level.orderByItemOpen = false;
        const std::size_t n = out_.size();
        auto is = [&](std::size_t back, const char* word) {
            return n > back && EqualsNoCase(out_[n - 1 - back].text, word);
        };
        if (is(1, "NULLS"))
            return;
        Emit(is(0, "DESC") ? "NULLS FIRST" : "NULLS LAST", OutKind::Word, true);
    }

    void FinishOrderClause()
    {
        Level& level = levels_.back();
        if (!level.inOrderBy)
            return;
        FinishOrderItem();
        level.inOrderBy = false;
    }

    void CloseLevel(std::size_t)
    {
        FinishOrderClause();
        Level& level = levels_.back();
        if (!level.limit.empty()) {
            Emit("LIMIT", OutKind::Word, true);
            Emit(level.limit, OutKind::Value, true);
            level.limit.clear();
        }
        if (levels_.size() > 1)
            levels_.pop_back();
    }

    static std::string Join(const std::vector<Out>& out)
    {
        std::string sql;
        for (const Out& o : out) {
            if (!sql.empty() && o.space)
                sql += ' ';
            sql += o.text;
        }
        return sql;
    }

    const std::vector<Token>& t_;
    const std::function<bool(const std::string&)>& isRoutine_;
    const ColumnLookup& columns_;
    const std::string& site_;
    const LinkTemporary& linkTemporary_;
    std::vector<Block> blocks_{Block{}};
    std::vector<Pending> pending_;
    std::vector<Marked> marked_;
    std::vector<Out> out_;
    std::vector<Level> levels_;
    std::vector<int> fromList_;
    std::vector<int> skipClose_;
    std::vector<std::size_t> enclosing_;
    std::vector<std::size_t> opening_;
    std::vector<std::size_t> closing_;
    std::unordered_map<std::string, std::size_t> bindIndex_;
    std::size_t skipToken_ = kNoToken;
    // The alias of an UPDATE's table, and the alias prefixes its SET list drops.
    std::size_t updateAlias_ = kNoToken;
    std::set<std::size_t> droppedTokens_;
    // Tokens a rewrite consumed (LISTAGG's DISTINCT and WITHIN GROUP clause).
    std::set<std::size_t> skipped_;
    // Per parenthesis depth: inside the select list of a query block.
    std::map<int, bool> selectList_;
    int depth_ = 0;
    std::size_t i_ = 0;
    Rewritten result_;
};

}

std::string RowsModuleName(const std::string& routine)
{
    std::string name = "ORA_ROWS$";
    for (char c : routine)
        name += c == '.' ? '$' : c;
    return name;
}

bool IsSchemaName(std::string_view upperName)
{
    return upperName == "TALVO" || upperName == "SYS" ||
           (upperName.size() > 6 && upperName.substr(0, 6) == "TALVO_");
}

std::string ObjectName(std::string_view schema, std::string_view name)
{
    return Upper(schema) + "." + Upper(name);
}

Rewritten RewriteSql(std::string_view sql, const std::function<bool(const std::string&)>& isRoutine,
                     const ColumnLookup& columns)
{
    return RewriteTokens(Tokenize(sql), isRoutine, columns);
}

Rewritten RewriteTokens(const std::vector<Token>& tokens, const std::function<bool(const std::string&)>& isRoutine,
                        const ColumnLookup& columns, const std::string& site, const LinkTemporary& linkTemporary)
{
    CheckNesting(tokens);
    const std::vector<Token>* current = &tokens;
    std::optional<std::vector<Token>> named = NameSelectItems(*current, isRoutine);
    if (named)
        current = &*named;
    std::optional<std::vector<Token>> numbered = NumberRowsFirst(*current);
    if (numbered)
        current = &*numbered;
    std::optional<std::vector<Token>> joined = RewriteOuterJoins(*current, columns);
    if (joined)
        current = &*joined;
    return SqlRewriter(*current, isRoutine, columns, site, linkTemporary).Run();
}

}
