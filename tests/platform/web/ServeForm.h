#pragma once
// Serves a window to a browser on 127.0.0.1 for the end-to-end tests: prints the
// address to open, ends when the window is closed.
#include "platform/ui/Form.h"
#include "platform/web/WebDriver.h"
#include "platform/web/WebServer.h"

#include <iostream>

inline int ServeForm(platform::web::WebDriver& driver, platform::ui::Form& form)
{
    form.OnClose = [&driver](platform::ui::Component*, platform::ui::CloseAction&) { driver.Stop(); };
    form.Show();
    platform::web::WebServer server(driver, 0);
    std::cout << "Open " << server.Address() << " in the browser" << std::endl;
    try {
        driver.Run();
    } catch (const platform::ui::DriverError& e) {
        if (!driver.Stopped()) {
            std::cerr << e.what() << '\n';
            return 1;
        }
    }
    server.Stop();
    return 0;
}
