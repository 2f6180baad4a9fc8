#pragma once

#include "platform/component/Component.h"
#include "platform/db/Dataset.h"
#include "platform/db/StringList.h"

#include <string>
#include <vector>

namespace platform::db {

class Query;

// The statements that write a query's changes: parameters named like a field take
// the new value, "OLD_" and the field name the value before the change. A statement
// that holds only comments accepts the change and writes nothing.
class UpdateSQL : public component::Component {
public:
    explicit UpdateSQL(std::string name = {}) : Component(nullptr, std::move(name)) {}
    UpdateSQL(component::Component* AOwner, std::string name) : Component(AOwner, std::move(name)) {}

    StringList ModifySQL;
    StringList InsertSQL;
    StringList DeleteSQL;
    StringList& SQL(UpdateKind kind);

    // Runs the statement of that kind for one row of dataset on the dataset's database.
    void Apply(Query& dataset, UpdateKind kind, const std::vector<text::Variant>& values,
               const std::vector<text::Variant>& oldValues);
};

}
