/*
 * Edits one item row of a note put together by hand. The fields are bound to the window's own
 * Q_Item_Saida, so what is typed here goes straight into the window's row and no copy is kept.
 * Leaving the product code looks the product up in the manifest and fills in description, unit,
 * open quantity, price and discount, then works out the total; the search button and F3 end in
 * that same lookup. When the row is saved or deleted, the commit hook passes control back to the
 * window, which takes or frees the lots.
 */
#include "billing/U_Gera_Nota_Saida_Produto.h"

#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_Gera_Nota_Saida.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;
using namespace U_Gera_Nota_Saida;
using platform::db::Query;
using platform::text::Variant;

ComponentRef<TF_Gera_Nota_Saida_Produto> F_Gera_Nota_Saida_Produto;

// Both texts give the same column names and take the same two parameters, so DBEdit_ProdutoExit
// can read either one without knowing which is loaded. A column added to one must be added to the
// other.
std::vector<std::string> TF_Gera_Nota_Saida_Produto::SQL_Produto(bool Distribuir)
{
    // Adds the product up over the orders of the manifest, so no single order item stands behind
    // the row: its order keys, price and discount are constant zeros. The quantity comes from
    // QUANTIDADE_EXPEDIDO here, not from QUANTIDADE_FATURAR as below.
    if (Distribuir)
        return {"SELECT PR.SEQUENCIAL_PRODUTO, 0 SEQUENCIAL_ITEM_PEDIDO, 0 SEQUENCIAL_PEDIDO, PR.CODIGO_UNIDADE_MEDIDA,",
                "       SUM(NVL(I.QUANTIDADE_EXPEDIDO, 0)) QUANTIDADE, 0 VALOR, 0 DESCONTO,",
                "       DECODE(PR.TIPO_UNIDADE_MEDIDA, 'U', 'UN', 'P', 'KG') TIPO_UNIDADE_MEDIDA, PR.DESCRICAO NOME,",
                "       PR.ESPECIE_VOLUME, PR.MARCA, SUM(NVL(I.QUANTIDADE_PESO, 0)) PESO",
                "  FROM TALVO_VEN.ITEM_PEDIDO I",
                "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO",
                "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
                " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO",
                " GROUP BY PR.SEQUENCIAL_PRODUTO, PR.CODIGO_UNIDADE_MEDIDA, PR.TIPO_UNIDADE_MEDIDA, PR.DESCRICAO,",
                "          PR.ESPECIE_VOLUME, PR.MARCA"};
    // Gives one row per order item, with that item's own price and discount. The EXISTS drops
    // items that have no lots, so a product without lots comes back empty and is refused as not
    // belonging to the order. The lot weight is a subquery rather than a join, because joining the
    // lots would repeat the item row and multiply QUANTIDADE: three lots would turn 10 into 30.
    return {"SELECT PR.SEQUENCIAL_PRODUTO, I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PEDIDO, PR.CODIGO_UNIDADE_MEDIDA,",
            "       SUM(I.QUANTIDADE_FATURAR) QUANTIDADE, I.VALOR_UNITARIO VALOR, NVL(I.DESCONTO, 0) DESCONTO,",
            "       DECODE(PR.TIPO_UNIDADE_MEDIDA, 'U', 'UN', 'P', 'KG') TIPO_UNIDADE_MEDIDA, PR.DESCRICAO NOME,",
            "       PR.ESPECIE_VOLUME, PR.MARCA,",
            "       (SELECT NVL(SUM(L.PESO), 0) FROM TALVO_VEN.ITEM_PEDIDO_LOTE L",
            "         WHERE L.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO",
            "           AND L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO) PESO",
            "  FROM TALVO_VEN.ITEM_PEDIDO I",
            "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO",
            "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
            " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO",
            "   AND EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_PEDIDO_LOTE L WHERE L.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO",
            "                  AND L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO)",
            " GROUP BY PR.SEQUENCIAL_PRODUTO, I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PEDIDO, PR.CODIGO_UNIDADE_MEDIDA,",
            "          I.VALOR_UNITARIO, I.DESCONTO, PR.TIPO_UNIDADE_MEDIDA, PR.DESCRICAO, PR.ESPECIE_VOLUME, PR.MARCA",
            " ORDER BY NOME"};
}

