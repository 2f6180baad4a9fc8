/*
 * Checks the helpers of U_TALVO: field and record lookups, session values, sequences, key lists,
 * text and SQL block switching, dataset comparison and the audit writer. The tests on CoreTest
 * fill the tables through the fixture's db, call the helper and compare its answer with what was
 * stored or with the null, empty text or exception due without a row. The two text tests use plain
 * TEST, because they open no dataset. Global state outlives a test: the server clock, the
 * list-form flag and the started library are therefore put back by whoever changed them.
 */
#include "CoreFixture.h"

#include "core/U_TALVO.h"
#include "platform/db/MemTable.h"
#include "platform/db/engine/Session.h"
#include "platform/text/DateTime.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"

using platform::text::Variant;

using U_TALVOTest = CoreTest;

TEST_F(U_TALVOTest, LookupsGiveNullOrNothingWithoutARow)
{
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 5}, {"RAZAO_SOCIAL", "Frigorífico Sul"}, {"RAMO_ATIVIDADE", "FRIG"}});
    EXPECT_EQ(U_TALVO::RetornaCampo("TALVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 5).AsString(),
              "Frigorífico Sul");
    // No row has code 6, so the lookup answers null instead of raising.
    EXPECT_TRUE(U_TALVO::RetornaCampo("TALVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 6).IsNull());
    // The row with code 5 exists, but its RAMO_ATIVIDADE is FRIG, so the extra condition filters
    // it out. The table name may carry an alias, which the column names and the condition then
    // use.
    EXPECT_TRUE(
        U_TALVO::RetornaCampo("TALVO_FIS.EMPRESA E", "E.RAZAO_SOCIAL", "E.CODIGO_EMPRESA", "E.RAMO_ATIVIDADE = 'AGRI'", 5)
            .IsNull());
    // A null key finds nothing, although the table has a row.
    EXPECT_TRUE(U_TALVO::RetornaCampo("TALVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", Variant::Null()).IsNull());

    // The statement comes as pieces that together form one SELECT, hence the blanks at their
    // joint. The values are bound by parameter name.
    EXPECT_EQ(U_TALVO::PrimeiroValor({"SELECT RAZAO_SOCIAL FROM TALVO_FIS.EMPRESA ",
                                      " WHERE CODIGO_EMPRESA = :EMPRESA AND RAMO_ATIVIDADE = :RAMO"},
                                     {{"EMPRESA", Variant(5)}, {"RAMO", Variant("FRIG")}})
                  .AsString(),
              "Frigorífico Sul");
    EXPECT_TRUE(U_TALVO::PrimeiroValor({"SELECT RAZAO_SOCIAL FROM TALVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA"},
                                       {{"EMPRESA", Variant(6)}})
                    .IsNull());

    auto registro = U_TALVO::RetornaRegistro("TALVO_FIS.EMPRESA", "CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO",
                                             "CODIGO_EMPRESA", "", 5);
    ASSERT_TRUE(registro);
    // Asserted, not just expected: the indexes below would run past the end of a shorter record.
    ASSERT_EQ(registro->Count(), 3);
    EXPECT_EQ((*registro)[1].Name(), "RAZAO_SOCIAL");
    EXPECT_EQ((*registro)[1].AsString(), "Frigorífico Sul");
    EXPECT_EQ((*registro)[1].Direction(), platform::db::ParamDirection::InputOutput);
    // LOGOTIPO was not given when the row was inserted, and an empty column of this kind reads as
    // empty text.
    EXPECT_EQ((*registro)[2].AsString(), "");
    EXPECT_FALSE(U_TALVO::RetornaRegistro("TALVO_FIS.EMPRESA", "*", "CODIGO_EMPRESA", "", 6));
    // An empty number column comes back null, not as a text no number parameter takes.
    auto semPais = U_TALVO::RetornaRegistro("TALVO_FIS.EMPRESA", "CODIGO_PAIS", "CODIGO_EMPRESA", "", 5);
    ASSERT_TRUE(semPais);
    EXPECT_TRUE((*semPais)[0].IsNull());

    EXPECT_EQ(U_TALVO::RamoAtividadeEmpresa(5), "FRIG");
    EXPECT_EQ(U_TALVO::RamoAtividadeEmpresa(6), "");
    // The name comes back in capitals, accented letters included: í becomes Í, which a plain ASCII
    // conversion would leave as it is.
    EXPECT_EQ(U_TALVO::NomeEmpresa(5), "FRIGORÍFICO SUL");
    EXPECT_EQ(U_TALVO::NomeEmpresa(0), "<Todas>");
}

TEST_F(U_TALVOTest, CompanyNameOfZeroDoesNotTouchTheDatabase)
{
    // With the library shut down, a code of zero or below must still be answered with the fixed
    // text. The library is started again at the end, so that what runs afterwards finds it as it
    // was before the test.
    Q77301_XK50212::LibExit();
    EXPECT_EQ(U_TALVO::NomeEmpresa(0), "<Todas>");
    EXPECT_EQ(U_TALVO::NomeEmpresa(-3), "<Todas>");
    F_PesquisaGlobal5Report->Free();
    Q77301_XK50212::IniciaBiblioteca();
}

TEST_F(U_TALVOTest, ConfigurationColumnIsNullOnAnEmptyTableAndUnknownColumnsRaise)
{
    // With no configuration row the value is null. The column is asked for in small letters here
    // and below, though it is stored in capitals.
    EXPECT_TRUE(U_TALVO::LeConfiguracao("ativa_log_auditoria").IsNull());
    db.Insert("TALVO.CONFIG_TALVO", {{"ATIVA_LOG_AUDITORIA", 1}});
    EXPECT_EQ(U_TALVO::LeConfiguracao("ativa_log_auditoria").AsInteger(), 1);
    // An unknown column raises instead of giving null, so a misspelt name cannot pass for a
    // setting that was not filled in.
    EXPECT_THROW(U_TALVO::LeConfiguracao("NAO_EXISTE"), platform::db::OracleError);
}

TEST_F(U_TALVOTest, NextSequenceValueFromTheTrimmedNameOrItsOwnMessage)
{
    // Starting at 10 with step 1, the two calls must give 10 and 11. That also shows that the name
    // with blanks around it and the bare one reach the same sequence.
    db->Execute("CREATE SEQUENCE TALVO.SQ_TESTE START WITH 10 INCREMENT BY 1");
    EXPECT_EQ(U_TALVO::ProximaSequencia("  TALVO.SQ_TESTE "), 10);
    EXPECT_EQ(U_TALVO::ProximaSequencia("TALVO.SQ_TESTE"), 11);
    try {
        U_TALVO::ProximaSequencia(" TALVO.SQ_NENHUMA  ");
        // Reached only if nothing was thrown. The message checked below carries the name without
        // its surrounding blanks.
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Sequence TALVO.SQ_NENHUMA não existe!");
    }
}

TEST_F(U_TALVOTest, SessionUserCompanyClockAndInstallation)
{
    // The session keeps the address of this local clock, so it must be detached before the test
    // returns. The checks in between are EXPECT, not ASSERT, so that a failing one does not skip
    // the detaching.
    platform::text::SettableClock clock(platform::text::EncodeDateTime(2024, 12, 16, 10, 30, 0, 0));
    db->SetServerClock(&clock);
    // The name ending in b goes in first and the one ending in a is expected, so the answer does
    // not follow the order of insertion.
    db.Insert("TALVO.PARAMETERS", {{"NAME", "Frigorífico b"}});
    db.Insert("TALVO.PARAMETERS", {{"NAME", "Frigorífico a"}});
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(4); END;");
    EXPECT_EQ(U_TALVO::DataHoraServidor(), clock.Now());
    EXPECT_EQ(U_TALVO::UsuarioAtual(), "OPERADOR");
    EXPECT_EQ(U_TALVO::CodigoUsuarioAtual(), db->UserId());
    EXPECT_EQ(U_TALVO::EmpresaAtual().AsInteger(), 4);
    EXPECT_EQ(U_TALVO::NomeInstalacao(), "FRIGORÍFICO A");
    db->SetServerClock(nullptr);
}

TEST_F(U_TALVOTest, LogoOfTheCurrentCompanyOrNone)
{
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "A"}});
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    EXPECT_FALSE(U_TALVO::LogotipoEmpresa());
    // The length is given because the bytes contain a zero: without it the string would end after
    // four bytes instead of six. The size checked below shows that the zero byte survives the
    // round trip.
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET LOGOTIPO = :1", {{"", std::string("\x89PNG\0x", 6)}});
    const auto logo = U_TALVO::LogotipoEmpresa();
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->size(), 6u);
}

