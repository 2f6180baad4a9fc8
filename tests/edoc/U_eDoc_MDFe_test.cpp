/*
 * Drives the MDF-e page of the e-doc console: building the TX2 text, sending, resolving,
 * cancelling, closing, mailing, exporting and printing. The fake manager answers by access key and
 * can be scripted to reject, to stay pending or to refuse. A test lists ids under key 16, opens
 * the console through NoConsole, ticks rows with Marca and clicks; it then compares the MDFE row,
 * the recorded requests and the console's log. The situation column goes from 'D' in typing
 * through 'P' in processing to 'A' authorised, 'C' cancelled or 'E' closed. Where an action has to
 * be refused beforehand, the request count shows that the manager was not reached.
 */
#include "tests/edoc/EDocFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/edoc/DocumentoTX2.h"
#include "tests/edoc/FakeManagerMDFe.h"

#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO_Arquivos.h"
#include "edoc/U_eDocObservacao.h"
#include "platform/db/Database.h"
#include "platform/os/Files.h"
#include "platform/os/testing/RecordingShell.h"

#include <fstream>
#include <sstream>

using edoc::testing::DesfechoMDFe;
using namespace platform::ui;
using platform::text::Variant;

namespace {

// The access keys of demo MDF-e 1 and 2. They must equal the keys in the database, because the
// tests use them to script the fake manager and to ask it for a document's state.
const std::string kChave1 = "50261212345678000195580010000031121000000019";
const std::string kChave2 = "50261212345678000195580010000031131000000024";

// Read in binary mode so that the line ends stay as they are in the file. A file that cannot be
// opened gives an empty string, which then shows up as a failed comparison and not as an error on
// opening.
std::string Golden(const std::string& nome)
{
    std::ifstream in(std::string(talvo::test::SourcePath("tests/edoc")) + "/golden/" + nome, std::ios::binary);
    std::stringstream texto;
    texto << in.rdbuf();
    return texto.str();
}

// Looks for a whole line: "CUF_5=50" does not match a line that merely contains it.
bool Contem(const std::vector<std::string>& linhas, const std::string& texto)
{
    return std::find(linhas.begin(), linhas.end(), texto) != linhas.end();
}

// Looks for a line beginning with the text, for answers whose tail varies. An empty list gives
// false.
bool ComecaCom(const std::vector<std::string>& linhas, const std::string& inicio)
{
    return std::any_of(linhas.begin(), linhas.end(), [&](const std::string& l) { return l.rfind(inicio, 0) == 0; });
}

}

// The demo MDF-e 1 to 5 of manifests 112 to 116 ('D', 'A', 'G', 'C', 'E'), the console opened on
// those listed under key 16 as the billing console's "e&Doc" leaves them.
class MDFeTest : public EDocTest {
protected:
    void SetUp() override
    {
        EDocTest::SetUp();
        // A fixed offset for the database session makes the generated times end in -03:00 whatever
        // the machine's own zone; the TX2 text and the closing event are both compared with that
        // offset.
        db.Session().SetTimeZone("-03:00");
        // Gives the note behind document row 4001 a fixed access key. The subselect goes through
        // the document row, so the note's id need not be known here.
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET CHAVE_ACESSO = '50261212345678000195550010000001211000101211' "
                    "WHERE ID_NOTA_FISCAL = (SELECT ID_NOTA_FISCAL FROM TALVO_FIS.MDFE_DOCUMENTO WHERE ID_MDFE_DOCUMENTO = 4001)");
    }

    // Hides the NoConsole of the base fixture. Key 16 is cleared before the ids are inserted, so a
    // test can open several consoles in turn with different lists; the ids of the last call stay
    // in the table when it returns.
    void NoConsole(std::initializer_list<int> mdfes, const std::function<void(TF_eDoc&)>& passos)
    {
        U_TALVO::LimpaClausulaIn(16);
        for (int id : mdfes)
            U_TALVO::InsereClausulaIn(16, Variant(id));
        const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
        // With EDOC_DEPURA set in the environment, the error form is answered by printing its
        // technical message and closing it. Without the variable no handler is registered for that
        // form here.
        if (std::getenv("EDOC_DEPURA"))
            driver.OnModal("F_Erro", [](Form& e) {
                std::cerr << "ERRO: " << dynamic_cast<TF_Erro&>(e).sMensagemTecnica << "\n";
                e.Close();
            });
        driver.OnModal("F_eDoc", [&](Form&) {
            passos(*f);
            f->Close();
        });
        f->gerenciarMDFe();
    }
    // Leaves only the given MDF-e ticked.
    static void Marca(TF_eDoc& f, std::initializer_list<int> mdfes)
    {
        // Each listed row is written, with 1 for the given ids and 0 for the rest, so an empty
        // list unticks all. Post comes before Next, so that the edit is stored before the cursor
        // moves. An id that the console does not list is ignored.
        auto& lista = f.Q_MDFe;
        for (lista.First(); !lista.Eof(); lista.Next()) {
            lista.Edit();
            const int id = lista.FieldByName("ID_MDFE").AsInteger();
            lista.FieldByName("SEL").SetValue(Variant(std::find(mdfes.begin(), mdfes.end(), id) != mdfes.end() ? 1 : 0));
            lista.Post();
        }
    }
    // The column name is joined into the statement because a bind variable cannot stand for a
    // name; the id is bound. An id without a row makes at(0) throw.
    Variant Coluna(const std::string& coluna, int id)
    {
        return db->Execute("SELECT " + coluna + " FROM TALVO_FIS.MDFE WHERE ID_MDFE = :1", {{"", id}}).rows.at(0).at(0);
    }
    std::string Situacao(int id) { return Coluna("SITUACAO_MDFE", id).AsString(); }
    // Builds the text without sending it. The call is not a pure read: montarTX2MDFe also stores
    // the text in ARQUIVO_TX2, as the golden test checks.
    std::vector<std::string> TX2(TF_eDoc& f, int id)
    {
        TF_eDoc::TMDFe mdfe;
        mdfe.id_mdfe = id;
        f.montarTX2MDFe(mdfe, 7);
        return mdfe.MDFe;
    }
    const std::vector<std::string>& Log() const { return log_; }
    // Copies the progress lines out of the form, which is destroyed when NoConsole returns. Call
    // it as the last step: Log() holds the state of the latest copy and is empty if none was made.
    void GuardaLog(TF_eDoc& f) { log_ = f.RichProgresso->Lines(); }
    // The clerk switches the mode box to contingency and confirms it.
    void PoeEmContingencia(TF_eDoc& f)
    {
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente mudar o Modo de Transmissão?", mrYes);
        driver.ExpectMessage(MsgDlgType::Information, "Modo de Emissão alterado com sucesso para Contingência \r"
                                                      "Informe o Motivo da Contingência.");
        // Setting the index changes the box without raising the dialogs, so the change handler is
        // called by hand; it is what asks for the confirmation queued above and then reports the
        // new mode.
        f.comboModo->SetItemIndex(1);
        f.comboModo->OnChange(f.comboModo);
    }
    edoc::testing::FakeManagerMDFe& mdfe() { return mdfe_; }

    std::vector<std::string> log_;
    edoc::testing::FakeManagerMDFe mdfe_{manager};
};

