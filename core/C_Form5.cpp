/*
 * Repeats the exit button, Esc item and current-form tracking of TF_Single_Form on top of
 * TF_Global_Form5, which is a separate branch of the hierarchy. CriaBotaoSair builds the controls
 * and the constructor binds the events to this class's virtual methods.
 */
#include "core/C_Form5.h"

#include "core/U_TALVO.h"
#include "platform/ui/Application.h"

using namespace platform::ui;

TF_Single_Form5::TF_Single_Form5(Component* AOwner, std::string AName) : TF_Global_Form5(AOwner, std::move(AName))
{
    BorderStyle = platform::ui::BorderStyle::Sizeable;
    BorderIcons = {true, true, false};
    // The form must see a key before the focused control does, or FormKeyPress could not turn
    // Enter into Tab.
    KeyPreview = true;
    const BotaoSair sair = CriaBotaoSair(*this, ToolBar1, "Fechar a tela", "&Sair");
    B_Sair = sair.B_Sair;
    PopupMenu3 = sair.PopupMenu3;
    Sair1 = sair.Sair1;

    B_Sair->OnClick = [this](Component* Sender) { B_SairClick(Sender); };
    Sair1->OnClick = [this](Component* Sender) { Sair1Click(Sender); };
    OnCreate = [this](Component* Sender) { FormCreate(Sender); };
    OnShow = [this](Component* Sender) { FormShow(Sender); };
    OnDestroy = [this](Component* Sender) { FormDestroy(Sender); };
    OnKeyPress = [this](Component* Sender, char& Key) { FormKeyPress(Sender, Key); };
}

void TF_Single_Form5::B_SairClick(Component*)
{
    Close();
}

void TF_Single_Form5::Sair1Click(Component*)
{
    B_Sair->Click();
}

void TF_Single_Form5::FormCreate(Component*)
{
    App().ProcessMessages();
}

void TF_Single_Form5::FormShow(Component*)
{
    // The name stays set until FormDestroy; hiding the form does not clear it here.
    U_TALVO::FormularioAtual = Name();
}

void TF_Single_Form5::FormDestroy(Component*)
{
    U_TALVO::FormularioAtual.clear();
}

void TF_Single_Form5::FormKeyPress(Component*, char& Key)
{
    // The true is what leaves Enter to a memo; TF_Single_Form passes false.
    EnterAsTab(Key, true);
}
