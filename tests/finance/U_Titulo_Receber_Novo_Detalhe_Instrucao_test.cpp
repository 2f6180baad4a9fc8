/*
 * Drives the instruction tab of a title's record form and its dialog through scripted user
 * actions, then checks both the controls and the stored rows. The fixture seeds title 70 and its
 * instruction codes, opens the form with the title in edit and helps to store, pick and add
 * instructions. A test first queues the dialog handler or message it expects, then calls the click
 * handler that triggers it, and asks the driver to verify at the end. Form and dialog work on the
 * same dataset, Q_Instrucao, so a handler fills the dialog's row through it.
 */
#include "tests/core/CoreFixture.h"

#include "core/U_TALVO.h"
#include "finance/U_Instrucao_Titulo.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"
#include "finance/U_Titulo_Receber_Novo_Observacao_Instrucao.h"
#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/ScriptedDriver.h"

#include <stdexcept>

using namespace platform::ui;
using namespace U_Titulo_Receber_Novo_Detalhe;
using platform::db::EAbort;
using platform::text::DateTime;
using platform::text::Variant;
using U_Titulo_Receber_Novo_Detalhe_Instrucao::kInstrucaoInvalida;

TEST(ObservacaoInstrucao, AScrollBarOnlyPastFiveHundredCharacters)
{
    using U_Titulo_Receber_Novo_Observacao_Instrucao::BarrasObservacao;
    struct Case {
        std::string texto;
        ScrollStyle barras;
    };
    // 500 and 501 sit on either side of the limit.
    const Case cases[] = {{"", ScrollStyle::None},
                          {std::string(500, 'a'), ScrollStyle::None},
                          {std::string(501, 'a'), ScrollStyle::Vertical},
                          // Characters, not bytes: 500 accented letters take 1000 bytes.
                          {[] { std::string s; for (int i = 0; i < 500; ++i) s += "ç"; return s; }(), ScrollStyle::None}};
    // A failure prints the size in bytes, so 1000 points to the accented case.
    for (const Case& c : cases)
        EXPECT_EQ(BarrasObservacao(c.texto), c.barras) << c.texto.size();
}

