#pragma once

#include "platform/db/engine/Session.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace hostdb {

// A fresh host database for tests, in memory unless a file is named: a copy of the schema
// image, the packages, and rows inserted by column name.
//   hostdb::Fixture db;
//   db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}});
class Fixture {
public:
    using Row = std::initializer_list<std::pair<const char*, platform::text::Variant>>;

    explicit Fixture(const std::string& user = "TALVO", const std::string& file = ":memory:");

    platform::db::Session& Session() { return *session_; }
    platform::db::Session* operator->() { return session_.get(); }

    // Inserts one row; columns not named take their defaults.
    Fixture& Insert(const std::string& table, Row row);

private:
    std::unique_ptr<platform::db::Session> session_;
};

}
