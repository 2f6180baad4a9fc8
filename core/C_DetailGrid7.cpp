/*
 * Builds the toolbar and the two popup menus of a record window and passes menu clicks on to the
 * buttons. The code here touches no query: B_NovoClick only runs the window's OnShow handler
 * again, and B_SairClick closes the window.
 */
#include "core/C_DetailGrid7.h"

#include "core/C_Global_Form.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;

namespace {

MenuItem* Item(Form& Form, Menu& Menu, const std::string& Name, const std::string& Caption, const std::string& ShortCut)
{
    auto* item = new MenuItem(&Form, Name);
    item->Caption = Caption;
    // An empty ShortCut, as N1 passes, skips the conversion and leaves the item's default.
    if (!ShortCut.empty())
        item->ShortCut = TextToShortCut(ShortCut);
    Menu.Add(item);
    return item;
}

}

TCF_DetailGrid7::TCF_DetailGrid7(Component* AOwner, std::string AName) : TCF_Global_Form7(AOwner, std::move(AName))
{
    BorderStyle = platform::ui::BorderStyle::Sizeable;
    BorderIcons = {true, true, false};
    B_Novo = CriaBotaoBarra(*this, ToolBar1, "B_Novo", "&Novo", "Gravar e inserir um registro");
    B_Grava = CriaBotaoBarra(*this, ToolBar1, "B_Grava", "&Grava", "Gravar e fechar a tela");
    B_Sair = CriaBotaoBarra(*this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela");

    Detail_PopupMenu = new PopupMenu(this, "Detail_PopupMenu");
    Novo1 = Item(*this, *Detail_PopupMenu, "Novo1", "&Novo", "Insert");
    Grava1 = Item(*this, *Detail_PopupMenu, "Grava1", "&Grava", "Ctrl+S");
    N1 = Item(*this, *Detail_PopupMenu, "N1", "-", "");
    Sair1 = Item(*this, *Detail_PopupMenu, "Sair1", "&Sair", "Ctrl+F4");
    Popup = Detail_PopupMenu;

    Child_PopupMenu = new PopupMenu(this, "Child_PopupMenu");
    Adiciona1 = Item(*this, *Child_PopupMenu, "Adiciona1", "&Adiciona", "Ctrl+Insert");
    Modifica1 = Item(*this, *Child_PopupMenu, "Modifica1", "&Modifica", "Ctrl+Enter");
    Exclui1 = Item(*this, *Child_PopupMenu, "Exclui1", "&Exclui", "Ctrl+Delete");

    B_Novo->OnClick = [this](Component* Sender) { B_NovoClick(Sender); };
    B_Sair->OnClick = [this](Component* Sender) { B_SairClick(Sender); };
    Novo1->OnClick = [this](Component* Sender) { B_Novo2Click(Sender); };
    Grava1->OnClick = [this](Component* Sender) { B_Grava2Click(Sender); };
}

void TCF_DetailGrid7::B_NovoClick(Component*)
{
    // Without an OnShow handler the click does nothing, and calling an empty one would throw. The
    // handler gets the window as its Sender, not the button.
    if (OnShow)
        OnShow(this);
}

void TCF_DetailGrid7::B_SairClick(Component*)
{
    Close();
}

void TCF_DetailGrid7::B_Novo2Click(Component*)
{
    B_Novo->Click();
}

void TCF_DetailGrid7::B_Grava2Click(Component*)
{
    // Click runs whatever handler B_Grava holds, so the button and the menu item go the same way
    // and a change to saving is made in one place.
    B_Grava->Click();
}
