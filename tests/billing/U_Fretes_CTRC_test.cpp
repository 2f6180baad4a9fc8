/*
 * Exercises the freight bill rules and the list and detail windows that apply them. The first
 * three tests feed tables of cases to functions that need no database; the others run on a fixture
 * that supplies the database, a helper that adds bills and a driver that plays the user. In the
 * window tests, rows and parameters are written first, then AbreLista opens the list, then buttons
 * or dataset calls do the work. A dialog has to be announced to the driver before the action that
 * raises it, and Verify follows that action. Outcomes are mostly read back from the tables, not
 * just from the controls.
 */
#include "FretesCTRCFixture.h"

#include "core/C_DetailGrid2.h"
#include "core/U_Erro.h"
#include "platform/db/Errors.h"
#include "platform/print/TextPage.h"

#include <sqlite3.h>

using namespace platform::ui;
using namespace U_Fretes_CTRC;
using platform::text::Variant;

// EstadoBotoes derives the buttons from the bill's state, its release flag, the CT-e state and the
// parameters, but it also takes the previous buttons. With CT-e in use one flag passes through
// unchanged: preview in environment 2, print in environment 1. That is why the issued bill is
// tried there with the earlier flags both off and on.
TEST(FretesCTRCRegras, ButtonsFollowStateReleaseAndTheCteEnvironment)
{
    // Rows are filled by position. Moving one of the seven adjacent bools here without moving its
    // column in the table still compiles, but checks the wrong button.
    struct Caso {
        const char* situacao;
        int liberado;
        const char* cte;
        int utiliza;
        int ambiente;
        bool antes; // print and preview as they stood
        bool exclui, print, libera, cancela, manifesto, visualiza, liberar;
        const char* legenda;
    };
    // First row: a pending, unreleased bill without CT-e can be deleted, printed and previewed,
    // but not cancelled, put back to pending or put on a manifest. The caption follows liberado
    // alone: 0 gives kLiberarEmissao, 1 gives kLiberarAlteracao.
    const Caso casos[] = {
        {"P", 0, "D", 0, 0, false, true, true, false, false, false, true, true, kLiberarEmissao},
        {"I", 0, "D", 0, 0, true, false, false, true, true, true, true, true, kLiberarEmissao},
        {"C", 1, "A", 0, 0, false, false, false, true, false, false, true, false, kLiberarAlteracao},
        // CT-e test environment: print by the state, preview as it was.
        {"I", 1, "D", 1, 2, false, false, false, true, true, true, false, true, kLiberarAlteracao},
        {"I", 1, "D", 1, 2, true, false, false, true, true, true, true, true, kLiberarAlteracao},
        // CT-e production: no cancel, back to pending or manifest, whatever the state; print as it was.
        {"I", 1, "A", 1, 1, false, false, false, false, false, false, false, true, kLiberarAlteracao},
        {"I", 1, "A", 1, 1, true, false, true, false, false, false, false, true, kLiberarAlteracao},
        {"P", 0, "D", 1, 1, false, true, false, false, false, false, false, true, kLiberarEmissao},
    };
    for (const auto& c : casos) {
        ParametrosCTRC p;
        p.UTILIZA_CTE = c.utiliza;
        p.IDENTIFICACAO_AMBIENTE_CTE = c.ambiente;
        Botoes antes;
        // Print and preview are the two flags that can carry over, so one column sets both; the
        // expected values show which of them survived.
        antes.Print = antes.Visualiza = c.antes;
        const Botoes b = EstadoBotoes(c.situacao, c.liberado, c.cte, p, antes);
        // Names the failing row, for example "I1D2+" for issued, released, CT-e state D,
        // environment 2 and earlier flags on.
        const std::string caso = std::string(c.situacao) + std::to_string(c.liberado) + c.cte + std::to_string(c.ambiente) + (c.antes ? "+" : "-");
        EXPECT_EQ(b.Exclui, c.exclui) << caso;
        EXPECT_EQ(b.Print, c.print) << caso;
        EXPECT_EQ(b.Libera, c.libera) << caso;
        EXPECT_EQ(b.Cancela, c.cancela) << caso;
        EXPECT_EQ(b.Manifesto, c.manifesto) << caso;
        EXPECT_EQ(b.Visualiza, c.visualiza) << caso;
        EXPECT_EQ(b.LiberarEmissao, c.liberar) << caso;
        EXPECT_EQ(b.LegendaLiberar, c.legenda) << caso;
    }
}

