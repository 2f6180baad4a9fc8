/*
 * Checks how the items of an order are shared out among the stores of the client's network. Each
 * item has one distribution row with numbered slots, 1 to 50, and a slot pairs a store with a
 * quantity. The picker behind "Destinos" ticks stores and its B_Adicionar gives them slots in the
 * order's rows; montaGridDistribuicaoRede adds rows for items without one and shows the slots in
 * use; posting a row compares its total with the item's quantity. Tests prepare rows before Abre,
 * or call montaGridDistribuicaoRede again to have a later change read, and use Slot to see what
 * was really stored.
 */
#include "tests/sales/PedidoFixture.h"

#include "core/U_Erro.h"
#include "sales/U_DigitacaoPedidoDetalhesRedeLojas.h"

#include <gtest/gtest.h>

using namespace platform::ui;
using platform::text::Variant;

namespace {

// Client 21 heads network "M" of stores 101 to 103; order 1 is distributed, with items of 10 and 5 kg.
class DistribuicaoRedeTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        // Head and stores are tied together by the same CGC_MATRIZ, here "M"; Loja writes that
        // value into each store it adds.
        db->Execute("UPDATE TALVO_FIN.CLIENTE SET CGC_MATRIZ = 'M' WHERE CODIGO_CLIENTE = 21");
        for (int loja = 101; loja <= 103; ++loja)
            Loja(loja);
        Pedido(1, "A", 0);
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1");
        Item(1, 11, 10, 60);
        Item(1, 12, 5, 60);
        db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 0");
    }
    // Without a name the store is called "L" and its number, such as "L101". The caption test
    // passes longer names to have them cut.
    void Loja(int Codigo, const std::string& Fantasia = {})
    {
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", Codigo}, {"RAZAO_SOCIAL", "Loja " + std::to_string(Codigo)},
                                        {"NOME_FANTAZIA", Fantasia.empty() ? "L" + std::to_string(Codigo) : Fantasia},
                                        {"CGC_MATRIZ", "M"}, {"CGC", std::to_string(Codigo)}});
    }
    // The distribution rows of items 11 and 12 with the given stores in their slots.
    void Linhas(const std::vector<std::pair<int, int>>& Slots)
    {
        // Each row takes its item's number as its own key, which lets tests locate row 11 for item
        // 11. An item 13 added by a test gets no row here, and slots not named stay null.
        for (int item : {11, 12}) {
            db.Insert("TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE",
                      {{"ID_PEDIDO_DISTRIBUICAO_REDE", item}, {"SEQUENCIAL_ITEM_PEDIDO", item}});
            for (const auto& [slot, loja] : Slots)
                db->Execute("UPDATE TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_" + std::to_string(slot) + " = " +
                            std::to_string(loja) + " WHERE SEQUENCIAL_ITEM_PEDIDO = " + std::to_string(item));
        }
    }
    // Slot n of item 11's row: its store and quantity, "-" when empty.
    std::string Slot(int Item, int n)
    {
        // Item selects the row and n becomes part of the column names. TO_CHAR comes before NVL
        // because "-" could not replace a null number. "102|-" is a store without a quantity,
        // "-|-" a free slot.
        const std::string c = std::to_string(n);
        return Valor("SELECT NVL(TO_CHAR(CODIGO_CLIENTE_" + c + "), '-') || '|' || NVL(TO_CHAR(QUANTIDADE_" + c +
                     "), '-') FROM TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO = " +
                     std::to_string(Item))
            .AsString();
    }
    void Abre(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& Script) { AbreRegistro(false, Script); }
    // "Destinos" with the script run in the picker.
    void Destinos(TF_DigitacaoPedidoDetalhe& d, const std::function<void(TF_DigitacaoPedidoDetalhesRedeLojas&)>& Script)
    {
        // The handler is queued first because the picker is modal and runs inside the click. A
        // picker that the script leaves open is closed here so that the click can return.
        driver.OnModal("F_DigitacaoPedidoDetalhesRedeLojas", [Script](Form& form) {
            Script(static_cast<TF_DigitacaoPedidoDetalhesRedeLojas&>(form));
            if (form.Visible)
                form.Close();
        });
        d.btnDestinos->Click();
    }
    // Ticks or unticks a store of the picker.
    static void Marca(TF_DigitacaoPedidoDetalhesRedeLojas& p, int Loja, bool Marcada)
    {
        // Locate moves the query to the store and RecNo then names the grid row to tick, so query
        // and grid have to list the stores in the same order. A failed ASSERT leaves this helper
        // only, not the calling script.
        ASSERT_TRUE(p.Q_RedesLojas.Locate("CODIGO_CLIENTE", {Variant(Loja)}));
        p.cxGridRedesLojasDBTV->check_cell(p.Q_RedesLojas.RecNo(), 0, Marcada);
    }
};

