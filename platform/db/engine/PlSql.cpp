/*
 * Parses an anonymous PL/SQL block into a tree of statements and then walks that tree against the
 * session. Parser replaces variables in each SQL piece by named parameters, and Interpreter looks
 * up their values when the piece runs, innermost scope first. Even a plain expression or condition
 * is evaluated as a SELECT. EXIT and errors travel as C++ exceptions through the same calls that
 * run the statements, and guard objects undo the scopes on the way. The free function RunBlock
 * ties both halves together and makes the block one unit of work.
 */
#include "platform/db/engine/ColumnTypes.h"
#include "platform/db/engine/Format.h"
#include "platform/text/Strings.h"
#include "platform/db/engine/SessionImpl.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

// A small interpreter of anonymous PL/SQL blocks. The block is parsed into
// statements first; SQL pieces have their variables turned into parameters
// ("@NAME", "@REC.COL") and are run through the session's statement cache.

namespace platform::db::engine {

using text::Variant;

namespace {

// c + text, built without a temporary (GCC 12 warns falsely on "c" + string).
std::string Prefixed(char c, std::string_view text)
{
    std::string result;
    result.reserve(text.size() + 1);
    result += c;
    result += text;
    return result;
}

// Decides how Coerce converts an assigned value. Other means no conversion, which is also what a
// %TYPE declaration gets.
enum class VarKind { Number, Text, Date, Boolean, Record, Other };

struct Variable {
    VarKind kind = VarKind::Other;
    std::optional<ColumnFit> fit;  // VARCHAR2(n), NUMBER(p,s)
    Variant value = Variant::Null();
    // Runs parallel to fields: fields[c] is the value of columns[c].
    std::vector<Column> columns;  // a record of a cursor loop
    std::vector<Variant> fields;
};

// An SQL piece ready to run: its tokens after substitution and its cache key.
struct Sql {
    std::vector<Token> tokens;
    // Identifies the piece in the session's statement cache, so two pieces with different tokens
    // must not produce the same key.
    std::string key;
};

struct Statement;
using Statements = std::vector<Statement>;

struct Handler {
    std::vector<std::string> names;  // NO_DATA_FOUND, OTHERS, user exceptions
    Statements body;
};

struct Declaration {
    std::string name;
    VarKind kind = VarKind::Other;
    std::optional<ColumnFit> fit;
    std::optional<Sql> initial;
    bool exception = false;
};

struct Block {
    std::vector<Declaration> declarations;
    Statements body;
    std::vector<Handler> handlers;
};

enum class Kind {
    Null, Assign, If, Loop, While, NumericFor, CursorFor, Exit, Block, Commit, Rollback, Sql, SelectInto,
    Call, RaiseApplicationError, Raise
};

// One struct serves all kinds of statement, and kind tells which members are filled. A
// default-made one is the NULL statement and does nothing.
struct Statement {
    Kind kind = Kind::Null;
    std::size_t position = 0;
    std::string target;                 // Assign; loop variable; raised exception
    std::vector<std::string> targets;   // SELECT INTO / RETURNING INTO
    std::vector<Sql> expressions;       // Assign value; conditions of IF/ELSIF; bounds; call arguments
    // For an IF, branches[b] belongs to expressions[b]; with hasElse there is one more branch than
    // there are conditions.
    std::vector<Statements> branches;   // IF branches (last may be ELSE); loop body
    bool hasElse = false;
    bool reverse = false;
    std::optional<Sql> sql;             // DML, SELECT INTO, cursor query
    std::optional<Sql> condition;       // EXIT WHEN
    std::shared_ptr<Block> block;
    std::string routine;
    std::vector<std::string> argumentTargets;  // variable per argument, empty when an expression
};

// Raised by EXIT to leave the innermost loop.
struct ExitLoop {};

// A user-defined exception raised by RAISE name.
class UserException : public OracleError {
public:
    // User exceptions all carry the same error number, so the name is what a handler has to match.
    explicit UserException(const std::string& name)
        : OracleError(ora::kUnhandledUserException, "unhandled user-defined exception"), name_(name)
    {
    }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

VarKind KindOfType(const std::string& type)
{
    int size = 0;
    int scale = 0;
    if (type == "BOOLEAN")
        return VarKind::Boolean;
    // These names exist only in PL/SQL and are settled before the column types are consulted.
    if (type == "PLS_INTEGER" || type == "BINARY_INTEGER" || type == "NATURAL" || type == "POSITIVE")
        return VarKind::Number;
    switch (TypeFromDeclared(type, size, scale)) {
    case FieldType::Integer:
    case FieldType::Float:
        return VarKind::Number;
    case FieldType::Date:
        return VarKind::Date;
    case FieldType::Text:
        return VarKind::Text;
    default:
        return VarKind::Other;
    }
}

// Brings a value to the kind of the variable that receives it. A null or empty value becomes Null
// whatever the kind, and the conversion of text may throw if it does not read as a number or a
// date.
Variant Coerce(const Variant& value, VarKind kind)
{
    if (value.IsNull() || value.IsEmpty())
        return Variant::Null();
    switch (kind) {
    case VarKind::Number:
        if (value.Type() == text::VarType::String)
            return Variant(TextToNumber(value.AsString()));
        if (value.Type() == text::VarType::DateTime)
            return Variant(value.AsFloat());
        return value;
    case VarKind::Text:
        if (value.Type() == text::VarType::String)
            return value;
        // The pattern has no time part, so a date assigned to a text variable keeps only its day.
        if (value.Type() == text::VarType::DateTime)
            return Variant(FormatDate(value.AsFloat(), "DD/MM/YYYY"));
        return Variant(NumberToText(value.AsFloat()));
    case VarKind::Date:
        if (value.Type() == text::VarType::String)
            return Variant(text::DateTime(ParseDate(value.AsString())));
        return Variant(text::DateTime(value.AsFloat()));
    case VarKind::Boolean:
        // Conditions come back from SQL as numbers, so anything but zero is true.
        return Variant(value.AsFloat() != 0);
    default:
        return value;
    }
}

// A value assigned to a variable of a sized type: VARCHAR2(n) refuses longer text,
// NUMBER(p,s) rounds to s decimals and refuses more digits (ORA-06502 both).
Variant Fitted(const Variant& value, const std::optional<ColumnFit>& fit)
{
    if (!fit || value.IsNull())
        return value;
    // A text of exactly the declared length still fits. The test applies to strings only, so
    // callers run Coerce first.
    if (fit->kind == ColumnFit::Kind::Text && value.Type() == text::VarType::String &&
        text::Utf8Length(value.AsString()) > fit->length)
        throw OracleError(ora::kNumericValue, "PL/SQL: numeric or value error: character string buffer too small");
    if (fit->kind != ColumnFit::Kind::Number || !fit->hasScale)
        return value;
    // An error from the fitting is raised again under the PL/SQL number, so that a WHEN
    // VALUE_ERROR handler can catch it.
    try {
        return FitBoundNumber(*fit, value);
    } catch (const OracleError&) {
        throw OracleError(ora::kNumericValue, "PL/SQL: numeric or value error: number precision too large");
    }
}

// Gives the name under which handlers catch an error number. The same six names appear in
// Parser::IsPredefined and Interpreter::Raise, and the three lists have to agree. An empty result
// means that only OTHERS can catch the error.
std::string ExceptionName(int number)
{
    switch (number) {
    case ora::kNoDataFound:
        return "NO_DATA_FOUND";
    case ora::kTooManyRows:
        return "TOO_MANY_ROWS";
    case ora::kUniqueConstraint:
        return "DUP_VAL_ON_INDEX";
    case 1476:
        return "ZERO_DIVIDE";
    case ora::kInvalidNumber:
        return "INVALID_NUMBER";
    case ora::kNumericValue:
        return "VALUE_ERROR";
    default:
        return "";
    }
}

// Recursive descent over the token list, with i_ as the cursor. Methods consume what they
// recognise and leave the cursor on the next token; any mismatch throws through Fail, after which
// the parser is not used further.
class Parser {
public:
    Parser(const std::vector<Token>& tokens) : t_(tokens) {}

