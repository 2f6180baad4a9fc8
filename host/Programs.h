#pragma once

#include <string>

namespace talvo::host {

// The program beside this one that holds the commands this one lacks, the help and the
// version; null in the whole host itself.
extern const char* const kWholeHost;

// The shared object the host loads: TALVO_LIBRARY overrides the built one.
std::string LibraryFile();

}
