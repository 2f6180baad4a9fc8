#include "FretesCTRCFixture.h"

#include "billing/U_ManifestoCarga.h"
#include "billing/U_ManifestoCargaDetalhe.h"
#include "core/C_DetailGrid2.h"
#include "platform/print/TextPage.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;
using platform::text::Variant;

namespace {

class ManifestoCargaTest : public FretesCTRCTest {
protected:
    void SetUp() override
    {
        FretesCTRCTest::SetUp();
        Frete(1, 41, "I", Variant(501));
        // The invoice list is plain text with a blank after the comma, so the detail form has to
        // split it before it can look invoices up.
        db->Execute("UPDATE TALVO_PEC.FRETE_CTRC SET NOTAS_MANIFESTO = '101, 102', PLACA = 'ABC1234'");
    }
    void TearDown() override
    {
        // The window is released before the base fixture clears away what it was opened on.
        manifestos.reset();
        FretesCTRCTest::TearDown();
    }
    // The form is also kept in the global F_ManifestoCarga, as the program does with its forms,
    // while manifestos is what TearDown resets.
    TF_ManifestoCarga& AbreManifestos()
    {
        F_ManifestoCarga = Create<TF_ManifestoCarga>(&App(), "F_ManifestoCarga");
        manifestos.reset(F_ManifestoCarga.get());
        manifestos->Show();
        return *manifestos;
    }
    // Each manifest made here belongs to bill id 1 and company 1; only its id, number and state
    // vary.
    void Manifesto(int id, int numero, const char* situacao)
    {
        db.Insert("TALVO_PEC.MANIFESTO_CARGA", {{"ID_MANIFESTO_CARGA", id}, {"NUMERO_MANIFESTO", numero},
                                                {"SITUACAO", situacao}, {"ID_FRETE_CTRC", 1}, {"CODIGO_EMPRESA", 1},
                                                {"OBSERVACAO", "CONFERIR LACRES"}});
    }
    void Item(int id, int manifesto, int nota)
    {
        db.Insert("TALVO_PEC.ITEM_MANIFESTO_CARGA",
                  {{"ID_ITEM_MANIFESTO_CARGA", id}, {"ID_MANIFESTO_CARGA", manifesto}, {"SEQUENCIAL_NOTA_SAIDA", nota}});
    }
    std::string Itens() { return Lista("SELECT SEQUENCIAL_NOTA_SAIDA FROM TALVO_PEC.ITEM_MANIFESTO_CARGA ORDER BY 1"); }

    Owned<TF_ManifestoCarga> manifestos;
};

}

TEST(ManifestoCargaRegras, TheBillsInvoiceListIsReadAsNumbers)
{
    using U_ManifestoCargaDetalhe::NumerosNotas;
    // Blanks are trimmed and the empty entry between the two commas is dropped, so no lookup is
    // made for an empty number.
    EXPECT_EQ(NumerosNotas("101, 102,,103 "), (std::vector<std::string>{"101", "102", "103"}));
    EXPECT_TRUE(NumerosNotas("").empty());
}

TEST_F(ManifestoCargaTest, F8FillsTheBillsInvoicesOnceAndOnlyThoseOfItsCompany)
{
    // Invoice 101 of another company must not be taken for company 1's bill.
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Outra"}});
    // Shares number 101 with the bill's own invoice but has key 901, so a match on the number
    // alone would add a third item.
    db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 901}, {"CODIGO_EMPRESA", 2}, {"NOTA_SAIDA", 101},
                                       {"VALOR_TOTAL", 5}, {"CODIGO_CLIENTE", 77}});
    auto& m = AbreManifestos();
    driver.OnModal("F_ManifestoCargaDetalhe", [this](Form& f) {
        auto& d = dynamic_cast<TF_ManifestoCargaDetalhe&>(f);
        auto& q = manifestos->Q_ManifestoCarga;
        // The new manifest already has its number when the detail form opens.
        EXPECT_EQ(q.FieldByName("NUMERO_MANIFESTO").AsInteger(), 1);
        q.FieldByName("NUMERO_CTRC").SetAsInteger(41);
        // Leaving the freight field turns the typed bill number 41 into the bill's id 1 and loads
        // its invoice list.
        d.FreteExit();
        EXPECT_EQ(q.FieldByName("ID_FRETE_CTRC").AsInteger(), 1);
        EXPECT_EQ(d.Q_PesquisaNotas.FieldByName("NOTAS_MANIFESTO").AsString(), d.notas);
        EXPECT_FALSE(d.notas.empty());
        int f8 = VK_F8;
        d.FormKeyDown(f8);
        // The second press finds both invoices already on the manifest and must not add them
        // again.
        d.FormKeyDown(f8);
        EXPECT_EQ(d.Q_ManifestoCargaItem.RecordCount(), 2);
        // Cancelling does not take the rows back: the manifest and its items are still found in
        // the tables below.
        d.ModalResult = mrCancel;
    });
    m.B_Novo->click();
    driver.Verify();
    EXPECT_EQ(Itens(), "501,502") << "twice F8, each invoice once; company 2's 101 left out";
    EXPECT_EQ(Lista("SELECT NUMERO_MANIFESTO || SITUACAO || USUARIO_EMISSAO FROM TALVO_PEC.MANIFESTO_CARGA"), "1GOPERADOR");
}

