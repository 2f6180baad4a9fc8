// The payables list opened on 10,000 titles with every computed column (parties, amounts, approvals,
// modalities, sales orders): under one second.
#include "core/Q77301_XK50212.h"
#include "core/U_TALVO.h"
#include "finance/U_Titulo_Pagar.h"
#include "hostdb/Fixture.h"
#include "platform/os/Settings.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Application.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr int kTitulos = 10000;

void Prepara(hostdb::Fixture& db)
{
    // The company is set before the first insert, and each company reference in the rows below
    // uses the same number 1.
    db->SetCompany(platform::text::Variant(1));
    db.Insert("TALVO.CONFIG_TALVO", {{"MOEDA_NACIONAL", 1}});
    db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 1}, {"DESCRICAO", "Real"}, {"CIFRA", "R$"}});
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"CODIGO_INDICE", 1}});
    db.Insert("TALVO_FIN.ESPECIE_TITULO", {{"SEQUENCIAL_ESPECIE_TITULO", 5}, {"CODIGO_ESPECIE", "DUP"}});
    db.Insert("TALVO_FIN.ESPECIE_TITULO_USUARIO", {{"ID_ESPECIE_TITULO", 5}, {"USUARIO", "OPERADOR"}});
    for (int f = 1; f <= 50; ++f)
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", f}, {"RAZAO_SOCIAL", "Fornecedor " + std::to_string(f)}});
    // The day is read once, so all titles are dated from the same day even if the inserts run past
    // midnight.
    const platform::text::DateTime hoje = platform::text::DateOf(U_TALVO::DataHoraServidor());
    for (int t = 1; t <= kTitulos; ++t) {
        // Due dates run from 30 days before today (t = 60) to 29 days after it (t = 59), so the
        // list holds overdue and open titles, and none falls due before its issue date of today
        // minus 30.
        const platform::text::Variant vencimento(hoje + (t % 60 - 30));
        // The supplier code 1 + t % 50 stays within the 50 suppliers inserted above: t = 49 gives
        // 50 and t = 50 gives 1.
        db.Insert("TALVO_FIN.TITULO_PAGAR",
                  {{"SEQUENCIAL_TITULO_PAGAR", t}, {"CODIGO_EMPRESA", 1}, {"CODIGO_EMPRESA_LOCAL", 1},
                   {"CODIGO_FORNECEDOR", 1 + t % 50}, {"CODIGO_FAVORECIDO", 0}, {"SEQUENCIAL_ESPECIE_TITULO", 5},
                   {"NUMERO_TITULO", "NF " + std::to_string(t)}, {"ORIGEM", "D"}, {"CODIGO_INDICE", 1},
                   {"DATA_EMISSAO", platform::text::Variant(hoje - 30)},
                   {"DATA_VENCIMENTO", vencimento}, {"DATA_VENCIMENTO_ORIGINAL", vencimento}, {"VALOR", 100.0 + t},
                   {"MULTA", 2}, {"MORA_DIARIA", 0.1}});
        // One title in ten gets an approval row, 1,000 in all, so the list meets titles with and
        // without one. The title number serves as the approval's id, which keeps it unique.
        if (t % 10 == 0)
            db.Insert("TALVO_FIN.TITULO_PAGAR_APROVACAO", {{"ID_TITULO_PAGAR_APROVACAO", t}, {"SEQUENCIAL_TITULO_PAGAR", t},
                                                           {"TIPO", "V"}, {"USUARIO", "OPERADOR"}});
    }
}

void BM_PayableListOpen(benchmark::State& state)
{
    const auto settings = std::filesystem::temp_directory_path() / "payable_list_benchmark.ini";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before Settings reads it.
    std::ofstream(settings) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n";
    platform::os::Settings::SetCurrent(platform::os::Settings({settings}));
    std::filesystem::remove(settings);  // read once: the file goes at once
    hostdb::Fixture db("OPERADOR");
    Q77301_XK50212::IniciaBiblioteca();
    Q77301_XK50212::DBSync(nullptr, &db.Session(), nullptr);
    Prepara(db);
    platform::ui::Owned<TF_Titulo_Pagar> lista(platform::ui::Create<TF_Titulo_Pagar>(nullptr));
    for (const auto& caixa : {lista->CheckBox1, lista->CheckBox2, lista->CheckBox3})
        caixa->SetChecked(true);
    for (auto _ : state) {
        lista->B_PesquisaClick(nullptr);
        benchmark::DoNotOptimize(lista->Q_TituloPagar.RecordCount());
    }
    state.counters["titulos"] = static_cast<double>(lista->Q_TituloPagar.RecordCount());
    // The form is released by hand because its own scope ends only after LibExit; db, declared
    // earlier, outlives both.
    lista.reset();
    Q77301_XK50212::LibExit();
}

}

// Wall-clock time is reported, so time spent waiting for the database counts as well as processor
// time.
BENCHMARK(BM_PayableListOpen)->Name("payable_list_open")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
