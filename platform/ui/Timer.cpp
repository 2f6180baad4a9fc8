/*
 * Holds a start time on the application's clock, set again by either setter, from which the time
 * of the next tick is worked out.
 */
#include "platform/ui/Timer.h"

#include "platform/ui/Application.h"

namespace platform::ui {

Timer::Timer(Component* AOwner, std::string AName) : Component(AOwner, std::move(AName))
{
    started_ = App().Clock();
    App().AddTimer(this);
}

Timer::~Timer()
{
    App().RemoveTimer(this);
}

void Timer::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    Restart();
}

void Timer::SetInterval(int milliseconds)
{
    if (milliseconds < 0)
        throw EInvalidOperation("Intervalo de temporizador inválido: " + std::to_string(milliseconds));
    interval_ = milliseconds;
    Restart();
}

void Timer::Restart()
{
    started_ = App().Clock();
}

std::int64_t Timer::DueAt() const
{
    // An interval of 0 or a missing handler stops the timer just as disabling it does.
    if (!enabled_ || interval_ == 0 || !OnTimer)
        return -1;
    return started_ + interval_;
}

}
