/*
 * Checks the freight and closing side of the manifest: the pure pricing and refusal rules on their
 * own, and the dialogs as a user works them. The main fixture builds one carrier, truck, sector
 * and price calculation under a fixed clock; a test adds parameters and manifest 501, opens the
 * console, ticks the manifest and runs a script inside the modal dialog. Since that dialog blocks
 * the click that opens it, its script and messages are registered with the driver beforehand and
 * verified afterwards. Many results are read both on screen and in the tables. The demo fixture
 * works the same way on the demo data.
 */
#include "billing/U_Faturamento.h"
#include "tests/support/TestPaths.h"
#include "billing/U_Faturamento_Detalhe_Romaneio.h"
#include "billing/U_ControlePallet.h"
#include "billing/U_Faturamento_Detalhe_Romaneio_Frete.h"
#include "billing/U_Faturamento_Detalhe_RomaneioPagamentoFrete.h"
#include "billing/U_Faturamento_Detalhe_RomaneioValePedagio.h"
#include "billing/U_FaturamentoRemessaFormacaoLote.h"
#include "core/C_PesquisaGlobal5.h"
#include "platform/ui/Keys.h"
#include "platform/db/Errors.h"
#include "platform/db/MemTable.h"
#include "billing/U_Faturamento_Detalhe_Romaneio_Remessa.h"
#include "platform/text/NumberFormat.h"

#include <filesystem>
#include <fstream>
#include "billing/U_PedidoFrete.h"
#include "tests/core/CoreFixture.h"

#include "core/U_Erro.h"
#include "hostdb/HostDb.h"
#include "core/U_Login_Confirmacao.h"
#include "platform/db/engine/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::DateTime;
using platform::text::Variant;

// The arguments are the price per tonne, the capacity in kg, the gross weight in kg and the flag
// that disregards the capacity. At 30 a tonne, 18,000 kg on a 20,000 kg truck pays for the 20
// tonnes of capacity, 600, but with the flag for its own 18 tonnes, 540. At 21,000 kg the load
// exceeds the capacity and pays 630. At exactly 20,000 kg both ways agree on 600.
TEST(FreteRomaneioRegras, DischargeIsPricedOverTheCapacityUnlessTheLoadIsHeavierOrTheCapacityIsDisregarded)
{
    struct Caso {
        double pesoBruto;
        bool desconsidera;
        double esperado;
    };
    const Caso casos[] = {{18000, false, 600}, {18000, true, 540}, {21000, false, 630}, {20000, false, 600}};
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(U_Faturamento_Detalhe_Romaneio_Frete::ValorDescarga(30, 20000, c.pesoBruto, c.desconsidera),
                         c.esperado)
            << c.pesoBruto << " " << c.desconsidera;
    // The discharge is money: 1,10 a ton over 3.000 kg is exactly 3,30.
    EXPECT_EQ(U_Faturamento_Detalhe_Romaneio_Frete::ValorDescarga(1.1, 3000, 2000, false), 3.3);
}

namespace {

class FreteRomaneioTest : public CoreTest {
protected:
    // The rows form a chain that the freight calculation depends on: carrier 11 has calculation 51
    // for company 1, that names price table 41, its item 42 prices sector 31, and row 43 holds 0.5
    // for fleet type 5, the type of truck 21. A break in the chain leaves the manifest without a
    // table value, as the change to a sector without a price shows further down.
    void SetUp() override
    {
        CoreTest::SetUp();
        // The database takes its time from the fixture's clock, fixed at 10:00 on 4 March 2024, so
        // a closing stamp can be compared as text. It is handed a pointer to a member of this
        // fixture, hence the reset to null in TearDown while the clock still exists.
        db->SetServerClock(&servidor);
        db->SetCompany(Variant(1));
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"RAMO_ATIVIDADE", "FRIG"},
                                        {"UF", "MS"}});
        db.Insert("TALVO.CONFIG_TALVO", {{"FORMA_FATURAMENTO", "ROMANEIO"}});
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"DESCRICAO", "Venda"}});
        // Three users for the right to close freight: OPERADOR is the one the closing stamp names,
        // SUPERVISOR has the right too, and CONFERENTE lacks it and serves the refusal of an
        // alteration.
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"},
                                           {"PERMITE_FECHAMENTO_FRETE_VENDA", 1}});
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 2}, {"USERNAME", "SUPERVISOR"},
                                           {"PERMITE_FECHAMENTO_FRETE_VENDA", 1}});
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 3}, {"USERNAME", "CONFERENTE"},
                                           {"PERMITE_FECHAMENTO_FRETE_VENDA", 0}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 81}, {"NOME", "Rodovia Cargas"}, {"ATIVA", 1}});
        db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 11}, {"RAZAO_SOCIAL", "Rodovia Cargas"},
                                               {"ID_ENTIDADE", 81}});
        db.Insert("TALVO_FRO.TIPO_FROTA", {{"CODIGO_TIPO", 5}, {"DESCRICAO", "Truck"}});
        db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 21}, {"DESCRICAO", "Truck baú"}, {"NUMERO_PLACA", "ABC1D23"},
                                            {"CAPACIDADE_CARGA", 10000}, {"CODIGO_TIPO", 5}});
        db.Insert("TALVO_VEN.SETOR_ENTREGA", {{"ID_SETOR_ENTREGA", 31}, {"CODIGO_SETOR_ENTREGA", 310},
                                              {"DESCRICAO", "Interior"}, {"DISTANCIA_KM", 200}});
        db.Insert("TALVO_VEN.PRECO_FRETE_DESTINO", {{"ID_PRECO_FRETE_DESTINO", 41}, {"DESCRICAO", "Interior"}});
        db.Insert("TALVO_VEN.PRECO_FRETE_DESTINO_ITEM", {{"ID_PRECO_FRETE_DESTINO_ITEM", 42},
                                                         {"ID_PRECO_FRETE_DESTINO", 41}, {"ID_SETOR_ENTREGA", 31},
                                                         {"TIPO_VALOR", "P"}});
        db.Insert("TALVO_VEN.PRECO_FRETE_DESTINO_FROTA", {{"ID_PRECO_FRETE_DESTINO_FROTA", 43},
                                                          {"ID_PRECO_FRETE_DESTINO_ITEM", 42}, {"CODIGO_TIPO", 5},
                                                          {"VALOR", 0.5}});
        // The toll is a fixed 100 that may be altered. The discharge is 30 a tonne, 300 over the
        // truck's 10 tonnes, and no permission to alter it is set. The tests of the buttons and of
        // the alteration dialog rely on this difference.
        db.Insert("TALVO_VEN.CALCULO_FRETE", {{"ID_CALCULO_FRETE", 51}, {"ID_PRECO_FRETE_DESTINO", 41},
                                              {"UTILIZA_DESPESAS_PEDAGIO", 1}, {"VALOR_PEDAGIO", 100},
                                              {"PERMITE_ALTERAR_PEDAGIO", 1}, {"UTILIZA_DESPESAS_DESCARGA", 1},
                                              {"VALOR_DESCARGA_TONELADA", 30}});
        db.Insert("TALVO_VEN.TRANSPORTADORA_FRETE_VENDA", {{"SEQUENCIAL_TRANSPORTADORA", 11}, {"CODIGO_EMPRESA", 1},
                                                           {"ID_CALCULO_FRETE", 51}});
        // Both products have the same tare and differ in classification, CSO for the boneless and
        // CCO for the bone-in one, so a different treatment of the tare comes from the
        // classification alone. The internal number is the product code times ten, which Manifesto
        // relies on when it writes the items.
        db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 1230}, {"CODIGO_PRODUTO", 123}, {"DESCRICAO", "Picanha"},
                                        {"TIPO_CLASSIFICACAO", "CSO"}, {"TARA_PRODUCAO", 0.25}});
        db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 1240}, {"CODIGO_PRODUTO", 124}, {"DESCRICAO", "Costela"},
                                        {"TIPO_CLASSIFICACAO", "CCO"}, {"TARA_PRODUCAO", 0.25}});
        // The company is in MS, so customer 71 is local, while customer 72 in SP makes its order
        // interstate. The retention tests depend on this.
        for (auto [cliente, uf] : {std::pair{71, "MS"}, std::pair{72, "SP"}})
            db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", cliente}, {"RAZAO_SOCIAL", "Cliente " + std::to_string(cliente)},
                                            {"CIDADE", "Cidade"}, {"UF", uf}});
    }
    // The console goes first, while the database, clock and connector it may use are still in
    // place. The connector is set for the whole Database class, so one left behind by Supervisor
    // would answer the logins of later tests.
    void TearDown() override
    {
        FechaConsole();
        platform::db::Database::SetConnector(nullptr);
        db->SetServerClock(nullptr);
        CoreTest::TearDown();
    }

    // Freight closed with the billing and calculated automatically or by hand.
    void Parametros(int automatico, int retencao = 0)
    {
        // This is the parameter row of company 1; a test writes it once and makes later changes by
        // UPDATE. The retention rate of 12 and the CFOP 5932 are stored even when retention is
        // off, so the flag alone switches it.
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"FECHAMENTO_FRETE_FATURAMENTO", 1},
                                            {"CALCULA_FRETE_AUTOMATICO", automatico}, {"RETENCAO_ICMS_FRETE", retencao},
                                            {"RETENCAO_ICMS_FRETE_ALIQUOTA", 12}, {"RETENCAO_ICMS_FRETE_CFOP", 5932}});
    }

    // Manifest 501 of the carrier, truck and sector above; order 601 of a local customer weighing Peso1
    // (boneless, the tare counted), order 602 of an interstate one weighing Peso2 (bone-in: its tare is not).
    void Manifesto(int modalidade, double peso1 = 4000, double peso2 = 2000)
    {
        db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 501}, {"CODIGO_EMPRESA", 1}, {"DATA", Variant(hoje)},
                                          {"CODIGO_MODALIDADE_FRETE", modalidade}, {"SEQUENCIAL_TRANSPORTADORA", 11},
                                          {"CODIGO_VEICULO", 21}, {"ID_SETOR_ENTREGA", 31},
                                          {"CODIGO_SETOR_ENTREGA", 310}, {"FRETE", "E"}, {"SITUACAO", "A"}});
        // The quantity of order 601 is worked back from the wanted gross weight: 4,000 / 1.25
        // gives 3,200, and the tare of a quarter, 800, brings it back to 4,000. For order 602
        // quantity and gross weight are the same 2,000.
        const std::tuple<int, int, int, double> pedidos[] = {{601, 71, 123, peso1 / 1.25}, {602, 72, 124, peso2}};
        for (const auto& [pedido, cliente, produto, quantidade] : pedidos) {
            db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", pedido}, {"NUMERO_PEDIDO", pedido}, {"CODIGO_EMPRESA", 1},
                                            {"SEQUENCIAL_ROMANEIO", 501}, {"CODIGO_CLIENTE", cliente}, {"SITUACAO", "A"},
                                            {"REENTREGA", 0}, {"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"EXPEDIDO", 1}});
            db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ITEM_PEDIDO", 1},
                                                {"SEQUENCIAL_PRODUTO", produto * 10}, {"QUANTIDADE", quantidade},
                                                {"QUANTIDADE_FATURAR", quantidade}, {"MODO_EMBARQUE", "L"},
                                                {"EXPEDIDO", 1}});
        }
    }

    // The console releases the note window it opened, the one its global names: the console
    // goes, and its window with it, before another console opens its own.
    void FechaConsole()
    {
        console.reset();
        App().ProcessMessages();
    }

    // Starts from a fresh console every time, so one round cannot carry screen state into the
    // next. The four state filters are ticked so that manifest 501 is found in whichever of these
    // states it is. The tick in SELECAO_EDOC makes it the manifest that the closing button works
    // on. An ASSERT in here ends the helper only, so the calling test goes on if the manifest is
    // not listed.
    void MostraConsole()
    {
        FechaConsole();
        console.reset(Create<TF_Faturamento>(nullptr));
        console->Show();
        for (CheckBox* caixa : {console->cbPendentes, console->cbAptosFaturar, console->cbFaturados, console->cbAutorizados})
            caixa->SetChecked(true);
        console->B_Localiza->Click();
        ASSERT_TRUE(console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(501)));
        console->Q_Romaneio.Edit();
        console->Q_Romaneio.FieldByName("SELECAO_EDOC").SetAsInteger(1);
        console->Q_Romaneio.Post();
    }

    // "F&echamento" in freight mode, the dialog worked by the script and then left.
    void Frete(const std::function<void(TF_Faturamento_Detalhe_Romaneio&)>& script, bool pergunta = false)
    {
        // Script and flag are copied into the handler, which runs later. The flag tells that the
        // dialog is left with unsaved changes: then the save question is expected and answered
        // with No. It is registered after the script has run, so it comes behind the messages that
        // the script itself awaits.
        driver.OnModal("TF_Faturamento_Detalhe_Romaneio", [this, script, pergunta](Form& form) {
            auto& dialogo = static_cast<TF_Faturamento_Detalhe_Romaneio&>(form);
            EXPECT_TRUE(console->frete);
            EXPECT_TRUE(dialogo.TBS_frete->TabVisible);
            dialogo.pgc_dados_gerais->select_page(dialogo.TBS_frete);
            script(dialogo);
            if (pergunta)
                driver.ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", mrNo);
            dialogo.ModalResult = mrCancel;
        });
        // The click returns only when the dialog has closed, so the whole script has run by the
        // time Verify accounts for the expected messages and windows.
        console->b_fechamento->click();
        driver.Verify();
    }

    // The supervisor login answered by User with the right password, or cancelled.
    void Supervisor(const std::string& usuario)
    {
        // The connector accepts one password and refuses others with ORA-01017, as the server
        // does. The user name is passed on unchecked, so a user without the right also gets past
        // the login and is refused afterwards.
        platform::db::Database::SetConnector([](const platform::db::StringList& params) {
            if (params.Value("PASSWORD") != "Senha#Certa1")
                throw platform::db::engine::OracleError(1017, "ORA-01017: invalid username/password; logon denied");
            return std::make_unique<platform::db::Session>(":memory:", params.Value("USER NAME"));
        });
        driver.OnModal("F_Login_Confirmacao", [usuario](Form& form) {
            auto& login = static_cast<TF_Login_Confirmacao&>(form);
            // An empty user is the clerk who gives up at the login. Otherwise each box takes the
            // focus before it is filled, so that the first box is left as it would be by hand.
            if (usuario.empty()) {
                login.B_Cancela->click();
                return;
            }
            login.Usuario->focus();
            login.Usuario->set_text(usuario);
            login.Senha->focus();
            login.Senha->set_text("Senha#Certa1");
            login.B_OK->click();
        });
    }

    // Returns the first column of the first row. With at instead of an index, a query without rows
    // throws and fails the test rather than reading past the end.
    Variant Valor(const std::string& sql) { return db->Execute(sql).rows.at(0).at(0); }

    const DateTime agora = platform::text::EncodeDateTime(2024, 3, 4, 10, 0, 0);
    const DateTime hoje = platform::text::EncodeDateTime(2024, 3, 4, 8, 0, 0);
    // Declared after the two instants because members are initialised in the order of declaration:
    // this clock starts from agora, and the scoped clock in the next line is built on it, so local
    // and server time agree.
    platform::text::SettableClock servidor{agora};
    platform::text::ScopedClock local{servidor};
    ScriptedDriver driver;
    Owned<TF_Faturamento> console;
};

}

