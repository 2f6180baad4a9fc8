/*
 * Drives the save of an imported supplier document through the import form's B_GravaClick and
 * checks the rows it leaves in the purchasing, finance and sales tables. A test's path is: SetUp
 * seeds tables and loads a sample XML into the form, MudaGravacao overwrites grid rows, Importa or
 * ErroAoGravar runs the save, and SQL reads the outcome. The fixtures stack on GravacaoTest: some
 * add orders or links to its NF-e, while the freight ones swap the form for a CT-e. What a form
 * reads at load has to be in the tables before the load, so fixtures that change a category load
 * the form again. The import flags are globals shared with the code under test, and TearDown puts
 * them back.
 */
#include "tests/purchasing/ImportacaoXmlFixture.h"
#include "tests/purchasing/FechaCabecalho.h"

#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Rounding.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_ImportacaoXML.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include <stdexcept>
#include <string>
#include <vector>

using namespace platform::ui;
using platform::text::Variant;

namespace {

// Works on the table's current row, so the caller must place the cursor first. The values go in
// one after another in list order, through the form's own EditaCampo, and GravaLinha runs once
// after the last, so the row is posted with the whole set and not field by field.
void MudaGravacao(platform::db::MemTable& Tabela, std::initializer_list<std::pair<const char*, Variant>> Valores)
{
    for (const auto& [campo, valor] : Valores)
        U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::EditaCampo(Tabela, campo).SetAsVariant(valor);
    U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaLinha(Tabela);
}

// The supplier's NF-e saved on 15/12/2026 in the purchase category, its two items mapped to 97800 and 97801.
class GravacaoTest : public ImportacaoXmlTest {
protected:
    // Declared before the guard, which takes it by reference: members are built in order of
    // declaration and destroyed in reverse, so the clock outlives the guard that installs it. The
    // fixed day is the same 15/12/2026 that InformaCategoria gets, which keeps the tests free of
    // the machine's date.
    platform::text::SettableClock relogio{platform::text::EncodeDate(2026, 12, 15)};
    platform::text::ScopedClock guarda{relogio};
    platform::ui::Owned<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> form;

    void SetUp() override
    {
        // The base fixture comes first, then the save's own data, then the form, because the form
        // reads the tables while it loads. The category is given only after CarregaDadosNotaFiscal
        // has filled the grids.
        ImportacaoXmlTest::SetUp();
        U_ImportacaoXML::ImportacaoAutomatica = false;
        DadosGravacao();
        form = Importacao("nfe400_compra.xml", "NFE");
        form->CarregaDadosNotaFiscal();
        InformaCategoria(*form, "15/12/2026", "10");
        form->Confere = false;
        auto& d = form->RxMemoryData;
        // Ordering by id_item gives a fixed walk. None of the fields edited in the loop is the
        // index field, so posting a row does not move it under the cursor.
        d.SetIndexFieldNames("id_item");
        for (d.First(); !d.Eof(); d.Next()) {
            const bool traseiro = d.FieldByName("ProdutoDe").AsString() == "TRS-01";
            // The two rows differ in product and IPI code on purpose: 97800 gets 50, whose IPI the
            // save credits, and 97801 gets 03, whose IPI columns end at zero. Tests on tax columns
            // rely on that contrast. The conversion factor of 1 leaves the converted quantity
            // equal to the document's.
            MudaGravacao(d, {{"ProdutoPara", Variant(traseiro ? "97800" : "97801")},
                     {"CfopPara", Variant("2101")},
                     {"IcmsPara", Variant("090")},
                     {"IpiPara", Variant(traseiro ? "50" : "03")},
                     {"CofinsPara", Variant("01")},
                     {"UnidadeMaterial", Variant("KG")},
                     {"CodigoAlmoxarifado", Variant(1)},
                     {"FatorConversao", Variant(1.0)}});
        }
    }

    void TearDown() override
    {
        // These flags are not members of the form, so they would carry over into the next test if
        // left as a test or a save set them. The form is released before the base fixture is torn
        // down, while what it was built on still stands.
        U_ImportacaoXML::ImportacaoAutomatica = false;
        U_ImportacaoXML::TipoDocumentoXML = "NFe";
        ModoImportacaoXML = false;
        U_ImportacaoXML::ImportadaComInconsistencia = false;
        form.reset();
        ImportacaoXmlTest::TearDown();
    }

    // "&Importar" with the final box and the header form shown on the new note.
    void Importa(const std::string& Mensagem = "Documento 97801 - Dados Importados com sucesso.",
                 MsgDlgType Tipo = MsgDlgType::Information, const std::string& Fechamento = "")
    {
        // The dialogs are scripted before the click, because B_GravaClick runs through them
        // without returning. They are listed in the order the save raises them: the refusals of
        // the close if there are any, the final message, then the header form.
        ScriptedDriver driver;
        double mostrada = 0;
        // The header form's refusal, which its close shows twice.
        for (int vez = 0; vez < 2 && !Fechamento.empty(); ++vez)
            driver.ExpectMessage(MsgDlgType::Error, Fechamento);
        driver.ExpectMessage(Tipo, Mensagem);
        // The sequence number is read inside the callback, before FechaCabecalho closes the form,
        // as the form exists only while it is shown. The cast to a reference throws if another
        // kind of form comes up. With mostrada starting at 0, a header that did not open on the
        // note fails the comparison below.
        driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&](Form& f) {
            mostrada = dynamic_cast<TF_Nota_Entrada_Detalhe_Novo&>(f).MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
            FechaCabecalho(driver, f);
        });
        form->B_GravaClick(form->B_Grava);
        driver.Verify();
        EXPECT_EQ(mostrada, form->SequencialNotaEntrada) << "the header form shows the new note";
    }

    // Gives a single value, so a query that can match several rows needs a WHERE or an ORDER BY
    // that decides which one comes first.
    static Variant Valor(const std::string& SQL) { return U_TALVO::PrimeiroValor({SQL}); }
    // The argument is pasted after FROM, so it may carry a WHERE clause behind the table name, as
    // several tests do.
    static double Conta(const std::string& Tabela) { return Valor("SELECT COUNT(*) FROM " + Tabela).AsFloat(); }
};

}

