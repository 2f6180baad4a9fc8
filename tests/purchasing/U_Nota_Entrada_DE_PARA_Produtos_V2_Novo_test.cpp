/*
 * Drives the import form for the older XML layouts from a sample document to the saved purchase
 * note, and sets it against the current form where the two behave differently. The V2 form is
 * handled through a pointer to the V3 form, its base, so one helper serves both. A test loads a
 * sample with Carrega or Abre, changes rows in the form's memory tables, and saves through Importa
 * when success is expected or ErroAoGravar when a refusal is; the results are then read from the
 * tables. Boxes and modal forms must be scripted in the driver before the action that opens them,
 * and Verify afterwards confirms they came. The form, the database, the fixed clock and a few
 * global import flags are shared between the helpers.
 */
#include "tests/purchasing/ImportacaoXmlFixture.h"
#include "tests/purchasing/OrdensCompraFixture.h"

#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Dados_XML_Novo.h"
#include "purchasing/U_ImportacaoXML.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace platform::ui;
using platform::text::Variant;
using U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::EditaCampo;
using U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaLinha;
using ordens_compra::InsereOrdens;

namespace {

// The older layouts' samples saved on 15/12/2026: the supplier's NF-e 3.10 in the purchase category 10, the
// carrier's CT-e 2.00 of three components in the freight category 20.
class ImportacaoV2Test : public ImportacaoXmlTest {
protected:
    // The scoped clock refers to this one, so it has to be declared first: members are built in
    // order of declaration and destroyed in reverse.
    platform::text::SettableClock relogio{platform::text::EncodeDate(2026, 12, 15)};
    platform::text::ScopedClock guarda{relogio};
    // Held as the V3 type so that either layout's form fits. A test that needs a member declared
    // only in V2 casts it back.
    Owned<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> form;
    ScriptedDriver driver;

    void SetUp() override
    {
        ImportacaoXmlTest::SetUp();
        // The flag is global and one test below turns it on, so each test starts with it off.
        U_ImportacaoXML::ImportacaoAutomatica = false;
        DadosGravacao();
        db.Insert("TALVO_FIS.MODELO_DOCUMENTO_EFD", {{"ID_MODELO_DOCUMENTO_EFD", 57}, {"CODIGO", "57"}});
        for (const auto& [id, ibge, nome] :
             {std::tuple{1, 5002704, "CAMPO GRANDE"}, std::tuple{2, 5003207, "CORUMBA"}})
            db.Insert("TALVO_FIN.CIDADE", {{"CODIGO_CIDADE", id}, {"ID_CIDADE", id}, {"CIDADE", nome}, {"UF", "MS"},
                                           {"CODIGO_MUNICIPIO_IBGE", ibge}});
        // Category 30 is a return; the missing-quantity case of the save's checks uses it. The
        // customer below has the same entity number, 97800, as the supplier of the samples.
        db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", 30},
                                                       {"SEQUENCIAL_CATEGORIA_ENTRADA", 30},
                                                       {"DESCRICAO", "Devolução de vendas"}, {"DEVOLUCAO", 1}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 97800}, {"ID_ENTIDADE", 97800}});
    }

    void TearDown() override
    {
        // These globals outlive the test, so they go back to their resting values. The form is
        // destroyed before the base tear-down takes away the data it works on.
        U_ImportacaoXML::TipoDocumentoXML = "NFe";
        ModoImportacaoXML = false;
        form.reset();
        ImportacaoXmlTest::TearDown();
    }

    // The sample in the V2 form, loaded and given its category.
    void Carrega(const std::string& Arquivo, const std::string& Especie, const std::string& Categoria,
                 Component* Escolha = nullptr)
    {
        // Assigning a new form releases the one before, so a test can call this in a loop.
        form = Importacao<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>(Arquivo, Especie, Escolha);
        // The order matters: the document is read first and the category given second, because the
        // item rows appear only once a category has been accepted.
        form->CarregaDadosNotaFiscal();
        InformaCategoria(*form, "15/12/2026", Categoria);
        // With the grid's checks off the tests can write whatever codes they need into the rows;
        // wrong ones are then left for the save to find. A test about the grid's own checks turns
        // them back on.
        form->Confere = false;
    }

    // Loaded, and every row mapped with the PARA CFOP.
    void Abre(const std::string& Arquivo, const std::string& Especie, const std::string& Categoria,
              const std::string& CfopPara, Component* Escolha = nullptr)
    {
        Carrega(Arquivo, Especie, Categoria, Escolha);
        auto& d = form->RxMemoryData;
        // Ordered by a field the loop never writes, so posting a row cannot move it and make the
        // walk skip or repeat one.
        d.SetIndexFieldNames("id_item");
        for (d.First(); !d.Eof(); d.Next()) {
            // In the NF-e sample TRS-01 becomes material 97800 and the other item 97801. None of
            // the CT-e's components has that code, so its three rows land on 97801 together.
            const bool traseiro = d.FieldByName("ProdutoDe").AsString() == "TRS-01";
            // ProdutoPara comes first because a change of product can fill in the row's unit and
            // conversion factor; the later pairs then put the unit KG, the warehouse 1 and the
            // factor 1 over it.
            for (const auto& [campo, valor] :
                 {std::pair{"ProdutoPara", Variant(traseiro ? "97800" : "97801")}, std::pair{"CfopPara", Variant(CfopPara)},
                  std::pair{"IcmsPara", Variant("090")}, std::pair{"IpiPara", Variant(traseiro ? "50" : "03")},
                  std::pair{"CofinsPara", Variant("01")}, std::pair{"UnidadeMaterial", Variant("KG")},
                  std::pair{"CodigoAlmoxarifado", Variant(1)}, std::pair{"FatorConversao", Variant(1.0)}})
                U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::EditaCampo(d, campo).SetAsVariant(valor);
            U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaLinha(d);
        }
    }


    // "&Importar" expected to succeed: the success box, then the header form on the new note.
    double Importa(const std::string& Documento)
    {
        // Returns the sequence number of the note that the header form showed, or 0 if that form
        // never opened. The caller still has to call Verify.
        double mostrada = 0;
        driver.ExpectMessage(MsgDlgType::Information, "Documento " + Documento + " - Dados Importados com sucesso.");
        // The handler runs while the header form is open, and what it shows is copied there
        // because the form is closed before the click returns. A form of another class makes the
        // cast throw.
        driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&](Form& f) {
            auto& cabecalho = dynamic_cast<TF_Nota_Entrada_Detalhe_Novo&>(f);
            mostrada = cabecalho.MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
            abertaPelaLista =
                !ModoImportacaoXML && cabecalho.PageControl1->ActivePage() == cabecalho.TabSheetItens;
            f.Close();
        });
        // Clicked only after the box and the modal form have been scripted, since both come up
        // inside this call.
        form->B_GravaClick(form->B_Grava);
        return mostrada;
    }

    // The header form was shown as the purchase-invoice list's edit button shows it: out of the import mode, on
    // the items tab.
    bool abertaPelaLista = false;

    // The text goes into the statement right after FROM, which lets callers add a WHERE clause to
    // the table's name.
    static double Conta(const std::string& Tabela)
    {
        return U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM " + Tabela}).AsFloat();
    }

    // Turns the table into one text per row, the fields joined by "|", in the table's current
    // order; a null field reads as empty. The cursor is left past the last row, so a caller must
    // move it before touching a field.
    static std::vector<std::string> Linhas(platform::db::MemTable& Tabela, std::initializer_list<const char*> Campos)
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
};

}

