/*
 * Drives the import form for purchase documents with sample NF-e and CT-e files and checks what
 * ends up in its tables, labels and fields. CarregaDadosNotaFiscal runs first and fills the
 * header, the supplier and the instalments. InformaCategoria then gives the entry date and the
 * category, and that step builds the item rows in RxMemoryData from learned links or from tax
 * rules. The form tests share a fixture with a database, so a test inserts the links, rules or
 * titles it needs before it creates the form. Messages and modal windows are scripted through
 * ScriptedDriver, which has to be set up before the call that opens them. The last tests cover the
 * XML tax readers, which need no form, and the supplier advances that change the instalments.
 */
#include "tests/purchasing/ImportacaoXmlFixture.h"

#include "core/C_PesquisaGlobal5.h"
#include "core/U_Erro.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_ImportacaoXML.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace platform::ui;
using namespace U_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
using platform::text::Variant;

namespace {

// Turns a thrown std::exception into its text so a test can compare it with the form's message
// constants. An empty result means the action ended normally, and an exception of another type
// passes through.
std::string ErroDeDeParaV3(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// The item table's row of the document's item number.
platform::db::MemTable& LinhaDeParaV3(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Form, int Item)
{
    // The reference is to the form's one table and the search only moves its cursor. A later call,
    // or anything else that moves the cursor, also changes what an earlier result reads. A missing
    // item throws, so a test can't go on reading whatever row the cursor was left on.
    auto& d = Form.RxMemoryData;
    for (d.First(); !d.Eof(); d.Next())
        if (d.FieldByName("id_item").AsInteger() == Item)
            return d;
    throw std::runtime_error("no item " + std::to_string(Item));
}

// The loading alone must fill everything except the items. The hint stays visible as the sign that
// date and category are still to come.
TEST_F(ImportacaoXmlTest, AnNFeLoadsItsHeaderSupplierTransportAndInstalments)
{
    auto form = Importacao("nfe400_compra.xml", "NFE");
    EXPECT_EQ(form->CNPJEmitente, "97800000000108");
    EXPECT_EQ(form->CNPJDestinatario, "12345678000195");
    form->CarregaDadosNotaFiscal();
    // An NF-e key keeps its NFe prefix in this field, while the CT-e test further down expects the
    // bare digits.
    EXPECT_EQ(form->ChaveAcessoNFe, "NFe35261297800000000108550010000978011978000010");
    EXPECT_EQ(form->L_Documento->Caption, "97801");
    EXPECT_EQ(form->L_Remetente->Caption, "Charqueada Exemplo do Sul");
    EXPECT_EQ(form->L_Valor->Caption, "265.30");
    EXPECT_DOUBLE_EQ(form->nValotTotalNF, 265.30);
    EXPECT_EQ(form->codigo_fornecedor, 97800);
    EXPECT_EQ(form->UF, "SP");
    EXPECT_EQ(form->UfDestinatario, "MS");
    EXPECT_EQ(form->edt_DataEmi->Text(), "10/12/2026");
    EXPECT_FALSE(form->edt_DataEmi->Enabled);
    EXPECT_EQ(form->PesoBruto, "16.500") << "the last volume's weights remain";
    EXPECT_EQ(form->EspVol, "CAIXA");
    EXPECT_EQ(form->PlacaTransporte, "TLV9780");
    EXPECT_TRUE(form->RxMemoryData.IsEmpty()) << "the items wait for the date and the category";
    EXPECT_TRUE(form->lbPreenchimento->Visible);
    EXPECT_TRUE(form->Confere);
    auto& titulos = form->RxMTitulos;
    // Stops the test here if the count differs, since the checks below step through both rows. The
    // two instalments of 132.65 add up to the note's 265.30.
    ASSERT_EQ(titulos.RecordCount(), 2);
    titulos.First();
    EXPECT_EQ(titulos.FieldByName("NumeroDuplicata").AsString(), "001");
    EXPECT_DOUBLE_EQ(titulos.FieldByName("Valor").AsFloat(), 132.65);
    EXPECT_EQ(platform::text::FormatDateTime("dd/mm/yyyy", titulos.FieldByName("DataVencimento").AsDateTime()),
              "09/01/2027");
    EXPECT_EQ(titulos.FieldByName("Fornecedor").AsFloat(), 97800);
    titulos.Next();
    EXPECT_EQ(titulos.FieldByName("Sequencial").AsInteger(), 2);
}

// An NF-e without volumes has no weights and no kind of volume: nothing stands for them, not even "0".
TEST_F(ImportacaoXmlTest, AnNFeWithoutVolumesLeavesItsWeightsAndKindEmpty)
{
    // Cuts both volumes out of the sample before it is loaded. The fragment spells out the line
    // break and the indentation between the two volumes, so a change to that part of the sample
    // has to be repeated here.
    auto form = ImportacaoAlterada("nfe400_compra.xml", "NFE",
                                   "<vol><qVol>1</qVol><esp>PALETE</esp><pesoL>90.000</pesoL><pesoB>95.000</pesoB></vol>\n"
                                   "        <vol><qVol>2</qVol><esp>CAIXA</esp><pesoL>15.000</pesoL><pesoB>16.500</pesoB></vol>",
                                   "");
    form->CarregaDadosNotaFiscal();
    EXPECT_EQ(form->PesoBruto, "");
    EXPECT_EQ(form->PesoLiquido, "");
    EXPECT_EQ(form->EspVol, "");
    // The plate still arrives, so the transport data is read even when no volume follows it.
    EXPECT_EQ(form->PlacaTransporte, "TLV9780");
}

// Giving the category is what creates the rows. Each source code, in a field ending in De, is
// looked up among the links of category 10, and the result goes to the field ending in Para. A
// code without a link leaves its Para field empty and the row is kept.
TEST_F(ImportacaoXmlTest, TheCategoryFillsTheGridFromTheLearnedLinksWithTheRulesOff)
{
    auto form = Importacao("nfe400_compra.xml", "NFE");
    form->CarregaDadosNotaFiscal();
    InformaCategoria(*form, "15/12/2026", "10");
    EXPECT_EQ(form->lblCategoria->Caption, "Compra de mercadorias");
    EXPECT_FALSE(form->lbPreenchimento->Visible);
    ASSERT_EQ(form->RxMemoryData.RecordCount(), 2);

    auto& item = LinhaDeParaV3(*form, 1);
    EXPECT_EQ(item.FieldByName("ProdutoDe").AsString(), "TRS-01");
    EXPECT_EQ(item.FieldByName("ProdutoPara").AsString(), "97800");
    EXPECT_EQ(item.FieldByName("DescricaoProdutoPara").AsString(), "TRASEIRO BOVINO");
    EXPECT_EQ(item.FieldByName("UnidadeEstoque").AsString(), "KG");
    EXPECT_EQ(item.FieldByName("CfopDe").AsString(), "6101");
    EXPECT_EQ(item.FieldByName("CfopPara").AsString(), "2101");
    EXPECT_EQ(item.FieldByName("IcmsDe").AsString(), "000");
    EXPECT_EQ(item.FieldByName("IcmsPara").AsString(), "090");
    EXPECT_EQ(item.FieldByName("IpiDe").AsString(), "50");
    EXPECT_EQ(item.FieldByName("IpiPara").AsString(), "") << "no link for 050";
    // 100.00 − 10.00 + 5.00 + IPI 9.50; the PIS base takes the IPI, the COFINS base does not.
    EXPECT_DOUBLE_EQ(item.FieldByName("ProdutoValorLiquido").AsFloat(), 104.50);
    EXPECT_DOUBLE_EQ(item.FieldByName("ValorIPI").AsFloat(), 9.50);
    EXPECT_DOUBLE_EQ(item.FieldByName("BaseCalculoPIS").AsFloat(), 104.50);
    EXPECT_DOUBLE_EQ(item.FieldByName("BaseCalculoCofins").AsFloat(), 95.00);
    EXPECT_DOUBLE_EQ(item.FieldByName("AliquotaIcms").AsFloat(), 12);
    EXPECT_EQ(item.FieldByName("CofinsDe").AsString(), "01");
    // Checked with IsNull because a zero would be a value of its own. Item 2 carries withheld ST
    // and has 1 in this field.
    EXPECT_TRUE(item.FieldByName("FORMATO_ICMS_ST_RETIDO").IsNull());

    // This is the same table object as item, now on the second row, so item no longer reads row 1
    // from here on.
    auto& outro = LinhaDeParaV3(*form, 2);
    EXPECT_EQ(outro.FieldByName("ProdutoPara").AsString(), "") << "an unknown supplier code stays for the clerk";
    EXPECT_EQ(outro.FieldByName("IcmsDe").AsString(), "030");
    EXPECT_EQ(outro.FieldByName("IpiPara").AsString(), "03") << "IPI 53 looks up 053";
    EXPECT_DOUBLE_EQ(outro.FieldByName("ALIQUOTA_RED_ICMS_ST_RETIDO").AsFloat(), 40);
    EXPECT_DOUBLE_EQ(outro.FieldByName("FORMATO_ICMS_ST_RETIDO").AsFloat(), 1);
    EXPECT_DOUBLE_EQ(outro.FieldByName("ProdutoValorLiquido").AsFloat(), 150);

    // Another category keeps the items as first found.
    form->RxMemoryData.First();
    InformaCategoria(*form, "15/12/2026", "20");
    EXPECT_EQ(form->RxMemoryData.RecordCount(), 2);
    EXPECT_EQ(LinhaDeParaV3(*form, 1).FieldByName("CfopPara").AsString(), "2101");
}

// Two lookups follow each other: the link turns the document's 01 into 50 for category 10, and the
// row of situation 50 then supplies the rates.
TEST_F(ImportacaoXmlTest, PisCofinsDefaultRatesOfTheLinkedSituation)
{
    db.Insert("TALVO_MAT.DEPARA_ST_PIS_COFINS", {{"CODIGO_ST_PIS_COFINS_DE", "01"},
                                                 {"SEQUENCIAL_CATEGORIA_ENTRADA", 10},
                                                 {"CODIGO_ST_PIS_COFINS_PARA", "50"}});
    // The cumulative PIS rate of 0.65 stands beside the non-cumulative one, so the expected 1.65
    // also proves which column is taken.
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS", {{"CODIGO_SITUACAO_PIS_COFINS", "50"},
                                                           {"ALIQ_PIS_NAO_CUMULATIVO", 1.65},
                                                           {"ALIQ_COFINS_NAO_CUMULATIVO", 7.6},
                                                           {"ALIQ_PIS_CUMULATIVO", 0.65}});
    // 1.65 % of 303,033.03 is 5,000.044995: a cent less than the binary product rounded with a tie's tolerance.
    const struct {
        // The base is kept as text because it is pasted into the XML as written. 1.65 % of 95.00
        // is 1.5675, which rounds to 1.57.
        const char* base;
        double pis;
    } casos[] = {{"95.00", 1.57}, {"303033.03", 5000.04}};
    for (const auto& c : casos) {
        // The searched text runs on into pPIS, so only the PIS base changes. The COFINS base stays
        // at 95.00 and its 7.6 % gives 7.22 in both cases.
        auto form = ImportacaoAlterada("nfe400_compra.xml", "NFE", "<vBC>95.00</vBC><pPIS>",
                                       std::string("<vBC>") + c.base + "</vBC><pPIS>");
        form->CarregaDadosNotaFiscal();
        InformaCategoria(*form, "15/12/2026", "10");
        auto& item = LinhaDeParaV3(*form, 1);
        EXPECT_EQ(item.FieldByName("CofinsPara").AsString(), "50");
        EXPECT_DOUBLE_EQ(item.FieldByName("AliquotaPis").AsFloat(), 1.65);
        // The rate applies to the document's own base and not to the base with IPI that the
        // previous test finds in the row: 1.65 % of 104.50 would give 1.72.
        EXPECT_EQ(item.FieldByName("ValorPIS").AsFloat(), c.pis) << "1.65 % of the document's base " << c.base;
        EXPECT_DOUBLE_EQ(item.FieldByName("ValorCofins").AsFloat(), 7.22);
        EXPECT_TRUE(form->permiteAlterarAliqPISCOFINS);
    }
}

