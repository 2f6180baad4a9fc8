#include "host/Commands.h"
#include "host/HostSession.h"
#include "host/ManagerEDocDemo.h"

#include "hostdb/HostDb.h"
#include "platform/db/Database.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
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
    bool semConsole = false;
    SessionChoice choice{"talvo-ui", "OPERADOR", 1, 1};
};

// The host's own window: the session it serves, and the end of that session
// when it closes. The forms the library keeps from its start are search
// dialogs and the error box, which only the library's own code opens usefully
// (with its query, with an error), so the window offers none of them. Until the
// payables reach the library's own menus, it offers the bank registry and a
// payable's payment modalities.
class TF_Host : public Form {
public:
    TF_Host(const UiOptions& options, const std::string& company, platform::web::WebDriver& driver,
            const LoadedLibrary& library)
        : Form(nullptr, "F_Host")
    {
        Caption = "talvo-host";
        Left = 8;
        Top = 8;
        Width = 360;
        Height = 198;
        BorderIcons.Maximize = false;
        const std::pair<const char*, std::string> lines[] = {
            {"L_Empresa", "Empresa: " + std::to_string(options.choice.company) + " - " + company},
            {"L_Usuario", "Usuário: " + options.choice.user},
            {"L_Banco", "Banco de dados: " + options.database},
        };
        int top = 8;
        for (const auto& [name, text] : lines) {
            auto* line = new Label(this, name, this);
            line->Caption = text;
            line->Left = 8;
            line->Top = top;
            line->Width = 336;
            line->Height = 16;
            top += 20;
        }
        auto* bancos = new Button(this, "B_Bancos", this);
        bancos->Caption = "Cadastrar Bancos";
        bancos->Left = 8;
        bancos->Top = top + 4;
        bancos->Width = 160;
        bancos->Height = 25;
        bancos->OnClick = [&library](Component*) {
            reinterpret_cast<void (*)()>(library.Symbol("CadastrarBancos"))();
        };
        auto* titulo = new Button(this, "B_TituloPagar", this);
        titulo->Caption = "Título a Pagar...";
        titulo->Left = 176;
        titulo->Top = top + 4;
        titulo->Width = 160;
        titulo->Height = 25;
        titulo->OnClick = [&library](Component*) {
            std::string chave = "9001";
            if (InputQuery("Título a Pagar", "Sequencial do título:", chave))
                reinterpret_cast<void (*)(double)>(library.Symbol("AbreTituloPagar"))(
                    platform::text::StrToFloat(chave));
        };
        // The fiscal-document console on one note or on a cattle purchase order.
        const std::pair<const char*, std::pair<const char*, const char*>> edoc[] = {
            {"B_GerenciarNFe", {"NF-e no e-Doc...", "GerenciarNFe"}},
            {"B_GerenciarOrdemCompra", {"Ordem de Compra no e-Doc...", "GerenciarOrdemCompra"}},
            {"B_GerenciarCTe", {"CT-e no e-Doc...", "GerenciarCTe"}},
            {"B_GerenciarViagem", {"Viagem no e-Doc...", "GerenciarViagem"}},
        };
        int left = 8;
        int linha = 0;
        for (const auto& [name, what] : edoc) {
            auto* button = new Button(this, name, this);
            button->Caption = what.first;
            button->Left = left;
            button->Top = top + 34 + 30 * (linha / 2);
            button->Width = 160;
            button->Height = 25;
            const char* symbol = what.second;
            button->OnClick = [&library, symbol, caption = std::string(what.first)](Component*) {
                std::string chave;
                if (InputQuery(caption, "Identificador:", chave) && !chave.empty())
                    reinterpret_cast<void (*)(double)>(library.Symbol(symbol))(platform::text::StrToFloat(chave));
            };
            left = left == 8 ? 176 : 8;
            ++linha;
        }
        // The stored layouts, the service notes and the point of sale's coupons of the demo.
        const int livre = top + 34 + 30 * ((linha + 1) / 2);
        auto* layouts = new Button(this, "B_LayoutNotaFiscal", this);
        layouts->Caption = "Layouts de Nota Fiscal";
        layouts->Left = 8;
        layouts->Top = livre;
        layouts->Width = 160;
        layouts->Height = 25;
        layouts->OnClick = [&library](Component*) {
            reinterpret_cast<void (*)()>(library.Symbol("ExibeLayoutNotaFiscal"))();
        };
        auto* nfse = new Button(this, "B_GerenciarNFSe", this);
        nfse->Caption = "NFS-e no e-Doc...";
        nfse->Left = 176;
        nfse->Top = livre;
        nfse->Width = 160;
        nfse->Height = 25;
        nfse->OnClick = [&library](Component*) {
            std::string notas = "7801,7802,7803";
            if (InputQuery("NFS-e no e-Doc", "Notas (separadas por vírgula):", notas))
                reinterpret_cast<void (*)(const char*)>(library.Symbol("GerenciarNFSe"))(notas.c_str());
        };
        auto* pdv = new Button(this, "B_PontoVenda", this);
        pdv->Caption = "Ponto de Venda...";
        pdv->Left = 8;
        pdv->Top = livre + 30;
        pdv->Width = 160;
        pdv->Height = 25;
        pdv->OnClick = [&library](Component*) {
            reinterpret_cast<void (*)()>(library.Symbol("PontoDeVendaEDoc"))();
        };
        auto* pedidos = new Button(this, "B_DigitacaoPedido", this);
        pedidos->Caption = "Pedidos de Venda";
        pedidos->Left = 176;
        pedidos->Top = livre + 30;
        pedidos->Width = 160;
        pedidos->Height = 25;
        pedidos->OnClick = [&library](Component*) {
            reinterpret_cast<void (*)()>(library.Symbol("DigitacaoPedidoVenda"))();
        };
        Height += 60;
        OnClose = [&driver](Component*, CloseAction&) { driver.Stop(); };
    }
};

