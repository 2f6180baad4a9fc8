// The item's own price table, chosen when an order may carry several: the tables of the order's
// kind, and the checks that the chosen one fits the order.
#include "sales/U_DigitacaoPedidoDetalheProduto.h"

#include "core/U_TALVO.h"
#include "platform/text/NumberFormat.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoControles.h"
#include "sales/U_DigitacaoPedidoDetalhe.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;
using U_DigitacaoPedidoControles::Cria;
using U_DigitacaoPedidoControles::Numero;

namespace {

// Gives the order form whose header supplies the price table, customer, representative and payment
// condition used below, and stops with a message when that form is not open.
TF_DigitacaoPedidoDetalhe& Detalhe()
{
    if (!F_DigitacaoPedidoDetalhe)
        throw std::logic_error("A ficha do item só abre a partir da ficha do pedido, que não está aberta");
    return *F_DigitacaoPedidoDetalhe;
}

// The refusal of a check: its warning, and false.
bool Recusa(const std::string& Mensagem)
{
    // The value is fixed so that a check can warn and leave in one statement, return Recusa(...).
    MessageDlg(Mensagem, MsgDlgType::Warning, mbOK);
    return false;
}

}

// Creates the panel hidden and unconnected to the order's data; MostraTabelaPreco shows it and
// supplies the data source. TabSheet1 must already exist, since the panel is placed on it.
void TF_DigitacaoPedidoDetalheProduto::CriaTabelaPreco()
{
    pnlTabelaPreco = Cria<Panel>(this, "pnlTabelaPreco", TabSheet1, 8, 310, 270, 44);
    pnlTabelaPreco->Visible = false;
    Cria<Label>(this, "lblTabelaPreco", pnlTabelaPreco, 2, 2, 80, 14, "Tabela Preço");
    cmbTabelaPreco = Cria<DBLookupComboBox>(this, "cmbTabelaPreco", pnlTabelaPreco, 2, 18, 260, 21);
    cmbTabelaPreco->SetDataField("SEQUENCIAL_TABELA_PRECO");
    cmbTabelaPreco->SetListSource(&dsTabelaPreco);
    cmbTabelaPreco->SetKeyField("SEQUENCIAL_TABELA_PRECO");
    cmbTabelaPreco->SetListField("DESCRICAO");
    // Both events lead to TrocaTabelaPreco, which acts only on a real change. Leaving the field
    // after a selection therefore does not repeat the work.
    cmbTabelaPreco->OnSelect = [this](Component*) { cmbTabelaPrecoCloseUp(); };
    cmbTabelaPreco->OnExit = [this](Component*) { cmbTabelaPrecoExit(); };
    // Only a starting text: MostraTabelaPreco replaces it with the list filtered for the order
    // before it opens the query.
    Q_TabelaPreco.SQL().SetStrings({"SELECT * FROM TALVO_VEN.Tabela_Preco T"});
}

// Shows the table choice when orders may carry several, fills the list with tables of the same
// kind as the order's, and places it on the table the item uses. It also sets
// vSequencialTabelaPreco, the value TrocaTabelaPreco compares a new choice with.
void TF_DigitacaoPedidoDetalheProduto::MostraTabelaPreco()
{
    Query& cabecalho = *Detalhe().MainTable;
    const Variant tabelaPedido = cabecalho.FieldByName("SEQUENCIAL_TABELA_PRECO").AsVariant();
    pnlTabelaPreco->Visible = vMultiTabelaAppPedido;
    // With a single table per order the list is never opened here. TabelaPrecoLista then gives
    // null and validaTabelaPrecoItem takes the table from the item itself.
    if (!vMultiTabelaAppPedido)
        return;
    cmbTabelaPreco->SetDataSource(&Detalhe().DSQ_Item_Pedido);
    std::string lista;
    // The order form writes the select of eligible tables into lista. It is wrapped as a subquery
    // below, so it must be a complete select that exposes VARIACAO_UNIDADE_VENDIDA and
    // TIPO_QTDE_NEGOCIADA.
    Detalhe().alimentaSqlTabelaPreco("P", lista);
    const bool variacao = cabecalho.FieldByName("VARIACAO_UNIDADE_VENDIDA").AsFloat() == 1;
    Q_TabelaPreco.Close();
    Q_TabelaPreco.SQL().SetStrings(
        {"SELECT TMP.* FROM (" + lista + ") TMP WHERE TMP.VARIACAO_UNIDADE_VENDIDA = :VARIACAO_UNIDADE_VENDIDA",
         variacao ? " AND TMP.TIPO_QTDE_NEGOCIADA = :TIPO_QTDE_NEGOCIADA" : ""});
    Q_TabelaPreco.ParamByName("VARIACAO_UNIDADE_VENDIDA").SetValue(cabecalho.FieldByName("VARIACAO_UNIDADE_VENDIDA").AsVariant());
    // This parameter exists only when its condition was added to the text, so it is bound under
    // the same test.
    if (variacao)
        Q_TabelaPreco.ParamByName("TIPO_QTDE_NEGOCIADA").SetAsString(cabecalho.FieldByName("TIPO_QTDE_NEGOCIADA").AsString());
    Q_TabelaPreco.Open();
    // The table can be chosen only while the item is new, as a change clears the product. A stored
    // item just shows its own.
    cmbTabelaPreco->Enabled = Inserindo();
    // A new item starts on the order's table, and the field takes the row the list stands on after
    // the search, or null when the list is empty. For a stored item the list follows the field and
    // the field is not written.
    if (Inserindo()) {
        Q_TabelaPreco.Locate("SEQUENCIAL_TABELA_PRECO", {tabelaPedido});
        MainTable->FieldByName("SEQUENCIAL_TABELA_PRECO").SetValue(TabelaPrecoLista());
    } else {
        Q_TabelaPreco.Locate("SEQUENCIAL_TABELA_PRECO", {MainTable->FieldByName("SEQUENCIAL_TABELA_PRECO").AsVariant()});
    }
    const Variant atual = TabelaPrecoLista();
    // When the list offers no row, the order's table serves as the point of comparison.
    vSequencialTabelaPreco = Numero(atual.IsNull() ? tabelaPedido : atual);
}

