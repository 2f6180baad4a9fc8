// A window whose label a timer rewrites ten times a second, with a pop-up menu on its panel,
// for the browser test of a menu kept open while the window changes. Prints the address to
// open, ends when the window is closed.
#include "ServeForm.h"

#include "platform/ui/Application.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"

#include <string>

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
    return ServeForm(driver, *form);
}
