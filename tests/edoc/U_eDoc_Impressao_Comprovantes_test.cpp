/*
 * Drives the delivery papers from the console: receipts, stub list, traceability page and the two
 * small dialogs around them. The tests change rows in the database, tick notes in the console and
 * click its receipt button, while handlers registered beforehand on the driver answer the modal
 * windows. Most checks then count or search strings in the text of the captured preview pages.
 * Because a sheet carries two copies of a receipt, the expected counts are usually twice the
 * number of pages or notes.
 */
#include "tests/edoc/EDocFixture.h"
#include "tests/edoc/TextosRelatorio.h"

#include "core/U_Preview.h"
#include "edoc/U_eDocValidaNumeroNota.h"
#include "edoc/U_eDoc_Impressao_Comprovantes.h"
#include "platform/report/Barcode.h"

using namespace platform::ui;
using edoc::testing::Ocorrencias;
using edoc::testing::Textos;
using platform::text::Variant;


// Shared ground for the paper tests: SetUp fixes the state of the notes and the company parameter,
// GeraItensNFe derives NF-e items from the sales items, and Visualiza turns a choice of papers
// into preview pages.
class EDocComprovantesTest : public EDocTest {
protected:
    void SetUp() override
    {
        EDocTest::SetUp();
        // Note 30002 is left out on purpose of this update: the blocking test needs one note that
        // is not authorised.
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL IN (30001, 30003)");
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET IMPRIME_RECIBO_PGTO_ENTREGA = 0 WHERE CODIGO_EMPRESA = 1");
        GeraItensNFe();
    }
    // The NF-e items of the manifest's notes, as the NF-e generation writes them.
    void GeraItensNFe()
    {
        // Reads whatever items the three notes have at the moment of the call, so a test that
        // inserts sales items later must call this again before printing.
        for (const auto& item : db->Execute("SELECT I.ID_ITEM_SAIDA_PRODUTO FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I "
                                            "WHERE I.SEQUENCIAL_NOTA_SAIDA IN (30001, 30002, 30003)")
                                    .rows)
            db->Execute("BEGIN TALVO_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE(:1, 'F', 1); END;", {{"", item.at(0)}});
    }
    // The delivery papers chosen in their dialog and shown in the preview; the preview's pages.
    std::vector<platform::report::ReportPage> Visualiza(TF_eDoc& f, bool comprovante, bool canhotos)
    {
        // Both handlers have to be registered before the click, which opens the choice dialog and
        // then the preview before it returns. At least one of the two flags must be true, because
        // the dialog refuses an empty choice and stays open.
        driver.OnModal("F_eDoc_Impressao_Comprovantes", [&](Form& d) {
            auto& escolha = dynamic_cast<TF_eDoc_Impressao_Comprovantes&>(d);
            escolha.cbxComprovanteEntrega->SetChecked(comprovante);
            escolha.cbxRelacaoCanhotos->SetChecked(canhotos);
            escolha.B_Visualiza->click();
        });
        // Stays empty if the preview never opens, so callers see zero pages.
        std::vector<platform::report::ReportPage> paginas;
        driver.OnModal("TF_Preview", [&](Form& p) {
            auto& preview = dynamic_cast<TF_Preview&>(p);
            // The pages are rendered first and copied out before the form closes, so the result
            // does not depend on the preview still existing.
            preview.ppViewer1->Render();
            paginas = preview.ppViewer1->Pages().Pages();
            p.Close();
        });
        f.btnComprovante->click();
        return paginas;
    }
};

