// A lot of 50 notes of 100 items each: the time of the tag queries beside the TX2 row writer's
// own time over the rows they returned (the writer should stay within 1.3 times the queries).
#include "core/Q77301_XK50212.h"
#include "core/U_TALVO.h"
#include "edoc/U_eDoc.h"
#include "hostdb/Fixture.h"
#include "hostdb/HostDb.h"
#include "platform/os/Memory.h"
#include "platform/os/Settings.h"
#include "platform/ui/Component.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

using platform::text::Variant;
using Relogio = std::chrono::steady_clock;

// Notes 31000.. of manifest 3001, copies of the demo's note 30001 with 100 items each.
void Prepara(hostdb::Fixture& db, int notas, int itens)
{
    // The demo rows come first because the three inserts below copy from its rows numbered 30001;
    // with no source row, an INSERT ... SELECT adds nothing and raises no error.
    hostdb::LoadDemo(db.Session());
    for (int n = 0; n < notas; ++n) {
        // One number serves as note key, fiscal note id and printed note number, so the last of 50
        // notes is 31049 in all three.
        const Variant id(31000 + n);
        db->Execute("INSERT INTO TALVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, "
                    "SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, NOTA_SAIDA, SERIE, DATA_EMISSAO, DATA_SAIDA, "
                    "TOTAL_PRODUTOS, VALOR_TOTAL, CODIGO_CLIENTE, SEQUENCIAL_TRANSPORTADORA, TIPO_FRETE) "
                    "SELECT :ID, CODIGO_EMPRESA, :ID, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, :ID, SERIE, "
                    "DATA_EMISSAO, DATA_SAIDA, TOTAL_PRODUTOS, VALOR_TOTAL, CODIGO_CLIENTE, SEQUENCIAL_TRANSPORTADORA, "
                    "TIPO_FRETE FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 30001",
                    {{"ID", id}});
        // The fiscal row takes the same id as its note, which lets Parametro answer both id_nota
        // and id_nota_fiscal with one value. The access key is copied too, so all the notes share
        // it.
        db->Execute("INSERT INTO TALVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, FORMA_EMISSAO, TIPO_DOCUMENTO, "
                    "CHAVE_ACESSO) SELECT :ID, 'D', 1, 1, CHAVE_ACESSO FROM TALVO_NFE.NOTA_FISCAL "
                    "WHERE ID_NOTA_FISCAL = 30001",
                    {{"ID", id}});
        // Item ids leave a block of 1000 for each note: note 3, item 7 gets 40003007. More than
        // 1000 items a note would run into the next note's block.
        for (int i = 0; i < itens; ++i)
            db->Execute("INSERT INTO TALVO_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, "
                        "SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_NATUREZA_OPERACAO, CODIGO_UNIDADE_MEDIDA, "
                        "QUANTIDADE, VALOR_UNITARIO, SITUACAO_TRIBUTARIA_ICMS, BASE_CALCULO_ICMS, ALIQUOTA_ICMS_NFE, "
                        "VALOR_ICMS_NFE, SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS) "
                        "SELECT :ITEM, :ID, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_NATUREZA_OPERACAO, "
                        "CODIGO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, SITUACAO_TRIBUTARIA_ICMS, BASE_CALCULO_ICMS, "
                        "ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE, SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS "
                        "FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE ID_ITEM_SAIDA_PRODUTO = 30001",
                        {{"ITEM", Variant(40000000 + n * 1000 + i)}, {"ID", id}});
    }
}

// The value the form gives a parameter of its tag queries for the note, as gerarTX2NFe does.
Variant Parametro(TF_eDoc& f, const std::string& nome, int id_nota, const std::string& ambiente)
{
    // The prefix test catches both id_nota and id_nota_fiscal.
    if (nome.rfind("id_", 0) == 0)
        return Variant(id_nota);
    if (nome == "NAO_ENVIA_TRANSP" || nome.rfind("existe", 0) == 0)
        return Variant(0);
    if (nome == "AMBIENTE")
        return Variant(ambiente);
    if (nome == "EMPRESA")
        return f.retornaEmpresaNotaFiscal(id_nota);
    // Names with no rule above, such as impressora_edoc and hashCSRT, are bound as null.
    return Variant::Null();
}

