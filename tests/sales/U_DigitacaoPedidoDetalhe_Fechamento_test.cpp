/*
 * Runs an order through closing and reopening on the form, and checks both what the user sees and
 * what is stored. Each test inserts its orders, calls Lista and then Abre, which opens the record
 * through the list's change button and runs the script inside it. The result is then read from the
 * database with Estado, so a refusal can be shown to have written nothing. The cases range from
 * plain closing and database validation to network distribution, the checks before reopening and
 * the client's rule on its purchase order number.
 */
#include "tests/sales/PedidoFixture.h"

#include "platform/db/Errors.h"
#include "platform/db/engine/Error.h"

#include <functional>

using namespace platform::ui;

// Drives the form through the real list. Abre needs the list to exist and to stand on the wanted
// order, so a test with several orders has to call Locate first.
class FechamentoPedidoTest : public DigitacaoPedidoTest {
protected:
    // The record form over the listed order, as the list's "&Altera" opens it.
    void Abre(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& Script)
    {
        // The script is only registered here; it runs when the click at the end opens the form
        // modally. Script is copied into the lambda, so it does not depend on the caller's
        // reference.
        driver.OnModal("F_DigitacaoPedidoDetalhe", [Script](Form& form) {
            Script(static_cast<TF_DigitacaoPedidoDetalhe&>(form));
            // A script that closed or saved the order may have closed the form already. If it is
            // still visible, the form is left here without questions and with its edits cancelled,
            // as the modal call would otherwise not return.
            if (form.Visible) {
                auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
                d.exibeMensagem = false;
                d.permiteFechar = true;
                d.MainTable->Cancel();
                form.Close();
            }
        });
        lista->B_Altera->Click();
    }
    std::string Estado(int Pedido)
    {
        // Nulls become visible marks: 0 for the closed flag, -1 for revalidation and a dash for
        // the situation. So "0|-1|A" means open, revalidation not yet written, situation A.
        return Valor("SELECT NVL(FECHADO, 0) || '|' || NVL(REVALIDAR_PEDIDO, -1) || '|' || NVL(SITUACAO, '-') "
                     "  FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = " +
                     std::to_string(Pedido))
            .AsString();
    }
    // Without a WHERE the permission goes to each employee row, so the logged user is covered
    // whoever it is.
    void PermiteReabrir() { db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET PERMITE_REABRIR_PEDIDO = 1"); }
};

TEST_F(FechamentoPedidoTest, ClosingWithoutItemsSavesTheHeaderAndLeavesTheOrderOpen)
{
    // With no items the total is 0, so a minimum order value would stop the save before the check
    // on items is reached.
    db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 0");
    Pedido(1, "A", 0);
    Lista();
    Abre([this](TF_DigitacaoPedidoDetalhe& d) {
        // A header change made before the close, to show later that the header was saved although
        // the close was refused.
        d.MainTable->FieldByName("PEDIDO_CLIENTE").SetAsString("OC-77");
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! É Necessário informar os itens do pedido.");
        // The abort stops the close after the header has been written: PEDIDO_CLIENTE is stored,
        // while the order stays open and its revalidation mark stays null.
        EXPECT_THROW(d.B_FecharPedido->Click(), platform::db::EAbort);
        EXPECT_EQ(d.B_FecharPedido->Caption, "&Fechar");
        EXPECT_TRUE(d.Visible);
    });
    EXPECT_EQ(Estado(1), "0|-1|A");
    EXPECT_EQ(Valor("SELECT PEDIDO_CLIENTE FROM TALVO_VEN.PEDIDO").AsString(), "OC-77");
}

TEST_F(FechamentoPedidoTest, AValidOrderClosesThroughTheButtonAndTheFormCloses)
{
    Pedido(1, "A", 0);
    Item(1, 11, 20, 100);
    Lista();
    bool aberto = true;
    Abre([&](TF_DigitacaoPedidoDetalhe& d) {
        d.B_FecharPedido->Click();
        // Read inside the script, while the form object still exists. A result other than 0 means
        // that the form is on its way out.
        aberto = d.ModalResult == 0;
        EXPECT_EQ(d.B_FecharPedido->Caption, "&Reabrir");
    });
    EXPECT_FALSE(aberto);
    // Closing sets the closed flag and turns the null revalidation mark into 0, while situation A
    // stays.
    EXPECT_EQ(Estado(1), "1|0|A");
}

TEST_F(FechamentoPedidoTest, TheDatabasesValidationTextStopsTheClose)
{
    Pedido(1, "A", 0);
    Item(1, 11, 20, 100);
    // An item with a unit price of 0, which the validation in the database rejects.
    Item(1, 12, 5, 0);
    Lista();
    Abre([](TF_DigitacaoPedidoDetalhe& d) {
        // A try block is used instead of EXPECT_THROW because the text of the error matters too.
        // ADD_FAILURE covers the case in which nothing is thrown.
        try {
            d.B_FecharPedido->Click();
            ADD_FAILURE() << "closed";
        } catch (const platform::db::engine::OracleError& e) {
            EXPECT_NE(std::string(e.what()).find("ORA-20001: O produto 71 está sem valor unitário."), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(d.B_FecharPedido->Caption, "&Fechar");
        EXPECT_TRUE(d.Visible);
    });
    EXPECT_EQ(Estado(1), "0|-1|A");
}

TEST_F(FechamentoPedidoTest, SavingAnOrderOfALoadManifestClosesItUnasked)
{
    Pedido(1, "A", 0);
    Item(1, 11, 20, 100);
    // The load number is what makes the save close the order by itself. An order without one is
    // asked "Fechar o pedido?" instead, as a later test expects.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 500");
    Lista();
    Abre([](TF_DigitacaoPedidoDetalhe& d) { d.B_Grava->Click(); });
    EXPECT_EQ(Estado(1), "1|0|A");
}

TEST_F(FechamentoPedidoTest, AStoreNetworkOrderIsSplitPerStoreAndReopeningUndoesIt)
{
    // A second store under the same entity 21, so that the order can be split between clients 21
    // and 22.
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 22}, {"ID_ENTIDADE", 21}, {"RAZAO_SOCIAL", "Loja 2"}});
    Pedido(1, "A", 0);
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1");
    Item(1, 11, 20, 100);
    Item(1, 12, 10, 100);
    // Item 11 goes to both stores and item 12 below only to store 22. The split should therefore
    // give store 21 one item and store 22 two.
    db.Insert("TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE",
              {{"ID_PEDIDO_DISTRIBUICAO_REDE", 1}, {"SEQUENCIAL_ITEM_PEDIDO", 11},
               {"CODIGO_CLIENTE_1", 21}, {"CODIGO_CLIENTE_2", 22}});
    db.Insert("TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE", {{"ID_PEDIDO_DISTRIBUICAO_REDE", 2},
                                                     {"SEQUENCIAL_ITEM_PEDIDO", 12},
                                                     {"CODIGO_CLIENTE_1", 22}});
    Lista();
    Abre([this](TF_DigitacaoPedidoDetalhe& d) {
        driver.ExpectMessage(MsgDlgType::Information,
                             "Atenção! A Distribuição Rede foi gerada com sucesso! Este pedido será cancelado.");
        d.B_FecharPedido->Click();
    });
    // The parent ends closed and cancelled, since the child orders now carry its items.
    EXPECT_EQ(Estado(1), "1|0|C");
    std::string filhos;
    // Counts items per child order, restricted to closed ones: the children have to come out
    // already closed, or they would be absent from the string.
    for (const auto& r : db->Execute("SELECT P.CODIGO_CLIENTE, COUNT(I.SEQUENCIAL_ITEM_PEDIDO) FROM TALVO_VEN.PEDIDO P "
                                     "  JOIN TALVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
                                     " WHERE P.SEQUENCIAL_PEDIDO_ORIGEM = 1 AND P.FECHADO = 1 "
                                     " GROUP BY P.CODIGO_CLIENTE ORDER BY P.CODIGO_CLIENTE")
                             .rows)
        filhos += r[0].AsString() + ":" + r[1].AsString() + " ";
    EXPECT_EQ(filhos, "21:1 22:2 ");

