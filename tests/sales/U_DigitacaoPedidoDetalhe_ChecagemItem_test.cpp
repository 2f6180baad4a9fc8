/*
 * Tests the checks that run when an item is posted on the order form. A test sets the rule through
 * configuration, price or customer rows, opens order 1 with Abre and appends an item with
 * NovoItem. It then posts the item or hands it to Recusa, which expects one message and an aborted
 * post. The stored rows are compared afterwards. Item 11 comes from the fixture and is spared by
 * the cleanups, so a looped case starts again from one item.
 */
#include "tests/sales/PedidoFixture.h"

#include "platform/db/Errors.h"

#include <functional>

using namespace platform::ui;

namespace {

class ChecagemItemTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET UTILIZA_TABELA_PRECO = 1");
        // With no minimum order value, the small items used here are not stopped by a rule that is
        // not under test.
        db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 0");
        Pedido(1, "A", 0);
        Item(1, 11, 10, 60);
    }
    void Abre(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& Script)
    {
        // Verify follows each opening, so in the looped tests the expected messages are checked
        // case by case and not once at the end.
        AbreRegistro(false, Script);
        driver.Verify();
    }
    // Leaves the new record pending: the caller has to post or cancel it.
    static void NovoItem(TF_DigitacaoPedidoDetalhe& d, double Quantidade, double Unitario, const char* Unidade = "KG")
    {
        auto& q = d.Q_Item_Pedido;
        q.Append();
        q.FieldByName("CODIGO_PRODUTO").SetAsFloat(71);
        q.FieldByName("SEQUENCIAL_PRODUTO").SetAsFloat(71);
        q.FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString(Unidade);
        q.FieldByName("QUANTIDADE").SetAsFloat(Quantidade);
        q.FieldByName("VALOR_UNITARIO").SetAsFloat(Unitario);
        // The total is set by hand here, so a test that later changes the quantity or price of the
        // record sets VALOR_TOTAL again itself.
        q.FieldByName("VALOR_TOTAL").SetAsFloat(Quantidade * Unitario);
    }
    // The post is refused with the message.
    void Recusa(TF_DigitacaoPedidoDetalhe& d, MsgDlgType Tipo, const std::string& Mensagem)
    {
        // The message appears during Post, so it has to be announced first.
        driver.ExpectMessage(Tipo, Mensagem);
        EXPECT_THROW(d.Q_Item_Pedido.Post(), platform::db::EAbort) << Mensagem;
        // An aborted post leaves the record pending. Cancel drops it, so that the script can
        // append or move to another row.
        d.Q_Item_Pedido.Cancel();
    }
    // Counts the items of all orders; with the fixture's single order the count starts at 1.
    int Itens() { return static_cast<int>(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO").AsInteger()); }
};

}

TEST_F(ChecagemItemTest, APostedItemIsStoredWithItsUnitCodeAndWithoutTheOrdersOwnTable)
{
    Abre([this](TF_DigitacaoPedidoDetalhe& d) {
        NovoItem(d, 2, 60, "KG");
        d.Q_Item_Pedido.Post();
        NovoItem(d, 3, 60, "UN");
        d.Q_Item_Pedido.Post();
    });
    // KG is stored as P and UN as U, and the dash stands for a null price table. Sorting by the
    // same expression keeps the result independent of the order of insertion.
    EXPECT_EQ(Valor("SELECT LISTAGG(TIPO_UNIDADE_MEDIDA || NVL(TO_CHAR(SEQUENCIAL_TABELA_PRECO), '-'), ',') "
                    "  WITHIN GROUP (ORDER BY TIPO_UNIDADE_MEDIDA || NVL(TO_CHAR(SEQUENCIAL_TABELA_PRECO), '-')) "
                    "  FROM TALVO_VEN.ITEM_PEDIDO "
                    " WHERE SEQUENCIAL_ITEM_PEDIDO <> 11")
                  .AsString(),
              "P-,U-");
}

