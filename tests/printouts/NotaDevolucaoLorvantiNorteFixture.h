#pragma once

#include "tests/printouts/NotaDevolucaoFixture.h"

#include "printouts/U_Impressao_Nota_Devolucao_LorvantiNorte.h"

#include <string>

// The print dialog confirmed, the forms controlled, the return's own observation and the entry
// invoice's ICMS taxation line.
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

    // A new return printed with the caller's preview `Preview`, against its reference: the
    // preview ends on and the return is marked under its entry invoice's number.
    void ConfereFormulario(const char* Exportacao, const char* Referencia, bool Preview)
    {
        P.OpcoesPreview.Preview = Preview;
        db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'N', NUMERO_NOTA_ENTRADA = NULL");
        Imprime(Exportacao);
        NotaSaidaTest::ConfereReferencia(Referencia, platform::print::DumpPages(P.Paginas()));
        EXPECT_TRUE(P.OpcoesPreview.Preview) << Exportacao;
        EXPECT_EQ(Situacoes(), "951I4521/4521,4000,4000") << Exportacao;
    }

    // `Produtos` rows of product 2: with no item limit every one prints, the last on `UltimaLinha`
    // (its unit at `ColunaUnidade`), and the return is marked.
    void ConfereTodasAsLinhas(const char* Exportacao, int Produtos, int UltimaLinha, int ColunaUnidade)
    {
        SoItens(Produtos);
        db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'N', NUMERO_NOTA_ENTRADA = NULL");
        Imprime(Exportacao);
        ASSERT_EQ(P.Paginas().size(), 1u) << Exportacao;
        EXPECT_EQ(Texto(0, UltimaLinha, ColunaUnidade, 2), "CX") << Exportacao;
        EXPECT_EQ(Texto(0, UltimaLinha + 1, ColunaUnidade, 2), "  ") << Exportacao;
        EXPECT_EQ(Situacoes(), "951I4521/4521,4000,4000") << Exportacao;
    }
};