    PermiteReabrir();
    // The list was loaded before the split, so it is searched again and set back on the parent, as
    // it may now hold the child orders too.
    lista->B_Localiza->Click();
    lista->MainTable.Locate("SEQUENCIAL_PEDIDO", {Variant(1)});
    Abre([](TF_DigitacaoPedidoDetalhe& d) {
        d.B_FecharPedido->Click();
        EXPECT_EQ(d.B_FecharPedido->Caption, "&Fechar");
    });
    // Reopening restores situation A and deletes the children. The revalidation mark stays 0 here,
    // unlike in a plain reopen, which sets it to 1.
    EXPECT_EQ(Estado(1), "0|0|A");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = 1").AsInteger(), 0);
}

TEST_F(FechamentoPedidoTest, APlainReopenOpensTheOrderAndAsksForItsValidationAgain)
{
    PermiteReabrir();
    // Closed and in situation E, to show that a plain reopen keeps the situation.
    Pedido(1, "E", 1);
    Item(1, 11, 20, 100);
    Lista();
    Abre([](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_FALSE(d.check_enderecoprincipal->Enabled) << "a closed order is locked";
        d.B_FecharPedido->Click();
        EXPECT_EQ(d.B_FecharPedido->Caption, "&Fechar");
        EXPECT_TRUE(d.B_Adiciona->Enabled);
        EXPECT_EQ(d.MainTable->FieldByName("FECHADO").AsInteger(), 0);
        // The editing state of the open order frees the form's controls again.
        EXPECT_TRUE(d.check_enderecoprincipal->Enabled);
    });
    // The revalidation mark goes from null to 1, so the order is to be validated again, and E is
    // untouched.
    EXPECT_EQ(Estado(1), "0|1|E");
}

