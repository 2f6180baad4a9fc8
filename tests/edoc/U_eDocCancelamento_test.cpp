/*
 * Drives the cancellation dialog over ticked notes and checks what it refuses, what it hands back
 * to the console and when it undoes a transfer of boxes. NoDialogo ticks the notes, opens the
 * dialog, runs the test's steps while it is shown and returns the resulting data. A sale
 * withdrawal depends on a closed receipt of the note, a new billing on a valid destination order
 * and a finished transfer. Tests either let the installed transfer work on the database or replace
 * it with a scripted one that records its calls, so the order of transfers and undos can be
 * compared.
 */
#include "tests/edoc/EDocFixture.h"

#include "edoc/U_eDocCancelamento.h"
#include "platform/db/Errors.h"

using namespace platform::ui;
using platform::text::Variant;
using namespace std::string_literals;

namespace {

// A transfer whose answers the test sets; it records the calls.
class TransferenciaRoteirizada : public ITransferenciaExpedicao {
public:
    // Both answers start as success; a test sets one to false, even while the dialog is open, to
    // make the next call report failure.
    bool finaliza = true;
    bool desfaz = true;
    std::vector<std::string> chamadas;
    bool SetarPedidoOrigemDestino(double Origem, double Destino) override
    {
        // The conversion to int keeps decimals out of the record: 30001 and 4801 give "transfere
        // 30001>4801".
        chamadas.push_back("transfere " + std::to_string(int(Origem)) + ">" + std::to_string(int(Destino)));
        return finaliza;
    }
    // The destination comes first here, the reverse of the transfer, so undoing that same transfer
    // is recorded as "desfaz 4801>30001".
    bool DesfazerTransferenciaPedidoOrigemDestino(double Destino, double Origem) override
    {
        chamadas.push_back("desfaz " + std::to_string(int(Destino)) + ">" + std::to_string(int(Origem)));
        return desfaz;
    }
};

}

// Notes 30001 and 30002 of manifest 3001 shipped by the reader; receipts 4801 (closed, of note
// 30001), 4802 (closed, of note 30002) and 4803 (open, of note 30001); order 4801 an approved
// destination on manifest 4801, with an item of product 300.
class CancelamentoTest : public EDocTest {
protected:
    void SetUp() override
    {
        EDocTest::SetUp();
        // The statements run in this order so that manifests, orders and receipts exist before the
        // items that refer to them. Order 30001 gets two boxes, 48001 and 48002, and order 30003
        // gets no item shipped by the reader. Receipt 4803 is open because its insert gives no
        // DATA_ENCERRAMENTO. The last statement makes company 1 require a receipt on cancellation.
        for (const char* sql : {
                 "INSERT INTO TALVO_VEN.ITEM_PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, "
                 "MODO_EMBARQUE) VALUES (30001, 1, 2300, 'L')",
                 "INSERT INTO TALVO_VEN.ITEM_PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, "
                 "MODO_EMBARQUE) VALUES (30002, 1, 2300, 'L')",
                 "INSERT INTO TALVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SITUACAO, EXPEDIDO) "
                 "VALUES (4801, 1, 'A', 0)",
                 "INSERT INTO TALVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, "
                 "SITUACAO, NUMERO_PEDIDO) VALUES (4801, 1, 4801, 3001, 'A', 4801)",
                 "INSERT INTO TALVO_VEN.ITEM_PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO) "
                 "VALUES (4801, 1, 2300)",
                 "INSERT INTO TALVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, "
                 "PESO) VALUES (48001, 30001, 1, 20)",
                 "INSERT INTO TALVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, "
                 "PESO) VALUES (48002, 30001, 1, 21)",
                 "INSERT INTO TALVO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, TIPO_RECEPCAO, "
                 "DATA_RECEPCAO, DATA_ENCERRAMENTO, SEQUENCIAL_NOTA_SAIDA) VALUES (4801, 1, 'N', SYSDATE, SYSDATE, 30001)",
                 "INSERT INTO TALVO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, TIPO_RECEPCAO, "
                 "DATA_RECEPCAO, DATA_ENCERRAMENTO, SEQUENCIAL_NOTA_SAIDA) VALUES (4802, 1, 'N', SYSDATE, SYSDATE, 30002)",
                 "INSERT INTO TALVO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, TIPO_RECEPCAO, "
                 "DATA_RECEPCAO, SEQUENCIAL_NOTA_SAIDA) VALUES (4803, 1, 'N', SYSDATE, 30001)",
                 "INSERT INTO TALVO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, "
                 "CODIGO_PRODUTO) VALUES (48011, 4801, 300)",
                 "INSERT INTO TALVO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, "
                 "CODIGO_PRODUTO) VALUES (48012, 4802, 300)",
                 "INSERT INTO TALVO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, "
                 "CODIGO_PRODUTO) VALUES (48013, 4803, 300)",
                 "UPDATE TALVO_VEN.PARAMETROS SET EXIGE_RECEPCAO_CANCELAMENTO = 1 WHERE CODIGO_EMPRESA = 1"})
            db->Execute(sql);
    }

