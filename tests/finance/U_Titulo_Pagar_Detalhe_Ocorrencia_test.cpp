/*
 * Checks how occurrences of a payable title are listed, deleted, added and read from the title's
 * detail form, and what each action does to the title shown. The tests store history rows, open
 * the form, then act through its buttons and grid while the driver supplies the dialogs and
 * answers. Results are read twice where it matters, from the database and from the form's
 * datasets, because the form has to take over stored values without leaving a pending update of
 * its own. Deleting depends on the order of creation dates, so the rows' dates matter more than
 * their ids.
 */
#include "tests/core/CoreFixture.h"
#include "tests/finance/TituloPagarSupport.h"

#include "finance/U_Titulo_Pagar.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "finance/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "platform/db/Errors.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;

using platform::text::EncodeDate;
using platform::text::Variant;

namespace {

class OcorrenciaTituloPagarTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        titulo_pagar_testing::Base(db);
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 611}, {"RAZAO_SOCIAL", "Curtume Vale"}});
        // Two titles of one supplier, so that a list filtered by anything wider than the title's
        // key would also bring in the rows of 9202.
        for (int chave : {9201, 9202}) {
            db.Insert("TALVO_FIN.TITULO_PAGAR",
                      {{"SEQUENCIAL_TITULO_PAGAR", chave}, {"CODIGO_FORNECEDOR", 611}, {"CODIGO_FAVORECIDO", 0}});
            titulo_pagar_testing::Completa(db, chave);
        }
        db.Insert("TALVO_FIN.OCORRENCIA_PAGAR", {{"CODIGO_OCORRENCIA", 1},
                                                 {"ID_OCORRENCIA_PAGAR", 31},
                                                 {"DESCRICAO", "Prorrogação"},
                                                 {"CAMPO_MODIFICACAO", "V"},
                                                 {"ATUALIZA_TITULO", 1}});
        db.Insert("TALVO_FIN.OCORRENCIA_PAGAR",
                  {{"CODIGO_OCORRENCIA", 2}, {"ID_OCORRENCIA_PAGAR", 32}, {"DESCRICAO", "Restrita"}});
        // Kind 32 has a user row, and it names SUPERVISOR, so OPERADOR is refused. Kind 31 has no
        // user row and is open to OPERADOR.
        db.Insert("TALVO_FIN.OCORRENCIA_PAGAR_USUARIO", {{"ID_OCORRENCIA_PAGAR", 32}, {"USUARIO", "SUPERVISOR"}});
        db.Insert("TALVO_RH.FUNCIONARIO",
                  {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"}, {"PERMITE_EXCLUIR_OCORRENCIA", 1}});
    }
    // Deletes the occurrence through "Exclui", with the dialogs the driver expects.
    void Exclui(int id)
    {
        // The caller queues the expected messages first, since the click raises them at once. A
        // failed ASSERT leaves only this helper, and the calling test carries on.
        ASSERT_TRUE(titulo->Q_HistoricoOcorrencia.Locate("ID_HISTORICO_OCORRENCIA", Variant(id)));
        auto* botao = dynamic_cast<SpeedButton*>(titulo->FindComponent("b_del_ocorrencia"));
        ASSERT_NE(botao, nullptr);
        titulo->PageControl1->select_page(titulo->TabSheet5);
        botao->click();
        driver.Verify();
    }
    int Conta(const std::string& sql) { return static_cast<int>(db.Session().Execute(sql).rows.at(0).at(0).AsInteger()); }
    void TearDown() override
    {
        titulo.reset();
        CoreTest::TearDown();
    }
    // The day in May 2024 is the creation date, which decides the order of the rows. The tests
    // give the higher id the earlier day, 5 on the 20th and 6 on the 10th, so sorting by id would
    // be noticed. The default kind 31 is one that updates the title.
    void Historico(int id, int chave, int dia, const std::string& observacao, int tipo = 31)
    {
        db.Insert("TALVO_FIN.HISTORICO_OCORRENCIA", {{"ID_HISTORICO_OCORRENCIA", id},
                                                     {"SEQUENCIAL_TITULO_PAGAR", chave},
                                                     {"ID_OCORRENCIA_PAGAR", tipo},
                                                     {"COMPLEMENTO", "."},
                                                     {"OBSERVACAO", observacao},
                                                     {"DATA_CRIACAO", Variant(EncodeDate(2024, 5, dia))}});
    }

    // Kinds of the add: a due date that moves the title's, the title number, none, a fixed text.
    void TiposDoDialogo()
    {
        // The type and the field together decide the complement: "D" asks for a date, "C" with "U"
        // offers the title's number for editing, and the other two end up as a fixed ".". Only
        // kind 33 has atualiza set, so it alone among these may change the title.
        const struct {
            int id;
            const char* descricao;
            Variant tipo, campo;
            int complemento, atualiza;
        } tipos[] = {{33, "Novo vencimento", Variant("D"), Variant::Null(), 1, 1},
                     {34, "Número do título", Variant("C"), Variant("U"), 1, 0},
                     {35, "Aviso", Variant::Null(), Variant::Null(), 0, 0},
                     {36, "Conferido", Variant("V"), Variant::Null(), 1, 0}};
        for (const auto& t : tipos)
            db.Insert("TALVO_FIN.OCORRENCIA_PAGAR", {{"CODIGO_OCORRENCIA", t.id},
                                                     {"ID_OCORRENCIA_PAGAR", t.id},
                                                     {"DESCRICAO", t.descricao},
                                                     {"TIPO_COMPLEMENTO", t.tipo},
                                                     {"CAMPO_MODIFICACAO", t.campo},
                                                     {"COMPLEMENTO", t.complemento},
                                                     {"ATUALIZA_TITULO", t.atualiza}});
    }
    // "Adiciona" with the dialog run by the script.
    void Adiciona(TF_Titulo_Pagar_Detalhe& t, std::function<void(TF_Titulo_Pagar_Detalhe_Ocorrencia&)> script)
    {
        // The script is registered before the click because the dialog opens and closes within it.
        // Messages the script provokes must already be queued by the caller, as Verify runs before
        // this helper returns.
        driver.OnModal("F_Titulo_Pagar_Detalhe_Ocorrencia",
                       [script](Form& f) { script(dynamic_cast<TF_Titulo_Pagar_Detalhe_Ocorrencia&>(f)); });
        t.PageControl1->select_page(t.TabSheet5);
        dynamic_cast<SpeedButton*>(t.FindComponent("b_add_ocorrencia"))->click();
        driver.Verify();
    }
    // Chooses the kind in the dialog as the exit of its code edit does.
    static void Escolhe(TF_Titulo_Pagar_Detalhe_Ocorrencia& o, int id)
    {
        // Setting the field does not run the exit handler, so it is called directly. That handler
        // checks the user's right and prepares the complement, and its EAbort reaches the caller
        // when the kind is refused.
        o.Titulo.Q_HistoricoOcorrencia.FieldByName("ID_OCORRENCIA_PAGAR").SetAsInteger(id);
        o.DBEdit1Exit(o.DBEdit1);
    }

    ScriptedDriver driver;
    titulo_pagar_testing::TituloPagarAberto titulo;
};

}

