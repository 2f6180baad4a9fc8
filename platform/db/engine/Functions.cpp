/*
 * Implements the Oracle SQL functions on top of SQLite: RegisterFunctions puts them on a
 * connection, and SQLite then calls them back for each use in a statement. The plain functions
 * share one callback, Dispatch, which wraps the raw arguments in Args, runs the function found in
 * the user data and turns a thrown exception into an SQLite error. Results go back through the
 * Result methods, which apply Oracle's rules on empty text, number range and dates. A second group
 * of callbacks gets the Session as user data instead, for sequences, the user and stored
 * functions. The longest text allowed is per-thread state, raised by TextLimitInBlock while a
 * block runs.
 */
#include "platform/db/engine/ColumnTypes.h"
#include "platform/db/engine/Format.h"
#include "platform/db/engine/NumberFunctions.h"
#include "platform/db/engine/SessionImpl.h"
#include "platform/db/engine/XmlFunctions.h"
#include "platform/text/Strings.h"

// Must stand before pcre2.h is included: the header picks its function names by this width, and 8
// selects the variants that read UTF-8 bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <openssl/evp.h>
#include <pcre2.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace platform::db::engine {

using text::Variant;

namespace {

// Read by ResultText, Pad and TextTooLong, and switched by TextLimitInBlock. It is per thread, so
// a block running on one thread does not change the limit for statements on another.
thread_local std::size_t textLimit = kSqlTextLimit;

// The arguments of one call of an SQL function.
class Args {
public:
    // Borrows SQLite's pointers without owning them; they are valid during the callback, so an
    // Args must not be kept after the function returns.
    Args(sqlite3_context* context, int count, sqlite3_value** values) : ctx(context), n(count), v(values) {}

    // An argument past the end counts as NULL, so functions registered with any count of arguments
    // can test an optional one without looking at n first.
    bool Null(int i) const { return i >= n || sqlite3_value_type(v[i]) == SQLITE_NULL; }
    bool AnyNull() const
    {
        for (int i = 0; i < n; ++i)
            if (Null(i))
                return true;
        return false;
    }
    bool IsText(int i) const { return i < n && sqlite3_value_type(v[i]) == SQLITE_TEXT; }
    bool IsInteger(int i) const { return i < n && sqlite3_value_type(v[i]) == SQLITE_INTEGER; }
    // Gives the text of an argument of any type. NULL or a missing argument gives the empty text,
    // integers are written digit by digit without passing through a double, and other numbers go
    // through NumberToText rather than SQLite's own conversion.
    std::string Text(int i) const
    {
        if (Null(i))
            return {};
        if (sqlite3_value_type(v[i]) == SQLITE_INTEGER)
            return std::to_string(sqlite3_value_int64(v[i]));
        if (!IsText(i) && sqlite3_value_type(v[i]) != SQLITE_BLOB)
            return NumberToText(sqlite3_value_double(v[i]));
        // The text is fetched before its byte count, because fetching may convert the value and
        // the count must belong to the converted form. Building the string by length keeps zero
        // bytes inside the text.
        const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(v[i]));
        return std::string(data, sqlite3_value_bytes(v[i]));
    }
    // Text is read by TextToNumber, not by SQLite's coercion, which would take the leading digits
    // and ignore the rest. For anything but text, v[i] is read without a range check, so callers
    // test Null first.
    double Number(int i) const
    {
        if (IsText(i))
            return TextToNumber(Text(i));
        return CheckedNumber(sqlite3_value_double(v[i]));
    }
    // An integer argument; beyond any length or position it is clamped (no overflow).
    long long Integer(int i) const
    {
        // The fraction is cut towards zero: 2.9 becomes 2 and -2.9 becomes -2. NaN becomes 0,
        // since casting it to an integer is undefined. The limit leaves ample room in a long long
        // for later sums with lengths and positions.
        const double x = std::trunc(Number(i));
        constexpr double limit = 1e15;
        return std::isnan(x) ? 0 : static_cast<long long>(std::clamp(x, -limit, limit));
    }
    // A date argument: a day number, or text in the session's date format.
    double Date(int i) const { return IsText(i) ? ParseDate(Text(i)) : CheckedDate(sqlite3_value_double(v[i])); }

    void ResultNull() const { sqlite3_result_null(ctx); }
    // A text argument as it stands in SQLite's memory (valid during the call).
    std::string_view View(int i) const
    {
        // Initialisers in braces are evaluated from left to right, so the text is fetched before
        // its byte count is asked for.
        return {reinterpret_cast<const char*>(sqlite3_value_text(v[i])), static_cast<std::size_t>(sqlite3_value_bytes(v[i]))};
    }
    // The limit counts bytes, not characters, and exceeding it throws, which Dispatch reports as
    // an SQL error. The check also keeps the cast to int in range. SQLITE_TRANSIENT makes SQLite
    // copy the text, which is needed because callers pass temporaries.
    void ResultText(std::string_view text) const
    {
        if (text.size() > textLimit)
            throw TextTooLong();
        if (text.empty())
            sqlite3_result_null(ctx);  // Oracle: the empty string is NULL
        else
            sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    // A number already exact to its decimals (ROUND, TRUNC).
    void ResultExact(double value) const
    {
        CheckedNumber(value);
        // Whole values below 9.0e15 are returned as integers. The bound lies just under 2^53
        // (about 9.007e15), up to which a double holds every whole number exactly, so the cast
        // loses nothing; 5.0 comes back as 5.
        if (value == std::trunc(value) && std::fabs(value) < 9.0e15)
            sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(value));
        else
            sqlite3_result_double(ctx, value);
    }
    // Differs from ResultExact in the last branch: a value with decimals is brought to canonical
    // form before it is returned, which suits results of arithmetic and parsing.
    void ResultNumber(double value) const
    {
        CheckedNumber(value);
        if (value == std::trunc(value) && std::fabs(value) < 9.0e15)
            sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(value));
        else
            sqlite3_result_double(ctx, CanonicalNumber(value));
    }
    // A date is a plain day number in SQLite, so the subtype is what tells ToChar, Trunc and Round
    // that the value is a date. SQLite passes a subtype between nested calls but does not store it
    // in a column, hence the ora_date_tag function for stored dates.
    void ResultDate(double value) const
    {
        sqlite3_result_double(ctx, CheckedDate(value));
        sqlite3_result_subtype(ctx, kDateSubtype);
    }
    // Hands an argument back with its own type, so an integer stays an integer and text is not
    // reparsed.
    void ResultValue(int i) const { sqlite3_result_value(ctx, v[i]); }

    sqlite3_context* ctx;
    int n;
    sqlite3_value** v;
};

