/*
 * Checks the pages and panels of the order form that follow the order's category, and what the
 * form demands before it saves the header or closes the order: port of origin, remittance client,
 * reserved invoice number and return invoice. SetUp stores order 1 under category 62 together with
 * the clients and the port it may name. Each test adjusts rows by SQL, opens the order through
 * AbreAlteracao, edits MainTable or works the controls inside the lambda, and compares the form
 * with the stored rows. Messages are registered on driver before the step that raises them.
 */
#include "tests/sales/PedidoFixture.h"

#include "core/C_PesquisaGlobal5.h"
#include "platform/db/Errors.h"
#include "platform/ui/Keys.h"

#include <functional>

using namespace platform::ui;

// Order 1 of category 62, which sends goods in the name of another client (remittance) and is an
// indirect export; client 23 is another client of the agent, a person, and client 24 one whose
// link to the agent has ended.
class AbasCategoriaTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 62}, {"DESCRICAO", "Remessa"}, {"ATIVA", 1},
                                                 {"PERMISSAO_EMPRESA", 0}, {"GERAR_NOTA_REMESSA", 1},
                                                 {"SUB_OPERACAO", "EXP"}, {"VENDA_EXPORTACAO_INDIRETA", 1},
                                                 {"CONSULTA_SIT_CLIENTE_SEFAZ", 1}});
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 62}, {"CODIGO_REPRESENTANTE", 11}});
        for (int c : {23, 24}) {
            // NOME carries the client code while RAZAO_SOCIAL and FANTASIA do not, so a test can
            // tell which column the form shows as the client's name.
            db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", c}, {"CODIGO_ENTIDADE", c}, {"NOME", "Destino " + std::to_string(c)},
                                             {"FANTASIA", "Destino"}});
            db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", c}, {"ID_ENTIDADE", c}, {"RAZAO_SOCIAL", "Destino"},
                                            {"TIPO_PESSOA", "F"}, {"UF", "MS"}});
        }
        db.Insert("TALVO_FIN.CLIENTE_REPRESENTANTE", {{"CODIGO_CLIENTE", 23}, {"CODIGO_REPRESENTANTE", 11}});
        // The link row of client 24 exists but has an exclusion date, so a lookup that only asked
        // whether a row exists would accept this client.
        db.Insert("TALVO_FIN.CLIENTE_REPRESENTANTE", {{"CODIGO_CLIENTE", 24}, {"CODIGO_REPRESENTANTE", 11},
                                                      {"DATA_EXCLUSAO", Variant(Hoje())}, {"USUARIO_EXCLUSAO", "OPERADOR"}});
        db.Insert("TALVO_VEN.PORTO", {{"SEQUENCIAL_PORTO", 5}, {"DESCRICAO", "Santos"}, {"UF", "SP"}});
        Pedido(1, "A", 0);
        Item(1, 11, 20, 100);
        // The order has to be stored before this update can move it to category 62.
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 62");
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET OBSERVACAO_NOTA_REMESSA = 'Entregar no depósito'");
    }
    // Changes the remittance client the way a user does: the value is set while DBEdit15 holds the
    // focus, then the focus moves on to the memo. When the helper returns, the lookup has run, so
    // a caller expecting a message must register it first.
    void TrocaClienteRemessa(TF_DigitacaoPedidoDetalhe& d, int Cliente)
    {
        d.PageControl1->SetActivePage(d.tabRemessaContaOrdem);
        d.DBEdit15->focus();
        d.MainTable->FieldByName("CODIGO_CLIENTE_REMESSA").SetAsInteger(Cliente);
        d.DBMemoObservacaoNotaRemessa->focus();
    }
};

