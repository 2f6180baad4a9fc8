#pragma once

// Client of the Ravex trip-monitoring service: the port type SiviraFullWebServiceSoap with the
// operations the system calls, its factory and the data contracts of their messages.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/soap/Soap.h"

namespace WSIntegracaoRavex {

using platform::net::soap::Contract;
using platform::net::soap::ContractType;
using platform::net::soap::THTTPRIO;

// The deployment's service: [ravex] servidor (its host) and namespace (the service's target
// namespace; without one, the host followed by "/sivirafull/Service.asmx").
std::string DefaultHost();
std::string Namespace();

// The types, in the service's namespace; their members in declaration order.
const ContractType& Viagem();
const ContractType& Entrega();
const ContractType& NotaFiscal();
const ContractType& Item();
const ContractType& Retorno2();  // wire name "Retorno"
const platform::net::soap::PortTypeInfo& SiviraFullWebServiceSoapInfo();

// Both answer a Retorno2 (Id above 0: accepted), or nullptr when the answer carries none.
class SiviraFullWebServiceSoap : public platform::net::soap::PortType {
 public:
  explicit SiviraFullWebServiceSoap(std::shared_ptr<THTTPRIO> rio)
      : PortType(SiviraFullWebServiceSoapInfo(), std::move(rio)) {}

  std::unique_ptr<Contract> ImportarViagem(const std::string& Login, const std::string& Senha, const Contract& Viagem);
  std::unique_ptr<Contract> CancelarViagem(const std::string& Login, const std::string& Senha, std::int32_t IdViagem,
                                           const std::string& Identificador, const std::string& Cnpj,
                                           const std::string& Anomalia);
};

// The port over the transport given (or a new one) bound to Addr, an empty Addr being
// "/sivirafull/Service.asmx" on DefaultHost; a new transport takes its time-outs from [ravex]
// connect_timeout_ms and read_timeout_ms.
std::shared_ptr<SiviraFullWebServiceSoap> GetSiviraFullWebServiceSoap(bool UseWSDL = false,
                                                                      const std::string& Addr = "",
                                                                      std::shared_ptr<THTTPRIO> HTTPRIO = nullptr);

}  // namespace WSIntegracaoRavex
