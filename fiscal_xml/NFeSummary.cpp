/*
 * Reads a processed NF-e file into an NFeSummary and renders that summary as Portuguese text or as
 * JSON. ReadNFeSummary loads the file, has the root checked, and uses the returned layout version
 * to choose a binding; the templates then check the inner elements and copy the fields, so one
 * body serves the three layouts. The two formatters work from the summary alone and never go back
 * to the document. The text output reshapes dates, tax ids and decimals for reading, while the
 * JSON passes the values on as they were read.
 */
#include "fiscal_xml/NFeSummary.h"

#include "fiscal_xml/SummarySupport.h"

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
        // Line breaks, indentation or comments may stand before the group element, so nodes of
        // other types are passed over.
        if (child->GetNodeType() != platform::xml::TNodeType::ntElement)
            continue;
        item.icmsGroup = child->GetLocalName();
        // CST is looked for first and CSOSN only when there is no CST; with neither, icmsCST keeps
        // the empty text it came with.
        for (const char* tag : {"CST", "CSOSN"})
            if (IXMLNode cst = child->GetChildNodes().FindNode(tag)) {
                item.icmsCST = cst->GetText();
                break;
            }
        // Only the first element counts. If ICMS has no element child, the loop ends and both
        // fields stay empty.
        return;
    }
}

// The NF-e 4.00 lists read their items with Items, the older layouts with Get_Item.
template <class List>
auto ItemOf(const std::shared_ptr<List>& list, int index)
{
    // The test is made at compile time for each list type, and the branch not taken is discarded,
    // so a list needs only one of the two methods.
    if constexpr (requires { list->Items(index); })
        return list->Items(index);
    else
        return list->Get_Item(index);
}

// The summary's fields carry the same names in every layout.
template <class NfeProc>
NFeSummary ReadNfeProc(const std::shared_ptr<NfeProc>& nfeProc)
{
    NFeSummary summary;
    summary.versao = nfeProc->Get_versao();
    auto infNFe = nfeProc->Get_NFe()->Get_infNFe();
    const std::string id = infNFe->Get_Id();
    // 47 is the three letters of the prefix plus a 44-character key. Only length and prefix are
    // tested; an Id that fails either is kept whole.
    summary.chave = id.size() == 47 && id.compare(0, 3, "NFe") == 0 ? id.substr(3) : id;
    auto ide = infNFe->Get_ide();
    summary.nNF = ide->Get_nNF();
    summary.serie = ide->Get_serie();
    summary.natOp = ide->Get_natOp();
    summary.dhEmi = ide->Get_dhEmi();
    auto emit = infNFe->Get_emit();
    // The CPF stands in only when the CNPJ is empty; with both empty the field is empty too.
    summary.emitDoc = emit->Get_CNPJ().empty() ? emit->Get_CPF() : emit->Get_CNPJ();
    summary.emitNome = emit->Get_xNome();
    auto dest = infNFe->Get_dest();
    summary.destDoc = dest->Get_CNPJ().empty() ? dest->Get_CPF() : dest->Get_CNPJ();
    summary.destNome = dest->Get_xNome();
    auto det = infNFe->Get_det();
    for (int i = 0; i < det->GetCount(); ++i) {
        auto item = ItemOf(det, i);
        auto prod = item->Get_prod();
        // The values are matched by position, so their order must follow the declaration of
        // NFeItemSummary. All its fields are strings, and a swapped pair would still compile. The
        // two empty texts at the end are the ICMS fields that FindIcmsGroup fills.
        NFeItemSummary line{item->Get_nItem(), prod->Get_cProd(), prod->Get_xProd(), prod->Get_NCM(),
                            prod->Get_CFOP(),  prod->Get_qCom(),  prod->Get_vUnCom(), prod->Get_vProd(),
                            "",                ""};
        // Has to come before push_back, which stores a copy of the line.
        FindIcmsGroup(item->Get_imposto()->Get_ICMS(), line);
        summary.items.push_back(line);
    }
    auto tot = infNFe->Get_total()->Get_ICMSTot();
    summary.vNF = tot->Get_vNF();
    summary.vProd = tot->Get_vProd();
    summary.vICMS = tot->Get_vICMS();
    auto protNFe = nfeProc->Get_protNFe();
    // The flag rests on protNFe alone; the status code is carried along for display and is not
    // evaluated here.
    summary.authorised = protNFe->InDocument();
    auto infProt = protNFe->Get_infProt();
    summary.nProt = infProt->Get_nProt();
    summary.cStat = infProt->Get_cStat();
    summary.xMotivo = infProt->Get_xMotivo();
    return summary;
}

template <class NfeProc>
NFeSummary ReadChecked(const std::shared_ptr<NfeProc>& nfeProc, const std::string& fileName)
{
    // Comes before any field is read, so that a missing inner element ends in an error naming the
    // file instead of a summary with blank fields.
    CheckDocumentInside(nfeProc, kProcessedNFe, fileName);
    return ReadNfeProc(nfeProc);
}

