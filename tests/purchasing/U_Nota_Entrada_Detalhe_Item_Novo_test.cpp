#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/db/Errors.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_MsgRegraNaoLocalizada.h"
#include "purchasing/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Processos.h"
#include "platform/db/StoredProc.h"
#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/C_PesquisaGlobal5.h"
#include "platform/ui/Application.h"

#include <functional>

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
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", "KG"}, {"DESCRICAO", "QUILOGRAMA"}});
        db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", "CX"}, {"DESCRICAO", "CAIXA"}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 9}, {"NOME", "CARNE"}, {"TIPO_MATERIAL", "M"},
                                         {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"CODIGO_ALMOXARIFADO", 31}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 10}, {"NOME", "SEBO"}, {"TIPO_MATERIAL", "M"},
                                         {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"SITUACAO", "B"}});
        db.Insert("TALVO_MAT.CONVERSAO_UNIDADE", {{"CODIGO_MATERIAL", 9}, {"UNIDADE_MEDIDA_CONVERSAO", "CX"},
                                                  {"FATOR_CONVERSAO", 20}, {"UNIDADE_DEFAULT", 1}});
        db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 31}, {"CODIGO_EMPRESA", 1}, {"NOME", "Câmara"}});
        db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 32}, {"CODIGO_EMPRESA", 1}, {"NOME", "Geral"}});
        db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 31}, {"ATIVO", 1}});
        db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 32}, {"ATIVO", 0}});
        db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_MATERIAL", 10}, {"CODIGO_ALMOXARIFADO", 32}, {"ATIVO", 1}});
        Nota(900, "A");
        Nota(901, "A");
        for (const int nota : {900, 901})
            db.Insert("TALVO_MAT.ITEM_ENTRADA",
                      {{"SEQUENCIAL_NOTA_ENTRADA", nota}, {"SEQUENCIAL_ITEM_ENTRADA", nota + 1},
                       {"SEQUENCIAL_MATERIAL", 1}, {"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 31},
                       {"QUANTIDADE_CONVERSAO", 10}, {"CODIGO_UNIDADE_MEDIDA", "CX"}, {"QUANTIDADE_UND", 200},
                       {"UNIDADE_ENTRADA", "KG"}, {"VALOR_UNITARIO_ITEM", 240}, {"VALOR_MERCADORIA", 2400},
                       {"CREDITA_ICMS", 1}, {"ICMS", 12}, {"UTILIZACAO", "C"}});
    }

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
    void Abre(int Nota)
    {
        lista.reset();
        lista = Lista();
        lista->Show();
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(Nota)));
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
        lista->Q_Nota_Entrada.Edit();
        Cabecalho().AbreItens();
    }
    void TearDown() override
    {
        lista.reset();
        ItemNotaEntradaTest::TearDown();
    }
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    TF_Nota_Entrada_Detalhe_Item_Novo& Item() { return *F_Nota_Entrada_Detalhe_Item_Novo; }
    Query& Itens() { return Cabecalho().Q_Item_Entrada; }

    Owned<TF_Nota_Entrada_Novo> lista;
};

}