TEST_F(OcorrenciaTituloPagarTest, TheTabListsTheTitlesOccurrencesOldestFirstWithKindAndLogistics)
{
    // The 300 characters exceed what the list shows: OBSERVACAO_MOSTRAR is expected to hold the
    // first 250. This row is stored first but dated later, so it must come second.
    Historico(5, 9201, 20, std::string(300, 'x'));
    Historico(6, 9201, 10, "Curta");
    Historico(7, 9202, 15, "De outro título");
    // Only occurrence 5 has a logistics row. Occurrence 6 must still be listed, with a null in
    // that column, and not drop out for lack of a match.
    db.Insert("TALVO_FIN.OCORRENCIA_LOGISTICA", {{"ID_OCORRENCIA_LOGISTICA", 44}, {"ID_HISTORICO_OCORRENCIA", 5}});
    auto& q = titulo.Abre(9201).Q_HistoricoOcorrencia;
    ASSERT_EQ(q.RecordCount(), 2);
    q.First();
    EXPECT_EQ(q.FieldByName("ID_HISTORICO_OCORRENCIA").AsInteger(), 6);
    EXPECT_EQ(q.FieldByName("DESCRICAO_OCORRENCIA").AsString(), "Prorrogação");
    EXPECT_EQ(q.FieldByName("CAMPO_MODIFICACAO").AsString(), "V");
    EXPECT_TRUE(q.FieldByName("ID_OCORRENCIA_LOGISTICA").IsNull());
    q.Next();
    EXPECT_EQ(q.FieldByName("ID_HISTORICO_OCORRENCIA").AsInteger(), 5);
    EXPECT_EQ(q.FieldByName("OBSERVACAO_MOSTRAR").AsString(), std::string(250, 'x'));
    EXPECT_EQ(q.FieldByName("ID_OCORRENCIA_LOGISTICA").AsInteger(), 44);
}

