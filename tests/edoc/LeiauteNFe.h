#pragma once

#include "tests/edoc/DocumentoTX2.h"

#include <functional>
#include <string>

// The NF-e the manager builds from a note's TX2 text, as the national layout 4.00 writes it.
namespace edoc::testing {

// The authorisation the manager adds to an authorised NF-e.
struct ProtocoloNFe {
    std::string dhRecbto;  // "YYYY-MM-DDThh:mm:ss-03:00"
    std::string nProt;     // 15 digits
    std::string cStat = "100";
    std::string xMotivo = "Autorizado o uso da NF-e";
};

// The signed NF-e element of the note's text; refuses (CampoRecusado) a text missing a field the
// layout requires, a value outside its domain, or an unknown tax code.
// The supplementary element (the NFC-e's QR code), when given, is built from the signed inner element
// and stands between it and the signature.
XmlGerado NFeAssinada(const BlocoTX2& nota,
                      const std::function<XmlGerado(const XmlGerado& infNFe)>& suplementar = nullptr);
// The 44 digits of the text's ID_A03 ("NFe..." or "NFCe..."); refused when it holds no key.
std::string ChaveDoTexto(const BlocoTX2& nota);

// The authorised document on one line, as the manager hands it over: the signed NF-e and its
// protocol, with the digest of the signature.
std::string ProcNFe(const XmlGerado& nfe, const BlocoTX2& nota, const ProtocoloNFe& protocolo);

// What tells the national documents apart in their signed and processed forms.
struct Modelo {
    std::string docTag, infTag, procTag, protTag, chaveTag, versao, ns;
};
// The signed document around its inner element, refused when the schema (under PastaEsquemas)
// finds a fault.
XmlGerado Assinado(const Modelo& modelo, const std::string& id, const XmlGerado& inf, const std::string& esquema,
                   const XmlGerado& suplementar = {});
// The processed document on one line: the signed one and its authorisation protocol.
std::string Processado(const Modelo& modelo, const XmlGerado& assinado, const std::string& chave,
                       const std::string& tpAmb, const ProtocoloNFe& protocolo);

// The modal's element of a document (whose own schema skips it) checked on its own against the
// modal's schema, in the layout's namespace.
void ConfereModal(const XmlGerado& documento, const std::string& tag, const std::string& ns, const std::string& esquema);

// The signature block of a document: its canonicalisation, the reference to the signed element's
// Id with its SHA-1 digest, a signature value and the certificate, in the layout's structure.
XmlGerado Assinatura(const std::string& id, const std::string& assinado);
// The text without its line breaks.
std::string UmaLinha(std::string texto);
// The base64 SHA-1 digest of a text.
std::string Digest(const std::string& texto);

}
