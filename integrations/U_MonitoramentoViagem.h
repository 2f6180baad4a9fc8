#pragma once

#include "platform/component/Hook.h"
#include "platform/ui/StdCtrls.h"

#include <string>

// The trip-monitoring services a load manifest is handed to. The services'
// own clients are installed by the integration that brings them; without one, each routine
// answers as a service that is not configured.
namespace U_MonitoramentoViagem {

// What the trip-monitoring service answered: its code (above 0 on success), message, the
// request and answer texts and the trip's protocol.
struct RetornoViagem {
    int codigo = -1;
    std::string mensagem;
    std::string xmlEnvio;
    std::string xmlRetorno;
    std::string protocolo;
};

// The trip-monitoring service: the send of a manifest's trip and the cancellation of a trip.
extern platform::component::Hook<RetornoViagem(double Romaneio, int Empresa)> ServicoEnvioViagem;
extern platform::component::Hook<RetornoViagem(const std::string& Protocolo, const std::string& Romaneio,
                                               const std::string& Motivo, int Empresa)>
    ServicoCancelamentoViagem;

}

void EnviarViagemRavex(std::string& XmlEnvio, std::string& XmlRetorno, int& Codigo, std::string& Mensagem,
                       bool Gravar, double Romaneio, int Empresa);
void CancelarViagemRavex(const std::string& Protocolo, const std::string& Romaneio, const std::string& Motivo,
                         std::string& Mensagem, bool Gravar, int& Codigo, std::string& Retorno, int Empresa);
// Sends the manifest's traced orders (U_IntegracaoSafeTrace); an order stored but not sent is logged.
void EnviarRomaneioSafeTrace(std::string& Mensagem, bool Gravar, double Romaneio, int Empresa,
                             platform::ui::RichEdit* Log = nullptr);
// One line in the colour, bold unless black; the log focused and repainted.
void ExibirLogMonitoramento(platform::ui::RichEdit& Log, const std::string& Texto, platform::ui::TColor Cor);
void ExibirLogSafeTrace(platform::ui::RichEdit& Log, const std::string& Texto, platform::ui::TColor Cor);