TEST_F(DistribuicaoRedeTest, NewStoresTakeTheLowestFreeSlotsAndAnUntickedStoreLeavesItsSlotEmpty)
{
    // Store 101 starts in slot 2 with slot 1 free, so the lowest free slots are 1 and 3: 102 goes
    // in front of it, 103 behind, and 101 keeps its quantity of 3.
    Linhas({{2, 101}});
    db->Execute("UPDATE TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE SET QUANTIDADE_2 = 3");
    Abre([&](TF_DigitacaoPedidoDetalhe& d) {
        Destinos(d, [&](TF_DigitacaoPedidoDetalhesRedeLojas& p) {
            // The counter starts with the stores that already hold a slot, here 1, and follows
            // each tick: two more give 3.
            EXPECT_EQ(p.qtdeAdicionada, 1);
            Marca(p, 102, true);
            Marca(p, 103, true);
            EXPECT_EQ(p.qtdeAdicionada, 3);
            p.B_Adicionar->Click();
        });
        EXPECT_EQ(Slot(11, 1), "102|-");
        EXPECT_EQ(Slot(11, 2), "101|3");
        EXPECT_EQ(Slot(12, 3), "103|-") << "every row of the order, slot 50 left free";
        EXPECT_EQ(Slot(12, 50), "-|-");
        Destinos(d, [&](TF_DigitacaoPedidoDetalhesRedeLojas& p) {
            // Unticking clears store and quantity together, in both rows. The other stores do not
            // move up: 101 finds slot 2 free when it is ticked again, so quantities stay with
            // their stores.
            Marca(p, 101, false);
            EXPECT_EQ(p.qtdeAdicionada, 2);
            p.B_Adicionar->Click();
        });
        for (int item : {11, 12})
            EXPECT_EQ(Slot(item, 2), "-|-") << "the unticked store's quantity no longer counts";
        EXPECT_DOUBLE_EQ(d.Q_ItemDistribuicaoRede.FieldByName("TOTAL_DISTRIBUIDO").AsFloat(), 0);
        Destinos(d, [&](TF_DigitacaoPedidoDetalhesRedeLojas& p) {
            Marca(p, 101, true);
            p.B_Adicionar->Click();
        });
        EXPECT_EQ(Slot(11, 2), "101|-") << "the freed slot is taken again";
        Destinos(d, [&](TF_DigitacaoPedidoDetalhesRedeLojas& p) {
            for (int loja : {101, 102, 103})
                Marca(p, loja, false);
            EXPECT_EQ(p.qtdeAdicionada, 0);
            p.B_Adicionar->Click();
        });
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE ID_PEDIDO_DISTRIBUICAO_REDE "
                        "IN (11, 12)").AsInteger(),
                  0)
            << "no store ticked deletes the order's rows; the grid's preparation makes empty ones again";
        // The two new rows, one for each item, have keys of their own. That is why counting the
        // old keys 11 and 12 gives 0 while the table is not empty.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE CODIGO_CLIENTE_1 IS NULL")
                      .AsInteger(),
                  2);
    });
}