TEST_F(EDocComprovantesTest, ANoteOf27ItemsPrintsThreePagesTwiceWithTheTotalsOnTheLast)
{
    for (int i = 0; i < 26; ++i)
        db->Execute("INSERT INTO TALVO_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, "
                    "CODIGO_PRODUTO, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, PESO, VALOR_UNITARIO) "
                    "VALUES (:ID, 30003, 300, 'KG', 2, 2, 10)",
                    {{"ID", Variant(2800 + i)}});
    // SetUp generated the NF-e items before these 26 sales items existed, so they need a second
    // run.
    GeraItensNFe();
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30003});
        const auto paginas = Visualiza(f, true, false);
        // The preview has three sheets with two copies each: every page label therefore appears
        // twice, and each copy's label three times, once per sheet.
        EXPECT_EQ(paginas.size(), 3u);
        const std::string texto = Textos(paginas);
        for (const char* pagina : {"Pag. 1/3", "Pag. 2/3", "Pag. 3/3"})
            EXPECT_EQ(Ocorrencias(texto, pagina), 2) << pagina;
        EXPECT_EQ(Ocorrencias(texto, "1a. Via"), 3);
        EXPECT_EQ(Ocorrencias(texto, "2a. Via"), 3);
        // The totals stand on the two copies of the last page: 27 items, 6 * 50 + 26 * 2 * 10 = 820.
        EXPECT_EQ(Ocorrencias(texto, "Total Nota:"), 2);
        // The line breaks on both sides pin the whole value, so a longer amount ending in 820,00
        // would not match.
        EXPECT_EQ(Ocorrencias(texto, "Total Nota:\n820,00\n"), 2);
        const std::string ultima = Textos({paginas[2]});
        EXPECT_EQ(Ocorrencias(ultima, "Total Nota:"), 2);
        EXPECT_EQ(Ocorrencias(ultima, "Itens:\n27\n"), 2);
        // Without the payment-receipt parameter the last page goes without its receipt strips.
        EXPECT_EQ(Ocorrencias(Textos({paginas[0]}), "RECIBO"), 2);
        EXPECT_EQ(Ocorrencias(ultima, "RECIBO"), 0);
    });
    driver.Verify();
}

// A KG item counts as volumes the quantity its boxes shipped, 1 without boxes; its value stays by weight.
TEST_F(EDocComprovantesTest, AKilogramItemCountsTheQuantityItsBoxesShipped)
{
    const struct {
        std::vector<int> caixas;
        const char* volumes;
    } casos[] = {{{}, "Volumes:\n1\n"}, {{2, 3}, "Volumes:\n5\n"}};
    // Lives outside the loop so that box IDs keep rising: 2951 and 2952 for the second case.
    int id = 2950;
    for (const auto& caso : casos) {
        // The first case needs the item without boxes, and the second must count only its own.
        db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_SAIDA_PRODUTO = 30004");
        for (const int quantidade : caso.caixas)
            db->Execute("INSERT INTO TALVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_PEDIDO, "
                        "ID_ITEM_SAIDA_PRODUTO, PESO, QUANTIDADE) VALUES (:1, 30003, 30004, 3, :2)",
                        {{"", ++id}, {"", quantidade}});
        NoConsole([&](TF_eDoc& f) {
            Marca(f, {30003});
            const std::string texto = Textos(Visualiza(f, true, false));
            EXPECT_EQ(Ocorrencias(texto, caso.volumes), 2) << texto;
            // The value is 6 * 50 = 300 in both cases; charging by volumes would give 50 or 250.
            EXPECT_EQ(Ocorrencias(texto, "Total Nota:\n300,00\n"), 2) << texto;
        });
    }
    driver.Verify();
}

TEST_F(EDocComprovantesTest, AnUnauthorisedNoteBlocksTheReceiptsUnlessItsCategoryMakesNoFiscalDocument)
{
    NoConsole([&](TF_eDoc& f) {
        // Ticks one authorised and one unauthorised note; the message names only the second, by
        // its number 3002 and not its ID 30002.
        Marca(f, {30001, 30002});
        driver.ExpectMessage(MsgDlgType::Warning, "Os Documentos 3002 não serão impressos pois não se encontram "
                                                  "Autorizados, Cancelados ou Denegados!");
        // No handler for the choice dialog is registered at this point, since the warning is
        // expected to end the action before it.
        f.btnComprovante->click();
        driver.Verify();
        // Note 30002 keeps its unauthorised state, so the category flag alone makes the second
        // attempt go through.
        db->Execute("INSERT INTO TALVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
                    "GERA_DOC_SEM_VALIDADE_FISCAL) VALUES (2821, 'Remessa sem valor fiscal', 1)");
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 2821 WHERE SEQUENCIAL_PEDIDO = 30002");
        // The receipt names the order's sales region.
        db->Execute("INSERT INTO TALVO_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (2822, 'Região Pantanal')");
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_REGIAO_VENDA = 2822 WHERE SEQUENCIAL_PEDIDO = 30002");
        const std::string texto = Textos(Visualiza(f, true, false));
        // Two notes with two copies each. The region below counts only two, as just the order of
        // 30002 was given it.
        EXPECT_EQ(Ocorrencias(texto, "Comprovante de Entrega"), 4);
        EXPECT_NE(texto.find("3001-2"), std::string::npos) << texto;
        EXPECT_EQ(Ocorrencias(texto, "Região Pantanal"), 2) << texto;
    });
    driver.Verify();
    // DISTINCT counts each number once, so the result is two for the two ticked notes however
    // often they were stored.
    EXPECT_EQ(db->Execute("SELECT DISTINCT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 13 ORDER BY NUMERO").rows.size(),
              2u);
}

