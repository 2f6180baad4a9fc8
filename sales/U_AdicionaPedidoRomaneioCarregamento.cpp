/*
 * Puts orders of the order list into a load manifest with a loading position for each, overriding
 * the base window's steps that differ when such positions are kept. An addition runs from Adiciona
 * through the dealer-order refusals and the size limit to Inclui, which chooses its path by
 * whether a manifest was already open and whether an existing one was picked (existe_romaneio).
 * Orders enter the manifest through Atribuicao, which tests cost objects first, inside the
 * transaction Adiciona holds. The steps share the inherited sequencial_romaneio,
 * ordem_carregamento, clausula_in and count, and sequencial_romaneio must be filled before the
 * cost-object and weight queries convert it to a number.
 */
#include "sales/U_AdicionaPedidoRomaneioCarregamento.h"

#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoSQL.h"

using namespace platform::ui;
using platform::text::Variant;
using U_AdicionaPedidoRomaneio::kZidovuve;

platform::ui::ComponentRef<TF_AdicionaPedidoRomaneioCarregamento> F_AdicionaPedidoRomaneioCarregamento;

namespace {

// A null position or count reads as 0, so the position after it is 1.
int Posicao(const platform::db::Field& Campo)
{
    return Campo.IsNull() ? 0 : static_cast<int>(Campo.AsInteger());
}

}

TF_AdicionaPedidoRomaneioCarregamento::TF_AdicionaPedidoRomaneioCarregamento(Component* AOwner, std::string AName)
    : TF_AdicionaPedidoRomaneio(AOwner, std::move(AName), true)
{
}

void TF_AdicionaPedidoRomaneioCarregamento::FormShow(Component* Sender)
{
    // Calls the form's root version directly, skipping the FormShow of TF_AdicionaPedidoRomaneio,
    // whose opening steps are replaced by the ones below.
    TF_Single_Form5::FormShow(Sender);
    // The base query is chosen by team or region, so this has to come before AbrePedidos opens it.
    EscolheConsultaBase();
    AbrePedidos();
    MostraBotaoRomaneio();
    CHK_FiltroDataClick(CHK_FiltroData);
}

std::pair<Variant, Variant> TF_AdicionaPedidoRomaneioCarregamento::Periodo()
{
    // Read from the order list's own edits at each call, so the list window must exist whenever
    // the orders are opened.
    return {Variant(F_DigitacaoPedido->Data->Date()), Variant(F_DigitacaoPedido->DataFinal->Date())};
}

void TF_AdicionaPedidoRomaneioCarregamento::Adiciona(bool Todos)
{
    // For "add all", the count on the current row decides before anything is reopened;
    // RepresentantesRecusados lets that case through because it is handled here.
    if (Todos && !Q_Pedidos.IsEmpty() && Q_Pedidos.FieldByName("QTDE_ZIDOVUVE").AsInteger() > 1) {
        MessageDlg(kZidovuve, MsgDlgType::Error, mbOK);
        return;
    }
    clausula_in.clear();
    count = 0;
    if (Todos)
        AbrePedidos();
    const Selecao selecao = Separa(Todos);
    if (selecao.todos.empty() || RepresentantesRecusados(Todos, selecao) || !CabeNaAdicao(selecao.todos.size()))
        return;
    // Taken before Inclui, which opens the manifest query itself: afterwards Active() could no
    // longer tell a new manifest from one already in the window.
    const bool novo = !Q_Pedido_Romaneio.Active();
    bool incluido = false;
    {
        // One addition is written whole or not at all: the cost-object rule stops it before any
        // order, position or new manifest is kept.
        platform::db::Transaction transacao(*platform::db::Database::Find("Data_Base"));
        incluido = Inclui(novo, Todos, selecao.todos);
        if (incluido)
            transacao.Commit();
    }
    // The transaction has ended uncommitted by now, but the queries may have been opened inside it
    // and still show the undone rows. A new manifest is dropped from the window, an earlier one is
    // read again.
    if (!incluido) {
        if (novo)
            Ocioso();
        else
            AbreRomaneio();
        AbrePedidos();
        return;
    }
    AtualizaPeso();
    B_Sair->Enabled = false;
    b_enviar->Enabled = true;
    if (!Todos)
        AbreRomaneio();
}

