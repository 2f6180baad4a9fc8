/*
 * Drives the eDoc console form, TF_eDoc, against a fake manager and a test database, with dialog
 * answers scripted in advance. A typical test scripts the manager's answer by note key, opens the
 * console, ticks notes, clicks a button and then reads the log, the note's rows and the requests
 * the manager received. Scripts and expected messages have to be in place before the click or
 * opening that uses them, because the work is done by the time that call returns. SITUACAO in
 * TALVO_NFE.NOTA_FISCAL is the state most tests turn on: D while typing, P in processing, A
 * authorised, C cancelled, G denied.
 */
#include "tests/edoc/EDocFixture.h"
#include "tests/support/TestPaths.h"

#include "edoc/U_eDocObservacao.h"
#include "platform/os/Files.h"

#include <fstream>
#include <sstream>

using edoc::testing::Desfecho;
using namespace platform::ui;

namespace {

// Reads a golden file in binary, so its line ends reach the comparison untouched. A file that
// cannot be opened gives an empty string, and the mismatch then shows up in the caller's
// EXPECT_EQ.
std::string Arquivo(const std::string& nome)
{
    std::ifstream in(std::string(talvo::test::SourcePath("tests/edoc")) + "/golden/" + nome, std::ios::binary);
    std::stringstream texto;
    texto << in.rdbuf();
    return texto.str();
}

// Looks for a whole line equal to the text, not a part of one. Doubled spaces, trailing spaces and
// accents in an expected message therefore count.
bool Contem(const std::vector<std::string>& linhas, const std::string& texto)
{
    return std::find(linhas.begin(), linhas.end(), texto) != linhas.end();
}

}

// The domestic, export and card notes of manifest 3001 and the entry note 77510 of a farmer.
// The demo emitter is in Mato Grosso do Sul: its notes state their time at -04:00.
TEST_F(EDocTest, GoldenTX2OfTheDemoNotes)
{
    db.Session().SetTimeZone("-04:00");
    NoConsole([&](TF_eDoc& f) {
        for (int id : {30001, 30002, 30003, 77510}) {
            // A fresh TNFe per note keeps the lines of one note out of the next one's text.
            TNFe nfe;
            nfe.id_nota = id;
            f.gerarTX2NFe(nfe);
            // The caller gives just the note's id; the generator fills in the key, which must be
            // the one the note's row holds.
            EXPECT_EQ(nfe.chave_acesso, Chave(id));
            const std::string texto = U_eDoc::TextoLista(nfe.NFe);
            const std::string nome = "nfe_" + std::to_string(id) + ".tx2";
            EXPECT_EQ(texto, Arquivo(nome)) << nome;
            // The generator also stores the text in the note's row. The stored copy is compared
            // with the text in memory, so a change on the way to the column shows even when the
            // golden file matches.
            EXPECT_EQ(db->Execute("SELECT ARQUIVO_TX2 FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :1", {{"", id}})
                          .rows[0][0].AsString(),
                      texto);
        }
    });
}

// Every request of the console states what it accepts, its encoding and its language.
TEST_F(EDocTest, EveryManagerRequestCarriesTheClientsHeaders)
{
    NoConsole([&](TF_eDoc& f) { f.ManagerGet("/ManagerAPIWeb/nfe/status"); });
    const auto pedidos = manager.Requisicoes();
    // Without a request the loop below would check nothing and pass, so an empty list ends the
    // test here.
    ASSERT_FALSE(pedidos.empty());
    for (const auto& p : pedidos) {
        SCOPED_TRACE(p.caminho);
        const std::pair<const char*, const char*> esperados[] = {
            {"Accept", "*/*"}, {"Content-Encoding", "UFT-8"}, {"Content-Language", "pt-br"},
            {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}};
        for (const auto& [nome, valor] : esperados) {
            const auto c = p.cabecalhos.find(nome);
            // Has to be an ASSERT: the next line reads through the iterator, which must not be the
            // end of the map.
            ASSERT_NE(c, p.cabecalhos.end()) << nome;
            EXPECT_EQ(c->second, valor) << nome;
        }
    }
}

TEST_F(EDocTest, ANoteWithoutInvoiceRowsWritesNoBilling)
{
    // Removes the rows that tie the outgoing note to its receivable titles, while the note and its
    // items stay.
    db->Execute("DELETE FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 30001");
    NoConsole([&](TF_eDoc& f) {
        TNFe nfe;
        nfe.id_nota = 30001;
        f.gerarTX2NFe(nfe);
        EXPECT_FALSE(Contem(nfe.NFe, "INCLUIRCOBRANCA"));
        // Shows that the note was still generated, so the absent billing block is not just the
        // result of empty output.
        EXPECT_TRUE(Contem(nfe.NFe, "INCLUIRITEM"));
    });
}

TEST_F(EDocTest, ALotIsPostedConsultedOnceAndEachAnswerApplied)
{
    // Note 30001 has no script and is authorised. The three notes of one lot thus end differently:
    // 30001 in A, 30002 back in D after its rejection, and 30003 still in P after the duplicate
    // answer.
    manager.RoteiroEnvio(Chave(30002), Desfecho::Rejeitada);
    manager.RoteiroEnvio(Chave(30003), Desfecho::Duplicidade);
    NoConsole([&](TF_eDoc& f) {
        f.b_SelecionarTodos->click();
        EsperaBoletoSemHomologacao();
        f.btnEnvia->click();
        const auto log = Log(f);
        // The log speaks of the note's number, 3001, while the database is asked by its id, 30001.
        EXPECT_TRUE(Contem(log, "NFe 3001 adicionado ao lote.")) << ::testing::PrintToString(log);
        EXPECT_TRUE(Contem(log, "NFe: 3001 : Autorizado o uso da NF-e")) << ::testing::PrintToString(log);
        EXPECT_TRUE(Contem(log, "NFe: 3002 : Código 225  Rejeição: Falha no Schema XML da NFe"));
        EXPECT_TRUE(Contem(log, "NFe: 3003 : Código 204  Rejeição: Duplicidade de NF-e"));
    });
    EXPECT_EQ(Situacao(30001), "A");
    EXPECT_EQ(Situacao(30002), "D");
    EXPECT_EQ(Situacao(30003), "P");
    // An authorisation must leave its protocol, its date, the processed XML and the user who sent
    // it in the note's row, not merely the new state.
    const auto autorizada = db->Execute("SELECT NUMERO_PROTOCOLO, DATA_AUTORIZACAO, ARQUIVO_NFE, USUARIO_TRANSMISSAO "
                                        "FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 30001").rows[0];
    EXPECT_FALSE(autorizada[0].IsNull());
    EXPECT_FALSE(autorizada[1].IsNull());
    EXPECT_NE(autorizada[2].AsString().find("<nfeProc"), std::string::npos);
    EXPECT_EQ(autorizada[3].AsString(), "OPERADOR");
    EXPECT_EQ(manager.Situacao(Chave(30002)), "") << "a rejected note is discarded at the manager";
    // One post and one query serve all three notes; a count of 3 would mean the notes were sent or
    // consulted one by one.
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/envia"), 1);
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/consulta"), 1);
    // Covers whatever the console asked while it was open, not just the send: each request must
    // carry a valid account and the company number stripped to its digits.
    for (const auto& r : manager.Requisicoes()) {
        EXPECT_TRUE(r.contaValida) << r.caminho;
        EXPECT_EQ(r.cnpj, "12345678000195") << "the company's digits";
    }
}