namespace {

// Title 70 of customer 77 in the record form, in edit, with the instruction codes the form offers:
// 10 a prorogation with a date, 11 an abatement that updates the title, 12 a protest without
// complement, 13 a code hidden from the title form, 14 a change of collection kind, 15 a discount,
// 16 a code kept for another user.
class AbaInstrucoesTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db->SetCompany(Variant(1));
        // The server's day without its time, so that hoje - 1 + 0.5 is exactly noon yesterday.
        hoje = platform::text::DateOf(U_TALVO::DataHoraServidor());
        db.Insert("TALVO.CONFIG_TALVO", {{"MOEDA_NACIONAL", 1}});
        db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 1}, {"DESCRICAO", "Real"}, {"CIFRA", "R$"}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"CODIGO_INDICE", 1}});
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 770}, {"RAZAO_SOCIAL", "Açougue Bom Corte"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 77}, {"ID_ENTIDADE", 770}, {"RAZAO_SOCIAL", "Açougue Bom Corte"}});
        db.Insert("TALVO_FIN.ESPECIE_TITULO", {{"SEQUENCIAL_ESPECIE_TITULO", 5}, {"CODIGO_ESPECIE", "DM"}, {"DESCRICAO", "Duplicata"}});
        // The current user starts with the right to delete instructions, so a refused deletion has
        // another cause unless the test changes this row.
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 3}, {"USERNAME", "OPERADOR"},
                                           {"PERMITE_EXCLUIR_INSTRUCOES", 1}});
        Codigo(10, "Prorrogar", "P", 1, "D");
        Codigo(11, "Abatimento", "V", 1, "N", 1, 1);
        Codigo(12, "Protestar", "P", 0, Variant::Null());
        Codigo(13, "Oculta", "P", 0, Variant::Null(), 0);
        Codigo(14, "Trocar espécie", "I", 0, Variant::Null());
        Codigo(15, "Conceder desconto", "T", 1, "C");
        Codigo(16, "Baixar por outro", "P", 0, Variant::Null());
        // A row in this table limits code 16 to the users listed for it. Codes without one, such
        // as 10, are open to the current user.
        db.Insert("TALVO_FIN.INSTRUCAO_COBRANCA_USUARIO", {{"CODIGO_INSTRUCAO_COBRANCA", 16}, {"USUARIO", "OUTRO"}});
        // The title is open: nothing is received, it has no settlement date, and it falls due in
        // 20 days.
        db.Insert("TALVO_FIN.TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", 70}, {"CODIGO_EMPRESA", 1}, {"CODIGO_EMPRESA_LOCAL", 1},
                   {"NUMERO_TITULO", "IN-70"}, {"VALOR", 500}, {"VALOR_RECEBIDO", 0}, {"CODIGO_CLIENTE", 77},
                   {"SEQUENCIAL_ESPECIE_TITULO", 5}, {"CODIGO_ESPECIE", "DM"}, {"DATA_EMISSAO", hoje - 5},
                   {"DATA_VENCIMENTO", hoje + 20}, {"DATA_VENCIMENTO_ORIGINAL", hoje + 20}, {"ORIGEM", "D"},
                   {"CODIGO_INDICE", 1}});
    }
    // The form goes before the base fixture shuts down. Left to the member's destructor, it would
    // be destroyed only after TearDown had finished.
    void TearDown() override
    {
        lista.reset();
        CoreTest::TearDown();
    }
    // The defaults give a code that is visible in the title form and does not update the title.
    // Only 13 departs from the first and only 11 from the second.
    void Codigo(int codigo, const char* descricao, const char* campo, int complemento, const Variant& tipo,
                int visivel = 1, int atualiza = 0)
    {
        db.Insert("TALVO_FIN.INSTRUCAO_COBRANCA",
                  {{"CODIGO_INSTRUCAO_COBRANCA", codigo}, {"DESCRICAO", descricao}, {"CAMPO_MODIFICACAO", campo},
                   {"COMPLEMENTO", complemento}, {"TIPO_COMPLEMENTO", tipo}, {"VISIVEL_TITULO_RECEBER", visivel},
                   {"ATUALIZA_TITULO", atualiza}});
    }
    // Stores the row directly, without the dialog and its checks, so a test can start from states
    // such as sent to the bank or already approved. Call it before Abre, which reads the
    // instructions.
    void Instrucao(int chave, int codigo, DateTime criacao, std::initializer_list<std::pair<std::string, Variant>> extras = {})
    {
        db.Insert("TALVO_FIN.INSTRUCAO_TITULO",
                  {{"SEQUENCIAL_INSTRUCAO_RECEBER", chave}, {"SEQUENCIAL_TITULO_RECEBER", 70}, {"CODIGO_INSTRUCAO_COBRANCA", codigo},
                   {"COMPLEMENTO", "."}, {"DATA", criacao}, {"DATA_CRIACAO", criacao}, {"USUARIO_CRIACAO", "OPERADOR"},
                   {"OBSERVACAO", "obs " + std::to_string(chave)}});
        // The extras are written after the insert, so they can also replace a default such as
        // COMPLEMENTO or OBSERVACAO. The column name is joined into the statement, while the value
        // is bound and may be null.
        for (const auto& [coluna, valor] : extras)
            db->Execute("UPDATE TALVO_FIN.INSTRUCAO_TITULO SET " + coluna + " = :VALOR WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :CHAVE",
                        {{"VALOR", valor}, {"CHAVE", Variant(chave)}});
    }
    // The record form on title 70 in edit, its instructions read.
    TF_Titulo_Receber_Novo_Detalhe& Abre()
    {
        lista.reset(Create<TF_Titulo_Receber_Novo>(nullptr));
        // The list form is put in its global pointer before it is shown. The record form is
        // reached through a global of its own, so tests call d() only after Abre.
        F_Titulo_Receber_Novo = lista.get();
        lista->Show();
        auto& q = lista->Q_Titulo_Receber;
        q.Close();
        q.ParamByName("CHAVE").SetAsFloat(70);
        q.Open();
        q.Edit();
        // The instructions are read again once title 70 is the current one and in edit, so the tab
        // shows that title's rows.
        d().Q_Instrucao.Close();
        d().Q_Instrucao.Open();
        return d();
    }
    TF_Titulo_Receber_Novo_Detalhe& d() { return *F_Titulo_Receber_Novo_Detalhe; }
    // A failed ASSERT leaves only this helper: the test is marked as failed but goes on with
    // whatever row is current.
    void Escolhe(int chave) { ASSERT_TRUE(d().Q_Instrucao.Locate("SEQUENCIAL_INSTRUCAO_RECEBER", Variant(double(chave)))); }
    Variant Valor(const std::string& sql) { return U_TALVO::PrimeiroValor({sql}); }
    // Counts the table and not the open dataset, so it tells whether a row was really written.
    int Instrucoes() { return Valor("SELECT COUNT(*) FROM TALVO_FIN.INSTRUCAO_TITULO").AsInteger(); }

    // The dialog on a new row: the code typed and left, the complement typed, then saved.
    void Adiciona(const Variant& codigo, const std::string& complemento, bool recusa = false)
    {
        // The handler has to be registered before the click, because the dialog is modal and the
        // click returns only once it has closed.
        driver.OnModal("F_Titulo_Receber_Novo_Detalhe_Instrucao", [&](Form& f) {
            auto& dialogo = static_cast<TF_Titulo_Receber_Novo_Detalhe_Instrucao&>(f);
            auto& linha = d().Q_Instrucao;
            linha.FieldByName("CODIGO_INSTRUCAO_COBRANCA").SetValue(codigo);
            // Leaving the code runs its exit, as the user's tab would.
            dialogo.DBM_Observacao->SetFocus();
            // The complement comes after the exit, because the exit writes to this field itself
            // and puts "." there for a code that takes none.
            if (!complemento.empty())
                linha.FieldByName("COMPLEMENTO").SetAsString(complemento);
            if (!recusa) {
                // A save that succeeds needs no click on B_Sair afterwards, unlike the refused one
                // below.
                dialogo.B_GravaClick(dialogo.B_Grava);
                return;
            }
            EXPECT_THROW(dialogo.B_GravaClick(dialogo.B_Grava), EAbort);
            EXPECT_EQ(linha.State(), platform::db::DatasetState::Insert) << "the row stays in the dialog";
            // Cancelling drops the unfinished row before the dialog closes. Closing with the row
            // still pending raises a question about saving it, and none is queued here.
            linha.Cancel();
            dialogo.B_Sair->Click();
        });
        d().b_add_instrucaoClick(d().b_add_instrucao);
    }

    DateTime hoje{};
    // Owns the list form; the global pointer set in Abre only refers to it.
    Owned<TF_Titulo_Receber_Novo> lista;
    ScriptedDriver driver;
};

}

