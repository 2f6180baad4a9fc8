/*
 * Runs the billing and shipping checks of a manifest's customers against SEFAZ's registry, and the
 * login that releases unconsulted orders, with a fake fiscal-document manager and a scripted user.
 * A typical test seeds manifests, customers, orders and block rows, registers the registry's
 * answers and opens a form through Consulta, whose script closes the window at once. The outcome
 * is then read from the form's fields, its coloured lines and the database rows. Scripts and
 * expected messages must be registered before the call that triggers them.
 */
#include "tests/core/CoreFixture.h"

#include "integrations/U_ExpedicaoLogin.h"
#include "integrations/U_ExpedicaoNovoConsultaClienteSefaz.h"
#include "integrations/U_FaturamentoConsultaClienteSefaz.h"
#include "tests/edoc/FakeManagerEDoc.h"

#include "platform/db/Errors.h"
#include "platform/db/engine/Error.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

using namespace platform::ui;

namespace {

// The registry's answers through the fiscal-document manager, by CNPJ: 0 enabled, 1 not enabled,
// -1 SEFAZ's refusal, 9 an answer that cannot be read; a CNPJ it does not know gets the
// manager's exception (the registry could not be asked).
class RegistroFalso {
public:
    RegistroFalso(edoc::testing::FakeManagerEDoc& manager, const std::map<std::string, int>& respostas)
        : manager_(manager)
    {
        // Refusals and unreadable pages are registered with 200 as well, so the outcomes differ by
        // the body alone. The UF is fixed to MS, the one Cliente gives its customers.
        for (const auto& [cnpj, resultado] : respostas)
            manager.CadastroSefaz(cnpj, "MS", {200, Resposta(resultado)});
    }
    // The CNPJ and UF of each query the manager received.
    std::vector<std::string> consultados() const
    {
        // Built from the manager's own request list, so a customer asked twice appears twice. A
        // request lacking either parameter makes at() throw and fails the test.
        std::vector<std::string> lista;
        for (const auto& r : manager_.Requisicoes())
            lista.push_back(r.parametros.at("CNPJConsCad") + "/" + r.parametros.at("UF"));
        return lista;
    }

private:
    static std::string Resposta(int resultado)
    {
        switch (resultado) {
        case 0:
            // The bare line feed matters: the billing test expects this same document stored with
            // a carriage return before it.
            return "<retConsCad><infCons><cStat>111</cStat>\n<infCad><cSit>1</cSit></infCad></infCons></retConsCad>";
        case 1:
            return edoc::testing::RetornoConsCad("111", "ok", "MS", {edoc::testing::InfCad("", "1", "MS", "0", "X")});
        case -1:
            return edoc::testing::RetornoConsCad("259", "Rejeição: CNPJ não cadastrado", "MS", {});
        default:
            return "<html><body>Manager em manutenção</body></html>";
        }
    }
    edoc::testing::FakeManagerEDoc& manager_;
};

class ConsultaClienteSefazTest : public CoreTest {
protected:
    // The base set-up comes first because it provides db. Company 1 then gets manager settings
    // that lead to the fake: its port, and the group, user and password that the manager member is
    // built with. Category 1 leaves the consultation flag out and its orders are checked; category
    // 2 sets it to 0 and its orders are passed over.
    void SetUp() override
    {
        CoreTest::SetUp();
        db->SetCompany(1);
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"CGC", "11.222.333/0001-81"}});
        db.Insert("TALVO_NFE.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"EDOC_HOST", "127.0.0.1"},
                                           {"EDOC_PORTA", manager.Porta()}, {"EDOC_GRUPO", "g"},
                                           {"EDOC_USUARIO", "edoc"}, {"EDOC_SENHA", "s"}});
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}});
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 2}, {"CONSULTA_SIT_CLIENTE_SEFAZ", 0},
                                                 {"GERAR_NOTA_REMESSA", 0}});
    }

    // The result shows NOME_FANTAZIA; the customer's other trade-name column holds another text.
    void Cliente(int codigo, const std::string& pessoa, const std::string& cnpj, const std::string& fantasia = "")
    {
        // The CNPJ is stored as given, without any check here, so short keys such as 22 do as long
        // as the registry is given the same text.
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", codigo}, {"TIPO_PESSOA", pessoa}, {"CGC", cnpj},
                                        {"UF", "MS"}, {"NOME_FANTAZIA", fantasia},
                                        {"NOME_FANTASIA", "Outro Nome " + std::to_string(codigo)}});
    }

    // An order without a remittance customer gets a real NULL in that column rather than 0. The
    // company is always the 1 that SetUp selected.
    void Pedido(int pedido, int romaneio, int cliente, int categoria = 1, std::optional<int> remessa = std::nullopt,
                const std::string& local = "")
    {
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", pedido}, {"CODIGO_EMPRESA", 1},
                                       {"SEQUENCIAL_ROMANEIO", romaneio}, {"CODIGO_CLIENTE", cliente},
                                       {"SEQUENCIAL_CATEGORIA_PEDIDO", categoria}, {"LOCAL_EXPEDICAO", local},
                                       {"CODIGO_CLIENTE_REMESSA", remessa ? platform::text::Variant(*remessa)
                                                                          : platform::text::Variant::Null()}});
    }

    // The date is a day number, so 46001 is the day after 46000. In these tests a latest row of
    // type B means blocked, and one of type D lets the customer through.
    void Bloqueio(int id, int cliente, double data, const std::string& tipo)
    {
        db.Insert("TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE", {{"ID_HISTORICO_BLOQUEIO", id}, {"CODIGO_CLIENTE", cliente},
                                                           {"DATA", platform::text::DateTime(data)}, {"TIPO", tipo}});
    }

    // NULL and empty text both come back as an empty string, which the tests read as no state
    // written. An order that does not exist makes at(0) throw. The column name is pasted into the
    // SQL, so it has to be a literal from the test.
    std::string Coluna(const std::string& coluna, int pedido)
    {
        return db->Execute("SELECT " + coluna + " FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = " +
                           std::to_string(pedido)).rows.at(0).at(0).IsNull()
                   ? ""
                   : db->Execute("SELECT " + coluna + " FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = " +
                                 std::to_string(pedido)).rows.at(0).at(0).AsString();
    }

    // The line of an order's row in the result, with its colour.
    static std::pair<std::string, TColor> Linha(const TConsultaClienteSefaz& f, const std::string& inicio)
    {
        // Lines and Attributes are read by the same index, so they must run in parallel. The
        // search accepts a match at position 0 only, and the first such line wins. When none
        // matches, the placeholder text makes the comparison fail legibly instead of throwing.
        const auto linhas = f.redtResultado->Lines();
        for (size_t i = 0; i < linhas.size(); ++i)
            if (linhas[i].rfind(inicio, 0) == 0)
                return {linhas[i].substr(inicio.size()), f.redtResultado->Attributes().at(i).Color};
        return {"(nenhuma)", clWindowText};
    }

    // Opens either twin of the form on a manifest and hands the form to the caller, who owns it
    // and can still read its result after the window was closed. The closing script is registered
    // under the form's own name before the check starts, because the check shows the window
    // modally and would otherwise wait for a user.
    template <class Gemeo> Owned<Gemeo> Consulta(double romaneio)
    {
        Owned<Gemeo> f(Create<Gemeo>(&App()));
        driver.OnModal(f->Name(), [](Form& form) { form.Close(); });
        f->gerenciaConsultaClienteSefaz(romaneio);
        return f;
    }

    ScriptedDriver driver;
    // The same group, user and password as the EDOC columns SetUp writes; change them together.
    edoc::testing::FakeManagerEDoc manager{{"g", "edoc", "s"}};
};

