/*
 * Tests the tax rules applied to an invoice item: the DIFAL method and amounts, the ICMS, IPI and
 * PIS/Cofins situations, the CFOP and credit links, and the PIS/Cofins credit rate. The first
 * fixture supplies a classified material and rule rows for tests that work on values and the
 * database. ChecagemImpostoTest builds on it with an in-memory item row bound to edits and boxes,
 * because those checks also change the controls and the row behind them. Expected messages are
 * queued on the driver before the call that shows them.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/db/Query.h"
#include "platform/text/DateFormat.h"
#include "purchasing/U_Nota_Entrada_Impostos.h"

using namespace U_Nota_Entrada_Impostos;
using platform::text::Today;
using platform::text::Variant;

namespace {

class ImpostosNotaEntradaTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        // The material points at this classification, so a change to it reaches the test item
        // through its material.
        db.Insert("TALVO_FIS.CLASSIFICACAO_FISCAL",
                  {{"ID_CLASSIFICACAO_FISCAL", 97300}, {"CODIGO_NCM", "02013000"}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 97300}, {"NOME", "Carne bovina"},
                                         {"ID_CLASSIFICACAO_FISCAL", 97300}});
    }

    // Without this start date the rules written by Regra do not take part. With it 30 days back,
    // an item dated today falls after the start.
    void Automatico() { db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET INICIO_IMPOSTO_ENTRADA_AUTO = SYSDATE - 30"); }

    void Regra(int Id, const char* Forma, Variant Natureza, Variant Classificacao, Variant Cst = Variant::Null())
    {
        // Category 10 and the route MT to MS are fixed and agree with Item. A null in the other
        // conditions leaves the rule open on that point, so it matches more items but gives way to
        // a narrower rule.
        db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_ICMS",
                  {{"ID_PARAMETRO_IMP_ENT_ICMS", Id}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10}, {"UF_ORIGEM", "MT"},
                   {"UF_DESTINO", "MS"}, {"NATUREZA_ESTABELECIMENTO", Natureza},
                   {"ID_CLASSIFICACAO_FISCAL", Classificacao}, {"CODIGO_SITUACAO_TRIBUTARIA", Cst},
                   {"DIFAL_FORMA_CALCULO", Forma}});
    }

    ItemDifal Item(Variant Fornecedor = 500)
    {
        // The fields are filled by position, so their order must follow the struct. The values
        // agree with the fixed conditions in Regra; a test changes one member to step outside a
        // rule.
        return {"000", "MT", "MS", Fornecedor, 97300, 10, 1, Variant::Null(), 97300, 2102, Variant(Today())};
    }
};

TEST_F(ImpostosNotaEntradaTest, DifalMethodWithoutRulesComesFromClassificationThenSupplier)
{
    // This rule would answer "D", yet the results below ignore it because Automatico was not
    // called.
    Regra(1, "D", Variant::Null(), Variant::Null());
    EXPECT_EQ(RetornaFormaCalculoDIFAL(Item(999)), "U") << "no source at all";
    EXPECT_EQ(RetornaFormaCalculoDIFAL(Item()), "") << "a supplier without a method gives its empty method";
    // There is no WHERE, so every supplier row gets the method; supplier 500 is the one the item
    // uses.
    db.Session().Execute("UPDATE TALVO_MAT.FORNECEDOR SET FORMA_CALCULO_DIFAL = 'D'");
    EXPECT_EQ(RetornaFormaCalculoDIFAL(Item()), "D");
    // The exception flag is set along with the method, and the classification's "U" then wins over
    // the supplier's "D".
    db.Session().Execute("UPDATE TALVO_FIS.CLASSIFICACAO_FISCAL SET FORMA_CALCULO_DIFAL = 'U', "
                         "POSSUI_EXCECAO_REGRA_DIFAL = 1");
    EXPECT_EQ(RetornaFormaCalculoDIFAL(Item()), "U");
}

TEST_F(ImpostosNotaEntradaTest, DifalMethodOfTheMostSpecificMatchingRule)
{
    Automatico();
    // The classification has a method of its own, which must stay unused as long as a rule
    // matches. It comes out in the last check, where the origin SP fits none of the MT rules.
    db.Session().Execute("UPDATE TALVO_FIS.CLASSIFICACAO_FISCAL SET FORMA_CALCULO_DIFAL = 'X', "
                         "POSSUI_EXCECAO_REGRA_DIFAL = 1");
    Regra(3, "A", Variant::Null(), Variant::Null());
    Regra(2, "B", 1, Variant::Null());
    // The narrowest rule asks for situation 060. The plain item has 000, so rule 1 is out and rule
    // 2, which names the establishment's nature, beats the open rule 3.
    Regra(1, "C", 1, 97300, "060");
    EXPECT_EQ(RetornaFormaCalculoDIFAL(Item()), "B");
    auto st = Item();
    st.SituacaoTributaria = "060";
    EXPECT_EQ(RetornaFormaCalculoDIFAL(st), "C");
    // As specific as rule 2 but inserted after it, and still the one chosen, so a tie does not go
    // to the row stored first.
    Regra(0, "E", 1, Variant::Null());
    EXPECT_EQ(RetornaFormaCalculoDIFAL(Item()), "E");
    auto outraUf = Item();
    outraUf.UfOrigem = "SP";
    EXPECT_EQ(RetornaFormaCalculoDIFAL(outraUf), "X");
}

// The rate difference is the database's decimal |a - b|: 17.3 - 12.1 is 5.2, not the binary 5.200000000000001.
TEST_F(ImpostosNotaEntradaTest, RateDifferenceIsTheDecimalAbsoluteDifferenceWithEmptyRatesAsZero)
{
    struct Case { Variant aliquota, origem; double diferencial; };
    // The pairs are given in both orders, as 18 and 12 and then 12 and 18, to show that the sign
    // is dropped. EXPECT_EQ on doubles is exact, so a tiny binary remainder would fail.
    for (const auto& c : {Case{Variant(18), Variant(12), 6}, Case{Variant(12), Variant(18), 6},
                          Case{Variant(17.3), Variant(12.1), 5.2}, Case{Variant(12), Variant(18.6), 6.6},
                          Case{Variant(), Variant(7), 7}, Case{Variant(17.5), Variant(), 17.5},
                          Case{Variant(), Variant(), 0}})
        EXPECT_EQ(CalculaDiferencialAliquota(c.aliquota, c.origem), c.diferencial)
            << c.aliquota.AsString() << " / " << c.origem.AsString();
}

TEST_F(ImpostosNotaEntradaTest, DifalFromTheDatabaseRoutines)
{
    struct Case { const char* forma; double base, valor; };
    // Method U takes 6% of 1000, which is 60. Method D removes the origin's 12% and puts the 18%
    // inside the base: 880 / 0.82 = 1073.17, whose 18% is 193.17, less the 120 of origin leaves
    // 73.17.
    for (const auto& c : {Case{"U", 1000.00, 60.00}, Case{"D", 1073.17, 73.17}}) {
        const auto d = CalculaDIFAL(c.forma, 1000, 6, 12, 18, 0, 0);
        EXPECT_DOUBLE_EQ(d.Base, c.base) << c.forma;
        EXPECT_DOUBLE_EQ(d.Valor, c.valor) << c.forma;
    }
}

}

#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ScriptedDriver.h"

namespace {

using namespace platform::ui;

// An item row with its rate and value edits, each value with its release box, as the item window binds them.
class ChecagemImpostoTest : public ImpostosNotaEntradaTest {
protected:
    void SetUp() override
    {
        ImpostosNotaEntradaTest::SetUp();
        // The fields must be defined before CreateDataSet builds the table. Append then opens a
        // row that the tests and the checks can write to without posting.
        for (const char* campo : {"ALIQUOTA", "VALOR", "ALIQUOTA_COFINS", "VALOR_COFINS", "BASE"})
            item.AddField(campo, platform::db::DataType::Float);
        item.AddField("DESCRICAO", platform::db::DataType::String, 200);
        item.AddField("LIBERADO", platform::db::DataType::Integer);
        item.AddField("LIBERADO_COFINS", platform::db::DataType::Integer);
        item.CreateDataSet();
        item.Append();
        // The source is attached to the row before the controls are bound, so their fields can be
        // resolved.
        fonte.SetDataSet(&item);
        aliquota = Edit("ALIQUOTA");
        valor = Edit("VALOR");
        aliquotaCofins = Edit("ALIQUOTA_COFINS");
        valorCofins = Edit("VALOR_COFINS");
        base = Edit("BASE");
        // The pairs hold pointers, so the loop sets up the two member boxes themselves and not
        // copies.
        for (auto [caixa, campo] : {std::pair{&liberado, "LIBERADO"}, std::pair{&liberadoCofins, "LIBERADO_COFINS"}}) {
            caixa->ValueChecked = "1";
            caixa->ValueUnchecked = "0";
            caixa->SetDataSource(&fonte);
            caixa->SetDataField(campo);
        }
        descricao.SetDataSource(&fonte);
        descricao.SetDataField("DESCRICAO");
        // Codes 000 and 051 have the same taxation type and differ in DIFERIMENTO, which isolates
        // the effect of deferral. Codes 040 and 090 bring in two further types.
        db.Session().Execute("INSERT INTO TALVO_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, "
                             "CODIGO_TIPO_TRIBUTACAO, DIFERIMENTO) SELECT '000', 1, 0 FROM DUAL UNION ALL "
                             "SELECT '051', 1, 1 FROM DUAL UNION ALL SELECT '040', 2, 0 FROM DUAL UNION ALL "
                             "SELECT '090', 3, 0 FROM DUAL");
    }
    void Valores(double Aliquota, double Valor)
    {
        // ALIQUOTA and VALOR stand for whichever tax a test checks: ICMS, IPI or the PIS half of
        // PIS/Cofins. The Cofins half has its own two fields.
        item.FieldByName("ALIQUOTA").SetAsFloat(Aliquota);
        item.FieldByName("VALOR").SetAsFloat(Valor);
    }
    double Campo(const char* Nome) { return item.FieldByName(Nome).AsFloat(); }

    DBEdit* Edit(const char* Campo)
    {
        // The edit gets dono as its owner, so the tests keep plain pointers and delete nothing.
        auto* edit = new DBEdit(&dono, Campo);
        edit->SetDataSource(&fonte);
        edit->SetDataField(Campo);
        return edit;
    }

    ScriptedDriver driver;
    Component dono{nullptr, "dono"};
    platform::db::MemTable item;
    platform::db::DataSource fonte;
    DBEdit* aliquota = nullptr;
    DBEdit* valor = nullptr;
    DBEdit* aliquotaCofins = nullptr;
    DBEdit* valorCofins = nullptr;
    DBEdit* base = nullptr;
    DBCheckBox liberado{nullptr, "liberado"};
    DBCheckBox liberadoCofins{nullptr, "liberadoCofins"};
    DBText descricao{nullptr, "descricao"};
};

TEST_F(ChecagemImpostoTest, ICMSSituationWarnsInValidationAndShapesTheEditsInEditMode)
{
    driver.ExpectMessage(MsgDlgType::Error, "Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!");
    // An unknown code is refused with false, unlike the zero rate and zero value below, which show
    // a message but still return true.
    EXPECT_FALSE(ValidaSituacaoTributariaICMS("999", false, aliquota, 0, valor, nullptr, "10", 0));

    Valores(0, 0);
    driver.ExpectMessage(MsgDlgType::Error, "A alíquota de ICMS deve ser maior que zero. Por favor verifique!");
    EXPECT_TRUE(ValidaSituacaoTributariaICMS("000", true, aliquota, 0, valor, nullptr, "10", 0));
    Valores(12, 0);
    driver.ExpectMessage(MsgDlgType::Error, "O valor de ICMS deve ser maior que zero. Por favor verifique!");
    EXPECT_TRUE(ValidaSituacaoTributariaICMS("000", true, aliquota, 0, valor, nullptr, "10", 0));
    // The value is still 0, but 051 is deferred, so no message is expected and none is queued.
    EXPECT_TRUE(ValidaSituacaoTributariaICMS("051", true, aliquota, 0, valor, nullptr, "10", 0));
    // With RESSARCIMENTO_ST set on the category, a zero rate and a zero value under 000 pass
    // without a message.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET RESSARCIMENTO_ST = 1 "
                         "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
    Valores(0, 0);
    EXPECT_TRUE(ValidaSituacaoTributariaICMS("000", true, aliquota, 0, valor, nullptr, "10", 0));

    Valores(12, 120);
    // The second argument selects the mode. With true the call just checks, so 040 leaves the
    // edits and the 120 alone; with false the same code disables the rate edit and sets both
    // fields to zero.
    EXPECT_TRUE(ValidaSituacaoTributariaICMS("040", true, aliquota, 0, valor, nullptr, "10", 0));
    EXPECT_TRUE(aliquota->Enabled);
    EXPECT_EQ(Campo("VALOR"), 120);
    EXPECT_TRUE(ValidaSituacaoTributariaICMS("040", false, aliquota, 0, valor, nullptr, "10", 0));
    EXPECT_FALSE(aliquota->Enabled);
    EXPECT_EQ(aliquota->Color, clMenu);
    EXPECT_EQ(Campo("ALIQUOTA"), 0);
    EXPECT_EQ(Campo("VALOR"), 0);
}

TEST_F(ChecagemImpostoTest, ICMSReleaseUnderTransferOrSpecialRegimeOnlyFor090)
{
    struct Case { const char* cst; int transferencia, regime; bool habilitada; };
    // Under 090 the release is open if either transfer or special regime is set, and closed if
    // neither is. The flag alone does not help 040, and 000 needs no flag.
    const Case cases[] = {
        {"090", 1, 0, true}, {"090", 0, 1, true}, {"040", 1, 0, false}, {"090", 0, 0, false}, {"000", 0, 0, true},
    };
    for (const auto& c : cases) {
        // Values and box are set again for each case, since a case that closes the release clears
        // the tick and disables the box for the next one.
        Valores(12, 120);
        liberado.Enabled = true;
        liberado.SetChecked(true);
        EXPECT_TRUE(ValidaSituacaoTributariaICMS(c.cst, false, aliquota, c.transferencia, valor, &liberado, "10",
                                                 c.regime));
        EXPECT_EQ(aliquota->Enabled, c.habilitada) << c.cst << c.transferencia << c.regime;
        EXPECT_EQ(liberado.Enabled, c.habilitada) << c.cst;
        EXPECT_EQ(liberado.Checked(), c.habilitada) << c.cst;
        // The value's colour follows the release as well; the cast gives both branches of the
        // conditional the same type.
        EXPECT_EQ(valor->Color, c.habilitada ? static_cast<TColor>(0xAEFFFF) : clBtnFace) << c.cst;
    }
}

TEST_F(ChecagemImpostoTest, IPISituationOfAnExitOperationIsRefusedBeforeAnyChange)
{
    // Code 50 belongs to exits (S), 00 and 03 to entries (E), the latter two with different
    // taxation types.
    db.Session().Execute("INSERT INTO TALVO_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, OPERACAO, "
                         "CODIGO_TIPO_TRIBUTACAO) SELECT '50', 'S', 1 FROM DUAL UNION ALL SELECT '00', 'E', 1 FROM DUAL "
                         "UNION ALL SELECT '03', 'E', 2 FROM DUAL");
    Valores(10, 0);
    driver.ExpectMessage(MsgDlgType::Error,
                         "Código Situação Tributária de IPI informado não é de operações de entrada. Por Favor verifique!");
    EXPECT_FALSE(ValidaSituacaoTributariaIPI("50", false, aliquota, valor, nullptr));
    // The rate is still 10 although the call was in edit mode, so the operation is checked before
    // anything is written.
    EXPECT_EQ(Campo("ALIQUOTA"), 10);
    driver.ExpectMessage(MsgDlgType::Error, "O valor de IPI deve ser maior que zero. Por favor verifique!");
    // A zero value makes the IPI check return false, where the ICMS check warns and returns true.
    // A caller cannot treat the two results alike.
    EXPECT_FALSE(ValidaSituacaoTributariaIPI("00", true, aliquota, valor, nullptr));
    // An accepted code of the other type closes the entry: the rate drops to 0, its edit and the
    // box are disabled and the value becomes read-only.
    EXPECT_TRUE(ValidaSituacaoTributariaIPI("03", false, aliquota, valor, &liberado));
    EXPECT_FALSE(aliquota->Enabled);
    EXPECT_FALSE(liberado.Enabled);
    EXPECT_TRUE(valor->ReadOnly);
    EXPECT_EQ(Campo("ALIQUOTA"), 0);
}

TEST_F(ChecagemImpostoTest, PisCofinsSituationTypesZeroEnableOrRefuse)
{
    db.Session().Execute("INSERT INTO TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, OPERACAO, "
                         "CODIGO_TIPO_TRIBUTACAO, PERMITE_PESSOA_FISICA) SELECT '50', 'E', 1, 1 FROM DUAL UNION ALL "
                         "SELECT '98', 'E', 9, 0 FROM DUAL UNION ALL "
                         "SELECT '01', 'S', 1, 1 FROM DUAL");
    // Shortens the calls below; Cst and the mode vary while the four edits and two boxes stay the
    // same.
    const auto valida = [&](const char* Cst, bool Valida) {
        return ValidaSituacaoTributariaPisCofins(Cst, Valida, aliquota, valor, aliquotaCofins, valorCofins, &liberado,
                                                 &liberadoCofins);
    };
    Valores(1.65, 16.5);
    // PIS has its rate and its value of 16.5, while Cofins has a rate but no value. One incomplete
    // half is enough for the error.
    item.FieldByName("ALIQUOTA_COFINS").SetAsFloat(7.6);
    driver.ExpectMessage(MsgDlgType::Error, "O valor de PIS/Cofins deve ser maior que zero. Por favor verifique!");
    EXPECT_FALSE(valida("50", true));
    // The refusal concerns the missing value, not the code, so the release box stays enabled and
    // the value can still be entered.
    EXPECT_TRUE(liberado.Enabled);
    // Here zeroing happens with validation on, unlike ICMS code 040, which leaves its values alone
    // in that mode.
    EXPECT_TRUE(valida("70", true));
    for (const char* campo : {"ALIQUOTA", "VALOR", "ALIQUOTA_COFINS", "VALOR_COFINS"})
        EXPECT_EQ(Campo(campo), 0) << campo;
    EXPECT_FALSE(valorCofins->Enabled);
    EXPECT_FALSE(liberadoCofins.Enabled);
    // Refused without any message: none is queued, unlike for the exit code 01 that follows.
    EXPECT_FALSE(valida("98", false));
    driver.ExpectMessage(MsgDlgType::Error,
                         "Código Situação Tributária de PIS/Cofins informado não é de operações de entrada. Por Favor "
                         "verifique!");
    EXPECT_FALSE(valida("01", false));
    EXPECT_TRUE(liberado.Enabled);
}

TEST_F(ChecagemImpostoTest, ReleaseByBaseNeedsBaseAndRate)
{
    // A base of 100 is not enough by itself: with the rate at 0, the call clears the tick and
    // makes the value read-only.
    item.FieldByName("BASE").SetAsFloat(100);
    Valores(0, 0);
    liberado.Enabled = true;
    liberado.SetChecked(true);
    HabilitaValorLiberadoPorBase(base, aliquota, valor, &liberado);
    EXPECT_FALSE(liberado.Checked());
    EXPECT_TRUE(valor->ReadOnly);
    Valores(5, 5);
    // Base and rate are now both filled, so the box is enabled again, but it is not ticked for the
    // user.
    HabilitaValorLiberadoPorBase(base, aliquota, valor, &liberado);
    EXPECT_TRUE(liberado.Enabled);
    liberado.SetChecked(true);
    // The call is repeated after ticking, as it is the call that reads the tick and opens the
    // value edit.
    HabilitaValorLiberadoPorBase(base, aliquota, valor, &liberado);
    EXPECT_FALSE(valor->ReadOnly);
    EXPECT_EQ(valor->Font.Color, clBlack);
}

TEST_F(ChecagemImpostoTest, CfopAndCreditsMustBeOfEntriesAndLinked)
{
    db.Session().Execute("INSERT INTO TALVO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, OPERACAO) "
                         "SELECT 1102, 'DE', 'E' FROM DUAL UNION ALL SELECT 5102, 'DS', 'S' FROM DUAL");
    db.Insert("TALVO_FIS.TIPO_CREDITO_PIS_COFINS", {{"CODIGO_CREDITO", 1}, {"DESCRICAO", "Aquisição no mercado interno"}});
    // Links credit type 1 to CFOP 1102 and nothing else; type 2 therefore has no link to find.
    db.Insert("TALVO_FIS.TIPO_CREDITO_CFOP", {{"CODIGO_TIPO_CREDITO", 1}, {"CODIGO_NATUREZA_OPERACAO", 1102}});
    EXPECT_TRUE(ValidaCFOPEntrada(1102));
    driver.ExpectMessage(MsgDlgType::Error, "O CFOP informado não é de Entrada! Por favor, verifique! ");
    EXPECT_FALSE(ValidaCFOPEntrada(5102));
    // CFOP 1999 is not among the inserted rows and gets a message of its own, different from the
    // one for an exit CFOP.
    driver.ExpectMessage(MsgDlgType::Error, "É necessário informar um CFOP válido! Por favor verifique!");
    EXPECT_FALSE(ValidaCFOPEntrada(1999));

    EXPECT_TRUE(ValidaTipoCreditoPisCofinsCFOP(&descricao, 1102, 1));
    // The description is written to the row through the label's field, so success is visible in
    // the data and a refusal empties it again.
    EXPECT_EQ(item.FieldByName("DESCRICAO").AsString(), "Aquisição no mercado interno");
    driver.ExpectMessage(MsgDlgType::Error, "Tipo de Crédito não permitido para o CFOP 1102! ");
    EXPECT_FALSE(ValidaTipoCreditoPisCofinsCFOP(&descricao, 1102, 2));
    EXPECT_TRUE(item.FieldByName("DESCRICAO").IsNull());
    driver.ExpectMessage(MsgDlgType::Error, "Base de Crédito não permitido para o CFOP 1102! ");
    // Code 1 was accepted as a credit type for 1102 a moment ago. The credit base is looked up
    // separately, so that link does not count for it.
    EXPECT_FALSE(ValidaBaseCreditoPisCofinsCFOP(&descricao, 1102, 1));
}

TEST_F(ChecagemImpostoTest, NaturalPersonSupplierOnlyWithSituationsThatAllowIt)
{
    db.Session().Execute("INSERT INTO TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, OPERACAO, "
                         "CODIGO_TIPO_TRIBUTACAO, PERMITE_PESSOA_FISICA) SELECT '50', 'E', 1, 0 FROM DUAL");
    // Situation 50 does not allow natural persons, yet it passes here because supplier 500 is not
    // one until the update below.
    EXPECT_TRUE(ValidaCSTPisCofinsPessoaFisica("50", 500));
    // The person type is kept on the entity row, which shares the number 500 with the supplier.
    db.Session().Execute("UPDATE TALVO_VEN.ENTIDADE SET TIPO_ENTIDADE = 'F' WHERE ID_ENTIDADE = 500");
    EXPECT_TRUE(ValidaCSTPisCofinsPessoaFisica("70", 500));
    // A supplier that does not exist passes without a message, as there is no person type to
    // object to.
    EXPECT_TRUE(ValidaCSTPisCofinsPessoaFisica("50", 999));
    driver.ExpectMessage(MsgDlgType::Warning,
                         "Situação Tributária 50 de Pis/Cofins não permitida para pessoa física!\r"
                         "Verifique o parâmetro \"Permite Lançamento para Pessoa Fisica\" no cadastro de Situação "
                         "Tributária de Pis/Cofins.");
    EXPECT_FALSE(ValidaCSTPisCofinsPessoaFisica("50", 500));
}

}

namespace {

// The rate read from an item row of the material 97300 with the company and the CFOP.
double AliquotaPisCofins(int Empresa, int Cfop, int Imposto)
{
    // The function takes its inputs from a dataset, so a one-row query on DUAL plays the item,
    // with the column names it reads. Parameters are set before Open, and the rate comes back as a
    // fraction: 1.65 gives 0.0165.
    platform::db::Query item(nullptr, "Q_Item", "Data_Base");
    item.SQL().Add("SELECT 97300 CODIGO_MATERIAL, :EMPRESA CODIGO_EMPRESA, :CFOP CODIGO_NATUREZA_OPERACAO FROM DUAL");
    item.ParamByName("EMPRESA").SetValue(Variant(Empresa));
    item.ParamByName("CFOP").SetValue(Variant(Cfop));
    item.Open();
    return BuscaAliquotaPisCofins(item, Imposto);
}

TEST_F(ImpostosNotaEntradaTest, PisCofinsCreditRateFromTheCfopsObservationAndThePresumedCredit)
{
    // The row for tax 3 is tied to company 1, while the row for tax 4 names no company. That is
    // why company 2 finds the second and gets 0 for the first.
    db.Insert("TALVO_MAT.OBSERVACAO_IMPOSTO", {{"SEQUENCIAL_NATUREZA_OPERACAO", 1102}, {"CODIGO_TIPO_IMPOSTO", 3},
                                               {"ALIQUOTA", 1.65}, {"CODIGO_EMPRESA", 1}});
    db.Insert("TALVO_MAT.OBSERVACAO_IMPOSTO", {{"SEQUENCIAL_NATUREZA_OPERACAO", 1102}, {"CODIGO_TIPO_IMPOSTO", 4},
                                               {"ALIQUOTA", 7.6}});
    EXPECT_NEAR(AliquotaPisCofins(1, 1102, 3), 0.0165, 1e-12);
    EXPECT_NEAR(AliquotaPisCofins(2, 1102, 4), 0.076, 1e-12) << "a row without company serves every one";
    // A presumed credit of 60 keeps 60% of the rate: 0.0165 x 0.6 = 0.0099.
    db.Session().Execute("UPDATE TALVO_FIS.CLASSIFICACAO_FISCAL SET CREDITO_PRESUMIDO_PIS_COFINS = 60");
    EXPECT_NEAR(AliquotaPisCofins(1, 1102, 3), 0.0099, 1e-12);
    EXPECT_EQ(AliquotaPisCofins(2, 1102, 3), 0) << "no observation for the company";
    db.Insert("TALVO_FIS.CLASSIFICACAO_FISCAL",
              {{"ID_CLASSIFICACAO_FISCAL", 97301}, {"CREDITO_PRESUMIDO_PIS_COFINS", 50}});
    // The product leads to classification 97301 with 50%, and the material to 97300 with 60%. The
    // result 0.076 x 0.5 = 0.038 shows that the product's one is used; the material's would give
    // 0.0456.
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 97300}, {"CODIGO_MATERIAL", 97300}, {"ID_CLASSIFICACAO_FISCAL", 97301}});
    EXPECT_NEAR(AliquotaPisCofins(2, 1102, 4), 0.038, 1e-12) << "the product's classification first";
}

TEST_F(ImpostosNotaEntradaTest, AFailingPisCofinsLookUpAnswersZeroForItsPart)
{
    db.Insert("TALVO_MAT.OBSERVACAO_IMPOSTO", {{"SEQUENCIAL_NATUREZA_OPERACAO", 1102}, {"CODIGO_TIPO_IMPOSTO", 3},
                                               {"ALIQUOTA", 1.65}});
    // The 60% would give 0.0099 if it could be read. Its absence from the result below shows that
    // the look-up failed and was left out.
    db.Session().Execute("UPDATE TALVO_FIS.CLASSIFICACAO_FISCAL SET CREDITO_PRESUMIDO_PIS_COFINS = 60");
    // A dropped table makes the look-up that reads it raise a database error, which must not reach
    // the caller.
    db.Session().Execute("DROP TABLE TALVO_VEN.PRODUTO");
    EXPECT_NEAR(AliquotaPisCofins(1, 1102, 3), 0.0165, 1e-12) << "no presumed credit: the observation's rate";
    // Now the rate itself cannot be read, so nothing remains to return but 0.
    db.Session().Execute("DROP TABLE TALVO_MAT.OBSERVACAO_IMPOSTO");
    EXPECT_EQ(AliquotaPisCofins(1, 1102, 3), 0);
}

}
