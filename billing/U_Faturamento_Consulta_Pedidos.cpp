/*
 * Shows the orders of the console's current manifest in a modal window and lets the user bill from
 * there. MostraPedidos creates the window, binds the manifest number, opens the query and frees
 * the window on return. Billing itself is left to the console's faturar, which works on the
 * console's state and not on the row selected here.
 */
#include "billing/U_Faturamento_Consulta_Pedidos.h"

#include "billing/U_Faturamento.h"

using namespace platform::ui;

TF_Faturamento_Consulta_Pedidos::TF_Faturamento_Consulta_Pedidos(Component* AOwner, TF_Faturamento& Console,
                                                                 std::string AName)
    : TF_Single_Form(AOwner, std::move(AName)), console_(Console)
{
    Caption = "Pedidos";
    Width = 820;
    Height = 420;
    Position = FormPosition::ScreenCenter;
    b_faturar = CriaBotaoBarra(*this, ToolBar1, "b_faturar", "&Faturar", "Faturar Romaneio e gerar as Notas Fiscais");
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->Align = AlignMode::Client;
    DBGrid1->SetDataSource(&DS_Pedidos);
    DBGrid1->Columns = {{"SEQUENCIAL_PEDIDO", "Pedidos"}, {"CATEGORIA", "Categoria", 140},
                        {"CODIGO_CLIENTE", "Cliente"},    {"RAZAO_SOCIAL", "Razão Social", 220},
                        {"DATA_PEDIDO", "Emissão"},       {"CODIGO_REPRESENTANTE", "Agente"},
                        {"DESCRICAO_SITUACAO", "Situação"}};
    // Child manifests count under their master: if 51 and 52 have master 50, opening 50 lists the
    // orders of all three, while opening 51 lists none, because its orders answer to 50. The outer
    // joins keep orders whose client or category is not found, and a situation outside the DECODE
    // list shows blank.
    for (const char* linha : {
             "SELECT P.SEQUENCIAL_PEDIDO, CP.DESCRICAO CATEGORIA, P.CODIGO_CLIENTE, C.RAZAO_SOCIAL, P.DATA_EMISSAO DATA_PEDIDO, ",
             "       P.CODIGO_REPRESENTANTE, P.SITUACAO, ",
             "       DECODE(P.SITUACAO, 'P', 'Pendente', 'A', 'Aprovado', 'F', 'Faturado', 'C', 'Cancelado', ",
             "              'R', 'Reprovado') DESCRICAO_SITUACAO ",
             "  FROM TALVO_VEN.PEDIDO P, TALVO_VEN.ROMANEIO R, TALVO_VEN.ENTIDADE C, TALVO_VEN.CATEGORIA_PEDIDO CP ",
             " WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO ",
             "   AND NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO) = :SEQUENCIAL_ROMANEIO ",
             "   AND C.CODIGO_CLIENTE (+) = P.CODIGO_CLIENTE ",
             "   AND CP.SEQUENCIAL_CATEGORIA_PEDIDO (+) = P.SEQUENCIAL_CATEGORIA_PEDIDO ",
             " ORDER BY P.SEQUENCIAL_PEDIDO ",
         })
        Q_Pedidos.SQL().Add(linha);
    b_faturar->OnClick = [this](Component* Sender) { b_faturarClick(Sender); };
}

void TF_Faturamento_Consulta_Pedidos::b_faturarClick(Component*)
{
    // If faturar throws, the lines below are skipped and the window stays open with its list as it
    // was.
    console_.faturar();
    Q_Pedidos.Close();
    Q_Pedidos.Open();
    Close();
}

namespace U_Faturamento_Consulta_Pedidos {

void MostraPedidos(TF_Faturamento& Console)
{
    const Owned<TF_Faturamento_Consulta_Pedidos> janela(Create<TF_Faturamento_Consulta_Pedidos>(&Console, Console));
    // The parameter has to be bound before Open; the reopening in b_faturarClick relies on the
    // same value.
    janela->Q_Pedidos.ParamByName("SEQUENCIAL_ROMANEIO")
        .SetAsFloat(Console.Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
    janela->Q_Pedidos.Open();
    janela->ShowModal();
}

}