TEST_F(EDocTest, DeniedAndUnknownWordsAndTheLogColours)
{
    // The two outcomes differ in both state and colour: the denied note goes to G with a bold red
    // line, the pending one stays in P with a plain black line. Note 30003 is not ticked and must
    // keep its D.
    manager.RoteiroEnvio(Chave(30001), Desfecho::Denegada);
    manager.RoteiroEnvio(Chave(30002), Desfecho::Pendente);
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001, 30002});
        f.btnEnvia->click();
        const auto linhas = Log(f);
        const auto cores = f.RichProgresso->Attributes();
        // Attributes holds one entry per log line in the same order, so a single index serves for
        // both the text and its colour.
        for (std::size_t i = 0; i < linhas.size(); ++i) {
            // rfind with position 0 can match only at the start of the line, which makes this a
            // test for a prefix.
            if (linhas[i].rfind("NFe: 3001", 0) == 0) {
                EXPECT_EQ(cores[i].Color, clRed);
                EXPECT_TRUE(cores[i].Bold);
            }
            if (linhas[i].rfind("NFe: 3002", 0) == 0) {
                EXPECT_EQ(cores[i].Color, clBlack);
                EXPECT_FALSE(cores[i].Bold);
            }
        }
    });
    EXPECT_EQ(Situacao(30001), "G");
    EXPECT_EQ(Situacao(30002), "P") << "ENVIADA is written nowhere: the note stays as the lot left it";
    EXPECT_EQ(Situacao(30003), "D");
}

TEST_F(EDocTest, AnEpecResultIsDiscardedAndSentOnceMoreIgnoringTheMode)
{
    // Sent in the normal form, the note keeps its key; the answer's word marks the EPEC event.
    const std::string chave = Chave(30001);
    // The first post is answered with the EPEC word, so the console discards the note at the
    // manager and posts it again. That gives two posts, one of them with the ignoring line, and
    // one discard, after which the note is authorised.
    manager.RoteiroEnvio(chave, Desfecho::EPEC);
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001});
        EsperaBoletoSemHomologacao();
        f.btnEnvia->click();
    });
    EXPECT_EQ(Situacao(30001), "A");
    int envios = 0, ignorando = 0;
    for (const auto& r : manager.Requisicoes())
        if (r.caminho == "/ManagerAPIWeb/nfe/envia") {
            ++envios;
            // Adds 1 when the comparison holds. The line breaks on both sides make sure that
            // ignorarmodo=true stands as a line of its own in the posted file.
            ignorando += r.parametros.at("arquivo").find("\r\nignorarmodo=true\r\n") != std::string::npos;
        }
    EXPECT_EQ(envios, 2);
    EXPECT_EQ(ignorando, 1);
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/descarta"), 1);
}

// A contingency form rewrites the key's form and check digit: the answer is matched on the new key.
TEST_F(EDocTest, ANoteSentInContingencyIsSettledByItsRewrittenKey)
{
    // Taken before the send, because Chave gives the rewritten key afterwards and the old one
    // could no longer be compared.
    const std::string normal = Chave(30002);
    NoConsole([&](TF_eDoc& f) {
        // Changing the mode asks first and informs afterwards. Both answers are scripted in that
        // order before the combo is touched, since select_item raises the dialogs at once.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente mudar o Modo de Transmissão?", mrYes);
        driver.ExpectMessage(MsgDlgType::Information, "Modo de Emissão alterado com sucesso para Contingência "
                                                      "FS-DA\rInforme o Motivo da Contingência.",
                             mrOk);
        f.comboModo->select_item(1);
        // The second dialog asks for the reason of the contingency, so one is chosen before the
        // note is sent.
        f.ComboBoxMotivoContingencia->select_item(1);
        Marca(f, {30002});
        f.btnEnvia->click();
        EXPECT_TRUE(Contem(Log(f), "NFe: 3002 : Autorizado o uso da NF-e")) << ::testing::PrintToString(Log(f));
        // FieldByName reads the current row, so the grid's dataset must stand on the note first.
        ASSERT_TRUE(f.Q_Romaneio.Locate("ID_NOTA_FISCAL", platform::text::Variant(30002)));
        EXPECT_EQ(f.Q_Romaneio.FieldByName("CHAVE_ACESSO").AsString(), Chave(30002)) << "the grid shows the new key";
    });
    const std::string contingencia = Chave(30002);
    // In the 44-digit key the first 34 digits run from the state to the note's number and do not
    // depend on the form. The digit at index 34 is the emission form and the last one is the check
    // digit.
    EXPECT_EQ(contingencia.substr(0, 34), normal.substr(0, 34));
    EXPECT_EQ(contingencia.substr(34, 1), "5");
    // The form digit has weight 2 in the modulo 11 sum. Going from 1 to 5 adds 8 to that sum,
    // which always gives another check digit, so the two keys cannot end alike.
    EXPECT_NE(contingencia.back(), normal.back()) << "the check digit follows the form";
    // The manager must know the note by the new key too; asked by the old one it would not show
    // the settled note.
    EXPECT_EQ(manager.Situacao(contingencia), "AUTORIZADA");
    EXPECT_EQ(Situacao(30002), "A");
}

// What the note's row holds is what the grids show, an emptied key or series too.
TEST_F(EDocTest, TheNotesNumberSeriesAndKeyAreCopiedIntoTheGridAndTheSelectionAsStored)
{
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30002});
        // The selection is read before the rows are changed below, so it and the grid still hold
        // the old number, series and key. What the checks find afterwards can only have come from
        // atualizarNumeroNota.
        auto& selecao = f.selecionarNFe();
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET NOTA_SAIDA = 3902, SERIE = NULL WHERE ID_NOTA_FISCAL = 30002");
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET CHAVE_ACESSO = NULL WHERE ID_NOTA_FISCAL = 30002");
        ASSERT_TRUE(selecao.Locate("ID_NOTA_FISCAL", platform::text::Variant(30002)));
        f.atualizarNumeroNota(selecao);
        ASSERT_TRUE(f.Q_Romaneio.Locate("ID_NOTA_FISCAL", platform::text::Variant(30002)));
        // The casts give both datasets the one pointer type that the braced list needs for the
        // loop.
        for (platform::db::Dataset* dados : {static_cast<platform::db::Dataset*>(&selecao),
                                             static_cast<platform::db::Dataset*>(&f.Q_Romaneio)}) {
            EXPECT_EQ(dados->FieldByName("NUMERO_DOCUMENTO").AsInteger(), 3902);
            // Tested for null rather than for an empty text: a null in the row has to replace the
            // old value, not be skipped as nothing to copy.
            EXPECT_TRUE(dados->FieldByName("SERIE").IsNull());
            EXPECT_TRUE(dados->FieldByName("CHAVE_ACESSO").IsNull());
        }
    });
}

TEST_F(EDocTest, AFailedPostLeavesTheLotInProcessingAndEverySendTakesANewLot)
{
    // The first post fails, so the note stays in P and lot 1 is spent. The second send must take
    // number 2 and not use 1 again.
    manager.RoteiroEnvio(Chave(30001), Desfecho::Excecao);
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001});
        f.btnEnvia->click();
        EXPECT_TRUE(Contem(Log(f), "EspdManNFeException Falha ao processar o lote 1")) << ::testing::PrintToString(Log(f));
        EXPECT_EQ(Situacao(30001), "P");
        // Puts the note back in typing by hand, so the second send starts from the state the first
        // one had.
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 30001");
        // Replaces the failing answer for the same key before the second send.
        manager.RoteiroEnvio(Chave(30001), Desfecho::Autorizada);
        Marca(f, {30001});
        EsperaBoletoSemHomologacao();
        f.btnEnvia->click();
    });
    EXPECT_EQ(Situacao(30001), "A");
    std::vector<std::string> lotes;
    // Takes the first line of the posted file, up to the first line break, which is where the
    // lot's number stands.
    for (const auto& r : manager.Requisicoes())
        if (r.caminho == "/ManagerAPIWeb/nfe/envia")
            lotes.push_back(r.parametros.at("arquivo").substr(0, r.parametros.at("arquivo").find("\r\n")));
    EXPECT_EQ(lotes, (std::vector<std::string>{"NumLote=1", "NumLote=2"}));
}

