/*
 * Fills a database with the rows that order entry needs and drives the order list and the order
 * record through a scripted driver, so that a test can open a form, run code inside it and read
 * the result. SetUp writes the master rows; a test adds orders with Pedido and Item before it
 * opens a form, because Lista searches at once. Lista keeps the list in a member and in the global
 * form pointer, and AbreRegistro and AbreAlteracao build on it to run a callback while the modal
 * record is open. A derived fixture adds a second payment condition and helpers that type a new
 * order's header.
 */
#pragma once

#include "tests/core/CoreFixture.h"

#include "platform/db/Database.h"
#include "platform/text/DateTime.h"
#include "platform/ui/ScriptedDriver.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include <cmath>
#include <functional>
#include <string>

// Company 1 with one agent (region 1, which OPERADOR sees), a client of entity 21, a price
// table of two products, a payment condition, a charge species with a least order of
// 1.000,00 and a category; orders are added by the tests. The client, its postal code, the
// condition and the category pass every header check; the tests break one at a time.
class DigitacaoPedidoTest : public CoreTest {
protected:
    using Variant = platform::text::Variant;

    void SetUp() override
    {
        // The base fixture's set-up comes before the first insert, since db is inherited from it.
        CoreTest::SetUp();
        db.Insert("TALVO.CONFIG_TALVO", {{"ATIVA_LOG_AUDITORIA", 1}, {"CODIGO_PAIS_EMPRESA", 1058}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}});
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"DIAS_MAXIMO_ENTREGA", 10}});
        // The same user name stands in REGIAO_USUARIO, which ties it to region 1, the region of
        // the client and of the orders that Pedido writes. A fixture that needs other rights
        // updates this row after this set-up, as RomaneioPedidoTest does.
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"}, {"VISUALIZAR_PEDIDOS", 0},
                                           {"VISUALIZA_PEDIDOS_USUARIO", 0}, {"ALTERAR_PEDIDOS", 1}});
        db.Insert("TALVO_FIN.REGIAO_VENDA", {{"SEQUENCIAL_REGIAO_VENDA", 1}, {"NOME", "Capital"}});
        db.Insert("TALVO_FIN.REGIAO_USUARIO", {{"USUARIO", "OPERADOR"}, {"SEQUENCIAL_REGIAO_VENDA", 1}});
        // Situation 1 joins the client to its payment conditions: the client row carries it, and
        // CONDICAO_SITUACAO lists the conditions allowed under it.
        db.Insert("TALVO_FIN.SITUACAO_CLIENTE", {{"SEQUENCIAL_SITUACAO_CLIENTE", 1}, {"DESCRICAO", "Liberado"}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 11}, {"CODIGO_ENTIDADE", 11}, {"NOME", "Agente"}, {"FANTASIA", "Agente"}});
        db.Insert("TALVO_FIN.REPRESENTANTE", {{"CODIGO_REPRESENTANTE", 11}, {"ID_ENTIDADE", 11}});
        // The postal code stands here, in the client row and in the CEP table, where it leads to
        // city 1 and its IBGE municipality code. A test that changes only one of the three makes
        // the rows disagree.
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 21}, {"CODIGO_ENTIDADE", 21}, {"NOME", "Açougue"}, {"FANTASIA", "Açougue"},
                                         {"CPF_CNPJ", "22.333.444/0001-05"}, {"CEP", "79000-000"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 21}, {"ID_ENTIDADE", 21}, {"RAZAO_SOCIAL", "Açougue Ltda"},
                                        {"NOME_FANTASIA", "Açougue"}, {"TIPO_PESSOA", "J"}, {"CGC", "22.333.444/0001-05"},
                                        {"UF", "MS"}, {"SEQUENCIAL_SITUACAO_CLIENTE", 1}, {"CEP", "79000-000"},
                                        {"SEQUENCIAL_REGIAO_VENDA", 1}});
        db.Insert("TALVO_FIN.CIDADE", {{"CODIGO_CIDADE", 1}, {"ID_CIDADE", 1}, {"DESCRICAO", "Campo Grande"},
                                       {"CODIGO_MUNICIPIO_IBGE", 5002704}});
        db.Insert("TALVO_FIN.CEP", {{"CEP", "79000-000"}, {"CODIGO_CIDADE", 1}});
        // Agent 11 is tied to the client here and, further down, to the price table, the charge
        // species, the category and the product line, through one link table for each.
        db.Insert("TALVO_FIN.CLIENTE_REPRESENTANTE", {{"CODIGO_CLIENTE", 21}, {"CODIGO_REPRESENTANTE", 11}});
        // The table's prices are not changed by hand: an item takes its price from the table.
        db.Insert("TALVO_VEN.TIPO_TABELA", {{"ID_TIPO_TABELA", 1}, {"PERMITIR_ALTERAR_PRECO", 0}});
        // Three key columns hold the same 31, so these rows cannot show which of them a query
        // joins on.
        db.Insert("TALVO_VEN.TABELA_PRECO", {{"CODIGO_TABELA", 31}, {"SEQUENCIAL_TABELA_PRECO", 31}, {"NUMERO_TABELA", 31},
                                             {"DESCRICAO", "Varejo"}, {"VARIACAO_UNIDADE_VENDIDA", 0}, {"ID_TIPO_TABELA", 1},
                                             {"TIPO_PRECO", "UN"}});
        db.Insert("TALVO_VEN.TABELA_PRECO_REPRESENTANTE", {{"SEQUENCIAL_TABELA_PRECO", 31}, {"CODIGO_REPRESENTANTE", 11}});
        db.Insert("TALVO_VEN.CONDICAO_PAGAMENTO",
                  {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 41}, {"CODIGO_CONDICAO_PAGAMENTO", "28"}, {"DESCRICAO", "28 dias"}});
        // A single instalment after 28 days, in step with the code and the description of
        // condition 41.
        db.Insert("TALVO_VEN.PARCELA_CONDICAO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 41}, {"PARCELA", 1}, {"DIAS", 28}});
        db.Insert("TALVO_FIN.CONDICAO_SITUACAO", {{"SEQUENCIAL_SITUACAO_CLIENTE", 1}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", 41}});
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 3}, {"DESCRICAO", "Boleto"}});
        // The least order belongs to the pair of species 3 and agent 11, not to the species alone.
        // An item of 20 at 100,00 makes 2.000,00 and lies above it; 9 at 100,00 makes 900,00 and
        // lies below.
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA_REPRES",
                  {{"ID_ESPECIE_COBRANCA", 3}, {"CODIGO_REPRESENTANTE", 11}, {"PEDIDO_MINIMO", 1000}});
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 61}, {"DESCRICAO", "Venda"}, {"ATIVA", 1},
                                                 {"PERMISSAO_EMPRESA", 0}, {"CONSULTA_SIT_CLIENTE_SEFAZ", 0}});
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 61}, {"CODIGO_REPRESENTANTE", 11}});
        db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", "KG"}, {"DESCRICAO", "Quilograma"}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 71}, {"NOME", "Picanha"}, {"TIPO_MATERIAL", "P"}});
        // With a net weight of 1 and the unit KG, a quantity equals its weight: two orders of 20
        // give the 40,000 KG that the manifest tests expect.
        db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 71}, {"SEQUENCIAL_PRODUTO", 71}, {"DESCRICAO", "Picanha"},
                                        {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"TIPO_UNIDADE_EXPEDICAO", "P"},
                                        {"FORMA_EXPEDICAO_PADRAO", "B"}, {"PESO_LIQUIDO", 1}, {"CODIGO_MATERIAL", 71},
                                        {"SEQUENCIAL_LINHA", 81}});
        db.Insert("TALVO_VEN.LINHA_REPRESENTANTE", {{"SEQUENCIAL_LINHA", 81}, {"CODIGO_REPRESENTANTE", 11}});
        // The price of 60 matters to items entered in the form. Rows written with Item carry
        // whatever unit price the test passes and do not look at this one.
        db.Insert("TALVO_VEN.ITEM_PRECO", {{"CODIGO_TABELA", 31}, {"CODIGO_PRODUTO", 71}, {"SEQUENCIAL_TABELA_PRECO", 31},
                                           {"SEQUENCIAL_PRODUTO", 71}, {"PRECO", 60}, {"PRECO_MINIMO", 0}});
        // Runs as a PL/SQL block on the test's database connection, with the same company number
        // as the parameters above and the orders in Pedido.
        db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    }

    // Destroys the forms while the driver and the base fixture still exist, then clears the global
    // pointers, since the list's pointer would otherwise refer to a destroyed form. The driver is
    // verified last, so that it also covers anything the forms did while they were being
    // destroyed.
    void TearDown() override
    {
        detalhe.reset();
        lista.reset();
        F_DigitacaoPedido = nullptr;
        F_DigitacaoPedidoDetalhe = nullptr;
        driver.Verify();
        CoreTest::TearDown();
    }

    // An order of today for the client with its state; items are added with Item.
    void Pedido(int Sequencial, const char* Situacao, int Fechado, platform::text::DateTime Emissao = Hoje())
    {
        // One number serves as both key and visible order number. A null Situacao is stored as
        // NULL, and the check also keeps a null pointer out of std::string. State and FECHADO are
        // independent, so a test can pair them freely, such as "E" with 0.
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", Sequencial},
                                       {"NUMERO_PEDIDO", Sequencial},
                                       {"CODIGO_EMPRESA", 1},
                                       {"DATA_EMISSAO", Variant(Emissao)},
                                       {"CODIGO_CLIENTE", 21},
                                       {"CODIGO_REPRESENTANTE", 11},
                                       {"SEQUENCIAL_TABELA_PRECO", 31},
                                       {"SEQUENCIAL_CONDICAO_PAGAMENTO", 41},
                                       {"SEQUENCIAL_CATEGORIA_PEDIDO", 61},
                                       {"ID_ESPECIE_COBRANCA", 3},
                                       {"SEQUENCIAL_REGIAO_VENDA", 1},
                                       {"SITUACAO", Situacao ? Variant(std::string(Situacao)) : Variant::Null()},
                                       {"FECHADO", Fechado}});
    }
    void Item(int Pedido, int Item, double Quantidade, double Unitario, int Expedido = 0, double Expedida = 0,
              const char* Rotulo = nullptr)
    {
        // A shipped quantity of 0, the default, is stored as NULL, so this helper cannot write a
        // zero there; EXPEDIDO is a separate argument and does not change that. ROTULO is NULL
        // likewise when no text is given.
        db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", Pedido},
                                            {"SEQUENCIAL_ITEM_PEDIDO", Item},
                                            {"SEQUENCIAL_PRODUTO", 71},
                                            {"QUANTIDADE", Quantidade},
                                            {"TIPO_UNIDADE_MEDIDA", "P"},
                                            {"VALOR_UNITARIO", Unitario},
                                            {"EXPEDIDO", Expedido},
                                            {"QUANTIDADE_EXPEDIDO", Expedida > 0 ? Variant(Expedida) : Variant::Null()},
                                            {"ROTULO", Rotulo ? Variant(std::string(Rotulo)) : Variant::Null()}});
    }

    static platform::text::DateTime Hoje()
    {
        // The whole part of the value is the day and the fraction is the time, so floor turns
        // 45000.75 into 45000, midnight of the same day. Without it the issue date would carry a
        // time of day.
        return platform::text::DateTime(std::floor(platform::text::Now().Value()));
    }

    // The list created as its creators create it, searched on today's orders.
    TF_DigitacaoPedido& Lista()
    {
        // The argument is evaluated before reset destroys the old form, so on a repeated call two
        // lists exist for a moment. The global pointer is set before Show and the search, so that
        // code reaching the list through it finds the new form.
        lista.reset(platform::ui::Create<TF_DigitacaoPedido>(nullptr));
        F_DigitacaoPedido = lista.get();
        lista->Show();
        lista->B_Localiza->Click();
        return *lista;
    }

    // The record of order 1 opened from the list (or a new order's), the script run on it, its
    // header left unsaved and the form closed without the closing questions.
    void AbreRegistro(bool Novo, const std::function<void(TF_DigitacaoPedidoDetalhe&)>& Script)
    {
        Lista();
        // Order 1 has to exist, because the result of Locate is not checked and B_Altera works on
        // the current row.
        lista->MainTable.Locate("SEQUENCIAL_PEDIDO", {Variant(1)});
        // The handler is registered before the click, since the click opens the modal form and
        // comes back only once that form has closed. The handler keeps its own copy of the script.
        driver.OnModal("F_DigitacaoPedidoDetalhe", [Script](platform::ui::Form& form) {
            auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
            Script(d);
            // The flags come first, then Cancel, then Close: an earlier Close would meet the
            // form's closing questions with the header still being edited.
            d.exibeMensagem = false;
            d.permiteFechar = true;
            d.MainTable->Cancel();
            form.Close();
        });
        (Novo ? lista->B_Novo : lista->B_Altera)->Click();
    }

    // The record of order 1 opened from a new list, the script run on it, and the header cancelled
    // and the form closed unless the script saved and closed it.
    void AbreAlteracao(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& Script)
    {
        // The old list goes before the new one is created, so two lists never overlap here, and
        // what an earlier call saved is read by a fresh search.
        lista.reset();
        F_DigitacaoPedido = nullptr;
        Lista();
        lista->MainTable.Locate("SEQUENCIAL_PEDIDO", {Variant(1)});
        driver.OnModal("F_DigitacaoPedidoDetalhe", [Script](platform::ui::Form& form) {
            auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
            Script(d);
            // A ModalResult of 0 means that the script left the form open. With any other value
            // the form already has its result, and the header must not be cancelled on top of it.
            if (form.ModalResult == 0) {
                d.exibeMensagem = false;
                d.permiteFechar = true;
                d.MainTable->Cancel();
                form.Close();
            }
        });
        lista->B_Altera->Click();
    }

    // The situation listed for each order, in the list's order.
    std::vector<std::pair<int, std::string>> Situacoes()
    {
        std::vector<std::pair<int, std::string>> situacoes;
        // Lista must have run first. The loop moves the list's own cursor and leaves it at the
        // end, so a caller that needs a current order has to locate it again. NULL is given as
        // "<null>" to keep it apart from an empty text.
        auto& q = lista->MainTable;
        for (q.First(); !q.Eof(); q.Next())
            situacoes.emplace_back(static_cast<int>(q.FieldByName("SEQUENCIAL_PEDIDO").AsInteger()),
                                   q.FieldByName("SITUACAO_PED").IsNull() ? "<null>" : q.FieldByName("SITUACAO_PED").AsString());
        return situacoes;
    }

    // Gives the first column of the first row, so the statement has to return at least one row, as
    // a COUNT(*) does.
    Variant Valor(const std::string& sql) { return db->Execute(sql).rows.at(0).at(0); }

    // Members are destroyed in reverse order, so the driver, declared first, outlives both forms
    // even if TearDown did not reset them.
    platform::ui::ScriptedDriver driver;
    platform::ui::Owned<TF_DigitacaoPedido> lista;
    platform::ui::Owned<TF_DigitacaoPedidoDetalhe> detalhe;
};