TEST_F(ImportacaoV2Test, ACTeOfThreeComponentsLoadsThreeRowsEachWithTheWholeIcmsItsTitlesAndPaperNotes)
{
    Carrega("cte200_frete.xml", "CTE", "20");
    EXPECT_EQ(form->Caption, "Importação de XML CTe 2.00 e NFe 3.10");
    EXPECT_EQ(form->cxGrid1->Height, 135);
    form->RxMemoryData.SetIndexFieldNames("id_item");
    // The base of each row is the whole freight, 100 + 30 + 20 = 150, and its ICMS 12 % of that,
    // 18; neither is shared out by the component's own value.
    EXPECT_EQ(Linhas(form->RxMemoryData,
                     {"id_item", "ProdutoDescricao", "ProdutoValor", "BaseCalculoIcms", "AliquotaIcms", "ValorIcms"}),
              (std::vector<std::string>{"0|FRETE PESO|100|150|12|18", "1|PEDAGIO|30|150|12|18", "2|GRIS|20|150|12|18"}));
    // A title without a value keeps the field empty instead of 0. The save refuses such titles, so
    // the tests that want this sample saved delete the last two first.
    EXPECT_EQ(Linhas(form->RxMTitulos, {"Valor", "NumeroDuplicata"}),
              (std::vector<std::string>{"150|92802", "|92802", "|92802"}))
        << "the fat valued with vOrig, the dup without one";
    // The paper notes keep their values as the document writes them, with a point, while their
    // dates are turned into day/month/year.
    EXPECT_EQ(Linhas(form->RxMemoryDocRelacionados, {"especie", "Mod", "serie", "Nota", "DataEmissao", "Valor"}),
              (std::vector<std::string>{"NFP|04|1|555|09/12/2026|1000.00", "NF|01|2|777|08/12/2026|500.00",
                                        "|55|3|888|07/12/2026|200.00", "NFe|NFe||||"}))
        << "an NF-e the company has no document of keeps its key only";
}

TEST_F(ImportacaoV2Test, TheSavesChecksStopWithTheirBoxAndImportacaoNaoRealizadaAndWriteNothing)
{
    // The cases stop at different checks: a CFOP of three digits, an item without quantity, and
    // the CT-e's two titles without value.
    const struct {
        const char* arquivo;
        const char* especie;
        const char* categoria;
        const char* cfop;
        MsgDlgType tipo;
        std::string mensagem;
    } casos[] = {
        {"nfe310_compra.xml", "NFE", "10", "210", MsgDlgType::Warning,
         " - O Campo CFOP Para 210 não pode ser menor que 4 dígitos."},
        {"nfe310_compra.xml", "NFE", "30", "2101", MsgDlgType::Information,
         " - Atenção! Existem itens sem quantidade informada!\r\nPara gravar o item é necessário que a quantidade "
         "esteja preenchida! Por Favor Verifique os itens!"},
        {"cte200_frete.xml", "CTE", "20", "1353", MsgDlgType::Information, " - Existe título sem valor informado."},
    };
    for (const auto& c : casos) {
        Abre(c.arquivo, c.especie, c.categoria, c.cfop);
        // Only the return case needs a spoiled row. One converted quantity of 0 is enough to stop
        // the whole save; the second item keeps its own.
        if (std::string(c.categoria) == "30") {
            auto& d = form->RxMemoryData;
            d.First();
            U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::EditaCampo(d, "QuantidadeConvertida").SetAsFloat(0);
            U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaLinha(d);
        }
        driver.ExpectMessage(c.tipo, c.mensagem);
        const std::string erro = ErroAoGravar(*form);
        driver.Verify();
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the error begins with the phrase, whatever detail follows it.
        EXPECT_EQ(erro.rfind("Importação não realizada!\r\r", 0), 0u) << erro;
        // A refusal must not leave a transaction open on the connection, or the next case would
        // work inside it.
        EXPECT_FALSE(form->q_CategoriaEntrada.GetDatabase().InTransaction());
        EXPECT_EQ(Conta("TALVO_MAT.NOTA_ENTRADA"), 0) << c.mensagem;
    }
}

TEST_F(ImportacaoV2Test, AnNFe310IsSavedWithItsMessageAndLeftOpenInTheHeaderForm)
{
    // The purchase factor of KG for 97801, which the supplier sells in CX.
    db.Insert("TALVO_MAT.CONVERSAO_UNIDADE",
              {{"CODIGO_MATERIAL", 97801}, {"UNIDADE_MEDIDA_CONVERSAO", "KG"}, {"FATOR_CONVERSAO", 0.5}});
    Abre("nfe310_compra.xml", "NFE", "10", "2101");
    EXPECT_TRUE(form->RxMTitulos.RecordCount() == 2);
    const double mostrada = Importa("92801");
    driver.Verify();
    // The header form has to open on the very note the import has just written.
    EXPECT_EQ(mostrada, form->SequencialNotaEntrada);
    EXPECT_EQ(std::pair(form->pnlGerandoNota->Left, form->pnlGerandoNota->Top), std::pair(400, 264))
        << "the waiting panel stands where the older form has it";
    EXPECT_TRUE(abertaPelaLista) << "the list's edit button opens the note";
    EXPECT_EQ(Conta("TALVO_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 92801 AND SITUACAO = 'A'"), 1)
        << "the note is not closed by the import";
    EXPECT_EQ(Conta("TALVO_MAT.ITEM_ENTRADA"), 2);
    // The row's factor is 1, so the converted quantity stays 3, while the stock quantity takes the
    // material's factor: 3 x 0.5 = 1.5, read back with a decimal comma.
    EXPECT_EQ(U_TALVO::PrimeiroValor({"SELECT QUANTIDADE || '|' || QUANTIDADE_CONVERSAO || '|' || QUANTIDADE_UND || "
                                      "'|' || SITUACAO_TRIBUTARIA_ICMS FROM TALVO_MAT.ITEM_ENTRADA WHERE "
                                      "CODIGO_MATERIAL = 97801"})
                  .AsString(),
              "3|3|1,5|090")
        << "the quantities as read, the stock unit's by the purchase factor, the ICMS code as its situation";
    EXPECT_EQ(Conta("TALVO_FIN.TITULO_PAGAR"), 2);
    // The item totals are 90.00 + 150.00 = 240, with the IPI of 9.50 kept in its own column.
    EXPECT_EQ(U_TALVO::PrimeiroValor({"SELECT SUM(VALOR_TOTAL) || '|' || SUM(VALOR_IPI_NFE) || '|' || "
                                      "MIN(LIBERADO_VALOR_PIS_NFE) || MIN(LIBERADO_VALOR_COFINS_NFE) || '|' || "
                                      "MAX(DESTACA_IPI_BASE_CALCULO_ICMS) FROM TALVO_MAT.ITEM_ENTRADA"})
                  .AsString(),
              "240|9,5|11|0")
        << "the items' totals without their IPI, PIS and COFINS released as the other taxes, no IPI highlight";
}

// A supplier's code learned for a material that another link of the material already holds leaves the first
// link as it is: the links' key would refuse it and the note with it.
TEST_F(ImportacaoV2Test, ALearnedSupplierCodeThatAnotherLinkHoldsLeavesTheLinksAlone)
{
    // Both links join supplier 97800 to material 97801 and differ only in their code. The first
    // one still reading "5" after the save shows that it was not rewritten to a code the second
    // already holds.
    for (const auto& [sequencial, codigo] : {std::pair{97901, "5"}, std::pair{97902, "07"}})
        db.Insert("TALVO_MAT.MATERIAL_FORNECEDOR", {{"SEQUENCIAL_MATERIAL_FORNECEDOR", sequencial},
                                                    {"CODIGO_MATERIAL_FORNECEDOR", codigo},
                                                    {"CODIGO_FORNECEDOR", 97800}, {"CODIGO_MATERIAL", 97801}});
    Abre("nfe310_compra.xml", "NFE", "10", "2101");
    Importa("92801");
    driver.Verify();
    EXPECT_EQ(U_TALVO::PrimeiroValor({"SELECT CODIGO_MATERIAL_FORNECEDOR FROM TALVO_MAT.MATERIAL_FORNECEDOR WHERE "
                                      "SEQUENCIAL_MATERIAL_FORNECEDOR = 97901"})
                  .AsString(),
              "5");
}

