#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo {

inline constexpr const char* kImpostoNaoPermitido =
    "Atenção! Este tipo de imposto não é permitido para esta operação de entrada! Verifique o cadastro de Tipo Imposto!";
inline constexpr const char* kRetencaoNaoLocalizada = "Atenção! Código Retenção não localizado. Por favor verifique.";
inline constexpr const char* kRetencaoNaoPermitida =
    "Atenção! Este tipo de retenção não é permitido para este imposto! Verifique o cadastro de Tipo Imposto!";

}

// "Detalhes Imposto": one row of the purchase invoice's other taxes and withholdings.
class TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo : public TF_DetailGrid2 {
public:
    // Tributacao: the header's other-tax grid; Nota: the invoice.
    TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo(platform::ui::Component* AOwner,
                                                  platform::db::DataSource& Tributacao, platform::db::Dataset& Nota);
    ~TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo() override;

    platform::ui::DBEdit* edtImposto;
    platform::ui::SpeedButton* b_imposto;
    platform::ui::DBText* txtNomeImposto;
    platform::ui::Panel* PanelCodigoRetencao;
    platform::ui::DBEdit* edtCodigoRetencao;
    platform::ui::SpeedButton* b_codigo_retencao;
    platform::ui::DBText* txtDescricaoRetencao;
    platform::ui::DBEdit* edtBaseCalculo;
    platform::ui::DBEdit* edtAliquota;
    platform::ui::DBEdit* edtImpostoCreditado;
    platform::ui::DBCheckBox* chkLiberado;

    // The base and rate at showing or after the last exit, and as just left.
    double baseCalculo_Old = 0, baseCalculo_New = 0, aliquota_Old = 0, aliquota_New = 0;

    void FormShow(platform::ui::Component* Sender) override;
    void b_impostoClick(platform::ui::Component* Sender);
    // The tax's name, its category restriction, its fixed rate and whether it asks for a withholding code.
    void edtImpostoExit(platform::ui::Component* Sender);
    void b_codigo_retencaoClick(platform::ui::Component* Sender);
    void edtCodigoRetencaoExit(platform::ui::Component* Sender);
    void edtBaseCalculoExit(platform::ui::Component* Sender);
    void edtAliquotaExit(platform::ui::Component* Sender);
    // Ticked: the value is typed; clear: it follows the rate and base.
    void chkLiberadoClick(platform::ui::Component* Sender);

private:
    bool Bloqueada() const;
    int CodigoPais() const;
    // The entry taxes of the invoice's country with the tab's exclusions.
    std::string ImpostosDeEntrada(const std::string& Colunas) const;
    // Whether the tax of alias T is among those limited to the invoice's entry category.
    std::string CategoriaDaNota() const;
    void CalculaValor();
    void SaiDeValor(double& Old, double& New, const char* Campo);
    void Foca(platform::ui::Control* Controle);

    platform::db::Dataset& Nota_;
};

extern platform::ui::ComponentRef<TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo>
    F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo;