TEST_F(U_TALVOTest, DatabaseErrorMessageFallsBackToTheGivenText)
{
    db.Insert("TALVO.MENSAGEM_ERRO", {{"CODIGO", "ORA-00054"}, {"MENSAGEM", "Registro bloqueado."}});
    // The code at the start of the text is what finds the stored message. The next text has no
    // code and comes back unchanged.
    EXPECT_EQ(U_TALVO::MensagemErroBanco("ORA-00054: resource busy"), "Registro bloqueado.");
    EXPECT_EQ(U_TALVO::MensagemErroBanco("falha sem código"), "falha sem código");
}

TEST(SubstituiTexto, ReplacesEveryOccurrenceWithoutRescanning)
{
    struct Case {
        const char* texto;
        const char* procura;
        const char* troca;
        const char* resultado;
    };
    // In the second case each of the three letters becomes two, giving six; looking again at
    // inserted text would find the letter anew without end. An empty search text leaves the input
    // as it is, and the last case shows that capitals matter.
    const Case cases[] = {
        {"a:b:c", ":", "::", "a::b::c"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"abc", "", "x", "abc"},
        {"ABC abc", "abc", "X", "ABC X"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U_TALVO::SubstituiTexto(c.texto, c.procura, c.troca), c.resultado) << c.texto;
}

TEST(AtivaBlocoSQL, SwitchesBlocksOffIntoACommentAndBackCharacterForCharacter)
{
    // The query is not opened; only its SQL text and the parameters read from that text are looked
    // at.
    platform::db::Query q("", "Data_Base");
    q.SQL().Add("SELECT * FROM T WHERE 1 = 1");
    q.SQL().Add("/*CRITERIO-A(I)*/ AND A = :P /*CRITERIO-A(F)*/");
    q.SQL().Add("/*CRITERIO-B(I)*/ AND B = :Q /*CRITERIO-B(F)*/");
    q.SQL().Add("/*CRITERIO-A(I)*/ AND C = :R /*CRITERIO-A(F)*/");
    const std::string original = q.SQL().Text();

    U_TALVO::AtivaBlocoSQL(q, {"CRITERIO-A"}, false);
    // Switching off drops the inner comment ends, so the whole block becomes one SQL comment from
    // the first slash to the last. The (R) marks let it be found again, and the doubled colon
    // keeps :P from counting as a parameter. Both blocks named A change, while B stays untouched.
    EXPECT_EQ(q.SQL()[1], "/*CRITERIO-A(R) AND A = ::P CRITERIO-A(R)*/");
    EXPECT_EQ(q.SQL()[2], "/*CRITERIO-B(I)*/ AND B = :Q /*CRITERIO-B(F)*/");
    EXPECT_EQ(q.SQL()[3], "/*CRITERIO-A(R) AND C = ::R CRITERIO-A(R)*/");
    EXPECT_EQ(q.ParamCount(), 1);  // only :Q is left

    U_TALVO::AtivaBlocoSQL(q, {"CRITERIO-A"}, true);
    // The text must match exactly, single colons included, or switching a block off and on would
    // slowly alter the statement.
    EXPECT_EQ(q.SQL().Text(), original);

    // A closing marker without its opening one is left alone.
    q.SQL().SetText("X /*CRITERIO-C(F)*/ Y /*CRITERIO-C(I)*/\n");
    U_TALVO::AtivaBlocoSQL(q, {"CRITERIO-C"}, false);
    EXPECT_EQ(q.SQL()[0], "X /*CRITERIO-C(F)*/ Y /*CRITERIO-C(I)*/");
}

TEST_F(U_TALVOTest, KeyListsTakeTheColumnOfTheValuesType)
{
    // Numbers go to NUMERO, whole or not, dates to DATA and text to CARACTER. The row under key 1
    // is there to show later that clearing key 0 spares it.
    U_TALVO::InsereClausulaIn(0, 1234);
    U_TALVO::InsereClausulaIn(0, 1.5);
    U_TALVO::InsereClausulaIn(0, platform::text::EncodeDate(2024, 12, 16));
    U_TALVO::InsereClausulaIn(0, "ABC");
    U_TALVO::InsereClausulaIn(1, 9);
    // Integer columns read from the database come as 64-bit values.
    U_TALVO::InsereClausulaIn(0, Variant(std::int64_t{9876543210}));
    // Booleans and nulls have no column to go to and are refused with the same message.
    for (const Variant& refused : {Variant(true), Variant::Null()}) {
        try {
            U_TALVO::InsereClausulaIn(0, refused);
            FAIL() << platform::text::VarTypeName(refused.Type());
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
        }
    }
    const auto rows = db->Execute("SELECT NUMERO, DATA, CARACTER FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0 ORDER BY ROWID");
    // Five rows, since neither refused value left one behind. ROWID order follows the insertions,
    // so index 2 is the date and index 4 the 64-bit number.
    ASSERT_EQ(rows.rows.size(), 5u);
    EXPECT_EQ(rows.rows[0][0].AsInteger(), 1234);
    EXPECT_DOUBLE_EQ(rows.rows[1][0].AsFloat(), 1.5);
    EXPECT_EQ(rows.rows[2][1].AsDateTime(), platform::text::EncodeDate(2024, 12, 16));
    EXPECT_TRUE(rows.rows[2][0].IsNull());
    EXPECT_EQ(rows.rows[3][2].AsString(), "ABC");
    // 9876543210 does not fit in 32 bits, so it has to be read back as a 64-bit value.
    EXPECT_EQ(rows.rows[4][0].AsInt64(), 9876543210);

    U_TALVO::LimpaClausulaIn(0);
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0").rows[0][0].AsInteger(), 0);
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO.CLAUSULA_IN WHERE CHAVE = 1").rows[0][0].AsInteger(), 1);
}

TEST_F(U_TALVOTest, ChangedRowComparesFieldsAsText)
{
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "A"}});
    platform::db::Query q("", "Data_Base");
    // No dataset, or one that is not open, counts as unchanged.
    EXPECT_FALSE(U_TALVO::RegistroAlterado(nullptr));
    EXPECT_FALSE(U_TALVO::RegistroAlterado(&q));
    q.SQL().Add("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO FROM TALVO_FIS.EMPRESA");
    q.SetCachedUpdates(true);
    q.Open();
    q.Edit();
    // The stored whole number 1 and the float 1.0 give the same text, so this assignment is no
    // change.
    q.FieldByName("CODIGO_EMPRESA").SetAsFloat(1.0);
    EXPECT_FALSE(U_TALVO::RegistroAlterado(&q));
    q.FieldByName("RAZAO_SOCIAL").SetAsString("B");
    EXPECT_TRUE(U_TALVO::RegistroAlterado(&q));
    // Cancelling returns to the stored values, so that the next check sees only the change made
    // after it.
    q.Cancel();
    q.Edit();
    q.FieldByName("LOGOTIPO").SetAsString("bytes");
    EXPECT_TRUE(U_TALVO::RegistroAlterado(&q));
    q.Cancel();
    q.Insert();
    // A new row counts as changed only once a field has been filled.
    EXPECT_FALSE(U_TALVO::RegistroAlterado(&q));
    q.FieldByName("RAZAO_SOCIAL").SetAsString("C");
    EXPECT_TRUE(U_TALVO::RegistroAlterado(&q));
    q.Cancel();
}

