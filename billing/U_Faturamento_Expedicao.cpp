// The console's expedition tab " Expedição ": one order called up by its number, its shipped
// items typed, and its expedition concluded for the assembly tab.

#include "billing/U_Faturamento.h"

#include "core/U_DataModule_Library.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

// Constant initialisation means both hooks are empty before any dynamic initialiser runs, so one
// that fills them at start-up is not overwritten. They may still be empty, hence the test before
// their use.
constinit platform::component::Hook<DigitacaoPedido(Component*)> CriaDigitacaoPedido;
constinit platform::component::Hook<DigitacaoPedidoDetalhe(Component*)> CriaDigitacaoPedidoDetalhe;

namespace {

template <class T> T* Cria(Component* Owner, const std::string& Nome, Control* Pai, int Esquerda, const std::string& Caption)
{
    auto* controle = new T(Owner, Nome, Pai);
    controle->Left = Esquerda;
    controle->Top = 6;
    controle->Width = 130;
    controle->Height = 25;
    controle->Caption = Caption;
    return controle;
}

}

void TF_Faturamento::CriaAbaExpedicao()
{
    btnLocalizaPedidos = Cria<Button>(this, "btnLocalizaPedidos", tbsExpedicao, 114, "Locali&zar");
    btnConcluirExpedicao = Cria<Button>(this, "btnConcluirExpedicao", tbsExpedicao, 250, "&Concluir Expedição");
    btnEditarPedido = Cria<Button>(this, "btnEditarPedido", tbsExpedicao, 386, "&Editar Pedido");
    btnLocalizaPedidos->OnClick = [this](Component* Sender) { btnLocalizaPedidosClick(Sender); };
    btnConcluirExpedicao->OnClick = [this](Component* Sender) { btnConcluirExpedicaoClick(Sender); };
    btnEditarPedido->OnClick = [this](Component* Sender) { btnEditarPedidoClick(Sender); };
    const auto enter = [this](Component* Sender, int& Key, ShiftState) {
        if (Key == VK_RETURN)
            btnLocalizaPedidosClick(Sender);
    };
    edtPedidoExpedicao->OnKeyDown = enter;
    edtRomaneio->OnKeyDown = enter;
}

// Closes the items before the order they belong to, leaving the tab with no order called up.
void TF_Faturamento::LimpaPedidoExpedicao()
{
    Q_Item_Pedido.Close();
    Q_Pedido.Close();
}

// Calls up the typed order and lets it through only if its expedition may still be changed. Each
// refusal goes through recusa, which clears the tab and leaves by Abort, so the code after a
// refusal does not run, nor does the rest of a calling method.
void TF_Faturamento::btnLocalizaPedidosClick(Component*)
{
    const auto recusa = [this](const std::string& Mensagem) {
        if (!Mensagem.empty())
            MessageDlg(Mensagem, MsgDlgType::Warning, mbOK);
        LimpaPedidoExpedicao();
        if (edtPedidoExpedicao->CanFocus())
            edtPedidoExpedicao->SetFocus();
        platform::db::Abort();
    };
    const std::string numero = platform::text::Trim(edtPedidoExpedicao->Text());
    if (numero.empty())
        recusa("Informe o número do pedido!");
    const double pedido = platform::text::StrToFloat(numero);
    Q_Pedido.Close();
    Q_Pedido.ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaEscolhida());
    Q_Pedido.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
    Q_Pedido.Open();
    if (Q_Pedido.IsEmpty())
        recusa("Pedido não encontrado!");
    const std::string situacao = Q_Pedido.FieldByName("SITUACAO").AsString();
    // An order marked as shipped may be reopened while its situation is "A". The question is asked
    // only when all its items are shipped: 5 of 5 asks, 4 of 5 goes straight on. Answering no is a
    // refusal without a message.
    if (Q_Pedido.FieldByName("EXPEDIDO").AsInteger() == 1) {
        if (situacao == "F")
            recusa("Pedido já faturado. Nenhuma alteração será permitida.");
        if (situacao != "A")
            recusa("Pedido deve estar com situação \"Aprovado\".");
        if (Q_Pedido.FieldByName("QUANTIA_ITENS").AsInteger() == Q_Pedido.FieldByName("COUNT_EXPEDIDO").AsInteger() &&
            MessageDlg("Pedido já foi expedido. Deseja alterar os dados de expedição?", MsgDlgType::Confirmation,
                       mbYesNo) != mrYes)
            recusa("");
    } else if (situacao != "A") {
        recusa("Pedido deve estar com situação \"Aprovado\".");
    }
    if (grdItemPedido->CanFocus())
        grdItemPedido->SetFocus();
    grdItemPedidoDBTableView1->SetFocusedColumn(grdItemPedidoDBTableView1->GetColumnByFieldName("QUANTIDADE_EXPEDIDO"));
}

