#pragma once

#include "platform/ui/Component.h"
#include "platform/ui/Translator.h"

#include <cstdint>
#include <list>

namespace platform::ui {

class Form;
class Timer;
class UiDriver;

using ExceptionEvent = std::function<void(Component* Sender, const std::exception& E)>;

// Screen cursors of the platform.
enum : int { crDefault = 0, crArrow = -2, crHourGlass = -11 };

struct Screen {
    int Width = 1024;
    int Height = 768;
    int Cursor = crDefault;
};

struct Clipboard {
    std::string AsText;
};

// The application object: forms, exception handler, screen, clipboard,
// the virtual clock of the timers, the language dispatcher and the driver.
class Application : public Component {
public:
    Application();
    ~Application() override;

    std::string Title;
    ExceptionEvent OnException;
    ui::Screen Screen;
    ui::Clipboard Clipboard;
    // Every dialog raises an exception with its text instead of asking.
    bool Unattended = false;

    UiDriver& Driver() const;
    void SetDriver(UiDriver* driver) { driver_ = driver; }
    UiDriver* CurrentDriver() const { return driver_; }

    // Creates a global form owned by the application; the reference is set
    // before the form's creation events run, and cleared when it is freed.
    template <class T> void CreateForm(ComponentRef<T>& reference)
    {
        T* form = new T(this);
        reference = form;
        try {
            form->AfterConstruction();
        } catch (...) {
            form->Free();
            throw;
        }
    }

    // A component without owner kept for the life of the program: the application
    // frees it at its own end, last handed first, unless it was freed before.
    void FreeAtEnd(Component* component) { free_at_end_.emplace_back(component); }

    // Live forms in creation order; the active one is the last shown still visible.
    const std::vector<Form*>& Forms() const { return forms_; }
    Form* ActiveForm() const;

    // One user action: a silent abort is dropped, a driver failure goes on
    // to the driver, any other exception goes to the handler.
    void Perform(Component* Sender, const std::function<void()>& action);
    void HandleException(Component* Sender, const std::exception& E);
    // The platform's own box for an exception: its message, with a final
    // period added unless it ends in a period or a character below it.
    void ShowException(const std::exception& E);

    // Frees the forms released since, except those still inside ShowModal.
    void ProcessMessages();

    // The virtual clock in milliseconds; advancing it fires due timers in order.
    std::int64_t Clock() const { return clock_; }
    void AdvanceClock(std::int64_t milliseconds);

    LangDispatcher& Languages() { return languages_; }

private:
    friend class Form;
    friend class Timer;
    void AddForm(Form* form) { forms_.push_back(form); }
    void RemoveForm(Form* form);
    void FormShown(Form* form);
    void FormHidden(Form* form);
    void ReleaseLater(Form* form);
    void AddTimer(Timer* timer) { timers_.push_back(timer); }
    void RemoveTimer(Timer* timer);

    UiDriver* driver_ = nullptr;
    std::list<ComponentRef<Component>> free_at_end_;
    std::vector<Form*> forms_;
    std::vector<Form*> shown_;
    std::vector<Form*> released_;
    std::vector<Timer*> timers_;
    std::int64_t clock_ = 0;
    int action_depth_ = 0;
    LangDispatcher languages_;
};

Application& App();

// Waits on the application's clock (the timers due meanwhile fire); tests see the time pass at once.
void Sleep(std::int64_t Milliseconds);

// The hourglass while a block runs; the previous cursor comes back also on failure.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    int saved_;
};

}
