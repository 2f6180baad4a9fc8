// The order list's search over a month of 10,000 orders of 5 items each (target: under a second).
#include "tests/sales/bench/PedidosBenchmark.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kPedidos = 10000;

void BM_order_list_search(benchmark::State& state)
{
    PedidosBenchmark::Sessao sessao;
    PedidosBenchmark::Prepara(sessao.Banco(), kPedidos);
    platform::ui::Owned<TF_DigitacaoPedido> lista(platform::ui::Create<TF_DigitacaoPedido>(nullptr));
    F_DigitacaoPedido = lista.get();
    PedidosBenchmark::MostraMes(*lista);
    // Only this loop is timed; filling the database and showing the list come before it.
    for (auto _ : state) {
        lista->B_Localiza->Click();
        benchmark::DoNotOptimize(lista->MainTable.RecordCount());
    }
    // Reported beside the time, so that a search that found too few orders shows up.
    state.counters["pedidos"] = static_cast<double>(lista->MainTable.RecordCount());
    F_DigitacaoPedido = nullptr;
}

}

// Three fixed searches, measured by wall clock so that waiting counts as well as processor time.
BENCHMARK(BM_order_list_search)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
