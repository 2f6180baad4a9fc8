/*
 * Shows the Multi CT-e items of one romaneio in a grid. The constructor binds the grid to the
 * query through the data source and writes the SQL, but FormShow runs it, so FSequencialRomaneio
 * must be set before the form is shown.
 */
#include "billing/U_MultiCTe.h"

using namespace platform::ui;

ComponentRef<TF_MultiCTe> F_MultiCTe;

TF_MultiCTe::TF_MultiCTe(Component* AOwner, std::string AName) : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Integração Multi CTe";
    Width = 700;
    Height = 360;
    Position = FormPosition::ScreenCenter;
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->Align = AlignMode::Client;
    DBGrid1->SetDataSource(&DS_ItensMultiCTe);
    DBGrid1->Columns = {{"ID_ITEM_MULTICTE", "Item"},
                        {"SEQUENCIAL_ROMANEIO", "Romaneio"},
                        {"DESCRICAO_INTEGRADO", "Integração"},
                        {"CHAVE_ACESSO_CTE", "Chave de Acesso CT-e", 300},
                        {"SITUACAO_CTE", "Situação"}};
    // A null INTEGRADO counts as 0 and reads "Pendente"; every other value reads "Integrado".
    for (const char* linha : {
             "SELECT M.ID_ITEM_MULTICTE, M.SEQUENCIAL_ROMANEIO, M.CHAVE_ACESSO_CTE, M.SITUACAO_CTE, ",
             "       DECODE(NVL(M.INTEGRADO, 0), 0, 'Pendente', 'Integrado') DESCRICAO_INTEGRADO ",
             "  FROM TALVO_VEN.ITEM_MULTICTE M ",
             " WHERE M.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ",
             " ORDER BY M.ID_ITEM_MULTICTE ",
         })
        Q_ItensMultiCTe.SQL().Add(linha);
}

void TF_MultiCTe::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // Closed first so that showing the form again reruns the search with the current romaneio.
    Q_ItensMultiCTe.Close();
    Q_ItensMultiCTe.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(FSequencialRomaneio);
    Q_ItensMultiCTe.Open();
}
