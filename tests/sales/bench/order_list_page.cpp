// The order list's page in the browser over 1,000 orders of a month: the state the page asks
// for, a row chosen and a page turned, through the driver and through the loopback server as
// the page sends them (target: every round trip under 5 ms on average).
// Usage: order_list_page [--smoke]; --smoke runs 3 rounds and judges no time.
#include "tests/sales/bench/PedidosBenchmark.h"

#include "platform/web/WebDriver.h"
#include "platform/web/WebServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

using nlohmann::json;
namespace web = platform::web;

namespace {

constexpr int kPedidos = 1000;
constexpr double kAlvoMs = 5;
// Not constant because main lowers it for a smoke run, before any measuring starts.
int rodadas = 40;

struct Figura {
    std::string nome;
    double media = 0;
    double pior = 0;
    size_t bytes = 0;
};

// One call first, so that no round pays for a first-time cost.
Figura Mede(const std::string& Nome, const std::function<std::string(int)>& Chamada)
{
    Figura f{Nome};
    // The warm-up call, numbered 0, is not timed; the reported size is that of its reply alone.
    f.bytes = Chamada(0).size();
    for (int i = 1; i <= rodadas; ++i) {
        const auto inicio = std::chrono::steady_clock::now();
        Chamada(i);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
        // Adding each round's share gives the mean at the end, without a separate total.
        f.media += ms / rodadas;
        f.pior = std::max(f.pior, ms);
    }
    return f;
}

std::string Ok(const web::Reply& Resposta)
{
    if (!Resposta.ok)
        throw std::runtime_error("refused: " + Resposta.body);
    return Resposta.body;
}

std::string Ok(const httplib::Result& Resultado)
{
    // A Result without a response means the request itself failed, so the error text replaces the
    // body in that case.
    if (!Resultado || Resultado->status != 200)
        throw std::runtime_error("HTTP request failed: " +
                                 (Resultado ? Resultado->body : httplib::to_string(Resultado.error())));
    return Resultado->body;
}

// The node of the control of that name in the page's state.
const json* Controle(const json& No, const std::string& Nome)
{
    // Searches depth first and returns the first match. The pointer leads into the caller's
    // document, which must outlive it.
    if (No.is_object() && No.value("name", "") == Nome)
        return &No;
    for (const char* lista : {"forms", "children"})
        if (No.is_object() && No.contains(lista))
            for (const json& filho : No[lista])
                if (const json* achado = Controle(filho, Nome))
                    return achado;
    return nullptr;
}

// Runs on the browser thread while main runs the driver. Any refused or failed request throws, so
// figures are returned only when all the measurements succeed.
std::vector<Figura> Rodadas(web::WebDriver& Driver)
{
    const json estado = json::parse(Ok(Driver.Request({})));
    const json* grade = Controle(estado, "grd_Pedido");
    // Checked before measuring, so that times over a wrong or empty list are never reported.
    if (!grade || (*grade)["view"]["recordCount"] != kPedidos)
        throw std::runtime_error("the order grid does not list the month's orders");
    const std::string id = (*grade)["id"];
    auto age = [&](const json& Acao) { return Ok(Driver.Request(Acao.dump())); };
    std::vector<Figura> figuras;
    figuras.push_back(Mede("state", [&](int) { return Ok(Driver.Request({})); }));
    // The step of 37 shares no factor with 1000, so rows jump about without repeating: 1, 38, 75
    // and so on.
    figuras.push_back(Mede("select row", [&](int i) {
        return age({{"type", "select_row"}, {"id", id}, {"row", 1 + (i * 37) % kPedidos}});
    }));
    // Pages count from 0 and wrap after the last full page. The grid's page size must not exceed
    // kPedidos, or the divisor would be 0.
    figuras.push_back(Mede("next page", [&](int i) {
        return age({{"type", "page"}, {"id", id}, {"page", i % (kPedidos / web::WebDriver::kGridPageRows)}});
    }));
    // Port 0 leaves the choice of a free port to the system; the client then asks the server which
    // one it got.
    web::WebServer servidor(Driver, 0);
    httplib::Client cliente("127.0.0.1", servidor.Port());
    const std::string endereco = servidor.Address();
    // The 7 skips "#chave=" itself, leaving what follows it in the address.
    const std::string segredo = endereco.substr(endereco.find("#chave=") + 7);
    // The secret is exchanged once for a session token, which the later requests carry in their
    // headers.
    const std::string sessao = json::parse(Ok(cliente.Post("/api/claim", {{"Origin", servidor.Origin()}},
                                                           json{{"secret", segredo}}.dump(), "application/json")))["token"];
    const httplib::Headers cabecalhos = {{"Origin", servidor.Origin()}, {"X-Talvo-Session", sessao}};
    figuras.push_back(Mede("HTTP state", [&](int) { return Ok(cliente.Get("/api/state", cabecalhos)); }));
    figuras.push_back(Mede("HTTP select", [&](int i) {
        return Ok(cliente.Post("/api/action", cabecalhos,
                               json{{"type", "select_row"}, {"id", id}, {"row", 1 + (i * 53) % kPedidos}}.dump(),
                               "application/json"));
    }));
    return figuras;
}

}

int main(int argc, char** argv)
{
    const bool smoke = argc > 1 && std::string(argv[1]) == "--smoke";
    if (smoke)
        rodadas = 3;
    std::vector<Figura> figuras;
    // Declared outside the block so that the results outlive the session and are printed after
    // everything is torn down.
    std::string falha;
    {
        PedidosBenchmark::Sessao sessao;
        PedidosBenchmark::Prepara(sessao.Banco(), kPedidos);
        web::WebDriver driver(platform::ui::App());
        platform::ui::Owned<TF_DigitacaoPedido> lista(platform::ui::Create<TF_DigitacaoPedido>(nullptr));
        // The global only borrows the form; lista owns it, so the pointer is cleared below before
        // the form is destroyed.
        F_DigitacaoPedido = lista.get();
        PedidosBenchmark::MostraMes(*lista);
        lista->B_Localiza->Click();
        std::thread navegador([&] {
            try {
                figuras = Rodadas(driver);
            } catch (const std::exception& e) {
                // An exception leaving a thread function would end the process, so its text is
                // kept for main to report.
                falha = e.what();
            }
            // Outside the try, so that Run is told to end after a failure as well; otherwise main
            // would not reach the join.
            driver.Stop();
        });
        driver.Run();
        // After the join, main can read figuras and falha without a lock.
        navegador.join();
        F_DigitacaoPedido = nullptr;
    }
    if (!falha.empty()) {
        std::fprintf(stderr, "%s\n", falha.c_str());
        return 1;
    }
    bool atingido = true;
    std::printf("%d orders, %d rounds each\n", kPedidos, rodadas);
    for (const Figura& f : figuras) {
        std::printf("%-12s mean %7.2f ms  worst %7.2f ms  %7zu bytes\n", f.nome.c_str(), f.media, f.pior, f.bytes);
        // Only the mean is judged, and strictly: exactly 5 ms misses the target, while a slow
        // worst round alone does not.
        atingido = atingido && f.media < kAlvoMs;
    }
    std::printf("target: every round trip under %.0f ms on average: %s\n", kAlvoMs, atingido ? "met" : "MISSED");
    // A smoke run passes whatever its times, but a failed request has already returned 1 above.
    return atingido || smoke ? 0 : 1;
}
