// The sale-price release of the current item: an existing release of the order's client, agent,
// table, product, date and quantity opened for change, else a new one tied to the item.
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include "platform/ui/Dialogs.h"
#include "sales/U_LiberacaoPreco.h"
#include "sales/U_LiberacaoPrecoDetalhe.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::text::Variant;

namespace {

// The release made for the order's keys on its date and quantity, the item's own before a free one.
Variant LiberacaoExistente(platform::db::Query& q, Dataset& Pedido, Dataset& Item)
{
    // The caller lends the form's Q_LiberacaoPreco, which is used again at each click, so it is
    // closed before its text and parameters change.
    q.Close();
    // Oracle sorts nulls last in ascending order, so the ORDER BY puts a release tied to the item
    // ahead of one with no item. If the item has no number yet, the equality cannot match and just
    // the free releases are found.
    q.SQL().SetStrings({"SELECT ID_LIBERACAO_PRECO FROM TALVO_VEN.LIBERACAO_PRECO",
                        " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE",
                        "   AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE",
                        "   AND SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO",
                        "   AND CODIGO_EMPRESA = :CODIGO_EMPRESA",
                        "   AND SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO",
                        "   AND DATA_VENCIMENTO = :DATA_EMISSAO",
                        // An order without an expected quantity finds the release saved with none.
                        "   AND NVL(PESO_MINIMO_LIBERACAO, 0) = NVL(:QUANTIDADE_PREVISTA, 0)",
                        "   AND (SEQUENCIAL_ITEM_PEDIDO IS NULL OR SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)",
                        " ORDER BY SEQUENCIAL_ITEM_PEDIDO"});
    // The parameters carry the same names as the order's columns, so one loop binds them by name;
    // a parameter named differently would need a line of its own.
    for (const char* campo : {"CODIGO_CLIENTE", "CODIGO_REPRESENTANTE", "SEQUENCIAL_TABELA_PRECO", "CODIGO_EMPRESA",
                              "DATA_EMISSAO", "QUANTIDADE_PREVISTA"})
        q.ParamByName(campo).SetValue(Pedido.FieldByName(campo).AsVariant());
    // Product and item number come from the item's dataset, not from the order.
    for (const char* campo : {"SEQUENCIAL_PRODUTO", "SEQUENCIAL_ITEM_PEDIDO"})
        q.ParamByName(campo).SetValue(Item.FieldByName(campo).AsVariant());
    q.Open();
    // One row is enough because of the sorting. A null result tells the caller to start a new
    // release.
    return q.IsEmpty() ? Variant::Null() : q.FieldByName("ID_LIBERACAO_PRECO").AsVariant();
}

// Client and agent travel here as entity codes, whereas LiberacaoExistente searches by
// CODIGO_CLIENTE and CODIGO_REPRESENTANTE; the two sets of codes must not be mixed.
TLiberacaoTelaPedido DadosNovaLiberacao(Dataset& Pedido, Dataset& Item)
{
    auto numero = [](Dataset& d, const char* campo) { return d.FieldByName(campo).AsFloat(); };
    TLiberacaoTelaPedido l;
    l.CODIGO_CLIENTE = numero(Pedido, "CODIGO_ENTIDADE_CLIENTE");
    l.CODIGO_EMPRESA = numero(Pedido, "CODIGO_EMPRESA");
    l.CODIGO_REPRESENTANTE = numero(Pedido, "CODIGO_ENTIDADE_REPRESENTANTE");
    l.SEQUENCIAL_TABELA_PRECO = numero(Pedido, "SEQUENCIAL_TABELA_PRECO");
    l.NUMERO_TABELA = Pedido.FieldByName("NUMERO_TABELA").AsString();
    l.CODIGO_PRODUTO = numero(Item, "CODIGO_PRODUTO");
    l.PRECO_LIBERADO = numero(Item, "VALOR_UNITARIO");
    l.DATA = Pedido.FieldByName("DATA_EMISSAO").AsDateTime();
    l.SEQUENCIAL_ITEM_PEDIDO = numero(Item, "SEQUENCIAL_ITEM_PEDIDO");
    const std::string tipo = Pedido.FieldByName("TIPO_QTDE_NEGOCIADA").AsString();
    // The minimum weight depends on how the quantity was negotiated: with "P" and an expected
    // quantity of 500 it is 500, with "I" and an item quantity of 20 it is 20, and another type
    // gives 0.
    l.PESO_MINIMO_LIBERACAO = tipo == "P"   ? numero(Pedido, "QUANTIDADE_PREVISTA")
                              : tipo == "I" ? numero(Item, "QUANTIDADE_ITEM_FATOR")
                                            : 0;
    l.SEQUENCIAL_CONDICAO_PAGAMENTO = numero(Pedido, "SEQUENCIAL_CONDICAO_PAGAMENTO");
    l.CODIGO_CONDICAO_PAGAMENTO = Pedido.FieldByName("CODIGO_CONDICAO_PAGAMENTO").AsString();
    return l;
}

}