int RunUi(const UiOptions& options)
{
    // SIGINT and SIGTERM end the session through a thread of their own.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // The port first: a port that cannot be had stops the command before anything is written.
    platform::web::WebDriver driver(App());
    platform::web::WebServer server(driver, options.port);

    auto session = OpenHostDatabase(options.database, options.choice.user);
    if (session->Execute("SELECT COUNT(*) FROM TALVO_FIS.EMPRESA").rows[0][0].AsInt64() == 0)
        hostdb::LoadDemo(*session);
    const std::string company = CheckSessionChoice(*session, options.choice);
    const auto managerEDoc = IniciaManagerEDocDemo(*session);
    WriteSessionRows(*session, options.choice);

    LoadedLibrary library(LibraryFile());
    // The library's start block created its forms on the application object
    // its form model binds to; an empty list means it kept a copy of its own.
    if (App().Forms().empty())
        throw std::runtime_error("The library's forms are not on the host's application object");
    library.DBSync(*session);
    // The point of sale's statements run on a second connection of the same database file; an
    // in-memory database has none, and the point-of-sale operations then say so.
    std::unique_ptr<platform::db::Session> sessaoPDV;
    platform::db::Database conexaoPDV("DBXConnection");
    if (options.database != ":memory:") {
        sessaoPDV = OpenHostDatabase(options.database, options.choice.user);
        conexaoPDV.SetHandle(sessaoPDV.get());
    }
    if (managerEDoc && managerEDoc->BaseNFSe())
        reinterpret_cast<void (*)(BaseManagerNFSe*)>(library.Symbol("DefineBaseManagerNFSe"))(managerEDoc->BaseNFSe());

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
        Owned<TF_Host> host(Create<TF_Host>(options, company, driver, library));
        host->Show();
        if (!options.raise.empty())
            App().Perform(host.get(), [&] { throw std::runtime_error(options.raise); });
        if (options.semConsole)
            driver.Run();
        else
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
    AddDatabaseOption(command, options->database, "Host database file (created from the schema when missing)")
        ->required();
    command.add_option("--port", options->port, "Port on 127.0.0.1 (1..65535); a free one when not given")
        ->check(CLI::Range(1, 65535));
    command.add_option("--raise", options->raise, "An error raised through the library's error handler at the start");
    command.add_flag("--sem-console", options->semConsole,
                     "Only the host's own window: the billing console is not opened");
    AddSessionOptions(command, options->choice);
    return std::function<int()>([options] { return RunUi(*options); });
});

}

}
