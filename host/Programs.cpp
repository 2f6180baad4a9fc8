/*
 * Turns two build macros into host settings; an empty TALVO_LIBRARY counts as unset.
 */
#include "host/Programs.h"

#include <cstdlib>

namespace talvo::host {

const char* const kWholeHost = TALVO_WHOLE_HOST;

std::string LibraryFile()
{
    const char* overridden = std::getenv("TALVO_LIBRARY");
    return overridden && *overridden ? overridden : TALVO_LIBRARY_FILE;
}

}
