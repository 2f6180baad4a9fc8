/*
 * Runs the dialog for one item of a note: product, quantity, weight, price, unit of measure and
 * weighed lots. The editors work directly on the note window's item query, while the lots sit in a
 * cached query of this dialog that is applied after each post. Leaving quantity or price, or
 * switching the unit, recomputes the item total; posting a lot moves its weight into the note's
 * net weight. Before a new item or a close, a pending lot is posted and the weighings are compared
 * with the quantity, except on closing under METODO_C; a mismatch stops the step.
 */
#include "billing/U_Faturamento_Nota_Saida_Item.h"

#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_Faturamento_Nota_Saida.h"
#include "billing/U_nota_faturada.h"
#include "core/C_PesquisaGlobal.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

#include <cmath>

using namespace platform::ui;
using platform::db::DataSource;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::FloatToStr;
using platform::text::FormatFloat;
using platform::text::Variant;

ComponentRef<TF_Faturamento_Nota_Saida_Item> F_Faturamento_Nota_Saida_Item;

namespace U_Faturamento_Nota_Saida_Item {

// Weight is the base only for a FRIG company selling by weight; otherwise quantity is. Desconto is
// a percentage: weight 12.5 at 10.00 with 10 off gives 12.5 * 10 * 0.9 = 112.50. An exact half
// cent goes to the even cent, so 0.125 becomes 0.12.
double ValorTotal(bool Frig, bool PorUnidade, double Quantidade, double Peso, double ValorUnitario, double Desconto)
{
    const double base = Frig && !PorUnidade ? Peso : Quantidade;
    return platform::text::RoundDecimal(base * ValorUnitario * (1 - Desconto / 100), 2, platform::text::Tie::ToEven);
}

// Returns nothing when the two figures agree, else the message to show. It compares the formatted
// texts, not the doubles, so noise past the third decimal does not count: 10.0004 and 10 match by
// weight, 10.001 and 10 do not.
std::optional<std::string> DivergenciaPesagens(bool PorUnidade, double Pesagens, double Quantidade)
{
    const char* mascara = PorUnidade ? ",0" : ",0.000";
    // Weighings are whole when counted, so the quantity is rounded first; in the default rounding
    // mode 2.5 becomes 2 and the mask has no fraction left to round.
    const double comparada = PorUnidade ? std::nearbyint(Quantidade) : Quantidade;
    if (FormatFloat(mascara, Pesagens) == FormatFloat(mascara, comparada))
        return std::nullopt;
    // The message gives the quantity as entered, not the rounded one that was compared, so the
    // user recognises the figure.
    const std::string pesagens = PorUnidade ? FloatToStr(Pesagens) : FormatFloat(mascara, Pesagens);
    const std::string quantidade = PorUnidade ? FloatToStr(Quantidade) : FormatFloat(mascara, Quantidade);
    return "O total de pesagens ( " + pesagens + " ), não confere com a quantidade do item ( " + quantidade + " ) !";
}

}

using namespace U_Faturamento_Nota_Saida_Item;

