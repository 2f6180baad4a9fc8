#pragma once

#include "core/C_Form5.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"

// The consultation form of the fifth family: search, detail, print and chart
// buttons, and the server-side re-sort on a grid's title click.
class TF_Consult_Form5 : public TF_Single_Form5 {
public:
    explicit TF_Consult_Form5(platform::ui::Component* AOwner, std::string AName = {});

    platform::ui::SpeedButton* B_Localiza;
    platform::ui::SpeedButton* b_detalhe;
    platform::ui::SpeedButton* b_imprime;
    platform::ui::SpeedButton* b_grafico;
    platform::ui::PrintDialog* PrintDialog1;

    virtual void B_LocalizaClick(platform::ui::Component* Sender);
    virtual void CliqueTitulo(platform::ui::DBGrid& Grid, platform::ui::Column& Column);
};

// The line-style re-sort: the ORDER BY marker line and the clause replace the tail
// of the grid's query (a WHERE marker line first when there was no ORDER BY marker).
void OrdenaLinhaClausula(platform::ui::DBGrid& Grid, const platform::ui::Column& Column);
