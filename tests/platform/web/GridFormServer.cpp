// Serves the store-distribution window to a browser on 127.0.0.1 for the
// end-to-end test: prints the address, ends when the window is closed.
#include "ServeForm.h"
#include "TF_Distribuicao.h"

#include "platform/ui/Application.h"

using namespace platform::ui;

int main()
{
    platform::web::WebDriver driver(App());
    Owned<TF_Distribuicao> form(Create<TF_Distribuicao>(nullptr));
    return ServeForm(driver, *form);
}