TEST_F(EDocTest, ADroppedConnectionOrATimeOutIsLoggedAndTheNotesStayInProcessing)
{
    // Two ways of getting no answer: the connection drops for one note and the answer comes too
    // late for the other. Neither tells whether the manager took the note, so both must stay in P
    // instead of going back to typing.
    manager.RoteiroEnvio(Chave(30001), Desfecho::QuedaConexao);
    manager.RoteiroEnvio(Chave(30002), Desfecho::Demora);
    NoConsole([&](TF_eDoc& f) {
        // One send per note, so the last log line after each click belongs to that note's own
        // failure.
        for (int id : {30001, 30002}) {
            Marca(f, {id});
            f.btnEnvia->click();
            EXPECT_EQ(Situacao(id), "P");
            EXPECT_EQ(f.RichProgresso->Attributes().back().Color, clRed);
        }
    });
}

TEST_F(EDocTest, ANullPasswordStopsTheSetUpAtItsMessage)
{
    db->Execute("UPDATE TALVO_NFE.PARAMETROS SET EDOC_SENHA = NULL");
    // Both dialogs appear while the console opens, so they are scripted before NoConsole, in the
    // order in which they are raised: first the password, then the certificate.
    driver.ExpectMessage(MsgDlgType::Error,
                         "Ocorreu um erro ao configurar os Parâmetros do eDoc. Segue abaixo o erro retornado.\r"
                         "Atenção! Senha não configurada!");
    // The certificate's expiry is still asked, of a manager without address.
    std::string erro;
    // Makes the same request the console will make and keeps the HTTP client's own error text. The
    // dialog ends with that text, so taking it from a real failure spares the test from fixing the
    // library's wording.
    try {
        platform::net::HttpClient().Send(platform::net::HttpRequest::Get(
            "/ManagerAPIWeb/nfe/modo?GETVENCIMENTOCERTIFICADO&Grupo=FRIGORIFICO&CNPJ=" +
            db->Execute("SELECT TALVO.SO_NUMERO(CGC) FROM TALVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1").rows.at(0).at(0).AsString()));
    } catch (const std::exception& e) {
        erro = e.what();
    }
    driver.ExpectMessage(MsgDlgType::Error, "Não foi possível localizar o certificado digital. Favor verifique o "
                                            "cadastro no Manager eDoc!\r" + erro);
    NoConsole([&](TF_eDoc& f) {
        EXPECT_EQ(f.ServerURL, "");
        EXPECT_TRUE(f.FSemControle) << "the mode cannot be read at show";
    });
    driver.Verify();
}

TEST_F(EDocTest, AnHttpsBaseIsADeploymentSetting)
{
    // Written before the console opens, because the server's base is already built when the body
    // given to NoConsole runs.
    Configura("[edoc]\nhttps=1\n");
    // The plain fake refuses the TLS handshake: the certificate's expiry cannot be read.
    const std::string url = "https://127.0.0.1:" + std::to_string(manager.Porta()) +
                            "/ManagerAPIWeb/nfe/modo?GETVENCIMENTOCERTIFICADO&Grupo=FRIGORIFICO&CNPJ=" +
                            db->Execute("SELECT TALVO.SO_NUMERO(CGC) FROM TALVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1")
                                .rows.at(0).at(0).AsString();
    std::string erro;
    // As in the password test, the failure is provoked once here to learn the exact text that the
    // dialog will append. The address has to match the console's request, scheme and port
    // included.
    try {
        platform::net::HttpClient cliente;
        cliente.Send(platform::net::HttpRequest::Get(url));
    } catch (const std::exception& e) {
        erro = e.what();
    }
    driver.ExpectMessage(MsgDlgType::Error, "Não foi possível localizar o certificado digital. Favor verifique o "
                                            "cadastro no Manager eDoc!\r" + erro);
    NoConsole([&](TF_eDoc& f) { EXPECT_EQ(f.ServerURL, "https://127.0.0.1:" + std::to_string(manager.Porta())); });
}

TEST_F(EDocTest, ACancellationConfirmedByTheManagerCommitsWithTheWholeJustification)
{
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001});
        EsperaBoletoSemHomologacao();
        f.btnEnvia->click();
        // Cancelling is allowed for authorised notes alone, so the test stops here if the send did
        // not authorise the note.
        ASSERT_EQ(Situacao(30001), "A");
        Marca(f, {30001});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Cancelar esta(s) NFe(s)?", mrYes);
        // The ampersand and the accents are there on purpose: sent unencoded in the request, the
        // ampersand would end the parameter after "Troca ".
        Justifica("Troca & devolução do cliente");
        // Proves that the line left by the send is in the log before the cancellation, without
        // which its absence afterwards would say nothing.
        ASSERT_TRUE(Contem(Log(f), "Enviando Lote...aguardando retorno da SEFAZ"));
        f.btnCancela->click();
        EXPECT_FALSE(Contem(Log(f), "Enviando Lote...aguardando retorno da SEFAZ")) << "the cancellation starts a new log";
        EXPECT_TRUE(Contem(Log(f), "Configurando Cancelamento..."));
    });
    driver.Verify();
    EXPECT_EQ(Situacao(30001), "C");
    const auto nota = db->Execute("SELECT NUMERO_PROTOCOLO_CANCELAMENTO, DATA_CANCELAMENTO, XML_CANCELAMENTO, "
                                  "JUSTIFICATIVA_CANCELAMENTO FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 30001")
                          .rows[0];
    EXPECT_FALSE(nota[0].IsNull());
    EXPECT_FALSE(nota[1].IsNull());
    // Compared in full, so anything of the manager's answer left before or after the procCancNFe
    // element fails the test.
    EXPECT_EQ(nota[2].AsString(), "<procCancNFe><chNFe>" + Chave(30001) + "</chNFe></procCancNFe>")
        << "the manager's wrapping is cut off";
    EXPECT_EQ(nota[3].AsString(), "Troca & devolução do cliente");
    // A cancellation touches two tables: the electronic note's row in TALVO_NFE and the outgoing
    // invoice in TALVO_MAT. Both must reach C.
    EXPECT_EQ(db->Execute("SELECT SITUACAO FROM TALVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = 30001").rows[0][0].AsString(),
              "C")
        << "the database step cancelled the outgoing invoice";
    for (const auto& r : manager.Requisicoes())
        if (r.caminho == "/ManagerAPIWeb/nfe/cancela") {
            EXPECT_EQ(r.parametros.at("Justificativa"), "Troca & devolução do cliente");
        }
    EXPECT_EQ(manager.Situacao(Chave(30001)), "CANCELADA");
}