TEST_F(OcorrenciaTituloPagarTest, ExcluiRefusesAndKeepsTheRow)
{
    struct Caso {
        const char* nome;
        std::function<void(hostdb::Fixture&)> prepara;
        int id;
        MsgDlgType tipo;
        std::string mensagem;
        // True where the refusal comes after the user has confirmed the deletion. The other cases
        // are refused before any question, so a confirmation appearing there would be unexpected.
        bool confirma = false;
    };
    // The cases also show which check speaks first. Occurrence 6 is older than 5 in each of them,
    // so it would fail the order rule anyway, but the staff, logistics and automatic-rule messages
    // are expected in its place. Only the last case, which prepares nothing, gets as far as the
    // order rule.
    const Caso casos[] = {
        {"no staff right", [](hostdb::Fixture& d) {
             d.Session().Execute("UPDATE TALVO_RH.FUNCIONARIO SET PERMITE_EXCLUIR_OCORRENCIA = 0");
         }, 6, MsgDlgType::Information, "Usuário não possui permissão para excluir a Ocorrência !"},
        {"no staff row", [](hostdb::Fixture& d) { d.Session().Execute("DELETE FROM TALVO_RH.FUNCIONARIO"); }, 6,
         MsgDlgType::Information, "Usuário não possui permissão para excluir a Ocorrência !"},
        {"kind of another user", [](hostdb::Fixture&) {}, 8, MsgDlgType::Error,
         "Operação não permitida! Usuário: \"OPERADOR\", não tem permissão na Ocorrência à pagar.  Por favor, verifique!"},
        {"logistics", [](hostdb::Fixture& d) {
             d.Insert("TALVO_FIN.OCORRENCIA_LOGISTICA", {{"ID_OCORRENCIA_LOGISTICA", 44}, {"ID_HISTORICO_OCORRENCIA", 6}});
         }, 6, MsgDlgType::Information,
         "Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (44). Por favor, efetue a exclusão pela "
         "tela de Ocorrência de Logística."},
        {"automatic due-date rule", [](hostdb::Fixture& d) {
             // Makes row 6 look generated: it has an invoice, origin "A" and an observation that
             // starts with "(CVF)". The row has to exist already, which is why prepara runs after
             // the three inserts.
             d.Session().Execute("UPDATE TALVO_FIN.HISTORICO_OCORRENCIA SET SEQUENCIAL_NOTA_ENTRADA = 1, ORIGEM = 'A',"
                                 " OBSERVACAO = '(CVF) 10 dias' WHERE ID_HISTORICO_OCORRENCIA = 6");
         }, 6, MsgDlgType::Error,
         "Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de Vencimento em dias Fixo. "
         "Por favor verifique.", true},
        {"older title-updating occurrence", [](hostdb::Fixture&) {}, 6, MsgDlgType::Error,
         "Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem ser "
         "excluídas de acordo com a ordem de criação das mesmas, a última criada deverá ser a primeira a ser excluída.", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Historico(5, 9201, 20, "Nova");
        Historico(6, 9201, 10, "Antiga");
        Historico(8, 9201, 5, "Restrita", 32);
        c.prepara(db);
        titulo.Abre(9201);
        if (c.confirma)
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrYes);
        driver.ExpectMessage(c.tipo, c.mensagem);
        Exclui(c.id);
        // All three rows must survive, including the two that were not selected.
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TALVO_FIN.HISTORICO_OCORRENCIA"), 3);
        titulo.reset();
        db.Session().Execute("DELETE FROM TALVO_FIN.HISTORICO_OCORRENCIA");
        db.Session().Execute("DELETE FROM TALVO_FIN.OCORRENCIA_LOGISTICA");
        // A case may have deleted the staff row or withdrawn its right, so the row is rebuilt in
        // full and the next case starts as SetUp left it.
        db.Session().Execute("DELETE FROM TALVO_RH.FUNCIONARIO");
        db.Insert("TALVO_RH.FUNCIONARIO",
                  {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"}, {"PERMITE_EXCLUIR_OCORRENCIA", 1}});
    }
}

TEST_F(OcorrenciaTituloPagarTest, TheNewerGoesFirstAndTheTitleTakesItsStoredValuesWithoutAWrite)
{
    db.Session().Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET DATA_BAIXA = TO_DATE('01/06/2024', 'DD/MM/YYYY') WHERE SEQUENCIAL_TITULO_PAGAR = 9201");
    Historico(5, 9201, 20, "Nova");
    Historico(6, 9201, 10, "Antiga");
    auto& t = titulo.Abre(9201);
    // Written behind the open form, which still holds the old due date. Finding 15 July 2024 in
    // the form's record later proves that the deletion reloaded the title from the database.
    db.Session().Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET DATA_VENCIMENTO = TO_DATE('15/07/2024', 'DD/MM/YYYY') WHERE SEQUENCIAL_TITULO_PAGAR = 9201");
    // Newest first: 5 is dated the 20th and 6 the 10th. In the reverse order the first deletion
    // would be refused, as the last case of the previous test shows.
    for (int id : {5, 6}) {
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrYes);
        Exclui(id);
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TALVO_FIN.HISTORICO_OCORRENCIA"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TALVO.CLAUSULA_IN"), 0);
    auto& registro = t.Lista.Q_TituloPagar;
    EXPECT_EQ(registro.FieldByName("DATA_VENCIMENTO").AsDateTime(), EncodeDate(2024, 7, 15));
    EXPECT_FALSE(registro.UpdatesPending());
    for (const char* nome : {"RG_Origem", "DBEdit20", "DBEdit1", "DBDateEdit3", "DBEdit7", "DBEdit2", "b_Fornecedor"})
        EXPECT_FALSE(dynamic_cast<Control*>(t.FindComponent(nome))->Enabled) << nome;
    EXPECT_FALSE(t.Label32->Visible);
    EXPECT_FALSE(t.TabSheet6->TabVisible) << "the invoices' tab goes with the locked header";
    // An origin that bears invoices shows the tab again at the next opening.
    registro.FieldByName("ORIGEM").SetAsString("M");
    // Visibility of the tab is decided when the form is shown, so the new origin takes effect only
    // after hiding and showing it again.
    t.Hide();
    t.Show();
    EXPECT_TRUE(t.TabSheet6->TabVisible) << "the next opening shows it again";
}

