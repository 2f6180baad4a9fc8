/*
 * Tests how a freight invoice is linked to the goods invoices it carried, through the tab of the
 * invoice window and the dialog it opens. SetUp places the list on the freight invoice and shows
 * the tab; Adiciona scripts the dialog and then presses the tab's button, so the test's action
 * runs inside that click. Links reads the outcome back from the database, which tells a saved link
 * from one that merely stands in the dialog.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "core/C_PesquisaGlobal2.h"
#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Frete.h"
#include "purchasing/U_Nota_Entrada_Frete_Novo.h"

#include <functional>

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Novo;
using platform::text::Variant;

namespace {

// The SQL in Links repeats this number as a literal, so the two must change together.
constexpr int kFreteRateioFrete = 93120;
constexpr const char* kDialogoRateioFrete = "F_Nota_Entrada_Frete_Novo";

// A freight invoice of category 13 entered yesterday; supplier 500 has two invoices 123 (series 1 and 2) entered
// yesterday and an invoice 124 entered five days ago; supplier 501 has invoice 125.
class RateioFreteTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", 13}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 13},
                                                       {"DESCRICAO", "Frete sobre compras"}, {"FRETE", 1},
                                                       {"ID_MODELO_DOCUMENTO_EFD", 2}});
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 501}, {"RAZAO_SOCIAL", "Sítio Três Irmãos"}});
        // Rows are added before the list is opened, as the Locate below needs the freight invoice
        // among the rows loaded.
        Nota(kFreteRateioFrete, "A", {{"SEQUENCIAL_CATEGORIA_ENTRADA", Variant(13)}, {"ID_MODELO_DOCUMENTO_EFD", Variant(2)}});
        Nota(93121, "F", {{"NOTA_ENTRADA", Variant(123)}, {"VALOR_TOTAL", Variant(1500)}});
        Nota(93122, "F", {{"NOTA_ENTRADA", Variant(123)}, {"SERIE", Variant("2")}});
        Nota(93123, "F", {{"NOTA_ENTRADA", Variant(124)}, {"DATA_ENTRADA", Variant(platform::text::Today() - 5)}});
        Nota(93124, "F", {{"NOTA_ENTRADA", Variant(125)}, {"CODIGO_FORNECEDOR", Variant(501)}});
        lista = Lista();
        lista->Show();
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kFreteRateioFrete)));
        // The header works on the list's own dataset, so the current row found above is the
        // invoice that the new links belong to. Moving the list would change the freight invoice.
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
        Aba().ExibeAba(Variant(13));
    }
    void TearDown() override
    {
        // The list is freed before the base TearDown, while what the base set up is still there.
        lista.reset();
        NotaEntradaTest::TearDown();
    }
    // The dialog opened by "Adiciona registro": the supplier typed and left, the number typed, then the action;
    // what the action raised is kept and the dialog closed.
    void Adiciona(ScriptedDriver& driver, const std::string& Fornecedor, const std::string& Numero,
                  std::function<void(TF_Nota_Entrada_Frete_Novo&)> Acao)
    {
        // The lambda copies its arguments and runs later, when B_Adiciona_NotaClick below opens
        // the dialog.
        driver.OnModal(kDialogoRateioFrete, [=, this](Form& form) {
            auto& d = dynamic_cast<TF_Nota_Entrada_Frete_Novo&>(form);
            EXPECT_FALSE(d.B_NotaEntrada->Enabled) << "no supplier yet";
            d.MainTable->FieldByName("CODIGO_FORNECEDOR").SetAsString(Fornecedor);
            // Setting the field moves no focus, so the exit handler is called by hand. It brings
            // in the supplier's name and enables the invoice search.
            d.DBEdtFornecedorExit(d.DBEdtFornecedor);
            try {
                // Inside the try because the field itself may refuse the text: "12a" throws here
                // and Acao does not run.
                d.MainTable->FieldByName("NOTA_ENTRADA").SetAsString(Numero);
                Acao(d);
            } catch (const std::exception& e) {
                erro = e.what();
            }
            // A dialog that the action has closed is left alone. Otherwise the pending row is
            // cancelled first and the dialog then closed, so that the modal call returns.
            if (d.Visible)
                d.MainTable->Cancel();
            if (d.Visible)
                d.Close();
        });
        Aba().B_Adiciona_NotaClick(nullptr);
    }
    std::string Links()
    {
        // Gives the number of links and the highest linked invoice as one text: "1:93123" for a
        // single link, "0:0" for none, where NVL turns the missing maximum into 0.
        return Valor("SELECT COUNT(*) || ':' || NVL(MAX(SEQUENCIAL_NOTA_ENTRADA), 0) FROM TALVO_MAT.FRETE_NOTA_ENTRADA"
                     " WHERE SEQUENCIAL_NOTA_FRETE = 93120");
    }

    // Goes through the global window pointer, so it can be used once that window exists; SetUp
    // first calls it after showing the list.
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    AbaRateioFrete& Aba() { return *Cabecalho().RateioFrete; }

    std::string erro;
    Owned<TF_Nota_Entrada_Novo> lista;
};

void Grava(TF_Nota_Entrada_Frete_Novo& d) { d.B_GravaClick(d.B_Grava); }

}

TEST_F(RateioFreteTest, TheTabShowsOnlyOnAFreightInvoice)
{
    EXPECT_TRUE(Aba().TabFrete->TabVisible);
    // ExibeAba decides again on each call: category 13 carries FRETE = 1, and 10 takes the tab
    // away.
    Aba().ExibeAba(Variant(10));
    EXPECT_FALSE(Aba().TabFrete->TabVisible);
}

// A number one invoice of the supplier has is linked; the grid shows it with its supplier; a deletion asks first.
TEST_F(RateioFreteTest, ASingleInvoiceOfTheSupplierIsLinkedAndListed)
{
    ScriptedDriver driver;
    // Invoice 124 was entered five days ago and the freight yesterday. Differing entry dates raise
    // this question, and Yes lets the link be saved.
    driver.ExpectMessage(MsgDlgType::Confirmation, PerguntaDataRateio("124", platform::text::DateToStr(platform::text::Today() - 5),
                                                                      platform::text::DateToStr(platform::text::Today() - 1)),
                         mrYes);
    Adiciona(driver, "500", "124", [](TF_Nota_Entrada_Frete_Novo& d) {
        EXPECT_EQ(d.MainTable->FieldByName("RAZAO_SOCIAL").AsString(), "Fazenda Boa Vista");
        EXPECT_TRUE(d.B_NotaEntrada->Enabled);
        Grava(d);
    });
    driver.Verify();
    EXPECT_EQ(erro, "");
    EXPECT_EQ(Links(), "1:93123");
    auto& q = Aba().Q_Frete_Nota;
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("RAZAO_SOCIAL").AsString(), "Fazenda Boa Vista");
    EXPECT_EQ(q.FieldByName("VALOR_TOTAL").DisplayText(), "100,00");

    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrYes);
    Aba().B_Exclui_NotaClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Links(), "0:0");
}

TEST_F(RateioFreteTest, TwoInvoicesOfOneNumberAreListedAndTheChosenOneIsLinked)
{
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, U_Nota_Entrada_Frete_Novo::MensagemVariasNotas(123));
    driver.OnModal("F_PesquisaGlobal2", [](Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal2&>(f);
        std::string series;
        // The second result column holds the series. Reading the whole result proves that neither
        // 124 nor the other supplier's 125 is offered.
        for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
            series += p.Query.Fields()[1].AsString() + ";";
        EXPECT_EQ(series, "1;2;") << "only the supplier's invoices of that number";
        // The second invoice is chosen on purpose: a link to 93122 cannot come from simply taking
        // the first row.
        ASSERT_TRUE(p.Query.Locate("Sequencial", Variant(93122)));
        p.B_OKClick(nullptr);
    });
    Adiciona(driver, "500", "123", Grava);
    driver.Verify();
    EXPECT_EQ(erro, "");
    EXPECT_EQ(Links(), "1:93122") << "same entry date: no question";
}

// Another supplier's number is not found, and a link without its goods invoice is refused; a text is no number.
TEST_F(RateioFreteTest, AnUnresolvedOrNonNumericInvoiceSavesNothing)
{
    ScriptedDriver driver;
    // Number 125 exists, but as invoice 93124 of supplier 501, so a search under 500 must not find
    // it.
    driver.ExpectMessage(MsgDlgType::Error, kNotaEntradaNaoLocalizada);
    Adiciona(driver, "500", "125", Grava);
    driver.Verify();
    EXPECT_EQ(Links(), "0:0");

    // Adiciona writes erro just when something is thrown, so text from the first call would
    // otherwise remain.
    erro.clear();
    Adiciona(driver, "500", "12a", Grava);
    driver.Verify();
    EXPECT_EQ(erro, "'12a' não é um número inteiro válido no campo NOTA_ENTRADA");
    EXPECT_EQ(Links(), "0:0");
}

TEST_F(RateioFreteTest, NoToTheDateQuestionKeepsTheRowUnsaved)
{
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, PerguntaDataRateio("124", platform::text::DateToStr(platform::text::Today() - 5),
                                                                      platform::text::DateToStr(platform::text::Today() - 1)),
                         mrNo);
    Adiciona(driver, "500", "124", [](TF_Nota_Entrada_Frete_Novo& d) {
        // EAbort is caught here and does not reach Adiciona's handler. The row keeps the invoice
        // it had resolved, 93123, until Adiciona cancels it.
        EXPECT_THROW(Grava(d), platform::db::EAbort);
        EXPECT_TRUE(d.Visible) << "the dialog stays";
        EXPECT_EQ(d.MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsString(), "93123");
    });
    driver.Verify();
    EXPECT_EQ(Links(), "0:0");
}

// "&Novo" keeps the link and offers an empty one, its invoice search disabled until a supplier is typed.
TEST_F(RateioFreteTest, NovoSavesTheLinkAndOffersAnEmptyOne)
{
    ScriptedDriver driver;
    Adiciona(driver, "500", "125", [](TF_Nota_Entrada_Frete_Novo& d) {
        d.MainTable->FieldByName("NOTA_ENTRADA").SetAsString("123");
        // The supplier changes while a number is already typed. Under 500 the number 125 leads
        // nowhere; after the change to 501 it leads to 93124, which is the link expected at the
        // end.
        d.MainTable->FieldByName("CODIGO_FORNECEDOR").SetAsFloat(501);
        d.DBEdtFornecedorExit(d.DBEdtFornecedor);
        d.MainTable->FieldByName("NOTA_ENTRADA").SetAsString("125");
        d.B_NovoClick(d.B_Novo);
        EXPECT_EQ(d.MainTable->State(), platform::db::DatasetState::Insert);
        EXPECT_TRUE(d.MainTable->FieldByName("CODIGO_FORNECEDOR").IsNull());
        // The new row has its key before it is saved, while its supplier is still empty.
        EXPECT_NE(d.MainTable->FieldByName("SEQUENCIAL_FRETE_NOTA_ENTRADA").AsString(), "");
        EXPECT_FALSE(d.B_NotaEntrada->Enabled);
        // Closing here makes Adiciona skip its own cancel and close.
        d.Close();
    });
    driver.Verify();
    EXPECT_EQ(Links(), "1:93124") << "the other supplier's invoice 125";
}