// A new order typed by hand: the agent and then the client left in their edits.
class CabecalhoPedidoTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        // AbreRegistro looks up order 1 before it presses B_Novo, so the list gets one order
        // although these tests type another.
        Pedido(1, "A", 0);
        // Two conditions for the client's situation: none is defaulted and item entry waits.
        db->Execute("UPDATE TALVO_VEN.CONDICAO_PAGAMENTO SET CODIGO_CONDICAO_PAGAMENTO = '28'");
        db.Insert("TALVO_VEN.CONDICAO_PAGAMENTO",
                  {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 42}, {"CODIGO_CONDICAO_PAGAMENTO", "35"}, {"DESCRICAO", "35 dias"}});
        db.Insert("TALVO_VEN.PARCELA_CONDICAO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 42}, {"PARCELA", 1}, {"DIAS", 35}});
        // This row, under the same situation 1 as condition 41, is what gives client 21 its second
        // choice.
        db.Insert("TALVO_FIN.CONDICAO_SITUACAO", {{"SEQUENCIAL_SITUACAO_CLIENTE", 1}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", 42}});
    }
    void Novo(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& Script)
    {
        AbreRegistro(true, Script);
        // Verifies at the end of each record, so that an expectation left open is reported beside
        // the call it belongs to and not only in TearDown.
        driver.Verify();
    }
    static void Agente(TF_DigitacaoPedidoDetalhe& d, const Variant& Entidade)
    {
        // Assigning the field does not move the focus, so the exit handler is called directly. The
        // argument is a Variant so that a test can also leave the agent null.
        d.MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetValue(Entidade);
        d.DBEdit1Exit();
    }
    static void Cliente(TF_DigitacaoPedidoDetalhe& d, int Entidade)
    {
        // The enter handler runs while the field still holds the old client and the exit handler
        // once it holds the new one, the same order as when a user passes through the edit.
        d.DBEdit4Enter();
        d.MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").SetAsInteger(Entidade);
        d.DBEdit4Exit();
    }
    static std::string Texto(TF_DigitacaoPedidoDetalhe& d, const char* Campo)
    {
        return d.MainTable->FieldByName(Campo).AsString();
    }
    void Categoria(int Sequencial, int Padrao, int CategoriaDefault)
    {
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", Sequencial},
                                                 {"DESCRICAO", "Categoria " + std::to_string(Sequencial)},
                                                 {"ATIVA", 1},
                                                 {"PERMISSAO_EMPRESA", 0}});
        // DEFAULT is a reserved word in Oracle SQL, so the column name has to stand in double
        // quotes. It and CATEGORIA_DEFAULT are two separate columns, and the test sets each on its
        // own. The row is for agent 11.
        db->Execute("INSERT INTO TALVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, "
                    "CODIGO_REPRESENTANTE, \"DEFAULT\", CATEGORIA_DEFAULT) VALUES (" +
                    std::to_string(Sequencial) + ", 11, " + std::to_string(Padrao) + ", " +
                    std::to_string(CategoriaDefault) + ")");
    }
};
