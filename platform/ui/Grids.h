#pragma once

#include "platform/ui/Control.h"

namespace platform::ui {

// What every grid shares: a selected column that Enter walks with wrap-around.
class CustomGrid : public Control {
public:
    CustomGrid(Component* AOwner, std::string AName = {}, Control* AParent = nullptr);
    bool ReadOnly = false;
    NotifyEvent OnColEnter;
    // Fired when the selected column changes away and when the focus leaves the grid.
    NotifyEvent OnColExit;

    virtual int ColumnCount() const = 0;
    int SelectedIndex() const { return selected_index_; }
    void SetSelectedIndex(int index);
    // The next column, from the last back to the first.
    void NextColumnWrapping();
    bool WantsKey(int key) const override;

protected:
    bool TakesFocusOnClick() const override { return true; }
    void ExitDefault() override;
    int selected_index_ = 0;
};

}
