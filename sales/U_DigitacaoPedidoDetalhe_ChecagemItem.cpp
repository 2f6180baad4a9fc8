// The checks and completions an order item passes just before it is posted, in their order;
// a refusal shows its message, puts the focus back into the item form and abandons the post.
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoDetalheProduto.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace platform::ui;
using platform::db::DatasetState;
using platform::db::Field;
using platform::db::Query;
using platform::text::Variant;
using U_DigitacaoPedidoDetalhe::ArredondaCasas;
using U_DigitacaoPedidoDetalhe::TruncaCasas;

namespace {

// Null counts as zero, so tests such as "<= 0" in the checks below refuse a missing value and a
// zero alike.
double Numero(const Variant& v)
{
    return v.IsNull() ? 0.0 : v.AsFloat();
}

// Null counts as empty text, so a field that goes from null to "" is not seen as changed.
std::string Texto(const Variant& v)
{
    return v.IsNull() ? std::string() : v.AsString();
}

// Prices are compared at four decimals, which keeps floating point noise beyond the fourth place
// from deciding a refusal.
double R4(double Valor)
{
    return ArredondaCasas(4, Valor);
}

std::string Quatro(double Valor)
{
    return platform::text::FormatFloat("0.0000", Valor);
}

// The query reopened with its values bound.
Query& Reabre(Query& Q, const std::vector<std::pair<std::string, Variant>>& Parametros)
{
    // Closed before binding, so the rows read afterwards belong to the new values. The same query
    // object is returned for chained reads, and the next call on it replaces those rows.
    Q.Close();
    for (const auto& [nome, valor] : Parametros)
        Q.ParamByName(nome).SetValue(valor);
    Q.Open();
    return Q;
}

// A borrowed pointer that is null while the item form does not exist; callers test it before use.
TF_DigitacaoPedidoDetalheProduto* FormItem()
{
    return F_DigitacaoPedidoDetalheProduto.get();
}

std::string OrigemLista()
{
    return F_DigitacaoPedido ? F_DigitacaoPedido->origem : std::string();
}

}

// Only a setting equal to 1 turns the table check on. A missing setting, or one that cannot be
// read or converted, counts as off instead of stopping the post.
bool U_DigitacaoPedidoDetalhe::ValidaTabelaPreco()
{
    try {
        const Variant v = U_TALVO::LeConfiguracao("UTILIZA_TABELA_PRECO");
        return !v.IsNull() && v.AsFloat() == 1;
    } catch (const std::exception&) {
        return false;
    }
}

// Counts the stored rows, so an item still being inserted is not included.
double TF_DigitacaoPedidoDetalhe::QuantidadeItensPedido(const Variant& Pedido)
{
    return Numero(U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO"},
                                         {{"PEDIDO", Pedido}}));
}

// The checks bind parameters by the names written here, so this has to run before the first item
// is posted, and a renamed parameter must be renamed in its Reabre call too.
void TF_DigitacaoPedidoDetalhe::CriaSQLChecagemItem()
{
    Q_VerificaExpedicao.SQL().SetStrings(
        {"SELECT 1 FROM TALVO_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"});
    Q_CALCULA_FATOR.SQL().SetStrings(
        {"SELECT TALVO_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(:sequencial_tabela_preco, :sequencial_produto, :quantidade) ",
         "       QUANTIDADE_FATOR FROM DUAL"});
    Q_Valor.SQL().SetStrings({"SELECT TRUNC(:valor, 4) VALOR FROM DUAL"});
    Q_TipoComissao.SQL().SetStrings(
        {"SELECT T.COMPOSICAO FROM TALVO_FIN.TIPO_COMISSAO T, TALVO_FIN.REPRESENTANTE R ",
         " WHERE R.CODIGO_REPRESENTANTE = :codigo_representante AND T.CODIGO_TIPO_COMISSAO = R.ID_TIPO_COMISSAO"});
}

// Callers put no return after this call: they count on Abort leaving the post, so code that
// follows a refusal may assume its check passed.
void TF_DigitacaoPedidoDetalhe::AbandonaItem(Control* Foco)
{
    // The given control gets the focus if it can take it; otherwise the item form chooses the
    // field, provided that it is visible.
    if (Foco && Foco->CanFocus())
        Foco->SetFocus();
    else if (auto* item = FormItem(); item && item->Visible)
        item->FocaEditAposMensagem();
    platform::db::Abort();
}

void TF_DigitacaoPedidoDetalhe::RecusaItem(const std::string& Mensagem, MsgDlgType Tipo, Control* Foco)
{
    // The message comes first, so the focus is set after the dialog has closed and is not lost to
    // it.
    MessageDlg(Mensagem, Tipo, mbOK);
    AbandonaItem(Foco);
}

// The order matters. ChecaTabelaItem settles the effective table and ChecaQuantidadeProdutoItem
// the product key, both needed by AbrePrecoItem; the price checks then read the row it opened.
// CompletaItem runs last because it changes the unit codes the earlier steps test. The local
// record carries the table, units, weight, campaign price and value from step to step.
void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforePost()
{
    ChecagemItem c;
    // Cleared before the first check, so a refused post leaves no amount waiting to be added to
    // the header.
    vValorItemPendente = 0;
    ChecaTabelaItem(c);
    ChecaQuantidadeProdutoItem(c);
    AbrePrecoItem(c);
    ChecaPrecoFifoItem(c);
    ChecaPisosPrecoItem();
    PrecoTabelaComissaoItem(c);
    ChecaLimitesCreditoItem(c);
    ChecaExpedicaoItem(c);
    ChecaFaturamentoItem();
    ChecaAgrupamentoItem();
    RecalculaRefaturamentoItem();
    ChecaDadosClienteItem();
    CompletaItem(c);
    // The header's total grows only once the item is posted (a refused post retried counts once).
    vValorItemPendente = c.valor;
}

