#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <exception>
#include <string>

// The message form of every error that reaches the application: the user text
// the database gives for it, with the raw text kept for support.
class TF_Erro : public platform::ui::Form {
public:
    explicit TF_Erro(platform::ui::Component* AOwner);

    platform::ui::Image* Image1;
    platform::ui::Image* Image2;
    platform::ui::Memo* Memo1;
    platform::ui::PopupMenu* PopupMenu1;
    platform::ui::MenuItem* Copiarinformaestcnicas1;
    platform::ui::MenuItem* Fechar1;
    platform::ui::SpeedButton* SpeedButton1;

    std::string sMensagemTecnica;

    // The application's exception handler.
    void Translate(platform::ui::Component* Sender, const std::exception& E);
    void SpeedButton1Click(platform::ui::Component* Sender);
    void Copiarinformaestcnicas1Click(platform::ui::Component* Sender);

private:
    void TrataContabilizacaoOnline();
};

extern platform::ui::ComponentRef<TF_Erro> F_Erro;
