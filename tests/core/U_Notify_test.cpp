/*
 * Checks how notifications are validated, stored with their attachments and sent from the form.
 * The plain tests cover address rules, size texts and tag replacement; the first fixture adds the
 * tables and calls the storing functions directly; the second puts the form on top of it with
 * recipients, senders and addresses. In the form a send goes from the confirmation through the
 * ticked rows and the validation to the inserts, and then new addresses are learned. Scripted
 * messages and choosers must be queued before the click that raises them, and Verify then checks
 * them.
 */
#include "CoreFixture.h"
#include "TabelasHost.h"

#include "core/C_PesquisaGlobal2.h"
#include "core/U_Notify.h"
#include "platform/os/Files.h"
#include "platform/os/Shell.h"
#include "platform/ui/ScriptedDriver.h"

using namespace U_Notify;
using platform::ui::MsgDlgType;
using platform::ui::mrNo;
using platform::ui::mrYes;

namespace {

// Creates the notification tables and their sequences in the test database, so that notificar can
// insert real rows and the tests can read them back with SQL.
class Notificacoes : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        TabelasHost::Cria(db, "TALVO_VEN.ENTIDADE",
                          "ID_ENTIDADE NUMBER(10) PRIMARY KEY, CODIGO_ENTIDADE NUMBER(10), CODIGO_CLIENTE NUMBER(10), "
                          "RAZAO_SOCIAL VARCHAR2(100), NOME VARCHAR2(100), EMAIL VARCHAR2(200), ATIVA NUMBER(1)");
        TabelasHost::Entidades(db);
        TabelasHost::Cria(db, "TALVO.NOTIFICACAO",
                          "ID_NOTIFICACAO NUMBER(10) PRIMARY KEY, ID_PROCESSO_NOTIFICACAO NUMBER(10), DATA_CRIACAO DATE, "
                          "USUARIO_CRIACAO VARCHAR2(30), TIPO VARCHAR2(1), REMETENTE VARCHAR2(200), "
                          "DESTINATARIO VARCHAR2(4000), ASSUNTO VARCHAR2(400), MENSAGEM VARCHAR2(4000), ENVIADO NUMBER(1), "
                          "TABELA VARCHAR2(100), CHAVE VARCHAR2(100), CODIGO_EMPRESA NUMBER(5)");
        TabelasHost::Cria(db, "TALVO.NOTIFICACAO_ANEXO",
                          "ID_NOTIFICACAO_ANEXO NUMBER(10) PRIMARY KEY, ID_NOTIFICACAO NUMBER(10), ANEXO BLOB, "
                          "NOME_ARQUIVO VARCHAR2(200)");
        TabelasHost::CriaSequencia(db, "TALVO.SQ_NOTIFICACAO");
        TabelasHost::CriaSequencia(db, "TALVO.SQ_NOTIFICACAO_ANEXO");
    }

    // Builds a notification that passes validation, so a test has to spoil just the field it is
    // about. The message writes its client tag in small letters while the tag is registered in
    // capitals, which makes the stored text depend on a replacement that ignores case.
    TNotificacoes Notificacao(double entidade, const std::string& destinatario)
    {
        TNotificacoes n;
        n.chave = entidade;
        n.nome = "Cliente " + std::to_string(static_cast<int>(entidade));
        n.tabela = "TALVO_FIN.TITULO_RECEBER";
        n.remetente = "cobranca@frigorifico.com.br";
        n.destinatario = destinatario;
        n.assunto = "Boletos <EMPRESA_RAZAO_SOCIAL>";
        n.mensagem = "Prezado <cliente_razao_social>, seguem: <LISTA_ANEXO>";
        n.idProcesso = 1;
        n.codigoEmpresa = 1;
        n.Entidade.idEntidade = entidade;
        n.Entidade.adicionarTag("<EMPRESA_RAZAO_SOCIAL>", "Frigorífico Sul");
        n.Entidade.adicionarTag("<CLIENTE_RAZAO_SOCIAL>", n.nome);
        n.Entidade.adicionarTag("<LISTA_ANEXO>", "");
        return n;
    }

    platform::ui::ScriptedDriver driver;
};

}

