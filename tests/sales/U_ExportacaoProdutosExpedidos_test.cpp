#include "tests/core/CoreFixture.h"

#include "platform/db/Errors.h"
#include "core/C_PesquisaGlobal2.h"
#include "platform/db/engine/Error.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ScriptedDriver.h"
#include "sales/U_ExportacaoProdutosExpedidos.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

using namespace U_ExportacaoProdutosExpedidos;
using platform::ui::MsgDlgType;

TEST(ExportacaoProdutosExpedidos, MoveStatementsBySite)
{
    const std::string local = SqlMoveCaixa(kLocal, kLocal);
    EXPECT_EQ(local.find("PKG_RPL"), std::string::npos);
    EXPECT_EQ(local.find("@MASTER"), std::string::npos);
    const std::string remoto = SqlMoveCaixa(kRemoto, kRemoto);
    EXPECT_NE(remoto.find("TALVO.PKG_RPL.ENABLE_REPLICATION_MODE@MASTER;"), std::string::npos);
    EXPECT_EQ(remoto.find("TALVO.PKG_RPL.ENABLE_REPLICATION_MODE;"), std::string::npos);
    EXPECT_NE(remoto.find("ATUALIZA_CONSIST_ITEM_RECEPCAO@MASTER"), std::string::npos);
    // Local to master: both sites switch replication on, copy to the master's table, delete locally,
    // and switch it off again also on an error.
    const std::string ida = SqlMoveCaixa(kLocal, kRemoto);
    for (const char* parte :
         {"TALVO.PKG_RPL.ENABLE_REPLICATION_MODE;", "TALVO.PKG_RPL.ENABLE_REPLICATION_MODE@MASTER;",
          "INSERT INTO TALVO_VEN.ITEM_PEDIDO_LOTE@MASTER", "TALVO_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL@MASTER",
          "DELETE FROM TALVO_VEN.ITEM_PEDIDO_LOTE WHERE", "EXCEPTION WHEN OTHERS THEN"})
        EXPECT_NE(ida.find(parte), std::string::npos) << parte;
    EXPECT_LT(ida.find("ENABLE_REPLICATION_MODE@MASTER"), ida.find("INSERT"));
    EXPECT_LT(ida.find("DELETE"), ida.find("DISABLE_REPLICATION_MODE"));
    EXPECT_NE(SqlMoveCaixa(kRemoto, kLocal).find("FROM TALVO_VEN.ITEM_PEDIDO_LOTE@MASTER L"), std::string::npos);
    EXPECT_NE(SqlCaixas(kRemoto).find("TALVO_VEN.ITEM_PEDIDO_LOTE@MASTER L"), std::string::npos);
}

// A master site of the test's own, the file the deployment's [dblink] setting names (the
// fixture's settings, put back by its TearDown).
class SitioMaster {
public:
    SitioMaster()
    {
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
        std::ofstream(pasta / "talvo.ini") << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n[dblink]\nMASTER="
                                           << (pasta / "master.db").string() << "\n";
        platform::os::Settings::SetCurrent(platform::os::Settings({pasta / "talvo.ini"}));
    }
    ~SitioMaster() { std::filesystem::remove_all(pasta); }
    SitioMaster(const SitioMaster&) = delete;
    SitioMaster& operator=(const SitioMaster&) = delete;

    // Rows written on the master site in one transaction.
    static void Grava(hostdb::Fixture& db, std::initializer_list<const char*> Sqls)
    {
        db->StartTransaction();
        for (const char* sql : Sqls) db->Execute(sql);
        db->Commit();
    }

private:
    const std::filesystem::path pasta =
        std::filesystem::temp_directory_path() / ("exportacao_master_" + std::to_string(::getpid()));
};

