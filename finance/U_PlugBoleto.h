#pragma once

#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/net/Json.h"
#include "platform/ui/StdCtrls.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace U_PlugBoleto {

// The client's settings, from the deployment settings' section [plugboleto]: url_api,
// url_impressao, cnpj_software_house, token_software_house, cnpj_cedente.
struct ConfiguracaoPlugBoleto {
    std::string UrlApiPlugBoleto;
    std::string UrlImpressaoPlugBoleto;
    std::string CnpjSoftwareHouse;
    std::string TokenSoftwareHouse;
    std::string CnpjCedente;
};
ConfiguracaoPlugBoleto LeConfiguracao();

// One HTTP client with the service's headers, in their order.
struct ClientePlugBoleto {
    platform::net::HttpClient http;
    platform::net::Headers cabecalhos;
    platform::net::HttpResponse Get(const std::string& Url);
    platform::net::HttpResponse Post(const std::string& Url, const std::string& Corpo);
};
std::unique_ptr<ClientePlugBoleto> CriarHttpPlugBoleto();

// The pause between two tries of a rendered PDF's download; tests install one that does not sleep.
extern std::function<void(std::chrono::milliseconds)> Pausa;
// How long a rendered PDF is waited for: the title's and the batch's.
inline constexpr std::chrono::milliseconds kEsperaPdfTitulo{5000};
inline constexpr std::chrono::milliseconds kEsperaPdfLote{6000};

struct TDadosBoleto {
    double sequencialTitulo = 0;
    double valorBoleto = 0;
    std::string nomeArquivo;
    std::string origem;
    std::string justificativa;
    std::string arquivoBoleto;
};

// Registers every title of the dataset (one request per title); without a log, messages go to dialogs.
void IncluirBoletosPlugBoleto(platform::db::Query& Titulos, platform::db::Query& Observacao,
                              platform::ui::RichEdit* Log);
// Asks for and stores the PDF of every registered title of the dataset.
void SolicitarPdfBoletoPlugBoleto(platform::db::Query& Titulos, const std::string& Origem, const std::string& Modo,
                                  const std::string& Justificativa);
// One PDF of the registered titles of the dataset, printed ("Print"), opened ("Open") or only saved.
void ImprimirBoletosPlugBoleto(platform::db::Query& Titulos, const std::string& Acao, const std::string& Pasta,
                               platform::ui::RichEdit* Log);

// The observation cut into the eight message lines of the slip.
std::vector<std::string> LinhasMensagem(const std::string& Observacao);
// The title objects of the registration, one per title (a title of several rows once).
platform::net::Json MontarJsonBoletos(platform::db::Query& Titulos, platform::db::Query& Observacao);
platform::net::Json MontarJsonImpressao(const platform::db::Dataset& Titulos, const std::vector<std::string>& Ids);
// Whether a title in that situation is asked to print.
bool SituacaoPermiteImpressao(const std::string& Situacao);
// "pb_dd-mm-yyyy_<id>.pdf".
std::string NomeArquivoBoleto(const std::string& Id, platform::text::DateTime Hoje);

}
