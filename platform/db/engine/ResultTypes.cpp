/*
 * Works out names and types for a query's result columns from its tokens, asking a lookup only for
 * the columns of tables. ResultColumns trims the end of the statement and calls Typer::Query,
 * which reads the FROM list into a Scope before it types the select items against it. Expression
 * splits an item into terms, and Term passes them on to Case, Call or ColumnType, or back to Query
 * for a subquery. Scopes are chained outwards so that a nested query can see the columns around
 * it. Whatever the rules do not settle is Unknown.
 */
#include "platform/db/engine/ResultTypes.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace platform::db::engine {

namespace {

using Range = std::pair<std::size_t, std::size_t>;  // tokens [first, second)

// A source of a FROM list: a table or view, or a subquery with its typed columns.
struct Source {
    std::string alias;
    std::string table;  // SQLite name; empty for a subquery
    // Filled for a subquery only; the column types of a table come from the lookup when they are
    // needed.
    std::vector<ResultColumn> columns;
};

// One query block's sources. outer points to the Scope of the enclosing block, a local of a call
// still running, so a Scope must not be kept after Query returns.
struct Scope {
    std::vector<Source> sources;
    const Scope* outer = nullptr;
};

bool IsOneOf(const Token& t, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return t.IsWord(w); });
}

// CASE ... END counts as a group like parentheses, which hides its operators and keywords from
// scans of the level around it.
bool Opens(const Token& t) { return t.IsSymbol("(") || t.IsWord("CASE"); }
bool Closes(const Token& t) { return t.IsSymbol(")") || t.IsWord("END"); }

bool IsName(const Token& t) { return t.kind == TokenKind::Word || t.kind == TokenKind::QuotedName; }

// A token after which a binary operator may stand.
bool EndsValue(const Token& t)
{
    // This tells a binary sign from a unary one, and an alias from an operand: after A a minus
    // subtracts, after THEN it is a sign.
    if (t.kind == TokenKind::Word)
        return !IsOneOf(t, {"SELECT", "WHERE", "AND", "OR", "NOT", "WHEN", "THEN", "ELSE", "CASE", "IN", "IS",
                            "BETWEEN", "LIKE", "DISTINCT", "BY", "ON", "SET", "VALUES", "RETURN"});
    return t.kind != TokenKind::Symbol || t.text == ")";
}

// A comparison or logical operator: the expression is a condition, not a value.
bool IsCondition(const Token& t)
{
    static const char* const symbols[] = {"=", "<>", "!=", "^=", "<", "<=", ">", ">="};
    if (t.kind == TokenKind::Symbol)
        return std::any_of(std::begin(symbols), std::end(symbols), [&](const char* s) { return t.text == s; });
    return IsOneOf(t, {"AND", "OR", "NOT", "LIKE", "IN", "IS", "BETWEEN", "EXISTS"});
}

class Typer {
public:
    // Both arguments are kept by reference and must outlive the Typer.
    Typer(const std::vector<Token>& tokens, const ColumnTypeLookup& lookup)
        : t_(tokens), lookup_(lookup), groupEnds_(GroupEnds(tokens))
    {
    }

    // The end (exclusive) of the group that opens at k, at most end.
    std::size_t GroupEnd(std::size_t k, std::size_t end) const { return std::min(groupEnds_[k], end); }

    // The first token in [from, end) at depth 0 for which stop holds, else end.
    template <typename Stop>
    std::size_t Find(std::size_t from, std::size_t end, Stop stop) const
    {
        for (std::size_t k = from; k < end; ++k) {
            if (stop(t_[k]))
                return k;
            // The loop's increment makes up for the - 1. Looking for a comma in ( A , B ) , C
            // jumps from 0 to 4 and goes on at 5, the outer comma. stop is tested first, so an
            // opening token can itself be found.
            if (Opens(t_[k]))
                k = GroupEnd(k, end) - 1;
        }
        return end;
    }

    // Returns at least one part, so a call with empty parentheses has one empty argument rather
    // than none.
    std::vector<Range> Split(Range range, const char* symbol) const
    {
        std::vector<Range> parts;
        std::size_t start = range.first;
        for (;;) {
            const std::size_t at = Find(start, range.second, [&](const Token& t) { return t.IsSymbol(symbol); });
            parts.emplace_back(start, at);
            if (at == range.second)
                return parts;
            start = at + 1;
        }
    }