TEST_F(ItemNotaEntradaTest, TheRecordStoresNullAmountsAsZeroAndKeepsItsKeysOnUpdate)
{
    db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 900}, {"SEQUENCIAL_ITEM_ENTRADA", 950},
                                         {"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 0}});
    Query q(nullptr, "Q_Item_Entrada", "Data_Base");
    UpdateSQL upd(nullptr, "Upd_Item_Entrada");
    PreparaItemEntrada(q, upd);
    q.ParamByName("sequencial_nota_entrada").SetAsFloat(900);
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
    q.Post();
    q.ApplyUpdates();
    q.CommitUpdates();
    for (const char* zero : {"VALOR_TOTAL", "ICMS", "IPI", "QUANTIDADE", "VALOR_MERCADORIA", "LIBERA_VALOR_DESONERACAO"})
        EXPECT_EQ(Valor(zero, 960), "0") << zero;
    EXPECT_EQ(Valor("NVL(TO_CHAR(ALIQUOTA_ICMS_NFE), 'nulo')", 960), "nulo");
    EXPECT_EQ(Valor("LIBERADO_VALOR_ICMS_NFE", 960), "1") << "written from its alias";
    EXPECT_EQ(Valor("SITUACAO_TRIBUTARIA_ICMS", 960), "020") << "a copy of the situation on insert";
    EXPECT_EQ(Valor("NVL(TO_CHAR(OPERACAO_ST_DIEF), 'nulo')", 960), "nulo") << "written by updates only";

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

TEST_F(JanelaItemTest, AChangedQuantityRecomputesTheItemAndGravaStoresIt)
{
    Abre(900);
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        EXPECT_EQ(Item().Caption, "Detalhes Item Entrada");
        EXPECT_FALSE(Item().DBEdit11->Enabled) << "an existing item keeps its warehouse";
        Item().DBEdit13->focus();
        Item().DBEdit13->set_text("12");
        Item().DBEdit3->focus();
        EXPECT_EQ(Itens().FieldByName("QUANTIDADE_UND").AsFloat(), 240);
        EXPECT_EQ(Itens().FieldByName("VALOR_MERCADORIA").AsFloat(), 2880);
        Item().B_Grava->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("QUANTIDADE_CONVERSAO", 901), "12");
    EXPECT_EQ(Valor("VALOR_MERCADORIA", 901), "2880");
    EXPECT_EQ(Valor("VALOR_TOTAL", 901), "2880");
    EXPECT_EQ(Valor("VALOR_UNITARIO", 901), "12") << "the row's cost over the stock quantity; no situation, no ICMS";
}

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
        Itens().FieldByName("CODIGO_MATERIAL").SetAsFloat(77);
        EXPECT_THROW(Item().DBEdit1Exit(nullptr), EAbort);
        EXPECT_EQ(form.ActiveControl(), Item().DBEdit1);
        Itens().FieldByName("CODIGO_MATERIAL").SetAsFloat(10);
        Itens().FieldByName("CODIGO_ALMOXARIFADO").SetAsFloat(31);
        EXPECT_THROW(Item().DBEdit11Exit(nullptr), EAbort) << "a warehouse that does not keep the material";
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
        Item().B_Grava->Click();
    });
    Cabecalho().b_add_itemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Itens().RecordCount(), 2);
    EXPECT_EQ(U_TALVO::PrimeiroValor({"SELECT SEQUENCIAL_MATERIAL || '/' || CREDITA_ICMS || '/' || UTILIZACAO",
                                      "  FROM TALVO_MAT.ITEM_ENTRADA WHERE CODIGO_MATERIAL = 10"})
                  .AsString(),
              "2/0/C");
}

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
    lista->Q_Nota_Entrada.FieldByName("SITUACAO").SetAsString("F");
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        EXPECT_FALSE(Item().B_Grava->Enabled);
        EXPECT_FALSE(Item().B_Novo->Enabled);
        EXPECT_TRUE(Item().DBEdit13->ReadOnly);
        EXPECT_TRUE(static_cast<DBEdit*>(Item().FindComponent("DBEditNumeroDI"))->ReadOnly) << "the lower tabs too";
        Itens().FieldByName("QUANTIDADE_CONVERSAO").SetAsFloat(99);
        Item().B_Sair->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("QUANTIDADE_CONVERSAO", 902), "10");
}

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

