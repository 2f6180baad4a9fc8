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
// The HTTP GET and POST ports of the service: their operations take every scalar as text and
// have no SOAPAction; no factory yields them.
const platform::net::soap::PortTypeInfo& SiviraFullWebServiceHttpGetInfo();
const platform::net::soap::PortTypeInfo& SiviraFullWebServiceHttpPostInfo();

// The operations whose messages are known; those with an answer give a Retorno2 (Id above 0:
// accepted), or nullptr when the answer carries none.
class SiviraFullWebServiceSoap : public platform::net::soap::PortType {
 public:
  explicit SiviraFullWebServiceSoap(std::shared_ptr<THTTPRIO> rio)
      : PortType(SiviraFullWebServiceSoapInfo(), std::move(rio)) {}

  std::unique_ptr<Contract> ImportarViagem(const std::string& Login, const std::string& Senha, const Contract& Viagem);
  std::unique_ptr<Contract> CancelarViagem(const std::string& Login, const std::string& Senha, std::int32_t IdViagem,
                                           const std::string& Identificador, const std::string& Cnpj,
                                           const std::string& Anomalia);
  std::unique_ptr<Contract> Autenticar(const std::string& Login, const std::string& Senha);
  void GravarLog(const std::string& Login, const std::string& Senha, const std::string& Texto,
                 const std::string& Arquivo);
  std::unique_ptr<Contract> ImportarViagemFaturada(const std::string& Login, const std::string& Senha,
                                                   const Contract& Viagem);
  std::unique_ptr<Contract> CancelarViagemPlanejada(const std::string& Login, const std::string& Senha,
                                                    std::int32_t IdViagem, const std::string& Identificador,
                                                    const std::string& Anomalia);

 private:
  // The operation's request with the credentials that every operation takes first.
  Contract Pedido(const char* Operacao, const std::string& Login, const std::string& Senha) const;
  std::unique_ptr<Contract> EnviaViagem(const char* Operacao, const std::string& Login, const std::string& Senha,
                                        const Contract& Viagem);
};

// The port over the transport given (or a new one) bound to Addr, an empty Addr being
// "/sivirafull/Service.asmx" on DefaultHost; a new transport takes its time-outs from [ravex]
// connect_timeout_ms and read_timeout_ms.
std::shared_ptr<SiviraFullWebServiceSoap> GetSiviraFullWebServiceSoap(bool UseWSDL = false,
                                                                      const std::string& Addr = "",
                                                                      std::shared_ptr<THTTPRIO> HTTPRIO = nullptr);

}  // namespace WSIntegracaoRavex
