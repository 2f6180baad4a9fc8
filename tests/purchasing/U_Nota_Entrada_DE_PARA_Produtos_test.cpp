/*
 * Runs sample documents through the first layouts' import form and checks what the form shows,
 * what it writes and which dialogs it raises. A test first puts the database rows it needs, then
 * loads a document, fills the cells left empty, and clicks the save. The loader sets the chooser's
 * type before creating the form, because the form is created from the chooser. Dialogs are
 * announced to the scripted driver before the call that raises them, and verified after it.
 * Results come back as text, either a dataset's rows joined by bars or the first value of a query,
 * so one string comparison covers several fields.
 */
#include "tests/purchasing/ImportacaoXmlFixture.h"
#include "tests/purchasing/OrdensCompraFixture.h"

#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/os/TextFile.h"
#include "platform/text/DateFormat.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ScriptedDriver.h"
#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal5.h"
#include "purchasing/U_Dados_XML_Novo.h"
#include "purchasing/U_ImportacaoXML.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

using namespace platform::ui;
using platform::text::Variant;
using U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::EditaCampo;
using U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaLinha;
using ordens_compra::InsereOrdens;

namespace {

// The first layouts' samples saved on 15/12/2026 through the chooser that opened the form: the supplier's NF-e
// 2.00 in the purchase category 10, the carrier's CT-e 1.04 of two components in the freight category 20.
class ImportacaoV1Test : public ImportacaoXmlTest {
protected:
    // The clock stands at 15/12/2026, the same day the loader gives with the category, so the
    // tests do not depend on the day they run.
    platform::text::SettableClock relogio{platform::text::EncodeDate(2026, 12, 15)};
    // The guard is given the clock above. Members are built in declaration order and destroyed in
    // reverse, so it has to stay below the clock to find it alive at both ends.
    platform::text::ScopedClock guarda{relogio};
    // The form is created from this chooser, so the chooser is declared first and outlives it.
    // TearDown keeps the same order explicitly.
    Owned<TF_Dados_XML_Novo> escolha;
    Owned<TF_Nota_Entrada_DE_PARA_Produtos> form;
    ScriptedDriver driver;

    void SetUp() override
    {
        // The base fixture comes first, since the rows below are added through the database it
        // provides.
        ImportacaoXmlTest::SetUp();
        DadosGravacao();
        db.Insert("TALVO_FIS.MODELO_DOCUMENTO_EFD", {{"ID_MODELO_DOCUMENTO_EFD", 57}, {"CODIGO", "57"}});
        // Keyed by category 10 only. It turns the code 01 of the document into 50, which is why
        // the NF-e's rows show CofinsPara 50 before any cell is completed. The freight category 20
        // has no such row here, so there the cell is left to Completa.
        db.Insert("TALVO_MAT.DEPARA_ST_PIS_COFINS", {{"CODIGO_ST_PIS_COFINS_DE", "01"},
                                                     {"SEQUENCIAL_CATEGORIA_ENTRADA", 10},
                                                     {"CODIGO_ST_PIS_COFINS_PARA", "50"}});
        escolha.reset(Create<TF_Dados_XML_Novo>(nullptr));
        // The flag belongs to the namespace and not to the form, so it survives from one test to
        // the next. Without this reset, a test that saved a CT-e would change what the following
        // one learns.
        U_Nota_Entrada_DE_PARA_Produtos::ParametroCteGravado = false;
    }

    void TearDown() override
    {
        // The document type is shared state outside the form. It goes back to NFe so that a test
        // that loaded a CT-e does not hand its type to the next one.
        U_ImportacaoXML::TipoDocumentoXML = "NFe";
        form.reset();
        escolha.reset();
        ImportacaoXmlTest::TearDown();
    }

    // The sample bound by the chooser's document type, shown and given its dates and category.
    void Carrega(const std::string& Arquivo, int Tipo, const std::string& Categoria)
    {
        CarregaTexto(platform::os::ReadTextFile(Amostra(Arquivo), platform::os::TextEncoding::Utf8), Tipo, Categoria);
    }

    // Follows the order of the real use: the type is chosen, the form created, the company and its
    // state set, the XML read, the note's data loaded, and the category given last. Type 0 goes
    // with the NF-e samples and 1 with the CT-e. Tests that alter the XML call this directly with
    // their own text, while Carrega reads an untouched sample.
    void CarregaTexto(const std::string& Texto, int Tipo, const std::string& Categoria)
    {
        escolha->RGPTIPO->SetItemIndex(Tipo);
        // Any text will do here. It only has to be there before the save, so that an empty box
        // afterwards shows that the save cleared it.
        escolha->edt_ChaveAcesso->SetText("chave digitada");
        form.reset(Create<TF_Nota_Entrada_DE_PARA_Produtos>(escolha.get()));
        form->CodigoEmpresa = 1;
        form->UfEmpresa = "MS";
        form->XMLDocument1->LoadFromXML(Texto);
        form->ExecutaWS();
        form->CarregaDadosNotaFiscal();
        // The box is closed when the document already gave the date, as with an NF-e carrying
        // dhEmi. Only an open box gets the clerk's date.
        if (form->edt_DataEmi->Enabled)
            form->edt_DataEmi->SetText("10/12/2026");
        InformaCategoria(*form, "15/12/2026", Categoria);
    }

    // Every row completed by the clerk where the learned tables left it empty; the cells' own checks are not
    // what these tests look at.
    void Completa(const std::string& CfopPara)
    {
        // The checks stay off after this returns. A test that needs a cell's own check after
        // completing the rows has to set Confere to true again.
        form->Confere = false;
        auto& d = form->RxMemoryData;
        for (d.First(); !d.Eof(); d.Next()) {
            // Only empty cells are filled, so codes from the learned tables and values set by a
            // test beforehand survive. In the NF-e sample the first row keeps its learned 97800
            // and the second, which has no product, gets 97801. In the CT-e both rows are empty
            // and both get 97801.
            for (const auto& [campo, valor] :
                 {std::pair{"ProdutoPara", Variant("97801")}, std::pair{"CfopPara", Variant(CfopPara)},
                  std::pair{"IcmsPara", Variant("090")}, std::pair{"IpiPara", Variant("03")},
                  std::pair{"CofinsPara", Variant("50")}})
                if (d.FieldByName(campo).AsString().empty())
                    EditaCampo(d, campo).SetAsVariant(valor);
            // Unlike the codes above, these three are overwritten in each row, whatever it held. A
            // test that wants another unit, stock room or factor must set it after Completa.
            for (const auto& [campo, valor] : {std::pair{"UnidadeMaterial", Variant("KG")},
                                               std::pair{"CodigoAlmoxarifado", Variant(1)},
                                               std::pair{"FatorConversao", Variant(1.0)}})
                EditaCampo(d, campo).SetAsVariant(valor);
            GravaLinha(d);
        }
    }

    // Walks the dataset in its current index order and leaves the cursor at the end, so callers
    // that go on editing rows call First or Locate again. An empty field leaves two bars side by
    // side, as in "MIU-07||2101". Decimals come out with a comma, for example 15,6.
    static std::vector<std::string> Linhas(platform::db::Dataset& Tabela, std::initializer_list<const char*> Campos)
    {
        std::vector<std::string> linhas;
        for (Tabela.First(); !Tabela.Eof(); Tabela.Next()) {
            std::string linha;
            for (const char* campo : Campos)
                linha += (campo == *Campos.begin() ? "" : "|") + Tabela.FieldByName(campo).AsString();
            linhas.push_back(linha);
        }
        return linhas;
    }

    // Only the first value of the result is returned, so queries that check several columns join
    // them with bars into a single one.
    static std::string Valor(const std::string& Sql) { return U_TALVO::PrimeiroValor({Sql}).AsString(); }
};

}

