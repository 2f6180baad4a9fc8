#include "tests/purchasing/ImportacaoXmlFixture.h"

#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_ImportacaoXML.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform::ui;
using platform::text::Variant;

namespace {

void Muda(platform::db::MemTable& Tabela, std::initializer_list<std::pair<const char*, Variant>> Valores)
{
    for (const auto& [campo, valor] : Valores)
        U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::EditaCampo(Tabela, campo).SetAsVariant(valor);
    U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaLinha(Tabela);
}

// The supplier's NF-e saved on 15/12/2026 in the purchase category, its two items mapped to 97800 and 97801.
class GravacaoTest : public ImportacaoXmlTest {
protected:
    platform::text::SettableClock relogio{platform::text::EncodeDate(2026, 12, 15)};
    platform::text::ScopedClock guarda{relogio};
    platform::ui::Owned<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> form;

    void SetUp() override
    {
        ImportacaoXmlTest::SetUp();
        U_ImportacaoXML::ImportacaoAutomatica = false;
        db.Insert("TALVO_FIS.PAIS", {{"CODIGO_PAIS", 1058}, {"DESCRICAO", "Brasil"}});
        db.Session().Execute("UPDATE TALVO_FIS.EMPRESA SET CODIGO_PAIS = 1058");
        db.Insert("TALVO_FIS.MODELO_DOCUMENTO_EFD", {{"ID_MODELO_DOCUMENTO_EFD", 55}, {"CODIGO", "55"}});
        db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 1}, {"DESCRICAO", "Real"}});
        db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", "KG"}, {"DESCRICAO", "QUILO"}});
        for (int material : {97800, 97801})
            db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_ALMOXARIFADO", 1}, {"CODIGO_MATERIAL", material}});
        for (const auto& [codigo, tipo] : {std::pair{"050", 1}, std::pair{"003", 2}})
            db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_IPI",
                      {{"CODIGO_SITUACAO_IPI", codigo}, {"CODIGO_TIPO_TRIBUTACAO", tipo}});
        form = Importacao("nfe400_compra.xml", "NFE");
        form->CarregaDadosNotaFiscal();
        InformaCategoria(*form, "15/12/2026", "10");
        form->Confere = false;
        auto& d = form->RxMemoryData;
        d.SetIndexFieldNames("id_item");
        for (d.First(); !d.Eof(); d.Next()) {
            const bool traseiro = d.FieldByName("ProdutoDe").AsString() == "TRS-01";
            Muda(d, {{"ProdutoPara", Variant(traseiro ? "97800" : "97801")},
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
        U_ImportacaoXML::ImportacaoAutomatica = false;
        U_ImportacaoXML::TipoDocumentoXML = "NFe";
        NotaAbertaPelaImportacao = false;
        U_ImportacaoXML::ImportadaComInconsistencia = false;
        form.reset();
        ImportacaoXmlTest::TearDown();
    }

    // "&Importar" with the final box and the header form shown on the new note.
    void Importa(const std::string& Mensagem = "Documento 97801 - Dados Importados com sucesso.",
                 MsgDlgType Tipo = MsgDlgType::Information, const std::string& Fechamento = "")
    {
        ScriptedDriver driver;
        double mostrada = 0;
        // The header form's refusal, which its close shows twice.
        for (int vez = 0; vez < 2 && !Fechamento.empty(); ++vez)
            driver.ExpectMessage(MsgDlgType::Error, Fechamento);
        driver.ExpectMessage(Tipo, Mensagem);
        driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&](Form& f) {
            mostrada = dynamic_cast<TF_Nota_Entrada_Detalhe_Novo&>(f).MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
            f.Close();
        });
        form->B_GravaClick(form->B_Grava);
        driver.Verify();
        EXPECT_EQ(mostrada, form->SequencialNotaEntrada) << "the header form shows the new note";
    }

    static Variant Valor(const std::string& SQL) { return U_TALVO::PrimeiroValor({SQL}); }
    static double Conta(const std::string& Tabela) { return Valor("SELECT COUNT(*) FROM " + Tabela).AsFloat(); }
};

}