// Follows one plain save across the tables it touches: the note, its items, its titles to pay and
// the links learned for the next import. The amounts hang together: the total of 265.30 is split
// into two titles of 132.65.
TEST_F(GravacaoTest, TheSaveWritesTheHeaderItemsAndTitlesAndLearnsTheLinks)
{
    Importa();
    // The save must have ended its transaction by the time it returns; a transaction left open
    // would still let the queries below see the rows.
    EXPECT_FALSE(form->q_CategoriaEntrada.GetDatabase().InTransaction());
    // The sequence number is a double. Cast to long it prints as plain digits, where
    // std::to_string on the double would add six decimals.
    const std::string nota = "FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                             std::to_string(static_cast<long>(form->SequencialNotaEntrada));
    // Everything is compared as text, so numbers show with a decimal comma and without trailing
    // zeros: 265.30 reads 265,3.
    for (const auto& [coluna, esperado] :
         {std::pair{"NOTA_ENTRADA", "97801"}, std::pair{"ESPECIE", "NFe"}, std::pair{"VALOR_TOTAL", "265,3"},
          std::pair{"CODIGO_FORNECEDOR", "97800"}, std::pair{"SITUACAO", "D"}, std::pair{"IMPORTADA", "1"},
          std::pair{"CHAVE_ACESSO_NFE", "35261297800000000108550010000978011978000010"},
          std::pair{"SEQUENCIAL_CATEGORIA_ENTRADA", "10"}, std::pair{"ORIGEM", "M"}})
        EXPECT_EQ(Valor(std::string("SELECT ") + coluna + " " + nota).AsString(), esperado) << coluna;
    // The stored XML is compared with the form's document as it serializes now, so the save must
    // store that same text and not a shortened one.
    EXPECT_EQ(Valor("SELECT ARQUIVO_XML " + nota).AsString(), form->XMLDocument1->GetXML());

    EXPECT_EQ(Conta("TALVO_MAT.ITEM_ENTRADA"), 2);
    // Ordered by due date, the first value is the first instalment. The second is checked apart,
    // by its number and by having a link to the note.
    EXPECT_EQ(Valor("SELECT NUMERO_TITULO || '=' || VALOR FROM TALVO_FIN.TITULO_PAGAR ORDER BY DATA_VENCIMENTO").AsString(),
              "97801-1=132,65");
    EXPECT_EQ(Conta("TALVO_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '97801-2' AND SEQUENCIAL_NOTA_ENTRADA IS NOT NULL"), 1);

    EXPECT_EQ(Valor("SELECT CODIGO_MATERIAL_FORNECEDOR FROM TALVO_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_MATERIAL = 97801")
                  .AsString(),
              "07")
        << "MIU-07 learns its digits";
    // The row was mapped with the two-digit code 50, yet the learned link holds three digits, 050,
    // on both sides.
    EXPECT_EQ(Conta("TALVO_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10 AND "
                    "CODIGO_SITUACAO_IPI_DE = '050' AND CODIGO_SITUACAO_IPI_PARA = '050'"),
              1);
    EXPECT_EQ(Conta("TALVO_MAT.DEPARA_ST_PIS_COFINS WHERE CODIGO_ST_PIS_COFINS_DE = '06'"), 1);
    EXPECT_EQ(Conta("TALVO_MAT.PARAMETRO_IMPORT_XML_CTE"), 0) << "an NF-e learns no freight parameters";
}

namespace {

// Both grid rows on product 97800: 10 at 5.00 and 20 at 5.00, the second marked "Agrupar Qtde" or not.
class MesclaTest : public GravacaoTest {
protected:
    // Ordering by id_item fixes which row is first, since linha picks the amounts. Both rows come
    // to the same unit price, 50 / 10 and 100 / 20, so a change in the merged price can only come
    // from how the quantities are combined.
    void DuasLinhasDoMesmoProduto(bool AgrupaSegunda)
    {
        auto& d = form->RxMemoryData;
        d.SetIndexFieldNames("id_item");
        int linha = 0;
        for (d.First(); !d.Eof(); d.Next(), ++linha) {
            const double quantidade = linha == 0 ? 10 : 20;
            MudaGravacao(d, {{"ProdutoPara", Variant("97800")}, {"IpiPara", Variant("50")}});
            // Posted after the product and the IPI code, so these amounts are the last ones
            // written and the ones the save reads.
            MudaGravacao(d, {{"ProdutoQtde", Variant(quantidade)},
                     {"QuantidadeConvertida", Variant(quantidade)},
                     {"ProdutoValor", Variant(linha == 0 ? 50.0 : 100.0)},
                     {"DescontoItem", Variant(0.0)},
                     {"CodigoAlmoxarifado", Variant(1)},
                     {"UnidadeMaterial", Variant("KG")},
                     {"AgruparMaterial", Variant(linha == 1 && AgrupaSegunda ? "S" : "N")}});
        }
    }

    // Has no WHERE, so it describes the item only when there is just one; both tests check the
    // count first.
    std::string Item()
    {
        return Valor("SELECT QUANTIDADE || '|' || VALOR_MERCADORIA || '|' || VALOR_UNITARIO_ITEM FROM "
                     "TALVO_MAT.ITEM_ENTRADA")
            .AsString();
    }
};

}

// Without the mark, quantities and values are both added: 10 + 20 = 30 and 50 + 100 = 150, so the
// unit value stays 150 / 30 = 5.
TEST_F(MesclaTest, TwoRowsOfOneProductMakeOneItemOfTheSummedQuantity)
{
    DuasLinhasDoMesmoProduto(false);
    Importa();
    EXPECT_EQ(Conta("TALVO_MAT.ITEM_ENTRADA"), 1);
    EXPECT_EQ(Item(), "30|150|5");
}

// The marked row's quantity takes the place of the sum, while its value is still added: quantity
// 20, value 50 + 100 = 150, unit value 150 / 20 = 7.5. A plain sum would give 30 and 5.
TEST_F(MesclaTest, ARowMarkedAgruparQtdeGivesItsQuantityToTheItem)
{
    DuasLinhasDoMesmoProduto(true);
    Importa();
    EXPECT_EQ(Conta("TALVO_MAT.ITEM_ENTRADA"), 1);
    EXPECT_EQ(Item(), "20|150|7,5");
}

// Only the first row is changed; the second, with IPI code 03, serves as the contrast at the end.
// The recomputed IPI is 10 % of 200 = 20 and goes to its own column, beside the 9.5 that the
// document brought.
TEST_F(GravacaoTest, IpiOfTaxType1IsRecomputedAndAZeroIcmsBaseIsComputedFromRoundedTerms)
{
    auto& d = form->RxMemoryData;
    d.SetIndexFieldNames("id_item");
    d.First();
    // The amounts are chosen so that the order of rounding shows. Term by term, 100.004 becomes
    // 100.00 and 1.006 becomes 1.01, so the base is 100.00 - 1.01 + 10.00 = 108.99. Rounding only
    // the result, 108.998, would give 109.00. The zero in BaseCalculoIcms is what makes the save
    // compute a base at all.
    MudaGravacao(d, {{"AliquotaIPI", Variant(10.0)},
             {"BaseCalculoIPI", Variant(200.0)},
             {"ValorIPI", Variant(9.5)},
             {"BaseCalculoIcms", Variant(0.0)},
             {"ProdutoValor", Variant(100.004)},
             {"DescontoItem", Variant(1.006)},
             {"DespesasAcessorias", Variant(0.0)},
             {"ValorFrete", Variant(10.0)}});
    Importa();
    const auto coluna = [&](const char* Coluna, int Material) {
        return Valor(std::string("SELECT ") + Coluna + " FROM TALVO_MAT.ITEM_ENTRADA WHERE CODIGO_MATERIAL = " +
                     std::to_string(Material))
            .AsString();
    };
    EXPECT_EQ(coluna("VALOR_IPI_NFE", 97800), "20");
    EXPECT_EQ(coluna("VALOR_IPI", 97800), "9,5") << "the document's value kept";
    EXPECT_EQ(coluna("CREDITA_IPI", 97800), "1");
    EXPECT_EQ(coluna("BASE_CALCULO_ICMS", 97800), "108,99");
    EXPECT_EQ(coluna("SITUACAO_TRIBUTARIA_IPI", 97800), "50");
    for (const char* nulo : {"CREDITA_IPI", "ALIQUOTA_IPI_NFE", "BASE_CALCULO_IPI"})
        EXPECT_EQ(coluna(nulo, 97801), "0") << nulo << " of an IPI code of another tax type";
}