using Function = void (*)(const Args&);

// UTF-8 characters of a text.
std::vector<std::string> Chars(std::string_view text)
{
    std::vector<std::string> chars;
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the sequence: 0xC3 shifted right by 5 is 6, so two
        // bytes. A byte that starts no valid sequence is taken alone, so the loop always advances
        // and the pieces joined again give the original text.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
        // A sequence cut off by the end of the text is split into single bytes instead of reading
        // past the end.
        if (i + len > text.size())
            len = 1;
        chars.emplace_back(text.substr(i, len));
        i += len;
    }
    return chars;
}

// The count may reach past the last character, as when SUBSTR asks for more than is left; the loop
// then stops at the end.
std::string JoinChars(const std::vector<std::string>& chars, std::size_t from, std::size_t count)
{
    std::string out;
    for (std::size_t k = from; k < chars.size() && k < from + count; ++k)
        out += chars[k];
    return out;
}

// Oracle's comparison of two values of a DECODE, GREATEST or LEAST: numbers by
// value, else text.
int CompareValues(sqlite3_value* a, sqlite3_value* b)
{
    // One numeric side is enough to compare as numbers: text '10' against the number 9 is greater,
    // while '10' against '9' as two texts is less, since '1' sorts before '9'. Neither value may
    // be NULL here; DecodeMatch and Extreme rule that out before they call.
    const int ta = sqlite3_value_type(a);
    const int tb = sqlite3_value_type(b);
    const bool na = ta == SQLITE_INTEGER || ta == SQLITE_FLOAT;
    const bool nb = tb == SQLITE_INTEGER || tb == SQLITE_FLOAT;
    if (na || nb) {
        // Both sides pass through CanonicalNumber, as ResultNumber does for decimals, so a
        // computed value and a stored one are compared in the same form.
        const double x = CanonicalNumber(na ? sqlite3_value_double(a)
                                            : TextToNumber(reinterpret_cast<const char*>(sqlite3_value_text(a))));
        const double y = CanonicalNumber(nb ? sqlite3_value_double(b)
                                            : TextToNumber(reinterpret_cast<const char*>(sqlite3_value_text(b))));
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const std::string_view x(reinterpret_cast<const char*>(sqlite3_value_text(a)), sqlite3_value_bytes(a));
    const std::string_view y(reinterpret_cast<const char*>(sqlite3_value_text(b)), sqlite3_value_bytes(b));
    // Bytes are compared as unsigned values, which for UTF-8 sorts by code point and not by the
    // rules of a language.
    return x.compare(y);
}

// The choice is an argument index, so the chosen value keeps its type. SQLite has already
// evaluated both arguments by the time this runs.
void Nvl(const Args& a) { a.ResultValue(a.Null(0) ? 1 : 0); }
void Nvl2(const Args& a) { a.ResultValue(a.Null(0) ? 2 : 1); }

// ora_decode_match(expr, search1, search2, ...): the position (1, 2, ...) of the first search equal to expr (NULL
// equals NULL), or 0. DECODE is written as a CASE over it, so that only the chosen result is evaluated, as Oracle
// does (the searches are all evaluated).
void DecodeMatch(const Args& a)
{
    for (int i = 1; i < a.n; ++i) {
        // If either side is NULL the answer is whether both are, and CompareValues is not reached.
        // With expr 2 and searches 1 and 2, the first comparison fails and the second returns
        // position 2.
        const bool match = a.Null(0) || a.Null(i) ? a.Null(0) && a.Null(i) : CompareValues(a.v[0], a.v[i]) == 0;
        if (match)
            return a.ResultNumber(i);
    }
    a.ResultNumber(0);
}

bool IsDate(const Args& a, int i) { return sqlite3_value_subtype(a.v[i]) == kDateSubtype; }

// TRUNC and ROUND of a number to a count of decimals, or of a date to a unit.
void DecimalOrDate(const Args& a, double (*decimal)(double, int), double (*date)(double, std::string_view))
{
    if (a.Null(0) || (a.n > 1 && a.Null(1)))
        return a.ResultNull();
    if (a.n > 1 && a.IsText(1))
        return a.ResultDate(date(a.Date(0), a.Text(1)));
    if (a.n == 1 && IsDate(a, 0))
        return a.ResultDate(date(a.Date(0), "DD"));
    const int digits = a.n > 1 ? static_cast<int>(a.Integer(1)) : 0;
    // An integer has no decimals to remove, so it is returned untouched; passing it through a
    // double could change digits beyond 2^53. A negative count still goes on, because it works on
    // the digits left of the decimal point, as in TRUNC(1299, -2).
    if (a.IsInteger(0) && digits >= 0)
        return a.ResultValue(0);
    a.ResultExact(decimal(a.Number(0), digits));
}

void Trunc(const Args& a) { DecimalOrDate(a, TruncDecimal, TruncDate); }
void Round(const Args& a) { DecimalOrDate(a, RoundDecimal, RoundDate); }

// Gives the value 0 to 15 in either case of letter, or -1 for a character that is not a
// hexadecimal digit; HexBytes turns the -1 into an error.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void ToChar(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    // Two cases share this branch: a format that is given but NULL makes the result NULL, while a
    // call without a format writes a marked date as DD/MM/YYYY and any other value as its plain
    // text.
    if (a.n == 1 || a.Null(1)) {
        if (a.n > 1)
            return a.ResultNull();
        if (sqlite3_value_subtype(a.v[0]) == kDateSubtype)
            return a.ResultText(FormatDate(sqlite3_value_double(a.v[0]), "DD/MM/YYYY"));
        return a.ResultText(a.Text(0));
    }
    const std::string format = a.Text(1);
    // The format, not the type of the value, decides between number and date, so a text value is
    // parsed as whichever the format calls for.
    if (IsNumberModel(format))
        return a.ResultText(FormatNumber(a.Number(0), format));
    a.ResultText(FormatDate(a.Date(0), format));
}

// A column's stored day number marked as the date it is.
void DateTag(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    a.ResultDate(a.Date(0));
}

