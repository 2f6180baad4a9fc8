/*
 * Tests printing through layouts that are found by name. The macro publishes each layout as a
 * function and as an entry of a table; ExecutaExportacao looks the name up and calls it with the
 * arguments of its shape. ImprimePorNome wraps that call and turns a layout that cannot be found
 * into the message of the caller, while errors raised inside the layout pass through. The three
 * layouts defined here record their calls or throw.
 */
#include "CoreFixture.h"

#include "core/U_ImpressaoExportacoes.h"
#include "platform/ui/ScriptedDriver.h"

#include <dlfcn.h>

#include <stdexcept>

using namespace U_ImpressaoExportacoes;
using platform::ui::MsgDlgType;
using platform::ui::ScriptedDriver;

namespace {
// Kept at file level because the layouts are plain functions that cannot reach a fixture. SetUp
// empties it, so each test sees its own calls.
std::vector<std::string> chamadas;
}

// Layouts of each shape that record how they were called, published as layouts are.
EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_teste_nota)
{
    // The argument arrives as an untyped pointer and the cast is not checked: whoever runs this
    // layout must pass the address of a std::string.
    chamadas.push_back("nota " + *static_cast<std::string*>(VariavelFormulario));
}
EXPORTACAO_IMPRESSAO(DatasetImpressora, ex_teste_boleto)
{
    chamadas.push_back("boleto");
}
// Stands for a printout that starts and then fails, as opposed to a layout that is not found.
EXPORTACAO_IMPRESSAO(DonoImpressora, ex_teste_avulsa)
{
    throw std::runtime_error("falha na impressora");
}

namespace {

// Null pointers with a type, because the argument types tell ExecutaExportacao which shape is
// being called. The layouts here never dereference them.
platform::db::Dataset** const semDataset = nullptr;
platform::print::TRDprint** const semImpressora = nullptr;
platform::ui::Component* const semDono = nullptr;
platform::print::TRDprint* const semImpressoraAvulsa = nullptr;

class ImpressaoExportacoesTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        chamadas.clear();
    }
    // What the invoiced-notes window does with its configured layout.
    void ImprimeNotas()
    {
        std::string formulario = "F_Nota_Faturada";
        // The configured name is read inside the wrapped call, so a failure while reading it also
        // passes through ImprimePorNome.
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
    // Blanks around the name are dropped, but capitals or one extra letter make it a different
    // name. The last one exists in the table and still fails, because it has another shape than
    // the call.
    const Case cases[] = {{"ex_teste_nota", true}, {"  ex_teste_nota  ", true}, {"EX_TESTE_NOTA", false},
                          {"ex_teste_notas", false}, {"", false}, {"ex_teste_boleto", false}};
    for (const auto& c : cases) {
        // Leaves the row inserted next as the only configuration, so no value of an earlier case
        // is read.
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
    // Here the name goes straight to ExecutaExportacao, without NomeConfigurado, and the leading
    // blank is enough to miss the layout.
    for (const char* nome : {" ex_teste_boleto", ""}) {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Warning, "Não foi possível executar a impressão de boletos do banco");
        ImprimePorNome(Chamador::BoletoBanco, [&] { ExecutaExportacao(nome, semDataset, semImpressora); });
        ASSERT_EQ(driver.Transcript().size(), 1u);
        EXPECT_EQ(driver.Transcript()[0].Dialog.Caption, "Erro na impressão");
        driver.Verify();
    }
    ImprimePorNome(Chamador::BoletoBanco, [&] { ExecutaExportacao("ex_teste_boleto", semDataset, semImpressora); });
    // A single entry also shows that the failed attempts above never reached the layout.
    EXPECT_EQ(chamadas, std::vector<std::string>{"boleto"});
}

TEST_F(ImpressaoExportacoesTest, SourcesWithoutAnExportShowTheirCallersMessage)
{
    // Two of these names have no layout in the table, and the columns for the entry note and the
    // certificate are not set at all; both situations must end in the caller's message. The
    // trailing blank in the duplicate's name is there to be trimmed.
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
    // The duplicate prints with the layout used for notes: the caller picks the message, not the
    // layout.
    ImprimePorNome(Chamador::Duplicata, [&] { ExecutaExportacao(NomeConfigurado("imprime_duplicata"), &formulario); });
    EXPECT_EQ(chamadas, std::vector<std::string>{"nota F_Nota_Faturada"});
}

TEST_F(ImpressaoExportacoesTest, FailureInsideThePrintoutPassesOnAndNamesAreUnique)
{
    ScriptedDriver driver;
    // The error comes from inside the layout, so no message is scripted and the caller receives
    // the original exception.
    EXPECT_THROW(
        ImprimePorNome(Chamador::NotaSaida, [] { ExecutaExportacao("ex_teste_avulsa", semDono, semImpressoraAvulsa); }),
        std::runtime_error);
    // A name already in the table is refused even when it comes with the same routine.
    EXPECT_THROW(RegistraExportacao({"ex_teste_nota", &ex_teste_nota}), std::logic_error);
    try {
        // Called without ImprimePorNome, so the exception that it would turn into a message can be
        // seen directly.
        ExecutaExportacao("", nullptr);
        FAIL();
    } catch (const ErroCarregandoDll& e) {
        EXPECT_STREQ(e.what(), "erro tratado");
    }
    driver.Verify();
}

// The test program exports its symbols as the shared object does its layouts.
TEST(ExportacaoImpressao, EachLayoutIsInTheTableAsTheCSymbolOfItsName)
{
    struct Case {
        const char* nome;
        std::size_t formato;
    };
    // The number is the position of the shape in the Rotina variant, so reordering the variant's
    // types breaks these cases: 0 takes the form variable, 1 dataset and printer, 2 owner and
    // printer.
    const Case cases[] = {{"ex_teste_nota", 0}, {"ex_teste_boleto", 1}, {"ex_teste_avulsa", 2}};
    // A null path asks for the running program itself, whose exported symbols dlsym then searches.
    void* programa = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(programa, nullptr);
    for (const auto& c : cases) {
        const Exportacao* linha = ProcuraExportacao(c.nome);
        ASSERT_NE(linha, nullptr) << c.nome;
        EXPECT_EQ(linha->Rotina.index(), c.formato) << c.nome;
        void* simbolo = dlsym(programa, c.nome);
        ASSERT_NE(simbolo, nullptr) << c.nome;
        // Each shape has its own function pointer type, so visit is needed to get at the address.
        // It must equal the symbol's, which shows that table and export lead to the same function.
        std::visit([&](auto rotina) { EXPECT_EQ(reinterpret_cast<void*>(rotina), simbolo) << c.nome; }, linha->Rotina);
    }
    dlclose(programa);
}
