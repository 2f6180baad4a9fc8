// A window whose label a timer rewrites ten times a second, with a pop-up menu on its panel,
// for the browser test of a menu kept open while the window changes. Prints the address to
// open, ends when the window is closed.
#include "platform/ui/Application.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"
#include "platform/web/WebDriver.h"
#include "platform/web/WebServer.h"

#include <iostream>

using namespace platform::ui;

int main()
{
    platform::web::WebDriver driver(App());
    Owned<Form> form(Create<Form>(nullptr, "F_Menu"));
    form->Caption = "Menu";
    form->Width = 300;
    form->Height = 200;
    auto* painel = new Panel(form.get(), "Panel1", form.get());
    painel->Left = 10;
    painel->Top = 10;
    painel->Width = 200;
    painel->Height = 100;
    auto* tique = new Label(form.get(), "lblTique", form.get());
    tique->Top = 120;
    auto* escolha = new Label(form.get(), "lblEscolha", form.get());
    escolha->Top = 140;
    auto* menu = new PopupMenu(form.get(), "PopupMenu1");
    auto* imprime = new MenuItem(form.get(), "Imprime1");
    imprime->Caption = "Imprime";
    imprime->OnClick = [escolha](Component*) { escolha->Caption = "Escolhido: Imprime"; };
    menu->Add(imprime);
    painel->Popup = menu;
    auto* timer = new Timer(form.get(), "Timer1");
    timer->SetInterval(100);
    int tiques = 0;
    timer->OnTimer = [tique, &tiques](Component*) { tique->Caption = "Tique " + std::to_string(++tiques); };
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
