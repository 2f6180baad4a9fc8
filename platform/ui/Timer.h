#pragma once

#include "platform/ui/Component.h"

#include <cstdint>

namespace platform::ui {

// Fires OnTimer each Interval milliseconds of the application's virtual
// clock while enabled; enabling it or changing the interval restarts it.
class Timer : public Component {
public:
    explicit Timer(Component* AOwner, std::string AName = {});
    ~Timer() override;

    NotifyEvent OnTimer;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);

    // The clock time of the next tick, or -1 when the timer is not running.
    std::int64_t DueAt() const;

private:
    friend class Application;
    void Restart();

    bool enabled_ = true;
    int interval_ = 1000;
    std::int64_t started_ = 0;
};

}
