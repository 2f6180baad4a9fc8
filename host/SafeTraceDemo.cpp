/*
 * Points every integrating company stored under one user at a fake service started in this
 * process, when the build defines TALVO_WITH_FAKE_INTEGRATIONS.
 */
#include "host/SafeTraceDemo.h"

#ifdef TALVO_WITH_FAKE_INTEGRATIONS
#include "tests/integrations/FakeSafeTrace.h"

namespace talvo::host {

std::unique_ptr<integrations::testing::FakeSafeTrace> IniciaSafeTrace(platform::db::Session& session,
                                                                      const std::string& senha)
{
    const auto usuarios = session.Execute("SELECT MIN(TRIM(USUARIO_SAFE_TRACE)) FROM TALVO_VEN.PARAMETROS "
                                          "WHERE INTEGRA_SAFE_TRACE = 1");
    // MIN over no matching rows still returns one row holding null, so the null test is what
    // catches the case.
    if (usuarios.rows.empty() || usuarios.rows[0][0].IsNull())
        return nullptr;
    auto fake = std::make_unique<integrations::testing::FakeSafeTrace>(usuarios.rows[0][0].AsString(), senha);
    // Runs after construction because the address comes from the fake.
    session.Execute("UPDATE TALVO_VEN.PARAMETROS SET URL_SAFE_TRACE = :URL, SENHA_SAFE_TRACE = :SENHA "
                    "WHERE INTEGRA_SAFE_TRACE = 1 AND TRIM(USUARIO_SAFE_TRACE) = :USUARIO",
                    {{"URL", platform::text::Variant(fake->Url())}, {"SENHA", platform::text::Variant(senha)},
                     {"USUARIO", usuarios.rows[0][0]}});
    return fake;
}

}
#endif
