#pragma once

// Document/literal SOAP calls over HTTP: port types described by static
// tables, the transport object with its headers and hooks, faults as exceptions.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/net/Http.h"
#include "platform/net/soap/Contract.h"

namespace platform::net::soap {

// An operation: its request wrapper (members = parameters, in the service
// namespace, all required) and the contract type of its result element.
struct OperationInfo {
  const char* name;
  const ContractType* request;
  const ContractType* result;
};

struct PortTypeInfo {
  const char* name;  // "ICargas": the SOAP action is ns + name + "/" + operation
  const char* ns;    // service namespace
  const OperationInfo* operations;
  std::size_t count;
  // The SOAP action with "%operationName%" in place of the operation ("urn:Svc#%operationName%");
  // null: ns + name + "/" + operation.
  const char* actionFormat = nullptr;
  // The request's character encoding ("ISO-8859-1"); null: UTF-8.
  const char* encoding = nullptr;
  // The element of the response holding the result; null: operation + "Result"; "": the
  // response element itself is read as the result contract.
  const char* resultElement = nullptr;
  // RPC/encoded style: the operation element in the service namespace with the SOAP encoding
  // style, its parameters unqualified and typed (xsi:type); else document/literal.
  bool rpcEncoded = false;

  const OperationInfo& Operation(std::string_view name) const;  // ContractError when unknown
};

std::string SoapAction(const PortTypeInfo& port, const OperationInfo& operation);

enum class SoapVersion { Soap11, Soap12 };

// A header element; a secret value never reaches the hooks or an error text.
struct SoapHeader {
  std::string name{};
  std::string ns{};
  std::string value{};
  bool secret = false;
};

// A SOAP fault answered by the service.
class SoapFault : public std::runtime_error {
 public:
  SoapFault(std::string code, std::string reason, long status);
  const std::string& code() const { return code_; }
  const std::string& reason() const { return reason_; }
  long status() const { return status_; }

 private:
  std::string code_;
  std::string reason_;
  long status_;
};

// An answer that is not a SOAP answer of the operation (a non-2xx status
// without fault, or a body that cannot be read).
class SoapError : public std::runtime_error {
 public:
  SoapError(const std::string& message, long status);
  long status() const { return status_; }

 private:
  long status_;
};

// The HTTP transport object: endpoint, SOAP version, headers, hooks, time-outs.
class THTTPRIO {
 public:
  explicit THTTPRIO(HttpOptions options = {});

  std::string URL;
  std::string WSDLLocation;  // set by factories when bound through a WSDL document
  std::string Service;
  std::string Port;
  SoapVersion Version = SoapVersion::Soap11;
  std::vector<SoapHeader> SOAPHeaders;
  // Values sent in the body that never reach the hooks or an error text (passwords).
  std::vector<std::string> Secrets;
  // The HTTP authentication of every post; its password is kept out of the hooks and error texts.
  HttpAuth Auth{};
  // The request as sent and the answer as received, with secrets replaced by "***".
  std::function<void(const std::string&)> OnBeforeExecute;
  std::function<void(const std::string&)> OnAfterExecute;

  HttpOptions& Options() { return http_.options(); }

  // Posts the request and reads the operation's result; nullptr when the answer
  // has no result element or a nil one. Raises SoapFault, SoapError, HttpError.
  std::unique_ptr<Contract> Invoke(const PortTypeInfo& port, const OperationInfo& operation, const Contract& request);

  // The text with every secret header value replaced by "***".
  std::string Redact(std::string text) const;

 private:
  std::string Envelope(const PortTypeInfo& port, const OperationInfo& operation, const Contract& request) const;
  std::unique_ptr<Contract> ReadAnswer(const PortTypeInfo& port, const OperationInfo& operation,
                                       const HttpResponse& response) const;

  HttpClient http_;
};

// The base of the generated port types: holds the transport and calls through it.
class PortType {
 public:
  PortType(const PortTypeInfo& info, std::shared_ptr<THTTPRIO> rio) : info_(&info), rio_(std::move(rio)) {}
  virtual ~PortType() = default;

  const PortTypeInfo& Info() const { return *info_; }
  THTTPRIO& RIO() const { return *rio_; }
  // A request wrapper of the operation, to fill and pass to Call.
  Contract Request(std::string_view operation) const;
  std::unique_ptr<Contract> Call(const Contract& request) const;

 private:
  const PortTypeInfo* info_;
  std::shared_ptr<THTTPRIO> rio_;
};

// The factory steps shared by the service clients: an empty address becomes the
// default endpoint (with "?wsdl" under UseWSDL), a missing transport is created,
// and the transport is bound by URL or by WSDL location, service and port.
struct ServiceBinding {
  const char* defaultPath;  // "/VEV.WebService/Cargas.svc"
  const char* service;      // "Cargas"
  const char* port;         // "BasicHttpBinding_ICargas"
};
std::shared_ptr<THTTPRIO> BindTransport(const ServiceBinding& binding, const std::string& defaultHost, bool UseWSDL,
                                        std::string Addr, std::shared_ptr<THTTPRIO> HTTPRIO);

}  // namespace platform::net::soap

namespace platform::net::soap {

// Arguments of the generated operations: a null pointer goes as a nil element.
void SetArgument(Contract& request, std::string_view tag, const Contract* value);
void SetArgument(Contract& request, std::string_view tag, const std::vector<Contract>* items);
void SetArgument(Contract& request, std::string_view tag, const std::vector<std::int32_t>* values);
void SetArgument(Contract& request, std::string_view tag, const std::vector<std::string>* values);

}  // namespace platform::net::soap