TEST_F(OcorrenciaTituloPagarTest, ADueDateOccurrenceMovesTheTitleWhichIsReloadedWithoutAWriteAndLocked)
{
    TiposDoDialogo();
    db.Session().Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET DATA_BAIXA = TO_DATE('01/06/2024', 'DD/MM/YYYY')");
    auto& t = titulo.Abre(9201);
    // Another change behind the open form. If the form wrote its own copy of the title back
    // instead of reloading it, this text would be lost.
    db.Session().Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET OBSERVACAO = 'Gravada por outro' WHERE SEQUENCIAL_TITULO_PAGAR = 9201");
    Adiciona(t, [](TF_Titulo_Pagar_Detalhe_Ocorrencia& o) {
        EXPECT_FALSE(o.DBDateEdit1->Enabled);
        Escolhe(o, 33);
        // The 0 in the mask's second part keeps the slashes out of the text, so the date is typed
        // and stored as the eight digits 15082024, which then become 15 August 2024 in the title.
        EXPECT_EQ(o.edtComplemento->EditMask, "!99/99/0000;0;");
        EXPECT_TRUE(o.edtComplemento->Enabled);
        o.edtComplemento->set_text("15082024");
        o.DBMemo1->SetText("Pedido do fornecedor");
        o.B_GravaClick(o.B_Grava);
    });
    const auto linha = db.Session().Execute(
        "SELECT ID_HISTORICO_OCORRENCIA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA, DATA_CRIACAO,"
        "       TRUNC(SYSDATE) HOJE FROM TALVO_FIN.HISTORICO_OCORRENCIA").rows;
    ASSERT_EQ(linha.size(), 1u);
    EXPECT_GE(linha[0][0].AsInteger(), 1);
    EXPECT_EQ(linha[0][1].AsString(), "OPERADOR");
    EXPECT_EQ(linha[0][2].AsString(), "15082024");
    EXPECT_EQ(linha[0][3].AsString(), "Pedido do fornecedor");
    // DATA holds the day without a time and equals HOJE, whereas DATA_CRIACAO may carry a time and
    // is only required not to be earlier.
    EXPECT_EQ(linha[0][4].AsDateTime(), linha[0][6].AsDateTime());
    EXPECT_GE(linha[0][5].AsDateTime(), linha[0][6].AsDateTime());
    auto& registro = t.Lista.Q_TituloPagar;
    EXPECT_EQ(registro.FieldByName("DATA_VENCIMENTO").AsDateTime(), EncodeDate(2024, 8, 15));
    EXPECT_EQ(registro.FieldByName("OBSERVACAO").AsString(), "Gravada por outro") << "the stored row, not the form's";
    EXPECT_FALSE(registro.UpdatesPending());
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TALVO.CLAUSULA_IN"), 0);
    EXPECT_EQ(t.Lista.Log_Talvo.substr(0, 12), "Chave: 9201;");
    EXPECT_NE(t.Lista.Log_Talvo.find("; Valor: 1.000,00; Baixa: 01/06/2024; Valor Pago: 0,00; Local de cobrança: 1"),
              std::string::npos)
        << t.Lista.Log_Talvo;
    EXPECT_EQ(t.Q_HistoricoOcorrencia.RecordCount(), 1);
    EXPECT_EQ(t.Q_HistoricoOcorrencia.FieldByName("DESCRICAO_OCORRENCIA").AsString(), "Novo vencimento");
    for (const char* nome : {"RG_Origem", "DBEdit1", "DBDateEdit3", "DBEdit7", "DBEdit2"})
        EXPECT_FALSE(dynamic_cast<Control*>(t.FindComponent(nome))->Enabled) << nome;
}

