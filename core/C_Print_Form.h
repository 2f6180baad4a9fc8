#pragma once

#include "core/C_Global_Form.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

// A print button's run: a second click while one runs is ignored, and the flag
// is cleared also when the run fails.
class ExecucaoProtegida {
public:
    explicit ExecucaoProtegida(platform::ui::Form& Form) : form_(Form) {}
    void Executa(const platform::ui::NotifyEvent& Evento, platform::ui::Component* Sender);
    bool BotaoClicado() const { return clicado_; }

private:
    platform::ui::Form& form_;
    bool clicado_ = false;
};

// The parameter-and-print dialog: preview and print of the descendant's report.
class TF_Print_Form : public TF_Global_Form {
public:
    explicit TF_Print_Form(platform::ui::Component* AOwner, std::string AName = {});

    platform::ui::SpeedButton* B_Visualiza;
    platform::ui::SpeedButton* B_Imprime;
    // The divider before the exit.
    platform::ui::Bevel* Separador1;
    platform::ui::SpeedButton* B_Sair;
    platform::ui::PrintDialog* PrintDialog1;
    platform::ui::PopupMenu* PopupMenu1;
    platform::ui::MenuItem* Visualiza1;
    platform::ui::MenuItem* Imprime1;
    platform::ui::MenuItem* Sair1;

    bool BotaoClicado() const { return execucao_.BotaoClicado(); }

    virtual void FormCreate(platform::ui::Component* Sender);
    virtual void FormShow(platform::ui::Component* Sender);
    virtual void FormKeyPress(platform::ui::Component* Sender, char& Key);
    virtual void B_ConfiguraClick(platform::ui::Component* Sender);

private:
    ExecucaoProtegida execucao_;
    platform::ui::NotifyEvent EventoVisualizaFilho;
    platform::ui::NotifyEvent EventoImprimeFilho;
};
