#include "tests/edoc/EDocFixture.h"
#include "tests/edoc/TextosRelatorio.h"

#include "core/U_Preview.h"
#include "platform/db/Errors.h"
#include "platform/report/Render.h"
#include "printouts/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

using namespace platform::ui;
using edoc::testing::Ocorrencias;
using edoc::testing::Textos;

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
            for (int i = 0; i < caso.previas; ++i)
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

// Under country code 5860 the print panel's buttons are the ones held while the documents print.
TEST_F(DocumentosTest, Under5860ThePrintPanelsButtonsAreHeld)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET IMPRIME_DUPLICATA = 'PADRAO', CODIGO_PAIS_EMPRESA = 5860");
    int previas = 0;
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001});
        driver.OnModal("F_Preview", [&](Form& p) {
            ++previas;
            EXPECT_FALSE(f.btnDocumentosPy->Enabled || f.btnComprovantePy->Enabled);
            EXPECT_TRUE(f.btnEnvia->Enabled && f.btnDocumentos->Enabled) << "the operation buttons stay";
            p.Close();
        });
        f.btnDocumentos->Click();
        EXPECT_TRUE(f.btnDocumentosPy->Enabled && f.btnComprovantePy->Enabled);
    });
    EXPECT_EQ(previas, 1);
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
        EXPECT_EQ(f.retornaTipoRemessa(), "XX");
        f.btnDocumentos->Click();
    });
}

// The remittance kind is read from the first title's own account (else its bank's), not from
// the correspondent account that collects it.
TEST_F(DocumentosTest, TheRemittanceKindIsTheOneOfTheTitlesOwnAccount)
{
    db->Execute("INSERT INTO TALVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO, TIPO_REMESSA) "
                "VALUES (4801, 237, 'PA')");
    db->Execute("INSERT INTO TALVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO, TIPO_REMESSA) "
                "VALUES (4802, 237, 'XX')");
    db->Execute("INSERT INTO TALVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO, TIPO_REMESSA) "
                "VALUES (4803, 237, NULL)");
    struct Caso {
        int propria, correspondente;
        const char* tipo;
    };
    for (const Caso& caso : {Caso{4801, 4802, "PA"}, Caso{4803, 4801, "SM"}}) {
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = :1, SEQ_CONTA_CORRESPONDENTE = :2 "
                    "WHERE SEQUENCIAL_NOTA_SAIDA = 30001",
                    {{"", caso.propria}, {"", caso.correspondente}});
        NoConsole([&](TF_eDoc& f) {
            Marca(f, {30001});
            f.selecionarNFe();
            EXPECT_EQ(f.retornaTipoRemessa(), caso.tipo) << caso.propria;
        });
    }
}

