#pragma once

#include <functional>
#include <utility>

namespace platform::component {

// A function another unit installs, declared where its callers see it. It is constant-initialised
// (empty until installed), so a unit may install it from its own static initialiser whatever the
// order in which units are initialised.
template <class Signature> class Hook;

template <class R, class... Args> class Hook<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    constexpr Hook() = default;
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    // The installed function, to keep and restore.
    Function& Installed()
    {
        if (!function_)
            function_ = new Function();
        return *function_;
    }
    operator Function&() { return Installed(); }

    template <class F> Hook& operator=(F&& Novo)
    {
        Installed() = std::forward<F>(Novo);
        return *this;
    }

    explicit operator bool() const { return function_ && *function_; }

    R operator()(Args... Argumentos) const
    {
        if (!function_)
            throw std::bad_function_call();
        return (*function_)(std::forward<Args>(Argumentos)...);
    }

private:
    Function* function_ = nullptr;  // never freed: installed once, read until the end of the program
};

}
