/*
 * Checks how the header of the order form completes itself and what it refuses. Leaving a field
 * runs its exit handler, which fills the fields that depend on it or warns and throws EAbort; the
 * _OK flags record which parts are complete. Scripts that use both enter the agent before the
 * client, because the client is checked against the agent, and the client in turn brings region,
 * category, price table and delivery places. Novo runs a script on a new order and AbreRegistro on
 * an existing one, so rows and parameters are prepared before either. Expected messages are queued
 * before the step that raises them.
 */
#include "tests/sales/PedidoFixture.h"

#include "core/C_PesquisaGlobal5.h"
#include "platform/db/Errors.h"

using namespace platform::ui;

namespace {

class PartesPedidoTest : public CabecalhoPedidoTest {};

}

TEST_F(PartesPedidoTest, TheAgentAndTheClientFillTheHeaderWithRegionAndTheirOnlyCategory)
{
    Novo([&](TF_DigitacaoPedidoDetalhe& d) {
        Agente(d, Variant(11));
        EXPECT_EQ(Texto(d, "CODIGO_REPRESENTANTE"), "11");
        EXPECT_EQ(Texto(d, "NOME_FANTASIA_REPRESENTANTE"), "Agente");
        EXPECT_TRUE(d.Agente_OK);
        Cliente(d, 21);
        EXPECT_EQ(Texto(d, "CODIGO_CLIENTE"), "21");
        EXPECT_EQ(Texto(d, "NOME_CLIENTE"), "Açougue");
        EXPECT_EQ(Texto(d, "SEQUENCIAL_REGIAO_VENDA"), "1");
        EXPECT_EQ(Texto(d, "REGIAO_VENDA"), "Capital");
        // Nobody typed 61: it is filled in because it is the only category on offer. With several
        // on offer the mark decides, as the next test shows.
        EXPECT_EQ(Texto(d, "SEQUENCIAL_CATEGORIA_PEDIDO"), "61");
        EXPECT_EQ(Texto(d, "DESCRICAO_CATEGORIA"), "Venda");
        EXPECT_TRUE(d.Cliente_OK);
        EXPECT_TRUE(d.Categoria_OK);
        // Without commercial sections the section is complete and the table is defaulted.
        EXPECT_TRUE(d.Secao_OK);
        EXPECT_FALSE(d.Panel_Secao->Visible);
        EXPECT_EQ(Texto(d, "NUMERO_TABELA"), "31");
        // The agent cleared empties its fields.
        Agente(d, Variant::Null());
        // FORMA_PEDIDO goes with the agent because it comes from the agent: VENDA_PADRAO 'P' gives
        // an order 'P', as the test with an agent user shows.
        for (const char* campo : {"CODIGO_REPRESENTANTE", "NOME_FANTASIA_REPRESENTANTE", "FORMA_PEDIDO"})
            EXPECT_TRUE(d.MainTable->FieldByName(campo).IsNull()) << campo;
        // The client cleared empties the client and runs no check.
        d.MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").Clear();
        // The exit handler of the client field is called directly, in place of moving the focus.
        // With the entity's code empty it clears number and name and returns without a refusal.
        d.DBEdit4Exit();
        EXPECT_TRUE(d.MainTable->FieldByName("CODIGO_CLIENTE").IsNull());
        EXPECT_TRUE(d.MainTable->FieldByName("NOME_CLIENTE").IsNull());
    });
}

TEST_F(PartesPedidoTest, TheDefaultCategoryIsTheOnlyOneOrTheOneMarkedFirst)
{
    // With two categories on offer the marked one becomes the default, whichever of the two it is.
    // With none marked there is no default and the field stays empty.
    const struct {
        int padrao62, padrao63;
        const char* esperada;
    } cases[] = {{0, 1, "63"}, {1, 0, "62"}, {0, 0, ""}};
    db->Execute("DELETE FROM TALVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE");
    for (const auto& c : cases) {
        // The deletes precede the inserts because the pass before has left the same two categories
        // behind.
        db->Execute("DELETE FROM TALVO_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO IN (62, 63)");
        db->Execute("DELETE FROM TALVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE");
        Categoria(62, c.padrao62, 1);
        Categoria(63, c.padrao63, 0);
        Novo([&](TF_DigitacaoPedidoDetalhe& d) {
            Agente(d, Variant(11));
            Cliente(d, 21);
            EXPECT_EQ(Texto(d, "SEQUENCIAL_CATEGORIA_PEDIDO"), c.esperada) << c.padrao62 << c.padrao63;
            // Having no default is not refused with a message; only the flag tells that the
            // category still has to be chosen.
            EXPECT_EQ(d.Categoria_OK, std::string(c.esperada) != "") << c.padrao62 << c.padrao63;
        });
    }
}

