#include <gtest/gtest.h>

#include "platform/net/Json.h"

using namespace platform::net;

TEST(Json, NumbersAreRoundedAndWrittenWithAPoint) {
  struct Case { double value; int decimals; const char* text; };
  const Case cases[] = {{0.1 + 0.2, 2, "0.3"}, {1.005, 2, "1.01"}, {-2.675, 2, "-2.68"},
                        {1234.5, 2, "1234.5"}, {7.6, 0, "8"}, {10.0, 2, "10.0"}};
  for (const auto& c : cases) EXPECT_EQ(ToJsonText(JsonNumber(c.value, c.decimals)), c.text) << c.value;
  EXPECT_THROW(JsonNumber(std::numeric_limits<double>::infinity(), 2), JsonError);
}

TEST(Json, ObjectsKeepTheOrderTheyWereBuiltIn) {
  Json body;
  body["documento"] = "Reclassificacao";
  body["operacao"] = "Inclusao";
  body["id_integracao"] = 42;
  EXPECT_EQ(ToJsonText(body), R"({"documento":"Reclassificacao","operacao":"Inclusao","id_integracao":42})");
  EXPECT_EQ(ToJsonText(Json("ação"), true), R"("a\u00e7\u00e3o")");
}

TEST(Json, ParseErrorsAndScalarTexts) {
  EXPECT_THROW(ParseJson("{\"a\": }"), JsonError);
  EXPECT_THROW(ToJsonText(Json(std::string("\xff"))), JsonError);
  Json parsed = ParseJson(R"({"s":"texto","n":12.5,"b":true,"z":null,"o":{"x":1}})");
  struct Case { const char* key; const char* text; };
  const Case cases[] = {{"s", "texto"}, {"n", "12.5"}, {"b", "true"}, {"z", ""}, {"o", R"({"x":1})"}};
  for (const auto& c : cases) EXPECT_EQ(JsonScalarText(parsed[c.key]), c.text) << c.key;
}
