#pragma once

// Client of the insurer's endorsement service "ATMWebSvr": the port type ATMWebSvrPortType and
// its factory. Requests go in ISO-8859-1 with the SOAP action "urn:ATMWebSvr#" + operation.

#include <memory>
#include <string>

#include "platform/net/soap/Soap.h"

namespace U_AverbacaoSeguroATM {

using platform::net::soap::THTTPRIO;

inline constexpr const char* kNamespace = "urn:ATMWebSvr";

extern const platform::net::soap::PortTypeInfo ATMWebSvrPortTypeInfo;

// Each operation answers the service's answer document as text.
class ATMWebSvrPortType : public platform::net::soap::PortType {
public:
    explicit ATMWebSvrPortType(std::shared_ptr<THTTPRIO> rio) : PortType(ATMWebSvrPortTypeInfo, std::move(rio)) {}

    std::string averbaCTe(const std::string& usuario, const std::string& senha, const std::string& codatm,
                          const std::string& xmlCTe);
    std::string averbaCTe20(const std::string& usuario, const std::string& senha, const std::string& codatm,
                            const std::string& xmlCTe);
    std::string averbaNFe(const std::string& usuario, const std::string& senha, const std::string& codatm,
                          const std::string& xmlNFe);
    std::string averbaNFe20(const std::string& usuario, const std::string& senha, const std::string& codatm,
                            const std::string& xmlNFe);
};

// The host of the service's default endpoint ("https://host"), the deployment setting
// [averbacao] servidor; empty: a factory called without an address fails.
std::string ServidorPadrao();

// The port over the transport given (or a new one) bound to Addr; an empty Addr is the endpoint
// "/index.soap" on the service's host, or under UseWSDL "/index.soap?wsdl/averbaCTeRequest" with
// service "ATMWebSvr" and port "ATMWebSvrPort".
std::shared_ptr<ATMWebSvrPortType> GetATMWebSvrPortType(bool UseWSDL = false, const std::string& Addr = "",
                                                        std::shared_ptr<THTTPRIO> HTTPRIO = nullptr);

}
