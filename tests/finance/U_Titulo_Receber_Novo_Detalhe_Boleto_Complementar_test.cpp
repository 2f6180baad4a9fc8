/*
 * Exercises the dialog that turns an existing receivable title into a new one, running it against
 * a seeded test database. The fixture inserts a company, client, bank, account and two titles,
 * opens the list form's query on title 1234 and publishes that form through a global. The tests
 * pass no title key to the dialog, so that list must be open before a dialog is shown. Each test
 * then shows a dialog, changes fields and calls their exit handlers, or clicks buttons. Messages
 * and modal searches are answered by a ScriptedDriver, whose expectations are queued before the
 * action that raises them. Results are read from the form's controls and from the tables.
 */
#include "tests/core/CoreFixture.h"

#include "core/U_TALVO.h"
#include "core/C_PesquisaGlobal.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "platform/db/Errors.h"
#include "platform/os/Shell.h"
#include "platform/os/testing/RecordingShell.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;
using namespace U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar;

TEST(ComplementarRegras, ALikeTextMatchesItselfOnly)
{
    EXPECT_EQ(LiteralLike("12%_3\\"), "12\\%\\_3\\\\");
    // A hyphen has no meaning in LIKE, so a title number with a parcel suffix passes through
    // unchanged.
    EXPECT_EQ(LiteralLike("1234-2"), "1234-2");
}

namespace {

// Holds one consistent starting state: an overdue title whose bank, agency, account and species
// agree with each other. Tests break a single link at a time, so a refusal can be traced to that
// link.
class ComplementarTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db.Insert("TALVO.CONFIG_TALVO", {{"IMPRIME_DUPLICATA", "PADRAO"}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}});
        // The separator divides a title number into its stem and its parcel, so 1234-1 is parcel 1
        // of 1234. The new number is expected to be built with the same hyphen.
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"SEPARADOR_SUFIXO_PARCELA", "-"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 77}, {"RAZAO_SOCIAL", "Açougue Bom Corte"}});
        db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 237}, {"NOME", "Bradesco"}});
        db.Insert("TALVO_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 85}, {"CODIGO_BANCO", 237}, {"CODIGO_AGENCIA", "0850"}});
        // The account names bank 237 and agency 85, and agency 85 is of bank 237 as well.
        // Recording checks that the two links agree, so keep them in step when changing this data.
        db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 851}, {"CODIGO_BANCO", 237},
                                               {"SEQUENCIAL_AGENCIA", 85}, {"NUMERO_CONTA", "48510"},
                                               {"NOME", "Conta Cobrança"}});
        // Type CO makes this a bank collection species, the kind Q_ParametrosPlugBoleto returns
        // rows for.
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 7}, {"DESCRICAO", "Boleto"}, {"TIPO", "CO"}});
        // Title 1234 is parcel 1 and title 1240 already holds parcel 2 for the same client, which
        // leaves 3 as the next free one. Both fell due three days ago, so the source counts as
        // overdue.
        for (const auto& [chave, numero] : {std::pair{1234, "1234-1"}, std::pair{1240, "1234-2"}})
            db.Insert("TALVO_FIN.TITULO_RECEBER",
                      {{"SEQUENCIAL_TITULO_RECEBER", chave}, {"CODIGO_EMPRESA", 1}, {"NUMERO_TITULO", numero},
                       {"VALOR", 1000}, {"VALOR_RECEBIDO", 0}, {"CODIGO_CLIENTE", 77}, {"SEQUENCIAL_ESPECIE_TITULO", 5},
                       {"ID_ESPECIE_COBRANCA", 7}, {"CODIGO_BANCO", 237}, {"SEQUENCIAL_CONTA_CORRENTE", 851},
                       {"DATA_EMISSAO", platform::text::Today()}, {"DATA_VENCIMENTO", platform::text::Today() - 3},
                       {"DATA_VENCIMENTO_ORIGINAL", platform::text::Today() - 3}});
        lista.reset(Create<TF_Titulo_Receber_Novo>(nullptr));
        // The parameters are bound before Open because the query runs with the values it has at
        // that moment. Changing a row or a parameter later needs a Close and another Open.
        auto& q = lista->Q_Titulo_Receber;
        q.ParamByName("EMPRESA").SetAsFloat(1);
        q.ParamByName("CHAVE").SetAsFloat(1234);
        for (const char* situacao : {"ABERTO", "VENCIDO", "LIQUIDADO"})
            q.ParamByName(situacao).SetAsString("S");
        q.Open();
        // The dialogs reach their source title through this global, so it has to point at the
        // opened list before any of them is shown.
        F_Titulo_Receber_Novo = lista.get();
    }
    void TearDown() override
    {
        // The list goes first because it holds an open query on the database that the base fixture
        // provides.
        lista.reset();
        CoreTest::TearDown();
    }
    // Returns the first value of the query as text, so a count compares with "1" and not 1. Checks
    // for null call PrimeiroValor directly, since the text form would lose the difference.
    std::string Valor(const std::string& sql) { return U_TALVO::PrimeiroValor({sql}).AsString(); }

    Owned<TF_Titulo_Receber_Novo> lista;
};

}