// The first layouts take an NF-e's emitter by its CNPJ only: an emitter with a CPF is not the supplier of that
// number, as it is for the later layouts.
TEST_F(ImportacaoV1Test, AnNFeEmitterIsTakenByItsCNPJOnly)
{
    // Only the first occurrence is swapped and the digits stay the same, so the kind of tag is the
    // sole difference between a known emitter and an unknown one. If the sample had no such tag,
    // replace would throw out_of_range instead of letting the test go on with an unchanged
    // document.
    const auto texto = [](const std::string& Arquivo) {
        std::string xml = platform::os::ReadTextFile(Amostra(Arquivo), platform::os::TextEncoding::Utf8);
        const std::string cnpj = "<CNPJ>97800000000108</CNPJ>";
        xml.replace(xml.find(cnpj), cnpj.size(), "<CPF>97800000000108</CPF>");
        return xml;
    };
    // Stops after ExecutaWS, where the emitter is read. The note's data and the category are not
    // needed, so the common loader is not used.
    escolha->RGPTIPO->SetItemIndex(0);
    form.reset(Create<TF_Nota_Entrada_DE_PARA_Produtos>(escolha.get()));
    form->XMLDocument1->LoadFromXML(texto("nfe200_compra.xml"));
    form->ExecutaWS();
    EXPECT_EQ(form->CNPJEmitente, "");
    // The contrast case: the later form gets its type as an argument and needs no chooser, and
    // with the same swap it does take the CPF as the emitter's number.
    Owned<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> atual(Create<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(nullptr));
    atual->XMLDocument1->LoadFromXML(texto("nfe400_compra.xml"));
    atual->ExecutaWS("NFE");
    EXPECT_EQ(atual->CNPJEmitente, "97800000000108");
}

// Covers the whole path of an NF-e: what the load puts into the header, the titles and the rows,
// then what the save writes to the note, its items, its titles and the taxation. The later tests
// change one thing at a time against this outcome.
TEST_F(ImportacaoV1Test, AnNFe200LoadsByTheChoosersTypeAndIsSavedWithTheShortMessageWithoutOpeningTheNote)
{
    Carrega("nfe200_compra.xml", 0, "10");
    EXPECT_EQ(form->Caption, "Importação de XML");
    EXPECT_EQ(escolha->CNPJDestinatario(), "12345678000195") << "the recipient handed back to the chooser";
    EXPECT_EQ(form->ChaveAcessoNFe, "NFe35261297800000000108550010000938011938000010");
    EXPECT_EQ(form->DataEmissao, "10/12/2026") << "the emission date is dhEmi";
    EXPECT_FALSE(form->edt_DataEmi->Enabled);
    EXPECT_TRUE(form->Memo_OrdemCompra->Lines().empty()) << "the items' orders are not gathered";
    // The two duplicatas add up to 250, the value of the items, 100 and 150. The save compares
    // these sums, so the sample passes as it stands.
    EXPECT_EQ(Linhas(form->RxMTitulos, {"Valor", "NumeroDuplicata"}),
              (std::vector<std::string>{"125|001", "125|002"}));
    // Indexing by item gives the rows in a fixed order, which the comparison below and any step
    // that speaks of the first and second row depend on.
    form->RxMemoryData.SetIndexFieldNames("id_item");
    // The first supplier code has a learned product and the second has none, yet both already
    // carry their CFOP, IPI and COFINS codes. The empty product is the only one of the compared
    // cells left for Completa.
    EXPECT_EQ(Linhas(form->RxMemoryData, {"ProdutoDe", "ProdutoPara", "CfopPara", "IpiDe", "IpiPara", "CofinsPara"}),
              (std::vector<std::string>{"TRS-01|97800|2101|53|03|50", "MIU-07||2101|53|03|50"}));
    Completa("2101");

    // The message is expected before the click because the dialog is raised and answered while the
    // click is still running.
    driver.ExpectMessage(MsgDlgType::Information, "Dados Importados com sucesso.");
    form->B_GravaClick(form->B_Grava);
    driver.Verify();
    // The save must have ended its transaction by the time it returns. The refusal tests ask for
    // the same, so neither outcome may leave one open.
    EXPECT_FALSE(form->q_CategoriaEntrada.GetDatabase().InTransaction());
    // The form holds the key with the prefix NFe, while the stored one is the 44 digits alone.
    EXPECT_EQ(Valor("SELECT NOTA_ENTRADA || '|' || SITUACAO || '|' || ESPECIE || '|' || CHAVE_ACESSO_NFE FROM "
                    "TALVO_MAT.NOTA_ENTRADA"),
              "93801|A|NFe|35261297800000000108550010000938011938000010");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.ITEM_ENTRADA"), "2");
    // The title number is the note's number followed by the instalment, so 93801-2 as the highest
    // one shows that both duplicatas were written.
    EXPECT_EQ(Valor("SELECT MAX(NUMERO_TITULO) FROM TALVO_FIN.TITULO_PAGAR"), "93801-2");
    // The items' taxation generated by the save, one row of ICMS and one of IPI from the items' sums.
    for (const auto& [imposto, base, valor] : {std::tuple{"1", "BASE_CALCULO_ICMS", "VALOR_ICMS_NFE"},
                                               std::tuple{"2", "BASE_CALCULO_IPI", "VALOR_IPI"}})
        EXPECT_EQ(Valor(std::string("SELECT COUNT(*) || ':' || SUM(BASE_CALCULO) || ':' || SUM(IMPOSTO_CREDITADO) FROM "
                                    "TALVO_MAT.TRIBUTACAO_ENTRADA WHERE ORIGEM = 'A' AND CODIGO_TIPO_IMPOSTO = ") +
                        imposto),
                  Valor(std::string("SELECT '1:' || SUM(") + base + ") || ':' || SUM(" + valor +
                        ") FROM TALVO_MAT.ITEM_ENTRADA"))
            << imposto;
    EXPECT_EQ(escolha->edt_ChaveAcesso->Text(), "") << "the chooser's key cleared after the save";
}

// An issue dated by dEmi alone leaves the date to the clerk.
TEST_F(ImportacaoV1Test, AnNFeWithoutDhEmiLeavesTheDateOpen)
{
    // The same day is given under the other tag, so the result depends on which tag carries the
    // date and not on the date itself.
    std::string texto = platform::os::ReadTextFile(Amostra("nfe200_compra.xml"), platform::os::TextEncoding::Utf8);
    const std::string dhEmi = "<dhEmi>2026-12-10</dhEmi>";
    const auto posicao = texto.find(dhEmi);
    // Stops the test if the sample no longer holds this exact text, since the replacement below
    // needs a valid position.
    ASSERT_NE(posicao, std::string::npos);
    CarregaTexto(texto.replace(posicao, dhEmi.size(), "<dEmi>2026-12-10</dEmi>"), 0, "10");
    // The loader has already typed 10/12/2026 into the open box. The field still holds only the
    // two separators, so at this point it reflects what the document gave and not what the clerk
    // typed.
    EXPECT_EQ(form->DataEmissao, "//");
    EXPECT_TRUE(form->edt_DataEmi->Enabled);
}

// The first layout values an ICMS40 by its vICMS and shows the DE codes without "-1".
TEST_F(ImportacaoV1Test, AnIcms40IsValuedByItsIcmsAndTheCodesShowNoMinusOne)
{
    std::string texto = platform::os::ReadTextFile(Amostra("nfe200_compra.xml"), platform::os::TextEncoding::Utf8);
    const std::string icms00 = "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC>"
                               "<pICMS>12.0000</pICMS><vICMS>12.00</vICMS></ICMS00>";
    const auto posicao = texto.find(icms00);
    ASSERT_NE(posicao, std::string::npos);
    // The two amounts differ on purpose: 7.00 as vICMS and 5.00 as vICMSDeson, so the value found
    // in the row tells which one was read. The origin -1 would spoil the shown code if it were
    // joined to the 40.
    texto.replace(posicao, icms00.size(),
                  "<ICMS40><orig>-1</orig><CST>40</CST><vICMS>7.00</vICMS><vICMSDeson>5.00</vICMSDeson></ICMS40>");
    CarregaTexto(texto, 0, "10");
    auto& d = form->RxMemoryData;
    // Finding the row by the bare code 40 is itself the check that no -1 was put in front of it.
    ASSERT_TRUE(d.Locate("IcmsDe", Variant("40")));
    EXPECT_DOUBLE_EQ(d.FieldByName("ValorIcms").AsFloat(), 7);
}