    std::shared_ptr<Block> Parse()
    {
        auto block = ParseBlock();
        // The semicolon after the outermost END is optional, but no other token may follow it.
        if (At().IsSymbol(";"))
            ++i_;
        if (!At().Is(TokenKind::End))
            Fail("end of block expected");
        return block;
    }

    // Upper-cased names in the order in which parsing first met them. Interpreter relies on this
    // order when the binds have no names. Complete only after Parse.
    const std::vector<std::string>& HostBinds() const { return hostBinds_; }

private:
    // Looking past the end yields the last token, so lookahead needs no bounds checks.
    const Token& At(std::size_t ahead = 0) const { return t_[std::min(i_ + ahead, t_.size() - 1)]; }
    [[noreturn]] void Fail(const std::string& what) const
    {
        const Token& t = At();
        throw OracleError(ora::kRoutineNotFound,
                          "PLS-00103: " + what + " (found \"" + t.text + "\" at position " +
                              std::to_string(t.position) + ")",
                          t.position);
    }
    void Expect(const char* word)
    {
        if (!At().IsWord(word))
            Fail(std::string("keyword ") + word + " expected");
        ++i_;
    }
    void ExpectSymbol(const char* symbol)
    {
        if (!At().IsSymbol(symbol))
            Fail(std::string("symbol ") + symbol + " expected");
        ++i_;
    }

    bool IsVariable(const std::string& name) const
    {
        for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope)
            if (scope->contains(name))
                return true;
        return false;
    }
    // Loop records are kept apart from plain variables because they are replaced only in the form
    // record.column.
    bool IsRecord(const std::string& name) const
    {
        for (auto scope = records_.rbegin(); scope != records_.rend(); ++scope)
            if (scope->contains(name))
                return true;
        return false;
    }

    // A name right after a table, a column or a closing parenthesis is an alias the statement
    // declares: SQL names come before the block's variables.
    static bool DeclaresAlias(const Token& Anterior)
    {
        // After these words an expression begins, so a name that follows can be a variable. In
        // SELECT total v, the v follows an ordinary word and stays an alias; in SELECT v or id = v
        // it becomes a parameter.
        static const std::set<std::string> antesDeExpressao = {
            "SELECT", "WHERE", "AND", "OR", "NOT", "INTO", "VALUES", "SET", "THEN", "ELSE", "WHEN",
            "CASE", "IN", "IS", "LIKE", "BETWEEN", "ON", "BY", "DISTINCT", "ALL", "ANY", "SOME", "PRIOR",
            "RETURN", "RETURNING", "HAVING", "ESCAPE", "USING", "WITH", "EXISTS", "ELSIF", "IF", "WHILE"};
        if (Anterior.IsSymbol(")") || Anterior.kind == TokenKind::QuotedName)
            return true;
        return Anterior.kind == TokenKind::Word && !antesDeExpressao.contains(Anterior.Name());
    }

    // Tokens [from, to) with variables as parameters, closed by End.
    Sql MakeSql(std::size_t from, std::size_t to, const char* prefix = nullptr)
    {
        Sql sql;
        if (prefix)
            sql.tokens.push_back(Token{TokenKind::Word, prefix, t_[from].position, false});
        for (std::size_t k = from; k < to; ++k) {
            const Token& t = t_[k];
            // A name after a dot is a column or another component, even if a variable has the same
            // name.
            const bool afterDot = k > from && t_[k - 1].IsSymbol(".");
            if (t.kind == TokenKind::Word && !afterDot) {
                const std::string name = t.Name();
                if (name == "SQLERRM" || name == "SQLCODE") {
                    sql.tokens.push_back(Token{TokenKind::Bind, Prefixed('@', name), t.position, true});
                    continue;
                }
                // The three tokens of SQL%ROWCOUNT become the single parameter @SQL%ROWCOUNT.
                if (name == "SQL" && k + 2 < to && t_[k + 1].IsSymbol("%")) {
                    sql.tokens.push_back(Token{TokenKind::Bind, "@SQL%" + t_[k + 2].Name(), t.position, t.spaceBefore});
                    k += 2;
                    continue;
                }
                // REC.COL becomes the one parameter @REC.COL. Whether the column exists is only
                // checked when the value is asked for, because the query's columns are not known
                // while parsing.
                if (IsRecord(name) && k + 2 < to && t_[k + 1].IsSymbol(".")) {
                    sql.tokens.push_back(
                        Token{TokenKind::Bind, Prefixed('@', name) + Prefixed('.', t_[k + 2].Name()), t.position, t.spaceBefore});
                    k += 2;
                    continue;
                }
                // A variable's name is left alone before a parenthesis, where it is a function;
                // before a dot, where it is a qualifier; and where it declares an alias. The alias
                // test needs a previous token within the piece.
                if (IsVariable(name) && !(k + 1 < to && t_[k + 1].IsSymbol("(")) &&
                    !(k + 1 < to && t_[k + 1].IsSymbol(".")) && !(k > from && DeclaresAlias(t_[k - 1]))) {
                    sql.tokens.push_back(Token{TokenKind::Bind, Prefixed('@', name), t.position, t.spaceBefore});
                    continue;
                }
            }
            if (t.kind == TokenKind::Bind)
                NoteHostBind(t.text);
            sql.tokens.push_back(t);
        }
        // The expression may have started without a space, for example right after a parenthesis,
        // and now follows the added word.
        if (prefix && sql.tokens.size() > 1)
            sql.tokens[1].spaceBefore = true;
        sql.tokens.push_back(Token{TokenKind::End, "", to < t_.size() ? t_[to].position : 0, false});
        // The key spells out each token and closes it with a separator character. Quotes keep the
        // string 'A' apart from the name A and from the quoted name "A", and a colon marks
        // parameters, so different token lists do not run together into one key.
        for (const Token& t : sql.tokens) {
            if (!sql.key.empty() && t.spaceBefore)
                sql.key += ' ';
            switch (t.kind) {
            case TokenKind::String:
                sql.key += '\'';
                sql.key += t.text;
                sql.key += '\'';
                break;
            case TokenKind::QuotedName:
                sql.key += '"';
                sql.key += t.text;
                sql.key += '"';
                break;
            case TokenKind::Bind:
                sql.key += Prefixed(':', t.text);
                break;
            default:
                sql.key += t.text;
            }
            sql.key += '\x1f';
        }
        return sql;
    }