// Compares the whole text with a stored file and then checks single rules of order and content,
// which point to the rule concerned when the whole comparison fails.
TEST_F(MDFeTest, GoldenTX2OfTheDemoMDFe)
{
    NoConsole({1}, [&](TF_eDoc& f) {
        TF_eDoc::TMDFe mdfe;
        mdfe.id_mdfe = 1;
        f.montarTX2MDFe(mdfe, 7);
        EXPECT_EQ(mdfe.chave_acesso, kChave1);
        const std::string texto = U_eDoc::TextoLista(mdfe.MDFe);
        EXPECT_EQ(texto, Golden("mdfe_1.tx2"));
        // The same text must also have been written to the MDF-e's row while it was being built.
        EXPECT_EQ(Coluna("ARQUIVO_TX2", 1).AsString(), texto);
        const auto& l = mdfe.MDFe;
        // The header closes before any group; the unloading place holds its documents.
        const auto posicao = [&](const std::string& linha) { return std::find(l.begin(), l.end(), linha) - l.begin(); };
        // find gives the first occurrence, so these lines compare where each group first appears;
        // a line that does not occur counts as standing after all the others.
        EXPECT_LT(posicao("salvarenviMDFe"), posicao("incluirinfMunCarrega"));
        EXPECT_LT(posicao("incluirinfMunDescarga"), posicao("incluirinfNFe"));
        EXPECT_LT(posicao("salvarinfNF"), posicao("salvarinfMunDescarga"));
        EXPECT_LT(posicao("INCLUIRNAVER"), posicao("salvarseg"));
        EXPECT_LT(posicao("salvarinfPag"), posicao("incluirComp"));
        // The fourth decimal has to survive: with three decimals the same weight would read
        // 1000.000.
        EXPECT_TRUE(Contem(l, "qCarga_75=1000.0001"));
        EXPECT_TRUE(Contem(l, "CUF_5=50"));
        EXPECT_TRUE(Contem(l, "dhEmi_14=2026-12-15T08:30:00-03:00"));
        EXPECT_FALSE(Contem(l, "INCLUIRINFCONTRATANTE")) << "a CIOT and a toll voucher leave the contractor out";
        EXPECT_TRUE(Contem(l, "PIX_215=financeiro@rodovia.example"));
        // The PIX line takes the place of the bank's lines, so no line may begin with
        // codBanco_191.
        EXPECT_FALSE(ComecaCom(l, "codBanco_191="));
        EXPECT_EQ(std::count(l.begin(), l.end(), "INCLUIRNAVER"), 1) << "a blank endorsement is no group";
    });
}

// Each switch follows the validity date of its note against the server's clock.
TEST_F(MDFeTest, TechnicalNotesTurnTheirFieldsOn)
{
    struct Caso {
        const char* vigencia;
        bool ligada;
    };
    // The boundary counts as in force: a date of SYSDATE switches the fields on, while SYSDATE + 1
    // is still in the future and leaves them off. The third case shows that a date in the past is
    // not enough by itself, as 01/01/2021 also gives off.
    for (const Caso& caso : {Caso{"SYSDATE + 1", false}, Caso{"SYSDATE", true},
                             Caso{"TO_DATE('01/01/2021', 'DD/MM/YYYY')", false}}) {
        db->Execute(std::string("UPDATE TALVO_NFE.VIGENCIA_NOTA_TECNICA SET DATA_VIGENCIA = ") + caso.vigencia +
                    " WHERE CODIGO_NOTA = '2021.001'");
        NoConsole({1}, [&](TF_eDoc& f) {
            EXPECT_EQ(f.notaTecnica2021001Vigente(1), caso.ligada) << caso.vigencia;
            const auto l = TX2(f, 1);
            // The switch exchanges lines rather than only adding them: on gives the PIX line and
            // the two vehicle and toll fields, off gives the bank and agency lines. Testing for
            // equality with caso.ligada covers both directions.
            EXPECT_EQ(Contem(l, "PIX_215=financeiro@rodovia.example"), caso.ligada) << caso.vigencia;
            EXPECT_EQ(Contem(l, "codBanco_191=001"), !caso.ligada) << caso.vigencia;
            EXPECT_EQ(Contem(l, "codAgencia_192=12345"), !caso.ligada) << caso.vigencia;
            EXPECT_EQ(Contem(l, "tpValePed_rodo_212=01"), caso.ligada) << caso.vigencia;
            EXPECT_EQ(Contem(l, "CATEGCOMBVEIC_RODO_213=04"), caso.ligada) << caso.vigencia;
            EXPECT_TRUE(Contem(l, "vAdiant_216=1000.00")) << "note 2021.002 is in force";
        });
    }
    NoConsole({1}, [&](TF_eDoc& f) { EXPECT_FALSE(f.notaTecnicaVigente("2021.001", 1.01, 999)); });
}

// A CT-e document states its CT-e's own key; a row without a CT-e of the system, the key it holds.
TEST_F(MDFeTest, ACTeDocumentStatesItsCTesKey)
{
    const std::string chave = "50261212345678000195570010000095011000095012";
    db.Insert("TALVO_FIS.CTE", {{"ID_CTE", 4901}, {"CODIGO_EMPRESA", 1}, {"CHAVE_ACESSO", chave}});
    // Row 4201 has a CT-e and also a key of its own that differs from the CT-e's; row 4202 has no
    // CT-e. The text must hold the CT-e's key for the first and the stored key for the second, and
    // the stored key of 4201 must not appear at all.
    for (const auto& [id, cte, guardada] :
         {std::tuple{4201, Variant(4901), Variant("50261212345678000195570010000000011000000010")},
          std::tuple{4202, Variant::Null(), Variant("50261255666777000199570010000000771000000778")}})
        db.Insert("TALVO_FIS.MDFE_DOCUMENTO", {{"ID_MDFE_DOCUMENTO", id}, {"ID_MDFE", 1}, {"MODELO_TIPO", 1},
                                               {"MUNICIPIO_DESCARREGAMENTO_ID", 2}, {"ID_CTE", cte},
                                               {"CHAVE_ACESSO", guardada}});
    NoConsole({1}, [&](TF_eDoc& f) {
        const auto l = TX2(f, 1);
        EXPECT_TRUE(Contem(l, "chCTe_49=" + chave));
        EXPECT_TRUE(Contem(l, "chCTe_49=50261255666777000199570010000000771000000778"));
        EXPECT_FALSE(Contem(l, "chCTe_49=50261212345678000195570010000000011000000010"));
    });
}

TEST_F(MDFeTest, TheContractorGoesOnlyWithoutACompleteCiotAndWithoutTolls)
{
    // Works in steps on the same console: first the CIOT loses its responsible, then the toll
    // vouchers are deleted, then the documents. The text is rebuilt after each step, so each
    // expectation rests on the changes before it as well.
    db->Execute("UPDATE TALVO_FIS.MDFE_CIOT SET CNPJ_RESPONSAVEL_CIOT = NULL");
    NoConsole({1}, [&](TF_eDoc& f) {
        auto l = TX2(f, 1);
        EXPECT_FALSE(Contem(l, "INCLUIRINFCIOT")) << "a CIOT without its responsible is no group";
        EXPECT_FALSE(Contem(l, "INCLUIRINFCONTRATANTE")) << "the toll voucher still leaves it out";
        db->Execute("DELETE FROM TALVO_FIS.MDFE_VALE_PEDAGIO");
        l = TX2(f, 1);
        EXPECT_TRUE(Contem(l, "INCLUIRINFCONTRATANTE"));
        EXPECT_TRUE(Contem(l, "NroContrato_219=CT-2026-1"));
        EXPECT_TRUE(Contem(l, "vContratoGlobal_220=3500.00"));
        EXPECT_FALSE(Contem(l, "incluirdisp"));
        // With no documents left, the group of the unloading place disappears together with the
        // lines of the notes it would hold.
        db->Execute("DELETE FROM TALVO_FIS.MDFE_DOCUMENTO WHERE ID_MDFE = 1");
        l = TX2(f, 1);
        EXPECT_FALSE(Contem(l, "incluirinfMunDescarga"));
        EXPECT_FALSE(Contem(l, "incluirinfNFe"));
    });
}

TEST_F(MDFeTest, ALotAuthorisesTheMDFeAndLogsTheAnswers)
{
    // MDF-e 2 is listed but not ticked. One send request and exactly two log records, both for
    // 3112, show that the lot took the ticked one alone.
    NoConsole({1, 2}, [&](TF_eDoc& f) {
        Marca(f, {1});
        f.btnEnvia->click();
        GuardaLog(f);
    });
    EXPECT_EQ(Situacao(1), "A");
    EXPECT_FALSE(Coluna("NUMERO_PROTOCOLO", 1).IsNull());
    EXPECT_FALSE(Coluna("DATA_AUTORIZACAO", 1).IsNull());
    EXPECT_NE(Coluna("ARQUIVO_MDFE", 1).AsString().find("<mdfeProc"), std::string::npos);
    EXPECT_EQ(Coluna("USUARIO_TRANSMISSAO", 1).AsString(), "OPERADOR");
    // Compares what the manager received with the stored column, which rules out a text that is
    // built a second time with other contents.
    EXPECT_EQ(Coluna("ARQUIVO_TX2", 1).AsString(), mdfe().TX2(kChave1)) << "the text sent is the text stored";
    EXPECT_TRUE(Contem(Log(), "MDFe: 3112 : Resultado: 100  Autorizado o uso do MDF-e")) << ::testing::PrintToString(Log());
    // Sorted downwards by text, "Retorno..." comes before "Consulta...", so the positions below do
    // not follow the order in which the records were written.
    const auto registros =
        db->Execute("SELECT OBSERVACAO FROM TALVO.LOG_TALVO WHERE FORM = 'F_eDoc' ORDER BY 1 DESC").rows;
    ASSERT_EQ(registros.size(), 2u);
    EXPECT_EQ(registros[0][0].AsString().rfind("Retorno MDFE - 3112 - ", 0), 0u);
    EXPECT_EQ(registros[1][0].AsString().rfind("Consulta MDFE - 3112 - ", 0), 0u);
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/mdfe/envia"), 1);
}