// The titles become 125 and 124.99, so 249.99 stands against items of 250. A single cent is enough
// for a refusal, which the form reports in a box and then ends with EAbort, before any note is
// written.
TEST_F(ImportacaoV1Test, TitlesOneCentOffTheItemsAreRefusedAndNothingIsWritten)
{
    Carrega("nfe200_compra.xml", 0, "10");
    Completa("2101");
    auto& t = form->RxMTitulos;
    // The last title is the one changed, and the first keeps its 125, so the difference is exactly
    // the cent.
    t.Last();
    EditaCampo(t, "Valor").SetAsFloat(124.99);
    GravaLinha(t);
    driver.ExpectMessage(MsgDlgType::Information, "Valor dos Títulos não confere com os itens da nota.");
    EXPECT_THROW(form->B_GravaClick(form->B_Grava), platform::db::EAbort);
    driver.Verify();
    EXPECT_EQ(driver.Transcript().back().Dialog.Caption, "Informação");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA"), "0");
}

TEST_F(ImportacaoV1Test, ANoteWithADiscountIsSavedWithItsOwnDuplicatas)
{
    // The supplier's note as it is sent: 10,00 off the first item, the duplicatas adding up to the net total.
    std::string texto = platform::os::ReadTextFile(Amostra("nfe200_compra.xml"), platform::os::TextEncoding::Utf8);
    // Each step replaces the first match left by the steps before it. The discount added to the
    // item reads 10.00, so the second search passes over it and finds one that still reads 0.00.
    // The vDup pair appears twice because the first pass turns one duplicata into 120 and the
    // second pass then finds the other. Afterwards 100 - 10 + 150 gives 240, and so do the
    // duplicatas, 120 + 120.
    for (const auto& [de, para] : {std::pair{"<vProd>100.00</vProd>", "<vProd>100.00</vProd><vDesc>10.00</vDesc>"},
                                   std::pair{"<vDesc>0.00</vDesc>", "<vDesc>10.00</vDesc>"},
                                   std::pair{"<vNF>250.00</vNF>", "<vNF>240.00</vNF>"},
                                   std::pair{"<vDup>125.00</vDup>", "<vDup>120.00</vDup>"},
                                   std::pair{"<vDup>125.00</vDup>", "<vDup>120.00</vDup>"}})
        texto.replace(texto.find(de), std::string(de).size(), para);
    CarregaTexto(texto, 0, "10");
    form->RxMemoryData.SetIndexFieldNames("id_item");
    Completa("2101");
    driver.ExpectMessage(MsgDlgType::Information, "Dados Importados com sucesso.");
    form->B_GravaClick(form->B_Grava);
    driver.Verify();
    // The titles must be accepted against the net 240. Set against the gross 250 of the items they
    // would be refused, and the expected success message would not appear.
    EXPECT_EQ(Valor("SELECT SUM(VALOR) FROM TALVO_FIN.TITULO_PAGAR"), "240");
}

TEST_F(ImportacaoV1Test, ACTe104GivesOneRowPerComponentWithTheWholeIcmsAndItsSendersNotes)
{
    // The sender's NF-e as the company's electronic document.
    const char* chave = "35261297800000000108550010000938011938000010";
    // Put in before the load because the related notes are filled then. Series 7, number 93811 and
    // the date 05/12/2026 expected for the NFe row below come from here.
    db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 97840}, {"CHAVE_ACESSO", chave}, {"CODIGO_EMPRESA", 1},
                                        {"NUMERO_DOCUMENTO", 93811}, {"SERIE", "7"},
                                        {"DATA_EMISSAO", platform::text::EncodeDate(2026, 12, 5)}});
    Carrega("cte104_frete.xml", 1, "20");
    EXPECT_EQ(form->ChaveAcessoNFe, "50261297801000000122570010000938021938000023");
    form->RxMemoryData.SetIndexFieldNames("id_item");
    // Each component has its own value, 100 and 30, but both rows repeat the document's full ICMS:
    // base 130 and tax 15,6, which is 12% of 130. The tax is not divided between them.
    EXPECT_EQ(Linhas(form->RxMemoryData,
                     {"ProdutoDescricao", "ProdutoValor", "BaseCalculoIcms", "ValorIcms", "IpiDe", "ProdutoPara"}),
              (std::vector<std::string>{"FRETE PESO|100|130|15,6|053|", "PEDAGIO|30|130|15,6|053|"}))
        << "components without a learned item get IPI 053 and no product";
    // There is one title for the whole document, 100 + 30, whatever the number of components. Its
    // number is the CT-e's own.
    EXPECT_EQ(Linhas(form->RxMTitulos, {"Valor", "NumeroDuplicata"}), (std::vector<std::string>{"130|93802"}));
    EXPECT_EQ(Linhas(form->RxMemoryDocRelacionados, {"especie", "Mod", "serie", "Nota", "DataEmissao"}),
              (std::vector<std::string>{"NFP|04|1|555|09/12/2026", "NF|01|2|777|08/12/2026",
                                        "NFe|NFe|7|93811|05/12/2026"}))
        << "the notes under the sender, the NF-e's data from the company's document";
    // Neither row has a product, so both receive 97801. That is what makes the save put them into
    // one item, as the count at the end expects.
    Completa("1353");
    driver.ExpectMessage(MsgDlgType::Information, "Dados Importados com sucesso.");
    form->B_GravaClick(form->B_Grava);
    driver.Verify();
    // A CT-e's amount goes to the service value and leaves the products' total at 0.
    EXPECT_EQ(Valor("SELECT ESPECIE || '|' || VALOR_SERVICO || '|' || TOTAL_PRODUTOS FROM TALVO_MAT.NOTA_ENTRADA"),
              "CTe|130|0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.ITEM_ENTRADA"), "1") << "both components of one product";
}

// The form learns one CT-e item parameter while the program runs: once it has learned one, a later save learns
// none, though no stored row has the component.
TEST_F(ImportacaoV1Test, OneCTeItemParameterIsLearnedWhileTheProgramRuns)
{
    // The first round starts with the flag down and expects one learned row, although the document
    // has two unlearned components. The second starts with it up and expects none, although the
    // table was emptied.
    for (const auto& [jaGravado, aprendidos] : {std::pair{false, "1"}, std::pair{true, "0"}}) {
        form.reset();
        // Each round needs empty tables: the parameters because they are counted, and the saved
        // note because the same document is loaded again. Items, titles and documents go before
        // their note, so none is left behind without it.
        db.Session().Execute("DELETE FROM TALVO_MAT.PARAMETRO_IMPORT_XML_CTE");
        db.Session().Execute("DELETE FROM TALVO_MAT.ITEM_ENTRADA");
        db.Session().Execute("DELETE FROM TALVO_FIN.TITULO_PAGAR");
        db.Session().Execute("DELETE FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS");
        db.Session().Execute("DELETE FROM TALVO_MAT.NOTA_ENTRADA");
        SCOPED_TRACE(jaGravado);
        // Set in each round, because the save of the first one raises the flag.
        U_Nota_Entrada_DE_PARA_Produtos::ParametroCteGravado = jaGravado;
        Carrega("cte104_frete.xml", 1, "20");
        form->RxMemoryData.SetIndexFieldNames("id_item");
        Completa("1353");
        driver.ExpectMessage(MsgDlgType::Information, "Dados Importados com sucesso.");
        form->B_GravaClick(form->B_Grava);
        driver.Verify();
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.PARAMETRO_IMPORT_XML_CTE"), aprendidos);
        // Holds after both rounds: in the first the save raised the flag, in the second it stayed
        // as it was set.
        EXPECT_TRUE(U_Nota_Entrada_DE_PARA_Produtos::ParametroCteGravado);
    }
}

