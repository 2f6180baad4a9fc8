/*
 * Sets up a dealer's manifest 501 with one order, 5001, whose goods the dealer shares out among
 * his own customers, and gives tests the tools to work on it through the billing console. SetUp
 * writes the master data and the order without items; a test adds items with Item and saved shares
 * with Parte, and then calls MostraConsole, which opens the console on the manifest. The remaining
 * helpers type into edits, answer search and error dialogs through the driver, and turn query
 * results into text for comparison. Server and local time share one fixed clock.
 */
#pragma once

#include "billing/U_Faturamento.h"
#include "tests/core/CoreFixture.h"

#include "core/C_PesquisaGlobal2.h"
#include "core/U_Erro.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/ScriptedDriver.h"

#include <string>

// A dealer manifest of a meat company: agent 50 ordered for his customers 51 (free), 52 (blocked
// once, released later) and 53 (blocked by its latest entry); 54 belongs to another agent.
// Products 510 and 511 are plain, 512 is composed of two 510 and one 511.
class DistribuicaoTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db->SetServerClock(&servidor);
        db->SetCompany(platform::text::Variant(1));
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"RAMO_ATIVIDADE", "FRIG"},
                                         {"UF", "MS"}});
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"DISTRIBUICAO_ZIDOVUVE", "A"}});
        db.Insert("TALVO.CONFIG_TALVO", {{"FORMA_FATURAMENTO", "ROMANEIO"}, {"CONTROLA_FORMULARIO", 0}});
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"DESCRICAO", "Venda"}});
        db.Insert("TALVO_VEN.CONDICAO_PAGAMENTO",
                  {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 1}, {"CODIGO_CONDICAO_PAGAMENTO", "30"}, {"DESCRICAO", "30 dias"}});
        db.Insert("TALVO_VEN.CONDICAO_PAGAMENTO",
                  {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 2}, {"CODIGO_CONDICAO_PAGAMENTO", "AV"}, {"DESCRICAO", "À vista"}});
        db.Insert("TALVO_FIN.CONDICAO_SITUACAO", {{"SEQUENCIAL_SITUACAO_CLIENTE", 1}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", 1}});
        db.Insert("TALVO_FIN.TIPO_COMISSAO", {{"CODIGO_TIPO_COMISSAO", 1}, {"DESCRICAO", "Repasse"}, {"COMPOSICAO", "R"}});
        db.Insert("TALVO_FIN.REPRESENTANTE", {{"CODIGO_REPRESENTANTE", 50}, {"NOME_FANTASIA", "Zidovuve"},
                                              {"ID_ENTIDADE", 50}, {"ID_TIPO_COMISSAO", 1}});
        // Customer 50 is the agent himself, under the same entity number. The name columns get
        // different prefixes, such as "Cliente 51", "FCliente 51" and "ZCliente 51", so a test can
        // tell which column a screen shows.
        for (int c : {50, 51, 52, 53, 54}) {
            const std::string nome = "Cliente " + std::to_string(c);
            db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", c}, {"CODIGO_ENTIDADE", c}, {"CODIGO_CLIENTE", c},
                                              {"RAZAO_SOCIAL", nome}, {"FANTASIA", "F" + nome},
                                              {"NOME", "Nome " + std::to_string(c)}});
            db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", c}, {"ID_ENTIDADE", c}, {"RAZAO_SOCIAL", nome},
                                             {"NOME_FANTASIA", "F" + nome}, {"NOME_FANTAZIA", "Z" + nome}, {"UF", "SP"},
                                             {"SEQUENCIAL_SITUACAO_CLIENTE", 1}});
            // Customer 54 goes to agent 60, so a list limited to agent 50 must leave him out.
            db.Insert("TALVO_FIN.CLIENTE_REPRESENTANTE", {{"CODIGO_CLIENTE", c}, {"CODIGO_REPRESENTANTE", c == 54 ? 60 : 50}});
        }
        // The latest entry decides. Customer 52 has B on 10 January and L on the 20th, so he is
        // free; 53 has them the other way round, so he is blocked; 51 has no entry.
        Bloqueio(1, 52, 10, "B");
        Bloqueio(2, 52, 20, "L");
        Bloqueio(3, 53, 10, "L");
        Bloqueio(4, 53, 20, "B");
        for (int p : {510, 511, 512})
            db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", p}, {"CODIGO_PRODUTO", p},
                                             {"DESCRICAO", "Produto " + std::to_string(p)}, {"CODIGO_UNIDADE_MEDIDA", "KG"},
                                             {"TIPO_UNIDADE_MEDIDA", "P"}, {"PESO_BRUTO", 25}, {"SEQUENCIAL_GRUPO_ICMS", 1},
                                             {"ROMANEIO_COMPOSICAO", p == 512 ? 1 : 0}});
        // One unit of 512 stands for two of 510 and one of 511, so 3 units break down into 6 and
        // 3.
        db.Insert("TALVO_VEN.COMPOSICAO", {{"SEQUENCIAL_PRODUTO", 512}, {"SEQUENCIAL_PRODUTO_FILHO", 510}, {"QUANTIDADE", 2}});
        db.Insert("TALVO_VEN.COMPOSICAO", {{"SEQUENCIAL_PRODUTO", 512}, {"SEQUENCIAL_PRODUTO_FILHO", 511}, {"QUANTIDADE", 1}});
        db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 501}, {"CODIGO_EMPRESA", 1},
                                          {"DATA", platform::text::Variant(hoje)}, {"SITUACAO", "A"}});
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 5001}, {"NUMERO_PEDIDO", 5001}, {"CODIGO_EMPRESA", 1},
                                        {"SEQUENCIAL_ROMANEIO", 501}, {"CODIGO_CLIENTE", 50}, {"CODIGO_REPRESENTANTE", 50},
                                        {"SEQUENCIAL_CONDICAO_PAGAMENTO", 1},
                                        {"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"SITUACAO", "A"}, {"ORDEM_CARREGAMENTO", 1}});
    }
    void TearDown() override
    {
        // The console is released while the database is still up. The server clock is then
        // detached, because it is a member of this fixture and ends with it.
        console.reset();
        db->SetServerClock(nullptr);
        CoreTest::TearDown();
    }

    void Bloqueio(int id, int cliente, int dia, const char* tipo)
    {
        db.Insert("TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE",
                  {{"ID_HISTORICO_BLOQUEIO", id}, {"CODIGO_CLIENTE", cliente},
                   {"DATA", platform::text::Variant(platform::text::EncodeDateTime(2024, 1, dia, 0, 0, 0))},
                   {"TIPO", tipo}});
    }
    // A negative faturar, the default, means the full quantity is to be billed. Zero is kept as
    // zero, so Item(1, 510, 8, 20, 0) gives an item of 8 with nothing to bill.
    void Item(int item, int produto, double quantidade, double preco = 20, double faturar = -1)
    {
        db.Insert("TALVO_VEN.ITEM_PEDIDO",
                  {{"SEQUENCIAL_PEDIDO", 5001}, {"SEQUENCIAL_ITEM_PEDIDO", item}, {"SEQUENCIAL_PRODUTO", produto},
                   {"QUANTIDADE", quantidade}, {"QUANTIDADE_FATURAR", faturar < 0 ? quantidade : faturar},
                   {"QUANTIDADE_EXPEDIDO", quantidade}, {"VALOR_UNITARIO", preco}});
    }
    // A share already saved, with one item.
    void Parte(int id, int cliente, int produto, double quantidade, double peso = 0)
    {
        db.Insert("TALVO_VEN.DISTRIBUICAO_ZIDOVUVE", {{"ID_DISTRIBUICAO_ZIDOVUVE", id}, {"SEQUENCIAL_PEDIDO", 5001},
                                                       {"CODIGO_CLIENTE", cliente}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", 1}});
        // The item's key is ten times the share's, so share 3 gets item 30; distinct share ids
        // therefore give distinct item ids.
        db.Insert("TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM",
                  {{"ID_DISTRIBUICAO_ZIDOVUVE_ITEM", id * 10}, {"ID_DISTRIBUICAO_ZIDOVUVE", id},
                   {"SEQUENCIAL_PRODUTO", produto}, {"QUANTIDADE", quantidade}, {"VALOR_UNITARIO", 20},
                   {"PESO_ZIDOVUVE", peso}});
    }

    // The console with the dealer manifest current.
    void MostraConsole()
    {
        console.reset();  // the earlier console releases its windows before the new one creates them
        console.reset(platform::ui::Create<TF_Faturamento>(nullptr));
        console->Show();
        console->B_Localiza->Click();
        // An ASSERT in a helper ends the helper and not the test, so a test goes on after a
        // manifest that was not found, with the failure recorded.
        ASSERT_TRUE(console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", platform::text::Variant(501)));
    }

    // The user leaves an edit after typing into it.
    static void Digita(platform::ui::CustomEdit* edit, const std::string& texto, platform::ui::Control* proximo)
    {
        // Moving the focus to the next control is what makes the edit handle its exit; setting the
        // text alone would not run it.
        edit->focus();
        edit->set_text(texto);
        proximo->focus();
    }

    platform::text::Variant Valor(const std::string& sql) { return db->Execute(sql).rows.at(0).at(0); }
    // Each value ends in ":" and each row in a space, so the rows (510, 2) and (511, 1) become
    // "510:2: 511:1: ". No rows give an empty text.
    std::string Linhas(const std::string& sql)
    {
        std::string texto;
        for (const auto& linha : db->Execute(sql).rows) {
            for (const auto& v : linha)
                texto += v.AsString() + ":";
            texto += " ";
        }
        return texto;
    }
    // The error box's text of a failing user action.
    void EsperaErro(std::string& texto)
    {
        // Call it before the action that fails. The text is written when the box opens, through a
        // reference, so the caller's string has to live until then.
        driver.OnModal("TF_Erro", [&texto](platform::ui::Form& f) {
            texto = static_cast<TF_Erro&>(f).Memo1->Text();
            f.Close();
        });
    }

    // A search dialog answered with its first row; one column (the first by default) of every row it lists.
    std::string Pesquisa(platform::ui::Control* botao, int coluna = 0)
    {
        std::string primeiros;
        // The handler may hold a reference to the local text because the dialog runs inside the
        // click below, before this method returns.
        driver.OnModal("TF_PesquisaGlobal2", [&primeiros, coluna](platform::ui::Form& f) {
            auto& p = static_cast<TF_PesquisaGlobal2&>(f);
            for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
                primeiros += p.Query.Fields()[coluna].AsString() + " ";
            // Reading the list left the query at its end; it goes back so that OK takes the first
            // row.
            p.Query.First();
            p.B_OK->click();
        });
        botao->click();
        return primeiros;
    }

    const platform::text::DateTime hoje = platform::text::EncodeDateTime(2024, 3, 4, 8, 0, 0);
    // Two hours after the manifest's own date, on the same day. It is declared before the scoped
    // local clock, which is built from it and destroyed before it.
    platform::text::SettableClock servidor{platform::text::EncodeDateTime(2024, 3, 4, 10, 0, 0)};
    platform::text::ScopedClock local{servidor};
    platform::ui::ScriptedDriver driver;
    platform::ui::Owned<TF_Faturamento> console;
};
