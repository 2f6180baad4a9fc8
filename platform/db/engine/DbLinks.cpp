// Database links: each link name is another database file of the host's schema,
// attached to the connection the first time a statement names it, so one statement
// and one transaction reach both sites. A site's temporary tables are the session's own
// there: temporary tables of the connection named after the link.

#include "platform/db/engine/SessionImpl.h"
#include "platform/text/Strings.h"

#include <filesystem>
#include <utility>

namespace platform::db::engine {

std::string LinkSchema(const std::string& link)
{
    // The prefix keeps a link's objects apart from the host's own: InstallDictionary leaves out
    // temporary tables whose names begin with it.
    return "LINK$" + link;
}

std::string LinkTemporaryTable(const std::string& link, const std::string& table)
{
    // The result is a single SQLite name with dots in it, such as LINK$FILIAL.TALVO.ITEM, and must
    // be quoted as a whole.
    return LinkSchema(link) + "." + table;
}

void Session::SetDatabaseLinks(DatabaseLinks links)
{
    impl_->links = std::move(links);
}

void Session::Impl::AttachLink(const std::string& link)
{
    if (attached_.contains(link))
        return;
    // Having no file callback counts the same as an unknown link.
    const std::optional<std::string> file = links.file ? links.file(link) : std::nullopt;
    if (!file || file->empty())
        throw OracleError(2019, "connection description for remote database not found (" + link + ")");
    // Opening a session on the missing file creates it. That session ends with this block, before
    // the file is attached.
    if (!std::filesystem::exists(*file)) {
        Session site(*file, session.User(), session.UserId());
        if (links.create)
            links.create(site);
    }
    // SQLite attaches outside transactions only.
    if (SqliteInTransaction())
        throw OracleError(ora::kNotImplemented,
                          "o link de banco de dados " + link +
                              " não pode ser usado pela primeira vez dentro de uma transação aberta: use-o antes da "
                              "primeira alteração ou depois de COMMIT ou ROLLBACK");
    Exec("ATTACH DATABASE " + platform::text::QuotedStr(*file) + " AS \"" + LinkSchema(link) + "\"");
    // Recorded as soon as ATTACH succeeds, since attaching again under the same name would fail.
    attached_.insert(link);
    DropFitTriggers(LinkSchema(link));
    InstallTemporaryTables(link);
}

void Session::Impl::AttachLinksOf(const std::vector<Token>& tokens)
{
    // Inside a transaction AttachLink would throw for a new link, while links attached earlier go
    // on working, so nothing is attempted.
    if (SqliteInTransaction())
        return;
    for (std::size_t k = 0; k + 1 < tokens.size(); ++k)
        if (tokens[k].IsSymbol("@") && tokens[k + 1].kind == TokenKind::Word)
            AttachLink(tokens[k + 1].Name());
}

void Session::Impl::AttachNamedLinks()
{
    if (!links.names)
        return;
    for (const std::string& link : links.names())
        AttachLink(Upper(link));
}

std::string Session::Impl::SiteKey(std::string_view sql) const
{
    // The same SQL on two sites gets two keys; the line break ends the site's name.
    std::string key = "@" + site + "\n";
    key += sql;
    return key;
}

text::Variant Session::Impl::OnSite(const std::string& routine, const std::function<text::Variant()>& body)
{
    const auto at = routine.find('@');
    if (at == std::string::npos)
        return body();
    const std::string link = Upper(routine.substr(at + 1));
    // Attached before site changes, so a failure leaves the current site alone. Restore then puts
    // the old site back even when body throws, which lets calls nest.
    AttachLink(link);
    struct Restore {
        std::string& site;
        std::string saved;
        ~Restore() { site = std::move(saved); }
    } restore{site, std::exchange(site, link)};
    return body();
}

std::string Session::Impl::SequenceKey(const std::string& sequence) const
{
    std::string name = Upper(sequence);
    // A dot after the @ belongs to the link, not to an owner. For user TALVO, "SEQ@FILIAL" becomes
    // "TALVO.SEQ@FILIAL".
    if (name.find('.') == std::string::npos || name.find('.') > name.find('@'))
        name = session.User() + "." + name;
    // A link written in the name wins over the current site.
    if (name.find('@') == std::string::npos && !site.empty())
        name += "@" + site;
    return name;
}

std::pair<std::string, std::string> Session::Impl::SequenceTable(const std::string& key)
{
    const auto at = key.find('@');
    if (at == std::string::npos)
        return {key, "\"ENGINE$SEQUENCE\""};
    // "TALVO.SEQ@FILIAL" splits into the name TALVO.SEQ and the sequence table of schema
    // LINK$FILIAL.
    const std::string link = key.substr(at + 1);
    AttachLink(link);
    return {key.substr(0, at), "\"" + LinkSchema(link) + "\".\"ENGINE$SEQUENCE\""};
}

}