// The table on the list's current row, or null when the list is closed or empty. Callers must test
// for null before using the number.
Variant TF_DigitacaoPedidoDetalheProduto::TabelaPrecoLista()
{
    return Q_TabelaPreco.Active() && !Q_TabelaPreco.IsEmpty()
               ? Q_TabelaPreco.FieldByName("SEQUENCIAL_TABELA_PRECO").AsVariant()
               : Variant::Null();
}

// Applies a choice made in the combo and tells whether the table really changed. It writes to the
// item, so the dataset has to be in edit or insert when the table differs.
bool TF_DigitacaoPedidoDetalheProduto::TrocaTabelaPreco()
{
    const Variant escolhida = cmbTabelaPreco->KeyValue();
    // The list is moved to the chosen key, because what follows reads the list's current row and
    // not the combo.
    if (!escolhida.IsNull())
        Q_TabelaPreco.Locate("SEQUENCIAL_TABELA_PRECO", {escolhida});
    const Variant atual = TabelaPrecoLista();
    // Comparing with the remembered table makes the second event harmless. Going from 12 to 15,
    // the selection stores 15 and returns true; on leaving the field, 15 equals 15 and the answer
    // is false.
    if (atual.IsNull() || atual.AsFloat() == vSequencialTabelaPreco)
        return false;
    vSequencialTabelaPreco = atual.AsFloat();
    MainTable->FieldByName("SEQUENCIAL_TABELA_PRECO").SetValue(atual);
    // The product was picked under the former table, so its code and name are cleared and it has
    // to be entered again under the new one.
    MainTable->FieldByName("CODIGO_PRODUTO").Clear();
    MainTable->FieldByName("NOME").Clear();
    return true;
}

// After a change, the product field's exit handling runs on the code that was just cleared, and
// only then is the table checked. The result of the check is not used here; the user gets its
// warning.
void TF_DigitacaoPedidoDetalheProduto::cmbTabelaPrecoCloseUp()
{
    if (!TrocaTabelaPreco())
        return;
    Codigo_ProdutoExit();
    validaTabelaPrecoItem();
}

// Covers a change that the selection event has not already handled, and then only checks the
// table.
void TF_DigitacaoPedidoDetalheProduto::cmbTabelaPrecoExit()
{
    if (TrocaTabelaPreco())
        validaTabelaPrecoItem();
}

