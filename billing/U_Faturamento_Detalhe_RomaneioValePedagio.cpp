/*
 * Builds and fills the dialog that edits one toll voucher. The constructor lays out four edits and
 * two lookup combos, binds them to the caller's data source, so edits go straight to its current
 * record, and gives the two list queries their SQL without opening them. The lists are opened only
 * in FormShow, so a combo has nothing to offer until the form is shown.
 */
#include "billing/U_Faturamento_Detalhe_RomaneioValePedagio.h"

#include "billing/U_Faturamento_Detalhe_Romaneio.h"
#include "platform/ui/StdCtrls.h"

using namespace platform::ui;

namespace {

// Ends in FROM so that a view name can be appended. The text joins code and description, so code 1
// with description X is listed as "1 - X".
const char* const kListaCodigos = "SELECT CODIGO, CODIGO || ' - ' || DESCRICAO DESCRICAO FROM ";

}

TF_Faturamento_Detalhe_RomaneioValePedagio::TF_Faturamento_Detalhe_RomaneioValePedagio(
    Component* AOwner, platform::db::DataSource* Vales, std::string AName)
    : TF_DetailGrid5(AOwner, std::move(AName))
{
    Caption = "Detalhes CT-e Vale Pedagio";
    int topo = 40;
    auto rotulo = [&](const char* Texto, Control* Controle) {
        U_Faturamento_Detalhe_Romaneio::LinhaRotulada(*this, Controle, Texto, 190, topo);
    };
    auto campo = [&](const char* Nome, const char* Campo, const char* Texto) {
        auto* edit = new DBEdit(this, Nome, this);
        edit->SetDataSource(Vales);
        edit->SetDataField(Campo);
        rotulo(Texto, edit);
        return edit;
    };
    // The record stores CODIGO while the user sees DESCRICAO, so both names must stay in the list
    // SELECT.
    auto combo = [&](const char* Nome, const char* Campo, const char* Texto, platform::db::DataSource& Lista) {
        auto* c = new DBLookupComboBox(this, Nome, this);
        c->SetDataSource(Vales);
        c->SetDataField(Campo);
        c->SetListSource(&Lista);
        c->SetKeyField("CODIGO");
        c->SetListField("DESCRICAO");
        rotulo(Texto, c);
        return c;
    };
    DBEditFornecedorCnpj = campo("DBEditFornecedorCnpj", "FORNECEDOR_CNPJ", "CNPJ Fornecedor");
    DBEditNumComprovante = campo("DBEditNumComprovante", "NUM_COMPROVANTE", "Número Comprovante");
    DBEditResponsavelCnpj = campo("DBEditResponsavelCnpj", "RESPONSAVEL_CNPJ", "CNPJ Responsável Pagamento");
    DBEditValor = campo("DBEditValor", "VALOR", "Valor Vale Pedágio");
    cbTipo = combo("cbTipo", "TIPO", "Tipo", DS_TipoValePedagio);
    cbCombinacaoVeicular = combo("cbCombinacaoVeicular", "COMBINACAO_VEICULAR", "Combinação Veicular", DS_CombinacaoVeicular);
    Q_TipoValePedagio.SQL().Add(std::string(kListaCodigos) + "TALVO_FIS.V_TIPO_VALE_PEDAGIO");
    Q_CombinacaoVeicular.SQL().Add(std::string(kListaCodigos) + "TALVO_FIS.V_COMBINACAO_VEICULAR");
    // Read after the last row is placed, since rotulo hands topo to each row by reference.
    Height = topo + 60;
    Width = 520;
}

TF_Faturamento_Detalhe_RomaneioValePedagio::~TF_Faturamento_Detalhe_RomaneioValePedagio() { DestroyComponents(); }

void TF_Faturamento_Detalhe_RomaneioValePedagio::FormShow(Component* Sender)
{
    // Set before the base handler runs, so that it already finds the field.
    FirstTabField = DBEditFornecedorCnpj;
    TF_DetailGrid5::FormShow(Sender);
    // Closing first makes Open read the views again at each showing.
    for (platform::db::Query* lista : {&Q_TipoValePedagio, &Q_CombinacaoVeicular}) {
        lista->Close();
        lista->Open();
    }
}