TEST_F(ComplementarTest, TheNewTitleTakesTheNextFreeParcelAndIsRecordedAndUndone)
{
    const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar> f(
        Create<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(nullptr));
    // Set before Show, because the caption checked below depends on it. With S the new title is a
    // substitute, and recording it also settles the source title.
    f->v_origem_processo = "S";
    f->Show();
    EXPECT_EQ(f->Caption, "Título a Receber Detalhe - Boleto Substituto");
    EXPECT_EQ(f->edtTitulo->Text(), "1234-3") << "1234-2 is the client's already";
    EXPECT_EQ(f->txtCliente->Caption, "77 - Açougue Bom Corte");
    // The source's due date has passed, so the dialog proposes the server's current day. DateOf
    // drops the time of day, which would otherwise make the two values differ.
    EXPECT_EQ(f->edtDataVencimento->Date(), platform::text::DateOf(U_TALVO::DataHoraServidor())) << "overdue: today";
    // Printing needs a created title, so the button stays disabled until the conversion has been
    // recorded.
    EXPECT_FALSE(f->b_imprime->Enabled);
    EXPECT_EQ(f->B_Gravar->Left, 0);

    ScriptedDriver driver;
    // Queued ahead of the click because the message appears while Click is still running. 100000
    // is the key given to the new title, and the later queries rely on it.
    driver.ExpectMessage(MsgDlgType::Information, "Conversão realizada com sucesso! Gerado a Chave 100000");
    f->B_Gravar->Click();
    driver.Verify();
    // One button serves both directions: after a successful conversion it becomes the undo button,
    // and the next Click on it undoes instead of recording.
    EXPECT_EQ(f->B_Gravar->Caption, "&Desfazer");
    EXPECT_TRUE(f->b_imprime->Enabled);
    // Joining the columns checks three facts with one query: the parcel number offered on screen,
    // the origin O, and the value of 1000 taken over from the source.
    EXPECT_EQ(Valor("SELECT NUMERO_TITULO || '|' || ORIGEM || '|' || VALOR FROM TALVO_FIN.TITULO_RECEBER "
                    "WHERE SEQUENCIAL_TITULO_RECEBER = 100000"),
              "1234-3|O|1000");
    EXPECT_FALSE(U_TALVO::PrimeiroValor({"SELECT DATA_BAIXA FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1234"})
                     .IsNull()) << "the substitute settles its source";
    // The registration service gets the created title at its own value, for a bank collection species only.
    // The payer's city and state are those of its postal code, not the client's own columns.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET VALOR = 987.65 WHERE SEQUENCIAL_TITULO_RECEBER = 100000");
    db->Execute("INSERT INTO TALVO_FIN.CIDADE (CODIGO_CIDADE, CIDADE, UF) VALUES (9901, 'CURITIBA', 'PR')");
    db->Execute("INSERT INTO TALVO_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('80010-000', 9901)");
    // The client's own city and state are set to differ from those of the postal code. A query
    // that read the client's columns would give LONDRINA and SP and fail below.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET CEP = '80010-000', CIDADE = 'LONDRINA', UF = 'SP' WHERE CODIGO_CLIENTE = 77");
    f->Q_ParametrosPlugBoleto.Open();
    // An assertion that ends the test, since the field reads below need a current row.
    ASSERT_EQ(f->Q_ParametrosPlugBoleto.RecordCount(), 1);
    EXPECT_EQ(f->Q_ParametrosPlugBoleto.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsInteger(), 100000);
    // The new title was changed to 987.65 while its source kept 1000, so this value shows which
    // title the query read. The text form uses a decimal comma.
    EXPECT_EQ(f->Q_ParametrosPlugBoleto.FieldByName("VALOR").AsString(), "987,65");
    EXPECT_EQ(f->Q_ParametrosPlugBoleto.FieldByName("CIDADE").AsString(), "CURITIBA");
    EXPECT_EQ(f->Q_ParametrosPlugBoleto.FieldByName("UF").AsString(), "PR");
    f->Q_SolicitaPlugBoleto.Open();
    EXPECT_EQ(f->Q_SolicitaPlugBoleto.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsInteger(), 100000);
    f->Q_SolicitaPlugBoleto.Close();
    f->Q_ParametrosPlugBoleto.Close();
    // The query was closed first, because only a new Open sees the changed species. With type CA
    // the same title gives no row at all.
    db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA SET TIPO = 'CA'");
    f->Q_ParametrosPlugBoleto.Open();
    EXPECT_TRUE(f->Q_ParametrosPlugBoleto.IsEmpty());
    f->Q_ParametrosPlugBoleto.Close();
    // Puts the type back so that the undo steps below run on the same data as the conversion.
    db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA SET TIPO = 'CO'");

    // A slip row for the new title is what blocks the undo. The question is still asked and
    // answered with yes, then the refusal follows and the title remains.
    db.Insert("TALVO_FIN.TITULO_RECEBER_BOLETO", {{"ID_TITULO_RECEBER_BOLETO", 1}, {"SEQUENCIAL_TITULO_RECEBER", 100000}});
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente desfazer a Conversão do Título?", mrYes);
    driver.ExpectMessage(MsgDlgType::Error, "Operação não permitida o boleto já foi impresso!");
    f->B_Gravar->Click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 100000"), "1");

    // With the slip row gone, the same click and the same answer now complete the undo.
    db->Execute("DELETE FROM TALVO_FIN.TITULO_RECEBER_BOLETO");
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente desfazer a Conversão do Título?", mrYes);
    driver.ExpectMessage(MsgDlgType::Information, "Conversão desfeita com sucesso!");
    f->B_Gravar->Click();
    driver.Verify();
    EXPECT_EQ(f->B_Gravar->Caption, "&Gravar");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 100000"), "0");
    // Undoing reverses both effects of the conversion: the new title is deleted and the source
    // loses its settlement date, so it is open again.
    EXPECT_TRUE(U_TALVO::PrimeiroValor({"SELECT DATA_BAIXA FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1234"})
                    .IsNull());
}