void ToDate(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    // A value that is not text is taken as a day number already and gains the date subtype, with
    // no format applied.
    if (!a.IsText(0))
        return a.ResultDate(sqlite3_value_double(a.v[0]));
    a.ResultDate(ParseDate(a.Text(0), a.n > 1 ? a.Text(1) : std::string()));
}

void ToNumber(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    // A value that is already numeric is passed through as it is, so no digits are lost and a
    // format given with it has no effect.
    if (!a.IsText(0))
        return a.ResultValue(0);
    a.ResultNumber(TextToNumber(a.Text(0), a.n > 1 ? a.Text(1) : std::string()));
}

// Width counts characters, while the text limit counts bytes. A text already as long as the width
// is cut to its first characters, for LPAD as well as RPAD.
void Pad(const Args& a, bool left)
{
    if (a.Null(0) || a.Null(1) || (a.n > 2 && a.Null(2)))
        return a.ResultNull();
    // The result is cut at the longest text Oracle gives (4,000 bytes in SQL, 32,767 in blocks).
    const long long width = std::min(a.Integer(1), static_cast<long long>(textLimit));
    if (width <= 0)
        return a.ResultNull();
    const std::string text = a.Text(0);
    const auto chars = Chars(text);
    if (static_cast<long long>(chars.size()) >= width)
        return a.ResultText(JoinChars(chars, 0, static_cast<std::size_t>(width)));
    const auto pad = Chars(a.n > 2 ? a.Text(2) : std::string(" "));
    std::string fill;
    // The pad text is repeated from its first character by the modulo: LPAD('7', 3, 'ab') needs
    // two characters, takes 'a' and 'b' and gives 'ab7'.
    for (long long k = 0; k < width - static_cast<long long>(chars.size()); ++k) {
        const std::string& c = pad[static_cast<std::size_t>(k) % pad.size()];
        // Stops before the character that would cross the byte limit, so multi-byte padding ends
        // early on a whole character instead of making ResultText throw.
        if (fill.size() + c.size() + text.size() > textLimit)
            break;
        fill += c;
    }
    a.ResultText(left ? fill + text : text + fill);
}
void Lpad(const Args& a) { Pad(a, true); }
void Rpad(const Args& a) { Pad(a, false); }

// The second argument is a set of single characters, not a string to match: LTRIM('xyxab', 'yx')
// gives 'ab'. When every character is in the set, b and e meet and the empty result becomes NULL
// in ResultText.
void TrimSet(const Args& a, bool left, bool right)
{
    if (a.Null(0) || (a.n > 1 && a.Null(1)))
        return a.ResultNull();
    const auto chars = Chars(a.Text(0));
    const auto set = Chars(a.n > 1 ? a.Text(1) : std::string(" "));
    auto inSet = [&](const std::string& c) { return std::find(set.begin(), set.end(), c) != set.end(); };
    std::size_t b = 0;
    std::size_t e = chars.size();
    while (left && b < e && inSet(chars[b]))
        ++b;
    while (right && e > b && inSet(chars[e - 1]))
        --e;
    a.ResultText(JoinChars(chars, b, e - b));
}
void Ltrim(const Args& a) { TrimSet(a, true, false); }
void Rtrim(const Args& a) { TrimSet(a, false, true); }
void Trim(const Args& a) { TrimSet(a, true, true); }

// Positions are counted in characters from 1. A positive start searches forwards, a negative one
// counts from the end and searches backwards, and the result is still counted from the front; 0
// means not found.
void Instr(const Args& a)
{
    if (a.AnyNull())
        return a.ResultNull();
    const auto text = Chars(a.Text(0));
    const auto sub = Chars(a.Text(1));
    long long start = a.n > 2 ? a.Integer(2) : 1;
    const long long occurrence = a.n > 3 ? a.Integer(3) : 1;
    // An occurrence below 1 is an error and is checked even when start is 0; a start of 0 alone
    // gives 0.
    if (start == 0 || occurrence <= 0) {
        if (occurrence <= 0)
            throw OracleError(1428, "argument '" + std::to_string(occurrence) + "' is out of range");
        return a.ResultNumber(0);
    }
    const long long n = static_cast<long long>(text.size());
    const long long m = static_cast<long long>(sub.size());
    auto matchesAt = [&](long long p) {
        if (p < 0 || p + m > n)
            return false;
        for (long long k = 0; k < m; ++k)
            if (text[p + k] != sub[k])
                return false;
        return true;
    };
    long long found = 0;
    if (start > 0) {
        // The position moves on by one character after a match too, so overlapping matches count:
        // the second 'aa' in 'aaa' is at position 2.
        for (long long p = start - 1; p + m <= n; ++p)
            if (matchesAt(p) && ++found == occurrence)
                return a.ResultNumber(static_cast<double>(p + 1));
    } else {
        // A start of -1 begins at the last character. For 'an' in 'banana', p begins at 5, where
        // the text would run past the end, fails at 4 and matches at 3, which is position 4.
        for (long long p = n + start; p >= 0; --p)
            if (matchesAt(p) && ++found == occurrence)
                return a.ResultNumber(static_cast<double>(p + 1));
    }
    a.ResultNumber(0);
}

bool IsAscii(std::string_view text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

// Start 0 reads as 1, and a negative start counts from the end: with 'HELLO' and -2, start becomes
// 5 - 2 + 1 = 4 and the result is 'LO'. A start outside the text or a length below 1 gives NULL.
// Both paths below follow these rules and must be changed together.
void Substr(const Args& a)
{
    if (a.AnyNull())
        return a.ResultNull();
    if (a.IsText(0)) {
        // ASCII text is cut in place, without copies
        const std::string_view text = a.View(0);
        // In ASCII text a byte position is a character position, so the view can be cut directly;
        // other text must first be split by Chars.
        if (IsAscii(text)) {
            const long long n = static_cast<long long>(text.size());
            long long start = a.Integer(1);
            if (start == 0)
                start = 1;
            if (start < 0)
                start = n + start + 1;
            const long long length = a.n > 2 ? a.Integer(2) : n;
            if (start < 1 || start > n || length < 1)
                return a.ResultNull();
            return a.ResultText(text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)));
        }
    }
    const std::string text = a.Text(0);
    const auto chars = Chars(text);
    const long long n = static_cast<long long>(chars.size());
    long long start = a.Integer(1);
    if (start == 0)
        start = 1;
    if (start < 0)
        start = n + start + 1;
    if (start < 1 || start > n)
        return a.ResultNull();
    long long length = a.n > 2 ? a.Integer(2) : n;
    if (length < 1)
        return a.ResultNull();
    a.ResultText(JoinChars(chars, static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)));
}

