/*
 * Drives the grid of the entry-note import form through its field checks, column searches,
 * stock-room assignment and cost distribution. A test seeds tables, builds a form with Grade(),
 * which loads a document and informs the category, and then edits rows, clicks cells or calls the
 * form directly. The current row of RxMemoryData is shared state: the searches and the checks work
 * on it, so Item() positions it before they run. Modal dialogs and messages are answered by a
 * ScriptedDriver, which must be told what to expect before the action and is verified after it.
 */
#include "tests/purchasing/ImportacaoXmlFixture.h"

#include "core/C_PesquisaGlobal5.h"
#include "platform/db/Errors.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_ImportacaoXML.h"

#include <set>

using namespace platform::ui;
using namespace U_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
using platform::text::Variant;

namespace {

using Codigos = std::set<std::string>;

// The import form's grid as the clerk finds it after the date and the category, with the fiscal tables
// its checks read.
class ImportacaoGradeTest : public ImportacaoXmlTest {
protected:
    // The base set-up runs first because the UPDATE below changes supplier rows that must already
    // be there. The inserts after it are the codes the expected sets and refusals of the tests are
    // written against, so a new row here can widen a search's result.
    void SetUp() override
    {
        ImportacaoXmlTest::SetUp();
        // Supplier 97800 goes to SP and the others to MS. The CFOP tests need both: a purchase
        // from outside the company's state and a freight whose carrier is in the same state. The
        // ELSE matters, since a CASE without it would set the others to NULL.
        db.Session().Execute("UPDATE TALVO_MAT.FORNECEDOR SET UF = CASE CODIGO_FORNECEDOR WHEN 97800 THEN 'SP' ELSE 'MS' END");
        // DE and FE split the operations by state, E and S by entry and exit. 3102 is FE like 2101
        // and 2102, so it is offered with them when the states decide, but alone when the digit 3
        // decides. 5102 is the only exit row and must stay out of the searches.
        for (const auto& [codigo, tipo, operacao] :
             {std::tuple{1101, "DE", "E"}, std::tuple{1102, "DE", "E"}, std::tuple{2101, "FE", "E"},
              std::tuple{2102, "FE", "E"}, std::tuple{3102, "FE", "E"}, std::tuple{5102, "DE", "S"}})
            db.Insert("TALVO_MAT.NATUREZA_OPERACAO", {{"CODIGO_NATUREZA_OPERACAO", codigo}, {"TIPO_NATUREZA", tipo},
                                                      {"OPERACAO", operacao},
                                                      {"NOME", "Operação " + std::to_string(codigo)}});
        // 000 and 020 share type 1, which leaves the rate open, while 090 of type 2 closes it. As
        // 000 and 020 still differ in whether a reduction may be typed, that rule cannot rest on
        // the type.
        for (const auto& [codigo, tipo] : {std::pair{"000", 1}, std::pair{"020", 1}, std::pair{"090", 2}})
            db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA",
                      {{"CODIGO_SITUACAO_TRIBUTARIA", codigo}, {"DESCRICAO", codigo}, {"CODIGO_TIPO_TRIBUTACAO", tipo}});
        // 50 is registered but as an exit situation, so its refusal in IpiPara shows that being in
        // the table is not enough.
        for (const auto& [codigo, operacao, tipo] : {std::tuple{"03", "E", 2}, std::tuple{"00", "E", 1},
                                                     std::tuple{"50", "S", 1}})
            db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_IPI", {{"CODIGO_SITUACAO_IPI", codigo}, {"DESCRICAO", codigo},
                                                           {"OPERACAO", operacao}, {"CODIGO_TIPO_TRIBUTACAO", tipo}});
        // 50 carries both rates, 1.65 and 7.6, and 70 below leaves them out. The pair lets a test
        // tell a rate taken from the table from one reset to 0.
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS",
                  {{"CODIGO_SITUACAO_PIS_COFINS", "50"}, {"DESCRICAO", "Crédito"}, {"OPERACAO", "E"},
                   {"CODIGO_TIPO_TRIBUTACAO", 1}, {"ALIQ_PIS_NAO_CUMULATIVO", 1.65},
                   {"ALIQ_COFINS_NAO_CUMULATIVO", 7.6}});
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS",
                  {{"CODIGO_SITUACAO_PIS_COFINS", "70"}, {"DESCRICAO", "Sem crédito"}, {"OPERACAO", "E"},
                   {"CODIGO_TIPO_TRIBUTACAO", 3}});
    }

    // Builds a fresh form for each call, so rows seeded after an earlier form are seen by the next
    // one. The document is loaded before the date and the category are informed. Tests that click
    // or type through the grid's cells pass Mostra as true.
    platform::ui::Owned<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> Grade(const std::string& Arquivo = "nfe400_compra.xml",
                                                                        const std::string& Especie = "NFE",
                                                                        const std::string& Categoria = "10",
                                                                        bool Mostra = false)
    {
        auto form = Importacao(Arquivo, Especie);
        // Just one branch runs, so the document is loaded once whether or not the form is shown.
        if (Mostra)
            form->Show();  // the show loads the document
        else
            form->CarregaDadosNotaFiscal();
        InformaCategoria(*form, "15/12/2026", Categoria);
        return form;
    }

    // The first column of every row the search dialog offers; the dialog is cancelled.
    Codigos Oferecidos(const std::function<std::string()>& Pesquisa, int* CampoPadrao = nullptr)
    {
        // A set drops both the order and the repeats of the offered rows. A test that cares about
        // either has to script the dialog itself, as the one for the order's materials does.
        Codigos codigos;
        ScriptedDriver driver;
        // The handler runs while the search waits in its dialog, so it may fill these locals by
        // reference: the driver does not outlive them.
        driver.OnModal("F_PesquisaGlobal5", [&](Form&) {
            auto& q = F_PesquisaGlobal5->Query;
            for (q.First(); !q.Eof(); q.Next())
                codigos.insert(q.Fields()[0].AsString());
            // ItemIndex counts from 0 and the reported field from 1: the third entry has index 2
            // and is returned as 3.
            if (CampoPadrao)
                *CampoPadrao = F_PesquisaGlobal5->ComboBox1->ItemIndex() + 1;
            F_PesquisaGlobal5->B_Cancela->click();
        });
        // The search itself runs inside this expectation. Without the line the dialog would never
        // open and the set would come back empty.
        EXPECT_EQ(Pesquisa(), "") << "a cancelled search gives no value";
        driver.Verify();
        return codigos;
    }

    // The search dialog takes the row whose first column is this code.
    static void Escolhe(ScriptedDriver& Driver, const std::string& Codigo)
    {
        // Codigo is captured by copy because the handler runs after this function has returned,
        // when a reference to the caller's temporary string would dangle.
        Driver.OnModal("F_PesquisaGlobal5", [Codigo](Form&) {
            auto& q = F_PesquisaGlobal5->Query;
            // The empty loop leaves the query's cursor on the wanted row, which is the one OK
            // takes. Eof is tested first so that no field is read past the last row.
            for (q.First(); !q.Eof() && q.Fields()[0].AsString() != Codigo; q.Next()) {
            }
            ASSERT_FALSE(q.Eof()) << Codigo << " offered";
            F_PesquisaGlobal5->B_OK->click();
        });
    }

    // Returns the dataset itself, positioned on the item, not a copy of the row. A reference kept
    // from an earlier call therefore follows the cursor: after Item(form, 2), one obtained for
    // item 1 reads item 2.
    static platform::db::MemTable& Item(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Form, int Numero)
    {
        auto& d = Form.RxMemoryData;
        for (d.First(); !d.Eof(); d.Next())
            if (d.FieldByName("id_item").AsInteger() == Numero)
                return d;
        // Throwing ends the test at once, instead of letting it go on with the cursor past the
        // last row.
        throw std::runtime_error("no item " + std::to_string(Numero));
    }

    // Gives the zero-based position among the visible columns, which is what the grid's click and
    // typing calls take. For a hidden column the search ends without a match and the result is the
    // number of visible columns, one past the last, so the column must be made visible first.
    static int ColunaVisivel(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Form, const char* Campo)
    {
        const auto colunas = Form.cxGrid1DBBandedTableView1->VisibleColumns();
        return static_cast<int>(std::find(colunas.begin(), colunas.end(), Form.Coluna(Campo)) - colunas.begin());
    }
};