    // The select list of the query in [b, e) with the scope of its FROM list.
    std::vector<ResultColumn> Query(Range range, const Scope* outer) const
    {
        // The bodies of a WITH clause stand in parentheses, so the first SELECT at depth 0 is that
        // of the main query. A range that holds no query gives no columns.
        std::size_t k = range.first;
        if (t_[k].IsWord("WITH"))
            k = Find(k, range.second, [](const Token& t) { return t.IsWord("SELECT"); });
        if (k >= range.second || !t_[k].IsWord("SELECT"))
            return {};
        ++k;
        if (IsOneOf(t_[k], {"DISTINCT", "UNIQUE", "ALL"}))
            ++k;
        // Without a FROM this is the end of the range: the rest is all select list, and the scope
        // has no sources.
        const std::size_t from = Find(k, range.second, [](const Token& t) { return t.IsWord("FROM"); });
        Scope scope;
        scope.outer = outer;
        // The sources must be known before the items are typed. They get outer rather than scope,
        // so a subquery in FROM cannot see its neighbours in the same list.
        if (from < range.second)
            scope.sources = Sources(from + 1, range.second, outer);
        std::vector<ResultColumn> columns;
        for (const Range& item : Split({k, from}, ","))
            Item(item, scope, columns);
        return columns;
    }

private:
    std::vector<Source> Sources(std::size_t from, std::size_t end, const Scope* outer) const
    {
        const std::size_t stop = Find(from, end, [](const Token& t) {
            return IsOneOf(t, {"WHERE", "GROUP", "ORDER", "HAVING", "CONNECT", "START", "UNION", "MINUS", "INTERSECT",
                               "EXCEPT", "FOR"}) ||
                   t.IsSymbol(";");
        });
        std::vector<Source> sources;
        std::size_t k = from;
        while (k < stop) {
            Source source;
            if (t_[k].IsSymbol("(")) {
                const std::size_t close = GroupEnd(k, stop);
                source.columns = Query({k + 1, close - 1}, outer);
                k = close;
            } else if (IsName(t_[k])) {
                // S.T ends up with table S.T and alias T, so its columns can be qualified either
                // way until a written alias replaces T.
                source.table = t_[k].Name();
                source.alias = source.table;
                while (k + 2 < stop && t_[k + 1].IsSymbol(".") && IsName(t_[k + 2])) {
                    k += 2;
                    source.alias = t_[k].Name();
                    source.table += "." + source.alias;
                }
                ++k;
            } else {
                ++k;
                continue;
            }
            if (t_[k].IsWord("AS"))
                ++k;
            // The word after a table may belong to a join: in T LEFT JOIN U, LEFT must not become
            // the alias of T.
            if (k < stop && IsName(t_[k]) &&
                !IsOneOf(t_[k], {"JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL", "ON", "USING"})) {
                source.alias = t_[k].Name();
                ++k;
            }
            sources.push_back(std::move(source));
            // to the next source: after a comma or JOIN at depth 0
            k = Find(k, stop, [](const Token& t) { return t.IsSymbol(",") || t.IsWord("JOIN"); });
            if (k < stop)
                ++k;
        }
        return sources;
    }

    void Item(Range item, const Scope& scope, std::vector<ResultColumn>& columns) const
    {
        auto [b, e] = item;
        if (b >= e)
            return;
        // A star is a wildcard only when it stands alone or after a dot; elsewhere it multiplies.
        const bool star = t_[e - 1].IsSymbol("*") && (e - b == 1 || t_[e - 2].IsSymbol("."));
        if (star) {
            const std::string qualifier = e - b >= 3 ? t_[e - 3].Name() : std::string();
            // Only subquery sources carry columns, so a star over a table adds nothing, and
            // positions in the result need not match those of the query's columns.
            for (const Source& source : scope.sources)
                if (qualifier.empty() || source.alias == qualifier)
                    columns.insert(columns.end(), source.columns.begin(), source.columns.end());
            return;
        }
        ResultColumn column;
        // In A + B C the name C follows a completed value, so it becomes the column name and is
        // cut off before typing, along with an AS. In T.C the dot precedes C, so nothing is cut
        // and the column is simply named C.
        if (e - b >= 2 && IsName(t_[e - 1]) && !IsOneOf(t_[e - 1], {"END", "NULL"}) &&
            (t_[e - 2].IsWord("AS") || EndsValue(t_[e - 2]))) {
            column.name = t_[e - 1].Name();
            --e;
            if (t_[e - 1].IsWord("AS"))
                --e;
        } else if (IsName(t_[e - 1])) {
            column.name = t_[e - 1].Name();
        }
        column.type = Expression({b, e}, scope);
        columns.push_back(std::move(column));
    }

