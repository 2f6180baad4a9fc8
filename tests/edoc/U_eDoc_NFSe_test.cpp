/*
 * Runs the e-Doc console's service-note list against a fake manager and checks the RPS text, the
 * dialogs, the requests and the database rows that result. A test alters rows through db, queues
 * the dialogs and messages it expects on driver, then acts inside a callback that NaListaNFSe runs
 * while the list is open. Expectations have to be queued before the click that raises them,
 * because the dialogs run within that click. In these tests a note's SITUACAO reads D while in
 * typing, P when sent but unsettled, A when authorised and C when cancelled.
 */
#include "tests/edoc/EDocFixture.h"
#include "tests/edoc/FakeManagerNFSe.h"

#include "core/U_Preview.h"
#include "edoc/U_eDocSetaChaveNFSe.h"
#include "tests/edoc/TextosRelatorio.h"
#include "platform/text/DateFormat.h"

#include "tests/edoc/EDocGolden.h"

using namespace platform::ui;
using platform::text::Variant;

using edoc::testing::Tem;

// The service notes 7801 (one title), 7802 (two titles) and 7803 (none), listed under key 78.
class EDocNFSeTest : public EDocTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, and only then is the fake installed as the NFS-e database,
        // so a test body starts with both in place.
        EDocTest::SetUp();
        DefinirBaseEdocNFSe(&nfse);
    }
    void TearDown() override
    {
        // Passing null withdraws the address of nfse while the object still exists; nfse is a
        // member and dies with the fixture right after the teardown.
        DefinirBaseEdocNFSe(nullptr);
        CoreTest::TearDown();
    }

    // Lists the notes under key 78, opens the console on that key and runs passos inside its modal
    // loop, then closes it. The call returns only when the list is done, so passos may capture the
    // test's locals by reference. An ASSERT inside passos leaves just that callback, and the rest
    // of the test still runs.
    void NaListaNFSe(const std::function<void(TF_eDoc&)>& passos, std::initializer_list<int> notas = {7801, 7802, 7803})
    {
        // The ids go in before the list opens, because gerenciarNFSe receives only the key and no
        // ids.
        for (int id : notas)
            U_TALVO::InsereClausulaIn(78, Variant(id));
        const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
        // The handler must be registered before gerenciarNFSe opens the form, since that is the
        // call during which it runs.
        driver.OnModal("F_eDoc", [&](Form&) {
            passos(*f);
            f->Close();
        });
        f->gerenciarNFSe(78);
    }
    // Ticks only the given notes of the NFS-e list.
    static void Marca(TF_eDoc& f, std::initializer_list<int> notas)
    {
        auto& lista = f.Q_NFSe;
        for (lista.First(); !lista.Eof(); lista.Next()) {
            lista.Edit();
            const int id = lista.FieldByName("ID_NOTA_FISCAL").AsInteger();
            // SEL is written as 1 or 0 on every row, so a later call replaces the earlier ticks
            // and an empty list unticks everything. An id that is not in the list is passed over
            // without an error.
            lista.FieldByName("SEL").SetValue(
                Variant(std::find(notas.begin(), notas.end(), id) != notas.end() ? 1 : 0));
            lista.Post();
        }
    }
    // The key dialog answers with the key, recording the number it showed.
    void ChaveDigitada(const std::string& chave, std::vector<std::string>& numeros)
    {
        // chave is copied into the handler but numeros is held by reference, so the caller's
        // vector must outlive the dialog. A test that expects two key dialogs calls this twice,
        // and the order of numeros is then the order in which the dialogs appeared.
        driver.OnModal("F_eDocSetaChaveNFSe", [chave, &numeros](Form& form) {
            auto& d = dynamic_cast<TF_eDocSetaChaveNFSe&>(form);
            numeros.push_back(d.edNFSe->Text());
            d.edChave->SetText(chave);
            d.B_OKClick(nullptr);
        });
    }
    // Returns the filter of the first recorded consultation that begins with the prefix, or an
    // empty string when there is none, which then fails the caller's comparison. Later requests
    // with the same prefix are not seen.
    std::string Filtro(const std::string& prefixo)
    {
        // count is tested before at, which would throw for a consultation without a filter; rfind
        // with position 0 is a starts-with test.
        for (const auto& r : manager.Requisicoes())
            if (r.caminho == "/ManagerAPIWeb/nfse/consulta" && r.parametros.count("Filtro") &&
                r.parametros.at("Filtro").rfind(prefixo, 0) == 0)
                return r.parametros.at("Filtro");
        return {};
    }

    // Built on the inherited manager, which as a base-class member is constructed earlier. The
    // tests find the NFS-e requests in that same manager's record.
    edoc::testing::FakeManagerNFSe nfse{manager};
};

