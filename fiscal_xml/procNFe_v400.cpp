/*
 * Builds the NF-e 4.00 binding from its element list and opens a document's root through it.
 */
#include "fiscal_xml/procNFe_v400.h"

namespace procNFe_v400 {

#include "platform/xml/binding/Table.inc"
#include "fiscal_xml/procNFe_v400.inc"
// Must match the definition in the header.
#define XML_ITEM_READ(tag) Items
#include "platform/xml/binding/Define.inc"
#include "fiscal_xml/procNFe_v400.inc"
#include "platform/xml/binding/Undef.inc"
#undef XML_ITEM_READ

IXMLTNfeProc GetnfeProc(const platform::xml::IXMLDocument& document)
{
    return platform::xml::Cast<TXMLTNfeProc>(document->GetDocBinding("nfeProc", TXMLTNfeProc::Info, TargetNamespace));
}

}
