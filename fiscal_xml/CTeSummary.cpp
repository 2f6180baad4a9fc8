/*
 * Reads a processed CT-e file into a CTeSummary and formats that summary as aligned text or as
 * JSON. ReadCTeSummary checks the document, takes its layout version and chooses one of two sets
 * of bound classes; the templates here then read either set with the same code. Overloads and
 * alternative tag lists cover the places where the layouts differ. Parts that may be absent are
 * looked up by tag before being read, and their summary fields stay empty when nothing is found.
 */
#include "fiscal_xml/CTeSummary.h"

#include "fiscal_xml/SummarySupport.h"

#include "fiscal_xml/procCTe_v104.h"
#include "fiscal_xml/procCTe_v200.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <stdexcept>

namespace fiscal_xml {

namespace {

using platform::xml::IXMLNode;

// Gives the class behind a smart-pointer handle. Used with decltype, it lets Read name the class
// of whichever layout it was instantiated for, without running the getter named inside decltype.
template <class Handle>
using ClassOf = typename Handle::element_type;

// The child as its bound class when the document holds it; nothing, and no new element, when not.
template <class T>
std::shared_ptr<T> Present(const IXMLNode& parent, const char* tag)
{
    return platform::xml::Cast<T>(parent->GetChildNodes().FindNode(tag));
}

// The text of the first of the tags the element holds; layout 3.00 renamed some keys.
std::string TextOfAny(const IXMLNode& element, std::initializer_list<const char*> tags)
{
    // The order of the tags is the order of preference. The first one present wins even if its
    // text is empty.
    for (const char* tag : tags)
        if (IXMLNode child = element->GetChildNodes().FindNode(tag))
            return child->GetText();
    return "";
}

template <class Party>
CTeParty PartyOf(const Party& party)
{
    // A party is identified by CNPJ or CPF; the CPF is read only when the CNPJ is empty.
    const std::string cnpj = party->Get_CNPJ();
    return {cnpj.empty() ? party->Get_CPF() : cnpj, party->Get_xNome()};
}

// The payer code of toma03 (toma3 from layout 3.00) or toma4, and the party it names:
// 1 the dispatcher, 2 the receiver, 3 the recipient, 4 the further party, any other the sender.
template <class InfCte>
void ReadTaker(const InfCte& infCte, CTeSummary& s)
{
    // Needs s.rem and s.dest already filled, because codes 3 and 0 copy them instead of reading
    // the parties again.
    auto ide = infCte->Get_ide();
    for (const char* tag : {"toma03", "toma3", "toma4"})
        if (IXMLNode group = ide->GetChildNodes().FindNode(tag)) {
            s.tomaCode = TextOfAny(group, {"toma"});
            break;
        }
    // If no group was found the code stays empty and the last branch names the sender, which
    // TakerRole does as well.
    if (s.tomaCode == "1")
        s.toma = PartyOf(infCte->Get_exped());
    else if (s.tomaCode == "2")
        s.toma = PartyOf(infCte->Get_receb());
    else if (s.tomaCode == "3")
        s.toma = s.dest;
    else if (s.tomaCode == "4")
        s.toma = PartyOf(ide->Get_toma4());
    else
        s.toma = s.rem;
}

// The first element child of ICMS names the group; read without creating the others.
void ReadIcms(const IXMLNode& icms, CTeSummary& s)
{
    for (IXMLNode child = icms->GetChildNodes().First(); child; child = child->NextSibling()) {
        // Whitespace, comments and other nodes that are not elements can come before the group, so
        // they are skipped. With no element at all the three fields stay empty and the text output
        // reports the tax as not informed.
        if (child->GetNodeType() != platform::xml::TNodeType::ntElement)
            continue;
        s.icmsGroup = child->GetLocalName();
        s.icmsCST = TextOfAny(child, {"CST"});
        s.vICMS = TextOfAny(child, {"vICMS"});
        return;
    }
}

template <class DocAnt>
void ReadPriorKeys(const DocAnt& docAnt, CTeSummary& s)
{
    // Three nested lists: issuers, their groups of documents, and the electronic documents in
    // each. The keys of all of them end up in one flat list, in document order.
    for (int i = 0; i < docAnt->GetCount(); ++i) {
        auto idDocAnt = docAnt->Get_emiDocAnt(i)->Get_idDocAnt();
        for (int j = 0; j < idDocAnt->GetCount(); ++j) {
            auto electronic = idDocAnt->Get_Item(j)->Get_idDocAntEle();
            for (int k = 0; k < electronic->GetCount(); ++k)
                s.priorKeys.push_back(TextOfAny(electronic->Get_Item(k), {"chave", "chCTe"}));
        }
    }
}

template <class NFeList>
void ReadNFeKeys(const NFeList& infNFe, CTeSummary& s)
{
    for (int i = 0; i < infNFe->GetCount(); ++i)
        s.nfeKeys.push_back(infNFe->Get_Item(i)->Get_chave());
}

// Layout 1.04 lists the NF-e under the sender; 2.00 and later under infDoc of the normal CT-e.
void ReadCarriedNFe(const procCTe_v104::IXMLInfCte& infCte, const procCTe_v104::IXMLInfCTeNorm&, CTeSummary& s)
{
    // The type of the first two arguments selects this overload at compile time. The normal group
    // is accepted only to keep both signatures alike.
    ReadNFeKeys(infCte->Get_rem()->Get_infNFe(), s);
}

void ReadCarriedNFe(const procCTe_v200::IXMLInfCte&, const procCTe_v200::IXMLInfCTeNorm& norm, CTeSummary& s)
{
    // The handle is null when the CT-e has no infCTeNorm, and infDoc may be absent inside it, so
    // both are tested before the list is read.
    if (norm)
        if (auto infDoc = Present<procCTe_v200::TXMLInfDoc>(norm, "infDoc"))
            ReadNFeKeys(infDoc->Get_infNFe(), s);
}

// Fills the summary in an order that matters: sender and recipient must be read before ReadTaker,
// which may copy one of them. It expects a document that has already passed the checks of its
// callers.
template <class CteProc>
CTeSummary Read(const CteProc& cteProc)
{
    CTeSummary s;
    s.versao = cteProc->Get_versao();
    auto infCte = cteProc->Get_CTe()->Get_infCte();
    s.chave = AccessKeyFromId(infCte->Get_Id());
    auto ide = infCte->Get_ide();
    s.nCT = ide->Get_nCT();
    s.serie = ide->Get_serie();
    s.dhEmi = ide->Get_dhEmi();
    auto emit = infCte->Get_emit();
    s.emit = {emit->Get_CNPJ(), emit->Get_xNome()};
    s.rem = PartyOf(infCte->Get_rem());
    s.dest = PartyOf(infCte->Get_dest());
    ReadTaker(infCte, s);
    s.vTPrest = infCte->Get_vPrest()->Get_vTPrest();
    ReadIcms(infCte->Get_imp()->Get_ICMS(), s);

    // Looked up by tag because not every CT-e has this group; the handle is then tested before the
    // prior documents are read.
    auto norm = Present<ClassOf<decltype(infCte->Get_infCTeNorm())>>(infCte, "infCTeNorm");
    ReadCarriedNFe(infCte, norm, s);
    if (norm)
        if (auto docAnt = Present<ClassOf<decltype(norm->Get_docAnt())>>(norm, "docAnt"))
            ReadPriorKeys(docAnt, s);
    // Present only in a CT-e that complements another. Otherwise the key stays empty, which makes
    // the text output leave out its line.
    if (IXMLNode comp = infCte->GetChildNodes().FindNode("infCteComp"))
        s.complementedKey = TextOfAny(comp, {"chave", "chCTe"});
    return s;
}

}

std::string AccessKeyFromId(const std::string& id)
{
    // The Id is "CTe" followed by the 44 digits of the access key, 47 characters in all. An Id of
    // any other length is returned unchanged.
    return id.size() == 47 ? id.substr(3) : id;
}

template <class CteProc>
CTeSummary ReadChecked(const CteProc& cteProc, const std::string& fileName)
{
    // The inner check comes before any field is read. It is a template because each layout has its
    // own handle type.
    CheckDocumentInside(cteProc, kProcessedCTe, fileName);
    return Read(cteProc);
}

// Must agree with the branches of ReadTaker: any code other than 1 to 4, the empty one included,
// means the sender in both.
std::string TakerRole(const std::string& tomaCode)
{
    static const std::pair<const char*, const char*> roles[] = {
        {"1", "Expedidor"}, {"2", "Recebedor"}, {"3", "Destinatário"}, {"4", "Outro"}};
    for (const auto& [code, role] : roles)
        if (tomaCode == code)
            return role;
    return "Remetente";
}

CTeSummary ReadCTeSummary(const std::string& fileName)
{
    platform::xml::IXMLDocument document = platform::xml::TXMLDocument::Create();
    document->LoadFromFile(fileName);
    const std::string versao = CheckProcessedDocument(document, kProcessedCTe, fileName);
    // The version is compared as text, so it must match exactly.
    if (versao == "1.04")
        return ReadChecked(procCTe_v104::GetcteProc(document), fileName);
    // These three layouts share the 2.00 classes; the tags renamed later, such as toma3 and chCTe,
    // are found by name in the readers above.
    if (versao == "2.00" || versao == "3.00" || versao == "4.00")
        return ReadChecked(procCTe_v200::GetcteProc(document), fileName);
    throw std::runtime_error(UnsupportedLayout(kProcessedCTe, versao, fileName) +
                             " (lidas: 1.04, 2.00, 3.00 e 4.00)");
}

std::string FormatCTeSummaryText(const CTeSummary& s)
{
    // Amounts and the date are converted for reading here, whereas the JSON keeps them as the
    // summary holds them.
    Fields fields = {
        {"CT-e", "leiaute " + s.versao},
        {"Chave de acesso", s.chave},
        {"Número", s.nCT},
        {"Série", s.serie},
        {"Emissão", DateTimeText(s.dhEmi)},
        {"Emitente (transportador)", PartyText(s.emit.doc, s.emit.xNome)},
        {"Remetente", PartyText(s.rem.doc, s.rem.xNome)},
        {"Destinatário", PartyText(s.dest.doc, s.dest.xNome)},
        {"Tomador do serviço", TakerRole(s.tomaCode) + ": " + PartyText(s.toma.doc, s.toma.xNome)},
        {"Valor da prestação", DecimalComma(s.vTPrest)},
        {"ICMS", s.icmsGroup.empty() ? "não informado"
                                     : s.icmsGroup + ", CST " + s.icmsCST + ", valor " + DecimalComma(s.vICMS)},
    };
    // Each key gets its own line under a repeated label, so the fields must remain a sequence and
    // not become a map.
    for (const auto& key : s.nfeKeys)
        fields.emplace_back("NF-e transportada", key);
    for (const auto& key : s.priorKeys)
        fields.emplace_back("Documento anterior", key);
    if (!s.complementedKey.empty())
        fields.emplace_back("Complementa o CT-e", s.complementedKey);
    return AlignedFields(fields);
}

std::string FormatCTeSummaryJson(const CTeSummary& s)
{
    // The ordered type keeps keys in insertion order, so the output follows the order written
    // here; the default json type would sort them by name.
    const auto party = [](const CTeParty& p) { return nlohmann::ordered_json{{"doc", p.doc}, {"xNome", p.xNome}}; };
    nlohmann::ordered_json toma = party(s.toma);
    // Added after the copy, so only the taker has the code beside doc and xNome.
    toma["toma"] = s.tomaCode;
    // Every key is written even when there is nothing to report: absent texts come out as empty
    // strings and absent key lists as empty arrays.
    nlohmann::ordered_json json = {
        {"versao", s.versao},
        {"chave", s.chave},
        {"nCT", s.nCT},
        {"serie", s.serie},
        {"dhEmi", s.dhEmi},
        {"emit", party(s.emit)},
        {"rem", party(s.rem)},
        {"dest", party(s.dest)},
        {"toma", toma},
        {"vTPrest", s.vTPrest},
        {"ICMS", {{"group", s.icmsGroup}, {"CST", s.icmsCST}, {"vICMS", s.vICMS}}},
        {"NFe", s.nfeKeys},
        {"docAnt", s.priorKeys},
        {"infCteComp", s.complementedKey},
    };
    // Indents by two spaces. The library throws here if a text is not valid UTF-8.
    return json.dump(2) + "\n";
}

}