// Compares whole RPS texts with stored files, so a change to a field, its order or a line break
// shows up here even where no other test looks at that field.
TEST_F(EDocNFSeTest, GoldenRpsOfTheDefaultAndTheOwnLayout)
{
    // Despite its name this writes nothing: it compares the text with the golden file and puts the
    // file name in the failure message.
    const auto grava = [&](const std::string& nome, const std::string& texto) {
        EXPECT_EQ(texto, edoc::testing::Golden(nome)) << nome;
    };
    NaListaNFSe([&](TF_eDoc& f) {
        for (int id : {7801, 7802, 7803}) {
            TNFe rps;
            // id_nota is the only input set; gerarNFSe looks up the note by it and leaves the
            // lines in rps.NFe.
            rps.id_nota = id;
            f.gerarNFSe(rps);
            grava("nfse_" + std::to_string(id) + ".tx2", U_eDoc::TextoLista(rps.NFe));
        }
    });
    // The company's city decides the layout, so changing it is enough to get the other one. The
    // list is opened anew afterwards, on a fresh form.
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET CIDADE = 'CARVELO' WHERE CODIGO_EMPRESA = 1");
    NaListaNFSe([&](TF_eDoc& f) {
        for (int id : {7801, 7802}) {
            TNFe rps;
            rps.id_nota = id;
            f.gerarNFSe(rps);
            grava("nfse_carvelo_" + std::to_string(id) + ".tx2", U_eDoc::TextoLista(rps.NFe));
        }
    });
}

// With the user's e-Doc printing on and a printer other than the manager's default in the list, the RPS
// names the stored printer, an empty one as well; with the preference off, no printer line.
TEST_F(EDocNFSeTest, TheRpsNamesTheUsersStoredPrinterWhenItsPreferenceIsOn)
{
    ImpressoraDoUsuario(platform::text::Variant());
    const struct {
        int utiliza;
        const char* impressora;
        std::vector<std::string> linhas;
    } casos[] = {{1, "HP Expedição", {"IMPRESSORA=HP Expedição"}}, {1, "", {"IMPRESSORA="}}, {0, "HP Expedição", {}}};
    for (const auto& caso : casos) {
        // The preference is stored before the list opens, so each case runs on a new form that
        // finds it already in place.
        db->Execute("UPDATE TALVO.USUARIO_PREFERENCIAS SET UTILIZA_IMPRESSAO_EDOC = :U, IMPRESSORA = :I "
                    "WHERE ID_USUARIO_PREFERENCIAS = 3901",
                    {{"U", caso.utiliza}, {"I", caso.impressora}});
        NaListaNFSe([&](TF_eDoc& f) {
            // The list moved to the second printer without storing it.
            if (caso.utiliza == 1)
                f.ComboBoxImpressoras->SetItemIndex(1);
            TNFe rps;
            rps.id_nota = 7801;
            f.gerarNFSe(rps);
            std::vector<std::string> linhas;
            // All the printer lines are collected instead of looking for one, so a repeated line
            // fails the comparison and the empty expectation of the last case proves that the line
            // is absent.
            std::copy_if(rps.NFe.begin(), rps.NFe.end(), std::back_inserter(linhas),
                         [](const std::string& l) { return l.rfind("IMPRESSORA=", 0) == 0; });
            EXPECT_EQ(linhas, caso.linhas) << caso.utiliza << " " << caso.impressora;
        });
    }
}

// The taker is the recipient the note itself keeps, not the client of its invoice; in the test environment
// the provider's registration is the fixed test number.
TEST_F(EDocNFSeTest, TheTakerIsTheNotesOwnRecipientAndTheTestEnvironmentHasTheFixedRegistration)
{
    // Only the note's own recipient columns change. The client keeps its data, so a value taken
    // from the client would not match the lines below.
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET NOME_DEST = 'Tomador da Nota', LOGRADOURO_DEST = 'Rua do Tomador', "
                "NUMERO_DEST = '12', MUNICIPIO_DEST = 'Campo Grande', CODIGO_MUNICIPIO_DEST = 5002704, UF_DEST = 'MS', "
                "PAIS_DEST = 'BRASIL (1058)', TELEFONE_DEST = '67 3000-1212', CEP_DEST = '79000-000', "
                "BAIRRO_DEST = 'Centro', CNPJ_CPF_DEST = '12345678909', INSCRICAO_ESTADUAL_DEST = 'ISENTO', "
                "TIPO_DEST = 'F' WHERE ID_NOTA_FISCAL = 7801");
    db->Execute("UPDATE TALVO_NFE.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = 2 WHERE CODIGO_EMPRESA = 1");
    struct Caso {
        const char* cidade;
        std::vector<std::string> linhas;
    };
    // Both layouts carry the same data under different keys. The phone, for example, is
    // TelefoneTomador in the first, but fills both FoneTomador and FaxTomador in the second; the
    // fixed registration 555555 moves from InscricaoMunicipalPrestador to
    // InscricaoMunicipalEmissor.
    const Caso casos[] = {
        {"Campo Grande",
         {"RazaoSocialTomador=Tomador da Nota", "EnderecoTomador=Rua do Tomador", "NumeroTomador=12",
          "DescricaoCidadeTomador=Campo Grande", "CodigoCidadeTomador=5002704", "UfTomador=MS",
          "PaisTomador=BRASIL (1058)", "TelefoneTomador=67 3000-1212", "CepTomador=79000-000", "BairroTomador=Centro",
          "CpfCnpjTomador=12345678909", "InscricaoEstadualTomador=ISENTO", "InscricaoMunicipalPrestador=555555"}},
        {"CARVELO",
         {"InscricaoMunicipalEmissor=555555", "RazaoTomador=Tomador da Nota", "NomeFantasiaTomador=Tomador da Nota",
          "EnderecoTomador=Rua do Tomador", "NumeroEnderecoTomador=12", "CidadeTomador=Campo Grande",
          "EstadoTomador=MS", "PaisTomador=BRASIL (1058)", "FoneTomador=67 3000-1212", "FaxTomador=67 3000-1212",
          "CepTomador=79000-000", "BairroTomador=Centro", "tppessoa=F", "CpfCnpjTomador=12345678909",
          "InscricaoEstadualTomador=ISENTO"}},
    };
    for (const Caso& c : casos) {
        db->Execute("UPDATE TALVO_FIS.EMPRESA SET CIDADE = :CIDADE WHERE CODIGO_EMPRESA = 1", {{"CIDADE", c.cidade}});
        NaListaNFSe(
            [&](TF_eDoc& f) {
                TNFe rps;
                rps.id_nota = 7801;
                f.gerarNFSe(rps);
                // Each expected line must match a whole RPS line, but neither its position nor
                // further lines are checked; the golden files cover those.
                for (const std::string& linha : c.linhas)
                    EXPECT_NE(std::find(rps.NFe.begin(), rps.NFe.end(), linha), rps.NFe.end()) << c.cidade << ": " << linha;
            },
            {7801});
    }
}

