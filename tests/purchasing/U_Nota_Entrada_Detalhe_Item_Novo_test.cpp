/*
 * Runs the purchase invoice's item window through scripted dialogs over a seeded test database,
 * and checks both the open dataset and the rows stored. A fixture seeds the rows, opens the
 * invoice list, hands one invoice to the header window and opens the item window modally, where a
 * script runs until it closes. Derived fixtures add what one subject needs, such as tax rules,
 * retention, lots, imports or cost distribution. Settings read at opening have to be stored before
 * the invoice is opened, and a dialog has to be scripted before the click that raises it, because
 * that click returns after the dialog is gone.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/db/Errors.h"
#include "platform/db/engine/Error.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_MsgRegraNaoLocalizada.h"
#include "purchasing/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Custo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Processos.h"
#include "platform/db/StoredProc.h"
#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/C_PesquisaGlobal5.h"
#include "platform/ui/Application.h"
#include "platform/text/DateFormat.h"

#include <functional>
#include <string>
#include <utility>

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Item_Novo;
using platform::db::DatasetState;
using platform::db::EAbort;
using platform::db::Query;
using platform::db::UpdateSQL;
using platform::text::Variant;

namespace {

// One material kept in warehouse 31 (active) and 32 (inactive), bought in boxes of 20 kg, a blocked one kept in
// 32; invoices 900 and 901 with one item of the first.
class ItemNotaEntradaTest : public NotaEntradaTest {
protected:
    // The base fixture runs first because the rows below hang on the company, supplier and
    // category it provides. Nothing here opens a window, so a derived fixture or a test can still
    // alter these rows with an UPDATE and have the window read the altered values when the invoice
    // is opened.
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", "KG"}, {"DESCRICAO", "QUILOGRAMA"}});
        db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", "CX"}, {"DESCRICAO", "CAIXA"}});
        // Material 9 names warehouse 31 as its own, while material 10 names none. That gives the
        // tests both ways a new item finds its warehouse: from the material row, or from an active
        // stock row, which for material 10 is warehouse 32. Material 10 also carries SITUACAO B,
        // so the tests that type it expect the blocked-material message.
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 9}, {"NOME", "CARNE"}, {"TIPO_MATERIAL", "M"},
                                         {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"CODIGO_ALMOXARIFADO", 31}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 10}, {"NOME", "SEBO"}, {"TIPO_MATERIAL", "M"},
                                         {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"SITUACAO", "B"}});
        // One CX is 20 KG and CX is the default purchase unit. The items below follow from it: 10
        // boxes give 10 x 20 = 200 in QUANTIDADE_UND, and 10 x 240 = 2,400 in VALOR_MERCADORIA.
        // The expectations of later tests start from these figures, so changing the factor or a
        // price here moves many of them.
        db.Insert("TALVO_MAT.CONVERSAO_UNIDADE", {{"CODIGO_MATERIAL", 9}, {"UNIDADE_MEDIDA_CONVERSAO", "CX"},
                                                  {"FATOR_CONVERSAO", 20}, {"UNIDADE_DEFAULT", 1}});
        db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 31}, {"CODIGO_EMPRESA", 1}, {"NOME", "Câmara"}});
        db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 32}, {"CODIGO_EMPRESA", 1}, {"NOME", "Geral"}});
        db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 31}, {"ATIVO", 1}});
        db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 32}, {"ATIVO", 0}});
        db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_MATERIAL", 10}, {"CODIGO_ALMOXARIFADO", 32}, {"ATIVO", 1}});
        Nota(900, "A");
        Nota(901, "A");
        // An item's key is its invoice's key plus one, so 901 is both an invoice and the item of
        // invoice 900, and invoice 901 holds item 902. Keep the two apart when reading a test:
        // Abre(901) opens the invoice, while Valor(..., 901) reads the item that belongs to
        // invoice 900.
        for (const int nota : {900, 901})
            db.Insert("TALVO_MAT.ITEM_ENTRADA",
                      {{"SEQUENCIAL_NOTA_ENTRADA", nota}, {"SEQUENCIAL_ITEM_ENTRADA", nota + 1},
                       {"SEQUENCIAL_MATERIAL", 1}, {"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 31},
                       {"QUANTIDADE_CONVERSAO", 10}, {"CODIGO_UNIDADE_MEDIDA", "CX"}, {"QUANTIDADE_UND", 200},
                       {"UNIDADE_ENTRADA", "KG"}, {"VALOR_UNITARIO_ITEM", 240}, {"VALOR_MERCADORIA", 2400},
                       {"CREDITA_ICMS", 1}, {"ICMS", 12}, {"UTILIZACAO", "C"}});
    }

    // The item record of an invoice as the header opens it.
    static void AbreRegistro(Query& Q, int Nota)
    {
        // The query is closed before the parameter changes and opened again afterwards, so that
        // the rows fetched belong to the new invoice. This lets one prepared query serve several
        // invoices in a loop.
        Q.Close();
        Q.ParamByName("sequencial_nota_entrada").SetAsFloat(Nota);
        Q.Open();
    }

    // Reads from the stored row, not from the open dataset, which is how the tests tell a saved
    // value from one that merely stands in the window. Coluna is pasted into the SELECT, so an
    // expression such as NVL(TO_CHAR(X), 'nulo') or COUNT(*) works too. The result is text, hence
    // comparisons with "0" or "12". It hides the base fixture's Valor, which takes a whole
    // statement and has to be called with its class name.
    std::string Valor(const std::string& Coluna, int Item)
    {
        return U_TALVO::PrimeiroValor({"SELECT " + Coluna + " FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :I"},
                                      {{"I", Variant(Item)}})
            .AsString();
    }
};

// The header of an invoice opened from the list, its items open.
class JanelaItemTest : public ItemNotaEntradaTest {
protected:
    // May be called again within a test, and has to be when a stored setting read at opening has
    // changed. It ends with the invoice row in edit and its items open, so a test can then set
    // header fields such as SITUACAO or TRANSFERENCIA in memory without storing them.
    void Abre(int Nota)
    {
        // The old window is destroyed before the new one is made, so two lists and the windows
        // behind the global pointers do not exist at the same time.
        lista.reset();
        lista = Lista();
        lista->Show();
        // A failed ASSERT leaves this helper but not the calling test, which would go on with no
        // items open. When a test fails oddly, look first for a failure reported here: the usual
        // cause is an invoice that was not seeded.
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(Nota)));
        // The header works on the list's own query instead of a copy. The pointer is set on every
        // opening because the query belongs to the list window, and the previous list has just
        // been destroyed. Tests rely on the sharing: a field set through lista->Q_Nota_Entrada is
        // what the header and the item window see.
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
        lista->Q_Nota_Entrada.Edit();
        Cabecalho().AbreItens();
    }
    // The list goes first, so its windows and open queries are gone before the base fixture takes
    // down what it set up. It is the reverse of the order in which they were made.
    void TearDown() override
    {
        lista.reset();
        ItemNotaEntradaTest::TearDown();
    }
    // The invoices' company in Brazil: the item window keeps its taxes.
    void EmpresaNoBrasil()
    {
        // The country's own code is 55 and its CODIGO_BACEN is 1058. The company row refers to the
        // first, so writing 1058 there would not make it a Brazilian company, as the test of the
        // tax group shows.
        db.Insert("TALVO_FIS.PAIS", {{"CODIGO_PAIS", 55}, {"DESCRICAO", "Brasil"}, {"CODIGO_BACEN", 1058}});
        db.Session().Execute("UPDATE TALVO_FIS.EMPRESA SET CODIGO_PAIS = 55 WHERE CODIGO_EMPRESA = 1");
    }
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    // These accessors dereference global window pointers unchecked, so Abre has to come first, and
    // Item() is called inside the item window's script. The edits tests use most, by the field
    // they change: DBEdit1 material, DBEdit11 warehouse, DBEdit13 quantity, DBEdit3 unit price,
    // DBEdit12 discount percentage, DBEdit17 discount amount, DBEdit14 merchandise value, DBEdit18
    // CFOP, DBEdit4 ICMS rate, and DBEdit20, DBEdit38 and DBEdit51 the ICMS, IPI and PIS/COFINS
    // situations.
    TF_Nota_Entrada_Detalhe_Item_Novo& Item() { return *F_Nota_Entrada_Detalhe_Item_Novo; }
    Query& Itens() { return Cabecalho().Q_Item_Entrada; }
    // A new item of the open invoice, typed by Digita and discarded.
    void NovoItem(const std::function<void()>& Digita)
    {
        // The driver is local, so its expectations cover this one window. A test that expects
        // messages of its own while the item is typed uses a driver it can reach, as the fixtures
        // with a driver member do.
        ScriptedDriver driver;
        driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
            Digita();
            // Cancelling the row before closing leaves nothing changed, so the window closes
            // without asking whether to save and no answer has to be scripted.
            Itens().Cancel();
            Item().Close();
        });
        Cabecalho().DBEdit1->Enabled = true;
        Cabecalho().b_add_itemClick(nullptr);
        driver.Verify();
    }

    Owned<TF_Nota_Entrada_Novo> lista;
};

}

// Covers the insert and the update statements of the item record separately, because they do not
// write the same columns. The insert stores missing amounts as 0 and copies the ICMS situation
// into a second column. The update leaves the item's keys alone, writes that second column from
// its own field, and is the one that stores OPERACAO_ST_DIEF.
TEST_F(ItemNotaEntradaTest, TheRecordStoresNullAmountsAsZeroAndKeepsItsKeysOnUpdate)
{
    db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 900}, {"SEQUENCIAL_ITEM_ENTRADA", 950},
                                         {"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 0}});
    Query q(nullptr, "Q_Item_Entrada", "Data_Base");
    UpdateSQL upd(nullptr, "Upd_Item_Entrada");
    PreparaItemEntrada(q, upd);
    q.ParamByName("sequencial_nota_entrada").SetAsFloat(900);
    // Two rows of invoice 900 exist at this point, item 901 and the one of warehouse 0 just
    // inserted. The count of 1 shows that the query joins or filters by a real warehouse. The
    // composed texts pad the codes, the material to six digits and the warehouse to four.
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1) << "the row of warehouse 0 is not selected";
    EXPECT_EQ(q.FieldByName("MATERIAL").AsString(), "000009 - CARNE");
    EXPECT_EQ(q.FieldByName("ALMOXARIFADO").AsString(), "0031 - Câmara");
    EXPECT_EQ(q.FieldByName("LIBERADO_VALOR_ICMS_NFE1").AsInteger(), 0);

    q.Append();
    for (auto [campo, valor] : std::initializer_list<std::pair<const char*, Variant>>{
             {"SEQUENCIAL_NOTA_ENTRADA", Variant(900)}, {"SEQUENCIAL_ITEM_ENTRADA", Variant(960)},
             {"SEQUENCIAL_MATERIAL", Variant(2)}, {"CODIGO_MATERIAL", Variant(9)}, {"CODIGO_ALMOXARIFADO", Variant(31)},
             {"CODIGO_SITUACAO_TRIBUTARIA", Variant("020")}, {"LIBERADO_VALOR_ICMS_NFE1", Variant(1)},
             {"OPERACAO_ST_DIEF", Variant(7)}})
        q.FieldByName(campo).SetValue(valor);
    // Post leaves the row in the dataset, ApplyUpdates sends it through the insert or update
    // statement, and CommitUpdates clears the pending change. The stored row is read after all
    // three, so the checks below see what the statement wrote and not what was typed.
    q.Post();
    q.ApplyUpdates();
    q.CommitUpdates();
    // None of these fields was given a value above, so the zeros come from the insert statement.
    // ALIQUOTA_ICMS_NFE is the exception: with no ICMS rate it stays null, and NVL turns that null
    // into 'nulo' so it cannot be confused with an empty or zero value.
    for (const char* zero : {"VALOR_TOTAL", "ICMS", "IPI", "QUANTIDADE", "VALOR_MERCADORIA", "LIBERA_VALOR_DESONERACAO"})
        EXPECT_EQ(Valor(zero, 960), "0") << zero;
    EXPECT_EQ(Valor("NVL(TO_CHAR(ALIQUOTA_ICMS_NFE), 'nulo')", 960), "nulo");
    EXPECT_EQ(Valor("LIBERADO_VALOR_ICMS_NFE", 960), "1") << "written from its alias";
    EXPECT_EQ(Valor("SITUACAO_TRIBUTARIA_ICMS", 960), "020") << "a copy of the situation on insert";
    EXPECT_EQ(Valor("NVL(TO_CHAR(OPERACAO_ST_DIEF), 'nulo')", 960), "nulo") << "written by updates only";

    // The keys are changed on purpose to values that must not arrive: the stored row keeps
    // material sequence 2 and invoice 900. The other fields must arrive. OPERACAO_ST_DIEF was
    // given 7 in the insert too, yet was null until this update, and ALIQUOTA_ICMS_NFE now
    // receives the 12 typed as ICMS.
    q.Edit();
    q.FieldByName("SEQUENCIAL_MATERIAL").SetAsFloat(5);
    q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(901);
    q.FieldByName("OPERACAO_ST_DIEF").SetAsFloat(7);
    q.FieldByName("SITUACAO_TRIBUTARIA_ICMS").SetAsString("090");
    q.FieldByName("ICMS").SetAsFloat(12);
    q.Post();
    q.ApplyUpdates();
    q.CommitUpdates();
    EXPECT_EQ(Valor("SEQUENCIAL_MATERIAL", 960), "2");
    EXPECT_EQ(Valor("SEQUENCIAL_NOTA_ENTRADA", 960), "900");
    EXPECT_EQ(Valor("OPERACAO_ST_DIEF", 960), "7");
    EXPECT_EQ(Valor("SITUACAO_TRIBUTARIA_ICMS", 960), "090");
    EXPECT_EQ(Valor("ALIQUOTA_ICMS_NFE", 960), "12");
}

// Two values the record reads from other tables. Process amounts are summed per item and per TIPO,
// so item 901 gives 100.10 + 50.20 = 150.30 for P and 7 for A, while the 40 of item 902 stays with
// invoice 901.
TEST_F(ItemNotaEntradaTest, TheRecordSumsTheItemsProcessRowsAndReadsTheInvoicesFirstCostAccount)
{
    const std::tuple<int, int, const char*, double> processos[] = {
        {1, 901, "P", 100.10}, {2, 901, "P", 50.20}, {3, 901, "A", 7}, {4, 902, "P", 40}};
    for (auto [id, item, tipo, valor] : processos)
        db.Insert("TALVO_MAT.ITEM_ENTRADA_PROCESSO",
                  {{"ID_ITEM_ENTRADA_PROCESSO", id}, {"SEQUENCIAL_ITEM_ENTRADA", item}, {"TIPO", tipo}, {"VALOR", valor}});
    // The account with the smaller key is inserted second. Reading 66 for invoice 900 therefore
    // shows that the lowest ID_NOTA_ENTRADA_CUSTO decides, not the order of insertion.
    for (auto [id, conta] : {std::pair{8, 77}, std::pair{5, 66}})
        db.Insert("TALVO_MAT.NOTA_ENTRADA_CUSTO", {{"ID_NOTA_ENTRADA_CUSTO", id}, {"SEQUENCIAL_NOTA_ENTRADA", 900},
                                                   {"CODIGO_CONTA_CONTABIL", conta}, {"VALOR", 1}});
    Query q(nullptr, "Q_Item_Entrada", "Data_Base");
    UpdateSQL upd(nullptr, "Upd_Item_Entrada");
    PreparaItemEntrada(q, upd);
    // Amounts are compared as text with a decimal comma. An invoice without rows gives "0" for a
    // sum but an empty text for the account, so the sums turn none into zero and the account does
    // not.
    const struct {
        int nota;
        const char* principal;
        const char* adicional;
        const char* conta;
    } casos[] = {{900, "150,3", "7", "66"}, {901, "40", "0", ""}};
    for (const auto& c : casos) {
        AbreRegistro(q, c.nota);
        EXPECT_EQ(q.FieldByName("PREV_VALOR_PROCESSO_PRINCIPAL").AsString(), c.principal) << c.nota;
        EXPECT_EQ(q.FieldByName("PREV_VALOR_PROCESSO_ADICIONAL").AsString(), c.adicional) << c.nota;
        EXPECT_EQ(q.FieldByName("CODIGO_CONTA_CONTABIL").AsString(), c.conta) << c.nota;
    }
}

// The exempt and other amounts follow the tribute type of each situation: type 2 puts the item's
// 2,400 under exempt for ICMS, type 3 puts it under other for IPI. The PIS credit reads 2,400 and
// 39.6, which is 1.65 %.
TEST_F(ItemNotaEntradaTest, TheRecordReadsTheItemsFiscalBookValuesWithNoneAsZero)
{
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "040"}, {"CODIGO_TIPO_TRIBUTACAO", 2}});
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_IPI", {{"CODIGO_SITUACAO_IPI", "49"}, {"CODIGO_TIPO_TRIBUTACAO", 3}});
    // Restricted to item 901, so that item 902 keeps no situation, no credit and no base. The
    // second case then proves that each of the eight values comes out as 0 and not as an empty
    // text.
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET VALOR_TOTAL = 2400, CODIGO_SITUACAO_TRIBUTARIA = '040', "
                         "SITUACAO_TRIBUTARIA_IPI = '49', CREDITA_PIS = 1, BASE_CALCULO_PIS = 2400, "
                         "VALOR_PIS_NFE = 39.6 WHERE SEQUENCIAL_ITEM_ENTRADA = 901");
    Query q(nullptr, "Q_Item_Entrada", "Data_Base");
    UpdateSQL upd(nullptr, "Upd_Item_Entrada");
    PreparaItemEntrada(q, upd);
    const struct {
        int nota;
        const char* valores;
    } casos[] = {{900, "2400|0|0|2400|2400|39,6|0|0"}, {901, "0|0|0|0|0|0|0|0"}};
    // The eight fields are joined with bars into one text, which makes a single comparison show
    // every value of the case when it fails.
    for (const auto& c : casos) {
        AbreRegistro(q, c.nota);
        std::string valores;
        for (const char* campo : {"VALOR_ICMS_ISENTAS", "VALOR_ICMS_OUTRAS", "VALOR_IPI_ISENTAS", "VALOR_IPI_OUTRAS",
                                  "BASE_CREDITO_PIS", "VALOR_CREDITO_PIS", "BASE_PIS_NT", "VALOR_COFINS_EX"})
            valores += (valores.empty() ? "" : "|") + q.FieldByName(campo).AsString();
        EXPECT_EQ(valores, c.valores) << c.nota;
    }
}

// Follows one change from the edit to the stored row. 12 boxes give 12 x 20 = 240 in stock units
// and 12 x 240 = 2,880 in merchandise, and the unit cost is 2,880 / 240 = 12. At a price of 250
// the same steps give 3,000 and 12.5.
TEST_F(JanelaItemTest, AChangedQuantityRecomputesTheItemAndGravaStoresIt)
{
    Abre(900);
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        EXPECT_EQ(Item().Caption, "Detalhes Item Entrada");
        EXPECT_FALSE(Item().DBEdit11->Enabled) << "an existing item keeps its warehouse";
        Item().DBEdit13->focus();
        // set_text alone changes the edit; the calculation belongs to the exit, which moving the
        // focus to another edit triggers. For that reason each typing in these tests is followed
        // by a focus() elsewhere before anything is checked.
        Item().DBEdit13->set_text("12");
        Item().DBEdit3->focus();
        EXPECT_EQ(Itens().FieldByName("QUANTIDADE_UND").AsFloat(), 240);
        EXPECT_EQ(Itens().FieldByName("VALOR_MERCADORIA").AsFloat(), 2880);
        EXPECT_EQ(Itens().FieldByName("VALOR_TOTAL").AsFloat(), 2880) << "the total follows the exit, before the save";
        EXPECT_EQ(Itens().FieldByName("VALOR_UNITARIO").AsFloat(), 12);
        Item().DBEdit3->set_text("250");
        Item().DBEdit12->focus();
        EXPECT_EQ(Itens().FieldByName("VALOR_TOTAL").AsFloat(), 3000) << "and the unit price's exit";
        EXPECT_EQ(Itens().FieldByName("VALOR_UNITARIO").AsFloat(), 12.5);
        // The price goes back to 240 before the save, so the stored values asserted after the
        // window closes are those of the first step. A result left over from the price of 250
        // would show as 3,000.
        Item().DBEdit3->focus();
        Item().DBEdit3->set_text("240");
        Item().DBEdit12->focus();
        Item().B_Grava->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("QUANTIDADE_CONVERSAO", 901), "12");
    EXPECT_EQ(Valor("VALOR_MERCADORIA", 901), "2880");
    EXPECT_EQ(Valor("VALOR_TOTAL", 901), "2880");
    EXPECT_EQ(Valor("VALOR_UNITARIO", 901), "12") << "the row's cost over the stock quantity; no situation, no ICMS";
}

// Guards the precision of large figures. The expectations use exact equality on purpose: a
// rounding in a narrower type or a binary remainder would change the last decimal, which a
// tolerance would hide.
TEST_F(JanelaItemTest, LargeQuantitiesAndAmountsKeepTheirLastDecimal)
{
    Abre(900);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        Item().DBEdit13->focus();
        Item().DBEdit13->set_text("3000");
        Item().DBEdit3->focus();
        EXPECT_EQ(Itens().FieldByName("QUANTIDADE_UND").AsFloat(), 60000) << "3,000 boxes of 20 kg";
        Item().DBEdit13->focus();
        Item().DBEdit13->set_text("1");
        Item().DBEdit3->focus();
        // One box at 6,000,000.13 less 12.5 % is 5,250,000.11375, kept as 5,250,000.11. The unit
        // cost divides the rounded amount by the 20 kg of the box, which gives 262,500.0055, so
        // the cost keeps four decimals where the amount keeps two.
        Item().DBEdit3->set_text("6000000,13");
        Item().DBEdit12->focus();
        Item().DBEdit12->set_text("12,5");
        Item().DBEdit17->focus();
        EXPECT_EQ(Itens().FieldByName("VALOR_MERCADORIA").AsFloat(), 5250000.11) << "6,000,000.13 less 12.5 %";
        EXPECT_EQ(Itens().FieldByName("VALOR_TOTAL").AsFloat(), 5250000.11);
        EXPECT_EQ(Itens().FieldByName("VALOR_UNITARIO").AsFloat(), 262500.0055) << "over 20 kg";
        Item().B_Sair->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
}

// Saving an item reads the header's distribution balance again, so the header shows what is stored meanwhile.
TEST_F(JanelaItemTest, SavingAnItemReadsTheHeadersDistributionBalanceAgain)
{
    Abre(900);
    // The query belongs to the header's financial panel, not to the item window. The reference is
    // taken before the item window opens and read after it has closed, so it shows what the header
    // is left with.
    Query& total = Cabecalho().Financeiro->Distribuicao->Q_Total_Custo;
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        // The cost row is written straight to the database while the item window is open, behind
        // the header's back. The 100 can reach the header only if saving the item opens the
        // balance query again.
        db.Insert("TALVO_MAT.NOTA_ENTRADA_CUSTO", {{"ID_NOTA_ENTRADA_CUSTO", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 900},
                                                   {"CODIGO_EMPENHO", 52}, {"CODIGO_OBJETO_CUSTO", 43}, {"VALOR", 100}});
        Item().B_Grava->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
    // Asserted and not merely expected, because reading a field of a closed query would make the
    // next checks fail for a reason that has nothing to do with the balance.
    ASSERT_TRUE(total.Active());
    EXPECT_EQ(total.ParamByName("SEQUENCIAL_NOTA_ENTRADA").Value().AsInteger(), 900);
    EXPECT_EQ(total.FieldByName("VALOR_DISTRIBUIDO").AsString(), "100");
}

// The items grid's menu opens the item form as its buttons do, and not while a button is disabled.
TEST_F(JanelaItemTest, TheItemsGridMenuDoesWhatItsEnabledButtonDoes)
{
    Abre(900);
    // Size and captions are checked before any entry is used, since the rest of the test addresses
    // the entries by position: 0 adds, 1 changes and 2 deletes.
    ASSERT_EQ(Cabecalho().view_ItensEntrada->Popup, Cabecalho().PopupMenu4);
    const auto& itens = Cabecalho().PopupMenu4->Items().Items();
    ASSERT_EQ(itens.size(), 3u);
    EXPECT_EQ(itens[0]->Caption, "Adiciona");
    EXPECT_EQ(itens[1]->Caption, "Modifica");
    EXPECT_EQ(itens[2]->Caption, "Exclui");
    {
        ScriptedDriver driver;
        driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
            EXPECT_EQ(Itens().FieldByName("SEQUENCIAL_ITEM_ENTRADA").AsInteger(), 901) << "the invoice's item";
            Itens().Cancel();
            Item().Close();
        });
        itens[1]->click();
        driver.Verify();
    }
    // With both buttons disabled the menu entries are clicked under a second driver that has no
    // script and no message. The clicks are therefore meant to open no window and raise no
    // question, and the stored item shows that nothing was deleted either.
    Cabecalho().b_add_item->Enabled = false;
    Cabecalho().b_exclui_item->Enabled = false;
    ScriptedDriver driver;
    itens[0]->click();
    itens[2]->click();
    driver.Verify();
    EXPECT_EQ(Valor("SEQUENCIAL_ITEM_ENTRADA", 901), "901") << "a disabled delete removes nothing";
}

// The gross is the product rounded to cents (1,9 x 21,45 = 40,755); a discount above it is refused, the gross
// stands and the discount is typed again.
TEST_F(JanelaItemTest, ADiscountAboveTheGrossIsRefusedAndTypedAgain)
{
    Abre(900);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, "O Valor do Desconto não pode ser maior que o Total de Produtos/Serviços.");
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        Item().DBEdit13->focus();
        Item().DBEdit13->set_text("1,9");
        Item().DBEdit3->focus();
        Item().DBEdit3->set_text("21,45");
        Item().DBEdit17->focus();
        EXPECT_EQ(Itens().FieldByName("VALOR_MERCADORIA").AsFloat(), 40.76);
        // 50 is more than the gross of 40.76, so the exit warns, puts the discount back to 0 and
        // returns the focus to this edit. The focus() on the quantity that follows is what starts
        // the exit, yet the active control afterwards is the discount again.
        Item().DBEdit17->set_text("50");
        Item().DBEdit13->focus();
        EXPECT_EQ(Itens().FieldByName("VALOR_DESCONTO_ITEM").AsFloat(), 0);
        EXPECT_EQ(Itens().FieldByName("VALOR_MERCADORIA").AsFloat(), 40.76);
        EXPECT_EQ(Item().ActiveControl(), Item().DBEdit17) << "the discount is typed again";
        // The item is dropped, so the window closes without a question and the single warning is
        // all the driver expects.
        Itens().Cancel();
        Item().Close();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
}

// Walks one new item through the refusals and then through two accepted materials. A refused code
// raises EAbort from the exit handler, which is why the handlers are called directly and wrapped
// in EXPECT_THROW; fields are written to the dataset, which starts no exit by itself.
TEST_F(JanelaItemTest, ANewItemTakesItsMaterialAndWarehouseAndRefusesUnknownOnes)
{
    Abre(900);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, kMaterialNaoCadastrado);
    driver.ExpectMessage(MsgDlgType::Error, "ATENÇÃO: O almoxarifado 31 não pertence a empresa 1, ou não pertence ao "
                                            "material 10! Por favor, verifique! ");
    // Once typed, once more as the save leaves the focused code: a blocked material informs and goes on.
    driver.ExpectMessage(MsgDlgType::Information, kMaterialBloqueado);
    driver.ExpectMessage(MsgDlgType::Information, kMaterialBloqueado);
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form& form) {
        EXPECT_TRUE(Item().DBEdit11->Enabled);
        // No material 77 is seeded. The exit reports it, aborts and puts the focus on the material
        // code, so the code can be typed again.
        Itens().FieldByName("CODIGO_MATERIAL").SetAsFloat(77);
        EXPECT_THROW(Item().DBEdit1Exit(nullptr), EAbort);
        EXPECT_EQ(form.ActiveControl(), Item().DBEdit1);
        // Material 10 has stock in warehouse 32 alone, so 31 is refused for it even though 31
        // belongs to company 1. The warehouse exit checks the pair of material and warehouse, not
        // the warehouse by itself.
        Itens().FieldByName("CODIGO_MATERIAL").SetAsFloat(10);
        Itens().FieldByName("CODIGO_ALMOXARIFADO").SetAsFloat(31);
        EXPECT_THROW(Item().DBEdit11Exit(nullptr), EAbort) << "a warehouse that does not keep the material";
        // Leaving material 9 replaces the warehouse and fills the names, the purchase unit CX and
        // the stock unit KG. The same exit with material 10 below has no warehouse on the material
        // row to use and takes the active stock's 32.
        Itens().FieldByName("CODIGO_MATERIAL").SetAsFloat(9);
        Item().DBEdit1Exit(nullptr);
        EXPECT_EQ(Itens().FieldByName("NOME_MATERIAL").AsString(), "CARNE");
        EXPECT_EQ(Itens().FieldByName("CODIGO_ALMOXARIFADO").AsInteger(), 31) << "the material's own warehouse";
        EXPECT_EQ(Itens().FieldByName("NOME_ALMOXARIFADO").AsString(), "Câmara");
        EXPECT_EQ(Itens().FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), "CX");
        EXPECT_EQ(Itens().FieldByName("UNIDADE_ENTRADA").AsString(), "KG");
        Itens().FieldByName("CODIGO_MATERIAL").SetAsFloat(10);
        Item().DBEdit1Exit(nullptr);
        EXPECT_EQ(Itens().FieldByName("CODIGO_ALMOXARIFADO").AsInteger(), 32) << "its smallest active stock";
        Itens().FieldByName("QUANTIDADE_UND").SetAsFloat(5);
        // The save makes the focused material code run its exit once more, which accounts for the
        // second blocked-material message. A blocked material informs and does not stop the save.
        Item().B_Grava->Click();
    });
    // Enabled by hand so that the check after the window closes means something: finding it
    // disabled then shows that adding an item locked the header's partner.
    Cabecalho().DBEdit1->Enabled = true;
    Cabecalho().b_add_itemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Itens().RecordCount(), 2);
    EXPECT_FALSE(Cabecalho().DBEdit1->Enabled) << "an invoice with items keeps its partner";
    // Three stored defaults in one text: the item is number 2 of the invoice, credits no ICMS and
    // has utilisation C. None of them was typed in the script.
    EXPECT_EQ(U_TALVO::PrimeiroValor({"SELECT SEQUENCIAL_MATERIAL || '/' || CREDITA_ICMS || '/' || UTILIZACAO",
                                      "  FROM TALVO_MAT.ITEM_ENTRADA WHERE CODIGO_MATERIAL = 10"})
                  .AsString(),
              "2/0/C");
}

// A new item of a distributing category lands on its distribution once its material is left, and the rate
// difference follows the rates already typed.
TEST_F(JanelaItemTest, LeavingANewItemsMaterialOpensItsDistributionAndRecomputesTheRateDifference)
{
    // The flag belongs to the category, so it has to be stored before Abre; the item window reads
    // from it whether a new item goes to its distribution.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET OBJETO_CUSTO_ITEM_NOTA_ENTRADA = 1");
    Abre(900);
    NovoItem([&] {
        // The asset query is opened and another tab is made active first. Both are there to be
        // undone: after the exit the distribution tab is active and the asset query is closed,
        // results that could not be told from the starting state otherwise.
        Item().Patrimonio->AbreSeriePlaca();
        Item().PageControl1->SetActivePage(Item().TabLoteValidade);
        // The two rates are set before the material exit, and 18 - 12 = 6 appears as the
        // difference after it. The exit thus recomputes from the rates already in the row, without
        // either rate edit being left.
        Itens().FieldByName("ALIQUOTA_ICMS_INTERNO").SetAsFloat(18);
        Itens().FieldByName("ALIQUOTA_ESTADO_ORIGEM").SetAsFloat(12);
        Itens().FieldByName("CODIGO_MATERIAL").SetAsFloat(9);
        Item().DBEdit1Exit(nullptr);
        EXPECT_EQ(Item().PageControl1->ActivePage(), Item().TabSheet2);
        EXPECT_FALSE(Item().Patrimonio->Q_SeriePlaca.Active());
        EXPECT_EQ(Itens().FieldByName("DIFERENCIAL_ALIQUOTA").AsFloat(), 6);
    });
}

// A failing purchase-unit function leaves the item's unit as it stands, in the material's exit and in the
// supplier's-code exit alike.
TEST_F(JanelaItemTest, AFailingPurchaseUnitFunctionLeavesTheUnitAsItWas)
{
    db.Insert("TALVO_MAT.MATERIAL_FORNECEDOR", {{"CODIGO_MATERIAL", 9}, {"CODIGO_FORNECEDOR", 500},
                                                {"CODIGO_MATERIAL_FORNECEDOR", "F9"}});
    // The registered routine is copied and given a new body, so its name and parameters stay as
    // the callers expect. The error number 20001 is an application error, the kind a database
    // function raises by itself. Find must return a routine here, as the pointer is dereferenced
    // at once.
    auto falha = *db.Session().Routines().Find("TALVO_MAT.F_UNIDADE_COMPRA");
    falha.body = [](platform::db::Session&, std::vector<Variant>&) -> Variant {
        throw platform::db::engine::OracleError(20001, "unidade de compra indisponível");
    };
    db.Session().Routines().Register(falha);
    Abre(900);
    NovoItem([&] {
        Itens().FieldByName("CODIGO_MATERIAL").SetAsFloat(9);
        Item().DBEdit1Exit(nullptr);
        // The unit was null before the exit and stays null: the error is caught and does not end
        // it. The name filled afterwards and, in the second exit, the stock unit KG show that the
        // steps around the failing call still run.
        EXPECT_TRUE(Itens().FieldByName("CODIGO_UNIDADE_MEDIDA").IsNull());
        EXPECT_EQ(Itens().FieldByName("NOME_MATERIAL").AsString(), "CARNE") << "the exit goes on";
        Item().Edit1->set_text("F9");
        Item().Edit1Exit(nullptr);
        EXPECT_TRUE(Itens().FieldByName("CODIGO_UNIDADE_MEDIDA").IsNull());
        EXPECT_EQ(Itens().FieldByName("UNIDADE_ENTRADA").AsString(), "KG");
    });
}

// The supplier's code gives a new item the material's own warehouse, though another company's; the
// material's exit gives it the invoice company's stock warehouse.
TEST_F(JanelaItemTest, TheSuppliersCodeGivesANewItemTheMaterialsOwnWarehouse)
{
    // Warehouse 33 belongs to company 2 and is material 12's own; warehouse 32 belongs to the
    // invoice's company and holds its active stock. The two exits disagree precisely in this
    // situation: the supplier's code yields 33, the material's exit then replaces it by 32.
    db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 33}, {"CODIGO_EMPRESA", 2}});
    db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 12}, {"NOME", "OLEO"}, {"CODIGO_UNIDADE_MEDIDA", "KG"},
                                     {"CODIGO_ALMOXARIFADO", 33}});
    db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_MATERIAL", 12}, {"CODIGO_ALMOXARIFADO", 32}, {"ATIVO", 1}});
    db.Insert("TALVO_MAT.MATERIAL_FORNECEDOR", {{"CODIGO_MATERIAL", 12}, {"CODIGO_FORNECEDOR", 500},
                                                {"CODIGO_MATERIAL_FORNECEDOR", "F12"}});
    Abre(900);
    NovoItem([&] {
        Item().Edit1->set_text("F12");
        Item().Edit1Exit(nullptr);
        EXPECT_EQ(Itens().FieldByName("CODIGO_MATERIAL").AsInteger(), 12);
        EXPECT_EQ(Itens().FieldByName("CODIGO_ALMOXARIFADO").AsInteger(), 33);
        Item().DBEdit1Exit(nullptr);
        EXPECT_EQ(Itens().FieldByName("CODIGO_ALMOXARIFADO").AsInteger(), 32);
    });
}

// A transfer invoice leaves the material's lot use and the direct application of a service to the transfer.
TEST_F(JanelaItemTest, OnlyAnInvoiceNotATransferTakesTheMaterialsLotUseAndAServicesDirectApplication)
{
    // A service that is also kept by lot, so one material shows both behaviours. Its warehouse and
    // active stock row let the material exit run through without a refusal.
    db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 11}, {"NOME", "FRETE"}, {"TIPO_MATERIAL", "S"},
                                     {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"CODIGO_ALMOXARIFADO", 31},
                                     {"UTILIZA_LOTE_VALIDADE", "S"}});
    db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_MATERIAL", 11}, {"CODIGO_ALMOXARIFADO", 31}, {"ATIVO", 1}});
    const struct {
        int transferencia;
        const char* lote;
        const char* aplicacao;
    } casos[] = {{0, "S", "1"}, {1, "", "0"}};
    // The invoice is opened again for each case and TRANSFERENCIA is set on the row in edit. On an
    // ordinary invoice the exit brings S and direct application 1 from the material; on a transfer
    // both stay as they were.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.transferencia);
        Abre(900);
        lista->Q_Nota_Entrada.FieldByName("TRANSFERENCIA").SetAsFloat(c.transferencia);
        NovoItem([&] {
            // Given a value before the exit, so that "0" afterwards means the exit left the field
            // alone, while "1" means it was written for the service.
            Itens().FieldByName("APLICACAO_DIRETA").SetAsString("0");
            Itens().FieldByName("CODIGO_MATERIAL").SetAsFloat(11);
            Item().DBEdit1Exit(nullptr);
            EXPECT_EQ(Itens().FieldByName("UTILIZA_LOTE_VALIDADE").AsString(), c.lote);
            EXPECT_EQ(Itens().FieldByName("APLICACAO_DIRETA").AsString(), c.aplicacao);
        });
    }
}

// The box quantity of a material whose product has a composition shows two decimals; of any other, none.
TEST_F(JanelaItemTest, TheBoxQuantityOfAComposedProductsMaterialShowsDecimals)
{
    // A product counts as composed when a COMPOSICAO row names its sequence as the parent.
    // Material 9 has such a product and material 10 has none, which gives the two cases.
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 5}, {"SEQUENCIAL_PRODUTO", 5}, {"CODIGO_MATERIAL", 9}});
    db.Insert("TALVO_VEN.COMPOSICAO", {{"SEQUENCIAL_PRODUTO", 5}, {"SEQUENCIAL_PRODUTO_FILHO", 6}});
    Abre(900);
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        const struct {
            int material;
            int composicao;
            const char* formato;
        } casos[] = {{9, 1, ",0.00"}, {10, 0, ",0"}};
        for (const auto& c : casos) {
            SCOPED_TRACE(c.material);
            // The message is expected just before the exit that raises it, because only material
            // 10 is blocked. The display format is changed on the field itself, so going from 9 to
            // 10 in one window also proves that the decimals are taken away again.
            if (c.material == 10)
                driver.ExpectMessage(MsgDlgType::Information, kMaterialBloqueado);
            Itens().FieldByName("CODIGO_MATERIAL").SetAsFloat(c.material);
            Item().DBEdit1Exit(nullptr);
            EXPECT_EQ(Itens().FieldByName("POSSUI_COMPOSICAO").AsInteger(), c.composicao);
            EXPECT_EQ(Itens().FieldByName("QUANTIDADE_CAIXA").DisplayFormat, c.formato);
        }
        Itens().Cancel();
        Item().Close();
    });
    Cabecalho().DBEdit1->Enabled = true;
    Cabecalho().b_add_itemClick(nullptr);
    driver.Verify();
}

// The name shown for the material depends on how the reported product was shipped. If the order
// has the product in a container, the export description BEEF is used; otherwise the billing
// description CARNE BOVINA; and an invoice without a report shows the material's own CARNE.
TEST_F(JanelaItemTest, AnInvoiceOfOccurrenceReportsNamesTheMaterialByTheReportedProduct)
{
    db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 70}, {"NUMERO_PEDIDO", 4455}});
    db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV", {{"ID_BOLETIM_OCORRENCIA_DEV", 80}, {"SEQUENCIAL_PEDIDO", 70},
                                                   {"SEQUENCIAL_NOTA_ENTRADA", 900}, {"OPERACAO", "I"}});
    db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM", {{"ID_BOLETIM_OCORRENCIA_DEV_ITEM", 81},
                                                        {"ID_BOLETIM_OCORRENCIA_DEV", 80},
                                                        {"SEQUENCIAL_PEDIDO", 70}, {"SEQUENCIAL_PRODUTO", 5}});
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 5}, {"SEQUENCIAL_PRODUTO", 5}, {"CODIGO_MATERIAL", 9},
                                    {"DESCRICAO_FATURAMENTO", "CARNE BOVINA"}, {"DESCRICAO_EXPORTACAO", "BEEF"}});
    db.Insert("TALVO_VEN.CONTAINER_PRODUTO",
              {{"ID_CONTAINER_PRODUTO", 90}, {"SEQUENCIAL_PEDIDO", 70}, {"CODIGO_PRODUTO", 5}});
    // Links the stored item to the report. Without it only the new item typed in the window would
    // have a report to follow, and the two checks made right after opening would have nothing to
    // read.
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET ID_BOLETIM_OCORRENCIA_DEV = 80 WHERE SEQUENCIAL_NOTA_ENTRADA = 900");
    Abre(900);
    EXPECT_EQ(Itens().FieldByName("NOME_MATERIAL").AsString(), "BEEF") << "the stored item";
    EXPECT_EQ(Itens().FieldByName("DESC_BOLETIM").AsString(), "Pedido: 4455 - Integral");
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        // Out of the container only the billing description is the reported product's.
        for (const auto& [emContainer, nome] : {std::pair{true, "BEEF"}, std::pair{false, "CARNE BOVINA"}}) {
            SCOPED_TRACE(nome);
            // The container row is deleted in the second round alone, so the order of the two
            // cases matters: once it is gone the export description can no longer be reached.
            if (!emContainer)
                db.Session().Execute("DELETE FROM TALVO_VEN.CONTAINER_PRODUTO");
            Itens().FieldByName("CODIGO_MATERIAL").SetAsFloat(9);
            Item().DBEdit1Exit(nullptr);
            EXPECT_EQ(Itens().FieldByName("NOME_MATERIAL").AsString(), nome);
        }
        Itens().Cancel();
        Item().Close();
    });
    Cabecalho().DBEdit1->Enabled = true;
    Cabecalho().b_add_itemClick(nullptr);
    driver.Verify();
    // The second invoice is opened from the same database to show that the naming belongs to the
    // invoice with the report and does not spread to the same material elsewhere.
    Abre(901);
    EXPECT_EQ(Itens().FieldByName("NOME_MATERIAL").AsString(), "CARNE") << "an invoice without reports";
    EXPECT_EQ(Itens().FieldByName("DESC_BOLETIM").AsString(), "");
}

// Supplier 500 has two codes for the material, A1 and B2, and the record shows B2, the greater. Z9
// is greater still but belongs to supplier 501, so it proves that the codes are filtered by the
// invoice's supplier before the greatest is taken.
TEST_F(JanelaItemTest, TheItemRecordShowsTheInvoiceSuppliersGreatestCodeOfTheMaterial)
{
    for (const auto& [codigo, fornecedor] : {std::pair{"A1", 500}, std::pair{"B2", 500}, std::pair{"Z9", 501}})
        db.Insert("TALVO_MAT.MATERIAL_FORNECEDOR", {{"CODIGO_MATERIAL_FORNECEDOR", codigo},
                                                    {"CODIGO_FORNECEDOR", fornecedor}, {"CODIGO_MATERIAL", 9}});
    Abre(900);
    EXPECT_EQ(Itens().FieldByName("CODIGO_MATERIAL_FORNECEDOR").AsString(), "B2");
}

// A new row has nothing stored to go back to, so answering No removes it and the invoice is left
// with its single item. The same answer on an existing item drops the changes and keeps the row.
TEST_F(JanelaItemTest, NoOnANeverSavedItemDiscardsIt)
{
    Abre(900);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        Itens().FieldByName("CODIGO_MATERIAL").SetAsFloat(9);
        Item().B_Sair->Click();
    });
    Cabecalho().b_add_itemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Itens().RecordCount(), 1);
}

TEST_F(JanelaItemTest, AClosedInvoiceOpensReadOnlyAndSairLeavesWithoutAsking)
{
    Abre(901);
    // The invoice is closed in memory, after Abre and before the item window opens, since the
    // window decides what to lock as it opens.
    lista->Q_Nota_Entrada.FieldByName("SITUACAO").SetAsString("F");
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        EXPECT_FALSE(Item().B_Grava->Enabled);
        EXPECT_FALSE(Item().B_Novo->Enabled);
        EXPECT_TRUE(Item().DBEdit13->ReadOnly);
        EXPECT_TRUE(static_cast<DBEdit*>(Item().FindComponent("DBEditNumeroDI"))->ReadOnly) << "the lower tabs too";
        // Written straight to the field, past the read-only edit. Leaving then asks nothing, as no
        // message is expected here, and the stored quantity is still 10, so the value typed this
        // way is dropped.
        Itens().FieldByName("QUANTIDADE_CONVERSAO").SetAsFloat(99);
        Item().B_Sair->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("QUANTIDADE_CONVERSAO", 902), "10");
}

// An imported invoice that is still open is a middle state between free and closed. Material,
// quantity, price and discount are read-only because they came with the document, while the box
// quantity, the IPI edit and the unit list stay open. The window still asks on leaving, unlike on
// a closed invoice.
TEST_F(JanelaItemTest, AnImportedOpenInvoiceLeavesOnlyTheUnitTheBoxesAndTheIPI)
{
    Abre(900);
    lista->Q_Nota_Entrada.FieldByName("IMPORTADA").SetAsFloat(1);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        for (DBEdit* travado : {Item().DBEdit1, Item().DBEdit13, Item().DBEdit3, Item().DBEdit12})
            EXPECT_TRUE(travado->ReadOnly) << travado->Name();
        for (DBEdit* livre : {Item().DBEdit19, Item().DBEdit15})
            EXPECT_FALSE(livre->ReadOnly) << livre->Name();
        EXPECT_TRUE(Item().DBLookupComboBox1->Enabled);
        Item().B_Sair->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
}

// The box quantity shows only for a category that counts boxes.
TEST_F(JanelaItemTest, TheBoxQuantityShowsOnlyForACategoryThatCountsBoxes)
{
    // Both values run through the same item, so the visible case shows that the edit is not hidden
    // for some other reason. Its label is looked up by name and has to follow the edit.
    for (const int caixas : {1, 0}) {
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET UTILIZA_QUANTIDADE_CAIXA = :C",
                             {{"C", Variant(caixas)}});
        Abre(900);
        ScriptedDriver driver;
        driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
            EXPECT_EQ(Item().DBEdit19->Visible, caixas == 1);
            EXPECT_EQ(static_cast<Control*>(Item().FindComponent("Label_DBEdit19"))->Visible, caixas == 1);
            Itens().Cancel();
            Item().Close();
        });
        Cabecalho().b_modifica_itemClick(nullptr);
        driver.Verify();
    }
}

// A category that moves no stock, on an invoice without delivered orders or occurrence reports, takes no quantities,
// price or discount: opening the item zeroes them (not on a closed invoice) and keeps the merchandise value.
TEST_F(JanelaItemTest, AnInvoiceWithoutStockOrdersOrReportsLocksTheQuantitiesAndPriceAtZero)
{
    // Two outcomes are kept apart. trava says that the five edits are disabled and greyed;
    // quantidade and unitario say whether the values were also zeroed. The closed invoice is the
    // case where they differ: it is locked, but it keeps 10 at 240 because opening a closed
    // invoice must not change its item.
    const struct {
        const char* caso;
        int estoque;
        bool ordem, boletim;
        const char* situacao;
        bool trava;
        double quantidade, unitario;
        int solicitaBoletim = 0;
    } casos[] = {
        {"stock", 1, false, false, "A", false, 10, 240},
        {"no stock", 0, false, false, "A", true, 0, 0},
        {"no stock, an order", 0, true, false, "A", false, 10, 240},
        {"no stock, a report", 0, false, true, "A", false, 10, 240},
        {"no stock, closed", 0, false, false, "F", true, 10, 240},
        {"no stock, a report category without reports", 0, false, false, "A", true, 0, 0, 1},
        {"stock, a report category without reports", 1, false, false, "A", false, 10, 240, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET ESTOQUE = :E, SOLICITAR_BOLETIM_OCORRENCIA = :S",
                             {{"E", Variant(c.estoque)}, {"S", Variant(c.solicitaBoletim)}});
        // The box quantity and both discounts get non-zero values before each case. Without them
        // the seeded item would have none, and the check that they were zeroed could not fail.
        db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET QUANTIDADE_CAIXA = 2, PERCENTUAL_DESCONTO_ITEM = 1, "
                             "VALOR_DESCONTO_ITEM = 24");
        // Orders and reports are removed at the start of each round, so a row added for the
        // previous case cannot unlock the next one. The order or the report is then inserted only
        // where the case asks for it.
        db.Session().Execute("DELETE FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE");
        db.Session().Execute("DELETE FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV");
        if (c.ordem)
            db.Insert("TALVO_MAT.ORDEM_COMPRA_ENTREGUE", {{"ID_ORDEM_COMPRA_ENTREGUE", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 900},
                                                          {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 1}});
        if (c.boletim)
            db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV", {{"ID_BOLETIM_OCORRENCIA_DEV", 1}, {"SEQUENCIAL_PEDIDO", 5},
                                                           {"SEQUENCIAL_NOTA_ENTRADA", 900}, {"OPERACAO", "I"}});
        Abre(900);
        lista->Q_Nota_Entrada.FieldByName("SITUACAO").SetAsString(c.situacao);
        ScriptedDriver driver;
        driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
            for (DBEdit* e : {Item().DBEdit19, Item().DBEdit13, Item().DBEdit3, Item().DBEdit12, Item().DBEdit17}) {
                EXPECT_EQ(e->Enabled, !c.trava) << e->Name();
                EXPECT_EQ(e->Color, c.trava ? clBtnFace : clWindow) << e->Name();
            }
            // Derived from the expected quantity, so one flag drives the other checks: where the
            // quantity falls to 0, the stock quantity, boxes and discounts fall with it. The
            // merchandise value is checked outside the flag, as 2,400 has to survive in all the
            // cases.
            const bool zerados = c.quantidade == 0;
            for (const char* campo : {"QUANTIDADE_CAIXA", "PERCENTUAL_DESCONTO_ITEM", "VALOR_DESCONTO_ITEM"})
                EXPECT_EQ(Itens().FieldByName(campo).AsFloat() == 0, zerados) << campo;
            EXPECT_EQ(Itens().FieldByName("QUANTIDADE_CONVERSAO").AsFloat(), c.quantidade);
            EXPECT_EQ(Itens().FieldByName("QUANTIDADE_UND").AsFloat(), zerados ? 0 : 200);
            EXPECT_EQ(Itens().FieldByName("VALOR_UNITARIO_ITEM").AsFloat(), c.unitario);
            EXPECT_EQ(Itens().FieldByName("VALOR_MERCADORIA").AsFloat(), 2400);
            // Entering the merchandise value weighs the occurrence reports, not the lock.
            Item().DBEdit14->OnEnter(Item().DBEdit14);
            for (DBEdit* e : {Item().DBEdit13, Item().DBEdit3})
                EXPECT_EQ(e->Enabled, !c.trava) << e->Name() << " after the merchandise value";
            Itens().Cancel();
            Item().Close();
        });
        Cabecalho().b_modifica_itemClick(nullptr);
        driver.Verify();
    }
}

// The taxes are kept for a company in Brazil (55), or under the configured IVA country (5860).
TEST_F(JanelaItemTest, TheTaxGroupShowsForABrazilianCompanyOrTheIVACountry)
{
    db.Insert("TALVO_FIS.PAIS", {{"CODIGO_PAIS", 55}, {"DESCRICAO", "Brasil"}, {"CODIGO_BACEN", 1058}});
    // The company's country and the configured country are varied separately. 1058 as the
    // company's country does not count as Brazil, although it is Brazil's CODIGO_BACEN. The last
    // row shows the group for that same company once the configured country is 5860, so either
    // condition is enough.
    const struct {
        int empresa, configurado;
        bool mostra;
    } casos[] = {{55, 1058, true}, {1058, 1058, false}, {598, 1058, false}, {1058, 5860, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.empresa) + "/" + std::to_string(c.configurado));
        db.Session().Execute("UPDATE TALVO_FIS.EMPRESA SET CODIGO_PAIS = :P WHERE CODIGO_EMPRESA = 1",
                             {{"P", Variant(c.empresa)}});
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET CODIGO_PAIS_EMPRESA = :P", {{"P", Variant(c.configurado)}});
        Abre(900);
        ScriptedDriver driver;
        driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
            EXPECT_EQ(Item().GroupBox1->Visible, c.mostra);
            Itens().Cancel();
            Item().Close();
        });
        Cabecalho().b_modifica_itemClick(nullptr);
        driver.Verify();
    }
}

// The size grid copied is the one of the item's material in the orders delivered in its own invoice.
TEST_F(JanelaItemTest, TheSizeGridOfTheInvoicesOrdersIsCopiedToTheItem)
{
    // Each invoice has its own delivered order, number 5 for 900 and number 6 for 901. The path
    // followed is invoice, delivered order, order item of the same material, then its size rows.
    db.Insert("TALVO_MAT.ORDEM_COMPRA_ENTREGUE", {{"ID_ORDEM_COMPRA_ENTREGUE", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 900},
                                                  {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 5}});
    db.Insert("TALVO_MAT.ORDEM_COMPRA_ENTREGUE", {{"ID_ORDEM_COMPRA_ENTREGUE", 2}, {"SEQUENCIAL_NOTA_ENTRADA", 901},
                                                  {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 6}});
    struct ItemCompra {
        int id, numero, material;
    };
    for (const ItemCompra& i : {ItemCompra{1, 5, 9}, ItemCompra{2, 5, 10}, ItemCompra{3, 6, 9}})
        db.Insert("TALVO_MAT.ITEM_COMPRA", {{"ID_ITEM_COMPRA", i.id}, {"ANO_ORDEM_COMPRA", 2026},
                                            {"NUMERO_ORDEM_COMPRA", i.numero}, {"CODIGO_MATERIAL", i.material}});
    struct Grade {
        int id, itemCompra;
        double t1, t10;
        const char* destino;
    };
    // Rows 11 and 12 belong to material 9 in order 5 and have to be copied. Row 13 is another
    // material of the same order and row 14 the same material in the other invoice's order, so a
    // missing condition on either link would bring in one of them.
    for (const Grade& g : {Grade{11, 1, 4, 1, "LOJA"}, Grade{12, 1, 2, 0, "CD"}, Grade{13, 2, 9, 9, "OUTRO MATERIAL"},
                           Grade{14, 3, 7, 7, "OUTRA NOTA"}})
        db.Insert("TALVO_MAT.ITEM_COMPRA_GRADE", {{"ID_ITEM_COMPRA_GRADE", g.id}, {"ID_ITEM_COMPRA", g.itemCompra},
                                                  {"T1", g.t1}, {"T10", g.t10}, {"DESTINO", g.destino}, {"TIPO", "P"}});
    Abre(900);
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        // Called directly, with the item open in its window. The copied rows are stored on their
        // own: the item's edit is cancelled right after, and the rows are still found once the
        // window has closed.
        Item().Verifica_Insercao_Automatica();
        Itens().Cancel();
        Item().Close();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
    std::string copiadas;
    for (const auto& l : db.Session().Execute("SELECT SEQUENCIAL_ITEM_ENTRADA, T1, T10, DESTINO, TIPO FROM "
                                              "TALVO_MAT.ITEM_ENTRADA_GRADE ORDER BY ID_ITEM_ENTRADA_GRADE").rows)
        copiadas += l[0].AsString() + ":" + l[1].AsString() + "/" + l[2].AsString() + "/" + l[3].AsString() + "/" +
                    l[4].AsString() + ";";
    EXPECT_EQ(copiadas, "901:4/1/LOJA/P;901:2/0/CD/P;");
}

// A category moving stock by an auxiliary quantity, under the billing method M the header takes it by, has the
// stock quantity typed and the boxes dropped; another method or an ordinary category shows the computed quantity.
TEST_F(JanelaItemTest, AnAuxiliaryQuantityCategoryHasTheStockQuantityTyped)
{
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_QTDE_AUX_MOV_ESTOQUE = 1, "
                         "UTILIZA_QUANTIDADE_CAIXA = 1");
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET QUANTIDADE_CAIXA = 3");
    // Both conditions are needed for a typed stock quantity, so each of the last two cases takes
    // one away: the method without the category's flag, then the flag under another method.
    // auxiliar below is 1 for the first case alone.
    const std::pair<const char*, int> casos[] = {{"METODO_M", 1}, {"METODO_M", 0}, {"N", 1}};
    for (const auto& [metodo, categoria] : casos) {
        SCOPED_TRACE(std::string(metodo) + " " + std::to_string(categoria));
        const int auxiliar = std::string(metodo) == "METODO_M" ? categoria : 0;
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = :M", {{"M", Variant(metodo)}});
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_QTDE_AUX_MOV_ESTOQUE = :A",
                             {{"A", Variant(categoria)}});
        Abre(900);
        // The header takes over the category's setting when it applies the category's panels. Abre
        // hands the invoice to the header without that step, so it is done by hand here, after the
        // category was changed and before the item window opens.
        Cabecalho().AplicaPaineisCategoria(Cabecalho().MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
        ScriptedDriver driver;
        driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
            EXPECT_EQ(Item().DBEditQdtEstoque->Visible, auxiliar == 1);
            EXPECT_EQ(Item().DBTxtQdtEstoque->Visible, auxiliar == 0);
            EXPECT_EQ(Item().DBEdit19->Visible, auxiliar == 0) << "a typed quantity drops the boxes";
            EXPECT_EQ(Itens().FieldByName("QUANTIDADE_CAIXA").IsNull(), auxiliar == 1);
            if (auxiliar == 1) {
                // 215 matches no conversion of the quantity. After 12 boxes are typed, the
                // computed quantity would be 240, so finding 215 shows that the typed one is left
                // alone. The merchandise value is 12 x 240 = 2,880 in both modes, as it depends on
                // the purchased quantity.
                Item().DBEditQdtEstoque->focus();
                Item().DBEditQdtEstoque->set_text("215");
            }
            Item().DBEdit13->focus();
            Item().DBEdit13->set_text("12");
            Item().DBEdit3->focus();
            EXPECT_EQ(Itens().FieldByName("QUANTIDADE_UND").AsFloat(), auxiliar == 1 ? 215 : 240);
            EXPECT_EQ(Itens().FieldByName("VALOR_MERCADORIA").AsFloat(), 2880);
            Itens().Cancel();
            Item().Close();
        });
        Cabecalho().b_modifica_itemClick(nullptr);
        driver.Verify();
    }
}

// Declaring the retention demands both a tax type and a service type. The script gives the tax
// type and leaves the service type empty, which is enough to refuse the save.
TEST_F(JanelaItemTest, RetentionWithoutTaxAndServiceTypesIsNotSaved)
{
    Abre(900);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, kExigeTipoImpostoServico);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form& form) {
        Itens().FieldByName("PREV_POSSUI_CONTRIBUICAO").SetAsFloat(1);
        Itens().FieldByName("CODIGO_TIPO_IMPOSTO").SetAsFloat(3);
        // The click handler is called directly because EAbort has to reach the test. The window is
        // still visible afterwards with the row in edit, so it then leaves through B_Sair with a
        // No, and the stored flag is still null.
        EXPECT_THROW(Item().B_GravaClick(nullptr), EAbort);
        EXPECT_TRUE(form.Visible);
        Item().B_Sair->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("NVL(TO_CHAR(PREV_POSSUI_CONTRIBUICAO), 'nulo')", 901), "nulo");
}

namespace {

// Rules of category 10 for supplier 500 (MT) into company 1 (MS); the IPI rule only when asked.
class RegrasItemTest : public JanelaItemTest {
protected:
    // The rules and the codes they name, registered as the fiscal tables hold them.
    void Regras(bool ComIPI, double AliquotaICMS = 12)
    {
        // The rules refer to a CFOP, a credit base, a credit type and three situations, and the
        // window checks a code when its field is left. The referenced rows are therefore
        // registered together with the rules; a rule naming an unknown code would end in that
        // code's own refusal.
        db.Insert("TALVO_MAT.NATUREZA_OPERACAO", {{"CODIGO_NATUREZA_OPERACAO", 2102}, {"NOME", "Compra fora do estado"},
                                                  {"OPERACAO", "E"}, {"TIPO_NATUREZA", "FE"}});
        db.Insert("TALVO_FIS.BASE_CREDITO_PIS_COFINS", {{"CODIGO_CREDITO", 1}, {"DESCRICAO", "Aquisição de bens"}});
        db.Insert("TALVO_FIS.BASE_CREDITO_CFOP", {{"CODIGO_BASE_CREDITO", 1}, {"CODIGO_NATUREZA_OPERACAO", 2102}});
        db.Insert("TALVO_FIS.TIPO_CREDITO_PIS_COFINS", {{"CODIGO_CREDITO", 101}, {"DESCRICAO", "Alíquota básica"}});
        db.Insert("TALVO_FIS.TIPO_CREDITO_CFOP", {{"CODIGO_TIPO_CREDITO", 101}, {"CODIGO_NATUREZA_OPERACAO", 2102}});
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "000"}, {"DESCRICAO", "Tributada"},
                                                    {"CODIGO_TIPO_TRIBUTACAO", 1}});
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_IPI", {{"CODIGO_SITUACAO_IPI", "49"}, {"DESCRICAO", "Outras entradas"},
                                                        {"OPERACAO", "E"}, {"CODIGO_TIPO_TRIBUTACAO", 3}});
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS", {{"CODIGO_SITUACAO_PIS_COFINS", "50"},
                                                               {"DESCRICAO", "Crédito vinculado"}, {"OPERACAO", "E"},
                                                               {"CODIGO_TIPO_TRIBUTACAO", 1}, {"PERMITE_PESSOA_FISICA", 1}});
        db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_ICMS",
                  {{"ID_PARAMETRO_IMP_ENT_ICMS", 71}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10}, {"UF_ORIGEM", "MT"},
                   {"UF_DESTINO", "MS"}, {"CODIGO_NATUREZA_OPERACAO", 2102}, {"CODIGO_SITUACAO_TRIBUTARIA", "000"},
                   {"ALIQUOTA", AliquotaICMS}, {"CREDITA_ICMS", 1}});
        // Leaving this rule out gives the state in which two of the three rules are found and one
        // is missing. The ICMS rule keeps key 71 and the PIS/COFINS rule key 73 either way.
        if (ComIPI)
            db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_IPI", {{"ID_PARAMETRO_IMP_ENT_IPI", 72},
                                                          {"SEQUENCIAL_CATEGORIA_ENTRADA", 10},
                                                          {"CODIGO_SITUACAO_TRIBUTARIA", "49"}, {"ALIQUOTA", 0}});
        db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_PISCOFINS",
                  {{"ID_PARAMETRO_IMP_ENT_PISCOFINS", 73}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10},
                   {"CODIGO_SITUACAO_TRIBUTARIA", "50"}, {"ALIQUOTA_PIS", 1.65}, {"ALIQUOTA_COFINS", 7.6},
                   {"CREDITA_PIS", 1}, {"CREDITA_COFINS", 1}});
    }
    // Dias counts from today's midnight: Inicio(0) makes the rules start today, Inicio(-1)
    // yesterday. The first still leaves the fields free and the second applies the rules, so they
    // come into force the day after the configured one.
    void Inicio(double Dias)
    {
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET INICIO_IMPOSTO_ENTRADA_AUTO = TRUNC(SYSDATE) + :D",
                             {{"D", Variant(Dias)}});
    }
    // The new item's material typed and left inside the window.
    void NovoItem(const std::function<void()>& Verifica)
    {
        // This NovoItem hides the one of the window fixture. It types material 9 itself, runs the
        // check after the exit, and uses the driver member, so messages and dialogs that a test
        // registers beforehand belong to the same run.
        ScriptedDriver& d = driver;
        d.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
            Itens().FieldByName("CODIGO_MATERIAL").SetAsFloat(9);
            Item().DBEdit1Exit(nullptr);
            Verifica();
            Itens().Cancel();
            Item().Close();
        });
        Cabecalho().b_add_itemClick(nullptr);
        d.Verify();
    }
    ScriptedDriver driver;
};

}

// A post refused for a missing remittance note or a missing internal DIFAL rate puts the focus on that field.
TEST_F(RegrasItemTest, ARefusedRemittanceNoteOrInternalRateTakesTheFocusToItsField)
{
    // An interstate purchase into a Brazilian company, whose DIFAL rates can be typed, with valid tax codes.
    EmpresaNoBrasil();
    Regras(true);
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = 2102, CODIGO_BASE_CREDITO = 1, "
                         "CODIGO_TIPO_CREDITO = 101, CODIGO_SITUACAO_TRIBUTARIA = '000', SITUACAO_TRIBUTARIA_IPI = '49', "
                         "SITUACAO_TRIBUTARIA_PIS = '70', VALOR_ICMS_NFE = 288");
    db.Session().Execute("UPDATE TALVO_MAT.FORNECEDOR SET FORMA_CALCULO_DIFAL = 'D'");
    // The control to be focused is given as a function of the window, because the window does not
    // exist while the table is built. Each function is called inside the script, when the pointers
    // are valid.
    const struct {
        int remessa;
        const char* mensagem;
        Control* (*campo)(TF_Nota_Entrada_Detalhe_Item_Novo&);
    } casos[] = {
        {1,
         "Operação não permitida! A Categoria Nota Entrada está configurada para Realizar apontamento de Retorno por "
         "Nota de Remessa, portanto, torna-se obrigatório o preenchimento da Nota Remessa!",
         [](TF_Nota_Entrada_Detalhe_Item_Novo& j) -> Control* { return j.edtNotaRemessa; }},
        {0,
         "Atenção! Para Forma de Base Calculo Dupla é necessário Informar a Aliquota Interna referente ao Diferencial "
         "de Alíquota.",
         [](TF_Nota_Entrada_Detalhe_Item_Novo& j) -> Control* { return j.DBEdit37; }},
    };
    for (const auto& c : casos) {
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET REALIZAR_APONTAMENTO_RET_REM = :R",
                             {{"R", Variant(c.remessa)}});
        Abre(900);
        // The rules read the category's flag from the header window, where applying the category puts it.
        Cabecalho().vRealizaApontamentoRetornoNotaRemessa = c.remessa;
        driver.ExpectMessage(MsgDlgType::Error, c.mensagem);
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
        driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
            // The focus is put on the quantity first. Otherwise the field expected to take the
            // focus might already have it, and the check would say nothing.
            Item().DBEdit13->focus();
            // A difference of 5 with no internal rate is what the double-base method D refuses.
            // The remittance case runs with the same values, and its own message comes first
            // because that check stands before the rate's.
            Itens().FieldByName("DIFERENCIAL_ALIQUOTA").SetAsFloat(5);
            Itens().FieldByName("ALIQUOTA_ICMS_INTERNO").Clear();
            // The row is posted directly, without the save button, so the refusal comes from the
            // checks tied to the dataset's post. The row stays in edit, and leaving therefore asks
            // and is answered with No.
            EXPECT_THROW(Itens().Post(), platform::db::EAbort) << c.mensagem;
            EXPECT_EQ(Item().ActiveControl(), c.campo(Item())) << c.mensagem;
            Item().B_Sair->Click();
        });
        Cabecalho().b_modifica_itemClick(nullptr);
        driver.Verify();
    }
}

// The same invoice is used twice, with the start day moved between two new items. First nothing is
// filled or locked; then the rule values arrive, each passes through its field's exit so the
// descriptions appear, and the fields with a rule value are locked.
TEST_F(RegrasItemTest, RulesFromTheirStartDayFillAndLockTheFields)
{
    // The ICMS rate is 0 here in order to reach the exception: a code given by a rule locks its
    // edit and its search button, while a rate of 0 leaves the rate edit open.
    Regras(true, 0);
    Abre(900);
    Inicio(0);
    NovoItem([&] {
        EXPECT_TRUE(Item().DBEdit18->Enabled) << "the day before the start the fields stay free";
        EXPECT_FALSE(Item().btnVisualizaRegrasImpostos->Visible);
        EXPECT_TRUE(Itens().FieldByName("CODIGO_NATUREZA_OPERACAO").IsNull());
    });
    Inicio(-1);
    NovoItem([&] {
        EXPECT_EQ(Itens().FieldByName("CODIGO_NATUREZA_OPERACAO").AsInteger(), 2102);
        EXPECT_EQ(Itens().FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString(), "000");
        EXPECT_EQ(Itens().FieldByName("ID_PARAMETRO_IMP_ENT_ICMS").AsInteger(), 71);
        EXPECT_EQ(Itens().FieldByName("SITUACAO_TRIBUTARIA_PIS").AsString(), "50");
        EXPECT_EQ(Itens().FieldByName("ALIQUOTA_PERCENTUAL_COFINS").AsFloat(), 7.6);
        EXPECT_EQ(Itens().FieldByName("CREDITA_PIS").AsInteger(), 1);
        EXPECT_EQ(Itens().FieldByName("DESCRICAO_NATUREZA_OPERACAO").AsString(), "Compra fora do estado")
            << "each value goes through its field's exit, as if typed";
        EXPECT_EQ(Itens().FieldByName("DESCRICAO_SITUACAO_TRIBUTARIA").AsString(), "Tributada");
        EXPECT_TRUE(Item().btnVisualizaRegrasImpostos->Visible) << "the rules in force can be viewed";
        ASSERT_TRUE(F_Nota_Entrada_Detalhe_Item_RegrasImposto) << "the viewer is made with the item window";
        EXPECT_EQ(F_Nota_Entrada_Detalhe_Item_RegrasImposto->Owner(), nullptr);
        EXPECT_FALSE(Item().DBEdit18->Enabled);
        EXPECT_FALSE(Item().DBEdit20->Enabled);
        for (const Control* pesquisa : {Item().b_cfop, Item().b_STributaria, Item().SpeedButton11})
            EXPECT_FALSE(pesquisa->Enabled) << pesquisa->Name() << ": a code the rule gave is not searched for";
        // A field the rules do not fill stays free, together with its search. The ICMS rule has no
        // credit base, so the edit and button for it remain usable beside the locked CFOP and
        // situations.
        EXPECT_TRUE(Item().DBEdit49->Enabled) << "the rule gives no credit base";
        EXPECT_TRUE(Item().b_base_credito->Enabled) << "so its search is free";
        EXPECT_TRUE(Item().DBEdit4->Enabled) << "a rate 0 stays editable";
        EXPECT_EQ(Itens().FieldByName("ICMS").AsFloat(), 0) << "the rule's rate 0, not one of its own";
        EXPECT_FALSE(Item().cbIcms->Enabled);
    });
}

// The rules are taken as a set. With the IPI rule missing, the ICMS and PIS/COFINS values already
// found are cleared again, the fields stay locked and grey, and a dialog shows the group that has
// no rule.
TEST_F(RegrasItemTest, AMissingIPIRuleShowsItsGroupAndClearsTheOthers)
{
    Regras(false);
    Inicio(-1);
    Abre(900);
    // Registered before the item window is, although it opens later and inside it: the script is
    // matched by the form's name. It presses OK itself, because the material exit does not return
    // until the dialog is closed.
    driver.OnModal("F_MsgRegraNaoLocalizada", [&](Form& form) {
        auto& janela = static_cast<TF_MsgRegraNaoLocalizada&>(form);
        EXPECT_EQ(janela.lblMensagem->Caption, U_MsgRegraNaoLocalizada::kRegrasNaoLocalizadas);
        EXPECT_FALSE(janela.gbICMS->Visible);
        EXPECT_TRUE(janela.gbIPI->Visible);
        EXPECT_FALSE(janela.gbPISCOFINS->Visible);
        janela.btnOK->Click();
    });
    NovoItem([&] {
        EXPECT_TRUE(Itens().FieldByName("CODIGO_NATUREZA_OPERACAO").IsNull()) << "the ICMS rule's values cleared";
        EXPECT_TRUE(Itens().FieldByName("CODIGO_SITUACAO_TRIBUTARIA").IsNull());
        EXPECT_FALSE(Item().DBEdit18->Enabled);
        // More buttons are checked here than in the case with a full set of rules. There the
        // credit base was free because its rule was silent; here the credit base, credit type and
        // PIS/COFINS searches are locked as well.
        for (const Control* pesquisa : {Item().b_cfop, Item().b_STributaria, Item().SpeedButton11,
                                        Item().b_base_credito, Item().b_tipo_credito, Item().b_sit_pis_cofins})
            EXPECT_FALSE(pesquisa->Enabled) << pesquisa->Name() << " stays locked while a rule is missing";
        EXPECT_EQ(Item().DBEdit18->Color, clBtnFace);
        EXPECT_EQ(Itens().FieldByName("CODIGO_MATERIAL").AsInteger(), 9) << "the material stays";
    });
}

TEST_F(RegrasItemTest, AReturnCategoryNeverTakesTheRules)
{
    Regras(true);
    Inicio(-1);
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET SEQUENCIAL_CATEGORIA_ENTRADA = 11 WHERE SEQUENCIAL_NOTA_ENTRADA = 900");
    // The ICMS rule is moved to category 11 along with the invoice, so a rule does exist for it.
    // The CFOP staying empty is then due to the kind of category and not to a rule that could not
    // be found.
    db.Session().Execute("UPDATE TALVO_FIS.PARAMETRO_IMP_ENT_ICMS SET SEQUENCIAL_CATEGORIA_ENTRADA = 11");
    Abre(900);
    NovoItem([&] {
        EXPECT_FALSE(Item().vImpostoEntradaAutomatico);
        EXPECT_TRUE(Itens().FieldByName("CODIGO_NATUREZA_OPERACAO").IsNull());
    });
}

// Plain lookups from code to text. A code without a text gives an empty string, shown by 5 for the
// nature and 0 for the classification, so callers need no check of their own.
TEST(MsgRegraNaoLocalizada, NatureAndClassificationTexts)
{
    using namespace U_MsgRegraNaoLocalizada;
    EXPECT_EQ(TextoNatureza(3), "Operador Logístico");
    EXPECT_EQ(TextoNatureza(5), "");
    EXPECT_EQ(TextoEnquadramento(2), "Simples Nacional");
    EXPECT_EQ(TextoEnquadramento(0), "");
}

namespace {

// The situations of each kind the item's taxes follow; category 10 credits ICMS.
class ImpostosItemTest : public JanelaItemTest {
protected:
    // The tribute type of a situation is what the calculations follow: 1 is taxed, 2 exempt, and
    // 060 also carries the substitution flag. PIS/COFINS situation 50 has INCIDE_CUSTO_MEDIO set,
    // which the tests see as a PIS credit. A test that needs another kind of situation inserts it
    // itself.
    void SetUp() override
    {
        JanelaItemTest::SetUp();
        EmpresaNoBrasil();
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET CREDITA_ICMS = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "000"}, {"DESCRICAO", "Tributada"},
                                                    {"CODIGO_TIPO_TRIBUTACAO", 1}});
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "040"}, {"DESCRICAO", "Isenta"},
                                                    {"CODIGO_TIPO_TRIBUTACAO", 2}});
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "060"}, {"DESCRICAO", "ST"},
                                                    {"CODIGO_TIPO_TRIBUTACAO", 5}, {"SUBSTITUICAO_TRIBUTARIA", 1}});
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_IPI", {{"CODIGO_SITUACAO_IPI", "00"}, {"OPERACAO", "E"},
                                                        {"CODIGO_TIPO_TRIBUTACAO", 1}});
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_IPI", {{"CODIGO_SITUACAO_IPI", "49"}, {"OPERACAO", "E"},
                                                        {"CODIGO_TIPO_TRIBUTACAO", 3}});
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS", {{"CODIGO_SITUACAO_PIS_COFINS", "50"}, {"OPERACAO", "E"},
                                                               {"CODIGO_TIPO_TRIBUTACAO", 1}, {"INCIDE_CUSTO_MEDIO", 1},
                                                               {"PERMITE_PESSOA_FISICA", 1}});
        // There is no WHERE, so the items of both invoices start alike: ICMS exempt, IPI taxed at
        // 10 % with 240 on the document, and PIS/COFINS at 1.65 % and 7.6 %. The ICMS credit
        // starts at 0, so a later 1 has to come from the window.
        db.Session().Execute(
            "UPDATE TALVO_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '040', SITUACAO_TRIBUTARIA_IPI = '00', "
            "IPI = 10, SITUACAO_TRIBUTARIA_PIS = '50', ALIQUOTA_PERCENTUAL_PIS = 1.65, ALIQUOTA_PERCENTUAL_COFINS = 7.6, "
            "VALOR_IPI = 240, CREDITA_ICMS = 0");
    }
    // The existing item of the invoice, modified inside its window.
    void Modifica(int Nota, const std::function<void()>& Passos)
    {
        // Opens the invoice anew on each call, so tests may update the database between calls, in
        // a loop for instance. The steps' changes are cancelled at the end, hence each call starts
        // from the stored row and not from what the previous one typed.
        Abre(Nota);
        driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
            Passos();
            Itens().Cancel();
            Item().Close();
        });
        Cabecalho().b_modifica_itemClick(nullptr);
        driver.Verify();
    }
    // Reads the open dataset, so it gives the value standing in the window. Null reads as 0
    // through AsFloat; where null itself matters the tests ask IsNull or compare the text.
    double V(const char* Campo) { return Itens().FieldByName(Campo).AsFloat(); }
    // Every base, and every value not released, recomputed from the item's own situations.
    void Recalcula()
    {
        // Each flag allows one figure to be overwritten. A base changed by hand and a value marked
        // as released are the user's, so their flags are left off, and the remaining figures are
        // recomputed. The flags of the item are read under their aliases ending in 1, as the
        // dataset names them.
        TF_Nota_Entrada_Detalhe_Item_Novo::Atualizacoes a;
        a.atualiza_base = V("TRIBUTACAO_ALTERADA_MANUAL") != 1;
        a.atualiza_valor_imposto = V("LIBERADO_VALOR_ICMS_NFE1") != 1;
        a.atualiza_base_ipi = a.atualiza_base_pis_cofins = a.atualiza_base_iss = true;
        a.atualiza_valor_ipi = V("LIBERADO_VALOR_IPI_NFE1") != 1;
        a.atualiza_valor_pis = V("LIBERADO_VALOR_PIS_NFE1") != 1;
        a.atualiza_valor_cofins = V("LIBERADO_VALOR_COFINS_NFE1") != 1;
        a.atualiza_valor_iss = V("LIBERADO_VALOR_ISS1") != 1;
        a.atualiza_valor_desoneracao = V("LIBERA_VALOR_DESONERACAO1") != 1;
        Item().verifica_situacao(Itens().FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString(),
                                 Itens().FieldByName("SITUACAO_TRIBUTARIA_IPI").AsString(),
                                 Itens().FieldByName("SITUACAO_TRIBUTARIA_PIS").AsString(), a);
    }
    ScriptedDriver driver;
};

}

// One item goes through the four changes a clerk makes. The sequence matters: each step starts
// from the figures the previous one left, and the checks in between show which taxes a given exit
// touches and which it leaves alone.
TEST_F(ImpostosItemTest, SituationsDriveTheTaxesAndTheCredits)
{
    Modifica(900, [&] {
        Itens().FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetAsString("000");
        Item().DBEdit20Exit(nullptr);
        EXPECT_EQ(Itens().FieldByName("DESCRICAO_SITUACAO_TRIBUTARIA").AsString(), "Tributada");
        // The stored rate was 12, but opening the item under exempt situation 040 had already set
        // it to 0. Changing to a taxed situation does not bring it back; the rate has to be typed,
        // after which 2,400 x 12 % = 288.
        EXPECT_EQ(V("VALOR_ICMS_NFE"), 0) << "the untaxed situation had cleared the rate";
        Item().DBEdit4->focus();
        Item().DBEdit4->set_text("12");
        Item().DBEdit43->focus();
        EXPECT_EQ(V("BASE_CALCULO_ICMS"), 2400);
        EXPECT_EQ(V("VALOR_ICMS_NFE"), 288);
        EXPECT_EQ(V("CREDITA_ICMS"), 1) << "a taxed situation of a crediting category";
        EXPECT_EQ(V("CREDITA_PIS"), 1) << "a PIS/COFINS situation whose credit enters the cost";
        // IPI, PIS and COFINS all have rates and taxed situations, yet their figures are still 0.
        // Leaving the ICMS situation recalculates ICMS alone, and each of the others waits for its
        // own edit to be left.
        for (const char* outro : {"BASE_CALCULO_IPI", "VALOR_IPI_NFE", "VALOR_PIS_NFE", "VALOR_COFINS_NFE"})
            EXPECT_EQ(V(outro), 0) << outro << ": the ICMS situation recomputes only the ICMS value";

        Itens().FieldByName("SITUACAO_TRIBUTARIA_IPI").SetAsString("49");
        Item().DBEdit38Exit(nullptr);
        EXPECT_EQ(V("IPI"), 0);
        // 2,400 of merchandise plus the 240 in VALOR_IPI. Situation 49 is not taxed, so the rate
        // and the computed value are 0, and only the base shows the document's tax.
        EXPECT_EQ(V("BASE_CALCULO_IPI"), 2640) << "the document's IPI enters the base";
        EXPECT_EQ(V("VALOR_IPI_NFE"), 0);

        Itens().FieldByName("SITUACAO_TRIBUTARIA_PIS").SetAsString("70");
        Item().DBEdit51Exit(nullptr);
        for (const char* zero : {"ALIQUOTA_PERCENTUAL_PIS", "VALOR_PIS_NFE", "ALIQUOTA_PERCENTUAL_COFINS", "VALOR_COFINS_NFE"})
            EXPECT_EQ(V(zero), 0) << zero;
        // The exit writes the code to both situations: PIS and COFINS share one edit, and their
        // rates and values are cleared together under an untaxed code.
        EXPECT_EQ(Itens().FieldByName("SITUACAO_TRIBUTARIA_COFINS").AsString(), "70");

        Itens().FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetAsString("040");
        Item().DBEdit20Exit(nullptr);
        EXPECT_EQ(V("ICMS"), 0) << "an untaxed situation clears the rate";
        EXPECT_EQ(V("CREDITA_ICMS"), 0);
        EXPECT_FALSE(Item().DBEdit16->Enabled);
    });
}

// A substitution situation replaces the data of tax retained earlier: the format and its base go,
// while the 12.34 already recorded is kept. The two group boxes swap at the same time, so one is
// open and the other is locked and recoloured.
TEST_F(ImpostosItemTest, SubstitutionClearsTheRetainedFormatButKeepsItsValue)
{
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET FORMATO_ICMS_ST_RETIDO = '1', "
                         "BASE_CALCULO_ICMS_ST_RETIDO = 100, VALOR_ICMS_ST_RETIDO = 12.34");
    Modifica(900, [&] {
        Itens().FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetAsString("060");
        Item().DBEdit20Exit(nullptr);
        EXPECT_TRUE(Itens().FieldByName("FORMATO_ICMS_ST_RETIDO").IsNull());
        EXPECT_EQ(V("BASE_CALCULO_ICMS_ST_RETIDO"), 0);
        EXPECT_EQ(V("VALOR_ICMS_ST_RETIDO"), 12.34);
        EXPECT_TRUE(Item().DBEditBaseST->Enabled);
        EXPECT_TRUE(Item().GroupBoxComCredito->Enabled);
        EXPECT_FALSE(Item().GroupBoxSemCredito->Enabled);
        EXPECT_EQ(Item().GroupBoxSemCredito->Color, clInactiveBorder);
        EXPECT_EQ(V("CREDITA_ICMS_ST"), 1);
    });
}

// The refused situation's tab is shown with the focus back in its edit, and the rest of the exit is skipped.
TEST_F(ImpostosItemTest, AnUnknownSituationTakesTheFocusBackToItsTab)
{
    // The table holds pointers to members because the window exists only inside the script. The
    // same steps can then call each exit and compare each tab and edit on the window that is open
    // at that moment.
    const struct {
        const char* campo;
        const char* mensagem;
        void (TF_Nota_Entrada_Detalhe_Item_Novo::*saida)(Component*);
        TabSheet* TF_Nota_Entrada_Detalhe_Item_Novo::*aba;
        DBEdit* TF_Nota_Entrada_Detalhe_Item_Novo::*edit;
        const char* descricao;
    } casos[] = {
        {"CODIGO_SITUACAO_TRIBUTARIA", "Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!",
         &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit20Exit, &TF_Nota_Entrada_Detalhe_Item_Novo::TabICMS,
         &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit20, "DESCRICAO_SITUACAO_TRIBUTARIA"},
        {"SITUACAO_TRIBUTARIA_IPI", "Código Situação Tributária de IPI não cadastrado. Por Favor verifique!",
         &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit38Exit, &TF_Nota_Entrada_Detalhe_Item_Novo::TabIPI,
         &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit38, "DESCRICAO_SITUACAO_IPI"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        driver.ExpectMessage(MsgDlgType::Error, c.mensagem);
        Modifica(900, [&] {
            // A tab that belongs to neither case is made active first, and the description is
            // given a marker text. The tab switch then proves that the refusal brought the user
            // back, and the surviving marker proves that the handler stopped before it rewrote the
            // description.
            Item().PageControl4->SetActivePage(Item().TabISS);
            Itens().FieldByName(c.descricao).SetAsString("anterior");
            Itens().FieldByName(c.campo).SetAsString("999");
            (Item().*c.saida)(Item().*c.edit);
            EXPECT_EQ(Item().PageControl4->ActivePage(), Item().*c.aba);
            EXPECT_EQ(Item().ActiveControl(), Item().*c.edit);
            EXPECT_EQ(Itens().FieldByName(c.descricao).AsString(), "anterior") << "the rest of the exit is skipped";
        });
    }
}

// The opening checks the stored situation of each tax as its edit's exit does.
TEST_F(ImpostosItemTest, OpeningAnItemChecksEachStoredSituation)
{
    const struct {
        const char* campo;
        const char* mensagem;
        TabSheet* TF_Nota_Entrada_Detalhe_Item_Novo::*aba;
    } casos[] = {
        {"CODIGO_SITUACAO_TRIBUTARIA", "Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!",
         &TF_Nota_Entrada_Detalhe_Item_Novo::TabICMS},
        {"SITUACAO_TRIBUTARIA_IPI", "Código Situação Tributária de IPI não cadastrado. Por Favor verifique!",
         &TF_Nota_Entrada_Detalhe_Item_Novo::TabIPI},
        {"SITUACAO_TRIBUTARIA_PIS", "Código Situação Tributária de PIS/Cofins não cadastrado. Por Favor verifique!",
         &TF_Nota_Entrada_Detalhe_Item_Novo::TabPisCofins},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        // All three situations are reset to known codes before one is spoiled with 99. The item
        // kept the bad code of the previous round otherwise, and more than one message would
        // appear on opening.
        db.Session().Execute(std::string("UPDATE TALVO_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '040', "
                                         "SITUACAO_TRIBUTARIA_IPI = '00', SITUACAO_TRIBUTARIA_PIS = '50'"));
        db.Session().Execute(std::string("UPDATE TALVO_MAT.ITEM_ENTRADA SET ") + c.campo + " = '99'");
        // The message is expected before Modifica because it is raised while the window opens,
        // ahead of the script. The script only has to look at which tab was left active.
        driver.ExpectMessage(MsgDlgType::Error, c.mensagem);
        Modifica(900, [&] { EXPECT_EQ(Item().PageControl4->ActivePage(), Item().*c.aba); });
    }
}

// The natural-person rule of a PIS/COFINS situation is the save's check: leaving the edit neither warns nor stops.
TEST_F(ImpostosItemTest, LeavingAPisCofinsSituationBarredForANaturalPersonDescribesItWithoutAWarning)
{
    // Entity 500 is the invoice's supplier, turned into a natural person, and situation 70 is set
    // to refuse one. Leaving the edit must still fill the description and stay on the current tab;
    // no message is registered, so a warning would count against the test.
    db.Session().Execute("UPDATE TALVO_VEN.ENTIDADE SET TIPO_ENTIDADE = 'F' WHERE ID_ENTIDADE = 500");
    db.Session().Execute("UPDATE TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET DESCRICAO = 'Sem crédito', "
                         "PERMITE_PESSOA_FISICA = 0 WHERE CODIGO_SITUACAO_PIS_COFINS = '70'");
    Modifica(900, [&] {
        Item().PageControl4->SetActivePage(Item().TabISS);
        Itens().FieldByName("SITUACAO_TRIBUTARIA_PIS").SetAsString("70");
        Item().DBEdit51Exit(Item().DBEdit51);
        EXPECT_EQ(Itens().FieldByName("DESCRICAO_SITUACAO_PIS_COFINS").AsString(), "Sem crédito");
        EXPECT_EQ(Item().PageControl4->ActivePage(), Item().TabISS);
    });
}

// An emptied situation empties its description and nothing else.
TEST_F(ImpostosItemTest, AnEmptiedSituationEmptiesItsDescription)
{
    Modifica(900, [&] {
        // The descriptions get a marker first, so that finding them null shows they were emptied
        // by the exits. Had they been empty already, the result would prove nothing.
        for (const char* descricao : {"DESCRICAO_SITUACAO_TRIBUTARIA", "DESCRICAO_SITUACAO_IPI", "DESCRICAO_SITUACAO_PIS_COFINS"})
            Itens().FieldByName(descricao).SetAsString("anterior");
        for (const char* campo : {"CODIGO_SITUACAO_TRIBUTARIA", "SITUACAO_TRIBUTARIA_IPI", "SITUACAO_TRIBUTARIA_PIS"})
            Itens().FieldByName(campo).Clear();
        Item().DBEdit20Exit(Item().DBEdit20);
        Item().DBEdit38Exit(Item().DBEdit38);
        Item().DBEdit51Exit(Item().DBEdit51);
        for (const char* descricao : {"DESCRICAO_SITUACAO_TRIBUTARIA", "DESCRICAO_SITUACAO_IPI", "DESCRICAO_SITUACAO_PIS_COFINS"})
            EXPECT_TRUE(Itens().FieldByName(descricao).IsNull()) << descricao;
        // An empty code is neither unknown nor a new situation: no message appears and no tax is
        // calculated. The stored 240 of IPI stands for the figures that have to stay.
        EXPECT_EQ(V("VALOR_IPI"), 240) << "nothing is recomputed";
    });
}

TEST_F(ImpostosItemTest, AClosedInvoiceChangesNothing)
{
    Modifica(901, [&] {
        // Closed after the window has opened, so the edits are not what stops the change. A taxed
        // situation is written to the field and a full recalculation is asked for, and the ICMS
        // value still reads as it did before.
        lista->Q_Nota_Entrada.FieldByName("SITUACAO").SetAsString("F");
        const std::string aberta = Itens().FieldByName("VALOR_ICMS_NFE").AsString();
        Itens().FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetAsString("000");
        Recalcula();
        EXPECT_EQ(Itens().FieldByName("VALOR_ICMS_NFE").AsString(), aberta);
    });
}

// A released ICMS value is the user's own figure, here 300 where the rate would give 288. A price
// change takes that freedom back, but leaving the edit with the same price is not a change.
TEST_F(ImpostosItemTest, AChangedPriceCancelsAReleasedValueAndTheSamePriceKeepsIt)
{
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '000', ICMS = 12, "
                         "LIBERADO_VALOR_ICMS_NFE = 1, VALOR_ICMS_NFE = 300");
    Modifica(900, [&] {
        EXPECT_TRUE(Item().chkLiberadoICMS->Checked());
        EXPECT_FALSE(Item().DBEdit44->ReadOnly) << "the released value opens for typing";
        // The price is typed again with its old value, which runs the exit without altering
        // anything. The exit has to compare with the former price; reacting to the exit alone
        // would lose the 300.
        Item().DBEdit3->focus();
        Item().DBEdit3->set_text("240");
        Item().DBEdit13->focus();
        EXPECT_EQ(V("VALOR_ICMS_NFE"), 300) << "the same price cancels nothing";
        EXPECT_EQ(V("LIBERADO_VALOR_ICMS_NFE1"), 1);
        Item().DBEdit3->focus();
        Item().DBEdit3->set_text("250");
        Item().DBEdit13->focus();
        EXPECT_EQ(V("LIBERADO_VALOR_ICMS_NFE1"), 0);
        EXPECT_EQ(V("VALOR_MERCADORIA"), 2500);
        // 10 x 250 = 2,500 and 12 % of that is 300, the same figure as the released one. What
        // separates the two states is the release flag, now 0, and the new merchandise value.
        EXPECT_EQ(V("VALOR_ICMS_NFE"), 300) << "12 % of the new value";
        // The price is changed in the field while its edit is read-only, and the exit handler is
        // run by hand. The merchandise value stays at 2,500 instead of 3,000, so a locked edit
        // left with the keyboard does not recalculate the item.
        Item().DBEdit3->ReadOnly = true;
        Itens().FieldByName("VALOR_UNITARIO_ITEM").SetAsFloat(300);
        Item().DBEdit3->OnExit(Item().DBEdit3);
        EXPECT_EQ(V("VALOR_MERCADORIA"), 2500) << "a locked price left propagates nothing";
    });
}

// Choosing another unit in the list recomputes the stock quantity before the list is left.
TEST_F(ImpostosItemTest, AUnitChosenInTheListRecomputesTheStockQuantity)
{
    // Adds KG as a second unit with factor 1 beside the default CX with factor 20. Choosing entry
    // 1 of the list takes KG, and 10 units become 10 in stock instead of 200, without the focus
    // having left the list.
    db.Insert("TALVO_MAT.CONVERSAO_UNIDADE", {{"CODIGO_MATERIAL", 9}, {"UNIDADE_MEDIDA_CONVERSAO", "KG"},
                                              {"FATOR_CONVERSAO", 1}, {"UNIDADE_DEFAULT", 0}});
    Modifica(900, [&] {
        EXPECT_EQ(V("QUANTIDADE_UND"), 200);
        Item().DBLookupComboBox1->select_item(1);
        EXPECT_EQ(Itens().FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), "KG");
        EXPECT_EQ(V("QUANTIDADE_UND"), 10) << "10 purchased in KG";
    });
}

// An item whose IPI situation stays empty when it is changed.
TEST_F(ImpostosItemTest, AReleaseBoxWithoutItsSituationUnchecksItself)
{
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET SITUACAO_TRIBUTARIA_IPI = NULL");
    Modifica(900, [&] {
        Item().PageControl4->SetActivePage(Item().TabIPI);
        // Ticking the box asks for the IPI value to be opened for typing, which needs a situation
        // to judge by. Without one the handler resets the flag and the value edit stays read-only.
        Item().chkLiberadoIPI->check();
        EXPECT_EQ(V("LIBERADO_VALOR_IPI_NFE1"), 0);
        EXPECT_TRUE(Item().DBEdit48->ReadOnly);
    });
}

// The opening checks the situations, so a value released under an untaxed one is taken back and its box locked.
TEST_F(ImpostosItemTest, AValueReleasedUnderAnUntaxedSituationIsTakenBackOnOpening)
{
    // The item is stored with releases that do not fit its untaxed situations; ICMS situation 040
    // comes from the fixture. Opening clears the flags, the ICMS rate and its value of 50, and
    // disables the boxes so that the release cannot be repeated.
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET SITUACAO_TRIBUTARIA_IPI = '49', "
                         "SITUACAO_TRIBUTARIA_PIS = '70', ICMS = 12, VALOR_ICMS_NFE = 50, LIBERADO_VALOR_ICMS_NFE = 1, "
                         "LIBERADO_VALOR_IPI_NFE = 1, LIBERADO_VALOR_PIS_NFE = 1");
    using Janela = TF_Nota_Entrada_Detalhe_Item_Novo;
    const struct {
        DBCheckBox* Janela::*caixa;
        const char* flag;
    } casos[] = {
        {&Janela::chkLiberadoICMS, "LIBERADO_VALOR_ICMS_NFE1"},
        {&Janela::chkLiberadoIPI, "LIBERADO_VALOR_IPI_NFE1"},
        {&Janela::chkLiberadoPIS, "LIBERADO_VALOR_PIS_NFE1"},
    };
    Modifica(900, [&] {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.flag);
            EXPECT_EQ(V(c.flag), 0);
            EXPECT_FALSE((Item().*c.caixa)->Enabled);
        }
        // COFINS was not released in the stored row, but its box is disabled all the same, since
        // one situation code decides for both contributions.
        EXPECT_FALSE(Item().chkLiberadoCOFINS->Enabled) << "the PIS/COFINS situation governs both boxes";
        EXPECT_EQ(V("ICMS"), 0);
        EXPECT_EQ(V("VALOR_ICMS_NFE"), 0);
        EXPECT_TRUE(Item().DBEdit44->ReadOnly);
    });
}

// Without a PIS/COFINS situation a tick of either box takes both releases back.
TEST_F(ImpostosItemTest, APisOrCofinsTickWithoutTheSituationUnchecksBothAndLocksTheIPIRateWithoutItsOwn)
{
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET LIBERADO_VALOR_COFINS_NFE = 1");
    Modifica(900, [&] {
        // COFINS is released and its box shown as ticked before the situation is cleared. The
        // later 0 is therefore a release taken back, although the box that is clicked is the one
        // for PIS.
        ASSERT_TRUE(Item().chkLiberadoCOFINS->Checked());
        Itens().FieldByName("SITUACAO_TRIBUTARIA_PIS").Clear();
        Itens().FieldByName("SITUACAO_TRIBUTARIA_IPI").Clear();
        Item().PageControl4->SetActivePage(Item().TabPisCofins);
        Item().chkLiberadoPIS->check();
        EXPECT_EQ(V("LIBERADO_VALOR_PIS_NFE1"), 0);
        EXPECT_EQ(V("LIBERADO_VALOR_COFINS_NFE1"), 0);
        for (DBEdit* valor : {Item().DBEdit56, Item().DBEdit57})
            EXPECT_TRUE(valor->ReadOnly) << valor->Name();
        // The second half repeats the idea for IPI, whose situation was cleared above. Besides the
        // release being refused, the rate edit itself becomes read-only and grey.
        Item().PageControl4->SetActivePage(Item().TabIPI);
        Item().chkLiberadoIPI->check();
        EXPECT_TRUE(Item().DBEdit5->ReadOnly);
        EXPECT_EQ(Item().DBEdit5->Color, clBtnFace);
    });
}

// The box says that the invoice's discount is not to be considered. Ticking it cancels the
// released IPI value of 99 and computes it afresh, 10 % of 2,400 = 240. The PIS base still deducts
// the share.
TEST_F(ImpostosItemTest, TheDiscountBoxCancelsTheReleasesAndKeepsTheShareInTheIPIBase)
{
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '000', ICMS = 12, "
                         "LIBERADO_VALOR_IPI_NFE = 1, VALOR_IPI_NFE = 99, DESCONTO_NOTA = 100");
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET DESCONTOS = 100, TOTAL_PRODUTOS = 2400");
    Modifica(900, [&] {
        Item().cbNaoConsideraDesconto->check();
        EXPECT_EQ(V("NAO_CONSIDERA_DESCONTO"), 1);
        EXPECT_EQ(V("LIBERADO_VALOR_IPI_NFE1"), 0);
        EXPECT_EQ(V("BASE_CALCULO_IPI"), 2400) << "the discount share stays in the base";
        EXPECT_EQ(V("VALOR_IPI_NFE"), 240);
        // Expressed through the share standing in the row, so the check follows whatever portion
        // of the invoice's discount of 100 the window has given this item.
        EXPECT_EQ(V("BASE_CALCULO_PIS"), 2400 - V("DESCONTO_NOTA")) << "a PIS/COFINS base always deducts it";
    });
}

namespace {

// Tax type 5 carries the retention for every category (11 %, CPRB 3.5 %, additional 4/3/2 %), 6 only for
// category 99; service class 7; process 1 of company 1 with suspensions 11 and 12, process 2 of company 3 with
// suspension 21; company 2 is a branch of company 1's group.
class PrevidenciaItemTest : public JanelaItemTest {
protected:
    // Types 5 and 6 have the same rates and differ in who may use them: 5 allows all categories, 6
    // is tied to category 99, which the tested invoice does not have. Processes 1 and 2 belong to
    // different companies, which is what limits the rows shown in the process dialog.
    void SetUp() override
    {
        JanelaItemTest::SetUp();
        EmpresaNoBrasil();
        for (const int tipo : {5, 6})
            db.Insert("TALVO_FIS.TIPO_IMPOSTO",
                      {{"CODIGO_TIPO_IMPOSTO", tipo}, {"DESCRICAO", "INSS " + std::to_string(tipo)}, {"ENTRADA", 1},
                       {"REINF_RETENCAO_PREVIDENCIARIA", 1}, {"PERMITIR_TODAS_CATEGORIAS", tipo == 5 ? 1 : 0},
                       {"REINF_ALIQUOTA_PRINCIPAL", 11}, {"REINF_ALIQUOTA_CPRB", 3.5}, {"REINF_ALIQUOTA_15_ANOS", 4},
                       {"REINF_ALIQUOTA_20_ANOS", 3}, {"REINF_ALIQUOTA_25_ANOS", 2}});
        db.Insert("TALVO_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA", {{"SEQUENCIAL_CATEGORIA_ENTRADA", 99}, {"CODIGO_TIPO_IMPOSTO", 6}});
        db.Insert("TALVO_FIS.REINF_CLASSIFICACAO_SERVICO", {{"CODIGO", 7}, {"DESCRICAO", "Limpeza"}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 3}, {"RAZAO_SOCIAL", "Outra"}, {"UF", "MS"}});
        db.Insert("TALVO_FIS.FILIAL", {{"CODIGO_EMPRESA", 1}, {"CODIGO_EMPRESA_FILIAL", 2}, {"COLIGADA", 0}});
        for (const int processo : {1, 2})
            db.Insert("TALVO_FIS.REINF_PROCESSO", {{"ID_REINF_PROCESSO", processo}, {"NUMERO_PROCESSO", "0000000000000000000" + std::to_string(processo)},
                                                   {"CODIGO_TIPO_PROCESSO", processo}, {"CODIGO_EMPRESA", processo == 1 ? 1 : 3}});
        // The process of a suspension is its number divided by 10 without the remainder, so 11 and
        // 12 fall under process 1 and 21 under process 2. A new suspension number has to keep that
        // pattern or it will point to a process that is not there.
        for (const int suspensao : {11, 12, 21})
            db.Insert("TALVO_FIS.REINF_PROCESSO_SUSPENSAO",
                      {{"ID_REINF_PROCESSO_SUSPENSAO", suspensao}, {"ID_REINF_PROCESSO", suspensao / 10},
                       {"CODIGO_SUSPENSAO", suspensao}, {"CODIGO_INDICATIVO_SUSPENSAO", "01"}});
    }
    // Adds a row to item 901. Tipo is P for the principal retention and A for the additional one.
    // These rows are stored directly, so the item's record sums them as it is opened, before any
    // dialog has been used.
    void Processo(int Id, int Suspensao, const char* Tipo, double ValorRetido)
    {
        db.Insert("TALVO_MAT.ITEM_ENTRADA_PROCESSO", {{"ID_ITEM_ENTRADA_PROCESSO", Id}, {"SEQUENCIAL_ITEM_ENTRADA", 901},
                                                      {"TIPO", Tipo}, {"ID_REINF_PROCESSO_SUSPENSAO", Suspensao},
                                                      {"VALOR", ValorRetido}});
    }
    double Campo(const char* Nome) { return Itens().FieldByName(Nome).AsFloat(); }
    // Writes the dataset field and starts no edit event. Where a calculation should follow, the
    // script calls the matching exit itself; until then the totals keep their earlier values.
    void Define(const char* Nome, double Valor) { Itens().FieldByName(Nome).SetAsFloat(Valor); }
    // The item of invoice 900 open in the window, the script run inside it, then its changes dropped.
    void NaJanela(const std::function<void()>& Script)
    {
        // The question on leaving is answered with No. Messages that the script is to raise are
        // registered before this helper is called, so they stand ahead of this closing question.
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
        driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
            Item().PageControl4->select_page(Item().tbPrevidencia);
            Script();
            Item().B_Sair->Click();
        });
        Cabecalho().b_modifica_itemClick(nullptr);
        driver.Verify();
    }
    ScriptedDriver driver;
};

}

// Calls the database procedure without a window. The principal is 5,000 x 11 % = 550. The
// additional sums the three ages: 100 x 4 % + 200 x 3 % + 300 x 2 % = 4 + 6 + 6 = 16.
TEST_F(ItemNotaEntradaTest, TheRetentionProcedureGivesThePrincipalAndTheAdditionalOfTheThreeAges)
{
    platform::db::StoredProc proc(nullptr, "", "Data_Base");
    proc.StoredProcName = "TALVO_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA";
    const std::pair<const char*, double> entradas[] = {
        {"B", 5000}, {"A", 11}, {"P", 0}, {"B15", 100}, {"A15", 4}, {"B20", 200}, {"A20", 3}, {"B25", 300}, {"A25", 2},
        {"AD", 0}};
    // P and AD are created as input and output because the procedure returns its results through
    // them; the others are inputs. Both start at 0, so the amounts read afterwards are the
    // procedure's.
    for (auto [nome, valor] : entradas)
        proc.Params()
            .CreateParam(platform::db::DataType::Float, nome,
                         std::string(nome) == "P" || std::string(nome) == "AD" ? platform::db::ParamDirection::InputOutput
                                                                               : platform::db::ParamDirection::Input)
            .SetAsFloat(valor);
    proc.ExecProc();
    EXPECT_DOUBLE_EQ(proc.ParamByName("P").AsFloat(), 550);
    EXPECT_DOUBLE_EQ(proc.ParamByName("AD").AsFloat(), 16);
}

// The longest path of the retention tab: ticking it, seeding the base, choosing the types, opening
// the process dialog, releasing the principal and taking the release back, then saving. The
// figures build on one another, so a change to an early amount moves those after it.
TEST_F(PrevidenciaItemTest, TheRetentionFollowsTheTaxTypeTheBasesTheProcessesAndTheReleases)
{
    // What a Brazilian item's save checks: an out-of-state CFOP with its credits and the three situations.
    db.Insert("TALVO_MAT.NATUREZA_OPERACAO", {{"CODIGO_NATUREZA_OPERACAO", 2101}, {"TIPO_NATUREZA", "FE"},
                                              {"OPERACAO", "E"}, {"NOME", "Compra para industrialização"}});
    db.Insert("TALVO_FIS.BASE_CREDITO_PIS_COFINS", {{"CODIGO_CREDITO", 9}, {"DESCRICAO", "Serviços"}});
    db.Insert("TALVO_FIS.TIPO_CREDITO_PIS_COFINS", {{"CODIGO_CREDITO", 109}, {"DESCRICAO", "Alíquota básica"}});
    db.Insert("TALVO_FIS.BASE_CREDITO_CFOP", {{"CODIGO_BASE_CREDITO", 9}, {"CODIGO_NATUREZA_OPERACAO", 2101}});
    db.Insert("TALVO_FIS.TIPO_CREDITO_CFOP", {{"CODIGO_TIPO_CREDITO", 109}, {"CODIGO_NATUREZA_OPERACAO", 2101}});
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "040"}, {"CODIGO_TIPO_TRIBUTACAO", 2}});
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_IPI", {{"CODIGO_SITUACAO_IPI", "49"}, {"OPERACAO", "E"},
                                                    {"CODIGO_TIPO_TRIBUTACAO", 3}});
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = 2101, CODIGO_BASE_CREDITO = 9, "
                         "CODIGO_TIPO_CREDITO = 109, CODIGO_SITUACAO_TRIBUTARIA = '040', ICMS = 0, "
                         "SITUACAO_TRIBUTARIA_IPI = '49', SITUACAO_TRIBUTARIA_PIS = '70'");
    // The principal rows total 100 + 50 + 999 = 1,149, but suspension 21 belongs to a process of
    // company 3. The record's first sum takes in all three, while the dialog counts the two of the
    // company's own group, 150.
    Processo(101, 11, "P", 100);
    Processo(102, 12, "P", 50);
    Processo(103, 21, "P", 999);
    Processo(104, 11, "A", 7);
    Abre(900);
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        // Before the retention is ticked, the edit is disabled and the search button has lost its
        // click handler, so both ways to choose a type are shut. Ticking the box restores them.
        EXPECT_FALSE(Item().edtTipoImposto->Enabled) << "the tab is locked without the retention";
        EXPECT_FALSE(Item().btnTipoImposto->OnClick);
        Item().PageControl4->select_page(Item().tbPrevidencia);
        Item().chkPossuiContribuicao->check();
        EXPECT_TRUE(Item().edtTipoImposto->Enabled);
        EXPECT_FALSE(Item().edtPrevBaseCalculo->ReadOnly);
        EXPECT_TRUE(Item().chkLiberaRetencaoPrincipal->Enabled);
        EXPECT_DOUBLE_EQ(Campo("PREV_BASE_CALCULO"), 2400) << "seeded from the merchandise";
        Define("PREV_BASE_CALCULO", 5000);
        Define("PREV_RETENCAO_SUBCONTRATADO", 50);
        Define("CODIGO_TIPO_IMPOSTO", 5);
        Item().edtTipoImpostoExit(nullptr);
        EXPECT_EQ(Itens().FieldByName("DESCRICAO_TIPO_IMPOSTO").AsString(), "INSS 5");
        EXPECT_DOUBLE_EQ(Campo("PREV_ALIQUOTA"), 11);
        EXPECT_DOUBLE_EQ(Campo("PREV_RETENCAO_PRINCIPAL"), 550);
        // 550 less 50 for the subcontractor and 1,149 in processes. The negative total is the
        // expected figure at this point; it becomes 350 once the dialog has returned its own sum.
        EXPECT_DOUBLE_EQ(Campo("PREV_TOTAL_PRINCIPAL"), 550 - 50 - 1149) << "the record sums every stored row";
        EXPECT_TRUE(Item().edtPrincipalAliq->ReadOnly) << "the type keeps its rates";
        Define("PREV_BASE_15_ANOS", 100);
        Define("PREV_BASE_20_ANOS", 200);
        Define("PREV_BASE_25_ANOS", 300);
        Item().edt25Anos->OnExit(Item().edt25Anos);
        EXPECT_DOUBLE_EQ(Campo("PREV_RETENCAO_ADICIONAL"), 16);
        Define("CODIGO_TIPO_SERVICO", 7);
        Item().edtTipoServicoExit(nullptr);
        EXPECT_EQ(Itens().FieldByName("DESCRICAO_TIPO_SERVICO").AsString(), "Limpeza");

        // This script is registered while the item's own script is running, just before the label
        // that opens the dialog is clicked. It reads the footer of the amount column and closes.
        driver.OnModal("F_Nota_Entrada_Detalhe_Item_Processos", [&](Form& form) {
            auto& processos = static_cast<TF_Nota_Entrada_Detalhe_Item_Processos&>(form);
            EXPECT_EQ(processos.qryItemProcesso.RecordCount(), 2) << "the principal rows of the company's group";
            auto& v = *processos.grdProcessosItemEntradaDBTableView1;
            EXPECT_EQ(v.FooterText(*v.GetColumnByFieldName("valor")), "R$ 150,00");
            processos.B_Sair->click();
        });
        // The process rows refer to a stored item, so the click saves first and only then opens
        // the dialog. On return the item is again in edit and the field holds the dialog's sum:
        // 550 - 50 - 150 = 350 for the principal, and 350 + 16 - 7 = 359 overall.
        Item().lblPrevProcessoPrincipal->click();
        EXPECT_EQ(Valor("PREV_BASE_CALCULO", 901), "5000") << "the item is saved before the dialog";
        EXPECT_EQ(Valor("NVL(SITUACAO_TRIBUTARIA_COFINS, 'nulo')", 901), "70") << "after the header's item check";
        EXPECT_EQ(Itens().State(), DatasetState::Edit);
        EXPECT_DOUBLE_EQ(Campo("PREV_VALOR_PROCESSO_PRINCIPAL"), 150);
        EXPECT_DOUBLE_EQ(Campo("PREV_TOTAL_PRINCIPAL"), 350);
        EXPECT_DOUBLE_EQ(Campo("PREV_TOTAL_GERAL"), 350 + 16 - 7) << "the additional row of 7";

        Item().chkLiberaRetencaoPrincipal->check();
        EXPECT_FALSE(Item().edtPrincipalRetApurada->ReadOnly);
        // With the release on, the 600 typed survives a new base of 6,000, though the totals still
        // follow it: 600 - 50 - 150 = 400. Taking the release away computes the retention at once
        // from that base, 6,000 x 11 % = 660.
        Define("PREV_RETENCAO_PRINCIPAL", 600);
        Define("PREV_BASE_CALCULO", 6000);
        Item().edtPrevBaseCalculo->OnExit(Item().edtPrevBaseCalculo);
        EXPECT_DOUBLE_EQ(Campo("PREV_RETENCAO_PRINCIPAL"), 600) << "a released retention is the user's";
        EXPECT_DOUBLE_EQ(Campo("PREV_TOTAL_PRINCIPAL"), 400);
        Item().chkLiberaRetencaoPrincipal->check(false);
        EXPECT_TRUE(Item().edtPrincipalRetApurada->ReadOnly);
        EXPECT_DOUBLE_EQ(Campo("PREV_RETENCAO_PRINCIPAL"), 660);
        Item().B_Grava->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
    // The save after the release was withdrawn stores the computed amount and a flag of 0, so
    // opening the item again will not treat the 660 as the user's figure.
    EXPECT_EQ(Valor("PREV_RETENCAO_PRINCIPAL || '/' || LIBERA_RETENCAO_PRINCIPAL", 901), "660/0");
}

TEST_F(PrevidenciaItemTest, TheRetentionTotalsAreExactDecimalAmounts)
{
    Abre(900);
    NaJanela([&] {
        Define("PREV_RETENCAO_PRINCIPAL", 0.30);
        Define("PREV_RETENCAO_SUBCONTRATADO", 0.10);
        Define("PREV_VALOR_PROCESSO_PRINCIPAL", 0.10);
        Define("PREV_RETENCAO_ADICIONAL", 0.70);
        Define("PREV_VALOR_PROCESSO_ADICIONAL", 0.60);
        Item().edtPrincipalRetApuradaExit(Item().edtPrincipalRetApurada);
        EXPECT_EQ(Campo("PREV_TOTAL_PRINCIPAL"), 0.1) << "0.3 - 0.1 - 0.1 in binary is 0.09999999999999998";
        EXPECT_EQ(Campo("PREV_TOTAL_ADICIONAL"), 0.1);
        EXPECT_EQ(Campo("PREV_TOTAL_GERAL"), 0.2);
        // The base has to be 0, because ticking the retention seeds an empty base alone. The seed
        // is merchandise plus expenses less the invoice's discount share: 0.70 + 0.10 - 0.60 =
        // 0.20.
        Define("PREV_BASE_CALCULO", 0);
        Define("VALOR_MERCADORIA", 0.70);
        Define("DESPESAS_ACESSORIAS", 0.10);
        Define("DESCONTO_NOTA", 0.60);
        Item().chkPossuiContribuicao->check();
        EXPECT_EQ(Campo("PREV_BASE_CALCULO"), 0.2) << "the base seeded from the merchandise";
    });
}

// The tax type offers two principal rates, 11 and 3.5. The supplier's flag chooses between them,
// and a flag that was not filled counts as no, so the ordinary 11 applies.
TEST_F(PrevidenciaItemTest, ThePrincipalRateIsTheCPRBOneOnlyForASupplierOnGrossRevenue)
{
    const std::pair<Variant, double> casos[] = {{Variant(1), 3.5}, {Variant(0), 11}, {Variant(), 11}};
    for (const auto& [receitaBruta, aliquota] : casos) {
        db.Session().Execute("UPDATE TALVO_MAT.FORNECEDOR SET PREVIDENCIA_SOBRE_RECEITA_BRU = :F", {{"F", receitaBruta}});
        Abre(900);
        NaJanela([&] {
            Define("CODIGO_TIPO_IMPOSTO", 5);
            Item().edtTipoImpostoExit(nullptr);
            EXPECT_DOUBLE_EQ(Campo("PREV_ALIQUOTA"), aliquota) << receitaBruta.AsString();
        });
    }
}

// A refused code stays in the field so that it can be seen and corrected; its description is
// emptied and the focus returns to the edit. Type 6 exists but is limited to another category, and
// service 8 does not exist at all; both are reported as not found.
TEST_F(PrevidenciaItemTest, TypesNotAllowedOrUnknownAreRefusedWithTheirCodeKept)
{
    Abre(900);
    driver.ExpectMessage(MsgDlgType::Warning,
                         "Código tipo imposto informado não foi encontrado.\r Verifique o cadastro de Tipo Imposto!");
    driver.ExpectMessage(MsgDlgType::Warning, "Código tipo serviço informado não foi encontrado.");
    NaJanela([&] {
        Item().chkPossuiContribuicao->check();
        Define("CODIGO_TIPO_IMPOSTO", 6);
        EXPECT_THROW(Item().edtTipoImpostoExit(nullptr), EAbort) << "type 6 is for category 99 only";
        EXPECT_TRUE(Itens().FieldByName("DESCRICAO_TIPO_IMPOSTO").IsNull());
        EXPECT_DOUBLE_EQ(Campo("CODIGO_TIPO_IMPOSTO"), 6);
        EXPECT_EQ(Item().ActiveControl(), Item().edtTipoImposto) << Item().ActiveControl()->Name();
        // The tax type is cleared before the service type is tried, so the second refusal concerns
        // the service alone.
        Itens().FieldByName("CODIGO_TIPO_IMPOSTO").Clear();
        Define("CODIGO_TIPO_SERVICO", 8);
        EXPECT_THROW(Item().edtTipoServicoExit(nullptr), EAbort);
        EXPECT_TRUE(Itens().FieldByName("DESCRICAO_TIPO_SERVICO").IsNull());
    });
}

// A new base is 2,400 + 30 of expenses - 100 of discount share = 2,330, or 2,430 where the item
// does not consider the discount. A base already filled, 777, is left as it is.
TEST_F(PrevidenciaItemTest, CheckingTheRetentionSeedsAnEmptyBaseOnlyAndAClosedInvoiceIgnoresIt)
{
    struct Caso {
        double base;
        bool semDesconto;
        double esperada;
    };
    // Both values are stored before the invoice is opened, since the flag for the discount is the
    // item's own. The expenses and the share are set inside the window, before the box is ticked.
    for (const Caso& c : {Caso{0, false, 2330}, Caso{0, true, 2430}, Caso{777, false, 777}}) {
        db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET PREV_BASE_CALCULO = :B, NAO_CONSIDERA_DESCONTO = :N",
                             {{"B", Variant(c.base)}, {"N", Variant(c.semDesconto ? 1 : 0)}});
        Abre(900);
        NaJanela([&] {
            Define("DESPESAS_ACESSORIAS", 30);
            Define("DESCONTO_NOTA", 100);
            Item().chkPossuiContribuicao->check();
            EXPECT_DOUBLE_EQ(Campo("PREV_BASE_CALCULO"), c.esperada) << c.base << c.semDesconto;
        });
    }
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET PREV_BASE_CALCULO = 0");
    Abre(900);
    // On a closed invoice the click handler is run by hand with the flag already set. The base
    // stays 0 and the process link stays disabled, so a closed item gains no retention data.
    lista->Q_Nota_Entrada.FieldByName("SITUACAO").SetAsString("F");
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        Define("PREV_POSSUI_CONTRIBUICAO", 1);
        Item().chkPossuiContribuicaoClick(nullptr);
        EXPECT_DOUBLE_EQ(Campo("PREV_BASE_CALCULO"), 0);
        EXPECT_FALSE(Item().lblPrevProcessoPrincipal->Enabled);
        Itens().Cancel();
        Item().B_Sair->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
}

// The dialog's total is summed in decimal. Exact equality with 0.30 is the purpose of the check,
// and the two rows of 0.10 and 0.20 are the smallest pair that shows the difference.
TEST_F(PrevidenciaItemTest, TheProcessesAmountIsTheExactSumOfItsRows)
{
    Processo(101, 11, "P", 0.10);
    Processo(102, 12, "P", 0.20);
    // The dialog is built without the item window: it takes the item, the kind of retention, 0 for
    // principal rows and 1 for additional ones, and the company. Company 2 is used so that the
    // rows of company 1's process are found through the branch link.
    TF_Nota_Entrada_Detalhe_Item_Processos dialogo(nullptr, 901, U_Nota_Entrada_Detalhe_Item_Processos::TipoProcessoRetencao(0), 2);
    ScriptedDriver d;
    d.OnModal("F_Nota_Entrada_Detalhe_Item_Processos", [&](Form&) {
        ASSERT_EQ(dialogo.qryItemProcesso.RecordCount(), 2);
        EXPECT_EQ(dialogo.valorTotalDosProcessos(), 0.30) << "added in binary 0.30000000000000004";
        dialogo.B_Sair->click();
    });
    dialogo.ShowModal();
    d.Verify();
}

// Unlike the item window, this dialog has no save of its own. A row is in the database as soon as
// it is posted, and a deletion likewise, which is why the stored sums are read while the dialog is
// still open.
TEST_F(PrevidenciaItemTest, TheProcessesDialogWritesEachRowAtOnceAndRefusesOneWithoutAValue)
{
    Processo(101, 11, "A", 10);
    TF_Nota_Entrada_Detalhe_Item_Processos dialogo(nullptr, 901, U_Nota_Entrada_Detalhe_Item_Processos::TipoProcessoRetencao(1), 2);
    ScriptedDriver d;
    d.ExpectMessage(MsgDlgType::Error, U_Nota_Entrada_Detalhe_Item_Processos::kValorRetidoNaoInformado);
    d.OnModal("F_Nota_Entrada_Detalhe_Item_Processos", [&](Form&) {
        EXPECT_EQ(dialogo.qryItemProcesso.RecordCount(), 1) << "a branch sees its group head's processes";
        // Adding a row starts with the search for a suspension, which lists the three that exist.
        // The chosen one gives the row its suspension code, and the dialog fills TIPO with the
        // kind it was opened for.
        d.OnModal("F_PesquisaGlobal5", [](Form&) {
            ASSERT_EQ(F_PesquisaGlobal5->Query.RecordCount(), 3);
            F_PesquisaGlobal5->Query.Locate("ID", Variant(12));
            F_PesquisaGlobal5->B_OK->click();
        });
        dialogo.b_add_obj_custo_empenho->click();
        auto& q = dialogo.qryItemProcesso;
        EXPECT_EQ(q.FieldByName("CODIGO_SUSPENSAO").AsInteger(), 12);
        EXPECT_EQ(q.FieldByName("TIPO").AsString(), "A");
        // The search fills everything but the amount, so the first post is refused and the row
        // stays in edit. With 40 typed the same row goes through, and the stored additional rows
        // sum to 10 + 40 = 50.
        EXPECT_THROW(q.Post(), EAbort);
        q.FieldByName("VALOR").SetAsFloat(40);
        q.Post();
        EXPECT_EQ(NotaEntradaTest::Valor("SELECT SUM(VALOR) FROM TALVO_MAT.ITEM_ENTRADA_PROCESSO WHERE TIPO = 'A'"), "50");
        d.OnModal("F_PesquisaGlobal5", [](Form&) { F_PesquisaGlobal5->B_Cancela->click(); });
        dialogo.b_add_obj_custo_empenho->click();
        EXPECT_EQ(q.RecordCount(), 2) << "a cancelled search drops the new row";
        // The first row is the original one of 10; deleting it leaves the 40 both in the table and
        // in the dialog's total.
        q.First();
        dialogo.b_exc_obj_custo_empenho->click();
        EXPECT_EQ(NotaEntradaTest::Valor("SELECT SUM(VALOR) FROM TALVO_MAT.ITEM_ENTRADA_PROCESSO"), "40");
        EXPECT_DOUBLE_EQ(dialogo.valorTotalDosProcessos(), 40);
        dialogo.B_Sair->click();
    });
    dialogo.ShowModal();
    d.Verify();
}

// Opening the process dialog saves the item with its post handler taken off for the moment. If
// that save fails, the handler still has to come back, or later saves would skip the header's
// checks without a sign.
TEST_F(PrevidenciaItemTest, AFailingSaveBeforeTheProcessesShowsNoDialogAndRestoresThePostHandler)
{
    Abre(900);
    int chamadas = 0;
    // The header's handler is replaced by a counter. It stays at 0 through the failing save, and a
    // direct call afterwards raises it to 1, which shows that the very same handler was put back.
    Itens().BeforePost = [&](platform::db::Dataset&) { ++chamadas; };
    NaJanela([&] {
        Item().chkPossuiContribuicao->check();
        Define("PREV_BASE_CALCULO", 1e20);
        EXPECT_ANY_THROW(Item().AbreProcessosRetencao(0, "PREV_VALOR_PROCESSO_PRINCIPAL", Variant(1), Variant(901)));
        EXPECT_EQ(chamadas, 0) << "the save runs without the post handler";
        EXPECT_EQ(Itens().State(), DatasetState::Edit);
        ASSERT_TRUE(Itens().BeforePost);
        Itens().BeforePost(Itens());
        EXPECT_EQ(chamadas, 1) << "the handler is back";
        // Set back to 0 so that the amount that made the save fail is no longer in the row when
        // the window is left.
        Define("PREV_BASE_CALCULO", 0);
    });
    // The counter is a local of this test and the handler refers to it. Removing the handler here
    // keeps a later post, for instance while the fixture is taken down, from using a variable that
    // is gone.
    Itens().BeforePost = nullptr;
}

namespace {

// Material 9 kept by lot and sold as product 91 (its own KG, one a box) and 92 (boxes of 20 kg); item 901 holds
// 200 kg.
class LoteItemTest : public JanelaItemTest {
protected:
    // Product 91 is sold in the material's own unit and product 92 in boxes of 20. A lot's
    // quantity counts in its product's unit, so the comparison with the item's 200 kg multiplies
    // by the box: 10 lots units of product 92 are 200 kg, and of product 91 they are 10.
    void SetUp() override
    {
        JanelaItemTest::SetUp();
        db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET UTILIZA_LOTE_VALIDADE = 'S' WHERE CODIGO_MATERIAL = 9");
        Produto(91, "KG", 1, "CARNE KG");
        Produto(92, "CX", 20, "CARNE CAIXA");
    }
    void Produto(int Chave, const char* Unidade, double Caixa, const char* Descricao)
    {
        db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", Chave}, {"SEQUENCIAL_PRODUTO", Chave}, {"CODIGO_MATERIAL", 9},
                                        {"CODIGO_UNIDADE_MEDIDA", Unidade}, {"QUANTIDADE_CAIXA", Caixa},
                                        {"DESCRICAO", Descricao}});
    }
    // Each lot gets a validity 30 days ahead and a number made from its key, so it passes the lot
    // checks unless a test sets a quantity that fails them.
    void Lote(int Chave, int Produto, double Quantidade)
    {
        db.Insert("TALVO_MAT.LOTE_VALIDADE",
                  {{"ID_LOTE_VALIDADE", Chave}, {"SEQUENCIAL_ITEM_ENTRADA", 901}, {"SEQUENCIAL_PRODUTO", Produto},
                   {"QUANTIDADE", Quantidade}, {"DATA_VALIDADE", platform::text::Today().Value() + 30},
                   {"NUMERO_LOTE_FABRICA", "F" + std::to_string(Chave)}});
    }
    // The stored lots of item 901 as "product:quantity;".
    std::string Gravados()
    {
        std::string texto;
        for (const auto& l : db.Session().Execute("SELECT SEQUENCIAL_PRODUTO, QUANTIDADE FROM TALVO_MAT.LOTE_VALIDADE "
                                                  "WHERE SEQUENCIAL_ITEM_ENTRADA = 901 ORDER BY ID_LOTE_VALIDADE").rows)
            texto += l[0].AsString() + ":" + l[1].AsString() + ";";
        return texto;
    }
    Query& Lotes() { return Item().Q_LoteValidade; }
    // Puts the current lot in edit and fills its three checked fields, without posting. The test
    // decides when to post and whether a refusal is expected, and an empty number is passed on as
    // such.
    void DefineLote(double Quantidade, double Validade, const char* Numero)
    {
        Lotes().Edit();
        Lotes().FieldByName("QUANTIDADE").SetAsFloat(Quantidade);
        Lotes().FieldByName("DATA_VALIDADE").SetAsFloat(Validade);
        Lotes().FieldByName("NUMERO_LOTE_FABRICA").SetAsString(Numero);
    }
    ScriptedDriver driver;
};

}

// The tab needs a material kept by lots, an open invoice and no transfer; each case after the
// first removes one of these. The window's height follows the tab, and the page control disappears
// with it because no other tab is shown here.
TEST_F(LoteItemTest, TheLotTabAndTheWindowHeightFollowTheMaterialAndTheInvoice)
{
    struct Caso {
        const char* usaLote;
        const char* situacao;
        int transferencia;
        bool aba;
    };
    Lote(51, 91, 200);
    for (const Caso& c : {Caso{"S", "A", 0, true}, Caso{"N", "A", 0, false}, Caso{"S", "O", 0, false},
                          Caso{"S", "A", 1, false}}) {
        db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET UTILIZA_LOTE_VALIDADE = :U WHERE CODIGO_MATERIAL = 9",
                             {{"U", Variant(c.usaLote)}});
        Abre(900);
        lista->Q_Nota_Entrada.FieldByName("SITUACAO").SetAsString(c.situacao);
        lista->Q_Nota_Entrada.FieldByName("TRANSFERENCIA").SetAsFloat(c.transferencia);
        ScriptedDriver casos;
        // The invoice with SITUACAO O is left without a question, so the answer is registered for
        // the open ones alone. The driver is local to the round for the same reason.
        if (std::string(c.situacao) == "A")
            casos.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
        casos.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form& form) {
            EXPECT_EQ(Item().TabLoteValidade->TabVisible, c.aba) << c.usaLote << c.situacao << c.transferencia;
            EXPECT_EQ(form.Height, c.aba ? kAlturaComAbas : kAlturaSemAbas);
            EXPECT_EQ(Item().PageControl1->Visible, c.aba);
            EXPECT_GE(form.Left, 0);
            EXPECT_LE(form.Top + form.Height, App().Screen.Height - 30) << "the bottom 30 pixels above the screen's";
            EXPECT_EQ(Lotes().RecordCount(), 1) << "the lots are read whether the tab shows or not";
            Item().B_Sair->Click();
        });
        Cabecalho().b_modifica_itemClick(nullptr);
        casos.Verify();
    }
}

// A lot may belong partly to another item through a transfer. The grid shows the transferred 40 in
// place of lot 52's own 60, while the total adds all three amounts: 5 x 20 + 60 + 40 = 200.
TEST_F(LoteItemTest, TheGridListsATransferredLotByItsTransferAndTheTotalCountsBoth)
{
    Lote(51, 92, 5);
    Lote(52, 91, 60);
    db.Insert("TALVO_MAT.LOTE_VALIDADE_TRANSFERENCIA",
              {{"ID_LOTE_VALIDADE", 52}, {"SEQUENCIAL_ITEM_ENTRADA", 901}, {"QUANTIDADE", 40}});
    Abre(900);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        ASSERT_EQ(Lotes().RecordCount(), 2);
        Lotes().First();
        EXPECT_EQ(Lotes().FieldByName("QUANTIDADE").AsFloat(), 5);
        EXPECT_EQ(Lotes().FieldByName("DESCRICAO").AsString(), "CARNE CAIXA");
        EXPECT_EQ(Lotes().FieldByName("QUANTIDADE").DisplayText(), "5,000");
        Lotes().Next();
        EXPECT_EQ(Lotes().FieldByName("QUANTIDADE").AsFloat(), 40) << "the transfer's quantity";
        EXPECT_EQ(Item().Q_TotalLote.FieldByName("QUANTIDADE").AsFloat(), 200) << "5 boxes of 20, 60 and 40 kg";
        Item().B_Sair->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
}

// Goes through the lot checks in the order in which they run: zero quantity, missing validity,
// missing number, expired validity, then the total. Each post corrects one defect and meets the
// next, so adding or moving a check changes the sequence of expected messages.
TEST_F(LoteItemTest, AnAddedLotIsStoredAtOnceAndItsEditsAreCheckedFromModifica)
{
    Lote(51, 92, 5);
    Abre(900);
    const double hoje = platform::text::Today().Value();
    // Adding a lot asks for its product. The search leaves out product 91, so a single row is
    // listed, and accepting it takes product 92.
    driver.OnModal("F_PesquisaGlobal", [](Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal&>(f);
        p.B_PesquisaClick(nullptr);
        EXPECT_EQ(p.Query.RecordCount(), 1) << "several products with one of a piece a box: only the other units";
        EXPECT_EQ(p.Query.Fields()[0].DisplayLabel(), "Codigo");
        p.B_OKClick(nullptr);
    });
    for (const char* recusa : {kLoteQuantidadeZero, kLoteValidadeNula, kLoteNumeroNulo, kLoteValidadeVencida,
                               kLoteMaiorQueNota, kLoteDivergente})
        driver.ExpectMessage(MsgDlgType::Error, recusa);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form& form) {
        Item().PageControl1->select_page(Item().TabLoteValidade);
        Item().b_AdicionaLote->Click();
        EXPECT_EQ(Gravados(), "92:0;92:5;") << "the new lot is written at once";
        EXPECT_EQ(Lotes().RecordCount(), 2);
        EXPECT_EQ(Item().DBGrid2View->Records().size(), 2u);
        ASSERT_EQ(Lotes().State(), DatasetState::Edit);
        EXPECT_EQ(Lotes().FieldByName("SEQUENCIAL_PRODUTO").AsInteger(), 92);
        // The lot added by the button can be posted with quantity 0 and no number, since its
        // checks start with b_ModificaLote. The same contents are refused a few lines further down
        // once that button was pressed.
        DefineLote(0, hoje, "");
        Lotes().Post();
        EXPECT_EQ(Gravados(), "92:0;92:5;") << "after Adiciona an edit goes without the lot's checks";
        Item().b_ModificaLote->Click();
        ASSERT_EQ(Lotes().State(), DatasetState::Edit);
        EXPECT_THROW(Lotes().Post(), EAbort) << "quantity 0";
        EXPECT_EQ(Item().DBGrid2View->FocusedColumn(), Item().DBGrid2View->Columns().at(4));
        // The zero check compares with 0 exactly, so -5 passes it and the missing validity is
        // reported instead. A validity of today counts as expired as well; tomorrow is the first
        // accepted day.
        DefineLote(-5, 0, "");
        Lotes().FieldByName("DATA_VALIDADE").Clear();
        EXPECT_THROW(Lotes().Post(), EAbort) << "a negative quantity passes the zero check; no validity";
        Lotes().FieldByName("DATA_VALIDADE").SetAsFloat(hoje);
        EXPECT_THROW(Lotes().Post(), EAbort) << "no lot number";
        Lotes().FieldByName("NUMERO_LOTE_FABRICA").SetAsString("L7");
        EXPECT_THROW(Lotes().Post(), EAbort) << "validity today";
        Lotes().FieldByName("DATA_VALIDADE").SetAsFloat(hoje + 1);
        Lotes().Post();
        EXPECT_EQ(Gravados(), "92:-5;92:5;");
        DefineLote(10, hoje + 1, "L7");
        // 10 + 5 boxes of 20 are 300 kg against the item's 200. The total is examined after the
        // row has been written, so the refusal leaves the 10 in the table, as the stored list
        // shows.
        EXPECT_THROW(Lotes().Post(), EAbort) << "300 kg in lots for 200 in the item";
        EXPECT_EQ(Gravados(), "92:10;92:5;") << "written before the total is checked";
        CloseAction fecha = CloseAction::Hide;
        // The close handler is called directly with an action it may change. Lots that do not add
        // up to the item turn it into None, which keeps the window open, so the mismatch has to be
        // settled before leaving.
        Item().FormClose(&form, fecha);
        EXPECT_EQ(fecha, CloseAction::None) << "the lots do not add up to the item";
        // 5 + 5 boxes of 20 are the item's 200 kg, so the post is accepted and the window can
        // close.
        DefineLote(5, hoje + 1, "L7");
        Lotes().Post();
        Item().B_Sair->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Gravados(), "92:5;92:5;");
}

// Lot 53 is deleted on request, and lot 52 with quantity 0 goes when the window closes. What
// remains is lot 51, 10 x 20 = 200 kg, which is also why the window lets itself be closed.
TEST_F(LoteItemTest, DeletingALotWritesItAtOnceAndClosingDropsTheEmptyOnes)
{
    Lote(51, 92, 10);
    Lote(52, 91, 0);
    Lote(53, 91, 40);
    Abre(900);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrYes);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        ASSERT_TRUE(Lotes().Locate("ID_LOTE_VALIDADE", Variant(53)));
        Item().b_ExcluiLote->Click();
        // The empty lot is still stored at this point, which separates the two steps: the button
        // removes one row, the closing removes the empty ones.
        EXPECT_EQ(Gravados(), "92:10;91:0;");
        EXPECT_EQ(Item().Q_TotalLote.FieldByName("QUANTIDADE").AsFloat(), 200);
        Item().B_Sair->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Gravados(), "92:10;");
}

// A lot needs a stored item to refer to. Choosing the tab on a new item therefore saves it,
// returns it to edit and creates a first lot with the item's whole quantity.
TEST_F(LoteItemTest, ChoosingTheLotTabStoresANewItemAndGivesItItsFirstLot)
{
    Abre(900);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form& form) {
        EXPECT_FALSE(Item().TabLoteValidade->TabVisible);
        EXPECT_EQ(form.Height, kAlturaSemAbas);
        Itens().FieldByName("CODIGO_MATERIAL").SetAsFloat(9);
        Item().DBEdit1Exit(nullptr);
        // The window starts low and without the tab, because no material is known yet. Leaving the
        // material code makes both follow the material, in the same open window.
        EXPECT_TRUE(Item().TabLoteValidade->TabVisible) << "the material takes lots";
        EXPECT_EQ(form.Height, kAlturaComAbas);
        // 3 boxes and their 60 kg are written to both fields directly, as no quantity edit is left
        // here to convert them. The 60 is the quantity the first lot receives.
        Itens().FieldByName("QUANTIDADE_CONVERSAO").SetAsFloat(3);
        Itens().FieldByName("QUANTIDADE_UND").SetAsFloat(60);
        Item().PageControl1->select_page(Item().TabLoteValidade);
        EXPECT_EQ(Itens().State(), DatasetState::Edit) << "stored and back in edit";
        EXPECT_EQ(Item().Q_LoteValidade.Tag, 1);
        // The key is taken from the row because it was assigned by the window. Counting it in the
        // database proves that the item was stored while the window was still open; the No given
        // on leaving does not undo that.
        const Variant item = Itens().FieldByName("SEQUENCIAL_ITEM_ENTRADA").AsVariant();
        EXPECT_EQ(U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :I"},
                                         {{"I", item}})
                      .AsInteger(),
                  1);
        ASSERT_EQ(Lotes().RecordCount(), 1);
        EXPECT_EQ(Lotes().FieldByName("SEQUENCIAL_PRODUTO").AsInteger(), 91) << "the product of the material's unit";
        EXPECT_EQ(Lotes().FieldByName("QUANTIDADE").AsFloat(), 60);
        Item().B_Sair->Click();
    });
    Cabecalho().b_add_itemClick(nullptr);
    driver.Verify();
}

// On an invoice that returns a remittance the lots come from the note sent out, so lots can be
// neither added nor deleted and the validity is the one editable column. The quantity typed
// straight into the field shows that the update leaves it out as well.
TEST_F(LoteItemTest, ARemittanceReturnChangesOnlyTheValidity)
{
    Lote(51, 92, 10);
    Abre(900);
    lista->Q_Nota_Entrada.FieldByName("ORIGEM").SetAsString("R");
    const double validade = platform::text::Today().Value() + 60;
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        EXPECT_FALSE(Item().b_AdicionaLote->Enabled);
        EXPECT_FALSE(Item().b_ExcluiLote->Enabled);
        EXPECT_TRUE(Item().b_ModificaLote->Enabled);
        EXPECT_FALSE(Item().Panel1->Enabled);
        for (CxGridDBColumn* c : Item().DBGrid2View->Columns())
            EXPECT_EQ(c->Editing, c->FieldName == "DATA_VALIDADE") << c->FieldName;
        Item().b_ModificaLote->Click();
        Lotes().FieldByName("QUANTIDADE").SetAsFloat(3);
        Lotes().FieldByName("DATA_VALIDADE").SetAsFloat(validade);
        Lotes().Post();
        Item().B_Sair->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Gravados(), "92:10;") << "the quantity is not written";
    EXPECT_EQ(U_TALVO::PrimeiroValor({"SELECT DATA_VALIDADE FROM TALVO_MAT.LOTE_VALIDADE"}).AsFloat(), validade);
}

// The grid posts the current lot when a cell is left and quantity, validity and number are all
// there. The column positions used are 4 for the quantity, 5 for the validity and 6 for the lot
// number.
TEST_F(LoteItemTest, LeavingTheGridsColumnsPostsACompleteLot)
{
    Lote(51, 92, 10);
    Abre(900);
    driver.ExpectMessage(MsgDlgType::Error, kLoteQuantidadeZero);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        CxGridDBTableView& grade = *Item().DBGrid2View;
        Item().PageControl1->select_page(Item().TabLoteValidade);
        Item().b_ModificaLote->Click();
        grade.set_cell_text(1, 4, "5");
        EXPECT_EQ(Gravados(), "92:10;") << "typed, not yet posted";
        grade.click_cell(1, 6);
        EXPECT_EQ(Gravados(), "92:5;") << "quantity left with validity and lot number there";
        grade.set_cell_text(1, 6, "X9");
        grade.click_cell(1, 7);
        EXPECT_EQ(U_TALVO::PrimeiroValor({"SELECT NUMERO_LOTE_FABRICA FROM TALVO_MAT.LOTE_VALIDADE"}).AsString(), "X9");
        std::vector<std::string> erros;
        // The conversion error goes to the application's exception handler and not to the caller,
        // so the handler is replaced to collect it. It is removed straight afterwards because it
        // refers to a local vector.
        App().OnException = [&](Component*, const std::exception& e) { erros.push_back(e.what()); };
        const double validade = Lotes().FieldByName("DATA_VALIDADE").AsFloat();
        grade.set_cell_text(1, 5, "31/1");
        App().OnException = nullptr;
        EXPECT_EQ(erros.size(), 1u) << "a validity that is not a date";
        EXPECT_EQ(Lotes().FieldByName("DATA_VALIDADE").AsFloat(), validade);
        grade.CancelEdit();
        // A complete lot with quantity 0 is refused while the cell is left, so the click does not
        // move on: the quantity column keeps the focus and the lot stays in edit.
        grade.set_cell_text(1, 4, "0");
        grade.click_cell(1, 6);
        EXPECT_EQ(grade.FocusedColumn(), grade.Columns().at(4)) << "the refused lot keeps its quantity column";
        EXPECT_EQ(Lotes().State(), DatasetState::Edit);
        Lotes().Cancel();
        // The refused edit is cancelled, which brings back the stored 5 boxes, or 100 kg. The
        // quantity is then restored to 10 so that the lots match the item's 200 kg and the window
        // can close.
        Item().Q_LoteValidade.Edit();
        Lotes().FieldByName("QUANTIDADE").SetAsFloat(10);
        Lotes().Post();
        Item().B_Sair->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Gravados(), "92:10;");
}

namespace {

// Category 10 imports; supplier 600 (entity 6000) is active and 601 (entity 6010) is not; trading 7000 intermediates.
class ImportacaoItemTest : public JanelaItemTest {
protected:
    // Two suppliers differ in SITUACAO, because exporters and manufacturers have to be active, and
    // state EX is added, because clearance abroad is not accepted. The item gets a full set of
    // import data so that its checks pass unless a test removes something.
    void SetUp() override
    {
        JanelaItemTest::SetUp();
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET IMPORTACAO = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 600}, {"RAZAO_SOCIAL", "Frigorífico del Plata SA"},
                                           {"ID_ENTIDADE", 6000}, {"SITUACAO", "A"}});
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 601}, {"RAZAO_SOCIAL", "Carnes Andinas SA"},
                                           {"ID_ENTIDADE", 6010}, {"SITUACAO", "I"}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 7000}, {"NOME", "Trading Porto Seco"}});
        db.Session().Execute("UPDATE TALVO_MAT.ESTADO SET NOME = 'São Paulo' WHERE UF = 'SP'");
        db.Insert("TALVO_MAT.ESTADO", {{"UF", "EX"}, {"NOME", "Exterior"}});
        db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET TPVIA_TRANSPORTE_INTERMEDIARIO = 2, "
                             "IMPORT_VALOR_ADICIONAL_RENOV = 55, IMPORT_TIPO_INTERMEDIADOR = 1");
        // The import data the item rules ask of an import invoice's item.
        db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET TIPO_DI = 0, NUMERO_DI = '2612345678', "
                             "DATA_REGISTRO_DI = TRUNC(SYSDATE) - 9, ID_ENTIDADE_EXPORTADOR = 6000, UF_DESEMBARACO = 'SP', "
                             "LOCAL_DESEMBARACO = 'Santos', DATA_DESEMBARACO = TRUNC(SYSDATE) - 8, "
                             "BASE_CALCULO_IMPORTACAO = 1000, DESPESAS_ADUANEIRAS = 0, IOF = 0");
        // The invoice is opened by the fixture, so a test can go straight into the item window.
        // One that changes the category afterwards has to call Abre again for the change to be
        // seen.
        Abre(900);
    }
    // Item 901 in the window, the script run inside it, then left without saving.
    void NaJanela(const std::function<void()>& Script)
    {
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
        driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
            Script();
            Item().B_Sair->Click();
        });
        Cabecalho().b_modifica_itemClick(nullptr);
        driver.Verify();
    }
    // Writes the field and runs the edit's exit handler directly. Unlike typing, this also works
    // for an edit on a tab that is not showing.
    void Digita(DBEdit* Edita, const char* Campo, const char* Texto)
    {
        Itens().FieldByName(Campo).SetAsString(Texto);
        Edita->OnExit(Edita);
    }
    std::string Texto(const char* Campo) { return Itens().FieldByName(Campo).AsString(); }
    // The import data of a new item, which its post asks for.
    void DadosImportacao()
    {
        // For an item added in a test; the stored item has the same data from the fixture. The
        // dates are kept in the past, and the charges are given as 0 instead of being left empty,
        // since the fields are asked for.
        for (const auto& [campo, valor] :
             std::initializer_list<std::pair<const char*, Variant>>{{"TIPO_DI", Variant(0)}, {"NUMERO_DI", Variant("2612345678")},
                                                                    {"DATA_REGISTRO_DI", Variant(platform::text::Today() - 9)},
                                                                    {"ID_ENTIDADE_EXPORTADOR", Variant(6000)},
                                                                    {"UF_DESEMBARACO", Variant("SP")},
                                                                    {"LOCAL_DESEMBARACO", Variant("Santos")},
                                                                    {"DATA_DESEMBARACO", Variant(platform::text::Today() - 8)},
                                                                    {"BASE_CALCULO_IMPORTACAO", Variant(1000)},
                                                                    {"DESPESAS_ADUANEIRAS", Variant(0)}, {"IOF", Variant(0)}})
            Itens().FieldByName(campo).SetValue(valor);
    }
    ScriptedDriver driver;
};

}

// The transport and the intermediary options each govern dependent fields. Choosing an option
// shows or hides them and clears what no longer applies, while opening the item only sets what is
// visible and leaves the stored values alone.
TEST_F(ImportacaoItemTest, TheTabShowsForAnImportAndTheOptionsShowAndClearTheirFields)
{
    NaJanela([&] {
        EXPECT_TRUE(Item().TS_Importacao->TabVisible);
        Item().PageControl1->select_page(Item().TS_Importacao);
        Item().PageControlImportacao->select_page(static_cast<TabSheet*>(Item().FindComponent("TS_Intermediador")));
        EXPECT_EQ(Item().Height, kAlturaComAbas);
        EXPECT_FALSE(Item().DBEdtValorAdicionalRenov->Visible) << "Fluvial";
        // The item is stored with a transport for which the additional value is hidden, yet the 55
        // is still in the row. It becomes 0 further down, when the same option is chosen by hand.
        EXPECT_EQ(Itens().FieldByName("IMPORT_VALOR_ADICIONAL_RENOV").AsFloat(), 55) << "kept at opening";
        EXPECT_FALSE(Item().DBIntermediador->Visible) << "on its own account";
        // The list position and the stored code differ by one: entry 0 writes 1. The same shift is
        // behind code 2 of the fixture being entry 1.
        Item().rgViaTransporteIntermediador->select_item(0);
        EXPECT_TRUE(Item().DBEdtValorAdicionalRenov->Visible) << "Marítima";
        EXPECT_EQ(Itens().FieldByName("TPVIA_TRANSPORTE_INTERMEDIARIO").AsInteger(), 1);
        Item().rgViaTransporteIntermediador->select_item(1);
        EXPECT_FALSE(Item().DBEdtValorAdicionalRenov->Visible);
        EXPECT_EQ(Itens().FieldByName("IMPORT_VALOR_ADICIONAL_RENOV").AsFloat(), 0);
        Item().rgTipoIntermediador->select_item(2);
        EXPECT_TRUE(Item().DBIntermediador->Visible) << "by order";
        Digita(Item().DBIntermediador, "IMPORT_ID_ENTIDADE_INTER", "7000");
        EXPECT_EQ(Texto("NOME_INTERMEDIADOR"), "Trading Porto Seco");
        // No entity 7001 exists, and the exit empties both the name and the code. A known one is
        // typed again afterwards, so that changing to the first option has something to clear.
        Digita(Item().DBIntermediador, "IMPORT_ID_ENTIDADE_INTER", "7001");
        EXPECT_EQ(Texto("NOME_INTERMEDIADOR"), "");
        EXPECT_TRUE(Itens().FieldByName("IMPORT_ID_ENTIDADE_INTER").IsNull());
        Digita(Item().DBIntermediador, "IMPORT_ID_ENTIDADE_INTER", "7000");
        Item().rgTipoIntermediador->select_item(0);
        EXPECT_FALSE(Item().DBIntermediador->Visible);
        EXPECT_TRUE(Itens().FieldByName("IMPORT_ID_ENTIDADE_INTER").IsNull()) << "its own account clears it";
        EXPECT_EQ(Texto("NOME_INTERMEDIADOR"), "");
    });
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET IMPORTACAO = 0");
    Abre(900);
    NaJanela([&] {
        EXPECT_FALSE(Item().TS_Importacao->TabVisible);
        EXPECT_EQ(Item().Height, kAlturaSemAbas);
    });
}

// The exits treat an unknown code in two ways. An inactive exporter loses its name and its entity
// key, so it cannot be stored as the exporter, while an unknown state keeps what was typed and
// merely has no description.
TEST_F(ImportacaoItemTest, TheExporterIsAnActiveSupplierAndTheStateAnyButAbroad)
{
    driver.OnModal("F_PesquisaGlobal2", [](Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal2&>(f);
        std::string ufs;
        for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
            ufs += p.Query.Fields()[0].AsString() + ";";
        EXPECT_EQ(ufs, "MT;SP;") << "abroad is never offered";
        // The last of the listed states is SP, and choosing it in the search replaces the refused
        // EX and fills the description, so the search ends in the same work as leaving the edit.
        p.Query.Last();
        p.B_OKClick(nullptr);
    });
    NaJanela([&] {
        Digita(Item().DBEdtExportador, "CODIGO_FORNECEDOR_EXPORTADOR", "600");
        EXPECT_EQ(Texto("RAZAO_FORNECEDOR_EXPORTADOR"), "Frigorífico del Plata SA");
        EXPECT_EQ(Texto("ID_ENTIDADE_EXPORTADOR"), "6000");
        Digita(Item().DBEdtExportador, "CODIGO_FORNECEDOR_EXPORTADOR", "601");
        EXPECT_EQ(Texto("RAZAO_FORNECEDOR_EXPORTADOR"), "") << "inactive";
        EXPECT_EQ(Texto("ID_ENTIDADE_EXPORTADOR"), "");
        Digita(Item().DBEdit66, "UF_DESEMBARACO", "XX");
        EXPECT_EQ(Texto("UF_DESEMBARACO"), "XX") << "the typed state stays";
        EXPECT_EQ(Texto("UF_DESEMBARACO_DESCRICAO"), "");
        Digita(Item().DBEdit66, "UF_DESEMBARACO", "EX");
        EXPECT_EQ(Texto("UF_DESEMBARACO_DESCRICAO"), "");
        Item().B_UF_Desembaracao->Click();
        EXPECT_EQ(Texto("UF_DESEMBARACO"), "SP");
        EXPECT_EQ(Texto("UF_DESEMBARACO_DESCRICAO"), "São Paulo");
    });
}

// The addition's window is scripted before the item's, although it opens inside it. Its save is
// tried three times: without a number, with a manufacturer that was refused, and complete; the
// first two leave the window open.
TEST_F(ImportacaoItemTest, AnAdditionNeedsItsNumberAndAnActiveManufacturerAndIsStoredAtOnce)
{
    using namespace U_NotaEntradaDetalheItemAdicao_Novo;
    driver.ExpectMessage(MsgDlgType::Warning, kNumeroAdicaoNaoInformado);
    driver.ExpectMessage(MsgDlgType::Warning, kFabricanteInvalido);
    driver.OnModal("F_NotaEntradaDetalheItemAdicao_Novo", [&](Form& f) {
        auto& adicao = static_cast<TF_NotaEntradaDetalheItemAdicao_Novo&>(f);
        EXPECT_EQ(adicao.DBEdtNumeroAdicao->MaxLength, 3);
        adicao.B_Grava->click();
        EXPECT_TRUE(f.Visible);
        Item().Q_Adicao.FieldByName("NUMERO_ADICAO").SetAsString("001");
        // Supplier 601 is inactive, so its exit leaves the manufacturer null and the save refuses
        // the addition. Supplier 600 resolves to entity 6000, and it is the entity that is stored,
        // not the supplier's code.
        Item().Q_Adicao.FieldByName("CODIGO_FORNECEDOR").SetAsFloat(601);
        adicao.DBEdtCodFabricanteExit(nullptr);
        EXPECT_TRUE(Item().Q_Adicao.FieldByName("CODIGO_FABRICANTE").IsNull()) << "an inactive manufacturer";
        adicao.B_Grava->click();
        Item().Q_Adicao.FieldByName("CODIGO_FORNECEDOR").SetAsFloat(600);
        adicao.DBEdtCodFabricanteExit(nullptr);
        EXPECT_EQ(Item().Q_Adicao.FieldByName("RAZAO_SOCIAL_FABRICANTE").AsString(), "Frigorífico del Plata SA");
        Item().Q_Adicao.FieldByName("DESCONTO").SetAsFloat(12.5);
        adicao.B_Grava->click();
    });
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrYes);
    // Count, number, manufacturer and discount of the stored rows in one text. It is a function
    // because it is read twice: after the save it gives "1:001:6000:12,5", after the deletion
    // "0:::", as MAX over no rows is null.
    const auto adicoes = [&] {
        return U_TALVO::PrimeiroValor({"SELECT COUNT(*) || ':' || MAX(NUMERO_ADICAO) || ':' || MAX(CODIGO_FABRICANTE) || ':' ||",
                                       "       MAX(DESCONTO) FROM TALVO_MAT.ITEM_ENTRADA_ADICAO WHERE SEQUENCIAL_ITEM_ENTRADA = 901"})
            .AsString();
    };
    NaJanela([&] {
        Item().PageControl1->select_page(Item().TS_Importacao);
        Item().SpeedButton12->Click();
        EXPECT_EQ(adicoes(), "1:001:6000:12,5");
        EXPECT_EQ(Item().Q_Adicao.FieldByName("DESCONTO").DisplayText(), "12,50");
        Item().SpeedButton14->Click();
        EXPECT_EQ(adicoes(), "0:::");
    });
}

TEST_F(ImportacaoItemTest, TheFirstAdditionOfANewItemStoresTheItemFirst)
{
    Abre(900);
    // The addition left unsaved, then the item.
    for (int janela = 0; janela < 2; ++janela)
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        Itens().FieldByName("CODIGO_MATERIAL").SetAsFloat(9);
        Item().DBEdit1Exit(nullptr);
        Itens().FieldByName("QUANTIDADE_UND").SetAsFloat(5);
        DadosImportacao();
        driver.OnModal("F_NotaEntradaDetalheItemAdicao_Novo", [&](Form& f) {
            EXPECT_EQ(Itens().State(), DatasetState::Edit) << "stored and back in edit";
            // Read while the addition's window is open. The item already has its row, and the new
            // addition carries its key, so storing the item came before the addition was created.
            EXPECT_EQ(Valor("COUNT(*)", Itens().FieldByName("SEQUENCIAL_ITEM_ENTRADA").AsInteger()), "1");
            EXPECT_EQ(Item().Q_Adicao.FieldByName("SEQUENCIAL_ITEM_ENTRADA").AsFloat(),
                      Itens().FieldByName("SEQUENCIAL_ITEM_ENTRADA").AsFloat());
            static_cast<TF_NotaEntradaDetalheItemAdicao_Novo&>(f).B_Sair->click();
        });
        Item().SpeedButton12->Click();
        Item().B_Sair->Click();
    });
    Cabecalho().b_add_itemClick(nullptr);
    driver.Verify();
}

namespace {

// The item of invoice 900 bought from MT into MS for 1000.00 (10 units at 100.00), CFOP 2102 and situation 000 at
// 12 %, a material with a fiscal classification; CFOPs of the three kinds with credit links for 2102.
class DifalItemTest : public ImpostosItemTest {
protected:
    // Works on round figures: 10 units at 100.00 make 1,000.00, with 120.00 of ICMS. The update
    // has no WHERE, so both invoices' items get them. Units here are one to one with stock, which
    // makes the cost per unit the amount divided by 10.
    void SetUp() override
    {
        ImpostosItemTest::SetUp();
        // TIPO_NATUREZA tells where the purchase came from: DE inside the state, FE from another
        // state, EI from abroad. CFOP 3102 gets no credit links and credit base 2 is linked to no
        // CFOP, which the refusal tests depend on.
        for (const auto& [cfop, tipo] : {std::pair{1102, "DE"}, {2102, "FE"}, {3102, "EI"}})
            db.Insert("TALVO_MAT.NATUREZA_OPERACAO", {{"CODIGO_NATUREZA_OPERACAO", cfop}, {"TIPO_NATUREZA", tipo},
                                                      {"OPERACAO", "E"}, {"NOME", "Compra " + std::string(tipo)}});
        db.Insert("TALVO_FIS.BASE_CREDITO_PIS_COFINS", {{"CODIGO_CREDITO", 1}, {"DESCRICAO", "Aquisição de bens"}});
        db.Insert("TALVO_FIS.BASE_CREDITO_PIS_COFINS", {{"CODIGO_CREDITO", 2}, {"DESCRICAO", "Serviços"}});
        db.Insert("TALVO_FIS.TIPO_CREDITO_PIS_COFINS", {{"CODIGO_CREDITO", 101}, {"DESCRICAO", "Alíquota básica"}});
        db.Insert("TALVO_FIS.BASE_CREDITO_CFOP", {{"CODIGO_BASE_CREDITO", 1}, {"CODIGO_NATUREZA_OPERACAO", 2102}});
        db.Insert("TALVO_FIS.TIPO_CREDITO_CFOP", {{"CODIGO_TIPO_CREDITO", 101}, {"CODIGO_NATUREZA_OPERACAO", 2102}});
        db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET ID_CLASSIFICACAO_FISCAL = 5 WHERE CODIGO_MATERIAL = 9");
        db.Session().Execute(
            "UPDATE TALVO_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = 2102, CODIGO_SITUACAO_TRIBUTARIA = '000', "
            "ICMS = 12, VALOR_IPI = 0, SITUACAO_TRIBUTARIA_IPI = '49', IPI = 0, QUANTIDADE_CONVERSAO = 10, "
            "QUANTIDADE_UND = 10, VALOR_UNITARIO_ITEM = 100, VALOR_MERCADORIA = 1000, BASE_CALCULO_ICMS = 1000, "
            "VALOR_ICMS_NFE = 120");
    }
    // The method belongs to the supplier and is read when the DIFAL is computed. It has no WHERE,
    // so it holds for every supplier seeded.
    void Forma(const char* Metodo)
    {
        db.Session().Execute("UPDATE TALVO_MAT.FORNECEDOR SET FORMA_CALCULO_DIFAL = :F", {{"F", Variant(Metodo)}});
    }
    // Types as a user does, with the focus moved to Proximo to run the exit. The edit has to be on
    // a visible tab and enabled; otherwise the fields are set directly and the exit is called by
    // hand.
    void Digita(DBEdit* Edit, const std::string& Texto, Control* Proximo)
    {
        Edit->focus();
        Edit->set_text(Texto);
        Proximo->focus();
    }
};

}

TEST_F(DifalItemTest, TheRatesOfAnOutOfStateItemGiveItsDifalByTheSuppliersMethodAndItEntersTheCost)
{
    // U applies the difference to the base: 1,000 x 6 % = 60. D takes the interstate tax out and
    // puts the internal one in: (1,000 - 120) / 0.82 = 1,073.17, then 18 % of that less 120 gives
    // 73.17.
    const struct {
        const char* metodo;
        double base;
        double valor;
    } casos[] = {{"U", 1000.00, 60.00}, {"D", 1073.17, 73.17}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.metodo);
        Forma(c.metodo);
        Modifica(900, [&] {
            EXPECT_TRUE(Item().DBEdit37->Enabled) << "an out-of-state CFOP opens the rates";
            EXPECT_FALSE(Item().DBEdit45->Enabled) << "the difference is always computed";
            Item().Valor_Unitario();
            // The cost without DIFAL is computed first and kept, so the later check can look at
            // the increase alone. With 10 units it is 6.00 for U and 7.317 for D.
            const double custoAntes = V("VALOR_UNITARIO");
            EXPECT_EQ(V("VALOR_DIFERENCIAL_ALIQUOTA"), 0) << "no rates, no DIFAL";
            Digita(Item().Edt_AliquotaEstadoOrigem, "12", Item().DBEdit37);
            Digita(Item().DBEdit37, "18", Item().DBEdit4);
            EXPECT_EQ(V("DIFERENCIAL_ALIQUOTA"), 6);
            EXPECT_EQ(Itens().FieldByName("FORMA_CALCULO_DIFAL").AsString(), c.metodo);
            EXPECT_NEAR(V("BASE_DIFERENCIAL_ALIQUOTA"), c.base, 1e-9);
            EXPECT_NEAR(V("VALOR_DIFERENCIAL_ALIQUOTA"), c.valor, 1e-9);
            Item().DBEdit45->OnExit(Item().DBEdit45);
            EXPECT_NEAR(V("VALOR_UNITARIO") - custoAntes, c.valor / 10, 1e-4) << "the DIFAL per unit enters the cost";
            const double custo = V("VALOR_UNITARIO");
            // The credit box changes its own field and nothing in the cost, in either direction.
            // The box is ticked and unticked from the same starting cost to show it.
            for (const bool marca : {true, false}) {
                Item().cbxDifAliquota->check(marca);
                EXPECT_EQ(V("CREDITA_DIFERENCIAL_ALIQUOTA"), marca ? 1 : 0);
                EXPECT_NEAR(V("VALOR_UNITARIO"), custo, 1e-9) << "\"DIF (+)\" on or off, the DIFAL stays in the cost";
            }
        });
    }
}

// The header's flag of an occurrence-report invoice, not the category's, keeps the method stored with the item.
TEST_F(DifalItemTest, AnOccurrenceReportInvoiceKeepsTheItemsStoredDifalMethod)
{
    Forma("D");
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET FORMA_CALCULO_DIFAL = 'U'");
    // The two flags are set against each other so that each case has one source saying yes and the
    // other no. U can only come from the stored item and D from the supplier.
    const struct {
        int cabecalho, categoria;
        const char* metodo;
    } casos[] = {{1, 0, "U"}, {0, 1, "D"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cabecalho);
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITAR_BOLETIM_OCORRENCIA = :S",
                             {{"S", Variant(c.categoria)}});
        Abre(900);
        // Set on the header after Abre, as opening the invoice gives the header a value of its
        // own, and before the item window is opened.
        Cabecalho().solicita_boletim_ocorrencia = c.cabecalho;
        driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
            Digita(Item().Edt_AliquotaEstadoOrigem, "12", Item().DBEdit37);
            Digita(Item().DBEdit37, "18", Item().DBEdit4);
            EXPECT_EQ(Itens().FieldByName("FORMA_CALCULO_DIFAL").AsString(), c.metodo);
            Itens().Cancel();
            Item().Close();
        });
        Cabecalho().b_modifica_itemClick(nullptr);
        driver.Verify();
    }
}

// The stored 500 and 30 do not match the base of 1,000. Opening puts them right to 60, since
// nothing is marked as released, and from there the test separates an exit without a change from
// one with a change.
TEST_F(DifalItemTest, AnUnchangedRateRecomputesNothingAndAReleasedBaseIsKeptUntilUnchecked)
{
    Forma("U");
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET ALIQUOTA_ESTADO_ORIGEM = 12, ALIQUOTA_ICMS_INTERNO = 18, "
                         "DIFERENCIAL_ALIQUOTA = 6, BASE_DIFERENCIAL_ALIQUOTA = 500, VALOR_DIFERENCIAL_ALIQUOTA = 30");
    Modifica(900, [&] {
        EXPECT_EQ(V("VALOR_DIFERENCIAL_ALIQUOTA"), 60) << "the opening follows the inputs";
        // The ICMS base is altered in the row without leaving an edit. Typing 18 again changes
        // nothing, so the value is still 60; typing 17 makes the difference 5 and the value 500 x
        // 5 % = 25, which shows that the new base is picked up at that moment.
        Itens().FieldByName("BASE_CALCULO_ICMS").SetAsFloat(500);
        Digita(Item().DBEdit37, "18", Item().DBEdit4);
        EXPECT_EQ(V("VALOR_DIFERENCIAL_ALIQUOTA"), 60) << "the same rate again";
        Digita(Item().DBEdit37, "17", Item().DBEdit4);
        EXPECT_EQ(V("DIFERENCIAL_ALIQUOTA"), 5);
        EXPECT_EQ(V("VALOR_DIFERENCIAL_ALIQUOTA"), 25) << "a changed rate on the base as it stands";
        Itens().FieldByName("BASE_CALCULO_ICMS").SetAsFloat(1000);
        // Releasing opens the base edit, and the typed 800 gives 800 x 5 % = 40: the value still
        // follows, the base does not. Withdrawing the release returns to 1,000 and 50 without any
        // edit being left.
        Item().CKLIBERABASEDIF->check(true);
        EXPECT_FALSE(Item().DBEditBASEDIFERENCIAL->ReadOnly);
        Item().DBEditBASEDIFERENCIAL->set_text("800");
        Item().DBEdit4->focus();
        EXPECT_EQ(V("BASE_DIFERENCIAL_ALIQUOTA"), 800) << "the typed base stays";
        EXPECT_EQ(V("VALOR_DIFERENCIAL_ALIQUOTA"), 40);
        Item().CKLIBERABASEDIF->check(false);
        EXPECT_TRUE(Item().DBEditBASEDIFERENCIAL->ReadOnly);
        EXPECT_EQ(V("BASE_DIFERENCIAL_ALIQUOTA"), 1000) << "unchecking computes base and value at once";
        EXPECT_EQ(V("VALOR_DIFERENCIAL_ALIQUOTA"), 50);
    });
}

TEST_F(DifalItemTest, TheDifalTabShowsForCfopsFromOutsideTheStateOrAFreightItemWithDifal)
{
    // In-state CFOP 1102 hides the tab unless V_CteDifal is set. The other two come from another
    // state and from abroad and show it by themselves. The function is called directly after the
    // field and the flag were set, so no exit takes part.
    const struct {
        int cfop;
        bool cteDifal;
        bool mostra;
    } casos[] = {{1102, false, false}, {2102, false, true}, {3102, false, true}, {1102, true, true}};
    Modifica(900, [&] {
        for (const auto& c : casos) {
            Itens().FieldByName("CODIGO_NATUREZA_OPERACAO").SetAsInteger(c.cfop);
            Item().V_CteDifal = c.cteDifal;
            Item().HabilitaAbaDifal();
            EXPECT_EQ(Item().tbDifal->TabVisible, c.mostra) << c.cfop << " " << c.cteDifal;
            EXPECT_EQ(Item().tbDifal->Enabled, c.mostra) << c.cfop << " " << c.cteDifal;
        }
    });
}

// The method is stored even when the button ends in a warning, and results of an earlier
// calculation are cleared in that case. A share that was left empty is filled with 100.
TEST_F(DifalItemTest, CalcularSplitsTheDifferenceAndStoresTheMethodEvenWithoutARate)
{
    // U: 1,000 x 6 % = 60, shared 40 % to the destination (24) and 60 % to the origin (36). D with
    // a 2 % fund: (1,000 - 120) / (1 - 0.18 - 0.02) = 1,100; 20 % of it less 120 is 100, divided
    // into 80 for the destination and 20 for the fund.
    const struct {
        const char* metodo;
        double destino, interestadual, partilha, pobreza;
        bool avisa;
        double base, inicio, valorDestino, fundo;
    } casos[] = {
        {"U", 18, 12, 40, 0, false, 1000, 36, 24, 0},
        {"D", 18, 12, 0, 2, false, 1100, 0, 80, 20},
        {"D", 0, 12, 0, 2, true, 0, 0, 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.metodo) + " " + std::to_string(c.destino));
        Forma(c.metodo);
        if (c.avisa)
            driver.ExpectMessage(MsgDlgType::Warning, "A Alíquota UF Término não foi informada.\rPor Favor Verifique!");
        Modifica(900, [&] {
            EXPECT_TRUE(Item().tbDifal->TabVisible);
            Item().PageControl4->SetActivePage(Item().tbDifal);
            // A leftover amount, so that the case without a destination rate has something to
            // clear: 0 afterwards is written by the button.
            Itens().FieldByName("DIFAL_VALOR_ICMS_DESTINO").SetAsFloat(99);
            Itens().FieldByName("DIFAL_ALIQUOTA_ICMS_DESTINO").SetAsFloat(c.destino);
            Itens().FieldByName("DIFAL_ALIQUOTA_INTERESTADUAL").SetAsFloat(c.interestadual);
            if (c.partilha > 0)
                Itens().FieldByName("DIFAL_PERCENTUAL_PARTILHA").SetAsFloat(c.partilha);
            Itens().FieldByName("DIFAL_PERCENTUAL_POBREZA").SetAsFloat(c.pobreza);
            Item().btnCalculoDifal->click();
            EXPECT_EQ(Itens().FieldByName("FORMA_CALCULO_DIFAL").AsString(), c.metodo);
            EXPECT_EQ(V("DIFAL_PERCENTUAL_PARTILHA"), c.partilha > 0 ? c.partilha : 100);
            EXPECT_NEAR(V("DIFAL_BASE_ICMS_DESTINO"), c.base, 1e-9);
            EXPECT_NEAR(V("DIFAL_VALOR_ICMS_INICIO"), c.inicio, 1e-9);
            EXPECT_NEAR(V("DIFAL_VALOR_ICMS_DESTINO"), c.valorDestino, 1e-9);
            EXPECT_NEAR(V("DIFAL_VALOR_COMBATE_POBREZA"), c.fundo, 1e-9);
        });
    }
}

// The deduction needs the supplier's injunction first. Then either the company's flags or, if the
// situation declares an exception, the situation's own flags say whether PIS and COFINS each lose
// the 120 of ICMS: 1,000 - 120 = 880.
TEST_F(DifalItemTest, TheDocumentsICMSLeavesThePisCofinsBasesOfASupplierWithTheInjunction)
{
    db.Session().Execute("UPDATE TALVO_MAT.FORNECEDOR SET LIMINAR_EXCLUIR_ICMS_BASE_PIS = 1");
    db.Session().Execute("UPDATE TALVO_FIS.EMPRESA SET DEDUZ_ICMS_PIS = 1, DEDUZ_ICMS_COFINS = 1");
    const struct {
        const char* caso;
        const char* situacao;
        double basePis, baseCofins;
    } casos[] = {
        {"the company's flags", "POSSUI_EXCECAO_BASE_PIS_COFINS = 0", 880, 880},
        {"the flags of the item's situation",
         "POSSUI_EXCECAO_BASE_PIS_COFINS = 1, DEDUZ_ICMS_BASE_PIS = 1, DEDUZ_ICMS_BASE_COFINS = 0", 880, 1000},
        {"no injunction", nullptr, 1000, 1000},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The updates add up from case to case. In the last one the situation still has its
        // exception and its PIS flag, but the supplier's injunction is gone and both bases are
        // back at 1,000, so the injunction is required in any event.
        if (c.situacao)
            db.Session().Execute(std::string("UPDATE TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET ") + c.situacao);
        else
            db.Session().Execute("UPDATE TALVO_MAT.FORNECEDOR SET LIMINAR_EXCLUIR_ICMS_BASE_PIS = 0");
        Modifica(900, [&] {
            Recalcula();
            EXPECT_EQ(V("VALOR_ICMS_DESTACADO_NFE"), 120) << "a taxed situation's document ICMS is the computed one";
            EXPECT_NEAR(V("BASE_CALCULO_PIS"), c.basePis, 1e-9);
            EXPECT_NEAR(V("BASE_CALCULO_COFINS"), c.baseCofins, 1e-9);
            EXPECT_NEAR(V("VALOR_PIS_NFE"), c.basePis * 1.65 / 100, 1e-9);
            EXPECT_NEAR(V("VALOR_COFINS_NFE"), c.baseCofins * 7.6 / 100, 1e-9);
        });
    }
}

TEST_F(DifalItemTest, TheDocumentsICMSIsTypedOnlyForAnUntaxedSituationOfAnOpenInvoice)
{
    const struct {
        int tipo;
        const char* situacao;
        bool habilitado;
    } casos[] = {{1, "A", false}, {2, "A", true}, {-1, "A", false}, {2, "F", false}};
    Modifica(900, [&] {
        for (const auto& c : casos) {
            lista->Q_Nota_Entrada.FieldByName("SITUACAO").SetAsString(c.situacao);
            // The tribute type is passed in, so the three kinds can be tried without changing the
            // item. Type 1 has its document tax computed, type 2 has it typed, and -1 stands for
            // no known type. Closing the invoice overrides the type.
            Item().HabilitaICMSDestacado(c.tipo);
            EXPECT_EQ(Item().Edt_ValorIcmsDestacadoNfe->Enabled, c.habilitado) << c.tipo << c.situacao;
            EXPECT_EQ(Item().Edt_ValorIcmsDestacadoNfe->ReadOnly, !c.habilitado) << c.tipo << c.situacao;
        }
        // The invoice is put back to open so that the rest of the script ends on an ordinary item.
        lista->Q_Nota_Entrada.FieldByName("SITUACAO").SetAsString("A");
    });
}

TEST_F(DifalItemTest, TheCfopExitChecksThePartnersStateAndDefaultsTheCreditBaseAndType)
{
    // The supplier's state decides which kind of CFOP is accepted: 2102 suits MT, and is refused
    // for MS and for abroad. A freight invoice skips that comparison. CFOP 3102 fails at a later
    // point, for lack of linked credit base and type.
    const struct {
        const char* caso;
        const char* ufFornecedor;
        int frete;
        int cfop;
        const char* mensagem;
    } casos[] = {
        {"out of state", "MT", 0, 2102, nullptr},
        {"inside the state", "MS", 0, 2102, "Não pode utilizar este CFOP, pois não é de Dentro do Estado!"},
        {"a freight invoice", "MS", 1, 2102, nullptr},
        {"abroad", "EX", 0, 2102, "Não pode utilizar esta CFOP, pois não é Exportação/Importação !"},
        {"no credit links", "MT", 0, 3102,
         "É necessário parametrizar a Base de Crédito e o Tipo de Crédito no cadastro de Natureza de Operação, para o "
         "CFOP 3102! Por favor, verifique!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db.Session().Execute("UPDATE TALVO_MAT.FORNECEDOR SET UF = :UF", {{"UF", Variant(c.ufFornecedor)}});
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = :F", {{"F", Variant(c.frete)}});
        // The item starts with another CFOP and with credit base 2, which 2102 does not allow. The
        // exit therefore has to notice the change and replace the base; for the type, which is
        // empty, it fills the linked 101.
        db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = 1102, "
                             "CODIGO_BASE_CREDITO = 2, CODIGO_TIPO_CREDITO = NULL");
        if (c.mensagem)
            driver.ExpectMessage(MsgDlgType::Warning, c.mensagem);
        Modifica(900, [&] {
            Itens().FieldByName("CODIGO_NATUREZA_OPERACAO").SetAsInteger(c.cfop);
            if (c.mensagem) {
                EXPECT_THROW(Item().DBEdit18Exit(nullptr), EAbort);
                // Leaves the script and not the test: Modifica still cancels the item and closes
                // the window, and the next case begins from the stored row.
                return;
            }
            Item().DBEdit18Exit(nullptr);
            EXPECT_EQ(V("CODIGO_BASE_CREDITO"), 1) << "a changed CFOP takes its own base";
            EXPECT_EQ(Itens().FieldByName("DESCRICAO_BASE_CREDITO").AsString(), "Aquisição de bens");
            EXPECT_EQ(V("CODIGO_TIPO_CREDITO"), 101);
            EXPECT_TRUE(Item().tbDifal->TabVisible);
            EXPECT_EQ(Itens().FieldByName("DESCRICAO_NATUREZA_OPERACAO").AsString(),
                      c.frete ? "Compra DE" : "Compra FE")
                << "a freight invoice keeps its description";
        });
    }
}

// Compares the typed base with the links of CFOP 2102. Base 1 is linked and gets its description,
// base 2 exists but is not linked and is refused, and an empty base is accepted and empties the
// description.
TEST_F(DifalItemTest, ACreditBaseOrTypeNotLinkedToTheCfopIsRefused)
{
    driver.ExpectMessage(MsgDlgType::Error, "Base de Crédito não permitido para o CFOP 2102! ");
    Modifica(900, [&] {
        Itens().FieldByName("CODIGO_BASE_CREDITO").SetAsInteger(1);
        Item().DBEdit49Exit(nullptr);
        EXPECT_EQ(Itens().FieldByName("DESCRICAO_BASE_CREDITO").AsString(), "Aquisição de bens");
        Itens().FieldByName("CODIGO_BASE_CREDITO").SetAsInteger(2);
        EXPECT_THROW(Item().DBEdit49Exit(nullptr), EAbort);
        Itens().FieldByName("CODIGO_BASE_CREDITO").Clear();
        Item().DBEdit49Exit(nullptr);
        EXPECT_TRUE(Itens().FieldByName("DESCRICAO_BASE_CREDITO").AsString().empty());
    });
}

namespace {

// Company 1 works with registered ICMS benefits and has one for situation 040; category 10 has two adjustment codes
// for MS; the item is exempted at 10 % under a SEFAZ resolution, with an earlier exemption of 7.00.
class DesoneracaoItemTest : public DifalItemTest {
protected:
    // The exemption depends on several settings at once: the company's benefit requirement, a
    // benefit for the situation, the billing method and the item's resolution. This sets them so
    // that it applies, and each test then turns off the one it is about.
    void SetUp() override
    {
        DifalItemTest::SetUp();
        db.Session().Execute("UPDATE TALVO_FIS.EMPRESA SET EXIGE_BENEFICIO_FISCAL_ICMS = 1 WHERE CODIGO_EMPRESA = 1");
        db.Insert("TALVO_FIS.EMPRESA_BENEFICIO_ICMS", {{"ID_EMPRESA_BENEFICIO_ICMS", 1}, {"CODIGO_EMPRESA", 1},
                                                       {"CODIGO_SITUACAO_TRIBUTARIA", "040"}, {"CODIGO_BENEFICIO", "MS01"}});
        // The code with the higher key is inserted first. Taking MS000001 as the category's first
        // code therefore follows the key, not the order of insertion.
        for (const auto& [id, codigo] : {std::pair{2, "MS000002"}, {1, "MS000001"}})
            db.Insert("TALVO_MAT.CATEGORIA_AJUSTES_EFD", {{"ID_CATEGORIA_AJUSTES_EFD", id},
                                                          {"SEQUENCIAL_CATEGORIA_ENTRADA", 10}, {"UF", "MS"},
                                                          {"FINALIDADE", "ID"}, {"CODIGO_AJUSTE", codigo}});
        db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET VALOR_MERCADORIA = 900, ALIQUOTA_DESONERACAO = 10, "
                             "POSSUI_RESOLUCAO_ICMS_SEFAZ = 1, VALOR_DESONERACAO = 7, MOTIVO_DESONERACAO_ICMS = 9, "
                             "COD_AJUSTE_ICMS_DESONERADO = NULL");
    }
};

}

TEST_F(DesoneracaoItemTest, TheExemptionFollowsTheMethodTheBenefitAndTheCustomer)
{
    // The previous exemption of 7 tells a case that leaves the item alone from one that computes.
    // Method E finds the amount before the exemption, 900 / 0.90 = 1,000, and takes the 100
    // between them; method M takes 10 % of the ICMS base of 1,000.
    const struct {
        const char* caso;
        const char* metodo;
        int resolucao;
        int exige;
        int orgaoPublico;
        double valor;
        const char* motivo;
        const char* codigo;
    } casos[] = {
        {"E with resolution: gross-up and the category's first code", "METODO_E", 1, 1, 0, 100, "9", "MS000001"},
        {"E without resolution keeps what it had", "METODO_E", 0, 1, 0, 7, "9", ""},
        {"M without resolution: base formula, no code", "METODO_M", 0, 1, 0, 100, "9", ""},
        {"M for a public body, whatever the benefit", "METODO_M", 1, 0, 1, 100, "8", ""},
        {"a company without benefits clears it", "METODO_E", 1, 0, 0, 0, "", ""},
        {"another method leaves it", "N", 1, 1, 0, 7, "9", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = :M", {{"M", Variant(c.metodo)}});
        db.Session().Execute("UPDATE TALVO_FIS.EMPRESA SET EXIGE_BENEFICIO_FISCAL_ICMS = :E", {{"E", Variant(c.exige)}});
        db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET POSSUI_RESOLUCAO_ICMS_SEFAZ = :R",
                             {{"R", Variant(c.resolucao)}});
        Modifica(900, [&] {
            lista->Q_Nota_Entrada.FieldByName("ORGAO_PUBLICO").SetAsInteger(c.orgaoPublico);
            // The base is set for method M, which starts from it, while method E starts from the
            // merchandise. The situation and its type are members that leaving the situation edit
            // would fill; the function is called alone here, so they are set by hand.
            Itens().FieldByName("BASE_CALCULO_ICMS").SetAsFloat(1000);
            Item().V_CodigoTipoTributacao = 2;
            Item().V_CodigoSituacaoTributaria = "040";
            Item().CalculaDesoneracaoICMS();
            EXPECT_NEAR(V("VALOR_DESONERACAO"), c.valor, 1e-9);
            EXPECT_EQ(Itens().FieldByName("MOTIVO_DESONERACAO_ICMS").AsString(), c.motivo);
            EXPECT_EQ(Itens().FieldByName("COD_AJUSTE_ICMS_DESONERADO").AsString(), c.codigo);
        });
    }
}

// Without a reason the item has no claim to an exemption, and opening it clears the rate and the
// value stored by the fixture. Granting the special regime opens the rate and the release box; the
// value needs the release on top.
TEST_F(DesoneracaoItemTest, TheExemptionEditsOpenUnderASpecialRegimeAndAreClearedWithoutOne)
{
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET MOTIVO_DESONERACAO_ICMS = NULL");
    Modifica(900, [&] {
        EXPECT_FALSE(Item().Edt_AliquotaDesoneracao->Enabled);
        EXPECT_FALSE(Item().chkLiberadaValorDesoneracao->Enabled);
        EXPECT_EQ(V("ALIQUOTA_DESONERACAO"), 0) << "no regime and no reason: the exemption goes";
        EXPECT_EQ(V("VALOR_DESONERACAO"), 0);
        Item().HabilitaCamposDesoneracao(Item().Edt_AliquotaDesoneracao, Item().Edt_ValorDesoneracao,
                                         Item().chkLiberadaValorDesoneracao, 1);
        EXPECT_TRUE(Item().Edt_AliquotaDesoneracao->Enabled);
        EXPECT_TRUE(Item().chkLiberadaValorDesoneracao->Enabled);
        EXPECT_FALSE(Item().Edt_ValorDesoneracao->Enabled) << "the value opens only when released";
        Item().chkLiberadaValorDesoneracao->check(true);
        EXPECT_TRUE(Item().Edt_ValorDesoneracao->Enabled);
        EXPECT_FALSE(Item().Edt_ValorDesoneracao->ReadOnly);
    });
}

// On a report invoice without a reason, of a company that does not demand the benefit, the regime still opens the rate.
TEST_F(DesoneracaoItemTest, OnAReportInvoiceWithoutReasonTheSpecialRegimeOpensTheExemptionRate)
{
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET MOTIVO_DESONERACAO_ICMS = NULL");
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITAR_BOLETIM_OCORRENCIA = 1");
    db.Session().Execute("UPDATE TALVO_FIS.EMPRESA SET EXIGE_BENEFICIO_FISCAL_ICMS = 0");
    Modifica(900, [&] {
        // The regime is tried on and then off in the same window, so the second round shows that
        // the edits are locked again and not just left in their first state.
        for (const int regime : {1, 0}) {
            Item().HabilitaCamposDesoneracao(Item().Edt_AliquotaDesoneracao, Item().Edt_ValorDesoneracao,
                                             Item().chkLiberadaValorDesoneracao, regime);
            EXPECT_EQ(Item().Edt_AliquotaDesoneracao->Enabled, regime == 1) << regime;
            EXPECT_EQ(Item().chkLiberadaValorDesoneracao->Enabled, regime == 1) << regime;
        }
    });
}

// Of the value edits only the unit price cancels a released exemption value; the discount and the quantity keep it.
TEST_F(DesoneracaoItemTest, OnlyANewUnitPriceCancelsTheReleasedExemption)
{
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET LIBERA_VALOR_DESONERACAO = 1");
    Modifica(900, [&] {
        // The release box is shut while the item has no special regime, so the regime is passed in
        // first; the stored release can then be seen as ticked and followed.
        Item().HabilitaCamposDesoneracao(Item().Edt_AliquotaDesoneracao, Item().Edt_ValorDesoneracao,
                                         Item().chkLiberadaValorDesoneracao, 1);
        ASSERT_TRUE(Item().chkLiberadaValorDesoneracao->Checked());
        // 5 % off 10 x 100 leaves 950, which confirms that the discount was really processed
        // before the release is looked at. The quantity and the price follow in the same way, and
        // the price is the one that takes the release back.
        Digita(Item().DBEdit12, "5", Item().DBEdit13);
        EXPECT_EQ(V("VALOR_MERCADORIA"), 950) << "the discount was taken";
        EXPECT_EQ(V("LIBERA_VALOR_DESONERACAO1"), 1) << "a new discount keeps the exemption released";
        Digita(Item().DBEdit13, "12", Item().DBEdit3);
        EXPECT_EQ(V("LIBERA_VALOR_DESONERACAO1"), 1) << "a new quantity keeps it";
        Digita(Item().DBEdit3, "90", Item().DBEdit13);
        EXPECT_EQ(V("LIBERA_VALOR_DESONERACAO1"), 0) << "a new unit price cancels it";
    });
}

// On an item without substitution the group for tax without credit is open and the one with credit
// locked. Within it, the chosen format decides: format 1 opens the retained base and value and
// carries the retained value into VALOR_ICMS_ST.
TEST_F(DifalItemTest, WithoutSubstitutionTheRetainedFormatOpensTheRetainedEditsAndCarriesItsValue)
{
    db.Insert("TALVO_FIS.FORMATO_ICMS_ST_RETIDO", {{"CODIGO", "1"}, {"DESCRICAO", "Retido anteriormente"}});
    db.Insert("TALVO_FIS.FORMATO_ICMS_ST_RETIDO", {{"CODIGO", "3"}, {"DESCRICAO", "Outro"}});
    // VALOR_ICMS_ST starts at 5. Format 1 replaces it by the retained value, including a 0, while
    // another format or none leaves the 5. The first row is there so that carrying a zero is not
    // mistaken for doing nothing.
    const struct {
        const char* formato;
        double retido;
        bool abre;
        double st;
    } casos[] = {{"1", 0, true, 0}, {"1", 12.34, true, 12.34}, {"3", 12.34, false, 5}, {"", 12.34, false, 5}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.formato) + " " + std::to_string(c.retido));
        db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET FORMATO_ICMS_ST_RETIDO = NULL, VALOR_ICMS_ST = 5, "
                             "VALOR_ICMS_ST_RETIDO = :R",
                             {{"R", Variant(c.retido)}});
        Modifica(900, [&] {
            EXPECT_EQ(Item().Q_FormatoICMSSTRetido.RecordCount(), 3) << "the formats after an empty entry";
            Itens().FieldByName("FORMATO_ICMS_ST_RETIDO").SetAsString(c.formato);
            // The handler belongs to the closing of the drop-down list. Setting the field does not
            // run it, so it is called once the format is in the row.
            Item().DBLCBFormatoICMSSTCloseUp(nullptr);
            EXPECT_EQ(Item().DBEditBaseSTRetido->Enabled, c.abre);
            EXPECT_EQ(Item().DBEditValorSTRetido->Enabled, c.abre);
            EXPECT_FALSE(Item().DBEditBaseST->Enabled) << "no substitution, no ST with credit";
            EXPECT_FALSE(Item().GroupBoxComCredito->Enabled);
            EXPECT_TRUE(Item().GroupBoxSemCredito->Enabled);
            EXPECT_NEAR(V("VALOR_ICMS_ST"), c.st, 1e-9);
        });
    }
}

// The IVA tab edits the same situation and rate fields as the ICMS tab but computes differently:
// the tax is contained in the price. A tax typed by hand raises the manual flag, so later
// calculations leave it alone.
TEST_F(DifalItemTest, TheIVATabsSituationRecomputesTheIncludedTaxAndATypedTaxStays)
{
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET CODIGO_PAIS_EMPRESA = 5860");
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '040', ICMS = 10, "
                         "TRIBUTACAO_ALTERADA_MANUAL = 0");
    Modifica(900, [&] {
        EXPECT_TRUE(Item().TabIVA->TabVisible);
        Item().DBEditRubro->focus();
        Item().DBEditRubro->set_text("000");
        Item().DBEditAliquotaIVA->focus();
        EXPECT_EQ(Itens().FieldByName("DESCRICAO_SITUACAO_TRIBUTARIA").AsString(), "Tributada");
        Item().DBEditAliquotaIVA->set_text("10");
        Item().DBEditImpostoIVA->focus();
        EXPECT_EQ(V("ICMS"), 10);
        // 1,000 x 10 / 110 = 90.91. The tolerance of 0.5 accepts the amount rounded to a whole
        // unit of currency as well.
        EXPECT_NEAR(V("VALOR_ICMS_NFE"), 1000.0 * 10 / 110, 0.5) << "the tax included in the price";
        EXPECT_EQ(V("TRIBUTACAO_ALTERADA_MANUAL"), 0);
        Item().DBEditImpostoIVA->set_text("95");
        Item().DBEditInciso->focus();
        EXPECT_EQ(V("VALOR_ICMS_NFE"), 95) << "the typed tax stays";
        EXPECT_EQ(V("TRIBUTACAO_ALTERADA_MANUAL"), 1);
    });
}

TEST_F(DifalItemTest, APisCofinsOrIssBaseOrRateResetsOnlyItsOwnReleasesWhenChanged)
{
    // The three flags are the releases expected to remain. A PIS or COFINS rate resets its own
    // release, the base in DBEdit52 resets both, the ISS rate just ISS, and typing the stored PIS
    // rate of 2 again resets none.
    const struct {
        const char* edit;
        const char* texto;
        int pis, cofins, iss;
    } casos[] = {
        {"DBEdit52", "900", 0, 0, 1}, {"DBEdit53", "3", 0, 1, 1}, {"DBEdit53", "2", 1, 1, 1},
        {"DBEdit54", "8", 1, 0, 1},   {"DBEdit59", "10", 1, 1, 0}, {"Edt_BaseCalculoCofins", "900", 1, 0, 1},
    };
    // Stored once for all cases. Modifica cancels at its end, so each case finds the three
    // releases set and the values at 99, a figure no calculation here gives.
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET LIBERADO_VALOR_PIS_NFE = 1, LIBERADO_VALOR_COFINS_NFE = 1, "
                         "LIBERADO_VALOR_ISS = 1, VALOR_PIS_NFE = 99, VALOR_COFINS_NFE = 99, BASE_CALCULO_ISS = 100, "
                         "ALIQUOTA_ISS = 5, VALOR_ISS = 99, ALIQUOTA_PERCENTUAL_PIS = 2");
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.texto);
        Modifica(900, [&] {
            auto* edit = static_cast<DBEdit*>(Item().FindComponent(c.edit));
            // An edit can take the focus only on the active page, so its parent page is selected
            // first. The control that receives the focus afterwards is on the same page.
            Item().PageControl4->SetActivePage(static_cast<TabSheet*>(edit->Parent()));
            Digita(edit, c.texto, edit == Item().DBEdit59 ? Item().DBEdit58 : Item().DBEdit51);
            EXPECT_EQ(V("LIBERADO_VALOR_PIS_NFE1"), c.pis);
            EXPECT_EQ(V("LIBERADO_VALOR_COFINS_NFE1"), c.cofins);
            EXPECT_EQ(V("LIBERADO_VALOR_ISS1"), c.iss);
            // The expected value is worked out from the rate and base standing in the row once the
            // release has gone. For ISS the changed rate gives 100 x 10 % = 10.
            const double pis = c.pis == 1 ? 99 : V("ALIQUOTA_PERCENTUAL_PIS") * V("BASE_CALCULO_PIS") / 100;
            EXPECT_NEAR(V("VALOR_PIS_NFE"), pis, 1e-9) << "a released value stays, a reset one follows";
            const double cofins =
                c.cofins == 1 ? 99 : V("ALIQUOTA_PERCENTUAL_COFINS") * V("BASE_CALCULO_COFINS") / 100;
            EXPECT_NEAR(V("VALOR_COFINS_NFE"), cofins, 1e-9);
            EXPECT_EQ(V("VALOR_ISS"), c.iss == 1 ? 99 : 10);
        });
    }
}

TEST_F(DifalItemTest, ANewPisCofinsSituationTakesItsRatesByTheCompanysIncidenceAndItsBaseDeductions)
{
    db.Session().Execute("UPDATE TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET ALIQ_PIS_NAO_CUMULATIVO = 1.65, "
                         "ALIQ_COFINS_NAO_CUMULATIVO = 7.6, ALIQ_PIS_CUMULATIVO = 0.65, ALIQ_COFINS_CUMULATIVO = 3, "
                         "POSSUI_EXCECAO_BASE_PIS_COFINS = 1, DEDUZ_ICMS_BASE_PIS = 1 "
                         "WHERE CODIGO_SITUACAO_PIS_COFINS = '50'");
    // The situation has two pairs of rates. Incidence 0 takes the cumulative 0.65 and 3, while 1
    // and an empty incidence both take 1.65 and 7.6.
    const struct {
        const char* incidencia;
        double pis, cofins;
    } casos[] = {{"NULL", 1.65, 7.6}, {"1", 1.65, 7.6}, {"0", 0.65, 3}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.incidencia);
        db.Session().Execute(std::string("UPDATE TALVO_FIS.EMPRESA SET INCIDENCIA_TRIB_PIS_COFINS = ") + c.incidencia);
        // The stored situation is set to 70 with no rates, so writing 50 is a change. The rates
        // are proposed on a change alone: leaving the edit a second time with 50 keeps the 2 typed
        // in between.
        db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET SITUACAO_TRIBUTARIA_PIS = '70', "
                             "ALIQUOTA_PERCENTUAL_PIS = 0, ALIQUOTA_PERCENTUAL_COFINS = 0");
        Modifica(900, [&] {
            Itens().FieldByName("SITUACAO_TRIBUTARIA_PIS").SetAsString("50");
            Item().DBEdit51Exit(nullptr);
            EXPECT_NEAR(V("ALIQUOTA_PERCENTUAL_PIS"), c.pis, 1e-9);
            EXPECT_NEAR(V("ALIQUOTA_PERCENTUAL_COFINS"), c.cofins, 1e-9);
            EXPECT_EQ(V("POSSUI_EXCECAO_BASE_PIS_COFINS"), 1);
            EXPECT_EQ(V("DEDUZ_ICMS_BASE_PIS"), 1);
            EXPECT_EQ(V("DEDUZ_ICMS_BASE_COFINS"), 0);
            EXPECT_EQ(V("CREDITA_PIS"), 1);
            EXPECT_FALSE(Item().cbPis->Enabled) << "the situation decides the PIS credit";
            Itens().FieldByName("ALIQUOTA_PERCENTUAL_PIS").SetAsFloat(2);
            Item().DBEdit51Exit(nullptr);
            EXPECT_EQ(V("ALIQUOTA_PERCENTUAL_PIS"), 2) << "the same situation keeps a typed rate";
        });
    }
}

// The observation's situation is looked up like the item's own, but it may not be left empty: the
// exit empties the description and then aborts, which holds the user in the edit.
TEST_F(DifalItemTest, TheBooksObservationSituationShowsItsDescriptionAndAnEmptyOneStaysInTheEdit)
{
    Modifica(900, [&] {
        Itens().FieldByName("IMPRIME_OBS_CST_ICMS_NOTA").SetAsString("040");
        Item().DBEditCSTOBSExit(nullptr);
        EXPECT_EQ(Itens().FieldByName("DESC_CST_OBS_ICMS").AsString(), "Isenta");
        Itens().FieldByName("IMPRIME_OBS_CST_ICMS_NOTA").Clear();
        EXPECT_THROW(Item().DBEditCSTOBSExit(nullptr), EAbort);
        EXPECT_TRUE(Itens().FieldByName("DESC_CST_OBS_ICMS").IsNull());
    });
}

TEST_F(RegrasItemTest, ANewItemTakesTheCompanysAutomaticCostDiscountUnlessItsProductIsUnderSubstitution)
{
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 90}, {"CODIGO_MATERIAL", 9}, {"CODIGO_UNIDADE_MEDIDA", "KG"}});
    db.Insert("TALVO_MAT.PARAMETRO_MATERIAIS", {{"CODIGO_EMPRESA", 1}, {"PERCENTUAL_DESCONTO_CUSTO", 2.5}});
    // Substitution gives "0" and a company without the automatic discount gives an empty text. The
    // first is a decision written to the item, the second a field that was not touched.
    const struct {
        int automatico;
        int substituicao;
        const char* desconto;
    } casos[] = {{1, 0, "2,5"}, {1, 1, "0"}, {0, 0, ""}};
    // Opened once, before the loop. The company's parameter and the product's flag are changed
    // between new items, and each new item still follows them, so they are read when the material
    // is left.
    Abre(900);
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.automatico) + std::to_string(c.substituicao));
        db.Session().Execute("UPDATE TALVO_MAT.PARAMETRO_MATERIAIS SET DESCONTO_AUTOMATICO_CUSTO = :A",
                             {{"A", Variant(c.automatico)}});
        db.Session().Execute("UPDATE TALVO_VEN.PRODUTO SET SUBSTITUICAO_PIS_COFINS = :S", {{"S", Variant(c.substituicao)}});
        NovoItem([&] { EXPECT_EQ(Itens().FieldByName("PERCENTUAL_DESCONTO").AsString(), c.desconto); });
    }
}

// Three small checks sharing one window. The two messages are registered in the order in which the
// steps raise them: the warehouse that differs from the reception's, then the unknown supplier
// code.
TEST_F(ImpostosItemTest, TheFuelFamilyTheReceptionsWarehouseAndTheSuppliersMaterialCode)
{
    db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET CODIGO_GRUPO = 4, CODIGO_FAMILIA = 7 WHERE CODIGO_MATERIAL = 9");
    db.Insert("TALVO_MAT.MATERIAL_FORNECEDOR", {{"CODIGO_MATERIAL_FORNECEDOR", "FZ-9"}, {"CODIGO_FORNECEDOR", 500},
                                                {"CODIGO_MATERIAL", 9}});
    db.Insert("TALVO_VEN.ITEM_RECEPCAO_PRODUTO", {{"ID_ITEM_RECEPCAO_PRODUTO", 1}, {"ID_RECEPCAO_PRODUTO", 1},
                                                  {"CODIGO_ALMOXARIFADO", 31}});
    // A material is fuel when its group and its family both match the company's parameters. The
    // second and third rows each have one of the two wrong. The parameters are replaced while the
    // window is open, so they are read at each call.
    const struct {
        int grupo, familia;
        bool combustivel;
    } familias[] = {{4, 7, true}, {4, 8, false}, {5, 7, false}};
    driver.ExpectMessage(MsgDlgType::Error,
                         "O Almoxarifado: 32 - Geral está Divergente do Almoxarifado 31 - Câmara Informado nos Itens da "
                         "Nota: 900 Série: 1 Emitida Dia: " +
                             platform::text::FormatDateTime("dd/mm/yyyy", platform::text::Today() - 1) +
                             " Por Favor, Verifique o Almoxarifado!");
    driver.ExpectMessage(MsgDlgType::Error, "Código Material Fornecedor não Cadastrado !");
    Modifica(900, [&] {
        for (const auto& f : familias) {
            db.Session().Execute("DELETE FROM TALVO_FRO.PARAMETRO_EMPRESA");
            db.Insert("TALVO_FRO.PARAMETRO_EMPRESA", {{"CODIGO_EMPRESA", 1}, {"CODIGO_GRUPO_COMBUSTIVEL", f.grupo},
                                                      {"CODIGO_FAMILIA_COMBUSTIVEL", f.familia}});
            EXPECT_EQ(Item().MaterialFamiliaCombustivel(), f.combustivel) << f.grupo << "/" << f.familia;
        }
        EXPECT_TRUE(Item().ValidaNotaAlmoxarifado()) << "the reception's own warehouse";
        Itens().FieldByName("CODIGO_ALMOXARIFADO").SetAsInteger(32);
        Itens().FieldByName("NOME_ALMOXARIFADO").SetAsString("Geral");
        EXPECT_THROW(Item().ValidaNotaAlmoxarifado(), EAbort);
        // The warehouse of the item is kept at 32 and the reception is moved to it, which makes
        // the same call succeed. It shows that the two are compared with each other and that 31
        // has no special standing.
        db.Session().Execute("UPDATE TALVO_VEN.ITEM_RECEPCAO_PRODUTO SET CODIGO_ALMOXARIFADO = 32");
        EXPECT_TRUE(Item().ValidaNotaAlmoxarifado()) << "the reception's warehouse again";

        Item().Edit1->focus();
        Item().Edit1->set_text("FZ-9");
        Item().DBEdit13->focus();
        EXPECT_EQ(Itens().FieldByName("CODIGO_MATERIAL_FORNECEDOR").AsString(), "FZ-9")
            << "a stored item's material stays; only the supplier's code and the units are recorded";
        EXPECT_EQ(Itens().FieldByName("UNIDADE_ENTRADA").AsString(), "KG");
        Item().Edit1->focus();
        // An unknown code is reported, but the exit does not abort: the focus moves on and the
        // material stays 9.
        Item().Edit1->set_text("XX-1");
        Item().DBEdit13->focus();
        EXPECT_EQ(V("CODIGO_MATERIAL"), 9) << "an unknown code leaves the material";
    });
}

TEST_F(RegrasItemTest, TheSuppliersMaterialCodePicksTheMaterialOfANewItemAndItsWarehouse)
{
    db.Insert("TALVO_MAT.MATERIAL_FORNECEDOR", {{"CODIGO_MATERIAL_FORNECEDOR", "FZ-9"}, {"CODIGO_FORNECEDOR", 500},
                                                {"CODIGO_MATERIAL", 9}});
    // The same supplier code exists for another supplier and points to material 10. Getting
    // material 9 shows that the search is limited to the supplier of the invoice.
    db.Insert("TALVO_MAT.MATERIAL_FORNECEDOR", {{"CODIGO_MATERIAL_FORNECEDOR", "FZ-9"}, {"CODIGO_FORNECEDOR", 501},
                                                {"CODIGO_MATERIAL", 10}});
    Abre(900);
    // The script is written out here because the fixture's NovoItem would type the material first,
    // and this test needs it to come from the supplier's code.
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        Item().Edit1->focus();
        Item().Edit1->set_text("FZ-9");
        Item().DBEdit13->focus();
        EXPECT_EQ(Itens().FieldByName("CODIGO_MATERIAL").AsInteger(), 9) << "the invoice's supplier's code";
        EXPECT_EQ(Itens().FieldByName("NOME_MATERIAL").AsString(), "CARNE");
        EXPECT_EQ(Itens().FieldByName("CODIGO_ALMOXARIFADO").AsInteger(), 31);
        EXPECT_EQ(Itens().FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), "CX") << "the purchase unit";
        Itens().Cancel();
        Item().Close();
    });
    Cabecalho().b_add_itemClick(nullptr);
    driver.Verify();
}

// With the configuration on, the search shows the supplier's codes of the invoice's supplier or of no supplier,
// blocked materials in red; the code chosen becomes the new item's material. Off, no supplier column.
TEST_F(RegrasItemTest, TheMaterialSearchOffersTheSuppliersCodesAndPaintsBlockedMaterials)
{
    db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 11}, {"NOME", "OSSO"}, {"TIPO_MATERIAL", "M"},
                                     {"SITUACAO", "B"}});
    db.Insert("TALVO_MAT.MATERIAL_FORNECEDOR", {{"CODIGO_MATERIAL_FORNECEDOR", "FZ-9"}, {"CODIGO_FORNECEDOR", 500},
                                                {"CODIGO_MATERIAL", 9}});
    db.Insert("TALVO_MAT.MATERIAL_FORNECEDOR", {{"CODIGO_MATERIAL_FORNECEDOR", "OUTRO"}, {"CODIGO_FORNECEDOR", 501},
                                                {"CODIGO_MATERIAL", 10}});
    // On, material 10 is left out because its one supplier code belongs to supplier 501, while 11
    // has none and stays. Off, the three materials are listed. The exclamation mark in the
    // collected text stands for a row painted red.
    for (int configuracao : {1, 0}) {
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET UTILIZA_MATERIAL_FORNECEDOR = " +
                             std::to_string(configuracao));
        std::string listados;
        driver.OnModal("F_PesquisaGlobal2", [&](Form& f) {
            auto& p = static_cast<TF_PesquisaGlobal2&>(f);
            for (p.Query.First(); !p.Query.Eof(); p.Query.Next()) {
                const bool vermelho = p.DBGrid1->OnRowColor(*p.DBGrid1, p.Query).TextColor == clRed;
                listados += p.Query.FieldByName("Código").AsString() + (vermelho ? "!" : "") + " ";
            }
            EXPECT_EQ(p.Query.FindField("Código Fornecedor") != nullptr, configuracao == 1);
            ASSERT_TRUE(p.Query.Locate("Código", Variant(9)));
            p.B_OKClick(nullptr);
        });
        driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
            Item().b_fornecedorClick(nullptr);
            EXPECT_EQ(Itens().FieldByName("CODIGO_MATERIAL").AsInteger(), 9);
            EXPECT_EQ(Itens().FieldByName("NOME_MATERIAL").AsString(), "CARNE");
            Itens().Cancel();
            Item().Close();
        });
        // Opened after the configuration was changed in this round and after both scripts were
        // registered, so the windows read the new setting.
        Abre(900);
        Cabecalho().b_add_itemClick(nullptr);
        driver.Verify();
        EXPECT_EQ(listados, configuracao == 1 ? "9 11! " : "9 10! 11! ") << configuracao;
        // The search window is shared and outlives this use of it. The painter is removed when the
        // search ends, so the next search, over other columns, is not coloured by it.
        EXPECT_FALSE(F_PesquisaGlobal2->DBGrid1->OnRowColor) << "the painter is the search's only";
    }
}

// An occurrence-report category lists only the materials of products in a report's items, which name the product
// by its sequence.
TEST_F(RegrasItemTest, AnOccurrenceReportCategorySearchesOnlyTheReportedProductsMaterials)
{
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITAR_BOLETIM_OCORRENCIA = 1");
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET UTILIZA_MATERIAL_FORNECEDOR = 0");
    // Each product's code differs from its sequence, 50 against 5 and 60 against 6. The report
    // item holds 5, so material 9 is found by the sequence, and matching it with the code would
    // find no product.
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 50}, {"SEQUENCIAL_PRODUTO", 5}, {"CODIGO_MATERIAL", 9}});
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 60}, {"SEQUENCIAL_PRODUTO", 6}, {"CODIGO_MATERIAL", 10}});
    db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM", {{"ID_BOLETIM_OCORRENCIA_DEV_ITEM", 1},
                                                        {"ID_BOLETIM_OCORRENCIA_DEV", 1},
                                                        {"SEQUENCIAL_PEDIDO", 7}, {"SEQUENCIAL_PRODUTO", 5}});
    std::string listados;
    driver.OnModal("F_PesquisaGlobal2", [&](Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal2&>(f);
        for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
            listados += p.Query.FieldByName("Código").AsString() + " ";
        p.B_CancelaClick(nullptr);
    });
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        Item().b_fornecedorClick(nullptr);
        Itens().Cancel();
        Item().Close();
    });
    Abre(900);
    Cabecalho().b_add_itemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(listados, "9 ");
}

// The first part looks at what opening the item decides, the second at what clicking the box does.
// Both concern the same field: a material's own flag can set and lock it, and a product, a service
// and a distributed item answer the click differently.
TEST_F(ImpostosItemTest, DirectApplicationIsRefusedForAProductAndFollowsAMaterialBoughtOutsideTheOrders)
{
    db.Insert("TALVO_MAT.ORDEM_COMPRA_ENTREGUE", {{"ID_ORDEM_COMPRA_ENTREGUE", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 900},
                                                  {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 5}});
    db.Insert("TALVO_MAT.ITEM_COMPRA", {{"ID_ITEM_COMPRA", 1}, {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 5},
                                        {"CODIGO_MATERIAL", 9}, {"APROVADO", 0}});
    // The flag of the material counts when the item was not bought through an approved order. It
    // then writes 1 and disables the box. Without the flag, with an approved order or for a
    // service, the field stays 0 and the box can be used.
    const struct {
        const char* caso;
        const char* tipo;
        int doMaterial;
        int aprovado;
        const char* aplicacao;
        bool habilitada;
    } casos[] = {
        {"a material with the flag", "M", 1, 0, "1", false},
        {"a material without it", "M", 0, 0, "0", true},
        {"a material of an approved order", "M", 1, 1, "0", true},
        {"a service", "S", 1, 0, "0", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET TIPO_MATERIAL = :T, APLICACAO_DIRETA = :A "
                             "WHERE CODIGO_MATERIAL = 9",
                             {{"T", Variant(c.tipo)}, {"A", Variant(c.doMaterial)}});
        // The order item exists in every case and only its approval changes, so the difference
        // between the first and third cases lies in APROVADO alone.
        db.Session().Execute("UPDATE TALVO_MAT.ITEM_COMPRA SET APROVADO = :A", {{"A", Variant(c.aprovado)}});
        db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET APLICACAO_DIRETA = '0'");
        Modifica(900, [&] {
            EXPECT_EQ(Itens().FieldByName("APLICACAO_DIRETA").AsString(), c.aplicacao);
            EXPECT_EQ(Item().cbTipoAplicacao->Enabled, c.habilitada);
        });
    }
    db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET TIPO_MATERIAL = 'P' WHERE CODIGO_MATERIAL = 9");
    driver.ExpectMessage(MsgDlgType::Error, kAplicacaoDiretaProduto);
    Modifica(900, [&] {
        Item().cbTipoAplicacao->check(true);
        EXPECT_EQ(Itens().FieldByName("APLICACAO_DIRETA").AsString(), "0") << "a product's box goes back";
        EXPECT_FALSE(Item().cbTipoAplicacao->Checked());
    });
    db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET TIPO_MATERIAL = 'S' WHERE CODIGO_MATERIAL = 9");
    Modifica(900, [&] {
        Item().cbTipoAplicacao->check(true);
        EXPECT_EQ(Itens().FieldByName("APLICACAO_DIRETA").AsString(), "1") << "a service's box is ticked";
        EXPECT_TRUE(Item().cbTipoAplicacao->Checked());
    });
    // The item is stored with direct application on and gets a distribution row. Taking the tick
    // away would leave that row without its reason, so the click is refused and the box goes back
    // to checked.
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET APLICACAO_DIRETA = '1'");
    db.Insert("TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA", {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", 1},
                                                      {"SEQUENCIAL_NOTA_ENTRADA", 900}, {"CODIGO_MATERIAL", 9},
                                                      {"CODIGO_ALMOXARIFADO", 31}});
    driver.ExpectMessage(MsgDlgType::Error, kAplicacaoDiretaComDistribuicao);
    Modifica(900, [&] {
        Item().cbTipoAplicacao->check(false);
        EXPECT_EQ(Itens().FieldByName("APLICACAO_DIRETA").AsString(), "1") << "distributed: the box stays checked";
        EXPECT_TRUE(Item().cbTipoAplicacao->Checked());
    });
}

TEST_F(RegrasItemTest, TheIVACountrysMaterialTakesItsIVAParametersOrIsNamedWithoutThem)
{
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET CODIGO_PAIS_EMPRESA = 5860");
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "010"}, {"DESCRICAO", "IVA 10"},
                                                {"CODIGO_TIPO_TRIBUTACAO", 1}});
    db.Insert("TALVO_MAT.NATUREZA_OPERACAO", {{"CODIGO_NATUREZA_OPERACAO", 5102}, {"TIPO_NATUREZA", "FE"},
                                              {"OPERACAO", "E"}, {"NOME", "Compra IVA"}});
    // The five parameters are taken over together as the material is left: CFOP, situation,
    // inciso, box and rate. The edits are then locked, as the material's parameters and not the
    // user decide them.
    db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET IVA_CODIGO_CFOP = 5102, IVA_RUBRO = '010', IVA_INCISO = 'a', "
                         "IVA_CAIXA = '12', IVA_ALIQUOTA = 10 WHERE CODIGO_MATERIAL = 9");
    Abre(900);
    NovoItem([&] {
        EXPECT_EQ(Itens().FieldByName("CODIGO_NATUREZA_OPERACAO").AsInteger(), 5102);
        EXPECT_EQ(Itens().FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString(), "010");
        EXPECT_EQ(Itens().FieldByName("DESCRICAO_SITUACAO_TRIBUTARIA").AsString(), "IVA 10");
        EXPECT_EQ(Itens().FieldByName("IVA_CAIXA").AsString(), "12");
        EXPECT_EQ(Itens().FieldByName("ICMS").AsFloat(), 10);
        EXPECT_FALSE(Item().DBEditRubro->Enabled);
        EXPECT_FALSE(Item().DBEditAliquotaIVA->Enabled);
    });
    // One missing parameter is enough to refuse the set. The message names the material, and the
    // situation stays null although its own parameter is still filled.
    db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET IVA_CAIXA = NULL WHERE CODIGO_MATERIAL = 9");
    driver.ExpectMessage(MsgDlgType::Error, "ATENÇÃO! \rO Produto informado 9 - CARNE\r não possui Parametros IVA "
                                            "cadastrado para o mesmo! Por favor, verifique!");
    NovoItem([&] { EXPECT_TRUE(Itens().FieldByName("CODIGO_SITUACAO_TRIBUTARIA").IsNull()); });
}

namespace {

// Item 901 of invoice 900: 2,400.00 of merchandise, 10.00 of expenses and 50.00 of freight in warehouse 31, on an
// invoice of 2,400.00 with 240.00 of discount; commitments 71 and 72, cost object 81.
class DistribuicaoItemTest : public JanelaItemTest {
protected:
    // The figures are chosen so that each part of the amount to distribute can be recognised:
    // 2,400 of merchandise, 10 of expenses, 50 of freight and 240 of discount. The item is the
    // whole invoice, so its share of the discount is the full 240.
    void SetUp() override
    {
        JanelaItemTest::SetUp();
        db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET VALOR_TOTAL = 2400, DESPESAS_ACESSORIAS = 10,"
                             " VALOR_FRETE = 50 WHERE SEQUENCIAL_ITEM_ENTRADA = 901");
        db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = 2400, VALOR_SERVICO = 0, DESCONTOS = 240"
                             " WHERE SEQUENCIAL_NOTA_ENTRADA = 900");
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET OBJETO_CUSTO_ITEM_NOTA_ENTRADA = 1"
                             " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
        db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 71}, {"DESCRICAO", "MANUTENCAO"}});
        db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 72}, {"DESCRICAO", "LIMPEZA"}});
        db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", 81}, {"DESCRICAO", "FROTA"}});
    }
    // Commitment 71 comes with cost object 81 and any other with none, so rows with and without a
    // cost object are made by the choice of commitment alone.
    void Linha(int Chave, int Nota, int Almoxarifado, int Empenho, double Valor)
    {
        db.Insert("TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA",
                  {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", Chave}, {"SEQUENCIAL_NOTA_ENTRADA", Nota}, {"CODIGO_MATERIAL", 9},
                   {"CODIGO_ALMOXARIFADO", Almoxarifado}, {"CODIGO_EMPENHO", Empenho},
                   {"CODIGO_OBJETO_CUSTO", Empenho == 71 ? Variant(81) : Variant()}, {"VALOR", Valor}});
    }
    // A trip expense refers to the distribution row that was made from it. Passing the row's key
    // ties the two; deleting the row is expected to set that reference to null and keep the
    // expense.
    void Despesa(int Chave, const Variant& Linha)
    {
        db.Insert("TALVO_FIS.CTE_VIAGEM_DESPESA", {{"ID_CTE_VIAGEM_DESPESA", Chave}, {"ID_CTE_VIAGEM", 1},
                                                   {"DESPESA_VALOR", 30}, {"ID_OBJETO_CUSTO_ITEM_ENTRADA", Linha}});
    }
    // Commitment, cost object and amount per row, ordered by key, with nothing after the slash
    // when there is no cost object. It reads the table and not the grid, so it also shows rows of
    // other warehouses and invoices.
    std::string Gravadas()
    {
        std::string texto;
        for (const auto& l : db.Session().Execute("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR FROM "
                                                  "TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA ORDER BY ID_OBJETO_CUSTO_ITEM_ENTRADA").rows)
            texto += l[0].AsString() + "/" + (l[1].IsNull() ? "" : l[1].AsString()) + ":" + l[2].AsString() + ";";
        return texto;
    }
    Query& Linhas() { return Item().Q_Objeto_Custo_Empenho; }
    double Saldo(const char* Coluna) { return Item().Q_Total_Custo.FieldByName(Coluna).AsFloat(); }
    // The item of invoice 900 open in the window, the script run inside it, then its changes dropped.
    void NaJanela(const std::function<void()>& Script)
    {
        // This helper opens the invoice by itself, so settings changed between two calls are read
        // again. Distribution rows written during the script remain after the item is cancelled,
        // and the tests read them once the window is closed.
        Abre(900);
        driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
            Script();
            // Left without a question, so the close's check of the distribution stays out of these cases.
            Itens().Cancel();
            Item().Close();
        });
        Cabecalho().b_modifica_itemClick(nullptr);
        driver.Verify();
    }
    ScriptedDriver driver;
};

}

TEST_F(DistribuicaoItemTest, TheTabShowsByCategoryOrDirectApplicationAndListsTheItemsRowsWithTheBalance)
{
    // Row 1 is the one to be listed. Row 2 has a commitment that does not exist, row 3 is in
    // another warehouse and row 4 on another invoice. The balance is wider than the list: it
    // counts 1,000 + 5 + 200 = 1,205 and leaves out just the 700 of invoice 901.
    Linha(1, 900, 31, 71, 1000);
    Linha(2, 900, 31, 99, 5);
    Linha(3, 900, 32, 72, 200);
    Linha(4, 901, 31, 72, 700);
    NaJanela([&] {
        EXPECT_TRUE(Item().TabSheet2->TabVisible);
        ASSERT_EQ(Linhas().RecordCount(), 1) << "its own warehouse only, a row without a known commitment left out";
        EXPECT_EQ(Linhas().FieldByName("DESCRICAO_EMPENHO").AsString(), "MANUTENCAO");
        EXPECT_EQ(Linhas().FieldByName("DESCRICAO_OBJETO_CUSTO").AsString(), "FROTA");
        auto& v = *Item().cxGridDistribuicaoDBTableView1;
        EXPECT_EQ(v.FooterText(*v.GetColumnByFieldName("VALOR")), "1.000,00");
        EXPECT_FALSE(v.GetColumnByFieldName("KM_ATUAL")->Visible);
        EXPECT_DOUBLE_EQ(Saldo("VALOR_DISTRIBUIDO"), 1205) << "every warehouse of the material on the invoice";
        // 2,410 + 50 - 240 - 1,205 = 1,015 still to distribute.
        EXPECT_DOUBLE_EQ(Saldo("A_DISTRIBUIR"), 2410 + 50 - 240 - 1205) << "less the item's share of the discount";
        EXPECT_FALSE(Item().DBEdit1->Enabled) << "the material is kept while it has rows";
    });

    struct Caso {
        int categoria;
        int aplicacaoDireta;
        double descontoItem;
        bool aba;
        double aDistribuir;
    };
    // Direct application shows the tab even if the category does not ask for it; with neither, the
    // tab is hidden and the balance is still computed. An item discount of its own removes the 240
    // from the sum, 1,015 + 240 = 1,255.
    for (const Caso& c : {Caso{0, 1, 0, true, 1015}, Caso{0, 0, 0, false, 1015}, Caso{1, 0, 5, true, 1255}}) {
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET OBJETO_CUSTO_ITEM_NOTA_ENTRADA = :C"
                             " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10", {{"C", Variant(c.categoria)}});
        db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET APLICACAO_DIRETA = :A, VALOR_DESCONTO_ITEM = :D"
                             " WHERE SEQUENCIAL_ITEM_ENTRADA = 901",
                             {{"A", Variant(c.aplicacaoDireta)}, {"D", Variant(c.descontoItem)}});
        NaJanela([&] {
            EXPECT_EQ(Item().TabSheet2->TabVisible, c.aba) << c.categoria << c.aplicacaoDireta;
            EXPECT_DOUBLE_EQ(Saldo("A_DISTRIBUIR"), c.aDistribuir) << "an item discount drops the invoice's share";
        });
    }
}

// "No" on a changed item checks its stored distribution: a differing total warns and lets the window close, a
// maintenance-order quantity the item does not have keeps it open with the row in edit.
// The allocation table is offered under the unified chart of accounts alone, where the commitment is its account.
TEST_F(DistribuicaoItemTest, TheUnifiedChartOffersTheAllocationTableAndNamesTheCommitmentItsAccount)
{
    const struct {
        int unificado;
        bool tabela;
        const char* titulo;
    } casos[] = {{1, true, "Conta Contábil"}, {0, false, "Empenho"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.unificado);
        // The setting is global, so it is stored before the invoice is opened. The grid column
        // stays the same field in both modes; its title changes, and the panel with the allocation
        // table comes and goes.
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET PLANO_CONTAS_UNIFICADO = " + std::to_string(c.unificado));
        NaJanela([&] {
            EXPECT_EQ(Item().Panel5->Visible, c.tabela);
            EXPECT_EQ(Item().cxGridDistribuicaoDBTableView1->GetColumnByFieldName("CODIGO_EMPENHO")->Caption, c.titulo);
        });
    }
}

// Answering No does not skip the distribution check, since the rows are already stored. The
// expected total is 2,400 + 50 of freight - 240 of discount = 2,210; the 10 of expenses are not in
// it.
TEST_F(DistribuicaoItemTest, NoOnAChangedItemChecksItsStoredDistribution)
{
    Linha(1, 900, 31, 71, 1000);
    Abre(900);
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
        driver.ExpectMessage(MsgDlgType::Warning,
                             "O total do rateio custo ( 1.000,00 ) não confere com o \r\nvalor da nota ( 2.210,00 ) !");
        Item().B_Sair->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();

    // The amount now matches, so the first check passes and the second one is reached: 4 units in
    // the maintenance order against the item's 10.
    db.Session().Execute("UPDATE TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = 2210, QUANTIDADE_OS_MANUTENCAO = 4");
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET EXIGE_OS_MNT_APLICACAO_DIRETA = 1");
    Abre(900);
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
        driver.ExpectMessage(MsgDlgType::Error, "A quantidade ( 4 ) da ordem de serviço na distribuição não confere com a "
                                                "\r\nquantidade do item ( 10 ) ! Por Favor verifique!");
        Item().B_Sair->Click();
    });
    // The refused close ends the first script while the window is still modal, and a second script
    // for the same window takes over. It finds the row back in edit, cancels it and closes, which
    // leaves no difference to check.
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        EXPECT_TRUE(Item().Visible) << "the close was refused";
        EXPECT_EQ(Itens().State(), DatasetState::Edit);
        Itens().Cancel();
        Item().Close();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
}

TEST_F(DistribuicaoItemTest, DeletingARowReleasesItsTripExpenseInTheSameCommit)
{
    Linha(1, 900, 31, 71, 1000);
    Linha(2, 900, 31, 72, 400);
    // Each row has a trip expense, and both rows are deleted one after the other. The final count
    // of 2 shows that the expenses were kept and their references emptied, rather than removed
    // with the rows.
    Despesa(301, Variant(1));
    Despesa(302, Variant(2));
    NaJanela([&] {
        ASSERT_TRUE(Linhas().Locate("ID_OBJETO_CUSTO_ITEM_ENTRADA", Variant(1)));
        // The first answer is No, with the table read straight afterwards, so the later deletion
        // is known to come from the Yes. The material stays locked until the last row has gone.
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrNo);
        Item().b_exc_obj_custo_empenho->Click();
        EXPECT_EQ(Gravadas(), "71/81:1000;72/:400;") << "No keeps the row";
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrYes);
        Item().b_exc_obj_custo_empenho->Click();
        EXPECT_EQ(Gravadas(), "72/:400;");
        EXPECT_FALSE(Item().DBEdit1->Enabled);
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrYes);
        Item().b_exc_obj_custo_empenho->Click();
        EXPECT_EQ(Gravadas(), "");
        EXPECT_TRUE(Item().DBEdit1->Enabled) << "no rows left: the material may change";
    });
    EXPECT_EQ(db.Session().Execute("SELECT COUNT(*) FROM TALVO_FIS.CTE_VIAGEM_DESPESA"
                                   " WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA IS NULL").rows[0][0].AsInt64(), 2);
}

TEST_F(DistribuicaoItemTest, TheAllocationTableSpreadsTheStoredItemByItsPercentages)
{
    db.Insert("TALVO_GER.TABELA_RATEIO", {{"ID_TABELA_RATEIO", 61}, {"DESCRICAO", "OFICINA"}});
    db.Insert("TALVO_GER.TABELA_RATEIO_ITEM", {{"ID_TABELA_RATEIO_ITEM", 1}, {"ID_TABELA_RATEIO", 61},
                                               {"CODIGO_EMPENHO", 71}, {"CODIGO_OBJETO_CUSTO", 81}, {"PERCENTUAL", 33.3}});
    db.Insert("TALVO_GER.TABELA_RATEIO_ITEM", {{"ID_TABELA_RATEIO_ITEM", 2}, {"ID_TABELA_RATEIO", 61},
                                               {"CODIGO_EMPENHO", 72}, {"PERCENTUAL", 66.7}});
    // A row of another warehouse with the lowest key. It has to be left alone by the spreading,
    // and it comes first in the stored list checked at the end.
    Linha(0, 900, 32, 72, 100);
    NaJanela([&] {
        Itens().FieldByName("DETALHES").SetAsString("OFICINA CENTRAL");
        // No table is chosen yet. The click stores the item all the same and puts it back in edit,
        // without asking anything, and no distribution row is made.
        Item().SpeedButton2->Click();
        EXPECT_EQ(Valor("DETALHES", 901), "OFICINA CENTRAL") << "an empty table still stores the item";
        EXPECT_EQ(Itens().State(), DatasetState::Edit);
        // The text is set without a typing event, so the exit is called to look the table up. Its
        // name then appears in the label and in the confirmation that follows.
        Item().Edit2->SetText("61");
        Item().Edit2Exit(nullptr);
        EXPECT_EQ(Item().lblTabelaRateio->Caption, "OFICINA");
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja incluir a Distribuição Financeira com base na Tabela OFICINA?",
                             mrNo);
        Item().SpeedButton2->Click();
        EXPECT_EQ(Linhas().RecordCount(), 0);
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja incluir a Distribuição Financeira com base na Tabela OFICINA?",
                             mrYes);
        Item().SpeedButton2->Click();
        EXPECT_EQ(Linhas().RecordCount(), 2);
    });
    // 2,450 x 33.3 % = 815.85, and the last row takes what is left, 2,450 - 815.85 = 1,634.15, so
    // the rows add up to the item whatever the rounding of the percentages.
    EXPECT_EQ(Gravadas(), "72/:100;71/81:815,85;72/:1634,15;")
        << "2,450.00 of warehouse 31 (its expenses share of the header's none), the cents on the last";
}

TEST_F(DistribuicaoItemTest, RecomputingInTheDatabaseRescalesTheStoredItemsRowsToItsValue)
{
    // Two rows in the ratio 3 to 1 and one of another warehouse. The freight of 60 makes the item
    // 2,460, which is divided into 1,845 and 615; the ratio is kept although the old rows summed
    // to 400.
    Linha(91, 900, 31, 71, 300);
    Linha(92, 900, 31, 72, 100);
    Linha(93, 900, 32, 72, 50);
    NaJanela([&] {
        // Changed in the row and not saved. The recalculation runs in the database and would not
        // see it, so the item is stored before the procedure is called, and the grid is read again
        // afterwards.
        Itens().FieldByName("VALOR_FRETE").SetAsFloat(60);
        Item().AtualizarDistribuicaoFinanceira();
        EXPECT_EQ(Valor("VALOR_FRETE", 901), "60") << "the item is stored first";
        ASSERT_EQ(Linhas().RecordCount(), 2);
        Linhas().First();
        EXPECT_DOUBLE_EQ(Linhas().FieldByName("VALOR").AsFloat(), 1845) << "the grid shows the new amounts";
    });
    EXPECT_EQ(Gravadas(), "71/81:1845;72/:615;72/:50;") << "2,460.00 in 3:1, the other warehouse's row kept";
}

namespace {

// The search dialog's row whose first or second column holds the value, chosen with OK; the first column of
// every row listed is kept when asked.
void EscolheNaPesquisa(ScriptedDriver& driver, const std::string& Valor, std::vector<std::string>* Listados = nullptr)
{
    // The value is captured by copy because the script runs later, when the search opens, after
    // this function has returned. The list is a pointer to the caller's vector, which has to live
    // until then.
    driver.OnModal("F_PesquisaGlobal2", [Valor, Listados](Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal2&>(f);
        // The walk runs only if a list was passed. It ends past the last row, which does no harm
        // as the row is located anew below; two columns are tried because the searches do not
        // agree on which one holds the code.
        for (p.Query.First(); Listados && !p.Query.Eof(); p.Query.Next())
            Listados->push_back(p.Query.Fields()[0].AsString());
        ASSERT_TRUE(p.Query.Locate(p.Query.Fields()[0].FieldName(), Variant(Valor)) ||
                    p.Query.Locate(p.Query.Fields()[1].FieldName(), Variant(Valor)))
            << Valor;
        p.B_OKClick(nullptr);
    });
}

}

// The observation fields depend on the box, and the box on the situation. Going from exempt 040 to
// taxed 000 ticks it and opens the fields; unticking clears the code and the amount, so no
// observation is left behind in the row.
TEST_F(ImpostosItemTest, TheBooksBoxFollowsATaxedSituationAndClearsTheObservationWhenUnchecked)
{
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET IMPRIME_OBS_LIVROS = 0, IMPRIME_OBS_VALOR_ICMS = 0");
    Modifica(900, [&] {
        for (Control* c : std::initializer_list<Control*>{Item().DBEditCSTOBS, Item().DBEditObsAliq,
                                                          Item().DBEditObsValor, Item().b_cst_obsicms})
            EXPECT_FALSE(c->Enabled) << c->Name() << " of an unchecked box";
        EXPECT_FALSE(Item().ckbBaseICMSPauta->Visible) << "no occurrence reports on this category";
        Itens().FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetAsString("000");
        Item().DBEdit20Exit(nullptr);
        EXPECT_EQ(V("IMPRIME_OBS_LIVROS"), 1) << "from an untaxed situation to a taxed one";
        EXPECT_TRUE(Item().DBEditObsValor->Enabled);
        EXPECT_TRUE(Item().dbCheckImprimeObsLivros->Enabled);
        Itens().FieldByName("IMPRIME_OBS_CST_ICMS_NOTA").SetAsString("000");
        Itens().FieldByName("IMPRIME_OBS_VALOR_ICMS").SetAsFloat(12.5);
        Itens().FieldByName("IMPRIME_OBS_LIVROS").SetAsFloat(0);
        // The field was set to 0 just before, without a click, so the function is called to apply
        // the new state to the edits and to empty their values.
        Item().HabilitaObservacaoLivros(false);
        EXPECT_EQ(V("IMPRIME_OBS_VALOR_ICMS"), 0);
        EXPECT_TRUE(Itens().FieldByName("IMPRIME_OBS_CST_ICMS_NOTA").IsNull());
        EXPECT_FALSE(Item().DBEditObsValor->Enabled);
    });
}

// Situation 090 is not taxed, and an untaxed situation normally clears and locks the rate. On a
// category for ICMS transfers it is the exception: rate and base stay open, the typed 7 is kept,
// and the books' box is locked.
TEST_F(ImpostosItemTest, Situation090OfATransferCategoryOpensTheRateAndLocksTheBooksBox)
{
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "090"}, {"DESCRICAO", "Outras"},
                                                {"CODIGO_TIPO_TRIBUTACAO", 3}});
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET NOTA_TRANSFERENCIA_ICMS = 1");
    Modifica(900, [&] {
        Itens().FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetAsString("090");
        Item().DBEdit20Exit(nullptr);
        EXPECT_TRUE(Item().vHabilitaCheck);
        EXPECT_TRUE(Item().DBEdit4->Enabled);
        EXPECT_TRUE(Item().DBEdit43->Enabled);
        EXPECT_FALSE(Item().dbCheckImprimeObsLivros->Enabled);
        Item().DBEdit4->focus();
        Item().DBEdit4->set_text("7");
        Item().DBEdit43->focus();
        EXPECT_EQ(V("ICMS"), 7) << "the rate typed is the one the untaxed transfer keeps";
        EXPECT_TRUE(Item().DBEdit4->Enabled);
        EXPECT_TRUE(Item().chkLiberadoICMS->Enabled);
    });
}

TEST_F(ImpostosItemTest, TheSituationSearchesWriteTheChosenCodeAndRunTheExit)
{
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_IPI", {{"CODIGO_SITUACAO_IPI", "50"}, {"OPERACAO", "S"},
                                                    {"DESCRICAO", "Saída tributada"}});
    Modifica(900, [&] {
        EscolheNaPesquisa(driver, "000");
        // The key is passed by reference, as the handler may change it, so it needs a variable. F3
        // in the edit opens the same search as its button.
        int f3 = VK_F3;
        Item().DBEdit20->OnKeyDown(Item().DBEdit20, f3, {});
        EXPECT_EQ(Itens().FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString(), "000");
        EXPECT_EQ(Itens().FieldByName("DESCRICAO_SITUACAO_TRIBUTARIA").AsString(), "Tributada") << "the exit ran";

        // The first column of this search holds descriptions, which is why the exit situation 50
        // is looked for by its text and why code 49 is found through the second column.
        std::vector<std::string> ipi;
        EscolheNaPesquisa(driver, "49", &ipi);
        Item().SpeedButton11Click(nullptr);
        EXPECT_EQ(Itens().FieldByName("SITUACAO_TRIBUTARIA_IPI").AsString(), "49");
        EXPECT_EQ(V("IPI"), 0) << "the exit of a non-taxed IPI situation ran";
        EXPECT_EQ(std::count(ipi.begin(), ipi.end(), "Saída tributada"), 0) << "only entry situations are offered";

        EscolheNaPesquisa(driver, "70");
        Item().b_sit_pis_cofinsClick(nullptr);
        EXPECT_EQ(Itens().FieldByName("SITUACAO_TRIBUTARIA_PIS").AsString(), "70");
        EXPECT_EQ(Itens().FieldByName("SITUACAO_TRIBUTARIA_COFINS").AsString(), "70");
        EXPECT_EQ(V("VALOR_PIS_NFE"), 0);

        // Key characters are passed by reference too: a refused one is set to 0 by the handler.
        // The letter disappears and the digit goes through, so the edit takes digits for its code.
        char letra = 'a', digito = '7';
        Item().DBEdit20->OnKeyPress(Item().DBEdit20, letra);
        Item().DBEdit20->OnKeyPress(Item().DBEdit20, digito);
        EXPECT_EQ(letra, 0);
        EXPECT_EQ(digito, '7');
    });
    driver.Verify();
}

TEST_F(ImpostosItemTest, ATypedICMSBaseSurvivesOnAnImportOrComplementInvoiceOnly)
{
    // On an import or a complement invoice the base comes from the document, so the typed 999
    // stays even though recalculating the base is requested. The third flag stands for a category
    // of neither kind, where the base returns to 2,400.
    const struct {
        const char* coluna;
        double base;
    } casos[] = {{"IMPORTACAO", 999}, {"NOTA_COMPLEMENTO", 999}, {"CONTROLE_PATRIMONIAL", 2400}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET IMPORTACAO = 0, NOTA_COMPLEMENTO = 0, " +
                             std::string(c.coluna) + " = 1");
        Modifica(900, [&] {
            Itens().FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetAsString("000");
            Itens().FieldByName("ICMS").SetAsFloat(12);
            Itens().FieldByName("BASE_CALCULO_ICMS").SetAsFloat(999);
            TF_Nota_Entrada_Detalhe_Item_Novo::Atualizacoes recalcula;
            recalcula.atualiza_base = true;
            Item().verifica_situacao("000", "00", "50", recalcula);
            EXPECT_EQ(V("BASE_CALCULO_ICMS"), c.base);
        });
    }
}

TEST_F(ImpostosItemTest, ABaseCalculatedWithTheGuidePriceIsThePriceTimesTheStockQuantity)
{
    // A guide price of 1.2345 times the quantity of 1,000 gives 1,234.5. The price is used if the
    // modality is 1 and the price is above zero; with a price of 0, none at all or modality 0 the
    // base is the merchandise value.
    const struct {
        int modalidade;
        Variant pauta;
        double base;
    } casos[] = {{1, Variant(1.2345), 1234.5}, {1, Variant(0), 2400}, {1, Variant::Null(), 2400}, {0, Variant(1.2345), 2400}};
    for (const auto& c : casos) {
        SCOPED_TRACE((c.pauta.IsNull() ? std::string("sem pauta") : c.pauta.AsString()) + " modalidade " +
                     std::to_string(c.modalidade));
        db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET MODALIDADE_ICMS = :M, VALOR_UNITARIO_PAUTA = :P, "
                             "QUANTIDADE_CONVERSAO = 1000",
                             {{"M", Variant(c.modalidade)}, {"P", c.pauta}});
        Modifica(900, [&] {
            Itens().FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetAsString("000");
            Itens().FieldByName("ICMS").SetAsFloat(12);
            Itens().FieldByName("BASE_CALCULO_ICMS").SetAsFloat(0);
            TF_Nota_Entrada_Detalhe_Item_Novo::Atualizacoes recalcula;
            // The base is requested alone, so the taxes are not recalculated and the check
            // concerns nothing but the way the base is found. The codes are passed as arguments,
            // independent of the IPI and PIS fields of the row.
            recalcula.atualiza_base = true;
            Item().verifica_situacao("000", "00", "50", recalcula);
            EXPECT_EQ(V("BASE_CALCULO_ICMS"), c.base);
        });
    }
}

TEST_F(ImpostosItemTest, OccurrenceReportsOfTheInvoiceLockTheQuantityAndPrice)
{
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITAR_BOLETIM_OCORRENCIA = 1");
    Modifica(900, [&] {
        // The header's flag of the category, as its opening sets it.
        Cabecalho().FsolicitarBoletimOcorrencia = 1;
        EXPECT_TRUE(Item().ckbBaseICMSPauta->Visible) << "the price-list bases are offered on such invoices";
        EXPECT_TRUE(Item().ckbBaseICMSSTPauta->Visible);
        // The lock is decided when an edit is entered, by asking whether the invoice has a report.
        // At first it has none and the three edits stay open, though the category asks for
        // reports.
        Item().DBEdit13->OnEnter(Item().DBEdit13);
        EXPECT_TRUE(Item().DBEdit13->Enabled) << "no report yet";
        EXPECT_TRUE(Item().DBEdit3->Enabled);
        EXPECT_TRUE(Item().DBEdit14->Enabled);
        // The report is stored while the window is open. Entering the price finds it, warns, and
        // closes quantity, price and merchandise value together, since these now follow from the
        // report.
        db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV", {{"ID_BOLETIM_OCORRENCIA_DEV", 1}, {"SEQUENCIAL_PEDIDO", 5},
                                                       {"SEQUENCIAL_NOTA_ENTRADA", 900}, {"OPERACAO", "I"}});
        driver.ExpectMessage(MsgDlgType::Warning, kValorProdutosComBoletim);
        Item().DBEdit3->OnEnter(Item().DBEdit3);
        EXPECT_FALSE(Item().DBEdit13->Enabled);
        EXPECT_FALSE(Item().DBEdit3->Enabled);
        EXPECT_FALSE(Item().DBEdit14->Enabled);
    });
    Abre(900);
    Cabecalho().solicita_boletim_ocorrencia = 1;
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        EXPECT_TRUE(Item().DBEdit11->Enabled) << "a stored item's warehouse is not locked on a report invoice";
        Itens().Cancel();
        Item().Close();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
}

// Releasing the ICMS base with the mouse gives the ICMS value back to the computation from the base kept.
TEST_F(ImpostosItemTest, CheckingTheBaseReleaseRecomputesAReleasedICMSValue)
{
    // Released at 111, where 12 % of 2,400 would be 288. The two asserts inside make sure that
    // opening the item left that figure alone, so the later change is due to the click.
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '000', ICMS = 12, "
                         "LIBERADO_VALOR_ICMS_NFE = 1, VALOR_ICMS_NFE = 111, TRIBUTACAO_ALTERADA_MANUAL = 0");
    Modifica(900, [&] {
        ASSERT_EQ(V("LIBERADO_VALOR_ICMS_NFE1"), 1);
        ASSERT_EQ(V("VALOR_ICMS_NFE"), 111);
        Item().PageControl4->select_page(Item().TabICMS);
        Item().chkLiberadaBaseICMS->focus();
        // The focus is given first because the click on a focused box is what the handler answers
        // to. The base release comes on, the value release goes off, and the value is 12 % of the
        // base as it stands.
        Item().chkLiberadaBaseICMS->check(true);
        EXPECT_EQ(V("TRIBUTACAO_ALTERADA_MANUAL"), 1);
        EXPECT_EQ(V("LIBERADO_VALOR_ICMS_NFE1"), 0) << "the value follows the base the clerk types";
        EXPECT_GT(V("BASE_CALCULO_ICMS"), 0);
        EXPECT_DOUBLE_EQ(V("VALOR_ICMS_NFE"), 12 * V("BASE_CALCULO_ICMS") / 100);

    });
}

// A typed merchandise value gives the total and the taxes, cancelling a released ICMS value; only a stock-moving
// category derives a missing unit price from it.
TEST_F(ImpostosItemTest, ATypedMerchandiseValueRecomputesTheTaxesAndOnStockTheMissingUnitPrice)
{
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '000', ICMS = 12, IPI = 0, "
                         "VALOR_IPI = 0, VALOR_UNITARIO_ITEM = 0, LIBERADO_VALOR_ICMS_NFE = 1, VALOR_ICMS_NFE = 111");
    // The quantity is 10, so a merchandise value of 3,000 gives a missing unit price of 300 when
    // the category moves stock. Without stock it stays 0. The ICMS is 12 % of 3,000 = 360 in both
    // cases, and the released 111 is given up.
    for (const auto& [estoque, unitario] : {std::pair{1, 300.0}, std::pair{0, 0.0}}) {
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET ESTOQUE = :E", {{"E", Variant(estoque)}});
        Modifica(900, [&] {
            ASSERT_TRUE(Item().DBEdit14->Enabled);
            Item().DBEdit14->focus();
            Item().DBEdit14->set_text("3000");
            Item().DBEdit18->focus();
            EXPECT_EQ(V("VALOR_TOTAL"), 3000);
            EXPECT_EQ(V("VALOR_UNITARIO_ITEM"), unitario) << "stock " << estoque;
            EXPECT_EQ(V("LIBERADO_VALOR_ICMS_NFE1"), 0);
            EXPECT_EQ(V("VALOR_ICMS_NFE"), 360);
        });
    }
    // The category is put back to moving stock, so that the condition for deriving a price holds
    // and the 250 already there is the one reason for leaving it.
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET VALOR_UNITARIO_ITEM = 250");
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET ESTOQUE = 1");
    Modifica(900, [&] {
        Item().DBEdit14->focus();
        Item().DBEdit14->set_text("3000");
        Item().DBEdit13->focus();
        EXPECT_EQ(V("VALOR_UNITARIO_ITEM"), 250) << "a filled unit price stays";
    });
}

TEST_F(ImpostosItemTest, TheRemittanceNoteIsAStorageRemittanceOfTheSupplierWithTheMaterial)
{
    // The remittance went out to a customer and comes back from a supplier; they are the same
    // party when they share an entity. Customer 78 is therefore given entity 500, that of the
    // invoice's supplier.
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 78}, {"ID_ENTIDADE", 500}});
    db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"REMESSA_ARMAZENAGEM", 1}});
    db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 2}, {"REMESSA_ARMAZENAGEM", 0}});
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 90}, {"CODIGO_MATERIAL", 9}});
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 91}, {"CODIGO_MATERIAL", 10}});
    // 7001 fits; 7002 is an ordinary sale, 7003 another customer's, 7004 of another material, 7005 cancelled.
    const struct {
        int sequencial, numero, cliente, categoria, produto;
        const char* situacao;
    } notas[] = {{71, 7001, 78, 1, 90, "I"}, {72, 7002, 78, 2, 90, "I"}, {73, 7003, 77, 1, 90, "I"},
                 {74, 7004, 78, 1, 91, "I"}, {75, 7005, 78, 1, 90, "C"}};
    for (const auto& n : notas) {
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", n.sequencial}, {"NOTA_SAIDA", n.numero},
                                           {"CODIGO_CLIENTE", n.cliente}, {"SEQUENCIAL_CATEGORIA_PEDIDO", n.categoria},
                                           {"SITUACAO", n.situacao}, {"DATA_SAIDA", platform::text::Today() - 3}});
        db.Insert("TALVO_VEN.ITEM_SAIDA_PRODUTO", {{"ID_ITEM_SAIDA_PRODUTO", n.sequencial},
                                                   {"SEQUENCIAL_NOTA_SAIDA", n.sequencial},
                                                   {"CODIGO_PRODUTO", n.produto}});
    }
    Modifica(900, [&] {
        // The panel is hidden unless the category registers such returns. The category is changed
        // afterwards and the item opened again, as the panel is placed during the opening.
        EXPECT_FALSE(Item().pnlNotaSaida->Visible) << "the category registers no remittance returns";
    });
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET REALIZAR_APONTAMENTO_RET_REM = 1");
    Modifica(900, [&] {
        EXPECT_TRUE(Item().pnlNotaSaida->Visible);
        EXPECT_GT(Item().pnlFabricante->Left, Item().pnlNotaSaida->Left) << "the supplier's code follows the note";
        std::vector<std::string> listadas;
        EscolheNaPesquisa(driver, "7001", &listadas);
        Item().btnNotaRemessaClick(nullptr);
        EXPECT_EQ(listadas, std::vector<std::string>{"7001"});
        EXPECT_EQ(V("SEQUENCIAL_NOTA_SAIDA"), 71);
        // Each of the four seeded notes fails one condition, and 9999 does not exist. The link to
        // the note found before is cleared at each refusal, so a wrong number cannot remain tied
        // to note 71.
        for (const int outra : {7002, 7003, 7004, 7005, 9999}) {
            SCOPED_TRACE(outra);
            Itens().FieldByName("NOTA_REMESSA").SetAsInteger(outra);
            driver.ExpectMessage(MsgDlgType::Information, kNotaRemessaNaoLocalizada);
            EXPECT_THROW(Item().edtNotaRemessaExit(nullptr), EAbort);
            EXPECT_TRUE(Itens().FieldByName("SEQUENCIAL_NOTA_SAIDA").IsNull());
        }
        // The link is put back by hand before the empty number is left, so that finding it null
        // shows the exit cleared it. An empty number is accepted and raises no message.
        Itens().FieldByName("NOTA_REMESSA").Clear();
        Itens().FieldByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(71);
        Item().edtNotaRemessaExit(nullptr);
        EXPECT_TRUE(Itens().FieldByName("SEQUENCIAL_NOTA_SAIDA").IsNull()) << "an empty note clears the link";
    });
}

TEST_F(ImpostosItemTest, TheInvoiceDiscountIsTheSumOfTheItemDiscounts)
{
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET VALOR_DESCONTO_ITEM = 1 WHERE SEQUENCIAL_ITEM_ENTRADA = 901");
    for (const auto& [chave, desconto] : {std::pair{905, 2}, {906, 3}})
        db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 900}, {"SEQUENCIAL_ITEM_ENTRADA", chave},
                                             {"CODIGO_MATERIAL", 10}, {"CODIGO_ALMOXARIFADO", 32},
                                             {"VALOR_DESCONTO_ITEM", desconto}});
    Modifica(900, [&] {
        // The given item's stored discount is replaced by the new amount: 1 + 3 stay, and the 2 of
        // item 905 gives way to 5, making 9. The header's own discount edit is locked, because the
        // sum now comes from the items.
        Item().configurarCampoDesconto("S", 905, 5);
        EXPECT_EQ(Cabecalho().MainTable->FieldByName("DESCONTOS").AsFloat(), 9) << "1 + 3 + the new 5";
        EXPECT_FALSE(Cabecalho().DBEdit8->Enabled);
        // The stored discounts are 1 + 2 + 3 = 6, and -6 leaves nothing, so the header's edit is
        // opened again. With "N" the invoice's amount is not written and stays 9.
        Item().configurarCampoDesconto("N", 0, -6);
        EXPECT_TRUE(Cabecalho().DBEdit8->Enabled) << "no discount left once the items' go";
        EXPECT_EQ(Cabecalho().MainTable->FieldByName("DESCONTOS").AsFloat(), 9) << "\"N\" writes nothing";

        // The same path from the window itself: the 100 is counted for item 901 in place of its
        // stored 1, with the 2 and 3 of the others, 105 in all.
        Item().DBEdit17->focus();
        Itens().FieldByName("VALOR_DESCONTO_ITEM").SetAsFloat(100);
        Item().DBEdit3->focus();
        EXPECT_EQ(Cabecalho().MainTable->FieldByName("DESCONTOS").AsFloat(), 105) << "the typed item discount counts";
    });
}

// A discount typed on the header locks the item's own discount; with the header's edit locked by the items'
// discounts, or no header discount, the item's discount is open.
TEST_F(ImpostosItemTest, AHeaderDiscountLocksTheItemDiscountEdits)
{
    // A discount is given either on the header or on the items. While the header has an amount and
    // its edit is open, both item edits are locked.
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET DESCONTOS = 50 WHERE SEQUENCIAL_NOTA_ENTRADA = 900");
    Modifica(900, [&] {
        const auto abertos = [&] { return Item().DBEdit12->Enabled && Item().DBEdit17->Enabled; };
        EXPECT_FALSE(Item().DBEdit12->Enabled || Item().DBEdit17->Enabled) << "the header's 50,00";
        // A locked header edit means that its amount is the sum of the items' discounts. The 50 is
        // still there, but it no longer keeps the item edits shut, and the function is called
        // again to apply that.
        Cabecalho().DBEdit8->Enabled = false;
        Item().HabilitaDescontoItem();
        EXPECT_TRUE(abertos()) << "the items carry the discounts";
        Cabecalho().DBEdit8->Enabled = true;
        Cabecalho().MainTable->FieldByName("DESCONTOS").SetAsFloat(0);
        Item().HabilitaDescontoItem();
        EXPECT_TRUE(abertos()) << "no header discount";
    });
}

// A changed item keeps its material: no search; with the purchase grid on, no code edit either. A new item
// takes both.
TEST_F(ImpostosItemTest, AChangedItemKeepsItsMaterialWhileANewOneTakesTheCodeAndItsSearch)
{
    // The search is closed for a stored item under both settings, while the code edit depends on
    // the purchase grid. The new item opened in the same round shows that the setting restricts
    // changed items alone.
    for (int grade : {0, 1}) {
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET COMPRA_GRADE = " + std::to_string(grade));
        Modifica(900, [&] {
            EXPECT_FALSE(Item().b_fornecedor->Enabled) << grade;
            EXPECT_EQ(Item().DBEdit1->Enabled, grade == 0) << grade;
        });
        driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
            EXPECT_TRUE(Item().b_fornecedor->Enabled && Item().DBEdit1->Enabled) << grade;
            Itens().Cancel();
            Item().Close();
        });
        Cabecalho().b_add_itemClick(nullptr);
        driver.Verify();
    }
}

// A changed item's "Detalhes" open only for a service.
TEST_F(ImpostosItemTest, TheDetailsMemoOfAChangedItemOpensOnlyForAService)
{
    for (const char* tipo : {"M", "S"}) {
        // The type is stored before the item is opened, since the memo is enabled or disabled
        // during the opening.
        db.Session().Execute(std::string("UPDATE TALVO_MAT.MATERIAL SET TIPO_MATERIAL = '") + tipo +
                             "' WHERE CODIGO_MATERIAL = 9");
        Modifica(900, [&] { EXPECT_EQ(Item().DBMemo1->Enabled, std::string(tipo) == "S") << tipo; });
    }
}

// Complement invoices add value to goods that arrived with the first one, so their amounts are
// summed over that first quantity: (2,400 + 100 + 50) / 200 = 12.75. The result has to be the same
// from whichever invoice of the chain the cost is asked.
TEST_F(ImpostosItemTest, TheUnitCostSumsTheComplementChainOverTheFirstInvoicesQuantity)
{
    // Credits are taken out of the cost and the IPI enters it. Both are set to zero here so that
    // the merchandise values are the only parts of the sum.
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET VALOR_IPI = 0, CREDITA_ICMS = 0, CREDITA_PIS = 0, "
                         "CREDITA_COFINS = 0, CREDITA_IPI = 0");
    // 902 complements 900 (number 900, series 1), 903 complements 902; 904 is another supplier's.
    Nota(902, "A", {{"NOTA_COMPLEMENTO", Variant(900)}, {"SERIE_COMPLEMENTO", Variant("1")}});
    Nota(903, "A", {{"NOTA_COMPLEMENTO", Variant(902)}, {"SERIE_COMPLEMENTO", Variant("1")}});
    Nota(904, "A", {{"NOTA_COMPLEMENTO", Variant(900)}, {"SERIE_COMPLEMENTO", Variant("1")},
                    {"CODIGO_FORNECEDOR", Variant(501)}});
    // The complements have quantity 0, since they bring no goods. The 7,000 of invoice 904 names
    // the same complemented number and series but comes from another supplier, so it would stand
    // out at once if the supplier were not compared.
    for (const auto& [nota, valor] : {std::pair{902, 100}, {903, 50}, {904, 7000}})
        db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", nota}, {"SEQUENCIAL_ITEM_ENTRADA", nota + 1},
                                             {"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 31},
                                             {"QUANTIDADE_UND", 0}, {"VALOR_MERCADORIA", valor}});
    // Opens the given invoice, computes the cost in its item window and returns it. The value is
    // copied out inside the steps, because the row is cancelled and the window closed by the time
    // Modifica returns.
    const auto custo = [&](int Nota) {
        double valor = 0;
        Modifica(Nota, [&] {
            Item().Valor_Unitario();
            valor = V("VALOR_UNITARIO");
        });
        return valor;
    };
    for (const int nota : {900, 902, 903})
        EXPECT_NEAR(custo(nota), (2400.0 + 100 + 50) / 200, 1e-9) << "from invoice " << nota;
    // The cost is the sum over the quantity as it comes, with every decimal.
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET QUANTIDADE_UND = 7 WHERE SEQUENCIAL_NOTA_ENTRADA = 900");
    // 2,550 / 7 has no finite decimal form, so a result rounded to two or four decimals would miss
    // the tolerance of 1e-9.
    EXPECT_NEAR(custo(902), (2400.0 + 100 + 50) / 7, 1e-9);
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET QUANTIDADE_UND = 200 WHERE SEQUENCIAL_NOTA_ENTRADA = 900");
    // A link back from the first invoice to the last makes a loop the walk leaves.
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET NOTA_COMPLEMENTO = 903, SERIE_COMPLEMENTO = '1' "
                         "WHERE SEQUENCIAL_NOTA_ENTRADA = 900");
    // The chain now runs in a circle: 900 to 903, 903 to 902 and 902 to 900. The walk has to stop
    // at an invoice it has already visited, and each amount still counts once, so the cost is
    // again 12.75.
    EXPECT_NEAR(custo(900), (2400.0 + 100 + 50) / 200, 1e-9);
}
