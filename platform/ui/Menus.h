#pragma once

#include "platform/ui/Component.h"
#include "platform/ui/Keys.h"

namespace platform::ui {

// A menu entry; a caption of "-" is a separator line.
class MenuItem : public Component {
public:
    explicit MenuItem(Component* AOwner, std::string AName = {});
    ~MenuItem() override;

    std::string Caption;
    std::string Hint;
    ui::ShortCut ShortCut = 0;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    NotifyEvent OnClick;

    void Add(MenuItem* item);
    void Remove(MenuItem* item);
    const std::vector<MenuItem*>& Items() const { return items_; }
    MenuItem* Parent() const { return parent_; }
    bool IsLine() const { return Caption == "-"; }

    // The program's click: the event when the item is enabled, as the platform did.
    void Click();
    // The user picks the item: refused when it or a parent is disabled or hidden.
    void click();

    // Depth-first search of this item's subtree for a short cut.
    MenuItem* FindShortCut(ui::ShortCut shortcut);
    void Describe(PropertyList& out) const override;

private:
    MenuItem* parent_ = nullptr;
    std::vector<MenuItem*> items_;
};

// A menu holds a tree of items; the items belong to the menu's owner.
class Menu : public Component {
public:
    explicit Menu(Component* AOwner, std::string AName = {});
    MenuItem& Items() { return root_; }
    const MenuItem& Items() const { return root_; }
    void Add(MenuItem* item) { root_.Add(item); }
    // Clicks the item with this short cut when there is one (an item that is
    // disabled takes the key without a click); true when an item took it.
    bool IsShortCut(ui::ShortCut shortcut);

private:
    MenuItem root_;
};

class MainMenu : public Menu {
public:
    using Menu::Menu;
};

class PopupMenu : public Menu {
public:
    using Menu::Menu;
    NotifyEvent OnPopup;
};

}
