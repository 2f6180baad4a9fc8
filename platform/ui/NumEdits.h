#pragma once

#include "platform/text/DateTime.h"
#include "platform/ui/StdCtrls.h"

namespace platform::ui {

// A number typed with comma or point, shown through its display format
// when the focus leaves; an unreadable number raises there.
class NumEdit : public CustomEdit {
public:
    NumEdit(Component* AOwner, std::string AName = {}, Control* AParent = nullptr);
    std::string DisplayFormat = "0.##";
    TextAlign Alignment = TextAlign::Right;

    double Value() const;
    void SetValue(double value);
    void ExitDefault() override;

protected:
    bool AcceptsChar(char key) const override;

private:
    // The text SetValue showed and its value: a shown "1.500" of "#,#" reads back as 1500.
    std::string shown_;
    double shownValue_ = 0;
};

class CurrencyEdit : public NumEdit {
public:
    CurrencyEdit(Component* AOwner, std::string AName = {}, Control* AParent = nullptr);
};

// A date typed as "dd/mm/yyyy"; empty text is no date (day number 0).
class DateEdit : public CustomEdit {
public:
    using CustomEdit::CustomEdit;
    text::DateTime Date() const;
    void SetDate(text::DateTime date);
    void ExitDefault() override;
};

}