    // A name used several times is noted once, so :A in two places takes a single host bind.
    void NoteHostBind(const std::string& name)
    {
        const std::string upper = Upper(name);
        if (std::find(hostBinds_.begin(), hostBinds_.end(), upper) == hostBinds_.end())
            hostBinds_.push_back(upper);
    }

    // Index of the first token at depth 0 that satisfies stop, from i_.
    template <typename Stop>
    std::size_t Scan(Stop stop) const
    {
        // The stop test comes before the depth is changed, so a closing parenthesis at depth 0 can
        // itself be the place to stop. Without a match, the index of the End token is returned.
        int depth = 0;
        for (std::size_t k = i_; k < t_.size(); ++k) {
            const Token& t = t_[k];
            if (t.Is(TokenKind::End))
                return k;
            if (depth == 0 && stop(t))
                return k;
            if (t.IsSymbol("("))
                ++depth;
            else if (t.IsSymbol(")"))
                --depth;
        }
        return t_.size() - 1;
    }
    std::size_t StatementEnd() const
    {
        return Scan([](const Token& t) { return t.IsSymbol(";"); });
    }

    Sql Expression(std::initializer_list<const char*> stopWords)
    {
        // Besides the given words, the expression ends at a semicolon, comma, closing parenthesis
        // or range sign outside parentheses. In v := nvl(a, 0) + 1; the inner comma is at depth 1,
        // so the piece runs up to the semicolon. The cursor stays on the token that stopped it.
        const std::size_t end = Scan([&](const Token& t) {
            if (t.IsSymbol(";") || t.IsSymbol(")") || t.IsSymbol(",") || t.IsSymbol(".."))
                return true;
            for (const char* w : stopWords)
                if (t.IsWord(w))
                    return true;
            return false;
        });
        if (end == i_)
            Fail("expression expected");
        Sql sql = MakeSql(i_, end, "SELECT");
        i_ = end;
        return sql;
    }

    std::shared_ptr<Block> ParseBlock()
    {
        auto block = std::make_shared<Block>();
        // Both scope lists grow before the declarations are read and shrink after END, so the
        // block's names are visible in its body and handlers but not after it.
        scopes_.emplace_back();
        records_.emplace_back();
        if (At().IsWord("DECLARE")) {
            ++i_;
            while (!At().IsWord("BEGIN")) {
                if (At().Is(TokenKind::End))
                    Fail("BEGIN expected");
                block->declarations.push_back(ParseDeclaration());
            }
        }
        Expect("BEGIN");
        block->body = ParseStatements({"EXCEPTION", "END"});
        if (At().IsWord("EXCEPTION")) {
            ++i_;
            while (At().IsWord("WHEN")) {
                ++i_;
                Handler handler;
                // One handler can list several exceptions joined by OR, all leading to the same
                // body.
                for (;;) {
                    handler.names.push_back(At().Name());
                    ++i_;
                    if (!At().IsWord("OR"))
                        break;
                    ++i_;
                }
                Expect("THEN");
                handler.body = ParseStatements({"WHEN", "END"});
                block->handlers.push_back(std::move(handler));
            }
        }
        Expect("END");
        // Takes the optional block name after END. The semicolon is left to the caller, since it
        // is required after a nested block and optional after the outermost one.
        if (At().Is(TokenKind::Word) && !At().IsWord("IF") && !At().IsWord("LOOP"))
            ++i_;  // END label
        scopes_.pop_back();
        records_.pop_back();
        return block;
    }

    Declaration ParseDeclaration()
    {
        Declaration d;
        d.name = At().Name();
        ++i_;
        if (At().IsWord("EXCEPTION")) {
            ++i_;
            ExpectSymbol(";");
            d.exception = true;
            // Only RAISE consults this set. Exceptions are not variables and get no entry in
            // scopes_.
            exceptions_.insert(d.name);
            return d;
        }
        if (At().IsWord("CONSTANT"))
            ++i_;
        if (At().IsWord("CURSOR") || At().IsWord("TYPE"))
            Fail("unimplemented feature: declaration of " + At().Name());
        // type: NAME[(p[,s])] or table.column%TYPE
        std::string type;
        const std::size_t typeStart = i_;
        while (!At().IsSymbol(";") && !At().IsSymbol(":=") && !At().IsWord("DEFAULT") && !At().IsWord("NOT") &&
               !At().Is(TokenKind::End)) {
            if (At().IsSymbol("%")) {
                ++i_;
                if (!At().IsWord("TYPE"))
                    Fail("unimplemented feature: %" + At().Name());
                // The referenced column is not looked up: the variable keeps kind Other and has no
                // size limit, because the step below runs only for an empty type.
                type = "%TYPE";
            }
            ++i_;
        }
        if (type.empty()) {
            // Joins the tokens without spaces, so that NUMBER ( 10 , 2 ) is read as NUMBER(10,2).
            for (std::size_t k = typeStart; k < i_; ++k)
                type += t_[k].Name();
            d.kind = KindOfType(type);
            d.fit = ColumnFitOf(d.name, type);
        }
        if (At().IsWord("NOT")) {
            i_ += 2;  // NOT NULL
        }
        if (At().IsSymbol(":=") || At().IsWord("DEFAULT")) {
            ++i_;
            d.initial = Expression({});
        }
        ExpectSymbol(";");
        // The name becomes visible only after its initial value has been parsed, so x NUMBER := x
        // reads the x of an enclosing block.
        scopes_.back().insert(d.name);
        return d;
    }

