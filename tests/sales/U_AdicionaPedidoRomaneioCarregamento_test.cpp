/*
 * Checks the manifest window of a company that keeps a loading order: which orders it lists, which
 * positions they get, what stops an addition and what a removal leaves behind. A test prepares its
 * orders, opens the window with Gera and runs a script inside it, announcing an expected message
 * or modal form before the click that brings it up. The script compares the stored positions from
 * Carga with the window's labels, buttons and queries. A manifest begun in the window is sent or
 * emptied before the script ends, since the window refuses to close while one is open.
 */
#include "tests/sales/RomaneioFixture.h"

#include "core/C_PesquisaGlobal5.h"
#include "sales/U_AdicionaPedidoRomaneioCarregamento.h"
#include "sales/U_DigitacaoPedidoSelecionaRomaneio.h"

using namespace platform::ui;

// The orders of RomaneioPedidoTest, for a company that keeps a loading order.
class RomaneioCarregamentoTest : public RomaneioPedidoTest {
protected:
    using Janela = TF_AdicionaPedidoRomaneioCarregamento;

    void SetUp() override
    {
        RomaneioPedidoTest::SetUp();
        // The parent set-up writes 0 into this parameter, so the update has to follow it. With 1,
        // B_Carregamento opens this window in place of TF_AdicionaPedidoRomaneio.
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_ORDEM_CARREGAMENTO = 1");
    }
    // Hides the parent's Gera, so the same call opens this window and hands the script its own
    // type.
    void Gera(const std::vector<int>& Escolhidos, const std::function<void(Janela&)>& Script)
    {
        Abre<Janela>("F_AdicionaPedidoRomaneioCarregamento", Escolhidos, Script);
    }
    void PedidoCom(int Pedido, const char* Situacao, int Fechado)
    {
        // The parameter Pedido hides the method of that name, hence the qualified call. The item
        // key is 10 plus the order's key, as in the parent set-up, which keeps it distinct for
        // each order.
        RomaneioPedidoTest::Pedido(Pedido, Situacao, Fechado);
        Item(Pedido, 10 + Pedido, 20, 100);
    }
    void Escolhe(Janela& w, const std::vector<int>& Pedidos)
    {
        // Seleciona only adds rows, so without this the rows ticked for an earlier step would go
        // into the next addition as well.
        w.DBGrid1->ClearSelection();
        Seleciona(*w.DBGrid1, w.Q_Pedidos, Pedidos);
    }
    int Romaneios() { return static_cast<int>(Valor("SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO").AsInteger()); }
};

