#pragma once

// The traceability document's data classes (romaneio, pedido, caixa, loteDesossa, entrada: member
// tables in declaration order, written by the document's walker and never by the SOAP runtime) and
// the traceability service's port type LeitorCarnesWS.

#include <memory>
#include <string>

#include "platform/net/soap/Soap.h"

namespace WSIntegracaoSafeTrace {

using platform::net::soap::ContractType;
using platform::net::soap::THTTPRIO;

extern const ContractType& romaneio;
extern const ContractType& pedido;
extern const ContractType& caixa;
extern const ContractType& loteDesossa;
extern const ContractType& entrada;

// The port type's description in the service namespace of the deployment, [safetrace] namespace.
struct LeitorCarnesWSDescricao {
  explicit LeitorCarnesWSDescricao(std::string servico);
  std::string ns;
  platform::net::soap::PortTypeInfo info;
};

// One document-style operation, its parameters unqualified; the answer is the text of "return".
class LeitorCarnesWS : private LeitorCarnesWSDescricao, public platform::net::soap::PortType {
 public:
  explicit LeitorCarnesWS(std::shared_ptr<THTTPRIO> rio);
  std::string xml(const std::string& xml, const std::string& codigoEmpresa, const std::string& senha);
};

// The port at Addr, over the transport given (or a new one); there is no default endpoint.
std::shared_ptr<LeitorCarnesWS> GetLeitorCarnesWS(const std::string& Addr, std::shared_ptr<THTTPRIO> HTTPRIO = nullptr);

}  // namespace WSIntegracaoSafeTrace
