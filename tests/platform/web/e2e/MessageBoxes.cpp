// A page with one message box of each kind in turn, for the browser test of
// their captions, icons and buttons. Prints the address to open, then the
// answer to each box, and ends after the last.
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/web/WebDriver.h"
#include "platform/web/WebServer.h"

#include <iostream>

using namespace platform::ui;

int main()
{
    App().Title = "Caixas";
    platform::web::WebDriver driver(App());
    platform::web::WebServer server(driver, 0);
    Owned<Form> form(Create<Form>(nullptr, "F_Caixas"));
    form->Caption = "Caixas";
    form->Width = 300;
    form->Height = 100;
    form->Show();
    std::cout << "Open " << server.Address() << std::endl;

    std::cout << MessageDlg("Estoque abaixo do mínimo.", MsgDlgType::Warning, mbOK) << '\n'
              << MessageDlg("Falha na gravação.", MsgDlgType::Error, mbOK) << '\n'
              << MessageDlg("Nota gravada.", MsgDlgType::Information, mbOK) << '\n'
              << MessageDlg("Deseja gravar o registro?", MsgDlgType::Confirmation, mbYesNoCancel) << '\n'
              << MessageBox("Impressora sem papel.", "Erro na impressão", MB_OKCANCEL | MB_ICONERROR) << '\n'
              << MessageDlg("Sem tipo.", MsgDlgType::Custom, mbOK) << std::endl;
    driver.Stop();
    server.Stop();
    return 0;
}
