/*
 * Checks how the entry tax rules for ICMS, IPI and PIS/COFINS are chosen from their parameter
 * tables. Each test inserts rules with known ids, asks for a rule by category, classification,
 * partner or standing and date, and compares the first value returned, which is the id of the
 * chosen rule. The cases cover the order of precedence, the validity period, the lowest id as
 * tie-break and the difference between no rule and a failed read. The last test covers batch
 * reading, which keeps answers for as long as a batch object lives.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/text/DateFormat.h"
#include "purchasing/U_RegraImpostoEntrada.h"

using namespace U_RegraImpostoEntrada;
using platform::text::Today;
using platform::text::Variant;

namespace {

class RegraImpostoEntradaTest : public NotaEntradaTest {
protected:
    // Inserts a rule of category 10 from MT to MS; a null argument leaves that column open, so the
    // rule can serve other values. Extra columns are set by a second statement, with the column
    // name joined into the SQL because a name cannot be a bound parameter.
    void RegraICMS(int Id, Variant Natureza, Variant Enquadramento, Variant Classificacao,
                   std::map<std::string, Variant> Extra = {})
    {
        db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_ICMS",
                  {{"ID_PARAMETRO_IMP_ENT_ICMS", Id}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10}, {"UF_ORIGEM", "MT"},
                   {"UF_DESTINO", "MS"}, {"NATUREZA_ESTABELECIMENTO", Natureza},
                   {"ENQUADRAMENTO_ESTABELECIMENTO", Enquadramento}, {"ID_CLASSIFICACAO_FISCAL", Classificacao},
                   {"CODIGO_NATUREZA_OPERACAO", 2102}, {"ALIQUOTA", 12}});
        for (auto& [coluna, valor] : Extra)
            db.Session().Execute("UPDATE TALVO_FIS.PARAMETRO_IMP_ENT_ICMS SET " + coluna +
                                     " = :V WHERE ID_PARAMETRO_IMP_ENT_ICMS = :K",
                                 {{"V", valor}, {"K", Variant(Id)}});
    }
    // Gives the id of the chosen rule, or 0 when none applies. Dias may be a fraction: 0.75 asks
    // for today at 18:00.
    double ICMS(Variant Natureza, Variant Enquadramento, Variant Classificacao, double Dias = 0)
    {
        const auto regra =
            RetornaRegraICMSEntrada(10, "MT", "MS", Natureza, Enquadramento, Classificacao, Variant(Today() + Dias));
        return regra.at(0).AsFloat();
    }
};

TEST_F(RegraImpostoEntradaTest, SwitchAndStartDayFollowTheConfiguration)
{
    EXPECT_FALSE(UtilizaImpostoEntradaAutomatico());
    // A start day of today already counts as on; before this update there was no start in force
    // and the switch read false.
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET INICIO_IMPOSTO_ENTRADA_AUTO = TRUNC(SYSDATE)");
    EXPECT_TRUE(UtilizaImpostoEntradaAutomatico());
    EXPECT_DOUBLE_EQ(DataInicioImpostoEntradaAutomatico().AsFloat(), Today().Value());
    // With the configuration row gone, the switch reads off and the day null, instead of raising
    // an error.
    db.Session().Execute("DELETE FROM TALVO.CONFIG_TALVO");
    EXPECT_FALSE(UtilizaImpostoEntradaAutomatico());
    EXPECT_TRUE(DataInicioImpostoEntradaAutomatico().IsNull());
}

TEST_F(RegraImpostoEntradaTest, ICMSRuleOfTheMostSpecificLevel)
{
    RegraICMS(1, 1, 1, 5);
    RegraICMS(2, 1, 1, Variant::Null());
    RegraICMS(3, Variant::Null(), Variant::Null(), Variant::Null());
    RegraICMS(4, 2, 0, 5);
    RegraICMS(5, Variant::Null(), 2, Variant::Null());
    struct Case { int natureza, enquadramento, classificacao; double regra; };
    // Request 2, 1, 5 gets rule 4 although that rule holds standing 0, so a 0 in the rule accepts
    // standing 1. Request 3, 2, 9 gets rule 5 and not the fully open rule 3, because its standing
    // matches.
    const Case cases[] = {
        {1, 1, 5, 1}, {1, 1, 7, 2}, {3, 3, 9, 3}, {2, 1, 5, 4}, {3, 2, 9, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ICMS(c.natureza, c.enquadramento, c.classificacao), c.regra)
            << c.natureza << c.enquadramento << c.classificacao;

    const auto regra = RetornaRegraICMSEntrada(10, "MT", "MS", 1, 1, 5, Variant(Today()));
    ASSERT_EQ(regra.size(), 28u);
    EXPECT_EQ(regra[8].AsInteger(), 2102);
    EXPECT_EQ(regra[10].AsFloat(), 12);
    EXPECT_TRUE(regra[27].IsNull());
}

TEST_F(RegraImpostoEntradaTest, ICMSRuleValidityCountsWholeDays)
{
    RegraICMS(1, Variant::Null(), Variant::Null(), Variant::Null(),
              {{"DATA_INICIAL", Variant(Today())}, {"DATA_FINAL", Variant(Today() + 10)}});
    struct Case { double dias; double regra; };
    // The rule runs from today to day 10. At 10.5 it is noon of the last day and the rule still
    // applies, so the time of day is ignored; day 11 is outside.
    const Case cases[] = {{-1, 0}, {0.75, 1}, {10.5, 1}, {11, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ICMS(1, 1, 5, c.dias), c.regra) << c.dias;

    const auto nenhuma = RetornaRegraICMSEntrada(10, "SP", "MS", 1, 1, 5, Variant(Today()));
    // A search without a result gives a single element, not an empty vector, so at(0) is still
    // valid and RegraEncontrada tells the two cases apart.
    ASSERT_EQ(nenhuma.size(), 1u);
    EXPECT_FALSE(RegraEncontrada(nenhuma));
}

TEST_F(RegraImpostoEntradaTest, RulesOfOneLevelAlwaysGiveTheLowestId)
{
    // Rule 7 is inserted before 6, so an answer of 6 cannot come from the order of insertion.
    RegraICMS(7, Variant::Null(), Variant::Null(), Variant::Null());
    RegraICMS(6, Variant::Null(), Variant::Null(), Variant::Null());
    EXPECT_EQ(ICMS(1, 1, 5), 6);
}

TEST_F(RegraImpostoEntradaTest, IPIRuleFallsBackToAnotherSuppliersOfTheClassification)
{
    db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_IPI", {{"ID_PARAMETRO_IMP_ENT_IPI", 1}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10},
                                                  {"ID_CLASSIFICACAO_FISCAL", 5}, {"ID_ENTIDADE", 900}});
    db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_IPI", {{"ID_PARAMETRO_IMP_ENT_IPI", 2}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10},
                                                  {"ID_CLASSIFICACAO_FISCAL", 5}, {"ID_ENTIDADE", 500}});
    db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_IPI", {{"ID_PARAMETRO_IMP_ENT_IPI", 3}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10}});
    struct Case { int classificacao, entidade; double regra; };
    // Entity 500 gets its own rule 2. Entity 901 has none, so it takes the lowest id for
    // classification 5, which is another entity's rule 1. Classification 6 has no rule of its own
    // and falls to the open rule 3.
    const Case cases[] = {{5, 500, 2}, {5, 901, 1}, {6, 500, 3}};
    for (const auto& c : cases) {
        const auto regra = RetornaRegraIPIEntrada(10, c.classificacao, c.entidade, Variant(Today()));
        EXPECT_EQ(regra.at(0).AsFloat(), c.regra) << c.classificacao << " " << c.entidade;
        EXPECT_EQ(regra.size(), 14u);
    }
    EXPECT_FALSE(RegraEncontrada(RetornaRegraIPIEntrada(11, 5, 500, Variant(Today()))));
}

TEST_F(RegraImpostoEntradaTest, PisCofinsRuleReadsAMissingStandingAsZero)
{
    const auto regra = [&](int Id, Variant Enquadramento, Variant Entidade, Variant Classificacao) {
        db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_PISCOFINS",
                  {{"ID_PARAMETRO_IMP_ENT_PISCOFINS", Id}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10},
                   {"ENQUADRAMENTO_ESTABELECIMENTO", Enquadramento}, {"ID_ENTIDADE", Entidade},
                   {"ID_CLASSIFICACAO_FISCAL", Classificacao}});
    };
    regra(1, Variant::Null(), 500, 5);
    regra(2, 1, Variant::Null(), 5);
    regra(3, Variant::Null(), 600, 5);
    regra(4, 2, 700, 5);
    regra(5, 2, 700, Variant::Null());
    struct Case { Variant enquadramento; int entidade, classificacao; double regra; };
    // Null and 0 both match the rules without a standing. For 1, 500, 5 the standing decides, so
    // rule 2 beats the entity's own rule 1. Entity 800 with standing 3 matches neither, and takes
    // rule 1, the lower of 1 and 3. Classification 6 leaves only rule 5, whatever its standing and
    // entity.
    const Case cases[] = {
        {Variant::Null(), 500, 5, 1}, {0, 500, 5, 1}, {1, 500, 5, 2}, {3, 600, 5, 3}, {3, 800, 5, 1}, {1, 800, 6, 5},
    };
    for (const auto& c : cases) {
        const auto r = RetornaRegraPISCOFINSEntrada(10, c.classificacao, c.enquadramento, c.entidade, Variant(Today()));
        EXPECT_EQ(r.at(0).AsFloat(), c.regra) << c.entidade << " " << c.classificacao;
        EXPECT_EQ(r.size(), 19u);
    }
}

TEST_F(RegraImpostoEntradaTest, ADatabaseErrorIsNotAMissingRule)
{
    db.Session().Execute("DROP TABLE TALVO_FIS.PARAMETRO_IMP_ENT_IPI");
    // The error must reach the caller; returned as no rule, it would look like an invoice without
    // tax parameters.
    EXPECT_ANY_THROW(RetornaRegraIPIEntrada(10, 5, 500, Variant(Today())));
}

}

TEST_F(RegraImpostoEntradaTest, ABatchReadAnswersEachArgumentSetFromItsFirstReadAndForgetsAtItsEnd)
{
    RegraICMS(1, 1, 1, 5);
    RegraICMS(2, 1, 1, 7);
    {
        const LeituraEmLote lote;
        EXPECT_EQ(ICMS(1, 1, 5), 1);
        // The row is deleted behind the batch's back. The same arguments still answer 1 from the
        // first read.
        db.Session().Execute("DELETE FROM TALVO_FIS.PARAMETRO_IMP_ENT_ICMS WHERE ID_PARAMETRO_IMP_ENT_ICMS = 1");
        EXPECT_EQ(ICMS(1, 1, 5), 1);
        EXPECT_EQ(ICMS(1, 1, 7), 2);
        // One day later is another set of arguments, so it is read afresh and finds rule 1 gone.
        EXPECT_EQ(ICMS(1, 1, 5, 1), 0);
        // An inner batch opened while the first is alive keeps the answers already read, instead
        // of starting empty.
        const LeituraEmLote dentro;
        EXPECT_EQ(ICMS(1, 1, 5), 1);
    }
    EXPECT_EQ(ICMS(1, 1, 5), 0);
}
