/*
 * Checks how components own, name and free one another, and how references to them are cleared. An
 * owner frees its children and refuses duplicate names, and a parent control frees the controls
 * placed in it. The tests free one side of such a tie and then look at the other: the owner's
 * count, a weak reference, or a log filled by destructors. The last test runs a global form from
 * its creation by the application to a release requested inside a click.
 */
#include "platform/ui/Application.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedDriver.h"
#include "platform/ui/StdCtrls.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Records its own destruction in a shared log.
class Probe : public Component {
public:
    Probe(Component* owner, std::string name, std::vector<std::string>& log)
        : Component(owner, std::move(name)), log_(log) {}
    // Name() can still be read here because the Component base is destroyed after this body.
    ~Probe() override { log_.push_back(Name()); }

private:
    std::vector<std::string>& log_;
};

}

TEST(Component, OwnerFreesWhatItOwnsLastCreatedFirst)
{
    std::vector<std::string> log;
    auto* root = new Component(nullptr, "Root");
    auto* a = new Probe(root, "A", log);
    new Probe(a, "A1", log);
    new Probe(root, "B", log);
    // Lookup ignores case, so "b" finds B, which has index 1 because A was created first.
    EXPECT_EQ(root->FindComponent("b"), root->Components()[1]);
    EXPECT_EQ(root->FindComponent("A1"), nullptr);  // only direct children
    // "a" clashes with "A". The base constructor throws, so ~Probe does not run and the log gains
    // no entry.
    EXPECT_THROW(new Probe(root, "a", log), EInvalidOperation);
    root->Free();
    // A's own destructor runs before it frees what it owns.
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A", "A1"}));
}

TEST(Component, ASecondComponentOfATakenNameGetsTheFirstFreeNumberedName)
{
    Component root(nullptr, "Root");
    EXPECT_EQ(root.FreeName("F_Nota"), "F_Nota");
    new Component(&root, "F_Nota");
    // Taken names are compared without case: f_nota_1 uses up the suffix 1, so the next free one
    // is 2.
    new Component(&root, "f_nota_1");
    EXPECT_EQ(root.FreeName("F_Nota"), "F_Nota_2");
}

// A global form variable must not be cleared by its own start after another
// unit's start set it: the reference is constant-initialised.
constinit ComponentRef<Component> globalFormVariable;

TEST(Component, FreedComponentLeavesItsOwnerAndClearsReferences)
{
    Component root(nullptr, "Root");
    auto* child = new Component(&root, "Child");
    ComponentRef<Component> ref(child);
    ASSERT_TRUE(ref);
    globalFormVariable = child;
    int notices = 0;
    // The lambda refers to link inside link's own initialiser, which works because it runs later,
    // when child is freed.
    ComponentLink<Component> link([&] {
        EXPECT_FALSE(link) << "the notice comes once the reference is null";
        ++notices;
    });
    link = child;
    child->Free();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(globalFormVariable);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(root.ComponentCount(), 0);
}

TEST(Component, ClassTestsTellDerivedFromExact)
{
    Component root;
    auto* edit = new Edit(&root, "Edit1");
    auto* memo = new Memo(&root, "Memo1");
    EXPECT_TRUE(edit->Is<CustomEdit>());
    EXPECT_TRUE(edit->IsExactly<Edit>());
    EXPECT_FALSE(edit->IsExactly<CustomEdit>());
    EXPECT_TRUE(memo->Is<CustomEdit>());
    EXPECT_FALSE(memo->Is<Edit>());
    EXPECT_EQ(memo->ClassName(), "Memo");
}

TEST(Component, ParentFreesItsControlsAndOwnerOrderIsSafe)
{
    // The panel is created first and freed last by the owner, but it frees
    // the edit it contains only once.
    auto* form = new Form(nullptr, "F");
    auto* panel = new Panel(form, "Panel1", form);
    // This edit has no owner, only a parent, so freeing the panel must free it.
    auto* edit = new Edit(nullptr, "Loose", panel);
    ComponentRef<Edit> ref(edit);
    panel->Free();
    EXPECT_FALSE(ref);
    EXPECT_EQ(form->ControlCount(), 0);
    form->Free();
}

class TF_Global : public Form {
public:
    explicit TF_Global(Component* owner) : Form(owner, "F_Global")
    {
        OnCreate = [this](Component*) { log.push_back("create"); };
        OnDestroy = [this](Component*) { log.push_back("destroy " + Name()); };
    }
    std::vector<std::string> log;
};

TEST(Component, GlobalFormReferenceIsSetBeforeCreationAndClearedOnRelease)
{
    ScriptedDriver driver;
    ComponentRef<TF_Global> F_Global;
    std::vector<std::string> log;
    App().CreateForm(F_Global);
    ASSERT_TRUE(F_Global);
    EXPECT_EQ(F_Global->log, std::vector<std::string>{"create"});
    EXPECT_EQ(F_Global->Owner(), &App());

    auto* button = new Button(F_Global.get(), "B_Sair", F_Global.get());
    TF_Global* form = F_Global.get();
    button->OnClick = [form](Component*) { form->Release(); };
    // Replaces the form's own handler, whose log would die with the form; the local log can still
    // be read afterwards.
    form->OnDestroy = [&log](Component* sender) { log.push_back("destroy " + sender->Name()); };
    form->Show();
    button->click();
    // Released once the user action is over.
    EXPECT_FALSE(F_Global);
    EXPECT_EQ(log, std::vector<std::string>{"destroy F_Global"});
    driver.Verify();
}