TEST_F(AbasCategoriaTest, TheCategoryShowsTheExportAndRemittancePagesOrHidesThemWithTheirData)
{
    // Client and port are written by SQL, so the form has to find their descriptions and the
    // client's situation by itself when it opens.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE_REMESSA = 23, SEQUENCIAL_PORTO = 5");
    // The block belongs to client 23, the remittance client, and is what makes the SEFAZ panel of
    // that page appear.
    db.Insert("TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE", {{"ID_HISTORICO_BLOQUEIO", 1}, {"CODIGO_CLIENTE", 23},
                                                       {"DATA", Variant(Hoje())}, {"TIPO", "B"}, {"TIPO_MOTIVO", 7}});
    AbreAlteracao([](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_TRUE(d.Tab_Exp->TabVisible);
        EXPECT_TRUE(d.tabRemessaContaOrdem->TabVisible);
        EXPECT_TRUE(d.tabRemessaContaOrdemPanelSituacaoSEFAZ->Visible) << "the remittance client is blocked at SEFAZ";
        EXPECT_EQ(d.MainTable->FieldByName("DESCRICAO_PORTO").AsString(), "Santos");
        EXPECT_EQ(d.DBMemoObservacaoNotaRemessa->Text(), "Entregar no depósito");
    });
    // A plain sale: neither page, and the order loses its port, remittance client and note.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 61");
    // The block of client 23 is still stored here, so the panel hides because of the category and
    // not because the block has ended.
    AbreAlteracao([](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_FALSE(d.Tab_Exp->TabVisible);
        EXPECT_FALSE(d.tabRemessaContaOrdem->TabVisible);
        EXPECT_FALSE(d.tabRemessaContaOrdemPanelSituacaoSEFAZ->Visible);
        EXPECT_TRUE(d.MainTable->FieldByName("SEQUENCIAL_PORTO").IsNull());
        EXPECT_TRUE(d.MainTable->FieldByName("CODIGO_CLIENTE_REMESSA").IsNull());
        // The note is held in Q_Observacoes of F_DigitacaoPedido, not in MainTable, so clearing
        // the fields of MainTable alone would leave it behind.
        EXPECT_TRUE(F_DigitacaoPedido->Q_Observacoes.FieldByName("OBSERVACAO_NOTA_REMESSA").IsNull());
    });
}

TEST_F(AbasCategoriaTest, TheRemittanceClientMustBeALinkInForceOfTheAgentAndIsConsultedWhenSaved)
{
    AbreAlteracao([this](TF_DigitacaoPedidoDetalhe& d) {
        // Client 99 is not among those inserted above, and 24 is there with an ended link. Both
        // get the same message and leave code and name empty.
        for (int cliente : {99, 24}) {
            SCOPED_TRACE(cliente);
            driver.ExpectMessage(MsgDlgType::Error, "Cliente não Encontrado");
            TrocaClienteRemessa(d, cliente);
            EXPECT_TRUE(d.MainTable->FieldByName("CODIGO_CLIENTE_REMESSA").IsNull());
            EXPECT_TRUE(d.MainTable->FieldByName("RAZAO_CLIENTE_REMESSA").IsNull());
        }
        TrocaClienteRemessa(d, 23);
        EXPECT_EQ(d.MainTable->FieldByName("RAZAO_CLIENTE_REMESSA").AsString(), "Destino 23");
        // A person is enabled without asking the registry.
        EXPECT_EQ(d.MainTable->FieldByName("SITUACAO_SEFAZ_REMESSA").AsString(), "H");
        // The lookup has just set this to H. Emptying it means that the H read from the database
        // at the end must come from the checks made on saving.
        d.MainTable->FieldByName("SITUACAO_SEFAZ_REMESSA").SetValue(Variant::Null());
        // Category 62 is an indirect export, so without a valid port the save would stop at the
        // export page.
        d.MainTable->FieldByName("SEQUENCIAL_PORTO").SetAsInteger(5);
        // Saving asks whether to close the order as well. Answering no still stores the header, as
        // the query below shows.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Fechar o pedido?", mrNo);
        d.B_Grava->Click();
    });
    EXPECT_EQ(Valor("SELECT CODIGO_CLIENTE_REMESSA || '|' || SITUACAO_SEFAZ_REMESSA FROM TALVO_VEN.PEDIDO").AsString(),
              "23|H")
        << "the header checks consult the changed remittance client again";
}

