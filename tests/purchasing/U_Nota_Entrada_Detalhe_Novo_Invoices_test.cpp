/*
 * Checks the tab that ties commercial invoices to an import invoice, and the import data asked of
 * its items. The first fixture opens an invoice of 1,000.00 in the header and its invoices tab;
 * Relaciona posts rows through the tab's dataset, so the tab's own rules run, and Gravadas reads
 * what was stored. The second fixture builds on it, adding a complete item and attaching the item
 * window to the header's item dataset. Tests then spoil one value at a time and look for the
 * message, the page opened and the rows left.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/db/Errors.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Invoices.h"

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Novo;
using platform::db::Dataset;
using platform::text::Variant;

namespace {

// Gravadas repeats this number as a literal in its SQL, so the two must change together.
constexpr int kNotaInvoices = 93110;

// An import invoice of 1,000.00 whose category uses commercial invoices; two invoices of one sales order.
class InvoicesNotaEntradaTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        // Category 10 is the one passed to ExibeAba and ValidaImportacaoItem: UTILIZA_INVOICE
        // brings up the tab, IMPORTACAO makes the item rule ask.
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET UTILIZA_INVOICE = 1, IMPORTACAO = 1"
                             " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
        db.Insert("TALVO_VEN.ORDEM_VENDA", {{"ID_ORDEM_VENDA", 7}, {"DESCRICAO", "Exportação Hong Kong"},
                                            {"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_VEN.INVOICE", {{"ID_INVOICE", 71}, {"ID_ORDEM_VENDA", 7}, {"NUMERO_INVOICE", "INV-71"}});
        db.Insert("TALVO_VEN.INVOICE", {{"ID_INVOICE", 72}, {"ID_ORDEM_VENDA", 7}, {"NUMERO_INVOICE", "INV-72"}});
        // The total of 1000 is the ceiling for the sum of the related invoices.
        Nota(kNotaInvoices, "A", {{"VALOR_TOTAL", Variant(1000)}});
        lista = Lista();
        lista->Show();
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaInvoices)));
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
        // The tab is set up for the category and its rows opened once the header has its dataset;
        // Relaciona appends to that open dataset.
        Aba().ExibeAba(Variant(10));
        Aba().AbreInvoices();
    }
    void TearDown() override
    {
        lista.reset();
        NotaEntradaTest::TearDown();
    }
    // A new row of this invoice and value, posted; false when the post was refused.
    bool Relaciona(int Invoice, double Valor)
    {
        // The row goes through the dataset and not through SQL, so the tab's checks on posting
        // apply. Only EAbort counts as a refusal; another exception passes on and fails the test.
        auto& q = Aba().Q_NotaEntradaInvoice;
        q.Append();
        q.FieldByName("ID_INVOICE").SetValue(Variant(Invoice));
        q.FieldByName("VALOR").SetAsFloat(Valor);
        try {
            q.Post();
            return true;
        } catch (const platform::db::EAbort&) {
            return false;
        }
    }
    // Gives count and sum as "count:sum", for example "1:400", or "0:0" when no row is stored.
    // Decimals show with a comma.
    std::string Gravadas()
    {
        return Valor("SELECT COUNT(*) || ':' || NVL(SUM(VALOR), 0) FROM TALVO_MAT.NOTA_ENTRADA_INVOICE"
                     " WHERE SEQUENCIAL_NOTA_ENTRADA = 93110");
    }

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    AbaInvoices& Aba() { return *Cabecalho().Invoices; }

    Owned<TF_Nota_Entrada_Novo> lista;
};

}

TEST_F(InvoicesNotaEntradaTest, ClosingTheHeaderAsksAboutTheInvoicesSumAndTheOpenDivergences)
{
    // The situation is set by SQL, so the list's dataset is closed and opened to read it, and the
    // invoice located again.
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET SITUACAO = 'D'");
    lista->Q_Nota_Entrada.Close();
    lista->Q_Nota_Entrada.Open();
    ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaInvoices)));
    ASSERT_TRUE(Relaciona(71, 400));
    ScriptedDriver driver;
    int turnos = 0;
    // A divergencias of 0 means the second question is not expected: a No to the first already
    // keeps the header open. The three closings therefore script five questions: one, two and two.
    struct Turno { int invoices; int divergencias; };
    // No to either question keeps the header open, the invoice back in edit after the second.
    const Turno respostas[] = {{mrNo, 0}, {mrYes, mrNo}, {mrYes, mrYes}};
    for (const auto& t : respostas) {
        driver.ExpectMessage(MsgDlgType::Confirmation, kSomaInvoicesDiferente, t.invoices);
        if (t.divergencias)
            driver.ExpectMessage(MsgDlgType::Confirmation, kSairComDivergencias, t.divergencias);
    }
    // Each refused closing shows the header again, so three modal turns are needed: the first two
    // are refused and the third is let through. The handlers must be in place before
    // AlteraRegistro, which runs all three turns in one call.
    for (int vez = 0; vez < 3; ++vez)
        driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&, vez](Form& f) {
            ++turnos;
            // Only the third turn follows a No to the second question, and that answer is the one
            // that puts the invoice back in edit.
            if (vez == 2) {
                EXPECT_EQ(Cabecalho().MainTable->State(), platform::db::DatasetState::Edit) << vez;
            }
            Cabecalho().MainTable->Cancel();
            f.Close();
        });
    Cabecalho().AlteraRegistro(lista->Q_Nota_Entrada);
    driver.Verify();
    EXPECT_EQ(turnos, 3);
    EXPECT_FALSE(Cabecalho().Q_Item_Entrada.Active()) << "the items close with the header";
    EXPECT_TRUE(lista->Q_Nota_Entrada.Active()) << "the list's invoices reopened";
}

TEST_F(InvoicesNotaEntradaTest, TheTabFollowsTheCategory)
{
    EXPECT_TRUE(Aba().TabInvoice->TabVisible);
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET UTILIZA_INVOICE = 0");
    // The changed category takes effect when ExibeAba is called again.
    Aba().ExibeAba(Variant(10));
    EXPECT_FALSE(Aba().TabInvoice->TabVisible);
}

// Each row is stored at once with its own key; a second row of one invoice is refused and leaves the grid.
TEST_F(InvoicesNotaEntradaTest, ARowIsStoredAtOnceAndARepeatedInvoiceIsRefusedAndRemoved)
{
    ScriptedDriver driver;
    ASSERT_TRUE(Relaciona(71, 400));
    EXPECT_EQ(Gravadas(), "1:400");
    // Relaciona never sets the key, so one found here was given on posting.
    EXPECT_NE(Valor("SELECT ID_NOTA_ENTRADA_INVOICE FROM TALVO_MAT.NOTA_ENTRADA_INVOICE"), "");

    driver.ExpectMessage(MsgDlgType::Warning, kInvoiceJaRelacionada);
    EXPECT_FALSE(Relaciona(71, 100));
    driver.Verify();
    EXPECT_EQ(Aba().Q_NotaEntradaInvoice.RecordCount(), 1) << "the repeated row left the grid";
    EXPECT_EQ(Gravadas(), "1:400");

    // Invoice 72 is stored first, to show the harder case: changing it to 71 not only fails but
    // deletes the stored row, so two rows fall back to "1:400".
    ASSERT_TRUE(Relaciona(72, 100));
    auto& q = Aba().Q_NotaEntradaInvoice;
    ASSERT_TRUE(q.Locate("ID_INVOICE", Variant(72)));
    driver.ExpectMessage(MsgDlgType::Warning, kInvoiceJaRelacionada);
    q.Edit();
    q.FieldByName("ID_INVOICE").SetValue(Variant(71));
    EXPECT_THROW(q.Post(), platform::db::EAbort);
    driver.Verify();
    EXPECT_EQ(Gravadas(), "1:400") << "a stored row changed to a repeated invoice is removed";
}

TEST_F(InvoicesNotaEntradaTest, TheSumMayReachTheInvoiceTotalButNotPassIt)
{
    ScriptedDriver driver;
    // 600 and 400 make exactly 1000, which passes without a message; the limit itself is allowed.
    ASSERT_TRUE(Relaciona(71, 600));
    ASSERT_TRUE(Relaciona(72, 400));
    EXPECT_EQ(Aba().valor_total_invoice, 1000);
    driver.Verify();

    auto& q = Aba().Q_NotaEntradaInvoice;
    driver.ExpectMessage(MsgDlgType::Error, kSomaInvoices);
    q.Edit();
    q.FieldByName("VALOR").SetAsFloat(400.01);
    // One cent more makes 1000.01. Unlike a repeated invoice, this post is not aborted: the user
    // is told and the row stays.
    q.Post();
    driver.Verify();
    EXPECT_EQ(Gravadas(), "2:1000,01") << "the sum is told, the row kept";

    driver.ExpectMessage(MsgDlgType::Error, kSomaInvoices);
    // Asked directly, the check tells the message again and returns false, so a caller can stop on
    // it. Deleting the current row, the 400.01 one, brings the sum to 600 and the check passes in
    // silence.
    EXPECT_FALSE(Aba().VerificaSomaInvoices());
    driver.Verify();

    q.Delete();
    EXPECT_EQ(Gravadas(), "1:600");
    EXPECT_TRUE(Aba().VerificaSomaInvoices());
}

namespace {

// An item of the import invoice whose import data are all given.
class DadosImportacaoTest : public InvoicesNotaEntradaTest {
protected:
    void SetUp() override
    {
        InvoicesNotaEntradaTest::SetUp();
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 9}, {"NOME", "CARNE"}, {"TIPO_MATERIAL", "M"}});
        db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 31}, {"CODIGO_EMPRESA", 1}, {"NOME", "Câmara"}});
        // TIPO_DI, DESPESAS_ADUANEIRAS and IOF are 0 and still count as given; for these only null
        // is missing.
        db.Insert("TALVO_MAT.ITEM_ENTRADA",
                  {{"SEQUENCIAL_NOTA_ENTRADA", kNotaInvoices}, {"SEQUENCIAL_ITEM_ENTRADA", 93111}, {"CODIGO_MATERIAL", 9},
                   {"CODIGO_ALMOXARIFADO", 31},
                   {"TIPO_DI", 0}, {"NUMERO_DI", "2612345678"}, {"DATA_REGISTRO_DI", platform::text::Today() - 9},
                   {"ID_ENTIDADE_EXPORTADOR", 500}, {"UF_DESEMBARACO", "SP"}, {"LOCAL_DESEMBARACO", "Santos"},
                   {"DATA_DESEMBARACO", platform::text::Today() - 8}, {"BASE_CALCULO_IMPORTACAO", 1000},
                   {"DESPESAS_ADUANEIRAS", 0}, {"IOF", 0}});
        // The items are opened after the insert so that the new one is read, and the item window
        // then works on the header's own dataset.
        Cabecalho().AbreItens();
        Janela().MainTable = &Cabecalho().Q_Item_Entrada;
    }
    TF_Nota_Entrada_Detalhe_Item_Novo& Janela() { return *F_Nota_Entrada_Detalhe_Item_Novo; }
};

}

// Each missing value stops the check with its message and opens its page of the import tab.
TEST_F(DadosImportacaoTest, EachMissingValueIsToldWithItsImportPage)
{
    ScriptedDriver driver;
    // The untouched item passes first, so each refusal below is due to the one value changed.
    EXPECT_TRUE(validaDadosImportacao(Janela()));
    // What counts as missing depends on the column: a single blank will do for NUMERO_DI, an empty
    // text for the UF, and a zero for BASE_CALCULO_IMPORTACAO, though zero is accepted for the
    // expenses and the IOF.
    const struct {
        const char* coluna;
        Variant valor;
        const char* mensagem;
        const char* pagina;
    } casos[] = {
        {"TIPO_DI", Variant::Null(), "Para nota de importação é necessário informar o Tipo DI!", "TS_DeclaracaoImportacao"},
        {"NUMERO_DI", Variant(" "), "Para nota de importação é necessário informar o Número DI!", "TS_DeclaracaoImportacao"},
        {"DATA_REGISTRO_DI", Variant::Null(), "Para nota de importação é necessário informar a Data Registro DI!",
         "TS_DeclaracaoImportacao"},
        {"ID_ENTIDADE_EXPORTADOR", Variant::Null(), "Código do exportador incorreto ou não informado!",
         "TS_DeclaracaoImportacao"},
        {"UF_DESEMBARACO", Variant(""), "Para nota de importação é necessário informar a UF Desembaraço!",
         "TS_DeclaracaoImportacao"},
        {"LOCAL_DESEMBARACO", Variant::Null(), "Para nota de importação é necessário informar o Local Desembaraço!",
         "TS_DeclaracaoImportacao"},
        {"DATA_DESEMBARACO", Variant::Null(), "Para nota de importação é necessário informar a Data Desembaraco!",
         "TS_DeclaracaoImportacao"},
        {"BASE_CALCULO_IMPORTACAO", Variant(0),
         "Para nota de importação é necessário informar a base de Cálculo do Imposto de Importação!",
         "TS_ValoresImportacao"},
        {"DESPESAS_ADUANEIRAS", Variant::Null(),
         "Para nota de importação é necessário informar o valor de despesas aduaneiras!", "TS_ValoresImportacao"},
        {"IOF", Variant::Null(),
         "Para nota de importação é necessário informar o imposto sobre operações financeiras (IOF)!",
         "TS_ValoresImportacao"},
    };
    auto& item = Cabecalho().Q_Item_Entrada;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        // Going back to the first page makes sure that the import tab found open afterwards was
        // opened by this round's check and not left from the one before.
        Janela().PageControl1->SetActivePageIndex(0);
        item.Edit();
        const Variant antes = item.FieldByName(c.coluna).AsVariant();
        item.FieldByName(c.coluna).SetValue(c.valor);
        driver.ExpectMessage(MsgDlgType::Warning, c.mensagem);
        EXPECT_FALSE(validaDadosImportacao(Janela()));
        driver.Verify();
        EXPECT_EQ(Janela().PageControl1->ActivePage(), Janela().TS_Importacao);
        EXPECT_EQ(Janela().PageControlImportacao->ActivePage()->Name(), c.pagina);
        // The old value goes back and the edit is cancelled, so the next round starts again from
        // the complete item.
        item.FieldByName(c.coluna).SetValue(antes);
        item.Cancel();
    }
}

// The item rule asks only on an import category.
TEST_F(DadosImportacaoTest, TheItemRuleStopsThePostOnlyOnAnImportCategory)
{
    ScriptedDriver driver;
    auto& item = Cabecalho().Q_Item_Entrada;
    item.Edit();
    item.FieldByName("IOF").Clear();
    driver.ExpectMessage(MsgDlgType::Warning,
                         "Para nota de importação é necessário informar o imposto sobre operações financeiras (IOF)!");
    EXPECT_THROW(ValidaImportacaoItem(Variant(10), Janela()), platform::db::EAbort);
    driver.Verify();
    // The same item, its IOF still empty, now passes: the category's flag alone decides whether
    // the rule asks, and the change counts without reopening anything.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET IMPORTACAO = 0");
    EXPECT_NO_THROW(ValidaImportacaoItem(Variant(10), Janela()));
    item.Cancel();
}
