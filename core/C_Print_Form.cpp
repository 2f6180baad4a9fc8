/*
 * Builds the common frame of a print dialog and keeps its preview and print buttons from running
 * twice at once. A descendant binds its handlers to the two buttons; FormCreate stores them and
 * puts a guarded call in their place. The menu items press the buttons and so pass through the
 * same guard.
 */
#include "core/C_Print_Form.h"

#include "core/U_TALVO.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;

// The focus is dropped even for an ignored click, so a control being edited loses it before the
// report's handler runs. One flag serves both buttons: while a preview runs, a click on print is
// ignored as well.
void ExecucaoProtegida::Executa(const NotifyEvent& Evento, Component* Sender)
{
    form_.SetActiveControl(nullptr);
    if (clicado_)
        return;
    clicado_ = true;
    // Clears the flag on each way out, exceptions included; otherwise both buttons would stay dead
    // after one failure.
    struct Libera {
        bool& clicado;
        ~Libera() { clicado = false; }
    } libera{clicado_};
    if (Evento)
        Evento(Sender);
}

namespace {

MenuItem* ItemMenu(Form& Form, PopupMenu& Menu, const std::string& Name, const std::string& Caption,
                   const std::string& ShortCut)
{
    auto* item = new MenuItem(&Form, Name);
    item->Caption = Caption;
    item->ShortCut = TextToShortCut(ShortCut);
    Menu.Add(item);
    return item;
}

}

TF_Print_Form::TF_Print_Form(Component* AOwner, std::string AName)
    : TF_Global_Form(AOwner, std::move(AName)), execucao_(*this)
{
    Caption = "Relatorio";
    KeyPreview = true;
    B_Visualiza = CriaBotaoBarra(*this, ToolBar1, "B_Visualiza", "&Visualiza", "Exibe o relatório no vídeo");
    B_Imprime = CriaBotaoBarra(*this, ToolBar1, "B_Imprime", "&Imprime", "Imprime o relatório");
    Separador1 = new Bevel(this, "Separador1", ToolBar1);
    Separador1->Width = 4;
    B_Sair = CriaBotaoBarra(*this, ToolBar1, "B_Sair", "&Sair", "Fecha a tela");
    PrintDialog1 = new PrintDialog(this, "PrintDialog1");
    PopupMenu1 = new PopupMenu(this, "PopupMenu1");
    Visualiza1 = ItemMenu(*this, *PopupMenu1, "Visualiza1", "&Visualiza", "Ctrl+L");
    Imprime1 = ItemMenu(*this, *PopupMenu1, "Imprime1", "&Imprime", "Ctrl+P");
    Sair1 = ItemMenu(*this, *PopupMenu1, "Sair1", "&Sair", "Esc");
    Popup = PopupMenu1;

    // The menu items have no handlers of their own: they run the buttons'.
    Visualiza1->OnClick = [this](Component*) { B_Visualiza->Click(); };
    Imprime1->OnClick = [this](Component*) { B_Imprime->Click(); };
    Sair1->OnClick = [this](Component*) { B_Sair->Click(); };
    B_Sair->OnClick = [this](Component* Sender) { B_SairClick(Sender); };
    OnCreate = [this](Component* Sender) { FormCreate(Sender); };
    OnShow = [this](Component* Sender) { FormShow(Sender); };
    OnKeyPress = [this](Component* Sender, char& Key) { FormKeyPress(Sender, Key); };
}

// Runs once the descendant has bound its own handlers to the two buttons.
void TF_Print_Form::FormCreate(Component*)
{
    App().ProcessMessages();
    // Must run only once: a second pass would store the guarded call itself, which would then find
    // the flag set and do nothing. A button without a handler leaves an empty event, which Executa
    // skips.
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](Component* Sender) { execucao_.Executa(EventoVisualizaFilho, Sender); };
    B_Imprime->OnClick = [this](Component* Sender) { execucao_.Executa(EventoImprimeFilho, Sender); };
}

// Asked again at each showing, under the form's own name. A disabled preview or print button
// belongs to a form without the print permission.
void TF_Print_Form::FormShow(Component*)
{
    const bool permite = U_TALVO::PermiteAcao("print", Name());
    B_Visualiza->Enabled = permite;
    B_Imprime->Enabled = permite;
}

void TF_Print_Form::FormKeyPress(Component*, char& Key)
{
    EnterAsTab(Key, false);
}

void TF_Print_Form::B_ConfiguraClick(Component*)
{
    PrintDialog1->Execute();
}
