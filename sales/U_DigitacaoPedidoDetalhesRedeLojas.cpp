/*
 * Lets the user tick stores of a customer's network for an order and writes them into numbered
 * columns of the order's distribution rows. The free functions hold the SQL on those columns. The
 * form loads the stores with it in FormShow, keeps a running count in qtdeAdicionada as boxes
 * change, and saves on confirm. Saving compares SELECIONADO with OLD_SELECAO, so a store whose
 * tick did not change keeps its slot. The order record form must be open, because the order number
 * is read from it.
 */
#include "sales/U_DigitacaoPedidoDetalhesRedeLojas.h"

#include "core/C_Global_Form.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedidoDetalhe.h"
#include "sales/U_DigitacaoPedidoSQL.h"
#include "sales/U_DigitacaoPedidoTelas.h"

#include <set>
#include <stdexcept>

using namespace platform::ui;
using platform::text::Variant;
using U_DigitacaoPedidoTelas::Cria;

ComponentRef<TF_DigitacaoPedidoDetalhesRedeLojas> F_DigitacaoPedidoDetalhesRedeLojas;

namespace U_DigitacaoPedidoDetalhesRedeLojas {

std::string Coluna(const char* Prefixo, int Slot)
{
    return std::string(Prefixo) + "_" + std::to_string(Slot);
}

const char* LinhasDoPedido()
{
    return " SEQUENCIAL_ITEM_PEDIDO IN (SELECT I.SEQUENCIAL_ITEM_PEDIDO FROM TALVO_VEN.ITEM_PEDIDO I "
           "                            WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) ";
}

std::vector<std::string> LocalizaColuna(bool PorLoja)
{
    std::vector<std::string> sql;
    for (int n = 1; n <= kLojas; ++n) {
        const std::string codigo = Coluna("CODIGO_CLIENTE", n);
        // Each slot gets its own SELECT with the slot number as a literal, for example "SELECT 7
        // COLUNA, CODIGO_CLIENTE_7 CODIGO_CLIENTE". ROWNUM = 1 stops at the first matching row, so
        // a slot yields at most one line however many items the order has. The first SELECT has no
        // UNION ALL before it.
        sql.push_back(std::string(n > 1 ? " UNION ALL " : "") + "SELECT " + std::to_string(n) + " COLUNA, " + codigo +
                      " CODIGO_CLIENTE FROM TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE " + LinhasDoPedido() + " AND " +
                      codigo + (PorLoja ? " = :CODIGO_CLIENTE" : " IS NOT NULL") + " AND ROWNUM = 1 ");
    }
    return sql;
}

std::vector<std::pair<int, Variant>> ColunasEmUso(const Variant& Pedido)
{
    platform::db::Query q("Q_LocalizaColuna", "Data_Base");
    q.SQL().SetStrings(LocalizaColuna(false));
    q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Pedido);
    q.Open();
    std::vector<std::pair<int, Variant>> colunas;
    for (; !q.Eof(); q.Next())
        colunas.emplace_back(q.FieldByName("COLUNA").AsInteger(), q.FieldByName("CODIGO_CLIENTE").AsVariant());
    return colunas;
}

int ColunaDaLoja(const Variant& Pedido, const Variant& Loja)
{
    platform::db::Query q("Q_LocalizaColuna", "Data_Base");
    q.SQL().SetStrings(LocalizaColuna(true));
    q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Pedido);
    q.ParamByName("CODIGO_CLIENTE").SetValue(Loja);
    q.Open();
    // Slots are numbered from 1, so 0 is free to mean that the store holds none, and callers can
    // test the result as a condition.
    return q.IsEmpty() ? 0 : q.FieldByName("COLUNA").AsInteger();
}

void CriaLinhasFaltantes(const Variant& Pedido)
{
    // NOT EXISTS makes a second run insert nothing. This has to run before GravaColuna, which is
    // an UPDATE and so reaches existing rows alone.
    U_DigitacaoPedidoSQL::Executa(
        {"INSERT INTO TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO) ",
         "SELECT TALVO_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, I.SEQUENCIAL_ITEM_PEDIDO ",
         "  FROM TALVO_VEN.ITEM_PEDIDO I ",
         " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ",
         "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE D ",
         "                    WHERE D.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO) "},
        {{"SEQUENCIAL_PEDIDO", Pedido}});
}