// A RAW is measured in bytes and everything else in characters of its text form, so LENGTH(120) is
// 3.
void Length(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    if (sqlite3_value_type(a.v[0]) == SQLITE_BLOB)
        return a.ResultNumber(sqlite3_value_bytes(a.v[0]));
    a.ResultNumber(static_cast<double>(Chars(a.Text(0)).size()));
}

void Replace(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    // With a NULL search text there is nothing to look for and the text comes back unchanged. A
    // missing or NULL replacement reads as empty text, so the matches are removed.
    if (a.Null(1))
        return a.ResultText(a.Text(0));
    a.ResultText(text::StringReplace(a.Text(0), a.Text(1), a.n > 2 ? a.Text(2) : std::string(), true));
}

void Translate(const Args& a)
{
    if (a.AnyNull())
        return a.ResultNull();
    const auto from = Chars(a.Text(1));
    const auto to = Chars(a.Text(2));
    std::string out;
    // Each character is replaced by the one at the same position in the third argument, or dropped
    // if that is shorter. TRANSLATE('abc', 'ac', 'x') turns 'a' into 'x', keeps 'b' and drops 'c',
    // giving 'xb'. For a character listed twice the first position counts, because std::find stops
    // there.
    for (const std::string& c : Chars(a.Text(0))) {
        const auto at = std::find(from.begin(), from.end(), c);
        if (at == from.end())
            out += c;
        else if (static_cast<std::size_t>(at - from.begin()) < to.size())
            out += to[at - from.begin()];
    }
    a.ResultText(out);
}

void Initcap(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    std::string out;
    bool wordStart = true;
    for (const std::string& c : Chars(a.Text(0))) {
        // Digits and all multi-byte characters count as part of a word, so an accented letter does
        // not start a new one; an apostrophe does, and o'neil becomes O'Neil.
        const bool letter = c.size() > 1 || std::isalnum(static_cast<unsigned char>(c[0]));
        out += letter ? (wordStart ? text::UpperCase(c) : text::LowerCase(c)) : c;
        wordStart = !letter;
    }
    a.ResultText(out);
}

void UpperFn(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    a.ResultText(text::UpperCase(a.Text(0)));
}

void LowerFn(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    a.ResultText(text::LowerCase(a.Text(0)));
}

// CHR and ASCII work on the bytes of the database character set (UTF-8).
void Chr(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    const long long number = a.Integer(0);
    if (number < 0 || number > 0xffffffffLL)
        throw OracleError(ora::kArgumentOutOfRange, "argument '" + std::to_string(number) + "' is out of range");
    auto code = static_cast<unsigned long long>(number);
    std::string bytes;
    // Builds the bytes from the lowest upwards, putting each in front: 50089 is 0xC3A9 and gives
    // the bytes C3 A9, one UTF-8 character. The body runs at least once, so 0 gives a single zero
    // byte.
    do {
        bytes.insert(bytes.begin(), static_cast<char>(code & 0xff));
        code >>= 8;
    } while (code);
    sqlite3_result_text(a.ctx, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void Ascii(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    const auto chars = Chars(a.Text(0));
    // The reverse of Chr: the bytes of the first character are read as one number, highest byte
    // first. Chars yields at most four bytes per character, so the code fits in 32 bits and
    // converts to a double exactly.
    unsigned long long code = 0;
    for (unsigned char c : chars.front())
        code = code << 8 | c;
    a.ResultNumber(static_cast<double>(code));
}

void AddMonths(const Args& a)
{
    if (a.AnyNull())
        return a.ResultNull();
    const text::DateTime day(a.Date(0));
    const long long months = a.Integer(1);
    // Keeps the month count well inside an int for the cast below, and reports a shift that far as
    // a year out of range.
    if (months > 120000 || months < -120000)
        throw OracleError(ora::kYearOutOfRange, "(full) year must be between -4713 and +9999, and not be 0");
    // Oracle moves the last day of a month to the last day of the target month: 28 February 2023
    // plus one month is 31 March, not 28 March. The time of day is carried over separately, since
    // LastDayOfMonth is compared with a bare date.
    const bool lastDay = text::DateOf(day) == text::LastDayOfMonth(day);
    text::DateTime result = text::IncMonth(day, static_cast<int>(months));
    if (lastDay)
        result = text::ComposeDateTime(text::LastDayOfMonth(result), text::TimeOf(day));
    a.ResultDate(result.Value());
}

void LastDay(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    const text::DateTime day(a.Date(0));
    a.ResultDate(text::ComposeDateTime(text::LastDayOfMonth(day), text::TimeOf(day)).Value());
}

void MonthsBetween(const Args& a)
{
    if (a.AnyNull())
        return a.ResultNull();
    const text::DateTime x(a.Date(0));
    const text::DateTime y(a.Date(1));
    int y1, m1, d1, y2, m2, d2;
    text::DecodeDate(x, y1, m1, d1);
    text::DecodeDate(y, y2, m2, d2);
    const double months = (y1 - y2) * 12.0 + (m1 - m2);
    const bool bothLast = text::DateOf(x) == text::LastDayOfMonth(x) && text::DateOf(y) == text::LastDayOfMonth(y);
    // The same day of the month, or the last day in both months, gives a whole number of months
    // and the time of day is ignored.
    if (d1 == d2 || bothLast)
        return a.ResultNumber(months);
    // Otherwise the rest is a fraction of a 31-day month, whatever the real length. From 1 January
    // to 15 March, both at midnight, it is 2 + 14 / 31, about 2.45. The fraction is negative when
    // the first date falls earlier in its month.
    const double fraction = ((d1 - d2) + (text::TimeOf(x).Value() - text::TimeOf(y).Value())) / 31.0;
    a.ResultNumber(months + fraction);
}

// GREATEST passes sign 1 and LEAST -1, which reverses the comparison. The test is strict, so among
// equal values the first is kept, and it is returned with its own type.
void Extreme(const Args& a, int sign)
{
    if (a.AnyNull())
        return a.ResultNull();
    int best = 0;
    for (int i = 1; i < a.n; ++i)
        if (CompareValues(a.v[i], a.v[best]) * sign > 0)
            best = i;
    a.ResultValue(best);
}
void Greatest(const Args& a) { Extreme(a, 1); }
void Least(const Args& a) { Extreme(a, -1); }

void Mod(const Args& a)
{
    if (a.AnyNull())
        return a.ResultNull();
    a.ResultNumber(DecimalMod(a.Number(0), a.Number(1)));
}
void Floor(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    // Floor and Ceil work on the canonical form, because a tiny binary remainder in the raw double
    // could push the result to the neighbouring whole number.
    a.ResultNumber(std::floor(CanonicalNumber(a.Number(0))));
}
void Ceil(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    a.ResultNumber(std::ceil(CanonicalNumber(a.Number(0))));
}
void Abs(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    a.ResultNumber(std::fabs(a.Number(0)));
}
void Sign(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    const double x = a.Number(0);
    a.ResultNumber(x > 0 ? 1 : x < 0 ? -1 : 0);
}
void Power(const Args& a)
{
    if (a.AnyNull())
        return a.ResultNull();
    a.ResultNumber(std::pow(a.Number(0), a.Number(1)));
}

// Regular expressions (PCRE2, UTF-8), compiled once per pattern and flags.
class Regex {
public:
    Regex(const std::string& pattern, const std::string& flags)
    {
        uint32_t options = PCRE2_UTF;
        // Flags are applied in order and the last of 'i' and 'c' wins: 'ic' matches case, 'ci'
        // ignores it.
        for (char f : flags) {
            if (f == 'i')
                options |= PCRE2_CASELESS;
            else if (f == 'c')
                options &= ~PCRE2_CASELESS;
            else if (f == 'n')
                options |= PCRE2_DOTALL;
            else if (f == 'm')
                options |= PCRE2_MULTILINE;
            else if (f == 'x')
                options |= PCRE2_EXTENDED;
            else
                throw OracleError(1760, "illegal argument for function");
        }
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error, &offset,
                              nullptr);
        // Throwing here skips the destructor, but nothing leaks: no compiled code exists and the
        // match data has not been created yet.
        if (!code_)
            throw OracleError(12726, "unmatched bracket in regular expression");
        // One block of match data, sized for the groups of this pattern, is reused by every Find.
        // Even the const Find writes to it, so a Regex must not be used by two threads at once.
        match_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    }
    ~Regex()
    {
        pcre2_match_data_free(match_);
        pcre2_code_free(code_);
    }
    // A copy would free the same PCRE2 objects twice.
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // Next match at or after byte offset; false when none.
    bool Find(const std::string& subject, std::size_t offset, std::size_t& start, std::size_t& end,
              int group = 0) const
    {
        // The whole subject is passed with an offset instead of a cut-off tail, so lookbehind and
        // anchors still see the text before it. Offsets in and out are bytes.
        const int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), offset, 0,
                                   match_, nullptr);
        if (rc < 0)
            return false;
        const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(match_);
        // The return code is one more than the highest group that took part in the match. With a
        // return code of 2, groups 0 and 1 can be read, and asking for group 3 gives an empty
        // range at the end of the match.
        if (group >= rc) {
            start = end = vector[1];
            return true;
        }
        start = vector[2 * group];
        end = vector[2 * group + 1];
        whole_ = vector[1];
        wholeStart_ = vector[0];
        return true;
    }
    std::size_t WholeEnd() const { return whole_; }
    std::size_t WholeStart() const { return wholeStart_; }

