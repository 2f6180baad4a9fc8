#include "host/Commands.h"
#include "host/Programs.h"
#include "platform/os/Memory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <unistd.h>

namespace {

// talvo-host holds only the commands that start without the libraries of the others (the
// fiscal file readers); any other command, the help and the version are the whole host's,
// which takes this process's place with the same arguments.
void RunInWholeHost(int argc, char** argv)
{
    const char* name = talvo::host::CommandWord(argc, argv);
    if (!talvo::host::kWholeHost || (name && talvo::host::HasCommand(name)))
        return;
    // The program's folder is read here, not through the file layer, which would bring its mail and
    // PDF libraries into every start of talvo-host.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string whole = (program.parent_path() / talvo::host::kWholeHost).string();
    if (!error)
        execv(whole.c_str(), argv);
    std::cerr << "Não foi possível executar " << whole << ": " << std::strerror(error ? error.value() : errno) << '\n';
    std::exit(127);
}

}

int main(int argc, char** argv)
{
    RunInWholeHost(argc, argv);
    platform::os::KeepFreedMemory();
    return talvo::host::RunCommandLine(argc, argv);
}
