/*
 * Makes ROWNUM count rows before the same query block orders, groups, aggregates or removes
 * duplicates. NumberRowsFirst gives up early on statements without ROWNUM; otherwise it splits the
 * tokens into blocks and runs a copier whose Rewrite decides block by block. A block that needs it
 * has its FROM and WHERE moved into a subquery with the extra column "ORA$RN", while the select
 * list and everything after WHERE stay outside and read the number from there. The inner ROWNUM
 * words are left in the output as they are.
 */
#include "platform/db/engine/QueryBlocks.h"

#include "platform/db/engine/Error.h"

#include <algorithm>

namespace platform::db::engine {

namespace {

// Looks at the name alone, so a column called MAX matches too; Rewrite also requires a following
// parenthesis and no OVER.
bool IsAggregate(const Token& t)
{
    static const char* const names[] = {"COUNT", "SUM", "MAX", "MIN", "AVG", "STDDEV", "VARIANCE", "MEDIAN", "LISTAGG"};
    return t.kind == TokenKind::Word &&
           std::any_of(std::begin(names), std::end(names), [&](const char* n) { return t.IsWord(n); });
}

// ROWNUM <= n, < n, = n, > n, >= n: a condition the query block's limit takes.
bool IsLimit(const StatementBlocks& s, Range c)
{
    // The condition must be exactly three tokens with ROWNUM on the left: ROWNUM <= 10 counts, but
    // 10 >= ROWNUM and ROWNUM <= 5 + 5 do not.
    if (c.end != c.begin + 3 || !s[c.begin].IsWord("ROWNUM"))
        return false;
    const Token& op = s[c.begin + 1];
    const Token& value = s[c.begin + 2];
    return (op.IsSymbol("<=") || op.IsSymbol("<") || op.IsSymbol("=") || op.IsSymbol(">") || op.IsSymbol(">=")) &&
           (value.kind == TokenKind::Number || value.kind == TokenKind::Bind);
}

class RownumCopier : public BlockCopier {
public:
    using BlockCopier::BlockCopier;

protected:
    // Returns false before anything is written to out; once it returns true, out holds the whole
    // replacement for the block.
    bool Rewrite(const QueryBlock& block, std::vector<Token>& out) override
    {
        if (block.from == kNoToken)
            return false;
        bool limit = false;
        if (block.where != kNoToken)
            for (const Range& c : s_.Conjuncts(block.condition))
                limit = limit || IsLimit(s_, c);
        // Whatever follows WHERE, or follows the FROM list when there is no WHERE: GROUP BY,
        // HAVING, ORDER BY. It may be empty.
        const Range afterFrom{block.where != kNoToken ? block.condition.end : block.fromList.end, block.end};
        bool value = false;
        bool aggregate = false;
        auto look = [&](std::size_t k) {
            value = value || s_[k].IsWord("ROWNUM");
            // An aggregate name whose closing parenthesis is followed by OVER is a window
            // function, which keeps its rows, so SUM(X) OVER (...) does not make the block
            // grouped.
            if (IsAggregate(s_[k]) && s_[k + 1].IsSymbol("(")) {
                const std::size_t close = s_.Partner(k + 1);
                aggregate = aggregate || (close != kNoToken && !s_[close + 1].IsWord("OVER"));
            }
        };
        s_.ForEachOwnToken(block.list, look);
        s_.ForEachOwnToken(afterFrom, look);
        const bool grouped = block.group != kNoToken || block.having != kNoToken || aggregate;
        // WHERE ROWNUM <= 5 ORDER BY D needs the subquery, or the five rows would be taken after
        // sorting; so does SELECT MAX(ROWNUM) FROM T, which has no limit but aggregates the
        // number. SELECT ROWNUM FROM T ORDER BY D has neither a limit nor grouping and returns
        // false here.
        const bool first = (limit && (grouped || block.order != kNoToken || block.distinct || block.compound)) ||
                           (value && grouped);
        if (!first)
            return false;
        const std::vector<FromItem> items = s_.FromItems(block);
        // JOIN is refused only after the decision above, so a joined block that needs no subquery
        // is not affected.
        s_.ForEachOwnToken(block.fromList, [&](std::size_t k) {
            if (s_[k].IsWord("JOIN"))
                throw OracleError(ora::kNotImplemented,
                                  "unimplemented feature: ROWNUM with JOIN in a query block that orders or groups",
                                  s_[k].position);
        });
        // One source is read through a subquery of its own (a view has no row ids to join back
        // by); SELECT * of a table joins back, so that the numbering stays out of its columns.
        const bool star = block.list.end == block.list.begin + 1 && s_[block.list.begin].IsSymbol("*");
        if (items.size() == 1 && (items[0].table.empty() || !star))
            OneSource(block, items[0], afterFrom, out);
        else
            Sources(block, items, afterFrom, out);
        return true;
    }

private:
    // FROM (SELECT A.*, ROWNUM "ORA$RN" FROM item A WHERE ...) A
    void OneSource(const QueryBlock& block, const FromItem& item, Range afterFrom, std::vector<Token>& out)
    {
        const std::size_t at = s_[block.select].position;
        // The star would also show "ORA$RN", and a subquery has no row ids by which Sources could
        // join it back.
        if (block.list.end == block.list.begin + 1 && s_[block.list.begin].IsSymbol("*") && item.table.empty())
            throw OracleError(ora::kNotImplemented,
                              "unimplemented feature: SELECT * with ROWNUM over a subquery in a query block that "
                              "orders or groups",
                              s_[block.list.begin].position);
        const bool named = !item.alias.empty();
        // A written alias is reused as its own token, which keeps it quoted or unquoted as it was.
        // Without one the item's implied name serves, and an item with no name at all becomes
        // "ORA$S".
        const Token alias = item.hasAlias ? s_[item.tokens.end - 1]
                                          : Token{named ? TokenKind::Word : TokenKind::QuotedName,
                                                  named ? item.alias : "ORA$S", at, true};
        // The same alias is used inside and outside the subquery, so a reference such as A.X
        // resolves in the inner WHERE and in the outer ORDER BY without being changed.
        Head(block, out, {alias, Token{TokenKind::Symbol, ".", at, false}});
        Add(out, TokenKind::Symbol, "(", at);
        Add(out, TokenKind::Word, "SELECT", at);
        Add(out, alias.kind, alias.text, at);
        Add(out, TokenKind::Symbol, ".", at, false);
        Add(out, TokenKind::Symbol, "*", at, false);
        Numbering(out, at);
        Add(out, TokenKind::Word, "FROM", at);
        Copy(item.tokens, out);
        if (!named)
            Add(out, TokenKind::QuotedName, "ORA$S", at);
        Condition(block, out);
        Add(out, TokenKind::Symbol, ")", at);
        Add(out, alias.kind, alias.text, at);
        Tail(afterFrom, out, {alias, Token{TokenKind::Symbol, ".", at, false}});
    }

