#include "platform/web/LibraryForms.h"
#include "tests/support/TestPaths.h"

#include "host/HostSession.h"
#include "hostdb/Fixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform::ui;
using talvo::host::LoadedLibrary;

// This test exports its form model to the library as talvo-host does, so the
// library's forms are created on this process's application object.
TEST(LibraryForms, WhatLibExitLeavesOnTheHostsApplicationIsFreedBeforeTheLibraryIsUnloaded)
{
    hostdb::Fixture db("OPERADOR");
    talvo::host::WriteSessionRows(db.Session(), talvo::host::SessionChoice{"srv", "OPERADOR", 1, 1});
    struct Step {
        Step() { talvo::host::SetBeforeUnload([] { platform::web::FreeLibraryForms(App()); }); }
        ~Step() { talvo::host::SetBeforeUnload(nullptr); }
    } step;
    std::vector<std::string> left;
    {
        LoadedLibrary library(talvo::test::PathFromEnvironment("TALVO_LIBRARY_FILE"));
        ASSERT_FALSE(App().Forms().empty()) << "the library keeps a form model of its own";
        library.DBSync(db.Session());
        library.LibExit();
        for (const Form* form : App().Forms())
            left.push_back(form->Name());
    }
    // The application object frees this one, not LibExit.
    EXPECT_THAT(left, ::testing::Contains("F_PesquisaGlobal5Report"));
    EXPECT_TRUE(App().Components().empty());
    EXPECT_TRUE(App().Forms().empty());
}