// IPI, PIS and COFINS each get a rate and a base whose product ends in exactly half a cent, the
// one case where rounding modes part. For COFINS, half up gives 2.51 from 2.505, while a tie to
// the even cent would give 2.50.
TEST_F(GravacaoTest, RecomputedTaxValuesAreRoundedToTheCentAsTheColumnRoundsThem)
{
    auto& d = form->RxMemoryData;
    d.SetIndexFieldNames("id_item");
    d.First();
    // 5 % of 100.10 is 5.005: the column keeps 5.01, a tie to the even cent would give 5.00.
    MudaGravacao(d, {{"AliquotaIPI", Variant(5.0)}, {"BaseCalculoIPI", Variant(100.10)},
                     {"AliquotaPis", Variant(5.0)}, {"BaseCalculoPIS", Variant(100.10)},
                     {"AliquotaCofins", Variant(2.5)}, {"BaseCalculoCofins", Variant(100.20)}});
    Importa();
    const auto coluna = [&](const char* Coluna) {
        return Valor(std::string("SELECT ") + Coluna + " FROM TALVO_MAT.ITEM_ENTRADA WHERE CODIGO_MATERIAL = 97800")
            .AsString();
    };
    EXPECT_EQ(coluna("VALOR_IPI_NFE"), "5,01");
    EXPECT_EQ(coluna("VALOR_PIS_NFE"), "5,01");
    EXPECT_EQ(coluna("VALOR_COFINS_NFE"), "2,51") << "2.5 % of 100.20 is 2.505";
}

// An advance is a title that exists before the note. The save has to tie that title to the note
// and approve it, and must not create a new one in its place, while the ordinary titles around it
// are numbered.
TEST_F(GravacaoTest, TitlesAroundAnAdvanceAreNumberedByPositionAndTheAdvanceIsTiedAndApprovedItself)
{
    // The stored title starts pending, with the same supplier, value and due date as the grid row
    // added below.
    db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 97850}, {"CODIGO_FORNECEDOR", 97800},
                                         {"NUMERO_TITULO", "ADT-1"}, {"VALOR", 65.30}, {"CODIGO_EMPRESA", 1},
                                         {"DATA_VENCIMENTO", platform::text::EncodeDate(2027, 1, 20)},
                                         {"SITUACAO_APROVACAO", "P"}});
    auto& t = form->RxMTitulos;
    // Lowering both instalments to 100 makes room for the advance: 100 + 100 + 65.30 is the note's
    // total of 265.30.
    for (t.First(); !t.Eof(); t.Next())
        MudaGravacao(t, {{"Valor", Variant(100.0)}});
    t.Append();
    t.FieldByName("Fornecedor").SetAsFloat(97800);
    t.FieldByName("Valor").SetAsFloat(65.30);
    t.FieldByName("DataVencimento").SetAsDateTime(platform::text::EncodeDate(2027, 1, 20));
    t.FieldByName("Adiantamento").SetAsInteger(1);
    t.FieldByName("Aprovado").SetAsInteger(1);
    // This key is what points the grid row at the title inserted above; the approval checked at
    // the end is looked up by the same number.
    t.FieldByName("SequencialTitulo").SetAsFloat(97850);
    t.Post();
    Importa();
    const std::string nota = std::to_string(static_cast<long>(form->SequencialNotaEntrada));
    platform::db::Query titulos(nullptr, "", "Data_Base");
    titulos.SQL().Add("SELECT NUMERO_TITULO FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = " + nota +
                      " ORDER BY DATA_VENCIMENTO");
    titulos.Open();
    std::string numeros;
    for (; !titulos.Eof(); titulos.Next())
        numeros += titulos.FieldByName("NUMERO_TITULO").AsString() + ",";
    // The advance was appended last but falls due between the other two. It keeps its own number
    // and still uses up position 2, so the title after it is 97801-3. Numbering in the order of
    // entry would have made that one 97801-2.
    EXPECT_EQ(numeros, "97801-1,ADT-1,97801-3,");
    EXPECT_EQ(Valor("SELECT SITUACAO_APROVACAO FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 97850")
                  .AsString(),
              "A")
        << "the advance row's own title is approved";
    // The approval must stay on the advance alone; a count above 1 would mean it had spread to the
    // other titles.
    EXPECT_EQ(Conta("TALVO_FIN.TITULO_PAGAR WHERE SITUACAO_APROVACAO = 'A'"), 1);
}

// The fault is put on the last row in item order, so the save has already got past the first item
// when it stops. Empty tables afterwards therefore show a rollback, not a check made before any
// writing.
TEST_F(GravacaoTest, AFailureOnALaterItemLeavesNothingOfTheNote)
{
    auto& d = form->RxMemoryData;
    d.SetIndexFieldNames("id_item");
    d.Last();
    MudaGravacao(d, {{"CodigoAlmoxarifado", Variant(2)}});
    U_ImportacaoXML::ImportacaoAutomatica = true;
    // Counted before the save because this table may already hold links of the fixture; what
    // matters is that the number does not change. The tables in the loop below are expected to be
    // empty.
    const double links = Conta("TALVO_MAT.MATERIAL_FORNECEDOR");
    ScriptedDriver driver;
    const std::string erro = ErroAoGravar(*form);
    driver.Verify();
    EXPECT_EQ(erro, "Erro ao importar nota 97801 - ATENÇÃO: O almoxarifado 2 não está permitido para o material/produto "
                    "97801!\r\nVerifique no Cadastro de Materiais, aba Estoque, os almoxarifados permitidos.");
    for (const char* tabela : {"TALVO_MAT.NOTA_ENTRADA", "TALVO_MAT.ITEM_ENTRADA", "TALVO_FIN.TITULO_PAGAR",
                               "TALVO_MAT.DEPARA_ST_PIS_COFINS", "TALVO_MAT.CONVERSAO_UNIDADE"})
        EXPECT_EQ(Conta(tabela), 0) << tabela;
    EXPECT_EQ(Conta("TALVO_MAT.MATERIAL_FORNECEDOR"), links);
    EXPECT_FALSE(form->q_CategoriaEntrada.GetDatabase().InTransaction());
}

// The text is added to the document in the form after loading, since the save stores what
// XMLDocument1 serializes.
TEST_F(GravacaoTest, AnXmlOfTwentyThousandCharactersIsStoredWhole)
{
    form->XMLDocument1->DocumentElement()->AddChild("infProt")->SetText(std::string(20000, 'x'));
    Importa();
    const std::string xml = form->XMLDocument1->GetXML();
    // Guards the comparison below: if the added text were not in the serialized document, two
    // short strings could match and prove nothing about length.
    ASSERT_GT(xml.size(), 20000u);
    EXPECT_EQ(Valor("SELECT ARQUIVO_XML FROM TALVO_MAT.NOTA_ENTRADA").AsString(), xml);
}

// What fails once the note is committed, the header form's opening on it included, is the note's import error;
// the note stays.
TEST_F(GravacaoTest, AFailureAfterTheCommitIsTheNotesImportErrorAndTheNoteStays)
{
    // The success message is scripted ahead of the header form, so the exception thrown from the
    // callback comes when the note is already written. It travels out through B_GravaClick and
    // comes back with the note's number in front, and the counts then show that no rollback
    // followed.
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Information, "Documento 97801 - Dados Importados com sucesso.");
    driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [](Form&) { throw std::runtime_error("Cabeçalho indisponível"); });
    const std::string erro = ErroAoGravar(*form);
    driver.Verify();
    EXPECT_EQ(erro, "Erro ao importar nota 97801 - Cabeçalho indisponível");
    EXPECT_EQ(Conta("TALVO_MAT.NOTA_ENTRADA"), 1);
    EXPECT_EQ(Conta("TALVO_MAT.ITEM_ENTRADA"), 2);
}