// The MDF-e page's buttons pass the console's checks: a console without control sends, resolves and cancels nothing.
TEST_F(MDFeTest, WithoutControlSendResolveAndCancelRefuseOnTheMDFePage)
{
    // Pointers to members let one loop press three different buttons: f.*botao picks the button in
    // the console just opened, and the text beside it is the warning that belongs to it.
    const std::pair<Button* TF_eDoc::*, const char*> botoes[] = {
        {&TF_eDoc::btnEnvia, "Atenção! \"Não poder ser efetuado o Envio do Documento Fiscal\"! Processo sem Controle."},
        {&TF_eDoc::btnResolve, "Atenção! \"Não poder ser efetuado o Evento de Resolver\"! Processo sem Controle."},
        {&TF_eDoc::btnCancela,
         "Atenção! \"Não poder ser efetuado o Cancelamento do Documento Fiscal\"! Processo sem Controle."}};
    for (const auto& [botao, aviso] : botoes) {
        SCOPED_TRACE(aviso);
        NoConsole({1}, [&](TF_eDoc& f) {
            Marca(f, {1});
            f.FSemControle = true;
            driver.ExpectMessage(MsgDlgType::Warning, aviso);
            // The warning is followed by EAbort, which leaves the click handler before a request
            // is made. The situation still 'D' and the zero send count after the loop confirm it.
            EXPECT_THROW((f.*botao)->Click(), platform::db::EAbort);
        });
        driver.Verify();
    }
    EXPECT_EQ(Situacao(1), "D");
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/mdfe/envia"), 0);
}

// The transmission road leaves a rejected MDF-e in processing; Resolve puts it back in typing,
// in the normal form, and discards it at the manager.
TEST_F(MDFeTest, ARejectionStaysInProcessingUntilResolveDiscardsIt)
{
    // Scripted before the console opens, so that the send meets the rejection. The row then stays
    // in 'P' while the manager holds the document as rejected, and the two are brought together
    // only by Resolve.
    mdfe().RoteiroEnvio(kChave1, DesfechoMDFe::Rejeitado);
    NoConsole({1}, [&](TF_eDoc& f) {
        f.btnEnvia->click();
        EXPECT_EQ(Situacao(1), "P");
        EXPECT_EQ(mdfe().Situacao(kChave1), "REJEITADA");
        // The emission form is set to 2 by hand, so that finding 1 afterwards can only be the work
        // of Resolve.
        db->Execute("UPDATE TALVO_FIS.MDFE SET FORMA_EMISSAO = 2 WHERE ID_MDFE = 1");
        f.btnResolve->click();
        GuardaLog(f);
    });
    EXPECT_EQ(Situacao(1), "D");
    EXPECT_EQ(Coluna("FORMA_EMISSAO", 1).AsInteger(), 1);
    EXPECT_EQ(mdfe().Situacao(kChave1), "") << "discarded";
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/mdfe/resolve"), 0) << "a rejected MDF-e is not resolved again";
    EXPECT_TRUE(ComecaCom(Log(), "MDFe: 3112 : Resultado: 225  Rejeição")) << ::testing::PrintToString(Log());
}

// The lot's consult answers are matched to the selection by key: a line that names none of the selected MDF-e
// is no answer for any of them, and the MDF-e waits in processing for Resolve.
TEST_F(MDFeTest, AConsultLineWithoutTheKeyOfASelectedMDFeChangesNoMDFe)
{
    mdfe().ConsultaSemChave(kChave1);
    NoConsole({1}, [&](TF_eDoc& f) {
        f.btnEnvia->click();
        GuardaLog(f);
    });
    // The manager did authorise the document; only its answer line lacks the key. The row
    // therefore stays in 'P' without a protocol, since authorising a document on a line that
    // cannot be matched could hit the wrong one.
    EXPECT_EQ(mdfe().Situacao(kChave1), "AUTORIZADA");
    EXPECT_EQ(Situacao(1), "P");
    EXPECT_TRUE(Coluna("NUMERO_PROTOCOLO", 1).IsNull());
    // The log is compared as a whole, empty last line included, so an additional line for the
    // unmatched answer would fail the test.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Montando lote de envio MDFe...", "MDFe 3112 adicionado ao lote.",
                                                "Enviando Lote...aguardando retorno da SEFAZ", ""}))
        << "no answer read, and no error for a line that is no one's";
}

TEST_F(MDFeTest, ResolveAuthorisesAnMDFeTheManagerLeftPendingAndARefusalGoesBackToTyping)
{
    // The send leaves the document pending at the manager, so the row stays in 'P'. The later
    // click on Resolve asks again, gets the authorisation and writes a log record with its own
    // prefix.
    mdfe().RoteiroEnvio(kChave1, DesfechoMDFe::Pendente);
    NoConsole({1}, [&](TF_eDoc& f) {
        f.btnEnvia->click();
        EXPECT_EQ(Situacao(1), "P") << "a document still on its way changes nothing";
        f.btnResolve->click();
        GuardaLog(f);
    });
    EXPECT_EQ(Situacao(1), "A");
    EXPECT_TRUE(Contem(Log(), "MDFe: 3112 : Resultado: 100  Autorizado o uso do MDF-e")) << ::testing::PrintToString(Log());
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO.LOG_TALVO WHERE OBSERVACAO LIKE 'Resolve MDFE - 3112 - %'")
                  .rows[0][0].AsInteger(), 1);
    // A key the manager never had: the resolve is refused and the MDF-e goes back to typing.
    db->Execute("UPDATE TALVO_FIS.MDFE SET SITUACAO_MDFE = 'P' WHERE ID_MDFE = 2");
    NoConsole({2}, [&](TF_eDoc& f) {
        f.btnResolve->click();
        GuardaLog(f);
    });
    EXPECT_EQ(Situacao(2), "D");
    // GuardaLog replaced the earlier copy, so these lines come from the second console only.
    const auto log = Log();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l.find("EspdManMDFeHandleNotFoundException") != std::string::npos;
    })) << ::testing::PrintToString(log);
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/mdfe/descarta"), 1) << "a discard is tried, as the message names another handle";
}

TEST_F(MDFeTest, TypingAndProcessingTogetherAreRefusedByBothActions)
{
    // One MDF-e in 'D' and one in 'P' are both ticked. Each action accepts a single state, so the
    // mix is refused by both, and the warnings point to the other button.
    db->Execute("UPDATE TALVO_FIS.MDFE SET SITUACAO_MDFE = 'P' WHERE ID_MDFE = 2");
    NoConsole({1, 2}, [&](TF_eDoc& f) {
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Somente é permitido enviar MDFe em Digitação!\rUtilize o "
                                                  "botão resolver caso tenha MDFe em Processamento.");
        f.btnEnvia->click();
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Somente é permitido resolver MDFe em Processamento!\r"
                                                  "Utilize o botão enviar caso tenha MDFe em Digitação.");
        f.btnResolve->click();
        // An empty list unticks each row, which leads to the third refusal: nothing is selected.
        Marca(f, {});
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Selecione um MDFe para prosseguir! ");
        f.btnEnvia->click();
    });
    driver.Verify();
    EXPECT_EQ(Situacao(1), "D");
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/mdfe/envia"), 0);
}