TEST_F(DistribuicaoRedeTest, ABlockedStoreAndThe51stStoreAreRefusedAndTheirTickGoesBack)
{
    // The latest history entry decides whether a store is blocked. Both entries of 103 bear the
    // same date, and the one with the higher number, a "B", counts. The "D" of 102 is dated a day
    // after its "B", so 102 may be ticked.
    db.Insert("TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE",
              {{"ID_HISTORICO_BLOQUEIO", 1}, {"CODIGO_CLIENTE", 103}, {"DATA", Variant(Hoje())}, {"TIPO", "D"}});
    db.Insert("TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE",
              {{"ID_HISTORICO_BLOQUEIO", 2}, {"CODIGO_CLIENTE", 103}, {"DATA", Variant(Hoje())}, {"TIPO", "B"}});
    db.Insert("TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE", {{"ID_HISTORICO_BLOQUEIO", 3}, {"CODIGO_CLIENTE", 102},
                                                        {"DATA", Variant(Hoje())}, {"TIPO", "B"}});
    db.Insert("TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE",
              {{"ID_HISTORICO_BLOQUEIO", 4}, {"CODIGO_CLIENTE", 102},
               {"DATA", Variant(platform::text::DateTime(Hoje().Value() + 1))}, {"TIPO", "D"}});
    // Stores 104 to 152 are 49 more beside the three of SetUp, 52 in all: enough to fill the 50
    // slots without the blocked 103 and still have one left over.
    for (int loja = 104; loja <= 152; ++loja)
        Loja(loja);
    Abre([&](TF_DigitacaoPedidoDetalhe& d) {
        Destinos(d, [&](TF_DigitacaoPedidoDetalhesRedeLojas& p) {
            ASSERT_TRUE(p.Q_RedesLojas.Locate("CODIGO_CLIENTE", {Variant(103)}));
            EXPECT_EQ(p.Q_RedesLojas.FieldByName("DESCRICAO_SIT_CLIENTE").AsString(), "Bloqueado");
            // RecNo counts from 1 and Records() from 0, hence the minus one. The query has to
            // stand on 103 when this is read.
            const auto& registro = p.cxGridRedesLojasDBTV->Records()[static_cast<size_t>(p.Q_RedesLojas.RecNo() - 1)];
            auto* codigo = p.cxGridRedesLojasDBTV->GetColumnByFieldName("CODIGO_CLIENTE");
            EXPECT_EQ(p.cxGridRedesLojasDBTV->CellStyleOf(registro, *codigo).TextColor, clRed);
            driver.ExpectMessage(MsgDlgType::Error, "ATENÇÃO! O Cliente está Bloqueado. Por favor verifique.");
            Marca(p, 103, true);
            // A refused tick is undone in the data as well: SELECIONADO is 0 again and the counter
            // does not move.
            EXPECT_EQ(p.Q_RedesLojas.FieldByName("SELECIONADO").AsInteger(), 0);
            EXPECT_EQ(p.qtdeAdicionada, 0);
            // Of the 52 stores, 103 and 152 are skipped, so exactly 50 are ticked and 152 becomes
            // the 51st.
            for (int loja = 101; loja <= 152; ++loja)
                if (loja != 103 && loja != 152)
                    Marca(p, loja, true);
            EXPECT_EQ(p.qtdeAdicionada, 50) << "102's latest history is an unblock";
            driver.ExpectMessage(MsgDlgType::Error, "ATENÇÃO! É permitido selecionar apenas 50 Lojas para a "
                                                    "distribuição. Por favor verifique.");
            Marca(p, 152, true);
            EXPECT_EQ(p.Q_RedesLojas.FieldByName("SELECIONADO").AsInteger(), 0);
            EXPECT_EQ(p.qtdeAdicionada, 50);
            p.B_Adicionar->Click();
        });
        // Slots are filled by ascending store number: 101 and 102 take 1 and 2, and without 103
        // store 104 takes 3, so 151 ends in slot 50. The count below is 2 because items 11 and 12
        // have a row each.
        EXPECT_EQ(Slot(11, 50), "151|-");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE CODIGO_CLIENTE_50 IS NOT NULL")
                      .AsInteger(),
                  2);
    });
}