// Order 500 with three boxes of product 71 and one of 73, order 501 with an item of 71 only.
class ExportacaoTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 21}, {"RAZAO_SOCIAL", "Açougue Ltda"}});
        for (int p : {71, 73})
            db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", p}, {"CODIGO_PRODUTO", p}, {"DESCRICAO", p == 71 ? "Picanha" : "Cupim"}});
        for (int pedido : {500, 501})
            db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", pedido}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 21},
                                           {"SITUACAO", "A"}});
        db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 500}, {"SEQUENCIAL_ITEM_PEDIDO", 1}, {"SEQUENCIAL_PRODUTO", 71}});
        db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 500}, {"SEQUENCIAL_ITEM_PEDIDO", 2}, {"SEQUENCIAL_PRODUTO", 73}});
        db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 501}, {"SEQUENCIAL_ITEM_PEDIDO", 3}, {"SEQUENCIAL_PRODUTO", 71}});
        for (int caixa : {1, 2, 3, 4})
            db.Insert("TALVO_VEN.ITEM_PEDIDO_LOTE",
                      {{"ID_ITEM_PEDIDO_LOTE", caixa}, {"SEQUENCIAL_PEDIDO", 500}, {"SEQUENCIAL_ITEM_PEDIDO", caixa == 4 ? 2 : 1},
                       {"SEQUENCIAL_PRODUTO", caixa == 4 ? 73 : 71}, {"NUMERO_CAIXA", "CX" + std::to_string(caixa)},
                       {"PESO", 10}, {"QUANTIDADE", 1}});
        f.reset(new TF_ExportacaoProdutosExpedidos(nullptr));
        f->nedtPedOrigem->SetValue(500);
        f->nedtPedOrigemExit();
        f->nedtPedDestino->SetValue(501);
        f->nedtPedDestinoExit();
        f->Edt_ItemOrigemExit();
        f->Edt_ItemDestinoExit();
    }
    void TearDown() override
    {
        f.reset();
        driver.Verify();
        CoreTest::TearDown();
    }
    std::string Coluna(const std::string& Sql)
    {
        std::string out;
        for (const auto& linha : db->Execute(Sql).rows) out += (out.empty() ? "" : ",") + linha.at(0).AsString();
        return out;
    }
    // The label control rows: box, origin order > target order.
    std::string Controles()
    {
        return Coluna("SELECT NUMERO_CAIXA || ':' || SEQUENCIAL_PEDIDO_ORIGEM || '>' || SEQUENCIAL_PEDIDO_DESTINO FROM "
                      "TALVO_VEN.CONTROLE_ETIQUETA ORDER BY 1");
    }
    void Confirma(const char* Texto) { driver.ExpectMessage(MsgDlgType::Confirmation, Texto, platform::ui::mrYes); }

    platform::ui::ScriptedDriver driver;
    std::unique_ptr<TF_ExportacaoProdutosExpedidos> f;
};

TEST_F(ExportacaoTest, SelectedBoxesMoveEachWithItsControlRowAndComeBackWithout)
{
    // The clerk picks rows in the grids of the form on the screen.
    driver.OnModal("F_ExportacaoProdutosExpedidos", [this](platform::ui::Form&) {
        EXPECT_EQ(f->link_PedidoOrigem, kLocal);
        ASSERT_EQ(f->Q_Origem.RecordCount(), 4);
        for (int linha : {1, 2, 3}) f->grdOrigem->select_row(linha, linha == 1 ? platform::ui::ssNone : platform::ui::ssCtrl);
        f->btnOrigemDestinoClick();
        EXPECT_EQ(Coluna("SELECT NUMERO_CAIXA || ':' || SEQUENCIAL_PEDIDO || ':' || SEQUENCIAL_ITEM_PEDIDO FROM "
                         "TALVO_VEN.ITEM_PEDIDO_LOTE ORDER BY 1"),
                  "CX1:501:3,CX2:501:3,CX3:501:3,CX4:500:2");
        EXPECT_EQ(Controles(), "CX1:500>501,CX2:500>501,CX3:500>501");
        EXPECT_EQ(Coluna("SELECT EXPEDIDO FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 3"), "1");
        ASSERT_EQ(f->Q_Destino.RecordCount(), 3);
        f->grdDestino->select_row(2);
        f->btnDestinoOrigemClick();
        f->Close();
    });
    Confirma(kConfirmaSelecionadas);
    Confirma(kConfirmaSelecionadas);
    f->ShowModal();
    EXPECT_EQ(Coluna("SELECT NUMERO_CAIXA FROM TALVO_VEN.CONTROLE_ETIQUETA ORDER BY 1"), "CX1,CX3");
    EXPECT_EQ(Coluna("SELECT SEQUENCIAL_PEDIDO FROM TALVO_VEN.ITEM_PEDIDO_LOTE WHERE NUMERO_CAIXA = 'CX2'"), "500");
}

