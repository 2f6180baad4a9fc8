#pragma once

// Paths the tests read at run time. ctest hands them in environment variables
// (each test's ENVIRONMENT property), so that no absolute folder of the
// checkout is compiled into the tests and a second clone builds from the cache.

#include <string>

namespace talvo::test {

// The value of a variable that ctest sets; throws naming the variable when it is unset.
std::string PathFromEnvironment(const char* variable);

// A file or folder of the checkout, such as "tests/billing/golden", under TALVO_SOURCE_DIR.
std::string SourcePath(const std::string& relative);

}