    // The dialog over the ticked notes of the manifest page; the steps run while it is shown, every
    // message they expect must have been shown, and the data it handed back is returned.
    DadosCancelamento NoDialogo(std::initializer_list<int> notas,
                                const std::function<void(TF_eDocCancelamento&)>& passos,
                                TransferenciaRoteirizada* transferencia = nullptr)
    {
        // This is a reference to the shared factory, so assigning to it changes what the dialog
        // creates; the next line takes a copy to restore afterwards.
        auto& instalada = CriaTransferenciaExpedicao.Installed();
        const auto anterior = instalada;
        // Without a scripted transfer the factory stays as installed, and the transfer then really
        // moves the boxes in the database.
        if (transferencia)
            instalada = [transferencia] {
                // The factory must give away ownership of what it creates, but the scripted object
                // belongs to the test, which reads its calls afterwards. This wrapper can be
                // destroyed freely while the calls reach the test's object.
                struct Delega : ITransferenciaExpedicao {
                    TransferenciaRoteirizada& t;
                    explicit Delega(TransferenciaRoteirizada& T) : t(T) {}
                    bool SetarPedidoOrigemDestino(double O, double D) override { return t.SetarPedidoOrigemDestino(O, D); }
                    bool DesfazerTransferenciaPedidoOrigemDestino(double D, double O) override
                    {
                        return t.DesfazerTransferenciaPedidoOrigemDestino(D, O);
                    }
                };
                return std::unique_ptr<ITransferenciaExpedicao>(new Delega(*transferencia));
            };
        // Declared outside the lambda because the console it is read from is only available
        // inside.
        DadosCancelamento dados;
        NoConsole([&](TF_eDoc& f) {
            Marca(f, notas);
            // The dialog works on the selected notes, so the ticks must be turned into a selection
            // before it is created.
            f.selecionarNFe();
            const Owned<TF_eDocCancelamento> d(Create<TF_eDocCancelamento>(&f, f));
            // The handler must be registered before ShowModal, which returns only once the dialog
            // has closed; the data handed back is read after that.
            driver.OnModal("F_eDocCancelamento", [&](Form&) { passos(*d); });
            d->ShowModal();
            dados = f.cancelamentoAtual();
            EXPECT_FALSE(f.Q_NFeSelecionada.Filtered()) << "the filter is removed";
        });
        // The factory is restored before the test goes on, since the lambda in it points to an
        // object that ends with the test.
        instalada = anterior;
        driver.Verify();
        return dados;
    }
    // A new billing whose destination order is typed and left.
    static void NovoFaturamentoPara(TF_eDocCancelamento& d, const std::string& pedido)
    {
        // The new billing is chosen first because it is what enables the destination field. The
        // exit handler is called directly, as setting the text does not by itself leave the field.
        d.rdbNovoFaturamento->SetChecked(true);
        d.edtPedidoDestino->SetText(pedido);
        d.edtPedidoDestinoExit(nullptr);
    }
    // Writes into a dialog that is already open. It hides the inherited method of the same name,
    // which instead queues an answer for a dialog still to be opened.
    static void Justifica(TF_eDocCancelamento& d, const std::string& texto)
    {
        d.MemoJustificativaCancelamento->SetText(texto);
    }
    // For an OK that must be refused: the message is queued, the button clicked and the dialog
    // must remain unconfirmed. An OK that should succeed is clicked directly.
    void Ok(TF_eDocCancelamento& d, MsgDlgType tipo, const std::string& mensagem)
    {
        driver.ExpectMessage(tipo, mensagem, mrOk);
        d.B_OK->Click();
        EXPECT_FALSE(d.vConfirma) << mensagem;
    }
    // Counts the boxes that belong to an order now, so a transfer shows as boxes appearing on the
    // destination.
    int CaixasDoPedido(int pedido)
    {
        return static_cast<int>(db->Execute("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_PEDIDO = :1",
                                            {{"", pedido}})
                                    .rows[0][0]
                                    .AsInt64());
    }
};