// TColor keeps blue in the high byte and red in the low one, so 0x0000FF is red, not blue.
constexpr TColor kVerde = 0x008000, kVermelho = 0x0000FF;

}

// Manifest 2 is a child of manifest 1 and manifest 3 stands apart, so the check covers orders 11
// to 16 and leaves 17 out. Six orders plus the remittance customer 106 of order 11 make seven
// checks, which is the Max and Position of the progress bar.
TEST_F(ConsultaClienteSefazTest, BillingCheckCoversChildManifestsAndEachAnswerHasItsLineStateAndRows)
{
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 1}});
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 2}, {"SEQUENCIAL_ROMANEIO_MESTRE", 1}});
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 3}});
    Cliente(101, "J", "11.111.111/0001-11", "Mercado Bom Preço Central Ltda");
    Cliente(102, "J", "22");
    Cliente(103, "F", "33");
    Cliente(104, "J", "44");
    Cliente(105, "J", "55");
    Cliente(106, "J", "66");
    Cliente(107, "J", "77");
    Cliente(108, "J", "88");
    Pedido(11, 1, 101, 1, 106);
    Pedido(12, 2, 102);
    Pedido(13, 1, 103);
    Pedido(14, 2, 104);
    Pedido(15, 1, 105);
    Pedido(16, 1, 107);
    Pedido(17, 3, 108);
    // Customer 104 is blocked beforehand and has no registry answer, so his line must come from
    // the block row alone.
    Bloqueio(901, 104, 46000, "B");
    // Customer 105, with CNPJ 55, is left out on purpose: he stands for the registry that could
    // not be asked, while 77 gets the unreadable page.
    RegistroFalso registro(manager, {{"11.111.111/0001-11", 0}, {"22", 1}, {"66", -1}, {"77", 9}});

    const auto f = Consulta<TF_FaturamentoConsultaClienteSefaz>(1);

    driver.Verify();
    EXPECT_TRUE(f->bloqueado);
    // Counts 105 and 107, whose queries brought no usable answer. Customer 104 also shows NAO
    // CONSULTADO, but as a blocked customer he is listed in sMsg instead.
    EXPECT_EQ(f->qtdeNaoConsultado, 2);
    const auto codigos = platform::text::Split(f->sMsg, "\r");
    // Compared as a set, so the order in which the blocked customers were met does not matter.
    EXPECT_EQ(std::set<std::string>(codigos.begin(), codigos.end()), (std::set<std::string>{"102", "104"}));
    EXPECT_EQ(f->lblConsultandoRomaneio->Caption, "Consultando o Romaneio... 1");
    EXPECT_EQ(f->barraProgressoConsulta->Max, 7);
    EXPECT_EQ(f->barraProgressoConsulta->Position, 7);
    const auto linhas = f->redtResultado->Lines();
    // Seven customer lines plus four of frame: three above them, with the header at index 1, and
    // the closing border.
    ASSERT_EQ(linhas.size(), 11u);
    EXPECT_EQ(linhas[1], "| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |");
    EXPECT_EQ(linhas.back(), "+--------+-------------------------------+-----------------+------------+");

    struct Caso {
        const char* inicio;
        const char* status;
        TColor cor;
        int pedido;
        const char* faturamento;
        const char* remessa;
    };
    // Texts are compared character by character, so the accents and padding that differ between
    // outcomes are part of the expectation. The name is cut to 22 characters, which turns Mercado
    // Bom Preço Central Ltda into Mercado Bom Preço Cent. Order 11 appears twice: customer 101
    // sets its billing state and customer 106 its remittance state. SEFAZ's refusal of 106 shows
    // as ISENTO and still writes H.
    const Caso casos[] = {
        {"|      11|     101-Mercado Bom Preço Cent|", " HABILITADO      |     NÃO    |", kVerde, 11, "H", "H"},
        {"|      12|     102-                      |", " BLOQUEADO       |     SIM    |", kVermelho, 12, "B", ""},
        {"|      13|     103-                      |", " HABILITADO      |     NAO    |", kVerde, 13, "H", ""},
        {"|      14|     104-                      |", " NAO CONSULTADO  |     SIM    |", kVermelho, 14, "", ""},
        {"|      15|     105-                      |", " NAO CONSULTADO |     NÃO     |", clBlack, 15, "N", ""},
        {"|      11|     106-                      |", " ISENTO          |     NÃO    |", kVerde, 11, "H", "H"},
        {"|      16|     107-                      |", " NAO CONSULTADO |     NÃO     |", clBlack, 16, "N", ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Linha(*f, c.inicio), std::make_pair(std::string(c.status), c.cor)) << c.inicio;
        EXPECT_EQ(Coluna("SITUACAO_SEFAZ_FATURAMENTO", c.pedido), c.faturamento) << c.inicio;
        EXPECT_EQ(Coluna("SITUACAO_SEFAZ_REMESSA", c.pedido), c.remessa) << c.inicio;
        // The billing check must leave the shipping state alone; the shipping test asserts the
        // reverse.
        EXPECT_EQ(Coluna("SITUACAO_SEFAZ_EXPEDICAO", c.pedido), "") << c.inicio;
    }
    // Neither the blocked customer, the person nor the other manifest's customer was asked.
    EXPECT_EQ(registro.consultados().size(), 5u);
    for (const auto& cnpj : registro.consultados())
        EXPECT_TRUE(cnpj != "44/MS" && cnpj != "33/MS" && cnpj != "88/MS") << cnpj;

    // One row is expected per query, failed ones included: 101, 102, 105, 106 and 107. Sorted by
    // customer, index 2 is therefore 105, whose row carries the connection message.
    const auto ocorrencias = db->Execute(
        "SELECT CODIGO_CLIENTE, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, ARQUIVO, NOME_ARQUIVO, USUARIO "
        "FROM TALVO_FIN.OCORRENCIA_CLIENTE ORDER BY CODIGO_CLIENTE").rows;
    ASSERT_EQ(ocorrencias.size(), 5u);
    EXPECT_EQ(ocorrencias[0][0].AsInteger(), 101);
    EXPECT_EQ(ocorrencias[0][1].AsString(), "Z");
    EXPECT_EQ(ocorrencias[0][2].AsInteger(), 0);
    EXPECT_EQ(ocorrencias[0][3].AsString(), "Consulta Automática Sefaz");
    EXPECT_EQ(ocorrencias[0][4].AsString(),
              "<retConsCad><infCons><cStat>111</cStat>\r\n<infCad><cSit>1</cSit></infCad></infCons></retConsCad>");
    // The file name joins the CNPJ as registered, punctuation included, with the current day and
    // the extension.
    EXPECT_EQ(ocorrencias[0][5].AsString(),
              "11.111.111/0001-11" + platform::text::FormatDateTime("ddmmyyyy", platform::text::Now()) + ".xml");
    EXPECT_EQ(ocorrencias[0][6].AsString(), "OPERADOR");
    EXPECT_EQ(ocorrencias[2][0].AsInteger(), 105);
    EXPECT_EQ(ocorrencias[2][3].AsString(), "Não foi possível efetuar a consulta na Sefaz no momento da Expedição por "
                                            "problemas com conexão na Internet.");
    // The seeded row 901 is filtered out, leaving the blocks the check itself wrote. Only customer
    // 102, whom the registry reported as not enabled, gets one; the refusal and the two failed
    // queries block nobody.
    const auto bloqueios =
        db->Execute("SELECT CODIGO_CLIENTE, TIPO, MOTIVO, TIPO_MOTIVO, USUARIO FROM TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE "
                    "WHERE ID_HISTORICO_BLOQUEIO <> 901").rows;
    ASSERT_EQ(bloqueios.size(), 1u);
    EXPECT_EQ(bloqueios[0][0].AsInteger(), 102);
    EXPECT_EQ(bloqueios[0][1].AsString(), "B");
    EXPECT_EQ(bloqueios[0][2].AsString(), "NEGATIVADO - INATIVO NA SEFAZ");
    EXPECT_EQ(bloqueios[0][3].AsInteger(), 7);
}