// Whether the company uses NF-e is read again when the cancellation starts.
TEST_F(EDocTest, ACompanyThatStoppedUsingNFeCancelsWithoutTheManager)
{
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001});
        EsperaBoletoSemHomologacao();
        f.btnEnvia->click();
        ASSERT_EQ(Situacao(30001), "A");
        // Changed while the console is open. Had the setting been kept from the opening, the
        // cancellation would still go to the manager and the count below would be 1.
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_NFE = 0 WHERE CODIGO_EMPRESA = 1");
        Marca(f, {30001});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Cancelar esta(s) NFe(s)?", mrYes);
        Justifica("Nota impressa cancelada no papel");
        f.btnCancela->click();
    });
    driver.Verify();
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/cancela"), 0);
    // The manager was not asked and so still holds the note as authorised, although the outgoing
    // invoice is cancelled on the database side.
    EXPECT_EQ(manager.Situacao(Chave(30001)), "AUTORIZADA");
    EXPECT_EQ(db->Execute("SELECT SITUACAO FROM TALVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = 30001").rows[0][0].AsString(),
              "C")
        << "the database step cancelled the outgoing invoice";
}

TEST_F(EDocTest, ARefusedCancellationRollsItsDatabaseStepBack)
{
    // The manager will refuse the cancellation. The database step comes before that answer, so its
    // changes to the invoice and the justification must be undone once the refusal arrives.
    manager.RoteiroCancelamento(Chave(30001), false);
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001});
        EsperaBoletoSemHomologacao();
        f.btnEnvia->click();
        Marca(f, {30001});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Cancelar esta(s) NFe(s)?", mrYes);
        Justifica("Cliente desistiu da compra");
        f.btnCancela->click();
        EXPECT_TRUE(Contem(Log(f), "Rejeição: Prazo de Cancelamento Superior ao Previsto na Legislação"));
    });
    driver.Verify();
    const auto nota = db->Execute("SELECT SITUACAO, JUSTIFICATIVA_CANCELAMENTO FROM TALVO_NFE.NOTA_FISCAL "
                                  "WHERE ID_NOTA_FISCAL = 30001").rows[0];
    EXPECT_EQ(nota[0].AsString(), "P") << "Resolve settles a note whose cancellation was refused";
    // The justification belongs to the work that is rolled back; a text left here would describe a
    // cancellation that did not happen.
    EXPECT_TRUE(nota[1].IsNull());
    // This G is the outgoing invoice's own state from before the cancellation. It is not the G of
    // TALVO_NFE.NOTA_FISCAL, which marks a denied note; the two tables use their letters
    // separately.
    EXPECT_EQ(db->Execute("SELECT SITUACAO FROM TALVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = 30001").rows[0][0].AsString(),
              "G")
        << "the outgoing invoice is back as it was";
    EXPECT_EQ(manager.Situacao(Chave(30001)), "AUTORIZADA");
}

// Any company that uses NF-e, whatever its non-zero setting, is pointed at the progress log.
TEST_F(EDocTest, ACancellationTheManagerCannotTakePointsAtTheProgressLog)
{
    // Runs with the settings 1 and 2, so a comparison with exactly 1 in the console would fail in
    // the second pass.
    for (const int utiliza : {1, 2}) {
        SCOPED_TRACE(utiliza);
        // The first pass may leave another setting and leaves the manager off the air. Both are
        // put back before the console opens, because opening it talks to the manager.
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_NFE = 1 WHERE CODIGO_EMPRESA = 1");
        manager.ForaDoAr(false);
        NoConsole([&](TF_eDoc& f) {
            Marca(f, {30001});
            // Only the first pass sends the note. The second finds it authorised already, thanks
            // to the update at the end of the loop.
            if (utiliza == 1) {
                EsperaBoletoSemHomologacao();
                f.btnEnvia->click();
            }
            ASSERT_EQ(Situacao(30001), "A");
            db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_NFE = " + std::to_string(utiliza) +
                        " WHERE CODIGO_EMPRESA = 1");
            Marca(f, {30001});
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Cancelar esta(s) NFe(s)?", mrYes);
            Justifica("Cliente desistiu da compra");
            // Taken off the air just before the click, so the send and the opening still work and
            // the cancellation alone fails.
            manager.ForaDoAr(true);
            driver.ExpectMessage(MsgDlgType::Error, "Ocorreu um erro durante o cancelamento da NFe.\rVerifique a "
                                                    "mensagem destacada em vermelho no campo \"Progresso\" !");
            f.btnCancela->click();
        });
        driver.Verify();
        EXPECT_EQ(Situacao(30001), "P") << "Resolve settles a note whose cancellation failed";
        // Back to authorised, as the second pass needs; it does not send the note again and would
        // stop at its ASSERT if it found P.
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 30001");
    }
}

TEST_F(EDocTest, CancellingANoteNotAuthorisedIsRefusedUntouched)
{
    // The refusal comes before the confirmation: no answer to that question is scripted here, and
    // the note keeps its D.
    driver.ExpectMessage(MsgDlgType::Warning, "Não é permitido o cancelamento da(s) nota(s) 3001 pois somente é "
                                              "permitido o cancelamento de notas fiscais Autorizadas! ");
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001});
        f.btnCancela->click();
    });
    driver.Verify();
    EXPECT_EQ(Situacao(30001), "D");
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/cancela"), 0);
}

TEST_F(EDocTest, ResolveAuthorisesAPendingNote)
{
    // The send leaves the note in P because the manager has no final answer yet. Resolve then asks
    // about that note and gets the authorisation without a new post.
    manager.RoteiroEnvio(Chave(30001), Desfecho::Pendente);
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001});
        f.btnEnvia->click();
        ASSERT_EQ(Situacao(30001), "P");
        Marca(f, {30001});
        f.btnResolve->click();
    });
    EXPECT_EQ(Situacao(30001), "A");
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/resolve"), 1);
}

TEST_F(EDocTest, ResolveOfAMissingHandleGoesBackToTypingWithoutDiscard)
{
    // P is set in the database alone, so the manager has not received this note and answers that
    // it has no such document.
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 30001");
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001});
        f.btnResolve->click();
        EXPECT_TRUE(Contem(Log(f), "EspdManNFeHandleNotFoundException Documento não encontrado no Manager"))
            << ::testing::PrintToString(Log(f));
    });
    EXPECT_EQ(Situacao(30001), "D");
    // There is nothing at the manager to discard, so the way back to typing must not ask for it.
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/descarta"), 0);
}

TEST_F(EDocTest, AResolveTimeOutLeavesTheNoteInProcessing)
{
    manager.RoteiroEnvio(Chave(30001), Desfecho::Pendente);
    // Resolve has an answer script apart from the send's. Here it comes too late, so the outcome
    // is unknown: the note stays in P and nothing is discarded, as the manager may still authorise
    // it.
    manager.RoteiroResolve(Chave(30001), Desfecho::Demora);
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001});
        f.btnEnvia->click();
        Marca(f, {30001});
        f.btnResolve->click();
    });
    EXPECT_EQ(Situacao(30001), "P");
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/descarta"), 0);
}

TEST_F(EDocTest, ResolveOnlyInTheNormalMode)
{
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 30001");
    driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Somente é possível utilizar o Resolve no modo Normal!");
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001});
        // Sets the index without the change dialogs that select_item raised in the contingency
        // test, so the Resolve warning is the one message to expect.
        f.comboModo->SetItemIndex(3);
        f.btnResolve->click();
    });
    driver.Verify();
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/resolve"), 0);
}

TEST_F(EDocTest, TheManifestKeyListIsClearedAlsoAfterAnException)
{
    // List 14 in CLAUSULA_IN tells the console which manifests to show. It is filled here because
    // the test calls gerenciarRomaneio itself.
    U_TALVO::InsereClausulaIn(14, platform::text::Variant(3001));
    const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
    // The exception starts inside the modal console. It must reach the caller, yet the list has to
    // be emptied and the query closed on the way; rows left under 14 would add this manifest to
    // the next opening.
    driver.OnModal("F_eDoc", [&](Form&) { throw std::runtime_error("falha"); });
    EXPECT_THROW(f->gerenciarRomaneio(), std::runtime_error);
    EXPECT_TRUE(db->Execute("SELECT 1 FROM TALVO.CLAUSULA_IN WHERE CHAVE = 14").rows.empty());
    EXPECT_FALSE(f->Q_Romaneio.Active());
}