TEST_F(MDFeTest, ContingencyNeedsAMotiveAndItsRegisteredLineKeepsItsKey)
{
    // In contingency a send without a motive is refused and leaves the row in typing, and Resolve
    // is refused for the mode itself. Only after a motive has been chosen does the same button
    // send.
    NoConsole({1}, [&](TF_eDoc& f) {
        PoeEmContingencia(f);
        EXPECT_EQ(mdfe().Modo(), "Contingencia");
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Informe o motivo da Contingência para prosseguir! ");
        f.btnEnvia->click();
        EXPECT_EQ(Situacao(1), "D");
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Somente é possível utilizar o Resolve no modo Normal!");
        f.btnResolve->click();
        // The box's items are replaced by a single motive, so index 0 is certain to be the text
        // expected in the row afterwards.
        f.ComboBoxMotivoContingencia->Items = {"Falha de comunicação com a SEFAZ"};
        f.ComboBoxMotivoContingencia->SetItemIndex(0);
        f.btnEnvia->click();
        GuardaLog(f);
    });
    driver.Verify();
    // A contingency send does not authorise: the row waits in 'P' with form 2, the motive and the
    // date, and the log tells of the issue in contingency.
    EXPECT_EQ(Situacao(1), "P");
    EXPECT_EQ(Coluna("FORMA_EMISSAO", 1).AsInteger(), 2);
    EXPECT_EQ(Coluna("CONTINGENCIA_JUSTIFICATIVA", 1).AsString(), "Falha de comunicação com a SEFAZ");
    EXPECT_FALSE(Coluna("CONTINGENCIA_DATA", 1).IsNull());
    EXPECT_TRUE(Contem(Log(), "MDFe: 3112 : Resultado: MDFe emitido em Contingência")) << ::testing::PrintToString(Log());
}

// A motive the column cannot hold stops the lot before the manager, with the database's message on the same line.
TEST_F(MDFeTest, AContingencyMotiveTheRecordCannotHoldStopsTheLot)
{
    NoConsole({1}, [&](TF_eDoc& f) {
        PoeEmContingencia(f);
        // 300 characters are more than the column takes, so the update that records the emission
        // form fails and the lot ends before a request is made.
        f.ComboBoxMotivoContingencia->Items = {std::string(300, 'X')};
        f.ComboBoxMotivoContingencia->SetItemIndex(0);
        f.btnEnvia->click();
        GuardaLog(f);
    });
    driver.Verify();
    const std::string inicio = "Problemas ao setar a forma de Emissão do MDFe! ";
    // Asserted because back() on an empty vector is undefined.
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().back().rfind(inicio, 0), 0u) << Log().back();
    // The character after the prefix must not be a carriage return, so the database's message
    // continues on the same line. With no message at all substr would give an empty string and
    // also pass, which is why the next check demands that the line be longer than the prefix.
    EXPECT_NE(Log().back().substr(inicio.size(), 1), "\r") << Log().back();
    EXPECT_GT(Log().back().size(), inicio.size());
    EXPECT_EQ(Situacao(1), "D");
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/mdfe/envia"), 0);
}

TEST_F(MDFeTest, AnMDFeWithoutKeyStopsTheLotBeforeTheManager)
{
    // Without a key the document cannot be named to the manager. The lot stops with a line in the
    // log, not a dialog, and no request is sent.
    db->Execute("UPDATE TALVO_FIS.MDFE SET CHAVE_ACESSO = NULL WHERE ID_MDFE = 1");
    NoConsole({1}, [&](TF_eDoc& f) {
        f.btnEnvia->click();
        GuardaLog(f);
    });
    EXPECT_EQ(Log().back(), "Atenção! A Chave de acesso não foi gerada corretamente!");
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/mdfe/envia"), 0);
}

// Only "Normal" written so selects the normal item; the SEFAZ text follows its code.
TEST_F(MDFeTest, TheStatusAnswerSetsTheLabelsAndTheMode)
{
    // Feeds status answers directly to exibirStatusServicoMDFe, without a request, and then has
    // the mode read through the manager.
    struct Caso {
        const char* modo;
        int item;
    };
    NoConsole({1}, [&](TF_eDoc& f) {
        // Item 1 is what remains for any mode not written exactly "Normal": "NORMAL" and
        // "Contingencia" both lead to it. It is also the item that shows the box for the motive.
        for (const Caso& caso : {Caso{"Normal", 0}, Caso{"NORMAL", 1}, Caso{"Contingencia", 1}}) {
            // The answer consists of marked fields ended by a bar. The label takes the text behind
            // the marker, and for the SEFAZ also drops the code: "NORMAL=107 Serviço em Operação"
            // is shown as "Serviço em Operação".
            f.exibirStatusServicoMDFe(std::string("AMBIENTE=2 - Homologação|\r\nMODOATUAL=") + caso.modo +
                                      "|\r\nNORMAL=107 Serviço em Operação|\r\n[Estatística]\r\nEnviadas=0");
            EXPECT_EQ(f.comboModo->ItemIndex(), caso.item) << caso.modo;
            EXPECT_EQ(f.GroupBoxMotivoContingencia->Visible, caso.item == 1) << caso.modo;
            EXPECT_EQ(f.lblAmbiente->Caption, "2 - Homologação");
            EXPECT_EQ(f.lblSefaz->Caption, "Serviço em Operação");
        }
        // A marker the answer lacks drops nothing and leaves the text before it empty.
        f.exibirStatusServicoMDFe("MODOATUAL=Normal|\r\nNORMAL=107 Serviço em Operação|\r\n[Estatística]");
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
        EXPECT_EQ(f.lblAmbiente->Caption, "");
        EXPECT_EQ(f.lblSefaz->Caption, "Serviço em Operação");
        // An answer with none of the markers must not throw: the mode falls back to item 1 and the
        // SEFAZ label is emptied rather than keeping the previous text.
        f.exibirStatusServicoMDFe("Serviço indisponível");
        EXPECT_EQ(f.comboModo->ItemIndex(), 1);
        EXPECT_EQ(f.lblSefaz->Caption, "");
        // On showing, the mode is the MDF-e service's at the manager.
        f.comboModo->SetItemIndex(1);
        // The count before the call shows that lerModoEmissao makes exactly one request, so back()
        // is certain to be that one.
        const auto pedidos = manager.Requisicoes().size();
        f.lerModoEmissao();
        ASSERT_EQ(manager.Requisicoes().size(), pedidos + 1);
        EXPECT_EQ(manager.Requisicoes().back().caminho, "/ManagerAPIWeb/mdfe/modo");
        // The box was put on item 1 just before the call, so item 0 can only come from the
        // manager's answer.
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
        EXPECT_FALSE(f.GroupBoxMotivoContingencia->Visible);
    });
    const auto pedidos = manager.Requisicoes();
    EXPECT_NE(std::find_if(pedidos.begin(), pedidos.end(),
                           [](const auto& r) { return r.caminho == "/ManagerAPIWeb/mdfe/modo" && r.parametros.count("getconfig"); }),
              pedidos.end())
        << "the console asks the MDF-e mode when it shows";
}

// "Atualiza" on the MDF-e page asks the MDF-e service; an answer short of some markers is read as far
// as it goes.
TEST_F(MDFeTest, TheStatusButtonOnTheMDFePageAsksTheMDFeService)
{
    NoConsole({1}, [&](TF_eDoc& f) {
        ASSERT_TRUE(f.abaMDFeAtiva());
        // Counted after the console has opened, because opening may already have asked for a
        // status. Only the difference made by the click is checked, and the NF-e count must not
        // move.
        const int mdfe = Requisicoes("/ManagerAPIWeb/mdfe/status");
        const int nfe = Requisicoes("/ManagerAPIWeb/nfe/status");
        // Set by hand before each click, so that the click does not depend on the state in which
        // the console left the button.
        f.btnAtualizaStatus->Enabled = true;
        f.btnAtualizaStatus->click();
        EXPECT_EQ(Requisicoes("/ManagerAPIWeb/mdfe/status"), mdfe + 1);
        EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/status"), nfe);
        mdfe_.RespostaStatus("MODOATUAL=Normal");
        // Put on item 1 first, so that item 0 shows the shortened answer was really read. The
        // labels whose markers are missing stay empty, and nothing is written to the progress log.
        f.comboModo->SetItemIndex(1);
        f.btnAtualizaStatus->Enabled = true;
        EXPECT_NO_THROW(f.btnAtualizaStatus->click());
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
        EXPECT_EQ(f.lblAmbiente->Caption, "");
        EXPECT_TRUE(f.RichProgresso->Lines().empty()) << ::testing::PrintToString(f.RichProgresso->Lines());
    });
}