TEST_F(CancelamentoTest, TheJustificationNeedsFifteenCharactersAndNotesWithoutReaderAskNothingElse)
{
    const auto dados = NoDialogo({30003}, [&](TF_eDocCancelamento& d) {
        EXPECT_FALSE(d.pnlMotivoCancelamento->Visible);
        EXPECT_FALSE(d.pnlRecepcaoFisica->Visible);
        EXPECT_FALSE(d.pnlPedidoDestino->Visible);
        // substr counts bytes, and the cut falls just before the "ç", which takes two bytes in
        // UTF-8. What remains is "Erro de digita", with no half character at its end.
        Justifica(d, "Erro de digitaç"s.substr(0, 14));  // 14 characters
        Ok(d, MsgDlgType::Error, "A justificativa deve conter mais de 15 caracteres!");
        Justifica(d, "Erro de digitação");
        d.B_OK->Click();
    });
    EXPECT_TRUE(dados.cancelamento_nota);
    EXPECT_EQ(dados.justificativa, "Erro de digitação");
    // The reason was not chosen in the steps: D is what the dialog hands back when the panel for
    // it is not shown.
    EXPECT_EQ(dados.motivo, "D");
    EXPECT_EQ(dados.id_recepcao_produto, 0);
}

TEST_F(CancelamentoTest, ASaleWithdrawalNeedsAClosedReceiptOfTheNote)
{
    const auto dados = NoDialogo({30001}, [&](TF_eDocCancelamento& d) {
        EXPECT_TRUE(d.pnlMotivoCancelamento->Visible);
        EXPECT_TRUE(d.pnlRecepcaoFisica->Visible);
        EXPECT_TRUE(d.edtRecepcaoFisica->Enabled);
        EXPECT_FALSE(d.pnlDocumentosItensLeitor->Visible);
        // A long enough justification is given first, so that the refusal below can only be about
        // the receipt.
        Justifica(d, "Cliente desistiu da compra");
        Ok(d, MsgDlgType::Warning,
           "ATENÇÃO! Para o motivo \"Desistência da Venda\" é obrigatório informar uma Recepção Física encerrada e a "
           "mesma se encontra sem preenchimento! Por favor, verifique!");
        // Each receipt fails one condition: 4802 is closed but belongs to note 30002, and 4803
        // belongs to this note but is open. Both give the same message.
        for (const char* recepcao : {"4802", "4803"}) {  // another invoice's; an open one
            d.edtRecepcaoFisica->SetText(recepcao);
            driver.ExpectMessage(MsgDlgType::Warning, "Não é possível cancelar a Nota porque a Recepção Física "
                                                      "informada não foi Encerrado! Por favor, verifique!",
                                 mrOk);
            // Leaving the field with a refused receipt shows the message and then raises EAbort,
            // so the caller's work stops there.
            EXPECT_THROW(d.edtRecepcaoFisicaExit(nullptr), platform::db::EAbort) << recepcao;
        }
        d.edtRecepcaoFisica->SetText("4801");
        EXPECT_TRUE(d.ValidarRecepcaoFisica());
        d.B_OK->Click();
    });
    EXPECT_TRUE(dados.cancelamento_nota);
    EXPECT_EQ(dados.motivo, "D");
    EXPECT_EQ(dados.id_recepcao_produto, 4801);
    // With a withdrawal there is no destination order, which is handed back as 0.
    EXPECT_EQ(dados.sequencial_pedido_destino, 0);
}

