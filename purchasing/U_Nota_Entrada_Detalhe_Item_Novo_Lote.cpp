/*
 * Runs the lower tab where the quantity of a purchase item is split into lots. PreparaAbaLote
 * opens the lots and sets what may be edited, PageControl1Change saves a new item and generates
 * lots when there are none, and the buttons add, change and delete rows. Edits are cached in
 * Q_LoteValidade and written from its post and delete events, after which the total is read again
 * from the database. Two pieces of state steer this: the query's Tag must be nonzero before a row
 * can be inserted, and ClickAdiciona suspends the lot checks. FechaLotes does the last comparison
 * with the item's quantity.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "core/C_DetailGrid2.h"
#include "core/C_Global_Form.h"
#include "core/C_PesquisaGlobal.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

#include <algorithm>

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Item_Novo;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace {

// Grid columns named by the checks.
constexpr int kColunaQuantidade = 4;
// These indexes count from 0 in kColunasLote, so reordering that table means changing them too:
// QUANTIDADE is 4, DATA_VALIDADE 5, NUMERO_LOTE_FABRICA 6 and REFERENCIA2 9.
constexpr int kColunaValidade = 5;
constexpr int kColunaLoteFabrica = 6;
constexpr int kColunaGerminacao = 9;
constexpr const char* kMascaraValidade = "!99/99/0000;1;_";

const char* const kColunasLote[][2] = {
    {"ID_LOTE_VALIDADE", "Nº Lote"}, {"CODIGO_PRODUTO", "Código"}, {"DESCRICAO", "Produto"},
    {"DESCRICAO_UNIDADE_MEDIDA", "Unidade"}, {"QUANTIDADE", "Qtde"}, {"DATA_VALIDADE", "Validade"},
    {"NUMERO_LOTE_FABRICA", "N° Lote Fábrica"}, {"DOCUMENTO", "At./Cert."}, {"REFERENCIA", "Pureza"},
    {"REFERENCIA2", "Germinação"},
};
// Runs parallel to kColunasLote, one entry per column. A column added there needs an entry here,
// since BloqueiaGradeLote indexes this array by grid position.
constexpr bool kColunaLoteEditavel[] = {false, false, false, true, true, true, true, true, true, true};

const char* const kAlteraLoteCompleto =
    "UPDATE TALVO_MAT.LOTE_VALIDADE SET SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO, QUANTIDADE = :QUANTIDADE, "
    "DATA_VALIDADE = :DATA_VALIDADE, NUMERO_LOTE_FABRICA = :NUMERO_LOTE_FABRICA, DOCUMENTO = :DOCUMENTO, "
    "REFERENCIA = :REFERENCIA, REFERENCIA2 = :REFERENCIA2 WHERE ID_LOTE_VALIDADE = :OLD_ID_LOTE_VALIDADE";
// Used for remittances: even if other values of the cached row differ, only the validity reaches
// the table.
const char* const kAlteraLoteValidade =
    "UPDATE TALVO_MAT.LOTE_VALIDADE SET DATA_VALIDADE = :DATA_VALIDADE WHERE ID_LOTE_VALIDADE = :OLD_ID_LOTE_VALIDADE";

}

// Called once to build the tab, since the SQL lines are appended and a second call would double
// them. It opens no query; the item's key is bound later in AbreLotes.
void TF_Nota_Entrada_Detalhe_Item_Novo::CriaAbaLote()
{
    PageControl1 = new PageControl(this, "PageControl1", this);
    Posiciona(PageControl1, 0, 487, 900, 220);
    PageControl1->OnChange = [this](Component* s) { PageControl1Change(s); };
    TabLoteValidade = new TabSheet(this, "TabLoteValidade", PageControl1);
    TabLoteValidade->Caption = "Lote Validade";
    DBGrid2 = new CxGrid(this, "DBGrid2", TabLoteValidade);
    Posiciona(DBGrid2, 4, 4, 780, 150);
    DBGrid2View = DBGrid2->CreateView<CxGridDBTableView>("DBGrid2View");
    DBGrid2View->SetDataSource(&DS_LoteValidade);
    DBGrid2View->ColumnSorting = false;
    for (const auto& [campo, titulo] : kColunasLote)
        DBGrid2View->CreateColumn(std::string("DBGrid2Column_") + campo, campo, titulo, 80);
    DBGrid2View->Columns().at(kColunaValidade)->Properties.EditMask = kMascaraValidade;
    // Must come after the column loop, as it sets Editing on the columns that exist at that
    // moment.
    BloqueiaGradeLote(false);
    DBGrid2View->OnColumnExit = [this](CxGridDBTableView&, CxGridDBColumn& Coluna) { DBGrid2ColExit(Coluna); };
    b_AdicionaLote = CriaBotaoBarra(*this, TabLoteValidade, "b_AdicionaLote", "Adiciona", "Adiciona", 80);
    b_ModificaLote = CriaBotaoBarra(*this, TabLoteValidade, "b_ModificaLote", "Modifica", "Modifica", 80);
    b_ExcluiLote = CriaBotaoBarra(*this, TabLoteValidade, "b_ExcluiLote", "Exclui   ", "Exclui", 80);
    // Buttons are 26 high and set 30 apart, which puts them at 4, 34 and 64.
    int topo = 4;
    for (SpeedButton* b : {b_AdicionaLote, b_ModificaLote, b_ExcluiLote}) {
        Posiciona(b, 792, topo, 90, 26);
        topo += 30;
    }
    b_AdicionaLote->OnClick = [this](Component* s) { b_AdicionaLoteClick(s); };
    b_ModificaLote->OnClick = [this](Component* s) { b_ModificaLoteClick(s); };
    b_ExcluiLote->OnClick = [this](Component* s) { b_ExcluiLoteClick(s); };
    PopupLote = new PopupMenu(this, "PopupLote");
    Adiciona2 = C_DetailGrid2::CriaItemMenu(*this, *PopupLote, "Adiciona2", "Adiciona", "Ins");
    Exclui2 = C_DetailGrid2::CriaItemMenu(*this, *PopupLote, "Exclui2", "Exclui", "Ctrl+Del");
    DBGrid2->Popup = PopupLote;
    Adiciona2->OnClick = [this](Component* s) { Adiciona2Click(s); };
    Exclui2->OnClick = [this](Component* s) { Exclui2Click(s); };
    auto* rotulo = new Label(this, "Label_TotalLote", TabLoteValidade);
    rotulo->Caption = "Total do Lote";
    Posiciona(rotulo, 500, 162, 80, 14);
    DBTextTotalLote = new DBText(this, "DBTextTotalLote", TabLoteValidade);
    DBTextTotalLote->SetDataSource(&DS_TotalLote);
    DBTextTotalLote->SetDataField("QUANTIDADE");
    Posiciona(DBTextTotalLote, 584, 162, 100, 14);
    DBTextUnidadeLote = new DBText(this, "DBTextUnidadeLote", TabLoteValidade);
    DBTextUnidadeLote->SetDataSource(&Cabecalho_.DS_Item_Entrada);
    DBTextUnidadeLote->SetDataField("CODIGO_UNIDADE_MEDIDA");
    Posiciona(DBTextUnidadeLote, 688, 162, 60, 14);

    // Both halves of the UNION share this list, which keeps their columns in the same order. Only
    // the item key and the quantity in front of it differ.
    const char* const colunas = "L.ID_LOTE_VALIDADE, L.SEQUENCIAL_PRODUTO, L.DATA_VALIDADE, L.NUMERO_LOTE_FABRICA, "
                                "L.DOCUMENTO, L.REFERENCIA, L.REFERENCIA2, L.ID_ITEM_COMPRA, "
                                "L.ID_DEVOLUCAO_CLIENTE_ITEM, L.ETIQUETA_IMPRESSA, P.CODIGO_PRODUTO, P.DESCRICAO, "
                                "U.DESCRICAO DESCRICAO_UNIDADE_MEDIDA";
    const char* const produto =
        " LEFT JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"
        " LEFT JOIN TALVO_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = P.CODIGO_UNIDADE_MEDIDA";
    // The first half reads lots entered for the item, the second those that reach it through a
    // transfer, with the transferred quantity. NOT EXISTS drops from the first half a lot that the
    // second one returns; UNION alone would keep both rows when their quantities differ. ORDER BY
    // 3 sorts by ID_LOTE_VALIDADE, the third column after the item key and the quantity.
    for (const std::string& linha :
         {std::string("SELECT L.SEQUENCIAL_ITEM_ENTRADA, L.QUANTIDADE, ") + colunas,
          std::string("  FROM TALVO_MAT.LOTE_VALIDADE L") + produto,
          std::string(" WHERE L.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA"),
          std::string("   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.LOTE_VALIDADE_TRANSFERENCIA T"),
          std::string("                    WHERE T.ID_LOTE_VALIDADE = L.ID_LOTE_VALIDADE"),
          std::string("                      AND T.SEQUENCIAL_ITEM_ENTRADA = L.SEQUENCIAL_ITEM_ENTRADA)"),
          std::string("UNION"),
          std::string("SELECT NVL(L.SEQUENCIAL_ITEM_ENTRADA, T.SEQUENCIAL_ITEM_ENTRADA), T.QUANTIDADE, ") + colunas,
          std::string("  FROM TALVO_MAT.LOTE_VALIDADE_TRANSFERENCIA T"),
          std::string(" INNER JOIN TALVO_MAT.LOTE_VALIDADE L ON L.ID_LOTE_VALIDADE = T.ID_LOTE_VALIDADE") + produto,
          std::string(" WHERE T.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA"), std::string(" ORDER BY 3")})
        Q_LoteValidade.SQL().Add(linha);
    // The rows come from a join, so Upd_LoteValidade supplies the statements that write to the lot
    // table. Posting only fills the cache; AfterPost and AfterDelete send it to the database.
    Q_LoteValidade.SetCachedUpdates(true);
    Q_LoteValidade.UpdateObject = &Upd_LoteValidade;
    Upd_LoteValidade.InsertSQL.Add(
        "INSERT INTO TALVO_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_PRODUTO, QUANTIDADE, "
        "DATA_VALIDADE, NUMERO_LOTE_FABRICA, DOCUMENTO, REFERENCIA, REFERENCIA2) VALUES (:ID_LOTE_VALIDADE, "
        ":SEQUENCIAL_ITEM_ENTRADA, :SEQUENCIAL_PRODUTO, :QUANTIDADE, :DATA_VALIDADE, :NUMERO_LOTE_FABRICA, :DOCUMENTO, "
        ":REFERENCIA, :REFERENCIA2)");
    Upd_LoteValidade.ModifySQL.Add(kAlteraLoteCompleto);
    Upd_LoteValidade.DeleteSQL.Add("DELETE FROM TALVO_MAT.LOTE_VALIDADE WHERE ID_LOTE_VALIDADE = :OLD_ID_LOTE_VALIDADE");
    Q_LoteValidade.BeforeInsert = [this](Dataset& d) { Q_LoteValidadeBeforeInsert(d); };
    Q_LoteValidade.BeforePost = [this](Dataset& d) { Q_LoteValidadeBeforePost(d); };
    Q_LoteValidade.AfterPost = [this](Dataset& d) { Q_LoteValidadeAfterPost(d); };
    Q_LoteValidade.AfterDelete = [this](Dataset& d) { Q_LoteValidadeAfterDelete(d); };
    Q_LoteValidade.AfterOpen = [this](Dataset& d) { Q_LoteValidadeAfterOpen(d); };
    // An insert goes through the same handler as an opening, to set the mask and the number format
    // again.
    Q_LoteValidade.AfterInsert = [this](Dataset& d) { Q_LoteValidadeAfterOpen(d); };

    // Quantities are converted before they are summed, so lots of products in different units add
    // up to a figure comparable with QUANTIDADE_UND. UNION ALL matters: two lots of 5 must give
    // 10, while UNION would merge them into one 5.
    Q_TotalLote.SQL().AddStrings(
        {"SELECT SUM(Q) QUANTIDADE FROM (",
         "  SELECT TALVO_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA(L.SEQUENCIAL_PRODUTO, L.QUANTIDADE) Q",
         "    FROM TALVO_MAT.LOTE_VALIDADE L WHERE L.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA",
         "  UNION ALL",
         "  SELECT TALVO_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA(L.SEQUENCIAL_PRODUTO, T.QUANTIDADE) Q",
         "    FROM TALVO_MAT.LOTE_VALIDADE_TRANSFERENCIA T",
         "   INNER JOIN TALVO_MAT.LOTE_VALIDADE L ON L.ID_LOTE_VALIDADE = T.ID_LOTE_VALIDADE",
         "   WHERE T.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA)"});
    Q_TotalLote.AfterOpen = [this](Dataset& d) { Q_TotalLoteAfterOpen(d); };
}

// The menu goes through the button, so its shortcut is dead whenever the button is disabled, as it
// is for a remittance.
void TF_Nota_Entrada_Detalhe_Item_Novo::Adiciona2Click(Component*)
{
    if (b_AdicionaLote->Enabled)
        b_AdicionaLote->Click();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Exclui2Click(Component*)
{
    if (b_ExcluiLote->Enabled)
        b_ExcluiLote->Click();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_TotalLoteAfterOpen(Dataset& DataSet)
{
    DataSet.FieldByName("QUANTIDADE").DisplayFormat = "###,###,##0.000";
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_LoteValidadeAfterOpen(Dataset& DataSet)
{
    DataSet.FieldByName("DATA_VALIDADE").EditMask = kMascaraValidade;
    DataSet.FieldByName("QUANTIDADE").DisplayFormat = "###,###,##0.000";
}

// Lots apply when the material uses them, the note is not a transfer and its status is not in the
// list. Callers choose the list: the tab is also hidden for status O, while PageControl1Change and
// FechaLotes exclude only C and R.
bool TF_Nota_Entrada_Detalhe_Item_Novo::UsaLote(std::initializer_list<const char*> SituacoesSemLote) const
{
    const std::string situacao = Cabecalho_.MainTable->FieldByName("SITUACAO").AsString();
    return Campo("UTILIZA_LOTE_VALIDADE").AsString() == "S" &&
           Cabecalho_.MainTable->FieldByName("TRANSFERENCIA").AsFloat() == 0 &&
           std::none_of(SituacoesSemLote.begin(), SituacoesSemLote.end(),
                        [&](const char* s) { return situacao == s; });
}

// The key is bound between closing and opening so both queries follow the current item. Later
// plain Close and Open pairs on Q_TotalLote reuse the value bound here.
void TF_Nota_Entrada_Detalhe_Item_Novo::AbreLotes()
{
    for (Query* q : {&Q_LoteValidade, &Q_TotalLote}) {
        q->Close();
        q->ParamByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
        q->Open();
    }
}

// A remittance's return lets only the validity change.
void TF_Nota_Entrada_Detalhe_Item_Novo::PreparaAbaLote()
{
    TabLoteValidade->TabVisible = UsaLote({"C", "R", "O"});
    // No lower tab is open until one is chosen, so choosing it saves a new item and prepares its lots.
    PageControl1->SetActivePage(nullptr);
    AbreLotes();
    // Clears what an earlier add may have left, so the full lot checks apply again.
    ClickAdiciona = false;
    const bool remessa = Cabecalho_.MainTable->FieldByName("ORIGEM").AsString() == "R";
    Panel1->Enabled = !remessa;
    b_AdicionaLote->Enabled = !remessa;
    b_ExcluiLote->Enabled = !remessa;
    // Stays enabled for a remittance too, because its validity can still be changed.
    b_ModificaLote->Enabled = true;
    BloqueiaGradeLote(remessa);
    // Without the Clear the new statement would be appended to the one set before.
    Upd_LoteValidade.ModifySQL.Clear();
    Upd_LoteValidade.ModifySQL.Add(remessa ? kAlteraLoteValidade : kAlteraLoteCompleto);
}

// The validity column can be edited in both cases. Locked, it is the only one; unlocked, columns 3
// to 9 are open and 0 to 2 stay read-only.
void TF_Nota_Entrada_Detalhe_Item_Novo::BloqueiaGradeLote(bool Bloqueia)
{
    const auto& colunas = DBGrid2View->Columns();
    for (std::size_t i = 0; i < colunas.size(); ++i)
        colunas[i]->Editing = static_cast<int>(i) == kColunaValidade || (!Bloqueia && kColunaLoteEditavel[i]);
}

// The height depends on which tabs are visible, so tab visibility has to be settled first. The
// form is then moved back onto the screen, leaving 30 free at the bottom: with Top 500, Height 600
// and a screen 1024 high, 1100 exceeds 994 and Top becomes 394.
void TF_Nota_Entrada_Detalhe_Item_Novo::AjustaForm()
{
    const auto paginas = PageControl1->Pages();
    Height = std::any_of(paginas.begin(), paginas.end(), [](const TabSheet* t) { return t->TabVisible; })
                 ? kAlturaComAbas
                 : kAlturaSemAbas;
    PageControl1->Visible = Height == kAlturaComAbas;
    const Screen& tela = App().Screen;
    Left = std::max(Left, 0);
    Top = std::max(Top, 0);
    if (Left + Width > tela.Width)
        Left = tela.Width - Width;
    if (Top + Height > tela.Height - 30)
        Top = tela.Height - Height - 30;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::PageControl1Change(Component*)
{
    // Lots refer to the item by its key, so a new item is saved before any lot is handled, then
    // put back in edit. Setting the Tag afterwards is what lets Q_LoteValidadeBeforeInsert accept
    // rows.
    if (MainTable->State() == DatasetState::Insert) {
        Grava();
        MainTable->Edit();
        Q_LoteValidade.Tag = 1;
    }
    if (PageControl1->ActivePage() != TabLoteValidade || !UsaLote({"C", "R"}))
        return;
    DBGrid2->Enabled = true;
    // For a remittance the buttons keep the state PreparaAbaLote gave them.
    if (Cabecalho_.MainTable->FieldByName("ORIGEM").AsString() != "R")
        for (SpeedButton* b : {b_AdicionaLote, b_ModificaLote, b_ExcluiLote})
            b->Enabled = true;
    AbreLotes();
    // Existing lots are kept; generation is only for an item that has none.
    if (!Q_LoteValidade.IsEmpty())
        return;
    // The block commits by itself, so the generated lots are stored when AbreLotes reads them
    // again. In Oracle that COMMIT ends the session's whole transaction, not just the work of this
    // call.
    Query gera(nullptr, "", "Data_Base");
    gera.SQL().AddStrings({"BEGIN", "  TALVO_MAT.PKG_LOTE_VALIDADE.GERA_LOTE_VALIDADE(:sequencial_item, :codigo_material);",
                           "  COMMIT;", "END;"});
    gera.ParamByName("sequencial_item").SetValue(Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
    gera.ParamByName("codigo_material").SetValue(Campo("CODIGO_MATERIAL").AsVariant());
    gera.ExecSQL();
    AbreLotes();
    if (!Q_LoteValidade.IsEmpty() && DBGrid2->CanFocus()) {
        DBGrid2->SetFocus();
        DBGrid2View->SetFocusedColumn(DBGrid2View->Columns().front());
    }
}

// Pairs of a product of the material with one of its own unit holding one piece a box.
int TF_Nota_Entrada_Detalhe_Item_Novo::QuantidadeProdutosCaixaUnitaria()
{
    // Counts pairs, not products: three products of which one is the unit box give 3 x 1 = 3. The
    // result is 0 without a unit box and 1 when that box is the only product.
    const Variant pares = U_TALVO::PrimeiroValor(
        {"SELECT COUNT(*) FROM TALVO_MAT.MATERIAL M, TALVO_VEN.PRODUTO P, TALVO_VEN.PRODUTO U",
         " WHERE P.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND U.CODIGO_MATERIAL = M.CODIGO_MATERIAL",
         "   AND U.QUANTIDADE_CAIXA = 1 AND U.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA",
         "   AND M.CODIGO_MATERIAL = :CODIGO_MATERIAL"},
        {{"CODIGO_MATERIAL", Campo("CODIGO_MATERIAL").AsVariant()}});
    return pares.IsNull() ? 0 : pares.AsInteger();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_AdicionaLoteClick(Component*)
{
    // Stays true after this click, so the lot just added can be posted half filled. It goes back
    // to false in b_ModificaLoteClick or PreparaAbaLote.
    ClickAdiciona = true;
    if (EmEdicao()) {
        // The item has to be stored before a lot can point to it, and the Tag set before
        // InsereLote appends.
        Grava();
        MainTable->Edit();
        Q_LoteValidade.Tag = 1;
        // With 0 or 1 pairs every product of the material is offered. With more, those in the
        // material's own unit are left out, and so is a product without a unit, since <> against
        // null is not true in SQL.
        const bool todos = QuantidadeProdutosCaixaUnitaria() <= 1;
        // The search form's query is shared, so its previous text is removed first. Only the
        // material is bound here; :WordSearch is left to the form.
        F_PesquisaGlobal->Query.SQL().Clear();
        F_PesquisaGlobal->Query.SQL().AddStrings(
            {todos ? "SELECT P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\", U.DESCRICAO \"Unidade Medida\""
                   : "SELECT P.CODIGO_PRODUTO \"Codigo\", P.DESCRICAO \"Descrição\", U.DESCRICAO \"Unidade Medida\"",
             "  FROM TALVO_VEN.PRODUTO P",
             "  LEFT JOIN TALVO_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = P.CODIGO_UNIDADE_MEDIDA",
             " WHERE P.CODIGO_MATERIAL = :CODIGO_MATERIAL AND UPPER(P.DESCRICAO) LIKE :WordSearch",
             todos ? "" : "   AND P.CODIGO_UNIDADE_MEDIDA <> (SELECT M.CODIGO_UNIDADE_MEDIDA FROM TALVO_MAT.MATERIAL M"
                          " WHERE M.CODIGO_MATERIAL = P.CODIGO_MATERIAL)",
             " ORDER BY 2"});
        F_PesquisaGlobal->Query.ParamByName("CODIGO_MATERIAL").SetValue(Campo("CODIGO_MATERIAL").AsVariant());
        F_PesquisaGlobal->ResultField = 1;
        F_PesquisaGlobal->WordSearch = true;
        Variant escolhido;
        F_PesquisaGlobal->Open(escolhido);
        // A null choice means the search was closed without picking, and no lot is created.
        if (!escolhido.IsNull())
            InsereLote(escolhido);
    }
    if (!Q_LoteValidade.IsEmpty() && DBGrid2->CanFocus()) {
        DBGrid2->SetFocus();
        DBGrid2View->SetFocusedColumn(DBGrid2View->Columns().at(kColunaQuantidade));
    }
}

// A lot of quantity 0 of the product, written at once and left in edit for its data.
void TF_Nota_Entrada_Detalhe_Item_Novo::InsereLote(const Variant& CodigoProduto)
{
    Query produto(nullptr, "", "Data_Base");
    produto.SQL().AddStrings(
        {"SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO, U.DESCRICAO UNIDADE_MEDIDA",
         "  FROM TALVO_VEN.PRODUTO P",
         "  LEFT JOIN TALVO_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = P.CODIGO_UNIDADE_MEDIDA",
         " WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO"});
    produto.ParamByName("CODIGO_PRODUTO").SetValue(CodigoProduto);
    produto.Open();
    if (produto.IsEmpty())
        return;
    // The key is drawn before the append and kept, so the same lot can be found again after the
    // queries are reopened.
    const Variant lote = U_TALVO::PrimeiroValor({"SELECT TALVO_MAT.SQ_LOTE_VALIDADE.NEXTVAL FROM DUAL"});
    Q_LoteValidade.Last();
    Q_LoteValidade.Append();
    Q_LoteValidade.FieldByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
    Q_LoteValidade.FieldByName("ID_LOTE_VALIDADE").SetValue(lote);
    // Code, description and unit come from the join and are not in the insert statement; they are
    // copied so the row is complete until it is read again. The product code is also what keeps
    // AfterPost from discarding the row.
    Q_LoteValidade.FieldByName("SEQUENCIAL_PRODUTO").SetValue(produto.FieldByName("SEQUENCIAL_PRODUTO").AsVariant());
    Q_LoteValidade.FieldByName("CODIGO_PRODUTO").SetValue(produto.FieldByName("CODIGO_PRODUTO").AsVariant());
    Q_LoteValidade.FieldByName("DESCRICAO").SetValue(produto.FieldByName("DESCRICAO").AsVariant());
    Q_LoteValidade.FieldByName("DESCRICAO_UNIDADE_MEDIDA").SetValue(produto.FieldByName("UNIDADE_MEDIDA").AsVariant());
    Q_LoteValidade.FieldByName("QUANTIDADE").SetAsFloat(0);
    // Quantity 0 and the missing validity get through because ClickAdiciona is true when
    // b_AdicionaLoteClick calls this. The post also writes the lot through AfterPost, so AbreLotes
    // can read it back.
    Q_LoteValidade.Post();
    AbreLotes();
    // The grid reads the reopened lots while they are browsed: a view first read in edit shows only that row.
    DBGrid2View->Records();
    // The new lot is the one put in edit, not an older lot of the same product.
    if (Q_LoteValidade.Locate("ID_LOTE_VALIDADE", lote))
        Q_LoteValidade.Edit();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_ModificaLoteClick(Component*)
{
    // From here on a post has to pass all the lot checks.
    ClickAdiciona = false;
    if (!Q_LoteValidade.IsEmpty())
        Q_LoteValidade.Edit();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_ExcluiLoteClick(Component*)
{
    if (Q_LoteValidade.IsEmpty() ||
        MessageDlg(C_DetailGrid2::kPerguntaExcluir, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    // AfterDelete writes the deletion to the database, so the total read next no longer counts the
    // lot. That handler does not refresh the total itself, hence the reopening here.
    Q_LoteValidade.Delete();
    Q_TotalLote.Close();
    Q_TotalLote.Open();
}

// Tag is 0 until the item has been saved by PageControl1Change or b_AdicionaLoteClick, so a row
// cannot be started in the grid before it has an item to belong to.
void TF_Nota_Entrada_Detalhe_Item_Novo::Q_LoteValidadeBeforeInsert(Dataset& DataSet)
{
    if (DataSet.Tag == 0)
        platform::db::Abort();
}

// Ends in Abort, so the row is not posted and the checks after the failing one do not run: the
// user sees one message at a time, with the focus on the column to correct.
void TF_Nota_Entrada_Detalhe_Item_Novo::RecusaLote(const char* Mensagem, int Coluna)
{
    MessageDlg(Mensagem, MsgDlgType::Error, mbOK);
    DBGrid2View->SetFocusedColumn(DBGrid2View->Columns().at(static_cast<std::size_t>(Coluna)));
    platform::db::Abort();
}

// While an add is in progress the lot's own checks wait for "Modifica".
void TF_Nota_Entrada_Detalhe_Item_Novo::Q_LoteValidadeBeforePost(Dataset& DataSet)
{
    if (!ClickAdiciona) {
        if (DataSet.FieldByName("QUANTIDADE").AsFloat() == 0)
            RecusaLote(kLoteQuantidadeZero, kColunaQuantidade);
        if (DataSet.FieldByName("DATA_VALIDADE").IsNull())
            RecusaLote(kLoteValidadeNula, kColunaValidade);
        if (DataSet.FieldByName("NUMERO_LOTE_FABRICA").AsString().empty())
            RecusaLote(kLoteNumeroNulo, kColunaLoteFabrica);
        // The comparison includes the time of day and refuses equality. With the server at
        // 45000.5, a validity of 45000 is refused and 45001 passes.
        if (DataSet.FieldByName("DATA_VALIDADE").AsFloat() <= U_TALVO::DataHoraServidor().Value())
            RecusaLote(kLoteValidadeVencida, kColunaValidade);
    }
    // Checked during an add as well, since a lot without an item key would belong to nothing.
    if (DataSet.FieldByName("SEQUENCIAL_ITEM_ENTRADA").IsNull()) {
        MessageDlg(kLoteSemItem, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_LoteValidadeAfterPost(Dataset& DataSet)
{
    // Comes before ApplyUpdates, so a row without a product is dropped while it is still only in
    // the cache.
    if (DataSet.FieldByName("CODIGO_PRODUTO").IsNull())
        DescartaLoteSemProduto();
    // The order matters: the total is summed in the database, so the row has to be written before
    // Q_TotalLote is read again.
    Q_LoteValidade.ApplyUpdates();
    Q_LoteValidade.CommitUpdates();
    Q_TotalLote.Close();
    Q_TotalLote.Open();
    // Only an excess is refused here, because lots are entered one by one. For an item of 100,
    // lots of 60 and 30 pass and 60 and 50 give the error. The row is already written by then;
    // FechaLotes is what demands equality.
    if (Q_TotalLote.FieldByName("QUANTIDADE").AsFloat() > Campo("QUANTIDADE_UND").AsFloat()) {
        MessageDlg(kLoteMaiorQueNota, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
}

// A row appended in the grid without a product is never written.
void TF_Nota_Entrada_Detalhe_Item_Novo::DescartaLoteSemProduto()
{
    // A row still being inserted is cancelled; one already posted to the cache, as when AfterPost
    // calls this, has to be deleted. The Abort that follows keeps the caller from going on with a
    // row that is gone.
    if (Q_LoteValidade.State() == DatasetState::Insert)
        Q_LoteValidade.Cancel();
    else
        Q_LoteValidade.Delete();
    platform::db::Abort();
}

// Leaving the lot number or the last column posts the row; leaving the quantity or the validity posts an edited
// row once its three required values are there.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBGrid2ColExit(CxGridDBColumn& Coluna)
{
    // With no lot and none being typed there is no row to check or post.
    if (Q_LoteValidade.IsEmpty() && Q_LoteValidade.State() != DatasetState::Insert)
        platform::db::Abort();
    const int indice = Coluna.Index();
    const DatasetState estado = Q_LoteValidade.State();
    if (indice == kColunaLoteFabrica || indice == kColunaGerminacao) {
        // Tested before the post, so an empty grid row is dropped without going through the lot
        // checks.
        if (Q_LoteValidade.FieldByName("CODIGO_PRODUTO").IsNull())
            DescartaLoteSemProduto();
        if (estado == DatasetState::Edit || estado == DatasetState::Insert)
            Q_LoteValidade.Post();
    } else if ((indice == kColunaQuantidade || indice == kColunaValidade) && estado == DatasetState::Edit &&
               !Q_LoteValidade.FieldByName("DATA_VALIDADE").IsNull() &&
               !Q_LoteValidade.FieldByName("QUANTIDADE").IsNull() &&
               !Q_LoteValidade.FieldByName("NUMERO_LOTE_FABRICA").AsString().empty()) {
        // A quantity of 0 is not null and gets this far; Q_LoteValidadeBeforePost then refuses it
        // unless an add is in progress. Inserted rows are not posted from these two columns, only
        // from the lot number or the last one.
        Q_LoteValidade.Post();
    }
}

// Sends the cached deletion at once, also when it comes from DescartaLoteSemProduto.
void TF_Nota_Entrada_Detalhe_Item_Novo::Q_LoteValidadeAfterDelete(Dataset&)
{
    Q_LoteValidade.ApplyUpdates();
    Q_LoteValidade.CommitUpdates();
}

// True means the item may be closed as far as its lots go, which includes items that use none.
// False leaves the item in edit, so the user can correct the lots or the quantity.
bool TF_Nota_Entrada_Detalhe_Item_Novo::FechaLotes()
{
    if (!UsaLote({"C", "R"}))
        return true;
    // The key is bound again so the total belongs to the current item whatever the query last
    // held.
    Q_TotalLote.Close();
    Q_TotalLote.ParamByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
    Q_TotalLote.Open();
    // Lots must cover the item exactly: for 100 units, both 90 and 110 are refused.
    if (Q_TotalLote.FieldByName("QUANTIDADE").AsFloat() != Campo("QUANTIDADE_UND").AsFloat()) {
        MessageDlg(kLoteDivergente, MsgDlgType::Error, mbOK);
        if (!EmEdicao())
            MainTable->Edit();
        return false;
    }
    if (Q_LoteValidade.State() == DatasetState::Edit || Q_LoteValidade.State() == DatasetState::Insert)
        Q_LoteValidade.Post();
    // Removes lots still at the 0 that InsereLote gives them. They add nothing to the total, so
    // deleting them after the comparison does not upset it.
    Query vazios(nullptr, "", "Data_Base");
    vazios.SQL().Add(
        "DELETE FROM TALVO_MAT.LOTE_VALIDADE WHERE QUANTIDADE = 0 AND SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA");
    vazios.ParamByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
    vazios.ExecSQL();
    return true;
}
