/*
 * Carries the console's HTTP talk with the eDoc manager. setarParametrosEDoc must run first: it
 * fills ServerURL, cookie_ and delimitador, which the requests and the reply check then read.
 * ManagerGet and ManagerPost both build on Pedido for the shared headers and hand back the reply
 * body after CheckStatus. numeracaoAutomaticaManager is a GET whose text reply is searched for one
 * setting.
 */
#include "edoc/U_eDoc.h"

#include "platform/os/Settings.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"

#include <chrono>

using platform::text::Variant;

namespace {

// The setting is read as text, so a value that does not start with a number makes std::stol throw;
// setarParametrosEDoc catches that and shows it.
std::chrono::milliseconds TempoLimite(const char* chave, int padrao)
{
    const std::string texto = platform::os::Settings::Current().Get("edoc", chave, std::to_string(padrao));
    return std::chrono::milliseconds(std::stol(texto));
}

}

// The manager's address and account come from the company's NF-e parameters; scheme and
// time-outs are deployment settings ([edoc] https, connect_timeout_ms, read_timeout_ms).
void TF_eDoc::setarParametrosEDoc(const std::string& Cnpj)
{
    try {
        AbreParametros();
        const std::pair<const char*, const char*> exigidos[] = {
            {"EDOC_HOST", "Atenção! Host não configurado!"},
            {"EDOC_PORTA", "Atenção! Porta não configurada!"},
            {"EDOC_GRUPO", "Atenção! Grupo não configurado!"},
            {"EDOC_USUARIO", "Atenção! Usuario não configurado!"},
            {"EDOC_SENHA", "Atenção! Senha não configurada!"},
            {"EDOC_DELIMITADOR", "Atenção! Delimitador não configurado!"},
        };
        // The first null field in this order ends the set-up with its own message, before the
        // client options, address or cookie are touched.
        for (const auto& [campo, mensagem] : exigidos)
            if (Q_Parametros.FieldByName(campo).IsNull())
                throw std::runtime_error(mensagem);
        const auto campo = [this](const char* nome) { return Q_Parametros.FieldByName(nome).AsString(); };
        const bool https = platform::os::Settings::Current().Get("edoc", "https", "0") == "1";
        IdHTTP1.options().connectTimeout = TempoLimite("connect_timeout_ms", 10'000);
        IdHTTP1.options().totalTimeout = TempoLimite("read_timeout_ms", 60'000);
        IdHTTP1.options().userAgent = "Mozilla/3.0 (compatible; Indy Library)";
        ServerURL = std::string(https ? "https://" : "http://") + campo("EDOC_HOST") + ":" + campo("EDOC_PORTA");
        // An empty Cnpj falls back to the company's own CNPJ from the parameters.
        cookie_ = U_eDoc::CookieManager(Cnpj.empty() ? campo("CNPJ") : Cnpj, campo("EDOC_GRUPO"),
                                        campo("EDOC_USUARIO"), campo("EDOC_SENHA"));
        delimitador = campo("EDOC_DELIMITADOR");
    } catch (const std::exception& e) {
        // The failure ends here: the caller gets no exception, and members not yet assigned keep
        // their earlier values.
        platform::ui::MessageBox(
            std::string("Ocorreu um erro ao configurar os Parâmetros do eDoc. Segue abaixo o erro retornado.\r") +
                e.what(),
            Caption, platform::ui::MB_ICONERROR);
    }
}

void TF_eDoc::validaException(const std::string& Resposta)
{
    U_eDoc::validaException(Resposta, delimitador);
}

namespace {

platform::net::HttpRequest Pedido(platform::net::HttpRequest pedido, const std::string& cookie)
{
    pedido.headers.push_back({"Accept", "*/*"});
    pedido.headers.push_back({"Content-Encoding", "UFT-8"});
    pedido.headers.push_back({"Content-Language", "pt-br"});
    pedido.headers.push_back({"Cookie", cookie});
    return pedido;
}

}

std::string TF_eDoc::ManagerGet(const std::string& Caminho)
{
    auto pedido = Pedido(platform::net::HttpRequest::Get(ServerURL + Caminho), cookie_);
    pedido.headers.push_back({"Content-Type", "text/html"});
    return platform::net::CheckStatus(IdHTTP1.Send(pedido), "GET").body;
}

std::string TF_eDoc::ManagerPost(const std::string& Caminho, const std::vector<std::string>& Linhas)
{
    std::string corpo;
    // Joins without encoding, so each line must come ready for a form body: "a=1" and "b=2" give
    // a=1&b=2.
    for (const auto& linha : Linhas)
        corpo += (corpo.empty() ? "" : "&") + linha;
    const auto pedido = Pedido(
        platform::net::HttpRequest::Post(ServerURL + Caminho, corpo, "application/x-www-form-urlencoded"), cookie_);
    return platform::net::CheckStatus(IdHTTP1.Send(pedido), "POST").body;
}

std::string TF_eDoc::numeracaoAutomaticaManager(const std::string& Tipo)
{
    std::string tipo;
    for (const char c : Tipo)
        tipo += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string resposta = ManagerGet("/ManagerAPIWeb/" + tipo + "/modo?GetConfig=1");
    std::size_t inicio = 0;
    // Walks the reply line by line, taking both LF and CR LF endings; the last line needs no
    // ending.
    while (inicio < resposta.size()) {
        auto fim = resposta.find('\n', inicio);
        std::string linha = resposta.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
        if (!linha.empty() && linha.back() == '\r')
            linha.pop_back();
        // The prefix is 17 characters long, so NumeroAutomatico=1 yields 1. An empty result means
        // either a missing line or an empty value.
        if (linha.rfind("NumeroAutomatico=", 0) == 0)
            return linha.substr(17);
        if (fim == std::string::npos)
            break;
        inicio = fim + 1;
    }
    return {};
}
