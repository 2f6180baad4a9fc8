#include "platform/web/WebDriver.h"

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/text/EditMask.h"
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
#include <cstdint>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace platform::web {

using nlohmann::json;
using namespace platform::ui;

namespace {

// The characters of a UTF-8 text, one string each.
std::vector<std::string> Utf8Chars(const std::string& text)
{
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

const char* const stopped_text = "O talvo-host encerrou esta interface.";

// The offered files the page can still fetch; older ones are forgotten.
constexpr std::size_t kOfferedKept = 20;

// What a tab may show of an offered file: PDFs, plain texts and pictures. Anything else (a page, a
// spreadsheet, XML) is downloaded, so that no file runs script in the page's origin.
const char* ShownType(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const std::pair<const char*, const char*> shown[] = {
        {".pdf", "application/pdf"}, {".txt", "text/plain; charset=utf-8"}, {".png", "image/png"},
        {".jpg", "image/jpeg"},      {".jpeg", "image/jpeg"},
    };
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
    std::uint64_t last_ = 0;
};

std::string Id(const Component* c)
{
    // Never destroyed: components may outlive any static.
    static Identities& ids = *new Identities;
    return ids.Of(c);
}

std::string Css(TColor color)
{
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
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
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

json Style(const CellStyle& style)
{
    return {{"background", Css(style.Color)}, {"color", Css(style.TextColor)}, {"bold", style.Bold}, {"strike", style.StrikeOut}};
}

json Font(const TFont& f)
{
    return {{"name", f.Name}, {"size", f.Size}, {"color", Css(f.Color)}, {"bold", f.Bold},
            {"italic", f.Italic}, {"underline", f.Underline}, {"strike", f.StrikeOut}};
}

json MenuItems(const MenuItem& parent)
{
    json items = json::array();
    for (const MenuItem* item : parent.Items()) {
        if (!item->Visible)
            continue;
        items.push_back({{"id", Id(item)}, {"name", item->Name()}, {"caption", item->Caption},
                         {"line", item->IsLine()}, {"enabled", item->Enabled}, {"checked", item->Checked},
                         {"shortcut", ShortCutToText(item->ShortCut)}, {"items", MenuItems(*item)}});
    }
    return items;
}

json Strings(const std::vector<std::string>& list)
{
    return json(list);
}

// Whether a component is in the tree of this root (ownership or parent tree).
bool Contains(const Component* root, const Component* wanted)
{
    if (root == wanted)
        return true;
    for (const Component* owned : root->Components())
        if (Contains(owned, wanted))
            return true;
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

class StateWriter {
public:
    StateWriter(std::map<const Component*, int>& pages, std::map<const Component*, json>& rows)
        : pages_(pages), rows_(rows)
    {
    }

    json FormState(const Form& form)
    {
        json out = Base(form, "form");
        out["modal"] = form.Modal();
        out["active"] = form.Active();
        out["keyPreview"] = form.KeyPreview;
        out["border"] = static_cast<int>(form.BorderStyle);
        out["centered"] = form.Position == FormPosition::ScreenCenter || form.Position == FormPosition::DesktopCenter ||
                          form.Position == FormPosition::MainFormCenter || form.Position == FormPosition::OwnerFormCenter;
        out["activeControl"] = form.ActiveControl() ? Id(form.ActiveControl()) : std::string();
        out["menu"] = form.Menu ? MenuItems(form.Menu->Items()) : json::array();
        return out;
    }

    json Base(const Control& c, const char* kind)
    {
        json out = {{"id", Id(&c)}, {"kind", kind}, {"class", c.ClassName()}, {"name", c.Name()},
                    {"left", c.Left}, {"top", c.Top}, {"width", c.Width}, {"height", c.Height},
                    {"align", AlignName(c.Align)}, {"visible", c.Visible}, {"enabled", c.Enabled},
                    {"caption", c.Caption}, {"hint", c.ShowHint ? c.Hint : std::string()},
                    {"color", Css(c.Color)}, {"font", Font(c.Font)}, {"tabStop", c.TabStop},
                    {"windowed", c.IsWindowed()}, {"focused", c.Focused()}};
        if (c.Popup)
            out["popup"] = MenuItems(c.Popup->Items());
        json children = json::array();
        for (const Control* child : c.Controls())
            children.push_back(ControlState(*child));
        out["children"] = std::move(children);
        return out;
    }

    json Edit(const CustomEdit& e, const char* kind)
    {
        json out = Base(e, kind);
        const auto* masked = dynamic_cast<const CustomMaskEdit*>(&e);
        const std::string shown = masked && masked->IsMasked() ? masked->EditText() : e.Text();
        out["text"] = e.PasswordChar ? std::string() : shown;
        out["password"] = e.PasswordChar != 0;
        out["readOnly"] = e.ReadOnly;
        out["maxLength"] = e.MaxLength;
        out["charCase"] = e.CharCase == EditCharCase::UpperCase   ? "upper"
                          : e.CharCase == EditCharCase::LowerCase ? "lower"
                                                                  : "normal";
        out["borderless"] = e.BorderStyle == BorderStyle::None;
        if (masked)
            out["mask"] = masked->MaskInForce();
        if (masked && masked->IsMasked())
            out["caret"] = MaskCaret(text::EditMask(masked->MaskInForce()), shown);
        if (const auto* num = dynamic_cast<const NumEdit*>(&e))
            out["textAlign"] = TextAlignName(num->Alignment);
        return out;
    }

    json Items(const ItemsControl& list, const char* kind)
    {
        json out = Base(list, kind);
        out["items"] = Strings(list.Items);
        out["itemIndex"] = list.ItemIndex();
        return out;
    }

    // Forgets the grids this state did not show.
    void Prune()
    {
        std::erase_if(pages_, [&](const auto& entry) { return !seen_.count(entry.first); });
        std::erase_if(rows_, [&](const auto& entry) { return !seen_.count(entry.first); });
    }

private:
    json Grid(const DBGrid& grid)
    {
        seen_.insert(&grid);
        json out = Base(grid, "grid");
        json columns = json::array();
        for (const auto& c : grid.VisibleColumns())
            columns.push_back({{"title", c.Title}, {"field", c.FieldName}, {"width", c.Width},
                               {"align", TextAlignName(c.Alignment)}, {"color", Css(c.Color)},
                               {"buttonHint", c.ButtonHint}});
        out["columns"] = std::move(columns);
        out["multiSelect"] = grid.MultiSelect;
        out["readOnly"] = grid.ReadOnly;
        out["selectedIndex"] = grid.SelectedIndex();
        out["titleClick"] = static_cast<bool>(grid.OnTitleClick);
        db::Dataset* dataset = grid.DataSet();
        const bool open = dataset && dataset->Active();
        const int count = open ? dataset->RecordCount() : 0;
        const int rec_no = open ? dataset->RecNo() : 0;
        const int page = Page(&grid, count, rec_no - 1, out);
        out["recNo"] = rec_no;
        out["recordCount"] = count;
        json& cached = rows_[&grid];
        // Moving through rows would post a pending edit: while one is open the rows are
        // read where they stand, the current row live, and the footer stays the one read last.
        if (open && dataset->State() == db::DatasetState::Browse) {
            cached = {{"rows", PageRows(const_cast<DBGrid&>(grid), *dataset, page)}, {"footer", Footer(grid)}};
        } else if (open) {
            if (!cached.is_object())
                cached = {{"footer", json::array()}};
            cached["rows"] = RowsInPlace(const_cast<DBGrid&>(grid), *dataset, page);
            json live = {{"recNo", rec_no}, {"cells", Cells(grid, *dataset)}, {"color", Css(grid.Color)},
                         {"selected", false}, {"editing", true}};
            auto& rows = cached["rows"];
            auto at = std::find_if(rows.begin(), rows.end(), [&](const json& r) { return r["recNo"] == rec_no; });
            if (at != rows.end())
                *at = live;
            else
                rows.push_back(live);
        } else {
            cached = {{"rows", json::array()}, {"footer", json::array()}};
        }
        out["rows"] = cached["rows"];
        out["footer"] = cached["footer"];
        return out;
    }

    // The page of rows shown: the one the page chose, else the one holding the focused row.
    int Page(const Component* key, int count, int focused_row, json& out)
    {
        const int pages = std::max(1, (count + WebDriver::kGridPageRows - 1) / WebDriver::kGridPageRows);
        auto stored = pages_.find(key);
        const int page = std::clamp(stored != pages_.end() ? stored->second : std::max(0, focused_row) / WebDriver::kGridPageRows,
                                    0, pages - 1);
        out["page"] = page;
        out["pages"] = pages;
        out["pageRows"] = WebDriver::kGridPageRows;
        return page;
    }

    // The grid component shows its active view; pages count group rows too.
    json ComponentGrid(const CxGrid& grid)
    {
        json out = Base(grid, "cxgrid");
        out["readOnly"] = grid.ReadOnly;
        CxGridDBTableView* view = grid.ActiveView();
        if (!view) {
            out["view"] = nullptr;
            return out;
        }
        seen_.insert(view);
        out["view"] = View(*view);
        return out;
    }

    json View(CxGridDBTableView& view)
    {
        const auto shown = view.VisibleColumns();
        auto place = [&](const CxGridDBColumn* column) {
            return static_cast<int>(std::find(shown.begin(), shown.end(), column) - shown.begin());
        };
        json columns = json::array();
        for (const CxGridDBColumn* c : shown) {
            const EditProperties& p = c->Properties;
            columns.push_back({{"name", c->Name()}, {"title", c->Caption}, {"field", c->FieldName}, {"width", c->Width},
                               {"align", TextAlignName(p.Alignment)}, {"headerAlign", TextAlignName(c->HeaderAlignment)},
                               {"editor", EditorName(p.Kind)}, {"items", Strings(p.Items)}, {"buttons", Strings(p.Buttons)},
                               {"buttonHints", Strings(p.ButtonHints)}, {"editable", view.CanEdit(*c)},
                               {"typing", view.CanEdit(*c) && !p.ReadOnly},
                               {"sort", SortName(c->SortOrder())}, {"header", Style(c->Header)}});
        }
        json out = {{"name", view.Name()}, {"columns", std::move(columns)}, {"multiSelect", view.MultiSelect},
                    {"showHeader", view.ShowHeader}, {"showFooter", view.ShowFooter}, {"bands", json::array()}};
        if (const auto* banded = dynamic_cast<const CxGridDBBandedTableView*>(&view))
            for (size_t b = 0; b < banded->Bands.size(); ++b) {
                const CxGridBand& band = banded->Bands[b];
                const auto under = banded->BandColumns(static_cast<int>(b));
                if (band.Visible && !under.empty())
                    out["bands"].push_back({{"caption", band.Caption}, {"span", under.size()}, {"width", band.Width},
                                            {"header", Style(band.Header)}});
            }
        const auto& rows = view.Rows();
        const auto& records = view.Records();
        const int rec_no = view.FocusedRecNo();
        const int count = static_cast<int>(rows.size());
        const int page = Page(&view, count, view.RowOfRecNo(rec_no), out);
        json lines = json::array();
        const int end = std::min(count, (page + 1) * WebDriver::kGridPageRows);
        for (int i = page * WebDriver::kGridPageRows; i < end; ++i) {
            const ViewRow& row = rows[static_cast<size_t>(i)];
            if (row.Group) {
                json summaries = json::array();
                for (size_t n = 0; n < shown.size(); ++n)
                    summaries.push_back("");
                for (size_t n = 0; n < view.DefaultGroupSummaryItems.size() && n < row.Summaries.size(); ++n) {
                    const int at = place(view.DefaultGroupSummaryItems[n].Column);
                    if (at < static_cast<int>(shown.size())) {
                        std::string& text = summaries[static_cast<size_t>(at)].get_ref<std::string&>();
                        text += (text.empty() ? "" : " ") + row.Summaries[n];
                    }
                }
                lines.push_back({{"group", true}, {"level", row.Level}, {"text", row.Text}, {"summaries", std::move(summaries)}});
                continue;
            }
            const ViewRecord& record = records[static_cast<size_t>(row.Record)];
            json cells = json::array();
            for (CxGridDBColumn* c : shown) {
                json cell = Style(view.CellStyleOf(record, *c));
                cell["text"] = record.Texts[static_cast<size_t>(c->Index())];
                if (c->Properties.Kind == EditKind::ButtonEdit && !c->ButtonsShown(record))
                    cell["buttons"] = false;
                cells.push_back(std::move(cell));
            }
            lines.push_back({{"recNo", record.RecNo}, {"key", record.Bookmark}, {"level", row.Level}, {"cells", std::move(cells)},
                             {"selected", view.MultiSelect && view.RecordSelected(record.Bookmark)}});
        }
        out["rows"] = std::move(lines);
        out["recNo"] = rec_no;
        out["recordCount"] = records.size();
        out["focusedColumn"] = place(view.FocusedColumn());
        json footer = json::array();
        if (view.ShowFooter)
            for (const CxGridDBColumn* c : shown)
                footer.push_back(view.FooterText(*c));
        out["footer"] = std::move(footer);
        out["editing"] = nullptr;
        if (CellEditor* editor = view.Editor())
            out["editing"] = {{"recNo", view.EditingRecNo()}, {"column", place(&editor->Column)},
                              {"text", text::VarToStr(editor->EditValue)}, {"error", view.EditError()}};
        return out;
    }

    static json Cells(const DBGrid& grid, db::Dataset& dataset)
    {
        json cells = json::array();
        for (const auto& c : grid.VisibleColumns()) {
            db::Field* field = dataset.FindField(c.FieldName);
            cells.push_back(field ? c.CellText(*field) : std::string());
        }
        return cells;
    }

    // The columns whose cell of the current row shows its button.
    static json Buttons(const DBGrid& grid, db::Dataset& dataset)
    {
        json at = json::array();
        const auto shown = grid.VisibleColumns();
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i].ButtonShownOn(dataset))
                at.push_back(i);
        return at;
    }

    static json PageRows(DBGrid& grid, db::Dataset& dataset, int page)
    {
        json rows = json::array();
        const int first = page * WebDriver::kGridPageRows + 1;
        if (first > dataset.RecordCount())
            return rows;
        const db::Bookmark saved = dataset.GetBookmark();
        const int current = dataset.RecNo();
        dataset.DisableControls();
        auto restore = [&] {
            if (saved && dataset.BookmarkValid(saved))
                dataset.GotoBookmark(saved);
            dataset.EnableControls();
        };
        try {
            dataset.SetRecNo(first);
            for (int n = 0; n < WebDriver::kGridPageRows && !dataset.Eof(); ++n, dataset.Next())
                rows.push_back(RowOf(grid, dataset, first + n, dataset.GetBookmark(), current));
        } catch (...) {
            restore();
            throw;
        }
        restore();
        return rows;
    }

    // The page's rows read without moving the dataset.
    static json RowsInPlace(DBGrid& grid, db::Dataset& dataset, int page)
    {
        json rows = json::array();
        const int first = page * WebDriver::kGridPageRows + 1;
        const int last = std::min(dataset.RecordCount(), first + WebDriver::kGridPageRows - 1);
        const int current = dataset.RecNo();
        for (int rec_no = first; rec_no <= last; ++rec_no)
            dataset.ReadRow(rec_no, [&](db::Bookmark row) { rows.push_back(RowOf(grid, dataset, rec_no, row, current)); });
        return rows;
    }

    // A row as the fields show it now, in the selection colours where it is drawn selected.
    static json RowOf(DBGrid& grid, db::Dataset& dataset, int rec_no, db::Bookmark row, int current)
    {
        const RowStyle style = grid.StyleOf(dataset, grid.DrawnSelected(rec_no == current, row));
        return {{"recNo", rec_no}, {"key", row}, {"cells", Cells(grid, dataset)}, {"color", Css(style.Color)},
                {"textColor", Css(style.TextColor)}, {"bold", style.Bold},
                {"selected", grid.MultiSelect && grid.RowSelected(row)}, {"buttons", Buttons(grid, dataset)}};
    }

    static json Footer(const DBGrid& grid)
    {
        json footer = json::array();
        if (grid.Footer.empty())
            return footer;
        auto shown = grid.VisibleColumns();
        for (const auto& c : shown) {
            std::string text;
            for (size_t i = 0; i < grid.Footer.size(); ++i)
                if (grid.Footer[i].FieldName == c.FieldName)
                    text = grid.FooterText(i);
            footer.push_back(text);
        }
        return footer;
    }

    // Data-aware combos: the field they write, read-only with it; a lookup also its key.
    static void DataAware(const CustomComboBox& combo, json& out)
    {
        const FieldDataLink* link = nullptr;
        if (const auto* lookup = dynamic_cast<const DBLookupComboBox*>(&combo)) {
            link = &lookup->DataLink;
            out["lookup"] = true;
            const text::Variant key = lookup->KeyValue();
            out["keyValue"] = key.IsNull() || key.IsEmpty() ? std::string() : key.AsString();
        } else if (const auto* bound = dynamic_cast<const DBComboBox*>(&combo)) {
            link = &bound->DataLink;
        }
        if (!link)
            return;
        out["dataField"] = link->FieldName();
        if (link->DataSource() && link->ReadOnlyField())
            out["readOnly"] = true;
    }

    json ControlState(const Control& c)
    {
        if (const auto* grid = dynamic_cast<const DBGrid*>(&c))
            return Grid(*grid);
        if (const auto* grid = dynamic_cast<const CxGrid*>(&c))
            return ComponentGrid(*grid);
        if (const auto* list = dynamic_cast<const CheckListBox*>(&c)) {
            json out = Items(*list, "checklist");
            json checked = json::array();
            for (int i = 0; i < static_cast<int>(list->Items.size()); ++i)
                checked.push_back(list->Checked(i));
            out["checked"] = std::move(checked);
            return out;
        }
        if (const auto* list = dynamic_cast<const ListBox*>(&c)) {
            json out = Items(*list, "listbox");
            json selected = json::array();
            for (int i = 0; i < static_cast<int>(list->Items.size()); ++i)
                selected.push_back(list->Selected(i));
            out["selected"] = std::move(selected);
            out["multiSelect"] = list->MultiSelect;
            return out;
        }
        if (const auto* combo = dynamic_cast<const CustomComboBox*>(&c)) {
            json out = Items(*combo, "combo");
            out["text"] = combo->Text();
            out["list"] = combo->Style == ComboStyle::DropDownList;
            out["readOnly"] = combo->ReadOnly;
            DataAware(*combo, out);
            return out;
        }
        if (const auto* group = dynamic_cast<const CustomRadioGroup*>(&c)) {
            json out = Items(*group, "radiogroup");
            out["columns"] = group->Columns;
            if (const auto* bound = dynamic_cast<const DBRadioGroup*>(group)) {
                json disabled = json::array();
                for (int i = 0; i < static_cast<int>(group->Items.size()); ++i)
                    if (!bound->ItemEnabled(i))
                        disabled.push_back(i);
                out["disabledItems"] = disabled;
            }
            return out;
        }
        if (const auto* check = dynamic_cast<const CustomCheckBox*>(&c)) {
            json out = Base(*check, dynamic_cast<const RadioButton*>(&c) ? "radio" : "check");
            out["checked"] = check->Checked();
            return out;
        }
        if (const auto* rich = dynamic_cast<const RichEdit*>(&c)) {
            json out = Edit(*rich, "rich");
            json lines = json::array();
            const auto texts = rich->Lines();
            const auto& attributes = rich->Attributes();
            for (std::size_t i = 0; i < texts.size(); ++i) {
                const RichEdit::LineAttributes shown = i < attributes.size() ? attributes[i] : RichEdit::LineAttributes{};
                lines.push_back({{"text", texts[i]}, {"color", Css(shown.Color)}, {"bold", shown.Bold}});
            }
            out["lines"] = std::move(lines);
            return out;
        }
        if (const auto* memo = dynamic_cast<const CustomMemo*>(&c)) {
            json out = Edit(*memo, "memo");
            out["wordWrap"] = memo->WordWrap;
            static const char* const kScrollBars[] = {"auto", "none", "horizontal", "vertical", "both"};
            out["scrollBars"] = kScrollBars[static_cast<int>(memo->ScrollBars)];
            return out;
        }
        if (const auto* date = dynamic_cast<const DateEdit*>(&c))
            return Edit(*date, "date");
        if (const auto* num = dynamic_cast<const NumEdit*>(&c))
            return Edit(*num, "number");
        if (const auto* edit = dynamic_cast<const CustomEdit*>(&c))
            return Edit(*edit, "edit");
        if (const auto* button = dynamic_cast<const Button*>(&c)) {
            json out = Base(*button, "button");
            out["default"] = button->Default;
            out["cancel"] = button->Cancel;
            return out;
        }
        if (const auto* speed = dynamic_cast<const SpeedButton*>(&c)) {
            json out = Base(*speed, "button");
            out["flat"] = speed->Flat;
            out["down"] = speed->Down;
            return out;
        }
        if (const auto* label = dynamic_cast<const Label*>(&c)) {
            json out = Base(*label, "label");
            out["textAlign"] = TextAlignName(label->Alignment);
            out["wordWrap"] = label->WordWrap;
            out["transparent"] = label->Transparent;
            return out;
        }
        if (const auto* text = dynamic_cast<const DBText*>(&c)) {
            json out = Base(*text, "label");
            db::Field* field = text->DataLink.Field();
            out["caption"] = field ? field->DisplayText() : std::string();
            return out;
        }
        if (const auto* image = dynamic_cast<const Image*>(&c)) {
            json out = Base(*image, "image");
            out["src"] = PictureUrl(image->Picture);
            out["stretch"] = image->Stretch;
            out["center"] = image->Center;
            return out;
        }
        if (const auto* bar = dynamic_cast<const ProgressBar*>(&c)) {
            json out = Base(*bar, "progress");
            out["min"] = bar->Min;
            out["max"] = bar->Max;
            out["position"] = bar->Position;
            return out;
        }
        if (const auto* status = dynamic_cast<const StatusBar*>(&c)) {
            json out = Base(*status, "status");
            out["panels"] = status->SimplePanel ? json::array({status->SimpleText}) : Strings(status->Panels);
            return out;
        }
        if (const auto* pages = dynamic_cast<const PageControl*>(&c)) {
            json out = Base(*pages, "pages");
            json tabs = json::array();
            for (const TabSheet* sheet : pages->Pages())
                if (sheet->TabVisible)
                    tabs.push_back({{"id", Id(sheet)}, {"caption", sheet->Caption}, {"enabled", sheet->Enabled}});
            out["tabs"] = std::move(tabs);
            out["activePage"] = pages->ActivePage() ? Id(pages->ActivePage()) : std::string();
            return out;
        }
        if (const auto* panel = dynamic_cast<const Panel*>(&c)) {
            json out = Base(*panel, "panel");
            out["textAlign"] = TextAlignName(panel->Alignment);
            out["bevel"] = panel->BevelOuter == BevelCut::Raised ? "raised"
                         : panel->BevelOuter == BevelCut::Lowered ? "lowered" : "none";
            return out;
        }
        const char* kind = c.Is<TabSheet>() ? "tab"
                         : c.Is<GroupBox>() ? "group"
                         : c.Is<ToolBar>() ? "toolbar"
                         : c.Is<ScrollBox>() ? "scroll"
                         : c.Is<Bevel>() ? "bevel"
                         : c.Is<Splitter>() ? "splitter"
                         : "panel";
        return Base(c, kind);
    }

    std::map<const Component*, int>& pages_;
    std::map<const Component*, json>& rows_;
    std::set<const Component*> seen_;
};

json BoxButtons(MsgDlgButtons buttons)
{
    json out = json::array();
    for (MsgDlgButtons bit = 1; bit <= mbHelp; bit <<= 1)
        if (buttons & bit)
            out.push_back({{"caption", ButtonNames(bit)}, {"result", ButtonResult(bit)}});
    return out;
}

template <class T> T& As(Component* c, const char* what)
{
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
    auto holds = [&](int n) {
        db::Bookmark at = 0;
        dataset->ReadRow(n, [&](db::Bookmark row) { at = row; });
        return at == key;
    };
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
    const auto at = std::find_if(records.begin(), records.end(), [&](const ViewRecord& r) { return r.Bookmark == key; });
    if (at == records.end())
        throw ActionRefused(kRowGone);
    return rec_no == at->RecNo ? rec_no : at->RecNo;
}

}

WebDriver::WebDriver(Application& app) : app_(app), previous_(app.CurrentDriver())
{
    app_.SetDriver(this);
    clock_base_ = std::chrono::steady_clock::now() - std::chrono::milliseconds(app_.Clock());
}

WebDriver::~WebDriver()
{
    Stop();
    app_.SetDriver(previous_);
}

Reply WebDriver::Request(const std::string& action)
{
    auto pending = std::make_shared<Pending>();
    pending->action = action;
    std::unique_lock lock(mutex_);
    if (stopped_)
        return {false, json{{"error", stopped_text}}.dump()};
    queue_.push_back(pending);
    wake_ui_.notify_one();
    wake_http_.wait(lock, [&] { return pending->done || stopped_; });
    if (!pending->done)
        return {false, json{{"error", stopped_text}}.dump()};
    return pending->reply;
}

void WebDriver::Stop()
{
    std::lock_guard lock(mutex_);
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
    while (!Stopped())
        Turn(std::chrono::milliseconds(100));
}

void WebDriver::Answer(const std::shared_ptr<Pending>& pending, Reply reply)
{
    std::lock_guard lock(mutex_);
    if (pending->done)
        return;
    pending->reply = std::move(reply);
    pending->done = true;
    wake_http_.notify_all();
}

void WebDriver::FlushReplies()
{
    if (taken_.empty())
        return;
    const Reply state = Snapshot();
    for (auto& pending : taken_)
        Answer(pending, state);
    taken_.clear();
}

void WebDriver::AdvanceClock()
{
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clock_base_);
    if (now.count() > app_.Clock())
        app_.AdvanceClock(now.count() - app_.Clock());
}

