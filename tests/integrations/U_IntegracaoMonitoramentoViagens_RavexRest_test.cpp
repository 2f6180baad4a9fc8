/*
 * Checks how the monitoring form sends an invoiced trip to the Ravex REST service, cancels it and
 * reacts to refusals, with a fake server answering. SetUp stores one manifest with its orders,
 * invoices and items, a test runs the form's send or cancel handler, and the checks read the calls
 * received, the lines shown and the ids stored. Those ids are the shared state: a level that has
 * one is not posted again, and the level below needs it for its address. Tests of a resend or a
 * cancel therefore send once first.
 */
#include "tests/integrations/RavexRestFixture.h"

#include <algorithm>

using integrations::testing::FakeRavexRest;
using platform::net::Json;
using platform::net::testing::ScriptedResponse;
using namespace platform::ui;

namespace {

// Company 3 of layout "X" on API 13 with the invoiced-trip resources at the fake; manifest 40 carried by
// vehicle 501 of owner 9, with order 401 (loaded first, customer 61, NF-e 4401 of three items) and
// order 402 (customer 62, NF-e 4402 of one item).
class ViagemFaturadaTest : public RavexRestTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Each pair ties a resource name the form looks up to a path at the fake. Two tests later
        // delete one of these rows by name, so their DELETE statements must keep the same
        // spelling.
        Empresa({
            {"localizarViagemFaturadaIdentificador", FakeRavexRest::kViagemIdentificador},
            {"enviarViagemFaturada", FakeRavexRest::kViagem},
            {"localizarEntrega", FakeRavexRest::kLocalizaEntrega},
            {"enviarEntregas", FakeRavexRest::kEntregas},
            {"enviarNotasFiscais", FakeRavexRest::kNotas},
            {"enviarItensNotasFiscais", FakeRavexRest::kItensNota},
            {"cancelarViagemFaturada", FakeRavexRest::kCancelaViagem},
        });
        // Carrier and vehicle are reached from the manifest: manifest 40 names vehicle 501, which
        // names owner 9. Their ID_INTEGRACAO_RAVEX values go out as veiculoId VE5 and
        // transportadoraId TR9.
        db.Insert("TALVO_FRO.PROPRIETARIO", {{"CODIGO_PROPRIETARIO", 9}, {"DESCRICAO", "TRANSPORTES NOVE"},
                                             {"ID_INTEGRACAO_RAVEX", "TR9"}});
        db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 501}, {"NUMERO_PLACA", "ABC 1D23"},
                                            {"CODIGO_PROPRIETARIO", 9}, {"ID_INTEGRACAO_RAVEX", "VE5"}});
        db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 40}, {"CODIGO_EMPRESA", 3}, {"CODIGO_VEICULO", 501},
                                         {"SITUACAO", "A"}, {"KM_FINAL", 1350}});
        db.Insert("TALVO_FIN.TIPO_CLIENTE", {{"SEQUENCIAL_TIPO_CLIENTE", 2}, {"DESCRICAO", "VAREJO"}});
        // The counter keeps the keys of one chain in step: k = 2 gives customer 62 with code PR62,
        // order 402, invoice 4402 with document number 902, and loading position 2.
        for (int k = 1; k <= 2; ++k) {
            db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 60 + k}, {"SEQUENCIAL_TIPO_CLIENTE", 2},
                                            {"CIDADE", "DOURADOS"}, {"UF", "MS"}, {"BAIRRO", "CENTRO"},
                                            {"ID_INTEGRACAO_RAVEX", "PR6" + std::to_string(k)}});
            db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 400 + k}, {"CODIGO_EMPRESA", 3},
                                           {"SEQUENCIAL_ROMANEIO", 40}, {"CODIGO_CLIENTE", 60 + k},
                                           {"ORDEM_CARREGAMENTO", k}});
            // The gross weights differ, 100.5 and 201, so the trip total of 301.5 shows that both
            // were added; the net weights would give 200.
            db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 4400 + k}, {"NUMERO_DOCUMENTO", 900 + k},
                                                {"SERIE", "1"}, {"SITUACAO", "A"}, {"CODIGO_EMPRESA", 3},
                                                {"PESO_BRUTO", 100.5 * k}, {"PESO_LIQUIDO", 100}, {"VALOR_TOTAL", 1000}});
            // This row links the invoice to its order and manifest. The invoice row above holds
            // neither key, so without it nothing here would tie invoice 4401 to order 401.
            db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 4500 + k}, {"ID_NOTA_FISCAL", 4400 + k},
                                               {"SEQUENCIAL_PEDIDO", 400 + k}, {"SEQUENCIAL_ROMANEIO", 40},
                                               {"CODIGO_EMPRESA", 3}, {"PESO_BRUTO", 100.5 * k}});
        }
        db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 71}, {"DESCRICAO", "COSTELA"}, {"ID_INTEGRACAO_RAVEX", "PD71"}});
        for (int item = 1; item <= 4; ++item)
            db.Insert("TALVO_NFE.ITEM_NOTA", {{"ID_ITEM_NOTA", 4600 + item}, {"ID_NOTA_FISCAL", item < 4 ? 4401 : 4402},
                                              {"CODIGO_PRODUTO", 71}, {"ORIGEM", "0"}, {"UNIDADE_MEDIDA", "KG"},
                                              {"QUANTIDADE", 10}});
        // The reference points are the customers' ID_INTEGRACAO_RAVEX values, because the form
        // looks up each delivery by that code, as in pontoreferencia/PR62.
        fake.ViagemFaturada("40", {"PR61", "PR62"});
    }

    // The four levels' ids: the trip, the deliveries, the invoices and the items.
    std::vector<std::vector<std::string>> Ids()
    {
        // The letter before each key tells the tables apart, and a null id reads as empty text.
        // Tests index these rows, with row 0 as the trip and row 1 as order 401, so a new branch
        // must leave those positions alone.
        return Linhas("SELECT 'R', ID_VIAGEM_MONITORAMENTO FROM TALVO_VEN.ROMANEIO "
                      "UNION ALL SELECT 'P' || SEQUENCIAL_PEDIDO, ID_ENTREGA_MONITORAMENTO FROM TALVO_VEN.PEDIDO "
                      "UNION ALL SELECT 'N' || ID_NOTA_FISCAL, ID_INTEGRACAO_MONITORAMENTO FROM TALVO_NFE.NOTA_FISCAL "
                      "UNION ALL SELECT 'I' || ID_ITEM_NOTA, ID_INTEGRACAO_MONITORAMENTO FROM TALVO_NFE.ITEM_NOTA");
    }
};

