#pragma once

#include "platform/ui/Control.h"

namespace platform::ui {

enum class BevelCut { None, Lowered, Raised };

class Panel : public Control {
public:
    using Control::Control;
    BevelCut BevelOuter = BevelCut::Raised;
    BevelCut BevelInner = BevelCut::None;
    TextAlign Alignment = TextAlign::Center;
};

class GroupBox : public Control {
public:
    using Control::Control;
};

class ScrollBox : public Control {
public:
    using Control::Control;
};

class Bevel : public GraphicControl {
public:
    using GraphicControl::GraphicControl;
};

class Splitter : public GraphicControl {
public:
    using GraphicControl::GraphicControl;
};

// A picture as its encoded bytes (PNG, JPEG, BMP) or the file it came from.
class Image : public GraphicControl {
public:
    using GraphicControl::GraphicControl;
    std::string PictureFile;
    std::vector<unsigned char> Picture;
    bool Stretch = false;
    bool Center = false;
};

class ProgressBar : public Control {
public:
    using Control::Control;
    int Min = 0;
    int Max = 100;
    int Position = 0;
    int Step = 10;
    void StepIt() { Position = Position + Step > Max ? Max : Position + Step; }
};

class StatusBar : public Control {
public:
    using Control::Control;
    bool SimplePanel = false;
    std::string SimpleText;
    std::vector<std::string> Panels;
};

class ToolBar : public Control {
public:
    using Control::Control;
    int ButtonHeight = 22;
    int ButtonWidth = 23;
    bool Flat = true;
};

class PageControl;

// A page of a page control; only the active page is visible. A page control shows its first
// page until the program picks another.
class TabSheet : public Control {
public:
    TabSheet(Component* AOwner, std::string AName = {}, Control* AParent = nullptr);
    ~TabSheet() override;
    bool TabVisible = true;
    // Runs when the page becomes its page control's active page.
    NotifyEvent OnShow;
    ui::PageControl* PageControl() const;
    int PageIndex() const;
};

class PageControl : public Control {
public:
    PageControl(Component* AOwner, std::string AName = {}, Control* AParent = nullptr);
    using ChangingEvent = std::function<void(Component* Sender, bool& AllowChange)>;
    NotifyEvent OnChange;
    ChangingEvent OnChanging;

    std::vector<TabSheet*> Pages() const;
    int PageCount() const { return static_cast<int>(Pages().size()); }
    TabSheet* ActivePage() const { return active_; }
    // The program's switch: no events.
    void SetActivePage(TabSheet* page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);

    // The user clicks a tab: OnChanging may refuse, then OnChange.
    void select_page(TabSheet* page);
    // The form shows: a first page the program never picked runs its OnShow now, when its tab shows.
    void FormShown();
    void Describe(PropertyList& out) const override;
    // Every page fills the control below the tab strip.
    void Realign() override;
    static constexpr int kTabHeight = 21;

private:
    friend class TabSheet;
    void PageAdded(TabSheet* page);
    TabSheet* active_ = nullptr;
    bool activeShown_ = false;
};

}
