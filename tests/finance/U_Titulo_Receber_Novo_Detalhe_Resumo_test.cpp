/*
 * Tests how the receipts of a title are summed up by currency and which currency symbols go with
 * the sums. One test runs the layout choice on plain values; the others run the form's own SQL
 * statements on seeded receipts. For the summary, a configuration query is read first and its two
 * currencies are passed on as parameters, so a changed setting or a new receipt can change the
 * columns. The helpers open new queries on each call, which lets a test add a row and compare
 * again.
 */
#include "tests/core/CoreFixture.h"

#include "finance/U_Titulo_Receber_Novo_Detalhe.h"
#include "platform/text/DateFormat.h"

#include <algorithm>

using platform::text::Variant;
using namespace U_Titulo_Receber_Novo_Detalhe;

TEST(LayoutResumoTest, TheForeignRowsFollowTheConfiguredAndTheReceiptCurrencies)
{
    struct Caso {
        CifrasResumo cifras;
        char layout;
        bool primeira, segunda;
        std::string cifra1, cifra2;
    };
    // With the flag false the layout is A, whatever the symbols. With it true, a second pair that
    // is full gives C and one that is half full gives D, with only the filled row shown. If the
    // second pair is empty, a full first pair gives B. The closing number matters when all symbols
    // are empty: 0 gives A, but 2 gives B with both rows shown and no symbols. A first pair with
    // just "US$" and nothing else gives E, without foreign rows.
    const Caso casos[] = {
        {{false, "US$", "EUR", "US$", "EUR", 1}, 'A', false, false, "", ""},
        {{true, "", "", "", "", 0}, 'A', false, false, "", ""},
        {{true, "US$", "EUR", "", "", 0}, 'B', true, true, "US$", "EUR"},
        {{true, "", "", "", "", 2}, 'B', true, true, "", ""},
        {{true, "US$", "", "JPY", "EUR", 1}, 'C', true, true, "JPY", "EUR"},
        {{true, "US$", "", "JPY", "EUR", 0}, 'C', true, true, "JPY", "EUR"},
        {{true, "US$", "", "JPY", "", 0}, 'D', true, false, "JPY", ""},
        {{true, "US$", "", "", "EUR", 1}, 'D', false, true, "", "EUR"},
        {{true, "US$", "", "", "", 1}, 'E', false, false, "", ""},
    };
    for (const Caso& c : casos) {
        const LayoutResumo l = EscolheLayoutResumo(c.cifras);
        // All cases share the same assertions, so the trace tells which one failed.
        SCOPED_TRACE(std::string(1, c.layout) + " " + c.cifras.internacional1 + "/" + c.cifras.internacional2);
        EXPECT_EQ(l.layout, c.layout);
        EXPECT_EQ(l.mostra_estrangeira1, c.primeira);
        EXPECT_EQ(l.mostra_estrangeira2, c.segunda);
        EXPECT_EQ(l.cifra1, c.cifra1);
        EXPECT_EQ(l.cifra2, c.cifra2);
    }
}

