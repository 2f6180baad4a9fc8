/*
 * Looks up postal codes and addresses over SOAP and returns the matches as a plain vector. Static
 * tables describe the requests and the answer; each operation fills a request by parameter name,
 * sends it through Call and lets Entradas unpack the result. GetIZVQCep chooses the address from
 * its arguments and the configured host, then binds the transport.
 */
#include "integrations/WS_CEP.h"

#include "platform/os/Settings.h"

namespace WS_CEP {

using platform::net::soap::Kind;
using platform::net::soap::MemberInfo;
using platform::net::soap::OperationInfo;

namespace {

constexpr const char* kServiceNamespace = "urn:U_ZVQ-IZVQCep";
constexpr const char* kTypesNamespace = "urn:ActionWebService";
// Set on the request parameters below; the members of the answer types carry 0 instead.
constexpr unsigned char R = platform::net::soap::kRequired;

const MemberInfo CepStruct_members[] = {
    {"cod_munic", Kind::String, nullptr, nullptr, nullptr, 0}, {"cep", Kind::String, nullptr, nullptr, nullptr, 0},
    {"endereco", Kind::String, nullptr, nullptr, nullptr, 0},  {"uf", Kind::String, nullptr, nullptr, nullptr, 0},
    {"nome_munic", Kind::String, nullptr, nullptr, nullptr, 0}, {"bairro", Kind::String, nullptr, nullptr, nullptr, 0},
};
// The last argument repeats the table's length by hand. Adding or removing a member means changing
// both, here and in the other descriptors.
const ContractType CepStruct_type{kTypesNamespace, "CepStruct", CepStruct_members, 6};

// The answer element holds the CepStructArray "return".
const MemberInfo CepStructArray_members[] = {{"return", Kind::ContractList, &CepStruct_type, nullptr, "item", 0}};
const ContractType CepStructArray_type{kTypesNamespace, "CepStructArray", CepStructArray_members, 1};

const MemberInfo ConsultaCep_params[] = {
    {"pHashAut", Kind::String, nullptr, nullptr, nullptr, R},
    {"cep", Kind::String, nullptr, nullptr, nullptr, R},
    {"pInfo", Kind::String, nullptr, nullptr, nullptr, R},
};
const ContractType ConsultaCep_request{"", "ConsultaCep", ConsultaCep_params, 3};
const MemberInfo ConsultaEndereco_params[] = {
    {"pHashAut", Kind::String, nullptr, nullptr, nullptr, R}, {"endereco", Kind::String, nullptr, nullptr, nullptr, R},
    {"bairro", Kind::String, nullptr, nullptr, nullptr, R},   {"nome_munic", Kind::String, nullptr, nullptr, nullptr, R},
    {"uf", Kind::String, nullptr, nullptr, nullptr, R},       {"limit", Kind::Int, nullptr, nullptr, nullptr, R},
    {"pInfo", Kind::String, nullptr, nullptr, nullptr, R},
};
const ContractType ConsultaEndereco_request{"", "ConsultaEndereco", ConsultaEndereco_params, 7};

const OperationInfo kOperations[] = {
    {"ConsultaCep", &ConsultaCep_request, &CepStructArray_type},
    {"ConsultaEndereco", &ConsultaEndereco_request, &CepStructArray_type},
};

// Copies the items out so that they outlive the envelope. A null answer and an answer with no
// items both give an empty vector, so callers cannot tell them apart.
std::vector<Contract> Entradas(const std::unique_ptr<Contract>& resposta)
{
    std::vector<Contract> entradas;
    if (!resposta)
        return entradas;
    for (std::size_t i = 0; i < resposta->ItemCount("return"); ++i)
        entradas.push_back(resposta->Item("return", i));
    return entradas;
}

}  // namespace

const ContractType& CepStruct = CepStruct_type;
// The 2 is the length of kOperations and must grow with it.
const platform::net::soap::PortTypeInfo IZVQCepInfo{
    "IZVQCep", kServiceNamespace, kOperations, 2, "urn:U_ZVQ-IZVQCep#%operationName%", "utf-8", "", true};

std::vector<Contract> IZVQCep::ConsultaCep(const std::string& pHashAut, const std::string& cep,
                                           const std::string& pInfo)
{
    Contract request = Request("ConsultaCep");
    request.SetString("pHashAut", pHashAut);
    request.SetString("cep", cep);
    request.SetString("pInfo", pInfo);
    return Entradas(Call(request));
}

std::vector<Contract> IZVQCep::ConsultaEndereco(const std::string& pHashAut, const std::string& endereco,
                                                const std::string& bairro, const std::string& nome_munic,
                                                const std::string& uf, std::int32_t limit, const std::string& pInfo)
{
    // The names set below must match ConsultaEndereco_params; limit is the one Kind::Int entry,
    // hence SetInt.
    Contract request = Request("ConsultaEndereco");
    request.SetString("pHashAut", pHashAut);
    request.SetString("endereco", endereco);
    request.SetString("bairro", bairro);
    request.SetString("nome_munic", nome_munic);
    request.SetString("uf", uf);
    request.SetInt("limit", limit);
    request.SetString("pInfo", pInfo);
    return Entradas(Call(request));
}

std::string DefaultHost()
{
    // Read again on each call, not cached; GetIZVQCep may call this three times in one run.
    return platform::os::Settings::Current().Get("cep", "servidor", "");
}

std::shared_ptr<IZVQCep> GetIZVQCep(bool UseWSDL, const std::string& Addr, std::shared_ptr<THTTPRIO> HTTPRIO)
{
    static const platform::net::soap::ServiceBinding kBinding{"/WS/ConsultaCepWS.dll/soap/IZVQCep", "IZVQCepservice",
                                                              "IZVQCepPort"};
    // A non-empty Addr always wins. With UseWSDL, an empty Addr and host H, the result is
    // H/WS/ConsultaCepWS.dll/wsdl/IZVQCep, which has wsdl where the path in kBinding has soap.
    // Without a configured host the address stays empty, which avoids building a path with no
    // server.
    const std::string endereco =
        !Addr.empty() || !UseWSDL || DefaultHost().empty() ? Addr : DefaultHost() + "/WS/ConsultaCepWS.dll/wsdl/IZVQCep";
    return std::make_shared<IZVQCep>(
        platform::net::soap::BindTransport(kBinding, DefaultHost(), UseWSDL, endereco, std::move(HTTPRIO)));
}

}  // namespace WS_CEP
