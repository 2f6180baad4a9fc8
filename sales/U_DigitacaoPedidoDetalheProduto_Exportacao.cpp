// The item form's export page: the item's drawback number and, for an indirect export, the
// incoming notes whose goods it exports, which must add up to the item's kilos exactly.
#include "sales/U_DigitacaoPedidoDetalheProduto.h"

#include "core/U_TALVO.h"
#include "platform/db/engine/Format.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedidoControles.h"
#include "sales/U_DigitacaoPedidoDetalhe.h"
#include "sales/U_DigitacaoPedidoDetalheProdutoExportacao.h"

#include <cmath>

using namespace platform::ui;
using U_DigitacaoPedidoControles::Cria;
using platform::db::DatasetState;
using platform::text::Variant;

namespace {

// An empty field counts as zero here, so a test such as peso == 0 further down covers both a
// weight that was never filled in and one stored as zero.
double Numero(const Variant& v)
{
    return v.IsNull() ? 0.0 : v.AsFloat();
}

// The item form reads the order's header through this reference. Stopping with a clear message
// when the order form is not open avoids following an empty global reference deeper inside a
// calculation.
TF_DigitacaoPedidoDetalhe& Detalhe()
{
    if (!F_DigitacaoPedidoDetalhe)
        throw std::logic_error("A ficha do item só abre a partir da ficha do pedido, que não está aberta");
    return *F_DigitacaoPedidoDetalhe;
}

// True while the dataset holds a row being changed or added. The export page uses it to decide
// whether the item must be saved before anything that reads the stored item or refers to it.
bool EmEdicao(const platform::db::Query& Q)
{
    return Q.State() == DatasetState::Edit || Q.State() == DatasetState::Insert;
}

}