// Answered 135 the MDF-e is cancelled at once; one whose answer was lost stays in processing
// and Resolve brings the cancellation back with its XML and date.
TEST_F(MDFeTest, CancellationAnswered135WritesCancelledAndResolveBringsItsXml)
{
    NoConsole({2}, [&](TF_eDoc& f) {
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Cancelar esta(s) MDFe(s)?", mrYes);
        // Queued before the click, like the confirmation. The ampersand has to come through
        // unchanged, both in the column and in the log line.
        Justifica("Carga devolvida & refeita");
        f.btnCancela->click();
        GuardaLog(f);
    });
    driver.Verify();
    EXPECT_EQ(Situacao(2), "C");
    EXPECT_EQ(Coluna("JUSTIFICATIVA_CANCELAMENTO", 2).AsString(), "Carga devolvida & refeita");
    // The expected protocol is computed from the MDF-e's key, so a protocol belonging to another
    // document would not match.
    EXPECT_EQ(Coluna("NUMERO_PROTOCOLO_CANCELAMENTO", 2).AsString(), edoc::testing::ProtocoloSefaz(kChave2, '8'));
    EXPECT_EQ(Coluna("USUARIO_CANCELAMENTO", 2).AsString(), "OPERADOR");
    EXPECT_TRUE(Contem(Log(), "Cancelamento homologado: Carga devolvida & refeita")) << ::testing::PrintToString(Log());

    // Only the row is put back to 'P'; the manager still holds the document as cancelled. That is
    // the state a lost answer leaves, and Resolve has to fill in the XML and the date from it.
    db->Execute("UPDATE TALVO_FIS.MDFE SET SITUACAO_MDFE = 'P' WHERE ID_MDFE = 2");
    NoConsole({2}, [&](TF_eDoc& f) { f.btnResolve->click(); });
    EXPECT_EQ(Situacao(2), "C");
    EXPECT_EQ(Coluna("XML_CANCELAMENTO", 2).AsString(), "<procCancMDFe><chMDFe>" + kChave2 + "</chMDFe></procCancMDFe>");
    EXPECT_FALSE(Coluna("DATA_CANCELAMENTO", 2).IsNull());
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/mdfe/resolve"), 0) << "a cancelled MDF-e is only mirrored";
}

TEST_F(MDFeTest, ARefusedCancellationRollsBackAndAnUnconfirmedOneChangesNothing)
{
    // The first cancellation is abandoned at the justification, the second is confirmed and
    // refused by the manager with the scripted code. The confirmation dialog is queued once for
    // each click.
    mdfe().RoteiroCancelamento(kChave2, "501");
    NoConsole({2}, [&](TF_eDoc& f) {
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Cancelar esta(s) MDFe(s)?", mrYes);
        // The second argument leaves the justification unconfirmed. The row must still be in 'A',
        // so the change to 'P' comes after this dialog and not before it.
        Justifica("", false);
        f.btnCancela->click();
        EXPECT_EQ(Situacao(2), "A") << "not confirmed: not put in processing";
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Cancelar esta(s) MDFe(s)?", mrYes);
        Justifica("Carga devolvida ao cliente");
        f.btnCancela->click();
        GuardaLog(f);
    });
    driver.Verify();
    EXPECT_EQ(Situacao(2), "P") << "the processing mark was committed before the request";
    // Protocol and justification are what the rollback takes back, so both must be null, while the
    // 'P' checked above had been committed earlier and remains.
    EXPECT_TRUE(Coluna("NUMERO_PROTOCOLO_CANCELAMENTO", 2).IsNull());
    EXPECT_TRUE(Coluna("JUSTIFICATIVA_CANCELAMENTO", 2).IsNull());
    EXPECT_TRUE(Contem(Log(), "Rejeição: Prazo de Cancelamento Superior ao Previsto na Legislação"))
        << ::testing::PrintToString(Log());
}

TEST_F(MDFeTest, ClosingThenConsultingGivesClosed)
{
    // The answer to the closing is taken over in the same click, so the row is already 'E' with
    // date, protocol and user when the console closes.
    NoConsole({2}, [&](TF_eDoc& f) {
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Encerrar esta(s) MDFe(s)?", mrYes);
        f.btnEncerra->click();
        GuardaLog(f);
    });
    driver.Verify();
    EXPECT_EQ(Situacao(2), "E");
    EXPECT_FALSE(Coluna("DATA_ENCERRAMENTO", 2).IsNull());
    EXPECT_FALSE(Coluna("NUMERO_PROTOCOLO_ENCERRAMENTO", 2).IsNull());
    EXPECT_EQ(Coluna("USUARIO_ENCERRAMENTO", 2).AsString(), "OPERADOR");
    EXPECT_TRUE(ComecaCom(Log(), "MDFe: 3113 : Resultado: 135")) << ::testing::PrintToString(Log());
    // Checks the parameters of each closing request found. The count after the loop is needed as
    // well, since the loop would pass without a single match.
    for (const auto& r : manager.Requisicoes())
        if (r.caminho == "/ManagerAPIWeb/mdfe/encerra") {
            EXPECT_EQ(r.parametros.at("NumProtocolo"), "9500000000002");
            EXPECT_EQ(r.parametros.at("CodUfEncerramento"), "50");
            EXPECT_EQ(r.parametros.at("CodMunicipioEncerramento"), "5002704");
            EXPECT_EQ(r.parametros.at("SequenciaEvento"), "1");
            // The date and time take 19 characters, as in "2026-12-15T08:30:00", so substr(19)
            // leaves the offset, which must be the one set for the session in SetUp.
            EXPECT_EQ(r.parametros.at("DHEvento").substr(19), "-03:00");
        }
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/mdfe/encerra"), 1);
}

TEST_F(MDFeTest, ClosingOrCancellingAnMDFeNotAuthorisedIsRefused)
{
    // The refusals come at different moments. For MDF-e 5, already closed, cancelling asks for
    // confirmation and justification before it refuses; for MDF-e 1, in typing, it refuses at
    // once. Closing MDF-e 1 asks first and refuses afterwards. The dialogs are queued in exactly
    // that order.
    NoConsole({1, 5}, [&](TF_eDoc& f) {
        Marca(f, {5});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Cancelar esta(s) MDFe(s)?", mrYes);
        Justifica("Carga devolvida ao cliente");
        driver.ExpectMessage(MsgDlgType::Warning,
                             "Atenção! Somente é permitido cancelar uma MDFe na situação \"Autorizada\"!");
        f.btnCancela->click();
        Marca(f, {1});
        driver.ExpectMessage(MsgDlgType::Warning, "Não é permitido o cancelamento da(s) MDFe(s) 3112 pois somente é "
                                                  "permitido o cancelamento de MDFe Autorizadas! ");
        f.btnCancela->click();
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Encerrar esta(s) MDFe(s)?", mrYes);
        driver.ExpectMessage(MsgDlgType::Warning,
                             "Atenção! Somente é permitido encerrar uma MDFe na situação \"Autorizada\"!");
        f.btnEncerra->click();
    });
    driver.Verify();
    EXPECT_EQ(Situacao(1), "D");
    EXPECT_EQ(Situacao(5), "E");
    // The sum is zero only if neither a cancel nor a close request was made.
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/mdfe/cancela") + Requisicoes("/ManagerAPIWeb/mdfe/encerra"), 0);
}

// The MDF-e entry shows its own buttons, with the print label and buttons in their places.
TEST_F(MDFeTest, TheEntryShowsTheMDFeButtonsAndPlacesThePrintLabel)
{
    // An authorised MDF-e is opened because visibility and positions are settled when the console
    // shows; nothing is clicked, and the label and the two print buttons are compared by their
    // exact left edge.
    NoConsole({2}, [&](TF_eDoc& f) {
        for (auto* b : {f.btnEncerra, f.btnPreview, f.btnExportaXML})
            EXPECT_TRUE(b->Visible) << b->Name();
        for (auto* b : {f.btnComprovante, f.btnInutiliza, f.btnDocumentos, f.btnTermoCompromisso, f.btnCertificados})
            EXPECT_FALSE(b->Visible) << b->Name();
        EXPECT_EQ(f.LblDanfeDacte->Caption, "DAMDFE");
        EXPECT_EQ(f.LblDanfeDacte->Left, 350);
        EXPECT_EQ(f.btnPreview->Left, 351);
        EXPECT_EQ(f.btnImprime->Left, 429);
    });
}