// The shipping check of manifest 1 stops at that manifest, so order 13 of its child stays out,
// unlike in billing. With place M on the manifest, order 11 at L is taken and order 12 at A is
// not. The customers are persons, which gives H without a registry answer.
TEST_F(ConsultaClienteSefazTest, ShippingCheckTakesTheManifestAloneByDispatchPlaceAndLeavesEmptyRemittanceOut)
{
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 1}, {"LOCAL_EXPEDICAO", "M"}});
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 2}, {"SEQUENCIAL_ROMANEIO_MESTRE", 1},
                                     {"LOCAL_EXPEDICAO", "A"}});
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 4}, {"LOCAL_EXPEDICAO", "A"}});
    Cliente(101, "F", "11");
    Cliente(102, "F", "22");
    Cliente(103, "F", "33");
    Cliente(106, "F", "66");
    Pedido(11, 1, 101, 1, 106, "L");
    Pedido(12, 1, 102, 1, std::nullopt, "A");
    Pedido(13, 2, 103, 1, std::nullopt, "L");

    const auto f = Consulta<TF_ExpedicaoNovoConsultaClienteSefaz>(1);
    EXPECT_FALSE(f->bloqueado);
    // Four frame lines and a single customer line: remittance customer 106 of order 11 gets none.
    EXPECT_EQ(f->redtResultado->Lines().size(), 5u);
    EXPECT_EQ(Linha(*f, "|      11|     101-                      |").first, " HABILITADO      |     NÃO    |");
    EXPECT_EQ(Coluna("SITUACAO_SEFAZ_EXPEDICAO", 12), "");
    EXPECT_EQ(Coluna("SITUACAO_SEFAZ_EXPEDICAO", 11), "H");
    EXPECT_EQ(Coluna("SITUACAO_SEFAZ_FATURAMENTO", 11), "");
    EXPECT_EQ(Coluna("SITUACAO_SEFAZ_REMESSA", 11), "");
    EXPECT_EQ(Coluna("SITUACAO_SEFAZ_EXPEDICAO", 13), "");

    driver.Verify();
}

