/*
 * Runs the note printing frame against the test database and checks which notes become pages, how
 * they are split into jobs and what is written back. The first fixture takes its ids from the
 * window's clausula_in and draws a one-line page, so the checks bear on the frame and not on a
 * real form. The derived fixture sends output to a port instead of the preview, which lets a job
 * fail between two notes. State strings such as 501I1234 read as note id, state letter and form
 * number.
 */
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
    // Ids in the order the page callback ran; it stays empty when a run stops before drawing a
    // note.
    std::vector<std::string> paginas;
};

TEST_F(QuadroTest, IdListPrintsEachNoteInAJobOfItsOwn)
{
    janela->clausula_in = "502,501";
    janela->controla_formulario = 0;
    // One expectation per job: with a job per note, two notes open two previews.
    driver.ExpectPreview();
    driver.ExpectPreview();
    Executa();
    driver.Verify();
    ASSERT_EQ(driver.Previews().size(), 2u);
    // The list names 502 first, yet 501 is printed first and takes the lower number, so the order
    // does not come from the list.
    EXPECT_EQ(driver.Previews()[0].Pages.at(0).Text.substr(0, 10), "501 001234");
    EXPECT_EQ(driver.Previews()[1].Pages.at(0).Text.substr(0, 10), "502 001235");
    EXPECT_EQ(Situacoes(), "501I1234,502I1235");
}

TEST_F(QuadroTest, TheFreightBoxShowsTheFreightWhenThePriceOfTheLastItemsFreightTypeIsOfTypeOne)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET FRETE = 35.5");
    const struct {
        const char* produto;  // the product's freight type, as SQL
        const char* preco;    // the freight price row's type of the customer's town, as SQL; none: no row
        int imprime_frete_nota;
        // Product type NULL matches a price row whose type is NULL, but not a missing row. Type
        // 'F' shows 0,00 with either price type and gets its 35,50 in the last case from
        // IMPRIME_FRETE_NOTA = 1, without a price row.
        const char* caixa;
    } casos[] = {{"NULL", "NULL", 0, "35,50"}, {"'C'", "1", 0, "35,50"}, {"NULL", nullptr, 0, "0,00"},
                 {"'F'", "1", 0, "0,00"},      {"'F'", "2", 0, "0,00"},  {"'F'", nullptr, 1, "35,50"}};
    for (const auto& c : casos) {
        // Clearing the table gives the null cases their missing row and lets the insert use id 1
        // again.
        db->Execute("DELETE FROM TALVO_PEC.PRECO_FRETE");
        if (c.preco)
            db->Execute(std::string("INSERT INTO TALVO_PEC.PRECO_FRETE (ID_PRECO_FRETE, CODIGO_EMPRESA, CODIGO_CIDADE,"
                                    " TIPO_FRETE, VALOR_FRETE) VALUES (1, 1, 2, ") + c.preco + ", 10)");
        db->Execute(std::string("UPDATE TALVO_VEN.PRODUTO SET TIPO_FRETE = ") + c.produto);
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET IMPRIME_FRETE_NOTA = " + std::to_string(c.imprime_frete_nota));
        // A previewed run marks its note as printed, so each case puts the state back before the
        // next run.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'G'");
        janela->clausula_in = "501";
        janela->controla_formulario = 0;
        Variante v;
        v.selecao = SelecaoNotas::ListaIds;
        v.sql_proprio = kNotas;
        P().OpcoesPreview.Preview = true;
        driver.ExpectPreview();
        std::string caixa;
        U_ImpressaoNotaSaida::Executa(
            &variavel, &TNotaFaturadaImpressao::RDprint1, v, [](platform::print::TRDprint&) {},
            [&caixa](U_ImpressaoNotaSaida::Nota& n) {
                // The item query is run to its end before CaixaFrete is asked, because the box
                // depends on the last item; the parameters must be open by then too.
                for (n.AbreItens(); !n.I.Q_Item_Nota.Eof();) n.I.Q_Item_Nota.Next();
                n.AbreParametros();
                caixa = n.CaixaFrete();
            });
        EXPECT_EQ(caixa, c.caixa) << c.produto << " " << (c.preco ? c.preco : "-") << " " << c.imprime_frete_nota;
    }
    driver.Verify();
}

TEST_F(QuadroTest, AnEmptyIdListAndAnythingButIdsAreRefusedBeforeTheQuery)
{
    // Nothing at all, a separator without ids, and text that goes on after an id: each must throw
    // before a note is drawn or a state changes.
    for (const char* lista : {"", ",", "501) OR (1=1"}) {
        janela->clausula_in = lista;
        EXPECT_THROW(Executa(), std::invalid_argument) << lista;
    }
    janela->clausula_in = "";
    // The throw itself is required by the loop above; this block compares the message of the empty
    // list.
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
    // Hides the base fixture's Executa(). Preview and print manager are both off, so the job goes
    // to PortaComunicacao and its failure comes back as an exception.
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
                // Chosen per note: 501 goes to a file that can be written, any other note to a
                // path whose directory does not exist.
                n.P.PortaComunicacao = n.Texto("SEQUENCIAL_NOTA_SAIDA") == "501" ? aceita : recusa;
            });
    }
    // States, title numbers and the sequence in one string, so a single comparison shows that the
    // three moved together or not at all.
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
    // One job holds both notes, so its refusal leaves both at 'G' with their old numbers and the
    // sequence at 1233.
    EXPECT_EQ(Estado(), "501G101,502G102 55-1,55-2,55-3 1233");
    EXPECT_FALSE(P().Aberto());

    // A file left by an earlier run would satisfy the exists() check below.
    std::filesystem::remove(aceita);
    EXPECT_THROW(Executa(EscopoJob::PorNota), std::runtime_error);
    EXPECT_TRUE(std::filesystem::exists(aceita));
    // Note 501's job was accepted before 502's failed: the sequence went from 1233 to 1234 and
    // titles 55-1 and 55-2 became 1234-1 and 1234-2. Title 55-3 and note 502 keep their numbers,
    // and 1235 is not used up.
    EXPECT_EQ(Estado(), "501I1234,502G102 1234-1,1234-2,55-3 1234");
    std::filesystem::remove(aceita);
}

}