    // Date arithmetic decides the type of a sum. With D and E as dates, D + 1/24 has one added
    // date and is a Date, while D - E has one added and one subtracted and is a Float, a number of
    // days. A concatenation is Text and a condition Unknown as soon as its operator is met at
    // depth 0.
    FieldType Expression(Range range, const Scope& scope) const
    {
        auto [b, e] = range;
        if (b >= e)
            return FieldType::Unknown;
        // terms joined by binary + and -; * / and || make numbers and texts
        std::vector<std::pair<bool, Range>> terms;  // (subtracted, term)
        bool subtract = false;
        bool product = false;
        std::size_t start = b;
        for (std::size_t k = b; k < e; ++k) {
            const Token& t = t_[k];
            if (Opens(t)) {
                k = GroupEnd(k, e) - 1;
                continue;
            }
            if (t.IsSymbol("||"))
                return FieldType::Text;
            if (IsCondition(t))
                return FieldType::Unknown;
            if (t.IsSymbol("*") || t.IsSymbol("/")) {
                // A sign splits only after a completed value, so the minus of -A or A * -1 stays
                // inside its term. subtract always describes the term that begins at start, hence
                // it is stored before it is changed.
                product = true;
            } else if ((t.IsSymbol("+") || t.IsSymbol("-")) && k > start && EndsValue(t_[k - 1])) {
                terms.emplace_back(subtract, Range{start, k});
                subtract = t.IsSymbol("-");
                start = k + 1;
            }
        }
        // no date is multiplied or divided: a product is a number
        if (terms.empty())
            return product ? FieldType::Float : Term({b, e}, scope);
        terms.emplace_back(subtract, Range{start, e});
        int added = 0;
        int subtracted = 0;
        for (const auto& [minus, term] : terms)
            if (Term(term, scope) == FieldType::Date)
                ++(minus ? subtracted : added);
        // Without a date among the terms the sum stays Unknown, even if its terms are known to be
        // numbers.
        if (added + subtracted == 0)
            return FieldType::Unknown;
        return added == 1 && subtracted == 0 ? FieldType::Date : FieldType::Float;
    }

    FieldType Term(Range range, const Scope& scope) const
    {
        auto [b, e] = range;
        while (b < e && (t_[b].IsSymbol("+") || t_[b].IsSymbol("-")))
            ++b;
        if (b >= e)
            return FieldType::Unknown;
        const Token& first = t_[b];
        if (first.IsSymbol("(") && GroupEnd(b, e) == e) {
            if (t_[b + 1].IsWord("SELECT") || t_[b + 1].IsWord("WITH")) {
                // The current scope becomes the outer one, so a correlated subquery can use this
                // block's columns. The type of its first column stands for the value.
                const auto columns = Query({b + 1, e - 1}, &scope);
                return columns.empty() ? FieldType::Unknown : columns[0].type;
            }
            return Expression({b + 1, e - 1}, scope);
        }
        if (first.IsWord("CASE") && GroupEnd(b, e) == e)
            return Case({b, e}, scope);
        if (first.IsWord("DATE") && e - b == 2 && t_[b + 1].kind == TokenKind::String)
            return FieldType::Date;
        if (first.kind == TokenKind::String)
            return FieldType::Text;
        if (first.kind == TokenKind::Number && e - b == 1)
            return FieldType::Float;
        if (e - b == 1 && IsOneOf(first, {"SYSDATE", "SYSTIMESTAMP", "CURRENT_TIMESTAMP", "CURRENT_DATE"}))
            return FieldType::Date;
        // name[.name...] and an optional argument list
        std::vector<std::string> parts;
        std::size_t k = b;
        while (k < e && IsName(t_[k])) {
            parts.push_back(t_[k].Name());
            if (k + 2 < e && t_[k + 1].IsSymbol(".") && IsName(t_[k + 2]))
                k += 2;
            else
                break;
        }
        if (parts.empty())
            return FieldType::Unknown;
        if (k + 1 == e)
            return ColumnType(parts, scope);
        // The argument list must reach the end of the term. Only the last part of a dotted name is
        // passed on, so a qualifier does not affect the type.
        if (t_[k + 1].IsSymbol("(") && GroupEnd(k + 1, e) == e)
            return Call(parts.back(), Split({k + 2, e - 1}, ","), scope);
        // An analytic call, f(...) OVER (...), has the type of f(...).
        if (t_[k + 1].IsSymbol("(")) {
            const std::size_t close = GroupEnd(k + 1, e);
            if (close + 1 < e && t_[close].IsWord("OVER") && t_[close + 1].IsSymbol("(") && GroupEnd(close + 1, e) == e)
                return Call(parts.back(), Split({k + 2, close - 1}, ","), scope);
        }
        return FieldType::Unknown;
    }