TEST_F(PartesPedidoTest, AClientOfAnotherAgentOrWithFaultyPostalDataIsRefused)
{
    // Each case breaks one thing that the client's exit needs: the CEP of the entity, a city for
    // the client's CEP, the IBGE code of that city, and the link between client and agent. The
    // messages name the record to correct, such as "Cidade: 1 - Campo Grande", and "\r" separates
    // their lines.
    const struct {
        const char* preparo;
        const char* mensagem;
    } cases[] = {
        {"UPDATE TALVO_VEN.ENTIDADE SET CEP = NULL WHERE ID_ENTIDADE = 21",
         "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!"},
        {"UPDATE TALVO_FIN.CLIENTE SET CEP = '79999-000'",
         "Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!\rCEP: 79999-000"},
        {"UPDATE TALVO_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = NULL",
         "Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: 1 - Campo Grande"},
        {"UPDATE TALVO_FIN.CLIENTE_REPRESENTANTE SET DATA_EXCLUSAO = SYSDATE",
         "Este Cliente não é deste Representante!"},
    };
    for (const auto& c : cases) {
        // These three updates undo the break of the previous case, so that one fault at a time is
        // present. The exclusion date set by the last case is not undone here, so that case has to
        // stay last; a case placed after it would meet the excluded link too.
        db->Execute("UPDATE TALVO_VEN.ENTIDADE SET CEP = '79000-000'");
        db->Execute("UPDATE TALVO_FIN.CLIENTE SET CEP = '79000-000'");
        db->Execute("UPDATE TALVO_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = 5002704");
        db->Execute(c.preparo);
        Novo([&](TF_DigitacaoPedidoDetalhe& d) {
            Agente(d, Variant(11));
            driver.ExpectMessage(MsgDlgType::Warning, c.mensagem);
            EXPECT_THROW(Cliente(d, 21), platform::db::EAbort) << c.mensagem;
        });
    }
}

TEST_F(PartesPedidoTest, AnInactiveClientIsRefusedOnlyAfterItsDefaults)
{
    db->Execute("UPDATE TALVO_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 21");
    Novo([&](TF_DigitacaoPedidoDetalhe& d) {
        Agente(d, Variant(11));
        driver.ExpectMessage(MsgDlgType::Error,
                             "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
        // The refusal comes at the end of the client's exit: name, category and Cliente_OK are
        // already set when EAbort is thrown. A true Cliente_OK therefore does not say that the
        // client is active.
        EXPECT_THROW(Cliente(d, 21), platform::db::EAbort);
        EXPECT_EQ(Texto(d, "NOME_CLIENTE"), "Açougue");
        EXPECT_EQ(Texto(d, "SEQUENCIAL_CATEGORIA_PEDIDO"), "61");
        EXPECT_TRUE(d.Cliente_OK);
    });
    // Entity 21 is still inactive here, but the agent is refused at its own exit, before any
    // client is entered.
    db->Execute("UPDATE TALVO_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 11");
    Novo([&](TF_DigitacaoPedidoDetalhe& d) {
        driver.ExpectMessage(MsgDlgType::Error,
                             "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
        EXPECT_THROW(Agente(d, Variant(11)), platform::db::EAbort);
    });
}

TEST_F(PartesPedidoTest, ACategoryOutsideTheAgentsIsRefusedAndOneBillingMissingGoodsAsksForTheReturnInvoice)
{
    // Categoria makes 62 a category that the agent may use. The plain insert of 64 gives an active
    // category without that link, which is what gets it refused at the end.
    Categoria(62, 0, 0);
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET FATURAMENTO_PRODUTO_FALTA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 62");
    db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 64}, {"DESCRICAO", "Alheia"}, {"ATIVA", 1}});
    Novo([&](TF_DigitacaoPedidoDetalhe& d) {
        Agente(d, Variant(11));
        Cliente(d, 21);
        d.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsInteger(62);
        // Category 62 shows the return invoice panel and drops NotaDevolucao_Ok to false, because
        // the invoice is now owed. Going back to 61 hides the panel and sets the flag again, so a
        // change of category has to update both together.
        d.DBEdit3Exit();
        EXPECT_TRUE(d.pnlNotaDevolucao->Visible);
        EXPECT_FALSE(d.NotaDevolucao_Ok);
        d.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsInteger(61);
        d.DBEdit3Exit();
        EXPECT_FALSE(d.pnlNotaDevolucao->Visible);
        EXPECT_TRUE(d.NotaDevolucao_Ok);
        d.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsInteger(64);
        driver.ExpectMessage(MsgDlgType::Warning, "Categoria não localizada! Verifique se a Categoria pertence a este "
                                                  "Cliente ou Representante, ou se está ativa!");
        EXPECT_THROW(d.DBEdit3Exit(), platform::db::EAbort);
        // The flag was true for 61 a moment ago, so the refused category has to take it back and
        // not just warn.
        EXPECT_FALSE(d.Categoria_OK);
    });
}

