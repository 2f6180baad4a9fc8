#pragma once

// What the NF-e and CT-e summaries share: the check of what a file holds before it
// is bound, and the texts a clerk reads (tax ids, decimal commas, dates, aligned fields).

#include "platform/xml/XMLDoc.h"

#include <string>
#include <utility>
#include <vector>

namespace fiscal_xml {

// A processed fiscal document: its wrapper, the signed document inside it and that
// document's information block, in its namespace; the command that reads it.
struct ProcessedDocument {
    const char* name;         // "NF-e"
    const char* processed;    // "NF-e processada"
    const char* wrapper;      // "nfeProc"
    const char* document;     // "NFe"
    const char* information;  // "infNFe"
    const char* namespaceURI;
    const char* command;
};

extern const ProcessedDocument kProcessedNFe;
extern const ProcessedDocument kProcessedCTe;

// Refuses, naming the problem, a file whose root is not the expected wrapper in its
// namespace: the bare document without its wrapper, the other kind of document, the
// right name outside the namespace, anything else. Returns the wrapper's versao.
std::string CheckProcessedDocument(const platform::xml::IXMLDocument& document, const ProcessedDocument& expected,
                                   const std::string& fileName);

// A wrapper without its document, or a document without its information block, is refused.
void CheckDocumentInside(const platform::xml::IXMLNode& wrapper, const ProcessedDocument& expected,
                         const std::string& fileName);

std::string UnsupportedLayout(const ProcessedDocument& expected, const std::string& versao,
                              const std::string& fileName);

// 14 digits as a CNPJ (11.222.333/0001-81), 11 as a CPF (123.456.789-09); anything else as it is.
std::string FormatTaxId(const std::string& digits);

// A decimal of the document ("2602.95") with the decimal comma and thousands points ("2.602,95"),
// its digits kept; a text that is not such a decimal stays as it is.
std::string DecimalComma(const std::string& value);

// A date or date-time of the document ("2024-01-15T10:30:00-03:00") as dd/mm/aaaa hh:mm:ss;
// a text of another form stays as it is.
std::string DateTimeText(const std::string& value);

// A party as a clerk reads it: the formatted tax id and the name.
std::string PartyText(const std::string& taxId, const std::string& name);

using Fields = std::vector<std::pair<std::string, std::string>>;

// One field a line, the values aligned after the longest label.
std::string AlignedFields(const Fields& fields);

// Width on screen of UTF-8 text: its code points.
std::size_t Width(const std::string& text);

}
