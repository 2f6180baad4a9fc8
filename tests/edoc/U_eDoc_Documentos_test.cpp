#include "tests/edoc/EDocFixture.h"

#include "platform/db/Errors.h"

using namespace platform::ui;

// Note 30001 authorised, collected as a duplicata (kind 2, type 'CA') in two titles.
class DocumentosTest : public EDocTest {
protected:
    void SetUp() override
    {
        EDocTest::SetUp();
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 30001");
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 2 WHERE SEQUENCIAL_PEDIDO = 30001");
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 2 WHERE SEQUENCIAL_NOTA_SAIDA = 30001");
    }
};

TEST_F(DocumentosTest, TheConfiguredDuplicataLayoutDecidesWhatPrints)
{
    struct Caso {
        const char* configurado;
        int previas;          // previews of the slip form's duplicata report
        const char* aviso;    // the refusal, when there is one
    };
    const Caso casos[] = {
        {"PADRAO", 1, nullptr},
        {" padrao ", 1, nullptr},
        {"", 0, nullptr},
        {"XYZ", 0, "Layout de Duplicata (XYZ) não homologado para o eDoc! Verifique os parametros de configuração do "
                   "sistema."},
    };
    for (const auto& caso : casos) {
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET IMPRIME_DUPLICATA = :1", {{"", std::string(caso.configurado)}});
        int previas = 0;
        NoConsole([&](TF_eDoc& f) {
            Marca(f, {30001});
            driver.OnModal("F_Preview", [&](Form& p) {
                ++previas;
                p.Close();
            });
            if (caso.aviso) {
                driver.ExpectMessage(MsgDlgType::Warning, caso.aviso, mrOk);
                EXPECT_THROW(f.btnDocumentos->Click(), platform::db::EAbort);
            } else {
                f.btnDocumentos->Click();
            }
            EXPECT_TRUE(f.btnDocumentos->Enabled) << "the buttons come back";
        });
        EXPECT_EQ(previas, caso.previas) << caso.configurado;
        EXPECT_TRUE(db->Execute("SELECT 1 FROM TALVO.CLAUSULA_IN WHERE CHAVE IN (7, 8, 9)").rows.empty())
            << caso.configurado;
    }
}

// The duplicatas print before the authorisation check, which then stops the action.
TEST_F(DocumentosTest, ANoteNotAuthorisedStopsAfterTheDuplicatas)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET IMPRIME_DUPLICATA = 'PADRAO'");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 2 WHERE SEQUENCIAL_PEDIDO = 30002");
    int previas = 0;
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001, 30002});
        driver.OnModal("F_Preview", [&](Form& p) {
            ++previas;
            p.Close();
        });
        driver.ExpectMessage(MsgDlgType::Warning,
                             "Não é permitido a impressão dos Documentos da(s) nota(s) 3002 pois somente é permitido a "
                             "impressão de Documentos de notas fiscais Autorizadas ou Emitidas em Contingência! ",
                             mrOk);
        EXPECT_THROW(f.btnDocumentos->Click(), platform::db::EAbort);
    });
    EXPECT_EQ(previas, 1);
}

// A remittance type that is none of the three makes the button do nothing.
TEST_F(DocumentosTest, AnUnknownRemittanceTypeDoesNothing)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET IMPRIME_DUPLICATA = 'XYZ'");
    db->Execute("INSERT INTO TALVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO, TIPO_REMESSA) "
                "VALUES (4801, 237, 'XX')");
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 4801 WHERE SEQUENCIAL_NOTA_SAIDA = 30001");
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001});
        f.selecionarNFe();
        EXPECT_EQ(f.tipoRemessaConta(), "XX");
        f.btnDocumentos->Click();
    });
}

// The demo's manifest 4850: both authorised notes ticked, "Documentos" previews the duplicatas
// of note 48501 and generates and shows the slip of note 48502.
TEST_F(EDocTest, TheDemoManifestPrintsItsDuplicatasAndItsSlip)
{
    std::vector<std::string> previas;
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET IMPRIME_DUPLICATA = 'PADRAO'");
    U_TALVO::InsereClausulaIn(14, platform::text::Variant(4850));
    const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
    driver.OnModal("F_eDoc", [&](Form&) {
        driver.OnModal("F_Preview", [&](Form& p) {
            previas.push_back(p.Caption);
            p.Close();
        });
        f->b_SelecionarTodos->Click();
        f->btnDocumentos->Click();
        for (const auto& l : f->RichProgresso->Lines())
            EXPECT_EQ(l.find("Falha"), std::string::npos) << l;
        f->Close();
    });
    f->gerenciarRomaneio();
    EXPECT_EQ(previas.size(), 1u) << "the duplicata report";
    EXPECT_FALSE(db->Execute("SELECT 1 FROM TALVO_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 48503")
                     .rows.empty())
        << "the slip was generated and stored";
}
