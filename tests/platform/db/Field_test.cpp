/*
 * Checks how a field of an in-memory table turns its stored value into DisplayText and Text under
 * EditMask, DisplayFormat and OnGetText. A table is built, one row is posted, and only then are
 * the formatting properties set, so they act on reading and not on what was stored. String fields
 * follow the mask, while an integer field shows its plain number.
 */
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform::db;

TEST(Field, StringWithEditMaskShowsItsValueLaidIntoTheMask)
{
    struct Case {
        const char* mask;
        const char* display_format;
        const char* value;  // nullptr: Null
        bool on_get_text;
        const char* display;
        const char* text;
    };
    // The mask's middle part tells what the value holds: with 0 it is bare digits and the mask
    // adds the punctuation, with 1 the punctuation is already stored. A short value is padded with
    // blanks.
    const Case cases[] = {
        {"999.999.999-99;0;_", "", "12345678901", false, "123.456.789-01", "12345678901"},
        {"999.999.999-99;1;_", "", "123.456.789-01", false, "123.456.789-01", "123.456.789-01"},
        {"99.999-999;0;_", "", "12345", false, "12.345-   ", "12345"},
        {"99.999-999;0;_", "", nullptr, false, "  .   -   ", ""},
        {"", "", "12345678901", false, "12345678901", "12345678901"},
        {"999.999.999-99;0;_", "x", "12345678901", false, "12345678901", "12345678901"},
        {"999.999.999-99;0;_", "", "12345678901", true, "got:12345678901", "got:12345678901"},
    };
    for (const auto& c : cases) {
        MemTable table("M");
        Field& cpf = table.AddField("CPF", DataType::String, 14);
        table.Open();
        table.Append();
        // Skipping the call leaves the field Null.
        if (c.value) cpf.SetAsString(c.value);
        table.Post();
        cpf.EditMask = c.mask;
        cpf.DisplayFormat = c.display_format;
        if (c.on_get_text) cpf.OnGetText = [](Field& f, bool) { return "got:" + f.AsString(); };
        EXPECT_EQ(cpf.DisplayText(), c.display) << c.mask << " " << (c.value ? c.value : "Null");
        EXPECT_EQ(cpf.Text(), c.text) << c.mask;
    }
}

TEST(Field, NumberIgnoresEditMaskForDisplay)
{
    MemTable table("M");
    Field& code = table.AddField("CODE", DataType::Integer);
    table.Open();
    table.Append();
    code.SetAsInteger(42);
    table.Post();
    code.EditMask = "0000;0;_";
    EXPECT_EQ(code.DisplayText(), "42");
}