TEST(FretesCTRCRegras, FreightValueKeepsThreeThenTwoDecimalsWithTiesToEven)
{
    // The weight is in kilos and the price is per tonne, so the product is divided by 1000: 12500
    // x 120 gives 1500.
    struct Caso {
        double peso, tonelada, valor;
    };
    // A price of 0.125 for 1000 kg ends in a tie and goes down to the even 0.12, while 0.135 goes
    // up to 0.14. The case 0.11451 proves the two steps: three places give 0.115, which then ties
    // to 0.12, whereas rounding straight to two places would give 0.11. Zero weight gives zero.
    const Caso casos[] = {{12500, 120, 1500},    {1000, 0.125, 0.12}, {1000, 0.135, 0.14},
                          {1000, 0.11451, 0.12}, {0, 120, 0},         {333, 10, 3.33}};
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(ValorFrete(c.peso, c.tonelada), c.valor) << c.peso << " x " << c.tonelada;
}

TEST(FretesCTRCRegras, ConservationLineFrozenWinsAndOnlyForTheFirmsOwnNote)
{
    using U_Fretes_CTRC_Detalhe::TextoConservacao;
    // The trailing blank belongs to the text. The last argument marks the firm's own note: with 0
    // the same frozen product yields no text at all.
    EXPECT_EQ(TextoConservacao(true, "CONGELADO", 1), "MANTER CONGELADO DE -25C A -15C ");
    EXPECT_EQ(TextoConservacao(true, "RESFRIADO", 1), "MANTER RESFRIADO DE 0C A 5C ");
    EXPECT_EQ(TextoConservacao(true, "CONGELADO", 0), "");
    EXPECT_EQ(TextoConservacao(false, "", 1), "");
}

TEST_F(FretesCTRCTest, NumberingByEnvironmentSequenceAndCte)
{
    // Companies 1 and 2 end up with CONTROLA_CTRC_EMPRESA at 0 and share one sequence; company 3
    // has 1 and counts alone. The flag in these rows decides whose bills join the common count,
    // while the one in ParametrosCTRC decides how the caller's number is drawn.
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Filial"}});
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 3}, {"RAZAO_SOCIAL", "Outra"}});
    db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 2}, {"CONTROLA_CTRC_EMPRESA", 0}});
    db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 3}, {"CONTROLA_CTRC_EMPRESA", 1}});
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET CONTROLA_CTRC_EMPRESA = 0 WHERE CODIGO_EMPRESA = 1");
    Frete(1, 40, "P");
    // Bills 40, 57 and 900 are far enough apart to tell the sequences from each other: a count
    // that wrongly included company 3 would give 901 instead of 58.
    db.Insert("TALVO_PEC.FRETE_CTRC", {{"ID_FRETE_CTRC", 2}, {"CODIGO_EMPRESA", 2}, {"NUMERO_CTRC", 57}});
    db.Insert("TALVO_PEC.FRETE_CTRC", {{"ID_FRETE_CTRC", 3}, {"CODIGO_EMPRESA", 3}, {"NUMERO_CTRC", 900}});
    struct Caso {
        double empresa;
        int controla, utiliza, ambiente;
        double numero;
    };
    // In environment 2 the next number is the highest plus one, so 57 gives 58 for company 1
    // although its own highest is 40. Environment 1 with CT-e on asks the database routine
    // instead. The last two rows satisfy neither condition and fall back to 1, even though bills
    // exist.
    const Caso casos[] = {
        {1, 0, 0, 2, 58},   // common sequence of companies 1 and 2
        {3, 1, 0, 2, 901},  // company 3 counts its own
        {2, 1, 0, 2, 58},   // per company: company 2's highest
        {1, 0, 1, 1, 41},   // production with CT-e: the CT-e number
        {1, 0, 0, 1, 1},    // neither: 1
        {1, 0, 1, 0, 1},
    };
    for (const auto& c : casos) {
        ParametrosCTRC p;
        p.CONTROLA_CTRC_EMPRESA = c.controla;
        p.UTILIZA_CTE = c.utiliza;
        p.IDENTIFICACAO_AMBIENTE_CTE = c.ambiente;
        EXPECT_EQ(NumeroCTRC(c.empresa, p).AsFloat(), c.numero) << c.empresa << "/" << c.controla << "/" << c.ambiente;
    }
    // A CT-e number the database gives as null is taken as it is (the clerk types one); a 0 gives 1.
    ParametrosCTRC cte;
    cte.UTILIZA_CTE = cte.IDENTIFICACAO_AMBIENTE_CTE = 1;
    for (const Variant& gerado : {Variant::Null(), Variant(0.0)}) {
        // The registered routine is copied, given another body and registered again under its own
        // name, so NumeroCTRC calls the replacement through its usual path.
        platform::db::engine::Routine r = *db->Routines().Find("TALVO_MAT.GERAR_NUMERO_CTE");
        // The value is captured by copy because the registered body outlives the loop variable it
        // came from.
        r.body = [gerado](platform::db::Session&, std::vector<Variant>&) { return gerado; };
        db->Routines().Register(r);
        const Variant numero = NumeroCTRC(1, cte);
        if (gerado.IsNull())
            EXPECT_TRUE(numero.IsNull());
        else
            EXPECT_EQ(numero.AsFloat(), 1);
    }
    // In production with CT-e on the series comes from SERIE_CTE. Otherwise it is the series of
    // the company's CATEGORIA_FRETE_SAIDA, with "U" when none is set, which is why the "U" check
    // has to run before category 9 is assigned.
    ParametrosCTRC producao;
    producao.UTILIZA_CTE = producao.IDENTIFICACAO_AMBIENTE_CTE = 1;
    producao.SERIE_CTE = "7";
    EXPECT_EQ(SerieCTRC(1, producao), "7");
    EXPECT_EQ(SerieCTRC(1, {}), "U") << "no freight category";
    db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 9}, {"SERIE", "2"}});
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET CATEGORIA_FRETE_SAIDA = 9 WHERE CODIGO_EMPRESA = 1");
    EXPECT_EQ(SerieCTRC(1, {}), "2");
}

