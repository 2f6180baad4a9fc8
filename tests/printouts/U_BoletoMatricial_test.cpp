/*
 * Runs five bank slip routines over the same three titles and checks what each leaves on paper and
 * in the database. SetUp seeds the titles, Abre rebuilds the slip query in Q, and Imprime hands Q
 * and the printer P to a routine; Texto then reads the pages and Numeros the titles. Q and P are
 * shared by all runs within a test, so Abre has to come before each print, and the dialogs a run
 * will raise must be queued on the driver before it.
 */
#include "platform/text/Strings.h"
#include "printouts/U_BoletoMatricial.h"

#include "billing/U_Impressao_Boleto.h"
#include "core/U_ImpressaoExportacoes.h"
#include "core/U_Preview.h"

#include "tests/printouts/NotaSaidaFixture.h"

namespace {

using namespace platform::ui;
using platform::print::TRDprint;
using Rotina = void (*)(platform::db::Dataset**, TRDprint**);

// Three open slip titles of bank 1 on the two notes under key 0, ordered by their numbers.
class BoletoMatricialTest : public NotaSaidaTest {
protected:
    void SetUp() override
    {
        NotaSaidaTest::SetUp();
        // The minimum of 600 lies below the first title's 1234.50, so Bradesco's additional fee
        // stays off its slip until a test raises the minimum.
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 6}, {"DESCRICAO", "COBRANCA"}, {"TIPO", "CO"},
                                                 {"PERCENTUAL_MORA_DIARIA", 0.2}, {"VALOR_MINIMO_BOLETO", 600},
                                                 {"TAXA_ADICIONAL", 3.5}, {"OBSERVACAO", "Titulo sujeito a protesto"}});
        db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 1}, {"NOME", "BANCO DO BRASIL"}, {"SEQUENCIAL_CONTA_CORRENTE", 9}});
        // The titles differ through their sequence number: 1, 2 and 3 fall due on 5, 6 and 7 April
        // 2024 for 1234.50, 2469.00 and 3703.50. DECODE puts title 2 on note 502 and the others on
        // 501.
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 6, CODIGO_BANCO = 1, SITUACAO = 'G',"
                    " CODIGO_REPRESENTANTE = 8, MORA_DIARIA = 1.5, DESCONTO = 2,"
                    " DATA_EMISSAO = TO_DATE('05/03/2024', 'DD/MM/YYYY'),"
                    " DATA_DESCONTO = TO_DATE('20/03/2024', 'DD/MM/YYYY'),"
                    " DATA_VENCIMENTO = TO_DATE('04/04/2024', 'DD/MM/YYYY') + SEQUENCIAL_TITULO_RECEBER,"
                    " VALOR = 1234.5 * SEQUENCIAL_TITULO_RECEBER,"
                    " SEQUENCIAL_NOTA_SAIDA = DECODE(SEQUENCIAL_TITULO_RECEBER, 2, 502, 501)");
        db->Execute("UPDATE TALVO_FIN.CLIENTE SET CIDADE = 'SAO PAULO'");
        // The callers' component as designed.
        P.TamanhoQteLinhas = 24;
        // The size is set once per test and not restored between runs, so what one routine changes
        // on P is what the next one finds.
        P.TamanhoQteColunas = 82;
        P.FonteTamanhoPadrao = platform::print::S12cpp;
        P.OpcoesPreview.Preview = true;
    }

    // The slip query as the callers open it, with the first number typed.
    void Abre(double Primeiro)
    {
        // Closed first because the statement is rewritten, often after an earlier run. Nothing
        // here opens it again: the routine receives Q with its text and parameters set.
        Q.Close();
        Q.SQL().Clear();
        U_Impressao_Boleto::SqlImpressaoBoleto(Q.SQL());
        Q.SQL().Add("and nota_saida.sequencial_nota_saida in ( SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0) ");
        // This order decides which title receives the first number and the first page.
        Q.SQL().Add(" order by titulo_receber.numero_titulo ");
        Q.ParamByName("numero_primeiro_boleto").SetAsFloat(Primeiro);
        Q.ParamByName("banco").SetAsFloat(1);
        Q.ParamByName("data_base").SetAsDateTime(platform::text::EncodeDate(2024, 3, 5));
    }
    void Imprime(Rotina R)
    {
        // The routines take pointers to pointers, so the addresses need named variables that live
        // until the call returns.
        platform::db::Dataset* dataset = &Q;
        TRDprint* impressora = &P;
        R(&dataset, &impressora);
    }
    std::string Numeros()
    {
        // Gives one entry per title, made of its sequence, situation and bank number, with a dash
        // for no number: "1G-" before a run, "1I1000" after it. Sorting is by that text, which is
        // enough for one-digit sequences.
        return Lista("SELECT SEQUENCIAL_TITULO_RECEBER || SITUACAO || NVL(NUMERO_TITULO_BANCO, '-')"
                     " FROM TALVO_FIN.TITULO_RECEBER ORDER BY 1");
    }
    std::string Texto(std::size_t pagina, int linha, int coluna, int tamanho)
    {
        // Only trailing blanks are cut, so a shifted start still fails and an empty area reads as
        // "". A page that does not exist throws through at().
        return platform::text::TrimRight(P.Paginas().at(pagina).TextAt(linha, coluna, tamanho));
    }

    platform::db::Query Q{"Q_Impressao_Boleto", "Data_Base"};
    TRDprint P{U_Preview::PrintUiPadrao()};
};

