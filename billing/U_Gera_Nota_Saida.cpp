/*
 * Turns the orders of a shipping manifest into outgoing invoices, one note at a time, and ties
 * product lots to each note item. Generating checks the customer, inserts the note with a number
 * drawn in the same database block and opens the item dialog, whose posts come back here through
 * the Q_Item_Saida events. Before a post the lots are chosen and the balance, list price and tax
 * are checked; MarcaLotes then links the lots and adds to the running weights. The key nota_saida
 * joins these steps, with 0 for no note yet. Closing computes taxes, drops empty notes and
 * compares notes with orders.
 */
#include "billing/U_Gera_Nota_Saida.h"

#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_Faturamento.h"
#include "billing/U_Gera_Nota_Saida_Produto.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

#include <cmath>
#include <stdexcept>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;
using platform::text::VarToStr;

ComponentRef<TF_Gera_Nota_Saida> F_Gera_Nota_Saida;

namespace U_Gera_Nota_Saida {

// The number is drawn and the note inserted under one lock of the notes table, so that two
// generations at the same time never take the same number.
std::vector<std::string> BlocoGeraNota(Numeracao Modo)
{
    // Exclusive mode still lets other sessions read the table but makes their inserts wait until
    // this transaction ends. Each mode assigns :NOTA_SAIDA in its own way and the shared INSERT
    // below uses it, so a new mode must fill it before that point.
    std::vector<std::string> bloco = {"BEGIN", "  LOCK TABLE TALVO_MAT.NOTA_SAIDA IN EXCLUSIVE MODE;"};
    switch (Modo) {
    case Numeracao::Formulario:
        bloco.push_back("  SELECT NVL(MAX(NOTA_SAIDA), 0) + 200 INTO :NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA");
        bloco.push_back("   WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND ESPECIE = 'NF';");
        break;
    case Numeracao::NFe:
        bloco.push_back("  :NOTA_SAIDA := TALVO_MAT.GERAR_NUMERO_NFE(:CODIGO_EMPRESA, 'NS');");
        break;
    // The maximum is taken within one company, kind and series, so each series counts on its own.
    // With 41 as the highest number the note gets 42; a series with no notes starts at 1, because
    // NVL turns the empty maximum into 0.
    case Numeracao::Categoria:
        bloco.push_back("  SELECT NVL(MAX(NOTA_SAIDA), 0) + 1 INTO :NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA");
        bloco.push_back("   WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND ESPECIE = :ESPECIE AND SERIE = :SERIE;");
        break;
    }
    // The row starts with zero totals and weights, which Atualiza_Totais and Atualiza_Pesos
    // overwrite later, and TRUNC strips the time from both dates. The COMMIT inside the block
    // releases the table lock at once; without it other sessions would wait while the user works
    // in the item dialog.
    for (const char* linha :
         {"  INSERT INTO TALVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SEQUENCIAL_PEDIDO, CODIGO_EMPRESA,",
          "    ESPECIE, SERIE, DATA_SAIDA, DATA_EMISSAO, TOTAL_PRODUTOS, VALOR_TOTAL, QUANTIDADE_VOLUMES,",
          "    ESPECIE_VOLUMES, MARCA, SITUACAO, SEQUENCIAL_ROMANEIO, PESO_LIQUIDO, PESO_BRUTO, CODIGO_CLIENTE,",
          "    SEQUENCIAL_TRANSPORTADORA, TIPO_FRETE, FRETE, SEQUENCIAL_CATEGORIA_PEDIDO)",
          "  VALUES (:SEQUENCIAL_NOTA_SAIDA, :NOTA_SAIDA, :SEQUENCIAL_PEDIDO, :CODIGO_EMPRESA,",
          "    :ESPECIE, :SERIE, TRUNC(:DATA_SAIDA), TRUNC(:DATA_EMISSAO), 0, 0, 0,",
          "    :ESPECIE_VOLUMES, :MARCA, 'G', :SEQUENCIAL_ROMANEIO, 0, 0, :CODIGO_CLIENTE,",
          "    :SEQUENCIAL_TRANSPORTADORA, 'C', 0, :SEQUENCIAL_CATEGORIA_PEDIDO);",
          "  COMMIT;", "END;"})
        bloco.emplace_back(linha);
    return bloco;
}

// A setting of 0, which InsereNota also passes when the setting is null, gives series "U"; any
// other number gives "-".
std::string SerieFormulario(double ControlaFormulario) { return ControlaFormulario != 0 ? "-" : "U"; }

// Any type other than "U", an empty one included, is charged by weight. With type "P", a weight of
// 12.5 at 3.20 gives 40.00; with "U", 4 pieces at 3.20 give 12.80. kValorItem makes the same
// choice in SQL, so a change to the rule has to be made in both places.
double ValorTotal(const std::string& TipoUnidade, double Quantidade, double Peso, double ValorUnitario)
{
    const double a = (TipoUnidade != "U" ? Peso : Quantidade) * ValorUnitario;
    return U_TALVO::ArredondaDecimais(2, a);
}

// Just the exact text "KG" makes a product priced by weight; other codes, an empty one included,
// give "U".
std::string TipoUnidade(const std::string& CodigoUnidadeMedida) { return CodigoUnidadeMedida == "KG" ? "P" : "U"; }

Form* Cria(Component* AOwner)
{
    F_Gera_Nota_Saida = Create<TF_Gera_Nota_Saida>(AOwner);
    return F_Gera_Nota_Saida.get();
}

namespace {
// The initialiser runs with the program's static data and puts Cria into the CriaGeraNotaSaida
// hook, so a caller can open the window through the hook without knowing this class. The constant
// is there to make that assignment happen.
const bool instalado = [] {
    CriaGeraNotaSaida = Cria;
    return true;
}();
}

}

using namespace U_Gera_Nota_Saida;

namespace {

// The items already on the manifest's notes, of the product of the alias given.
std::string NasNotas(const std::string& Produto)
{
    // The argument is pasted into the SQL as text, so pass a column such as PR.SEQUENCIAL_PRODUTO
    // or a bind name such as :SEQUENCIAL_PRODUTO, not a value. The statement around it must bind
    // :SEQUENCIAL_ROMANEIO. NVL makes a product that is on no note count as 0 instead of turning
    // the caller's subtraction null.
    return "NVL((SELECT SUM(S.QUANTIDADE) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO S"
           " JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = S.SEQUENCIAL_NOTA_SAIDA"
           " WHERE N.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND S.SEQUENCIAL_PRODUTO = " + Produto + "), 0)";
}

// The free lots of one product over the manifest's orders, at most the limit given.
std::vector<std::string> LotesProduto(const std::string& Limite)
{
    // A lot is free while DISTRIBUIDO is 0 or null and no note item is linked to it; MarcaLotes
    // sets and clears these two columns together. ROWNUM caps the rows without an ORDER BY, so
    // which of the free lots are taken is left to the database. Null weights read as 0 to keep the
    // sums in AdicionaLotes usable.
    return {"SELECT L.ID_ITEM_PEDIDO_LOTE, NVL(L.PESO, 0) PESO, NVL(L.PESO_EMBALAGEM, 0) PESO_EMBALAGEM",
            "  FROM TALVO_VEN.ITEM_PEDIDO_LOTE L",
            " WHERE L.SEQUENCIAL_PEDIDO IN (SELECT P.SEQUENCIAL_PEDIDO FROM TALVO_VEN.PEDIDO P",
            "                                WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)",
            "   AND L.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO",
            "   AND NVL(L.DISTRIBUIDO, 0) = 0 AND L.ID_ITEM_SAIDA_PRODUTO IS NULL",
            "   AND ROWNUM <= " + Limite};
}

// The same test for a free lot, narrowed to one item of one order; EscolheLotes uses it when
// Distribuir is false. It returns the same columns as the queries built by LotesProduto, because
// AdicionaLotes reads the rows of each by name.
const std::vector<std::string> Q_BkpItemPedidoLote = {
    "SELECT L.ID_ITEM_PEDIDO_LOTE, NVL(L.PESO, 0) PESO, NVL(L.PESO_EMBALAGEM, 0) PESO_EMBALAGEM",
    "  FROM TALVO_VEN.ITEM_PEDIDO_LOTE L",
    " WHERE L.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND L.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO",
    "   AND NVL(L.DISTRIBUIDO, 0) = 0 AND L.ID_ITEM_SAIDA_PRODUTO IS NULL",
    "   AND ROWNUM <= :QUANTIDADE_PESOS"};
const std::vector<std::string> Q_ItemLoteDistribuir = LotesProduto(":QUANTIDADE_PESOS");
// The limit multiplies two binds: 3 pieces of a product that takes 2 of this component ask for at
// most 6 lots.
const std::vector<std::string> Q_Composicao = LotesProduto(":QUANTIDADE_PESOS * :QUANTIDADE_COMPOSICAO");

// The open quantity is what was dispatched less what the manifest's notes already hold: 10
// dispatched and 4 on notes leave 6. Rows at exactly 0 drop out. The outer SUM is computed after
// that filter, so TOTAL_PECAS adds up just the rows still listed and repeats the sum on each of
// them.
const std::vector<std::string> Q_Item_Pedido_Texto = {
    "SELECT Z.*, SUM(Z.QUANTIDADE) OVER () TOTAL_PECAS FROM (",
    "SELECT I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PEDIDO, PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO,",
    "       PR.DESCRICAO NOME, PR.CODIGO_UNIDADE_MEDIDA TIPO_UNIDADE_MEDIDA, I.VALOR_UNITARIO VALOR,",
    "       NVL(I.DESCONTO, 0) DESCONTO, 0 SEQUENCIAL_LINHA, PR.ESPECIE_VOLUME, PR.MARCA, I.QUANTIDADE_PESO PESO,",
    "       NVL(I.QUANTIDADE_EXPEDIDO, 0) - " + NasNotas("PR.SEQUENCIAL_PRODUTO") + " QUANTIDADE",
    "  FROM TALVO_VEN.ITEM_PEDIDO I",
    "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO",
    "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
    " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND I.SEQUENCIAL_ITEM_PEDIDO > 0",
    ") Z WHERE Z.QUANTIDADE <> 0 ORDER BY Z.NOME"};

// One row per product over all the manifest's orders, used when Distribuir is true. A grouped row
// belongs to no single order, so order, item, price and discount come back as 0. The column names
// must stay equal to those of Q_Item_Pedido_Texto, since the same grid, display formats and
// AtivaQuery work with either text.
const std::vector<std::string> Q_ItemPedidoDistribuir = {
    "SELECT Z.*, SUM(Z.QUANTIDADE) OVER () TOTAL_PECAS FROM (",
    "SELECT 0 SEQUENCIAL_ITEM_PEDIDO, 0 SEQUENCIAL_PEDIDO, PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO,",
    "       PR.DESCRICAO NOME, PR.CODIGO_UNIDADE_MEDIDA TIPO_UNIDADE_MEDIDA, 0 VALOR, 0 DESCONTO,",
    "       0 SEQUENCIAL_LINHA, PR.ESPECIE_VOLUME, PR.MARCA, SUM(I.QUANTIDADE_PESO) PESO,",
    "       SUM(NVL(I.QUANTIDADE_EXPEDIDO, 0)) - " + NasNotas("PR.SEQUENCIAL_PRODUTO") + " QUANTIDADE",
    "  FROM TALVO_VEN.ITEM_PEDIDO I",
    "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO",
    "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
    " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND I.SEQUENCIAL_ITEM_PEDIDO > 0",
    " GROUP BY PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO, PR.CODIGO_UNIDADE_MEDIDA,",
    "          PR.ESPECIE_VOLUME, PR.MARCA",
    ") Z WHERE Z.QUANTIDADE <> 0 ORDER BY Z.NOME"};

// An item's value: weight (quantity for unit 'U') times the net unit price, in cents.
const char* const kValorItem =
    "ROUND(DECODE(S.TIPO_UNIDADE_MEDIDA, 'U', S.QUANTIDADE, S.PESO) * "
    "(S.VALOR_UNITARIO - S.VALOR_UNITARIO * NVL(S.DESCONTO, 0) / 100), 2)";

}