    // FROM (SELECT A.ROWID "ORA$R1", ..., ROWNUM "ORA$RN" FROM A, B WHERE ...) "ORA$Q"
    //   LEFT JOIN A ON A.ROWID = "ORA$Q"."ORA$R1" ...
    // Tables are joined back by their row ids, so the rest of the block reads them as before.
    void Sources(const QueryBlock& block, const std::vector<FromItem>& items, Range afterFrom, std::vector<Token>& out)
    {
        const std::size_t at = s_[block.select].position;
        const Token query{TokenKind::QuotedName, "ORA$Q", at, true};
        const Token dot{TokenKind::Symbol, ".", at, false};
        if (block.list.end == block.list.begin + 1 && s_[block.list.begin].IsSymbol("*")) {
            // SELECT * shows the tables' columns, not the numbering's.
            for (std::size_t k = block.select; k < block.list.begin; ++k)
                out.push_back(s_[k]);
            // SELECT * FROM A, B becomes SELECT A.*, B.* in FROM order, which keeps the column
            // order of the star.
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i > 0)
                    Add(out, TokenKind::Symbol, ",", at, false);
                Add(out, TokenKind::Word, items[i].alias, at);
                out.push_back(dot);
                Add(out, TokenKind::Symbol, "*", at, false);
            }
            out.push_back(s_[block.from]);
        } else {
            Head(block, out, {query, dot});
        }
        Add(out, TokenKind::Symbol, "(", at);
        Add(out, TokenKind::Word, "SELECT", at);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].table.empty())
                throw OracleError(ora::kNotImplemented,
                                  "unimplemented feature: ROWNUM over a subquery joined to other tables",
                                  s_[items[i].tokens.begin].position);
            if (i > 0)
                Add(out, TokenKind::Symbol, ",", at, false);
            Add(out, TokenKind::Word, items[i].alias, at);
            out.push_back(dot);
            Add(out, TokenKind::Word, "ROWID", at, false);
            // Row id columns are numbered from 1 in FROM order; the join loop below must build the
            // same names from the same index.
            Add(out, TokenKind::QuotedName, "ORA$R" + std::to_string(i + 1), at);
        }
        Numbering(out, at);
        Add(out, TokenKind::Word, "FROM", at);
        Copy(block.fromList, out);
        Condition(block, out);
        Add(out, TokenKind::Symbol, ")", at);
        out.push_back(query);
        // A row id matches at most one row, so joining back never multiplies the numbered rows.
        // LEFT keeps a numbered row whose row id is null, as when an outer join in the WHERE found
        // no partner.
        for (std::size_t i = 0; i < items.size(); ++i) {
            Add(out, TokenKind::Word, "LEFT", at);
            Add(out, TokenKind::Word, "JOIN", at);
            Copy(items[i].tokens, out);
            Add(out, TokenKind::Word, "ON", at);
            Add(out, TokenKind::Word, items[i].alias, at);
            out.push_back(dot);
            Add(out, TokenKind::Word, "ROWID", at, false);
            Add(out, TokenKind::Symbol, "=", at);
            out.push_back(query);
            out.push_back(dot);
            Add(out, TokenKind::QuotedName, "ORA$R" + std::to_string(i + 1), at, false);
        }
        Tail(afterFrom, out, {query, dot});
    }

    // The numbering is a column of its own even when only the limit needs it: SQLite
    // keeps the order rows are read in where a window function numbers them.
    static void Numbering(std::vector<Token>& out, std::size_t at)
    {
        Add(out, TokenKind::Symbol, ",", at, false);
        Add(out, TokenKind::Word, "ROWNUM", at);
        Add(out, TokenKind::QuotedName, "ORA$RN", at);
    }

    // SELECT [DISTINCT] list FROM, ROWNUM read from the numbered rows.
    void Head(const QueryBlock& block, std::vector<Token>& out, const std::vector<Token>& qualifier)
    {
        // Copying everything up to the list keeps DISTINCT in the outer block, where it applies
        // after the numbering.
        for (std::size_t k = block.select; k < block.list.begin; ++k)
            out.push_back(s_[k]);
        // The range ends just past FROM, so the caller can go straight on with the opening
        // parenthesis.
        Numbered(Range{block.list.begin, block.from + 1}, out, qualifier);
    }

    // ROWNUM stays unreplaced here: the condition runs inside the subquery that produces "ORA$RN",
    // where that column cannot yet be read.
    void Condition(const QueryBlock& block, std::vector<Token>& out)
    {
        if (block.where == kNoToken)
            return;
        out.push_back(s_[block.where]);
        Copy(block.condition, out);
    }

    void Tail(Range afterFrom, std::vector<Token>& out, const std::vector<Token>& qualifier)
    {
        Numbered(afterFrom, out, qualifier);
    }

    // Copies a range of the block, its own ROWNUM becoming qualifier."ORA$RN".
    void Numbered(Range range, std::vector<Token>& out, const std::vector<Token>& qualifier)
    {
        for (std::size_t k = range.begin; k < range.end;) {
            // A nested subquery has its own ROWNUM, so it goes to Copy whole, parentheses
            // included, and the qualifier is not applied to it.
            if (s_.OpensSubquery(k) && s_.Partner(k) != kNoToken) {
                Copy(Range{k, s_.Partner(k) + 1}, out);
                k = s_.Partner(k) + 1;
                continue;
            }
            if (s_[k].IsWord("ROWNUM")) {
                out.insert(out.end(), qualifier.begin(), qualifier.end());
                // The first qualifier token takes over the spacing of the ROWNUM it replaces. This
                // must come before the next Add, because the index counts back from the end of
                // out.
                out[out.size() - qualifier.size()].spaceBefore = s_[k].spaceBefore;
                Add(out, TokenKind::QuotedName, "ORA$RN", s_[k].position, false);
            } else {
                out.push_back(s_[k]);
            }
            ++k;
        }
    }
};

}

// An empty result means the statement has no ROWNUM and the caller's tokens stand as they are.
std::optional<std::vector<Token>> NumberRowsFirst(const std::vector<Token>& tokens)
{
    if (std::none_of(tokens.begin(), tokens.end(), [](const Token& t) { return t.IsWord("ROWNUM"); }))
        return std::nullopt;
    const StatementBlocks s(tokens);
    return RownumCopier(s).Run();
}

}