// Builds the controls in code and binds the editors to the note window's item source by address,
// so that window must outlive this dialog. The lots query gets its text here but is opened in
// FormShow, when the item is known.
TF_Faturamento_Nota_Saida_Item::TF_Faturamento_Nota_Saida_Item(Component* AOwner, TF_Faturamento_Nota_Saida& ANota,
                                                               std::string AName)
    : TF_DetailGrid2(AOwner, std::move(AName)), Nota(ANota)
{
    Caption = "Detalhes Item";
    Width = 560;
    Height = 400;
    Q_Item_Lote.SQL().AddStrings({"SELECT * FROM TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE",
                                  " WHERE ID_ITEM_SAIDA_PRODUTO = :id_item_saida_produto"});
    // Posts and deletes stay in memory until ApplyUpdates sends them through Upd_Item_Lote;
    // CommitUpdates then clears the cache. Code that posts or deletes lots relies on that pair
    // being called.
    Q_Item_Lote.SetCachedUpdates(true);
    Q_Item_Lote.UpdateObject = &Upd_Item_Lote;
    // The OLD_ parameter carries the key as it was read, so the WHERE still finds the row if the
    // SET changes the key.
    Upd_Item_Lote.ModifySQL.Add(
        "UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE SET ID_ITEM_SAIDA_PRODUTO_LOTE = :ID_ITEM_SAIDA_PRODUTO_LOTE,"
        " ID_ITEM_SAIDA_PRODUTO = :ID_ITEM_SAIDA_PRODUTO, ID_LOTE = :ID_LOTE, PESO = :PESO, NUMERO_CAIXA = :NUMERO_CAIXA,"
        " DATA_PRODUCAO = :DATA_PRODUCAO WHERE ID_ITEM_SAIDA_PRODUTO_LOTE = :OLD_ID_ITEM_SAIDA_PRODUTO_LOTE");
    Upd_Item_Lote.InsertSQL.Add(
        "INSERT INTO TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE (ID_ITEM_SAIDA_PRODUTO_LOTE, ID_ITEM_SAIDA_PRODUTO, ID_LOTE, PESO,"
        " NUMERO_CAIXA, DATA_PRODUCAO) VALUES (:ID_ITEM_SAIDA_PRODUTO_LOTE, :ID_ITEM_SAIDA_PRODUTO, :ID_LOTE, :PESO,"
        " :NUMERO_CAIXA, :DATA_PRODUCAO)");
    Upd_Item_Lote.DeleteSQL.Add(
        "DELETE FROM TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE WHERE ID_ITEM_SAIDA_PRODUTO_LOTE = :OLD_ID_ITEM_SAIDA_PRODUTO_LOTE");
    Q_Item_Lote.BeforePost = [this](Dataset& d) { Q_Item_LoteBeforePost(d); };
    Q_Item_Lote.AfterPost = [this](Dataset& d) { Q_Item_LoteAfterPost(d); };

    DataSource* item = &Nota.DS_Item_Saida;
    // Next free row, captured by reference and moved 26 down by each call of campo, so the order
    // of the calls is the order on screen: 40, 66, 92, 118 and 144.
    int topo = 40;
    auto campo = [&](const char* nome, const char* legenda, const char* coluna) {
        auto* rotulo = new Label(this, std::string("Label_") + nome, this);
        rotulo->Caption = legenda;
        U_DistribuicaoZidovuve::Posiciona(rotulo, 8, topo + 3, 100, 13);
        auto* e = new DBEdit(this, nome, this);
        e->SetDataSource(item);
        e->SetDataField(coluna);
        e->TabStop = true;
        U_DistribuicaoZidovuve::Posiciona(e, 110, topo, 90, 21);
        topo += 26;
        return e;
    };
    DBE_Produto = campo("DBE_Produto", "Produto", "CODIGO_PRODUTO");
    b_produto = new SpeedButton(this, "b_produto", this);
    b_produto->Caption = "...";
    b_produto->Hint = "Pesquisar [F3]";
    // The 40 repeats the starting value of topo, the row of DBE_Produto; move both together.
    U_DistribuicaoZidovuve::Posiciona(b_produto, 202, 40, 23, 21);
    auto* descricao = new DBText(this, "DBT_Descricao_Produto", this);
    descricao->SetDataSource(item);
    descricao->SetDataField("DESCRICAO_PRODUTO");
    U_DistribuicaoZidovuve::Posiciona(descricao, 230, 43, 300, 13);
    DBE_Quantidade = campo("DBE_Quantidade", "Quantidade", "QUANTIDADE");
    DBE_Peso = campo("DBE_Peso", "Peso", "PESO");
    DBE_Peso->Color = clSilver;
    DBE_Valor_Unitario = campo("DBE_Valor_Unitario", "Valor Unitário", "VALOR_UNITARIO");
    DBE_Desconto = campo("DBE_Desconto", "Desconto", "DESCONTO");
    // campo returns only the edit, so its label is found by the name built there. If that prefix
    // or the field's name changes, the cast gives null and FormShow has no label to hide.
    Label_Desconto = dynamic_cast<Label*>(FindComponent("Label_DBE_Desconto"));
    Label_Percentual = new Label(this, "Label_Percentual", this);
    Label_Percentual->Caption = "%";
    // topo has already passed the discount row: 170 - 23 = 147, level with that row's label at 144
    // + 3.
    U_DistribuicaoZidovuve::Posiciona(Label_Percentual, 204, topo - 23, 12, 13);
    for (auto [nome, legenda, coluna] : {std::tuple{"DBT_Valor_Total", "Valor Total", "VALOR_TOTAL"},
                                         std::tuple{"DBT_Valor_Pauta", "Valor Unit. Pauta", "VALOR_UNITARIO_PAUTA"}}) {
        auto* rotulo = new Label(this, std::string("Label_") + nome, this);
        rotulo->Caption = legenda;
        U_DistribuicaoZidovuve::Posiciona(rotulo, 8, topo + 3, 100, 13);
        auto* t = new DBText(this, nome, this);
        t->SetDataSource(item);
        t->SetDataField(coluna);
        U_DistribuicaoZidovuve::Posiciona(t, 110, topo + 3, 120, 13);
        topo += 22;
    }
    RG_Tipo_Unidade = new RadioGroup(this, "RG_Tipo_Unidade", this);
    // The order carries meaning: index 0 is weight and 1 is unit, and the methods below test for
    // 1.
    RG_Tipo_Unidade->Items = {"Peso", "Unidade"};
    RG_Tipo_Unidade->Columns = 2;
    U_DistribuicaoZidovuve::Posiciona(RG_Tipo_Unidade, 300, 66, 200, 40);
    DBGrid_Lotes = new DBGrid(this, "DBGrid_Lotes", this);
    DBGrid_Lotes->SetDataSource(&DS_Item_Lote);
    DBGrid_Lotes->Columns = {{"ID_LOTE", "Lote"}, {"PESO", "Peso"}};
    U_DistribuicaoZidovuve::Posiciona(DBGrid_Lotes, 8, 218, 530, 140);
    AdicionaLote1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu2, "AdicionaLote1", "Adiciona", "Insert");
    ModificaLote1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu2, "ModificaLote1", "Modifica", "");
    ExcluiLote1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu2, "ExcluiLote1", "Exclui", "Ctrl+Delete");
    ModificaLote1->Visible = false;
    ModificaLote1->Enabled = false;
    for (MenuItem* base : {Adiciona1, Modifica1, Exclui1})
        base->Visible = false;
    DBGrid_Lotes->Popup = PopupMenu2;
    AdicionaLote1->OnClick = [this](Component* s) { AdicionaLoteClick(s); };
    ModificaLote1->OnClick = [this](Component* s) { ModificaLoteClick(s); };
    ExcluiLote1->OnClick = [this](Component* s) { ExcluiLoteClick(s); };

    DBE_Produto->OnExit = [this](Component* s) { DBE_ProdutoExit(s); };
    DBE_Produto->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_F3)
            b_produto->Click();
    };
    b_produto->OnClick = [this](Component* s) { b_produtoClick(s); };
    DBE_Quantidade->OnExit = [this](Component*) { Valor_Total(); };
    DBE_Valor_Unitario->OnExit = [this](Component*) { Valor_Total(); };
    RG_Tipo_Unidade->OnClick = [this](Component* s) { RG_Tipo_UnidadeClick(s); };
}

