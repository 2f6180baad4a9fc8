/*
 * Exercises the window that ties an order's items to a lot invoice for export, from the manifest
 * number through the choice of order and lot to the rows written in ITEM_PEDIDO_EXPORTACAO. The
 * fixture seeds one lot with four earlier exports, so the expected balances can be worked out by
 * hand. The tests call the window's handlers directly, with FormShow first, because it fills in
 * the manifest and its order. A refusal is a scripted error message followed by EAbort, so the
 * message is queued in the driver before the action that raises it.
 */
#include "billing/U_FaturamentoRemessaFormacaoLote.h"
#include "platform/db/Errors.h"
#include "platform/ui/ScriptedDriver.h"
#include "tests/core/CoreFixture.h"

using namespace platform::ui;
using platform::text::Variant;

namespace {

// Manifest 501 with export order 601 (customer 71, 400 of product 123 = material 9001) and local order 602.
// Lot invoice 801 (number 4321, 1,000 of material 9001 under lot CFOP 5501) has 300 exported by order 700,
// 200 by the cancelled order 701, 100 by order 702 that has a return report, and 50 by order 601 itself.
class RemessaFormacaoLoteTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Orders 601 and 602 share the manifest and differ only in category. This flag is what
        // lets 601 be filled in on opening and gets 602 refused when typed.
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"DESCRICAO", "Exportação lote"},
                                                 {"VENDA_EXPORTACAO_LOTE", 1}});
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 2}, {"DESCRICAO", "Venda"}});
        for (auto [cliente, fantasia] : {std::pair{71, "Exporta Carnes"}, std::pair{72, "Trading Porto"}})
            db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", cliente}, {"RAZAO_SOCIAL", std::string(fantasia) + " Ltda"},
                                            {"NOME_FANTAZIA", fantasia}});
        db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 501}, {"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 1230}, {"CODIGO_PRODUTO", 123}, {"DESCRICAO", "Picanha"},
                                        {"CODIGO_MATERIAL", 9001}});
        // Each tuple is order, manifest, category and status. A manifest of 0 is stored as null,
        // so 700 to 702 start outside manifest 501 and matter only through their exports.
        const std::tuple<int, int, int, const char*> pedidos[] = {
            {601, 501, 1, "A"}, {602, 501, 2, "A"}, {700, 0, 1, "A"}, {701, 0, 1, "C"}, {702, 0, 1, "A"}};
        for (const auto& [pedido, romaneio, categoria, situacao] : pedidos) {
            db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", pedido}, {"NUMERO_PEDIDO", pedido},
                                            {"SEQUENCIAL_ROMANEIO", romaneio ? Variant(romaneio) : Variant()},
                                            {"CODIGO_CLIENTE", 71}, {"SEQUENCIAL_CATEGORIA_PEDIDO", categoria},
                                            {"SITUACAO", situacao}});
            db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ITEM_PEDIDO", 1},
                                                {"SEQUENCIAL_PRODUTO", 1230}, {"QUANTIDADE", 400}});
        }
        db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV", {{"ID_BOLETIM_OCORRENCIA_DEV", 1}, {"SEQUENCIAL_PEDIDO", 702}});
        db.Insert("TALVO_MAT.NATUREZA_OPERACAO", {{"CODIGO_NATUREZA_OPERACAO", 5501}, {"TIPO_NATUREZA", "S"},
                                                  {"REMESSA_FORMACAO_LOTE", 1}});
        db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 801}, {"SITUACAO", "A"}, {"NUMERO_DOCUMENTO", 4321},
                                            {"NOME_DEST", "Trading Porto Ltda"}});
        db.Insert("TALVO_NFE.ITEM_NOTA", {{"ID_ITEM_NOTA", 1}, {"ID_NOTA_FISCAL", 801}, {"ORIGEM", "0"},
                                          {"CODIGO_MATERIAL", 9001}, {"QUANTIDADE", 1000}, {"CFOP", 5501}});
        // The export links point to this row (811), while the window holds the fiscal invoice id
        // (801). ID_NOTA_FISCAL joins the two.
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 811}, {"ID_NOTA_FISCAL", 801}, {"NOTA_SAIDA", 4321},
                                           {"CODIGO_CLIENTE", 72}});
        // The quantities add up to 650. Which of them count depends on how the lot is chosen:
        // 1,000 - 300 leaves 700, and 1,000 - 650 leaves 350.
        const std::pair<int, double> exportados[] = {{700, 300}, {701, 200}, {702, 100}, {601, 50}};
        int id = 11;
        for (const auto& [pedido, quantidade] : exportados)
            db.Insert("TALVO_VEN.ITEM_PEDIDO_EXPORTACAO",
                      {{"ID_ITEM_PEDIDO_EXPORTACAO", id++}, {"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ITEM_PEDIDO", 1},
                       {"CODIGO_PRODUTO", 123}, {"CODIGO_MATERIAL", 9001}, {"QUANTIDADE_EXPORTADA", quantidade},
                       {"NUMERO_RE", "RE-OLD"}, {"SEQUENCIAL_NOTA_SAIDA", 811}});
        // The window has no owner, so the fixture's pointer must release it. The manifest is set
        // before any FormShow, which reads it.
        janela.reset(Create<TF_FaturamentoRemessaFormacaoLote>(nullptr));
        janela->FSequencialRomaneio = 501;
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down. Left to the member's destructor,
        // it would outlive CoreTest::TearDown.
        janela.reset();
        CoreTest::TearDown();
    }

    // Gives the first column of the first row. The at() calls throw on an empty result, so a query
    // without rows fails the test.
    Variant Valor(const std::string& sql) { return db->Execute(sql).rows.at(0).at(0); }
    // The lot invoice as its search gives it.
    void EscolheNota()
    {
        // Both numbers are equal at 0 and only the id differs from its old value, so the id alone
        // tells the exit handler that there is a lot to load.
        janela->FIDNotaFiscal = 801;
        janela->FIDNotaFiscalOld = janela->FNumeroNFe = janela->FNumeroNFeOld = 0;
        janela->edtNFeLoteExit(janela->edtNFeLote);
    }
    void Exportada(double Quantidade, const std::string& Re)
    {
        // Posts the values on the current item. When the window refuses them, EAbort leaves
        // through this helper, and the callers expect it there.
        janela->Q_Itens.Edit();
        janela->Q_Itens.FieldByName("QTDE_EXPORTADA").SetAsFloat(Quantidade);
        janela->Q_Itens.FieldByName("NUMERO_RE").SetAsString(Re);
        janela->Q_Itens.Post();
    }

    ScriptedDriver driver;
    Owned<TF_FaturamentoRemessaFormacaoLote> janela;
};

}