// Follows one save to the end: the stored row, the list that the title refresh leaves behind, and
// the state of both datasets.
TEST_F(AbaInstrucoesTest, ANewInstructionIsWrittenWithItsDefaultsAndTheTitleIsReadAgainInItsTransaction)
{
    Abre();
    Adiciona(Variant(10), "29/02/2024");
    driver.Verify();
    // The test sets neither user column. USUARIO must be filled with the user's numeric code and
    // USUARIO_CRIACAO with the name.
    EXPECT_EQ(Valor("SELECT CODIGO_INSTRUCAO_COBRANCA || '|' || COMPLEMENTO || '|' || USUARIO || '|' || USUARIO_CRIACAO "
                    "  FROM TALVO_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = 70").AsString(),
              "10|29/02/2024|" + std::to_string(U_TALVO::CodigoUsuarioAtual()) + "|OPERADOR");
    EXPECT_FALSE(Valor("SELECT DATA_CRIACAO FROM TALVO_FIN.INSTRUCAO_TITULO").IsNull());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO.CLAUSULA_IN WHERE CHAVE = 43").AsInteger(), 1)
        << "the title refresh ran";
    EXPECT_EQ(d().Q_Instrucao.FieldByName("DESCRICAO").AsString(), "Prorrogar");
    // Reading the title again must not end the user's editing of it.
    EXPECT_EQ(lista->Q_Titulo_Receber.State(), platform::db::DatasetState::Edit);
    EXPECT_EQ(d().gerou_abatimento_integral, 0);
}

