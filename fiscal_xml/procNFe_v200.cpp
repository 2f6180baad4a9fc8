/*
 * Expands one element list under two macro sets to build the NF-e 2.00 binding and opens a
 * document's root through it.
 */
#include "fiscal_xml/procNFe_v200.h"

namespace procNFe_v200 {

#include "platform/xml/binding/Table.inc"
#include "fiscal_xml/procNFe_v200.inc"
#include "platform/xml/binding/Define.inc"
#include "fiscal_xml/procNFe_v200.inc"
#include "platform/xml/binding/Undef.inc"

IXMLTNfeProc GetnfeProc(const platform::xml::IXMLDocument& document)
{
    return platform::xml::Cast<TXMLTNfeProc>(document->GetDocBinding("nfeProc", TXMLTNfeProc::Info, TargetNamespace));
}

}
