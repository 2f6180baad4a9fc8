#include "tests/purchasing/NotaEntradaFixture.h"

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
        db.Insert("TALVO_FIS.CLASSIFICACAO_FISCAL",
                  {{"CODIGO_CLASSIFICACAO_FISCAL", 97300}, {"ID_CLASSIFICACAO_FISCAL", 97300}, {"CODIGO_NCM", "02013000"}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 97300}, {"NOME", "Carne bovina"},
                                         {"ID_CLASSIFICACAO_FISCAL", 97300}});
    }

    void Automatico() { db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET INICIO_IMPOSTO_ENTRADA_AUTO = SYSDATE - 30"); }

    void Regra(int Id, const char* Forma, Variant Natureza, Variant Classificacao, Variant Cst = Variant::Null())
    {
        db.Insert("TALVO_FIS.PARAMETRO_IMP_ENT_ICMS",
                  {{"ID_PARAMETRO_IMP_ENT_ICMS", Id}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10}, {"UF_ORIGEM", "MT"},
                   {"UF_DESTINO", "MS"}, {"NATUREZA_ESTABELECIMENTO", Natureza},
                   {"ID_CLASSIFICACAO_FISCAL", Classificacao}, {"CODIGO_SITUACAO_TRIBUTARIA", Cst},
                   {"DIFAL_FORMA_CALCULO", Forma}});
    }

    ItemDifal Item(Variant Fornecedor = 500)
    {
        return {"000", "MT", "MS", Fornecedor, 97300, 10, 1, Variant::Null(), 97300, 2102, Variant(Today())};
    }
};

TEST_F(ImpostosNotaEntradaTest, DifalMethodWithoutRulesComesFromClassificationThenSupplier)
{
    Regra(1, "D", Variant::Null(), Variant::Null());
    EXPECT_EQ(RetornaFormaCalculoDIFAL(Item(999)), "U");
    EXPECT_EQ(RetornaFormaCalculoDIFAL(Item()), "");
    db.Session().Execute("UPDATE TALVO_MAT.FORNECEDOR SET FORMA_CALCULO_DIFAL = 'D'");
    EXPECT_EQ(RetornaFormaCalculoDIFAL(Item()), "D");
    db.Session().Execute("UPDATE TALVO_FIS.CLASSIFICACAO_FISCAL SET FORMA_CALCULO_DIFAL = 'U', "
                         "POSSUI_EXCECAO_REGRA_DIFAL = 1");
    EXPECT_EQ(RetornaFormaCalculoDIFAL(Item()), "U");
}

TEST_F(ImpostosNotaEntradaTest, DifalMethodOfTheMostSpecificMatchingRule)
{
    Automatico();
    db.Session().Execute("UPDATE TALVO_FIS.CLASSIFICACAO_FISCAL SET FORMA_CALCULO_DIFAL = 'X', "
                         "POSSUI_EXCECAO_REGRA_DIFAL = 1");
    Regra(3, "A", Variant::Null(), Variant::Null());
    Regra(2, "B", 1, Variant::Null());
    Regra(1, "C", 1, 97300, "060");
    EXPECT_EQ(RetornaFormaCalculoDIFAL(Item()), "B");
    auto st = Item();
    st.SituacaoTributaria = "060";
    EXPECT_EQ(RetornaFormaCalculoDIFAL(st), "C");
    Regra(0, "E", 1, Variant::Null());
    EXPECT_EQ(RetornaFormaCalculoDIFAL(Item()), "E");
    auto outraUf = Item();
    outraUf.UfOrigem = "SP";
    EXPECT_EQ(RetornaFormaCalculoDIFAL(outraUf), "X");
}

TEST_F(ImpostosNotaEntradaTest, DifalFromTheDatabaseRoutines)
{
    struct Case { const char* forma; double base, valor; };
    for (const auto& c : {Case{"U", 1000.00, 60.00}, Case{"D", 1073.17, 73.17}}) {
        const auto d = CalculaDIFAL(c.forma, 1000, 6, 12, 18, 0, 0);
        EXPECT_DOUBLE_EQ(d.Base, c.base) << c.forma;
        EXPECT_DOUBLE_EQ(d.Valor, c.valor) << c.forma;
    }
}

}