TEST_F(DistribuicaoRedeTest, TheGridShowsOneColumnOfEightyPerStoreInUseCaptionedWithElevenCharacters)
{
    Loja(104, "Supermercado Central");
    Loja(105, "Padaria São João");
    // The gaps at 3, 5 and 6 make sure that columns are shown by the slot in use and not by the
    // number of stores.
    Linhas({{1, 101}, {2, 102}, {4, 104}, {7, 105}});
    Item(1, 13, 2, 60);
    Abre([&](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_TRUE(d.tabDistribuicaoRede->TabVisible);
        d.PageControl1->select_page(d.tabDistribuicaoRede);
        auto& v = *d.cxGridDistribuicaoRedeDBBTV;
        EXPECT_TRUE(v.Bands[1].Visible);
        // Four slots in use at 80 each give 320; the empty slots add nothing to the band.
        EXPECT_EQ(v.Bands[1].Width, 320);
        EXPECT_EQ(v.Bands[0].Width, 531);
        EXPECT_EQ(v.BandColumns(1).size(), 4u);
        EXPECT_EQ(v.GetColumnByFieldName("QUANTIDADE_4")->Caption, "104\rSupermercad");
        // "Padaria São" has eleven characters but twelve bytes in UTF-8, so a cut after eleven
        // bytes would lose the last letter.
        EXPECT_EQ(v.GetColumnByFieldName("QUANTIDADE_7")->Caption, "105\rPadaria São") << "eleven characters, not bytes";
        EXPECT_FALSE(v.GetColumnByFieldName("QUANTIDADE_3")->Visible);
        EXPECT_EQ(Slot(13, 7), "105|-") << "the new item's row takes the order's stores";
    });
}

TEST_F(DistribuicaoRedeTest, AnOrderInSituationCGetsItsMissingRowsWithoutStores)
{
    Linhas({{1, 101}});
    Item(1, 13, 2, 60);
    // The situation is all that keeps the stores out of the new row: in the test above an item 13
    // added in the same way takes over the stores of the order.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SITUACAO = 'C'");
    Abre([&](TF_DigitacaoPedidoDetalhe& d) {
        d.montaGridDistribuicaoRede();
        EXPECT_EQ(Slot(13, 1), "-|-");
        EXPECT_EQ(Slot(11, 1), "101|-");
        EXPECT_EQ(d.cxGridDistribuicaoRedeDBBTV->BandColumns(1).size(), 1u) << "the first row, item 11's, is read";
    });
}