// Order 41 has the same place A that kept order 12 out in the previous test, but here the manifest
// itself is at A and the order is taken. Manifest 3 has no place, so its order 31 is not found and
// the notice stands alone.
TEST_F(ConsultaClienteSefazTest, ShippingCheckOfAnotherPlaceTakesEveryOrderAndOfNoPlaceNone)
{
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 3}});
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 4}, {"LOCAL_EXPEDICAO", "A"}});
    Cliente(101, "F", "11");
    Pedido(31, 3, 101);
    Pedido(41, 4, 101, 1, std::nullopt, "A");
    const struct {
        int romaneio;
        std::vector<std::string> linhas;
    } casos[] = {{4, {"|      41|     101-                      | HABILITADO      |     NÃO    |"}},
                 {3, {"NÃO EXISTEM PEDIDOS PARA CONSULTAR"}}};
    for (const auto& c : casos) {
        // The form is a temporary that dies at the end of this statement, so the lines are copied
        // into a local.
        auto linhas = Consulta<TF_ExpedicaoNovoConsultaClienteSefaz>(c.romaneio)->redtResultado->Lines();
        // Five lines mean a table with one customer, whose line is at index 3, after the top
        // border, the header and its rule. The notice has no frame and is compared whole.
        if (linhas.size() == 5)
            linhas = {linhas[3]};
        EXPECT_EQ(linhas, c.linhas) << c.romaneio;
    }
    driver.Verify();
}

