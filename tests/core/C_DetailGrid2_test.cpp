/*
 * Runs the record windows built on TF_DetailGrid2 and TF_DetailGrid5 through the same tests of
 * saving, leaving, viewing, inserting and deleting. The caller owns the query and passes it to
 * AlteraRegistro, NovoRegistro, ConsultaRegistro or ExcluiRegistro; the window edits it through
 * the fixture's data source. Posted changes wait in the query's cache until a save applies them,
 * so the tests look at three places: the query's state, its pending updates and the table itself.
 * Code given to ScriptedDriver::OnModal runs while the window is shown, inside the call that
 * opened it, so it has to be registered before that call.
 */
#include "CoreFixture.h"

#include "core/C_DetailGrid2.h"
#include "core/C_DetailGrid5.h"
#include "core/U_TALVO.h"
#include "platform/db/DataSource.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ScriptedDriver.h"

#include <stdexcept>

using namespace platform::ui;
using platform::db::DatasetState;
using platform::db::Query;

namespace {

// A record window over the caller's names query: one data-aware edit, a grid and a
// button the descendant keeps disabled.
template <class Base> class TF_Registro_Teste : public Base {
public:
    explicit TF_Registro_Teste(Component* AOwner) : Base(AOwner, "F_Registro_Teste")
    {
        E_Nome = new DBEdit(this, "E_Nome", this);
        E_Nome->TabStop = true;
        E_Nome->OnExit = [this](Component*) {
            // Counted before the throw, so an exit that fails is counted too.
            ++saidas;
            if (falhaSaida)
                throw std::runtime_error("nome inválido");
        };
        Grade = new DBGrid(this, "Grade", this);
        B_Extra = new SpeedButton(this, "B_Extra", this->ToolBar1);
        // Disabled from the start, so a test can tell states being given back from everything
        // simply being enabled.
        B_Extra->Enabled = false;
        this->FirstTabField = E_Nome;
    }
    void Liga(platform::db::DataSource& fonte)
    {
        E_Nome->SetDataSource(&fonte);
        E_Nome->SetDataField("NOME");
        Grade->SetDataSource(&fonte);
    }
    DBEdit* E_Nome;
    DBGrid* Grade;
    SpeedButton* B_Extra;
    int saidas = 0;
    bool falhaSaida = false;
};

// Fixture shared by both bases: a two-row table, a cached query over it with its update
// statements, and a window linked to that query. Inside typed tests its members need this->,
// because the base class depends on the type parameter.
template <class Base> class DetailGridTest : public CoreTest {
protected:
    using Janela = TF_Registro_Teste<Base>;

    void SetUp() override
    {
        CoreTest::SetUp();
        // The UNIQUE name is the tests' way to make a save fail: calling row 1 BIA collides with
        // row 2.
        db->Execute("CREATE TABLE TALVO.TESTE_NOME (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(30) NOT NULL UNIQUE)");
        db.Insert("TALVO.TESTE_NOME", {{"ID", 1}, {"NOME", "ANA"}});
        db.Insert("TALVO.TESTE_NOME", {{"ID", 2}, {"NOME", "BIA"}});
        atualiza.ModifySQL.Add("UPDATE TALVO.TESTE_NOME SET NOME = :NOME WHERE ID = :OLD_ID");
        atualiza.InsertSQL.Add("INSERT INTO TALVO.TESTE_NOME (ID, NOME) VALUES (:ID, :NOME)");
        atualiza.DeleteSQL.Add("DELETE FROM TALVO.TESTE_NOME WHERE ID = :OLD_ID");
        Q_Nome.SQL().Add("SELECT ID, NOME FROM TALVO.TESTE_NOME ORDER BY ID");
        // With cached updates a Post changes just the memory of the query, and the table keeps its
        // old value until the updates are applied.
        Q_Nome.SetCachedUpdates(true);
        Q_Nome.UpdateObject = &atualiza;
        Q_Nome.Open();
        janela.reset(Create<Janela>(nullptr));
        janela->Liga(fonte);
    }
    void TearDown() override
    {
        // The window goes first, because its edit and grid are linked to fonte and Q_Nome, which
        // are members of the fixture.
        janela.reset();
        Q_Nome.Close();
        CoreTest::TearDown();
    }

    // Reads the name through a query of its own, so it shows what the table holds and not what
    // waits in Q_Nome's cache. A missing row gives "<nenhum>".
    std::string NomeGravado(int id)
    {
        auto q = U_TALVO::AbreConsulta("SELECT NOME FROM TALVO.TESTE_NOME WHERE ID = " + std::to_string(id));
        return q->IsEmpty() ? std::string("<nenhum>") : q->FieldByName("NOME").AsString();
    }
    // A 1 in a NO_ column takes that right away from OPERADOR. It must be stored before the window
    // is opened for the change to count there.
    void SemDireito(const char* coluna)
    {
        db->Execute(std::string("INSERT INTO TALVO.USUARIO_DIREITO (USERNAME, ") + coluna + ") VALUES ('OPERADOR', 1)");
    }
    static const char* PerguntaGravar() { return "Dados alterados. Deseja gravar o registro?"; }

    platform::db::UpdateSQL atualiza;
    Query Q_Nome{"Q_Nome", "Data_Base"};
    platform::db::DataSource fonte{&Q_Nome};
    Owned<Janela> janela;
};

using Bases = ::testing::Types<TF_DetailGrid2, TF_DetailGrid5>;
TYPED_TEST_SUITE(DetailGridTest, Bases);

}