TEST_F(AbasCategoriaTest, AnOrderWithoutItsRemittanceClientDoesNotClose)
{
    // With the port given, the missing remittance client is the one thing left for the form to
    // refuse.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_PORTO = 5");
    AbreAlteracao([this](TF_DigitacaoPedidoDetalhe& d) {
        ASSERT_TRUE(d.tabRemessaContaOrdem->TabVisible);
        driver.ExpectMessage(MsgDlgType::Warning,
                             "Atenção! É necessário informar o Cliente na aba Remessa por Conta e Ordem. Por favor verifique.");
        EXPECT_THROW(d.B_FecharPedido->Click(), platform::db::EAbort);
        // The button still offers to close, so the refusal came before the form changed its state.
        EXPECT_EQ(d.B_FecharPedido->Caption, "&Fechar");
    });
    EXPECT_EQ(Valor("SELECT NVL(FECHADO, 0) FROM TALVO_VEN.PEDIDO").AsInteger(), 0);
    // With the client given the same order closes.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE_REMESSA = 23, SITUACAO_SEFAZ_REMESSA = 'H'");
    AbreAlteracao([](TF_DigitacaoPedidoDetalhe& d) { d.B_FecharPedido->Click(); });
    EXPECT_EQ(Valor("SELECT NVL(FECHADO, 0) FROM TALVO_VEN.PEDIDO").AsInteger(), 1);
}

TEST_F(AbasCategoriaTest, AnIndirectExportWithAPortOfNoPortIsRefusedOnTheExportPage)
{
    AbreAlteracao([this](TF_DigitacaoPedidoDetalhe& d) {
        // SetUp inserts port 5 and no port 7, so the field is filled but names nothing. A check
        // for an empty field alone would let it pass.
        d.MainTable->FieldByName("SEQUENCIAL_PORTO").SetAsInteger(7);
        driver.ExpectMessage(MsgDlgType::Warning, "ATENÇÃO: O campo Porto de Origem na aba Exportação precisa ser "
                                                  "preenchido com um valor válido! Por favor verifique.");
        EXPECT_THROW(d.B_Grava->Click(), platform::db::EAbort);
        // The refusal also brings the user to the field to correct, which is on a page that need
        // not have been open.
        EXPECT_EQ(d.PageControl1->ActivePage(), d.Tab_Exp);
        EXPECT_TRUE(d.DBEdit14->Focused());
    });
    // The order had no port before, so a null here shows that the refused save wrote nothing.
    EXPECT_TRUE(Valor("SELECT SEQUENCIAL_PORTO FROM TALVO_VEN.PEDIDO").IsNull());
}