bool TF_AdicionaPedidoRomaneioCarregamento::RepresentantesRecusados(bool Todos, const Selecao& Pedidos)
{
    if (Todos)
        return false;
    const std::size_t representantes = Pedidos.representantes.size();
    // A dealer order must be added alone: one dealer order passes, two are refused, and so is one
    // dealer order together with one other.
    if (representantes > 1 || (representantes == 1 && Pedidos.todos.size() > 1)) {
        MessageDlg(kZidovuve, MsgDlgType::Error, mbOK);
        return true;
    }
    if (Q_Pedido_Romaneio.Active() && RepresentantesNoRomaneio() > 0 && Q_Pedidos.FieldByName("COMPOSICAO").AsString() == "R") {
        MessageDlg("O Romaneio já possui um represente Zidovuve. Crie um novo Romaneio!! ", MsgDlgType::Information, mbOK);
        return true;
    }
    return false;
}

bool TF_AdicionaPedidoRomaneioCarregamento::Inclui(bool Novo, bool Todos, const std::vector<double>& Pedidos)
{
    if (Novo) {
        // Cleared so that no number from an earlier manifest remains while one is chosen; if the
        // choice is abandoned, nothing of this addition has been assigned yet.
        sequencial_romaneio.clear();
        if (!EscolheRomaneio())
            return false;
        gbRomaneio->Caption = " Romaneio Número - " + sequencial_romaneio;
    }
    ordem_carregamento = MaiorOrdem();
    if (!Novo && Todos)
        return IncluiUmAUm(Pedidos);
    for (double pedido : Pedidos) {
        if (existe_romaneio)
            Posiciona(pedido, ordem_carregamento + 1);
        clausula_in += (clausula_in.empty() ? "" : ",") + platform::text::FormatFloat("0", pedido);
        ++ordem_carregamento;
        ++count;
        // Filled from index 1. CabeNaAdicao has already limited the selection to 1000 orders,
        // which keeps count within the 1001 entries.
        sequencialPedidosIncluir[static_cast<std::size_t>(count)] = pedido;
    }
    if (!Atribuicao(Pedidos, ordem_carregamento))
        return false;
    AbrePedidos();
    AbreRomaneio();
    if (existe_romaneio)
        return true;
    if (Novo) {
        Renumera();
        return true;
    }
    // Added to a manifest that was not picked: the new orders all go after the ones it holds.
    const int quantidade = Posicao(Q_Pedido_Romaneio.FieldByName("QUANTIDADE_REGISTROS"));
    for (double pedido : Pedidos)
        Posiciona(pedido, quantidade);
    // Posiciona updates the table directly, so the open query must be read again to show the new
    // positions before the cursor goes to the last row.
    AbreRomaneio();
    Q_Pedido_Romaneio.Last();
    return true;
}

// Adds orders singly to a manifest already in the window. With a picked manifest whose highest
// position is 5, three orders get 6, 7 and 8. Otherwise the position follows that of the last row,
// which is why the query is reopened before each order. A refusal midway returns false, and the
// caller's missing commit also undoes the orders before it.
bool TF_AdicionaPedidoRomaneioCarregamento::IncluiUmAUm(const std::vector<double>& Pedidos)
{
    for (double pedido : Pedidos) {
        AbreRomaneio();
        count = 1;
        sequencialPedidosIncluir[1] = pedido;
        clausula_in = platform::text::FormatFloat("0", pedido);
        if (existe_romaneio) {
            if (!Atribuicao({pedido}, ordem_carregamento + 1))
                return false;
        } else if (!Q_Pedido_Romaneio.IsEmpty()) {
            Q_Pedido_Romaneio.Last();
            if (!Atribuicao({pedido}, Posicao(Q_Pedido_Romaneio.FieldByName("ORDEM_CARREGAMENTO")) + 1))
                return false;
        }
        ++ordem_carregamento;
    }
    AbrePedidos();
    AbreRomaneio();
    return true;
}

bool TF_AdicionaPedidoRomaneioCarregamento::Atribuicao(const std::vector<double>& Pedidos, int Posicao)
{
    // The whole list is tested before the first order is assigned, so a refusal here leaves none
    // of this call's orders written.
    const Variant divergente = ObjetoCustoDivergente(Pedidos);
    if (!divergente.IsNull()) {
        MessageDlg("A categoria do pedido (" + platform::text::FormatFloat("0", divergente.AsFloat()) +
                       ") não possui o mesmo objeto de custo do romaneio!",
                   MsgDlgType::Error, mbOK);
        return false;
    }
    for (double pedido : Pedidos)
        Atribui(pedido, Posicao);
    return true;
}

