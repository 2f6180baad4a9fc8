/*
 * Checks on the TF_eDoc screen which notes each operation accepts and which list its buttons act
 * on. Seleciona writes states to the notes' table and ticks the rows of Q_Romaneio; selecionarNFe
 * turns the ticks of the page shown into the selection, and the verificaSelecao methods judge it.
 * Most refusals show a warning and raise EAbort, but the check before sending returns false
 * instead. Expected messages and dialogs are registered on the driver before the call that opens
 * them, because that call does not return until they are answered.
 */
#include "tests/edoc/EDocFixture.h"
#include "tests/edoc/FakeManagerEDocCTe.h"

#include "edoc/U_eDocObservacao.h"
#include "platform/db/Errors.h"

using namespace platform::ui;

namespace {

// The notes' states, in the order 30001, 30002, 30003; a blank leaves a note out of the selection.
struct CasoSelecao {
    const char* situacoes;
    bool aceita;
};

}

class EDocSelecaoTest : public EDocTest {
protected:
    // Ticks the notes with a state and gives them that state; the numbers of the given ones.
    std::string Seleciona(TF_eDoc& f, const std::string& situacoes, const std::string& recusadas = {})
    {
        // The text must hold at least three characters, as positions 0 to 2 are read without a
        // length check.
        std::vector<int> ids;
        for (int i = 0; i < 3; ++i)
            if (situacoes[i] != ' ') {
                // A blank position keeps the state an earlier call gave that note: after "ADP",
                // the call with "G  " leaves 30002 in D and 30003 in P, only unticked.
                db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = :S WHERE ID_NOTA_FISCAL = :ID",
                            {{"S", std::string(1, situacoes[i])}, {"ID", 30001 + i}});
                ids.push_back(30001 + i);
            }
        auto& lista = f.Q_Romaneio;
        // Every row gets a 0 or a 1, so ticks from an earlier call are cleared; the list is left
        // at its end.
        for (lista.First(); !lista.Eof(); lista.Next()) {
            lista.Edit();
            const int id = lista.FieldByName("ID_NOTA_FISCAL").AsInteger();
            lista.FieldByName("SEL").SetValue(platform::text::Variant(std::count(ids.begin(), ids.end(), id) ? 1 : 0));
            lista.Post();
        }
        std::string numeros;
        // The digits are positions counted from 1: "23" gives the numbers of notes 30002 and
        // 30003, joined by a comma without a space, as the warnings print them.
        for (char c : recusadas)
            numeros += (numeros.empty() ? "" : ",") + Numero(30001 + (c - '1'));
        return numeros;
    }
    // Warnings show the number of the outgoing note and not its id. A missing note makes at()
    // throw, so a broken setup cannot pass as an empty number.
    std::string Numero(int id)
    {
        return db->Execute("SELECT NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = :ID", {{"ID", id}})
            .rows.at(0).at(0).AsString();
    }
};

TEST_F(EDocSelecaoTest, ExportAndEmailTakeAuthorisedOrCancelledNotesAndListTheOthers)
{
    struct Caso {
        const char* situacoes;
        const char* recusadas;  // positions of the refused notes
    };
    // Only A and C pass. In "ADP" the first note is acceptable, yet the whole selection is refused
    // and the warning names only the other two.
    const Caso casos[] = {{"AC ", ""}, {"ADP", "23"}, {"G  ", "1"}};
    NoConsole([&](TF_eDoc& f) {
        for (const auto& caso : casos) {
            // An empty result means no note is to be refused, so both checks must pass without a
            // message.
            const std::string numeros = Seleciona(f, caso.situacoes, caso.recusadas);
            if (numeros.empty()) {
                EXPECT_NO_THROW(f.verificaSelecaoExportaXml(f.selecionarNFe())) << caso.situacoes;
                EXPECT_NO_THROW(f.verificaSelecaoReenviarEmail(f.selecionarNFe()));
                continue;
            }
            // Export and e-mail apply the same rule but word it differently, so each text is
            // registered just before its own call.
            driver.ExpectMessage(MsgDlgType::Warning, "A(s) nota(s) " + numeros +
                                                          " selecionada(s) não podem ser exportadas! Somente é permitido "
                                                          "exportar XML de notas fiscais Autorizadas ou Canceladas! ");
            EXPECT_THROW(f.verificaSelecaoExportaXml(f.selecionarNFe()), platform::db::EAbort) << caso.situacoes;
            driver.ExpectMessage(MsgDlgType::Warning, "Para a(s) nota(s) " + numeros +
                                                          " selecionada(s) não é permitido envio de email! Somente é "
                                                          "permitido enviar e-mail de notas fiscais Autorizadas ou "
                                                          "Canceladas! ");
            EXPECT_THROW(f.verificaSelecaoReenviarEmail(f.selecionarNFe()), platform::db::EAbort);
        }
        // Nothing ticked is refused with a message of its own, before any state is looked at.
        Seleciona(f, "   ");
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Selecione uma nota para prosseguir! ");
        EXPECT_THROW(f.verificaSelecaoExportaXml(f.selecionarNFe()), platform::db::EAbort);
    });
    driver.Verify();
}