TEST_F(JanelaItemTest, RetentionWithoutTaxAndServiceTypesIsNotSaved)
{
    Abre(900);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, kExigeTipoImpostoServico);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form& form) {
        Itens().FieldByName("PREV_POSSUI_CONTRIBUICAO").SetAsFloat(1);
        Itens().FieldByName("CODIGO_TIPO_IMPOSTO").SetAsFloat(3);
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
    void Regras(bool ComIPI, double AliquotaICMS = 12)
    {
        db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_ICMS",
                  {{"ID_PARAMETRO_IMP_ENT_ICMS", 71}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10}, {"UF_ORIGEM", "MT"},
                   {"UF_DESTINO", "MS"}, {"CODIGO_NATUREZA_OPERACAO", 2102}, {"CODIGO_SITUACAO_TRIBUTARIA", "000"},
                   {"ALIQUOTA", AliquotaICMS}, {"CREDITA_ICMS", 1}});
        if (ComIPI)
            db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_IPI", {{"ID_PARAMETRO_IMP_ENT_IPI", 72},
                                                          {"SEQUENCIAL_CATEGORIA_ENTRADA", 10},
                                                          {"CODIGO_SITUACAO_TRIBUTARIA", "49"}, {"ALIQUOTA", 0}});
        db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_PISCOFINS",
                  {{"ID_PARAMETRO_IMP_ENT_PISCOFINS", 73}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10},
                   {"CODIGO_SITUACAO_TRIBUTARIA", "50"}, {"ALIQUOTA_PIS", 1.65}, {"ALIQUOTA_COFINS", 7.6},
                   {"CREDITA_PIS", 1}, {"CREDITA_COFINS", 1}});
    }
    void Inicio(double Dias)
    {
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET INICIO_IMPOSTO_ENTRADA_AUTO = TRUNC(SYSDATE) + :D",
                             {{"D", Variant(Dias)}});
    }
    // The new item's material typed and left inside the window.
    void NovoItem(const std::function<void()>& Verifica)
    {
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

TEST_F(RegrasItemTest, RulesFromTheirStartDayFillAndLockTheFields)
{
    Regras(true, 0);
    Abre(900);
    Inicio(0);
    NovoItem([&] {
        EXPECT_TRUE(Item().DBEdit18->Enabled) << "the day before the start the fields stay free";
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
        EXPECT_FALSE(Item().DBEdit18->Enabled);
        EXPECT_FALSE(Item().DBEdit20->Enabled);
        EXPECT_TRUE(Item().DBEdit4->Enabled) << "a rate 0 stays editable";
        EXPECT_TRUE(Itens().FieldByName("ICMS").IsNull());
        EXPECT_FALSE(Item().cbIcms->Enabled);
    });
}

TEST_F(RegrasItemTest, AMissingIPIRuleShowsItsGroupAndClearsTheOthers)
{
    Regras(false);
    Inicio(-1);
    Abre(900);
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
        EXPECT_EQ(Itens().FieldByName("CODIGO_MATERIAL").AsInteger(), 9) << "the material stays";
    });
}

TEST_F(RegrasItemTest, AReturnCategoryNeverTakesTheRules)
{
    Regras(true);
    Inicio(-1);
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET SEQUENCIAL_CATEGORIA_ENTRADA = 11 WHERE SEQUENCIAL_NOTA_ENTRADA = 900");
    db.Session().Execute("UPDATE TALVO_FIS.PARAMETRO_IMP_ENT_ICMS SET SEQUENCIAL_CATEGORIA_ENTRADA = 11");
    Abre(900);
    NovoItem([&] {
        EXPECT_FALSE(Item().vImpostoEntradaAutomatico);
        EXPECT_TRUE(Itens().FieldByName("CODIGO_NATUREZA_OPERACAO").IsNull());
    });
}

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
    void SetUp() override
    {
        JanelaItemTest::SetUp();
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
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS", {{"CODIGO_SITUACAO_PIS_COFINS", "70"}, {"OPERACAO", "E"},
                                                               {"CODIGO_TIPO_TRIBUTACAO", 2}, {"PERMITE_PESSOA_FISICA", 1}});
        db.Session().Execute(
            "UPDATE TALVO_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '040', SITUACAO_TRIBUTARIA_IPI = '00', "
            "IPI = 10, SITUACAO_TRIBUTARIA_PIS = '50', ALIQUOTA_PERCENTUAL_PIS = 1.65, ALIQUOTA_PERCENTUAL_COFINS = 7.6, "
            "VALOR_IPI = 240, CREDITA_ICMS = 0");
    }
    // The existing item of the invoice, modified inside its window.
    void Modifica(int Nota, const std::function<void()>& Passos)
    {
        Abre(Nota);
        driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
            Passos();
            Itens().Cancel();
            Item().Close();
        });
        Cabecalho().b_modifica_itemClick(nullptr);
        driver.Verify();
    }
    double V(const char* Campo) { return Itens().FieldByName(Campo).AsFloat(); }
    ScriptedDriver driver;
};

}