// A direct-application material chosen in its search takes the memo's lines as the note's orders when it has none.
TEST_F(ImportacaoV2Test, ADirectMaterialChosenTakesTheMemosOrders)
{
    // Marked before the form is made, so the material is already of direct application when the
    // search returns it.
    db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET APLICACAO_DIRETA = 1 WHERE CODIGO_MATERIAL = 97801");
    form = Importacao<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>("nfe310_compra.xml", "NFE");
    form->Show();
    InformaCategoria(*form, "15/12/2026", "10");
    // The document's items bring order rows of their own with the category. Reopening the memory
    // table clears them, leaving the memo's line as the only source of an order.
    form->RxMemoryOrdemCompra.Close();
    form->RxMemoryOrdemCompra.Open();
    form->Memo_OrdemCompra->SetLines({"OC-0015"});
    auto& d = form->RxMemoryData;
    ASSERT_TRUE(d.Locate("ProdutoDe", Variant("MIU-07")));
    const auto colunas = form->cxGrid1DBBandedTableView1->VisibleColumns();
    // The click below takes the column's place among the visible ones, so it is counted here
    // instead of being fixed; hiding or moving another column does not break the test.
    const int coluna =
        static_cast<int>(std::find(colunas.begin(), colunas.end(), form->Coluna("ProdutoPara")) - colunas.begin());
    driver.OnModal("F_PesquisaGlobal5", [](Form&) {
        auto& q = F_PesquisaGlobal5->Query;
        // Walks the result to the wanted material with an empty loop body. The assertion after it
        // matters: at the end of the result, OK would not be choosing 97801.
        for (q.First(); !q.Eof() && q.Fields()[0].AsString() != "97801"; q.Next()) {
        }
        ASSERT_FALSE(q.Eof());
        F_PesquisaGlobal5->B_OK->click();
    });
    form->cxGrid1DBBandedTableView1->click_cell_button(d.RecNo(), coluna);
    driver.Verify();
    // The single row comes from the memo: nothing but the choice of the material ran since the
    // table was emptied.
    EXPECT_EQ(Linhas(form->RxMemoryOrdemCompra, {"NUMERO_ORDEM_COMPRA"}), std::vector<std::string>{"OC-0015"});
}

// A category that has the quantity typed in its auxiliary unit writes the stock-unit quantity as converted.
TEST_F(ImportacaoV2Test, TheAuxiliaryUnitsCategoryWritesTheConvertedQuantity)
{
    db.Insert("TALVO_MAT.CONVERSAO_UNIDADE",
              {{"CODIGO_MATERIAL", 97801}, {"UNIDADE_MEDIDA_CONVERSAO", "KG"}, {"FATOR_CONVERSAO", 0.5}});
    // Switched on before Abre, which gives the form this category. The material's factor is the
    // same 0.5 as in the plain save above, so the flag alone accounts for 3 being written instead
    // of 1.5.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_QTDE_AUX_MOV_ESTOQUE = 1 WHERE "
                         "SEQUENCIAL_CATEGORIA_ENTRADA = 10");
    Abre("nfe310_compra.xml", "NFE", "10", "2101");
    Importa("92801");
    driver.Verify();
    EXPECT_EQ(U_TALVO::PrimeiroValor({"SELECT QUANTIDADE_UND FROM TALVO_MAT.ITEM_ENTRADA WHERE CODIGO_MATERIAL = 97801"})
                  .AsString(),
              "3")
        << "not the purchase factor's 1,5";
}

// The older layout reads no base reduction from the document: the current one does.
TEST_F(ImportacaoV2Test, AnItemsBaseReductionIsNotRead)
{
    // The two fragments agree with each other: 95.00 at 12 % is 11.40, and 95.00 less 30 % is
    // 66.50, which at 12 % is 7.98. The second takes the place of the first in the sample.
    const std::string icms00 = "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>95.00</vBC>"
                               "<pICMS>12.0000</pICMS><vICMS>11.40</vICMS></ICMS00>";
    const std::string icms20 = "<ICMS20><orig>0</orig><CST>20</CST><modBC>3</modBC><pRedBC>30.00</pRedBC>"
                               "<vBC>66.50</vBC><pICMS>12.0000</pICMS><vICMS>7.98</vICMS></ICMS20>";
    // The same change is made to a 3.10 sample in the V2 form and a 4.00 sample in the current
    // one, so the expected reduction, 0 or 30, is the only thing that differs.
    for (const auto& [arquivo, v2, reducao] :
         {std::tuple{"nfe310_compra.xml", true, 0.0}, std::tuple{"nfe400_compra.xml", false, 30.0}}) {
        SCOPED_TRACE(arquivo);
        if (v2)
            form = ImportacaoAlterada<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>(arquivo, "NFE", icms00, icms20);
        else
            form = ImportacaoAlterada(arquivo, "NFE", icms00, icms20);
        form->CarregaDadosNotaFiscal();
        InformaCategoria(*form, "15/12/2026", "10");
        auto& d = form->RxMemoryData;
        // The row is found by the code made of origin 0 and CST 20, which also proves that the
        // altered item was read.
        ASSERT_TRUE(d.Locate("IcmsDe", Variant("020")));
        EXPECT_DOUBLE_EQ(d.FieldByName("ValorIcms").AsFloat(), 7.98);
        EXPECT_DOUBLE_EQ(d.FieldByName("ReducaoIcms").AsFloat(), reducao);
    }
}

// A blocked material is refused in the older layout's box and the row loses it, with or without an unattended
// importer: the form raises nothing.
TEST_F(ImportacaoV2Test, ABlockedMaterialIsRefusedInABoxWithoutAnError)
{
    db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET APLICACAO_DIRETA = 1 WHERE CODIGO_MATERIAL = 97802");
    // Runs with the unattended flag off and on, and expects the same box and no exception both
    // times.
    for (const bool automatica : {false, true}) {
        SCOPED_TRACE(automatica);
        Carrega("nfe310_compra.xml", "NFE", "10");
        // Set after the load, so that only the choice of the material happens under the flag.
        U_ImportacaoXML::ImportacaoAutomatica = automatica;
        auto& d = form->RxMemoryData;
        d.First();
        // The blocked material is of direct application, so the row starts from 0: a 1 afterwards
        // could only have come from it.
        EditaCampo(d, "AplicacaoDireta").SetAsInteger(0);
        GravaLinha(d);
        driver.ExpectMessage(MsgDlgType::Information, " - Material não existe ou está bloqueado!");
        EXPECT_NO_THROW(EditaCampo(d, "ProdutoPara").SetAsString("97802"));
        driver.Verify();
        EXPECT_EQ(d.FieldByName("ProdutoPara").AsString(), "");
        EXPECT_EQ(d.FieldByName("DescricaoProdutoPara").AsString(), "");
        // Its validation does nothing: the blocked material's direct application never reaches the row.
        EXPECT_EQ(d.FieldByName("AplicacaoDireta").AsInteger(), 0);
        EXPECT_FALSE(form->GBDistribuicao->Visible);
    }
    // Put back by hand because the flag is global and would otherwise stay on after this test.
    U_ImportacaoXML::ImportacaoAutomatica = false;
}

// The older layout matches the document's unit as written: a lower-case unit the material converts gives the
// stock unit and leaves the factor; the current layout puts it in capitals and takes the conversion.
TEST_F(ImportacaoV2Test, TheDocumentsUnitIsMatchedAsWritten)
{
    // Material 97800 converts from CX at 12, and the row will say "cx". V2 finds no conversion by
    // that spelling and falls back to the stock unit KG without a factor; the current form makes
    // it CX and takes the 12.
    db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", "CX"}, {"DESCRICAO", "CAIXA"}});
    db.Insert("TALVO_MAT.CONVERSAO_UNIDADE",
              {{"CODIGO_MATERIAL", 97800}, {"UNIDADE_MEDIDA_CONVERSAO", "CX"}, {"FATOR_CONVERSAO", 12}});
    for (const auto& [arquivo, v2, unidade, fator] :
         {std::tuple{"nfe310_compra.xml", true, "KG", ""}, std::tuple{"nfe400_compra.xml", false, "CX", "12"}}) {
        SCOPED_TRACE(arquivo);
        if (v2)
            form = Importacao<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>(arquivo, "NFE");
        else
            form = Importacao(arquivo, "NFE");
        form->CarregaDadosNotaFiscal();
        InformaCategoria(*form, "15/12/2026", "10");
        auto& d = form->RxMemoryData;
        d.First();
        // Cleared first, so a factor found at the end was looked up and is not one left over from
        // the load.
        EditaCampo(d, "FatorConversao").Clear();
        EditaCampo(d, "UnidadeMedida").SetAsString("cx");
        GravaLinha(d);
        // The lookup runs when the product is set, so the supplier's unit has to be in the row and
        // posted before this.
        EditaCampo(d, "ProdutoPara").SetAsString("97800");
        GravaLinha(d);
        EXPECT_EQ(d.FieldByName("UnidadeMaterial").AsString(), unidade);
        EXPECT_EQ(d.FieldByName("FatorConversao").AsString(), fator);
    }
}

