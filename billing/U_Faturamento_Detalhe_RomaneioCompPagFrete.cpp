/*
 * Edits one component row of a freight payment through controls bound to the data source passed
 * in, so typed values go straight into the caller's dataset. The constructor binds the type box,
 * value and description and sets the lookup SQL. FormShow then loads the type list, and
 * TipoComponenteChange decides whether the description may be typed, both on show and on a change
 * of type.
 */
#include "billing/U_Faturamento_Detalhe_RomaneioCompPagFrete.h"

#include "billing/U_Faturamento_Detalhe_Romaneio.h"
#include "platform/ui/StdCtrls.h"

using namespace platform::ui;

TF_Faturamento_Detalhe_RomaneioCompPagFrete::TF_Faturamento_Detalhe_RomaneioCompPagFrete(
    Component* AOwner, platform::db::DataSource* Componentes, std::string AName)
    : TF_DetailGrid5(AOwner, std::move(AName))
{
    Caption = "Detalhes Componentes do Pagamento do Frete";
    cbTipoComponente = new DBLookupComboBox(this, "cbTipoComponente", this);
    cbTipoComponente->SetDataSource(Componentes);
    cbTipoComponente->SetDataField("TIPO_COMPONENTE");
    cbTipoComponente->SetListSource(&DS_TipoComponente);
    cbTipoComponente->SetKeyField("CODIGO");
    cbTipoComponente->SetListField("DESCRITIVO");
    DBEditValorComponente = new DBEdit(this, "DBEditValorComponente", this);
    DBEditValorComponente->SetDataSource(Componentes);
    DBEditValorComponente->SetDataField("VALOR_COMPONENTE");
    DBEditDescricao = new DBEdit(this, "DBEditDescricao", this);
    DBEditDescricao->SetDataSource(Componentes);
    DBEditDescricao->SetDataField("DESCRICAO");
    int topo = 40;
    const std::pair<Control*, const char*> rotulos[] = {
        {cbTipoComponente, "Tipo"}, {DBEditValorComponente, "Valor Componente"}, {DBEditDescricao, "Descrição"}};
    for (const auto& [controle, texto] : rotulos)
        U_Faturamento_Detalhe_Romaneio::LinhaRotulada(*this, controle, texto, 140, topo);
    // topo is read after the rows are laid out, so this line has to stay below the loop.
    Height = topo + 60;
    Q_TipoComponente.SQL().Add("SELECT CODIGO, CODIGO || ' - ' || DESCRICAO DESCRITIVO FROM TALVO_FIS.V_TIPO_COMPONENTE_FRETE "
                               "ORDER BY CODIGO");
    cbTipoComponente->OnChange = [this](Component*) { TipoComponenteChange(); };
}

TF_Faturamento_Detalhe_RomaneioCompPagFrete::~TF_Faturamento_Detalhe_RomaneioCompPagFrete() { DestroyComponents(); }

void TF_Faturamento_Detalhe_RomaneioCompPagFrete::FormShow(Component* Sender)
{
    FirstTabField = cbTipoComponente;
    TF_DetailGrid5::FormShow(Sender);
    // Closed before opening, so a form shown again reads the type list afresh.
    Q_TipoComponente.Close();
    Q_TipoComponente.Open();
    // Run once by hand so the description box already fits the type of the row being shown.
    TipoComponenteChange();
}

void TF_Faturamento_Detalhe_RomaneioCompPagFrete::TipoComponenteChange()
{
    auto& tipo = MainTable->FieldByName("TIPO_COMPONENTE");
    // A null type counts as not free, so a new row starts with the description locked until type
    // 99 is chosen.
    const bool livre = !tipo.IsNull() && tipo.AsString() == "99";
    DBEditDescricao->Enabled = livre;
    // In Browse state the field is left alone, so just showing a stored row does not alter it.
    if (!livre && !MainTable->FieldByName("DESCRICAO").IsNull() && MainTable->State() != platform::db::DatasetState::Browse)
        MainTable->FieldByName("DESCRICAO").Clear();
}