// No scripted transfer is passed, so the boxes really move and can be counted in the database.
TEST_F(CancelamentoTest, ANewBillingTransfersTheBoxesToAValidDestinationBeforeConfirming)
{
    const auto dados = NoDialogo({30001}, [&](TF_eDocCancelamento& d) {
        d.rdbNovoFaturamento->SetChecked(true);
        EXPECT_TRUE(d.edtPedidoDestino->Enabled);
        EXPECT_TRUE(d.btnTranferenciaExpedicao->Visible);
        Justifica(d, "Pedido faturado errado");
        d.edtPedidoDestino->SetText("30001");
        driver.ExpectMessage(MsgDlgType::Warning, "Não é possível cancelar a Nota porque o Pedido informado não é valido, "
                                                  "não possui Romaneio ou não está na situação de Aprovado! Por favor, "
                                                  "verifique!",
                             mrOk);
        // Order 30001 is refused here by the check for an approved order with a manifest, before
        // it matters that it is also the origin.
        d.edtPedidoDestinoExit(nullptr);
        d.edtPedidoDestino->SetText("4801");
        d.edtPedidoDestinoExit(nullptr);
        EXPECT_EQ(d.newPedido, 4801);
        // The destination is valid now, but the two boxes are still on order 30001, so OK is
        // refused until the transfer has been made.
        Ok(d, MsgDlgType::Warning,
           "ATENÇÃO!\rNão é possível prosseguir com o Cancelamento porque restaram itens da expedição pra serem "
           "transferidos para o Pedido de Destino! Por favor, clique novamente em \"Transferência Expedição.");
        driver.ExpectMessage(MsgDlgType::Information, "Transferência Concluída", mrOk);
        d.btnTranferenciaExpedicao->Click();
        EXPECT_TRUE(d.ckbRealizaTransferencia->Checked());
        // Both boxes of order 30001 have moved, and the ticked box records the transfer as
        // finished, which lets the next OK pass.
        EXPECT_EQ(CaixasDoPedido(4801), 2);
        d.B_OK->Click();
    });
    EXPECT_EQ(dados.motivo, "N");
    EXPECT_EQ(dados.sequencial_pedido_destino, 4801);
    EXPECT_EQ(CaixasDoPedido(4801), 2) << "a confirmed transfer stays";
}

TEST_F(CancelamentoTest, TheOriginAsDestinationIsRefusedAndThePreviousStays)
{
    TransferenciaRoteirizada transferencia;
    NoDialogo(
        {30001},
        [&](TF_eDocCancelamento& d) {
            // A valid destination is set first so that there is a previous one to fall back to.
            NovoFaturamentoPara(d, "4801");
            // Order 30001 is made approved and put on a manifest so that it passes the check that
            // refused it in the test above. Only then does the comparison with the origin decide.
            db->Execute("UPDATE TALVO_VEN.PEDIDO SET SITUACAO = 'A', SEQUENCIAL_ROMANEIO = 4801 "
                        "WHERE SEQUENCIAL_PEDIDO = 30001");
            db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO_LOTE");
            d.edtPedidoDestino->SetText("30001");
            driver.ExpectMessage(MsgDlgType::Warning, "O Pedido de Destino informado não pode ser o mesmo que o Pedido "
                                                      "Origem! ",
                                 mrOk);
            d.edtPedidoDestinoExit(nullptr);
            // The refused number is replaced in the field by the last accepted one, which keeps
            // the text and newPedido in agreement.
            EXPECT_EQ(d.edtPedidoDestino->Text(), "4801");
            EXPECT_EQ(d.newPedido, 4801);
            d.B_SairClick(nullptr);
        },
        &transferencia);
    EXPECT_EQ(transferencia.chamadas, (std::vector<std::string>{"desfaz 4801>30001"}))
        << "nothing was transferred; leaving undoes only the destination that stayed in force";
}

// A row's destination goes through the destination check alone: the origin is refused only as an order
// that is not an approved one of a manifest.
TEST_F(CancelamentoTest, ARowsDestinationIsCheckedByTheDestinationCheckAlone)
{
    NoDialogo({30001, 30002}, [&](TF_eDocCancelamento& d) {
        d.rdbNovoFaturamento->SetChecked(true);
        // The rows behind the grid, one for each note; informarPedidoDocumento acts on the current
        // row, so the cursor must be placed first.
        auto& linhas = *d.dtsDocumentosComLeitor.DataSet();
        linhas.First();
        driver.ExpectMessage(MsgDlgType::Warning, "Não é possível cancelar a Nota porque o Pedido informado não é valido, "
                                                  "não possui Romaneio ou não está na situação de Aprovado! Por favor, "
                                                  "verifique!",
                             mrOk);
        d.informarPedidoDocumento(30001);
        // The warning does not clear the value: the row still holds 30001 afterwards.
        EXPECT_EQ(linhas.FieldByName("SEQUENCIAL_PEDIDO_DESTINO").AsInteger(), 30001);
        d.B_SairClick(nullptr);
    });
}

