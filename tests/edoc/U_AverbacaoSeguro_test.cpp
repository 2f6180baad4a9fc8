/*
 * The two plain tests hand literal answers to LeRetornoAverbacao; the fixture tests run an
 * insurance endorsement from the trip's form down to the database. In a fixture run, Averba ticks
 * CT-e rows in the modal form and clicks the endorse button, a fake insurer service answers over
 * loopback, and the form's log is kept for the test. Seguro and AverbacoesMDFe then read back what
 * was written for the CT-e and the MDF-e. The service's request list and its protocol counter run
 * on through a test, so a second Averba builds on the first. Scripted outcomes and row changes
 * must therefore be in place before the Averba they are meant for.
 */
#include "tests/edoc/EDocFixture.h"
#include "tests/edoc/FakeAverbacaoATM.h"
#include "tests/edoc/FakeManagerEDocCTe.h"

#include "edoc/U_AverbacaoSeguro.h"
#include "platform/db/Errors.h"

using edoc::testing::DesfechoAverbacao;
using namespace platform::ui;
using platform::text::Variant;

namespace {

// One answer and the fields expected from it. nome appears only in failure messages; resposta is a
// std::string because the cases join it with a shared protocol block.
struct CasoRetorno {
    const char* nome;
    std::string resposta;
    TTipoRetorno tipo;
    const char* numDoc;
    const char* protocolo;
    const char* codigo;
};

}

TEST(LeRetornoAverbacao, ReadsEachKindOfAnswer)
{
    const std::string protocolo =
        "<PROTOCOLO><DATA>02/12/2026</DATA><HORA>08:10:00</HORA><PROTOCOLONUMERO>777</PROTOCOLONUMERO></PROTOCOLO>";
    // The cases fix three rules: tag names match in either letter case, a missing child reads as
    // an empty string, and an ERRO is not always a refusal. Code 105 gives trErroAverbacao, while
    // code 001 with a protocol inside gives trAverbado and still keeps "001" in CodigoErro.
    const CasoRetorno casos[] = {
        {"endorsed", "<R><AVERBADO><NUMDOC>5801</NUMDOC><SERIEDOC>1</SERIEDOC>" + protocolo + "</AVERBADO></R>",
         TTipoRetorno::trAverbado, "5801", "777", ""},
        {"test in lower case", "<R><teste><numdoc>5802</numdoc>" + protocolo + "</teste></R>", TTipoRetorno::trTeste,
         "5802", "777", ""},
        {"refused", "<R><ERRO><NUMDOC>5803</NUMDOC><ERRODETALHE><CODIGO>105</CODIGO><DESCCOMPLETA>Limite"
                    "</DESCCOMPLETA></ERRODETALHE></ERRO></R>",
         TTipoRetorno::trErroAverbacao, "5803", "", "105"},
        {"already endorsed", "<R><ERRO><NUMDOC>5804</NUMDOC><ERRODETALHE><CODIGO>001</CODIGO>" + protocolo +
                                 "</ERRODETALHE></ERRO></R>",
         TTipoRetorno::trAverbado, "5804", "777", "001"},
        {"missing children read empty", "<R><AVERBADO></AVERBADO></R>", TTipoRetorno::trAverbado, "", "", ""},
    };
    for (const auto& c : casos) {
        const TXMLAverbacao r = U_AverbacaoSeguro::LeRetornoAverbacao(c.resposta);
        EXPECT_EQ(r.tipoRetorno, c.tipo) << c.nome;
        EXPECT_EQ(r.NumDoc, c.numDoc) << c.nome;
        EXPECT_EQ(r.ProtocoloAverbacao, c.protocolo) << c.nome;
        EXPECT_EQ(r.CodigoErro, c.codigo) << c.nome;
        // The answer is kept unchanged beside the parsed fields, also when it is a refusal.
        EXPECT_EQ(r.XML, c.resposta) << c.nome;
    }
    EXPECT_EQ(U_AverbacaoSeguro::LeRetornoAverbacao(casos[0].resposta).DataAverbacao, "02/12/2026");
}