TEST_F(AbasCategoriaTest, AReservedInvoiceNumberNeedsItsSeriesAndANumberNoOtherOrderHolds)
{
    // The panel for the reserved number needs this country code as well as the category's flag.
    // The end of the test changes only the code, and the panel is gone.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CODIGO_PAIS_EMPRESA = 5860");
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET UTILIZA_NUMERACAO_NF_RESERVADA = 1 "
                " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 62");
    // Order 9 holds the range 77 to 77 of series 2, so 77 collides with it and 78 is the first
    // number beyond it.
    db.Insert("TALVO_MAT.INUTILIZACAO_NFE", {{"ID_INUTILIZACAO_NFE", 900}, {"SERIE", "2"}, {"NUMERO_INICIAL", 77},
                                             {"NUMERO_FINAL", 77}, {"MOTIVO", "Reservada para o Pedido 9"},
                                             {"SEQUENCIAL_PEDIDO", 9}});
    AbreAlteracao([this](TF_DigitacaoPedidoDetalhe& d) {
        ASSERT_TRUE(d.pnlNumeroReservado->Visible);
        d.MainTable->FieldByName("SEQUENCIAL_PORTO").SetAsInteger(5);
        d.MainTable->FieldByName("NUMERO_RESERVADO_NOTA").SetAsInteger(77);
        driver.ExpectMessage(MsgDlgType::Warning, "O Campo Número Nota  Fiscal Reservado foi preenchido e o campo série "
                                                  "está vazio! Por Favor Verifique!");
        EXPECT_THROW(d.B_Grava->Click(), platform::db::EAbort);
        // Number and series are judged together: 77 with series 2 now falls in the range of order
        // 9, and the refusal repeats the MOTIVO of that row.
        d.MainTable->FieldByName("SERIE_RESERVADO_NOTA").SetAsString("2");
        driver.ExpectMessage(MsgDlgType::Warning, "Numeração de Nota Fiscal Reservada não permitida! Reservada para o "
                                                  "Pedido 9! Verifique!");
        EXPECT_THROW(d.B_Grava->Click(), platform::db::EAbort);
        // Two refused saves leave the form editable, so the same header can be corrected and saved
        // with 78.
        d.MainTable->FieldByName("NUMERO_RESERVADO_NOTA").SetAsInteger(78);
        driver.ExpectMessage(MsgDlgType::Confirmation, "Fechar o pedido?", mrNo);
        d.B_Grava->Click();
    });
    // Saving the header also reserves the number: a new row for order 1 holds series 2 and number
    // 78, with a reason in the wording that another order would be refused with.
    EXPECT_EQ(Valor("SELECT SERIE || '|' || NUMERO_INICIAL || '|' || MOTIVO FROM TALVO_MAT.INUTILIZACAO_NFE "
                    " WHERE SEQUENCIAL_PEDIDO = 1")
                  .AsString(),
              "2|78|Numeração Reservada para o Pedido 1");
    // Elsewhere the panel stays hidden and the number is not checked.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CODIGO_PAIS_EMPRESA = 1058");
    AbreAlteracao([](TF_DigitacaoPedidoDetalhe& d) { EXPECT_FALSE(d.pnlNumeroReservado->Visible); });
}

TEST_F(AbasCategoriaTest, AReturnInvoiceMustBeOpenOfAnOccurrenceCategoryAndOfTheOrdersClient)
{
    // The invoice names its category by the category's sequence, which differs from the row's id.
    for (const auto& [categoria, ocorrencia] : {std::pair{7, 1}, std::pair{8, 0}})
        db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", 15 - categoria},
                                                        {"SEQUENCIAL_CATEGORIA_ENTRADA", categoria},
                                                        {"SOLICITAR_BOLETIM_OCORRENCIA", ocorrencia}});
    // Only 701 meets every condition. 702 is not open, 703 is of the category without occurrence,
    // and 704 belongs to client 23 instead of the order's client 21. The days count back from
    // today, which makes 701 the newest entry.
    const struct {
        int nota, categoria, cliente, dias;
        const char* situacao;
    } notas[] = {{701, 7, 21, 1, "A"}, {702, 7, 21, 2, "F"}, {703, 8, 21, 3, "A"}, {704, 7, 23, 4, "A"}};
    // The category ids run crosswise to the sequences: 15 - 7 = 8 and 15 - 8 = 7. Matched by id,
    // invoice 703 of category 8 would find the row of sequence 7, which has the occurrence flag,
    // and would pass, while 701 would be refused.
    for (const auto& n : notas)
        db.Insert("TALVO_MAT.NOTA_ENTRADA",
                  {{"SEQUENCIAL_NOTA_ENTRADA", n.nota}, {"CODIGO_EMPRESA", 1}, {"NUMERO_NOTA", n.nota + 4000},
                   {"SERIE", "2"}, {"SEQUENCIAL_CATEGORIA_ENTRADA", n.categoria}, {"CODIGO_CLIENTE", n.cliente},
                   {"SITUACAO", n.situacao}, {"DATA_ENTRADA", Variant(platform::text::DateTime(Hoje().Value() - n.dias))}});
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET NOTA_DEVOLUCAO = 704");
    AbreAlteracao([this](TF_DigitacaoPedidoDetalhe& d) {
        ASSERT_TRUE(d.pnlNotaDevolucao->Visible);
        for (int recusada : {702, 703, 704}) {
            d.MainTable->FieldByName("NOTA_DEVOLUCAO").SetAsInteger(recusada);
            driver.ExpectMessage(MsgDlgType::Error, "Atenção! Nota de Devolução não está aberta ou não pertence ao "
                                                    "cliente informado neste pedido! Por favor Verifique!");
            // The exit handler is called directly, so that its EAbort reaches the test.
            EXPECT_THROW(d.DBNotaDevolucaoExit(), platform::db::EAbort) << recusada;
            EXPECT_FALSE(d.NotaDevolucao_Ok) << recusada;
        }
        // The search lists the open returns of the occurrence category, newest entry first.
        driver.OnModal("F_PesquisaGlobal5", [](Form&) {
            // The two rows are 701 and 704. The search does not filter by client, so 704 of client
            // 23 is listed too, and it is the exit check above that refuses it.
            ASSERT_EQ(F_PesquisaGlobal5->Query.RecordCount(), 2);
            EXPECT_EQ(F_PesquisaGlobal5->Query.FieldByName("Chave").AsInteger(), 701);
            F_PesquisaGlobal5->B_OK->click();
        });
        // F3 opens the search as a modal form, so its handler has to be registered before the key
        // is sent. OK takes the current row, which is the first.
        d.DBNotaDevolucao->key_down(VK_F3);
        EXPECT_EQ(d.MainTable->FieldByName("NOTA_DEVOLUCAO").AsInteger(), 701);
        // The text shows NUMERO_NOTA, which is 701 + 4000 = 4701, and not the sequence stored in
        // the order.
        EXPECT_EQ(d.MainTable->FieldByName("DESC_ENTRADA_DEV").AsString(), "Nota: 4701 Série: 2");
        EXPECT_TRUE(d.NotaDevolucao_Ok);
    });
}

