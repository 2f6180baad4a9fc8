/*
 * Checks the summary read from a CT-e file, as fields, as aligned text and as JSON, for layouts
 * 1.04, 2.00 and 3.00. Complete documents come from fixture files, while small variations are
 * built by CteProc, written to disk by TempCTe and read back through ReadCTeSummary. Refusals go
 * through ErrorOf, which turns the exception into text so that it can be compared with the
 * expected message.
 */
#include "fiscal_xml/CTeSummary.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

std::string Fixtures()
{
    return talvo::test::SourcePath("tests/fiscal_xml");
}

// A CT-e file written for one test and removed after it.
class TempCTe {
public:
    // The path is the same for every object, so only one may be alive at a time: a second would
    // overwrite the first one's file, and the first destructor to run would delete it for both.
    explicit TempCTe(const std::string& xml)
        : path_((std::filesystem::temp_directory_path() / "talvo_cte_summary.xml").string())
    {
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before the constructor returns. Binary mode keeps the bytes exactly as given.
        std::ofstream(path_, std::ios::binary) << xml;
    }
    ~TempCTe() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Gives an empty string when the file is read without an exception, which cannot match any of the
// messages expected below.
std::string ErrorOf(const std::string& file)
{
    try {
        fiscal_xml::ReadCTeSummary(file);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Puts versao on the root element, where the reader takes the layout from, and pastes infCte in as
// raw markup. The caller must therefore pass well-formed elements, unless a broken document is
// wanted.
std::string CteProc(const std::string& versao, const std::string& infCte)
{
    return "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"" + versao + "\"><CTe><infCte>" + infCte +
           "</infCte></CTe></cteProc>";
}

TEST(CTeSummary, Layout104TextThroughItsOwnBinding)
{
    // The value column starts two spaces after the longest label, "Emitente (transportador)", and
    // the padding counts characters and not bytes, so labels with accents line up as well. The
    // number keeps its leading zeros, while amounts, dates and tax ids are rewritten for reading.
    EXPECT_EQ(fiscal_xml::FormatCTeSummaryText(fiscal_xml::ReadCTeSummary(Fixtures() + "/cte104_fixture.xml")),
              "CT-e                      leiaute 1.04\n"
              "Chave de acesso           31110899999999000191570020000012341000012349\n"
              "Número                    001234\n"
              "Série                     2\n"
              "Emissão                   05/08/2011 14:20:00\n"
              "Emitente (transportador)  99.999.999/0001-91  Transportes Antigos\n"
              "Remetente                 11.222.333/0001-81  Frigorifico Remetente\n"
              "Destinatário              04.555.666/0001-77  Atacado Destino\n"
              "Tomador do serviço        Expedidor: 22.333.444/0001-55  Expedidor Exemplo\n"
              "Valor da prestação        2.350,00\n"
              "ICMS                      ICMS90, CST 90, valor 225,60\n"
              "NF-e transportada         31110811222333000181550010000004531000004538\n"
              "Documento anterior        31110833444555000102570010000000111000000110\n");
}

TEST(CTeSummary, Layout200JsonCarriesTheMainFields)
{
    // JSON keeps the values as the document has them: digits without punctuation and amounts with
    // a decimal point, such as "1500.00", where the text form would print 1.500,00.
    const auto json = nlohmann::json::parse(
        fiscal_xml::FormatCTeSummaryJson(fiscal_xml::ReadCTeSummary(Fixtures() + "/cte200_fixture.xml")));
    EXPECT_EQ(json["versao"], "2.00");
    EXPECT_EQ(json["chave"], "35240199999999000191570010000043211000043215");
    EXPECT_EQ(json["nCT"], "4321");
    EXPECT_EQ(json["dest"]["doc"], "12345678909");
    EXPECT_EQ(json["toma"]["toma"], "4");
    EXPECT_EQ(json["toma"]["doc"], "01234567890");
    EXPECT_EQ(json["vTPrest"], "1500.00");
    EXPECT_EQ(json["ICMS"]["group"], "ICMS00");
    EXPECT_EQ(json["ICMS"]["vICMS"], "180.00");
    // The size is asserted first because indexing a const json array past its end is undefined; a
    // shorter list must end the test here.
    ASSERT_EQ(json["NFe"].size(), 3u);
    EXPECT_EQ(json["NFe"][2], "05240111222333000181550010000001031000001030");
    ASSERT_EQ(json["docAnt"].size(), 3u);
    EXPECT_EQ(json["docAnt"][0], "35240133444555000102570010000000551000000551");
    EXPECT_EQ(json["infCteComp"], "");
}

TEST(CTeSummary, PayerCodeNamesTheParty)
{
    // Each party has a different number, so the document found in the summary shows which party
    // was picked.
    const std::string parties = "<rem><CNPJ>100</CNPJ></rem><exped><CNPJ>101</CNPJ></exped>"
                                "<receb><CPF>102</CPF></receb><dest><CNPJ>103</CNPJ></dest>";
    struct Case {
        const char* versao;
        const char* ide;
        const char* code;
        const char* doc;
    };
    // Codes 0 to 3 pick rem, exped, receb and dest, and code 4 reads the number inside toma4
    // itself. An unknown code such as 9, or no payer element at all, falls back to rem with 100,
    // while tomaCode still shows what the file said, "9" or nothing.
    const Case cases[] = {
        {"2.00", "<toma03><toma>0</toma></toma03>", "0", "100"},
        {"2.00", "<toma03><toma>1</toma></toma03>", "1", "101"},
        {"1.04", "<toma03><toma>2</toma></toma03>", "2", "102"},
        {"1.04", "<toma03><toma>3</toma></toma03>", "3", "103"},
        {"2.00", "<toma4><toma>4</toma><CNPJ>104</CNPJ></toma4>", "4", "104"},
        {"3.00", "<toma3><toma>1</toma></toma3>", "1", "101"},
        {"2.00", "<toma03><toma>9</toma></toma03>", "9", "100"},
        {"2.00", "", "", "100"},
    };
    for (const auto& c : cases) {
        // The file is removed at the end of each pass, before the next case creates its own under
        // the same name.
        TempCTe file(CteProc(c.versao, std::string("<ide>") + c.ide + "</ide>" + parties));
        const fiscal_xml::CTeSummary summary = fiscal_xml::ReadCTeSummary(file.path());
        EXPECT_EQ(summary.tomaCode, c.code) << c.ide;
        EXPECT_EQ(summary.toma.doc, c.doc) << c.ide;
    }
}

// Layout 3.00 through the 2.00 binding: the renamed keys are found by tag.
TEST(CTeSummary, Layout300ComplementaryCTeReadsItsRenamedKeys)
{
    // K1, K2 and K3 are short markers that show which element each key came from; the reader
    // passes them on without asking for 44 digits.
    TempCTe file(CteProc("3.00", "<ide><nCT>7</nCT><toma3><toma>3</toma></toma3></ide>"
                                 "<dest><CNPJ>04555666000177</CNPJ></dest>"
                                 "<imp><ICMS><ICMSSN><CST>90</CST><indSN>1</indSN></ICMSSN></ICMS></imp>"
                                 "<infCTeNorm><infDoc><infNFe><chave>K1</chave></infNFe></infDoc>"
                                 "<docAnt><emiDocAnt><idDocAnt><idDocAntEle><chCTe>K2</chCTe></idDocAntEle>"
                                 "</idDocAnt></emiDocAnt></docAnt></infCTeNorm>"
                                 "<infCteComp><chCTe>K3</chCTe></infCteComp>"));
    const fiscal_xml::CTeSummary s = fiscal_xml::ReadCTeSummary(file.path());
    EXPECT_EQ(s.versao, "3.00");
    EXPECT_EQ(s.nCT, "7");
    EXPECT_EQ(s.toma.doc, "04555666000177");
    EXPECT_EQ(s.icmsGroup, "ICMSSN");
    EXPECT_EQ(s.icmsCST, "90");
    // The ICMSSN group here has no vICMS, and the missing amount stays empty instead of becoming
    // zero.
    EXPECT_EQ(s.vICMS, "");
    EXPECT_EQ(s.nfeKeys, std::vector<std::string>{"K1"});
    EXPECT_EQ(s.priorKeys, std::vector<std::string>{"K2"});
    EXPECT_EQ(s.complementedKey, "K3");
    const std::string text = fiscal_xml::FormatCTeSummaryText(s);
    // Code 3 points to dest, whose number is then formatted. That party has no name, so the two
    // separating spaces stay at the end of the line, and the surrounding line breaks make the
    // search match the whole line.
    EXPECT_NE(text.find("\nTomador do serviço        Destinatário: 04.555.666/0001-77  \n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nComplementa o CT-e        K3\n"), std::string::npos) << text;
}

TEST(CTeSummary, AccessKeyIsTheIdLessItsPrefixOnlyAt47Characters)
{
    const std::string key(44, '3');
    // The prefix is taken off only when the length is exactly 3 + 44 = 47. With one digit more
    // (48) or one less (46) the Id comes back whole, prefix included, and a bare key of 44 is left
    // as it is.
    const std::pair<std::string, std::string> cases[] = {
        {"CTe" + key, key},
        {key, key},
        {"CTe" + key + "9", "CTe" + key + "9"},
        {"CTe" + key.substr(1), "CTe" + key.substr(1)},
        {"", ""},
    };
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(fiscal_xml::AccessKeyFromId(id), expected) << id;
}

TEST(CTeSummary, OtherVersionsUnsafeAndBrokenFilesAreRefusedNamingTheFile)
{
    // Creates and removes an empty file only to learn the fixed path, which the expected messages
    // need before the loop writes its files. The string is copied before the temporary object is
    // destroyed.
    const std::string path = TempCTe("").path();
    const std::pair<std::string, std::string> cases[] = {
        {CteProc("1.03", ""), "\"" + path + "\": a versão de leiaute \"1.03\" de CT-e não é suportada"},
        {"<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\"/>",
         "\"" + path + "\": o cteProc não informa a versão do leiaute (atributo versao)"},
        {"<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"2.00\"><CTe>",
         "O arquivo XML \"" + path + "\" não é lido: "},
        {"<!DOCTYPE cteProc [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"2.00\">&x;</cteProc>",
         "O arquivo XML \"" + path + "\" não é lido: declarações de tipo de documento (DTD) não são aceitas"},
        {"<GTVeProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"2.00\"/>",
         "\"" + path + "\" não é um arquivo de CT-e: o elemento raiz é \"GTVeProc\" (namespace"},
    };
    for (const auto& [xml, error] : cases) {
        TempCTe file(xml);
        // Only the start of the message is compared, because after "não é lido: " comes the
        // parser's own description of the error, which this test does not pin down.
        EXPECT_EQ(ErrorOf(file.path()).substr(0, error.size()), error) << xml;
    }
    // No file is created for this case, so it covers a failure to open, with the whole message
    // compared.
    EXPECT_EQ(ErrorOf(Fixtures() + "/no_such_cte.xml"), "Não foi possível abrir o arquivo XML \"" + Fixtures() + "/no_such_cte.xml\"");
}

}
