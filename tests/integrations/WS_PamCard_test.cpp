/*
 * Checks that the contracts of a SOAP service map to and from the expected XML. The request tests
 * fill a Contract built on requestTO, write it out and compare canonical XML, while the reply test
 * parses literal XML through responseTO and inspects the entries. A last test checks the port
 * description itself. No server is involved.
 */
#include "integrations/WS_PamCard.h"

#include <gtest/gtest.h>

#include "platform/net/soap/Serializer.h"
#include "platform/net/soap/testing/XmlCompare.h"

using namespace WS_PamCard;
using platform::net::soap::Contract;
using platform::net::soap::ReadElement;
using platform::net::soap::WriteElement;
using platform::net::soap::testing::CanonicalXml;

namespace {

// Writes the contract as an arg0 element with no namespace. Expected texts pass through
// CanonicalXml as well, so both sides are compared in the same form.
std::string Escrito(const Contract& c)
{
    return CanonicalXml(WriteElement(c, "arg0", ""));
}

}

TEST(WSPamCard, TheRequestWritesContextThenOneUnqualifiedFieldsElementPerEntry)
{
    Contract semCampos(requestTO);
    semCampos.SetString("context", "ctx");
    EXPECT_EQ(Escrito(semCampos), CanonicalXml("<arg0><context>ctx</context></arg0>"));

    Contract tres(requestTO);
    tres.SetString("context", "ctx");
    for (const char* chave : {"a", "b", "c"}) {
        // AddItem returns a reference to the new entry, which is then filled in place; entries are
        // written in the order they were added.
        Contract& campo = tres.AddItem("fields");
        campo.SetString("key", chave);
        campo.SetString("value", std::string("v") + chave);
    }
    EXPECT_EQ(Escrito(tres), CanonicalXml("<arg0><context>ctx</context>"
                                          "<fields><key>a</key><value>va</value></fields>"
                                          "<fields><key>b</key><value>vb</value></fields>"
                                          "<fields><key>c</key><value>vc</value></fields></arg0>"));
    // Inside a qualified parent the elements still carry no namespace.
    EXPECT_EQ(CanonicalXml(WriteElement(tres, "arg0", kNamespace)),
              CanonicalXml(std::string("<arg0 xmlns='") + kNamespace +
                           "'><context xmlns=''>ctx</context>"
                           "<fields xmlns=''><key>a</key><value>va</value></fields>"
                           "<fields xmlns=''><key>b</key><value>vb</value></fields>"
                           "<fields xmlns=''><key>c</key><value>vc</value></fields></arg0>"));
}

TEST(WSPamCard, AFieldWithoutValueWritesItsKeyAlone)
{
    Contract pedido(requestTO);
    // Neither context nor value is set, and both are left out of the XML instead of being written
    // as empty elements.
    pedido.AddItem("fields").SetString("key", "k");
    EXPECT_EQ(Escrito(pedido), CanonicalXml("<arg0><fields><key>k</key></fields></arg0>"));
}

TEST(WSPamCard, TheReplyReadsEachFieldsElementAsAnEntry)
{
    const Contract vazio = ReadElement("<return/>", responseTO);
    // A reply without entries reads as a list of zero items, not as an error.
    EXPECT_EQ(vazio.ItemCount("fields"), 0u);

    const Contract dois = ReadElement("<return><fields><key>x</key><value>1</value></fields>"
                                      "<fields><key>y</key></fields></return>",
                                      responseTO);
    ASSERT_EQ(dois.ItemCount("fields"), 2u);
    EXPECT_EQ(dois.Item("fields", 0).GetString("key"), "x");
    EXPECT_EQ(dois.Item("fields", 0).GetString("value"), "1");
    EXPECT_EQ(dois.Item("fields", 1).GetString("key"), "y");
    // IsStored tells an element that was absent from the reply apart from one that held a value.
    EXPECT_FALSE(dois.Item("fields", 1).IsStored("value"));
}

TEST(WSPamCard, ThePortHasOneOperationWithAnEmptySoapAction)
{
    const auto& execute = WSTransacionalInfo.Operation("execute");
    EXPECT_EQ(platform::net::soap::SoapAction(WSTransacionalInfo, execute), "");
    EXPECT_STREQ(WSTransacionalInfo.resultElement, "return");
    // Compares addresses: the operation must refer to these very contract objects, not to equal
    // copies.
    EXPECT_EQ(execute.request->members[0].contract, &requestTO);
    EXPECT_EQ(execute.result, &responseTO);
}
