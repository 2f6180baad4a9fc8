#pragma once

#include "core/C_Form5.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

// "Selecione o Romaneio": an open manifest of the last 90 days, by sales region or sales team,
// for the manifest window that adds orders to it.
class TF_DigitacaoPedidoSelecionaRomaneio : public TF_Single_Form5 {
public:
    explicit TF_DigitacaoPedidoSelecionaRomaneio(platform::ui::Component* AOwner,
                                                 std::string AName = "F_DigitacaoPedidoSelecionaRomaneio");

    platform::ui::Label* lblRomaneio;
    platform::ui::NumEdit* NumEdit1;
    platform::ui::SpeedButton* SpeedButton1;
    platform::ui::SpeedButton* SpeedButton3;

    std::string vFiltroDigitacaoPedido = "R";
    // True unless "&Ok" picked a manifest: closing by the frame cancels too.
    bool cancela = false;

    void FormShow(platform::ui::Component* Sender) override;
    void B_SairClick(platform::ui::Component* Sender) override;
    void SpeedButton1Click(platform::ui::Component* Sender);
    void SpeedButton3Click(platform::ui::Component* Sender);

    // The open manifests the picker offers (with ApenasUm, only :SEQUENCIAL_ROMANEIO).
    std::vector<std::string> SQL_Romaneios(bool ApenasUm) const;
};