TEST_F(GravacaoTest, TheSaveWritesTheHeaderItemsAndTitlesAndLearnsTheLinks)
{
    Importa();
    EXPECT_FALSE(form->q_CategoriaEntrada.GetDatabase().InTransaction());
    const std::string nota = "FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                             std::to_string(static_cast<long>(form->SequencialNotaEntrada));
    for (const auto& [coluna, esperado] :
         {std::pair{"NOTA_ENTRADA", "97801"}, std::pair{"ESPECIE", "NFe"}, std::pair{"VALOR_TOTAL", "265,3"},
          std::pair{"CODIGO_FORNECEDOR", "97800"}, std::pair{"SITUACAO", "D"}, std::pair{"IMPORTADA", "1"},
          std::pair{"CHAVE_ACESSO_NFE", "35261297800000000197550010000978011978000011"},
          std::pair{"SEQUENCIAL_CATEGORIA_ENTRADA", "10"}, std::pair{"ORIGEM", "M"}})
        EXPECT_EQ(Valor(std::string("SELECT ") + coluna + " " + nota).AsString(), esperado) << coluna;
    EXPECT_EQ(Valor("SELECT ARQUIVO_XML " + nota).AsString(), form->XMLDocument1->GetXML());

    EXPECT_EQ(Conta("TALVO_MAT.ITEM_ENTRADA"), 2);
    EXPECT_EQ(Valor("SELECT NUMERO_TITULO || '=' || VALOR FROM TALVO_FIN.TITULO_PAGAR ORDER BY DATA_VENCIMENTO").AsString(),
              "97801-1=132,65");
    EXPECT_EQ(Conta("TALVO_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '97801-2' AND SEQUENCIAL_NOTA_ENTRADA IS NOT NULL"), 1);

    EXPECT_EQ(Valor("SELECT CODIGO_MATERIAL_FORNECEDOR FROM TALVO_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_MATERIAL = 97801")
                  .AsString(),
              "07")
        << "MIU-07 learns its digits";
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
    void DuasLinhasDoMesmoProduto(bool AgrupaSegunda)
    {
        auto& d = form->RxMemoryData;
        d.SetIndexFieldNames("id_item");
        int linha = 0;
        for (d.First(); !d.Eof(); d.Next(), ++linha) {
            const double quantidade = linha == 0 ? 10 : 20;
            Muda(d, {{"ProdutoPara", Variant("97800")}, {"IpiPara", Variant("50")}});
            Muda(d, {{"ProdutoQtde", Variant(quantidade)},
                     {"QuantidadeConvertida", Variant(quantidade)},
                     {"ProdutoValor", Variant(linha == 0 ? 50.0 : 100.0)},
                     {"DescontoItem", Variant(0.0)},
                     {"CodigoAlmoxarifado", Variant(1)},
                     {"UnidadeMaterial", Variant("KG")},
                     {"AgruparMaterial", Variant(linha == 1 && AgrupaSegunda ? "S" : "N")}});
        }
    }

    std::string Item()
    {
        return Valor("SELECT QUANTIDADE || '|' || VALOR_MERCADORIA || '|' || VALOR_UNITARIO_ITEM FROM "
                     "TALVO_MAT.ITEM_ENTRADA")
            .AsString();
    }
};

}

TEST_F(MesclaTest, TwoRowsOfOneProductMakeOneItemOfTheSummedQuantity)
{
    DuasLinhasDoMesmoProduto(false);
    Importa();
    EXPECT_EQ(Conta("TALVO_MAT.ITEM_ENTRADA"), 1);
    EXPECT_EQ(Item(), "30|150|5");
}

TEST_F(MesclaTest, ARowMarkedAgruparQtdeGivesItsQuantityToTheItem)
{
    DuasLinhasDoMesmoProduto(true);
    Importa();
    EXPECT_EQ(Conta("TALVO_MAT.ITEM_ENTRADA"), 1);
    EXPECT_EQ(Item(), "20|150|7,5");
}

