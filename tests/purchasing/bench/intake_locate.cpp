// The intake tab's locate over 5,000 documents addressed to the company, every CT-e's emitter, name and value
// read by XPath from its stored XML (target: under a second).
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

constexpr int kDocumentos = 5000;

// Builds a key of 44 digits: a fixed start of 27 and the number padded to 17, so 5000 gets 13
// zeros in front. Different numbers give different keys, which tie the stored XML to its document.
std::string Chave(int n)
{
    const std::string numero = std::to_string(n);
    return "502612978010000001225700100" + std::string(17 - numero.size(), '0') + numero;
}

// The smallest CT-e that still holds what the list reads. Name and value vary with n, so document
// 2 comes from Transportes 2 and is worth 2.50.
std::string CTe(int n)
{
    return "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><CTe><infCte Id=\"CTe" + Chave(n) +
           "\" versao=\"3.00\"><ide><nCT>" + std::to_string(n) + "</nCT></ide><emit><CNPJ>97801000000122</CNPJ>"
           "<xNome>Transportes " + std::to_string(n) + "</xNome></emit><vPrest><vTPrest>" + std::to_string(n) +
           ".50</vTPrest></vPrest></infCte></CTe></cteProc>";
}

void Prepara(hostdb::Fixture& db)
{
    // The configuration and the company are inserted before the session is set to company 1.
    db.Insert("TALVO.CONFIG_TALVO", {{"ATIVA_NOTA_ENTRADA_UNIFICADA", 1}, {"CODIGO_PAIS_EMPRESA", 1058}});
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}});
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    db->StartTransaction();
    for (int n = 1; n <= kDocumentos; ++n) {
        // Even numbers become CT-es, 2,500 of the 5,000; the others get a bare root element as
        // XML, so the XPath work lies with the CT-es.
        const bool cte = n % 2 == 0;
        db.Insert("TALVO_FIS.MDE_CONSULTARETORNO",
                  {{"ID_MDE_CONSULTARETORNO", n}, {"CHAVE_ACESSO", Chave(n)}, {"CODIGO_EMPRESA", 1}, {"NNF", n},
                   {"SERIE", "1"}, {"SITUACAO_NFE", "AUTORIZADA"}, {"CNPJ_EMITENTE", "97800000000108"},
                   {"DHEMI", Today()}, {"TIPO_CONSULTA", cte ? "CTE" : "NFE"}, {"XML_DOWNLOAD", "S"},
                   {"CIENCIAOPERACAO_CONFIRMADA", "S"}});
        db.Insert("TALVO_FIS.MDE_XMLNFE", {{"ID_MDE_XMLNFE", n}, {"CHAVE", Chave(n)}, {"ARQUIVO_XML", cte ? CTe(n) : "<nfeProc/>"}});
        // Adds 500 manifest rows. Multiples of ten are even, so all of them belong to CT-es.
        if (n % 10 == 0)
            db.Insert("TALVO_NFE.HISTORICO_MANIFESTO",
                      {{"ID_HISTORICO_MANIFESTO", n}, {"CHAVE_ACESSO", Chave(n)}, {"EVENTO", "2"}});
    }
    db->Commit();
}

void BM_intake_locate(benchmark::State& state)
{
    const auto settings = std::filesystem::temp_directory_path() / "intake_locate_benchmark.ini";
    std::ofstream(settings) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n";
    platform::os::Settings::SetCurrent(platform::os::Settings({settings}));
    std::filesystem::remove(settings);  // read once: the file goes at once
    hostdb::Fixture db("OPERADOR");
    Q77301_XK50212::IniciaBiblioteca();
    Q77301_XK50212::DBSync(nullptr, &db.Session(), nullptr);
    Prepara(db);
    {
        // The inner block destroys the form before the library is shut down and before the fixture
        // goes out of scope.
        platform::ui::Owned<TF_Nota_Entrada_Novo> lista(platform::ui::Create<TF_Nota_Entrada_Novo>(nullptr));
        // The global pointer is set by hand because the form is created here, and is cleared
        // before its owner destroys it.
        F_Nota_Entrada_Novo = lista.get();
        lista->Show();
        lista->pgPrincipal->SetActivePage(lista->tsImportacaoXML);
        // Only the click and the reading of the count are timed; inserting the documents and
        // showing the form are done by then.
        for (auto _ : state) {
            lista->btnLocaliza->Click();
            benchmark::DoNotOptimize(lista->Q_ImportaXML.RecordCount());
        }
        // Reports how many rows the last locate found, so that a quick time over too few documents
        // is noticed.
        state.counters["documentos"] = static_cast<double>(lista->Q_ImportaXML.RecordCount());
        F_Nota_Entrada_Novo = nullptr;
    }
    Q77301_XK50212::LibExit();
}

}

BENCHMARK(BM_intake_locate)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