TEST_F(EDocSelecaoTest, PrintingTakesAuthorisedNotesAndThoseEmittedInContingency)
{
    NoConsole([&](TF_eDoc& f) {
        // All notes start with emission form 1, so the refusal that follows can only come from
        // their states.
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 1");
        const std::string numeros = Seleciona(f, "ADP", "23");
        driver.ExpectMessage(MsgDlgType::Warning, "Não é permitido a impressão dos Documentos da(s) nota(s) " + numeros +
                                                      " pois somente é permitido a impressão de Documentos de notas "
                                                      "fiscais Autorizadas ou Emitidas em Contingência! ");
        EXPECT_THROW(f.verificaSelecaoAutorizada(f.selecionarNFe()), platform::db::EAbort);
        // The states stay D and P; changing the emission form to 5 is enough to let the same
        // selection print.
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 5 WHERE ID_NOTA_FISCAL IN (30002, 30003)");
        EXPECT_NO_THROW(f.verificaSelecaoAutorizada(f.selecionarNFe()));
    });
    driver.Verify();
}

TEST_F(EDocSelecaoTest, ObservationsTakeTypingNotesOrABatchWithACancelledOne)
{
    // One cancelled note lets the whole batch through, even beside an authorised one ("AC ").
    // Without a cancelled note every selected one must be in typing, so "DA " is refused because
    // of its second note.
    const CasoSelecao casos[] = {{"DD ", true}, {"DC ", true}, {"AC ", true}, {"DA ", false}, {"A  ", false}};
    NoConsole([&](TF_eDoc& f) {
        for (const auto& caso : casos) {
            Seleciona(f, caso.situacoes);
            if (caso.aceita) {
                EXPECT_NO_THROW(f.verificaSelecaoObservacoes(f.selecionarNFe())) << caso.situacoes;
                continue;
            }
            driver.ExpectMessage(MsgDlgType::Warning,
                                 "Somente é permitido alterar observações de notas fiscais em digitaçao!");
            EXPECT_THROW(f.verificaSelecaoObservacoes(f.selecionarNFe()), platform::db::EAbort) << caso.situacoes;
        }
        Seleciona(f, "   ");
        driver.ExpectMessage(MsgDlgType::Warning, "Selecione uma nota para prosseguir!");
        EXPECT_THROW(f.verificaSelecaoObservacoes(f.selecionarNFe()), platform::db::EAbort);
    });
    driver.Verify();
}

TEST_F(EDocSelecaoTest, CancellingRefusesSCANNotesAndTheClosedSlaughterDate)
{
    NoConsole([&](TF_eDoc& f) {
        Seleciona(f, "AA ");
        // One note of form 3 is enough to refuse the selection, although the other could be
        // cancelled.
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 3 WHERE ID_NOTA_FISCAL = 30002");
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Para prosseguir altere o modo de emissão para SCAN, pois "
                                                  "existe NFe selecionada transmitida em Contigência SCAN ");
        EXPECT_THROW(f.verificaSelecaoCancelamento(f.selecionarNFe()), platform::db::EAbort);
        // Putting every note back to form 1 leaves the slaughter flag as the only reason for the
        // next refusal.
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 1");
        // The flag is set by hand here; the query that finds a closed calculation has its own test
        // below.
        f.V_ValidaSigSifApuracaoFechamentoAbate = true;
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Operação não permitida, Data de Abate está fechada na "
                                                  "Apuração do Mapa de Abate SIGSIF. Caso seja necessário reabra a "
                                                  "apuração.!");
        EXPECT_THROW(f.verificaSelecaoCancelamento(f.selecionarNFe()), platform::db::EAbort);
        f.V_ValidaSigSifApuracaoFechamentoAbate = false;
        // With both obstacles gone the method returns true; the refusals above leave it through
        // EAbort and return nothing.
        EXPECT_TRUE(f.verificaSelecaoCancelamento(f.selecionarNFe()));
    });
    driver.Verify();
}