TEST_F(DistribuicaoRedeTest, TypedQuantitiesMayReachTheItemsQuantityButNotPassItCountingHiddenSlots)
{
    Linhas({{1, 101}, {2, 102}});
    // Slot 9 gets a quantity but no store, so the grid has no column for it. Its 2 still counts,
    // which leaves 8 of item 11's 10 for slots 1 and 2.
    db->Execute("UPDATE TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE SET QUANTIDADE_9 = 2 WHERE SEQUENCIAL_ITEM_PEDIDO = 11");
    const std::string kUltrapassa = "Operação não permitida! A quantidade total distribuída não pode ultrapassar a "
                                    "quantidade do pedido. Por favor verifique.";
    Abre([&](TF_DigitacaoPedidoDetalhe& d) {
        d.PageControl1->select_page(d.tabDistribuicaoRede);
        auto& v = *d.cxGridDistribuicaoRedeDBBTV;
        auto& q = d.Q_ItemDistribuicaoRede;
        ASSERT_TRUE(q.Locate("ID_PEDIDO_DISTRIBUICAO_REDE", {Variant(11)}));
        const int linha = q.RecNo();
        const auto colunas = v.VisibleColumns();
        // The grid wants a position among the visible columns, not a field name, so slot 1 is
        // searched for once; slot 2 is the column after it.
        const int slot1 = static_cast<int>(std::find(colunas.begin(), colunas.end(), v.GetColumnByFieldName("QUANTIDADE_1")) -
                                           colunas.begin());
        // The cases build on each other, so their order matters. With the hidden 2: 9 makes 11 and
        // is refused; 5 makes 7; 3,5 would make 10,5 and is refused; 3 makes exactly 10 and
        // passes; emptying slot 1 leaves 5; 8 in slot 2 makes 10 again.
        const struct {
            int coluna;
            const char* texto;
            bool aceito;
            const char* gravado;
        } casos[] = {
            {slot1, "9", false, "101|-"},     {slot1, "5", true, "101|5"},  {slot1 + 1, "3,5", false, "102|-"},
            {slot1 + 1, "3", true, "102|3"}, {slot1, "", true, "101|-"},   {slot1 + 1, "8", true, "102|8"},
        };
        for (const auto& c : casos) {
            std::string erro;
            // The error window is expected for refused values only. It has to be closed by the
            // handler, which first collects the lines of its memo for the comparison below.
            if (!c.aceito)
                driver.OnModal("TF_Erro", [&erro](Form& janela) {
                    for (const auto& l : static_cast<TF_Erro&>(janela).Memo1->Lines())
                        erro += l;
                    janela.Close();
                });
            v.set_cell_text(linha, c.coluna, c.texto);
            EXPECT_NE(erro.find(c.aceito ? "" : kUltrapassa), std::string::npos) << c.texto << ": " << erro;
            EXPECT_EQ(erro.empty(), c.aceito) << c.texto;
            // A refused value can leave the cell in edit; cancelling lets the next case start from
            // the stored quantities.
            if (v.IsEditing())
                v.CancelEdit();
            EXPECT_EQ(Slot(11, c.coluna == slot1 ? 1 : 2), c.gravado) << c.texto;
        }
        EXPECT_DOUBLE_EQ(q.FieldByName("TOTAL_DISTRIBUIDO").AsFloat(), 10);
        // The stored total of 10 now exceeds the item's 6 without anything being typed. The grid
        // is prepared again so that the row knows the new quantity, and the post itself then has
        // to refuse it.
        db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE = 6 WHERE SEQUENCIAL_ITEM_PEDIDO = 11");
        d.montaGridDistribuicaoRede();
        ASSERT_TRUE(q.Locate("ID_PEDIDO_DISTRIBUICAO_REDE", {Variant(11)}));
        driver.ExpectMessage(MsgDlgType::Error, kUltrapassa);
        v.SetFocusedColumn(v.GetColumnByFieldName("QUANTIDADE_2"));
        q.Edit();
        EXPECT_THROW(q.Post(), platform::ui::EAbort) << "a row whose stored total passes the reduced quantity";
        EXPECT_EQ(q.State(), platform::db::DatasetState::Edit);
        EXPECT_EQ(v.FocusedColumn(), v.GetColumnByFieldName("QUANTIDADE_1")) << "the focus one cell back";
        // The refused post leaves the row in edit, so it is cancelled before the script ends.
        q.Cancel();
    });
}

