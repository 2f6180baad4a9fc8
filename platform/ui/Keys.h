#pragma once

#include <string>

namespace platform::ui {

// Virtual key codes of the platform.
enum : int {
    VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_ESCAPE = 27, VK_SPACE = 32,
    VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36,
    VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40,
    VK_INSERT = 45, VK_DELETE = 46,
    VK_F1 = 112, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
};

// Shift state of a key event, as bits.
using ShiftState = unsigned;
enum : ShiftState { ssNone = 0, ssShift = 1, ssAlt = 2, ssCtrl = 4 };

// A menu short cut: the key code plus modifier bits, 0 for none.
using ShortCut = int;
enum : int { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };

ShortCut MakeShortCut(int key, ShiftState shift);

// "Ctrl+S", "Esc", "Insert", "Alt+Enter", "F3"; an unknown text raises.
ShortCut TextToShortCut(const std::string& text);
std::string ShortCutToText(ShortCut shortcut);

}