// Returns the first order whose category has another cost object than the manifest, or null when
// all agree. A missing category or cost object counts as 0 on both sides: none against none
// agrees, none against 7 differs.
Variant TF_AdicionaPedidoRomaneioCarregamento::ObjetoCustoDivergente(const std::vector<double>& Pedidos)
{
    for (double pedido : Pedidos) {
        const Variant divergente = U_TALVO::PrimeiroValor(
            {"SELECT " + prg_ + " P.SEQUENCIAL_PEDIDO FROM TALVO_VEN.PEDIDO P ",
             "  LEFT JOIN TALVO_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO ",
             "  JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ",
             " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ",
             "   AND NVL(C.CODIGO_OBJETO_CUSTO, 0) <> NVL(R.CODIGO_OBJETO_CUSTO, 0)"},
            {{"SEQUENCIAL_ROMANEIO", Variant(platform::text::StrToFloat(sequencial_romaneio))},
             {"SEQUENCIAL_PEDIDO", Variant(pedido)}});
        if (!divergente.IsNull())
            return divergente;
    }
    return Variant::Null();
}

void TF_AdicionaPedidoRomaneioCarregamento::Posiciona(double Pedido, int Posicao)
{
    U_DigitacaoPedidoSQL::Executa(
        {"UPDATE " + prg_ + " TALVO_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :ORDEM WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"},
        {{"ORDEM", Variant(Posicao)}, {"SEQUENCIAL_PEDIDO", Variant(Pedido)}});
}

bool TF_AdicionaPedidoRomaneioCarregamento::Removivel(bool Todos)
{
    // Removing all skips rows with a shipped quantity; removing the selected ones follows the base
    // rule.
    if (Todos)
        return Q_Pedido_Romaneio.FieldByName("QDTE_EXPEDIDO").AsFloat() <= 0;
    return TF_AdicionaPedidoRomaneio::Removivel(Todos);
}

std::string TF_AdicionaPedidoRomaneioCarregamento::CondicaoRomaneioVazio() const
{
    // Keeps a manifest that still has item rows even after its last order has left. The condition
    // reuses :SEQUENCIAL_ROMANEIO, so the delete it is added to must bind that name.
    return "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_ROMANEIO I WHERE I.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)";
}

double TF_AdicionaPedidoRomaneioCarregamento::PesoRomaneio()
{
    // Items of unit type 'P' count their quantity as weight, others their product's gross weight
    // times quantity: 12.5 of type 'P' plus 4 units of 2 gives 20.5. Items without a known gross
    // weight add nothing unless they are of type 'P', and a manifest without items weighs 0.
    return U_TALVO::PrimeiroValor(
               {"SELECT " + prg_ + " NVL(SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN I.QUANTIDADE ",
                "                                  ELSE PR.PESO_BRUTO * I.QUANTIDADE END), 0) PESO_BRUTO ",
                "  FROM TALVO_VEN.ITEM_PEDIDO I ",
                "  LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
                " WHERE I.SEQUENCIAL_PEDIDO IN (SELECT P.SEQUENCIAL_PEDIDO FROM TALVO_VEN.PEDIDO P ",
                "                                WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ",
                "                                  AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA)"},
               {{"SEQUENCIAL_ROMANEIO", Variant(platform::text::StrToFloat(sequencial_romaneio))},
                {"CODIGO_EMPRESA", F_DigitacaoPedido->ComboEmpresa->KeyValue()}})
        .AsFloat();
}

void TF_AdicionaPedidoRomaneioCarregamento::AposAbrirRomaneio()
{
    TF_AdicionaPedidoRomaneio::AposAbrirRomaneio();
    // Set after the base step so that this rule has the last word: leaving is possible once the
    // manifest is empty, matching FormCloseQuery.
    B_Sair->Enabled = Q_Pedido_Romaneio.IsEmpty();
}

// The twin sends the manifest with the loading positions as they stand.
void TF_AdicionaPedidoRomaneioCarregamento::OrdemEntrega(double) {}

void TF_AdicionaPedidoRomaneioCarregamento::RomaneioEscolhido()
{
    // Sends Inclui and IncluiUmAUm down the path that numbers on from the highest position, and
    // keeps Inclui from renumbering the picked manifest.
    existe_romaneio = true;
}

void TF_AdicionaPedidoRomaneioCarregamento::FormCloseQuery(Component*, bool& CanClose)
{
    // Closing is refused while the manifest in the window holds orders; Active() is tested first
    // so that IsEmpty() is not asked of a closed query.
    CanClose = !Q_Pedido_Romaneio.Active() || Q_Pedido_Romaneio.IsEmpty();
}
