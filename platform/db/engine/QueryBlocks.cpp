/*
 * Finds the parentheses and SELECT blocks of a token list and walks them one nesting level at a
 * time. StatementBlocks pairs the parentheses first and then reads one QueryBlock per SELECT,
 * because the block reader steps over parentheses by their partners. Split, Conjuncts and
 * FromItems cut a block into half-open ranges of indices into the same token vector, which must
 * outlive the object. BlockCopier uses the blocks to copy a statement with some of them rewritten;
 * NameSelectItems uses them to insert headings behind unnamed select items.
 */
#include "platform/db/engine/QueryBlocks.h"

#include "platform/text/Strings.h"

#include <algorithm>

namespace platform::db::engine {

namespace {

bool IsName(const Token& t)
{
    return t.kind == TokenKind::Word || t.kind == TokenKind::QuotedName;
}

bool IsSetOperator(const Token& t)
{
    return t.IsWord("UNION") || t.IsWord("MINUS") || t.IsWord("INTERSECT") || t.IsWord("EXCEPT");
}

}

// A closing parenthesis pairs with the latest one still open: ( a ( b ) ) gives partners 0-5 and
// 2-4. Nested SELECTs get blocks of their own, and blocks_ follows the order of the SELECT tokens.
StatementBlocks::StatementBlocks(const std::vector<Token>& tokens)
    : t_(tokens), partner_(tokens.size(), kNoToken), blockAt_(tokens.size(), kNoToken)
{
    std::vector<std::size_t> open;
    for (std::size_t k = 0; k < t_.size(); ++k) {
        if (t_[k].IsSymbol("(")) {
            open.push_back(k);
        } else if (t_[k].IsSymbol(")") && !open.empty()) {
            partner_[k] = open.back();
            partner_[open.back()] = k;
            open.pop_back();
        }
    }
    for (std::size_t k = 0; k < t_.size(); ++k)
        if (t_[k].IsWord("SELECT"))
            ReadBlock(k);
}

const QueryBlock* StatementBlocks::BlockAt(std::size_t k) const
{
    return k < blockAt_.size() && blockAt_[k] != kNoToken ? &blocks_[blockAt_[k]] : nullptr;
}

bool StatementBlocks::OpensSubquery(std::size_t k) const
{
    return t_[k].IsSymbol("(") && k + 1 < t_.size() && (t_[k + 1].IsWord("SELECT") || t_[k + 1].IsWord("WITH"));
}

std::size_t StatementBlocks::Next(std::size_t k) const
{
    // An opening parenthesis without a partner counts as an ordinary token, so the walk still
    // moves forward.
    return t_[k].IsSymbol("(") && partner_[k] != kNoToken ? partner_[k] + 1 : k + 1;
}

// In one scan each clause keyword ends the range before it and opens its own. SELECT A FROM T
// WHERE B = 1, with End at 8, gives list [1,2), fromList [3,4), condition [5,8) and end 8. The
// token after SELECT is read without a bounds test, so SELECT must not be the last token.
void StatementBlocks::ReadBlock(std::size_t select)
{
    QueryBlock b;
    b.select = select;
    std::size_t k = select + 1;
    if (t_[k].IsWord("DISTINCT") || t_[k].IsWord("UNIQUE")) {
        b.distinct = true;
        ++k;
    } else if (t_[k].IsWord("ALL")) {
        ++k;
    }
    b.list.begin = k;
    b.list.end = kNoToken;
    std::size_t* open = &b.list.end;
    std::size_t unused = kNoToken;  // the end of a clause no rewrite reads
    auto start = [&](std::size_t& keyword, Range* range) {
        if (*open == kNoToken)
            *open = k;
        keyword = k;
        if (range) {
            range->begin = k + 1;
            range->end = kNoToken;
            open = &range->end;
        } else {
            // A clause without a range still ends the one before it, so WHERE stops at GROUP BY;
            // its own end is discarded.
            unused = kNoToken;
            open = &unused;
        }
    };
    std::size_t connect = kNoToken;
    // Next jumps over parentheses, so the keywords of a subquery, or the FROM in EXTRACT(YEAR FROM
    // D), do not disturb this block's clauses.
    for (; k < t_.size(); k = Next(k)) {
        const Token& t = t_[k];
        // A SELECT outside parentheses starts a block of its own, so that no token is read by two blocks.
        if (t.Is(TokenKind::End) || t.IsSymbol(")") || t.IsSymbol(";") || IsSetOperator(t) || t.IsWord("SELECT") ||
            (t.IsWord("FOR") && t_[k + 1].IsWord("UPDATE")))
            break;
        if (t.kind != TokenKind::Word)
            continue;
        if (t.IsWord("INTO") && b.from == kNoToken && b.into == kNoToken)
            start(b.into, nullptr);
        else if (t.IsWord("FROM") && b.from == kNoToken)
            start(b.from, &b.fromList);
        else if (t.IsWord("WHERE") && b.where == kNoToken)
            start(b.where, &b.condition);
        else if (t.IsWord("GROUP") && t_[k + 1].IsWord("BY"))
            start(b.group, nullptr);
        else if (t.IsWord("HAVING"))
            start(b.having, nullptr);
        else if (t.IsWord("ORDER") && t_[k + 1].IsWord("BY"))
            start(b.order, nullptr);
        else if ((t.IsWord("CONNECT") && t_[k + 1].IsWord("BY")) || (t.IsWord("START") && t_[k + 1].IsWord("WITH")))
            start(connect, nullptr);
    }
    if (*open == kNoToken)
        *open = k;
    b.end = k;
    // A member followed by a set operator is recognised here, the last one by what precedes its
    // SELECT. In SELECT 1 UNION ALL SELECT 2 the second block steps back over ALL at 3 and finds
    // UNION at 2.
    b.compound = k < t_.size() && IsSetOperator(t_[k]);
    if (select > 0) {
        std::size_t before = select - 1;
        if ((t_[before].IsWord("ALL") || t_[before].IsWord("DISTINCT")) && before > 0)
            --before;
        b.compound = b.compound || IsSetOperator(t_[before]);
    }
    blockAt_[select] = blocks_.size();
    blocks_.push_back(b);
}

// A , F ( B , C ) splits at commas into [0,1) and [2,8). There is at least one part; an empty
// range or a trailing separator yields an empty part, which callers must expect.
std::vector<Range> StatementBlocks::Split(Range range, const std::function<bool(const Token&)>& separator) const
{
    std::vector<Range> parts;
    std::size_t start = range.begin;
    for (std::size_t k = range.begin; k < range.end; k = Next(k)) {
        if (separator(t_[k])) {
            parts.push_back(Range{start, k});
            start = k + 1;
        }
    }
    parts.push_back(Range{start, range.end});
    return parts;
}

std::vector<Range> StatementBlocks::Conjuncts(Range condition) const
{
    // AND binds tighter than OR, so with an OR on this level no AND term is a condition that must
    // hold by itself.
    for (std::size_t k = condition.begin; k < condition.end; k = Next(k))
        if (t_[k].IsWord("OR"))
            return {condition};
    std::vector<Range> parts;
    std::size_t start = condition.begin;
    bool between = false;
    auto add = [&](Range part) {
        // The first parenthesis must pair with the last token; (A) = (B) also begins and ends with
        // one but is not wrapped.
        const bool wrapped = part.end > part.begin + 1 && t_[part.begin].IsSymbol("(") &&
                             partner_[part.begin] == part.end - 1 && !OpensSubquery(part.begin);
        if (wrapped) {
            auto inner = Conjuncts(Range{part.begin + 1, part.end - 1});
            // A = 1 AND (B = 2 AND C = 3) becomes three terms. (B = 2 OR C = 3) comes back as one
            // part, so the original range is kept with the parentheses that hold the OR together.
            if (inner.size() > 1) {
                parts.insert(parts.end(), inner.begin(), inner.end());
                return;
            }
        }
        parts.push_back(part);
    };
    for (std::size_t k = condition.begin; k < condition.end; k = Next(k)) {
        if (t_[k].IsWord("BETWEEN")) {
            between = true;
        } else if (t_[k].IsWord("AND")) {
            // In X BETWEEN 1 AND 5 AND Y = 2 the first AND only clears the flag, and the second
            // one splits.
            if (between) {
                between = false;
                continue;
            }
            add(Range{start, k});
            start = k + 1;
        }
    }
    add(Range{start, condition.end});
    return parts;
}

std::string ColumnsTable(const std::vector<Token>& tokens, Range name)
{
    std::string table;
    for (std::size_t k = name.begin; k < name.end && !tokens[k].IsSymbol("@"); ++k)
        table += tokens[k].IsSymbol(".") ? "." : tokens[k].Name();
    return table;
}

std::vector<FromItem> StatementBlocks::FromItems(const QueryBlock& block) const
{
    std::vector<FromItem> items;
    for (const Range& range : Split(block.fromList, [](const Token& t) { return t.IsSymbol(","); })) {
        FromItem item;
        item.tokens = range;
        std::size_t k = range.begin;
        // A block without FROM has an empty fromList, which Split returns as one empty part;
        // dropping it leaves no items.
        if (k >= range.end)
            continue;
        if (t_[k].IsSymbol("(") || (t_[k].IsWord("TABLE") && t_[k + 1].IsSymbol("("))) {
            k = Next(t_[k].IsSymbol("(") ? k : k + 1);
        } else {
            const std::size_t nameBegin = k;
            // k ends on the last part of a dotted name, so the columns of S.T are qualified with T
            // unless an alias follows.
            while (k + 2 < range.end && t_[k + 1].IsSymbol(".") && IsName(t_[k + 2]))
                k += 2;
            item.alias = t_[k].Name();
            ++k;
            if (k + 1 < range.end && t_[k].IsSymbol("@"))
                k += 2;
            item.table = ColumnsTable(t_, Range{nameBegin, k});
        }
        if (k < range.end && t_[k].IsWord("AS"))
            ++k;
        if (k < range.end && IsName(t_[k])) {
            item.alias = t_[k].Name();
            item.hasAlias = true;
        }
        items.push_back(item);
    }
    return items;
}

// Unlike Next, this enters ordinary parentheses, so the A in NVL(A, 0) is visited. A subquery is
// left out together with its parentheses.
void StatementBlocks::ForEachOwnToken(Range range, const std::function<void(std::size_t)>& visit) const
{
    for (std::size_t k = range.begin; k < range.end;) {
        if (OpensSubquery(k) && partner_[k] != kNoToken) {
            k = partner_[k] + 1;
            continue;
        }
        visit(k);
        ++k;
    }
}

std::vector<Token> BlockCopier::Run()
{
    std::vector<Token> out;
    out.reserve(s_.Tokens().size() + 16);
    Copy(Range{0, s_.Tokens().size()}, out);
    return out;
}

// When Rewrite returns true it has written the whole block, and copying resumes at the block's
// end. When it returns false it must have left out unchanged, since the block is then copied token
// by token. A Rewrite that copies a range starting at its own SELECT is called again for that
// block.
void BlockCopier::Copy(Range range, std::vector<Token>& out)
{
    const std::size_t first = out.size();
    for (std::size_t k = range.begin; k < range.end;) {
        if (const QueryBlock* block = s_.BlockAt(k); block && Rewrite(*block, out)) {
            k = block->end;
            continue;
        }
        out.push_back(s_[k]);
        ++k;
    }
    // A piece may land after a word where it followed a comma or parenthesis.
    if (out.size() > first)
        out[first].spaceBefore = true;
}

void BlockCopier::Add(std::vector<Token>& out, TokenKind kind, const std::string& text, std::size_t position, bool space)
{
    out.push_back(Token{kind, text, position, space});
}

namespace {

// Oracle's heading of an expression: its text in capitals without blanks.
std::string Heading(const std::vector<Token>& t, Range item)
{
    std::string heading;
    for (std::size_t k = item.begin; k < item.end; ++k) {
        const Token& token = t[k];
        switch (token.kind) {
        case TokenKind::String: {
            heading += platform::text::QuotedStr(Upper(token.text));
            break;
        }
        case TokenKind::QuotedName:
            heading += '"' + token.text + '"';
            break;
        case TokenKind::Bind:
            heading += ':' + Upper(token.text);
            break;
        default:
            heading += Upper(token.text);
        }
    }
    return heading;
}

// Without AS, a final name is an alias only if the token before it completes a value. NVL(A,0) X
// has an alias; A + B and T.C have none, because the plus sign and the dot complete nothing.
bool EndsWithAlias(const std::vector<Token>& t, Range item)
{
    if (item.end < item.begin + 2)
        return false;
    const Token& last = t[item.end - 1];
    const Token& before = t[item.end - 2];
    if (before.IsWord("AS"))
        return true;
    // END may close a CASE and NULL may be an operand, so neither is taken as an alias unless AS
    // precedes it.
    if (!IsName(last) || last.IsWord("END") || last.IsWord("NULL"))
        return false;
    static const char* const operators[] = {"AND", "OR", "NOT", "IN", "IS", "LIKE", "BETWEEN", "THEN", "ELSE",
                                            "WHEN", "CASE", "PRIOR", "DISTINCT"};
    switch (before.kind) {
    case TokenKind::Number:
    case TokenKind::String:
    case TokenKind::Bind:
    case TokenKind::QuotedName:
        return true;
    case TokenKind::Word:
        return std::none_of(std::begin(operators), std::end(operators), [&](const char* w) { return before.IsWord(w); });
    case TokenKind::Symbol:
        return before.text == ")";
    case TokenKind::End:
        return false;
    }
    return false;
}

// A column, T.*, or a name Oracle heads by itself.
bool IsPlainColumn(const std::vector<Token>& t, Range item, const std::function<bool(const std::string&)>& isRoutine)
{
    if (t[item.end - 1].IsSymbol("*"))
        return item.end == item.begin + 1 || t[item.end - 2].IsSymbol(".");
    std::string dotted;
    // Names stand at even offsets and dots at odd ones: T.C has three tokens, and an even count
    // means a trailing dot.
    for (std::size_t k = item.begin; k < item.end; ++k) {
        const bool namePart = (k - item.begin) % 2 == 0;
        if (namePart ? !IsName(t[k]) : !t[k].IsSymbol("."))
            return false;
        dotted += namePart ? t[k].Name() : ".";
    }
    if ((item.end - item.begin) % 2 == 0)
        return false;
    // These are spelled like columns but need a heading, as does a routine called without
    // arguments, which isRoutine tells from its dotted name.
    const Token& last = t[item.end - 1];
    if (last.IsWord("NEXTVAL") || last.IsWord("CURRVAL") || (item.end == item.begin + 1 && last.IsWord("ROWNUM")))
        return false;
    return !isRoutine(dotted);
}

}

std::optional<std::vector<Token>> NameSelectItems(const std::vector<Token>& tokens,
                                                  const std::function<bool(const std::string&)>& isRoutine)
{
    if (std::none_of(tokens.begin(), tokens.end(), [](const Token& t) { return t.IsWord("SELECT"); }))
        return std::nullopt;
    const StatementBlocks s(tokens);
    struct Insertion {
        std::size_t at;
        std::string heading;
        std::size_t position;
    };
    std::vector<Insertion> insertions;
    for (const QueryBlock& block : s.Blocks()) {
        if (block.list.end == kNoToken || block.list.Empty())
            continue;
        for (const Range& item : s.Split(block.list, [](const Token& t) { return t.IsSymbol(","); })) {
            if (item.Empty() || EndsWithAlias(tokens, item) || IsPlainColumn(tokens, item, isRoutine))
                continue;
            const Token& last = tokens[item.end - 1];
            const bool sequence = last.IsWord("NEXTVAL") || last.IsWord("CURRVAL");
            insertions.push_back(
                Insertion{item.end, sequence ? last.Name() : Heading(tokens, item), last.position});
        }
    }
    if (insertions.empty())
        return std::nullopt;
    // The copy below moves forward only, while an outer block comes before the blocks nested in
    // it. SELECT (SELECT A+1 FROM U), B+1 FROM T collects 9 and 13 for the outer list, then 6 for
    // the inner one.
    std::stable_sort(insertions.begin(), insertions.end(),
                     [](const Insertion& a, const Insertion& b) { return a.at < b.at; });
    std::vector<Token> out;
    out.reserve(tokens.size() + 2 * insertions.size());
    std::size_t next = 0;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        for (; next < insertions.size() && insertions[next].at == k; ++next) {
            out.push_back(Token{TokenKind::Word, "AS", insertions[next].position, true});
            out.push_back(Token{TokenKind::QuotedName, insertions[next].heading, insertions[next].position, true});
        }
        out.push_back(tokens[k]);
    }
    return out;
}

}