// An unreadable answer must raise EAverbacao and not come back as a blank record, because blank
// fields are already the legal reading of an AVERBADO without children.
TEST(LeRetornoAverbacao, RefusesAnswersItCannotRead)
{
    // Not well-formed, the marker's node not under the root, no document, an entity declaration.
    for (const char* resposta :
         {"<R><AVERBADO><NUMDOC>1</NUMDOC>", "<R><X><AVERBADO>1</AVERBADO></X></R>", "texto",
          "<!DOCTYPE R [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><R><AVERBADO><NUMDOC>&x;</NUMDOC></AVERBADO></R>"})
        EXPECT_THROW(U_AverbacaoSeguro::LeRetornoAverbacao(resposta), EAverbacao) << resposta;
}

// The demo's insurer endorses trip 58100's CT-e 58001 and 58002 through a loopback service.
class AverbacaoTest : public EDocTest {
protected:
    void SetUp() override
    {
        EDocTest::SetUp();
        // servico is a member, so it is already constructed when SetUp runs and its address can go
        // into the configuration.
        Configura("[edoc]\nread_timeout_ms=1500\nconnect_timeout_ms=1000\n[averbacao]\nservidor=" + servico.Servidor() +
                  "\n");
        // There is no WHERE, so each insurer row gets the password the fake service was built
        // with.
        db->Execute("UPDATE TALVO_FIS.SEGURADORA SET SENHA_WEB_SERVICE = :S", {{"S", kSenha}});
        db->Execute("INSERT INTO TALVO_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, NUMERO_MDFE, SERIE, SITUACAO_MDFE)"
                    " VALUES (58001, 1, 58001, 1, 'A')");
        // Only CT-e 58001 is put on the MDF-e. Endorsing 58001 and 58002 together must therefore
        // add one MDF-e row, not two.
        db->Execute("INSERT INTO TALVO_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, MODELO_TIPO, ID_CTE)"
                    " VALUES (58001, 58001, 1, 58001)");
        db->Execute("INSERT INTO TALVO_FIS.MDFE_SEGURO (ID_MDFE_SEGURO, ID_MDFE, RESPONSAVEL_SEGURO) VALUES (58001, 58001, 1)");
    }
    // Runs one endorsement with just the given CT-e ticked; an empty list ticks none. depois, when
    // given, runs while the form is still open and after the log has been copied.
    void Averba(std::initializer_list<int> ctes, const std::function<void(TF_eDoc&)>& depois = {})
    {
        U_TALVO::InsereClausulaIn(14, Variant(58100));
        const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
        // The handler has to be registered before gerenciarViagem, which opens the form modally
        // and returns only after the handler has closed it. That is also why capturing f and the
        // parameters by reference works.
        driver.OnModal("F_eDoc", [&](Form&) {
            auto& lista = f->Q_Viagem;
            for (lista.First(); !lista.Eof(); lista.Next()) {
                lista.Edit();
                const int id = lista.FieldByName("ID_CTE").AsInteger();
                // Unlisted rows are written as 0 and not skipped, so the result does not depend on
                // how the form first ticks them.
                lista.FieldByName("SEL").SetValue(Variant(std::find(ctes.begin(), ctes.end(), id) != ctes.end() ? 1 : 0));
                lista.Post();
            }
            f->btnAverbarSeguro->click();
            // The log is replaced at each run, so a test that calls Averba twice sees only the
            // second run's lines.
            log = Log(*f);
            if (depois)
                depois(*f);
            f->Close();
        });
        f->gerenciarViagem();
        // Key 14 is emptied again so that the next Averba in the same test starts with its own
        // trip entry only.
        U_TALVO::LimpaClausulaIn(14);
    }
    // Returns the CT-e's insurance row as text, with null as an empty string: 0 is the state, 1
    // the protocol, 2 the origin, 3 the endorsement time and 4 the cancellation time. Tests index
    // into this order, so a new column belongs at the end. A CT-e without a row makes at(0) throw.
    std::vector<std::string> Seguro(int cte)
    {
        const auto linha = db->Execute("SELECT SITUACAO_AVERBACAO, NUMERO_AVERBACAO, ORIGEM_AVERBACAO,"
                                       " TO_CHAR(DATA_AVERBACAO, 'DD/MM/YYYY HH24:MI:SS'),"
                                       " TO_CHAR(DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI:SS')"
                                       " FROM TALVO_FIS.CTE_SEGURO WHERE ID_CTE = :1",
                                       {{"", cte}})
                               .rows.at(0);
        std::vector<std::string> s;
        for (const auto& v : linha)
            s.push_back(v.IsNull() ? std::string() : v.AsString());
        return s;
    }
    // Counts only the rows under the MDFE_SEGURO record that SetUp inserts; COUNT returns a row
    // even when nothing matches, so at(0) holds.
    int AverbacoesMDFe()
    {
        return db->Execute("SELECT COUNT(*) FROM TALVO_FIS.MDFE_SEGURO_AVERBACAO WHERE ID_MDFE_SEGURO = 58001")
            .rows.at(0).at(0).AsInteger();
    }