TEST_F(PartesPedidoTest, AClientWithSectionsTakesItsTableFromTheSection)
{
    // The link between section and client carries the price table, here 31, so the table becomes
    // known only when the section does.
    db.Insert("TALVO_VEN.SECAO_COMERCIAL", {{"ID_SECAO_COMERCIAL", 5}, {"DESCRICAO", "Açougues"}});
    db.Insert("TALVO_VEN.SECAO_COMERCIAL_CLIENTE",
              {{"ID_SECAO_COMERCIAL", 5}, {"CODIGO_CLIENTE", 21}, {"SEQUENCIAL_TABELA_PRECO", 31}});
    Novo([&](TF_DigitacaoPedidoDetalhe& d) {
        Agente(d, Variant(11));
        Cliente(d, 21);
        // A client with sections leaves the section open: the panel appears and Secao_OK stays
        // false until a section of this client is entered.
        EXPECT_TRUE(d.Panel_Secao->Visible);
        EXPECT_FALSE(d.DBEdit5->Enabled);
        EXPECT_FALSE(d.Secao_OK);
        // A section of no such client changes nothing.
        d.MainTable->FieldByName("ID_SECAO_COMERCIAL").SetAsInteger(6);
        // Section 6 is not linked to client 21. Leaving the field with it raises no message, and
        // the flag alone shows that the section is still to be chosen.
        d.DBEdit9Exit();
        EXPECT_FALSE(d.Secao_OK);
        d.MainTable->FieldByName("ID_SECAO_COMERCIAL").SetAsInteger(5);
        d.DBEdit9Exit();
        EXPECT_EQ(Texto(d, "DESCRICAO_SECAO_COMERCIAL"), "Açougues");
        EXPECT_EQ(Texto(d, "NUMERO_TABELA"), "31");
        EXPECT_EQ(Texto(d, "DESCRICAO_TABELA_PRECO"), "Varejo");
        EXPECT_TRUE(d.Secao_OK);
        EXPECT_TRUE(d.TabelaPreco_OK);
    });
}

TEST_F(PartesPedidoTest, TheAgentsOnlyTeamOfTheUserIsItsDefault)
{
    // Team 1 has the code "7" and is linked both to agent 11 as a member and to the user OPERADOR.
    // Key and code differ on purpose of the checks below, which expect one in ID_EQUIPE_VENDA and
    // the other in CODIGO_EQUIPE_VENDA.
    db.Insert("TALVO_VEN.EQUIPE_VENDA", {{"ID_EQUIPE_VENDA", 1}, {"CODIGO_EQUIPE_VENDA", "7"}, {"DESCRICAO", "Norte"}});
    db.Insert("TALVO_VEN.EQUIPE_VENDA_MEMBRO", {{"ID_EQUIPE_VENDA", 1}, {"CODIGO_REPRESENTANTE", 11}});
    db.Insert("TALVO_VEN.EQUIPE_VENDA_USUARIO", {{"ID_EQUIPE_VENDA", 1}, {"USERNAME", "OPERADOR"}});
    Novo([&](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_EQ(d.buscaEquipeVendaPadrao(11), "7");
        // Agent 12 is a member of no team, so the answer is an empty code and not an error.
        EXPECT_EQ(d.buscaEquipeVendaPadrao(12), "");
        d.MainTable->FieldByName("CODIGO_EQUIPE_VENDA").SetAsString("7");
        // The user types the code; the exit handler looks it up and fills in description and key,
        // "7" giving "Norte" and 1.
        d.dbEquipeVendaExit();
        EXPECT_EQ(Texto(d, "DESCRICAO_EQUIPE_VENDA"), "Norte");
        EXPECT_EQ(Texto(d, "ID_EQUIPE_VENDA"), "1");
        // A code of no team of the user empties the team.
        d.MainTable->FieldByName("CODIGO_EQUIPE_VENDA").SetAsString("8");
        d.dbEquipeVendaExit();
        EXPECT_TRUE(d.MainTable->FieldByName("ID_EQUIPE_VENDA").IsNull());
    });
    // A second team shared by the same agent and user makes the default ambiguous. The function
    // then answers with an empty code instead of picking the first team.
    db.Insert("TALVO_VEN.EQUIPE_VENDA", {{"ID_EQUIPE_VENDA", 2}, {"CODIGO_EQUIPE_VENDA", "8"}, {"DESCRICAO", "Sul"}});
    db.Insert("TALVO_VEN.EQUIPE_VENDA_MEMBRO", {{"ID_EQUIPE_VENDA", 2}, {"CODIGO_REPRESENTANTE", 11}});
    db.Insert("TALVO_VEN.EQUIPE_VENDA_USUARIO", {{"ID_EQUIPE_VENDA", 2}, {"USERNAME", "OPERADOR"}});
    Novo([&](TF_DigitacaoPedidoDetalhe& d) { EXPECT_EQ(d.buscaEquipeVendaPadrao(11), ""); });
}