// AJanela is kept as a reference and its dataset is bound to the fields below, so the window has
// to outlive this dialog.
TF_Gera_Nota_Saida_Produto::TF_Gera_Nota_Saida_Produto(Component* AOwner, TF_Gera_Nota_Saida& AJanela, std::string AName)
    : TF_DetailGrid2(AOwner, std::move(AName)), Janela(AJanela)
{
    Caption = "Detalhes do Produto";
    Width = 520;
    Height = 230;
    for (const auto& linha : SQL_Produto(false))
        Q_Produto.SQL().Add(linha);
    for (const auto& linha : SQL_Produto(true))
        Q_ProdutoDistribuir.SQL().Add(linha);
    // The kind of manifest is asked once, here. The window must therefore know its manifest before
    // it creates the dialog, and a dialog already built keeps the text it got.
    if (Janela.Distribuir())
        Q_Produto.SQL().SetText(Q_ProdutoDistribuir.SQL().Text());
    // Sums what the manifest's notes already hold of the product. With no GROUP BY the sum always
    // yields one row, and NVL turns "no notes yet" into 0, so the subtraction in
    // DBEdit_ProdutoExit needs no empty check.
    Q_Produto_Nota.SQL().Add("SELECT NVL(SUM(S.QUANTIDADE), 0) QUANTIDADE FROM TALVO_VEN.ITEM_SAIDA_PRODUTO S");
    Q_Produto_Nota.SQL().Add("  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = S.SEQUENCIAL_NOTA_SAIDA");
    Q_Produto_Nota.SQL().Add(" WHERE N.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND S.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO");
    Q_ValorPauta.SQL().Add("SELECT IP.PRECO FROM TALVO_VEN.ITEM_PRECO IP");
    Q_ValorPauta.SQL().Add("  JOIN TALVO_VEN.TABELA_PRECO T ON T.CODIGO_TABELA = IP.CODIGO_TABELA");
    Q_ValorPauta.SQL().Add(" WHERE T.CODIGO_TABELA = :TABELA_PAUTA AND IP.CODIGO_PRODUTO = :CODIGO_PRODUTO");

    auto* painel = new Panel(this, "Panel1", this);
    painel->Align = AlignMode::Client;
    // The label sits 3 pixels below the row's top to line up with the text inside the 21 pixel
    // edit; rows follow each other every 28 pixels.
    auto rotulo = [&](const char* nome, const char* legenda, int top) {
        auto* l = new Label(this, nome, painel);
        l->Caption = legenda;
        U_DistribuicaoZidovuve::Posiciona(l, 8, top + 3, 100, 13);
    };
    auto campo = [&](const char* nome, const char* coluna, int top, int tab) {
        auto* e = new DBEdit(this, nome, painel);
        e->SetDataSource(&Janela.DS_Item_Saida);
        e->SetDataField(coluna);
        U_DistribuicaoZidovuve::Posiciona(e, 110, top, 90, 21);
        e->TabStop = true;
        e->TabOrder = tab;
        return e;
    };
    // Used for values the user can't type, either looked up or calculated, hence a DBText and no
    // tab stop.
    auto texto = [&](const char* nome, const char* coluna, int left, int top) {
        auto* t = new DBText(this, nome, painel);
        t->SetDataSource(&Janela.DS_Item_Saida);
        t->SetDataField(coluna);
        U_DistribuicaoZidovuve::Posiciona(t, left, top + 3, 200, 13);
        return t;
    };
    rotulo("Label_Produto", "Produto", 12);
    DBEdit_Produto = campo("DBEdit_Produto", "CODIGO_PRODUTO", 12, 0);
    b_produto = new SpeedButton(this, "b_produto", painel);
    b_produto->Caption = "...";
    b_produto->Hint = "Pesquisar [F3]";
    U_DistribuicaoZidovuve::Posiciona(b_produto, 202, 12, 23, 21);
    DBText_Descricao = texto("DBText_Descricao", "DESCRICAO_PRODUTO", 230, 12);
    rotulo("Label_Quantidade", "Quantidade", 40);
    DBEdit_Quantidade = campo("DBEdit_Quantidade", "QUANTIDADE", 40, 1);
    rotulo("Label_Valor", "Valor Unitário", 68);
    DBEdit_Valor = campo("DBEdit_Valor", "VALOR_UNITARIO", 68, 2);
    rotulo("Label_Desconto", "Desc (%)", 96);
    DBEdit_Desconto = campo("DBEdit_Desconto", "DESCONTO", 96, 3);
    rotulo("Label_Peso", "Peso", 124);
    DBText_Peso = texto("DBText_Peso", "PESO", 110, 124);
    rotulo("Label_Valor_Total", "Valor Total", 152);
    DBText_Valor_Total = texto("DBText_Valor_Total", "VALOR_TOTAL", 110, 152);

    DBEdit_Produto->OnExit = [this](Component* s) { DBEdit_ProdutoExit(s); };
    // F3 goes through the button's click, so key and mouse share one path.
    DBEdit_Produto->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_F3)
            b_produto->Click();
    };
    b_produto->OnClick = [this](Component* s) { b_produtoClick(s); };
}

