#include "platform/db/engine/Routines.h"

#include "platform/db/engine/Tokenizer.h"

#include <algorithm>

namespace platform::db::engine {

void RoutineRegistry::Register(Routine routine)
{
    routine.name = Upper(routine.name);
    if (routine.requiredArgs > routine.params.size())
        routine.requiredArgs = routine.params.size();
    std::string key = routine.name;
    routines_[key] = std::move(routine);
}

const Routine* RoutineRegistry::Find(const std::string& name) const
{
    // Names written in SQL come upper case already: those are looked up as they are, without a copy.
    const bool asWritten = std::none_of(name.begin(), name.end(), [](char c) {
        return c == '@' || (c >= 'a' && c <= 'z') || (static_cast<unsigned char>(c) & 0x80);
    });
    if (asWritten) {
        auto found = routines_.find(name);
        return found == routines_.end() ? nullptr : &found->second;
    }
    // A routine called through a database link is the same routine run on the linked site.
    auto found = routines_.find(Upper(name.substr(0, name.find('@'))));
    return found == routines_.end() ? nullptr : &found->second;
}

}
