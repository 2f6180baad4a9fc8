/*
 * Checks the history tabs of the payable title's detail form: conversions, advances, cancelled
 * settlements and approvals. A test first puts its rows into the database, then opens one title
 * through Abre and compares the form's datasets, as well as tab visibility where a tab can be
 * hidden. Linhas flattens a dataset into one string, so a single comparison covers row order, row
 * count and display format. Between two titles the form is released with reset, and the fixture
 * does the same once more at the end.
 */
#include "tests/core/CoreFixture.h"
#include "tests/finance/TituloPagarSupport.h"

#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "platform/text/DateTime.h"

using namespace platform::ui;
using platform::text::EncodeDate;
using platform::text::Variant;

namespace {

// The four titles share supplier 501, so the supplier name never tells rows apart. 9801 (400) and
// 9802 (600) serve as sources or advances and together match 9803 (1000), the target. 9804
// receives no history in any test and is the counter-example for hidden tabs and empty queries.
class HistoricosTituloPagarTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        titulo_pagar_testing::Base(db);
        titulo_pagar_testing::FornecedorEParametros(db);
        for (const auto& [chave, valor] : {std::pair{9801, 400.0}, std::pair{9802, 600.0}, std::pair{9803, 1000.0},
                                           std::pair{9804, 50.0}}) {
            db.Insert("TALVO_FIN.TITULO_PAGAR",
                      {{"SEQUENCIAL_TITULO_PAGAR", chave}, {"CODIGO_FORNECEDOR", 501}, {"VALOR", valor}});
            titulo_pagar_testing::Completa(db, chave);
        }
    }
    void TearDown() override
    {
        // The member would otherwise live until the fixture object is destroyed, which comes after
        // TearDown; the form has to go before the base class takes down what it uses.
        titulo.reset();
        CoreTest::TearDown();
    }
    // Each field is followed by a space and each row by "|", so two rows of one field read "9801
    // |9802 |" and an empty dataset gives an empty string. It uses DisplayText, so amounts and
    // dates are compared as shown, such as 1.000,00. The dataset is left at its end.
    static std::string Linhas(platform::db::Dataset& q, std::initializer_list<const char*> campos)
    {
        std::string texto;
        for (q.First(); !q.Eof(); q.Next()) {
            for (const char* campo : campos)
                texto += q.FieldByName(campo).DisplayText() + " ";
            texto += "|";
        }
        return texto;
    }

    titulo_pagar_testing::TituloPagarAberto titulo;
};

}

// Conversion 5 turns 9801 and 9802 into 9803. Title 9802 is worth 600 but gives only 550, so the
// source list must show the item's part and not the title's value. Both items name 9803 as target,
// yet the target list must hold it once.
TEST_F(HistoricosTituloPagarTest, AConversionShowsItsSourcesWithTheirPartsItsTargetOnceAndMarksTheTitle)
{
    db.Insert("TALVO_FIN.CONVERSAO_TITULO_PAGAR", {{"SEQUENCIAL_CONVERSAO", 5},
                                                   {"CODIGO_EMPRESA", 1},
                                                   {"DATA", Variant(EncodeDate(2026, 3, 1))},
                                                   {"VALOR", 1000}});
    db.Insert("TALVO_FIN.ITEM_CONVERSAO_PAGAR", {{"ID_ITEM_CONVERSAO_PAGAR", 1}, {"SEQUENCIAL_CONVERSAO", 5},
                                                 {"SEQUENCIAL_TITULO_ORIGEM", 9801}, {"SEQUENCIAL_TITULO_DESTINO", 9803},
                                                 {"VALOR", 400}});
    db.Insert("TALVO_FIN.ITEM_CONVERSAO_PAGAR", {{"ID_ITEM_CONVERSAO_PAGAR", 2}, {"SEQUENCIAL_CONVERSAO", 5},
                                                 {"SEQUENCIAL_TITULO_ORIGEM", 9802}, {"SEQUENCIAL_TITULO_DESTINO", 9803},
                                                 {"VALOR", 550}});
    auto& t = titulo.Abre(9802);
    EXPECT_TRUE(t.tbs_Conversao->TabVisible);
    EXPECT_EQ(Linhas(t.Q_ConversaoOrigem, {"SEQUENCIAL_TITULO_PAGAR", "FORNECEDOR", "VALOR", "CODIGO_ESPECIE"}),
              "9801 Embalagens 400,00 DUP |9802 Embalagens 550,00 DUP |");
    EXPECT_EQ(Linhas(t.Q_ConversaoDestino, {"SEQUENCIAL_TITULO_PAGAR", "VALOR", "SEQUENCIAL_CONVERSAO", "DATA"}),
              "9803 1.000,00 5 01/03/2026 |");
    // Styles are collected by the text of the key column, so the checks below do not depend on the
    // order of the grid's records.
    std::map<std::string, std::pair<TColor, bool>> estilos;
    CxGridDBColumn& chave = *t.dbg_Origem->GetColumnByFieldName("SEQUENCIAL_TITULO_PAGAR");
    for (const ViewRecord& r : t.dbg_Origem->Records()) {
        const CellStyle e = t.dbg_Origem->CellStyleOf(r, chave);
        estilos[r.Texts[static_cast<size_t>(chave.Index())]] = {e.TextColor, e.Bold};
    }
    EXPECT_EQ(estilos["9802"], std::make_pair(clNavy, true)) << "the title's own row";
    EXPECT_EQ(estilos["9801"], std::make_pair(clBlack, false));
    // t and chave belong to the form of 9802 and must not be used after this.
    titulo.reset();

    auto& fora = titulo.Abre(9804);
    EXPECT_FALSE(fora.tbs_Conversao->TabVisible);
    EXPECT_TRUE(fora.Q_ConversaoOrigem.IsEmpty());
    EXPECT_TRUE(fora.Q_ConversaoDestino.IsEmpty());
}

