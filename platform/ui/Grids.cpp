/*
 * Moves a grid's selected column and fires the column events around each move, with focus loss
 * counting as leaving the column.
 */
#include "platform/ui/Grids.h"

namespace platform::ui {

CustomGrid::CustomGrid(Component* AOwner, std::string AName, Control* AParent)
    : Control(AOwner, std::move(AName), AParent)
{
    TabStop = true;
    Color = clWindow;
}

void CustomGrid::SetSelectedIndex(int index)
{
    if (index < 0 || index >= ColumnCount())
        throw EInvalidOperation("Coluna " + std::to_string(index) + " inexistente na grade " + Name());
    if (index == selected_index_)
        return;
    // Runs while the old column is still selected; if it throws, the selection stays.
    if (OnColExit)
        OnColExit(this);
    selected_index_ = index;
    if (OnColEnter)
        OnColEnter(this);
}

void CustomGrid::NextColumnWrapping()
{
    // With three columns, index 2 goes to (2 + 1) % 3 = 0.
    int count = ColumnCount();
    if (count > 0)
        SetSelectedIndex((selected_index_ + 1) % count);
}

void CustomGrid::ExitDefault()
{
    if (OnColExit)
        OnColExit(this);
}

bool CustomGrid::WantsKey(int key) const
{
    return key == VK_RETURN || key == VK_TAB || (key >= VK_PRIOR && key <= VK_DOWN);
}

}