// In team mode the agent search offers the agents of the user's teams by trade and company name.
TEST_F(PartesPedidoTest, TheAgentSearchOfATeamUserOffersItsTeamsAgentsWithTheirCompanyName)
{
    // Agent 12 is the only member of the team, while the fixture's agent 11 belongs to none. The
    // single row in the search below thus proves that the team filter works.
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 12}, {"CODIGO_ENTIDADE", 12}, {"NOME", "Beto"}, {"FANTASIA", "Beto"},
                                     {"RAZAO_SOCIAL", "Beto Representações Ltda"}});
    db.Insert("TALVO_FIN.REPRESENTANTE", {{"CODIGO_REPRESENTANTE", 12}, {"ID_ENTIDADE", 12}});
    db.Insert("TALVO_VEN.EQUIPE_VENDA", {{"ID_EQUIPE_VENDA", 1}, {"CODIGO_EQUIPE_VENDA", "7"}, {"DESCRICAO", "Norte"}});
    db.Insert("TALVO_VEN.EQUIPE_VENDA_MEMBRO", {{"ID_EQUIPE_VENDA", 1}, {"CODIGO_REPRESENTANTE", 12}});
    db.Insert("TALVO_VEN.EQUIPE_VENDA_USUARIO", {{"ID_EQUIPE_VENDA", 1}, {"USERNAME", "OPERADOR"}});
    Novo([&](TF_DigitacaoPedidoDetalhe& d) {
        // Team mode is switched on in the open form. The button reads the value when clicked, so
        // it has to be set before that.
        d.vFiltro_digitacao_pedido = "E";
        driver.OnModal("F_PesquisaGlobal5", [](Form&) {
            platform::db::Query& q = F_PesquisaGlobal5->Query;
            ASSERT_EQ(q.RecordCount(), 1);
            EXPECT_EQ(q.FieldByName("Código").AsInteger(), 12);
            EXPECT_EQ(q.FieldByName("Nome Fantasia").AsString(), "Beto");
            EXPECT_EQ(q.FieldByName("Razão Social").AsString(), "Beto Representações Ltda");
            F_PesquisaGlobal5->B_OK->click();
        });
        // Accepting the search enters the agent and, in team mode, its only team as well, so no
        // second step is needed for "7".
        d.b_representanteClick();
        EXPECT_EQ(Texto(d, "CODIGO_REPRESENTANTE"), "12");
        EXPECT_EQ(Texto(d, "CODIGO_EQUIPE_VENDA"), "7");
    });
}

// A user who is an agent opens a new order as its agent; in team mode the agent's only team of
// the user is filled in.
TEST_F(PartesPedidoTest, ANewOrderOfAnAgentUserTakesTheAgentAndItsTeam)
{
    // Tying the user's employee record to entity 11, the entity of agent 11, is what makes the
    // user an agent. It has to be done before Novo, since the header is filled while the form
    // opens.
    db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET ID_ENTIDADE = 11 WHERE USERNAME = 'OPERADOR'");
    db->Execute("UPDATE TALVO_FIN.REPRESENTANTE SET TIPO_AGENTE = 'V', VENDA_PADRAO = 'P'");
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'E'");
    db.Insert("TALVO_VEN.EQUIPE_VENDA", {{"ID_EQUIPE_VENDA", 1}, {"CODIGO_EQUIPE_VENDA", "7"}, {"DESCRICAO", "Norte"}});
    db.Insert("TALVO_VEN.EQUIPE_VENDA_MEMBRO", {{"ID_EQUIPE_VENDA", 1}, {"CODIGO_REPRESENTANTE", 11}});
    db.Insert("TALVO_VEN.EQUIPE_VENDA_USUARIO", {{"ID_EQUIPE_VENDA", 1}, {"USERNAME", "OPERADOR"}});
    Novo([&](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_TRUE(d.vRepresentanteDigitando);
        EXPECT_EQ(Texto(d, "CODIGO_REPRESENTANTE"), "11");
        EXPECT_EQ(Texto(d, "FORMA_PEDIDO"), "P");
        EXPECT_EQ(Texto(d, "CODIGO_EQUIPE_VENDA"), "7");
        EXPECT_EQ(Texto(d, "DESCRICAO_EQUIPE_VENDA"), "Norte");
        EXPECT_EQ(d.ActiveControl(), d.dbEquipeVenda) << "team mode starts at the team";
    });
    // Nothing but the parameter changes, and the user is still an agent, so the different starting
    // field comes from team mode alone.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = NULL");
    Novo([&](TF_DigitacaoPedidoDetalhe& d) { EXPECT_EQ(d.ActiveControl(), d.DBEdit1); });
}