    Statements ParseStatements(std::initializer_list<const char*> stops)
    {
        Statements statements;
        for (;;) {
            const Token& t = At();
            if (t.Is(TokenKind::End))
                Fail("END expected");
            // Stop words are tested only where a statement could begin, and are left for the
            // caller. The END of a nested IF, loop or block is consumed by the call that parses it
            // and does not end this list.
            for (const char* stop : stops)
                if (t.IsWord(stop))
                    return statements;
            statements.push_back(ParseStatement());
        }
    }

    Statements ParseLoopBody()
    {
        Expect("LOOP");
        // The count is what allows EXIT. Blocks and IFs nested in the body leave it unchanged, so
        // EXIT is accepted in them too.
        ++loops_;
        Statements body = ParseStatements({"END"});
        --loops_;
        Expect("END");
        Expect("LOOP");
        ExpectSymbol(";");
        return body;
    }

    Statement ParseStatement()
    {
        Statement s;
        // The reference points into the token list and not at the cursor, so it keeps naming the
        // first token while i_ moves on.
        const Token& t = At();
        s.position = t.position;
        const std::string word = t.kind == TokenKind::Word ? t.Name() : "";
        if (word == "NULL" && At(1).IsSymbol(";")) {
            i_ += 2;
            return s;
        }
        if (word == "BEGIN" || word == "DECLARE") {
            s.kind = Kind::Block;
            s.block = ParseBlock();
            ExpectSymbol(";");
            return s;
        }
        if (word == "IF") {
            s.kind = Kind::If;
            ++i_;
            // Conditions and branches are appended in pairs; Run depends on their equal positions.
            s.expressions.push_back(Expression({"THEN"}));
            Expect("THEN");
            s.branches.push_back(ParseStatements({"ELSIF", "ELSE", "END"}));
            while (At().IsWord("ELSIF")) {
                ++i_;
                s.expressions.push_back(Expression({"THEN"}));
                Expect("THEN");
                s.branches.push_back(ParseStatements({"ELSIF", "ELSE", "END"}));
            }
            if (At().IsWord("ELSE")) {
                ++i_;
                s.hasElse = true;
                s.branches.push_back(ParseStatements({"END"}));
            }
            Expect("END");
            Expect("IF");
            ExpectSymbol(";");
            return s;
        }
        if (word == "LOOP") {
            s.kind = Kind::Loop;
            s.branches.push_back(ParseLoopBody());
            return s;
        }
        if (word == "WHILE") {
            s.kind = Kind::While;
            ++i_;
            s.expressions.push_back(Expression({"LOOP"}));
            s.branches.push_back(ParseLoopBody());
            return s;
        }
        if (word == "FOR") {
            ++i_;
            s.target = At().Name();
            ++i_;
            Expect("IN");
            if (At().IsSymbol("(")) {
                s.kind = Kind::CursorFor;
                ++i_;
                // The cursor is already inside the parenthesis, so the first closing one at depth
                // 0 is its partner, and subqueries within are skipped.
                const std::size_t end = Scan([](const Token& x) { return x.IsSymbol(")"); });
                s.sql = MakeSql(i_, end);
                i_ = end + 1;
                // The record is known only while the body is parsed. The query above was turned
                // into SQL before that and cannot refer to it.
                records_.back().insert(s.target);
                s.branches.push_back(ParseLoopBody());
                records_.back().erase(s.target);
                return s;
            }
            s.kind = Kind::NumericFor;
            if (At().IsWord("REVERSE")) {
                s.reverse = true;
                ++i_;
            }
            // Both bounds are parsed before the counter gets its scope, so a variable of the same
            // name in a bound is the outer one.
            s.expressions.push_back(Expression({}));
            ExpectSymbol("..");
            s.expressions.push_back(Expression({"LOOP"}));
            scopes_.emplace_back();
            scopes_.back().insert(s.target);
            s.branches.push_back(ParseLoopBody());
            scopes_.pop_back();
            return s;
        }
        if (word == "EXIT") {
            if (loops_ == 0)
                Fail("PLS-00376: illegal EXIT statement; it must appear inside a loop");
            s.kind = Kind::Exit;
            ++i_;
            if (At().IsWord("WHEN")) {
                ++i_;
                s.condition = Expression({});
            }
            ExpectSymbol(";");
            return s;
        }
        if ((word == "COMMIT" || word == "ROLLBACK") && (At(1).IsSymbol(";") || At(1).IsWord("WORK"))) {
            s.kind = word == "COMMIT" ? Kind::Commit : Kind::Rollback;
            i_ = StatementEnd() + 1;
            return s;
        }
        if (word == "RAISE_APPLICATION_ERROR") {
            s.kind = Kind::RaiseApplicationError;
            ++i_;
            ExpectSymbol("(");
            s.expressions.push_back(Expression({}));
            ExpectSymbol(",");
            s.expressions.push_back(Expression({}));
            if (At().IsSymbol(",")) {
                ++i_;
                // The optional third argument is parsed only to move past it; its result is
                // dropped.
                Expression({});
            }
            ExpectSymbol(")");
            ExpectSymbol(";");
            return s;
        }
        if (word == "RAISE") {
            s.kind = Kind::Raise;
            ++i_;
            if (!At().IsSymbol(";")) {
                s.target = At().Name();
                // A name that is neither declared nor predefined is refused while parsing, before
                // anything in the block has run.
                if (!exceptions_.contains(s.target) && !IsPredefined(s.target))
                    Fail("PLS-00201: identifier '" + s.target + "' must be declared");
                ++i_;
            }
            ExpectSymbol(";");
            return s;
        }
        if (word == "SELECT" || word == "WITH")
            return ParseSelectInto(s);
        if (word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "MERGE" || word == "LOCK") {
            s.kind = Kind::Sql;
            const std::size_t end = StatementEnd();
            // The SQL is cut at the INTO of a RETURNING clause. DELETE FROM t RETURNING a INTO x
            // runs as DELETE FROM t RETURNING a, with x noted as a target.
            const std::size_t returning = ReturningInto(i_, end, s);
            s.sql = MakeSql(i_, returning);
            i_ = end + 1;
            return s;
        }
        // These words would otherwise be taken for a procedure call further down, with a
        // misleading error.
        if (word == "EXECUTE" || word == "OPEN" || word == "FETCH" || word == "CLOSE" || word == "GOTO" ||
            word == "FORALL" || word == "CASE")
            Fail("unimplemented feature: " + word);
        // assignment: name := expr, :bind := expr, rec.field := expr
        if ((t.kind == TokenKind::Word || t.kind == TokenKind::Bind) && At(1).IsSymbol(":=")) {
            s.kind = Kind::Assign;
            if (t.kind == TokenKind::Bind) {
                NoteHostBind(t.text);
                // The leading colon tells Interpreter::Assign that the target is a host bind and
                // not a variable.
                s.target = Prefixed(':', Upper(t.text));
            } else {
                s.target = t.Name();
                if (!IsVariable(s.target))
                    Fail("PLS-00201: identifier '" + s.target + "' must be declared");
            }
            i_ += 2;
            s.expressions.push_back(Expression({}));
            ExpectSymbol(";");
            return s;
        }
        if (t.kind == TokenKind::Word)
            return ParseCall(s);
        Fail("statement expected");
    }

