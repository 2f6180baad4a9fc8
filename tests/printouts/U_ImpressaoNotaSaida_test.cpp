#include "printouts/U_ImpressaoNotaSaida.h"

#include "tests/printouts/NotaSaidaFixture.h"

#include <filesystem>

namespace {

using namespace U_ImpressaoNotaSaida;

// The frame's id-list and job-per-note variants, with a page of the note's id and number.
class QuadroTest : public NotaSaidaTest {
protected:
    platform::print::TRDprint& P() { return U_Nota_Faturada_Impressao::Impressao(*janela).RDprint1; }
    void Executa()
    {
        Variante v;
        v.escopo = EscopoJob::PorNota;
        v.selecao = SelecaoNotas::ListaIds;
        v.sql_proprio = kNotas;
        P().OpcoesPreview.Preview = true;
        U_ImpressaoNotaSaida::Executa(
            &variavel, &TNotaFaturadaImpressao::RDprint1, v, [](platform::print::TRDprint&) {},
            [this](U_ImpressaoNotaSaida::Nota& n) {
                n.P.Imp(1, 1, n.Texto("SEQUENCIAL_NOTA_SAIDA") + " " + n.NumeroFormulario());
                paginas.push_back(n.Texto("SEQUENCIAL_NOTA_SAIDA"));
            });
    }
    std::vector<std::string> paginas;
};

TEST_F(QuadroTest, IdListPrintsEachNoteInAJobOfItsOwn)
{
    janela->clausula_in = "502,501";
    janela->controla_formulario = 0;
    driver.ExpectPreview();
    driver.ExpectPreview();
    Executa();
    driver.Verify();
    ASSERT_EQ(driver.Previews().size(), 2u);
    EXPECT_EQ(driver.Previews()[0].Pages.at(0).Text.substr(0, 10), "501 001234");
    EXPECT_EQ(driver.Previews()[1].Pages.at(0).Text.substr(0, 10), "502 001235");
    EXPECT_EQ(Situacoes(), "501I1234,502I1235");
}

TEST_F(QuadroTest, AnEmptyIdListAndAnythingButIdsAreRefusedBeforeTheQuery)
{
    for (const char* lista : {"", ",", "501) OR (1=1"}) {
        janela->clausula_in = lista;
        EXPECT_THROW(Executa(), std::invalid_argument) << lista;
    }
    janela->clausula_in = "";
    try {
        Executa();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), kListaVazia);
    }
    EXPECT_TRUE(paginas.empty());
    EXPECT_FALSE(P().Aberto());
    driver.Verify();
    EXPECT_EQ(Situacoes(), "501G101,502G102");
}

// A job the printer refuses: the notes it held keep their number and state, the titles
// their numbers and the form sequence its value; a job accepted before stays marked.
class JobRecusadoTest : public QuadroTest {
protected:
    void Executa(EscopoJob escopo)
    {
        Variante v;
        v.escopo = escopo;
        P().OpcoesPreview.Preview = false;
        P().UsaGerenciadorImpr = false;
        U_ImpressaoNotaSaida::Executa(
            &variavel, &TNotaFaturadaImpressao::RDprint1, v, [](platform::print::TRDprint&) {},
            [](U_ImpressaoNotaSaida::Nota& n) { n.P.Imp(1, 1, n.Texto("SEQUENCIAL_NOTA_SAIDA")); },
            [this](U_ImpressaoNotaSaida::Nota& n) {
                n.P.PortaComunicacao = n.Texto("SEQUENCIAL_NOTA_SAIDA") == "501" ? aceita : recusa;
            });
    }
    std::string Estado()
    {
        return Situacoes() + " " + Lista("SELECT NUMERO_TITULO FROM TALVO_FIN.TITULO_RECEBER ORDER BY 1") + " " +
               Valor("SELECT SEQUENCIA_NOTA FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA").AsString();
    }
    const std::string aceita = (std::filesystem::temp_directory_path() / "talvo_job_aceito.prn").string();
    const std::string recusa = "/talvo-porta-inexistente/lpt1";
};

TEST_F(JobRecusadoTest, NotesOfARefusedJobAreNotMarkedPrinted)
{
    janela->controla_formulario = 0;
    P().PortaComunicacao = recusa;
    EXPECT_THROW(Executa(EscopoJob::PorExecucao), std::runtime_error);
    EXPECT_EQ(Estado(), "501G101,502G102 55-1,55-2,55-3 1233");
    EXPECT_FALSE(P().Aberto());

    std::filesystem::remove(aceita);
    EXPECT_THROW(Executa(EscopoJob::PorNota), std::runtime_error);
    EXPECT_TRUE(std::filesystem::exists(aceita));
    EXPECT_EQ(Estado(), "501I1234,502G102 1234-1,1234-2,55-3 1234");
    std::filesystem::remove(aceita);
}

}