// The print data depends on the number of titles: one gives its due date, two give the word
// Parcelado, and none leaves the due date out altogether.
TEST_F(EDocNFSeTest, TheDueDateOfOneTitleParceladoOfTwoAndTheObservationAloneWithout)
{
    NaListaNFSe([&](TF_eDoc& f) {
        // Generates the RPS anew at each call and returns what follows the 15 characters of
        // "dadosimpressao=". The word "nenhum" marks a missing line, so that it cannot be mistaken
        // for an empty one.
        const auto dados = [&](int id) {
            TNFe rps;
            rps.id_nota = id;
            f.gerarNFSe(rps);
            for (const auto& l : rps.NFe)
                if (l.rfind("dadosimpressao=", 0) == 0)
                    return l.substr(15);
            return std::string("nenhum");
        };
        EXPECT_NE(dados(7801).find("|DataVencimentoFatura=10/01/2027|"), std::string::npos) << dados(7801);
        EXPECT_NE(dados(7802).find("|DataVencimentoFatura=Parcelado|"), std::string::npos) << dados(7802);
        // Full equality, unlike the two searches above, is what proves that no due-date field is
        // present for the note without titles.
        EXPECT_EQ(dados(7803), "|Observacao=Serviço de desossa 3");
        // Generating the RPS also stores its text on the note: after dados(7803) the column must
        // begin with the INCLUIRRPS line.
        EXPECT_EQ(db->Execute("SELECT ARQUIVO_TX2 FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7803")
                      .rows[0][0].AsString().rfind("INCLUIRRPS\r\n", 0),
                  0u);
    });
}

// Follows a lot of two from the send to the authorised state. Note 7803 is listed but not ticked,
// and its unchanged D shows that the send takes the ticked rows only.
TEST_F(EDocNFSeTest, ALotShowsEachNotesOwnNumberInTheKeyDialogAndAuthorisesThem)
{
    std::vector<std::string> numeros;
    // One answer and one confirmation message are queued per note, since the key is asked for each
    // RPS and not once for the lot.
    ChaveDigitada("ABCD-XYZW", numeros);
    ChaveDigitada("EFGH-XYZW", numeros);
    driver.ExpectMessage(MsgDlgType::Information, "Ok, chave aplicada!");
    driver.ExpectMessage(MsgDlgType::Information, "Ok, chave aplicada!");
    EsperaBoletoSemHomologacao();
    NaListaNFSe([&](TF_eDoc& f) {
        Marca(f, {7801, 7802});
        f.btnEnvia->Click();
        EXPECT_TRUE(Tem(Log(f), "NFSe 781 adicionada ao lote.")) << U_eDoc::TextoLista(Log(f));
    });
    driver.Verify();
    // The numbers prove that each dialog showed its own note; showing the first note's number
    // twice would give 781, 781.
    EXPECT_EQ(numeros, (std::vector<std::string>{"781", "782"}));
    EXPECT_EQ(Situacao(7801), "A");
    EXPECT_EQ(Situacao(7802), "A");
    EXPECT_EQ(Situacao(7803), "D");
    const auto lote = nfse.Lote();
    // The header lines come once, before the first INCLUIRRPS. The city is spelt with its space
    // here, while the resolve requests checked below need the form CampoGrandeMS.
    EXPECT_EQ(lote.rfind("formato=tx2\r\npadrao=TecnoNFSe\r\nnomecidade=Campo Grande\r\nINCLUIRRPS\r\n", 0), 0u) << lote;
    const auto rps = nfse.Rps();
    ASSERT_EQ(rps.size(), 2u);
    // Once the RPS is authorised its protocol is 78 followed by the handle and no longer the typed
    // key, which is why the format of the key is checked in a test of its own.
    EXPECT_EQ(rps[0].nprotocolo, "78" + rps[0].handle);
    for (const auto& r : manager.Requisicoes())
        if (r.caminho == "/ManagerAPIWeb/nfse/resolve") {
            EXPECT_EQ(r.parametros.at("NomeCidade"), "CampoGrandeMS");
        }
    // The manager's protocol must reach the matching note: the second RPS is compared with 7802,
    // so protocols swapped within the lot would fail.
    EXPECT_EQ(db->Execute("SELECT NUMERO_PROTOCOLO FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7802")
                  .rows[0][0].AsString(),
              "78" + rps[1].handle);
}