// The older layout's pass over the rows loads a direct row's distribution from the orders only once the note's
// orders are recorded: the memo's lines alone load none.
TEST_F(ImportacaoV2Test, ThePassDistributesADirectRowOnlyWithRecordedOrders)
{
    Abre("nfe310_compra.xml", "NFE", "10", "2101");
    // Inserted after the load, so whatever the form did on opening cannot have distributed the row
    // from this order.
    db.Insert("TALVO_MAT.ITEM_COMPRA", {{"ID_ITEM_COMPRA", 97820}, {"ANO_ORDEM_COMPRA", 2026},
                                        {"NUMERO_ORDEM_COMPRA", 5}, {"CODIGO_MATERIAL", 97800},
                                        {"VALOR_TOTAL", 500}, {"QUANTIDADE", 50}, {"QUANTIDADE_RECEBIDA", 0}});
    db.Insert("TALVO_MAT.SOLICITACAO_COMPRA",
              {{"ID_SOLICITACAO_COMPRA", 1}, {"ID_ITEM_COMPRA", 97820}, {"CODIGO_EMPENHO", 97881}, {"TIPO", 2}});
    // Emptied so that the first pass sees an order in the memo but none recorded.
    form->RxMemoryOrdemCompra.Close();
    form->RxMemoryOrdemCompra.Open();
    form->Memo_OrdemCompra->SetLines({"2026/5"});
    auto& d = form->RxMemoryData;
    ASSERT_TRUE(d.Locate("ProdutoPara", Variant("97800")));
    form->atribuiProdutos();
    // The pass goes over the rows itself, so the row is looked up again before its fields are
    // read. It has become a direct one, and still has no distribution.
    ASSERT_TRUE(d.Locate("ProdutoPara", Variant("97800")));
    EXPECT_EQ(d.FieldByName("AplicacaoDireta").AsInteger(), 1);
    EXPECT_TRUE(form->RxMDistribuicaoCusto.IsEmpty());
    // The same order, now recorded as a row, is the only change before the second pass.
    form->RxMemoryOrdemCompra.Append();
    form->RxMemoryOrdemCompra.FieldByName("NUMERO_ORDEM_COMPRA").SetAsString("2026/5");
    form->RxMemoryOrdemCompra.Post();
    form->atribuiProdutos();
    // The account of the new line is the CODIGO_EMPENHO of the purchase request behind the order's
    // item.
    EXPECT_EQ(Linhas(form->RxMDistribuicaoCusto, {"ProdutoPara", "CodigoContaContabil"}),
              std::vector<std::string>{"97800|97881"});
}

// The older layout shows every rate with two decimals.
TEST_F(ImportacaoV2Test, EveryRateShowsTwoDecimals)
{
    Carrega("nfe310_compra.xml", "NFE", "10");
    for (const char* taxa : {"AliquotaIcms", "AliquotaIPI", "AliquotaPis", "AliquotaCofins"})
        EXPECT_EQ(form->RxMemoryData.FieldByName(taxa).DisplayFormat, ",00.00") << taxa;
}

// The titles meet the note's total in whole units (a half to the even one); a partner that is no supplier
// leaves the form without one.
TEST_F(ImportacaoV2Test, TheTitlesMeetTheNoteInWholeUnits)
{
    const std::string kTitulos = " - Valor dos Títulos não confere com os itens da nota.";
    const std::string kFornecedor = " - Atenção! Para notas de entrada a entidade cadastrada deve ser um Fornecedor.";
    // Both sides are rounded to whole units before they are compared: 100.40 and 100.49 both give
    // 100; 100.60 gives 101 and fails; 99.60 gives 100 and 100.50 goes to the even 100, so they
    // agree; 101.495 gives 101.
    const struct {
        double titulos;
        const char* nota;
        bool conferem;
    } casos[] = {{100.40, "100.49", true}, {100.40, "100.60", false}, {99.60, "100.50", true}, {101.00, "101.495", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nota);
        Abre("nfe310_compra.xml", "NFE", "10", "2101");
        auto& t = form->RxMTitulos;
        // Leaves a single title, so the value written to it is the total of the titles.
        while (t.RecordCount() > 1) {
            t.Last();
            t.Delete();
        }
        t.First();
        EditaCampo(t, "Valor").SetAsFloat(c.titulos);
        GravaLinha(t);
        form->ValorTotal = c.nota;
        // Checked against the partner once the titles pass.
        db.Session().Execute("DELETE FROM TALVO_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 97800");
        // Neither outcome saves a note. Titles that agree let the save go on to the missing
        // supplier, so which box appears tells how the comparison ended.
        driver.ExpectMessage(MsgDlgType::Information, c.conferem ? kFornecedor : kTitulos);
        const std::string erro = ErroAoGravar(*form);
        driver.Verify();
        EXPECT_EQ(erro.rfind("Importação não realizada!\r\r", 0), 0u) << erro;
        // The supplier's code is cleared only when the save got as far as looking for it; a
        // refusal over the titles leaves 97800 in place.
        EXPECT_EQ(form->codFornec, c.conferem ? 0 : 97800);
        // The supplier is put back because the next round loads the sample again and starts from
        // it.
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 97800}, {"RAZAO_SOCIAL", "Charqueada Exemplo do Sul"},
                                           {"CGC", "97800000000108"}, {"ID_ENTIDADE", 97800}});
    }
}

TEST_F(ImportacaoV2Test, AFolderImportedCTeReachesTheBackupWithTheSave)
{
    const auto pasta = std::filesystem::temp_directory_path() / "talvo_importacao_v2_test";
    // Removes what an interrupted run may have left, since a file already in the backup folder
    // would spoil the checks.
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta / "entrada");
    std::filesystem::create_directories(pasta / "backup");
    const std::string arquivo = "cte_50261297801000000122570010000928021928000026.xml";
    std::filesystem::copy_file(Amostra("cte200_frete.xml"), pasta / "entrada" / arquivo);
    // The chooser that made the form moves its file; the shared one is another.
    Owned<TF_Dados_XML_Novo> escolha(Create<TF_Dados_XML_Novo>(nullptr));
    escolha->RGPTIPO->SetItemIndex(1);
    escolha->RGTipoImportacao->SetItemIndex(1);
    // The save takes the file from this folder under the name in ArquivoImportado and moves it to
    // the backup folder under the same name.
    escolha->CaminhoChaveAcesso = (pasta / "entrada").string();
    escolha->CaminhoChaveAcessoBackup = (pasta / "backup").string();
    escolha->ArquivoImportado = arquivo;
    escolha->sXML = "<cteProc/>";

    Abre("cte200_frete.xml", "CTE", "20", "1353", escolha.get());
    // The first attempt is refused over the two titles without value, before the file may be
    // touched.
    driver.ExpectMessage(MsgDlgType::Information, " - Existe título sem valor informado.");
    EXPECT_NE(ErroAoGravar(*form), "");
    driver.Verify();
    EXPECT_TRUE(std::filesystem::exists(pasta / "entrada" / arquivo)) << "a failed save leaves the file";
    EXPECT_FALSE(std::filesystem::exists(pasta / "backup" / arquivo));

    // The titles without value are the last two of the three; deleting them leaves the one of 150,
    // and the same form can be saved again.
    auto& t = form->RxMTitulos;
    t.Last();
    t.Delete();
    t.Last();
    t.Delete();
    Importa("92802");
    driver.Verify();
    EXPECT_EQ(Conta("TALVO_MAT.ITEM_ENTRADA"), 1) << "the three components of one product make one item";
    // The whole 150 goes to the note's services and nothing to its products.
    EXPECT_EQ(U_TALVO::PrimeiroValor({"SELECT VALOR_SERVICO || '|' || TOTAL_PRODUTOS FROM TALVO_MAT.NOTA_ENTRADA"})
                  .AsString(),
              "150|0")
        << "a CT-e's value is a service's in a category that is not one of services";
    EXPECT_FALSE(std::filesystem::exists(pasta / "entrada" / arquivo));
    EXPECT_TRUE(std::filesystem::exists(pasta / "backup" / arquivo));
    // The chooser is local to the test and dies before TearDown runs, so the form that was given
    // it has to go first.
    form.reset();
    std::filesystem::remove_all(pasta);
}