TEST(ImportacaoGradeRegras, OrderListAndEntryDigit)
{
    // One line may hold several orders: "2026/1,2026/2" is split, the blank line skipped and "
    // 2025/7 " trimmed, giving three quoted entries. An entry must be a year and a number in full:
    // "2026/" has no number, and one that merely starts like an order is dropped whole. With
    // nothing left the result is empty text, not an empty pair of parentheses.
    const std::pair<std::vector<std::string>, std::string> listas[] = {
        {{"2026/15"}, "('2026/15')"},
        {{"2026/1,2026/2", "", " 2025/7 "}, "('2026/1','2026/2','2025/7')"},
        {{"2026/1') OR 1=1 --", "abc", "2026/"}, ""},
        {{}, ""},
    };
    for (const auto& [linhas, esperada] : listas)
        EXPECT_EQ(ListaOrdens(linhas), esperada) << (linhas.empty() ? "" : linhas[0]);
    // The supplier's first digit maps to the entry digit four below it: 5 to 1, 6 to 2, 7 to 3. A
    // code that already is an entry, such as 1102, and an empty one give 0, meaning that the digit
    // cannot decide.
    const std::pair<const char*, int> digitos[] = {{"5102", 1}, {"6102", 2}, {"7102", 3}, {"1102", 0}, {"", 0}};
    for (const auto& [cfop, digito] : digitos)
        EXPECT_EQ(DigitoCfopEntrada(cfop), digito) << cfop;
}

TEST_F(ImportacaoGradeTest, TheCfopSearchOffersTheEntryOperationsOfTheSuppliersCfop)
{
    auto form = Grade();
    // The first three codes are decided by their digit, 5, 6 and 7 giving entries with 1, 2 and 3.
    // 1102 gives digit 0, so the states of supplier and company decide instead and the FE
    // operations are offered whatever their first digit.
    const std::pair<const char*, Codigos> casos[] = {
        {"5102", {"1101", "1102"}},
        {"6102", {"2101", "2102"}},
        {"7102", {"3102"}},
        // The supplier in SP, the company in MS: operations from outside the state.
        {"1102", {"2101", "2102", "3102"}},
    };
    for (const auto& [de, esperados] : casos) {
        auto& item = Item(*form, 1);
        item.Edit();
        item.FieldByName("CfopDe").SetAsString(de);
        item.Post();
        // The argument is a search number, not a grid position. The numbers used in these tests
        // are 0 material, 1 CFOP, 5 stock room, 7 unit, 8 account, 9 cost object and 10 remittance
        // note.
        EXPECT_EQ(Oferecidos([&] { return form->pesquisaColuna(1); }), esperados) << de;
    }
}

TEST_F(ImportacaoGradeTest, ACTesCfopSearchFollowsTheStatesUnlessTheCategoryExemptsTheCompanysState)
{
    {
        // The inner block destroys this form before the category is changed, and the second form
        // is built after the change.
        auto form = Grade("cte300_frete.xml", "CTE", "20");
        EXPECT_FALSE(form->ExisteRegraNFE);
        EXPECT_EQ(Oferecidos([&] { return form->pesquisaColuna(1); }), (Codigos{"1101", "1102"}))
            << "carrier and company both in MS";
    }
    db.Session().Execute(
        "UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET PERMITIR_TRANSP_INTERESTADUAL = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 20");
    // With the permission and the exception for MS in place the split by state falls away: the
    // five entry operations are offered, while 5102 stays out as an exit.
    db.Insert("TALVO_MAT.CATEGORIA_EXCECAO_UF_CFOP", {{"SEQUENCIAL_CATEGORIA_ENTRADA", 20}, {"UF", "MS"}});
    auto form = Grade("cte300_frete.xml", "CTE", "20");
    EXPECT_EQ(Oferecidos([&] { return form->pesquisaColuna(1); }), (Codigos{"1101", "1102", "2101", "2102", "3102"}));
}