TEST_F(EDocTest, AnEmailWithoutBillingAddressIsLoggedAndNotSent)
{
    NoConsole([&](TF_eDoc& f) {
        // The recipient of 30002 has no billing address, so the call ends in a log line. The
        // second call goes out, which makes the single request counted below the one for 30001.
        f.enviarEmailNFe(Chave(30002), "Meat Importers LLC", "3002", 3002);
        EXPECT_TRUE(Contem(Log(f), "Não  existe email cadastrado para destinatário: Meat Importers LLC, nota :3002"));
        f.enviarEmailNFe(Chave(30001), "Casa de Carnes", "3001", 3001);
        EXPECT_TRUE(Contem(Log(f), "Email enviado! Nota: 3001 ! Destinatário :Casa de Carnes"))
            << ::testing::PrintToString(Log(f));
    });
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/email"), 1);
}

TEST_F(EDocTest, TheBillingConsolesHookOpensTheConsoleOnTheManifests)
{
    // The hook is a callable that may be unset. Calling it unset would break the run, so the test
    // ends here instead.
    ASSERT_TRUE(GerenciarRomaneioEDoc);
    U_TALVO::InsereClausulaIn(14, platform::text::Variant(3001));
    int notas = 0;
    driver.OnModal("F_eDoc", [&](Form& f) {
        // The cast to a reference throws if the modal form is something other than the eDoc
        // console.
        notas = dynamic_cast<TF_eDoc&>(f).Q_Romaneio.RecordCount();
        EXPECT_EQ(dynamic_cast<TF_eDoc&>(f).vDataFaturamento, "01/12/2026");
        f.Close();
    });
    // The date given here must come out in the console's vDataFaturamento, and manifest 3001 must
    // show its three notes.
    GerenciarRomaneioEDoc(nullptr, ControleDataEDoc{1, "01/12/2026", 1});
    driver.Verify();
    EXPECT_EQ(notas, 3);
    EXPECT_TRUE(db->Execute("SELECT 1 FROM TALVO.CLAUSULA_IN WHERE CHAVE = 14").rows.empty());
}

TEST_F(EDocTest, SelectingAllOfMoreThanFiftyNotesOffersTheFirstFifty)
{
    // 48 new notes and the manifest's own three make 51, one more than the limit of 50.
    for (int i = 0; i < 48; ++i) {
        const int id = 30100 + i;
        // A note needs two rows to be listed: the outgoing note, which ties it to manifest 3001,
        // and the electronic note with the same ID_NOTA_FISCAL, added just below.
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", id}, {"CODIGO_EMPRESA", 1}, {"ID_NOTA_FISCAL", id},
                                           {"SEQUENCIAL_PEDIDO", 30001}, {"SEQUENCIAL_ROMANEIO", 3001},
                                           {"NOTA_SAIDA", 4000 + i}, {"SERIE", "1"}, {"CODIGO_CLIENTE", 3001}});
        db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", id}, {"SITUACAO", "D"}, {"FORMA_EMISSAO", 1}});
    }
    for (const int resposta : {mrYes, mrNo}) {
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja selecionar apenas as 50 primeiras NFe´s ?", resposta);
        NoConsole([&](TF_eDoc& f) {
            f.b_SelecionarTodos->click();
            EXPECT_EQ(driver.Transcript().back().Dialog.Caption, "Atenção");
            int marcadas = 0;
            // SEL holds 0 or 1, so its sum is the number of ticked notes: 50 after a yes, all 51
            // after a no.
            for (f.Q_Romaneio.First(); !f.Q_Romaneio.Eof(); f.Q_Romaneio.Next())
                marcadas += f.Q_Romaneio.FieldByName("SEL").AsInteger();
            EXPECT_EQ(marcadas, resposta == mrYes ? 50 : 51);
            // Answering no leaves 51 notes ticked. The send then refuses the lot with a warning,
            // which is why no post reaches the manager in either pass.
            if (resposta == mrNo) {
                driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Envio não permitido, selecione no máximo 50 NFe´s");
                f.btnEnvia->click();
            }
        });
    }
    driver.Verify();
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/envia"), 0);
}

// Selecting reads the list again: a note billed after the console opened is ticked with the rest.
TEST_F(EDocTest, SelectingAllReopensTheManifestList)
{
    NoConsole([&](TF_eDoc& f) {
        ASSERT_EQ(f.Q_Romaneio.RecordCount(), 3);
        // Inserted after the console has read its three notes, so it can appear only if the list
        // is read again.
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 30200}, {"CODIGO_EMPRESA", 1},
                                           {"ID_NOTA_FISCAL", 30200}, {"SEQUENCIAL_PEDIDO", 30001},
                                           {"SEQUENCIAL_ROMANEIO", 3001}, {"NOTA_SAIDA", 4200}, {"SERIE", "1"},
                                           {"CODIGO_CLIENTE", 3001}});
        db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 30200}, {"SITUACAO", "D"}, {"FORMA_EMISSAO", 1}});
        f.b_SelecionarTodos->click();
        EXPECT_EQ(f.Q_Romaneio.RecordCount(), 4);
        for (f.Q_Romaneio.First(); !f.Q_Romaneio.Eof(); f.Q_Romaneio.Next())
            EXPECT_EQ(f.Q_Romaneio.FieldByName("SEL").AsInteger(), 1);
    });
}

TEST_F(EDocTest, TheTechnicalResponsibleHashNeedsTheSecretCsrt)
{
    db->Execute("UPDATE TALVO_NFE.PARAMETROS SET ENVIA_HASH_RESP_TECNICO = 1, ID_CSRT_RESP_TECNICO = '01'");
    // Generates the note anew at each call, so a change of setting or table between two calls
    // shows in the next result.
    const auto linhas = [&](TF_eDoc& f) {
        TNFe nfe;
        nfe.id_nota = 30001;
        f.gerarTX2NFe(nfe);
        return nfe.NFe;
    };
    NoConsole([&](TF_eDoc& f) {
        // The hash needs three things: the flag in the parameters, the secret in the configuration
        // and a technical note in force. They are supplied one at a time, and the lines must
        // appear only once the last is there.
        const auto sem = linhas(f);
        // Checks for any line with both the group's prefix and CSRT, so neither the id nor the
        // hash may be written alone.
        EXPECT_TRUE(std::none_of(sem.begin(), sem.end(), [](const std::string& l) { return l.find("_ZD0") != std::string::npos && l.find("CSRT") != std::string::npos; }));
        EXPECT_TRUE(Contem(Log(f), "CSRT do responsável técnico não configurado: hashCSRT não enviado."));
        Configura("[edoc]\ncsrt=G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO\n");
        const auto antesDaNota = linhas(f);
        EXPECT_FALSE(Contem(antesDaNota, "idCSRT_ZD08=01")) << "not before its technical note is in force";
        db->Execute("INSERT INTO TALVO_NFE.VIGENCIA_NOTA_TECNICA (CODIGO_NOTA, VERSAO, DATA_VIGENCIA) "
                    "VALUES ('2020.005', '1.20', TO_DATE('01/01/2021', 'DD/MM/YYYY'))");
        const auto com = linhas(f);
        EXPECT_TRUE(Contem(com, "idCSRT_ZD08=01"));
        // The hash depends on both the secret and the note's key, so the expected value is
        // computed from this note's key and cannot be a fixed text.
        EXPECT_TRUE(Contem(com, "hashCSRT_ZD09=" + U_eDoc::HashCSRT("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO", Chave(30001))));
    });
}