TEST_F(ManifestoCargaTest, APrintedOrCancelledManifestGetsNoItemsAndAnEmptyListSaysSo)
{
    Manifesto(1, 7, "I");
    auto& m = AbreManifestos();
    // The manifest is in state I, so the printed box has to be ticked for it to be listed.
    m.cbImpressos->check();
    F_ManifestoCargaDetalhe = Create<TF_ManifestoCargaDetalhe>(&m, m);
    Owned<TF_ManifestoCargaDetalhe> d(F_ManifestoCargaDetalhe.get());
    // Opened without the manifest window's own buttons, the detail form has to be given its table
    // by hand, and the row is put into edit before the bill number is set.
    d->MainTable = &m.Q_ManifestoCarga;
    m.Q_ManifestoCarga.Edit();
    m.Q_ManifestoCarga.FieldByName("NUMERO_CTRC").SetAsInteger(41);
    d->SpeedButton2Click();
    EXPECT_EQ(Itens(), "") << "only a generated manifest is filled";
    db->Execute("UPDATE TALVO_PEC.FRETE_CTRC SET NOTAS_MANIFESTO = NULL");
    // The manifest is still printed here, so the message about an empty list does not depend on
    // the generated state.
    driver.ExpectMessage(MsgDlgType::Information, "Nenhuma Nota Fiscal Encontrada para o Frete Informado!");
    d->SpeedButton2Click();
    driver.Verify();
}

// Rows are told apart by their text: generated blue, printed black, cancelled red.
TEST_F(ManifestoCargaTest, EachManifestsStateColoursItsRowsText)
{
    Manifesto(1, 7, "G");
    Manifesto(2, 8, "I");
    Manifesto(3, 9, "C");
    auto& m = AbreManifestos();
    m.cbImpressos->check();
    m.cbCancelados->check();
    // The background is read from the grid itself, since only the text colour may differ between
    // the states.
    const TColor fundo = m.DBGrid1->Color;
    EXPECT_EQ(m.DBGrid1->RowStyles(), (std::vector<RowStyle>{{fundo, clBlue}, {fundo, clBlack}, {fundo, clRed}}));
}

TEST_F(ManifestoCargaTest, CancelAndReleaseMoveTheStateAndTheBoxesFilterIt)
{
    Manifesto(1, 7, "G");
    auto& m = AbreManifestos();
    EXPECT_TRUE(m.B_Altera->Enabled);
    EXPECT_FALSE(m.B_Libera->Enabled);
    // The third argument is the answer the driver gives, so the state change goes ahead.
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Realmente Cancelar o MANIFESTO ??", mrYes);
    m.B_Cancela->click();
    EXPECT_TRUE(m.Q_ManifestoCarga.IsEmpty()) << "a cancelled manifest leaves the list of generated ones";
    m.cbCancelados->check();
    EXPECT_TRUE(m.B_Libera->Enabled);
    EXPECT_FALSE(m.B_Cancela->Enabled);
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Voltar o MANIFESTO para a Situação Gerada ??", mrYes);
    m.B_Libera->click();
    driver.Verify();
    // Releasing brings the state back to G but leaves the cancelling user's name in the row.
    EXPECT_EQ(Lista("SELECT SITUACAO || USUARIO_CANCELAMENTO FROM TALVO_PEC.MANIFESTO_CARGA"), "GOPERADOR");
    // With no box ticked the list is empty, although the manifest is in state G again.
    for (auto* caixa : {m.cbGeradas, m.cbImpressos, m.cbCancelados})
        caixa->check(false);
    EXPECT_TRUE(m.Q_ManifestoCarga.IsEmpty());
}