void TF_DigitacaoPedidoDetalhe::ChecaTabelaItem(ChecagemItem& C)
{
    Field& tabela = Q_Item_Pedido.FieldByName("SEQUENCIAL_TABELA_PRECO");
    const Variant tabelaPedido = MainTable->FieldByName("SEQUENCIAL_TABELA_PRECO").AsVariant();
    // The effective table is the item's own or, failing that, the order's. It is taken before the
    // field may be cleared below: with order table 10 and item table 10, C.tabela stays 10 while
    // the item's field becomes null.
    C.tabela = tabela.IsNull() ? tabelaPedido : tabela.AsVariant();
    // An item stores its own table only when it differs from the order's.
    if (!tabela.IsNull() && !tabelaPedido.IsNull() && tabela.AsFloat() == tabelaPedido.AsFloat())
        tabela.Clear();
    // Asked only if the item still has a table of its own after the step above; an item on the
    // order's table needs no such validation.
    if (auto* item = FormItem(); item && !tabela.IsNull() && !item->validaTabelaPrecoItem())
        AbandonaItem();
    if (auto* item = FormItem()) {
        std::string media = item->lbMedia->Caption;
        // Removes the dots so that AbrePrecoItem can turn the caption into a number: "1.250"
        // becomes "1250".
        std::erase(media, '.');
        item->lbMedia->Caption = media;
    }
    const bool inserindo = Q_Item_Pedido.State() == DatasetState::Insert;
    Field& total = Q_Item_Pedido.FieldByName("VALOR_TOTAL");
    // A new item or a changed total clears the flag; an edit that leaves the total alone keeps it
    // as it was.
    if (inserindo || Numero(total.AsVariant()) != Numero(total.OldValue()))
        vExecutouAtualizacaoLimiteCredCliente = false;
    // A limit of zero or less means no limit. The count holds stored items only, so with a limit
    // of 5 a new item passes while 4 are stored and is refused once 5 are.
    if (limite_itens_pedido > 0 && inserindo &&
        !(limite_itens_pedido > QuantidadeItensPedido(MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant())))
        RecusaItem("Quantidade de itens maior que a quantidade permitida.");
    // Taken only while it is still 0, and before ChecaQuantidadeProdutoItem rewrites the product
    // key from the typed code.
    if (old_sequencial_produto == 0)
        old_sequencial_produto = Numero(Q_Item_Pedido.FieldByName("SEQUENCIAL_PRODUTO").AsVariant());
    Field& modo = Q_Item_Pedido.FieldByName("MODO_EMBARQUE");
    // The shipping mode is frozen once the item has lots. The query runs only for an edit that
    // really changes the mode, since the earlier conditions cut the expression short.
    if (Q_Item_Pedido.State() == DatasetState::Edit && Texto(modo.AsVariant()) != Texto(modo.OldValue()) &&
        !Reabre(Q_VerificaExpedicao,
                {{"SEQUENCIAL_ITEM_PEDIDO", Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant()}})
             .IsEmpty()) {
        if (auto* item = FormItem(); item && item->Visible)
            item->FocaEditAposMensagem();
        // This refusal travels as an exception with its own text instead of a dialog followed by
        // Abort, so the focus has to be set beforehand.
        throw std::runtime_error(
            "Existe Expedição efetuada para este item!\rFaça o estorno para poder alterar a \"Forma de Expedição\"!");
    }
}

void TF_DigitacaoPedidoDetalhe::ChecaQuantidadeProdutoItem(ChecagemItem& C)
{
    // An empty quantity reads as 0 and is refused along with negative ones.
    const double quantidade = Numero(Q_Item_Pedido.FieldByName("QUANTIDADE").AsVariant());
    if (quantidade <= 0)
        RecusaItem("Valor inválido para o campo quantidade.\rValor informado: " + platform::text::FloatToStr(quantidade));
    const Variant codigo = Q_Item_Pedido.FieldByName("CODIGO_PRODUTO").AsVariant();
    // The product's line must be linked to the order's representative. An unknown product code
    // finds no row either and gets the same refusal.
    if (U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_VEN.PRODUTO P ",
                                "  JOIN TALVO_VEN.LINHA_REPRESENTANTE L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA ",
                                " WHERE P.CODIGO_PRODUTO = :PRODUTO AND L.CODIGO_REPRESENTANTE = :AGENTE"},
                               {{"PRODUTO", codigo}, {"AGENTE", MainTable->FieldByName("CODIGO_REPRESENTANTE").AsVariant()}})
            .IsNull())
        RecusaItem("Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências "
                   "do cadastro do agente.");
    const auto* item = FormItem();
    const bool unidade = Q_Item_Pedido.FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "U" ||
                         Q_Item_Pedido.FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "UN";
    // The typed quantity fills one of the two measures and the form's average supplies the other.
    // For 10 "UN" with MediaPeso 25, unidades is 10 and peso 25; for 120 "KG" with MediaQuantidade
    // 8, unidades is 8 and peso 120. Without the form the averaged side is 0. CompletaItem stores
    // both.
    C.unidades = unidade ? quantidade : item ? item->MediaQuantidade : 0;
    C.peso = unidade ? (item ? item->MediaPeso : 0) : quantidade;
    platform::db::Query produto("Q_ProdutoItem", "Data_Base");
    produto.SQL().SetStrings({"SELECT P.SEQUENCIAL_PRODUTO SEQUENCIAL, P.PESO_LIQUIDO, M.TIPO_MATERIAL ",
                              "  FROM TALVO_VEN.PRODUTO P, TALVO_MAT.MATERIAL M ",
                              " WHERE P.CODIGO_PRODUTO = :CODIGO AND M.CODIGO_MATERIAL = P.CODIGO_MATERIAL"});
    produto.ParamByName("CODIGO").SetAsString(Texto(codigo));
    produto.Open();
    // When the code finds no product, each column reads as null instead of touching a missing row.
    const auto campo = [&produto](const char* Nome) {
        return produto.IsEmpty() ? Variant::Null() : produto.FieldByName(Nome).AsVariant();
    };
    // The key is derived from the typed code each time, so the price and table checks that follow
    // cannot work with the key of a product chosen earlier.
    Q_Item_Pedido.FieldByName("SEQUENCIAL_PRODUTO").SetValue(campo("SEQUENCIAL"));
    // Material type "S" may go without a net weight. A product that was not found has weight 0 and
    // no type, so it is refused here as well.
    if (Numero(campo("PESO_LIQUIDO")) <= 0 && Texto(campo("TIPO_MATERIAL")) != "S")
        RecusaItem("Produto sem Peso Líquido Cadastrado!");
}