// Only order 6, in state "C", is left out. Order 4 is listed although it is not closed, and
// ticking order 1 alone in the order list does not narrow the window.
TEST_F(RomaneioCarregamentoTest, ListsEveryOrderNotCancelledWhateverTheListChose)
{
    PedidoCom(4, "E", 0);
    PedidoCom(5, "R", 1);
    PedidoCom(6, "C", 1);
    Gera({1}, [](Janela& w) {
        EXPECT_EQ(w.Caption, "-");
        EXPECT_FALSE(w.chkMeusPedidos->Visible);
        EXPECT_EQ(w.b_enviar->Name(), "b_Enviar");
        EXPECT_EQ(Pedidos(w.Q_Pedidos), (std::vector<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(w.DBGrid1->Columns.at(5).Title, "Nome Fantasia Cliente");
        EXPECT_EQ(w.DBGrid1->Columns.at(7).FieldName, "FRETE");
    });
}

// Not picked: a new manifest numbers its orders 1..n; orders added later all take the number of
// orders the manifest then holds; the label weighs items by their quantity, not by the scale.
TEST_F(RomaneioCarregamentoTest, AnAdditionGivesItsOrdersOnePositionAndSendingKeepsThem)
{
    PedidoCom(4, "A", 1);
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE_PESO = 21.5 WHERE SEQUENCIAL_PEDIDO = 1");
    Gera({}, [this](Janela& w) {
        Escolhe(w, {1, 3});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrYes);
        w.b_Adiciona->Click();
        EXPECT_EQ(Carga(), "1:4001:1,2:-:0,3:4001:2,4:-:0");
        // The quantities give 20 + 20 = 40. With the 21,5 stored for order 1 as QUANTIDADE_PESO
        // the label would show 41,500.
        EXPECT_EQ(w.Label5->Caption, "40,000 KG");
        EXPECT_FALSE(w.B_Sair->Enabled);
        EXPECT_TRUE(w.b_Remove->Enabled);

        Escolhe(w, {2, 4});
        w.b_Adiciona->Click();
        // The manifest holds four orders after this addition, so 2 and 4 both get position 4, and
        // position 3 is given to none.
        EXPECT_EQ(Carga(), "1:4001:1,2:4001:4,3:4001:2,4:4001:4");
        EXPECT_EQ(w.Label4->Caption, "4");
        // The manifest is not sent yet, so the window refuses to close; the click on b_enviar
        // below lifts this and enables B_Sair again.
        EXPECT_FALSE(w.CloseQuery());

        w.b_enviar->Click();
        EXPECT_TRUE(w.B_Sair->Enabled);
        EXPECT_TRUE(w.CloseQuery());
    });
    EXPECT_EQ(Carga(), "1:4001:1,2:4001:4,3:4001:2,4:4001:4");
    EXPECT_EQ(Valor("SELECT EXPEDIDO FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 4001").AsInteger(), 1);
}

// Picked: one ">" gives all its orders the highest position plus their count; ">>" into that
// manifest gives each listed order the next position.
TEST_F(RomaneioCarregamentoTest, APickedManifestTakesOneAdditionAtOnePositionAndTheRestOneByOne)
{
    PedidoCom(4, "A", 1);
    PedidoCom(5, "A", 1);
    db->Execute("INSERT INTO TALVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SEQUENCIAL_REGIAO_VENDA, "
                "       USUARIO_VISTO, EXPEDIDO) VALUES (501, 1, TRUNC(SYSDATE), 1, 'OPERADOR', 0)");
    // Order 3 is in the manifest beforehand, so the window does not offer it, and its position 1
    // is the highest from which the additions count.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 501, ORDEM_CARREGAMENTO = 1 WHERE SEQUENCIAL_PEDIDO = 3");
    Gera({}, [this](Janela& w) {
        Escolhe(w, {1, 2});
        // The answer "no" leads to the form that asks for an existing manifest. Both the answer
        // and that form are scripted ahead, since one click brings up the two in turn.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrNo);
        driver.OnModal("F_DigitacaoPedidoSelecionaRomaneio", [](Form& form) {
            auto& p = static_cast<TF_DigitacaoPedidoSelecionaRomaneio&>(form);
            p.NumEdit1->SetValue(501);
            p.B_Sair->Click();
        });
        w.b_Adiciona->Click();
        EXPECT_TRUE(w.existe_romaneio);
        // The highest position was 1 and two orders come in, so both get 1 + 2 = 3.
        EXPECT_EQ(Carga(), "1:501:3,2:501:3,3:501:1,4:-:0,5:-:0");

        w.b_Adiciona_Todos->Click();
        // Now the positions run on one at a time from the highest, 3: order 4 gets 4 and order 5
        // gets 5.
        EXPECT_EQ(Carga(), "1:501:3,2:501:3,3:501:1,4:501:4,5:501:5");
        EXPECT_TRUE(w.Q_Pedidos.IsEmpty());
        w.b_enviar->Click();
    });
}

// One addition is all or nothing: a cost-object mismatch leaves no manifest, and a ">>" stopped
// at its second order keeps not even the first.
TEST_F(RomaneioCarregamentoTest, AnOrderOfAnotherCostObjectStopsTheWholeAddition)
{
    db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 62}, {"DESCRICAO", "Industrial"}, {"ATIVA", 1},
                                             {"CODIGO_OBJETO_CUSTO", 9}});
    // Category 61 is written without a cost object and 62 has 9, so order 3 cannot share a
    // manifest with order 1 or 2.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 62 WHERE SEQUENCIAL_PEDIDO = 3");
    Gera({}, [this](Janela& w) {
        Escolhe(w, {3, 1});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrYes);
        driver.ExpectMessage(MsgDlgType::Error, "A categoria do pedido (3) não possui o mesmo objeto de custo do romaneio!");
        w.b_Adiciona->Click();
        // The user had agreed to a new manifest before the mismatch was found, so its row has to
        // be gone again, along with any position already given.
        EXPECT_EQ(Romaneios(), 0);
        EXPECT_EQ(Carga(), "1:-:0,2:-:0,3:-:0");
        EXPECT_EQ(w.gbRomaneio->Caption, "Romaneio");
        EXPECT_TRUE(w.B_Sair->Enabled);

        Escolhe(w, {1});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrYes);
        w.b_Adiciona->Click();
        // The number is 4002 and not 4001: the refused addition used up a number although it left
        // no manifest.
        EXPECT_EQ(Carga(), "1:4002:1,2:-:0,3:-:0");
        w.Q_Pedidos.First();
        driver.ExpectMessage(MsgDlgType::Error, "A categoria do pedido (3) não possui o mesmo objeto de custo do romaneio!");
        w.b_Adiciona_Todos->Click();
        // Order 2 would fit the manifest, yet it stays out because order 3, in the same call, does
        // not.
        EXPECT_EQ(Carga(), "1:4002:1,2:-:0,3:-:0");
        EXPECT_EQ(Pedidos(w.Q_Pedido_Romaneio), (std::vector<int>{1}));
        w.b_Remove_Todos->Click();
    });
    // Taking out the last order also deletes the manifest row, so the count is back to zero.
    EXPECT_EQ(Romaneios(), 0);
}