TEST_F(EDocTest, CountryCode5860ShowsEveryNonEmptyLogLineInADialog)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CODIGO_PAIS_EMPRESA = 5860");
    driver.ExpectMessage(MsgDlgType::Warning, "Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o "
                                              "erro retornado.\rFalha de teste");
    NoConsole([&](TF_eDoc& f) {
        // The empty line must raise no dialog: a single message is scripted, and it is for the
        // line after this one.
        f.exibirLog("", clBlack);
        f.exibirLog("Falha de teste", clRed);
    });
    driver.Verify();
}

TEST_F(EDocTest, TheSendRoadRunsTheLaterStepsInOrderAroundTheLot)
{
    std::vector<std::string> passos;
    // Builds a step that records its name and the number of notes in the selection it was given.
    // The list is captured by reference, so every step writes into the same one in calling order.
    const auto registra = [&passos](const char* nome) {
        return [&passos, nome](TF_eDoc&, platform::db::Query& selecao) {
            passos.push_back(std::string(nome) + ":" + std::to_string(selecao.RecordCount()));
        };
    };
    // Keeps a copy of the installed steps. PassosEnvio gives access to shared ones, so what is
    // assigned below would otherwise outlive this test.
    const PassosEnvioEDoc instalados = PassosEnvio();
    PassosEnvioEDoc& p = PassosEnvio();
    p.validarPreAutorizacoesSupplierPay = registra("supplier");
    p.verificarPreAutorizacaoCartao = registra("cartao");
    p.enviarFaturamentoSupplierPay = registra("faturamento");
    p.capturarTransacoesCartao = registra("captura");
    // Records the note's state instead of a count. Reading A here proves that the slips step runs
    // after the manager's answer has been applied.
    p.gerarBoletosNotas = [&](TF_eDoc&, platform::db::Query&) { passos.push_back("boletos:" + Situacao(30001)); };
    p.EnviarEmailTransportadora = registra("transportadora");
    p.enviarArquivoExpedicao = registra("expedicao");
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001});
        f.btnEnvia->click();
    });
    // Must happen before the test returns: the steps above refer to its local variables, and a
    // later send would call them after those are gone.
    PassosEnvio() = instalados;
    EXPECT_EQ(passos, (std::vector<std::string>{"supplier:1", "cartao:1", "faturamento:1", "captura:1",
                                                "boletos:A", "transportadora:1", "expedicao:1"}));
}

TEST_F(EDocTest, AnEntryNoteWhoseCategoryCannotBeUndoneIsRefused)
{
    // The id, 32, and the sequence, 31, differ on purpose, so the message shows which of the two
    // it prints: 31.
    db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
              {{"ID_CATEGORIA_ENTRADA", 32}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 31}, {"DESCRICAO", "Compra sem estoque"},
               {"ATUALIZA_ESTOQUE_ENTRADA", "N"}});
    db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 3101}, {"CODIGO_EMPRESA", 1},
                                         {"SEQUENCIAL_CATEGORIA_ENTRADA", 31}});
    db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 3101}, {"SITUACAO", "D"}, {"TIPO_DOCUMENTO", 0},
                                        {"ORIGEM", "ES"}, {"SEQUENCIAL_NOTA", 3101}});
    NoConsole([&](TF_eDoc& f) {
        // With 1 the note passes although its category has no cancelling movement. With 0 the
        // missing movement counts and the call throws.
        EXPECT_NO_THROW(f.validarCategoriaNotaEntrada(1, 3101));
        try {
            f.validarCategoriaNotaEntrada(0, 3101);
            // Reached only if the call above did not throw. The try block takes the place of
            // EXPECT_THROW because the text is compared as well.
            ADD_FAILURE();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Atenção! Operação não permitida! É necessário parametrizar o Tipo de Movimentação "
                                   "de Estorno(Saída) na Categoria da Nota!\rCategoria de Entrada: 31-Compra sem estoque");
        }
        // Giving the category a cancelling movement is enough for the call that was just refused
        // to pass.
        db->Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET TIPO_MOVIMENTACAO_CANCELAMENTO = 7");
        EXPECT_NO_THROW(f.validarCategoriaNotaEntrada(0, 3101));
        EXPECT_TRUE(Contem(Log(f), "Categoria da Nota de Entrada Validada!!"));
    });
}

TEST_F(EDocTest, AReDeliveryIsListedOnlyWhenItsDeliveryOnThisManifestIsFinished)
{
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET REENTREGA = 1 WHERE SEQUENCIAL_PEDIDO = 30002");
    // Opens the console anew for each count, since the list reflects the tables as they stood when
    // it was read.
    const auto notas = [&] {
        int n = 0;
        NoConsole([&](TF_eDoc& f) { n = f.Q_Romaneio.RecordCount(); });
        return n;
    };
    // Order 30002 is now a re-delivery, so its note drops out and 2 of the 3 remain. A delivery
    // row in P changes nothing; once it is F the note is back and the count is 3.
    EXPECT_EQ(notas(), 2);
    db.Insert("TALVO_VEN.CONTROLE_PEDIDO_ENTREGAS",
              {{"SEQUENCIAL_PEDIDO", 30002}, {"SEQUENCIAL_ROMANEIO_REENTREGA", 3001}, {"SITUACAO", "P"}});
    EXPECT_EQ(notas(), 2);
    db->Execute("UPDATE TALVO_VEN.CONTROLE_PEDIDO_ENTREGAS SET SITUACAO = 'F'");
    EXPECT_EQ(notas(), 3);
}

// The model is the note's, else its order category's; the collection kind and bank are those of
// the note's receivable titles, else of its order's.
TEST_F(EDocTest, TheManifestListShowsEachNotesModelCategoryAndItsTitlesCollectionKind)
{
    db.Insert("TALVO_FIS.MODELO_DOCUMENTO_EFD", {{"ID_MODELO_DOCUMENTO_EFD", 3901}, {"CODIGO", "55"}});
    db.Insert("TALVO_FIS.MODELO_DOCUMENTO_EFD", {{"ID_MODELO_DOCUMENTO_EFD", 3902}, {"CODIGO", "01"}});
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET ID_MODELO_DOCUMENTO_EFD = 3901 WHERE ID_NOTA_FISCAL = 30001");
    // Orders 30001 and 30002 share this category and its model 01. Note 30001 has a model 55 of
    // its own, which wins; note 30002 has none and shows 01.
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET ID_MODELO_DOCUMENTO_EFD = 3902 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 3");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 3 WHERE SEQUENCIAL_PEDIDO IN (30001, 30002)");
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 2, CODIGO_BANCO = 1 "
                "WHERE SEQUENCIAL_NOTA_SAIDA = 30001");
    // This title names the order and no outgoing note, so it reaches note 30002 only by way of its
    // order. The title of 30001 is found by the note itself.
    db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 3901}, {"CODIGO_EMPRESA", 1},
                                           {"SEQUENCIAL_PEDIDO", 30002}, {"ID_ESPECIE_COBRANCA", 3},
                                           {"CODIGO_BANCO", 33}, {"VALOR", 10}});
    struct Caso {
        int nota;
        const char* modelo;
        const char* categoria;
        const char* especie;
        const char* banco;
    };
    // Note 30003 has no model, category or title in this data. It must still be listed, with empty
    // columns, instead of being dropped from the list.
    const Caso casos[] = {{30001, "55", "Venda", "Duplicata", "Banco do Brasil"},
                          {30002, "01", "Venda", "Dinheiro", "Santander"},
                          {30003, "", "", "", ""}};
    NoConsole([&](TF_eDoc& f) {
        for (const Caso& c : casos) {
            ASSERT_TRUE(f.Q_Romaneio.Locate("ID_NOTA_FISCAL", platform::text::Variant(c.nota))) << c.nota;
            EXPECT_EQ(f.Q_Romaneio.FieldByName("MODELO").AsString(), c.modelo) << c.nota;
            EXPECT_EQ(f.Q_Romaneio.FieldByName("CATEGORIA").AsString(), c.categoria) << c.nota;
            EXPECT_EQ(f.Q_Romaneio.FieldByName("ESPECIE_COBRANCA").AsString(), c.especie) << c.nota;
            EXPECT_EQ(f.Q_Romaneio.FieldByName("BANCO").AsString(), c.banco) << c.nota;
        }
    });
}

