#include "CoreFixture.h"
#include "TabelasHost.h"

#include "core/U_Notify.h"
#include "platform/os/Files.h"
#include "platform/ui/ScriptedDriver.h"

using namespace U_Notify;
using platform::ui::MsgDlgType;

namespace {

class Notificacoes : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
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
    EXPECT_EQ(FormataTamanhoArquivo(512), "512 bytes");
    EXPECT_EQ(FormataTamanhoArquivo(1024), "1024 bytes");
    EXPECT_EQ(FormataTamanhoArquivo(1536), "1,5 Kb");
    EXPECT_EQ(FormataTamanhoArquivo(1048577), "1 Mb");
    EXPECT_EQ(FormataTamanhoArquivo(3 * 1073741824LL), "3 Gb");
    EXPECT_EQ(TamanhoArquivoBytes("/nao/existe"), -1);

    TEntidade entidade;
    EXPECT_FALSE(entidade.adicionarTag("<EMPRESA_CNPJ>", "11.222.333/0001-81"));
    EXPECT_FALSE(entidade.adicionarTag(TTag{"<EMPRESA_UF>", "RS"}));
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
        Variant* campo = c.campo == "mensagem"    ? &n.mensagem
                         : c.campo == "remetente" ? &n.remetente
                         : c.campo == "assunto"   ? &n.assunto
                                                  : &n.destinatario;
        *campo = c.valor;
        driver.ExpectMessage(MsgDlgType::Warning, c.aviso);
        EXPECT_FALSE(validarListaDeEmail({Notificacao(3, "ok@x.com.br"), n})) << c.aviso;
    }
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
        n.ListaAnexos.push_back({"notify_test_geral.pdf", geral.string(), "10 bytes", 0});
        n.ListaAnexos.push_back({"notify_test_7.pdf", proprio.string(), "9 bytes", 7});
    }
    EXPECT_TRUE(notificar(lista));

    const auto linhas = db->Execute("SELECT CHAVE, ASSUNTO, MENSAGEM, ENVIADO, TIPO, USUARIO_CRIACAO, ID_PROCESSO_NOTIFICACAO "
                                    "FROM TALVO.NOTIFICACAO ORDER BY ID_NOTIFICACAO");
    ASSERT_EQ(linhas.rows.size(), 2u);
    EXPECT_EQ(linhas.rows[0][0].AsString(), "7");
    EXPECT_EQ(linhas.rows[0][1].AsString(), "Boletos Frigorífico Sul");
    EXPECT_EQ(linhas.rows[0][2].AsString(), "Prezado Cliente 7, seguem: notify_test_geral.pdf; notify_test_7.pdf");
    EXPECT_EQ(linhas.rows[1][2].AsString(), "Prezado Cliente 8, seguem: notify_test_geral.pdf");
    EXPECT_EQ(linhas.rows[0][3].AsInteger(), 0);
    EXPECT_EQ(linhas.rows[0][4].AsString(), "E");
    EXPECT_EQ(linhas.rows[0][5].AsString(), "OPERADOR");
    EXPECT_EQ(linhas.rows[0][6].AsInteger(), 1);

    const auto anexos = db->Execute("SELECT N.CHAVE, A.NOME_ARQUIVO, A.ANEXO FROM TALVO.NOTIFICACAO_ANEXO A "
                                    "JOIN TALVO.NOTIFICACAO N ON N.ID_NOTIFICACAO = A.ID_NOTIFICACAO "
                                    "ORDER BY A.ID_NOTIFICACAO_ANEXO");
    ASSERT_EQ(anexos.rows.size(), 3u);
    EXPECT_EQ(anexos.rows[1][1].AsString(), "notify_test_7.pdf");
    EXPECT_EQ(anexos.rows[1][2].AsString(), "%PDF sete");
    EXPECT_EQ(anexos.rows[2][0].AsString(), "8");
    std::filesystem::remove(geral);
    std::filesystem::remove(proprio);
}

TEST_F(Notificacoes, AFailedRowIsReportedAndTheOthersStillStored)
{
    std::vector<TNotificacoes> lista{Notificacao(7, "ana@x.com"), Notificacao(8, "bia@y.com")};
    lista[0].ListaAnexos.push_back({"sumiu.pdf", "/nao/existe/sumiu.pdf", "", 7});
    driver.ExpectMessage(MsgDlgType::Error, "Erro ao gerar Anexo Notificação. Erro: Cannot open \"/nao/existe/sumiu.pdf\" for reading");
    EXPECT_FALSE(notificar(lista)) << "a lost attachment is no success";
    driver.Verify();
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO.NOTIFICACAO").rows[0][0].AsInteger(), 2);

    db->Execute("DROP TABLE TALVO.NOTIFICACAO");
    driver.ExpectMessage(MsgDlgType::Error, "Erro ao gerar Notificação. Erro: ORA-00942: table or view does not exist");
    driver.ExpectMessage(MsgDlgType::Error, "Erro ao gerar Notificação. Erro: ORA-00942: table or view does not exist");
    std::vector<TNotificacoes> outra{Notificacao(7, "ana@x.com"), Notificacao(8, "bia@y.com")};
    EXPECT_FALSE(notificar(outra));
    driver.Verify();
}

TEST_F(Notificacoes, NewAddressesAreLearnedOnceInSmallLetters)
{
    db.Insert("TALVO_VEN.ENTIDADE_EMAIL", {{"ID_ENTIDADE_EMAIL", 100}, {"ID_ENTIDADE", 7}, {"TIPO_MAIL", "FI"}, {"EMAIL", "ana@x.com"}});
    TNotificacoes n = Notificacao(7, " ANA@x.com; Bia@Y.com;\r\n;cida@z.com ");
    GravaEmailsEntidade({n, n});
    const auto linhas = db->Execute("SELECT EMAIL, TIPO_MAIL FROM TALVO_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 7 ORDER BY EMAIL");
    ASSERT_EQ(linhas.rows.size(), 3u);
    EXPECT_EQ(linhas.rows[1][0].AsString(), "bia@y.com");
    EXPECT_EQ(linhas.rows[2][0].AsString(), "cida@z.com");
    EXPECT_EQ(linhas.rows[2][1].AsString(), "FI");
}