// Two cost rows of product 97801: one complete, one with an empty cost object and stock room 0.
// The empty text must be stored as null and not as zero, and the 0 must be replaced by the stock
// room of the row before, here 1. The account typed in CodigoContaContabil is stored in
// CODIGO_EMPENHO.
TEST_F(GravacaoTest, DistributionRowsAreWrittenWithTheirOwnCostObjectOrNone)
{
    auto& c = form->RxMDistribuicaoCusto;
    for (const auto& [objeto, almoxarifado, valor] :
         {std::tuple{"97870", 1.0, 60.0}, std::tuple{"", 0.0, 40.0}}) {
        c.Append();
        c.FieldByName("ProdutoPara").SetAsString("97801");
        c.FieldByName("CodigoContaContabil").SetAsFloat(97880);
        c.FieldByName("CodigoObjetoCusto").SetAsString(objeto);
        c.FieldByName("CodigoAlmoxarifado").SetAsFloat(almoxarifado);
        c.FieldByName("Valor").SetAsFloat(valor);
        c.Post();
    }
    Importa();
    platform::db::Query q(nullptr, "", "Data_Base");
    // The key order stands for the order of writing, which matters here because the second row
    // takes its stock room from the first.
    q.SQL().Add("SELECT NVL(TO_CHAR(CODIGO_OBJETO_CUSTO), 'nulo') || '|' || CODIGO_ALMOXARIFADO || '|' || "
                "CODIGO_EMPENHO || '|' || VALOR R FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA ORDER BY "
                "ID_OBJETO_CUSTO_ITEM_ENTRADA");
    q.Open();
    std::string linhas;
    for (; !q.Eof(); q.Next())
        linhas += q.FieldByName("R").AsString() + ";";
    EXPECT_EQ(linhas, "97870|1|97880|60;nulo|1|97880|40;") << "the second row: no cost object, the last stock room";
}

namespace {

// The header form cannot close the note: its document model is not registered.
class InconsistenciaTest : public GravacaoTest {
protected:
    void SetUp() override
    {
        GravacaoTest::SetUp();
        // Done after the parent's SetUp, so the note loads as usual and only the later close lacks
        // the model.
        db.Session().Execute("DELETE FROM TALVO_FIS.MODELO_DOCUMENTO_EFD");
    }
};

// Compared as it stands, with the space at the end being part of the text.
constexpr const char* kModeloAusente = "É necessário informar o Modelo do Documento na Aba Dados! ";

}

// The refusal does not undo the save: the final box becomes a warning, the header form still opens
// and the note remains in state A. The flag checked here is global, and TearDown clears it.
TEST_F(InconsistenciaTest, AFailedCloseIsReportedAndTheHeaderStillShown)
{
    Importa("Documento 97801 - Importado com inconsistências!", MsgDlgType::Warning, kModeloAusente);
    EXPECT_TRUE(U_ImportacaoXML::ImportadaComInconsistencia);
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_MAT.NOTA_ENTRADA").AsString(), "A") << "the note stays, open";
}

// With nobody to answer, the same refusal ends in an exception in place of the warning and the
// header form, so only the two error messages are scripted. The close runs on a note already
// committed, which is why note and items are still there.
TEST_F(InconsistenciaTest, AnUnattendedImportFailsOnAFailedCloseAndKeepsTheNote)
{
    U_ImportacaoXML::ImportacaoAutomatica = true;
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, kModeloAusente).ExpectMessage(MsgDlgType::Error, kModeloAusente);
    const std::string erro = ErroAoGravar(*form);
    driver.Verify();
    EXPECT_EQ(erro, "Erro ao importar nota 97801 - Multi CTe importado com inconsistências");
    EXPECT_EQ(Conta("TALVO_MAT.NOTA_ENTRADA"), 1);
    EXPECT_EQ(Conta("TALVO_MAT.ITEM_ENTRADA"), 2);
}

namespace {

// The carrier's CT-e of two closed notes, between two known towns, in the freight category 20, its item FRETE mapped to 97801 in KG with ICMS 090 at 12 %,
// IPI 03 (a code that does not credit) and PIS/COFINS 50 at 1.65 and 7.6 %.
class ParametroCteTest : public GravacaoTest {
protected:
    void SetUp() override
    {
        // The parent has loaded the NF-e by now; the CTe() call at the end replaces that form. The
        // rows in between go in first so that the CT-e finds its document model, its two towns and
        // the notes it carried when it loads and saves.
        GravacaoTest::SetUp();
        db.Insert("TALVO_FIS.MODELO_DOCUMENTO_EFD", {{"ID_MODELO_DOCUMENTO_EFD", 57}, {"CODIGO", "57"}});
        for (const auto& [id, ibge, nome] :
             {std::tuple{1, 5002704, "CAMPO GRANDE"}, std::tuple{2, 5003207, "CORUMBA"}})
            db.Insert("TALVO_FIN.CIDADE", {{"CODIGO_CIDADE", id}, {"ID_CIDADE", id}, {"CIDADE", nome}, {"UF", "MS"},
                                           {"CODIGO_MUNICIPIO_IBGE", ibge}});
        // The two notes the CT-e carried, already closed.
        for (const auto& [sequencial, nota, chave] :
             {std::tuple{97810, 97801, "35261297800000000108550010000978011978000010"},
              std::tuple{97811, 97899, "35261297800000000108550010000978991978000996"}})
            db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", sequencial}, {"CODIGO_EMPRESA", 1},
                                                 {"NOTA_ENTRADA", nota}, {"SERIE", "1"}, {"ESPECIE", "NFE"},
                                                 {"SEQUENCIAL_CATEGORIA_ENTRADA", 10}, {"SITUACAO", "F"},
                                                 {"CHAVE_ACESSO_NFE", chave}});
        CTe();
    }

    // A fresh form on the sample CT-e, its freight item mapped.
    void CTe()
    {
        // Assigning puts a new form in the place of the former one, so grid edits made before this
        // call are lost and have to be made again. Flags that live outside the form,
        // ImportacaoAutomatica among them, are not touched.
        form = Importacao("cte300_frete.xml", "CTE");
        form->CarregaDadosNotaFiscal();
        InformaCategoria(*form, "15/12/2026", "20");
        form->Confere = false;
        auto& d = form->RxMemoryData;
        d.First();
        // These values are what the save can learn for the category. The IPI rate of 5 goes with
        // code 03, which gives no credit, so a learned 5 would show that the raw grid value had
        // been taken.
        MudaGravacao(d, {{"ProdutoPara", Variant("97801")},
                 {"CfopPara", Variant("1353")},
                 {"IcmsPara", Variant("090")},
                 {"AliquotaIcms", Variant(12.0)},
                 {"IpiPara", Variant("03")},
                 {"AliquotaIPI", Variant(5.0)},
                 {"CofinsPara", Variant("50")},
                 {"AliquotaPis", Variant(1.65)},
                 {"AliquotaCofins", Variant(7.6)},
                 {"UnidadeMaterial", Variant("KG")},
                 {"CodigoAlmoxarifado", Variant(1)},
                 {"FatorConversao", Variant(1.0)}});
    }

    void ImportaCTe() { Importa("Documento 97802 - Dados Importados com sucesso."); }

    // One string per learned row, in order of key, with the fields in the order of kAprendido. An
    // empty vector means that nothing has been learned.
    static std::vector<std::string> Aprendidos()
    {
        platform::db::Query q(nullptr, "", "Data_Base");
        q.SQL().Add("SELECT SEQUENCIAL_CATEGORIA_ENTRADA || '|' || MATERIAL_DESCRICAO_DE || '|' || CODIGO_MATERIAL || "
                    "'|' || UNIDADE_MEDIDA || '|' || CST_ICMS || '|' || ALIQUOTA_ICMS || '|' || CST_IPI || '|' || "
                    "ALIQUOTA_IPI || '|' || CST_PIS_COFINS || '|' || ALIQUOTA_PIS || '|' || ALIQUOTA_COFINS R "
                    "FROM TALVO_MAT.PARAMETRO_IMPORT_XML_CTE ORDER BY ID_PARAMETRO_IMPORT_XML_CTE");
        q.Open();
        std::vector<std::string> linhas;
        for (; !q.Eof(); q.Next())
            linhas.push_back(q.FieldByName("R").AsString());
        return linhas;
    }

    // CTe() mapped the row to these values except for the eighth, the IPI rate: the grid has 5,
    // but the item is inserted with 0 because code 03 does not credit, and the learned row follows
    // the item.
    static constexpr const char* kAprendido = "20|FRETE|97801|KG|090|12|03|0|50|1,65|7,6";
};

}