// Builds the page once, with the tab and the indirect-export group hidden; ConfiguraAbaExportacao
// decides for each item what is shown. No query is opened here, only its texts and events are set,
// so the dataset is ready before ConfiguraAbaExportacao binds the item and opens it.
void TF_DigitacaoPedidoDetalheProduto::CriaAbaExportacao()
{
    TabSheetExport = new TabSheet(this, "TabSheetExport", PageControl1);
    TabSheetExport->Caption = "Exportação";
    TabSheetExport->TabVisible = false;
    Panel4 = Cria<Panel>(this, "Panel4", TabSheetExport, 0, 0, 610, 64);
    Cria<Label>(this, "lblProdExpo", Panel4, 8, 6, 60, 14, "Produto");
    DBTextProdExpo = Cria<DBText>(this, "DBTextProdExpo", Panel4, 8, 22, 300, 14);
    DBTextProdExpo->SetDataField("NOME");
    Cria<Label>(this, "lblQuantidadeExpo", Panel4, 320, 6, 80, 14, "Quantidade");
    lblQuantExpt = Cria<Label>(this, "lblQuantExpt", Panel4, 320, 22, 80, 14, "0,00");
    lblpesoexpr = Cria<Label>(this, "lblpesoexpr", Panel4, 404, 22, 60, 14, "Quilos");
    Cria<Label>(this, "lblDrawnback", Panel4, 470, 6, 80, 14, "Drawnback");
    DBEditdrAWN = Cria<DBEdit>(this, "DBEditdrAWN", Panel4, 470, 22, 130, 21);
    DBEditdrAWN->SetDataField("NUMERO_DRAWNBACK");
    GroupBoxExp = Cria<GroupBox>(this, "GroupBoxExp", TabSheetExport, 0, 68, 610, 262,
                                 "Nota Entrada Referenciada (Exportação Indireta)");
    GroupBoxExp->Visible = false;
    cxGridExportacao = Cria<CxGrid>(this, "cxGridExportacao", GroupBoxExp, 4, 16, 540, 240);
    cxGridExportacaoDBTV = cxGridExportacao->CreateView("cxGridExportacaoDBTV");
    cxGridExportacaoDBTV->SetDataSource(&DS_ItemPedidoExportacao);
    // The grid only displays. Rows are changed through the three buttons and the entry form, so
    // that the events set on the dataset below see each change.
    cxGridExportacaoDBTV->Editing = false;
    cxGridExportacaoDBTV->ShowFooter = true;
    for (const auto& [campo, titulo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"ESPECIE", "Espécie"}, {"SERIE", "Série"}, {"NOTA_ENTRADA", "Documento"},
             {"FORNECEDOR", "Fornecedor"}, {"DATA_ENTRADA", "Emissão"}, {"QUANTIDADE", "Qtd. Compra"},
             {"QUANTIDADE_EXPORTADA", "Qtd. Exportada"}, {"NUMERO_RE", "Nro. RE"}}) {
        // The column's component name is the grid prefix plus the field name, for instance
        // cxGridExportacaoNUMERO_RE, so renaming a field in this list renames its column too.
        auto* coluna = cxGridExportacaoDBTV->CreateColumn(std::string("cxGridExportacao") + campo, campo, titulo, 66);
        coluna->Editing = false;
    }
    // The footer looks its column up by field name, so this has to come after the loop that
    // creates the columns. The format has one section for positive and one for negative sums, both
    // with three decimals like the exported quantities.
    cxGridExportacaoDBTV->FooterSummaryItems = {SummaryItem(
        cxGridExportacaoDBTV->GetColumnByFieldName("QUANTIDADE_EXPORTADA"), SummaryKind::Sum, " ,0.000;- ,0.000")};
    Panel5expindireta = Cria<Panel>(this, "Panel5expindireta", GroupBoxExp, 548, 16, 58, 240);
    btnincluiNEEXP = Cria<Button>(this, "btnincluiNEEXP", Panel5expindireta, 2, 2, 54, 25, "+");
    btnincluiNEEXP->Hint = "Inclui Nota Referenciada";
    btnAlteraItemExp = Cria<Button>(this, "btnAlteraItemExp", Panel5expindireta, 2, 30, 54, 25, "...");
    btnAlteraItemExp->Hint = "Altera Nota Relacionada de exportação";
    btnexcluiItemExp = Cria<Button>(this, "btnexcluiItemExp", Panel5expindireta, 2, 58, 54, 25, "-");
    btnexcluiItemExp->Hint = "Exclui Nota Relacionada de Exportação";
    btnincluiNEEXP->OnClick = [this](Component*) { btnincluiNEEXPClick(); };
    btnAlteraItemExp->OnClick = [this](Component*) { btnAlteraItemExpClick(); };
    btnexcluiItemExp->OnClick = [this](Component*) { btnexcluiItemExpClick(); };
    // The quantity shown at the top of the export page is worked out when the user changes pages,
    // not when the quantity is typed, so the handler belongs to the page control.
    PageControl1->OnChange = [this](Component*) { PageControl1Change(); };

    // The order's own columns go with the row: billing reads the rows by order and product.
    Q_ItemPedidoExportacao.SQL().SetStrings(
        {"SELECT E.ID_ITEM_PEDIDO_EXPORTACAO, E.SEQUENCIAL_NOTA_ENTRADA, E.CODIGO_MATERIAL, E.SEQUENCIAL_ITEM_PEDIDO, ",
         "       E.QUANTIDADE_EXPORTADA, E.NUMERO_RE, E.SEQUENCIAL_PEDIDO, E.CODIGO_PRODUTO, N.NOTA_ENTRADA, N.ESPECIE, ",
         "       N.SERIE, N.DATA_ENTRADA, F.CODIGO_FORNECEDOR || '-' || F.RAZAO_SOCIAL FORNECEDOR, I.QUANTIDADE ",
         "  FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO E ",
         "  LEFT JOIN TALVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = E.SEQUENCIAL_NOTA_ENTRADA ",
         "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR ",
         "  LEFT JOIN TALVO_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = E.SEQUENCIAL_NOTA_ENTRADA ",
         "       AND I.CODIGO_MATERIAL = E.CODIGO_MATERIAL ",
         " WHERE E.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO ",
         " ORDER BY E.ID_ITEM_PEDIDO_EXPORTACAO"});
    // Only columns of the reservation table of exported notes are written. The note number,
    // supplier, dates and purchased quantity in the select come from joins and are filled in when
    // the list is read again.
    Upd_ItemPedidoExportacao.InsertSQL.SetStrings(
        {"INSERT INTO TALVO_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_NOTA_ENTRADA, ",
         "       CODIGO_MATERIAL, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE_EXPORTADA, NUMERO_RE, SEQUENCIAL_PEDIDO, CODIGO_PRODUTO) ",
         "VALUES (:ID_ITEM_PEDIDO_EXPORTACAO, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_MATERIAL, :SEQUENCIAL_ITEM_PEDIDO, ",
         "        :QUANTIDADE_EXPORTADA, :NUMERO_RE, :SEQUENCIAL_PEDIDO, :CODIGO_PRODUTO)"});
    // The order and product columns are absent on purpose of the row's life: they are set when the
    // row is inserted, and a change of note, quantity or R.E. leaves them as they were. The key is
    // matched by its OLD_ value, the one the row was read with.
    Upd_ItemPedidoExportacao.ModifySQL.SetStrings(
        {"UPDATE TALVO_VEN.ITEM_PEDIDO_EXPORTACAO SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA, ",
         "       CODIGO_MATERIAL = :CODIGO_MATERIAL, SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO, ",
         "       QUANTIDADE_EXPORTADA = :QUANTIDADE_EXPORTADA, NUMERO_RE = :NUMERO_RE ",
         " WHERE ID_ITEM_PEDIDO_EXPORTACAO = :OLD_ID_ITEM_PEDIDO_EXPORTACAO"});
    Upd_ItemPedidoExportacao.DeleteSQL.SetStrings(
        {"DELETE FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO WHERE ID_ITEM_PEDIDO_EXPORTACAO = :OLD_ID_ITEM_PEDIDO_EXPORTACAO"});
    // The select joins several tables, so the dataset cannot derive its own writes; the three
    // statements above do it. With cached updates a posted row stays in memory until the updates
    // are applied.
    Q_ItemPedidoExportacao.UpdateObject = &Upd_ItemPedidoExportacao;
    Q_ItemPedidoExportacao.SetCachedUpdates(true);
    // These events sit on the dataset rather than on the buttons, so a row gets its keys and its
    // checks whichever control starts the insert or the post.
    Q_ItemPedidoExportacao.AfterInsert = [this](platform::db::Dataset&) { Q_ItemPedidoExportacaoAfterInsert(); };
    Q_ItemPedidoExportacao.AfterOpen = [this](platform::db::Dataset&) { Q_ItemPedidoExportacaoAfterOpen(); };
    Q_ItemPedidoExportacao.BeforePost = [this](platform::db::Dataset&) { Q_ItemPedidoExportacaoBeforePost(); };
    // The entry form is given the same data source as the grid, so it works on the row the grid
    // stands on and needs no copy of it. Q_ItemPedidoExportacaoBeforePost relies on this form
    // existing, because it focuses its edits.
    F_DigitacaoPedidoDetalheProdutoExportacao =
        Create<TF_DigitacaoPedidoDetalheProdutoExportacao>(this, DS_ItemPedidoExportacao);
}

