/*
 * Exercises the fiscal console form's emission modes, manager status answers, certificate expiry,
 * answer log and XML export. A test prepares the database rows or the fake manager's answers
 * first, then NoConsole opens a form and runs the callback on it, since the form takes its
 * settings while it is being shown. Dialogs are queued on the shared driver before the action that
 * raises them, including those raised by the show itself. Timers run on the driver's clock, which
 * moves when a test calls Advance. Results are then checked on the controls, in the manager's
 * recorded state and in the database.
 */
#include "tests/edoc/EDocFixture.h"

#include "platform/os/Files.h"

#include <filesystem>

using namespace platform::ui;

namespace {

// The second argument is more than a column: it carries the table, the SET keyword and the column,
// because it is pasted between UPDATE and the equals sign. "TALVO_FIS.EMPRESA SET UF" becomes
// "UPDATE TALVO_FIS.EMPRESA SET UF = :VALOR WHERE CODIGO_EMPRESA = 1". Only the value is bound, so
// a null Variant can be stored too.
void Empresa(platform::db::Session& s, const std::string& coluna, const platform::text::Variant& valor)
{
    s.Execute("UPDATE " + coluna + " = :VALOR WHERE CODIGO_EMPRESA = 1", {{"VALOR", valor}});
}

}

TEST_F(EDocTest, ContingencyReasonsAreSplitTrimmedAndNoneChosen)
{
    // In the first case the pieces between semicolons are "", "a", "", "  b " and "". Trimming
    // comes before the empty ones are dropped, which is why " ; ;" also yields no item at all.
    const std::pair<const char*, std::vector<std::string>> casos[] = {
        {";a;;  b ;", {"a", "b"}},
        {"", {}},
        {" ; ;", {}},
        {"Queda da SEFAZ", {"Queda da SEFAZ"}},
    };
    NoConsole([&](TF_eDoc& f) {
        for (const auto& [texto, motivos] : casos) {
            // All cases run on one form, so a load must replace the earlier list: after the first
            // case leaves two items, the second expects none.
            f.carregarMotivosContingencia(texto);
            EXPECT_EQ(f.ComboBoxMotivoContingencia->Items, motivos) << texto;
            // Loading chooses nothing, and reading the reason with index -1 must give an empty
            // string instead of failing on a missing item.
            EXPECT_EQ(f.ComboBoxMotivoContingencia->ItemIndex(), -1);
            EXPECT_EQ(f.lerMotivoContingencia(), "");
        }
    });
}

TEST_F(EDocTest, TheNFeModesCarryTheCompanysContingencyService)
{
    // The third mode depends on the company's state, so the state is written before each console
    // opens. PR gets SVC-RS; RS and SP get SVC-AN.
    const std::pair<const char*, const char*> casos[] = {{"RS", "SVC-AN"}, {"PR", "SVC-RS"}, {"SP", "SVC-AN"}};
    for (const auto& [uf, svc] : casos) {
        Empresa(db.Session(), "TALVO_FIS.EMPRESA SET UF", platform::text::Variant(uf));
        NoConsole([&](TF_eDoc& f) {
            f.btnAtualizaStatus->click();
            EXPECT_EQ(f.comboModo->Items, (std::vector<std::string>{"Normal", "FS-DA", svc, "EPEC"})) << uf;
            // SetItemIndex moves the list without any dialog being expected, while select_item,
            // used in other tests, acts as the user's choice and brings the confirmation.
            f.comboModo->SetItemIndex(2);
            // The position alone does not give the emission code: index 2 reads as 6 when the item
            // is SVC-AN and as 7 when it is SVC-RS.
            EXPECT_EQ(f.lerFormaEmissaoNFe().codigo, std::string(svc) == "SVC-AN" ? 6 : 7);
            f.montarModosCTe();
            // After montarModosCTe the same combo is read through the CT-e reader, where index 3
            // gives 8 for all three states. The index is set after the rebuild, as it refers to
            // the new list.
            f.comboModo->SetItemIndex(3);
            EXPECT_EQ(f.lerFormaEmissaoCTe().codigo, 8);
        });
    }
}