// Follows one link from opening to writing. The RE field stays disabled until a lot is chosen, and
// confirming replaces the seeded link of 50 for order 601.
TEST_F(RemessaFormacaoLoteTest, TheSingleExportOrderIsFilledInAndTheChosenLotProposesItsCountedBalance)
{
    janela->FormShow(janela.get());
    EXPECT_EQ(janela->lblRomaneio->Caption, "501");
    EXPECT_EQ(janela->edtPedido->Value(), 601);
    EXPECT_EQ(janela->lblNomeFantasia->Caption, "Exporta Carnes");
    EXPECT_FALSE(janela->edtNumeroRE->Enabled);
    EscolheNota();
    // Cancelled orders, orders with a return report and the order item itself do not reduce the balance.
    ASSERT_EQ(janela->Q_Itens.RecordCount(), 1);
    EXPECT_EQ(janela->Q_Itens.FieldByName("SALDO_REMESSA").AsFloat(), 700);
    EXPECT_EQ(janela->Q_Itens.FieldByName("QTDE_EXPORTADA").AsFloat(), 700);
    EXPECT_EQ(janela->lblNomeDestinatario->Caption, "Trading Porto Ltda");
    EXPECT_EQ(janela->edtNFeLote->Value(), 4321);
    EXPECT_TRUE(janela->edtNumeroRE->Enabled);
    EXPECT_FALSE(janela->pnlAguarde->Visible);

    // 701 is one more than the balance of 700, the smallest whole quantity that breaks the limit.
    driver.ExpectMessage(MsgDlgType::Error,
                         "Atenção! A Qtde Exportada deve ser menor ou igual a Qtde Lote. Por favor verifique! ");
    EXPECT_THROW(Exportada(701, "RE-1"), platform::db::EAbort);
    driver.ExpectMessage(MsgDlgType::Error, "Atenção! É obrigatório informar o Número RE. Por favor verifique! ");
    // 650 fits the balance, so only the RE rule can refuse here: three blanks count as no RE.
    EXPECT_THROW(Exportada(650, "   "), platform::db::EAbort);
    driver.Verify();
    // Neither refused value stays in the row, which still shows the proposed 700.
    EXPECT_EQ(janela->Q_Itens.FieldByName("QTDE_EXPORTADA").AsFloat(), 700);

    // The RE typed is written into the items still without one, then the links replace the earlier one.
    janela->edtNumeroRE->SetText("RE-2024-77");
    janela->edtNumeroREExit(janela->edtNumeroRE);
    EXPECT_EQ(janela->Q_Itens.FieldByName("NUMERO_RE").AsString(), "RE-2024-77");
    janela->B_ConfirmarClick(janela->B_Confirmar);
    EXPECT_EQ(janela->ModalResult, mrOk);
    const auto linhas = db->Execute("SELECT QUANTIDADE_EXPORTADA, NUMERO_RE, CODIGO_PRODUTO FROM "
                                    "TALVO_VEN.ITEM_PEDIDO_EXPORTACAO WHERE SEQUENCIAL_PEDIDO = 601").rows;
    // A single row shows that the old link with 50 and RE-OLD was removed, not joined by a second
    // one.
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0][0].AsFloat(), 700);
    EXPECT_EQ(linhas[0][1].AsString(), "RE-2024-77");
    EXPECT_EQ(linhas[0][2].AsFloat(), 123);
}

