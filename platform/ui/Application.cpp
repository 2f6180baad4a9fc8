/*
 * Keeps the program's forms and timers in lists of plain pointers, runs user actions in a common
 * frame and advances a virtual clock. Perform sorts the exceptions of an action and, once the
 * outermost one ends, has ProcessMessages free the forms queued by ReleaseLater. Timer handlers
 * fired by AdvanceClock go through the same frame.
 */
#include "platform/ui/Application.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

#include <algorithm>

namespace platform::ui {

namespace {

template <class T> void Erase(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}

Application::Application() : Component(nullptr, "Application") {}

Application::~Application()
{
    for (auto kept = free_at_end_.rbegin(); kept != free_at_end_.rend(); ++kept)
        if (*kept)
            kept->get()->Free();
    // Done in the body, while the lists and other members still exist; they are destroyed only
    // after it ends.
    DestroyComponents();
}

Application& App()
{
    static Application application;
    return application;
}

UiDriver& Application::Driver() const
{
    if (!driver_)
        throw DriverError("Nenhuma interface com o usuário está instalada");
    return *driver_;
}

Form* Application::ActiveForm() const
{
    return shown_.empty() ? nullptr : shown_.back();
}

void Application::RemoveForm(Form* form)
{
    // Leaves all three lists, so that none keeps a pointer to a form that is gone.
    Erase(forms_, form);
    Erase(shown_, form);
    Erase(released_, form);
    if (driver_)
        driver_->FormDestroyed(*form);
}

void Application::FormShown(Form* form)
{
    // Removing first means a form shown again moves to the top instead of appearing twice.
    Erase(shown_, form);
    shown_.push_back(form);
    if (driver_)
        driver_->FormShown(*form);
}

void Application::FormHidden(Form* form)
{
    // Must be read before the form leaves the list. Hiding a form below the top activates nothing.
    bool was_top = ActiveForm() == form;
    Erase(shown_, form);
    if (driver_)
        driver_->FormHidden(*form);
    if (was_top)
        if (Form* top = ActiveForm())
            top->Activate();
}

void Application::ReleaseLater(Form* form)
{
    if (std::find(released_.begin(), released_.end(), form) == released_.end())
        released_.push_back(form);
}

void Application::ProcessMessages()
{
    for (size_t i = 0; i < released_.size();) {
        Form* form = released_[i];
        if (form->Modal()) {
            ++i;
            continue;
        }
        // Taken off the queue before being freed. Freeing may change the queue, so the scan starts
        // over from the front.
        released_.erase(released_.begin() + static_cast<long>(i));
        form->Free();
        i = 0;
    }
}

void Application::Perform(Component* Sender, const std::function<void()>& action)
{
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    };
    {
        Depth depth(action_depth_);
        try {
            action();
        } catch (const EAbort&) {
        } catch (const DriverError&) {
            throw;
        } catch (const std::exception& e) {
            HandleException(Sender, e);
        }
    }
    // The inner block has closed, so the depth is already lowered. A nested action skips this, and
    // a form it released outlives the outer handler still running.
    if (action_depth_ == 0)
        ProcessMessages();
}

void Application::HandleException(Component* Sender, const std::exception& E)
{
    if (dynamic_cast<const EAbort*>(&E))
        return;
    if (OnException)
        OnException(Sender, E);
    else
        ShowException(E);
}

void Application::ShowException(const std::exception& E)
{
    std::string message = E.what();
    // The cast matters for accented endings, whose UTF-8 bytes would be negative as signed char
    // and so count as below the period.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    MessageBox(message, Title, MB_OK | MB_ICONERROR);
}

void Application::RemoveTimer(Timer* timer)
{
    Erase(timers_, timer);
}

void Sleep(std::int64_t Milliseconds)
{
    App().AdvanceClock(Milliseconds);
}

void Application::AdvanceClock(std::int64_t milliseconds)
{
    if (milliseconds < 0)
        throw EInvalidOperation("O relógio não anda para trás");
    const std::int64_t target = clock_ + milliseconds;
    // The timers are scanned anew each round, since a handler may add or remove some. With timers
    // due at 100 and 250 and a target of 300, the clock stops at 100, at 250 and ends at 300.
    // Equal times fire in registration order.
    for (;;) {
        Timer* next = nullptr;
        for (Timer* t : timers_) {
            std::int64_t due = t->DueAt();
            if (due >= 0 && due <= target && (!next || due < next->DueAt()))
                next = t;
        }
        if (!next)
            break;
        clock_ = next->DueAt();
        next->started_ = clock_;
        Perform(next, [next] { next->OnTimer(next); });
    }
    // A timer's handler may itself have waited past the target.
    clock_ = std::max(clock_, target);
}

WaitCursor::WaitCursor() : saved_(App().Screen.Cursor)
{
    App().Screen.Cursor = crHourGlass;
}

WaitCursor::~WaitCursor()
{
    App().Screen.Cursor = saved_;
}

}