TEST_F(ChecagemItemTest, TheItemLimitsStopANewItemBeyondThemButNotAnEdit)
{
    // Both limits are 2. Item 11 and the first new item fill the order, so the second new item is
    // the one refused.
    const struct {
        const char* configuracao;
        MsgDlgType tipo;
        const char* mensagem;
    } cases[] = {
        {"LIMITE_ITENS_PEDIDO = 2", MsgDlgType::Warning, "Quantidade de itens maior que a quantidade permitida."},
        {"CODIGO_PAIS_EMPRESA = 5860, TOTAL_ITENS_NOTA = 2", MsgDlgType::Error,
         "Este pedido excedeu o total de 2 itens! Por favor, gere um novo pedido! "},
    };
    for (const auto& c : cases) {
        db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO <> 11");
        // Clears both limits before setting one, so that a case is not stopped by the limit of the
        // case before it.
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET LIMITE_ITENS_PEDIDO = NULL, CODIGO_PAIS_EMPRESA = 1058, "
                    "TOTAL_ITENS_NOTA = NULL");
        db->Execute(std::string("UPDATE TALVO.CONFIG_TALVO SET ") + c.configuracao);
        Abre([&](TF_DigitacaoPedidoDetalhe& d) {
            NovoItem(d, 1, 60);
            d.Q_Item_Pedido.Post();
            NovoItem(d, 1, 60);
            Recusa(d, c.tipo, c.mensagem);
            // The order is now at its limit. An edit adds no row, so it must still post.
            d.Q_Item_Pedido.First();
            d.Q_Item_Pedido.Edit();
            d.Q_Item_Pedido.FieldByName("QUANTIDADE").SetAsFloat(12);
            d.Q_Item_Pedido.Post();
        });
        EXPECT_EQ(Itens(), 2) << c.configuracao;
    }
}

TEST_F(ChecagemItemTest, TheProductMustBeOfTheAgentsLineWeighedPricedInTheTableAndTheOrderNotBilled)
{
    // preparo breaks one condition and desfaz restores it. Both are null for the quantity of 0,
    // which is wrong by itself and needs no change in the database.
    const struct {
        const char* preparo;
        const char* desfaz;
        double quantidade;
        MsgDlgType tipo;
        const char* mensagem;
    } cases[] = {
        {nullptr, nullptr, 0, MsgDlgType::Warning, "Valor inválido para o campo quantidade.\rValor informado: 0"},
        {"UPDATE TALVO_VEN.LINHA_REPRESENTANTE SET CODIGO_REPRESENTANTE = 12",
         "UPDATE TALVO_VEN.LINHA_REPRESENTANTE SET CODIGO_REPRESENTANTE = 11", 1, MsgDlgType::Warning,
         "Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do "
         "cadastro do agente."},
        {"UPDATE TALVO_VEN.PRODUTO SET PESO_LIQUIDO = 0", "UPDATE TALVO_VEN.PRODUTO SET PESO_LIQUIDO = 1", 1,
         MsgDlgType::Warning, "Produto sem Peso Líquido Cadastrado!"},
        {"UPDATE TALVO_VEN.ITEM_PRECO SET SEQUENCIAL_TABELA_PRECO = 32",
         "UPDATE TALVO_VEN.ITEM_PRECO SET SEQUENCIAL_TABELA_PRECO = 31", 1, MsgDlgType::Warning,
         "Este produto não está liberado na tabela de preço ! "},
        {"UPDATE TALVO_VEN.PEDIDO SET SITUACAO = 'F'", "UPDATE TALVO_VEN.PEDIDO SET SITUACAO = 'A'", 1, MsgDlgType::Error,
         "Alteração não permitida! O Pedido já foi faturado!"},
    };
    for (const auto& c : cases) {
        Abre([&](TF_DigitacaoPedidoDetalhe& d) {
            // Runs with the form already open, so a check relying on values loaded at opening
            // would miss the change.
            if (c.preparo)
                db->Execute(c.preparo);
            NovoItem(d, c.quantidade, 60);
            Recusa(d, c.tipo, c.mensagem);
            // Restores the row before the form is left, so the next case meets only its own broken
            // condition.
            if (c.desfaz)
                db->Execute(c.desfaz);
        });
        EXPECT_EQ(Itens(), 1) << c.mensagem;
    }
}

TEST_F(ChecagemItemTest, APriceBelowTheFloorRoundedToFourPlacesIsRefused)
{
    // The table is its own base: a price below it is held to the table's price.
    db->Execute("UPDATE TALVO_VEN.ITEM_PRECO SET PRECO = 12.34567, PRECO_MINIMO = 11");
    Abre([this](TF_DigitacaoPedidoDetalhe& d) {
        // 12.34567 rounds to 12.3457 at four places. 12.3456 is therefore one step too low, while
        // 12.3457 equals the floor and passes.
        NovoItem(d, 1, 12.3456);
        Recusa(d, MsgDlgType::Warning, "Valor unitário não pode ser menor que 12,3457 !");
        NovoItem(d, 1, 12.3457);
        d.Q_Item_Pedido.Post();
        // PRECO_MINIMO of 11 is copied to the item but does not set the floor here, since 12.3456
        // was refused although it is above 11.
        EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("VALOR_UNITARIO_MINIMO").AsFloat(), 11);
    });
    EXPECT_EQ(Itens(), 2);
}

