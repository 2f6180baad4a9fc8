// The console's manifest search for "Este Mês" over a plant's month: 3,000 manifests with
// 30,000 orders and their notes. The timer repeats it each minute: at most 300 ms a search.
#include "billing/U_Faturamento_Consultas.h"
#include "billing/U_Faturamento_Regras.h"
#include "core/C_PesquisaGlobal5Report.h"
#include "core/Q77301_XK50212.h"
#include "hostdb/Fixture.h"
#include "platform/db/Query.h"
#include "platform/os/Memory.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using platform::text::DateTime;
using platform::text::Variant;

// Times the manifest search on a seeded month, with the date held still. This one moment is both
// the database's clock and the date the period is worked out from, so the result does not depend
// on the day of the run. The data is loaded and the parameters are set before the loop; a round
// only closes and reopens the query and counts its rows. That count is reported beside the time,
// and an empty result is an error.
const DateTime kServidor = platform::text::EncodeDateTime(2024, 3, 28, 10, 0, 0);
constexpr int kRomaneios = 3000;
constexpr int kPedidosPorRomaneio = 10;

// A plant's month: manifests spread over the days, each state represented.
void PreencheMes(platform::db::Session& s)
{
    // One transaction takes the whole load, about 94,200 inserts and updates, and is committed at
    // the end.
    s.StartTransaction();
    s.Execute("INSERT INTO TALVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE) VALUES (1, 'Frigorífico', 'FRIG')");
    s.Execute("INSERT INTO TALVO_VEN.PARAMETROS (CODIGO_EMPRESA) VALUES (1)");
    s.Execute("INSERT INTO TALVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, GERA_DOC_SEM_VALIDADE_FISCAL) VALUES (1, 0)");
    s.Execute("INSERT INTO TALVO_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, TIPO) VALUES (1, 'CO')");
    // Export loads name their warehouse, return note and predominant product.
    s.Execute("INSERT INTO TALVO_VEN.ARMAZEM_EXPORTACAO (ID_ARMAZEM_EXPORTACAO, DESCRICAO) VALUES (1, 'Porto Seco')");
    s.Execute("INSERT INTO TALVO_VEN.PRODUTO (CODIGO_PRODUTO, SEQUENCIAL_PRODUTO, DESCRICAO) VALUES (1, 1, 'Picanha')");
    // Runs on across the manifests, so manifest 2 holds orders 11 to 20. The same number serves as
    // the id of the order's note.
    int pedido = 0;
    for (int r = 1; r <= kRomaneios; ++r) {
        // r % 28 spreads the manifests over 1 to 28 March, and 0.3 of a day is 07:12. The latest
        // are thus dated 28 March 07:12, before the server's 10:00 of that day.
        const DateTime data(platform::text::EncodeDate(2024, 3, 1).Value() + (r % 28) + 0.3);
        // Values are bound by position, with empty names. Every fourth manifest gets a null seal
        // number, so 750 of the 3,000 have none.
        s.Execute("INSERT INTO TALVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SITUACAO, PLACA_VEICULO, "
                  "UF_PLACA, NUMERO_LACRE, CODIGO_MODALIDADE_FRETE) VALUES (:1, 1, :2, 'A', 'ABC1D23', 'MS', :3, 0)",
                  {{"", Variant(r)}, {"", Variant(data)}, {"", r % 4 ? Variant("L" + std::to_string(r)) : Variant::Null()}});
        if (r % 5 == 0) {
            // :1 appears twice but is bound once: the list has one value per distinct placeholder,
            // not per appearance.
            s.Execute("INSERT INTO TALVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NUMERO_NOTA, DATA_EMISSAO) "
                      "VALUES (:1, :1, :2)",
                      {{"", Variant(r)}, {"", Variant(data)}});
            s.Execute("UPDATE TALVO_VEN.ROMANEIO SET ID_ARMAZEM_EXPORTACAO = 1, SEQUENCIAL_NOTA_ENTRADA = :1, "
                      "SQ_PRODUTO_PREDOMINANTE = 1 WHERE SEQUENCIAL_ROMANEIO = :1",
                      {{"", Variant(r)}});
        }
        for (int p = 0; p < kPedidosPorRomaneio; ++p) {
            ++pedido;
            // Depends on the manifest alone, so its ten orders are either all F or all A; 1,000 of
            // the 3,000 manifests are F.
            const bool faturado = r % 3 == 0;
            s.Execute("INSERT INTO TALVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, SITUACAO, "
                      "REENTREGA, SEQUENCIAL_CATEGORIA_PEDIDO, ID_ESPECIE_COBRANCA) VALUES (:1, 1, :2, :3, 0, 1, 1)",
                      {{"", Variant(pedido)}, {"", Variant(r)}, {"", Variant(faturado ? "F" : "A")}});
            s.Execute("INSERT INTO TALVO_VEN.ITEM_PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE_FATURAR) "
                      "VALUES (:1, 1, 100)",
                      {{"", Variant(pedido)}});
            s.Execute("INSERT INTO TALVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, ORIGEM, "
                      "SITUACAO, DATA_SAIDA) VALUES (:1, 1, :1, 'A', :2, :3)",
                      {{"", Variant(pedido)}, {"", Variant(faturado && p % 2 ? "I" : "G")}, {"", Variant(data)}});
        }
    }
    s.Commit();
}

