#pragma once

// Bindings are declared as tables of rows, one per class and member, in a
// file that is expanded several times:
//
//   XML_NODE_CLASS(TXMLIde, IXMLIde)          a node class and its interface handle
//       XML_ATTRIBUTE(TXMLIde, versao)        Get_versao / Set_versao on an attribute
//       XML_TEXT(TXMLIde, cUF)                Get_cUF / Set_cUF on a text child
//       XML_NODE(TXMLIde, refNF, TXMLRefNF)   Get_refNF, the child as its class
//       XML_NODE_NS(C, tag, T, namespace)     the same, in another namespace
//       XML_LIST(TXMLIde, NFref, TXMLNFrefList)  Get_NFref, a list held by the node
//   XML_END(TXMLIde)
//   XML_LIST_CLASS(TXMLNFrefList, IXMLNFrefList, TXMLNFref)   Add, Insert, Get_Item (see binding/ItemRead.inc)
//   XML_TEXT_LIST_CLASS(TXMLNVEList, IXMLNVEList)             the same with text items
//   XML_COLLECTION_CLASS(C, I) ... XML_ITEMS(C, tag, T) or XML_TEXT_ITEMS(C, tag) ... XML_END(C)
//                                             an element whose own children are the items
//
// The header includes binding/Forward.inc and binding/Declare.inc before the
// table; the source includes binding/Table.inc and binding/Define.inc.

#include "platform/xml/XMLDoc.h"

#include <iterator>
#include <memory>
#include <string>