namespace {

class ResumoRecebimentoTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Currency 1 is the national one and currency 2 the only configured foreign one; euro and
        // yen exist only as currencies of receipts or titles.
        db.Insert("TALVO.CONFIG_TALVO", {{"MOEDA_NACIONAL", 1}, {"MOEDA_ESTRANGEIRA1", 2}, {"CONTA_MOEDA_INTERNACIONAL", 0}});
        for (const auto& [indice, cifra] : {std::pair{1, "R$"}, {2, "US$"}, {3, "EUR"}, {4, "JPY"}})
            db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", indice}, {"CIFRA", cifra}});
        // Title 902 is the dollar title; 901 and 903 start in the national currency.
        for (const auto& [chave, indice] : {std::pair{901, 1}, {902, 2}, {903, 1}})
            db.Insert("TALVO_FIN.TITULO_RECEBER",
                      {{"SEQUENCIAL_TITULO_RECEBER", chave}, {"NUMERO_TITULO", "T-" + std::to_string(chave)},
                       {"VALOR", 1000}, {"CODIGO_INDICE", indice}});
    }
    // One number serves as both the receipt's id and its bank movement, so a test sets the order
    // of receipts by number, not by the order of its calls.
    void Recebimento(int chave, int movimento, int moeda, double liquido)
    {
        db.Insert("TALVO_FIN.RECEBIMENTO_TITULO",
                  {{"ID_RECEBIMENTO_TITULO", movimento}, {"SEQUENCIAL_MOVIMENTO_BANCARIO", movimento},
                   {"SEQUENCIAL_TITULO_RECEBER", chave}, {"MOEDA_RECEBIMENTO", moeda}, {"VALOR_LIQUIDO", liquido}});
    }
    // Only sets the statement and binds the title; opening is left to the caller, because the
    // summary needs two more parameters first. A statement may use either parameter name or
    // neither, so each is looked up before it is set. The query passed in is returned, so that
    // Open can be chained.
    platform::db::Query& Abre(platform::db::Query& q, const std::vector<std::string>& sql, int chave)
    {
        q.SQL().SetStrings(sql);
        for (const char* p : {"sequencial", "sequencial_titulo_receber"})
            if (q.Params().FindParam(p))
                q.ParamByName(p).SetAsFloat(chave);
        return q;
    }
    // N|E1|E2|DOLAR of the title's summary, "-" without a row.
    std::string Resumo(int chave)
    {
        platform::db::Query config(nullptr, "Q_Config", "Data_Base");
        Abre(config, kSqlConfigTalvo, chave).Open();
        platform::db::Query q(nullptr, "Q_Resumo", "Data_Base");
        Abre(q, kSqlResumo, chave);
        // The configuration query's columns have the same names as the summary's parameters, so
        // one name serves for both.
        for (const char* p : {"moeda_internacional1", "moeda_internacional2"})
            q.ParamByName(p).SetValue(config.FieldByName(p).AsVariant());
        q.Open();
        // Keeps a missing row apart from a row whose columns are all empty, which would read
        // "||||".
        if (q.IsEmpty())
            return "-";
        std::string r;
        for (const char* c : {"VALOR_LIQUIDO_N", "VALOR_LIQUIDO_E1", "VALOR_LIQUIDO_E2", "VALOR_LIQUIDO_DOLAR"})
            r += q.FieldByName(c).AsString() + "|";
        return r;
    }
    std::string Cifras(int chave)
    {
        platform::db::Query q(nullptr, "Q_Cifras", "Data_Base");
        Abre(q, kSqlCifrasResumo, chave).Open();
        std::string r;
        for (const char* c : {"CIFRA_NACIONAL", "CIFRA_ESTRANGEIRA1", "CIFRA_ESTRANGEIRA2", "CIFRA_INTERNACIONAL1",
                              "CIFRA_INTERNACIONAL2"})
            r += q.FieldByName(c).AsString() + "|";
        return r;
    }
};

}

TEST_F(ResumoRecebimentoTest, ATitleWithoutSettlementsHasNoSummaryRow)
{
    EXPECT_EQ(Resumo(901), "-");
    // The symbols come back even without receipts: the national and the configured foreign one are
    // filled, the other three are empty.
    EXPECT_EQ(Cifras(901), "R$|US$||||");
}

TEST_F(ResumoRecebimentoTest, ReceiptsInTwoForeignCurrenciesGiveBothReceiptSymbolsAndTheirSums)
{
    // Movement 13 in yen is entered before 12 in euro, yet the euro symbol comes first, as the
    // movement number decides. The euro sum is 20 + 5 = 25.
    Recebimento(901, 11, 1, 100);
    Recebimento(901, 13, 4, 30);
    Recebimento(901, 12, 3, 20);
    Recebimento(901, 14, 3, 5);
    // The first foreign receipt by movement is the euro one, the second the yen one.
    EXPECT_EQ(Cifras(901), "R$|US$||EUR|JPY|");
    // Without receipts in the configured foreign currency the receipt currencies' sums show.
    EXPECT_EQ(Resumo(901), "100|25|30|100|");
    // A receipt of 7 in the configured currency takes over the first foreign column in place of
    // the 25 euros, while the 30 yen stay in the second.
    Recebimento(901, 15, 2, 7);
    EXPECT_EQ(Resumo(901), "100|7|30|100|");
    // With this setting at 1 the euro sum is back in the first column, although the dollar receipt
    // still exists.
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET CONTA_MOEDA_INTERNACIONAL = 1");
    EXPECT_EQ(Resumo(901), "100|25|30|100|");
}

