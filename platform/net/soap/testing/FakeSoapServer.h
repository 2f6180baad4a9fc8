#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/soap/Soap.h"
#include "platform/net/testing/LoopbackHttpServer.h"

namespace platform::net::soap::testing {

// What the fake answers to one SOAP action.
struct SoapAnswer {
  int status = 200;
  std::string body{};  // the whole HTTP body
  std::string contentType = "text/xml; charset=utf-8";
  std::chrono::milliseconds delay{0};
};

// An answer envelope whose body holds <operation>Response with <operation>Result
// holding resultXml (the members' XML; the prefix i is the schema instance).
SoapAnswer ResultAnswer(SoapVersion version, const std::string& serviceNs, const std::string& operation,
                        const std::string& resultXml);
// An answer envelope whose response element has no result element.
SoapAnswer EmptyResultAnswer(SoapVersion version, const std::string& serviceNs, const std::string& operation);
SoapAnswer FaultAnswer(SoapVersion version, const std::string& code, const std::string& reason);

struct SoapCall {
  std::string path{};
  std::string action{};  // from SOAPAction (1.1) or the action of the content type (1.2)
  std::string contentType{};
  std::string body{};
  std::string authorization{};  // the Authorization header as received
};

// SOAP services on 127.0.0.1: answers scripted per action, calls recorded.
// An action without a script gets a fault "No answer for <action>".
class FakeSoapServer {
 public:
  FakeSoapServer();

  // Serves SOAP posts on the path ("/VEV.WebService/Cargas.svc").
  void Serve(const std::string& path);
  std::string Url(const std::string& path) const { return server_.Url(path); }
  std::string BaseUrl() const { return server_.BaseUrl(); }

  void Script(const std::string& action, SoapAnswer answer);
  std::vector<SoapCall> Calls() const;
  SoapCall LastCall() const;  // throws when nothing was received

 private:
  platform::net::testing::LoopbackHttpServer server_;
  mutable std::mutex mutex_;
  std::map<std::string, SoapAnswer> answers_;
  std::vector<SoapCall> calls_;
};

}  // namespace platform::net::soap::testing