    // Shared by the insurer rows and the fake service, so the login succeeds unless a test changes
    // one side.
    static constexpr const char* kSenha = "Segur@dora#58";
    edoc::testing::FakeManagerCTe cte{manager};
    edoc::testing::FakeAverbacaoATM servico{"frigorifico.demo", kSenha};
    std::vector<std::string> log;
};

TEST_F(AverbacaoTest, EndorsedCTeAreWrittenWithTheirProtocolOnceOnTheMDFe)
{
    Averba({58001, 58002});
    // A blank line stands before each CT-e's result, which puts the first result at index 2 and
    // the second at index 4. Other tests rely on these positions.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Iniciando processo de Averbação Seguro CTe...", "",
                       "Averbação Seguro. CTe 5801 Averbado com Sucesso! Protocolo Averbação: 0580100000001", "",
                       "Averbação Seguro. CTe 5802 Averbado com Sucesso! Protocolo Averbação: 0580100000002"}));
    EXPECT_EQ(Seguro(58001), (std::vector<std::string>{"A", "0580100000001", "A", "02/12/2026 08:10:00", ""}));
    EXPECT_EQ(Seguro(58002)[0], "A");
    // The protocol is also copied to the insurance row of the trip's order, not only to
    // CTE_SEGURO.
    EXPECT_EQ(db->Execute("SELECT NUMERO_AVERBACAO FROM TALVO_FIS.CTE_VIAGEM_PEDIDO_SEGURO WHERE ID_CTE_VIAGEM_PEDIDO = 58101")
                  .rows.at(0).at(0).AsString(),
              "0580100000001");
    EXPECT_FALSE(db->Execute("SELECT XML_RETORNO_AVERBACAO FROM TALVO_FIS.CTE_SEGURO WHERE ID_CTE = 58001")
                     .rows.at(0).at(0).IsNull());
    EXPECT_EQ(AverbacoesMDFe(), 1);
    ASSERT_EQ(servico.Pedidos().size(), 2u);
    EXPECT_NE(servico.Pedidos()[0].find("50261212345678000195570010000058011000580015"), std::string::npos)
        << "the authorised XML is sent";
    // The service answers the same protocol again: the MDF-e keeps one row.
    servico.Roteiro(DesfechoAverbacao::Erro001);
    // The first run used up protocols 1 and 2, so the next answer carries 3. Giving the MDF-e row
    // that number beforehand makes the second run meet a protocol that is already stored.
    db->Execute("UPDATE TALVO_FIS.MDFE_SEGURO_AVERBACAO SET NUMERO_AVERBACAO = '0580100000003'");
    Averba({58001});
    EXPECT_EQ(AverbacoesMDFe(), 1);
    EXPECT_EQ(Seguro(58001)[1], "0580100000003");
    driver.Verify();
}