// An unknown supplier ends the loading with a message and an abort, an unknown category raises an
// error, and category 0 is passed over quietly. None of the three may leave rows behind.
TEST_F(ImportacaoXmlTest, RefusalsOfTheLoadingAndTheCategory)
{
    {
        // With another CPF_CNPJ on the entity, the issuer in the XML matches no registered one.
        db.Session().Execute("UPDATE TALVO_VEN.ENTIDADE SET CPF_CNPJ = '1' WHERE ID_ENTIDADE = 97800");
        auto form = Importacao("nfe400_compra.xml", "NFE");
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Information, kEntidadeNaoCadastrada);
        EXPECT_THROW(form->CarregaDadosNotaFiscal(), platform::db::EAbort);
        driver.Verify();
        // Either state is right: the abort may come before the table is opened or while it is
        // still empty.
        EXPECT_TRUE(form->RxMTitulos.IsEmpty() || !form->RxMTitulos.Active());
        EXPECT_EQ(form->L_Remetente->Caption, "");
        // The second half loads the same document from the same database, so the issuer has to be
        // found again.
        db.Session().Execute("UPDATE TALVO_VEN.ENTIDADE SET CPF_CNPJ = '97800000000108' WHERE ID_ENTIDADE = 97800");
    }
    auto form = Importacao("nfe400_compra.xml", "NFE");
    form->CarregaDadosNotaFiscal();
    EXPECT_EQ(ErroDeDeParaV3([&] { InformaCategoria(*form, "15/12/2026", "99"); }), kCategoriaNaoCadastrada);
    EXPECT_TRUE(form->RxMemoryData.IsEmpty());
    InformaCategoria(*form, "15/12/2026", "0");
    EXPECT_TRUE(form->RxMemoryData.IsEmpty()) << "no lookup for category 0";
    EXPECT_TRUE(form->lbPreenchimento->Visible);
}

