/*
 * Lets a web page play the user of the application's forms. Requests arrive as JSON from other
 * threads and wait in a queue; the UI thread takes one per Turn, applies it to the live controls
 * and normally answers with a snapshot of forms, boxes and notices. Dialogs, previews and modal
 * steps run further Turns from inside the action that opened them. Each Turn first answers the
 * requests already taken, so the page sees a new box while its opener is still running. The mutex
 * guards the queue, the stop flag and the replies.
 */
#include "platform/web/WebDriver.h"

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/text/EditMask.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string_view>

namespace platform::web {

using nlohmann::json;
using namespace platform::ui;

namespace {

// The characters of a UTF-8 text, one string each.
std::vector<std::string> Utf8Chars(const std::string& text)
{
    // A stray continuation byte counts as a character of one byte, and substr cuts a sequence that
    // the end of the text breaks off, so the loop keeps advancing and does not read past the end.
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        chars.push_back(text.substr(i, length));
        i += length;
    }
    return chars;
}

// The page sends the whole box, mask text included ("12/0_/____", a key typed after the
// blanks: "1_/__/____5"): what the user typed is what the mask takes of it, in order, each
// character checked as the edit will type it, blanks and out-of-place literals left out.
std::string TypedThroughMask(const text::EditMask& mask, const std::string& shown)
{
    // The accepted text is typed again from the blank mask with each candidate added, so a
    // character is judged at the position it would really take. A refused one is dropped and the
    // next is tried for the same position.
    const std::string blank(1, mask.Blank());
    std::string typed;
    for (const std::string& c : Utf8Chars(shown))
        if (c != " " && c != blank && mask.Type(mask.BlankText(), typed + c))
            typed += c;
    return typed;
}

// Where the next key goes in a mask text, in characters: after the last filled position
// and the literals that follow it, as the edit types.
int MaskCaret(const text::EditMask& mask, const std::string& shown)
{
    // With the blank text "__/__/____" and "12/__/____" shown, the last differing cell is 1, so
    // caret becomes 2; position 2 holds the literal "/", which the second loop steps over to give
    // 3. An untouched mask gives its first blank, a full one the length of the text.
    const std::vector<std::string> blanks = Utf8Chars(mask.BlankText());
    const std::vector<std::string> cells = Utf8Chars(shown);
    const std::string blank(1, mask.Blank());
    std::size_t caret = 0;
    for (std::size_t i = 0; i < std::min(blanks.size(), cells.size()); ++i)
        if (cells[i] != blanks[i])
            caret = i + 1;
    while (caret < blanks.size() && blanks[caret] != blank)
        ++caret;
    return static_cast<int>(caret);
}

// Sent to waiting requests as an error, and thrown as a DriverError from the loops that wait for
// the user.
const char* const stopped_text = "O talvo-host encerrou esta interface.";

// The offered files the page can still fetch; older ones are forgotten.
constexpr std::size_t kOfferedKept = 20;

// What a tab may show of an offered file: PDFs, plain texts and pictures. Anything else (a page, a
// spreadsheet, XML) is downloaded, so that no file runs script in the page's origin.
const char* ShownType(const std::filesystem::path& file)
{
    // Lower-cased before the comparison, so "FOTO.JPG" is shown as a picture just like "foto.jpg".
    std::string extension = file.extension().string();
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF, and a plain char can be negative for a byte outside ASCII.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const std::pair<const char*, const char*> shown[] = {
        {".pdf", "application/pdf"}, {".txt", "text/plain; charset=utf-8"}, {".png", "image/png"},
        {".jpg", "image/jpeg"},      {".jpeg", "image/jpeg"},
    };
    // The extension has to match as a whole, so a name without one, or one ending in ".html",
    // falls through to the download type.
    for (const auto& [ext, type] : shown)
        if (extension == ext)
            return type;
    return "application/octet-stream";
}

// The ids of the components shown, in the order they were first shown. A freed
// component's id is never given again: the page may still show it while a new
// component takes its memory. UI thread only.
class Identities {
public:
    std::string Of(const Component* c)
    {
        // The first request for a component numbers it and ties a link to it whose callback drops
        // the entry, so that the same address can be numbered afresh when another component gets
        // it.
        auto found = ids_.find(c);
        if (found == ids_.end()) {
            auto link = std::make_unique<ComponentLink<Component>>([this, c] { ids_.erase(c); });
            *link = const_cast<Component*>(c);
            found = ids_.emplace(c, Entry{++last_, std::move(link)}).first;
        }
        return "c" + std::to_string(found->second.serial);
    }

private:
    struct Entry {
        std::uint64_t serial;
        std::unique_ptr<ComponentLink<Component>> freed;
    };
    std::map<const Component*, Entry> ids_;
    // Only rises: the first component is "c1", and a serial whose entry was erased is not handed
    // out a second time.
    std::uint64_t last_ = 0;
};

// Hands out ids from one table shared by the whole process, so the numbering goes on across driver
// objects instead of starting again at "c1".
std::string Id(const Component* c)
{
    // Never destroyed: components may outlive any static.
    static Identities& ids = *new Identities;
    return ids.Of(c);
}

std::string Css(TColor color)
{
    // The named colours are compared on all 32 bits before anything is masked off. A colour that
    // matches none of them is read from its low 24 bits, whatever its high byte holds.
    switch (static_cast<std::uint32_t>(color)) {
    case static_cast<std::uint32_t>(clMenu): return "#f0f0f0";
    case static_cast<std::uint32_t>(clWindow): return "#ffffff";
    case static_cast<std::uint32_t>(clWindowText): return "#000000";
    case static_cast<std::uint32_t>(clBtnFace): return "#f0f0f0";
    case static_cast<std::uint32_t>(clInfoBk): return "#ffffe1";
    case static_cast<std::uint32_t>(clInactiveBorder): return "#f4f7fc";
    case static_cast<std::uint32_t>(clHighlight): return "#0a246a";
    case static_cast<std::uint32_t>(clHighlightText): return "#ffffff";
    default: break;
    }
    // The lowest byte is red and the highest of the three is blue, while the web notation starts
    // with red: 0x0000FF comes out as "#ff0000" and 0xFF8000 as "#0080ff".
    const auto c = static_cast<std::uint32_t>(color) & 0xFFFFFFu;
    static const char digits[] = "0123456789abcdef";
    std::string out = "#";
    for (std::uint32_t byte : {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF}) {
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    return out;
}

std::string Base64(const std::vector<unsigned char>& bytes)
{
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Each group of up to three bytes becomes four characters: for 4 bytes this reserves (4 + 2) /
    // 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Up to three bytes are packed into 24 bits and read out six at a time, missing bytes
        // counting as zero. A lone 'M' (0x4D) gives n = 0x4D0000, so the table indexes 19 and 16
        // and then two pads: "TQ==".
        std::uint32_t n = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? table[n & 63] : '=';
    }
    return out;
}

// A data URL for a picture, by its first bytes; empty when the format is unknown.
std::string PictureUrl(const std::vector<unsigned char>& bytes)
{
    auto starts = [&](std::initializer_list<unsigned char> magic) {
        // The length is tested first, as std::equal would otherwise read past the end of data
        // shorter than the signature.
        return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
    };
    const char* type = starts({0x89, 'P', 'N', 'G'}) ? "image/png"
                     : starts({0xFF, 0xD8}) ? "image/jpeg"
                     : starts({'B', 'M'}) ? "image/bmp"
                     : nullptr;
    return type ? std::string("data:") + type + ";base64," + Base64(bytes) : std::string();
}

const char* AlignName(AlignMode a)
{
    switch (a) {
    case AlignMode::Top: return "top";
    case AlignMode::Bottom: return "bottom";
    case AlignMode::Left: return "left";
    case AlignMode::Right: return "right";
    case AlignMode::Client: return "client";
    case AlignMode::None: break;
    }
    return "none";
}

const char* TextAlignName(TextAlign a)
{
    return a == TextAlign::Right ? "right" : a == TextAlign::Center ? "center" : "left";
}

const char* EditorName(EditKind kind)
{
    switch (kind) {
    case EditKind::ButtonEdit: return "button";
    case EditKind::ComboBox: return "combo";
    case EditKind::CheckBox: return "check";
    case EditKind::Currency: return "currency";
    case EditKind::Text: break;
    }
    return "text";
}

const char* SortName(SortOrder order)
{
    return order == SortOrder::Ascending ? "asc" : order == SortOrder::Descending ? "desc" : "";
}

// A JSON text written as it goes: members separated by commas, strings escaped as JSON has them, a
// byte that does not belong to well-formed UTF-8 written as U+FFFD.
class JsonText {
public:
    // Nothing here checks the nesting: each Object or Array opened needs its own closing call, and
    // a Key must be followed by exactly one value, which may itself be an object or array.
    JsonText& Object() { return Open('{'); }
    JsonText& EndObject() { return Close('}'); }
    JsonText& Array() { return Open('['); }
    JsonText& EndArray() { return Close(']'); }

    JsonText& Key(std::string_view name)
    {
        Separate();
        Quoted(name);
        out_ += ':';
        return *this;
    }

