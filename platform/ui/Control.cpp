/*
 * Maintains the tree of controls and answers whether one is visible, usable or focused by walking
 * up its parents. Parent and owner are separate relations: the parent decides place and
 * visibility, while the owner is used here to find labels. The lowercase actions simulate the user
 * and run inside the application's Perform, so their refusals are handled there; the capitalized
 * methods act directly and throw to their caller. Realign lays out the children from the current
 * sizes.
 */
#include "platform/ui/Control.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <algorithm>

namespace platform::ui {

namespace {

const char* const cannot_focus = "Não é possível dar o foco a uma janela desabilitada ou invisível";

}

// Prefers the caption of a label that points at this control, so "&Nome:" gives "Nome". A caption
// with nothing left after stripping is passed over, and the hint and then the name serve instead.
std::string Control::ShownName() const
{
    if (Owner())
        for (const Component* c : Owner()->Components())
            if (const auto* label = dynamic_cast<const Label*>(c); label && label->FocusControl == this) {
                std::string caption;
                for (char ch : label->Caption)
                    if (ch != '&')
                        caption += ch;
                while (!caption.empty() && (caption.back() == ':' || caption.back() == ' '))
                    caption.pop_back();
                if (!caption.empty())
                    return caption;
            }
    return Hint.empty() ? Name() : Hint;
}

Control::Control(Component* AOwner, std::string AName, Control* AParent)
    : Component(AOwner, std::move(AName))
{
    if (AParent)
        SetParent(AParent);
}

Control::~Control()
{
    DestroyComponents();
    DestroyChildren();
    // Removes this control from its parent's list, which would otherwise keep a pointer to it.
    SetParent(nullptr);
}

void Control::DestroyChildren()
{
    // Ends because a freed child takes itself off the list in its destructor. An iterator would be
    // invalidated by that, so the last element is looked up anew.
    while (!children_.empty())
        children_.back()->Free();
}

void Control::SetParent(Control* AParent)
{
    if (AParent == parent_)
        return;
    // Checked before anything changes, so a refusal leaves the tree as it was. A cycle would make
    // the walks up the parents endless.
    for (Control* p = AParent; p; p = p->parent_)
        if (p == this)
            throw EInvalidOperation("O controle " + Name() + " não pode ser o próprio pai");
    if (parent_) {
        // The form is told while parent_ is still set, because ParentForm finds it through that
        // link.
        if (Form* form = ParentForm())
            form->ControlRemoved(this);
        auto& list = parent_->children_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    parent_ = AParent;
    if (parent_) {
        // Taken before the control is added, so the third child gets 2.
        TabOrder = static_cast<int>(parent_->children_.size());
        parent_->children_.push_back(this);
    }
}

void Control::BringToFront()
{
    if (!parent_)
        return;
    auto& list = parent_->children_;
    // The front is the end of the list. The others keep their order: bringing B forward in A, B, C
    // gives A, C, B. Realign follows the same list, so this can also change how docked controls
    // stack.
    std::stable_partition(list.begin(), list.end(), [this](const Control* c) { return c != this; });
}

void Control::SendToBack()
{
    if (!parent_)
        return;
    auto& list = parent_->children_;
    std::stable_partition(list.begin(), list.end(), [this](const Control* c) { return c == this; });
}

// The search begins at the control itself, so a form is its own parent form.
Form* Control::ParentForm() const
{
    for (const Control* c = this; c; c = c->parent_)
        if (auto* form = dynamic_cast<const Form*>(c))
            return const_cast<Form*>(form);
    return nullptr;
}

bool Control::ContainsControl(const Control* other) const
{
    for (const Control* c = other; c; c = c->parent_)
        if (c == this)
            return true;
    return false;
}

bool Control::CanFocus() const
{
    const Form* form = ParentForm();
    if (!form || !IsWindowed())
        return false;
    // Stops short of the form, whose own visibility is not considered here; SetFocus tests it
    // separately.
    for (const Control* c = this; c != form; c = c->parent_)
        if (!c->Visible || !c->Enabled)
            return false;
    return true;
}

bool Control::Focused() const
{
    const Form* form = ParentForm();
    return form && form != this && form->Visible && form->ActiveControl() == this;
}

bool Control::Showing() const
{
    for (const Control* c = this; c; c = c->parent_)
        if (!c->Visible)
            return false;
    return ParentForm() != nullptr;
}

// Unlike CanFocus, this includes the form's own flags and accepts controls that are not windowed.
bool Control::Usable() const
{
    if (!Showing())
        return false;
    for (const Control* c = this; c; c = c->parent_)
        if (!c->Enabled)
            return false;
    return true;
}

void Control::SetFocus()
{
    Form* form = ParentForm();
    // Without a form nothing happens, and on a form itself the request means showing it.
    if (!form || form == this) {
        if (form)
            form->Show();
        return;
    }
    if (!form->Visible || !CanFocus())
        throw EInvalidOperation(cannot_focus);
    form->SetActiveControl(this);
}

void Control::Click()
{
    if (OnClick)
        OnClick(this);
}

void Control::RequireUsable() const
{
    if (!Usable())
        throw EInvalidOperation("O controle " + Name() + " está desabilitado ou invisível");
}

void Control::FocusForInput()
{
    RequireUsable();
    if (IsWindowed() && !Focused())
        SetFocus();
}

// Keys sent to a form go to its active control, or to the form when there is none. Keys sent to
// any other control first give it the focus, which may throw.
Control* Control::KeyTarget()
{
    if (auto* form = dynamic_cast<Form*>(this)) {
        if (!form->Visible)
            throw EInvalidOperation("A janela " + Name() + " não está aberta");
        return form->ActiveControl() ? form->ActiveControl() : form;
    }
    FocusForInput();
    return this;
}

void Control::click()
{
    App().Perform(this, [this] {
        RequireUsable();
        // Focus moves before the click takes effect; if the move is refused with an exception,
        // Click does not run.
        if (TakesFocusOnClick() && !Focused())
            SetFocus();
        Click();
    });
}

void Control::focus()
{
    App().Perform(this, [this] { SetFocus(); });
}

void Control::key_down(int key, ShiftState shift)
{
    App().Perform(this, [this, key, shift] {
        Control* target = KeyTarget();
        // For a control other than a form, RequireUsable has already established that there is a
        // parent form to dispatch through.
        target->ParentForm()->DispatchKeyDown(target, key, shift);
    });
}

void Control::key_press(char key)
{
    App().Perform(this, [this, key] {
        Control* target = KeyTarget();
        target->ParentForm()->DispatchKeyPress(target, key);
    });
}

bool Control::WantsKey(int) const
{
    return false;
}

void Control::KeyDownDefault(int&, ShiftState) {}

void Control::KeyPressDefault(char&) {}

void Control::DoEnter()
{
    // The built-in behaviour comes first, so the handler sees its result; DoExit keeps the same
    // order.
    EnterDefault();
    if (OnEnter)
        OnEnter(this);
}

void Control::DoExit()
{
    ExitDefault();
    if (OnExit)
        OnExit(this);
}

void Control::ClientSize(int& width, int& height) const
{
    width = Width;
    height = Height;
}

void Control::Realign()
{
    int width = 0, height = 0;
    ClientSize(width, height);
    // These four edges bound the space still free. In a 200 by 100 area, a Top child 20 high and
    // then a Left child 50 wide leave 150 by 80 at (50, 20). List order matters: the earlier child
    // gets the full edge.
    int left = 0, top = 0, right = width, bottom = height;
    for (Control* c : children_) {
        if (!c->Visible)
            continue;
        switch (c->Align) {
        case AlignMode::Top:
            c->Left = left, c->Top = top, c->Width = right - left;
            top += c->Height;
            break;
        case AlignMode::Bottom:
            c->Left = left, c->Top = bottom - c->Height, c->Width = right - left;
            bottom -= c->Height;
            break;
        case AlignMode::Left:
            c->Left = left, c->Top = top, c->Height = bottom - top;
            left += c->Width;
            break;
        case AlignMode::Right:
            c->Left = right - c->Width, c->Top = top, c->Height = bottom - top;
            right -= c->Width;
            break;
        default:
            break;
        }
    }
    // A second pass, because client children take what remains after the docked ones, wherever
    // they stand in the list. Several of them get the same rectangle.
    for (Control* c : children_)
        if (c->Visible && c->Align == AlignMode::Client)
            c->Left = left, c->Top = top, c->Width = right - left, c->Height = bottom - top;
    // Comes last, since a child can lay out its own children only once its size is settled.
    for (Control* c : children_)
        c->Realign();
}

void Control::Describe(PropertyList& out) const
{
    Component::Describe(out);
    auto flag = [](bool b) { return std::string(b ? "True" : "False"); };
    out.emplace_back("Left", std::to_string(Left));
    out.emplace_back("Top", std::to_string(Top));
    out.emplace_back("Width", std::to_string(Width));
    out.emplace_back("Height", std::to_string(Height));
    out.emplace_back("Visible", flag(Visible));
    out.emplace_back("Enabled", flag(Enabled));
    out.emplace_back("Caption", Caption);
    out.emplace_back("Hint", Hint);
    out.emplace_back("TabOrder", std::to_string(TabOrder));
    out.emplace_back("TabStop", flag(TabStop));
    out.emplace_back("Focused", flag(Focused()));
}

}