// The account must belong to an agency of the bank: one without an agency, or whose agency is of
// another bank, is refused and nothing is created.
TEST_F(ComplementarTest, AnAccountWithoutAnAgencyOfTheBankIsRefused)
{
    // Agency 34 exists but belongs to bank 341, while the account stays with bank 237. This
    // separates an agency of the wrong bank from a missing one.
    db.Insert("TALVO_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 34}, {"CODIGO_BANCO", 341}, {"CODIGO_AGENCIA", "0340"}});
    // The values are spliced in as SQL text, so NULL arrives as the keyword and 34 as a number. A
    // fresh dialog is made in each round, after the account row has been changed.
    for (const char* agencia : {"NULL", "34"}) {
        db->Execute(std::string("UPDATE TALVO_FIN.CONTA_CORRENTE SET SEQUENCIAL_AGENCIA = ") + agencia);
        const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar> f(
            Create<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(nullptr));
        f->Show();
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Warning, "Número da conta inválido ou não pertence ao Banco! Verifique!");
        // The user sees the warning first, then EAbort leaves the click handler before anything is
        // written.
        EXPECT_THROW(f->B_Gravar->Click(), platform::db::EAbort) << agencia;
        driver.Verify();
        // Two is the number of titles seeded in SetUp, so the count proves that no third one was
        // inserted.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER"), "2") << agencia;
    }
}