TEST_F(FreteRomaneioTest, OrderFreightFollowsTheCapacityUntilTheLoadIsHeavierAndBoneInCountsItsQuantityOnly)
{
    struct Caso {
        double peso1, peso2;
        double frete601;
    };
    // 0.50 a kg over a 10,000 kg truck: within capacity the truck's freight is shared by weight, above it
    // each order pays its own kilos; the first order's extra expense of 10 comes on top.
    const Caso casos[] = {{4000, 2000, 3343.33}, {4000, 8000, 2010.00}};
    for (const auto& c : casos) {
        // Manifesto inserts the same fixed numbers each time, so the rows of the previous case are
        // removed first, items before orders and orders before the manifest.
        db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO");
        db->Execute("DELETE FROM TALVO_VEN.PEDIDO");
        db->Execute("DELETE FROM TALVO_VEN.ROMANEIO");
        Manifesto(0, c.peso1, c.peso2);
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET VALOR_FRETE = 0.5");
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET DESPESA_ADICIONAL = 10 WHERE SEQUENCIAL_PEDIDO = 601");
        Query q(nullptr, "q", "Data_Base");
        for (const auto& linha : U_Faturamento_Detalhe_Romaneio_Frete::PedidoFreteSQL())
            q.SQL().Add(linha);
        q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(501);
        q.Open();
        ASSERT_EQ(q.RecordCount(), 2);
        EXPECT_DOUBLE_EQ(q.FieldByName("PESO_BRUTO").AsFloat(), c.peso1);
        // This total is the price of the truck's capacity, 10,000 x 0.5, and stays 5,000 in the
        // second case although that load weighs 12,000 kg. First case: 5,000 x 4,000 / 6,000 is
        // 3,333.33, and the extra 10 makes 3,343.33. Second case: 4,000 x 0.5 plus 10 is 2,010.
        EXPECT_DOUBLE_EQ(q.FieldByName("TOTAL_FRETE_ROMANEIO").AsFloat(), 5000);
        EXPECT_DOUBLE_EQ(q.FieldByName("FRETE_PEDIDO").AsFloat(), c.frete601) << c.peso2;
        // This flag speaks of the manifest, so it is set even on the row of the local order 601,
        // because order 602 is interstate. PEDIDO_INTERESTADUAL, read from the next row, belongs
        // to the order itself.
        EXPECT_EQ(q.FieldByName("POSSUI_PEDIDO_INTERESTADUAL").AsInteger(), 1);
        q.Next();
        EXPECT_DOUBLE_EQ(q.FieldByName("PESO_BRUTO").AsFloat(), c.peso2);
        EXPECT_EQ(q.FieldByName("PEDIDO_INTERESTADUAL").AsInteger(), 1);
    }
}

// The price tables listed for manifest 501 at 200 km, one line per table in the order of the union.
class TabelaPrecoFreteTest : public FreteRomaneioTest {
protected:
    void SetUp() override
    {
        FreteRomaneioTest::SetUp();
        // The carrier's transshipment calculation prices sector 31 by its own table; both book freight.
        db.Insert("TALVO_FRO.TIPO_DESPESA", {{"CODIGO_TIPO_DESPESA", 61}, {"DESCRICAO", "Frete venda"}});
        db->Execute("UPDATE TALVO_VEN.CALCULO_FRETE SET CODIGO_TIPO_DESPESA = 61");
        // The carrier now has two calculations: 51 with table 41 for ordinary manifests and 52
        // with table 44 for transshipment. Their prices differ in kind, 0.50 a kg against a fixed
        // 700, so a listed line tells which calculation was taken.
        db->Execute("UPDATE TALVO_VEN.TRANSPORTADORA_FRETE_VENDA SET ID_CALCULO_TRANSBORDO = 52");
        // The fleet type gets 12,000 kg while the truck itself keeps 10,000, so a result shows
        // which of the two was read: the table list reports 12000,00, the freight page of the
        // dialog 10.000,000.
        db->Execute("UPDATE TALVO_FRO.TIPO_FROTA SET CAPACIDADE_KG = 12000");
        db.Insert("TALVO_VEN.CALCULO_FRETE", {{"ID_CALCULO_FRETE", 52}, {"ID_PRECO_FRETE_DESTINO", 44},
                                              {"CODIGO_TIPO_DESPESA", 61}});
        db.Insert("TALVO_VEN.PRECO_FRETE_DESTINO", {{"ID_PRECO_FRETE_DESTINO", 44}, {"DESCRICAO", "Transbordo"}});
        db.Insert("TALVO_VEN.PRECO_FRETE_DESTINO_ITEM", {{"ID_PRECO_FRETE_DESTINO_ITEM", 45},
                                                         {"ID_PRECO_FRETE_DESTINO", 44}, {"ID_SETOR_ENTREGA", 31},
                                                         {"TIPO_VALOR", "F"}});
        db.Insert("TALVO_VEN.PRECO_FRETE_DESTINO_FROTA", {{"ID_PRECO_FRETE_DESTINO_FROTA", 46},
                                                          {"ID_PRECO_FRETE_DESTINO_ITEM", 45}, {"CODIGO_TIPO", 5},
                                                          {"VALOR", 700}});
        db.Insert("TALVO_VEN.SETOR_ENTREGA", {{"ID_SETOR_ENTREGA", 32}, {"CODIGO_SETOR_ENTREGA", 320},
                                              {"DESCRICAO", "Capital"}, {"DISTANCIA_KM", 20}});
        // Km bands of both destination tables in sector 31.
        const std::tuple<int, int, double, double, double, double> faixas[] = {
            {1, 41, 0, 150, 800, 2.5}, {2, 41, 150, 300, 950, 3.98}, {3, 44, 150, 300, 990, 4.1}};
        // At the tested 200 km the bands from 150 to 300 km hold, so table 41 gives a tariff of
        // 950 and table 44 one of 990; the band from 0 to 150 km has to be passed over. The bands
        // come into play once TIPO_CALCULO_FRETE is 1, which some cases set.
        for (const auto& [id, tabela, inicio, fim, tarifa, km] : faixas)
            db.Insert("TALVO_VEN.FRETE_DESTINO_FAIXA_KM",
                      {{"ID_FRETE_DESTINO_FAIXA_KM", id}, {"ID_PRECO_FRETE_DESTINO", tabela}, {"ID_SETOR_ENTREGA", 31},
                       {"DISTANCIA_INICIAL", inicio}, {"DISTANCIA_FINAL", fim}, {"VALOR_TARIFA", tarifa},
                       {"VALOR_KM", km}});
        // Net 6,000 kg of 6,000 kg gross (order 601: 3,200 kg with a quarter of tare).
        Manifesto(0, 4000, 2000);
        // Both items get 3,000 kg of net weight, 6,000 together, the weight that the kg bands are
        // matched with. The gross weight is also 6,000, but it comes from quantity and tare and
        // drops to 4,000 in the case that moves order 602 to the child manifest.
        db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE_PESO = 3000");
    }

    // Puts each listed row into one line of text, so a case can state its whole result and a wrong
    // number of rows fails as well. The order is table, fleet, kind and its description, value, km
    // bonus, weight bonus, total, gross weight, capacity, distance and price per km. A kind
    // without a description, such as FB, leaves two blanks in a row. The label of the agreed
    // weight is added only when the row has a maximum weight.
    std::vector<std::string> Tabelas()
    {
        using platform::text::FormatFloat;
        Query q(nullptr, "q", "Data_Base");
        for (const auto& linha : U_Faturamento_Detalhe_Romaneio_Frete::TabelaPrecoSQL())
            q.SQL().Add(linha);
        q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(501);
        q.ParamByName("DISTANCIA_KM").SetAsFloat(200);
        q.Open();
        std::vector<std::string> tabelas;
        auto valor = [&q](const char* campo) { return FormatFloat("0.00", q.FieldByName(campo).AsFloat()); };
        for (; !q.Eof(); q.Next())
            tabelas.push_back(q.FieldByName("DESCRICAO_TABELA").AsString() + " " + q.FieldByName("DESCRICAO_FROTA").AsString() +
                              " " + q.FieldByName("TIPO_VALOR").AsString() + " " +
                              q.FieldByName("DESCRICAO_TIPO_VALOR").AsString() + " " + valor("VALOR") + " +" +
                              valor("BONUS_KM") + " +" + valor("BONUS_PESO") + " =" + valor("VALOR_TOTAL_FRETE") + " " +
                              valor("PESO_BRUTO_ROMANEIO") + " " + valor("CAPACIDADE_KG") + " " +
                              valor("DISTANCIA_KM_VIAGEM") + " " + valor("VALOR_KM") +
                              (q.FieldByName("PESO_MAXIMO").IsNull() ? "" : " " + q.FieldByName("LABEL_PESO_ACIMA").AsString()));
        return tabelas;
    }
};

TEST_F(TabelaPrecoFreteTest, EachKindOfManifestListsTheTablesOfItsCalculationAndSectors)
{
// The column lists are macros because only string literals are joined when they stand side by
// side; a constant could not be placed inside the statements below. Both are undefined again at
// the end of the test.
#define FAIXA_KG "(ID_PRECO_FRETE_FAIXA_KG, ID_PRECO_FRETE_DESTINO_FROTA, PESO_INICIAL, PESO_FINAL, VALOR) VALUES "
#define FAIXA_KM                                                                                                  \
    "(ID_PRECO_FRETE_FAIXA_KM, ID_PRECO_FRETE_DESTINO_FROTA, FAIXA_KM_INICIAL, FATOR, TIPO, VALOR_BONUS_KM, " \
    "VALOR_BONUS_KM_PESO, PESO_MAXIMO) VALUES "
    struct Caso {
        const char* descricao;
        std::vector<std::string> ajustes;
        std::vector<std::string> tabelas;
    };
    // Kg bands: 6,000 kg lies in 5,000 to 10,000 at 1,500 and in 5,500 to 8,000 at 1,400, and the
    // higher price wins. Bonuses: 200 km is 50 beyond the start of 150, so 50 x 2 gives 100, and
    // with 6,000 kg above the agreed 5,000 another 50 x 0.1 gives 5; with the 0.50 that makes
    // 105.50. In the next case neither 250 km nor 12,345.5 kg is reached, so both stay 0. A
    // km-band tariff of 950 is the total as it stands.
    const Caso casos[] = {
        {"plain manifest: the fleet price per kg of its sector", {},
         {"41 - Interior Truck P Peso 0,50 +0,00 +0,00 =0,50 6000,00 12000,00 0,00 0,00"}},
        {"kg band: the highest value of the bands holding the net weight",
         {"UPDATE TALVO_VEN.PRECO_FRETE_DESTINO_ITEM SET TIPO_VALOR = 'K' WHERE ID_PRECO_FRETE_DESTINO_ITEM = 42",
          "INSERT INTO TALVO_VEN.PRECO_FRETE_FAIXA_KG " FAIXA_KG "(1, 43, 0, 5000, 900)",
          "INSERT INTO TALVO_VEN.PRECO_FRETE_FAIXA_KG " FAIXA_KG "(2, 43, 5000, 10000, 1500)",
          "INSERT INTO TALVO_VEN.PRECO_FRETE_FAIXA_KG " FAIXA_KG "(3, 43, 5500, 8000, 1400)",
          "INSERT INTO TALVO_VEN.PRECO_FRETE_FAIXA_KG " FAIXA_KG "(4, 43, 6500, 8000, 2000)"},
         {"41 - Interior Truck K Faixa Kg 1500,00 +0,00 +0,00 =1500,00 6000,00 12000,00 0,00 0,00"}},
        {"km band with bonuses: per km beyond its start, by weight above the agreed 5,000 kg",
         {"UPDATE TALVO_VEN.PRECO_FRETE_DESTINO_ITEM SET TIPO_VALOR = 'FB' WHERE ID_PRECO_FRETE_DESTINO_ITEM = 42",
          "INSERT INTO TALVO_VEN.PRECO_FRETE_FAIXA_KM " FAIXA_KM "(1, 43, 150, 1.5, 'R', 2, 0.1, 5000)"},
         {"41 - Interior Truck FB  0,50 +100,00 +5,00 =105,50 6000,00 12000,00 0,00 0,00 "
          "(Acima Peso Combinado 5.000,000 Kg)"}},
        {"km band whose agreed weight is not reached and whose start is beyond the distance: no bonus",
         {"INSERT INTO TALVO_VEN.PRECO_FRETE_FAIXA_KM " FAIXA_KM "(1, 43, 250, 1.5, 'C', 2, 0.1, 12345.5)"},
         {"41 - Interior Truck P Peso 0,50 +0,00 +0,00 =0,50 6000,00 12000,00 0,00 0,00 "
          "(Acima Peso Combinado 12.345,500 Kg)"}},
        {"a manifest of another sector without a child manifest in this one: nothing",
         {"UPDATE TALVO_VEN.ROMANEIO SET ID_SETOR_ENTREGA = 32"}, {}},
        {"a child manifest of the sector brings its customers' sector",
         {"UPDATE TALVO_VEN.ROMANEIO SET ID_SETOR_ENTREGA = 32",
          "INSERT INTO TALVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO_MESTRE) "
          "VALUES (502, 1, 501)",
          "UPDATE TALVO_FIN.CLIENTE SET ID_SETOR_ENTREGA = 31 WHERE CODIGO_CLIENTE = 72",
          "UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 502 WHERE SEQUENCIAL_PEDIDO = 602"},
         {"41 - Interior Truck P Peso 0,50 +0,00 +0,00 =0,50 4000,00 12000,00 0,00 0,00"}},
        {"manifest with transshipment: the transshipment calculation for its own sector",
         {"UPDATE TALVO_VEN.ROMANEIO SET POSSUI_ROMANEIO_TRANSBORDO = 1"},
         {"44 - Transbordo Truck F Valor Fechado 700,00 +0,00 +0,00 =700,00 6000,00 12000,00 0,00 0,00"}},
        {"transshipment load: the transshipment calculation for its customers' sectors",
         {"UPDATE TALVO_VEN.ROMANEIO SET TRANSBORDO_CARGA = 1"},
         {"44 - Transbordo Truck F Valor Fechado 700,00 +0,00 +0,00 =700,00 6000,00 12000,00 0,00 0,00"}},
        {"a calculation without expense type lists nothing",
         {"UPDATE TALVO_VEN.CALCULO_FRETE SET CODIGO_TIPO_DESPESA = NULL"}, {}},
        {"km-band table of a plain manifest: the band holding the distance as a tariff",
         {"UPDATE TALVO_VEN.PRECO_FRETE_DESTINO SET TIPO_CALCULO_FRETE = 1"},
         {"41 - Interior Truck V Tarifa 950,00 +0,00 +0,00 =950,00 6000,00 12000,00 300,00 3,98"}},
        {"km-band table of a manifest with transshipment",
         {"UPDATE TALVO_VEN.PRECO_FRETE_DESTINO SET TIPO_CALCULO_FRETE = 1",
          "UPDATE TALVO_VEN.ROMANEIO SET POSSUI_ROMANEIO_TRANSBORDO = 1"},
         {"44 - Transbordo Truck V Tarifa 990,00 +0,00 +0,00 =990,00 6000,00 12000,00 300,00 4,10"}},
        {"km-band table of a transshipment load",
         {"UPDATE TALVO_VEN.PRECO_FRETE_DESTINO SET TIPO_CALCULO_FRETE = 1",
          "UPDATE TALVO_VEN.ROMANEIO SET TRANSBORDO_CARGA = 1"},
         {"44 - Transbordo Truck V Tarifa 990,00 +0,00 +0,00 =990,00 6000,00 12000,00 300,00 4,10"}},
        {"km-band table of a transshipment load whose customers are all elsewhere: nothing",
         {"UPDATE TALVO_VEN.PRECO_FRETE_DESTINO SET TIPO_CALCULO_FRETE = 1",
          "UPDATE TALVO_VEN.ROMANEIO SET TRANSBORDO_CARGA = 1",
          "INSERT INTO TALVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, ID_SETOR_ENTREGA) VALUES (503, 1, 32)",
          "UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 503"},
         {}},
    };
    for (const auto& c : casos) {
        // The adjustments run after the savepoint and are taken back after the comparison, so no
        // case builds on another. EXPECT lets the loop go on, and the description names the case
        // that failed.
        db->Execute("SAVEPOINT caso");
        for (const auto& ajuste : c.ajustes)
            db->Execute(ajuste);
        EXPECT_EQ(Tabelas(), c.tabelas) << c.descricao;
        db->Execute("ROLLBACK TO caso");
    }
#undef FAIXA_KG
#undef FAIXA_KM
}