TYPED_TEST(DetailGridTest, FailedApplyKeepsTheEditAndASecondSaveSucceeds)
{
    ScriptedDriver driver;
    driver.OnModal("F_Registro_Teste", [this](Form&) {
        auto& j = *this->janela;
        // Row 2 already has this name, so the database refuses the update. The transaction must be
        // over afterwards, while the row stays in Edit with the user's work.
        j.E_Nome->set_text("BIA");
        EXPECT_THROW(j.Grava(), platform::db::OracleError);
        EXPECT_EQ(this->Q_Nome.State(), DatasetState::Edit);
        EXPECT_FALSE(this->Database1().InTransaction());
        EXPECT_EQ(this->NomeGravado(1), "ANA");
        // No new Edit call is needed: the row never left that state, and the second save takes the
        // corrected name.
        j.E_Nome->set_text("CAROL");
        j.B_Grava->click();
    });
    this->janela->AlteraRegistro(this->Q_Nome);
    EXPECT_EQ(this->NomeGravado(1), "CAROL");
    EXPECT_EQ(this->Q_Nome.State(), DatasetState::Browse);
    EXPECT_FALSE(this->Q_Nome.UpdatesPending());
    driver.Verify();
}

TYPED_TEST(DetailGridTest, CallersTransactionIsCommittedBySaveAndRolledBackByAFailedSave)
{
    auto& j = *this->janela;
    // The window is not shown in this test, so the query that AlteraRegistro would have received
    // is set by hand before Grava.
    j.MainTable = &this->Q_Nome;
    this->Database1().StartTransaction();
    this->Q_Nome.Edit();
    this->Q_Nome.FieldByName("NOME").SetAsString("BIA");
    EXPECT_THROW(j.Grava(), platform::db::OracleError);
    EXPECT_FALSE(this->Database1().InTransaction());

    // The failed save ended the caller's first transaction, so a new one is started. The field can
    // be set at once because the row is still being edited.
    this->Database1().StartTransaction();
    this->Q_Nome.FieldByName("NOME").SetAsString("DORA");
    j.Grava();
    EXPECT_FALSE(this->Database1().InTransaction());
    EXPECT_EQ(this->NomeGravado(1), "DORA");
}

TYPED_TEST(DetailGridTest, NoAtTheSavePromptDiscardsEveryCachedUpdate)
{
    this->Q_Nome.Last();
    // This change to row 2 is made and posted before the window opens, so the cache holds an
    // update that the window did not make.
    this->Q_Nome.Edit();
    this->Q_Nome.FieldByName("NOME").SetAsString("BEATRIZ");
    this->Q_Nome.Post();
    this->Q_Nome.First();

    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, this->PerguntaGravar(), mrCancel);
    driver.ExpectMessage(MsgDlgType::Confirmation, this->PerguntaGravar(), mrNo);
    driver.OnModal("F_Registro_Teste", [this](Form&) {
        this->janela->E_Nome->set_text("ANITA");
        this->janela->B_Sair->click();
    });
    // Cancel at the first prompt keeps the window open, so this second script gets its turn in the
    // same showing. The answer No then closes it.
    driver.OnModal("F_Registro_Teste", [this](Form&) {
        EXPECT_TRUE(this->janela->Visible);
        this->janela->Sair1->click();
    });
    this->janela->AlteraRegistro(this->Q_Nome);
    // No drops the whole cache, not just the row on screen: ANITA goes back to ANA, and the
    // earlier BEATRIZ goes back to BIA.
    EXPECT_FALSE(this->Q_Nome.UpdatesPending());
    EXPECT_EQ(this->Q_Nome.FieldByName("NOME").AsString(), "ANA");
    this->Q_Nome.Last();
    EXPECT_EQ(this->Q_Nome.FieldByName("NOME").AsString(), "BIA");
    EXPECT_EQ(this->NomeGravado(2), "BIA");
    driver.Verify();
}