// The file is moved inside the save: a move that fails undoes the note.
TEST_F(ImportacaoV2Test, AFailedMoveOfTheImportedFileUndoesTheNote)
{
    const auto pasta = std::filesystem::temp_directory_path() / "talvo_importacao_v2_commit_test";
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the form is asked to move it.
    std::ofstream(pasta / "cte.xml") << "<cteProc/>";
    Owned<TF_Dados_XML_Novo> escolha(Create<TF_Dados_XML_Novo>(nullptr));
    escolha->RGPTIPO->SetItemIndex(1);
    escolha->RGTipoImportacao->SetItemIndex(1);
    escolha->CaminhoChaveAcesso = pasta.string();
    // A backup folder that cannot be written: the move fails.
    escolha->CaminhoChaveAcessoBackup = (pasta / "cte.xml" / "backup").string();
    escolha->ArquivoImportado = "cte.xml";

    Abre("cte200_frete.xml", "CTE", "20", "1353", escolha.get());
    auto& t = form->RxMTitulos;
    // Without this the save would stop at the titles without value and never reach the move.
    for (int vez = 0; vez < 2; ++vez) {
        t.Last();
        t.Delete();
    }
    // No box is scripted here: the failed move shows itself only in the error returned.
    const std::string erro = ErroAoGravar(*form);
    driver.Verify();
    EXPECT_EQ(erro.rfind("Importação não realizada!\r\r", 0), 0u) << erro;
    // The note and its items are written before the move fails, so finding none of them, with the
    // file still in its place, shows that both were undone together.
    EXPECT_EQ(Conta("TALVO_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 92802"), 0);
    EXPECT_EQ(Conta("TALVO_MAT.ITEM_ENTRADA"), 0);
    EXPECT_TRUE(std::filesystem::exists(pasta / "cte.xml"));
    form.reset();
    std::filesystem::remove_all(pasta);
}

TEST_F(ImportacaoV2Test, TheCategoryIsCheckedAndTakenOnItsFirstExitOnly)
{
    // Made without Carrega, because the first category given here has to be refused.
    form = Importacao<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>("nfe310_compra.xml", "NFE");
    form->CarregaDadosNotaFiscal();
    driver.ExpectMessage(MsgDlgType::Information, " - Categoria de entrada não cadastrada");
    // An unknown category is told in its box and then raised as EAbort, which ends the action
    // without a message of its own.
    EXPECT_THROW(InformaCategoria(*form, "15/12/2026", "99"), platform::db::EAbort);
    driver.Verify();
    // No item row is created until a category is accepted.
    EXPECT_TRUE(form->RxMemoryData.IsEmpty());

    // The refused attempt does not use up the first exit: category 10 is still taken and brings
    // the two items.
    InformaCategoria(*form, "15/12/2026", "10");
    EXPECT_EQ(form->RxMemoryData.RecordCount(), 2);
    // From here on only the caption follows what is typed. The rows are not loaded again, so they
    // are not doubled.
    InformaCategoria(*form, "15/12/2026", "20");
    EXPECT_EQ(form->lblCategoria->Caption, "Frete sobre compras");
    EXPECT_EQ(form->SeqCategoriaEntrada.AsString(), "10") << "a later category is not taken";
    EXPECT_EQ(form->RxMemoryData.RecordCount(), 2);
    // Category 99 gave a box and an exception before; now neither is expected.
    InformaCategoria(*form, "15/12/2026", "99");
    EXPECT_EQ(form->SeqCategoriaEntrada.AsString(), "10") << "nor checked";
}

TEST_F(ImportacaoV2Test, TwoItemsOfOneOrderGiveTwoOrderRowsAndOneMemoLineThatTheClerkMayClear)
{
    // The items name the order by year/number; the memo holds the order's document number.
    db.Insert("TALVO_MAT.ORDEM_COMPRA", {{"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 15},
                                         {"CODIGO_EMPRESA", 1}, {"NUMERO_ORDEM", "OC-0015"}});
    Carrega("nfe310_compra.xml", "NFE", "10");
    EXPECT_TRUE(form->Memo_OrdemCompra->Visible && form->B_LimpaOC->Visible);
    EXPECT_FALSE(form->pnTopoDireito->Visible);
    // One row for each item, though both name the same order, whereas the memo shows its document
    // number once.
    EXPECT_EQ(form->RxMemoryOrdemCompra.RecordCount(), 2);
    EXPECT_EQ(form->Memo_OrdemCompra->Lines(), std::vector<std::string>{"OC-0015"});
    // The button clears only the text the clerk sees.
    form->B_LimpaOC->Click();
    EXPECT_TRUE(form->Memo_OrdemCompra->Lines().empty());
    EXPECT_EQ(form->RxMemoryOrdemCompra.RecordCount(), 2) << "the orders read stay";

    Carrega("cte200_frete.xml", "CTE", "20");
    // With an "or" inside the negation, one control left showing is enough to fail: a CT-e has no
    // purchase orders to offer.
    EXPECT_FALSE(form->Memo_OrdemCompra->Visible || form->B_LimpaOC->Visible || form->Label2->Visible);
}

TEST_F(ImportacaoV2Test, TheGridChecksShowTheirBoxesAndACTeCfopFollowsTheDigitRule)
{
    // Both codes are registered, so 2353 is refused for its first digit and not for being unknown;
    // 1999 has the right digit and is refused because it is not registered.
    for (const auto& [cfop, nome] : {std::pair{1353, "Frete dentro"}, std::pair{2353, "Frete fora"}})
        db.Insert("TALVO_MAT.NATUREZA_OPERACAO", {{"CODIGO_NATUREZA_OPERACAO", cfop}, {"TIPO_NATUREZA", "FE"},
                                                  {"OPERACAO", "E"}, {"NOME", nome}});
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS", {{"CODIGO_SITUACAO_PIS_COFINS", "50"}, {"OPERACAO", "E"},
                                                           {"CODIGO_TIPO_TRIBUTACAO", 1},
                                                           {"ALIQ_PIS_NAO_CUMULATIVO", 1.65},
                                                           {"ALIQ_COFINS_NAO_CUMULATIVO", 7.6}});
    Carrega("cte200_frete.xml", "CTE", "20");
    // Carrega turned the checks off, and they are what is tested here.
    form->Confere = true;
    auto& d = form->RxMemoryData;
    d.First();
    const struct {
        const char* campo;
        const char* valor;
        MsgDlgType tipo;
        const char* mensagem;
    } recusas[] = {
        {"IcmsPara", "999", MsgDlgType::Information, " - ICMS inválido."},
        {"IpiPara", "99", MsgDlgType::Information, " - IPI inválido."},
        {"CofinsPara", "99", MsgDlgType::Information, " - PIS/Cofins inválido."},
        // A CT-e's DE CFOP 5353 narrows the PARA ones to those of digit 1, whatever the states; a code of
        // another digit is told by the digit check.
        {"CfopPara", "2353", MsgDlgType::Warning,
         "O CFOP informado 2353 está inválido para esta operação! Somente é permitido gravar CFOP de Entrada para "
         "utilização Dentro do Estado! Por favor, verifique!"},
        {"CfopPara", "1999", MsgDlgType::Warning, "CFOP Inválido, ou não cadastrado!"},
    };
    for (const auto& r : recusas) {
        const std::string antes = d.FieldByName(r.campo).AsString();
        driver.ExpectMessage(r.tipo, r.mensagem);
        // The check runs as the value is set, not when the row is posted.
        EXPECT_THROW(EditaCampo(d, r.campo).SetAsString(r.valor), platform::db::EAbort) << r.campo;
        driver.Verify();
        // The refused value leaves the row in edit, and cancelling brings it back to what it held
        // before the next case.
        d.Cancel();
        EXPECT_EQ(d.FieldByName(r.campo).AsString(), antes) << r.campo;
    }
    EditaCampo(d, "CfopPara").SetAsString("1353");
    // Set to 0 beforehand, so the situation's 1.65 would be seen if choosing code 50 brought its
    // rates along.
    EditaCampo(d, "AliquotaPis").SetAsFloat(0);
    EditaCampo(d, "CofinsPara").SetAsString("50");
    GravaLinha(d);
    EXPECT_EQ(d.FieldByName("CfopPara").AsString(), "1353");
    EXPECT_EQ(d.FieldByName("AliquotaPis").AsFloat(), 0) << "the situation's rates are not taken";
}