    template <class T> JsonText& Field(std::string_view name, const T& value)
    {
        Key(name);
        return Value(value);
    }

    JsonText& Value(std::string_view text)
    {
        Separate();
        Quoted(text);
        return *this;
    }
    // Without this overload a char pointer would convert to bool, a built-in conversion that wins
    // over the one to string_view, and the text would be written as true.
    JsonText& Value(const char* text) { return Value(std::string_view(text)); }
    JsonText& Value(const std::string& text) { return Value(std::string_view(text)); }
    // Not being a template, this one is preferred for a bool over the integral template below, so
    // flags come out as true and false.
    JsonText& Value(bool flag) { return Raw(flag ? "true" : "false"); }
    JsonText& Value(std::nullptr_t) { return Raw("null"); }

    template <std::integral T> JsonText& Value(T number)
    {
        // The longest 64-bit number, -9223372036854775808, takes 20 characters, so to_chars has
        // room and its error code need not be looked at. It writes no terminator, hence the length
        // worked out from the end pointer.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        return Raw(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }

    template <class T> JsonText& Value(const std::vector<T>& list)
    {
        Array();
        for (const auto& item : list)
            Value(item);
        return EndArray();
    }

    // A value already written as JSON.
    JsonText& Raw(std::string_view json)
    {
        Separate();
        out_ += json;
        return *this;
    }

    // Moves the text out, so the writer is used up by this call.
    std::string Written() { return std::move(out_); }

private:
    JsonText& Open(char bracket)
    {
        Separate();
        out_ += bracket;
        return *this;
    }

    JsonText& Close(char bracket)
    {
        out_ += bracket;
        return *this;
    }

    // A comma before any value but the first of its object or array and the one after a key.
    void Separate()
    {
        // Looking at the last character is enough: a finished value ends in a quote, a closing
        // bracket, a digit or a letter, and a colon or bracket inside a string is still followed
        // by its closing quote.
        if (!out_.empty() && out_.back() != '{' && out_.back() != '[' && out_.back() != ':')
            out_ += ',';
    }

    void Quoted(std::string_view text)
    {
        out_ += '"';
        // Marks the start of the run not yet copied, so ordinary characters are appended in one
        // piece. For a"b the run a is copied when i is 1, the quote goes out escaped, plain moves
        // to 2 and the final append copies b.
        std::size_t plain = 0;
        for (std::size_t i = 0; i < text.size();) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
                ++i;
                continue;
            }
            out_.append(text, plain, i - plain);
            i = c >= 0x80 ? Utf8(text, i) : Escaped(text, i);
            plain = i;
        }
        out_.append(text, plain);
        out_ += '"';
    }

    std::size_t Escaped(std::string_view text, std::size_t at)
    {
        static const char hex[] = "0123456789abcdef";
        const auto c = static_cast<unsigned char>(text[at]);
        switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\b': out_ += "\\b"; break;
        case '\f': out_ += "\\f"; break;
        case '\n': out_ += "\\n"; break;
        case '\r': out_ += "\\r"; break;
        case '\t': out_ += "\\t"; break;
        default:
            out_ += "\\u00";
            out_ += hex[c >> 4];
            out_ += hex[c & 0xF];
        }
        return at + 1;
    }

    // Copies the character at `at` when it is well-formed UTF-8, else writes U+FFFD for the bytes read up
    // to the first one out of place, which then starts the next character. Returns where that one starts.
    std::size_t Utf8(std::string_view text, std::size_t at)
    {
        const platform::text::Utf8Char c = platform::text::Utf8CharAt(text, at);
        if (c.wellFormed)
            out_.append(text, at, c.length);
        else
            out_ += "\xEF\xBF\xBD";
        return at + c.length;
    }

    std::string out_;
};

// The fields of a cell's style, in the object open.
void Style(JsonText& w, const CellStyle& style)
{
    w.Field("background", Css(style.Color)).Field("color", Css(style.TextColor)).Field("bold", style.Bold)
        .Field("strike", style.StrikeOut);
}

void StyleObject(JsonText& w, const CellStyle& style)
{
    w.Object();
    Style(w, style);
    w.EndObject();
}

void Font(JsonText& w, const TFont& f)
{
    w.Object().Field("name", f.Name).Field("size", f.Size).Field("color", Css(f.Color)).Field("bold", f.Bold)
        .Field("italic", f.Italic).Field("underline", f.Underline).Field("strike", f.StrikeOut).EndObject();
}

void MenuItems(JsonText& w, const MenuItem& parent)
{
    w.Array();
    for (const MenuItem* item : parent.Items()) {
        // An invisible item is left out together with its whole submenu, since the recursion below
        // is not reached for it.
        if (!item->Visible)
            continue;
        w.Object().Field("id", Id(item)).Field("name", item->Name()).Field("caption", item->Caption)
            .Field("line", item->IsLine()).Field("enabled", item->Enabled).Field("checked", item->Checked)
            .Field("shortcut", ShortCutToText(item->ShortCut)).Key("items");
        MenuItems(w, *item);
        w.EndObject();
    }
    w.EndArray();
}

// Whether a component is in the tree of this root (ownership or parent tree).
bool Contains(const Component* root, const Component* wanted)
{
    // Only addresses are compared and wanted is never read through, so the search also works for a
    // pointer whose object may be gone. Apply relies on this after a key down.
    if (root == wanted)
        return true;
    for (const Component* owned : root->Components())
        if (Contains(owned, wanted))
            return true;
    // A child that root owns was already visited in the loop above; one owned by another component
    // is met here only as a child.
    if (const auto* control = dynamic_cast<const Control*>(root))
        for (const Control* child : control->Controls())
            if (child->Owner() != root && Contains(child, wanted))
                return true;
    if (const auto* menu = dynamic_cast<const Menu*>(root))
        return Contains(&menu->Items(), wanted);
    if (const auto* item = dynamic_cast<const MenuItem*>(root))
        for (const MenuItem* sub : item->Items())
            if (sub->Owner() != root && Contains(sub, wanted))
                return true;
    return false;
}

// Writes the forms of one snapshot into a JsonText it does not own. The page choices and the
// cached grid rows belong to the driver and outlast this object, while seen_ starts empty for each
// state and tells Prune what was written.
class StateWriter {
public:
    StateWriter(JsonText& w, std::map<const Component*, int>& pages, std::map<const Component*, GridRows>& rows)
        : w_(w), pages_(pages), rows_(rows)
    {
    }

    void FormState(const Form& form)
    {
        // Base leaves the form's object open with all its controls already inside, so the form's
        // own fields follow here and the object is closed at the end.
        Base(form, "form");
        w_.Field("modal", form.Modal()).Field("active", form.Active()).Field("keyPreview", form.KeyPreview)
            .Field("border", static_cast<int>(form.BorderStyle))
            .Field("centered", form.Position == FormPosition::ScreenCenter || form.Position == FormPosition::DesktopCenter ||
                                   form.Position == FormPosition::MainFormCenter ||
                                   form.Position == FormPosition::OwnerFormCenter)
            .Field("activeControl", form.ActiveControl() ? Id(form.ActiveControl()) : std::string())
            .Key("menu");
        if (form.Menu)
            MenuItems(w_, form.Menu->Items());
        else
            w_.Array().EndArray();
        w_.EndObject();
    }

    // Forgets the grids this state did not show.
    void Prune()
    {
        // Must run after all forms are written, when seen_ is complete. A grid on a closed form,
        // or a view that is no longer active, loses its chosen page here and later starts again at
        // the page of its focused row.
        std::erase_if(pages_, [&](const auto& entry) { return !seen_.count(entry.first); });
        std::erase_if(rows_, [&](const auto& entry) { return !seen_.count(entry.first); });
    }

private:
    // Opens the control's object with what every control has; the caller adds its own and closes it.
    void Base(const Control& c, const char* kind) { Base(c, kind, c.Caption); }

    void Base(const Control& c, const char* kind, const std::string& caption)
    {
        // Children are written depth first inside the parent's object, through ControlState, which
        // closes each one. Hidden controls are written too, with visible set to false.
        w_.Object().Field("id", Id(&c)).Field("kind", kind).Field("class", c.ClassName()).Field("name", c.Name())
            .Field("left", c.Left).Field("top", c.Top).Field("width", c.Width).Field("height", c.Height)
            .Field("align", AlignName(c.Align)).Field("visible", c.Visible).Field("enabled", c.Enabled)
            .Field("caption", caption).Field("hint", c.ShowHint ? c.Hint : std::string())
            .Field("color", Css(c.Color)).Field("tabStop", c.TabStop).Field("windowed", c.IsWindowed())
            .Field("focused", c.Focused()).Key("font");
        Font(w_, c.Font);
        if (c.Popup) {
            w_.Key("popup");
            MenuItems(w_, c.Popup->Items());
        }
        w_.Key("children").Array();
        for (const Control* child : c.Controls())
            ControlState(*child);
        w_.EndArray();
    }