// The refusal is tested through the grid cell, the way a clerk types it, because the warning
// window belongs to that path. The row must be left without code and description.
TEST_F(ImportacaoXmlTest, ABlockedMaterialTypedInTheGridIsRefused)
{
    auto form = Importacao("nfe400_compra.xml", "NFE");
    // The form is shown here and CarregaDadosNotaFiscal is not called directly, yet the items must
    // still be there for the search of item 2 below.
    form->Show();
    InformaCategoria(*form, "15/12/2026", "10");
    auto* view = form->cxGrid1DBBandedTableView1;
    const auto colunas = view->VisibleColumns();
    // The cell is addressed by its position among the visible columns, so the position is worked
    // out from the live view. A fixed number would point to another cell once a column is moved or
    // hidden.
    const int coluna = static_cast<int>(std::find(colunas.begin(), colunas.end(), form->Coluna("ProdutoPara")) -
                                        colunas.begin());
    // Called only to put the cursor on item 2, so that RecNo gives its row in the grid.
    LinhaDeParaV3(*form, 2);
    const int linha = form->RxMemoryData.RecNo();
    ScriptedDriver driver;
    bool avisado = false;
    // Registered before the cell is typed in, because the window opens during that call. The
    // handler has to close it, or the typing would not return.
    driver.OnModal("F_Erro", [&](Form& e) {
        EXPECT_EQ(dynamic_cast<TF_Erro&>(e).Memo1->Text(), kMaterialBloqueado);
        avisado = true;
        e.Close();
    });
    view->set_cell_text(linha, coluna, "97802");
    // Without this flag the test would pass its message check even if no window had opened, since
    // the check sits inside the handler.
    EXPECT_TRUE(avisado);
    // Positions the table again, because the cursor may have moved while the refused value was
    // handled.
    auto& item = LinhaDeParaV3(*form, 2);
    EXPECT_EQ(item.FieldByName("ProdutoPara").AsString(), "");
    EXPECT_EQ(item.FieldByName("DescricaoProdutoPara").AsString(), "");
}

// Choosing the material by hand must bring its conversion unit and factor and recalculate the
// quantity at once. The three decimals matter: 3 × 0.333 is 0.999, and rounding to cents would
// turn it into 1.00.
TEST_F(ImportacaoXmlTest, TheFactorConvertsThePurchaseQuantity)
{
    db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", "CX"}, {"DESCRICAO", "Caixa"}});
    db.Insert("TALVO_MAT.CONVERSAO_UNIDADE",
              {{"CODIGO_MATERIAL", 97801}, {"UNIDADE_MEDIDA_CONVERSAO", "CX"}, {"FATOR_CONVERSAO", 0.333}});
    auto form = Importacao("nfe400_compra.xml", "NFE");
    form->CarregaDadosNotaFiscal();
    InformaCategoria(*form, "15/12/2026", "10");
    auto& item = LinhaDeParaV3(*form, 2);
    // The row has to be in edit state before a field is written. Setting ProdutoPara is the only
    // action here, and the fields checked below follow from it.
    item.Edit();
    item.FieldByName("ProdutoPara").SetAsString("97801");
    EXPECT_EQ(item.FieldByName("UnidadeMaterial").AsString(), "CX");
    EXPECT_DOUBLE_EQ(item.FieldByName("FatorConversao").AsFloat(), 0.333);
    EXPECT_DOUBLE_EQ(item.FieldByName("QuantidadeCompra").AsFloat(), 3);
    EXPECT_DOUBLE_EQ(item.FieldByName("QuantidadeConvertida").AsFloat(), 0.999);
}