// Works out the quantity that selects the price, then opens Q_PPL_TABELA_PRECO, the row that the
// price checks and PrecoTabelaComissaoItem read afterwards.
void TF_DigitacaoPedidoDetalhe::AbrePrecoItem(const ChecagemItem& C)
{
    Field& quantidade = Q_Item_Pedido.FieldByName("QUANTIDADE");
    const Variant produto = Q_Item_Pedido.FieldByName("SEQUENCIAL_PRODUTO").AsVariant();
    double q;
    if (ModoMix()) {
        // In this mode the price follows the larger of the item's quantity and the quantity
        // foreseen for the order: 300 on the item and 1000 foreseen give 1000.
        q = std::max(Numero(quantidade.AsVariant()), Numero(MainTable->FieldByName("QUANTIDADE_PREVISTA").AsVariant()));
    } else if (Q_Item_Pedido.State() == DatasetState::Insert ||
               Numero(quantidade.AsVariant()) != Numero(quantidade.OldValue())) {
        const std::string unidade = Q_Item_Pedido.FieldByName("TIPO_UNIDADE_MEDIDA").AsString();
        const auto* item = FormItem();
        // Kilogram items are priced by their average unit count.
        const double base = !unidade.empty() && std::string("KG,P").find(unidade) != std::string::npos && item
                                ? platform::text::StrToFloatDef(item->lbMedia->Caption, 0)
                                : Numero(quantidade.AsVariant());
        // The database converts the base quantity into the one used for pricing. This is done only
        // for a new item or a changed quantity.
        q = Numero(Reabre(Q_CALCULA_FATOR, {{"sequencial_tabela_preco", C.tabela},
                                            {"sequencial_produto", produto},
                                            {"quantidade", Variant(base)}})
                       .FieldByName("QUANTIDADE_FATOR")
                       .AsVariant());
    } else {
        // An unchanged quantity keeps the factor quantity stored with the item, so editing another
        // field does not move it to a different price band.
        q = Numero(Q_Item_Pedido.FieldByName("QUANTIDADE_ITEM_FATOR").AsVariant());
    }
    const auto h = [this](const char* Campo) { return Numero(MainTable->FieldByName(Campo).AsVariant()); };
    // The arguments go by position and are nearly all numbers, so a swapped pair would still
    // compile. C.tabela is passed rather than the item's field, which is null when the item
    // follows the order's table. F_DigitacaoPedido must exist at this point, because the company
    // comes from its query.
    AbrePPLTabelaPreco(Numero(C.tabela), Numero(produto),
                       Numero(F_DigitacaoPedido->Q_Empresa.FieldByName("CODIGO_EMPRESA").AsVariant()), h("CODIGO_CLIENTE"),
                       h("SEQUENCIAL_CONDICAO_PAGAMENTO"), MainTable->FieldByName("DATA_EMISSAO").AsDateTime(),
                       sequencial_linha, h("SEQUENCIAL_REGIAO_VENDA"), h("CODIGO_REPRESENTANTE"),
                       h("ID_ESPECIE_COBRANCA"), h("ID_SECAO_COMERCIAL"), 0, q,
                       Numero(Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant()),
                       Numero(Q_Item_Pedido.FieldByName("ID_CAMPANHA_FIFO").AsVariant()));
    // The focus goes back to the item form before the warning.
    if (Q_PPL_TABELA_PRECO.IsEmpty() || Numero(Q_PPL_TABELA_PRECO.FieldByName("VENDA_LIBERADA").AsVariant()) != 1) {
        if (auto* item = FormItem(); item && item->Visible)
            item->FocaEditAposMensagem();
        MessageDlg("Este produto não está liberado na tabela de preço ! ", MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
}

// Applies only when the item has a product, a campaign and a campaign price above zero; otherwise
// precoFifo is left untouched.
void TF_DigitacaoPedidoDetalhe::ChecaPrecoFifoItem(ChecagemItem& C)
{
    const double fifo = Numero(Q_PPL_TABELA_PRECO.FieldByName("PRECO_FIFO").AsVariant());
    if (Numero(Q_Item_Pedido.FieldByName("CODIGO_PRODUTO").AsVariant()) <= 0 ||
        Numero(Q_Item_Pedido.FieldByName("ID_CAMPANHA_FIFO").AsVariant()) <= 0 || fifo <= 0)
        return;
    // Kept even when the price passes, because ChecaExpedicaoItem uses it later to lift a price
    // that is lower by less than the rounding.
    C.precoFifo = fifo;
    // Both sides are rounded: 12.49996 against a campaign price of 12.5 gives 12.5 on each side
    // and passes. ChecaExpedicaoItem then sets it to exactly 12.5.
    if (R4(Numero(Q_Item_Pedido.FieldByName("VALOR_UNITARIO").AsVariant())) >= R4(fifo))
        return;
    MessageDlg("Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo (R$ " + Quatro(fifo) + " ) !",
               MsgDlgType::Warning, mbOK);
    // Quantity and price are emptied so that both have to be entered again before the next
    // attempt.
    Q_Item_Pedido.FieldByName("QUANTIDADE").Clear();
    Q_Item_Pedido.FieldByName("VALOR_UNITARIO").Clear();
    AbandonaItem();
}

// Only the floor is rounded here, so Comparado must arrive already cut to four decimals by the
// caller. Mostrado serves the message alone. A price equal to the floor passes, and a floor of 0
// stops no positive price.
void TF_DigitacaoPedidoDetalhe::PisoPrecoItem(double Piso, double Comparado, double Mostrado)
{
    // Items of a FIFO campaign are held to the campaign's price alone.
    if (R4(Piso) <= Comparado || Numero(Q_Item_Pedido.FieldByName("ID_CAMPANHA_FIFO").AsVariant()) != 0)
        return;
    auto* item = FormItem();
    RecusaItem("Valor unitário não pode ser menor que " + Quatro(Mostrado) + " !", MsgDlgType::Warning,
               item ? item->DBEdit3 : nullptr);
}

void TF_DigitacaoPedidoDetalhe::ChecaPisosPrecoItem()
{
    const auto ppl = [this](const char* Campo) { return Numero(Q_PPL_TABELA_PRECO.FieldByName(Campo).AsVariant()); };
    const double unitario = Numero(Q_Item_Pedido.FieldByName("VALOR_UNITARIO").AsVariant());
    // When the parameter allows prices below the table, neither the floors nor the maximum are
    // checked; the item just records the table's minimum for reference.
    if (Numero(F_DigitacaoPedido->Q_Parametros.FieldByName("item_pedido_abaixo_tabela").AsVariant()) != 0) {
        Q_Item_Pedido.FieldByName("VALOR_UNITARIO_TABELA").SetAsFloat(ppl("PRECO_MINIMO_TABELA"));
        return;
    }
    if (Numero(MainTable->FieldByName("CONDICAO_DESCONTO_ACRESCER").AsVariant()) == 1) {
        // Truncated, not rounded, so a price cannot reach its floor by rounding up: 12.34569
        // becomes 12.3456 and fails a floor of 12.3457. R4 then removes the noise left by the
        // truncation.
        const double truncado = R4(TruncaCasas(4, unitario));
        // A released price above zero takes the place of the agreed price as the floor, even if it
        // is lower.
        if (ppl("PRECO_LIBERADO") <= 0) {
            PisoPrecoItem(ppl("PRECO_ACORDO"), truncado, R4(ppl("PRECO_ACORDO")));
        } else {
            Q_Item_Pedido.FieldByName("PESO_MINIMO_NEGOCIADO").SetAsFloat(ppl("PESO_MINIMO_NEGOCIADO"));
            PisoPrecoItem(ppl("PRECO_LIBERADO"), truncado, R4(ppl("PRECO_LIBERADO")));
        }
    } else if (U_DigitacaoPedidoDetalhe::ValidaTabelaPreco()) {
        ChecaPisosTabelaItem();
    } else {
        // With neither the discount condition nor the table setting active, the item has no floor
        // and the maximum is skipped too.
        return;
    }
    // Reached only after the floors have passed. This comparison uses the rounded price, while
    // most floors use the truncated one.
    ValidaPrecoMaximo(R4(unitario), R4(ppl("PRECO_TABELA")), R4(ppl("PRECO_LIBERADO")), R4(ppl("PRECO_MAXIMO")));
}

// Chooses the floor by whether the price table rests on a base table, then records the reference
// prices on the item. A refusal leaves before those fields are written.
void TF_DigitacaoPedidoDetalhe::ChecaPisosTabelaItem()
{
    const auto ppl = [this](const char* Campo) { return Numero(Q_PPL_TABELA_PRECO.FieldByName(Campo).AsVariant()); };
    const double unitario = Numero(Q_Item_Pedido.FieldByName("VALOR_UNITARIO").AsVariant());
    const double truncado = R4(TruncaCasas(4, unitario));
    // Without a base table the minimum price is the only floor, and it is compared with the
    // rounded price.
    if (ppl("TABELA_PRECO_BASE") == 0) {
        PisoPrecoItem(ppl("PRECO_MINIMO"), R4(unitario), R4(ppl("PRECO_MINIMO")));
    } else {
        // With a base table, the product must appear in it; without that row there would be no
        // base price to compare with.
        if (Q_PPL_TABELA_PRECO.FieldByName("SEQUENCIAL_PRODUTO_BASE").IsNull()) {
            auto* item = FormItem();
            RecusaItem("O Produto " + Q_Item_Pedido.FieldByName("CODIGO_PRODUTO").AsString() +
                           " não está informado na Tabela Base " +
                           Q_PPL_TABELA_PRECO.FieldByName("NUMERO_TABELA_BASE").AsString() + " .Verifique!",
                       MsgDlgType::Warning, item ? item->Codigo_Produto : nullptr);
        }
        // Below the base table's price only the promotion and table floors, or a released price, let it pass.
        if (R4(ppl("PRECO_BASE")) > truncado) {
            // A price that reaches the base price skips this whole block, so the floors inside
            // matter only below it.
            if (ppl("PRECO_LIBERADO") <= 0) {
                // Zero means there is no promotion price. The table floor that follows is checked
                // in either case.
                if (ppl("PRECO_PROMOCAO") > 0)
                    PisoPrecoItem(ppl("PRECO_PROMOCAO"), R4(unitario), R4(ppl("PRECO_PROMOCAO")));
                PisoPrecoItem(ppl("PRECO_TABELA"), truncado, R4(ppl("PRECO_TABELA")));
            } else {
                Q_Item_Pedido.FieldByName("PESO_MINIMO_NEGOCIADO").SetAsFloat(ppl("PESO_MINIMO_NEGOCIADO"));
                // The released price is cut the same way as the typed one, so digits beyond the
                // fourth cannot cause a refusal: 8.12345 released and 8.12341 typed both become
                // 8.1234.
                const double liberado = TruncaCasas(4, ppl("PRECO_LIBERADO"));
                PisoPrecoItem(liberado, truncado, R4(liberado));
            }
        }
    }
    Q_Item_Pedido.FieldByName("PESO_MINIMO_NEGOCIADO").SetAsFloat(ppl("PESO_MINIMO_NEGOCIADO"));
    Q_Item_Pedido.FieldByName("VALOR_UNITARIO_TABELA").SetAsFloat(ppl("PRECO_MINIMO_TABELA"));
    Q_Item_Pedido.FieldByName("VALOR_UNITARIO_MINIMO").SetAsFloat(ppl("PRECO_MINIMO"));
}

// Lets the price through, lets it through with a warning, or refuses it, depending on the maximum,
// the released price and the order's category.
void TF_DigitacaoPedidoDetalhe::ValidaPrecoMaximo(double Unitario, double, double Liberado, double Maximo)
{
    Q_Categoria.Close();
    Q_Categoria.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")
        .SetValue(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").AsVariant());
    Q_Categoria.Open();
    // Set before the early returns below, so the member reflects the order's category even when
    // the price is within its maximum. A category that is not found counts as needing no approval.
    necessitaAprovacao = !Q_Categoria.IsEmpty() && Q_Categoria.FieldByName("NECESSITA_APROVACAO").AsString() == "S";
    // A product without a maximum price in its table (0) has no maximum.
    if (Unitario == 0 || Maximo <= 0 || Maximo >= Unitario ||
        Numero(Q_Item_Pedido.FieldByName("ID_CAMPANHA_FIFO").AsVariant()) != 0)
        return;
    // A released price can lift the maximum: with a maximum of 10 and 12 released, 11 passes,
    // while 13 is refused with 12 shown as the limit.
    if (Liberado > 0 && Liberado >= Unitario)
        return;
    const double limite = Liberado > 0 ? Liberado : Maximo;
    const std::string texto =
        "O valor máximo permitido é de " + platform::text::FormatFloat("\"R$ \"#,##0.0000", limite);
    // Both conditions together turn the refusal into a warning: the function returns normally and
    // the post goes on.
    if (necessitaAprovacao && Texto(U_TALVO::LeConfiguracao("CALCULO_FATURAMENTO")) == "METODO_O") {
        MessageDlg(texto + ". O Pedido será enviado para Aprovação!", MsgDlgType::Warning, mbOK);
        return;
    }
    RecusaItem(texto);
}

// Runs after the floor checks on purpose of order: for representatives whose commission type has
// composition "O", it overwrites the VALOR_UNITARIO_TABELA those checks may have set. For others
// the field stays as it is.
void TF_DigitacaoPedidoDetalhe::PrecoTabelaComissaoItem(const ChecagemItem& C)
{
    Reabre(Q_TipoComissao, {{"codigo_representante", MainTable->FieldByName("CODIGO_REPRESENTANTE").AsVariant()}});
    if (Q_TipoComissao.IsEmpty() || Texto(Q_TipoComissao.FieldByName("COMPOSICAO").AsVariant()) != "O")
        return;
    Field& tabela = Q_Item_Pedido.FieldByName("VALOR_UNITARIO_TABELA");
    // Unless the setting is "T", the reference price comes from the row AbrePrecoItem opened, with
    // no further query.
    if (Texto(U_TALVO::LeConfiguracao("valor_unitario_tabela_preco")) != "T") {
        tabela.SetValue(Q_PPL_TABELA_PRECO.FieldByName("PRECO_MINIMO_TABELA").AsVariant());
        return;
    }
    // The database function gets the effective table, so it also works for an item whose own table
    // field was cleared.
    tabela.SetValue(U_TALVO::PrimeiroValor(
        {"SELECT TALVO_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA(:TABELA, :PRODUTO, :LINHA, :CONDICAO, :CLIENTE, ",
         "       :REGIAO) FROM DUAL"},
        {{"TABELA", C.tabela},
         {"PRODUTO", Q_Item_Pedido.FieldByName("SEQUENCIAL_PRODUTO").AsVariant()},
         {"LINHA", Variant(sequencial_linha)},
         {"CONDICAO", MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant()},
         {"CLIENTE", MainTable->FieldByName("CODIGO_CLIENTE").AsVariant()},
         {"REGIAO", MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA").AsVariant()}}));
}

// Returns the text of the first limit exceeded, or nullptr when none is. It only reports; showing
// the text and stopping the post are up to the caller.
const char* TF_DigitacaoPedidoDetalhe::LimiteCreditoUltrapassado(double Valor, bool AtualizaItem)
{
    Q_Credito_Cliente.Close();
    // The client is read again for each check, so the limits used are the stored ones and not
    // those from when the order was opened.
    Q_Cliente.Close();
    Q_Cliente.ParamByName("CODIGO_ENTIDADE").SetValue(MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").AsVariant());
    Q_Cliente.ParamByName("CODIGO_EMPRESA").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_Cliente.Open();
    if (UltrapassouLimiteCredito(Valor, AtualizaItem))
        return "Valor do Pedido Ultrapassou o limite de Crédito do Cliente !";
    // "D" selects the daily limit and anything else, including a client that is not found, the
    // limit per order. Only one of the two is tested, after the credit limit.
    const bool porDia = !Q_Cliente.IsEmpty() && Q_Cliente.FieldByName("TIPO_LIMITE_PEDIDO").AsString() == "D";
    if (!porDia && UltrapassouLimitePedido(Valor))
        return "Valor do Pedido Ultrapassou o limite por Pedido do Cliente !";
    if (porDia && UltrapassouLimiteDia(Valor))
        return "Valor do Pedido Ultrapassou o limite por Dia do Cliente !";
    return nullptr;
}

void TF_DigitacaoPedidoDetalhe::ChecaLimitesCreditoItem(ChecagemItem& C)
{
    Field& total = Q_Item_Pedido.FieldByName("VALOR_TOTAL");
    const bool inserindo = Q_Item_Pedido.State() == DatasetState::Insert;
    // Only the change in the order's value counts. A new item of 500 gives 500; raising it to 620
    // gives 120; lowering it to 450 gives -50. Q_Item_PedidoBeforePost keeps this figure for the
    // header's total.
    C.valor = ArredondaCasas(2, Numero(total.AsVariant()) - (inserindo ? 0 : Numero(total.OldValue())));
    // An edit that keeps or lowers the total is not held to the limits, so an order already above
    // them can still be reduced. A new item is always tested.
    if (inserindo || C.valor > 0)
        if (const char* advertencia = LimiteCreditoUltrapassado(C.valor, true)) {
            MessageBox(advertencia, ".:: Advertência ::.", MB_ICONWARNING);
            AbandonaItem();
        }
    // The product must have a price entry in the effective table, whether that table is the item's
    // or the order's.
    if (U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_VEN.ITEM_PRECO WHERE SEQUENCIAL_PRODUTO = :PRODUTO ",
                                "   AND SEQUENCIAL_TABELA_PRECO = :TABELA"},
                               {{"PRODUTO", Q_Item_Pedido.FieldByName("SEQUENCIAL_PRODUTO").AsVariant()},
                                {"TABELA", C.tabela}})
            .IsNull())
        RecusaItem("Este produto não pertence à esta tabela! ");
}

void TF_DigitacaoPedidoDetalhe::ChecaExpedicaoItem(const ChecagemItem& C)
{
    const auto f = [this](const char* Campo) -> Field& { return Q_Item_Pedido.FieldByName(Campo); };
    // Items opened from the "BO" list keep the shipped figures they carry;
    // RecalculaRefaturamentoItem adjusts those when the quantity changes.
    if (OrigemLista() != "BO") {
        platform::db::Query expedicao("Q_ExpedicaoItem", "Data_Base");
        // Counting the lot's key over the left join gives 0 for an item without lots, where
        // COUNT(*) would give 1.
        expedicao.SQL().SetStrings(
            {"SELECT IP.EXPEDIDO, IP.QUANTIDADE_EXPEDIDO, IP.QUANTIDADE_PESO, COUNT(IPL.ID_ITEM_PEDIDO_LOTE) TEM_ITEM_LOTE ",
             "  FROM TALVO_VEN.ITEM_PEDIDO IP ",
             "  LEFT JOIN TALVO_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO ",
             "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO ",
             " WHERE IP.SEQUENCIAL_ITEM_PEDIDO = :ITEM ",
             " GROUP BY IP.EXPEDIDO, IP.QUANTIDADE_EXPEDIDO, IP.QUANTIDADE_PESO"});
        expedicao.ParamByName("ITEM").SetValue(f("SEQUENCIAL_ITEM_PEDIDO").AsVariant());
        expedicao.Open();
        // An item not yet stored returns no row and is treated like one without lots.
        const bool temLote = !expedicao.IsEmpty() && Numero(expedicao.FieldByName("TEM_ITEM_LOTE").AsVariant()) > 0;
        const std::pair<const char*, const char*> campos[] = {
            {"QUANTIDADE_EXPEDIDO", "QUANTIDADE_EXPEDIDO"}, {"QUANTIDADE_PESO", "QUANTIDADE_PESO"}, {"EXPEDIDO_ITEM", "EXPEDIDO"}};
        // With lots, the stored figures replace those in the form's record, so shipping done
        // meanwhile is not overwritten by old values. Without lots all three become 0.
        for (const auto& [item, gravado] : campos)
            f(item).SetValue(temLote ? expedicao.FieldByName(gravado).AsVariant() : Variant(0));
    }
    const auto* item = FormItem();
    // A quantity above the one held by the item form means there is more to ship, so the item is
    // no longer marked as shipped. Without the form the comparison is with 0.
    if (Numero(f("QUANTIDADE").AsVariant()) > (item ? item->Quantidade : 0))
        f("EXPEDIDO_ITEM").SetAsFloat(0);
    if (!Lista_ProcessoSimplificado()) {
        const std::string modo = f("MODO_EMBARQUE").AsString();
        // Comes after the reset above, so mode "B" ends up marked as shipped whatever the
        // quantity. Mode "L" is unmarked only if neither units nor weight have been shipped.
        if (modo == "B")
            f("EXPEDIDO_ITEM").SetAsFloat(1);
        else if (modo == "L" && Numero(f("QUANTIDADE_EXPEDIDO").AsVariant()) == 0 &&
                 Numero(f("QUANTIDADE_PESO").AsVariant()) == 0)
            f("EXPEDIDO_ITEM").SetAsFloat(0);
    }
    Field& unitario = f("VALOR_UNITARIO");
    // Covers the price that passed ChecaPrecoFifoItem only through rounding. Any other price is
    // truncated to four decimals by the database, so 12.34569 is stored as 12.3456.
    if (Numero(unitario.AsVariant()) < C.precoFifo && Numero(f("ID_CAMPANHA_FIFO").AsVariant()) > 0)
        unitario.SetAsFloat(C.precoFifo);
    else
        unitario.SetValue(
            Reabre(Q_Valor, {{"valor", Variant(Numero(unitario.AsVariant()))}}).FieldByName("VALOR").AsVariant());
    // Tested after the truncation, so a price of 0.00004, which has become 0, is refused too.
    if (Numero(unitario.AsVariant()) == 0)
        RecusaItem("O item está com o valor unitário zerado. Verifique!", MsgDlgType::Error,
                   item && item->Visible ? item->DBEdit3 : nullptr);
}

void TF_DigitacaoPedidoDetalhe::ChecaFaturamentoItem()
{
    const auto f = [this](const char* Campo) -> Field& { return Q_Item_Pedido.FieldByName(Campo); };
    // The billing product's key follows its code: it is cleared when the code is null and looked
    // up again otherwise, so no key of a former code remains.
    if (f("CODIGO_PRODUTO_FATURAMENTO").IsNull())
        f("SEQUENCIAL_PRODUTO_FATURAMENTO").Clear();
    else
        f("SEQUENCIAL_PRODUTO_FATURAMENTO")
            .SetValue(U_TALVO::RetornaCampo("TALVO_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "",
                                            f("CODIGO_PRODUTO_FATURAMENTO").AsVariant()));
    const std::string unidade = platform::text::Trim(f("UNIDADE_MEDIDA_FATURAMENTO").AsString());
    if (!unidade.empty()) {
        // Without a billing product of its own, the item is billed as the ordered product, and the
        // unit is checked against that one.
        std::string produto = platform::text::Trim(f("CODIGO_PRODUTO_FATURAMENTO").AsString());
        if (produto.empty())
            produto = platform::text::Trim(f("CODIGO_PRODUTO").AsString());
        // The unit must be registered as a conversion of that product's material. A blank unit
        // skips this query.
        if (U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_MAT.CONVERSAO_UNIDADE C ",
                                    "  JOIN TALVO_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = C.UNIDADE_MEDIDA_CONVERSAO ",
                                    " WHERE C.UNIDADE_MEDIDA_CONVERSAO = :UNIDADE ",
                                    "   AND C.CODIGO_MATERIAL = (SELECT P.CODIGO_MATERIAL FROM TALVO_VEN.PRODUTO P ",
                                    "                             WHERE P.CODIGO_PRODUTO = :PRODUTO)"},
                                   {{"UNIDADE", Variant(unidade)}, {"PRODUTO", Variant(produto)}})
                .IsNull())
            RecusaItem("Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de "
                       "unidade do cadastro de produto.");
    }
    auto* item = FormItem();
    if (!item)
        return;
    // While the billing criterion is shown, its unit must differ from the item's main unit.
    if (item->vVisualizaCriterioFat == 1 && f("UNIDADE_MEDIDA_FATURAMENTO").AsString() == item->vUnidadeMedida)
        RecusaItem("A unidade de medida do critério de faturamento tem que ser diferente da unidade de medida "
                   "informada no folder geral opção \"Tipo de Medida\".",
                   MsgDlgType::Error, item->DBEdit6);
    item->VerificaExpedicao();
    // Existing items need the user's permission for their commission, except those from the "BO"
    // list. No message is shown here before the post is abandoned.
    if (Q_Item_Pedido.State() == DatasetState::Edit && OrigemLista() != "BO" &&
        !item->ValidaPermissaoUsuario(Numero(f("COMISSAO").AsVariant())))
        platform::db::Abort();
}

// The sums have no GROUP BY, so there is always one row to read, and a null sum becomes 0 through
// Numero. Because NVL turns a missing note into 'X', TEM_NOTA also counts a distribution without
// any note: one distribution with no note gives 1 and 1, hence true, while a single cancelled note
// gives 1 and 0, hence false.
bool U_DigitacaoPedidoDetalhe::PedidoAgrupado(const Variant& Pedido)
{
    platform::db::Query agrupado("Q_AgrupamentoPedido", "Data_Base");
    agrupado.SQL().SetStrings({"SELECT /*PRG#270*/ COUNT(*) TEM_DISTRIBUICAO, ",
                               "       SUM(CASE WHEN NVL(N.SITUACAO, 'X') <> 'C' THEN 1 ELSE 0 END) TEM_NOTA ",
                               "  FROM TALVO_VEN.ITEM_DISTRIBUICAO_PEDIDO I ",
                               "  JOIN TALVO_VEN.DISTRIBUICAO_PEDIDO D ON D.ID_DISTRIBUICAO_PEDIDO = I.ID_DISTRIBUICAO_PEDIDO ",
                               "  LEFT JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO ",
                               " WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO"});
    agrupado.ParamByName("PEDIDO").SetValue(Pedido);
    agrupado.Open();
    return Numero(agrupado.FieldByName("TEM_DISTRIBUICAO").AsVariant()) != 0 &&
           Numero(agrupado.FieldByName("TEM_NOTA").AsVariant()) == 1;
}

void TF_DigitacaoPedidoDetalhe::ChecaAgrupamentoItem()
{
    const Variant pedido = MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
    if (Q_Item_Pedido.State() == DatasetState::Edit &&
        Texto(U_TALVO::LeConfiguracao("utiliza_pedido_plataforma")) == "1") {
        // Compares the value about to be posted with the one loaded, as text, so null and empty
        // are equal.
        const auto mudou = [this](const char* Campo) {
            const Field& campo = Q_Item_Pedido.FieldByName(Campo);
            return Texto(campo.AsVariant()) != Texto(campo.OldValue());
        };
        const auto* item = FormItem();
        // The unit price alone counts as a change only while the form shows the billing criterion;
        // product, quantity and billing fields count regardless.
        const bool alterado = mudou("SEQUENCIAL_PRODUTO_FATURAMENTO") || mudou("UNIDADE_MEDIDA_FATURAMENTO") ||
                              mudou("QUANTIDADE_FATURAMENTO") || mudou("VALOR_UNITARIO_FATURAMENTO") ||
                              mudou("SEQUENCIAL_PRODUTO") || mudou("QUANTIDADE") ||
                              (mudou("VALOR_UNITARIO") && item && item->vVisualizaCriterioFat == 1);
        // A platform order is refused once it has been grouped. Any other order is refused if it
        // has its own distribution row, which marks it as the result of a grouping that must be
        // undone first.
        if (alterado && Numero(MainTable->FieldByName("PEDIDO_PLATAFORMA").AsVariant()) == 1) {
            if (U_DigitacaoPedidoDetalhe::PedidoAgrupado(pedido))
                RecusaItem("Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!",
                           MsgDlgType::Error);
        } else if (alterado &&
                   !U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_VEN.DISTRIBUICAO_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO"},
                                           {{"PEDIDO", pedido}})
                        .IsNull()) {
            RecusaItem("Alteração não permitida! Este Pedido foi gerado pelo Agrupamento de Pedidos. É necessário "
                       "Desfazer o Agrupamento para efetuar a alteração!",
                       MsgDlgType::Error);
        }
    }
    // Outside the block above, so it also stops new items. The status is read from the database
    // and not from MainTable, whose copy may predate the billing.
    if (Texto(U_TALVO::PrimeiroValor({"SELECT SITUACAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO"},
                                     {{"PEDIDO", pedido}})) == "F")
        RecusaItem("Alteração não permitida! O Pedido já foi faturado!", MsgDlgType::Error);
}

// Only for the "BO" list and a changed quantity: derives shipped units, weight and gross weight
// from the new quantity.
void TF_DigitacaoPedidoDetalhe::RecalculaRefaturamentoItem()
{
    const auto f = [this](const char* Campo) -> Field& { return Q_Item_Pedido.FieldByName(Campo); };
    Field& quantidade = f("QUANTIDADE");
    if (OrigemLista() != "BO" || Numero(quantidade.AsVariant()) == Numero(quantidade.OldValue()))
        return;
    const double q = Numero(quantidade.AsVariant());
    const double pesoBruto = Numero(f("PESO_BRUTO").AsVariant());
    const std::string unidade = f("TIPO_UNIDADE_MEDIDA").AsString();
    // Here the quantity is already the weight, and the units are derived from it: 100 with a gross
    // weight of 30 gives 3.33, stored as 3. A gross weight of 0 gives 0 units instead of a
    // division by zero.
    if (unidade == "P" || unidade == "KG") {
        f("QUANTIDADE_PESO").SetAsFloat(q);
        f("QUANTIDADE_EXPEDIDO").SetAsFloat(pesoBruto == 0 ? 0 : std::nearbyint(q / pesoBruto));
    } else {
        f("QUANTIDADE_EXPEDIDO").SetAsFloat(q);
        const double embalagem = Numero(f("QUANTIDADE_EMBALAGEM").AsVariant());
        // The unit code, not the unit type, decides whether the gross weight applies per unit or
        // per package. 10 units at 2.5 give 25 for code "P"; otherwise 10 units at 24 per package
        // of 12 give 20, and an empty package size gives 0.
        f("QUANTIDADE_PESO")
            .SetAsFloat(f("CODIGO_UNIDADE_MEDIDA").AsString() == "P" ? q * pesoBruto
                                                                    : (embalagem == 0 ? 0 : q * pesoBruto / embalagem));
    }
    // Must follow the branches above, because the function takes the shipped quantity they have
    // just set.
    const double pesoProduto = Numero(U_TALVO::PrimeiroValor(
        {"SELECT TALVO_VEN.PESO_BRUTO_PRODUTO(:PRODUTO, :QUANTIDADE, 0, :EXPEDIDO) FROM DUAL"},
        {{"PRODUTO", f("SEQUENCIAL_PRODUTO").AsVariant()},
         {"QUANTIDADE", Variant(q)},
         {"EXPEDIDO", f("QUANTIDADE_EXPEDIDO").AsVariant()}}));
    // A null or zero result leaves the gross weight already on the item.
    if (pesoProduto > 0)
        f("QUANTIDADE_PESO_BRUTO").SetAsFloat(pesoProduto);
}

void TF_DigitacaoPedidoDetalhe::ChecaDadosClienteItem()
{
    const auto f = [this](const char* Campo) -> Field& { return Q_Item_Pedido.FieldByName(Campo); };
    // The item limit holds only for this company country code and only when it is above zero.
    if (v_codigo_pais_empresa == 5860 && v_total_itens_nota > 0) {
        // Counts the other items and adds one for this item, so it is counted once. With a limit
        // of 10, nine others give 10 and pass; ten others give 11 and are refused.
        const double itens =
            Numero(U_TALVO::PrimeiroValor({"SELECT COUNT(1) + 1 FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO ",
                                           "   AND SEQUENCIAL_ITEM_PEDIDO <> :ITEM"},
                                          {{"PEDIDO", MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant()},
                                           {"ITEM", f("SEQUENCIAL_ITEM_PEDIDO").AsVariant()}}));
        if (itens > v_total_itens_nota)
            RecusaItem("Este pedido excedeu o total de " + platform::text::FloatToStr(v_total_itens_nota) +
                           " itens! Por favor, gere um novo pedido! ",
                       MsgDlgType::Error);
    }
    auto* item = FormItem();
    // When this setting is on, the client's item number must be above zero and the client's
    // product code must not be blank; each refusal puts the focus on its own field.
    if (vExigeInfPedidoCompraXML == 1) {
        if (Numero(f("CODIGO_ITEM_PEDIDO_CLIENTE").AsVariant()) <= 0)
            RecusaItem("ATENÇÃO! É obrigatório informar o Item Pedido Cliente. Por favor verifique!", MsgDlgType::Warning,
                       item ? item->edtItemPedidoCliente : nullptr);
        if (platform::text::Trim(f("CODIGO_PRODUTO_CLIENTE").AsString()).empty())
            RecusaItem("ATENÇÃO! É obrigatório informar o Código Produto Cliente. Por favor verifique!",
                       MsgDlgType::Warning, item ? item->edtCodigoProdutoCliente : nullptr);
    }
    // The auxiliary quantity is demanded only for shipping mode "B".
    if (vExigeInfQtdeAuxiliar == 1 && f("MODO_EMBARQUE").AsString() == "B" &&
        Numero(f("QUANTIDADE_AUXILIAR").AsVariant()) <= 0)
        RecusaItem("ATENÇÃO! É obrigatório informar a Quantidade Auxiliar. Por favor verifique!", MsgDlgType::Warning,
                   item ? item->DBEdit10 : nullptr);
}

// Writes the derived fields once no check can refuse the item any more.
void TF_DigitacaoPedidoDetalhe::CompletaItem(const ChecagemItem& C)
{
    const auto f = [this](const char* Campo) -> Field& { return Q_Item_Pedido.FieldByName(Campo); };
    Field& unidade = f("TIPO_UNIDADE_MEDIDA");
    // Accepts both the shown and the stored weight code, because the conversion to the stored one
    // happens only at the end. Without the form the average weight stays unchanged.
    if (const auto* item = FormItem(); item && (unidade.AsString() == "P" || unidade.AsString() == "KG"))
        f("PESO_MEDIO_ESTOQUE").SetAsFloat(item->xPeso);
    // Units and weight were worked out in ChecaQuantidadeProdutoItem, one typed and the other from
    // the form's average.
    f("QUANTIDADE_ITEM").SetAsFloat(C.unidades);
    f("PESO_ITEM").SetAsFloat(C.peso);
    // The stored codes of the shown units.
    if (unidade.AsString() == "KG")
        unidade.SetAsString("P");
    else if (unidade.AsString() == "UN")
        unidade.SetAsString("U");
}
