/*
 * Builds the data and the session that the order list benchmarks share. A Sessao must exist first,
 * since it writes the settings, opens the database and starts the library; Prepara then fills that
 * database and MostraMes sets a shown list to the month. The keys are computed from loop counters,
 * so orders, clients, items and products match without any lookup. Running the search is left to
 * the caller.
 */
#pragma once

// The orders the order list's benchmarks search: one company and agent, 100 clients, a month of
// orders of five items each, and the list shown on that month.
#include "core/Q77301_XK50212.h"
#include "hostdb/Fixture.h"
#include "platform/os/Settings.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Application.h"
#include "sales/U_DigitacaoPedido.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace PedidosBenchmark {

// Item keys are spaced ten per order, so this can't exceed 10: with 11, item 11 of order 1 and
// item 1 of order 2 would both be 21.
inline constexpr int kItens = 5;

// The session the benchmarks' windows run on, as the library opens it.
class Sessao {
public:
    Sessao() : db("OPERADOR")
    {
        // The library is started before it is handed the fixture's session.
        Q77301_XK50212::IniciaBiblioteca();
        Q77301_XK50212::DBSync(nullptr, &db.Session(), nullptr);
    }
    // The body runs before the members are destroyed, so the library is shut down while the
    // database session still exists.
    ~Sessao() { Q77301_XK50212::LibExit(); }
    Sessao(const Sessao&) = delete;
    Sessao& operator=(const Sessao&) = delete;

    hostdb::Fixture& Banco() { return db; }

private:
    // The settings are read when the fixture opens its session.
    static bool Configura()
    {
        // The stream below is a temporary, closed at the end of its statement, so the file is
        // complete on disk when Settings reads it.
        const auto settings = std::filesystem::temp_directory_path() / "order_list_benchmark.ini";
        std::ofstream(settings) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n";
        platform::os::Settings::SetCurrent(platform::os::Settings({settings}));
        std::filesystem::remove(settings);  // read once: the file goes at once
        return true;
    }
    // Members are initialised in the order they are declared, so this must stay above db: it is
    // what makes Configura run before the fixture opens its session. The value itself is not used.
    bool configurado = Configura();
    hostdb::Fixture db;
};

// Inserts the reference rows first, then the orders that point to them. The keys are fixed, so
// call it once per database.
inline void Prepara(hostdb::Fixture& db, int Pedidos)
{
    using platform::text::EncodeDate;
    using platform::text::Variant;
    db.Insert("TALVO.CONFIG_TALVO", {{"ATIVA_LOG_AUDITORIA", 1}, {"CODIGO_PAIS_EMPRESA", 1058}});
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}});
    db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}});
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"}, {"VISUALIZAR_PEDIDOS", 1},
                                       {"VISUALIZA_PEDIDOS_USUARIO", 0}});
    db.Insert("TALVO_FIN.REGIAO_VENDA", {{"SEQUENCIAL_REGIAO_VENDA", 1}, {"NOME", "Capital"}});
    db.Insert("TALVO_FIN.SITUACAO_CLIENTE", {{"SEQUENCIAL_SITUACAO_CLIENTE", 1}, {"DESCRICAO", "Liberado"}});
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 11}, {"CODIGO_ENTIDADE", 11}, {"NOME", "Agente"}});
    db.Insert("TALVO_FIN.REPRESENTANTE", {{"CODIGO_REPRESENTANTE", 11}, {"ID_ENTIDADE", 11}});
    db.Insert("TALVO_VEN.TABELA_PRECO", {{"CODIGO_TABELA", 31}, {"SEQUENCIAL_TABELA_PRECO", 31}, {"DESCRICAO", "Varejo"}});
    db.Insert("TALVO_VEN.CONDICAO_PAGAMENTO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 41}, {"DESCRICAO", "28 dias"}});
    db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 3}, {"DESCRICAO", "Boleto"}});
    db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 61}, {"DESCRICAO", "Venda"}});
    // Products get codes 71 to 75, the same 70 + i that the order items use below.
    for (int p = 1; p <= kItens; ++p)
        db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 70 + p}, {"SEQUENCIAL_PRODUTO", 70 + p},
                                        {"DESCRICAO", "Produto " + std::to_string(p)}, {"PESO_LIQUIDO", 1}});
    for (int c = 1; c <= 100; ++c) {
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 1000 + c}, {"CODIGO_ENTIDADE", 1000 + c}, {"NOME", "Cliente"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 1000 + c}, {"ID_ENTIDADE", 1000 + c}, {"TIPO_PESSOA", "J"},
                                        {"RAZAO_SOCIAL", "Cliente " + std::to_string(c)}, {"SEQUENCIAL_SITUACAO_CLIENTE", 1}});
    }
    // Selects company 1 for the session, the one every order below carries.
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    // One transaction spans all the orders and items, sparing a commit per row.
    db->StartTransaction();
    for (int n = 1; n <= Pedidos; ++n) {
        // The remainders spread the orders evenly: order 1 falls on 2 November for client 1002,
        // order 29 on the 30th, and order 30 wraps to the 1st. Clients run from 1001 to 1100,
        // exactly those inserted above, and odd orders are closed.
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", n}, {"NUMERO_PEDIDO", n}, {"CODIGO_EMPRESA", 1},
                                       {"DATA_EMISSAO", Variant(EncodeDate(2026, 11, 1 + n % 30))},
                                       {"CODIGO_CLIENTE", 1001 + n % 100}, {"CODIGO_REPRESENTANTE", 11},
                                       {"SEQUENCIAL_TABELA_PRECO", 31}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", 41},
                                       {"SEQUENCIAL_CATEGORIA_PEDIDO", 61}, {"ID_ESPECIE_COBRANCA", 3},
                                       {"SEQUENCIAL_REGIAO_VENDA", 1}, {"SITUACAO", "A"}, {"FECHADO", n % 2}});
        // Order 7 gets item keys 71 to 75 and quantities 11 to 15.
        for (int i = 1; i <= kItens; ++i)
            db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", n}, {"SEQUENCIAL_ITEM_PEDIDO", n * 10 + i},
                                                {"SEQUENCIAL_PRODUTO", 70 + i}, {"QUANTIDADE", 10.0 + i},
                                                {"TIPO_UNIDADE_MEDIDA", "P"}, {"VALOR_UNITARIO", 20.5}});
    }
    db->Commit();
}

// The list on November 2026, the month the orders were issued in.
inline void MostraMes(TF_DigitacaoPedido& lista)
{
    // Leaves the list shown with its period set but not searched; the callers click B_Localiza
    // themselves.
    lista.Show();
    lista.ComboPeriodo->select_item(6);
    lista.Data->SetDate(platform::text::EncodeDate(2026, 11, 1));
    lista.DataFinal->SetDate(platform::text::EncodeDate(2026, 11, 30));
}

}
