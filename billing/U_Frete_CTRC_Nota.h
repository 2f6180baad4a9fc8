/*
 * Declares the form that edits one transported invoice: its controls, the handlers for showing,
 * closing and field events, and the insert and post hooks of its dataset, with the detail window
 * it belongs to held by reference.
 */
#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

class TF_Fretes_CTRC_Detalhe;

// "Frete CTRC - Notas Fiscais Transportadas": one invoice a bill carries, on the detail's notes query.
class TF_Frete_CTRC_Nota : public TF_DetailGrid2 {
public:
    TF_Frete_CTRC_Nota(platform::ui::Component* AOwner, TF_Fretes_CTRC_Detalhe& Detalhe,
                       std::string AName = "F_Frete_CTRC_Nota");
    ~TF_Frete_CTRC_Nota() override;

    platform::ui::RadioGroup* rgModelo;
    platform::ui::DBCheckBox* cbPropria;
    platform::ui::DBEdit* edNotaSaida;
    platform::ui::SpeedButton* sbPesquisaNota;
    platform::ui::Label* lblChaveAcesso;
    platform::ui::DBEdit* edChaveAcesso;
    platform::ui::GroupBox* gbModelo1A;
    std::vector<platform::ui::DBEdit*> CamposModelo1A;

    void FormShow(platform::ui::Component* Sender) override;
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action) override;
    void LimparCampos();
    void AplicaModelo();
    void NotaSaidaExit();
    void PesquisaNotaClick();

    void Q_FreteCTRCNotaAfterInsert(platform::db::Dataset& DataSet);
    void Q_FreteCTRCNotaBeforePost(platform::db::Dataset& DataSet);

private:
    // Const only for the form itself: the dataset it hands out can still be edited through the
    // reference.
    platform::db::Dataset& N() const;
    // Bound once in the constructor and impossible to reseat, so the detail window must outlive
    // this form.
    TF_Fretes_CTRC_Detalhe& detalhe_;
    bool sincronizando_ = false;
};
