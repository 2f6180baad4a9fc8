#pragma once

#include "core/C_Filter.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

class TF_Nota_Faturada;

// "Formulário Inicial": the first printed form number, handed back as text in the
// invoiced-notes window's `v_aux` on OK and on Cancel alike.
class TF_Numero_Nota : public TFilter {
public:
    TF_Numero_Nota(platform::ui::Component* AOwner, TF_Nota_Faturada& Notas, std::string AName = "F_Numero_Nota");

    platform::ui::Label* Label1;
    platform::ui::CurrencyEdit* CurrencyEdit1;
    int ok = 0;

    void FormShow(platform::ui::Component* Sender);
    void B_OKClick(platform::ui::Component* Sender) override;
    void B_CancelaClick(platform::ui::Component* Sender) override;

private:
    TF_Nota_Faturada& notas_;
    void DevolveNumero();
};