TEST_F(ParametroCteTest, TheFirstCTeOfACategoryLearnsTheItemAsInserted)
{
    ImportaCTe();
    EXPECT_EQ(Aprendidos(), std::vector<std::string>{kAprendido}) << "the IPI rate as bound: 03 does not credit";
}

TEST_F(ParametroCteTest, ACategoryThatHasLearnedLearnsNoMore)
{
    // The existing row names product 97800, while CTe() maps the same FRETE to 97801. If the save
    // replaced or added a row, either the product or the count would give it away.
    db.Insert("TALVO_MAT.PARAMETRO_IMPORT_XML_CTE",
              {{"ID_PARAMETRO_IMPORT_XML_CTE", 90}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 20},
               {"MATERIAL_DESCRICAO_DE", "FRETE"}, {"CODIGO_MATERIAL", 97800}, {"UNIDADE_MEDIDA", "KG"}});
    // Loads the form again now that the row exists; the one from SetUp was loaded without it.
    CTe();
    ImportaCTe();
    EXPECT_EQ(Conta("TALVO_MAT.PARAMETRO_IMPORT_XML_CTE"), 1);
    EXPECT_EQ(Valor("SELECT CODIGO_MATERIAL FROM TALVO_MAT.PARAMETRO_IMPORT_XML_CTE").AsString(), "97800");
}

// The learned row goes with the rolled-back save, but the form's flag stays: nothing more is learned in that load.
TEST_F(ParametroCteTest, ASaveThatRollsBackLeavesNoRowAndNothingIsLearnedAfterIt)
{
    auto& c = form->RxMDistribuicaoCusto;
    c.Append();
    c.FieldByName("ProdutoPara").SetAsString("97801");
    // Text in a numeric cost object makes the save fail on the distribution row, and the item and
    // the learned row have to go with it.
    c.FieldByName("CodigoObjetoCusto").SetAsString("não é número");
    c.FieldByName("Valor").SetAsFloat(100);
    c.Post();
    U_ImportacaoXML::ImportacaoAutomatica = true;
    ScriptedDriver driver;
    const std::string erro = ErroAoGravar(*form);
    driver.Verify();
    // rfind from position 0 checks only how the text begins; what follows it is left free.
    EXPECT_EQ(erro.rfind("Erro ao importar nota 97802 - ", 0), 0u) << erro;
    EXPECT_EQ(Conta("TALVO_MAT.ITEM_ENTRADA"), 0);
    EXPECT_EQ(Conta("TALVO_MAT.PARAMETRO_IMPORT_XML_CTE"), 0);
    // The flag belongs to the unit and not to the form object, and a database rollback does not
    // reach it. That is why the fresh form made below saves its CT-e but still learns nothing.
    EXPECT_TRUE(U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ParametroCteGravado);

    U_ImportacaoXML::ImportacaoAutomatica = false;
    CTe();
    ImportaCTe();
    EXPECT_EQ(Conta("TALVO_MAT.ITEM_ENTRADA"), 1) << "the next CT-e is saved";
    EXPECT_TRUE(Aprendidos().empty());
}

