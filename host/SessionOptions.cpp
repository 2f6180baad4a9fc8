#include "host/HostSession.h"

#include "platform/text/Strings.h"

#include <CLI/CLI.hpp>

namespace talvo::host {

void AddSessionOptions(CLI::App& command, SessionChoice& choice)
{
    command.add_option("--company", choice.company, "Empresa da sessão (um código de TALVO_FIS.EMPRESA)");
    command.add_option("--user", choice.user, "Usuário de banco de dados da sessão")->transform([](std::string user) {
        return platform::text::UpperCase(user);
    });
    command.add_option("--language", choice.language, "Idioma da interface: 1 português, 2 espanhol, 3 inglês");
}

}
