/*
 * Lets the clerk type shipped quantities and weights straight into the items of an order that
 * belongs to the current return run. Opening the form picks the first order of the run; a typed
 * number or the search button leads to the same EditPedidoExit, which loads that order's items
 * into the grid. Posting a row triggers GravaLinha, so a row reaches the database when it is
 * posted, not when the form closes. The order list comes from TALVO.CLAUSULA_IN with key 0, which
 * has to be filled before the form opens.
 */
#include "sales/U_DevolucaoExportacaoProdutosManual.h"

#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "platform/db/Dataset.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::text::Variant;

namespace {

// Q_Pedidos and the search window share this statement, and FormShow reads the number through the
// quoted alias Pedido, so renaming that alias breaks the lookup.
const char* const kPedidosDaDevolucao =
    "SELECT P.SEQUENCIAL_PEDIDO \"Pedido\", P.DATA_EMISSAO \"Data Emissão\", C.RAZAO_SOCIAL \"Cliente\" "
    "FROM TALVO_VEN.PEDIDO P, TALVO_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
    "AND P.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)";

}

TF_DevolucaoExportacaoProdutosManual::TF_DevolucaoExportacaoProdutosManual(Component* AOwner, std::string AName)
    : TF_Single_Form(AOwner, std::move(AName))
{
    Caption = "Exportação dos Produtos Expedidos - Manual";
    Width = 620;
    Height = 420;
    Q_Item_Pedido.SQL().AddStrings(
        {"SELECT PR.CODIGO_PRODUTO, PR.DESCRICAO, I.SEQUENCIAL_ITEM_PEDIDO, I.QUANTIDADE_EXPEDIDO,",
         "       I.QUANTIDADE_PESO, I.QUANTIDADE_FATURAR",
         "  FROM TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.PRODUTO PR",
         " WHERE I.SEQUENCIAL_PEDIDO = :sequencial_pedido AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
         " ORDER BY PR.CODIGO_PRODUTO"});
    // The select joins item and product, so the write goes through Upd_Item, and changes wait in
    // the cache until GravaLinha applies them.
    Q_Item_Pedido.SetCachedUpdates(true);
    Q_Item_Pedido.UpdateObject = &Upd_Item;
    // The quantity to invoice takes the shipped parameter, so the two columns are stored equal:
    // typing 12.5 as shipped stores 12.5 in both. OLD_ binds the key as it was read.
    Upd_Item.ModifySQL.AddStrings({"UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE_EXPEDIDO = :QUANTIDADE_EXPEDIDO,",
                                   "       QUANTIDADE_PESO = :QUANTIDADE_PESO, QUANTIDADE_FATURAR = :QUANTIDADE_EXPEDIDO",
                                   " WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO"});
    Q_Item_Pedido.AfterOpen = [](Dataset& d) {
        d.FieldByName("QUANTIDADE_EXPEDIDO").DisplayFormat = ",0.00";
        d.FieldByName("QUANTIDADE_PESO").DisplayFormat = ",0.00";
    };
    // No item is added here: a new row goes at once.
    Q_Item_Pedido.AfterInsert = [](Dataset& d) { d.Cancel(); };
    // Runs after each posted row, whether the grid, EditPedidoExit or FormClose posted it.
    Q_Item_Pedido.AfterPost = [this](Dataset&) { GravaLinha(); };
    Q_Pedidos.SQL().SetText(kPedidosDaDevolucao);

    auto* rotulo = new Label(this, "Label1", this);
    rotulo->Caption = "Pedido";
    rotulo->Left = 8;
    rotulo->Top = 44;
    rotulo->Width = 60;
    rotulo->Height = 13;
    EditPedido = new CurrencyEdit(this, "EditPedido", this);
    EditPedido->DisplayFormat = "0";
    EditPedido->Left = 8;
    EditPedido->Top = 60;
    EditPedido->Width = 90;
    EditPedido->Height = 21;
    EditPedido->OnExit = [this](Component*) { EditPedidoExit(); };
    SpeedButton1 = new SpeedButton(this, "SpeedButton1", this);
    SpeedButton1->Caption = "...";
    SpeedButton1->Left = 102;
    SpeedButton1->Top = 58;
    SpeedButton1->Width = 25;
    SpeedButton1->Height = 25;
    SpeedButton1->OnClick = [this](Component*) { SpeedButton1Click(); };
    LabelCliente = new Label(this, "LabelCliente", this);
    LabelCliente->Left = 134;
    LabelCliente->Top = 64;
    LabelCliente->Width = 400;
    LabelCliente->Height = 13;
    DBGrid1 = new CxGrid(this, "DBGrid1", this);
    DBGrid1->Left = 8;
    DBGrid1->Top = 92;
    DBGrid1->Width = 590;
    DBGrid1->Height = 280;
    DBGrid1DBTableView1 = DBGrid1->CreateView("DBGrid1DBTableView1");
    DBGrid1DBTableView1->SetDataSource(&DS_Item_Pedido);
    // The shipped quantity and weight are typed in their cells; code and product only show.
    const struct {
        const char* campo;
        const char* titulo;
        int largura;
        bool editavel;
    } colunas[] = {{"CODIGO_PRODUTO", "Código", 64, false},
                   {"DESCRICAO", "Produto", 280, false},
                   {"QUANTIDADE_EXPEDIDO", "Quantidade", 90, true},
                   {"QUANTIDADE_PESO", "Peso", 90, true}};
    for (const auto& c : colunas)
        DBGrid1DBTableView1->CreateColumn(std::string("DBGrid1DBTableView1") + c.campo, c.campo, c.titulo, c.largura)
            ->Editing = c.editavel;
    OnClose = [this](Component* Sender, CloseAction& Action) { FormClose(Sender, Action); };
}