    void Edit(const CustomEdit& e, const char* kind)
    {
        Base(e, kind);
        const auto* masked = dynamic_cast<const CustomMaskEdit*>(&e);
        // A masked edit sends its text with literals and blanks, the form in which
        // TypedThroughMask expects it back.
        const std::string shown = masked && masked->IsMasked() ? masked->EditText() : e.Text();
        // The content of a password edit stays out of the state: the page gets an empty text and
        // the password flag.
        w_.Field("text", e.PasswordChar ? std::string() : shown).Field("password", e.PasswordChar != 0)
            .Field("readOnly", e.ReadOnly).Field("maxLength", e.MaxLength)
            .Field("charCase", e.CharCase == EditCharCase::UpperCase   ? "upper"
                               : e.CharCase == EditCharCase::LowerCase ? "lower"
                                                                       : "normal")
            .Field("borderless", e.BorderStyle == BorderStyle::None);
        if (masked)
            w_.Field("mask", masked->MaskInForce());
        if (masked && masked->IsMasked())
            w_.Field("caret", MaskCaret(text::EditMask(masked->MaskInForce()), shown));
        if (const auto* num = dynamic_cast<const NumEdit*>(&e))
            w_.Field("textAlign", TextAlignName(num->Alignment));
    }

    void Items(const ItemsControl& list, const char* kind)
    {
        Base(list, kind);
        w_.Field("items", list.Items).Field("itemIndex", list.ItemIndex());
    }

    void Grid(const DBGrid& grid)
    {
        // Marks the grid as present, so that Prune keeps its page and its cached rows.
        seen_.insert(&grid);
        Base(grid, "grid");
        w_.Key("columns").Array();
        for (const auto& c : grid.VisibleColumns())
            w_.Object().Field("title", c.Title).Field("field", c.FieldName).Field("width", c.Width)
                .Field("align", TextAlignName(c.Alignment)).Field("color", Css(c.Color))
                .Field("buttonHint", c.ButtonHint).EndObject();
        w_.EndArray().Field("multiSelect", grid.MultiSelect).Field("readOnly", grid.ReadOnly)
            .Field("selectedIndex", grid.SelectedIndex()).Field("titleClick", static_cast<bool>(grid.OnTitleClick));
        db::Dataset* dataset = grid.DataSet();
        // A missing or closed dataset counts as 0 records at position 0, which Page turns into a
        // single empty page.
        const bool open = dataset && dataset->Active();
        const int count = open ? dataset->RecordCount() : 0;
        const int rec_no = open ? dataset->RecNo() : 0;
        // Record numbers start at 1 and Page wants an index from 0, hence the subtraction.
        const int page = Page(&grid, count, rec_no - 1);
        w_.Field("recNo", rec_no).Field("recordCount", count);
        // Refers to what the last state left in the driver. The branches below replace rows and
        // footer together, replace the rows alone, or clear both.
        GridRows& cached = rows_[&grid];
        auto& drawn = const_cast<DBGrid&>(grid);
        // Moving through rows would post a pending edit: while one is open the rows are
        // read where they stand, the current row live, and the footer stays the one read last.
        if (open && dataset->State() == db::DatasetState::Browse) {
            cached = {PageRows(drawn, *dataset, page), Footer(grid)};
        } else if (open) {
            cached.rows = RowsInPlace(drawn, *dataset, page);
            // The row being edited is written from the fields as they stand and put in place of
            // the one RowsInPlace read. When no row of this page has its number, it is added after
            // them.
            JsonText live;
            live.Object().Field("recNo", rec_no).Key("cells");
            Cells(live, grid, *dataset);
            live.Field("color", Css(grid.Color)).Field("selected", false).Field("editing", true).EndObject();
            auto at = std::find_if(cached.rows.begin(), cached.rows.end(), [&](const auto& r) { return r.recNo == rec_no; });
            if (at != cached.rows.end())
                at->text = live.Written();
            else
                cached.rows.push_back({rec_no, live.Written()});
        } else {
            cached = {};
        }
        w_.Key("rows").Array();
        for (const auto& row : cached.rows)
            w_.Raw(row.text);
        w_.EndArray().Key("footer").Raw(cached.footer);
    }

    // The page of rows shown: the one the page chose, else the one holding the focused row.
    int Page(const Component* key, int count, int focused_row)
    {
        // Rounds up: if a page had 50 rows, 120 rows would need (120 + 49) / 50 = 3 pages, and the
        // row with index 70 would be on page 1, counted from 0. No rows still make one page.
        const int pages = std::max(1, (count + WebDriver::kGridPageRows - 1) / WebDriver::kGridPageRows);
        auto stored = pages_.find(key);
        // The clamp covers a chosen page that has come to lie past the end because rows were
        // removed or filtered out.
        const int page = std::clamp(stored != pages_.end() ? stored->second : std::max(0, focused_row) / WebDriver::kGridPageRows,
                                    0, pages - 1);
        w_.Field("page", page).Field("pages", pages).Field("pageRows", WebDriver::kGridPageRows);
        return page;
    }

    // The grid component shows its active view; pages count group rows too.
    void ComponentGrid(const CxGrid& grid)
    {
        Base(grid, "cxgrid");
        w_.Field("readOnly", grid.ReadOnly).Key("view");
        CxGridDBTableView* view = grid.ActiveView();
        // The key "view" is already written, so a grid without an active view must still write a
        // value for it.
        if (!view) {
            w_.Value(nullptr);
            return;
        }
        // The chosen page is kept per view and not per grid, so it is the view that is marked as
        // seen.
        seen_.insert(view);
        View(*view);
    }

    void View(CxGridDBTableView& view)
    {
        const auto shown = view.VisibleColumns();
        // Gives a column's position among those shown. A hidden or null column gives shown.size(),
        // one past the last position; the summaries test for that, while the focused and edited
        // column are sent as they come out.
        auto place = [&](const CxGridDBColumn* column) {
            return static_cast<int>(std::find(shown.begin(), shown.end(), column) - shown.begin());
        };
        w_.Object().Field("name", view.Name()).Key("columns").Array();
        for (const CxGridDBColumn* c : shown) {
            const EditProperties& p = c->Properties;
            // The member typing is narrower than editable: a column whose editor is read-only can
            // still open it, but takes no keyed text.
            w_.Object().Field("name", c->Name()).Field("title", c->Caption).Field("field", c->FieldName)
                .Field("width", c->Width).Field("align", TextAlignName(p.Alignment))
                .Field("headerAlign", TextAlignName(c->HeaderAlignment)).Field("editor", EditorName(p.Kind))
                .Field("items", p.Items).Field("buttons", p.Buttons).Field("buttonHints", p.ButtonHints)
                .Field("editable", view.CanEdit(*c)).Field("typing", view.CanEdit(*c) && !p.ReadOnly)
                .Field("sort", SortName(c->SortOrder())).Key("header");
            StyleObject(w_, c->Header);
            w_.EndObject();
        }
        w_.EndArray().Field("multiSelect", view.MultiSelect).Field("showHeader", view.ShowHeader)
            .Field("showFooter", view.ShowFooter).Key("bands").Array();
        // A plain table view leaves the bands empty. A band that is invisible or has no columns is
        // skipped, yet b keeps counting, since BandColumns takes the index within Bands.
        if (const auto* banded = dynamic_cast<const CxGridDBBandedTableView*>(&view))
            for (size_t b = 0; b < banded->Bands.size(); ++b) {
                const CxGridBand& band = banded->Bands[b];
                const auto under = banded->BandColumns(static_cast<int>(b));
                if (!band.Visible || under.empty())
                    continue;
                w_.Object().Field("caption", band.Caption).Field("span", under.size()).Field("width", band.Width)
                    .Key("header");
                StyleObject(w_, band.Header);
                w_.EndObject();
            }
        w_.EndArray();
        // Rows holds the group headings as well as the records, and the pages count these rows. A
        // row's Record is an index into records, not a record number.
        const auto& rows = view.Rows();
        const auto& records = view.Records();
        const int rec_no = view.FocusedRecNo();
        const int count = static_cast<int>(rows.size());
        const int page = Page(&view, count, view.RowOfRecNo(rec_no));
        w_.Key("rows").Array();
        // Only the rows of the current page are written, and the last page is cut off at count.
        const int end = std::min(count, (page + 1) * WebDriver::kGridPageRows);
        for (int i = page * WebDriver::kGridPageRows; i < end; ++i) {
            const ViewRow& row = rows[static_cast<size_t>(i)];
            if (row.Group) {
                // One slot for each shown column. Two summaries of the same column share its slot,
                // "10" and "2" giving "10 2", and a summary whose column is hidden is dropped.
                std::vector<std::string> summaries(shown.size());
                for (size_t n = 0; n < view.DefaultGroupSummaryItems.size() && n < row.Summaries.size(); ++n) {
                    const int at = place(view.DefaultGroupSummaryItems[n].Column);
                    if (at < static_cast<int>(shown.size())) {
                        std::string& text = summaries[static_cast<size_t>(at)];
                        text += (text.empty() ? "" : " ") + row.Summaries[n];
                    }
                }
                w_.Object().Field("group", true).Field("level", row.Level).Field("text", row.Text)
                    .Field("summaries", summaries).EndObject();
                continue;
            }
            const ViewRecord& record = records[static_cast<size_t>(row.Record)];
            w_.Object().Field("recNo", record.RecNo).Field("key", record.Bookmark).Field("level", row.Level)
                .Key("cells").Array();
            for (CxGridDBColumn* c : shown) {
                w_.Object();
                Style(w_, view.CellStyleOf(record, *c));
                // Texts is indexed by the column's own index and not by its place in shown, which
                // skips the hidden columns.
                w_.Field("text", record.Texts[static_cast<size_t>(c->Index())]);
                // Written only where a button column hides its buttons for this record, so a cell
                // without this member is one that shows them.
                if (c->Properties.Kind == EditKind::ButtonEdit && !c->ButtonsShown(record))
                    w_.Field("buttons", false);
                w_.EndObject();
            }
            w_.EndArray().Field("selected", view.MultiSelect && view.RecordSelected(record.Bookmark)).EndObject();
        }
        w_.EndArray().Field("recNo", rec_no).Field("recordCount", records.size())
            .Field("focusedColumn", place(view.FocusedColumn())).Key("footer").Array();
        // With the footer off the array stays empty; otherwise it has one text for each shown
        // column, in the same order.
        if (view.ShowFooter)
            for (const CxGridDBColumn* c : shown)
                w_.Value(view.FooterText(*c));
        w_.EndArray().Key("editing");
        // While no cell is being edited the key still needs a value, so null is written instead of
        // an object.
        if (CellEditor* editor = view.Editor())
            w_.Object().Field("recNo", view.EditingRecNo()).Field("column", place(&editor->Column))
                .Field("text", text::VarToStr(editor->EditValue)).Field("error", view.EditError()).EndObject();
        else
            w_.Value(nullptr);
        w_.EndObject();
    }

