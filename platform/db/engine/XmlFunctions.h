#pragma once

#include <string>

struct sqlite3;

namespace platform::db::engine {

// Oracle's reads of XML held as text:
//   XMLTYPE(x)                          the text itself (the documents stay text here);
//   EXTRACTVALUE(x, path[, namespaces]) the text of the first node the XPath names, null when none.
//                                       Both refuse a text that is not well formed (ORA-31011). The namespaces are declarations as Oracle takes
//                                       them ('xmlns="uri" xmlns:p="uri2"'); a default one applies to the
//                                       path's unprefixed element names.
void RegisterXmlFunctions(sqlite3* db);

// The path with each unprefixed element step given the prefix ("//a/b[c]/@d" -> "//p:a/p:b[p:c]/@d").
std::string PrefixaPassos(const std::string& Caminho, const std::string& Prefixo);

}