TEST_F(TabelaPrecoFreteTest, TheOpenAutomaticFreightShowsTheKmBandFactorOrTheBonusesOfItsTable)
{
    struct Caso {
        const char* tipoValor;
        bool fator, bonus;
        const char* texto;
    };
    // Kind M shows the factor of the km band and hides the bonuses; kind FB does the reverse. Both
    // read the same band row, so the kind alone decides which part of it reaches the screen. The
    // 105,50 is again 0.50 plus the bonuses of 100 and 5.
    const Caso casos[] = {
        {"M", true, false, "- Fator:1,5 Peso Real(Bruto) qdo acima da capacidade"},
        {"FB", false, true, "105,50 (Acima Peso Combinado 5.000,000 Kg)"},
    };
    Parametros(1);
    db.Insert("TALVO_VEN.PRECO_FRETE_FAIXA_KM", {{"ID_PRECO_FRETE_FAIXA_KM", 1}, {"ID_PRECO_FRETE_DESTINO_FROTA", 43},
                                                 {"FAIXA_KM_INICIAL", 150}, {"FATOR", 1.5}, {"TIPO", "R"},
                                                 {"VALOR_BONUS_KM", 2}, {"VALOR_BONUS_KM_PESO", 0.1},
                                                 {"PESO_MAXIMO", 5000}});
    for (const auto& c : casos) {
        // Without a WHERE the kind changes in both price tables, the transshipment one included;
        // manifest 501 has no transshipment here and uses table 41.
        db->Execute(std::string("UPDATE TALVO_VEN.PRECO_FRETE_DESTINO_ITEM SET TIPO_VALOR = '") + c.tipoValor + "'");
        MostraConsole();
        Frete([&](TF_Faturamento_Detalhe_Romaneio& d) {
            ASSERT_TRUE(d.b_CalcularFrete->Enabled) << c.tipoValor;
            EXPECT_EQ(d.lblTabela->Caption, "41 - Interior");
            EXPECT_EQ(d.lblCapacidade->Caption, "10.000,000");
            EXPECT_EQ(d.lblFator->Visible, c.fator) << c.tipoValor;
            EXPECT_EQ(d.pnlBonus->Visible, c.bonus) << c.tipoValor;
            EXPECT_FALSE(d.lblValor->Visible) << c.tipoValor;
            for (Control* faixa : {d.lblFaixa, d.lblKm, d.lblRS, d.lblPorKm, d.lblDistanciaKm, d.lblValorKm})
                EXPECT_FALSE(faixa->Visible) << c.tipoValor << " " << faixa->Name();
            EXPECT_EQ(c.fator ? d.lblFator->Caption : d.lblTotalFrete->Caption + " " + d.lblPesoAcima->Caption, c.texto);
        }, true);
    }
    // A table that no longer applies leaves the box at the next page change.
    MostraConsole();
    Frete([&](TF_Faturamento_Detalhe_Romaneio& d) {
        // The price kind is still FB from the last case of the loop, which is why the bonuses show
        // at first. Once the calculations lose their expense type no table is listed, and the page
        // change has to empty the labels rather than keep the old text.
        ASSERT_TRUE(d.pnlBonus->Visible);
        db->Execute("UPDATE TALVO_VEN.CALCULO_FRETE SET CODIGO_TIPO_DESPESA = NULL");
        d.pgc_dados_gerais->select_page(d.TBS_dados_gerais);
        EXPECT_FALSE(d.pnlBonus->Visible);
        for (Label* rotulo : {d.lblTabela, d.lblDescricaoFrota, d.lblCapacidade, d.lblTotalFrete, d.lblPesoAcima})
            EXPECT_EQ(rotulo->Caption, "") << rotulo->Name();
    }, true);
}

TEST_F(FreteRomaneioTest, RetentionIsRoundedHalfToEvenAndWrittenOnRequest)
{
    Manifesto(0);
    struct Caso {
        double base, aliquota, esperado;
    };
    // 7 % of 23,50 is 1,645 exactly (a binary 1,6450000000000002 would round up to 1,65).
    const Caso casos[] = {{1000.00, 12, 120.00}, {333.33, 7, 23.33}, {0.25, 50, 0.12}, {0.75, 50, 0.38}, {0, 12, 0},
                          {23.50, 7, 1.64}};
    // The object takes its inputs through its fields; base and rate are set again before a call,
    // while order and CFOP stay. The manifest was inserted first because the last call writes into
    // order 602.
    TPedidoFrete pedido;
    pedido.FSeqPedido = 602;
    pedido.FCFOP = 6932;
    // Ties go to the even cent: 0.25 at 50 % is 0.125 and gives 0.12, while 0.75 at 50 % is 0.375
    // and gives 0.38. Off the tie the rounding is the usual one: 333.33 at 7 % is 23.3331 and
    // gives 23.33.
    for (const auto& c : casos) {
        pedido.FBase = c.base;
        pedido.FAliquota = c.aliquota;
        EXPECT_DOUBLE_EQ(pedido.CalcularManualRetencaoICMSFrete(false).AsFloat(), c.esperado) << c.base;
    }
    // The calls so far passed false and must have calculated without writing; the column that is
    // still null proves it before the writing call.
    EXPECT_TRUE(Valor("SELECT FRETE_VALOR_ICMS_RETENCAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 602").IsNull());
    pedido.FBase = 333.33;
    pedido.FAliquota = 7;
    EXPECT_DOUBLE_EQ(pedido.CalcularManualRetencaoICMSFrete(true).AsFloat(), 23.33);
    // Five columns are joined into one text, with the decimal comma. The last one, the value of
    // the service, receives the same 333,33 as the base, and the CFOP is the one set on the
    // object.
    EXPECT_EQ(Valor("SELECT FRETE_BASE_ICMS_RETENCAO || '/' || FRETE_ALIQUOTA_ICMS_RETENCAO || '/' || "
                    "FRETE_VALOR_ICMS_RETENCAO || '/' || FRETE_CFOP_RETENCAO || '/' || FRETE_VALOR_SERVICO_RETENCAO "
                    "FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 602")
                  .AsString(),
              "333,33/7/23,33/6932/333,33");
}

TEST_F(FreteRomaneioTest, AutomaticFreightButtonsNeedModalityZeroAndTheClerksRight)
{
    struct Caso {
        int modalidade;
        int direito;
        bool habilitados;
    };
    // The first case fails on modality 3 despite the right, the second on the missing right
    // despite modality 0, and the third meets both conditions, so neither is enough alone.
    const Caso casos[] = {{3, 1, false}, {0, 0, false}, {0, 1, true}};
    Parametros(1);
    for (const auto& c : casos) {
        db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO");
        db->Execute("DELETE FROM TALVO_VEN.PEDIDO");
        db->Execute("DELETE FROM TALVO_VEN.ROMANEIO");
        Manifesto(c.modalidade);
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET COBRAR_FRETE_VENDA = 1");
        db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET PERMITE_FECHAMENTO_FRETE_VENDA = " + std::to_string(c.direito) +
                    " WHERE USERNAME = 'OPERADOR'");
        MostraConsole();
        Frete([&](TF_Faturamento_Detalhe_Romaneio& d) {
            // With automatic calculation the automatic page replaces the manual one in all three
            // cases; a wrong modality or a missing right only disables the buttons. The screen
            // values checked below are filled in the three cases too, so they do not depend on the
            // buttons.
            EXPECT_TRUE(d.TabFreteAutomatico->TabVisible);
            EXPECT_FALSE(d.TabSheet2->TabVisible);
            EXPECT_EQ(d.b_CalcularFrete->Enabled, c.habilitados) << c.modalidade << c.direito;
            EXPECT_EQ(d.b_FecharFrete->Enabled, c.habilitados) << c.modalidade << c.direito;
            EXPECT_EQ(d.b_AlterarFrete->Enabled, c.habilitados) << c.modalidade << c.direito;
            // The carrier's calculation fills the screen values: 0.50 a kg, the toll, discharge over the capacity.
            EXPECT_EQ(d.LbValorFrete->Caption, "Valor Frete (Kg)");
            EXPECT_DOUBLE_EQ(console->Q_Romaneio.FieldByName("VALOR_FRETE_TABELA").AsFloat(), 0.5);
            EXPECT_DOUBLE_EQ(console->Q_Romaneio.FieldByName("VALOR_PEDAGIO").AsFloat(), 100);
            EXPECT_DOUBLE_EQ(console->Q_Romaneio.FieldByName("VALOR_DESCARGA").AsFloat(), 300);
            // Both flags follow calculation 51, which permits altering the toll and sets nothing
            // for the discharge.
            EXPECT_TRUE(d.vPermiteAlterarPedagio);
            EXPECT_FALSE(d.vPermiteAlterarDescarga);
        }, true);
    }
}

TEST_F(FreteRomaneioTest, ChangingCarrierVehicleOrSectorTakesTheCarriersScreenValuesAgain)
{
    Parametros(1);
    Manifesto(0);
    db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 22}, {"DESCRICAO", "Carreta"}, {"NUMERO_PLACA", "DEF4G56"},
                                        {"CAPACIDADE_CARGA", 15000}, {"CODIGO_TIPO", 5}});
    db.Insert("TALVO_VEN.SETOR_ENTREGA", {{"ID_SETOR_ENTREGA", 32}, {"CODIGO_SETOR_ENTREGA", 320}, {"DESCRICAO", "Capital"}});
    db.Insert("TALVO_VEN.PRECO_FRETE_DESTINO", {{"ID_PRECO_FRETE_DESTINO", 45}, {"DESCRICAO", "Capital"}});
    db.Insert("TALVO_VEN.PRECO_FRETE_DESTINO_ITEM", {{"ID_PRECO_FRETE_DESTINO_ITEM", 46}, {"ID_PRECO_FRETE_DESTINO", 45},
                                                     {"ID_SETOR_ENTREGA", 32}, {"TIPO_VALOR", "P"}});
    db.Insert("TALVO_VEN.PRECO_FRETE_DESTINO_FROTA", {{"ID_PRECO_FRETE_DESTINO_FROTA", 47},
                                                      {"ID_PRECO_FRETE_DESTINO_ITEM", 46}, {"CODIGO_TIPO", 5},
                                                      {"VALOR", 0.7}});
    // Calculation 52 has its own toll of 150 and, through table 45, a price for sector 32. Carrier
    // 12 uses it for the same company, so changing the carrier changes both the toll and the
    // table.
    db.Insert("TALVO_VEN.CALCULO_FRETE", {{"ID_CALCULO_FRETE", 52}, {"ID_PRECO_FRETE_DESTINO", 45},
                                          {"UTILIZA_DESPESAS_PEDAGIO", 1}, {"VALOR_PEDAGIO", 150}});
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 82}, {"NOME", "Serra Cargas"}, {"ATIVA", 1}});
    db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 12}, {"RAZAO_SOCIAL", "Serra Cargas"},
                                           {"ID_ENTIDADE", 82}});
    db.Insert("TALVO_VEN.TRANSPORTADORA_FRETE_VENDA", {{"SEQUENCIAL_TRANSPORTADORA", 12}, {"CODIGO_EMPRESA", 1},
                                                       {"ID_CALCULO_FRETE", 52}});
    MostraConsole();
    Frete([&](TF_Faturamento_Detalhe_Romaneio& d) {
        Query& r = console->Q_Romaneio;
        // Each header code left again, and the screen value it changes.
        struct Saida {
            const char* campo;
            double codigo;
            DBEdit* edit;
            const char* valor;
            double esperado;
        };
        // The steps build on each other and cannot be reordered. Sector 320 is tried twice: under
        // carrier 11, whose table has no price for it, it gives 0, and after the change to carrier
        // 12 it gives 0.7. The return to 310 in between proves that a value emptied once is found
        // again.
        const Saida saidas[] = {
            {"CODIGO_VEICULO", 22, d.DBEditVeiculo, "VALOR_DESCARGA", 450},  // 30 a tonne over 15,000 kg
            {"CODIGO_SETOR_ENTREGA", 320, d.DBEditSetor, "VALOR_FRETE_TABELA", 0},  // no table of the sector
            {"CODIGO_SETOR_ENTREGA", 310, d.DBEditSetor, "VALOR_FRETE_TABELA", 0.5},
            {"SEQUENCIAL_TRANSPORTADORA", 12, d.DBEditTransportadora, "VALOR_PEDAGIO", 150},  // the other calculation
            {"CODIGO_SETOR_ENTREGA", 320, d.DBEditSetor, "VALOR_FRETE_TABELA", 0.7},  // its table for the sector
        };
        EXPECT_DOUBLE_EQ(r.FieldByName("VALOR_DESCARGA").AsFloat(), 300);
        for (const Saida& s : saidas) {
            r.FieldByName(s.campo).SetAsFloat(s.codigo);
            // A value set in code does not leave the box, so the exit handler is called by hand;
            // the carrier's values are taken again there.
            s.edit->OnExit(s.edit);
            EXPECT_DOUBLE_EQ(r.FieldByName(s.valor).AsFloat(), s.esperado) << s.campo << " " << s.codigo;
            // The freight page shows the new vehicle's capacity.
            if (s.edit == d.DBEditVeiculo) {
                EXPECT_EQ(d.lblCapacidade->Caption, "15.000,000");
            }
        }
    }, true);
}