// VALOR is the advance's own value (400 and 600), VALOR_PAGO the part used on 9803. TOTAL_PAGO
// repeats the sum on both rows: 300 + 200 = 500.
TEST_F(HistoricosTituloPagarTest, TheAdvancesThatPaidATitleAddUpBelowTheirGrid)
{
    db->Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET ORIGEM = 'A' WHERE SEQUENCIAL_TITULO_PAGAR IN (9801, 9802)");
    for (const auto& [id, adiantamento, valor] : {std::tuple{1, 9801, 300.0}, std::tuple{2, 9802, 200.0}})
        db.Insert("TALVO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO", {{"ID_PAGAMENTO_TIT_COM_ADIANT", id},
                                                               {"SEQUENCIAL_TITULO_PAGAR", 9803},
                                                               {"SEQUENCIAL_TITULO_ADIANTAMENTO", adiantamento},
                                                               {"VALOR_PAGO", valor}});
    auto& t = titulo.Abre(9803);
    EXPECT_TRUE(t.tabTitulosAdiantamento->TabVisible);
    EXPECT_EQ(Linhas(t.Q_TitulosAdiantamento, {"SEQUENCIAL_TITULO_ADIANTAMENTO", "NUMERO_TITULO", "VALOR", "RAZAO_SOCIAL",
                                               "VALOR_PAGO", "TOTAL_PAGO"}),
              "9801 NF-9801 400,00 Embalagens 300,00 500,00 |9802 NF-9802 600,00 Embalagens 200,00 500,00 |");
    titulo.reset();
    EXPECT_FALSE(titulo.Abre(9804).tabTitulosAdiantamento->TabVisible);
}

TEST_F(HistoricosTituloPagarTest, CancelledSettlementsOfPayablesComeNewestFirst)
{
    // Row 3 has type R and row 4 belongs to 9802, so only rows 1 and 2 may appear. DATA,
    // DATA_CRIACAO and the id rise together, so newest first means the same by any of them.
    const std::tuple<int, const char*, int, int, double> linhas[] = {
        {1, "P", 9801, 2, 100}, {2, "P", 9801, 9, 250.5}, {3, "R", 9801, 12, 999}, {4, "P", 9802, 15, 77}};
    for (const auto& [id, tipo, documento, dia, valor] : linhas)
        db.Insert("TALVO_FIN.HISTORICO_CANCELAMENTO_LIQUIDA", {{"ID_HISTORICO_CANCELAMENTO", id},
                                                               {"TIPO", tipo},
                                                               {"ID_DOCUMENTO", documento},
                                                               {"DATA", Variant(EncodeDate(2026, 2, dia))},
                                                               {"DATA_CRIACAO", Variant(EncodeDate(2026, 3, dia))},
                                                               {"USUARIO", "OPERADOR"},
                                                               {"VALOR", valor}});
    auto& t = titulo.Abre(9801);
    EXPECT_EQ(Linhas(t.Q_HistoricoCancelamento, {"DATA", "VALOR"}), "09/02/2026 250,50 |02/02/2026 100,00 |");
}

TEST_F(HistoricosTituloPagarTest, TheApprovalHistoryStartsAtTheCreationAndShowsOnlyUnderSeveralApprovals)
{
    // The first history line is built from these two columns of the title, which is why four
    // approval rows give five lines.
    db->Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET USUARIO_CRIACAO = 'COMPRAS', DATA_CRIACAO = :D"
                " WHERE SEQUENCIAL_TITULO_PAGAR = 9801",
                {{"D", Variant(EncodeDate(2026, 1, 5))}});
    // Ids 12 and 11 are inserted out of order, so the expected list cannot come from insertion
    // order. Type X reads as Pendente.
    const std::tuple<int, const char*, const char*, int> aprovacoes[] = {
        {12, "A", "GERENTE", 8}, {11, "V", "OPERADOR", 7}, {13, "N", "DIRETOR", 9}, {14, "X", "DIRETOR", 10}};
    for (const auto& [id, tipo, usuario, dia] : aprovacoes)
        db.Insert("TALVO_FIN.TITULO_PAGAR_APROVACAO", {{"ID_TITULO_PAGAR_APROVACAO", id},
                                                       {"SEQUENCIAL_TITULO_PAGAR", 9801},
                                                       {"TIPO", tipo},
                                                       {"USUARIO", usuario},
                                                       {"DATA", Variant(EncodeDate(2026, 1, dia))}});
    auto& t = titulo.Abre(9801);
    EXPECT_FALSE(t.tbsHistoricoAprovacao->TabVisible) << "one approval by default";
    // The query is filled even while its tab is hidden.
    EXPECT_EQ(Linhas(t.Q_HistoricoAprovacao, {"DESCRICAO_TIPO", "USUARIO"}),
              "Criação COMPRAS |Visto OPERADOR |Aprovação GERENTE |Não Aprovado DIRETOR |Pendente DIRETOR |");
    titulo.reset();

    db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 2}, {"QTDE_APROVACAO_FINANCEIRA", 3}});
    EXPECT_FALSE(titulo.Abre(9801).tbsHistoricoAprovacao->TabVisible) << "another company's count";
    titulo.reset();
    // Only the count of company 1 matters: 2 is enough to show the tab, while the 3 of company 2
    // changed nothing.
    db->Execute("UPDATE TALVO_FIN.PARAMETROS SET QTDE_APROVACAO_FINANCEIRA = 2 WHERE CODIGO_EMPRESA = 1");
    EXPECT_TRUE(titulo.Abre(9801).tbsHistoricoAprovacao->TabVisible);
}