void BM_LoteTX2(benchmark::State& state)
{
    const auto settings = std::filesystem::temp_directory_path() / "tx2_benchmark.ini";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before Settings reads it.
    std::ofstream(settings) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n";
    platform::os::Settings::SetCurrent(platform::os::Settings({settings}));
    std::filesystem::remove(settings);  // read once: the file goes at once
    hostdb::Fixture db("OPERADOR");
    Q77301_XK50212::IniciaBiblioteca();
    Q77301_XK50212::DBSync(nullptr, &db.Session(), nullptr);
    const int notas = 50, itens = 100;
    Prepara(db, notas, itens);
    const platform::ui::Owned<TF_eDoc> f(platform::ui::Create<TF_eDoc>(nullptr));
    // Read once, outside the loop, so its cost stays out of both timings.
    const std::string ambiente = f->letraAmbiente();
    double consultas = 0, escritor = 0;
    std::size_t linhas = 0;
    for (auto _ : state) {
        std::vector<std::string> lote;
        for (int n = 0; n < notas; ++n) {
            // Each note has two timed spans that meet at meio: binding and opening both queries,
            // then writing their rows.
            auto inicio = Relogio::now();
            for (platform::db::Query* q : {&f->Q_TagsNFe, &f->Q_TagsNFeItem}) {
                // Closed first so that Open runs the query again with this note's values.
                q->Close();
                // One list serves both queries; FindParam skips the names a query does not
                // declare. The company lookup for EMPRESA falls within the query time.
                for (const char* p : {"id_nota", "id_nota_fiscal", "NAO_ENVIA_TRANSP", "impressora_edoc", "hashCSRT",
                                      "AMBIENTE", "EMPRESA", "existeCST900", "existeCSTMonofasica"})
                    if (q->Params().FindParam(p))
                        q->ParamByName(p).SetValue(Parametro(*f, p, 31000 + n, ambiente));
                q->Open();
            }
            auto meio = Relogio::now();
            consultas += std::chrono::duration<double>(meio - inicio).count();
            lote.push_back("INCLUIR");
            U_eDoc::incluirCamposTX2(lote, f->Q_TagsNFe);
            // The reference walks the form's own query, and stepping through its rows counts as
            // writer time.
            for (auto& item = f->Q_TagsNFeItem; !item.Eof(); item.Next()) {
                lote.push_back("INCLUIRITEM");
                U_eDoc::incluirCamposTX2(lote, item);
                lote.push_back("SALVARITEM");
            }
            lote.push_back("SALVAR");
            escritor += std::chrono::duration<double>(Relogio::now() - meio).count();
        }
        // The list is new in each iteration, so this is the size of one lot, not a running sum.
        // Joining the text comes after both timed spans.
        linhas = lote.size();
        benchmark::DoNotOptimize(U_eDoc::TextoLista(lote));
    }
    state.counters["linhas"] = static_cast<double>(linhas);
    state.counters["consultas_s"] = consultas / static_cast<double>(state.iterations());
    state.counters["escritor_s"] = escritor / static_cast<double>(state.iterations());
    // A ratio of totals, equal to that of the averages: 0.65 s of writing over 0.50 s of queries
    // gives 1.3.
    state.counters["escritor_por_consultas"] = escritor / consultas;
    Q77301_XK50212::LibExit();
}

}

// With a fixed count the library does not search for one by calling the function again, which
// would repeat the whole database setup.
BENCHMARK(BM_LoteTX2)->Unit(benchmark::kMillisecond)->Iterations(3);
int main(int argc, char** argv)
{
    platform::os::KeepFreedMemory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