TYPED_TEST(DetailGridTest, CtrlSRunsTheFocusedEditsExitOnceAndSavesTheTypedValue)
{
    ScriptedDriver driver;
    driver.OnModal("F_Registro_Teste", [this](Form&) {
        auto& j = *this->janela;
        EXPECT_TRUE(j.E_Nome->Focused());
        j.E_Nome->set_text("ELISA");
        // Ctrl+S has to run the edit's exit before saving. When that exit throws, the save is
        // given up, the focus stays and the table still says ANA.
        j.falhaSaida = true;
        j.E_Nome->key_down('S', ssCtrl);
        EXPECT_EQ(j.saidas, 1);
        EXPECT_TRUE(j.E_Nome->Focused());
        EXPECT_EQ(this->NomeGravado(1), "ANA");
        j.falhaSaida = false;
        j.E_Nome->key_down('S', ssCtrl);
    });
    driver.OnModal("TF_Erro", [](Form& erro) { erro.Close(); });
    this->janela->AlteraRegistro(this->Q_Nome);
    // One failed exit and one good one make two. Closing the window after the save adds no third.
    EXPECT_EQ(this->janela->saidas, 2);
    EXPECT_EQ(this->NomeGravado(1), "ELISA");
}

TYPED_TEST(DetailGridTest, ReadOnlyViewDisablesAllButLeavingAndANewRowGivesBackTheFormerStates)
{
    this->SemDireito("NO_UPDATE");
    auto& j = *this->janela;
    ScriptedDriver driver;
    int vistas = 0;
    auto somenteLeitura = [&](Form&) {
        ++vistas;
        for (SpeedButton* b : {j.B_Novo, j.B_Grava, j.B_Extra})
            EXPECT_FALSE(b->Enabled) << b->Name();
        for (MenuItem* m : {j.Novo1, j.Grava1, j.Adiciona1, j.Modifica1, j.Exclui1})
            EXPECT_FALSE(m->Enabled) << m->Name();
        EXPECT_TRUE(j.B_Sair->Enabled);
        EXPECT_TRUE(j.Sair1->Enabled);
        EXPECT_TRUE(j.Grade->ReadOnly);
        // Written from code, past the read-only controls. Leaving must still drop it, and no save
        // prompt is scripted for that.
        this->Q_Nome.FieldByName("NOME").SetAsString("MUDOU");
        j.B_Sair->click();
    };
    driver.OnModal("F_Registro_Teste", somenteLeitura);
    // Two views in a row: if the second one noted the already disabled controls as their former
    // states, the new row below would get them back disabled.
    driver.OnModal("F_Registro_Teste", somenteLeitura);
    j.AlteraRegistro(this->Q_Nome);
    j.AlteraRegistro(this->Q_Nome);
    EXPECT_EQ(vistas, 2);
    EXPECT_EQ(this->NomeGravado(1), "ANA");
    EXPECT_EQ(this->Q_Nome.State(), DatasetState::Browse);

    this->db->Execute("DELETE FROM TALVO.USUARIO_DIREITO");
    driver.OnModal("F_Registro_Teste", [&](Form&) {
        for (SpeedButton* b : {j.B_Novo, j.B_Grava})
            EXPECT_TRUE(b->Enabled) << b->Name();
        // It was disabled before the first view, so getting its former state back means staying
        // disabled, unlike B_Novo and B_Grava.
        EXPECT_FALSE(j.B_Extra->Enabled);
        EXPECT_TRUE(j.Novo1->Enabled);
        EXPECT_FALSE(j.Grade->ReadOnly);
        EXPECT_EQ(this->Q_Nome.State(), DatasetState::Insert);
        j.B_Sair->click();
    });
    j.NovoRegistro(this->Q_Nome);
    // The list of kept states must be empty once they have been given back.
    EXPECT_EQ(j.SavedObjectsCount(), 0);
    EXPECT_EQ(this->Q_Nome.RecordCount(), 2);
    driver.Verify();
}

// The insert right is the list's to apply (its new button); the window reads it and opens the new row.
TYPED_TEST(DetailGridTest, NewRowOpensAlsoWithoutTheInsertRight)
{
    this->SemDireito("NO_INSERT");
    auto& j = *this->janela;
    ScriptedDriver driver;
    bool mostrada = false;
    driver.OnModal("F_Registro_Teste", [&](Form&) {
        mostrada = true;
        EXPECT_TRUE(j.NO_Insert);
        EXPECT_EQ(this->Q_Nome.State(), DatasetState::Insert);
        // Nothing was typed, so leaving drops the new row without a prompt and the query returns
        // to Browse.
        j.B_Sair->click();
    });
    j.NovoRegistro(this->Q_Nome);
    EXPECT_TRUE(mostrada);
    EXPECT_EQ(this->Q_Nome.State(), DatasetState::Browse);
    driver.Verify();
}