TEST_F(ResumoRecebimentoTest, InvoiceSettlementsCountByTheTitlesCurrencyAndTheExchangeMovement)
{
    // The national part is 10 * 5.1234 = 51.234, shown rounded to two decimals as 51,23.
    db.Insert("TALVO_FIN.MOVIMENTO_CONTRATO_CAMBIO",
              {{"ID_MOVIMENTO_CONTRATO_CAMBIO", 71}, {"VALOR", 10}, {"TAXA_CONVERSAO", 5.1234}});
    db.Insert("TALVO_FIN.RECEBIMENTO_FATURA",
              {{"SEQUENCIAL_TITULO_RECEBER", 902}, {"VALOR_LIQUIDO", 40}, {"ID_MOVIMENTO_CONTRATO_CAMBIO", 71}});
    // A dollar title: the movement converted into the national part, the net value into the first foreign one.
    EXPECT_EQ(Resumo(902), "51,23|40|0|0|");
    db.Insert("TALVO_FIN.RECEBIMENTO_FATURA", {{"SEQUENCIAL_TITULO_RECEBER", 903}, {"VALOR_LIQUIDO", 40}});
    // Currency 3 is not set up as a foreign currency, so the net value of 40 goes to the national
    // column. With no quotation the last column is empty, not zero.
    db.Session().Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_INDICE = 3 WHERE SEQUENCIAL_TITULO_RECEBER = 903");
    // A title in a currency neither foreign nor national, settled without a movement and without a quotation.
    EXPECT_EQ(Resumo(903), "40|0|0||");
    // The quotation now divides the net value: 40 / 4 = 10 in the last column, and the national
    // part stays at 40.
    db.Session().Execute("UPDATE TALVO_FIN.RECEBIMENTO_FATURA SET VALOR_COTACAO = 4 WHERE SEQUENCIAL_TITULO_RECEBER = 903");
    EXPECT_EQ(Resumo(903), "40|0|0|10|");
}

TEST_F(ResumoRecebimentoTest, AReceiptWithoutReceiptCurrencyCountsAndShowsAsNational)
{
    // The receipt currency is left out of this row and stays null, so the row cannot go through
    // Recebimento, which always sets one.
    db.Insert("TALVO_FIN.RECEBIMENTO_TITULO", {{"ID_RECEBIMENTO_TITULO", 21}, {"SEQUENCIAL_MOVIMENTO_BANCARIO", 21},
                                               {"SEQUENCIAL_TITULO_RECEBER", 901}, {"VALOR_LIQUIDO", 60}});
    EXPECT_EQ(Resumo(901), "60|0|0|60|");
    Recebimento(901, 22, 3, 5);
    db.Insert("TALVO_FIN.TIPO_BAIXA", {{"CODIGO_TIPO_BAIXA", 2}, {"DESCRICAO", "Banco"}, {"TIPO", "B"}});
    // Run after both receipts exist, so that both get the settlement kind.
    db.Session().Execute("UPDATE TALVO_FIN.RECEBIMENTO_TITULO SET CODIGO_TIPO_BAIXA = 2");
    platform::db::Query q(nullptr, "Q_Baixa", "Data_Base");
    Abre(q, kSqlBaixa, 901).Open();
    std::vector<std::string> cifras;
    for (; !q.Eof(); q.Next())
        cifras.push_back(q.FieldByName("CIFRA").AsString());
    // Sorting makes the comparison independent of the order in which the query returns the rows.
    // The receipt without a currency must show as "R$".
    std::sort(cifras.begin(), cifras.end());
    EXPECT_EQ(cifras, (std::vector<std::string>{"EUR", "R$"}));
}
