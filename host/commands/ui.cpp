#include "host/Commands.h"
#include "host/HostSession.h"
#include "host/IntegracoesDemo.h"
#include "host/LooseInvoices.h"
#include "host/ManagerEDocDemo.h"
#include "host/PlugBoletoDemo.h"
#include "hostdb/HostDb.h"

#include "platform/db/Database.h"
#include "platform/os/Settings.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "platform/web/LibraryForms.h"
#include "platform/web/WebDriver.h"
#include "platform/web/WebServer.h"

#include <csignal>
#include <functional>
#include <iostream>
#include <pthread.h>
#include <stdexcept>
#include <thread>
#include <tuple>

namespace talvo::host {

namespace {

using namespace platform::ui;

struct UiOptions {
    std::string database;
    int port = 0;
    std::string raise;
    bool semConsole = false;
    SessionChoice choice{"talvo-ui", hostdb::kHostDefaultUser, 1, 1};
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
            const LoadedLibrary& library, platform::db::Session& session)
        : Form(nullptr, "F_Host")
    {
        Caption = "talvo-host";
        Left = 8;
        Top = 8;
        Width = 360;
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
        // One row a button, two buttons a row: the library's windows whose openers are not built
        // yet, or that open on a key typed first.
        const auto chama = [&library](const char* symbol) {
            return [&library, symbol] { reinterpret_cast<void (*)()>(library.Symbol(symbol))(); };
        };
        const auto comNumero = [&library](const char* titulo, const char* pergunta, const char* padrao,
                                          const char* symbol) {
            return [&library, titulo, pergunta, padrao, symbol] {
                std::string chave = padrao;
                if (InputQuery(titulo, pergunta, chave) && !chave.empty())
                    reinterpret_cast<void (*)(double)>(library.Symbol(symbol))(platform::text::StrToFloat(chave));
            };
        };
        const auto comTexto = [&library](const char* titulo, const char* pergunta, const char* padrao,
                                         const char* symbol) {
            return [&library, titulo, pergunta, padrao, symbol] {
                std::string texto = padrao;
                if (InputQuery(titulo, pergunta, texto) && !texto.empty())
                    reinterpret_cast<void (*)(const char*)>(library.Symbol(symbol))(texto.c_str());
            };
        };
        const std::tuple<const char*, const char*, std::function<void()>> botoes[] = {
            {"B_Bancos", "Cadastrar Bancos", chama("CadastrarBancos")},
            {"B_TituloPagar", "Título a Pagar...",
             comNumero("Título a Pagar", "Sequencial do título:", "9001", "AbreTituloPagar")},
            // The fiscal-document console on one note, a cattle purchase order, a CT-e or a trip.
            {"B_GerenciarNFe", "NF-e no e-Doc...", comNumero("NF-e no e-Doc...", "Identificador:", "", "GerenciarNFe")},
            {"B_GerenciarOrdemCompra", "NF-e de Ordem de Compra...",
             comNumero("NF-e de Ordem de Compra...", "Ordem de compra:", "8401", "GerenciarOrdemCompra")},
            {"B_GerenciarCTe", "CT-e no e-Doc...", comNumero("CT-e no e-Doc...", "Identificador:", "", "GerenciarCTe")},
            {"B_GerenciarViagem", "Viagem no e-Doc...",
             comNumero("Viagem no e-Doc...", "Identificador:", "", "GerenciarViagem")},
            {"B_GerenciarNFeRecebida", "NF-e recebida no e-Doc...",
             comNumero("NF-e recebida no e-Doc...", "Identificador:", "", "GerenciarNFeRecebida")},
            {"B_LayoutNotaFiscal", "Layouts de Nota Fiscal", chama("ExibeLayoutNotaFiscal")},
            {"B_GerenciarNFSe", "NFS-e no e-Doc...",
             comTexto("NFS-e no e-Doc", "Notas (separadas por vírgula):", "7801,7802,7803", "GerenciarNFSe")},
            {"B_PontoVenda", "Ponto de Venda...", chama("PontoDeVendaEDoc")},
            {"B_ConsultaCadastro", "Consulta Cadastro...",
             comTexto("Consulta Cadastro", "CNPJ:", "12.345.678/0001-95", "ConsultaCadastroSefaz")},
            {"B_PesquisaCEP", "Pesquisa CEP...", chama("PesquisaCEP")},
            {"B_TitulosReceber", "Títulos a Receber", chama("TitulosReceber")},
            // The loose invoices, printed through the loose-invoice exports.
            {"B_NotasAvulsas", "Notas Avulsas...", [&library, &session] { ShowLooseInvoicesWindow(session, library); }},
            {"B_NotasEntrada", "Notas Entrada", chama("NotasEntrada")},
            // The order list, which no window of the library shows.
            {"B_DigitacaoPedido", "Pedidos de Venda", chama("DigitacaoPedidoVenda")},
            // A customer's return of goods, which no window of the library opens.
            {"B_DevolucaoMercadoria", "Devolução de Mercadoria", chama("DevolucaoMercadoria")},
            {"B_SolicitaLimiteCredito", "Limite de Crédito", chama("ExibeSolicitaLimiteCredito")},
            // The settlement of receivable titles, standalone (the return wizard opens it in return mode).
            {"B_LiquidacaoTitulos", "Liquidação de Títulos", chama("LiquidacaoTitulos")},
            {"B_TitulosPagar", "Títulos a Pagar", chama("TitulosPagar")},
            // The bank instructions of receivable titles, standalone (the return wizard opens them in return mode).
            {"B_InstrucoesTitulos", "Instruções", chama("InstrucoesTitulos")},
            // The supplier-XML chooser, until the purchase-invoice list's import command opens it.
            {"B_ImportacaoXML", "Importação XML", chama("ImportacaoXML")},
            // The price releases of a company, which no window of the library shows.
            {"B_LiberacaoPreco", "Liberação de Preço", chama("LiberacaoPreco")},
            // The route-planner return of a company, whose order-routing window is not built.
            {"B_RoteirizacaoRavex", "Roteirização Ravex...",
             comNumero("Roteirização Ravex", "Empresa:", "86", "RoteirizacaoRavex")},
            // The occurrence reports to be billed again, whose screens no window of the library opens.
            {"B_BoletinsOcorrencia", "Boletins de Ocorrência", chama("BoletinsOcorrenciaRefaturamento")},
            // The day's divergence report of the XML imports, whose button the import form keeps hidden.
            {"B_DivergenciasXML", "Divergências XML", chama("DivergenciasImportacaoXML")},
        };
        int coluna = 0;
        for (const auto& [name, caption, action] : botoes) {
            auto* button = new Button(this, name, this);
            button->Caption = caption;
            button->Left = coluna % 2 ? 176 : 8;
            button->Top = top + 4 + 30 * (coluna / 2);
            button->Width = 160;
            button->Height = 25;
            button->OnClick = [action](Component*) { action(); };
            ++coluna;
        }
        Height = top + 4 + 30 * ((coluna + 1) / 2) + 36;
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
    // A file the library opens for the person reaches the browser; prints too, when the deployment asks.
    platform::web::PageShell shell(driver, platform::os::CurrentShell(),
                                   platform::os::Settings::Current().Get("shell", "print_in_browser", "0") == "1");
    const platform::os::ScopedShell pageShell(shell);

    auto [session, company] = OpenSessionDatabase(options.database, options.choice);
    const auto managerEDoc = IniciaManagerEDocDemo(*session);
    const auto integracoes = IniciaIntegracoesDemo(*session, managerEDoc.get());
    const auto plugBoleto = IniciaPlugBoletoDemo(*session);
    WriteSessionRows(*session, options.choice);

    LoadedLibrary library(LibraryFile());
    // The library's start block created its forms on the application object
    // its form model binds to; an empty list means it kept a copy of its own.
    if (App().Forms().empty())
        throw std::runtime_error("Os formulários da biblioteca não estão no objeto de aplicação do hospedeiro");
    library.DBSync(*session);
    const std::size_t componentsAtStart = App().Components().size();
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
    if (managerEDoc && managerEDoc->CheckoutCartao())
        reinterpret_cast<void (*)(ICheckoutCartao*)>(library.Symbol("DefineCheckoutCartao"))(managerEDoc->CheckoutCartao());

    std::thread watcher([&driver, signals] {
        timespec wait{0, 200'000'000};
        while (!driver.Stopped())
            if (sigtimedwait(&signals, nullptr, &wait) > 0)
                driver.Stop();
    });
    std::cout << "Abra " << server.Address() << " no navegador (Ctrl+C encerra)" << std::endl;

    // The host opens the billing console modally; closing it ends the session.
    int status = 0;
    try {
        Owned<TF_Host> host(Create<TF_Host>(options, company, driver, library, *session));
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
    // Windows left open when the session ended (by a signal, or beside the closed console) close
    // before the library's exit frees the database their closing steps write to.
    platform::web::FreeComponentsAfter(App(), componentsAtStart);
    library.LibExit();
    return status;
}

// This command's link shares the host's form model with the library in every
// road of talvo-host, demo included.
const bool frees_library_forms = SetBeforeUnload([] { platform::web::FreeLibraryForms(App()); });

const bool ui_registered = RegisterCommand(
    "ui", "Oferece os formulários da biblioteca a um navegador em 127.0.0.1", [](CommandOptions& command) {
        auto options = std::make_shared<UiOptions>();
        AddDatabaseOption(command, options->database).Required();
        command.Add("--port", options->port, "Porta em 127.0.0.1 (1..65535); uma livre quando não informada")
            .InRange(1, 65535);
        command.Add("--raise", options->raise, "Um erro levantado pelo tratador de erros da biblioteca no início");
        command.Flag("--sem-console", options->semConsole,
                     "Só a janela do próprio hospedeiro: o console de faturamento não é aberto");
        AddSessionOptions(command, options->choice);
        return std::function<int()>([options] { return RunUi(*options); });
    });

}

}