TYPED_TEST(DetailGridTest, ConsultationDisablesSavingWhileShown)
{
    auto& j = *this->janela;
    // Disabled beforehand to see what the consultation leaves behind. TF_DetailGrid2 ends with
    // Novo1 enabled all the same, while TF_DetailGrid5 ends with both Novo1 and B_Novo disabled.
    j.Novo1->Enabled = false;
    ScriptedDriver driver;
    driver.OnModal("F_Registro_Teste", [&](Form&) {
        EXPECT_FALSE(j.B_Grava->Enabled);
        EXPECT_FALSE(j.B_Novo->Enabled);
        EXPECT_EQ(this->Q_Nome.State(), DatasetState::Browse);
        j.B_Sair->click();
    });
    j.ConsultaRegistro(this->Q_Nome);
    const bool base5 = std::is_same_v<TypeParam, TF_DetailGrid5>;
    EXPECT_TRUE(j.B_Grava->Enabled);
    EXPECT_TRUE(j.Grava1->Enabled);
    EXPECT_EQ(j.B_Novo->Enabled, !base5);
    EXPECT_EQ(j.Novo1->Enabled, !base5);
}

TYPED_TEST(DetailGridTest, FailedDeleteDiscardsEveryCachedUpdate)
{
    auto& j = *this->janela;
    this->Q_Nome.Edit();
    this->Q_Nome.FieldByName("NOME").SetAsString("ANINHA");
    // Leaves an update to row 1 in the cache before the deletion starts, so the failure has more
    // than its own change to discard.
    this->Q_Nome.Post();
    // The argument is true for a deletion. Throwing here makes the deletion fail while it is being
    // saved.
    j.OnCommit = [](bool exclusao) {
        if (exclusao)
            throw std::runtime_error("dependentes");
    };
    ScriptedDriver driver;
    // The two bases differ in signature: TF_DetailGrid2 asks the question itself, while
    // TF_DetailGrid5 is told whether to ask and otherwise takes the answer from retorno.
    if constexpr (std::is_same_v<TypeParam, TF_DetailGrid2>) {
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrYes);
        EXPECT_THROW(j.ExcluiRegistro(this->Q_Nome), std::runtime_error);
    } else {
        int retorno = mrYes;
        EXPECT_THROW(j.ExcluiRegistro(this->Q_Nome, false, retorno), std::runtime_error);
    }
    EXPECT_FALSE(this->Q_Nome.UpdatesPending());
    EXPECT_EQ(this->Q_Nome.RecordCount(), 2);
    // The current row after the failure is not assumed, so row 1 is looked up before its name is
    // read.
    ASSERT_TRUE(this->Q_Nome.Locate("ID", 1));
    EXPECT_EQ(this->Q_Nome.FieldByName("NOME").AsString(), "ANA");
    EXPECT_EQ(this->NomeGravado(1), "ANA");
    driver.Verify();
}

using DetailGrid5Test = DetailGridTest<TF_DetailGrid5>;

TEST_F(DetailGrid5Test, DeleteAsksOnlyWhenToldAndDeletesOnlyOnYes)
{
    // retorno is the answer given by the caller, which counts when pergunta is false. When
    // pergunta is true, resposta from the dialog replaces it, whatever the caller passed.
    struct Case {
        bool pergunta;
        int retorno;
        int resposta;
        bool exclui;
    };
    // The cases share one query and run in this order: the row count goes 2, 2, 1, 1, 0. The
    // second case deletes row 1 and the fourth deletes row 2.
    const Case cases[] = {{false, mrNo, 0, false}, {false, mrYes, 0, true}, {true, mrYes, mrNo, false},
                          {true, mrNo, mrYes, true}};
    for (const auto& c : cases) {
        ScriptedDriver driver;
        if (c.pergunta)
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", c.resposta);
        const int antes = Q_Nome.RecordCount();
        int retorno = c.retorno;
        janela->ExcluiRegistro(Q_Nome, c.pergunta, retorno);
        EXPECT_EQ(Q_Nome.RecordCount(), c.exclui ? antes - 1 : antes) << c.pergunta << c.retorno;
        driver.Verify();
    }
    EXPECT_EQ(NomeGravado(1), "<nenhum>");
    EXPECT_EQ(NomeGravado(2), "<nenhum>");
}