TEST_F(MDFeTest, ADriverIsAddedAtTheManagerAndOnTheMDFe)
{
    // Queues an answer for one opening of the search form, so it is called again before the second
    // click. codigo is captured by value because the handler runs after this lambda has returned.
    // If the code is not found, ASSERT leaves the handler before the choice is confirmed.
    const auto escolhe = [&](const char* codigo) {
        driver.OnModal("F_PesquisaGlobal5", [codigo](Form& form) {
            auto& pesquisa = dynamic_cast<TF_PesquisaGlobal5&>(form);
            ASSERT_TRUE(pesquisa.Query.Locate("Código", Variant(std::stoi(codigo))));
            pesquisa.B_OKClick(nullptr);
        });
    };
    NoConsole({2}, [&](TF_eDoc& f) {
        EXPECT_FALSE(f.btnInserirCondutor->Visible);
        escolhe("4002");
        // The button is not visible in this entry, as just checked, so its handler is called
        // directly.
        f.btnInserirCondutorClick(nullptr);
        escolhe("4002");
        f.btnInserirCondutorClick(nullptr);
    });
    const auto motoristas =
        db->Execute("SELECT NOME, CPF, ID_ENTIDADE FROM TALVO_FIS.MDFE_MOTORISTA WHERE ID_MDFE = 2 ORDER BY "
                    "ID_MDFE_MOTORISTA").rows;
    // One driver was there before and two are added. The same driver chosen twice gives two rows
    // and two requests; ordered by id, index 1 is the first one added.
    ASSERT_EQ(motoristas.size(), 3u);
    EXPECT_EQ(motoristas[1][0].AsString(), "Maria do Volante");
    EXPECT_EQ(motoristas[1][1].AsString(), "98765432100");
    EXPECT_EQ(motoristas[1][2].AsInteger(), 4004);
    int inclusoes = 0;
    for (const auto& r : manager.Requisicoes())
        if (r.caminho == "/ManagerAPIWeb/mdfe/inccond") {
            ++inclusoes;
            EXPECT_EQ(r.parametros.at("SequenciaEvento"), "1");
            EXPECT_EQ(r.parametros.at("Documento"), "ICO");
            EXPECT_EQ(r.parametros.at("CPFCondutor"), "98765432100");
        }
    EXPECT_EQ(inclusoes, 2);
}

// A CT-e the MDF-e carries adds its recipient's billing addresses.
TEST_F(MDFeTest, EmailAlsoGoesToTheRecipientOfEachCTeCarried)
{
    // Set in the table alone, without a send: mail is allowed for authorised and cancelled MDF-e
    // only, and otherwise the console refuses before asking.
    db->Execute("UPDATE TALVO_FIS.MDFE SET SITUACAO_MDFE = 'A' WHERE ID_MDFE = 1");
    db.Insert("TALVO_FIS.CTE", {{"ID_CTE", 4902}, {"CODIGO_EMPRESA", 1}, {"DESTINATARIO_ID_ENTIDADE", 4002}});
    db.Insert("TALVO_FIS.MDFE_DOCUMENTO", {{"ID_MDFE_DOCUMENTO", 4203}, {"ID_MDFE", 1}, {"MODELO_TIPO", 1},
                                           {"MUNICIPIO_DESCARREGAMENTO_ID", 2}, {"ID_CTE", 4902}});
    NoConsole({1}, [&](TF_eDoc& f) {
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja reenviar o email da MDFe?", mrYes);
        f.btnReenvia->click();
    });
    // Compared with the next test, where the same MDF-e has no CT-e, the list grows by two
    // addresses: those of the CT-e's recipient.
    EXPECT_EQ(mdfe().Emails(), (std::vector<std::string>{"compras@emporiodosul.example", "faturas@rodovia.example",
                                                         "financeiro@rodovia.example", "mdfe@frigorifico.example"}));
}

TEST_F(MDFeTest, EmailGoesToEachBillingAddressOfTheDocumentsAndTheEmitter)
{
    // The first console mails to two addresses; the second runs after the addresses have been
    // deleted; the third tries an MDF-e whose situation does not allow mail.
    db->Execute("UPDATE TALVO_FIS.MDFE SET SITUACAO_MDFE = 'A' WHERE ID_MDFE = 1");
    NoConsole({1}, [&](TF_eDoc& f) {
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja reenviar o email da MDFe?", mrYes);
        f.btnReenvia->click();
        GuardaLog(f);
    });
    EXPECT_EQ(mdfe().Emails(), (std::vector<std::string>{"compras@emporiodosul.example", "mdfe@frigorifico.example"}));
    EXPECT_TRUE(Contem(Log(), "Email enviado! MDFe: 3112 ! Destinatário :mdfe@frigorifico.example"))
        << ::testing::PrintToString(Log());
    // Removes the addresses of the two entities used above, so that the second click finds nobody
    // to write to although the question is still asked and confirmed.
    db->Execute("DELETE FROM TALVO_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE IN (4001, 4005)");
    NoConsole({1}, [&](TF_eDoc& f) {
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja reenviar o email da MDFe?", mrYes);
        f.btnReenvia->click();
    });
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/mdfe/email"), 2) << "no address, nothing posted";
    // MDF-e 3 is in situation 'G', so the warning comes in place of the confirmation.
    NoConsole({3}, [&](TF_eDoc& f) {
        driver.ExpectMessage(MsgDlgType::Warning, "Para a(s) mdfe(s) 3114 selecionada(s) não é permitido envio de "
                                                  "email! Somente é permitido enviar e-mail de MDFes Autorizadas ou "
                                                  "Canceladas! ");
        f.btnReenvia->click();
    });
    driver.Verify();
}

// The console's XML export on the MDF-e page: the ticked, authorised MDF-e's file and the line naming its folder.
TEST_F(MDFeTest, TheXMLExportWritesTheAuthorisedMDFeAndNamesItsFolder)
{
    // The name is the same for each run, so the folder is emptied first; otherwise a file from an
    // earlier run would spoil the count at the end.
    const auto pasta = std::filesystem::temp_directory_path() / "edoc_exporta_xml_mdfe";
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    NoConsole({1, 3}, [&](TF_eDoc& f) {
        // MDF-e 1 has to be authorised first, since the export accepts no document in typing. The
        // selection then moves to MDF-e 3, which is refused before the folder is asked for, and
        // back to 1.
        Marca(f, {1});
        f.btnEnvia->click();
        ASSERT_EQ(Situacao(1), "A");
        Marca(f, {3});
        driver.ExpectMessage(MsgDlgType::Warning, "O(s) MDFe(s) 3114 selecionado(s) não podem ser exportados! Somente "
                                                  "é permitido exportar XML de MDFes Autorizados ou Cancelados! ");
        f.btnExportaXML->click();
        Marca(f, {1});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Exportar o XML?", mrYes);
        driver.ExpectChooser(DialogKind::SelectFolder, "Selecione a pasta", pasta.string());
        f.btnExportaXML->click();
        GuardaLog(f);
        EXPECT_TRUE(f.btnEnvia->Enabled);
    });
    driver.Verify();
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().back(), "Xml gerado com Sucesso no caminho: " + pasta.string());
    EXPECT_NE(platform::os::ReadBinaryFile(pasta / (kChave1 + ".xml")).find("<mdfeProc"), std::string::npos);
    // A default-constructed directory_iterator is the end, so the distance is the number of
    // entries in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta), std::filesystem::directory_iterator()), 1)
        << "only the ticked MDF-e";
    std::filesystem::remove_all(pasta);
}

// The preview of the MDF-e page goes through the console's preview, which logs a failure in red.
TEST_F(MDFeTest, APreviewTheManagerCannotServeIsLoggedInRed)
{
    NoConsole({1}, [&](TF_eDoc& f) {
        Marca(f, {1});
        f.btnEnvia->click();
        ASSERT_EQ(Situacao(1), "A");
        // The manager goes off the air only for the preview click: the send before it needs an
        // answer, and it is put back before the console closes.
        manager.ForaDoAr(true);
        f.btnPreview->click();
        manager.ForaDoAr(false);
        GuardaLog(f);
        EXPECT_TRUE(f.btnEnvia->Enabled);
    });
    driver.Verify();
    ASSERT_FALSE(Log().empty());
    // The error line names the route that was asked, which shows that the failure came from the
    // print request of the MDF-e service.
    EXPECT_NE(Log().back().find("mdfe/imprime"), std::string::npos) << ::testing::PrintToString(Log());
}

