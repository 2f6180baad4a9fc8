#include "tests/core/CoreFixture.h"
#include "tests/finance/TituloPagarSupport.h"

#include "finance/U_Titulo_Pagar_Detalhe.h"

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
                                                 {"CAMPO_MODIFICACAO", "V"}});
    }
    void TearDown() override
    {
        titulo.reset();
        CoreTest::TearDown();
    }
    void Historico(int id, int chave, int dia, const std::string& observacao)
    {
        db.Insert("TALVO_FIN.HISTORICO_OCORRENCIA", {{"ID_HISTORICO_OCORRENCIA", id},
                                                     {"SEQUENCIAL_TITULO_PAGAR", chave},
                                                     {"ID_OCORRENCIA_PAGAR", 31},
                                                     {"COMPLEMENTO", "."},
                                                     {"OBSERVACAO", observacao},
                                                     {"DATA_CRIACAO", Variant(EncodeDate(2024, 5, dia))}});
    }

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