namespace {

// Reads only the first column, so a query for several columns has to join them into one. Each row
// ends in a semicolon, and no rows give an empty string.
std::string LinhasGravacao(const std::string& SQL)
{
    platform::db::Query q(nullptr, "", "Data_Base");
    q.SQL().Add(SQL);
    q.Open();
    std::string linhas;
    for (; !q.Eof(); q.Next())
        linhas += q.Fields()[0].AsString() + ";";
    return linhas;
}

// Order 2026/5 of the supplier: 97800 bought under two accounts, 60 and 40, by the order's own cost rows and by its
// purchase requests; the note's first row a direct item of 100.00 on that order.
class OrdemCompraTest : public GravacaoTest {
protected:
    // Builds the order and ties the note to it. Must run after SetUp, as it edits the loaded form,
    // and it leaves the first row in item order, product 97800, as the one just edited.
    void Ordem(int Direta)
    {
        db.Insert("TALVO_MAT.ORDEM_COMPRA", {{"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 5},
                                             {"CODIGO_EMPRESA", 1}, {"CODIGO_FORNECEDOR", 97800}, {"DIRETA", Direta}});
        db.Insert("TALVO_MAT.ITEM_COMPRA", {{"ID_ITEM_COMPRA", 97820}, {"ANO_ORDEM_COMPRA", 2026},
                                            {"NUMERO_ORDEM_COMPRA", 5}, {"CODIGO_MATERIAL", 97800},
                                            {"VALOR_TOTAL", 500}, {"QUANTIDADE", 50}, {"QUANTIDADE_RECEBIDA", 0}});
        // Each source has its own pair of accounts, and Direta decides which one gets 97881 and
        // 97882; the other gets 97891 and 97892. Expecting the first pair in both cases means that
        // a split taken from the wrong source shows up in the account numbers.
        for (const auto& [id, empenho, parte] : {std::tuple{1, 97881, 300}, std::tuple{2, 97882, 200}}) {
            db.Insert("TALVO_MAT.ITEM_COMPRA_CUSTO", {{"ID_ITEM_COMPRA_CUSTO", id}, {"ID_ITEM_COMPRA", 97820},
                                                      {"CODIGO_EMPENHO", Direta == 1 ? empenho : empenho + 10},
                                                      {"VALOR", parte}});
            db.Insert("TALVO_MAT.SOLICITACAO_COMPRA", {{"ID_SOLICITACAO_COMPRA", id}, {"ID_ITEM_COMPRA", 97820},
                                                       {"CODIGO_EMPENHO", Direta == 1 ? empenho + 10 : empenho}});
        }
        // The order number must be in the memo before verificaOrdemCompraDireta runs, since that
        // call works out ordemCompraDireta for the orders listed.
        form->Memo_OrdemCompra->SetLines({"2026/5"});
        form->verificaOrdemCompraDireta();
        auto& d = form->RxMemoryData;
        d.SetIndexFieldNames("id_item");
        d.First();
        // The extras are set to zero so that the item is worth exactly 100 and each share can be
        // read as a percentage.
        MudaGravacao(d, {{"AplicacaoDireta", Variant(1)},
                 {"ProdutoValor", Variant(100.0)},
                 {"ProdutoValorLiquido", Variant(100.0)},
                 {"DescontoItem", Variant(0.0)},
                 {"DespesasAcessorias", Variant(0.0)},
                 {"ValorFrete", Variant(0.0)},
                 {"ValorIPI", Variant(0.0)},
                 {"ValorIcmsST", Variant(0.0)},
                 {"VALOR_ICMS_ST_RETIDO", Variant(0.0)}});
    }
};

// The kind of order to create, and the distribution rows it should lead to, as account and value.
struct CasoRateio {
    int direta;
    const char* esperado;
};

class RateioOrdemTest : public OrdemCompraTest, public ::testing::WithParamInterface<CasoRateio> {};

}

// A direct order splits by its own cost rows (300 and 200); another by its purchase requests, which share the
// item's ordered value: one half each.
TEST_P(RateioOrdemTest, ADirectItemTakesItsDistributionFromTheOrdersCostRowsOrItsRequests)
{
    Ordem(GetParam().direta);
    // Stops the test early if the form did not recognize the kind of order; the split would
    // otherwise be checked on the wrong road.
    ASSERT_EQ(form->ordemCompraDireta, GetParam().direta);
    Importa();
    EXPECT_EQ(LinhasGravacao("SELECT CODIGO_EMPENHO || '|' || VALOR FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA ORDER BY "
                     "CODIGO_EMPENHO"),
              GetParam().esperado);
}

// Direct: 100 * 300 / 500 = 60 and 100 * 200 / 500 = 40. Not direct: the two requests share the
// item's 500, 250 each, so each takes 100 * 250 / 500 = 50.
INSTANTIATE_TEST_SUITE_P(Ordens, RateioOrdemTest,
                         ::testing::Values(CasoRateio{1, "97881|60;97882|40;"}, CasoRateio{0, "97881|50;97882|50;"}));

namespace {

// The start day as text, empty for none, and the expected state of the note joined to the quantity
// received by the order.
struct CasoBaixa {
    const char* inicio;
    const char* entregue;
};

class BaixaOrdemTest : public OrdemCompraTest, public ::testing::WithParamInterface<CasoBaixa> {};

}

// No start day, or one after the entry: the order is settled at once; a start on the entry day: at the closing,
// which the save runs on the imported note, so every road ends with the order settled.
TEST_P(BaixaOrdemTest, TheNoteDeliversItsOrdersAndSettlesThemUnlessTheyWaitForTheClosing)
{
    Ordem(1);
    // An empty text leaves the setting as the fixture made it; it is not turned into a date, which
    // it could not be.
    if (*GetParam().inicio)
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET INICIO_BAIXA_OC_FECHAMENTO = :D",
                             {{"D", Variant(platform::text::StrToDate(GetParam().inicio))}});
    // Changes the current row, the one Ordem has just edited. The 50 equals the quantity ordered,
    // so the order counts as fully received when 50 shows up there.
    MudaGravacao(form->RxMemoryData, {{"QuantidadeConvertida", Variant(50.0)}});
    Importa();
    EXPECT_EQ(LinhasGravacao("SELECT ANO_ORDEM_COMPRA || '/' || NUMERO_ORDEM_COMPRA FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE "
                     "WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                     std::to_string(static_cast<long>(form->SequencialNotaEntrada))),
              "2026/5;");
    // The inner query has no WHERE because Ordem creates a single order item.
    EXPECT_EQ(Valor("SELECT SITUACAO || '|' || (SELECT QUANTIDADE_RECEBIDA FROM TALVO_MAT.ITEM_COMPRA) FROM "
                    "TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                    std::to_string(static_cast<long>(form->SequencialNotaEntrada)))
                  .AsString(),
              GetParam().entregue);
}

// The entry is on 15/12/2026, so the cases are no start day, the day after the entry and the entry
// day itself. The last is the one that waits for the closing, and it must end in the same result.
INSTANTIATE_TEST_SUITE_P(Ordens, BaixaOrdemTest,
                         ::testing::Values(CasoBaixa{"", "F|50"}, CasoBaixa{"16/12/2026", "F|50"},
                                           CasoBaixa{"15/12/2026", "F|50"}));

namespace {

// A category that asks for livestock orders and occurrence reports: order 97890, reports 97891 (partial, of an
// order paid by card) and 97892 (operation 'R').
class VinculosTest : public GravacaoTest {
protected:
    // Both reports belong to the same card order and differ only in their operation, so what sets
    // them apart in the save is P against R. The form's switches are set directly, after the
    // category has been given, so that choice does not overwrite them.
    void SetUp() override
    {
        GravacaoTest::SetUp();
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 978}, {"TIPO", "CT"}});
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 97893}, {"ID_ESPECIE_COBRANCA", 978}});
        for (const auto& [bo, operacao] : {std::pair{97891, "P"}, std::pair{97892, "R"}})
            db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV", {{"ID_BOLETIM_OCORRENCIA_DEV", bo}, {"SEQUENCIAL_PEDIDO", 97893},
                                                           {"OPERACAO", operacao}, {"NOTA_ENTRADA", 0}});
        form->ordem_compra_animais = 1;
        form->solicita_boletim_ocorrencia = 1;
        form->cxDB_RegraFinanceira->Visible = true;
        auto& b = form->RxMemoryBO;
        for (int bo : {97891, 97892}) {
            b.Append();
            b.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").SetAsFloat(bo);
            b.Post();
        }
    }

    // Takes a Variant and not a number so that a test can pass null, which is how the failing case
    // is made.
    void OrdemAnimais(const Variant& Id)
    {
        auto& o = form->RxMemoryOcAnimais;
        o.Append();
        o.FieldByName("ID_ORDEM_COMPRA_GADO").SetAsVariant(Id);
        o.Post();
    }
};

}

// Both reports are in the grid, but only the one of operation P gets the note's number and its
// mark of 1; the one of operation R keeps a null note and 0. The card order also fixes the
// financial rule: R is stored, and the box on the form shows its first entry and is locked.
TEST_F(VinculosTest, TheNotePaysItsLivestockOrdersAndTakesItsReportsButThoseOfOperationR)
{
    OrdemAnimais(Variant(97890));
    Importa();
    const std::string nota = std::to_string(static_cast<long>(form->SequencialNotaEntrada));
    EXPECT_EQ(LinhasGravacao("SELECT SEQUENCIAL_NOTA_ENTRADA || '|' || ID_ORDEM_COMPRA_GADO FROM "
                     "TALVO_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO"),
              nota + "|97890;");
    EXPECT_EQ(LinhasGravacao("SELECT ID_BOLETIM_OCORRENCIA_DEV || '|' || NVL(TO_CHAR(SEQUENCIAL_NOTA_ENTRADA), '-') || '|' || "
                     "NOTA_ENTRADA FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV ORDER BY 1"),
              "97891|" + nota + "|1;97892|-|0;");
    EXPECT_EQ(Valor("SELECT REGRA_FINANCEIRA_DEVOLUCAO FROM TALVO_MAT.NOTA_ENTRADA").AsString(), "R")
        << "a report of an order paid by card";
    EXPECT_EQ(form->cxDB_RegraFinanceira->ItemIndex(), 0);
    EXPECT_FALSE(form->cxDB_RegraFinanceira->Enabled);
}

// A null order id cannot be stored, so the link fails in the middle of the save. The note's number
// appears twice in the text because the inner message already begins with it and the import puts
// its own in front.
TEST_F(VinculosTest, ALivestockOrderThatCannotBeWrittenFailsWithItsTextAndLeavesNothing)
{
    OrdemAnimais(Variant::Null());
    U_ImportacaoXML::ImportacaoAutomatica = true;
    ScriptedDriver driver;
    const std::string erro = ErroAoGravar(*form);
    driver.Verify();
    const std::string prefixo = "Erro ao importar nota 97801 - 97801 - Operação não realizada! Problemas ao adicionar o "
                                "Ordem de Compra de Animais!";
    EXPECT_EQ(erro.rfind(prefixo, 0), 0u) << erro;
    EXPECT_GT(erro.size(), prefixo.size()) << "the database's own text follows";
    EXPECT_EQ(Conta("TALVO_MAT.NOTA_ENTRADA"), 0);
    EXPECT_EQ(Conta("TALVO_VEN.BOLETIM_OCORRENCIA_DEV WHERE SEQUENCIAL_NOTA_ENTRADA IS NOT NULL"), 0);
}