TEST_F(RomaneioCarregamentoTest, ADealerOrderGoesAloneAndTwoOfTheSameDayRefuseTheWholeList)
{
    db.Insert("TALVO_FIN.TIPO_COMISSAO", {{"CODIGO_TIPO_COMISSAO", 5}, {"COMPOSICAO", "R"}});
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 11}, {"ID_ENTIDADE", 11}, {"RAZAO_SOCIAL", "Agente"},
                                    {"SEQUENCIAL_SITUACAO_CLIENTE", 1}, {"CEP", "79000-000"}});
    db->Execute("UPDATE TALVO_FIN.REPRESENTANTE SET ID_TIPO_COMISSAO = 5");
    // Client 11 has the same entity 11 as the agent, so orders 1 and 2 are now placed by the agent
    // as client, while order 3 stays with client 21.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE = 11 WHERE SEQUENCIAL_PEDIDO IN (1, 2)");
    Gera({}, [this](Janela& w) {
        // The first choice holds two such orders, the second pairs one with an ordinary order;
        // both are refused. The refusal comes before the question about a new manifest, so no
        // confirmation is scripted.
        for (const std::vector<int>& escolha : {std::vector<int>{1, 2}, std::vector<int>{3, 1}}) {
            Escolhe(w, escolha);
            driver.ExpectMessage(MsgDlgType::Error, U_AdicionaPedidoRomaneio::kZidovuve);
            w.b_Adiciona->Click();
        }
        w.Q_Pedidos.First();
        driver.ExpectMessage(MsgDlgType::Error, U_AdicionaPedidoRomaneio::kZidovuve);
        w.b_Adiciona_Todos->Click();
        EXPECT_EQ(Romaneios(), 0);

        Escolhe(w, {1});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrYes);
        w.b_Adiciona->Click();
        EXPECT_EQ(Carga(), "1:4001:1,2:-:0,3:-:0");
        Escolhe(w, {2});
        // Once order 1 is in the manifest, a second such order meets a different message, of type
        // Information, and again nothing is written.
        driver.ExpectMessage(MsgDlgType::Information, "O Romaneio já possui um represente Zidovuve. Crie um novo Romaneio!! ");
        w.b_Adiciona->Click();
        EXPECT_EQ(Carga(), "1:4001:1,2:-:0,3:-:0");
        w.b_Remove_Todos->Click();
    });
}

