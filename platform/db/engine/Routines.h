#pragma once

#include "platform/text/Variant.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::db::engine {

class Session;

enum class ParamMode { In, Out, InOut };

// A stored function or procedure of the host database, written in C++.
// The body receives the arguments in order (an omitted trailing argument is
// Null); it writes OUT and IN OUT arguments in place and returns the function's
// result (Null for a procedure).
struct Routine {
    using Body = std::function<text::Variant(Session& session, std::vector<text::Variant>& args)>;

    std::string name;  // qualified, in capitals: "TALVO.PKG_TALVO.GET_NO_INSERT"
    bool isFunction = true;
    std::vector<ParamMode> params;  // one per parameter
    std::size_t requiredArgs = 0;   // the rest have defaults (passed as Null)
    Body body;

    // A function that returns rows, read as TABLE(name(...)) in a FROM clause:
    // its columns ("NAME", "NUMBER(10)") and the body giving the rows.
    struct RowColumn {
        std::string name;
        std::string declaredType;
    };
    using RowsBody = std::function<std::vector<std::vector<text::Variant>>(Session& session,
                                                                          std::vector<text::Variant>& args)>;
    std::vector<RowColumn> rowColumns = {};
    RowsBody rows = nullptr;
};

class RoutineRegistry {
public:
    void Register(Routine routine);
    // The routine of a qualified name in any case, or nullptr.
    const Routine* Find(const std::string& name) const;
    bool Contains(const std::string& upperName) const { return routines_.contains(upperName); }

private:
    std::unordered_map<std::string, Routine> routines_;
};

}