// Every exit of the category makes the CT-e's titles again by the category typed: the carrier's rule for the
// freight one, the invoice for the other.
TEST_F(ImportacaoV1Test, TheTitlesAreMadeAgainByTheCategoryTypedAtEachExit)
{
    // The carrier's rule applies only with this setting and a carrier linked to a rule. Rule 5 has
    // a single instalment of 100 percent due after 10 days. The rows must exist before the load,
    // which already makes the titles when the category is given.
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET UTILIZA_FECHAMENTO_FIN_FRETE = 1");
    db.Insert("TALVO_VEN.TRANSP_PARAMETROS_REGRAS", {{"ID_TRANSP_PARAMETROS_REGRAS", 5}, {"DESCRICAO", "Regra"}});
    db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 97801},
                                           {"RAZAO_SOCIAL", "Transportes Exemplo Ltda"},
                                           {"ID_ENTIDADE", 97801},
                                           {"ID_TRANSP_PARAMETROS_REGRAS", 5}});
    db.Insert("TALVO_VEN.TRANSP_PARAMETROS_PARCELAS",
              {{"ID_TRANSP_PARAMETROS_PARCELAS", 1}, {"ID_TRANSP_PARAMETROS_REGRAS", 5}, {"NUMERO", 1},
               {"PERCENTUAL", 100}, {"DIAS_VENCIMENTO", 10}});
    Carrega("cte104_frete.xml", 1, "20");
    // Reads the titles again at each call, so the same form can be checked before and after the
    // category changes. The date gets an explicit format here, which Linhas would not give it.
    const auto vencimentos = [this] {
        std::vector<std::string> linhas;
        auto& t = form->RxMTitulos;
        for (t.First(); !t.Eof(); t.Next())
            linhas.push_back(
                t.FieldByName("Valor").AsString() + "|" +
                platform::text::FormatDateTime("dd/mm/yyyy", t.FieldByName("DataVencimento").AsDateTime()));
        return linhas;
    };
    // The emission is 11/12/2026, so the rule's 10 days give 21/12/2026. While the rule makes the
    // titles, the button that adds one by hand is disabled.
    EXPECT_EQ(vencimentos(), (std::vector<std::string>{"130|21/12/2026"})) << "the rule's days after the emission";
    EXPECT_FALSE(form->sbInserirTitulo->Enabled);
    // The same form receives another category, with nothing loaded again. The title must be
    // replaced and not added to, so the list still has one line, now due on the emission itself.
    InformaCategoria(*form, "15/12/2026", "10");
    EXPECT_EQ(vencimentos(), (std::vector<std::string>{"130|11/12/2026"})) << "the invoice's value on the emission";
    EXPECT_TRUE(form->sbInserirTitulo->Enabled);
}

// F3 in a grid cell opens the column's search for an NF-e; in a CT-e it does nothing.
TEST_F(ImportacaoV1Test, F3InTheGridSearchesForAnNFeOnly)
{
    for (const auto& [arquivo, tipo, categoria, busca] :
         {std::tuple{"nfe200_compra.xml", 0, "10", true}, std::tuple{"cte104_frete.xml", 1, "20", false}}) {
        SCOPED_TRACE(arquivo);
        escolha->RGPTIPO->SetItemIndex(tipo);
        // Creating the new form inside reset would happen before the old one is released. Emptying
        // the pointer first keeps two forms from being alive at once.
        form.reset();
        form.reset(Create<TF_Nota_Entrada_DE_PARA_Produtos>(escolha.get()));
        form->CodigoEmpresa = 1;
        form->UfEmpresa = "MS";
        form->XMLDocument1->LoadFromXML(
            platform::os::ReadTextFile(Amostra(arquivo), platform::os::TextEncoding::Utf8));
        form->ExecutaWS();
        // The form is really shown here, where the common loader only loads the note's data,
        // because the test goes on to click a cell of the grid and press a key in it.
        form->Show();
        if (form->edt_DataEmi->Enabled)
            form->edt_DataEmi->SetText("10/12/2026");
        InformaCategoria(*form, "15/12/2026", categoria);
        auto* view = form->cxGrid1DBBandedTableView1;
        const auto colunas = view->VisibleColumns();
        // The click takes a position among the visible columns, so it is worked out from the
        // current list. A fixed number would point elsewhere as soon as a column was hidden or
        // moved.
        const int coluna =
            static_cast<int>(std::find(colunas.begin(), colunas.end(), form->Coluna("IcmsPara")) - colunas.begin());
        form->RxMemoryData.First();
        bool aberta = false;
        // A fresh driver for each round keeps the scripts apart: the NF-e round must use up its
        // one modal, and the CT-e round has none scripted.
        ScriptedDriver teclas;
        // The handler runs while the search is open. It notes that it was reached and cancels,
        // which ends the modal and lets the key press return.
        if (busca)
            teclas.OnModal("F_PesquisaGlobal5", [&aberta](Form&) {
                aberta = true;
                F_PesquisaGlobal5->B_Cancela->click();
            });
        view->click_cell(form->RxMemoryData.RecNo(), coluna);
        int tecla = VK_F3;
        view->EditKeyDown(tecla, ssNone);
        teclas.Verify();
        EXPECT_EQ(aberta, busca);
    }
}

// The item pages' height follows the document type.
TEST_F(ImportacaoV1Test, TheShowSizesTheItemPagesByTheDocumentType)
{
    // Both documents go through the same steps with only the type and the XML changing. The height
    // is looked at after Show and no category is given, since the size depends on neither the
    // category nor the rows being completed.
    const auto texto = [](const char* Arquivo) {
        return platform::os::ReadTextFile(Amostra(Arquivo), platform::os::TextEncoding::Utf8);
    };
    struct Caso {
        const char* nome;
        std::string xml;
        int tipo, altura;
    };
    const Caso casos[] = {{"NF-e", texto("nfe200_compra.xml"), 0, 347}, {"CT-e", texto("cte104_frete.xml"), 1, 135}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        escolha->RGPTIPO->SetItemIndex(c.tipo);
        form.reset();
        form.reset(Create<TF_Nota_Entrada_DE_PARA_Produtos>(escolha.get()));
        form->CodigoEmpresa = 1;
        form->UfEmpresa = "MS";
        form->XMLDocument1->LoadFromXML(c.xml);
        form->ExecutaWS();
        form->Show();
        EXPECT_EQ(form->pgcItens->Height, c.altura);
    }
}

TEST_F(ImportacaoV1Test, TheSavesAndTitlesRefusalsAreBoxesWithoutPrefixAndAbandonSilently)
{
    Carrega("nfe200_compra.xml", 0, "10");
    Completa("2101");
    // Completa switched the checks off, and the refusal of an unknown supplier in a title is one
    // of them.
    form->Confere = true;
    auto& t = form->RxMTitulos;
    t.First();
    driver.ExpectMessage(MsgDlgType::Information, "Fornecedor não existe!");
    EXPECT_THROW(EditaCampo(t, "Fornecedor").SetAsFloat(999), platform::db::EAbort);
    driver.Verify();
    // The refused value left the title in edit. The edit is dropped so that the save below starts
    // from the titles as loaded.
    t.Cancel();

    // The link is removed after the load, when the form already knows its supplier. The refusal
    // therefore comes from what the save reads from the database.
    db.Session().Execute("UPDATE TALVO_MAT.FORNECEDOR SET ID_ENTIDADE = NULL WHERE CODIGO_FORNECEDOR = 97800");
    driver.ExpectMessage(MsgDlgType::Information,
                         "Atenção! Para notas de entrada a entidade cadastrada deve ser um Fornecedor.");
    // Makes sure there was a supplier before the click, so that the 0 found afterwards is the
    // doing of the refused save.
    ASSERT_NE(form->codFornec, 0);
    EXPECT_THROW(form->B_GravaClick(form->B_Grava), platform::db::EAbort);
    driver.Verify();
    EXPECT_EQ(form->codFornec, 0) << "the form is left without a supplier";
    EXPECT_FALSE(form->q_CategoriaEntrada.GetDatabase().InTransaction());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA"), "0");
}

