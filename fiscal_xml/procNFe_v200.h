#pragma once

// Typed access to an NF-e of layout 2.00 (the processed invoice nfeProc).

#include "platform/xml/Binding.h"

namespace procNFe_v200 {

#include "platform/xml/binding/Forward.inc"
#include "fiscal_xml/procNFe_v200.inc"
#include "platform/xml/binding/Declare.inc"
#include "fiscal_xml/procNFe_v200.inc"
#include "platform/xml/binding/Undef.inc"

constexpr const char* TargetNamespace = "http://www.portalfiscal.inf.br/nfe";

// The document's root as nfeProc of the NF-e namespace; any other root: "Interface not supported".
IXMLTNfeProc GetnfeProc(const platform::xml::IXMLDocument& document);

}