// A CT-e has no product list, so its service becomes a single row with quantity 1 and the whole
// value of 100 as price. The notes it refers to go to a table of their own, each marked as found
// or not found among the entered notes.
TEST_F(ImportacaoXmlTest, ACTeBecomesOneFreightItemWithItsReferencedNotes)
{
    // The learned freight item for category 20 supplies the material and the target codes, which
    // the CT-e itself can't give.
    db.Insert("TALVO_MAT.PARAMETRO_IMPORT_XML_CTE",
              {{"ID_PARAMETRO_IMPORT_XML_CTE", 1}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 20},
               {"MATERIAL_DESCRICAO_DE", "FRETE"}, {"CODIGO_MATERIAL", 97801}, {"UNIDADE_MEDIDA", "UN"},
               {"CST_ICMS", "090"}, {"ALIQUOTA_ICMS", 12}, {"CST_IPI", "03"}, {"CST_PIS_COFINS", "70"}});
    // Only one of the two referenced notes is entered here. Its key is stored without the NFe
    // prefix, and the match has to work with that form.
    db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 97810}, {"CODIGO_EMPRESA", 1},
                                         {"NOTA_ENTRADA", 97801}, {"SERIE", "1"}, {"ESPECIE", "NFE"},
                                         {"SEQUENCIAL_CATEGORIA_ENTRADA", 10}, {"SITUACAO", "F"},
                                         {"VALOR_TOTAL", 265.3},
                                         {"CHAVE_ACESSO_NFE", "35261297800000000108550010000978011978000010"}});
    auto form = Importacao("cte300_frete.xml", "CTE");
    EXPECT_EQ(form->CNPJEmitente, "97801000000122");
    form->CarregaDadosNotaFiscal();
    EXPECT_EQ(form->ChaveAcessoNFe, "50261297801000000122570010000978021978000022");
    EXPECT_EQ(form->Especie, "57");
    EXPECT_EQ(form->L_Remetente->Caption, "Transportes Exemplo");
    EXPECT_TRUE(form->pTituloPagar->Visible);
    ASSERT_EQ(form->RxMTitulos.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(form->RxMTitulos.FieldByName("Valor").AsFloat(), 100);
    EXPECT_EQ(form->RxMTitulos.FieldByName("NumeroDuplicata").AsString(), "97802");

    auto& docs = form->RxMemoryDocRelacionados;
    // The order of the rows counts below: first the note that is in the database, then the one
    // that is not.
    ASSERT_EQ(docs.RecordCount(), 2);
    docs.First();
    EXPECT_EQ(docs.FieldByName("tipo_doc").AsString(), "Entrada");
    EXPECT_EQ(docs.FieldByName("NotaNaoEncontrada").AsInteger(), 0);
    docs.Next();
    EXPECT_EQ(docs.FieldByName("tipo_doc").AsString(), "Não Encon.");
    // No entered note exists for this row, so series, number and model have to come from the CT-e
    // alone. The series keeps its leading zeros.
    EXPECT_EQ(docs.FieldByName("serie").AsString(), "001");
    EXPECT_EQ(docs.FieldByName("Nota").AsFloat(), 97899);
    EXPECT_EQ(docs.FieldByName("Mod").AsString(), "55");
    EXPECT_EQ(docs.FieldByName("especie").AsString(), "NFe");

    InformaCategoria(*form, "15/12/2026", "20");
    ASSERT_EQ(form->RxMemoryData.RecordCount(), 1);
    auto& frete = form->RxMemoryData;
    frete.First();
    EXPECT_EQ(frete.FieldByName("ProdutoDescricao").AsString(), "FRETE");
    EXPECT_EQ(frete.FieldByName("ProdutoPara").AsString(), "97801");
    EXPECT_EQ(frete.FieldByName("IcmsPara").AsString(), "090");
    // The document's code stays as the CT-e writes it, with two digits, while the items of the
    // NF-e carry three.
    EXPECT_EQ(frete.FieldByName("IcmsDe").AsString(), "00");
    EXPECT_EQ(frete.FieldByName("CofinsPara").AsString(), "70");
    EXPECT_DOUBLE_EQ(frete.FieldByName("ProdutoQtde").AsFloat(), 1);
    EXPECT_DOUBLE_EQ(frete.FieldByName("ProdutoValor").AsFloat(), 100);
}

// The freight row must appear even when no parameter exists for the category, so the clerk can
// complete it. The amounts a CT-e doesn't carry read as zero, and the ICMS still comes from the
// document.
TEST_F(ImportacaoXmlTest, ACTeWithoutALearnedItemHasNoProductAndNoPisCofins)
{
    auto form = Importacao("cte300_frete.xml", "CTE");
    form->CarregaDadosNotaFiscal();
    InformaCategoria(*form, "15/12/2026", "20");
    auto& frete = form->RxMemoryData;
    ASSERT_EQ(frete.RecordCount(), 1);
    frete.First();
    EXPECT_EQ(frete.FieldByName("ProdutoPara").AsString(), "");
    EXPECT_EQ(frete.FieldByName("CofinsPara").AsString(), "");
    for (const char* campo : {"AliquotaIPI", "ValorIPI", "AliquotaPis", "ValorPIS", "AliquotaCofins", "ValorCofins",
                              "ValorFrete", "DescontoItem", "DespesasAcessorias"})
        EXPECT_DOUBLE_EQ(frete.FieldByName(campo).AsFloat(), 0) << campo;
    EXPECT_DOUBLE_EQ(frete.FieldByName("ValorIcms").AsFloat(), 12);
}

