/*
 * Checks the window that shows which entry tax rules an invoice item got, in one group each for
 * ICMS, IPI and PIS/COFINS. The fixture stores rules that fit an item of the imported XML. One
 * test goes the whole way from the import form's button to the window, the other opens the window
 * directly with rule ids. Both copy the texts while the window is modal and compare them after it
 * has closed.
 */
#include "tests/purchasing/ImportacaoXmlFixture.h"

#include "platform/ui/DBCtrls.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"

#include <map>

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Item_RegrasImposto;

namespace {

// What a grid of the viewer shows, by caption.
std::map<std::string, std::string> GradeRegrasImposto(Form& Visualizador, const char* Grupo, const std::vector<LinhaRegra>& Linhas)
{
    std::map<std::string, std::string> textos;
    for (const LinhaRegra& linha : Linhas) {
        // The control is looked up as the group's name, an underscore and the field. An absent
        // control and one of another class both give a null pointer, and the marker text then
        // tells a missing row from an empty one.
        auto* valor = dynamic_cast<DBText*>(Visualizador.FindComponent(std::string(Grupo) + "_" + linha.Campo));
        textos[linha.Legenda] = valor ? valor->Caption : "<no row " + std::string(linha.Legenda) + ">";
    }
    return textos;
}

class RegrasImpostoTest : public ImportacaoXmlTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first: the updates below change rows of supplier and material 97800
        // that must already exist.
        ImportacaoXmlTest::SetUp();
        db.Session().Execute(
            "UPDATE TALVO.CONFIG_TALVO SET INICIO_IMPOSTO_ENTRADA_AUTO = TO_DATE('10/03/2026', 'DD/MM/YYYY')");
        db.Session().Execute("UPDATE TALVO_MAT.FORNECEDOR SET NATUREZA_ESTABELECIMENTO = 2 WHERE CODIGO_FORNECEDOR = 97800");
        db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET ID_CLASSIFICACAO_FISCAL = 5 WHERE CODIGO_MATERIAL = 97800");
        db.Insert("TALVO_FIS.CLASSIFICACAO_FISCAL",
                  {{"ID_CLASSIFICACAO_FISCAL", 5}, {"CODIGO_NCM", "02013000"}});
        // No end date and no ENQUADRAMENTO are given, so those rows have to come out empty.
        // ALIQUOTA_REDUCAO has four decimals to show that the window cuts the text to two, 33,33.
        db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_ICMS",
                  {{"ID_PARAMETRO_IMP_ENT_ICMS", 7}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10}, {"UF_ORIGEM", "SP"},
                   {"UF_DESTINO", "MS"}, {"NATUREZA_ESTABELECIMENTO", 2}, {"CODIGO_NATUREZA_OPERACAO", 2102},
                   {"CODIGO_SITUACAO_TRIBUTARIA", "020"}, {"ALIQUOTA", 7}, {"ALIQUOTA_REDUCAO", 33.3333},
                   {"DATA_INICIAL", platform::text::EncodeDateTime(2026, 3, 10, 8, 30, 0)},
                   {"DIFAL_FORMA_CALCULO", "D"}, {"USUARIO_CRIACAO", "FISCAL"}});
        // The rule names entity 97800; the company name and CNPJ that the test expects in the IPI
        // group belong to that supplier.
        db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_IPI",
                  {{"ID_PARAMETRO_IMP_ENT_IPI", 8}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10}, {"ID_ENTIDADE", 97800},
                   {"CODIGO_SITUACAO_TRIBUTARIA", "49"}, {"ALIQUOTA", 0}});
        db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_PISCOFINS",
                  {{"ID_PARAMETRO_IMP_ENT_PISCOFINS", 9}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10},
                   {"ID_CLASSIFICACAO_FISCAL", 5},
                   {"CODIGO_SITUACAO_TRIBUTARIA", "50"}, {"ALIQUOTA_PIS", 1.65}, {"ALIQUOTA_COFINS", 7.6}});
        // This second rule of category 10 names no fiscal classification. The first test expects
        // NCM 02013000, which only rule 9 can give, so the rule for the item's own classification
        // must win over this general one.
        db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_PISCOFINS",
                  {{"ID_PARAMETRO_IMP_ENT_PISCOFINS", 10}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10},
                   {"CODIGO_SITUACAO_TRIBUTARIA", "70"}});
    }
};

}