void TF_Gera_Nota_Saida_Produto::FormCreate(Component* Sender)
{
    TF_DetailGrid2::FormCreate(Sender);
    FirstTabField = DBEdit_Produto;
    // Runs inside the save transaction once the item row is written.
    OnCommit = [this](bool Exclusao) { Janela.MarcaLotes(Exclusao); };
}

// The components go while this object is still whole, since their handlers hold a pointer to it.
TF_Gera_Nota_Saida_Produto::~TF_Gera_Nota_Saida_Produto() { DestroyComponents(); }

void TF_Gera_Nota_Saida_Produto::FormShow(Component* Sender)
{
    TF_DetailGrid2::FormShow(Sender);
    DBEdit_Produto->SetFocus();
    // The dialog can be shown again after it was left; without this reset the product lookup would
    // stay switched off.
    sair = false;
}

void TF_Gera_Nota_Saida_Produto::B_SairClick(Component* Sender)
{
    TF_DetailGrid2::B_SairClick(Sender);
    // From here until the next FormShow, DBEdit_ProdutoExit returns at once.
    sair = true;
}

void TF_Gera_Nota_Saida_Produto::DBEdit_ProdutoExit(Component*)
{
    auto& item = Janela.Q_Item_Saida;
    const std::string codigo = item.FieldByName("CODIGO_PRODUTO").AsString();
    // A quantity other than 0 marks a row already filled in, so passing through the code field
    // again doesn't overwrite typed values. The lookup runs again only once the quantity is back
    // at 0.
    if (codigo.empty() || codigo == "0" || sair || item.FieldByName("QUANTIDADE").AsFloat() != 0)
        return;
    // The setting may be null. The query then matches no row, and the value is tested again before
    // the table price is used.
    const Variant tabela = U_TALVO::LeConfiguracao("TABELA_PAUTA");
    Q_ValorPauta.Close();
    Q_ValorPauta.ParamByName("TABELA_PAUTA").SetValue(tabela);
    Q_ValorPauta.ParamByName("CODIGO_PRODUTO").SetValue(item.FieldByName("CODIGO_PRODUTO").AsVariant());
    Q_ValorPauta.Open();
    Q_Produto.Close();
    Q_Produto.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(Janela.Romaneio());
    Q_Produto.ParamByName("CODIGO_PRODUTO").SetValue(item.FieldByName("CODIGO_PRODUTO").AsVariant());
    Q_Produto.Open();
    // Leaves before any other field of the row is touched; only the typed code remains.
    if (Q_Produto.IsEmpty()) {
        MessageDlg(kForaPedido, MsgDlgType::Error, mbOK);
        DBEdit_Produto->SetFocus();
        return;
    }
    // Has to come after Q_Produto, which supplies the product's internal key for the typed code.
    Q_Produto_Nota.Close();
    Q_Produto_Nota.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(Janela.Romaneio());
    Q_Produto_Nota.ParamByName("SEQUENCIAL_PRODUTO").SetValue(Q_Produto.FieldByName("SEQUENCIAL_PRODUTO").AsVariant());
    Q_Produto_Nota.Open();
    item.FieldByName("DESCRICAO_PRODUTO").SetValue(Q_Produto.FieldByName("NOME").AsVariant());
    item.FieldByName("SEQUENCIAL_PRODUTO").SetValue(Q_Produto.FieldByName("SEQUENCIAL_PRODUTO").AsVariant());
    // Taken from the unit code, not from the query's own TIPO_UNIDADE_MEDIDA: "KG" becomes 'P' and
    // the rest 'U', the two values ValorTotal tells apart.
    item.FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString(TipoUnidade(Q_Produto.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString()));
    // Proposes what is still open: 100 on the order with 60 already in notes gives 40.
    item.FieldByName("QUANTIDADE")
        .SetAsFloat(Q_Produto.FieldByName("QUANTIDADE").AsFloat() - Q_Produto_Nota.FieldByName("QUANTIDADE").AsFloat());
    // The table price needs the box ticked, a table configured and a price found in it. If one of
    // these fails, the order's price is used, which is 0 for a distributed manifest.
    const bool pauta = Janela.cb_pauta->Checked() && !tabela.IsNull() && tabela.AsFloat() != 0 && !Q_ValorPauta.IsEmpty();
    item.FieldByName("VALOR_UNITARIO").SetValue(pauta ? Q_ValorPauta.FieldByName("PRECO").AsVariant()
                                                      : Q_Produto.FieldByName("VALOR").AsVariant());
    item.FieldByName("DESCONTO").SetValue(Q_Produto.FieldByName("DESCONTO").AsVariant());
    // Must stay last, as it reads the unit, quantity and unit value set above.
    Valor_Total();
}