// A carrier's ICMS90 credit is its ST value, no withheld ST: the row's withheld fields stay empty.
TEST_F(ImportacaoXmlTest, ACTeCreditIsNoWithheldST)
{
    // Swaps the plain ICMS group for one with a reduced base: 100.00 less 20 % is 80.00, and 12 %
    // of that is 9.60. The credit of 3.00 differs from the other amounts, so a mix-up of fields
    // would show.
    auto form = ImportacaoAlterada(
        "cte300_frete.xml", "CTE", "<ICMS00><CST>00</CST><vBC>100.00</vBC><pICMS>12.00</pICMS><vICMS>12.00</vICMS></ICMS00>",
        "<ICMS90><CST>90</CST><pRedBC>20.00</pRedBC><vBC>80.00</vBC><pICMS>12.00</pICMS><vICMS>9.60</vICMS>"
        "<vCred>3.00</vCred></ICMS90>");
    form->CarregaDadosNotaFiscal();
    InformaCategoria(*form, "15/12/2026", "20");
    auto& frete = form->RxMemoryData;
    ASSERT_EQ(frete.RecordCount(), 1);
    frete.First();
    EXPECT_EQ(frete.FieldByName("IcmsDe").AsString(), "90");
    EXPECT_DOUBLE_EQ(frete.FieldByName("ValorIcms").AsFloat(), 9.60);
    EXPECT_DOUBLE_EQ(frete.FieldByName("BaseCalculoIcmsST").AsFloat(), 80);
    EXPECT_DOUBLE_EQ(frete.FieldByName("ValorIcmsST").AsFloat(), 3);
    for (const char* campo : {"FORMATO_ICMS_ST_RETIDO", "ALIQUOTA_ICMS_ST_RETIDO", "BASE_CALCULO_ICMS_ST_RETIDO",
                              "VALOR_ICMS_ST_RETIDO"})
        EXPECT_TRUE(frete.FieldByName(campo).IsNull()) << campo;
}

// F3 in the category edit opens the category search; the chosen one is left as typed.
TEST_F(ImportacaoXmlTest, F3InTheCategoryEditSearchesTheCategories)
{
    auto form = Importacao("nfe400_compra.xml", "NFE");
    form->CarregaDadosNotaFiscal();
    form->edt_Data->SetText("15/12/2026");
    std::vector<std::string> oferecidas;
    ScriptedDriver driver;
    // The handler first notes the descriptions in the order offered, then chooses one.
    driver.OnModal("F_PesquisaGlobal5", [&oferecidas](Form&) {
        auto& q = F_PesquisaGlobal5->Query;
        for (q.First(); !q.Eof(); q.Next())
            oferecidas.push_back(q.Fields()[1].AsString());
        // The empty loop leaves the query on the row with code 10, which is the row that the OK
        // click then takes.
        for (q.First(); !q.Eof() && q.Fields()[0].AsString() != "10"; q.Next()) {
        }
        // On failure this returns from the handler only, before the click. Otherwise OK would be
        // pressed with no current row.
        ASSERT_FALSE(q.Eof());
        F_PesquisaGlobal5->B_OK->click();
    });
    // A handler that was never assigned ends the test here and is not called.
    ASSERT_TRUE(form->edt_CategoriaEntrada->OnKeyDown);
    int tecla = VK_F3;
    form->edt_CategoriaEntrada->OnKeyDown(form->edt_CategoriaEntrada, tecla, ssNone);
    driver.Verify();
    EXPECT_EQ(oferecidas, (std::vector<std::string>{"Compra de mercadorias", "Frete sobre compras"}))
        << "by their description";
    EXPECT_EQ(form->edt_CategoriaEntrada->Text(), "10");
    EXPECT_EQ(form->lblCategoria->Caption, "Compra de mercadorias");
    // The rows prove that the choice does more than fill in the text: the category's exit also
    // runs and builds the items.
    EXPECT_EQ(form->RxMemoryData.RecordCount(), 2) << "the exit ran with the chosen category";
    form->b_PesquisaClick(form->edt_CategoriaEntrada);
    driver.Verify();
    EXPECT_EQ(form->edt_CategoriaEntrada->Text(), "10") << "the search answers its own button only";
}

// The hint follows each change of the date's text, a date still being typed included.
TEST_F(ImportacaoXmlTest, TheHintFollowsEveryChangeOfTheDate)
{
    auto form = Importacao("nfe400_compra.xml", "NFE");
    form->CarregaDadosNotaFiscal();
    // With the category already filled in, the hint depends on the date alone.
    form->edt_CategoriaEntrada->SetText("10");
    // The empty text comes back after the 1, so the hint has to reappear and not just disappear
    // once. An unfinished date such as 15/12 already hides it.
    for (const auto& [data, mostrada] : {std::pair{"", true}, std::pair{"1", false}, std::pair{"", true},
                                         std::pair{"15/12", false}, std::pair{"15/12/2026", false}}) {
        form->edt_Data->SetText(data);
        EXPECT_EQ(form->lbPreenchimento->Visible, mostrada) << "'" << data << "'";
    }
}

