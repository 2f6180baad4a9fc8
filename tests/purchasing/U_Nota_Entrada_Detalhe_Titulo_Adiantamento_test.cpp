/*
 * Checks which supplier advances the dialog offers for an invoice and when its purchase-order
 * column appears. SetUp adds related and unrelated suppliers and companies to the base data,
 * Titulo writes payable titles against them, and Dialogo opens the dialog on what the database
 * holds at that moment. Rows must therefore be inserted before Dialogo is called; a later insert
 * is checked by opening another dialog.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/text/DateFormat.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"

#include <algorithm>

using namespace platform::ui;
using platform::text::Variant;

namespace {

// The invoice's supplier 500 (CNPJ 12345678000195) has the head office 501; 502 is another branch of that head
// office, 503 a branch of 500 itself, 504 unrelated. Company 1 is a branch of 5, as is 6; 7 is a branch of 1.
class AdiantamentoNotaEntradaTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        // An UPDATE, as supplier 500 already comes from the base SetUp, which has to run first. On
        // a missing row the statement would change nothing and 501 and 502 would not be related to
        // it.
        db.Session().Execute("UPDATE TALVO_MAT.FORNECEDOR SET CGC_MATRIZ = '11111111000100' WHERE CODIGO_FORNECEDOR = 500");
        const struct {
            int codigo;
            const char* cgc;
            const char* matriz;
        } fornecedores[] = {{501, "11111111000100", nullptr},
                            {502, "11111111000280", "11111111000100"},
                            {503, "12345678000276", "12345678000195"},
                            {504, "99999999000199", nullptr}};
        for (const auto& f : fornecedores)
            db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", f.codigo}, {"RAZAO_SOCIAL", "Fornecedor"},
                                               {"CGC", f.cgc}, {"CGC_MATRIZ", f.matriz ? Variant(f.matriz) : Variant()}});
        for (int empresa : {5, 6, 7, 9})
            db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", empresa}, {"RAZAO_SOCIAL", "Empresa"}});
        // The pairs are head company, then branch. From company 1 the chain goes up to 5, across
        // to 6 and down to 7, while 9 is in no pair.
        for (const auto& [matriz, filial] : {std::pair{5, 1}, {5, 6}, {1, 7}})
            db.Insert("TALVO_FIS.FILIAL", {{"CODIGO_EMPRESA", matriz}, {"CODIGO_EMPRESA_FILIAL", filial}});
    }
    void Titulo(int Chave, int Fornecedor, int Empresa, const char* Origem, double Pago = 0, Variant Nota = Variant())
    {
        db.Insert("TALVO_FIN.TITULO_PAGAR",
                  {{"SEQUENCIAL_TITULO_PAGAR", Chave}, {"CODIGO_EMPRESA", Empresa}, {"CODIGO_FORNECEDOR", Fornecedor},
                   {"NUMERO_TITULO", "T" + std::to_string(Chave)}, {"ORIGEM", Origem}, {"VALOR", 100},
                   {"DATA_VENCIMENTO", platform::text::Today().Value()},
                   {"DATA_BAIXA", platform::text::Today().Value()}, {"SEQUENCIAL_NOTA_ENTRADA", Nota}});
        // An unpaid title gets no VENCIMENTOS_NOTA row at all, so its open value must come out as
        // the full 100 with no payment to subtract.
        if (Pago > 0)
            db.Insert("TALVO_MAT.VENCIMENTOS_NOTA",
                      {{"SEQUENCIAL_VENCIMENTO", Chave}, {"SEQUENCIAL_TITULO_PAGAR", Chave}, {"VALOR_PAGO", Pago}});
    }
    Owned<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento> Dialogo()
    {
        Owned<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento> dialogo(Create<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento>(
            nullptr, 900, 1000, Variant("12345678000195"), Variant(1), [] {}));
        dialogo->AbreAdiantamentos();
        dialogo->Show();
        return dialogo;
    }
    static bool ColunaOrdemVisivel(TF_Nota_Entrada_Detalhe_Titulo_Adiantamento& Dialogo)
    {
        // A hidden column stays in Columns, so it is found by its field name and its Visible flag
        // is read.
        const auto& colunas = Dialogo.DBGrid1->Columns;
        return std::find_if(colunas.begin(), colunas.end(), [](const Column& c) { return c.FieldName == "OC"; })
            ->Visible;
    }
};

}

TEST_F(AdiantamentoNotaEntradaTest, TheSuppliersRelatedFirmsAndCompaniesAdvancesWithAnOpenValueAreListed)
{
    // Each title after the first departs from it in one respect, so a wrong list points at the
    // rule that failed. Title 13 has 40 of its 100 paid and stays with 60 open; title 12 has the
    // full 100 paid and drops out.
    const struct {
        int chave, fornecedor, empresa;
        const char* origem;
        double pago;
        Variant nota;
    } titulos[] = {
        {1, 500, 1, "A", 0, {}},   {2, 501, 1, "A", 0, {}},   {3, 502, 1, "A", 0, {}},  {4, 503, 1, "A", 0, {}},
        {5, 504, 1, "A", 0, {}},   {6, 500, 5, "A", 0, {}},   {7, 500, 6, "A", 0, {}},  {8, 500, 7, "A", 0, {}},
        {9, 500, 9, "A", 0, {}},   {10, 500, 1, "T", 0, {}},  {11, 500, 1, "M", 0, {}}, {12, 500, 1, "A", 100, {}},
        {13, 500, 1, "A", 40, {}}, {14, 500, 1, "A", 0, Variant(800)},
    };
    for (const auto& t : titulos)
        Titulo(t.chave, t.fornecedor, t.empresa, t.origem, t.pago, t.nota);
    auto dialogo = Dialogo();
    auto& q = dialogo->Q_Titulo_Adiantamento;
    std::vector<std::string> listados;
    for (q.First(); !q.Eof(); q.Next())
        listados.push_back(q.FieldByName("NUMERO_TITULO").AsString() + ":" + q.FieldByName("VALOR_ABERTO").AsString());
    // This is text order, not number order: '0' and '3' sort before ':', which puts T10:100 and
    // T13:60 ahead of T1:100.
    std::sort(listados.begin(), listados.end());
    EXPECT_EQ(listados, (std::vector<std::string>{"T10:100", "T13:60", "T1:100", "T2:100", "T3:100", "T4:100", "T6:100",
                                                  "T7:100", "T8:100"}))
        << "not an unrelated supplier or company, a materials title, a used-up one or one of another invoice";
    EXPECT_FALSE(ColunaOrdemVisivel(*dialogo)) << "no advance of a purchase order";

    db.Insert("TALVO_FIN.ADIANTAMENTO_FORNECEDOR", {{"ID_ADIANTAMENTO_FORNECEDOR", 1}, {"SEQUENCIAL_TITULO_PAGAR", 1},
                                                    {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 15}});
    auto comOrdem = Dialogo();
    EXPECT_TRUE(ColunaOrdemVisivel(*comOrdem));
    // The row must be found before OC is read, as FieldByName answers for the current row. OC
    // joins the year 2026 and the number 15 with a slash.
    ASSERT_TRUE(comOrdem->Q_Titulo_Adiantamento.Locate("SEQUENCIAL_TITULO_PAGAR", Variant(1)));
    EXPECT_EQ(comOrdem->Q_Titulo_Adiantamento.FieldByName("OC").AsString(), "2026/15");
}