// "<<" takes out only orders without picked lots and still empties the window; the manifest
// that keeps such an order stays open and comes back with "Romaneio".
TEST_F(RomaneioCarregamentoTest, OrdersWithPickedLotsStayInTheManifest)
{
    Gera({}, [this](Janela& w) {
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrYes);
        w.b_Adiciona_Todos->Click();
        EXPECT_EQ(Carga(), "1:4001:1,2:4001:2,3:4001:3");
        // Item 12 is the item of order 2, by the rule of 10 plus the order's key.
        db.Insert("TALVO_VEN.ITEM_PEDIDO_LOTE", {{"ID_ITEM_PEDIDO_LOTE", 1}, {"SEQUENCIAL_PEDIDO", 2}, {"SEQUENCIAL_ITEM_PEDIDO", 12}});
        // The lot was written straight to the database, so the open query is read again before its
        // rows can show it. After that b_Remove follows the current row: disabled on order 2,
        // enabled on order 1.
        w.Q_Pedido_Romaneio.Close();
        w.Q_Pedido_Romaneio.Open();
        ASSERT_TRUE(w.Q_Pedido_Romaneio.Locate("SEQUENCIAL_PEDIDO", {Variant(2)}));
        EXPECT_FALSE(w.b_Remove->Enabled);
        ASSERT_TRUE(w.Q_Pedido_Romaneio.Locate("SEQUENCIAL_PEDIDO", {Variant(1)}));
        EXPECT_TRUE(w.b_Remove->Enabled);

        Seleciona(*w.DBGrid2, w.Q_Pedido_Romaneio, {1});
        w.b_Remove->Click();
        // Orders 2 and 3 close the gap, moving from positions 2 and 3 to 1 and 2, and their 20 +
        // 20 make the weight checked next.
        EXPECT_EQ(Carga(), "1:-:0,2:4001:1,3:4001:2");
        EXPECT_EQ(w.Label5->Caption, "40,000 KG");

        w.b_Remove_Todos->Click();
        // Order 3 leaves and order 2 stays with its lot, so the manifest row survives even though
        // the window looks empty.
        EXPECT_EQ(Carga(), "1:-:0,2:4001:1,3:-:0");
        EXPECT_FALSE(w.Q_Pedido_Romaneio.Active());
        EXPECT_EQ(w.gbRomaneio->Caption, "Romaneio");
        EXPECT_TRUE(w.B_Sair->Enabled);
        EXPECT_TRUE(w.b_Romaneio->Visible);

        // Brought back with "Romaneio", it counts as picked: the next order goes after the last.
        driver.OnModal("F_PesquisaGlobal5", [](Form&) { F_PesquisaGlobal5->B_OK->click(); });
        w.b_Romaneio->Click();
        EXPECT_TRUE(w.existe_romaneio);
        EXPECT_EQ(Pedidos(w.Q_Pedido_Romaneio), (std::vector<int>{2}));
        EXPECT_FALSE(w.B_Sair->Enabled);
        Escolhe(w, {3});
        w.b_Adiciona->Click();
        // Counted as for a picked manifest: highest position 1 plus one added order gives 2.
        EXPECT_EQ(Carga(), "1:-:0,2:4001:1,3:4001:2");
        w.b_enviar->Click();
    });
    EXPECT_EQ(Valor("SELECT EXPEDIDO FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 4001").AsInteger(), 1);
}

// A title click sorts the manifest grid too; taking an order out renumbers the rest in the
// manifest's own order, not in the grid's.
TEST_F(RomaneioCarregamentoTest, TheManifestGridSortsByItsTitlesAndRenumbersInItsOwnOrder)
{
    // Visible numbers fall, 9, 8 and 7, while delivery dates rise by a day from order 1 to order
    // 3, so sorting by date and sorting by position give opposite orders.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET NUMERO_PEDIDO = 10 - SEQUENCIAL_PEDIDO, "
                "       DATA_ENTREGA = DATA_EMISSAO + SEQUENCIAL_PEDIDO");
    Gera({}, [this](Janela& w) {
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrYes);
        w.b_Adiciona_Todos->Click();
        EXPECT_EQ(Carga(), "1:4001:3,2:4001:2,3:4001:1");
        w.DBGrid2->click_title(0);  // Ord.
        EXPECT_EQ(Pedidos(w.Q_Pedido_Romaneio), (std::vector<int>{3, 2, 1}));
        w.DBGrid2->click_title(11);  // Previsão Embarque
        EXPECT_EQ(Pedidos(w.Q_Pedido_Romaneio), (std::vector<int>{1, 2, 3}));
        w.DBGrid2->ClearSelection();
        Seleciona(*w.DBGrid2, w.Q_Pedido_Romaneio, {2});
        w.b_Remove->Click();
        // The grid still stands in date order, 1 then 3. Numbering by it would put order 1 first;
        // instead order 3 keeps position 1 and order 1 moves from 3 to 2.
        EXPECT_EQ(Carga(), "1:4001:2,2:-:0,3:4001:1");
        w.b_Remove_Todos->Click();
    });
}

TEST_F(RomaneioCarregamentoTest, MoreThanAThousandOrdersAreRefusedBeforeAnythingIsWritten)
{
    // Orders 4 to 1001 are 998, which with the three of the set-up make 1001, one more than the
    // window accepts.
    for (int pedido = 4; pedido <= 1001; ++pedido)
        PedidoCom(pedido, "A", 1);
    Gera({}, [this](Janela& w) {
        ASSERT_EQ(w.Q_Pedidos.RecordCount(), 1001);
        driver.ExpectMessage(MsgDlgType::Warning, "Não é possível adicionar mais de 1000 pedidos de uma vez ao Romaneio!");
        w.b_Adiciona_Todos->Click();
        // No confirmation is scripted either: the limit is checked before a manifest is offered,
        // so there is no manifest row and the manifest query was not opened.
        EXPECT_EQ(Romaneios(), 0);
        EXPECT_FALSE(w.Q_Pedido_Romaneio.Active());
    });
}