// A quantity still being typed in the distribution grid is written by "&Fechar", even when the
// database's validation then stops the close.
TEST_F(DistribuicaoRedeTest, ClosingWritesTheDistributionRowBeingTyped)
{
    Linhas({{1, 101}, {2, 102}});
    // A unit value of 0 makes item 12 fail the closing validation, while the row being typed
    // belongs to item 11. The write therefore has to come before the validation that throws.
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 0 WHERE SEQUENCIAL_ITEM_PEDIDO = 12");
    Abre([&](TF_DigitacaoPedidoDetalhe& d) {
        auto& q = d.Q_ItemDistribuicaoRede;
        ASSERT_TRUE(q.Locate("ID_PEDIDO_DISTRIBUICAO_REDE", {Variant(11)}));
        q.Edit();
        q.FieldByName("QUANTIDADE_1").SetAsFloat(4);
        EXPECT_ANY_THROW(d.B_FecharPedido->Click()) << "o item sem valor unitário";
        EXPECT_EQ(q.State(), platform::db::DatasetState::Browse);
        // The unchanged caption shows that the order is still open, although the typed quantity
        // has been stored.
        EXPECT_EQ(d.B_FecharPedido->Caption, "&Fechar");
    });
    EXPECT_EQ(Slot(11, 1), "101|4");
}

TEST_F(DistribuicaoRedeTest, SavingWritesTheDistributionRowBeingTyped)
{
    Linhas({{1, 101}});
    AbreAlteracao([&](TF_DigitacaoPedidoDetalhe& d) {
        auto& q = d.Q_ItemDistribuicaoRede;
        ASSERT_TRUE(q.Locate("ID_PEDIDO_DISTRIBUICAO_REDE", {Variant(11)}));
        q.Edit();
        q.FieldByName("QUANTIDADE_1").SetAsFloat(4);
        // Answering No leaves the order open, so the row is written by the saving and not by the
        // closing.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Fechar o pedido?", mrNo);
        d.B_Grava->Click();
        EXPECT_EQ(q.State(), platform::db::DatasetState::Browse);
    });
    EXPECT_EQ(Slot(11, 1), "101|4");
}

// The store quantities are typed only while the order may be edited: a closed order shows them
// read-only, also after its distribution grid is read again.
TEST_F(DistribuicaoRedeTest, TheStoreQuantitiesAreReadOnlyOnAClosedOrder)
{
    Linhas({{1, 101}});
    for (const int fechado : {0, 1}) {
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET FECHADO = " + std::to_string(fechado));
        Abre([&](TF_DigitacaoPedidoDetalhe& d) {
            // Preparing the grid again sets up its columns anew, and that must not unlock them.
            // Slot 50 has no store but is checked too, since hidden columns follow the same rule.
            d.montaGridDistribuicaoRede();
            for (const char* coluna : {"QUANTIDADE_1", "QUANTIDADE_50"})
                EXPECT_EQ(d.cxGridDistribuicaoRedeDBBTV->GetColumnByFieldName(coluna)->Editing, fechado == 0)
                    << coluna << " fechado " << fechado;
        });
    }
}

TEST_F(DistribuicaoRedeTest, TheSwitchShowsTheTabAndWritesTheHeaderOnlyInEdit)
{
    // SetUp marks the order as distributed, so the mark is removed before the form opens to start
    // with the tab hidden.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET DISTRIBUICAO_REDE = 0");
    Abre([&](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_FALSE(d.tabDistribuicaoRede->TabVisible);
        ASSERT_TRUE(d.ckbDistribuicaoRede->Enabled);
        d.ckbDistribuicaoRede->SetChecked(true);
        EXPECT_TRUE(d.tabDistribuicaoRede->TabVisible);
        EXPECT_TRUE(d.Q_ItemDistribuicaoRede.Active());
        // The tab follows the switch in any state, but the header field becomes 1 only if the
        // table is being edited; otherwise it keeps its 0. The expected value is taken from that
        // state for this reason.
        EXPECT_EQ(d.MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger(), C_DetailGrid2::EmEdicao(d.MainTable) ? 1 : 0);
        d.ckbDistribuicaoRede->SetChecked(false);
        EXPECT_FALSE(d.tabDistribuicaoRede->TabVisible);
        EXPECT_FALSE(d.Q_ItemDistribuicaoRede.Active());
        // Switching on and off again leaves no distribution rows behind, although the query was
        // open in between.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE").AsInteger(), 0);
    });
}

}
