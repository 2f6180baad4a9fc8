/*
 * Exercises the choice between a client's main address and one of its delivery places on the order
 * form, from what the form shows on opening to what the order holds after saving. SetUp lays the
 * client's address, three places and one order over the shared fixture. Each test opens the order
 * through AbreAlteracao, works the two check boxes, the combo or the search button, and compares
 * the form's query, labels and header field. Rows have to be changed before the form is opened,
 * because it takes its starting state from them. The stored order is read once the script has
 * ended.
 */
#include "tests/sales/PedidoFixture.h"

#include "core/C_PesquisaGlobal5.h"
#include "platform/db/Errors.h"

#include <functional>

using namespace platform::ui;

// Order 1 of client 21, who lives at Rua Um and has two delivery places: 5, the warehouse in
// Vila Nova, and 6 in Dourados without a district; place 7 is another client's.
class LocalEntregaTest : public DigitacaoPedidoTest {
protected:
    // The base has to run first: the UPDATE below changes client 21, a row that nothing here
    // inserts.
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        db->Execute("UPDATE TALVO_FIN.CLIENTE SET ENDERECO = 'Rua Um', NUMERO = '10', BAIRRO = 'Centro', "
                    "  CIDADE = 'Campo Grande' WHERE CODIGO_CLIENTE = 21");
        // The nulls of place 6 show up in two checks: its district label stays empty and its
        // description leaves out both name and district, without a spare separator.
        const struct {
            int local, cliente;
            Variant nome, endereco, numero, bairro, cidade, cep;
        } locais[] = {
            {5, 21, Variant("Depósito"), Variant("Rua Dois"), Variant("20"), Variant("Vila Nova"), Variant("Campo Grande"),
             Variant("79001-000")},
            {6, 21, Variant::Null(), Variant("Rua Três"), Variant("30"), Variant::Null(), Variant("Dourados"),
             Variant("79800-000")},
            {7, 23, Variant::Null(), Variant("Rua Quatro"), Variant("40"), Variant("Sul"), Variant("Corumbá"),
             Variant("79300-000")},
        };
        for (const auto& l : locais)
            db.Insert("TALVO_FIN.LOCAL_ENTREGA", {{"SEQUENCIAL_LOCAL_ENTREGA", l.local}, {"CODIGO_CLIENTE", l.cliente},
                                                  {"NOME", l.nome}, {"ENDERECO", l.endereco}, {"NUMERO", l.numero},
                                                  {"BAIRRO", l.bairro}, {"CIDADE", l.cidade}, {"CEP", l.cep},
                                                  {"UF", "MS"}});
        Pedido(1, "A", 0);
        Item(1, 11, 20, 100);
    }
    void Grava(TF_DigitacaoPedidoDetalhe& d)
    {
        // The expectation is queued before the click that raises the question. Answering No saves
        // the order and leaves it open.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Fechar o pedido?", mrNo);
        d.B_Grava->Click();
    }
    // Joins the four labels with bars, so that an empty one still shows by its position: "|Cidade:
    // Dourados|..." means no district, "|||" means that no place is shown.
    static std::string Labels(TF_DigitacaoPedidoDetalhe& d)
    {
        return d.lb_bairro_local_entrega->Caption + "|" + d.lb_cidade_local_entrega->Caption + "|" +
               d.lb_cep_local_entrega->Caption + "|" + d.lb_uf_local_entrega->Caption;
    }
    // The query names no order and so relies on order 1 being the single row of PEDIDO; a test
    // that adds another has to select its own.
    Variant LocalGravado() { return Valor("SELECT SEQUENCIAL_LOCAL_ENTREGA FROM TALVO_VEN.PEDIDO"); }
};

TEST_F(LocalEntregaTest, TheMainAddressIsLeftForAnotherPlaceChosenInTheCombo)
{
    AbreAlteracao([this](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_TRUE(d.check_enderecoprincipal->Checked());
        EXPECT_FALSE(d.check_outro->Checked());
        // The query carries the client's own address beside the places, already labelled for
        // display: street "Rua Um" and number "10" come out as one text.
        EXPECT_EQ(d.Q_LocalEntrega.FieldByName("ENDERECO_CLIENTE").AsString(), "Endereço: Rua Um 10");
        EXPECT_EQ(d.Q_LocalEntrega.FieldByName("CIDADE_CLIENTE").AsString(), "Cidade: Campo Grande");
        EXPECT_EQ(Labels(d), "|||");
        // Unticking the main address ticks the other box.
        d.PageControl1->SetActivePage(d.Tab_LocalEntrega);
        d.check_enderecoprincipal->check(false);
        EXPECT_TRUE(d.check_outro->Checked());
        EXPECT_FALSE(d.check_enderecoprincipal->Enabled);
        EXPECT_TRUE(d.DBLookupComboBox2->Enabled);
        EXPECT_TRUE(d.B_Local_Entrega->Enabled);
        // Place 7 of client 23 is left out, and 5 comes before 6, so index 1 below is Dourados and
        // index 0 Vila Nova.
        EXPECT_EQ(d.DBLookupComboBox2->Items, (std::vector<std::string>{"Endereço: Rua Dois 20", "Endereço: Rua Três 30"}));
        EXPECT_TRUE(d.MainTable->FieldByName("SEQUENCIAL_LOCAL_ENTREGA").IsNull()) << "only a choice writes the place";
        d.DBLookupComboBox2->select_item(1);
        EXPECT_EQ(Labels(d), "|Cidade: Dourados|Cep: 79800-000|UF: MS");
        d.DBLookupComboBox2->select_item(0);
        EXPECT_EQ(Labels(d), "Bairro: Vila Nova|Cidade: Campo Grande|Cep: 79001-000|UF: MS");
        Grava(d);
    });
    EXPECT_EQ(LocalGravado().AsInteger(), 5);
}

