/*
 * Drives the cost-distribution dialog of a purchase invoice against seeded database tables and
 * checks its field exits, account search and opening steps. The fixture seeds commitments, cost
 * objects and accounts, and each test adds its own rows and calls Abre, which opens the invoice
 * and its distribution. The dialog is modal, so a test first registers a handler with
 * ScriptedDriver, then opens a row, and its checks on the dialog run inside that handler. Messages
 * are declared before the action that raises them, and driver.Verify() closes the script.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "core/C_DetailGrid2.h"
#include "core/C_PesquisaGlobal2.h"
#include "platform/db/Errors.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Custo_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Custo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Custo_Novo;
using platform::text::Variant;

namespace {

constexpr int kNotaCusto = 910;

// Commitment 31 (active, financial) booked for company 1 to the user's objects 41 (inactive) and 42, commitment
// 32 inactive, object 43 not the user's; accounts 7002 (active) and 7003 (inactive) and 7004 (active).
class CustoNotaEntradaTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the inserts below go through its db.
        NotaEntradaTest::SetUp();
        db.Insert("TALVO_GER.GRUPO_EMPENHO", {{"CODIGO_GRUPO_EMPENHO", 1}, {"TIPO", "D"}});
        db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 31}, {"DESCRICAO", "Manutenção"}, {"CODIGO_GRUPO_EMPENHO", 1}});
        db.Insert("TALVO_GER.EMPENHO",
                  {{"CODIGO_EMPENHO", 32}, {"DESCRICAO", "Parado"}, {"ATIVO", 0}, {"CODIGO_GRUPO_EMPENHO", 1}});
        const struct {
            int codigo, ativo;
        } objetos[] = {{41, 0}, {42, 1}, {43, 1}};
        for (const auto& o : objetos)
            db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", o.codigo},
                                                 {"DESCRICAO", "Objeto " + std::to_string(o.codigo)}, {"ATIVO", o.ativo}});
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"}});
        // Each link's account is 7000 + object - 40, so object 41 gives 7001 and object 42 gives
        // 7002. Only 7002 has a row among the accounts seeded below, which is why the tests expect
        // an account from object 42.
        for (int objeto : {41, 42}) {
            db.Insert("TALVO_GER.OBJETO_CUSTO_FUNCIONARIO", {{"CODIGO_OBJETO_CUSTO", objeto}, {"CODIGO_FUNCIONARIO", 1}});
            db.Insert("TALVO_GER.EMPENHO_CONTA", {{"CODIGO_EMPENHO", 31}, {"CODIGO_EMPRESA", 1},
                                                  {"CODIGO_OBJETO_CUSTO", objeto}, {"CONTA", 7000 + objeto - 40}});
        }
        // The classifications run against the account numbers on purpose: 7004 has 3.1.1 and 7002
        // has 3.1.2. A list sorted by classification therefore starts with 7004, while one sorted
        // by number would start with 7002.
        const struct {
            int chave, conta, ativa;
            const char* classificacao;
        } contas[] = {{602, 7002, 1, "3.1.2"}, {603, 7003, 0, "3.1.3"}, {604, 7004, 1, "3.1.1"}};
        for (const auto& c : contas)
            db.Insert("TALVO_FIS.CONTA_CONTABIL",
                      {{"CODIGO_CONTA_CONTABIL", c.chave}, {"CODIGO_EMPRESA", 1}, {"CONTA", c.conta}, {"ATIVA", c.ativa},
                       {"CLASSIFICACAO", c.classificacao}, {"DESCRICAO", "Conta " + std::to_string(c.conta)}});
        // Active but booked to company 2, so an account check or search that forgot the company
        // would let 7005 through.
        db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 605}, {"CODIGO_EMPRESA", 2}, {"CONTA", 7005},
                                               {"ATIVA", 1}, {"CLASSIFICACAO", "3.1.0"}});
    }
    void TearDown() override
    {
        // The list is released while the base fixture is still up. Left to the member's
        // destructor, it would go only after the base TearDown had run.
        lista.reset();
        NotaEntradaTest::TearDown();
    }
    // Stores invoice 910, shows the list, places it on that invoice and hands its query to the
    // header form before the distribution is opened. Rows meant to appear in the invoice's own
    // distribution are inserted before this call. The function returns void because ASSERT_TRUE
    // needs that.
    void Abre()
    {
        Nota(kNotaCusto, "A", {{"VALOR_TOTAL", Variant(1000)}});
        lista = Lista();
        lista->Show();
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaCusto)));
        // The header works on the list's own query, not on a copy, so the Locate above decides
        // which invoice the distribution belongs to.
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
        Custo().AbreDistribuicao();
    }
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    U_Nota_Entrada_Detalhe_Novo::DistribuicaoFinanceira& Custo() { return *Cabecalho().Financeiro->Distribuicao; }
    TF_Nota_Entrada_Detalhe_Custo_Novo& Dialogo() { return *Custo().F_Custo; }
    // The row's field after the exit check ran on the typed value; "!" when refused.
    std::string Sai(void (TF_Nota_Entrada_Detalhe_Custo_Novo::*Saida)(Component*), const char* Campo,
                    const Variant& Digitado, const char* Resultado)
    {
        // The row is the dialog's current record, so the values one call leaves there are the
        // starting point of the next call.
        auto& linha = *Dialogo().MainTable;
        linha.FieldByName(Campo).SetValue(Digitado);
        // The exit handler is called directly through its member pointer, without a sender. Only
        // EAbort counts as a refusal; another exception leaves the helper and fails the test.
        try {
            (Dialogo().*Saida)(nullptr);
        } catch (const platform::db::EAbort&) {
            return "!";
        }
        // The result may be another field than the one typed: object 42 typed into
        // CODIGO_OBJETO_CUSTO is judged by the CONTA it brings, 7002.
        return linha.FieldByName(Resultado).AsString();
    }

    Owned<TF_Nota_Entrada_Novo> lista;
};

}

TEST_F(CustoNotaEntradaTest, TheFieldsExitChecksRefuseWhatTheUserMayNotUseAndFillTheAccount)
{
    Abre();
    using D = TF_Nota_Entrada_Detalhe_Custo_Novo;
    // A null recusa marks an accepted value; otherwise it holds the warning expected, and esperado
    // is then "!".
    struct Case {
        void (D::*saida)(Component*);
        const char* campo;
        Variant digitado;
        const char* resultado;
        const char* recusa;
        std::string esperado;
    };
    // The order matters, since all cases run on the same new row. Commitment 31 is accepted in the
    // second case and still stands in the row when object 42 is typed, and the pair 31 and 42
    // leads through its link to account 7002.
    const Case cases[] = {
        {&D::DBEdit2Exit, "CODIGO_EMPENHO", Variant(32), "DESCRICAO_EMPENHO", kEmpenhoInvalido, "!"},
        {&D::DBEdit2Exit, "CODIGO_EMPENHO", Variant(31), "DESCRICAO_EMPENHO", nullptr, "Manutenção"},
        {&D::DBEdit1Exit, "CODIGO_OBJETO_CUSTO", Variant(43), "DESCRICAO_OBJETO_CUSTO", kObjetoNaoPermitido, "!"},
        {&D::DBEdit1Exit, "CODIGO_OBJETO_CUSTO", Variant(41), "DESCRICAO_OBJETO_CUSTO", kObjetoInativo, "!"},
        {&D::DBEdit1Exit, "CODIGO_OBJETO_CUSTO", Variant(42), "CONTA", nullptr, "7002"},
        {&D::DBEdit3Exit, "CONTA", Variant(7003), "CODIGO_CONTA_CONTABIL", kContaInativa, "!"},
        {&D::DBEdit3Exit, "CONTA", Variant(7005), "CODIGO_CONTA_CONTABIL", kContaInativa, "!"},
        {&D::DBEdit3Exit, "CONTA", Variant(7004), "DESCRICAO_CONTA_CONTABIL", nullptr, "Conta 7004"},
    };
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Custo_Novo", [&](Form& form) {
        for (const auto& c : cases)
            EXPECT_EQ(Sai(c.saida, c.campo, c.digitado, c.resultado), c.esperado) << c.campo << " " << c.digitado.AsString();
        auto& linha = *Dialogo().MainTable;
        // The account typed last was 7004, whose key is 604: the exit check stores the key beside
        // the number the user typed.
        EXPECT_EQ(linha.FieldByName("CODIGO_CONTA_CONTABIL").AsInteger(), 604);
        // The row holds 7004 at this point, so reading 7002 afterwards shows that leaving the
        // commitment field replaced the account.
        db.Session().Execute("UPDATE TALVO_GER.EMPENHO SET CODIGO_CONTA_CONTABIL = 602 WHERE CODIGO_EMPENHO = 31");
        EXPECT_EQ(Sai(&D::DBEdit2Exit, "CODIGO_EMPENHO", Variant(31), "CONTA"), "7002")
            << "the commitment's own account comes before its link's";
        // Closing with an unsaved row asks whether to store it, so the answer must be scripted
        // before Close. Answering no leaves the distribution without the test's row.
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
        form.Close();
    });
    // These warnings are queued before the dialog opens and in the order of the cases, five in
    // all: for 32, 43, 41, 7003 and 7005. A new refusing case needs only its recusa filled in.
    for (const auto& c : cases)
        if (c.recusa)
            driver.ExpectMessage(MsgDlgType::Warning, c.recusa);
    // Opens the dialog, and the handler above runs within this call. Everything it needs must be
    // registered by now.
    Dialogo().NovoRegistro(Custo().Q_DistribuicaoCusto);
    driver.Verify();
}

TEST_F(CustoNotaEntradaTest, UnderTheUnifiedChartTheAccountDecidesTheCostObjectOnlyWhenTheCommitmentChanges)
{
    // Set before Abre, so that the header and the dialog open with the unified chart already in
    // force.
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET PLANO_CONTAS_UNIFICADO = 1");
    // Commitments 51 and 52 carry the same numbers as the accounts inserted below, which is how a
    // commitment leads to its account here. Their descriptions are set only on the commitment, so
    // the "Conta 51" read later comes from there.
    for (int empenho : {51, 52})
        db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", empenho}, {"DESCRICAO", "Conta " + std::to_string(empenho)},
                                        {"CODIGO_GRUPO_EMPENHO", 1}});
    db.Insert("TALVO_FIS.CONTA_CONTABIL",
              {{"CODIGO_CONTA_CONTABIL", 701}, {"CODIGO_EMPRESA", 1}, {"CONTA", 51}, {"POSSUI_CENTRO_CUSTO", 1}});
    db.Insert("TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO", {{"CODIGO_CONTA_CONTABIL", 701}, {"CODIGO_OBJETO_CUSTO", 42}});
    db.Insert("TALVO_FIS.CONTA_CONTABIL",
              {{"CODIGO_CONTA_CONTABIL", 702}, {"CODIGO_EMPRESA", 1}, {"CONTA", 52}, {"POSSUI_CENTRO_CUSTO", 0}});
    // The stored row contradicts its account: 52 has no cost centre, yet the row names object 43.
    // Were the account rules applied on opening, the object would vanish.
    db.Insert("TALVO_MAT.NOTA_ENTRADA_CUSTO", {{"ID_NOTA_ENTRADA_CUSTO", 1}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaCusto},
                                               {"CODIGO_EMPENHO", 52}, {"CODIGO_OBJETO_CUSTO", 43}, {"VALOR", 100}});
    Abre();
    auto& dialogo = Dialogo();
    // Puts the account, the object, its description and the lock of the object's edit into one
    // string, so "51:42:Objeto 42:fixo" checks all four at once.
    const auto estado = [&] {
        auto& linha = *dialogo.MainTable;
        return linha.FieldByName("CONTA").AsString() + ":" + linha.FieldByName("CODIGO_OBJETO_CUSTO").AsString() + ":" +
               linha.FieldByName("DESCRICAO_OBJETO_CUSTO").AsString() + ":" + (dialogo.DBEdit1->ReadOnly ? "fixo" : "livre");
    };
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Custo_Novo", [&](Form& form) {
        EXPECT_EQ(dialogo.lblEmpenho->Caption, "Conta Contábil");
        EXPECT_FALSE(dialogo.pnContaContabil->Visible);
        EXPECT_EQ(estado(), ":43:Objeto 43:fixo") << "opening a change rewrites nothing";
        // The enter handler runs before the exit handler, as it does when a user moves through the
        // field. The exit check applies the account to the object only for a changed commitment,
        // here from 52 to 51.
        dialogo.DBEdit2Enter(nullptr);
        EXPECT_EQ(Sai(&TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit2Exit, "CODIGO_EMPENHO", Variant(51),
                      "DESCRICAO_EMPENHO"),
                  "Conta 51");
        EXPECT_EQ(estado(), "51:42:Objeto 42:fixo") << "the account's only cost object, locked";
        // The search button is locked together with the edit; otherwise another object could still
        // be picked through it.
        EXPECT_FALSE(dialogo.b_ObjetoCusto->Enabled);
        dialogo.DBEdit2Enter(nullptr);
        // Back to 52, the commitment the row was stored with. This time it counts as a change from
        // 51, so object 42 is cleared although opening with 52 had left 43 in place.
        Sai(&TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit2Exit, "CODIGO_EMPENHO", Variant(52), "CONTA");
        EXPECT_EQ(estado(), "52:::fixo") << "an account without cost centre clears the object";
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
        form.Close();
    });
    Custo().F_Custo->vchecaFormShow = false;
    dialogo.AlteraRegistro(Custo().Q_DistribuicaoCusto);
    driver.Verify();
}

// An invoice relating another purchase invoice is offered only the accounts that invoice's distribution used.
TEST_F(CustoNotaEntradaTest, TheAccountSearchOfAnInvoiceRelatingAnotherOffersThatInvoicesAccounts)
{
    Abre();
    // The first pass gives the ordinary offer, the second the restricted one. The relating rows
    // are inserted between the passes, after Abre, so the search has to read them when its button
    // is clicked.
    for (const bool relacionada : {false, true}) {
        SCOPED_TRACE(relacionada);
        if (relacionada) {
            db.Insert("TALVO_MAT.NOTA_ENTRADA_CUSTO", {{"ID_NOTA_ENTRADA_CUSTO", 950}, {"SEQUENCIAL_NOTA_ENTRADA", 951},
                                                       {"CODIGO_CONTA_CONTABIL", 602}, {"VALOR", 10}});
            db.Insert("TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS",
                      {{"ID_NOTA_ENTRADA_DOCUMENTOS", 950}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaCusto}, {"TIPO", "E"},
                       {"NOTA_ENTRADA_RELACIONADA", 951}});
        }
        std::vector<std::string> oferecidas;
        ScriptedDriver driver;
        driver.OnModal("F_Nota_Entrada_Detalhe_Custo_Novo", [&](Form& form) {
            // Registered from inside the outer handler and before the click, because the search
            // opens on top of the cost dialog and the click returns only when the search has
            // closed.
            driver.OnModal("F_PesquisaGlobal2", [&](Form&) {
                TF_PesquisaGlobal2& p = *F_PesquisaGlobal2;
                for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
                    oferecidas.push_back(p.Query.Fields()[0].AsString());
                // Cancelling leaves the row's account alone; only the list offered matters here.
                p.B_Cancela->click();
            });
            Dialogo().b_ContaContabilClick(nullptr);
            driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
            form.Close();
        });
        Dialogo().NovoRegistro(Custo().Q_DistribuicaoCusto);
        driver.Verify();
        // Without a related invoice, 7004 (3.1.1) comes before 7002 (3.1.2), while 7003 is
        // inactive and 7005 belongs to company 2. With invoice 951 related, only 7002 is left,
        // because its distribution holds key 602.
        const std::vector<std::string> esperadas =
            relacionada ? std::vector<std::string>{"7002"} : std::vector<std::string>{"7004", "7002"};
        EXPECT_EQ(oferecidas, esperadas);
    }
}

TEST_F(CustoNotaEntradaTest, TheAccountSearchOffersTheCompanysActiveLeavesByClassification)
{
    // As a child of 602 this account turns 7002 into a parent, which removes it from the offer.
    // Its classification 3.0.9 sorts before 3.1.1, so 7006 comes first despite having the highest
    // number.
    db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 606}, {"CODIGO_EMPRESA", 1}, {"CONTA", 7006},
                                           {"ATIVA", 1}, {"CLASSIFICACAO", "3.0.9"},
                                           {"CODIGO_CONTA_CONTABIL_PAI", 602}});
    Abre();
    std::vector<std::string> oferecidas;
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Custo_Novo", [&](Form& form) {
        driver.OnModal("F_PesquisaGlobal2", [&](Form&) {
            TF_PesquisaGlobal2& p = *F_PesquisaGlobal2;
            for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
                oferecidas.push_back(p.Query.Fields()[0].AsString());
            // Grid rows count from 1 here, so this picks 7006, and the row must then carry its
            // key, 606. The loop before has run to the end of the query, so the choice has to be
            // made anew.
            p.DBGrid1->select_row(1);
            p.B_OK->click();
        });
        Dialogo().b_ContaContabilClick(nullptr);
        EXPECT_EQ(Dialogo().MainTable->FieldByName("CODIGO_CONTA_CONTABIL").AsInteger(), 606);
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
        form.Close();
    });
    Dialogo().NovoRegistro(Custo().Q_DistribuicaoCusto);
    driver.Verify();
    EXPECT_EQ(oferecidas, (std::vector<std::string>{"7006", "7004"}))
        << "no inactive account, none with sub-accounts, none of another company";
}

// While the header lists related documents, the commitment's account comes only from the accounts the related
// invoice's distribution used; otherwise its own account comes first.
TEST_F(CustoNotaEntradaTest, TheCommitmentsAccountKeepsToTheRelatedInvoicesAccountsWhileTheHeaderListsThem)
{
    // Gives commitment 31 an account of its own, 7004, which must win while no related documents
    // are listed.
    db.Session().Execute("UPDATE TALVO_GER.EMPENHO SET CODIGO_CONTA_CONTABIL = 604 WHERE CODIGO_EMPENHO = 31");
    // The account's number equals the commitment's, 31, and the related invoice's distribution
    // uses it. It is thus the answer expected when the related accounts decide.
    db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 631}, {"CODIGO_EMPRESA", 1}, {"CONTA", 31},
                                           {"ATIVA", 1}, {"CLASSIFICACAO", "3.1.4"}});
    db.Insert("TALVO_MAT.NOTA_ENTRADA_CUSTO", {{"ID_NOTA_ENTRADA_CUSTO", 950}, {"SEQUENCIAL_NOTA_ENTRADA", 951},
                                               {"CODIGO_CONTA_CONTABIL", 631}, {"VALOR", 10}});
    db.Insert("TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS", {{"ID_NOTA_ENTRADA_DOCUMENTOS", 950},
                                                    {"SEQUENCIAL_NOTA_ENTRADA", kNotaCusto}, {"TIPO", "E"},
                                                    {"NOTA_ENTRADA_RELACIONADA", 951}});
    Nota(951, "F");
    Abre();
    auto& documentos = *Cabecalho().Documentos;
    // The relating row exists in both passes and only the tab's visibility differs, so a change
    // from "7004" to "31" can come from nothing else.
    for (const bool listados : {false, true}) {
        SCOPED_TRACE(listados);
        documentos.tsDocumentosRelacionados->TabVisible = listados;
        documentos.AbreDocumentos();
        // Guards the first pass: with an empty query, "7004" would prove nothing about the hidden
        // tab.
        ASSERT_FALSE(documentos.q_DocumentosRelacionados.IsEmpty());
        ScriptedDriver driver;
        driver.OnModal("F_Nota_Entrada_Detalhe_Custo_Novo", [&](Form& form) {
            EXPECT_EQ(Sai(&TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit2Exit, "CODIGO_EMPENHO", Variant(31), "CONTA"),
                      listados ? "31" : "7004");
            driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
            form.Close();
        });
        Dialogo().NovoRegistro(Custo().Q_DistribuicaoCusto);
        driver.Verify();
    }
}

// Changing a typed row is the clerk's own editing: the invoice is no longer served as an XML import's.
TEST_F(CustoNotaEntradaTest, ChangingATypedRowEndsTheImportsHoldOnTheHeader)
{
    db.Session().Execute("UPDATE TALVO_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 1");
    // Origin "M" makes this the typed row the test is about.
    db.Insert("TALVO_MAT.NOTA_ENTRADA_CUSTO", {{"ID_NOTA_ENTRADA_CUSTO", 1}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaCusto},
                                               {"CODIGO_EMPENHO", 31}, {"VALOR", 100}, {"ORIGEM", "M"}});
    Abre();
    ASSERT_FALSE(Custo().Q_DistribuicaoCusto.IsEmpty());
    // A global flag, raised only after Abre so that the invoice is opened as an ordinary one.
    ModoImportacaoXML = true;
    ScriptedDriver driver;
    // Checked inside the dialog because a look after the click alone could not tell whether the
    // flag was cleared before or after the row opened.
    driver.OnModal("F_Nota_Entrada_Detalhe_Custo_Novo", [](Form& form) {
        EXPECT_FALSE(ModoImportacaoXML) << "cleared before the row opens";
        form.Close();
    });
    Custo().b_ModificaCustoClick(nullptr);
    driver.Verify();
    EXPECT_FALSE(ModoImportacaoXML);
}

// A header that cannot be stored before a row is changed: the failure is shown, the header stays in edit and the
// row opens all the same.
TEST_F(CustoNotaEntradaTest, AHeaderThatFailsToStoreShowsWhyAndTheRowOpensAllTheSame)
{
    db.Session().Execute("UPDATE TALVO_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 1");
    db.Insert("TALVO_MAT.NOTA_ENTRADA_CUSTO", {{"ID_NOTA_ENTRADA_CUSTO", 1}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaCusto},
                                               {"CODIGO_EMPENHO", 31}, {"VALOR", 100}, {"ORIGEM", "M"}});
    Abre();
    // Registered after Abre so that opening is not disturbed. From here on, each update of the
    // invoice table fails.
    db.Session().RegisterAfterUpdate("TALVO_MAT.NOTA_ENTRADA", [](platform::db::Session&, const auto&) {
        throw platform::db::engine::OracleError(20001, "Nota em uso por outra estação");
    });
    auto& nota = *Cabecalho().MainTable;
    // The header needs a pending change; it is what makes the click below try to store it first.
    nota.Edit();
    nota.FieldByName("OBSERVACOES").SetAsString("Digitada e não gravada");
    ScriptedDriver driver;
    // The text joins the error's number, 20001, in the form "ORA-20001: " with its message.
    driver.ExpectMessage(MsgDlgType::Warning, "ORA-20001: Nota em uso por outra estação");
    bool abriu = false;
    driver.OnModal("F_Nota_Entrada_Detalhe_Custo_Novo", [&](Form& form) {
        abriu = true;
        form.Close();
    });
    Custo().b_ModificaCustoClick(nullptr);
    driver.Verify();
    EXPECT_TRUE(abriu);
    // Still in edit, so the typed remark is not lost and the clerk can try to store it again.
    EXPECT_EQ(nota.State(), platform::db::DatasetState::Edit);
}
