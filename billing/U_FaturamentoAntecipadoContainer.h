#pragma once

#include "core/C_Form5.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

class TF_Faturamento;

// "Faturamento Antecipado": the invoice issued in advance that bills a container manifest.
class TF_FaturamentoAntecipadoContainer : public TF_Single_Form5 {
public:
    TF_FaturamentoAntecipadoContainer(platform::ui::Component* AOwner, TF_Faturamento& Console,
                                      std::string AName = "F_FaturamentoAntecipadoContainer");

    platform::ui::Label* lblEmpresa;
    platform::ui::Edit* edtEmpresa;
    platform::ui::CheckBox* cbPeriodo;
    platform::ui::DateEdit* edtDataInicial;
    platform::ui::DateEdit* edtDataFinal;
    platform::ui::Label* lblNotaFiscal;
    platform::ui::Edit* edtNotaFiscal;
    platform::ui::SpeedButton* btnPesquisaNota;
    platform::ui::Label* lblDescricaoNota;
    platform::ui::SpeedButton* btnConfirmar;

    double SequencialNotaFiscalAntecipada = 0;

    void FormShow(platform::ui::Component* Sender) override;
    void B_SairClick(platform::ui::Component* Sender) override;
    void cbPeriodoClick(platform::ui::Component* Sender);
    void btnPesquisaNotaClick(platform::ui::Component* Sender);
    void edtNotaFiscalExit(platform::ui::Component* Sender);
    void btnConfirmarClick(platform::ui::Component* Sender);

private:
    TF_Faturamento& console_;
    double Romaneio() const;
    // Loads the candidate by its key, else by the typed number; clears and warns when none.
    void CarregaNota(double Sequencial);
};

namespace U_FaturamentoAntecipadoContainer {
// The candidate invoices of a manifest, as lines, before the caller's own conditions.
std::vector<std::string> SQL_NotasCandidatas();
}