TEST_F(ConsultaClienteSefazTest, CategoriesThatDoNotAskShowNothingAndClearTheOutcome)
{
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 1}});
    Cliente(101, "J", "11");
    Pedido(11, 1, 101, 2);
    const Owned<TF_FaturamentoConsultaClienteSefaz> f(Create<TF_FaturamentoConsultaClienteSefaz>(&App()));
    // Leftovers of an earlier run are planted so that the zeroes below prove a reset, not just
    // initial values. No modal script is registered, since no window should open.
    f->bloqueado = true;
    f->qtdeNaoConsultado = 3;
    f->gerenciaConsultaClienteSefaz(1);
    EXPECT_EQ(f->romaneioConsulta, 1);
    EXPECT_FALSE(f->bloqueado);
    EXPECT_EQ(f->qtdeNaoConsultado, 0);
    driver.Verify();
}

// For customer 101 the later date wins: D on 46001 outranks B on 46000, so he is enabled. Customer
// 102 has D and B on the same 46001, and the greater id, 904, makes him blocked. His order keeps
// an empty state because a blocked customer is not consulted.
TEST_F(ConsultaClienteSefazTest, LatestBlockRowDecidesTheGreaterIdOnTheSameDate)
{
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 1}});
    Cliente(101, "F", "11");
    Cliente(102, "F", "22");
    Pedido(11, 1, 101);
    Pedido(12, 1, 102);
    Bloqueio(901, 101, 46000, "B");
    Bloqueio(902, 101, 46001, "D");
    Bloqueio(903, 102, 46001, "D");
    Bloqueio(904, 102, 46001, "B");
    const auto f = Consulta<TF_FaturamentoConsultaClienteSefaz>(1);
    EXPECT_EQ(f->sMsg, "102");
    EXPECT_EQ(Coluna("SITUACAO_SEFAZ_FATURAMENTO", 11), "H");
    EXPECT_EQ(Coluna("SITUACAO_SEFAZ_FATURAMENTO", 12), "");
}

