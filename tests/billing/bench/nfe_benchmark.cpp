// One NF-e text of 200 notes of 50 items: the time of the run's queries beside the writer's
// own time over the rows they returned (the writer should stay within 1.3 times the queries).
#include "billing/U_NFe_Consultas.h"
#include "billing/U_NFe_Texto.h"
#include "core/Q77301_XK50212.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "hostdb/Fixture.h"
#include "platform/db/Query.h"
#include "platform/os/Memory.h"
#include "platform/os/Settings.h"
#include "platform/text/DateTime.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

using platform::text::Variant;
using Relogio = std::chrono::steady_clock;

// Builds the text of a batch of notes from three queries and splits the elapsed time in two sums,
// one for running the queries and one for writing. The outer query walks the notes; for each, the
// item and title queries are reopened with its keys, and the three cursors go together to
// RegistrosNota, whose text is cleaned and appended to one string. Prepara fills the tables once,
// before any clock is read.
void Prepara(hostdb::Fixture& db, int notas, int itens)
{
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"UF", "MS"},
                                    {"CIDADE", "CAMPO GRANDE"}, {"CGC", "12345678000195"}, {"CEP", "79000-000"}});
    db.Insert("TALVO_FIN.CIDADE", {{"CODIGO_CIDADE", 1}, {"CIDADE", "CAMPO GRANDE"}, {"UF", "MS"}, {"CODIGO_IBGE", 5002704}});
    // Company and client share this CEP, so the one row leads from either of them to city 1 and
    // its CODIGO_IBGE.
    db.Insert("TALVO_FIN.CEP", {{"CEP", "79000-000"}, {"CODIGO_CIDADE", 1}});
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 77}, {"RAZAO_SOCIAL", "Açougue"}, {"TIPO_PESSOA", "J"},
                                    {"CGC", "11222333000181"}, {"CEP", "79000-000"}, {"UF", "MS"}});
    db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"IDENTIFICACAO_AMBIENTE_NFE", 2}, {"TIPO_EMISSOR", 2}});
    db.Insert("TALVO.CONFIG_TALVO", {{"RECUPERA_IPI", 1}});
    db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 3}});
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 40}, {"CODIGO_EMPRESA", 1}});
    db.Insert("TALVO_VEN.PRODUTO",
              {{"SEQUENCIAL_PRODUTO", 3000}, {"CODIGO_PRODUTO", 300}, {"DESCRICAO_FATURAMENTO", "Picanha"}});
    // Items take these in turn by i % 4, so each note mixes all four: of 50 items, 13 get 000, 13
    // get 041, 12 get 060 and 12 get 020.
    const char* csts[] = {"000", "041", "060", "020"};
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    for (int n = 1; n <= notas; ++n) {
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", n}, {"CODIGO_EMPRESA", 1}, {"SEQUENCIAL_ROMANEIO", 40},
                                           {"NOTA_SAIDA", n}, {"SERIE", "1"}, {"CODIGO_CLIENTE", 77},
                                           {"SEQUENCIAL_CATEGORIA_PEDIDO", 3}, {"TIPO_FRETE", "C"},
                                           {"DATA_EMISSAO", platform::text::EncodeDate(2024, 3, 4)}});
        db.Insert("TALVO_FIS.TRIBUTACAO_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", n}, {"CODIGO_TIPO_IMPOSTO", 3}});
        // One row per note, all under key 1, so the list holds exactly the notes created here.
        db->Execute("INSERT INTO TALVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :N)", {{"N", Variant(n)}});
        // Ids are n * 1000 + i, so item 49 of note 2 is 2049. They stay unique up to 1,000 items a
        // note; an item 1000 of note 1 would take 2000, the id of the first item of note 2.
        for (int i = 0; i < itens; ++i)
            db.Insert("TALVO_VEN.ITEM_SAIDA_PRODUTO",
                      {{"ID_ITEM_SAIDA_PRODUTO", n * 1000 + i}, {"SEQUENCIAL_NOTA_SAIDA", n}, {"SEQUENCIAL_PRODUTO", 3000},
                       {"CODIGO_NATUREZA_OPERACAO", 5101}, {"QUANTIDADE", 10}, {"PESO", 10}, {"VALOR_UNITARIO", 20},
                       {"SITUACAO_TRIBUTARIA_ICMS", csts[i % 4]}, {"SITUACAO_TRIBUTARIA_PIS", "001"},
                       {"SITUACAO_TRIBUTARIA_IPI", "050"}});
    }
}

