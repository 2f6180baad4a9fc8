#include "platform/db/engine/SessionImpl.h"

namespace platform::db::engine {

namespace {

// A read-only connection on the bytes of a database file, without copying them.
class ImageConnection {
public:
    explicit ImageConnection(std::string_view image)
    {
        int rc = sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK) {
            // Read-only: SQLite never writes into the buffer it is handed.
            auto* bytes = reinterpret_cast<unsigned char*>(const_cast<char*>(image.data()));
            const auto size = static_cast<sqlite3_int64>(image.size());
            rc = sqlite3_deserialize(db_, "main", bytes, size, size, SQLITE_DESERIALIZE_READONLY);
        }
        if (rc != SQLITE_OK) {
            const OracleError error = TranslateSqliteError(db_, rc);
            sqlite3_close(db_);
            throw error;
        }
    }
    ~ImageConnection() { sqlite3_close(db_); }
    ImageConnection(const ImageConnection&) = delete;
    ImageConnection& operator=(const ImageConnection&) = delete;

    sqlite3* Handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

std::string TemporaryTableName(const std::string& name)
{
    std::string quoted = "temp.\"";
    for (char c : name)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

}

void Session::LoadImage(std::string_view image)
{
    if (explicitTransaction_ || sqlite3_get_autocommit(db_) == 0)
        throw OracleError(ora::kNotImplemented, "unimplemented feature: loading a database image inside an open transaction");
    const ImageConnection source(image);
    // The temporary tables of the database being replaced go with it; the image's take their place.
    std::vector<std::string> temporary;
    Prepared& list = impl_->Prepare("SELECT NAME FROM \"ENGINE$TEMPORARY\"");
    impl_->Run(list, Positionally({}),
               [&](const std::vector<Column>&, const std::vector<text::Variant>& row) {
                   if (!row.empty())
                       temporary.push_back(row[0].AsString());
               });
    impl_->ClearCache();
    // One write transaction: a copy that fails leaves the database as it was.
    sqlite3_backup* backup = sqlite3_backup_init(db_, "main", source.Handle(), "main");
    if (!backup)
        throw TranslateSqliteError(db_, sqlite3_errcode(db_));
    const int step = sqlite3_backup_step(backup, -1);
    // The copy's failure is the destination connection's error once the backup is finished.
    const int finish = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE || finish != SQLITE_OK)
        throw TranslateSqliteError(db_, finish != SQLITE_OK ? finish : step);
    for (const std::string& name : temporary)
        impl_->Exec("DROP TABLE IF EXISTS " + TemporaryTableName(name));
    impl_->InstallTemporaryTables();
}

}