TEST_F(ExportacaoTest, AllBoxesLeaveTheProductTheTargetLacks)
{
    Confirma(kConfirmaTodas);
    driver.ExpectMessage(MsgDlgType::Information, std::string(kProdutosAusentes) + "\r00000073 - Cupim");
    f->btnOrigemDestinoTodosClick();
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_PEDIDO = 501"), "3");
    EXPECT_EQ(Coluna("SELECT NUMERO_CAIXA FROM TALVO_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_PEDIDO = 500"), "CX4");
    EXPECT_EQ(f->Q_Origem.RecordCount(), 1);
}

TEST_F(ExportacaoTest, OrderChecks)
{
    driver.ExpectMessage(MsgDlgType::Error, "Pedido de Origem e Destino iguais, verifique!");
    f->nedtPedDestino->SetValue(500);
    EXPECT_THROW(f->nedtPedDestinoExit(), platform::db::EAbort);
    // A billed order is not found locally and is looked for on the master site, missing here.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 501");
    f->nedtPedDestino->SetValue(501);
    EXPECT_THROW(f->nedtPedDestinoExit(), platform::db::engine::OracleError);
    // An item is looked for on the master site too before it is refused.
    SitioMaster master;
    driver.ExpectMessage(MsgDlgType::Error, "Item Pedido inexistente!");
    f->Edt_ItemOrigem->SetText("99");
    EXPECT_THROW(f->Edt_ItemOrigemExit(), platform::db::EAbort);
}


// The four searches: a billed order is offered as origin only in return mode and never as target;
// a product chosen from the origin order's items narrows its box list to that product.
TEST_F(ExportacaoTest, SearchesOfferTheSidesOrdersAndTheirProducts)
{
    db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 502}, {"NUMERO_PEDIDO", 9502}, {"CODIGO_EMPRESA", 1},
                                   {"CODIGO_CLIENTE", 21}, {"SITUACAO", "F"}});
    using Linhas = std::vector<std::vector<std::string>>;
    auto escolhe = [this](const Linhas& Esperadas, int Linha, const std::string& Caso) {
        driver.OnModal("F_PesquisaGlobal2", [=](platform::ui::Form&) {
            TF_PesquisaGlobal2& p = *F_PesquisaGlobal2;
            EXPECT_EQ(p.DBGrid1->CellTexts(), Esperadas) << Caso;
            EXPECT_EQ(p.ComboBox1->ItemIndex(), 0) << Caso;
            EXPECT_EQ(p.ComboBox2->Text(), "=") << Caso;
            if (Linha == 0) {
                p.B_Cancela->click();
                return;
            }
            p.DBGrid1->select_row(Linha);
            p.B_OK->click();
        });
    };
    // A form opened on no order, as the clerk opens it.
    f.reset(new TF_ExportacaoProdutosExpedidos(nullptr));
    driver.OnModal("F_ExportacaoProdutosExpedidos", [&](platform::ui::Form&) {
        escolhe({{"500", "", "", "Açougue Ltda"}, {"501", "", "", "Açougue Ltda"}}, 0, "origem, uso livre");
        f->nedtPedOrigem->key_down(platform::ui::VK_F3);
        f->executandoDevolucao = true;
        escolhe({{"500", "", "", "Açougue Ltda"}, {"501", "", "", "Açougue Ltda"}, {"502", "9502", "", "Açougue Ltda"}}, 1,
                "origem, devolução");
        f->nedtPedOrigem->key_down(platform::ui::VK_F3);
        EXPECT_EQ(f->lblClienteOrigem->Caption, "Açougue Ltda");
        escolhe({{"500", "", "Açougue Ltda"}, {"501", "", "Açougue Ltda"}}, 2, "destino");
        f->btnPesquisaPedidoDestino->click();
        EXPECT_EQ(f->link_PedidoDestino, kLocal);

        escolhe({{"71", "Picanha"}, {"73", "Cupim"}}, 2, "itens da origem");
        f->Edt_ItemOrigem->key_down(platform::ui::VK_F3);
        EXPECT_EQ(f->Edt_ItemOrigem->Text(), "73");
        EXPECT_EQ(f->lblItemOrigem->Caption, "Cupim");
        EXPECT_EQ(f->nSeqItemPedidoOrigem, 2);
        EXPECT_EQ(f->Q_Origem.Active() ? f->Q_Origem.FieldByName("NUMERO_CAIXA").AsString() : "", "CX4");
        EXPECT_EQ(f->Q_Origem.RecordCount(), 1);
        escolhe({{"71", "Picanha"}}, 1, "itens do destino");
        f->Edt_ItemDestino->key_down(platform::ui::VK_F3);
        EXPECT_EQ(f->nSeqItemPedidoDestino, 3);
        f->Close();
    });
    f->ShowModal();

    // During an invoice cancellation the orders are fixed: their searches stay shut.
    f->executandoCancelamentoNFe = true;
    f->FormShow(nullptr);
    EXPECT_FALSE(f->btnPesquisaPedidoOrigem->Enabled);
    EXPECT_FALSE(f->btnPesquisaPedidoDestino->Enabled);
    EXPECT_TRUE(f->btnPesquisaItemOrigem->Enabled);
}