TEST_F(RemessaFormacaoLoteTest, ATypedLotNumberListsItsItemsAgainstEveryExportAndIsNotReloadedUnchanged)
{
    janela->FormShow(janela.get());
    janela->edtNFeLoteEnter(janela->edtNFeLote);
    janela->edtNFeLote->SetValue(4321);
    janela->edtNFeLoteExit(janela->edtNFeLote);
    ASSERT_EQ(janela->Q_Itens.RecordCount(), 1);
    // A typed number counts all four links, including the cancelled order, the returned one and
    // the order's own: 1,000 - 300 - 200 - 100 - 50 = 350.
    EXPECT_EQ(janela->Q_Itens.FieldByName("SALDO_REMESSA").AsFloat(), 350);
    EXPECT_EQ(janela->Q_Itens.FieldByName("QTDE_EXPORTADA").AsFloat(), 400);
    EXPECT_EQ(janela->FIDNotaFiscal, 801);
    EXPECT_EQ(janela->lblNomeDestinatario->Caption, "Trading Porto Ltda");
    // Closing the items by hand makes a reload visible: if leaving the field with the same number
    // queried again, the dataset would be active.
    janela->Q_Itens.Close();
    janela->edtNFeLoteEnter(janela->edtNFeLote);
    janela->edtNFeLoteExit(janela->edtNFeLote);
    EXPECT_FALSE(janela->Q_Itens.Active());
    // Another order clears the lot and re-evaluates it.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 501 WHERE SEQUENCIAL_PEDIDO = 700");
    // Order 700 has the export category and has just been put on manifest 501, so the exit handler
    // can find it.
    janela->edtPedido->SetValue(700);
    janela->edtPedidoExit(janela->edtPedido);
    EXPECT_EQ(janela->FSequencialPedidoOLD, 700);
    EXPECT_TRUE(janela->Q_Itens.Active());
    EXPECT_EQ(janela->Q_Itens.FieldByName("SEQUENCIAL_PEDIDO").AsFloat(), 700);
}