TEST_F(EDocComprovantesTest, TheStubListCarriesEachNFesAccessKeyAsACode128Barcode)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET ESPECIE = 'NFe' WHERE SEQUENCIAL_NOTA_SAIDA IN (30001, 30003)");
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001, 30003});
        const auto paginas = Visualiza(f, false, true);
        ASSERT_EQ(paginas.size(), 1u);
        // Holds pointers into paginas, which is const and outlives them.
        std::vector<const platform::report::Item*> barras;
        for (const auto& item : paginas[0].items)
            if (item.kind == platform::report::ItemKind::Barcode)
                barras.push_back(&item);
        // Has to stop the test on a mismatch, since the first element is read next.
        ASSERT_EQ(barras.size(), 2u);
        EXPECT_EQ(barras[0]->text, Chave(30001));
        // Code 128 set C packs two digits into each symbol, which suits the all-digit access key;
        // the drawn bars must match the encoding of the very key printed as text.
        EXPECT_EQ(barras[0]->bars, platform::report::Code128C(Chave(30001)));
        const std::string texto = Textos(paginas);
        for (const char* parte : {"Relação de Canhotos", "Romaneio:", "No. 3001", "SÉRIE : 1", "No. 3003",
                                  "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", "Corvinel Software"})
            EXPECT_NE(texto.find(parte), std::string::npos) << parte;
    });
    driver.Verify();
}

// Two boxes of note 30003's order cut from slaughtered animals: with the company's parameter the
// receipts are followed by a traceability page of the client, without it by nothing.
TEST_F(EDocComprovantesTest, TheTraceabilityPageFollowsTheReceiptsOnlyByParameter)
{
    // The order line needs the product's internal sequence, so it is looked up from product code
    // 300.
    db->Execute("INSERT INTO TALVO_VEN.ITEM_PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, "
                "VALOR_UNITARIO) SELECT 30003, 1, SEQUENCIAL_PRODUTO, 50 FROM TALVO_VEN.PRODUTO WHERE CODIGO_PRODUTO = 300");
    // Builds the chain the page follows, from slaughter record through quarter and lot entry to
    // the box. One ID, 2901 or 2902, serves all tables of a pass, and the slaughter sequences
    // become 411 and 412.
    for (int i = 1; i <= 2; ++i) {
        db->Execute("INSERT INTO TALVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ESPECIE, SEQUENCIA_ABATE, DATA_ABATE) "
                    "VALUES (:1, 'BOVINO', :2, TO_DATE('28/11/2026', 'DD/MM/YYYY'))",
                    {{"", 2900 + i}, {"", 410 + i}});
        db->Execute("INSERT INTO TALVO_PCP.QUARTEIO (ID_QUARTEIO, ID_REGISTRO_ABATE) VALUES (:1, :1)", {{"", 2900 + i}});
        db->Execute("INSERT INTO TALVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_PEDIDO, "
                    "SEQUENCIAL_ITEM_PEDIDO, PESO, QUANTIDADE) VALUES (:1, 30003, 1, 3, 1)",
                    {{"", 2900 + i}});
        db->Execute("INSERT INTO TALVO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, ID_QUARTEIO) "
                    "VALUES (:1, :1, :1)",
                    {{"", 2900 + i}});
    }
    // The company prints the payment receipt: its strips stay unless the traceability page follows.
    for (const bool parametro : {false, true}) {
        // Overrides the 0 that SetUp gave the payment receipt, so the strips vanish in the second
        // pass only because of the traceability page.
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET IMP_RASTREAB_COMPROV_ENTREGA = :1, IMPRIME_RECIBO_PGTO_ENTREGA = 1 "
                    "WHERE CODIGO_EMPRESA = 1",
                    {{"", parametro ? 1 : 0}});
        NoConsole([&](TF_eDoc& f) {
            Marca(f, {30003});
            const auto paginas = Visualiza(f, true, false);
            ASSERT_EQ(paginas.size(), parametro ? 2u : 1u) << parametro;
            // Without traceability the single sheet shows one strip per copy, hence 2.
            EXPECT_EQ(Ocorrencias(Textos({paginas.front()}), "RECIBO"), parametro ? 0 : 2) << parametro;
            // With one sheet this is the same page as the front one, so the expected 0 also shows
            // that the receipt itself does not carry the traceability title.
            const std::string ultima = Textos({paginas.back()});
            EXPECT_EQ(Ocorrencias(ultima, "Comprovante de entrega de mercadorias"), parametro ? 1 : 0);
            // Leaves only the lambda; the loop still goes on to the pass with the parameter set.
            if (!parametro)
                return;
            // The page adds up both boxes: 2 * 3 = 6,000 in weight and 6 * 50 = 300,00 in value.
            for (const char* parte : {"BOVINO", "411", "412", "28/11/2026", "6,000", "300,00",
                                      "Recebi (emos) a Mercadoria em Perfeito Estado"})
                EXPECT_NE(ultima.find(parte), std::string::npos) << parte << "\n" << ultima;
        });
    }
}