TEST_F(BoletoMatricialTest, EachBankPrintsAPagePerTitleNumberedFromTheFirstNumberOnceTheSetUpIsConfirmed)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CODIGO_COOPERATIVA = 3");
    db.Insert("TALVO_FIN.TITULO_RECEBER_OBSERVACAO", {{"ID_TITULO_RECEBER_OBSERVACAO", 1}, {"SEQUENCIAL_TITULO_RECEBER", 1},
                                                     {"OBSERVACAO2", std::string(40, '1')}});
    db.Insert("TALVO_FIN.TITULO_RECEBER_OBSERVACAO", {{"ID_TITULO_RECEBER_OBSERVACAO", 2}, {"SEQUENCIAL_TITULO_RECEBER", 1},
                                                     {"OBSERVACAO2", std::string(16, '2')}});
    struct Caso { const char* exportacao; Rotina rotina; const char* referencia; int linhas; };
    const Caso casos[] = {
        {"ex_impressao_boleto_quessa", U_BoletoMatricial::ImprimeBoletoQuessa, "boleto_quessa.txt", 24},
        {"ex_imprime_boletos_nota_saida_banco_do_brasil", U_BoletoMatricial::ImprimeBoletosNotaSaidaBancoDoBrasil,
         "boleto_banco_do_brasil.txt", 24},
        {"ex_imprime_boletos_nota_saida_bradesco", U_BoletoMatricial::ImprimeBoletosNotaSaidaBradesco,
         "boleto_bradesco.txt", 24},
        {"ex_imprime_boletos_nota_saida_credinosp", U_BoletoMatricial::ImprimeBoletosNotaSaidaCredinosp,
         "boleto_credinosp.txt", 32},
        {"ex_imprime_boletos_nota_saida_real", U_BoletoMatricial::ImprimeBoletosNotaSaidaReal, "boleto_real.txt", 24}};
    for (const Caso& c : casos) {
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET SITUACAO = 'G', NUMERO_TITULO_BANCO = NULL");
        Abre(1000);
        driver.ExpectPrinterSetup(true).ExpectPreview();
        Imprime(c.rotina);
        driver.Verify();
        // The routine is called through its pointer, so this separately checks that the export's
        // name is registered.
        EXPECT_NE(U_ImpressaoExportacoes::ProcuraExportacao(c.exportacao), nullptr) << c.exportacao;
        ConfereReferencia(c.referencia, platform::print::DumpPages(P.Paginas()));
        EXPECT_EQ(P.Paginas().size(), 3u) << c.exportacao;
        // The Real case follows Credinosp on the same component and still expects 24 lines,
        // although the test does not reset the size between them.
        EXPECT_EQ(P.Paginas()[0].Settings().lines, c.linhas) << c.exportacao << ": Credinosp leaves 32 lines behind";
        EXPECT_EQ(Numeros(), "1I1000,2I1001,3I1002") << c.exportacao;
    }
    // Spot checks of the pages above (the Real slips, the last run).
    EXPECT_EQ(Texto(0, 12, 1, 55), "Nota Fiscal: " + std::string(40, '1') + "/2");
    EXPECT_EQ(Texto(0, 13, 1, 15), std::string(15, '2'));
    EXPECT_EQ(Texto(1, 12, 1, 10), "") << "a title without observations has no reference";
}