TEST_F(RegrasImpostoTest, TheButtonShowsTheCurrentItemsThreeRules)
{
    auto form = Importacao("nfe400_compra.xml", "NFE");
    form->CarregaDadosNotaFiscal();
    InformaCategoria(*form, "10/03/2026", "10");
    ASSERT_TRUE(form->btnVisualizaRegrasImpostos->Visible);
    auto& d = form->RxMemoryData;
    // The assertion in the body ends the test at the end of the data, so a missing TRS-01 cannot
    // make the loop run forever.
    for (d.First(); d.FieldByName("ProdutoDe").AsString() != "TRS-01"; d.Next())
        ASSERT_FALSE(d.Eof());
    std::map<std::string, std::string> icms, ipi, piscofins;
    std::string legenda;
    {
        ScriptedDriver driver;
        // The handler has to be set before the click, because the click returns only after the
        // window is closed.
        driver.OnModal("F_Nota_Entrada_Detalhe_Item_RegrasImposto", [&](Form& f) {
            legenda = f.Caption;
            icms = GradeRegrasImposto(f, "gbICMS", LinhasICMS());
            ipi = GradeRegrasImposto(f, "gbIPI", LinhasIPI());
            piscofins = GradeRegrasImposto(f, "gbPISCOFINS", LinhasPISCOFINS());
            dynamic_cast<TF_Nota_Entrada_Detalhe_Item_RegrasImposto&>(f).B_Sair->click();
        });
        form->btnVisualizaRegrasImpostos->Click();
        driver.Verify();
    }
    EXPECT_EQ(legenda, "Regras de Impostos de Entrada");
    EXPECT_EQ(icms["Código Regra"], "7");
    EXPECT_EQ(icms["Categoria"], "Compra de mercadorias");
    EXPECT_EQ(icms["UF Origem"], "SP");
    EXPECT_EQ(icms["Natureza"], "Fabricante");
    EXPECT_EQ(icms["Enquadramento"], "");
    EXPECT_EQ(icms["CFOP"], "2102");
    EXPECT_EQ(icms["Alíquota"], "7,00");
    EXPECT_EQ(icms["Redução"], "33,33");
    EXPECT_EQ(icms["Data Inicial"], "10/03/2026 08:30");
    EXPECT_EQ(icms["Data Final"], "");
    EXPECT_EQ(icms["Forma Cálculo"], "Base Dupla (Por Dentro)");
    EXPECT_EQ(icms["Usuário Criação"], "FISCAL");
    EXPECT_EQ(ipi["Código Regra"], "8");
    EXPECT_EQ(ipi["Fornecedor"], "97800");
    EXPECT_EQ(ipi["Razão Social"], "Charqueada Exemplo do Sul");
    EXPECT_EQ(ipi["CNPJ"], "97800000000108");
    EXPECT_EQ(ipi["CST"], "49");
    EXPECT_EQ(piscofins["Enquadramento"], "");
    EXPECT_EQ(piscofins["NCM"], "02013000");
    EXPECT_EQ(piscofins["Alíquota COFINS"], "7,60");
    EXPECT_EQ(piscofins["Razão Social"], "");
}

// Rule ids of 0 stand for no rule found, and the window must still open with its rows present and
// blank.
TEST_F(RegrasImpostoTest, RulesMissingShowEmptyGridsAndTheGroupsShareTheWidth)
{
    // Without a WHERE both PIS/COFINS rules get the value, but only rule 9 is shown.
    db.Session().Execute("UPDATE TALVO_FIS.PARAMETRO_IMP_ENT_PISCOFINS SET ENQUADRAMENTO_ESTABELECIMENTO = 3");
    auto* visualizador = Create<TF_Nota_Entrada_Detalhe_Item_RegrasImposto>(nullptr);
    std::map<std::string, std::string> icms, piscofins;
    {
        ScriptedDriver driver;
        driver.OnModal("F_Nota_Entrada_Detalhe_Item_RegrasImposto", [&](Form& f) {
            icms = GradeRegrasImposto(f, "gbICMS", LinhasICMS());
            piscofins = GradeRegrasImposto(f, "gbPISCOFINS", LinhasPISCOFINS());
            f.ModalResult = mrCancel;
        });
        visualizador->ChamaTela(0, 0, 9);
        driver.Verify();
    }
    EXPECT_EQ(icms["Código Regra"], "");
    EXPECT_EQ(icms["Forma Cálculo"], "");
    EXPECT_EQ(piscofins["Enquadramento"], "Consumidor Final");
    EXPECT_EQ(piscofins["Alíquota PIS"], "1,65");
    EXPECT_TRUE(visualizador->Q_IPI.IsEmpty());
    // At a width of 1300 the IPI group takes 400 and the PIS/COFINS group starts at 830, which
    // leaves it 470 up to the right edge.
    visualizador->SetBounds(0, 0, 1300, 600);
    EXPECT_EQ(visualizador->gbIPI->Width, 400);
    EXPECT_EQ(visualizador->gbPISCOFINS->Left, 830);
    // The window was created without an owner, so the test frees it, after the last look at its
    // query and groups.
    visualizador->Free();
}
