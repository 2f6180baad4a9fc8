#include "tests/core/CoreFixture.h"
#include "tests/finance/TituloPagarSupport.h"

#include "finance/U_Titulo_Pagar_Detalhe.h"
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
        db.Insert("TALVO_FIN.OCORRENCIA_PAGAR_USUARIO", {{"ID_OCORRENCIA_PAGAR", 32}, {"USUARIO", "SUPERVISOR"}});
        db.Insert("TALVO_RH.FUNCIONARIO",
                  {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"}, {"PERMITE_EXCLUIR_OCORRENCIA", 1}});
    }
    // Deletes the occurrence through "Exclui", with the dialogs the driver expects.
    void Exclui(int id)
    {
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
    void Historico(int id, int chave, int dia, const std::string& observacao, int tipo = 31)
    {
        db.Insert("TALVO_FIN.HISTORICO_OCORRENCIA", {{"ID_HISTORICO_OCORRENCIA", id},
                                                     {"SEQUENCIAL_TITULO_PAGAR", chave},
                                                     {"ID_OCORRENCIA_PAGAR", tipo},
                                                     {"COMPLEMENTO", "."},
                                                     {"OBSERVACAO", observacao},
                                                     {"DATA_CRIACAO", Variant(EncodeDate(2024, 5, dia))}});
    }

    ScriptedDriver driver;
    titulo_pagar_testing::TituloPagarAberto titulo;
};

}

TEST_F(OcorrenciaTituloPagarTest, TheTabListsTheTitlesOccurrencesOldestFirstWithKindAndLogistics)
{
    Historico(5, 9201, 20, std::string(300, 'x'));
    Historico(6, 9201, 10, "Curta");
    Historico(7, 9202, 15, "De outro título");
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
        bool confirma = false;
    };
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
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TALVO_FIN.HISTORICO_OCORRENCIA"), 3);
        titulo.reset();
        db.Session().Execute("DELETE FROM TALVO_FIN.HISTORICO_OCORRENCIA");
        db.Session().Execute("DELETE FROM TALVO_FIN.OCORRENCIA_LOGISTICA");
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
    db.Session().Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET DATA_VENCIMENTO = TO_DATE('15/07/2024', 'DD/MM/YYYY') WHERE SEQUENCIAL_TITULO_PAGAR = 9201");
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
}