TEST_F(AbaInstrucoesTest, AFailingTitleRefreshLeavesNoInstruction)
{
    Abre();
    // The title refresh writes to CLAUSULA_IN, so throwing there fails the save after the
    // instruction has been sent to the database. No row may be left, which requires both to share
    // one transaction.
    db->RegisterAfterWrite("TALVO.CLAUSULA_IN", [](platform::db::Session&) { throw std::runtime_error("falha na releitura"); });
    driver.OnModal("F_Titulo_Receber_Novo_Detalhe_Instrucao", [&](Form& f) {
        auto& dialogo = static_cast<TF_Titulo_Receber_Novo_Detalhe_Instrucao&>(f);
        d().Q_Instrucao.FieldByName("CODIGO_INSTRUCAO_COBRANCA").SetAsFloat(12);
        dialogo.DBE_CodigoExit(dialogo.DBE_Codigo);
        EXPECT_THROW(dialogo.B_GravaClick(dialogo.B_Grava), std::runtime_error);
        // The row is still pending after the failed save, so leaving the dialog asks whether to
        // write it. The answer no closes the dialog without a second attempt.
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
        dialogo.B_Sair->Click();
    });
    d().b_add_instrucaoClick(d().b_add_instrucao);
    driver.Verify();
    EXPECT_EQ(Instrucoes(), 0);
    EXPECT_FALSE(lista->Q_Titulo_Receber.UpdatesPending())
        << "the values read in the undone transaction are not left to be written with the title";
}

// The exit of the code field sets up the complement field from the code's COMPLEMENTO and
// TIPO_COMPLEMENTO, and fills in the description as well.
TEST_F(AbaInstrucoesTest, LeavingTheCodePreparesTheComplementByItsKind)
{
    Abre();
    struct Case {
        int codigo;
        bool habilitado, somenteLeitura;
        const char* mascara;
        const char* complemento;
    };
    db.Insert("TALVO_FIN.INSTRUCAO_COBRANCA", {{"CODIGO_INSTRUCAO_COBRANCA", 17}, {"DESCRICAO", "Valor"},
                                                {"COMPLEMENTO", 1}, {"TIPO_COMPLEMENTO", "V"},
                                                {"VISIVEL_TITULO_RECEBER", 1}});
    // Type D of code 10 brings the date mask and C of code 15 free text. Type V of code 17 leaves
    // the field enabled but read only, filled with ".". Code 12 takes no complement, so its field
    // is disabled and also filled with ".".
    const Case cases[] = {{10, true, false, U_Titulo_Receber_Novo_Detalhe_Instrucao::kMascaraData, ""},
                          {15, true, false, "", ""},
                          {17, true, true, "", "."},
                          {12, false, false, "", "."}};
    driver.OnModal("F_Titulo_Receber_Novo_Detalhe_Instrucao", [&](Form& f) {
        auto& dialogo = static_cast<TF_Titulo_Receber_Novo_Detalhe_Instrucao&>(f);
        auto& linha = d().Q_Instrucao;
        EXPECT_FALSE(dialogo.DBE_Data->Enabled) << "the title is being edited";
        EXPECT_TRUE(dialogo.DBE_Codigo->Enabled);
        for (const Case& c : cases) {
            // Cleared on each round so that the value checked is the one this exit wrote, not the
            // "." of the case before.
            linha.FieldByName("COMPLEMENTO").Clear();
            linha.FieldByName("CODIGO_INSTRUCAO_COBRANCA").SetAsFloat(c.codigo);
            dialogo.DBE_CodigoExit(dialogo.DBE_Codigo);
            EXPECT_EQ(dialogo.DBE_Complemento->Enabled, c.habilitado) << c.codigo;
            EXPECT_EQ(dialogo.DBE_Complemento->ReadOnly, c.somenteLeitura) << c.codigo;
            EXPECT_EQ(dialogo.DBE_Complemento->EditMask, c.mascara) << c.codigo;
            EXPECT_EQ(linha.FieldByName("COMPLEMENTO").AsString(), c.complemento) << c.codigo;
        }
        // The loop ended on code 12, so the row must carry that code's description.
        EXPECT_EQ(linha.FieldByName("DESCRICAO").AsString(), "Protestar");
        // The complement still holds "." from code 12, so a null afterwards shows that the exit
        // emptied it.
        linha.FieldByName("CODIGO_INSTRUCAO_COBRANCA").Clear();
        dialogo.DBE_CodigoExit(dialogo.DBE_Codigo);
        EXPECT_TRUE(linha.FieldByName("COMPLEMENTO").IsNull()) << "no code, no complement";
        // Each message is queued just before the exit that must raise it: hidden code 13 is an
        // error, code 16 only a notice about permission.
        driver.ExpectMessage(MsgDlgType::Error, kInstrucaoInvalida);
        linha.FieldByName("CODIGO_INSTRUCAO_COBRANCA").SetAsFloat(13);
        dialogo.DBE_CodigoExit(dialogo.DBE_Codigo);
        driver.ExpectMessage(MsgDlgType::Information, U_Instrucao_Titulo::MensagemPermissao("OPERADOR", "Baixar por outro"));
        linha.FieldByName("CODIGO_INSTRUCAO_COBRANCA").SetAsFloat(16);
        dialogo.DBE_CodigoExit(dialogo.DBE_Codigo);
        linha.Cancel();
        dialogo.B_Sair->Click();
    });
    d().b_add_instrucaoClick(d().b_add_instrucao);
    driver.Verify();
}