// "All items" of the origin refuses a first item that is composite (its own flag, or its material
// heading a product group) and any item with a similar product; a later composite item does not.
TEST_F(ExportacaoTest, AllItemsOfAnOriginWithCompositeOrSimilarProductsAreRefused)
{
    const std::string composto = "O Pedido Origem possui itens com produto composto! É necessário transferir item a item!";
    const std::string similar = "O Pedido Origem possui itens com produto similar! É necessário transferir item a item!";
    struct Caso {
        const char* caso;
        std::vector<std::string> preparo;
        std::string mensagem;
    };
    const Caso casos[] = {
        {"primeiro item composto", {"UPDATE TALVO_VEN.PRODUTO SET ROMANEIO_COMPOSICAO = 1 WHERE SEQUENCIAL_PRODUTO = 71"},
         composto},
        {"composição virtual do material",
         {"UPDATE TALVO_VEN.PRODUTO SET CODIGO_MATERIAL = 710 WHERE SEQUENCIAL_PRODUTO = 71",
          "INSERT INTO TALVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL) "
          "VALUES (79, 79, 'Traseiro', 710)",
          "INSERT INTO TALVO_VEN.GRUPO_PRODUTO (SEQUENCIAL_PRODUTO, PRODUTO_SUBSTITUIDO) VALUES (79, 80)"},
         composto},
        {"produto similar", {"INSERT INTO TALVO_VEN.GRUPO_PRODUTO (SEQUENCIAL_PRODUTO, PRODUTO_SUBSTITUIDO) VALUES (80, 73)"},
         similar},
        {"composto só no segundo item",
         {"UPDATE TALVO_VEN.PRODUTO SET ROMANEIO_COMPOSICAO = 1 WHERE SEQUENCIAL_PRODUTO = 73"}, ""},
    };
    for (const Caso& c : casos) {
        db->Execute("DELETE FROM TALVO_VEN.GRUPO_PRODUTO");
        db->Execute("DELETE FROM TALVO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 79");
        db->Execute("UPDATE TALVO_VEN.PRODUTO SET ROMANEIO_COMPOSICAO = NULL, CODIGO_MATERIAL = NULL");
        for (const std::string& sql : c.preparo) db->Execute(sql);
        f->Edt_ItemOrigem->SetText("0");
        if (c.mensagem.empty()) {
            f->Edt_ItemOrigemExit();
            EXPECT_EQ(f->lblItemOrigem->Caption, "<Todos>") << c.caso;
            continue;
        }
        driver.ExpectMessage(MsgDlgType::Error, c.mensagem);
        EXPECT_THROW(f->Edt_ItemOrigemExit(), platform::db::EAbort) << c.caso;
        EXPECT_EQ(f->lblItemOrigem->Caption, "") << c.caso;
    }
}