void TF_DigitacaoPedidoDetalhe::CriaLiberacaoPreco()
{
    // Must run before the button can be used, since the click handler dereferences
    // F_LiberacaoPreco without a test.
    F_LiberacaoPreco = Create<TF_LiberacaoPreco>(this);
    btnLiberarPrecoVenda->OnClick = [this](Component*) { btnLiberarPrecoVendaClick(); };
}

void TF_DigitacaoPedidoDetalhe::btnLiberarPrecoVendaClick()
{
    if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty())
        return;
    Dataset& pedido = *MainTable;
    // Zero and negative remainders pass; a positive one stops the release before the list form is
    // touched.
    if (pedido.FieldByName("RESTANTE_MIX_PRODUTO").AsFloat() > 0) {
        MessageDlg("Não é permitido lançar Liberação de Preço enquanto a quantidade restante for maior que zero",
                   MsgDlgType::Error, mbOK);
        return;
    }
    TF_LiberacaoPreco& lista = *F_LiberacaoPreco;
    std::vector<TLiberacaoTelaPedido>& tela = lista.Detalhe->vLiberacaoTelaPedido;
    // The destructor empties the hand-over vector and reopens the items on each way out from here
    // on, be it a return or an exception. It is declared after the two early refusals, which
    // therefore reopen nothing.
    struct Encerra {
        TF_DigitacaoPedidoDetalhe& detalhe;
        std::vector<TLiberacaoTelaPedido>& tela;
        ~Encerra()
        {
            tela.clear();
            detalhe.AbreItens();
        }
    } encerra{*this, tela};
    const Variant existente = LiberacaoExistente(Q_LiberacaoPreco, pedido, Q_Item_Pedido);
    const Variant empresa = pedido.FieldByName("CODIGO_EMPRESA").AsVariant();
    lista.Q_Empresa.Locate("CODIGO_EMPRESA", empresa);
    lista.DBLookupComboBox1->SetKeyValue(empresa);
    // One blank entry must exist before the list's handlers run and before tela.front() is used
    // below.
    tela.assign(1, TLiberacaoTelaPedido{});
    lista.B_LocalizaClick(lista.B_Localiza);
    if (existente.IsNull()) {
        // The entry is filled before B_NovoClick is called, so that the handler finds the order's
        // data already in the vector.
        tela.front() = DadosNovaLiberacao(pedido, Q_Item_Pedido);
        lista.B_NovoClick(lista.B_Novo);
        return;
    }
    // A release of a company the list does not show is not opened, nor another in its place.
    if (!lista.MainTable.Locate("ID_LIBERACAO_PRECO", existente))
        return;
    // For an existing release just the item's current price is handed over; the other fields of
    // the entry keep their initial values.
    tela.front().PRECO_LIBERADO = Q_Item_Pedido.FieldByName("VALOR_UNITARIO").AsFloat();
    // The same handler serves both paths, and the button passed as sender is what tells a change
    // from a new release.
    lista.B_NovoClick(lista.B_Altera);
}
