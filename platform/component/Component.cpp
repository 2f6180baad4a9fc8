/*
 * Keeps a tree of named objects in which an owner deletes what it owns, and keeps outside
 * references from dangling. Each object lists its children and the references aimed at it, and
 * Reset keeps that second list in step with a reference's target. Free runs the destruction event,
 * nulls the references and deletes the object; the destructor then frees the remaining children
 * through the same Free.
 */
#include "platform/component/Component.h"

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <strings.h>

namespace platform::component {

Component::Component(Component* AOwner, std::string AName) : owner_(AOwner)
{
    // Checked before joining the owner's list, so a duplicate name throws without leaving a
    // half-built object there.
    SetName(std::move(AName));
    if (owner_)
        owner_->owned_.push_back(this);
}

Component::~Component()
{
    ClearReferences();
    DestroyComponents();
    if (owner_) {
        auto& list = owner_->owned_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void Component::SetName(std::string AName)
{
    if (!AName.empty() && owner_) {
        Component* other = owner_->FindComponent(AName);
        if (other && other != this)
            throw EInvalidOperation("Já existe um componente chamado " + AName);
    }
    name_ = std::move(AName);
}

std::string Component::FreeName(const std::string& AName) const
{
    std::string name = AName;
    for (int n = 1; FindComponent(name); ++n)
        name = AName + "_" + std::to_string(n);
    return name;
}

Component* Component::FindComponent(const std::string& AName) const
{
    if (AName.empty())
        return nullptr;
    for (Component* c : owned_)
        if (strcasecmp(c->name_.c_str(), AName.c_str()) == 0)
            return c;
    return nullptr;
}

std::string Component::ClassName() const
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string full = status == 0 && demangled ? demangled : typeid(*this).name();
    std::free(demangled);
    auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

void Component::Free()
{
    // A handler run by BeforeDestruction or ClearReferences may call Free again; the flag keeps
    // the object from being deleted twice.
    if (freeing_)
        return;
    freeing_ = true;
    BeforeDestruction();
    ClearReferences();
    delete this;
}

void Component::DestroyComponents()
{
    while (!owned_.empty()) {
        Component* last = owned_.back();
        // Taken off the list and detached before Free, so the child's destructor does not search
        // this list.
        owned_.pop_back();
        last->owner_ = nullptr;
        last->Free();
    }
}

void Component::ClearReferences()
{
    while (!refs_.empty()) {
        ComponentRefBase* ref = refs_.back();
        refs_.pop_back();
        // Nulled before the notice, so a handler that resets the reference does not reach back
        // into this object.
        ref->target_ = nullptr;
        ref->Freed();
    }
}

void Component::Describe(PropertyList& out) const
{
    out.emplace_back("Name", name_);
    out.emplace_back("ClassName", ClassName());
    out.emplace_back("Tag", std::to_string(Tag));
}

void ComponentRefBase::Reset(Component* target)
{
    if (target_) {
        auto& refs = target_->refs_;
        refs.erase(std::remove(refs.begin(), refs.end(), this), refs.end());
    }
    target_ = target;
    if (target_)
        target_->refs_.push_back(this);
}

}
