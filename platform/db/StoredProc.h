#pragma once

#include "platform/component/Component.h"
#include "platform/db/Params.h"

#include <string>

namespace platform::db {

// A call of a stored routine of the host database by its qualified name. The
// parameters are given in the routine's order; a Result parameter receives a
// function's value, Output and InputOutput parameters receive what the routine wrote.
class StoredProc : public component::Component {
public:
    explicit StoredProc(std::string name = {}, std::string databaseName = {});
    StoredProc(component::Component* AOwner, std::string name, std::string databaseName = {});

    std::string DatabaseName;
    std::string StoredProcName;

    ParamList& Params() { return params_; }
    Param& ParamByName(const std::string& name) const { return params_.ParamByName(name); }

    void ExecProc();

private:
    ParamList params_;
};

}