TEST_F(FreteRomaneioTest, CalculatingRefusesAKgBandTableThenWritesEveryOrdersFreightAndClosingStampsIt)
{
    Parametros(1);
    Manifesto(0);
    // Only order 602 is charged for freight. Both orders are to get VALOR_FRETE_PAGAR, but
    // VALOR_FRETE is expected on 602 alone, which tells the two columns apart.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET COBRAR_FRETE_VENDA = 1 WHERE SEQUENCIAL_PEDIDO = 602");
    db->Execute("UPDATE TALVO_VEN.PRECO_FRETE_DESTINO_ITEM SET TIPO_VALOR = 'K'");
    MostraConsole();
    // The question comes first and the refusal of the kg-band table follows the Yes, so both are
    // scripted before the dialog opens.
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja calcular o frete ?", mrYes);
    driver.ExpectMessage(MsgDlgType::Error,
                         "ATENÇÃO: Tabela Preço Frete configurada como \"Faixa Kg\". O Frete poderá ser calculado "
                         "somente no programa de Fechamento Frete Venda.");
    Frete([&](TF_Faturamento_Detalhe_Romaneio& d) { d.b_CalcularFrete->click(); });
    // MAX is null only if no order has an amount, so the refused calculation wrote nothing.
    EXPECT_TRUE(Valor("SELECT MAX(VALOR_FRETE_PAGAR) FROM TALVO_VEN.PEDIDO").IsNull());

    db->Execute("UPDATE TALVO_VEN.PRECO_FRETE_DESTINO_ITEM SET TIPO_VALOR = 'P'");
    // The row is ticked again before the second round, since the closing button works on the
    // ticked manifest and the first round may have left it unticked.
    console->Q_Romaneio.Edit();
    console->Q_Romaneio.FieldByName("SELECAO_EDOC").SetAsInteger(1);
    console->Q_Romaneio.Post();
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja calcular o frete ?", mrYes);
    driver.ExpectMessage(MsgDlgType::Information, "Frete Calculado !");
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja fechar o cálculo do frete ?", mrYes);
    Frete([&](TF_Faturamento_Detalhe_Romaneio& d) {
        d.b_CalcularFrete->click();
        // 0.50 a kg over 6,000 kg, the toll of 100 and the discharge of 300, shared by weight.
        EXPECT_DOUBLE_EQ(d.Q_FretePedidoAutomatico.FieldByName("VALOR_FRETE_PAGAR_TOTAL").AsFloat(), 3400);
        // The automatic calculation prices the load, 6,000 x 0.5 = 3,000, and not the truck's
        // capacity as the manual one does; toll and discharge bring it to 3,400. The same total
        // has to stand in the order list, in the console's manifest row and in the dialog's own
        // query.
        EXPECT_DOUBLE_EQ(console->Q_Romaneio.FieldByName("VALOR_FRETE").AsFloat(), 3400);
        EXPECT_DOUBLE_EQ(d.Q_ValorFrete.FieldByName("VALOR_FRETE").AsFloat(), 3400);
        // Closing turns this button into the one that reopens, and it locks calculation and
        // alteration, so a closed freight has to be reopened before it can be changed here.
        d.b_FecharFrete->click();
        EXPECT_EQ(d.b_FecharFrete->Caption, "Reabrir Frete");
        EXPECT_FALSE(d.b_CalcularFrete->Enabled);
        EXPECT_FALSE(d.b_AlterarFrete->Enabled);
    });
    // The total is shared by weight: 3,400 x 4,000 / 6,000 is 2,266.67 for order 601 and 1,133.33
    // for 602. NVL shows the untouched VALOR_FRETE of order 601 as 0.
    EXPECT_EQ(Valor("SELECT VALOR_FRETE_PAGAR || '/' || NVL(VALOR_FRETE, 0) FROM TALVO_VEN.PEDIDO "
                    "WHERE SEQUENCIAL_PEDIDO = 601")
                  .AsString(),
              "2266,67/0");
    EXPECT_EQ(Valor("SELECT VALOR_FRETE_PAGAR || '/' || VALOR_FRETE FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 602")
                  .AsString(),
              "1133,33/1133,33");
    // The closing writes the user, the time and the total on the manifest; the time is that of the
    // fixed clock, and the query needs no WHERE because 501 is the only manifest.
    EXPECT_EQ(Valor("SELECT USUARIO_FECHAMENTO_FRETE || ' ' || TO_CHAR(DATA_FECHAMENTO_FRETE, 'DD/MM/YYYY HH24:MI') || "
                    "' ' || VALOR_FRETE FROM TALVO_VEN.ROMANEIO")
                  .AsString(),
              "OPERADOR 04/03/2024 10:00 3400");
}

TEST_F(FreteRomaneioTest, AlteringNeedsASupervisorWithTheRightAndAJustificationOfSixteenCharacters)
{
    Parametros(1);
    Manifesto(0);
    MostraConsole();
    // Cancelled login: nothing opens.
    Supervisor("");
    Frete([&](TF_Faturamento_Detalhe_Romaneio& d) {
        d.b_AlterarFrete->click();
        // The flag is set while the value dialog is open, so finding it false supports that the
        // cancelled login stopped the alteration.
        EXPECT_FALSE(console->GravandoFreteRomaneio);
    });
    // A supervisor without the right.
    console->Q_Romaneio.Edit();
    console->Q_Romaneio.FieldByName("SELECAO_EDOC").SetAsInteger(1);
    console->Q_Romaneio.Post();
    // CONFERENTE enters the accepted password, so the login succeeds and the refusal comes from
    // the missing right. No value dialog is scripted, because none may open.
    Supervisor("CONFERENTE");
    driver.ExpectMessage(MsgDlgType::Error, "Usuário sem permissão para alterar o frete !");
    Frete([&](TF_Faturamento_Detalhe_Romaneio& d) { d.b_AlterarFrete->click(); });

    console->Q_Romaneio.Edit();
    console->Q_Romaneio.FieldByName("SELECAO_EDOC").SetAsInteger(1);
    console->Q_Romaneio.Post();
    Supervisor("SUPERVISOR");
    // Expected once although the script saves twice: the first justification is refused and the
    // second accepted.
    driver.ExpectMessage(MsgDlgType::Warning, "É Necessário informar uma Justificativa maior que 15 caracteres");
    Frete([&](TF_Faturamento_Detalhe_Romaneio& d) {
        driver.OnModal("TF_Faturamento_Detalhe_Romaneio_Frete", [&](Form& form) {
            auto& valor = static_cast<TF_Faturamento_Detalhe_Romaneio_Frete&>(form);
            // The flag is true while this dialog is open and false again after the return. The
            // toll box is open and the discharge box locked, following the permissions of
            // calculation 51.
            EXPECT_TRUE(console->GravandoFreteRomaneio);
            EXPECT_FALSE(valor.DBEditValorPedagio->ReadOnly);
            EXPECT_TRUE(valor.DBEditValorDescarga->ReadOnly);
            valor.DBEditValorFrete->focus();
            valor.DBEditValorFrete->set_text("0,6");
            valor.DBMemoJustificativa->focus();
            // The text has 19 characters with its blanks and 15 without them, and is refused, so
            // the length is taken after trimming and has to reach 16. The dialog stays open and
            // keeps the new price, and the 18 characters of the second text pass.
            valor.DBMemoJustificativa->set_text("  123456789012345  ");
            valor.B_Grava->click();
            EXPECT_TRUE(valor.Visible);
            valor.DBMemoJustificativa->set_text("Tabela renegociada");
            valor.B_Grava->click();
        });
        d.b_AlterarFrete->click();
        EXPECT_FALSE(console->GravandoFreteRomaneio);
        // The manifest row is back in edit state after the alteration, so the closing dialog can
        // go on changing it.
        EXPECT_EQ(console->Q_Romaneio.State(), platform::db::DatasetState::Edit);
    });
    // Oracle writes a number below one without the leading zero, so 0.6 reads as ,6 in the joined
    // text.
    EXPECT_EQ(Valor("SELECT VALOR_FRETE_TABELA || ' ' || JUSTIFICATIVA_ALTERACAO_FRETE FROM TALVO_VEN.ROMANEIO")
                  .AsString(),
              ",6 Tabela renegociada");
}

TEST_F(FreteRomaneioTest, TheClosingPausesTheSearchTimerAndTurnsItBackOnOnlyUnderAutomaticSearch)
{
    Parametros(0);
    Manifesto(0);
    for (int automatica : {0, 1}) {
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET PESQUISA_AUTOMATICA_ROMANEIO = :A", {{"A", Variant(automatica)}});
        MostraConsole();
        // The timer is switched on by hand in both rounds, so its state after the dialog depends
        // on the parameter alone: off with 0, on again with 1. While the dialog is open it is off
        // in both, so no timed search can move the manifest row under it.
        console->Timer1->SetEnabled(true);
        // Starts as true, so a script that never ran would fail the check below as well.
        bool durante = true;
        Frete([&](TF_Faturamento_Detalhe_Romaneio&) { durante = console->Timer1->Enabled(); }, true);
        EXPECT_FALSE(durante) << automatica;
        EXPECT_EQ(console->Timer1->Enabled(), automatica == 1) << automatica;
    }
}

TEST_F(FreteRomaneioTest, ManualFreightIsApportionedOnTheValueExitAndInterstateOrdersGetTheirRetention)
{
    // The second argument switches the ICMS retention on. For order 602 it comes to 12 % of
    // 1,666.67, which is 200.0004 and is written as 200.
    Parametros(0, 1);
    Manifesto(0);
    // Both orders carry a price of 0.5 and are charged, but the manifest has no table value yet;
    // the first expectation of 0 shows that the orders' own price does not start a calculation.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET COBRAR_FRETE_VENDA = 1, VALOR_FRETE = 0.5");
    MostraConsole();
    Frete([&](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_TRUE(d.TabSheet2->TabVisible);
        EXPECT_FALSE(d.b_CalcularFrete->Visible);
        EXPECT_TRUE(d.vReterICMSFrete);
        // Without a table value nothing is calculated and the manifest's freight is 0.
        EXPECT_DOUBLE_EQ(console->Q_Romaneio.FieldByName("VALOR_FRETE").AsFloat(), 0);
        // Moving the focus to the toll box leaves the value box, and that exit spreads the freight
        // over the orders.
        d.edtValorFrete->focus();
        d.edtValorFrete->set_text("0,5");
        d.DBEditValorPedagio->focus();
        // 0.50 over the 10,000 kg truck, shared 2:1 by weight.
        EXPECT_DOUBLE_EQ(d.Q_PedidoFrete.FieldByName("TOTAL_FRETE_PAGAR").AsFloat(), 5000);
        EXPECT_DOUBLE_EQ(console->Q_Romaneio.FieldByName("VALOR_FRETE").AsFloat(), 5000);
    });
    // 5,000 is shared as 3,333.33 and 1,666.67; toll and discharge do not enter, unlike in the
    // automatic calculation. The amounts are in the table although no save button was pressed, so
    // the apportionment itself writes them.
    EXPECT_EQ(Valor("SELECT MIN(VALOR_FRETE_PAGAR) || ' ' || MAX(VALOR_FRETE_PAGAR) FROM TALVO_VEN.PEDIDO").AsString(),
              "1666,67 3333,33");
    // Only the interstate order is retained.
    EXPECT_TRUE(Valor("SELECT FRETE_VALOR_ICMS_RETENCAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 601").IsNull());
    // Its base is its share of 0.50 over the truck (5,000 / 6,000 x 2,000), at the company's 12 % and CFOP.
    EXPECT_EQ(Valor("SELECT FRETE_CFOP_RETENCAO || ' ' || FRETE_ALIQUOTA_ICMS_RETENCAO || ' ' || "
                    "FRETE_BASE_ICMS_RETENCAO || ' ' || FRETE_VALOR_ICMS_RETENCAO FROM TALVO_VEN.PEDIDO "
                    "WHERE SEQUENCIAL_PEDIDO = 602")
                  .AsString(),
              "5932 12 1666,67 200");
}

// The per-order grids show the extra expense in brackets when negative, the weight to the gram and an
// order without a retention rate at 0.
TEST_F(FreteRomaneioTest, ThePerOrderGridsShowTheirColumnsInTheirOwnFormats)
{
    Parametros(0, 1);
    Manifesto(0);
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET DESPESA_ADICIONAL = -10 WHERE SEQUENCIAL_PEDIDO = 601");
    MostraConsole();
    Frete([&](TF_Faturamento_Detalhe_Romaneio& d) {
        auto& grade = *d.cxGrid1DBTableView1;
        const auto colunas = grade.VisibleColumns();
        // Reads a cell as the grid shows it. Locating order 601 makes it the current record, and
        // RecNo, which counts from 1, then gives its line among the texts, which count from 0. An
        // unknown column adds a failure and returns an empty text, so the remaining columns are
        // still checked.
        const auto celula = [&](const std::string& Campo) -> std::string {
            EXPECT_TRUE(d.Q_PedidoFrete.Locate("SEQUENCIAL_PEDIDO", Variant(601)));
            const auto linhas = grade.CellTexts();
            for (std::size_t i = 0; i < colunas.size(); ++i)
                if (colunas[i].FieldName == Campo)
                    return linhas.at(static_cast<std::size_t>(d.Q_PedidoFrete.RecNo() - 1)).at(i);
            ADD_FAILURE() << Campo;
            return std::string();
        };
        EXPECT_EQ(celula("DESPESA_ADICIONAL"), "( 10,00)");
        EXPECT_EQ(celula("PESO_BRUTO"), "4.000,000");
        EXPECT_EQ(celula("FRETE_ALIQUOTA_ICMS_RETENCAO"), "0,00");
        driver.ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", mrNo);
    });
}

// The container's freight is offered only when it differs from the manifest's in money, not in
// the last bit of a sum; taking it writes it into the manifest.
TEST_F(FreteRomaneioTest, TheContainerFreightIsOfferedOnlyWhenItsAmountDiffers)
{
    Parametros(0, 1);
    Manifesto(0);
    // Both orders get a container, numbered 7 and 8, each with a freight of 0.3. The amount
    // offered below is 0.3 and not 0.6, so it is not a sum over the containers.
    db->Execute("INSERT INTO TALVO_VEN.CONTAINER (ID_CONTAINER, VALOR_FRETE, SEQUENCIAL_PEDIDO)"
                " SELECT ROWNUM + 6, 0.3, SEQUENCIAL_PEDIDO FROM TALVO_VEN.PEDIDO");
    MostraConsole();
    Frete([&](TF_Faturamento_Detalhe_Romaneio& d) {
        auto& frete = console->Q_Romaneio.FieldByName("VALOR_FRETE");
        // In binary 0.1 + 0.2 is 0.30000000000000004, not 0.3. The empty transcript shows that
        // such a difference asks nothing.
        frete.SetAsFloat(0.1 + 0.2);
        d.validarFreteContainer();
        EXPECT_TRUE(driver.Transcript().empty());
        // 0.25 differs from 0.3 as money, so the question appears, with both amounts to four
        // decimals, and Yes puts the container's 0.3 into the field.
        frete.SetAsFloat(0.25);
        driver.ExpectMessage(MsgDlgType::Warning,
                             "O Valor do Frete informado no Container(0,3000) está diferente do valor informado no "
                             "Fechamento dessa tela(0,2500).\rDeseja usar o valor informado no Container?",
                             mrYes);
        d.validarFreteContainer();
        EXPECT_DOUBLE_EQ(frete.AsFloat(), 0.3);
        driver.ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", mrNo);
    });
}

