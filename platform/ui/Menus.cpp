/*
 * Keeps trees of menu items and finds and clicks the item a short cut belongs to. Parent pointers
 * and item lists are changed together in Add and Remove. A menu's items hang below its root_,
 * which serves only as the container.
 */
#include "platform/ui/Menus.h"

#include "platform/ui/Application.h"

#include <algorithm>

namespace platform::ui {

MenuItem::MenuItem(Component* AOwner, std::string AName) : Component(AOwner, std::move(AName)) {}

MenuItem::~MenuItem()
{
    // Owned items go first and take themselves out of items_ as they die, so the loop below
    // touches only those still alive.
    DestroyComponents();
    for (MenuItem* item : items_)
        item->parent_ = nullptr;
    if (parent_)
        parent_->Remove(this);
}

void MenuItem::Add(MenuItem* item)
{
    // An item has one parent at most, so adding it elsewhere moves it.
    if (item->parent_)
        item->parent_->Remove(item);
    item->parent_ = this;
    items_.push_back(item);
}

void MenuItem::Remove(MenuItem* item)
{
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    item->parent_ = nullptr;
}

void MenuItem::Click()
{
    if (Enabled && OnClick)
        OnClick(this);
}

void MenuItem::click()
{
    App().Perform(this, [this] {
        for (const MenuItem* m = this; m; m = m->parent_)
            if (!m->Enabled || !m->Visible)
                throw EInvalidOperation("O item de menu " + Name() + " está desabilitado ou invisível");
        Click();
    });
}

MenuItem* MenuItem::FindShortCut(ui::ShortCut shortcut)
{
    // An item is tested before its own children, and the first match wins over later duplicates.
    for (MenuItem* item : items_) {
        if (item->ShortCut == shortcut)
            return item;
        if (MenuItem* found = item->FindShortCut(shortcut))
            return found;
    }
    return nullptr;
}

void MenuItem::Describe(PropertyList& out) const
{
    Component::Describe(out);
    out.emplace_back("Caption", Caption);
    out.emplace_back("ShortCut", ShortCutToText(ShortCut));
    out.emplace_back("Enabled", Enabled ? "True" : "False");
    out.emplace_back("Visible", Visible ? "True" : "False");
    out.emplace_back("Checked", Checked ? "True" : "False");
}

Menu::Menu(Component* AOwner, std::string AName) : Component(AOwner, std::move(AName)), root_(nullptr) {}

bool Menu::IsShortCut(ui::ShortCut shortcut)
{
    // Items without a short cut hold 0, so a search for 0 would match one of them.
    if (shortcut == 0)
        return false;
    MenuItem* item = root_.FindShortCut(shortcut);
    if (!item)
        return false;
    for (const MenuItem* m = item->Parent(); m && m != &root_; m = m->Parent())
        if (!m->Enabled)
            return true;
    item->Click();
    return true;
}

}
