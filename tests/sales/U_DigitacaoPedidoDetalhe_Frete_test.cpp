/*
 * Checks the freight modality and charge on an order, and the currency index used to price it.
 * SetUp gives the company modality 1 as its default and one open order; the tests vary the client
 * or the settings through SQL before opening the form. The modality decides whether freight may be
 * charged, and this in turn decides whether the value can be edited. The last test reads the
 * global IndicePedidoAtual, which outlives the form and so is reset before each case.
 */
#include "tests/sales/PedidoFixture.h"

#include <functional>

using namespace platform::ui;

namespace {

class FretePedidoTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        for (int codigo : {0, 1, 2, 3, 4, 9})
            db.Insert("TALVO_FIS.MODALIDADE_FRETE_NFE",
                      {{"CODIGO_MODALIDADE_FRETE", codigo}, {"DESCRICAO", "Modalidade " + std::to_string(codigo)}});
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET FRETE_PADRAO = '1', VERSAO_XML_NFE = '4.00'");
        // Keeps the minimum order value out of the way of tests that are only about freight.
        db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 0");
        Pedido(1, "A", 0);
        Item(1, 11, 10, 60);
    }
    void Abre(bool Novo, const std::function<void(TF_DigitacaoPedidoDetalhe&)>& Script)
    {
        AbreRegistro(Novo, Script);
        // Checks after each opening that no expected dialog is left over, so that it cannot spill
        // into the next pass of a loop.
        driver.Verify();
    }
    static std::string Modalidades(TF_DigitacaoPedidoDetalhe& d)
    {
        // The codes have one digit each, so the joined string shows both which modalities are
        // offered and their order. The walk leaves the query at its end.
        std::string codigos;
        auto& q = d.Q_ModalidadePadrao;
        for (q.First(); !q.Eof(); q.Next())
            codigos += q.FieldByName("CODIGO_MODALIDADE_FRETE").AsString();
        return codigos;
    }
};

}

TEST_F(FretePedidoTest, ANewOrderTakesTheLowerOfTheClientsAndTheCompanysModalityWithTheClientsCharge)
{
    // The lower code wins: client 0 against company 1 gives 0 and takes the client's charge, while
    // client 3 gives 1. With 1 the charge is dropped to 0 even though the client asks for it. A
    // null is not read as 0, or the last case would give 0 instead of 1.
    const struct {
        const char* cliente;
        int cobra;
        int modalidade, cobrado;
        bool habilitado;
    } cases[] = {{"0", 1, 0, 1, true}, {"3", 1, 1, 0, false}, {"NULL", 1, 1, 0, false}};
    for (const auto& c : cases) {
        db->Execute(std::string("UPDATE TALVO_FIN.CLIENTE SET CODIGO_MODALIDADE_FRETE = ") + c.cliente +
                    ", COBRAR_FRETE_VENDA = " + std::to_string(c.cobra));
        Abre(true, [&](TF_DigitacaoPedidoDetalhe& d) {
            // Before a client: the company's default.
            EXPECT_EQ(d.MainTable->FieldByName("CODIGO_MODALIDADE_FRETE").AsInteger(), 1);
            EXPECT_FALSE(d.chkCobrarFrete->Enabled);
            d.MainTable->FieldByName("CODIGO_CLIENTE").SetAsInteger(21);
            // Called directly, as the new client was set on the field and not chosen in the form.
            d.buscaModalidadeFretePadrao();
            EXPECT_EQ(d.MainTable->FieldByName("CODIGO_MODALIDADE_FRETE").AsInteger(), c.modalidade) << c.cliente;
            EXPECT_EQ(d.MainTable->FieldByName("COBRAR_FRETE_VENDA").AsInteger(), c.cobrado) << c.cliente;
            EXPECT_EQ(d.chkCobrarFrete->Enabled, c.habilitado) << c.cliente;
            EXPECT_EQ(d.edtValorFrete->ReadOnly, !c.habilitado) << c.cliente;
        });
    }
}

TEST_F(FretePedidoTest, OnlyTheSendersOwnFreightIsChargedAndAnOtherModalityZeroesTheFreight)
{
    Abre(false, [this](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_EQ(Modalidades(d), "102349") << "the company's default first";
        d.PageControl1->SetActivePage(d.TabFretes);
        // The position counts from 0 in the list 1, 0, 2, 3, 4, 9, so item 3 is code 3. Another
        // default would change the order and with it these positions.
        d.dblkModalidadeFrete->select_item(3);
        ASSERT_EQ(d.MainTable->FieldByName("CODIGO_MODALIDADE_FRETE").AsInteger(), 3);
        EXPECT_TRUE(d.chkCobrarFrete->Enabled);
        d.chkCobrarFrete->SetChecked(true);
        EXPECT_FALSE(d.edtValorFrete->ReadOnly);
        // A value other than 0, so that the reset made by the next modality can be seen.
        d.MainTable->FieldByName("VALOR_FRETE").SetAsFloat(150);
        d.dblkModalidadeFrete->select_item(2);
        ASSERT_EQ(d.MainTable->FieldByName("CODIGO_MODALIDADE_FRETE").AsInteger(), 2);
        EXPECT_FALSE(d.chkCobrarFrete->Enabled);
        EXPECT_FALSE(d.chkCobrarFrete->Checked());
        EXPECT_EQ(d.MainTable->FieldByName("COBRAR_FRETE_VENDA").AsInteger(), 0);
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("VALOR_FRETE").AsFloat(), 0);
        EXPECT_TRUE(d.edtValorFrete->ReadOnly);
    });
    // An issuer of an older NF-e layout has no modalities 3 and 4.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET VERSAO_XML_NFE = '3.10'");
    // The earlier list without 3 and 4, with the default still in front.
    Abre(false, [](TF_DigitacaoPedidoDetalhe& d) { EXPECT_EQ(Modalidades(d), "1029"); });
}

TEST_F(FretePedidoTest, ACompanyOfCountry5860PricesTheOrderInItsTablesCurrencyIndex)
{
    // The price table has to name index 7 for company 1, since the order takes its index from
    // there.
    db->Execute("UPDATE TALVO_VEN.TABELA_PRECO SET CODIGO_INDICE = 7, CODIGO_EMPRESA = 1");
    // Both conditions are needed: country 5860 and an existing row for index 7. If either is
    // lacking, the result stays 0.
    const struct {
        const char* pais;
        bool indice;
        double esperado;
    } cases[] = {{"5860", true, 7}, {"5860", false, 0}, {"1058", true, 0}};
    for (const auto& c : cases) {
        db->Execute(std::string("UPDATE TALVO.CONFIG_TALVO SET CODIGO_PAIS_EMPRESA = ") + c.pais);
        db->Execute("DELETE FROM TALVO_FIN.INDICE");
        if (c.indice)
            db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 7}, {"DESCRICAO", "Dólar"}});
        // Clears the 7 left by the first case, which would otherwise make the later zeros fail.
        IndicePedidoAtual = 0;
        Abre(false, [&](TF_DigitacaoPedidoDetalhe&) { EXPECT_DOUBLE_EQ(IndicePedidoAtual, c.esperado) << c.pais; });
    }
}