// Each case must be refused by the save, which throws EAbort and leaves the row in insert. What
// differs is whether the exit of the code field has already complained.
TEST_F(AbaInstrucoesTest, ARefusedInstructionStaysInTheDialogAndIsNotWritten)
{
    Abre();
    struct Case {
        Variant codigo;
        int recusasNaSaida;
        MsgDlgType tipo;
        std::string mensagem;
    };
    // The empty code, code 14 and code 10 without a complement raise nothing on exit, so the save
    // is the only check that stops them. recusasNaSaida counts the messages before the save's own:
    // 2 + 1 = 3 for code 13 and 1 + 1 = 2 for code 16.
    const Case cases[] = {
        {Variant::Null(), 0, MsgDlgType::Error, kInformeInstrucao},
        // The focus goes back to an invalid code, whose exit the save runs again.
        {Variant(13), 2, MsgDlgType::Error, kInstrucaoInvalida},
        {Variant(16), 1, MsgDlgType::Information, U_Instrucao_Titulo::MensagemPermissao("OPERADOR", "Baixar por outro")},
        {Variant(14), 0, MsgDlgType::Information, kInstrucaoEspecie},
        {Variant(10), 0, MsgDlgType::Error, kInformeComplemento},
    };
    for (const Case& c : cases) {
        // The code's exit already refused it; the save refuses it again instead of writing it.
        for (int i = 0; i < c.recusasNaSaida; ++i)
            driver.ExpectMessage(c.tipo, c.mensagem);
        driver.ExpectMessage(c.tipo, c.mensagem);
        Adiciona(c.codigo, "", true);
        // Verifying inside the loop ties a missing message to its own case.
        driver.Verify();
    }
    EXPECT_EQ(Instrucoes(), 0);
}

// Instruction 101 has a remittance, 102 a return and 103 neither, so only 103 can be deleted. The
// ban covers deletion alone: all three can still be modified.
TEST_F(AbaInstrucoesTest, AnInstructionSentToOrAnsweredByTheBankCannotBeDeleted)
{
    db.Insert("TALVO_FIN.REMESSA", {{"SEQUENCIAL_REMESSA", 1}, {"NUMERO_REMESSA", 412}, {"DATA", hoje - 3}});
    db.Insert("TALVO_FIN.RETORNO", {{"SEQUENCIAL_RETORNO", 2}, {"DATA", hoje - 1}});
    Instrucao(101, 12, hoje - 4, {{"SEQUENCIAL_REMESSA", 1}});
    Instrucao(102, 12, hoje - 3, {{"SEQUENCIAL_RETORNO", 2}});
    Instrucao(103, 12, hoje - 2);
    Abre();
    struct Case {
        int chave;
        bool excluivel;
    };
    for (const Case c : {Case{101, false}, Case{102, false}, Case{103, true}}) {
        Escolhe(c.chave);
        EXPECT_EQ(d().b_del_instrucao->Enabled, c.excluivel) << c.chave;
        EXPECT_EQ(d().Exclui2->Enabled, c.excluivel) << c.chave;
        EXPECT_TRUE(d().b_mod_Instrucao->Enabled) << c.chave;
    }
    Escolhe(101);
    // 412 is the number on the remittance row, not the key 1 that the instruction stores.
    EXPECT_EQ(d().Q_Instrucao.FieldByName("NUMERO_REMESSA").AsInteger(), 412);
    // No message is queued, so the menu entry has to return before it asks for confirmation.
    d().Exclui2Click(d().Exclui2);
    EXPECT_EQ(Instrucoes(), 3) << "the menu entry does nothing while the button is disabled";
}

