#include "tests/printouts/NotaDevolucaoLorvantiNorteFixture.h"

namespace {

TEST_F(NotaDevolucaoLorvantiNorteTest, LorvantiNortePrintsItsPageKeepingTheCallersPreview)
{
    ConfereFormulario("ex_impressao_nota_devolucao_lorvantinorte", "devolucao_lorvanti_norte.txt", true);
}

TEST_F(NotaDevolucaoLorvantiNorteTest, ANewReturnTakesTheNextFormNumberAReprintItsStoredOne)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = 0");
    Imprime("ex_impressao_nota_devolucao_lorvantinorte");
    EXPECT_EQ(Texto(0, 2, 145, 4), "4001");
    EXPECT_EQ(Situacoes(), "951I4001/4001,4000,4000");

    // Printed again: the stored number, nothing drawn; marked again under it.
    Imprime("ex_impressao_nota_devolucao_lorvantinorte");
    EXPECT_EQ(Texto(0, 2, 145, 4), "4001");
    EXPECT_EQ(Texto(0, 61, 142, 4), "4001");
    EXPECT_EQ(Situacoes(), "951I4001/4001,4000,4000");

    // A new return whose entry invoice is printed: the entry invoice's number, nothing drawn.
    db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'N', NUMERO_NOTA_ENTRADA = NULL");
    db->Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET SITUACAO = 'I'");
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 4000");
    Imprime("ex_impressao_nota_devolucao_lorvantinorte");
    EXPECT_EQ(Texto(0, 2, 145, 4), "4521");
    EXPECT_EQ(Situacoes(), "951N/4000,4000,4000");
}

TEST_F(NotaDevolucaoLorvantiNorteTest, AFifteenthRowPrintsOnTheObservationLine)
{
    ConfereTodasAsLinhas("ex_impressao_nota_devolucao_lorvantinorte", 15, 36, 91);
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


// These layouts mark a return by its entry invoice's situation, not by the return's own alone:
// an entry invoice printed (or, but for Quessa, cancelled) leaves the return unmarked; a return
// printed before is marked again while its entry invoice is neither, but for Brovenza.
TEST_F(NotaDevolucaoLorvantiNorteTest, TheEntryInvoicesSituationDecidesTheMarking)
{
    struct Estado {
        const char* entrada;
        const char* devolucao;
    };
    const Estado estados[] = {{"I", "N"}, {"C", "N"}, {"N", "I"}};
    struct Case {
        const char* exportacao;
        const char* marcas;  // '+' where the return of each state is marked
    };
    const Case cases[] = {{"ex_impressao_nota_devolucao_pralinde", "--+"},  {"ex_impressao_nota_devolucao_dravel", "--+"},
                          {"ex_impressao_nota_devolucao_dravelkt", "--+"},  {"ex_impressao_nota_devolucao_lorvantinorte", "--+"},
                          {"ex_impressao_nota_devolucao_quessa", "-++"},    {"ex_impressao_nota_devolucao_brisamar", "--+"},
                          {"ex_impressao_nota_devolucao_ostrabel", "--+"},  {"ex_impressao_nota_devolucao_brovenza", "---"}};
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < std::size(estados); ++i) {
            const Estado& e = estados[i];
            db->Execute(std::string("UPDATE TALVO_MAT.NOTA_ENTRADA SET SITUACAO = '") + e.entrada + "'");
            db->Execute(std::string("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET NUMERO_NOTA_ENTRADA = NULL, SITUACAO = '") +
                        e.devolucao + "'");
            db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 4000");
            Imprime(c.exportacao);
            EXPECT_EQ(Situacoes(), c.marcas[i] == '+' ? std::string("951I4521/4521,4000,4000")
                                                      : std::string("951") + e.devolucao + "/4000,4000,4000")
                << c.exportacao << " " << e.entrada << e.devolucao;
        }
    }
}

}
