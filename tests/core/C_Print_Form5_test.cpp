/*
 * Checks that Preview leaves no window behind in the application's form list, first when the
 * report throws and then when the preview is closed normally.
 */
#include "CoreFixture.h"

#include "core/C_Print_Form5.h"
#include "core/U_Preview.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

#include <stdexcept>

using namespace platform::ui;

using PrintForm5Test = CoreTest;

TEST_F(PrintForm5Test, PreviewWindowIsReleasedAlsoWhenTheReportFails)
{
    Owned<TF_Print_Form5> form(Create<TF_Print_Form5>(nullptr));
    platform::report::Report relatorio;
    relatorio.BeforePrint = [](platform::report::Report&) { throw std::runtime_error("sem dados"); };
    ScriptedDriver driver;
    const size_t formularios = App().Forms().size();
    EXPECT_THROW(form->Preview(form.get(), relatorio), std::runtime_error);
    EXPECT_EQ(App().Forms().size(), formularios);

    // Running the same form and report again shows that the failure left both usable; the scripted
    // modal closes itself so that Preview can return.
    relatorio.BeforePrint = nullptr;
    driver.OnModal("TF_Preview", [](Form& preview) { preview.Close(); });
    form->Preview(form.get(), relatorio);
    EXPECT_EQ(App().Forms().size(), formularios);
    driver.Verify();
}
