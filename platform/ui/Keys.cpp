/*
 * Converts between key codes with modifiers, packed into one integer, and their text form. The low
 * byte holds the key and higher bits hold the modifiers. Parsing strips modifier prefixes and
 * looks up what is left; writing goes through the same two tables in reverse.
 */
#include "platform/ui/Keys.h"

#include "platform/ui/Component.h"

#include <strings.h>

namespace platform::ui {

namespace {

struct KeyName {
    int key;
    const char* name;
};

// Where a key has two names both are read, but the first one listed is the one written: "Insert"
// comes back as "Ins".
const KeyName key_names[] = {
    {VK_BACK, "BkSp"}, {VK_TAB, "Tab"}, {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"}, {VK_END, "End"},
    {VK_HOME, "Home"}, {VK_LEFT, "Left"}, {VK_UP, "Up"}, {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"}, {VK_INSERT, "Ins"}, {VK_INSERT, "Insert"}, {VK_DELETE, "Del"},
    {VK_DELETE, "Delete"},
};

struct Modifier {
    int bit;
    const char* name;
};

const Modifier modifiers[] = {{scShift, "Shift+"}, {scCtrl, "Ctrl+"}, {scAlt, "Alt+"}};

int KeyFromName(const std::string& name)
{
    for (const auto& k : key_names)
        if (strcasecmp(k.name, name.c_str()) == 0)
            return k.key;
    if (name.size() == 1) {
        char c = name[0];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return c;
    }
    // "F12" gives n = 1 * 10 + 2 = 12 and so VK_F1 + 11. "F0" and "F13" give 0, the mark for an
    // unknown key. A lone "F" was already taken as the letter above.
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
        int n = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9')
                return 0;
            n = n * 10 + (name[i] - '0');
        }
        if (n >= 1 && n <= 12)
            return VK_F1 + n - 1;
    }
    return 0;
}

}

ShortCut MakeShortCut(int key, ShiftState shift)
{
    ShortCut sc = key & 0xFF;
    if (shift & ssShift)
        sc |= scShift;
    if (shift & ssCtrl)
        sc |= scCtrl;
    if (shift & ssAlt)
        sc |= scAlt;
    return sc;
}

ShortCut TextToShortCut(const std::string& text)
{
    ShortCut sc = 0;
    std::string rest = text;
    // Repeats until a full pass strips nothing, so the modifiers may come in any order and in any
    // case.
    for (bool found = true; found;) {
        found = false;
        for (const auto& m : modifiers) {
            size_t len = std::char_traits<char>::length(m.name);
            // The text must be longer than the prefix, so "Ctrl+" alone is not stripped and ends
            // as an invalid key.
            if (rest.size() > len && strncasecmp(rest.c_str(), m.name, len) == 0) {
                sc |= m.bit;
                rest = rest.substr(len);
                found = true;
            }
        }
    }
    int key = rest.empty() ? 0 : KeyFromName(rest);
    if (key == 0)
        throw EInvalidOperation("Tecla de atalho inválida: " + text);
    return sc | key;
}

std::string ShortCutToText(ShortCut shortcut)
{
    if (shortcut == 0)
        return {};
    std::string text;
    for (const auto& m : modifiers)
        if (shortcut & m.bit)
            text += m.name;
    int key = shortcut & 0xFF;
    for (const auto& k : key_names)
        if (k.key == key)
            return text + k.name;
    if (key >= VK_F1 && key <= VK_F12)
        return text + "F" + std::to_string(key - VK_F1 + 1);
    return text + static_cast<char>(key);
}

}