    static bool IsPredefined(const std::string& name)
    {
        return name == "NO_DATA_FOUND" || name == "TOO_MANY_ROWS" || name == "DUP_VAL_ON_INDEX" ||
               name == "ZERO_DIVIDE" || name == "INVALID_NUMBER" || name == "VALUE_ERROR";
    }

    // RETURNING a, b INTO x, y at the end of a DML statement: the INTO list goes to targets.
    std::size_t ReturningInto(std::size_t from, std::size_t end, Statement& s)
    {
        // The INTO right after the first word, as in INSERT INTO t, is skipped by position, and
        // one inside parentheses by depth. Any other counts only if RETURNING or RETURN came
        // before it. Without such a clause, end is returned and the statement stays whole.
        int depth = 0;
        for (std::size_t k = from; k < end; ++k) {
            if (t_[k].IsSymbol("("))
                ++depth;
            else if (t_[k].IsSymbol(")"))
                --depth;
            else if (depth == 0 && t_[k].IsWord("INTO") && k > from + 1 && (t_[k - 1].kind != TokenKind::Symbol)) {
                bool returning = false;
                for (std::size_t j = from; j < k; ++j)
                    if (t_[j].IsWord("RETURNING") || t_[j].IsWord("RETURN"))
                        returning = true;
                if (!returning)
                    continue;
                for (std::size_t j = k + 1; j < end; ++j)
                    if (!t_[j].IsSymbol(","))
                        s.targets.push_back(TargetName(t_[j]));
                return k;
            }
        }
        return end;
    }

    std::string TargetName(const Token& t)
    {
        if (t.kind == TokenKind::Bind) {
            NoteHostBind(t.text);
            return Prefixed(':', Upper(t.text));
        }
        const std::string name = t.Name();
        if (!IsVariable(name))
            Fail("PLS-00201: identifier '" + name + "' must be declared");
        return name;
    }

    Statement ParseSelectInto(Statement& s)
    {
        s.kind = Kind::SelectInto;
        const std::size_t end = StatementEnd();
        // SELECT list INTO targets FROM ...
        const std::size_t into = Scan([](const Token& x) { return x.IsWord("INTO") || x.IsSymbol(";"); });
        if (!t_[into].IsWord("INTO"))
            Fail("PLS-00428: an INTO clause is expected in this SELECT statement");
        std::size_t k = into + 1;
        // The targets run from INTO up to FROM, or to the end of the statement when there is no
        // FROM.
        while (k < end && !t_[k].IsWord("FROM")) {
            if (!t_[k].IsSymbol(","))
                s.targets.push_back(TargetName(t_[k]));
            ++k;
        }
        // The two parts around the INTO list are converted separately and joined, so SELECT a INTO
        // x FROM t runs as SELECT a FROM t. The End token of the first part has to go, or it would
        // end the statement in the middle.
        Sql head = MakeSql(i_, into);
        Sql tail = MakeSql(k, end);
        head.tokens.pop_back();
        head.tokens.insert(head.tokens.end(), tail.tokens.begin(), tail.tokens.end());
        head.key += tail.key;
        s.sql = std::move(head);
        i_ = end + 1;
        return s;
    }

    Statement ParseCall(Statement& s)
    {
        s.kind = Kind::Call;
        std::string name = At().Name();
        ++i_;
        while (At().IsSymbol(".")) {
            name += '.';
            name += At(1).Name();
            i_ += 2;
        }
        if (At().IsSymbol("@")) {  // through a database link
            name += '@' + At(1).Name();
            i_ += 2;
        }
        s.routine = name;
        if (At().IsSymbol("(")) {
            ++i_;
            if (!At().IsSymbol(")")) {
                for (;;) {
                    if (At(1).IsSymbol("=>"))
                        Fail("unimplemented feature: named parameters");
                    const Token& first = At();
                    // Only an argument consisting of a single token can receive a value back; v +
                    // 1 is an expression and gets an empty target.
                    const bool single = At(1).IsSymbol(",") || At(1).IsSymbol(")");
                    std::string target;
                    if (single && first.kind == TokenKind::Bind) {
                        NoteHostBind(first.text);
                        target = Prefixed(':', Upper(first.text));
                    } else if (single && first.kind == TokenKind::Word && IsVariable(first.Name())) {
                        target = first.Name();
                    }
                    // One entry is added per argument, even an empty one, so that argumentTargets
                    // and expressions keep the same positions.
                    s.argumentTargets.push_back(target);
                    s.expressions.push_back(Expression({}));
                    if (At().IsSymbol(",")) {
                        ++i_;
                        continue;
                    }
                    break;
                }
            }
            ExpectSymbol(")");
        }
        ExpectSymbol(";");
        return s;
    }