// Within each level the ids rise in sending order. Order 402 has loading position 2 and is
// delivered first, so it gets 7101 and order 401 gets 7102, while invoice 4401 goes before 4402
// and gets 7201.
const std::vector<std::vector<std::string>> kTodosEnviados = {
    {"R", "7001"}, {"P401", "7102"}, {"P402", "7101"}, {"N4401", "7201"}, {"N4402", "7202"},
    {"I4601", "7301"}, {"I4602", "7302"}, {"I4603", "7303"}, {"I4604", "7304"}};

}

// The trip, then the deliveries in descending loading order, then each invoice under its own
// order's delivery with its items under the invoice.
TEST_F(ViagemFaturadaTest, TheTripGoesTopDownAndEachLevelKeepsItsId)
{
    Janela().btn_EnviaClick(nullptr);

    // Both deliveries are finished before the first invoice goes. The paths are built from ids
    // returned earlier: invoice 4401 belongs to order 401, so it goes under delivery 7102, and its
    // three items go under 7102 and 7201.
    EXPECT_EQ(Chamadas(), (std::vector<std::string>{
                              "GET /api/viagemfaturada/identificador/40",
                              "POST /api/viagemfaturada",
                              "GET /api/viagemfaturada/7001/entregas/pontoreferencia/PR62",
                              "POST /api/viagemfaturada/7001/entregas",
                              "GET /api/viagemfaturada/7001/entregas/pontoreferencia/PR61",
                              "POST /api/viagemfaturada/7001/entregas",
                              "POST /api/viagemfaturada/7001/entregas/7102/notasfiscais",
                              "POST /api/viagemfaturada/7001/entregas/7102/notasfiscais/7201/itens",
                              "POST /api/viagemfaturada/7001/entregas/7102/notasfiscais/7201/itens",
                              "POST /api/viagemfaturada/7001/entregas/7102/notasfiscais/7201/itens",
                              "POST /api/viagemfaturada/7001/entregas/7101/notasfiscais",
                              "POST /api/viagemfaturada/7001/entregas/7101/notasfiscais/7202/itens",
                          }))
        << Texto();
    EXPECT_EQ(Ids(), kTodosEnviados);
    const Json viagem = Corpo("/api/viagemfaturada");
    EXPECT_EQ(viagem["identificador"], "40");
    // Weights and distances travel as text, while the two flags below are real booleans; the JSON
    // comparison fails if either type changes.
    EXPECT_EQ(viagem["pesoBrutoTotal"], "301.5");
    EXPECT_EQ(viagem["embarcadorId"], "55");
    EXPECT_EQ(viagem["unidadeId"], "66");
    EXPECT_EQ(viagem["transportadoraId"], "TR9");
    EXPECT_EQ(viagem["veiculoId"], "VE5");
    EXPECT_EQ(viagem["possuiOrdemEspecial"], false);
    EXPECT_EQ(viagem["computarIndicador"], true);
    EXPECT_EQ(viagem["produto"], "");
    EXPECT_EQ(viagem["kmEstimado"], "1350");
    // Delivery 7101 belongs to order 402, so this is the body of invoice 4402. Its numeroPedido
    // holds the delivery id 7101 and not the order key, and without a CT-e the member is left out
    // rather than sent empty.
    const Json nota = Corpo("/api/viagemfaturada/7001/entregas/7101/notasfiscais");
    EXPECT_EQ(nota["numero"], "902");
    EXPECT_EQ(nota["numeroPedido"], "7101");
    EXPECT_FALSE(nota.contains("numeroCte"));
    EXPECT_TRUE(Mostrou("Notas Fiscal Concluída", clGreen));
    // Log rows hold the resource's key and not its name, hence the join. Four items give four
    // entries, one for each item post.
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM TALVO_MAT.INTEGRACAO_LOG L JOIN TALVO_MAT.INTEGRACAO_RECURSO R "
                     "ON R.ID_INTEGRACAO_RECURSO = L.ID_INTEGRACAO_RECURSO WHERE R.NOME_RECURSO = 'enviarItensNotasFiscais'"),
              (std::vector<std::vector<std::string>>{{"4"}}));
}