TEST_F(ImportacaoGradeTest, ThePARAChecksRefuseUnknownCodesAndKeepThePreviousValue)
{
    // PC becomes a registered unit, yet the check below still refuses it for the item, whose
    // material gets no conversion to PC here. Being in the unit table is not enough.
    db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", "PC"}, {"DESCRICAO", "Peça"}});
    auto form = Grade();
    struct Caso {
        const char* campo;
        const char* valor;
        MsgDlgType tipo;
        const char* mensagem;
    };
    // 2109 starts with the 2 that a 6101 item requires, so it can fail only for being unknown. 051
    // and 99 are absent from the set-up, and 123 matches no exit note. The CFOP refusal is a
    // warning, the others are informations.
    const Caso casos[] = {
        {"CfopPara", "2109", MsgDlgType::Warning, kCfopInvalido},
        {"IcmsPara", "051", MsgDlgType::Information, kIcmsInvalido},
        {"IpiPara", "50", MsgDlgType::Information, kIpiInvalido},  // an exit situation
        {"CofinsPara", "99", MsgDlgType::Information, kPisCofinsInvalido},
        {"UnidadeMaterial", "PC", MsgDlgType::Information, kUnidadeNaoCadastrada},
        {"NotaRemessa", "123", MsgDlgType::Information, kNotaRemessaInvalida},
    };
    // Each case opens its own edit and cancels it, so a refusal leaves nothing behind for the next
    // field.
    for (const Caso& c : casos) {
        auto& item = Item(*form, 1);
        const std::string antes = item.FieldByName(c.campo).AsString();
        item.Edit();
        ScriptedDriver driver;
        // The message has to be expected before the assignment, because the field's check shows it
        // during the assignment and only then aborts.
        driver.ExpectMessage(c.tipo, c.mensagem);
        EXPECT_THROW(item.FieldByName(c.campo).SetAsString(c.valor), platform::db::EAbort) << c.campo;
        driver.Verify();
        EXPECT_EQ(item.FieldByName(c.campo).AsString(), antes) << c.campo;
        // The abort must not end the edit: the row keeps its old value and stays open, so the
        // clerk can type another one.
        EXPECT_EQ(item.State(), platform::db::DatasetState::Edit);
        item.Cancel();
    }
    {
        // The 6101 item enters with a 2 only: an unknown code of another digit is told by the operation's check.
        auto& item = Item(*form, 1);
        const std::string antes = item.FieldByName("CfopPara").AsString();
        item.Edit();
        // No message is expected here. Unlike the cases above, this refusal carries its text in
        // the exception, which is no EAbort following a dialog.
        ScriptedDriver driver;
        try {
            // 1102 is among the operations SetUp inserts, but 6101 maps to digit 2, so an entry
            // starting with 1 does not fit the item.
            item.FieldByName("CfopPara").SetAsString("1102");
            ADD_FAILURE() << "1102 accepted for a 6101 item";
        } catch (const std::runtime_error& e) {
            const std::string esperado = "O CFOP informado 1102 está inválido para esta operação! Somente é "
                                         "permitido gravar CFOP de Entrada para utilização Fora do Estado!";
            // Looks for the sentence inside the text, so the exception may carry more around it.
            EXPECT_NE(std::string(e.what()).find(esperado), std::string::npos) << e.what();
        }
        driver.Verify();
        EXPECT_EQ(item.FieldByName("CfopPara").AsString(), antes);
        item.Cancel();
    }
    auto& item = Item(*form, 1);
    item.Edit();
    // The counterpart of the refusals: registered entry codes, with the right digit for the CFOP,
    // pass in one single edit without a dialog.
    for (const auto& [campo, valor] : {std::pair{"CfopPara", "2102"}, std::pair{"IcmsPara", "000"},
                                       std::pair{"IpiPara", "00"}, std::pair{"UnidadeMaterial", "KG"}})
        EXPECT_NO_THROW(item.FieldByName(campo).SetAsString(valor)) << campo << " " << valor;
    // An empty remittance note is valid, unlike the unknown 123, and leaves no exit note linked to
    // the row.
    EXPECT_NO_THROW(item.FieldByName("NotaRemessa").Clear());
    EXPECT_TRUE(item.FieldByName("SequencialNotaSaida").IsNull());
    item.Post();
}

TEST_F(ImportacaoGradeTest, ACofinsSituationBringsItsRatesAndTheNetValueAsAnEmptyBase)
{
    auto form = Grade();
    auto& item = Item(*form, 2);  // PIS and COFINS not taxed in the document: bases 0
    item.Edit();
    // One assignment fills four fields: the situation serves PIS and COFINS together, so it brings
    // both rates and, the bases being 0, puts the net value of 150 in each of them.
    item.FieldByName("CofinsPara").SetAsString("50");
    EXPECT_DOUBLE_EQ(item.FieldByName("AliquotaPis").AsFloat(), 1.65);
    EXPECT_DOUBLE_EQ(item.FieldByName("AliquotaCofins").AsFloat(), 7.6);
    EXPECT_DOUBLE_EQ(item.FieldByName("BaseCalculoPIS").AsFloat(), item.FieldByName("ProdutoValorLiquido").AsFloat());
    EXPECT_DOUBLE_EQ(item.FieldByName("BaseCalculoCofins").AsFloat(), 150);
    // 3 is neither the 1.65 of situation 50 nor 0, so the 0 expected below can come only from
    // assigning 70.
    item.FieldByName("AliquotaPis").SetAsFloat(3);
    item.FieldByName("CofinsPara").SetAsString("70");
    EXPECT_DOUBLE_EQ(item.FieldByName("AliquotaPis").AsFloat(), 0) << "a situation of type 3 without rate gives 0";
    item.Post();
}

TEST_F(ImportacaoGradeTest, ACTesRateColumnsOpenForATaxedSituationOnly)
{
    auto form = Grade("cte300_frete.xml", "CTE", "20");
    auto& frete = form->RxMemoryData;
    frete.First();
    // The typed 12 stays for a taxed situation (the PIS/COFINS one brings its own rate).
    const std::tuple<const char*, const char*, const char*, bool, double> casos[] = {
        {"IcmsPara", "000", "AliquotaIcms", true, 12},     {"IcmsPara", "090", "AliquotaIcms", false, 0},
        {"IpiPara", "00", "AliquotaIPI", true, 12},        {"IpiPara", "03", "AliquotaIPI", false, 0},
        {"CofinsPara", "50", "AliquotaCofins", true, 7.6}, {"CofinsPara", "70", "AliquotaCofins", false, 0},
    };
    for (const auto& [campo, situacao, aliquota, editavel, taxa] : casos) {
        frete.Edit();
        // The 12 is typed before the situation is assigned, so the check sees what the assignment
        // does to it: 000 keeps it, 090 resets it to 0, and PIS/COFINS 50 replaces it with 7.6.
        frete.FieldByName(aliquota).SetAsFloat(12);
        frete.FieldByName(campo).SetAsString(situacao);
        // The read-only flag belongs to the column, not to the row, and follows the last situation
        // assigned. Each pair opens the column first and closes it next, so both directions are
        // seen.
        EXPECT_EQ(form->Coluna(aliquota)->Properties.ReadOnly, !editavel) << campo << " " << situacao;
        EXPECT_DOUBLE_EQ(frete.FieldByName(aliquota).AsFloat(), taxa) << campo << " " << situacao;
        frete.Post();
    }
    auto nfe = Grade();
    auto& item = Item(*nfe, 1);
    item.Edit();
    // The same 000 that opens the rate of a CT-e leaves it closed here, so the kind of document
    // counts as well as the situation.
    item.FieldByName("IcmsPara").SetAsString("000");
    EXPECT_TRUE(nfe->Coluna("AliquotaIcms")->Properties.ReadOnly) << "an NF-e keeps the document's rate";
    item.Post();
}

