/*
 * Exercises the window that splits an order's products among customers by weight: first its pure
 * rules, then the form itself over a test database. The fixture sets the parameter and the
 * collection species, and the tests insert order items, lots and shares before Abre, so the window
 * opens on finished data. Cliente types the customer; Adiciona scripts the modal dialog and then
 * clicks the button that opens it. Results are read back from the grid, the window's queries or
 * the stored rows.
 */
#include "billing/U_DistribuicaoZidovuveDetalhePeso.h"
#include "billing/U_DistribuicaoZidovuvePeso.h"
#include "tests/billing/DistribuicaoFixture.h"

#include <algorithm>

using namespace platform::ui;
using namespace U_DistribuicaoZidovuvePeso;
using platform::text::Variant;

TEST(DistribuicaoPesoRegras, AWholePartOfZeroDividesByOneAndTheChoiceGivesTheWeight)
{
    // The whole part decides but is not itself the divisor: 0.5 and 0 have a whole part of 0 and
    // give 1, while 2.5 comes back unrounded.
    EXPECT_EQ(Divisor(0.5), 1);
    EXPECT_EQ(Divisor(0), 1);
    EXPECT_EQ(Divisor(2.5), 2.5);
    // Choice 0 takes the product's average, 1 the shipped one and 2 the one left to split: for 2
    // pieces, 2 x 25 = 50, 2 x 24.5 = 49 and 2 x 24 = 48. A quantity of 0.5 differs by choice:
    // under 2 it gives the full 24, under 0 it still multiplies, 0.5 x 25 = 12.5.
    struct Caso {
        int escolha;
        double quantidade, esperado;
    };
    // Averages: product 25, shipped 24.5, left to split 24.
    const Caso casos[] = {{0, 2, 50}, {1, 2, 49}, {2, 2, 48}, {2, 0.5, 24}, {0, 0.5, 12.5}};
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(PesoProposto(c.escolha, c.quantidade, 25, 24.5, 24), c.esperado) << c.escolha << " " << c.quantidade;
}

namespace {

class DistribuicaoPesoTest : public DistribuicaoTest {
protected:
    void SetUp() override
    {
        DistribuicaoTest::SetUp();
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET DISTRIBUICAO_ZIDOVUVE = 'M'");
        // One species of each type, so that CO, which is refused without an account, can be set
        // against CA, which is accepted without one.
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 1}, {"DESCRICAO", "Boleto"}, {"TIPO", "CO"}});
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 2}, {"DESCRICAO", "Carteira"}, {"TIPO", "CA"}});
    }
    void TearDown() override
    {
        // The window is built on the console that the base fixture provides, so it is destroyed
        // before the base tears down.
        janela.reset();
        DistribuicaoTest::TearDown();
    }
    void Lote(int id, int item, int produto, double peso)
    {
        db.Insert("TALVO_VEN.ITEM_PEDIDO_LOTE", {{"ID_ITEM_PEDIDO_LOTE", id}, {"SEQUENCIAL_PEDIDO", 5001},
                                                  {"SEQUENCIAL_ITEM_PEDIDO", item}, {"SEQUENCIAL_PRODUTO", produto},
                                                  {"PESO", peso}, {"DISTRIBUIDO", 0}});
    }
    void Abre()
    {
        MostraConsole();
        janela.reset(static_cast<TF_DistribuicaoZidovuvePeso*>(CriaDistribuicaoZidovuvePeso(console.get())));
        janela->Show();
    }
    void Cliente(const std::string& codigo) { Digita(janela->Edit_Cliente, codigo, janela->Edit_Condicao); }
    void Adiciona(const std::string& produto, const std::string& quantidade, const std::string& peso = {})
    {
        // The handler is scripted before the click because the click is what runs the dialog. It
        // holds copies of the strings and so does not depend on the arguments' lifetime.
        driver.OnModal("TF_DistribuicaoZidovuveDetalhePeso", [produto, quantidade, peso](Form& f) {
            auto& d = static_cast<TF_DistribuicaoZidovuveDetalhePeso&>(f);
            Digita(d.DBEdit_Produto, produto, d.DBEdit_Quantidade);
            Digita(d.DBEdit_Quantidade, quantidade, d.DBEdit_Peso);
            // With no weight given the field is left alone, and the row is saved with the weight
            // the window proposes.
            if (!peso.empty())
                Digita(d.DBEdit_Peso, peso, d.DBEdit_Produto);
            d.B_Grava->click();
        });
        janela->b_adiciona->click();
    }
    // Each stored item comes out as four columns, each closed by a colon, then a blank, in item id
    // order: customer, product, quantity and weight.
    std::string Itens()
    {
        return Linhas("SELECT D.CODIGO_CLIENTE, I.SEQUENCIAL_PRODUTO, I.QUANTIDADE, I.PESO_ZIDOVUVE "
                      "FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE D JOIN TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM I "
                      "ON I.ID_DISTRIBUICAO_ZIDOVUVE = D.ID_DISTRIBUICAO_ZIDOVUVE ORDER BY I.ID_DISTRIBUICAO_ZIDOVUVE_ITEM");
    }
    Owned<TF_DistribuicaoZidovuvePeso> janela;
};

}

