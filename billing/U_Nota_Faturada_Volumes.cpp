/*
 * Shows the invoiced notes in a grid for typing their volumes. It has no query of its own: the
 * grid sits on the owner window's data source, so what is typed lands in that window's dataset.
 * The constructor does the layout, and FormShow names the grid as first field before handing over
 * to the base.
 */
#include "billing/U_Nota_Faturada_Volumes.h"

#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_nota_faturada.h"

using namespace platform::ui;

platform::ui::ComponentRef<TF_Nota_Faturada_Volumes> F_Nota_Faturada_Volumes;

TF_Nota_Faturada_Volumes::TF_Nota_Faturada_Volumes(Component* AOwner, std::string AName)
    : TF_DetailGrid2(AOwner, std::move(AName))
{
    Caption = "Alterar Volumes Nota Fiscal Saída";
    B_Novo->Visible = false;
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->TabStop = true;
    DBGrid1->Columns = {{"NUMERO_PEDIDO", "No. Pedido", 64, TextAlign::Left, true, true},
                        {"NOTA_SAIDA", "No. Nota", 64, TextAlign::Left, true, true},
                        {"RAZAO_SOCIAL", "Razão Social Cliente", 200, TextAlign::Left, true, true},
                        {"QUANTIDADE_VOLUMES", "Volume", 64}};
    Width = 480;
    Height = 320;
    U_DistribuicaoZidovuve::Posiciona(DBGrid1, 4, 44, 456, 230);
    // An owner of another class leaves the grid without a data source.
    if (auto* notas = dynamic_cast<TF_Nota_Faturada*>(AOwner))
        DBGrid1->SetDataSource(&notas->DS_Nota_Fiscal);
}

TF_Nota_Faturada_Volumes::~TF_Nota_Faturada_Volumes() { DestroyComponents(); }

void TF_Nota_Faturada_Volumes::FormShow(Component* Sender)
{
    FirstTabField = DBGrid1;
    TF_DetailGrid2::FormShow(Sender);
}
