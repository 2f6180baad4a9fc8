/*
 * Builds the items tab of the entry invoice window and keeps the header and the tax rows in step
 * with the items. Add and modify open the item window on Q_Item_Entrada, whose events do the rest:
 * the insert fills defaults, the post writes the row and then updates header amounts and generated
 * taxes. The flag vSelecao, shared by the handlers, tells marking rows in the check column from
 * real editing. CriaAbaItens must run first, since the handlers use the controls and the item
 * window it creates. AbreItens ties the list to the current header by its key.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"

#include <tuple>
#include <utility>
#include <vector>

using namespace platform::ui;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::FloatToStr;
using platform::text::Variant;

// The events are wired before the item window exists, yet the insert and post handlers reach into
// it. The dataset must therefore see no insert or post until the last line of this method has run.
void TF_Nota_Entrada_Detalhe_Novo::CriaAbaItens()
{
    U_Nota_Entrada_Detalhe_Item_Novo::PreparaItemEntrada(Q_Item_Entrada, Upd_Item_Entrada);
    Q_Item_Entrada.AfterInsert = [this](platform::db::Dataset& d) { Q_Item_EntradaAfterInsert(d); };
    Q_Item_Entrada.AfterEdit = [this](platform::db::Dataset& d) { Q_Item_EntradaAfterEdit(d); };
    // The change handler of SELECIONADO is attached after each open rather than once, so that it
    // is in place on the field of the dataset just opened, however often AbreItens closes and
    // reopens it.
    Q_Item_Entrada.AfterOpen = [this](platform::db::Dataset& d) {
        Q_Item_EntradaAfterOpen(d);
        d.FieldByName("SELECIONADO").OnChange = [this](platform::db::Field&) {
            view_ItensEntradaSELECIONADOPropertiesEditValueChanged();
        };
    };
    Q_Item_Entrada.BeforePost = [this](platform::db::Dataset& d) { Q_Item_EntradaBeforePost(d); };
    Q_Item_Entrada.AfterPost = [this](platform::db::Dataset& d) { Q_Item_EntradaAfterPost(d); };
    Q_Item_Entrada.BeforeDelete = [this](platform::db::Dataset& d) { Q_Item_EntradaBeforeDelete(d); };
    Q_Item_Entrada.AfterDelete = [this](platform::db::Dataset& d) { Q_Item_EntradaAfterDelete(d); };
    Q_Item_Entrada.BeforeEdit = [this](platform::db::Dataset& d) { Q_Item_EntradaBeforeEdit(d); };
    Q_Item_Entrada.BeforeInsert = [this](platform::db::Dataset& d) { Q_Item_EntradaBeforeInsert(d); };
    DS_Item_Entrada.OnStateChange = [this](platform::db::DataSource&) { DS_Item_EntradaStateChange(); };
    b_add_item = new SpeedButton(this, "b_add_item", TabSheetItens);
    b_add_item->Caption = "Adiciona";
    b_add_item->Left = 4;
    b_add_item->Top = 4;
    b_add_item->Width = 80;
    b_add_item->Height = 24;
    b_modifica_item = new SpeedButton(this, "b_modifica_item", TabSheetItens);
    b_modifica_item->Caption = "Modifica";
    b_modifica_item->Left = 88;
    b_modifica_item->Top = 4;
    b_modifica_item->Width = 80;
    b_modifica_item->Height = 24;
    b_exclui_item = new SpeedButton(this, "b_exclui_item", TabSheetItens);
    b_exclui_item->Caption = "Exclui";
    b_exclui_item->Left = 172;
    b_exclui_item->Top = 4;
    b_exclui_item->Width = 80;
    b_exclui_item->Height = 24;
    // The tuples carry the addresses of the member pointers, so the loop stores each new button in
    // its own member. The click handlers below dereference those members and must come after the
    // loop.
    for (auto [botao, nome, legenda, esquerda] : {std::tuple{&b_MarcarTodos, "b_MarcarTodos", "Selecionar Todos", 268},
                                                  std::tuple{&b_DesmarcarTodos, "b_DesmarcarTodos", "Desmarcar Todos", 390}}) {
        *botao = new Button(this, nome, TabSheetItens);
        (*botao)->Caption = legenda;
        (*botao)->Left = esquerda;
        (*botao)->Top = 4;
        (*botao)->Width = 115;
        (*botao)->Height = 24;
    }
    b_MarcarTodos->OnClick = [this](Component* s) { b_MarcarTodosClick(s); };
    b_DesmarcarTodos->OnClick = [this](Component* s) { b_DesmarcarTodosClick(s); };
    GroupBoxPesquisa = new GroupBox(this, "GroupBoxPesquisa", TabSheetItens);
    GroupBoxPesquisa->Caption = " Pesquisa ";
    U_Nota_Entrada_Detalhe_Item_Novo::Posiciona(GroupBoxPesquisa, 512, 0, 470, 30);
    cbCampoPesq = new ComboBox(this, "cbCampoPesq", GroupBoxPesquisa);
    cbCampoPesq->Style = ComboStyle::DropDownList;
    // The order matters: edtPesqChange takes index 0 as the search by code and every other index
    // as the search by name.
    cbCampoPesq->Items = {"Código", "Descrição"};
    cbCampoPesq->SetItemIndex(0);
    U_Nota_Entrada_Detalhe_Item_Novo::Posiciona(cbCampoPesq, 8, 6, 100, 20);
    edtPesq = new Edit(this, "edtPesq", GroupBoxPesquisa);
    U_Nota_Entrada_Detalhe_Item_Novo::Posiciona(edtPesq, 116, 6, 340, 20);
    cbCampoPesq->OnChange = [this](Component* s) { cbCampoPesqClick(s); };
    cbCampoPesq->OnKeyPress = [this](Component* s, char& Key) { cbCampoPesqKeyPress(s, Key); };
    edtPesq->OnChange = [this](Component* s) { edtPesqChange(s); };
    view_ItensEntrada = new DBGrid(this, "view_ItensEntrada", TabSheetItens);
    view_ItensEntrada->SetDataSource(&DS_Item_Entrada);
    view_ItensEntrada->Columns = {{"SELECIONADO", "", 24},
                             {"MATERIAL", "Material", 260},
                             {"ALMOXARIFADO", "Almoxarifado", 140},
                             {"QUANTIDADE_CONVERSAO", "Qtde. Compra", 80},
                             {"CODIGO_UNIDADE_MEDIDA", "Unidade", 50},
                             {"VALOR_UNITARIO_ITEM", "Valor Unitário", 90},
                             {"VALOR_MERCADORIA", "Valor Total", 90},
                             {"CODIGO_NATUREZA_OPERACAO", "CFOP", 50},
                             {"VALOR_UNITARIO", "Custo Médio Unitário", 100},
                             {"NOTA_REMESSA", "Nota Remessa", 90}};
    view_ItensEntrada->Left = 4;
    view_ItensEntrada->Top = 32;
    view_ItensEntrada->Width = 980;
    view_ItensEntrada->Height = 220;
    b_add_item->OnClick = [this](Component* s) { b_add_itemClick(s); };
    b_modifica_item->OnClick = [this](Component* s) { b_modifica_itemClick(s); };
    b_exclui_item->OnClick = [this](Component* s) { b_exclui_itemClick(s); };
    view_ItensEntrada->OnDblClick = [this](Component* s) { view_ItensEntradaDblClick(s); };
    PopupMenu4 = new PopupMenu(this, "PopupMenu4");
    // Pairs each menu entry with a member function pointer, so that one loop can create and wire
    // all three.
    const struct {
        const char* nome;
        const char* legenda;
        const char* atalho;
        void (TF_Nota_Entrada_Detalhe_Novo::*clique)(Component*);
    } itensMenu[] = {{"Adiciona3", "Adiciona", "Ins", &TF_Nota_Entrada_Detalhe_Novo::Adiciona3Click},
                     {"Modifica3", "Modifica", "Enter", &TF_Nota_Entrada_Detalhe_Novo::Modifica3Click},
                     {"Exclui3", "Exclui", "Ctrl+Del", &TF_Nota_Entrada_Detalhe_Novo::Exclui3Click}};
    // The handler pointer is copied into the lambda. The table is local to this method, and a
    // captured reference to its row would dangle by the time the menu is used.
    for (const auto& item : itensMenu)
        C_DetailGrid2::CriaItemMenu(*this, *PopupMenu4, item.nome, item.legenda, item.atalho)->OnClick =
            [this, clique = item.clique](Component* s) { (this->*clique)(s); };
    view_ItensEntrada->Popup = PopupMenu4;
    // These texts follow the current item through the data source but stay hidden when created.
    for (auto [texto, nome, coluna] : {std::tuple{&DBTextBaseCreditoItem, "DBTextBaseCreditoItem", "DESCRICAO_BASE_CREDITO"},
                                       std::tuple{&DBTextTipoCreditoItem, "DBTextTipoCreditoItem", "DESCRICAO_TIPO_CREDITO"}}) {
        *texto = new DBText(this, nome, TabSheetItens);
        (*texto)->SetDataSource(&DS_Item_Entrada);
        (*texto)->SetDataField(coluna);
        (*texto)->Visible = false;
    }
    // Created last and given this window, as its handlers and those above work on each other's
    // fields.
    F_Nota_Entrada_Detalhe_Item_Novo = Create<TF_Nota_Entrada_Detalhe_Item_Novo>(this, *this);
}

void TF_Nota_Entrada_Detalhe_Novo::b_MarcarTodosClick(Component*) { MarcaItens(1); }

void TF_Nota_Entrada_Detalhe_Novo::b_DesmarcarTodosClick(Component*) { MarcaItens(0); }

// Goes through the button's handler, which itself refuses when the button is disabled or the list
// is empty.
void TF_Nota_Entrada_Detalhe_Novo::view_ItensEntradaDblClick(Component*) { b_modifica_itemClick(b_modifica_item); }

// The grid's menu does what its enabled button does.
void TF_Nota_Entrada_Detalhe_Novo::Adiciona3Click(Component*)
{
    if (b_add_item->Enabled)
        b_add_itemClick(b_add_item);
}

void TF_Nota_Entrada_Detalhe_Novo::Modifica3Click(Component*)
{
    if (b_modifica_item->Enabled)
        b_modifica_itemClick(b_modifica_item);
}

void TF_Nota_Entrada_Detalhe_Novo::Exclui3Click(Component*)
{
    if (b_exclui_item->Enabled)
        b_exclui_itemClick(b_exclui_item);
}

// The search field is chosen from the list, never typed.
void TF_Nota_Entrada_Detalhe_Novo::cbCampoPesqKeyPress(Component*, char& Key) { Key = 0; }

// An edit counts as real until the check column changes. For a mark the sequence is: edit sets the
// flag false, the change of SELECIONADO sets it true, and the post then finds it true and skips
// its work.
void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaBeforeEdit(platform::db::Dataset&) { vSelecao = false; }

void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaBeforeInsert(platform::db::Dataset&) { vSelecao = false; }

void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaAfterScroll(platform::db::Dataset&)
{
    // While marks are being changed the cursor may pass over many rows, and refreshing the
    // supplier code and the order history for each of them is left out.
    if (vSelecao)
        return;
    MostraCodigoFabricante();
    Financeiro->Ordens->AtualizaHistorico();
}

// A click in the check column: the marks are being changed.
void TF_Nota_Entrada_Detalhe_Novo::view_ItensEntradaSELECIONADOPropertiesEditValueChanged() { vSelecao = true; }

// The check column takes no clicks while the row is being edited or inserted.
void TF_Nota_Entrada_Detalhe_Novo::DS_Item_EntradaStateChange()
{
    // Runs on each state change, so the column becomes writable again by itself once the row is
    // posted or cancelled.
    const DatasetState estado = Q_Item_Entrada.State();
    for (auto& coluna : view_ItensEntrada->Columns)
        if (coluna.FieldName == "SELECIONADO")
            coluna.ReadOnly = estado == DatasetState::Edit || estado == DatasetState::Insert;
}

// The item window's untied supplier-code edit shows the current row's.
void TF_Nota_Entrada_Detalhe_Novo::MostraCodigoFabricante()
{
    // With no current row the edit keeps the text it had.
    if (!Q_Item_Entrada.Active() || Q_Item_Entrada.IsEmpty())
        return;
    F_Nota_Entrada_Detalhe_Item_Novo->Edit1->SetText(Q_Item_Entrada.FieldByName("CODIGO_MATERIAL_FORNECEDOR").AsString());
}

// The key is bound between close and open, so the list holds the items of the header that is
// current at this moment. Call it again whenever the header row changes or items were written
// elsewhere. The reopening also runs Q_Item_EntradaAfterOpen.
void TF_Nota_Entrada_Detalhe_Novo::AbreItens()
{
    Q_Item_Entrada.Close();
    Q_Item_Entrada.ParamByName("sequencial_nota_entrada")
        .SetValue(MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    Q_Item_Entrada.Open();
}

namespace {

// Whether a tax situation of the item calls for its cost: none found, taxed (type 1), or as the extra rule says.
bool TributacaoPedeCusto(const std::string& Tabela, const std::string& Chave, const std::string& Extra,
                         const Variant& Situacao)
{
    const Variant pede = U_TALVO::PrimeiroValor(
        {"SELECT CASE WHEN NVL(CODIGO_TIPO_TRIBUTACAO, 0) = 1" + Extra + " THEN 1 ELSE 0 END",
         "  FROM " + Tabela + " WHERE " + Chave + " = :SITUACAO"},
        {{"SITUACAO", Situacao}});
    // A null result means that no row matched, which also happens when the item has no situation,
    // as a comparison with null matches nothing. Such an item counts as needing its cost.
    return pede.IsNull() || pede.AsInteger() == 1;
}

// One of the three taxes is enough, and the later ones are not queried once one says yes. The
// answer is no only when all three situations are found and none qualifies. For example, a PIS
// situation of type 1 with TRIBUTADO_ALIQUOTA_ZERO = 1 gives 0, while an ICMS situation of type 2
// with SUBSTITUICAO_TRIBUTARIA = 1 gives 1.
bool ItemPedeCusto(const platform::db::Dataset& Item)
{
    return TributacaoPedeCusto("TALVO_FIS.SITUACAO_TRIBUTARIA_IPI", "CODIGO_SITUACAO_IPI", "",
                               Item.FieldByName("SITUACAO_TRIBUTARIA_IPI").AsVariant()) ||
           TributacaoPedeCusto("TALVO_FIS.SITUACAO_TRIBUTARIA", "CODIGO_SITUACAO_TRIBUTARIA",
                               " OR NVL(SUBSTITUICAO_TRIBUTARIA, 0) = 1",
                               Item.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsVariant()) ||
           TributacaoPedeCusto("TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS", "CODIGO_SITUACAO_PIS_COFINS",
                               " AND NVL(TRIBUTADO_ALIQUOTA_ZERO, 0) <> 1",
                               Item.FieldByName("SITUACAO_TRIBUTARIA_PIS").AsVariant());
}

}

// The first item decides; an invoice without items takes the refresh, which has nothing to post. Each row is
// found again by its key, as its post writes it and may reopen the list.
void TF_Nota_Entrada_Detalhe_Novo::atualizaDadosCustoMedioUnitario()
{
    AbreItens();
    // Only the row the open leaves current is tested; the other items are recalculated or skipped
    // along with it.
    if (!Q_Item_Entrada.IsEmpty() && !ItemPedeCusto(Q_Item_Entrada))
        return;
    AbreItens();
    solicita_boletim_ocorrencia = 0;
    RecalculaCustoDosItens([](TF_Nota_Entrada_Detalhe_Item_Novo& Item) { Item.Valor_Unitario(); });
}

// Runs Custo on each item inside its own edit and post. Since each post goes through
// Q_Item_EntradaAfterPost, a priced item is written and the header and tax rows are refreshed once
// per item, not once at the end.
void TF_Nota_Entrada_Detalhe_Novo::RecalculaCustoDosItens(
    const std::function<void(TF_Nota_Entrada_Detalhe_Item_Novo&)>& Custo)
{
    // The keys are gathered before anything is posted, so the walk does not depend on a cursor
    // that the posts can move. Items added during the loop are not visited.
    std::vector<Variant> chaves;
    for (Q_Item_Entrada.First(); !Q_Item_Entrada.Eof(); Q_Item_Entrada.Next())
        chaves.push_back(Q_Item_Entrada.FieldByName("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
    for (const Variant& chave : chaves) {
        // A key that is no longer in the list is passed over, and the remaining items still get
        // their cost.
        if (!Q_Item_Entrada.Locate("SEQUENCIAL_ITEM_ENTRADA", chave))
            continue;
        // Both windows are pointed at their datasets before Custo runs: the item window at the
        // item list, this one at the invoice list. It is done again in each turn, so it holds
        // whatever the previous post did.
        F_Nota_Entrada_Detalhe_Item_Novo->MainTable = &Q_Item_Entrada;
        MainTable = &Lista_.Q_Nota_Entrada;
        // The edit also clears vSelecao through the BeforeEdit event; without that, a flag left
        // over from marking would make the post skip its work.
        Q_Item_Entrada.Edit();
        Custo(*F_Nota_Entrada_Detalhe_Item_Novo);
        Q_Item_Entrada.Post();
    }
}

// The invoice is stored first, so that the new item's invoice key exists.
void TF_Nota_Entrada_Detalhe_Novo::b_add_itemClick(Component*)
{
    if (!b_add_item->Enabled)
        return;
    // The header may already be in edit or insert when the button is pressed; only a header at
    // rest is put into edit before it is stored.
    if (!EmEdicao())
        MainTable->Edit();
    Grava();
    // The header goes back into edit before the item window opens, and the list is read again with
    // the key just stored, which Q_Item_EntradaAfterInsert then copies into the new item.
    MainTable->Edit();
    AbreItens();
    F_Nota_Entrada_Detalhe_Item_Novo->NovoRegistro(Q_Item_Entrada);
    habilitaDesabilitaCampos();
    // Shows the list as the database has it after the item window returns, whether or not an item
    // was kept.
    AbreItens();
}

void TF_Nota_Entrada_Detalhe_Novo::b_modifica_itemClick(Component*)
{
    if (!b_modifica_item->Enabled || Q_Item_Entrada.IsEmpty())
        return;
    NotaAbertaPelaImportacao = false;
    // The material of an existing item cannot be exchanged. The lock sits on the field itself, so
    // it holds for whatever control or code writes to it until AlteraRegistro returns.
    Q_Item_Entrada.FieldByName("CODIGO_MATERIAL").ReadOnly = true;
    try {
        F_Nota_Entrada_Detalhe_Item_Novo->AlteraRegistro(Q_Item_Entrada);
    } catch (...) {
        // The lock is lifted on the error path as well; left on, it would still bar the material
        // after the failed change.
        Q_Item_Entrada.FieldByName("CODIGO_MATERIAL").ReadOnly = false;
        throw;
    }
    Q_Item_Entrada.FieldByName("CODIGO_MATERIAL").ReadOnly = false;
    AbreItens();
}

void TF_Nota_Entrada_Detalhe_Novo::cbCampoPesqClick(Component*)
{
    // Switching the search field starts a new search. Should the clearing trigger edtPesqChange,
    // that handler leaves at once on the empty text.
    edtPesq->SetText("");
    // The focus moves only when the edit can take it and the window is showing, as the choice can
    // also change while the window is hidden.
    if (edtPesq->CanFocus() && Visible)
        edtPesq->SetFocus();
}

// By code, a text that is not a number empties the search; by name, the first letters in any case.
void TF_Nota_Entrada_Detalhe_Novo::edtPesqChange(Component*)
{
    const std::string texto = edtPesq->Text();
    // An emptied search leaves the current row where it is.
    if (texto.empty())
        return;
    const Variant nota = MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant();
    const platform::db::LocateOptions opcoes{true, true};
    if (cbCampoPesq->ItemIndex() == 0) {
        double codigo = 0;
        // The whole text is cleared, not just the last key: typing "12a" leaves an empty box, and
        // the row found for "12" stays current.
        if (!platform::text::TryStrToFloat(texto, codigo)) {
            edtPesq->SetText("");
            return;
        }
        // The code is searched as a number, so "007" looks for material 7.
        Q_Item_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA;CODIGO_MATERIAL", {nota, Variant(codigo)}, opcoes);
        return;
    }
    Q_Item_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA;NOME_MATERIAL", {nota, Variant(texto)}, opcoes);
}

// The order of the steps is part of the rule. General defaults come first, the values inherited
// from the last item go over them, and the fixed tax situations go over both, so a later step wins
// where two write the same field.
void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaAfterInsert(platform::db::Dataset& Q)
{
    const Variant nota = MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant();
    // The key is drawn from the sequence as soon as the insert begins, so the item has its
    // identity before it is posted. A cancelled insert leaves a gap in the numbers.
    Q.FieldByName("SEQUENCIAL_ITEM_ENTRADA").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_MAT.SQ_ITEM_ENTRADA"));
    Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(nota);
    // Numbers the item within its invoice from the stored rows: the first gets 1, and after items
    // 1, 2 and 5 the next gets 6, so gaps are not filled. Removing the highest item frees its
    // number.
    Q.FieldByName("SEQUENCIAL_MATERIAL")
        .SetValue(U_TALVO::PrimeiroValor({"SELECT NVL(MAX(SEQUENCIAL_MATERIAL), 0) + 1 FROM TALVO_MAT.ITEM_ENTRADA",
                                          " WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"},
                                         {{"NOTA", nota}}));
    Q.FieldByName("CODIGO_EMPRESA").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").AsVariant());
    Q.FieldByName("UTILIZACAO").SetAsString("C");
    PadroesItemNovo(Q);
    HerdaUltimoItem(Q);
    SituacoesItemNovo(Q);
    HabilitaMaterialItemNovo();
}

namespace {

// What a new item starts with at zero.
constexpr const char* kZeradosItemNovo[] = {
    "VALOR_UNITARIO_ITEM", "PERCENTUAL_DESCONTO_ITEM", "VALOR_DESCONTO_ITEM", "VALOR_MERCADORIA",
    "APLICACAO_DIRETA", "VALOR_BASE_DEPRECIACAO_BEM", "VIDA_UTIL_BEM", "TAXA_DEPRECIACAO_BEM",
    "VALOR_DEPRECIACAO_ACUMULADA", "VALOR_BASE_CIAP_BEM", "VALOR_ORIGINAL_CIAP_BEM", "GERAR_CIAP_BEM",
    "CREDITA_ICMS_ST", "BASE_CALCULO_ICMS_ST", "ALIQUOTA_ICMS_ST", "ALIQUOTA_REDUCAO_ICMS_ST", "VALOR_ICMS_ST",
    "DESPESAS_ACESSORIAS", "TRIBUTACAO_ALTERADA_MANUAL", "ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS",
    "CREDITO_PRESUMIDO_PIS_COFINS", "VALOR_PIS_NFE", "VALOR_COFINS_NFE", "BASE_CALCULO_PIS", "BASE_CALCULO_COFINS",
    "VALOR_ISS", "ALIQUOTA_ISS", "BASE_CALCULO_ISS", "BASE_CALCULO_IMPORTACAO", "VALOR_IMPOSTO_IMPORTACAO",
    "DESPESAS_ADUANEIRAS", "IOF", "DESTACA_IPI_BASE_CALCULO_ICMS", "DESCONTO_NOTA", "VALOR_ICMS_ST_RETIDO",
    "IMPRIME_OBS_LIVROS", "IMPORT_VALOR_ADICIONAL_RENOV", "NAO_CONSIDERA_DESCONTO", "LIBERADO_VALOR_ICMS_NFE1",
    "LIBERADO_VALOR_IPI_NFE1", "LIBERADO_VALOR_PIS_NFE1", "LIBERADO_VALOR_COFINS_NFE1", "LIBERADO_VALOR_ISS1",
    "LIBERA_RETENCAO_PRINCIPAL", "LIBERA_RETENCAO_ADICIONAL", "BASE_DIFERENCIAL_ALIQUOTA",
    "LIBERA_BASE_DIF_ALIQUOTA", "ICMS_DIFERIDO", "ALIQUOTA_DESONERACAO", "VALOR_DESONERACAO",
    "LIBERA_VALOR_DESONERACAO1", "VALOR_ICMS_DESTACADO_NFE", "ALIQUOTA_ESTADO_ORIGEM", "VALOR_DIFERENCIAL_ALIQUOTA",
    "PREV_POSSUI_CONTRIBUICAO", "CREDITA_PIS", "CREDITA_COFINS"};

// A missing setting counts as no; the answer is yes only for the value 5860.
bool PaisEmpresaIva()
{
    const Variant pais = U_TALVO::LeConfiguracao("CODIGO_PAIS_EMPRESA");
    return !pais.IsNull() && pais.AsFloat() == 5860;
}

}

// The category's credits (ICMS credited, IPI not, without a category row), the zeroed amounts and the flags
// that start at 1.
void TF_Nota_Entrada_Detalhe_Novo::PadroesItemNovo(platform::db::Dataset& Q)
{
    // The category is read once for all the defaults below. An invoice without a category and one
    // whose category row does not exist both give an empty result and are treated alike.
    Query cat(nullptr, "", "Data_Base");
    cat.SQL().AddStrings({"SELECT CREDITA_ICMS, CREDITA_IPI, CREDITA_DIFERENCIAL_ALIQUOTA, NVL(IMPORTACAO, 0) IMPORTACAO",
                          "  FROM TALVO_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"});
    cat.ParamByName("CATEGORIA").SetValue(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    cat.Open();
    const bool semCategoria = cat.IsEmpty();
    Q.FieldByName("CREDITA_ICMS").SetValue(semCategoria ? Variant(1) : cat.FieldByName("CREDITA_ICMS").AsVariant());
    Q.FieldByName("CREDITA_IPI").SetValue(semCategoria ? Variant(0) : cat.FieldByName("CREDITA_IPI").AsVariant());
    // Each name in the list must be a field of the item query, since it is asked for by name. The
    // zeros are written before the category's own values further down, which a field added to both
    // places would need.
    for (const char* zero : kZeradosItemNovo)
        Q.FieldByName(zero).SetAsFloat(0);
    for (const char* um : {"CALCULAR_DEPRECIACAO", "TPVIA_TRANSPORTE_INTERMEDIARIO", "IMPORT_TIPO_INTERMEDIADOR"})
        Q.FieldByName(um).SetAsFloat(1);
    // Without a category row this field gets no default here, unlike the ICMS and IPI credits
    // above, which have a fallback.
    if (!semCategoria)
        Q.FieldByName("CREDITA_DIFERENCIAL_ALIQUOTA").SetValue(cat.FieldByName("CREDITA_DIFERENCIAL_ALIQUOTA").AsVariant());
    // Covers invoices whose country is not 55 when the company is outside country 5860. The
    // company inside it gets the same "003" from SituacoesItemNovo.
    if (MainTable->FieldByName("CODIGO_PAIS").AsFloat() != 55 && !PaisEmpresaIva())
        Q.FieldByName("SITUACAO_TRIBUTARIA_IPI").SetAsString("003");
    if (!semCategoria && cat.FieldByName("IMPORTACAO").AsInteger() == 1)
        Q.FieldByName("TIPO_DI").SetAsFloat(0);
}

// The invoice's last stored item lends its CFOP (through the item window's CFOP exit) and its ICMS situation.
void TF_Nota_Entrada_Detalhe_Novo::HerdaUltimoItem(platform::db::Dataset& Q)
{
    // The last item is the stored one with the highest key. The query goes to the table and not to
    // the open list, where the new row already is, so the new item does not find itself.
    Query ultimo(nullptr, "", "Data_Base");
    ultimo.SQL().AddStrings({"SELECT CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA FROM TALVO_MAT.ITEM_ENTRADA",
                             " WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA AND SEQUENCIAL_ITEM_ENTRADA = (",
                             "   SELECT MAX(SEQUENCIAL_ITEM_ENTRADA) FROM TALVO_MAT.ITEM_ENTRADA",
                             "    WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA)"});
    ultimo.ParamByName("NOTA").SetValue(MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    ultimo.Open();
    // The first item of an invoice has nothing to inherit and keeps the defaults.
    if (ultimo.IsEmpty())
        return;
    if (const Variant cfop = ultimo.FieldByName("CODIGO_NATUREZA_OPERACAO").AsVariant(); !cfop.IsNull()) {
        // The CFOP is in the field before the exit handler is called, as if it had been typed and
        // left, so that what depends on it is worked out the same way.
        Q.FieldByName("CODIGO_NATUREZA_OPERACAO").SetValue(cfop);
        F_Nota_Entrada_Detalhe_Item_Novo->DBEdit18Exit(nullptr);
    }
    // Set after the CFOP exit on purpose: the last item's ICMS situation then stands over any the
    // exit may have filled in. A null is not copied, so it does not erase one.
    if (const Variant situacao = ultimo.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsVariant(); !situacao.IsNull())
        Q.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetValue(situacao);
}

// Comes after the inheritance, so these values replace whatever the CFOP exit wrote to the same
// fields. With PadroesItemNovo, the IPI situation gets "003" except when the invoice's country is
// 55 and the company is not in country 5860.
void TF_Nota_Entrada_Detalhe_Novo::SituacoesItemNovo(platform::db::Dataset& Q)
{
    for (const char* situacao : {"SITUACAO_TRIBUTARIA_PIS", "SITUACAO_TRIBUTARIA_COFINS"})
        Q.FieldByName(situacao).SetAsString("70");
    if (PaisEmpresaIva())
        Q.FieldByName("SITUACAO_TRIBUTARIA_IPI").SetAsString("003");
}

// Undoes the two locks on the material: the read-only field set while an item is modified, and the
// read-only edit and disabled button that HabilitaCodigoMaterialItem leaves after a post. Without
// it a second new item could not receive its material.
void TF_Nota_Entrada_Detalhe_Novo::HabilitaMaterialItemNovo()
{
    Q_Item_Entrada.FieldByName("CODIGO_MATERIAL").ReadOnly = false;
    TF_Nota_Entrada_Detalhe_Item_Novo& item = *F_Nota_Entrada_Detalhe_Item_Novo;
    item.DBEdit1->ReadOnly = false;
    item.DBEdit1->Enabled = true;
    item.DBEdit1->Color = clWindow;
    for (Control* c : std::initializer_list<Control*>{item.b_fornecedor, item.DBEdit11, item.b_almoxarifado})
        c->Enabled = true;
    // The intermediary is asked only for an import on another's account or by order (the second or third choice).
    const int intermediador = item.rgTipoIntermediador->ItemIndex();
    for (Control* c : std::initializer_list<Control*>{item.lblIntermediador, item.DBIntermediador, item.b_Intermediador,
                                                      item.DBTextIntermediador})
        c->Visible = intermediador == 1 || intermediador == 2;
}

// A foreign invoice's item without an IPI situation takes "003" when it is changed.
void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaAfterEdit(platform::db::Dataset& Q)
{
    // Only an empty situation is filled, so one chosen by the user survives later edits, whereas
    // the insert writes its default without looking.
    if (MainTable->FieldByName("CODIGO_PAIS").AsFloat() != 55 && !PaisEmpresaIva() &&
        Q.FieldByName("SITUACAO_TRIBUTARIA_IPI").AsString().empty())
        Q.FieldByName("SITUACAO_TRIBUTARIA_IPI").SetAsString("003");
}

namespace {

// How the item amounts show: money, rates, quantities and unit costs.
const std::pair<const char*, std::vector<const char*>> kFormatosItem[] = {
    {"###,###,##0.00",
     {"VALOR_TOTAL", "VALOR_IPI", "VALOR_MERCADORIA", "ICMS", "IPI", "VALOR_DESCONTO", "VALOR_ACRESCIMO",
      "DESCONTO_NOTA", "VALOR_FRETE", "DESPESAS_ACESSORIAS", "BASE_CALCULO_ICMS", "VALOR_ICMS_NFE",
      "BASE_CALCULO_ICMS_ST", "VALOR_ICMS_ST", "BASE_CALCULO_ICMS_ST_RETIDO", "VALOR_ICMS_ST_RETIDO",
      "BASE_CALCULO_IPI", "VALOR_IPI_NFE", "BASE_CALCULO_PIS", "BASE_CALCULO_COFINS", "VALOR_PIS_NFE",
      "VALOR_COFINS_NFE", "BASE_CALCULO_ISS", "VALOR_ISS", "BASE_CALCULO_IMPORTACAO", "VALOR_IMPOSTO_IMPORTACAO",
      "BASE_DIFERENCIAL_ALIQUOTA", "VALOR_DIFERENCIAL_ALIQUOTA", "VALOR_DESONERACAO"}},
    {"#0.00",
     {"ALIQUOTA_ICMS_ST", "DIFERENCIAL_ALIQUOTA", "CREDITO_PRESUMIDO_PIS_COFINS", "ALIQUOTA_ICMS_INTERNO",
      "ALIQUOTA_ISS", "ALIQUOTA_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO", "IMPRIME_OBS_ALIQUOTA_ICMS",
      "IMPRIME_OBS_ALIQUOTA_REDUCAO", "ALIQUOTA_DESONERACAO", "ALIQUOTA_ESTADO_ORIGEM"}},
    {"#0.0000", {"ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS"}},
    {",0.0000", {"QUANTIDADE_UND", "ICMS_DIFERIDO"}},
    {"###,###,##0.0000", {"QUANTIDADE_CONVERSAO", "REDUCAO_ICMS", "ALIQUOTA_REDUCAO_ICMS_ST"}},
    {"###,##0.0000000", {"VALOR_UNITARIO"}},
    {",0.0000000", {"VALOR_UNITARIO_ITEM"}},
    {"###,##0.000000", {"CUSTO_MEDIO"}},
    {",0.00", {"PERCENTUAL_DESCONTO_ITEM", "VALOR_DESCONTO_ITEM", "TAXA_DEPRECIACAO_BEM", "VALOR_ORIGINAL_CIAP_BEM"}},
    {",0.000", {"VALOR_BASE_CIAP_BEM"}},
};

}

// Reapplied at each open, for the same reason as the change handler of the check column. The
// formats affect only what is shown; the stored amounts keep their decimals. A field removed from
// the item query must also leave the table of formats.
void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaAfterOpen(platform::db::Dataset& Q)
{
    for (const auto& [formato, campos] : kFormatosItem)
        for (const char* campo : campos)
            Q.FieldByName(campo).DisplayFormat = formato;
}

// Compares the mark with its value before the change: 0 to 1 or 1 to 0 is a marking post, 1 to 1
// is not. A null on either side, as the old value of a new row, makes it a real post. It has to be
// asked before CommitUpdates settles the row.
bool TF_Nota_Entrada_Detalhe_Novo::SoSelecao(platform::db::Dataset& Q)
{
    const platform::db::Field& selecionado = Q.FieldByName("SELECIONADO");
    const Variant antigo = selecionado.OldValue();
    return !selecionado.IsNull() && !antigo.IsNull() && selecionado.AsFloat() != antigo.AsFloat();
}

// A real post of a priced item is written, the header follows its items and the generated tax rows are rebuilt;
// the posts of the marking skip it like the rules.
void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaAfterPost(platform::db::Dataset& Q)
{
    // An item without a material, or with a unit price or goods value of zero or less, is also
    // left out: this handler then neither writes it nor touches the header and the taxes.
    if (SoSelecao(Q) || vSelecao || Q.FieldByName("CODIGO_MATERIAL").IsNull() ||
        Q.FieldByName("VALOR_UNITARIO_ITEM").AsFloat() <= 0 || Q.FieldByName("VALOR_MERCADORIA").AsFloat() <= 0)
        return;
    // Comes first so that whatever below reads the items from the database, such as the tax
    // package, finds this row already committed.
    EscreveItem();
    // The item windows read the items again when they close.
    AcertaRateioItens();
    // The discounts go before the totals, which are then taken with the header discount up to
    // date.
    DescontosDosItens();
    AtualizaValorNota();
    Valor_Total();
    HabilitaCodigoMaterialItem();
    HabilitaDataEntrada();
    GeraTributacaoItens(MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant(), true);
    F_Nota_Entrada_Detalhe_Item_Novo->Patrimonio->AbreSeriePlaca();
    // Repeated because the first call ran before the generated tax rows were replaced.
    AtualizaValorNota();
}

// The row is final before the header is saved, so that a refused header leaves no item the log forgot.
void TF_Nota_Entrada_Detalhe_Novo::EscreveItem()
{
    platform::db::Transaction escrita(Q_Item_Entrada.GetDatabase());
    Q_Item_Entrada.ApplyUpdates();
    escrita.Commit();
    // Clears the pending changes only after the commit. If applying or committing fails, this line
    // is not reached and the change stays pending in the dataset instead of being taken as stored.
    Q_Item_Entrada.CommitUpdates();
}

// While the items carry the discounts, the header's discount is the sum of the stored item discounts.
void TF_Nota_Entrada_Detalhe_Novo::DescontosDosItens()
{
    // The disabled header discount edit is the sign that the items carry the discounts; enabling
    // it elsewhere therefore also turns this update off.
    if (!DBEdit8->Enabled)
        F_Nota_Entrada_Detalhe_Item_Novo->configurarCampoDesconto("S", 0, 0);
}

void TF_Nota_Entrada_Detalhe_Novo::HabilitaCodigoMaterialItem()
{
    const Variant grade = U_TALVO::LeConfiguracao("compra_grade");
    // The material stays open after a post only when the setting is 1; a missing setting locks it.
    // The next insert unlocks it again.
    const bool grava = !grade.IsNull() && grade.AsFloat() == 1;
    F_Nota_Entrada_Detalhe_Item_Novo->DBEdit1->ReadOnly = !grava;
    F_Nota_Entrada_Detalhe_Item_Novo->b_fornecedor->Enabled = grava;
}

void TF_Nota_Entrada_Detalhe_Novo::HabilitaDataEntrada()
{
    const Variant custo = U_TALVO::LeConfiguracao("Data_Sistema_Custo_NE");
    const platform::db::Field& entrada = MainTable->FieldByName("DATA_ENTRADA");
    // The entry date can be changed unless it lies before the cost system's date. With a cost date
    // of 10 March, an entry of 10 March leaves the edit enabled and one of 9 March disables it. If
    // either date is missing, it stays enabled.
    DBDateEdit1->Enabled = custo.IsNull() || entrada.IsNull() || custo.AsDateTime() <= entrada.AsDateTime();
}

// The deletion and the new generation share one commit at the end, so a failing package call does
// not commit an invoice stripped of its tax rows. With ExcluiGeradas false, the package runs over
// the rows that are there.
void TF_Nota_Entrada_Detalhe_Novo::GeraTributacaoItens(const Variant& Nota, bool ExcluiGeradas)
{
    platform::db::Transaction transacao(Q_Item_Entrada.GetDatabase());
    if (ExcluiGeradas) {
        Query exclui(nullptr, "", "Data_Base");
        // Rows with no origin count as generated and go too; rows of any other origin are kept.
        exclui.SQL().Add("DELETE FROM TALVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA AND NVL(ORIGEM, 'A') = 'A'");
        exclui.ParamByName("NOTA").SetValue(Nota);
        exclui.ExecSQL();
    }
    Query gera(nullptr, "", "Data_Base");
    gera.SQL().Add("BEGIN TALVO_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM(:NOTA); END;");
    gera.ParamByName("NOTA").SetValue(Nota);
    gera.ExecSQL();
    transacao.Commit();
}

bool TF_Nota_Entrada_Detalhe_Novo::existemItensCompostos()
{
    // Counts stored items whose product has the flag at 1, or at 0 or null with at least one
    // composition row. A flag with another value does not count, and a material without a product
    // drops out in the join.
    return U_TALVO::PrimeiroValor(
               {"SELECT COUNT(*) FROM TALVO_MAT.ITEM_ENTRADA I",
                "  JOIN TALVO_VEN.PRODUTO P ON P.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
                " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                "   AND (P.ROMANEIO_COMPOSICAO = 1",
                "        OR (NVL(P.ROMANEIO_COMPOSICAO, 0) = 0",
                "            AND EXISTS (SELECT 1 FROM TALVO_VEN.COMPOSICAO C WHERE C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)))"},
               {{"SEQUENCIAL_NOTA_ENTRADA", MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()}})
               .AsInteger() > 0;
}

// Returns the warehouse name, or an empty text when it is refused. The user has already been told
// the reason by then, so a caller only needs to stop and not warn again.
std::string TF_Nota_Entrada_Detalhe_Novo::ValidaAlmoxarifado(double CodigoMaterial, double CodigoEmpresa,
                                                             double CodigoAlmoxarifado)
{
    Query q(nullptr, "Q_ValidaAlmoxarifado", "Data_Base");
    q.SQL().AddStrings({"SELECT A.NOME, E.ATIVO FROM TALVO_MAT.V_ALMOXARIFADO A, TALVO_MAT.ESTOQUE E",
                        " WHERE A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA",
                        "   AND E.CODIGO_MATERIAL = :CODIGO_MATERIAL AND A.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO"});
    q.ParamByName("CODIGO_EMPRESA").SetAsFloat(CodigoEmpresa);
    q.ParamByName("CODIGO_MATERIAL").SetAsFloat(CodigoMaterial);
    q.ParamByName("CODIGO_ALMOXARIFADO").SetAsFloat(CodigoAlmoxarifado);
    q.Open();
    // The query joins the company's warehouse with the material's stock, so an empty result does
    // not tell which of the two failed; the message therefore names both.
    if (q.IsEmpty()) {
        MessageDlg("ATENÇÃO: O almoxarifado " + FloatToStr(CodigoAlmoxarifado) + " não pertence a empresa " +
                       FloatToStr(CodigoEmpresa) + ", ou não pertence ao material " + FloatToStr(CodigoMaterial) +
                       "! Por favor, verifique! ",
                   MsgDlgType::Error, mbOK);
        return {};
    }
    // Here the pairing exists but the stock record of this material in this warehouse is switched
    // off; other materials in the same warehouse are not affected.
    if (q.FieldByName("ATIVO").AsInteger() == 0) {
        MessageDlg("Operação não permitida! Almoxarifado " + FloatToStr(CodigoAlmoxarifado) +
                       " desativado para o Material " + FloatToStr(CodigoMaterial) + "! Verifique o cadastro de Materiais!",
                   MsgDlgType::Error, mbOK);
        return {};
    }
    return q.FieldByName("NOME").AsString();
}
