/*
 * Checks the printout of one invoice twice over the same seeded rows: as the bare report, and
 * through the dialog that asks for the destination company. The fixture adds one invoice and its
 * items; both tests then open the invoice list and locate that invoice, so that the list's query
 * stands on the row to print. The first test hands that query to the report and compares the texts
 * of its pages by element name. The second presses the list's print button while a scripted driver
 * answers the messages, the printer choice and the preview, and so fixes the order in which they
 * may come.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/text/DateFormat.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Rel_Nota_Entrada_Unica.h"
#include "purchasing/U_Relatorio_Nota_Entrada_Unica.h"

#include <map>

using namespace platform::ui;
using platform::text::Variant;

namespace {

// Invoice 8601 of company 1 with four items: two with a warehouse and a material, one without a warehouse,
// one with material 0.
class NotaEntradaUnicaTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        // The product total equals the two printable items, 1000 + 234.5 = 1234.5; with the other
        // two, at 9 each, it would be 1252.5.
        Nota(8601, "A", {{"TOTAL_PRODUTOS", 1234.5}, {"VALOR_TOTAL", 1300.25}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 42}, {"NOME", "SAL GROSSO"}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 7}, {"NOME", "TRIPA SALGADA"}});
        Item(1, 42, 3, 1000, 1000);
        Item(2, 7, 12, 2.5, 234.5);
        // Items 3 and 4 break one condition each, the warehouse here and the material next, so
        // that either filter failing alone adds a line to the report.
        Item(3, 42, 0, 9, 9);
        Item(4, 0, 3, 9, 9);
    }
    void Item(int Numero, int Material, int Almoxarifado, double Quantidade, double Total)
    {
        db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 8601}, {"SEQUENCIAL_ITEM_ENTRADA", Numero},
                                             {"CODIGO_MATERIAL", Material}, {"CODIGO_ALMOXARIFADO", Almoxarifado},
                                             {"QUANTIDADE_UND", Quantidade}, {"UNIDADE_ENTRADA", "KG"},
                                             {"VALOR_TOTAL", Total}});
    }
    // Every text of the report's pages, by element name.
    static std::map<std::string, std::vector<std::string>> Textos(TF_Relatorio_Nota_Entrada_Unica& Relatorio)
    {
        // An element adds one entry for each time it is printed, in page order, so a vector of one
        // text proves a single printing and a name never printed reads as empty.
        std::map<std::string, std::vector<std::string>> textos;
        for (const auto& pagina : Relatorio.QuickRep1.Prepare())
            for (const auto* item : pagina.Texts())
                textos[item->name].push_back(item->text);
        return textos;
    }
};

TEST_F(NotaEntradaUnicaTest, TheReportPrintsTheInvoiceOnceAndItsItemsWithAWarehouseAndAMaterial)
{
    auto lista = Lista();
    lista->Show();
    ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8601)));
    TF_Relatorio_Nota_Entrada_Unica relatorio(nullptr, lista->Q_Nota_Entrada);
    relatorio.SetEmpresaDestino("2");
    auto textos = Textos(relatorio);
    EXPECT_EQ(textos["QRLabel1"], (std::vector<std::string>{"Nota de Entrada"}));
    EXPECT_EQ(textos["QRLabelNumero"], (std::vector<std::string>{"8601"}));
    EXPECT_EQ(textos["QRLabelEmpresaOrigem"], (std::vector<std::string>{"1"}));
    EXPECT_EQ(textos["QRLabelEmpresaDestino"], (std::vector<std::string>{"2"}));
    EXPECT_EQ(textos["QRLabelTotalItens"], (std::vector<std::string>{"1.234,50"}));
    EXPECT_EQ(textos["QRLabelTotalNota"], (std::vector<std::string>{"1.300,25"}));
    EXPECT_EQ(textos["QRLabelEntrada"],
              (std::vector<std::string>{platform::text::FormatDateTime("dd/mm/yyyy", platform::text::Today() - 1)}));
    // Codes are padded with zeros, to five digits for materials and three for warehouses, and the
    // lines keep the item order: 42 comes before 7.
    EXPECT_EQ(textos["@CODIGO_MATERIAL"], (std::vector<std::string>{"00042", "00007"}));
    EXPECT_EQ(textos["@NOME_MATERIAL"], (std::vector<std::string>{"SAL GROSSO", "TRIPA SALGADA"}));
    EXPECT_EQ(textos["@CODIGO_ALMOXARIFADO"], (std::vector<std::string>{"003", "012"}));
    EXPECT_EQ(textos["@QUANTIDADE_UND"], (std::vector<std::string>{"1.000,00", "2,50"}));
    EXPECT_EQ(textos["@VALOR_TOTAL"], (std::vector<std::string>{"1.000,00", "234,50"}));
    // Only the number of average costs is checked, one for each printed line; their values are
    // left open.
    EXPECT_EQ(textos["@CUSTO_MEDIO"].size(), 2u);
    EXPECT_TRUE(textos["QRImage1"].empty());
}

TEST_F(NotaEntradaUnicaTest, TheDestinationCompanyMustBeGivenAndExistBeforeAnythingIsShown)
{
    auto lista = Lista();
    lista->Show();
    ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8601)));
    ScriptedDriver driver;
    // The script follows the clicks below: a preview with no destination, two prints with unknown
    // companies, a print declined at the printer choice, and a preview that goes through.
    driver.ExpectMessage(MsgDlgType::Error, U_Rel_Nota_Entrada_Unica::kEmpresaDestino, mrOk)
        .ExpectMessage(MsgDlgType::Warning, "A empresa 9 não existe.", mrOk)
        .ExpectMessage(MsgDlgType::Warning, "A empresa X1 não existe.", mrOk)
        .ExpectPrint(false)
        .ExpectPreview();
    // Registered before the button is clicked, because the dialog opens and ends inside that
    // click.
    driver.OnModal("F_Rel_Nota_Entrada_Unica", [](Form& f) {
        auto& d = static_cast<TF_Rel_Nota_Entrada_Unica&>(f);
        EXPECT_EQ(d.edNota->Text(), "8601");
        EXPECT_EQ(d.edEmpresaOrigem->Text(), "1");
        EXPECT_EQ(d.edNomeEmpresaOrigem->Text(), "Frigorífico");
        EXPECT_TRUE(d.edNomeEmpresaOrigem->ReadOnly);
        d.B_Visualiza->Click();
        // One value is a number that no company has and the other is no number at all; both must
        // get the same warning and leave the company name blank.
        for (const char* invalida : {"9", "X1"}) {
            d.edEmpresaDestino->SetText(invalida);
            d.B_Imprime->Click();
            EXPECT_EQ(d.lblNomeEmpresaDestino->Caption, "");
        }
        d.edEmpresaDestino->SetText("2");
        // Declining the printer must leave the dialog usable, since the preview is asked for from
        // the same form two lines on.
        d.B_Imprime->Click();
        EXPECT_EQ(d.lblNomeEmpresaDestino->Caption, "Filial PY");
        d.B_Visualiza->Click();
        f.ModalResult = mrCancel;
    });
    lista->BtnImprime1Click(nullptr);
    driver.Verify();
    // A single preview shows that neither the refused attempts nor the declined print produced
    // one.
    ASSERT_EQ(driver.Previews().size(), 1u);
    EXPECT_EQ(driver.Previews()[0].Pages.size(), 1u);
    EXPECT_EQ(F_Nota_Entrada_Detalhe_Novo->MainTable, &lista->Q_Nota_Entrada);
}

}