TEST_F(MDFeTest, ThePreviewMergesTheDownloadedDamdfeAndLeavesNoFileBehind)
{
    // This fixture has no recording shell of its own. usa is declared after shell so that the
    // replacement ends before the recorder is destroyed.
    platform::os::testing::RecordingShell shell;
    platform::os::ScopedShell usa(shell);
    std::string pdf, conteudo;
    NoConsole({1, 2, 5}, [&](TF_eDoc& f) {
        // MDF-e 1 is in typing and refused by number; 2 and 5, authorised and closed, go on to be
        // downloaded and merged into one file.
        driver.ExpectMessage(MsgDlgType::Warning, "Os Documentos 3112 não serão impressos pois não se encontram "
                                                  "Autorizados, Cancelados ou Denegados!\rOS outros Documentos "
                                                  "Selecionados foram impressos!");
        f.btnPreview->click();
        ASSERT_EQ(shell.calls().size(), 1u);
        pdf = shell.calls()[0].arguments.at(0);
        // Read while the console is still open, because the merged file is deleted when it closes.
        conteudo = platform::os::ReadBinaryFile(pdf);
    });
    driver.Verify();
    EXPECT_EQ(std::filesystem::path(pdf).filename().string().rfind("MDFe", 0), 0u);
    EXPECT_EQ(conteudo.rfind("%PDF", 0), 0u);
    // The separate downloads carry the access key as their name; the second key is that of MDF-e
    // 5. Neither may be left in the temporary folder.
    for (const auto& chave : {kChave2, std::string("50261212345678000195580010000031161000000050")})
        EXPECT_FALSE(std::filesystem::exists(U_TALVO::PastaTemporaria() + chave + ".pdf")) << chave;
    // The merged file shown goes with the console.
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(MDFeTest, PrintingSendsTheIssuedMDFeToThePrinterAndRefusesTheOnesInTyping)
{
    NoConsole({1, 2, 5}, [&](TF_eDoc& f) {
        EXPECT_TRUE(f.btnImprime->Visible);
        driver.ExpectMessage(MsgDlgType::Warning, "Os Documentos 3112 não serão impressos pois não se encontram "
                                                  "Autorizados, Cancelados ou Denegados!\rOS outros Documentos "
                                                  "Selecionados foram impressos!");
        f.btnImprime->click();
    });
    driver.Verify();
    // Collects the key of each print request. Two are expected, for 2 and 5, and MDF-e 2 must
    // appear just once, so the same document is not printed twice.
    std::vector<std::string> chaves;
    for (const auto& r : manager.Requisicoes())
        if (r.caminho == "/ManagerAPIWeb/mdfe/imprime") {
            EXPECT_EQ(r.parametros.at("ModoImpressao"), "Impressora");
            EXPECT_EQ(r.parametros.at("Url"), "0");
            EXPECT_EQ(r.parametros.at("quantidade"), "1");
            chaves.push_back(r.parametros.at("ChaveNota"));
        }
    EXPECT_EQ(chaves.size(), 2u);
    EXPECT_EQ(std::count(chaves.begin(), chaves.end(), kChave2), 1);
}

TEST_F(MDFeTest, TheBillingConsolesHookOpensOnlyClosedCompositions)
{
    // Reopens the composition of MDF-e 3. Although its id is listed under key 16, the hook finds
    // nothing to manage and gives the warning without showing the console.
    db->Execute("UPDATE TALVO_FIS.MDFE SET SITUACAO_FECHAMENTO = 'A' WHERE ID_MDFE = 3");
    U_TALVO::InsereClausulaIn(16, Variant(3));
    driver.ExpectMessage(MsgDlgType::Warning, "Nenhum documento eletrônico (Próprio) a ser gerenciado");
    GerenciarMDFeEDoc(nullptr);
    U_TALVO::InsereClausulaIn(16, Variant(4));
    // Stays false if the console never opens. The handler gathers the conditions in this one flag:
    // only the MDF-e tab visible, MDF-e 4 alone in the list and the closing button shown.
    bool aberto = false;
    driver.OnModal("F_eDoc", [&](Form& form) {
        auto& f = dynamic_cast<TF_eDoc&>(form);
        aberto = f.TabSheetMDFe->TabVisible && !f.TabSheetNFe->TabVisible && f.Q_MDFe.RecordCount() == 1 &&
                 f.Q_MDFe.FieldByName("ID_MDFE").AsInteger() == 4 && f.btnEncerra->Visible;
        form.Close();
    });
    GerenciarMDFeEDoc(nullptr);
    driver.Verify();
    EXPECT_TRUE(aberto);
}

// Selection buttons: untick reopens the list (hand ticks go), invert flips, and the listing
// follows the grid's order.
TEST_F(MDFeTest, TickingUntickingAndInvertingTheList)
{
    NoConsole({1, 2, 3}, [&](TF_eDoc& f) {
        f.b_DesmarcarTodos->click();
        EXPECT_TRUE(f.selecionarMDFe().IsEmpty());
        Marca(f, {2});
        f.b_InverterSelecao->click();
        std::vector<int> ids;
        // selecionarMDFe builds the selection from the current ticks and returns a reference to
        // the dataset, so it is called again after each change. Here 2 was ticked and the
        // inversion leaves 1 and 3.
        auto& selecao = f.selecionarMDFe();
        for (selecao.First(); !selecao.Eof(); selecao.Next())
            ids.push_back(selecao.FieldByName("ID_MDFE").AsInteger());
        EXPECT_EQ(ids, (std::vector<int>{1, 3}));
        f.b_SelecionarTodos->click();
        EXPECT_EQ(f.selecionarMDFe().RecordCount(), 3);
    });
}

// The reselection rolls back a transaction left open on the connection.
TEST_F(MDFeTest, TheReselectionRollsBackATransactionLeftOpen)
{
    NoConsole({1, 2, 3}, [&](TF_eDoc& f) {
        Marca(f, {1, 3});
        auto& selecao = f.selecionarMDFe();
        // The connection is looked up by name, as the transaction has to be opened on the one that
        // reselecionarDocumentos rolls back.
        auto& banco = *platform::db::Database::Find("Data_Base");
        // NVL turns a null into '-', so the values before and after can be compared as text even
        // when the column is empty.
        const auto complemento = [&] {
            return db->Execute("SELECT NVL(EMITENTE_COMPLEMENTO, '-') FROM TALVO_FIS.MDFE WHERE ID_MDFE = 2")
                .rows.at(0).at(0).AsString();
        };
        const std::string antes = complemento();
        banco.StartTransaction();
        db->Execute("UPDATE TALVO_FIS.MDFE SET EMITENTE_COMPLEMENTO = 'pendente' WHERE ID_MDFE = 2");
        // The update above is still uncommitted here. After the call the transaction must be
        // closed and the column back at its earlier value, so pending work must be committed
        // before a reselection.
        f.reselecionarDocumentos(selecao);
        EXPECT_FALSE(banco.InTransaction());
        EXPECT_EQ(complemento(), antes);
    });
}

// A document is carried by a live MDF-e unless that MDF-e is in typing or cancelled; such a
// note cannot be cancelled.
TEST_F(MDFeTest, ANoteCarriedByALiveMDFeIsNotCancelled)
{
    // Finds the note carried by an MDF-e: document rows with MODELO_TIPO 3 hold notes, while the
    // CT-e rows inserted elsewhere in these tests have 1.
    const auto nota = [&](int mdfe) {
        return db->Execute("SELECT ID_NOTA_FISCAL FROM TALVO_FIS.MDFE_DOCUMENTO WHERE ID_MDFE = :1 AND MODELO_TIPO = 3",
                           {{"", mdfe}})
            .rows.at(0).at(0).AsFloat();
    };
    struct Caso {
        int mdfe;
        bool ativo;
        const char* descricao;
    };
    NoConsole({1}, [&](TF_eDoc& f) {
        // The description is filled in for the inactive cases too, "Digitação" and "Cancelada", so
        // a caller must go by the returned flag and not by whether there is a text.
        for (const Caso& caso : {Caso{1, false, "Digitação"}, Caso{2, true, "Autorizada"}, Caso{3, true, "Denegada"},
                                 Caso{4, false, "Cancelada"}, Caso{5, true, "Encerrada"}}) {
            std::string descricao;
            EXPECT_EQ(f.possuiMDFeAtivo(0, nota(caso.mdfe), &descricao), caso.ativo) << caso.mdfe;
            EXPECT_EQ(descricao, caso.descricao) << caso.mdfe;
        }
        // An unknown note and the id 0 both give false; the description may be left out.
        EXPECT_FALSE(f.possuiMDFeAtivo(0, 999999));
        EXPECT_FALSE(f.possuiMDFeAtivo(0, 0));
        // The note is made authorised first, so that the link to the MDF-e is the only thing that
        // stands against cancelling it.
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = :1", {{"", nota(2)}});
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! A Nota Fiscal não poderá ser cancelada pois está ligada a "
                                                  "um MDFe que está com a situação \"Autorizada\"!");
        f.cancelarNFe("", nota(2));
    });
    driver.Verify();
    EXPECT_EQ(db->Execute("SELECT SITUACAO FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :1", {{"", nota(2)}})
                  .rows[0][0].AsString(),
              "A");
}

