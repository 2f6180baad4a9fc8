#pragma once

#include "core/C_PesquisaGlobal5Report.h"
#include "core/Q77301_XK50212.h"
#include "core/U_DataModule_Library.h"
#include "hostdb/Fixture.h"
#include "platform/os/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ScriptedDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

// The library started and bound to a fresh host database, as the host leaves it after DBSync.
class CoreTest : public ::testing::Test {
protected:
    explicit CoreTest(const std::string& user = "OPERADOR", const std::string& file = ":memory:") : db(user, file) {}
    // Forms released during the test (also by the members of a derived fixture) are freed, as the
    // host's message loop would, so their names are free for the next test.
    ~CoreTest() override { platform::ui::App().ProcessMessages(); }

    void SetUp() override
    {
        UseRolePassword("ROLEPASSWORDOFTHEDEPLOYMENT01");
        Q77301_XK50212::IniciaBiblioteca();
        Q77301_XK50212::DBSync(nullptr, &db.Session(), nullptr);
    }

    void TearDown() override
    {
        Q77301_XK50212::LibExit();
        if (F_PesquisaGlobal5Report)
            F_PesquisaGlobal5Report->Free();
        platform::os::Settings::SetCurrent(platform::os::Settings(std::vector<std::filesystem::path>{}));
    }

public:
    static void UseRolePassword(const std::string& password)
    {
        const auto file = std::filesystem::temp_directory_path() / "core_tests_settings.ini";
        std::ofstream(file) << "[database]\nrole_password=" << password << "\n";
        platform::os::Settings::SetCurrent(platform::os::Settings({file}));
    }

protected:
    platform::db::Database& Database1() { return DataModule_Library->Database1; }

    hostdb::Fixture db;
};

// For a case that shows nothing: the driver's report is exactly what the case left unused.
inline void ExpectNeverAsked(const platform::ui::ScriptedDriver& driver, const std::string& report)
{
    try {
        driver.Verify();
        ADD_FAILURE() << "nothing was left unused; expected: " << report;
    } catch (const platform::ui::DriverError& e) {
        EXPECT_EQ(e.what(), report);
    }
}

// Every page above the control becomes its page control's active page, outermost first, so that
// the control is on screen.
inline void MostraAbasDe(const platform::ui::Control& control)
{
    std::vector<platform::ui::TabSheet*> abas;
    for (platform::ui::Control* c = control.Parent(); c; c = c->Parent())
        if (auto* aba = dynamic_cast<platform::ui::TabSheet*>(c); aba && aba->PageControl())
            abas.push_back(aba);
    for (auto it = abas.rbegin(); it != abas.rend(); ++it)
        (*it)->PageControl()->SetActivePage(*it);
}