TEST_F(FretesCTRCTest, TheStateBoxesFilterAndAllUntickedListNothing)
{
    // One bill per state. The list opens with just the pending box ticked, so the first reading
    // shows bill 10 alone.
    Frete(1, 10, "P");
    Frete(2, 11, "I");
    Frete(3, 12, "C");
    auto& w = AbreLista();
    EXPECT_EQ(Listados(), "10:P");
    EXPECT_TRUE(w.B_Exclui->Enabled);
    w.cbImpressos->check();
    w.cbCancelados->check();
    EXPECT_EQ(Listados(), "10:P,11:I,12:C");
    // Unticking the last box must give an empty list, not an unfiltered one.
    for (auto* caixa : {w.cbPendentes, w.cbImpressos, w.cbCancelados})
        caixa->check(false);
    EXPECT_EQ(Listados(), "");
}

TEST_F(FretesCTRCTest, TheListReadsAmountsAtTwoPlacesAndTheIssueDateByItsDay)
{
    Frete(1, 10, "P");
    // There is no WHERE because bill 1 is the sole row. The amounts sit on and just under a half
    // cent, to show the direction of rounding.
    db->Execute("UPDATE TALVO_PEC.FRETE_CTRC SET VALOR_SUBTOTAL = 1500.125, VALOR_TOTAL = 1535.005, "
                "BASE_CALCULO = 1535.004, DATA_EMISSAO = TO_DATE('05/03/2024 10:30', 'DD/MM/YYYY HH24:MI')");
    auto& q = AbreLista().Q_Fretes;
    ASSERT_EQ(Listados(), "10:P");
    // Halves go up here, 1500.125 to 1500,13, unlike ValorFrete, which sends 0.125 to 0.12.
    // Trailing zeros are dropped, so 1535.004 reads as 1535. The decimal comma comes from the text
    // form of the field.
    EXPECT_EQ(q.FieldByName("VALOR_SUBTOTAL").AsString(), "1500,13");
    EXPECT_EQ(q.FieldByName("VALOR_TOTAL").AsString(), "1535,01");
    EXPECT_EQ(q.FieldByName("BASE_CALCULO").AsString(), "1535");
    // The stored 10:30 is cut off; the field equals midnight of that day.
    EXPECT_EQ(q.FieldByName("DATA_EMISSAO").AsDateTime(), platform::text::EncodeDate(2024, 3, 5));
}