void GravaColuna(const Variant& Pedido, int Slot, const Variant& Loja)
{
    // The slot number is ours (1 to 50); the order and the store are bound.
    const std::string quantidade = Loja.IsNull() ? ", " + Coluna("QUANTIDADE", Slot) + " = NULL" : "";
    // The column name is built into the text because an identifier can't be a bind variable.
    // Freeing slot 7 gives "SET CODIGO_CLIENTE_7 = :CODIGO_CLIENTE, QUANTIDADE_7 = NULL"; with a
    // store code the quantity column is left out and keeps its value.
    U_DigitacaoPedidoSQL::Executa({"UPDATE TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE SET " + Coluna("CODIGO_CLIENTE", Slot) +
                                       " = :CODIGO_CLIENTE" + quantidade + " WHERE " + LinhasDoPedido()},
                                  {{"SEQUENCIAL_PEDIDO", Pedido}, {"CODIGO_CLIENTE", Loja}});
}

}

using namespace U_DigitacaoPedidoDetalhesRedeLojas;

namespace {

const char* const kBloqueado = "ATENÇÃO! O Cliente está Bloqueado. Por favor verifique.";
// The 50 in this text is typed by hand and has to change together with kLojas.
const char* const kLimite = "ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. Por favor verifique.";
constexpr TColor kFundoSelecionado = 6956042;

// The stores of the network of the order's customer, each with its slot on the order.
std::vector<std::string> RedesLojas()
{
    // The slot search goes into this statement twice: here it is counted for QTDE_ADICIONADA, and
    // further down it is joined as COL to tell which stores are ticked. The count covers each slot
    // in use on the order, even one whose store is not in the list.
    std::vector<std::string> sql = {
        "SELECT X.*, DECODE(X.SITUACAO_CLIENTE, 'B', 'Bloqueado', 'Desbloqueado') DESCRICAO_SIT_CLIENTE FROM ( ",
        "SELECT DECODE(COL.COLUNA, NULL, 0, 1) SELECIONADO, DECODE(COL.COLUNA, NULL, 0, 1) OLD_SELECAO, ",
        "       (SELECT COUNT(*) FROM ("};
    const auto colunas = LocalizaColuna(false);
    sql.insert(sql.end(), colunas.begin(), colunas.end());
    // The situation is the type of the customer's latest history entry: the newest DATA, and the
    // highest id among entries of that date. A customer without history counts as 'D', not
    // blocked.
    sql.insert(sql.end(), {
        ")) QTDE_ADICIONADA, COL.COLUNA, C.CODIGO_CLIENTE, C.CGC, C.NOME_FANTAZIA, C.RAZAO_SOCIAL, ",
        "       NVL((SELECT H.TIPO FROM TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE H ",
        "             WHERE H.ID_HISTORICO_BLOQUEIO = ",
        "                   (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO) FROM TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE H2 ",
        "                     WHERE H2.CODIGO_CLIENTE = C.CODIGO_CLIENTE ",
        "                       AND H2.DATA = (SELECT MAX(H3.DATA) FROM TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE H3 ",
        "                                       WHERE H3.CODIGO_CLIENTE = C.CODIGO_CLIENTE))), 'D') SITUACAO_CLIENTE ",
        "  FROM TALVO_FIN.CLIENTE C ",
        "  LEFT JOIN ("});
    sql.insert(sql.end(), colunas.begin(), colunas.end());
    // A customer with no CGC_MATRIZ is taken as the head of its network, so its own CGC is used to
    // find the stores. The 9999 sorts stores without a slot after those that have one.
    sql.insert(sql.end(), {
        ") COL ON COL.CODIGO_CLIENTE = C.CODIGO_CLIENTE ",
        " WHERE C.CGC_MATRIZ = (SELECT NVL(OC.CGC_MATRIZ, OC.CGC) FROM TALVO_VEN.PEDIDO P ",
        "                         JOIN TALVO_FIN.CLIENTE OC ON OC.CODIGO_CLIENTE = P.CODIGO_CLIENTE ",
        "                        WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)) X ",
        " ORDER BY NVL(X.COLUNA, 9999), X.RAZAO_SOCIAL, X.CODIGO_CLIENTE "});
    return sql;
}

}