TEST_F(PartesPedidoTest, TheHeaderShowsTheOrdersRegionCompanyAndCreation)
{
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_REGIAO_VENDA = 1, USUARIO_CRIACAO = 'VENDEDOR', "
                "DATA_CRIACAO = TO_DATE('20/12/2026 09:30:00', 'DD/MM/YYYY HH24:MI:SS') WHERE SEQUENCIAL_PEDIDO = 1");
    AbreRegistro(false, [](TF_DigitacaoPedidoDetalhe& d) {
        auto texto = [&d](const char* Nome) {
            // A component that is not found, or is no DBText, gives a null pointer here. The
            // substitute text then makes the comparison fail readably instead of crashing the
            // test.
            auto* t = dynamic_cast<DBText*>(d.FindComponent(Nome));
            return t ? t->Caption : std::string("(no such text)");
        };
        EXPECT_EQ(texto("txtRegiaoVenda"), "Capital");
        EXPECT_EQ(d.txtEmpresa->Caption, "(01) Frigorífico") << "the list's company";
        EXPECT_EQ(texto("txtUsuarioCriacao"), "VENDEDOR");
        EXPECT_EQ(texto("txtDataCriacao"), "20/12/2026 09:30:00");
    });
}

TEST_F(PartesPedidoTest, TheHeadersTheItemsAndTheDeliveryTabsFieldsLabelsAndDescriptionsDoNotOverlap)
{
    AbreRegistro(true, [](TF_DigitacaoPedidoDetalhe& d) {
        for (Control* area : std::initializer_list<Control*>{d.Panel_Abaixo_DbEdits, d.Tab_Produto, d.Tab_LocalEntrega}) {
            // Every control, also those that the order's mode, category or company shows.
            std::vector<Control*> vistos;
            // Controls without a size are left out because the comparison below would count them:
            // one of width 0 at Left 10 inside one reaching from 0 to 20 passes both 10 < 20 and 0
            // < 10.
            for (Control* c : area->Controls())
                if (c->Width > 0 && c->Height > 0)
                    vistos.push_back(c);
            // Starting j after i compares each pair once and no control with itself.
            for (size_t i = 0; i < vistos.size(); ++i)
                for (size_t j = i + 1; j < vistos.size(); ++j) {
                    const Control& a = *vistos[i];
                    const Control& b = *vistos[j];
                    // Two rectangles overlap when each starts before the other ends, in both
                    // directions. Touching edges are allowed: a control from 0 to 50 and its
                    // neighbour at 50 give 50 < 50, which is false.
                    EXPECT_FALSE(a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
                                 b.Top < a.Top + a.Height)
                        << area->Name() << ": " << a.Name() << " and " << b.Name();
                }
        }
    });
}

TEST_F(PartesPedidoTest, TheClientsExitOffersItsDeliveryPlacesWithTheMainAddressTicked)
{
    for (int local : {5, 6})
        db.Insert("TALVO_FIN.LOCAL_ENTREGA", {{"SEQUENCIAL_LOCAL_ENTREGA", local}, {"CODIGO_CLIENTE", 21},
                                              {"ENDERECO", "Rua " + std::to_string(local)}, {"CIDADE", "Dourados"}});
    Novo([&](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_TRUE(d.Q_LocalEntrega.IsEmpty()) << "a new order without client";
        Agente(d, Variant(11));
        Cliente(d, 21);
        // The client's exit loads the places but chooses none. The city label stays empty although
        // both rows have a city, because labels follow the chosen place and not the first row.
        EXPECT_EQ(d.Q_LocalEntrega.RecordCount(), 2);
        EXPECT_TRUE(d.check_enderecoprincipal->Checked());
        EXPECT_TRUE(d.DBLookupComboBox2->KeyValue().IsNull());
        EXPECT_EQ(d.lb_cidade_local_entrega->Caption, "");
    });
}
