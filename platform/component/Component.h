#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform::component {

// A call the component model refuses (focusing a disabled control, a
// duplicate name, a modal show of a visible form).
class EInvalidOperation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// (Name, value) pairs through which a driver reads a component's state.
using PropertyList = std::vector<std::pair<std::string, std::string>>;

class ComponentRefBase;

// A named node of the ownership tree: an owner frees what it owns, last
// created first. Datasets, data sources and controls alike are components.
class Component {
public:
    explicit Component(Component* AOwner = nullptr, std::string AName = {});
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string AName);

    Component* Owner() const { return owner_; }
    const std::vector<Component*>& Components() const { return owned_; }
    int ComponentCount() const { return static_cast<int>(owned_.size()); }

    // Direct owned component by name, compared without regard to case.
    Component* FindComponent(const std::string& AName) const;
    // AName when no owned component holds it, else the first free AName_1, AName_2, ...
    // (the name a second form of the same class gets).
    std::string FreeName(const std::string& AName) const;

    // The class's own name without namespaces ("Edit", "TF_Faturamento").
    std::string ClassName() const;

    // "Is or derives from" and "exactly this class".
    template <class T> bool Is() const { return dynamic_cast<const T*>(this) != nullptr; }
    template <class T> bool IsExactly() const { return typeid(*this) == typeid(T); }

    int Tag = 0;

    // Runs the destruction events while the whole object still exists,
    // then deletes it. Owners free what they own this way.
    void Free();

    // Called by Create<T>() once the most derived constructor is done.
    virtual void AfterConstruction() {}

    virtual void Describe(PropertyList& out) const;

protected:
    // Creates a component this one owns and names, for members held by
    // reference ("Query& Q_Nota = Own<Query>("Q_Nota", "Data_Base");").
    template <class T, class... Args> T& Own(Args&&... args);

    virtual void BeforeDestruction() {}
    // Frees every owned component, last created first. Derived destructors
    // call it first so that owned components go while their owner is whole.
    void DestroyComponents();

private:
    friend class ComponentRefBase;
    void ClearReferences();

    Component* owner_ = nullptr;
    std::string name_;
    std::vector<Component*> owned_;
    std::vector<ComponentRefBase*> refs_;
    bool freeing_ = false;
};

// Creates a component and runs its creation events, as the platform's
// constructors did after loading the form; frees it again when they fail.
template <class T, class... Args> T* Create(Args&&... args)
{
    T* made = new T(std::forward<Args>(args)...);
    try {
        made->AfterConstruction();
    } catch (...) {
        made->Free();
        throw;
    }
    return made;
}

template <class T, class... Args> T& Component::Own(Args&&... args)
{
    return *Create<T>(this, std::forward<Args>(args)...);
}

// A reference that becomes null when its component is freed (the global form
// variables). Constant-initialised, so a global reference set while another
// unit's statics start is not cleared by its own start.
class ComponentRefBase {
public:
    constexpr ComponentRefBase() = default;
    ComponentRefBase(const ComponentRefBase&) = delete;
    ComponentRefBase& operator=(const ComponentRefBase&) = delete;
    virtual ~ComponentRefBase() { Reset(nullptr); }

protected:
    void Reset(Component* target);
    // The free notification: runs once the reference is null.
    virtual void Freed() {}
    Component* target_ = nullptr;

private:
    friend class Component;
};

template <class T> class ComponentRef : public ComponentRefBase {
public:
    constexpr ComponentRef() = default;
    explicit ComponentRef(T* target) { Reset(target); }
    ComponentRef& operator=(T* target) { Reset(target); return *this; }
    T* get() const { return static_cast<T*>(target_); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return target_ != nullptr; }
};

// A reference whose holder hears when its component is freed (a control's data
// source): the notice runs once the reference is null and must not reach the
// freed component.
template <class T> class ComponentLink : public ComponentRef<T> {
public:
    explicit ComponentLink(std::function<void()> onFreed) : on_freed_(std::move(onFreed)) {}
    using ComponentRef<T>::operator=;

protected:
    void Freed() override
    {
        // A copy: the holder may let its reference go while it hears the notice.
        const std::function<void()> notify = on_freed_;
        notify();
    }

private:
    std::function<void()> on_freed_;
};

// Frees the component on scope exit, also after an error (the
// create / show modal / release pattern).
struct FreeComponent {
    void operator()(Component* c) const { if (c) c->Free(); }
};

template <class T> using Owned = std::unique_ptr<T, FreeComponent>;

}
