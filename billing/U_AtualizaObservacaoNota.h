#pragma once

#include "core/C_Filter.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Nota_Faturada;

// "Atualizar Observação das Notas": replaces or extends the body observation of the
// selected notes that are still 'G'.
class TF_AtualizaObservacaoNota : public TFilter {
public:
    TF_AtualizaObservacaoNota(platform::ui::Component* AOwner, TF_Nota_Faturada& Notas,
                              std::string AName = "F_AtualizaObservacaoNota");

    platform::ui::Label* Label1;
    platform::ui::GroupBox* GroupBox1;
    platform::ui::Memo* Memo1;
    platform::ui::RadioButton* rbSobrepor;
    platform::ui::RadioButton* rbAcrescentar;

    void FormShow(platform::ui::Component* Sender);
    void B_OKClick(platform::ui::Component* Sender) override;

private:
    TF_Nota_Faturada& notas_;
};

extern platform::ui::ComponentRef<TF_AtualizaObservacaoNota> F_AtualizaObservacaoNota;