TF_Gera_Nota_Saida::TF_Gera_Nota_Saida(Component* AOwner, std::string AName) : TF_Single_Form(AOwner, std::move(AName))
{
    Caption = "Gera Nota Fiscal";
    ConstroiConsultas();
    ConstroiControles();
}

// The components are destroyed here, in the body, while the queries and data sources they are
// bound to still exist as members. Members go after the body has run, so leaving this to the base
// class would leave controls pointing at destroyed objects.
TF_Gera_Nota_Saida::~TF_Gera_Nota_Saida() { DestroyComponents(); }

void TF_Gera_Nota_Saida::ConstroiConsultas()
{
    // The outer joins keep an order in the list even if its customer or representative has no row.
    // ORDEM_CARREGAMENTO decides which order comes first, and FormShow takes the proposed customer
    // and category from that one.
    Q_Pedido.SQL().SetStrings({"SELECT V.*,",
                               "       LPAD(V.CODIGO_CLIENTE, 6, '0') || ' - ' || C.RAZAO_SOCIAL CLIENTE,",
                               "       LPAD(V.CODIGO_REPRESENTANTE, 6, '0') || ' - ' || R.NOME_FANTASIA REPRESENTANTE",
                               "  FROM TALVO_VEN.V_PEDIDO V",
                               "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = V.CODIGO_CLIENTE",
                               "  LEFT JOIN TALVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = V.CODIGO_REPRESENTANTE",
                               " WHERE V.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
                               " ORDER BY V.ORDEM_CARREGAMENTO"});
    // The analytic sums repeat the note's totals on every row, so the footer can show them from
    // whichever row is current. VALOR_TOTAL takes the discount as a percentage before rounding: 3
    // units at 10.00 with 5 percent off give 3 x 9.50 = 28.50, and a null discount counts as 0.
    Q_Item_Saida.SQL().SetStrings(
        {"SELECT X.*, SUM(X.QUANTIDADE) OVER () TOTAL_PECAS, SUM(X.VALOR_TOTAL) OVER () VALOR_TOTAL_GERAL,",
         "       SUM(X.PESO) OVER () PESO_TOTAL_GERAL FROM (",
         "SELECT S.ID_ITEM_SAIDA_PRODUTO, S.SEQUENCIAL_NOTA_SAIDA, S.SEQUENCIAL_PRODUTO, S.QUANTIDADE,",
         "       S.VALOR_UNITARIO, S.VALOR_UNITARIO_PAUTA, S.TIPO_UNIDADE_MEDIDA, S.SEQUENCIAL_CONTA_CORRENTE,",
         "       S.DESCONTO, S.PESO, DECODE(S.TIPO_UNIDADE_MEDIDA, 'U', 'Unidade', 'Peso') DESCRICAO_TIPO_UNIDADE,",
         "       PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO, PR.ESPECIE_VOLUME, PR.MARCA,",
         "       S.CODIGO_SITUACAO_TRIBUTARIA, S.CODIGO_NATUREZA_OPERACAO,",
         std::string("       ") + kValorItem + " VALOR_TOTAL",
         "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO S",
         "  LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = S.SEQUENCIAL_PRODUTO",
         " WHERE S.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA",
         ") X ORDER BY X.ID_ITEM_SAIDA_PRODUTO"});
    // The rows come from joins and computed columns, so changes are cached and written with the
    // statements of Upd_Item_Saida instead of against the query itself. An insert and a delete are
    // supplied here, but no statement for changed rows.
    Q_Item_Saida.SetCachedUpdates(true);
    Q_Item_Saida.UpdateObject = &Upd_Item_Saida;
    Upd_Item_Saida.InsertSQL.Add("INSERT INTO TALVO_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA,");
    Upd_Item_Saida.InsertSQL.Add(" SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, DESCONTO,");
    Upd_Item_Saida.InsertSQL.Add(" PESO, VALOR_UNITARIO_PAUTA, CODIGO_SITUACAO_TRIBUTARIA, CODIGO_NATUREZA_OPERACAO)");
    Upd_Item_Saida.InsertSQL.Add(" VALUES (:ID_ITEM_SAIDA_PRODUTO, :SEQUENCIAL_NOTA_SAIDA, :SEQUENCIAL_PRODUTO, :CODIGO_PRODUTO,");
    Upd_Item_Saida.InsertSQL.Add(" :QUANTIDADE, :VALOR_UNITARIO, :TIPO_UNIDADE_MEDIDA, :DESCONTO, :PESO, :VALOR_UNITARIO_PAUTA,");
    // The '040' applies when the tax situation arrives null, which can happen if the tax group
    // found by Q_Item_SaidaBeforePost has none.
    Upd_Item_Saida.InsertSQL.Add(" NVL(:CODIGO_SITUACAO_TRIBUTARIA, '040'), :CODIGO_NATUREZA_OPERACAO)");
    Upd_Item_Saida.DeleteSQL.Add("DELETE FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE ID_ITEM_SAIDA_PRODUTO = :OLD_ID_ITEM_SAIDA_PRODUTO");
    // For a new item these run in order: the first gives the row its key and note, the second may
    // refuse it, and the third moves the pending list on.
    Q_Item_Saida.OnNewRecord = [this](Dataset& d) { Q_Item_SaidaNewRecord(d); };
    Q_Item_Saida.BeforePost = [this](Dataset& d) { Q_Item_SaidaBeforePost(d); };
    Q_Item_Saida.AfterPost = [this](Dataset& d) { Q_Item_SaidaAfterPost(d); };
    Q_Item_Saida.AfterOpen = [](Dataset& d) {
        for (const char* campo : {"QUANTIDADE", "TOTAL_PECAS"})
            d.FieldByName(campo).DisplayFormat = "0";
        for (const char* campo : {"VALOR_UNITARIO", "VALOR_TOTAL", "PESO", "PESO_TOTAL_GERAL"})
            d.FieldByName(campo).DisplayFormat = ",0.00";
        d.FieldByName("DESCONTO").DisplayFormat = ",0.000";
    };
    Q_Item_Pedido.AfterOpen = [](Dataset& d) {
        d.FieldByName("PESO").DisplayFormat = ",0.00";
        d.FieldByName("TOTAL_PECAS").DisplayFormat = ",0.000";
        d.FieldByName("QUANTIDADE").DisplayFormat = "0";
    };

    // A null SITUACAO is read as 'G' because NULL NOT IN (...) is not true in SQL, and such a note
    // would silently drop out of the weight. The outer NVL gives 0 for a manifest with no items on
    // notes.
    Q_Peso_Romaneio.SQL().SetStrings({"SELECT NVL(SUM(I.PESO), 0) PESO FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
                                      "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
                                      " WHERE N.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND NVL(N.SITUACAO, 'G') NOT IN ('C', 'R')"});
    Q_Peso_Romaneio.AfterOpen = [](Dataset& d) { d.FieldByName("PESO").DisplayFormat = ",0.00"; };
    // The note's total is products less note discounts plus freight: 100.00 - 5.00 + 12.00 =
    // 107.00. The product sum is already net of each item's own discount; NOTA_SAIDA_DESCONTO is
    // taken off on top. Selecting from DUAL with both sums under NVL gives exactly one row, even
    // for a note without items.
    Q_Totais.SQL().SetStrings({"SELECT T.TOTAL_PRODUTOS, T.TOTAL_DESCONTOS, T.TOTAL_PRODUTOS - T.TOTAL_DESCONTOS + :VALOR_FRETE TOTAL_NOTA",
                               "  FROM (SELECT NVL((SELECT SUM(" + std::string(kValorItem) + ") FROM TALVO_VEN.ITEM_SAIDA_PRODUTO S",
                               "                    WHERE S.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA), 0) TOTAL_PRODUTOS,",
                               "               NVL((SELECT SUM(D.VALOR) FROM TALVO_MAT.NOTA_SAIDA_DESCONTO D",
                               "                    WHERE D.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA), 0) TOTAL_DESCONTOS",
                               "          FROM DUAL) T"});
    Q_Parametros.SQL().SetStrings({"SELECT UTILIZA_ORDEM_CARREGAMENTO, CONSULTA_SINTEGRA, CONSULTA_SINTEGRA_ZIDOVUVE,",
                                   "       UTILIZA_FRETE_PEDIDO, SERIE, ESPECIE",
                                   "  FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    // InsereNota reads just the first row, so the order that loads first decides for the manifest
    // whether notes carry fiscal validity and which kind and series the category gives. The
    // category typed on screen plays no part in this query.
    Q_CategoriaPedido.SQL().SetStrings({"SELECT C.GERA_DOC_SEM_VALIDADE_FISCAL, C.SERIE SERIE_CATEGORIA, C.ESPECIE ESPECIE_CATEGORIA",
                                        "  FROM TALVO_VEN.CATEGORIA_PEDIDO C",
                                        "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO",
                                        " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
                                        " ORDER BY P.ORDEM_CARREGAMENTO"});
    // The tax rule depends on three things at once: the product's ICMS group, the order category
    // and the region of the customer's state. A customer without a UF, or with one that ESTADO
    // does not list, yields no row, and Q_Item_SaidaBeforePost then refuses the item.
    Q_GrupoIcms.SQL().SetStrings({"SELECT G.CODIGO_SITUACAO_TRIBUTARIA, G.CODIGO_NATUREZA_OPERACAO",
                                  "  FROM TALVO_VEN.ITEM_GRUPO_ICMS G",
                                  "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_GRUPO_ICMS = G.SEQUENCIAL_GRUPO_ICMS",
                                  "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = :CODIGO_CLIENTE",
                                  "  JOIN TALVO_MAT.ESTADO E ON E.UF = C.UF",
                                  " WHERE PR.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO",
                                  "   AND G.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO",
                                  "   AND G.DESTINO = E.CODIGO_REGIAO_UF"});
    // Components count only for a product flagged ROMANEIO_COMPOSICAO = 1. Without the flag the
    // result is empty and EscolheLotes looks for lots of the product itself.
    Q_ExisteComposicao.SQL().SetStrings({"SELECT CO.SEQUENCIAL_PRODUTO_FILHO, CO.QUANTIDADE FROM TALVO_VEN.COMPOSICAO CO",
                                         "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = CO.SEQUENCIAL_PRODUTO",
                                         " WHERE CO.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND NVL(PR.ROMANEIO_COMPOSICAO, 0) = 1"});
    // The constant 1 stands where a component's quantity would be, so that EscolheLotes can reuse
    // Q_Composicao for substitutes: the limit becomes the quantity times 1.
    Q_ExisteSimilar.SQL().SetStrings({"SELECT G.PRODUTO_SUBSTITUIDO, 1 QUANTIDADE FROM TALVO_VEN.GRUPO_PRODUTO G",
                                      " WHERE G.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"});
}

void TF_Gera_Nota_Saida::ConstroiControles()
{
    Width = 820;
    Height = 600;
    SpeedButton3 = CriaBotaoBarra(*this, ToolBar1, "SpeedButton3", "&Nova Nota", "Nova Nota");
    b_Detalhe = CriaBotaoBarra(*this, ToolBar1, "b_Detalhe", "&Detalhes", "Notas Fiscais do Romaneio");
    GerarNota1 = new MenuItem(this, "GerarNota1");
    GerarNota1->Caption = "Gerar Nota";
    GerarNota1->ShortCut = MakeShortCut(VK_F9, ssNone);
    // The entry stays out of sight in the menu; it is there to carry the F9 shortcut, whose
    // handler clicks b_executa.
    GerarNota1->Visible = false;
    PopupMenu3->Add(GerarNota1);

    auto* cabecalho = new Panel(this, "Panel_Cabecalho", this);
    cabecalho->Align = AlignMode::Top;
    cabecalho->Height = 110;
    // Labels sit 3 pixels below the top they are given, to line up with the text of the 21-pixel
    // edits beside them: top 36 places the label at 39. The parent is fixed to the header panel,
    // so a label meant for another panel has to be moved afterwards.
    auto rotulo = [&](const char* nome, const char* legenda, int left, int top) {
        auto* l = new Label(this, nome, cabecalho);
        l->Caption = legenda;
        U_DistribuicaoZidovuve::Posiciona(l, left, top + 3, 100, 13);
        return l;
    };
    Label_Numero = rotulo("Label_Numero", "Número", 8, 8);
    lbl_numero = rotulo("lbl_numero", "", 70, 8);
    rotulo("Label_Emissao", "Emissão", 160, 8);
    edt_emissao = new DateEdit(this, "edt_emissao", cabecalho);
    U_DistribuicaoZidovuve::Posiciona(edt_emissao, 220, 8, 100, 21);
    rotulo("Label_Saida", "Saída", 340, 8);
    edt_saida = new DateEdit(this, "edt_saida", cabecalho);
    U_DistribuicaoZidovuve::Posiciona(edt_saida, 390, 8, 100, 21);
    rotulo("Label_Romaneio", "Romaneio", 520, 8);
    lbl_romaneio = rotulo("lbl_romaneio", "", 590, 8);
    // Builds one row of label, code edit, search button and description. The edit, button and
    // description are passed as references to pointers, so the call fills the form's own members,
    // which the event wiring further down relies on.
    auto campo = [&](const char* nomeRotulo, const char* legenda, Edit*& edit, const char* nomeEdit, SpeedButton*& botao,
                     const char* nomeBotao, Label*& descricao, const char* nomeDescricao, int top) {
        rotulo(nomeRotulo, legenda, 8, top);
        edit = new Edit(this, nomeEdit, cabecalho);
        U_DistribuicaoZidovuve::Posiciona(edit, 110, top, 80, 21);
        edit->TabStop = true;
        botao = new SpeedButton(this, nomeBotao, cabecalho);
        botao->Caption = "...";
        botao->Hint = "Pesquisar [F3]";
        U_DistribuicaoZidovuve::Posiciona(botao, 192, top, 23, 21);
        descricao = rotulo(nomeDescricao, "", 220, top);
    };
    campo("Label1", "Cliente", Edit_Cliente, "Edit_Cliente", b_cliente, "b_cliente", Label_Cliente, "Label_Cliente", 36);
    campo("Label2", "Categoria Nota", Edit_Categoria, "Edit_Categoria", b_categoria, "b_categoria", Label_Categoria,
          "Label_Categoria", 62);
    Edit_Cliente->TabOrder = 0;
    Edit_Categoria->TabOrder = 1;
    cb_pauta = new CheckBox(this, "cb_pauta", cabecalho);
    cb_pauta->Caption = "Utiliza Pauta";
    U_DistribuicaoZidovuve::Posiciona(cb_pauta, 520, 36, 120, 17);
    cb_pauta->SetChecked(true);
    b_executa = new Button(this, "b_executa", cabecalho);
    b_executa->Caption = "&Gerar Nota";
    b_executa->Hint = "Gerar Nota [F9]";
    b_executa->ShowHint = true;
    U_DistribuicaoZidovuve::Posiciona(b_executa, 520, 62, 100, 25);

    auto* pendentes = new GroupBox(this, "GroupBox_Pedido", this);
    pendentes->Caption = "Itens do Pedido";
    pendentes->Align = AlignMode::Top;
    pendentes->Height = 180;
    DBGrid_Item_Pedido = new DBGrid(this, "DBGrid_Item_Pedido", pendentes);
    DBGrid_Item_Pedido->Align = AlignMode::Client;
    DBGrid_Item_Pedido->ReadOnly = true;
    DBGrid_Item_Pedido->SetDataSource(&DS_Item_Pedido);
    DBGrid_Item_Pedido->Columns = {{"CODIGO_PRODUTO", "Produto", 60}, {"NOME", "Descrição", 260},
                                   {"TIPO_UNIDADE_MEDIDA", "Unidade", 50}, {"QUANTIDADE", "Quantidade", 70},
                                   {"PESO", "Peso", 80}};
    auto* botoes = new Panel(this, "Panel_Botoes", this);
    botoes->Align = AlignMode::Top;
    botoes->Height = 30;
    SpeedButton1 = new SpeedButton(this, "SpeedButton1", botoes);
    SpeedButton1->Caption = "&Adiciona";
    U_DistribuicaoZidovuve::Posiciona(SpeedButton1, 4, 2, 80, 25);
    SpeedButton2 = new SpeedButton(this, "SpeedButton2", botoes);
    SpeedButton2->Caption = "&Remove";
    U_DistribuicaoZidovuve::Posiciona(SpeedButton2, 90, 2, 80, 25);
    auto* pesoDistribuido = rotulo("Label_PesoDistribuido", "Peso Total Distribuído", 400, 5);
    // The helper put this label on the header panel; it is moved here so that it stands beside the
    // weight it names.
    pesoDistribuido->SetParent(botoes);
    pesoDistribuido->Width = 135;
    DBText_PesoDistribuido = new DBText(this, "DBText_PesoDistribuido", botoes);
    U_DistribuicaoZidovuve::Posiciona(DBText_PesoDistribuido, 540, 8, 100, 13);
    DBText_PesoDistribuido->SetDataSource(&DS_Peso_Romaneio);
    DBText_PesoDistribuido->SetDataField("PESO");

    auto* itens = new GroupBox(this, "GroupBox_Nota", this);
    itens->Caption = "Itens da Nota";
    itens->Align = AlignMode::Client;
    DBGrid_Item_Saida = new DBGrid(this, "DBGrid_Item_Saida", itens);
    DBGrid_Item_Saida->Align = AlignMode::Client;
    DBGrid_Item_Saida->ReadOnly = true;
    DBGrid_Item_Saida->SetDataSource(&DS_Item_Saida);
    DBGrid_Item_Saida->Columns = {{"CODIGO_PRODUTO", "Produto", 60},        {"DESCRICAO_PRODUTO", "Descrição", 240},
                                  {"DESCRICAO_TIPO_UNIDADE", "Unidade", 60}, {"QUANTIDADE", "Quantidade", 70},
                                  {"PESO", "Peso", 80},                      {"VALOR_UNITARIO", "Valor Unitário", 80},
                                  {"DESCONTO", "Desc (%)", 60},              {"VALOR_TOTAL", "Valor Total", 90}};
    auto* rodape = new Panel(this, "Panel_Rodape", this);
    rodape->Align = AlignMode::Bottom;
    rodape->Height = 26;
    // Builds a caption with its bound value 90 pixels to the right. The field named must be one of
    // the sums that Q_Item_Saida repeats on each row, or the text would change as the user moves
    // through the grid.
    auto total = [&](const char* nomeRotulo, const char* legenda, const char* nome, const char* campoTotal, int left) {
        auto* l = new Label(this, nomeRotulo, rodape);
        l->Caption = legenda;
        U_DistribuicaoZidovuve::Posiciona(l, left, 6, 88, 13);
        auto* t = new DBText(this, nome, rodape);
        U_DistribuicaoZidovuve::Posiciona(t, left + 90, 6, 100, 13);
        t->SetDataSource(&DS_Item_Saida);
        t->SetDataField(campoTotal);
        return t;
    };
    DBText_TotalPecas = total("Label_TotalPecas", "Total Peças", "DBText_TotalPecas", "TOTAL_PECAS", 8);
    DBText_TotalQuilos = total("Label_TotalQuilos", "Total Quilos", "DBText_TotalQuilos", "PESO_TOTAL_GERAL", 240);

    b_executa->OnClick = [this](Component* s) { b_executaClick(s); };
    // F9 works through the menu item, which is not disabled together with the button. Without this
    // test the key could ask for a second note while the current one is still being filled.
    GerarNota1->OnClick = [this](Component*) {
        if (b_executa->Enabled)
            b_executa->Click();
    };
    SpeedButton1->OnClick = [this](Component* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](Component* s) { SpeedButton2Click(s); };
    SpeedButton3->OnClick = [this](Component* s) { SpeedButton3Click(s); };
    b_Detalhe->OnClick = [this](Component* s) { b_DetalheClick(s); };
    b_cliente->OnClick = [this](Component* s) { b_clienteClick(s); };
    b_categoria->OnClick = [this](Component* s) { b_categoriaClick(s); };
    Edit_Cliente->OnExit = [this](Component* s) { Edit_ClienteExit(s); };
    Edit_Categoria->OnExit = [this](Component* s) { Edit_CategoriaExit(s); };
    Edit_Cliente->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_F3)
            b_cliente->Click();
    };
    Edit_Categoria->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_F3)
            b_categoria->Click();
    };
    // FormClose receives the close action by reference and can set it to None, which keeps the
    // window open.
    OnClose = [this](Component* s, CloseAction& Action) { FormClose(s, Action); };
}

