/*
 * Runs the form's settlement and conversion queries against a seeded database and compares the
 * rows with expected text. The first fixture seeds currencies, settlement kinds, a bank movement
 * and title 901, and its helpers add receipts and invoice settlements. A test stores rows, runs
 * the query for one title key and joins the columns of each row with bars, so one comparison
 * covers many columns. A derived fixture adds conversion links between titles. Rows must be stored
 * before the query is opened.
 */
#include "tests/core/CoreFixture.h"

#include "core/U_TALVO.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"
#include "platform/text/DateFormat.h"

#include <algorithm>
#include <tuple>

using platform::text::Variant;

namespace {

// Dates hang on dia, so an expected row can state a date as a number of days from it.
class HistoricoRecebimentoTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Currency 1 is the national one and 2 the first foreign one. Index 3 is stored below but
        // not named here, which gives the tests a currency that is neither.
        db.Insert("TALVO.CONFIG_TALVO", {{"MOEDA_NACIONAL", 1}, {"MOEDA_ESTRANGEIRA1", 2}});
        db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 1}, {"DESCRICAO", "Real"}, {"CIFRA", "R$"}});
        db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 2}, {"DESCRICAO", "Dólar"}, {"CIFRA", "US$"}});
        db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 3}, {"DESCRICAO", "Iene"}, {"CIFRA", "JPY"}});
        db.Insert("TALVO_FIN.TIPO_BAIXA", {{"CODIGO_TIPO_BAIXA", 2}, {"DESCRICAO", "Banco"}, {"TIPO", "B"}});
        db.Insert("TALVO_FIN.TIPO_BAIXA", {{"CODIGO_TIPO_BAIXA", 5}, {"DESCRICAO", "A Vista"}, {"TIPO", "V"}});
        // Movement 83 points to account 82 and that to agency 81, so the whole chain is needed
        // before a receipt can show bank 237, agency 1234 and account 5566.
        db.Insert("TALVO_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 81}, {"CODIGO_BANCO", 237}, {"CODIGO_AGENCIA", "1234"}});
        db.Insert("TALVO_FIN.CONTA_CORRENTE",
                  {{"SEQUENCIAL_CONTA_CORRENTE", 82}, {"SEQUENCIAL_AGENCIA", 81}, {"NUMERO_CONTA", "5566"}});
        // The movement is dated one day after dia and receipts are dated dia, so a credit date of
        // 1 in a row comes from the movement and 0 from the receipt.
        db.Insert("TALVO_FIN.MOVIMENTO_BANCARIO", {{"SEQUENCIAL_MOVIMENTO_BANCARIO", 83}, {"SEQUENCIAL_CONTA_CORRENTE", 82},
                                                   {"DATA", dia + 1}, {"CODIGO_ESPECIE_MOVIMENTO", 1},
                                                   {"DOCUMENTO", "DOC-9"}});
        Titulo(901, 1);
    }
    // Stores a title that is already settled by its own columns. VALOR is 300 but VALOR_RECEBIDO
    // 290, so the net value in a row tells which of the two was read.
    void Titulo(int chave, int indice)
    {
        db.Insert("TALVO_FIN.TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", chave}, {"NUMERO_TITULO", "NF-" + std::to_string(chave)},
                   {"VALOR", 300}, {"VALOR_RECEBIDO", 290}, {"DATA_BAIXA", dia}, {"USUARIO_BAIXA", "ANA"},
                   {"CODIGO_TIPO_BAIXA", 5}, {"CODIGO_INDICE", indice}});
    }
    // A movimento key without a stored movement, such as 99, gives a receipt with no bank data.
    // VALOR_LIQUIDO stays 104 whatever acrescimo1 is, because it is stored and not worked out.
    void Recebimento(int chave, int movimento, const Variant& acrescimo1)
    {
        db.Insert("TALVO_FIN.RECEBIMENTO_TITULO",
                  {{"SEQUENCIAL_MOVIMENTO_BANCARIO", movimento}, {"SEQUENCIAL_TITULO_RECEBER", chave},
                   {"CODIGO_TIPO_BAIXA", 2}, {"VALOR_BRUTO", 100}, {"VALOR_LIQUIDO", 104}, {"ACRESCIMO1", acrescimo1},
                   {"ACRESCIMO2", 4}, {"DESCONTO1", 0}, {"DESCONTO2", 0}, {"DATA", dia}});
    }
    // The date is two days after that of a receipt, which fixes the order of the two in the
    // result. The observation of 300 characters is longer than the 240 the query returns.
    void Fatura(int chave, const Variant& acrescimo1)
    {
        db.Insert("TALVO_FIN.RECEBIMENTO_FATURA",
                  {{"SEQUENCIAL_TITULO_RECEBER", chave}, {"CODIGO_TIPO_BAIXA", 5}, {"VALOR_BRUTO", 50},
                   {"VALOR_LIQUIDO", 53}, {"ACRESCIMO1", acrescimo1}, {"ACRESCIMO2", 3}, {"DATA", dia + 2},
                   {"OBSERVACAO", std::string(300, 'o')}});
    }
    // Especie, documento, bank, credit date, additions, net value and symbol of each row.
    std::vector<std::string> Historico(int chave)
    {
        platform::db::Query q(nullptr, "Q_Teste", "Data_Base");
        q.SQL().SetStrings(U_Titulo_Receber_Novo_Detalhe::kSqlBaixa);
        q.ParamByName("sequencial").SetAsFloat(chave);
        q.Open();
        std::vector<std::string> linhas;
        // Rows stay in the order the query returns them, so comparing a longer list also checks
        // the sorting.
        for (; !q.Eof(); q.Next()) {
            std::string l;
            // A bar follows each column, so an empty one keeps its place: a row without agency
            // shows two bars side by side.
            for (const char* c : {"ESPECIE", "DOCUMENTO", "BANCO", "AGENCIA", "CONTA", "ACRESCIMOS", "VALOR_LIQUIDO",
                                  "CIFRA", "USUARIO"})
                l += q.FieldByName(c).AsString() + "|";
            // A dash stands for no credit date; otherwise the distance from dia in days, where the
            // cast drops a time of day.
            l += q.FieldByName("DATA_LIQUIDACAO").IsNull() ? "-" : std::to_string(int(q.FieldByName("DATA_LIQUIDACAO").AsDateTime().Value() - dia.Value()));
            // Only the length is kept. Rows stored without an observation come back with length 1,
            // not 0.
            l += "|" + std::to_string(q.FieldByName("OBSERVACAO").AsString().size());
            linhas.push_back(l);
        }
        return linhas;
    }

    // Initialised with the fixture object and so before SetUp, which already uses it.
    const platform::text::DateTime dia = platform::text::EncodeDate(2024, 3, 15);
};

}