// A manual invoice prints its service lines: description, quantity, value, and no driver.
TEST_F(EDocComprovantesTest, AManualInvoicePrintsItsServiceLinesWithoutDriver)
{
    // The invoice exists both as an outgoing note and as a fiscal note under the same ID 77600;
    // origin 'M' marks it as manual in both.
    db->Execute("INSERT INTO TALVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, NOTA_SAIDA, "
                "SERIE, ORIGEM, SITUACAO, ESPECIE, DATA_EMISSAO, DATA_SAIDA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO) "
                "VALUES (77600, 1, 77600, 7760, '1', 'M', 'G', 'NF', SYSDATE, SYSDATE, 3001, 3001)");
    db->Execute("INSERT INTO TALVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, FORMA_EMISSAO, TIPO_DOCUMENTO, ORIGEM) "
                "VALUES (77600, 'A', 1, 1, 'M')");
    // The lines are worth 3 * 120 = 360 and 10 * 4.5 = 45, which gives the total of 405 looked for
    // below.
    const struct {
        int item;
        const char* descricao;
        double quantidade, unitario;
    } servicos[] = {{1, "DESOSSA DE TRASEIRO", 3, 120}, {2, "EMBALAGEM A VACUO", 10, 4.5}};
    for (const auto& s : servicos) {
        // The fiscal item is written before the service line that refers to it by ID, 77601 and
        // 77602.
        db->Execute("INSERT INTO TALVO_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, ORIGEM, UNIDADE_MEDIDA, QUANTIDADE, "
                    "CODIGO_MATERIAL) VALUES (:1, 77600, 'NS', 'UN', :2, 7760)",
                    {{"", 77600 + s.item}, {"", s.quantidade}});
        db->Execute("INSERT INTO TALVO_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, ID_ITEM_NOTA, DESCRICAO, "
                    "QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL) VALUES (:1, :2, :3, :4, :5, :6)",
                    {{"", 77600 + s.item}, {"", 77600 + s.item}, {"", std::string(s.descricao)}, {"", s.quantidade},
                     {"", s.unitario}, {"", s.quantidade * s.unitario}});
    }
    // Gives the invoice's own manifest a driver, so that the name missing from the receipt is due
    // to the invoice being manual and not to an empty field.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET CODIGO_MOTORISTA = 951 WHERE SEQUENCIAL_ROMANEIO = 3001");
    const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
    std::string texto;
    // gerenciarNFe shows the console modally for the one invoice, so printing happens inside this
    // handler, without ticking a note, and closing the form lets the call return.
    driver.OnModal("F_eDoc", [&](Form&) {
        texto = Textos(Visualiza(*f, true, false));
        f->Close();
    });
    f->gerenciarNFe(77600);
    for (const char* parte : {"DESOSSA DE TRASEIRO", "EMBALAGEM A VACUO", "360,00", "45,00", "Total Nota:\n405,00\n",
                              "Itens:\n2\n"})
        EXPECT_NE(texto.find(parte), std::string::npos) << parte << "\n" << texto;
    EXPECT_EQ(Ocorrencias(texto, "Comprovante de Entrega"), 2) << "one page, twice";
    EXPECT_EQ(texto.find("João da Estrada"), std::string::npos) << "a manual invoice goes without driver";
}

