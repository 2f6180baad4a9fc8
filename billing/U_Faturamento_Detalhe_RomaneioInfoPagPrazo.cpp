/*
 * Edits one instalment row, its due date and value, through two edits bound to the data source
 * passed in, with no checks of its own.
 */
#include "billing/U_Faturamento_Detalhe_RomaneioInfoPagPrazo.h"

#include "billing/U_Faturamento_Detalhe_Romaneio.h"
#include "platform/ui/StdCtrls.h"

using namespace platform::ui;

TF_Faturamento_Detalhe_RomaneioInfoPagPrazo::TF_Faturamento_Detalhe_RomaneioInfoPagPrazo(
    Component* AOwner, platform::db::DataSource* Parcelas, std::string AName)
    : TF_DetailGrid5(AOwner, std::move(AName))
{
    Caption = "Detalhes Informações do Pagamento a Prazo";
    DBEditVencimento = new DBEdit(this, "DBEditVencimento", this);
    DBEditVencimento->SetDataSource(Parcelas);
    DBEditVencimento->SetDataField("DATA_VENCIMENTO");
    DBEditValorParcela = new DBEdit(this, "DBEditValorParcela", this);
    DBEditValorParcela->SetDataSource(Parcelas);
    DBEditValorParcela->SetDataField("VALOR_PARCELA");
    int topo = 40;
    const std::pair<Control*, const char*> rotulos[] = {{DBEditVencimento, "Vencimento"},
                                                        {DBEditValorParcela, "Valor Parcela"}};
    for (const auto& [controle, texto] : rotulos)
        U_Faturamento_Detalhe_Romaneio::LinhaRotulada(*this, controle, texto, 140, topo);
    // Taken from topo after the loop has placed the rows, so it cannot move above it.
    Height = topo + 60;
}

// Runs before the base destructor, while this form is still a complete object.
TF_Faturamento_Detalhe_RomaneioInfoPagPrazo::~TF_Faturamento_Detalhe_RomaneioInfoPagPrazo() { DestroyComponents(); }

void TF_Faturamento_Detalhe_RomaneioInfoPagPrazo::FormShow(Component* Sender)
{
    // Makes the due date the first tab field before the base FormShow runs.
    FirstTabField = DBEditVencimento;
    TF_DetailGrid5::FormShow(Sender);
}