// The title's own settlement is a fallback row, listed only while no other settlement exists. Bank
// and account show 0 and the agency is empty because no movement belongs to it.
TEST_F(HistoricoRecebimentoTest, ATitleSettledOnlyByItsOwnDateListsOneBaiRowThatTheFirstReceiptReplaces)
{
    EXPECT_EQ(Historico(901), std::vector<std::string>{"BAI|NF-901|0||0|0|290|R$|ANA|-|1"});
    Recebimento(901, 83, 0);
    // Kind, document, bank data and credit date now come from movement 83, and the additions are 0
    // + 4 = 4.
    EXPECT_EQ(Historico(901), std::vector<std::string>{"1|DOC-9|237|1234|5566|4|104|R$|OPERADOR|1|1"});
}

// The title keeps its settlement date and user, yet no BAI row is expected: one invoice settlement
// is enough to suppress it, without a receipt.
TEST_F(HistoricoRecebimentoTest, AnInvoiceSettlementAloneAlsoHidesTheOwnSettlement)
{
    Fatura(901, Variant::Null());
    EXPECT_EQ(Historico(901), std::vector<std::string>{"FAT|NF-901|0||0|3|53|R$|OPERADOR|-|240"})
        << "an empty first addition counts as 0, the observation is cut at 240";
}