// A resend skips what has an id: only the first and third items of the integrated invoice and the
// other invoice go.
TEST_F(ViagemFaturadaTest, AResendSendsOnlyWhatHasNoId)
{
    Janela().btn_EnviaClick(nullptr);
    // Item 4604 is cleared together with its invoice, because an item that kept its id would be
    // skipped and the new invoice would go out without items. Item 4602 keeps its id to show a
    // skip in the middle of an invoice.
    db->Execute("UPDATE TALVO_NFE.ITEM_NOTA SET ID_INTEGRACAO_MONITORAMENTO = NULL WHERE ID_ITEM_NOTA IN (4601, 4603, 4604)");
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET ID_INTEGRACAO_MONITORAMENTO = NULL WHERE ID_NOTA_FISCAL = 4402");
    // The fake still holds the calls of the first send, so their number is kept to cut them off
    // the list compared below.
    const std::size_t antes = Chamadas().size();
    janela.reset();
    Janela().btn_EnviaClick(nullptr);

    const auto chamadas = Chamadas();
    // The lookups still go out for the trip and both deliveries; only their posts drop out.
    // Invoice 4402 now receives 7203, since 7201 and 7202 were given out before, and item 4604 is
    // posted under that new id.
    EXPECT_EQ(std::vector<std::string>(chamadas.begin() + static_cast<long>(antes), chamadas.end()),
              (std::vector<std::string>{
                  "GET /api/viagemfaturada/identificador/40",
                  "GET /api/viagemfaturada/7001/entregas/pontoreferencia/PR62",
                  "GET /api/viagemfaturada/7001/entregas/pontoreferencia/PR61",
                  "POST /api/viagemfaturada/7001/entregas/7102/notasfiscais/7201/itens",
                  "POST /api/viagemfaturada/7001/entregas/7102/notasfiscais/7201/itens",
                  "POST /api/viagemfaturada/7001/entregas/7101/notasfiscais",
                  "POST /api/viagemfaturada/7001/entregas/7101/notasfiscais/7203/itens",
              }))
        << Texto();
    EXPECT_TRUE(Mostrou("Viagem já está integrado com Ravex", clHighlight));
    EXPECT_TRUE(Mostrou("Entrega do pedido: 402 já está integrado com Ravex", clHighlight));
    EXPECT_TRUE(Mostrou("Item Nota Fiscal: 4602 já está integrado com Ravex", clHighlight));
    EXPECT_TRUE(Mostrou("Viagem Faturada encontrada", clGreen));
}