TEST_F(CancelamentoTest, LeavingAfterATransferUndoesItAndAFailedUndoKeepsTheDialogOpen)
{
    TransferenciaRoteirizada transferencia;
    const auto dados = NoDialogo(
        {30001},
        [&](TF_eDocCancelamento& d) {
            NovoFaturamentoPara(d, "4801");
            driver.ExpectMessage(MsgDlgType::Information, "Transferência Concluída", mrOk);
            d.btnTranferenciaExpedicao->Click();
            // The failure is set only after the transfer has succeeded, so that there is something
            // to undo.
            transferencia.desfaz = false;
            d.B_SairClick(nullptr);
            EXPECT_FALSE(d.CloseQuery()) << "the undo failed: the dialog stays open";
            EXPECT_TRUE(d.ckbRealizaTransferencia->Checked()) << "and the transfer stands";
            // Undoing works again from here, so the dialog can close when the steps have ended.
            // The record thus shows one transfer and two undos, the first of them failed.
            transferencia.desfaz = true;
        },
        &transferencia);
    EXPECT_FALSE(dados.cancelamento_nota);
    EXPECT_EQ(transferencia.chamadas,
              (std::vector<std::string>{"transfere 30001>4801", "desfaz 4801>30001", "desfaz 4801>30001"}))
        << "the close after the failed undo undoes it";
}

// A transfer that left boxes behind has moved the others: leaving undoes it, for one document as for each row.
TEST_F(CancelamentoTest, LeavingAfterAnUnfinishedTransferUndoesTheBoxesItMoved)
{
    const std::string restaram =
        "Não é possível prosseguir com o Cancelamento porque restaram itens da expedição pra serem transferidos para "
        "o Pedido de Destino! Por favor, clique novamente em \"Transferência Expedição\"";
    TransferenciaRoteirizada um;
    // The transfer is still recorded but reports that boxes were left behind, which leads to the
    // warning and not to the finished message.
    um.finaliza = false;
    NoDialogo(
        {30001},
        [&](TF_eDocCancelamento& d) {
            NovoFaturamentoPara(d, "4801");
            driver.ExpectMessage(MsgDlgType::Warning, restaram, mrOk);
            d.btnTranferenciaExpedicao->Click();
            EXPECT_FALSE(d.ckbRealizaTransferencia->Checked());
            d.B_SairClick(nullptr);
        },
        &um);
    // The undo happens although the finished box is not ticked, so leaving cannot rely on that box
    // to know whether anything was moved.
    EXPECT_EQ(um.chamadas, (std::vector<std::string>{"transfere 30001>4801", "desfaz 4801>30001"}));

    TransferenciaRoteirizada varios;
    varios.finaliza = false;
    NoDialogo(
        {30001, 30002},
        [&](TF_eDocCancelamento& d) {
            d.rdbNovoFaturamento->SetChecked(true);
            auto& linhas = *d.dtsDocumentosComLeitor.DataSet();
            linhas.First();
            // Only the first row gets a destination, so the second has nothing to transfer or
            // undo.
            d.informarPedidoDocumento(4801);
            // No message is queued here: on a row the unfinished transfer shows only in its flag,
            // which stays 0.
            d.GridDocumentos->click_button(1, 3);
            EXPECT_EQ(linhas.FieldByName("FINALIZADA_TRANFERENCIA_PEDIDO").AsInteger(), 0);
            d.B_SairClick(nullptr);
        },
        &varios);
    // One undo is recorded, for the row whose transfer was started.
    EXPECT_EQ(varios.chamadas, (std::vector<std::string>{"transfere 30001>4801", "desfaz 4801>30001"}));
}