TEST_F(EDocNFSeTest, TheKeyIsWrittenIntoTheManagersTableWithTheMunicipalityCode)
{
    std::vector<std::string> numeros;
    // Holds the RPS at ENVIADA when it is resolved. An authorised RPS gets another protocol, and
    // the value written by the key dialog could no longer be read.
    nfse.RoteiroResolve("781", "ENVIADA");
    ChaveDigitada("ABCD-XYZW", numeros);
    driver.ExpectMessage(MsgDlgType::Information, "Ok, chave aplicada!");
    NaListaNFSe([&](TF_eDoc& f) {
        Marca(f, {7801});
        f.btnEnvia->Click();
    });
    const auto rps = nfse.Rps();
    ASSERT_EQ(rps.size(), 1u);
    const std::string hoje = platform::text::FormatDateTime("dd/mm/yyyy", platform::text::Today());
    // The stored value is the typed key, today's date with a zero time, a 1 and the municipality
    // code 5002704, joined by underscores.
    EXPECT_EQ(rps[0].nprotocolo, "ABCD-XYZW_" + hoje + " 00:00:00_1_5002704");
    EXPECT_EQ(rps[0].situacao, "ENVIADA");
    // An RPS that is still only sent leaves the note at P, neither authorised nor back in typing.
    EXPECT_EQ(Situacao(7801), "P");
}

// Checks that a refused key changes nothing at the manager, and then what becomes of a note whose
// key is never given.
TEST_F(EDocNFSeTest, AShortKeyIsRefusedAndNothingWritten)
{
    driver.OnModal("F_eDocSetaChaveNFSe", [&](Form& form) {
        auto& d = dynamic_cast<TF_eDocSetaChaveNFSe&>(form);
        d.edChave->SetText("ABCDXYZ");
        // The refusal raises EAbort and leaves the dialog open, so the handler has to cancel it
        // explicitly afterwards.
        EXPECT_THROW(d.B_OKClick(nullptr), EAbort);
        // Checked between the refusal and the cancel, the one moment that shows the OK click
        // itself wrote nothing.
        EXPECT_EQ(nfse.Rps().at(0).situacao, "REJEITADA");
        d.B_CancelaClick(nullptr);
    });
    driver.ExpectMessage(MsgDlgType::Warning, "Informe a chave!");
    NaListaNFSe([&](TF_eDoc& f) {
        Marca(f, {7801});
        f.btnEnvia->Click();
    });
    driver.Verify();
    // Without the key the city hall keeps the RPS rejected: the note goes back to typing, discarded.
    EXPECT_EQ(nfse.Rps().at(0).situacao, "REJEITADA");
    // Discarding the RPS at the manager goes together with the return to D, so the note can be
    // sent again without meeting its old record.
    EXPECT_TRUE(nfse.Rps().at(0).descartada);
    EXPECT_EQ(Situacao(7801), "D");
}

TEST_F(EDocNFSeTest, AnRpsTheManagerAlreadyHoldsIsConsultedByNumberAndSeriesWithoutTheKeyDialog)
{
    nfse.JaExiste("781");
    // The leading fields are the handle, the integration id, the RPS number, the series and the
    // situation word. The consultation has to find this record by 781 and 1.
    nfse.Registra({"9001", "7801", "781", "1", "AUTORIZADA", "7899", "", "09/12/2026 10:00:00"});
    EsperaBoletoSemHomologacao();
    NaListaNFSe([&](TF_eDoc& f) {
        Marca(f, {7801});
        f.btnEnvia->Click();
    });
    EXPECT_EQ(Filtro("cnpj="), "cnpj=12345678000195 and nrps=781 and serie=1");
    EXPECT_EQ(Situacao(7801), "A");
    // The existing RPS is settled by the consultation alone. No key answer is queued in this test,
    // because no key dialog should open.
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfse/resolve"), 0);
}

// Two notes are sent but only the first gets a usable line in the answer. Reading stops there, so
// one key dialog opens and 7802 waits at P, from where Resolve can still settle it.
TEST_F(EDocNFSeTest, AnEmptyHandleEndsTheReadingOfTheAnswer)
{
    nfse.LinhasEnvio(1);
    std::vector<std::string> numeros;
    ChaveDigitada("ABCD-XYZW", numeros);
    driver.ExpectMessage(MsgDlgType::Information, "Ok, chave aplicada!");
    EsperaBoletoSemHomologacao();
    NaListaNFSe([&](TF_eDoc& f) {
        Marca(f, {7801, 7802});
        f.btnEnvia->Click();
    });
    EXPECT_EQ(numeros, std::vector<std::string>{"781"});
    EXPECT_EQ(Situacao(7801), "A");
    EXPECT_EQ(Situacao(7802), "P");
}