// The search is looked at from inside its modal: the columns offered, the rows found and the field
// it opens on are copied out, then it is cancelled. The checks wait until the modal has closed.
TEST_F(ImportacaoV1Test, TheMaterialSearchWithoutOrdersOffersTheCodeAndTheNameAndOpensOnTheName)
{
    Carrega("nfe200_compra.xml", 0, "10");
    std::vector<std::string> colunas;
    std::vector<std::string> codigos;
    int campo = 0;
    // The search exists only while pesquisaColuna runs, so whatever the test needs from it must be
    // collected in this handler.
    driver.OnModal("F_PesquisaGlobal5", [&](Form&) {
        auto& q = F_PesquisaGlobal5->Query;
        for (int i = 0; i < q.Fields().Count(); ++i)
            colunas.push_back(q.Fields()[i].FieldName());
        for (q.First(); !q.Eof(); q.Next())
            codigos.push_back(q.Fields()[0].AsString());
        // The combo counts from 0, so the value is raised by one: 2 means the second column,
        // Descrição. The 0 set above would remain if the handler were not reached.
        campo = F_PesquisaGlobal5->ComboBox1->ItemIndex() + 1;
        F_PesquisaGlobal5->B_Cancela->click();
    });
    // A cancelled search gives back an empty text. Material 97802 does not appear among the codes,
    // and typing it into a row is refused as well.
    EXPECT_EQ(form->pesquisaColuna(0), "");
    driver.Verify();
    EXPECT_EQ(colunas, (std::vector<std::string>{"Código", "Descrição"}));
    EXPECT_EQ(codigos, (std::vector<std::string>{"97800", "97801"})) << "the active materials by code";
    EXPECT_EQ(campo, 2);
}

// The stock-room and purchase-unit searches take the row's product as a bound value, kept by the word search.
TEST_F(ImportacaoV1Test, TheStockRoomAndUnitSearchesBindTheRowsProduct)
{
    // Two stock rooms of the same company exist, so finding only the room 1 later shows that the
    // typed word took effect.
    for (int almoxarifado : {1, 2})
        db.Insert("TALVO_MAT.ALMOXARIFADO",
                  {{"CODIGO_ALMOXARIFADO", almoxarifado}, {"CODIGO_EMPRESA", 1}, {"NOME", "ALMOXARIFADO"}});
    db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", "CX"}, {"DESCRICAO", "CAIXA"}});
    // Each product has a unit of its own: CX for 97800 and KG for 97801. A search that lost the
    // row's product could then offer a unit that does not belong to it.
    for (const auto& [material, unidade] : {std::pair{97800, "CX"}, std::pair{97801, "KG"}})
        db.Insert("TALVO_MAT.CONVERSAO_UNIDADE", {{"CODIGO_MATERIAL", material}, {"UNIDADE_MEDIDA_CONVERSAO", unidade},
                                                  {"FATOR_CONVERSAO", 1}, {"UNIDADE_DEFAULT", 0}});
    Carrega("nfe200_compra.xml", 0, "10");
    auto& d = form->RxMemoryData;
    ASSERT_TRUE(d.Locate("ProdutoDe", Variant("TRS-01")));
    // The expected results hold only for product 97800, so the test stops here if the row did not
    // learn it.
    ASSERT_EQ(d.FieldByName("ProdutoPara").AsString(), "97800");
    // Search 5 is expected to find the stock room 1, and search 7 the unit CX.
    const std::pair<int, const char*> casos[] = {{5, "1"}, {7, "CX"}};
    for (const auto& [pesquisa, codigo] : casos) {
        bool vinculado = false;
        std::vector<std::string> codigos;
        driver.OnModal("F_PesquisaGlobal5", [&](Form&) {
            auto& q = F_PesquisaGlobal5->Query;
            // Both halves are needed: the placeholder in the statement shows that the product is
            // not written into the text, and the parameter's value shows that it is the product of
            // the current row.
            vinculado = q.SQL().Text().find(":CODIGO_MATERIAL") != std::string::npos &&
                        q.ParamByName("CODIGO_MATERIAL").AsString() == "97800";
            // Searching by the code in the first column makes the form run its query again.
            // Reading the rows after that shows that the product's value still applies to the
            // narrowed statement.
            F_PesquisaGlobal5->Word_Search->SetText(codigo);
            F_PesquisaGlobal5->ComboBox1->SetItemIndex(0);
            F_PesquisaGlobal5->B_Localiza->click();
            for (q.First(); !q.Eof(); q.Next())
                codigos.push_back(q.Fields()[0].AsString());
            F_PesquisaGlobal5->B_Cancela->click();
        });
        EXPECT_EQ(form->pesquisaColuna(pesquisa), "") << pesquisa;
        driver.Verify();
        EXPECT_TRUE(vinculado) << pesquisa << ": the product is bound, not written into the statement";
        EXPECT_EQ(codigos, std::vector<std::string>{codigo}) << pesquisa;
    }
}

TEST_F(ImportacaoV1Test, TheEntryTaxRulesAreNotRead)
{
    // The starting day is earlier than both the emission and the entry of the note, so automatic
    // rules would already be in force if this form looked at them.
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET INICIO_IMPOSTO_ENTRADA_AUTO = TO_DATE('10/03/2026', 'DD/MM/YYYY')");
    Carrega("nfe200_compra.xml", 0, "10");
    EXPECT_FALSE(form->vImpostoEntradaAutomatico);
    form->RxMemoryData.SetIndexFieldNames("id_item");
    EXPECT_EQ(Linhas(form->RxMemoryData, {"ProdutoDe", "CfopPara", "IcmsPara"}),
              (std::vector<std::string>{"TRS-01|2101|090", "MIU-07|2101|090"}))
        << "the codes of the learned tables";
}