// The billing console is found through this window's owner, so the window must be created with an
// owner from which U_DistribuicaoZidovuve::Console can reach it.
TF_Faturamento& TF_Gera_Nota_Saida::Console() const { return U_DistribuicaoZidovuve::Console(Owner()); }

// Read from the console's current row at each call and not stored. If that row moved while this
// window is open, the queries, new notes and closing checks would work on another manifest.
double TF_Gera_Nota_Saida::Romaneio() const { return Console().Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat(); }

double TF_Gera_Nota_Saida::EmpresaRomaneio() const { return Console().Q_Romaneio.FieldByName("CODIGO_EMPRESA").AsFloat(); }

// The value "C" switches the whole window to working by product over all orders instead of by
// order item. It decides the pending list, the locked pauta box, the customers offered and the way
// lots are chosen.
bool TF_Gera_Nota_Saida::Distribuir() const { return Console().Q_Romaneio.FieldByName("DISTRIBUIR").AsString() == "C"; }

std::vector<std::string> TF_Gera_Nota_Saida::SQL_ItemPedido() const
{
    return Distribuir() ? Q_ItemPedidoDistribuir : Q_Item_Pedido_Texto;
}

// A date value of 0 means that none is set. The server's clock is used instead of the
// workstation's, and floor drops the time of day: 45000.75 becomes 45000.
void TF_Gera_Nota_Saida::DataFaturamento()
{
    auto data = Console().edtDataFaturamento->Date();
    // A console without a billing date (a company outside the date control) bills today.
    if (data.Value() == 0)
        data = platform::text::DateTime(std::floor(U_TALVO::DataHoraServidor().Value()));
    edt_emissao->SetDate(data);
    edt_saida->SetDate(data);
}

