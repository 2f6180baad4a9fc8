// Each test process gets folders of its own for temporary and configuration
// files: ctest runs the tests of one executable side by side, and fixed file
// names in the shared temporary folder would collide.

#include "platform/os/Memory.h"
#include "tests/support/UnverifiedScripts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

// A scripted driver that ends with failures or unused expectations no test verified fails the test it ends in.
void FailUnverifiedScripts(const std::string& report)
{
    ADD_FAILURE() << "The scripted UI driver ended unverified:\n" << report;
}

std::filesystem::path MakePrivateFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/talvo-test-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::cerr << "cannot create a temporary folder from " << pattern << '\n';
        std::exit(2);
    }
    return pattern;
}

}

int main(int argc, char** argv)
{
    platform::os::KeepFreedMemory();
    const std::filesystem::path folder = MakePrivateFolder();
    const std::filesystem::path config = folder / "config";
    std::filesystem::create_directory(config);
    setenv("TMPDIR", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    if (platform::ui::ReportUnverifiedScripts)
        platform::ui::ReportUnverifiedScripts(FailUnverifiedScripts);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