TEST_F(ImportacaoGradeTest, ReductionIsTypedOnlyForAReducedIcmsSituation)
{
    // The form is shown because the reduction is typed through the grid, where the refusal takes
    // place.
    auto form = Grade("nfe400_compra.xml", "NFE", "10", true);
    auto* view = form->cxGrid1DBBandedTableView1;
    form->Coluna("ReducaoIcms")->Visible = true;  // as the category shows it for a reduced document situation
    const int coluna = ColunaVisivel(*form, "ReducaoIcms");
    // Both situations are of type 1, so the outcome depends on 020 being a reduced situation and
    // not on its being taxed.
    for (const auto& [situacao, aceito] : {std::pair{"000", false}, std::pair{"020", true}}) {
        auto& item = Item(*form, 1);
        item.Edit();
        item.FieldByName("IcmsPara").SetAsString(situacao);
        // Cleared after the situation is assigned, so that the field is empty before the typing
        // and a value found later can come only from the cell.
        item.FieldByName("ReducaoIcms").Clear();
        item.Post();
        const int linha = item.RecNo();
        ScriptedDriver driver;
        if (!aceito) {
            // A refused reduction shows the message, stays empty and moves the focus to the
            // situation, which is what has to change before a reduction can be typed.
            driver.ExpectMessage(MsgDlgType::Error, kReducaoNaoPermitida);
            view->set_cell_text(linha, coluna, "10");
            EXPECT_EQ(view->FocusedColumn(), form->Coluna("IcmsPara"));
        } else {
            view->set_cell_text(linha, coluna, "10");
        }
        driver.Verify();
        auto& depois = Item(*form, 1);
        EXPECT_EQ(depois.FieldByName("ReducaoIcms").IsNull(), !aceito) << situacao;
    }
}

TEST_F(ImportacaoGradeTest, TheMaterialSearchOffersActiveMaterialsAndTheOrdersItemsFirst)
{
    auto form = Grade();
    int campo = 0;
    EXPECT_EQ(Oferecidos([&] { return form->pesquisaColuna(0); }, &campo), (Codigos{"97800", "97801"}));
    // Without orders the dialog starts on its third search field. Once orders are listed it starts
    // on the second, index 1 below.
    EXPECT_EQ(campo, 3);
    // Each order holds one material, and only 2026/40 is put in the memo. 97801 coming first
    // therefore shows that the items are filtered by the listed orders: 97800 belongs to 2026/41
    // and appears only as an active material.
    db.Insert("TALVO_MAT.ITEM_COMPRA", {{"ID_ITEM_COMPRA", 1}, {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 40},
                                        {"CODIGO_MATERIAL", 97801}});
    db.Insert("TALVO_MAT.ITEM_COMPRA", {{"ID_ITEM_COMPRA", 2}, {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 41},
                                        {"CODIGO_MATERIAL", 97800}});
    form->Memo_OrdemCompra->SetLines({"2026/40"});
    std::string primeiraOrdem;
    ScriptedDriver driver;
    driver.OnModal("F_PesquisaGlobal5", [&](Form&) {
        auto& q = F_PesquisaGlobal5->Query;
        // Three rows are one order item plus the two active materials, so 97801 appears twice.
        // This is why the dialog is scripted here instead of through Oferecidos, whose set would
        // hide the repeat.
        EXPECT_EQ(q.RecordCount(), 3) << "the order's item and every active material";
        q.First();
        EXPECT_EQ(q.Fields()[0].AsString(), "97801");
        primeiraOrdem = q.Fields()[1].AsString();
        EXPECT_EQ(F_PesquisaGlobal5->ComboBox1->ItemIndex(), 1);
        // OK without moving the cursor takes the first row, so the order's item is what the search
        // returns.
        F_PesquisaGlobal5->B_OK->click();
    });
    EXPECT_EQ(form->pesquisaColuna(0), "97801");
    driver.Verify();
    EXPECT_EQ(primeiraOrdem, "2026/40");
    // An unknown search number returns empty text and opens no dialog, as no driver is waiting for
    // one.
    EXPECT_EQ(form->pesquisaColuna(11), "") << "no search of that number";
}

TEST_F(ImportacaoGradeTest, TheMaterialBandIsLightYellowAndTheNetValueIsSummed)
{
    auto form = Grade();
    auto* view = form->cxGrid1DBBandedTableView1;
    // The material band is the only one with a coloured header, and the only one whose caption is
    // not bold. Its cells take the same colour, as UnidadeEstoque shows below, while columns of
    // other bands keep the window colour.
    for (const CxGridBand& banda : view->Bands) {
        const bool material = banda.Caption == "Material";
        EXPECT_EQ(banda.Header.Color, material ? 0xE1FFFF : clWhite) << banda.Caption;
        EXPECT_EQ(banda.Header.Bold, !material) << banda.Caption;
    }
    EXPECT_EQ(form->Coluna("UnidadeEstoque")->Content.Color, 0xE1FFFF);
    EXPECT_EQ(form->Coluna("ProdutoValor")->Content.Color, clWindow);
    // 104.50 and 150.00 net.
    EXPECT_EQ(view->FooterText(*form->Coluna("ProdutoValorLiquido")), "254,50");
}

// The withheld-ST format is chosen from its list by description and kept as its id.
TEST_F(ImportacaoGradeTest, TheWithheldSTFormatIsChosenFromItsList)
{
    auto form = Grade("nfe400_compra.xml", "NFE", "10", true);
    auto* view = form->cxGrid1DBBandedTableView1;
    const auto& formato = form->Coluna("FORMATO_ICMS_ST_RETIDO")->Properties;
    EXPECT_EQ(formato.Kind, EditKind::ComboBox);
    EXPECT_TRUE(formato.DropDownList);
    const std::string apurado = "ICMS/ST Apurado no Momento da Entrada no Estabelecimento";
    // The list is compared in order. The blank first entry lets the clerk undo a choice, and the
    // last description is the one stored as 2.
    EXPECT_EQ(formato.Items, (std::vector<std::string>{"", "ICMS Retido por ST", apurado}));
    const int coluna = ColunaVisivel(*form, "FORMATO_ICMS_ST_RETIDO");
    // The field keeps the id and the grid shows the description: choosing the last entry stores
    // "2", and choosing the blank one stores empty text, not a 0.
    for (const auto& [texto, id] : {std::pair{apurado, std::string("2")}, std::pair{std::string(""), std::string()}}) {
        view->set_cell_text(Item(*form, 1).RecNo(), coluna, texto);
        auto& item = Item(*form, 1);
        EXPECT_EQ(item.FieldByName("FORMATO_ICMS_ST_RETIDO").AsString(), id) << texto;
        EXPECT_EQ(item.FieldByName("FORMATO_ICMS_ST_RETIDO").DisplayText(), texto);
    }
}

