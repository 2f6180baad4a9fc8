/*
 * Rewrites queries that use Oracle's (+) mark into LEFT JOIN form, so that FROM a, b WHERE a.id =
 * b.id(+) AND a.x = 1 becomes FROM a LEFT JOIN b ON a.id = b.id WHERE a.x = 1. RewriteOuterJoins
 * hands the statement to OuterJoinCopier, whose Rewrite handles one query block at a time. Read
 * turns each condition into a Term, JoinOrder arranges the FROM items so that a table follows the
 * one it depends on, and Write emits the new block. The item indexes in terms and orders all refer
 * to items_, which belongs to the block being rewritten.
 */
#include "platform/db/engine/QueryBlocks.h"

#include "platform/db/engine/Error.h"

#include <algorithm>
#include <set>
#include <utility>

namespace platform::db::engine {

namespace {

bool IsName(const Token& t)
{
    return t.kind == TokenKind::Word || t.kind == TokenKind::QuotedName;
}

// A condition of the WHERE list and the FROM items it joins.
struct Term {
    Range range;
    std::size_t outer = kNoToken;        // the item marked (+), kNoToken for an ordinary condition
    std::set<std::size_t> others;     // the other items it reads
};

class OuterJoinCopier : public BlockCopier {
public:
    OuterJoinCopier(const StatementBlocks& s, const ColumnLookup& columns) : BlockCopier(s), columns_(columns) {}

protected:
    // Returns false, with nothing written, for a block without a WHERE clause or without a (+) in
    // its own condition. On true, out has received the whole block.
    bool Rewrite(const QueryBlock& block, std::vector<Token>& out) override
    {
        if (block.where == kNoToken || !HasOwnPlus(block.condition))
            return false;
        s_.ForEachOwnToken(block.fromList, [&](std::size_t k) {
            if (s_[k].IsWord("JOIN"))
                throw OracleError(25156, "old style outer join (+) cannot be used with ANSI joins", s_[k].position);
        });
        // A nested block rewritten while this one is copied has items of its own.
        struct Restore {
            std::vector<FromItem>& items;
            std::vector<FromItem> saved;
            // Runs on an exception too, so the enclosing block gets its items back however the
            // nested one ends.
            ~Restore() { items = std::move(saved); }
        } restore{items_, std::exchange(items_, s_.FromItems(block))};
        std::vector<Term> terms;
        // Read resolves column names against items_, so the items of this block must already be in
        // place.
        for (const Range& c : s_.Conjuncts(block.condition))
            terms.push_back(Read(c));
        Write(block, terms, out);
        return true;
    }

private:
    bool HasOwnPlus(Range range) const
    {
        bool found = false;
        s_.ForEachOwnToken(range, [&](std::size_t k) { found = found || s_[k].IsSymbol("(+)"); });
        return found;
    }

    Term Read(Range c) const
    {
        Term term;
        term.range = c;
        std::size_t plus = kNoToken;
        // A first pass looks only for (+), OR and IN. Conditions without a mark return before any
        // name is resolved, so an ambiguous column in an ordinary condition raises no error here.
        s_.ForEachOwnToken(c, [&](std::size_t k) {
            const Token& t = s_[k];
            if (t.IsSymbol("(+)") && plus == kNoToken)
                plus = k;
            if (t.IsWord("OR") || t.IsWord("IN"))
                term.others.insert(kNoToken);  // marks the term; refused below when it holds (+)
        });
        if (plus == kNoToken) {
            term.others.clear();
            return term;
        }
        if (term.others.contains(kNoToken))
            throw OracleError(1719, "outer join operator (+) not allowed in operand of OR or IN", s_[plus].position);
        s_.ForEachOwnToken(c, [&](std::size_t k) {
            // A name after a dot or @ is the continuation of one that was already read from its
            // first part.
            if (!IsName(s_[k]) || (k > c.begin && (s_[k - 1].IsSymbol(".") || s_[k - 1].IsSymbol("@"))))
                return;
            // Extends the name over its dotted parts: for S.T.C, last moves from S to T and then
            // to C.
            std::size_t last = k;
            while (last + 2 < c.end && s_[last + 1].IsSymbol(".") && IsName(s_[last + 2]))
                last += 2;
            if (last + 1 < c.end && s_[last + 1].IsSymbol("("))
                return;  // a function's name
            const bool marked = last + 1 < c.end && s_[last + 1].IsSymbol("(+)");
            const std::size_t item = ItemOf(Range{k, last + 1});
            if (marked) {
                if (item == kNoToken)
                    throw OracleError(1705, "an outer join cannot be specified on a correlation column",
                                      s_[last + 1].position);
                // Several marks in one condition are fine as long as they name the same item.
                if (term.outer != kNoToken && term.outer != item)
                    throw OracleError(1468, "a predicate may reference only one outer-joined table",
                                      s_[last + 1].position);
                term.outer = item;
            } else if (item != kNoToken) {
                // Names that belong to no item of this block, such as columns of an enclosing
                // query, do not count as a joined table.
                term.others.insert(item);
            }
        });
        // An unmarked column of the outer item itself, as in b.x(+) = b.y, must not make the item
        // depend on itself.
        term.others.erase(term.outer);
        return term;
    }