// Account 851 was seeded without a TIPO_REMESSA, while 852 has PA. If the dialog decided by the
// correspondent account, it would turn to the service instead of opening the stored slip.
TEST_F(ComplementarTest, AStoredSlipIsShownTheWayOfTheCreatedTitlesOwnAccount)
{
    // the correspondent account registers at the service; the title's own account does not
    db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 852}, {"CODIGO_BANCO", 237},
                                           {"NUMERO_CONTA", "48520"}, {"TIPO_REMESSA", "PA"}});
    const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar> f(
        Create<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(nullptr));
    f->v_origem_processo = "C";
    f->Show();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Information, "Conversão realizada com sucesso! Gerado a Chave 100000");
    f->B_Gravar->Click();
    driver.Verify();
    // The correspondent account is set only after the conversion, on the created title, so the
    // source and the recording step are not affected by it.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET SEQ_CONTA_CORRESPONDENTE = 852 WHERE SEQUENCIAL_TITULO_RECEBER = 100000");
    db.Insert("TALVO_FIN.TITULO_RECEBER_BOLETO",
              {{"ID_TITULO_RECEBER_BOLETO", 1}, {"SEQUENCIAL_TITULO_RECEBER", 100000}, {"BOLETO_IMPRESSO", "%PDF-1.4 boleto"},
               {"NOME_ARQUIVO", "B100000.pdf"}, {"DATA_CRIACAO", platform::text::Today()}, {"ORIGEM", "M"}});
    platform::os::testing::RecordingShell shell;
    // Replaces the shell for as long as this object lives, so the click leaves a record instead of
    // starting a program on the test machine.
    platform::os::ScopedShell usa(shell);
    f->b_imprime->Click();
    driver.Verify();
    ASSERT_EQ(shell.calls().size(), 1u) << "the stored slip is shown, not sent to the service";
    EXPECT_EQ(shell.calls()[0].kind, platform::os::testing::RecordingShell::Call::Kind::Open);
    // Only the stored file name is looked for, because the argument may carry a directory in front
    // of it.
    EXPECT_NE(shell.calls()[0].arguments.at(0).find("B100000.pdf"), std::string::npos) << shell.calls()[0].arguments.at(0);
}

// Number 48510 now belongs to accounts 851 and 852 of the same bank, so the number alone cannot
// select one. The dialog warns and then opens the search.
TEST_F(ComplementarTest, AnAccountNumberOfTwoAccountsIsChosenInTheSearch)
{
    db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 852}, {"CODIGO_BANCO", 237},
                                           {"NUMERO_CONTA", "48510"}, {"NOME", "Conta Filial"}});
    const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar> f(
        Create<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(nullptr));
    f->Show();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, "Existem várias contas correntes com o número informado..\n Informe a conta "
                                              "corrente desejada na pesquisa a seguir!");
    // Plays the part of the user: setting ModalResult ends the modal form, and mrCancel means that
    // no account was picked.
    driver.OnModal("F_PesquisaGlobal", [](Form& p) { p.ModalResult = mrCancel; });
    f->edtContaCorrente->SetValue(48510);
    // Setting a value does not leave the field. The lookup sits in the exit handler, so the test
    // calls it directly, as the other field tests here do.
    f->edtContaCorrenteExit(f->edtContaCorrente);
    driver.Verify();
    EXPECT_EQ(f->edtContaCorrente->Value(), 0) << "a cancelled search clears the account";
    EXPECT_EQ(f->v_sequencial_conta_corrente, 0);
}