// Purchase order 61 settled lot 610 slaughtered on 02/12/2026; the SIGSIF calculation of that
// day blocks only once closed and not reopened ('A'), and only for the lots it covers.
TEST_F(EDocSelecaoTest, AClosedSigSifCalculationOfASettledLotBlocksThePurchaseOrder)
{
    // The settlement is the link between order and lot: order 61 leads to settlement 601, that one
    // to lot 610, and the lot to its slaughter date.
    db->Execute("INSERT INTO TALVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO) VALUES (601, 61)");
    db->Execute("INSERT INTO TALVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA) VALUES (610, TO_DATE('02/12/2026', 'DD/MM/YYYY'))");
    db->Execute("INSERT INTO TALVO_PEC.ACERTO_LOTE (ID_ACERTO, ID_LOTE_ABATE) VALUES (601, 610)");
    struct Caso {
        const char* data_abate;
        const char* fechamento;
        const char* situacao;
        int lote;
        bool fechada;
    };
    // The closing date is what closes a calculation: with it a null situation still blocks, and
    // without it even 'F' does not. The last three rows each break one other condition: reopened,
    // another slaughter day, another lot.
    const Caso casos[] = {
        {"02/12/2026", "03/12/2026", "F", 610, true},
        {"02/12/2026", "03/12/2026", nullptr, 610, true},
        {"02/12/2026", nullptr, "F", 610, false},
        {"02/12/2026", "03/12/2026", "A", 610, false},
        {"01/12/2026", "03/12/2026", "F", 610, false},
        {"02/12/2026", "03/12/2026", "F", 611, false},
    };
    NoConsole([&](TF_eDoc& f) {
        for (const auto& c : casos) {
            // Both tables are emptied for each case, so a closed calculation from the previous row
            // cannot answer for this one.
            db->Execute("DELETE FROM TALVO_PCP.SIGSIF_APURACAO_ABATE");
            db->Execute("DELETE FROM TALVO_PCP.SIGSIF_APURACAO_ABATE_LOTE");
            // The parameters have no names and are bound by position. TO_DATE of a null gives
            // null, which leaves the closing date empty in the third case.
            db->Execute("INSERT INTO TALVO_PCP.SIGSIF_APURACAO_ABATE (ID_SIGSIF_APURACAO_ABATE, DATA_ABATE, "
                        "FECHAMENTO_DATA, SITUACAO) VALUES (1, TO_DATE(:1, 'DD/MM/YYYY'), TO_DATE(:2, 'DD/MM/YYYY'), :3)",
                        {{"", std::string(c.data_abate)},
                         {"", c.fechamento ? platform::text::Variant(c.fechamento) : platform::text::Variant::Null()},
                         {"", c.situacao ? platform::text::Variant(c.situacao) : platform::text::Variant::Null()}});
            db->Execute("INSERT INTO TALVO_PCP.SIGSIF_APURACAO_ABATE_LOTE (ID_SIGSIF_APURACAO_ABATE, ID_LOTE_ABATE) "
                        "VALUES (1, :1)",
                        {{"", c.lote}});
            EXPECT_EQ(f.possuiApuracaoSigSifFechada(61), c.fechada)
                << c.data_abate << " " << (c.fechamento ? c.fechamento : "-") << " " << (c.situacao ? c.situacao : "-")
                << " " << c.lote;
            // Order 62 has no settlement and so no lots to compare; it must stay open whatever the
            // calculation says.
            EXPECT_FALSE(f.possuiApuracaoSigSifFechada(62)) << "an order without settlement";
        }
    });
}

