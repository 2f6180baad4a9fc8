#include "tests/edoc/EDocFixture.h"

#include "printouts/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

using namespace platform::ui;

namespace {

using EDocCertificadosTest = EDocTest;

// "Certificados" on the demo's authorised note 80601: the print-parameter form on that note.
TEST_F(EDocCertificadosTest, CertificadosOpensThePrintFormOnTheSelectedNote)
{
    // The SIF offered is the one of the company the connection is on: the note's.
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
    bool mostrado = false;
    driver.OnModal("F_eDoc", [&](Form&) {
        EXPECT_TRUE(f->btnCertificados->Visible);
        driver.OnModal("F_Rel_Nota_Avulsa_Certificado_Inspecao", [&](Form& c) {
            auto& form = dynamic_cast<TF_Rel_Nota_Avulsa_Certificado_Inspecao&>(c);
            const NotaOrigem& nota = form.Nota();
            EXPECT_EQ(nota.SEQUENCIAL_NOTA_SAIDA, 80601);
            EXPECT_EQ(nota.NOTA_SAIDA, 8061);
            EXPECT_EQ(nota.CODIGO_EMPRESA, 1);
            EXPECT_EQ(nota.CIDADE, "Campo Grande - MS");
            EXPECT_EQ(nota.NOME_EMPRESA, "Frigorífico Demonstração Ltda");
            // The console still stands on the note's row.
            EXPECT_EQ(U_Rel_Nota_Avulsa_Certificado_Inspecao::NotaDaSelecao(*f).NOTA_SAIDA, nota.NOTA_SAIDA);
            EXPECT_EQ(form.edGrau1->Text(), "-18");
            EXPECT_EQ(form.EdtSif->Text(), "2806");
            mostrado = true;
            form.Close();
        });
        f->btnCertificados->Click();
        f->Close();
    });
    f->gerenciarNFe(80601);
    EXPECT_TRUE(mostrado);
    driver.Verify();
}

// A note in typing is refused before any form opens.
TEST_F(EDocCertificadosTest, CertificadosRefusesANoteNotAuthorised)
{
    const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
    driver.OnModal("F_eDoc", [&](Form&) {
        EXPECT_FALSE(f->btnCertificados->Visible);
        driver.ExpectMessage(MsgDlgType::Warning,
                             "Não é permitido a impressão dos Documentos da(s) nota(s) 3001 pois somente é permitido a "
                             "impressão de Documentos de notas fiscais Autorizadas ou Emitidas em Contingência! ");
        EXPECT_THROW(f->btnCertificados->Click(), platform::db::EAbort);
        f->Close();
    });
    f->gerenciarNFe(30001);
    driver.Verify();
}

}