TEST_F(EDocTest, ANoteWithAReturnOccurrenceIsAnnouncedAndLeftOutOfTheCancellation)
{
    // Gives the order of note 30001 a return occurrence, which bars that note from cancellation
    // while 30003 stays free.
    db->Execute("INSERT INTO TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, SEQUENCIAL_PEDIDO, "
                "CODIGO_PRODUTO, QUANTIDADE) VALUES (3901, 30001, 300, 2)");
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001, 30003});
        EsperaBoletoSemHomologacao();
        f.btnEnvia->click();
        ASSERT_EQ(Situacao(30001), "A");
        ASSERT_EQ(Situacao(30003), "A");
        Marca(f, {30001, 30003});
        // The barred note is announced before the confirmation, with its number filled to eight
        // digits: 3001 becomes 00003001. The cancellation then goes on with 30003 alone.
        driver.ExpectMessage(MsgDlgType::Information,
                             "Nota fiscal [00003001] \rcontem Ocorrencia de Devolução não podendo ser cancelada!");
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Cancelar esta(s) NFe(s)?", mrYes);
        Justifica("Cliente desistiu da compra");
        f.btnCancela->click();
        // Every note of the batch has an occurrence: nothing is left to cancel.
        Marca(f, {30001});
        // With 30001 ticked alone nothing remains after the announcement, so the warning takes the
        // place of the confirmation.
        driver.ExpectMessage(MsgDlgType::Information,
                             "Nota fiscal [00003001] \rcontem Ocorrencia de Devolução não podendo ser cancelada!");
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Selecione uma nota para prosseguir! ");
        f.btnCancela->click();
    });
    driver.Verify();
    EXPECT_EQ(Situacao(30001), "A");
    EXPECT_EQ(Situacao(30003), "C");
}

// The demo's cattle purchase orders: 8401 lists its closed settlement's notes and the cancelled
// issue, not the open settlement's note in typing; 8402's slaughter date is closed in SIGSIF;
// 8403 has an ICMS collection guide and a return outgoing note, listed after the entry ones.
TEST_F(EDocTest, ThePurchaseOrderConsoleListsItsSettlementsNotesAndTheirBlocks)
{
    struct Caso {
        int ordem;
        std::vector<std::pair<int, const char*>> notas;
        bool sigsif;
        bool guia;
    };
    const Caso casos[] = {
        {8401, {{84011, "E"}, {84012, "E"}, {84013, "E"}}, false, false},
        {8402, {{84021, "E"}}, true, false},
        {8403, {{84031, "E"}, {84032, "S"}}, false, true},
    };
    for (const auto& c : casos) {
        const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
        bool mostrado = false;
        // The checks run inside the modal call, while the console is showing, because the two
        // flags are cleared once gerenciarOrdemCompra returns.
        driver.OnModal("F_eDoc", [&](Form&) {
            std::vector<std::pair<int, std::string>> notas;
            for (f->Q_OrdemCompra.First(); !f->Q_OrdemCompra.Eof(); f->Q_OrdemCompra.Next()) {
                notas.emplace_back(f->Q_OrdemCompra.FieldByName("ID_NOTA_FISCAL").AsInteger(),
                                   f->Q_OrdemCompra.FieldByName("TIPO").AsString());
                EXPECT_EQ(f->Q_OrdemCompra.FieldByName("SEL").AsInteger(), 0) << "issued notes come unticked";
            }
            // Builds the expected list with std::string in place of the char pointers, so the
            // types are compared by content and not by address.
            EXPECT_EQ(notas, (std::vector<std::pair<int, std::string>>(c.notas.begin(), c.notas.end()))) << c.ordem;
            EXPECT_EQ(f->V_ValidaSigSifApuracaoFechamentoAbate, c.sigsif) << c.ordem;
            EXPECT_EQ(f->V_ExistGuiaRecolhimento, c.guia) << c.ordem;
            EXPECT_EQ(f->PageControl1->ActivePage(), f->TabSheetOrdemCompra);
            EXPECT_FALSE(f->TabSheetNFe->TabVisible || f->TabSheetRomaneio->TabVisible);
            EXPECT_TRUE(f->Panel4->Visible);
            EXPECT_FALSE(f->GridOrdemCompra->Columns.back().Visible);
            mostrado = true;
            f->Close();
        });
        f->gerenciarOrdemCompra(c.ordem);
        // If the console had not been shown, none of the checks inside the lambda would have run;
        // this makes that a failure.
        EXPECT_TRUE(mostrado) << c.ordem;
        EXPECT_FALSE(f->V_ValidaSigSifApuracaoFechamentoAbate || f->V_ExistGuiaRecolhimento) << "cleared on return";
    }
    driver.Verify();
}

// A settlement's entry note opened alone lists and carries its order's collection guide.
TEST_F(EDocTest, ASettlementsEntryNoteOpenedAloneCarriesItsOrdersGuide)
{
    // Note 84031 belongs to order 8403, which has a guide, and 84011 to order 8401, which has
    // none. The flag must follow the order although only the note is given.
    const std::pair<int, bool> casos[] = {{84031, true}, {84011, false}};
    for (const auto& [nota, guia] : casos) {
        const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
        bool mostrado = false;
        driver.OnModal("F_eDoc", [&](Form&) {
            EXPECT_EQ(f->Q_NFe.FieldByName("ID_NOTA_FISCAL").AsInteger(), nota);
            // In the demo data the note's number is its id less 80000, so 84031 shows 4031.
            EXPECT_EQ(f->Q_NFe.FieldByName("NUMERO_DOCUMENTO").AsInteger(), nota - 80000) << nota;
            EXPECT_EQ(f->V_ExistGuiaRecolhimento, guia) << nota;
            mostrado = true;
            f->Close();
        });
        f->gerenciarNFe(nota);
        EXPECT_TRUE(mostrado) << nota;
        EXPECT_FALSE(f->V_ExistGuiaRecolhimento) << "cleared on return";
    }
    driver.Verify();
}

// Closing the second settlement of 8401 lists its note in typing, ticked for sending.
TEST_F(EDocTest, AClosedSettlementListsItsNoteInTypingTicked)
{
    // Settlement 8404 is the open one of order 8401. Closing it takes the list from three notes to
    // four, and the new one comes ticked because it is still in typing, unlike the issued notes.
    db->Execute("UPDATE TALVO_PEC.ACERTO SET ENCERRADO = 1 WHERE ID_ACERTO = 8404");
    const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
    driver.OnModal("F_eDoc", [&](Form&) {
        ASSERT_TRUE(f->Q_OrdemCompra.Locate("ID_NOTA_FISCAL", platform::text::Variant(84014)));
        EXPECT_EQ(f->Q_OrdemCompra.FieldByName("SEL").AsInteger(), 1);
        EXPECT_EQ(f->Q_OrdemCompra.FieldByName("NUMERO_DOCUMENTO").AsInteger(), 4014);
        EXPECT_EQ(f->Q_OrdemCompra.FieldByName("NOME_CLIENTE").AsString(), "Antônio Carlos Ribeiro");
        EXPECT_EQ(f->Q_OrdemCompra.RecordCount(), 4);
        f->Close();
    });
    f->gerenciarOrdemCompra(8401);
    driver.Verify();
}