// Runs three checks in order: the payment condition is allowed for the table, the table is not
// blocked, and it belongs to the customer or the representative. The first that fails warns and
// returns false, so the user sees one message at a time. All of them go by NUMERO_TABELA, not by
// the sequential key.
bool TF_DigitacaoPedidoDetalheProduto::validaTabelaPrecoItem()
{
    Query& cabecalho = *Detalhe().MainTable;
    // The list's row names the table; the item's own table when the list was not built.
    const Variant numero =
        Q_TabelaPreco.Active() && !Q_TabelaPreco.IsEmpty()
            ? Q_TabelaPreco.FieldByName("NUMERO_TABELA").AsVariant()
            : U_TALVO::RetornaCampo("TALVO_VEN.TABELA_PRECO", "NUMERO_TABELA", "SEQUENCIAL_TABELA_PRECO", "",
                                    MainTable->FieldByName("SEQUENCIAL_TABELA_PRECO").AsVariant());
    // Where the payment condition is looked up depends on TIPO_PRECO: 'CA' tables list theirs in
    // TABELA_PRECO_CONDICAO, 'CO' tables carry them on each priced item, and a 'UN' table passes
    // with any condition. Only the presence of a row matters, so null means that none of the three
    // applied.
    if (U_TALVO::PrimeiroValor(
            {"SELECT 1 FROM TALVO_VEN.TABELA_PRECO_CONDICAO TC, TALVO_VEN.TABELA_PRECO TP ",
             " WHERE TC.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO ",
             "   AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO AND TP.TIPO_PRECO = 'CA' ",
             "   AND TP.NUMERO_TABELA = :NUMERO_TABELA ",
             "UNION SELECT 1 FROM TALVO_VEN.ITEM_PRECO IP, TALVO_VEN.TABELA_PRECO TP ",
             " WHERE IP.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO ",
             "   AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO AND TP.TIPO_PRECO = 'CO' ",
             "   AND TP.NUMERO_TABELA = :NUMERO_TABELA ",
             "UNION SELECT 1 FROM TALVO_VEN.TABELA_PRECO TP WHERE TP.TIPO_PRECO = 'UN' AND TP.NUMERO_TABELA = :NUMERO_TABELA"},
            {{"SEQUENCIAL_CONDICAO_PAGAMENTO", cabecalho.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant()},
             {"NUMERO_TABELA", numero}})
            .IsNull())
        return Recusa("Esta Condição de Pagamento informada no Pedido não está cadastrada para a tabela de preço informada "
                      "neste Item !");
    // The newest occurrence comes first and is the only one looked at, so a table blocked once and
    // given another status later passes. A table without occurrences passes too.
    const Variant situacao = U_TALVO::PrimeiroValor(
        {"SELECT O.SITUACAO FROM TALVO_VEN.OCORRENCIA_TABELA_PRECO O, TALVO_VEN.Tabela_Preco T ",
         " WHERE O.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND T.numero_tabela = :NUMERO_TABELA ",
         " ORDER BY O.DATA DESC"},
        {{"NUMERO_TABELA", numero}});
    if (!situacao.IsNull() && situacao.AsString() == "B")
        return Recusa("Não é possível realizar esta operação com uma Tabela Bloqueada!");
    // The company filter applies only when tables are kept per company. The single space is also
    // the mark for "no filter" tested below, so changing it means changing that test.
    const std::string empresa =
        Numero(F_DigitacaoPedido->Q_Parametros.FieldByName("tabela_preco_descentralizada").AsVariant()) == 1
            ? " AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA "
            : " ";
    std::vector<std::pair<std::string, Variant>> parametros{
        {"NUMERO_TABELA", numero},
        {"REPRESENTANTE", cabecalho.FieldByName("CODIGO_REPRESENTANTE").AsVariant()},
        {"CODIGO_CLIENTE", cabecalho.FieldByName("CODIGO_CLIENTE").AsVariant()}};
    // CODIGO_EMPRESA is passed only when the text contains it, keeping the parameters in step with
    // the SQL.
    if (empresa != " ")
        parametros.emplace_back("CODIGO_EMPRESA", cabecalho.FieldByName("CODIGO_EMPRESA").AsVariant());
    // Shared by both halves of the UNION ALL, which need the same columns in the same order.
    const std::string colunas = " SELECT T.NUMERO_TABELA, T.TIPO_PRECO, NVL(T.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA, "
                                "NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA ";
    // A table linked to the customer is accepted directly. One linked to the representative counts
    // only when the customer has no linked table at all, since the inner T hides the outer one and
    // the subquery looks for any link. A customer linked only to table 5 is thus refused table 7,
    // even if the representative has it.
    if (U_TALVO::PrimeiroValor(
            {colunas, "FROM TALVO_VEN.TABELA_PRECO T, TALVO_VEN.TABELA_PRECO_REPRESENTANTE TR ",
             "WHERE T.NUMERO_TABELA = :NUMERO_TABELA AND T.SEQUENCIAL_TABELA_PRECO = TR.SEQUENCIAL_TABELA_PRECO ",
             "  AND TR.CODIGO_REPRESENTANTE = :REPRESENTANTE AND NOT EXISTS ( SELECT 1 FROM TALVO_VEN.TABELA_PRECO T, ",
             "      TALVO_FIN.CLIENTE_TABELA_PRECO CLT WHERE T.SEQUENCIAL_TABELA_PRECO = CLT.SEQUENCIAL_TABELA_PRECO ",
             "      AND CLT.CODIGO_CLIENTE = :CODIGO_CLIENTE) ", empresa,
             "UNION ALL", colunas, "FROM TALVO_VEN.TABELA_PRECO T, TALVO_FIN.CLIENTE_TABELA_PRECO CLT ",
             "WHERE T.NUMERO_TABELA = :NUMERO_TABELA AND T.SEQUENCIAL_TABELA_PRECO = CLT.SEQUENCIAL_TABELA_PRECO ",
             "  AND CLT.CODIGO_CLIENTE = :CODIGO_CLIENTE ", empresa},
            parametros)
            .IsNull())
        return Recusa("Essa Tabela de Preço não pertence ao Cliente ou ao Representante!");
    return true;
}