TF_DigitacaoPedidoDetalhesRedeLojas::TF_DigitacaoPedidoDetalhesRedeLojas(Component* AOwner, std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Redes Lojas";
    Width = 760;
    Height = 460;
    B_Adicionar = CriaBotaoBarra(*this, ToolBar1, "B_Adicionar", "&Confirmar", "Adicionar Lojas Selecionadas");
    B_Adicionar->OnClick = [this](Component*) { B_AdicionarClick(); };
    cxGridRedesLojas = Cria<CxGrid>(this, "cxGridRedesLojas", this, 0, 40, 760, 390);
    cxGridRedesLojasDBTV = cxGridRedesLojas->CreateView("cxGridRedesLojasDBTV");
    cxGridRedesLojasDBTV->SetDataSource(&DS_RedesLojas);
    cxGridRedesLojasDBTV->ImmediatePost = true;
    auto* marca = cxGridRedesLojasDBTV->CreateColumn("cxGridRedesLojasDBTVSELECIONADO", "SELECIONADO", "", 24);
    marca->Properties.Kind = EditKind::CheckBox;
    marca->Properties.OnChange = [this](CellEditor& Sender) { cxGridRedesLojasDBTVSELECIONADOPropertiesChange(Sender); };
    // A width of 0 marks a column that exists in the view but is hidden. SITUACAO_CLIENTE has to
    // stay among them, because the drawing handler reads the situation through it.
    const struct {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {{"OLD_SELECAO", "", 0},         {"COLUNA", "", 0},
                   {"CODIGO_CLIENTE", "Código", 60}, {"CGC", "CNPJ", 130},
                   {"NOME_FANTAZIA", "Fantasia", 160}, {"RAZAO_SOCIAL", "Razão Social", 220},
                   {"SITUACAO_CLIENTE", "", 0},    {"DESCRICAO_SIT_CLIENTE", "Situação", 90}};
    for (const auto& c : colunas) {
        auto* coluna = cxGridRedesLojasDBTV->CreateColumn(std::string("cxGridRedesLojasDBTV") + c.campo, c.campo, c.titulo,
                                                          c.largura);
        coluna->Visible = c.largura > 0;
        coluna->Editing = false;
    }
    cxGridRedesLojasDBTV->OnCustomDrawCell = [this](CxGridDBTableView&, CellStyle& ACanvas, const CellViewInfo& AViewInfo,
                                                    bool&) { cxGridRedesLojasDBTVCustomDrawCell(ACanvas, AViewInfo); };
    // Ticks stay in memory: the update object holds no statements.
    Q_RedesLojas.UpdateObject = &UPD_RedesLojas;
    Q_RedesLojas.SetCachedUpdates(true);
    Q_RedesLojas.SQL().SetStrings(RedesLojas());
}

Variant TF_DigitacaoPedidoDetalhesRedeLojas::Pedido() const
{
    // The order is read anew from the record form on each call, so this form keeps no copy that
    // could go stale.
    if (!F_DigitacaoPedidoDetalhe)
        throw std::logic_error("A escolha das lojas da rede só abre a partir da ficha do pedido, que não está aberta");
    return F_DigitacaoPedidoDetalhe->MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
}

void TF_DigitacaoPedidoDetalhesRedeLojas::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // "&Confirmar" first, "&Sair" after it.
    B_Adicionar->Left = B_Sair->Left;
    B_Sair->Left = B_Adicionar->Left + B_Adicionar->Width;
    // The query is closed and reopened on each show, which binds the current order and drops ticks
    // left from an earlier, unconfirmed visit.
    Q_RedesLojas.Close();
    Q_RedesLojas.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Pedido());
    Q_RedesLojas.Open();
    // QTDE_ADICIONADA has the same value on each row, so the first one is enough; an empty list
    // has no row to read and counts as 0.
    qtdeAdicionada = Q_RedesLojas.IsEmpty() ? 0 : Q_RedesLojas.FieldByName("QTDE_ADICIONADA").AsInteger();
}

