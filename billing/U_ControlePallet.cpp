/*
 * Lists the orders of one load manifest with an editable pallet count, checks each typed count
 * against the order's products and writes the counts and their sum to the database. AbrePedidos
 * has to open the list first; a change to the count field then runs QUANTIDADE_PALLETValidate
 * through OnChange. B_GravaClick posts the pending row, updates the orders and the manifest with
 * queries of its own, reports the total through vAtualizaQtde and closes the form.
 */
#include "billing/U_ControlePallet.h"

#include "billing/U_Faturamento_Detalhe_Romaneio.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::db::WithQuery;

TF_ControlePallet::TF_ControlePallet(Component* AOwner, std::string AName) : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Controle Pallet's";
    B_Grava = CriaBotaoBarra(*this, ToolBar1, "B_Grava", "&Grava", "Gravar");
    grdPedidos = new DBGrid(this, "grdPedidos", this);
    grdPedidos->Align = AlignMode::Client;
    grdPedidos->SetDataSource(&ds_pedidos);
    grdPedidos->Columns = {{"SEQUENCIAL_PEDIDO", "Pedido", 64, TextAlign::Left, true, true},
                           {"CODIGO_CLIENTE", "Cliente", 64, TextAlign::Left, true, true},
                           {"RAZAO_SOCIAL", "Razão Social", 240, TextAlign::Left, true, true},
                           {"CIDADE", "Cidade", 140, TextAlign::Left, true, true},
                           {"QUANTIDADE_PALLET", "Qtde. Pallet", 80, TextAlign::Right}};
    grdPedidos->Footer = {{"QUANTIDADE_PALLET", SummaryKind::Sum, "##,##00", ""}};
    // The selected row in white on dark blue.
    grdPedidos->OnRowColor = [](DBGrid& grade, platform::db::Dataset&) {
        return grade.DrawingSelected() ? RowStyle(static_cast<TColor>(6956042), clWhite) : RowStyle(grade.Color);
    };
    // A stored count other than zero wins; with null or zero the count is worked out from the
    // distinct pallets of the order's 'CSO' lots. Lots on pallets 7, 7 and 9 give 2.
    q_pedidos.SQL().AddStrings({
        "SELECT P.SEQUENCIAL_ROMANEIO, P.SEQUENCIAL_PEDIDO, P.CODIGO_CLIENTE, SUBSTR(C.RAZAO_SOCIAL, 1, 60) RAZAO_SOCIAL, ",
        "       SUBSTR(C.CIDADE, 1, 30) CIDADE, ",
        "       CASE WHEN NVL(P.QUANTIDADE_PALLET, 0) <> 0 THEN P.QUANTIDADE_PALLET ",
        "            ELSE (SELECT COUNT(DISTINCT LE.ID_PALLET_EXPEDICAO) FROM TALVO_VEN.ITEM_PEDIDO_LOTE L ",
        "                    JOIN TALVO_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = L.ID_ITEM_PEDIDO_LOTE ",
        "                    JOIN TALVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO ",
        "                                                AND I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO ",
        "                    JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
        "                   WHERE L.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND PR.TIPO_CLASSIFICACAO = 'CSO') ",
        "       END QUANTIDADE_PALLET ",
        "  FROM TALVO_VEN.PEDIDO P ",
        "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE ",
        " WHERE P.SEQUENCIAL_ROMANEIO = :p_romaneio ",
    });
    // The list is edited in memory only: the save writes the counts itself.
    upd_pedidos.ModifySQL.Add("BEGIN NULL; END;");
    q_pedidos.SetCachedUpdates(true);
    q_pedidos.UpdateObject = &upd_pedidos;
    // The handler is attached at each open, because AbrePedidos closes and reopens the query for
    // another manifest.
    q_pedidos.AfterOpen = [this](platform::db::Dataset& D) {
        D.FieldByName("QUANTIDADE_PALLET").OnChange = [this](platform::db::Field& F) {
            // The check may write 0 into this same field, which raises OnChange again. Without the
            // flag the check would call itself for as long as the order has only 'CCO' items.
            if (validando_)
                return;
            validando_ = true;
            try {
                QUANTIDADE_PALLETValidate(F);
            } catch (...) {
                // The flag must also drop when the check throws, or later changes would go
                // unchecked.
                validando_ = false;
                throw;
            }
            validando_ = false;
        };
    };
    B_Grava->OnClick = [this](Component* Sender) { B_GravaClick(Sender); };
}

