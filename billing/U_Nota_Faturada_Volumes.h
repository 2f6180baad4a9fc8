#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/ui/DBGrids.h"

// "Alterar Volumes Nota Fiscal Saída": the volumes of the listed notes, typed in the grid
// over the invoiced-notes window's query and saved by the record-edit base.
class TF_Nota_Faturada_Volumes : public TF_DetailGrid2 {
public:
    explicit TF_Nota_Faturada_Volumes(platform::ui::Component* AOwner, std::string AName = "F_Nota_Faturada_Volumes");
    ~TF_Nota_Faturada_Volumes() override;

    platform::ui::DBGrid* DBGrid1;

    void FormShow(platform::ui::Component* Sender) override;
};

extern platform::ui::ComponentRef<TF_Nota_Faturada_Volumes> F_Nota_Faturada_Volumes;