TEST_F(AverbacaoTest, CancellingTheEndorsementRemovesTheMDFeRow)
{
    Averba({58001});
    ASSERT_EQ(AverbacoesMDFe(), 1);
    // State 'C' is what turns the same button click into a cancellation on the next run.
    db->Execute("UPDATE TALVO_FIS.CTE SET SITUACAO = 'C', XML_CANCELAMENTO = '<procEventoCTe>"
                "50261212345678000195570010000058011000580015</procEventoCTe>' WHERE ID_CTE = 58001");
    // The cancellation's answer will be the second protocol, ending in 2. The MDF-e row is given
    // that number first, and the run must then remove it.
    db->Execute("UPDATE TALVO_FIS.MDFE_SEGURO_AVERBACAO SET NUMERO_AVERBACAO = '0580100000002'");
    Averba({58001});
    EXPECT_EQ(log.back(), "Averbação Seguro. CTe 5801 Cancelamento Averbação com Sucesso! Protocolo Averbação: 0580100000002");
    EXPECT_EQ(Seguro(58001)[0], "C");
    EXPECT_EQ(Seguro(58001)[4], "02/12/2026 08:10:00");
    EXPECT_EQ(AverbacoesMDFe(), 0);
    EXPECT_NE(servico.Pedidos().back().find("procEventoCTe"), std::string::npos) << "the cancellation's XML is sent";
    driver.Verify();
}

TEST_F(AverbacaoTest, ARefusalLeavesThePendingStateAndTheRunGoesOn)
{
    // One scripted outcome holds until it is replaced: both CT-e below get the same refusal.
    servico.Roteiro(DesfechoAverbacao::Erro);
    Averba({58001, 58002});
    EXPECT_EQ(log.at(2), "Averbação Seguro. CTe 5801. Erro: 105 | Valor acima do limite da apólice");
    EXPECT_EQ(log.at(4), "Averbação Seguro. CTe 5802. Erro: 105 | Valor acima do limite da apólice");
    EXPECT_EQ(Seguro(58001)[0], "P");
    EXPECT_EQ(Seguro(58001)[1], "");
    EXPECT_EQ(AverbacoesMDFe(), 0);
    driver.Verify();
}

TEST_F(AverbacaoTest, AnAnswerWithoutADateTakesTheServersTimeAndATestCountsAsEndorsed)
{
    servico.Roteiro(DesfechoAverbacao::SemData);
    Averba({58001});
    // The expected day is read from the database, whose clock fills the missing date. Only the
    // first ten characters are compared, as the time of day cannot be predicted.
    const auto hoje = db->Execute("SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY') FROM DUAL").rows.at(0).at(0).AsString();
    EXPECT_EQ(Seguro(58001)[3].substr(0, 10), hoje);
    servico.Roteiro(DesfechoAverbacao::Teste);
    Averba({58002});
    // The protocol ends in 2 because changing the outcome does not restart the service's counter.
    EXPECT_EQ(log.back(), "Averbação Seguro. CTe 5802 Averbado com Sucesso! Protocolo Averbação: 0580100000002");
    EXPECT_EQ(Seguro(58002)[0], "A");
    driver.Verify();
}

TEST_F(AverbacaoTest, AnUnreadableAnswerStopsTheRunAtItsCTeAndWritesNothing)
{
    servico.Roteiro(DesfechoAverbacao::Invalido);
    Averba({58001, 58002});
    EXPECT_EQ(servico.Pedidos().size(), 1u) << "the run stops at the first CT-e";
    // The opening line and the error are all there is: unlike a refusal, which lets the next CT-e
    // run, an unreadable answer ends the loop.
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(log.back().rfind("Retorno da averbação inválido", 0), 0u) << log.back();
    EXPECT_EQ(Seguro(58001)[0], "P");
    driver.Verify();
}