TEST_F(EDocTest, ForbiddenFSDAIsMarkedOnceAndRefusedWithItsWarning)
{
    Empresa(db.Session(), "TALVO_VEN.PARAMETROS SET PERMITE_CONTIGENCIA_FSDA", platform::text::Variant(0));
    NoConsole([&](TF_eDoc& f) {
        EXPECT_FALSE(f.vPermiteContigenciaFSDA);
        // The suffix must appear a single time however often the item is marked, so the marking
        // has to recognise a text that already carries it.
        f.DesabilitarItemModo(f.comboModo, 1, true);
        EXPECT_EQ(f.comboModo->Items[1], "FS-DA (Desabilitado)");
        driver.ExpectMessage(MsgDlgType::Warning, "O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais.",
                             mrOk);
        // The choice is refused with the warning alone: no confirmation is queued, the list
        // returns to index 0, and the reader gives code 1 again. The check after the console
        // closes shows that the manager's mode was not changed either.
        f.comboModo->select_item(1);
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
        EXPECT_EQ(f.lerFormaEmissaoNFe().codigo, 1);
    });
    EXPECT_EQ(manager.Modo(), "Normal");

    // A null parameter counts as permission; it is the explicit 0 that forbids FS-DA.
    Empresa(db.Session(), "TALVO_VEN.PARAMETROS SET PERMITE_CONTIGENCIA_FSDA", platform::text::Variant::Null());
    NoConsole([&](TF_eDoc& f) {
        EXPECT_TRUE(f.vPermiteContigenciaFSDA);
        EXPECT_EQ(f.comboModo->Items[1], "FS-DA");
    });
}

// A No leaves the manager on its mode and the list goes back to it; a Yes sends the manager's name.
TEST_F(EDocTest, ChangingTheModeAsksAndANoPutsTheListBack)
{
    NoConsole([&](TF_eDoc& f) {
        f.btnAtualizaStatus->click();
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente mudar o Modo de Transmissão?", mrNo);
        f.comboModo->select_item(1);
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
        EXPECT_EQ(f.lerFormaEmissaoNFe().codigo, 1);
        EXPECT_EQ(manager.Modo(), "Normal");

        // A Yes brings two dialogs, queued in the order they appear. The manager receives its own
        // spelling, "FSDA" for the list's "FS-DA", and the reader then gives code 5.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente mudar o Modo de Transmissão?", mrYes);
        driver.ExpectMessage(MsgDlgType::Information,
                             "Modo de Emissão alterado com sucesso para Contingência FS-DA\rInforme o Motivo da Contingência.", mrOk);
        f.comboModo->select_item(1);
        EXPECT_EQ(manager.Modo(), "FSDA");
        EXPECT_EQ(f.lerFormaEmissaoNFe().codigo, 5);

        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente mudar o Modo de Transmissão?", mrYes);
        driver.ExpectMessage(MsgDlgType::Information,
                             "Modo de Emissão alterado com sucesso para Contingência SVC-RS\rInforme o Motivo da Contingência.", mrOk);
        f.comboModo->select_item(2);
        EXPECT_EQ(manager.Modo(), "SVCRS");
        // The refusal comes while the manager is on SVCRS, so the list must return to index 2.
        // Going back to the first item would pass the earlier No but fail here.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente mudar o Modo de Transmissão?", mrNo);
        f.comboModo->select_item(0);
        EXPECT_EQ(f.comboModo->ItemIndex(), 2);
    });
}

