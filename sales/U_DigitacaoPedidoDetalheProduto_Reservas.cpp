// The item form's reservations on the shipping-criteria page: the item's reserved pallets and
// boxes, its quantity and how much is still missing; pallets and boxes are picked from the free
// stock in their selection forms and written at once, outside the item's save.
#include "sales/U_DigitacaoPedidoDetalheProduto.h"

#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedidoControles.h"
#include "sales/U_DigitacaoPedidoDetalheReservaCaixa.h"
#include "sales/U_DigitacaoPedidoDetalheReservaPallet.h"

using namespace platform::ui;
using U_DigitacaoPedidoControles::Cria;
using U_DigitacaoPedidoDetalheReservaSelecao::Arredonda;

namespace {

// A reservation grid with its two buttons to the right.
DBGrid* CriaGrade(TF_DigitacaoPedidoDetalheProduto& Form, const std::string& Nome, Control* Pai, int Topo,
                  platform::db::DataSource& Fonte, const std::vector<Column>& Colunas, Button*& Inclui, Button*& Exclui,
                  const std::string& Botoes)
{
    auto* grade = Cria<DBGrid>(&Form, Nome, Pai, 4, Topo, 540, 110);
    grade->SetDataSource(&Fonte);
    grade->Columns = Colunas;
    // Reservations change only through the two buttons; typing in the grid would bypass the
    // selection forms.
    grade->ReadOnly = true;
    // Both buttons go back to the caller through the reference parameters, without handlers.
    // Botoes completes their names, so "Pallet" gives btnReservaPallet and btnExcluiReservaPallet.
    Inclui = Cria<Button>(&Form, "btnReserva" + Botoes, Pai, 548, Topo, 50, 25, "+");
    Inclui->Hint = "Inclui Itens Pedido";
    Exclui = Cria<Button>(&Form, "btnExcluiReserva" + Botoes, Pai, 548, Topo + 28, 50, 25, "-");
    Exclui->Hint = "Exclui Itens Pedido";
    return grade;
}

// Binds the item and reads the query again. With a null key the comparison in the SQL matches
// nothing, so an item without a key simply shows empty lists.
void Reabre(platform::db::Query& Q, const platform::text::Variant& Item)
{
    Q.Close();
    Q.ParamByName("sequencial_item_pedido").SetValue(Item);
    Q.Open();
}

}