namespace {

// The freight CT-e of category 20, the carried note 97811 holding two items of the stock accounts 97883 and
// 97884 for 60 and 40 of its 100.00.
class FreteTest : public ParametroCteTest {
protected:
    void SetUp() override
    {
        ParametroCteTest::SetUp();
        // The account and cost object that the category gives to freight. They are set before the
        // closing CTe() call, which loads the form again on the changed category.
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET EMPENHO_FRETE = 97880, OBJETO_CUSTO_FRETE = "
                             "'97870' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 20");
        db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET VALOR_TOTAL = 100 WHERE SEQUENCIAL_NOTA_ENTRADA = 97811");
        // Lays the path from an item to its account: material, then family 9 with its group, then
        // the group's stock account, then that account's CONTA. CONTA is the code plus 1000, so
        // 97883 becomes 98883, and a result shows which of the two numbers was used.
        for (const auto& [material, grupo, conta, valor] :
             {std::tuple{97800, 1, 97883, 60}, std::tuple{97802, 2, 97884, 40}}) {
            db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET CODIGO_FAMILIA = 9, CODIGO_GRUPO = :G WHERE "
                                 "CODIGO_MATERIAL = :M",
                                 {{"G", Variant(grupo)}, {"M", Variant(material)}});
            db.Insert("TALVO_MAT.GRUPO_CONTA_CONTABIL", {{"CODIGO_EMPRESA", 1}, {"CODIGO_FAMILIA", 9},
                                                         {"CODIGO_GRUPO", grupo}, {"CONTA_ESTOQUE", conta}});
            db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", conta}, {"CODIGO_EMPRESA", 1},
                                                   {"CONTA", conta + 1000}});
            db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_ITEM_ENTRADA", material}, {"SEQUENCIAL_NOTA_ENTRADA", 97811},
                                                 {"CODIGO_MATERIAL", material}, {"VALOR_TOTAL", valor}});
        }
        CTe();
    }

    static std::string Distribuicao()
    {
        return LinhasGravacao("SELECT CODIGO_EMPENHO || '|' || CODIGO_OBJETO_CUSTO || '|' || VALOR FROM "
                      "TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA ORDER BY ID_OBJETO_CUSTO_ITEM_ENTRADA");
    }

    // Although const, it moves the grid's cursor and leaves it at the end, so a test that edits a
    // row afterwards has to place the cursor again. The tests take this sum before saving, to have
    // the expected freight independent of the result.
    double Frete() const
    {
        double total = 0;
        auto& d = form->RxMemoryData;
        for (d.First(); !d.Eof(); d.Next())
            total += d.FieldByName("ProdutoValorLiquido").AsFloat();
        return total;
    }
};

// Rounds to two decimals and formats the number the way the queries return it, so that a computed
// share can be compared as text.
std::string CentavosGravacao(double Valor) { return platform::text::FloatToStr(platform::text::RoundTo(Valor, -2)); }

}

TEST_F(FreteTest, AFreightCategoryDistributesTheFreightToItsAccountAndCostObject)
{
    const double frete = Frete();
    // With a freight of zero the comparison below would say nothing about how it is distributed.
    ASSERT_GT(frete, 0);
    ImportaCTe();
    EXPECT_EQ(Distribuicao(), "97880|97870|" + CentavosGravacao(frete) + ";");
}

TEST_F(FreteTest, TakingTheAccountsOfTheReferencedNoteSplitsTheFreightByItsItems)
{
    // Changes the category after SetUp has loaded the form, hence the second CTe().
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET OBTER_CONTA_DOC_REFERENCIADO = 1");
    CTe();
    const double frete = Frete();
    ImportaCTe();
    // The document the save's check of the referenced keys left current: the last.
    ASSERT_EQ(form->RxMemoryDocRelacionados.FieldByName("sequencial_nota").AsFloat(), 97811);
    // The referenced note is worth 100, with items of 60 and 40, so the freight is split 0.6 to
    // 0.4 over their stock accounts. Only the accounts come from that note; the cost object is
    // still the category's 97870.
    EXPECT_EQ(Distribuicao(), "98883|97870|" + CentavosGravacao(frete * 0.6) + ";98884|97870|" + CentavosGravacao(frete * 0.4) + ";");
}

// The save adds freight rows to the form's own grid, which a database rollback does not undo. Rows
// left there would be written a second time when the user corrects the item and saves again on the
// same form.
TEST_F(FreteTest, AFailedSaveLeavesNoFreightRowForTheNextTry)
{
    auto& d = form->RxMemoryData;
    d.First();
    MudaGravacao(d, {{"CodigoAlmoxarifado", Variant(2)}});
    U_ImportacaoXML::ImportacaoAutomatica = true;
    const std::string erro = ErroAoGravar(*form);
    EXPECT_EQ(erro.rfind("Erro ao importar nota 97802 - ATENÇÃO: O almoxarifado 2", 0), 0u) << erro;
    // The filter is lifted first, because a row hidden by it would make the grid look empty.
    form->RxMDistribuicaoCusto.SetFiltered(false);
    EXPECT_TRUE(form->RxMDistribuicaoCusto.IsEmpty()) << "neither the freight nor the Multi CT-e row stays";
    U_ImportacaoXML::ImportacaoAutomatica = false;
    d.First();
    MudaGravacao(d, {{"CodigoAlmoxarifado", Variant(1)}});
    ImportaCTe();
    // The retry runs on the same form, so a leftover from the failed save would make this 2.
    EXPECT_EQ(Conta("TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA"), 1);
}

namespace {

// A category that relates the CT-e's documents: the first carried note is the firm's outgoing NF-e, the second
// its incoming one.
class DocumentosReferenciadosTest : public ParametroCteTest {
protected:
    void SetUp() override
    {
        ParametroCteTest::SetUp();
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET RELACIONAR_DOCUMENTOS = 1");
        // The keys are those of the two notes seeded by the parent, so the CT-e's references find
        // them. Type 1 is expected as S and linked as an outgoing note, type 0 as E and linked as
        // an incoming one.
        for (const auto& [id, tipo, sequencial, chave] :
             {std::tuple{97830, 1, 97831, "35261297800000000108550010000978011978000010"},
              std::tuple{97832, 0, 97811, "35261297800000000108550010000978991978000996"}})
            db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", id}, {"TIPO_DOCUMENTO", tipo},
                                                {"SEQUENCIAL_NOTA", sequencial}, {"CHAVE_ACESSO", chave},
                                                {"CODIGO_EMPRESA", 1}});
        CTe();
    }

    // Nine fields per document: type, model, key, incoming note, outgoing note, producer note,
    // series, number and date. A null shows as a dash, so that an empty field cannot be mistaken
    // for a missing one.
    static std::string Documentos()
    {
        return LinhasGravacao("SELECT NVL(TIPO, '-') || '|' || NVL(MODELO, '-') || '|' || NVL(CHAVE_ACESSO, '-') || '|' || "
                      "NVL(TO_CHAR(NOTA_ENTRADA_RELACIONADA), '-') || '|' || NVL(TO_CHAR(NOTA_SAIDA_RELACIONADA), '-') "
                      "|| '|' || NVL(TO_CHAR(ID_NOTA_FISCAL_PRODUTOR), '-') || '|' || NVL(SERIE, '-') || '|' || "
                      "NVL(TO_CHAR(NUMERO_DOCUMENTO), '-') || '|' || NVL(TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY'), '-') "
                      "FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS ORDER BY ID_NOTA_ENTRADA_DOCUMENTOS");
    }

    // Adds a reference as the CT-e would bring it, with value and date kept as text. Series,
    // species and date are the same in every call, so only key, model, number and value decide how
    // a reference is recorded.
    void Documento(const char* Chave, const char* Mod, const char* Nota, const char* Valor)
    {
        auto& r = form->RxMemoryDocRelacionados;
        r.Append();
        r.FieldByName("chaveacesso").SetAsString(Chave);
        r.FieldByName("Mod").SetAsString(Mod);
        r.FieldByName("Nota").SetAsFloat(platform::text::StrToFloat(Nota));
        r.FieldByName("serie").SetAsString("1");
        r.FieldByName("especie").SetAsString("NFP");
        r.FieldByName("DataEmissao").SetAsString("10/12/2026");
        r.FieldByName("Valor").SetAsString(Valor);
        r.Post();
    }
};

}

