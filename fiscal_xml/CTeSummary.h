#pragma once

// The main fields of a CT-e file as read through the binding of its layout version.

#include <string>
#include <vector>

namespace fiscal_xml {

struct CTeParty {
    std::string doc, xNome;  // CNPJ, or CPF when the CNPJ is empty
};

struct CTeSummary {
    std::string versao, chave, nCT, serie, dhEmi;
    CTeParty emit;  // the carrier
    CTeParty rem, dest;
    std::string tomaCode;  // the payer code; "4" for a further party
    CTeParty toma;         // the party the payer code names
    std::string vTPrest;
    std::string icmsGroup, icmsCST, vICMS;  // the ICMS group element found, its CST and tax
    std::vector<std::string> nfeKeys;       // NF-e the freight bill carries
    std::vector<std::string> priorKeys;     // prior electronic transport documents
    std::string complementedKey;            // the CT-e a complementary CT-e completes
};

// The access key in the Id of infCte: "CTe" and 44 digits; an Id of another length stays whole.
std::string AccessKeyFromId(const std::string& id);

// Reads a processed CT-e (cteProc); 1.04 through its own binding, 2.00 and later through
// the 2.00 one. Any other document, and another layout version, is refused naming the problem.
CTeSummary ReadCTeSummary(const std::string& fileName);

// The role the payer code names: "Remetente" for 0 and for a code the import does not map.
std::string TakerRole(const std::string& tomaCode);

std::string FormatCTeSummaryText(const CTeSummary& summary);
std::string FormatCTeSummaryJson(const CTeSummary& summary);

}