TEST_F(HistoricoRecebimentoTest, AReceiptWithoutMovementOrWithAnEmptyAdditionShowsZerosAndBlanks)
{
    // Movement 99 is not stored, so the row appears only if the query keeps receipts whose
    // movement is not found. Unlike in an invoice settlement, a null first addition makes the
    // whole sum empty here, and the second addition of 4 does not show.
    Recebimento(901, 99, Variant::Null());
    EXPECT_EQ(Historico(901), std::vector<std::string>{"|0|0|0|0||104|R$|OPERADOR|0|1"})
        << "no movement: no kind, bank, agency, account and document 0, the receipt's date as credit date";
}

// Title 902 uses currency 2, set as MOEDA_ESTRANGEIRA1, and shows US$. Title 903 uses currency 3,
// which has no such role, and falls back to R$ instead of JPY.
TEST_F(HistoricoRecebimentoTest, AnInvoiceSettlementTakesTheTitlesCurrencyOnlyWhenItIsAForeignOne)
{
    Titulo(902, 2);
    Titulo(903, 3);
    Fatura(902, 0);
    Fatura(903, 0);
    Recebimento(902, 83, 0);
    const auto dolar = Historico(902);
    // This check is fatal because the next lines index both elements.
    ASSERT_EQ(dolar.size(), 2u);
    // The receipt keeps R$ although title 902 is in currency 2, so the title's currency reaches
    // the invoice row alone.
    EXPECT_EQ(dolar[0], "1|DOC-9|237|1234|5566|4|104|R$|OPERADOR|1|1") << "receipts first by date";
    EXPECT_EQ(dolar[1], "FAT|NF-902|0||0|3|53|US$|OPERADOR|-|240");
    EXPECT_EQ(Historico(903), std::vector<std::string>{"FAT|NF-903|0||0|3|53|R$|OPERADOR|-|240"});
}

namespace {

// A conversion is the set of items that share its key, and each item joins one origin title to one
// destination title.
class ConversaoRecebimentoTest : public HistoricoRecebimentoTest {
protected:
    void Item(int id, int conversao, int origem, int destino)
    {
        db.Insert("TALVO_FIN.ITEM_CONVERSAO_RECEBER", {{"SEQUENCIAL_ITEM_CONVERSAO", id}, {"SEQUENCIAL_CONVERSAO", conversao},
                                                       {"SEQUENCIAL_TITULO_ORIGEM", origem},
                                                       {"SEQUENCIAL_TITULO_DESTINO", destino}});
    }
    // Returns one column as sorted text, so the query's own order does not matter, and keeps
    // duplicates, so a row returned twice is noticed. A null parametro means the SQL takes no
    // parameter, and valor is then ignored.
    std::vector<std::string> Coluna(const std::vector<std::string>& sql, const char* parametro, int valor,
                                    const char* coluna)
    {
        platform::db::Query q(nullptr, "Q_Teste", "Data_Base");
        q.SQL().SetStrings(sql);
        if (parametro)
            q.ParamByName(parametro).SetAsFloat(valor);
        q.Open();
        std::vector<std::string> valores;
        for (; !q.Eof(); q.Next())
            valores.push_back(q.FieldByName(coluna).AsString());
        std::sort(valores.begin(), valores.end());
        return valores;
    }
};

}