// A refused or failed trip send stores nothing and sends no delivery.
TEST_F(ViagemFaturadaTest, ARefusedTripSendStopsBeforeTheDeliveries)
{
    struct Caso {
        ScriptedResponse resposta;
        std::string linha;
    };
    // A JSON refusal is shown as its raw body, while an error status or an answer that is not JSON
    // is wrapped in the form's own failure text. The third case has status 200, so the status
    // alone must not count as success.
    const std::vector<Caso> casos = {
        {{200, {}, R"({"success":false,"message":"Veiculo inexistente"})", "application/json"},
         R"({"success":false,"message":"Veiculo inexistente"})"},
        {{500, {}, "indisponivel", "text/plain"},
         "Atenção! Falha no Envio de Viagem Faturada - indisponivel, verique no console de integração"},
        {{200, {}, "<html>ok</html>", "text/html"},
         "Atenção! Falha no Envio de Viagem Faturada - <html>ok</html>, verique no console de integração"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.linha);
        fake.Responde("POST", FakeRavexRest::kViagem, caso.resposta);
        janela.reset();
        const std::size_t antes = Chamadas().size();
        Janela().btn_EnviaClick(nullptr);
        // The two calls are the lookup of manifest 40 and the refused post. A third would mean
        // that a delivery was attempted for a trip without an id.
        EXPECT_EQ(Chamadas().size(), antes + 2) << Texto();
        EXPECT_TRUE(Mostrou(caso.linha, clRed)) << Texto();
        EXPECT_EQ(Ids()[0], (std::vector<std::string>{"R", ""}));
        EXPECT_TRUE(Janela().vErro);
    }
}

TEST_F(ViagemFaturadaTest, TheCancelClearsTheFourLevelsOnlyWhenRavexAccepts)
{
    // The trip has to be sent first because its id 7001 is part of the cancel address. The ASSERT
    // ends the test if the nine ids are not stored, since the checks after it would prove nothing.
    Janela().btn_EnviaClick(nullptr);
    ASSERT_EQ(Ids(), kTodosEnviados);

    fake.Responde("PUT", "/api/viagemfaturada/7001/cancelar",
                  {200, {}, R"({"success":false,"message":"Viagem em trânsito"})", "application/json"});
    // The reply to the dialog is queued before the click, because the handler asks for
    // confirmation while it runs.
    driver.ExpectMessage(MsgDlgType::Confirmation, "Atenção! Confirma o cancelamento?!", mrYes);
    Janela().btnCancelaClick(nullptr);
    EXPECT_TRUE(Mostrou(R"({"success":false,"message":"Viagem em trânsito"})", clRed)) << Texto();
    EXPECT_EQ(Ids(), kTodosEnviados);

    // Once the scripted refusal is removed, the fake accepts the cancel by itself. The form is
    // rebuilt so that the second try starts without the state of the first.
    fake.Desfaz("PUT", "/api/viagemfaturada/7001/cancelar");
    janela.reset();
    driver.ExpectMessage(MsgDlgType::Confirmation, "Atenção! Confirma o cancelamento?!", mrYes);
    Janela().btnCancelaClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Corpo("/api/viagemfaturada/7001/cancelar"), Json({{"motivoId", 20020}}));
    EXPECT_TRUE(Mostrou("Viagem Faturada cancelada com sucesso", clGreen)) << Texto();
    const auto ids = Ids();
    EXPECT_TRUE(std::all_of(ids.begin(), ids.end(), [](const auto& linha) { return linha[1].empty(); })) << Texto();

    // Without its resource the cancel ends pending under its own name, not the failure path's.
    db->Execute("DELETE FROM TALVO_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'cancelarViagemFaturada'");
    // The method is called directly here and not through the button, so no confirmation is queued.
    // vRecurso is read from the same form after the exception has left it.
    EXPECT_THROW(Janela().cancelarViagemFaturada("cancelarViagemFaturada", 13), platform::db::EAbort);
    EXPECT_EQ(Janela().vRecurso, "cancelarViagemFaturada");
}

