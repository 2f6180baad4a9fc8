/*
 * Keeps one active page per page control and decides when its OnShow runs. A TabSheet reports
 * itself to its parent while being built and withdraws as active page when destroyed. The first
 * page becomes active with its OnShow still owed, which activeShown_ records until FormShown or
 * SetActivePage settles it. User clicks pass through select_page, which adds the OnChanging and
 * OnChange events around SetActivePage.
 */
#include "platform/ui/ExtCtrls.h"

#include "platform/ui/Application.h"

namespace platform::ui {

TabSheet::TabSheet(Component* AOwner, std::string AName, Control* AParent)
    : Control(AOwner, std::move(AName), AParent)
{
    if (auto* pages = PageControl())
        pages->PageAdded(this);
}

TabSheet::~TabSheet()
{
    // Clears the pointer before the page goes away, or active_ would dangle; no other page is made
    // active.
    if (auto* pages = PageControl(); pages && pages->active_ == this)
        pages->active_ = nullptr;
}

PageControl* TabSheet::PageControl() const
{
    // The ui:: prefix is needed because this method hides the class of the same name.
    return dynamic_cast<ui::PageControl*>(Parent());
}

int TabSheet::PageIndex() const
{
    auto* pages = PageControl();
    if (!pages)
        return -1;
    auto list = pages->Pages();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == this)
            return static_cast<int>(i);
    return -1;
}

PageControl::PageControl(Component* AOwner, std::string AName, Control* AParent)
    : Control(AOwner, std::move(AName), AParent)
{
    TabStop = true;
}

std::vector<TabSheet*> PageControl::Pages() const
{
    std::vector<TabSheet*> pages;
    for (Control* c : Controls())
        if (auto* page = dynamic_cast<TabSheet*>(c))
            pages.push_back(page);
    return pages;
}

void PageControl::SetActivePage(TabSheet* page)
{
    if (page && page->Parent() != this)
        throw EInvalidOperation("A página " + page->Name() + " não pertence a " + Name());
    // Worked out before the fields change. The active page still counts as newly shown while
    // activeShown_ is false, so its first OnShow is not lost.
    const bool shown = page && (page != active_ || !activeShown_);
    active_ = page;
    activeShown_ = page != nullptr;
    for (TabSheet* p : Pages())
        p->Visible = p == page;
    if (shown && page->OnShow)
        page->OnShow(page);
}

void PageControl::PageAdded(TabSheet* page)
{
    if (active_) {
        page->Visible = false;
        return;
    }
    active_ = page;
    // The page is still in its constructor and has no OnShow handler yet, so the event is left for
    // later.
    activeShown_ = false;
}

void PageControl::FormShown()
{
    // SetActivePage sets activeShown_, so a second showing of the form does not repeat OnShow. A
    // page with a hidden tab stays pending.
    if (active_ && !activeShown_ && active_->TabVisible)
        SetActivePage(active_);
}

int PageControl::ActivePageIndex() const
{
    return active_ ? active_->PageIndex() : -1;
}

void PageControl::SetActivePageIndex(int index)
{
    auto pages = Pages();
    // -1 is accepted and means no active page, which hides them all.
    if (index < -1 || index >= static_cast<int>(pages.size()))
        throw EInvalidOperation("Índice de lista fora do limite (" + std::to_string(index) + ")");
    SetActivePage(index < 0 ? nullptr : pages[index]);
}

void PageControl::select_page(TabSheet* page)
{
    App().Perform(this, [this, page] {
        RequireUsable();
        if (!page || page->Parent() != this || !page->TabVisible)
            throw EInvalidOperation("O controle de páginas " + Name() + " não mostra essa aba");
        // Clicking the active tab raises no events. Otherwise OnChanging can refuse while the old
        // page is still active, and the new page's OnShow runs before OnChange.
        if (page == active_)
            return;
        bool allow = true;
        if (OnChanging)
            OnChanging(this, allow);
        if (!allow)
            return;
        SetActivePage(page);
        if (OnChange)
            OnChange(this);
    });
}

void PageControl::Realign()
{
    for (TabSheet* page : Pages()) {
        page->Left = page->Top = 0;
        page->Width = Width;
        // Hidden pages are sized too, so they already fit when shown: a Height of 300 leaves 279
        // below the tabs.
        page->Height = Height - kTabHeight;
    }
    Control::Realign();
}

void PageControl::Describe(PropertyList& out) const
{
    Control::Describe(out);
    out.emplace_back("ActivePage", active_ ? active_->Name() : std::string());
}

}