// Instructions whose code updates the title are deleted newest first. 101 dates from 06:00 two
// days ago, 102 from noon yesterday and 103 from 18:00 yesterday. 103 is the newest, but its code
// 12 does not update the title, so it does not block 102.
TEST_F(AbaInstrucoesTest, OfTwoTitleUpdatingInstructionsOnlyTheLaterIsDeleted)
{
    Instrucao(101, 11, hoje - 2 + 0.25);
    Instrucao(102, 11, hoje - 1 + 0.5);
    Instrucao(103, 12, hoje - 1 + 0.75);
    Abre();
    Escolhe(101);
    // The confirmation comes before the order check, so both messages are queued in that order.
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrYes);
    driver.ExpectMessage(MsgDlgType::Error, kOrdemExclusaoInstrucao);
    EXPECT_THROW(d().b_del_instrucaoClick(nullptr), EAbort);
    driver.Verify();
    EXPECT_EQ(Instrucoes(), 3);
    // With 102 gone, 101 is the latest updating instruction, and the call that was refused above
    // succeeds.
    for (int chave : {102, 101}) {
        Escolhe(chave);
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrYes);
        d().b_del_instrucaoClick(nullptr);
        driver.Verify();
    }
    EXPECT_EQ(Valor("SELECT LISTAGG(SEQUENCIAL_INSTRUCAO_RECEBER, ',') FROM TALVO_FIN.INSTRUCAO_TITULO").AsString(), "103");
    // The count is 1 after two deletions, so the list does not grow with each refresh.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO.CLAUSULA_IN WHERE CHAVE = 43").AsInteger(), 1)
        << "each deletion re-read the title";
}

// A value in ID_BOLETIM_OCORRENCIA_DEV marks the instruction as part of a return. The refusal
// comes late: after the confirmation when deleting, and at the save when modifying.
TEST_F(AbaInstrucoesTest, AnInstructionOfAFinancialReturnIsNeitherChangedNorDeleted)
{
    Instrucao(101, 12, hoje - 1, {{"ID_BOLETIM_OCORRENCIA_DEV", 5}});
    Abre();
    Escolhe(101);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrYes);
    driver.ExpectMessage(MsgDlgType::Error, kInstrucaoDevolucao);
    EXPECT_THROW(d().b_del_instrucaoClick(nullptr), EAbort);
    // Queued before the dialog opens, but raised by the save inside it.
    driver.ExpectMessage(MsgDlgType::Error, kInstrucaoDevolucao);
    driver.OnModal("F_Titulo_Receber_Novo_Detalhe_Instrucao", [&](Form& f) {
        auto& dialogo = static_cast<TF_Titulo_Receber_Novo_Detalhe_Instrucao&>(f);
        d().Q_Instrucao.FieldByName("OBSERVACAO").SetAsString("mudou");
        EXPECT_THROW(dialogo.B_GravaClick(dialogo.B_Grava), EAbort);
        d().Q_Instrucao.Cancel();
        dialogo.B_Sair->Click();
    });
    d().b_mod_InstrucaoClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT OBSERVACAO FROM TALVO_FIN.INSTRUCAO_TITULO").AsString(), "obs 101");
}

TEST_F(AbaInstrucoesTest, ModifyingWritesOnlyTheObservation)
{
    Instrucao(101, 10, hoje - 1, {{"COMPLEMENTO", "10/10/2030"}});
    Abre();
    Escolhe(101);
    driver.OnModal("F_Titulo_Receber_Novo_Detalhe_Instrucao", [&](Form& f) {
        auto& dialogo = static_cast<TF_Titulo_Receber_Novo_Detalhe_Instrucao&>(f);
        // Naming Control* lets controls of different classes share one list.
        for (Control* c : std::initializer_list<Control*>{dialogo.DBE_Data, dialogo.DBE_Codigo, dialogo.DBE_Complemento,
                                                          dialogo.b_instrucao})
            EXPECT_FALSE(c->Enabled) << c->Name();
        // Written through the dataset, which the disabled control does not prevent. The save must
        // leave the stored 10/10/2030 alone and take only the observation.
        d().Q_Instrucao.FieldByName("COMPLEMENTO").SetAsString("01/01/2031");
        d().Q_Instrucao.FieldByName("OBSERVACAO").SetAsString("Cliente confirmou.");
        dialogo.B_GravaClick(dialogo.B_Grava);
    });
    d().b_mod_InstrucaoClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COMPLEMENTO || '|' || OBSERVACAO FROM TALVO_FIN.INSTRUCAO_TITULO").AsString(),
              "10/10/2030|Cliente confirmou.");
    EXPECT_EQ(lista->Q_Titulo_Receber.State(), platform::db::DatasetState::Edit);
}

