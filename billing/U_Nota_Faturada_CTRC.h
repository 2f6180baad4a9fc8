/*
 * Declares a two-choice dialog with its own query over a manifest's freight bills; it overrides
 * the base filter's button handler to act on the chosen entry.
 */
#pragma once

#include "core/C_Filter5.h"
#include "platform/db/Query.h"
#include "platform/ui/StdCtrls.h"

class TF_Nota_Faturada;

// "Opções": edit the manifest's freight bills or generate more.
class TF_Nota_Faturada_CTRC : public TFilter5 {
public:
    TF_Nota_Faturada_CTRC(platform::ui::Component* AOwner, TF_Nota_Faturada& Notas,
                          std::string AName = "F_Nota_Faturada_CTRC");
    ~TF_Nota_Faturada_CTRC() override;

    platform::db::Query& Q_FreteCTRC = Own<platform::db::Query>("Q_FreteCTRC", "Data_Base");
    platform::ui::RadioGroup* RadioGroup1;

    void SpeedButton2Click(platform::ui::Component* Sender) override;
    void EditarCTRC(double SequencialRomaneio);

private:
    // Held by reference, so the notes window must outlive this dialog.
    TF_Nota_Faturada& notas_;
};

extern platform::ui::ComponentRef<TF_Nota_Faturada_CTRC> F_Nota_Faturada_CTRC;