private:
    pcre2_code* code_ = nullptr;
    pcre2_match_data* match_ = nullptr;
    // Bounds of the whole match, kept by Find so that a caller can learn them even when it asked
    // for a group; mutable because Find is const.
    mutable std::size_t whole_ = 0;
    mutable std::size_t wholeStart_ = 0;
};

// The cache is per thread because a Regex holds its own match data. The reference returned lasts
// until a later call on the same thread clears the cache, so it must not be kept beyond the
// current SQL function.
const Regex& CompiledRegex(const std::string& pattern, const std::string& flags)
{
    static thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<Regex>> cache;
    // Looking up a new pair inserts an empty slot. If the pattern then fails to compile, the slot
    // stays empty and the next call tries to compile it again.
    auto& slot = cache[{pattern, flags}];
    if (!slot) {
        // The new slot is already counted, so the 257th pair empties the cache. That leaves the
        // slot reference dangling, hence the fresh call, which finds an almost empty map and goes
        // no deeper.
        if (cache.size() > 256) {
            cache.clear();
            return CompiledRegex(pattern, flags);
        }
        slot = std::make_unique<Regex>(pattern, flags);
    }
    return *slot;
}

// Byte offset of the 1-based character position.
std::size_t ByteOffset(const std::string& text, long long position)
{
    std::size_t offset = 0;
    // Each step passes one lead byte and its continuation bytes, those of the form 10xxxxxx. A
    // position of 1 or less gives 0 and one past the end gives the size of the text; in 'éa',
    // position 2 is byte offset 2.
    for (long long k = 1; k < position && offset < text.size(); ++k) {
        ++offset;
        while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xc0) == 0x80)
            ++offset;
    }
    return offset;
}

void RegexpLike(const Args& a)
{
    if (a.Null(0) || a.Null(1))
        return a.ResultNull();
    std::size_t s = 0, e = 0;
    const bool found = CompiledRegex(a.Text(1), a.n > 2 ? a.Text(2) : "").Find(a.Text(0), 0, s, e);
    // SQLite has no boolean type, so the condition is returned as 1 or 0.
    sqlite3_result_int(a.ctx, found ? 1 : 0);
}

