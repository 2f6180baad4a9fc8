/*
 * Drives the eDoc console to undo the billing of ticked notes and reads the result back from the
 * database. A test ticks notes, queues the answers to the dialogs, presses the undo button and
 * then counts the billed notes left for an order. The dialog answers have to be queued before the
 * click, because the click runs through the dialogs before it returns.
 */
#include "tests/edoc/EDocFixture.h"

#include "platform/db/Errors.h"

using namespace platform::ui;
using platform::text::Variant;

// Manifest 3001's notes 30001-30003 (orders 30001-30003) billed and in typing.
class DesfazerTest : public EDocTest {
protected:
    // Undoing removes the NOTA_SAIDA row, so 0 means undone and 1 means still billed.
    int Notas(int pedido)
    {
        return static_cast<int>(
            db->Execute("SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = :1", {{"", pedido}})
                .rows[0][0]
                .AsInt64());
    }
    // Ticks the notes and queues a Yes to the confirmation; the caller still has to click the
    // button.
    void Desfaz(TF_eDoc& f, std::initializer_list<int> notas)
    {
        Marca(f, notas);
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?",
                             mrYes);
    }
};

TEST_F(DesfazerTest, EachInvoiceIsUndoneInItsOwnTransactionAndAFailureStopsTheRest)
{
    // Copied by value: the wrapper below is registered under the same name and must call this
    // body, not itself.
    const auto original = *db.Session().Routines().Find("TALVO_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO");
    auto falha = original;
    falha.body = [original](platform::db::Session& s, std::vector<Variant>& args) {
        // args[1] holds the order number, which here equals the note's number.
        if (args[1].AsInt64() == 30003)
            throw std::runtime_error("ORA-20001: pedido 30003 bloqueado");
        return original.body(s, args);
    };
    db.Session().Routines().Register(falha);
    // Notes 30001 and 30002 get a row each and 30003 none, so the table must end up empty although
    // 30003 stays billed.
    db->Execute("INSERT INTO TALVO_VEN.CONTROLE_ICMSST_RETIDO (ID_CONTROLE_ICMSST_RETIDO, SEQUENCIAL_NOTA_SAIDA, "
                "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, UNIDADES_UTILIZADAS, UNIDADES_DISPONIVEIS) "
                "VALUES (1, 30001, 3901, 3901, 5, 95)");
    db->Execute("INSERT INTO TALVO_VEN.CONTROLE_ICMSST_RETIDO (ID_CONTROLE_ICMSST_RETIDO, SEQUENCIAL_NOTA_SAIDA, "
                "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, UNIDADES_UTILIZADAS, UNIDADES_DISPONIVEIS) "
                "VALUES (2, 30002, 3901, 3901, 5, 90)");
    NoConsole([&](TF_eDoc& f) {
        EXPECT_TRUE(f.btnDesfazer->Visible);
        Desfaz(f, {30001, 30002, 30003});
        EXPECT_THROW(f.btnDesfazer->Click(), std::exception);
        EXPECT_TRUE(f.btnEnvia->Enabled) << "the buttons come back after the failure";
    });
    EXPECT_EQ(Notas(30001), 0);
    EXPECT_EQ(Notas(30002), 0);
    EXPECT_EQ(Notas(30003), 1) << "the failing invoice stays billed";
    EXPECT_TRUE(db->Execute("SELECT 1 FROM TALVO_VEN.CONTROLE_ICMSST_RETIDO").rows.empty())
        << "each undone note's ICMS-ST rows go with it";
    // The order of an undone note goes back to situation 'A'.
    EXPECT_EQ(db->Execute("SELECT SITUACAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 30001").rows[0][0].AsString(),
              "A");
}

TEST_F(DesfazerTest, OnlyTypingInvoicesOrTheirExceptionsMayBeUndone)
{
    // Note 30003 stays in typing, so the selection below mixes a permitted note with an authorised
    // one.
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL IN (30001, 30002)");
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {});
        driver.ExpectMessage(MsgDlgType::Warning, "Selecione uma nota para prosseguir!", mrOk);
        EXPECT_THROW(f.btnDesfazerClick(nullptr), platform::db::EAbort);
        Marca(f, {30001, 30003});
        driver.ExpectMessage(MsgDlgType::Warning,
                             "Somente é permitido Desfazer o faturamento de notas fiscais em digitaçao!", mrOk);
        EXPECT_THROW(f.btnDesfazerClick(nullptr), platform::db::EAbort);
        // From here note 30001 counts as billed in advance, and the selection refused above passes
        // with its situation still 'A'.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO_FATURADO = 30001 WHERE ID_NOTA_FISCAL = 30001");
        Marca(f, {30001, 30003});
        // This call only checks the selection; nothing is undone, so 30001 is still there for the
        // full run below.
        EXPECT_NO_THROW(f.verificaSelecaoFaturamento(f.selecionarNFe())) << "billed in advance";
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET REENTREGA = 1 WHERE SEQUENCIAL_PEDIDO = 30002");
        Marca(f, {30002});
        EXPECT_NO_THROW(f.verificaSelecaoFaturamento(f.selecionarNFe())) << "a re-delivery";
        Desfaz(f, {30001});
        driver.ExpectMessage(MsgDlgType::Information, "Processamento Concluído!", mrOk);
        f.btnDesfazerClick(nullptr);
    });
    EXPECT_EQ(Notas(30001), 0);
    // Note 30002 passed the check as a re-delivery but was never sent through the undo.
    EXPECT_EQ(Notas(30002), 1);
}

TEST_F(DesfazerTest, UntickedRedeliveryOrdersAskBeforeAnything)
{
    // Order 30002 is ticked below and 30003 is not; the one left out brings up the question.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET REENTREGA = 1 WHERE SEQUENCIAL_PEDIDO IN (30002, 30003)");
    for (int pedido : {30002, 30003})
        db.Insert("TALVO_VEN.CONTROLE_PEDIDO_ENTREGAS",
                  {{"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ROMANEIO_REENTREGA", 3001}, {"SITUACAO", "F"}});
    NoConsole([&](TF_eDoc& f) {
        // Queues the Yes to the undo itself; the No to the re-delivery question is queued after it
        // and must cancel the whole run.
        Desfaz(f, {30001, 30002});
        driver.ExpectMessage(MsgDlgType::Confirmation,
                             "Atenção! Este Romaneio possui pedidos de Reentrega que não foram selecionados. Deseja "
                             "continuar?",
                             mrNo);
        f.btnDesfazerClick(nullptr);
    });
    EXPECT_EQ(Notas(30001), 1) << "No changes nothing";
    EXPECT_EQ(Notas(30002), 1);
}