// Builds the page and gives the three queries their texts, without opening them.
// AtualizaDadosReserva opens them for an item, and all three must keep the parameter name
// sequencial_item_pedido, because Reabre binds them alike.
void TF_DigitacaoPedidoDetalheProduto::CriaAbaReservas()
{
    TabSheet2 = new TabSheet(this, "TabSheet2", PageControl1);
    TabSheet2->Caption = "Critério Expedição";
    gbReservas = Cria<GroupBox>(this, "gbReservas", TabSheet2, 0, 200, 610, 270, " Reservas ");
    pnlReserva = Cria<Panel>(this, "pnlReserva", gbReservas, 4, 16, 600, 22);
    Cria<Label>(this, "lblTotalDoITem", pnlReserva, 4, 4, 80, 14, "Total do Ítem:");
    lblTotalDoITemValor = Cria<Label>(this, "lblTotalDoITemValor", pnlReserva, 88, 4, 60, 14, "00");
    Cria<Label>(this, "lblFaltam", pnlReserva, 160, 4, 50, 14, "Faltam:");
    lblFaltamValor = Cria<Label>(this, "lblFaltamValor", pnlReserva, 214, 4, 60, 14, "0");
    DBGridResrvaPallet = CriaGrade(*this, "DBGridResrvaPallet", gbReservas, 40, DS_ReservaPallet,
                                   {{"ID_PALLET", "Pallet"},
                                    {"CAMARA_DESCRICAO", "Câmara"},
                                    {"ENDERECO_DESCRICAO", "Endereço"},
                                    {"QUANTIDADE", "Qtde."},
                                    {"QUANTIDADE_RESERVADA", "Reserva"}},
                                   btnReservaPallet, btnExcluiReservaPallet, "Pallet");
    DBGridReservaCaixas = CriaGrade(*this, "DBGridReservaCaixas", gbReservas, 154, DS_ReservaCaixa,
                                    {{"ID_LOTE_ENTRADA", "Número Caixa"},
                                     {"ID_PALLET", "Pallet"},
                                     {"CAMARA_DESCRICAO", "Câmara"},
                                     {"ENDERECO_DESCRICAO", "Endereço"}},
                                    btnReservaCaixa, btnExcluiReservaCaixa, "Caixa");
    // The four buttons exist only after the two CriaGrade calls above, so the handlers are
    // attached here and not earlier.
    btnReservaPallet->OnClick = [this](Component*) { btnReservaPalletClick(); };
    btnExcluiReservaPallet->OnClick = [this](Component*) { btnExcluiReservaPalletClick(); };
    btnReservaCaixa->OnClick = [this](Component*) { btnReservaCaixaClick(); };
    btnExcluiReservaCaixa->OnClick = [this](Component*) { btnExcluiReservaCaixaClick(); };

    // The outer joins keep a reservation in the list even when its pallet has no address or no
    // boxes left. QUANTIDADE is what the pallet holds, not what is reserved: for products with
    // FORMA_MOVIMENTACAO 'L' the quantities are added, for others each entry counts as one. Three
    // entries of 10 give 30 in the first case and 3 in the second.
    Q_ReservaPallet.SQL().SetStrings(
        {"SELECT R.*, C.DESCRICAO CAMARA_DESCRICAO, E.DESCRICAO ENDERECO_DESCRICAO, NVL(Q.QUANTIDADE, 0) QUANTIDADE ",
         "  FROM TALVO_VEN.ITEM_RESERVA_PALLET R ",
         "  LEFT JOIN TALVO_PCP.PALLET PL ON PL.ID_PALLET = R.ID_PALLET ",
         "  LEFT JOIN TALVO_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = PL.ID_ENDERECO_ALMOXARIFADO ",
         "  LEFT JOIN TALVO_MAT.CAMARA C ON C.ID_CAMARA = E.ID_CAMARA ",
         "  LEFT JOIN (SELECT LE.ID_PALLET, LE.SEQUENCIAL_PRODUTO, ",
         "                    SUM(DECODE(P.FORMA_MOVIMENTACAO, 'L', NVL(LE.QUANTIDADE, 0), 1)) QUANTIDADE ",
         "               FROM TALVO_PCP.LOTE_ENTRADA LE ",
         "               JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO ",
         "              GROUP BY LE.ID_PALLET, LE.SEQUENCIAL_PRODUTO) Q ON Q.ID_PALLET = R.ID_PALLET ",
         " WHERE R.SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido ",
         " ORDER BY R.ID_ITEM_RESERVA_PALLET"});
    // A box on a pallet takes the pallet's address, and its own address is used only when the
    // pallet gives none. That also covers loose boxes, which have no pallet row to join.
    Q_ReservaCaixa.SQL().SetStrings(
        {"SELECT R.*, C.DESCRICAO CAMARA_DESCRICAO, E.DESCRICAO ENDERECO_DESCRICAO, LE.ID_PALLET ",
         "  FROM TALVO_VEN.ITEM_RESERVA_CAIXA R ",
         "  LEFT JOIN TALVO_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = R.ID_LOTE_ENTRADA ",
         "  LEFT JOIN TALVO_PCP.PALLET PL ON PL.ID_PALLET = LE.ID_PALLET ",
         "  LEFT JOIN TALVO_MAT.ENDERECO_ALMOXARIFADO E ",
         "    ON E.ID_ENDERECO_ALMOXARIFADO = NVL(PL.ID_ENDERECO_ALMOXARIFADO, LE.ID_ENDERECO_ALMOXARIFADO) ",
         "  LEFT JOIN TALVO_MAT.CAMARA C ON C.ID_CAMARA = E.ID_CAMARA ",
         " WHERE R.SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido ",
         " ORDER BY R.ID_ITEM_RESERVA_CAIXA"});
    // One figure for everything reserved: the reserved quantity of each pallet plus one for each
    // box, so pallets with 20 and 15 and three boxes give 38. The sum needs NVL because it is null
    // without pallets and would make the whole total null; a count is already zero. Selecting from
    // DUAL means there is a row to read even when nothing is reserved.
    Q_Reserva.SQL().SetStrings(
        {"SELECT NVL((SELECT SUM(QUANTIDADE_RESERVADA) FROM TALVO_VEN.ITEM_RESERVA_PALLET ",
         "             WHERE SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido), 0) ",
         "       + (SELECT COUNT(*) FROM TALVO_VEN.ITEM_RESERVA_CAIXA ",
         "           WHERE SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido) TOTAL_RESERVA ",
         "  FROM DUAL"});
}