TEST_F(RemessaFormacaoLoteTest, FieldsAndConfirmationRefuseInTheirOrderAndWriteNothing)
{
    janela->FormShow(janela.get());
    struct Caso {
        std::function<void()> prepara;
        std::function<void()> acao;
        const char* mensagem;
    };
    const auto confirma = [this] { janela->B_ConfirmarClick(janela->B_Confirmar); };
    // Returns a step that runs later, after this call has ended, so the number is captured by
    // value.
    const auto pedido = [this](double Pedido) {
        return [this, Pedido] { janela->edtPedido->SetValue(Pedido); };
    };
    // The cases share one window and build on each other, so their order matters. Order 0 stops
    // confirmation at the order, 601 lets it reach the missing lot, and after the refused 999 it
    // goes on to the missing RE. Once that is typed, only the empty item list is left to refuse.
    const Caso casos[] = {
        {pedido(602), [this] { janela->edtPedidoExit(janela->edtPedido); },
         "Atenção! Pedido não localizado. Por favor verifique! "},
        {pedido(0), [this] { janela->btnPesquisaNFeLoteClick(nullptr); },
         "Atenção! É necessário informa o Pedido. Por favor verifique! "},
        {pedido(0), confirma, "É obrigatório informar o Pedido."},
        {pedido(601), confirma, "É obrigatório informar a NFe Lote."},
        {[this] { janela->edtNFeLote->SetValue(999); }, [this] { janela->edtNFeLoteExit(janela->edtNFeLote); },
         "Atenção! NFe Lote não localizada ou não possuem Qtde a Serem Exportada. Por favor verifique! "},
        {[] {}, confirma, "É obrigatório informar o Número RE."},
        {[this] { janela->edtNumeroRE->SetText("RE-1"); }, confirma, "Não existem itens para serem incluídos."},
    };
    for (const Caso& c : casos) {
        c.prepara();
        driver.ExpectMessage(MsgDlgType::Error, c.mensagem);
        EXPECT_THROW(c.acao(), platform::db::EAbort) << c.mensagem;
        driver.Verify();
    }
    EXPECT_EQ(janela->ModalResult, 0);
    // The four rows are the seeded exports.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO").AsFloat(), 4);
}

// Alone the window rolls its transaction back; inside the caller's it undoes only its own writes.
TEST_F(RemessaFormacaoLoteTest, AFailedWriteRollsBackTheRemovedLinkAndKeepsTheDialogOpen)
{
    janela->FormShow(janela.get());
    EscolheNota();
    const std::string longo(31, 'R');  // one past the 30 characters of an RE
    // The item accepts the long RE and 100 is within the balance, so the failure comes only at the
    // database write, after the old link was removed.
    Exportada(100, longo);
    janela->edtNumeroRE->SetText(longo);
    std::string erro;
    try {
        // The window's message ends with the database's own error text. The same oversized RE is
        // inserted directly to obtain that text instead of fixing its wording here.
        db->Execute("INSERT INTO TALVO_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_PEDIDO, "
                    "CODIGO_PRODUTO, NUMERO_RE) VALUES (99, 1, 1, '" + longo + "')");
    } catch (const std::exception& e) {
        erro = e.what();
    }
    ASSERT_FALSE(erro.empty());
    // The second pass starts a transaction and changes the link to 40 before confirming. Reading
    // "1 40" afterwards shows that the removed link came back and the caller's uncommitted change
    // survived; a full rollback would give "1 50", as in the first pass.
    for (const bool doChamador : {false, true}) {
        if (doChamador) {
            db->StartTransaction();
            db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO_EXPORTACAO SET QUANTIDADE_EXPORTADA = 40 "
                        "WHERE SEQUENCIAL_PEDIDO = 601");
        }
        driver.ExpectMessage(MsgDlgType::Error, "Falha ao inserir a Remessa Formação Lote. Erro: " + erro);
        EXPECT_THROW(janela->B_ConfirmarClick(janela->B_Confirmar), platform::db::EAbort);
        driver.Verify();
        EXPECT_EQ(janela->ModalResult, 0);
        // The window ends only a transaction it started itself; the caller's must still be open.
        EXPECT_EQ(db->InTransaction(), doChamador);
        EXPECT_EQ(Valor("SELECT COUNT(*) || ' ' || SUM(QUANTIDADE_EXPORTADA) FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO "
                        "WHERE SEQUENCIAL_PEDIDO = 601")
                      .AsString(),
                  doChamador ? "1 40" : "1 50");
    }
    // Ends the caller's transaction, which the second pass left open.
    db->Rollback();
}
