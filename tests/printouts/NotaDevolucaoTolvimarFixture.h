#pragma once

#include "tests/printouts/NotaDevolucaoFixture.h"

// Return 951 with seven returned notes, printed again on Tolvimar's layout at a form's positions.
class NotaDevolucaoTolvimarTest : public NotaDevolucaoTest {
protected:
    void SetUp() override
    {
        NotaDevolucaoTest::SetUp();
        for (int i = 0; i < 6; ++i) {
            NotaSaida(810 + i, 3, 4110 + i);
            Nota(951, 980 + i, 810 + i);
        }
        db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'I'");
    }

    // The page against its reference, the discount row under the first item, no "XX" and the
    // seventh returned note present or not.
    void ConfereFormulario(const char* Exportacao, const char* Referencia, int PrimeiraLinha, int DescontoColuna,
                           bool SetimaNota)
    {
        Imprime(Exportacao);
        NotaSaidaTest::ConfereReferencia(Referencia, platform::print::DumpPages(P.Paginas()));
        EXPECT_EQ(Texto(0, PrimeiraLinha + 2, DescontoColuna, 8), "DESCONTO");
        EXPECT_EQ(Texto(0, PrimeiraLinha + 2, 133, 10), "     12,50");
        EXPECT_EQ(Pagina(0).find("XX"), std::string::npos);
        EXPECT_EQ(Pagina(0).find("Nro. 4115") != std::string::npos, SetimaNota) << Exportacao;
    }
};
