/*
 * Carries out SOAP operations over HTTP: a request contract is wrapped in an envelope and posted,
 * and the answer becomes a result contract or an exception. PortType::Call finds the operation by
 * the request's type and passes it to THTTPRIO::Invoke, which builds the text with Envelope, sends
 * it and leaves the answer to ReadAnswer. Address, headers, secrets and authentication live in the
 * THTTPRIO, which several port types can share, so a change there affects later calls through any
 * of them. Its URL must be set, by BindTransport or by the caller, before the first call.
 */
#include "platform/net/soap/Soap.h"

#include <libxml/tree.h>

#include "platform/net/soap/Serializer.h"
#include "platform/xml/XMLDoc.h"
#include "platform/xml/XMLDom.h"

namespace platform::net::soap {

namespace {

using platform::xml::dom::NamespaceOf;
using platform::xml::dom::View;

// Skips the whitespace and comments around elements. A null parent gives null, here and in
// ChildNamed, so lookups can be chained without checks in between.
const xmlNode* FirstElement(const xmlNode* parent) {
  for (const xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
    if (child->type == XML_ELEMENT_NODE) return child;
  return nullptr;
}

// Compares the local name only; where the namespace matters, ReadAnswer checks it separately.
const xmlNode* ChildNamed(const xmlNode* parent, std::string_view local) {
  for (const xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
    if (child->type == XML_ELEMENT_NODE && View(child->name) == local) return child;
  return nullptr;
}

// A null node reads as empty text, so a fault lacking its code or reason can still be raised.
std::string TextOf(const xmlNode* node) {
  if (!node) return {};
  xmlChar* content = xmlNodeGetContent(node);
  std::string text(View(content));
  xmlFree(content);
  return text;
}

bool IsLatin1(const char* encoding) {
  if (!encoding) return false;
  std::string name(encoding);
  // The cast to unsigned char is needed because toupper is undefined for negative values.
  for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name == "ISO-8859-1" || name == "LATIN1";
}

// UTF-8 as ISO-8859-1; characters outside it become "?".
std::string ToLatin1(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      // The two bytes carry 5 and 6 bits: C3 A9 gives 3 * 64 + 41 = 233, which fits in one byte,
      // while C4 80 gives 256 and becomes a question mark.
      const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      out += code <= 0xFF ? static_cast<char>(code) : '?';
      i += 2;
    } else {
      out += '?';
      // Longer sequences are skipped whole, so a three-byte character leaves one question mark,
      // not three. A stray byte or a cut-off two-byte sequence advances by one. The index may pass
      // the end, which the loop condition allows for.
      i += (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    }
  }
  return out;
}

bool IsEnvelopeNamespace(std::string_view ns) { return ns == kSoap11Namespace || ns == kSoap12Namespace; }

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  // An empty pattern matches at every position, and the loop would never end.
  if (what.empty()) return;
  // The search resumes behind the inserted text, so a replacement that contains the pattern is not
  // replaced again.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

}  // namespace

const OperationInfo& PortTypeInfo::Operation(std::string_view operation) const {
  for (std::size_t i = 0; i < count; ++i)
    if (operation == operations[i].name) return operations[i];
  throw ContractError(std::string(name) + " não tem a operação " + std::string(operation));
}

std::string SoapAction(const PortTypeInfo& port, const OperationInfo& operation) {
  // The parts are joined as they are, so the namespace must bring its own separator: urn:a/ with
  // port ICargas and operation Get gives urn:a/ICargas/Get. With the format
  // urn:Svc#%operationName% the result is urn:Svc#Get.
  if (!port.actionFormat) return std::string(port.ns) + port.name + "/" + operation.name;
  std::string action = port.actionFormat;
  ReplaceAll(action, "%operationName%", operation.name);
  return action;
}

// The base is initialised before the members, so what() gets its copy of the reason before the
// string is moved from.
SoapFault::SoapFault(std::string code, std::string reason, long status)
    : std::runtime_error(reason), code_(std::move(code)), reason_(std::move(reason)), status_(status) {}

// Status 0 marks errors raised before anything was sent, as in Invoke and BindTransport.
SoapError::SoapError(const std::string& message, long status) : std::runtime_error(message), status_(status) {}

THTTPRIO::THTTPRIO(HttpOptions options) : http_(std::move(options)) {}

std::string THTTPRIO::Redact(std::string text) const {
  const auto hide = [&text](const std::string& value) {
    if (value.empty()) return;
    // Inside XML a value such as a&b stands in its escaped form, elsewhere it may stand raw, so
    // both are replaced. The escaped form goes first: for a value that is just an ampersand, the
    // raw pass would break up the entity before it could match.
    ReplaceAll(text, EscapeXml(value), "***");
    ReplaceAll(text, value, "***");
  };
  for (const auto& header : SOAPHeaders)
    if (header.secret) hide(header.value);
  for (const auto& secret : Secrets) hide(secret);
  hide(Auth.password);
  return text;
}

std::string THTTPRIO::Envelope(const PortTypeInfo& port, const OperationInfo& operation,
                               const Contract& request) const {
  const char* envelopeNs = Version == SoapVersion::Soap12 ? kSoap12Namespace : kSoap11Namespace;
  std::string xml = std::string("<?xml version=\"1.0\" encoding=\"") + (port.encoding ? port.encoding : "utf-8") + "\"?>";
  // Only the prefixes s and i are declared here, with no default namespace. That matches the empty
  // stack of the separate writers below, whose texts are spliced in.
  xml += std::string("<s:Envelope xmlns:s=\"") + envelopeNs + "\" xmlns:i=\"" + kSchemaInstanceNamespace + "\">";
  if (!SOAPHeaders.empty()) {
    xml += "<s:Header>";
    for (const auto& header : SOAPHeaders) {
      XmlWriter writer;
      writer.Open(header.name, header.ns);
      writer.Text(header.value);
      writer.Close();
      xml += writer.Xml();
    }
    xml += "</s:Header>";
  }
  XmlWriter body;
  // In the encoded style, scalar parameters carry their schema type and the operation element
  // names the encoding style.
  body.EncodedTypes = port.rpcEncoded;
  body.Open(operation.name, port.ns,
            port.rpcEncoded ? std::string(" s:encodingStyle=\"") + kSoapEncodingNamespace + "\"" : std::string());
  body.Members(request);
  body.Close();
  xml += "<s:Body>" + body.Xml() + "</s:Body></s:Envelope>";
  // Conversion comes last because ToLatin1 expects UTF-8 and has to cover headers and body alike.
  return IsLatin1(port.encoding) ? ToLatin1(xml) : xml;
}

std::unique_ptr<Contract> THTTPRIO::Invoke(const PortTypeInfo& port, const OperationInfo& operation,
                                           const Contract& request) {
  // Types are compared by address, so the request must be built on the very table the operation
  // points to, as PortType::Request does.
  if (&request.Type() != operation.request)
    throw ContractError(std::string("A requisição não é da operação ") + operation.name);
  // A transport bound with UseWSDL has only WSDLLocation filled in by BindTransport. Without a URL
  // set as well, the call ends here with the longer message.
  if (URL.empty())
    throw SoapError("Sem endereço do serviço para " + std::string(operation.name) +
                        (WSDLLocation.empty() ? "" : ": a ligação por documento WSDL não é suportada"),
                    0);
  const std::string envelope = Envelope(port, operation, request);
  // The hook gets a redacted copy while the post carries the envelope itself. An exception thrown
  // by the hook stops the call before anything is sent.
  if (OnBeforeExecute) OnBeforeExecute(Redact(envelope));

  const std::string action = SoapAction(port, operation);
  const std::string charset = port.encoding ? port.encoding : "utf-8";
  // SOAP 1.2 carries the action as a parameter of the content type, SOAP 1.1 in a SOAPAction
  // header of its own.
  HttpRequest post = Version == SoapVersion::Soap12
                         ? HttpRequest::Post(URL, envelope, "application/soap+xml; charset=" + charset + "; action=\"" + action + "\"")
                         : HttpRequest::Post(URL, envelope, "text/xml; charset=" + charset);
  if (Version == SoapVersion::Soap11) post.headers.push_back({"SOAPAction", "\"" + action + "\""});
  post.auth = Auth;
  const HttpResponse response = http_.Send(post);
  // Runs before the answer is interpreted, so the hook also sees faults and unreadable bodies. It
  // is not reached when Send throws.
  if (OnAfterExecute) OnAfterExecute(Redact(response.body));
  return ReadAnswer(port, operation, response);
}

// Narrows the answer down in a fixed order: readable XML, envelope, fault, HTTP status, response
// element, result. The nodes belong to the document, which must stay alive until ReadContract is
// done.
std::unique_ptr<Contract> THTTPRIO::ReadAnswer(const PortTypeInfo& port, const OperationInfo& operation,
                                               const HttpResponse& response) const {
  // The reason phrase is the server's English: the status alone names the refusal.
  const std::string statusText = "o servidor respondeu HTTP " + std::to_string(response.status);
  auto document = platform::xml::TXMLDocument::Create();
  try {
    document->LoadFromXML(response.body);
  } catch (const platform::xml::EXMLDocError& error) {
    // An error page that is not XML is reported by its status and body, not as a malformed answer.
    if (!response.Ok()) throw SoapError(Redact(statusText + ": " + response.body), response.status);
    throw SoapError(Redact(std::string("Resposta inválida do serviço à operação ") + operation.name + ": " + error.what()), response.status);
  }
  const xmlNode* envelope = document->DocumentElement()->GetDOMNode();
  const xmlNode* body = ChildNamed(envelope, "Body");
  if (View(envelope->name) != "Envelope" || !IsEnvelopeNamespace(NamespaceOf(envelope)) || !body) {
    if (!response.Ok()) throw SoapError(Redact(statusText + ": " + response.body), response.status);
    throw SoapError(std::string("Resposta inválida do serviço à operação ") + operation.name + ": sem envelope SOAP", response.status);
  }
  const xmlNode* content = FirstElement(body);
  // Faults are looked for before the status is judged, since they usually arrive with HTTP 500 and
  // their code and reason would otherwise be lost.
  if (content && View(content->name) == "Fault" && IsEnvelopeNamespace(NamespaceOf(content))) {
    // The layout is told by the Code element, not by Version, so a fault of either version is
    // understood. Of several Text elements the first is used.
    if (const xmlNode* code = ChildNamed(content, "Code"))  // SOAP 1.2
      throw SoapFault(Redact(TextOf(ChildNamed(code, "Value"))), Redact(TextOf(ChildNamed(ChildNamed(content, "Reason"), "Text"))),
                      response.status);
    throw SoapFault(Redact(TextOf(ChildNamed(content, "faultcode"))), Redact(TextOf(ChildNamed(content, "faultstring"))),
                    response.status);
  }
  if (!response.Ok()) throw SoapError(Redact(statusText), response.status);
  const std::string wrapper = std::string(operation.name) + "Response";
  if (!content || View(content->name) != wrapper)
    throw SoapError(std::string("Resposta inválida do serviço à operação ") + operation.name + ": sem o elemento " + wrapper, response.status);
  // For operation Get, a null resultElement looks for GetResult inside GetResponse, an empty one
  // takes GetResponse itself, and another value names the child to use.
  const xmlNode* result = !port.resultElement ? ChildNamed(content, std::string(operation.name) + "Result")
                          : *port.resultElement ? ChildNamed(content, port.resultElement)
                                                : content;
  // Callers must expect a null pointer: a missing or nil result is not an error.
  if (!result || IsNilElement(result)) return nullptr;
  auto contract = std::make_unique<Contract>(*operation.result);
  ReadContract(result, *contract);
  return contract;
}

Contract PortType::Request(std::string_view operation) const { return Contract(*info_->Operation(operation).request); }

std::unique_ptr<Contract> PortType::Call(const Contract& request) const {
  // The first operation with this request table wins, so one that shares its table with an earlier
  // operation cannot be reached through Call.
  for (std::size_t i = 0; i < info_->count; ++i)
    if (info_->operations[i].request == &request.Type()) return rio_->Invoke(*info_, info_->operations[i], request);
  throw ContractError(std::string("A requisição não é da operação ") + info_->name);
}

std::shared_ptr<THTTPRIO> BindTransport(const ServiceBinding& binding, const std::string& defaultHost, bool UseWSDL,
                                        std::string Addr, std::shared_ptr<THTTPRIO> HTTPRIO) {
  if (Addr.empty()) {
    if (defaultHost.empty())
      throw SoapError(std::string("Sem endereço para o serviço ") + binding.service + " e sem servidor padrão definido", 0);
    // With path /Cargas.svc the default address is the host followed by /Cargas.svc, plus ?wsdl
    // under UseWSDL. An address passed in is used unchanged.
    Addr = defaultHost + binding.defaultPath + (UseWSDL ? "?wsdl" : "");
  }
  // A transport passed in is modified in place. Binding it to a second service by address moves
  // the first one's calls to the new URL too.
  auto rio = HTTPRIO ? std::move(HTTPRIO) : std::make_shared<THTTPRIO>();
  if (UseWSDL) {
    rio->WSDLLocation = Addr;
    rio->Service = binding.service;
    rio->Port = binding.port;
  } else {
    rio->URL = Addr;
  }
  return rio;
}

}  // namespace platform::net::soap

namespace platform::net::soap {

// This overload and the list ones below keep null apart from a value: null goes through SetNil.
void SetArgument(Contract& request, std::string_view tag, const Contract* value) {
  if (value) request.SetContract(tag, *value);
  else request.SetNil(tag);
}

void SetArgument(Contract& request, std::string_view tag, const std::vector<Contract>* items) {
  if (!items) return request.SetNil(tag);
  // Marking the list as empty first keeps an empty vector distinct from a null pointer, as the
  // loop then adds nothing.
  request.SetEmptyList(tag);
  for (const auto& item : *items) request.AddItem(tag, item);
}

void SetArgument(Contract& request, std::string_view tag, const std::vector<std::int32_t>* values) {
  if (!values) return request.SetNil(tag);
  request.SetEmptyList(tag);
  for (auto value : *values) request.AddInt(tag, value);
}

void SetArgument(Contract& request, std::string_view tag, const std::vector<std::string>* values) {
  if (!values) return request.SetNil(tag);
  request.SetEmptyList(tag);
  for (const auto& value : *values) request.AddValue(tag, value);
}

}  // namespace platform::net::soap