TEST_F(AbaInstrucoesTest, AnApprovedInstructionThatNeededApprovalCannotBeModifiedUnderPaymentApproval)
{
    db->Execute("UPDATE TALVO_FIN.INSTRUCAO_COBRANCA SET NECESSITA_APROVACAO = 1 WHERE CODIGO_INSTRUCAO_COBRANCA = 12");
    Instrucao(101, 12, hoje - 2, {{"SITUACAO_APROVACAO", "A"}});
    Instrucao(102, 12, hoje - 1, {{"SITUACAO_APROVACAO", "P"}});
    // Of the two marks on instruction 101, the second has the higher key but the earlier date.
    // GERENTE as the expected user shows that the date decides, not the key or the order of
    // insertion.
    db.Insert("TALVO_FIN.TITULO_PAGAR_APROVACAO", {{"ID_TITULO_PAGAR_APROVACAO", 1}, {"SEQUENCIAL_TITULO_PAGAR", 0},
                                                    {"SEQUENCIAL_INSTRUCAO_RECEBER", 101}, {"TIPO", "A"},
                                                    {"USUARIO", "GERENTE"}, {"DATA", hoje - 1 + 0.5}});
    db.Insert("TALVO_FIN.TITULO_PAGAR_APROVACAO", {{"ID_TITULO_PAGAR_APROVACAO", 2}, {"SEQUENCIAL_TITULO_PAGAR", 0},
                                                    {"SEQUENCIAL_INSTRUCAO_RECEBER", 101}, {"TIPO", "A"},
                                                    {"USUARIO", "DIRETOR"}, {"DATA", hoje - 2}});
    Abre();
    Escolhe(101);
    EXPECT_TRUE(d().b_mod_Instrucao->Enabled) << "without payment approval";
    EXPECT_EQ(d().Q_Instrucao.FieldByName("USUARIO_APROVACAO").AsString(), "GERENTE") << "the latest mark's user";
    // The mark was stored at half a day, which reads back as 12:00:00.
    EXPECT_EQ(d().Q_Instrucao.FieldByName("DATA_APROVACAO").AsString(),
              platform::text::FormatDateTime("dd/mm/yyyy", hoje - 1) + " 12:00:00");
    // Both marks have TIPO A, and neither fills this column.
    EXPECT_TRUE(d().Q_Instrucao.FieldByName("USUARIO_VISTO").IsNull());
    // The setting is switched on only now, and the instructions are read again so that the button
    // is worked out anew. Status A then locks 101, while 102 with status P can still be modified.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET APROVACAO_PAGAMENTO = 1");
    d().Q_Instrucao.Close();
    d().Q_Instrucao.Open();
    Escolhe(101);
    EXPECT_FALSE(d().b_mod_Instrucao->Enabled);
    Escolhe(102);
    EXPECT_TRUE(d().b_mod_Instrucao->Enabled);
}

TEST_F(AbaInstrucoesTest, DeletingNeedsTheUsersRightAndTheCodesPermission)
{
    Instrucao(101, 12, hoje - 1);
    Instrucao(102, 16, hoje - 1);
    Abre();
    struct Case {
        int chave;
        const char* sql;
        std::string mensagem;
    };
    // The cases build on each other, so their order matters. The first takes the right away, the
    // second removes the employee, and the third puts the employee back with the right, which
    // leaves the user limit of code 16 as the only reason to refuse.
    const Case cases[] = {
        {101, "UPDATE TALVO_RH.FUNCIONARIO SET PERMITE_EXCLUIR_INSTRUCOES = 0", kSemPermissaoExcluirInstrucao},
        {101, "DELETE FROM TALVO_RH.FUNCIONARIO", kSemPermissaoExcluirInstrucao},
        {102, "INSERT INTO TALVO_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, PERMITE_EXCLUIR_INSTRUCOES) "
              "VALUES (3, 'OPERADOR', 1)",
         MensagemPermissaoExclusao("OPERADOR")},
    };
    for (const Case& c : cases) {
        db->Execute(c.sql);
        Escolhe(c.chave);
        // No confirmation is queued: the refusal comes before that question, and the handler
        // returns normally instead of throwing.
        driver.ExpectMessage(MsgDlgType::Information, c.mensagem);
        d().b_del_instrucaoClick(nullptr);
        driver.Verify();
    }
    EXPECT_EQ(Instrucoes(), 2);
}

