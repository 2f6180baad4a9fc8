#pragma once

#include "platform/component/Hook.h"
#include "platform/ui/StdCtrls.h"

#include <string>

// The trip-monitoring and traceability routines a load manifest is handed to: the Ravex trip's
// send and cancel are U_IntegracaoMonitoramento's, the traceability send U_IntegracaoSafeTrace's.

// The Ravex trip of a manifest (layout "R") and its cancellation by trip number, manifest (the
// identifier) and CNPJ; the outcome in the code (above 0 accepted, -1 nothing sent) and "Id - Mensagem".
void EnviarViagemRavex(std::string& XmlEnvio, std::string& XmlRetorno, int& Codigo, int Empresa, double Romaneio,
                       bool Gravar, std::string& Mensagem);
void CancelarViagemRavex(int NumeroViagem, const std::string& Identificador, const std::string& Cnpj, int Empresa,
                         std::string& Retorno, int& Codigo, bool Gravar, std::string& Mensagem);
// Sends the manifest's traced orders (U_IntegracaoSafeTrace); an empty XML has each order's built.
void EnviarRomaneioSafeTrace(std::string& XML, bool Gerar, int Empresa, double Romaneio);
// One line in the colour, bold unless black; the log focused and repainted.
void ExibirLogMonitoramento(platform::ui::RichEdit& Log, const std::string& Texto, platform::ui::TColor Cor);
void ExibirLogSafeTrace(platform::ui::RichEdit& Log, const std::string& Texto, platform::ui::TColor Cor);

// What the fiscal-document console and the billing console reach the trip-monitoring window
// through: the window installs its part, the console its log.
namespace U_MonitoramentoViagem {

// The fiscal-document console's log, installed by the console: true when the console is showing and
// took the line.
extern platform::component::Hook<bool(const std::string& Texto, platform::ui::TColor Cor)> LogConsoleFiscal;

// What the window answered for a manifest sent from the fiscal-document console.
struct EnvioViagem {
    bool faturada;
    std::string retorno;
};
// The manifest's trip sent from a window named `Nome` that `Dono` owns; the window is freed once it answered.
extern platform::component::Hook<EnvioViagem(platform::ui::Component* Dono, const std::string& Nome, int Empresa,
                                             double Romaneio)>
    EnviaViagem;
// The window shown modally for the manifest; from the billing console under the integration layout
// "X" (`Faturamento`) without its correction.
extern platform::component::Hook<void(int Empresa, double Romaneio, bool Faturamento)> MostraJanela;

// The first scalar member of that name, depth first through objects and the first element of
// arrays; with ParaNoVazio an empty match ends the whole search, otherwise only its own object.
std::string getCamposJsonString(const std::string& json, const std::string& value, bool ParaNoVazio = false);

}
