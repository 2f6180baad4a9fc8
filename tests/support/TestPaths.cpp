/*
 * Builds paths for the tests from environment variables, throwing when one is unset or empty so
 * that no path starts from a blank root.
 */
#include "tests/support/TestPaths.h"

#include <cstdlib>
#include <stdexcept>

namespace talvo::test {

std::string PathFromEnvironment(const char* variable)
{
    const char* value = std::getenv(variable);
    // The null test must come first, as getenv returns null for an unset variable.
    if (!value || !*value)
        throw std::runtime_error(std::string("A variável de ambiente ") + variable +
                                 " não está definida: rode os testes pelo ctest, que a define, ou defina-a à mão.");
    return value;
}

std::string SourcePath(const std::string& relative)
{
    return PathFromEnvironment("TALVO_SOURCE_DIR") + "/" + relative;
}

}
