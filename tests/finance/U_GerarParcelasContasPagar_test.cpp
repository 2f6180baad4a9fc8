/*
 * Checks how further instalments of a payable title are numbered, dated, valued and written. The
 * numbering and due-date functions are called directly; the other tests start from title 30, its
 * invoice of 1000 and its two cost rows. For those, Gera opens the title, scripts the instalment
 * window and presses the button, and the tests then read the tables back with SQL. Messages are
 * queued before the click, because the windows open inside it.
 */
#include "tests/core/CoreFixture.h"
#include "tests/finance/TituloPagarSupport.h"

#include "core/U_TALVO.h"
#include "finance/U_GerarParcelasContasPagar.h"
#include "finance/U_GerarParcelasContasReceber.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;
using namespace U_GerarParcelasContasPagar;
using platform::text::EncodeDate;
using platform::text::Variant;

TEST(ParcelasPagarNumeros, PrefixInstalmentPartAndSuffix)
{
    struct Caso {
        const char* numero;
        int quantidade;
        std::vector<std::string> esperado;
    };
    // The number after the separator is counted up and written after a dash, while a suffix stays:
    // "NF10/1/A" gives "NF10-2/A". Without a separator the prefix is empty, so "567" gives "-568".
    // A part that is no number counts as 0 ("NF-A" gives "NF-1"), but a blank one counts as 1
    // ("NF- " gives "NF-2"). A count of 0 gives an empty list.
    const Caso casos[] = {
        {"77-1", 2, {"77-2", "77-3"}},   {"NF10/1/A", 1, {"NF10-2/A"}}, {"567", 2, {"-568", "-569"}},
        {"NF-A", 1, {"NF-1"}},           {"NF- ", 1, {"NF-2"}},         {"77-1", 0, {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(NumerosParcelas(c.numero, c.quantidade), c.esperado) << c.numero;
}

namespace {

class ParcelasPagarTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        titulo_pagar_testing::Base(db);
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 501}, {"RAZAO_SOCIAL", "Embalagens"}, {"SITUACAO", "A"}});
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"ALTERA_TITULO_PAGAR", 1}});
        db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 40}, {"CODIGO_EMPRESA", 1}, {"VALOR_TOTAL", 1000}});
        // This title takes 300 of the invoice's 1000, which leaves 700 for later instalments. Its
        // two cost rows, 100 and 200, add up to the same 300.
        db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 30}, {"NUMERO_TITULO", "77-1"},
                                             {"CODIGO_FORNECEDOR", 501}, {"VALOR", 300}, {"ORIGEM", "D"},
                                             {"SEQUENCIAL_NOTA_ENTRADA", 40}, {"MULTA", 6},
                                             {"DATA_VENCIMENTO_ORIGINAL", Variant(EncodeDate(2025, 1, 10))}});
        titulo_pagar_testing::Completa(db, 30);
        db.Insert("TALVO_FIN.CUSTO_TITULO_PAGAR",
                  {{"ID_CUSTO_TITULO_PAGAR", 901}, {"SEQUENCIAL_TITULO_PAGAR", 30}, {"CODIGO_EMPENHO", 11}, {"VALOR", 100}});
        db.Insert("TALVO_FIN.CUSTO_TITULO_PAGAR",
                  {{"ID_CUSTO_TITULO_PAGAR", 902}, {"SEQUENCIAL_TITULO_PAGAR", 30}, {"CODIGO_EMPENHO", 12}, {"VALOR", 200}});
    }
    void TearDown() override
    {
        // Fixture members are destroyed only after TearDown, so the open title is released here,
        // ahead of the base teardown.
        titulo.reset();
        CoreTest::TearDown();
    }

    // "G&erar Parcelas" on the title with the count and the due-date mode given.
    void Gera(const char* quantidade, int modo, const std::function<void(ScriptedDriver&)>& mensagens)
    {
        auto& d = titulo.Abre(30);
        ScriptedDriver driver;
        driver.OnModal("F_GerarParcelasContasPagar", [&](Form& form) {
            auto& g = dynamic_cast<TF_GerarParcelasContasPagar&>(form);
            g.Edit1->SetText(quantidade);
            g.RadioGroup1->SetItemIndex(modo);
            g.RadioGroup1Click(g.RadioGroup1);
            // EAbort ends the operation without a further message, so it is swallowed. Another
            // exception becomes a test failure here, and Close still runs, so the modal window
            // ends either way.
            try {
                g.B_OKClick(g.B_OK);
            } catch (const platform::db::EAbort&) {
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
            g.Close();
        });
        // The caller queues its messages in the order they should appear; Verify then checks the
        // script after the click returns.
        mensagens(driver);
        d.b_parcelaClick(d.b_parcela);
        driver.Verify();
    }
    static void Confirma(ScriptedDriver& d) { d.ExpectMessage(MsgDlgType::Confirmation, U_GerarParcelasContasReceber::kConfirma, mrYes); }

    std::string Texto(const std::string& sql) { return U_TALVO::PrimeiroValor({sql}).AsString(); }
    // The first column of every row, joined by "; ".
    std::string Linhas(const std::string& sql)
    {
        auto q = U_TALVO::AbreConsulta(sql);
        std::string linhas;
        for (; !q->Eof(); q->Next())
            linhas += (linhas.empty() ? "" : "; ") + q->Fields()[0].AsString();
        return linhas;
    }

    titulo_pagar_testing::TituloPagarAberto titulo;
};

}

