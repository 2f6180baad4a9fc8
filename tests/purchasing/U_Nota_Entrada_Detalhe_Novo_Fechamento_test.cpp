/*
 * Checks how a purchase invoice is closed and reopened from its header form, down to the stored
 * row, the captions and the messages. A test seeds its rows, lets Abre insert an invoice and show
 * it through the list form, scripts the expected dialogs in a ScriptedDriver, then presses the
 * button with Clica. The header edits the list's own dataset, so in-memory state is read from
 * lista and stored state through Coluna and Lote. Refusals surface as a scripted message followed
 * by EAbort, while the XML import mode reports without dialogs. Two tests need no database: they
 * call the reopening rule and the message builders directly.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/db/Errors.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Consulta_Divergencia_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Boletim.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Divergencias.h"

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Novo;
using platform::text::Variant;

namespace {

// The number also stands as a literal in Coluna's SQL and in the expected message texts, so a
// change here has to be made there too.
constexpr int kNotaFechamento = 910;
// The same key goes into the invoice row, the stored query result and the expected messages; the
// closing check finds the result only while they agree.
constexpr const char* kChaveFechamento = "50261212345678000195550010000009101000009108";

class FechamentoNotaEntradaTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        // These parameter rows for company 1 hold only the company code. Tests that need a setting
        // change it with UPDATE, which would touch nothing if the row were not here.
        db.Insert("TALVO_MAT.NOTA_ENTRADA_PARAMETROS", {{"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_MAT.PARAMETRO_MATERIAIS", {{"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}});
    }
    void TearDown() override
    {
        // The list form goes before the base fixture is torn down. Left to the member's destructor
        // it would outlive NotaEntradaTest::TearDown, because GoogleTest destroys the fixture
        // object only afterwards.
        lista.reset();
        NotaEntradaTest::TearDown();
    }

    // An invoice of products 100 whose one item adds up and whose purchase order was delivered: nothing diverges.
    void Abre(const std::string& Situacao, std::map<std::string, Variant> Extra = {})
    {
        // emplace keeps an entry that is already there, so a test can pass its own TOTAL_PRODUTOS
        // in Extra and 100 is only the default.
        Extra.emplace("TOTAL_PRODUTOS", Variant(100));
        Nota(kNotaFechamento, Situacao, Extra);
        db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", kNotaFechamento}, {"SEQUENCIAL_ITEM_ENTRADA", 1},
                                             {"VALOR_TOTAL", 100}, {"DETALHES", "Sal grosso"}});
        db.Insert("TALVO_MAT.ORDEM_COMPRA_ENTREGUE", {{"ID_ORDEM_COMPRA_ENTREGUE", 1}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaFechamento},
                                                      {"SEQUENCIAL_ORDEM_COMPRA", 7}});
        lista = Lista();
        lista->Show();
        // Closed invoices are included in the search, since the reopening tests start with an
        // invoice in F and the Locate below must find it.
        lista->cbFechadas->SetChecked(true);
        lista->btnLocalizaClick(nullptr);
        // ASSERT_TRUE returns from the function it stands in, which is why Abre returns void; when
        // the invoice is not found, the header is not attached to the list.
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaFechamento)));
        // The header gets the list's own dataset and not a copy. That is why tests can read the
        // header's changes in lista->Q_Nota_Entrada, and why a rebuilt list must be attached
        // again.
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
        // The screen is enabled for any situation but F: A and V open for editing, F opens locked.
        Cabecalho().ativaDesativaTela(Situacao != "F");
    }
    // A return lot of an occurrence report of the invoice, closed or open.
    void LoteDevolucao(bool Fechado)
    {
        // The lot knows only its occurrence report, so the report is the link: invoice 910 leads
        // to report 5, and report 5 to lot 70. Order 50 ties the same report to the outgoing
        // invoice 60.
        db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV", {{"ID_BOLETIM_OCORRENCIA_DEV", 5}, {"SEQUENCIAL_PEDIDO", 50},
                                                       {"SEQUENCIAL_NOTA_ENTRADA", kNotaFechamento}});
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 60}, {"CODIGO_EMPRESA", 1}, {"SEQUENCIAL_PEDIDO", 50}});
        db.Insert("TALVO_VEN.LOTE_DEVOLUCAO", {{"ID_LOTE_DEVOLUCAO", 70}, {"ID_BOLETIM_OCORRENCIA_DEV", 5}});
        // The UPDATE has no WHERE and relies on this lot being the only one. The user 'X' is a
        // marker that Lote() can tell from the session's user and from an open lot.
        if (Fechado)
            db.Session().Execute("UPDATE TALVO_VEN.LOTE_DEVOLUCAO SET DATA_FIM_PROCESSO = SYSDATE, USUARIO_FIM_PROCESSO = 'X'");
    }
    // An open return with an occurrence report, entered after the start of the new financial return.
    void AbreRetornoComBoletim()
    {
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET INICIO_NOVA_DEV_FINANCEIRA = TRUNC(SYSDATE) - 30");
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITAR_BOLETIM_OCORRENCIA = 1");
        db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV", {{"ID_BOLETIM_OCORRENCIA_DEV", 5}, {"SEQUENCIAL_PEDIDO", 50},
                                                       {"SEQUENCIAL_NOTA_ENTRADA", kNotaFechamento}});
        Abre("A");
    }
    // One button both closes and reopens, and its caption shows which comes next. The button is
    // passed as its own sender, as a real click would do.
    void Clica() { Cabecalho().b_conferir_notaClick(Cabecalho().b_conferir_nota); }
    // Nome is pasted into the SELECT as it stands, so it may be a whole SQL expression, such as
    // SITUACAO || '/' || IMPORTADA. It reads the stored row, which can differ from an edit still
    // pending in the list's dataset.
    std::string Coluna(const std::string& Nome)
    {
        return Valor("SELECT " + Nome + " FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 910");
    }
    // An open lot has no finishing user and reads as "-", which keeps it apart from a lot closed
    // by 'X'.
    std::string Lote() { return Valor("SELECT NVL(USUARIO_FIM_PROCESSO, '-') FROM TALVO_VEN.LOTE_DEVOLUCAO"); }

    // The header is a global form that the fixture does not own; tests reach for it after Abre has
    // shown the list and attached the dataset.
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }

    Owned<TF_Nota_Entrada_Novo> lista;
};

}

TEST(RegraReaberturaTest, ApprovedPayablesRefuseTheReopeningByTheCompanysParameters)
{
    // The rows bear out this rule: only an approved payable with aprovaFechamento 0 can refuse.
    // With criador 0 it refuses when necessita is false; with criador 1 it refuses when necessita
    // is true and the user is no aprovador. So row 1 (0, 0, false, true, false) refuses, and
    // setting necessita in row 2 lifts the refusal.
    const struct {
        int aprovaFechamento;
        int criador;
        bool necessita;
        bool aprovado;
        bool aprovador;
        bool recusa;
    } casos[] = {{0, 0, false, true, false, true},  {0, 0, true, true, false, false}, {0, 0, false, false, false, false},
                 {0, 1, true, true, false, true},   {0, 1, true, true, true, false},  {0, 1, false, true, false, false},
                 {1, 0, false, true, false, false}, {1, 1, true, true, false, false}};
    // The five inputs are streamed behind the check so that a failure names its row; the first row
    // prints as 00010.
    for (const auto& c : casos)
        EXPECT_EQ(RecusaReaberturaAprovada(c.aprovaFechamento, c.criador, c.necessita, c.aprovado, c.aprovador), c.recusa)
            << c.aprovaFechamento << c.criador << c.necessita << c.aprovado << c.aprovador;
}

TEST(MensagensFechamentoTest, TheRefusalsNameWhatIsClosedAndTheServicesState)
{
    // No closed assessment gives an empty text, which lets a caller take the text itself as the
    // sign of a refusal.
    EXPECT_EQ(MensagemApuracaoFechada(false, false), "");
    EXPECT_NE(MensagemApuracaoFechada(true, true).find("as Apurações ICMS/IPI e PIS/COFINS deste período já estão fechadas"),
              std::string::npos);
    EXPECT_NE(MensagemApuracaoFechada(true, false).find("a Apuração ICMS/IPI deste período já está fechada"),
              std::string::npos);
    EXPECT_NE(MensagemApuracaoFechada(false, true).find("a Apuração PIS/COFINS deste período já está fechada"),
              std::string::npos);
    // The state shown comes from behind the bars of the stored text. "CANCELADA" has no bar, so
    // nothing is left to show and the sentence ends in "de: !"; "101|Cancelamento|CANCELADA"
    // yields "CANCELADA".
    EXPECT_EQ(MensagemSituacaoSefaz("910", "K", "CANCELADA"),
              "Nota de Entrada 910, Chave de Acesso K não pode ser fechada, pois encontra-se com a situação na sefaz de: !");
    EXPECT_EQ(MensagemSituacaoSefaz("910", "K", "101|Cancelamento|CANCELADA"),
              "Nota de Entrada 910, Chave de Acesso K não pode ser fechada, pois encontra-se com a situação na sefaz de: "
              "CANCELADA!");
}

TEST_F(FechamentoNotaEntradaTest, ACleanInvoiceClosesWithItsReturnLotsAndOffersToReopen)
{
    // The lot starts open, so a user found in it afterwards can only come from the closing.
    LoteDevolucao(false);
    Abre("A");
    // No message is scripted: an invoice without divergences is expected to close without asking
    // anything.
    ScriptedDriver driver;
    Clica();
    driver.Verify();
    EXPECT_EQ(Coluna("SITUACAO"), "F");
    EXPECT_EQ(lista->Q_Nota_Entrada.FieldByName("DESCRICAO_SITUACAO").AsString(), "FECHADA");
    EXPECT_EQ(Cabecalho().b_conferir_nota->Caption, "&Reabrir Nota");
    EXPECT_EQ(Cabecalho().FecharNota1->Caption, "Reabrir Nota");
    // Tipo_Operacao tells the last direction: "I" after a closing, "D" after a reopening, as the
    // reopening test checks.
    EXPECT_EQ(Cabecalho().Tipo_Operacao, "I");
    // The lot is signed with the database session's user, so the expected value is asked of the
    // database instead of being written here.
    EXPECT_EQ(Lote(), Valor("SELECT USER FROM DUAL"));
    EXPECT_TRUE(Cabecalho().DBEdit7->ReadOnly);
    EXPECT_FALSE(Cabecalho().Divergencias->b_baixar->Enabled);
}

TEST_F(FechamentoNotaEntradaTest, TheKeyMustBeAuthorisedAndItsConfirmationIsRegisteredOnce)
{
    // The access key is checked at closing once this setting is on; the stored result below then
    // decides.
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET VALIDA_SITUACAO_NE_FECHAMENTO = 1");
    db.Insert("TALVO_FIS.MDE_CONSULTARETORNO",
              {{"ID_MDE_CONSULTARETORNO", 1}, {"CHAVE_ACESSO", kChaveFechamento}, {"CODIGO_EMPRESA", 1}, {"SITUACAO", "CANCELADA"}});
    // The species is given in lower case and the check still applies to it. The stored state
    // "CANCELADA" has no bar, hence the empty state in the expected message.
    Abre("A", {{"CHAVE_ACESSO_NFE", Variant(kChaveFechamento)}, {"ESPECIE", Variant("nfe")}});
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Error, MensagemSituacaoSefaz("910", kChaveFechamento, ""));
        EXPECT_THROW(Clica(), platform::db::EAbort);
        driver.Verify();
    }
    EXPECT_EQ(Coluna("SITUACAO"), "A");

    // In import mode the same refusal arrives as a DatabaseError that carries the text, with no
    // dialog. If nothing were thrown, erro would stay empty and the comparison below would fail.
    ModoImportacaoXML = true;
    Cabecalho().SequenceNotaEntradaImportacao = kNotaFechamento;
    {
        ScriptedDriver driver;
        std::string erro;
        try {
            Clica();
        } catch (const platform::db::DatabaseError& e) {
            erro = e.what();
        }
        EXPECT_EQ(erro, MensagemSituacaoSefaz("910", kChaveFechamento, ""));
        driver.Verify();
    }
    // The flag stays set until it is cleared, and the clicks that follow are meant to run
    // interactively.
    ModoImportacaoXML = false;

    db.Session().Execute("UPDATE TALVO_FIS.MDE_CONSULTARETORNO SET SITUACAO = '100|AUTORIZADA'");
    // Close, reopen, close again. The caption is asserted before each click, so a click that
    // failed to switch the state stops the test at the next round instead of closing or reopening
    // the wrong way.
    for (const char* legenda : {"&Fechar Nota", "&Reabrir Nota", "&Fechar Nota"}) {
        SCOPED_TRACE(legenda);
        ScriptedDriver driver;
        ASSERT_EQ(Cabecalho().b_conferir_nota->Caption, legenda);
        Clica();
        driver.Verify();
    }
    EXPECT_EQ(Coluna("SITUACAO"), "F");
    // The count comes first: the invoice was closed twice, yet one confirmation is on record. A
    // second registration would turn the 1 before the slash into 2.
    EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || MAX(EVENTO) FROM TALVO_NFE.HISTORICO_MANIFESTO"), "1/1");
}

TEST_F(FechamentoNotaEntradaTest, ReopeningUndoesTheClosingInOneSave)
{
    LoteDevolucao(true);
    // The reception carries the invoice's number and series instead of its
    // SEQUENCIAL_NOTA_ENTRADA, unlike the payable below.
    db.Insert("TALVO_VEN.RECEPCAO_PRODUTO", {{"ID_RECEPCAO_PRODUTO", 80}, {"NUMERO_NOTA_ENTRADA", kNotaFechamento}, {"SERIE", "1"},
                                             {"DATA_FIM_PROCESSO", 46000.0}, {"USUARIO_FIM_PROCESSO", "X"}});
    // The payable's note repeats the item's DETALHES from Abre, the text of a closed invoice's
    // item. Reopening has to take it off again.
    db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 90}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaFechamento},
                                         {"OBSERVACAO", "Sal grosso"}, {"ORIGEM", "N"}});
    // These three columns hold what a closed invoice may have gathered; none may survive the
    // reopening.
    Abre("F", {{"USUARIO_BAIXA_DIVERGENCIA", Variant("GERENTE")}, {"JUSTIFICATIVA_BAIXA_DIVERGEN", Variant("ok")},
               {"VALOR_RESSARCIMENTO", Variant(12)}});
    // The receptions are opened again outside the replication mode the payables' notes ran in.
    auto replicacao = std::make_shared<std::string>();
    // The hook appends the number of replication-mode rows at each update of a reception. The
    // string is shared by pointer, so it stays valid for as long as the session keeps the hook.
    db.Session().RegisterAfterUpdate("TALVO_VEN.RECEPCAO_PRODUTO", [replicacao](platform::db::Session& s, const auto&) {
        *replicacao += s.Execute("SELECT TO_CHAR(COUNT(*)) FROM TALVO.RPL_MODO_REPLICACAO").rows[0][0].AsString();
    });
    ScriptedDriver driver;
    Clica();
    driver.Verify();
    // "0" proves two things: the receptions were updated in one go, and outside the replication
    // mode. No update would leave an empty string, two would give "00", and an update inside the
    // mode would show a count other than 0.
    EXPECT_EQ(*replicacao, "0");
    EXPECT_EQ(Coluna("SITUACAO || '/' || NVL(USUARIO_BAIXA_DIVERGENCIA, '-') || '/' || "
                     "NVL(JUSTIFICATIVA_BAIXA_DIVERGEN, '-') || '/' || VALOR_RESSARCIMENTO"),
              "A/-/-/0");
    EXPECT_EQ(lista->Q_Nota_Entrada.FieldByName("DESCRICAO_SITUACAO").AsString(), "Aberta");
    EXPECT_EQ(Lote(), "-");
    EXPECT_EQ(Valor("SELECT NVL(USUARIO_FIM_PROCESSO, '-') FROM TALVO_VEN.RECEPCAO_PRODUTO"), "-");
    EXPECT_EQ(Valor("SELECT NVL(OBSERVACAO, '-') FROM TALVO_FIN.TITULO_PAGAR"), "-");
    EXPECT_EQ(Cabecalho().Tipo_Operacao, "D");
    EXPECT_EQ(Cabecalho().b_conferir_nota->Caption, "&Fechar Nota");
    EXPECT_FALSE(Cabecalho().DBEdit7->ReadOnly);
}

TEST_F(FechamentoNotaEntradaTest, ARefusedReopeningLeavesLotsNotesAndReceptionsAsTheyWere)
{
    // With both parameters at 0 and an approved payable that does not need approval, this is the
    // refusing first row of RegraReaberturaTest's table, now reached through the button.
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET APROVACAO_PAGAMENTO = 1");
    db.Session().Execute("UPDATE TALVO_FIN.PARAMETROS SET APROVA_TITULO_FECHAMENTO_NOTA = 0, PERMITE_APROVACAO_CRIADOR = 0");
    LoteDevolucao(true);
    db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 90}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaFechamento},
                                         {"OBSERVACAO", "Sal grosso"}, {"SITUACAO_APROVACAO", "A"}});
    Abre("F");
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Error, kTitulosAprovados);
        EXPECT_THROW(Clica(), platform::db::EAbort);
        driver.Verify();
    }
    // The refusal must come before anything is undone: the lot still bears 'X' and the payable its
    // note.
    EXPECT_EQ(Coluna("SITUACAO"), "F");
    EXPECT_EQ(Lote(), "X");
    EXPECT_EQ(Valor("SELECT OBSERVACAO FROM TALVO_FIN.TITULO_PAGAR"), "Sal grosso");

    // Closed assessments of the entry period refuse before the payables are read.
    for (const char* tabela : {"TALVO_FIS.APURACAO_ICMS", "TALVO_FIS.APURACAO_PIS_COFINS"})
        db.Session().Execute(std::string("INSERT INTO ") + tabela +
                             " VALUES (1, 1, TRUNC(SYSDATE) - 30, TRUNC(SYSDATE), TRUNC(SYSDATE))");
    // The approved payable is still in place, yet only the assessments' message is scripted; a
    // check in the other order would raise kTitulosAprovados first.
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, MensagemApuracaoFechada(true, true));
    EXPECT_THROW(Clica(), platform::db::EAbort);
    driver.Verify();
}

// Under the approval rule the payables' key list is emptied even when the invoice has no payable to list.
TEST_F(FechamentoNotaEntradaTest, ReopeningUnderTheApprovalRuleEmptiesThePayablesKeyList)
{
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET APROVACAO_PAGAMENTO = 1");
    // A leftover key, 777, is planted in list 10 before the click. Without it the count of 0 at
    // the end would hold even if nobody emptied the list.
    U_TALVO::InsereClausulaIn(10, Variant(777));
    Abre("F");
    ScriptedDriver driver;
    Clica();
    driver.Verify();
    EXPECT_EQ(Coluna("SITUACAO"), "A");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO.CLAUSULA_IN WHERE CHAVE = 10"), "0");
}

TEST_F(FechamentoNotaEntradaTest, AReturnNotCancelledKeepsTheInvoiceClosed)
{
    // The block is found along a chain: invoice 910, return 3, outgoing invoice 61, fiscal invoice
    // 4. The situation of that last row decides: A keeps the purchase invoice closed, C lets it
    // reopen.
    db.Insert("TALVO_MAT.ENTRADA_NOTA_DEVOLUCAO", {{"SEQUENCIAL_NOTA_ENTRADA", kNotaFechamento}, {"ID_NOTA_DEVOLUCAO", 3}});
    db.Insert("TALVO_MAT.NOTA_DEVOLUCAO", {{"SEQUENCIAL_NOTA_DEVOLUCAO", 3}, {"SEQUENCIAL_NOTA_SAIDA", 61}});
    db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 61}, {"CODIGO_EMPRESA", 1}, {"ID_NOTA_FISCAL", 4}});
    db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 4}, {"SITUACAO", "A"}});
    Abre("F", {{"IMPORTADA", Variant(1)}});
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Error, kVinculadaDevolucao);
        EXPECT_THROW(Clica(), platform::db::EAbort);
        driver.Verify();
    }
    db.Session().Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'C'");
    // Drops whatever edit the refused click left on the row, so that the second click starts from
    // the stored values.
    lista->Q_Nota_Entrada.Cancel();
    ScriptedDriver driver;
    Clica();
    driver.Verify();
    // The successful reopening also takes the imported mark back from 1 to 0.
    EXPECT_EQ(Coluna("SITUACAO || '/' || IMPORTADA"), "A/0");
}

TEST_F(FechamentoNotaEntradaTest, RefusalsBeforeTheChecksStopWhateverTheCaption)
{
    // Each row spoils one column of an otherwise clean invoice, so the message can come from that
    // column alone. The automatic origin is told as a warning, the other two as errors, but all
    // three abort.
    const struct {
        const char* coluna;
        Variant valor;
        MsgDlgType tipo;
        const char* mensagem;
    } casos[] = {{"IMPORTACAO_CORVINEL_API", Variant(1), MsgDlgType::Error, kImportadaApiContabil},
                 {"DATA_EMISSAO", Variant::Null(), MsgDlgType::Error, kDataEmissaoObrigatoria},
                 {"ORIGEM", Variant("A"), MsgDlgType::Warning, kGeradaAutomaticamente}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        // Abre inserts the same keys in each round, so the rows of the round before have to go
        // first, the details ahead of the invoice they refer to.
        db.Session().Execute("DELETE FROM TALVO_MAT.ITEM_ENTRADA");
        db.Session().Execute("DELETE FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE");
        db.Session().Execute("DELETE FROM TALVO_MAT.NOTA_ENTRADA");
        lista.reset();
        Abre("A", {{c.coluna, c.valor}});
        ScriptedDriver driver;
        driver.ExpectMessage(c.tipo, c.mensagem);
        EXPECT_THROW(Clica(), platform::db::EAbort);
        driver.Verify();
        EXPECT_EQ(Coluna("SITUACAO"), "A");
    }
}

TEST_F(FechamentoNotaEntradaTest, AFailingSavePutsTheKeptStateBack)
{
    // Situation V and the justification "pendente" are the state to be restored; both differ from
    // what a closing would leave, so a missing restore shows.
    Abre("V", {{"CHAVE_ACESSO_NFE", Variant(kChaveFechamento)}, {"JUSTIFICATIVA_BAIXA_DIVERGEN", Variant("pendente")}});
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET VALOR_TOTAL = 100");
    // A state noted here makes the save itself refuse the invoice, after the click has begun to
    // change the row.
    Cabecalho().ErroChaveAcessoSefaz = "CANCELADA";
    const std::string recusa = std::string("Não é permitido gravar essa Nota com a Chave de acesso ") + kChaveFechamento +
                               " pois ela se encontra com a situação CANCELADA, na SEFAZ! Por favor,verifique! ";
    ScriptedDriver driver;
    // One click meets this refusal twice before it aborts, so the message is scripted twice.
    driver.ExpectMessage(MsgDlgType::Error, recusa);
    driver.ExpectMessage(MsgDlgType::Error, recusa);
    EXPECT_THROW(Clica(), platform::db::EAbort);
    driver.Verify();
    auto& nota = lista->Q_Nota_Entrada;
    // The dataset is checked as well as the stored row: the database alone would still read V even
    // if the form had been left showing a closed invoice.
    EXPECT_EQ(nota.FieldByName("SITUACAO").AsString(), "V");
    EXPECT_EQ(nota.FieldByName("JUSTIFICATIVA_BAIXA_DIVERGEN").AsString(), "pendente");
    EXPECT_EQ(Cabecalho().Divergencias->EnviaWebHooks, "N");
    EXPECT_EQ(Coluna("SITUACAO"), "V");
}

TEST_F(FechamentoNotaEntradaTest, SavingClosesAnOpenInvoiceAndNewStaysOnADivergentOne)
{
    Abre("A");
    // Nothing is changed in the row; being in edit is enough for the save button to run, and
    // saving then closes the open invoice as well.
    lista->Q_Nota_Entrada.Edit();
    ScriptedDriver driver;
    Cabecalho().B_GravaClick(Cabecalho().B_Grava);
    driver.Verify();
    EXPECT_EQ(Coluna("SITUACAO"), "F");

    // The item now adds up to 90 against a product total of 100, so the next closing finds a
    // divergence.
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET VALOR_TOTAL = 90");
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET SITUACAO = 'A'");
    // The two updates went past the list's dataset, so the list is rebuilt to read them and the
    // header attached again, as Abre does but without inserting the rows twice.
    lista.reset();
    lista = Lista();
    lista->Show();
    ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaFechamento)));
    Cabecalho().MainTable = &lista->Q_Nota_Entrada;
    Cabecalho().ativaDesativaTela(true);
    // The divergence window opens modally in the middle of the click; without a handler to close
    // it the click could not return.
    driver.OnModal("F_Consulta_Divergencia_Detalhe_Novo", [](Form& form) { form.Close(); });
    Cabecalho().B_NovoClick(Cabecalho().B_Novo);
    driver.Verify();
    EXPECT_EQ(Coluna("SITUACAO"), "D");
    // A divergent invoice holds the user: the button for a new one leaves the form on invoice 910,
    // in edit, instead of starting an insert.
    EXPECT_EQ(lista->Q_Nota_Entrada.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsInteger(), kNotaFechamento);
    EXPECT_EQ(lista->Q_Nota_Entrada.State(), platform::db::DatasetState::Edit);
}

TEST_F(FechamentoNotaEntradaTest, OnlyItemsWithComposedComponentsAreReclassified)
{
    Abre("A");
    EXPECT_FALSE(Cabecalho().PossuiItemComposto(kNotaFechamento));
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET CODIGO_MATERIAL = 1");
    db.Insert("TALVO_FIS.TIPO_ITEM_EFD", {{"ID_TIPO_ITEM_EFD", 4}, {"CODIGO", "04"}});
    db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 1}, {"NOME", "Boi gordo"}});
    db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 2}, {"NOME", "Dianteiro"}, {"ID_TIPO_ITEM_EFD", 4}});
    db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 1}, {"CODIGO_MATERIAL", 1}});
    db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 2}, {"CODIGO_MATERIAL", 2}});
    // The component names stock entry 9, which does not exist yet. The composition row alone is
    // therefore not enough and the answer stays false; it turns true once the stock account gets
    // entry 9 for the same material 2.
    db.Insert("TALVO_MAT.ITEM_ENTRADA_COMPOSTO", {{"ID_ITEM_ENTRADA_COMPOSTO", 1}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaFechamento},
                                                  {"SEQUENCIAL_ITEM_ENTRADA", 1}, {"CODIGO_MATERIAL", 2},
                                                  {"SEQUENCIAL_ESTOQUE", 9}});
    EXPECT_FALSE(Cabecalho().PossuiItemComposto(kNotaFechamento));
    db.Insert("TALVO_MAT.CONTA_CORRENTE_ESTOQUE", {{"SEQUENCIAL_ESTOQUE", 9}, {"CODIGO_MATERIAL", 2}});
    EXPECT_TRUE(Cabecalho().PossuiItemComposto(kNotaFechamento));
}

TEST_F(FechamentoNotaEntradaTest, AWeightLossBeyondTheToleranceStopsTheClosingOfAReturn)
{
    db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"LIMITE_QUEBRA_PESO", 2}});
    db.Insert("TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA", {{"CODIGO_MOTIVO_DEVOLUCAO_VENDA", 3}, {"QUEBRA_PESO", 1}});
    db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV", {{"ID_BOLETIM_OCORRENCIA_DEV", 5}, {"SEQUENCIAL_PEDIDO", 50},
                                                   {"SEQUENCIAL_NOTA_ENTRADA", kNotaFechamento}, {"CODIGO_MOTIVO_DEVOLUCAO_VENDA", 3}});
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITAR_BOLETIM_OCORRENCIA = 1");
    db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 1}, {"CODIGO_PRODUTO", 11}, {"CODIGO_MATERIAL", 1}});
    db.Insert("TALVO_VEN.RECEPCAO_PRODUTO", {{"ID_RECEPCAO_PRODUTO", 80}, {"NUMERO_NOTA_ENTRADA", kNotaFechamento}, {"SERIE", "1"}});
    // The received weight is held by product code 11, whose material 1 becomes the item's material
    // after Abre. That shared material is what sets the 96 received against the 100 invoiced.
    db.Insert("TALVO_VEN.ITEM_RECEPCAO_PRODUTO",
              {{"ID_ITEM_RECEPCAO_PRODUTO", 81}, {"ID_RECEPCAO_PRODUTO", 80}, {"CODIGO_PRODUTO", 11}, {"PESO", 96}});
    Abre("A");
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET CODIGO_MATERIAL = 1, QUANTIDADE = 100");
    {
        // 4 kg short of 100 with 2% tolerated.
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Error, kDivergenciaQuebraPeso);
        EXPECT_THROW(Clica(), platform::db::EAbort);
        driver.Verify();
    }
    // In import mode the same loss neither asks nor aborts; it is only recorded in
    // encontrouDivergencia, checked below.
    ModoImportacaoXML = true;
    Cabecalho().SequenceNotaEntradaImportacao = kNotaFechamento;
    {
        ScriptedDriver driver;
        Clica();
        driver.Verify();
    }
    ModoImportacaoXML = false;
    EXPECT_TRUE(Cabecalho().Divergencias->encontrouDivergencia);

    // A reason that generates its own reception, or a category that asks for no occurrence report, is never
    // stopped here.
    for (const char* liberacao : {"UPDATE TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA SET GERA_RECEPCAO_FISICA = 1",
                                  "UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITAR_BOLETIM_OCORRENCIA = 0"}) {
        SCOPED_TRACE(liberacao);
        // Resetting the reason first keeps the rounds apart: the first closes through the reason's
        // own reception, the second with that flag at 0, through the category alone.
        db.Session().Execute("UPDATE TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA SET GERA_RECEPCAO_FISICA = 0");
        db.Session().Execute(liberacao);
        // The invoice is put back to A behind the form's back, so the header is told to enable
        // itself again; otherwise the next click could act on the state of the previous round.
        db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET SITUACAO = 'A'");
        Cabecalho().ativaDesativaTela(true);
        ScriptedDriver driver;
        Clica();
        driver.Verify();
        EXPECT_EQ(Coluna("SITUACAO"), "F");
    }
}

// From the configured start of the new financial return, a return with occurrence reports needs its rule.
TEST_F(FechamentoNotaEntradaTest, AReturnWithReportsClosesOnlyWithItsFinancialRule)
{
    AbreRetornoComBoletim();
    auto& boletim = *Cabecalho().Documentos->Complemento;
    boletim.Mostra();
    ASSERT_TRUE(boletim.GRB_RegraFinanceira->Visible);
    // The rule can be chosen because order 50 has no card charge here; the card case is tested
    // further down.
    EXPECT_TRUE(boletim.cxDB_RegraFinanceira->Enabled);
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Para continuar escolha a Regra Financeira na aba Dados!");
        EXPECT_THROW(Clica(), platform::db::EAbort);
        driver.Verify();
    }
    EXPECT_EQ(Coluna("SITUACAO"), "A");

    // The combo writes straight into the invoice's field, so the row must be in edit before an
    // index is set. Index 1 stores "C".
    lista->Q_Nota_Entrada.Edit();
    boletim.cxDB_RegraFinanceira->SetItemIndex(1);
    EXPECT_EQ(lista->Q_Nota_Entrada.FieldByName("REGRA_FINANCEIRA_DEVOLUCAO").AsString(), "C");
    ScriptedDriver driver;
    Clica();
    driver.Verify();
    EXPECT_EQ(Coluna("SITUACAO"), "F");
    EXPECT_EQ(Coluna("REGRA_FINANCEIRA_DEVOLUCAO"), "C");
}

// The rule is asked for even when the related documents tab, which lists the reports, was never shown.
TEST_F(FechamentoNotaEntradaTest, TheFinancialRuleIsAskedForWithoutTheReportsTab)
{
    AbreRetornoComBoletim();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Para continuar escolha a Regra Financeira na aba Dados!");
    EXPECT_THROW(Clica(), platform::db::EAbort);
    driver.Verify();
    EXPECT_EQ(Coluna("SITUACAO"), "A");
}

TEST_F(FechamentoNotaEntradaTest, TheFinancialRuleShowsFromItsStartDayAndACardOrderLocksIt)
{
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITAR_BOLETIM_OCORRENCIA = 1");
    // Charge type CT on order 50 is what locks the rule; the report leads to the order and the
    // order to its charge type.
    db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 9}, {"TIPO", "CT"}});
    db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 50}, {"ID_ESPECIE_COBRANCA", 9}});
    db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV", {{"ID_BOLETIM_OCORRENCIA_DEV", 5}, {"SEQUENCIAL_PEDIDO", 50},
                                                   {"SEQUENCIAL_NOTA_ENTRADA", kNotaFechamento}});
    Abre("A");
    auto& boletim = *Cabecalho().Documentos->Complemento;
    boletim.Mostra();
    EXPECT_FALSE(boletim.GRB_RegraFinanceira->Visible) << "no start day configured";
    // Mostra works out the visibility, so it is called again after each change of the start day. A
    // start 30 days ahead hides the rule, one 30 days back shows it.
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET INICIO_NOVA_DEV_FINANCEIRA = TRUNC(SYSDATE) + 30");
    boletim.Mostra();
    EXPECT_FALSE(boletim.GRB_RegraFinanceira->Visible) << "an entry before the start day";
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET INICIO_NOVA_DEV_FINANCEIRA = TRUNC(SYSDATE) - 30");
    boletim.Mostra();
    EXPECT_TRUE(boletim.GRB_RegraFinanceira->Visible);
    EXPECT_FALSE(boletim.cxDB_RegraFinanceira->Enabled) << "the report's order is paid by card";
}

// Under the unified chart the header's cost object must be one of its account's, and the account knows its objects
// only as rows of the account-object table.
TEST_F(FechamentoNotaEntradaTest, UnderTheUnifiedChartTheHeadersObjectMustBeOneOfTheAccountsRows)
{
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET PLANO_CONTAS_UNIFICADO = 1");
    db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 61}, {"DESCRICAO", "Conta 61"}, {"CODIGO_GRUPO_EMPENHO", 1},
                                    {"ATIVO", 1}, {"TIPO_EMPENHO_FINANCEIRO", 1}});
    db.Insert("TALVO_FIS.CONTA_CONTABIL",
              {{"CODIGO_CONTA_CONTABIL", 610}, {"CODIGO_EMPRESA", 1}, {"CONTA", 61}, {"POSSUI_CENTRO_CUSTO", 1}});
    // All three objects are active, but only 81 and 82 get a row for account 610. A refusal of 83
    // can thus come only from the missing row.
    for (int objeto : {81, 82, 83})
        db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", objeto}, {"ATIVO", 1}});
    for (int objeto : {81, 82})
        db.Insert("TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO", {{"CODIGO_CONTA_CONTABIL", 610}, {"CODIGO_OBJETO_CUSTO", objeto}});
    Abre("A", {{"CODIGO_EMPENHO", Variant(61)}, {"CODIGO_OBJETO_CUSTO", Variant(81)}});
    Cabecalho().plano_contas_unificado = 1;
    auto& q = lista->Q_Nota_Entrada;
    q.Edit();
    q.FieldByName("CODIGO_OBJETO_CUSTO").SetAsInteger(83);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error,
                         "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ");
    // The aborted post leaves the row in edit, which is why 82 can be set next without another
    // Edit.
    EXPECT_THROW(q.Post(), platform::db::EAbort);
    driver.Verify();
    q.FieldByName("CODIGO_OBJETO_CUSTO").SetAsInteger(82);
    q.Post();
    EXPECT_EQ(q.State(), platform::db::DatasetState::Browse) << "one of the account's objects passes";
}