    const std::vector<Token>& t_;
    std::size_t i_ = 0;
    // One set per open scope, innermost last. records_ is built the same way.
    std::vector<std::set<std::string>> scopes_;
    std::vector<std::set<std::string>> records_;
    std::set<std::string> exceptions_;
    std::vector<std::string> hostBinds_;
    int loops_ = 0;
};

// Walks the parsed tree. frames_ holds the variables of the open scopes and errors_ the exceptions
// whose handlers are running, both with the innermost last; both shrink through destructors, so
// they stay right when an exception passes through.
class Interpreter {
public:
    Interpreter(Session::Impl& impl, Binds& binds, const std::vector<std::string>& hostBinds)
        : impl_(impl), binds_(binds)
    {
        // Without any bind names, the first host name takes the first bind, the second name the
        // second, and so on. An empty list also counts as positional, and any host name then fails
        // as not bound.
        const bool positional = std::all_of(binds.begin(), binds.end(), [](const Bind& b) { return b.name.empty(); });
        for (std::size_t i = 0; i < hostBinds.size(); ++i) {
            std::optional<std::size_t> index;
            if (positional) {
                if (i < binds.size())
                    index = i;
            } else {
                for (std::size_t b = 0; b < binds.size(); ++b) {
                    std::string_view name = binds[b].name;
                    // The caller may give the names with or without the leading colon; letter case
                    // does not matter either.
                    if (!name.empty() && name[0] == ':')
                        name.remove_prefix(1);
                    if (EqualsNoCase(name, hostBinds[i]))
                        index = b;
                }
            }
            if (!index)
                throw OracleError(1008, "not all variables bound");
            hostIndex_[hostBinds[i]] = *index;
        }
    }

    void RunBlock(const Block& block)
    {
        frames_.emplace_back();
        struct Pop {
            std::vector<std::map<std::string, Variable>>& frames;
            // The frame is removed on each way out, including EXIT and errors.
            ~Pop() { frames.pop_back(); }
        } pop{frames_};
        // Variables are created in the order written, so an initial value can read those before
        // it. This happens outside the try, so an error in a declaration goes to the enclosing
        // block and not to this block's own handlers.
        for (const Declaration& d : block.declarations) {
            if (d.exception)
                continue;
            Variable v;
            v.kind = d.kind;
            v.fit = d.fit;
            if (d.initial)
                v.value = Fitted(Coerce(Evaluate(*d.initial), d.kind), d.fit);
            frames_.back()[d.name] = std::move(v);
        }
        if (block.handlers.empty()) {
            RunStatements(block.body);
            return;
        }
        try {
            RunStatements(block.body);
        } catch (const std::exception& raised) {
            // ExitLoop does not derive from std::exception, so an EXIT passes through a block with
            // handlers, OTHERS included, and reaches its loop.
            const UserException* user = dynamic_cast<const UserException*>(&raised);
            const OracleError e = AsOracleError(raised);
            const std::string name = user ? user->Name() : ExceptionName(e.Number());
            // Handlers are tried in the order written and the first match ends the search. An
            // error without a name can only match OTHERS.
            for (const Handler& handler : block.handlers) {
                for (const std::string& h : handler.names) {
                    if (h == "OTHERS" || (!name.empty() && h == name)) {
                        // While the handler runs, the top of this stack is what SQLERRM, SQLCODE
                        // and a bare RAISE refer to. The guard removes it afterwards, which brings
                        // back the error of an outer handler, if there is one.
                        errors_.push_back(e);
                        struct PopError {
                            std::vector<OracleError>& errors;
                            ~PopError() { errors.pop_back(); }
                        } popError{errors_};
                        RunStatements(handler.body);
                        return;
                    }
                }
            }
            // Rethrows the original object, so a user exception keeps its type and name for the
            // handlers of an enclosing block.
            throw;
        }
    }

private:
    void RunStatements(const Statements& statements)
    {
        for (const Statement& s : statements)
            Run(s);
    }

    void Run(const Statement& s)
    {
        switch (s.kind) {
        case Kind::Null:
            break;
        case Kind::Assign:
            Assign(s.target, Evaluate(s.expressions[0]));
            break;
        case Kind::If:
            // Conditions are evaluated one after another up to the first true one, so later ones
            // are not run at all.
            for (std::size_t b = 0; b < s.expressions.size(); ++b)
                if (Condition(s.expressions[b])) {
                    RunStatements(s.branches[b]);
                    return;
                }
            if (s.hasElse)
                RunStatements(s.branches.back());
            break;
        case Kind::Loop:
            // The try surrounds the whole loop, so EXIT ends it rather than one pass. As the
            // nearest loop catches it, an outer loop goes on.
            try {
                for (;;)
                    RunStatements(s.branches[0]);
            } catch (const ExitLoop&) {
            }
            break;
        case Kind::While:
            try {
                while (Condition(s.expressions[0]))
                    RunStatements(s.branches[0]);
            } catch (const ExitLoop&) {
            }
            break;
        case Kind::NumericFor:
            NumericFor(s);
            break;
        case Kind::CursorFor:
            CursorFor(s);
            break;
        case Kind::Exit:
            if (!s.condition || Condition(*s.condition))
                throw ExitLoop{};
            break;
        case Kind::Block:
            RunBlock(*s.block);
            break;
        case Kind::Commit:
            impl_.CommitWork();
            // A new transaction starts at once, so that the statements after COMMIT or ROLLBACK
            // again form one unit that RunBlock ends.
            impl_.Begin();
            break;
        case Kind::Rollback:
            impl_.RollbackWork();
            impl_.Begin();
            break;
        case Kind::Sql:
            Dml(s);
            break;
        case Kind::SelectInto:
            SelectInto(s);
            break;
        case Kind::Call:
            Call(s);
            break;
        case Kind::RaiseApplicationError: {
            const Variant number = Evaluate(s.expressions[0]);
            const Variant message = Evaluate(s.expressions[1]);
            // A NULL number is treated as 0 and so falls outside the permitted range.
            const double code = number.IsNull() ? 0 : number.AsFloat();
            if (!(code <= -20000 && code >= -20999))
                throw OracleError(21000, "error number argument to raise_application_error of " +
                                             (number.IsNull() ? std::string() : NumberToText(code)) +
                                             " is out of range");
            // The number is stored as positive: -20001 becomes error 20001, and SQLCODE turns it
            // back to -20001.
            throw OracleError(static_cast<int>(-code), message.IsNull() ? "" : message.AsString());
        }
        case Kind::Raise:
            if (s.target.empty()) {
                if (errors_.empty())
                    throw OracleError(ora::kRoutineNotFound, "PLS-00367: a RAISE statement with no exception name must be inside an exception handler");
                throw errors_.back();
            }
            Raise(s.target);
            break;
        }
    }

