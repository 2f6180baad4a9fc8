// Product cuts from the order record: the cut dialog over the current item and the list of the
// customer's cuts; whatever happens there, the items and the credit figures are read again.
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedidoCorteProduto.h"
#include "sales/U_DigitacaoPedidoListaCortesProdutos.h"

using namespace platform::ui;
using platform::text::Variant;

namespace {

// Shows a cut form modally and frees it; the record form reloads its items after it, also on error.
template <class T> void MostraCortes(TF_DigitacaoPedidoDetalhe& Detalhe, ComponentRef<T>& Global)
{
    struct Recarrega {
        TF_DigitacaoPedidoDetalhe& detalhe;
        ComponentRef<T>& global;
        ~Recarrega()
        {
            if (global) {
                global->Free();
                global = nullptr;
            }
            detalhe.AbreItens();
            detalhe.AtualizaSituacaoCliente();
        }
    } recarrega{Detalhe, Global};
    Global = Create<T>(&Detalhe);
    Global->ShowModal();
}

}

bool TF_DigitacaoPedidoDetalhe::validaItemCorte(const Variant& Item)
{
    platform::db::Query q("Q_ValidaItemCorte", "Data_Base");
    q.SQL().SetStrings({"SELECT /*PRG#270*/ PR.CODIGO_PRODUTO || ' - ' || PR.DESCRICAO PRODUTO, IT.EXPEDIDO, ",
                        "       COUNT(L.ID_ITEM_PEDIDO_LOTE) LOTES ",
                        "  FROM TALVO_VEN.ITEM_PEDIDO IT ",
                        "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO ",
                        "  LEFT JOIN TALVO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO ",
                        " WHERE IT.SEQUENCIAL_ITEM_PEDIDO = :ITEM ",
                        " GROUP BY PR.CODIGO_PRODUTO || ' - ' || PR.DESCRICAO, IT.EXPEDIDO"});
    q.ParamByName("ITEM").SetValue(Item);
    q.Open();
    if (q.IsEmpty() || q.FieldByName("LOTES").AsInteger() == 0)
        return true;
    MessageDlg("ATENÇÃO: O produto " + q.FieldByName("PRODUTO").AsString() +
                   " encontra-se em expedição! Não será possível realizar o corte de produtos.",
               MsgDlgType::Information, mbOK);
    return false;
}

void TF_DigitacaoPedidoDetalhe::btnCortarProdutoPedidoClick()
{
    if (!btnCortarProdutoPedido->Enabled)
        return;
    if (!validaItemCorte(Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant()))
        platform::db::Abort();
    MostraCortes(*this, F_DigitacaoPedidoCorteProduto);
}

void TF_DigitacaoPedidoDetalhe::btnListaCortesProdutosClick()
{
    if (!btnListaCortesProdutos->Enabled)
        return;
    MostraCortes(*this, F_DigitacaoPedidoListaCortesProdutos);
}