// 51 notes: refused for sending, accepted for resolving; a contingency send needs its reason.
TEST_F(EDocSelecaoTest, SendingTakesAtMostFiftyNotesAndAContingencyReason)
{
    NoConsole([&](TF_eDoc& f) {
        // The selection is written straight into the list with key 1, which is emptied first so
        // that the count is exactly that of the loop.
        U_TALVO::LimpaClausulaIn(1);
        // Both ends are included: 35101 to 35151 makes 51 notes, one above the limit.
        for (int id = 35101; id <= 35151; ++id) {
            db->Execute("INSERT INTO TALVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO) VALUES (:ID, 'P')", {{"ID", id}});
            U_TALVO::InsereClausulaIn(1, platform::text::Variant(id));
        }
        // The query has to run again to see the rows just inserted.
        f.Q_NFeSelecionada.Close();
        f.Q_NFeSelecionada.Open();
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Envio não permitido, selecione no máximo 50 NFe´s");
        EXPECT_FALSE(f.verificaSelecaoEnvio("E"));
        // The limit belongs to sending ("E") only; the same 51 notes may be resolved ("R").
        EXPECT_TRUE(f.verificaSelecaoEnvio("R"));

        Seleciona(f, "D  ");
        // Called for its effect: it replaces the 51 notes with the one ticked, and the check on
        // the next line works on that selection.
        f.selecionarNFe();
        EXPECT_TRUE(f.verificaSelecaoEnvio("E"));
        // From here the mode needs a reason, so the send that has just passed is refused until one
        // is chosen.
        f.comboModo->SetItemIndex(1);
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Informe o motivo da Contingência para prosseguir! ");
        EXPECT_FALSE(f.verificaSelecaoEnvio("E"));
        f.GroupBoxMotivoContingencia->Visible = true;
        f.ComboBoxMotivoContingencia->select_item(0);
        EXPECT_TRUE(f.verificaSelecaoEnvio("E"));
    });
    driver.Verify();
}

TEST_F(EDocSelecaoTest, TheObservationOfTheFirstNoteIsWrittenToEverySelectedNoteInOneStep)
{
    // Reads the stored value past the screen, so the checks see what was written and not what a
    // control still shows.
    const auto observacao = [&](int id) {
        return db->Execute("SELECT OBSERVACOES_CORPO FROM TALVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = :ID", {{"ID", id}})
            .rows.at(0).at(0);
    };
    const std::string original = observacao(30001).AsString();
    NoConsole([&](TF_eDoc& f) {
        Seleciona(f, "D D");
        // The refusal has to come first: it must leave the stored text alone, and the second round
        // again expects the editor to open with the original.
        for (const auto resposta : {mrNo, mrYes}) {
            // The handler runs while the dialog is open, inside the click further down, so it has
            // to be in place before that click.
            driver.OnModal("F_eDocObservacao", [&](Form& janela) {
                auto& d = dynamic_cast<TF_eDocObservacao&>(janela);
                EXPECT_FALSE(d.DBMemo1->ReadOnly);
                EXPECT_EQ(d.DBMemo1->Text(), original);
                d.DBMemo1->set_text("Entregar na doca 3\r\nLigar antes");
                d.B_Grava->click();
            });
            // With two notes selected, saving asks for confirmation first; the answer is the one
            // of the current round.
            driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Existe mais de uma NFe selecionada. Esta observação "
                                                      "será aplicada em todas NFe´s selecionadas.\rCofirma a operação?",
                                 resposta);
            f.btnObservacoesRomaneio->click();
            if (resposta == mrNo) {
                EXPECT_EQ(observacao(30001).AsString(), original);
                // Note 30003 had no observation, and a refusal must leave it null and not merely
                // empty.
                EXPECT_TRUE(observacao(30003).IsNull());
            }
        }
        // The text goes to both notes unchanged, line break included; note 30002 was not ticked.
        EXPECT_EQ(observacao(30001).AsString(), "Entregar na doca 3\r\nLigar antes");
        EXPECT_EQ(observacao(30003).AsString(), "Entregar na doca 3\r\nLigar antes");
        // A cancelled first note opens read-only.
        Seleciona(f, "C D");
        // The dialog is closed without saving, so no confirmation is expected. The selection gets
        // this far at all because it contains a cancelled note.
        driver.OnModal("F_eDocObservacao", [&](Form& janela) {
            EXPECT_TRUE(dynamic_cast<TF_eDocObservacao&>(janela).DBMemo1->ReadOnly);
            janela.Close();
        });
        f.btnObservacoesRomaneio->click();
    });
    driver.Verify();
}