// One e-mail per load manifest and at most 10 notes: 23 notes give 10, 10 and 3, the lists cut
// short ending "CONTINUE..."; the next manifest starts its own e-mail.
TEST(EmailTransportadora, TheNotesOfAManifestGoTenAnEmail)
{
    // The grouping works on the vector alone, so the test needs neither a console nor a database.
    std::vector<TF_eDoc::NotaTransportadora> notas;
    for (int i = 1; i <= 23; ++i)
        notas.push_back({"112", "802", "4001", "ABC1D23", "Transportes Rodovia Ltda", "1012", std::to_string(i),
                         "15/12/2026", "chave" + std::to_string(i), "1201,25", "22680"});
    // Manifest 111 comes after 112 in the input and also in the result: the groups keep the order
    // of the input and are not sorted by number.
    notas.push_back({"111", "802", "4001", "ABC1D23", "Transportes Rodovia Ltda", "1011", "99", "15/12/2026", "k99",
                     "10", "20"});
    const auto emails = TF_eDoc::AgrupaNotasTransportadora(notas);
    ASSERT_EQ(emails.size(), 4u);
    const std::vector<std::size_t> tamanhos = {emails[0].notas.size(), emails[1].notas.size(), emails[2].notas.size(),
                                               emails[3].notas.size()};
    EXPECT_EQ(tamanhos, (std::vector<std::size_t>{10, 10, 3, 1}));
    const auto termina = [](const std::string& texto, const std::string& fim) {
        return texto.size() >= fim.size() && texto.compare(texto.size() - fim.size(), fim.size(), fim) == 0;
    };
    EXPECT_TRUE(termina(emails[0].lista, "\r\n\r\nCONTINUE..."));
    EXPECT_TRUE(termina(emails[1].lista, "\r\n\r\nCONTINUE..."));
    EXPECT_FALSE(termina(emails[2].lista, "CONTINUE..."));
    EXPECT_EQ(emails[3].romaneio, "111");
    // The third e-mail starts with note 21, after two e-mails of 10. Comparing from position 0
    // shows that nothing stands before its first block.
    EXPECT_EQ(emails[2].lista.rfind("     Pedido: 1012\r\n     Nota: 21\r\n     Data: 15/12/2026\r\n"
                                    "     Chave de Acesso: chave21\r\n     Peso Bruto: 1201,25 Kg \r\n"
                                    "     Valor Total: R$ 22680\r\n\r\n",
                                    0),
              0u);
    // An e-mail holds positions in the input vector and not copies of the notes: the second one
    // starts at position 10, which is the note numbered 11.
    EXPECT_EQ(notas[emails[1].notas.front()].nota, "11");
}

// The answer line of a normal send starts with the lot; a key holding the digits 999 is still
// read from its second field.
TEST_F(MDFeTest, AKeyWithTheDigits999IsReadFromItsField)
{
    const std::string chave = "50261212345678000195580010000031121000999013";
    // The key is replaced before the console opens, so the send and the manager's state both go by
    // the new one.
    db->Execute("UPDATE TALVO_FIS.MDFE SET CHAVE_ACESSO = :1 WHERE ID_MDFE = 1", {{"", chave}});
    NoConsole({1}, [&](TF_eDoc& f) { f.btnEnvia->click(); });
    EXPECT_EQ(Situacao(1), "A");
    EXPECT_EQ(mdfe().Situacao(chave), "AUTORIZADA");
}

// The manifest page's export writes the grid's shown columns.
TEST_F(EDocTest, TheManifestGridIsExportedToASpreadsheet)
{
    // A file left by an earlier run is removed first, so that the text read back can only come
    // from this export.
    const auto arquivo = std::filesystem::temp_directory_path() / "edoc_romaneio_exportado.csv";
    std::filesystem::remove(arquivo);
    NoConsole([&](TF_eDoc& f) {
        driver.ExpectChooser(DialogKind::SaveFile, "Exportar dados do grid", arquivo.string());
        driver.ExpectMessage(MsgDlgType::Information, "Exportação do grid concluída.");
        f.btnExportaRomaneioExcel->click();
    });
    driver.Verify();
    const std::string texto = platform::os::ReadBinaryFile(arquivo);
    EXPECT_NE(texto.find("Número"), std::string::npos) << texto;
    EXPECT_NE(texto.find("3001"), std::string::npos) << texto;
    std::filesystem::remove(arquivo);
}

// "Observações" of the MDF-e tab: the first selected MDF-e's complementary information in the
// observations dialog, only while every selected one is in typing.
TEST_F(MDFeTest, TheObservationsOfAnMDFeInTypingAreWrittenThroughTheDialog)
{
    // Nothing ticked and a mixed selection are each refused with their own warning before the
    // dialog opens; only the third click, with a single MDF-e in typing, reaches it.
    NoConsole({1, 2}, [&](TF_eDoc& f) {
        Marca(f, {});
        driver.ExpectMessage(MsgDlgType::Warning, "Selecione um mdfe para prosseguir!");
        f.btnObservacaoMDFe->click();
        Marca(f, {1, 2});
        driver.ExpectMessage(MsgDlgType::Warning, "Somente é permitido alterar observações de MDFe em digitaçao!");
        f.btnObservacaoMDFe->click();
        Marca(f, {1});
        driver.OnModal("F_eDocObservacao", [&](Form& janela) {
            auto& d = dynamic_cast<TF_eDocObservacao&>(janela);
            EXPECT_EQ(d.DBMemo1->Text(), "Carga refrigerada a 4 graus");
            // The new text is written to the row only through the dialog's own save button, after
            // the old text has been checked.
            d.DBMemo1->set_text("Carga refrigerada a 2 graus");
            d.B_Grava->click();
        });
        f.btnObservacaoMDFe->click();
    });
    driver.Verify();
    EXPECT_EQ(Coluna("INFORMACAO_COMPLEMENTAR", 1).AsString(), "Carga refrigerada a 2 graus");
    // Both MDF-e start with the same text, so the unchanged second one shows that the write was
    // limited to the selected row.
    EXPECT_EQ(Coluna("INFORMACAO_COMPLEMENTAR", 2).AsString(), "Carga refrigerada a 4 graus");
}

// Every demo MDF-e in typing, sent through the console as a clerk would, is authorised by the manager with
// the XML the national schema accepts, under its own key and protocol.
TEST_F(MDFeTest, EveryDemoMDFeInTypingIsSentAndAuthorisedWithAnXmlTheSchemaAccepts)
{
    // The list is taken from the database, so further demo MDF-e in typing are covered without a
    // change here. An empty result fails at the ASSERT instead of passing with no round of the
    // loop.
    const auto mdfes =
        db->Execute("SELECT ID_MDFE FROM TALVO_FIS.MDFE WHERE SITUACAO_MDFE = 'D' AND CHAVE_ACESSO IS NOT NULL ORDER BY ID_MDFE").rows;
    ASSERT_FALSE(mdfes.empty());
    for (const auto& linha : mdfes) {
        const int id = linha.at(0).AsInteger();
        NoConsole({id}, [&](TF_eDoc& f) {
            Marca(f, {id});
            f.btnEnvia->click();
            GuardaLog(f);
        });
        EXPECT_EQ(Situacao(id), "A") << "MDF-e " << id << ": " << ::testing::PrintToString(Log());
        // A null column is read as an empty text, so a missing XML appears as a failed check for
        // that id and the loop goes on to the next one.
        const std::string xml = Coluna("ARQUIVO_MDFE", id).IsNull() ? "" : Coluna("ARQUIVO_MDFE", id).AsString();
        // The errors come back as text, and an empty text means that the schema accepts the
        // document.
        EXPECT_EQ(edoc::testing::ErrosDeEsquema(xml, "mdfe-3.00/procMDFe_v3.00.xsd"), "") << "MDF-e " << id;
        EXPECT_NE(xml.find("<chMDFe>" + Coluna("CHAVE_ACESSO", id).AsString() + "</chMDFe>"), std::string::npos)
            << "MDF-e " << id;
    }
}