TEST_F(FreteRomaneioTest, PalletsComeFromBonelessLotsRefuseBoneOnlyOrdersAndGiveTheManifestTheirTotal)
{
    Parametros(0);
    // With the freight no longer closed at billing, the same button opens the dialog outside
    // freight mode, which the check of console->frete confirms. Several tests below switch it the
    // same way.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET FECHAMENTO_FRETE_FATURAMENTO = 0");
    Manifesto(0);
    // Order 603 holds only the boneless product, so unlike 602 it may be given pallets. It has no
    // lots to count them from, so its number has to be typed.
    db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 603}, {"NUMERO_PEDIDO", 603}, {"CODIGO_EMPRESA", 1},
                                    {"SEQUENCIAL_ROMANEIO", 501}, {"CODIGO_CLIENTE", 71}, {"SITUACAO", "A"},
                                    {"REENTREGA", 0}, {"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"EXPEDIDO", 1}});
    db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 603}, {"SEQUENCIAL_ITEM_PEDIDO", 1}, {"SEQUENCIAL_PRODUTO", 1230},
                                        {"QUANTIDADE", 10}, {"QUANTIDADE_FATURAR", 10}, {"MODO_EMBARQUE", "L"},
                                        {"EXPEDIDO", 1}});
    // Order 601's boneless lots lie on two pallets.
    for (auto [lote, pallet] : {std::pair{1, 91}, std::pair{2, 91}, std::pair{3, 92}}) {
        // Three lots but two pallets: lots 1 and 2 share pallet 91 and lot 3 lies on 92. The
        // dialog is therefore expected to propose 2 for order 601, counting pallets and not lots.
        db.Insert("TALVO_VEN.ITEM_PEDIDO_LOTE", {{"ID_ITEM_PEDIDO_LOTE", lote}, {"SEQUENCIAL_PEDIDO", 601},
                                                 {"SEQUENCIAL_ITEM_PEDIDO", 1}});
        db.Insert("TALVO_PCP.LOTE_ENTRADA", {{"ID_LOTE_ENTRADA", lote}, {"ID_ITEM_PEDIDO_LOTE", lote},
                                             {"ID_PALLET_EXPEDICAO", pallet}});
    }
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET ATIVAR_CONTROLE_PALLET = 1");
    MostraConsole();
    driver.ExpectMessage(MsgDlgType::Information, "Atenção! Não é permitido informar quantidade de pallets em pedidos que "
                                                  "possuam apenas Produtos Carne com Osso!");
    driver.OnModal("TF_Faturamento_Detalhe_Romaneio", [this](Form& form) {
        auto& d = static_cast<TF_Faturamento_Detalhe_Romaneio&>(form);
        EXPECT_FALSE(console->frete);
        ASSERT_TRUE(d.btnControlePallet->Visible);
        driver.OnModal("TF_ControlePallet", [this](Form& janela) {
            auto& p = static_cast<TF_ControlePallet&>(janela);
            auto& q = p.q_pedidos;
            ASSERT_EQ(q.RecordCount(), 3);
            EXPECT_EQ(q.FieldByName("QUANTIDADE_PALLET").AsInteger(), 2);
            // The same 3 is typed for both orders. Order 602 has only bone-in goods, so it draws
            // the message and falls back to 0; 603 keeps its 3, and with the 2 of order 601 the
            // footer comes to 5, shown with two digits.
            const std::pair<int, int> digitados[] = {{602, 3}, {603, 3}};
            for (const auto& [pedido, quantidade] : digitados) {
                ASSERT_TRUE(q.Locate("SEQUENCIAL_PEDIDO", Variant(pedido)));
                q.Edit();
                q.FieldByName("QUANTIDADE_PALLET").SetAsInteger(quantidade);
                q.Post();
            }
            ASSERT_TRUE(q.Locate("SEQUENCIAL_PEDIDO", Variant(602)));
            EXPECT_EQ(q.FieldByName("QUANTIDADE_PALLET").AsInteger(), 0);
            EXPECT_EQ(p.grdPedidos->FooterText(0), "05");
            p.B_Grava->click();
        });
        d.btnControlePallet->click();
        EXPECT_EQ(console->Q_Romaneio.FieldByName("QUANTIDADE_PALLET").AsInteger(), 5);
        driver.ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", mrNo);
        d.ModalResult = mrCancel;
    });
    console->b_fechamento->click();
    driver.Verify();
    // The closing dialog was cancelled and its save question answered with No, yet the 5 is
    // stored: saving the pallet dialog writes the total without waiting for the closing dialog.
    EXPECT_EQ(Valor("SELECT QUANTIDADE_PALLET FROM TALVO_VEN.ROMANEIO").AsInteger(), 5);
    // COUNT skips nulls, so 5/2 means that two orders hold a number, 601 and 603, while the
    // refused order 602 stays null in the table although the grid showed 0.
    EXPECT_EQ(Valor("SELECT NVL(SUM(QUANTIDADE_PALLET), 0) || '/' || COUNT(QUANTIDADE_PALLET) FROM TALVO_VEN.PEDIDO")
                  .AsString(),
              "5/2");
}

TEST_F(FreteRomaneioTest, TollVouchersNeedEveryFieldButKindAndCombinationAndAreSummedInTheFooter)
{
    Parametros(0);
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET FECHAMENTO_FRETE_FATURAMENTO = 0");
    Manifesto(0);
    MostraConsole();
    // Expected once, for the first save, where VALOR is still empty. The kind is left empty in
    // both vouchers and must not be complained about.
    driver.ExpectMessage(MsgDlgType::Error, "Todos os campos são de preenchimento obrigatório");
    driver.OnModal("TF_Faturamento_Detalhe_Romaneio", [this](Form& form) {
        auto& d = static_cast<TF_Faturamento_Detalhe_Romaneio&>(form);
        // Alter and delete on an empty list open nothing.
        d.btnAlterarValePedagioClick(nullptr);
        // Called before any voucher window is scripted, so a window that opened here would have no
        // script to close it.
        d.btnExcluirValePedagioClick(nullptr);
        driver.OnModal("TF_Faturamento_Detalhe_RomaneioValePedagio", [](Form& janela) {
            auto& v = static_cast<TF_Faturamento_Detalhe_RomaneioValePedagio&>(janela);
            v.MainTable->FieldByName("FORNECEDOR_CNPJ").SetAsString("12.345.678/0001-95");
            v.MainTable->FieldByName("NUM_COMPROVANTE").SetAsString("VP-1");
            v.MainTable->FieldByName("RESPONSAVEL_CNPJ").SetAsString("11.222.333/0001-81");
            v.B_Grava->click();
            EXPECT_TRUE(v.Visible);
            v.MainTable->FieldByName("VALOR").SetAsFloat(35.5);
            v.B_Grava->click();
        });
        // The script is registered just before the call that opens the window, and the second
        // voucher gets its own. That one is filled completely and passes at the first save.
        d.btnInserirValePedagioClick(nullptr);
        driver.OnModal("TF_Faturamento_Detalhe_RomaneioValePedagio", [](Form& janela) {
            auto& v = static_cast<TF_Faturamento_Detalhe_RomaneioValePedagio&>(janela);
            v.MainTable->FieldByName("FORNECEDOR_CNPJ").SetAsString("12.345.678/0001-95");
            v.MainTable->FieldByName("NUM_COMPROVANTE").SetAsString("VP-2");
            v.MainTable->FieldByName("RESPONSAVEL_CNPJ").SetAsString("11.222.333/0001-81");
            v.MainTable->FieldByName("VALOR").SetAsFloat(1000);
            v.B_Grava->click();
        });
        d.btnInserirValePedagioClick(nullptr);
        // 35.50 and 1,000 make the 1.035,50 of the footer. Leaving the dialog with cancel then
        // asks nothing and loses nothing, as a voucher is stored when its own window is saved.
        EXPECT_EQ(d.Q_CteValePedagio.RecordCount(), 2);
        EXPECT_EQ(d.grdValePedagio->FooterText(0), "1.035,50");
        d.ModalResult = mrCancel;
    });
    console->b_fechamento->click();
    driver.Verify();
    // COUNT(TIPO) counts the filled kinds only, so the 0 confirms that both vouchers were stored
    // without one.
    EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || SUM(VALOR) || '/' || COUNT(TIPO) FROM TALVO_FIS.ROMANEIO_VALE_PEDAGIO "
                    "WHERE SEQUENCIAL_ROMANEIO = 501")
                  .AsString(),
              "2/1035,5/0");
}

TEST(RemessaArmazemRegras, ReturnLinesAreReadAtTheirPositionsWithThePointAsDecimalSeparator)
{
    using namespace U_Faturamento_Detalhe_Romaneio_Remessa;
    // A field is given by its name, its first position counted from 1 and its length. In the first
    // line below, positions 1 to 6 hold order 000601, 7 to 12 product 000123, 13 to 18 the
    // quantity 12.5 and 19 to 26 the weight 10.250. OUTRO covers the two characters behind them
    // and feeds none of the results checked here.
    const std::vector<CampoLayout> layout = {
        {"SEQUENCIAL_PEDIDO", 1, 6}, {"CODIGO_PRODUTO", 7, 6}, {"QUANTIDADE", 13, 6}, {"PESO", 19, 8}, {"OUTRO", 27, 2}};
    struct Caso {
        std::string linha;
        std::string produto;
        double quantidade;
        double peso;
    };
    // Leading zeros and blanks are dropped, so 000123 becomes 123. The second line uses commas,
    // which are not the decimal separator of the file: quantity and weight become 0 and no error
    // is raised.
    const Caso casos[] = {{"000601000123  12.5  10.250XX", "123", 12.5, 10.25},
                          {"000601000123  12,5  10,250XX", "123", 0, 0},
                          {"   601   124     3       7XX", "124", 3, 7},
                          // A short line: the fields past its end are empty.
                          {"000601000123  12.5", "123", 12.5, 0}};
    for (const auto& c : casos) {
        const auto lido = LeLinhaRetorno(layout, c.linha, 1);
        EXPECT_DOUBLE_EQ(lido.SequencialPedido, 601) << c.linha;
        EXPECT_EQ(lido.PedidoTexto, "601");
        EXPECT_EQ(lido.CodigoProduto, c.produto) << c.linha;
        EXPECT_DOUBLE_EQ(lido.Quantidade, c.quantidade) << c.linha;
        EXPECT_DOUBLE_EQ(lido.Peso.AsFloat(), c.peso) << c.linha;
        // The layout has no barcode field, and a value that the layout does not describe comes
        // back as null, not as an empty text.
        EXPECT_TRUE(lido.CodigoBarras.IsNull());
    }
    // The program's own number format is untouched: a comma is still its decimal separator.
    EXPECT_DOUBLE_EQ(platform::text::StrToFloat("12,5"), 12.5);
    // Without a quantity field every line counts one.
    EXPECT_DOUBLE_EQ(LeLinhaRetorno({{"SEQUENCIAL_PEDIDO", 1, 6}}, "000601", 1).Quantidade, 1);
    // Order and product must be numbers, unlike quantity and weight, where unreadable text gives
    // 0. The last argument is the line's number in the file and serves the message, hence the 3 in
    // both texts.
    const std::pair<std::string, std::string> recusas[] = {
        {"0006A1000123  12.5  10.250XX", "Arquivo de retorno, linha 3: o pedido \"0006A1\" não é um número"},
        {"0006010001X3  12.5  10.250XX", "Arquivo de retorno, linha 3: o produto \"0001X3\" não é um número"}};
    for (const auto& [linha, motivo] : recusas) {
        // A call that returns without an exception is itself a failure, so the test cannot pass by
        // accepting the faulty line.
        try {
            LeLinhaRetorno(layout, linha, 3);
            ADD_FAILURE() << linha;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), motivo);
        }
    }
}

namespace {

// Manifest 501 shipped partly from the warehouse 1, whose return layout has no quantity: order, product,
// weight and barcode at fixed positions; the return note is given.
class RemessaArmazemTest : public FreteRomaneioTest {
protected:
    void SetUp() override
    {
        FreteRomaneioTest::SetUp();
        Parametros(0);
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET FECHAMENTO_FRETE_FATURAMENTO = 0");
        Manifesto(0, 10, 10);
        // Both items have 2 units to bill and nothing shipped. A file can then ship an order
        // fully, as two lines do for 601, or partly, as one line does for 602.
        db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE_FATURAR = 2, EXPEDIDO = 0");
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET LOCAL_EXPEDICAO = 'M', ID_ARMAZEM_EXPORTACAO = 1, "
                    "SEQUENCIAL_NOTA_ENTRADA = 77");
        // The warehouse already names layout 1, but the layout's record and fields exist only
        // after a test has called Layout. Without that call the warehouse counts as having no
        // layout.
        db.Insert("TALVO_VEN.ARMAZEM_EXPORTACAO", {{"ID_ARMAZEM_EXPORTACAO", 1}, {"DESCRICAO", "Porto Seco"},
                                                   {"ID_LAYOUT_INTEGRACAO_RET_FAT", 1}});
        // One fixed name in the temporary directory; Arquivo overwrites the file, so a test reads
        // the lines that it wrote itself.
        arquivo = std::filesystem::temp_directory_path() / "retorno_armazem.txt";
    }
    void Layout()
    {
        db.Insert("TALVO_VEN.LAYOUT_IMP_REGISTRO", {{"ID_LAYOUT_IMP_REGISTRO", 1}, {"ID_LAYOUT_IMP", 1}});
        const std::tuple<int, const char*, int, int> campos[] = {
            {1, "SEQUENCIAL_PEDIDO", 1, 6}, {2, "CODIGO_PRODUTO", 7, 6}, {3, "PESO", 13, 8}, {4, "CODIGO_BARRA", 21, 8}};
        for (const auto& [id, nome, posicao, tamanho] : campos)
            db.Insert("TALVO_VEN.LAYOUT_IMP_CAMPO", {{"ID_LAYOUT_IMP_CAMPO", id}, {"ID_LAYOUT_IMP_REGISTRO", 1},
                                                     {"NOME", nome}, {"POSICAO_INICIAL", posicao},
                                                     {"TAMANHO", tamanho}});
    }
    void Arquivo(const std::vector<std::string>& linhas)
    {
        // The stream is closed at the end of the function, so the file is complete before the
        // dialog reads it. The lines end in carriage return and line feed.
        std::ofstream saida(arquivo);
        for (const auto& l : linhas)
            saida << l << "\r\n";
    }
    // "&Importar" (or its undo) pressed in the closing dialog, which is then left.
    void Importa(const std::function<void(TF_Faturamento_Detalhe_Romaneio&)>& confere)
    {
        driver.OnModal("TF_Faturamento_Detalhe_Romaneio", [this, confere](Form& form) {
            auto& d = static_cast<TF_Faturamento_Detalhe_Romaneio&>(form);
            EXPECT_TRUE(d.TabExpedicaoArmazem->TabVisible);
            d.PageControl1->select_page(d.TabExpedicaoArmazem);
            // The same button imports and undoes, depending on whether an import stands, so a
            // second call of this helper takes back what the first one brought. The checks run
            // between the click and the closing of the dialog.
            d.B_importar->click();
            confere(d);
            d.ModalResult = mrCancel;
        });
        console->b_fechamento->click();
        driver.Verify();
        // Ticked again so that a following call finds the manifest selected for the closing
        // button.
        console->Q_Romaneio.Edit();
        console->Q_Romaneio.FieldByName("SELECAO_EDOC").SetAsInteger(1);
        console->Q_Romaneio.Post();
    }
    // Gives the state as one text, for example arquivo 3 lotes 3 expedidos: whether a file is
    // stored, how many lots exist and how many units are shipped. The counts go over the whole
    // tables, which is enough here because 501 is the only manifest. NVL counts an item that was
    // never shipped as 0.
    std::string Estado()
    {
        return Valor("SELECT NVL2(R.ARQUIVO_IMPORTADO, 'arquivo', 'sem arquivo') || ' ' || "
                     "(SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_LOTE) || ' lotes ' || "
                     "(SELECT SUM(NVL(QUANTIDADE_EXPEDIDO, 0)) FROM TALVO_VEN.ITEM_PEDIDO) || ' expedidos' "
                     "FROM TALVO_VEN.ROMANEIO R")
            .AsString();
    }
    // The next error reaching the global handler, its text into Texto.
    void EsperaErro(std::string& Texto)
    {
        // The text is captured by reference, so the caller's string has to exist until the import
        // has run. The window is modal and has to be closed here, or the click that caused the
        // error would not return.
        driver.OnModal("TF_Erro", [&Texto](Form& janela) {
            for (const auto& linha : static_cast<TF_Erro&>(janela).Memo1->Lines())
                Texto += linha + " ";
            janela.Close();
        });
    }
    std::filesystem::path arquivo;
};

}