// The handlers of the controls capture this, so the controls go while the members of this class
// still exist; the base destructor runs only after those are gone.
TF_Faturamento_Nota_Saida_Item::~TF_Faturamento_Nota_Saida_Item() { DestroyComponents(); }

// This is the note window's own query, not a copy: editing, closing or reopening it here does the
// same there.
Query& TF_Faturamento_Nota_Saida_Item::Item() { return Nota.Q_Item_Saida; }

// Asks for the branch at each call, so the answer follows the company of the current note.
bool TF_Faturamento_Nota_Saida_Item::Frig() const
{
    return U_TALVO::RamoAtividadeEmpresa(Nota.Notas().Q_Nota_Fiscal.FieldByName("CODIGO_EMPRESA").AsFloat()) == "FRIG";
}

// Field and radio must both allow it: a stored "P" means weight whatever the radio shows, and any
// other value counts as unit only with the radio on 1.
bool TF_Faturamento_Nota_Saida_Item::PorUnidade() const
{
    return Nota.Q_Item_Saida.FieldByName("TIPO_UNIDADE_MEDIDA").AsString() != "P" && RG_Tipo_Unidade->ItemIndex() == 1;
}

void TF_Faturamento_Nota_Saida_Item::FormShow(Component* Sender)
{
    if (Frig()) {
        // 218 is the top of the lots grid, so a FRIG company sees the dialog end above it and
        // works with the weight field instead.
        Height = 218;
        DBE_Peso->Enabled = true;
        DBE_Peso->Color = clWindow;
    }
    DBE_Produto->Enabled = true;
    DBE_Produto->Color = clWindow;
    FirstTabField = DBE_Produto;
    b_produto->Enabled = true;
    // Without an event: the click writes the field.
    const auto clique = std::move(RG_Tipo_Unidade->OnClick);
    RG_Tipo_Unidade->OnClick = nullptr;
    // Anything but "U" shows as weight, so an item with no unit yet starts there; with the event
    // off, the field itself stays as it was.
    RG_Tipo_Unidade->SetItemIndex(Item().FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "U" ? 1 : 0);
    RG_Tipo_Unidade->OnClick = clique;
    TF_DetailGrid2::FormShow(Sender);
    // A new parameter value takes effect at the next opening, so the query is closed first;
    // otherwise the lots of the item shown before would remain.
    Q_Item_Lote.Close();
    Q_Item_Lote.ParamByName("id_item_saida_produto").SetValue(Item().FieldByName("ID_ITEM_SAIDA_PRODUTO").AsVariant());
    Q_Item_Lote.Open();
    Q_Item_Lote.FieldByName("PESO").DisplayFormat = ",0.000";
    // Only the controls are hidden: the row's DESCONTO still enters the total in Valor_Total.
    for (Control* c : std::initializer_list<Control*>{DBE_Desconto, Label_Desconto, Label_Percentual})
        c->Visible = false;
}