TEST_F(EDocSelecaoTest, TheManifestListShowsWeightsToTheGramAndHoldsItsFirstManifest)
{
    NoConsole([&](TF_eDoc& f) {
        EXPECT_EQ(f.Q_Romaneio.FieldByName("PESO_BRUTO").DisplayFormat, "#,0.000");
        EXPECT_EQ(f.Q_Romaneio.FieldByName("VALOR_TOTAL").DisplayFormat, "#,0.00");
        // The first manifest is taken as soon as the screen opens, before any row or button is
        // touched.
        EXPECT_EQ(f.v_sequencial_romaneio_selecionado, 3001);
    });
}

TEST_F(EDocSelecaoTest, TheManifestListCountsTheDealersOwnOrders)
{
    // First pass, before any agent is linked to a customer: the count must be zero and not null.
    NoConsole([&](TF_eDoc& f) {
        for (f.Q_Romaneio.First(); !f.Q_Romaneio.Eof(); f.Q_Romaneio.Next())
            EXPECT_EQ(f.Q_Romaneio.FieldByName("ZIDOVUVE").AsInteger(), 0);
    });
    // Order 30001 is its agent's own purchase under a commission type composed 'R'; 30003 is its agent's
    // own too but composed otherwise.
    db->Execute("INSERT INTO TALVO_FIN.TIPO_COMISSAO (CODIGO_TIPO_COMISSAO, DESCRICAO, COMPOSICAO) "
                "SELECT 30001, 'Repasse', 'R' FROM DUAL UNION ALL SELECT 30003, 'Padrão', 'S' FROM DUAL");
    // The order number doubles as agent code and as commission type, so one insert serves both
    // orders. The agent takes the customer's ID_ENTIDADE, which is what makes the order its own
    // purchase.
    db->Execute("INSERT INTO TALVO_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) "
                "SELECT P.SEQUENCIAL_PEDIDO, C.RAZAO_SOCIAL, C.ID_ENTIDADE, P.SEQUENCIAL_PEDIDO FROM TALVO_VEN.PEDIDO P "
                "JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE WHERE P.SEQUENCIAL_PEDIDO IN (30001, 30003)");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_REPRESENTANTE = SEQUENCIAL_PEDIDO WHERE SEQUENCIAL_PEDIDO IN (30001, 30003)");
    NoConsole([&](TF_eDoc& f) {
        // Without this check an empty list would skip the loop and pass.
        ASSERT_FALSE(f.Q_Romaneio.IsEmpty());
        for (f.Q_Romaneio.First(); !f.Q_Romaneio.Eof(); f.Q_Romaneio.Next())
            EXPECT_EQ(f.Q_Romaneio.FieldByName("ZIDOVUVE").AsInteger(), 1);
    });
}

