#pragma once

// Typed access to an NF-e of layout 3.10 (the processed invoice nfeProc).

#include "platform/xml/Binding.h"

namespace procNFe_v310 {

#include "platform/xml/binding/Forward.inc"
#include "fiscal_xml/procNFe_v310.inc"
#include "platform/xml/binding/Declare.inc"
#include "fiscal_xml/procNFe_v310.inc"
#include "platform/xml/binding/Undef.inc"

constexpr const char* TargetNamespace = "http://www.portalfiscal.inf.br/nfe";

// The document's root as nfeProc of the NF-e namespace; any other root fails the cast (EIntfCastError).
IXMLTNfeProc GetnfeProc(const platform::xml::IXMLDocument& document);

}
