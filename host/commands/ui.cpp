#include "host/Commands.h"
#include "host/HostSession.h"

#include "hostdb/HostDb.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/web/LibraryForms.h"
#include "platform/web/WebDriver.h"
#include "platform/web/WebServer.h"

#include <csignal>
#include <iostream>
#include <pthread.h>
#include <stdexcept>
#include <thread>

namespace talvo::host {

namespace {

using namespace platform::ui;

struct UiOptions {
    std::string database;
    int port = 0;
    std::string raise;
    SessionChoice choice{"talvo-ui", "OPERADOR", 1, 1};
};

int RunUi(const UiOptions& options)
{
    // SIGINT and SIGTERM end the session through a thread of their own.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    auto session = hostdb::OpenDatabase(options.database, options.choice.user);
    if (session->Execute("SELECT COUNT(*) FROM TALVO_FIS.EMPRESA").rows[0][0].AsInt64() == 0)
        hostdb::LoadDemo(*session);
    WriteSessionRows(*session, options.choice);

    platform::web::WebDriver driver(App());
    LoadedLibrary library(LibraryFile());
    // The library's start block created its forms on the application object
    // its form model binds to; an empty list means it kept a copy of its own.
    const std::vector<Form*> forms = App().Forms();
    if (forms.empty())
        throw std::runtime_error("The library's forms are not on the host's application object");
    library.DBSync(*session);

    platform::web::WebServer server(driver, options.port);
    std::thread watcher([&driver, signals] {
        timespec wait{0, 200'000'000};
        while (!driver.Stopped())
            if (sigtimedwait(&signals, nullptr, &wait) > 0)
                driver.Stop();
    });
    std::cout << "Open " << server.Address() << " in the browser (Ctrl+C ends)" << std::endl;

    // The host opens the billing console modally; closing it ends the session.
    int status = 0;
    try {
        if (!options.raise.empty())
            App().Perform(nullptr, [&] { throw std::runtime_error(options.raise); });
        library.executa_faturamento(true);
    } catch (const DriverError& e) {
        if (!driver.Stopped()) {
            std::cerr << e.what() << '\n';
            status = 1;
        }
    }
    driver.Stop();
    watcher.join();
    server.Stop();
    library.LibExit();
    return status;
}

// This command's link shares the host's form model with the library in every
// road of talvo-host, demo included.
const bool frees_library_forms = SetBeforeUnload([] { platform::web::FreeLibraryForms(App()); });

const bool registered = RegisterCommand("ui", "Serve the forms of the library to a browser on 127.0.0.1", [](CLI::App& command) {
    auto options = std::make_shared<UiOptions>();
    command.add_option("--db", options->database, "Host database file (created from the schema when missing)")->required();
    command.add_option("--port", options->port, "Port on 127.0.0.1; a free one when not given");
    command.add_option("--raise", options->raise, "An error raised through the library's error handler at the start");
    command.add_option("--company", options->choice.company, "Company of the session");
    command.add_option("--user", options->choice.user, "Database user of the session");
    return std::function<int()>([options] { return RunUi(*options); });
});

}

}