TEST_F(GravacaoTest, IpiOfTaxType1IsRecomputedAndAZeroIcmsBaseIsComputedFromRoundedTerms)
{
    auto& d = form->RxMemoryData;
    d.SetIndexFieldNames("id_item");
    d.First();
    Muda(d, {{"AliquotaIPI", Variant(10.0)},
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

TEST_F(GravacaoTest, TitlesAroundAnAdvanceAreNumberedByPositionAndTheAdvanceIsTiedAndApprovedItself)
{
    db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 97850}, {"CODIGO_FORNECEDOR", 97800},
                                         {"NUMERO_TITULO", "ADT-1"}, {"VALOR", 65.30}, {"CODIGO_EMPRESA", 1},
                                         {"DATA_VENCIMENTO", platform::text::EncodeDate(2027, 1, 20)},
                                         {"SITUACAO_APROVACAO", "P"}});
    auto& t = form->RxMTitulos;
    for (t.First(); !t.Eof(); t.Next())
        Muda(t, {{"Valor", Variant(100.0)}});
    t.Append();
    t.FieldByName("Fornecedor").SetAsFloat(97800);
    t.FieldByName("Valor").SetAsFloat(65.30);
    t.FieldByName("DataVencimento").SetAsDateTime(platform::text::EncodeDate(2027, 1, 20));
    t.FieldByName("Adiantamento").SetAsInteger(1);
    t.FieldByName("Aprovado").SetAsInteger(1);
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
    EXPECT_EQ(numeros, "97801-1,ADT-1,97801-3,");
    EXPECT_EQ(Valor("SELECT SITUACAO_APROVACAO FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 97850")
                  .AsString(),
              "A")
        << "the advance row's own title is approved";
    EXPECT_EQ(Conta("TALVO_FIN.TITULO_PAGAR WHERE SITUACAO_APROVACAO = 'A'"), 1);
}

TEST_F(GravacaoTest, AFailureOnALaterItemLeavesNothingOfTheNote)
{
    auto& d = form->RxMemoryData;
    d.SetIndexFieldNames("id_item");
    d.Last();
    Muda(d, {{"CodigoAlmoxarifado", Variant(2)}});
    U_ImportacaoXML::ImportacaoAutomatica = true;
    const double links = Conta("TALVO_MAT.MATERIAL_FORNECEDOR");
    std::string erro;
    ScriptedDriver driver;
    try {
        form->B_GravaClick(form->B_Grava);
    } catch (const std::exception& e) {
        erro = e.what();
    }
    driver.Verify();
    EXPECT_EQ(erro, "Erro ao importar nota 97801 - ATENÇÃO: O almoxarifado 2 não está permitido para o material/produto "
                    "97801!\r\nVerifique no Cadastro de Materiais, aba Estoque, os almoxarifados permitidos.");
    for (const char* tabela : {"TALVO_MAT.NOTA_ENTRADA", "TALVO_MAT.ITEM_ENTRADA", "TALVO_FIN.TITULO_PAGAR",
                               "TALVO_MAT.DEPARA_ST_PIS_COFINS", "TALVO_MAT.CONVERSAO_UNIDADE"})
        EXPECT_EQ(Conta(tabela), 0) << tabela;
    EXPECT_EQ(Conta("TALVO_MAT.MATERIAL_FORNECEDOR"), links);
    EXPECT_FALSE(form->q_CategoriaEntrada.GetDatabase().InTransaction());
}

TEST_F(GravacaoTest, AnXmlOfTwentyThousandCharactersIsStoredWhole)
{
    form->XMLDocument1->DocumentElement()->AddChild("infProt")->SetText(std::string(20000, 'x'));
    Importa();
    const std::string xml = form->XMLDocument1->GetXML();
    ASSERT_GT(xml.size(), 20000u);
    EXPECT_EQ(Valor("SELECT ARQUIVO_XML FROM TALVO_MAT.NOTA_ENTRADA").AsString(), xml);
}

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
        db.Session().Execute("DELETE FROM TALVO_FIS.MODELO_DOCUMENTO_EFD");
    }
};

constexpr const char* kModeloAusente = "É necessário informar o Modelo do Documento na Aba Dados! ";

}

TEST_F(InconsistenciaTest, AFailedCloseIsReportedAndTheHeaderStillShown)
{
    Importa("Documento 97801 - Importado com inconsistências!", MsgDlgType::Warning, kModeloAusente);
    EXPECT_TRUE(U_ImportacaoXML::ImportadaComInconsistencia);
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_MAT.NOTA_ENTRADA").AsString(), "A") << "the note stays, open";
}

