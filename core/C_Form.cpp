/*
 * Gives single-purpose forms their exit path and shared key handling. The constructor starts from
 * the toolbar built by TF_Global_Form, adds the button and menu from CriaBotaoSair, then binds the
 * form's events to virtual methods. Showing the form publishes its name in
 * U_TALVO::FormularioAtual, and destroying it clears that name.
 */
#include "core/C_Form.h"

#include "core/U_TALVO.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;

BotaoSair CriaBotaoSair(Form& Form, Control* ToolBar, const std::string& Hint, const std::string& CaptionSair1)
{
    BotaoSair sair{};
    sair.B_Sair = CriaBotaoBarra(Form, ToolBar, "B_Sair", "&Sair", Hint);
    sair.PopupMenu3 = new PopupMenu(&Form, "PopupMenu3");
    sair.Sair1 = new MenuItem(&Form, "Sair1");
    sair.Sair1->Caption = CaptionSair1;
    sair.Sair1->ShortCut = MakeShortCut(VK_ESCAPE, ssNone);
    sair.PopupMenu3->Add(sair.Sair1);
    // Hung on the form, so that Esc belongs to the whole form and not to one control.
    Form.Popup = sair.PopupMenu3;
    return sair;
}

TF_Single_Form::TF_Single_Form(Component* AOwner, std::string AName) : TF_Global_Form(AOwner, std::move(AName))
{
    BorderStyle = platform::ui::BorderStyle::Sizeable;
    BorderIcons = {true, true, false};
    KeyPreview = true;
    const BotaoSair sair = CriaBotaoSair(*this, ToolBar1, "Cerra la pantalla", "&Salir");
    B_Sair = sair.B_Sair;
    PopupMenu3 = sair.PopupMenu3;
    Sair1 = sair.Sair1;

    // Each lambda calls a virtual method on this, so an override in a derived form is reached
    // without binding the event again.
    B_Sair->OnClick = [this](Component* Sender) { B_SairClick(Sender); };
    Sair1->OnClick = [this](Component* Sender) { Sair1Click(Sender); };
    OnCreate = [this](Component* Sender) { FormCreate(Sender); };
    OnShow = [this](Component* Sender) { FormShow(Sender); };
    OnDestroy = [this](Component* Sender) { FormDestroy(Sender); };
    OnKeyPress = [this](Component* Sender, char& Key) { FormKeyPress(Sender, Key); };
}

void TF_Single_Form::Sair1Click(Component*)
{
    // Goes through the button, so Esc runs whatever handler B_Sair holds at that moment.
    B_Sair->Click();
}

void TF_Single_Form::FormCreate(Component*)
{
    App().ProcessMessages();
}

void TF_Single_Form::FormShow(Component*)
{
    U_TALVO::FormularioAtual = Name();
}

void TF_Single_Form::FormDestroy(Component*)
{
    U_TALVO::FormularioAtual.clear();
}

void TF_Single_Form::FormKeyPress(Component*, char& Key)
{
    EnterAsTab(Key, false);
}