// The V2 save learns the supplier's unit as the document writes it, where the V3 save takes it in capitals.
TEST_F(ImportacaoV2Test, TheSupplierUnitIsLearnedAsWritten)
{
    db.Insert("TALVO_MAT.CONVERSAO_UNIDADE",
              {{"CODIGO_MATERIAL", 97801}, {"UNIDADE_MEDIDA_CONVERSAO", "KG"}, {"FATOR_CONVERSAO", 0.5}});
    Abre("nfe310_compra.xml", "NFE", "10", "2101");
    auto& d = form->RxMemoryData;
    ASSERT_TRUE(d.Locate("ProdutoPara", Variant("97801")));
    // The sample has the unit in capitals; the row is changed by hand so that the two spellings
    // can be told apart.
    EditaCampo(d, "UnidadeMedida").SetAsString("cx");
    GravaLinha(d);
    Importa("92801");
    driver.Verify();
    // The KG conversion inserted above is left out, which leaves the unit the save learned.
    EXPECT_EQ(U_TALVO::PrimeiroValor({"SELECT UNIDADE_MEDIDA_CONVERSAO FROM TALVO_MAT.CONVERSAO_UNIDADE "
                                      "WHERE CODIGO_MATERIAL = 97801 AND UNIDADE_MEDIDA_CONVERSAO <> 'KG'"})
                  .AsString(),
              "cx");
}

// The V2 save looks the firm's unit up as typed, where the V3 save takes it in capitals.
TEST_F(ImportacaoV2Test, TheSavesUnitCheckTakesTheUnitAsTyped)
{
    // The materials convert from "kg", a unit the unit table does not hold.
    for (int material : {97800, 97801})
        db.Insert("TALVO_MAT.CONVERSAO_UNIDADE",
                  {{"CODIGO_MATERIAL", material}, {"UNIDADE_MEDIDA_CONVERSAO", "kg"}, {"FATOR_CONVERSAO", 1}});
    // Opened with KG as usual and changed to "kg" afterwards, in both rows, so the unit as typed
    // is what the save looks up.
    Abre("nfe310_compra.xml", "NFE", "10", "2101");
    auto& d = form->RxMemoryData;
    for (d.First(); !d.Eof(); d.Next()) {
        EditaCampo(d, "UnidadeMaterial").SetAsString("kg");
        GravaLinha(d);
    }
    // In capitals the unit would be found and this box would not come up.
    driver.ExpectMessage(MsgDlgType::Information, " - Unidade de Medida informada não existe! Por Favor verifique!");
    EXPECT_EQ(ErroAoGravar(*form).rfind("Importação não realizada!\r\r", 0), 0u);
    driver.Verify();
    EXPECT_EQ(Conta("TALVO_MAT.NOTA_ENTRADA"), 0);
}

TEST_F(ImportacaoV2Test, TheSavesCfopDigitCheckWarnsWithoutTheNoteAndIsNotRealized)
{
    Abre("cte200_frete.xml", "CTE", "20", "2353");
    // The wrong digit gets into the rows because Abre works with the grid's checks off. The save
    // therefore repeats the check, with the same text as the grid.
    driver.ExpectMessage(MsgDlgType::Warning,
                         "O CFOP informado 2353 está inválido para esta operação! Somente é permitido gravar CFOP de "
                         "Entrada para utilização Dentro do Estado! Por favor, verifique!");
    EXPECT_EQ(ErroAoGravar(*form).rfind("Importação não realizada!\r\r", 0), 0u);
    driver.Verify();
    EXPECT_EQ(Conta("TALVO_MAT.NOTA_ENTRADA"), 0);
}

// The distribution from the orders shares the item's value as the distribution check counts it: without its IPI.
TEST_F(ImportacaoV2Test, TheOrdersDistributionSharesTheItemsValueWithoutItsIpi)
{
    Abre("nfe310_compra.xml", "NFE", "10", "2101");
    db.Insert("TALVO_MAT.ITEM_COMPRA", {{"ID_ITEM_COMPRA", 97820}, {"ANO_ORDEM_COMPRA", 2026},
                                        {"NUMERO_ORDEM_COMPRA", 5}, {"CODIGO_MATERIAL", 97800},
                                        {"VALOR_TOTAL", 500}, {"QUANTIDADE", 50}, {"QUANTIDADE_RECEBIDA", 0}});
    // Two requests stand behind the one order item, so its value is divided between two accounts.
    for (const auto& [id, empenho] : {std::pair{1, 97881}, std::pair{2, 97882}})
        db.Insert("TALVO_MAT.SOLICITACAO_COMPRA",
                  {{"ID_SOLICITACAO_COMPRA", id}, {"ID_ITEM_COMPRA", 97820}, {"CODIGO_EMPENHO", empenho}});
    form->Memo_OrdemCompra->SetLines({"2026/5"});
    auto& d = form->RxMemoryData;
    ASSERT_TRUE(d.Locate("ProdutoPara", Variant("97800")));
    // The sample's figures are replaced to make the sum plain: 100 - 4 + 2 + 6 = 104, or 52 for
    // each account. With the IPI of 10 each share would be 57.
    for (const auto& [campo, valor] : {std::pair{"ProdutoValor", 100.0}, std::pair{"DescontoItem", 4.0},
                                       std::pair{"DespesasAcessorias", 2.0}, std::pair{"ValorFrete", 6.0},
                                       std::pair{"ValorIPI", 10.0}})
        U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::EditaCampo(d, campo).SetAsFloat(valor);
    U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaLinha(d);
    form->carregaDistribuicaoOrdemCompra("97800");
    EXPECT_EQ(Linhas(form->RxMDistribuicaoCusto, {"CodigoContaContabil", "Valor"}),
              (std::vector<std::string>{"97881|52", "97882|52"}));
}

// A referenced key of the firm's own NF-e is linked by its kind; the note's summary of related kinds is left alone.
TEST_F(ImportacaoV2Test, AReferencedKeyOfTheFirmIsLinkedAndTheNotesSummaryIsLeftAlone)
{
    const std::string chave = "35261297800000000108550010000978011978000010";
    // Switched on for the categories before the form loads one of them.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET RELACIONAR_DOCUMENTOS = 1");
    db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 97830}, {"TIPO_DOCUMENTO", 1}, {"SEQUENCIAL_NOTA", 97831},
                                        {"CHAVE_ACESSO", chave}, {"CODIGO_EMPRESA", 1}});
    // The links are written by calling the method directly, without a save, so a bare note has to
    // exist for them to point to.
    db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 97841}, {"CODIGO_EMPRESA", 1}});
    Carrega("cte200_frete.xml", "CTE", "20");
    auto& r = form->RxMemoryDocRelacionados;
    // The related documents read from the sample are dropped, leaving the firm's key as the only
    // one to link.
    r.EmptyTable();
    r.Append();
    r.FieldByName("chaveacesso").SetAsString(chave);
    r.Post();
    form->gravaDocumentosReferenciados(97841);
    // The link holds the outgoing note's SEQUENCIAL_NOTA, 97831, and not its ID_NOTA_FISCAL,
    // 97830.
    EXPECT_EQ(U_TALVO::PrimeiroValor({"SELECT TIPO || '|' || NOTA_SAIDA_RELACIONADA FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS"})
                  .AsString(),
              "S|97831");
    EXPECT_TRUE(U_TALVO::PrimeiroValor({"SELECT TIPO_DOCUMENTOS_RELACIONADOS FROM TALVO_MAT.NOTA_ENTRADA WHERE "
                                        "SEQUENCIAL_NOTA_ENTRADA = 97841"})
                    .IsNull());
}