// Closing after an invoice cancellation tells whether no box is left on the origin order: plain
// products are all moved at the show and the origin list is read again; composite or similar ones
// are moved by the clerk and every product of the origin order is checked.
TEST_F(ExportacaoTest, ClosingInCancellationModeTellsWhetherTheOriginOrderIsEmpty)
{
    struct Caso {
        const char* caso;
        std::vector<std::string> preparo;
        bool ausente;  // the target lacks Cupim: the automatic move reports it
        bool finalizada;
    };
    const char* const similar = "INSERT INTO TALVO_VEN.GRUPO_PRODUTO (SEQUENCIAL_PRODUTO, PRODUTO_SUBSTITUIDO) VALUES (80, 71)";
    const char* const semCaixas = "UPDATE TALVO_VEN.ITEM_PEDIDO_LOTE SET SEQUENCIAL_PEDIDO = 9, SEQUENCIAL_ITEM_PEDIDO = 9";
    const Caso casos[] = {
        {"Cupim fica na origem", {}, true, false},
        {"destino com Cupim", {"INSERT INTO TALVO_VEN.ITEM_PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, "
                               "SEQUENCIAL_PRODUTO) VALUES (501, 4, 73)"},
         false, true},
        {"similar com caixas na origem", {similar}, false, false},
        {"similar sem caixas na origem", {similar, semCaixas}, false, true},
    };
    for (const Caso& c : casos) {
        db->Execute("DELETE FROM TALVO_VEN.GRUPO_PRODUTO");
        db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 4");
        db->Execute("DELETE FROM TALVO_VEN.CONTROLE_ETIQUETA");
        for (int caixa : {1, 2, 3, 4})
            db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO_LOTE SET SEQUENCIAL_PEDIDO = 500, SEQUENCIAL_ITEM_PEDIDO = " +
                        std::to_string(caixa == 4 ? 2 : 1) + " WHERE ID_ITEM_PEDIDO_LOTE = " + std::to_string(caixa));
        for (const std::string& sql : c.preparo) db->Execute(sql);
        f.reset(new TF_ExportacaoProdutosExpedidos(nullptr));
        if (c.ausente)
            driver.ExpectMessage(MsgDlgType::Information, std::string(kProdutosAusentes) + "\r00000073 - Cupim");
        // The sides and the move buttons are open to the clerk only for a move item by item.
        const bool itemAItem = std::string(c.caso).starts_with("similar");
        driver.OnModal("F_ExportacaoProdutosExpedidos", [this, itemAItem](platform::ui::Form&) {
            for (const platform::ui::Control* painel : {static_cast<platform::ui::Control*>(f->gbOrigem),
                                                         static_cast<platform::ui::Control*>(f->gbDestino),
                                                         static_cast<platform::ui::Control*>(f->pnlBotoes)})
                EXPECT_EQ(painel->Enabled, itemAItem) << painel->Name();
            f->Close();
        });
        f->vFinalizadaTransferencia = !c.finalizada;
        f->SetarPedidoOrigemDestino(500, 501);
        EXPECT_EQ(f->vFinalizadaTransferencia, c.finalizada) << c.caso;
    }
}

// An origin order found only on the master site is checked with the master's products and
// groups: the virtual composition is asked of the master, where the material heads a group.
TEST_F(ExportacaoTest, OriginOnTheMasterSiteIsCheckedWithTheMastersCompositions)
{
    SitioMaster master;
    SitioMaster::Grava(
        db, {"INSERT INTO TALVO_FIN.CLIENTE@MASTER (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (22, 'Frigorífico Matriz')",
             "INSERT INTO TALVO_VEN.PEDIDO@MASTER (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) "
             "VALUES (600, 1, 22, 'A')",
             "INSERT INTO TALVO_VEN.PRODUTO@MASTER (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL) "
             "VALUES (71, 71, 'Picanha', 710)",
             "INSERT INTO TALVO_VEN.PRODUTO@MASTER (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL) "
             "VALUES (79, 79, 'Traseiro', 710)",
             "INSERT INTO TALVO_VEN.GRUPO_PRODUTO@MASTER (SEQUENCIAL_PRODUTO, PRODUTO_SUBSTITUIDO) VALUES (79, 80)",
             "INSERT INTO TALVO_VEN.ITEM_PEDIDO@MASTER (SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO) "
             "VALUES (600, 60, 71)"});
    // Locally the same product is plain.
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET CODIGO_MATERIAL = 710 WHERE SEQUENCIAL_PRODUTO = 71");

    f->nedtPedOrigem->SetValue(600);
    f->nedtPedOrigemExit();
    EXPECT_EQ(f->link_PedidoOrigem, kRemoto);
    EXPECT_EQ(f->lblClienteOrigem->Caption, "Frigorífico Matriz");
    f->Edt_ItemOrigem->SetText("0");
    driver.ExpectMessage(MsgDlgType::Error,
                         "O Pedido Origem possui itens com produto composto! É necessário transferir item a item!");
    EXPECT_THROW(f->Edt_ItemOrigemExit(), platform::db::EAbort);

    // Without the master's group the same order lists its boxes.
    db->Execute("DELETE FROM TALVO_VEN.GRUPO_PRODUTO@MASTER");
    f->Edt_ItemOrigemExit();
    EXPECT_EQ(f->lblItemOrigem->Caption, "<Todos>");
    f.reset();
}

