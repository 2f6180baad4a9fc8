#pragma once

// Client of the risk-management service "SMP": the port type ISMP, its factory and the data
// contracts of its messages. One member table stands for each type and its twin.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/soap/Soap.h"

namespace ApisulLog {

using platform::net::soap::Contract;
using platform::net::soap::ContractType;
using platform::net::soap::THTTPRIO;

extern const ContractType BaseModeloIntegracao;
extern const ContractType SMPModeloIntegracao;
extern const ContractType VeiculoModeloIntegracao;
extern const ContractType RastreadorModeloIntegracao;
extern const ContractType MotoristaModeloIntegracao;
extern const ContractType SMPPontoModeloIntegracao;
extern const ContractType SMPPontoCargaModeloIntegracao;
extern const ContractType SMPPontoDocumentoSMPModeloIntegracao;
extern const ContractType Coordenada;
extern const ContractType BuscaSMPModeloIntegracao;
extern const ContractType CancelaSMPModeloIntegracao;
extern const ContractType RetornoMensagem;
extern const ContractType RetornoModelo;
extern const ContractType RetornoMensagemModelo;
extern const ContractType RetornoInsereSMP;
extern const ContractType RetornoBuscaSMP;
extern const ContractType RetornoCancelaSMP;
extern const ContractType RetornoBuscaListaSMP;
extern const ContractType SMPResumidaModeloIntegracao;
extern const ContractType RetornoInserePontoSMP;
extern const ContractType FinalizaSMPModeloIntegracao;
extern const ContractType RetornoFinalizaSMP;
extern const ContractType BuscaTiposCargaModeloIntegracao;
extern const ContractType RetornoBuscaTiposCarga;
extern const ContractType TipoCargaModeloIntegracao;
extern const ContractType BuscaTipoCargaModeloIntegracao;
extern const ContractType RetornoBuscaTipoCarga;
extern const ContractType BuscaSMPPlanoViagemModeloIntegracao;
extern const ContractType FiltroBuscaSMPPlanoViagem;
extern const ContractType RetornoBuscaSMPPlanoViagem;
extern const ContractType SMPPlanoViagemModeloIntegracao;
extern const ContractType SMPPlanoViagemPontoInteresseModeloIntegracao;
extern const ContractType PreSMPCarregamentoModeloIntegracao;
extern const ContractType RetornoAtualizaPreSMPCarregamento;
extern const ContractType ReprogramaSMPModeloIntegracao;
extern const ContractType SMPPontoReprogramacaoModeloIntegracao;
extern const ContractType RetornoReprogramaSMP;
extern const ContractType PreSMPModeloIntegracao;
extern const ContractType PreSMPMotoristaModeloIntegracao;
extern const ContractType PreSMPPontoModeloIntegracao;
extern const ContractType PreSMPPontoCargaModeloIntegracao;
extern const ContractType PreSMPVeiculoModeloIntegracao;
extern const ContractType PreSMPRastreadorModeloIntegracao;
extern const ContractType RetornoInserePreSMP;

extern const platform::net::soap::PortTypeInfo ISMPInfo;

// The host of the default endpoint "/ApisulLog.Integracao.SMP.svc": none is built in, so a
// factory call without an address fails until a deployment sets one.
extern std::string DefaultHost;

// Every operation takes the client's access token first and answers a new reply, or nullptr when
// the answer carries no result; a null argument goes as a nil element.
class ISMP : public platform::net::soap::PortType {
 public:
  explicit ISMP(std::shared_ptr<THTTPRIO> rio) : PortType(ISMPInfo, std::move(rio)) {}

  std::unique_ptr<Contract> InsereSMP(std::int32_t token, const Contract* smp);
  std::unique_ptr<Contract> BuscaSMP(std::int32_t token, const Contract* buscaSMPModeloIntegracao);
  std::unique_ptr<Contract> BuscaListaSMP(std::int32_t token);
  std::unique_ptr<Contract> CancelaSMP(std::int32_t token, const Contract* cancelaSMPModeloIntegracao);
  std::unique_ptr<Contract> InserePontoSMP(std::int32_t token, const std::vector<Contract>* listPontoSMP, std::int64_t idSMP);
  std::unique_ptr<Contract> FinalizaSMP(std::int32_t token, const Contract* finalizaSMPModeloIntegracao);
  std::unique_ptr<Contract> BuscaTiposCarga(std::int32_t token, const Contract* buscaTiposCargaModeloIntegracao);
  std::unique_ptr<Contract> BuscaTipoCarga(std::int32_t token, const Contract* buscaTipoCargaModeloIntegracao);
  std::unique_ptr<Contract> BuscaSMPPlanoViagem(std::int32_t token, const Contract* buscaSMPPlanoViagem);
  std::unique_ptr<Contract> AtualizaPreSMPCarregamento(std::int32_t token, const Contract* preSMPModeloIntegracao);
  std::unique_ptr<Contract> ReprogramaSMP(std::int32_t token, const Contract* reprogramacaoModeloIntegracao);
  std::unique_ptr<Contract> InserePreSMP(std::int32_t token, const Contract* preSMP);
};

// The port over the transport given (or a new one), bound to Addr; an empty Addr is the default
// endpoint on DefaultHost ("?wsdl" appended and service and port set under UseWSDL).
std::shared_ptr<ISMP> GetISMP(bool UseWSDL = false, const std::string& Addr = "", std::shared_ptr<THTTPRIO> HTTPRIO = nullptr);

}  // namespace ApisulLog