// A reference found by its key stores type, model, key and a link in the column of its kind, and
// leaves series, number and date null. The note has a single summary field for both references, so
// the later one decides it.
TEST_F(DocumentosReferenciadosTest, TheFirmsOwnNotesAreLinkedByKindAndTheSummaryIsTheLastFound)
{
    ImportaCTe();
    EXPECT_EQ(Documentos(), "S|NFE|35261297800000000108550010000978011978000010|-|97831|-|-|-|-;"
                            "E|NFE|35261297800000000108550010000978991978000996|97811|-|-|-|-|-;");
    EXPECT_EQ(Valor("SELECT TIPO_DOCUMENTOS_RELACIONADOS FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                    std::to_string(static_cast<long>(form->SequencialNotaEntrada)))
                  .AsString(),
              "NE");
}

TEST_F(DocumentosReferenciadosTest, KeysNotOfTheFirmAndPaperNotesAreRecordedAsFoundOrNot)
{
    db.Insert("TALVO_PEC.NOTA_FISCAL_PRODUTOR", {{"ID_NOTA_FISCAL_PRODUTOR", 97840}, {"NUMERO_NOTA_FISCAL_PRODUTOR", 55},
                                                 {"SERIE", "1"}, {"ESPECIE", "NFP"}, {"VALOR_TOTAL", 80.5},
                                                 {"DATA_EMISSAO", platform::text::EncodeDate(2026, 12, 10)}});
    // Only gravaDocumentosReferenciados is called here, not the whole save, so the note it writes
    // to has to be inserted by hand.
    db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 97841}, {"CODIGO_EMPRESA", 1}});
    form->RxMemoryDocRelacionados.EmptyTable();
    // The references of the loaded CT-e were cleared, leaving these five. Models 04 and 4 are both
    // taken as producer notes; number 55 is found with 80.50 but not with 80.00, although all else
    // agrees. One that is not found keeps its series, number and date, as there is no link to look
    // them up by.
    Documento("35261297800000000108550010000979001978000000", "55", "97900", "0");
    Documento("", "04", "55", "80.50");
    Documento("", "4", "55", "80.00");
    Documento("", "01", "56", "0");
    Documento("", "57", "57", "0");
    form->gravaDocumentosReferenciados(97841);
    EXPECT_EQ(Documentos(), "I|-|-|-|-|-|-|-|-;"
                            "R|NFP|-|-|-|97840|-|-|-;"
                            "I|NFP|-|-|-|-|1|55|10/12/2026;"
                            "I|NF|-|-|-|-|1|56|10/12/2026;"
                            "-|-|-|-|-|-|-|-|-;")
        << "a key of no firm document, a producer note found by its value, another value, a paper note, another model";
    // The producer note was found, but by its value and not by a key, so it does not count for the
    // summary.
    EXPECT_TRUE(Valor("SELECT TIPO_DOCUMENTOS_RELACIONADOS FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = "
                      "97841")
                    .IsNull())
        << "no key found";
}

// Does not go through Importa, because an unattended import ends without the final message and
// only the header form is scripted. The account handed over takes the item's ProdutoValor, the
// freight row takes the net total, and the key order shows that the first is written before the
// second.
TEST_F(FreteTest, AMultiCTeImportAddsTheAccountItHandsOverBeforeTheFreightRow)
{
    U_ImportacaoXML::ImportacaoAutomatica = true;
    form->MultiCte_CONTA = 97885;
    form->MultiCte_OBJETO_CUSTO = 97871;
    form->MultiCte_DESCR_CONTA_CONTABIL_MC = "FRETES SOBRE COMPRAS";
    auto& d = form->RxMemoryData;
    d.First();
    const double valor = d.FieldByName("ProdutoValor").AsFloat();
    const double frete = Frete();
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&driver](Form& f) { FechaCabecalho(driver, f); });
    form->B_GravaClick(form->B_Grava);
    driver.Verify();
    EXPECT_EQ(Distribuicao(), "97885|97871|" + CentavosGravacao(valor) + ";97880|97870|" + CentavosGravacao(frete) + ";");
}

TEST_F(GravacaoTest, AutomaticTaxesComputeEachItemsIcmsOnItsRowAndTheItemKeepsItsMergedIcms)
{
    form->vImpostoEntradaAutomatico = true;
    auto& d = form->RxMemoryData;
    d.SetIndexFieldNames("id_item");
    d.First();
    // Remembered because the cursor and the index may be elsewhere once the save is over.
    const double item = d.FieldByName("id_item").AsFloat();
    // The base and value of 50 and 5 are wrong for this row on purpose, so that a recomputed
    // figure can be told from a kept one. The row should end with 100 + 5 + 10 = 115 and 12 % of
    // it, 13.80, while the stored item keeps 50 and 5.
    MudaGravacao(d, {{"ProdutoValor", Variant(100.0)},
             {"DescontoItem", Variant(0.0)},
             {"DespesasAcessorias", Variant(0.0)},
             {"ValorFrete", Variant(10.0)},
             {"AliquotaIPI", Variant(0.0)},
             {"ValorIPI", Variant(5.0)},
             {"AliquotaIcms", Variant(12.0)},
             {"ReducaoIcms", Variant(0.0)},
             {"BaseCalculoIcms", Variant(50.0)},
             {"ValorIcms", Variant(5.0)}});
    Importa();
    EXPECT_EQ(Valor("SELECT BASE_CALCULO_ICMS || '|' || VALOR_ICMS_NFE FROM TALVO_MAT.ITEM_ENTRADA WHERE "
                    "CODIGO_MATERIAL = 97800")
                  .AsString(),
              "50|5")
        << "the item as merged";
    d.SetIndexFieldNames("id_item");
    // The body is empty because the loop only searches: it stops with the cursor on the row
    // remembered before the save.
    for (d.First(); !d.Eof() && d.FieldByName("id_item").AsFloat() != item; d.Next()) {
    }
    EXPECT_DOUBLE_EQ(d.FieldByName("BaseCalculoIcms").AsFloat(), 115) << "value, the item's IPI and freight";
    EXPECT_DOUBLE_EQ(d.FieldByName("ValorIcms").AsFloat(), 13.8);
}