TF_ControlePallet::~TF_ControlePallet() { DestroyComponents(); }

void TF_ControlePallet::AbrePedidos(int Romaneio)
{
    q_pedidos.Close();
    q_pedidos.ParamByName("p_romaneio").SetAsInteger(Romaneio);
    q_pedidos.Open();
}

// Counts the order's 'CSO' and 'CCO' rows and puts the field back to 0 when only 'CCO' is found: 0
// and 3 is refused, 1 and 3 is accepted. Otherwise a count of zero or less only brings up the
// message, and B_GravaClick passes over such a row.
void TF_ControlePallet::QUANTIDADE_PALLETValidate(platform::db::Field& Sender)
{
    int boneless = 0;
    int bone = 0;
    WithQuery("Data_Base", [&](Query& q) {
        // The lot joins repeat an item once per lot, so the sums serve only to tell none from
        // some. NVL turns the null sum of an order without items into 0.
        q.SQL().AddStrings({"SELECT NVL(SUM(CASE WHEN PR.TIPO_CLASSIFICACAO = 'CSO' THEN 1 ELSE 0 END), 0) CSO, ",
                            "       NVL(SUM(CASE WHEN PR.TIPO_CLASSIFICACAO = 'CCO' THEN 1 ELSE 0 END), 0) CCO ",
                            "  FROM TALVO_VEN.ITEM_PEDIDO I ",
                            "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
                            "  LEFT JOIN TALVO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ",
                            "                                        AND L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO ",
                            "  LEFT JOIN TALVO_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = L.ID_ITEM_PEDIDO_LOTE ",
                            " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "});
        q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(q_pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
        q.Open();
        boneless = q.FieldByName("CSO").AsInteger();
        bone = q.FieldByName("CCO").AsInteger();
    });
    if (boneless == 0 && bone > 0) {
        Sender.SetAsInteger(0);
        MessageDlg("Atenção! Não é permitido informar quantidade de pallets em pedidos que possuam apenas Produtos "
                   "Carne com Osso!",
                   MsgDlgType::Information, mbOK);
        return;
    }
    if (Sender.AsFloat() <= 0)
        MessageDlg("Informe um valor maior que zero!", MsgDlgType::Error, mbOK);
}

void TF_ControlePallet::B_GravaClick(Component*)
{
    // A count still being typed has to be posted first, so that the loop below reads it.
    if (q_pedidos.State() != platform::db::DatasetState::Browse)
        q_pedidos.Post();
    double total = 0;
    for (q_pedidos.First(); !q_pedidos.Eof(); q_pedidos.Next()) {
        const double quantidade = q_pedidos.FieldByName("QUANTIDADE_PALLET").AsFloat();
        // Orders without a positive count keep their stored value and stay out of the total: 3, 0
        // and 2 give two updates and a total of 5.
        if (quantidade <= 0)
            continue;
        total += quantidade;
        WithQuery("Data_Base", [&](Query& q) {
            q.SQL().Add("UPDATE TALVO_VEN.PEDIDO SET QUANTIDADE_PALLET = :QUANTIDADE WHERE SEQUENCIAL_PEDIDO = :PEDIDO");
            q.ParamByName("QUANTIDADE").SetAsInteger(static_cast<int>(quantidade));
            q.ParamByName("PEDIDO").SetAsFloat(q_pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
            q.ExecSQL();
        });
    }
    // A total of 0 means that no order was updated, so the manifest stays as it is and the
    // callback is not called.
    if (total > 0) {
        WithQuery("Data_Base", [&](Query& q) {
            q.SQL().Add("UPDATE TALVO_VEN.ROMANEIO SET QUANTIDADE_PALLET = :QUANTIDADE WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO");
            q.ParamByName("QUANTIDADE").SetAsFloat(total);
            // The query filters on one manifest, so whichever row is current carries the right
            // key.
            q.ParamByName("ROMANEIO").SetAsFloat(q_pedidos.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
            q.ExecSQL();
        });
        if (vAtualizaQtde)
            vAtualizaQtde(this, total);
    }
    Close();
}