// Covers both outcomes of the two-step search: 7802 is found on the second attempt, while 7801 is
// found on neither and returns to D.
TEST_F(EDocNFSeTest, ResolveTriesTheIntegrationIdThenTheRpsAndSendsBackToTypingWhenNeitherIsFound)
{
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL IN (7801, 7802)");
    // The integration id is left empty on purpose: a search for 7802 by that id finds nothing, and
    // only the RPS number 782 leads to this record.
    nfse.Registra({"9002", "", "782", "1", "AUTORIZADA", "7898", "", "09/12/2026 11:00:00"});
    NaListaNFSe([&](TF_eDoc& f) {
        Marca(f, {7801, 7802});
        f.btnResolve->Click();
        const auto log = Log(f);
        EXPECT_TRUE(Tem(log, "  NFSe não localizada, envie-a novamente...")) << U_eDoc::TextoLista(log);
        EXPECT_TRUE(Tem(log, "Consultando segunda tentativa......"));
    });
    EXPECT_EQ(Situacao(7801), "D");
    EXPECT_EQ(Situacao(7802), "A");
    // Filtro returns the first match, so this is the request for 7801, the first note of the list.
    EXPECT_EQ(Filtro("idintegracao="), "idintegracao=7801");
}

// The manager's situation word and reason give the note's state as every document's answer does;
// only the registered and pending RPS go back to typing besides.
TEST_F(EDocNFSeTest, AnAnswerLinesStateFollowsTheManagersWordAndReason)
{
    struct Caso {
        const char* palavra;
        const char* motivo;
        const char* situacao;
    };
    NaListaNFSe([&](TF_eDoc& f) {
        // REJEITADA alone does not decide the state. A plain error sends the note back to D, but a
        // reason that speaks of a duplicate or an already authorised RPS gives P, because the
        // manager may hold a valid document. ENVIADA and RECEBIDA pass through unchanged.
        for (const Caso c : {Caso{"AUTORIZADA", "Autorizado o uso", "A"}, Caso{"CANCELADA", "Cancelada", "C"},
                             Caso{"REJEITADA", "RPS com erro de tomador", "D"},
                             Caso{"REJEITADA", "Rejeicao: Duplicidade de RPS", "P"},
                             Caso{"REJEITADA", "RPS ja autorizado", "P"}, Caso{"ENVIADA", "Aguardando", "ENVIADA"},
                             Caso{"RECEBIDA", "Aguardando", "RECEBIDA"}, Caso{"REGISTRADA", "", "D"},
                             Caso{"pendente", "", "D"}}) {
            SCOPED_TRACE(std::string(c.palavra) + " / " + c.motivo);
            const std::string d = f.delimitador;
            // The answer line holds, in order, handle, integration id, reason, situation word,
            // three empty fields, date, RPS number and series. Four delimiters in a row make the
            // three empty fields; dropping one would shift the date and all that follows.
            const TRetornoManager r = f.lerRetornoNFSe("9001" + d + "7801" + d + c.motivo + d + c.palavra + d + d + d + d +
                                                       "09/12/2026 10:00:00" + d + "781" + d + "1" + d);
            EXPECT_EQ(r.situacao, c.situacao);
            EXPECT_EQ(r.descricaoSituacao, c.palavra);
            // The document id comes from the second field; reading the first would give the handle
            // 9001.
            EXPECT_EQ(r.id_documento, 7801);
        }
    });
}

// A D answer makes aplicarRetornoNFSe discard the RPS at the manager, which needs its handle.
// Nothing is registered for 7801, so the lookup fails and the error must reach the caller.
TEST_F(EDocNFSeTest, ADiscardThatFindsNoHandleFailsAndTheNoteKeepsItsState)
{
    NaListaNFSe([&](TF_eDoc& f) {
        TRetornoManager rejeitada;
        rejeitada.id_documento = 7801;
        rejeitada.situacao = "D";
        try {
            f.aplicarRetornoNFSe(rejeitada);
            // Reached only if no exception came, so a discard that quietly succeeds is reported as
            // a failure.
            ADD_FAILURE() << "discarded";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), "Problemas ao descartar NFse do Manager e-Doc!NFSe não encontrada no "
                                             "Manager e-Doc! CNPJ 12345678000195Código Integração: 7801");
        }
    });
    EXPECT_EQ(Situacao(7801), "D");
}