TEST_F(ImpostosItemTest, SituationsDriveTheTaxesAndTheCredits)
{
    Modifica(900, [&] {
        Itens().FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetAsString("000");
        Item().DBEdit20Exit(nullptr);
        EXPECT_EQ(Itens().FieldByName("DESCRICAO_SITUACAO_TRIBUTARIA").AsString(), "Tributada");
        EXPECT_EQ(V("VALOR_ICMS_NFE"), 0) << "the untaxed situation had cleared the rate";
        Item().DBEdit4->focus();
        Item().DBEdit4->set_text("12");
        Item().DBEdit43->focus();
        EXPECT_EQ(V("BASE_CALCULO_ICMS"), 2400);
        EXPECT_EQ(V("VALOR_ICMS_NFE"), 288);
        EXPECT_EQ(V("CREDITA_ICMS"), 1) << "a taxed situation of a crediting category";
        EXPECT_EQ(V("CREDITA_PIS"), 1) << "a PIS/COFINS situation whose credit enters the cost";
        EXPECT_EQ(V("BASE_CALCULO_IPI"), 2400);
        EXPECT_EQ(V("VALOR_IPI_NFE"), 240);
        EXPECT_NEAR(V("VALOR_PIS_NFE"), 39.6, 1e-9);
        EXPECT_NEAR(V("VALOR_COFINS_NFE"), 182.4, 1e-9);

        Itens().FieldByName("SITUACAO_TRIBUTARIA_IPI").SetAsString("49");
        Item().DBEdit38Exit(nullptr);
        EXPECT_EQ(V("IPI"), 0);
        EXPECT_EQ(V("BASE_CALCULO_IPI"), 2640) << "the document's IPI enters the base";
        EXPECT_EQ(V("VALOR_IPI_NFE"), 0);

        Itens().FieldByName("SITUACAO_TRIBUTARIA_PIS").SetAsString("70");
        Item().DBEdit51Exit(nullptr);
        for (const char* zero : {"ALIQUOTA_PERCENTUAL_PIS", "VALOR_PIS_NFE", "ALIQUOTA_PERCENTUAL_COFINS", "VALOR_COFINS_NFE"})
            EXPECT_EQ(V(zero), 0) << zero;
        EXPECT_EQ(Itens().FieldByName("SITUACAO_TRIBUTARIA_COFINS").AsString(), "70");

        Itens().FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetAsString("040");
        Item().DBEdit20Exit(nullptr);
        EXPECT_EQ(V("ICMS"), 0) << "an untaxed situation clears the rate";
        EXPECT_EQ(V("CREDITA_ICMS"), 0);
        EXPECT_FALSE(Item().DBEdit16->Enabled);
    });
}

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
        EXPECT_EQ(V("CREDITA_ICMS_ST"), 1);
    });
}

TEST_F(ImpostosItemTest, AnUnknownSituationRefusesTheExit)
{
    driver.ExpectMessage(MsgDlgType::Error, "Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!");
    Modifica(900, [&] {
        Itens().FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetAsString("999");
        EXPECT_THROW(Item().DBEdit20Exit(nullptr), EAbort);
    });
}

TEST_F(ImpostosItemTest, AClosedInvoiceChangesNothing)
{
    Modifica(901, [&] {
        lista->Q_Nota_Entrada.FieldByName("SITUACAO").SetAsString("F");
        Itens().FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetAsString("000");
        Item().RecalculaImpostos();
        EXPECT_TRUE(Itens().FieldByName("VALOR_ICMS_NFE").IsNull());
    });
}

TEST_F(ImpostosItemTest, AChangedPriceCancelsAReleasedValueAndTheSamePriceKeepsIt)
{
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '000', ICMS = 12, "
                         "LIBERADO_VALOR_ICMS_NFE = 1, VALOR_ICMS_NFE = 300");
    Modifica(900, [&] {
        EXPECT_TRUE(Item().chkLiberadoICMS->Checked());
        EXPECT_FALSE(Item().DBEdit44->ReadOnly) << "the released value opens for typing";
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
        EXPECT_EQ(V("VALOR_ICMS_NFE"), 300) << "12 % of the new value";
    });
}