// Conversion 71 turns 901 and 904 into 906, 72 turns 905 into 907, and 73 turns 906 into 907.
// Title 906 is in two items of 71, which must still come back once.
TEST_F(ConversaoRecebimentoTest, ADestinationSeesEveryOriginOfItsConversionsAndOnlyTheirOwnDestinations)
{
    for (int chave : {904, 905, 906, 907})
        Titulo(chave, 1);
    Item(1, 71, 901, 906);
    Item(2, 71, 904, 906);
    Item(3, 72, 905, 907);
    Item(4, 73, 906, 907);
    EXPECT_EQ(Coluna(U_Titulo_Receber_Novo_Detalhe::kSqlConversao, "p_sequencial_titulo_origem", 906,
                     "SEQUENCIAL_CONVERSAO"),
              (std::vector<std::string>{"71", "73"}))
        << "a destination of 71 and an origin of 73, each once";
    // Key 903 is in no item, so the result must be empty.
    EXPECT_EQ(Coluna(U_Titulo_Receber_Novo_Detalhe::kSqlConversao, "p_sequencial_titulo_origem", 903,
                     "SEQUENCIAL_CONVERSAO"),
              std::vector<std::string>{});
    // The origin query takes its conversions from the list with key 50 instead of a parameter. The
    // list is cleared first so that older entries cannot add titles, and filled before the query
    // opens.
    U_TALVO::LimpaClausulaIn(50);
    for (int conversao : {71, 73})
        U_TALVO::InsereClausulaIn(50, Variant(conversao));
    // Conversion 72 is not in the list, so its origin 905 is missing.
    EXPECT_EQ(Coluna(U_Titulo_Receber_Novo_Detalhe::kSqlOrigem, nullptr, 0, "NUMERO_TITULO"),
              (std::vector<std::string>{"NF-901", "NF-904", "NF-906"}));
    EXPECT_EQ(Coluna(U_Titulo_Receber_Novo_Detalhe::kSqlDestino, "sequencial_conversao", 73, "NUMERO_TITULO"),
              std::vector<std::string>{"NF-907"});
}

// Three rows are stored with the same kind, values and date, but two are expected: the one with
// status P under its own label, while the settlement and the status A row together give a single
// row.
TEST_F(HistoricoRecebimentoTest, AnInvoiceSettlementWaitingForApprovalIsListedBesideItsApprovedTwin)
{
    Fatura(901, 0);
    // The first element fixes the type as std::pair; the plain braces after it are converted to
    // that type.
    for (const auto& [id, situacao] : {std::pair{1, "P"}, {2, "A"}})
        db.Insert("TALVO_GER.RECEBIMENTO_FATURA_WF",
                  {{"ID_RECEBIMENTO_FATURA_WF", id}, {"SEQUENCIAL_TITULO_RECEBER", 901}, {"CODIGO_TIPO_BAIXA", 5},
                   {"VALOR_BRUTO", 50}, {"VALOR_LIQUIDO", 53}, {"ACRESCIMO2", 3}, {"DATA", dia + 2},
                   {"SITUACAO", situacao}});
    platform::db::Query q(nullptr, "Q_Teste", "Data_Base");
    q.SQL().SetStrings(U_Titulo_Receber_Novo_Detalhe::kSqlBaixa);
    q.ParamByName("sequencial").SetAsFloat(901);
    q.Open();
    std::vector<std::string> linhas;
    for (; !q.Eof(); q.Next())
        linhas.push_back(q.FieldByName("ESPECIE").AsString() + "|" + q.FieldByName("ACRESCIMOS").AsString() + "|" +
                         q.FieldByName("SITUACAO").AsString());
    // Both rows carry the same date, so their order is not relied on.
    std::sort(linhas.begin(), linhas.end());
    EXPECT_EQ(linhas, (std::vector<std::string>{"FAT|3|Aguardando Aprovação", "FAT|3|Aprovação"}));
}