// Decides what the item shows from the order's category: nothing unless SUB_OPERACAO is EXP, the
// page with the drawback number when it is, and the group of incoming notes as well when
// VENDA_EXPORTACAO_INDIRETA is 1. ExportacaoIndireta later reads the outcome back from these
// visibility flags.
void TF_DigitacaoPedidoDetalheProduto::ConfiguraAbaExportacao()
{
    // Both are hidden first because each early return below leaves them as they stand; without
    // this, an item could keep the page shown for the previous one.
    GroupBoxExp->Visible = false;
    TabSheetExport->TabVisible = false;
    if (Numero(U_TALVO::LeConfiguracao("UTILIZA_EXPORTACAO")) != 0)
        return;
    platform::db::Query categoria("Q_CategoriaExportacao", "Data_Base");
    categoria.SQL().SetStrings({"SELECT VENDA_EXPORTACAO_INDIRETA, SUB_OPERACAO FROM TALVO_VEN.CATEGORIA_PEDIDO ",
                                " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO"});
    categoria.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")
        .SetValue(Detalhe().MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").AsVariant());
    categoria.Open();
    // A category that is not found is treated like one that does not export.
    if (categoria.IsEmpty() || categoria.FieldByName("SUB_OPERACAO").AsString() != "EXP")
        return;
    TabSheetExport->TabVisible = true;
    if (Numero(categoria.FieldByName("VENDA_EXPORTACAO_INDIRETA").AsVariant()) != 1)
        return;
    GroupBoxExp->Visible = true;
    // The query is closed before the key changes and opened again for this item. The button
    // handlers later reopen it without binding anything, so they depend on the key set here.
    Q_ItemPedidoExportacao.Close();
    Q_ItemPedidoExportacao.ParamByName("SEQUENCIAL_ITEM_PEDIDO")
        .SetValue(MainTable->FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant());
    Q_ItemPedidoExportacao.Open();
    // An indirect export fixes the shipping form at the second option, index 1, and locks the
    // group so that the user cannot pick another.
    dbRgFormaExpedicao->SetItemIndex(1);
    dbRgFormaExpedicao->Enabled = false;
}

// Weight of one unit as the database has it: the item's own stock weight, or the product's net
// weight when the item has none. It looks the item up by its key, so an item not yet stored finds
// no row and the weight comes back as zero.
double TF_DigitacaoPedidoDetalheProduto::PesoMedioGravado()
{
    return Numero(U_TALVO::PrimeiroValor(
        {"select nvl(it.peso_medio_estoque,pr.peso_liquido) peso_medio ",
         "  from talvo_ven.item_pedido it, talvo_ven.produto pr ",
         " where pr.sequencial_produto = it.sequencial_produto and it.sequencial_item_pedido = :sequencial_item_pedido"},
        {{"sequencial_item_pedido", MainTable->FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant()}}));
}

// The item's quantity in kilos. With the second unit option, index 1, QUANTIDADE is already in
// kilos and PesoUnidade is ignored; otherwise the count of units is multiplied by the weight, so
// 40 units of 2.5 give 100.
double TF_DigitacaoPedidoDetalheProduto::QuantidadeQuilos(double PesoUnidade)
{
    if (dbRgTipoUnidadeMedida->ItemIndex() == 1)
        return Numero(MainTable->FieldByName("QUANTIDADE").AsVariant());
    // Counted in decimals, as the database counts the exported rows.
    return platform::db::engine::DecimalProduct(Numero(MainTable->FieldByName("QUANTIDADE_ITEM").AsVariant()), PesoUnidade);
}

// Stores the item when it has unsaved changes, then puts it back in edit so the user can go on
// typing. The export rows carry the item's key, and PesoMedioGravado reads the stored item, so
// both need this to have run. An item that is only being viewed is left alone.
void TF_DigitacaoPedidoDetalheProduto::GravaItemAntesExportacao()
{
    if (!EmEdicao(*MainTable))
        return;
    Grava();
    MainTable->Edit();
}

// Refreshes the quantity at the top of the export page. It runs for a change to any page, and it
// can save the item on the way, when the item is sold by unit, has no weight and is being edited.
void TF_DigitacaoPedidoDetalheProduto::PageControl1Change()
{
    // The page control can change pages before the item's dataset is assigned or open, and there
    // is nothing to show then.
    if (!MainTable || !MainTable->Active())
        return;
    if (dbRgTipoUnidadeMedida->ItemIndex() == 1) {
        lblpesoexpr->Caption = "Quilos";
        lblQuantExpt->Caption = MainTable->FieldByName("QUANTIDADE").AsString();
        return;
    }
    const std::string unidade = MainTable->FieldByName("TIPO_UNIDADE_MEDIDA").AsString();
    double peso = Numero(MainTable->FieldByName("PESO_MEDIO").AsVariant());
    // A unit item without an average weight would give zero kilos, so the weight is taken from the
    // database instead. A weight already present on the item is used as it is.
    if ((unidade == "UN" || unidade == "U") && peso == 0) {
        if (EmEdicao(*MainTable)) {
            // The save comes first, so that the item has a stored row for PesoMedioGravado to
            // find. It leaves the dataset in edit again, which the assignment on the next line
            // needs.
            GravaItemAntesExportacao();
            MainTable->FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString("U");
        }
        peso = PesoMedioGravado();
    }
    lblpesoexpr->Caption = "Unidade";
    lblQuantExpt->Caption = platform::text::FloatToStr(QuantidadeQuilos(peso));
}

// The item is stored before the entry form opens, since the new row takes its key in
// Q_ItemPedidoExportacaoAfterInsert. Reading the list again afterwards brings in the joined
// columns, such as supplier and purchased quantity, that the insert does not write.
void TF_DigitacaoPedidoDetalheProduto::btnincluiNEEXPClick()
{
    GravaItemAntesExportacao();
    F_DigitacaoPedidoDetalheProdutoExportacao->NovoRegistro(Q_ItemPedidoExportacao);
    Q_ItemPedidoExportacao.Close();
    Q_ItemPedidoExportacao.Open();
}

void TF_DigitacaoPedidoDetalheProduto::btnAlteraItemExpClick()
{
    GravaItemAntesExportacao();
    // With no row there is nothing to change, but the item has already been saved and the list is
    // still read again.
    if (!Q_ItemPedidoExportacao.IsEmpty())
        F_DigitacaoPedidoDetalheProdutoExportacao->AlteraRegistro(Q_ItemPedidoExportacao);
    Q_ItemPedidoExportacao.Close();
    Q_ItemPedidoExportacao.Open();
}

void TF_DigitacaoPedidoDetalheProduto::btnexcluiItemExpClick()
{
    GravaItemAntesExportacao();
    // The answer is not looked at afterwards: the list is read again whether or not the user went
    // through with the deletion.
    int resposta = 0;
    if (!Q_ItemPedidoExportacao.IsEmpty())
        F_DigitacaoPedidoDetalheProdutoExportacao->ExcluiRegistro(Q_ItemPedidoExportacao, true, resposta);
    Q_ItemPedidoExportacao.Close();
    Q_ItemPedidoExportacao.Open();
}

// Fills in what the user does not type on a new row: its own key from the sequence, the keys of
// the item and order it belongs to, and the material. The user is left with the note, the quantity
// and the R.E.
void TF_DigitacaoPedidoDetalheProduto::Q_ItemPedidoExportacaoAfterInsert()
{
    auto& q = Q_ItemPedidoExportacao;
    q.FieldByName("ID_ITEM_PEDIDO_EXPORTACAO")
        .SetAsFloat(U_TALVO::ProximaSequencia("TALVO_VEN.SQ_ITEM_PEDIDO_EXPORTACAO"));
    for (const char* campo : {"SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_PEDIDO", "CODIGO_PRODUTO"})
        q.FieldByName(campo).SetValue(MainTable->FieldByName(campo).AsVariant());
    // The incoming notes are recorded by material, not by product, so the product's material is
    // looked up here. The list's select joins ITEM_ENTRADA on note and material together to show
    // the purchased quantity. A product without a material stores zero.
    q.FieldByName("CODIGO_MATERIAL")
        .SetAsFloat(Numero(U_TALVO::PrimeiroValor(
            {"SELECT CODIGO_MATERIAL FROM TALVO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO"},
            {{"CODIGO_PRODUTO", Variant(Numero(MainTable->FieldByName("CODIGO_PRODUTO").AsVariant()))}})));
}

// The formats are set at each open, so both quantities show three decimals after the list is read
// again as well.
void TF_DigitacaoPedidoDetalheProduto::Q_ItemPedidoExportacaoAfterOpen()
{
    for (const char* campo : {"QUANTIDADE_EXPORTADA", "QUANTIDADE"})
        Q_ItemPedidoExportacao.FieldByName(campo).DisplayFormat = "###,###0.000";
}

// Last check before a row is accepted: an R.E. that is not blank and a quantity above zero. The
// comparison with the item's total is not made here, because the rows are entered one at a time
// and only their sum has to match; validaQuantidadeExpIndireta does that.
void TF_DigitacaoPedidoDetalheProduto::Q_ItemPedidoExportacaoBeforePost()
{
    auto& q = Q_ItemPedidoExportacao;
    // Abort leaves by an exception, which is what stops the post. The checks below therefore need
    // no return after a refusal, and the user sees only the first message that applies.
    auto recusa = [](const char* Mensagem, Control* Edit) {
        MessageDlg(Mensagem, MsgDlgType::Error, mbOK);
        if (Edit->CanFocus())
            Edit->SetFocus();
        platform::db::Abort();
    };
    auto& sub = *F_DigitacaoPedidoDetalheProdutoExportacao;
    if (platform::text::Trim(q.FieldByName("NUMERO_RE").AsString()).empty())
        recusa("Atenção! É obrigatório informar o Número Registro de Exportação (R.E.)! Por favor verifique!",
               sub.DBEditRE);
    // An empty quantity reads as zero and is refused along with negative ones.
    if (Numero(q.FieldByName("QUANTIDADE_EXPORTADA").AsVariant()) <= 0)
        recusa("Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!", sub.DBEditqtd);
}

// The visibility of the page and the group is the record of whether the item is an indirect
// export. Hiding either one for another reason would also switch off validaQuantidadeExpIndireta.
bool TF_DigitacaoPedidoDetalheProduto::ExportacaoIndireta() const
{
    return TabSheetExport->TabVisible && GroupBoxExp->Visible;
}

// True when the exported rows add up to the item's kilos, or when the check does not apply: the
// item is not an indirect export, or the order is already closed. Otherwise it shows both
// quantities and returns false, and the caller must hold the item back.
bool TF_DigitacaoPedidoDetalheProduto::validaQuantidadeExpIndireta()
{
    if (!ExportacaoIndireta() ||
        Detalhe().MainTable->FieldByName("FECHADO").AsInteger() != 0)
        return true;
    double peso = Numero(MainTable->FieldByName("PESO_MEDIO").AsVariant());
    // Only the unit option needs a weight, and the stored one stands in when the item shows none.
    // Unlike PageControl1Change, this does not save the item first.
    if (dbRgTipoUnidadeMedida->ItemIndex() == 0 && peso == 0)
        peso = PesoMedioGravado();
    const double quilos = QuantidadeQuilos(peso);
    platform::db::Query q("Q_TotalExportado", "Data_Base");
    // The database does the sum and the subtraction. An item without rows has a null sum, which
    // NVL turns into zero, so 30 kilos with no notes give -30 and are refused as too little. The
    // rows read are those already in the table, not ones still held in the dataset.
    q.SQL().SetStrings({"SELECT NVL((SELECT ROUND(SUM(QUANTIDADE_EXPORTADA), 3) FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO ",
                        "             WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO), 0) - :QTDE TOTALEXPORTADO, ",
                        "       NVL((SELECT ROUND(SUM(QUANTIDADE_EXPORTADA), 3) FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO ",
                        "             WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO), 0) TOTALITEM ",
                        "  FROM DUAL"});
    q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(MainTable->FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant());
    q.ParamByName("QTDE").SetAsFloat(quilos);
    q.Open();
    const double diferenca = q.FieldByName("TOTALEXPORTADO").AsFloat();
    // The match is exact, with no tolerance. For an item of 12 units of 2.5, or 30 kilos, rows of
    // 10 and 20 leave 0 and pass, while rows of 10 and 15 leave -5 and the message says "menor".
    if (diferenca == 0)
        return true;
    MessageDlg(std::string("Atenção! Na aba exportação, a quantidade informada que será exportada está ") +
                   (diferenca > 0 ? "maior" : "menor") +
                   " que a quantidade do item do Pedido! Quantidade exportada:" +
                   platform::text::FloatToStr(q.FieldByName("TOTALITEM").AsFloat()) +
                   ", Quantidade do pedido:" + platform::text::FloatToStr(quilos) + ".  Por Favor verifique!",
               MsgDlgType::Error, mbOK);
    FocaEditAposMensagem();
    return false;
}
