/*
 * Prints the demo notes through each certificate and transit-guide layout in a table and compares
 * the page dumps with reference files. For every row the test looks up the export by name, checks
 * that the program publishes the same address under that symbol, configures the database with the
 * name and prints through the form's button. It then calls the layout function directly on the
 * form still open and expects identical pages. The global form variable and its printer component
 * carry state from step to step, so the order inside the loops matters.
 */
#include "core/U_ImpressaoExportacoes.h"
#include "printouts/U_CertificadoGuiaBlocoObservacao.h"
#include "printouts/U_CertificadoGuiaComestivel.h"
#include "printouts/U_CertificadoGuiaPaginado.h"
#include "printouts/U_CertificadoGuiaRodape.h"
#include "tests/printouts/CertificadoFixture.h"

#include <dlfcn.h>

namespace {

// 300 characters.
const std::string kObservacaoLonga =
    "Carga de carne bovina congelada mantida a -18 graus desde a expedicao; lacre conferido na saida pelo servico "
    "de inspecao; transportar em veiculo frigorifico sem interrupcao da cadeia de frio; descarregar em camara "
    "frigorifica no destino e conferir os lacres antes da abertura do bau do caminhao, sempre.";

class CertificadoDemoTest : public CertificadoTest {
protected:
    // Set in the constructor because SetUp reads demo, and the test framework calls SetUp only
    // after construction.
    CertificadoDemoTest() { demo = true; }
};

// The demo's notes on each form, as the host's export prints them; each export is the C symbol
// of its layout.
TEST_F(CertificadoDemoTest, DemoNotesOnEveryForm)
{
    using namespace U_CertificadoGuiaComestivel;
    using namespace U_CertificadoGuiaPaginado;
    using namespace U_CertificadoGuiaRodape;
    using namespace U_CertificadoGuiaBlocoObservacao;
    // One row ties a configured export name to the function that should draw it. The guia flag
    // decides both the configuration column that gets the name and the kind picked on the form.
    struct Caso {
        const char* exportacao;
        void (*layout)(void*);
        bool guia;
        bool notaLonga;  // also prints the note of 23 cuts with a long observation
    };
    // Two names may share one layout: the two ravoque guides use the same function, and so do the
    // two ravoque certificates. Rows with false in the last column print notes 80601 and 80602
    // only.
    const Caso casos[] = {
        {"ex_impressao_certificado_sanitario_mircosta", ImprimeCertificadoSanitarioMircosta, false, false},
        {"ex_impressao_certificado_sanitario_mircosta_solvara", ImprimeCertificadoSanitarioMircostaSolvara, false, false},
        {"ex_impressao_guia_transito_mircosta", ImprimeGuiaTransitoMircosta, true, false},
        {"ex_ImpressaoCertificadoSanitarioMircostaNardel", ImprimeCertificadoSanitarioMircostaNardel, false, false},
        {"ex_ImpressaoGuiaTransitoMircostaNardel", ImprimeGuiaTransitoMircostaNardel, true, false},
        {"ex_impressao_guia_transito_mircosta_solvara", ImprimeGuiaTransitoMircostaSolvara, true, false},
        {"ex_impressao_certificado_sanitario_mircosta_oestrana", ImprimeCertificadoSanitarioMircostaOestrana, false, false},
        {"ex_impressao_certificado_sanitario_lindoro", ImprimeCertificadoSanitarioLindoro, false, false},
        {"ex_impressao_guia_transito_ostrel", ImprimeGuiaTransitoOstrel, true, false},
        {"ex_impressao_guia_transito_nardel", ImprimeGuiaTransitoNardel, true, false},
        {"ex_impressao_certificado_sanitario_quessa", ImprimeCertificadoSanitarioQuessa, false, true},
        {"ex_impressaoGuiaTransitoBexaldo", ImprimeGuiaTransitoBexaldo, true, true},
        {"ex_impressao_guia_transito_cordanel", ImprimeGuiaTransitoCordanel, true, true},
        {"ex_impressao_guia_transito_bexaldo_tervoli", ImprimeGuiaTransitoBexaldoTervoli, true, true},
        {"ex_impressao_certificado_sanitario_norvasco", ImprimeCertificadoSanitarioNorvasco, false, true},
        {"ex_impressao_guia_transito_norvasco", ImprimeGuiaTransitoNorvasco, true, true},
        {"ex_impressao_certificado_sanitario_lorvanti", ImprimeCertificadoSanitarioLorvanti, false, true},
        {"ex_impressao_certificado_sanitario_lorvantinorte", ImprimeCertificadoSanitarioLorvantiNorte, false, true},
        {"ex_impressao_certificado_sanitario_dravel", ImprimeCertificadoSanitarioDravel, false, true},
        {"ex_impressao_certificado_sanitario_brisamar", ImprimeCertificadoSanitarioBrisamar, false, true},
        {"ex_impressao_certificado_sanitario_talbrisa", ImprimeCertificadoSanitarioTalbrisa, false, true},
        {"ex_impressao_guia_transito_lorvanti", ImprimeGuiaTransitoLorvanti, true, true},
        {"ex_ImpressaoGuiaTransitoVeltram", ImprimeGuiaTransitoVeltram, true, true},
        {"ex_impressao_guia_transito_quiprado", ImprimeGuiaTransitoQuiprado, true, true},
        {"ex_impressao_guia_transito_avulso_drovane", ImprimeGuiaTransitoDrovane, true, true},
        {"ex_impressao_guia_transito_ravoque_alimentos", ImprimeGuiaTransitoRavoque, true, true},
        {"ex_impressao_guia_transito_ravoque", ImprimeGuiaTransitoRavoque, true, true},
        {"ex_impressao_certificado_sanitario_veltram", ImprimeCertificadoSanitarioVeltram, false, true},
        {"ex_impressao_certificado_sanitario_quiprado", ImprimeCertificadoSanitarioQuiprado, false, true},
        {"ex_impressao_certificado_sanitario_avulso_drovane", ImprimeCertificadoSanitarioDrovane, false, true},
        {"ex_impressao_certificado_sanitario_ravoque_alimentos", ImprimeCertificadoSanitarioRavoque, false, true},
        {"ex_impressao_certificado_sanitario_ravoque", ImprimeCertificadoSanitarioRavoque, false, true},
    };
    // The clerk works on the notes' company, whose SIF the form offers.
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    // A null name gives a handle to the running program itself, so dlsym below finds an export
    // only if it is in the dynamic symbol table of the program or of a library loaded with it.
    void* programa = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(programa, nullptr);
    for (const Caso& c : casos) {
        const U_ImpressaoExportacoes::Exportacao* linha = U_ImpressaoExportacoes::ProcuraExportacao(c.exportacao);
        ASSERT_NE(linha, nullptr) << c.exportacao;
        // std::get throws if the row holds another kind of routine, so this also pins the
        // routine's type.
        EXPECT_EQ(reinterpret_cast<void*>(std::get<U_ImpressaoExportacoes::RotinaVariavelFormulario>(linha->Rotina)),
                  dlsym(programa, c.exportacao))
            << c.exportacao;
        Configura(c.guia ? "" : c.exportacao, c.guia ? c.exportacao : "");
        for (int nota : {80601, 80602, 80603}) {
            // Skipping before the reset below leaves the form of note 80602 open, and the direct
            // call after the loop needs an open form with its pages.
            if (nota == 80603 && !c.notaLonga)
                continue;
            form.reset();
            // The note number is built from the last digit of the key: 80602 % 10 is 2, which
            // gives 8062.
            Abre({static_cast<double>(nota), 8060.0 + nota % 10, 1, "Campo Grande - MS", "Frigorífico Demonstração Ltda"});
            form->edHoraLacre->SetText("06:30");
            form->edNumeroLacre->SetText("L8061");
            form->edMeioTransporte->SetText("CAMINHAO FRIGORIFICO");
            form->Memo1->SetText(nota == 80603 ? kObservacaoLonga
                                               : "Produto mantido sob refrigeracao\r\nEmbarque conferido pelo SIF");
            // Talbrisa's certificate always goes to the preview.
            const bool previa = std::string(c.exportacao) == "ex_impressao_certificado_sanitario_talbrisa";
            // The expectation is queued before the click, because the preview opens while the
            // button's handler runs.
            if (previa)
                driver.ExpectPreview();
            CertificadoTest::Imprime(c.guia ? 0 : 1);
            driver.Verify();
            // Each note has its own reference, for example
            // certificados/ex_impressao_guia_transito_nardel_80602.txt.
            ConfereReferencia("certificados/" + std::string(c.exportacao) + "_" + std::to_string(nota) + ".txt",
                              platform::print::DumpPages(Paginas()));
        }
        // The layout called directly prints the same pages.
        const std::string pelaExportacao = platform::print::DumpPages(Paginas());
        // The pages of the last note were copied above because the direct call draws on the same
        // printer component. The layout gets the address of the global form variable, not of the
        // form itself.
        form->RDprint1.Abrir();
        c.layout(&F_Rel_Nota_Avulsa_Certificado_Inspecao);
        EXPECT_EQ(platform::print::DumpPages(Paginas()), pelaExportacao) << c.exportacao;
        form->RDprint1.Cancelar();
    }
}

}