// A category that asks for the return invoice refuses a header without one and sends the user
// to its edit.
TEST_F(AbasCategoriaTest, AHeaderWithoutTheReturnInvoiceItsCategoryAsksForGoesBackToIt)
{
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET NOTA_DEVOLUCAO = 704");
    AbreAlteracao([this](TF_DigitacaoPedidoDetalhe& d) {
        ASSERT_TRUE(d.pnlNotaDevolucao->Visible);
        d.MainTable->FieldByName("SEQUENCIAL_PORTO").SetAsInteger(5);
        // The invoice is cleared in the form only. The database keeps 704, and the last check
        // relies on that to show that the refused save changed nothing.
        d.MainTable->FieldByName("NOTA_DEVOLUCAO").Clear();
        driver.ExpectMessage(MsgDlgType::Error, "Atenção! Categoria utilizada exige que a nota de devolução seja "
                                                "informada! Por Favor verifique!");
        EXPECT_THROW(d.B_Grava->Click(), platform::db::EAbort);
        EXPECT_TRUE(d.DBNotaDevolucao->Focused());
    });
    EXPECT_EQ(Valor("SELECT NOTA_DEVOLUCAO FROM TALVO_VEN.PEDIDO").AsInteger(), 704);
}

TEST_F(AbasCategoriaTest, TheCustomersPurchaseOrderNumberOfADerivedOrderIsWrittenAtOnce)
{
    // The two cases differ in the origin order alone: without one the typed number stays unsaved,
    // with one it is stored.
    const struct {
        Variant origem;
        const char* gravado;
    } casos[] = {{Variant::Null(), "S/N"}, {Variant(1), "OC-77/B"}};
    for (const auto& c : casos) {
        // Each round starts from the same stored number, so the result of one case cannot pass for
        // that of the next.
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET PEDIDO_CLIENTE = 'S/N'");
        db->Execute(c.origem.IsNull() ? "UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_PEDIDO_ORIGEM = NULL"
                                      : "UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_PEDIDO_ORIGEM = 1");
        AbreAlteracao([this, &c](TF_DigitacaoPedidoDetalhe& d) {
            d.MainTable->FieldByName("PEDIDO_CLIENTE").SetAsString("OC-77/B");
            d.DBEdit12Exit();
            // This reads the table while the form is still open and nothing has been saved, so
            // OC-77/B can only have been written by the exit handler.
            EXPECT_EQ(Valor("SELECT PEDIDO_CLIENTE FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1").AsString(),
                      c.gravado);
        });
    }
}
