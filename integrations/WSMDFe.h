#pragma once

// Client of the freight platform's MDF-e service "MDFe": the port type IMDFe, its factory
// and this service's names of the shared data contracts and enumerations.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/soap/Soap.h"

namespace WSMDFe {

using platform::net::soap::Contract;
using platform::net::soap::ContractType;
using platform::net::soap::Decimal;
using platform::net::soap::EnumType;
using platform::net::soap::THTTPRIO;
using platform::net::soap::XsDateTime;

extern const ContractType& CIOT2;
extern const ContractType& Empresa4;
extern const ContractType& MDFe2;
extern const ContractType& MDFeAquaviario2;
extern const ContractType& MDFeManual2;
extern const ContractType& PaginacaoOfMDFeUBGeyIFJ2;
extern const ContractType& ProtocoloMDFeManual2;
extern const ContractType& RetornoOfMDFeUBGeyIFJ2;
extern const ContractType& RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2;
extern const ContractType& RetornoOfProtocoloMDFeManualUBGeyIFJ2;
extern const ContractType& RetornoOfStatusMDFeCgwIm_SdB2;
extern const ContractType& RetornoOfboolean2;
extern const ContractType& RetornoOfstring2;

extern const EnumType& StatusMDFe;
extern const EnumType& TipoDocumentoRetorno;
extern const EnumType& TipoModalMDFe;

extern const platform::net::soap::PortTypeInfo IMDFeInfo;

// Every operation answers a new envelope, or nullptr when the answer carries no result;
// a null contract or list argument goes as a nil element.
class IMDFe : public platform::net::soap::PortType {
 public:
  explicit IMDFe(std::shared_ptr<THTTPRIO> rio) : PortType(IMDFeInfo, std::move(rio)) {}

  std::unique_ptr<Contract> BuscarMDFes(std::int32_t protocoloIntegracaoCarga, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite);
  std::unique_ptr<Contract> BuscarMDFesPorCarga(std::int32_t protocoloIntegracaoCarga, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite);
  std::unique_ptr<Contract> BuscarMDFesPorPeriodo(const std::string& dataInicial, const std::string& dataFinal, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite);
  std::unique_ptr<Contract> BuscarMDFePorProtocolo(std::int32_t protocoloMDFe, std::string_view tipoDocumentoRetorno);
  std::unique_ptr<Contract> SolicitarEncerramentoMDFePorChaveCTe(const std::string& chaveCTe);
  std::unique_ptr<Contract> EnviarArquivoXMLMDFe(const std::string& arquivo);
  std::unique_ptr<Contract> ConsultaStatusMDFePorChaveCTe(const std::string& chaveCTe);
  std::unique_ptr<Contract> SolicitarEmissaoMDFe(const Contract* mdfeManual);
  std::unique_ptr<Contract> BuscarMDFesPorMDFeManual(std::int32_t protocoloIntegracaoMDFeManual, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite);
  std::unique_ptr<Contract> EnviarMDFeAquaviario(const Contract* mdfeAquaviario);
  std::unique_ptr<Contract> AtualizarSituacaoMDFeAquaviario(const std::string& chaveMDFe, std::string_view statusMDFe, const std::string& protocolo, const XsDateTime& dataEvento, const std::string& mensagemRetornoSefaz, const std::string& motivo);
};

// The port over the transport given (or a new one), bound to Addr; an empty Addr is
// the default endpoint "/VEV.WebService/MDFe.svc" on FreightPlatformContracts::DefaultHost
// ("?wsdl" appended and service and port set under UseWSDL).
std::shared_ptr<IMDFe> GetIMDFe(bool UseWSDL = false, const std::string& Addr = "", std::shared_ptr<THTTPRIO> HTTPRIO = nullptr);

}  // namespace WSMDFe
