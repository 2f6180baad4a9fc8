/*
 * Checks the helpers that format values for both summaries, and the messages both readers give for
 * a file of the wrong kind or shape. The helpers are called directly with pairs of input and
 * expected text. For the refusals, each document is written to a single temporary file and passed
 * to the NF-e or the CT-e reader, and the exception text is compared whole.
 */
#include "fiscal_xml/SummarySupport.h"

#include "fiscal_xml/CTeSummary.h"
#include "fiscal_xml/NFeSummary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

TEST(SummarySupport, TaxIdsDecimalsAndDatesAsAClerkReadsThem)
{
    // Only a plain run of 14 or 11 digits gets punctuation. Anything else comes back unchanged:
    // ten digits, a number that already has its punctuation, a code with letters or an empty
    // string.
    const std::pair<std::string, std::string> taxIds[] = {
        {"11222333000181", "11.222.333/0001-81"},
        {"12345678909", "123.456.789-09"},
        {"1234567890", "1234567890"},
        {"11.222.333/0001-81", "11.222.333/0001-81"},
        {"EX123", "EX123"},
        {"", ""},
    };
    for (const auto& [digits, text] : taxIds)
        EXPECT_EQ(fiscal_xml::FormatTaxId(digits), text) << digits;

    // The decimal point becomes a comma and the whole part is grouped in threes, without rounding
    // or adding places: 1234567.5 gives 1.234.567,5. Text that is not a plain decimal is returned
    // as it came, including ".5" and "5.", which lack digits on one side of the point.
    const std::pair<std::string, std::string> decimals[] = {
        {"2602.95", "2.602,95"},  {"1234567.5", "1.234.567,5"}, {"100.5000", "100,5000"}, {"0.00", "0,00"},
        {"-1500.00", "-1.500,00"}, {"123", "123"},              {"1000", "1.000"},        {"", ""},
        {"1,5", "1,5"},           {"1.2.3", "1.2.3"},           {".5", ".5"},             {"5.", "5."},
        {"abc", "abc"},
    };
    for (const auto& [value, text] : decimals)
        EXPECT_EQ(fiscal_xml::DecimalComma(value), text) << value;

    // The offset -03:00 is dropped and the time is not converted, so the clock time of the
    // document is what gets printed. A time that is cut short, as in "2012-05-10T10", leaves the
    // whole value unchanged.
    const std::pair<std::string, std::string> dates[] = {
        {"2024-01-15T10:30:00-03:00", "15/01/2024 10:30:00"},
        {"2011-08-05T14:20:00", "05/08/2011 14:20:00"},
        {"2012-05-10", "10/05/2012"},
        {"2012-05-10T10", "2012-05-10T10"},
        {"10/05/2012", "10/05/2012"},
        {"", ""},
    };
    for (const auto& [value, text] : dates)
        EXPECT_EQ(fiscal_xml::DateTimeText(value), text) << value;

    EXPECT_EQ(fiscal_xml::PartyText("", ""), "não informado");
    // "Série" takes more bytes than "Chave" in UTF-8 but has the same five characters; both get
    // two spaces, so the width is counted in characters.
    EXPECT_EQ(fiscal_xml::AlignedFields({{"Série", "1"}, {"Chave", "2"}}), "Série  1\nChave  2\n");
}

// Each refusal names what the file holds and what is missing, for both commands.
TEST(SummarySupport, EachWrongDocumentIsRefusedNamingTheProblem)
{
    const std::string path = (std::filesystem::temp_directory_path() / "talvo_fiscal_refused.xml").string();
    const std::string file = "\"" + path + "\"";
    const std::string nfe = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
    const std::string cte = "xmlns=\"http://www.portalfiscal.inf.br/cte\"";
    // Case::reader is the index into this array, so the order here must stay NF-e first and CT-e
    // second.
    const std::function<void(const std::string&)> readers[] = {
        [](const std::string& f) { fiscal_xml::ReadNFeSummary(f); },
        [](const std::string& f) { fiscal_xml::ReadCTeSummary(f); },
    };
    struct Case {
        int reader;  // 0 nfe, 1 cte
        std::string xml;
        std::string error;
    };
    // The kind of document is settled before the envelope: a bare CTe given to the NF-e reader is
    // sent to the other command, while a bare NFe is told that nfeProc is missing. After that come
    // the namespace, the document element inside the envelope, and infNFe or infCte inside that.
    // Each case breaks one of these steps, so a change in their order changes which message
    // appears.
    const Case cases[] = {
        {0, "<NFe " + nfe + "><infNFe versao=\"4.00\"/></NFe>",
         file + ": falta o envelope nfeProc (NF-e processada); o arquivo traz só o elemento NFe. O comando nfe lê "
                "o nfeProc, que junta o documento ao protocolo de autorização"},
        {1, "<CTe " + cte + "><infCte versao=\"3.00\"/></CTe>",
         file + ": falta o envelope cteProc (CT-e processado); o arquivo traz só o elemento CTe. O comando cte lê "
                "o cteProc, que junta o documento ao protocolo de autorização"},
        {0, "<cteProc " + cte + " versao=\"3.00\"><CTe/></cteProc>",
         file + " é um arquivo de CT-e (cteProc), não de NF-e: use o comando cte"},
        {0, "<CTe " + cte + "/>", file + " é um arquivo de CT-e (CTe), não de NF-e: use o comando cte"},
        {1, "<nfeProc " + nfe + " versao=\"4.00\"><NFe/></nfeProc>",
         file + " é um arquivo de NF-e (nfeProc), não de CT-e: use o comando nfe"},
        {0, "<nfeProc versao=\"4.00\"><NFe/></nfeProc>",
         file + ": o elemento nfeProc está sem namespace; o namespace de NF-e é "
                "\"http://www.portalfiscal.inf.br/nfe\""},
        {1, "<cteProc xmlns=\"urn:outro\" versao=\"3.00\"/>",
         file + ": o elemento cteProc está no namespace \"urn:outro\"; o namespace de CT-e é "
                "\"http://www.portalfiscal.inf.br/cte\""},
        {0, "<x:pedido xmlns:x=\"urn:x\"/>",
         file + " não é um arquivo de NF-e: o elemento raiz é \"x:pedido\" (namespace \"urn:x\")"},
        {1, "<pedido/>", file + " não é um arquivo de CT-e: o elemento raiz é \"pedido\""},
        {0, "<nfeProc " + nfe + " versao=\"4.00\"><protNFe versao=\"4.00\"/></nfeProc>",
         file + ": o nfeProc não traz o documento (falta o elemento NFe)"},
        {0, "<nfeProc " + nfe + " versao=\"2.00\"><NFe/></nfeProc>",
         file + ": o elemento NFe não traz as informações do documento (falta o elemento infNFe)"},
        {1, "<cteProc " + cte + " versao=\"1.04\"><protCTe/></cteProc>",
         file + ": o cteProc não traz o documento (falta o elemento CTe)"},
        {1, "<cteProc " + cte + " versao=\"3.00\"><CTe><ide/></CTe></cteProc>",
         file + ": o elemento CTe não traz as informações do documento (falta o elemento infCte)"},
    };
    for (const auto& c : cases) {
        // The file is cut to nothing and written again for each case, and the temporary stream
        // closes before the reader opens the path.
        std::ofstream(path, std::ios::binary) << c.xml;
        // Starts empty for each case, so a reader that accepts the document fails the comparison
        // instead of matching the previous message.
        std::string error;
        try {
            readers[c.reader](path);
        } catch (const std::exception& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.xml;
    }
    std::remove(path.c_str());
}

}
