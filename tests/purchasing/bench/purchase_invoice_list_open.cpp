// The purchase-invoice list's open over 10,000 invoices of 100 suppliers with every join and computed
// column (target: under a second).
#include "core/Q77301_XK50212.h"
#include "hostdb/Fixture.h"
#include "platform/os/Settings.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Application.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

using platform::text::Today;
using platform::text::Variant;

// A multiple of 4, 5, 50 and 100, the cycles used below, so the categories, statuses, entry dates
// and suppliers each get equal numbers of invoices.
constexpr int kNotas = 10000;

void Prepara(hostdb::Fixture& db)
{
    db.Insert("TALVO.CONFIG_TALVO", {{"ATIVA_NOTA_ENTRADA_UNIFICADA", 1}, {"CODIGO_PAIS_EMPRESA", 1058}});
    db.Insert("TALVO_FIS.PAIS", {{"CODIGO_PAIS", 1058}, {"DESCRICAO", "Brasil"}});
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"CODIGO_PAIS", 1058}});
    db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 1}, {"DESCRICAO", "Real"}});
    db.Insert("TALVO_FIS.MODELO_DOCUMENTO_EFD", {{"ID_MODELO_DOCUMENTO_EFD", 1}, {"CODIGO", "55"}});
    // The invoices pick their category with 1 + n % 4, so this limit and that divisor must change
    // together; the same holds for the 100 suppliers and n % 100.
    for (int c = 1; c <= 4; ++c)
        db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", c}, {"SEQUENCIAL_CATEGORIA_ENTRADA", c},
                                                       {"DESCRICAO", "Categoria " + std::to_string(c)},
                                                       {"ID_MODELO_DOCUMENTO_EFD", 1}});
    for (int f = 1; f <= 100; ++f) {
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", f}, {"ATIVA", 1}, {"TIPO_ENTIDADE", "J"}});
        // The constant added to f has 14 digits, the length of a CNPJ, so each supplier gets a
        // different number of the right length.
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", f}, {"ID_ENTIDADE", f}, {"UF", "MS"},
                                           {"RAZAO_SOCIAL", "Fornecedor " + std::to_string(f)},
                                           {"CGC", std::to_string(10000000000000LL + f)}});
    }
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    db->StartTransaction();
    for (int n = 1; n <= kNotas; ++n) {
        // 17 digits ending in n and 27 zeros make the 44 characters of an NF-e access key, unique
        // for each invoice.
        const std::string chave = std::to_string(50000000000000000LL + n) + std::string(27, '0');
        // The status is one letter picked by n % 5: n = 1 gives D, n = 5 gives A. Since 4, 5 and
        // 50 divide 100, the 100 invoices of one supplier share their status, category and entry
        // date.
        db.Insert("TALVO_MAT.NOTA_ENTRADA",
                  {{"SEQUENCIAL_NOTA_ENTRADA", n}, {"CODIGO_EMPRESA", 1}, {"NOTA_ENTRADA", n}, {"SERIE", "1"},
                   {"SITUACAO", std::string(1, "ADVOL"[n % 5])}, {"ORIGEM", "M"}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 1 + n % 4},
                   {"CODIGO_INDICE", 1}, {"CODIGO_FORNECEDOR", 1 + n % 100}, {"VALOR_TOTAL", 100.0 + n},
                   {"DATA_ENTRADA", Today() - n % 50}, {"CHAVE_ACESSO_NFE", chave}});
        // One invoice in ten gets a history row under its own access key, 1,000 in all; the other
        // 9,000 have none to join.
        if (n % 10 == 0)
            db.Insert("TALVO_NFE.HISTORICO_MANIFESTO",
                      {{"ID_HISTORICO_MANIFESTO", n}, {"CHAVE_ACESSO", chave}, {"EVENTO", "CO"}});
    }
    db->Commit();
}

void BM_purchase_invoice_list_open(benchmark::State& state)
{
    const auto settings = std::filesystem::temp_directory_path() / "purchase_invoice_benchmark.ini";
    std::ofstream(settings) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n";
    platform::os::Settings::SetCurrent(platform::os::Settings({settings}));
    std::filesystem::remove(settings);  // read once: the file goes at once
    hostdb::Fixture db("OPERADOR");
    Q77301_XK50212::IniciaBiblioteca();
    Q77301_XK50212::DBSync(nullptr, &db.Session(), nullptr);
    Prepara(db);
    {
        // The block destroys the window before LibExit runs and before db, declared outside it,
        // goes.
        platform::ui::Owned<TF_Nota_Entrada_Novo> lista(platform::ui::Create<TF_Nota_Entrada_Novo>(nullptr));
        F_Nota_Entrada_Novo = lista.get();
        // Shown before the loop, so the first display stays out of the time; a pass covers the
        // search click and the row count.
        lista->Show();
        for (auto _ : state) {
            lista->btnLocaliza->Click();
            benchmark::DoNotOptimize(lista->Q_Nota_Entrada.RecordCount());
        }
        // Reported beside the time to show how many rows the last search listed, for comparison
        // with kNotas.
        state.counters["notas"] = static_cast<double>(lista->Q_Nota_Entrada.RecordCount());
        F_Nota_Entrada_Novo = nullptr;
    }
    Q77301_XK50212::LibExit();
}

}

// Measured in wall time, since the wait for the query is not CPU time of this process.
BENCHMARK(BM_purchase_invoice_list_open)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
