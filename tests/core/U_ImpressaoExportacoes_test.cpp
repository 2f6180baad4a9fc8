#include "CoreFixture.h"

#include "core/U_ImpressaoExportacoes.h"
#include "platform/ui/ScriptedDriver.h"

#include <stdexcept>

using namespace U_ImpressaoExportacoes;
using platform::ui::MsgDlgType;
using platform::ui::ScriptedDriver;

namespace {

// Layouts that record how they were called.
std::vector<std::string> chamadas;
void NotaTeste(void* VariavelFormulario)
{
    chamadas.push_back("nota " + *static_cast<std::string*>(VariavelFormulario));
}
void BoletoTeste(platform::db::Dataset**, platform::print::TRDprint**)
{
    chamadas.push_back("boleto");
}
void AvulsaComFalha(platform::ui::Component*, platform::print::TRDprint*)
{
    throw std::runtime_error("falha na impressora");
}

platform::db::Dataset** const semDataset = nullptr;
platform::print::TRDprint** const semImpressora = nullptr;
platform::ui::Component* const semDono = nullptr;
platform::print::TRDprint* const semImpressoraAvulsa = nullptr;

class ImpressaoExportacoesTest : public CoreTest {
protected:
    static void SetUpTestSuite()
    {
        RegistraExportacao({"ex_teste_nota", &NotaTeste});
        RegistraExportacao({"ex_teste_boleto", &BoletoTeste});
        RegistraExportacao({"ex_teste_avulsa", &AvulsaComFalha});
    }
    void SetUp() override
    {
        CoreTest::SetUp();
        chamadas.clear();
    }
    // What the invoiced-notes window does with its configured layout.
    void ImprimeNotas()
    {
        std::string formulario = "F_Nota_Faturada";
        ImprimePorNome(Chamador::NotaSaida,
                       [&] { ExecutaExportacao(NomeConfigurado("imprime_nota_saida"), &formulario); });
    }
};

}

TEST_F(ImpressaoExportacoesTest, ConfiguredNameIsTrimmedAndMatchedWithItsCase)
{
    struct Case {
        const char* configurado;
        bool imprime;
    };
    const Case cases[] = {{"ex_teste_nota", true}, {"  ex_teste_nota  ", true}, {"EX_TESTE_NOTA", false},
                          {"ex_teste_notas", false}, {"", false}, {"ex_teste_boleto", false}};
    for (const auto& c : cases) {
        db->Execute("DELETE FROM TALVO.CONFIG_TALVO");
        db.Insert("TALVO.CONFIG_TALVO", {{"IMPRIME_NOTA_SAIDA", c.configurado}});
        chamadas.clear();
        ScriptedDriver driver;
        if (!c.imprime)
            driver.ExpectMessage(MsgDlgType::Error, "Não foi possível executar a impressão da(s) nota(s)!");
        ImprimeNotas();
        EXPECT_EQ(chamadas, c.imprime ? std::vector<std::string>{"nota F_Nota_Faturada"} : std::vector<std::string>{})
            << c.configurado;
        driver.Verify();
    }
}

TEST_F(ImpressaoExportacoesTest, BankSlipNameIsNotTrimmedAndItsFailureIsAWarningWithCaption)
{
    for (const char* nome : {" ex_teste_boleto", ""}) {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Warning, "Não foi possível executar a impressão de boletos do banco");
        ImprimePorNome(Chamador::BoletoBanco, [&] { ExecutaExportacao(nome, semDataset, semImpressora); });
        ASSERT_EQ(driver.Transcript().size(), 1u);
        EXPECT_EQ(driver.Transcript()[0].Dialog.Caption, "Erro na impressão");
        driver.Verify();
    }
    ImprimePorNome(Chamador::BoletoBanco, [&] { ExecutaExportacao("ex_teste_boleto", semDataset, semImpressora); });
    EXPECT_EQ(chamadas, std::vector<std::string>{"boleto"});
}

TEST_F(ImpressaoExportacoesTest, SourcesWithoutAnExportShowTheirCallersMessage)
{
    db.Insert("TALVO.CONFIG_TALVO", {{"IMPRIME_CTRC", "ex_impressao_ctrc"}, {"IMPRIME_DUPLICATA", "ex_teste_nota "},
                                     {"IMPRIME_GUIA_TRANSITO", "ex_qualquer"}});
    struct Case {
        Chamador quem;
        const char* coluna;
        MsgDlgType tipo;
        const char* mensagem;
    };
    const Case cases[] = {
        {Chamador::Conhecimento, "imprime_ctrc", MsgDlgType::Error,
         "Não foi possível executar a impressão do(s) Conhecimento(s) de Transportes Rodoviário de Cargas!"},
        {Chamador::NotaEntrada, "imprime_nota_entrada", MsgDlgType::Error, "Não foi possível executar a impressão da nota!"},
        {Chamador::Guia, "imprime_guia_transito", MsgDlgType::Error,
         "Não foi possível executar a impressão da(s) guia(s) de transito!"},
        {Chamador::Certificado, "imprime_certificado_inspecao", MsgDlgType::Error,
         "Não foi possível executar a impressão do(s) certificado(s) sanitário!"},
    };
    for (const auto& c : cases) {
        ScriptedDriver driver;
        driver.ExpectMessage(c.tipo, c.mensagem);
        ImprimePorNome(c.quem, [&] { ExecutaExportacao(NomeConfigurado(c.coluna), nullptr); });
        driver.Verify();
    }
    EXPECT_STREQ(MensagemChamador(Chamador::ArquivoPedido), "Não foi possível gerar os arquivos de Exportação de Pedido!");
    EXPECT_STREQ(MensagemChamador(Chamador::Duplicata), "Não foi possível executar a impressão da(s) duplicata(s)!");
    std::string formulario = "F_Nota_Faturada";
    ImprimePorNome(Chamador::Duplicata, [&] { ExecutaExportacao(NomeConfigurado("imprime_duplicata"), &formulario); });
    EXPECT_EQ(chamadas, std::vector<std::string>{"nota F_Nota_Faturada"});
}

TEST_F(ImpressaoExportacoesTest, FailureInsideThePrintoutPassesOnAndNamesAreUnique)
{
    ScriptedDriver driver;
    EXPECT_THROW(
        ImprimePorNome(Chamador::NotaSaida, [] { ExecutaExportacao("ex_teste_avulsa", semDono, semImpressoraAvulsa); }),
        std::runtime_error);
    EXPECT_THROW(RegistraExportacao({"ex_teste_nota", &NotaTeste}), std::logic_error);
    try {
        ExecutaExportacao("", nullptr);
        FAIL();
    } catch (const ErroCarregandoDll& e) {
        EXPECT_STREQ(e.what(), "erro tratado");
    }
    driver.Verify();
}
