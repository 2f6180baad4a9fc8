/*
 * Sends fiscal document XML to an endorsement web service over SOAP and hands back the service's
 * text answer. Constant tables describe the requests and the reply, and ATMWebSvrPortTypeInfo
 * gathers them for the port's base class. The public operations differ just in operation name and
 * XML field, and they go through Documento, which builds the request, makes the call and unpacks
 * the reply. The factory settles the address from its arguments and the deployment setting before
 * it creates the port.
 */
#include "integrations/U_AverbacaoSeguroATM.h"

#include "platform/os/Settings.h"

namespace U_AverbacaoSeguroATM {

using platform::net::soap::Contract;
using platform::net::soap::ContractType;
using platform::net::soap::Kind;
using platform::net::soap::kRequired;
using platform::net::soap::MemberInfo;
using platform::net::soap::OperationInfo;

namespace {

// Shared by averbaCTe and averbaCTe20, whose requests differ in element name but not in fields.
// The tags must match the names Documento sets, so a renamed tag has to change in both places.
constexpr MemberInfo kDocumentoCTe[] = {{"usuario", Kind::String, nullptr, nullptr, nullptr, kRequired},
                                        {"senha", Kind::String, nullptr, nullptr, nullptr, kRequired},
                                        {"codatm", Kind::String, nullptr, nullptr, nullptr, kRequired},
                                        {"xmlCTe", Kind::String, nullptr, nullptr, nullptr, kRequired}};
constexpr MemberInfo kDocumentoNFe[] = {{"usuario", Kind::String, nullptr, nullptr, nullptr, kRequired},
                                        {"senha", Kind::String, nullptr, nullptr, nullptr, kRequired},
                                        {"codatm", Kind::String, nullptr, nullptr, nullptr, kRequired},
                                        {"xmlNFe", Kind::String, nullptr, nullptr, nullptr, kRequired}};
// Unlike the request fields, the reply's field is not flagged kRequired.
constexpr MemberInfo kRetorno[] = {{"return", Kind::String, nullptr, nullptr, nullptr, 0}};

const ContractType averbaCTe_request{kNamespace, "averbaCTe", kDocumentoCTe, std::size(kDocumentoCTe)};
const ContractType averbaCTe20_request{kNamespace, "averbaCTe20", kDocumentoCTe, std::size(kDocumentoCTe)};
const ContractType averbaNFe_request{kNamespace, "averbaNFe", kDocumentoNFe, std::size(kDocumentoNFe)};
const ContractType averbaNFe20_request{kNamespace, "averbaNFe20", kDocumentoNFe, std::size(kDocumentoNFe)};
const ContractType retorno{kNamespace, "return", kRetorno, std::size(kRetorno)};

// An entry's name must equal the operation text that its method passes to Documento. The entries
// hold pointers to the constants above, which live as long as the program.
const OperationInfo kOperations[] = {{"averbaCTe", &averbaCTe_request, &retorno},
                                     {"averbaCTe20", &averbaCTe20_request, &retorno},
                                     {"averbaNFe", &averbaNFe_request, &retorno},
                                     {"averbaNFe20", &averbaNFe20_request, &retorno}};

const platform::net::soap::ServiceBinding kBinding{"/index.soap", "ATMWebSvr", "ATMWebSvrPort"};
constexpr const char* kWSDL = "/index.soap?wsdl/averbaCTeRequest";

std::string Documento(const ATMWebSvrPortType& port, const char* operacao, const char* campo,
                      const std::string& usuario, const std::string& senha, const std::string& codatm,
                      const std::string& xml)
{
    // operacao picks the request type, and campo must be the XML tag of that same type: xmlCTe for
    // the CTe operations, xmlNFe for the NFe ones.
    Contract request = port.Request(operacao);
    request.SetString("usuario", usuario);
    request.SetString("senha", senha);
    request.SetString("codatm", codatm);
    request.SetString(campo, xml);
    const auto resposta = port.Call(request);
    // A null reply becomes an empty string, the same result as a reply whose text is empty.
    return resposta ? resposta->GetString("return") : std::string();
}

}

const platform::net::soap::PortTypeInfo ATMWebSvrPortTypeInfo{
    "ATMWebSvrPortType", kNamespace, kOperations, std::size(kOperations),
    "urn:ATMWebSvr#%operationName%", "ISO-8859-1", ""};

std::string ATMWebSvrPortType::averbaCTe(const std::string& usuario, const std::string& senha,
                                         const std::string& codatm, const std::string& xmlCTe)
{
    return Documento(*this, "averbaCTe", "xmlCTe", usuario, senha, codatm, xmlCTe);
}

std::string ATMWebSvrPortType::averbaCTe20(const std::string& usuario, const std::string& senha,
                                           const std::string& codatm, const std::string& xmlCTe)
{
    return Documento(*this, "averbaCTe20", "xmlCTe", usuario, senha, codatm, xmlCTe);
}

std::string ATMWebSvrPortType::averbaNFe(const std::string& usuario, const std::string& senha,
                                         const std::string& codatm, const std::string& xmlNFe)
{
    return Documento(*this, "averbaNFe", "xmlNFe", usuario, senha, codatm, xmlNFe);
}

std::string ATMWebSvrPortType::averbaNFe20(const std::string& usuario, const std::string& senha,
                                           const std::string& codatm, const std::string& xmlNFe)
{
    return Documento(*this, "averbaNFe20", "xmlNFe", usuario, senha, codatm, xmlNFe);
}

std::string ServidorPadrao()
{
    return platform::os::Settings::Current().Get("averbacao", "servidor", "");
}

std::shared_ptr<ATMWebSvrPortType> GetATMWebSvrPortType(bool UseWSDL, const std::string& Addr,
                                                        std::shared_ptr<THTTPRIO> HTTPRIO)
{
    const std::string servidor = ServidorPadrao();
    // The WSDL address is composed only when no address was given, UseWSDL is set and a server is
    // configured: servidor followed by kWSDL. In the other cases Addr goes on unchanged, even when
    // empty, and BindTransport receives servidor beside it.
    const std::string endereco = Addr.empty() && UseWSDL && !servidor.empty() ? servidor + kWSDL : Addr;
    return std::make_shared<ATMWebSvrPortType>(
        platform::net::soap::BindTransport(kBinding, servidor, UseWSDL, endereco, std::move(HTTPRIO)));
}

}