// No RegistroFalso is built, so the manager knows no CNPJ and raises its exception. The order is
// marked N and counted, and the customer is not blocked for it.
TEST_F(ConsultaClienteSefazTest, ANotReachableRegistryCountsTheCustomerAsNotConsulted)
{
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 1}});
    Cliente(101, "J", "11");
    Pedido(11, 1, 101);
    const auto f = Consulta<TF_FaturamentoConsultaClienteSefaz>(1);
    EXPECT_FALSE(f->bloqueado);
    EXPECT_EQ(f->qtdeNaoConsultado, 1);
    EXPECT_EQ(Coluna("SITUACAO_SEFAZ_FATURAMENTO", 11), "N");
}

// Adds a login that can succeed or fail without a real server. The connector is set through a
// static call and so outlives the fixture object; TearDown takes it out before the base cleans up,
// or later tests would connect through it.
class LiberaSemConsultaTest : public ConsultaClienteSefazTest {
protected:
    void SetUp() override
    {
        ConsultaClienteSefazTest::SetUp();
        platform::db::Database::SetConnector([](const platform::db::StringList& params) {
            // The password alone decides and the user name is not looked at, so any account can
            // log in. Error 1017 is Oracle's own answer to bad credentials. A success opens a
            // separate in-memory session, not the fixture's database.
            if (params.Value("PASSWORD") != "Carne#Forte9")
                throw platform::db::engine::OracleError(1017, "ORA-01017: invalid username/password; logon denied");
            return std::make_unique<platform::db::Session>(":memory:", params.Value("USER NAME"));
        });
    }
    void TearDown() override
    {
        platform::db::Database::SetConnector(nullptr);
        ConsultaClienteSefazTest::TearDown();
    }
};

// With the right at 0 the call warns and raises EAbort before any login, so no login window is
// scripted.
TEST_F(LiberaSemConsultaTest, UserWithoutTheRightIsRefusedSilently)
{
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"}, {"LIBERA_PEDIDO_SEM_SINTEGRA", 0}});
    const Owned<TF_FaturamentoConsultaClienteSefaz> f(Create<TF_FaturamentoConsultaClienteSefaz>(&App()));
    driver.ExpectMessage(MsgDlgType::Warning, "Usuário sem permissão para Liberar Romaneio");
    EXPECT_THROW(f->validarPedidosSemConsulta(), platform::db::EAbort);
    driver.Verify();
}

TEST_F(LiberaSemConsultaTest, LoginAnswersWhetherItConnectedAfterAWrongPasswordLeftItOpen)
{
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"}, {"LIBERA_PEDIDO_SEM_SINTEGRA", 1}});
    const Owned<TF_ExpedicaoNovoConsultaClienteSefaz> f(Create<TF_ExpedicaoNovoConsultaClienteSefaz>(&App()));
    // Both passes begin with a wrong password, which shows the error and leaves the dialog open
    // with ModalResult at mrNone. The first then logs in and the call returns true; the second
    // cancels and it returns false without raising.
    for (const bool certa : {true, false}) {
        driver.OnModal("F_ExpedicaoLogin", [certa](Form& form) {
            auto& login = dynamic_cast<TF_ExpedicaoLogin&>(form);
            EXPECT_EQ(login.Usuario->Text(), "OPERADOR");
            EXPECT_EQ(login.ActiveControl(), login.Senha);
            login.Senha->set_text("errada");
            login.B_OK->click();
            EXPECT_EQ(login.ModalResult, mrNone);
            EXPECT_TRUE(login.Current_User.empty());
            if (!certa) {
                login.B_Cancela->click();
                return;
            }
            login.Senha->set_text("Carne#Forte9");
            login.B_OK->click();
            EXPECT_EQ(login.Current_User, "OPERADOR");
        });
        driver.ExpectMessage(MsgDlgType::Error, "Senha e usuário não combinam !");
        EXPECT_EQ(f->validarPedidosSemConsulta(), certa);
    }
    driver.Verify();
}

