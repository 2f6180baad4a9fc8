/*
 * Runs the asset tab of a purchase-invoice item: it builds the controls, fills dependent fields,
 * and writes the assets, their split over cost objects and the CIAP instalments. The constructor
 * builds controls and queries once; Abre then lays the tab out for the item at hand from the
 * category's mode letter, and Fecha checks and distributes before the item is left. Between the
 * two, exit, click and page handlers work on the item's current record through Campo and read the
 * invoice header through Nota. Rows that hang on the item need its stored key, so handlers that
 * create them save it first through GravaItemPatrimonio, which aborts the handler when the CIAP
 * credit is too high. Pairs of old and new values tell whether the depreciation base must be
 * worked out again.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio.h"

#include "core/C_DetailGrid2.h"
#include "core/C_Global_Form.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Rounding.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

#include <optional>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Field;
using platform::db::Query;
using platform::text::FormatFloat;
using platform::text::Variant;
using U_Nota_Entrada_Detalhe_Item_Novo::Posiciona;

namespace U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio {

// Piece of a select list for a query that names the item table I. It ends in a comma, so another
// column has to follow it. The scalar subqueries use MAX to give exactly one value, null when
// nothing matches, so an item without an asset, brand or location keeps its row. The aliases are
// the field names that Campo and the bound controls ask for; renaming one here breaks them.
const char* const kColunasBemItem =
    "       (SELECT MAX(B.CODIGO_BEM) FROM TALVO_FIS.BEM B WHERE B.ID_BEM = I.ID_BEM) CODIGO_BEM,"
    " (SELECT MAX(C.DESCRICAO) FROM TALVO_FIS.CATEGORIA C WHERE C.ID_CATEGORIA = I.ID_CATEGORIA_BEM) DESC_CATEGORIA,"
    " (SELECT MAX(C.CALCULAR_DEPRECIACAO) FROM TALVO_FIS.CATEGORIA C WHERE C.ID_CATEGORIA = I.ID_CATEGORIA_BEM)"
    " CALCULAR_DEPRECIACAO,"
    " (SELECT MAX(M.CODIGO_MARCA_BEM) FROM TALVO_FIS.MARCA_BEM M WHERE M.ID_MARCA_BEM = I.ID_MARCA_BEM) CODIGO_MARCA_BEM,"
    " (SELECT MAX(M.DESCRICAO) FROM TALVO_FIS.MARCA_BEM M WHERE M.ID_MARCA_BEM = I.ID_MARCA_BEM) DESC_MARCA_BEM,"
    " (SELECT MAX(O.CODIGO_MODELO_BEM) FROM TALVO_FIS.MODELO_BEM O WHERE O.ID_MODELO_BEM = I.ID_MODELO_BEM)"
    " CODIGO_MODELO_BEM,"
    " (SELECT MAX(O.DESCRICAO) FROM TALVO_FIS.MODELO_BEM O WHERE O.ID_MODELO_BEM = I.ID_MODELO_BEM) DESC_MODELO_BEM,"
    " (SELECT MAX(OC.DESCRICAO) FROM TALVO_GER.OBJETO_CUSTO OC WHERE OC.CODIGO_OBJETO_CUSTO = I.CODIGO_OBJETO_CUSTO_BEM)"
    " DESC_OBJETO_CUSTO,"
    " (SELECT MAX(L.DESCRICAO) FROM TALVO_FIS.LOCAL L WHERE L.ID_LOCAL = I.ID_LOCAL_BEM) DESC_LOCAL,"
    " (SELECT MAX(B.CODIGO_BEM) FROM TALVO_FIS.BEM B WHERE B.ID_BEM = I.ID_AGREGADO) CODIGO_AGREGADO,"
    " (SELECT MAX(B.DESCRICAO) FROM TALVO_FIS.BEM B WHERE B.ID_BEM = I.ID_AGREGADO) DESC_AGREGADO,";

namespace {

// Highest code plus one over the whole table, not per company: with codes 3 and 7 it gives 8.
// DECODE covers the empty table, where MAX is null and adding one would stay null, and gives 1.
constexpr const char* kProximoCodigo =
    "SELECT DECODE(COUNT(CODIGO_BEM),0,1,MAX(CODIGO_BEM)+1) PROXIMO FROM TALVO_FIS.BEM";
constexpr const char* kFormatoMoeda = "#,##0.00";
// The code is the second column, and both users of this text pass 2 as the result column to the
// search. Swapping the columns means changing that number in buscas_ and in the grid's button
// handler.
constexpr const char* kObjetosCustoAtivos =
    "SELECT DESCRICAO \"Objeto Custo\", CODIGO_OBJETO_CUSTO \"Código\" FROM TALVO_GER.OBJETO_CUSTO WHERE ATIVO = 1";
// Offers assets that have no DATA_BAIXA. Used for the asset itself and for the aggregate, both of
// which take the code from column 2.
constexpr const char* kBensAtivos =
    "SELECT DESCRICAO \"Descrição\", CODIGO_BEM \"Código\" FROM TALVO_FIS.BEM WHERE DATA_BAIXA IS NULL";

// Codes are numbers; a typed text that is not one is bound as it stands and matches nothing.
Variant CodigoBem(const std::string& Texto)
{
    // Trimmed first so that blanks count as no code: " 12 " becomes the number 12, and "   "
    // becomes null.
    const std::string t = platform::text::Trim(Texto);
    // A null bound to an equality matches no row in SQL, so an empty code finds no asset instead
    // of raising a conversion error.
    if (t.empty())
        return Variant::Null();
    try {
        return Variant(platform::text::StrToFloat(t));
    } catch (const std::exception&) {
        return Variant(t);
    }
}

// A list of the tab writes each change as soon as it is posted or deleted.
void AplicaJa(Dataset& d)
{
    // The cast is unchecked, so this may be hooked only to datasets that really are a Query, as
    // the three lists of the tab are.
    auto& q = static_cast<Query&>(d);
    // The order matters: the cached changes go to the database, the transaction is committed, and
    // only then does CommitUpdates mark the cache as done. An exception in one of the first two
    // steps leaves before CommitUpdates.
    platform::db::Transaction t(q.GetDatabase());
    q.ApplyUpdates();
    t.Commit();
    q.CommitUpdates();
}

// Runs a statement or PL/SQL block that returns no rows. Linhas become the lines of the SQL text,
// and the values are bound by name, so each name in Parametros has to occur as a placeholder in
// it. No transaction is opened here; a caller that needs several calls to succeed or fail together
// has to open one.
void Executa(const std::vector<std::string>& Linhas, const std::vector<std::pair<std::string, Variant>>& Parametros)
{
    Query q(nullptr, "", "Data_Base");
    for (const std::string& linha : Linhas)
        q.SQL().Add(linha);
    for (const auto& [nome, valor] : Parametros)
        q.ParamByName(nome).SetValue(valor);
    q.ExecSQL();
}

}

// Finds the internal id for a code within one company. Zero stands for "no asset": it comes back
// for a null code, without a query, and for a code the company does not have.
double RetornaIdBem(const Variant& CodigoBem_, const Variant& CodigoEmpresa)
{
    if (CodigoBem_.IsNull())
        return 0;
    // The code passes through CodigoBem, so one held as text, such as "12", is compared as a
    // number.
    const Variant id = U_TALVO::PrimeiroValor(
        {"SELECT ID_BEM FROM TALVO_FIS.BEM WHERE CODIGO_EMPRESA = :EMPRESA AND CODIGO_BEM = :CODIGO"},
        {{"EMPRESA", CodigoEmpresa}, {"CODIGO", CodigoBem(CodigoBem_.AsString())}});
    return id.IsNull() ? 0 : id.AsFloat();
}

// Removes the item's whole instalment plan, not single instalments. It serves both the deletion of
// the item's assets and the switching off of CIAP in cbGerarCIAPClick.
void excluirCiapItem(const Variant& SequencialItemEntrada)
{
    Executa({"DELETE FROM TALVO_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA"},
            {{"SEQUENCIAL_ITEM_ENTRADA", SequencialItemEntrada}});
}

// Clears the rows that hang on the item: its asset rows, its cost-object split and its
// instalments. The asset master table BEM is not touched here. A null key matches nothing, so an
// item without one deletes nothing.
void ExcluiBensItem(const Variant& SequencialItemEntrada)
{
    // A table name cannot be a bind parameter, so it is joined into the text; it comes from this
    // fixed list, while the key is still bound.
    for (const char* tabela : {"TALVO_MAT.ITEM_ENTRADA_BEM", "TALVO_FIS.LOCALIZACAO_BEM"})
        Executa({std::string("DELETE FROM ") + tabela + " WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM"},
                {{"ITEM", SequencialItemEntrada}});
    excluirCiapItem(SequencialItemEntrada);
}

// Both windows are kept by reference and the handlers capture this object, so it has to outlive
// every event the controls can fire, and the two windows have to outlive it. The controls are
// created with the item window as owner, which is why nothing is deleted here.
TPatrimonio::TPatrimonio(TF_Nota_Entrada_Detalhe_Item_Novo& Janela, TF_Nota_Entrada_Detalhe_Novo& Cabecalho)
    : janela_(Janela), cabecalho_(Cabecalho)
{
    TabSheet1 = new TabSheet(&janela_, "TabSheet1", janela_.PageControl1);
    TabSheet1->Caption = "Patrimônio";
    TabSheet1->OnEnter = [this](Component*) { TabSheet1Enter(); };
    CriaCabecalho();
    // The inner page control has to exist before the calls below, since each of them hangs its
    // page on it. The order of those calls is also the order in which the pages are created.
    pcPatrimonio = new PageControl(&janela_, "pcPatrimonio", TabSheet1);
    Posiciona(pcPatrimonio, 4, 92, 880, 150);
    pcPatrimonio->OnChange = [this](Component*) { pcPatrimonioChange(); };
    CriaSeriePlaca();
    CriaDepreciacao();
    CriaLocalizacao();
    CriaCiap();
    tsComplemento = new TabSheet(&janela_, "tsComplemento", pcPatrimonio);
    tsComplemento->Caption = "Complemento";
    DBMemo2 = new DBMemo(&janela_, "DBMemo2", tsComplemento);
    DBMemo2->SetDataSource(&cabecalho_.DS_Item_Entrada);
    DBMemo2->SetDataField("COMPLEMENTO_BEM");
    Posiciona(DBMemo2, 4, 4, 600, 90);
    tsAgregado = new TabSheet(&janela_, "tsAgregado", pcPatrimonio);
    tsAgregado->Caption = "Agregado";
    DBEdit35 = janela_.Edita(tsAgregado, "DBEdit35", "CODIGO_AGREGADO", "Bem a ser Agregado", 8, 4, 90);
    SpeedButton9 = janela_.Pesquisa(tsAgregado, "SpeedButton9", 100, 4);
    janela_.Texto(tsAgregado, "DBTextAgregado", "DESC_AGREGADO", 128, 24, 400);
    DBEdit35->OnExit = [this](Component*) { DBEdit35Exit(); };
    // Has to follow the creation of all search buttons and edits, because it copies their pointers
    // into its table. Called earlier, it would store pointers not yet set, such as those of the
    // aggregate page just above.
    CriaBuscas();
    janela_.PageControl4->OnChange = [this](Component*) { PageControl4Change(); };

    // Shared by the asset code and the aggregate code; each use closes it, binds its own code and
    // opens it again, so a result is good only until the next lookup. The outer joins keep an
    // asset that has no brand, model, cost object or location. The aliases are the source names
    // listed in CopiaBem.
    Q_Bem.SQL().AddStrings(
        {"SELECT B.*, C.DESCRICAO DESC_CATEGORIA, M.CODIGO_MARCA_BEM, M.DESCRICAO DESC_MARCA_BEM,",
         "       O.CODIGO_MODELO_BEM, O.DESCRICAO DESC_MODELO_BEM, OC.DESCRICAO DESC_OBJETO_CUSTO, L.DESCRICAO DESC_LOCAL",
         "  FROM TALVO_FIS.BEM B",
         "  LEFT JOIN TALVO_FIS.CATEGORIA C ON C.ID_CATEGORIA = B.ID_CATEGORIA",
         "  LEFT JOIN TALVO_FIS.MARCA_BEM M ON M.ID_MARCA_BEM = B.ID_MARCA_BEM",
         "  LEFT JOIN TALVO_FIS.MODELO_BEM O ON O.ID_MODELO_BEM = B.ID_MODELO_BEM",
         "  LEFT JOIN TALVO_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = B.CODIGO_OBJETO_CUSTO",
         "  LEFT JOIN TALVO_FIS.LOCAL L ON L.ID_LOCAL = B.ID_LOCAL", " WHERE B.CODIGO_BEM = :CODIGO_BEM"});
    // The assets of the item in the order of their rows. Fecha relies on this order when it hands
    // assets out to the cost objects. Rows without an asset are left out, as there is nothing to
    // update for them.
    Q_Bens.SQL().AddStrings({"SELECT U.ID_BEM FROM TALVO_MAT.ITEM_ENTRADA_BEM U",
                             " WHERE U.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA AND U.ID_BEM IS NOT NULL",
                             " ORDER BY U.ID_ITEM_ENTRADA_BEM"});
}

void TPatrimonio::CriaCabecalho()
{
    lblCodigoBem = new Label(&janela_, "lblCodigoBem", TabSheet1);
    lblCodigoBem->Caption = "Código do Bem";
    Posiciona(lblCodigoBem, 8, 4, 100, 14);
    DBEdit34 = new DBEdit(&janela_, "DBEdit34", TabSheet1);
    DBEdit34->SetDataSource(&cabecalho_.DS_Item_Entrada);
    DBEdit34->SetDataField("CODIGO_BEM_INICIAL");
    Posiciona(DBEdit34, 8, 20, 90, 21);
    DBEdit34->OnEnter = [this](Component*) { DBEdit34Enter(); };
    DBEdit34->OnExit = [this](Component*) { DBEdit34Exit(); };
    DBEdit29 = new DBEdit(&janela_, "DBEdit29", TabSheet1);
    DBEdit29->SetDataSource(&cabecalho_.DS_Item_Entrada);
    DBEdit29->SetDataField("CODIGO_BEM");
    // Placed exactly over DBEdit34: one edit shows the first code of new assets, the other the
    // code of an existing one. LayoutModo shows one and hides the other, so the two must not be
    // visible together.
    Posiciona(DBEdit29, 8, 20, 90, 21);
    DBEdit29->OnExit = [this](Component*) { DBEdit29Exit(); };
    SpeedButton8 = janela_.Pesquisa(TabSheet1, "SpeedButton8", 100, 4);
    DBEdit21 = janela_.Edita(TabSheet1, "DBEdit21", "DESCRICAO_BEM", "Descrição", 130, 4, 400);
    DBEdit21->CharCase = EditCharCase::UpperCase;
    // Groups category, brand and model so that LayoutModo can hide them in one step when the item
    // refers to an existing asset.
    PnlPatrimonioGeral = new Panel(&janela_, "PnlPatrimonioGeral", TabSheet1);
    Posiciona(PnlPatrimonioGeral, 4, 46, 880, 44);
    DBEdit22 = janela_.Edita(PnlPatrimonioGeral, "DBEdit22", "ID_CATEGORIA_BEM", "Categoria do Bem", 4, 0, 60);
    SpeedButton3 = janela_.Pesquisa(PnlPatrimonioGeral, "SpeedButton3", 66, 0);
    janela_.Texto(PnlPatrimonioGeral, "DBTextCategoria", "DESC_CATEGORIA", 92, 20, 180);
    DBEdit25 = janela_.Edita(PnlPatrimonioGeral, "DBEdit25", "CODIGO_MARCA_BEM", "Marca", 280, 0, 60);
    B_Marca = janela_.Pesquisa(PnlPatrimonioGeral, "B_Marca", 342, 0);
    janela_.Texto(PnlPatrimonioGeral, "DBTextMarca", "DESC_MARCA_BEM", 368, 20, 180);
    DBEdit24 = janela_.Edita(PnlPatrimonioGeral, "DBEdit24", "CODIGO_MODELO_BEM", "Modelo", 556, 0, 60);
    SpeedButton4 = janela_.Pesquisa(PnlPatrimonioGeral, "SpeedButton4", 618, 0);
    janela_.Texto(PnlPatrimonioGeral, "DBTextModelo", "DESC_MODELO_BEM", 644, 20, 180);
    DBEdit22->OnExit = [this](Component*) { DBEdit22Exit(); };
    DBEdit25->OnExit = [this](Component*) { DBEdit25Exit(); };
    DBEdit24->OnExit = [this](Component*) { DBEdit24Exit(); };
}

// Builds the list of serial numbers and plates. Its rows can be edited but not added or removed by
// hand, and each posted row is written at once.
void TPatrimonio::CriaSeriePlaca()
{
    tsSeriePlaca = new TabSheet(&janela_, "tsSeriePlaca", pcPatrimonio);
    tsSeriePlaca->Caption = "Série e Placa (Registro)";
    grdSeriePlaca = new CxGrid(&janela_, "grdSeriePlaca", tsSeriePlaca);
    Posiciona(grdSeriePlaca, 4, 4, 600, 110);
    grdSeriePlacaView = grdSeriePlaca->CreateView<CxGridDBTableView>("grdSeriePlacaView");
    grdSeriePlacaView->SetDataSource(&DS_SeriePlaca);
    grdSeriePlacaView->ColumnSorting = false;
    for (const auto& [campo, titulo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"SEQ", "Seq"}, {"CODIGO_BEM", "Código Bem"}, {"NUMERO_SERIE", "Número de Série"},
             {"NUMERO_PLACA_REGISTRO", "Placa (Registro)"}})
        grdSeriePlacaView->CreateColumn(std::string("grdSeriePlacaView") + campo, campo, titulo, 120);
    // Both columns are computed or joined in the query and are missing from the update statement,
    // so a typed value could not be stored.
    for (const char* c : {"SEQ", "CODIGO_BEM"})
        grdSeriePlacaView->GetColumnByFieldName(c)->Editing = false;
    // ROWNUM is taken outside the ordered subquery because Oracle numbers rows before it sorts
    // them. With row ids 40, 12 and 25, the inner query yields 12, 25, 40 and SEQ becomes 1, 2, 3.
    Q_SeriePlaca.SQL().AddStrings(
        {"SELECT ROWNUM SEQ, X.* FROM (SELECT U.ID_ITEM_ENTRADA_BEM, U.SEQUENCIAL_ITEM_ENTRADA, U.ID_BEM, B.CODIGO_BEM,",
         "       U.NUMERO_SERIE, U.NUMERO_PLACA_REGISTRO FROM TALVO_MAT.ITEM_ENTRADA_BEM U",
         "  LEFT JOIN TALVO_FIS.BEM B ON B.ID_BEM = U.ID_BEM",
         " WHERE U.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA ORDER BY U.ID_ITEM_ENTRADA_BEM) X"});
    Q_SeriePlaca.SetCachedUpdates(true);
    Q_SeriePlaca.UpdateObject = &UPD_SeriePlaca;
    // A modify statement is enough, since inserts and deletes are aborted below. The OLD_
    // parameter carries the key as it was read, so the row is found by its original id.
    UPD_SeriePlaca.ModifySQL.Add(
        "UPDATE TALVO_MAT.ITEM_ENTRADA_BEM SET NUMERO_SERIE = :NUMERO_SERIE, NUMERO_PLACA_REGISTRO = "
        ":NUMERO_PLACA_REGISTRO, SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA "
        "WHERE ID_ITEM_ENTRADA_BEM = :OLD_ID_ITEM_ENTRADA_BEM");
    // Abort cancels the operation without an error message, so keys such as Ins in the grid have
    // no effect on the list.
    Q_SeriePlaca.BeforeInsert = [](Dataset&) { platform::db::Abort(); };
    Q_SeriePlaca.BeforeDelete = [](Dataset&) { platform::db::Abort(); };
    // The row is tied to the current item again just before it is posted, because the update
    // statement writes that link too.
    Q_SeriePlaca.BeforePost = [this](Dataset& d) {
        d.FieldByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
    };
    Q_SeriePlaca.AfterPost = AplicaJa;
}

void TPatrimonio::CriaDepreciacao()
{
    tsDepreciacao = new TabSheet(&janela_, "tsDepreciacao", pcPatrimonio);
    tsDepreciacao->Caption = "Depreciação";
    PnlPatrimonioDepreciacao = new Panel(&janela_, "PnlPatrimonioDepreciacao", tsDepreciacao);
    Posiciona(PnlPatrimonioDepreciacao, 0, 0, 600, 60);
    DBEdit31 = janela_.Edita(PnlPatrimonioDepreciacao, "DBEdit31", "TAXA_DEPRECIACAO_BEM", "Taxa Anual", 8, 4, 70);
    DBEdit27 = janela_.Edita(PnlPatrimonioDepreciacao, "DBEdit27", "VIDA_UTIL_BEM", "Vida Útil", 86, 4, 70);
    DBEdit26 = janela_.Edita(PnlPatrimonioDepreciacao, "DBEdit26", "VALOR_BASE_DEPRECIACAO_BEM", "Valor Base", 164, 4,
                             100);
    // Label and edit are made by hand and kept in members because LayoutModo shows and hides this
    // pair by pointer, apart from the other depreciation fields.
    lblAcumulada = new Label(&janela_, "lblAcumulada", PnlPatrimonioDepreciacao);
    lblAcumulada->Caption = "Acumulada";
    Posiciona(lblAcumulada, 272, 4, 100, 14);
    DBEdit32 = new DBEdit(&janela_, "DBEdit32", PnlPatrimonioDepreciacao);
    DBEdit32->SetDataSource(&cabecalho_.DS_Item_Entrada);
    DBEdit32->SetDataField("VALOR_DEPRECIACAO_ACUMULADA");
    Posiciona(DBEdit32, 272, 20, 100, 21);
    DBEdit31->OnExit = [this](Component*) { DBEdit31Exit(); };
}

// Builds two inner pages for two ways of placing assets: a grid that splits the item's quantity
// over cost objects, and a general page with location, person in charge and, for an existing
// asset, one cost object. LayoutModo decides which parts appear.
void TPatrimonio::CriaLocalizacao()
{
    tsLocalizacao = new TabSheet(&janela_, "tsLocalizacao", pcPatrimonio);
    tsLocalizacao->Caption = "Localização";
    pcLocalizacao = new PageControl(&janela_, "pcLocalizacao", tsLocalizacao);
    Posiciona(pcLocalizacao, 0, 0, 870, 120);
    tsObjetoCusto = new TabSheet(&janela_, "tsObjetoCusto", pcLocalizacao);
    tsObjetoCusto->Caption = "Objeto Custo";
    cxGrid1 = new CxGrid(&janela_, "cxGrid1", tsObjetoCusto);
    Posiciona(cxGrid1, 4, 4, 500, 86);
    cxGrid1DBTableView1 = cxGrid1->CreateView<CxGridDBTableView>("cxGrid1DBTableView1");
    cxGrid1DBTableView1->SetDataSource(&DS_Localizacao_Bem);
    cxGrid1DBTableView1->ColumnSorting = false;
    for (const auto& [campo, titulo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"CODIGO_OBJETO_CUSTO", "Objeto Custo"}, {"DESCRICAO", "Descrição"}, {"QUANTIDADE", "Quantidade"}})
        cxGrid1DBTableView1->CreateColumn(std::string("cxGrid1DBTableView1") + campo, campo, titulo, 120);
    // The description comes from the join and is in none of the update statements;
    // DefineObjetoCustoLocalizacao fills it from the code.
    cxGrid1DBTableView1->GetColumnByFieldName("DESCRICAO")->Editing = false;
    auto& objeto = cxGrid1DBTableView1->GetColumnByFieldName("CODIGO_OBJETO_CUSTO")->Properties;
    objeto.Kind = EditKind::ButtonEdit;
    objeto.ClickKey = VK_F3;
    objeto.OnButtonClick = [this](CellEditor&, int) { cxGrid1DBTableView1CODIGO_OBJETO_CUSTOPropertiesButtonClick(); };
    objeto.OnValidate = [this](CellEditor&, Variant& Valor, std::string&, bool&) {
        cxGrid1DBTableView1CODIGO_OBJETO_CUSTOPropertiesValidate(Valor);
    };
    cxGrid1DBTableView1->ShowFooter = true;
    cxGrid1DBTableView1->FooterSummaryItems.emplace_back(cxGrid1DBTableView1->GetColumnByFieldName("QUANTIDADE"),
                                                         SummaryKind::Sum, "0");
    // Index 0 is the sum added on the line above. This handler has to be set after that item
    // exists, and another item put before it would shift the index.
    cxGrid1DBTableView1->FooterSummaryItems[0].OnGetText = [this](const SummaryItem&, const Variant& Soma,
                                                                  std::string& Texto) {
        cxGrid1DBTableView1TcxGridDBDataControllerTcxDataSummaryFooterSummaryItems0GetText(Soma, Texto);
    };
    b_AdicionaHistorico = CriaBotaoBarra(janela_, tsObjetoCusto, "b_AdicionaHistorico", "Adiciona", "Adiciona", 80);
    Posiciona(b_AdicionaHistorico, 510, 4, 80, 26);
    b_AdicionaHistorico->OnClick = [this](Component*) { b_AdicionaHistoricoClick(); };
    b_ExcluiHistorico = CriaBotaoBarra(janela_, tsObjetoCusto, "b_ExcluiHistorico", "Exclui", "Exclui", 80);
    Posiciona(b_ExcluiHistorico, 510, 34, 80, 26);
    b_ExcluiHistorico->OnClick = [this](Component*) { b_ExcluiHistoricoClick(); };
    // The menu entries press the buttons instead of calling the handlers, so shortcut, menu and
    // button go through the same path.
    auto* menu = new PopupMenu(&janela_, "PopupLocalizacao");
    MenuItem1 = C_DetailGrid2::CriaItemMenu(janela_, *menu, "MenuItem1", "Adiciona", "Ins");
    MenuItem1->OnClick = [this](Component*) { b_AdicionaHistorico->Click(); };
    MenuItem2 = C_DetailGrid2::CriaItemMenu(janela_, *menu, "MenuItem2", "Exclui", "Ctrl+Del");
    MenuItem2->OnClick = [this](Component*) { b_ExcluiHistorico->Click(); };
    cxGrid1->Popup = menu;
    // Sorted by row id because Fecha deals the assets out in this order; another order would
    // change which asset gets which cost object.
    Q_Localizacao_Bem.SQL().AddStrings(
        {"SELECT L.ID_LOCALIZACAO_BEM, L.SEQUENCIAL_ITEM_ENTRADA, L.CODIGO_OBJETO_CUSTO, L.QUANTIDADE, O.DESCRICAO",
         "  FROM TALVO_FIS.LOCALIZACAO_BEM L",
         "  LEFT JOIN TALVO_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = L.CODIGO_OBJETO_CUSTO",
         " WHERE L.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA ORDER BY L.ID_LOCALIZACAO_BEM"});
    Q_Localizacao_Bem.SetCachedUpdates(true);
    Q_Localizacao_Bem.UpdateObject = &Upd_Localizacao_Bem;
    // With cached updates, a posted row reaches the table through these three statements.
    // DESCRICAO belongs to the joined table and is left out of all of them.
    Upd_Localizacao_Bem.InsertSQL.Add(
        "INSERT INTO TALVO_FIS.LOCALIZACAO_BEM (ID_LOCALIZACAO_BEM, SEQUENCIAL_ITEM_ENTRADA, CODIGO_OBJETO_CUSTO, "
        "QUANTIDADE) VALUES (:ID_LOCALIZACAO_BEM, :SEQUENCIAL_ITEM_ENTRADA, :CODIGO_OBJETO_CUSTO, :QUANTIDADE)");
    // The link to the item is not updated, as it is set once when the row is inserted.
    Upd_Localizacao_Bem.ModifySQL.Add(
        "UPDATE TALVO_FIS.LOCALIZACAO_BEM SET CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, QUANTIDADE = :QUANTIDADE "
        "WHERE ID_LOCALIZACAO_BEM = :OLD_ID_LOCALIZACAO_BEM");
    Upd_Localizacao_Bem.DeleteSQL.Add(
        "DELETE FROM TALVO_FIS.LOCALIZACAO_BEM WHERE ID_LOCALIZACAO_BEM = :OLD_ID_LOCALIZACAO_BEM");
    Q_Localizacao_Bem.AfterPost = AplicaJa;
    Q_Localizacao_Bem.AfterDelete = AplicaJa;
    // The row's description follows its cost object however it was set; the quantities may not exceed the item's.
    Q_Localizacao_Bem.BeforePost = [this](Dataset& d) {
        DefineObjetoCustoLocalizacao(d.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant());
        // The sum already includes the unsaved quantity of the row being posted, so the check
        // comes before the row is accepted. Abort stops the post and leaves the row open for
        // correction.
        if (!ValidaSomaLocalizacao(SomaLocalizacao()))
            platform::db::Abort();
    };

    tsLocalizacaoGeral = new TabSheet(&janela_, "tsLocalizacaoGeral", pcLocalizacao);
    // This page holds the single cost object in a panel of its own, so that it can be hidden while
    // location and person in charge stay visible.
    tsLocalizacaoGeral->Caption = "Geral";
    PnlLocalizacaoObjetoGeral = new Panel(&janela_, "PnlLocalizacaoObjetoGeral", tsLocalizacaoGeral);
    Posiciona(PnlLocalizacaoObjetoGeral, 0, 0, 300, 44);
    DBEdit23 = janela_.Edita(PnlLocalizacaoObjetoGeral, "DBEdit23", "CODIGO_OBJETO_CUSTO_BEM", "Objeto Custo", 4, 0, 60);
    SpeedButton7 = janela_.Pesquisa(PnlLocalizacaoObjetoGeral, "SpeedButton7", 66, 0);
    janela_.Texto(PnlLocalizacaoObjetoGeral, "DBTextObjetoCusto", "DESC_OBJETO_CUSTO", 92, 20, 200);
    DBEdit28 = janela_.Edita(tsLocalizacaoGeral, "DBEdit28", "ID_LOCAL_BEM", "Local", 304, 0, 60);
    SpeedButton5 = janela_.Pesquisa(tsLocalizacaoGeral, "SpeedButton5", 366, 0);
    janela_.Texto(tsLocalizacaoGeral, "DBTextLocal", "DESC_LOCAL", 392, 20, 200);
    DBEdit33 = janela_.Edita(tsLocalizacaoGeral, "DBEdit33", "RESPONSAVEL_BEM", "Responsável", 600, 0, 220);
    SpeedButton6 = janela_.Pesquisa(tsLocalizacaoGeral, "SpeedButton6", 822, 0);
    DBMemo3 = new DBMemo(&janela_, "DBMemo3", tsLocalizacaoGeral);
    DBMemo3->SetDataSource(&cabecalho_.DS_Item_Entrada);
    DBMemo3->SetDataField("OBSERVACAO_LOCAL_BEM");
    janela_.Rotulo(tsLocalizacaoGeral, "DBMemo3", "Observações", 4, 32);
    Posiciona(DBMemo3, 4, 48, 600, 40);
    DBEdit23->OnExit = [this](Component*) { DBEdit23Exit(); };
    DBEdit28->OnExit = [this](Component*) { DBEdit28Exit(); };
}

// Builds the CIAP page: on the left the credit and the instalment settings, on the right the list
// of generated instalments. The controls are created in full here; MostraCiap later shows those
// that the mode and the check box call for.
void TPatrimonio::CriaCiap()
{
    tsCiap = new TabSheet(&janela_, "tsCiap", pcPatrimonio);
    tsCiap->Caption = "CIAP";
    PnlPatrimonioCiap = new Panel(&janela_, "PnlPatrimonioCiap", tsCiap);
    Posiciona(PnlPatrimonioCiap, 0, 0, 300, 120);
    cbGerarCIAP = janela_.Marca(PnlPatrimonioCiap, "cbGerarCIAP", "GERAR_CIAP_BEM", "Gerar CIAP", 4, 4);
    cbGerarCIAP->OnClick = [this](Component*) { cbGerarCIAPClick(); };
    DBValorCredito =
        janela_.Edita(PnlPatrimonioCiap, "DBValorCredito", "VALOR_BASE_CIAP_BEM", "Valor ICMS Unitário", 4, 24, 90);
    DBValorCredito->OnEnter = [this](Component*) { DBValorCreditoEnter(); };
    DBValorCredito->OnExit = [this](Component*) { DBValorCreditoExit(); };
    janela_.Rotulo(PnlPatrimonioCiap, "cbNumeroParcela", "Número Parcela(s)", 100, 24);
    cbNumeroParcela = new DBComboBox(&janela_, "cbNumeroParcela", PnlPatrimonioCiap);
    cbNumeroParcela->SetDataSource(&cabecalho_.DS_Item_Entrada);
    cbNumeroParcela->SetDataField("NUMERO_PARCELA_CIAP_BEM");
    cbNumeroParcela->Style = ComboStyle::DropDownList;
    // The blank entry lets the user take back a chosen number; the real choices run from 1 to 48.
    // The value 48 has a special role in the handlers: it is the number filled in by default, and
    // it ties the original value to the credit.
    cbNumeroParcela->Items.push_back("");
    for (int n = 1; n <= 48; ++n)
        cbNumeroParcela->Items.push_back(std::to_string(n));
    Posiciona(cbNumeroParcela, 100, 40, 60, 21);
    cbNumeroParcela->OnChange = [this](Component*) { cbNumeroParcelaChange(); };
    cbNumeroParcela->OnExit = [this](Component*) { cbNumeroParcelaExit(); };
    dbeValorOriginalCiap = janela_.Edita(PnlPatrimonioCiap, "dbeValorOriginalCiap", "VALOR_ORIGINAL_CIAP_BEM",
                                         "Valor Original CIAP", 4, 64, 90);
    janela_.Rotulo(PnlPatrimonioCiap, "edtValorParcela", "Valor Parcela", 100, 64);
    edtValorParcela = new Edit(&janela_, "edtValorParcela", PnlPatrimonioCiap);
    Posiciona(edtValorParcela, 100, 80, 90, 21);
    // Empty text counts as 0, which bGerarParcelasClick reads as "work the value out yourself".
    // Other text has to be a number, or the conversion throws.
    edtValorParcela->OnExit = [this](Component*) {
        const std::string t = platform::text::Trim(edtValorParcela->Text());
        SetValorParcela(t.empty() ? 0 : platform::text::StrToFloat(t));
    };
    bGerarParcelas = CriaBotaoBarra(janela_, PnlPatrimonioCiap, "bGerarParcelas", "Gerar Parcelas", "Gerar Parcelas",
                                    100);
    Posiciona(bGerarParcelas, 196, 78, 100, 26);
    bGerarParcelas->OnClick = [this](Component*) { bGerarParcelasClick(); };
    grdCiap = new CxGrid(&janela_, "grdCiap", tsCiap);
    Posiciona(grdCiap, 304, 0, 560, 120);
    grdCiapView = grdCiap->CreateView<CxGridDBTableView>("grdCiapView");
    grdCiapView->SetDataSource(&DS_CiapBem);
    grdCiapView->ColumnSorting = false;
    // The columns start locked. VALOR alone is opened later, by MostraCiap and pcPatrimonioChange;
    // the others are not in the update statement.
    for (const auto& [campo, titulo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"NUMERO_PARCELA", "Parcela"}, {"ANO", "Ano"}, {"MES", "Mês"}, {"VALOR", "Valor"}}) {
        auto* coluna = grdCiapView->CreateColumn(std::string("grdCiapView") + campo, campo, titulo, 90);
        coluna->Editing = false;
    }
    grdCiapView->ShowFooter = true;
    grdCiapView->FooterSummaryItems.emplace_back(grdCiapView->GetColumnByFieldName("VALOR"), SummaryKind::Sum,
                                                 "R$ ,0.000;-R$ ,0.000");
    // SUM(...) OVER() repeats the total of the item's instalments on each row, so
    // validaSomaParcelaCIAPBem can read it from the current row without walking the list.
    // DATA_AQUISICAO occurs twice in the text but is bound once by name, with the invoice's entry
    // date.
    Q_CiapBem.SQL().AddStrings(
        {"SELECT I.ID_ITEM_ENTRADA_BEM_CIAP, I.SEQUENCIAL_ITEM_ENTRADA, I.NUMERO_PARCELA,",
         "       TO_CHAR(ADD_MONTHS(:DATA_AQUISICAO, (ROWNUM - 1)),'YYYY') ANO,",
         "       TO_CHAR(ADD_MONTHS(:DATA_AQUISICAO, (ROWNUM - 1)),'MM') MES,",
         "       I.VALOR, SUM(I.VALOR) OVER() TOTAL_PARCELAS",
         "  FROM TALVO_MAT.ITEM_ENTRADA_BEM_CIAP I", " WHERE I.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA",
         " ORDER BY I.NUMERO_PARCELA"});
    Q_CiapBem.SetCachedUpdates(true);
    Q_CiapBem.UpdateObject = &upd_CiapBem;
    upd_CiapBem.ModifySQL.Add("UPDATE TALVO_MAT.ITEM_ENTRADA_BEM_CIAP SET VALOR = :VALOR "
                              "WHERE ID_ITEM_ENTRADA_BEM_CIAP = :OLD_ID_ITEM_ENTRADA_BEM_CIAP");
    // Set after each opening, when the fields are there to receive it, so that the column shows
    // three decimals like the footer.
    Q_CiapBem.AfterOpen = [](Dataset& d) { d.FieldByName("VALOR").DisplayFormat = "R$ ,0.000;-R$ ,0.000"; };
    Q_CiapBem.AfterPost = AplicaJa;
}

void TPatrimonio::CriaBuscas()
{
    const std::string locais = "SELECT L.DESCRICAO \"Local\", L.ID_LOCAL \"Código\" FROM TALVO_FIS.LOCAL L";
    // One row per search button: the button, its edit, the item field that takes the choice, the
    // SQL, the number of the result column, and the exit, key and click handlers. The column
    // number follows the SQL: the category query has its id first, so 1; the cost-object query has
    // its code second, so 2. For the person in charge column 2 is the name, so the name is stored.
    // That row has no exit handler because no other field depends on it.
    buscas_ = {
        {SpeedButton8, DBEdit29, "CODIGO_BEM", kBensAtivos, 2, &TPatrimonio::DBEdit29Exit, &TPatrimonio::DBEdit29KeyDown,
         &TPatrimonio::SpeedButton8Click},
        {SpeedButton3, DBEdit22, "ID_CATEGORIA_BEM",
         "SELECT ID_CATEGORIA \"Categoria\", DESCRICAO \"Descrição\" FROM TALVO_FIS.CATEGORIA", 1,
         &TPatrimonio::DBEdit22Exit, &TPatrimonio::DBEdit22KeyDown,
         &TPatrimonio::SpeedButton3Click},
        {B_Marca, DBEdit25, "CODIGO_MARCA_BEM",
         "SELECT CODIGO_MARCA_BEM \"Código\", DESCRICAO \"Marca\" FROM TALVO_FIS.MARCA_BEM", 1,
         &TPatrimonio::DBEdit25Exit, &TPatrimonio::DBEdit25KeyDown,
         &TPatrimonio::B_MarcaClick},
        {SpeedButton4, DBEdit24, "CODIGO_MODELO_BEM",
         "SELECT CODIGO_MODELO_BEM \"Código\", DESCRICAO \"Modelo\" FROM TALVO_FIS.MODELO_BEM WHERE ID_MARCA_BEM = "
         ":ID_MARCA_BEM",
         1, &TPatrimonio::DBEdit24Exit, &TPatrimonio::DBEdit24KeyDown,
         &TPatrimonio::SpeedButton4Click},
        {SpeedButton7, DBEdit23, "CODIGO_OBJETO_CUSTO_BEM", kObjetosCustoAtivos, 2, &TPatrimonio::DBEdit23Exit, &TPatrimonio::DBEdit23KeyDown,
         &TPatrimonio::SpeedButton7Click},
        {SpeedButton5, DBEdit28, "ID_LOCAL_BEM", locais, 2, &TPatrimonio::DBEdit28Exit, &TPatrimonio::DBEdit28KeyDown,
         &TPatrimonio::SpeedButton5Click},
        {SpeedButton6, DBEdit33, "RESPONSAVEL_BEM",
         "SELECT CODIGO_FUNCIONARIO \"Código\", NOME \"Nome\" FROM TALVO_RH.FUNCIONARIO", 2, nullptr, &TPatrimonio::DBEdit33KeyDown,
         &TPatrimonio::SpeedButton6Click},
        {SpeedButton9, DBEdit35, "CODIGO_AGREGADO", kBensAtivos, 2, &TPatrimonio::DBEdit35Exit, &TPatrimonio::DBEdit35KeyDown,
         &TPatrimonio::SpeedButton9Click},
    };
    // The handlers keep a reference to the table row itself. Once they are set, buscas_ must not
    // be refilled or grown, as this would leave them pointing at rows that are gone.
    for (const Busca& b : buscas_) {
        b.botao->OnClick = [this, &b](Component*) { (this->*b.clique)(); };
        b.campo->OnKeyDown = [this, &b](Component*, int& Tecla, ShiftState) { (this->*b.tecla)(Tecla); };
    }
}

// Finds the table row by the address of the button. A button that is not in the table does
// nothing.
void TPatrimonio::PesquisaDoBotao(const SpeedButton* Botao)
{
    for (const Busca& b : buscas_)
        if (b.botao == Botao)
            Pesquisa(b);
}

// These click handlers are the ones named in buscas_. A click runs the row's handler, which comes
// back through PesquisaDoBotao to the same row and opens its search.
void TPatrimonio::SpeedButton8Click() { PesquisaDoBotao(SpeedButton8); }
void TPatrimonio::SpeedButton3Click() { PesquisaDoBotao(SpeedButton3); }
void TPatrimonio::B_MarcaClick() { PesquisaDoBotao(B_Marca); }
void TPatrimonio::SpeedButton4Click() { PesquisaDoBotao(SpeedButton4); }
void TPatrimonio::SpeedButton7Click() { PesquisaDoBotao(SpeedButton7); }
void TPatrimonio::SpeedButton5Click() { PesquisaDoBotao(SpeedButton5); }
void TPatrimonio::SpeedButton6Click() { PesquisaDoBotao(SpeedButton6); }
void TPatrimonio::SpeedButton9Click() { PesquisaDoBotao(SpeedButton9); }

namespace {

// F3 acts as a click on the search button, but not while that button is disabled. LayoutModo locks
// a field by disabling its button, and this test keeps the key from getting round that lock.
void PesquisaF3Patrimonio(int Tecla, SpeedButton* BotaoF3)
{
    if (Tecla == VK_F3 && BotaoF3->Enabled)
        BotaoF3->Click();
}

}

// The pairs of edit and button repeat those in buscas_, for example DBEdit22 with SpeedButton3. A
// change to a pair has to be made in both places.
void TPatrimonio::DBEdit22KeyDown(int& Key) { PesquisaF3Patrimonio(Key, SpeedButton3); }
void TPatrimonio::DBEdit23KeyDown(int& Key) { PesquisaF3Patrimonio(Key, SpeedButton7); }
void TPatrimonio::DBEdit24KeyDown(int& Key) { PesquisaF3Patrimonio(Key, SpeedButton4); }
void TPatrimonio::DBEdit25KeyDown(int& Key) { PesquisaF3Patrimonio(Key, B_Marca); }
void TPatrimonio::DBEdit28KeyDown(int& Key) { PesquisaF3Patrimonio(Key, SpeedButton5); }
void TPatrimonio::DBEdit29KeyDown(int& Key) { PesquisaF3Patrimonio(Key, SpeedButton8); }
void TPatrimonio::DBEdit33KeyDown(int& Key) { PesquisaF3Patrimonio(Key, SpeedButton6); }
void TPatrimonio::DBEdit35KeyDown(int& Key) { PesquisaF3Patrimonio(Key, SpeedButton9); }

// The location search takes the asset's own cost object while it is typed here, else those of the location grid.
std::vector<std::pair<std::string, Variant>> TPatrimonio::ParametrosBusca(const Busca& B)
{
    // Models are offered for the item's brand alone. While the brand is null the comparison
    // matches nothing, and the search comes up empty.
    if (B.botao == SpeedButton4)
        return {{"ID_MARCA_BEM", Campo("ID_MARCA_BEM").AsVariant()}};
    if (B.botao != SpeedButton5)
        return {};
    // Has to test the same condition as Pesquisa, which writes :OBJETO or :ITEM into the SQL by
    // it. If the two tests drifted apart, a value would be bound to a placeholder that is not in
    // the text.
    if (DBEdit23->Enabled)
        return {{"OBJETO", Campo("CODIGO_OBJETO_CUSTO_BEM").AsVariant()}};
    return {{"ITEM", Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant()}};
}

// Opens the search for one table row, stores the choice in the item field and then runs that
// field's exit handler. A cancelled search changes nothing and does not put the item into edit.
void TPatrimonio::Pesquisa(const Busca& B)
{
    std::string sql = B.sql;
    // The location SQL in the table has no WHERE, so the filter is added here. Locations without a
    // cost object are offered in both cases; the others have to match the asset's own cost object
    // or one of those in the item's grid.
    if (B.botao == SpeedButton5)
        sql += DBEdit23->Enabled ? " WHERE ((L.CODIGO_OBJETO_CUSTO = :OBJETO) OR (L.CODIGO_OBJETO_CUSTO IS NULL)) "
                                 : " WHERE ((L.CODIGO_OBJETO_CUSTO IN (SELECT Z.CODIGO_OBJETO_CUSTO FROM "
                                   "TALVO_FIS.LOCALIZACAO_BEM Z WHERE Z.SEQUENCIAL_ITEM_ENTRADA = :ITEM)) OR "
                                   "(L.CODIGO_OBJETO_CUSTO IS NULL)) ";
    const Variant escolha = F_PesquisaGlobal2->Open(sql, ParametrosBusca(B), B.resultado, 1, 1, pgWordSearch);
    if (escolha.IsNull())
        return;
    // A field can be written only in edit or insert state, so an item that is just being shown is
    // put into edit first.
    if (!Editando())
        janela_.MainTable->Edit();
    Campo(B.coluna).SetValue(escolha);
    // The value was set from code, not typed, so the exit handler is called directly to look up
    // the description and the ids. It reads the field and therefore has to come after the
    // assignment.
    if (B.saida)
        (this->*B.saida)();
}

// Gives the live field of the item's current record, not a copy. Writing through it needs the
// dataset in edit or insert, which is why the handlers ask Editando first.
Field& TPatrimonio::Campo(const char* Nome) const
{
    return janela_.MainTable->FieldByName(Nome);
}

// Returns the value and not the field, so the header can be read through this but not changed.
Variant TPatrimonio::Nota(const char* Nome) const
{
    return cabecalho_.MainTable->FieldByName(Nome).AsVariant();
}

// The events of the controls also fire while an item is merely shown. Handlers that write to the
// item use this as their guard.
bool TPatrimonio::Editando() const
{
    return C_DetailGrid2::EmEdicao(janela_.MainTable);
}

// Shows or hides an edit together with its caption, which is looked up as "Label_" plus the
// control's name. A control without such a caption is handled alone, since the cast then gives
// null.
void TPatrimonio::Apresenta(Control* Controle, bool Mostra)
{
    Controle->Visible = Mostra;
    if (Control* rotulo = dynamic_cast<Control*>(janela_.FindComponent("Label_" + Controle->Name())))
        rotulo->Visible = Mostra;
}

// The member keeps the full value while the edit shows three decimals: 1000 over 48 instalments is
// kept as 20.8333... and shown as 20.833. When the user leaves the edit, the shown text is read
// back, so the rounded value then replaces the full one.
void TPatrimonio::SetValorParcela(double Valor)
{
    valorParcela_ = Valor;
    edtValorParcela->SetText(FormatFloat("0.000", Valor));
}

// Opening: the tab by the category's asset control, laid out by its mode; the CIAP box replayed once.
void TPatrimonio::Abre()
{
    // An item without a category counts as having no asset control, so the tab is hidden. The mode
    // letter is cleared before it is read again, or the letter of the item opened before would
    // still steer the handlers.
    const Query& categoria = janela_.Q_Categoria;
    controle_patrimonial = categoria.IsEmpty() ? 0 : categoria.FieldByName("CONTROLE_PATRIMONIAL").AsInteger();
    vOperacaoControlePatrimonial.clear();
    TabSheet1->TabVisible = controle_patrimonial == 1;
    // Only a mode that creates assets shows the aggregate and location pages.
    tsAgregado->TabVisible = false;
    tsObjetoCusto->TabVisible = false;
    if (controle_patrimonial == 1) {
        // The first letter alone is kept, and the rest of the code compares it with A, T and R.
        vOperacaoControlePatrimonial = categoria.FieldByName("OPERACAO_CONTROLE_PATRIMONIAL").AsString().substr(0, 1);
        // The layout comes first because it decides whether the general panel is visible, which
        // the next test uses. Depreciacao then corrects the depreciation page that the layout has
        // just shown.
        LayoutModo();
        if (PnlPatrimonioGeral->Visible)
            Depreciacao();
        // With Tag at 0 the replayed click sets up the page without taking an unticked box for the
        // user's wish to drop the CIAP, which would zero the fields and delete the instalments.
        // Tag 1 afterwards arms that cleaning for real clicks.
        cbGerarCIAP->Tag = 0;
        cbGerarCIAPClick();
        cbGerarCIAP->Tag = 1;
    }
    // The replayed click may have overwritten the number of instalments: a stored 12 is cleared in
    // mode T and becomes 48 in mode A. The stored number is therefore read back from the table,
    // with 0 for null.
    if (Editando()) {
        const Variant parcelas = U_TALVO::PrimeiroValor(
            {"SELECT NUMERO_PARCELA_CIAP_BEM FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM"},
            {{"ITEM", Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant()}});
        Campo("NUMERO_PARCELA_CIAP_BEM").SetAsFloat(parcelas.IsNull() ? 0 : parcelas.AsFloat());
    }
    // A stored item's serial numbers, not those of the item shown before.
    if (janela_.MainTable->State() == platform::db::DatasetState::Edit)
        AbreSeriePlaca();
    // Old and new start out equal, which the later checks read as "nothing changed yet".
    codBemOld = codBemNew = Campo("CODIGO_BEM_INICIAL").AsString();
    valorBaseCiapOld = valorBaseCiapNew = Campo("VALOR_BASE_CIAP_BEM").AsFloat();
    // Drops the instalment value left from the item shown before.
    SetValorParcela(0);
    // The list is closed, bound to this item and opened again; otherwise it would go on showing
    // the rows of the former item.
    Q_Localizacao_Bem.Close();
    Q_Localizacao_Bem.ParamByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
    Q_Localizacao_Bem.Open();
    validaBaseCiap = true;
}

// Arranges the tab for the mode letter: A and T create new assets, R refers to an existing one.
// Any other letter, or none, returns at once and leaves the controls as they are.
void TPatrimonio::LayoutModo()
{
    const std::string& modo = vOperacaoControlePatrimonial;
    const bool novos = modo == "A" || modo == "T";
    if (!novos && modo != "R")
        return;
    DBEdit34->Visible = novos;
    // The first code can be typed while the item has none; once one is stored, the edit is locked.
    // The existing asset's code follows the same rule below, together with its search button.
    DBEdit34->Enabled = novos && Campo("CODIGO_BEM_INICIAL").IsNull();
    DBEdit29->Visible = !novos;
    SpeedButton8->Visible = !novos;
    DBEdit29->Enabled = !novos && Campo("CODIGO_BEM").IsNull();
    SpeedButton8->Enabled = DBEdit29->Enabled;
    // The description of an existing asset is copied from the asset, so it is shown read-only and
    // in the menu colour.
    DBEdit21->ReadOnly = !novos;
    DBEdit21->Color = novos ? clWindow : clMenu;
    PnlPatrimonioGeral->Visible = novos;
    tsDepreciacao->TabVisible = novos;
    PnlPatrimonioDepreciacao->Visible = novos;
    // The accumulated value is left out in mode A. In mode R the panel around it is hidden as
    // well, so in practice it appears in mode T.
    lblAcumulada->Visible = modo != "A";
    DBEdit32->Visible = modo != "A";
    MostraAgregado();
    // The grid and the single cost object exclude each other: new assets are split in the grid, an
    // existing asset has one cost object. The enabled state of DBEdit23 also chooses the filter of
    // the location search.
    tsObjetoCusto->TabVisible = novos;
    PnlLocalizacaoObjetoGeral->Visible = !novos;
    DBEdit23->Enabled = !novos;
    SpeedButton7->Enabled = !novos;
    tsSeriePlaca->TabVisible = novos;
    tsCiap->TabVisible = novos;
    PnlPatrimonioCiap->Visible = novos;
    // Set after the visibility of the pages, so that the page brought to the front is one the mode
    // shows.
    pcPatrimonio->SetActivePage(novos ? tsSeriePlaca : tsLocalizacao);
}

// The depreciation tab by the item's flag; a category with its own rate locks the rate and the useful life.
void TPatrimonio::Depreciacao()
{
    // Only visibility and locks change here, unlike on leaving the category edit. Opening a stored
    // item thus keeps the rate and useful life saved with it, even if the category's rate has
    // changed since.
    const bool calcula = Campo("CALCULAR_DEPRECIACAO").AsInteger() == 1;
    tsDepreciacao->TabVisible = calcula;
    PnlPatrimonioDepreciacao->Visible = calcula;
    if (!calcula)
        return;
    const Variant taxa = U_TALVO::RetornaCampo("TALVO_FIS.CATEGORIA", "TAXA_DEPRECIACAO", "ID_CATEGORIA", "",
                                               Campo("ID_CATEGORIA_BEM").AsVariant());
    TravaDepreciacao(!taxa.IsNull() && taxa.AsFloat() != 0);
}

// Rate and useful life are locked together because one is worked out from the other; with one left
// open they could contradict each other.
void TPatrimonio::TravaDepreciacao(bool Trava)
{
    for (DBEdit* e : {DBEdit27, DBEdit31}) {
        e->Enabled = !Trava;
        e->Color = Trava ? clMenu : clWindow;
    }
}

// Returns false when the item may not be left yet. The checks run before anything is written:
// first the instalments, then the quantities, then the question to the user. Only after them do
// the assets receive their cost objects.
bool TPatrimonio::Fecha()
{
    if (!validaSomaParcelaCIAPBem())
        return false;
    if (tsObjetoCusto->TabVisible && TabSheet1->TabVisible) {
        // Taken while the row in edit is still open; SomaLocalizacao counts that row with its
        // typed quantity.
        const double quantidade = SomaLocalizacao();
        if (!ValidaSomaLocalizacao(quantidade))
            return false;
        if (C_DetailGrid2::EmEdicao(&Q_Localizacao_Bem))
            Q_Localizacao_Bem.Post();
        // A sum above the item's quantity has been refused already, so with a normal positive
        // split this asks about a sum that is too small. The user may accept that and go on.
        if (!Campo("QUANTIDADE_CONVERSAO").IsNull() && quantidade != Campo("QUANTIDADE_CONVERSAO").AsFloat() &&
            MessageDlg(kLocalizacaoQuantidade, MsgDlgType::Confirmation, mbYesNo) != mrYes)
            return false;
        // Both queries are read again so that the distribution works on stored rows, each in the
        // order of its ids.
        for (Query* q : {&Q_Localizacao_Bem, &Q_Bens}) {
            q->Close();
            q->ParamByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
            q->Open();
        }
        Q_Bens.First();
        // Deals the assets out in order, as many to each cost object as its quantity says. With
        // cost object X at 2, Y at 1 and assets 10, 11 and 12, X gets 10 and 11, and Y gets 12. Y
        // starts where X stopped because Q_Bens is not rewound. The loop ends when either list
        // runs out; assets left over keep the cost object they had.
        for (Q_Localizacao_Bem.First(); !Q_Localizacao_Bem.Eof() && !Q_Bens.Eof(); Q_Localizacao_Bem.Next())
            for (double dados = 0; dados < Q_Localizacao_Bem.FieldByName("QUANTIDADE").AsFloat() && !Q_Bens.Eof();
                 ++dados, Q_Bens.Next())
                Executa({"UPDATE TALVO_FIS.BEM SET CODIGO_OBJETO_CUSTO = :codigo_objeto_custo WHERE ID_BEM = :id_bem"},
                        {{"codigo_objeto_custo", Q_Localizacao_Bem.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant()},
                         {"id_bem", Q_Bens.FieldByName("ID_BEM").AsVariant()}});
    }
    return true;
}

// Disarms the cleaning in cbGerarCIAPClick, so a box unticked while a new item is being filled in
// deletes nothing until Abre arms it again.
void TPatrimonio::Novo()
{
    cbGerarCIAP->Tag = 0;
}

// Reads the item's instalments anew. The parameters are set while the query is closed, as they
// take effect on opening.
void TPatrimonio::AbreParcelas()
{
    Q_CiapBem.Close();
    Q_CiapBem.ParamByName("DATA_AQUISICAO").SetValue(Nota("DATA_ENTRADA"));
    Q_CiapBem.ParamByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
    Q_CiapBem.Open();
}

void TPatrimonio::AbreSeriePlaca()
{
    Q_SeriePlaca.Close();
    Q_SeriePlaca.ParamByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
    Q_SeriePlaca.Open();
}

// Mode T lets the user set the number of instalments, the original value and the value of each
// one. In the other modes the credit and the generate button are enough, since the number is fixed
// at 48.
void TPatrimonio::MostraCiap(bool Mostra)
{
    const bool t = vOperacaoControlePatrimonial == "T";
    Apresenta(DBValorCredito, Mostra);
    Apresenta(dbeValorOriginalCiap, Mostra && t);
    bGerarParcelas->Visible = Mostra;
    Apresenta(cbNumeroParcela, Mostra && t);
    Apresenta(edtValorParcela, Mostra && t);
    grdCiap->Enabled = Mostra;
    grdCiapView->GetColumnByFieldName("VALOR")->Editing = Mostra && t;
}

void TPatrimonio::cbGerarCIAPClick()
{
    // Ticked but not in edit takes the other branch: the page is shown closed, and nothing is
    // written because that part asks for edit again.
    if (cbGerarCIAP->Checked() && Editando()) {
        MostraCiap(true);
        // Mode T makes the user choose a number, so it starts blank; the other modes fill in 48.
        if (vOperacaoControlePatrimonial == "T")
            Campo("NUMERO_PARCELA_CIAP_BEM").Clear();
        else
            Campo("NUMERO_PARCELA_CIAP_BEM").SetAsInteger(48);
        AbreParcelas();
    } else {
        MostraCiap(false);
        SetValorParcela(0);
        Q_CiapBem.Close();
        // Reached when the user unticks the box, not during the replay in Abre, where Tag is 0.
        if (cbGerarCIAP->Tag == 1 && Editando()) {
            Campo("GERAR_CIAP_BEM").SetAsInteger(0);
            // The credit is remembered before it is zeroed, so that the call at the end sees a
            // change. With a unit cost of 1000 and a credit of 180, the depreciation base goes
            // from 820 back to 1000.
            valorBaseCiapOld = Campo("VALOR_BASE_CIAP_BEM").AsFloat();
            for (const char* c : {"VALOR_BASE_CIAP_BEM", "VALOR_ORIGINAL_CIAP_BEM", "NUMERO_PARCELA_CIAP_BEM"})
                Campo(c).SetAsFloat(0);
            valorBaseCiapNew = 0;
            // The item is saved before the instalments are deleted. If the save aborts, the delete
            // does not run and the instalments stay.
            GravaItemPatrimonio();
            excluirCiapItem(Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
        }
    }
    if (Editando())
        Base_Depreciacao_Bem();
}

// An aggregate can be given only when the item creates exactly one asset in mode A, since the item
// holds a single aggregate code.
void TPatrimonio::MostraAgregado()
{
    tsAgregado->TabVisible = vOperacaoControlePatrimonial == "A" && Campo("QUANTIDADE_CONVERSAO").AsFloat() == 1;
}

// The depreciation base follows the unit cost less the CIAP credit, unless it is set and nothing feeding it changed.
void TPatrimonio::Base_Depreciacao_Bem()
{
    // Needs the window's old and new pairs for unit cost, quantity and average cost as well as
    // this tab's pair for the credit. A difference in one of them is enough to recalculate.
    if (controle_patrimonial != 1)
        return;
    const Field& base = Campo("VALOR_BASE_DEPRECIACAO_BEM");
    const bool mudou = janela_.valor_unitario_Old != janela_.valor_unitario_new ||
                       janela_.quantidade_Old != janela_.quantidade_new || valorBaseCiapOld != valorBaseCiapNew ||
                       janela_.Custo_medio_unit_old != janela_.Custo_medio_unit_new;
    // A base the user typed survives as long as none of those values moved. A null or zero base is
    // worked out in any case.
    if (!base.IsNull() && base.AsFloat() != 0 && !mudou)
        return;
    // For example, a unit cost of 1000 with a credit of 180 gives a base of 820.
    Campo("VALOR_BASE_DEPRECIACAO_BEM")
        .SetAsFloat(Campo("VALOR_UNITARIO").AsFloat() - Campo("VALOR_BASE_CIAP_BEM").AsFloat());
}

// Keeps the credit as it was on entry, for the comparison made on leaving.
void TPatrimonio::DBValorCreditoEnter() { valorBaseCiapOld = Campo("VALOR_BASE_CIAP_BEM").AsFloat(); }

void TPatrimonio::DBValorCreditoExit()
{
    if (!Editando())
        return;
    const double credito = Campo("VALOR_BASE_CIAP_BEM").AsFloat();
    // A credit entered without a number of instalments gets 48; a credit of zero clears the
    // number, as there is nothing to divide.
    if (credito != 0 && Campo("NUMERO_PARCELA_CIAP_BEM").AsFloat() == 0)
        Campo("NUMERO_PARCELA_CIAP_BEM").SetAsInteger(48);
    if (credito == 0)
        Campo("NUMERO_PARCELA_CIAP_BEM").Clear();
    valorBaseCiapNew = credito;
    // With 48 instalments the credit is taken as the whole original value, so the two are kept
    // equal.
    if (Campo("NUMERO_PARCELA_CIAP_BEM").AsFloat() == 48)
        Campo("VALOR_ORIGINAL_CIAP_BEM").SetAsFloat(credito);
    // Passing through the edit without a change stops here, so an instalment value or depreciation
    // base set by hand is not lost.
    if (valorBaseCiapNew == valorBaseCiapOld)
        return;
    // The former instalment value belongs to the old credit. Zero makes the generation work it out
    // anew; in mode T it is recalculated at once below, because the user sees it there.
    SetValorParcela(0);
    Base_Depreciacao_Bem();
    if (vOperacaoControlePatrimonial == "T")
        cbNumeroParcelaChange();
}

// Splits the credit evenly: 960 over 48 instalments shows 20. A blank or zero number gives 0
// instead of a division by zero.
void TPatrimonio::cbNumeroParcelaChange()
{
    const double parcelas = Campo("NUMERO_PARCELA_CIAP_BEM").AsFloat();
    SetValorParcela(parcelas > 0 ? Campo("VALOR_BASE_CIAP_BEM").AsFloat() / parcelas : 0);
}

void TPatrimonio::cbNumeroParcelaExit()
{
    // The full 48 instalments lock the original value, since it then equals the credit. The lock
    // is set even when the item is only being shown; the values below are changed in edit alone.
    const bool todas = Campo("NUMERO_PARCELA_CIAP_BEM").AsFloat() == 48;
    dbeValorOriginalCiap->Enabled = !todas;
    if (!Editando())
        return;
    const double credito = Campo("VALOR_BASE_CIAP_BEM").AsFloat();
    if (todas)
        Campo("VALOR_ORIGINAL_CIAP_BEM").SetAsFloat(credito);
    else if (Campo("VALOR_ORIGINAL_CIAP_BEM").AsFloat() == credito)
        Campo("VALOR_ORIGINAL_CIAP_BEM").SetAsFloat(0);
}

// Checks the input, saves the item, lets the database procedure create the instalments and shows
// them. A failed check gives a message and aborts before anything is saved.
void TPatrimonio::bGerarParcelasClick()
{
    if (controle_patrimonial != 1 || (vOperacaoControlePatrimonial != "A" && vOperacaoControlePatrimonial != "T"))
        return;
    if (Campo("NUMERO_PARCELA_CIAP_BEM").AsFloat() == 0) {
        MessageDlg(kParcelasNaoInformadas, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    // Refuses a negative credit as well as zero.
    if (!(Campo("VALOR_BASE_CIAP_BEM").AsFloat() > 0)) {
        MessageDlg(kCreditoCiapZero, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    GravaItemPatrimonio();
    // A value typed in mode T is used as it stands. Otherwise the credit is divided by the number
    // of instalments, which the check above has shown not to be zero. Testing for visibility keeps
    // a value left in the hidden edit from being used in mode A.
    if (valorParcela_ == 0 || !edtValorParcela->Visible)
        valorParcela_ = Campo("VALOR_BASE_CIAP_BEM").AsFloat() / Campo("NUMERO_PARCELA_CIAP_BEM").AsFloat();
    Executa({"BEGIN TALVO_MAT.PKG_ITEM_ENTRADA_BEM_CIAP.GERAR_PARCELA_ITEM_ENTRADA(:SEQUENCIAL_ITEM_ENTRADA, "
             ":NUMERO_PARCELAS, :VALOR_CREDITO, :VALOR_PARCELA); END;"},
            {{"SEQUENCIAL_ITEM_ENTRADA", Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant()},
             {"NUMERO_PARCELAS", Campo("NUMERO_PARCELA_CIAP_BEM").AsVariant()},
             {"VALOR_CREDITO", Campo("VALOR_BASE_CIAP_BEM").AsVariant()},
             {"VALOR_PARCELA", Variant(valorParcela_)}});
    GravaItemPatrimonio();
    // Read last, so that the list shows what the procedure has written.
    AbreParcelas();
}

// Compares the stored instalments with the item before it is left. Items without CIAP, or in a
// mode that creates no assets, pass at once. The tests build on one another: instalments exist,
// their number is right, their sum is right; the first that fails supplies the message.
bool TPatrimonio::validaSomaParcelaCIAPBem()
{
    if (controle_patrimonial != 1 || (vOperacaoControlePatrimonial != "A" && vOperacaoControlePatrimonial != "T") ||
        Campo("GERAR_CIAP_BEM").AsInteger() != 1)
        return true;
    AbreParcelas();
    std::string mensagem;
    if (Q_CiapBem.IsEmpty())
        mensagem = std::string(kParcelasNaoGeradas) + "\r\n" + kVerifiqueAbaCiap;
    else if (Q_CiapBem.RecordCount() != Campo("NUMERO_PARCELA_CIAP_BEM").AsInteger())
        mensagem = std::string(kQuantidadeParcelas) + "\r\n" + kVerifiqueAbaCiap;
    else {
        const double credito = Campo("VALOR_BASE_CIAP_BEM").AsFloat();
        // The total is the same on each row, so the current row is enough; the empty list was
        // ruled out above.
        const double soma = Q_CiapBem.FieldByName("TOTAL_PARCELAS").AsFloat();
        // Both sides are rounded to four decimals so that floating-point noise does not count: 960
        // and 960.00001 agree, 960 and 959.9999 do not. The message shows two decimals, so a very
        // small difference can appear there as two equal amounts.
        if (platform::text::SimpleRoundTo(credito, -4) != platform::text::SimpleRoundTo(soma, -4))
            mensagem = "A Soma das parcelas do CIAP (R$ " + FormatFloat(kFormatoMoeda, soma) +
                       ") não confere com o valor do Crédito (R$ " + FormatFloat(kFormatoMoeda, credito) + "). \r\n" +
                       kVerifiqueValoresCiap;
    }
    if (mensagem.empty())
        return true;
    MessageDlg(mensagem, MsgDlgType::Information, mbOK);
    return false;
}

// Tells whether an asset of another item already has the code. The item's own assets are left out,
// so saving it again does not report its own code. NVL keeps assets that came from no item:
// comparing their null would be unknown and would drop them from the check. An empty code becomes
// null and counts as not used.
bool TPatrimonio::CodigoUsado(const std::string& Codigo, bool NaEmpresa)
{
    std::vector<std::string> sql = {"SELECT 1 FROM TALVO_FIS.BEM WHERE CODIGO_BEM = :CODIGO",
                                    "   AND NVL(SEQUENCIAL_ITEM_ENTRADA, -1) <> :ITEM"};
    std::vector<std::pair<std::string, Variant>> parametros = {
        {"CODIGO", CodigoBem(Codigo)}, {"ITEM", Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant()}};
    // The clause and its parameter are added together, so SQL and bindings stay in step. The code
    // edit asks within the invoice's company, GerarBem asks over all companies.
    if (NaEmpresa) {
        sql.emplace_back("   AND CODIGO_EMPRESA = :EMPRESA");
        parametros.emplace_back("EMPRESA", Nota("CODIGO_EMPRESA"));
    }
    return !U_TALVO::PrimeiroValor(sql, parametros).IsNull();
}

Variant TPatrimonio::ProximoCodigoBem()
{
    return U_TALVO::PrimeiroValor({kProximoCodigo}, {});
}

// The code is checked and a free one taken in one transaction with the assets written.
bool TPatrimonio::GerarBem()
{
    // Items that create no assets report success, so the caller can go on as usual.
    if (controle_patrimonial != 1 || (vOperacaoControlePatrimonial != "A" && vOperacaoControlePatrimonial != "T"))
        return true;
    // Reads the texts of the controls. With description, category, brand and model all blank and
    // no CIAP asked for, the tab counts as unused and no asset is made.
    const bool semDados = platform::text::Trim(DBEdit21->Text()).empty() &&
                          platform::text::Trim(DBEdit22->Text()).empty() &&
                          platform::text::Trim(DBEdit25->Text()).empty() &&
                          platform::text::Trim(DBEdit24->Text()).empty();
    if (semDados && Campo("GERAR_CIAP_BEM").AsInteger() != 1)
        return true;
    platform::db::Database& banco = janela_.MainTable->GetDatabase();
    // Joins a transaction that is already running and leaves its commit to whoever opened it. One
    // opened here is committed here, once all the statements have gone through.
    std::optional<platform::db::Transaction> transacao;
    if (!banco.InTransaction())
        transacao.emplace(banco);
    const Variant item = Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant();
    Executa({"BEGIN TALVO_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA_BEM(:SEQUENCIAL_ITEM_ENTRADA, :QUANTIDADE_NEW); END;"},
            {{"SEQUENCIAL_ITEM_ENTRADA", item}, {"QUANTIDADE_NEW", Campo("QUANTIDADE_UND").AsVariant()}});
    Executa({"BEGIN TALVO_MAT.PKG_ITEM_ENTRADA.EXCLUIR_BEM(:SEQUENCIAL_ITEM_ENTRADA); END;"},
            {{"SEQUENCIAL_ITEM_ENTRADA", item}});
    // Asked over all companies, which matches ProximoCodigoBem, whose number is also taken over
    // the whole table.
    if (CodigoUsado(codBemNew, false)) {
        codBemNew = ProximoCodigoBem().AsString();
        const auto v = [&](const char* c) { return Campo(c).AsVariant(); };
        // Some placeholders do not share their field's name: QUANTIDADE takes QUANTIDADE_UND,
        // VALOR_TOTAL takes VALOR_UNITARIO_ITEM and VALOR_BASE_CIAP takes VALOR_BASE_CIAP_BEM. The
        // first code comes from codBemNew because the item's field receives the new number only
        // afterwards.
        Executa({"BEGIN TALVO_MAT.PKG_ITEM_ENTRADA.INCLUIR_BEM(:SEQUENCIAL_NOTA_ENTRADA, :QUANTIDADE,",
                 "  :SEQUENCIAL_ITEM_ENTRADA, :DESCRICAO_BEM, :COMPLEMENTO_BEM, :ID_CATEGORIA_BEM, :ID_MARCA_BEM,",
                 "  :ID_MODELO_BEM, :VALOR_TOTAL, :VALOR_BASE_DEPRECIACAO_BEM, :VIDA_UTIL_BEM, :TAXA_DEPRECIACAO_BEM,",
                 "  :VALOR_DEPRECIACAO_ACUMULADA, :CODIGO_OBJETO_CUSTO_BEM, :ID_LOCAL_BEM, :RESPONSAVEL_BEM, :ID_BEM,",
                 "  :OBSERVACAO_LOCAL_BEM, :CODIGO_BEM_INICIAL, :VALOR_BASE_CIAP, :CREDITA_PIS, :ALIQUOTA_PIS,",
                 "  :CREDITA_COFINS, :ALIQUOTA_COFINS, :ID_AGREGADO, :NUMERO_PARCELA_CIAP_BEM,",
                 "  :VALOR_ORIGINAL_CIAP_BEM); END;"},
                {{"SEQUENCIAL_NOTA_ENTRADA", v("SEQUENCIAL_NOTA_ENTRADA")}, {"QUANTIDADE", v("QUANTIDADE_UND")},
                 {"SEQUENCIAL_ITEM_ENTRADA", item}, {"DESCRICAO_BEM", v("DESCRICAO_BEM")},
                 {"COMPLEMENTO_BEM", v("COMPLEMENTO_BEM")}, {"ID_CATEGORIA_BEM", v("ID_CATEGORIA_BEM")},
                 {"ID_MARCA_BEM", v("ID_MARCA_BEM")}, {"ID_MODELO_BEM", v("ID_MODELO_BEM")},
                 {"VALOR_TOTAL", v("VALOR_UNITARIO_ITEM")},
                 {"VALOR_BASE_DEPRECIACAO_BEM", v("VALOR_BASE_DEPRECIACAO_BEM")}, {"VIDA_UTIL_BEM", v("VIDA_UTIL_BEM")},
                 {"TAXA_DEPRECIACAO_BEM", v("TAXA_DEPRECIACAO_BEM")},
                 {"VALOR_DEPRECIACAO_ACUMULADA", v("VALOR_DEPRECIACAO_ACUMULADA")},
                 {"CODIGO_OBJETO_CUSTO_BEM", v("CODIGO_OBJETO_CUSTO_BEM")}, {"ID_LOCAL_BEM", v("ID_LOCAL_BEM")},
                 {"RESPONSAVEL_BEM", v("RESPONSAVEL_BEM")}, {"ID_BEM", v("ID_BEM")},
                 {"OBSERVACAO_LOCAL_BEM", v("OBSERVACAO_LOCAL_BEM")}, {"CODIGO_BEM_INICIAL", CodigoBem(codBemNew)},
                 {"VALOR_BASE_CIAP", v("VALOR_BASE_CIAP_BEM")}, {"CREDITA_PIS", v("CREDITA_PIS")},
                 {"ALIQUOTA_PIS", v("ALIQUOTA_PIS")}, {"CREDITA_COFINS", v("CREDITA_COFINS")},
                 {"ALIQUOTA_COFINS", v("ALIQUOTA_COFINS")}, {"ID_AGREGADO", v("ID_AGREGADO")},
                 {"NUMERO_PARCELA_CIAP_BEM", v("NUMERO_PARCELA_CIAP_BEM")},
                 {"VALOR_ORIGINAL_CIAP_BEM", v("VALOR_ORIGINAL_CIAP_BEM")}});
        if (Editando())
            Campo("CODIGO_BEM_INICIAL").SetAsString(codBemNew);
    }
    if (transacao)
        transacao->Commit();
    // Reopened after the commit, so the list shows the asset codes now stored.
    AbreSeriePlaca();
    return true;
}

// Carries the item's current values over to one asset, the one whose code is the item's first code
// in the invoice's company. Without a first code there is no asset to look for, and nothing is
// written.
void TPatrimonio::atualizaDadosBemPatrimonio()
{
    if (Campo("CODIGO_BEM_INICIAL").IsNull())
        return;
    const auto v = [&](const char* c) { return Campo(c).AsVariant(); };
    Executa({"UPDATE TALVO_FIS.BEM SET descricao = :descricao, complemento = :complemento, id_categoria = :id_categoria,",
             "  id_marca_bem = :id_marca_bem, id_modelo_bem = :id_modelo_bem, valor_aquisicao = :valor_aquisicao,",
             "  valor_base_depreciacao = :valor_base_depreciacao, valor_depreciacao_acumulada = :acumulada,",
             "  vida_util = :vida_util, taxa_depreciacao = :taxa_depreciacao, codigo_objeto_custo = :objeto,",
             "  id_local = :id_local, responsavel = :responsavel, observacao_local = :observacao_local,",
             "  valor_base_ciap = :valor_base_ciap, credita_pis = :credita_pis, aliquota_pis = :aliquota_pis,",
             "  credita_cofins = :credita_cofins, aliquota_cofins = :aliquota_cofins,",
             "  numero_parcela_ciap = :numero_parcela_ciap, valor_original_ciap = :valor_original_ciap",
             " WHERE id_bem = :id_bem"},
            {{"descricao", v("DESCRICAO_BEM")}, {"complemento", v("COMPLEMENTO_BEM")},
             {"id_categoria", v("ID_CATEGORIA_BEM")}, {"id_marca_bem", v("ID_MARCA_BEM")},
             {"id_modelo_bem", v("ID_MODELO_BEM")}, {"valor_aquisicao", v("VALOR_UNITARIO_ITEM")},
             {"valor_base_depreciacao", v("VALOR_BASE_DEPRECIACAO_BEM")},
             {"acumulada", v("VALOR_DEPRECIACAO_ACUMULADA")}, {"vida_util", v("VIDA_UTIL_BEM")},
             {"taxa_depreciacao", v("TAXA_DEPRECIACAO_BEM")}, {"objeto", v("CODIGO_OBJETO_CUSTO_BEM")},
             {"id_local", v("ID_LOCAL_BEM")}, {"responsavel", v("RESPONSAVEL_BEM")},
             {"observacao_local", v("OBSERVACAO_LOCAL_BEM")}, {"valor_base_ciap", v("VALOR_BASE_CIAP_BEM")},
             {"credita_pis", v("CREDITA_PIS")}, {"aliquota_pis", v("ALIQUOTA_PIS")},
             {"credita_cofins", v("CREDITA_COFINS")}, {"aliquota_cofins", v("ALIQUOTA_COFINS")},
             {"numero_parcela_ciap", v("NUMERO_PARCELA_CIAP_BEM")},
             {"valor_original_ciap", v("VALOR_ORIGINAL_CIAP_BEM")},
             {"id_bem", Variant(RetornaIdBem(v("CODIGO_BEM_INICIAL"), Nota("CODIGO_EMPRESA")))}});
}

// The gate that the tab's handlers use to save the item. The credit has to be strictly below the
// unit value: 180 on 1000 passes, while equal values are refused, zero against zero included.
// Abort leaves by exception, so the steps a caller has after this call do not run.
void TPatrimonio::GravaItemPatrimonio()
{
    const double credito = Campo("VALOR_BASE_CIAP_BEM").AsFloat();
    const double unitario = Campo("VALOR_UNITARIO_ITEM").AsFloat();
    if (!(credito < unitario)) {
        MessageDlg("ATENÇÃO! O valor ICMS unitário do CIAP " + FormatFloat(kFormatoMoeda, credito) +
                       " (Aba Patrimônio) deve ser menor que o valor unitário do item " +
                       FormatFloat(kFormatoMoeda, unitario),
                   MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    janela_.GravaItemAntesDaDistribuicao(true, true);
}

// Works on the dataset it is given, not necessarily the window's own. An empty code removes both
// the description and the id, so no link stays behind a code that is gone.
void TPatrimonio::AtualizaAgregado(Dataset& Item)
{
    Field& codigo = Item.FieldByName("CODIGO_AGREGADO");
    if (codigo.IsNull() || codigo.AsString().empty()) {
        Item.FieldByName("DESC_AGREGADO").SetAsString("");
        Item.FieldByName("ID_AGREGADO").Clear();
        return;
    }
    // Uses the query shared with DBEdit29Exit, so whatever asset it held before is replaced.
    Q_Bem.Close();
    Q_Bem.ParamByName("CODIGO_BEM").SetValue(CodigoBem(codigo.AsString()));
    Q_Bem.Open();
    if (Q_Bem.IsEmpty())
        return;
    Item.FieldByName("DESC_AGREGADO").SetValue(Q_Bem.FieldByName("DESCRICAO").AsVariant());
    Item.FieldByName("ID_AGREGADO").SetValue(Q_Bem.FieldByName("ID_BEM").AsVariant());
}

// The save's own focus round (the focused edit left and entered again) enters the tab once more: that entry saves
// nothing.
void TPatrimonio::TabSheet1Enter()
{
    // The save on entry concerns a new item only; one already stored has its key.
    if (gravandoNaEntrada_ || janela_.MainTable->State() != DatasetState::Insert)
        return;
    // One filled asset field means the user has already begun here, and the item is then not saved
    // behind his back.
    for (const char* c : {"CODIGO_BEM_INICIAL", "DESCRICAO_BEM", "ID_CATEGORIA_BEM", "CODIGO_MARCA_BEM", "CODIGO_MODELO_BEM"})
        if (!Campo(c).IsNull())
            return;
    // Resets the flag on leaving the block, even when the save aborts by exception; a flag left at
    // true would block the save on all later entries. The assignment in the initialiser sets the
    // flag and binds the reference to that same member in one step.
    struct Marca {
        bool& gravando;
        ~Marca() { gravando = false; }
    } marca{gravandoNaEntrada_ = true};
    janela_.Grava();
    // The save ends the insert, so the item is put back into edit for the user to go on typing.
    janela_.MainTable->Edit();
}

void TPatrimonio::DBEdit34Enter()
{
    // Proposes the next free number when the edit is empty; a code already there is left alone.
    if (DBEdit34->Text().empty() && Editando())
        Campo("CODIGO_BEM_INICIAL").SetValue(ProximoCodigoBem());
    codBemNew = DBEdit34->Text();
}

void TPatrimonio::DBEdit34Exit()
{
    codBemNew = platform::text::Trim(DBEdit34->Text());
    // An empty code is allowed. A code taken in the same company brings the focus back and aborts,
    // so the user cannot leave the edit with it.
    if (!codBemNew.empty() && CodigoUsado(codBemNew, true)) {
        MessageDlg(kCodigoBemExiste, MsgDlgType::Error, mbOK);
        U_TALVO::FocaControle(*DBEdit34);
        platform::db::Abort();
    }
    // A stored item whose code changed is saved at once and its list read again. An item still
    // being inserted is left for its own save.
    if (codBemNew != codBemOld && janela_.MainTable->State() == DatasetState::Edit) {
        GravaItemPatrimonio();
        AbreSeriePlaca();
    }
}

void TPatrimonio::DBEdit22Exit()
{
    if (!Editando())
        return;
    // A cleared or unknown category clears its description and flag and hides the depreciation.
    const auto categoria = U_TALVO::RetornaRegistro("TALVO_FIS.CATEGORIA",
                                                    "calcular_depreciacao, taxa_depreciacao, vida_util, descricao",
                                                    "ID_CATEGORIA", "", Campo("ID_CATEGORIA_BEM").AsVariant());
    // Gives a null value for a category that was not found, so the lines below clear the fields
    // without a separate branch.
    const auto valor = [&](const char* c) { return categoria ? categoria->ParamByName(c).Value() : Variant(); };
    Campo("DESC_CATEGORIA").SetValue(valor("DESCRICAO"));
    Campo("CALCULAR_DEPRECIACAO").SetValue(valor("CALCULAR_DEPRECIACAO"));
    const bool calcula = !valor("CALCULAR_DEPRECIACAO").IsNull() && valor("CALCULAR_DEPRECIACAO").AsFloat() == 1;
    tsDepreciacao->TabVisible = calcula;
    PnlPatrimonioDepreciacao->Visible = calcula;
    if (!calcula)
        return;
    // A category with a rate imposes it along with the useful life it implies: 20 percent a year
    // gives 100 / 20 = 5 years. Without a rate the typed values stay and the two edits are
    // unlocked.
    const double taxa = valor("TAXA_DEPRECIACAO").IsNull() ? 0 : valor("TAXA_DEPRECIACAO").AsFloat();
    if (taxa != 0) {
        Campo("TAXA_DEPRECIACAO_BEM").SetAsFloat(taxa);
        Campo("VIDA_UTIL_BEM").SetAsFloat(100 / taxa);
    }
    TravaDepreciacao(taxa != 0);
}

void TPatrimonio::DBEdit31Exit()
{
    if (!Editando())
        return;
    const double taxa = Campo("TAXA_DEPRECIACAO_BEM").AsFloat();
    // Same rule as for the category, here with the typed rate: 10 gives 10 years. A zero rate
    // gives 0, which avoids the division.
    Campo("VIDA_UTIL_BEM").SetAsFloat(taxa == 0 ? 0 : 100 / taxa);
}

// Needs Q_Bem open on a found asset. Null values are copied too, so nothing of an asset chosen
// before remains in the item.
void TPatrimonio::CopiaBem(Dataset& Item)
{
    // Each pair is the column in Q_Bem and the item field that takes it. A new pair needs both
    // names to exist, the first in the query of the constructor, the second in the item's dataset.
    static constexpr std::pair<const char*, const char*> kCopias[] = {
        {"DESCRICAO", "DESCRICAO_BEM"},
        {"ID_BEM", "ID_BEM"},
        {"COMPLEMENTO", "COMPLEMENTO_BEM"},
        {"ID_CATEGORIA", "ID_CATEGORIA_BEM"},
        {"ID_MARCA_BEM", "ID_MARCA_BEM"},
        {"ID_MODELO_BEM", "ID_MODELO_BEM"},
        {"NUMERO_SERIE", "NUMERO_SERIE_BEM"},
        {"VALOR_BASE_DEPRECIACAO", "VALOR_BASE_DEPRECIACAO_BEM"},
        {"VIDA_UTIL", "VIDA_UTIL_BEM"},
        {"TAXA_DEPRECIACAO", "TAXA_DEPRECIACAO_BEM"},
        {"VALOR_DEPRECIACAO_ACUMULADA", "VALOR_DEPRECIACAO_ACUMULADA"},
        {"CODIGO_OBJETO_CUSTO", "CODIGO_OBJETO_CUSTO_BEM"},
        {"ID_LOCAL", "ID_LOCAL_BEM"},
        {"RESPONSAVEL", "RESPONSAVEL_BEM"},
        {"DESC_CATEGORIA", "DESC_CATEGORIA"},
        {"CODIGO_MARCA_BEM", "CODIGO_MARCA_BEM"},
        {"DESC_MARCA_BEM", "DESC_MARCA_BEM"},
        {"CODIGO_MODELO_BEM", "CODIGO_MODELO_BEM"},
        {"DESC_MODELO_BEM", "DESC_MODELO_BEM"},
        {"DESC_OBJETO_CUSTO", "DESC_OBJETO_CUSTO"},
        {"DESC_LOCAL", "DESC_LOCAL"},
    };
    for (const auto& [de, para] : kCopias)
        Item.FieldByName(para).SetValue(Q_Bem.FieldByName(de).AsVariant());
}

void TPatrimonio::DBEdit29Exit()
{
    // An empty code looks up nothing and leaves the copied data in place.
    if (Campo("CODIGO_BEM").IsNull() || Campo("CODIGO_BEM").AsString().empty())
        return;
    Q_Bem.Close();
    Q_Bem.ParamByName("CODIGO_BEM").SetValue(CodigoBem(Campo("CODIGO_BEM").AsString()));
    Q_Bem.Open();
    // Copies when the asset exists and the item can be written; an unknown code changes no field.
    if (!Q_Bem.IsEmpty() && Editando())
        CopiaBem(*janela_.MainTable);
}

void TPatrimonio::DBEdit35Exit()
{
    if (Editando())
        AtualizaAgregado(*janela_.MainTable);
}

void TPatrimonio::DBEdit25Exit()
{
    if (Campo("CODIGO_MARCA_BEM").IsNull() || !Editando())
        return;
    const auto marca = U_TALVO::RetornaRegistro("TALVO_FIS.MARCA_BEM", "ID_MARCA_BEM, DESCRICAO", "CODIGO_MARCA_BEM",
                                                "", Campo("CODIGO_MARCA_BEM").AsVariant());
    // An unknown brand clears the id and the description. The id matters beyond the display: the
    // model lookup and the model search both filter by it.
    Campo("ID_MARCA_BEM").SetValue(marca ? marca->ParamByName("ID_MARCA_BEM").Value() : Variant());
    Campo("DESC_MARCA_BEM").SetValue(marca ? marca->ParamByName("DESCRICAO").Value() : Variant());
}

// The model is looked up within the item's brand, both bound.
void TPatrimonio::DBEdit24Exit()
{
    // The brand's id has to be known first, so DBEdit25Exit must have resolved the brand before a
    // model can be found.
    if (Campo("CODIGO_MODELO_BEM").IsNull() || Campo("ID_MARCA_BEM").IsNull() || !Editando())
        return;
    Query modelo(nullptr, "Q_ModeloBem", "Data_Base");
    modelo.SQL().AddStrings({"SELECT ID_MODELO_BEM, DESCRICAO FROM TALVO_FIS.MODELO_BEM",
                             " WHERE CODIGO_MODELO_BEM = :CODIGO AND ID_MARCA_BEM = :MARCA"});
    modelo.ParamByName("CODIGO").SetValue(Campo("CODIGO_MODELO_BEM").AsVariant());
    modelo.ParamByName("MARCA").SetValue(Campo("ID_MARCA_BEM").AsVariant());
    modelo.Open();
    // A code that the brand does not have clears the id and the description, so no model of
    // another brand remains.
    Campo("ID_MODELO_BEM").SetValue(modelo.IsEmpty() ? Variant() : modelo.FieldByName("ID_MODELO_BEM").AsVariant());
    Campo("DESC_MODELO_BEM").SetValue(modelo.IsEmpty() ? Variant() : modelo.FieldByName("DESCRICAO").AsVariant());
}

void TPatrimonio::DBEdit23Exit()
{
    if (Campo("CODIGO_OBJETO_CUSTO_BEM").IsNull() || !Editando())
        return;
    // The lookup accepts active cost objects only, the same condition as in the search list.
    Campo("DESC_OBJETO_CUSTO")
        .SetValue(U_TALVO::RetornaCampo("TALVO_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", "ATIVO = 1",
                                        Campo("CODIGO_OBJETO_CUSTO_BEM").AsVariant()));
}

void TPatrimonio::DBEdit28Exit()
{
    if (Campo("ID_LOCAL_BEM").IsNull() || !Editando())
        return;
    Campo("DESC_LOCAL").SetValue(
        U_TALVO::RetornaCampo("TALVO_FIS.LOCAL", "DESCRICAO", "ID_LOCAL", "", Campo("ID_LOCAL_BEM").AsVariant()));
}

// A tax page shown takes the focus to its first field.
void TPatrimonio::PageControl4Change()
{
    const std::pair<TabSheet*, DBEdit*> primeiros[] = {
        {janela_.TabICMS, janela_.DBEdit20},    {janela_.TabICMSST, janela_.DBEditAliquotaST},
        {janela_.TabIPI, janela_.DBEdit38},     {janela_.TabPisCofins, janela_.DBEdit51},
        {janela_.TabISS, janela_.DBEdit58},     {janela_.TabIVA, janela_.DBEdit58},
    };
    // CanFocus is asked first because setting the focus on a hidden or disabled control raises an
    // error.
    for (const auto& [pagina, campo] : primeiros)
        if (janela_.PageControl4->ActivePage() == pagina && campo->CanFocus())
            campo->SetFocus();
}

// Prepares the page just brought to the front. Editing of instalments, serial numbers and plates
// depends on the header's SITUACAO, so it is set each time one of these pages is shown.
void TPatrimonio::pcPatrimonioChange()
{
    if (pcPatrimonio->ActivePage() == tsCiap) {
        // Adds the state of the invoice to what MostraCiap allowed: the values can be changed in
        // mode T while SITUACAO is not F.
        grdCiapView->GetColumnByFieldName("VALOR")->Editing =
            vOperacaoControlePatrimonial == "T" && cabecalho_.MainTable->FieldByName("SITUACAO").AsString() != "F";
        return;
    }
    if (pcPatrimonio->ActivePage() != tsSeriePlaca)
        return;
    AbreSeriePlaca();
    // An item with no asset rows yet is saved and the list is read a second time. Outside edit the
    // list simply stays empty.
    if (Q_SeriePlaca.IsEmpty() && Editando()) {
        GravaItemPatrimonio();
        AbreSeriePlaca();
    }
    grdSeriePlacaView->Editing = cabecalho_.MainTable->FieldByName("SITUACAO").AsString() != "F";
}

void TPatrimonio::b_AdicionaHistoricoClick()
{
    // The item is saved first, since the new row refers to its key. An aborted save stops here,
    // before a row is opened.
    if (Editando())
        GravaItemPatrimonio();
    Q_Localizacao_Bem.Insert();
    // The key is drawn from the sequence now, because the insert statement writes it and
    // SomaLocalizacao tells the open row from the others by it.
    Q_Localizacao_Bem.FieldByName("ID_LOCALIZACAO_BEM")
        .SetAsFloat(U_TALVO::ProximaSequencia("talvo_fis.sq_localizacao_bem"));
    Q_Localizacao_Bem.FieldByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
}

void TPatrimonio::b_ExcluiHistoricoClick()
{
    if (Editando())
        GravaItemPatrimonio();
    if (Q_Localizacao_Bem.IsEmpty())
        return;
    // The question comes first because the delete is written to the database at once through
    // AfterDelete.
    if (MessageDlg(C_DetailGrid2::kPerguntaExcluir, MsgDlgType::Confirmation, mbYesNo) == mrYes)
        Q_Localizacao_Bem.Delete();
}

// Sets code and description together so that they cannot disagree. It is shared by the search
// button, the cell's validation and the check before posting, and needs the row in edit or insert.
void TPatrimonio::DefineObjetoCustoLocalizacao(const Variant& Codigo)
{
    Q_Localizacao_Bem.FieldByName("CODIGO_OBJETO_CUSTO").SetValue(Codigo);
    Q_Localizacao_Bem.FieldByName("DESCRICAO")
        .SetValue(Codigo.IsNull() ? Variant::Null()
                                  : U_TALVO::RetornaCampo("TALVO_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO",
                                                          "ATIVO = 1", Codigo));
}

void TPatrimonio::cxGrid1DBTableView1CODIGO_OBJETO_CUSTOPropertiesButtonClick()
{
    const Variant codigo = F_PesquisaGlobal2->Open(kObjetosCustoAtivos, {}, 2, 1, 1, pgWordSearch);
    if (codigo.IsNull())
        return;
    // A row that is only selected is put into edit before the choice is written; a cancelled
    // search leaves it untouched.
    if (!C_DetailGrid2::EmEdicao(&Q_Localizacao_Bem))
        Q_Localizacao_Bem.Edit();
    DefineObjetoCustoLocalizacao(codigo);
}

void TPatrimonio::cxGrid1DBTableView1CODIGO_OBJETO_CUSTOPropertiesValidate(const Variant& Codigo)
{
    // Blank text is stored as null, not as an empty string, which also clears the description.
    if (C_DetailGrid2::EmEdicao(&Q_Localizacao_Bem))
        DefineObjetoCustoLocalizacao(platform::text::Trim(Codigo.AsString()).empty() ? Variant::Null() : Codigo);
}

double TPatrimonio::SomaLocalizacao()
{
    // Adds the quantities as the user sees them. The row in edit enters with its typed value, and
    // the loop skips the stored row with the same id, so it is not counted twice. With stored rows
    // of 2 and 3, where the 3 is being changed to 4, the result is 4 + 2 = 6. When no row is in
    // edit, the loop counts them all.
    const bool editando = C_DetailGrid2::EmEdicao(&Q_Localizacao_Bem);
    const Variant atual = editando ? Q_Localizacao_Bem.FieldByName("ID_LOCALIZACAO_BEM").AsVariant() : Variant::Null();
    double soma = editando ? Q_Localizacao_Bem.FieldByName("QUANTIDADE").AsFloat() : 0;
    for (int linha = 1; linha <= Q_Localizacao_Bem.RecordCount(); ++linha)
        Q_Localizacao_Bem.ReadRow(linha, [&](platform::db::Bookmark) {
            if (atual.IsNull() || Q_Localizacao_Bem.FieldByName("ID_LOCALIZACAO_BEM").AsFloat() != atual.AsFloat())
                soma += Q_Localizacao_Bem.FieldByName("QUANTIDADE").AsFloat();
        });
    return soma;
}

bool TPatrimonio::LocalizacaoExcede(double Soma) const
{
    // A sum of zero does not exceed anything, so an empty list passes even when the item has no
    // quantity yet.
    return Soma > 0 && Soma > Campo("QUANTIDADE_CONVERSAO").AsFloat();
}

// Used both before a row is posted and when the item is left. On excess it brings the grid's page
// to the front before the message, so the user has the rows in view, and then moves the focus
// there.
bool TPatrimonio::ValidaSomaLocalizacao(double Soma)
{
    if (!LocalizacaoExcede(Soma))
        return true;
    pcPatrimonio->SetActivePage(tsLocalizacao);
    pcLocalizacao->SetActivePage(tsObjetoCusto);
    MessageDlg(kLocalizacaoExcede, MsgDlgType::Error, mbOK);
    if (cxGrid1->CanFocus())
        cxGrid1->SetFocus();
    return false;
}

// The sum shows as it is; above the item's quantity it is marked with that quantity until a post or the close refuses it.
void TPatrimonio::cxGrid1DBTableView1TcxGridDBDataControllerTcxDataSummaryFooterSummaryItems0GetText(const Variant& Soma,
                                                                                                      std::string& Texto)
{
    // An empty grid gives a null sum, which counts as 0.
    qtde_objeto = Soma.IsNull() ? 0 : Soma.AsFloat();
    // A sum of 6 on an item of 5 is shown as "6 > 5". The format drops trailing zeros, so 2.5
    // appears as 2.5 and not as 2.5000.
    if (LocalizacaoExcede(qtde_objeto))
        Texto += " > " + platform::text::FormatFloat("0.####", Campo("QUANTIDADE_CONVERSAO").AsFloat());
}

}