TEST_F(RemessaArmazemTest, AWarehouseWithoutLayoutIsRefusedBeforeAnyFileIsAsked)
{
    MostraConsole();
    // No file chooser is scripted, as the refusal has to come before a file is asked for. The
    // button keeps its import caption because nothing was taken.
    driver.ExpectMessage(MsgDlgType::Error,
                         "É necessário Configurar o Layout Arquivo Retorno Recepção Física no Cadastro do Armazém ! ");
    Importa([](TF_Faturamento_Detalhe_Romaneio& d) { EXPECT_EQ(d.B_importar->Caption, "&Importar"); });
    EXPECT_EQ(Estado(), "sem arquivo 0 lotes 0 expedidos");
}

TEST_F(RemessaArmazemTest, AConsistentFileIsTakenOverOnceAndTheUndoGivesTheManifestBack)
{
    Layout();
    // Order 601 gets two lots of 10.25 and 9.75 kg and order 602 one of 10. With 2 units to bill
    // on each, 601 is complete and 602 is one short.
    Arquivo({"000601000123  10.250LOTE0001", "000601000123   9.750LOTE0002", "000602000124  10.000LOTE0003"});
    MostraConsole();
    driver.ExpectChooser(DialogKind::OpenFile, "Arquivo Retorno Recepção Física", arquivo.string());
    driver.ExpectMessage(MsgDlgType::Information, "Arquivo Importado com Sucesso! ");
    Importa([](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_EQ(d.B_importar->Caption, "Desfazer &Importar");
        EXPECT_TRUE(d.B_Detalhes->Enabled);
        // Order 602 ships one of its two units: a warning only.
        EXPECT_TRUE(d.tbsInconsistencias->TabVisible);
        EXPECT_EQ(d.Q_Inconsistencias.RecordCount(), 1);
        // An inconsistency of type A does not hold the import back: the three lots are taken over
        // all the same. An order that is not on the manifest, as in the next test, does.
        EXPECT_EQ(d.Q_Inconsistencias.FieldByName("TIPO").AsString(), "A");
        // The entry note is locked while the import stands and is free again after the undo.
        EXPECT_FALSE(d.DBEditNotaEntrada->Enabled);
    });
    // Three lines give three lots, and 2 units for order 601 plus 1 for 602 give 3 shipped. The
    // next check follows order 601: 2 units, 10.25 + 9.75 = 20 kg, and the item marked as shipped.
    EXPECT_EQ(Estado(), "arquivo 3 lotes 3 expedidos");
    EXPECT_EQ(Valor("SELECT QUANTIDADE_EXPEDIDO || '/' || QUANTIDADE_PESO || '/' || EXPEDIDO FROM TALVO_VEN.ITEM_PEDIDO "
                    "WHERE SEQUENCIAL_PEDIDO = 601")
                  .AsString(),
              "2/20/1");
    // The working table has to be empty once the import is through, or its rows would mix with
    // those of the next file.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.TEMP_REMESSA_ARMAZENAGEM").AsInteger(), 0);

    // The second call finds the import in place, so its click undoes it. No message is scripted,
    // as the undo neither asks nor reports.
    Importa([](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_EQ(d.B_importar->Caption, "&Importar");
        EXPECT_FALSE(d.B_Detalhes->Enabled);
        EXPECT_FALSE(d.tbsInconsistencias->TabVisible);
        EXPECT_TRUE(d.DBEditNotaEntrada->Enabled);
    });
    EXPECT_EQ(Estado(), "sem arquivo 0 lotes 0 expedidos");
}

TEST_F(RemessaArmazemTest, AMandatoryInconsistencyStoresTheFileButTakesNothingOverAndSaysBoth)
{
    Layout();
    // The first line is correct, but the second names an order outside the manifest. One mandatory
    // inconsistency stops the whole take-over, so the good line creates no lot either. The file
    // itself stays stored, which is why the button offers the undo.
    Arquivo({"000601000123  10.250LOTE0001", "000999000123   9.750LOTE0002"});
    MostraConsole();
    driver.ExpectChooser(DialogKind::OpenFile, "Arquivo Retorno Recepção Física", arquivo.string());
    // Both messages come, the inconsistency before the success, because storing the file did
    // succeed.
    driver.ExpectMessage(MsgDlgType::Information, "O Arquivo possui inconsistências. Por favor, verifique! ");
    driver.ExpectMessage(MsgDlgType::Information, "Arquivo Importado com Sucesso! ");
    Importa([](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_EQ(d.B_importar->Caption, "Desfazer &Importar");
        EXPECT_FALSE(d.B_Detalhes->Enabled);
        EXPECT_TRUE(d.tbsInconsistencias->TabVisible);
        EXPECT_EQ(d.Q_InconsistenciasObrigatorias.FieldByName("DESCRICAO").AsString(),
                  "Linha 2: o pedido 999 não pertence ao romaneio.");
    });
    EXPECT_EQ(Estado(), "arquivo 0 lotes 0 expedidos");
}

TEST_F(RemessaArmazemTest, TheDetailsListAProductsLotsByTheirLotIdDescending)
{
    // The lot texts run against the internal numbers: descending by number would give LOTE0005,
    // LOTE0001, LOTE0009. The expected order can therefore come only from the lot text.
    const std::pair<int, const char*> lotes[] = {{1, "LOTE0009"}, {2, "LOTE0001"}, {3, "LOTE0005"}};
    for (const auto& [id, lote] : lotes)
        db.Insert("TALVO_VEN.ITEM_PEDIDO_LOTE", {{"ID_ITEM_PEDIDO_LOTE", id}, {"SEQUENCIAL_PEDIDO", 601},
                                                 {"SEQUENCIAL_ITEM_PEDIDO", 1}, {"ID_LOTE", lote}, {"PESO", 10},
                                                 {"QUANTIDADE", 1}});
    // The dialog is created but not shown. Its query is given the manifest and opened directly, so
    // the order tested is the query's own.
    Owned<TF_Faturamento_Detalhe_Romaneio_Remessa> detalhes(Create<TF_Faturamento_Detalhe_Romaneio_Remessa>(nullptr));
    auto& lista = detalhes->Q_Item_Pedido_Lote;
    lista.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(501);
    lista.Open();
    std::string ordem;
    for (lista.First(); !lista.Eof(); lista.Next())
        ordem += lista.FieldByName("ID_LOTE").AsString() + " ";
    EXPECT_EQ(ordem, "LOTE0009 LOTE0005 LOTE0001 ");
}

TEST_F(RemessaArmazemTest, AFaultyLineRollsTheWholeImportBack)
{
    Layout();
    // Two good lines come before the faulty one, whose order number contains a letter. The whole
    // file has to fail with it, and the lots of the first two lines may not stay.
    Arquivo({"000601000123  10.250LOTE0001", "000601000123   9.750LOTE0002", "0006X2000124  10.000LOTE0003"});
    MostraConsole();
    driver.ExpectChooser(DialogKind::OpenFile, "Arquivo Retorno Recepção Física", arquivo.string());
    std::string erro;
    EsperaErro(erro);
    // The page is left for the undo: nothing is imported, the undo gives the import back.
    Importa([this](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_EQ(d.B_importar->Caption, "Desfazer &Importar");
        EXPECT_FALSE(d.B_Detalhes->Enabled);
        EXPECT_FALSE(d.DBEditNotaEntrada->Enabled);
        EXPECT_EQ(d.btn_nota_entrada->Color, clMenu);
        EXPECT_EQ(console->Q_Romaneio.State(), platform::db::DatasetState::Edit);
        // The undo has to work with no import behind it: it brings back the import caption and
        // frees the entry note, so the user can try another file.
        d.B_importar->click();
        EXPECT_EQ(d.B_importar->Caption, "&Importar");
        EXPECT_TRUE(d.DBEditNotaEntrada->Enabled);
    });
    // Searched for rather than compared, because the error window may show further lines around
    // the message.
    EXPECT_NE(erro.find("Arquivo de retorno, linha 3: o pedido \"0006X2\" não é um número"), std::string::npos) << erro;
    EXPECT_EQ(Estado(), "sem arquivo 0 lotes 0 expedidos");
    // Neither working rows nor divergences of the failed import may remain, so the rollback has to
    // cover them together with the lots and the stored file.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.TEMP_REMESSA_ARMAZENAGEM").AsInteger(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO_DIVERGENCIA").AsInteger(), 0);
}

TEST(PagamentoFreteRegras, ThePaymentDialogClosesOnlyWhenComponentsAndInstalmentsMatchTheContract)
{
    using U_Faturamento_Detalhe_RomaneioPagamentoFrete::RecusaFechamento;
    const std::string componentes = "O Valor Total dos Componentes deve ser igual ao Valor do Contrato. Por favor, verifique!";
    const std::string semParcela =
        "Quando o Tipo Pagamento for a Prazo é Necessário ter Pelo Menos uma Parcela. Por favor, verifique!";
    const std::string parcelas = "Quando o Tipo Pagamento for a Prazo é Necessário que a Somatória do Valor Parcelas mais "
                                 "o Adiantamento ser igual ao Valor do Contrato. Por favor, verifique!";
    struct Caso {
        double contrato;
        int tipo;
        double adiantamento, somaComponentes;
        int quantidade;
        double somaParcelas;
        std::string recusa;
    };
    // The components must equal the contract. Type 1 also needs at least one instalment, and
    // advance plus instalments must equal the contract; an advance of the full 1,000 does not
    // replace the instalment. A cent of difference is accepted: 200 + 800.01 passes, but 200.0004
    // + 800.01 is 1,000.0104 and is refused. In the last row 0.1 + 0.21 exceeds 0.3 by exactly a
    // cent in decimals, though by slightly more in binary, and passes.
    const Caso casos[] = {
        {1000, 0, 0, 1000.005, 0, 0, ""},
        {1000, 0, 0, 999.98, 0, 0, componentes},
        {1000, 0, 0, 0, 0, 0, componentes},
        {1000, 1, 200, 1000, 2, 800, ""},
        {1000, 1, 1000, 1000, 0, 0, semParcela},
        {1000, 1, 200, 1000, 1, 400, parcelas},
        {1000, 1, 200, 1000, 2, 800.01, ""},
        // the amounts' decimal values, not their binary difference: 0.0104 is more than a cent
        {1000, 0, 0, 1000.0104, 0, 0, componentes},
        {1000, 1, 200.0004, 1000, 2, 800.01, parcelas},
        {0.3, 1, 0.1, 0.3, 1, 0.21, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(RecusaFechamento(c.contrato, c.tipo, c.adiantamento, c.somaComponentes, c.quantidade, c.somaParcelas),
                  c.recusa)
            << c.somaComponentes << " " << c.somaParcelas;
}

TEST_F(FreteRomaneioTest, APaymentNeedsItsResponsibleTypeValueAndOneChannelInThisOrder)
{
    // A table in memory with the fields that the rule is given. A case sets the values it is about
    // and the others stay null, without any payment row in the database.
    platform::db::MemTable p{"Q_PagamentoFrete"};
    for (const char* campo : {"ID_RESPONSAVEL_PAGAMENTO", "TIPO_PAGAMENTO", "VALOR_TOTAL_FRETE", "CODIGO_BANCO", "VALOR_CONTRATO"})
        p.AddField(campo, platform::db::DataType::Float);
    for (const char* campo : {"CNPJ_EPEF", "AGENCIA", "CHAVE_PIX"})
        p.AddField(campo, platform::db::DataType::String, 60);
    p.Open();
    struct Caso {
        std::vector<std::pair<const char*, Variant>> valores;
        std::string recusa;
    };
    // Everything but the way of payment is filled, so a case built on this gets past the first
    // checks and reaches those of bank, agency, CNPJ and PIX key.
    const std::vector<std::pair<const char*, Variant>> base = {
        {"ID_RESPONSAVEL_PAGAMENTO", Variant(81)}, {"TIPO_PAGAMENTO", Variant(0)}, {"VALOR_TOTAL_FRETE", Variant(1000)},
        {"VALOR_CONTRATO", Variant(1000)}};
    // The additions come after the base values, and the loop below writes them in that order. A
    // field named twice therefore ends with the added value, which is how the last case turns the
    // contract value of 1,000 into 0.
    auto com = [&base](std::vector<std::pair<const char*, Variant>> mais) {
        auto v = base;
        v.insert(v.end(), mais.begin(), mais.end());
        return v;
    };
    // One of two ways is required: bank with agency, or CNPJ with PIX key. Both together are
    // refused, and so is a bank without agency or a CNPJ without key. The CNPJ ending in 80
    // differs from the accepted one in its last check digit. The last case has a complete way of
    // payment, so what remains to refuse is the contract value of 0.
    const Caso casos[] = {
        {{}, "É necessário informar o Responsável Pagamento. Por favor, verifique!"},
        {{{"ID_RESPONSAVEL_PAGAMENTO", Variant(81)}}, "É necessário informar o Tipo do Pagamento. Por favor, verifique!"},
        {com({}), "É necessário informar o CNPJ da IPEF. Por favor, verifique!"},
        {com({{"CODIGO_BANCO", Variant(1)}, {"AGENCIA", Variant("1234")}}), ""},
        {com({{"CODIGO_BANCO", Variant(1)}, {"AGENCIA", Variant("1234")}, {"CNPJ_EPEF", Variant("11.222.333/0001-81")}}),
         "Atenção! O Campo \"CNPJ da IPEF\" só deverá ser informado quando os campo \"Banco\" e \"Agencia\" não forem "
         "informados. "},
        {com({{"CODIGO_BANCO", Variant(1)}}), "É obrigatório informar a Agência. Por favor, verifique!"},
        {com({{"CNPJ_EPEF", Variant("11.222.333/0001-81")}}),
         "Atenção! Quando o campo \"CNPJ da IPEF\" for informado é necessário informar o campo \"Chave PIX\"."},
        {com({{"CNPJ_EPEF", Variant("11.222.333/0001-81")}, {"CHAVE_PIX", Variant("frete@cone.sul")}}), ""},
        {com({{"CNPJ_EPEF", Variant("11.222.333/0001-80")}, {"CHAVE_PIX", Variant("frete@cone.sul")}}),
         "CNPJ Inválido. Por favor, verifique!"},
        {com({{"CODIGO_BANCO", Variant(1)}, {"AGENCIA", Variant("1234")}, {"VALOR_CONTRATO", Variant(0)}}),
         "É necessário que o Valor Contrato seja Maior que Zero. Por favor, verifique!"},
    };
    for (const auto& c : casos) {
        // The row is judged before it is posted and then cancelled, so each case starts from an
        // empty row and the table stays empty between them.
        p.Append();
        for (const auto& [campo, valor] : c.valores)
            p.FieldByName(campo).SetValue(valor);
        EXPECT_EQ(U_Faturamento_Detalhe_RomaneioPagamentoFrete::RecusaPagamento(p), c.recusa) << c.recusa;
        p.Cancel();
    }
}

namespace {

class FreteDemoTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        hostdb::LoadDemo(db.Session());
    }
    void TearDown() override
    {
        // The console goes before the base class takes down the database that it works on.
        console.reset();
        CoreTest::TearDown();
    }
    // The console of a demo branch with its manifest ticked for "F&echamento".
    void Console(int empresa, double romaneio)
    {
        // The company is set before the console is created, so the console opens for that branch.
        // Unlike MostraConsole this leaves the state filters as they are, so the demo manifest has
        // to be one that the default search lists.
        db->SetCompany(Variant(empresa));
        console.reset(Create<TF_Faturamento>(nullptr));
        console->Show();
        console->B_Localiza->Click();
        ASSERT_TRUE(console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(romaneio)));
        console->Q_Romaneio.Edit();
        console->Q_Romaneio.FieldByName("SELECAO_EDOC").SetAsInteger(1);
        console->Q_Romaneio.Post();
    }
    ScriptedDriver driver;
    Owned<TF_Faturamento> console;
};

}