void TF_Gera_Nota_Saida::FormShow(Component* Sender)
{
    TF_Single_Form::FormShow(Sender);
    Query parametros(nullptr, "", "Data_Base");
    parametros.SQL().Add("SELECT NVL(UTILIZA_NFE, 0) UTILIZA_NFE, NVL(IDENTIFICACAO_AMBIENTE_NFE, 0) IDENTIFICACAO_AMBIENTE_NFE");
    parametros.SQL().Add("  FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    parametros.ParamByName("CODIGO_EMPRESA").SetValue(U_TALVO::EmpresaAtual());
    parametros.Open();
    // A company with no parameter row counts as not using electronic invoices, so InsereNota falls
    // back to form numbering.
    utiliza_nfe = parametros.IsEmpty() ? 0 : parametros.FieldByName("UTILIZA_NFE").AsInteger();
    tipo_ambiente = parametros.IsEmpty() ? 0 : parametros.FieldByName("IDENTIFICACAO_AMBIENTE_NFE").AsInteger();

    lbl_romaneio->Caption = platform::text::FloatToStr(Romaneio());
    Q_Pedido.Close();
    Q_Pedido.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(Romaneio());
    Q_Pedido.Open();
    // A manifest without orders has nothing to bill, so the note cannot be generated.
    b_executa->Enabled = !Q_Pedido.IsEmpty();
    if (Distribuir()) {
        cb_pauta->SetChecked(true);
        cb_pauta->Enabled = false;
        // List 0 is emptied first so that representatives of an earlier manifest do not stay in
        // it; b_clienteClick later reads it through CLAUSULA_IN. The loop leaves Q_Pedido at its
        // end, hence the return to the first order, whose customer and category are proposed
        // below.
        U_TALVO::LimpaClausulaIn(0);
        for (Q_Pedido.First(); !Q_Pedido.Eof(); Q_Pedido.Next())
            U_TALVO::InsereClausulaIn(0, Variant(Q_Pedido.FieldByName("CODIGO_REPRESENTANTE").AsFloat()));
        Q_Pedido.First();
    }
    // With 0 the tax, total and weight routines return at once, and AtivaQuery looks for items
    // under key 0. Adding and removing stay disabled until b_executaClick has inserted a note.
    nota_saida = 0;
    peso_liquido = 0;
    peso_bruto = 0;
    DataFaturamento();
    SpeedButton1->Enabled = false;
    SpeedButton2->Enabled = false;
    SpeedButton3->Enabled = false;
    Edit_Cliente->SetText(Q_Pedido.FieldByName("CODIGO_CLIENTE").AsString());
    // The exit handler is called directly to show the name, as the user has not left the field;
    // the category below is treated the same way.
    Edit_ClienteExit(Edit_Cliente);
    Edit_Categoria->SetText(Q_Pedido.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").AsString());
    Edit_CategoriaExit(Edit_Categoria);
    Edit_Cliente->SetFocus();
    AtivaQuery();
    Q_Peso_Romaneio.Close();
    Q_Peso_Romaneio.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(Romaneio());
    Q_Peso_Romaneio.Open();
}

// The old name is cleared before anything else, so a blank or "0" code, or a failing lookup, does
// not leave another customer's name beside it.
void TF_Gera_Nota_Saida::Edit_ClienteExit(Component*)
{
    const std::string codigo = platform::text::Trim(Edit_Cliente->Text());
    Label_Cliente->Caption.clear();
    if (codigo.empty() || codigo == "0")
        return;
    Label_Cliente->Caption = VarToStr(U_TALVO::RetornaCampo("TALVO_VEN.ENTIDADE", "FANTASIA", "CODIGO_ENTIDADE", "",
                                                            Variant(U_DistribuicaoZidovuve::Inteiro(codigo))));
}

// Works like the customer's handler, except that "0" is looked up like any other code and just a
// blank field ends early.
void TF_Gera_Nota_Saida::Edit_CategoriaExit(Component*)
{
    const std::string codigo = platform::text::Trim(Edit_Categoria->Text());
    Label_Categoria->Caption.clear();
    if (codigo.empty())
        return;
    Label_Categoria->Caption = VarToStr(U_TALVO::RetornaCampo("TALVO_VEN.CATEGORIA_PEDIDO", "DESCRICAO",
                                                              "SEQUENCIAL_CATEGORIA_PEDIDO", "",
                                                              Variant(U_DistribuicaoZidovuve::Inteiro(codigo))));
}

// Offers only customers tied to the right representatives: those FormShow stored in list 0 when
// working by product, otherwise the one of the current order. The text goes straight into IN
// (...), so it is either a subquery or a single number. A null choice leaves the field as it was.
void TF_Gera_Nota_Saida::b_clienteClick(Component*)
{
    const std::string representantes =
        Distribuir() ? "SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0"
                     : platform::text::FloatToStr(Q_Pedido.FieldByName("CODIGO_REPRESENTANTE").AsFloat());
    const Variant escolha = F_PesquisaGlobal2->Open(
        "SELECT DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão Social\",\n"
        "       E.CPF_CNPJ \"CNPJ\"\n"
        "  FROM TALVO_FIN.CLIENTE C\n"
        "  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE\n"
        "  JOIN TALVO_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
        " WHERE CR.CODIGO_REPRESENTANTE IN (" + representantes + ")\n"
        " ORDER BY E.FANTASIA",
        1, 2, 1, pgWordSearch);
    if (escolha.IsNull())
        return;
    Edit_Cliente->SetText(platform::text::FloatToStr(escolha.AsFloat()));
    Edit_ClienteExit(Edit_Cliente);
}

void TF_Gera_Nota_Saida::b_categoriaClick(Component*)
{
    const Variant escolha = F_PesquisaGlobal2->Open(
        "SELECT DESCRICAO \"Descrição\", SEQUENCIAL_CATEGORIA_PEDIDO \"Código\" FROM TALVO_VEN.CATEGORIA_PEDIDO", 2, 1, 1,
        pgWordSearch);
    if (escolha.IsNull())
        return;
    Edit_Categoria->SetText(platform::text::FloatToStr(escolha.AsFloat()));
    Edit_CategoriaExit(Edit_Categoria);
}

// Each refusal leaves through Abort, so b_executaClick does not reach InsereNota. The checks run
// from blank fields through customer block and Sintegra to the question about a note on the same
// day. Q_Parametros is opened here and stays open, because InsereNota takes kind and series from
// it; the two have to run in this order.
void TF_Gera_Nota_Saida::ValidaGeracao()
{
    const std::string cliente = platform::text::Trim(Edit_Cliente->Text());
    const std::string categoria = platform::text::Trim(Edit_Categoria->Text());
    if (cliente.empty() || categoria.empty()) {
        MessageDlg(kParametros, MsgDlgType::Error, mbOK);
        Edit_Cliente->SetFocus();
        platform::db::Abort();
    }
    const int codigo = U_DistribuicaoZidovuve::Inteiro(cliente);
    U_DistribuicaoZidovuve::Inteiro(categoria);
    Query bloqueio(nullptr, "", "Data_Base");
    // ClienteNaoBloqueado supplies a condition as SQL text; negated over DUAL, it returns one row
    // when the customer is blocked and none otherwise.
    bloqueio.SQL().Add("SELECT 1 FROM DUAL WHERE NOT (" + U_DistribuicaoZidovuve::ClienteNaoBloqueado(":CODIGO_CLIENTE") + ")");
    bloqueio.ParamByName("CODIGO_CLIENTE").SetAsInteger(codigo);
    bloqueio.Open();
    if (!bloqueio.IsEmpty()) {
        MessageDlg(kClienteBloqueado, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    Q_Parametros.Close();
    Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(Console().Q_Empresa.FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_Parametros.Open();
    // With the setting at 1, the customer needs an attachment whose remark carries the number of
    // the current order. One filed for another order does not count.
    if (Q_Parametros.FieldByName("CONSULTA_SINTEGRA_ZIDOVUVE").AsInteger() == 1) {
        Query anexo(nullptr, "", "Data_Base");
        anexo.SQL().Add("SELECT 1 FROM TALVO_FIN.ANEXO_CLIENTE A WHERE A.CODIGO_CLIENTE = :CODIGO_CLIENTE");
        // Only digits in the remark's positions 39 to 46 name an order; any other text names none.
        anexo.SQL().Add("   AND REGEXP_LIKE(TRIM(SUBSTR(A.OBSERVACAO, 39, 8)), '^[0-9]+$')");
        anexo.SQL().Add("   AND TO_NUMBER(TRIM(SUBSTR(A.OBSERVACAO, 39, 8))) = :SEQUENCIAL_PEDIDO");
        anexo.ParamByName("CODIGO_CLIENTE").SetAsInteger(codigo);
        anexo.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Q_Pedido.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
        anexo.Open();
        if (anexo.IsEmpty()) {
            MessageDlg(kSemSintegra, MsgDlgType::Error, mbOK);
            platform::db::Abort();
        }
    }
    // The customer's notes are searched by calendar day over all manifests, not just this one. A
    // match does not forbid the note: answering yes goes on, and any other answer stops.
    Query mesmaData(nullptr, "", "Data_Base");
    mesmaData.SQL().Add("SELECT 1 FROM TALVO_MAT.NOTA_SAIDA WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");
    mesmaData.SQL().Add("   AND TRUNC(DATA_EMISSAO) = TRUNC(:DATA_EMISSAO)");
    mesmaData.ParamByName("CODIGO_CLIENTE").SetAsInteger(codigo);
    mesmaData.ParamByName("DATA_EMISSAO").SetAsDateTime(edt_emissao->Date());
    mesmaData.Open();
    if (!mesmaData.IsEmpty() && MessageDlg(kNotaNaData, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        platform::db::Abort();
}

// Picks the numbering mode, then inserts the note. Electronic numbering needs both utiliza_nfe and
// tipo_ambiente at 1; the first order's category then chooses between the NFe number and its own
// series. In all other cases the note takes form numbering.
void TF_Gera_Nota_Saida::InsereNota()
{
    Numeracao modo = Numeracao::Formulario;
    // The Formulario query in BlocoGeraNota counts notes with the literal 'NF', so this default
    // must stay the same text; otherwise the next maximum would not see the notes inserted here.
    Variant especie("NF");
    const Variant controla = U_TALVO::LeConfiguracao("CONTROLA_FORMULARIO");
    Variant serie(SerieFormulario(controla.IsNull() ? 0 : controla.AsFloat()));
    if (utiliza_nfe == 1 && tipo_ambiente == 1) {
        Q_CategoriaPedido.Close();
        Q_CategoriaPedido.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(Romaneio());
        Q_CategoriaPedido.Open();
        if (Q_CategoriaPedido.FieldByName("GERA_DOC_SEM_VALIDADE_FISCAL").AsInteger() != 1) {
            modo = Numeracao::NFe;
            especie = Q_Parametros.FieldByName("ESPECIE").AsVariant();
            serie = Q_Parametros.FieldByName("SERIE").AsVariant();
        } else {
            modo = Numeracao::Categoria;
            especie = Q_CategoriaPedido.FieldByName("ESPECIE_CATEGORIA").AsVariant();
            serie = Q_CategoriaPedido.FieldByName("SERIE_CATEGORIA").AsVariant();
        }
    }
    // Cleared first so that a failed insert does not leave the previous note's number on screen.
    lbl_numero->Caption.clear();
    // This is the note's internal key, which items and totals refer to. The invoice number is a
    // separate value, drawn inside the block and handed back through :NOTA_SAIDA.
    nota_saida = U_TALVO::ProximaSequencia("talvo_mat.sq_nota_saida");
    Query bloco(nullptr, "", "Data_Base");
    for (const auto& linha : BlocoGeraNota(modo))
        bloco.SQL().Add(linha);
    auto& numero = bloco.ParamByName("NOTA_SAIDA");
    // The database writes this parameter, so its direction and type are declared by hand: no value
    // is assigned from which a type could be taken. It can be read only after ExecSQL.
    numero.SetDirection(platform::db::ParamDirection::Output);
    numero.SetDataType(platform::db::DataType::Float);
    bloco.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(nota_saida);
    bloco.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Q_Pedido.FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
    // The note belongs to the manifest's company, and the number is drawn in that company's range.
    bloco.ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaRomaneio());
    bloco.ParamByName("ESPECIE").SetValue(especie);
    bloco.ParamByName("SERIE").SetValue(serie);
    bloco.ParamByName("DATA_SAIDA").SetAsDateTime(edt_saida->Date());
    bloco.ParamByName("DATA_EMISSAO").SetAsDateTime(edt_emissao->Date());
    // Volume kind and brand come from the pending product that is current at this moment. With
    // nothing pending they are stored as null, so the fields are not read from an empty list.
    const bool pendente = Q_Item_Pedido.Active() && !Q_Item_Pedido.IsEmpty();
    bloco.ParamByName("ESPECIE_VOLUMES").SetValue(pendente ? Q_Item_Pedido.FieldByName("ESPECIE_VOLUME").AsVariant() : Variant::Null());
    bloco.ParamByName("MARCA").SetValue(pendente ? Q_Item_Pedido.FieldByName("MARCA").AsVariant() : Variant::Null());
    bloco.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(Romaneio());
    bloco.ParamByName("CODIGO_CLIENTE").SetAsInteger(U_DistribuicaoZidovuve::Inteiro(Edit_Cliente->Text()));
    bloco.ParamByName("SEQUENCIAL_TRANSPORTADORA")
        .SetValue(Console().Q_Romaneio.FieldByName("SEQUENCIAL_TRANSPORTADORA").AsVariant());
    bloco.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsInteger(U_DistribuicaoZidovuve::Inteiro(Edit_Categoria->Text()));
    bloco.ExecSQL();
    lbl_numero->Caption = platform::text::FloatToStr(numero.AsFloat());
}

// Generates the note and goes straight on to its first item. The add button is enabled before it
// is clicked, and b_executa stays disabled until SpeedButton3Click, so the window fills one note
// at a time. If ValidaGeracao or InsereNota throws, the buttons keep their state and the user can
// correct and try again.
void TF_Gera_Nota_Saida::b_executaClick(Component*)
{
    ValidaGeracao();
    InsereNota();
    if (Q_Item_Pedido.Active())
        Q_Item_Pedido.First();
    SpeedButton1->Enabled = true;
    SpeedButton2->Enabled = true;
    b_executa->Enabled = false;
    SpeedButton1->Click();
}

// The closing steps run whether the dialog ends normally or throws, because items saved before an
// error must still reach the note's totals and weights. The lists are read again last. In both
// cases the dialog has already been destroyed by the time they run.
void TF_Gera_Nota_Saida::SpeedButton1Click(Component*)
{
    AtivaQuery();
    auto depois = [this] {
        Atualiza_Totais();
        Atualiza_Pesos();
        AtivaQuery();
    };
    try {
        Owned<TF_Gera_Nota_Saida_Produto> dialogo(Create<TF_Gera_Nota_Saida_Produto>(this, *this));
        // The global must point at this dialog before NovoRegistro starts, since
        // Q_Item_SaidaBeforePost and EscolheLotes read the product through it.
        F_Gera_Nota_Saida_Produto = dialogo.get();
        dialogo->NovoRegistro(Q_Item_Saida);
    } catch (...) {
        depois();
        throw;
    }
    depois();
}

void TF_Gera_Nota_Saida::SpeedButton2Click(Component*)
{
    if (!Q_Item_Saida.Active() || Q_Item_Saida.IsEmpty())
        return;
    // The key is kept in a member because MarcaLotes(true) finds the lots by it, without relying
    // on the dataset's current row. Both freed weights start at 0, so a removal that frees no lots
    // takes nothing off the note.
    item_saida = Q_Item_Saida.FieldByName("ID_ITEM_SAIDA_PRODUTO").AsFloat();
    liberado_peso_ = liberado_embalagem_ = 0;
    {
        Owned<TF_Gera_Nota_Saida_Produto> dialogo(Create<TF_Gera_Nota_Saida_Produto>(this, *this));
        F_Gera_Nota_Saida_Produto = dialogo.get();
        try {
            dialogo->ExcluiRegistro(Q_Item_Saida);
        } catch (...) {
            AtivaQuery();
            throw;
        }
    }
    // The removed item's lots no longer weigh on the note: its totals and weights are written again.
    peso_liquido -= liberado_peso_ - liberado_embalagem_;
    // Gross weight loses the full weight of the lots, net weight just the part without packing.
    // Lots of 52 with 2 of packing take 50 off the net and 52 off the gross.
    peso_bruto -= liberado_peso_;
    Atualiza_Totais();
    Atualiza_Pesos();
    AtivaQuery();
}

// Ends the current note and prepares the next. Taxes come first, while nota_saida still holds the
// finished note; the next InsereNota replaces it. The weights return to 0 because they are running
// sums for a single note. The customer is left blank to be chosen again, but the category is
// proposed from the current order.
void TF_Gera_Nota_Saida::SpeedButton3Click(Component*)
{
    Tributacao();
    peso_liquido = 0;
    peso_bruto = 0;
    DataFaturamento();
    Edit_Cliente->SetText("");
    Label_Cliente->Caption.clear();
    Edit_Categoria->SetText(Q_Pedido.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").AsString());
    Edit_CategoriaExit(Edit_Categoria);
    Q_Item_Saida.Close();
    SpeedButton1->Enabled = false;
    SpeedButton2->Enabled = false;
    SpeedButton3->Enabled = false;
    Edit_Cliente->SetFocus();
    b_executa->Enabled = !Q_Pedido.IsEmpty();
}

void TF_Gera_Nota_Saida::b_DetalheClick(Component*)
{
    Console().distribuido = true;
    Tributacao();
    // CriaNotaFaturada is a hook that another unit has to fill; if it is empty the user gets a
    // message instead of a call through nothing. The window is made once, owned by the console,
    // and reused after that.
    if (!CriaNotaFaturada)
        throw std::runtime_error("A janela de notas faturadas não está disponível nesta instalação.");
    if (!F_Nota_Faturada)
        F_Nota_Faturada = CriaNotaFaturada(&Console());
    F_Nota_Faturada->ShowModal();
    // Read again, as the notes or their items may be different after the other window closes.
    AtivaQuery();
}

// Runs a block that takes a single named parameter. It does not commit, so a block that changes
// data has to carry its own COMMIT, as those passed from this unit do.
void TF_Gera_Nota_Saida::ExecutaBloco(const std::vector<std::string>& Linhas, const std::string& Parametro,
                                       const Variant& Valor)
{
    Query bloco(nullptr, "", "Data_Base");
    for (const auto& linha : Linhas)
        bloco.SQL().Add(linha);
    bloco.ParamByName(Parametro).SetValue(Valor);
    bloco.ExecSQL();
}

// The block commits the note's tax rows itself: the window holds no transaction of its own
// in which a later step would commit them.
void TF_Gera_Nota_Saida::Tributacao()
{
    // No note has been generated yet. For an existing note this may run more than once, for
    // example from b_DetalheClick and again on closing, so the package call has to tolerate
    // repetition.
    if (nota_saida == 0)
        return;
    ExecutaBloco({"BEGIN", "  TALVO_VEN.PKG_NOTA_SAIDA.TRIBUTACAO(:SEQUENCIAL_NOTA_SAIDA);", "  COMMIT;", "END;"},
                 "SEQUENCIAL_NOTA_SAIDA", Variant(nota_saida));
}

// The order matters: taxes first, then the removal of notes without items, and only then the
// count, which would otherwise include empty notes. With 3 orders, 0 notes undo the billing and
// let the window close, 2 notes show an error and keep it open, and 3 or more let it close.
void TF_Gera_Nota_Saida::FormClose(Component*, CloseAction& Action)
{
    if (MessageBox(kDesejaSair, "Confirmação", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        Action = CloseAction::None;
        return;
    }
    Tributacao();
    // Covers every note of the manifest, not just those made in this window, so a note generated
    // and then abandoned is removed as well. Each deletion is committed on its own.
    ExecutaBloco({"BEGIN",
                  "  FOR R IN (SELECT N.SEQUENCIAL_NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA N",
                  "             WHERE N.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
                  "               AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
                  "                                WHERE I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA)) LOOP",
                  "    DELETE FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA;",
                  "    COMMIT;",
                  "  END LOOP;",
                  "END;"},
                 "SEQUENCIAL_ROMANEIO", Variant(Romaneio()));
    Query contagem(nullptr, "", "Data_Base");
    contagem.SQL().Add("SELECT TALVO_VEN.QUANTIDADE_NOTAS_ROMANEIO(:SEQUENCIAL_ROMANEIO) NOTAS,");
    contagem.SQL().Add("       TALVO_VEN.QUANTIDADE_PEDIDOS_ROMANEIO(:SEQUENCIAL_ROMANEIO) PEDIDOS FROM DUAL");
    contagem.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(Romaneio());
    contagem.Open();
    const double notas = contagem.FieldByName("NOTAS").AsFloat();
    if (notas == 0) {
        ExecutaBloco({"BEGIN", "  TALVO_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO(:SEQUENCIAL_ROMANEIO);", "  COMMIT;", "END;"},
                     "SEQUENCIAL_ROMANEIO", Variant(Romaneio()));
        return;
    }
    if (notas < contagem.FieldByName("PEDIDOS").AsFloat()) {
        MessageDlg(kNotasInferior, MsgDlgType::Error, mbOK);
        Action = CloseAction::None;
    }
}

// Reads both lists again for the current manifest and note. The current product is remembered
// before the reload and sought afterwards, so the pending list keeps its place; if that product is
// fully billed it is no longer found. An empty or closed list uses 0 as the product.
void TF_Gera_Nota_Saida::AtivaQuery()
{
    const Variant produto = Q_Item_Pedido.Active() && !Q_Item_Pedido.IsEmpty()
        ? Q_Item_Pedido.FieldByName("SEQUENCIAL_PRODUTO").AsVariant()
        : Variant(0);
    Q_Item_Pedido.SQL().SetStrings(SQL_ItemPedido());
    Q_Item_Pedido.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(Romaneio());
    Q_Item_Pedido.Open();
    Q_Item_Pedido.Locate("SEQUENCIAL_PRODUTO", produto);
    Q_Item_Saida.Close();
    Q_Item_Saida.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(nota_saida);
    Q_Item_Saida.Open();
    // A next note can be started only once the current one has at least one item.
    SpeedButton3->Enabled = !Q_Item_Saida.IsEmpty();
}

// Recomputes the totals from the stored items instead of adding to the old ones, so it can be
// repeated without harm to the figures. VALOR_TOTAL includes note discounts and the freight of the
// current order; TOTAL_PRODUTOS leaves both out.
void TF_Gera_Nota_Saida::Atualiza_Totais()
{
    if (nota_saida == 0)
        return;
    Q_Totais.Close();
    Q_Totais.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(nota_saida);
    Q_Totais.ParamByName("VALOR_FRETE").SetAsFloat(Q_Pedido.FieldByName("VALOR_FRETE").AsFloat());
    Q_Totais.Open();
    Query q(nullptr, "", "Data_Base");
    q.SQL().Add("UPDATE TALVO_MAT.NOTA_SAIDA SET VALOR_TOTAL = :VALOR_TOTAL, TOTAL_PRODUTOS = :TOTAL_PRODUTOS");
    q.SQL().Add(" WHERE SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA");
    q.ParamByName("VALOR_TOTAL").SetAsFloat(Q_Totais.FieldByName("TOTAL_NOTA").AsFloat());
    q.ParamByName("TOTAL_PRODUTOS").SetAsFloat(Q_Totais.FieldByName("TOTAL_PRODUTOS").AsFloat());
    q.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(nota_saida);
    q.ExecSQL();
}

// Writes the running weights held in the form, not a sum over the items, so MarcaLotes and
// SpeedButton2Click must have adjusted them beforehand.
void TF_Gera_Nota_Saida::Atualiza_Pesos()
{
    if (nota_saida == 0)
        return;
    Query q(nullptr, "", "Data_Base");
    q.SQL().Add("UPDATE TALVO_MAT.NOTA_SAIDA SET PESO_LIQUIDO = :PESO_LIQUIDO, PESO_BRUTO = :PESO_BRUTO");
    q.SQL().Add(" WHERE SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA");
    q.ParamByName("PESO_LIQUIDO").SetAsFloat(peso_liquido);
    q.ParamByName("PESO_BRUTO").SetAsFloat(peso_bruto);
    q.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(nota_saida);
    q.ExecSQL();
    // The item is committed by now: the manifest's weight on notes shows it.
    Q_Peso_Romaneio.Close();
    // The manifest bound in FormShow is still set on this query, so closing and opening it is
    // enough to read the new weight.
    Q_Peso_Romaneio.Open();
}

void TF_Gera_Nota_Saida::Q_Item_SaidaNewRecord(Dataset& DataSet)
{
    // The key is drawn when the row is created, before it is stored, because MarcaLotes writes it
    // into the chosen lots.
    DataSet.FieldByName("ID_ITEM_SAIDA_PRODUTO").SetAsFloat(U_TALVO::ProximaSequencia("talvo_ven.sq_item_saida_produto"));
    DataSet.FieldByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(nota_saida);
    DataSet.FieldByName("VALOR_UNITARIO").SetAsFloat(0);
    DataSet.FieldByName("QUANTIDADE").SetAsFloat(0);
    DataSet.FieldByName("DESCONTO").SetAsFloat(0);
}

// Adds the rows found to lotes and the two sums without clearing them, so several calls can build
// up one item, for instance one per component. Clearing is left to EscolheLotes. The callback
// binds the parameters after the text is set, since each query has its own.
void TF_Gera_Nota_Saida::AdicionaLotes(const std::vector<std::string>& SQL,
                                       const std::function<void(Query&)>& Parametros)
{
    Q_Item_Pedido_Lote.SQL().SetStrings(SQL);
    Parametros(Q_Item_Pedido_Lote);
    Q_Item_Pedido_Lote.Open();
    for (Q_Item_Pedido_Lote.First(); !Q_Item_Pedido_Lote.Eof(); Q_Item_Pedido_Lote.Next()) {
        lotes.push_back(Q_Item_Pedido_Lote.FieldByName("ID_ITEM_PEDIDO_LOTE").AsFloat());
        lotes_peso += Q_Item_Pedido_Lote.FieldByName("PESO").AsFloat();
        lotes_embalagem += Q_Item_Pedido_Lote.FieldByName("PESO_EMBALAGEM").AsFloat();
    }
    Q_Item_Pedido_Lote.Close();
}

// Chooses free lots for the item but marks nothing in the database. A product with flagged
// components takes the lots of each component; otherwise its own lots are taken, by product or by
// order item according to Distribuir, and lots of the products it replaces serve as a fallback.
void TF_Gera_Nota_Saida::EscolheLotes(double Quantidade)
{
    // Starting from empty lets a refused post be tried again: the lots of the earlier attempt are
    // forgotten instead of counted twice.
    lotes.clear();
    lotes_peso = lotes_embalagem = 0;
    auto& produto = F_Gera_Nota_Saida_Produto->Q_Produto;
    const Variant sequencial = Q_Item_Saida.FieldByName("SEQUENCIAL_PRODUTO").AsVariant();
    auto porProduto = [&](const std::vector<std::string>& SQL, const Variant& Produto, double Composicao) {
        AdicionaLotes(SQL, [&](Query& q) {
            q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(Romaneio());
            q.ParamByName("SEQUENCIAL_PRODUTO").SetValue(Produto);
            q.ParamByName("QUANTIDADE_PESOS").SetAsFloat(Quantidade);
            // A negative value means that the query has no :QUANTIDADE_COMPOSICAO; binding it
            // would name a parameter absent from the SQL.
            if (Composicao >= 0)
                q.ParamByName("QUANTIDADE_COMPOSICAO").SetAsFloat(Composicao);
        });
    };
    Q_ExisteComposicao.Close();
    Q_ExisteComposicao.ParamByName("SEQUENCIAL_PRODUTO").SetValue(sequencial);
    Q_ExisteComposicao.Open();
    if (!Q_ExisteComposicao.IsEmpty()) {
        for (Q_ExisteComposicao.First(); !Q_ExisteComposicao.Eof(); Q_ExisteComposicao.Next())
            porProduto(Q_Composicao, Q_ExisteComposicao.FieldByName("SEQUENCIAL_PRODUTO_FILHO").AsVariant(),
                       Q_ExisteComposicao.FieldByName("QUANTIDADE").AsFloat());
        // Products with components stop here, even if no component lot was free; substitutes are
        // not tried for them.
        return;
    }
    if (Distribuir())
        porProduto(Q_ItemLoteDistribuir, sequencial, -1);
    else
        AdicionaLotes(Q_BkpItemPedidoLote, [&](Query& q) {
            // The dialog's row says which order item the product was found under. The posted row
            // itself holds no order number.
            q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(produto.FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
            q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(produto.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant());
            q.ParamByName("QUANTIDADE_PESOS").SetAsFloat(Quantidade);
        });
    // The test is on the weight found, not on the number of lots, so substitutes are tried
    // whenever the product's own lots add up to 0.
    if (lotes_peso != 0)
        return;
    Q_ExisteSimilar.Close();
    Q_ExisteSimilar.ParamByName("SEQUENCIAL_PRODUTO").SetValue(sequencial);
    Q_ExisteSimilar.Open();
    for (Q_ExisteSimilar.First(); !Q_ExisteSimilar.Eof(); Q_ExisteSimilar.Next())
        porProduto(Q_Composicao, Q_ExisteSimilar.FieldByName("PRODUTO_SUBSTITUIDO").AsVariant(),
                   Q_ExisteSimilar.FieldByName("QUANTIDADE").AsFloat());
}

// A row whose product the dialog never found among the manifest's order items is refused with the
// product message before any lot is chosen.
void TF_Gera_Nota_Saida::Q_Item_SaidaBeforePost(Dataset& DataSet)
{
    if (!F_Gera_Nota_Saida_Produto || !F_Gera_Nota_Saida_Produto->Q_Produto.Active()
        || F_Gera_Nota_Saida_Produto->Q_Produto.IsEmpty()) {
        MessageDlg(kForaPedido, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    auto& produto = F_Gera_Nota_Saida_Produto->Q_Produto;
    // Lots and net weight are settled first, then come balance, list price and tax. An abort in
    // any later check leaves the chosen lots only in memory, where the next EscolheLotes clears
    // them. Packing is taken off the weight: lots of 52 with 2 of packing store 50.
    const double quantidade = DataSet.FieldByName("QUANTIDADE").AsFloat();
    EscolheLotes(quantidade);
    DataSet.FieldByName("PESO").SetAsFloat(lotes_peso - lotes_embalagem);
    F_Gera_Nota_Saida_Produto->Valor_Total();

    // The billed quantity is asked of the database at this moment, not taken from the list on
    // screen, so items put on the manifest's notes since the list was read count too.
    Query nasNotas(nullptr, "", "Data_Base");
    nasNotas.SQL().Add("SELECT " + NasNotas(":SEQUENCIAL_PRODUTO") + " FROM DUAL");
    nasNotas.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(Romaneio());
    nasNotas.ParamByName("SEQUENCIAL_PRODUTO").SetValue(DataSet.FieldByName("SEQUENCIAL_PRODUTO").AsVariant());
    nasNotas.Open();
    const double jaNasNotas = nasNotas.Fields()[0].AsFloat();
    const double pedido = produto.FieldByName("QUANTIDADE").AsFloat();
    // With 10 in the order and 7 on notes, 3 more pass, as 7 + 3 is not above 10, while 4 are
    // refused with a message giving the 3 still open.
    if (jaNasNotas + quantidade > pedido) {
        MessageDlg(kSaldo + platform::text::FloatToStr(pedido - jaNasNotas), MsgDlgType::Information, mbOK);
        platform::db::Abort();
    }

    Query pauta(nullptr, "", "Data_Base");
    pauta.SQL().Add("SELECT IP.PRECO FROM TALVO_VEN.ITEM_PRECO IP");
    pauta.SQL().Add(" WHERE IP.CODIGO_TABELA = :CODIGO_TABELA AND IP.CODIGO_PRODUTO = :CODIGO_PRODUTO AND IP.PRECO > 0");
    pauta.ParamByName("CODIGO_TABELA").SetValue(U_TALVO::LeConfiguracao("TABELA_PAUTA"));
    pauta.ParamByName("CODIGO_PRODUTO").SetValue(DataSet.FieldByName("CODIGO_PRODUTO").AsVariant());
    pauta.Open();
    // Without a positive price in the configured table the pauta value is forced to 0, even if the
    // row held something else. With a price, only a null field is filled, so a value already set
    // is kept.
    if (pauta.IsEmpty())
        DataSet.FieldByName("VALOR_UNITARIO_PAUTA").SetAsFloat(0);
    else if (DataSet.FieldByName("VALOR_UNITARIO_PAUTA").IsNull())
        DataSet.FieldByName("VALOR_UNITARIO_PAUTA").SetValue(pauta.Fields()[0].AsVariant());

    Q_GrupoIcms.Close();
    Q_GrupoIcms.ParamByName("SEQUENCIAL_PRODUTO").SetValue(DataSet.FieldByName("SEQUENCIAL_PRODUTO").AsVariant());
    Q_GrupoIcms.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsInteger(U_DistribuicaoZidovuve::Inteiro(Edit_Categoria->Text()));
    Q_GrupoIcms.ParamByName("CODIGO_CLIENTE").SetAsInteger(U_DistribuicaoZidovuve::Inteiro(Edit_Cliente->Text()));
    Q_GrupoIcms.Open();
    // No item is stored without a tax rule: a missing combination of product, category and
    // customer region stops the post here.
    if (Q_GrupoIcms.IsEmpty()) {
        MessageDlg(kSemGrupoIcms, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    DataSet.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetValue(Q_GrupoIcms.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsVariant());
    DataSet.FieldByName("CODIGO_NATUREZA_OPERACAO").SetValue(Q_GrupoIcms.FieldByName("CODIGO_NATUREZA_OPERACAO").AsVariant());
}

// The running weights of the note grow here, in the save that commits, not in the check before
// the post: a save that fails after the check and is tried again would count the lots twice.
void TF_Gera_Nota_Saida::MarcaLotes(bool Exclusao)
{
    Query q(nullptr, "", "Data_Base");
    if (Exclusao) {
        // The weights are summed before the update, which clears the very link they are found by;
        // afterwards the query would find nothing. SpeedButton2Click subtracts the two values from
        // the note.
        Query pesos(nullptr, "", "Data_Base");
        pesos.SQL().Add("SELECT NVL(SUM(PESO), 0) PESO, NVL(SUM(PESO_EMBALAGEM), 0) PESO_EMBALAGEM");
        pesos.SQL().Add("  FROM TALVO_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_SAIDA_PRODUTO = :ID AND DISTRIBUIDO = 1");
        pesos.ParamByName("ID").SetAsFloat(item_saida);
        pesos.Open();
        liberado_peso_ = pesos.FieldByName("PESO").AsFloat();
        liberado_embalagem_ = pesos.FieldByName("PESO_EMBALAGEM").AsFloat();
        q.SQL().Add("UPDATE TALVO_VEN.ITEM_PEDIDO_LOTE SET DISTRIBUIDO = 0, ID_ITEM_SAIDA_PRODUTO = NULL");
        q.SQL().Add(" WHERE ID_ITEM_SAIDA_PRODUTO = :ID AND DISTRIBUIDO = 1");
        q.ParamByName("ID").SetAsFloat(item_saida);
        q.ExecSQL();
        return;
    }
    q.SQL().Add("UPDATE TALVO_VEN.ITEM_PEDIDO_LOTE SET DISTRIBUIDO = 1, ID_ITEM_SAIDA_PRODUTO = :ID");
    q.SQL().Add(" WHERE ID_ITEM_PEDIDO_LOTE = :LOTE");
    q.ParamByName("ID").SetValue(Q_Item_Saida.FieldByName("ID_ITEM_SAIDA_PRODUTO").AsVariant());
    // One update per lot, with only :LOTE changing between runs; the item's key was bound once
    // before the loop.
    for (const double lote : lotes) {
        q.ParamByName("LOTE").SetAsFloat(lote);
        q.ExecSQL();
    }
    peso_liquido += lotes_peso - lotes_embalagem;
    peso_bruto += lotes_peso;
    // Emptied so that a later call does not assign the same lots again. The gross sum has gone
    // into peso_bruto and the sum without packing into peso_liquido.
    lotes.clear();
}

void TF_Gera_Nota_Saida::Q_Item_SaidaAfterPost(Dataset&)
{
    // Moves to the next pending product, so that the next item starts there: row 2 of 5 goes to 3,
    // while row 5 of 5 stays instead of running past the end. AtivaQuery later finds this product
    // again after reloading the list.
    if (Q_Item_Pedido.Active() && Q_Item_Pedido.RecNo() < Q_Item_Pedido.RecordCount())
        Q_Item_Pedido.Next();
    Q_Peso_Romaneio.Close();
    Q_Peso_Romaneio.Open();
}