    // The FROM item a column name (C, Q.C or S.T.C) belongs to; kNoToken when none of this block's.
    std::size_t ItemOf(Range name) const
    {
        // The range holds names and the dots between them, so one, three or five tokens give one,
        // two or three parts.
        const std::size_t parts = (name.end - name.begin + 1) / 2;
        const std::string column = s_[name.end - 1].Name();
        if (parts == 2 || parts == 3) {
            const std::string qualifier = parts == 2 ? s_[name.begin].Name()
                                                     : ColumnsTable(s_.Tokens(), Range{name.begin, name.end - 2});
            // A two-part name is matched by alias and a three-part name by table. The first match
            // wins.
            for (std::size_t i = 0; i < items_.size(); ++i)
                if ((parts == 2 && items_[i].alias == qualifier) || (parts == 3 && items_[i].table == qualifier))
                    return i;
            return kNoToken;
        }
        // An unqualified column can only be placed by asking the lookup; when that is empty, the
        // column stays unassigned.
        if (parts != 1 || !columns_)
            return kNoToken;
        std::size_t found = kNoToken;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            // Items without a table name give the lookup nothing to ask about, so an unqualified
            // column is never attributed to them.
            if (items_[i].table.empty())
                continue;
            const ColumnKind kind = columns_(items_[i].table, column);
            if (kind == ColumnKind::NoTable || kind == ColumnKind::Missing)
                continue;
            if (found != kNoToken)
                throw OracleError(918, "column ambiguously defined", s_[name.begin].position);
            found = i;
        }
        return found;
    }

    // The items in the order they can be joined: the inner ones as listed, then each
    // outer-joined one after the item it is joined to.
    std::vector<std::size_t> JoinOrder(std::vector<Term>& terms, std::size_t at) const
    {
        // For each item, the one it is outer joined to. It stays kNoToken for an item whose marked
        // conditions mention no other, such as b.x(+) = 1.
        std::vector<std::size_t> driver(items_.size(), kNoToken);
        std::vector<bool> outer(items_.size(), false);
        for (const Term& term : terms) {
            if (term.outer == kNoToken)
                continue;
            outer[term.outer] = true;
            for (std::size_t other : term.others) {
                // Several conditions may link the same pair of tables; only a second, different
                // partner is refused.
                if (driver[term.outer] != kNoToken && driver[term.outer] != other)
                    throw OracleError(1417, "a table may be outer joined to at most one other table",
                                      s_[term.range.begin].position);
                driver[term.outer] = other;
            }
        }
        std::vector<std::size_t> order;
        std::vector<bool> placed(items_.size(), false);
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (!outer[i]) {
                order.push_back(i);
                placed[i] = true;
            }
        if (order.empty()) {
            // Every table is marked: the first one not joined to another reads as an inner table.
            const auto free = std::find(driver.begin(), driver.end(), kNoToken);
            // When each item depends on another one, there is no table to start from, so the links
            // must form a cycle.
            if (free == driver.end())
                throw OracleError(1416, "two tables cannot be outer-joined to each other", at);
            const std::size_t first = static_cast<std::size_t>(free - driver.begin());
            order.push_back(first);
            placed[first] = true;
            // The chosen item's marked conditions become ordinary ones, which is why terms is
            // changed here: Write will then put them in WHERE.
            for (Term& term : terms)
                if (term.outer == first)
                    term.outer = kNoToken;
        }
        // Each pass places the items whose driver is already placed. If c depends on b and b on a,
        // listed as c, b, a, the order starts with a, the first pass adds b and the second adds c.
        // A pass that places nothing ends the loop.
        for (bool progress = true; progress;) {
            progress = false;
            for (std::size_t i = 0; i < items_.size(); ++i)
                if (!placed[i] && (driver[i] == kNoToken || placed[driver[i]])) {
                    order.push_back(i);
                    placed[i] = progress = true;
                }
        }
        // Items still left over depend on each other in a circle.
        if (order.size() != items_.size())
            throw OracleError(1416, "two tables cannot be outer-joined to each other", at);
        return order;
    }

