/*
 * Checks that number and date edits parse what was typed when the focus leaves, then show it in
 * their own format. Each test types into one edit and focuses another to trigger this, reading
 * back both the text and the value.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/ScriptedDriver.h"

#include "platform/text/DateTime.h"

#include <gtest/gtest.h>

using namespace platform::ui;

TEST(NumEdits, NumbersAndDatesAreReadAndReformattedWhenTheFocusLeaves)
{
    ScriptedDriver driver;
    std::vector<std::string> errors;
    App().OnException = [&](Component*, const std::exception& e) { errors.push_back(e.what()); };
    Owned<Form> f(Create<Form>(nullptr, "F"));
    auto* valor = new CurrencyEdit(f.get(), "Valor", f.get());
    auto* peso = new NumEdit(f.get(), "Peso", f.get());
    auto* data = new DateEdit(f.get(), "Data", f.get());
    f->Show();

    struct Case {
        const char* typed;
        const char* shown;
        double value;
    };
    // With a comma present the point separates thousands, so "1.234,5" is 1234.5; alone, as in
    // "1234.5", it is the decimal point. Empty text counts as 0.
    const Case cases[] = {{"1.234,5", "1.234,50", 1234.5}, {"1234.5", "1.234,50", 1234.5}, {"", "0,00", 0}};
    for (const auto& c : cases) {
        valor->set_text(c.typed);
        peso->focus();
        EXPECT_EQ(valor->Text(), c.shown) << c.typed;
        EXPECT_DOUBLE_EQ(valor->Value(), c.value) << c.typed;
    }

    data->set_text("29/02/2024");
    peso->focus();
    EXPECT_EQ(data->Date(), platform::text::EncodeDate(2024, 2, 29));
    data->SetDate(platform::text::DateTime());
    EXPECT_EQ(data->Text(), "");

    // An unreadable value keeps the focus in its edit and reaches the handler.
    data->set_text("31/02/2024");
    peso->focus();
    EXPECT_EQ(f->ActiveControl(), data);
    ASSERT_EQ(errors.size(), 1u);
    // Emptying the date makes it acceptable again, so moving on to peso adds no error of its own.
    data->set_text("");
    peso->set_text("abc");
    EXPECT_EQ(errors.size(), 2u);  // letters are refused as typing
    App().OnException = nullptr;
}

TEST(NumEdits, AWholeNumberShownWithThousandsReadsBackAsItself)
{
    ScriptedDriver driver;
    Owned<Form> f(Create<Form>(nullptr, "F"));
    auto* boleto = new CurrencyEdit(f.get(), "Boleto", f.get());
    auto* outro = new NumEdit(f.get(), "Outro", f.get());
    boleto->DisplayFormat = "#,#";
    f->Show();
    boleto->set_text("1500");
    outro->focus();
    EXPECT_EQ(boleto->Text(), "1.500");
    EXPECT_DOUBLE_EQ(boleto->Value(), 1500);
    // Visits the edit without typing. Parsed afresh, the shown "1.500" would become 1.5 under the
    // single-point rule, so unchanged text must keep its value.
    boleto->focus();
    outro->focus();
    EXPECT_DOUBLE_EQ(boleto->Value(), 1500);
    // Typed again, a single point is the decimal point.
    boleto->set_text("1.5");
    EXPECT_DOUBLE_EQ(boleto->Value(), 1.5);
}