// A CT-e's PARA situations of untaxed kinds keep the rates the document and the clerk gave, in columns that stay
// as they were.
TEST_F(ImportacaoV1Test, APARASituationLeavesTheRatesAndTheirColumnsAsTheyWere)
{
    // One code of an untaxed kind for each of the three situation columns. They are put in before
    // the load so the form knows them when they are typed.
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA",
              {{"CODIGO_SITUACAO_TRIBUTARIA", "040"}, {"DESCRICAO", "Isenta"}, {"CODIGO_TIPO_TRIBUTACAO", 2}});
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_IPI",
              {{"CODIGO_SITUACAO_IPI", "49"}, {"OPERACAO", "E"}, {"CODIGO_TIPO_TRIBUTACAO", 2}});
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS",
              {{"CODIGO_SITUACAO_PIS_COFINS", "70"}, {"DESCRICAO", "Sem crédito"}, {"OPERACAO", "E"},
               {"CODIGO_TIPO_TRIBUTACAO", 3}});
    Carrega("cte104_frete.xml", 1, "20");
    // The test means something only with the cell checks on, so Completa, which turns them off, is
    // not called.
    ASSERT_TRUE(form->Confere);
    // Each line pairs a situation column and its code with the rate column it might affect.
    // CofinsPara appears twice because one situation covers both the PIS and the COFINS rate.
    const std::tuple<const char*, const char*, const char*, double> impostos[] = {
        {"IcmsPara", "040", "AliquotaIcms", 12}, {"IpiPara", "49", "AliquotaIPI", 5},
        {"CofinsPara", "70", "AliquotaPis", 1.65}, {"CofinsPara", "70", "AliquotaCofins", 7.6}};
    auto& d = form->RxMemoryData;
    d.First();
    // The rates are typed and the row written before any situation changes, so a rate cleared by a
    // situation would be noticed in the last loop.
    for (const auto& [situacao, codigo, aliquota, taxa] : impostos)
        EditaCampo(d, aliquota).SetAsFloat(taxa);
    GravaLinha(d);
    // The read-only state is recorded instead of assumed. The columns are later compared with
    // their own earlier state, whichever that was.
    std::vector<bool> somenteLeitura;
    for (const auto& imposto : impostos)
        somenteLeitura.push_back(form->Coluna(std::get<2>(imposto))->Properties.ReadOnly);
    for (const auto& [situacao, codigo, aliquota, taxa] : impostos)
        EditaCampo(d, situacao).SetAsString(codigo);
    GravaLinha(d);
    // Compared only after the four situations are in, so a change that one of them made to the
    // rate of another would be seen too.
    for (std::size_t i = 0; i < std::size(impostos); ++i) {
        const auto& [situacao, codigo, aliquota, taxa] = impostos[i];
        EXPECT_EQ(d.FieldByName(aliquota).AsFloat(), taxa) << aliquota;
        EXPECT_EQ(form->Coluna(aliquota)->Properties.ReadOnly, somenteLeitura[i]) << aliquota;
    }
}

TEST_F(ImportacaoV1Test, AnAcceptedCfopGivesItsDefaultIpiCodeAndAnUnknownOneIsRefusedInABox)
{
    // The CFOP 2101 carries 49 as its default IPI code, and the insert below makes 49 a known IPI
    // code.
    db.Insert("TALVO_MAT.NATUREZA_OPERACAO", {{"CODIGO_NATUREZA_OPERACAO", 2101}, {"TIPO_NATUREZA", "FE"},
                                              {"OPERACAO", "E"}, {"NOME", "Compra"}, {"CST_PADRAO_IPI", "49"}});
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_IPI",
              {{"CODIGO_SITUACAO_IPI", "49"}, {"OPERACAO", "E"}, {"CODIGO_TIPO_TRIBUTACAO", 2}});
    Carrega("nfe200_compra.xml", 0, "10");
    auto& d = form->RxMemoryData;
    d.First();
    // Loading alone does not apply the CFOP's default: the row still has the learned 03. It
    // changes only when the CFOP is typed below.
    ASSERT_EQ(d.FieldByName("IpiPara").AsString(), "03");
    EditaCampo(d, "CfopPara").SetAsString("2101");
    GravaLinha(d);
    EXPECT_EQ(d.FieldByName("IpiPara").AsString(), "49") << "the CFOP's default IPI code";

    driver.ExpectMessage(MsgDlgType::Information, "CFOP inválido.");
    // CFOP 2999 is not among the rows put in, so it is refused while it is being typed. After
    // Cancel the row is back to the accepted 2101.
    EXPECT_THROW(EditaCampo(d, "CfopPara").SetAsString("2999"), platform::db::EAbort);
    driver.Verify();
    d.Cancel();
    EXPECT_EQ(d.FieldByName("CfopPara").AsString(), "2101");
}

TEST_F(ImportacaoV1Test, TheOrderItemsTabFollowsTheOrdersAddedAndClearedAndOnlyAnNFeShowsIt)
{
    // One supplier has two orders, so the second can be added beside the first.
    InsereOrdens(db, {{.Numero = 601, .Fornecedor = 97800}, {.Numero = 602, .Fornecedor = 97800}});
    Carrega("nfe200_compra.xml", 0, "10");
    ASSERT_NE(form->tsItensCompra, nullptr);
    EXPECT_TRUE(form->tsItensCompra->TabVisible);
    EXPECT_EQ(form->cxGrid1->Parent(), form->tsItensNota) << "the item grid on the tab \"Itens Nota\"";
    // Scripts one pass through the order search: the given order is located, confirmed, and the
    // driver verified straight away. Each call therefore stands alone, and the handler refers only
    // to the document it was given.
    const auto escolhe = [&](const char* Documento) {
        driver.OnModal("F_PesquisaGlobal", [Documento](Form& f) {
            auto& pesquisa = dynamic_cast<TF_PesquisaGlobal&>(f);
            ASSERT_TRUE(pesquisa.Query.Locate("Documento", Variant(Documento)));
            pesquisa.B_OKClick(nullptr);
        });
        form->B_OrdemCompraClick(nullptr);
        driver.Verify();
    };
    escolhe("2026/602");
    escolhe("2026/602");
    EXPECT_EQ(form->Memo_OrdemCompra->Lines(), (std::vector<std::string>{"2026/602", "2026/602"}))
        << "the same order may be added twice";
    // The memo lists the order twice, but its item appears once, so a repeated order does not
    // double the quantities shown.
    EXPECT_EQ(Linhas(form->qryItensCompra, {"ORDEM_COMPRA", "CODIGO_MATERIAL", "DESCRICAO_MATERIAL", "QUANTIDADE",
                                            "CODIGO_UNIDADE_MEDIDA", "VALOR_TOTAL"}),
              (std::vector<std::string>{"2026/602|97810|SAL GROSSO|10|UN|25"}));
    escolhe("2026/601");
    // One item for each of the two different orders, although the memo now has three lines.
    EXPECT_EQ(form->qryItensCompra.RecordCount(), 2);
    form->B_LimpaOC->Click();
    EXPECT_TRUE(form->Memo_OrdemCompra->Lines().empty());
    EXPECT_TRUE(form->qryItensCompra.IsEmpty());

    form.reset();
    Carrega("cte104_frete.xml", 1, "20");
    EXPECT_FALSE(form->tsItensCompra->TabVisible) << "a CT-e has no orders";
    EXPECT_FALSE(form->B_OrdemCompra->Visible);
}

