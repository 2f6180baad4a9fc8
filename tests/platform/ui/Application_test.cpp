/*
 * Runs the application object with a scripted driver in place of the user: it answers expected
 * message boxes and moves the clock by hand. The tests follow errors from clicks and timers to the
 * handler or a message box, then cover timers, languages, the cursor and the freeing of
 * components. App() is shared by the tests, so handlers and the active language are put back
 * before a test ends. Expectations must be queued before the action that opens the box, and Verify
 * comes last.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ScriptedDriver.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Translator.h"

#include <gtest/gtest.h>

using namespace platform::ui;

TEST(Application, SilentAbortIsSwallowedAndOtherErrorsReachTheHandler)
{
    ScriptedDriver driver;
    std::vector<std::string> handled;
    // The handler captures a local by reference, so it has to be cleared before the test returns,
    // or a later error would write to a vector that is gone.
    App().OnException = [&](Component* sender, const std::exception& e) {
        handled.push_back(sender->Name() + ": " + e.what());
    };
    Owned<Form> f(Create<Form>(nullptr, "F"));
    // The form is the owner and frees the button, so nothing here deletes it.
    auto* refuse = new Button(f.get(), "B_Recusa", f.get());
    auto* fail = new Button(f.get(), "B_Falha", f.get());
    refuse->OnClick = [](Component*) {
        ShowMessage("Informe um Cliente !");
        Abort();
    };
    fail->OnClick = [](Component*) { throw std::runtime_error("ORA-00001: unique constraint violated"); };
    driver.ExpectMessage(MsgDlgType::Custom, "Informe um Cliente !", mrOk);
    f->Show();
    refuse->click();
    fail->click();
    App().OnException = nullptr;
    // Only the second click is logged: the Abort after the message ends the first one without
    // reaching the handler.
    EXPECT_EQ(handled, std::vector<std::string>{"B_Falha: ORA-00001: unique constraint violated"});
    driver.Verify();
}

TEST(Application, WithoutHandlerTheErrorIsShownWithAFinalPeriod)
{
    ScriptedDriver driver;
    App().Title = "Talvo";
    struct Case {
        const char* message;
        const char* shown;
    };
    // A period is added unless the text already ends in one or in an exclamation mark. A question
    // mark does not count, hence "Falhou?.".
    const Case cases[] = {{"Falhou", "Falhou."}, {"Falhou.", "Falhou."}, {"Falhou!", "Falhou!"}, {"Falhou?", "Falhou?."}};
    for (const auto& c : cases) {
        driver.ExpectMessage(MsgDlgType::Error, c.shown, mrOk);
        // Perform keeps the exception to itself once the box is answered, so the loop goes on. No
        // handler is set here, which is what leads to the box.
        App().Perform(&App(), [&] { throw std::runtime_error(c.message); });
    }
    driver.Verify();
    EXPECT_EQ(driver.TranscriptLines().front(), "Error | Talvo | Falhou. | OK | OK");
}

TEST(Application, DriverFailureIsNeverHandledAsAUserError)
{
    ScriptedDriver driver;
    bool handled = false;
    App().OnException = [&](Component*, const std::exception&) { handled = true; };
    // An unexpected box raises DriverError, and Perform lets it through. If it went to the handler
    // like a user error, a script that no longer fits the program could pass unnoticed.
    EXPECT_THROW(App().Perform(&App(), [] { ShowMessage("Ninguém espera"); }), DriverError);
    App().OnException = nullptr;
    EXPECT_FALSE(handled);
    // Verify reports the failure again, so it still counts when the first exception was caught on
    // the way.
    EXPECT_THROW(driver.Verify(), DriverError);
}

TEST(Application, TimerFiresOnlyWhenTheClockHasAdvancedItsInterval)
{
    ScriptedDriver driver;
    Owned<Form> f(Create<Form>(nullptr, "F"));
    auto* timer = new Timer(f.get(), "Timer1");
    std::vector<std::int64_t> ticks;
    timer->OnTimer = [&](Component*) { ticks.push_back(App().Clock()); };
    timer->SetInterval(60000);
    // Times are taken relative to this start, as the shared clock need not stand at zero.
    std::int64_t start = App().Clock();
    driver.Advance(59999);
    EXPECT_TRUE(ticks.empty());
    driver.Advance(1);
    // Inside the tick the clock shows the moment the timer was due.
    EXPECT_EQ(ticks, std::vector<std::int64_t>{start + 60000});
    // Two intervals in one step give two ticks, not one for the whole step.
    driver.Advance(120000);
    EXPECT_EQ(ticks.size(), 3u);
    // Disabled it is silent; enabling again restarts the interval.
    timer->SetEnabled(false);
    driver.Advance(60000);
    EXPECT_EQ(ticks.size(), 3u);
    // Moves the clock half an interval off the old beat. A timer that kept that beat would fire
    // 30000 after being enabled, not 60000.
    driver.Advance(30000);
    timer->SetEnabled(true);
    driver.Advance(59999);
    EXPECT_EQ(ticks.size(), 3u);
    driver.Advance(1);
    EXPECT_EQ(ticks.size(), 4u);
}

TEST(Application, TimerErrorsGoToTheHandlerAndTimersFireInDueOrder)
{
    ScriptedDriver driver;
    std::vector<std::string> log;
    App().OnException = [&](Component* sender, const std::exception& e) { log.push_back(sender->Name() + " " + e.what()); };
    Owned<Form> f(Create<Form>(nullptr, "F"));
    auto* slow = new Timer(f.get(), "Slow");
    auto* fast = new Timer(f.get(), "Fast");
    slow->SetInterval(300);
    fast->SetInterval(200);
    slow->OnTimer = [&](Component*) { log.push_back("slow"); };
    fast->OnTimer = [&](Component*) {
        log.push_back("fast");
        throw std::runtime_error("falhou");
    };
    // Fast is due at 200, 400 and 600, slow at 300 and 600. At 600 both are due and slow comes
    // first. A throwing timer goes on running: fast fires again after each error, and its error is
    // logged before the next timer fires.
    driver.Advance(600);
    App().OnException = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"fast", "Fast falhou", "slow", "fast", "Fast falhou", "slow", "fast",
                                             "Fast falhou"}));
}

TEST(Application, LanguageSwitchChangesTranslatedCaptionsAndTexts)
{
    ScriptedDriver driver;
    Owned<Form> f(Create<Form>(nullptr, "F_DetailGrid5"));
    auto* B_Novo = new SpeedButton(f.get(), "B_Novo", f.get());
    auto* Novo1 = new MenuItem(f.get(), "Novo1");
    auto* lang = new Translator(f.get(), "siLang_F_DetailGrid5");
    // Texts stand in language order, counted from 1, and the active one is put into the caption at
    // once.
    lang->AddCaption(B_Novo, {"&Novo", "&Nuevo", "&New"});
    lang->AddCaption(Novo1, {"&Novo", "", "&New"});
    lang->AddString("IDS_0", {"Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"});
    EXPECT_EQ(B_Novo->Caption, "&Novo");
    App().Languages().SetActiveLanguage(3);
    EXPECT_EQ(B_Novo->Caption, "&New");
    EXPECT_EQ(lang->GetText("IDS_0"), "Do you delete record?");
    App().Languages().SetActiveLanguage(2);
    EXPECT_EQ(B_Novo->Caption, "&Nuevo");
    EXPECT_EQ(Novo1->Caption, "&Novo");  // no Spanish text: the first language's
    // A translator made while a language is active applies it at once.
    auto* late = new Translator(f.get(), "late");
    auto* B_Sair = new SpeedButton(f.get(), "B_Sair", f.get());
    late->AddCaption(B_Sair, {"&Sair", "&Salir", "&Exit"});
    EXPECT_EQ(B_Sair->Caption, "&Salir");
    // Goes back to the first language, which the shared application would otherwise carry into
    // later tests.
    App().Languages().SetActiveLanguage(1);
    EXPECT_EQ(B_Sair->Caption, "&Sair");
    EXPECT_THROW(App().Languages().SetActiveLanguage(4), EInvalidOperation);
    // An unknown key throws, so a missing text is not shown as an empty one.
    EXPECT_THROW(lang->GetText("IDS_9"), EInvalidOperation);
}

TEST(Application, WaitCursorComesBackAfterAFailure)
{
    App().Screen.Cursor = crDefault;
    try {
        // The guard sets the hourglass when made and restores the cursor when destroyed, so
        // leaving the block by an exception restores it too.
        WaitCursor wait;
        EXPECT_EQ(App().Screen.Cursor, crHourGlass);
        throw std::runtime_error("reopen failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(App().Screen.Cursor, crDefault);
}

TEST(Application, ComponentsKeptForTheProgramAreFreedAtItsEndLastHandedFirstAndOnlyOnce)
{
    // Logs its name on destruction. The list is only referenced, so it must outlive the
    // application that frees these objects.
    struct Kept : Component {
        Kept(std::string name, std::vector<std::string>& freed) : Component(nullptr, std::move(name)), freed_(freed) {}
        ~Kept() override { freed_.push_back(Name()); }
        std::vector<std::string>& freed_;
    };
    std::vector<std::string> freed;
    {
        // A separate application in a block of its own, so that its end can be watched from within
        // the test.
        Application application;
        auto* first = new Kept("Primeiro", freed);
        auto* second = new Kept("Segundo", freed);
        auto* third = new Kept("Terceiro", freed);
        for (Component* c : std::initializer_list<Component*>{first, second, third})
            application.FreeAtEnd(c);
        // Freeing a component early must also take it off the application's list, or the end of
        // the block would delete it a second time.
        second->Free();
        EXPECT_EQ(freed, std::vector<std::string>{"Segundo"});
    }
    EXPECT_EQ(freed, (std::vector<std::string>{"Segundo", "Terceiro", "Primeiro"}));
}