    static void Cells(JsonText& w, const DBGrid& grid, db::Dataset& dataset)
    {
        w.Array();
        for (const auto& c : grid.VisibleColumns()) {
            // A column whose field the dataset lacks gets an empty text, which keeps the cells
            // aligned with the columns.
            db::Field* field = dataset.FindField(c.FieldName);
            w.Value(field ? c.CellText(*field) : std::string());
        }
        w.EndArray();
    }

    // The columns whose cell of the current row shows its button.
    static void Buttons(JsonText& w, const DBGrid& grid, db::Dataset& dataset)
    {
        w.Array();
        const auto shown = grid.VisibleColumns();
        // The positions count visible columns only, the same numbering as the columns and cells
        // written for the grid.
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i].ButtonShownOn(dataset))
                w.Value(i);
        w.EndArray();
    }

    static std::vector<GridRows::Row> PageRows(DBGrid& grid, db::Dataset& dataset, int page)
    {
        std::vector<GridRows::Row> rows;
        // Record numbers start at 1: with 50 rows to a page, page 2 would begin at 2 * 50 + 1 =
        // 101.
        const int first = page * WebDriver::kGridPageRows + 1;
        // Also ends the call for an empty dataset, where first is 1 and the record count 0.
        if (first > dataset.RecordCount())
            return rows;
        // Remembered before the walk, since reading the page moves the dataset from row to row.
        const db::Bookmark saved = dataset.GetBookmark();
        // Taken before the walk as well, because RowOf compares it with each row's number to find
        // the one drawn as current.
        const int current = dataset.RecNo();
        dataset.DisableControls();
        // Called on both ways out, the normal one and the exception, so that DisableControls gets
        // its matching EnableControls. The dataset goes back to its old row only if the bookmark
        // is still valid.
        auto restore = [&] {
            if (saved && dataset.BookmarkValid(saved))
                dataset.GotoBookmark(saved);
            dataset.EnableControls();
        };
        try {
            dataset.SetRecNo(first);
            for (int n = 0; n < WebDriver::kGridPageRows && !dataset.Eof(); ++n, dataset.Next())
                rows.push_back({first + n, RowOf(grid, dataset, first + n, dataset.GetBookmark(), current)});
        } catch (...) {
            restore();
            throw;
        }
        restore();
        return rows;
    }

    // The page's rows read without moving the dataset.
    static std::vector<GridRows::Row> RowsInPlace(DBGrid& grid, db::Dataset& dataset, int page)
    {
        std::vector<GridRows::Row> rows;
        const int first = page * WebDriver::kGridPageRows + 1;
        // The last number is the smaller of the page's end and the record count, so for an empty
        // dataset the loop from 1 to 0 does not run.
        const int last = std::min(dataset.RecordCount(), first + WebDriver::kGridPageRows - 1);
        const int current = dataset.RecNo();
        // RowOf reads the dataset's fields, so it has to run inside the callback that ReadRow
        // calls for the row.
        for (int rec_no = first; rec_no <= last; ++rec_no)
            dataset.ReadRow(rec_no, [&](db::Bookmark row) {
                rows.push_back({rec_no, RowOf(grid, dataset, rec_no, row, current)});
            });
        return rows;
    }

    // A row as the fields show it now, in the selection colours where it is drawn selected.
    static std::string RowOf(DBGrid& grid, db::Dataset& dataset, int rec_no, db::Bookmark row, int current)
    {
        // The style takes into account whether the row is current, through DrawnSelected; the
        // member "selected" below speaks of multiple selection only.
        const RowStyle style = grid.StyleOf(dataset, grid.DrawnSelected(rec_no == current, row));
        JsonText w;
        w.Object().Field("recNo", rec_no).Field("key", row).Key("cells");
        Cells(w, grid, dataset);
        w.Field("color", Css(style.Color)).Field("textColor", Css(style.TextColor)).Field("bold", style.Bold)
            .Field("selected", grid.MultiSelect && grid.RowSelected(row)).Key("buttons");
        Buttons(w, grid, dataset);
        return w.EndObject().Written();
    }

    static std::string Footer(const DBGrid& grid)
    {
        JsonText w;
        w.Array();
        if (!grid.Footer.empty())
            for (const auto& c : grid.VisibleColumns()) {
                std::string text;
                // The last footer item naming the column wins. A column without one gets an empty
                // text, so the texts stay in step with the columns.
                for (size_t i = 0; i < grid.Footer.size(); ++i)
                    if (grid.Footer[i].FieldName == c.FieldName)
                        text = grid.FooterText(i);
                w.Value(text);
            }
        return w.EndArray().Written();
    }

    // Data-aware combos: the field they write; a lookup also its key. Whether that field is read-only.
    bool DataAware(const CustomComboBox& combo)
    {
        // Stays null for a combo that is not data-aware, which then gets no dataField and is not
        // made read-only on this account.
        const FieldDataLink* link = nullptr;
        if (const auto* lookup = dynamic_cast<const DBLookupComboBox*>(&combo)) {
            link = &lookup->DataLink;
            const text::Variant key = lookup->KeyValue();
            w_.Field("lookup", true).Field("keyValue", key.IsNull() || key.IsEmpty() ? std::string() : key.AsString());
        } else if (const auto* bound = dynamic_cast<const DBComboBox*>(&combo)) {
            link = &bound->DataLink;
        }
        if (!link)
            return false;
        w_.Field("dataField", link->FieldName());
        // Whether the field is read-only is asked only when the link has a data source.
        return link->DataSource() && link->ReadOnlyField();
    }

    void ControlState(const Control& c)
    {
        Members(c);
        w_.EndObject();
    }

    // The control's object, left open.
    void Members(const Control& c)
    {
        // The first cast that fits decides the kind, so a derived class has to be tested before
        // its base: NumEdit and DateEdit are CustomEdits and would otherwise be sent as a plain
        // "edit". Each branch calls Base once, directly or through a helper, and leaves the object
        // open for ControlState to close.
        if (const auto* grid = dynamic_cast<const DBGrid*>(&c))
            return Grid(*grid);
        if (const auto* grid = dynamic_cast<const CxGrid*>(&c))
            return ComponentGrid(*grid);
        if (const auto* list = dynamic_cast<const CheckListBox*>(&c)) {
            Items(*list, "checklist");
            w_.Key("checked").Array();
            for (int i = 0; i < static_cast<int>(list->Items.size()); ++i)
                w_.Value(list->Checked(i));
            w_.EndArray();
            return;
        }
        if (const auto* list = dynamic_cast<const ListBox*>(&c)) {
            Items(*list, "listbox");
            w_.Key("selected").Array();
            for (int i = 0; i < static_cast<int>(list->Items.size()); ++i)
                w_.Value(list->Selected(i));
            w_.EndArray().Field("multiSelect", list->MultiSelect);
            return;
        }
        if (const auto* combo = dynamic_cast<const CustomComboBox*>(&c)) {
            Items(*combo, "combo");
            w_.Field("text", combo->Text()).Field("list", combo->Style == ComboStyle::DropDownList);
            // Called for the fields it writes as well as for its result, so it is kept out of the
            // expression below, where a read-only combo would skip it.
            const bool read_only_field = DataAware(*combo);
            w_.Field("readOnly", combo->ReadOnly || read_only_field);
            return;
        }
        if (const auto* group = dynamic_cast<const CustomRadioGroup*>(&c)) {
            Items(*group, "radiogroup");
            w_.Field("columns", group->Columns);
            if (const auto* bound = dynamic_cast<const DBRadioGroup*>(group)) {
                // Lists positions and not texts. Apply refuses the same items if one of them is
                // picked all the same.
                w_.Key("disabledItems").Array();
                for (int i = 0; i < static_cast<int>(group->Items.size()); ++i)
                    if (!bound->ItemEnabled(i))
                        w_.Value(i);
                w_.EndArray();
            }
            return;
        }
        if (const auto* check = dynamic_cast<const CustomCheckBox*>(&c)) {
            Base(*check, dynamic_cast<const RadioButton*>(&c) ? "radio" : "check");
            w_.Field("checked", check->Checked());
            return;
        }
        if (const auto* rich = dynamic_cast<const RichEdit*>(&c)) {
            Edit(*rich, "rich");
            w_.Key("lines").Array();
            const auto texts = rich->Lines();
            const auto& attributes = rich->Attributes();
            for (std::size_t i = 0; i < texts.size(); ++i) {
                // There may be fewer attributes than lines; a line beyond them gets the default
                // ones.
                const RichEdit::LineAttributes shown = i < attributes.size() ? attributes[i] : RichEdit::LineAttributes{};
                w_.Object().Field("text", texts[i]).Field("color", Css(shown.Color)).Field("bold", shown.Bold).EndObject();
            }
            w_.EndArray();
            return;
        }
        if (const auto* memo = dynamic_cast<const CustomMemo*>(&c)) {
            Edit(*memo, "memo");
            // Indexed by the numeric value of memo->ScrollBars, so the names have to stay in the
            // order of that enumeration.
            static const char* const kScrollBars[] = {"auto", "none", "horizontal", "vertical", "both"};
            w_.Field("wordWrap", memo->WordWrap).Field("scrollBars", kScrollBars[static_cast<int>(memo->ScrollBars)]);
            return;
        }
        if (const auto* date = dynamic_cast<const DateEdit*>(&c))
            return Edit(*date, "date");
        if (const auto* num = dynamic_cast<const NumEdit*>(&c))
            return Edit(*num, "number");
        if (const auto* edit = dynamic_cast<const CustomEdit*>(&c))
            return Edit(*edit, "edit");
        if (const auto* button = dynamic_cast<const Button*>(&c)) {
            Base(*button, "button");
            w_.Field("default", button->Default).Field("cancel", button->Cancel);
            return;
        }
        if (const auto* speed = dynamic_cast<const SpeedButton*>(&c)) {
            Base(*speed, "button");
            w_.Field("flat", speed->Flat).Field("down", speed->Down);
            return;
        }
        if (const auto* label = dynamic_cast<const Label*>(&c)) {
            Base(*label, "label");
            w_.Field("textAlign", TextAlignName(label->Alignment)).Field("wordWrap", label->WordWrap)
                .Field("transparent", label->Transparent);
            return;
        }
        if (const auto* text = dynamic_cast<const DBText*>(&c)) {
            // The caption comes from the bound field and not from the control, and is empty while
            // there is no field.
            db::Field* field = text->DataLink.Field();
            return Base(*text, "label", field ? field->DisplayText() : std::string());
        }
        if (const auto* image = dynamic_cast<const Image*>(&c)) {
            Base(*image, "image");
            w_.Field("src", PictureUrl(image->Picture)).Field("stretch", image->Stretch).Field("center", image->Center);
            return;
        }
        if (const auto* bar = dynamic_cast<const ProgressBar*>(&c)) {
            Base(*bar, "progress");
            w_.Field("min", bar->Min).Field("max", bar->Max).Field("position", bar->Position);
            return;
        }
        if (const auto* status = dynamic_cast<const StatusBar*>(&c)) {
            Base(*status, "status");
            // In simple mode the one text is sent as a list with a single panel, so the page finds
            // the texts in the same member in both modes.
            w_.Field("panels", status->SimplePanel ? std::vector<std::string>{status->SimpleText} : status->Panels);
            return;
        }
        if (const auto* pages = dynamic_cast<const PageControl*>(&c)) {
            Base(*pages, "pages");
            w_.Key("tabs").Array();
            for (const TabSheet* sheet : pages->Pages())
                if (sheet->TabVisible)
                    w_.Object().Field("id", Id(sheet)).Field("caption", sheet->Caption).Field("enabled", sheet->Enabled)
                        .EndObject();
            w_.EndArray().Field("activePage", pages->ActivePage() ? Id(pages->ActivePage()) : std::string());
            return;
        }
        if (const auto* panel = dynamic_cast<const Panel*>(&c)) {
            Base(*panel, "panel");
            w_.Field("textAlign", TextAlignName(panel->Alignment))
                .Field("bevel", panel->BevelOuter == BevelCut::Raised    ? "raised"
                                : panel->BevelOuter == BevelCut::Lowered ? "lowered"
                                                                         : "none");
            return;
        }
        // These kinds need no fields beyond those of Base. A class that none of the tests knows is
        // sent as a panel.
        const char* kind = c.Is<TabSheet>() ? "tab"
                         : c.Is<GroupBox>() ? "group"
                         : c.Is<ToolBar>() ? "toolbar"
                         : c.Is<ScrollBox>() ? "scroll"
                         : c.Is<Bevel>() ? "bevel"
                         : c.Is<Splitter>() ? "splitter"
                         : "panel";
        Base(c, kind);
    }

    JsonText& w_;
    std::map<const Component*, int>& pages_;
    std::map<const Component*, GridRows>& rows_;
    std::set<const Component*> seen_;
};