// Recalculates from the row's current values. With quantity 10, weight 25.5 and unit value 4, unit
// 'U' gives 40 and unit 'P' gives 102. The discount takes no part in it.
void TF_Gera_Nota_Saida_Produto::Valor_Total()
{
    auto& item = Janela.Q_Item_Saida;
    item.FieldByName("VALOR_TOTAL").SetAsFloat(ValorTotal(item.FieldByName("TIPO_UNIDADE_MEDIDA").AsString(),
                                                          item.FieldByName("QUANTIDADE").AsFloat(),
                                                          item.FieldByName("PESO").AsFloat(),
                                                          item.FieldByName("VALOR_UNITARIO").AsFloat()));
}

void TF_Gera_Nota_Saida_Produto::b_produtoClick(Component*)
{
    const Variant escolha = F_PesquisaGlobal2->Open(
        "SELECT PR.CODIGO_PRODUTO \"Código\", PR.DESCRICAO \"Descrição\", SUM(I.QUANTIDADE_FATURAR) \"Quantidade\"\n"
        "  FROM TALVO_VEN.ITEM_PEDIDO I\n"
        "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO\n"
        "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
        " WHERE P.SEQUENCIAL_ROMANEIO = " + platform::text::FloatToStr(Janela.Romaneio()) + "\n"
        " GROUP BY PR.CODIGO_PRODUTO, PR.DESCRICAO",
        1, 2, 1, pgWordSearch);
    // Nothing was chosen, so the row keeps its state and its values.
    if (escolha.IsNull())
        return;
    auto& item = Janela.Q_Item_Saida;
    // A row at rest must be put in edit mode before a field is set; one already being inserted or
    // edited is left as it is.
    if (item.State() == platform::db::DatasetState::Browse)
        item.Edit();
    item.FieldByName("CODIGO_PRODUTO").SetValue(escolha);
    // Setting the field from code doesn't move the focus, so the lookup is called by hand. Its
    // guard on the quantity still applies.
    DBEdit_ProdutoExit(DBEdit_Produto);
}