TEST_F(ManifestoCargaTest, TheReportStartsAPageAtThe34thInvoiceAndAManifestWithoutInvoicesIsMarkedPrintedToo)
{
    Manifesto(1, 7, "G");
    // Invoice numbers run from 200 to 233, so the 34th is 200 + 33 = 233, the number looked for on
    // page 2.
    for (int i = 0; i < 34; ++i) {
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 600 + i}, {"CODIGO_EMPRESA", 1},
                                           {"NOTA_SAIDA", 200 + i}, {"SERIE", "1"}, {"VALOR_TOTAL", 10 + i},
                                           {"CODIGO_CLIENTE", 77}});
        Item(i + 1, 1, 600 + i);
    }
    auto& m = AbreManifestos();
    // Preview mode sends the print jobs to the driver, which expects one for the grid's listing
    // and one for the report.
    m.RDprint.OpcoesPreview.Preview = true;
    driver.ExpectPreview();  // the listing of the grid
    driver.ExpectPreview();
    m.B_Print->click();
    driver.Verify();
    const auto& paginas = m.RDprint.Paginas();
    ASSERT_EQ(paginas.size(), 2u);
    const std::string texto = platform::print::DumpPages(paginas);
    EXPECT_NE(texto.find("000007"), std::string::npos);
    // Searching from the page mark onwards keeps a match on page 1 from satisfying the checks for
    // page 2.
    const auto pagina2 = texto.find("=== page 2");
    ASSERT_NE(pagina2, std::string::npos);
    EXPECT_NE(texto.find("233", pagina2), std::string::npos) << "the 34th invoice on page 2";
    EXPECT_NE(texto.find("PLACA:", pagina2), std::string::npos) << "with a header of its own";
    EXPECT_NE(texto.find("CONFERIR LACRES", pagina2), std::string::npos);
    EXPECT_EQ(Lista("SELECT SITUACAO FROM TALVO_PEC.MANIFESTO_CARGA"), "I");

    db->Execute("DELETE FROM TALVO_PEC.ITEM_MANIFESTO_CARGA");
    db->Execute("UPDATE TALVO_PEC.MANIFESTO_CARGA SET SITUACAO = 'G'");
    // The rows were changed by SQL behind the form's back, so the list has to be read again before
    // printing.
    m.Atualizar();
    driver.ExpectPreview();  // the listing of the grid
    driver.ExpectPreview();  // the job, closed without a page
    m.B_Print->click();
    driver.Verify();
    EXPECT_EQ(Lista("SELECT SITUACAO FROM TALVO_PEC.MANIFESTO_CARGA"), "I") << "nothing printed, and still printed";
}

TEST_F(ManifestoCargaTest, TheFreightListsManifestButtonStartsAManifestOfItsCurrentBill)
{
    auto& w = AbreLista();
    w.cbImpressos->check();
    Seleciona({41});
    ASSERT_TRUE(w.SpeedButton1->Enabled);
    driver.OnModal("F_ManifestoCargaDetalhe", [](Form& f) {
        auto& d = dynamic_cast<TF_ManifestoCargaDetalhe&>(f);
        d.B_Grava->click();
    });
    w.SpeedButton1->click();
    driver.Verify();
    EXPECT_EQ(Lista("SELECT NUMERO_MANIFESTO || ':' || ID_FRETE_CTRC || ':' || SITUACAO FROM TALVO_PEC.MANIFESTO_CARGA"),
              "1:1:G");
    // A manifest without items prints no page and still ends printed.
    driver.ExpectPreview();
    w.SpeedButton2->click();
    driver.Verify();
    EXPECT_EQ(Lista("SELECT SITUACAO FROM TALVO_PEC.MANIFESTO_CARGA"), "I");
    db->Execute("UPDATE TALVO_PEC.MANIFESTO_CARGA SET SITUACAO = 'G'");
    // The program chose the manifest's id when it was saved, so it is read back from the table
    // instead of being assumed.
    Item(1, static_cast<int>(Valor("SELECT ID_MANIFESTO_CARGA FROM TALVO_PEC.MANIFESTO_CARGA").AsInteger()), 501);
    driver.ExpectPreview();
    w.SpeedButton2->click();
    driver.Verify();
    EXPECT_EQ(Lista("SELECT SITUACAO FROM TALVO_PEC.MANIFESTO_CARGA"), "I");
}
