#pragma once

// Client of the destined-notes service: the port type IZVQ (RPC/encoded), its factory and the data
// class NFeStruct of a note issued to the firm.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/soap/Soap.h"

namespace WS_MDE {

using platform::net::soap::Contract;
using platform::net::soap::ContractType;
using platform::net::soap::THTTPRIO;

// chave, situacao, serie, dtautorizacao, dtemissao, dtcancelamento, docdestinatario, nomedestinatario, cnpj,
// nnf, codnf, xmldestinatario, eventos, email, in "urn:U_ZVQ".
extern const ContractType& NFeStruct;
extern const platform::net::soap::PortTypeInfo IZVQInfo;

class IZVQ : public platform::net::soap::PortType {
 public:
  explicit IZVQ(std::shared_ptr<THTTPRIO> rio) : PortType(IZVQInfo, std::move(rio)) {}

  // Whether the service keeps the XML of the key for the group.
  std::uint8_t XmlArmazenado(const std::string& grupo, const std::string& chave);
  // The notes issued to cnpj between the two "dd/mm/yyyy" dates, at most limit, under customwhere.
  std::vector<Contract> ConsultaNotasDestinadas(const std::string& grupo, const std::string& cnpj,
                                                const std::string& datainicial, const std::string& datafinal,
                                                std::int32_t limit, const std::string& customwhere);
};

// The deployment's destined-notes service: [mde] servidor ("http://host:port").
std::string DefaultHost();

// The port over the transport given (or a new one), bound to Addr; an empty Addr is the default endpoint
// "/XmlDbWS.dll/soap/IZVQ" on DefaultHost, or under UseWSDL its document "/XmlDbWS.dll/wsdl/IZVQ" with
// service "IZVQservice" and port "IZVQPort".
std::shared_ptr<IZVQ> GetIZVQ(bool UseWSDL = false, const std::string& Addr = "", std::shared_ptr<THTTPRIO> HTTPRIO = nullptr);

}  // namespace WS_MDE
