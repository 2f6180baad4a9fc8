#pragma once

#include "billing/U_Faturamento_Faturar.h"
#include "core/C_Form5.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <vector>

// "Verificação de Pesos": the weighing against the loads of its manifests, and the
// supervisor's release of a divergence.
class TF_VerificaPeso : public TF_Single_Form5 {
public:
    explicit TF_VerificaPeso(platform::ui::Component* AOwner);

    // The billing run's weighing datasets, set before the show: the weighing with the
    // manifest to bill, all manifests of the weighing, and the fleet-type limits.
    platform::db::Dataset* Q_Pesagem = nullptr;
    platform::db::Dataset* Q_PesoRomaneios = nullptr;
    platform::db::Dataset* Q_LimitesFrota = nullptr;
    U_Faturamento::LimitesPeso limitesParametros;
    double codigoEmpresa = 0;
    double diferenca = 0;

    platform::ui::SpeedButton* B_LiberarDivergencia;
    platform::ui::GroupBox* gbPesagem;
    platform::ui::GroupBox* gbRomaneio;
    platform::ui::GroupBox* gbMesmaPesagem;
    platform::ui::GroupBox* gbDiferenca;
    platform::ui::Label* lblDiferenca;
    platform::ui::GroupBox* gbDiferencaLocal;
    platform::ui::Label* lblCaixaria;
    platform::ui::Label* lblTendal;
    platform::ui::Label* lblTotal;

    void FormShow(platform::ui::Component* Sender) override;
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action);
    void B_LiberarDivergenciaClick(platform::ui::Component* Sender);

private:
    struct Campo {
        platform::ui::Label* label;
        platform::db::Dataset* TF_VerificaPeso::*dataset;
        const char* campo;
    };
    std::vector<Campo> campos_;

    // The window's measures in pixels: the groups stacked below the tool bar, one line a field.
    static constexpr int kLargura = 560, kMargem = 8, kBorda = 16, kTopoGrupos = 48, kRodape = 40;
    static constexpr int kTopoLinhas = 20, kAlturaLinha = 20, kLarguraTitulo = 160, kLarguraLinha = 500;

    static void EmpilhaLinha(platform::ui::GroupBox& Grupo, platform::ui::Label& Primeiro,
                             platform::ui::Label* Valor = nullptr);
    void MostraCampos();
    bool UsuarioLiberaDivergencia(const std::string& usuario);
};