TEST_F(FreteDemoTest, TheWarehouseManifestShowsItsVouchersPaymentAndPalletsAndImportsTheSampleFile)
{
    Console(12, 1104);
    // The sample file is found from the directory of the test sources, two levels up and down into
    // the demo directory, so the test does not depend on the working directory.
    const auto arquivo = std::filesystem::path(talvo::test::SourcePath("tests/billing")) / ".." / ".." / "hostdb" / "demo" / "frete_retorno_armazem.txt";
    // Chooser and message are scripted in the order of the import, which is clicked only after
    // vouchers, payment and pallets have been looked at.
    driver.ExpectChooser(DialogKind::OpenFile, "Arquivo Retorno Recepção Física", arquivo.string());
    driver.ExpectMessage(MsgDlgType::Information, "Arquivo Importado com Sucesso! ");
    driver.OnModal("TF_Faturamento_Detalhe_Romaneio", [this](Form& form) {
        auto& d = static_cast<TF_Faturamento_Detalhe_Romaneio&>(form);
        EXPECT_FALSE(console->frete);
        EXPECT_TRUE(d.tbsTransporte->TabVisible);
        EXPECT_EQ(d.Q_CteValePedagio.RecordCount(), 1);
        EXPECT_EQ(d.grdValePedagio->FooterText(0), "86,40");
        ASSERT_EQ(d.Q_PagamentoFrete.RecordCount(), 1);
        EXPECT_EQ(d.Q_PagamentoFrete.FieldByName("DESC_PAGAMENTO").AsString(), "Pagamento a Prazo");
        EXPECT_TRUE(d.btnControlePallet->Visible);
        // The pallets of the boneless lots are stored before the manifest is saved by the import.
        driver.OnModal("TF_ControlePallet", [](Form& janela) {
            auto& p = static_cast<TF_ControlePallet&>(janela);
            ASSERT_TRUE(p.q_pedidos.Locate("SEQUENCIAL_PEDIDO", Variant(11006)));
            EXPECT_EQ(p.q_pedidos.FieldByName("QUANTIDADE_PALLET").AsInteger(), 2);
            p.B_Grava->click();
        });
        d.btnControlePallet->click();
        EXPECT_TRUE(d.TabExpedicaoArmazem->TabVisible);
        d.PageControl1->select_page(d.TabExpedicaoArmazem);
        d.B_importar->click();
        EXPECT_EQ(d.B_importar->Caption, "Desfazer &Importar");
        EXPECT_TRUE(d.B_Detalhes->Enabled);
        // The lots taken over, grouped by order and then product, each group and the list summed.
        driver.OnModal("TF_Faturamento_Detalhe_Romaneio_Remessa", [](Form& janela) {
            auto& detalhes = static_cast<TF_Faturamento_Detalhe_Romaneio_Remessa&>(janela);
            auto& grade = *detalhes.cxGrid1DBTableView1;
            const auto& linhas = grade.Rows();
            // The two ASSERTs guard the indexes used below. The first row has to be the order's
            // group, the second the product's group inside it and the third a lot, which is what
            // grouping by order and then product gives.
            ASSERT_GE(linhas.size(), 3u);
            ASSERT_TRUE(linhas[0].Group && linhas[1].Group && !linhas[2].Group);
            EXPECT_EQ(linhas[0].GroupColumn->FieldName, "SEQUENCIAL_PEDIDO");
            EXPECT_EQ(linhas[1].GroupColumn->FieldName, "DESC_PRODUTO");
            EXPECT_EQ(linhas[1].Summaries.size(), 2u);
            EXPECT_EQ(grade.VisibleColumns().size(), 5u);
            // One unit a lot.
            EXPECT_EQ(grade.FooterText(*grade.GetColumnByFieldName("QUANTIDADE")),
                      std::to_string(detalhes.Q_Item_Pedido_Lote.RecordCount()));
            janela.ModalResult = mrCancel;
        });
        d.B_Detalhes->click();
        d.ModalResult = mrCancel;
    });
    console->b_fechamento->click();
    driver.Verify();
    // The lots carry the manifest's number in SEQUENCIAL_ROMANEIO_REMESSA, which separates them
    // from any others in the demo data; the sample file brings five.
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_ROMANEIO_REMESSA = 1104")
                  .rows.at(0).at(0).AsInteger(),
              5);
}

TEST_F(FreteDemoTest, TheKmBandCarrierGivesTheManifestItsBandsFreight)
{
    Console(11, 1102);
    driver.OnModal("TF_Faturamento_Detalhe_Romaneio", [this](Form& form) {
        auto& d = static_cast<TF_Faturamento_Detalhe_Romaneio&>(form);
        EXPECT_TRUE(console->frete);
        // 400.00 and 2.50 a km over the sector's 350 km.
        EXPECT_DOUBLE_EQ(console->Q_Romaneio.FieldByName("VALOR_FRETE_TABELA").AsFloat(), 1275);
        // The value is 400 + 350 x 2.50 = 400 + 875 = 1,275. The caption names the unit of the
        // price, Km here against Kg for the price by weight in the other fixture.
        EXPECT_EQ(d.LbValorFrete->Caption, "Valor Frete (Km)");
        driver.ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", mrNo);
        d.ModalResult = mrCancel;
    });
    console->b_fechamento->click();
    driver.Verify();
}

TEST_F(FreteRomaneioTest, ItemsWithoutReaderOfTheOtherBranchWriteNetWeightLessPackagingAndMarkTheOrderShipped)
{
    Parametros(0);
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET FECHAMENTO_FRETE_FATURAMENTO = 0");
    // With this line of business the dialog offers the Brovenza page for items without reader and
    // hides the ordinary one, which the checks at the start of the script confirm.
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET RAMO_ATIVIDADE = 'OUTR'");
    // A gross weight of 10 gives order 601 a quantity of 8, as 10 / 1.25, and order 602 one of 10.
    // These are the ordered quantities shown in the grid and in the totals below.
    Manifesto(9, 10, 10);
    db.Insert("TALVO_VEN.EMBALAGEM", {{"ID_EMBALAGEM", 1}, {"DESCRICAO", "Caixa"}, {"PESO", 0.5}});
    // The rows go by the item's unit kind, not its product's.
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET ID_EMBALAGEM = 1, TIPO_UNIDADE_MEDIDA = 'U' WHERE CODIGO_PRODUTO = 123");
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET TIPO_UNIDADE_MEDIDA = 'P' WHERE CODIGO_PRODUTO = 124");
    // Item and product get opposite units: order 601 goes by weight on the item though its product
    // goes by unit, and 602 the other way round. The format shows which was followed, 8,000 for a
    // weight and 10 for a count.
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'P' WHERE SEQUENCIAL_PEDIDO = 601");
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'U' WHERE SEQUENCIAL_PEDIDO = 602");
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET MODO_EMBARQUE = 'B', QUANTIDADE_EXPEDIDO = 1, QUANTIDADE_PESO = 1");
    // The item of order 601 stays shipped and that of 602 does not, while both orders start as not
    // shipped. This is the difference that the last check of the test reads from the orders.
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET EXPEDIDO = 0 WHERE SEQUENCIAL_PEDIDO = 602");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET EXPEDIDO = 0");
    // The only lot, 7.25 kg in 3 units, is what the two shipped totals show. The items carry a
    // shipped quantity of 1 each, so the totals must come from the lots.
    db.Insert("TALVO_VEN.ITEM_PEDIDO_LOTE", {{"ID_ITEM_PEDIDO_LOTE", 1}, {"SEQUENCIAL_PEDIDO", 601},
                                             {"SEQUENCIAL_ITEM_PEDIDO", 1}, {"PESO", 7.25}, {"QUANTIDADE", 3}});
    MostraConsole();
    driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Quantidade não pode ser menor ou igual a zero. Por favor, verifique!");
    driver.OnModal("TF_Faturamento_Detalhe_Romaneio", [this](Form& form) {
        auto& d = static_cast<TF_Faturamento_Detalhe_Romaneio&>(form);
        ASSERT_TRUE(d.TabPedidoSemLeitorBrovenza->TabVisible);
        EXPECT_FALSE(d.TabPedidoSemLeitor->TabVisible);
        auto& q = d.Q_ItensSemLeitorBrovenza;
        ASSERT_EQ(q.RecordCount(), 2);
        // The ordered quantity by the row's unit; beside the grid the ordered and shipped totals.
        ASSERT_TRUE(q.Locate("SEQUENCIAL_PEDIDO", Variant(601)));
        EXPECT_EQ(q.FieldByName("QUANTIDADE_PEDIDO").DisplayText(), "8,000");
        ASSERT_TRUE(q.Locate("SEQUENCIAL_PEDIDO", Variant(602)));
        EXPECT_EQ(q.FieldByName("QUANTIDADE_PEDIDO").DisplayText(), "10");
        const std::tuple<DBEdit*, const char*, const char*> totais[] = {
            {d.edtTotalPedidoPeso, "Total Pedido Peso", "8,000"},
            {d.edtTotalPedidoUnd, "Total Pedido Unidade", "10"},
            {d.edtTotalExpedidoPeso, "Total Expedido Peso", "7,250"},
            {d.edtTotalExpedidoUnd, "Total Expedido Unidade", "3,00"}};
        for (const auto& [total, dica, texto] : totais) {
            EXPECT_EQ(total->Hint, dica);
            EXPECT_EQ(total->Text(), texto) << dica;
        }
        struct Linha {
            int pedido;
            double pesoBruto, quantidade;
        };
        // 3 boxes of 0.5 kg in 30 kg; 12 units without a weight; then a quantity of 0, refused.
        for (const Linha& l : {Linha{601, 30, 3}, Linha{602, 0, 12}, Linha{602, 5, 0}}) {
            ASSERT_TRUE(q.Locate("SEQUENCIAL_PEDIDO", Variant(l.pedido)));
            // The net weight is the gross weight less the packaging: 30 - 3 x 0.5 = 28.5. The
            // second row has no gross weight and takes its quantity of 12 as both weights. The
            // third is refused when it is posted.
            q.Edit();
            q.FieldByName("PESO_BRUTO").SetAsFloat(l.pesoBruto);
            q.FieldByName("QUANTIDADE_EXPEDIDA").SetAsFloat(l.quantidade);
            // A refused post ends in EAbort after the warning. Cancel then drops the typed 5 and
            // 0, so the 12 stored by the row before stays in the table.
            try {
                q.Post();
            } catch (const platform::db::EAbort&) {
                q.Cancel();
            }
        }
        driver.ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", mrNo);
        d.ModalResult = mrCancel;
    });
    console->b_fechamento->click();
    driver.Verify();
    // The order is net weight, gross weight, shipped quantity and quantity to bill. The values are
    // stored when a row is posted, so answering No to the save question does not take them back.
    const std::pair<int, const char*> esperados[] = {{601, "28,5/30/3/3"}, {602, "12/12/12/12"}};
    for (const auto& [pedido, valores] : esperados)
        EXPECT_EQ(Valor("SELECT QUANTIDADE_PESO || '/' || QUANTIDADE_PESO_BRUTO || '/' || QUANTIDADE_EXPEDIDO || '/' || "
                        "QUANTIDADE_FATURAR FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = " +
                        std::to_string(pedido))
                      .AsString(),
                  valores);
    // The order whose items are all shipped is shipped; the other is not.
    EXPECT_EQ(Valor("SELECT MAX(CASE WHEN SEQUENCIAL_PEDIDO = 601 THEN EXPEDIDO END) || '/' || "
                    "MAX(CASE WHEN SEQUENCIAL_PEDIDO = 602 THEN EXPEDIDO END) FROM TALVO_VEN.PEDIDO")
                  .AsString(),
              "1/0");
}

TEST_F(FreteRomaneioTest, SavingStoresTheRowStillBeingTypedOnTheItemsWithoutReaderPage)
{
    Parametros(0);
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET FECHAMENTO_FRETE_FATURAMENTO = 0");
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET RAMO_ATIVIDADE = 'OUTR'");
    Manifesto(9, 10, 10);
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET MODO_EMBARQUE = 'B', QUANTIDADE_EXPEDIDO = 1, QUANTIDADE_PESO = 1");
    MostraConsole();
    driver.OnModal("TF_Faturamento_Detalhe_Romaneio", [](Form& form) {
        auto& d = static_cast<TF_Faturamento_Detalhe_Romaneio&>(form);
        ASSERT_TRUE(d.TabPedidoSemLeitorBrovenza->TabVisible);
        d.PageControl1->select_page(d.TabPedidoSemLeitorBrovenza);
        auto& q = d.Q_ItensSemLeitorBrovenza;
        ASSERT_TRUE(q.Locate("SEQUENCIAL_PEDIDO", Variant(602)));
        // The row is edited but not posted when the save button is clicked, so saving has to post
        // it first. With no gross weight the 12 goes into both weights and replaces the 1 set
        // before the dialog opened.
        q.Edit();
        q.FieldByName("PESO_BRUTO").SetAsFloat(0);
        q.FieldByName("QUANTIDADE_EXPEDIDA").SetAsFloat(12);
        d.B_Grava->click();
    });
    console->b_fechamento->click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT QUANTIDADE_PESO || '/' || QUANTIDADE_PESO_BRUTO || '/' || QUANTIDADE_EXPEDIDO FROM "
                    "TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 602")
                  .AsString(),
              "12/12/12");
}

