/*
 * Builds, as plain strings without shared state, the answers of the two document queries and the
 * demo documents that can fill them. CTes and MDFes turn their lists into items, put the code and
 * message of Cabecalho in front and let ResultAnswer wrap the whole for SOAP 1.2. CTeDemo writes a
 * CT-e around the key of ChaveCTeDemo, and its XML can travel in a CTe because CTes escapes it.
 * PdfBase64 encodes the page of PdfDeUmaPagina into text that fits the pdf fields.
 */
#include "tests/integrations/FakeMultiCTe.h"

#include "platform/net/Base64.h"

namespace integrations::testing {

namespace {

using platform::net::soap::SoapVersion;
using platform::net::soap::testing::ResultAnswer;

const char* const kServico = "http://tempuri.org/";
// Whole xmlns attributes, ready to paste into a start tag, while kServico is the bare URI. A
// default namespace reaches only descendants, so siblings each have to declare it again.
const char* const kRetorno = R"(xmlns="http://schemas.datacontract.org/2004/07/VEV.WebService")";
const char* const kCTe = R"(xmlns="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.CTe")";
const char* const kMDFe = R"(xmlns="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.MDFe")";
const char* const kArrays = R"(xmlns="http://schemas.microsoft.com/2003/10/Serialization/Arrays")";

// Works character by character, so the ampersand of an entity just written is not escaped again.
// Quotes stay as they are: the result fits element text, not an attribute value.
std::string Escapa(const std::string& texto)
{
    std::string saida;
    for (char c : texto) {
        if (c == '<')
            saida += "&lt;";
        else if (c == '>')
            saida += "&gt;";
        else if (c == '&')
            saida += "&amp;";
        else
            saida += c;
    }
    return saida;
}

// Code 0 goes with an empty message; any other code gets the same fixed text.
std::string Cabecalho(int codigo)
{
    return std::string("<CodigoMensagem ") + kRetorno + ">" + std::to_string(codigo) + "</CodigoMensagem><Mensagem " +
           kRetorno + ">" + (codigo == 0 ? "" : "Carga sem documentos") + "</Mensagem>";
}

}

// The announced total is the caller's and may differ from the number of items, for instance to
// claim more records than the list carries.
SoapAnswer FakeMultiCTe::CTes(int codigo, const std::vector<CTe>& ctes, int total)
{
    std::string itens;
    for (const auto& cte : ctes) {
        std::string pedidos;
        // Without its own namespace each int would inherit the one declared on the CTe element.
        for (int pedido : cte.pedidos)
            pedidos += std::string("<int ") + kArrays + ">" + std::to_string(pedido) + "</int>";
        // An empty chave falls back to a fixed prefix plus the number, so 123 ends in 001123. It
        // differs per number but has no check digit; ChaveCTeDemo computes one.
        const std::string chave =
            cte.chave.empty() ? "5026121122233300018157001" + std::to_string(cte.numero) : cte.chave;
        // The child elements keep alphabetical order, the default member order of a data contract,
        // so a new one belongs at its sorted place. Only xml is escaped: the other fields go in as
        // given and must already be valid element text.
        itens += std::string("<CTe ") + kCTe + "><Chave>" + chave + "</Chave><DataEmissao>" + cte.dataEmissao + "</DataEmissao><Numero>" + std::to_string(cte.numero) +
                 "</Numero><PDF>" + cte.pdf + "</PDF><ProtocolosDePedidos>" + pedidos +
                 "</ProtocolosDePedidos><Serie>1</Serie><SituacaoCTeSefaz>" + cte.situacao +
                 "</SituacaoCTeSefaz><XML>" + Escapa(cte.xml) + "</XML></CTe>";
    }
    return ResultAnswer(SoapVersion::Soap12, kServico, "BuscarCTesPorCarga",
                        Cabecalho(codigo) + "<Objeto " + kRetorno + "><Itens>" + itens +
                            "</Itens><NumeroTotalDeRegistro>" + std::to_string(total) +
                            "</NumeroTotalDeRegistro></Objeto>");
}

// Unlike CTes, the total is the size of the list, so the two always agree here.
SoapAnswer FakeMultiCTe::MDFes(int codigo, const std::vector<MDFe>& mdfes)
{
    std::string itens;
    for (const auto& mdfe : mdfes)
        itens += std::string("<MDFe ") + kMDFe + "><Chave>50261211222333000181580010000" + std::to_string(mdfe.numero) +
                 "</Chave><DataEmissao>" + mdfe.dataEmissao + "</DataEmissao><Numero>" +
                 std::to_string(mdfe.numero) + "</Numero><PDF>" + mdfe.pdf + "</PDF><Serie>2</Serie><StatusMDFe>" +
                 mdfe.status + "</StatusMDFe></MDFe>";
    return ResultAnswer(SoapVersion::Soap12, kServico, "BuscarMDFesPorCarga",
                        Cabecalho(codigo) + "<Objeto " + kRetorno + "><Itens>" + itens +
                            "</Itens><NumeroTotalDeRegistro>" + std::to_string(mdfes.size()) +
                            "</NumeroTotalDeRegistro></Objeto>");
}

// Takes the year and month as four digits, "2612". The key reaches its 44 digits with a five-digit
// number: 43 from the pieces, in which the number appears once whole and once without its first
// digit, and one check digit.
std::string FakeMultiCTe::ChaveCTeDemo(int numero, const std::string& anoMes)
{
    const std::string n = std::to_string(numero);
    const std::string chave = "50" + anoMes + "33444555000181570010000" + n + "10000" + n.substr(1);
    int soma = 0;
    int peso = 2;
    // Modulus 11 from the right, with weights 2 to 9 repeating. Number 12345 in "2612" sums to
    // 521, which leaves 4 and gives the digit 7.
    for (auto c = chave.rbegin(); c != chave.rend(); ++c) {
        soma += (*c - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both become 0.
    return chave + std::to_string(resto < 2 ? 0 : 11 - resto);
}

std::string FakeMultiCTe::CTeDemo(int numero, const std::string& emissao)
{
    const std::string n = std::to_string(numero);
    // Cuts the year and month out of a date that starts as yyyy-mm-dd: "2026-12-05" gives "2612".
    // A text of fewer than five characters makes substr throw.
    const std::string chave = ChaveCTeDemo(numero, emissao.substr(2, 2) + emissao.substr(5, 2));
    // Values that repeat must change together: the key stands in the Id and in chCTe, the number
    // in nCT and nFat, and cCT repeats the last digits of the key before its check digit. The tax
    // follows from the amounts, 12% of 850.00 being 102.00.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><CTe><infCte Id=\"CTe" + chave +
           "\" versao=\"3.00\"><ide><cUF>50</cUF><cCT>0000" + n.substr(1) +
           "</cCT><CFOP>5353</CFOP><natOp>PRESTACAO DE SERVICO DE TRANSPORTE</natOp><mod>57</mod><serie>1</serie>"
           "<nCT>" + n + "</nCT><dhEmi>" + emissao + "</dhEmi><tpAmb>1</tpAmb>"
           "<cMunIni>5002704</cMunIni><xMunIni>CAMPO GRANDE</xMunIni><UFIni>MS</UFIni>"
           "<cMunFim>5002704</cMunFim><xMunFim>CAMPO GRANDE</xMunFim><UFFim>MS</UFFim></ide>"
           "<emit><CNPJ>33444555000181</CNPJ><IE>283111222</IE><xNome>Transportes Pantaneiro Ltda</xNome>"
           "<enderEmit><xMun>CAMPO GRANDE</xMun><UF>MS</UF></enderEmit></emit>"
           "<dest><CNPJ>11222333009723</CNPJ><xNome>Frigorifico Demonstracao Filial Multi CTe</xNome></dest>"
           "<vPrest><vTPrest>850.00</vTPrest><vRec>850.00</vRec><Comp><xNome>FRETE VALOR</xNome><vComp>850.00</vComp>"
           "</Comp></vPrest><imp><ICMS><ICMS00><CST>00</CST><vBC>850.00</vBC><pICMS>12.00</pICMS><vICMS>102.00</vICMS>"
           "</ICMS00></ICMS></imp><infCTeNorm><infCarga><vCarga>26280.00</vCarga><proPred>CARNE BOVINA</proPred>"
           "</infCarga><cobr><fat><nFat>" + n + "</nFat><vOrig>850.00</vOrig><vLiq>850.00</vLiq></fat></cobr>"
           "</infCTeNorm></infCte></CTe><protCTe versao=\"3.00\"><infProt><tpAmb>1</tpAmb><chCTe>" + chave +
           "</chCTe><cStat>100</cStat></infProt></protCTe></cteProc>";
}

std::string FakeMultiCTe::PdfDeUmaPagina()
{
    // The position in the array gives the object number, starting at 1, and references such as "2
    // 0 R" rely on it, so reordering breaks the links.
    const char* const objetos[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> posicoes;
    for (std::size_t i = 0; i < std::size(objetos); ++i) {
        // The offset is taken before the object is appended, because the table must point at its
        // first byte. The first one is 9, the length of the header line.
        posicoes.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // The 4 counts the free entry 0 and the three objects; another object means raising it here
    // and in the trailer's Size.
    pdf += "xref\n0 4\n0000000000 65535 f \n";
    for (std::size_t posicao : posicoes) {
        const std::string numero = std::to_string(posicao);
        // A table entry is exactly 20 bytes, hence the padding to ten digits and the space before
        // the line break: 9 becomes 0000000009.
        pdf += std::string(10 - numero.size(), '0') + numero + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::string FakeMultiCTe::PdfBase64()
{
    return platform::net::Base64Encode(PdfDeUmaPagina());
}

}