void TF_Faturamento::btnConcluirExpedicaoClick(Component*)
{
    // With no order called up there is nothing to conclude (F5 on an empty tab).
    if (!Q_Pedido.Active() || Q_Pedido.IsEmpty())
        return;
    // The item still being typed in the grid is stored before the order is concluded.
    Q_Item_Pedido.CheckBrowseMode();
    // Asked after the pending item was stored, so answering no keeps that item and only leaves the
    // order unconcluded.
    if (MessageDlg("Deseja concluir a expedição do pedido?", MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    auto& banco = DataModule_Library->Database1;
    try {
        platform::db::WithQuery("Data_Base", [&](Query& q) {
            // Marks all items of the order, including those whose quantity was not typed here.
            q.SQL().Add("UPDATE TALVO_VEN.ITEM_PEDIDO SET EXPEDIDO = 1 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ");
            q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Q_Pedido.FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
            q.ExecSQL();
        });
        // The commit covers whatever else is pending in the open transaction of this database, not
        // just the update above.
        if (banco.InTransaction())
            banco.Commit();
    } catch (...) {
        // On failure the error is passed on after the rollback, so the refresh and the clearing
        // below are skipped and the order stays on screen.
        if (banco.InTransaction())
            banco.Rollback();
        throw;
    }
    // Both refreshes run while the order's queries are still open; LimpaPedidoExpedicao closes
    // them afterwards.
    AtualizaSituacaoDataFaturamento();
    AtualizaPainel();
    LimpaPedidoExpedicao();
    edtPedidoExpedicao->SetText("");
    if (edtPedidoExpedicao->CanFocus())
        edtPedidoExpedicao->SetFocus();
}

void TF_Faturamento::btnEditarPedidoClick(Component* Sender)
{
    // Without an item row there is no order to open.
    if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty())
        return;
    if (!CriaDigitacaoPedido || !CriaDigitacaoPedidoDetalhe)
        throw std::logic_error("As janelas de digitação de pedido não fazem parte desta versão do sistema");
    const Variant empresaPedido = Q_Item_Pedido.FieldByName("CODIGO_EMPRESA").AsVariant();
    const Variant pedido = Q_Item_Pedido.FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
    // Drops the time of day: 45000.75 becomes 45000, the plain date used for both date parameters
    // below.
    const double emissao = static_cast<double>(static_cast<long long>(Q_Pedido.FieldByName("DATA_EMISSAO").AsFloat()));
    DigitacaoPedido lista;
    DigitacaoPedidoDetalhe detalhe;
    // Frees the detail window before the list whose table it was given. Either pointer may still
    // be null when creation fails halfway, hence the tests.
    const auto libera = [&] {
        if (detalhe.Form)
            detalhe.Form->Free();
        if (lista.Form)
            lista.Form->Free();
    };
    try {
        lista = CriaDigitacaoPedido(this);
        *lista.origem = "CA";
        Query& principal = *lista.MainTable;
        principal.Close();
        // The markers are replaced while the query is closed and before any binding, because the
        // new conditions bring in the :DATA and :SEQUENCIAL_PEDIDO parameters. Together they
        // narrow the list to the one order being edited.
        U_TALVO::SubstituiSQL(principal, "/*FILTRO_DATA*/", " AND PEDIDO.DATA_EMISSAO = :DATA ");
        U_TALVO::SubstituiSQL(principal, "/*FILTRO_PEDIDO*/", " AND PEDIDO.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ");
        for (const char* zero : {"SOMENTE_AGUARDANDO_LIBERACAO", "REGIAO_VENDA", "CODIGO_EQUIPE_VENDA", "CONSULTA"})
            principal.ParamByName(zero).SetAsInteger(0);
        principal.ParamByName("CODIGO_EMPRESA").SetValue(empresaPedido);
        principal.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
        principal.ParamByName("DATA").SetAsDateTime(platform::text::DateTime(emissao));
        principal.ParamByName("DATA_FINAL").SetAsDateTime(platform::text::DateTime(emissao));
        principal.Open();
        detalhe = CriaDigitacaoPedidoDetalhe(this);
        *detalhe.FEdicaoDoRomaneio = true;
        detalhe.Form->AlteraRegistro(principal);
    } catch (...) {
        libera();
        throw;
    }
    libera();
    // The edit may have changed the order, so it is called up again by the number in the field.
    // That search can itself refuse, in which case the focus line below is not reached.
    btnLocalizaPedidosClick(Sender);
    grdItemPedidoDBTableView1->SetFocusedColumn(grdItemPedidoDBTableView1->GetColumnByFieldName("QUANTIDADE_EXPEDIDO"));
}
