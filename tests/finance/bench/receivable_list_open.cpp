// The receivable list's open over 20,000 titles of 200 customers with every join and computed
// column (package amounts, rates, links, approval texts, slip counts; target: under a second).
#include "core/Q77301_XK50212.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "hostdb/Fixture.h"
#include "platform/os/Settings.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Application.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

using platform::text::Today;

void Prepara(hostdb::Fixture& db, int titulos)
{
    db.Insert("TALVO.CONFIG_TALVO", {{"MOEDA_NACIONAL", 1}});
    db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 1}, {"DESCRICAO", "Real"}, {"CIFRA", "R$"}});
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"CODIGO_INDICE", 1}});
    db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}});
    db.Insert("TALVO_FIN.ESPECIE_TITULO", {{"SEQUENCIAL_ESPECIE_TITULO", 5}, {"CODIGO_ESPECIE", "DM"}, {"DESCRICAO", "Duplicata"}});
    // Each customer shares its number with its entity row, so ID_ENTIDADE joins one to one.
    for (int c = 1; c <= 200; ++c) {
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", c}, {"ATIVA", 1}, {"RAZAO_SOCIAL", "Cliente " + std::to_string(c)}});
        // The base keeps each CGC distinct and 14 digits long: customer 1 gets 10000000000001. It
        // needs the LL suffix to be a long long whatever the platform's int.
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", c}, {"ID_ENTIDADE", c}, {"RAZAO_SOCIAL", "Cliente " + std::to_string(c)},
                                        {"CGC", std::to_string(10000000000000LL + c)}});
    }
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    // All titles and receipts go in under one transaction, committed after the loop, so the list
    // finds them complete.
    db->StartTransaction();
    for (int t = 1; t <= titulos; ++t) {
        // The remainders spread the rows: customers run from 1 (t = 200) to 200 (t = 199), due
        // dates from today to 59 days ahead, and the approval letter cycles A, N, P for t = 1, 2,
        // 3.
        db.Insert("TALVO_FIN.TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", t}, {"CODIGO_EMPRESA", 1}, {"CODIGO_EMPRESA_LOCAL", 1},
                   {"NUMERO_TITULO", std::to_string(t)}, {"VALOR", 100.0 + t}, {"VALOR_RECEBIDO", 0},
                   {"CODIGO_CLIENTE", 1 + t % 200}, {"SEQUENCIAL_ESPECIE_TITULO", 5}, {"CODIGO_ESPECIE", "DM"},
                   {"DATA_EMISSAO", Today() - 30}, {"DATA_VENCIMENTO", Today() + t % 60},
                   {"DATA_VENCIMENTO_ORIGINAL", Today() + t % 60}, {"ORIGEM", "D"}, {"MANUAL", 1},
                   {"SITUACAO_APROVACAO", std::string(1, "PAN"[t % 3])}, {"CODIGO_INDICE", 1}});
        // Every fourth title gets a receipt of 50 dated yesterday, 5,000 rows at the larger size,
        // while VALOR_RECEBIDO on the title itself stays 0.
        if (t % 4 == 0)
            db.Insert("TALVO_FIN.RECEBIMENTO_FATURA", {{"SEQUENCIAL_TITULO_RECEBER", t}, {"VALOR_BRUTO", 50}, {"VALOR_LIQUIDO", 50}, {"DATA", Today() - 1}});
    }
    db->Commit();
}

void BM_receivable_list_open(benchmark::State& state)
{
    const auto settings = std::filesystem::temp_directory_path() / "receivable_benchmark.ini";
    std::ofstream(settings) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n";
    platform::os::Settings::SetCurrent(platform::os::Settings({settings}));
    std::filesystem::remove(settings);  // read once: the file goes at once
    hostdb::Fixture db("OPERADOR");
    Q77301_XK50212::IniciaBiblioteca();
    Q77301_XK50212::DBSync(nullptr, &db.Session(), nullptr);
    // The argument given by Arg, 2000 or 20000, is the number of titles inserted.
    Prepara(db, static_cast<int>(state.range(0)));
    {
        // The inner block destroys the form before LibExit runs; without it the form would live
        // until the function ends.
        platform::ui::Owned<TF_Titulo_Receber_Novo> lista(platform::ui::Create<TF_Titulo_Receber_Novo>(nullptr));
        // The global pointer is set before Show and the searches, and cleared while the form still
        // exists, so it never points to a destroyed form.
        F_Titulo_Receber_Novo = lista.get();
        lista->Show();
        // Only the search and the record count are timed; inserting the rows, creating the form
        // and showing it fall outside the loop.
        for (auto _ : state) {
            lista->B_PesquisaClick(lista->B_Pesquisa);
            benchmark::DoNotOptimize(lista->Q_Titulo_Receber.RecordCount());
        }
        // The row count is printed beside the time, so a fast result from a list that came up
        // short can be told apart.
        state.counters["titulos"] = static_cast<double>(lista->Q_Titulo_Receber.RecordCount());
        F_Titulo_Receber_Novo = nullptr;
    }
    Q77301_XK50212::LibExit();
}

}

// Titles in the list: the smoke run takes the smaller size.
BENCHMARK(BM_receivable_list_open)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