TEST_F(DistribuicaoPesoTest, LotsOfDifferentWeightGiveTwoRowsAndEqualLotsOne)
{
    Item(1, 510, 10);
    Item(2, 510, 10);
    Item(3, 511, 4);
    Item(4, 511, 0.5);
    // The lots of 510 weigh 500 and 480 and so stay two rows, averaging 500 / 10 = 50 and 480 / 10
    // = 48. Both lots of 511 weigh 12 and fold into one row of 4 + 0.5 = 4.5 pieces, averaging 12
    // / 4.5 = 2.67.
    Lote(1, 1, 510, 500);
    Lote(2, 2, 510, 480);
    Lote(3, 3, 511, 12);
    Lote(4, 4, 511, 12);
    Abre();
    Cliente("51");
    // In product order; the rows of one product come in any order.
    auto linhas = janela->DBGrid_Produto->CellTexts();
    ASSERT_EQ(linhas.size(), 3u);
    // The grid's own order is checked by product alone and before the sort below, which would hide
    // a wrong order.
    EXPECT_TRUE(std::is_sorted(linhas.begin(), linhas.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; }));
    std::sort(linhas.begin(), linhas.end());
    EXPECT_EQ(linhas, (std::vector<std::vector<std::string>>{
                          {"510", "Produto 510", "KG", "10", "20,00", "480,00", "25,00", "48,00", "48,00"},
                          {"510", "Produto 510", "KG", "10", "20,00", "500,00", "25,00", "50,00", "50,00"},
                          // 4.5 pieces of one lot weight: the weight counted once.
                          {"511", "Produto 511", "KG", "4,5", "20,00", "12,00", "25,00", "2,67", "2,67"}}));
}

TEST_F(DistribuicaoPesoTest, AQuantityWhoseWholePartIsZeroDividesTheAveragesByOne)
{
    Item(1, 511, 0.5);
    Lote(1, 1, 511, 12);
    Abre();
    Cliente("51");
    ASSERT_EQ(janela->Q_Produto.RecordCount(), 1);
    // The average is 12 / 1 = 12; dividing by the quantity itself would give 12 / 0.5 = 24.
    EXPECT_EQ(janela->Q_Produto.FieldByName("PESO_MEDIO_EMBARCADO").AsFloat(), 12);
    EXPECT_EQ(janela->Q_Produto.FieldByName("PESO_MEDIO_DISTRIBUIR").AsFloat(), 12);
}

TEST_F(DistribuicaoPesoTest, TheWeightIsTypedFirstThenProposedFromTheProductsOwnAverages)
{
    Item(1, 510, 4, 20);
    Item(2, 511, 10, 20);
    Lote(1, 1, 510, 100);
    Lote(2, 2, 511, 300);
    Abre();
    Cliente("51");
    EXPECT_FALSE(janela->Edit_Distribuicao->Visible);
    // Nothing of 511 is split yet: the typed weight stays.
    Adiciona("511", "2", "61");
    driver.Verify();
    EXPECT_TRUE(janela->Edit_Distribuicao->Visible);
    // 511 now has 8 pieces and 239 kg left: 29.875 a piece, taken even with 510 the current row.
    janela->RadioGroup_Peso->SetItemIndex(2);
    // 510 averages 100 / 4 = 25, so standing on its row makes a weight taken from the current row
    // differ from 511's 29.875.
    janela->Q_Produto.First();
    ASSERT_EQ(janela->Q_Produto.FieldByName("CODIGO_PRODUTO").AsInteger(), 510);
    // No weight is typed. Since 0.5 has a whole part of 0, the average left to split is proposed
    // whole and not halved.
    Adiciona("511", "0,5");
    driver.Verify();
    // One share reused for both items.
    EXPECT_EQ(Itens(), "51:511:2:61: 51:511:0,5:29,875: ");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE").AsInteger(), 1);
}

