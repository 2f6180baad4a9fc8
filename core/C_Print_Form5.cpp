/*
 * Builds the print dialog with preview, print, send and exit buttons and their translated
 * captions. The buttons first call virtual methods; FormCreate then stores whatever handlers
 * preview and print have and routes their clicks through ExecucaoProtegida. Descendants can also
 * show a report in a preview window through Preview.
 */
#include "core/C_Print_Form5.h"

#include "core/U_Preview.h"
#include "platform/ui/Application.h"

using namespace platform::ui;

TF_Print_Form5::TF_Print_Form5(Component* AOwner, std::string AName)
    : TF_Global_Form5(AOwner, std::move(AName)), execucao_(*this)
{
    Caption = "Relatorio";
    KeyPreview = true;
    B_Visualiza = CriaBotaoBarra(*this, ToolBar1, "B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo");
    B_Imprime = CriaBotaoBarra(*this, ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório");
    B_Envia = CriaBotaoBarra(*this, ToolBar1, "B_Envia", "&Envia", "Enviar E-mail");
    B_Sair = CriaBotaoBarra(*this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela");
    PrintDialog1 = new PrintDialog(this, "PrintDialog1");

    // Each list gives the Portuguese, Spanish and English caption, in that order; a new caption
    // has to keep it.
    siLang_F_Print_Form5 = new Translator(this, "siLang_F_Print_Form5");
    siLang_F_Print_Form5->AddCaption(B_Visualiza, {"&Visualiza", "&Visualiza", "&Preview"});
    siLang_F_Print_Form5->AddCaption(B_Imprime, {"&Imprime", "&Imprime", "&Print"});
    siLang_F_Print_Form5->AddCaption(B_Envia, {"&Envia", "&Envia", "&Send"});
    siLang_F_Print_Form5->AddCaption(B_Sair, {"&Sair", "&Salir", "&Exit"});

    // These handlers call virtual methods, so a descendant may override the method or bind another
    // handler; FormCreate picks up either one.
    B_Visualiza->OnClick = [this](Component* Sender) { B_VisualizaClick(Sender); };
    B_Imprime->OnClick = [this](Component* Sender) { B_ImprimeClick(Sender); };
    B_Sair->OnClick = [this](Component* Sender) { B_SairClick(Sender); };
    OnCreate = [this](Component* Sender) { FormCreate(Sender); };
    OnShow = [this](Component* Sender) { FormShow(Sender); };
    OnKeyPress = [this](Component* Sender, char& Key) { FormKeyPress(Sender, Key); };
}

// Runs once the descendant has bound its own handlers to the two buttons.
void TF_Print_Form5::FormCreate(Component*)
{
    App().ProcessMessages();
    // Must run only once, after the handlers are bound. A second pass would store the guarded call
    // as its own target, and the click would stop at the busy flag.
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](Component* Sender) { execucao_.Executa(EventoVisualizaFilho, Sender); };
    B_Imprime->OnClick = [this](Component* Sender) { execucao_.Executa(EventoImprimeFilho, Sender); };
}

void TF_Print_Form5::FormShow(Component*) {}

void TF_Print_Form5::FormKeyPress(Component*, char& Key)
{
    EnterAsTab(Key, true);
}

void TF_Print_Form5::B_ConfiguraClick(Component*)
{
    PrintDialog1->Execute();
}

void TF_Print_Form5::B_VisualizaClick(Component*) {}

void TF_Print_Form5::B_ImprimeClick(Component*) {}

void TF_Print_Form5::B_SairClick(Component*)
{
    Close();
}

// The window is created for each call and held by Owned, so it is released when Execute returns or
// throws. The report is only passed by reference and stays with the caller.
void TF_Print_Form5::Preview(Component*, platform::report::Report& Report)
{
    Owned<TF_Preview> preview(Create<TF_Preview>(this));
    preview->Execute(Report);
}