TEST_F(FreteRomaneioTest, TheExportLotPageShowsOnlyForLotExportOrdersListsTheirLinksAndDeletesOne)
{
    Parametros(0);
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET FECHAMENTO_FRETE_FATURAMENTO = 0");
    Manifesto(0);
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET CODIGO_MATERIAL = 9001 WHERE CODIGO_PRODUTO = 123");
    db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 801}, {"SITUACAO", "A"}, {"NUMERO_DOCUMENTO", 4321}});
    // The lot invoice holds 1,000 of material 9001, the one given to product 123 above. Both links
    // inserted below draw on this quantity.
    db.Insert("TALVO_NFE.ITEM_NOTA", {{"ID_ITEM_NOTA", 1}, {"ID_NOTA_FISCAL", 801}, {"ORIGEM", "0"},
                                      {"CODIGO_MATERIAL", 9001}, {"QUANTIDADE", 1000}, {"CFOP", 5501}});
    db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 811}, {"ID_NOTA_FISCAL", 801}, {"NOTA_SAIDA", 4321},
                                       {"SERIE", "1"}, {"CODIGO_CLIENTE", 72}});
    for (auto [id, pedido, quantidade] : {std::tuple{1, 601, 300}, std::tuple{2, 9999, 200}})
        db.Insert("TALVO_VEN.ITEM_PEDIDO_EXPORTACAO",
                  {{"ID_ITEM_PEDIDO_EXPORTACAO", id}, {"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ITEM_PEDIDO", 1},
                   {"CODIGO_PRODUTO", 123}, {"CODIGO_MATERIAL", 9001}, {"QUANTIDADE_EXPORTADA", quantidade},
                   {"NUMERO_RE", "RE-1"}, {"SEQUENCIAL_NOTA_SAIDA", 811}});
    // The order category decides whether the page appears: with 0 it is hidden and its list is not
    // even opened, with 1 it shows. The links exist in both rounds, so their presence alone does
    // not bring the page up.
    for (int lote : {0, 1}) {
        db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET VENDA_EXPORTACAO_LOTE = " + std::to_string(lote));
        MostraConsole();
        driver.OnModal("TF_Faturamento_Detalhe_Romaneio", [this, lote](Form& form) {
            auto& d = static_cast<TF_Faturamento_Detalhe_Romaneio&>(form);
            // Both rounds leave the dialog in the same way. The question has to be scripted before
            // the cancel closes the dialog, so the two are kept together.
            const auto sai = [this, &d] {
                driver.ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", mrNo);
                d.ModalResult = mrCancel;
            };
            ASSERT_EQ(d.tabRemessaFormacaoLote->TabVisible, lote == 1);
            if (lote == 0) {
                EXPECT_FALSE(d.Q_ItemPedidoExportacao.Active());
                sai();
                return;
            }
            EXPECT_EQ(d.PageControl1->ActivePage(), d.tabRemessaFormacaoLote);
            // A sealed manifest locks the lot links with the other pages; clearing the seal gives them back.
            d.AtualizaEstadoFechamento("L-1");
            EXPECT_FALSE(d.btnInserirRemessaFormacaoLote->Enabled);
            EXPECT_TRUE(d.grdRemessaFormacao->ReadOnly);
            // A blank counts as no seal, so the page opens up again.
            d.AtualizaEstadoFechamento(" ");
            EXPECT_TRUE(d.btnInserirRemessaFormacaoLote->Enabled);
            EXPECT_FALSE(d.grdRemessaFormacao->ReadOnly);
            auto& lista = d.Q_ItemPedidoExportacao;
            ASSERT_EQ(lista.RecordCount(), 1);
            // Link 2 belongs to order 9999, which is not on the manifest, so it is not listed, but
            // it still uses up the invoice: 1,000 - 200 leaves 800. The 300 of the listed link
            // itself is not taken off.
            EXPECT_EQ(lista.FieldByName("QUANTIDADE_ENVIADA").AsFloat(), 800);
            EXPECT_EQ(lista.FieldByName("QUEBRA_1_PEDIDO").AsString(), "601 - Cliente 71");
            // The link sits under its order's group and, inside it, its lot invoice's; four columns show.
            const auto& linhas = d.grdRemessaFormacaoDBTableView1->Rows();
            ASSERT_EQ(linhas.size(), 3u);
            EXPECT_TRUE(linhas[0].Group && linhas[1].Group && !linhas[2].Group);
            EXPECT_EQ(linhas[0].Text, "Pedido: : 601 - Cliente 71");
            EXPECT_EQ(linhas[1].Text.rfind("NFe : Formação Lote  - 4321 - Série: 1 - Emissão: ", 0), 0u) << linhas[1].Text;
            EXPECT_EQ(d.grdRemessaFormacaoDBTableView1->VisibleColumns().size(), 4u);
            // The dialog opens for the manifest; the list is read again when it ends.
            driver.OnModal("TF_FaturamentoRemessaFormacaoLote", [](Form& janela) {
                EXPECT_EQ(static_cast<TF_FaturamentoRemessaFormacaoLote&>(janela).FSequencialRomaneio, 501);
                janela.ModalResult = mrCancel;
            });
            // The quantity is changed behind the open list, so the 250 can appear only if the list
            // was read again, and it has to be even though the dialog is cancelled.
            db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO_EXPORTACAO SET QUANTIDADE_EXPORTADA = 250 WHERE "
                        "ID_ITEM_PEDIDO_EXPORTACAO = 1");
            d.btnInserirRemessaFormacaoLoteClick(nullptr);
            EXPECT_EQ(lista.FieldByName("QUANTIDADE_EXPORTADA").AsFloat(), 250);
            // No has to keep the row, or the list would be empty before the second call; Yes then
            // deletes it.
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir o registro?", mrNo);
            d.btnExcluirRemessaFormacaoLoteClick(nullptr);
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir o registro?", mrYes);
            d.btnExcluirRemessaFormacaoLoteClick(nullptr);
            EXPECT_TRUE(lista.IsEmpty());
            sai();
        });
        console->b_fechamento->click();
        driver.Verify();
    }
    // The row that remains is the link of order 9999, so the deletion took only the listed one.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO").AsFloat(), 1);
}

TEST_F(FreteDemoTest, TheLotExportManifestOpensItsPageAndLinksItsOrderToTheLotInvoice)
{
    Console(12, 1105);
    driver.OnModal("TF_Faturamento_Detalhe_Romaneio", [this](Form& form) {
        auto& d = static_cast<TF_Faturamento_Detalhe_Romaneio&>(form);
        ASSERT_TRUE(d.tabRemessaFormacaoLote->TabVisible);
        EXPECT_TRUE(d.Q_ItemPedidoExportacao.IsEmpty());
        driver.OnModal("TF_FaturamentoRemessaFormacaoLote", [](Form& janela) {
            auto& l = static_cast<TF_FaturamentoRemessaFormacaoLote&>(janela);
            // The manifest's order is already filled in when the window opens, so the script
            // starts with the invoice.
            EXPECT_EQ(l.edtPedido->Value(), 11008);
            EXPECT_EQ(l.lblNomeFantasia->Caption, "Conesul");
            // Values set in code do not leave the box, so the exit handler is called after each.
            // The invoice's exit has to run first, because it brings the items whose balance is
            // checked next.
            l.edtNFeLote->SetValue(1101);
            l.edtNFeLoteExit(l.edtNFeLote);
            ASSERT_EQ(l.Q_Itens.RecordCount(), 1);
            EXPECT_EQ(l.Q_Itens.FieldByName("SALDO_REMESSA").AsFloat(), 700);
            l.edtNumeroRE->SetText("2401105-001");
            l.edtNumeroREExit(l.edtNumeroRE);
            l.B_ConfirmarClick(l.B_Confirmar);
        });
        d.btnInserirRemessaFormacaoLoteClick(nullptr);
        // The order takes 400 of the 700 that the invoice has left. QUANTIDADE_ENVIADA still shows
        // 700 and not 300, since the link itself is not taken off, as in the other export test.
        ASSERT_EQ(d.Q_ItemPedidoExportacao.RecordCount(), 1);
        EXPECT_EQ(d.Q_ItemPedidoExportacao.FieldByName("QUANTIDADE_EXPORTADA").AsFloat(), 400);
        EXPECT_EQ(d.Q_ItemPedidoExportacao.FieldByName("QUANTIDADE_ENVIADA").AsFloat(), 700);
        driver.ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", mrNo);
        d.ModalResult = mrCancel;
    });
    console->b_fechamento->click();
    driver.Verify();
}

TEST_F(FreteDemoTest, TheAdvanceIsFreedByThePaymentTypeAndOnlyTheFieldJustLeftGivesTheCnpjUp)
{
    // The demo payment is set to type 0 without advance, and its instalments are deleted, so the
    // window opens with the advance locked. This has to happen before the console and its dialogs
    // read the payment.
    db->Execute("UPDATE TALVO_FIS.ROMANEIO_PAGAMENTO_FRETE SET TIPO_PAGAMENTO = 0, VALOR_ADIANTAMENTO = 0, "
                "PERMITE_ANTECIPAR_ADIANTAMENTO = 0 WHERE ID_ROMANEIO_PAGAMENTO_FRETE = 1101");
    db->Execute("DELETE FROM TALVO_FIS.ROMANEIO_PAGAMENTO_PRAZO WHERE ID_ROMANEIO_PAGAMENTO_FRETE = 1101");
    Console(12, 1104);
    driver.OnModal("TF_Faturamento_Detalhe_Romaneio", [this](Form& form) {
        auto& d = static_cast<TF_Faturamento_Detalhe_Romaneio&>(form);
        driver.OnModal("TF_Faturamento_Detalhe_RomaneioPagamentoFrete", [](Form& janela) {
            auto& p = static_cast<TF_Faturamento_Detalhe_RomaneioPagamentoFrete&>(janela);
            auto& pagamento = *p.MainTable;
            // Lock, tab stop and colour go together: a locked box is passed over by the Tab key
            // and takes the menu colour, a free one is reached and white.
            const auto adiantamento = [&p](bool Livre) {
                EXPECT_EQ(p.DBEditValorAdiantamento->ReadOnly, !Livre);
                EXPECT_EQ(p.DBEditValorAdiantamento->TabStop, Livre);
                EXPECT_EQ(p.DBEditValorAdiantamento->Color, Livre ? clWhite : clMenu);
            };
            adiantamento(false);
            if (pagamento.State() != platform::db::DatasetState::Edit)
                pagamento.Edit();
            // Leaving the type's box runs its rule.
            p.cbTipoPagamento->focus();
            // The type is written while its box has the focus. Moving on to the next box runs the
            // exit rule, which frees the advance and shows the page of the instalments.
            pagamento.FieldByName("TIPO_PAGAMENTO").SetAsInteger(1);
            p.DBEditValorTotalFrete->focus();
            adiantamento(true);
            EXPECT_TRUE(p.tbsPrazo->TabVisible);
            // A bank with a CNPJ: leaving the empty agency keeps the CNPJ, leaving the filled bank clears it.
            for (const char* vazio : {"AGENCIA", "DIGITO_AGENCIA"})
                pagamento.FieldByName(vazio).Clear();
            pagamento.FieldByName("CODIGO_BANCO").SetAsInteger(1);
            pagamento.FieldByName("CNPJ_EPEF").SetAsString("11222333000181");
            // Agency and digit are both empty, so the CNPJ survives their exits although a bank is
            // filled in: what counts is the field just left. The CNPJ box is locked all the same,
            // because there is a bank.
            p.DBEditAgenciaExit(nullptr);
            p.DBEditDigitoExit(nullptr);
            EXPECT_FALSE(pagamento.FieldByName("CNPJ_EPEF").IsNull());
            EXPECT_FALSE(p.DBEditCnpjEpef->Enabled);
            // The bank is filled, so leaving it gives the CNPJ up and fills in the bank's name.
            p.DBEditBancoExit(nullptr);
            EXPECT_TRUE(pagamento.FieldByName("CNPJ_EPEF").IsNull());
            EXPECT_EQ(pagamento.FieldByName("NOME_BANCO").AsString(), "Banco do Brasil");
            // A CNPJ typed over the bank: leaving it clears the bank with its name, the agency and the digit.
            pagamento.FieldByName("AGENCIA").SetAsString("1234");
            // Set in code, since the box was locked while there was a bank. Now the CNPJ is the
            // filled field just left, so it wins over the bank's data.
            pagamento.FieldByName("CNPJ_EPEF").SetAsString("11222333000181");
            p.DBEditCnpjEpefExit(nullptr);
            for (const char* limpo : {"CODIGO_BANCO", "NOME_BANCO", "AGENCIA", "DIGITO_AGENCIA"})
                EXPECT_TRUE(pagamento.FieldByName(limpo).IsNull()) << limpo;
            EXPECT_FALSE(p.DBEditBanco->Enabled) << "the bank waits for the CNPJ to be emptied";
            // The row is given up before the window closes, so the values tried here do not reach
            // the payment table.
            pagamento.Cancel();
            p.ModalResult = mrCancel;
        });
        d.B_ModPagFreteClick(nullptr);
        driver.ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", mrNo);
        d.ModalResult = mrCancel;
    });
    console->b_fechamento->click();
    driver.Verify();
}

TEST_F(FreteDemoTest, ThePaymentDialogsSearchesWriteTheChosenCodeAndRunItsExit)
{
    Console(12, 1104);
    driver.OnModal("TF_Faturamento_Detalhe_Romaneio", [this](Form& form) {
        auto& d = static_cast<TF_Faturamento_Detalhe_Romaneio&>(form);
        driver.OnModal("TF_Faturamento_Detalhe_RomaneioPagamentoFrete", [this, &d](Form& janela) {
            auto& p = static_cast<TF_Faturamento_Detalhe_RomaneioPagamentoFrete&>(janela);
            EXPECT_TRUE(p.btnPesquisaBanco->Enabled);
            // Builds the script that picks one code in the search window. The returned function
            // keeps the pointer and not a copy of the text, so it needs string literals, which
            // live as long as the program. The code is converted to a number because the column is
            // searched by number.
            const auto escolhe = [](const char* Codigo) {
                return [Codigo](Form&) {
                    TF_PesquisaGlobal5& f = *F_PesquisaGlobal5;
                    ASSERT_TRUE(f.Query.Locate("Código", Variant(std::stod(Codigo))));
                    f.B_OK->click();
                };
            };
            driver.OnModal("F_PesquisaGlobal5", escolhe("1"));
            // F3 in the box opens the search. The chosen code goes into the row, and the name that
            // comes with it shows that the box's exit was run too, without the focus being moved.
            p.DBEditBanco->key_down(VK_F3);
            EXPECT_EQ(p.MainTable->FieldByName("CODIGO_BANCO").AsInteger(), 1);
            // The names are the payment row's own columns, which the closing dialog's list shows.
            EXPECT_EQ(p.MainTable->FieldByName("NOME_BANCO").AsString(), "Banco do Brasil");
            EXPECT_EQ(p.lblNomeBanco->Caption, "Banco do Brasil");
            // A cancelled search has to leave the responsible as it was, 1105. The confirmed one
            // after it changes the code to 1103 together with the name.
            driver.OnModal("F_PesquisaGlobal5", [](Form& f) { f.ModalResult = mrCancel; });
            p.btnPesquisaResponsavel->click();
            EXPECT_EQ(p.MainTable->FieldByName("ID_RESPONSAVEL_PAGAMENTO").AsInteger(), 1105);
            driver.OnModal("F_PesquisaGlobal5", escolhe("1103"));
            p.DBEditResponsavel->key_down(VK_F3);
            EXPECT_EQ(p.MainTable->FieldByName("ID_RESPONSAVEL_PAGAMENTO").AsInteger(), 1103);
            EXPECT_EQ(p.MainTable->FieldByName("FANTASIA").AsString(), "Açougue Conesul");
            // The list behind the window shows the new name before anything is posted, so both
            // windows work on the same payment row.
            EXPECT_EQ(d.Q_PagamentoFrete.FieldByName("FANTASIA").AsString(), "Açougue Conesul");
            EXPECT_EQ(p.lblFantasia->Caption, "Açougue Conesul");
            // Cancelled rather than posted, so the demo payment keeps its bank and responsible and
            // the window can close without saving.
            p.MainTable->Cancel();
            p.ModalResult = mrCancel;
        });
        d.B_ModPagFreteClick(nullptr);
        driver.ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", mrNo);
        d.ModalResult = mrCancel;
    });
    console->b_fechamento->click();
    driver.Verify();
}