// The save looks at each PARA column over every row before the next column, in boxes of its own captions; an
// inactive supplier is an error dialog whose text ends with a blank. Each refusal writes nothing.
TEST_F(ImportacaoV1Test, TheSavesChecksGoColumnByColumnInTheirOwnBoxesAndAnInactiveSupplierIsAnErrorDialog)
{
    // Blanks one field in the first row that has the given product, writes the row and returns.
    // The failure at the end is reached only when no row has that product, so a case cannot pass
    // by blanking nothing.
    const auto vazio = [this](const char* Produto, const char* Campo) {
        auto& d = form->RxMemoryData;
        for (d.First(); !d.Eof(); d.Next())
            if (d.FieldByName("ProdutoPara").AsString() == Produto) {
                EditaCampo(d, Campo).SetAsString("");
                GravaLinha(d);
                return;
            }
        FAIL() << Produto;
    };
    // Each case brings its own change, run after the form is complete. In the first one the IPI is
    // missing in an earlier row than the CFOP, yet the CFOP is reported, which shows that columns
    // go before rows. An empty title skips the caption check. The supplier's case alters a stored
    // row and is not undone inside the loop, so it stays last.
    const struct {
        const char* nome;
        std::function<void()> prepara;
        MsgDlgType tipo;
        const char* mensagem;
        const char* titulo;
    } casos[] = {
        {"the first row lacks its IPI, the second its CFOP",
         [&] {
             vazio("97800", "IpiPara");
             vazio("97801", "CfopPara");
         },
         MsgDlgType::Information, "Existe campo Para do CFOP que deve ser informado.", "Informação"},
        {"a row without its product", [&] { vazio("97801", "ProdutoPara"); }, MsgDlgType::Information,
         "Existe campo Para do produto que deve ser informado.", "informação"},
        {"an inactive supplier",
         [&] { db.Session().Execute("UPDATE TALVO_VEN.ENTIDADE SET ATIVA = 0 WHERE CPF_CNPJ = '97800000000108'"); },
         MsgDlgType::Error,
         "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        form.reset();
        Carrega("nfe200_compra.xml", 0, "10");
        form->RxMemoryData.SetIndexFieldNames("id_item");
        form->Confere = false;
        auto& d = form->RxMemoryData;
        d.First();
        // The rows get known and different products, which the cases use to say which row they
        // mean.
        for (const char* produto : {"97800", "97801"}) {
            EditaCampo(d, "ProdutoPara").SetAsString(produto);
            GravaLinha(d);
            d.Next();
        }
        Completa("2101");
        // Has to come after Completa, which would fill the blanked cells again.
        c.prepara();
        driver.ExpectMessage(c.tipo, c.mensagem);
        EXPECT_THROW(form->B_GravaClick(form->B_Grava), platform::db::EAbort);
        driver.Verify();
        if (*c.titulo) {
            EXPECT_EQ(driver.Transcript().back().Dialog.Caption, c.titulo);
        }
        EXPECT_FALSE(form->q_CategoriaEntrada.GetDatabase().InTransaction());
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA"), "0");
    }
}

// Two supplier items of one firm product make one item: its codes those of the first row, the rows' freight
// and quantities added up, the NF-e's rates and reduction the last row's.
TEST_F(ImportacaoV1Test, TwoItemsOfOneProductGiveOneItemWithTheFirstRowsCodesAndTheFreightOfBoth)
{
    Carrega("nfe200_compra.xml", 0, "10");
    form->RxMemoryData.SetIndexFieldNames("id_item");
    form->Confere = false;
    auto& d = form->RxMemoryData;
    d.First();
    // The two rows differ in each value to show which one the item takes. The codes 2101 and 090
    // are the first row's, the freight is 5 + 7 = 12, the reduction 20 is the last row's, and the
    // goods are worth 100 + 150 = 250.
    for (const auto& [cfop, icms, frete, reducao] : {std::tuple{"2101", "090", 5.0, 10.0}, std::tuple{"2102", "000", 7.0, 20.0}}) {
        EditaCampo(d, "ProdutoPara").SetAsString("97801");
        EditaCampo(d, "CfopPara").SetAsString(cfop);
        EditaCampo(d, "IcmsPara").SetAsString(icms);
        EditaCampo(d, "ValorFrete").SetAsFloat(frete);
        EditaCampo(d, "ReducaoIcms").SetAsFloat(reducao);
        GravaLinha(d);
        d.Next();
    }
    // The product, CFOP and ICMS code are already set, so this adds only what is still empty,
    // besides the unit, stock room and factor.
    Completa("2101");
    driver.ExpectMessage(MsgDlgType::Information, "Dados Importados com sucesso.");
    form->B_GravaClick(form->B_Grava);
    driver.Verify();
    // The count of 1 in front makes the maximums exact: with a single item, each MAX is simply
    // that item's value.
    EXPECT_EQ(Valor("SELECT COUNT(*) || '|' || MAX(CODIGO_NATUREZA_OPERACAO) || '|' || MAX(CODIGO_SITUACAO_TRIBUTARIA) "
                    "|| '|' || MAX(VALOR_FRETE) || '|' || MAX(REDUCAO_ICMS) || '|' || MAX(VALOR_MERCADORIA) "
                    "FROM TALVO_MAT.ITEM_ENTRADA"),
              "1|2101|090|12|20|250");
}

// The first form writes an item's IPI, PIS and COFINS values as the rows carry them, not computed again from
// base and rate, and a credited IPI out of the item's VALOR_IPI.
TEST_F(ImportacaoV1Test, AnItemKeepsItsTaxValuesAsReadAndACreditedIpiLeavesItsValorIpi)
{
    Carrega("nfe200_compra.xml", 0, "10");
    form->RxMemoryData.SetIndexFieldNames("id_item");
    Completa("2101");
    auto& d = form->RxMemoryData;
    d.First();
    // The values miss the computed ones on purpose: 5 percent of 100 would be 5.00, but the row
    // says 4.99. If the save computed the IPI again, the cent would show.
    for (const auto& [campo, valor] : {std::pair{"AliquotaIPI", 5.0}, std::pair{"BaseCalculoIPI", 100.0},
                                       std::pair{"ValorIPI", 4.99}, std::pair{"ValorPIS", 1.60}})
        EditaCampo(d, campo).SetAsFloat(valor);
    // A code the IPI table does not know is creditable.
    EditaCampo(d, "IpiPara").SetAsString("99");
    GravaLinha(d);
    driver.ExpectMessage(MsgDlgType::Information, "Dados Importados com sucesso.");
    form->B_GravaClick(form->B_Grava);
    driver.Verify();
    // The credited IPI leaves 0 in VALOR_IPI, while VALOR_IPI_NFE keeps the 4,99 that was read.
    EXPECT_EQ(Valor("SELECT CREDITA_IPI || '|' || VALOR_IPI || '|' || VALOR_IPI_NFE || '|' || VALOR_PIS_NFE "
                    "FROM TALVO_MAT.ITEM_ENTRADA WHERE CODIGO_MATERIAL = 97800"),
              "1|0|4,99|1,6");
}

// The first form's bases: a base read as 0 falls back to the value less the discount plus expenses and freight,
// each rounded, a computed PIS base also becomes the COFINS base, and a base still 0 at the end (ST, an IPI
// without credit) is the value less the discount. A CT-e's IPI and PIS/COFINS bases follow the same rules; its
// ICMS base stays the note's total.
TEST_F(ImportacaoV1Test, TheItemsBasesFallBackAsTheFirstFormsRulesSay)
{
    // What is typed into one row, in this order. The cases fill it by position, so a field moved
    // here would shift the numbers of each case.
    struct Linha {
        double Desconto, Despesas, Frete, Icms, IcmsSt, Ipi, Pis, Cofins;
    };
    // For the first item, worth 100, the ICMS base is 100 - 1.25 + 2 + 3 = 103,75, with 2.004
    // rounded to 2. The PIS base is the same and replaces the 40 given for COFINS. ST and IPI get
    // 100 - 1.25 = 98,75. The second, worth 150, keeps its ICMS and PIS bases of 150. Its PIS was
    // not computed, so COFINS falls to 150 - 10 = 140, as ST and IPI do.
    const struct {
        const char* Arquivo;
        int Tipo;
        const char* Categoria;
        const char* Cfop;
        const char* IpiPara;
        std::vector<Linha> Linhas;
        std::vector<std::string> Esperado;
    } casos[] = {
        {"nfe200_compra.xml", 0, "10", "2101", "03",
         {{1.25, 2.004, 3, 0, 0, 0, 0, 40}, {10, 0, 0, 150, 0, 0, 150, 0}},
         {"97800|103,75|98,75|98,75|103,75|103,75", "97801|150|140|140|150|140"}},
        {"cte104_frete.xml", 1, "20", "1353", "50",
         {{0, 0, 0, 130, 0, 0, 0, 0}, {0, 0, 0, 130, 0, 0, 0, 0}},
         {"97800|130|100|100|100|100", "97801|130|30|30|30|30"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Arquivo);
        // The items are read back without a filter on the note, so those of the previous round
        // must be gone.
        db.Session().Execute("DELETE FROM TALVO_MAT.ITEM_ENTRADA");
        form.reset();
        Carrega(caso.Arquivo, caso.Tipo, caso.Categoria);
        form->RxMemoryData.SetIndexFieldNames("id_item");
        auto& d = form->RxMemoryData;
        d.First();
        // Different products keep the rows apart. Left empty, both CT-e components would receive
        // 97801 from Completa and be saved as one item.
        for (const char* produto : {"97800", "97801"}) {
            EditaCampo(d, "ProdutoPara").SetAsString(produto);
            GravaLinha(d);
            d.Next();
        }
        Completa(caso.Cfop);
        d.First();
        for (const Linha& linha : caso.Linhas) {
            EditaCampo(d, "IpiPara").SetAsString(caso.IpiPara);
            // Typed after Completa, when the cell checks are off, so the bases reach the save
            // exactly as the case gives them.
            for (const auto& [campo, valor] :
                 {std::pair{"DescontoItem", linha.Desconto}, std::pair{"DespesasAcessorias", linha.Despesas},
                  std::pair{"ValorFrete", linha.Frete}, std::pair{"BaseCalculoIcms", linha.Icms},
                  std::pair{"BaseCalculoIcmsST", linha.IcmsSt}, std::pair{"BaseCalculoIPI", linha.Ipi},
                  std::pair{"BaseCalculoPIS", linha.Pis}, std::pair{"BaseCalculoCofins", linha.Cofins}})
                EditaCampo(d, campo).SetAsFloat(valor);
            GravaLinha(d);
            d.Next();
        }
        driver.ExpectMessage(MsgDlgType::Information, "Dados Importados com sucesso.");
        form->B_GravaClick(form->B_Grava);
        driver.Verify();
        platform::db::Query itens(nullptr, "", "Data_Base");
        // Ordered by material, since the expected lines are listed with 97800 first.
        itens.SQL().Add("SELECT CODIGO_MATERIAL, BASE_CALCULO_ICMS, BASE_CALCULO_ICMS_ST, BASE_CALCULO_IPI, "
                        "BASE_CALCULO_PIS, BASE_CALCULO_COFINS FROM TALVO_MAT.ITEM_ENTRADA ORDER BY CODIGO_MATERIAL");
        itens.Open();
        EXPECT_EQ(Linhas(itens, {"CODIGO_MATERIAL", "BASE_CALCULO_ICMS", "BASE_CALCULO_ICMS_ST", "BASE_CALCULO_IPI",
                                 "BASE_CALCULO_PIS", "BASE_CALCULO_COFINS"}),
                  caso.Esperado);
    }
}

// The first form writes the item's firm unit as its entry unit and copies the ICMS situation as typed.
TEST_F(ImportacaoV1Test, AnItemsEntryUnitIsTheFirmsUnitAndItsIcmsSituationIsCopied)
{
    Carrega("nfe200_compra.xml", 0, "10");
    form->RxMemoryData.SetIndexFieldNames("id_item");
    Completa("2101");
    auto& d = form->RxMemoryData;
    d.First();
    // The row now holds two units, CX here and the KG that Completa put in UnidadeMaterial. The
    // saved KG shows which one becomes the entry unit. The code 90 is typed without its leading
    // zero and must arrive as 90 in both columns of the item.
    EditaCampo(d, "UnidadeEstoque").SetAsString("CX");
    EditaCampo(d, "IcmsPara").SetAsString("90");
    GravaLinha(d);
    driver.ExpectMessage(MsgDlgType::Information, "Dados Importados com sucesso.");
    form->B_GravaClick(form->B_Grava);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT UNIDADE_ENTRADA || '|' || CODIGO_SITUACAO_TRIBUTARIA || '|' || SITUACAO_TRIBUTARIA_ICMS "
                    "FROM TALVO_MAT.ITEM_ENTRADA WHERE CODIGO_MATERIAL = 97800"),
              "KG|90|90");
}