// Rows are told apart by their text: pending blue, printed black, cancelled red.
TEST_F(FretesCTRCTest, EachBillsStateColoursItsRowsText)
{
    Frete(1, 10, "P");
    Frete(2, 11, "I");
    Frete(3, 12, "C");
    auto& w = AbreLista();
    w.cbImpressos->check();
    w.cbCancelados->check();
    // The grid's own background is expected in each row, so the state may change the text colour
    // but not the fill.
    const TColor fundo = w.DBGrid1->Color;
    EXPECT_EQ(w.DBGrid1->RowStyles(), (std::vector<RowStyle>{{fundo, clBlue}, {fundo, clBlack}, {fundo, clRed}}));
}

TEST_F(FretesCTRCTest, InCteProductionCancelBackToPendingAndManifestStayDisabled)
{
    // Environment 1 is production. The parameters are set before the list opens, and the expected
    // buttons match the production rows of the EstadoBotoes table.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_CTE = 1, IDENTIFICACAO_AMBIENTE_CTE = 1");
    Frete(2, 11, "I");
    auto& w = AbreLista();
    w.cbImpressos->check();
    ASSERT_EQ(Listados(), "11:I");
    EXPECT_TRUE(w.b_liberar_emissao->Visible);
    EXPECT_FALSE(w.B_Cancela->Enabled);
    EXPECT_FALSE(w.B_Libera->Enabled);
    EXPECT_FALSE(w.SpeedButton1->Enabled);
}