TEST_F(U_TALVOTest, ReopenKeepsTheCurrentRow)
{
    for (int i = 1; i <= 3; ++i)
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", i}, {"RAZAO_SOCIAL", "E" + std::to_string(i)}});
    platform::db::Query q("", "Data_Base");
    q.SQL().Add("SELECT CODIGO_EMPRESA FROM TALVO_FIS.EMPRESA ORDER BY CODIGO_EMPRESA");
    q.Open();
    // Moves to the second of three rows. A plain reopen would start at the first, so finding 2
    // afterwards shows that the position was restored.
    q.Next();
    U_TALVO::ReabreMantendoPosicao(q, "CODIGO_EMPRESA");
    EXPECT_EQ(q.FieldByName("CODIGO_EMPRESA").AsInteger(), 2);
}

namespace {

// Three queries, one of them owned by a panel inside a panel, and a memory table.
class TF_TresConsultas : public platform::ui::Form {
public:
    // The Own members below are initialised before this body runs, so both queries already exist
    // here; Q_Painel is created in the body.
    TF_TresConsultas() : Form(nullptr, "F_TresConsultas")
    {
        auto* painel = new platform::ui::Panel(this, "Painel", this);
        auto* interno = new platform::ui::Panel(painel, "PainelInterno", painel);
        Q_Painel = new platform::db::Query(interno, "Q_Painel", "Data_Base");
        for (platform::db::Query* q : {&Q_Aberta, &Q_Fechada, Q_Painel}) {
            q->SQL().Add("SELECT CODIGO_EMPRESA FROM TALVO_FIS.EMPRESA");
            // Each query notes its name when it closes, which lets the test see which ones were
            // closed and in what order.
            q->AfterClose = [this, q](platform::db::Dataset&) { Fechadas.push_back(q->Name()); };
        }
    }
    // Destroys the components here, while Fechadas still exists. The base destructor runs only
    // after the members are gone, and an AfterClose raised then would write to a dead vector.
    ~TF_TresConsultas() override { DestroyComponents(); }