TEST_F(ImpostosItemTest, AReleaseBoxWithoutItsSituationUnchecksItself)
{
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET SITUACAO_TRIBUTARIA_IPI = NULL");
    Modifica(900, [&] {
        Item().PageControl4->SetActivePage(Item().TabIPI);
        Item().chkLiberadoIPI->check();
        EXPECT_EQ(V("LIBERADO_VALOR_IPI_NFE1"), 0);
        EXPECT_TRUE(Item().DBEdit48->ReadOnly);
    });
}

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
        EXPECT_EQ(V("BASE_CALCULO_PIS"), 2400 - V("DESCONTO_NOTA")) << "a PIS/COFINS base always deducts it";
    });
}

namespace {

// Tax type 5 carries the retention for every category (11 %, CPRB 3.5 %, additional 4/3/2 %), 6 only for
// category 99; service class 7; process 1 of company 1 with suspensions 11 and 12, process 2 of company 3 with
// suspension 21; company 2 is a branch of company 1's group.
class PrevidenciaItemTest : public JanelaItemTest {
protected:
    void SetUp() override
    {
        JanelaItemTest::SetUp();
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
        for (const int suspensao : {11, 12, 21})
            db.Insert("TALVO_FIS.REINF_PROCESSO_SUSPENSAO",
                      {{"ID_REINF_PROCESSO_SUSPENSAO", suspensao}, {"ID_REINF_PROCESSO", suspensao / 10},
                       {"CODIGO_SUSPENSAO", suspensao}, {"CODIGO_INDICATIVO_SUSPENSAO", "01"}});
    }
    void Processo(int Id, int Suspensao, const char* Tipo, double ValorRetido)
    {
        db.Insert("TALVO_MAT.ITEM_ENTRADA_PROCESSO", {{"ID_ITEM_ENTRADA_PROCESSO", Id}, {"SEQUENCIAL_ITEM_ENTRADA", 901},
                                                      {"TIPO", Tipo}, {"ID_REINF_PROCESSO_SUSPENSAO", Suspensao},
                                                      {"VALOR", ValorRetido}});
    }
    double Campo(const char* Nome) { return Itens().FieldByName(Nome).AsFloat(); }
    void Define(const char* Nome, double Valor) { Itens().FieldByName(Nome).SetAsFloat(Valor); }
    // The item of invoice 900 open in the window, the script run inside it, then left without saving.
    void NaJanela(const std::function<void()>& Script)
    {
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

TEST_F(ItemNotaEntradaTest, TheRetentionProcedureGivesThePrincipalAndTheAdditionalOfTheThreeAges)
{
    platform::db::StoredProc proc(nullptr, "", "Data_Base");
    proc.StoredProcName = "TALVO_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA";
    const std::pair<const char*, double> entradas[] = {
        {"B", 5000}, {"A", 11}, {"P", 0}, {"B15", 100}, {"A15", 4}, {"B20", 200}, {"A20", 3}, {"B25", 300}, {"A25", 2},
        {"AD", 0}};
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

TEST_F(PrevidenciaItemTest, TheRetentionFollowsTheTaxTypeTheBasesTheProcessesAndTheReleases)
{
    Processo(101, 11, "P", 100);
    Processo(102, 12, "P", 50);
    Processo(103, 21, "P", 999);
    Processo(104, 11, "A", 7);
    Abre(900);
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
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
        EXPECT_DOUBLE_EQ(Campo("PREV_TOTAL_PRINCIPAL"), 500);
        EXPECT_TRUE(Item().edtPrincipalAliq->ReadOnly) << "the type keeps its rates";
        Define("PREV_BASE_15_ANOS", 100);
        Define("PREV_BASE_20_ANOS", 200);
        Define("PREV_BASE_25_ANOS", 300);
        Item().edt25Anos->OnExit(Item().edt25Anos);
        EXPECT_DOUBLE_EQ(Campo("PREV_RETENCAO_ADICIONAL"), 16);
        Define("CODIGO_TIPO_SERVICO", 7);
        Item().edtTipoServicoExit(nullptr);
        EXPECT_EQ(Itens().FieldByName("DESCRICAO_TIPO_SERVICO").AsString(), "Limpeza");

        driver.OnModal("F_Nota_Entrada_Detalhe_Item_Processos", [&](Form& form) {
            auto& processos = static_cast<TF_Nota_Entrada_Detalhe_Item_Processos&>(form);
            EXPECT_EQ(processos.qryItemProcesso.RecordCount(), 2) << "the principal rows of the company's group";
            auto& v = *processos.grdProcessosItemEntradaDBTableView1;
            EXPECT_EQ(v.FooterText(*v.GetColumnByFieldName("valor")), "R$ 150,00");
            processos.B_Sair->click();
        });
        Item().lblPrevProcessoPrincipal->click();
        EXPECT_EQ(Valor("PREV_BASE_CALCULO", 901), "5000") << "the item is saved before the dialog";
        EXPECT_EQ(Itens().State(), DatasetState::Edit);
        EXPECT_DOUBLE_EQ(Campo("PREV_VALOR_PROCESSO_PRINCIPAL"), 150);
        EXPECT_DOUBLE_EQ(Campo("PREV_TOTAL_PRINCIPAL"), 350);
        EXPECT_DOUBLE_EQ(Campo("PREV_TOTAL_GERAL"), 366);

        Item().chkLiberaRetencaoPrincipal->check();
        EXPECT_FALSE(Item().edtPrincipalRetApurada->ReadOnly);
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
    EXPECT_EQ(Valor("PREV_RETENCAO_PRINCIPAL || '/' || PREV_VALOR_PROCESSO_PRINCIPAL || '/' || LIBERA_RETENCAO_PRINCIPAL",
                    901),
              "660/150/0");
}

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
        Itens().FieldByName("CODIGO_TIPO_IMPOSTO").Clear();
        Define("CODIGO_TIPO_SERVICO", 8);
        EXPECT_THROW(Item().edtTipoServicoExit(nullptr), EAbort);
        EXPECT_TRUE(Itens().FieldByName("DESCRICAO_TIPO_SERVICO").IsNull());
    });
}

TEST_F(PrevidenciaItemTest, CheckingTheRetentionSeedsAnEmptyBaseOnlyAndAClosedInvoiceIgnoresIt)
{
    struct Caso {
        double base;
        bool semDesconto;
        double esperada;
    };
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

TEST_F(PrevidenciaItemTest, TheProcessesDialogWritesEachRowAtOnceAndRefusesOneWithoutAValue)
{
    Processo(101, 11, "A", 10);
    TF_Nota_Entrada_Detalhe_Item_Processos dialogo(nullptr, 901, U_Nota_Entrada_Detalhe_Item_Processos::TipoProcessoRetencao(1), 2);
    ScriptedDriver d;
    d.ExpectMessage(MsgDlgType::Error, U_Nota_Entrada_Detalhe_Item_Processos::kValorRetidoNaoInformado);
    d.OnModal("F_Nota_Entrada_Detalhe_Item_Processos", [&](Form&) {
        EXPECT_EQ(dialogo.qryItemProcesso.RecordCount(), 1) << "a branch sees its group head's processes";
        d.OnModal("F_PesquisaGlobal5", [](Form&) {
            ASSERT_EQ(F_PesquisaGlobal5->Query.RecordCount(), 3);
            F_PesquisaGlobal5->Query.Locate("ID", Variant(12));
            F_PesquisaGlobal5->B_OK->click();
        });
        dialogo.b_add_obj_custo_empenho->click();
        auto& q = dialogo.qryItemProcesso;
        EXPECT_EQ(q.FieldByName("CODIGO_SUSPENSAO").AsInteger(), 12);
        EXPECT_EQ(q.FieldByName("TIPO").AsString(), "A");
        EXPECT_THROW(q.Post(), EAbort);
        q.FieldByName("VALOR").SetAsFloat(40);
        q.Post();
        EXPECT_EQ(NotaEntradaTest::Valor("SELECT SUM(VALOR) FROM TALVO_MAT.ITEM_ENTRADA_PROCESSO WHERE TIPO = 'A'"), "50");
        d.OnModal("F_PesquisaGlobal5", [](Form&) { F_PesquisaGlobal5->B_Cancela->click(); });
        dialogo.b_add_obj_custo_empenho->click();
        EXPECT_EQ(q.RecordCount(), 2) << "a cancelled search drops the new row";
        q.First();
        dialogo.b_exc_obj_custo_empenho->click();
        EXPECT_EQ(NotaEntradaTest::Valor("SELECT SUM(VALOR) FROM TALVO_MAT.ITEM_ENTRADA_PROCESSO"), "40");
        EXPECT_DOUBLE_EQ(dialogo.valorTotalDosProcessos(), 40);
        dialogo.B_Sair->click();
    });
    dialogo.ShowModal();
    d.Verify();
}

TEST_F(PrevidenciaItemTest, AFailingSaveBeforeTheProcessesShowsNoDialogAndRestoresThePostHandler)
{
    Abre(900);
    int chamadas = 0;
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
        Define("PREV_BASE_CALCULO", 0);
    });
    Itens().BeforePost = nullptr;
}

