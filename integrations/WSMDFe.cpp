/*
 * Implements the client port for the MDF-e service: searches, closing and issuing requests, file
 * upload and the waterway manifests. Each operation is described by a parameter table, wrapped in
 * a request type and paired with its answer type in kOperations, which IMDFeInfo publishes. The
 * methods share one path: create the request by operation name, fill its parameters by name, and
 * hand back whatever Call returns. Names are therefore plain strings that must agree between
 * tables and methods, since the compiler does not check them. GetIMDFe supplies the transport that
 * a port needs before its methods can be used.
 */
#include "integrations/WSMDFe.h"

#include "integrations/FreightPlatformContracts.h"

namespace WSMDFe {

using namespace FreightPlatformContracts;
using platform::net::soap::Kind;
using platform::net::soap::MemberInfo;
using platform::net::soap::OperationInfo;
using platform::net::soap::SetArgument;

// These names are references to the contract types in FreightPlatformContracts, not copies, so the
// address of MDFe2 is the address of the shared type. The tables below point to the shared types
// directly, and a contract made through either name has the same type.
const ContractType& CIOT2 = c_DOV_MDFe__CIOT;
const ContractType& Empresa4 = c_DOV_Embarcador_Pessoas__Empresa;
const ContractType& MDFe2 = c_DOV_WebService_MDFe__MDFe;
const ContractType& MDFeAquaviario2 = c_DOV_WebService_MDFe__MDFeAquaviario;
const ContractType& MDFeManual2 = c_DOV_WebService_MDFe__MDFeManual;
const ContractType& PaginacaoOfMDFeUBGeyIFJ2 = c_VEV_WebService__PaginacaoOfMDFeUBGeyIFJ;
const ContractType& ProtocoloMDFeManual2 = c_DOV_WebService_MDFe__ProtocoloMDFeManual;
const ContractType& RetornoOfMDFeUBGeyIFJ2 = c_VEV_WebService__RetornoOfMDFeUBGeyIFJ;
const ContractType& RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU;
const ContractType& RetornoOfProtocoloMDFeManualUBGeyIFJ2 = c_VEV_WebService__RetornoOfProtocoloMDFeManualUBGeyIFJ;
const ContractType& RetornoOfStatusMDFeCgwIm_SdB2 = c_VEV_WebService__RetornoOfStatusMDFeCgwIm_SdB;
const ContractType& RetornoOfboolean2 = c_VEV_WebService__RetornoOfboolean;
const ContractType& RetornoOfstring2 = c_VEV_WebService__RetornoOfstring;

// Enumerations follow the same scheme. Two of them also type parameters below: StatusMDFe for the
// waterway status update and TipoDocumentoRetorno for the searches.
const EnumType& StatusMDFe = e_Dominio_Enumeradores__StatusMDFe;
const EnumType& TipoDocumentoRetorno = e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno;
const EnumType& TipoModalMDFe = e_DOV_Embarcador_Enumeradores__TipoModalMDFe;

namespace {

// The namespace is a compile-time constant here, so the request types can hold it as a bare
// pointer with no string to keep alive.
constexpr const char* kServiceNamespace = platform::net::soap::kDefaultServiceNamespace;
// In the tables below strings and contracts carry N|R, so the element is required but may be nil.
// Integers, enumerations, dates and the stream carry R alone and need a real value.
constexpr unsigned char N = platform::net::soap::kNillable;
constexpr unsigned char R = platform::net::soap::kRequired;

// Arguments go in the service namespace, where the platform reads them, also those whose type has a namespace of its
// own (enumerations, the stream, the MDF-e requests).
const MemberInfo BuscarMDFes_params[] = {
    {"protocoloIntegracaoCarga", Kind::Int, nullptr, nullptr, nullptr, R},
    {"tipoDocumentoRetorno", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno, nullptr, R},
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
// The last number is the length of the parameter table, written by hand; adding a parameter means
// raising it too, or the new entry lies beyond the count.
const ContractType BuscarMDFes_request{kServiceNamespace, "BuscarMDFes", BuscarMDFes_params, 4};
// The parameters equal those of BuscarMDFes; only the operation name tells the two requests apart.
const MemberInfo BuscarMDFesPorCarga_params[] = {
    {"protocoloIntegracaoCarga", Kind::Int, nullptr, nullptr, nullptr, R},
    {"tipoDocumentoRetorno", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno, nullptr, R},
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarMDFesPorCarga_request{kServiceNamespace, "BuscarMDFesPorCarga", BuscarMDFesPorCarga_params, 4};
// The two dates are strings, unlike dataEvento further down, which is a DateTime. Nothing here
// parses or formats them, so the caller must supply the text in the form the service expects.
const MemberInfo BuscarMDFesPorPeriodo_params[] = {
    {"dataInicial", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"dataFinal", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"tipoDocumentoRetorno", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno, nullptr, R},
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarMDFesPorPeriodo_request{kServiceNamespace, "BuscarMDFesPorPeriodo", BuscarMDFesPorPeriodo_params, 5};
const MemberInfo BuscarMDFePorProtocolo_params[] = {
    {"protocoloMDFe", Kind::Int, nullptr, nullptr, nullptr, R},
    {"tipoDocumentoRetorno", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno, nullptr, R},
};
const ContractType BuscarMDFePorProtocolo_request{kServiceNamespace, "BuscarMDFePorProtocolo", BuscarMDFePorProtocolo_params, 2};
const MemberInfo SolicitarEncerramentoMDFePorChaveCTe_params[] = {
    {"chaveCTe", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType SolicitarEncerramentoMDFePorChaveCTe_request{kServiceNamespace, "SolicitarEncerramentoMDFePorChaveCTe", SolicitarEncerramentoMDFePorChaveCTe_params, 1};
// The kind is Stream rather than String, which is why the method fills it with SetStream.
const MemberInfo EnviarArquivoXMLMDFe_params[] = {
    {"arquivo", Kind::Stream, nullptr, nullptr, nullptr, R},
};
const ContractType EnviarArquivoXMLMDFe_request{kServiceNamespace, "EnviarArquivoXMLMDFe", EnviarArquivoXMLMDFe_params, 1};
const MemberInfo ConsultaStatusMDFePorChaveCTe_params[] = {
    {"chaveCTe", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType ConsultaStatusMDFePorChaveCTe_request{kServiceNamespace, "ConsultaStatusMDFePorChaveCTe", ConsultaStatusMDFePorChaveCTe_params, 1};
// The third field links the nested contract type, so the argument has to be a contract of
// MDFeManual2, the exported name of that same type.
const MemberInfo SolicitarEmissaoMDFe_params[] = {
    {"mdfeManual", Kind::Contract, &c_DOV_WebService_MDFe__MDFeManual, nullptr, nullptr, N|R},
};
const ContractType SolicitarEmissaoMDFe_request{kServiceNamespace, "SolicitarEmissaoMDFe", SolicitarEmissaoMDFe_params, 1};
const MemberInfo BuscarMDFesPorMDFeManual_params[] = {
    {"protocoloIntegracaoMDFeManual", Kind::Int, nullptr, nullptr, nullptr, R},
    {"tipoDocumentoRetorno", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno, nullptr, R},
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarMDFesPorMDFeManual_request{kServiceNamespace, "BuscarMDFesPorMDFeManual", BuscarMDFesPorMDFeManual_params, 4};
const MemberInfo EnviarMDFeAquaviario_params[] = {
    {"mdfeAquaviario", Kind::Contract, &c_DOV_WebService_MDFe__MDFeAquaviario, nullptr, nullptr, N|R},
};
const ContractType EnviarMDFeAquaviario_request{kServiceNamespace, "EnviarMDFeAquaviario", EnviarMDFeAquaviario_params, 1};
// This is the one request here that mixes text, an enumeration and a date. Its setters in the
// method pair with these kinds one by one, so changing a kind means changing the setter.
const MemberInfo AtualizarSituacaoMDFeAquaviario_params[] = {
    {"chaveMDFe", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"statusMDFe", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__StatusMDFe, nullptr, R},
    {"protocolo", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"dataEvento", Kind::DateTime, nullptr, nullptr, nullptr, R},
    {"mensagemRetornoSefaz", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"motivo", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType AtualizarSituacaoMDFeAquaviario_request{kServiceNamespace, "AtualizarSituacaoMDFeAquaviario", AtualizarSituacaoMDFeAquaviario_params, 6};

// Each row joins an operation name, its request type and its answer type. The four searches that
// take inicio and limite share the paged answer, while BuscarMDFePorProtocolo answers with a
// single MDF-e. A method's return type is a bare Contract, so this table is where to look up which
// members an answer has.
const OperationInfo kOperations[] = {
    {"BuscarMDFes", &BuscarMDFes_request, &c_VEV_WebService__RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU},
    {"BuscarMDFesPorCarga", &BuscarMDFesPorCarga_request, &c_VEV_WebService__RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU},
    {"BuscarMDFesPorPeriodo", &BuscarMDFesPorPeriodo_request, &c_VEV_WebService__RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU},
    {"BuscarMDFePorProtocolo", &BuscarMDFePorProtocolo_request, &c_VEV_WebService__RetornoOfMDFeUBGeyIFJ},
    {"SolicitarEncerramentoMDFePorChaveCTe", &SolicitarEncerramentoMDFePorChaveCTe_request, &c_VEV_WebService__RetornoOfboolean},
    {"EnviarArquivoXMLMDFe", &EnviarArquivoXMLMDFe_request, &c_VEV_WebService__RetornoOfstring},
    {"ConsultaStatusMDFePorChaveCTe", &ConsultaStatusMDFePorChaveCTe_request, &c_VEV_WebService__RetornoOfStatusMDFeCgwIm_SdB},
    {"SolicitarEmissaoMDFe", &SolicitarEmissaoMDFe_request, &c_VEV_WebService__RetornoOfProtocoloMDFeManualUBGeyIFJ},
    {"BuscarMDFesPorMDFeManual", &BuscarMDFesPorMDFeManual_request, &c_VEV_WebService__RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU},
    {"EnviarMDFeAquaviario", &EnviarMDFeAquaviario_request, &c_VEV_WebService__RetornoOfboolean},
    {"AtualizarSituacaoMDFeAquaviario", &AtualizarSituacaoMDFeAquaviario_request, &c_VEV_WebService__RetornoOfboolean},
};

// The fields are the path of the service on the host, the service name and the port name.
const platform::net::soap::ServiceBinding kBinding{"/VEV.WebService/MDFe.svc", "MDFe", "BasicHttpBinding_IMDFe"};

}  // namespace

// std::size takes the number of operations from the array, so a new row in kOperations is counted
// without a change here.
const platform::net::soap::PortTypeInfo IMDFeInfo{"IMDFe", kServiceNamespace, kOperations, std::size(kOperations)};

// One call asks for one page: inicio and limite go out unchanged, with no range check and no loop,
// so a caller that wants everything has to repeat the call. The caller owns the answer and should
// test the pointer before using it.
std::unique_ptr<Contract> IMDFe::BuscarMDFes(std::int32_t protocoloIntegracaoCarga, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarMDFes");
  request.SetInt("protocoloIntegracaoCarga", protocoloIntegracaoCarga);
  request.SetEnum("tipoDocumentoRetorno", tipoDocumentoRetorno);
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// Takes the same steps as BuscarMDFes under another operation name, so a change to the parameters
// of one does not reach the other.
std::unique_ptr<Contract> IMDFe::BuscarMDFesPorCarga(std::int32_t protocoloIntegracaoCarga, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarMDFesPorCarga");
  request.SetInt("protocoloIntegracaoCarga", protocoloIntegracaoCarga);
  request.SetEnum("tipoDocumentoRetorno", tipoDocumentoRetorno);
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// The interval is sent as given: the order of dataInicial and dataFinal is not checked, nor is
// either one checked for being empty.
std::unique_ptr<Contract> IMDFe::BuscarMDFesPorPeriodo(const std::string& dataInicial, const std::string& dataFinal, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarMDFesPorPeriodo");
  request.SetString("dataInicial", dataInicial);
  request.SetString("dataFinal", dataFinal);
  request.SetEnum("tipoDocumentoRetorno", tipoDocumentoRetorno);
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// Looks up by the protocol of the MDF-e itself, not of the load, and so has no paging parameters.
std::unique_ptr<Contract> IMDFe::BuscarMDFePorProtocolo(std::int32_t protocoloMDFe, std::string_view tipoDocumentoRetorno) {
  Contract request = Request("BuscarMDFePorProtocolo");
  request.SetInt("protocoloMDFe", protocoloMDFe);
  request.SetEnum("tipoDocumentoRetorno", tipoDocumentoRetorno);
  return Call(request);
}

// The key is that of a CT-e, not of the MDF-e to be closed. The answer is a RetornoOfboolean2, so
// the outcome has to be read from the contract; a non-null pointer alone does not mean success.
std::unique_ptr<Contract> IMDFe::SolicitarEncerramentoMDFePorChaveCTe(const std::string& chaveCTe) {
  Contract request = Request("SolicitarEncerramentoMDFePorChaveCTe");
  request.SetString("chaveCTe", chaveCTe);
  return Call(request);
}

// The answer type is RetornoOfstring2, so any text the service gives back is inside the contract.
std::unique_ptr<Contract> IMDFe::EnviarArquivoXMLMDFe(const std::string& arquivo) {
  Contract request = Request("EnviarArquivoXMLMDFe");
  request.SetStream("arquivo", arquivo);
  return Call(request);
}

// Takes a CT-e key like SolicitarEncerramentoMDFePorChaveCTe but answers with a
// RetornoOfStatusMDFeCgwIm_SdB2 instead of a boolean.
std::unique_ptr<Contract> IMDFe::ConsultaStatusMDFePorChaveCTe(const std::string& chaveCTe) {
  Contract request = Request("ConsultaStatusMDFePorChaveCTe");
  request.SetString("chaveCTe", chaveCTe);
  return Call(request);
}

// The argument comes as a pointer, so it goes through the free function SetArgument instead of a
// setter of the request. The answer is a RetornoOfProtocoloMDFeManualUBGeyIFJ2.
std::unique_ptr<Contract> IMDFe::SolicitarEmissaoMDFe(const Contract* mdfeManual) {
  Contract request = Request("SolicitarEmissaoMDFe");
  SetArgument(request, "mdfeManual", mdfeManual);
  return Call(request);
}

// The paged search again, but keyed by protocoloIntegracaoMDFeManual; passing a load's protocol
// here would compile just as well, both being 32-bit integers.
std::unique_ptr<Contract> IMDFe::BuscarMDFesPorMDFeManual(std::int32_t protocoloIntegracaoMDFeManual, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarMDFesPorMDFeManual");
  request.SetInt("protocoloIntegracaoMDFeManual", protocoloIntegracaoMDFeManual);
  request.SetEnum("tipoDocumentoRetorno", tipoDocumentoRetorno);
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// Differs from SolicitarEmissaoMDFe in its contract type, MDFeAquaviario2, and in its answer,
// which is a boolean wrapper rather than a protocol. Both methods take a plain Contract pointer,
// so the compiler does not catch a mix-up.
std::unique_ptr<Contract> IMDFe::EnviarMDFeAquaviario(const Contract* mdfeAquaviario) {
  Contract request = Request("EnviarMDFeAquaviario");
  SetArgument(request, "mdfeAquaviario", mdfeAquaviario);
  return Call(request);
}

// Four of the six arguments are strings, two of them adjacent at the end, so swapped arguments
// compile; the names in the setters show which is which. dataEvento is a typed date, so its text
// form is not the caller's concern.
std::unique_ptr<Contract> IMDFe::AtualizarSituacaoMDFeAquaviario(const std::string& chaveMDFe, std::string_view statusMDFe, const std::string& protocolo, const XsDateTime& dataEvento, const std::string& mensagemRetornoSefaz, const std::string& motivo) {
  Contract request = Request("AtualizarSituacaoMDFeAquaviario");
  request.SetString("chaveMDFe", chaveMDFe);
  request.SetEnum("statusMDFe", statusMDFe);
  request.SetString("protocolo", protocolo);
  request.SetDateTime("dataEvento", dataEvento);
  request.SetString("mensagemRetornoSefaz", mensagemRetornoSefaz);
  request.SetString("motivo", motivo);
  return Call(request);
}

// Each call creates a new port, while a transport passed in remains shared with the caller. The
// pointer is moved into BindTransport, and the port receives the transport that this returns.
std::shared_ptr<IMDFe> GetIMDFe(bool UseWSDL, const std::string& Addr, std::shared_ptr<THTTPRIO> HTTPRIO) {
  return std::make_shared<IMDFe>(platform::net::soap::BindTransport(kBinding, DefaultHost, UseWSDL, Addr, std::move(HTTPRIO)));
}

}  // namespace WSMDFe