// Despite its name it opens nothing: it appends the lines to the query's SQL. Call it once on a
// fresh query, since a second call would add its text after the first.
void Abre(platform::db::Query& Q, const U_NFe_Consultas::Linhas& linhas)
{
    for (const auto& linha : linhas)
        Q.SQL().Add(linha);
}

void BM_ArquivoNFe(benchmark::State& state)
{
    const auto settings = std::filesystem::temp_directory_path() / "nfe_benchmark.ini";
    // Writing through a temporary closes the file at the semicolon, so the next line reads it
    // complete.
    std::ofstream(settings) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n";
    platform::os::Settings::SetCurrent(platform::os::Settings({settings}));
    std::filesystem::remove(settings);  // read once: the file goes at once
    hostdb::Fixture db("OPERADOR");
    Q77301_XK50212::IniciaBiblioteca();
    Q77301_XK50212::DBSync(nullptr, &db.Session(), nullptr);
    // 200 notes of 50 items make 10,000 item rows, loaded outside the measured loop.
    Prepara(db, 200, 50);
    platform::db::Query nf(nullptr, "Q_NF", "Data_Base"), item(nullptr, "Q_NFItem", "Data_Base"),
        titulo(nullptr, "Q_Titulo", "Data_Base");
    // The text goes in before its parameters are set. Those of nf are set once and serve all the
    // rounds, while item and titulo get theirs again for each note.
    Abre(nf, U_NFe_Consultas::Q_NF_Faturamento);
    // A deployment that names no producing plant nor firm of its own, as TF_NFe reads them from [nfe].
    for (const char* p : {"PLANTAS_PRODUTORAS", "CNPJ_FIRMA_1", "NOME_FIRMA_1", "CNPJ_FIRMA_2", "NOME_FIRMA_2"})
        nf.ParamByName(p).SetAsString("");
    Abre(item, U_NFe_Consultas::Q_NFItem_Faturamento);
    Abre(titulo, U_NFe_Consultas::Q_Titulo);
    double consultas = 0, escritor = 0;
    for (auto _ : state) {
        std::string arquivo;
        auto inicio = Relogio::now();
        // The round before left the cursor past the last note; closing and reopening makes this
        // round run the query again and start from the first.
        nf.Close();
        nf.Open();
        consultas += std::chrono::duration<double>(Relogio::now() - inicio).count();
        for (; !nf.Eof(); nf.Next()) {
            // The clock restarts inside the body, so the nf.Next() that steps to this note is in
            // neither sum.
            inicio = Relogio::now();
            item.Close();
            item.ParamByName("SEQUENCIAL_NOTA").SetAsString(nf.FieldByName("SEQUENCIAL_NOTA").AsString());
            item.Open();
            titulo.Close();
            titulo.ParamByName("SEQUENCIAL_NOTA").SetAsString(nf.FieldByName("SEQUENCIAL_NOTA").AsString());
            titulo.ParamByName("NFAT").SetAsString(nf.FieldByName("nNF").AsString());
            titulo.Open();
            // One reading ends the queries' share and starts the writer's, so no time is lost or
            // counted twice between them.
            const auto meio = Relogio::now();
            consultas += std::chrono::duration<double>(meio - inicio).count();
            // The writer gets the live cursors, not copies of rows: nf must still stand on this
            // note, with item and titulo already opened for it. Cleaning the text and appending it
            // count as the writer's time too.
            arquivo += U_TALVO::RemoveCaracteresEspeciais(
                U_NFe_Texto::RegistrosNota({nf, item, &titulo, nullptr, "F", nf.FieldByName("nNF").AsString(), ""}));
            escritor += std::chrono::duration<double>(Relogio::now() - meio).count();
        }
        benchmark::DoNotOptimize(arquivo);
    }
    // The sums run over all the rounds, so dividing by the iterations gives the seconds of one
    // whole file.
    state.counters["consultas_s"] = consultas / static_cast<double>(state.iterations());
    state.counters["escritor_s"] = escritor / static_cast<double>(state.iterations());
    // Both sums cover the same rounds, so no division by iterations is needed: 3.6 s of writing
    // over 3.0 s of queries gives 1.2. The figure is only reported; no run fails because of it.
    state.counters["escritor_por_consultas"] = escritor / consultas;
    Q77301_XK50212::LibExit();
}

}

BENCHMARK(BM_ArquivoNFe)->Unit(benchmark::kMillisecond)->Iterations(3);
// Written out instead of BENCHMARK_MAIN so that KeepFreedMemory is called before any benchmark
// allocates.
int main(int argc, char** argv)
{
    platform::os::KeepFreedMemory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