TEST_F(ImportacaoV2Test, DirectItemsAreDistributedWithoutTheirSTAndTitlesTakeTheCompanysPayablesLocal)
{
    // Company 1 sends its payables to local 7. The titles of the successful save below have to
    // carry it.
    db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"CODIGO_EMPRESA_LOCAL_TIT_PAGAR", 7}});
    db.Insert("TALVO_MAT.CONVERSAO_UNIDADE",
              {{"CODIGO_MATERIAL", 97801}, {"UNIDADE_MEDIDA_CONVERSAO", "KG"}, {"FATOR_CONVERSAO", 1}});
    // Both items of direct application: TRS-01 is worth 95.00 once its discount and expenses are counted, its IPI
    // left out; MIU-07 150.00 besides its ST of 10.80.
    const auto distribui = [&](std::vector<double> Traseiro) {
        Abre("nfe310_compra.xml", "NFE", "10", "2101");
        auto& d = form->RxMemoryData;
        for (d.First(); !d.Eof(); d.Next()) {
            EditaCampo(d, "AplicacaoDireta").SetAsInteger(1);
            GravaLinha(d);
        }
        auto& c = form->RxMDistribuicaoCusto;
        std::vector<std::pair<const char*, double>> linhas;
        for (double valor : Traseiro)
            linhas.emplace_back("97800", valor);
        linhas.emplace_back("97801", 150.0);
        for (const auto& [material, valor] : linhas) {
            c.Append();
            c.FieldByName("ProdutoPara").SetAsString(material);
            c.FieldByName("CodigoAlmoxarifado").SetAsFloat(1);
            c.FieldByName("Valor").SetAsFloat(valor);
            c.Post();
        }
    };
    // 90 is 5.00 short of the item's 95.00, and the box names the material whose lines do not add
    // up.
    distribui({90});
    driver.ExpectMessage(MsgDlgType::Warning, "Valor da Distribuição Financeira não confere com os itens da nota. Item:97800");
    EXPECT_EQ(ErroAoGravar(*form).rfind("Importação não realizada!\r\r", 0), 0u);
    driver.Verify();
    EXPECT_EQ(Conta("TALVO_MAT.NOTA_ENTRADA"), 0);

    // Compared in cents: a share a fraction of a cent above the item's value agrees with it.
    distribui({47.5, 47.504});
    Importa("92801");
    driver.Verify();
    // Two lines for 97800 and one for 97801, each written as its own cost object.
    EXPECT_EQ(Conta("TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA"), 3);
    EXPECT_EQ(Conta("TALVO_FIN.TITULO_PAGAR WHERE CODIGO_EMPRESA_LOCAL = 7"), 2)
        << "the user has no local company of his own";
}

TEST_F(ImportacaoV2Test, AMissingEntryTaxRuleIsWarnedOfAndAbandonsTheLookup)
{
    // The start date lies before the entry date of 15/12/2026, so the automatic rules apply to
    // this note, and none fits the first product.
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET INICIO_IMPOSTO_ENTRADA_AUTO = TO_DATE('10/03/2026', 'DD/MM/YYYY')");
    form = Importacao<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>("nfe310_compra.xml", "NFE");
    form->CarregaDadosNotaFiscal();
    driver.ExpectMessage(MsgDlgType::Warning,
                         "Não foi encontrado uma Regra de impostos de ICMS para entrada desse produto: \r Produto: "
                         "97800 - TRASEIRO BOVINO RESFRIADO\r Categoria: 10 - Compra de mercadorias\r UF Origem: SP\r "
                         "UF Destino: MS\r Natureza: 0\r Enquadramento: " +
                             U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DescricaoEnquadramento(0) +
                             "\r Data Entrada: 15/12/2026");
    // The rules are looked up when the category is given, so that is where the failure comes out.
    // A single box is expected: the lookup stops at the first product and does not go on to the
    // second.
    EXPECT_THROW(InformaCategoria(*form, "15/12/2026", "10"), platform::db::EAbort);
    driver.Verify();
}

TEST_F(ImportacaoV2Test, ALearnedPisCofinsCodeKeepsTheDocumentsRates)
{
    db.Insert("TALVO_MAT.DEPARA_ST_PIS_COFINS", {{"CODIGO_ST_PIS_COFINS_DE", "01"},
                                                 {"SEQUENCIAL_CATEGORIA_ENTRADA", 10},
                                                 {"CODIGO_ST_PIS_COFINS_PARA", "50"}});
    // The rates differ from the document's on purpose, so it shows which were used.
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS", {{"CODIGO_SITUACAO_PIS_COFINS", "50"},
                                                           {"ALIQ_PIS_NAO_CUMULATIVO", 2},
                                                           {"ALIQ_COFINS_NAO_CUMULATIVO", 9}});
    Carrega("nfe310_compra.xml", "NFE", "10");
    auto& d = form->RxMemoryData;
    d.SetIndexFieldNames("id_item");
    d.First();
    EXPECT_EQ(d.FieldByName("CofinsPara").AsString(), "50");
    // The document's COFINS is 7.6 % of 95.00, that is 7.22; the situation's 9 % would have given
    // 8.55.
    EXPECT_EQ(d.FieldByName("AliquotaPis").AsFloat(), 1.65);
    EXPECT_EQ(d.FieldByName("ValorCofins").AsFloat(), 7.22) << "the company's default rates are not taken";
}

namespace {

// The search answered with the order of this document number, after the offered documents were read.
void EscolheOrdem(ScriptedDriver& driver, std::vector<std::string>& Oferecidas, std::string& Pendente,
                  const std::string& Escolhida)
{
    // The handler runs later, when the search opens, so the two results are captured by reference
    // and must live in the caller until then; the chosen document is copied.
    driver.OnModal("F_PesquisaGlobal", [&Oferecidas, &Pendente, Escolhida](Form& f) {
        auto& pesquisa = dynamic_cast<TF_PesquisaGlobal&>(f);
        auto& q = pesquisa.Query;
        for (q.First(); !q.Eof(); q.Next())
            Oferecidas.push_back(q.FieldByName("Documento").AsString());
        // If the document is not offered, the assertion leaves the handler before OK is pressed,
        // and no other order is chosen in its place.
        ASSERT_TRUE(q.Locate("Documento", Variant(Escolhida)));
        Pendente = platform::text::Trim(q.FieldByName("Vr.Pendente").AsString());
        EXPECT_EQ(pesquisa.ResultField, 2);
        EXPECT_FALSE(pesquisa.WordSearch);
        pesquisa.B_OKClick(nullptr);
    });
}

}

TEST_F(ImportacaoV2Test, TheOrderSearchOffersTheEmittersOpenOrdersAndAddsTheChosenDocumentToTheMemo)
{
    // A supplier of the emitter's head office, and one unrelated.
    db.Session().Execute("UPDATE TALVO_MAT.FORNECEDOR SET CGC_MATRIZ = '97800000000100' WHERE CODIGO_FORNECEDOR = 97800");
    db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 97805}, {"CGC", "97800000000278"},
                                       {"CGC_MATRIZ", "97800000000100"}});
    // Only 501 and 502 qualify. The others each miss one condition: another supplier, another
    // company, not sent, not approved, closed, fully received, and an item not approved.
    InsereOrdens(db, {{.Numero = 501, .Fornecedor = 97800},
                      {.Numero = 502, .Fornecedor = 97805, .Recebida = 4},
                      {.Numero = 503, .Fornecedor = 97801},
                      {.Numero = 504, .Fornecedor = 97800, .Empresa = 2},
                      {.Numero = 505, .Fornecedor = 97800, .Enviada = 0},
                      {.Numero = 506, .Fornecedor = 97800, .Aprovado = "N"},
                      {.Numero = 507, .Fornecedor = 97800, .Baixada = true},
                      {.Numero = 508, .Fornecedor = 97800, .Recebida = 10},
                      {.Numero = 509, .Fornecedor = 97800, .ItemAprovado = 0}});
    Carrega("nfe310_compra.xml", "NFE", "10");
    // The order button and its handler are reached through the V2 type, hence the cast.
    auto& v2 = dynamic_cast<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo&>(*form);
    ASSERT_NE(v2.B_OrdemCompra, nullptr);
    EXPECT_TRUE(v2.B_OrdemCompra->Visible) << "an NF-e shows the order controls";
    std::vector<std::string> oferecidas;
    std::string pendente;
    EscolheOrdem(driver, oferecidas, pendente, "2026/502");
    v2.B_OrdemCompraClick(nullptr);
    driver.Verify();
    // Sorted because the test is about which orders are offered, not in what order the search
    // lists them.
    std::sort(oferecidas.begin(), oferecidas.end());
    EXPECT_EQ(oferecidas, (std::vector<std::string>{"2026/501", "2026/502"}))
        << "open, sent, approved orders of the company, of the emitter or of its head office";
    // Of 10 units ordered 4 have arrived, so 6 remain: 6 x 2.50 = 15.00, times the index of 2
    // gives 30.00.
    EXPECT_EQ(pendente, "30,00") << "6 pending units of 2.50 at the index's 2";
    EXPECT_EQ(form->Memo_OrdemCompra->Lines(), (std::vector<std::string>{"2026/502"}))
        << "the items' order 2026/15 does not exist: no document number of it";

    // Nothing chosen leaves the memo as it was.
    driver.OnModal("F_PesquisaGlobal", [](Form& f) { dynamic_cast<TF_PesquisaGlobal&>(f).B_CancelaClick(nullptr); });
    v2.B_OrdemCompraClick(nullptr);
    driver.Verify();
    EXPECT_EQ(form->Memo_OrdemCompra->Lines().size(), 1u);
}