TEST_F(ChecagemItemTest, APriceAboveTheMaximumOrTheReleasedPriceStopsAndATableWithoutMaximumDoesNot)
{
    // The limit is inclusive: 70 passes against a maximum of 70. A released price takes the place
    // of the maximum, so 74 passes once 75 is released, and the message then names 75. A null
    // maximum lets even 1000 through.
    const struct {
        const char* maximo;
        double liberado, unitario;
        const char* mensagem;
    } cases[] = {{"70", 0, 80.5, "O valor máximo permitido é de R$ 70,0000"},
                 {"70", 0, 70, nullptr},
                 {"70", 75, 80.5, "O valor máximo permitido é de R$ 75,0000"},
                 {"70", 75, 74, nullptr},
                 {"NULL", 0, 1000, nullptr}};
    for (const auto& c : cases) {
        db->Execute(std::string("UPDATE TALVO_VEN.ITEM_PRECO SET PRECO_MAXIMO = ") + c.maximo);
        // A liberado of 0 means that no release row exists, so the row of an earlier case has to
        // go first.
        db->Execute("DELETE FROM TALVO_VEN.LIBERACAO_PRECO");
        if (c.liberado > 0)
            db.Insert("TALVO_VEN.LIBERACAO_PRECO", {{"ID_LIBERACAO_PRECO", 1}, {"SITUACAO", "A"},
                                                    {"SEQUENCIAL_TABELA_PRECO", 31}, {"SEQUENCIAL_PRODUTO", 71},
                                                    {"CODIGO_CLIENTE", 21}, {"PRECO_LIBERADO", c.liberado}});
        Abre([&](TF_DigitacaoPedidoDetalhe& d) {
            NovoItem(d, 1, c.unitario);
            // Without a message the post must succeed; an exception from it would fail the test.
            if (c.mensagem)
                Recusa(d, MsgDlgType::Warning, c.mensagem);
            else
                d.Q_Item_Pedido.Post();
        });
        EXPECT_EQ(Itens(), c.mensagem ? 1 : 2) << c.maximo << " " << c.liberado << " " << c.unitario;
        db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO <> 11");
    }
}

TEST_F(ChecagemItemTest, AboveTheMaximumOnlyACategoryNeedingApprovalUnderMethodOSavesTheItem)
{
    // Both conditions are needed: 'S' without the method, or the method with 'N' or null, refuses
    // the item.
    const struct {
        const char* aprovacao;
        const char* calculo;
        bool gravado;
    } cases[] = {{"'S'", "'METODO_O'", true}, {"'S'", "NULL", false}, {"'N'", "'METODO_O'", false},
                 {"NULL", "'METODO_O'", false}};
    db->Execute("UPDATE TALVO_VEN.ITEM_PRECO SET PRECO_MAXIMO = 70");
    const std::string maximo = "O valor máximo permitido é de R$ 70,0000";
    for (const auto& c : cases) {
        db->Execute(std::string("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET NECESSITA_APROVACAO = ") + c.aprovacao);
        db->Execute(std::string("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = ") + c.calculo);
        Abre([&](TF_DigitacaoPedidoDetalhe& d) {
            NovoItem(d, 1, 80.5);
            if (c.gravado) {
                // The warning appears even though the item is saved, and its text is the refusal
                // message with the approval notice added.
                driver.ExpectMessage(MsgDlgType::Warning, maximo + ". O Pedido será enviado para Aprovação!");
                d.Q_Item_Pedido.Post();
                // The price typed is kept and not lowered to the maximum of 70.
                EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("VALOR_UNITARIO").AsFloat(), 80.5);
            } else {
                Recusa(d, MsgDlgType::Warning, maximo);
            }
        });
        EXPECT_EQ(Itens(), c.gravado ? 2 : 1) << c.aprovacao << " " << c.calculo;
        db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO <> 11");
    }
}

