// A purchase invoice of 500 items, each distributed in full, reprocessed after a change of its discount: every
// item's shares and ICMS, the remainder on the largest item with its distribution, and the tax rows generated
// again (target: under 2 s).
#include "core/Q77301_XK50212.h"
#include "core/U_TALVO.h"
#include "hostdb/Fixture.h"
#include "platform/os/Settings.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Application.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

using platform::text::Today;
using platform::text::Variant;

// Serves both as the invoice's key and as the offset of its item keys: item i is kNota + i, so the
// items run from 70001 to 70500 and none takes the invoice's own number.
constexpr int kNota = 70000;
constexpr int kItens = 500;

// Writes the master data first, then the 500 items in one transaction, and the invoice row last,
// because its two totals are the sum gathered while the items are written.
void Prepara(hostdb::Fixture& db)
{
    db.Insert("TALVO.CONFIG_TALVO", {{"ATIVA_NOTA_ENTRADA_UNIFICADA", 1}, {"CALCULO_FATURAMENTO", "N"}});
    db.Insert("TALVO_FIS.PAIS", {{"CODIGO_PAIS", 1058}, {"DESCRICAO", "Brasil"}});
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"CODIGO_PAIS", 1058}});
    db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 1}, {"DESCRICAO", "Real"}});
    db.Insert("TALVO_FIS.MODELO_DOCUMENTO_EFD", {{"ID_MODELO_DOCUMENTO_EFD", 1}, {"CODIGO", "55"}});
    db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", 1}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 1},
                                                   {"DESCRICAO", "Compra"}, {"ID_MODELO_DOCUMENTO_EFD", 1}});
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 1}, {"ATIVA", 1}});
    db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 1}, {"ID_ENTIDADE", 1}, {"UF", "MT"},
                                       {"RAZAO_SOCIAL", "Fornecedor"}, {"CGC", "12345678000195"}});
    db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 9}, {"NOME", "CARNE"}, {"TIPO_MATERIAL", "M"}});
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    db->StartTransaction();
    double produtos = 0;
    for (int i = 1; i <= kItens; ++i) {
        // The values run from 100 to 106 and add up to 51497 over the 500 items. The largest value
        // is a tie: 71 items hold 106, those where i % 7 is 6.
        const double valor = 100 + i % 7;
        produtos += valor;
        db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", i}, {"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_MAT.ITEM_ENTRADA",
                  {{"SEQUENCIAL_NOTA_ENTRADA", kNota}, {"SEQUENCIAL_ITEM_ENTRADA", kNota + i}, {"SEQUENCIAL_MATERIAL", i},
                   {"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", i}, {"QUANTIDADE_UND", 10},
                   {"VALOR_MERCADORIA", valor}, {"VALOR_TOTAL", valor}, {"ICMS", 12}, {"BASE_CALCULO_ICMS", valor},
                   {"VALOR_ICMS_NFE", valor * 0.12}, {"CODIGO_NATUREZA_OPERACAO", 2102},
                   {"TRIBUTACAO_ALTERADA_MANUAL", 0}});
        // The item's single cost row carries its whole value and points at the item's own
        // warehouse, so the distribution is complete before the first pass.
        db.Insert("TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA",
                  {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", kNota + i}, {"SEQUENCIAL_NOTA_ENTRADA", kNota}, {"CODIGO_MATERIAL", 9},
                   {"CODIGO_ALMOXARIFADO", i}, {"VALOR", valor}});
    }
    db.Insert("TALVO_MAT.NOTA_ENTRADA",
              {{"SEQUENCIAL_NOTA_ENTRADA", kNota}, {"CODIGO_EMPRESA", 1}, {"NOTA_ENTRADA", kNota}, {"SERIE", "1"},
               {"ESPECIE", "NFE"}, {"SITUACAO", "A"}, {"ORIGEM", "M"}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 1},
               {"CODIGO_INDICE", 1}, {"CODIGO_FORNECEDOR", 1}, {"TOTAL_PRODUTOS", produtos}, {"VALOR_TOTAL", produtos},
               {"DATA_ENTRADA", Today() - 1}, {"DATA_EMISSAO", Today() - 1}});
    db->Commit();
}

// Sums the whole table without a filter, which equals the invoice's sum only while kNota is the
// one invoice in it. Coluna is joined into the text because a bind cannot stand for a column name.
double Soma(const char* Coluna)
{
    return U_TALVO::PrimeiroValor({std::string("SELECT SUM(") + Coluna + ") FROM TALVO_MAT.ITEM_ENTRADA"}).AsFloat();
}

void BM_invoice_reprocess(benchmark::State& state)
{
    const auto settings = std::filesystem::temp_directory_path() / "invoice_reprocess_benchmark.ini";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Settings gets the path.
    std::ofstream(settings) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n";
    platform::os::Settings::SetCurrent(platform::os::Settings({settings}));
    std::filesystem::remove(settings);  // read once: the file goes at once
    hostdb::Fixture db("OPERADOR");
    Q77301_XK50212::IniciaBiblioteca();
    Q77301_XK50212::DBSync(nullptr, &db.Session(), nullptr);
    Prepara(db);
    {
        // This block ends the window's life before LibExit runs, while db, declared outside it,
        // still holds the session.
        platform::ui::Owned<TF_Nota_Entrada_Novo> lista(platform::ui::Create<TF_Nota_Entrada_Novo>(nullptr));
        F_Nota_Entrada_Novo = lista.get();
        lista->Show();
        if (!lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNota)))
            throw std::runtime_error("the invoice is not listed");
        TF_Nota_Entrada_Detalhe_Novo& cabecalho = *F_Nota_Entrada_Detalhe_Novo;
        cabecalho.MainTable = &lista->Q_Nota_Entrada;
        cabecalho.LembraValoresRateados();
        lista->Q_Nota_Entrada.Edit();
        double desconto = 0;
        for (auto _ : state) {
            // Switches between 100 and 250 so that each pass brings a discount different from the
            // one before: three passes give 100, 250, 100.
            desconto = desconto == 100 ? 250 : 100;
            lista->Q_Nota_Entrada.FieldByName("DESCONTOS").SetAsFloat(desconto);
            // The field was set from code, with no control losing the focus, so the exit handler
            // is called by hand.
            cabecalho.DBEdit8Exit(nullptr);
        }
        // Each reprocessing shares the whole discount among the items.
        if (std::abs(Soma("DESCONTO_NOTA") - desconto) > 0.001)
            throw std::runtime_error("the items' discounts do not add up to the invoice's");
        state.counters["itens"] = kItens;
        state.counters["linhas_tributacao"] =
            U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_MAT.TRIBUTACAO_ENTRADA"}).AsFloat();
        // Cleared while lista still owns the window, so the global never points at a destroyed
        // one.
        F_Nota_Entrada_Novo = nullptr;
    }
    Q77301_XK50212::LibExit();
}

}

// Wall time includes the waiting on the database, which this process's CPU time would leave out.
BENCHMARK(BM_invoice_reprocess)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
