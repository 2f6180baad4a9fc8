// CASE expressions nested deeper than SQLite's parser reads become one flat CASE:
//   CASE WHEN a THEN CASE WHEN b THEN x END ELSE CASE WHEN c THEN y ELSE z END END
// is
//   CASE WHEN (a) AND (b) THEN x WHEN (a) THEN NULL WHEN (c) THEN y ELSE z END
// A simple CASE compares its operand with each value, as Oracle does. Shallow nesting stays as written.

#include "platform/db/engine/QueryBlocks.h"

#include <algorithm>

namespace platform::db::engine {

namespace {

// Nesting of CASE that SQLite reads as it is written.
constexpr int kFlatCaseDepth = 8;

bool IsCase(const Token& t) { return t.IsWord("CASE"); }

using Tokens = std::vector<Token>;

class CaseFlattener {
public:
    explicit CaseFlattener(const Tokens& tokens) : t_(tokens), ends_(tokens.size(), tokens.size())
    {
        std::vector<std::size_t> open;
        for (std::size_t k = 0; k < t_.size(); ++k) {
            if (t_[k].IsSymbol("(") || IsCase(t_[k])) {
                open.push_back(k);
            } else if ((t_[k].IsSymbol(")") || t_[k].IsWord("END")) && !open.empty()) {
                ends_[open.back()] = k + 1;
                open.pop_back();
            }
        }
    }

    Tokens Run() const
    {
        Tokens out;
        Copy({0, t_.size()}, out);
        return out;
    }

private:
    struct Clause {
        std::vector<Tokens> conditions;
        Tokens value;
    };
    struct Flat {
        std::vector<Clause> clauses;
        std::optional<Tokens> otherwise;
    };

    // A whole CASE ... END group from begin to end.
    bool WholeCase(Range r) const { return !r.Empty() && IsCase(t_[r.begin]) && ends_[r.begin] == r.end; }

    void Copy(Range r, Tokens& out) const
    {
        for (std::size_t k = r.begin; k < r.end; ++k) {
            if (IsCase(t_[k]) && ends_[k] <= r.end && Flatten({k, ends_[k]}, out)) {
                k = ends_[k] - 1;
                continue;
            }
            out.push_back(t_[k]);
        }
    }

    Tokens Copied(Range r) const
    {
        Tokens out;
        Copy(r, out);
        return out;
    }

    Token Made(TokenKind kind, const char* text, std::size_t at) const { return Token{kind, text, t_[at].position, true}; }

    Tokens Parenthesised(Range r) const
    {
        Tokens out{Made(TokenKind::Symbol, "(", r.begin)};
        Copy(r, out);
        out.push_back(Made(TokenKind::Symbol, ")", r.begin));
        return out;
    }

    // The next WHEN, THEN, ELSE or the END of the group, at the group's own level.
    std::size_t NextKeyword(std::size_t k, std::size_t end) const
    {
        while (k < end && !t_[k].IsWord("WHEN") && !t_[k].IsWord("THEN") && !t_[k].IsWord("ELSE"))
            k = (t_[k].IsSymbol("(") || IsCase(t_[k])) ? std::min(ends_[k], end) : k + 1;
        return k;
    }

    // Adds the clauses of the CASE in r, each under the conditions of the branches it sits in.
    bool Add(Range r, const std::vector<Tokens>& prefix, Flat& flat) const
    {
        const std::size_t last = r.end - 1;  // END
        std::size_t k = NextKeyword(r.begin + 1, last);
        const Range operand{r.begin + 1, k};
        if (k == last || !t_[k].IsWord("WHEN"))
            return false;
        while (k < last && t_[k].IsWord("WHEN")) {
            const std::size_t then = NextKeyword(k + 1, last);
            if (then == last || !t_[then].IsWord("THEN"))
                return false;
            const std::size_t next = NextKeyword(then + 1, last);
            Tokens condition = Parenthesised({k + 1, then});
            if (!operand.Empty()) {
                Tokens compared = Parenthesised(operand);
                compared.push_back(Made(TokenKind::Symbol, "=", k));
                compared.insert(compared.end(), condition.begin(), condition.end());
                condition = std::move(compared);
            }
            std::vector<Tokens> conditions = prefix;
            conditions.push_back(std::move(condition));
            if (!AddValue({then + 1, next}, conditions, flat))
                return false;
            k = next;
        }
        if (k < last && !t_[k].IsWord("ELSE"))
            return false;
        const Range otherwise{k < last ? k + 1 : last, last};
        if (WholeCase(otherwise))
            return Add(otherwise, prefix, flat);
        Tokens value = otherwise.Empty() ? Tokens{Made(TokenKind::Word, "NULL", last)} : Copied(otherwise);
        if (prefix.empty())
            flat.otherwise = std::move(value);
        else
            flat.clauses.push_back({prefix, std::move(value)});
        return true;
    }

    bool AddValue(Range value, const std::vector<Tokens>& conditions, Flat& flat) const
    {
        if (WholeCase(value))
            return Add(value, conditions, flat);
        flat.clauses.push_back({conditions, Copied(value)});
        return true;
    }

    bool Flatten(Range r, Tokens& out) const
    {
        Flat flat;
        if (!Add(r, {}, flat))
            return false;
        out.push_back(t_[r.begin]);
        for (const Clause& clause : flat.clauses) {
            out.push_back(Made(TokenKind::Word, "WHEN", r.begin));
            for (std::size_t c = 0; c < clause.conditions.size(); ++c) {
                if (c)
                    out.push_back(Made(TokenKind::Word, "AND", r.begin));
                out.insert(out.end(), clause.conditions[c].begin(), clause.conditions[c].end());
            }
            out.push_back(Made(TokenKind::Word, "THEN", r.begin));
            out.insert(out.end(), clause.value.begin(), clause.value.end());
        }
        if (flat.otherwise) {
            out.push_back(Made(TokenKind::Word, "ELSE", r.begin));
            out.insert(out.end(), flat.otherwise->begin(), flat.otherwise->end());
        }
        out.push_back(t_[r.end - 1]);
        return true;
    }

    const Tokens& t_;
    std::vector<std::size_t> ends_;  // past the END or ) of each CASE or (
};

int CaseDepth(const Tokens& tokens)
{
    int depth = 0;
    int deepest = 0;
    for (const Token& t : tokens) {
        if (IsCase(t))
            deepest = std::max(deepest, ++depth);
        else if (t.IsWord("END") && depth > 0)
            --depth;
    }
    return deepest;
}

}

std::optional<std::vector<Token>> FlattenDeepCase(const std::vector<Token>& tokens)
{
    if (CaseDepth(tokens) <= kFlatCaseDepth)
        return std::nullopt;
    return CaseFlattener(tokens).Run();
}

}