TEST_F(ChecagemItemTest, ARefusedItemRetriedAddsItsValueToTheOrderOnceAndOnlyWhenPosted)
{
    // The credit check is switched on in both the customer and the order category.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET LIMITE_CREDITO = 1000, BLOQUEIO_LIMITE = 1");
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 1");
    Abre([this](TF_DigitacaoPedidoDetalhe& d) {
        // Reads the field at each call, so the same lambda shows the total before and after a
        // post.
        const auto total = [&d] { return d.MainTable->FieldByName("VALOR_TOTAL").AsFloat(); };
        const double antes = total();
        const double disponivel = d.Q_Credito_Cliente.FieldByName("VALOR_DISPONIVEL").AsFloat();
        const std::string credito = "Valor do Pedido Ultrapassou o limite de Crédito do Cliente !";
        // Ten more than the available credit, so this item alone exceeds it.
        NovoItem(d, 1, disponivel + 10);
        driver.ExpectMessage(MsgDlgType::Warning, credito);
        EXPECT_THROW(d.Q_Item_Pedido.Post(), platform::db::EAbort);
        driver.ExpectMessage(MsgDlgType::Warning, credito);
        // Posts the same pending record again without Cancel. If a refused post had already added
        // its value, the order's total would have grown by now.
        EXPECT_THROW(d.Q_Item_Pedido.Post(), platform::db::EAbort);
        EXPECT_DOUBLE_EQ(total(), antes) << "refused posts leave the order's total";
        // Corrects the record that was refused instead of appending another; 2 at 60 gives 120,
        // which must be added exactly once.
        d.Q_Item_Pedido.FieldByName("QUANTIDADE").SetAsFloat(2);
        d.Q_Item_Pedido.FieldByName("VALOR_UNITARIO").SetAsFloat(60);
        d.Q_Item_Pedido.FieldByName("VALOR_TOTAL").SetAsFloat(120);
        d.Q_Item_Pedido.Post();
        EXPECT_DOUBLE_EQ(total(), antes + 120);
        // The item stores the credit that was available before it was added, not what remains
        // after it.
        EXPECT_DOUBLE_EQ(Valor("SELECT LIMITE_CREDITO_CLIENTE FROM TALVO_VEN.ITEM_PEDIDO "
                               " WHERE SEQUENCIAL_ITEM_PEDIDO <> 11").AsFloat(),
                         disponivel);
        // A lower total is not checked against the credit, and lowers the order's total.
        db->Execute("UPDATE TALVO_FIN.CLIENTE SET LIMITE_CREDITO = 0");
        // Going from 120 to 60 must take 60 off the order's total, which leaves 60 above the
        // start. With the limit now 0, a credit check on this edit would refuse it.
        d.Q_Item_Pedido.Edit();
        d.Q_Item_Pedido.FieldByName("QUANTIDADE").SetAsFloat(1);
        d.Q_Item_Pedido.FieldByName("VALOR_TOTAL").SetAsFloat(60);
        d.Q_Item_Pedido.Post();
        EXPECT_DOUBLE_EQ(total(), antes + 60);
    });
}

// On a store-network order a posted item gets its distribution row with the stores of another item of
// the same order, its quantities empty; an item that has its row keeps it.
TEST_F(ChecagemItemTest, AnItemOfANetworkOrderTakesTheStoresOfAnotherItemOfTheSameOrder)
{
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1 WHERE SEQUENCIAL_PEDIDO = 1");
    // Order 2 is a decoy: its item has store 901, which would show up in the new row if the stores
    // were taken from another order.
    Pedido(2, "A", 0);
    Item(2, 21, 10, 60);
    db.Insert("TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE",
              {{"ID_PEDIDO_DISTRIBUICAO_REDE", 901}, {"SEQUENCIAL_ITEM_PEDIDO", 21}, {"CODIGO_CLIENTE_1", 901}});
    db.Insert("TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE", {{"ID_PEDIDO_DISTRIBUICAO_REDE", 902},
                                                     {"SEQUENCIAL_ITEM_PEDIDO", 11},
                                                     {"CODIGO_CLIENTE_1", 101},
                                                     {"CODIGO_CLIENTE_2", 102},
                                                     {"QUANTIDADE_1", 4}});
    Abre([](TF_DigitacaoPedidoDetalhe& d) {
        NovoItem(d, 2, 60, "KG");
        d.Q_Item_Pedido.Post();
        // Goes back to item 11, which already has its row. Its quantity changes to 9, but the 4 in
        // the distribution row must stay.
        ASSERT_TRUE(d.Q_Item_Pedido.Locate("SEQUENCIAL_ITEM_PEDIDO", {Variant(11)}));
        d.Q_Item_Pedido.Edit();
        d.Q_Item_Pedido.FieldByName("QUANTIDADE").SetAsFloat(9);
        d.Q_Item_Pedido.Post();
    });
    const auto linha = [this](const std::string& Item) {
        // An empty quantity reads as 0, so the new item gives 101/102/0: the stores are copied and
        // the 4 is not.
        return Valor("SELECT CODIGO_CLIENTE_1 || '/' || CODIGO_CLIENTE_2 || '/' || NVL(QUANTIDADE_1, 0) "
                     "  FROM TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO = " + Item)
            .AsString();
    };
    EXPECT_EQ(linha("11"), "101/102/4");
    // The new item's key is not known in advance, so it is found as the one item of order 1 other
    // than 11.
    EXPECT_EQ(linha("(SELECT SEQUENCIAL_ITEM_PEDIDO FROM TALVO_VEN.ITEM_PEDIDO "
                    "  WHERE SEQUENCIAL_PEDIDO = 1 AND SEQUENCIAL_ITEM_PEDIDO <> 11)"),
              "101/102/0");
    // The two rows inserted above and one for the new item; a fourth would mean that the edit had
    // added a row as well.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE").AsInteger(), 3);
}