void BoxButtons(JsonText& w, MsgDlgButtons buttons)
{
    w.Array();
    // Tries each bit from 1 up to mbHelp, so the buttons come out in the order of the enumeration:
    // mbYesNoCancel, 1 + 2 + 8 = 11, gives Yes, No and Cancel.
    for (MsgDlgButtons bit = 1; bit <= mbHelp; bit <<= 1)
        if (buttons & bit)
            w.Object().Field("caption", ButtonNames(bit)).Field("result", ButtonResult(bit)).EndObject();
    w.EndArray();
}

template <class T> T& As(Component* c, const char* what)
{
    // A failed cast becomes a refusal, so an action sent to the wrong kind of control ends in an
    // error message for the page.
    if (auto* typed = dynamic_cast<T*>(c))
        return *typed;
    throw ActionRefused("O componente " + c->Name() + " (" + c->ClassName() + ") não é " + what);
}

CxGridDBTableView& ActiveView(CxGrid& grid)
{
    if (!grid.ActiveView())
        throw ActionRefused("A grade " + grid.Name() + " não mostra nenhuma visão");
    return *grid.ActiveView();
}

ActionRefused UnknownAction(const std::string& type)
{
    return ActionRefused("Ação desconhecida: " + type);
}

// A click on a row of a list replaced since the page drew it (reopened, filtered, rows removed) is dropped.
const char* const kRowGone = "A lista mudou antes do clique: a linha clicada não existe mais. Clique de novo na lista atual.";

// The row the page's click names by its number and its key as drawn: where that row stands now.
int CurrentRow(db::Dataset* dataset, int rec_no, db::Bookmark key)
{
    if (!dataset || !dataset->Active())
        throw ActionRefused(kRowGone);
    const int count = dataset->RecordCount();
    // Compares the bookmark that ReadRow passes for row n with the key; at stays 0 if the callback
    // is not called.
    auto holds = [&](int n) {
        db::Bookmark at = 0;
        dataset->ReadRow(n, [&](db::Bookmark row) { at = row; });
        return at == key;
    };
    // The number as drawn is tried first, which spares the search when nothing has moved. If two
    // rows above row 7 were deleted, row 7 no longer has the key and the loop finds it at 5.
    if (rec_no >= 1 && rec_no <= count && holds(rec_no))
        return rec_no;
    for (int n = 1; n <= count; ++n)
        if (holds(n))
            return n;
    throw ActionRefused(kRowGone);
}

int CurrentRow(CxGridDBTableView& view, int rec_no, db::Bookmark key)
{
    const auto& records = view.Records();
    // The key alone identifies the record, so the result is the number it has now, even if the
    // drawn number has passed to another record.
    const auto at = std::find_if(records.begin(), records.end(), [&](const ViewRecord& r) { return r.Bookmark == key; });
    if (at == records.end())
        throw ActionRefused(kRowGone);
    return rec_no == at->RecNo ? rec_no : at->RecNo;
}

}

WebDriver::WebDriver(Application& app) : app_(app), previous_(app.CurrentDriver())
{
    app_.SetDriver(this);
    // Chosen so that the time elapsed since the base equals the application's clock at this
    // moment: with the clock at 5000 the base lies 5000 ms in the past, and 250 ms later the clock
    // is brought to 5250.
    clock_base_ = std::chrono::steady_clock::now() - std::chrono::milliseconds(app_.Clock());
}