TEST(Notify, AddressRules)
{
    struct Case {
        const char* email;
        bool valido;
    };
    const Case cases[] = {
        {"ana@x.com", true},    {"a@b.com", false},     {"ana@@x.com", false},   {"ana@x@y.com", false},
        {"anax.com.br", false}, {"ana@xcombr", false},  {".ana@x.com", false},   {"ana@x.com.", false},
        {"ana@.x.com", false},  {"ana.@x.com", false},  {"joão@x.com", false},   {"ana;b@x.com", false},
        {"ana b@x.com", true},  {"ana+1@x.com", false}, {"ana_1@x.com.br", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EmailValido(c.email), c.valido) << c.email;
}

TEST(Notify, FileSizesAndPlaceholders)
{
    // A unit is used only above its limit: 1024 is still shown in bytes, 1536 / 1024 gives 1,5 Kb
    // with a decimal comma, and 1048577, one byte over the limit, already gives 1 Mb.
    EXPECT_EQ(FormataTamanhoArquivo(512), "512 bytes");
    EXPECT_EQ(FormataTamanhoArquivo(1024), "1024 bytes");
    EXPECT_EQ(FormataTamanhoArquivo(1536), "1,5 Kb");
    EXPECT_EQ(FormataTamanhoArquivo(1048577), "1 Mb");
    EXPECT_EQ(FormataTamanhoArquivo(3 * 1073741824LL), "3 Gb");
    // A missing file gives -1, which keeps it apart from an empty file of 0 bytes.
    EXPECT_EQ(TamanhoArquivoBytes("/nao/existe"), -1);

    TEntidade entidade;
    // Both calls return false and yet both tags are stored, as the replacement below shows, so the
    // result must not be read as a success flag.
    EXPECT_FALSE(entidade.adicionarTag("<EMPRESA_CNPJ>", "11.222.333/0001-81"));
    EXPECT_FALSE(entidade.adicionarTag(TTag{"<EMPRESA_UF>", "RS"}));
    // Tags match in any case and at each occurrence. A tag that was not registered, such as
    // <OUTRA>, stays in the text as it is.
    EXPECT_EQ(SubstituiVariavelMensagem(entidade.ListaTags, "CNPJ <empresa_cnpj> / <Empresa_Cnpj> - <EMPRESA_UF> <OUTRA>"),
              "CNPJ 11.222.333/0001-81 / 11.222.333/0001-81 - RS <OUTRA>");
}

TEST_F(Notificacoes, ValidationStopsAtTheFirstFaultyNotification)
{
    struct Case {
        std::string campo, valor, aviso;
    };
    const Case cases[] = {
        {"mensagem", "   ", "É Necessário Informar uma Mensagem para a Entidade: 7 - Cliente 7!"},
        {"remetente", "", "É Necessário Informar o Remetente para a Entidade: 7 - Cliente 7!"},
        {"assunto", "", "É Necessário Informar o Assunto para a Entidade: 7 - Cliente 7!"},
        {"destinatario", "", "É Necessário informar o Email para a Entidade: 7 - Cliente 7!"},
        {"destinatario", "ana@x.com;", "Email Inválido para a Entidade: 7 - Cliente 7!"},
        {"destinatario", "ana@x.com;bia@y", "Email Inválido para a Entidade: 7 - Cliente 7!"},
    };
    for (const auto& c : cases) {
        TNotificacoes n = Notificacao(7, "ana@x.com");
        // Picks the field to spoil by its name; a name that matches none of the first three falls
        // through to destinatario.
        Variant* campo = c.campo == "mensagem"    ? &n.mensagem
                         : c.campo == "remetente" ? &n.remetente
                         : c.campo == "assunto"   ? &n.assunto
                                                  : &n.destinatario;
        *campo = c.valor;
        driver.ExpectMessage(MsgDlgType::Warning, c.aviso);
        // The valid notification for entity 3 stands first, so a warning that names entity 7 shows
        // that the check goes on past good entries.
        EXPECT_FALSE(validarListaDeEmail({Notificacao(3, "ok@x.com.br"), n})) << c.aviso;
    }
    // A blank after the semicolon is accepted, unlike the empty address after a final one.
    EXPECT_TRUE(validarListaDeEmail({Notificacao(3, "ok@x.com.br; bia@y.com")}));
    driver.Verify();
}

TEST_F(Notificacoes, EachNotificationStoredWithItsOwnAttachments)
{
    const auto geral = platform::os::TempFolder() / "notify_test_geral.pdf";
    const auto proprio = platform::os::TempFolder() / "notify_test_7.pdf";
    platform::os::WriteBinaryFile(geral, "%PDF geral");
    platform::os::WriteBinaryFile(proprio, "%PDF sete");
    std::vector<TNotificacoes> lista{Notificacao(7, "ana@x.com"), Notificacao(8, "bia@y.com")};
    for (auto& n : lista) {
        // The last value ties an attachment to an entity: 0 sends it with every notification, 7
        // only with the one whose key is 7. Both notifications get the same two entries, so
        // notificar has to do the filtering.
        n.ListaAnexos.push_back({"notify_test_geral.pdf", geral.string(), "10 bytes", 0});
        n.ListaAnexos.push_back({"notify_test_7.pdf", proprio.string(), "9 bytes", 7});
    }
    EXPECT_TRUE(notificar(lista));

    const auto linhas = db->Execute("SELECT CHAVE, ASSUNTO, MENSAGEM, ENVIADO, TIPO, USUARIO_CRIACAO, ID_PROCESSO_NOTIFICACAO "
                                    "FROM TALVO.NOTIFICACAO ORDER BY ID_NOTIFICACAO");
    ASSERT_EQ(linhas.rows.size(), 2u);
    EXPECT_EQ(linhas.rows[0][0].AsString(), "7");
    EXPECT_EQ(linhas.rows[0][1].AsString(), "Boletos Frigorífico Sul");
    // The <LISTA_ANEXO> tag is filled while storing, with the names of the attachments that belong
    // to this notification, joined by a semicolon and a blank.
    EXPECT_EQ(linhas.rows[0][2].AsString(), "Prezado Cliente 7, seguem: notify_test_geral.pdf; notify_test_7.pdf");
    EXPECT_EQ(linhas.rows[1][2].AsString(), "Prezado Cliente 8, seguem: notify_test_geral.pdf");
    // A new notification is stored as not yet sent; notificar writes the row and leaves ENVIADO at
    // 0.
    EXPECT_EQ(linhas.rows[0][3].AsInteger(), 0);
    EXPECT_EQ(linhas.rows[0][4].AsString(), "E");
    EXPECT_EQ(linhas.rows[0][5].AsString(), "OPERADOR");
    EXPECT_EQ(linhas.rows[0][6].AsInteger(), 1);

    const auto anexos = db->Execute("SELECT N.CHAVE, A.NOME_ARQUIVO, A.ANEXO FROM TALVO.NOTIFICACAO_ANEXO A "
                                    "JOIN TALVO.NOTIFICACAO N ON N.ID_NOTIFICACAO = A.ID_NOTIFICACAO "
                                    "ORDER BY A.ID_NOTIFICACAO_ANEXO");
    // Entity 7 gets the general file and its own, entity 8 just the general one: 2 + 1 = 3 rows.
    ASSERT_EQ(anexos.rows.size(), 3u);
    EXPECT_EQ(anexos.rows[1][1].AsString(), "notify_test_7.pdf");
    // The BLOB holds the bytes of the file itself, not its path, so the file can be removed
    // afterwards.
    EXPECT_EQ(anexos.rows[1][2].AsString(), "%PDF sete");
    EXPECT_EQ(anexos.rows[2][0].AsString(), "8");
    std::filesystem::remove(geral);
    std::filesystem::remove(proprio);
}

TEST_F(Notificacoes, AFailedRowIsReportedAndTheOthersStillStored)
{
    std::vector<TNotificacoes> lista{Notificacao(7, "ana@x.com"), Notificacao(8, "bia@y.com")};
    // The path does not exist, so the attachment fails after its notification has been accepted.
    lista[0].ListaAnexos.push_back({"sumiu.pdf", "/nao/existe/sumiu.pdf", "", 7});
    driver.ExpectMessage(MsgDlgType::Error, "Erro ao gerar Anexo Notificação. Erro: Não foi possível abrir \"/nao/existe/sumiu.pdf\" para leitura");
    EXPECT_FALSE(notificar(lista)) << "a lost attachment is no success";
    driver.Verify();
    // Both notifications are there: the lost attachment neither removes its own notification nor
    // stops the next one.
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO.NOTIFICACAO").rows[0][0].AsInteger(), 2);

    db->Execute("DROP TABLE TALVO.NOTIFICACAO");
    // The same error is expected twice because the loop goes on after the first failed insert and
    // reports one error for each of the two notifications.
    driver.ExpectMessage(MsgDlgType::Error, "Erro ao gerar Notificação. Erro: ORA-00942: table or view \"TALVO\".\"NOTIFICACAO\" does not exist");
    driver.ExpectMessage(MsgDlgType::Error, "Erro ao gerar Notificação. Erro: ORA-00942: table or view \"TALVO\".\"NOTIFICACAO\" does not exist");
    std::vector<TNotificacoes> outra{Notificacao(7, "ana@x.com"), Notificacao(8, "bia@y.com")};
    EXPECT_FALSE(notificar(outra));
    driver.Verify();
}

TEST_F(Notificacoes, NewAddressesAreLearnedOnceInSmallLetters)
{
    db.Insert("TALVO_VEN.ENTIDADE_EMAIL", {{"ID_ENTIDADE_EMAIL", 100}, {"ID_ENTIDADE", 7}, {"TIPO_MAIL", "FI"}, {"EMAIL", "ana@x.com"}});
    TNotificacoes n = Notificacao(7, " ANA@x.com; Bia@Y.com;\r\n;cida@z.com ");
    // The same notification is passed twice, so the second pass meets the addresses stored by the
    // first. One known address plus two new ones leaves 3 rows.
    GravaEmailsEntidade({n, n});
    const auto linhas = db->Execute("SELECT EMAIL, TIPO_MAIL FROM TALVO_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 7 ORDER BY EMAIL");
    ASSERT_EQ(linhas.rows.size(), 3u);
    EXPECT_EQ(linhas.rows[1][0].AsString(), "bia@y.com");
    EXPECT_EQ(linhas.rows[2][0].AsString(), "cida@z.com");
    // A learned address takes the type that belongs to the process, FI for process 1.
    EXPECT_EQ(linhas.rows[2][1].AsString(), "FI");
}

namespace {

// Opening a document only records its name.
class ShellAnotador : public platform::os::Shell {
public:
    std::vector<std::string> abertos;
    void Open(const std::string& target) override { abertos.push_back(target); }
    // Print, Run and Start do nothing, so a test using this shell launches no program.
    void Print(const std::filesystem::path&, const std::string&) override {}
    platform::os::ProcessResult Run(const std::vector<std::string>&, const platform::os::RunOptions&) override
    {
        return {};
    }
    void Start(const std::vector<std::string>&) override {}
};

// Adds what the form reads when it opens: the default sender of process 1, ready-made texts, three
// recipients and their addresses by type. The form is created last, when the tables and rows are
// already in place.
class FormNotify : public Notificacoes {
protected:
    void SetUp() override
    {
        Notificacoes::SetUp();
        TabelasHost::Cria(db, "TALVO.PROCESSO_NOTIFICACAO",
                          "ID_PROCESSO_NOTIFICACAO NUMBER(10) PRIMARY KEY, REMETENTE_DEFAULT VARCHAR2(200)");
        TabelasHost::Cria(db, "TALVO.AUTO_TEXTO",
                          "ID_AUTO_TEXTO NUMBER(10) PRIMARY KEY, ID_PROCESSO_NOTIFICACAO NUMBER(10), "
                          "ASSUNTO VARCHAR2(400), MENSAGEM VARCHAR2(4000)");
        db.Insert("TALVO.PROCESSO_NOTIFICACAO", {{"ID_PROCESSO_NOTIFICACAO", 1}, {"REMETENTE_DEFAULT", "cobranca@frig.com.br"}});
        // The user name is stored with a blank at the end, and the form still has to find entity
        // 90 through it to offer the user's own address as a sender.
        db.Insert("TALVO_RH.FUNCIONARIO", {{"USERNAME", "OPERADOR "}, {"ID_ENTIDADE", 90}});
        // The types matter here. Entity 7 has two FI addresses and one CO, entity 8 has just a PE
        // one, and entity 9 has none, so for process 1 only entity 7 starts with a recipient
        // address. Entity 90 is the logged-in user.
        const struct {
            int id, entidade;
            const char *tipo, *email;
        } emails[] = {{101, 7, "FI", "ana@x.com"},  {102, 7, "CO", "vendas@x.com"}, {103, 7, "FI", "bia@x.com"},
                      {104, 8, "PE", "cida@y.com"}, {105, 90, "PE", "eu@frig.com.br"}};
        for (const auto& e : emails)
            db.Insert("TALVO_VEN.ENTIDADE_EMAIL",
                      {{"ID_ENTIDADE_EMAIL", e.id}, {"ID_ENTIDADE", e.entidade}, {"TIPO_MAIL", e.tipo}, {"EMAIL", e.email}});
        const struct {
            int id, codigo;
            const char* nome;
        } entidades[] = {{7, 107, "Mercado Sete"}, {8, 108, "Açougue Oito"}, {9, 109, "Sem E-mail"}};
        for (const auto& e : entidades)
            db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", e.id}, {"CODIGO_ENTIDADE", e.codigo}, {"NOME", e.nome}});
        // Each list entry pairs the key of the notification, as text, with the entity and its
        // tags.
        for (int id : {7, 8, 9}) {
            TEntidade entidade;
            entidade.idEntidade = id;
            entidade.adicionarTag("<CLIENTE_RAZAO_SOCIAL>", "Cliente " + std::to_string(id));
            entidade.adicionarTag("<LISTA_ANEXO>", "");
            lista.emplace_back(std::to_string(id), entidade);
        }
        form.reset(platform::ui::Create<TF_Notify>(nullptr));
    }

    void TearDown() override
    {
        // The form is released before the base fixture takes down what SetUp built ahead of it.
        form.reset();
        Notificacoes::TearDown();
    }

    // The grid's rows as "tick|code|name|e-mail".
    std::vector<std::string> Destinatarios() const
    {
        std::vector<std::string> linhas;
        for (const auto& l : form->grdDestinatario->CellTexts())
            linhas.push_back(l.at(0) + "|" + l.at(1) + "|" + l.at(2) + "|" + l.at(3));
        return linhas;
    }

    // Returns the first column of each row as text, in the order of the query.
    std::vector<std::string> Coluna(const std::string& sql)
    {
        std::vector<std::string> valores;
        for (const auto& linha : db->Execute(sql).rows)
            valores.push_back(linha[0].AsString());
        return valores;
    }

    TListaEntidades lista;
    // Owned here, so the form outlives its ShowModal and the tests can still read its fields or
    // show it again.
    platform::ui::Owned<TF_Notify> form;
};

}

TEST_F(FormNotify, RecipientsHoldTheAddressesOfTheProcessType)
{
    form->gerenciarNotificacoes(1, "TALVO_FIN.TITULO_RECEBER", lista, 1, false);
    EXPECT_EQ(form->Caption, "Notificação");
    // The two FI addresses of entity 7 are joined with a semicolon and its CO address is left out.
    // Recipients without a matching address are still listed and ticked.
    EXPECT_EQ(Destinatarios(), (std::vector<std::string>{"1|107|Mercado Sete|ana@x.com;bia@x.com", "1|108|Açougue Oito|",
                                                         "1|109|Sem E-mail|"}));
    // The default sender of the process comes first and is preselected; the user's own address
    // follows.
    EXPECT_EQ(form->cmbRemetente->Items, (std::vector<std::string>{"cobranca@frig.com.br", "eu@frig.com.br"}));
    EXPECT_EQ(form->cmbRemetente->Text(), "cobranca@frig.com.br");
    EXPECT_FALSE(form->pnlAnexo->Visible);
    // Without the attachment panel the message box takes over its room: 378 here against 248 with
    // the panel, a difference of 130.
    EXPECT_EQ(form->meMensagens->Height, 378);

    platform::ui::Owned<TF_Notify> outro(platform::ui::Create<TF_Notify>(nullptr));
    // Process 3 has no row in PROCESSO_NOTIFICACAO, so no default sender is offered and just the
    // user's own address remains.
    outro->gerenciarNotificacoes(3, "T", lista, 1, true);
    EXPECT_EQ(outro->grdDestinatario->CellTexts().at(0).at(3), "") << "no address type for other processes";
    EXPECT_EQ(outro->cmbRemetente->Items, (std::vector<std::string>{"eu@frig.com.br"}));
    EXPECT_TRUE(outro->pnlAnexo->Visible);
    EXPECT_EQ(outro->meMensagens->Height, 248);
}

TEST_F(FormNotify, SelectionButtonsTickUntickAndFlipEveryRow)
{
    form->gerenciarNotificacoes(1, "T", lista, 1, false);
    form->Show();
    // Puts the tick of each row into one string, so 101 means that the first and third rows are
    // ticked.
    const auto marcas = [&] {
        std::string m;
        for (const auto& l : form->grdDestinatario->CellTexts())
            m += l.at(0);
        return m;
    };
    form->b_DesmarcarTodos->click();
    EXPECT_EQ(marcas(), "000");
    // Record numbers start at 1. Ticking the second row gives 010, which the flip turns into 101.
    form->qryDestinatario.SetRecNo(2);
    form->qryDestinatario.Edit();
    form->qryDestinatario.FieldByName("SELECIONADO").SetAsInteger(1);
    form->qryDestinatario.Post();
    form->b_InverterSelecao->click();
    EXPECT_EQ(marcas(), "101");
    form->b_SelecionarTodos->click();
    EXPECT_EQ(marcas(), "111");
}

TEST_F(FormNotify, SendStoresOneNotificationPerTickedRecipientThenCloses)
{
    form->gerenciarNotificacoes(1, "TALVO_FIN.TITULO_RECEBER", lista, 3, false);
    // A single ShowModal below runs both handlers in turn. Neither the answer No nor the missing
    // selection closes the window, so the second handler finds it still open.
    driver.OnModal("F_Notify", [&](platform::ui::Form&) {
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Enviar as Notificações?", mrNo);
        form->btnEnviar->click();
        form->b_DesmarcarTodos->click();
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Enviar as Notificações?", mrYes);
        driver.ExpectMessage(MsgDlgType::Warning,
                             "ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique.");
        form->btnEnviar->click();
    });
    driver.OnModal("F_Notify", [&](platform::ui::Form&) {
        // The index counts from 0, so 1 picks the user's own address instead of the default
        // sender.
        form->cmbRemetente->select_item(1);
        form->edtAssunto->set_text("Aviso a <cliente_razao_social>");
        form->meMensagens->set_text("Prezado <CLIENTE_RAZAO_SOCIAL>.");
        form->qryDestinatario.SetRecNo(2);
        form->qryDestinatario.Edit();
        form->qryDestinatario.FieldByName("SELECIONADO").SetAsInteger(1);
        // The row is left in edit state without a Post, so the send itself has to store the tick
        // and the new address before it reads the rows.
        form->qryDestinatario.FieldByName("EMAIL").SetAsString("Nova@Y.com");
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Enviar as Notificações?", mrYes);
        driver.ExpectMessage(MsgDlgType::Warning, "Notificações Geradas com Sucesso!");
        form->btnEnviar->click();
    });
    form->ShowModal();
    driver.Verify();

    const auto linhas = db->Execute("SELECT CHAVE, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, TABELA, CODIGO_EMPRESA "
                                    "FROM TALVO.NOTIFICACAO ORDER BY ID_NOTIFICACAO");
    ASSERT_EQ(linhas.rows.size(), 1u) << "only the ticked row, its pending edit posted";
    EXPECT_EQ(linhas.rows[0][0].AsString(), "8");
    EXPECT_EQ(linhas.rows[0][1].AsString(), "eu@frig.com.br");
    EXPECT_EQ(linhas.rows[0][2].AsString(), "Nova@Y.com");
    EXPECT_EQ(linhas.rows[0][3].AsString(), "Aviso a Cliente 8");
    EXPECT_EQ(linhas.rows[0][4].AsString(), "Prezado Cliente 8.");
    EXPECT_EQ(linhas.rows[0][5].AsString(), "TALVO_FIN.TITULO_RECEBER");
    // Company 3 was given to gerenciarNotificacoes above, and it has to arrive in the row
    // unchanged.
    EXPECT_EQ(linhas.rows[0][6].AsInteger(), 3);
    // Sending also learns the typed address for the entity. It is kept in small letters there,
    // while the notification keeps it as typed.
    EXPECT_EQ(Coluna("SELECT EMAIL FROM TALVO_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 8 ORDER BY EMAIL"),
              (std::vector<std::string>{"cida@y.com", "nova@y.com"}));
}

TEST_F(FormNotify, FailuresAreNeverReportedAsSuccess)
{
    form->gerenciarNotificacoes(1, "T", lista, 1, false);
    form->edtAssunto->SetText("Assunto");
    form->meMensagens->SetText("Mensagem");

    // Entities 8 and 9 have no address of the type: the refusal stores nothing and closes.
    driver.OnModal("F_Notify", [&](platform::ui::Form&) {
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Enviar as Notificações?", mrYes);
        driver.ExpectMessage(MsgDlgType::Warning, "É Necessário informar o Email para a Entidade: 8 - Açougue Oito!");
        form->btnEnviar->click();
    });
    form->ShowModal();
    driver.Verify();
    // Entity 7 had valid addresses and was not stored either: the whole list is validated before
    // the first insert.
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO.NOTIFICACAO").rows[0][0].AsInteger(), 0);

    db->Execute("DROP TABLE TALVO.NOTIFICACAO");
    driver.OnModal("F_Notify", [&](platform::ui::Form&) {
        // Leaves only the first recipient ticked, whose addresses are valid, so the send gets past
        // the validation and fails at the dropped table.
        form->b_DesmarcarTodos->click();
        form->qryDestinatario.First();
        form->qryDestinatario.Edit();
        form->qryDestinatario.FieldByName("SELECIONADO").SetAsInteger(1);
        form->qryDestinatario.Post();
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Enviar as Notificações?", mrYes);
        // One ticked row gives one error, and no success message is queued after it.
        driver.ExpectMessage(MsgDlgType::Error, "Erro ao gerar Notificação. Erro: ORA-00942: table or view \"TALVO\".\"NOTIFICACAO\" does not exist");
        form->btnEnviar->click();
    });
    form->ShowModal();
    driver.Verify();
}

TEST_F(FormNotify, SearchDialogsAddAnAddressAndFillSubjectAndMessage)
{
    db.Insert("TALVO.AUTO_TEXTO", {{"ID_AUTO_TEXTO", 5}, {"ID_PROCESSO_NOTIFICACAO", 1}, {"ASSUNTO", "Boletos"},
                                   {"MENSAGEM", "Seguem os boletos."}});
    db.Insert("TALVO.AUTO_TEXTO", {{"ID_AUTO_TEXTO", 6}, {"ID_PROCESSO_NOTIFICACAO", 2}, {"ASSUNTO", "Pedido"},
                                   {"MENSAGEM", "Outro processo."}});
    form->gerenciarNotificacoes(1, "T", lista, 1, false);
    form->Show();
    auto& pesquisa = *F_PesquisaGlobal2;

    driver.OnModal("F_PesquisaGlobal2", [&](platform::ui::Form&) {
        // The search offers only addresses the row does not hold yet. Both FI ones are already
        // there, which leaves the CO address, shown as Comercial.
        EXPECT_EQ(pesquisa.DBGrid1->CellTexts(), (std::vector<std::vector<std::string>>{{"vendas@x.com", "Comercial"}}));
        pesquisa.B_OK->click();
    });
    form->btnEmailDestinatario->click();
    // The chosen address is appended to the list, not put in its place.
    EXPECT_EQ(form->qryDestinatario.FieldByName("EMAIL").AsString(), "ana@x.com;bia@x.com;vendas@x.com");

    // Entity 9 has no address at all, so the search comes up empty, and cancelling it must leave
    // the row as it was.
    form->qryDestinatario.SetRecNo(3);
    driver.OnModal("F_PesquisaGlobal2", [&](platform::ui::Form&) {
        EXPECT_TRUE(pesquisa.DBGrid1->CellTexts().empty());
        pesquisa.B_Cancela->click();
    });
    form->btnEmailDestinatario->click();
    EXPECT_EQ(form->qryDestinatario.FieldByName("EMAIL").AsString(), "");

    form->edtAssunto->set_text("velho");
    form->meMensagens->set_text("Prezados,");
    driver.OnModal("F_PesquisaGlobal2", [&](platform::ui::Form&) {
        EXPECT_EQ(pesquisa.DBGrid1->CellTexts().size(), 1u) << "only the texts of the process";
        pesquisa.B_OK->click();
    });
    form->btnLocalizarAssunto->click();
    EXPECT_EQ(form->edtAssunto->Text(), "Boletos");
    // The chosen text replaces the subject but is added below the message already typed.
    EXPECT_EQ(form->meMensagens->Lines(), (std::vector<std::string>{"Prezados,", "Seguem os boletos."}));
    driver.Verify();
}

TEST_F(FormNotify, AttachmentsAreListedOnceAndOpenedFromTheList)
{
    const auto pasta = platform::os::TempFolder();
    const auto relatorio = pasta / "notify_form_relatorio.pdf";
    const auto planilha = pasta / "notify_form_planilha.xlsx";
    platform::os::WriteBinaryFile(relatorio, std::string(1536, 'x'));
    platform::os::WriteBinaryFile(planilha, "abc");
    ShellAnotador shell;
    // Declared after shell, so it is destroyed first and the replacement ends while the recorder
    // still exists.
    platform::os::ScopedShell usa(shell);

    form->gerenciarNotificacoes(1, "T", lista, 1, true);
    // The second argument decides the owner: the entry carries 0, but the stored attachment gets
    // entity 7.
    EXPECT_TRUE(form->adicionarAnexo({"notify_form_relatorio.pdf", relatorio.string(), "1,5 Kb", 0}, 7));
    driver.ExpectMessage(MsgDlgType::Warning,
                         "ATENÇÃO: O Arquivo \" notify_form_relatorio.pdf\" já foi anexado. Por favor verifique.");
    // A duplicate is recognised by its file name alone; the different folder does not make it
    // another attachment.
    EXPECT_FALSE(form->adicionarAnexo({"notify_form_relatorio.pdf", "/outro/notify_form_relatorio.pdf", "", 0}, 0));
    ASSERT_EQ(form->listaAnexos.size(), 1u);
    EXPECT_EQ(form->listaAnexos[0].idEntidade, 7);

    driver.OnModal("F_Notify", [&](platform::ui::Form&) {
        EXPECT_EQ(form->lvAnexos->CellTexts(), (std::vector<std::vector<std::string>>{{"notify_form_relatorio.pdf", "1,5 Kb"}}));
        driver.ExpectChooser(platform::ui::DialogKind::OpenFile, "", planilha.string());
        form->btnAnexarArquivo->click();
        driver.ExpectChooser(platform::ui::DialogKind::OpenFile, "", (pasta / "notify_form_sumiu.pdf").string());
        form->btnAnexarArquivo->click();
        EXPECT_EQ(form->lvAnexos->CellTexts().size(), 2u) << "a file that does not exist is not attached";
        EXPECT_EQ(form->lvAnexos->CellTexts()[1][1], "3 bytes");
        // Rows count from 1 here, so the double click opens the spreadsheet and the removal
        // further down takes out the report.
        form->lvAnexos->select_row(2);
        form->lvAnexos->double_click();
        form->lvAnexos->select_row(1);
        form->btnRemoverAnexo->click();
        form->Close();
    });
    form->ShowModal();
    driver.Verify();
    EXPECT_EQ(shell.abertos, (std::vector<std::string>{planilha.string()}));
    ASSERT_EQ(form->listaAnexos.size(), 1u);
    EXPECT_EQ(form->listaAnexos[0].nomeArquivo, "notify_form_planilha.xlsx");
    // A file attached with the button belongs to no single entity and therefore goes to all
    // recipients.
    EXPECT_EQ(form->listaAnexos[0].idEntidade, 0);
    std::filesystem::remove(relatorio);
    std::filesystem::remove(planilha);
}

TEST_F(FormNotify, OwnsASearchDialogWhenTheSharedOneIsMissing)
{
    // The fixture's form was created while the shared dialog existed, so it goes first. The next
    // form finds the reference empty, creates a dialog and becomes its owner.
    form.reset();
    F_PesquisaGlobal2->Free();
    form.reset(platform::ui::Create<TF_Notify>(nullptr));
    ASSERT_TRUE(F_PesquisaGlobal2);
    EXPECT_EQ(F_PesquisaGlobal2->Owner(), form.get());
    form.reset();
    // Releasing the form takes its own dialog along and empties the global reference again.
    EXPECT_FALSE(F_PesquisaGlobal2);
}