// Clicks three times on one open list: a mixed selection, no selection, and one authorised note.
// The queued messages follow that order.
TEST_F(EDocNFSeTest, EmailResendRefusesNotesInTypingAndAnEmptySelection)
{
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 7801");
    driver.ExpectMessage(MsgDlgType::Warning, "Para a(s) NFSe(s) 782 selecionada(s) não é permitido envio de email! "
                                              "Somente é permitido enviar e-mail de NFSes Autorizadas ou Canceladas! ");
    driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Selecione uma NFS-e para prosseguir! ");
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja reenviar o email da NFS-e?", mrYes);
    nfse.Registra({"9003", "7801", "781", "1", "AUTORIZADA", "7897", "", "09/12/2026 11:00:00"});
    NaListaNFSe([&](TF_eDoc& f) {
        Marca(f, {7801, 7802});
        // One note in typing refuses the whole selection, although the warning names only 782; the
        // authorised 7801 is not mailed either.
        EXPECT_THROW(f.btnReenvia->Click(), EAbort);
        Marca(f, {});
        EXPECT_THROW(f.btnReenvia->Click(), EAbort);
        Marca(f, {7801});
        f.btnReenvia->Click();
        EXPECT_TRUE(Tem(Log(f), "Email enviado! Nota: 781 ! Destinatário :Casa de Carnes Paulista Ltda"))
            << U_eDoc::TextoLista(Log(f));
        EXPECT_TRUE(f.btnEnvia->Enabled);
    });
    driver.Verify();
    // A single e-mail after three clicks proves that the two refused ones sent nothing. The ASSERT
    // also guards the index on the next line.
    ASSERT_EQ(nfse.Emails().size(), 1u);
    const auto email = nfse.Emails()[0];
    // The handle 9003 comes from the record registered above, which ties the request to that RPS
    // and not just to the note number.
    for (const char* linha : {"EmailTomador=nfe@casadecarnes.example", "Handle=9003", "CNPJ=12345678000195",
                              "NomeCidade=Campo Grande", "Assunto=Envio de Nota de Serviço Eletronica - 781"})
        EXPECT_NE(email.find(linha), std::string::npos) << linha << "\n" << email;
}

// The automatic e-mail asks nothing and checks no state: each row of the dataset is mailed.
TEST_F(EDocNFSeTest, TheAutomaticEmailMailsEveryNoteWithoutAsking)
{
    nfse.Registra({"9003", "7801", "781", "1", "AUTORIZADA", "7897", "", "09/12/2026 11:00:00"});
    nfse.Registra({"9004", "7802", "782", "1", "AUTORIZADA", "7898", "", "09/12/2026 11:00:00"});
    NaListaNFSe([&](TF_eDoc& f) {
        Marca(f, {7801, 7802});
        // The ticked rows are handed over directly, without the button, so the confirmation and
        // the state check of the manual resend do not take part.
        f.gerenciaEnvioemailsNFSe(f.selecionarNFSe());
        for (const char* numero : {"781", "782"})
            EXPECT_TRUE(Tem(Log(f), std::string("Email enviado! Nota: ") + numero +
                                        " ! Destinatário :Casa de Carnes Paulista Ltda"))
                << U_eDoc::TextoLista(Log(f));
        EXPECT_TRUE(f.btnEnvia->Enabled) << "the buttons come back";
    });
    // No message was queued, in keeping with an automatic run that must not stop for an answer.
    driver.Verify();
    ASSERT_EQ(nfse.Emails().size(), 2u);
    // The second mail must carry the second note's handle; reusing the one found for the first
    // note would give 9003.
    EXPECT_NE(nfse.Emails()[1].find("Handle=9004"), std::string::npos);
}

// Note 7802 in typing: its conference copy names the company's city hall, sums the withholdings
// of its two services, and states approximate taxes at 17,59% of the total.
TEST_F(EDocNFSeTest, TheConferenceCopyOfANoteInTyping)
{
    // Opens the list, previews 7802 and returns the text of the printed pages. The preview is a
    // second modal form inside the list's own, so its handler is registered there, before the
    // click.
    const auto conferencia = [&] {
        std::string texto;
        NaListaNFSe([&](TF_eDoc& f) {
            Marca(f, {7802});
            driver.OnModal("F_Preview", [&](Form& p) {
                auto& preview = dynamic_cast<TF_Preview&>(p);
                // The pages have to be rendered before their text can be collected.
                preview.ppViewer1->Render();
                texto = edoc::testing::Textos(preview.ppViewer1->Pages().Pages());
                p.Close();
            });
            f.btnPreview->click();
            EXPECT_TRUE(f.btnEnvia->Enabled);
        });
        return texto;
    };
    const std::string texto = conferencia();
    // The amounts can be checked by hand: 37,50 + 16,25 + 75,00 + 25,00 make 153,75, and 2.000,00
    // less 153,75 is the 1.846,25 expected here.
    for (const char* parte : {"PREFEITURA MUNICIPAL DE CAMPO GRANDE - Nota Fiscal de Serviços Eletrônicos - NFS-e",
                              "Dados do Tomador de Serviço", "Casa de Carnes Paulista Ltda", "Caixa Postal 780",
                              "Desossa e embalagem de carcaças", "Armazenagem refrigerada", "782-1", "782-2",
                              "5,00%", "110,00", "37,50", "16,25", "75,00", "25,00", "1.846,25", "2.000,00",
                              "dois mil reais", "Código Atividade: 17.01", "Código: 5933",
                              "Email: faturamento@frigorifico.example"})
        EXPECT_NE(texto.find(parte), std::string::npos) << parte << "\n" << texto;
    EXPECT_EQ(texto.find("CARVELO"), std::string::npos);
    // 17,59% of 2.000,00 is 351,80, so the tax is taken on the gross total and not on the
    // 1.846,25.
    EXPECT_NE(texto.find("351,80 (17,59%) Fonte IBPT"), std::string::npos) << texto;
    EXPECT_TRUE(nfse.Emails().empty());
}