// The first layouts take the material's own unit as the firm unit and the factor of the document's unit; a
// material not active is refused in the box and leaves the row.
TEST_F(ImportacaoV1Test, AProductTypedTakesTheMaterialsOwnUnitAndTheFactorOfTheDocumentsUnit)
{
    db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", "CX"}, {"DESCRICAO", "CAIXA"}});
    // Gives the materials a unit that differs from the CX of the document's item, so it is clear
    // which of the two the row takes.
    db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET CODIGO_UNIDADE_MEDIDA = 'KG'");
    db.Insert("TALVO_MAT.CONVERSAO_UNIDADE", {{"CODIGO_MATERIAL", 97800}, {"UNIDADE_MEDIDA_CONVERSAO", "CX"},
                                              {"FATOR_CONVERSAO", 12}, {"UNIDADE_DEFAULT", 0}});
    Carrega("nfe200_compra.xml", 0, "10");
    auto& d = form->RxMemoryData;
    // The chosen item has no learned product, so its description, unit and factor can only come
    // from the product typed below.
    ASSERT_TRUE(d.Locate("ProdutoDe", Variant("MIU-07")));
    EditaCampo(d, "ProdutoPara").SetAsString("97800");
    GravaLinha(d);
    EXPECT_EQ(d.FieldByName("DescricaoProdutoPara").AsString(), "TRASEIRO BOVINO");
    EXPECT_EQ(d.FieldByName("UnidadeMaterial").AsString(), "KG") << "the material's own unit, not the document's";
    EXPECT_EQ(d.FieldByName("FatorConversao").AsFloat(), 12) << "the factor of the document's unit CX";

    driver.ExpectMessage(MsgDlgType::Information, U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::kMaterialBloqueado);
    // Here the refusal does not throw: the box is shown, the assignment returns, and the product
    // and its description are left empty.
    EditaCampo(d, "ProdutoPara").SetAsString("97802");
    driver.Verify();
    EXPECT_EQ(d.FieldByName("ProdutoPara").AsString(), "");
    EXPECT_EQ(d.FieldByName("DescricaoProdutoPara").AsString(), "");
}

// The first form reads only the category's documents, return and complement flags: a return or complement
// category leaves the quantities read-only and shows no column the later forms' flags show.
TEST_F(ImportacaoV1Test, TheCategoryOpensNoQuantityAndShowsNoColumnOfTheLaterForms)
{
    // The return and complement flags, which the form reads, are turned on together with two that
    // it does not. The columns tied to the latter must stay hidden even so.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET DEVOLUCAO = 1, NOTA_COMPLEMENTO = 1, "
                         "UTILIZA_QUANTIDADE_CAIXA = 1, REALIZAR_APONTAMENTO_RET_REM = 1 "
                         "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
    Carrega("nfe200_compra.xml", 0, "10");
    // The checks on the columns would mean little on an empty grid, so the rows must have been
    // loaded.
    ASSERT_FALSE(form->RxMemoryData.IsEmpty());
    for (const char* coluna : {"QuantidadeConvertida", "QuantidadeCompra"})
        EXPECT_FALSE(form->Coluna(coluna)->Editing) << coluna;
    for (const char* coluna : {"QtdeCxPc", "NotaRemessa"})
        EXPECT_FALSE(form->Coluna(coluna)->Visible) << coluna;
    // The category's query has just five fields. Adding one for another flag makes this fail and
    // calls for a look at the rules above.
    EXPECT_EQ(form->q_CategoriaEntrada.FieldCount(), 5);
}

// A complement category refuses an item left without a converted quantity.
TEST_F(ImportacaoV1Test, AComplementRefusesAnItemWithoutConvertedQuantity)
{
    // The flag is set before the load because the category is read when it is typed into the form.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET NOTA_COMPLEMENTO = 1 "
                         "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
    Carrega("nfe200_compra.xml", 0, "10");
    Completa("2101");
    auto& d = form->RxMemoryData;
    d.First();
    // Done after Completa, which does not touch this column. The field is emptied and not set to
    // 0, so the case is one of a missing quantity.
    EditaCampo(d, "QuantidadeConvertida").Clear();
    GravaLinha(d);
    driver.ExpectMessage(MsgDlgType::Information,
                         "Atenção! Existem itens sem quantidade informada!\r\nPara gravar o item é necessário que a "
                         "quantidade esteja preenchida! Por Favor Verifique os itens!");
    EXPECT_THROW(form->B_GravaClick(form->B_Grava), platform::db::EAbort);
    driver.Verify();
    // One item without its quantity stops the whole note: the other, complete item is not written
    // either.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA"), "0");
}