TEST_F(FretesCTRCTest, SaveChecksRefuseInOrderOnTheirPageAndANewBillTakesItsDefaults)
{
    // The detail window is assigned to its global before the first Append because the save checks
    // are expected to turn its pages.
    auto& w = AbreLista();
    F_Fretes_CTRC_Detalhe = Create<TF_Fretes_CTRC_Detalhe>(&w, w);
    auto& q = w.Q_Fretes;
    q.Append();
    // Read straight after Append, before any field is written, so these values can come from
    // nothing but the new-row defaults.
    EXPECT_EQ(q.FieldByName("TIPO_VIAGEM").AsString(), "I");
    EXPECT_EQ(q.FieldByName("SITUACAO_CTE").AsString(), "D");
    EXPECT_EQ(q.FieldByName("NOTA_PROPRIA").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("LIBERADO").AsInteger(), 0);
    q.FieldByName("ID_FRETE_CTRC").SetAsInteger(77);
    q.FieldByName("DATA_EMISSAO").SetAsDateTime(platform::text::EncodeDate(2024, 3, 5));
    // Each step pairs the refusal expected now with the field and value that cure it, so the next
    // Post gets one check further. The order of the table is therefore the order of the checks.
    struct Passo {
        const char* campo;
        Variant valor;
        const char* mensagem;
        TabSheet* pagina;
    };
    // The operation code takes two steps: with no code it is refused as not informed, then 5999 is
    // entered and refused as nonexistent, and 6353 finally passes. That second refusal is the one
    // shown as an error instead of information.
    const Passo passos[] = {
        {"NUMERO_CTRC", Variant(15), "É necessário Informar o número CTRC!", F_Fretes_CTRC_Detalhe->TabCTRC},
        {"ID_ENTIDADE_REMETENTE", Variant(20), "O campo Entidade do Remetente não foi informado!",
         F_Fretes_CTRC_Detalhe->TabCTRC},
        {"ID_ENTIDADE_DESTINATARIO", Variant(10), "O campo Entidade do Destinatário não foi informado!",
         F_Fretes_CTRC_Detalhe->TabCTRC},
        {"ID_NATUREZA_CARGA", Variant(1), "O campo Natureza Carga não foi informado!", F_Fretes_CTRC_Detalhe->TabNotaFiscal},
        {"ID_CIDADE_COLETA", Variant(1), "O campo Local de Coleta não foi informado!", F_Fretes_CTRC_Detalhe->TabAdicionais},
        {"ID_CIDADE_ENTREGA", Variant(2), "O campo Local de Entrega não foi informado!",
         F_Fretes_CTRC_Detalhe->TabAdicionais},
        {"CODIGO_NATUREZA_OPERACAO", Variant(5999), "O campo CFOP não foi informado!", F_Fretes_CTRC_Detalhe->TabCTRC},
        {"CODIGO_NATUREZA_OPERACAO", Variant(6353), "Natureza de Operação inexistente !", F_Fretes_CTRC_Detalhe->TabCTRC},
    };
    // A key of 0 counts as missing.
    q.FieldByName("ID_ENTIDADE_REMETENTE").SetAsInteger(0);
    for (const auto& p : passos) {
        // Clearing the active page first proves that the refusal itself selects the page;
        // otherwise a page left over from the previous step could satisfy the check.
        F_Fretes_CTRC_Detalhe->PageControl1->SetActivePage(nullptr);
        driver.ExpectMessage(std::string(p.mensagem) == "Natureza de Operação inexistente !" ? MsgDlgType::Error
                                                                                             : MsgDlgType::Information,
                             p.mensagem);
        // The refused Post aborts and leaves the row in edit, so the cure below can be written to
        // the same record.
        EXPECT_THROW(q.Post(), platform::db::EAbort) << p.mensagem;
        EXPECT_EQ(F_Fretes_CTRC_Detalhe->PageControl1->ActivePage(), p.pagina) << p.mensagem;
        q.FieldByName(p.campo).SetAsVariant(p.valor);
    }
    q.FieldByName("OBSERVACAO").SetAsString("manter refrigerado");
    q.Post();
    q.ApplyUpdates();
    q.CommitUpdates();
    driver.Verify();
    // The concatenation reads as 0 days between issue and return, the text in capitals, state P,
    // released 0 and changed 0.
    EXPECT_EQ(Lista("SELECT (DATA_RETORNO - DATA_EMISSAO) || OBSERVACAO || SITUACAO || LIBERADO || NVL(ALTERADO, 0)"
                    " FROM TALVO_PEC.FRETE_CTRC WHERE ID_FRETE_CTRC = 77"),
              "0MANTER REFRIGERADOP00")
        << "no return date saves the issue date; the observation in capitals; pending and not released";
    // Editing a saved bill, unlike inserting one, marks it as changed and records the user.
    q.Edit();
    q.FieldByName("OBSERVACAO").SetAsString("outra");
    q.Post();
    q.ApplyUpdates();
    EXPECT_EQ(Lista("SELECT OBSERVACAO || ALTERADO || USUARIO_ALTERACAO FROM TALVO_PEC.FRETE_CTRC WHERE ID_FRETE_CTRC = 77"),
              "OUTRA1OPERADOR");
}

