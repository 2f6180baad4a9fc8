#pragma once

// The Ravex trip of a load manifest and the XML copies of its request and answer kept on the
// manifest. The send and cancel themselves are declared with the monitoring routines
// (U_MonitoramentoViagem.h).

#include <string>

#include "platform/net/soap/Contract.h"
#include "platform/net/soap/Serializer.h"
#include "platform/text/DateTime.h"

namespace U_IntegracaoMonitoramento {

using platform::net::soap::Contract;

enum class TServico { ImportarViagem, CancelarViagem };

// "ImportarViagem", "CancelarViagem".
std::string NomeServico(TServico Servico);

// The object's element under the writer's open element: every field in declaration order, dates in
// local time "YYYY-MM-DD hh:nn:ss", decimals in general form with "."; in answer form named after
// the operation with "Response". A missing object fails.
void SerializaObjetoXml(platform::net::soap::XmlWriter& Pai, const Contract* Objeto, TServico Servico, bool Resposta);

// The copy's text: the declaration and the SOAP envelope with the operation's element in the
// namespace (request form: the login and password first; answer form: "<operation>Response").
std::string MontaXmlEnvelope(const Contract* Objeto, const std::string& Login, const std::string& Senha,
                             TServico Servico, bool Resposta, const std::string& Namespace);

// A database date and time as the UTC instant of the wire: "2026-03-04T14:00:00.000Z".
platform::net::soap::XsDateTime InstanteUTC(platform::text::DateTime Valor);

// Fills the trip from the load manifest's four queries; a manifest not found leaves it empty.
void PreencheViagemRavex(Contract& Viagem, double Romaneio);

}  // namespace U_IntegracaoMonitoramento
