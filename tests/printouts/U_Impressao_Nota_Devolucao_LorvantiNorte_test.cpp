#include "tests/printouts/NotaDevolucaoFixture.h"

#include "printouts/U_Impressao_Nota_Devolucao_LorvantiNorte.h"

namespace {

using platform::ui::MsgDlgType;

class NotaDevolucaoLorvantiNorteTest : public NotaDevolucaoTest {
protected:
    void SetUp() override
    {
        NotaDevolucaoTest::SetUp();
        dono.Contexto.print_dialog_confirmed = true;
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = 1");
        db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET OBSERVACAO = 'Cliente recusou a carga'");
        db.Insert("TALVO_MAT.TRIBUTACAO_ENTRADA",
                  {{"SEQUENCIAL_NOTA_ENTRADA", 901}, {"CODIGO_TIPO_IMPOSTO", 1}, {"CODIGO_TIPO_TRIBUTACAO", 3},
                   {"CODIGO_NATUREZA_OPERACAO", 1202}, {"BASE_CALCULO", 1234.5}, {"ALIQUOTA", 12},
                   {"IMPOSTO_CREDITADO", 148.14}, {"OBSERVACOES", "Credito de devolucao de venda"}});
    }
};

TEST_F(NotaDevolucaoLorvantiNorteTest, TheFormsPrintTheirPages)
{
    struct Case {
        const char* exportacao;
        const char* referencia;
        bool preview;
    };
    // Quessa switches the preview on itself; Lorvanti Norte keeps the caller's.
    const Case cases[] = {{"ex_impressao_nota_devolucao_lorvantinorte", "devolucao_lorvanti_norte.txt", true},
                          {"ex_impressao_nota_devolucao_quessa", "devolucao_quessa.txt", false}};
    for (const auto& c : cases) {
        P.OpcoesPreview.Preview = c.preview;
        db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'N', NUMERO_NOTA_ENTRADA = NULL");
        Imprime(c.exportacao);
        NotaSaidaTest::ConfereReferencia(c.referencia, platform::print::DumpPages(P.Paginas()));
        EXPECT_TRUE(P.OpcoesPreview.Preview) << c.exportacao;
        EXPECT_EQ(Situacoes(), "951I4521/4521,4000,4000") << c.exportacao;
    }
    // Quessa: the plain number, the products alone, the taxation under its heading.
    EXPECT_EQ(Texto(0, 7, 144, 5), "4521 ");
    EXPECT_EQ(Texto(0, 28, 18, 11), "Contrafile ");
    EXPECT_EQ(Texto(0, 29, 18, 7), "Picanha");
    EXPECT_EQ(Pagina(0).find("DESCONTO"), std::string::npos);
    EXPECT_EQ(Texto(0, 41, 9, 23), "Cliente recusou a carga");
    EXPECT_EQ(Texto(0, 57, 10, 8), "Nat. Op.");
    EXPECT_EQ(Texto(0, 58, 10, 7), "   1202");
    EXPECT_EQ(Texto(0, 58, 19, 12), "    1.234,50");
    EXPECT_EQ(Texto(0, 58, 32, 22), "Credito de devolucao  ");
    EXPECT_EQ(Texto(0, 58, 74, 5), "12,00");
    EXPECT_EQ(Texto(0, 68, 107, 4), "4521");
}

TEST_F(NotaDevolucaoLorvantiNorteTest, ANewReturnTakesTheNextFormNumberAReprintItsStoredOne)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = 0");
    Imprime("ex_impressao_nota_devolucao_lorvantinorte");
    EXPECT_EQ(Texto(0, 2, 145, 4), "4001");
    EXPECT_EQ(Situacoes(), "951I4001/4001,4000,4000");

    // Printed again: the stored number, nothing drawn or written.
    Imprime("ex_impressao_nota_devolucao_lorvantinorte");
    EXPECT_EQ(Texto(0, 2, 145, 4), "4001");
    EXPECT_EQ(Texto(0, 61, 142, 4), "4001");
    EXPECT_EQ(Situacoes(), "951I4001/4001,4000,4000");
}

TEST_F(NotaDevolucaoLorvantiNorteTest, ACompanyWithoutASequenceStopsRolledBack)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = 0");
    db->Execute("DELETE FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 3");
    EXPECT_THROW(Imprime("ex_impressao_nota_devolucao_quessa"), std::exception);
    EXPECT_FALSE(P.Aberto());
    EXPECT_TRUE(P.Paginas().empty() || Pagina(0).find("1001") == std::string::npos);
    EXPECT_EQ(Situacoes(), "951N/4000,4000");
}

TEST_F(NotaDevolucaoLorvantiNorteTest, RowsPastTheObservationLineStopAtTheLimit)
{
    struct Case {
        const char* exportacao;
        int produtos;
        bool cabe;
    };
    // Two rows of the fixture; Lorvanti Norte takes 14 above its observation, Quessa 13.
    const Case cases[] = {{"ex_impressao_nota_devolucao_lorvantinorte", 12, true},
                          {"ex_impressao_nota_devolucao_lorvantinorte", 13, false},
                          {"ex_impressao_nota_devolucao_quessa", 11, true},
                          {"ex_impressao_nota_devolucao_quessa", 12, false}};
    for (const auto& c : cases) {
        db->Execute("DELETE FROM TALVO_VEN.DEVOLUCAO_CLIENTE_ITEM WHERE ID_DEVOLUCAO_CLIENTE_ITEM > 972");
        for (int i = 0; i < c.produtos; ++i) Item(961, 2, 1, 1, 1);
        db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'N', NUMERO_NOTA_ENTRADA = NULL");
        if (!c.cabe)
            driver.ExpectMessage(MsgDlgType::Information, U_ImpressaoNotaDevolucao::kItensDemais);
        Imprime(c.exportacao);
        driver.Verify();
        EXPECT_EQ(Situacoes(), c.cabe ? "951I4521/4521,4000,4000" : "951N/4521,4000,4000") << c.exportacao << c.produtos;
        EXPECT_EQ(!P.Paginas().empty() && Pagina(0).find("Contrafile") != std::string::npos, c.cabe)
            << c.exportacao << c.produtos;
    }
}

TEST_F(NotaDevolucaoLorvantiNorteTest, TheObservationTakesOneOrTwoLines)
{
    struct Case {
        std::size_t tamanho;
        std::size_t primeira, segunda;
    };
    const Case cases[] = {{120, 120, 0}, {150, 150, 0}, {500, 150, 300}};
    for (const auto& c : cases) {
        db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'I', OBSERVACAO = '" + std::string(c.tamanho, 'o') + "'");
        Imprime("ex_impressao_nota_devolucao_lorvantinorte");
        EXPECT_EQ(Texto(0, 36, 11, 151), std::string(c.primeira, 'o') + std::string(151 - c.primeira, ' ')) << c.tamanho;
        EXPECT_EQ(Texto(0, 37, 11, 1), c.segunda ? "o" : " ") << c.tamanho;
        EXPECT_EQ(Texto(0, 37, 11 + 299, 1), c.segunda ? "o" : " ") << c.tamanho;
    }
}

}
