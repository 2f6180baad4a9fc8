#include "fiscal_xml/NFeSummary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

const std::string kFixture = std::string(TALVO_FISCAL_XML_FIXTURES) + "/nfe400_fixture.xml";

std::string ErrorOf(const std::string& file)
{
    try {
        fiscal_xml::ReadNFeSummary(file);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(NFeSummary, TextIsAlignedInColumns)
{
    const std::string text = fiscal_xml::FormatNFeSummaryText(fiscal_xml::ReadNFeSummary(kFixture));
    EXPECT_NE(text.find("Access key  35240199999999000191550010000012341000012345\n"), std::string::npos);
    EXPECT_NE(text.find("Recipient   12345678909  Cliente Exemplo\n"), std::string::npos);
    EXPECT_NE(text.find("Item  Code  Description             NCM       CFOP  Quantity  Unit value     Total    "
                        "ICMS       CST\n"
                        "1     0101  CARNE BOVINA RESFRIADA  02013000  5101  100.5000  25.9000000000  2602.95  "
                        "ICMS00     00\n"
                        "2     0202  MIUDOS CONGELADOS       02062900  5102  20.0000   7.5000000000   150.00   "
                        "ICMSSN102  102\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("vNF         2760.00\n"), std::string::npos);
}

TEST(NFeSummary, JsonCarriesTheSameFields)
{
    const auto json = nlohmann::json::parse(fiscal_xml::FormatNFeSummaryJson(fiscal_xml::ReadNFeSummary(kFixture)));
    EXPECT_EQ(json["nNF"], "1234");
    EXPECT_EQ(json["emit"]["doc"], "99999999000191");
    ASSERT_EQ(json["items"].size(), 2u);
    EXPECT_EQ(json["items"][1]["icmsGroup"], "ICMSSN102");
    EXPECT_EQ(json["items"][1]["CST"], "102");
    EXPECT_EQ(json["vProd"], "2752.95");
    EXPECT_EQ(json["vICMS"], "468.00");
}

TEST(NFeSummary, OtherVersionsAndBrokenFilesAreRefusedNamingTheFile)
{
    const std::string path = (std::filesystem::temp_directory_path() / "talvo_nfe_summary.xml").string();
    const std::pair<const char*, std::string> cases[] = {
        {"<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.10\"/>",
         "NF-e layout version \"1.10\" of \"" + path + "\" is not supported"},
        {"<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe>",
         "XML file \"" + path + "\" cannot be read: "},
        {"<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"/>", "Interface not supported"},
    };
    for (const auto& [xml, error] : cases) {
        std::ofstream(path, std::ios::binary) << xml;
        EXPECT_EQ(ErrorOf(path).substr(0, error.size()), error) << xml;
    }
    std::remove(path.c_str());
}

}
