/*
 * Shows one purchase order item above a grid of the invoices that delivered its material. The
 * upper text and grid read the caller's data source, while the lower grid reads Q_Notas through
 * DS_Notas. The constructor only sets up the query text, so the invoice grid has no rows until
 * AbreNotas binds the order and material and opens it. Both grids are read-only.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_OC_Novo.h"

using namespace platform::ui;
using platform::text::Variant;

// Itens must stay alive as long as the form, since the text and the upper grid are bound to it and
// not to a copy.
TF_Nota_Entrada_Detalhe_OC_Novo::TF_Nota_Entrada_Detalhe_OC_Novo(Component* AOwner, platform::db::DataSource& Itens)
    : TF_Single_Form(AOwner, "F_Nota_Entrada_Detalhe_OC_Novo")
{
    Caption = "Notas de Entrada vinculadas ao Item da Ordem de Compra";
    Width = 900;
    Height = 440;
    Position = FormPosition::ScreenCenter;
    DBText3 = new DBText(this, "DBText3", this);
    DBText3->Left = 8;
    DBText3->Top = 8;
    DBText3->Width = 860;
    DBText3->Height = 16;
    DBText3->SetDataSource(&Itens);
    DBText3->SetDataField("CODIGO_DESCRICAO_MATERIAL");
    view_Itens = new DBGrid(this, "view_Itens", this);
    view_Itens->Left = 8;
    view_Itens->Top = 30;
    view_Itens->Width = 870;
    view_Itens->Height = 130;
    view_Itens->ReadOnly = true;
    view_Itens->SetDataSource(&Itens);
    view_Itens->Columns = {{"ANO_NUMERO_ORDEM_COMPRA", "Ordem Compra", 90},
                           {"QUANTIDADE", "Quantidade", 110},
                           {"QUANTIDADE_RECEBIDA", "Qtde. Recebida", 110},
                           {"QUANTIDADE_SALDO", "Saldo", 110},
                           {"VALOR_UNITARIO", "Valor Unitário", 90},
                           {"FRETE", "Frete", 70},
                           {"VALOR_IMPOSTOS", "Impostos", 70},
                           {"DESCONTO_VALOR", "Desconto", 70},
                           {"ACRESCIMO_VALOR", "Acréscimo", 70},
                           {"VALOR_TOTAL", "Valor Total", 90}};
    view_Notas = new DBGrid(this, "view_Notas", this);
    view_Notas->Left = 8;
    view_Notas->Top = 170;
    view_Notas->Width = 870;
    view_Notas->Height = 220;
    view_Notas->ReadOnly = true;
    view_Notas->SetDataSource(&DS_Notas);
    view_Notas->Columns = {{"NOTA_ENTRADA", "Nota", 80},
                           {"SERIE", "Série", 40},
                           {"DATA_ENTRADA", "Entrada", 80},
                           {"DESCRICAO_SITUACAO", "Situação", 110},
                           {"QUANTIDADE", "Quantidade", 110},
                           {"VALOR_TOTAL", "Valor", 90}};
    // One row per invoice linked to the order. The material condition sits in an inner join, so a
    // linked invoice without that material drops out, and several lines of it are summed: lines of
    // 3 and 2 show 5. DECODE shows every status other than 'F' and 'C', null included, as ABERTA.
    // SITUACAO has to stay in GROUP BY because DECODE reads it outside an aggregate.
    Q_Notas.SQL().AddStrings(
        {"SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.SERIE, N.DATA_ENTRADA,",
         "       DECODE(N.SITUACAO, 'F', 'FECHADA', 'C', 'CANCELADA', 'ABERTA') DESCRICAO_SITUACAO,",
         "       SUM(I.QUANTIDADE) QUANTIDADE, SUM(I.VALOR_TOTAL) VALOR_TOTAL",
         "  FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE OE",
         " INNER JOIN TALVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = OE.SEQUENCIAL_NOTA_ENTRADA",
         " INNER JOIN TALVO_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA",
         "       AND I.CODIGO_MATERIAL = :CODIGO_MATERIAL",
         " WHERE OE.ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA AND OE.NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA",
         " GROUP BY N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.SERIE, N.DATA_ENTRADA, N.SITUACAO",
         " ORDER BY N.DATA_ENTRADA, N.SEQUENCIAL_NOTA_ENTRADA"});
    // Runs after each opening, so the formats are set again whenever AbreNotas reopens the query.
    Q_Notas.AfterOpen = [](platform::db::Dataset& d) {
        d.FieldByName("VALOR_TOTAL").DisplayFormat = "#,###,###,##0.00";
        d.FieldByName("QUANTIDADE").DisplayFormat = "#,###,###,##0.0000";
    };
}

void TF_Nota_Entrada_Detalhe_OC_Novo::AbreNotas(const Variant& Ano, const Variant& Numero, const Variant& Material)
{
    // Closed first so that Open fetches with the new keys. This lets the same form be used for one
    // item after another.
    Q_Notas.Close();
    Q_Notas.ParamByName("ANO_ORDEM_COMPRA").SetValue(Ano);
    Q_Notas.ParamByName("NUMERO_ORDEM_COMPRA").SetValue(Numero);
    Q_Notas.ParamByName("CODIGO_MATERIAL").SetValue(Material);
    Q_Notas.Open();
}
