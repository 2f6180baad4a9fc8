/*
 * Builds SOAP 1.1 and 1.2 answer envelopes as plain strings and serves them from a loopback HTTP
 * server. A test calls Serve for a path and Script for an action; each POST then has its action
 * read from the headers, is recorded, and gets the scripted answer or a fault. Scripts are keyed
 * by action alone, so paths served by one object share them. The HTTP handler and the test use the
 * same script map and call list, both guarded by one mutex.
 */
#include "platform/net/soap/testing/FakeSoapServer.h"

#include <stdexcept>

namespace platform::net::soap::testing {

namespace {

// Leaves Envelope and Body open, so each caller must append both closing tags. The prefixes s and
// i are bound here, which lets fault codes such as "s:Client" and i: attributes in a result
// resolve.
std::string Open(SoapVersion version) {
  return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope xmlns:s=\"") +
         (version == SoapVersion::Soap12 ? kSoap12Namespace : kSoap11Namespace) + "\" xmlns:i=\"" +
         kSchemaInstanceNamespace + "\"><s:Body>";
}

std::string ContentType(SoapVersion version) {
  return version == SoapVersion::Soap12 ? "application/soap+xml; charset=utf-8" : "text/xml; charset=utf-8";
}

std::string ActionOf(const platform::net::testing::RecordedRequest& request) {
  // A SOAPAction header wins even when its value is empty; the content type is looked at only
  // without it. Surrounding quotes are removed, so "\"urn:Get\"" and "urn:Get" find the same
  // script.
  if (auto action = request.Header("SOAPAction")) {
    std::string text = *action;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text;
  }
  const std::string type = request.Header("Content-Type").value_or("");
  const auto at = type.find("action=\"");
  if (at == std::string::npos) return {};
  // Skips the 8 characters of action=" to reach the value. In application/soap+xml;
  // action="urn:Get" the match is at 22, the value starts at 30 and the closing quote at 37 gives
  // a length of 7.
  const auto start = at + 8;
  return type.substr(start, type.find('"', start) - start);
}

}  // namespace

SoapAnswer ResultAnswer(SoapVersion version, const std::string& serviceNs, const std::string& operation,
                        const std::string& resultXml) {
  SoapAnswer answer;
  answer.contentType = ContentType(version);
  // The service namespace is the default one from the response element down, so the result element
  // and unprefixed elements in resultXml inherit it. resultXml goes in as markup and must be well
  // formed.
  answer.body = Open(version) + "<" + operation + "Response xmlns=\"" + serviceNs + "\"><" + operation + "Result>" +
                resultXml + "</" + operation + "Result></" + operation + "Response></s:Body></s:Envelope>";
  return answer;
}

SoapAnswer EmptyResultAnswer(SoapVersion version, const std::string& serviceNs, const std::string& operation) {
  SoapAnswer answer;
  answer.contentType = ContentType(version);
  answer.body = Open(version) + "<" + operation + "Response xmlns=\"" + serviceNs + "\"/></s:Body></s:Envelope>";
  return answer;
}

SoapAnswer FaultAnswer(SoapVersion version, const std::string& code, const std::string& reason) {
  SoapAnswer answer;
  // SOAP over HTTP carries these faults with status 500, so a client sees both an HTTP error and a
  // fault body.
  answer.status = 500;
  answer.contentType = ContentType(version);
  // The versions differ in structure: 1.2 nests the code and a reason with a language, while 1.1
  // uses faultcode and faultstring without a namespace. Open declares no default namespace, so
  // those two stay unqualified.
  if (version == SoapVersion::Soap12)
    answer.body = Open(version) + "<s:Fault><s:Code><s:Value>" + code + "</s:Value></s:Code><s:Reason><s:Text xml:lang=\"pt-BR\">" +
                  reason + "</s:Text></s:Reason></s:Fault></s:Body></s:Envelope>";
  else
    answer.body = Open(version) + "<s:Fault><faultcode>" + code + "</faultcode><faultstring>" + reason +
                  "</faultstring></s:Fault></s:Body></s:Envelope>";
  return answer;
}

FakeSoapServer::FakeSoapServer() = default;

void FakeSoapServer::Serve(const std::string& path) {
  server_.Route("POST", path, [this, path](const platform::net::testing::RecordedRequest& request) {
    SoapCall call{path, ActionOf(request), request.Header("Content-Type").value_or(""), request.body,
                  request.Header("Authorization").value_or("")};
    // The fallback is a 1.1 fault whatever version the caller used, and it is replaced below if
    // the action has a script.
    SoapAnswer answer = FaultAnswer(SoapVersion::Soap11, "s:Client", "No answer for " + call.action);
    {
      // Recording and lookup share one lock, and the answer is copied out, so the response is
      // built without holding it. The delay is only passed on here; the HTTP server waits for it
      // after this handler has returned, so Calls is not blocked meanwhile.
      std::lock_guard lock(mutex_);
      calls_.push_back(call);
      auto found = answers_.find(call.action);
      if (found != answers_.end()) answer = found->second;
    }
    platform::net::testing::ScriptedResponse response;
    response.status = answer.status;
    response.body = answer.body;
    response.contentType = answer.contentType;
    response.delay = answer.delay;
    return response;
  });
}

void FakeSoapServer::Script(const std::string& action, SoapAnswer answer) {
  std::lock_guard lock(mutex_);
  // A script is not used up by a call: it answers until another one for the same action replaces
  // it.
  answers_[action] = std::move(answer);
}

std::vector<SoapCall> FakeSoapServer::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

SoapCall FakeSoapServer::LastCall() const {
  std::lock_guard lock(mutex_);
  if (calls_.empty()) throw std::logic_error("The fake SOAP server received no call");
  return calls_.back();
}

}  // namespace platform::net::soap::testing