    // CAST(x AS NUMBER(p, s)) with a scale above 0 is a number with decimals whatever the row holds.
    FieldType CastType(Range arg) const
    {
        // For X AS NUMBER(10,2) the scale is the fifth token after AS, hence the bound k + 5; 2 is
        // above 0 and gives Float. NUMBER(10) and NUMBER(10,0) stay Unknown.
        for (std::size_t k = arg.first; k + 5 < arg.second; ++k)
            if (t_[k].IsWord("AS") && IsOneOf(t_[k + 1], {"NUMBER", "NUMERIC", "DECIMAL"}) && t_[k + 2].IsSymbol("(") &&
                t_[k + 4].IsSymbol(",") && t_[k + 5].kind == TokenKind::Number &&
                std::atoi(t_[k + 5].text.c_str()) > 0)
                return FieldType::Float;
        return FieldType::Unknown;
    }

    FieldType Call(const std::string& name, const std::vector<Range>& args, const Scope& scope) const
    {
        auto arg = [&](std::size_t i) {
            return i < args.size() ? Expression(args[i], scope) : FieldType::Unknown;
        };
        static const char* const dates[] = {"TO_DATE", "ADD_MONTHS", "LAST_DAY", "NEXT_DAY", "NEW_TIME"};
        if (std::find(std::begin(dates), std::end(dates), name) != std::end(dates))
            return FieldType::Date;
        if (name == "TO_CHAR")
            return FieldType::Text;
        // The comma in NUMBER(10,2) lies inside parentheses, so the whole of X AS NUMBER(10,2) is
        // one argument.
        if (name == "CAST" && args.size() == 1)
            return CastType(args[0]);
        if (name == "TRUNC" || name == "ROUND") {
            // A text as second argument is a date format, so TRUNC(X, 'MM') is a Date even if the
            // type of X is unknown.
            if (args.size() > 1 && t_[args[1].first].kind == TokenKind::String)
                return FieldType::Date;
            if (arg(0) == FieldType::Date)
                return FieldType::Date;
            // An expression rounded to decimals is a number with decimals, whatever the first row
            // holds (a literal keeps its own exact value).
            const bool literal = args[0].second == args[0].first + 1 && t_[args[0].first].kind == TokenKind::Number;
            // ROUND(A, 2) is a Float. ROUND(2.5, 1), ROUND(A), ROUND(A, 0) and ROUND(A, -1) stay
            // Unknown; the last has two tokens, a sign and a number, as its second argument.
            const bool decimals = !literal && args.size() > 1 && args[1].second == args[1].first + 1 &&
                                  t_[args[1].first].kind == TokenKind::Number && std::atof(t_[args[1].first].text.c_str()) > 0;
            return decimals ? FieldType::Float : FieldType::Unknown;
        }
        if (name == "COUNT" || name == "SUM" || name == "AVG")
            return FieldType::Float;
        // One date among the first two arguments is enough, so NVL(NULL, SYSDATE) is a Date. Later
        // arguments are not looked at, and a missing one counts as Unknown.
        if (name == "GREATEST" || name == "LEAST" || name == "NVL" || name == "COALESCE" || name == "MAX" ||
            name == "MIN")
            return arg(0) == FieldType::Date || arg(1) == FieldType::Date ? FieldType::Date : FieldType::Unknown;
        // The first argument of NVL2 is only tested for null; the second is the first possible
        // result.
        if (name == "NVL2")
            return arg(1) == FieldType::Date ? FieldType::Date : FieldType::Unknown;
        // In DECODE(A, 1, D) the first result is the third argument, after the value and the one
        // it is compared with.
        if (name == "DECODE")
            return arg(2) == FieldType::Date ? FieldType::Date : FieldType::Unknown;
        return FieldType::Unknown;
    }

