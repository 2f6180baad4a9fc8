#include "tests/printouts/NotaDevolucaoFixture.h"

namespace {

TEST_F(NotaDevolucaoTest, TolvimarAndFenwaPrintTheirPagesSixOrAllOfSevenNotes)
{
    struct Case {
        const char* exportacao;
        const char* referencia;
        int primeira_linha, desconto_coluna;
        bool setima_nota;
    };
    for (int i = 0; i < 6; ++i) {
        NotaSaida(810 + i, 3, 4110 + i);
        Nota(951, 980 + i, 810 + i);
    }
    db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'I'");
    const Case cases[] = {{"ex_impressao_nota_devolucao_tolvimar", "devolucao_tolvimar.txt", 29, 22, false},
                          {"ex_ImpressaoNotaDevolucaoFenwa", "devolucao_fenwa.txt", 26, 20, true}};
    for (const auto& c : cases) {
        Imprime(c.exportacao);
        NotaSaidaTest::ConfereReferencia(c.referencia, platform::print::DumpPages(P.Paginas()));
        EXPECT_EQ(Texto(0, c.primeira_linha + 2, c.desconto_coluna, 8), "DESCONTO");
        EXPECT_EQ(Texto(0, c.primeira_linha + 2, 133, 10), "     12,50");
        EXPECT_EQ(Pagina(0).find("XX"), std::string::npos);
        EXPECT_EQ(Pagina(0).find("Nro. 4115") != std::string::npos, c.setima_nota) << c.exportacao;
    }
}

}
