#pragma once

// The main fields of an NF-e file as read through the binding of its layout version.

#include <string>
#include <vector>

namespace fiscal_xml {

struct NFeItemSummary {
    std::string nItem, cProd, xProd, NCM, CFOP, qCom, vUnCom, vProd;
    std::string icmsGroup, icmsCST;  // the ICMS group element found and its CST (CSOSN in the simplified regime)
};

struct NFeSummary {
    std::string versao, chave, nNF, serie, dhEmi;
    std::string emitDoc, emitNome, destDoc, destNome;
    std::vector<NFeItemSummary> items;
    std::string vNF, vProd, vICMS;
};

// Reads the file; a layout version without a binding is refused.
NFeSummary ReadNFeSummary(const std::string& fileName);

std::string FormatNFeSummaryText(const NFeSummary& summary);
std::string FormatNFeSummaryJson(const NFeSummary& summary);

}
