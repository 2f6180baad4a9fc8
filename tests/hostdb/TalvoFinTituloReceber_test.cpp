/*
 * Checks the amounts a receivable title reports once it has been partly paid and partly cancelled.
 * The set-up writes the title and its settlement rows relative to the database's own date, and
 * each test evaluates package functions through Valor(), comparing the text they give. A further
 * settlement row is enough to change every amount, as the second test shows.
 */
#include "hostdb/Fixture.h"
#include "hostdb/HostDb.h"

#include <gtest/gtest.h>

#include <string>

namespace hostdb {
namespace {

using platform::text::Variant;

// A title of 600 due ten days ago (fine 2 %, interest 0,50 a day): 500 paid in cash five days ago and 30
// cancelled today, each a settlement row as the settlement windows write them.
class TituloReceberValoresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TRUNC drops the time of day, and as a number the date counts days, so hoje - 10 is
        // exactly ten days ago.
        hoje = db->Execute("SELECT TRUNC(SYSDATE) FROM DUAL").rows[0][0].AsFloat();
        db.Insert("TALVO_FIN.TIPO_BAIXA", {{"CODIGO_TIPO_BAIXA", 5}, {"DESCRICAO", "A Vista"}, {"TIPO", "D"}, {"RECEBER", 1}});
        db.Insert("TALVO_FIN.TIPO_BAIXA", {{"CODIGO_TIPO_BAIXA", 3}, {"DESCRICAO", "Cancelamento"}, {"TIPO", "N"}, {"RECEBER", 1}});
        // VALOR_RECEBIDO stays 0 although 500 is paid, so a function that relied on this column
        // instead of the settlement rows would fail the test.
        db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 1}, {"CODIGO_EMPRESA", 1}, {"VALOR", 600},
                                               {"VALOR_RECEBIDO", 0}, {"DATA_VENCIMENTO", hoje - 10}, {"MULTA", 2},
                                               {"MORA_DIARIA", 0.5}, {"CODIGO_CLIENTE", 7}});
        Liquidacao(5, 500, hoje - 5);
        Liquidacao(3, 30, hoje);
    }
    void Liquidacao(int tipo, double valor, double data)
    {
        db.Insert("TALVO_FIN.RECEBIMENTO_FATURA", {{"SEQUENCIAL_TITULO_RECEBER", 1}, {"CODIGO_TIPO_BAIXA", tipo},
                                                   {"VALOR_BRUTO", valor}, {"VALOR_LIQUIDO", valor}, {"DATA", data}});
    }
    // Evaluates one expression and returns it as text, with a decimal comma as in "76,4". Both
    // dates are bound on each call, whether or not the expression uses them. ONTEM is six days
    // back, the day before the payment.
    std::string Valor(const std::string& expressao)
    {
        return db->Execute("SELECT " + expressao + " FROM DUAL", {{"D", Variant(hoje)}, {"ONTEM", Variant(hoje - 6)}})
            .rows[0][0]
            .AsString();
    }

    Fixture db;
    double hoje = 0;
};

TEST_F(TituloReceberValoresTest, TheAmountsComeFromTheSettlementRows)
{
    // Open is 600 - 500 - 30 = 70; the cancelled 30 lowers it but does not count as settled.
    const std::pair<const char*, const char*> casos[] = {
        {"TALVO_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(1, :D, 1)", "500"},
        {"TALVO_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(1, :ONTEM, 1)", "0"},
        {"TALVO_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO(1)", "30"},
        {"TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(1)", "70"},
        // 70 open, 2 % fine 1,40 and ten days of 0,50.
        {"TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(1, :D)", "76,4"},
    };
    for (const auto& [expressao, esperado] : casos)
        EXPECT_EQ(Valor(expressao), esperado) << expressao;
}

TEST_F(TituloReceberValoresTest, ASettledTitleIsWorthNothingMore)
{
    // Paying the last 70 leaves 600 - 570 - 30 = 0 open. The updated value is then 0 as well: the
    // title is still past its due date, but no fine or interest is added.
    Liquidacao(5, 70, hoje);
    EXPECT_EQ(Valor("TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(1, :D)"), "0");
    EXPECT_EQ(Valor("TALVO_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(1, :D, 1)"), "570");
}

}
}