// With the freight setting on, the rule linked to the carrier replaces the single title that the
// first CT-e test expects. The carrier is tied to the issuer through entity 97801 and to the three
// instalments through rule 5.
TEST_F(ImportacaoXmlTest, TheCarriersRuleMakesTheFreightInstalments)
{
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET UTILIZA_FECHAMENTO_FIN_FRETE = 1");
    db.Insert("TALVO_VEN.TRANSP_PARAMETROS_REGRAS", {{"ID_TRANSP_PARAMETROS_REGRAS", 5}, {"DESCRICAO", "Três vezes"}});
    db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 97801}, {"RAZAO_SOCIAL", "Transportes Exemplo"},
                                           {"ID_ENTIDADE", 97801}, {"ID_TRANSP_PARAMETROS_REGRAS", 5},
                                           {"CRITERIO_APROVACAO_PARCELAS", "S"}});
    for (int n = 1; n <= 3; ++n)
        db.Insert("TALVO_VEN.TRANSP_PARAMETROS_PARCELAS",
                  {{"ID_TRANSP_PARAMETROS_PARCELAS", n}, {"ID_TRANSP_PARAMETROS_REGRAS", 5}, {"NUMERO", n},
                   {"PERCENTUAL", 33.33}, {"DIAS_VENCIMENTO", 30 * n}});
    auto form = Importacao("cte300_frete.xml", "CTE");
    // Set before the loading because the instalments are made there, earlier than the point where
    // InformaCategoria would give the category.
    form->SeqCategoriaEntrada = Variant(20);
    form->CarregaDadosNotaFiscal();
    auto& titulos = form->RxMTitulos;
    // Also guards the loop below, which uses the row's position as index into two arrays of three.
    ASSERT_EQ(titulos.RecordCount(), 3);
    // Three times 33.33 % of 100 makes 99.99, and the last instalment takes the missing cent.
    const double valores[] = {33.33, 33.33, 33.34};
    // Under the carrier's criterion S only the first instalment starts out approved.
    const int aprovados[] = {1, 0, 0};
    int i = 0;
    for (titulos.First(); !titulos.Eof(); titulos.Next(), ++i) {
        EXPECT_DOUBLE_EQ(titulos.FieldByName("Valor").AsFloat(), valores[i]);
        EXPECT_EQ(titulos.FieldByName("Aprovado").AsInteger(), aprovados[i]);
    }
    titulos.First();
    // The first term is 30 days, so the count begins on 11/12/2026.
    EXPECT_EQ(platform::text::FormatDateTime("dd/mm/yyyy", titulos.FieldByName("DataVencimento").AsDateTime()),
              "10/01/2027");
    // Titles made by the rule can't be joined by ones typed in by hand.
    EXPECT_FALSE(form->sbInserirTitulo->Enabled);
}

TEST_F(ImportacaoXmlTest, TheRulesAreInForceFromTheirStartDay)
{
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET INICIO_IMPOSTO_ENTRADA_AUTO = TO_DATE('10/03/2026', 'DD/MM/YYYY')");
    auto form = Importacao("nfe400_compra.xml", "NFE");
    form->CarregaDadosNotaFiscal();
    // One day before the start the rules are still off and the CFOP column can be edited. On the
    // start day itself they apply and the column becomes read-only.
    form->edt_Data->SetText("09/03/2026");
    form->HabilitaDesabilitaImpostoEntradaAutomatico();
    EXPECT_FALSE(form->vImpostoEntradaAutomatico);
    EXPECT_FALSE(form->btnVisualizaRegrasImpostos->Visible);
    EXPECT_FALSE(form->Coluna("CfopPara")->Properties.ReadOnly);
    form->edt_Data->SetText("10/03/2026");
    EXPECT_TRUE(form->vImpostoEntradaAutomatico) << "the date's change runs the switch";
    EXPECT_TRUE(form->Coluna("CfopPara")->Properties.ReadOnly);

    // Without an ICMS rule the lookup stops under the ICMS heading and does not run again.
    const std::string erro = ErroDeDeParaV3([&] { InformaCategoria(*form, "10/03/2026", "10"); });
    // A result of 0 from rfind with start 0 means that the text begins with the heading, whatever
    // detail follows it.
    EXPECT_EQ(erro.rfind(kErroRegraICMS, 0), 0u) << erro;
    EXPECT_NE(erro.find("Não foi encontrado uma Regra de impostos de ICMS"), std::string::npos);
    // The states in the message are the ones the header was loaded with, which shows the key that
    // the rule was searched by.
    EXPECT_NE(erro.find(" UF Origem: SP\r UF Destino: MS"), std::string::npos) << erro;
    const int linhas = form->RxMemoryData.RecordCount();
    // Called without the error helper, so a second failing lookup would throw and fail the test.
    InformaCategoria(*form, "10/03/2026", "10");
    EXPECT_EQ(form->RxMemoryData.RecordCount(), linhas);
}

// Once the rules are in force they take the place of the learned links. Item 2 shows it well: it
// has no linked material, and its IPI code becomes 49 from the rule where the link would give 03.
TEST_F(ImportacaoXmlTest, TheRulesGiveTheItemsCodesAndRates)
{
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET INICIO_IMPOSTO_ENTRADA_AUTO = TO_DATE('10/03/2026', 'DD/MM/YYYY')");
    // The ICMS rule is tied to the category and to both states, SP to MS as in the document. The
    // IPI and PIS/COFINS rules below name the category only.
    db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_ICMS",
              {{"ID_PARAMETRO_IMP_ENT_ICMS", 7}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10}, {"UF_ORIGEM", "SP"},
               {"UF_DESTINO", "MS"}, {"CODIGO_NATUREZA_OPERACAO", 2102}, {"CODIGO_SITUACAO_TRIBUTARIA", "000"},
               {"ALIQUOTA", 7}});
    db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_IPI", {{"ID_PARAMETRO_IMP_ENT_IPI", 8}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10},
                                                  {"CODIGO_SITUACAO_TRIBUTARIA", "49"}, {"ALIQUOTA", 0}});
    db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_PISCOFINS",
              {{"ID_PARAMETRO_IMP_ENT_PISCOFINS", 9}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10},
               {"CODIGO_SITUACAO_TRIBUTARIA", "50"}, {"ALIQUOTA_PIS", 1.65}, {"ALIQUOTA_COFINS", 7.6}});
    auto form = Importacao("nfe400_compra.xml", "NFE");
    form->CarregaDadosNotaFiscal();
    InformaCategoria(*form, "10/03/2026", "10");
    auto& item = LinhaDeParaV3(*form, 2);
    EXPECT_EQ(item.FieldByName("CfopPara").AsString(), "2102");
    EXPECT_EQ(item.FieldByName("IcmsPara").AsString(), "000");
    EXPECT_DOUBLE_EQ(item.FieldByName("AliquotaIcms").AsFloat(), 7);
    EXPECT_EQ(item.FieldByName("IpiPara").AsString(), "49");
    EXPECT_EQ(item.FieldByName("CofinsPara").AsString(), "50");
    // The row keeps the number of the rule that was applied, so its origin can be traced later.
    EXPECT_DOUBLE_EQ(item.FieldByName("id_parametro_imp_ent_PISCOFINS").AsFloat(), 9);
    EXPECT_DOUBLE_EQ(item.FieldByName("VALOR_ICMS_ST_RETIDO").AsFloat(), 10.80) << "withheld ST from the document";
    EXPECT_TRUE(form->btnVisualizaRegrasImpostos->Visible);
}