    void Write(const QueryBlock& block, std::vector<Term>& terms, std::vector<Token>& out)
    {
        const std::size_t at = s_[block.from].position;
        // The order must be computed before any condition is written, because JoinOrder may turn
        // marked terms into ordinary ones.
        const std::vector<std::size_t> order = JoinOrder(terms, at);
        out.push_back(s_[block.select]);
        Copy(Range{block.select + 1, block.from + 1}, out);
        bool first = true;
        for (std::size_t i : order) {
            // The first item in the order never has marked terms, so the list cannot begin with
            // LEFT JOIN.
            const bool joined = std::any_of(terms.begin(), terms.end(), [&](const Term& t) { return t.outer == i; });
            if (joined) {
                Add(out, TokenKind::Word, "LEFT", at);
                Add(out, TokenKind::Word, "JOIN", at);
            } else if (!first) {
                Add(out, TokenKind::Symbol, ",", at, false);
            }
            first = false;
            Copy(items_[i].tokens, out);
            // All marked conditions of the item go to ON, including those against constants. In
            // WHERE they would be tested against the NULLs of unmatched rows and drop the rows the
            // outer join has to keep.
            if (joined)
                Conditions(terms, [&](const Term& t) { return t.outer == i; }, "ON", at, out);
        }
        // The keyword is written together with the first chosen condition, so no bare WHERE
        // appears when all conditions moved to ON.
        Conditions(terms, [](const Term& t) { return t.outer == kNoToken; }, "WHERE", at, out);
        Copy(Range{block.condition.end, block.end}, out);
    }

    void Conditions(const std::vector<Term>& terms, const std::function<bool(const Term&)>& chosen,
                    const char* keyword, std::size_t at, std::vector<Token>& out)
    {
        bool first = true;
        for (const Term& term : terms) {
            if (!chosen(term))
                continue;
            Add(out, TokenKind::Word, first ? keyword : "AND", at);
            first = false;
            WithoutPlus(term.range, out);
        }
    }

    // Copies a condition without its (+) marks.
    void WithoutPlus(Range range, std::vector<Token>& out)
    {
        const std::size_t start = out.size();
        for (std::size_t k = range.begin; k < range.end;) {
            // A subquery goes through Copy as a whole, so that its own marks are handled as part
            // of its own block instead of being stripped here.
            if (s_.OpensSubquery(k) && s_.Partner(k) != kNoToken) {
                Copy(Range{k, s_.Partner(k) + 1}, out);
                k = s_.Partner(k) + 1;
                continue;
            }
            if (!s_[k].IsSymbol("(+)"))
                out.push_back(s_[k]);
            ++k;
        }
        // The condition may have started without a space, as in WHERE(a = b), and now follows a
        // keyword that was written separately.
        if (out.size() > start)
            out[start].spaceBefore = true;
    }

    // Only a reference is kept, so the lookup must outlive the copier.
    const ColumnLookup& columns_;
    std::vector<FromItem> items_;
};

}

std::optional<std::vector<Token>> RewriteOuterJoins(const std::vector<Token>& tokens, const ColumnLookup& columns)
{
    // A quick scan spares statements without any mark from being split into blocks; nullopt tells
    // the caller that nothing was rewritten.
    if (std::none_of(tokens.begin(), tokens.end(), [](const Token& t) { return t.IsSymbol("(+)"); }))
        return std::nullopt;
    const StatementBlocks s(tokens);
    return OuterJoinCopier(s, columns).Run();
}

}