TEST_F(AverbacaoTest, NoQualifyingRowOrNoServiceMeansNoCall)
{
    // Each CT-e is ruled out by a different column, 58001 by RESPONSAVEL_SEGURO and 58002 by
    // TIPO_CTE, so one run covers both conditions.
    db->Execute("UPDATE TALVO_FIS.CTE_SEGURO SET RESPONSAVEL_SEGURO = 0 WHERE ID_CTE = 58001");
    db->Execute("UPDATE TALVO_FIS.CTE SET TIPO_CTE = 1 WHERE ID_CTE = 58002");
    Averba({58001, 58002});
    EXPECT_EQ(log, std::vector<std::string>{"Iniciando processo de Averbação Seguro CTe..."});
    db->Execute("UPDATE TALVO_FIS.CTE_SEGURO SET RESPONSAVEL_SEGURO = 4");
    db->Execute("UPDATE TALVO_FIS.CTE SET TIPO_CTE = 0 WHERE ID_CTE = 58002");
    // Both columns were changed back to nonblocking values just above, which leaves the insurer's
    // switched-off web service as the reason for no call.
    db->Execute("UPDATE TALVO_FIS.SEGURADORA SET UTILIZA_WEB_SERVICE = 0");
    Averba({58001, 58002});
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(servico.Pedidos().empty());
    EXPECT_EQ(Seguro(58001)[0], "P");
    driver.Verify();
}

TEST_F(AverbacaoTest, PendingCancellationsAreRetriedWithinTheInsurersDays)
{
    // The issue date lies ten days back, so the insurer's NUMERO_DIA_ENVIO decides whether the
    // retry still happens: at 9 it no longer does.
    db->Execute("UPDATE TALVO_FIS.CTE SET SITUACAO = 'C', DATA_EMISSAO = TRUNC(SYSDATE) - 10 WHERE ID_CTE = 58002");
    db->Execute("UPDATE TALVO_FIS.CTE_SEGURO SET XML_RETORNO_AVERBACAO = '<R/>' WHERE ID_CTE = 58002");
    Averba({});
    ASSERT_EQ(servico.Pedidos().size(), 1u) << "nothing ticked, the pending cancellation is retried";
    EXPECT_EQ(Seguro(58002)[0], "C");
    // Past the insurer's days it is left alone.
    db->Execute("UPDATE TALVO_FIS.CTE_SEGURO SET SITUACAO_AVERBACAO = 'P' WHERE ID_CTE = 58002");
    db->Execute("UPDATE TALVO_FIS.SEGURADORA SET NUMERO_DIA_ENVIO = 9");
    Averba({});
    // The list still holds the first run's request, so 1 means that this run added none.
    EXPECT_EQ(servico.Pedidos().size(), 1u);
    driver.Verify();
}

TEST_F(AverbacaoTest, TheInsurersAccountIsNeverLoggedOrShown)
{
    // Only the database side changes, so the service sees a wrong password and answers with error
    // 002.
    db->Execute("UPDATE TALVO_FIS.SEGURADORA SET SENHA_WEB_SERVICE = 'Outr@Senha'");
    Averba({58001});
    EXPECT_EQ(log.at(2), "Averbação Seguro. CTe 5801. Erro: 002 | Usuário ou senha inválidos");
    // The second run is sent to an address where no fake service listens, so the log lines
    // searched below come from a failed connection as well as the refusal checked above.
    Configura("[averbacao]\nservidor=http://127.0.0.1:1\n");
    Averba({58001});
    for (const auto& linha : log) {
        EXPECT_EQ(linha.find("Outr@Senha"), std::string::npos) << linha;
        EXPECT_EQ(linha.find("frigorifico.demo"), std::string::npos) << linha;
    }
    EXPECT_TRUE(db->Execute("SELECT 1 FROM TALVO.LOG_TALVO WHERE OBSERVACAO LIKE '%Outr@Senha%'").rows.empty());
    driver.Verify();
}

TEST_F(AverbacaoTest, WithoutManagerControlNothingIsSent)
{
    // Averba is not used here because the flag must be set on the open form before the handler
    // runs, and the handler is called directly so that its EAbort reaches EXPECT_THROW.
    U_TALVO::InsereClausulaIn(14, Variant(58100));
    const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
    driver.OnModal("F_eDoc", [&](Form&) {
        f->FSemControle = true;
        driver.ExpectMessage(MsgDlgType::Warning,
                             "Atenção! \"Não poder ser efetuada a Averbação do Documento Fiscal\"! Processo sem Controle.");
        EXPECT_THROW(f->btnAverbarSeguroClick(f->btnAverbarSeguro), platform::db::EAbort);
        f->Close();
    });
    f->gerenciarViagem();
    EXPECT_TRUE(servico.Pedidos().empty());
    driver.Verify();
}
