/*
 * Binds three command-line options to the fields of the caller's SessionChoice, which must
 * therefore outlive the parsing; the user name is upper-cased on the way in.
 */
#include "host/Commands.h"
#include "host/HostSession.h"

#include "platform/text/Strings.h"

namespace talvo::host {

void AddSessionOptions(CommandOptions& command, SessionChoice& choice)
{
    command.Add("--company", choice.company, "Empresa da sessão (um código de TALVO_FIS.EMPRESA)");
    command.Add("--user", choice.user, "Usuário de banco de dados da sessão").Transform([](std::string user) {
        return platform::text::UpperCase(user);
    });
    command.Add("--language", choice.language, "Idioma da interface: 1 português, 2 espanhol, 3 inglês");
}

}