    // A predefined name is raised with the number the engine itself uses for that error, so the
    // same handler catches both. Any other name becomes a UserException, matched by name.
    [[noreturn]] void Raise(const std::string& name)
    {
        static const std::pair<const char*, int> predefined[] = {
            {"NO_DATA_FOUND", ora::kNoDataFound}, {"TOO_MANY_ROWS", ora::kTooManyRows},
            {"DUP_VAL_ON_INDEX", ora::kUniqueConstraint}, {"ZERO_DIVIDE", 1476},
            {"INVALID_NUMBER", ora::kInvalidNumber}, {"VALUE_ERROR", ora::kNumericValue}};
        for (const auto& [n, number] : predefined)
            if (name == n)
                throw OracleError(number, DefaultMessage(number));
        throw UserException(name);
    }

    static std::string DefaultMessage(int number)
    {
        switch (number) {
        case ora::kNoDataFound:
            return "no data found";
        case ora::kTooManyRows:
            return "exact fetch returns more than requested number of rows";
        case ora::kUniqueConstraint:
            return "unique constraint violated";
        case 1476:
            return "divisor is equal to zero";
        case ora::kInvalidNumber:
            return "invalid number";
        // Raise passes only the numbers in its table, so what arrives here is VALUE_ERROR.
        default:
            return "PL/SQL: numeric or value error";
        }
    }

    void NumericFor(const Statement& s)
    {
        // The bounds are evaluated once, before the first pass, so changing their variables in the
        // body does not alter the number of passes. They are rounded to whole numbers: 1.5 counts
        // as 2.
        const Variant low = Evaluate(s.expressions[0]);
        const Variant high = Evaluate(s.expressions[1]);
        if (low.IsNull() || high.IsNull())
            throw OracleError(ora::kNumericValue, "PL/SQL: numeric or value error");
        const std::int64_t from = static_cast<std::int64_t>(std::llround(low.AsFloat()));
        const std::int64_t to = static_cast<std::int64_t>(std::llround(high.AsFloat()));
        frames_.emplace_back();
        struct Pop {
            std::vector<std::map<std::string, Variable>>& frames;
            ~Pop() { frames.pop_back(); }
        } pop{frames_};
        Variable& counter = frames_.back()[s.target];
        counter.kind = VarKind::Number;
        try {
            if (!s.reverse) {
                for (std::int64_t i = from; i <= to; ++i) {
                    // The loop runs on i and sets the variable afresh each time, so an assignment
                    // to the counter in the body lasts only for that pass.
                    counter.value = Variant(i);
                    RunStatements(s.branches[0]);
                }
            } else {
                // The bounds keep their written order, so REVERSE 1..3 gives 3, 2, 1. With a lower
                // bound above the upper one, neither direction runs the body.
                for (std::int64_t i = to; i >= from; --i) {
                    counter.value = Variant(i);
                    RunStatements(s.branches[0]);
                }
            }
        } catch (const ExitLoop&) {
        }
    }

    void CursorFor(const Statement& s)
    {
        // The rows are read first, so that the body may write the tables it reads.
        Result rows;
        Query(*s.sql, rows);
        frames_.emplace_back();
        struct Pop {
            std::vector<std::map<std::string, Variable>>& frames;
            ~Pop() { frames.pop_back(); }
        } pop{frames_};
        // The # prefix keeps the record from colliding with a plain variable of the same name;
        // Value adds the same prefix to find it.
        Variable& record = frames_.back()[Prefixed('#', s.target)];
        record.kind = VarKind::Record;
        record.columns = rows.columns;
        try {
            for (auto& row : rows.rows) {
                record.fields = row;
                RunStatements(s.branches[0]);
            }
        } catch (const ExitLoop&) {
        }
    }

    void Dml(const Statement& s)
    {
        Result rows;
        const std::int64_t changed = Query(*s.sql, rows);
        // The count is set before the targets are checked, so a handler for the missing row
        // already sees SQL%ROWCOUNT of this statement.
        SetRowCount(changed);
        if (!s.targets.empty()) {
            if (rows.rows.empty())
                throw OracleError(ora::kNoDataFound, "no data found");
            // The targets receive the first returned row.
            AssignRow(s.targets, rows.rows[0]);
        }
    }

    void SelectInto(const Statement& s)
    {
        Result rows;
        Query(*s.sql, rows);
        SetRowCount(static_cast<std::int64_t>(rows.rows.size()));
        // The number of rows is checked before the number of columns, so a query that finds
        // nothing raises NO_DATA_FOUND even if its target list has the wrong length.
        if (rows.rows.empty())
            throw OracleError(ora::kNoDataFound, "no data found");
        if (rows.rows.size() > 1)
            throw OracleError(ora::kTooManyRows, "exact fetch returns more than requested number of rows");
        if (rows.columns.size() != s.targets.size())
            throw OracleError(913, s.targets.size() > rows.columns.size() ? "not enough values" : "too many values");
        AssignRow(s.targets, rows.rows[0]);
    }

    void AssignRow(const std::vector<std::string>& targets, const std::vector<Variant>& row)
    {
        for (std::size_t k = 0; k < targets.size() && k < row.size(); ++k)
            Assign(targets[k], row[k]);
    }

    void Call(const Statement& s)
    {
        std::vector<Variant> args;
        for (const Sql& e : s.expressions)
            args.push_back(Evaluate(e));
        Session& session = impl_.session;
        const Routine* routine = session.Routines().Find(s.routine);
        if (!routine)
            throw OracleError(ora::kRoutineNotFound, "PLS-00201: identifier '" + s.routine + "' must be declared",
                              s.position);
        // This is checked before the call, so the routine does not run when one of its results
        // would have nowhere to go.
        for (std::size_t k = 0; k < args.size() && k < routine->params.size(); ++k)
            if (routine->params[k] != ParamMode::In && s.argumentTargets[k].empty())
                throw OracleError(ora::kRoutineNotFound, "PLS-00363: expression cannot be used as an assignment target",
                                  s.position);
        session.Call(s.routine, args);
        // OUT and IN OUT values are written back only after the call has returned. If it throws,
        // the variables keep what they had.
        for (std::size_t k = 0; k < s.argumentTargets.size() && k < routine->params.size(); ++k)
            if (routine->params[k] != ParamMode::In)
                Assign(s.argumentTargets[k], args[k]);
    }

