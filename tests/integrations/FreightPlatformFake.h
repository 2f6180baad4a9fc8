#pragma once

// A loopback fake of the freight platform's four SOAP services for the client tests.

#include <gtest/gtest.h>

#include "platform/net/soap/testing/FakeSoapServer.h"
#include "platform/net/soap/testing/XmlCompare.h"

namespace freight_testing {

using namespace platform::net::soap;
using namespace platform::net::soap::testing;

inline constexpr const char* kService = "http://tempuri.org/";
inline constexpr const char* kVev = "http://schemas.datacontract.org/2004/07/VEV.WebService";

struct FreightPlatformFake : ::testing::Test {
  FakeSoapServer fake;
  std::shared_ptr<THTTPRIO> rio = std::make_shared<THTTPRIO>();

  FreightPlatformFake() {
    for (const char* path : {"/Cargas.svc", "/NFe.svc", "/CTe.svc", "/MDFe.svc"}) fake.Serve(path);
    rio->Version = SoapVersion::Soap12;
    rio->SOAPHeaders.push_back({"Token", "Token", "token-da-empresa", true});
  }
  std::string Address(const char* file) const { return fake.BaseUrl() + "/" + file; }
  void Answer(const std::string& port, const std::string& operation, const std::string& resultXml) {
    fake.Script(std::string(kService) + port + "/" + operation,
                ResultAnswer(SoapVersion::Soap12, kService, operation, resultXml));
  }
  // The request body of the last call, as XML.
  std::string Sent() const { return CanonicalBody(fake.LastCall().body); }
};

}  // namespace freight_testing
