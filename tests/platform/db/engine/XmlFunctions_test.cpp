/*
 * Runs XML queries through an in-memory Session against four stored documents: one in a namespace,
 * one without, one cut short and one NULL. The fixture fills the table before each test, and its
 * helper turns a row, a path and a namespace declaration into an EXTRACTVALUE query. The tests
 * check which nodes a path finds, which error malformed text raises, and that DECODE leaves
 * unchosen rows unparsed. The last test needs no database and checks the path rewriting on its
 * own.
 */
#include "platform/db/engine/Error.h"
#include "platform/db/engine/Session.h"
#include "platform/db/engine/XmlFunctions.h"

#include <gtest/gtest.h>

namespace platform::db::engine {
namespace {

using text::Variant;

// The default namespace on the root covers every element below it, but not the unprefixed versao
// attributes, which belong to no namespace.
constexpr const char* kCTe =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><CTe><infCte versao=\"3.00\">"
    "<emit><CNPJ>11222333000181</CNPJ><xNome>Transportes Ágil</xNome></emit>"
    "<vPrest><vTPrest>1250.50</vTPrest></vPrest></infCte></CTe></cteProc>";

class XmlFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.Execute("CREATE TABLE TALVO.DOCS (ID NUMBER(5), ARQUIVO CLOB)");
        session.Execute("INSERT INTO TALVO.DOCS VALUES (1, :X)", {{"X", Variant(kCTe)}});
        session.Execute("INSERT INTO TALVO.DOCS VALUES (2, '<nfeProc><NFe><infNFe><emit><CNPJ>1</CNPJ></emit></infNFe></NFe></nfeProc>')");
        session.Execute("INSERT INTO TALVO.DOCS VALUES (3, '<cteProc><CTe>')");
        session.Execute("INSERT INTO TALVO.DOCS VALUES (4, NULL)");
    }

    // Both texts are spliced into SQL literals, so a single quote in either would end the literal
    // early. An empty Declaracoes drops the third argument altogether, and a NULL result becomes
    // "<null>" so that a case can expect it.
    std::string Valor(int Id, const std::string& Caminho, const std::string& Declaracoes)
    {
        const std::string ns = Declaracoes.empty() ? "" : ", '" + Declaracoes + "'";
        const Result r = session.Execute("SELECT EXTRACTVALUE(XMLTYPE(ARQUIVO), '" + Caminho + "'" + ns +
                                         ") FROM TALVO.DOCS WHERE ID = :ID",
                                         {{"ID", Variant(Id)}});
        const Variant& v = r.rows.at(0).at(0);
        return v.IsNull() ? "<null>" : v.AsString();
    }

    Session session{":memory:"};
};

TEST_F(XmlFunctions, ExtractValueReadsTheNodeInTheDeclaredNamespaces)
{
    const std::string cte = "xmlns=\"http://www.portalfiscal.inf.br/cte\"";
    struct Case {
        int id;
        const char* caminho;
        std::string declaracoes;
        const char* esperado;
    };
    // Row 2 has no namespace, so its path matches without a declaration. A missing node and a NULL
    // document both give NULL, not an error.
    const Case cases[] = {
        {1, "//cteProc/CTe/infCte/emit/CNPJ", cte, "11222333000181"},
        {1, "/cteProc/CTe/infCte/emit/xNome", cte, "Transportes Ágil"},
        {1, "//vPrest/vTPrest", cte, "1250.50"},
        {1, "//cteProc/@versao", cte, "3.00"},
        {1, "//c:emit/c:CNPJ", "xmlns:c=\"http://www.portalfiscal.inf.br/cte\"", "11222333000181"},
        // Without the declaration the names are in no namespace and match nothing, as on the host.
        {1, "//cteProc/CTe/infCte/emit/CNPJ", "", "<null>"},
        {1, "//emit/CNPJ", "xmlns=\"http://outro\"", "<null>"},
        {2, "//infNFe/emit/CNPJ", "", "1"},
        {2, "//infNFe/dest/CNPJ", "", "<null>"},
        {4, "//cteProc", cte, "<null>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Valor(c.id, c.caminho, c.declaracoes), c.esperado) << c.id << " " << c.caminho;
}

TEST_F(XmlFunctions, ABadPathIsAnOracleError)
{
    // Row 1 holds well-formed text, so the exception comes from the unclosed bracket in the path.
    EXPECT_THROW(Valor(1, "//emit[", ""), std::exception);
}

TEST_F(XmlFunctions, AStoredTextThatIsNotWellFormedIsRefusedByBothFunctions)
{
    for (const char* consulta : {"SELECT EXTRACTVALUE(XMLTYPE(ARQUIVO), '//cteProc') FROM TALVO.DOCS WHERE ID = 3",
                                 "SELECT EXTRACTVALUE(ARQUIVO, '//cteProc') FROM TALVO.DOCS WHERE ID = 3",
                                 "SELECT XMLTYPE(ARQUIVO) FROM TALVO.DOCS WHERE ID = 3"}) {
        try {
            session.Execute(consulta);
            // Reached only when the query did not throw; it records the failure and lets the loop
            // go on to the next query.
            ADD_FAILURE() << consulta;
        } catch (const OracleError& e) {
            EXPECT_EQ(e.Number(), 31011) << e.what();
            EXPECT_EQ(e.Message(), "XML parsing failed");
        }
    }
    EXPECT_EQ(session.Execute("SELECT XMLTYPE(ARQUIVO) FROM TALVO.DOCS WHERE ID = 2").rows.at(0).at(0).AsString(),
              "<nfeProc><NFe><infNFe><emit><CNPJ>1</CNPJ></emit></infNFe></NFe></nfeProc>");
}

// Only the result DECODE chooses is read: a row of another kind never parses its text.
TEST_F(XmlFunctions, ADecodeReadsTheXmlOfTheRowsItChoosesOnly)
{
    // Row 3 is malformed, so reading the XML for every row would fail the whole query.
    const Result r = session.Execute("SELECT ID, DECODE(ID, 1, EXTRACTVALUE(XMLTYPE(ARQUIVO), '//emit/CNPJ', "
                                     "'xmlns=\"http://www.portalfiscal.inf.br/cte\"'), 'outro') FROM TALVO.DOCS ORDER BY ID");
    ASSERT_EQ(r.rows.size(), 4u);
    EXPECT_EQ(r.rows[0][1].AsString(), "11222333000181");
    for (std::size_t i = 1; i < r.rows.size(); ++i)
        EXPECT_EQ(r.rows[i][1].AsString(), "outro") << r.rows[i][0].AsString();
}

TEST(XmlPath, UnprefixedElementStepsTakeThePrefix)
{
    // XPath 1.0 takes an unprefixed name to be in no namespace, so element names need a prefix,
    // even inside a predicate. Attributes, text() and names already prefixed stay as they are.
    EXPECT_EQ(PrefixaPassos("//a/b[c]/@d", "p"), "//p:a/p:b[p:c]/@d");
    EXPECT_EQ(PrefixaPassos("/a/text()", "p"), "/p:a/text()");
    EXPECT_EQ(PrefixaPassos("//x:a/b", "p"), "//x:a/p:b");
}

}
}