TEST_F(DistribuicaoPesoTest, ACollectionSpeciesOfBankSlipsNeedsAnAccount)
{
    Item(1, 510, 4, 20);
    Abre();
    Cliente("51");
    Digita(janela->Edit_Especie, "1", janela->Edit_Condicao);
    EXPECT_EQ(janela->Label_DescricaoEspecie->Caption, "Boleto");
    driver.ExpectMessage(MsgDlgType::Custom, kEspecieSemConta);
    // No detail dialog is scripted here: the refusal comes in its place, and no share row is
    // created.
    janela->b_adiciona->click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE").AsInteger(), 0);

    // Species 2 goes first, while no account row exists, to show that it needs none; species 1
    // passes once its account is inserted.
    for (const auto& [especie, conta] : {std::pair{"2", false}, std::pair{"1", true}}) {
        if (conta)
            db.Insert("TALVO_FIN.CONTA_CORRENTE_ESPECIE",
                      {{"CODIGO_EMPRESA", 1}, {"ID_ESPECIE_COBRANCA", 1}, {"SEQUENCIAL_CONTA_CORRENTE", 9}});
        Digita(janela->Edit_Especie, especie, janela->Edit_Condicao);
        Adiciona("510", "1", "25");
        driver.Verify();
        EXPECT_EQ(Valor("SELECT ID_ESPECIE_COBRANCA FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE").AsString(), especie);
    }
}

TEST_F(DistribuicaoPesoTest, ACustomerWithAShareShowsItsFieldAndABlockedOneIsRefusedPlainly)
{
    Item(1, 510, 4, 20);
    Parte(1, 52, 510, 1, 25);
    Abre();
    Cliente("52");
    EXPECT_TRUE(janela->Edit_Distribuicao->Visible);
    EXPECT_EQ(janela->Edit_Distribuicao->Text(), "1");
    EXPECT_EQ(janela->Edit_Condicao->Text(), "30");
    EXPECT_TRUE(janela->b_desfaz->Enabled);
    // Customer 51 has no share, so the field shown for 52 must be hidden again: its visibility
    // follows the customer just entered.
    Cliente("51");
    EXPECT_FALSE(janela->Edit_Distribuicao->Visible);
    driver.ExpectMessage(MsgDlgType::Custom, kClienteBloqueado);
    Cliente("53");
    driver.Verify();
}

TEST_F(DistribuicaoPesoTest, SearchesListTheCustomersSharesSpeciesAndTheOrdersOwnProducts)
{
    Item(1, 510, 4, 20);
    Item(2, 512, 1, 50);
    Parte(1, 52, 510, 1, 25);
    // The account row goes in before the window opens, so that species 1 can be picked without the
    // refusal for a missing account.
    db.Insert("TALVO_FIN.CONTA_CORRENTE_ESPECIE", {{"CODIGO_EMPRESA", 1}, {"ID_ESPECIE_COBRANCA", 1},
                                                    {"SEQUENCIAL_CONTA_CORRENTE", 9}});
    Abre();
    EXPECT_EQ(Pesquisa(janela->b_cliente), "50 51 52 ");
    Digita(janela->Edit_Cliente, "52", janela->Edit_Condicao);
    EXPECT_EQ(Pesquisa(janela->b_distribuicao), "1 ");
    EXPECT_EQ(Pesquisa(janela->B_especie), "1 2 ");
    EXPECT_EQ(janela->Label_DescricaoEspecie->Caption, "Boleto");
    driver.OnModal("TF_DistribuicaoZidovuveDetalhePeso", [this](Form& f) {
        auto& d = static_cast<TF_DistribuicaoZidovuveDetalhePeso&>(f);
        // The kit as itself, not as its parts.
        EXPECT_EQ(Pesquisa(d.b_produto), "510 512 ");
        d.ModalResult = mrCancel;
    });
    // Cancelling the dialog leaves an unsaved row, and the grid asks whether to save it. The
    // answer is scripted before the click because the question comes up while the click is still
    // running.
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    janela->b_adiciona->click();
    driver.Verify();
}
