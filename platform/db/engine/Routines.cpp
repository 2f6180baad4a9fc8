#include "platform/db/engine/Routines.h"

#include "platform/db/engine/Tokenizer.h"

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
    auto found = routines_.find(Upper(name));
    return found == routines_.end() ? nullptr : &found->second;
}

}