// Species 7 is tied to bank 341 although the title is of bank 237. Leaving the species field must
// overwrite the bank, show its name and lock both the field and its search button.
TEST_F(ComplementarTest, ABankCollectionSpeciesNamesAndLocksItsBank)
{
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 341}, {"NOME", "Itaú"}});
    db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA SET CODIGO_BANCO = 341 WHERE ID_ESPECIE_COBRANCA = 7");
    db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 8}, {"DESCRICAO", "Carteira"}, {"TIPO", "CA"}});
    const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar> f(
        Create<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(nullptr));
    f->Show();
    f->edtEspecieCobranca->SetValue(7);
    f->edtEspecieCobrancaExit(f->edtEspecieCobranca);
    EXPECT_EQ(f->txtDescricaoEspecieCobranca->Caption, "Boleto");
    EXPECT_EQ(f->edtBanco->Value(), 341);
    EXPECT_EQ(f->txtDescricaoBanco->Caption, "Itaú");
    // Fails if either control is still enabled. The unlocked checks below use && so that both must
    // be enabled again.
    EXPECT_FALSE(f->edtBanco->Enabled || f->btnBanco->Enabled);
    EXPECT_EQ(f->v_sequencial_conta_corrente, 0) << "the species clears the account";
    // Species 8 has no bank of its own, so moving to it releases the lock left by species 7.
    f->edtEspecieCobranca->SetValue(8);
    f->edtEspecieCobrancaExit(f->edtEspecieCobranca);
    EXPECT_EQ(f->txtDescricaoEspecieCobranca->Caption, "Carteira");
    EXPECT_TRUE(f->edtBanco->Enabled && f->btnBanco->Enabled);
    // Returns to the locked state and fills in an account again. Without this, the last case would
    // find the bank already unlocked and the account already zero, and would prove nothing.
    f->edtEspecieCobranca->SetValue(7);
    f->edtEspecieCobrancaExit(f->edtEspecieCobranca);
    f->edtContaCorrente->SetValue(48510);
    f->v_sequencial_conta_corrente = 851;
    f->edtEspecieCobranca->SetValue(0);
    f->edtEspecieCobrancaExit(f->edtEspecieCobranca);
    EXPECT_EQ(f->txtDescricaoEspecieCobranca->Caption, "< Todos >");
    EXPECT_TRUE(f->edtBanco->Enabled && f->btnBanco->Enabled) << "no species fixes no bank";
    EXPECT_EQ(f->v_sequencial_conta_corrente, 0) << "an emptied species clears the account too";
}

// Under a unified chart the account check reads the code as an account of the title's company or of
// the company whose branch it is, the accounts its search offers; a branch's own account is refused.
TEST_F(ComplementarTest, TheAccountCheckTakesTheAccountsOfTheCompanyAndOfTheCompanyItIsABranchOf)
{
    // Company 1, the title's own, is a branch of company 2, and company 3 is a branch of company
    // 1. The check has to look upward in this chain but not downward.
    for (const auto& [matriz, filial] : {std::pair{2, 1}, {1, 3}})
        db.Insert("TALVO_FIS.FILIAL", {{"CODIGO_EMPRESA", matriz}, {"CODIGO_EMPRESA_FILIAL", filial}});
    // A null erro means the account is accepted; otherwise it holds the warning that must appear.
    struct Case {
        int empenho, empresa;
        const char* erro;
    };
    // Account 310 is of company 1 itself and 320 of company 2 above it, so both pass. Account 330
    // is of branch 3 and is refused, although its row is active like the others.
    const Case cases[] = {{310, 1, nullptr}, {320, 2, nullptr}, {330, 3, "Conta Contábil Desativada!!"}};
    for (const Case& c : cases) {
        db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", c.empenho}, {"DESCRICAO", "Receita"}, {"ATIVO", 1},
                                        {"TIPO_EMPENHO_FINANCEIRO", 1}});
        db.Insert("TALVO_FIS.CONTA_CONTABIL",
                  {{"CODIGO_CONTA_CONTABIL", c.empenho}, {"CODIGO_EMPRESA", c.empresa}, {"CONTA", c.empenho}});
    }
    // Set on the shared detail form before the dialog is created, so the account check runs under
    // the unified chart.
    F_Titulo_Receber_Novo_Detalhe->plano_contas_unificado = 2;
    const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar> f(
        Create<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(nullptr));
    f->Show();
    for (const Case& c : cases) {
        // A new driver for each case keeps expectations apart: an accepted account must finish
        // with no message queued.
        ScriptedDriver driver;
        f->edtContaContabil->SetValue(c.empenho);
        if (c.erro) {
            driver.ExpectMessage(MsgDlgType::Warning, c.erro);
            EXPECT_THROW(f->edtContaContabilExit(f->edtContaContabil), platform::db::EAbort) << c.empenho;
        } else {
            EXPECT_NO_THROW(f->edtContaContabilExit(f->edtContaContabil)) << c.empenho;
        }
        driver.Verify();
    }
}