TEST_F(ImportacaoGradeTest, StockRoomUnitAndRemittanceSearchesOfTheRowsMaterial)
{
    // Rooms 5 and 6 belong to company 1 and room 9 to company 2. As 97800 has stock in 5 and 9 and
    // 97801 in 6, only 5 passes both filters for the first item: 9 fails on the company and 6 on
    // the material.
    db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 5}, {"CODIGO_EMPRESA", 1}, {"NOME", "Câmara"}});
    db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 6}, {"CODIGO_EMPRESA", 1}, {"NOME", "Expedição"}});
    db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 9}, {"CODIGO_EMPRESA", 2}, {"NOME", "Filial"}});
    for (int almoxarifado : {5, 9})
        db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_MATERIAL", 97800}, {"CODIGO_ALMOXARIFADO", almoxarifado}});
    db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_MATERIAL", 97801}, {"CODIGO_ALMOXARIFADO", 6}});
    for (const char* unidade : {"CX", "PC"})
        db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", unidade}, {"DESCRICAO", unidade}});
    // Both units are registered, but CX converts for 97800 and PC only for 97801. The unit search
    // of a row with 97800 must therefore offer CX alone.
    db.Insert("TALVO_MAT.CONVERSAO_UNIDADE", {{"CODIGO_MATERIAL", 97800}, {"UNIDADE_MEDIDA_CONVERSAO", "CX"},
                                              {"FATOR_CONVERSAO", 20}});
    db.Insert("TALVO_MAT.CONVERSAO_UNIDADE", {{"CODIGO_MATERIAL", 97801}, {"UNIDADE_MEDIDA_CONVERSAO", "PC"},
                                              {"FATOR_CONVERSAO", 1}});
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 97800}, {"ID_ENTIDADE", 97800}, {"RAZAO_SOCIAL", "Charqueada"}});
    db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 97800}, {"DESCRICAO", "Remessa"},
                                             {"REMESSA_ARMAZENAGEM", 1}});
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 97800}, {"SEQUENCIAL_PRODUTO", 97800},
                                    {"CODIGO_MATERIAL", 97800}, {"DESCRICAO", "Traseiro"}});
    // The two notes differ only in number and situation, so the missing 5002 can be due only to
    // its C.
    for (const auto& [sequencial, nota, situacao] : {std::tuple{97800, 5001, "I"}, std::tuple{97801, 5002, "C"}}) {
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", sequencial}, {"NOTA_SAIDA", nota},
                                           {"SITUACAO", situacao}, {"CODIGO_CLIENTE", 97800},
                                           {"SEQUENCIAL_CATEGORIA_PEDIDO", 97800}, {"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_VEN.ITEM_SAIDA_PRODUTO", {{"ID_ITEM_SAIDA_PRODUTO", sequencial},
                                                   {"SEQUENCIAL_NOTA_SAIDA", sequencial}, {"CODIGO_PRODUTO", 97800}});
    }
    auto form = Grade();
    // Only the positioning matters here: the searches below read the material from the current
    // row.
    Item(*form, 1);  // the learned TRASEIRO BOVINO
    EXPECT_EQ(Oferecidos([&] { return form->pesquisaColuna(5); }), (Codigos{"5"})) << "the company's rooms only";
    EXPECT_EQ(Oferecidos([&] { return form->pesquisaColuna(7); }), (Codigos{"CX"}));
    EXPECT_EQ(Oferecidos([&] { return form->pesquisaColuna(10); }), (Codigos{"5001"})) << "issued notes only";
    auto& item = Item(*form, 1);
    item.Edit();
    // The typed note number is resolved to the exit note's own key, 5001 to 97800, so that the row
    // stays linked to the note itself.
    item.FieldByName("NotaRemessa").SetAsInteger(5001);
    EXPECT_EQ(item.FieldByName("SequencialNotaSaida").AsInteger(), 97800);
    item.Post();
}