void RegexpReplace(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    if (a.Null(1))
        return a.ResultText(a.Text(0));
    const std::string subject = a.Text(0);
    const std::string replacement = a.n > 2 ? a.Text(2) : "";
    const long long position = a.n > 3 && !a.Null(3) ? a.Integer(3) : 1;
    // Occurrence 0, the default, replaces all matches; any other value replaces that one match and
    // copies the earlier ones unchanged.
    const long long occurrence = a.n > 4 && !a.Null(4) ? a.Integer(4) : 0;
    const Regex& regex = CompiledRegex(a.Text(1), a.n > 5 ? a.Text(5) : "");
    // The text before the start position is copied as it is. From here on, out holds the finished
    // result for everything before offset.
    std::string out = subject.substr(0, ByteOffset(subject, position));
    std::size_t offset = out.size();
    long long count = 0;
    std::size_t s = 0, e = 0;
    // An offset equal to the size is still tried, because a pattern can match the empty text at
    // the end.
    while (offset <= subject.size() && regex.Find(subject, offset, s, e)) {
        ++count;
        out += subject.substr(offset, s - offset);
        if (occurrence == 0 || count == occurrence) {
            // \1 .. \9 refer to the groups of the match
            for (std::size_t k = 0; k < replacement.size(); ++k) {
                if (replacement[k] == '\\' && k + 1 < replacement.size() && std::isdigit(static_cast<unsigned char>(replacement[k + 1]))) {
                    std::size_t gs = 0, ge = 0;
                    // The match is run again from its own start to read a group, into separate
                    // variables so that s and e keep the bounds of the whole match. One digit is
                    // read, so \12 is group 1 followed by the character 2.
                    regex.Find(subject, s, gs, ge, replacement[k + 1] - '0');
                    out += subject.substr(gs, ge - gs);
                    regex.Find(subject, s, gs, ge);
                    ++k;
                } else {
                    out += replacement[k];
                }
            }
        } else {
            out += subject.substr(s, e - s);
        }
        // An empty match would be found again at the same offset forever, so the next byte is
        // copied and stepped over. Replacing 'x*' with '-' in 'abc' gives '-a-b-c-', the last dash
        // coming from the match at the end.
        if (e == s) {
            if (e < subject.size())
                out += subject[e];
            offset = e + 1;
        } else {
            offset = e;
        }
        if (occurrence != 0 && count == occurrence)
            break;
    }
    // Copies what follows the last match, or what is left after the wanted occurrence ended the
    // loop.
    if (offset < subject.size())
        out += subject.substr(offset);
    a.ResultText(out);
}

void RegexpSubstr(const Args& a)
{
    if (a.Null(0) || a.Null(1))
        return a.ResultNull();
    const std::string subject = a.Text(0);
    const long long position = a.n > 2 && !a.Null(2) ? a.Integer(2) : 1;
    const long long occurrence = a.n > 3 && !a.Null(3) ? a.Integer(3) : 1;
    const int group = a.n > 5 && !a.Null(5) ? static_cast<int>(a.Integer(5)) : 0;
    const Regex& regex = CompiledRegex(a.Text(1), a.n > 4 && !a.Null(4) ? a.Text(4) : "");
    std::size_t offset = ByteOffset(subject, position);
    std::size_t s = 0, e = 0;
    // Earlier occurrences are found and skipped; running out of matches gives NULL, and so does an
    // occurrence below 1, for which the loop does not run.
    for (long long k = 1; k <= occurrence; ++k) {
        if (offset > subject.size() || !regex.Find(subject, offset, s, e))
            return a.ResultNull();
        if (k == occurrence) {
            // The wanted match is found as a whole first and then run again from its start to read
            // the group. A group beyond those that matched gives an empty range, which ResultText
            // returns as NULL.
            if (group > 0)
                regex.Find(subject, regex.WholeStart(), s, e, group);
            return a.ResultText(subject.substr(s, e - s));
        }
        // After an empty match the search moves on by one byte, or the same match would be counted
        // again.
        offset = e == s ? e + 1 : e;
    }
    a.ResultNull();
}

// Hexadecimal text as the bytes it spells; an odd count reads with a leading zero.
std::string HexBytes(std::string hex)
{
    // Padding in front keeps the numeric value: 'ABC' reads as '0ABC' and gives the bytes 0A and
    // BC.
    if (hex.size() % 2 != 0)
        hex.insert(hex.begin(), '0');
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const auto high = HexDigit(hex[i]);
        const auto low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            throw OracleError(1465, "invalid hex number");
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

// A RAW argument: a RAW as it stands, a text converted as Oracle converts it (the hexadecimal it spells).
std::string RawBytes(const Args& a, int i)
{
    if (sqlite3_value_type(a.v[i]) != SQLITE_BLOB)
        return HexBytes(a.Text(i));
    const auto size = static_cast<std::size_t>(sqlite3_value_bytes(a.v[i]));
    // SQLite returns a null pointer for a blob of no length, and a string must not be built from
    // that.
    return size == 0 ? std::string() : std::string(static_cast<const char*>(sqlite3_value_blob(a.v[i])), size);
}

// A RAW result; the empty RAW is NULL, as in Oracle.
void ResultRaw(const Args& a, std::string_view bytes)
{
    if (bytes.empty())
        return a.ResultNull();
    sqlite3_result_blob(a.ctx, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void HexToRaw(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    ResultRaw(a, HexBytes(a.Text(0)));
}

// STANDARD_HASH(expr[, method]): the digest of the value's bytes as a RAW; SHA1 unless a method is named.
// NULL hashes as the empty value.
void StandardHash(const Args& a)
{
    static const std::pair<const char*, const EVP_MD* (*)()> kMethods[] = {
        {"SHA1", EVP_sha1}, {"SHA256", EVP_sha256}, {"SHA384", EVP_sha384}, {"SHA512", EVP_sha512}, {"MD5", EVP_md5}};
    const std::string method = a.n > 1 ? Upper(a.Text(1)) : "SHA1";
    const auto found = std::find_if(std::begin(kMethods), std::end(kMethods),
                                    [&](const auto& m) { return method == m.first; });
    if (found == std::end(kMethods))
        throw OracleError(ora::kArgumentOutOfRange, "argument '" + method + "' is out of range");
    // A RAW is hashed by its bytes and any other value by its text form, so the number 12 and the
    // text '12' have the same digest.
    const std::string value = a.Null(0) ? std::string() : sqlite3_value_type(a.v[0]) == SQLITE_BLOB ? RawBytes(a, 0) : a.Text(0);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(value.data(), value.size(), digest, &size, found->second(), nullptr) != 1)
        throw OracleError(ora::kInternal, "internal error: digest " + method + " failed");
    ResultRaw(a, std::string_view(reinterpret_cast<const char*>(digest), size));
}

// UTL_RAW.CAST_TO_RAW and UTL_RAW.CAST_TO_VARCHAR2: the same bytes as the other type.
void CastToRaw(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    ResultRaw(a, a.Text(0));
}
void CastToVarchar2(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    a.ResultText(RawBytes(a, 0));
}

// UTL_ENCODE.BASE64_ENCODE: the Base64 text of the bytes as a RAW, in lines of 64 characters ended by CR LF
// but the last.
void Base64EncodeRaw(const Args& a)
{
    if (a.Null(0))
        return a.ResultNull();
    const std::string bytes = RawBytes(a, 0);
    // Base64 writes 4 characters for every 3 bytes begun, and EVP_EncodeBlock adds a terminating
    // zero, for which the extra byte is there. For 50 bytes that is 4 * 17 + 1 = 69; the resize to
    // the returned length, 68, drops the zero again.
    std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    encoded.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                                            reinterpret_cast<const unsigned char*>(bytes.data()),
                                                            static_cast<int>(bytes.size()))));
    constexpr std::size_t kLine = 64;
    std::string lines;
    // The line break goes in front of every line but the first, so none follows the last: 68
    // characters become a line of 64, CR LF and a line of 4.
    for (std::size_t i = 0; i < encoded.size(); i += kLine)
        lines.append(i == 0 ? "" : "\r\n").append(encoded, i, kLine);
    ResultRaw(a, lines);
}