// With no fixed number of iterations, the library may call this several times while it settles on
// one. Each call builds its own fixture and has to undo the shared state it set.
void EsteMes(benchmark::State& state)
{
    hostdb::Fixture db("OPERADOR");
    platform::text::SettableClock relogio(kServidor);
    db->SetServerClock(&relogio);
    PreencheMes(db.Session());
    Q77301_XK50212::IniciaBiblioteca();
    Q77301_XK50212::DBSync(nullptr, &db.Session(), nullptr);
    {
        // The inner block destroys the query before LibExit runs below.
        platform::db::Query q("Q_Romaneio", "Data_Base");
        for (const auto& linha : U_Faturamento::SQL_Romaneio())
            q.SQL().Add(linha);
        // U_Faturamento::EsteMes is the period to search, not this function of the same name.
        const auto [inicio, fim] = U_Faturamento::DatasPeriodo(U_Faturamento::EsteMes, kServidor);
        q.ParamByName("DATA_INICIAL").SetAsDateTime(inicio);
        // Adds 23:59:59, so an end date at midnight covers its whole day; otherwise a manifest
        // dated 07:12 on the last day would fall outside.
        q.ParamByName("DATA_FINAL").SetAsDateTime(DateTime(fim.Value() + 86399.0 / 86400.0));
        q.ParamByName("CODIGO_EMPRESA").SetAsFloat(1);
        q.ParamByName("EXIBINDO_NOTAS_PAINEIS").SetAsInteger(0);
        // The names must match the parameters in the SQL text letter for letter, AURORIZADOS
        // included.
        for (const char* flag : {"PENDENTES", "APTOS", "FATURADOS", "AURORIZADOS"})
            q.ParamByName(flag).SetAsInteger(1);
        int linhas = 0;
        for (auto _ : state) {
            q.Close();
            q.Open();
            // Counted inside the loop, so any fetching RecordCount causes is part of the search
            // time.
            linhas = q.RecordCount();
        }
        state.counters["manifests"] = linhas;
        // A search that finds nothing would be fast and look like a good result, so it is reported
        // as an error.
        if (linhas == 0)
            state.SkipWithError("the search found no manifest");
    }
    Q77301_XK50212::LibExit();
    // The global form may never have been created, hence the test before freeing it.
    if (F_PesquisaGlobal5Report)
        F_PesquisaGlobal5Report->Free();
    // relogio is declared after db and so destroyed first; detaching it keeps the session from
    // holding a pointer to a dead clock.
    db->SetServerClock(nullptr);
}

}

// A measuring run passes --benchmark_min_time=3; the smoke run takes a few rounds.
BENCHMARK(EsteMes)->Unit(benchmark::kMillisecond);

// KeepFreedMemory has to come first, so that it already holds while the benchmark seeds and
// searches.
int main(int argc, char** argv)
{
    platform::os::KeepFreedMemory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