std::string Authorisation(const NFeSummary& s)
{
    // With nProt 135, cStat 100 and xMotivo "Autorizado" the result is "protocolo 135, situação
    // 100 - Autorizado"; an empty xMotivo drops the dash as well.
    if (!s.authorised)
        return "não consta (o arquivo não traz o protocolo protNFe)";
    return "protocolo " + s.nProt + ", situação " + s.cStat + (s.xMotivo.empty() ? "" : " - " + s.xMotivo);
}

}

NFeSummary ReadNFeSummary(const std::string& fileName)
{
    platform::xml::IXMLDocument document = platform::xml::TXMLDocument::Create();
    document->LoadFromFile(fileName);
    // The root is checked before any binding is made, because its versao decides which one to use.
    // The comparisons below are exact text matches: "4.0" would be refused.
    const std::string versao = CheckProcessedDocument(document, kProcessedNFe, fileName);
    if (versao == "4.00")
        return ReadChecked(procNFe_v400::GetnfeProc(document), fileName);
    if (versao == "3.10")
        return ReadChecked(procNFe_v310::GetnfeProc(document), fileName);
    if (versao == "2.00")
        return ReadChecked(procNFe_v200::GetnfeProc(document), fileName);
    throw std::runtime_error(UnsupportedLayout(kProcessedNFe, versao, fileName) + " (lidas: 4.00, 3.10 e 2.00)");
}

std::string FormatNFeSummaryText(const NFeSummary& s)
{
    std::ostringstream out;
    out << AlignedFields({
        {"NF-e", "leiaute " + s.versao},
        {"Chave de acesso", s.chave},
        {"Número", s.nNF},
        {"Série", s.serie},
        {"Emissão", DateTimeText(s.dhEmi)},
        {"Natureza da operação", s.natOp},
        {"Emitente", PartyText(s.emitDoc, s.emitNome)},
        {"Destinatário", PartyText(s.destDoc, s.destNome)},
        {"Autorização", Authorisation(s)},
    }) << '\n';

    std::vector<std::vector<std::string>> rows = {{"Item", "Código", "Descrição", "NCM", "CFOP", "Quantidade",
                                                   "Valor unitário", "Valor total", "ICMS", "CST"}};
    for (const auto& i : s.items)
        rows.push_back({i.nItem, i.cProd, i.xProd, i.NCM, i.CFOP, DecimalComma(i.qCom), DecimalComma(i.vUnCom),
                        DecimalComma(i.vProd), i.icmsGroup, i.icmsCST});
    // Sized by the header row, so no later row may have more cells than the header: a further
    // column needs its title there too. The header is itself one of the rows measured.
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], Width(row[c]));
    for (const auto& row : rows) {
        std::string line;
        // Padding counts code points, not bytes: "Código" is 7 bytes but 6 columns wide. The 2 is
        // the gap between columns.
        for (std::size_t c = 0; c < row.size(); ++c)
            line += row[c] + std::string(widths[c] - Width(row[c]) + 2, ' ');
        // Drops the padding after the last filled cell. For a line of blanks only,
        // find_last_not_of gives npos, and npos + 1 wraps to 0, which empties the line.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
    out << '\n'
        << AlignedFields({
               {"Valor dos produtos", DecimalComma(s.vProd)},
               {"Valor do ICMS", DecimalComma(s.vICMS)},
               {"Valor da nota", DecimalComma(s.vNF)},
           });
    return out.str();
}

std::string FormatNFeSummaryJson(const NFeSummary& s)
{
    // Starting from array() makes a note without items come out as [] and not null; ordered_json
    // keeps the keys in the order written here.
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& i : s.items)
        items.push_back({{"nItem", i.nItem},   {"cProd", i.cProd},         {"xProd", i.xProd},
                         {"NCM", i.NCM},       {"CFOP", i.CFOP},           {"qCom", i.qCom},
                         {"vUnCom", i.vUnCom}, {"vProd", i.vProd},         {"icmsGroup", i.icmsGroup},
                         {"CST", i.icmsCST}});
    // nlohmann reads a braced list of pairs that each start with a string as an object. Without a
    // protocol, protNFe is a default value, which is written as null.
    nlohmann::ordered_json json = {
        {"versao", s.versao},   {"chave", s.chave},       {"nNF", s.nNF},
        {"serie", s.serie},     {"dhEmi", s.dhEmi},       {"natOp", s.natOp},
        {"emit", {{"doc", s.emitDoc}, {"xNome", s.emitNome}}},
        {"dest", {{"doc", s.destDoc}, {"xNome", s.destNome}}},
        {"protNFe", s.authorised ? nlohmann::ordered_json{{"nProt", s.nProt}, {"cStat", s.cStat}, {"xMotivo", s.xMotivo}}
                                 : nlohmann::ordered_json()},
        {"items", items},       {"vProd", s.vProd},       {"vICMS", s.vICMS},
        {"vNF", s.vNF},
    };
    return json.dump(2) + "\n";
}

}
