/*
 * Edits for numbers, amounts and dates that turn their text into a value on request and check it
 * when the focus leaves. A number is also shown again in its display format at that point.
 */
#include "platform/ui/NumEdits.h"

#include "platform/text/ConvertError.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"

#include <algorithm>

namespace platform::ui {

NumEdit::NumEdit(Component* AOwner, std::string AName, Control* AParent)
    : CustomEdit(AOwner, std::move(AName), AParent)
{
    SetValue(0);
}

double NumEdit::Value() const
{
    if (text::Trim(text_).empty())
        return 0;
    // Untouched text gives back the exact value that was set, including digits the display format
    // leaves out.
    if (text_ == shown_)
        return shownValue_;
    // Comma or point for decimals: with a comma the points are thousands
    // separators, as are several points; a single point is the decimal point.
    bool comma = text_.find(',') != std::string::npos;
    size_t points = std::count(text_.begin(), text_.end(), '.');
    std::string plain;
    for (char c : text_) {
        // "1.234,56" becomes "1234,56", "1.234.567" becomes "1234567" and "1.5" becomes "1,5".
        if (c == '.' && (comma || points > 1))
            continue;
        plain += c == '.' ? ',' : c;
    }
    return text::StrToFloat(plain);
}

void NumEdit::SetValue(double value)
{
    shown_ = text::FormatFloat(DisplayFormat, value);
    shownValue_ = value;
    SetText(shown_);
}

void NumEdit::ExitDefault()
{
    SetValue(Value());
}

bool NumEdit::AcceptsChar(char key) const
{
    return (key >= '0' && key <= '9') || key == ',' || key == '.' || key == '-' || key == ' ';
}

CurrencyEdit::CurrencyEdit(Component* AOwner, std::string AName, Control* AParent)
    : NumEdit(AOwner, std::move(AName), AParent)
{
    DisplayFormat = ",0.00";
    // The base constructor has already shown 0 in its own format, so it is shown again in this
    // one.
    SetValue(0);
}

text::DateTime DateEdit::Date() const
{
    if (text::Trim(text_).empty())
        return text::DateTime();
    try {
        return text::StrToDate(text_);
    } catch (const text::ConvertError& error) {
        // Adds the field's name to the message, so the user can tell which date is wrong.
        throw text::ConvertError(std::string(error.what()) + " em " + ShownName());
    }
}

void DateEdit::SetDate(text::DateTime date)
{
    SetText(date == text::DateTime() ? std::string() : text::DateToStr(date));
}

void DateEdit::ExitDefault()
{
    // Called only for the exception it raises on an unreadable date.
    Date();
}

}