TEST_F(FechamentoPedidoTest, ReopeningIsRefusedByEachOfItsChecksBeforeAnythingIsWritten)
{
    // The SQL of a case breaks one condition on an order that could otherwise be reopened. The
    // flag transferencia marks the case in which the form shows a notice already while opening.
    struct Case {
        const char* sql;
        MsgDlgType tipo;
        const char* mensagem;
        bool transferencia = false;
    };
    // Order 1 carries load 88 in each case, but a row for that load exists only in the last one,
    // where its seal number ends the load. The second and third cases add a child order 902, on
    // load 77 or moved from company 1 to 4, and the message names these values.
    const Case cases[] = {
        {"UPDATE TALVO_RH.FUNCIONARIO SET PERMITE_REABRIR_PEDIDO = NULL", MsgDlgType::Warning,
         "Atenção! Usuário sem permissão para Reabrir pedido. Verifique!"},
        {"INSERT INTO TALVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, SEQUENCIAL_PEDIDO_ORIGEM, "
         "SEQUENCIAL_ROMANEIO) VALUES (2, 902, 1, 77)",
         MsgDlgType::Warning,
         "Atenção! Este pedido possui Distribuição de Rede e o pedido filho \"902\" está adicionado ao romaneio 77. "
         "Remova o pedido filho da carga para que seja possível reabrir o pedido principal."},
        {"INSERT INTO TALVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, SEQUENCIAL_PEDIDO_ORIGEM, CODIGO_EMPRESA, "
         "CODIGO_EMPRESA_MOVIDO) VALUES (2, 902, 1, 4, 1)",
         MsgDlgType::Warning,
         "Atenção! Este pedido possui Distribuição de Rede e o pedido filho \"902\" foi movido da Empresa 1 para a "
         "empresa 4. Desfaça a movimentação inicial para que seja possível reabri-lo."},
        {"UPDATE TALVO_VEN.PEDIDO SET CARTAO_SITUACAO = 'P', ID_ESPECIE_COBRANCA = 9", MsgDlgType::Error,
         "Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui Pagamento por meio de "
         "Cartão de Crédito, porque já foi enviado Requisição de Pré-Autorização para a Operadora do Cartão!"},
        {"INSERT INTO TALVO_PCP.ORDEM_TRANSFERENCIA (ID_ORDEM_TRANSFERENCIA, TRANSF_SEQUENCIAL_PEDIDO) VALUES (5, 1)",
         MsgDlgType::Error,
         "Operação não permitida! O Pedido 1 é proveniente de uma transferência e não pode ser alterado nesta tela.", true},
        {"INSERT INTO TALVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, PLACA_VEICULO, NUMERO_LACRE) VALUES (88, 'ABC1234', '9')",
         MsgDlgType::Error, "Operação não permitida! O Pedido 1 já teve seu romaneio encerrado ao receber o lacre."},
    };
    // Species 9 has to exist as a card type for the case that switches the order to it.
    db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 9}, {"DESCRICAO", "Cartão"}, {"TIPO", "CT"}});
    db.Insert("TALVO_FIN.ESPECIE_COBRANCA_REPRES", {{"ID_ESPECIE_COBRANCA", 9}, {"CODIGO_REPRESENTANTE", 11}});
    for (const auto& c : cases) {
        // Starts each case from the same state, so that a child order, transfer or load from the
        // previous one cannot cause the refusal.
        db->Execute("DELETE FROM TALVO_VEN.PEDIDO");
        db->Execute("DELETE FROM TALVO_PCP.ORDEM_TRANSFERENCIA");
        db->Execute("DELETE FROM TALVO_VEN.ROMANEIO");
        // Grants the permission again, as the first case sets it to null.
        PermiteReabrir();
        Pedido(1, "E", 1);
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 88");
        Item(1, 11, 20, 100);
        db->Execute(c.sql);
        Lista();
        // Two cases add a second order, so the list is placed on order 1 explicitly.
        lista->MainTable.Locate("SEQUENCIAL_PEDIDO", {Variant(1)});
        // Expected before Abre because the notice comes up during the opening, before the script
        // can register anything.
        if (c.transferencia)
            driver.ExpectMessage(MsgDlgType::Information, "Pedido Gerado Automaticamente através do processo de Ordem "
                                                          "de Transferência. Somente é permitido visualizar os dados");
        Abre([&](TF_DigitacaoPedidoDetalhe& d) {
            driver.ExpectMessage(c.tipo, c.mensagem);
            EXPECT_THROW(d.B_FecharPedido->Click(), platform::db::EAbort) << c.mensagem;
            EXPECT_EQ(d.B_FecharPedido->Caption, "&Reabrir");
        });
        // The -1 proves that the revalidation mark was not touched, so the refusal came before any
        // write.
        EXPECT_EQ(Estado(1), "1|-1|E") << c.mensagem;
        // Item 11 is inserted again on the next pass, so it must be gone by then.
        db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO");
    }
}