TEST_F(LocalEntregaTest, AnOrdersPlaceIsShownAndTheMainAddressEmptiesItWhenSaved)
{
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_LOCAL_ENTREGA = 6");
    AbreAlteracao([this](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_TRUE(d.check_outro->Checked());
        EXPECT_FALSE(d.check_enderecoprincipal->Checked());
        EXPECT_TRUE(d.DBLookupComboBox2->Enabled);
        EXPECT_TRUE(d.B_Local_Entrega->Enabled);
        EXPECT_EQ(d.DBLookupComboBox2->Text(), "Endereço: Rua Três 30");
        EXPECT_EQ(Labels(d), "|Cidade: Dourados|Cep: 79800-000|UF: MS") << "the order's place, not the first one";
        d.PageControl1->SetActivePage(d.Tab_LocalEntrega);
        // Each box, once unticked, ticks the other and is itself disabled, so one of the two stays
        // ticked and the way back leads through the other box.
        d.check_outro->check(false);
        EXPECT_TRUE(d.check_enderecoprincipal->Checked());
        EXPECT_FALSE(d.check_outro->Enabled);
        EXPECT_FALSE(d.DBLookupComboBox2->Enabled);
        EXPECT_TRUE(d.DBLookupComboBox2->KeyValue().IsNull());
        EXPECT_EQ(Labels(d), "|||");
        // Combo and header differ at this point: the combo's key is already null while the field
        // still holds 6. Saving is what turns the stored place to null.
        EXPECT_EQ(d.MainTable->FieldByName("SEQUENCIAL_LOCAL_ENTREGA").AsInteger(), 6) << "kept until the order is saved";
        Grava(d);
    });
    EXPECT_TRUE(LocalGravado().IsNull());
}

TEST_F(LocalEntregaTest, EachRowDescribesItsPlaceOrTheClientsOwnAddress)
{
    AbreAlteracao([](TF_DigitacaoPedidoDetalhe& d) {
        auto& q = d.Q_LocalEntrega;
        std::vector<std::string> descricoes;
        for (q.First(); !q.Eof(); q.Next())
            descricoes.push_back(q.FieldByName("DESCRICAO_LOCAL_ENTREGA").AsString());
        EXPECT_EQ(descricoes, (std::vector<std::string>{"Depósito - Rua Dois, 20 - Vila Nova - Campo Grande/MS",
                                                        "Rua Três, 30 - Dourados/MS"}));
    });
    // A client without places still has its own address, in one row without place columns.
    db->Execute("DELETE FROM TALVO_FIN.LOCAL_ENTREGA WHERE CODIGO_CLIENTE = 21");
    AbreAlteracao([this](TF_DigitacaoPedidoDetalhe& d) {
        auto& q = d.Q_LocalEntrega;
        ASSERT_EQ(q.RecordCount(), 1);
        // The row count cannot tell a client with one place from a client with none, since both
        // give one row; the null place number does.
        EXPECT_TRUE(q.FieldByName("SEQUENCIAL_LOCAL_ENTREGA").IsNull());
        EXPECT_EQ(q.FieldByName("BAIRRO_CLIENTE").AsString(), "Bairro: Centro");
        EXPECT_EQ(q.FieldByName("DESCRICAO_LOCAL_ENTREGA").AsString(), "Rua Um, 10 - Centro - Campo Grande/MS");
        d.PageControl1->SetActivePage(d.Tab_LocalEntrega);
        // The main address can be left even when there is no place to choose. The labels then stay
        // empty, so the client's own address is not shown as a place.
        d.check_enderecoprincipal->check(false);
        EXPECT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(Labels(d), "|||");
    });
}

TEST_F(LocalEntregaTest, TheSearchOffersTheClientsPlacesAndNeedsAClient)
{
    AbreAlteracao([this](TF_DigitacaoPedidoDetalhe& d) {
        d.PageControl1->SetActivePage(d.Tab_LocalEntrega);
        d.check_enderecoprincipal->check(false);
        // The handler is registered before the click because the search opens modally inside it.
        // Accepting the row of place 6 writes its number to the header.
        driver.OnModal("F_PesquisaGlobal5", [](Form&) {
            EXPECT_EQ(F_PesquisaGlobal5->Query.RecordCount(), 2) << "place 7 is another client's";
            ASSERT_TRUE(F_PesquisaGlobal5->Query.Locate("Local", Variant(6)));
            F_PesquisaGlobal5->B_OK->click();
        });
        d.B_Local_Entrega->click();
        EXPECT_EQ(d.MainTable->FieldByName("SEQUENCIAL_LOCAL_ENTREGA").AsInteger(), 6);
        EXPECT_EQ(d.Q_LocalEntrega.RecordCount(), 1) << "the list holds the chosen place";
        EXPECT_EQ(Labels(d), "|Cidade: Dourados|Cep: 79800-000|UF: MS");
        // A place is already chosen by now, yet emptying the client is enough for the search to be
        // refused with a warning and EAbort.
        d.MainTable->FieldByName("CODIGO_CLIENTE").Clear();
        driver.ExpectMessage(MsgDlgType::Warning, "É necessário informar o Cliente!");
        EXPECT_THROW(d.B_Local_EntregaClick(), platform::db::EAbort);
    });
}
