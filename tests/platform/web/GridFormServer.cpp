// Serves the store-distribution window to a browser on 127.0.0.1 for the
// end-to-end test: prints the address, ends when the window is closed.
#include "TF_Distribuicao.h"

#include "platform/ui/Application.h"
#include "platform/web/WebDriver.h"
#include "platform/web/WebServer.h"

#include <iostream>

using namespace platform::ui;

int main()
{
    platform::web::WebDriver driver(App());
    Owned<TF_Distribuicao> form(Create<TF_Distribuicao>(nullptr));
    form->OnClose = [&driver](Component*, CloseAction&) { driver.Stop(); };
    form->Show();
    platform::web::WebServer server(driver, 0);
    std::cout << "Open " << server.Address() << " in the browser" << std::endl;
    try {
        driver.Run();
    } catch (const DriverError& e) {
        if (!driver.Stopped()) {
            std::cerr << e.what() << '\n';
            return 1;
        }
    }
    server.Stop();
    return 0;
}