// The readers take the parent node and look for a known group inside it. The Simples code in CSOSN
// lands in the same Cst field as an ordinary CST.
TEST(ImportacaoXmlLeitores, TaxGroupsReadTheirFirstPresentGroup)
{
    auto documento = platform::xml::TXMLDocument::Create();
    documento->LoadFromXML(
        "<imposto><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"
        "<IPI><IPITrib><CST>50</CST><vBC>10.00</vBC><pIPI>5</pIPI><vIPI>0.50</vIPI></IPITrib></IPI>"
        "<PIS><PISQtde><CST>03</CST><vPIS>1.20</vPIS></PISQtde></PIS>"
        "<ICMSPart><ICMSPart><orig>0</orig><CST>10</CST></ICMSPart></ICMSPart></imposto>");
    const auto raiz = documento->DocumentElement();
    EXPECT_EQ(retornaImpostoICMS(U_ImportacaoXML::NoDoCaminho(raiz, "ICMS")).Cst, "102");
    EXPECT_EQ(retornaImpostoICMS(U_ImportacaoXML::NoDoCaminho(raiz, "ICMSPart")).Cst, "")
        << "a partition group is not read";
    const ImpostoXML ipi = retornaImpostoIPI(U_ImportacaoXML::NoDoCaminho(raiz, "IPI"));
    EXPECT_EQ(ipi.Cst, "50");
    EXPECT_EQ(ipi.Valor, "0.50");
    const ImpostoXML pis = retornaImpostoPIS(U_ImportacaoXML::NoDoCaminho(raiz, "PIS"));
    EXPECT_EQ(pis.Cst, "03");
    EXPECT_EQ(pis.Valor, "1.20");
    // PISQtde has no percentage, and the missing element reads as empty text, not as zero.
    EXPECT_EQ(pis.Aliquota, "");
}

}

namespace {

// One row of the advance table: the open title put in the database, the answer given to the
// question, and what the form must then hold.
struct CasoAdiantamento {
    const char* caso;
    // A valor of 0 means that no advance is inserted. The amount in pago is recorded as already
    // used through notes and is inserted only when above 0.
    double valor, pago;
    const char* origem;
    int empresa;
    const char* cgcFornecedor;
    // With 0 no question is scripted, which is how the cases where nothing is offered are written.
    int resposta;
    int adiantamentos;
    double valorAdiantamento;
    // The remaining instalments in table order, without the advance's own row. An empty list means
    // that the advance covers the whole note.
    std::vector<double> parcelas;
};

}