TEST_F(EDocTest, TheEPECTimerFollowsTheInterval)
{
    NoConsole([&](TF_eDoc& f) {
        EXPECT_TRUE(f.TimerStandBy->Enabled());
        // 900,000 ms is 15 minutes.
        EXPECT_EQ(f.TimerStandBy->Interval(), 900'000);
    });
    Empresa(db.Session(), "TALVO_NFE.PARAMETROS SET CONTROLE_EPEC_INTERVALO", platform::text::Variant(0));
    // The warning is raised while the console is being shown, so it has to be queued before
    // NoConsole.
    driver.ExpectMessage(MsgDlgType::Warning,
                         "Intervalo para o Controle de Contingência EPEC não configurado nos Parametros da NFe. Por "
                         "favor Verique!",
                         mrOk);
    // The count is taken before the show and compared inside it, so earlier status queries do not
    // affect the check.
    const auto status = Requisicoes("/ManagerAPIWeb/nfe/status");
    NoConsole([&](TF_eDoc& f) {
        EXPECT_FALSE(f.TimerStandBy->Enabled());
        EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/status"), status) << "the warning stops the show's set-up";
    });
    // The interval is still 0 from the step above, yet no warning is queued: with the control
    // switched off the interval is not complained about, the timer stays off and the alert stays
    // hidden.
    Empresa(db.Session(), "TALVO_NFE.PARAMETROS SET ATIVA_CONTROLE_EPEC", platform::text::Variant(0));
    NoConsole([&](TF_eDoc& f) {
        EXPECT_FALSE(f.TimerStandBy->Enabled());
        EXPECT_FALSE(f.pnlAlerta->Visible);
    });
}

// Only the company's own NF-e of model 55 left in 'P' after EPEC count; the ticks in EPEC leave the alert.
TEST_F(EDocTest, TheEPECAlertCountsTheUnauthorisedNotes)
{
    // Each extra note misses one condition. In the access key of 35002 the two digits after the
    // 14-digit CNPJ are 65, so its model is wrong; 35003 has 55 there but is already 'A'.
    db->Execute("INSERT INTO TALVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, FORMA_EMISSAO) VALUES "
                "(35002, '50261211222333000181650010000350024000350021', 'P', 4)");
    db->Execute("INSERT INTO TALVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, FORMA_EMISSAO) VALUES "
                "(35003, '50261211222333000181550010000350034000350031', 'A', 4)");
    // Another company's note counts for that company, whatever its outgoing row says.
    db->Execute("INSERT INTO TALVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, FORMA_EMISSAO, CODIGO_EMPRESA) "
                "VALUES (35004, '50261211222333000181550010000350044000350041', 'P', 4, 2)");
    // All three notes get an outgoing row of company 1, so a missing row cannot be the reason one
    // is left out. The single bind :ID fills both the row's key and its invoice id.
    for (int id : {35002, 35003, 35004})
        db->Execute("INSERT INTO TALVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL) "
                    "VALUES (:ID, 1, :ID)",
                    {{"ID", id}});
    NoConsole([&](TF_eDoc& f) {
        EXPECT_TRUE(f.pnlAlerta->Visible);
        EXPECT_TRUE(f.pnlAlerta->Enabled);
        // The one note counted is 35001, which is why authorising it in the next statement leaves
        // nothing pending.
        EXPECT_EQ(f.lblTextoDocumentosPendentes->Caption, "Documentos em Contingência não Autorizados: 1 (Transmitir)");
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 35001");
        // With the list on EPEC the tick leaves the panel as it was, still visible although no
        // note is pending. Once the list is back on index 0, the next full interval recounts,
        // writes 0 in the caption and hides the panel.
        f.comboModo->SetItemIndex(3);
        driver.Advance(900'000);
        EXPECT_TRUE(f.pnlAlerta->Visible);
        f.comboModo->SetItemIndex(0);
        driver.Advance(900'000);
        EXPECT_FALSE(f.pnlAlerta->Visible);
        EXPECT_EQ(f.lblTextoDocumentosPendentes->Caption, "Documentos em Contingência não Autorizados: 0 (Transmitir)");
    });
}

TEST_F(EDocTest, TheModeAndReasonAreStampedOnTheNote)
{
    NoConsole([&](TF_eDoc& f) {
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente mudar o Modo de Transmissão?", mrYes);
        driver.ExpectMessage(MsgDlgType::Information, "Modo de Emissão alterado com sucesso para Contingência "
                                                      "FS-DA\rInforme o Motivo da Contingência.",
                             mrOk);
        f.comboModo->select_item(1);
        EXPECT_TRUE(f.GroupBoxMotivoContingencia->Visible);
        // Index 1 is the reason "SEFAZ fora do ar", which is expected in the note's row at the
        // end. The reason is chosen after the mode change, which is what brings its group box into
        // view.
        f.ComboBoxMotivoContingencia->select_item(1);
        TNFe nfe;
        nfe.id_nota = 30001;
        // The call works in two places: it puts the mode's text in the structure and writes the
        // emission code and the reason to the row identified by id_nota.
        f.registrarFormaEmissaoEnvio(nfe);
        EXPECT_EQ(nfe.descricaoFormaEmissao, "FS-DA");
        // An id with no row must raise an error; an update that touched no row would otherwise
        // pass unnoticed.
        EXPECT_THROW(f.setarFormaEmissaoNota(99999, 1), std::runtime_error);
    });
    const auto linha = db->Execute("SELECT FORMA_EMISSAO, JUSTIFICATIVA_CONTINGENCIA FROM TALVO_NFE.NOTA_FISCAL "
                                   "WHERE ID_NOTA_FISCAL = 30001").rows.at(0);
    EXPECT_EQ(linha[0].AsInteger(), 5);
    EXPECT_EQ(linha[1].AsString(), "SEFAZ fora do ar");
}

TEST(StatusManager, TheAnswerIsReadByItsMarkers)
{
    // A field runs from its marker to the next one, and the closing separators and line breaks are
    // removed from its end. For SCAN and NORMAL the leading code goes as well: "107 SVC ativo"
    // becomes "SVC ativo", and the 4 passed to the call is the length of "107 ".
    const std::string resposta = "AMBIENTE=2 - Homologação|\r\nMODOATUAL=FS;\r\nSCAN=107 SVC ativo|\r\n"
                                 "NORMAL=108 Paralisado;|\r\n[Estatística]\r\nEnviadas=3";
    const auto status = U_eDoc::lerStatusManager(resposta, 4);
    EXPECT_EQ(status.Ambiente, "2 - Homologação");
    EXPECT_EQ(status.Modo, "FS");
    EXPECT_EQ(status.SitScan, "SVC ativo");
    EXPECT_EQ(status.SitSefaz, "Paralisado");
    // A lone line feed or carriage return is a line break too.
    const auto soltas = U_eDoc::lerStatusManager(
        "AMBIENTE=1 - Produção|\nMODOATUAL=Normal;\rSCAN=107 SVC\nativo|\nNORMAL=107 Em\roperação;|\n[Estatística]", 4);
    EXPECT_EQ(soltas.Ambiente, "1 - Produção");
    EXPECT_EQ(soltas.Modo, "Normal");
    EXPECT_EQ(soltas.SitScan, "SVC ativo");
    EXPECT_EQ(soltas.SitSefaz, "Em operação");
    // A marker the answer lacks drops nothing, and the text before it is empty.
    struct Falta {
        const char* resposta;
        U_eDoc::StatusManager lido;
    };
    // A value needs the marker that ends it. In the last case Ambiente is "1" because MODOATUAL=
    // follows, but Modo is empty because SCAN= never comes. In the second case AMBIENTE= is absent
    // and the three later fields are still read.
    const Falta faltas[] = {
        {"", {"", "", "", ""}},
        {"MODOATUAL=Normal;SCAN=107 SVC ativo|NORMAL=107 Em operação|[Estatística]",
         {"", "Normal", "SVC ativo", "Em operação"}},
        {"AMBIENTE=1 MODOATUAL=Normal", {"1", "", "", ""}},
    };
    for (const Falta& f : faltas) {
        const auto lido = U_eDoc::lerStatusManager(f.resposta, 4);
        EXPECT_EQ(lido.Ambiente, f.lido.Ambiente) << f.resposta;
        EXPECT_EQ(lido.Modo, f.lido.Modo) << f.resposta;
        EXPECT_EQ(lido.SitScan, f.lido.SitScan) << f.resposta;
        EXPECT_EQ(lido.SitSefaz, f.lido.SitSefaz) << f.resposta;
    }
    // Several manager names share a position: FSDA and FS both give 1, and SVCAN and SVCRS both
    // give 2 because the list holds just one of the two services. A name with no place in the list
    // gives -1.
    const std::pair<const char*, int> modos[] = {{"Normal", 0}, {"FSDA", 1}, {"FS", 1}, {"SVCAN", 2},
                                                 {"SVCRS", 2},  {"EPEC", 3},  {"SCAN", -1}};
    for (const auto& [modo, indice] : modos)
        EXPECT_EQ(U_eDoc::indiceModoManager(modo), indice) << modo;
}

// The show asks no status; "Atualiza" fills the labels and comes back 180,000 ms of the clock later.
TEST_F(EDocTest, TheStatusButtonRestsThreeMinutesAfterAQuery)
{
    NoConsole([&](TF_eDoc& f) {
        EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/status"), 0);
        EXPECT_EQ(f.lblAmbiente->Caption, "");
        f.btnAtualizaStatus->click();
        EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/status"), 1);
        EXPECT_EQ(f.lblAmbiente->Caption, "2 - Homologação");
        EXPECT_EQ(f.lblSefaz->Caption, "Serviço em Operação");
        EXPECT_FALSE(f.GroupBoxMotivoContingencia->Visible);
        EXPECT_FALSE(f.btnAtualizaStatus->Enabled);
        // The two steps add up to exactly 180,000 ms, so the button must still be off one
        // millisecond before the limit and on at the limit. The timer then stops by itself, and
        // the second click has to start a new query.
        driver.Advance(179'999);
        EXPECT_FALSE(f.btnAtualizaStatus->Enabled);
        driver.Advance(1);
        EXPECT_TRUE(f.btnAtualizaStatus->Enabled);
        EXPECT_FALSE(f.TimerAtualizaStatus->Enabled());
        f.btnAtualizaStatus->click();
        EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/status"), 2);
    });
}

TEST_F(EDocTest, AnEPECStatusLeavesTheButtonOffAndTheComboOnEPECAsksNothing)
{
    manager.RespostaStatus("AMBIENTE=1 - Produção MODOATUAL=EPEC SCAN=107 x NORMAL=108 Paralisado [Estatística]");
    NoConsole([&](TF_eDoc& f) {
        f.btnAtualizaStatus->click();
        EXPECT_EQ(f.comboModo->ItemIndex(), 3);
        EXPECT_TRUE(f.GroupBoxMotivoContingencia->Visible);
        EXPECT_FALSE(f.TimerAtualizaStatus->Enabled());
        // Ten minutes is well past the three-minute rest. The button stays off because its timer
        // was never started after an EPEC answer.
        driver.Advance(600'000);
        EXPECT_FALSE(f.btnAtualizaStatus->Enabled);
        // The test enables the button by hand so that its being off cannot explain the result: the
        // request count stays at 1 because the list is on EPEC.
        f.btnAtualizaStatus->Enabled = true;
        f.atualizarStatusNFe();
        EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/status"), 1);
    });
}

TEST_F(EDocTest, AnExpiredCertificateInTheStatusShowsTheFailurePanelAndStopsTheActions)
{
    manager.RespostaStatus("AMBIENTE=2 - Homologação Erro: certificado vencido em 01/12/2026 23:59:59 - renove-o");
    NoConsole([&](TF_eDoc& f) {
        f.btnAtualizaStatus->click();
        EXPECT_TRUE(f.pnlStatusComunicacaoManager->Visible);
        // The message is the text after "Erro: " up to the dash, with the space before the dash
        // kept. The earlier dash in "2 - Homologação" must not end it.
        EXPECT_EQ(f.MemoMensagemFalhaComunicacao->Caption,
                  "\r\n\r\nAtenção! certificado vencido em 01/12/2026 23:59:59 ");
        EXPECT_FALSE(f.GroupBoxEdoc->Visible);
        for (Control* b : std::initializer_list<Control*>{f.btnEnvia, f.btnResolve, f.btnCancela, f.btnAtualizaStatus})
            EXPECT_FALSE(b->Enabled) << b->Name();
        EXPECT_TRUE(f.btnDocumentos->Enabled) << "the extras stay";
    });
}

// Without its markers a status answer is no error: the labels are left empty.
TEST_F(EDocTest, AStatusWithoutItsMarkersLeavesTheLabelsEmpty)
{
    manager.RespostaStatus("Serviço indisponível");
    NoConsole([&](TF_eDoc& f) {
        f.btnAtualizaStatus->click();
        // The empty log sets this apart from a failure. Sending also stays enabled and the list
        // stays on index 0, unlike the answer with the expired certificate.
        EXPECT_TRUE(Log(f).empty()) << ::testing::PrintToString(Log(f));
        for (const Label* l : {f.lblAmbiente, f.lblScan, f.lblSefaz})
            EXPECT_EQ(l->Caption, "") << l->Name();
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
        EXPECT_TRUE(f.btnEnvia->Enabled);
    });
}

namespace {

// The date comes from the database's SYSDATE, not from the test machine's clock, so a difference
// between the two cannot shift the day count. A negative number gives a past day.
std::string DaquiA(platform::db::Session& s, int dias)
{
    return s.Execute("SELECT TO_CHAR(SYSDATE + :DIAS, 'DD/MM/YYYY') || ' 23:59:00' FROM DUAL", {{"DIAS", dias}})
        .rows.at(0).at(0).AsString();
}

}

TEST_F(EDocTest, TheCertificateExpiryWarnsBelowTheThreshold)
{
    // The cases sit on the edges: 49 days warns and 50 does not, while 0 and negative days have
    // messages of their own without a count.
    const std::pair<int, const char*> casos[] = {
        {49, "Faltam 49 Dia(s) para vencer o Certificado Digital!"},
        {50, ""},
        {1, "Faltam 1 Dia(s) para vencer o Certificado Digital!"},
        {0, "O Certificado Digital Vence Hoje!"},
        {-3, "O Certificado Digital expirou!"},
    };
    for (const auto& [dias, aviso] : casos) {
        const std::string vencimento = DaquiA(db.Session(), dias);
        manager.VencimentoCertificado(vencimento);
        NoConsole([&](TF_eDoc& f) {
            EXPECT_EQ(f.lblInfoCertificado->Caption, aviso) << dias;
            EXPECT_EQ(f.lblInfoDataCertificado->Caption, vencimento);
            // The date is red exactly when there is a warning text, so label and colour cannot
            // disagree.
            EXPECT_EQ(f.lblInfoDataCertificado->Font.Color, std::string(aviso).empty() ? clWindowText : clRed);
        });
    }
    // With the threshold lowered to 10, 30 days gives no warning, although it lies below the 50
    // that applied before.
    db->Execute("UPDATE TALVO_NFE.PARAMETROS SET QTD_DIAS_NOTIFICACAO = 10");
    manager.VencimentoCertificado(DaquiA(db.Session(), 30));
    NoConsole([&](TF_eDoc& f) { EXPECT_EQ(f.lblInfoCertificado->Caption, ""); });
    const auto pedido = manager.Requisicoes().front();
    EXPECT_EQ(pedido.caminho, "/ManagerAPIWeb/nfe/modo");
    EXPECT_EQ(pedido.parametros.at("Grupo"), "FRIGORIFICO");
    EXPECT_FALSE(pedido.parametros.at("CNPJ").empty());
}

TEST_F(EDocTest, AnExpiryThatIsNoDateIsReportedAndTheConsoleOpens)
{
    // An empty expiry is handled apart from an unreadable one: it gives a label text and no
    // dialog, whereas the values below bring an error dialog and leave the label empty.
    manager.VencimentoCertificado("");
    NoConsole([&](TF_eDoc& f) {
        EXPECT_EQ(f.lblInfoCertificado->Caption, "Data de Validade do Certificado não encontrada!");
    });
    const std::pair<const char*, const char*> errados[] = {{"31/13/2026 10:00:00", "ORA-01843: not a valid month"},
                                                           {"amanhã", "ORA-01858: a non-numeric character was found where a numeric was expected"}};
    for (const auto& [errado, erro] : errados) {
        manager.VencimentoCertificado(errado);
        // Set inside the callback, the flag shows that the console still opened after the error
        // dialog. That dialog belongs to the show, so it is queued first.
        bool aberto = false;
        driver.ExpectMessage(MsgDlgType::Error, std::string("Não foi possível localizar o certificado digital. Favor "
                                                            "verifique o cadastro no Manager eDoc!\r") + erro,
                             mrOk);
        NoConsole([&](TF_eDoc& f) {
            aberto = true;
            EXPECT_EQ(f.lblInfoCertificado->Caption, "");
        });
        EXPECT_TRUE(aberto) << errado;
    }
}

TEST_F(EDocTest, TheAnswerLogKeepsQuotesAndNeverTheAccount)
{
    NoConsole([&](TF_eDoc& f) {
        // The same text appears plain and percent-encoded, with %26 for & and %3D for =, and each
        // form must be replaced whole by ***. The apostrophe in "it's" must reach the row
        // unchanged.
        f.Registra_Log_Retorno("F_eDoc", "insert", "Retorno MDFE - 1 - it's OK senha=Senha&Manager=1 "
                                                   "Senha%26Manager%3D1");
        EXPECT_NO_THROW(f.Registra_Log_Retorno("F_eDoc", "insert", std::string(4001, 'x')));
    });
    const auto linhas = db->Execute("SELECT FORM, ACTION, OBSERVACAO FROM TALVO.LOG_TALVO WHERE FORM = 'F_eDoc'").rows;
    // Two calls were made but one row is expected: the 4001-character text is not stored, and its
    // failure does not reach the caller.
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0][1].AsString(), "insert");
    EXPECT_EQ(linhas[0][2].AsString(), "Retorno MDFE - 1 - it's OK senha=*** ***");
}

TEST_F(EDocTest, TheXMLOfAnAuthorisedNoteIsExportedToTheChosenFolder)
{
    const auto pasta = std::filesystem::temp_directory_path() / "edoc_exporta_xml";
    // The folder is cleared first because files left by an interrupted run would break the check
    // that the refused export wrote nothing.
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001});
        // The note is not yet authorised, so the export stops at this warning, before any folder
        // is asked for. The text names the note by its number, 3001, not by its id, 30001.
        driver.ExpectMessage(MsgDlgType::Warning, "A(s) nota(s) 3001 selecionada(s) não podem ser exportadas! Somente "
                                                  "é permitido exportar XML de notas fiscais Autorizadas ou "
                                                  "Canceladas! ");
        f.btnExportaXML->click();
        EXPECT_TRUE(std::filesystem::is_empty(pasta));
        EsperaBoletoSemHomologacao();
        f.btnEnvia->click();
        ASSERT_EQ(Situacao(30001), "A");
        Marca(f, {30001});
        // Once the note is 'A', the confirmation comes first and the folder chooser second, so
        // they are queued in that order.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Exportar o XML?", mrYes);
        driver.ExpectChooser(DialogKind::SelectFolder, "Selecione a pasta", pasta.string());
        f.btnExportaXML->click();
        EXPECT_EQ(Log(f).back(), "Xml gerado com Sucesso no caminho: " + pasta.string());
        EXPECT_TRUE(f.btnEnvia->Enabled);
    });
    driver.Verify();
    // The file takes its name from the note's access key, and the key must also be found inside
    // the XML.
    const std::string xml = platform::os::ReadBinaryFile(pasta / (Chave(30001) + ".xml"));
    EXPECT_NE(xml.find(Chave(30001)), std::string::npos);
    std::filesystem::remove_all(pasta);
}

