#include "hostdb/HostDb.h"

#include "platform/text/Strings.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

Variant FirstValue(Session& session, const std::string& sql, const platform::db::Binds& binds)
{
    const auto result = session.Execute(sql, binds);
    return result.rows.empty() ? Variant::Null() : result.rows[0][0];
}

// One right of the connected user; Null when the user has no row (callers read it with NVL).
Routine Right(const char* function, const char* column)
{
    return Routine{std::string("TALVO.PKG_TALVO.") + function, true, {}, 0,
                   [column](Session& session, std::vector<Variant>&) {
                       return FirstValue(session,
                                         std::string("SELECT ") + column +
                                             " FROM TALVO.USUARIO_DIREITO WHERE USERNAME = USER",
                                         {});
                   }};
}

// "ORA-nnnnn" at the start of the first error of a text, or empty.
std::string ErrorCode(const std::string& text)
{
    const auto at = text.find("ORA-");
    if (at == std::string::npos || at + 9 > text.size())
        return {};
    return text.substr(at, 9);
}

// The message of the first ORA-2xxxx error, up to the next ORA- or the end of its line.
std::string ApplicationMessage(const std::string& text)
{
    const auto at = text.find("ORA-2");
    if (at == std::string::npos || text.size() < at + 11 || text[at + 9] != ':')
        return {};
    std::string message = text.substr(at + 11);
    const auto end = std::min(message.find("ORA-"), message.find('\n'));
    if (end != std::string::npos)
        message = message.substr(0, end);
    return platform::text::Trim(message);
}

// The user text of an error: its ORA-2xxxx message, else the registered text of its
// code, else Null.
Variant UserMessage(Session& session, const std::string& text)
{
    const std::string application = ApplicationMessage(text);
    if (!application.empty())
        return Variant(application);
    const std::string code = ErrorCode(text);
    if (code.empty())
        return Variant::Null();
    return FirstValue(session, "SELECT MENSAGEM FROM TALVO.MENSAGEM_ERRO WHERE CODIGO = :1", {{"", code}});
}

}

// The schema TALVO: NLS settings, company state, rights and error texts.
void RegisterTalvo(Session& session)
{
    auto& routines = session.Routines();
    // The engine's sessions always carry the Brazilian NLS settings the host sets here.
    routines.Register(Routine{"TALVO.SET_NLS_PARAMETERS", false, {}, 0,
                              [](Session&, std::vector<Variant>&) { return Variant::Null(); }});
    routines.Register(Routine{"TALVO.PKG_TALVO.SET_EMPRESA", false, {ParamMode::In}, 1,
                              [](Session& session, std::vector<Variant>& args) {
                                  session.SetCompany(args[0].IsNull() ? Variant::Null() : Variant(args[0].AsInt64()));
                                  return Variant::Null();
                              }});
    routines.Register(Routine{"TALVO.PKG_TALVO.GET_EMPRESA", true, {}, 0,
                              [](Session& session, std::vector<Variant>&) { return session.Company(); }});
    routines.Register(Right("GET_NO_INSERT", "NO_INSERT"));
    routines.Register(Right("GET_NO_UPDATE", "NO_UPDATE"));
    routines.Register(Right("GET_NO_DELETE", "NO_DELETE"));
    // 1 when the company is one the user may see.
    routines.Register(Routine{"TALVO.PERMISSAO_EMPRESA", true, {ParamMode::In}, 1,
                              [](Session& session, std::vector<Variant>& args) {
                                  const auto rows = session.Execute(
                                      "SELECT COUNT(*) FROM TALVO.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :1",
                                      {{"", args[0]}});
                                  return Variant(rows.rows[0][0].AsInt64() > 0 ? 1 : 0);
                              }});
    routines.Register(Routine{"TALVO.PKG_ERRO.MENSAGEM_ERRO", true, {ParamMode::In}, 1,
                              [](Session& session, std::vector<Variant>& args) {
                                  if (args[0].IsNull())
                                      return Variant::Null();
                                  const Variant message = UserMessage(session, args[0].AsString());
                                  return message.IsNull() ? args[0] : message;
                              }});
    routines.Register(Routine{"TALVO.PKG_ERRO.MENSAGEM_PKG", true, {ParamMode::In}, 1,
                              [](Session& session, std::vector<Variant>& args) {
                                  return args[0].IsNull() ? Variant::Null() : UserMessage(session, args[0].AsString());
                              }});
}

}