// The demo's manifest 4850, with the demo's configuration as it stands: both authorised notes
// ticked, "Documentos" previews the duplicatas of note 48501 and generates and shows the slip of
// note 48502.
TEST_F(EDocTest, TheDemoManifestPrintsItsDuplicatasAndItsSlip)
{
    std::vector<std::string> previas;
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

// The demo's manifest 7750: note 77501 is a duplicata with an unused return voucher and three
// pallets lent with its order.
class DocumentosRomaneioTest : public EDocTest {
protected:
    void SetUp() override
    {
        EDocTest::SetUp();
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET IMPRIME_DUPLICATA = 'PADRAO'");
    }
    // "Documentos" on the ticked notes of manifest 7750: the text of each of the previews expected, in order.
    std::vector<std::string> Documentos(int esperadas)
    {
        std::vector<std::string> previas;
        NoRomaneio([&](TF_eDoc& f) { Imprime(f, esperadas, previas); });
        return previas;
    }
    void NoRomaneio(const std::function<void(TF_eDoc&)>& passos)
    {
        U_TALVO::InsereClausulaIn(14, platform::text::Variant(7750));
        const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
        driver.OnModal("F_eDoc", [&](Form&) {
            passos(*f);
            f->Close();
        });
        f->gerenciarRomaneio();
    }
    // "Documentos" on all the notes of the console, with the previews expected.
    void Imprime(TF_eDoc& f, int esperadas, std::vector<std::string>& previas)
    {
        for (int i = 0; i < esperadas; ++i)
            driver.OnModal("F_Preview", [&](Form& p) {
                auto& preview = dynamic_cast<TF_Preview&>(p);
                preview.ppViewer1->Render();
                previas.push_back(Textos(preview.ppViewer1->Pages().Pages()));
                std::vector<std::string> logos;
                for (const auto& pagina : preview.ppViewer1->Pages().Pages())
                    for (const auto& item : pagina.items)
                        if (item.kind == platform::report::ItemKind::Image && !item.image.empty())
                            logos.push_back(item.name);
                imagens.push_back(logos);
                p.Close();
            });
        f.b_SelecionarTodos->Click();
        f.btnDocumentos->Click();
    }
    std::vector<std::vector<std::string>> imagens;  // the named images drawn, per preview
};

TEST_F(DocumentosRomaneioTest, TheDuplicataIsFollowedByTheReturnVoucherAndThePalletVoucher)
{
    const auto previas = Documentos(3);
    ASSERT_EQ(previas.size(), 3u);
    EXPECT_NE(previas[1].find("VOUCHER"), std::string::npos);
    for (const char* parte : {"77501", "77019", "180,00", "7751"})
        EXPECT_NE(previas[1].find(parte), std::string::npos) << parte;
    EXPECT_EQ(Ocorrencias(previas[2], "Vale Palete PBR"), 4);
    for (const char* via : {"1º Via: Cliente", "2º Via: Cliente", "1º Via: Transportadora", "2º Via: Transportadora"})
        EXPECT_EQ(Ocorrencias(previas[2], via), 1) << via;
    for (const char* parte : {"Empório de Carnes Vale Verde Ltda", "Transportes Rodovia Ltda", "7750", "7751"})
        EXPECT_NE(previas[2].find(parte), std::string::npos) << parte;
}

// The voucher and each copy of the pallet voucher carry the company logo.
TEST_F(DocumentosRomaneioTest, TheVouchersCarryTheCompanyLogo)
{
    platform::report::ReportPage figura;
    figura.width = figura.height = 10;
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET LOGOTIPO = :1", {{"", platform::report::PngBytes(figura, 25.4)}});
    ASSERT_EQ(Documentos(3).size(), 3u);
    EXPECT_EQ(imagens[1], std::vector<std::string>{"ppImage7"});
    EXPECT_EQ(imagens[2], std::vector<std::string>(4, "ppImage9"));
}

// The vouchers' logo is read once per console: a second run of the same console shows the logo
// it read first although the company's logo is gone meanwhile; a new console finds none.
TEST_F(DocumentosRomaneioTest, TheVoucherLogosAreReadOncePerConsole)
{
    platform::report::ReportPage figura;
    figura.width = figura.height = 10;
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET LOGOTIPO = :1", {{"", platform::report::PngBytes(figura, 25.4)}});
    std::vector<std::string> previas;
    NoRomaneio([&](TF_eDoc& f) {
        Imprime(f, 3, previas);
        db->Execute("UPDATE TALVO_FIS.EMPRESA SET LOGOTIPO = NULL");
        Imprime(f, 3, previas);
    });
    ASSERT_EQ(imagens.size(), 6u);
    EXPECT_EQ(imagens[4], std::vector<std::string>{"ppImage7"});
    EXPECT_EQ(imagens[5], std::vector<std::string>(4, "ppImage9"));
    ASSERT_EQ(Documentos(3).size(), 3u);
    EXPECT_TRUE(imagens[7].empty());
    EXPECT_TRUE(imagens[8].empty());
}

// A used voucher is not offered again; an order without pallet control has no pallet voucher;
// with no duplicata layout the vouchers still print.
TEST_F(DocumentosRomaneioTest, OnlyAnUnusedVoucherAndALentPalletPrint)
{
    struct Caso {
        const char* preparo;
        std::size_t previas;
    };
    const Caso casos[] = {
        {"UPDATE TALVO_MAT.NOTA_ENTRADA SET VOUCHER_UTILIZADO = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = 77501", 2},
        {"DELETE FROM TALVO_VEN.CONTROLE_PALLET WHERE SEQUENCIAL_PEDIDO = 77501", 1},
        {"UPDATE TALVO.CONFIG_TALVO SET IMPRIME_DUPLICATA = NULL", 0},
        {"UPDATE TALVO_MAT.NOTA_ENTRADA SET VOUCHER_UTILIZADO = 0 WHERE SEQUENCIAL_NOTA_ENTRADA = 77501", 1},
    };
    for (const auto& caso : casos) {
        db->Execute(caso.preparo);
        EXPECT_EQ(Documentos(static_cast<int>(caso.previas)).size(), caso.previas) << caso.preparo;
    }
}

// Invoices of the manifest's customer whose stub has not come back within the company's days.
TEST_F(DocumentosRomaneioTest, TheOverdueStubsOfTheManifestsCustomersAreListed)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET IMPRIME_CANHOTO_PENDENTE_FAT = 1, CANHOTO_PENDENTE_DIAS = 10 "
                "WHERE CODIGO_EMPRESA = 1");
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET DATA_SAIDA = TRUNC(SYSDATE) WHERE SEQUENCIAL_NOTA_SAIDA = 77501");
    db->Execute("DELETE FROM TALVO_VEN.CONTROLE_PALLET");
    db->Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET VOUCHER_UTILIZADO = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = 77501");
    db->Execute("INSERT INTO TALVO_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL) VALUES (7750, 'Agente Sul')");
    db->Execute("INSERT INTO TALVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO, "
                "CODIGO_REPRESENTANTE) VALUES (77590, 1, 7750, 'F', 7750)");
    struct Nota {
        int numero;
        const char* pedido;
        const char* origem;
        const char* situacao;
        int dias;
        bool canhoto;
        bool listada;
    };
    const Nota notas[] = {
        {7790, "77590", "A", "G", 30, false, true},  // overdue, with the representative of its order
        {7791, "77590", "A", "G", 30, true, false},  // its stub came back
        {7792, "77590", "A", "G", 5, false, false},  // not overdue yet
        {7793, nullptr, "M", "G", 30, false, true},  // a manual invoice without order
        {7794, nullptr, "A", "G", 30, false, false}, // no order, yet issued from one
        {7795, "77590", "A", "C", 30, false, false}, // cancelled
    };
    for (const auto& n : notas) {
        db->Execute(std::string("INSERT INTO TALVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                                "SERIE, SEQUENCIAL_PEDIDO, ORIGEM, SITUACAO, DATA_EMISSAO, DATA_SAIDA, CODIGO_CLIENTE) "
                                "VALUES (:1, 1, :2, '1', ") +
                        (n.pedido ? n.pedido : "NULL") + ", :3, :4, TRUNC(SYSDATE) - :5, TRUNC(SYSDATE) - :5, 7750)",
                    {{"", n.numero * 10}, {"", n.numero}, {"", std::string(n.origem)}, {"", std::string(n.situacao)},
                     {"", n.dias}});
        if (n.canhoto)
            db->Execute("INSERT INTO TALVO_MAT.NOTA_SAIDA_CANHOTO (SEQUENCIAL_NOTA_SAIDA, NUMERO_CANHOTO) "
                        "VALUES (:1, '000123')",
                        {{"", n.numero * 10}});
    }
    const auto previas = Documentos(2);
    ASSERT_EQ(previas.size(), 2u) << "the duplicata, then the stub list";
    EXPECT_NE(previas[1].find("Relação de Canhotos"), std::string::npos);
    for (const auto& n : notas)
        EXPECT_EQ(previas[1].find(std::to_string(n.numero)) != std::string::npos, n.listada) << n.numero;
    EXPECT_NE(previas[1].find("Agente Sul"), std::string::npos);
    EXPECT_EQ(previas[1].find("7751\n"), std::string::npos) << "the note of this billing has just left";
}

// The sanitary certificate form opens once per selected note, on that note.
TEST_F(DocumentosTest, CertificatesOpenOncePerSelectedNote)
{
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 30003");
    std::vector<double> notas;
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001, 30003});
        for (int i = 0; i < 2; ++i)
            driver.OnModal("F_Rel_Nota_Avulsa_Certificado_Inspecao", [&](Form& c) {
                notas.push_back(dynamic_cast<TF_Rel_Nota_Avulsa_Certificado_Inspecao&>(c).Nota().NOTA_SAIDA);
                c.Close();
            });
        f.btnCertificados->Click();
    });
    EXPECT_EQ(notas, (std::vector<double>{3001, 3003}));
}