// a || b: NULL reads as the empty text.
void Concat(const Args& a)
{
    std::string out;
    for (int i = 0; i < a.n; ++i)
        if (!a.Null(i))
            out += a.Text(i);
    a.ResultText(out);
}

// Text written into NUMBER and DATE columns.
void NumberIn(const Args& a)
{
    // Numbers and NULL pass unchanged; text alone needs parsing before it is stored.
    if (!a.IsText(0))
        return a.ResultValue(0);
    a.ResultNumber(TextToNumber(a.Text(0)));
}
void DateIn(const Args& a)
{
    if (!a.IsText(0))
        return a.ResultValue(0);
    a.ResultDate(ParseDate(a.Text(0)));
}

// DATE '...' and TIMESTAMP '...'.
void DateLiteral(const Args& a) { a.ResultDate(ParseDateLiteral(a.Text(0), false)); }
void TimestampLiteral(const Args& a) { a.ResultDate(ParseDateLiteral(a.Text(0), true)); }

// EXTRACT(YEAR | MONTH | DAY FROM date); the rewriter passes the field in capitals.
void Extract(const Args& a)
{
    if (a.Null(1))
        return a.ResultNull();
    int year = 0, month = 0, day = 0;
    text::DecodeDate(text::DateTime(a.Date(1)), year, month, day);
    const std::string field = a.Text(0);
    // A field other than YEAR or MONTH gives the day. The field is the first argument and the date
    // the second, so the NULL test above looks at index 1.
    a.ResultNumber(field == "YEAR" ? year : field == "MONTH" ? month : day);
}

struct Entry {
    const char* name;
    int args;  // -1: any count
    Function function;
    // Tells SQLite that equal arguments give equal results, so it may evaluate a call with
    // constant arguments once per statement and accept the function in an index.
    bool deterministic;
};

// SQLite chooses a function by name and count of arguments, so each allowed count has its own row
// and other counts are rejected before any code here runs. A row with the name and count of an
// SQLite built-in, such as UPPER or ROUND, replaces it on this connection.
const Entry kFunctions[] = {
    {"NVL", 2, Nvl, true},
    {"NVL2", 3, Nvl2, true},
    {"ora_decode_match", -1, DecodeMatch, true},
    {"TRUNC", 1, Trunc, true},
    {"TRUNC", 2, Trunc, true},
    {"ROUND", 1, Round, true},
    {"ROUND", 2, Round, true},
    {"TO_CHAR", 1, ToChar, true},
    {"TO_CHAR", 2, ToChar, true},
    {"ora_date_tag", 1, DateTag, true},
    {"TO_DATE", 1, ToDate, true},
    {"TO_DATE", 2, ToDate, true},
    {"TO_NUMBER", 1, ToNumber, true},
    {"TO_NUMBER", 2, ToNumber, true},
    {"LPAD", 2, Lpad, true},
    {"LPAD", 3, Lpad, true},
    {"RPAD", 2, Rpad, true},
    {"RPAD", 3, Rpad, true},
    {"LTRIM", 1, Ltrim, true},
    {"LTRIM", 2, Ltrim, true},
    {"RTRIM", 1, Rtrim, true},
    {"RTRIM", 2, Rtrim, true},
    {"TRIM", 1, Trim, true},
    {"INSTR", 2, Instr, true},
    {"INSTR", 3, Instr, true},
    {"INSTR", 4, Instr, true},
    {"SUBSTR", 2, Substr, true},
    {"SUBSTR", 3, Substr, true},
    {"LENGTH", 1, Length, true},
    {"REPLACE", 2, Replace, true},
    {"REPLACE", 3, Replace, true},
    {"TRANSLATE", 3, Translate, true},
    {"INITCAP", 1, Initcap, true},
    {"UPPER", 1, UpperFn, true},
    {"LOWER", 1, LowerFn, true},
    {"CHR", 1, Chr, true},
    {"ASCII", 1, Ascii, true},
    {"ADD_MONTHS", 2, AddMonths, true},
    {"LAST_DAY", 1, LastDay, true},
    {"MONTHS_BETWEEN", 2, MonthsBetween, true},
    {"GREATEST", -1, Greatest, true},
    {"LEAST", -1, Least, true},
    {"MOD", 2, Mod, true},
    {"FLOOR", 1, Floor, true},
    {"CEIL", 1, Ceil, true},
    {"ABS", 1, Abs, true},
    {"SIGN", 1, Sign, true},
    {"POWER", 2, Power, true},
    {"REGEXP_LIKE", 2, RegexpLike, true},
    {"REGEXP_LIKE", 3, RegexpLike, true},
    {"REGEXP_REPLACE", -1, RegexpReplace, true},
    {"REGEXP_SUBSTR", -1, RegexpSubstr, true},
    {"HEXTORAW", 1, HexToRaw, true},
    {"STANDARD_HASH", 1, StandardHash, true},
    {"STANDARD_HASH", 2, StandardHash, true},
    {"ora_utl_raw_cast_to_raw", 1, CastToRaw, true},
    {"ora_utl_raw_cast_to_varchar2", 1, CastToVarchar2, true},
    {"ora_utl_encode_base64_encode", 1, Base64EncodeRaw, true},
    {"ORA_CONCAT", -1, Concat, true},
    {"ORA_NUMBER_IN", 1, NumberIn, true},
    {"ORA_DATE_IN", 1, DateIn, true},
    {"ORA_DATE_LITERAL", 1, DateLiteral, true},
    {"ORA_TIMESTAMP_LITERAL", 1, TimestampLiteral, true},
    {"ORA_EXTRACT", 2, Extract, true},
};