TEST_F(EDocNFSeTest, ACancelledNoteWithoutTheStampHasNoConferenceCopy)
{
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = 7802");
    // Both conditions are needed for the refusal: the note is cancelled and the cancelled stamp is
    // switched off. No preview handler is queued, as the warning takes the place of the form.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET NFE_TARJA_CANCELADA = 0 WHERE CODIGO_EMPRESA = 1");
    driver.ExpectMessage(MsgDlgType::Warning, "ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!");
    NaListaNFSe([&](TF_eDoc& f) {
        Marca(f, {7802});
        f.btnPreview->click();
    });
    driver.Verify();
}

TEST_F(EDocNFSeTest, WithoutControlSendAndResolveRefuseOnTheNFSeListToo)
{
    // Pointers to members let one loop press both buttons, each paired with its own warning; the
    // form does not exist yet when the table is built.
    const std::pair<Button* TF_eDoc::*, const char*> botoes[] = {
        {&TF_eDoc::btnResolve, "Atenção! \"Não poder ser efetuado o Evento de Resolver\"! Processo sem Controle."},
        {&TF_eDoc::btnEnvia, "Atenção! \"Não poder ser efetuado o Envio do Documento Fiscal\"! Processo sem Controle."}};
    // One note is left at P for Resolve and one at D for Send, so each button has a row it could
    // act on and the unchanged states at the end mean something.
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 7802");
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 7801");
    for (const auto& [botao, aviso] : botoes) {
        NaListaNFSe([&](TF_eDoc& f) {
            Marca(f, {7801, 7802});
            // Set on the open form in each pass, because every call of NaListaNFSe creates a new
            // one.
            f.FSemControle = true;
            driver.ExpectMessage(MsgDlgType::Warning, aviso);
            EXPECT_THROW((f.*botao)->Click(), EAbort);
        });
        // Verifying inside the loop ties a missing warning to the button of that pass.
        driver.Verify();
    }
    EXPECT_EQ(Situacao(7802), "P");
    EXPECT_EQ(Situacao(7801), "D");
}

TEST_F(EDocNFSeTest, TheDocumentsButtonIsOfferedOnTheNFSeList)
{
    NaListaNFSe([&](TF_eDoc& f) { EXPECT_TRUE(f.btnDocumentos->Visible); });
}

// The manager is not asked: it has no NFS-e status.
TEST_F(EDocNFSeTest, TheStatusShowsProductionAndOnlyTheNormalModeWithoutAskingTheManager)
{
    NaListaNFSe([&](TF_eDoc& f) {
        f.btnAtualizaStatus->click();
        EXPECT_EQ(f.lblAmbiente->Caption, "Produção");
        EXPECT_EQ(f.comboModo->Items, std::vector<std::string>{"Normal"});
        EXPECT_FALSE(f.comboModo->Enabled);
        EXPECT_EQ(f.lblSefaz->Caption, "-");
    });
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfse/status"), 0);
}

// The model is the note's own, else its order category's.
TEST_F(EDocNFSeTest, TheListsModelIsTheNotesElseItsCategorys)
{
    db->Execute("INSERT INTO TALVO_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO) "
                "VALUES (78900, '07', 'Nota de serviço da categoria')");
    db->Execute("INSERT INTO TALVO_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO) "
                "VALUES (78901, '01', 'Nota Fiscal modelo 1')");
    // Both notes are put in the same category, so the differing results can only come from the
    // notes' own model column.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = "
                "(SELECT MIN(SEQUENCIAL_CATEGORIA_PEDIDO) FROM TALVO_VEN.CATEGORIA_PEDIDO) WHERE ID_NOTA_FISCAL IN (7801, 7802)");
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET ID_MODELO_DOCUMENTO_EFD = 78900 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = "
                "(SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM TALVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = 7801)");
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET ID_MODELO_DOCUMENTO_EFD = NULL WHERE ID_NOTA_FISCAL = 7801");
    // 7802 has a model of its own, 01, which must win over the 07 of its category; 7801 has none
    // and falls back to 07.
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET ID_MODELO_DOCUMENTO_EFD = 78901 WHERE ID_NOTA_FISCAL = 7802");
    NaListaNFSe([&](TF_eDoc& f) {
        std::map<int, std::string> modelos;
        for (f.Q_NFSe.First(); !f.Q_NFSe.Eof(); f.Q_NFSe.Next())
            modelos[f.Q_NFSe.FieldByName("ID_NOTA_FISCAL").AsInteger()] = f.Q_NFSe.FieldByName("MODELO").AsString();
        EXPECT_EQ(modelos.at(7801), "07");
        EXPECT_EQ(modelos.at(7802), "01");
    }, {7801, 7802});
}