// 8403's entry note and its return note ticked together: the entry goes first, nothing is sent.
TEST_F(EDocTest, AnEntryAndItsReturnNoteAreNotSentInOneLot)
{
    // Both notes are put in typing, so the order of entry and return is the one thing that can
    // stop the send.
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL IN (84031, 84032)");
    const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
    driver.OnModal("F_eDoc", [&](Form&) {
        Marca(f->Q_OrdemCompra, {84031, 84032});
        driver.ExpectMessage(MsgDlgType::Error,
                             "Por favor, selecione e envie primeiro a Nota de Entrada e depois a Nota de Devolução!");
        f->btnEnvia->Click();
        f->Close();
    });
    f->gerenciarOrdemCompra(8403);
    driver.Verify();
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/envia"), 0);
    EXPECT_EQ(Situacao(84031), "D");
    EXPECT_EQ(Situacao(84032), "D");
}

// No script for the console: showing it would fail the test.
TEST_F(EDocTest, APurchaseOrderWithoutNotesWarnsAndShowsNoConsole)
{
    const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
    driver.ExpectMessage(MsgDlgType::Warning, "Nenhum documento eletrônico (Próprio) a ser gerenciado");
    f->gerenciarOrdemCompra(8499);
    driver.Verify();
}

// Cancelling from the purchase-order page: the note's own number in the refusal, the order's
// closed slaughter date and its collection guide each stop before the confirmation.
TEST_F(EDocTest, CancellingAPurchaseOrdersNoteStopsAtItsOrdersBlocks)
{
    struct Caso {
        int ordem;
        int nota;
        // The warning that stops the cancellation, or null when the note is free to be cancelled
        // and must reach the confirmation.
        const char* mensagem;
    };
    // Orders 8401, 8402 and 8403 stop for three different reasons: the note's state, the closed
    // slaughter date and the guide. Note 84011 has none of them and shows that the page does not
    // simply refuse everything.
    const Caso casos[] = {
        {8401, 84013,
         "Não é permitido o cancelamento da(s) nota(s) 4013 pois somente é permitido o cancelamento de notas fiscais "
         "Autorizadas! "},
        {8402, 84021,
         "Atenção! Operação não permitida, Data de Abate está fechada na Apuração do Mapa de Abate SIGSIF. Caso seja "
         "necessário reabra a apuração.!"},
        {8403, 84031,
         "Atenção! Operação não permitida, Nota(s) de Entrada de Acerto selecionada(s) possui(em) Guia(s) de "
         "Recolhimento de ICMS vinculada(s). Deverá excluir todas as Guia Recolhimento ICMS Antes de prosseguir com o "
         "cancelamento."},
        {8401, 84011, nullptr},
    };
    for (const auto& c : casos) {
        const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
        driver.OnModal("F_eDoc", [&](Form&) {
            Marca(f->Q_OrdemCompra, {c.nota});
            if (c.mensagem) {
                driver.ExpectMessage(MsgDlgType::Warning, c.mensagem);
                // A block leaves the handler as EAbort, which Click passes on to the caller, so it
                // has to be taken here before the form is closed.
                EXPECT_THROW(f->btnCancela->Click(), platform::db::EAbort) << c.nota;
            } else {
                // The answer is no, so reaching the question is proved without changing the note.
                driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Cancelar esta(s) NFe(s)?", mrNo);
                f->btnCancela->Click();
            }
            f->Close();
        });
        f->gerenciarOrdemCompra(c.ordem);
        driver.Verify();
        // 84013 was cancelled beforehand and the others were authorised, so these are the states
        // from before the click in all four cases.
        EXPECT_EQ(Situacao(c.nota), c.nota == 84013 ? "C" : "A");
    }
}

// The order page's "Observações": an authorised entry note is refused; a settlement note in
// typing gets the text in its entry note.
TEST_F(EDocTest, ThePurchaseOrdersObservationsAreWrittenToTheEntryNote)
{
    // Note 84014 is in typing and is listed only once its settlement is closed.
    db->Execute("UPDATE TALVO_PEC.ACERTO SET ENCERRADO = 1 WHERE ID_ACERTO = 8404");
    const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
    driver.OnModal("F_eDoc", [&](Form&) {
        Marca(f->Q_OrdemCompra, {84011});
        driver.ExpectMessage(MsgDlgType::Warning, "Somente é permitido alterar observações de notas fiscais em digitaçao!");
        EXPECT_THROW(f->btnObservacoesCompraGado->Click(), platform::db::EAbort);
        Marca(f->Q_OrdemCompra, {84014});
        // The window opens within the click below, so its script is laid first. It runs as a
        // second modal inside the console's own.
        driver.OnModal("F_eDocObservacao", [&](Form& janela) {
            auto& d = dynamic_cast<TF_eDocObservacao&>(janela);
            EXPECT_FALSE(d.DBMemo1->ReadOnly);
            d.DBMemo1->set_text("Gado entregue na fazenda");
            d.B_Grava->click();
        });
        f->btnObservacoesCompraGado->Click();
        f->Close();
    });
    f->gerenciarOrdemCompra(8401);
    driver.Verify();
    // Read from the entry note's table, because the text must end there and not merely in the
    // window's memo.
    EXPECT_EQ(db->Execute("SELECT OBSERVACOES_ADICIONAIS FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 84014")
                  .rows.at(0).at(0).AsString(),
              "Gado entregue na fazenda");
}

// A note collected by a card kind, its order's or else its own, gets no slip.
TEST_F(EDocTest, ANoteCollectedByCardIsLeftOutOfTheSlips)
{
    // The type CA is what marks this collection kind as a card.
    db->Execute("INSERT INTO TALVO_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (39901, 'Cartão', 'CA')");
    // Orders 30002 and 30003 lose their kind, so the note's own kind decides for them. 30001 has
    // the card through its order, 30002 through the note, 30003 not at all.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = NULL WHERE SEQUENCIAL_PEDIDO IN (30002, 30003)");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 39901 WHERE SEQUENCIAL_PEDIDO = 30001");
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET ID_ESPECIE_COBRANCA = 39901 WHERE ID_NOTA_FISCAL = 30002");
    // The query takes its notes from list 7, so the ids are put there before it is opened.
    for (int nota : {30001, 30002, 30003})
        U_TALVO::InsereClausulaIn(7, platform::text::Variant(nota));
    const platform::ui::Owned<TF_eDoc> f(platform::ui::Create<TF_eDoc>(nullptr));
    f->Q_Documentos_Financeiros.Open();
    std::map<int, std::string> duplicata;
    for (; !f->Q_Documentos_Financeiros.Eof(); f->Q_Documentos_Financeiros.Next())
        duplicata[f->Q_Documentos_Financeiros.FieldByName("ID_NOTA_FISCAL").AsInteger()] =
            f->Q_Documentos_Financeiros.FieldByName("DUPLICATA").AsString();
    // S marks a note that is left out of the slips: both card notes get it, whichever way the card
    // was found, and 30003 keeps N.
    EXPECT_EQ(duplicata, (std::map<int, std::string>{{30001, "S"}, {30002, "S"}, {30003, "N"}}));
}