// Cheque 61 is in two settlement transactions, so its receipt gives 1 link x 2 transactions = 2
// rows. Cheque 62 is in none and still gives one row, with an empty transaction.
TEST_F(HistoricoRecebimentoTest, AChequeReceiptListsOneRowPerLinkAndPerSettlementTransactionOfItsCheque)
{
    db.Insert("TALVO_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 84}, {"CODIGO_BANCO", 341}, {"CODIGO_AGENCIA", "0777"}});
    // The agency may be null, as for cheque 62. Its bank 341 and account 9090 still show, because
    // they are stored on the cheque itself.
    const auto cheque = [&](int chave, const char* numero, const Variant& agencia) {
        db.Insert("TALVO_FIN.CHEQUE_PRE", {{"SEQUENCIAL_CHEQUE_PRE", chave}, {"NUMERO_CHEQUE", numero},
                                           {"CODIGO_BANCO", 341}, {"SEQUENCIAL_AGENCIA", agencia},
                                           {"NUMERO_CONTA", "9090"}});
    };
    cheque(61, "CH-61", 84);
    cheque(62, "CH-62", Variant::Null());
    const auto recebimento = [&](int id, const Variant& acrescimo1) {
        db.Insert("TALVO_FIN.RECEBIMENTO_TITULO_CHEQUE",
                  {{"ID_RECEBIMENTO_TITULO_CHEQUE", id}, {"SEQUENCIAL_TITULO_RECEBER", 901}, {"CODIGO_TIPO_BAIXA", 2},
                   {"VALOR_BRUTO", 70}, {"VALOR_LIQUIDO", 72}, {"ACRESCIMO1", acrescimo1}, {"ACRESCIMO2", 2},
                   {"DESCONTO1", 0}, {"DESCONTO2", 0}, {"DATA", dia}});
    };
    recebimento(41, 0);
    recebimento(42, Variant::Null());
    recebimento(43, 0);
    for (const auto& [link, id, chequePre] : {std::tuple{51, 41, 61}, {52, 42, 62}})
        db.Insert("TALVO_FIN.LINK_RECEBIMENTO_CHEQUE", {{"ID_LINK_RECEBIMENTO_CHEQUE", link},
                                                        {"ID_RECEBIMENTO_TITULO_CHEQUE", id},
                                                        {"SEQUENCIAL_CHEQUE_PRE", chequePre}});
    for (const auto& [transacao, tipo] : {std::pair{7001, 2}, {7002, 2}})
        db.Insert("TALVO_FIN.TRANSACAO_TIPO_BAIXA", {{"ID_TRANSACAO_LIQUIDACAO", transacao}, {"CODIGO_TIPO_BAIXA", tipo}});
    for (const auto& [id, transacao] : {std::pair{1, 7001}, {2, 7002}})
        db.Insert("TALVO_FIN.TRANSACAO_BAIXAS_EFETUADAS", {{"ID_TRANSACAO_BAIXAS_EFETUADAS", id},
                                                           {"ID_TRANSACAO_LIQUIDACAO", transacao},
                                                           {"CODIGO_TIPO_BAIXA", 2}, {"SEQUENCIAL_CHEQUE_PRE", 61}});
    platform::db::Query q(nullptr, "Q_Teste", "Data_Base");
    q.SQL().SetStrings(U_Titulo_Receber_Novo_Detalhe::kSqlBaixa);
    q.ParamByName("sequencial").SetAsFloat(901);
    q.Open();
    std::vector<std::string> linhas;
    for (; !q.Eof(); q.Next()) {
        std::string l;
        for (const char* c : {"ESPECIE", "DOCUMENTO", "BANCO", "AGENCIA", "CONTA", "ACRESCIMOS", "VALOR_LIQUIDO",
                              "ID_TRANSACAO_LIQUIDACAO", "CIFRA"})
            l += q.FieldByName(c).AsString() + "|";
        // Only the presence of a credit date is recorded. Cheque receipts show none, although they
        // have a DATA of their own.
        linhas.push_back(l + (q.FieldByName("DATA_LIQUIDACAO").IsNull() ? "-" : "data"));
    }
    std::sort(linhas.begin(), linhas.end());
    EXPECT_EQ(linhas, (std::vector<std::string>{"PRE|CH-61|341|0777|9090|2|72|7001|R$|-",
                                                "PRE|CH-61|341|0777|9090|2|72|7002|R$|-",
                                                "PRE|CH-62|341||9090||72||R$|-"}))
        << "two transactions of one cheque give two rows, an unlinked receipt none, an empty addition an empty sum; "
           "the cheque receipts also hide the title's own settlement";
}

// A transaction is matched by title and kind, not by the settlement it is tied to. The receipt of
// kind 2 shows 8004, which hangs on settlement 32 of kind 5, while row 32 itself shows none
// because no transaction has kind 5.
TEST_F(HistoricoRecebimentoTest, ASettlementShowsTheLiquidationTransactionOfItsKindTiedToTheTitlesInvoiceSettlements)
{
    db.Insert("TALVO_FIN.TIPO_BAIXA", {{"CODIGO_TIPO_BAIXA", 7}, {"DESCRICAO", "Compensação"}, {"TIPO", "CD"}});
    Titulo(902, 1);
    for (const auto& [id, titulo, tipo] : {std::tuple{31, 901, 7}, {32, 901, 5}, {33, 902, 2}})
        db.Insert("TALVO_FIN.RECEBIMENTO_FATURA", {{"SEQUENCIAL_RECEBIMENTO_FATURA", id}, {"SEQUENCIAL_TITULO_RECEBER", titulo},
                                                   {"CODIGO_TIPO_BAIXA", tipo}, {"VALOR_BRUTO", 50},
                                                   {"VALOR_LIQUIDO", 50}, {"DATA", dia + id}});
    // 8001 and 8002 share settlement 31 and kind 7, so the higher number has to win. 8003 has the
    // receipt's kind 2 but reaches title 902 through settlement 33.
    for (const auto& [transacao, fatura, tipo] : {std::tuple{8001, 31, 7}, {8002, 31, 7}, {8003, 33, 2}, {8004, 32, 2}}) {
        db.Insert("TALVO_FIN.TRANSACAO_TIPO_BAIXA", {{"ID_TRANSACAO_LIQUIDACAO", transacao}, {"CODIGO_TIPO_BAIXA", tipo}});
        db.Insert("TALVO_FIN.TRANSACAO_RECEBER_PAGAR", {{"ID_TRANSACAO_TITULO_PAGAR", transacao},
                                                        {"SEQUENCIAL_RECEBIMENTO_FATURA", fatura},
                                                        {"ID_TRANSACAO_LIQUIDACAO", transacao}});
    }
    Recebimento(901, 83, 0);
    platform::db::Query q(nullptr, "Q_Teste", "Data_Base");
    q.SQL().SetStrings(U_Titulo_Receber_Novo_Detalhe::kSqlBaixa);
    q.ParamByName("sequencial").SetAsFloat(901);
    q.Open();
    std::vector<std::string> linhas;
    for (; !q.Eof(); q.Next())
        linhas.push_back(q.FieldByName("TIPO_BAIXA").AsString() + "|" + q.FieldByName("ID_TRANSACAO_LIQUIDACAO").AsString());
    // The rows are not sorted here: the dates dia, dia + 31 and dia + 32 give the kinds in the
    // order 2, 7, 5.
    EXPECT_EQ(linhas, (std::vector<std::string>{"2|8004", "7|8002", "5|"}))
        << "per kind the newest transaction of the title's own invoice settlements (8003 is another title's)";
}

TEST_F(HistoricoRecebimentoTest, EachSettlementCarriesItsWriterQuotationAndOfAnInvoiceSettlementItsVoucherAndSide)
{
    EXPECT_EQ(Historico(901), std::vector<std::string>{"BAI|NF-901|0||0|0|290|R$|ANA|-|1"});
    Recebimento(901, 83, 0);
    // Without a WHERE this reaches every receipt, which is just the one stored above.
    db->Execute("UPDATE TALVO_FIN.RECEBIMENTO_TITULO SET VALOR_COTACAO = 5.25");
    // Only LTP is listed as Pagar; null and LTR both give Receber.
    for (const auto& [id, origem] : {std::pair{31, Variant::Null()}, {32, Variant("LTR")}, {33, Variant("LTP")}})
        db.Insert("TALVO_FIN.RECEBIMENTO_FATURA",
                  {{"SEQUENCIAL_RECEBIMENTO_FATURA", id}, {"SEQUENCIAL_TITULO_RECEBER", 901}, {"CODIGO_TIPO_BAIXA", 5},
                   {"VALOR_BRUTO", 50}, {"VALOR_LIQUIDO", 50}, {"DATA", dia + id}, {"ORIGEM_LANCAMENTO", origem},
                   {"VALOR_COTACAO", 4.5}, {"NUMERO_COMPROVANTE_RETENCAO", "CR-" + std::to_string(id)},
                   {"NUMERO_FATURA", "FT-" + std::to_string(id)}, {"DATA_PAGAMENTO", dia + 40}});
    // This row has no origin, voucher or payment date and shows what a pending settlement puts in
    // those columns. Dated dia + 50, it comes last.
    db.Insert("TALVO_GER.RECEBIMENTO_FATURA_WF",
              {{"ID_RECEBIMENTO_FATURA_WF", 1}, {"SEQUENCIAL_TITULO_RECEBER", 901}, {"CODIGO_TIPO_BAIXA", 5},
               {"VALOR_BRUTO", 50}, {"VALOR_LIQUIDO", 50}, {"DATA", dia + 50}, {"SITUACAO", "P"},
               {"NUMERO_FATURA", "FT-WF"}, {"VALOR_COTACAO", 4.75}});
    platform::db::Query q(nullptr, "Q_Teste", "Data_Base");
    q.SQL().SetStrings(U_Titulo_Receber_Novo_Detalhe::kSqlBaixa);
    q.ParamByName("sequencial").SetAsFloat(901);
    q.Open();
    const std::string usuario = U_TALVO::UsuarioAtual();
    std::vector<std::string> linhas;
    for (; !q.Eof(); q.Next())
        linhas.push_back(q.FieldByName("ESPECIE").AsString() + "|" + q.FieldByName("USUARIO").AsString() + "|" +
                         (q.FieldByName("DATA_CRIACAO").IsNull() ? "-" : "criado") + "|" +
                         q.FieldByName("VALOR_COTACAO").AsString() + "|" +
                         q.FieldByName("NUMERO_COMPROVANTE_RETENCAO").AsString() + "|" +
                         q.FieldByName("NUMERO_FATURA").AsString() + "|" +
                         (q.FieldByName("DATA_PAGAMENTO").IsNull() ? "-" : "pago") + "|" +
                         q.FieldByName("DESCRICAO_ORIGEM_LANCAMENTO").AsString());
    // Quotations come out with a decimal comma, 5.25 as 5,25. The receipt's invoice number is a
    // single space, whereas its voucher is empty.
    EXPECT_EQ(linhas, (std::vector<std::string>{"1|" + usuario + "|criado|5,25|| |-|Receber",
                                                "FAT|" + usuario + "|criado|4,5|CR-31|FT-31|pago|Receber",
                                                "FAT|" + usuario + "|criado|4,5|CR-32|FT-32|pago|Receber",
                                                "FAT|" + usuario + "|criado|4,5|CR-33|FT-33|pago|Pagar",
                                                "FAT|" + usuario + "|criado|4,75||FT-WF|-|Receber"}))
        << "the writer and creation stamped on insert; an empty side counts as receivables";
}