// No ids are inserted under key 79, so the list is empty. The form is created directly and no
// F_eDoc handler is queued, since it must not be shown.
TEST_F(EDocNFSeTest, AnEmptyListWarnsAndTheConsoleIsNotShown)
{
    driver.ExpectMessage(MsgDlgType::Warning, "Nenhum documento eletrônico (Próprio) a ser gerenciado");
    const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
    f->gerenciarNFSe(79);
    driver.Verify();
}

// An NFS-e is cancelled at the manager by its RPS; the accepted cancellation commits the database
// step and leaves the note's state to the NFS-e reading. A refusal rolls the step back.
// On the NFS-e page the note selection is the current NFS-e, with its receivable title under key 10.
TEST_F(EDocNFSeTest, TheNoteSelectionOnTheNFSePageIsTheCurrentNoteAndItsTitle)
{
    NaListaNFSe([&](TF_eDoc& f) {
        // Only the cursor is moved and nothing is ticked: on this page the selection follows the
        // current row, not SEL.
        ASSERT_TRUE(f.Q_NFSe.Locate("ID_NOTA_FISCAL", Variant(7802)));
        const Variant titulo = f.Q_NFSe.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsVariant();
        ASSERT_FALSE(titulo.IsNull());
        auto& selecao = f.selecionarNFe();
        ASSERT_EQ(selecao.RecordCount(), 1);
        EXPECT_EQ(selecao.FieldByName("ID_NOTA_FISCAL").AsInteger(), 7802);
        const auto chave10 = db->Execute("SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 10").rows;
        // Exactly one row is expected under key 10 although this note has two titles; it must be
        // the title carried by the current list row.
        ASSERT_EQ(chave10.size(), 1u);
        EXPECT_EQ(chave10[0][0].AsInt64(), titulo.AsInt64());
    });
}

TEST_F(EDocNFSeTest, CancellationGoesToTheManagerByTheRpsAndCommitsOnlyWhenAccepted)
{
    struct Caso {
        const char* situacaoManager;
        bool aceita;
    };
    // Both cases use note 7801, so the updates below put it and its outgoing note back to A and F;
    // otherwise the second case would start from what the first one left.
    for (const Caso c : {Caso{"AUTORIZADA", true}, Caso{"REJEITADA", false}}) {
        SCOPED_TRACE(c.situacaoManager);
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A', DATA_CANCELAMENTO = NULL, "
                    "JUSTIFICATIVA_CANCELAMENTO = NULL WHERE ID_NOTA_FISCAL = 7801");
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'F' WHERE ID_NOTA_FISCAL = 7801");
        // Each case registers its own RPS, handle 9101 or 9102, and the last record is therefore
        // the one that belongs to the running case.
        nfse.Registra({"91" + std::string(c.aceita ? "01" : "02"), "7801", "781", "1", c.situacaoManager, "7891", "",
                       "09/12/2026 11:00:00"});
        NaListaNFSe([&](TF_eDoc& f) {
            Marca(f, {7801});
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Cancelar esta(s) NFe(s)?", mrYes);
            Justifica("Serviço faturado em duplicidade");
            // The error message is queued after the confirmation and only for the refusal, in the
            // order in which the click raises them.
            if (!c.aceita)
                driver.ExpectMessage(MsgDlgType::Error, "Ocorreu um erro durante o cancelamento da NFe.\rVerifique a "
                                                        "mensagem destacada em vermelho no campo \"Progresso\" !");
            f.btnCancela->Click();
            EXPECT_EQ(Tem(Log(f), "Cancelamento de NFSe feito com sucesso!"), c.aceita) << U_eDoc::TextoLista(Log(f));
        });
        driver.Verify();
        // The requests are kept in a local so that the iterator found in them stays valid. The
        // search runs from the end because in the second case the first case's cancellation is
        // still on record.
        const auto requisicoes = manager.Requisicoes();
        const auto cancela = std::find_if(requisicoes.rbegin(), requisicoes.rend(),
                                          [](const auto& r) { return r.caminho == "/ManagerAPIWeb/nfse/cancela"; });
        ASSERT_NE(cancela, requisicoes.rend());
        EXPECT_EQ(cancela->parametros.at("NomeCidade"), "Campo Grande");
        EXPECT_EQ(cancela->parametros.at("SerieRPS"), "1");
        EXPECT_EQ(cancela->parametros.at("NumRPS"), "781");
        EXPECT_EQ(cancela->parametros.at("IDIntegracao"), "7801");
        EXPECT_FALSE(cancela->parametros.at("CNPJ").empty());
        // The cancel button is shared with the NF-e, so this makes sure that a service note does
        // not go to the other document's address.
        EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/cancela"), 0);
        EXPECT_EQ(Situacao(7801), "P") << "Resolve reads the cancelled state";
        // The outgoing note shows whether the database step was kept: F becomes C when the manager
        // accepts and stays F after the rollback, while the electronic note is at P either way.
        EXPECT_EQ(db->Execute("SELECT SITUACAO FROM TALVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = 7801").rows.at(0).at(0).AsString(),
                  c.aceita ? "C" : "F");
        EXPECT_EQ(nfse.Rps().back().situacao, c.aceita ? "CANCELADA" : "REJEITADA");
    }
}