// An order found locally whose items live on the master site: the item check finds them there,
// and the origin list reads the master's boxes.
TEST_F(ExportacaoTest, AnItemMissingLocallyIsLookedForOnTheMasterSite)
{
    SitioMaster master;
    db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 600}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 21}, {"SITUACAO", "A"}});
    SitioMaster::Grava(
        db, {"INSERT INTO TALVO_VEN.PEDIDO@MASTER (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) "
             "VALUES (600, 1, 21, 'A')",
             "INSERT INTO TALVO_VEN.PRODUTO@MASTER (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (71, 71, 'Picanha')",
             "INSERT INTO TALVO_VEN.ITEM_PEDIDO@MASTER (SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO) "
             "VALUES (600, 60, 71)",
             "INSERT INTO TALVO_VEN.ITEM_PEDIDO_LOTE@MASTER (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, "
             "SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE) VALUES (9, 600, 60, 71, 'CX9', 10, 1)"});
    f->nedtPedOrigem->SetValue(600);
    f->nedtPedOrigemExit();
    EXPECT_EQ(f->link_PedidoOrigem, kLocal);
    for (const char* item : {"0", "71"}) {
        f->Edt_ItemOrigem->SetText(item);
        f->Edt_ItemOrigemExit();
        ASSERT_EQ(f->Q_Origem.RecordCount(), 1) << item;
        EXPECT_EQ(f->Q_Origem.FieldByName("NUMERO_CAIXA").AsString(), "CX9") << item;
        EXPECT_EQ(f->Q_Origem.FieldByName("TIPO").AsString(), kRemoto) << item;
    }
    EXPECT_EQ(f->lblItemOrigem->Caption, "Picanha");
    EXPECT_EQ(f->nSeqItemPedidoOrigem, 60);
    f.reset();
}

// Local order 500 and master-site order 600 with an item of product 71; every replication
// switch logged with the flags as they stand after it: "<the site it ran on>|<the master's>".
class ExportacaoMasterTest : public ExportacaoTest {
protected:
    void SetUp() override
    {
        ExportacaoTest::SetUp();
        master.emplace();
        SitioMaster::Grava(
            db, {"INSERT INTO TALVO_FIN.CLIENTE@MASTER (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (22, 'Frigorífico Matriz')",
                 "INSERT INTO TALVO_VEN.PEDIDO@MASTER (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) "
                 "VALUES (600, 1, 22, 'A')",
                 "INSERT INTO TALVO_VEN.PRODUTO@MASTER (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) "
                 "VALUES (71, 71, 'Picanha')",
                 "INSERT INTO TALVO_VEN.ITEM_PEDIDO@MASTER (SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO) "
                 "VALUES (600, 60, 71)"});
        // The local box sequence past the ids of the fixture's boxes.
        for (int caixa = 1; caixa <= 4; ++caixa) db->Execute("SELECT TALVO_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL FROM DUAL");
        for (const std::string curto : {"ENABLE", "DISABLE"}) {
            platform::db::engine::Routine r = *db->Routines().Find("TALVO.PKG_RPL." + curto + "_REPLICATION_MODE");
            r.body = [this, original = r.body, curto](
                         platform::db::Session& s, std::vector<platform::text::Variant>& a) {
                const platform::text::Variant v = original(s, a);
                replicacao.push_back(curto + ":" +
                                     s.Execute("SELECT (SELECT COUNT(*) FROM TALVO.RPL_MODO_REPLICACAO) || '|' || "
                                               "(SELECT COUNT(*) FROM TALVO.RPL_MODO_REPLICACAO@MASTER) FROM DUAL")
                                         .rows.at(0)
                                         .at(0)
                                         .AsString());
                return v;
            };
            db->Routines().Register(r);
        }
        f->nedtPedDestino->SetValue(600);
        f->nedtPedDestinoExit();
        f->Edt_ItemDestinoExit();
    }
    std::string Caixas(const char* Sitio)
    {
        return Coluna(std::string("SELECT NUMERO_CAIXA || ':' || SEQUENCIAL_PEDIDO || ':' || SEQUENCIAL_ITEM_PEDIDO FROM "
                                  "TALVO_VEN.ITEM_PEDIDO_LOTE") +
                      Sitio + " ORDER BY 1");
    }

