#pragma once

// The query blocks of a statement's tokens, and the rewrites made on whole blocks
// before the statement is turned into SQLite text: result column headings,
// ROWNUM numbered before ORDER BY and GROUP BY, old-style outer joins.

#include "platform/db/engine/Rewriter.h"
#include "platform/db/engine/Tokenizer.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::db::engine {

inline constexpr std::size_t kNoToken = static_cast<std::size_t>(-1);

// Tokens [begin, end).
struct Range {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool Empty() const { return begin >= end; }
};

// SELECT list FROM from [WHERE where] [GROUP BY ..] [HAVING ..] [ORDER BY ..]; every
// index is of the statement's tokens, every range excludes its keyword.
struct QueryBlock {
    std::size_t select = 0;
    Range list;               // after SELECT [DISTINCT|UNIQUE|ALL], up to INTO or FROM
    bool distinct = false;
    std::size_t into = kNoToken;  // SELECT ... INTO of a block
    std::size_t from = kNoToken;
    Range fromList;
    std::size_t where = kNoToken;
    Range condition;
    std::size_t group = kNoToken;
    std::size_t having = kNoToken;
    std::size_t order = kNoToken;
    std::size_t end = 0;       // first token after the block
    bool compound = false;     // a member of UNION, MINUS, INTERSECT
};

// A FROM item: its tokens, the name its columns are qualified with, and its SQLite
// table name when it is a table (empty for a subquery or TABLE(...)).
struct FromItem {
    Range tokens;
    std::string alias;
    std::string table;
    bool hasAlias = false;
};

// The structure of a statement's tokens, found in one pass.
class StatementBlocks {
public:
    explicit StatementBlocks(const std::vector<Token>& tokens);

    const std::vector<Token>& Tokens() const { return t_; }
    const Token& operator[](std::size_t k) const { return t_[k]; }
    // The partner of a ( or ), kNoToken for other tokens and unbalanced ones.
    std::size_t Partner(std::size_t k) const { return partner_[k]; }
    // The block whose SELECT is token k, or nullptr.
    const QueryBlock* BlockAt(std::size_t k) const;
    const std::vector<QueryBlock>& Blocks() const { return blocks_; }

    // Whether ( at k opens a subquery.
    bool OpensSubquery(std::size_t k) const;
    // The next token of the range at the same level as begin (a parenthesis is skipped whole).
    std::size_t Next(std::size_t k) const;

    // Splits a range at the level of its first token by a separator.
    std::vector<Range> Split(Range range, const std::function<bool(const Token&)>& separator) const;
    // Top-level AND terms of a condition (the AND of BETWEEN excepted); the whole
    // condition when an OR stands at its top level.
    std::vector<Range> Conjuncts(Range condition) const;
    std::vector<FromItem> FromItems(const QueryBlock& block) const;

    // Calls visit for each token of the range that belongs to the block itself (not to a subquery).
    void ForEachOwnToken(Range range, const std::function<void(std::size_t)>& visit) const;

private:
    void ReadBlock(std::size_t select);

    const std::vector<Token>& t_;
    std::vector<std::size_t> partner_;
    std::vector<QueryBlock> blocks_;
    std::vector<std::size_t> blockAt_;
};

// Copies tokens into a new statement, handing each query block to a rewrite that
// may write it differently; nested blocks reach the rewrite as they are copied.
class BlockCopier {
public:
    explicit BlockCopier(const StatementBlocks& statement) : s_(statement) {}
    virtual ~BlockCopier() = default;

    std::vector<Token> Run();

protected:
    // Writes the block into out and returns true, or returns false to copy it as it stands.
    virtual bool Rewrite(const QueryBlock& block, std::vector<Token>& out) = 0;
    void Copy(Range range, std::vector<Token>& out);
    static void Add(std::vector<Token>& out, TokenKind kind, const std::string& text, std::size_t position,
                    bool space = true);

    const StatementBlocks& s_;
};

// An unquoted name, as the rewriter emits it.
std::string ColumnsTable(const std::vector<Token>& tokens, Range name);

// Each select item that is neither a column nor aliased is named by its own text, as
// Oracle heads it ("NVL(A,0)"), so that no rewritten form reaches the caller.
std::optional<std::vector<Token>> NameSelectItems(const std::vector<Token>& tokens,
                                                  const std::function<bool(const std::string&)>& isRoutine);

// A ROWNUM limit or ROWNUM value in a block that also orders, groups, aggregates or is
// a member of a compound query: the rows are numbered (and limited) in a subquery
// over the FROM list and WHERE, before the rest of the block sees them.
std::optional<std::vector<Token>> NumberRowsFirst(const std::vector<Token>& tokens);

// Old-style outer joins: a block whose WHERE holds (+) is written with LEFT JOINs.
std::optional<std::vector<Token>> RewriteOuterJoins(const std::vector<Token>& tokens, const ColumnLookup& columns);

}
