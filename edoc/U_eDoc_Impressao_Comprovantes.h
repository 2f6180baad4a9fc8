#pragma once

#include "core/C_Print_Form5.h"
#include "platform/ui/StdCtrls.h"

// "Impressão Comprovantes": which delivery papers to produce, and whether to show or print them.
class TF_eDoc_Impressao_Comprovantes : public TF_Print_Form5 {
public:
    explicit TF_eDoc_Impressao_Comprovantes(platform::ui::Component* AOwner);

    platform::ui::CheckBox* cbxComprovanteEntrega;
    platform::ui::CheckBox* cbxRelacaoCanhotos;
    // True when the user chose to preview.
    bool vVisualiza = false;

    void FormShow(platform::ui::Component* Sender) override;
    void B_ImprimeClick(platform::ui::Component* Sender);
    void B_VisualizaClick(platform::ui::Component* Sender);

private:
    void Escolhe(bool Visualiza);
};