    platform::db::Query& Q_Aberta = Own<platform::db::Query>("Q_Aberta", "Data_Base");
    platform::db::Query& Q_Fechada = Own<platform::db::Query>("Q_Fechada", "Data_Base");
    platform::db::MemTable& M_Itens = Own<platform::db::MemTable>("M_Itens");
    // Owned by the inner panel, so it is not deleted through this pointer.
    platform::db::Query* Q_Painel;
    std::vector<std::string> Fechadas;
};

}

TEST_F(U_TALVOTest, FormsQueriesCloseEvenInANestedPanelAndGoWithTheForm)
{
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "E1"}});
    auto* form = platform::ui::Create<TF_TresConsultas>();
    // Components are found by name whatever the capitals.
    EXPECT_EQ(form->FindComponent("q_aberta"), &form->Q_Aberta);
    form->Q_Aberta.Open();
    form->Q_Painel->Open();
    form->M_Itens.AddField("ITEM", platform::db::DataType::Integer);
    form->M_Itens.CreateDataSet();

    U_TALVO::FechaConsultasFormulario(*form);
    EXPECT_FALSE(form->Q_Aberta.Active());
    EXPECT_FALSE(form->Q_Fechada.Active());
    EXPECT_FALSE(form->Q_Painel->Active());
    // Only what was open is closed, and a memory table is no query.
    EXPECT_EQ(form->Fechadas, (std::vector<std::string>{"Q_Aberta", "Q_Painel"}));
    EXPECT_TRUE(form->M_Itens.Active());

    // Taken before the form is freed: these references turn false when their component goes, while
    // the form pointer itself may not be used afterwards.
    platform::ui::ComponentRef<platform::db::Query> aberta(&form->Q_Aberta), painel(form->Q_Painel);
    platform::ui::ComponentRef<platform::db::MemTable> itens(&form->M_Itens);
    form->Free();
    EXPECT_FALSE(aberta);
    EXPECT_FALSE(painel);
    EXPECT_FALSE(itens);
}

