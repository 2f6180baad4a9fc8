// The order list's search over a month of 10,000 orders of 5 items each (target: under a second).
#include "core/Q77301_XK50212.h"
#include "hostdb/Fixture.h"
#include "platform/os/Settings.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Application.h"
#include "sales/U_DigitacaoPedido.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

using platform::text::EncodeDate;
using platform::text::Variant;

constexpr int kPedidos = 10000;
constexpr int kItens = 5;

void Prepara(hostdb::Fixture& db)
{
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
    for (int p = 1; p <= kItens; ++p)
        db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 70 + p}, {"SEQUENCIAL_PRODUTO", 70 + p},
                                        {"DESCRICAO", "Produto " + std::to_string(p)}, {"PESO_LIQUIDO", 1}});
    for (int c = 1; c <= 100; ++c) {
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 1000 + c}, {"CODIGO_ENTIDADE", 1000 + c}, {"NOME", "Cliente"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 1000 + c}, {"ID_ENTIDADE", 1000 + c}, {"TIPO_PESSOA", "J"},
                                        {"RAZAO_SOCIAL", "Cliente " + std::to_string(c)}, {"SEQUENCIAL_SITUACAO_CLIENTE", 1}});
    }
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    db->StartTransaction();
    for (int n = 1; n <= kPedidos; ++n) {
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", n}, {"NUMERO_PEDIDO", n}, {"CODIGO_EMPRESA", 1},
                                       {"DATA_EMISSAO", Variant(EncodeDate(2026, 11, 1 + n % 30))},
                                       {"CODIGO_CLIENTE", 1001 + n % 100}, {"CODIGO_REPRESENTANTE", 11},
                                       {"SEQUENCIAL_TABELA_PRECO", 31}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", 41},
                                       {"SEQUENCIAL_CATEGORIA_PEDIDO", 61}, {"ID_ESPECIE_COBRANCA", 3},
                                       {"SEQUENCIAL_REGIAO_VENDA", 1}, {"SITUACAO", "A"}, {"FECHADO", n % 2}});
        for (int i = 1; i <= kItens; ++i)
            db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", n}, {"SEQUENCIAL_ITEM_PEDIDO", n * 10 + i},
                                                {"SEQUENCIAL_PRODUTO", 70 + i}, {"QUANTIDADE", 10.0 + i},
                                                {"TIPO_UNIDADE_MEDIDA", "P"}, {"VALOR_UNITARIO", 20.5}});
    }
    db->Commit();
}

void BM_order_list_search(benchmark::State& state)
{
    const auto settings = std::filesystem::temp_directory_path() / "order_list_benchmark.ini";
    std::ofstream(settings) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n";
    platform::os::Settings::SetCurrent(platform::os::Settings({settings}));
    hostdb::Fixture db("OPERADOR");
    Q77301_XK50212::IniciaBiblioteca();
    Q77301_XK50212::DBSync(nullptr, &db.Session(), nullptr);
    Prepara(db);
    {
        platform::ui::Owned<TF_DigitacaoPedido> lista(platform::ui::Create<TF_DigitacaoPedido>(nullptr));
        F_DigitacaoPedido = lista.get();
        lista->Show();
        lista->ComboPeriodo->select_item(6);
        lista->Data->SetDate(EncodeDate(2026, 11, 1));
        lista->DataFinal->SetDate(EncodeDate(2026, 11, 30));
        for (auto _ : state) {
            lista->B_Localiza->Click();
            benchmark::DoNotOptimize(lista->MainTable.RecordCount());
        }
        state.counters["pedidos"] = static_cast<double>(lista->MainTable.RecordCount());
        F_DigitacaoPedido = nullptr;
    }
    Q77301_XK50212::LibExit();
}

}

BENCHMARK(BM_order_list_search)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