TEST_F(ImportacaoGradeTest, AccountAndCostObjectSearchesOfTheDistribution)
{
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"}});
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 2}, {"USERNAME", "OUTRO"}});
    db.Insert("TALVO_GER.GRUPO_EMPENHO", {{"CODIGO_GRUPO_EMPENHO", 1}, {"TIPO", "D"}});
    db.Insert("TALVO_GER.GRUPO_EMPENHO", {{"CODIGO_GRUPO_EMPENHO", 2}, {"TIPO", "R"}});
    // 11 and 12 are active accounts of a group of type D. 13 fails by its group's type R and 14 by
    // being inactive, so neither may be offered, even when the group allows every account.
    for (const auto& [empenho, grupo, ativo] : {std::tuple{11, 1, 1}, {12, 1, 1}, {13, 2, 1}, {14, 1, 0}})
        db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", empenho}, {"DESCRICAO", "Conta " + std::to_string(empenho)},
                                        {"CODIGO_GRUPO_EMPENHO", grupo}, {"ATIVO", ativo}});
    // The material group has 11 as its own account and the other three in its list. The three
    // searches below switch between these sources by updating this single row.
    db.Insert("TALVO_MAT.GRUPO", {{"CODIGO_FAMILIA", 1}, {"CODIGO_GRUPO", 1}, {"CODIGO_EMPENHO", 11}});
    for (int empenho : {12, 13, 14})
        db.Insert("TALVO_MAT.GRUPO_OBJETO_EMPENHO",
                  {{"CODIGO_FAMILIA", 1}, {"CODIGO_GRUPO", 1}, {"CODIGO_EMPENHO", empenho}});
    db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET CODIGO_FAMILIA = 1, CODIGO_GRUPO = 1");
    // 21 and 22 are active and linked to the first employee, the user of these tests. 23 belongs
    // to the other employee and 24 is inactive.
    for (const auto& [objeto, ativo, funcionario] : {std::tuple{21, 1, 1}, {22, 1, 1}, {23, 1, 2}, {24, 0, 1}}) {
        db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", objeto}, {"ATIVO", ativo}});
        db.Insert("TALVO_GER.OBJETO_CUSTO_FUNCIONARIO", {{"CODIGO_OBJETO_CUSTO", objeto}, {"CODIGO_FUNCIONARIO", funcionario}});
    }
    db.Insert("TALVO_FIS.FILIAL", {{"CODIGO_EMPRESA", 1}, {"CODIGO_EMPRESA_FILIAL", 2}});
    // Account 310 belongs to company 3, which is neither company 1 nor the branch 2 registered
    // above, so its links must not restrict the search.
    for (const auto& [codigo, empresa, conta] : {std::tuple{30, 1, 300}, {31, 3, 310}, {32, 1, 320}})
        db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", codigo}, {"CODIGO_EMPRESA", empresa},
                                               {"CONTA", conta}});
    // The links use the account's code, not its number: 300 has objects 21 and 23, 310 has 21 and
    // 22, and 320 has only 22.
    for (const auto& [conta, objeto] : {std::pair{30, 21}, {30, 23}, {31, 21}, {31, 22}, {32, 22}})
        db.Insert("TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO", {{"CODIGO_CONTA_CONTABIL", conta}, {"CODIGO_OBJETO_CUSTO", objeto}});

    auto form = Grade();
    Item(*form, 1);
    EXPECT_EQ(Oferecidos([&] { return form->pesquisaColuna(8); }), (Codigos{"11"})) << "the group's own account";
    // With no account of its own the group falls back to its list of 12, 13 and 14, of which only
    // 12 is both active and of an accepted type.
    db.Session().Execute("UPDATE TALVO_MAT.GRUPO SET CODIGO_EMPENHO = NULL");
    EXPECT_EQ(Oferecidos([&] { return form->pesquisaColuna(8); }), (Codigos{"12"}))
        << "the listed accounts, active and of expense or investment";
    // The own account is set again together with the permission, so 12 coming back shows that the
    // permission overrides the restriction to 11.
    db.Session().Execute("UPDATE TALVO_MAT.GRUPO SET CODIGO_EMPENHO = 11, PERMITE_TODAS_CONTAS_CONSUMO = 1");
    EXPECT_EQ(Oferecidos([&] { return form->pesquisaColuna(8); }), (Codigos{"11", "12"})) << "every account";

    EXPECT_EQ(Oferecidos([&] { return form->pesquisaColuna(9); }), (Codigos{"21", "22"}))
        << "without a distribution row: the user's active objects";
    auto& distribuicao = form->RxMDistribuicaoCusto;
    // For 300 the linked 21 and 23 are crossed with the user's 21 and 22, which leaves 21. For 320
    // the single link to 22 is ignored, so 21 is offered as well.
    const std::pair<int, Codigos> contas[] = {
        {300, {"21"}},        // two objects linked: those of the user among them
        {320, {"21", "22"}},  // a single object linked: no restriction
        {310, {"21", "22"}},  // an account of another company
    };
    for (const auto& [conta, esperados] : contas) {
        // The table is reopened for each account, and the row posted below is the current one when
        // the search runs.
        distribuicao.Close();
        distribuicao.Open();
        distribuicao.Append();
        // The row holds the account's number, such as 300, and not the code 30 by which the links
        // are stored.
        distribuicao.FieldByName("CodigoContaContabil").SetAsFloat(conta);
        distribuicao.FieldByName("ProdutoPara").SetAsString("97800");
        distribuicao.FieldByName("Valor").SetAsFloat(10);
        distribuicao.Post();
        EXPECT_EQ(Oferecidos([&] { return form->pesquisaColuna(9); }), esperados) << conta;
    }
}

// A material with its own stock room, as the orders' cases see it.
struct CasoAlmoxarifado {
    const char* caso;
    int direta;              // the order's DIRETA; -1 without orders
    // The room registered in the material. Room 9 belongs to company 2, so a note of company 1
    // cannot take it.
    int almoxarifadoMaterial;
    int solicitacao;         // the request's stock room of type 2; 0 for none
    // Room and application expected after atribuiProdutos. The last two fields are the same after
    // the material is typed in the row, and differ from these only in the last case.
    int esperado;
    int aplicacaoDireta;
    int esperadoLinha;       // the same by the current row's assignment
    int aplicacaoLinha;
};

TEST_F(ImportacaoGradeTest, TheStockRoomFollowsTheNotesOrdersInThePassAndTheTypedRow)
{
    for (const auto& [codigo, empresa] : {std::pair{5, 1}, std::pair{7, 1}, std::pair{8, 1}, std::pair{9, 2}})
        db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", codigo}, {"CODIGO_EMPRESA", empresa}});
    // Room 8 is inserted before 7, so the 7 expected for the lowest room with stock cannot come
    // from the order of insertion.
    db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_MATERIAL", 97800}, {"CODIGO_ALMOXARIFADO", 8}});
    db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_MATERIAL", 97800}, {"CODIGO_ALMOXARIFADO", 7}});
    db.Insert("TALVO_MAT.ORDEM_COMPRA", {{"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 40},
                                         {"CODIGO_EMPRESA", 1}, {"CODIGO_FORNECEDOR", 97800}});
    db.Insert("TALVO_MAT.ITEM_COMPRA", {{"ID_ITEM_COMPRA", 1}, {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 40},
                                        {"CODIGO_MATERIAL", 97800}, {"TIPO_APLICACAO", "A"}});
    // With orders not direct, a request brings its room 8 and application 1 over the material's 5.
    // With direct orders the application comes from the order item instead. In the last case room
    // 9 is of another company and the row's 3 stays: the pass still sets application 1, but typing
    // the material leaves it 0.
    const CasoAlmoxarifado casos[] = {
        {"no orders, the material's room of the company", -1, 5, 0, 5, 0, 5, 0},
        {"no orders, a room of another company: the lowest room with stock", -1, 9, 0, 7, 0, 7, 0},
        {"orders not direct: the request's room and type", 0, 5, 8, 8, 1, 8, 1},
        {"orders not direct without a request", 0, 5, 0, 5, 0, 5, 0},
        {"direct orders: the material's room and the item's application", 1, 5, 0, 5, 1, 5, 1},
        {"direct orders, a room of another company: the row keeps its room", 1, 9, 0, 3, 1, 3, 0},
    };
    for (const CasoAlmoxarifado& c : casos) {
        db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET CODIGO_ALMOXARIFADO = " +
                             std::to_string(c.almoxarifadoMaterial) + " WHERE CODIGO_MATERIAL = 97800");
        // The -1 of the cases without orders is stored as 0. The order then exists in the table
        // but is not listed in the memo, so it must have no effect.
        db.Session().Execute("UPDATE TALVO_MAT.ORDEM_COMPRA SET DIRETA = " + std::to_string(std::max(c.direta, 0)));
        // The previous case's request has to go first: it would decide the room of the next case,
        // and its id is used again.
        db.Session().Execute("DELETE FROM TALVO_MAT.SOLICITACAO_COMPRA");
        if (c.solicitacao)
            db.Insert("TALVO_MAT.SOLICITACAO_COMPRA", {{"ID_SOLICITACAO_COMPRA", 1}, {"ID_ITEM_COMPRA", 1},
                                                       {"TIPO", 2}, {"CODIGO_ALMOXARIFADO", c.solicitacao}});
        auto form = Grade();
        form->Memo_OrdemCompra->SetLines(c.direta < 0 ? std::vector<std::string>{} : std::vector<std::string>{"2026/40"});
        auto& item = Item(*form, 1);
        item.Edit();
        // 3 is none of the rooms inserted above, so finding it afterwards means that the
        // assignment left the room alone.
        item.FieldByName("CodigoAlmoxarifado").SetAsFloat(3);
        item.Post();
        form->atribuiProdutos();
        auto& depois = Item(*form, 1);
        EXPECT_EQ(depois.FieldByName("CodigoAlmoxarifado").AsInteger(), c.esperado) << c.caso;
        EXPECT_EQ(depois.FieldByName("AplicacaoDireta").AsInteger(), c.aplicacaoDireta) << c.caso;
        EXPECT_EQ(form->ordemCompraDireta, std::max(c.direta, 0)) << c.caso;

        // The clerk types the material again: only that row is assigned, the room by the same cases.
        auto& linha = Item(*form, 1);
        linha.Edit();
        // The pass has just set the room, so it goes back to 3 to make the typed assignment
        // visible by itself.
        linha.FieldByName("CodigoAlmoxarifado").SetAsFloat(3);
        // Emptying the code first makes the next line a real change of material. In the last case
        // this retyping takes the application from the 1 of the pass to 0.
        linha.FieldByName("ProdutoPara").SetAsString("");
        linha.FieldByName("ProdutoPara").SetAsString("97800");
        EXPECT_EQ(linha.FieldByName("CodigoAlmoxarifado").AsInteger(), c.esperadoLinha) << c.caso << " (typed)";
        EXPECT_EQ(linha.FieldByName("AplicacaoDireta").AsInteger(), c.aplicacaoLinha) << c.caso << " (typed)";
    }
}