    std::optional<SitioMaster> master;
    std::vector<std::string> replicacao;
    // Local on, master on, local off, master off.
    const std::vector<std::string> kAmbosOsSitios = {"ENABLE:1|0", "ENABLE:1|1", "DISABLE:0|1", "DISABLE:0|0"};
};

TEST_F(ExportacaoMasterTest, BoxMovesToTheMasterSiteOrderAndBackWithReplicationOnBothSites)
{
    driver.OnModal("F_ExportacaoProdutosExpedidos", [this](platform::ui::Form&) {
        EXPECT_EQ(f->link_PedidoDestino, kRemoto);
        ASSERT_EQ(f->Q_Destino.RecordCount(), 0);
        f->grdOrigem->select_row(2);
        f->btnOrigemDestinoClick();
        EXPECT_EQ(Caixas("@MASTER"), "CX2:600:60");
        EXPECT_EQ(Caixas(""), "CX1:500:1,CX3:500:1,CX4:500:2");
        EXPECT_EQ(Coluna("SELECT EXPEDIDO FROM TALVO_VEN.ITEM_PEDIDO@MASTER WHERE SEQUENCIAL_ITEM_PEDIDO = 60"), "1");
        EXPECT_EQ(Controles(), "CX2:500>600");
        EXPECT_EQ(replicacao, kAmbosOsSitios);
        replicacao.clear();

        ASSERT_EQ(f->Q_Destino.RecordCount(), 1);
        f->grdDestino->select_row(1);
        f->btnDestinoOrigemClick();
        f->Close();
    });
    Confirma(kConfirmaSelecionadas);
    Confirma(kConfirmaSelecionadas);
    f->ShowModal();
    EXPECT_EQ(Caixas("@MASTER"), "");
    EXPECT_EQ(Caixas(""), "CX1:500:1,CX2:500:1,CX3:500:1,CX4:500:2");
    EXPECT_EQ(Controles(), "");
    EXPECT_EQ(replicacao, kAmbosOsSitios);
}

// The master already holds a box under the id its sequence gives next: the copy fails, replication
// is switched off again on both sites and nothing moved on either.
TEST_F(ExportacaoMasterTest, FailedMoveSwitchesReplicationOffOnBothSitesAndMovesNothing)
{
    SitioMaster::Grava(db, {"INSERT INTO TALVO_VEN.ITEM_PEDIDO_LOTE@MASTER (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_PEDIDO, "
                            "SEQUENCIAL_ITEM_PEDIDO, NUMERO_CAIXA) VALUES (1, 600, 60, 'CX9')"});
    Confirma(kConfirmaTodas);
    EXPECT_THROW(f->btnOrigemDestinoTodosClick(), platform::db::engine::OracleError);
    // Both lists are read again after the failure: the target's shows the master's box.
    ASSERT_TRUE(f->Q_Destino.Active());
    EXPECT_EQ(f->Q_Destino.RecordCount(), 1);
    EXPECT_EQ(f->Q_Origem.RecordCount(), 4);
    EXPECT_EQ(Caixas("@MASTER"), "CX9:600:60");
    EXPECT_EQ(Caixas(""), "CX1:500:1,CX2:500:1,CX3:500:1,CX4:500:2");
    EXPECT_EQ(Controles(), "");
    EXPECT_EQ(replicacao, kAmbosOsSitios);
}

}