TEST_F(OcorrenciaTituloPagarTest, TheKindDecidesTheComplement)
{
    TiposDoDialogo();
    struct Caso {
        int id;
        std::string complemento;
        bool aberto;
    };
    // Kind 34 is prefilled with the title's number and stays editable. Kinds 35 and 36 both give a
    // locked ".", although 36 is stored with a complement and 35 without. None of them uses the
    // date mask.
    const Caso casos[] = {{34, "NF-9201", true}, {35, ".", false}, {36, ".", false}};
    auto& t = titulo.Abre(9201);
    const auto vencimento = t.Lista.Q_TituloPagar.FieldByName("DATA_VENCIMENTO").AsDateTime();
    Adiciona(t, [&](TF_Titulo_Pagar_Detalhe_Ocorrencia& o) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.id);
            // Cleared so that the text left by the previous kind cannot pass for the one the next
            // kind sets.
            o.edtComplemento->SetText("");
            Escolhe(o, c.id);
            EXPECT_EQ(o.Titulo.Q_HistoricoOcorrencia.FieldByName("COMPLEMENTO").AsString(), c.complemento);
            EXPECT_EQ(o.edtComplemento->Text(), c.complemento);
            EXPECT_EQ(o.edtComplemento->Enabled, c.aberto);
            EXPECT_TRUE(o.edtComplemento->EditMask.empty());
        }
        Escolhe(o, 34);
        o.edtComplemento->set_text("NF-9201 renegociada");
        o.B_GravaClick(o.B_Grava);
    });
    EXPECT_EQ(db.Session().Execute("SELECT COMPLEMENTO FROM TALVO_FIN.HISTORICO_OCORRENCIA").rows.at(0).at(0).AsString(),
              "NF-9201 renegociada");
    EXPECT_EQ(t.Lista.Q_TituloPagar.FieldByName("DATA_VENCIMENTO").AsDateTime(), vencimento)
        << "a kind that does not update the title leaves its due date";
}