// Exceptions must not pass through SQLite's C code, so they are caught here and set as the error
// of the call, which stops the statement. The functions in kFunctions can therefore simply throw.
void Dispatch(sqlite3_context* context, int count, sqlite3_value** values)
{
    auto function = reinterpret_cast<Function>(sqlite3_user_data(context));
    try {
        function(Args(context, count, values));
    } catch (const std::exception& e) {
        sqlite3_result_error(context, AsOracleError(e).what(), -1);
    }
}

// Valid just for the callbacks registered with the session as user data; under Dispatch the user
// data is a function pointer, and this cast would misread it.
Session& SessionOf(sqlite3_context* context)
{
    return *static_cast<Session*>(sqlite3_user_data(context));
}

void Sysdate(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_double(context, SessionOf(context).ServerNow().Value());
    sqlite3_result_subtype(context, kDateSubtype);
}

void User(sqlite3_context* context, int, sqlite3_value**)
{
    const std::string& user = SessionOf(context).User();
    sqlite3_result_text(context, user.data(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
}

void SessionTimeZone(sqlite3_context* context, int, sqlite3_value**)
{
    const std::string zone = SessionOf(context).TimeZone();
    sqlite3_result_text(context, zone.data(), static_cast<int>(zone.size()), SQLITE_TRANSIENT);
}

void Uid(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_int(context, SessionOf(context).UserId());
}

void Nextval(sqlite3_context* context, int, sqlite3_value** values)
{
    try {
        const std::string name(reinterpret_cast<const char*>(sqlite3_value_text(values[0])));
        sqlite3_result_int64(context, SessionOf(context).NextValue(name));
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

void Currval(sqlite3_context* context, int, sqlite3_value** values)
{
    try {
        const std::string name(reinterpret_cast<const char*>(sqlite3_value_text(values[0])));
        sqlite3_result_int64(context, SessionOf(context).CurrentValue(name));
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

// A stored function called from SQL: ora_call('TALVO.PKG.F', args...).
void CallRoutine(sqlite3_context* context, int count, sqlite3_value** values)
{
    try {
        Session& session = SessionOf(context);
        const std::string name(reinterpret_cast<const char*>(sqlite3_value_text(values[0])));
        const Routine* routine = session.Routines().Find(name);
        // A procedure has no value to return, so it is refused with the same error as an unknown
        // name.
        if (!routine || !routine->isFunction)
            throw OracleError(ora::kInvalidIdentifier, "\"" + name + "\": invalid identifier");
        std::vector<Variant> args;
        // Value 0 is the name of the routine, so its own arguments start at index 1.
        for (int i = 1; i < count; ++i)
            args.push_back(ArgumentValue(values[i]));
        ResultVariant(context, session.Call(name, args));
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

}

// Raises the limit for the lifetime of the object. The former value is saved rather than assumed,
// so nested blocks restore correctly when they end in reverse order on the same thread.
TextLimitInBlock::TextLimitInBlock() : previous_(textLimit)
{
    textLimit = kBlockTextLimit;
}

TextLimitInBlock::~TextLimitInBlock()
{
    textLimit = previous_;
}

// Returns the error for the caller to throw. The active limit decides which one: inside a block
// Oracle raises a PL/SQL value error, in plain SQL a string that is too long.
OracleError TextTooLong()
{
    if (textLimit == kBlockTextLimit)
        return OracleError(ora::kNumericValue, "PL/SQL: numeric or value error: character string buffer too small");
    return OracleError(ora::kStringTooLong, "result of string concatenation is too long");
}

// The date subtype is not looked at, so a date arrives as its day number in a double. A blob takes
// the default branch and becomes a string of its bytes.
Variant ArgumentValue(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return Variant(static_cast<std::int64_t>(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return Variant(sqlite3_value_double(value));
    case SQLITE_NULL:
        return Variant::Null();
    default:
        return Variant(std::string(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value)));
    }
}

// The reverse of ArgumentValue. Booleans become 1 or 0, and a date becomes its day number without
// the date subtype. Empty text becomes NULL, as in ResultText, but no length limit is applied.
void ResultVariant(sqlite3_context* context, const Variant& value)
{
    switch (value.Type()) {
    case text::VarType::Empty:
    case text::VarType::Null:
        sqlite3_result_null(context);
        break;
    case text::VarType::SmallInt:
    case text::VarType::Integer:
    case text::VarType::Int64:
    case text::VarType::Boolean:
        sqlite3_result_int64(context, value.AsInt64());
        break;
    case text::VarType::Double:
    case text::VarType::Currency:
    case text::VarType::DateTime:
        sqlite3_result_double(context, value.AsFloat());
        break;
    case text::VarType::String: {
        const std::string text = value.AsString();
        if (text.empty())
            sqlite3_result_null(context);
        else
            sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// Must run for each connection, since SQLite keeps functions per connection. The session is stored
// as a bare pointer with no destructor callback, so it must outlive the use of these functions on
// db.
void RegisterFunctions(sqlite3* db, Session& session)
{
    RegisterColumnFits(db);
    for (const Entry& entry : kFunctions) {
        const int flags = SQLITE_UTF8 | (entry.deterministic ? SQLITE_DETERMINISTIC : 0);
        // The function itself travels as user data and Dispatch is the callback for all rows, so a
        // new plain function needs no more than a row in kFunctions.
        sqlite3_create_function_v2(db, entry.name, entry.args, flags, reinterpret_cast<void*>(entry.function),
                                   Dispatch, nullptr, nullptr, nullptr);
    }
    struct Own {
        const char* name;
        int args;
        void (*function)(sqlite3_context*, int, sqlite3_value**);
    };
    const Own own[] = {{"ora_sysdate", 0, Sysdate}, {"ora_user", 0, User},        {"ora_uid", 0, Uid},
                       {"ora_sessiontimezone", 0, SessionTimeZone},
                       {"ora_nextval", 1, Nextval}, {"ora_currval", 1, Currval}, {"ora_call", -1, CallRoutine}};
    // These are registered without SQLITE_DETERMINISTIC, because their results depend on the
    // session or the time; otherwise SQLite could evaluate ora_nextval once and reuse the number
    // for every row.
    for (const Own& o : own)
        sqlite3_create_function_v2(db, o.name, o.args, SQLITE_UTF8, &session, o.function, nullptr, nullptr, nullptr);
    RegisterNumberFunctions(db);
    RegisterXmlFunctions(db);
}

}