TEST_F(ImportacaoGradeTest, ThePassReportsABlockedMaterialAndGoesOn)
{
    auto form = Grade();
    auto& segundo = Item(*form, 2);
    // Row 2 is current and still in edit when the pass starts, yet the pass also has to treat row
    // 1.
    segundo.Edit();
    segundo.FieldByName("ProdutoPara").SetAsString("97801");
    db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET SITUACAO = 'B', NOME = 'X' WHERE CODIGO_MATERIAL = 97800");
    // The name changes after the row took its description, so the new one can appear in row 2 only
    // if the pass reached it after the blocked row 1.
    db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET NOME = 'FRETE RENOMEADO' WHERE CODIGO_MATERIAL = 97801");
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Information, kMaterialBloqueado);
        form->atribuiProdutos();
        driver.Verify();
    }
    // A blocked material is removed from the row together with its description, so the row is left
    // without a material.
    EXPECT_EQ(Item(*form, 1).FieldByName("ProdutoPara").AsString(), "");
    EXPECT_EQ(Item(*form, 1).FieldByName("DescricaoProdutoPara").AsString(), "");
    EXPECT_EQ(Item(*form, 2).FieldByName("DescricaoProdutoPara").AsString(), "FRETE RENOMEADO") << "the pass went on";

    Item(*form, 2);
    // Row 1 no longer has a material, so 97801 is blocked now to give the unattended pass
    // something to stop at.
    db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET SITUACAO = 'B' WHERE CODIGO_MATERIAL = 97801");
    // This flag is global and must go back to false, or later tests would run as unattended. The
    // expectation between the two lines does not end the test when it fails, so the reset is still
    // reached.
    U_ImportacaoXML::ImportacaoAutomatica = true;
    EXPECT_THROW(form->atribuiProdutos(), std::runtime_error) << "unattended, the pass stops";
    U_ImportacaoXML::ImportacaoAutomatica = false;
}

TEST_F(ImportacaoGradeTest, ButtonsAndF3OpenTheColumnsSearches)
{
    auto form = Grade("nfe400_compra.xml", "NFE", "10", true);
    auto* view = form->cxGrid1DBBandedTableView1;
    auto& item = Item(*form, 2);
    const int linha = item.RecNo();
    {
        ScriptedDriver driver;
        Escolhe(driver, "97801");
        view->click_cell_button(linha, ColunaVisivel(*form, "ProdutoPara"));
        driver.Verify();
    }
    // Choosing by the button goes through the same assignment as typing: description and stock
    // unit are filled from the material, not just the code.
    EXPECT_EQ(Item(*form, 2).FieldByName("DescricaoProdutoPara").AsString(), "FRETE SOBRE COMPRAS");
    EXPECT_EQ(Item(*form, 2).FieldByName("UnidadeEstoque").AsString(), "KG");
    // The row number is read again through Item(), which also puts the cursor back on item 2 after
    // the dialog.
    const int linhaAtual = Item(*form, 2).RecNo();
    {
        ScriptedDriver driver;
        Escolhe(driver, "2102");
        // The click focuses the cell, and F3 then opens the search of the focused column, as its
        // button would.
        view->click_cell(linhaAtual, ColunaVisivel(*form, "CfopPara"));
        int tecla = VK_F3;
        view->EditKeyDown(tecla, ssNone);
        driver.Verify();
    }
    EXPECT_EQ(Item(*form, 2).FieldByName("CfopPara").AsString(), "2102");
    {
        ScriptedDriver driver;  // any dialog would fail it
        view->click_cell(Item(*form, 2).RecNo(), ColunaVisivel(*form, "FatorConversao"));
        int tecla = VK_F3;
        view->EditKeyDown(tecla, ssNone);
        driver.Verify();
    }
    // From here on the tax codes are set automatically, so the button of IcmsPara must neither
    // open a search nor change the value.
    form->vImpostoEntradaAutomatico = true;
    const std::string icms = Item(*form, 2).FieldByName("IcmsPara").AsString();
    {
        ScriptedDriver driver;  // the rules decide the tax codes: no search opens
        view->click_cell_button(Item(*form, 2).RecNo(), ColunaVisivel(*form, "IcmsPara"));
        driver.Verify();
    }
    EXPECT_EQ(Item(*form, 2).FieldByName("IcmsPara").AsString(), icms);
}