TEST_F(FretesCTRCTest, WithCteTheBillNeedsTownsValuePayerVehicleAndTaxSituationFirst)
{
    // With CT-e on, a different and longer chain of checks comes first, starting with the
    // collection town, so the row is filled in another order than in the test above.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_CTE = 1, IDENTIFICACAO_AMBIENTE_CTE = 2");
    auto& w = AbreLista();
    auto& q = w.Q_Fretes;
    q.Append();
    q.FieldByName("ID_FRETE_CTRC").SetAsInteger(78);
    q.FieldByName("NUMERO_CTRC").SetAsInteger(16);
    q.FieldByName("DATA_EMISSAO").SetAsDateTime(platform::text::EncodeDate(2024, 3, 5));
    // Entry i cures message i of the list below, so both lists must keep the same order and
    // length. After situation 020 is entered, the next refusal asks for the reduction rate.
    const std::pair<const char*, Variant> passos[] = {
        {"ID_CIDADE_COLETA", Variant(1)},          {"TOTAL_FATURA", Variant(1001.5)},
        {"ID_CIDADE_ENTREGA", Variant(2)},         {"ID_ENTIDADE_REMETENTE", Variant(20)},
        {"ID_ENTIDADE_DESTINATARIO", Variant(10)}, {"SITUACAO_TRIBUTACAO_ICMS", Variant("020")},
        {"ALIQUOTA_REDUCAO", Variant(20)},         {"CODIGO_NATUREZA_OPERACAO", Variant(6353)},
        {"QUEMPAGA", Variant(1)},
    };
    const char* mensagens[] = {"É necessário Informar o Local de Coleta!",
                               "É necessário Informar o Valor da Fatura!",
                               "É necessário Informar o Local da Entrega!",
                               "É necessário Informar dados do Remetente!",
                               "É necessário Informar dados do Destinatário!",
                               "É necessário Informar a Situação Tributária do ICMS!",
                               "É necessário informar o campo Alíquota de Redução!",
                               "É necessário Informar o CFOP.",
                               "É necessário Informar o campo Quem Paga do Frete!"};
    // Emptied explicitly so that the payer check has something to refuse, whatever Append put in
    // the field.
    q.FieldByName("QUEMPAGA").Clear();
    for (std::size_t i = 0; i < std::size(passos); ++i) {
        driver.ExpectMessage(MsgDlgType::Information, mensagens[i]);
        EXPECT_THROW(q.Post(), platform::db::EAbort) << mensagens[i];
        q.FieldByName(passos[i].first).SetAsVariant(passos[i].second);
    }
    // Nine cures are in by now; the tenth Post still stops, at the vehicle, so no bill reaches the
    // table.
    driver.ExpectMessage(MsgDlgType::Information, "É necessário Informar o campo Código Veículo!");
    EXPECT_THROW(q.Post(), platform::db::EAbort);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_PEC.FRETE_CTRC").AsInteger(), 0);
}

TEST_F(FretesCTRCTest, DeletingTheSelectedPendingBillsTakesTheirNotes)
{
    Frete(1, 10, "P");
    Frete(2, 11, "P");
    Frete(3, 12, "P");
    // Bills 10 and 11 get a note each. Bill 12 is left unselected to show that the deletion stops
    // at the selection.
    for (int frete : {1, 2})
        db.Insert("TALVO_PEC.FRETE_CTRC_NOTA", {{"ID_FRETE_CTRC_NOTA", frete}, {"ID_FRETE_CTRC", frete}, {"MODELO_NF", "55"}});
    auto& w = AbreLista();
    // Selection goes by bill number, not by the key: 10 and 11 are the bills with ids 1 and 2.
    Seleciona({10, 11});
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrYes);
    w.B_Exclui->click();
    driver.Verify();
    EXPECT_EQ(Lista("SELECT NUMERO_CTRC FROM TALVO_PEC.FRETE_CTRC"), "12");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_PEC.FRETE_CTRC_NOTA").AsInteger(), 0);
    EXPECT_EQ(Listados(), "12:P");
}

TEST_F(FretesCTRCTest, EachDeletedBillIsCommittedSoALaterFailureKeepsTheEarlierOnesDeleted)
{
    Frete(1, 10, "P");
    Frete(2, 11, "P");
    auto& w = AbreLista();
    // The host refuses to delete the second bill.
    ASSERT_EQ(sqlite3_exec(db->Handle(),
                           "CREATE TRIGGER RECUSA_FRETE BEFORE DELETE ON \"TALVO_PEC.FRETE_CTRC\" "
                           "WHEN OLD.ID_FRETE_CTRC = 2 BEGIN SELECT RAISE(ABORT, 'exclusão recusada'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Bill 10 is deleted and committed before bill 11 is tried. When the trigger aborts the second
    // delete, a rollback can undo that one alone, so 11 remains and 10 stays gone.
    Seleciona({10, 11});
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrYes);
    std::string erro;
    // The failure arrives in a modal error window. Its lines are gathered before it is closed, and
    // closing it lets the click below return.
    driver.OnModal("TF_Erro", [&erro](Form& janela) {
        for (const auto& linha : static_cast<TF_Erro&>(janela).Memo1->Lines())
            erro += linha;
        janela.Close();
    });
    w.B_Exclui->click();
    driver.Verify();
    EXPECT_NE(erro.find("exclusão recusada"), std::string::npos) << erro;
    EXPECT_EQ(Lista("SELECT NUMERO_CTRC FROM TALVO_PEC.FRETE_CTRC"), "11");
    // The failed delete must not leave its transaction open, or later work on the session would
    // join it.
    EXPECT_FALSE(db->InTransaction());
}
