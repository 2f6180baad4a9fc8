/*
 * Expands one element list under two macro sets to build the CT-e 2.00 binding, and returns a
 * document's root as its typed cteProc.
 */
#include "fiscal_xml/procCTe_v200.h"

namespace procCTe_v200 {

#include "platform/xml/binding/Table.inc"
#include "fiscal_xml/procCTe_v200.inc"
#include "fiscal_xml/CTeItemReads.inc"
#include "platform/xml/binding/Define.inc"
#include "fiscal_xml/procCTe_v200.inc"
#include "platform/xml/binding/Undef.inc"
#undef XML_ITEM_READ

IXMLCteProc GetcteProc(const platform::xml::IXMLDocument& document)
{
    return platform::xml::Cast<TXMLCteProc>(document->GetDocBinding("cteProc", TXMLCteProc::Info, TargetNamespace));
}

}