WebDriver::~WebDriver()
{
    // Ends the waits of pending requests first, then the application goes back to the driver it
    // had before.
    Stop();
    app_.SetDriver(previous_);
}

Reply WebDriver::Request(const std::string& action)
{
    // Shared with the queue and the UI thread, because a stop can end this call while they still
    // hold the request.
    auto pending = std::make_shared<Pending>();
    pending->action = action;
    std::unique_lock lock(mutex_);
    // Tested under the same lock that queues the request, so nothing is queued once the stop flag
    // is set.
    if (stopped_)
        return {false, json{{"error", stopped_text}}.dump()};
    queue_.push_back(pending);
    wake_ui_.notify_one();
    // Waiting gives up the lock, which lets the UI thread take the request. The condition is
    // tested again at each wake, since one notification wakes all the waiting requests.
    wake_http_.wait(lock, [&] { return pending->done || stopped_; });
    // The done flag decides, so a reply that was ready when the driver stopped is still returned.
    if (!pending->done)
        return {false, json{{"error", stopped_text}}.dump()};
    return pending->reply;
}

void WebDriver::Stop()
{
    std::lock_guard lock(mutex_);
    // Set under the mutex, so that a thread between testing its condition and going to sleep
    // cannot miss the change.
    stopped_ = true;
    wake_ui_.notify_all();
    wake_http_.notify_all();
}

bool WebDriver::Stopped() const
{
    std::lock_guard lock(mutex_);
    return stopped_;
}

void WebDriver::Run()
{
    // The timeout brings an idle loop round about every 100 ms, which keeps the application's
    // clock moving.
    while (!Stopped())
        Turn(std::chrono::milliseconds(100));
}

void WebDriver::Answer(const std::shared_ptr<Pending>& pending, Reply reply)
{
    std::lock_guard lock(mutex_);
    // The first reply stands; a later one for the same request is dropped.
    if (pending->done)
        return;
    pending->reply = std::move(reply);
    pending->done = true;
    wake_http_.notify_all();
}

void WebDriver::FlushReplies()
{
    // Snapshot empties the notices and offers it reports, so it is taken only when a request is
    // there to receive them.
    if (taken_.empty())
        return;
    // One state serves all the requests taken so far, including those whose actions are still
    // running further up the stack.
    const Reply state = Snapshot();
    for (auto& pending : taken_)
        Answer(pending, state);
    taken_.clear();
}

void WebDriver::AdvanceClock()
{
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clock_base_);
    // The application's clock may be ahead of the elapsed time if something else advanced it. It
    // is then left alone until real time catches up, and is never set back.
    if (now.count() > app_.Clock())
        app_.AdvanceClock(now.count() - app_.Clock());
}

void WebDriver::Turn(std::chrono::milliseconds timeout)
{
    // Answers the requests of earlier turns first. When an action opens a dialog, the dialog's own
    // first Turn comes here while that action is still running, so its request gets the state with
    // the box in it. A simple action is answered by the turn after it.
    FlushReplies();
    std::shared_ptr<Pending> next;
    {
        // The lock ends with this block. The action below may call Turn again from inside a
        // dialog, which would lock the same mutex on the same thread.
        std::unique_lock lock(mutex_);
        wake_ui_.wait_for(lock, timeout, [&] { return stopped_ || !queue_.empty(); });
        if (stopped_)
            return;
        if (!queue_.empty()) {
            next = queue_.front();
            queue_.pop_front();
        }
    }
    // Runs on idle turns too, and before the action, so the action finds the clock at the present
    // time.
    AdvanceClock();
    if (!next)
        return;
    // Listed before the action runs, so that a nested Turn can answer the request.
    taken_.push_back(next);
    try {
        // An empty request is a plain question for the state: nothing is applied and the next
        // flush answers it.
        const json action = next->action.empty() ? json() : Parse(next->action);
        if (action.is_object() && action.contains("type") && action["type"] == "file") {
            // The content goes to this request alone, not the state every waiting request gets.
            taken_.pop_back();
            Answer(next, OfferedContent(action));
        } else if (!next->action.empty()) {
            Apply(action);
        }
    } catch (const ActionRefused& e) {
        // Only refusals become replies here; other exceptions pass on to the caller of Turn.
        const std::string body = json{{"error", e.what()}}.dump();
        // When a nested Turn has already answered the request, the refusal has no reply left to
        // travel in and goes out as a notice with the next state.
        if (next->done)
            notices_.push_back(e.what());
        else
            Answer(next, {false, body});
        // The request has its answer now and must not wait for a state as well. A nested flush may
        // already have emptied the list, and then nothing is found to remove.
        taken_.erase(std::remove(taken_.begin(), taken_.end(), next), taken_.end());
    }
}

WebDriver::Box* WebDriver::TopBox()
{
    return boxes_.empty() ? nullptr : boxes_.back();
}

DialogAnswer WebDriver::Ask(const DialogRequest& dialog)
{
    Box box;
    box.id = next_box_++;
    box.dialog = dialog;
    boxes_.push_back(&box);
    // The box lives in this call's frame and boxes_ holds only its address. The guard is declared
    // after the box and so destroyed before it, taking the address off the list even when an
    // exception leaves the loop.
    struct Pop {
        std::vector<Box*>& boxes;
        ~Pop() { boxes.pop_back(); }
    } pop{boxes_};
    // Apply marks the box answered from within Turn. A dialog opened meanwhile goes on top and has
    // to finish before control comes back to this loop.
    while (!box.answered) {
        // A stopped driver gets no more answers, so the wait is left by an exception that unwinds
        // the code that asked.
        if (Stopped())
            throw DriverError(stopped_text);
        Turn(std::chrono::milliseconds(100));
    }
    return box.answer;
}

PreviewOutcome WebDriver::Preview(const PreviewDocument& document)
{
    Box box;
    box.id = next_box_++;
    box.preview = true;
    // Only the address is kept, which is enough because the box leaves the list before this call
    // returns to the document's owner.
    box.document = &document;
    boxes_.push_back(&box);
    struct Pop {
        std::vector<Box*>& boxes;
        ~Pop() { boxes.pop_back(); }
    } pop{boxes_};
    while (!box.answered) {
        if (Stopped())
            throw DriverError(stopped_text);
        Turn(std::chrono::milliseconds(100));
    }
    return box.outcome;
}

void WebDriver::FormShown(Form& form)
{
    // Removing the form first keeps it from being listed twice and moves one that is shown again
    // to the top of the order.
    std::erase(shown_, &form);
    shown_.push_back(&form);
}

void WebDriver::FormHidden(Form& form)
{
    std::erase(shown_, &form);
}

void WebDriver::FormDestroyed(Form& form)
{
    // StackOrder reads Visible through these pointers, so a destroyed form must not stay in the
    // list.
    std::erase(shown_, &form);
}

// Forms shown before this driver came first, in creation order; then each as it was last shown.
std::vector<Form*> WebDriver::StackOrder() const
{
    std::vector<Form*> order;
    for (Form* form : app_.Forms())
        if (form->Visible && std::find(shown_.begin(), shown_.end(), form) == shown_.end())
            order.push_back(form);
    for (Form* form : shown_)
        if (form->Visible)
            order.push_back(form);
    return order;
}

void WebDriver::ModalStep(Form& form)
{
    if (Stopped())
        throw DriverError(stopped_text);
    // Listed for one turn only, which is enough since the caller repeats the step. During it Apply
    // turns away control actions for other forms. A modal form opened from inside the turn goes on
    // top, so back() is the innermost one.
    modal_.push_back(&form);
    struct Pop {
        std::vector<Form*>& modal;
        ~Pop() { modal.pop_back(); }
    } pop{modal_};
    Turn(std::chrono::milliseconds(100));
}

Component* WebDriver::Find(const std::string& id) const
{
    // Only visible forms are searched, so a component that belongs to a hidden one is not reached
    // by an id the page still remembers.
    for (Form* form : app_.Forms())
        if (form->Visible) {
            std::function<Component*(Component*)> walk = [&](Component* c) -> Component* {
                // Id also numbers components it meets for the first time, so a search may use up
                // serials for ones the page has never been sent.
                if (Id(c) == id)
                    return c;
                for (Component* owned : c->Components())
                    if (Component* found = walk(owned))
                        return found;
                // Children that c itself owns were covered by the loop over Components(), and the
                // owner test avoids walking them twice.
                if (auto* control = dynamic_cast<Control*>(c))
                    for (Control* child : control->Controls())
                        if (child->Owner() != c)
                            if (Component* found = walk(child))
                                return found;
                if (auto* menu = dynamic_cast<Menu*>(c))
                    return walk(&menu->Items());
                if (auto* item = dynamic_cast<MenuItem*>(c))
                    for (MenuItem* sub : item->Items())
                        if (sub->Owner() != c)
                            if (Component* found = walk(sub))
                                return found;
                return nullptr;
            };
            if (Component* found = walk(form))
                return found;
        }
    throw ActionRefused("Nenhum controle " + id + " nas janelas abertas");
}