TEST_F(ParcelasPagarTest, DueDatesByFixedDateFixedDayAndProjectedDays)
{
    auto texto = [](const std::vector<platform::text::DateTime>& datas) {
        std::string s;
        for (auto d : datas)
            s += platform::text::FormatDateTime("dd/mm/yyyy", d) + " ";
        return s;
    };
    // A fixed day of 31 is cut to the length of the month, yet March goes back to 31 because the
    // day is taken from the start date and not from 28/02. Projected days add up from the start:
    // 10/01 plus 30 is 09/02, plus 60 is 11/03. A fixed date repeats itself and ignores the 30.
    EXPECT_EQ(texto(Vencimentos(Prazo::DiaFixo, EncodeDate(2025, 1, 31), 0, 3)), "28/02/2025 31/03/2025 30/04/2025 ");
    EXPECT_EQ(texto(Vencimentos(Prazo::ProjecaoDias, EncodeDate(2025, 1, 10), 30, 2)), "09/02/2025 11/03/2025 ");
    EXPECT_EQ(texto(Vencimentos(Prazo::DataFixa, EncodeDate(2025, 1, 10), 30, 2)), "10/01/2025 10/01/2025 ");
}

TEST_F(ParcelasPagarTest, ASeriesCopiesTheTitleAndItsCostsTheLastTakingWhatTheInvoiceLeaves)
{
    Gera("3", 2, [](ScriptedDriver& d) {
        Confirma(d);
        d.ExpectMessage(MsgDlgType::Information, U_GerarParcelasContasReceber::kGeradas);
    });
    // With title 30 the first two new instalments bring the sum to 300 + 300 + 300 = 900, so the
    // last gets 1000 - 900 = 100. Fine and origin are copied unchanged, and the due dates run in
    // 30-day steps from 10/01/2025.
    EXPECT_EQ(Linhas("SELECT NUMERO_TITULO || ' ' || TO_CHAR(DATA_VENCIMENTO, 'dd/mm/yyyy') || ' ' || VALOR || ' ' ||"
                     " MULTA || ' ' || ORIGEM FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR <> 30"
                     " ORDER BY NUMERO_TITULO"),
              "77-2 09/02/2025 300 6 D; 77-3 11/03/2025 300 6 D; 77-4 10/04/2025 100 6 D");
    // The first cost row keeps its 100, which already fills the instalment of 100, so the second
    // gets 100 - 100 = 0.
    EXPECT_EQ(Linhas("SELECT C.CODIGO_EMPENHO || '=' || C.VALOR FROM TALVO_FIN.CUSTO_TITULO_PAGAR C"
                     "  JOIN TALVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR"
                     " WHERE T.NUMERO_TITULO = '77-4' ORDER BY C.ID_CUSTO_TITULO_PAGAR"),
              "11=100; 12=0")
        << "the last cost row takes what makes the rows add up to the instalment";
    EXPECT_EQ(titulo.lista->Q_TituloPagar.FieldByName("NUMERO_TITULO").AsString(), "77-4")
        << "the form goes on with the last instalment";
}

TEST_F(ParcelasPagarTest, ADuplicateAnywhereInTheSeriesOrNoCountWritesNothing)
{
    // The series would be 77-2, 77-3 and 77-4, so the clash comes at its last number. The two free
    // numbers before it must not be written either.
    db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 31}, {"NUMERO_TITULO", "77-4"}, {"CODIGO_FORNECEDOR", 501}});
    titulo_pagar_testing::Completa(db, 31);
    Gera("3", 2, [](ScriptedDriver& d) {
        Confirma(d);
        d.ExpectMessage(MsgDlgType::Warning, kDuplicado);
    });
    // The confirmation is asked before the count is checked, so a count of 0 still meets both
    // messages.
    Gera("0", 2, [](ScriptedDriver& d) {
        Confirma(d);
        d.ExpectMessage(MsgDlgType::Error, U_GerarParcelasContasReceber::kQuantidadeObrigatoria);
    });
    // The two are title 30 and the 77-4 inserted above.
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR"), "2");
    EXPECT_EQ(titulo.lista->Q_TituloPagar.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsInteger(), 30);
}