TEST_F(EDocComprovantesTest, TheChoiceDialogStaysOpenWithNothingTicked)
{
    const Owned<TF_eDoc_Impressao_Comprovantes> escolha(Create<TF_eDoc_Impressao_Comprovantes>(nullptr));
    // The handler runs inside ShowModal further down; until a click sets a modal result, the
    // dialog stays open and the steps can go on.
    driver.OnModal("F_eDoc_Impressao_Comprovantes", [&](Form&) {
        EXPECT_TRUE(escolha->cbxComprovanteEntrega->Checked());
        EXPECT_TRUE(escolha->cbxRelacaoCanhotos->Checked());
        escolha->cbxComprovanteEntrega->SetChecked(false);
        escolha->cbxRelacaoCanhotos->SetChecked(false);
        for (auto* botao : {escolha->B_Imprime, escolha->B_Visualiza}) {
            driver.ExpectMessage(MsgDlgType::Warning, "Não foi selecionado uma opção para impressão!");
            botao->click();
            // mrNone is what keeps the dialog open after the warning, for either button.
            EXPECT_EQ(escolha->ModalResult, mrNone);
        }
        // One ticked paper is enough for the dialog to accept.
        escolha->cbxRelacaoCanhotos->SetChecked(true);
        escolha->B_Imprime->click();
    });
    EXPECT_EQ(escolha->ShowModal(), mrOk);
    // Tells the caller which button closed the dialog: false means print. The earlier refused
    // click on B_Visualiza must not leave it set.
    EXPECT_FALSE(escolha->vVisualiza);
    driver.Verify();
}

TEST_F(EDocComprovantesTest, TheNumberConfirmationAcceptsOnlyTheExpectedNumber)
{
    // erro is null when no message is expected; resultado is the modal result right after the
    // click.
    struct Caso {
        const char* digitado;
        const char* erro;
        int resultado;
    };
    // "0123" passes because the entry is compared as a number, so leading zeros do not matter.
    const Caso casos[] = {
        {"0123", nullptr, mrOk},
        {"123", nullptr, mrOk},
        {"124", "O Número de Documento informado (124) não corresponde com a Sequencia correta de Numeração das Notas "
                "(123). Por favor, verifique!",
         mrNone},
        {"", "É necessário informar o número da Nota!", mrNone},
    };
    for (const auto& c : casos) {
        const Owned<TF_eDocValidaNumeroNota> dialogo(Create<TF_eDocValidaNumeroNota>(nullptr));
        // The expected number has to be set before the dialog is shown, as the confirm click
        // compares against it.
        dialogo->v_numero_nota = 123;
        driver.OnModal("F_eDocValidaNumeroNota", [&](Form&) {
            dialogo->Edit1->set_text(c.digitado);
            if (c.erro)
                driver.ExpectMessage(MsgDlgType::Error, c.erro);
            dialogo->SpeedButton2->click();
            EXPECT_EQ(dialogo->ModalResult, c.resultado) << c.digitado;
            // A refused entry leaves the dialog open, so it must be closed here or ShowModal would
            // not return.
            if (dialogo->ModalResult == mrNone)
                dialogo->Close();
        });
        const int resultado = dialogo->ShowModal();
        // Compares only accepted against not accepted, because after Close the value returned need
        // not be mrNone.
        EXPECT_EQ(resultado == mrOk, c.resultado == mrOk) << c.digitado;
        // Verifying inside the loop ties a message that did not appear to its own case.
        driver.Verify();
    }
}