TEST_F(CancelamentoTest, SeveralDocumentsNeedADestinationAndAFinishedTransferOnEveryRow)
{
    TransferenciaRoteirizada transferencia;
    const auto dados = NoDialogo(
        {30001, 30002},
        [&](TF_eDocCancelamento& d) {
            EXPECT_TRUE(d.pnlDocumentosItensLeitor->Visible);
            EXPECT_EQ(d.vQtdNfeSelecComLeitor, 2);
            d.rdbNovoFaturamento->SetChecked(true);
            Justifica(d, "Pedidos faturados errados");
            auto& linhas = *d.dtsDocumentosComLeitor.DataSet();
            linhas.First();
            // Both rows lack a destination, and the message names the document of the first.
            Ok(d, MsgDlgType::Warning,
               "ATENÇÃO!\rPara o motivo \"Novo Faturamento\" é obrigatório informar um Pedido de Destino para "
               "Documento Nº 3001,\r e o mesmo se encontra sem preenchimento! Por favor, verifique!");
            // Two notes may share a destination; the transfer is still made row by row, from each
            // note's own order.
            for (linhas.First(); !linhas.Eof(); linhas.Next())
                d.informarPedidoDocumento(4801);
            // Button columns count from 0, while the rows passed to click_button count from 1.
            constexpr int kBotaoTransferencia = 3;  // after the document, the destination and the finished flag
            driver.ExpectMessage(MsgDlgType::Information, "Transferência Concluída", mrOk);
            d.GridDocumentos->click_button(1, kBotaoTransferencia);
            // The first row is finished and the second is not, so one unfinished row is enough to
            // refuse OK for all.
            Ok(d, MsgDlgType::Warning,
               "ATENÇÃO!\rNão é possível prosseguir com o Cancelamento porque restaram itens da expedição pra serem "
               "transferidos para o Pedido de Destino! Por favor, clique novamente em \"Transferência Expedição.");
            driver.ExpectMessage(MsgDlgType::Information, "Transferência Concluída", mrOk);
            d.GridDocumentos->click_button(2, kBotaoTransferencia);
            d.B_OK->Click();
            EXPECT_TRUE(d.vConfirma);
        },
        &transferencia);
    EXPECT_TRUE(dados.cancelamento_nota);
    EXPECT_TRUE(dados.variosDocumentosComLeitor);
    // No undo is recorded: closing after a confirmed OK leaves the transfers in place.
    EXPECT_EQ(transferencia.chamadas, (std::vector<std::string>{"transfere 30001>4801", "transfere 30002>4801"}));
}

TEST_F(CancelamentoTest, SeveralDocumentsCheckTheReceiptAgainOnEachRowTheGridMovesTo)
{
    const auto dados = NoDialogo({30001, 30002}, [&](TF_eDocCancelamento& d) {
        EXPECT_TRUE(d.pnlDocumentosItensLeitor->Visible);
        // The receipt checks below apply to a withdrawal, so the test stops here if that is not
        // the reason chosen at the start.
        ASSERT_TRUE(d.rdbDesistenciaVenda->Checked());
        Justifica(d, "Cliente desistiu da compra");
        auto& linhas = *d.dtsDocumentosComLeitor.DataSet();
        linhas.First();
        // Each row gets the closed receipt of its own note, 4801 for 30001 and 4802 for 30002, so
        // neither call is expected to warn.
        d.informarRecepcaoDocumento(4801);
        linhas.Next();
        d.informarRecepcaoDocumento(4802);
        d.GridDocumentos->select_row(1);
        // The receipt is reopened behind the dialog's back after it was accepted. Only a new check
        // against the database can notice it, and that happens when the grid moves to the row.
        db->Execute("UPDATE TALVO_VEN.RECEPCAO_PRODUTO SET DATA_ENCERRAMENTO = NULL WHERE ID_RECEPCAO_PRODUTO = 4801");
        d.GridDocumentos->select_row(2);  // the other row's receipt is still closed
        driver.ExpectMessage(MsgDlgType::Warning,
                             "Documento Nº 3001, não será possível cancelar a Nota porque a Recepção Física informada "
                             "não foi Encerrado! Por favor, verifique!",
                             mrOk);
        // Returning to the first row checks receipt 4801 again, and the message names its
        // document, 3001.
        d.GridDocumentos->select_row(1);
        d.rdbNovoFaturamento->SetChecked(true);
        d.GridDocumentos->select_row(2);
        d.GridDocumentos->select_row(1);  // a new billing checks no receipt
        d.B_SairClick(nullptr);
    });
    EXPECT_FALSE(dados.cancelamento_nota);
}

// Defined here for the base fixture, so tests of other forms can answer this dialog too. It only
// queues the handler, which fills in the justification and leaves through OK or, when confirma is
// false, through the exit button. The arguments are captured by value because they are used after
// the method has returned.
void EDocTest::Justifica(const std::string& justificativa, bool confirma)
{
    driver.OnModal("F_eDocCancelamento", [justificativa, confirma](Form& janela) {
        // The reference cast throws if another kind of form arrives under this name, so a mismatch
        // cannot pass unnoticed.
        auto& d = dynamic_cast<TF_eDocCancelamento&>(janela);
        d.MemoJustificativaCancelamento->SetText(justificativa);
        (confirma ? static_cast<Control*>(d.B_OK) : d.B_Sair)->Click();
    });
}