// The audit writer: written only when switched on, for a user other than the schema
// owner and once a list form exists; never part of the caller's transaction.
class GravaLogAuditoriaTest : public CoreTest {
protected:
    // The user decides whether anything is audited, so derived fixtures can log in as someone
    // else.
    explicit GravaLogAuditoriaTest(const std::string& user = "OPERADOR") : CoreTest(user) {}
    int LogRows() { return db->Execute("SELECT COUNT(*) FROM TALVO.LOG_TALVO").rows[0][0].AsInteger(); }
    void Grava()
    {
        std::string observacao = "alterou a nota";
        U_TALVO::GravaLogAuditoria(observacao, "update", "F_Nota_Faturada");
    }
    void TearDown() override
    {
        // The flag is global and would otherwise stay set for the next test.
        U_TALVO::FormularioListaCriado = false;
        CoreTest::TearDown();
    }
};

TEST_F(GravaLogAuditoriaTest, WritesOnlyWhenSwitchedOnAndAfterAListForm)
{
    // The column works in reverse: 1 means no row is written and 0 means one is. Each of the first
    // two attempts fails on one condition alone, first the column and then the missing list form;
    // the third meets both.
    db.Insert("TALVO.CONFIG_TALVO", {{"ATIVA_LOG_AUDITORIA", 1}});
    U_TALVO::FormularioListaCriado = true;
    Grava();
    EXPECT_EQ(LogRows(), 0);

    db->Execute("UPDATE TALVO.CONFIG_TALVO SET ATIVA_LOG_AUDITORIA = 0");
    U_TALVO::FormularioListaCriado = false;
    Grava();
    EXPECT_EQ(LogRows(), 0);

    U_TALVO::FormularioListaCriado = true;
    Grava();
    const auto rows = db->Execute("SELECT USUARIO, FORM, ACTION, OBSERVACAO FROM TALVO.LOG_TALVO");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0].AsString(), "OPERADOR");
    EXPECT_EQ(rows.rows[0][1].AsString(), "F_Nota_Faturada");
    EXPECT_EQ(rows.rows[0][2].AsString(), "update");
    EXPECT_EQ(rows.rows[0][3].AsString(), "alterou a nota");
}

