#pragma once

#include "tests/printouts/NotaDevolucaoFixture.h"

#include <string>

// The Mircosta group's returns: its plants' companies 4 (Pirenda) and 5 (Calvani) beside company 3.
class NotaDevolucaoMircostaTest : public NotaDevolucaoTest {
protected:
    // The return of key 0 printed again with the caller's current return `Atual` (952 of company 4
    // among them), its pages against the reference.
    void ConfereFormulario(const char* Exportacao, int Atual, const char* Referencia)
    {
        NotaSaida(802, 4, 4200);
        Devolucao(952, 902, 4522, "I");
        Nota(952, 962, 802);
        db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'I'");
        dono.Contexto.current_return_id = Atual;
        Imprime(Exportacao);
        NotaSaidaTest::ConfereReferencia(Referencia, platform::print::DumpPages(P.Paginas()));
    }

    // A new return of key 0 on an 88-line paged form against its reference, marked under its entry
    // invoice's number.
    void ConferePaginado(const char* Exportacao, const char* Referencia)
    {
        dono.Contexto.current_return_id = 951;
        db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'N', NUMERO_NOTA_ENTRADA = NULL");
        Imprime(Exportacao);
        NotaSaidaTest::ConfereReferencia(Referencia, platform::print::DumpPages(P.Paginas()));
        EXPECT_EQ(P.TamanhoQteLinhas, 88);
        EXPECT_EQ(P.TamanhoQteColunas, 165);
        EXPECT_EQ(Situacoes(), "951I4521/4521,4000,4000") << Exportacao;
    }

    // Cancelled returns 943, 944 and 945 of companies 3, 4 and 5.
    void DevolucoesDasEmpresas()
    {
        NotaSaida(805, 5, 4500);
        NotaSaida(804, 4, 4400);
        NotaSaida(803, 3, 4300);
        for (int empresa : {3, 4, 5}) {
            Devolucao(940 + empresa, 930 + empresa, 4600 + empresa, "C");
            Nota(940 + empresa, 920 + empresa, 800 + empresa);
        }
    }

    // Prints with the return of `Empresa` current (none for 0) and gives the page's line count.
    int LinhasComEmpresa(const char* Exportacao, int Empresa)
    {
        dono.Contexto.current_return_id = Empresa ? 940 + Empresa : 999;
        Imprime(Exportacao);
        EXPECT_EQ(P.Paginas().size(), 1u) << Exportacao << " " << Empresa;
        return P.TamanhoQteLinhas;
    }

    // The company lookup's column gone from the outgoing invoices; the forms do not read it.
    void SemEmpresaNaNotaSaida()
    {
        db->Execute("CREATE TABLE TALVO_MAT.NOTA_SAIDA_ANTIGA AS SELECT SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_CLIENTE,"
                    " SEQUENCIAL_CATEGORIA_PEDIDO, DATA_EMISSAO FROM TALVO_MAT.NOTA_SAIDA");
        db->Execute("DROP TABLE TALVO_MAT.NOTA_SAIDA");
        db->Execute("CREATE TABLE TALVO_MAT.NOTA_SAIDA AS SELECT * FROM TALVO_MAT.NOTA_SAIDA_ANTIGA");
        dono.Contexto.current_return_id = 951;
    }

    // The return's rows become `Produtos` products of 1,00 each, with no discount.
    void SoProdutos(int Produtos)
    {
        db->Execute("DELETE FROM TALVO_MAT.NOTA_SAIDA_DESCONTO");
        SoItens(Produtos);
    }
};
