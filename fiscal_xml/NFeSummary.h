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
    std::string versao, chave, nNF, serie, dhEmi, natOp;
    std::string emitDoc, emitNome, destDoc, destNome;
    bool authorised = false;           // the file holds the authorisation protocol (protNFe)
    std::string nProt, cStat, xMotivo;  // the protocol, its status code and reason
    std::vector<NFeItemSummary> items;
    std::string vNF, vProd, vICMS;
};

// Reads a processed NF-e (nfeProc); any other document, and a layout version without
// a binding, is refused naming the problem.
NFeSummary ReadNFeSummary(const std::string& fileName);

std::string FormatNFeSummaryText(const NFeSummary& summary);
std::string FormatNFeSummaryJson(const NFeSummary& summary);

}
