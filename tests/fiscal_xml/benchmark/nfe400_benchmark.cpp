// Reads every field the supplier import reads from a 500-item NF-e and compares
// the time with a bare libxml2 parse of the same text.

#include "fiscal_xml/procNFe_v400.h"

#include <libxml/parser.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

std::string FiveHundredItems()
{
    std::ifstream in(std::string(TALVO_FISCAL_XML_FIXTURES) + "/nfe400_fixture.xml");
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    const auto begin = text.find("      <det nItem=\"1\">");
    const auto end = text.find("      <det nItem=\"2\">");
    std::string items;
    for (int i = 0; i < 500; ++i)
        items += text.substr(begin, end - begin);
    return text.substr(0, begin) + items + text.substr(end);
}

std::size_t ReadAll(const std::string& text)
{
    using namespace procNFe_v400;
    auto document = platform::xml::TXMLDocument::Create();
    document->LoadFromXML(text);
    IXMLInfNFe infNFe = GetnfeProc(document)->Get_NFe()->Get_infNFe();
    std::size_t bytes = infNFe->Get_Id().size() + infNFe->Get_ide()->Get_nNF().size() +
                        infNFe->Get_emit()->Get_CNPJ().size() + infNFe->Get_dest()->Get_CPF().size();
    IXMLDetList det = infNFe->Get_det();
    for (int i = 0; i < det->GetCount(); ++i) {
        IXMLDet item = det->Get_Item(i);
        IXMLProd prod = item->Get_prod();
        bytes += item->Get_nItem().size() + prod->Get_cProd().size() + prod->Get_xProd().size() +
                 prod->Get_CFOP().size() + prod->Get_uCom().size() + prod->Get_qCom().size() +
                 prod->Get_vUnCom().size() + prod->Get_vProd().size() + prod->Get_vFrete().size() +
                 prod->Get_vDesc().size() + prod->Get_vOutro().size();
        IXMLImposto imposto = item->Get_imposto();
        bytes += imposto->Get_ICMS()->Get_ICMS00()->Get_CST().size() + imposto->Get_IPI()->Get_IPINT()->Get_CST().size() +
                 imposto->Get_PIS()->Get_PISAliq()->Get_CST().size() +
                 imposto->Get_COFINS()->Get_COFINSAliq()->Get_CST().size();
    }
    IXMLICMSTot tot = infNFe->Get_total()->Get_ICMSTot();
    bytes += tot->Get_vNF().size() + tot->Get_vProd().size() + tot->Get_vST().size();
    return bytes;
}

template <class F>
double Milliseconds(F&& run, int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / rounds;
}

}

int main()
{
    const std::string text = FiveHundredItems();
    const int rounds = 20;
    const double bare = Milliseconds(
        [&] {
            xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET);
            xmlFreeDoc(doc);
        },
        rounds);
    std::size_t read = 0;
    const double bound = Milliseconds([&] { read = ReadAll(text); }, rounds);
    std::cout << "file " << text.size() << " bytes, " << read << " bytes of field text\n"
              << "bare parse " << bare << " ms, parse and read every field " << bound << " ms, ratio "
              << bound / bare << '\n';
}
