#pragma once

// Client of the postal-code service: the port type IZVQCep (RPC/encoded), its factory and the
// address data class CepStruct.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/soap/Soap.h"

namespace WS_CEP {

using platform::net::soap::Contract;
using platform::net::soap::ContractType;
using platform::net::soap::THTTPRIO;

// cod_munic, cep, endereco, uf, nome_munic, bairro, in "urn:ActionWebService".
extern const ContractType& CepStruct;
extern const platform::net::soap::PortTypeInfo IZVQCepInfo;

// Each operation answers the entries of its CepStructArray, in the service's order.
class IZVQCep : public platform::net::soap::PortType {
 public:
  explicit IZVQCep(std::shared_ptr<THTTPRIO> rio) : PortType(IZVQCepInfo, std::move(rio)) {}

  std::vector<Contract> ConsultaCep(const std::string& pHashAut, const std::string& cep, const std::string& pInfo);
  std::vector<Contract> ConsultaEndereco(const std::string& pHashAut, const std::string& endereco,
                                         const std::string& bairro, const std::string& nome_munic,
                                         const std::string& uf, std::int32_t limit, const std::string& pInfo);
};

// The deployment's postal-code service: [cep] servidor ("http://host:port").
std::string DefaultHost();

// The port over the transport given (or a new one), bound to Addr; an empty Addr is the default
// endpoint "/WS/ConsultaCepWS.dll/soap/IZVQCep" on DefaultHost, or under UseWSDL its document
// "/WS/ConsultaCepWS.dll/wsdl/IZVQCep" with service "IZVQCepservice" and port "IZVQCepPort".
std::shared_ptr<IZVQCep> GetIZVQCep(bool UseWSDL = false, const std::string& Addr = "",
                                    std::shared_ptr<THTTPRIO> HTTPRIO = nullptr);

}  // namespace WS_CEP