namespace {

// Material 9 kept by lot and sold as product 91 (its own KG, one a box) and 92 (boxes of 20 kg); item 901 holds
// 200 kg.
class LoteItemTest : public JanelaItemTest {
protected:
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

TEST_F(LoteItemTest, AnAddedLotIsStoredAtOnceAndLaterEditsOfItAreChecked)
{
    Lote(51, 92, 5);
    Abre(900);
    const double hoje = platform::text::Today().Value();
    driver.OnModal("F_PesquisaGlobal", [](Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal&>(f);
        p.B_PesquisaClick(nullptr);
        EXPECT_EQ(p.Query.RecordCount(), 1) << "several products with one of a piece a box: only the other units";
        EXPECT_EQ(p.Query.Fields()[0].DisplayLabel(), "Codigo");
        p.B_OKClick(nullptr);
    });
    for (const char* recusa : {kLoteQuantidadeZero, kLoteQuantidadeZero, kLoteValidadeNula, kLoteNumeroNulo,
                               kLoteValidadeVencida, kLoteMaiorQueNota, kLoteDivergente})
        driver.ExpectMessage(MsgDlgType::Error, recusa);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form& form) {
        Item().PageControl1->select_page(Item().TabLoteValidade);
        Item().b_AdicionaLote->Click();
        EXPECT_EQ(Gravados(), "92:0;92:5;") << "the placeholder is written without the lot checks";
        EXPECT_EQ(Lotes().RecordCount(), 2);
        EXPECT_EQ(Item().DBGrid2View->Records().size(), 2u);
        ASSERT_EQ(Lotes().State(), DatasetState::Edit);
        EXPECT_EQ(Lotes().FieldByName("SEQUENCIAL_PRODUTO").AsInteger(), 92);
        EXPECT_THROW(Lotes().Post(), EAbort) << "the placeholder's own edit is checked";
        EXPECT_EQ(Item().DBGrid2View->FocusedColumn(), Item().DBGrid2View->Columns().at(4));
        DefineLote(-5, 0, "");
        EXPECT_THROW(Lotes().Post(), EAbort) << "a negative quantity";
        Lotes().FieldByName("QUANTIDADE").SetAsFloat(2);
        Lotes().FieldByName("DATA_VALIDADE").Clear();
        EXPECT_THROW(Lotes().Post(), EAbort);
        Lotes().FieldByName("DATA_VALIDADE").SetAsFloat(hoje);
        EXPECT_THROW(Lotes().Post(), EAbort);
        Lotes().FieldByName("NUMERO_LOTE_FABRICA").SetAsString("L7");
        EXPECT_THROW(Lotes().Post(), EAbort) << "validity today";
        Lotes().FieldByName("DATA_VALIDADE").SetAsFloat(hoje + 1);
        Lotes().Post();
        EXPECT_EQ(Gravados(), "92:2;92:5;");
        DefineLote(10, hoje + 1, "L7");
        EXPECT_THROW(Lotes().Post(), EAbort) << "300 kg in lots for 200 in the item";
        EXPECT_EQ(Gravados(), "92:10;92:5;") << "written before the total is checked";
        CloseAction fecha = CloseAction::Hide;
        Item().FormClose(&form, fecha);
        EXPECT_EQ(fecha, CloseAction::None) << "the lots do not add up to the item";
        DefineLote(5, hoje + 1, "L7");
        Lotes().Post();
        Item().B_Sair->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Gravados(), "92:5;92:5;");
}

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
        EXPECT_EQ(Gravados(), "92:10;91:0;");
        EXPECT_EQ(Item().Q_TotalLote.FieldByName("QUANTIDADE").AsFloat(), 200);
        Item().B_Sair->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Gravados(), "92:10;");
}

