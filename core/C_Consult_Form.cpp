/*
 * Adds four toolbar buttons and a print dialog to the base form; ToolBar1 must already exist when
 * the constructor body runs.
 */
#include "core/C_Consult_Form.h"

using namespace platform::ui;

TF_Consult_Form::TF_Consult_Form(Component* AOwner, std::string AName) : TF_Single_Form(AOwner, std::move(AName))
{
    BorderIcons = {true, true, true};
    b_legenda = CriaBotaoBarra(*this, ToolBar1, "b_legenda", "&Legenda", "");
    // Starts hidden, as does b_grafico, so a form that offers a legend or chart has to set Visible
    // itself.
    b_legenda->Visible = false;
    b_grafico = CriaBotaoBarra(*this, ToolBar1, "b_grafico", "&Gráfico", "Exibe gráfico");
    b_grafico->Visible = false;
    b_detalhe = CriaBotaoBarra(*this, ToolBar1, "b_detalhe", "&Detalhes", "Exibe detalhes");
    b_imprime = CriaBotaoBarra(*this, ToolBar1, "b_imprime", "&Imprime", "Imprime os dados");
    PrintDialog1 = new PrintDialog(this, "PrintDialog1");
}