// Keeps qtdeAdicionada in step with the boxes: "0" takes one off, "1" adds one if the store is
// accepted, and other values are ignored. The situation comes from the query's current record,
// which must be the row being edited.
void TF_DigitacaoPedidoDetalhesRedeLojas::cxGridRedesLojasDBTVSELECIONADOPropertiesChange(CellEditor& Sender)
{
    if (Sender.EditValue.AsString() != "1") {
        if (Sender.EditValue.AsString() == "0")
            --qtdeAdicionada;
        return;
    }
    // The blocked test comes first, so a blocked store gets that message even when the slots are
    // full. With 49 ticked, 49 + 1 is not above 50 and the store is accepted; with 50 ticked the
    // next is refused.
    const char* recusa = Q_RedesLojas.FieldByName("SITUACAO_CLIENTE").AsString() == "B" ? kBloqueado
                         : qtdeAdicionada + 1 > kLojas                                   ? kLimite
                                                                                         : nullptr;
    if (!recusa) {
        ++qtdeAdicionada;
        return;
    }
    MessageDlg(recusa, MsgDlgType::Error, mbOK);
    Sender.EditValue = Variant(0);
    Abort();
}

void TF_DigitacaoPedidoDetalhesRedeLojas::B_AdicionarClick()
{
    // An exception while saving skips Close, so the form stays open with its ticks.
    gravaLojasSelecionadas();
    Close();
}

void TF_DigitacaoPedidoDetalhesRedeLojas::gravaLojasSelecionadas()
{
    const Variant pedido = Pedido();
    // With nothing ticked the distribution rows are deleted outright, quantities included, instead
    // of being emptied slot by slot.
    if (qtdeAdicionada <= 0) {
        U_DigitacaoPedidoSQL::Executa(
            {std::string("DELETE FROM TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE ") + LinhasDoPedido()},
            {{"SEQUENCIAL_PEDIDO", pedido}});
        return;
    }
    CriaLinhasFaltantes(pedido);
    // New stores are set aside until the loop ends, so that slots freed further down the list can
    // be reused for them.
    std::vector<Variant> novas;
    for (Q_RedesLojas.First(); !Q_RedesLojas.Eof(); Q_RedesLojas.Next()) {
        const int agora = Q_RedesLojas.FieldByName("SELECIONADO").AsInteger();
        const int antes = Q_RedesLojas.FieldByName("OLD_SELECAO").AsInteger();
        const Variant loja = Q_RedesLojas.FieldByName("CODIGO_CLIENTE").AsVariant();
        if (agora == 1 && antes == 0)
            novas.push_back(loja);
        if (agora == 0 && antes == 1)
            if (const int slot = ColunaDaLoja(pedido, loja))
                GravaColuna(pedido, slot, Variant::Null());
    }
    // Freed slots first, then each new store in the lowest slot free on the order's rows.
    for (const Variant& loja : novas) {
        // The slots are read again for each store because the previous GravaColuna has just taken
        // one. With 1, 2 and 4 in use the next store gets 3, and the one after it 5.
        std::set<int> ocupadas;
        for (const auto& emUso : ColunasEmUso(pedido))
            ocupadas.insert(emUso.first);
        int slot = 1;
        // The search has no upper bound of its own; it relies on the tick handler having kept the
        // count within kLojas.
        while (ocupadas.count(slot))
            ++slot;
        GravaColuna(pedido, slot, loja);
    }
}

void TF_DigitacaoPedidoDetalhesRedeLojas::cxGridRedesLojasDBTVCustomDrawCell(CellStyle& ACanvas,
                                                                             const CellViewInfo& AViewInfo)
{
    const auto* situacao = cxGridRedesLojasDBTV->GetColumnByFieldName("SITUACAO_CLIENTE");
    // The value comes from the record being painted, not from the query, whose current row may be
    // another one.
    const bool bloqueado = AViewInfo.GridRecord.Values[static_cast<size_t>(situacao->Index())].AsString() == "B";
    ACanvas.TextColor = bloqueado ? clRed : clBlack;
    // Selection is applied last and overrides the red, so a blocked store shows white text while
    // its row is selected.
    if (AViewInfo.Selected) {
        ACanvas.Color = kFundoSelecionado;
        ACanvas.TextColor = clWhite;
    }
}
