/*
 * Lists the orders of a manifest and of its child manifests and sends an expedited order back to
 * expedition. The constructor builds the grid and the query text and ties the query's events to
 * the return button. The parameter SEQUENCIAL_ROMANEIO must be filled before Q_Pedidos is opened.
 * Opening or scrolling the list decides whether the button is enabled, and its click changes the
 * order in the database and reads the list again.
 */
#include "billing/U_Faturamento_Detalhe.h"

#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Dataset;

ComponentRef<TF_Faturamento_Detalhe> F_Faturamento_Detalhe;

TF_Faturamento_Detalhe::TF_Faturamento_Detalhe(Component* AOwner, std::string AName)
    : TF_Single_Form(AOwner, std::move(AName))
{
    Caption = "Detalhe do Romaneio";
    Width = 900;
    Height = 480;
    Position = FormPosition::ScreenCenter;
    b_voltar_expedicao =
        CriaBotaoBarra(*this, ToolBar1, "b_voltar_expedicao", "&Voltar para Expedição", "Continuar Expedição", 150);
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->Align = AlignMode::Client;
    DBGrid1->SetDataSource(&DS_Pedidos);
    DBGrid1->Columns = {{"SEQUENCIAL_ROMANEIO", "Romaneio"},  {"SEQUENCIAL_PEDIDO", "Número Pedido"},
                        {"ORDEM_CARREGAMENTO", "Sequência"},  {"DATA_PEDIDO", "Data Emissão"},
                        {"DATA_CHEGADA", "Data Chegada"},     {"CODIGO_CLIENTE", "Cliente"},
                        {"RAZAO_SOCIAL", "Razão Social", 200}, {"CODIGO_REPRESENTANTE", "Agente"},
                        {"RAZAO_SOCIAL_AGENTE", "Razão Social", 200}, {"DESCRICAO_SITUACAO", "Situação"}};
    // A child manifest is found through its master: with manifest 10, which has no master, and 11
    // whose master is 10, the parameter 10 lists the orders of both. The (+) joins keep an order
    // that has no matching customer or agent.
    for (const char* linha : {
             "SELECT P.SEQUENCIAL_ROMANEIO, P.SEQUENCIAL_PEDIDO, P.ORDEM_CARREGAMENTO, P.DATA_EMISSAO DATA_PEDIDO, P.DATA_CHEGADA, ",
             "       P.CODIGO_CLIENTE, C.RAZAO_SOCIAL, P.CODIGO_REPRESENTANTE, A.RAZAO_SOCIAL RAZAO_SOCIAL_AGENTE, ",
             "       P.SITUACAO, P.EXPEDIDO, ",
             "       DECODE(P.SITUACAO, 'A', 'ABERTO', 'E', 'EXPEDIDO', 'F', 'FATURADO', 'CA', 'CANCELADO') DESCRICAO_SITUACAO ",
             "  FROM TALVO_VEN.PEDIDO P, TALVO_VEN.ROMANEIO R, TALVO_VEN.ENTIDADE C, TALVO_FIN.REPRESENTANTE A ",
             " WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO ",
             "   AND NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO) = :SEQUENCIAL_ROMANEIO ",
             "   AND C.CODIGO_CLIENTE (+) = P.CODIGO_CLIENTE ",
             "   AND A.CODIGO_REPRESENTANTE (+) = P.CODIGO_REPRESENTANTE ",
             " ORDER BY P.ORDEM_CARREGAMENTO, P.SEQUENCIAL_ROMANEIO, P.SEQUENCIAL_PEDIDO ",
         })
        Q_Pedidos.SQL().Add(linha);
    Q_Pedidos.AfterScroll = [this](Dataset& D) { Q_PedidosAfterScroll(D); };
    Q_Pedidos.AfterOpen = [this](Dataset& D) { Q_PedidosAfterScroll(D); };
    b_voltar_expedicao->OnClick = [this](Component* Sender) { b_voltar_expedicaoClick(Sender); };
}

void TF_Faturamento_Detalhe::FormShow(Component* Sender)
{
    TF_Single_Form::FormShow(Sender);
    v_forma_faturamento = U_TALVO::LeConfiguracao("forma_faturamento").AsString();
    b_voltar_expedicao->Visible = v_forma_faturamento == "P";
    // A query opened before the form is shown has its button state worked out again here.
    if (Q_Pedidos.Active())
        Q_PedidosAfterScroll(Q_Pedidos);
}

void TF_Faturamento_Detalhe::Q_PedidosAfterScroll(Dataset& DataSet)
{
    b_voltar_expedicao->Enabled = !DataSet.IsEmpty() && DataSet.FieldByName("SITUACAO").AsString() != "C" &&
                                  DataSet.FieldByName("EXPEDIDO").AsInteger() != 0;
}

void TF_Faturamento_Detalhe::b_voltar_expedicaoClick(Component*)
{
    // The button stays enabled for a billed order, so the refusal and its reason come at the
    // click.
    if (Q_Pedidos.FieldByName("SITUACAO").AsString() == "F") {
        MessageDlg("ATENÇÃO: É necessário desfazer o faturamento deste pedido antes de voltar para expedição.!",
                   MsgDlgType::Information, mbOK);
        platform::db::Abort();
    }
    // The order number is kept before the list is closed, since Locate needs it to return to the
    // same row. The block commits by itself, so the reopened list already reads expedido = 0.
    const auto pedido = Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
    platform::db::Query bloco("Q_VoltaExpedicao", "Data_Base");
    bloco.SQL().Add("BEGIN ");
    bloco.SQL().Add("  UPDATE TALVO_VEN.PEDIDO SET expedido = 0 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO; ");
    bloco.SQL().Add("  COMMIT; ");
    bloco.SQL().Add("END; ");
    bloco.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido.AsFloat());
    bloco.ExecSQL();
    Q_Pedidos.Close();
    Q_Pedidos.Open();
    Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", pedido);
}