TEST_F(EDocTest, TheManagersModeIsReadAtShowAndAManagerThatDoesNotAnswerLeavesTheConsoleWithoutControl)
{
    NoConsole([&](TF_eDoc& f) {
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
        EXPECT_FALSE(f.FSemControle);
        EXPECT_FALSE(f.pnlStatusComunicacaoManager->Visible);
        driver.ExpectMessage(MsgDlgType::Information,
                             "Modo de Emissão alterado com sucesso para Contingência FS-DA\rInforme o Motivo da Contingência.");
        // Calling the change directly brings the success message but no confirmation, which
        // belongs to the choice in the list.
        f.alterarModoNFe("FS-DA");
    });
    EXPECT_EQ(manager.Modo(), "FSDA");
    NoConsole([&](TF_eDoc& f) {
        EXPECT_EQ(f.comboModo->Text(), "FS-DA");
        EXPECT_TRUE(f.GroupBoxMotivoContingencia->Visible);
    });
    // The show now fails in two places, each with its own report: the certificate query brings an
    // error dialog, and the getconfig query fills the failure panel. Both texts quote the
    // request's address, so their common part is built from the fake manager's port.
    manager.ForaDoAr(true);
    const std::string base = "GET http://127.0.0.1:" + std::to_string(manager.Porta()) + "/ManagerAPIWeb/nfe/modo?";
    driver.ExpectMessage(MsgDlgType::Error, "Não foi possível localizar o certificado digital. Favor verifique o "
                                            "cadastro no Manager eDoc!\r" + base +
                                                "GETVENCIMENTOCERTIFICADO&Grupo=FRIGORIFICO&CNPJ=12345678000195: o servidor "
                                                "respondeu HTTP 503");
    NoConsole([&](TF_eDoc& f) {
        // Losing the manager does not stop the console from opening. It comes up without control,
        // with sending off, while the manifest notes button stays usable.
        EXPECT_TRUE(f.FSemControle);
        EXPECT_TRUE(f.pnlStatusComunicacaoManager->Visible);
        EXPECT_EQ(f.MemoMensagemFalhaComunicacao->Caption, "Atenção! Falha de comunicação com o Manager eDoc! Verifique se ele "
                                                  "está ativo. [" + base + "getconfig: o servidor respondeu HTTP 503]");
        EXPECT_FALSE(f.GroupBoxProgresso->Visible);
        EXPECT_FALSE(f.btnEnvia->Enabled);
        EXPECT_TRUE(f.btnObservacoesRomaneio->Enabled);
    });
    driver.Verify();
}
