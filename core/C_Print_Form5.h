#pragma once

#include "core/C_Global_Form5.h"
#include "core/C_Print_Form.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Translator.h"

// The parameter-and-print dialog of the fifth family, with the e-mail button and
// the shared preview.
class TF_Print_Form5 : public TF_Global_Form5 {
public:
    explicit TF_Print_Form5(platform::ui::Component* AOwner, std::string AName = {});

    platform::ui::SpeedButton* B_Visualiza;
    platform::ui::SpeedButton* B_Imprime;
    platform::ui::SpeedButton* B_Envia;
    platform::ui::SpeedButton* B_Sair;
    platform::ui::PrintDialog* PrintDialog1;
    platform::ui::Translator* siLang_F_Print_Form5;

    bool BotaoClicado() const { return execucao_.BotaoClicado(); }

    virtual void FormCreate(platform::ui::Component* Sender);
    virtual void FormShow(platform::ui::Component* Sender);
    virtual void FormKeyPress(platform::ui::Component* Sender, char& Key);
    virtual void B_ConfiguraClick(platform::ui::Component* Sender);
    virtual void B_SairClick(platform::ui::Component* Sender);
    // The base's own preview and print do nothing; a descendant gives its own.
    virtual void B_VisualizaClick(platform::ui::Component* Sender);
    virtual void B_ImprimeClick(platform::ui::Component* Sender);
    // Shows the report in a preview window of its own, released afterwards.
    void Preview(platform::ui::Component* Sender, platform::report::Report& Report);

private:
    ExecucaoProtegida execucao_;
    platform::ui::NotifyEvent EventoVisualizaFilho;
    platform::ui::NotifyEvent EventoImprimeFilho;
};