void WebDriver::Turn(std::chrono::milliseconds timeout)
{
    FlushReplies();
    std::shared_ptr<Pending> next;
    {
        std::unique_lock lock(mutex_);
        wake_ui_.wait_for(lock, timeout, [&] { return stopped_ || !queue_.empty(); });
        if (stopped_)
            return;
        if (!queue_.empty()) {
            next = queue_.front();
            queue_.pop_front();
        }
    }
    AdvanceClock();
    if (!next)
        return;
    taken_.push_back(next);
    try {
        const json action = next->action.empty() ? json() : Parse(next->action);
        if (action.is_object() && action.contains("type") && action["type"] == "file") {
            // The content goes to this request alone, not the state every waiting request gets.
            taken_.pop_back();
            Answer(next, OfferedContent(action));
        } else if (!next->action.empty()) {
            Apply(action);
        }
    } catch (const ActionRefused& e) {
        const std::string body = json{{"error", e.what()}}.dump();
        if (next->done)
            notices_.push_back(e.what());
        else
            Answer(next, {false, body});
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
    struct Pop {
        std::vector<Box*>& boxes;
        ~Pop() { boxes.pop_back(); }
    } pop{boxes_};
    while (!box.answered) {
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
    std::erase(shown_, &form);
    shown_.push_back(&form);
}

void WebDriver::FormHidden(Form& form)
{
    std::erase(shown_, &form);
}

void WebDriver::FormDestroyed(Form& form)
{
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
    modal_.push_back(&form);
    struct Pop {
        std::vector<Form*>& modal;
        ~Pop() { modal.pop_back(); }
    } pop{modal_};
    Turn(std::chrono::milliseconds(100));
}

Component* WebDriver::Find(const std::string& id) const
{
    for (Form* form : app_.Forms())
        if (form->Visible) {
            std::function<Component*(Component*)> walk = [&](Component* c) -> Component* {
                if (Id(c) == id)
                    return c;
                for (Component* owned : c->Components())
                    if (Component* found = walk(owned))
                        return found;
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
        throw ActionRefused("Ação ilegível: o texto não é JSON válido (erro no byte " + std::to_string(e.byte) + ")");
    }
    if (action.is_object() && action.contains("seq") && action["seq"].is_number_integer())
        seen_ = action["seq"].get<std::int64_t>();
    return action;
}

void WebDriver::Apply(const json& action)
{
    if (!action.is_object() || !action.contains("type") || !action["type"].is_string())
        throw ActionRefused("Ação sem tipo: falta o campo type");
    const std::string type = action["type"];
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
    auto flag = [&](const char* name) {
        return action.contains(name) && action[name].is_boolean() && action[name].get<bool>();
    };
    // The row as the grid holds it now, when the page names the row's key as drawn.
    auto row = [&](auto&& grid) {
        const int drawn = integer("row");
        if (!action.contains("key"))
            return drawn;
        if (!action["key"].is_number_unsigned())
            throw ActionRefused("Ação " + type + ": o campo key não é a chave de uma linha");
        return CurrentRow(grid, drawn, action["key"].get<db::Bookmark>());
    };

    if (type == "answer" || type == "preview") {
        Box* box = TopBox();
        if (!box || box->id != integer("box"))
            throw ActionRefused("A caixa respondida não é a que está aberta");
        if (type == "preview") {
            if (!box->preview)
                throw ActionRefused("A caixa aberta não é uma visualização");
            const std::string outcome = string("outcome");
            if (outcome != "print" && outcome != "close")
                throw ActionRefused("Uma visualização só pode ser fechada ou impressa");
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
            if (!(ResultButton(answer.Result) & d.Buttons))
                throw ActionRefused("A mensagem não tem botão para o resultado " + std::to_string(answer.Result));
        } else if (answer.Result != mrOk && answer.Result != mrCancel) {
            throw ActionRefused("Uma caixa de diálogo responde OK ou Cancelar");
        }
        if (answer.Result == mrOk) {
            if (action.contains("value"))
                answer.Value = string("value");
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
        box->answer = answer;
        box->answered = true;
        return;
    }

    if (type == "page") {
        Component* target = Find(string("id"));
        const Component* key = target;
        const int page = std::max(0, integer("page"));
        if (auto* component = dynamic_cast<CxGrid*>(target)) {
            CxGridDBTableView& view = ActiveView(*component);
            key = &view;
            // A row window fetches the page asked for and the next one, so that paging on goes further.
            view.HoldRows((page + 2) * WebDriver::kGridPageRows);
        } else
            As<DBGrid>(target, "uma grade");
        grid_pages_[key] = page;
        return;
    }

    if (!boxes_.empty())
        throw ActionRefused("Uma caixa de diálogo está aberta: responda a ela primeiro");
    Component* target = Find(string("id"));
    Form* form = nullptr;
    if (auto* control = dynamic_cast<Control*>(target))
        form = control->ParentForm();
    else
        for (Form* f : app_.Forms())
            if (Contains(f, target))
                form = f;
    if (!modal_.empty() && form != modal_.back())
        throw ActionRefused("A janela " + (form ? form->Name() : std::string()) + " está atrás de uma janela modal");

    if (type == "click") {
        if (auto* item = dynamic_cast<MenuItem*>(target))
            item->click();
        else
            As<Control>(target, "um controle").click();
    } else if (type == "set_text") {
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
        grid.select_row(row(grid.DataSet()), flag("ctrl") ? ssCtrl : ssNone);
    } else if (type == "grid_button") {
        DBGrid& grid = As<DBGrid>(target, "uma grade");
        const int rec_no = row(grid.DataSet());
        if (!grid.ButtonOffered(rec_no, integer("column")))
            throw ActionRefused("A grade " + grid.Name() + " não mostra botão na linha " + std::to_string(rec_no) +
                                " da coluna " + std::to_string(integer("column")));
        grid.click_button(rec_no, integer("column"));
    } else if (type == "select_column") {
        As<DBGrid>(target, "uma grade").select_column(integer("column"));
    } else if (type == "title") {
        As<DBGrid>(target, "uma grade").click_title(integer("column"));
    } else if (type == "dblclick") {
        DBGrid& grid = As<DBGrid>(target, "uma grade");
        // The double click acts on the current row: the one the page drew, or none.
        if (action.contains("key") && grid.DataSet() && row(grid.DataSet()) != grid.DataSet()->RecNo())
            throw ActionRefused(kRowGone);
        grid.double_click();
    } else if (type == "check") {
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
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("O arquivo " + file.string() + " não pôde ser lido para abrir no navegador.");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const int id = next_file_++;
    offered_[id] = {file.filename().string(), ShownType(file), bytes.str()};
    while (offered_.size() > kOfferedKept)
        offered_.erase(offered_.begin());
    offers_.push_back({{"id", id}, {"name", offered_[id].name}, {"type", offered_[id].type}});
}

Reply WebDriver::OfferedContent(const json& action) const
{
    const auto found = action.contains("id") && action["id"].is_number_integer()
                           ? offered_.find(action["id"].get<int>())
                           : offered_.end();
    if (found == offered_.end())
        throw ActionRefused("Este arquivo não foi oferecido a esta página, ou já foi descartado.");
    const OfferedFile& file = found->second;
    return {true, json{{"name", file.name}, {"type", file.type},
                       {"data", Base64(std::vector<unsigned char>(file.bytes.begin(), file.bytes.end()))}}
                      .dump()};
}

void PageShell::Open(const std::string& target)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(target, error))
        driver_.Offer(target);
    else
        system_.Open(target);
}

void PageShell::Print(const std::filesystem::path& document, const std::string& printer)
{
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
    try {
        StateWriter writer(grid_pages_, grid_rows_);
        json forms = json::array();
        for (Form* form : StackOrder())
            forms.push_back(writer.FormState(*form));
        json boxes = json::array();
        for (const Box* box : boxes_) {
            if (box->preview) {
                json pages_out = json::array();
                for (const auto& p : box->document->Pages)
                    pages_out.push_back(p.Png.empty() ? json{{"text", p.Text}} : json{{"src", PictureUrl(p.Png)}});
                boxes.push_back({{"id", box->id}, {"kind", "preview"}, {"title", box->document->Title},
                                 {"pages", std::move(pages_out)}});
                continue;
            }
            const DialogRequest& d = box->dialog;
            boxes.push_back({{"id", box->id}, {"kind", DialogKindName(d.Kind)}, {"type", MsgDlgTypeName(d.Type)},
                             {"caption", d.Caption}, {"text", d.Text}, {"buttons", BoxButtons(d.Buttons)},
                             {"default", d.DefaultButton}, {"value", d.Value}, {"filter", d.Filter},
                             {"initialDir", d.InitialDir}, {"defaultExt", d.DefaultExt},
                             {"multiSelect", d.MultiSelect}});
        }
        json state = {{"title", app_.Title}, {"forms", std::move(forms)}, {"boxes", std::move(boxes)},
                      {"top", modal_.empty() ? std::string() : Id(modal_.back())},
                      {"clipboard", app_.Clipboard.AsText}, {"cursor", app_.Screen.Cursor},
                      {"notices", notices_}, {"files", offers_}, {"seen", seen_}};
        notices_.clear();
        offers_ = json::array();
        writer.Prune();
        return {true, state.dump(-1, ' ', false, json::error_handler_t::replace)};
    } catch (const std::exception& e) {
        return {false, json{{"error", std::string("Não foi possível ler o estado das janelas: ") + e.what()}}.dump()};
    }
}

}