TEST_F(FechamentoPedidoTest, AClientThatRequiresItsPurchaseOrderNumberStopsTheSaveOfAnOrderWithItems)
{
    struct Caso {
        int pedido;
        const char* numero;
        bool itens;
        bool grava;
    };
    // "S/N" counts as no number, just like an empty text, and both stop the save. The fourth order
    // has no items, so the same "S/N" is accepted.
    const Caso casos[] = {{1, "S/N", true, false}, {2, "", true, false}, {3, "OC-77", true, true}, {4, "S/N", false, true}};
    // Without this the order that has no items could fail on the minimum value instead of reaching
    // the rule under test.
    db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 0");
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET EXIGE_INF_PEDIDO_COMPRA_XML = 1");
    for (const Caso& c : casos) {
        Pedido(c.pedido, "A", 0);
        // The item key is the order number times ten, which keeps the keys distinct: 10, 20 and
        // 30.
        if (c.itens)
            Item(c.pedido, c.pedido * 10, 20, 100);
    }
    Lista();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pedido);
        ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", platform::text::Variant(c.pedido)));
        Abre([&](TF_DigitacaoPedidoDetalhe& d) {
            ASSERT_EQ(d.vExigeInfPedidoCompraXML, 1);
            // Typed and still in the edit when the order is saved.
            d.PageControl1->SetActivePage(d.Tab_LocalEntrega);
            // The text stays in the focused edit and has not been confirmed by leaving it. The
            // save must pick it up itself, or the rule would judge the old value.
            d.DBEdit12->focus();
            d.DBEdit12->set_text(c.numero);
            if (c.grava) {
                // An accepted save goes on to ask about closing; No keeps the order open and still
                // lets the form end.
                driver.ExpectMessage(MsgDlgType::Confirmation, "Fechar o pedido?", mrNo);
                d.B_Grava->Click();
                EXPECT_NE(d.ModalResult, 0);
                EXPECT_EQ(Valor("SELECT PEDIDO_CLIENTE FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = " +
                                std::to_string(c.pedido))
                              .AsString(),
                          c.numero);
                return;
            }
            driver.ExpectMessage(MsgDlgType::Error,
                                 "Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor verifique!");
            EXPECT_THROW(d.B_Grava->Click(), platform::db::EAbort);
            EXPECT_EQ(d.ModalResult, 0);
            // A refused save must put these flags back. If one stayed set, the form would act as
            // if it were still saving or free to close.
            EXPECT_FALSE(d.GravandoPedido || d.sair || d.permiteFechar);
            // Leaving is refused the same way; the test leaves without the rule.
            d.vExigeInfPedidoCompraXML = 0;
        });
    }
}