// The page numbers its actions: the number of the last one taken, refused or not, goes with every state.
json WebDriver::Parse(const std::string& text)
{
    json action;
    try {
        action = json::parse(text);
    } catch (const json::parse_error& e) {
        // Turn reports only an ActionRefused to the page, so the parser's exception is changed
        // into one.
        throw ActionRefused("Ação ilegível: o texto não é JSON válido (erro no byte " + std::to_string(e.byte) + ")");
    }
    // A missing or non-integer number leaves the last one in place, and the action is carried out
    // all the same.
    if (action.is_object() && action.contains("seq") && action["seq"].is_number_integer())
        seen_ = action["seq"].get<std::int64_t>();
    return action;
}

void WebDriver::Apply(const json& action)
{
    // The checks run from the general to the particular: the type, then answers to the open box,
    // then paging, then whether a box or a modal form is in the way, and last the action itself. A
    // refusal is thrown as ActionRefused, which Turn reports.
    if (!action.is_object() || !action.contains("type") || !action["type"].is_string())
        throw ActionRefused("Ação sem tipo: falta o campo type");
    const std::string type = action["type"];
    // Tests for the member first, since operator[] on a const json must not be given an absent
    // key. The reference points into action and holds for the whole call.
    auto field = [&](const char* name) -> const json& {
        if (!action.contains(name))
            throw ActionRefused("A ação " + type + " precisa do campo " + name);
        return action[name];
    };
    auto integer = [&](const char* name) {
        const json& v = field(name);
        if (!v.is_number_integer())
            throw ActionRefused("Ação " + type + ": o campo " + name + " não é um número inteiro");
        return v.get<int>();
    };
    auto string = [&](const char* name) {
        const json& v = field(name);
        if (!v.is_string())
            throw ActionRefused("Ação " + type + ": o campo " + name + " não é um texto");
        return v.get<std::string>();
    };
    // Unlike the readers above, this takes a missing or non-boolean member as false, since
    // modifiers such as ctrl are optional.
    auto flag = [&](const char* name) {
        return action.contains(name) && action[name].is_boolean() && action[name].get<bool>();
    };
    // The row as the grid holds it now, when the page names the row's key as drawn.
    auto row = [&](auto&& grid) {
        // The type of the argument selects the CurrentRow to call, the one for a dataset or the
        // one for a view. Without a key the drawn number is taken as it is.
        const int drawn = integer("row");
        if (!action.contains("key"))
            return drawn;
        // Bookmarks are read as unsigned numbers, so a negative number is refused along with texts
        // and fractions.
        if (!action["key"].is_number_unsigned())
            throw ActionRefused("Ação " + type + ": o campo key não é a chave de uma linha");
        return CurrentRow(grid, drawn, action["key"].get<db::Bookmark>());
    };

    if (type == "answer" || type == "preview") {
        Box* box = TopBox();
        // The page names the box it answers, so a late answer to a box already closed does not
        // fall on another one that is open now.
        if (!box || box->id != integer("box"))
            throw ActionRefused("A caixa respondida não é a que está aberta");
        if (type == "preview") {
            if (!box->preview)
                throw ActionRefused("A caixa aberta não é uma visualização");
            const std::string outcome = string("outcome");
            if (outcome != "print" && outcome != "close")
                throw ActionRefused("Uma visualização só pode ser fechada ou impressa");
            // Preview reads the outcome once the running Turn has returned to its loop.
            box->outcome = outcome == "print" ? PreviewOutcome::Print : PreviewOutcome::Closed;
            box->answered = true;
            return;
        }
        if (box->preview)
            throw ActionRefused("A caixa aberta é uma visualização");
        DialogAnswer answer;
        answer.Result = integer("result");
        const DialogRequest& d = box->dialog;
        if (d.Kind == DialogKind::Message) {
            // ResultButton gives 0 for a result that no button has, and the test also fails for a
            // button that this message does not show.
            if (!(ResultButton(answer.Result) & d.Buttons))
                throw ActionRefused("A mensagem não tem botão para o resultado " + std::to_string(answer.Result));
        } else if (answer.Result != mrOk && answer.Result != mrCancel) {
            throw ActionRefused("Uma caixa de diálogo responde OK ou Cancelar");
        }
        // The value, the copies and the files count only with OK; a cancelled box keeps their
        // defaults.
        if (answer.Result == mrOk) {
            if (action.contains("value"))
                answer.Value = string("value");
            // A count of 0 or below becomes 1.
            if (action.contains("copies"))
                answer.Copies = std::max(1, integer("copies"));
            if (d.Kind == DialogKind::OpenFile || d.Kind == DialogKind::SaveFile) {
                if (answer.Value.empty())
                    throw ActionRefused("Nenhum arquivo foi informado");
                size_t start = 0;
                while (start <= answer.Value.size()) {
                    size_t end = answer.Value.find('\n', start);
                    std::string file = answer.Value.substr(start, end == std::string::npos ? end : end - start);
                    if (!file.empty())
                        answer.Files.push_back(file);
                    if (end == std::string::npos || !d.MultiSelect)
                        break;
                    start = end + 1;
                }
                answer.Value = answer.Files.front();
            }
        }
        // Reached only when the checks above have passed: a refused answer leaves the box as it
        // was, still open for another one.
        box->answer = answer;
        box->answered = true;
        return;
    }

    // Paging only changes which rows the state holds, so it comes before the box and modal checks
    // and works on a grid behind either of them.
    if (type == "page") {
        Component* target = Find(string("id"));
        const Component* key = target;
        // Negative pages become 0 here; a page past the end is brought back by the clamp when the
        // rows are written.
        const int page = std::max(0, integer("page"));
        if (auto* component = dynamic_cast<CxGrid*>(target)) {
            CxGridDBTableView& view = ActiveView(*component);
            key = &view;
            // A row window fetches the page asked for and the next one, so that paging on goes further.
            view.HoldRows((page + 2) * WebDriver::kGridPageRows);
        } else
            As<DBGrid>(target, "uma grade");
        // The key has to be the one that StateWriter looks up: the view for a component grid, the
        // grid itself otherwise.
        grid_pages_[key] = page;
        return;
    }

    if (!boxes_.empty())
        throw ActionRefused("Uma caixa de diálogo está aberta: responda a ela primeiro");
    Component* target = Find(string("id"));
    Form* form = nullptr;
    // Components that are not controls, such as menu items, are placed by searching for the form
    // whose tree contains them.
    if (auto* control = dynamic_cast<Control*>(target))
        form = control->ParentForm();
    else
        for (Form* f : app_.Forms())
            if (Contains(f, target))
                form = f;
    // If no form contains the target, form stays null, and the action is refused as well while a
    // modal step is running.
    if (!modal_.empty() && form != modal_.back())
        throw ActionRefused("A janela " + (form ? form->Name() : std::string()) + " está atrás de uma janela modal");

    if (type == "click") {
        if (auto* item = dynamic_cast<MenuItem*>(target))
            item->click();
        else
            As<Control>(target, "um controle").click();
    } else if (type == "set_text") {
        // The page sends the literals and blanks of a masked edit along with what was typed, so
        // these are taken out first. Combos and other edits get the text as it came.
        const std::string value = string("text");
        if (auto* combo = dynamic_cast<CustomComboBox*>(target))
            combo->set_text(value);
        else if (auto* masked = dynamic_cast<CustomMaskEdit*>(target); masked && masked->IsMasked())
            masked->set_text(TypedThroughMask(text::EditMask(masked->MaskInForce()), value));
        else
            As<CustomEdit>(target, "uma caixa de texto").set_text(value);
    } else if (type == "key") {
        auto& control = As<Control>(target, "um controle");
        const int key = integer("key");
        const auto shift = static_cast<ShiftState>(action.contains("shift") ? integer("shift") : 0);
        // After this call control may refer to a freed object. The search below passes only its
        // address to Contains, and key_press is called only once that address is found in a
        // visible form.
        control.key_down(key, shift);
        if (action.contains("char")) {
            const std::string ch = string("char");
            if (ch.size() != 1)
                throw ActionRefused("Uma tecla pressionada é um só caractere");
            // The key down may have closed the form or freed the control.
            for (Form* f : app_.Forms())
                if (f->Visible && Contains(f, &control)) {
                    control.key_press(ch[0]);
                    break;
                }
        }
    } else if (type == "focus") {
        As<Control>(target, "um controle").focus();
    } else if (auto* component = dynamic_cast<CxGrid*>(target); component && type.starts_with("cell_")) {
        // The row is resolved before the kind of cell action is looked at, so a row that is gone
        // is refused in the same way for all of them.
        CxGridDBTableView& view = ActiveView(*component);
        const int rec_no = row(view);
        const int column = integer("column");
        if (type == "cell_click")
            view.click_cell(rec_no, column, flag("ctrl") ? ssCtrl : ssNone);
        else if (type == "cell_text")
            view.set_cell_text(rec_no, column, string("text"));
        else if (type == "cell_check")
            view.check_cell(rec_no, column, flag("checked"));
        else if (type == "cell_button")
            view.click_cell_button(rec_no, column, action.contains("button") ? integer("button") : 0);
        else
            throw UnknownAction(type);
    } else if (auto* component = dynamic_cast<CxGrid*>(target); component && type == "select_row") {
        // The types select_row, title and dblclick are tested for a component grid first. The
        // branches further down for the same types accept only a DBGrid and would refuse it.
        CxGridDBTableView& view = ActiveView(*component);
        view.select_row(row(view), flag("ctrl") ? ssCtrl : ssNone);
    } else if (auto* component = dynamic_cast<CxGrid*>(target); component && type == "title") {
        ActiveView(*component).click_title(integer("column"));
    } else if (auto* component = dynamic_cast<CxGrid*>(target); component && type == "dblclick") {
        CxGridDBTableView& view = ActiveView(*component);
        view.double_click(row(view));
    } else if (type == "select_row") {
        DBGrid& grid = As<DBGrid>(target, "uma grade");
        // A click on a cell names its column too.
        if (action.contains("column") && integer("column") < grid.ColumnCount())
            grid.select_column(integer("column"));
        // When the action carries a key, CurrentRow refuses a missing or closed dataset, so the
        // selection is not attempted.
        grid.select_row(row(grid.DataSet()), flag("ctrl") ? ssCtrl : ssNone);
    } else if (type == "grid_button") {
        DBGrid& grid = As<DBGrid>(target, "uma grade");
        const int rec_no = row(grid.DataSet());
        // The page may have drawn the button before the record changed, so the grid is asked again
        // whether this row offers it.
        if (!grid.ButtonOffered(rec_no, integer("column")))
            throw ActionRefused("A grade " + grid.Name() + " não mostra botão na linha " + std::to_string(rec_no) +
                                " da coluna " + std::to_string(integer("column")));
        grid.click_button(rec_no, integer("column"));
    } else if (type == "select_column") {
        As<DBGrid>(target, "uma grade").select_column(integer("column"));
    } else if (type == "title") {
        As<DBGrid>(target, "uma grade").click_title(integer("column"));
    } else if (type == "dblclick") {
        // The grid's double_click takes no row, so the row the page drew has to be the current one
        // already.
        DBGrid& grid = As<DBGrid>(target, "uma grade");
        // The double click acts on the current row: the one the page drew, or none.
        if (action.contains("key") && grid.DataSet() && row(grid.DataSet()) != grid.DataSet()->RecNo())
            throw ActionRefused(kRowGone);
        grid.double_click();
    } else if (type == "check") {
        // The member has to be present, but a value other than true counts as unchecked.
        const bool checked = field("checked").is_boolean() && action["checked"].get<bool>();
        if (action.contains("index"))
            As<CheckListBox>(target, "uma lista de marcação").check(integer("index"), checked);
        else
            As<CustomCheckBox>(target, "uma caixa de marcação").check(checked);
    } else if (type == "select_item") {
        const int index = integer("index");
        if (auto* list = dynamic_cast<ListBox*>(target))
            list->select_item(index, flag("ctrl") ? ssCtrl : ssNone);
        else if (auto* combo = dynamic_cast<CustomComboBox*>(target))
            combo->select_item(index);
        else {
            auto& group = As<CustomRadioGroup>(target, "uma lista");
            // The page was told which items are disabled, but its state may be older than the
            // data, so the item is tested again here.
            if (const auto* bound = dynamic_cast<const DBRadioGroup*>(&group); bound && !bound->ItemEnabled(index))
                throw ActionRefused("O item " + std::to_string(index) + " de " + group.Name() + " está desabilitado");
            group.select_item(index);
        }
    } else if (type == "tab") {
        auto& sheet = As<TabSheet>(target, "uma aba");
        if (!sheet.PageControl())
            throw ActionRefused("A aba " + sheet.Name() + " não está em nenhum controle de páginas");
        sheet.PageControl()->select_page(&sheet);
    } else if (type == "resize") {
        auto& sized = As<Form>(target, "uma janela");
        // A form without a sizeable border is refused before its width and height are read.
        if (!sized.Sizeable())
            throw ActionRefused("A janela " + sized.Name() + " não tem borda redimensionável");
        sized.resize(integer("width"), integer("height"));
    } else if (type == "close") {
        auto& closing = As<Form>(target, "uma janela");
        app_.Perform(&closing, [&closing] { closing.Close(); });
    } else {
        throw UnknownAction(type);
    }
}

