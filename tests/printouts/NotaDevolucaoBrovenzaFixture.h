/*
 * Prepares a new return, prints it through the given export and checks its pages and the stored
 * numbering in one call. It resets everything that printing changes, so a test can call it for
 * several exports in turn.
 */
#pragma once

#include "tests/printouts/NotaDevolucaoFixture.h"

class NotaDevolucaoBrovenzaTest : public NotaDevolucaoTest {
protected:
    // A new return with its own observation and an IPI on the second product, printed under the
    // company's next number against its reference.
    void ConfereFormulario(const char* Exportacao, const char* Referencia)
    {
        db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET OBSERVACAO = 'Cliente recusou a carga'");
        db->Execute("UPDATE TALVO_FIN.CLIENTE SET RAZAO_SOCIAL = 'Casa de Carnes Boi Gordo Ltda'");
        db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET ALIQUOTA_IPI = 5, VALOR_IPI = 1.5 WHERE SEQUENCIAL_PRODUTO = 2");
        db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'N', NUMERO_NOTA_ENTRADA = NULL");
        // Every counter goes back to 4000, so the number expected on the form is 4001.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 4000");
        Imprime(Exportacao);
        NotaSaidaTest::ConfereReferencia(Referencia, platform::print::DumpPages(P.Paginas()));
        EXPECT_EQ(Texto(0, 3, 130, 4), "4001") << Exportacao;
        EXPECT_EQ(Texto(0, 64, 124, 4), "4001") << Exportacao;
        EXPECT_EQ(Texto(0, 11, 24, 15), "10- Casa de Car") << Exportacao;
        EXPECT_EQ(Texto(0, 36, 33, 23), "Cliente recusou a carga") << Exportacao;
        EXPECT_EQ(Situacoes(), "951I4001/4001,4000,4000") << Exportacao;
    }
};