// The supplier group's one open advance is offered to the note; taken, it lessens or replaces the instalments.
TEST_F(ImportacaoXmlTest, TheLoadingOffersTheSuppliersOneOpenAdvance)
{
    // Companies 2 and 3 become branches of company 1, under which the note is loaded. Company 9 is
    // left out on purpose for the unrelated case.
    db.Insert("TALVO_FIS.FILIAL", {{"CODIGO_EMPRESA", 1}, {"CODIGO_EMPRESA_FILIAL", 2}});
    db.Insert("TALVO_FIS.FILIAL", {{"CODIGO_EMPRESA", 1}, {"CODIGO_EMPRESA_FILIAL", 3}});
    db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 97805}, {"RAZAO_SOCIAL", "Charqueada Matriz"},
                                       {"CGC", "97805000000100"}});
    // Names 97805 as head office of the note's supplier, so that a title in the head office's name
    // counts for the same group.
    db.Session().Execute("UPDATE TALVO_MAT.FORNECEDOR SET CGC_MATRIZ = '97805000000100' WHERE CODIGO_FORNECEDOR = 97800");
    // Two cases turn on a limit: an advance of 300 against a note of 265.30 is taken only up to
    // 265.30, and one of 150 with 50 already used offers the remaining 100.
    const CasoAdiantamento casos[] = {
        {"no advance: the document's instalments", 0, 0, "A", 1, "", 0, 0, 0, {132.65, 132.65}},
        {"refused: the instalments", 100, 0, "A", 1, "97800000000108", mrNo, 0, 0, {132.65, 132.65}},
        {"taken: each instalment less the advance", 100, 0, "A", 1, "97800000000108", mrYes, 1, 100, {32.65, 32.65}},
        {"larger than the total: the total, no instalment", 300, 0, "A", 1, "97800000000108", mrYes, 1, 265.30, {}},
        {"partly paid through notes: the open rest", 150, 50, "T", 1, "97800000000108", mrYes, 1, 100, {32.65, 32.65}},
        {"fully paid through notes: not offered", 150, 150, "A", 1, "97800000000108", 0, 0, 0, {132.65, 132.65}},
        {"a materials title: not offered", 100, 0, "M", 1, "97800000000108", 0, 0, 0, {132.65, 132.65}},
        {"of the head office, in a sibling branch", 100, 0, "A", 3, "97805000000100", mrYes, 1, 100, {32.65, 32.65}},
        {"of an unrelated company: not offered", 100, 0, "A", 9, "97800000000108", 0, 0, 0, {132.65, 132.65}},
    };
    for (const CasoAdiantamento& c : casos) {
        // The cases share one database and reuse title 97850, so the title and the payment of the
        // previous case must go first.
        db.Session().Execute("DELETE FROM TALVO_FIN.TITULO_PAGAR");
        db.Session().Execute("DELETE FROM TALVO_MAT.VENCIMENTOS_NOTA");
        db.Session().SetCompany(Variant(1));
        if (c.valor > 0) {
            db.Insert("TALVO_FIN.TITULO_PAGAR",
                      {{"SEQUENCIAL_TITULO_PAGAR", 97850}, {"CODIGO_EMPRESA", c.empresa},
                       {"CODIGO_FORNECEDOR", std::string(c.cgcFornecedor) == "97805000000100" ? 97805 : 97800},
                       {"NUMERO_TITULO", "AD-1"}, {"VALOR", c.valor}, {"ORIGEM", c.origem},
                       {"DATA_VENCIMENTO", platform::text::EncodeDate(2026, 12, 20)}, {"SITUACAO_APROVACAO", "A"}});
            if (c.pago > 0)
                db.Insert("TALVO_MAT.VENCIMENTOS_NOTA",
                          {{"SEQUENCIAL_VENCIMENTO", 1}, {"SEQUENCIAL_TITULO_PAGAR", 97850}, {"VALOR_PAGO", c.pago}});
        }
        auto form = Importacao("nfe400_compra.xml", "NFE");
        {
            ScriptedDriver driver;
            if (c.resposta)
                driver.ExpectMessage(MsgDlgType::Confirmation, kPerguntaAdiantamento, c.resposta);
            form->CarregaDadosNotaFiscal();
            driver.Verify();
        }
        auto& t = form->RxMTitulos;
        int adiantamentos = 0;
        std::vector<double> parcelas;
        for (t.First(); !t.Eof(); t.Next()) {
            // The Adiantamento mark separates the advance's row from the ordinary instalments,
            // which are collected for the comparison after the loop.
            if (t.FieldByName("Adiantamento").AsInteger() != 1) {
                parcelas.push_back(t.FieldByName("Valor").AsFloat());
                continue;
            }
            ++adiantamentos;
            EXPECT_NEAR(t.FieldByName("Valor").AsFloat(), c.valorAdiantamento, 1e-9) << c.caso;
            EXPECT_EQ(t.FieldByName("NumeroDuplicata").AsString(), "AD-1") << c.caso;
            // On an advance's row this field holds the title's own number, whereas an ordinary
            // instalment has its position, such as 2, here.
            EXPECT_EQ(t.FieldByName("Sequencial").AsInteger(), 97850) << c.caso;
            EXPECT_EQ(t.FieldByName("SequencialTitulo").AsFloat(), 97850) << c.caso;
            EXPECT_EQ(t.FieldByName("Aprovado").AsInteger(), 1) << c.caso;
            // This also holds for the title of head office 97805: the row takes the supplier of
            // the note, not that of the title.
            EXPECT_EQ(t.FieldByName("Fornecedor").AsFloat(), 97800) << c.caso << ": the note's supplier";
            EXPECT_EQ(platform::text::FormatDateTime("dd/mm/yyyy", t.FieldByName("DataVencimento").AsDateTime()),
                      "20/12/2026")
                << c.caso;
        }
        EXPECT_EQ(adiantamentos, c.adiantamentos) << c.caso;
        // Has to stop the case on a different count, because the loop below indexes both lists
        // together.
        ASSERT_EQ(parcelas.size(), c.parcelas.size()) << c.caso;
        for (std::size_t i = 0; i < parcelas.size(); ++i)
            EXPECT_NEAR(parcelas[i], c.parcelas[i], 1e-9) << c.caso;
    }
}

TEST_F(ImportacaoXmlTest, AnAdvanceAlreadyInTheNoteIsNotOfferedAgain)
{
    // Two open advances call for the plural question, unlike the single one above. After the
    // refusal nothing may count towards the sum of advances.
    for (int sequencial : {97850, 97851})
        db.Insert("TALVO_FIN.TITULO_PAGAR",
                  {{"SEQUENCIAL_TITULO_PAGAR", sequencial}, {"CODIGO_EMPRESA", 1}, {"CODIGO_FORNECEDOR", 97800},
                   {"NUMERO_TITULO", "AD-" + std::to_string(sequencial)}, {"VALOR", 50}, {"ORIGEM", "A"}});
    auto form = Importacao("nfe400_compra.xml", "NFE");
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Confirmation, kPerguntaAdiantamentos, mrNo);
        form->CarregaDadosNotaFiscal();
        driver.Verify();
    }
    EXPECT_EQ(form->Q_Titulo_Adiantamento.RecordCount(), 2) << "two advances: the picker's question, refused";
    EXPECT_EQ(form->somaTitulosAdiantamento(), 0);
    // Puts title 97850 into the list that the query leaves out, as if the note already held it.
    U_TALVO::InsereClausulaIn(1, Variant(97850));
    // The open query still holds its old rows, so it must be closed and opened again before the
    // list has an effect.
    form->Q_Titulo_Adiantamento.Close();
    form->Q_Titulo_Adiantamento.Open();
    ASSERT_EQ(form->Q_Titulo_Adiantamento.RecordCount(), 1);
    EXPECT_EQ(form->Q_Titulo_Adiantamento.FieldByName("NUMERO_TITULO").AsString(), "AD-97851");
    // The titles were inserted without an approval state, and the query answers 0 for it. It
    // likewise turns origin A into a readable description.
    EXPECT_EQ(form->Q_Titulo_Adiantamento.FieldByName("SITUACAO_APROVACAO").AsInteger(), 0);
    EXPECT_EQ(form->Q_Titulo_Adiantamento.FieldByName("DESCRICAO_ORIGEM").AsString(), "Adiantamento");
}