void WebDriver::Offer(const std::filesystem::path& file)
{
    // The whole file is read now, so the page can fetch it later even if the file on disk has
    // changed or gone by then.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("O arquivo " + file.string() + " não pôde ser lido para abrir no navegador.");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const int id = next_file_++;
    offered_[id] = {file.filename().string(), ShownType(file), bytes.str()};
    // Ids rise, so with the entries in id order the first is the oldest: the 21st offer drops the
    // 1st.
    while (offered_.size() > kOfferedKept)
        offered_.erase(offered_.begin());
    // Announces the file in the next state without its content, which the page then asks for with
    // a "file" action carrying this id.
    offers_.push_back({{"id", id}, {"name", offered_[id].name}, {"type", offered_[id].type}});
}

Reply WebDriver::OfferedContent(const json& action) const
{
    // A missing or non-integer id is treated like one that was never offered.
    const auto found = action.contains("id") && action["id"].is_number_integer()
                           ? offered_.find(action["id"].get<int>())
                           : offered_.end();
    if (found == offered_.end())
        throw ActionRefused("Este arquivo não foi oferecido a esta página, ou já foi descartado.");
    const OfferedFile& file = found->second;
    // Base64 carries arbitrary bytes through a JSON text, which has to be UTF-8.
    return {true, json{{"name", file.name}, {"type", file.type},
                       {"data", Base64(std::vector<unsigned char>(file.bytes.begin(), file.bytes.end()))}}
                      .dump()};
}

void PageShell::Open(const std::string& target)
{
    // With an error_code the test gives false instead of throwing when the target cannot be
    // examined, so whatever is not a regular file, such as a web address or a folder, goes on to
    // system_.
    std::error_code error;
    if (std::filesystem::is_regular_file(target, error))
        driver_.Offer(target);
    else
        system_.Open(target);
}

void PageShell::Print(const std::filesystem::path& document, const std::string& printer)
{
    // When printing goes to the page, it gets the document as an offered file and the printer's
    // name is not used.
    if (printsToPage_)
        driver_.Offer(document);
    else
        system_.Print(document, printer);
}

os::ProcessResult PageShell::Run(const std::vector<std::string>& arguments, const os::RunOptions& options)
{
    return system_.Run(arguments, options);
}

void PageShell::Start(const std::vector<std::string>& arguments)
{
    system_.Start(arguments);
}

Reply WebDriver::Snapshot()
{
    // Reading controls and datasets can throw. The waiting requests then get an error reply in
    // place of the state.
    try {
        JsonText w;
        StateWriter writer(w, grid_pages_, grid_rows_);
        w.Object().Field("title", app_.Title).Key("forms").Array();
        // Written from the bottom of the window order to the top, so a later form lies over an
        // earlier one.
        for (Form* form : StackOrder())
            writer.FormState(*form);
        w.EndArray().Key("boxes").Array();
        // Boxes come in the order they were opened, and the last is the one Apply accepts an
        // answer for.
        for (const Box* box : boxes_) {
            if (box->preview) {
                w.Object().Field("id", box->id).Field("kind", "preview").Field("title", box->document->Title)
                    .Key("pages").Array();
                // A page that has a picture is sent as that picture alone, its text left out.
                for (const auto& p : box->document->Pages)
                    if (p.Png.empty())
                        w.Object().Field("text", p.Text).EndObject();
                    else
                        w.Object().Field("src", PictureUrl(p.Png)).EndObject();
                w.EndArray().EndObject();
                continue;
            }
            const DialogRequest& d = box->dialog;
            w.Object().Field("id", box->id).Field("kind", DialogKindName(d.Kind)).Field("type", MsgDlgTypeName(d.Type))
                .Field("caption", d.Caption).Field("text", d.Text).Key("buttons");
            BoxButtons(w, d.Buttons);
            w.Field("default", d.DefaultButton).Field("value", d.Value).Field("filter", d.Filter)
                .Field("initialDir", d.InitialDir).Field("defaultExt", d.DefaultExt).Field("multiSelect", d.MultiSelect)
                .EndObject();
        }
        // The member top names the form whose modal step is running and is empty outside one.
        w.EndArray().Field("top", modal_.empty() ? std::string() : Id(modal_.back()))
            .Field("clipboard", app_.Clipboard.AsText).Field("cursor", app_.Screen.Cursor).Field("notices", notices_)
            .Key("files").Raw(offers_.dump(-1, ' ', false, json::error_handler_t::replace)).Field("seen", seen_)
            .EndObject();
        // Cleared only after they were written, so a failure above keeps them for the next state.
        notices_.clear();
        offers_ = json::array();
        writer.Prune();
        return {true, w.Written()};
    } catch (const std::exception& e) {
        return {false, json{{"error", std::string("Não foi possível ler o estado das janelas: ") + e.what()}}.dump()};
    }
}

}
