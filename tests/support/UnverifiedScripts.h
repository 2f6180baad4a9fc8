#pragma once

#include <string>

// Defined where a program links the scripted UI driver (platform/ui/ScriptedDriver.h). Weak, so
// that a program without the UI links too and sees it null.
namespace platform::ui {
using UnverifiedReport = void (*)(const std::string& report);
UnverifiedReport ReportUnverifiedScripts(UnverifiedReport report) __attribute__((weak));
}
