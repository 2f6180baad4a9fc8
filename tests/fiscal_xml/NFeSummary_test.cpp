/*
 * Checks the NF-e summary as text and as JSON, mostly from the 4.00 fixture, and the messages for
 * files that cannot be read. ReadNFeSummary turns a file into a summary that no longer depends on
 * it, and the two Format functions work from that summary alone. Cases without a fixture write a
 * small file to the temporary folder, read it and remove it.
 */
#include "fiscal_xml/NFeSummary.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

std::string Fixture()
{
    return talvo::test::SourcePath("tests/fiscal_xml") + "/nfe400_fixture.xml";
}

// An empty result means that the file was read without an exception, which fails any comparison
// with an expected message.
std::string ErrorOf(const std::string& file)
{
    try {
        fiscal_xml::ReadNFeSummary(file);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(NFeSummary, TextReadsAsAClerkExpects)
{
    // Each column is as wide as its longest cell plus two spaces, and the last one gets no
    // padding. Decimals keep the number of places found in the file, so the quantity shows four
    // and the unit price ten. The item totals 2.602,95 and 150,00 add up to the 2.752,95 printed
    // as the value of the products.
    EXPECT_EQ(fiscal_xml::FormatNFeSummaryText(fiscal_xml::ReadNFeSummary(Fixture())),
              "NF-e                  leiaute 4.00\n"
              "Chave de acesso       35240199999999000191550010000012341000012345\n"
              "Número                1234\n"
              "Série                 1\n"
              "Emissão               15/01/2024 10:30:00\n"
              "Natureza da operação  VENDA DE MERCADORIA\n"
              "Emitente              99.999.999/0001-91  Frigorifico Teste Ltda\n"
              "Destinatário          123.456.789-09  Cliente Exemplo\n"
              "Autorização           protocolo 135240000000001, situação 100\n"
              "\n"
              "Item  Código  Descrição               NCM       CFOP  Quantidade  Valor unitário  Valor total  ICMS       "
              "CST\n"
              "1     0101    CARNE BOVINA RESFRIADA  02013000  5101  100,5000    25,9000000000   2.602,95     ICMS00     "
              "00\n"
              "2     0202    MIUDOS CONGELADOS       02062900  5102  20,0000     7,5000000000    150,00       ICMSSN102  "
              "102\n"
              "\n"
              "Valor dos produtos  2.752,95\n"
              "Valor do ICMS       468,00\n"
              "Valor da nota       2.760,00\n");
}

TEST(NFeSummary, AuthorisationShowsTheReasonAndAFileWithoutProtocolSaysSo)
{
    // Cuts out the line that starts at the label, without its line break. If the label were not in
    // the text, substr would throw and the test would fail.
    const auto authorisation = [](const std::string& fixture) {
        const std::string text = fiscal_xml::FormatNFeSummaryText(
            fiscal_xml::ReadNFeSummary(std::string(talvo::test::SourcePath("tests/fiscal_xml")) + "/" + fixture));
        const auto at = text.find("Autorização");
        return text.substr(at, text.find('\n', at) - at);
    };
    EXPECT_EQ(authorisation("nfe310_fixture.xml"),
              "Autorização           protocolo 141170000012345, situação 100 - Autorizado o uso da NF-e");
    const std::string path = (std::filesystem::temp_directory_path() / "talvo_nfe_sem_protocolo.xml").string();
    // This document has an NFe but no protNFe beside it, and only natOp filled in, so it also
    // shows that a nearly empty infNFe can be read.
    std::ofstream(path, std::ios::binary) << "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                             "<NFe><infNFe><ide><natOp>VENDA</natOp></ide></infNFe></NFe></nfeProc>";
    const fiscal_xml::NFeSummary s = fiscal_xml::ReadNFeSummary(path);
    // The file can go at this point because the summary holds its own values; both Format calls
    // below run after it has been removed.
    std::remove(path.c_str());
    EXPECT_FALSE(s.authorised);
    EXPECT_EQ(s.natOp, "VENDA");
    EXPECT_NE(fiscal_xml::FormatNFeSummaryText(s).find("Autorização           não consta (o arquivo não traz o "
                                                       "protocolo protNFe)\n"),
              std::string::npos);
    // The missing protocol reads as null in JSON, where an authorised document has an object with
    // nProt and cStat.
    EXPECT_TRUE(nlohmann::json::parse(fiscal_xml::FormatNFeSummaryJson(s))["protNFe"].is_null());
}

TEST(NFeSummary, JsonCarriesTheSameFields)
{
    // The amounts stay as text with a decimal point, 2752.95, where the text form prints 2.752,95.
    const auto json = nlohmann::json::parse(fiscal_xml::FormatNFeSummaryJson(fiscal_xml::ReadNFeSummary(Fixture())));
    EXPECT_EQ(json["nNF"], "1234");
    EXPECT_EQ(json["emit"]["doc"], "99999999000191");
    ASSERT_EQ(json["items"].size(), 2u);
    EXPECT_EQ(json["items"][1]["icmsGroup"], "ICMSSN102");
    EXPECT_EQ(json["items"][1]["CST"], "102");
    EXPECT_EQ(json["vProd"], "2752.95");
    EXPECT_EQ(json["vICMS"], "468.00");
    EXPECT_EQ(json["natOp"], "VENDA DE MERCADORIA");
    EXPECT_EQ(json["protNFe"]["nProt"], "135240000000001");
    EXPECT_EQ(json["protNFe"]["cStat"], "100");
}

TEST(NFeSummary, OtherVersionsAndBrokenFilesAreRefusedNamingTheFile)
{
    const std::string path = (std::filesystem::temp_directory_path() / "talvo_nfe_summary.xml").string();
    // The path is part of each message, so it has to be known before this table is built. The
    // first message also lists the layouts that can be read, and changes with that list.
    const std::pair<const char*, std::string> cases[] = {
        {"<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.10\"/>",
         "\"" + path + "\": a versão de leiaute \"1.10\" de NF-e não é suportada (lidas: 4.00, 3.10 e 2.00)"},
        {"<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe>",
         "O arquivo XML \"" + path + "\" não é lido: "},
    };
    for (const auto& [xml, error] : cases) {
        // Opening the file again empties it, so each case replaces the one before, and the stream
        // closes before ErrorOf reads the path.
        std::ofstream(path, std::ios::binary) << xml;
        // The comparison stops at the length of the expected text, since the parser adds its own
        // words after "não é lido: ".
        EXPECT_EQ(ErrorOf(path).substr(0, error.size()), error) << xml;
    }
    std::remove(path.c_str());
}

}