TEST_F(LoteItemTest, ChoosingTheLotTabStoresANewItemAndGivesItItsFirstLot)
{
    Abre(900);
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form& form) {
        EXPECT_FALSE(Item().TabLoteValidade->TabVisible);
        EXPECT_EQ(form.Height, kAlturaSemAbas);
        Itens().FieldByName("CODIGO_MATERIAL").SetAsFloat(9);
        Item().DBEdit1Exit(nullptr);
        EXPECT_TRUE(Item().TabLoteValidade->TabVisible) << "the material takes lots";
        EXPECT_EQ(form.Height, kAlturaComAbas);
        Itens().FieldByName("QUANTIDADE_CONVERSAO").SetAsFloat(3);
        Itens().FieldByName("QUANTIDADE_UND").SetAsFloat(60);
        Item().PageControl1->select_page(Item().TabLoteValidade);
        EXPECT_EQ(Itens().State(), DatasetState::Edit) << "stored and back in edit";
        EXPECT_EQ(Item().Q_LoteValidade.Tag, 1);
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
        App().OnException = [&](Component*, const std::exception& e) { erros.push_back(e.what()); };
        const double validade = Lotes().FieldByName("DATA_VALIDADE").AsFloat();
        grade.set_cell_text(1, 5, "31/1");
        App().OnException = nullptr;
        EXPECT_EQ(erros.size(), 1u) << "a validity that is not a date";
        EXPECT_EQ(Lotes().FieldByName("DATA_VALIDADE").AsFloat(), validade);
        grade.CancelEdit();
        grade.set_cell_text(1, 4, "0");
        grade.click_cell(1, 6);
        EXPECT_EQ(grade.FocusedColumn(), grade.Columns().at(4)) << "the refused lot keeps its quantity column";
        EXPECT_EQ(Lotes().State(), DatasetState::Edit);
        Lotes().Cancel();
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
    void Digita(DBEdit* Edita, const char* Campo, const char* Texto)
    {
        Itens().FieldByName(Campo).SetAsString(Texto);
        Edita->OnExit(Edita);
    }
    std::string Texto(const char* Campo) { return Itens().FieldByName(Campo).AsString(); }
    // The import data of a new item, which its post asks for.
    void DadosImportacao()
    {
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

TEST_F(ImportacaoItemTest, TheTabShowsForAnImportAndTheOptionsShowAndClearTheirFields)
{
    NaJanela([&] {
        EXPECT_TRUE(Item().TS_Importacao->TabVisible);
        Item().PageControl1->select_page(Item().TS_Importacao);
        Item().PageControlImportacao->select_page(static_cast<TabSheet*>(Item().FindComponent("TS_Intermediador")));
        EXPECT_EQ(Item().Height, kAlturaComAbas);
        EXPECT_FALSE(Item().DBEdtValorAdicionalRenov->Visible) << "Fluvial";
        EXPECT_EQ(Itens().FieldByName("IMPORT_VALOR_ADICIONAL_RENOV").AsFloat(), 55) << "kept at opening";
        EXPECT_FALSE(Item().DBIntermediador->Visible) << "on its own account";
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

TEST_F(ImportacaoItemTest, TheExporterIsAnActiveSupplierAndTheStateAnyButAbroad)
{
    driver.OnModal("F_PesquisaGlobal2", [](Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal2&>(f);
        std::string ufs;
        for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
            ufs += p.Query.Fields()[0].AsString() + ";";
        EXPECT_EQ(ufs, "MT;SP;") << "abroad is never offered";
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
        DadosImportacao();
        driver.OnModal("F_NotaEntradaDetalheItemAdicao_Novo", [&](Form& f) {
            EXPECT_EQ(Itens().State(), DatasetState::Edit) << "stored and back in edit";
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