TEST_F(InconsistenciaTest, AnUnattendedImportFailsOnAFailedCloseAndKeepsTheNote)
{
    U_ImportacaoXML::ImportacaoAutomatica = true;
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, kModeloAusente).ExpectMessage(MsgDlgType::Error, kModeloAusente);
    std::string erro;
    try {
        form->B_GravaClick(form->B_Grava);
    } catch (const std::exception& e) {
        erro = e.what();
    }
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
        GravacaoTest::SetUp();
        db.Insert("TALVO_FIS.MODELO_DOCUMENTO_EFD", {{"ID_MODELO_DOCUMENTO_EFD", 57}, {"CODIGO", "57"}});
        for (const auto& [id, ibge, nome] :
             {std::tuple{1, 5002704, "CAMPO GRANDE"}, std::tuple{2, 5003207, "CORUMBA"}})
            db.Insert("TALVO_FIN.CIDADE", {{"CODIGO_CIDADE", id}, {"ID_CIDADE", id}, {"CIDADE", nome}, {"UF", "MS"},
                                           {"CODIGO_MUNICIPIO_IBGE", ibge}});
        // The two notes the CT-e carried, already closed.
        for (const auto& [sequencial, nota, chave] :
             {std::tuple{97810, 97801, "35261297800000000197550010000978011978000011"},
              std::tuple{97811, 97899, "35261297800000000197550010000978991978000990"}})
            db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", sequencial}, {"CODIGO_EMPRESA", 1},
                                                 {"NOTA_ENTRADA", nota}, {"SERIE", "1"}, {"ESPECIE", "NFE"},
                                                 {"SEQUENCIAL_CATEGORIA_ENTRADA", 10}, {"SITUACAO", "F"},
                                                 {"CHAVE_ACESSO_NFE", chave}});
        CTe();
    }

    // A fresh form on the sample CT-e, its freight item mapped.
    void CTe()
    {
        form = Importacao("cte300_frete.xml", "CTE");
        form->CarregaDadosNotaFiscal();
        InformaCategoria(*form, "15/12/2026", "20");
        form->Confere = false;
        auto& d = form->RxMemoryData;
        d.First();
        Muda(d, {{"ProdutoPara", Variant("97801")},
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
    db.Insert("TALVO_MAT.PARAMETRO_IMPORT_XML_CTE",
              {{"ID_PARAMETRO_IMPORT_XML_CTE", 90}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 20},
               {"MATERIAL_DESCRICAO_DE", "FRETE"}, {"CODIGO_MATERIAL", 97800}, {"UNIDADE_MEDIDA", "KG"}});
    CTe();
    ImportaCTe();
    EXPECT_EQ(Conta("TALVO_MAT.PARAMETRO_IMPORT_XML_CTE"), 1);
    EXPECT_EQ(Valor("SELECT CODIGO_MATERIAL FROM TALVO_MAT.PARAMETRO_IMPORT_XML_CTE").AsString(), "97800");
}

TEST_F(ParametroCteTest, ASaveThatRollsBackLearnsNothingAndTheNextSaveLearns)
{
    auto& c = form->RxMDistribuicaoCusto;
    c.Append();
    c.FieldByName("ProdutoPara").SetAsString("97801");
    c.FieldByName("CodigoObjetoCusto").SetAsString("não é número");
    c.FieldByName("Valor").SetAsFloat(100);
    c.Post();
    U_ImportacaoXML::ImportacaoAutomatica = true;
    std::string erro;
    ScriptedDriver driver;
    try {
        form->B_GravaClick(form->B_Grava);
    } catch (const std::exception& e) {
        erro = e.what();
    }
    driver.Verify();
    EXPECT_EQ(erro.rfind("Erro ao importar nota 97802 - ", 0), 0u) << erro;
    EXPECT_EQ(Conta("TALVO_MAT.ITEM_ENTRADA"), 0);
    EXPECT_EQ(Conta("TALVO_MAT.PARAMETRO_IMPORT_XML_CTE"), 0);

    U_ImportacaoXML::ImportacaoAutomatica = false;
    CTe();
    ImportaCTe();
    EXPECT_EQ(Aprendidos(), std::vector<std::string>{kAprendido});
}