// Brings the page up to date with the item in MainTable: both grids, the total and what is still
// missing. It must run again after anything that changes the reservations, since nothing else in
// these methods recalculates the labels.
void TF_DigitacaoPedidoDetalheProduto::AtualizaDadosReserva()
{
    const platform::text::Variant item = MainTable->FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant();
    for (platform::db::Query* q : {&Q_ReservaPallet, &Q_ReservaCaixa, &Q_Reserva})
        Reabre(*q, item);
    const double quantidade = MainTable->FieldByName("QUANTIDADE").AsFloat();
    // Q_Reserva was reopened in the loop above, so the total already includes the latest change.
    // Reading it before the loop would show the missing amount from the previous state.
    lblFaltamValor->Caption =
        U_DigitacaoPedidoDetalheReservaSelecao::Faltam(quantidade, Q_Reserva.FieldByName("TOTAL_RESERVA").AsFloat());
    // The quantity is rounded and shown with at least two digits, so 7 appears as 07.
    lblTotalDoITemValor->Caption = platform::text::FormatFloat("00", Arredonda(quantidade));
}

// Shared opening of the pallet and box selection forms. Selecao has to be creatable from this item
// form and offer AbreSelecao and ShowModal. The global reference is passed in so that the form
// created here is the one the rest of the program finds.
template <class Selecao>
void TF_DigitacaoPedidoDetalheProduto::AbreSelecaoReserva(platform::ui::ComponentRef<Selecao>& Global)
{
    // A reservation refers to a stored item: a new item is saved first.
    if (Inserindo())
        GravaItemAntesExportacao();
    // A form left from an earlier selection is released first, so each opening starts from a new
    // one built for the current item.
    if (Global)
        Global->Free();
    Global = Create<Selecao>(*this);
    // The selection is prepared before the form is shown, because ShowModal does not return until
    // the user closes it.
    Global->AbreSelecao();
    Global->ShowModal();
}

void TF_DigitacaoPedidoDetalheProduto::btnReservaPalletClick()
{
    AbreSelecaoReserva(F_DigitacaoPedidoDetalheReservaPallet);
}

void TF_DigitacaoPedidoDetalheProduto::btnReservaCaixaClick()
{
    AbreSelecaoReserva(F_DigitacaoPedidoDetalheReservaCaixa);
}

// Common deletion for both grids. Chave is at once the key field read from the grid's current row
// and the parameter in Linhas, so the two names have to agree. The row goes by its own key, so
// other reservations of the item are untouched.
void TF_DigitacaoPedidoDetalheProduto::ExcluiReserva(platform::db::Query& Reservas, const std::string& Pergunta,
                                                     const std::vector<std::string>& Linhas, const char* Chave)
{
    // The question comes first and the empty list is tested after it, so a yes with no reservation
    // in the grid ends here without running the statement.
    if (MessageDlg(Pergunta, MsgDlgType::Confirmation, mbYesNo) != mrYes || Reservas.IsEmpty())
        return;
    // The delete runs as a statement of its own rather than through the grid's dataset, whose
    // select joins other tables.
    platform::db::Query exclui("Q_ExcluiReserva", "Data_Base");
    exclui.SQL().SetStrings(Linhas);
    exclui.ParamByName(Chave).SetAsFloat(Reservas.FieldByName(Chave).AsFloat());
    exclui.ExecSQL();
    Reservas.Close();
    Reservas.Open();
    // The deleted reservation no longer counts, so the total and the missing amount have to be
    // worked out again.
    AtualizaDadosReserva();
}

// Removes the pallet's whole reservation, whatever quantity it held: deleting one of 20 lowers the
// item's reserved total by 20.
void TF_DigitacaoPedidoDetalheProduto::btnExcluiReservaPalletClick()
{
    ExcluiReserva(Q_ReservaPallet, "Deseja excluir o Pallet da reserva?",
                  {"delete talvo_ven.item_reserva_pallet ", "  where id_item_reserva_pallet = :id_item_reserva_pallet "},
                  "id_item_reserva_pallet");
}

// A box counts as one in the reserved total, so each deletion here lowers it by one.
void TF_DigitacaoPedidoDetalheProduto::btnExcluiReservaCaixaClick()
{
    ExcluiReserva(Q_ReservaCaixa, "Deseja excluir a Caixa da reserva?",
                  {"delete talvo_ven.item_reserva_caixa ", "  where id_item_reserva_caixa = :id_item_reserva_caixa "},
                  "id_item_reserva_caixa");
}