// The demo's order 8403 has guide "0012026840300"; company 1's parameter decides whether it counts.
TEST_F(EDocSelecaoTest, ACollectionGuideBlocksOnlyWhenTheCompanyAsksForGuides)
{
    using platform::text::Variant;
    struct Caso {
        const char* parametro;  // no row when null, a null column when empty
        int ordem;
        bool guiaSemNumero;
        bool existe;
    };
    // Only the first row counts: the parameter is 1, order 8403 has a guide and the guide has a
    // number. Each other row changes one of these, with 0, a null column and a missing row all
    // meaning that guides are not asked for.
    const Caso casos[] = {
        {"1", 8403, false, true},     {"1", 8401, false, false}, {"0", 8403, false, false},
        {"", 8403, false, false},     {nullptr, 8403, false, false}, {"1", 8403, true, false},
    };
    // One form serves all the cases, so the method must read the parameter and the guide anew at
    // each call.
    const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
    for (const auto& c : casos) {
        db->Execute("DELETE FROM TALVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO");
        // A null pointer inserts no row, while an empty text inserts a row with a null column; the
        // test of the first character below tells the two apart.
        if (c.parametro)
            db->Execute("INSERT INTO TALVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO (CODIGO_EMPRESA, INFORMAR_GUIA_RECOLHIMENTO) "
                        "VALUES (1, :1)",
                        {{"", *c.parametro ? Variant(std::atoi(c.parametro)) : Variant::Null()}});
        // The update has no condition, so each case also restores the number that an earlier one
        // may have blanked.
        db->Execute("UPDATE TALVO_PEC.ORDEM_COMPRA_GUIA_REC_ICMS SET NUMERO_GUIA = :1",
                    {{"", c.guiaSemNumero ? Variant::Null() : Variant("0012026840300")}});
        const std::string caso = std::string(c.parametro ? c.parametro : "no row") + " " + std::to_string(c.ordem) +
                                 (c.guiaSemNumero ? " guide without number" : "");
        EXPECT_EQ(f->existeGuiaRecolhimento(c.ordem, Variant(1)), c.existe) << caso;
        EXPECT_FALSE(f->existeGuiaRecolhimento(c.ordem, Variant(2))) << "company 2 has no parameter: " << caso;
    }
}

// The selection buttons work on the list of the page shown: on the manifest's trip page its CT-e.
TEST_F(EDocSelecaoTest, TheSelectionButtonsWorkOnTheListOfThePageShown)
{
    db->Execute("UPDATE TALVO_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE IN (95001, 95002)");
    // Reads the ticks from top to bottom and leaves the list at its end.
    const auto ticks = [](platform::db::Query& lista) {
        std::vector<int> sel;
        for (lista.First(); !lista.Eof(); lista.Next())
            sel.push_back(lista.FieldByName("SEL").AsInteger());
        return sel;
    };
    // The trip tab asks the manager's CT-e status when it comes to the front.
    edoc::testing::FakeManagerCTe cte{manager};
    NoConsole([&](TF_eDoc& f) {
        // Taken before the page changes, as the reference for both lists.
        const auto notas = ticks(f.Q_Romaneio);
        f.PageControl1->select_page(f.TabSheetViagem);
        // Both CT-e must start ticked, otherwise clearing them would prove nothing.
        ASSERT_EQ(ticks(f.Q_Viagem), (std::vector<int>{1, 1}));
        f.b_DesmarcarTodos->click();
        EXPECT_EQ(ticks(f.Q_Viagem), (std::vector<int>{0, 0}));
        // Clearing the trip list must not reach the notes on the hidden page.
        EXPECT_EQ(ticks(f.Q_Romaneio), notas);
        f.PageControl1->select_page(f.TabSheetRomaneio);
        f.b_InverterSelecao->click();
        std::vector<int> invertidas;
        // A tick is 0 or 1, so 1 - s flips it: 1 becomes 0 and 0 becomes 1.
        for (int s : notas)
            invertidas.push_back(1 - s);
        EXPECT_EQ(ticks(f.Q_Romaneio), invertidas);
        EXPECT_EQ(ticks(f.Q_Viagem), (std::vector<int>{0, 0}));
    });
}

// The ticked notes are the selection of the manifest page only; the trip page shown lists none of them.
TEST_F(EDocSelecaoTest, TheNoteSelectionIsTakenFromThePageShown)
{
    edoc::testing::FakeManagerCTe cte{manager};
    NoConsole([&](TF_eDoc& f) {
        Seleciona(f, "AAA");
        // The count before the page change shows that the later empty result comes from the page
        // and not from missing ticks.
        EXPECT_EQ(f.selecionarNFe().RecordCount(), 3);
        f.PageControl1->select_page(f.TabSheetViagem);
        // If the page had not changed, the next check would be asking about the wrong list.
        ASSERT_EQ(f.PageControl1->ActivePage(), f.TabSheetViagem);
        EXPECT_TRUE(f.selecionarNFe().IsEmpty());
        f.PageControl1->select_page(f.TabSheetRomaneio);
        // The ticks survive the visit to the other page, so coming back gives the same three notes
        // without ticking them again.
        EXPECT_EQ(f.selecionarNFe().RecordCount(), 3);
    });
}