TEST_F(GravaLogAuditoriaTest, LeavesTheCallersTransactionOpenAndSurvivesItsRollback)
{
    db.Insert("TALVO.CONFIG_TALVO", {{"ATIVA_LOG_AUDITORIA", 0}});
    U_TALVO::FormularioListaCriado = true;
    Database1().StartTransaction();
    // This row shares the transaction that is rolled back below and must vanish with it, while the
    // log row stays. That is only possible if the log is written outside the caller's transaction.
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 9}, {"RAZAO_SOCIAL", "gravação em curso"}});
    Grava();
    EXPECT_TRUE(Database1().InTransaction());
    Database1().Rollback();
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 9").rows[0][0].AsInteger(), 0);
    EXPECT_EQ(LogRows(), 1);
}

class GravaLogAuditoriaOwnerTest : public GravaLogAuditoriaTest {
protected:
    GravaLogAuditoriaOwnerTest() : GravaLogAuditoriaTest("TALVO") {}
};

TEST_F(GravaLogAuditoriaOwnerTest, SchemaOwnerIsNeverAudited)
{
    // Setting and list form both allow writing here, so only the user can be the reason that no
    // row appears.
    db.Insert("TALVO.CONFIG_TALVO", {{"ATIVA_LOG_AUDITORIA", 0}});
    U_TALVO::FormularioListaCriado = true;
    Grava();
    EXPECT_EQ(LogRows(), 0);
}