// The lock must follow the saved instruction at once, without opening the form again.
TEST_F(AbaInstrucoesTest, ADiscountInstructionLocksTheDiscount)
{
    Abre();
    EXPECT_TRUE(d().DBE_Desconto->Enabled);
    Adiciona(Variant(15), "5%");
    driver.Verify();
    EXPECT_FALSE(d().DBE_Desconto->Enabled);
    EXPECT_FALSE(d().DBE_Data_Desconto->Enabled);
}

// The registration service's identifier is read for the title of the instruction on show.
TEST_F(AbaInstrucoesTest, TheSlipRegistrationIdIsTheCurrentInstructionsTitles)
{
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'PB-70'");
    Instrucao(1, 12, hoje);
    Abre();
    // The query below depends on the current instruction, so without one the check would have
    // nothing to read.
    ASSERT_FALSE(d().Q_Instrucao.IsEmpty());
    // Opened again so that it reads for the instruction that is current now.
    d().Q_SolicitaPlugBoleto.Close();
    d().Q_SolicitaPlugBoleto.Open();
    EXPECT_EQ(d().Q_SolicitaPlugBoleto.FieldByName("ID_INTEGRACAO_PLUGBOLETO").AsString(), "PB-70");
}

TEST_F(AbaInstrucoesTest, AnAbatementThatLeavesNothingToReceiveMakesTheListSearchAgain)
{
    // The host's rule that stands here for the abatement: the title ends with nothing to receive.
    db->RegisterAfterWrite("TALVO_FIN.INSTRUCAO_TITULO", [](platform::db::Session& s) {
        // The EXISTS keeps the hook idle until an instruction of code 11 is stored. Adding code 12
        // first therefore leaves the title open and the flag at 0. The second addition, for 500
        // and so the title's full value, sets the settlement date.
        s.Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_LIQUIDACAO = TRUNC(SYSDATE) WHERE SEQUENCIAL_TITULO_RECEBER = 70"
                  "   AND EXISTS (SELECT 1 FROM TALVO_FIN.INSTRUCAO_TITULO WHERE CODIGO_INSTRUCAO_COBRANCA = 11)");
    });
    Abre();
    Adiciona(Variant(12), "");
    EXPECT_EQ(d().gerou_abatimento_integral, 0);
    Adiciona(Variant(11), "500");
    driver.Verify();
    // The hook changes only the settlement date, so the amount of 0 has to be derived when the
    // title is read.
    EXPECT_EQ(lista->Q_Titulo_Receber.FieldByName("VALOR_ATUALIZADO").AsFloat(), 0) << "the title was read again";
    EXPECT_EQ(d().gerou_abatimento_integral, 1);
}

TEST_F(AbaInstrucoesTest, ADoubleClickShowsTheWholeObservationReadOnly)
{
    Instrucao(101, 12, hoje - 2, {{"OBSERVACAO", std::string(501, 'x')}});
    Instrucao(102, 12, hoje - 1, {{"OBSERVACAO", Variant::Null()}});
    Abre();
    Escolhe(101);
    // The grid column is cut at 250 characters, while the viewer must show all 501. That is one
    // past the limit of 500, hence the vertical bar.
    EXPECT_EQ(d().Q_Instrucao.FieldByName("OBSERVACAO_MOSTRAR").AsString().size(), 250u);
    driver.OnModal("F_Titulo_Receber_Novo_Observacao_Instrucao", [](Form& f) {
        auto& viewer = static_cast<TF_Titulo_Receber_Novo_Observacao_Instrucao&>(f);
        EXPECT_TRUE(viewer.DBMemo1->ReadOnly);
        EXPECT_EQ(viewer.DBMemo1->Text().size(), 501u);
        EXPECT_EQ(viewer.DBMemo1->ScrollBars, ScrollStyle::Vertical);
        EXPECT_FALSE(viewer.B_Cancela->Visible);
        viewer.B_OK->Click();
    });
    d().DBGrid2DblCick(d().DBGrid2);
    driver.Verify();
    // No dialog is queued for this row, so a double click on an instruction without an observation
    // must open nothing.
    Escolhe(102);
    d().DBGrid2DblCick(d().DBGrid2);
    driver.Verify();
}