TF_DevolucaoExportacaoProdutosManual::~TF_DevolucaoExportacaoProdutosManual() { DestroyComponents(); }

// An empty run leaves 0 in the edit and loads no items; otherwise the first row of Q_Pedidos
// becomes the order shown.
void TF_DevolucaoExportacaoProdutosManual::FormShow(Component* Sender)
{
    TF_Single_Form::FormShow(Sender);
    Q_Pedidos.Close();
    Q_Pedidos.Open();
    if (Q_Pedidos.IsEmpty()) {
        EditPedido->SetValue(0);
        return;
    }
    EditPedido->SetValue(Q_Pedidos.FieldByName("Pedido").AsFloat());
    EditPedidoExit();
}

// ApplyUpdates must come first: CommitUpdates drops the pending changes from the cache, so the
// other order would lose the typed values.
void TF_DevolucaoExportacaoProdutosManual::GravaLinha()
{
    Q_Item_Pedido.ApplyUpdates();
    Q_Item_Pedido.CommitUpdates();
}

void TF_DevolucaoExportacaoProdutosManual::EditPedidoExit()
{
    // A row still being edited is posted before anything else, because the Close below would throw
    // its values away.
    if (Q_Item_Pedido.State() == DatasetState::Edit)
        Q_Item_Pedido.Post();
    const double pedido = EditPedido->Value();
    if (pedido <= 0)
        return;
    const Variant cliente =
        U_TALVO::PrimeiroValor({"SELECT C.RAZAO_SOCIAL FROM TALVO_VEN.PEDIDO P, TALVO_FIN.CLIENTE C",
                                " WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO AND C.CODIGO_CLIENTE = P.CODIGO_CLIENTE"},
                               {{"PEDIDO", Variant(pedido)}});
    // A null name means that no such order with a customer was found; the label and the grid then
    // stay as they were, still matching each other.
    if (cliente.IsNull())
        return;
    LabelCliente->Caption = cliente.AsString();
    Q_Item_Pedido.Close();
    Q_Item_Pedido.ParamByName("sequencial_pedido").SetAsFloat(pedido);
    Q_Item_Pedido.Open();
}

void TF_DevolucaoExportacaoProdutosManual::SpeedButton1Click()
{
    const Variant escolha = F_PesquisaGlobal2->Open(kPedidosDaDevolucao, 1, 1, 4, pgWordSearch);
    if (escolha.IsNull())
        return;
    EditPedido->SetValue(escolha.AsFloat());
    EditPedidoExit();
}

// Posts a row left in edit so that AfterPost still writes it; the close action is left as it came.
void TF_DevolucaoExportacaoProdutosManual::FormClose(Component*, CloseAction&)
{
    if (Q_Item_Pedido.State() == DatasetState::Edit)
        Q_Item_Pedido.Post();
}