// A material ordered under two accounts, 60 and 40 of its ordered value, by requests of direct application.
TEST_F(ImportacaoGradeTest, ADirectRowTakesItsDistributionFromTheOrdersRequestsOnce)
{
    db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 11}, {"DESCRICAO", "Consumo"}});
    db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 12}, {"DESCRICAO", "Manutenção"}});
    db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", 501}, {"DESCRICAO", "Frota"}});
    db.Insert("TALVO_MAT.ORDEM_COMPRA", {{"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 40},
                                         {"CODIGO_EMPRESA", 1}, {"CODIGO_FORNECEDOR", 97800},
                                         {"ANO_PROCESSO", 2026}, {"NUMERO_PROCESSO", 7}});
    // The ordered values 60 and 40 give the shares 0.6 and 0.4 of the material's total of 100. The
    // 0 of the second tuple stands for no cost object and is stored as NULL below.
    for (const auto& [id, valor, conta, objeto] :
         {std::tuple{1, 60.0, 11, 501}, std::tuple{2, 40.0, 12, 0}}) {
        db.Insert("TALVO_MAT.ITEM_COMPRA", {{"ID_ITEM_COMPRA", id}, {"ANO_ORDEM_COMPRA", 2026},
                                            {"NUMERO_ORDEM_COMPRA", 40}, {"CODIGO_MATERIAL", 97800},
                                            {"VALOR_TOTAL", valor}});
        db.Insert("TALVO_MAT.SOLICITACAO_COMPRA",
                  {{"ID_SOLICITACAO_COMPRA", id}, {"ID_ITEM_COMPRA", id}, {"ANO_PROCESSO", 2026},
                   {"NUMERO_PROCESSO", 7}, {"CODIGO_MATERIAL", 97800}, {"TIPO", 2},
                   {"CODIGO_EMPENHO", conta}, {"CODIGO_OBJETO_CUSTO", objeto ? Variant(objeto) : Variant::Null()}});
    }
    // Each share of each value rounded alone: 0.6 x 100.01 = 60.006 -> 60.01, 0.6 x 0.02 = 0.012 -> 0.01,
    // 0.6 x 0.01 = 0.006 -> 0.01; 0.4 x 100.01 = 40.004 -> 40.00, 0.4 x 0.02 -> 0.01, 0.4 x 0.01 -> 0.00.
    // Rounding the shares of the cost (100.03) instead would give 60.02 and 40.01.
    const auto valores = [](platform::db::MemTable& Linha) {
        Linha.Edit();
        for (const auto& [campo, valor] :
             {std::pair{"ProdutoValor", 100.01}, std::pair{"DescontoItem", 0.02}, std::pair{"DespesasAcessorias", 0.01},
              std::pair{"ValorFrete", 0.01}, std::pair{"ValorIPI", 0.01}, std::pair{"VALOR_ICMS_ST_RETIDO", 0.01}})
            Linha.FieldByName(campo).SetAsFloat(valor);
        Linha.Post();
    };
    struct Esperada {
        double conta;
        std::string objeto;
        std::string descricaoObjeto;
        double valor;
    };
    // Each account gets its share of the product less the discount, plus expenses, freight, IPI
    // and withheld ST: 60.01 - 0.01 + 4 x 0.01 = 60.04 and 40.00 - 0.01 = 39.99. Together they
    // give the full cost of 100.03. The rows are in account order, as the check reads them.
    const std::vector<Esperada> rateio = {{11, "501", "Frota", 60.01 - 0.01 + 0.01 + 0.01 + 0.01 + 0.01},
                                          {12, "", "", 40.00 - 0.01}};
    struct Caso {
        const char* caso;
        int tipoSolicitacao;   // 2: the requests are of direct application
        bool jaDistribuido;    // the material has a row before the load
        bool botao;            // the material is chosen with the column's button, else the assignment pass
        std::vector<Esperada> esperadas;
    };
    // The same rows are expected from the pass and from the button. In the third case the row of
    // account 99 must survive alone, so a distribution already made is neither replaced nor added
    // to. In the last the requests are of type 1 and nothing is distributed.
    const Caso casos[] = {
        {"the pass over a direct row", 2, false, false, rateio},
        {"the button on a direct row", 2, false, true, rateio},
        {"a material already distributed keeps its row", 2, true, false, {{99, "", "", 5}}},
        {"a row not of direct application", 1, false, false, {}},
    };
    for (const Caso& c : casos) {
        db.Session().Execute("UPDATE TALVO_MAT.SOLICITACAO_COMPRA SET TIPO = " + std::to_string(c.tipoSolicitacao));
        // Only the button case needs a shown form, since it clicks a visible cell.
        auto form = Grade("nfe400_compra.xml", "NFE", "10", c.botao);
        form->Memo_OrdemCompra->SetLines({"2026/40"});
        // The values go in before the material is assigned, because the distribution is computed
        // from them at that moment.
        valores(Item(*form, 1));
        auto& dist = form->RxMDistribuicaoCusto;
        if (c.jaDistribuido) {
            // This row is linked to the material by its code only and has no item id, which is why
            // the check of id_item below skips this case.
            dist.Append();
            dist.FieldByName("ProdutoPara").SetAsString("97800");
            dist.FieldByName("CodigoContaContabil").SetAsFloat(99);
            dist.FieldByName("Valor").SetAsFloat(5);
            dist.Post();
        }
        if (c.botao) {
            ScriptedDriver driver;
            Escolhe(driver, "97800");
            form->cxGrid1DBBandedTableView1->click_cell_button(Item(*form, 1).RecNo(),
                                                                ColunaVisivel(*form, "ProdutoPara"));
            driver.Verify();
        } else {
            Item(*form, 1);
            form->atribuiProdutos();
        }
        // The filter comes off first so that the count takes in every distribution row, not only
        // those the form currently shows.
        dist.SetFiltered(false);
        // An assertion, as the loop below would read past the last row if there were fewer rows
        // than expected.
        ASSERT_EQ(static_cast<size_t>(dist.RecordCount()), c.esperadas.size()) << c.caso;
        // Sorting by account makes the rows match the expected list, 11 before 12, whatever order
        // they were added in.
        dist.SetIndexFieldNames("CodigoContaContabil");
        dist.First();
        for (const Esperada& e : c.esperadas) {
            EXPECT_EQ(dist.FieldByName("ProdutoPara").AsString(), "97800") << c.caso;
            EXPECT_EQ(dist.FieldByName("CodigoContaContabil").AsFloat(), e.conta) << c.caso;
            EXPECT_EQ(dist.FieldByName("CodigoObjetoCusto").AsString(), e.objeto) << c.caso;
            EXPECT_EQ(dist.FieldByName("ObjetoCusto").AsString(), e.descricaoObjeto) << c.caso;
            // The expected values are sums of doubles that have no exact binary form, so they are
            // compared within a tolerance far below a cent.
            EXPECT_NEAR(dist.FieldByName("Valor").AsFloat(), e.valor, 1e-9) << c.caso;
            if (!c.jaDistribuido) {
                EXPECT_EQ(dist.FieldByName("id_item").AsInteger(), 1) << c.caso;
                EXPECT_EQ(dist.FieldByName("ContaContabil").AsString(), e.conta == 11 ? "Consumo" : "Manutenção")
                    << c.caso;
            }
            dist.Next();
        }
    }
}

}
