/*
 * These tests drive the tax tab of an entry invoice's detail form over seeded rows: they open the
 * form through the invoice list, call the click and exit handlers directly, and compare stored
 * rows, grids, enabled controls and messages. TributacaoNotaEntradaTest covers the generated and
 * typed ICMS and IPI rows. OutrosImpostosNotaEntradaTest reuses its data and helpers for the taxes
 * entered in the other-tax dialog. Message boxes and modal forms are answered by a ScriptedDriver,
 * so what it should expect is registered before the action that raises it and verified afterwards.
 * Two plain tests check the rule and message functions without a form.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "core/C_PesquisaGlobal.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Divergencias.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Tributacao.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Tributacao_Novo.h"

#include <functional>

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Novo;
using platform::text::Variant;

namespace {

// The SQL text in Linhas repeats this number as a literal, so the two must change together. The
// first item and the first tax row use the same number as their own keys.
constexpr int kNotaTributacao = 92900;

// An open invoice of the company in MS from the supplier in MT: two items on CFOP 2102 (ICMS 120.00 and 60.00),
// a stale generated ICMS row on 2102 and a typed exempt IPI row on 2102.
class TributacaoNotaEntradaTest : public NotaEntradaTest {
protected:
    // The base fixture goes first because the rows below are inserted through its db. The invoice
    // itself is not stored here but in Abre, so a test can still change the category, the tax rows
    // or the invoice's fields before the form opens.
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        db.Insert("TALVO_MAT.ORDEM_COMPRA_ENTREGUE", {{"ID_ORDEM_COMPRA_ENTREGUE", 1}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaTributacao},
                                                      {"SEQUENCIAL_ORDEM_COMPRA", 7}});
        db.Insert("TALVO_MAT.NOTA_ENTRADA_PARAMETROS", {{"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_MAT.PARAMETRO_MATERIAIS", {{"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}});
        // One nature for each kind: with the supplier in another state, 2102 fits the invoice and
        // 1102 is the existing nature of the wrong kind.
        for (const auto& [codigo, tipo, nome] : {std::tuple{1102, "DE", "Compra no estado"},
                                                 std::tuple{2102, "FE", "Compra fora do estado"},
                                                 std::tuple{3102, "EI", "Compra do exterior"}})
            db.Insert("TALVO_MAT.NATUREZA_OPERACAO", {{"CODIGO_NATUREZA_OPERACAO", codigo}, {"TIPO_NATUREZA", tipo},
                                                      {"NOME", nome}, {"OPERACAO", "E"}});
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "000"}, {"CODIGO_TIPO_TRIBUTACAO", 1}});
        // The items add up to a base of 1000 + 500 = 1500 and an ICMS of 120 + 60 = 180, the
        // figures expected wherever the rows are generated again.
        for (const auto& [item, base, icms] : {std::tuple{92900, 1000, 120}, std::tuple{92901, 500, 60}})
            db.Insert("TALVO_MAT.ITEM_ENTRADA",
                      {{"SEQUENCIAL_NOTA_ENTRADA", kNotaTributacao}, {"SEQUENCIAL_ITEM_ENTRADA", item}, {"VALOR_TOTAL", base},
                       {"CODIGO_NATUREZA_OPERACAO", 2102}, {"CODIGO_SITUACAO_TRIBUTARIA", "000"},
                       {"BASE_CALCULO_ICMS", base}, {"ALIQUOTA_ICMS_NFE", 12}, {"VALOR_ICMS_NFE", icms}});
        // The base 999 matches neither an item nor their sum, so a generated row that survived can
        // be told from a new one, which has 1500. The typed IPI row below has a base of 40 for the
        // same purpose.
        Tributacao(92900, 1, 1, 999, "A");
        Tributacao(92901, 2, 2, 40, "M");
    }
    // The form is released before the base fixture is torn down. Left to the member's destructor,
    // it would outlive the base TearDown.
    void TearDown() override
    {
        lista.reset();
        NotaEntradaTest::TearDown();
    }
    // The row is always put on nature 2102 with a credited tax of 0, so any credited amount found
    // later was written by the code under test.
    void Tributacao(int Chave, int Imposto, int Tipo, double Base, const char* Origem)
    {
        db.Insert("TALVO_MAT.TRIBUTACAO_ENTRADA",
                  {{"SEQUENCIAL_TRIBUTACAO_ENTRADA", Chave}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaTributacao},
                   {"CODIGO_TIPO_IMPOSTO", Imposto}, {"CODIGO_TIPO_TRIBUTACAO", Tipo},
                   {"CODIGO_NATUREZA_OPERACAO", 2102}, {"BASE_CALCULO", Base}, {"IMPOSTO_CREDITADO", 0},
                   {"ORIGEM", Origem}});
    }
    // Stores the invoice, shows the list and points the detail form at the invoice's row. Changes
    // that must be in place when the form opens belong before this call, and extra invoice fields
    // go in Extra.
    void Abre(std::map<std::string, Variant> Extra = {})
    {
        // emplace does not overwrite, so a TOTAL_PRODUTOS passed by the caller wins over the 1500
        // that matches the items.
        Extra.emplace("TOTAL_PRODUTOS", Variant(1500));
        Nota(kNotaTributacao, "A", Extra);
        lista = Lista();
        lista->Show();
        // A failed ASSERT_TRUE returns from this helper but not from the test that called it,
        // which would then go on with MainTable not set.
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaTributacao)));
        // The detail form works on the list's own dataset, so its cursor has to stand on the
        // invoice first. Edits made through MainTable are edits of that list row.
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
    }
    // The invoice's tax rows as "tax/kind/base/origin", in the order of tax and base.
    std::string Linhas()
    {
        platform::db::Query q(nullptr, "", "Data_Base");
        // The base is the second sort key because one tax can have several rows: a generated IPI
        // row with base 0 comes before the typed one with base 40, giving "2/1/0/A 2/2/40/M".
        q.SQL().Add("SELECT CODIGO_TIPO_IMPOSTO || '/' || CODIGO_TIPO_TRIBUTACAO || '/' || BASE_CALCULO || '/' || ORIGEM"
                    "  FROM TALVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 92900"
                    " ORDER BY CODIGO_TIPO_IMPOSTO, BASE_CALCULO");
        std::string linhas;
        // The blank is put in front of every row but the first, so an invoice without tax rows
        // gives an empty string.
        for (q.Open(); !q.Eof(); q.Next())
            linhas += (linhas.empty() ? "" : " ") + q.Fields()[0].AsString();
        return linhas;
    }
    // The grid's rows as "label/CFOP/kind".
    std::string Grade()
    {
        // This walks the dataset behind the grid, not a query of its own. It shows what the form
        // has loaded, and it leaves the cursor after the last row, so a test that needs a current
        // row must locate it again.
        auto& q = Aba().Q_Grid_Tributacao;
        std::string linhas;
        for (q.First(); !q.Eof(); q.Next())
            linhas += (linhas.empty() ? "" : " ") + q.FieldByName("TIPO_IMPOSTO").AsString() + "/" +
                      q.FieldByName("CODIGO_NATUREZA_OPERACAO").AsString() + "/" + q.FieldByName("TRIBUTACAO").AsString();
        return linhas;
    }
    // The global form pointer is dereferenced without a check, so the form must exist by then. The
    // tests here use it, and Aba below, after Abre.
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    AbaTributacao& Aba() { return *Cabecalho().Tributacao; }

    Owned<TF_Nota_Entrada_Novo> lista;
};

}

TEST(NaturezaOperacaoTest, TheNaturesKindMustFitThePartnersState)
{
    // An empty recusa means the nature is accepted. The partner's state decides both the kind that
    // fits and the message: the same state needs DE, EX needs EI and another state needs FE. The
    // last case shows it, where an EI nature for a partner in MT gets the out-of-state message and
    // not the one about foreign trade.
    const struct {
        const char* empresa;
        const char* parceiro;
        const char* tipo;
        const char* recusa;
    } casos[] = {{"MS", "MS", "DE", ""},
                 {"MS", "MS", "FE", kCfopDentroEstado},
                 {"MS", "EX", "EI", ""},
                 {"MS", "EX", "FE", kCfopExportacao},
                 {"MS", "MT", "FE", ""},
                 {"MS", "MT", "DE", kCfopForaEstado},
                 {"MS", "MT", "EI", kCfopForaEstado}};
    for (const auto& c : casos)
        EXPECT_EQ(RecusaTipoNatureza(c.empresa, c.parceiro, c.tipo), c.recusa) << c.parceiro << " " << c.tipo;
}

// Showing the tab offers the rows' nature and its name; "Processar" replaces the stale generated row by the
// items' sum and keeps the typed one.
TEST_F(TributacaoNotaEntradaTest, ProcessarReplacesTheGeneratedRowsAndKeepsTheTypedOnes)
{
    Abre();
    Aba().AbreImpostos();
    // The nature was not typed: it comes from the seeded tax rows, both on 2102.
    EXPECT_EQ(Aba().Edit1->Text(), "2102");
    EXPECT_EQ(Aba().Label32->Caption, "Compra fora do estado");
    EXPECT_EQ(Grade(), "ICMS/2102/Tributado IPI/2102/Isentas");
    EXPECT_TRUE(Aba().b_gera_tributacao->Enabled);
    Aba().b_gera_tributacao->Click();
    // The generated ICMS row with base 999 gives way to one of 1000 + 500 = 1500, a generated IPI
    // row with base 0 is added because the items carry no IPI, and the typed row of 40 stays.
    EXPECT_EQ(Linhas(), "1/1/1500/A 2/1/0/A 2/2/40/M");
    EXPECT_EQ(Aba().Q_Grid_Tributacao.RecordCount(), 3);
    // The seeded rows have a credited tax of 0, so the 180 is the items' 120 + 60 written by the
    // generation.
    EXPECT_EQ(Valor("SELECT SUM(IMPOSTO_CREDITADO) FROM TALVO_MAT.TRIBUTACAO_ENTRADA WHERE CODIGO_TIPO_IMPOSTO = 1"),
              "180");
}

// The tab of an invoice without any tax row generates them before offering the natures.
TEST_F(TributacaoNotaEntradaTest, AnInvoiceWithoutTaxRowsGetsThemWhenTheTabShows)
{
    // The rows are removed before Abre, so the form never sees the seeded ones and the nature
    // offered at the end has to come from the rows generated from the items.
    db.Session().Execute("DELETE FROM TALVO_MAT.TRIBUTACAO_ENTRADA");
    Abre();
    Aba().AbreImpostos();
    EXPECT_EQ(Linhas(), "1/1/1500/A 2/1/0/A");
    EXPECT_EQ(Aba().Edit1->Text(), "2102");
}

// A category that only debits an account shows the tab without its ICMS group, and nothing is generated.
TEST_F(TributacaoNotaEntradaTest, WithoutTheIcmsGroupTheTabGeneratesNoTaxRows)
{
    // The table is emptied as in the test before, where showing the tab then generated rows. The
    // category's flags are the difference that must prevent it.
    db.Session().Execute("DELETE FROM TALVO_MAT.TRIBUTACAO_ENTRADA");
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET LIVRO_FISCAL = 0, CONTA_DEBITO = 1");
    Abre();
    // The category's flags have to be applied before AbreImpostos, since the case depends on the
    // ICMS group being hidden by then. The two asserts confirm that the tab itself still shows.
    Cabecalho().AplicaAbaImpostos(lista->Q_Nota_Entrada.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    ASSERT_TRUE(Aba().TabImpostos->TabVisible);
    ASSERT_FALSE(Aba().GrIcmsIpi->Visible);
    Aba().AbreImpostos();
    EXPECT_EQ(Linhas(), "");
}

// "0" is looked up and refused as any unknown nature.
TEST_F(TributacaoNotaEntradaTest, ProcessarIsOnlyEnabledForANature)
{
    Abre();
    // An empty or blank text disables the button without a message, while "0" also brings the
    // error. The valid nature comes last, so the button has to go from disabled back to enabled.
    for (const auto& [texto, habilitado] : {std::pair{"0", false}, std::pair{"", false}, std::pair{" ", false},
                                            std::pair{"2102", true}}) {
        Aba().Edit1->SetText(texto);
        ScriptedDriver driver;
        if (std::string(texto) == "0")
            driver.ExpectMessage(MsgDlgType::Error, kCfopInexistente);
        Aba().Edit1Exit(Aba().Edit1);
        driver.Verify();
        EXPECT_EQ(Aba().b_gera_tributacao->Enabled, habilitado) << "'" << texto << "'";
    }
}

// On the tab, an unknown nature and one of the wrong kind are refused with their messages and mark the divergence.
TEST_F(TributacaoNotaEntradaTest, ANatureThatIsUnknownOrOfTheWrongKindIsRefused)
{
    Abre();
    Cabecalho().PageControl1->SetActivePage(Aba().TabImpostos);
    for (const auto& [codigo, mensagem] : {std::pair{"9999", kCfopInexistente}, std::pair{"1102", kCfopForaEstado}}) {
        // The flag and the label are reset on each pass, otherwise the second nature could pass on
        // what the first one left behind.
        Cabecalho().Divergencias->encontrouDivergencia = false;
        Aba().Label32->Caption = "-";
        Aba().Edit1->SetText(codigo);
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Error, mensagem);
        Aba().Edit1Exit(Aba().Edit1);
        driver.Verify();
        EXPECT_TRUE(Cabecalho().Divergencias->encontrouDivergencia) << codigo;
        // The "-" set before the check must still be there. This matters for 1102, which exists
        // and has a name that must not be shown once the nature is refused.
        EXPECT_EQ(Aba().Label32->Caption, "-") << codigo;
    }
}

// A freight invoice takes a nature of any kind.
TEST_F(TributacaoNotaEntradaTest, AFreightInvoiceTakesANatureOfAnyKind)
{
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = 1");
    Abre();
    // The same nature is refused on a goods invoice from this supplier, as the test before shows.
    // Here its name appears because the category is marked as freight.
    Aba().Edit1->SetText("1102");
    Aba().Edit1Exit(Aba().Edit1);
    EXPECT_EQ(Aba().Label32->Caption, "Compra no estado");
}

// Closing an imported invoice regenerates its tax rows; a typed invoice's closing leaves them.
TEST_F(TributacaoNotaEntradaTest, ClosingAnImportedInvoiceRegeneratesItsTaxRows)
{
    for (int importada : {0, 1}) {
        // Each pass stores the invoice and the tax row again under the same keys, so both tables
        // are emptied first.
        db.Session().Execute("DELETE FROM TALVO_MAT.NOTA_ENTRADA");
        db.Session().Execute("DELETE FROM TALVO_MAT.TRIBUTACAO_ENTRADA");
        Tributacao(92900, 1, 1, 999, "A");
        // The form of the previous pass is released before Abre creates the next one. On the first
        // pass there is none and the reset does nothing.
        lista.reset();
        Abre({{"IMPORTADA", Variant(importada)}, {"VALOR_TOTAL", Variant(1500)}});
        Cabecalho().ativaDesativaTela(true);
        ScriptedDriver driver;
        Cabecalho().b_conferir_notaClick(Cabecalho().b_conferir_nota);
        driver.Verify();
        EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_MAT.NOTA_ENTRADA"), "F");
        // The typed IPI row is not stored again in this test, so a typed invoice keeps just its
        // row of 999, while an imported one ends with the two generated rows.
        EXPECT_EQ(Linhas(), importada ? "1/1/1500/A 2/1/0/A" : "1/1/999/A") << importada;
    }
}

// A typed row on a goods invoice starts exempt with its rate and value locked and only the exempt and other
// kinds to choose; it is stored typed on the tab's nature with the nature's observation for its tax and kind.
TEST_F(TributacaoNotaEntradaTest, ATypedRowStartsExemptAndIsStoredOnTheTabsNature)
{
    // The observation is found by nature, tax and kind together: 2102, ICMS (1) and exempt (2) are
    // the values the new row starts with.
    db.Insert("TALVO_MAT.OBSERVACAO_IMPOSTO", {{"SEQUENCIAL_NATUREZA_OPERACAO", 2102}, {"CODIGO_TIPO_IMPOSTO", 1},
                                               {"CODIGO_TIPO_TRIBUTACAO", 2}, {"OBSERVACAO", "Isenção do estado"}});
    Abre();
    Cabecalho().PageControl1->SetActivePage(Aba().TabImpostos);
    ScriptedDriver driver;
    // The handler runs while the click below has the dialog open. The cast to a reference throws
    // if another form was opened, so the test cannot go on with the wrong one.
    driver.OnModal("F_Nota_Entrada_Detalhe_Tributacao_Novo", [](Form& form) {
        auto& d = dynamic_cast<TF_Nota_Entrada_Detalhe_Tributacao_Novo&>(form);
        EXPECT_EQ(d.MainTable->FieldByName("CODIGO_TIPO_IMPOSTO").AsInteger(), 1);
        EXPECT_EQ(d.MainTable->FieldByName("CODIGO_TIPO_TRIBUTACAO").AsInteger(), 2);
        EXPECT_TRUE(d.edtBaseCalculo->Enabled);
        EXPECT_TRUE(d.rtipoimposto->Enabled);
        EXPECT_FALSE(d.edtAliquota->Enabled);
        EXPECT_FALSE(d.edtImpostoCreditado->Enabled);
        // The choices count from 0 and the stored kinds from 1: index 1 is the exempt kind 2, and
        // index 2 is the other kind.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(d.rtipotributacao->ItemEnabled(i), i == 1 || i == 2) << i;
        d.MainTable->FieldByName("BASE_CALCULO").SetAsFloat(250);
        d.Grava();
        form.Close();
    });
    Aba().AdicionaTributacao->Click();
    driver.Verify();
    // The seeded rows have keys 92900 and 92901, so the limit of 900000 singles out the row the
    // dialog has just stored.
    EXPECT_EQ(Valor("SELECT CODIGO_TIPO_IMPOSTO || '/' || CODIGO_TIPO_TRIBUTACAO || '/' || CODIGO_NATUREZA_OPERACAO || "
                    "'/' || BASE_CALCULO || '/' || ORIGEM || '/' || OBSERVACOES FROM TALVO_MAT.TRIBUTACAO_ENTRADA "
                    "WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA >= 900000"),
              "1/2/2102/250/M/Isenção do estado");
    EXPECT_EQ(Aba().Q_Grid_Tributacao.RecordCount(), 3);
}

// On a freight invoice the row dialog keeps every value and choice locked.
TEST_F(TributacaoNotaEntradaTest, AFreightInvoicesRowDialogKeepsEveryFieldLocked)
{
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = 1");
    Abre();
    Cabecalho().PageControl1->SetActivePage(Aba().TabImpostos);
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Tributacao_Novo", [](Form& form) {
        auto& d = dynamic_cast<TF_Nota_Entrada_Detalhe_Tributacao_Novo&>(form);
        for (Control* c : std::initializer_list<Control*>{d.edtBaseCalculo, d.rtipoimposto, d.rtipotributacao,
                                                          d.edtAliquota, d.edtImpostoCreditado,
                                                          d.edtAliquotaCorrespondente})
            EXPECT_FALSE(c->Enabled) << c->Name();
        // The new row is cancelled before the form closes, so no half-filled row is left in the
        // dialog's dataset.
        d.MainTable->Cancel();
        form.Close();
    });
    Aba().AdicionaTributacao->Click();
    driver.Verify();
}

// Without a nature no row is added; generated rows and an empty grid cannot be deleted while the items tab shows,
// typed ones can.
TEST_F(TributacaoNotaEntradaTest, OnlyTypedRowsAreDeletedAndAddingNeedsANature)
{
    Abre();
    {
        ScriptedDriver driver;
        // The tab has not been shown yet, so no nature was offered and the field is still empty.
        // This case therefore has to come before SetActivePage.
        driver.ExpectMessage(MsgDlgType::Error, kInformeNatureza);
        Aba().AdicionaTributacao->Click();
        driver.Verify();
    }
    Cabecalho().PageControl1->SetActivePage(Aba().TabImpostos);
    auto& q = Aba().Q_Grid_Tributacao;
    ASSERT_TRUE(q.Locate("ORIGEM", Variant("A")));
    EXPECT_FALSE(Aba().b_exclui_tributacao->Enabled);
    // On a generated row the click has no effect and no question is expected. That the row
    // survived is seen further down, where Linhas still lists the base 999.
    Aba().ExcluiTributacao->Click();
    ASSERT_TRUE(q.Locate("ORIGEM", Variant("M")));
    EXPECT_TRUE(Aba().b_exclui_tributacao->Enabled);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrYes);
    Aba().ExcluiTributacao->Click();
    driver.Verify();
    EXPECT_EQ(Linhas(), "1/1/999/A");
    // A row without origin counts as generated.
    db.Session().Execute("UPDATE TALVO_MAT.TRIBUTACAO_ENTRADA SET ORIGEM = NULL");
    // The rows were changed behind the form's back, so the query is reopened to load them and to
    // have the button's state decided again.
    q.Close();
    q.Open();
    EXPECT_FALSE(Aba().b_exclui_tributacao->Enabled);
    db.Session().Execute("UPDATE TALVO_MAT.TRIBUTACAO_ENTRADA SET ORIGEM = 'A'");
    q.Close();
    q.Open();
    // An emptied grid has no typed row while the items tab shows; without that tab it says there is nothing to remove.
    db.Session().Execute("DELETE FROM TALVO_MAT.TRIBUTACAO_ENTRADA");
    q.Close();
    q.Open();
    EXPECT_FALSE(Aba().b_exclui_tributacao->Enabled);
    // With the items tab showing, a click on the empty grid ends quietly, without a warning or an
    // exception.
    Aba().ExcluiTributacao->Click();
    // Hiding the items tab reverses the rule for the empty grid: the button is enabled, and a
    // click then warns and stops with EAbort.
    Cabecalho().TabSheetItens->TabVisible = false;
    q.Close();
    q.Open();
    EXPECT_TRUE(Aba().b_exclui_tributacao->Enabled);
    driver.ExpectMessage(MsgDlgType::Warning, kSemTributacao);
    EXPECT_THROW(Aba().ExcluiTributacao->Click(), platform::db::EAbort);
    driver.Verify();
}

// The base is rounded to cents before it is compared. 1000.004 becomes 1000.00 and is not above
// 1000, while 1000.01 is. 0.125 goes to the even cent 0.12, which equals the total, where rounding
// half up would give 0.13 and refuse it. 0.135 becomes 0.14, which is above 0.13.
TEST(OutrosImpostosTest, TheBaseIsComparedWithTheTotalInCentsRoundedHalfToEven)
{
    const struct {
        double base;
        double total;
        bool maior;
    } casos[] = {{1000.004, 1000, false}, {1000.01, 1000, true}, {999.99, 1000, false}, {1000, 1000, false},
                 {0.125, 0.12, false}, {0.135, 0.13, true}};
    for (const auto& c : casos)
        EXPECT_EQ(BaseMaiorQueTotal(c.base, c.total), c.maior) << c.base << " " << c.total;
    // The amounts are written with a decimal comma, two decimals and no thousands separator.
    EXPECT_EQ(MensagemBaseMaiorQueTotal(1000.01, 1000),
              "ATENÇÃO: a base de cálculo informada (1000,01) está maior que o total da nota (1000,00)");
    EXPECT_EQ(MensagemParametrosTitulo({}), "");
    EXPECT_EQ(MensagemParametrosTitulo({"5-IRRF", "6-CSLL"}),
              std::string(kParametrosTituloImposto) + "\rTipo Imposto: \r5-IRRF\r6-CSLL");
}

namespace {

// Invoice total 1,000.00; entry taxes of Brazil: IRRF (5, withheld, in the withholding return, code 1708),
// CSLL (6, withheld at a fixed 1%) and a fee (7) limited to a category the invoice does not have.
class OutrosImpostosNotaEntradaTest : public TributacaoNotaEntradaTest {
protected:
    // This SetUp also opens the form and activates the tab. A test that writes tax rows directly
    // afterwards must reopen the form's query to see them there.
    void SetUp() override
    {
        TributacaoNotaEntradaTest::SetUp();
        db.Insert("TALVO_FIS.TIPO_IMPOSTO", {{"CODIGO_TIPO_IMPOSTO", 5}, {"DESCRICAO", "IRRF"}, {"ENTRADA", 1},
                                             {"RETENCAO_FONTE", 1}, {"INCLUIR_DIRF", 1}, {"GERA_TITULO_PAGAR", 1}});
        db.Insert("TALVO_FIS.TIPO_IMPOSTO", {{"CODIGO_TIPO_IMPOSTO", 6}, {"DESCRICAO", "CSLL"}, {"ENTRADA", 1},
                                             {"RETENCAO_FONTE", 1}, {"TIPO_ALIQUOTA_IMP_RETENCAO", "F"},
                                             {"ALIQUOTA_FIXA_IMP_RETENCAO", 1}});
        db.Insert("TALVO_FIS.TIPO_IMPOSTO", {{"CODIGO_TIPO_IMPOSTO", 7}, {"DESCRICAO", "Taxa"}, {"ENTRADA", 1},
                                             {"PERMITIR_TODAS_CATEGORIAS", 0}});
        for (int tipo : {5, 6, 7})
            db.Insert("TALVO_FIS.PAIS_TIPO_IMPOSTO", {{"CODIGO_PAIS", 1058}, {"CODIGO_TIPO_IMPOSTO", tipo}});
        // Tax 7 is allowed for category 11, while the invoice is in category 10. A test that wants
        // the tax accepted adds the row for 10.
        db.Insert("TALVO_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA", {{"SEQUENCIAL_CATEGORIA_ENTRADA", 11},
                                                               {"CODIGO_TIPO_IMPOSTO", 7}});
        db.Insert("TALVO_FIS.TIPO_RETENCAO_IRRF", {{"ID_TIPO_RETENCAO_IRRF", 1}, {"CODIGO_RETENCAO", 1708},
                                                   {"DESCRICAO", "Serviços profissionais"}});
        db.Insert("TALVO_FIS.TIPO_RETENCAO_IRRF", {{"ID_TIPO_RETENCAO_IRRF", 2}, {"CODIGO_RETENCAO", 5952},
                                                   {"DESCRICAO", "Contribuições"}});
        // Both withholding codes exist, but tax 5 may take just the first one, 1708. That makes
        // 5952 a known code that must still be refused.
        db.Insert("TALVO_FIS.TIPO_IMPOSTO_RET_PERMITIDO", {{"CODIGO_TIPO_IMPOSTO", 5}, {"ID_TIPO_RETENCAO_IRRF", 1}});
        // The total of 1000 is the limit for a row's base. TOTAL_PRODUTOS keeps the 1500 set by
        // Abre, so a check against the wrong field would let 1000.01 pass.
        Abre({{"VALOR_TOTAL", Variant(1000)}});
        Cabecalho().PageControl1->SetActivePage(Aba().TabImpostos);
    }
    using Dialogo = TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo;
    // Adds a row in the dialog; what its save raised is kept.
    void Adiciona(ScriptedDriver& driver, std::function<void(Dialogo&)> Preenche)
    {
        // Preenche is copied into the handler, which runs during the click below. It is called
        // outside the try, so an exception it does not expect itself is not recorded in erro as a
        // failed save.
        driver.OnModal("F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo", [=, this](Form& form) {
            auto& d = dynamic_cast<Dialogo&>(form);
            Preenche(d);
            try {
                d.Grava();
            } catch (const std::exception& e) {
                erro = e.what();
                // After a refused save the row still being edited is cancelled and the cached
                // changes are dropped, so the form can close with nothing pending.
                d.MainTable->Cancel();
                d.MainTable->CancelUpdates();
            }
            form.Close();
        });
        Aba().AdicionaOutroImposto->Click();
        driver.Verify();
    }
    // Setting the field does not stand in for leaving it: the name, the code panel, the fixed rate
    // and the category check come from the exit handler, which is therefore called as well.
    static void Imposto(Dialogo& d, int Tipo)
    {
        d.MainTable->FieldByName("CODIGO_TIPO_IMPOSTO").SetAsInteger(Tipo);
        d.edtImpostoExit(d.edtImposto);
    }
    // The base goes in before the rate and each is followed by its exit handler, as these
    // recompute the credited value: a base of 500 at 1% gives 5.
    static void Valores(Dialogo& d, double Base, double Aliquota)
    {
        d.MainTable->FieldByName("BASE_CALCULO").SetAsFloat(Base);
        d.edtBaseCalculoExit(d.edtBaseCalculo);
        d.MainTable->FieldByName("ALIQUOTA").SetAsFloat(Aliquota);
        d.edtAliquotaExit(d.edtAliquota);
    }
    std::string Outras()
    {
        // The result is the number of rows, a colon and the greatest row text, so it describes a
        // row fully when there is one. Without rows MAX is null and adds nothing, which gives
        // "0:". Taxes up to 4 are left out, which excludes the ICMS and IPI rows.
        return Valor("SELECT COUNT(*) || ':' || MAX(CODIGO_TIPO_IMPOSTO || '/' || CODIGO_TIPO_TRIBUTACAO || '/' || "
                     "DESTACADO || '/' || NVL(ID_TIPO_RETENCAO_IRRF, 0) || '/' || ORIGEM || '/' || IMPOSTO_CREDITADO) "
                     "FROM TALVO_MAT.TRIBUTACAO_ENTRADA WHERE CODIGO_TIPO_IMPOSTO > 4");
    }
    // Adiciona sets this when a save fails but does not clear it, so a test that adds several rows
    // must empty it before each.
    std::string erro;
};

}

// A withholding reported in the return takes its code; shown on the document or not, it is stored withheld, typed,
// its value following base and rate, and the items' tax rows are generated again.
TEST_F(OutrosImpostosNotaEntradaTest, AWithholdingIsStoredWithheldWithItsCodeAndTheRowsGeneratedAgain)
{
    // With the generated row gone, the 1500 row expected at the end can only come from saving the
    // other tax.
    db.Session().Execute("DELETE FROM TALVO_MAT.TRIBUTACAO_ENTRADA WHERE ORIGEM = 'A'");
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::kRetencaoNaoPermitida);
    Adiciona(driver, [](Dialogo& d) {
        Imposto(d, 5);
        d.MainTable->FieldByName("CODIGO_RETENCAO").SetAsInteger(5952);
        // The abort is caught inside the handler, so the dialog stays open and the same row can go
        // on with the permitted code.
        EXPECT_THROW(d.edtCodigoRetencaoExit(d.edtCodigoRetencao), platform::db::EAbort) << "a code of another tax";
        EXPECT_EQ(d.MainTable->FieldByName("NOME_IMPOSTO").AsString(), "IRRF");
        EXPECT_TRUE(d.PanelCodigoRetencao->Visible);
        // The flag is 1 in the dialog, yet the stored row has 0: saving a withheld tax clears it.
        EXPECT_EQ(d.MainTable->FieldByName("DESTACADO").AsInteger(), 1);
        d.MainTable->FieldByName("CODIGO_RETENCAO").SetAsInteger(1708);
        d.edtCodigoRetencaoExit(d.edtCodigoRetencao);
        EXPECT_EQ(d.MainTable->FieldByName("DESCRICAO_CODIGO_RETENCAO").AsString(), "Serviços profissionais");
        // The dialog keeps the plain product, 1000.004 x 1.5% = 15.00006, while the stored row
        // reads back as base 1000 and value 15. The base passes the limit because it rounds to
        // 1000.00.
        Valores(d, 1000.004, 1.5);
        EXPECT_NEAR(d.MainTable->FieldByName("IMPOSTO_CREDITADO").AsFloat(), 15.00006, 1e-9);
    });
    EXPECT_EQ(erro, "");
    EXPECT_EQ(Outras(), "1:5/1/0/1/M/15");
    EXPECT_EQ(Linhas(), "1/1/1500/A 2/1/0/A 2/2/40/M 5/1/1000/M");
    auto& q = Aba().Q_Outra_Tributacao;
    ASSERT_TRUE(q.Locate("CODIGO_TIPO_IMPOSTO", Variant(5)));
    EXPECT_TRUE(Aba().b_modifica_tributacao->Enabled);
    EXPECT_TRUE(Aba().b_del_tributacao->Enabled);
    ASSERT_TRUE(q.Locate("CODIGO_TIPO_IMPOSTO", Variant(1))) << "outside country 55 every kind-1 row shows";
    EXPECT_FALSE(Aba().b_modifica_tributacao->Enabled) << "a generated row";
    EXPECT_FALSE(Aba().b_del_tributacao->Enabled);
}

// The refusals of a post: each leaves nothing stored. The tax and the code of a tax in the withholding return are
// checked as their fields are left, so a tax of another category or an empty code stops there; a tax of another
// country (9) passes the field and is refused by the post.
TEST_F(OutrosImpostosNotaEntradaTest, ATaxNotAllowedAMissingOrForeignCodeAndABaseAboveTheTotalAreRefused)
{
    // The tax is given no row for country 1058, unlike 5, 6 and 7, and that is what makes it
    // invalid for this invoice.
    db.Insert("TALVO_FIS.TIPO_IMPOSTO", {{"CODIGO_TIPO_IMPOSTO", 9}, {"DESCRICAO", "Taxa externa"}, {"ENTRADA", 1}});
    const struct {
        int tipo;
        int codigo;
        double base;
        MsgDlgType kind;
        std::string mensagem;
    } casos[] = {{7, 0, 100, MsgDlgType::Warning, U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::kImpostoNaoPermitido},
                 {9, 0, 100, MsgDlgType::Error, kTipoImpostoInvalido},
                 {5, 0, 100, MsgDlgType::Warning, U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::kRetencaoNaoLocalizada},
                 {6, 0, 1000.01, MsgDlgType::Warning, MensagemBaseMaiorQueTotal(1000.01, 1000)}};
    for (const auto& c : casos) {
        erro.clear();
        ScriptedDriver driver;
        driver.ExpectMessage(c.kind, c.mensagem);
        Adiciona(driver, [&c](Dialogo& d) {
            // The fields are set without calling their exit handlers here, so the refusal has to
            // come out of Grava.
            d.MainTable->FieldByName("CODIGO_TIPO_IMPOSTO").SetAsInteger(c.tipo);
            // Leaving the tax field would normally decide whether the code panel shows. As that
            // step is skipped, it is set by hand for tax 5, the one reported with a code.
            d.PanelCodigoRetencao->Visible = c.tipo == 5;
            if (c.codigo)
                d.MainTable->FieldByName("CODIGO_RETENCAO").SetAsInteger(c.codigo);
            d.MainTable->FieldByName("BASE_CALCULO").SetAsFloat(c.base);
        });
        EXPECT_NE(erro, "") << c.mensagem;
        EXPECT_EQ(Outras(), "0:") << c.mensagem;
    }
}

// Leaving the tax field on a tax limited to other entry categories names it and warns; one of the invoice's own
// category passes.
TEST_F(OutrosImpostosNotaEntradaTest, LeavingATaxOfAnotherCategoryWarnsAndStops)
{
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::kImpostoNaoPermitido);
    Adiciona(driver, [this](Dialogo& d) {
        EXPECT_THROW(Imposto(d, 7), platform::db::EAbort);
        // The name is filled in before the category check stops the field, so the user can see
        // which tax was refused.
        EXPECT_EQ(d.MainTable->FieldByName("NOME_IMPOSTO").AsString(), "Taxa");
        // The permission is added while the dialog is open and the next call already passes, so
        // the check reads the table again each time the field is left.
        db.Insert("TALVO_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA", {{"SEQUENCIAL_CATEGORIA_ENTRADA", 10},
                                                               {"CODIGO_TIPO_IMPOSTO", 7}});
        Imposto(d, 7);
    });
    EXPECT_EQ(erro, "");
    // This tax is not withheld, so it keeps the flag 1 that a withheld one loses on saving. It has
    // no code, and its value is 0 because no base was entered.
    EXPECT_EQ(Outras(), "1:7/1/1/0/M/0");
}

// The tax search offers the entry taxes of the invoice's country and category without word search; the withholding
// search the codes the chosen tax allows; each choice runs its field's check.
TEST_F(OutrosImpostosNotaEntradaTest, TheTaxAndWithholdingSearchesOfferWhatTheRowMayTake)
{
    std::vector<std::vector<std::string>> oferecidos;
    const auto escolhePrimeiro = [&](Form& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal&>(f);
        EXPECT_FALSE(p.WordSearch);
        oferecidos.emplace_back();
        for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
            oferecidos.back().push_back(p.Query.Fields()[0].AsString());
        // The loop above leaves the cursor after the last row, and the OK button takes the current
        // one, so the query goes back to the first row before the choice.
        p.Query.First();
        p.B_OKClick(nullptr);
    };
    ScriptedDriver driver;
    Adiciona(driver, [&](Dialogo& d) {
        // Two answers are scripted from inside the open dialog, one for the tax search and one for
        // the code search. The tax must be chosen first, because it decides which codes are
        // offered.
        driver.OnModal("F_PesquisaGlobal", escolhePrimeiro);
        driver.OnModal("F_PesquisaGlobal", escolhePrimeiro);
        d.b_impostoClick(d.b_imposto);
        EXPECT_EQ(d.MainTable->FieldByName("NOME_IMPOSTO").AsString(), "IRRF");
        EXPECT_TRUE(d.PanelCodigoRetencao->Visible);
        d.b_codigo_retencaoClick(d.b_codigo_retencao);
        EXPECT_EQ(d.MainTable->FieldByName("DESCRICAO_CODIGO_RETENCAO").AsString(), "Serviços profissionais");
        Valores(d, 100, 1.5);
    });
    EXPECT_EQ(erro, "");
    EXPECT_EQ(oferecidos, (std::vector<std::vector<std::string>>{{"5", "6"}, {"1708"}}))
        << "no tax of another category, no code of another tax";
}

// On a closed invoice the other-tax dialog locks its menu items, buttons and fields.
TEST_F(OutrosImpostosNotaEntradaTest, AClosedInvoicesOtherTaxRowIsShownLocked)
{
    db.Insert("TALVO_MAT.TRIBUTACAO_ENTRADA", {{"SEQUENCIAL_TRIBUTACAO_ENTRADA", 92911}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaTributacao},
                                               {"CODIGO_TIPO_IMPOSTO", 6}, {"CODIGO_TIPO_TRIBUTACAO", 1},
                                               {"IMPOSTO_CREDITADO", 5}, {"ORIGEM", "M"}});
    auto& q = Aba().Q_Outra_Tributacao;
    // The row was stored after SetUp had opened the form, so the query must be reopened before it
    // can be located.
    q.Close();
    q.Open();
    ASSERT_TRUE(q.Locate("CODIGO_TIPO_IMPOSTO", Variant(6)));
    Cabecalho().MainTable->Edit();
    // The invoice is closed just in the edit buffer of the list row. It is not posted, and the
    // Cancel at the end of the test takes it back.
    Cabecalho().MainTable->FieldByName("SITUACAO").SetAsString("F");
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo", [](Form& form) {
        auto& d = dynamic_cast<Dialogo&>(form);
        for (MenuItem* m : {d.Adiciona1, d.Novo1, d.Grava1, d.Modifica1})
            EXPECT_FALSE(m->Enabled) << m->Name();
        for (Control* c : std::initializer_list<Control*>{d.B_Novo, d.B_Grava, d.edtImposto, d.edtBaseCalculo,
                                                          d.edtAliquota, d.edtImpostoCreditado, d.chkLiberado})
            EXPECT_FALSE(c->Enabled) << c->Name();
        d.MainTable->Cancel();
        form.Close();
    });
    // The dialog is opened on the current row of q, which is why the row is located first.
    F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo->AlteraRegistro(q);
    driver.Verify();
    Cabecalho().MainTable->Cancel();
}

// A fixed-rate withholding forces its rate and keeps it locked; freeing the value keeps what is typed until the
// base changes.
TEST_F(OutrosImpostosNotaEntradaTest, AFixedRateIsForcedAndAFreedValueIsRecomputedWhenTheBaseChanges)
{
    ScriptedDriver driver;
    Adiciona(driver, [](Dialogo& d) {
        Imposto(d, 6);
        EXPECT_FALSE(d.PanelCodigoRetencao->Visible);
        // The rate was not typed: it is the fixed rate stored with tax 6, set when the tax field
        // is left.
        EXPECT_EQ(d.MainTable->FieldByName("ALIQUOTA").AsFloat(), 1);
        EXPECT_FALSE(d.edtAliquota->Enabled);
        Valores(d, 500, 1);
        EXPECT_EQ(d.MainTable->FieldByName("IMPOSTO_CREDITADO").AsFloat(), 5);
        d.chkLiberado->SetChecked(true);
        EXPECT_FALSE(d.edtImpostoCreditado->ReadOnly);
        d.MainTable->FieldByName("IMPOSTO_CREDITADO").SetAsFloat(4.9);
        // The rate is still 1, so leaving its field must not recompute. A recomputation would
        // replace the typed 4.9 with 500 x 1% = 5.
        d.edtAliquotaExit(d.edtAliquota);
        EXPECT_EQ(d.MainTable->FieldByName("IMPOSTO_CREDITADO").AsFloat(), 4.9) << "an unchanged rate keeps it";
        // A new base does recompute: 600 x 1% = 6 replaces the typed 4.9, and the value is locked
        // again.
        d.MainTable->FieldByName("BASE_CALCULO").SetAsFloat(600);
        d.edtBaseCalculoExit(d.edtBaseCalculo);
        EXPECT_FALSE(d.chkLiberado->Checked());
        EXPECT_EQ(d.MainTable->FieldByName("IMPOSTO_CREDITADO").AsFloat(), 6);
        d.MainTable->FieldByName("BASE_CALCULO").SetAsFloat(123.45);
        d.edtBaseCalculoExit(d.edtBaseCalculo);
        // 123.45 x 1% is 1.2345 and is compared exactly, so neither rounding to cents nor a binary
        // rounding error may slip in. The stored row then shows 1,23.
        EXPECT_EQ(d.MainTable->FieldByName("IMPOSTO_CREDITADO").AsFloat(), 1.2345) << "the decimals' product, unrounded";
    });
    EXPECT_EQ(erro, "");
    EXPECT_EQ(Outras(), "1:6/1/0/0/M/1,23");
}

// A withheld tax that becomes a payable needs title parameters for the invoice's company.
TEST_F(OutrosImpostosNotaEntradaTest, AWithheldTaxWithoutTitleParametersStopsThePayables)
{
    // The invoice has no withheld tax yet, so there is nothing to check and the result is true
    // without a message.
    EXPECT_TRUE(Aba().Valida_GeracaoTitPagar_ImpostosRetidos(kNotaTributacao));
    // Tax 5 is both withheld and marked to generate a payable, so a row with a value of 15 now
    // requires the parameters.
    db.Insert("TALVO_MAT.TRIBUTACAO_ENTRADA", {{"SEQUENCIAL_TRIBUTACAO_ENTRADA", 92910}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaTributacao},
                                               {"CODIGO_TIPO_IMPOSTO", 5}, {"CODIGO_TIPO_TRIBUTACAO", 1},
                                               {"IMPOSTO_CREDITADO", 15}, {"ORIGEM", "M"}});
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Warning, MensagemParametrosTitulo({"5-IRRF"}));
        EXPECT_FALSE(Aba().Valida_GeracaoTitPagar_ImpostosRetidos(kNotaTributacao));
        driver.Verify();
    }
    // A parameter row for the tax and company 1 is enough for the same check to pass, although it
    // fills in no other field.
    db.Insert("TALVO_FIS.TIPO_IMPOSTO_TITULO", {{"CODIGO_TIPO_IMPOSTO", 5}, {"CODIGO_EMPRESA", 1}});
    EXPECT_TRUE(Aba().Valida_GeracaoTitPagar_ImpostosRetidos(kNotaTributacao));
}