// With accounts restricted to the local company, an account of the company whose branch the local
// company is counts; one of the local company's own branches does not.
TEST_F(ComplementarTest, RestrictedAccountsAreTheLocalCompanysAndThoseOfTheCompanyItIsABranchOf)
{
    // The local company is 2, a branch of 1, and 3 is a branch of 2. Account 851 goes to company 1
    // and the new account 853, with the same number, to company 3.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_EMPRESA_LOCAL = 2");
    db->Execute("UPDATE TALVO_FIN.CONTA_CORRENTE SET CODIGO_EMPRESA = 1");
    db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 853}, {"CODIGO_BANCO", 237}, {"CODIGO_EMPRESA", 3},
                                           {"NUMERO_CONTA", "48510"}, {"NOME", "Conta da Filial"}});
    for (const auto& [matriz, filial] : {std::pair{1, 2}, {2, 3}})
        db.Insert("TALVO_FIS.FILIAL", {{"CODIGO_EMPRESA", matriz}, {"CODIGO_EMPRESA_FILIAL", filial}});
    // SetUp opened this query before the titles were changed, so it is opened again to pick up the
    // local company.
    lista->Q_Titulo_Receber.Close();
    lista->Q_Titulo_Receber.Open();
    F_Titulo_Receber_Novo_Detalhe->nUtilizaEmpresaLocal = 1;
    const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar> f(
        Create<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(nullptr));
    f->Show();
    f->edtContaCorrente->SetValue(48510);
    f->edtContaCorrenteExit(f->edtContaCorrente);
    // Both accounts carry number 48510, but the restriction leaves only 851. No choice is needed,
    // and therefore no warning or search is scripted.
    EXPECT_EQ(f->v_sequencial_conta_corrente, 851);
    EXPECT_EQ(f->txtDescricaoContaCorrente->Caption, "Conta Cobrança");
}

// Each search lists its columns in its own order and returns the code or the key.
TEST_F(ComplementarTest, TheSearchesShowTheirColumnsInOrder)
{
    const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar> f(
        Create<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(nullptr));
    f->Show();
    // Each expected text is the list of field names in query order, with a bar after every name,
    // including the last.
    const std::pair<SpeedButton*, const char*> casos[] = {{f->btnContaContabil, "Descrição|Código|"},
                                                          {f->btnEspecieCobranca, "Código|Descrição|"},
                                                          {f->btnBanco, "Nome|Código|"},
                                                          {f->btnContaCorrente, "Conta|Nome|Banco|Agência|ID|"}};
    for (const auto& [botao, colunas] : casos) {
        ScriptedDriver driver;
        std::string vistas;
        // The columns are read while the search form is open, since its query belongs to that
        // form. The cast to a reference throws if a different form appears.
        driver.OnModal("F_PesquisaGlobal", [&vistas](Form& p) {
            const auto& campos = dynamic_cast<TF_PesquisaGlobal&>(p).Query.Fields();
            for (int i = 0; i < campos.Count(); ++i)
                vistas += campos[i].FieldName() + "|";
            p.ModalResult = mrCancel;
        });
        botao->Click();
        driver.Verify();
        // Comparing the joined text catches a changed order as well as a missing or extra column.
        EXPECT_EQ(vistas, colunas) << botao->Name();
    }
}
