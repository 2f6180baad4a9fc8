#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>

// "Acompanhamento de Cobrança": one follow-up comment of a receivable title and its next date.
class TF_Acompanhamento_Titulo_Receber : public TF_DetailGrid5 {
public:
    TF_Acompanhamento_Titulo_Receber(platform::ui::Component* AOwner, platform::db::DataSource& Ds_Comentario,
                                     std::string AName = "F_Acompanhamento_Titulo_Receber");
    ~TF_Acompanhamento_Titulo_Receber() override;

    platform::ui::DBMemo* DBRichEdit1;
    platform::ui::CheckBox* CheckBox1;
    platform::ui::DBEdit* DBDateEdit1;

    void FormShow(platform::ui::Component* Sender) override;
    // An unchanged comment is not written again.
    void B_GravaClick(platform::ui::Component* Sender) override;
    void CheckBox1Click(platform::ui::Component* Sender);

private:
    void HabilitaData(bool Habilita);
};
