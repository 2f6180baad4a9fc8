#pragma once

// Typed access to an NF-e of layout 4.00 (the processed invoice nfeProc).

#include "platform/xml/Binding.h"

namespace procNFe_v400 {

#include "platform/xml/binding/Forward.inc"
#include "fiscal_xml/procNFe_v400.inc"
// Every list and collection of this layout reads its items with Items.
#define XML_ITEM_READ(tag) Items
#include "platform/xml/binding/Declare.inc"
#include "fiscal_xml/procNFe_v400.inc"
#include "platform/xml/binding/Undef.inc"
#undef XML_ITEM_READ

constexpr const char* TargetNamespace = "http://www.portalfiscal.inf.br/nfe";

// The document's root as nfeProc of the NF-e namespace; any other root fails the cast (EIntfCastError).
IXMLTNfeProc GetnfeProc(const platform::xml::IXMLDocument& document);

}
