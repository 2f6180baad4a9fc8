#include "platform/net/soap/Contract.h"

#include <gtest/gtest.h>

#include "platform/net/soap/Serializer.h"
#include "platform/net/soap/testing/XmlCompare.h"

using namespace platform::net::soap;
using platform::net::soap::testing::CanonicalXml;

namespace {

const char* const kColourValues[] = {"Azul", "Verde", "Poupança"};
const EnumType kColour{"urn:e", "Cor", kColourValues, 3};

extern const ContractType kInner;
const MemberInfo kInnerMembers[] = {
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Nome", Kind::String, nullptr, nullptr, nullptr, kNillable},
};
const ContractType kInner{"urn:inner", "Inner", kInnerMembers, 2};

const MemberInfo kOuterMembers[] = {
    {"Ativo", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Cor", Kind::Enumeration, nullptr, &kColour, nullptr, 0},
    {"Cores", Kind::EnumList, nullptr, &kColour, "Cor", kNillable},
    {"Data", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"Inner", Kind::Contract, &kInner, nullptr, nullptr, kNillable},
    {"Inners", Kind::ContractList, &kInner, nullptr, "Inner", kNillable},
    {"Numeros", Kind::IntList, nullptr, nullptr, "int", kNillable},
    {"Peso", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Texto", Kind::String, nullptr, nullptr, nullptr, kNillable},
    {"Valor", Kind::AnyType, nullptr, nullptr, nullptr, kNillable},
    {"Bytes", Kind::Stream, nullptr, nullptr, nullptr, 0},
};
const ContractType kOuter{"urn:outer", "Outer", kOuterMembers, 11};

const MemberInfo kRequiredMembers[] = {
    {"Numero", Kind::Int, nullptr, nullptr, nullptr, kRequired},
    {"Inner", Kind::Contract, &kInner, nullptr, nullptr, kRequired},
    {"Peso", Kind::Decimal, nullptr, nullptr, nullptr, kRequired},
    {"Cor", Kind::Enumeration, nullptr, &kColour, nullptr, kRequired},
    {"Texto", Kind::String, nullptr, nullptr, nullptr, kRequired},
};
const ContractType kRequiredType{"urn:req", "Req", kRequiredMembers, 5};

std::string Written(const Contract& contract) { return CanonicalXml(WriteElement(contract, "Outer", "urn:outer")); }

}  // namespace

TEST(ContractWriting, FreshContractIsAnEmptyElement) {
  EXPECT_EQ(Written(Contract(kOuter)), CanonicalXml(R"(<Outer xmlns="urn:outer"/>)"));
}

TEST(ContractWriting, SetFlagDecidesNotTheValue) {
  Contract outer(kOuter);
  outer.SetBoolean("Ativo", false);
  outer.SetEnum("Cor", "Azul");
  outer.SetString("Texto", "");
  outer.SetNil("Inner");
  outer.SetNil("Data");
  outer.SetNil("Peso");
  EXPECT_EQ(Written(outer), CanonicalXml(R"(<Outer xmlns="urn:outer" xmlns:i="http://www.w3.org/2001/XMLSchema-instance">
      <Ativo>false</Ativo><Cor>Azul</Cor><Data i:nil="true"/><Inner i:nil="true"/><Peso i:nil="true"/><Texto></Texto></Outer>)"))
      << "a decimal or dateTime holding no object goes as nil, nillable or not";
}

TEST(ContractWriting, NamespacesOfMembersNestedContractsAndListItems) {
  Contract outer(kOuter);
  outer.SetContract("Inner").SetInt("Codigo", 0);
  outer.AddItem("Inners").SetString("Nome", "a & <b>");
  outer.AddItem("Inners");
  outer.AddInt("Numeros", 7);
  outer.AddInt("Numeros", -1);
  outer.AddValue("Cores", "Poupança");
  outer.SetDecimal("Peso", Decimal::FromUnits(-5, 3));
  outer.SetAny("Valor", AnyValue{"int", "42"});
  outer.SetStream("Bytes", std::string("\x01\x00\xff", 3));
  EXPECT_EQ(Written(outer), CanonicalXml(R"(<o:Outer xmlns:o="urn:outer" xmlns:x="http://www.w3.org/2001/XMLSchema"
      xmlns:i="http://www.w3.org/2001/XMLSchema-instance" xmlns:n="urn:inner" xmlns:a="http://schemas.microsoft.com/2003/10/Serialization/Arrays">
      <o:Cores><e:Cor xmlns:e="urn:e">Poupança</e:Cor></o:Cores>
      <o:Inner><n:Codigo>0</n:Codigo></o:Inner>
      <o:Inners><n:Inner><n:Nome>a &amp; &lt;b></n:Nome></n:Inner><n:Inner/></o:Inners>
      <o:Numeros><a:int>7</a:int><a:int>-1</a:int></o:Numeros>
      <o:Peso>-0.005</o:Peso><o:Valor i:type="x:int">42</o:Valor><o:Bytes>AQD/</o:Bytes></o:Outer>)"));
}

TEST(ContractWriting, RequiredMembersAreAlwaysWritten) {
  EXPECT_EQ(CanonicalXml(WriteElement(Contract(kRequiredType), "Req", "urn:req")),
            CanonicalXml(R"(<Req xmlns="urn:req" xmlns:i="http://www.w3.org/2001/XMLSchema-instance">
      <Numero>0</Numero><Inner i:nil="true"/><Peso i:nil="true"/><Cor>Azul</Cor><Texto/></Req>)"));
}

TEST(ContractWriting, RefusesWhatTheTableDoesNotAllow) {
  Contract outer(kOuter);
  EXPECT_THROW(outer.SetString("Nada", "x"), ContractError);
  EXPECT_THROW(outer.SetInt("Texto", 1), ContractError);
  EXPECT_THROW(outer.SetNil("Ativo"), ContractError);
  EXPECT_THROW(outer.SetContract("Inner", Contract(kOuter)), ContractError);
  try {
    outer.SetEnum("Cor", "Roxo");
    FAIL();
  } catch (const ContractError& error) {
    EXPECT_STREQ(error.what(), "Invalid property element: Roxo");
  }
  EXPECT_THROW(Decimal::Parse("1,5"), std::invalid_argument);
  EXPECT_THROW(XsDateTime::Parse("2024-01-02"), std::invalid_argument);
}

TEST(ContractReading, PresentMembersAreSetAbsentOnesUnset) {
  const Contract outer = ReadElement(R"(<Outer xmlns="urn:outer" xmlns:i="http://www.w3.org/2001/XMLSchema-instance"
      xmlns:x="http://www.w3.org/2001/XMLSchema">
      <Ativo>true</Ativo><Cor>Poupança</Cor><Data>2024-03-01T10:20:30.5-03:00</Data><Inner i:nil="true"/>
      <Inners><Inner xmlns="urn:inner"><Codigo>3</Codigo></Inner><Inner xmlns="urn:inner"/></Inners>
      <Numeros><int xmlns="http://schemas.microsoft.com/2003/10/Serialization/Arrays">5</int></Numeros>
      <Peso>12345678901234567890.123456789</Peso><Valor i:type="x:string">abc</Valor><Desconhecido>1</Desconhecido>
      <Bytes>AQD/</Bytes></Outer>)",
                                       kOuter);
  EXPECT_TRUE(outer.GetBoolean("Ativo"));
  EXPECT_EQ(outer.GetEnumOrdinal("Cor"), 2u);
  EXPECT_EQ(outer.GetDateTime("Data").Text(), "2024-03-01T10:20:30.5-03:00");
  EXPECT_TRUE(outer.IsNil("Inner"));
  EXPECT_EQ(outer.GetContract("Inner"), nullptr);
  ASSERT_EQ(outer.ItemCount("Inners"), 2u);
  EXPECT_EQ(outer.Item("Inners", 0).GetInt("Codigo"), 3);
  EXPECT_FALSE(outer.Item("Inners", 1).IsStored("Codigo"));
  EXPECT_EQ(outer.IntValues("Numeros"), std::vector<int>{5});
  EXPECT_EQ(outer.GetDecimal("Peso").Text(), "12345678901234567890.123456789");
  EXPECT_EQ(outer.GetAny("Valor"), (AnyValue{"string", "abc"}));
  EXPECT_EQ(outer.GetStream("Bytes"), std::string("\x01\x00\xff", 3));
  EXPECT_FALSE(outer.IsStored("Texto"));
  EXPECT_EQ(outer.GetString("Texto"), "");
  EXPECT_FALSE(outer.IsStored("Cores"));
  EXPECT_EQ(outer.GetEnum("Cor"), "Poupança");
}

TEST(ContractReading, UnknownEnumerationTextFails) {
  try {
    ReadElement(R"(<Outer xmlns="urn:outer"><Cor>azul</Cor></Outer>)", kOuter);
    FAIL();
  } catch (const ContractError& error) {
    EXPECT_STREQ(error.what(), "Invalid property element: azul");
  }
}

TEST(ContractCopy, IsDeepAndRoundTrips) {
  Contract outer(kOuter);
  outer.SetContract("Inner").SetString("Nome", "x");
  Contract copy = outer;
  outer.SetContract("Inner").SetString("Nome", "y");
  EXPECT_EQ(copy.GetContract("Inner")->GetString("Nome"), "x");
  EXPECT_EQ(Written(ReadElement(WriteElement(copy, "Outer", "urn:outer"), kOuter)), Written(copy));
}

TEST(DecimalValue, FromUnitsKeepsEveryDigit) {
  struct Case { long long units; int scale; const char* text; };
  const Case cases[] = {{1234, 2, "12.34"}, {5, 3, "0.005"}, {-120, 1, "-12.0"}, {7, 0, "7"},
                        {9007199254740993LL, 2, "90071992547409.93"}};
  for (const auto& c : cases) EXPECT_EQ(Decimal::FromUnits(c.units, c.scale).Text(), c.text) << c.units;
}
