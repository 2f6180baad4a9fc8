/*
 * Describes a SOAP service to the platform's client in static tables and wraps its two operations
 * in typed methods. The tables come first: members, then the contract types that group them, then
 * the operations that pair a request with its answer. Each method builds a request by operation
 * name, fills it by member name and reads the answer's "return". GetIZVQ joins the port to a
 * transport, with the host taken from the settings.
 */
#include "purchasing/WS_MDE.h"

#include "platform/os/Settings.h"

namespace WS_MDE {

using platform::net::soap::Kind;
using platform::net::soap::MemberInfo;
using platform::net::soap::OperationInfo;

namespace {

constexpr const char* kServiceNamespace = "urn:U_ZVQ-IZVQ";
constexpr const char* kTypesNamespace = "urn:U_ZVQ";
constexpr unsigned char R = platform::net::soap::kRequired;

// These names are the keys under which a returned note's values are read. nnf, codnf and eventos
// are declared as integers, the remaining members as text, dates included.
const MemberInfo NFeStruct_members[] = {
    {"chave", Kind::String, nullptr, nullptr, nullptr, 0},
    {"situacao", Kind::String, nullptr, nullptr, nullptr, 0},
    {"serie", Kind::String, nullptr, nullptr, nullptr, 0},
    {"dtautorizacao", Kind::String, nullptr, nullptr, nullptr, 0},
    {"dtemissao", Kind::String, nullptr, nullptr, nullptr, 0},
    {"dtcancelamento", Kind::String, nullptr, nullptr, nullptr, 0},
    {"docdestinatario", Kind::String, nullptr, nullptr, nullptr, 0},
    {"nomedestinatario", Kind::String, nullptr, nullptr, nullptr, 0},
    {"cnpj", Kind::String, nullptr, nullptr, nullptr, 0},
    {"nnf", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"codnf", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"xmldestinatario", Kind::String, nullptr, nullptr, nullptr, 0},
    {"eventos", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"email", Kind::String, nullptr, nullptr, nullptr, 0},
};
// The last argument is the number of rows in the member table and has to change together with it;
// the same holds for the other contract types below.
const ContractType NFeStruct_type{kTypesNamespace, "NFeStruct", NFeStruct_members, 14};

// The answer element holds the NFeStructArray "return".
const MemberInfo NFeStructArray_members[] = {{"return", Kind::ContractList, &NFeStruct_type, nullptr, "item", 0}};
const ContractType NFeStructArray_type{kTypesNamespace, "NFeStructArray", NFeStructArray_members, 1};

const MemberInfo Byte_members[] = {{"return", Kind::UnsignedByte, nullptr, nullptr, nullptr, 0}};
const ContractType Byte_result{kTypesNamespace, "XmlArmazenadoResult", Byte_members, 1};

const MemberInfo XmlArmazenado_params[] = {
    {"grupo", Kind::String, nullptr, nullptr, nullptr, R},
    {"chave", Kind::String, nullptr, nullptr, nullptr, R},
};
const ContractType XmlArmazenado_request{"", "XmlArmazenado", XmlArmazenado_params, 2};
const MemberInfo ConsultaNotasDestinadas_params[] = {
    {"grupo", Kind::String, nullptr, nullptr, nullptr, R},       {"cnpj", Kind::String, nullptr, nullptr, nullptr, R},
    {"datainicial", Kind::String, nullptr, nullptr, nullptr, R}, {"datafinal", Kind::String, nullptr, nullptr, nullptr, R},
    {"limit", Kind::Int, nullptr, nullptr, nullptr, R},          {"customwhere", Kind::String, nullptr, nullptr, nullptr, R},
};
const ContractType ConsultaNotasDestinadas_request{"", "ConsultaNotasDestinadas", ConsultaNotasDestinadas_params, 6};

// Request finds an operation by the text in the first column, so a name changed here must also
// change in the method that asks for it.
const OperationInfo kOperations[] = {
    {"XmlArmazenado", &XmlArmazenado_request, &Byte_result},
    {"ConsultaNotasDestinadas", &ConsultaNotasDestinadas_request, &NFeStructArray_type},
};

}  // namespace

const ContractType& NFeStruct = NFeStruct_type;
const platform::net::soap::PortTypeInfo IZVQInfo{
    "IZVQ", kServiceNamespace, kOperations, 2, "urn:U_ZVQ-IZVQ#%operationName%", "utf-8", "", true};

// Without an answer the result is 0, the same value a service answer of 0 gives, so a caller
// cannot tell the two apart.
std::uint8_t IZVQ::XmlArmazenado(const std::string& grupo, const std::string& chave)
{
    Contract request = Request("XmlArmazenado");
    request.SetString("grupo", grupo);
    request.SetString("chave", chave);
    const auto resposta = Call(request);
    return resposta ? static_cast<std::uint8_t>(resposta->GetInt("return")) : 0;
}

// The dates and customwhere go out as the caller wrote them, with no conversion here. The list is
// empty both when there is no answer and when the answer holds no items.
std::vector<Contract> IZVQ::ConsultaNotasDestinadas(const std::string& grupo, const std::string& cnpj,
                                                    const std::string& datainicial, const std::string& datafinal,
                                                    std::int32_t limit, const std::string& customwhere)
{
    Contract request = Request("ConsultaNotasDestinadas");
    request.SetString("grupo", grupo);
    request.SetString("cnpj", cnpj);
    request.SetString("datainicial", datainicial);
    request.SetString("datafinal", datafinal);
    request.SetInt("limit", limit);
    request.SetString("customwhere", customwhere);
    std::vector<Contract> notas;
    const auto resposta = Call(request);
    if (!resposta)
        return notas;
    for (std::size_t i = 0; i < resposta->ItemCount("return"); ++i)
        notas.push_back(resposta->Item("return", i));
    return notas;
}

std::string DefaultHost()
{
    return platform::os::Settings::Current().Get("mde", "servidor", "");
}

std::shared_ptr<IZVQ> GetIZVQ(bool UseWSDL, const std::string& Addr, std::shared_ptr<THTTPRIO> HTTPRIO)
{
    static const platform::net::soap::ServiceBinding kBinding{"/XmlDbWS.dll/soap/IZVQ", "IZVQservice", "IZVQPort"};
    const std::string endereco =
        !Addr.empty() || !UseWSDL || DefaultHost().empty() ? Addr : DefaultHost() + "/XmlDbWS.dll/wsdl/IZVQ";
    return std::make_shared<IZVQ>(
        platform::net::soap::BindTransport(kBinding, DefaultHost(), UseWSDL, endereco, std::move(HTTPRIO)));
}

}  // namespace WS_MDE