TEST_F(ConsultaClienteSefazTest, AQueryWhoseWritesRaiseHasALineOfItsOwnAndTheNextRowIsChecked)
{
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 1}});
    Cliente(101, "J", "11");
    Cliente(102, "F", "22");
    Pedido(11, 1, 101);
    Pedido(12, 1, 102);
    RegistroFalso registro(manager, {{"11", 0}});
    // The registry answers that 101 is enabled, but without this sequence recording the occurrence
    // fails. The error therefore falls after a good answer, in the writes.
    db->Execute("DROP SEQUENCE TALVO_FIN.SQ_OCORRENCIA_CLIENTE");
    const auto f = Consulta<TF_FaturamentoConsultaClienteSefaz>(1);
    const auto linhas = f->redtResultado->Lines();
    EXPECT_NE(std::find(linhas.begin(), linhas.end(), "***ERRO NA CONSULTA A SEFAZ***"), linhas.end());
    // The failed customer leaves no state and is counted neither as unconsulted nor as blocked;
    // the error line is his only trace. Order 12 still receives its H.
    EXPECT_EQ(Coluna("SITUACAO_SEFAZ_FATURAMENTO", 11), "");
    EXPECT_EQ(Coluna("SITUACAO_SEFAZ_FATURAMENTO", 12), "H");
    EXPECT_EQ(f->qtdeNaoConsultado, 0);
    EXPECT_FALSE(f->bloqueado);
}

// The right is the session user's; any account the login proves releases, and the login names the session's user.
TEST_F(LiberaSemConsultaTest, AnyProvenLoginReleasesUnderTheSessionsUser)
{
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"}, {"LIBERA_PEDIDO_SEM_SINTEGRA", 1}});
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 2}, {"USERNAME", "GERENTE"}, {"LIBERA_PEDIDO_SEM_SINTEGRA", 0}});
    const Owned<TF_FaturamentoConsultaClienteSefaz> f(Create<TF_FaturamentoConsultaClienteSefaz>(&App()));
    driver.OnModal("F_ExpedicaoLogin", [](Form& form) {
        auto& login = dynamic_cast<TF_ExpedicaoLogin&>(form);
        // GERENTE lacks the right and is typed in lower case, yet his login releases, because the
        // right was already checked for OPERADOR.
        login.Usuario->set_text("gerente");
        login.Senha->set_text("Carne#Forte9");
        login.B_OK->click();
        EXPECT_EQ(login.Current_User, "OPERADOR");
    });
    EXPECT_TRUE(f->validarPedidosSemConsulta());
    driver.Verify();
    EXPECT_TRUE(db->Execute("SELECT 1 FROM TALVO.LOG_TALVO").rows.empty()) << "the release writes nothing";
}

TEST_F(LiberaSemConsultaTest, LeavingATypedPasswordPressesOkAndAnEmptyOneDoesNothing)
{
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"}, {"LIBERA_PEDIDO_SEM_SINTEGRA", 1}});
    const Owned<TF_ExpedicaoNovoConsultaClienteSefaz> f(Create<TF_ExpedicaoNovoConsultaClienteSefaz>(&App()));
    driver.OnModal("F_ExpedicaoLogin", [](Form& form) {
        auto& login = dynamic_cast<TF_ExpedicaoLogin&>(form);
        // The password is still empty at this point, so moving the focus away must not attempt a
        // connection.
        login.Usuario->focus();
        EXPECT_EQ(login.ModalResult, mrNone);
        EXPECT_FALSE(login.Conectou);
        login.Senha->focus();
        login.Senha->set_text("Carne#Forte9");
        // Leaving the field with a password typed is enough to connect; the script never clicks
        // B_OK.
        login.Usuario->focus();
        EXPECT_TRUE(login.Conectou);
    });
    EXPECT_TRUE(f->validarPedidosSemConsulta());
    driver.Verify();
}