// Does nothing unless the item row is being edited, so passing through a field of a browsed row
// neither opens nor changes it.
void TF_Faturamento_Nota_Saida_Item::Valor_Total()
{
    Query& item = Item();
    if (!C_DetailGrid2::EmEdicao(&item))
        return;
    item.FieldByName("VALOR_TOTAL")
        .SetAsFloat(ValorTotal(Frig(), PorUnidade(), item.FieldByName("QUANTIDADE").AsFloat(), item.FieldByName("PESO").AsFloat(),
                               item.FieldByName("VALOR_UNITARIO").AsFloat(), item.FieldByName("DESCONTO").AsFloat()));
}

// The row must be in edit before the field is assigned, and Valor_Total would skip it otherwise.
// The unit is written before the total because PorUnidade reads the field as well as the radio.
void TF_Faturamento_Nota_Saida_Item::RG_Tipo_UnidadeClick(Component*)
{
    Query& item = Item();
    if (item.State() == DatasetState::Browse)
        item.Edit();
    item.FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString(RG_Tipo_Unidade->ItemIndex() == 1 ? "U" : "P");
    Valor_Total();
}

void TF_Faturamento_Nota_Saida_Item::b_produtoClick(Component*)
{
    F_PesquisaGlobal->Query.SQL().Clear();
    F_PesquisaGlobal->Query.SQL().Add(
        "SELECT P.DESCRICAO \"Descrição\", P.CODIGO_PRODUTO \"Código\" FROM TALVO_VEN.PRODUTO P"
        " WHERE UPPER(P.DESCRICAO) LIKE :WordSearch");
    const Query& nota = Nota.Notas().Q_Nota_Fiscal;
    // The search is narrowed to the order's products when the note has an order and the
    // calculation is not METODO_C; otherwise it covers the whole product table.
    const bool doPedido = platform::text::VarToStr(U_TALVO::LeConfiguracao("calculo_faturamento")) != "METODO_C" &&
                          !nota.FieldByName("SEQUENCIAL_PEDIDO").IsNull();
    if (doPedido)
        F_PesquisaGlobal->Query.SQL().Add("   AND P.SEQUENCIAL_PRODUTO IN (SELECT I.SEQUENCIAL_PRODUTO FROM TALVO_VEN.ITEM_PEDIDO I"
                                          " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)");
    // The parameter exists only when the condition naming it was added above, hence the same test
    // again.
    if (doPedido)
        F_PesquisaGlobal->Query.ParamByName("SEQUENCIAL_PEDIDO").SetValue(nota.FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
    // Column 2 of the SELECT is the product code, the value written to the item; column 1 is the
    // description the user searches by.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    Variant escolha;
    F_PesquisaGlobal->Open(escolha);
    if (escolha.IsNull())
        return;
    if (Item().State() == DatasetState::Browse)
        Item().Edit();
    Item().FieldByName("CODIGO_PRODUTO").SetValue(escolha);
    // Setting the field from code does not leave the edit, so its exit handler is called by hand
    // to fill the description.
    DBE_ProdutoExit(DBE_Produto);
}

void TF_Faturamento_Nota_Saida_Item::DBE_ProdutoExit(Component*)
{
    U_Faturamento_Nota_Saida::NomeiaCodigo(Item(), "DESCRICAO_PRODUTO", "TALVO_VEN.PRODUTO", "DESCRICAO",
                                           "CODIGO_PRODUTO");
}

void TF_Faturamento_Nota_Saida_Item::AdicionaLoteClick(Component*)
{
    // Moving the focus makes the edit being left run its exit handler, so a quantity just typed
    // reaches the total before the item is saved.
    if (DBGrid_Lotes->CanFocus())
        DBGrid_Lotes->SetFocus();
    // The lot refers to the item by key, so an item still being edited is saved first, then
    // reopened so the user can go on with it.
    if (C_DetailGrid2::EmEdicao(&Item())) {
        Grava();
        Item().Edit();
    }
    Q_Item_Lote.Append();
    // The key is drawn when the lot is appended, not when it is posted, so a cancelled lot leaves
    // a gap in the numbers.
    Q_Item_Lote.FieldByName("ID_ITEM_SAIDA_PRODUTO_LOTE")
        .SetAsFloat(U_TALVO::ProximaSequencia("talvo_ven.sq_item_saida_produto_lote"));
    Q_Item_Lote.FieldByName("ID_ITEM_SAIDA_PRODUTO").SetValue(Item().FieldByName("ID_ITEM_SAIDA_PRODUTO").AsVariant());
}

void TF_Faturamento_Nota_Saida_Item::ModificaLoteClick(Component*)
{
    if (DBGrid_Lotes->CanFocus())
        DBGrid_Lotes->SetFocus();
    Q_Item_Lote.Edit();
}

void TF_Faturamento_Nota_Saida_Item::ExcluiLoteClick(Component*)
{
    if (Q_Item_Lote.IsEmpty() || MessageDlg(C_DetailGrid2::kPerguntaExcluir, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    try {
        Q_Item_Lote.Delete();
        Q_Item_Lote.ApplyUpdates();
    } catch (...) {
        // If the delete is refused, the row comes back into the cached list and the error goes on
        // to the caller. CommitUpdates stands after the block, so it runs only for a delete that
        // was applied.
        Q_Item_Lote.CancelUpdates();
        throw;
    }
    Q_Item_Lote.CommitUpdates();
}

// The note's net weight takes the weighing; a changed weighing adds only what it changed by, so it
// is not counted twice. A deleted one takes nothing off.
void TF_Faturamento_Nota_Saida_Item::Q_Item_LoteBeforePost(Dataset&)
{
    const auto& peso = Q_Item_Lote.FieldByName("PESO");
    // A new lot counts from 0, a changed one from its stored weight: going from 10 to 12.5 adds
    // 2.5, so a net weight of 100 becomes 102.5.
    const double anterior = Q_Item_Lote.State() == DatasetState::Insert ? 0 : peso.OldValue().AsFloat();
    Query& nota = Nota.Notas().Q_Nota_Fiscal;
    if (nota.State() == DatasetState::Browse)
        nota.Edit();
    nota.FieldByName("PESO_LIQUIDO").SetAsFloat(nota.FieldByName("PESO_LIQUIDO").AsFloat() + peso.AsFloat() - anterior);
}

// Sends each lot to the table at once, because Verifica_Pesagens counts and sums there and not in
// the cached query. Clearing the cache afterwards keeps the same change from being sent twice.
void TF_Faturamento_Nota_Saida_Item::Q_Item_LoteAfterPost(Dataset&)
{
    Q_Item_Lote.ApplyUpdates();
    Q_Item_Lote.CommitUpdates();
}

// Posting runs both lot handlers, so the net weight and the table are up to date afterwards. Call
// it before Verifica_Pesagens, which would miss a lot still being typed.
void TF_Faturamento_Nota_Saida_Item::GravaLotePendente()
{
    if (C_DetailGrid2::EmEdicao(&Q_Item_Lote))
        Q_Item_Lote.Post();
}

// Compares the stored lots with the item's quantity and aborts on a mismatch; an item without lots
// passes unchecked.
void TF_Faturamento_Nota_Saida_Item::Verifica_Pesagens()
{
    if (DBE_Produto->Enabled && DBE_Produto->CanFocus())
        DBE_Produto->SetFocus();
    if (Q_Item_Lote.IsEmpty())
        return;
    const bool unidade = RG_Tipo_Unidade->ItemIndex() == 1;
    const Variant id = Item().FieldByName("ID_ITEM_SAIDA_PRODUTO").AsVariant();
    // By unit each lot counts as one, by weight their weights are added: lots of 4, 4.5 and 5 give
    // 3 or 13.5. NVL turns the null sum of no rows into 0.
    const Variant pesagens = U_TALVO::RetornaCampo("TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE",
                                                   unidade ? "COUNT(1)" : "NVL(SUM(PESO), 0)", "ID_ITEM_SAIDA_PRODUTO",
                                                   "", id);
    const auto divergencia = DivergenciaPesagens(unidade, pesagens.AsFloat(), Item().FieldByName("QUANTIDADE").AsFloat());
    if (!divergencia)
        return;
    MessageDlg(*divergencia, MsgDlgType::Error, mbOK);
    // The row goes back into edit so the quantity can be corrected straight away. Abort then
    // raises EAbort, which carries no message of its own, so the text is shown before it.
    if (Item().State() == DatasetState::Browse)
        Item().Edit();
    platform::db::Abort();
}

// The check runs here under any configured calculation. Its abort leaves before the base click, so
// no new item is started while the weighings disagree.
void TF_Faturamento_Nota_Saida_Item::B_NovoClick(Component* Sender)
{
    GravaLotePendente();
    Verifica_Pesagens();
    TF_DetailGrid2::B_NovoClick(Sender);
}

void TF_Faturamento_Nota_Saida_Item::FormClose(Component* Sender, CloseAction& Action)
{
    // The base decides first whether the dialog may close; if it refuses, no lot is posted and the
    // items are not reloaded.
    TF_DetailGrid2::FormClose(Sender, Action);
    if (Action == CloseAction::None)
        return;
    GravaLotePendente();
    if (platform::text::VarToStr(U_TALVO::LeConfiguracao("calculo_faturamento")) != "METODO_C") {
        try {
            Verifica_Pesagens();
        } catch (const platform::db::EAbort&) {
            // The refusal was shown: the dialog stays open for the quantity or the weighings.
            Action = CloseAction::None;
            return;
        }
    }
    // Reached only when the close goes ahead: reading the items again makes the note window show
    // the rows as stored.
    Item().Close();
    Item().Open();
}
