#pragma once

// Typed access to a CT-e of layout 2.00 (the processed freight bill cteProc); layout 3.00
// documents are read through it as far as their tags are unchanged.

#include "platform/xml/Binding.h"

namespace procCTe_v200 {

#include "platform/xml/binding/Forward.inc"
#include "fiscal_xml/procCTe_v200.inc"
#include "fiscal_xml/CTeItemReads.inc"
#include "platform/xml/binding/Declare.inc"
#include "fiscal_xml/procCTe_v200.inc"
#include "platform/xml/binding/Undef.inc"
#undef XML_ITEM_READ

constexpr const char* TargetNamespace = "http://www.portalfiscal.inf.br/cte";

// The document's root as cteProc of the CT-e namespace; any other root: "Interface not supported".
// A further binding of the same document, by either CT-e unit, makes its node objects anew.
IXMLCteProc GetcteProc(const platform::xml::IXMLDocument& document);

}
