// The slips of the titles of one billing run (1,000 of them): each title's nosso número drawn, its slip
// filled, written as PDF and stored with its digitable line (at least 50 slips a second on one core).
#include "core/Q77301_XK50212.h"
#include "core/U_TALVO.h"
#include "finance/U_EdocImpressaoBoleto.h"
#include "hostdb/Fixture.h"
#include "platform/os/Settings.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Application.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

using platform::text::Variant;

// Seeds a database with titles that all hang from one note, then times GerarBoleto over the whole
// set in one call. Prepara runs once, outside the loop; each round then wipes what the round
// before wrote, with the timer stopped. The library works on the fixture's session, so DBSync
// comes before the form is made and LibExit before the fixture goes out of scope.
void Prepara(hostdb::Fixture& db, int titulos)
{
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"CGC", "11.222.333/0001-81"}});
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 237}, {"NOME", "Bradesco"}, {"TIPO_NUMERACAO_BOLETO", "C"}});
    // The range of 1 to 99,999,999 is far wider than the 2,000 numbers that two rounds of 1,000
    // titles can ask for.
    db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 10}, {"CODIGO_BANCO", 237}, {"AGENCIA", "1172"},
                                           {"NUMERO_CONTA", "0403005"}, {"DIGITO", "2"}, {"NOME", "Frigorífico"},
                                           {"NOSSO_NUMERO_INI", 1}, {"NOSSO_NUMERO_FIM", 99999999},
                                           {"CODIGO_CEDENTE", "403005"}, {"DIGITO_CEDENTE", "2"}});
    db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 1}, {"TIPO", "CO"}, {"CARTEIRA", "09"}});
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 7}, {"RAZAO_SOCIAL", "Mercado Sete"}, {"TIPO_PESSOA", "J"},
                                    {"CGC", "12.345.678/0001-95"}, {"ENDERECO", "Rua B"}, {"CEP", "01000-000"},
                                    {"CIDADE", "São Paulo"}, {"UF", "SP"}});
    db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 31}, {"CODIGO_EMPRESA", 1}, {"NOTA_SAIDA", 1501}});
    // 31 is the note inserted just above. All the titles below carry it, so this single row names
    // the note of the whole run.
    db->Execute("INSERT INTO TALVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9, 31)");
    // Number and value follow t, so no two titles are alike: title 1 is 1501-1 at 101.00, title
    // 1000 is 1501-1000 at 1,100.00.
    for (int t = 1; t <= titulos; ++t) {
        db.Insert("TALVO_FIN.TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", t}, {"CODIGO_EMPRESA", 1}, {"NUMERO_TITULO", "1501-" + std::to_string(t)},
                   {"ID_ESPECIE_COBRANCA", 1}, {"SEQUENCIAL_NOTA_SAIDA", 31}, {"CODIGO_CLIENTE", 7},
                   {"CODIGO_BANCO", 237}, {"SEQUENCIAL_CONTA_CORRENTE", 10}, {"VALOR", 100.0 + t}, {"PARCELA", 1},
                   {"DATA_EMISSAO", Variant(platform::text::EncodeDate(2026, 12, 1))},
                   {"DATA_VENCIMENTO", Variant(platform::text::EncodeDate(2027, 1, 1))}});
        db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", t}, {"SEQUENCIAL_NOTA_SAIDA", 31}});
    }
}

void BM_GerarBoleto(benchmark::State& state)
{
    const auto settings = std::filesystem::temp_directory_path() / "boletos_benchmark.ini";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Settings reads it.
    std::ofstream(settings) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n";
    platform::os::Settings::SetCurrent(platform::os::Settings({settings}));
    std::filesystem::remove(settings);  // read once: the file goes at once
    hostdb::Fixture db("OPERADOR");
    Q77301_XK50212::IniciaBiblioteca();
    Q77301_XK50212::DBSync(nullptr, &db.Session(), nullptr);
    const int titulos = static_cast<int>(state.range(0));
    Prepara(db, titulos);
    for (auto _ : state) {
        state.PauseTiming();
        // Both statements are needed to repeat a round: one drops the slips, the other the bank
        // numbers, so the second round finds the titles as unnumbered as the first did.
        db->Execute("DELETE TALVO_FIN.TITULO_RECEBER_BOLETO");
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL");
        // Made anew each round while the timer is stopped, so creating the form is not measured.
        platform::ui::Owned<TF_eDocImpressaoBoleto> boletos(platform::ui::Create<TF_eDocImpressaoBoleto>(nullptr));
        boletos->Faturamento = 1;
        state.ResumeTiming();
        benchmark::DoNotOptimize(boletos->GerarBoleto("A", "I", 0, platform::text::EncodeDate(2026, 12, 1), "", false,
                                                      false, true));
    }
    // kIsRate divides the total by the measured time, real time here because of UseRealTime: 1,000
    // titles in 2 rounds over 40 s give 50 a second. Paused stretches do not count.
    state.counters["boletos_por_s"] =
        benchmark::Counter(static_cast<double>(titulos) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    Q77301_XK50212::LibExit();
}

}

// Titles of the run: the smoke run takes the smaller size.
BENCHMARK(BM_GerarBoleto)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK_MAIN();