// An invoice whose order has an authorised CT-e carries its number, issue date and value.
TEST_F(ViagemFaturadaTest, AnInvoiceWithCTeCarriesIt)
{
    // The CT-e reaches the invoice through the order: CT-e 82 points to row 81, and row 81 to
    // order 402, whose invoice goes under delivery 7101. Order 401 has no such row and serves as
    // the counter-case.
    db.Insert("TALVO_FIS.CTE_VIAGEM", {{"ID_CTE_VIAGEM", 80}, {"CODIGO_EMPRESA", 3}});
    db.Insert("TALVO_FIS.CTE_VIAGEM_PEDIDO", {{"ID_CTE_VIAGEM_PEDIDO", 81}, {"ID_CTE_VIAGEM", 80}, {"SEQUENCIAL_PEDIDO", 402}});
    db.Insert("TALVO_FIS.CTE", {{"ID_CTE", 82}, {"CODIGO_EMPRESA", 3}, {"ID_CTE_VIAGEM_PEDIDO", 81}, {"SITUACAO", "A"},
                                {"NUMERO_DOCUMENTO", 5150}, {"DATA_EMISSAO", platform::text::DateTime(46000.5)},
                                {"VALOR_TOTAL_CARGA", 1234.5}});
    Janela().btn_EnviaClick(nullptr);

    const Json comCte = Corpo("/api/viagemfaturada/7001/entregas/7101/notasfiscais");
    EXPECT_EQ(comCte["numeroCte"], "5150");
    EXPECT_EQ(comCte["valorCte"], "1234.5");
    // The expected text comes from the form's own DataHoraIso, so this checks which date is sent
    // and not how it is formatted.
    EXPECT_EQ(comCte["dataEmissaoCte"], U_IntegracaoMonitoramentoViagens::DataHoraIso(platform::text::DateTime(46000.5)));
    EXPECT_FALSE(Corpo("/api/viagemfaturada/7001/entregas/7102/notasfiscais").contains("numeroCte"));
}

// An invoice item is sent with its registered product only: an item of a code without product is no item.
TEST_F(ViagemFaturadaTest, AnItemWithoutItsProductIsNotSent)
{
    // Product 71 is the only one registered, so code 79 finds no product row. The item's other
    // values match those of the items that are sent, which leaves the product as the reason it
    // drops out.
    db.Insert("TALVO_NFE.ITEM_NOTA", {{"ID_ITEM_NOTA", 4605}, {"ID_NOTA_FISCAL", 4402}, {"CODIGO_PRODUTO", 79},
                                      {"ORIGEM", "0"}, {"UNIDADE_MEDIDA", "KG"}, {"QUANTIDADE", 10}});
    Janela().btn_EnviaClick(nullptr);

    const auto chamadas = Chamadas();
    EXPECT_EQ(std::count(chamadas.begin(), chamadas.end(), "POST /api/viagemfaturada/7001/entregas/7101/notasfiscais/7202/itens"),
              1)
        << Texto();
    EXPECT_EQ(Corpo("/api/viagemfaturada/7001/entregas/7101/notasfiscais/7202/itens")["produtoId"], "PD71");
    EXPECT_FALSE(Mostrou("Item Nota Fiscal: 4605", clBlack));
}

// A delivery send without its resource row ends pending at its first check, the account: no delivery, no
// invoice, vErro set.
TEST_F(ViagemFaturadaTest, AMissingResourceEndsTheSendPending)
{
    db->Execute("DELETE FROM TALVO_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'enviarEntregas'");
    Janela().btn_EnviaClick(nullptr);

    const auto linhas = Texto();
    // The text searched for spans two memo lines, so the message must directly follow the line of
    // order 402, the first order to go.
    EXPECT_NE(linhas.find("Entrega do pedido: 402\nAtenção, recurso login não parametrizado no Console de Integração"),
              std::string::npos)
        << linhas;
    EXPECT_EQ(linhas.find("enviarEntregas não parametrizado"), std::string::npos) << linhas;
    const auto chamadas = Chamadas();
    // Delivery, invoice and item posts all have /entregas in their path, so one count covers the
    // three levels. The lookups are GET calls and the trip's post lacks that segment, so neither
    // is counted.
    EXPECT_EQ(std::count_if(chamadas.begin(), chamadas.end(),
                            [](const std::string& c) { return c.find("/entregas") != std::string::npos && c.starts_with("POST"); }),
              0);
    // The trip was accepted before the stop and keeps its id; only the levels below it are still
    // without one.
    EXPECT_EQ(Ids()[0], (std::vector<std::string>{"R", "7001"}));
    EXPECT_EQ(Ids()[1], (std::vector<std::string>{"P401", ""}));
    EXPECT_TRUE(Janela().vErro);
}