    // CASE ... THEN result ...: the type of the first result.
    FieldType Case(Range range, const Scope& scope) const
    {
        // The search starts behind CASE, which would otherwise be skipped as a group, and stops
        // before END. A THEN of a nested CASE is passed over with its group.
        const std::size_t then = Find(range.first + 1, range.second - 1, [](const Token& t) { return t.IsWord("THEN"); });
        if (then >= range.second - 1)
            return FieldType::Unknown;
        const std::size_t end = Find(then + 1, range.second - 1,
                                     [](const Token& t) { return IsOneOf(t, {"WHEN", "ELSE"}); });
        return Expression({then + 1, end}, scope);
    }

    // A column [S.]T.C, Q.C or C, looked up from the innermost query block outwards.
    FieldType ColumnType(const std::vector<std::string>& parts, const Scope& scope) const
    {
        const std::string& column = parts.back();
        std::string qualifier;
        for (std::size_t p = 0; p + 1 < parts.size(); ++p)
            qualifier += (p ? "." : "") + parts[p];
        for (const Scope* s = &scope; s; s = s->outer) {
            // A source that answers Unknown counts as not having the column. If several sources of
            // one block know it, the last one wins; an outer block is asked only if none does.
            std::optional<FieldType> found;
            for (const Source& source : s->sources) {
                if (!qualifier.empty() && source.alias != qualifier && source.table != qualifier)
                    continue;
                const FieldType type = SourceColumn(source, column);
                if (type != FieldType::Unknown)
                    found = type;
            }
            if (found)
                return *found;
        }
        return FieldType::Unknown;
    }

    FieldType SourceColumn(const Source& source, const std::string& column) const
    {
        // An empty table name marks a subquery, whose columns were typed when the FROM list was
        // read.
        if (source.table.empty()) {
            for (const ResultColumn& c : source.columns)
                if (c.name == column)
                    return c.type;
            return FieldType::Unknown;
        }
        return lookup_ ? lookup_(source.table, column) : FieldType::Unknown;
    }

    // Every group's end found in one pass, so that typing nested groups stays linear.
    static std::vector<std::size_t> GroupEnds(const std::vector<Token>& tokens)
    {
        // ( CASE X END ) gives ends 5 for the parenthesis and 4 for CASE. An unclosed group keeps
        // tokens.size(), which GroupEnd cuts to the caller's range. Only the entries of opening
        // tokens carry meaning.
        std::vector<std::size_t> ends(tokens.size(), tokens.size());
        std::vector<std::size_t> open;
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            if (Opens(tokens[k])) {
                open.push_back(k);
            } else if (Closes(tokens[k]) && !open.empty()) {
                ends[open.back()] = k + 1;
                open.pop_back();
            }
        }
        return ends;
    }

    const std::vector<Token>& t_;
    const ColumnTypeLookup& lookup_;
    const std::vector<std::size_t> groupEnds_;
};

}

std::vector<ResultColumn> ResultColumns(const std::vector<Token>& tokens, const ColumnTypeLookup& lookup)
{
    if (tokens.empty())
        return {};
    const Typer typer(tokens, lookup);
    // The last token is dropped unseen, so the list must end with its End token. If nothing else
    // is left, the range is empty and Query returns no columns.
    std::size_t end = tokens.size() - 1;  // the End token
    while (end > 0 && tokens[end - 1].IsSymbol(";"))
        --end;
    return typer.Query({0, end}, nullptr);
}

}