TEST_F(ImportacaoV2Test, AfterTheCommitTheCreditedItemsTakeTheirUnitCostNetOfTheCredits)
{
    db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 1}, {"CODIGO_EMPRESA", 1}, {"NOME", "CAMARA FRIA"}});
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA",
              {{"CODIGO_SITUACAO_TRIBUTARIA", "090"}, {"DESCRICAO", "OUTRAS"}, {"CODIGO_TIPO_TRIBUTACAO", 1}});
    // Code 060 is marked as tax substitution and 090 is not. The second item is moved to it below,
    // so that its ST enters the cost.
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "060"}, {"DESCRICAO", "ST"},
                                                {"CODIGO_TIPO_TRIBUTACAO", 5}, {"SUBSTITUICAO_TRIBUTARIA", 1}});
    db.Insert("TALVO_MAT.CONVERSAO_UNIDADE",
              {{"CODIGO_MATERIAL", 97801}, {"UNIDADE_MEDIDA_CONVERSAO", "KG"}, {"FATOR_CONVERSAO", 0.5}});
    Abre("nfe310_compra.xml", "NFE", "10", "2101");
    // The document's ST item goes under a substitution situation: the V2 form keeps no retained-ST format.
    auto& itens = form->RxMemoryData;
    ASSERT_TRUE(itens.Locate("ProdutoPara", Variant("97801")));
    U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::EditaCampo(itens, "IcmsPara").SetAsVariant(Variant("060"));
    U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaLinha(itens);
    Importa("92801");
    driver.Verify();
    // Reads one material's unit cost back from the saved item, so it shows what was stored after
    // the commit. The first sum below comes to 69.542, which over 100 KG is 0.69542, kept to four
    // decimals.
    const auto custo = [](int Material) {
        return U_TALVO::PrimeiroValor({"SELECT VALOR_UNITARIO FROM TALVO_MAT.ITEM_ENTRADA WHERE CODIGO_MATERIAL = :M"},
                                      {{"M", Variant(Material)}})
            .AsFloat();
    };
    // 90.00 + IPI 9.50 - its credit 9.00 - ICMS 12 % of 86.40 - PIS 1.57 - COFINS 7.22 - the note's discount
    // share 3.60 + its expenses' share 1.80, over 100 KG; the second, 150.00 - 6.00 + 3.00 + its ICMS ST 10.80 over
    // its 1.5 stock KG.
    EXPECT_DOUBLE_EQ(custo(97800), 0.6954);
    // The sum is 157.80, and the 1.5 stock KG are the 3 boxes at the factor 0.5: 157.80 / 1.5 =
    // 105.20.
    EXPECT_DOUBLE_EQ(custo(97801), 105.2) << "written as 50.00 per box, then worked out per stock unit";
}

TEST_F(ImportacaoV2Test, TheDistributionRefusalsShowTheirBoxesAndAbandonSilently)
{
    db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 401}, {"CODIGO_EMPRESA", 1}, {"CONTA", 401},
                                           {"DESCRICAO", "Fretes"}});
    Carrega("cte200_frete.xml", "CTE", "20");
    // The handlers work on the current distribution row, so one is added first.
    form->BIncluirDistribuicaoClick(form->BIncluirDistribuicao);
    auto& c = form->RxMDistribuicaoCusto;
    ASSERT_EQ(c.RecordCount(), 1);
    // The change handlers are kept as member pointers, so both refusals run through the same
    // steps; 9999 is neither an account nor a cost object.
    const struct {
        void (TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::*handler)(const Variant&);
        const char* mensagem;
    } codigos[] = {
        {&TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMDistribuicaoCustoCodigoContaContabilChange,
         " - Conta Contábil não existe!"},
        {&TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMDistribuicaoCustoCodigoObjetoCustoChange,
         " - Objeto de Custo não existe!"},
    };
    for (const auto& codigo : codigos) {
        driver.ExpectMessage(MsgDlgType::Information, codigo.mensagem);
        EXPECT_THROW(((*form).*codigo.handler)(Variant("9999")), platform::db::EAbort) << codigo.mensagem;
        driver.Verify();
    }
    // The account inserted above is accepted: no box is scripted for it and nothing may be thrown.
    form->RxMDistribuicaoCustoCodigoContaContabilChange(Variant("401"));
    driver.ExpectMessage(MsgDlgType::Error, "É necessário informar o Valor! ");
    c.Edit();
    c.FieldByName("CodigoContaContabil").SetAsFloat(401);
    // A known account is not enough, because the row still has no value. The refusal comes when
    // the row is posted, not when the field is set.
    EXPECT_THROW(c.Post(), platform::db::EAbort);
    driver.Verify();
    // The refused row is still in edit; cancelling drops the account and leaves the row as it was
    // added.
    c.Cancel();
    EXPECT_TRUE(c.FieldByName("CodigoContaContabil").IsNull()) << "an account with value 0 is not posted";
}

// A row added by hand: the current form moves the keyboard to its grid, the V2 form leaves it where it was and
// only marks the distribution's account column.
// A title added by hand in the older layout has no defaults: its sequence stays empty, where the current layout's
// starts at 0.
TEST_F(ImportacaoV2Test, ATitleAddedByHandHasNoSequence)
{
    const auto adiciona = [](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f) {
        f.CarregaDadosNotaFiscal();
        InformaCategoria(f, "15/12/2026", "20");
        f.sbInserirTituloClick(f.sbInserirTitulo);
        // An empty sequence would also be read from a table without rows, so the title's number is
        // checked first.
        EXPECT_EQ(f.RxMTitulos.FieldByName("NumeroDuplicata").AsString(), "0") << "the title was added";
        return f.RxMTitulos.FieldByName("Sequencial").AsString();
    };
    // Both layouts' forms live side by side here, so they are locals and the shared member stays
    // unused. Each reads a CT-e of its own layout, and both go through the same steps.
    auto v2 = Importacao<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>("cte200_frete.xml", "CTE");
    EXPECT_EQ(adiciona(*v2), "");
    auto v3 = Importacao<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>("cte300_frete.xml", "CTE");
    EXPECT_EQ(adiciona(*v3), "0");
}

TEST_F(ImportacaoV2Test, RowsAddedByHandLeaveTheFocusWhereItIs)
{
    const auto adiciona = [](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f) {
        f.CarregaDadosNotaFiscal();
        f.Show();
        InformaCategoria(f, "15/12/2026", "20");
        // The focus is put on the date field before each button, which gives a known place to see
        // whether it moved.
        f.edt_Data->SetFocus();
        f.BIncluirDistribuicaoClick(f.BIncluirDistribuicao);
        // Read before the focus is sent back to the date field, or the answer would be lost.
        const bool naDistribuicao = f.cxGrid5->Focused();
        f.edt_Data->SetFocus();
        f.sbInserirTituloClick(f.sbInserirTitulo);
        // Marking the account column is common to both forms, so it is checked inside the shared
        // steps; only the keyboard focus differs and is returned.
        EXPECT_EQ(f.cxGrid5DBTableView1->FocusedColumn(), f.cxGrid5DBTableView1->GetColumnByFieldName("CodigoContaContabil"));
        EXPECT_EQ(f.RxMTitulos.FieldByName("NumeroDuplicata").AsString(), "0") << "the title was added";
        return std::pair{naDistribuicao, f.grdTitulos->Focused()};
    };
    auto v2 = Importacao<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>("cte200_frete.xml", "CTE");
    // Neither the new distribution row nor the new title took the focus away from the date field.
    EXPECT_EQ(adiciona(*v2), std::pair(false, false));
    auto v3 = Importacao<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>("cte300_frete.xml", "CTE");
    EXPECT_TRUE(adiciona(*v3).second) << "the current form's new title takes the keyboard to the titles";
}
