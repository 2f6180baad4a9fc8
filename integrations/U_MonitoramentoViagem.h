#pragma once

#include "platform/ui/StdCtrls.h"

#include <string>

// The trip-monitoring and traceability routines a load manifest is handed to: the Ravex trip's
// send and cancel are U_IntegracaoMonitoramento's, the traceability send U_IntegracaoSafeTrace's.

// The Ravex trip of a manifest (layout "R") and its cancellation by protocol, manifest and CNPJ;
// the outcome in the code (above 0 accepted, -1 nothing sent) and "Id - Mensagem".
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