TEST_F(BoletoMatricialTest, AmountsEndOnTheirColumnAndTheRunningNumberHasItsThousandsSeparator)
{
    Abre(1000);
    driver.ExpectPrinterSetup(true).ExpectPreview();
    Imprime(U_BoletoMatricial::ImprimeBoletosNotaSaidaBancoDoBrasil);
    driver.Verify();
    EXPECT_EQ(Texto(0, 8, 2, 5), "1.000");
    // The eight characters from column 73 end on column 80, with no blank to spare.
    EXPECT_EQ(Texto(0, 6, 73, 8), "1.234,50");
    EXPECT_EQ(Texto(0, 9, 2, 28), "Permanencia por dia: R$ 1,50");
    EXPECT_EQ(Texto(2, 8, 2, 5), "1.002");

    // Bradesco's additional fee only when the minimum is strictly above the amount.
    struct Caso { double minimo; bool taxa; };
    for (const Caso c : {Caso{1234.51, true}, {1234.5, false}, {100, false}}) {
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL");
        db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA SET VALOR_MINIMO_BOLETO = " + std::to_string(c.minimo));
        Abre(1000);
        driver.ExpectPrinterSetup(true).ExpectPreview();
        Imprime(U_BoletoMatricial::ImprimeBoletosNotaSaidaBradesco);
        driver.Verify();
        EXPECT_EQ(Texto(0, 13, 1, 20), c.taxa ? "Taxa Adicional: 3,50" : "") << c.minimo;
    }
}

TEST_F(BoletoMatricialTest, ADeclinedSetUpOrANumberHeldByAnotherTitleWritesNothing)
{
    Abre(1000);
    // No preview is queued, since a declined set-up must end the run before one.
    driver.ExpectPrinterSetup(false);
    Imprime(U_BoletoMatricial::ImprimeBoletosNotaSaidaBradesco);
    driver.Verify();
    EXPECT_FALSE(P.Aberto());
    EXPECT_EQ(Numeros(), "1G-,2G-,3G-");

    // From 1000 the three titles would take 1000 to 1002, so title 2 collides with this one. It
    // belongs to no note and therefore is not printed itself.
    db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 9}, {"CODIGO_BANCO", 1}, {"NUMERO_TITULO_BANCO", "1001"},
                                           {"SITUACAO", "I"}});
    Abre(1000);
    // Only the message is queued, so the clash has to be found before the printer set-up is asked
    // for. Title 1 stays unnumbered too, although 1000 was free for it.
    driver.ExpectMessage(MsgDlgType::Error, "O número de boleto 1001 já pertence a outro título deste banco!");
    EXPECT_THROW(Imprime(U_BoletoMatricial::ImprimeBoletoQuessa), platform::db::EAbort);
    driver.Verify();
    EXPECT_FALSE(P.Aberto());
    EXPECT_EQ(Numeros(), "1G-,2G-,3G-,9I1001");

    // An empty run opens and ends its job and writes nothing.
    db->Execute("DELETE FROM TALVO.CLAUSULA_IN");
    // With the selection empty no title needs a number, so the 1001 still held by title 9 no
    // longer stops the run.
    Abre(1000);
    driver.ExpectPrinterSetup(true).ExpectPreview();
    Imprime(U_BoletoMatricial::ImprimeBoletoQuessa);
    driver.Verify();
    EXPECT_EQ(Numeros(), "1G-,2G-,3G-,9I1001");
}

}
