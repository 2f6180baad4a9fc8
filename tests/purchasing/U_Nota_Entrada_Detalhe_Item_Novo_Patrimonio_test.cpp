/*
 * Drives the asset tab of the invoice item window against seeded database rows, and checks the
 * item's columns, the rows stored for it and the messages shown. Tests start with Prepara, whose
 * mode letter decides how the tab behaves; it seeds the rows, shows the list and opens the header
 * on invoice 700. Steps then run inside the modal item window, mostly through NaJanela, while a
 * ScriptedDriver answers questions queued beforehand. Campo and the tab share the header's current
 * item row, so a value set by a step is what the handler called next works on. SQL counts and sums
 * then show what reached the database.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "core/C_DetailGrid2.h"
#include "core/C_PesquisaGlobal2.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio;
using platform::db::Query;
using platform::db::DatasetState;
using platform::text::Variant;

namespace {

// Invoice 700 of an asset category (mode A, or T when asked) with item 701: two units at 1,500.00; asset category
// 5 depreciates at 20 %, brand 3 has model 4; asset code 800 is taken by no item.
class PatrimonioTest : public NotaEntradaTest {
protected:
    // Must run before anything else in a test: the other helpers reach the header and its item
    // query, which are opened here. Modo goes into the category's OPERACAO_CONTROLE_PATRIMONIAL,
    // so it has to be known before the invoice is opened.
    void Prepara(const char* Modo)
    {
        db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", 20}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 20},
                                                       {"DESCRICAO", "Imobilizado"}, {"CONTROLE_PATRIMONIAL", 1},
                                                       {"OPERACAO_CONTROLE_PATRIMONIAL", Modo},
                                                       {"ID_MODELO_DOCUMENTO_EFD", 2}, {"ESTOQUE", 1}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 9}, {"NOME", "EMPILHADEIRA"}, {"TIPO_MATERIAL", "M"},
                                         {"CODIGO_UNIDADE_MEDIDA", "UN"}, {"CODIGO_ALMOXARIFADO", 31}});
        db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 31}, {"CODIGO_EMPRESA", 1}, {"NOME", "Geral"}});
        db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 31}, {"ATIVO", 1}});
        // The rate of 20 % is chosen to give a whole useful life: 100 / 20 = 5 years, which the
        // category test reads back from VIDA_UTIL_BEM.
        db.Insert("TALVO_FIS.CATEGORIA", {{"ID_CATEGORIA", 5}, {"DESCRICAO", "MÁQUINAS"}, {"CALCULAR_DEPRECIACAO", 1},
                                          {"TAXA_DEPRECIACAO", 20}});
        db.Insert("TALVO_FIS.MARCA_BEM", {{"ID_MARCA_BEM", 3}, {"CODIGO_MARCA_BEM", 30}, {"DESCRICAO", "SUL"}});
        // Ids and codes differ on purpose, 3 and 4 against 30 and 40, so a test that types a code
        // and reads back an id proves the lookup took place.
        db.Insert("TALVO_FIS.MODELO_BEM", {{"ID_MODELO_BEM", 4}, {"ID_MARCA_BEM", 3}, {"CODIGO_MODELO_BEM", 40},
                                           {"DESCRICAO", "2T"}});
        // This row has no SEQUENCIAL_ITEM_ENTRADA, so counts of the item's assets leave it out.
        // Its code 800 is the highest stored here, which makes 801 the next code the tests expect.
        db.Insert("TALVO_FIS.BEM", {{"ID_BEM", 80}, {"CODIGO_BEM", 800}, {"CODIGO_EMPRESA", 1}, {"DESCRICAO", "BALANÇA"}});
        Nota(700, "A", {{"SEQUENCIAL_CATEGORIA_ENTRADA", Variant(20)}});
        // The amounts agree with each other, 2 x 1,500 = 3,000, and the CIAP flag starts at 0, so
        // a test that needs instalments has to turn it on through MarcaCiap or ComCiap.
        db.Insert("TALVO_MAT.ITEM_ENTRADA",
                  {{"SEQUENCIAL_NOTA_ENTRADA", 700}, {"SEQUENCIAL_ITEM_ENTRADA", 701}, {"SEQUENCIAL_MATERIAL", 1},
                   {"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 31}, {"QUANTIDADE_CONVERSAO", 2},
                   {"CODIGO_UNIDADE_MEDIDA", "UN"}, {"QUANTIDADE_UND", 2}, {"UNIDADE_ENTRADA", "UN"},
                   {"VALOR_UNITARIO_ITEM", 1500}, {"VALOR_MERCADORIA", 3000}, {"VALOR_TOTAL", 3000},
                   {"UTILIZACAO", "C"}, {"GERAR_CIAP_BEM", 0}});
        // The list is shown after the seeding, so that the invoice is there to be located. A
        // failed ASSERT_TRUE below leaves just this helper; the calling test would still run on.
        lista = Lista();
        lista->Show();
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(700)));
        // The header works on the list's own query. It needs the query standing on invoice 700 and
        // in edit state before AbreItens loads the items, hence the order of these three calls.
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
        lista->Q_Nota_Entrada.Edit();
        Cabecalho().AbreItens();
    }
    // The list goes first because its window and query use the database of the base fixture. As a
    // member it would otherwise be destroyed only after the base's TearDown had run.
    void TearDown() override
    {
        lista.reset();
        NotaEntradaTest::TearDown();
    }
    // These accessors dereference the global form pointers on each call instead of caching them,
    // so they follow whichever window is current. They need the form to exist: call them after
    // Prepara, and Item() or Aba() once the item window has been created.
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    TF_Nota_Entrada_Detalhe_Item_Novo& Item() { return *F_Nota_Entrada_Detalhe_Item_Novo; }
    TPatrimonio& Aba() { return *Item().Patrimonio; }
    // Reads and writes the item row the header query stands on. A write needs that row in edit or
    // insert state, as it is inside the item window; outside it a test must call Edit itself.
    platform::db::Field& Campo(const char* Nome) { return Cabecalho().Q_Item_Entrada.FieldByName(Nome); }
    // Opens the item window on item 701, runs the steps inside and closes it without saving more.
    void NaJanela(ScriptedDriver& Driver, const std::function<void()>& Passos)
    {
        // The handler is registered before the click because the click does not return until the
        // modal window has closed. Passos is captured by reference, which holds since it runs
        // within this call. An ASSERT that fails in Passos leaves the lambda alone, so the exit
        // button is still pressed and the window does not hang.
        Driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
            Passos();
            Item().B_Sair->Click();
        });
        // Pressing the exit button raises the close questions, so a test must have queued their
        // answers by now. Verify comes after the close, when expected messages that did not show
        // up can be told.
        Cabecalho().b_modifica_itemClick(nullptr);
        Driver.Verify();
    }
    // Types a credit into "Valor ICMS Unitário" and leaves it.
    void Credito(double Valor)
    {
        Campo("VALOR_BASE_CIAP_BEM").SetAsFloat(Valor);
        Aba().DBValorCreditoExit();
    }
    void MarcaCiap()
    {
        // The field is set before the handler runs, in the order a data-bound check box would do
        // it: the handler finds the new state already in the row.
        Campo("GERAR_CIAP_BEM").SetAsInteger(1);
        Aba().cbGerarCIAPClick();
    }
    void DesmarcaCiap()
    {
        Campo("GERAR_CIAP_BEM").SetAsInteger(0);
        Aba().cbGerarCIAPClick();
    }
    // Item 701 stored with its CIAP on: a credit of 120.00 in 48 instalments of 2.50.
    void ComCiap()
    {
        // The statements bypass the dataset, so AbreItens has to reread the items afterwards. The
        // figures agree, 120 / 48 = 2.5, and the stored rows therefore add up to the credit. Call
        // it after Prepara, which inserts the item being updated.
        db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET GERAR_CIAP_BEM = 1, VALOR_BASE_CIAP_BEM = 120, "
                             "NUMERO_PARCELA_CIAP_BEM = 48 WHERE SEQUENCIAL_ITEM_ENTRADA = 701");
        db.Session().Execute(
            "BEGIN TALVO_MAT.PKG_ITEM_ENTRADA_BEM_CIAP.GERAR_PARCELA_ITEM_ENTRADA(701, 48, 120, 2.5); END;");
        Cabecalho().AbreItens();
    }
    // Counts stored rows and not those in the tab's query, so it shows what a deletion did to the
    // table. Valor hands the count back as text, hence comparisons with "48" and "0".
    static constexpr const char* kParcelasCiap =
        "SELECT COUNT(*) FROM TALVO_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = 701";

    Owned<TF_Nota_Entrada_Novo> lista;
};

}

TEST_F(PatrimonioTest, ModeAGivesFortyEightInstalmentsOfTheCreditThatPassTheCheck)
{
    Prepara("A");
    ScriptedDriver driver;
    // Answers are queued in the order the close asks: first about locations, as the item has two
    // units and no location, then whether to save. Answering No to the second keeps the close from
    // storing anything further.
    driver.ExpectMessage(MsgDlgType::Confirmation, kLocalizacaoQuantidade, mrYes);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    NaJanela(driver, [&] {
        EXPECT_TRUE(Aba().TabSheet1->TabVisible);
        EXPECT_TRUE(Aba().DBEdit34->Visible) << "the initial code of new assets";
        EXPECT_FALSE(Aba().DBEdit32->Visible) << "no accumulated depreciation in mode A";
        MarcaCiap();
        EXPECT_FALSE(Aba().cbNumeroParcela->Visible) << "mode A has its count fixed";
        Credito(120);
        // The count comes from the mode and not from a choice: the test sets no number of
        // instalments, yet finds 48.
        EXPECT_EQ(Campo("NUMERO_PARCELA_CIAP_BEM").AsInteger(), 48);
        EXPECT_EQ(Campo("VALOR_ORIGINAL_CIAP_BEM").AsFloat(), 120);
        Aba().bGerarParcelasClick();
        EXPECT_DOUBLE_EQ(Aba().ValorParcela(), 2.5);
        EXPECT_EQ(Aba().Q_CiapBem.RecordCount(), 48);
        // Count, sum and minimum together prove the instalments equal: 120 / 48 is an average of
        // 2.5, and a minimum of 2.5 leaves no room for a larger one. The database writes the
        // decimal as a comma.
        EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || SUM(VALOR) || '/' || MIN(VALOR) FROM TALVO_MAT.ITEM_ENTRADA_BEM_CIAP "
                        "WHERE SEQUENCIAL_ITEM_ENTRADA = 701"),
                  "48/120/2,5");
        EXPECT_TRUE(Aba().validaSomaParcelaCIAPBem());
    });
    // The close was told not to save, so finding 120 here shows that generating the instalments
    // had already stored the item row.
    EXPECT_EQ(Valor("SELECT VALOR_BASE_CIAP_BEM FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 701"), "120");
}

TEST_F(PatrimonioTest, ModeTInstalmentsMustAddUpToTheCredit)
{
    Prepara("T");
    ScriptedDriver driver;
    // Both amounts read R$ 100,00 because the message rounds to two places, while the check
    // compares at four: 99.9996 is shown as 100,00 but still differs from 100.
    driver.ExpectMessage(MsgDlgType::Information,
                         "A Soma das parcelas do CIAP (R$ 100,00) não confere com o valor do Crédito (R$ 100,00). \r\n" +
                             std::string(kVerifiqueValoresCiap));
    driver.ExpectMessage(MsgDlgType::Confirmation, kLocalizacaoQuantidade, mrYes);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    NaJanela(driver, [&] {
        MarcaCiap();
        EXPECT_TRUE(Campo("NUMERO_PARCELA_CIAP_BEM").IsNull()) << "mode T has the count chosen";
        Credito(100);
        Campo("NUMERO_PARCELA_CIAP_BEM").SetAsInteger(3);
        Aba().cbNumeroParcelaChange();
        EXPECT_EQ(Aba().edtValorParcela->Text(), "33,333");
        // The original value is set apart from the credit to tell the two sources apart: the
        // instalments add up to the credit of 100 and not to 150.
        Campo("VALOR_ORIGINAL_CIAP_BEM").SetAsFloat(150);
        Aba().bGerarParcelasClick();
        EXPECT_TRUE(Aba().validaSomaParcelaCIAPBem()) << "the instalments sum to 100.000";
        Query& parcelas = Aba().Q_CiapBem;
        parcelas.Last();
        parcelas.Edit();
        // Takes 0.0004 off the last instalment, the smallest kind of gap the check must catch: 100
        // - 0.0004 = 99.9996.
        parcelas.FieldByName("VALOR").SetAsFloat(parcelas.FieldByName("VALOR").AsFloat() - 0.0004);
        parcelas.Post();
        EXPECT_FALSE(Aba().validaSomaParcelaCIAPBem()) << "99.9996 is not 100 at four places";
        // The amount is put back so that the sum equals the credit again before the window closes;
        // the mismatch message is queued for a single showing.
        parcelas.Last();
        parcelas.Edit();
        parcelas.FieldByName("VALOR").SetAsFloat(parcelas.FieldByName("VALOR").AsFloat() + 0.0004);
        parcelas.Post();
    });
}

// Every cost computation that changes the unit cost refreshes the asset's depreciation base; one that leaves the cost
// as it was keeps a base already set.
TEST_F(PatrimonioTest, ACostChangeRefreshesTheDepreciationBase)
{
    Prepara("A");
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, kLocalizacaoQuantidade, mrYes);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    NaJanela(driver, [&] {
        Item().Valor_Unitario();
        EXPECT_EQ(Campo("VALOR_UNITARIO").AsFloat(), 1500);
        EXPECT_EQ(Campo("VALOR_BASE_DEPRECIACAO_BEM").AsFloat(), 1500) << "the first cost fills the base";
        // A base unlike the cost makes the next two steps tell: 1,000 must survive an unchanged
        // cost and must be replaced once the cost moves.
        Campo("VALOR_BASE_DEPRECIACAO_BEM").SetAsFloat(1000);
        Item().Valor_Unitario();
        EXPECT_EQ(Campo("VALOR_BASE_DEPRECIACAO_BEM").AsFloat(), 1000) << "the same cost keeps the base typed";
        // The freight is spread over the two units, 1,500 + 100 / 2 = 1,550, and the credit of 50
        // is taken off for the base, 1,550 - 50 = 1,500.
        Campo("VALOR_BASE_CIAP_BEM").SetAsFloat(50);
        Campo("VALOR_FRETE").SetAsFloat(100);
        Item().Valor_Unitario();
        EXPECT_EQ(Campo("VALOR_UNITARIO").AsFloat(), 1550);
        EXPECT_EQ(Campo("VALOR_BASE_DEPRECIACAO_BEM").AsFloat(), 1500) << "the new cost less the CIAP credit";
    });
}

// "Agregado" adds one asset to another: leaving the quantity shows it for one unit of mode A and hides it again.
TEST_F(PatrimonioTest, TheAggregateTabFollowsTheQuantityTyped)
{
    Prepara("A");
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, kLocalizacaoQuantidade, mrYes);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    NaJanela(driver, [&] {
        EXPECT_FALSE(Aba().tsAgregado->TabVisible) << "two units";
        // The quantity 1 comes twice to show that leaving the field again with the same value does
        // not switch the tab off; the tab follows the quantity and is not toggled.
        for (const auto& [quantidade, visivel] : {std::pair{1.0, true}, std::pair{1.0, true}, std::pair{3.0, false}}) {
            Campo("QUANTIDADE_CONVERSAO").SetAsFloat(quantidade);
            // Goes through the control's OnExit and not through a method of the window, so the
            // test also fails if the event is not wired.
            Item().DBEdit13->OnExit(Item().DBEdit13);
            EXPECT_EQ(Aba().tsAgregado->TabVisible, visivel) << quantidade;
        }
    });
}

// The credit must stay below the unit price; unchecking by hand deletes the instalments, the opening's replay does not.
TEST_F(PatrimonioTest, TheCreditBelowThePriceAndUncheckingDeletesTheInstalments)
{
    Prepara("A");
    ComCiap();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, "ATENÇÃO! O valor ICMS unitário do CIAP 1.500,00 (Aba Patrimônio) deve ser "
                                            "menor que o valor unitário do item 1.500,00");
    driver.ExpectMessage(MsgDlgType::Error, "ATENÇÃO! O valor ICMS unitário do CIAP 0,00 (Aba Patrimônio) deve ser "
                                            "menor que o valor unitário do item 0,00");
    driver.ExpectMessage(MsgDlgType::Confirmation, kLocalizacaoQuantidade, mrYes);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    NaJanela(driver, [&] {
        EXPECT_EQ(Valor(kParcelasCiap), "48") << "the opening's replay deletes nothing";
        // Both pairs are equal amounts, which proves the comparison strict: 1,500 is not below
        // 1,500, and a credit of 0 on a price of 0 is refused as well.
        for (const auto& [credito, unitario] : {std::pair{1500.0, 1500.0}, std::pair{0.0, 0.0}}) {
            Campo("VALOR_BASE_CIAP_BEM").SetAsFloat(credito);
            Campo("VALOR_UNITARIO_ITEM").SetAsFloat(unitario);
            EXPECT_THROW(Aba().GravaItemPatrimonio(), platform::db::EAbort) << credito << " on " << unitario;
        }
        // Price and credit return to an accepted pair, 120 below 1,500, before the box is
        // unchecked, so that what follows does not depend on the refused values.
        Campo("VALOR_UNITARIO_ITEM").SetAsFloat(1500);
        Campo("VALOR_BASE_CIAP_BEM").SetAsFloat(120);
        DesmarcaCiap();
        EXPECT_EQ(Valor(kParcelasCiap), "0");
        EXPECT_EQ(Campo("VALOR_BASE_CIAP_BEM").AsFloat(), 0);
    });
}

TEST_F(PatrimonioTest, CategoryRateCodeCheckAndTheCollisionAtPost)
{
    Prepara("A");
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, kCodigoBemExiste);
    driver.ExpectMessage(MsgDlgType::Confirmation, kLocalizacaoQuantidade, mrYes);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    NaJanela(driver, [&] {
        Campo("ID_CATEGORIA_BEM").SetAsInteger(5);
        Aba().DBEdit22Exit();
        EXPECT_EQ(Campo("VIDA_UTIL_BEM").AsFloat(), 5);
        EXPECT_EQ(Campo("TAXA_DEPRECIACAO_BEM").AsFloat(), 20);
        EXPECT_FALSE(Aba().DBEdit27->Enabled);
        EXPECT_FALSE(Aba().DBEdit31->Enabled);
        ASSERT_TRUE(Aba().tsDepreciacao->TabVisible);
        // Clearing a category that was filled a moment ago checks that nothing of it lingers in
        // the row. It is then set again, because the asset created further down needs one.
        Campo("ID_CATEGORIA_BEM").Clear();
        Aba().DBEdit22Exit();
        EXPECT_TRUE(Campo("DESC_CATEGORIA").IsNull()) << "a cleared category leaves no description";
        EXPECT_TRUE(Campo("CALCULAR_DEPRECIACAO").IsNull());
        EXPECT_FALSE(Aba().tsDepreciacao->TabVisible) << "nor its depreciation";
        Campo("ID_CATEGORIA_BEM").SetAsInteger(5);
        Aba().DBEdit22Exit();
        Aba().DBEdit34Enter();
        EXPECT_EQ(Campo("CODIGO_BEM_INICIAL").AsString(), "801") << "the next code over all companies";
        // Code 800 belongs to asset 80, so leaving the field shows the message queued above and
        // aborts.
        Campo("CODIGO_BEM_INICIAL").SetAsString("800");
        EXPECT_THROW(Aba().DBEdit34Exit(), platform::db::EAbort);
        // The brand is entered before the model because model 4 is stored under brand 3.
        Campo("CODIGO_MARCA_BEM").SetAsInteger(30);
        Aba().DBEdit25Exit();
        Campo("CODIGO_MODELO_BEM").SetAsInteger(40);
        Aba().DBEdit24Exit();
        EXPECT_EQ(Campo("DESC_MODELO_BEM").AsString(), "2T");
        Campo("DESCRICAO_BEM").SetAsString("EMPILHADEIRA");
        Aba().DBEdit21->SetText("EMPILHADEIRA");
        // Sets the code directly, past the check on leaving the field, to reach the second check
        // inside GerarBem, as when another user takes the code in between.
        Aba().codBemNew = "800";
        EXPECT_TRUE(Aba().GerarBem());
    });
    // The form outlives its modal run, so the code can still be read here. It holds the first code
    // given; with two units the assets take 801 and 802.
    EXPECT_EQ(Aba().codBemNew, "801") << "a used code at post takes the next free one";
    EXPECT_EQ(Valor("SELECT MIN(CODIGO_BEM) || '-' || MAX(CODIGO_BEM) || ':' || MAX(ID_MODELO_BEM) || ':' || COUNT(*) "
                    "FROM TALVO_FIS.BEM WHERE SEQUENCIAL_ITEM_ENTRADA = 701"),
              "801-802:4:2");
    // Creating the assets must also link them: both unit rows of the item carry the id of an
    // asset.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.ITEM_ENTRADA_BEM WHERE SEQUENCIAL_ITEM_ENTRADA = 701 "
                    "AND ID_BEM IS NOT NULL"),
              "2");
}

// The delete takes the item's unit rows, locations and instalments with it.
TEST_F(PatrimonioTest, TheItemsAssetRowsGoWithIt)
{
    Prepara("A");
    db.Session().Execute("BEGIN TALVO_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA_BEM(701, 2); END;");
    // Instalments are kept at four places, so 100 / 3 gives 33.3333 twice and the last one takes
    // 100 - 66.6666 = 33.3334. That is the maximum checked below, and the sum stays exactly 100.
    db.Session().Execute("BEGIN TALVO_MAT.PKG_ITEM_ENTRADA_BEM_CIAP.GERAR_PARCELA_ITEM_ENTRADA(701, 3, 100, 33.3333333); END;");
    db.Insert("TALVO_FIS.LOCALIZACAO_BEM", {{"ID_LOCALIZACAO_BEM", 1}, {"SEQUENCIAL_ITEM_ENTRADA", 701},
                                            {"QUANTIDADE", 2}});
    EXPECT_EQ(Valor("SELECT SUM(VALOR) || '/' || MAX(VALOR) FROM TALVO_MAT.ITEM_ENTRADA_BEM_CIAP"), "100/33,3334")
        << "the last instalment takes the residue";
    // The delete button works on the rows marked SELECIONADO, so the mark has to be posted before
    // the click.
    Cabecalho().Q_Item_Entrada.Edit();
    Cabecalho().Q_Item_Entrada.FieldByName("SELECIONADO").SetAsInteger(1);
    Cabecalho().Q_Item_Entrada.Post();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir todos os registros selecionados?", mrYes);
    Cabecalho().b_exclui_itemClick(nullptr);
    driver.Verify();
    // Whole tables are counted, without a filter, because item 701 is the sole owner of rows in
    // them in this test.
    for (const char* tabela :
         {"TALVO_MAT.ITEM_ENTRADA_BEM", "TALVO_MAT.ITEM_ENTRADA_BEM_CIAP", "TALVO_FIS.LOCALIZACAO_BEM"})
        EXPECT_EQ(Valor(std::string("SELECT COUNT(*) FROM ") + tabela), "0") << tabela;
}

// Mode R copies an existing asset into the item and leaves the new-asset parts out.
TEST_F(PatrimonioTest, ModeRTakesAnExistingAsset)
{
    Prepara("R");
    // The life of 10 years differs from the 5 that the category's 20 % would give, so the check
    // below shows that the value is copied from the asset and not derived.
    db.Session().Execute("UPDATE TALVO_FIS.BEM SET ID_CATEGORIA = 5, ID_MARCA_BEM = 3, ID_MODELO_BEM = 4, "
                         "VIDA_UTIL = 10, RESPONSAVEL = 'JOÃO' WHERE ID_BEM = 80");
    ScriptedDriver driver;
    // No location question is queued: in this mode the close goes straight to the save question,
    // although the item has two units and no location.
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    NaJanela(driver, [&] {
        EXPECT_TRUE(Aba().DBEdit29->Visible);
        EXPECT_FALSE(Aba().DBEdit34->Visible);
        EXPECT_TRUE(Aba().DBEdit21->ReadOnly);
        EXPECT_FALSE(Aba().PnlPatrimonioGeral->Visible);
        EXPECT_FALSE(Aba().tsCiap->TabVisible);
        EXPECT_TRUE(Aba().DBEdit23->Enabled) << "the asset's own cost object is typed in mode R";
        Campo("CODIGO_BEM").SetAsInteger(800);
        Aba().DBEdit29Exit();
        // Comparing as text lets one loop cover both numbers and descriptions. The code 800 typed
        // above leads to id 80, and from that asset to its category, brand, model, life and person
        // responsible.
        for (const auto& [campo, esperado] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"DESCRICAO_BEM", "BALANÇA"}, {"ID_BEM", "80"}, {"DESC_CATEGORIA", "MÁQUINAS"},
                 {"CODIGO_MARCA_BEM", "30"}, {"DESC_MODELO_BEM", "2T"}, {"VIDA_UTIL_BEM", "10"},
                 {"RESPONSAVEL_BEM", "JOÃO"}})
            EXPECT_EQ(Campo(campo).AsString(), esperado) << campo;
    });
}

// A post of the edited item fills the aggregate, brand and model ids and updates its asset.
TEST_F(PatrimonioTest, ThePostCompletesTheAssetColumnsAndUpdatesTheAsset)
{
    Prepara("A");
    // Asset 81 is tied to the item by its sequence number and by code 802, which the next
    // statement makes the item's initial code, so the post has an existing asset to update.
    db.Insert("TALVO_FIS.BEM", {{"ID_BEM", 81}, {"CODIGO_BEM", 802}, {"CODIGO_EMPRESA", 1},
                                {"SEQUENCIAL_ITEM_ENTRADA", 701}, {"DESCRICAO", "ANTIGA"}});
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET CODIGO_BEM_INICIAL = '802' WHERE SEQUENCIAL_ITEM_ENTRADA = 701");
    Cabecalho().AbreItens();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, kLocalizacaoQuantidade, mrYes);
    // Registered directly and not through NaJanela, because the window must be left by the save
    // button and not by the exit button.
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        // Codes are typed without running any exit handler, so the ids 80, 3 and 4 found
        // afterwards can have been filled in by the post alone.
        Campo("CODIGO_AGREGADO").SetAsInteger(800);
        Campo("CODIGO_MARCA_BEM").SetAsInteger(30);
        Campo("CODIGO_MODELO_BEM").SetAsInteger(40);
        Campo("DESCRICAO_BEM").SetAsString("NOVA");
        Item().B_Grava->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT ID_AGREGADO || '/' || ID_MARCA_BEM || '/' || ID_MODELO_BEM FROM TALVO_MAT.ITEM_ENTRADA "
                    "WHERE SEQUENCIAL_ITEM_ENTRADA = 701"),
              "80/3/4");
    // The acquisition value is the unit price of 1,500, not the item's total of 3,000.
    EXPECT_EQ(Valor("SELECT DESCRICAO || '/' || VALOR_AQUISICAO || '/' || ID_MODELO_BEM FROM TALVO_FIS.BEM "
                    "WHERE ID_BEM = 81"),
              "NOVA/1500/4");
}

// Closing hands the item's assets to its locations in order, each up to its quantity; a sum that matches asks nothing.
// A close the clerk cancels keeps the CIAP box armed: unchecking it afterwards still drops the instalments.
TEST_F(PatrimonioTest, ACancelledCloseLeavesUncheckingTheCiapDeletingItsInstalments)
{
    Prepara("A");
    ComCiap();
    ScriptedDriver driver;
    // The close runs twice, once cancelled and once for good, so its two questions are queued
    // twice with different last answers.
    driver.ExpectMessage(MsgDlgType::Confirmation, kLocalizacaoQuantidade, mrYes);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrCancel);
    driver.ExpectMessage(MsgDlgType::Confirmation, kLocalizacaoQuantidade, mrYes);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    NaJanela(driver, [&] {
        // Starts as Hide so that finding None proves the handler itself stopped the close.
        CloseAction acao = CloseAction::Hide;
        Item().FormClose(nullptr, acao);
        ASSERT_EQ(acao, CloseAction::None);
        // The instalments must go here just as they would without the cancelled close; a box left
        // disarmed by it would keep all 48.
        DesmarcaCiap();
        EXPECT_EQ(Valor(kParcelasCiap), "0");
        EXPECT_EQ(Campo("VALOR_BASE_CIAP_BEM").AsFloat(), 0);
    });
}

// Opening a stored item lists its own serial numbers, whichever item the window showed before.
TEST_F(PatrimonioTest, OpeningAStoredItemListsItsOwnSerialNumbers)
{
    Prepara("A");
    db.Insert("TALVO_MAT.ITEM_ENTRADA",
              {{"SEQUENCIAL_NOTA_ENTRADA", 700}, {"SEQUENCIAL_ITEM_ENTRADA", 702}, {"SEQUENCIAL_MATERIAL", 2},
               {"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 31}, {"QUANTIDADE_CONVERSAO", 2},
               {"CODIGO_UNIDADE_MEDIDA", "UN"}, {"QUANTIDADE_UND", 2}, {"UNIDADE_ENTRADA", "UN"},
               {"VALOR_UNITARIO_ITEM", 1500}, {"VALOR_MERCADORIA", 3000}, {"VALOR_TOTAL", 3000},
               {"UTILIZACAO", "C"}, {"GERAR_CIAP_BEM", 0}});
    db.Insert("TALVO_MAT.ITEM_ENTRADA_BEM", {{"ID_ITEM_ENTRADA_BEM", 20}, {"SEQUENCIAL_ITEM_ENTRADA", 702},
                                             {"ID_BEM", 80}, {"NUMERO_SERIE", "SX-2"}});
    Cabecalho().AbreItens();
    std::string series;
    // Item 701 has no serial number and 702 has one. The text gathered over both openings shows
    // which item listed what, so a row under the wrong item would change it.
    for (int item : {701, 702}) {
        ASSERT_TRUE(Cabecalho().Q_Item_Entrada.Locate("SEQUENCIAL_ITEM_ENTRADA", Variant(item)));
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Confirmation, kLocalizacaoQuantidade, mrYes);
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
        NaJanela(driver, [&] {
            Query& q = Aba().Q_SeriePlaca;
            series += std::to_string(item) + ":";
            // The query may be closed for an item without rows; closed and empty both add nothing,
            // giving "701:;".
            if (q.Active())
                for (q.First(); !q.Eof(); q.Next())
                    series += q.FieldByName("NUMERO_SERIE").AsString();
            series += ";";
        });
    }
    EXPECT_EQ(series, "701:;702:SX-2;");
}

TEST_F(PatrimonioTest, TheCloseHandsTheAssetsToTheLocations)
{
    Prepara("A");
    for (int objeto : {61, 62})
        db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", objeto}, {"DESCRICAO", "SETOR"}, {"ATIVO", 1}});
    for (int n : {0, 1}) {
        db.Insert("TALVO_FIS.BEM", {{"ID_BEM", 90 + n}, {"CODIGO_BEM", 900 + n}, {"CODIGO_EMPRESA", 1},
                                    {"SEQUENCIAL_ITEM_ENTRADA", 701}});
        db.Insert("TALVO_MAT.ITEM_ENTRADA_BEM", {{"ID_ITEM_ENTRADA_BEM", 10 + n}, {"SEQUENCIAL_ITEM_ENTRADA", 701},
                                                 {"ID_BEM", 90 + n}});
    }
    ScriptedDriver driver;
    // No location question is queued, since the two locations added below hold 1 + 1 = 2, the
    // item's own quantity.
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    NaJanela(driver, [&] {
        for (int objeto : {61, 62}) {
            Aba().b_AdicionaHistoricoClick();
            Aba().Q_Localizacao_Bem.FieldByName("CODIGO_OBJETO_CUSTO").SetAsInteger(objeto);
            Aba().Q_Localizacao_Bem.FieldByName("QUANTIDADE").SetAsInteger(1);
            Aba().Q_Localizacao_Bem.Post();
        }
        EXPECT_EQ(Aba().Q_Localizacao_Bem.FieldByName("DESCRICAO").AsString(), "SETOR");
    });
    // Each location takes as many assets as its quantity, so one asset goes to 61 and one to 62;
    // handing them all to the first would give "61,61".
    EXPECT_EQ(Valor("SELECT LISTAGG(CODIGO_OBJETO_CUSTO, ',') WITHIN GROUP (ORDER BY CODIGO_OBJETO_CUSTO) "
                    "FROM TALVO_FIS.BEM WHERE SEQUENCIAL_ITEM_ENTRADA = 701"),
              "61,62");
    // The locations survive the No at the close because each was posted on its own in the grid.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIS.LOCALIZACAO_BEM WHERE SEQUENCIAL_ITEM_ENTRADA = 701"), "2");
}

// The location grid's cost object comes from its search or as typed; the quantities may not pass the item's 2 units:
// the footer marks an excess, a post or the close refuses it.
TEST_F(PatrimonioTest, TheLocationsCostObjectAndTheirQuantitiesAgainstTheItems)
{
    Prepara("A");
    db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", 61}, {"DESCRICAO", "ABATE"}, {"ATIVO", 1}});
    db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", 62}, {"DESCRICAO", "DESOSSA"}, {"ATIVO", 1}});
    db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", 63}, {"DESCRICAO", "ANTIGO"}, {"ATIVO", 0}});
    // Stored directly with 3 units against the item's 2, which the grid would refuse, so that the
    // window opens on an excess.
    db.Insert("TALVO_FIS.LOCALIZACAO_BEM", {{"ID_LOCALIZACAO_BEM", 100}, {"SEQUENCIAL_ITEM_ENTRADA", 701},
                                            {"CODIGO_OBJETO_CUSTO", 61}, {"QUANTIDADE", 3}});
    ScriptedDriver driver;
    driver.OnModal("F_PesquisaGlobal2", [](Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal2&>(f);
        std::string oferecidos;
        for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
            oferecidos += p.Query.Fields()[1].AsString() + ";";
        EXPECT_EQ(oferecidos, "61;62;") << "active cost objects only";
        ASSERT_TRUE(p.Query.Locate("Código", Variant(62)));
        p.B_OKClick(nullptr);
    });
    // Queued once, for the first press of the exit button. By the second press the quantities are
    // 1 + 1 = 2, so the location check has nothing to say.
    driver.ExpectMessage(MsgDlgType::Error, kLocalizacaoExcede, mrOk);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    NaJanela(driver, [&] {
        auto& grade = *Aba().cxGrid1DBTableView1;
        auto& locais = Aba().Q_Localizacao_Bem;
        EXPECT_EQ(grade.FooterText(*grade.GetColumnByFieldName("QUANTIDADE")), "3 > 2") << "marked, no message";
        EXPECT_EQ(Aba().qtde_objeto, 3);
        Item().B_Sair->Click();
        EXPECT_TRUE(Item().Visible) << "the close refuses the excess";

        locais.Edit();
        // The quantity drops to 1 before the search runs, which leaves one unit free for the
        // second location.
        locais.FieldByName("QUANTIDADE").SetAsInteger(1);
        Aba().cxGrid1DBTableView1CODIGO_OBJETO_CUSTOPropertiesButtonClick();
        EXPECT_EQ(locais.FieldByName("DESCRICAO").AsString(), "DESOSSA");
        locais.Post();
        EXPECT_EQ(grade.FooterText(*grade.GetColumnByFieldName("QUANTIDADE")), "1");

        Aba().b_AdicionaHistoricoClick();
        Aba().cxGrid1DBTableView1CODIGO_OBJETO_CUSTOPropertiesValidate(Variant(63));
        EXPECT_EQ(locais.FieldByName("CODIGO_OBJETO_CUSTO").AsInteger(), 63);
        EXPECT_TRUE(locais.FieldByName("DESCRICAO").IsNull()) << "an inactive cost object has no description";
        Aba().cxGrid1DBTableView1CODIGO_OBJETO_CUSTOPropertiesValidate(Variant(61));
        EXPECT_EQ(locais.FieldByName("DESCRICAO").AsString(), "ABATE");
        locais.FieldByName("QUANTIDADE").SetAsInteger(2);
        // A refused post leaves the row open with its values, so the quantity can be corrected and
        // posted again without a new insert.
        EXPECT_THROW(locais.Post(), platform::db::EAbort) << "1 + 2 above the item's 2";
        locais.FieldByName("QUANTIDADE").SetAsInteger(1);
        locais.Post();
    });
    // Row 100 moved from cost object 61 to 62 and the added row has id 1. The order is that of
    // text, so "100=" comes before "1=", as the digit 0 sorts before the equals sign.
    EXPECT_EQ(Valor("SELECT LISTAGG(ID_LOCALIZACAO_BEM || '=' || CODIGO_OBJETO_CUSTO || ':' || QUANTIDADE, ',') "
                    "WITHIN GROUP (ORDER BY ID_LOCALIZACAO_BEM || '=' || CODIGO_OBJETO_CUSTO || ':' || QUANTIDADE) "
                    "FROM TALVO_FIS.LOCALIZACAO_BEM"),
              "100=62:1,1=61:1");
}

// A new item is saved when the focus first enters the asset tab with no asset data typed; once it has some, not.
TEST_F(PatrimonioTest, ANewItemIsSavedOnEnteringTheAssetTabBeforeAnyAssetData)
{
    Prepara("A");
    const std::string itens = "SELECT COUNT(*) FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 700";
    for (const bool comDescricao : {false, true}) {
        SCOPED_TRACE(comDescricao);
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Confirmation, kLocalizacaoQuantidade, mrYes);
        driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
            Campo("CODIGO_MATERIAL").SetAsFloat(9);
            Item().DBEdit1Exit(nullptr);
            Campo("QUANTIDADE_CONVERSAO").SetAsFloat(1);
            Campo("QUANTIDADE_UND").SetAsFloat(1);
            Campo("VALOR_UNITARIO_ITEM").SetAsFloat(100);
            if (comDescricao)
                Campo("DESCRICAO_BEM").SetAsString("EMPILHADEIRA");
            // The asset page is brought to the front first, because the save hangs on the focus
            // entering a control there, which SetFocus then triggers.
            Item().PageControl1->SetActivePage(Aba().TabSheet1);
            Aba().DBEdit21->SetFocus();
            // Item 701 is already stored, so 2 means the new item was saved and 1 that it was not.
            // The dataset state tells the same: a saved row goes on in Edit, an unsaved one stays
            // in Insert.
            EXPECT_EQ(Valor(itens), comDescricao ? "1" : "2");
            EXPECT_EQ(Item().MainTable->State(), comDescricao ? DatasetState::Insert : DatasetState::Edit);
            // Cancelling first leaves no pending change, so the close does not ask whether to save
            // and no answer for that is queued.
            Item().MainTable->Cancel();
            Item().Close();
        });
        Cabecalho().b_add_itemClick(nullptr);
        driver.Verify();
        // Removes what the first pass saved, so that the second also starts from one item, and
        // rereads the list since the delete bypassed the dataset.
        db.Session().Execute("DELETE FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA <> 701");
        Cabecalho().AbreItens();
    }
}

// The asset tab's silent save writes the item row only: the header's after-post work (the totals it copies into the
// invoice) waits for the item's own save, and the handlers are back afterwards.
TEST_F(PatrimonioTest, TheAssetTabsSilentSaveLeavesTheHeadersAfterPostWorkOut)
{
    Prepara("A");
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, kLocalizacaoQuantidade, mrYes);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    NaJanela(driver, [&] {
        Campo("VALOR_FRETE").SetAsFloat(25);
        Aba().GravaItemPatrimonio();
        EXPECT_EQ(Valor("SELECT VALOR_FRETE FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 701"), "25");
        // NVL makes an empty freight read as 0: either way the 25 stored in the item has not
        // reached the invoice.
        EXPECT_EQ(Valor("SELECT NVL(FRETE, 0) FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 700"), "0");
        // Both handlers must be set again. If one stayed off after the silent save, the item's own
        // save would skip its work.
        EXPECT_TRUE(Cabecalho().Q_Item_Entrada.BeforePost && Cabecalho().Q_Item_Entrada.AfterPost);
    });
}
