#include "fiscal_xml/NFeSummary.h"

#include "fiscal_xml/procNFe_v200.h"
#include "fiscal_xml/procNFe_v310.h"
#include "fiscal_xml/procNFe_v400.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace fiscal_xml {

namespace {

using platform::xml::IXMLNode;

// The first element child of ICMS names the group; read without creating the others.
void FindIcmsGroup(const IXMLNode& icms, NFeItemSummary& item)
{
    for (IXMLNode child = icms->GetChildNodes().First(); child; child = child->NextSibling()) {
        if (child->GetNodeType() != platform::xml::TNodeType::ntElement)
            continue;
        item.icmsGroup = child->GetLocalName();
        for (const char* tag : {"CST", "CSOSN"})
            if (IXMLNode cst = child->GetChildNodes().FindNode(tag)) {
                item.icmsCST = cst->GetText();
                break;
            }
        return;
    }
}

// The summary's fields carry the same names in every layout; 2.00 documents date the issue as dEmi.
template <class NfeProc>
NFeSummary ReadNfeProc(const std::shared_ptr<NfeProc>& nfeProc)
{
    NFeSummary summary;
    summary.versao = nfeProc->Get_versao();
    auto infNFe = nfeProc->Get_NFe()->Get_infNFe();
    const std::string id = infNFe->Get_Id();
    summary.chave = id.size() == 47 && id.compare(0, 3, "NFe") == 0 ? id.substr(3) : id;
    auto ide = infNFe->Get_ide();
    summary.nNF = ide->Get_nNF();
    summary.serie = ide->Get_serie();
    summary.dhEmi = ide->Get_dhEmi();
    if constexpr (requires { ide->Get_dEmi(); })
        if (summary.dhEmi.empty())
            summary.dhEmi = ide->Get_dEmi();
    auto emit = infNFe->Get_emit();
    summary.emitDoc = emit->Get_CNPJ().empty() ? emit->Get_CPF() : emit->Get_CNPJ();
    summary.emitNome = emit->Get_xNome();
    auto dest = infNFe->Get_dest();
    summary.destDoc = dest->Get_CNPJ().empty() ? dest->Get_CPF() : dest->Get_CNPJ();
    summary.destNome = dest->Get_xNome();
    auto det = infNFe->Get_det();
    for (int i = 0; i < det->GetCount(); ++i) {
        auto item = det->Get_Item(i);
        auto prod = item->Get_prod();
        NFeItemSummary line{item->Get_nItem(), prod->Get_cProd(), prod->Get_xProd(), prod->Get_NCM(),
                            prod->Get_CFOP(),  prod->Get_qCom(),  prod->Get_vUnCom(), prod->Get_vProd(),
                            "",                ""};
        FindIcmsGroup(item->Get_imposto()->Get_ICMS(), line);
        summary.items.push_back(line);
    }
    auto tot = infNFe->Get_total()->Get_ICMSTot();
    summary.vNF = tot->Get_vNF();
    summary.vProd = tot->Get_vProd();
    summary.vICMS = tot->Get_vICMS();
    return summary;
}

// Width on screen of UTF-8 text: its code points.
std::size_t Width(const std::string& text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}

NFeSummary ReadNFeSummary(const std::string& fileName)
{
    platform::xml::IXMLDocument document = platform::xml::TXMLDocument::Create();
    document->LoadFromFile(fileName);
    IXMLNode root = document->DocumentElement();
    const std::string versao = root ? root->GetAttribute("versao") : "";
    if (versao == "4.00")
        return ReadNfeProc(procNFe_v400::GetnfeProc(document));
    if (versao == "3.10")
        return ReadNfeProc(procNFe_v310::GetnfeProc(document));
    if (versao == "2.00")
        return ReadNfeProc(procNFe_v200::GetnfeProc(document));
    throw std::runtime_error("NF-e layout version \"" + versao + "\" of \"" + fileName + "\" is not supported");
}

std::string FormatNFeSummaryText(const NFeSummary& s)
{
    std::ostringstream out;
    const std::pair<const char*, std::string> header[] = {
        {"Version", s.versao},
        {"Access key", s.chave},
        {"Number", s.nNF},
        {"Series", s.serie},
        {"Issue date", s.dhEmi},
        {"Issuer", s.emitDoc + "  " + s.emitNome},
        {"Recipient", s.destDoc + "  " + s.destNome},
    };
    for (const auto& [label, value] : header)
        out << label << std::string(12 - std::string(label).size(), ' ') << value << '\n';

    std::vector<std::vector<std::string>> rows = {
        {"Item", "Code", "Description", "NCM", "CFOP", "Quantity", "Unit value", "Total", "ICMS", "CST"}};
    for (const auto& i : s.items)
        rows.push_back({i.nItem, i.cProd, i.xProd, i.NCM, i.CFOP, i.qCom, i.vUnCom, i.vProd, i.icmsGroup, i.icmsCST});
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], Width(row[c]));
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c)
            line += row[c] + std::string(widths[c] - Width(row[c]) + 2, ' ');
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
    out << "vProd       " << s.vProd << '\n' << "vICMS       " << s.vICMS << '\n' << "vNF         " << s.vNF << '\n';
    return out.str();
}

std::string FormatNFeSummaryJson(const NFeSummary& s)
{
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& i : s.items)
        items.push_back({{"nItem", i.nItem},   {"cProd", i.cProd},         {"xProd", i.xProd},
                         {"NCM", i.NCM},       {"CFOP", i.CFOP},           {"qCom", i.qCom},
                         {"vUnCom", i.vUnCom}, {"vProd", i.vProd},         {"icmsGroup", i.icmsGroup},
                         {"CST", i.icmsCST}});
    nlohmann::ordered_json json = {
        {"versao", s.versao},   {"chave", s.chave},       {"nNF", s.nNF},
        {"serie", s.serie},     {"dhEmi", s.dhEmi},       {"emit", {{"doc", s.emitDoc}, {"xNome", s.emitNome}}},
        {"dest", {{"doc", s.destDoc}, {"xNome", s.destNome}}},
        {"items", items},       {"vProd", s.vProd},       {"vICMS", s.vICMS},
        {"vNF", s.vNF},
    };
    return json.dump(2) + "\n";
}

}