    void SetRowCount(std::int64_t count)
    {
        rowCount_ = count;
        impl_.SetRowsAffected(count);
    }

    Variable* FindVariable(const std::string& name)
    {
        // Searches from the innermost scope outwards, so an inner declaration hides an outer one
        // of the same name.
        for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame) {
            auto found = frame->find(name);
            if (found != frame->end())
                return &found->second;
        }
        return nullptr;
    }

    void Assign(const std::string& target, const Variant& value)
    {
        if (!target.empty() && target[0] == ':') {
            // A host bind takes the value as it is, because it has no declared type to convert or
            // fit to.
            binds_[hostIndex_.at(target.substr(1))].value = value;
            return;
        }
        Variable* v = FindVariable(target);
        if (!v)
            throw OracleError(ora::kRoutineNotFound, "PLS-00201: identifier '" + target + "' must be declared");
        // The conversion comes first, since the length and precision checks work on a value of the
        // variable's own kind.
        v->value = Fitted(Coerce(value, v->kind), v->fit);
    }

    Variant Value(const std::string& name)
    {
        // Parameters made by Parser::MakeSql start with @; any other name is a host bind of the
        // caller.
        if (name.empty() || name[0] != '@') {
            auto found = hostIndex_.find(name);
            if (found == hostIndex_.end())
                throw OracleError(1008, "not all variables bound");
            return binds_[found->second].value;
        }
        const std::string variable = name.substr(1);
        if (variable == "SQL%ROWCOUNT")
            return Variant(rowCount_);
        // Answers with 1 or 0, which SQL conditions can test directly. NOTFOUND below is the
        // opposite case.
        if (variable == "SQL%FOUND")
            return Variant(static_cast<std::int64_t>(rowCount_ > 0));
        if (variable == "SQL%NOTFOUND")
            return Variant(static_cast<std::int64_t>(rowCount_ == 0));
        if (variable == "SQLERRM")
            return errors_.empty() ? Variant("ORA-0000: normal, successful completion") : Variant(errors_.back().what());
        // Error numbers are stored as positive and SQLCODE shows them as negative, so a division
        // by zero gives -1476. Outside a handler it is 0.
        if (variable == "SQLCODE")
            return errors_.empty() ? Variant(0) : Variant(-errors_.back().Number());
        const auto dot = variable.find('.');
        if (dot != std::string::npos) {
            Variable* record = FindVariable(Prefixed('#', variable.substr(0, dot)));
            const std::string field = variable.substr(dot + 1);
            if (record)
                for (std::size_t c = 0; c < record->columns.size(); ++c)
                    if (EqualsNoCase(record->columns[c].name, field))
                        return record->fields[c];
            throw OracleError(ora::kRoutineNotFound, "PLS-00302: component '" + field + "' must be declared");
        }
        Variable* v = FindVariable(variable);
        if (!v)
            throw OracleError(ora::kRoutineNotFound, "PLS-00201: identifier '" + variable + "' must be declared");
        return v->value;
    }

    std::int64_t Query(const Sql& sql, Result& result)
    {
        Prepared& prepared = impl_.PrepareTokens(sql.key, sql.tokens);
        bool first = true;
        // the variables' values as the statement starts: what it runs cannot change what it was bound
        std::vector<Variant> values(prepared.rewritten.binds.size());
        return impl_.Run(
            prepared,
            [&](const std::string& name, std::size_t i) -> const Variant& { return values.at(i) = Value(name); },
            [&](const Columns& columns, const std::vector<Variant>& row) {
                if (first) {
                    result.columns = columns;
                    first = false;
                }
                // A call with an empty row still delivers the columns but adds no row to the
                // result.
                if (!row.empty())
                    result.rows.push_back(row);
            });
    }

    Variant Evaluate(const Sql& expression)
    {
        Result result;
        Query(expression, result);
        // The value is the first column of the first row, and NULL when the query gives no row.
        return result.rows.empty() || result.rows[0].empty() ? Variant::Null() : result.rows[0][0];
    }

    bool Condition(const Sql& expression)
    {
        const Variant value = Evaluate(expression);
        // NULL counts as false: an IF moves on to the next branch, a WHILE ends and an EXIT WHEN
        // does not leave.
        return !value.IsNull() && value.AsFloat() != 0;
    }

    Session::Impl& impl_;
    Binds& binds_;
    // Maps a host name from the block, without its colon, to its position in binds_.
    std::map<std::string, std::size_t> hostIndex_;
    std::vector<std::map<std::string, Variable>> frames_;
    std::vector<OracleError> errors_;
    std::int64_t rowCount_ = 0;
};

}

void RunBlock(Session::Impl& impl, const std::vector<Token>& tokens, Binds& binds)
{
    // Parsing and matching the host binds come before any transaction work, so a syntax error or a
    // missing bind leaves the session's transaction alone.
    Parser parser(tokens);
    const auto block = parser.Parse();
    Interpreter interpreter(impl, binds, parser.HostBinds());
    const TextLimitInBlock limit;
    // A block is one unit of work: on an error its changes are undone (an open
    // transaction, the caller's or an outer block's, stays as it was before the block).
    const bool open = impl.SqliteInTransaction();
    // In a transaction that is already open, a savepoint marks the state to return to; otherwise
    // the block starts its own transaction.
    const std::size_t savepoint = open ? impl.Savepoint() : 0;
    if (!open)
        impl.Begin();
    try {
        interpreter.RunBlock(*block);
    } catch (...) {
        // A COMMIT or ROLLBACK inside the block may have ended the savepoint, hence the check.
        // Without it, the current transaction is rolled back only when the session has none of its
        // own, since that one is for the caller to end.
        if (open && impl.SavepointAlive(savepoint))
            impl.RollbackToSavepoint(savepoint);
        else if (!impl.session.InTransaction())
            impl.RollbackWork();
        throw;
    }
    // Mirrors the error path: the changes join the caller's open transaction when the savepoint
    // still exists, and are committed here when the session has no transaction of its own.
    if (open && impl.SavepointAlive(savepoint))
        impl.ReleaseSavepoint(savepoint);
    else if (!impl.session.InTransaction())
        impl.CommitWork();
}

}