TEST_F(OcorrenciaTituloPagarTest, AKindOfAnotherUserAndAMissingComplementAreRefusedAndTheDialogStays)
{
    TiposDoDialogo();
    auto& t = titulo.Abre(9201);
    const std::string recusa =
        "Operação não permitida! Usuário: \"OPERADOR\", não tem permissão na oocorrencia a pagar: \"Restrita\".  "
        "Por favor, verifique!";
    // The same refusal is queued twice because the right is checked both when the kind is chosen
    // and again on saving. The warning about the complement follows once an allowed kind is
    // chosen.
    driver.ExpectMessage(MsgDlgType::Error, recusa);
    driver.ExpectMessage(MsgDlgType::Error, recusa);
    driver.ExpectMessage(MsgDlgType::Warning, "Por Favor informe o Complemento!");
    Adiciona(t, [&](TF_Titulo_Pagar_Detalhe_Ocorrencia& o) {
        EXPECT_THROW(Escolhe(o, 32), platform::db::EAbort);
        EXPECT_EQ(o.Titulo.Q_HistoricoOcorrencia.FieldByName("DESCRICAO_OCORRENCIA").AsString(), "Restrita");
        // With a complement present, the save can only be refused for the user's right, which
        // keeps this check apart from the missing complement tested next.
        o.Titulo.Q_HistoricoOcorrencia.FieldByName("COMPLEMENTO").SetAsString("x");
        EXPECT_THROW(o.B_GravaClick(o.B_Grava), platform::db::EAbort);
        Escolhe(o, 33);
        EXPECT_THROW(o.B_GravaClick(o.B_Grava), platform::db::EAbort);
        // Three refusals so far and nothing stored, while the dialog is still open and can be
        // completed below.
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TALVO_FIN.HISTORICO_OCORRENCIA"), 0);
        o.edtComplemento->set_text("01092024");
        o.B_GravaClick(o.B_Grava);
    });
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TALVO_FIN.HISTORICO_OCORRENCIA"), 1);
}

TEST_F(OcorrenciaTituloPagarTest, AClickOnTheDescriptionShowsTheObservationOfItsRowAndLeavesTheRowInEdit)
{
    // The grid lists the oldest first, so row 1 is occurrence 6, dated the 10th, and row 2 is this
    // one with its empty observation. The clicks end on row 1, whose text must be the one shown.
    Historico(5, 9201, 20, "");
    Historico(6, 9201, 10, "Fornecedor ligou pedindo prazo");
    auto& t = titulo.Abre(9201);
    t.PageControl1->select_page(t.TabSheet5);
    std::string mostrada;
    driver.OnModal("F_Titulo_Pagar_Ocorrencia",
                   [&](Form& f) {
                       auto& janela = dynamic_cast<TF_Titulo_Pagar_Ocorrencia&>(f);
                       mostrada = janela.mObservacao->Text();
                       EXPECT_TRUE(janela.mObservacao->ReadOnly);
                       janela.B_Sair->Click();
                   });
    t.DBGrid4->select_column(3);
    t.DBGrid4->select_row(1);
    t.DBGrid4->select_column(4);
    t.DBGrid4->select_row(2);
    t.DBGrid4->select_row(1);
    driver.Verify();
    EXPECT_EQ(mostrada, "Fornecedor ligou pedindo prazo");
    EXPECT_EQ(t.Q_HistoricoOcorrencia.State(), platform::db::DatasetState::Edit);
    // The edit left behind is finished by the next add, which still stores its own row.
    TiposDoDialogo();
    // The kinds were stored after the form was opened, and the dialog still finds 35. The final
    // count is the two earlier rows plus this one, so the unfinished edit neither blocks the add
    // nor gets overwritten by it.
    Adiciona(t, [&](TF_Titulo_Pagar_Detalhe_Ocorrencia& o) {
        Escolhe(o, 35);
        o.B_GravaClick(o.B_Grava);
    });
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TALVO_FIN.HISTORICO_OCORRENCIA"), 3);
}
