// The import form's save of an NF-e of 990 items on the demo database, from the category's exit (the grid built
// from the learned links) to the commit; beside it, the same note's and items' rows inserted alone through one
// prepared statement each (target: the save within twice the inserts' time).
#include "core/Q77301_XK50212.h"
#include "hostdb/Fixture.h"
#include "hostdb/HostDb.h"
#include "platform/db/Query.h"
#include "platform/os/Settings.h"
#include "platform/text/DateFormat.h"
#include "platform/text/DateTime.h"
#include "platform/text/Strings.h"
#include "purchasing/U_ImportacaoXML.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

using platform::text::Variant;

constexpr int kItens = 990;
// Materials take the codes 980001 to 980990, in step with the supplier's codes B1 to B990.
constexpr int kPrimeiroMaterial = 980001;
// Identifies the demo note whose stored XML is the template for the large one.
const char* const kChave = "35261297800000000108550010000978011978000010";

// The demo database with 990 materials learned as the supplier's codes B1…B990, stocked as the traseiro is.
struct Base {
    // Owned here and kept in a static of Prepara, so the database lives until the process ends and
    // both benchmarks use the same one.
    std::unique_ptr<hostdb::Fixture> db;
    std::string xml;
};

void MateriaisAprendidos(hostdb::Fixture& db)
{
    // All 3,960 rows, four for each material, go in under one transaction.
    db->StartTransaction();
    for (int n = 0; n < kItens; ++n) {
        const Variant material(kPrimeiroMaterial + n);
        db->Execute("INSERT INTO TALVO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, TIPO_MATERIAL, SITUACAO, "
                    "UNIDADE_MEDIDA_PRINCIPAL, CODIGO_UNIDADE_MEDIDA, APLICACAO_DIRETA, CODIGO_ALMOXARIFADO) "
                    "VALUES (:M, 'CORTE BOVINO ' || :M, 'M', 'D', 'KG', 'KG', 0, 97800)",
                    {{"M", material}});
        db->Execute("INSERT INTO TALVO_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, ATIVO) VALUES (:M, 97800, 1)",
                    {{"M", material}});
        db->Execute("INSERT INTO TALVO_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, "
                    "FATOR_CONVERSAO, UNIDADE_DEFAULT) VALUES (:M, 'KG', 1, 1)",
                    {{"M", material}});
        // The link is what lets the import find the material by itself: for n = 0 the supplier's
        // code B1 leads to 980001, for n = 989 B990 leads to 980990. The codes must match those
        // Nota990 writes into the items.
        db->Execute("INSERT INTO TALVO_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, "
                    "CODIGO_MATERIAL) VALUES (:C, 97800, :M)",
                    {{"C", Variant("B" + std::to_string(n + 1))}, {"M", material}});
    }
    db->Commit();
}

// The item's value of a tag, first met after From, in cents; 0 when the item has none.
std::int64_t Centavos(const std::string& Item, const std::string& Tag, const std::string& From = "")
{
    // An empty From is found at position 0, so the search then covers the whole item. A From that
    // is not found gives 0.
    const auto inicio = Item.find(From);
    const auto abre = Item.find("<" + Tag + ">", inicio == std::string::npos ? 0 : inicio);
    if (inicio == std::string::npos || abre == std::string::npos)
        return 0;
    // Skips the tag name and its two angle brackets to the first character of the value.
    const auto valor = abre + Tag.size() + 2;
    const std::string texto = Item.substr(valor, Item.find('<', valor) - valor);
    const auto ponto = texto.find('.');
    // The two zeros appended make the fraction long enough to cut to two digits: 12.5 gives 500,
    // cut to 50, so 1250 cents; 12 gives 00, so 1200. Digits after the second are dropped without
    // rounding.
    const std::string centavos = (ponto == std::string::npos ? "" : texto.substr(ponto + 1)) + "00";
    return std::stoll(texto.substr(0, ponto)) * 100 + std::stoll(centavos.substr(0, 2));
}

std::string Decimal(std::int64_t Centavos)
{
    // A remainder below ten needs its leading zero: 1205 cents give 12 and 5, written as 12.05.
    // The amount must not be negative, as the remainder would then carry a sign of its own.
    const std::string resto = std::to_string(Centavos % 100);
    return std::to_string(Centavos / 100) + "." + (resto.size() < 2 ? "0" : "") + resto;
}

// The note's totals as the sum of Itens copies of the item, the total of the note as the standard adds it up.
std::string Totais(const std::string& Item, int Itens)
{
    // The name in the totals and the name in the item are kept apart because they can differ: vST
    // adds up the items' vICMSST. The third field says where in the item to start looking, since a
    // tag such as vBC can occur under more than one tax.
    struct Total { const char* tag; const char* itemTag; const char* from; };
    const Total totais[] = {{"vBC", "vBC", "<ICMS>"},     {"vICMS", "vICMS", "<ICMS>"}, {"vICMSDeson", "vICMSDeson", "<ICMS>"},
                            {"vBCST", "vBCST", "<ICMS>"}, {"vST", "vICMSST", "<ICMS>"}, {"vProd", "vProd", ""},
                            {"vFrete", "vFrete", ""},     {"vSeg", "vSeg", ""},         {"vDesc", "vDesc", ""},
                            {"vIPI", "vIPI", "<IPI>"},    {"vPIS", "vPIS", "<PIS>"},    {"vCOFINS", "vCOFINS", "<COFINS>"},
                            {"vOutro", "vOutro", ""}};
    std::map<std::string, std::int64_t> soma;
    std::string xml = "<ICMSTot>";
    for (const Total& t : totais) {
        // Multiplying whole cents keeps the sum exact: 10.01 times 990 is 1001 * 990 = 990990
        // cents, or 9909.90.
        soma[t.tag] = Centavos(Item, t.itemTag, t.from) * Itens;
        xml += std::string("<") + t.tag + ">" + Decimal(soma[t.tag]) + "</" + t.tag + ">";
    }
    // vICMS, vPIS and vCOFINS are written above but are not added here, as they are contained in
    // the price; vST and vIPI are charged on top of it.
    const std::int64_t nota = soma["vProd"] - soma["vDesc"] - soma["vICMSDeson"] + soma["vST"] + soma["vFrete"] +
                              soma["vSeg"] + soma["vOutro"] + soma["vIPI"];
    return xml + "<vNF>" + Decimal(nota) + "</vNF></ICMSTot>";
}

// The demo NF-e with its traseiro item repeated as B1…B990, its totals theirs, and no instalments.
std::string Nota990(hostdb::Fixture& db)
{
    // The calls to at throw if the demo data has no such note, so the benchmark can't go on with
    // an empty template.
    const std::string demo =
        db->Execute("SELECT ARQUIVO_XML FROM TALVO_FIS.MDE_XMLNFE WHERE CHAVE = :C", {{"C", Variant(kChave)}})
            .rows.at(0)
            .at(0)
            .AsString();
    const auto inicio = demo.find("<det nItem=\"1\">");
    // The 6 is the length of the closing tag, so the position lies just behind the item.
    const auto fimItem = demo.find("</det>", inicio) + 6;
    // Searched from the end, so that all items of the demo note are replaced, however many it has.
    const auto fimItens = demo.rfind("</det>") + 6;
    const std::string item = demo.substr(inicio, fimItem - inicio);
    std::string itens;
    for (int n = 1; n <= kItens; ++n) {
        // Numbers run from 1 without gaps, and each copy gets its own product code next, so that
        // no two items lead to the same material.
        std::string copia = platform::text::StringReplace(item, "nItem=\"1\"", "nItem=\"" + std::to_string(n) + "\"", platform::text::rfReplaceAll);
        itens += platform::text::StringReplace(copia, "<cProd>TRS-01</cProd>", "<cProd>B" + std::to_string(n) + "</cProd>",
                                               platform::text::rfReplaceAll);
    }
    std::string xml = demo.substr(0, inicio) + itens + demo.substr(fimItens);
    const auto icmsTot = xml.find("<ICMSTot>");
    // The totals are computed from the single template item times 990, and the old block is
    // replaced including its closing tag of 10 characters.
    xml.replace(icmsTot, xml.find("</ICMSTot>") + 10 - icmsTot, Totais(item, kItens));
    const auto cobr = xml.find("<cobr>");
    xml.erase(cobr, xml.find("</cobr>") + 7 - cobr);
    // The payment must equal the new total, so it is read from the totals block after that was
    // replaced.
    const auto pag = xml.find("<vPag>") + 6;
    return xml.replace(pag, xml.find("</vPag>") - pag, Decimal(Centavos(xml, "vNF", "<ICMSTot>")));
}

Base& Prepara()
{
    // Built on the first call and shared afterwards, so the costly load of the demo data happens
    // once, outside the timed loops.
    static Base base;
    if (base.db)
        return base;
    const auto settings = std::filesystem::temp_directory_path() / "import_save_990_benchmark.ini";
    std::ofstream(settings) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n";
    platform::os::Settings::SetCurrent(platform::os::Settings({settings}));
    std::filesystem::remove(settings);  // read once: the file goes at once
    base.db = std::make_unique<hostdb::Fixture>("OPERADOR");
    // The library is started and given the fixture's session before the demo data is loaded. The
    // materials and the large note come last, as the note is made from the demo data.
    Q77301_XK50212::IniciaBiblioteca();
    Q77301_XK50212::DBSync(nullptr, &base.db->Session(), nullptr);
    hostdb::LoadDemo(base.db->Session());
    (*base.db)->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    MateriaisAprendidos(*base.db);
    base.xml = Nota990(*base.db);
    return base;
}

// The form as the chooser leaves it, loaded.
platform::ui::Owned<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> Formulario(const std::string& Xml)
{
    platform::ui::Owned<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> form(
        platform::ui::Create<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(nullptr));
    // The company, its state and the kind of document are set before the XML is loaded and
    // processed, because no chooser runs here to supply them.
    form->CodigoEmpresa = 1;
    form->UfEmpresa = "MS";
    form->nEspecie = "NFE";
    form->XMLDocument1->LoadFromXML(Xml);
    form->ExecutaWS("NFE");
    form->CarregaDadosNotaFiscal();
    return form;
}

void Salva(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Form)
{
    Form.edt_Data->SetText(platform::text::DateToStr(platform::text::Today()));
    Form.edt_CategoriaEntrada->SetText("97800");
    // The exit handler is called directly, since setting the text from code moves no focus. It has
    // to come before the header check and the import, which work on the grid it builds.
    Form.edt_CategoriaEntradaExit(Form.edt_CategoriaEntrada);
    Form.ValidaCabecalho();
    // The writing of the note is passed in as a callback, so ImportaNota decides when GravaNota
    // runs.
    Form.ImportaNota([&Form] { Form.GravaNota(); });
}

// Removes a saved note so that the next round starts from the same database and can use the same
// keys. Items go before the note they refer to, and both in one transaction.
void ApagaNota(hostdb::Fixture& db, double Sequencial)
{
    db->StartTransaction();
    for (const char* tabela : {"TALVO_MAT.ITEM_ENTRADA", "TALVO_MAT.NOTA_ENTRADA"})
        db->Execute(std::string("DELETE FROM ") + tabela + " WHERE SEQUENCIAL_NOTA_ENTRADA = :S", {{"S", Variant(Sequencial)}});
    db->Commit();
}

void BM_import_save_990(benchmark::State& state)
{
    Base& base = Prepara();
    double itens = 0;
    for (auto _ : state) {
        // Loading the form is kept off the clock; the time counts from the category's exit to the
        // commit inside Salva.
        state.PauseTiming();
        auto form = Formulario(base.xml);
        state.ResumeTiming();
        Salva(*form);
        state.PauseTiming();
        // Counted before the rows are deleted. The counter reports the last round's number, which
        // should be 990.
        itens = (*base.db)->Execute("SELECT COUNT(*) FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S",
                                 {{"S", Variant(form->SequencialNotaEntrada)}})
                    .rows.at(0)
                    .at(0)
                    .AsFloat();
        ApagaNota(*base.db, form->SequencialNotaEntrada);
        state.ResumeTiming();
    }
    state.counters["itens"] = itens;
}

// A statement inserting a row of the table with every column the saved row has, bound by name.
std::string InsercaoDe(const std::string& Tabela, const platform::db::engine::Result& Linhas)
{
    // Column names serve as parameter names too: columns A and B give (A, B) VALUES (:A, :B),
    // which lets Insere bind by name without a list of its own.
    std::string colunas, valores;
    for (const auto& c : Linhas.columns) {
        colunas += (colunas.empty() ? "" : ", ") + c.name;
        valores += (valores.empty() ? ":" : ", :") + c.name;
    }
    return "INSERT INTO " + Tabela + " (" + colunas + ") VALUES (" + valores + ")";
}

void Insere(platform::db::Query& Q, const platform::db::engine::Result& Linhas, std::size_t Linha, double Nota)
{
    for (std::size_t i = 0; i < Linhas.columns.size(); ++i) {
        const std::string& nome = Linhas.columns[i].name;
        // The note's number comes from the argument and the other values from the saved row, so
        // header and items are sure to share one key.
        Q.ParamByName(nome).SetValue(nome == "SEQUENCIAL_NOTA_ENTRADA" ? Variant(Nota) : Linhas.rows[Linha][i]);
    }
    Q.ExecSQL();
}

void BM_import_inserts_990(benchmark::State& state)
{
    Base& base = Prepara();
    auto form = Formulario(base.xml);
    // One real save, outside the timing, supplies the rows to insert, so the comparison writes the
    // same columns and values as the form does.
    Salva(*form);
    const Variant nota(form->SequencialNotaEntrada);
    const auto cabecalho =
        (*base.db)->Execute("SELECT * FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S", {{"S", nota}});
    const auto itens = (*base.db)->Execute(
        "SELECT * FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S ORDER BY SEQUENCIAL_ITEM_ENTRADA",
        {{"S", nota}});
    // The saved rows were read into memory above; they have to leave the tables before the loop
    // inserts them again under the same number.
    ApagaNota(*base.db, nota.AsFloat());
    // A save that wrote fewer items would make the two times incomparable, so the run stops.
    if (itens.rows.size() != kItens)
        throw std::runtime_error("the save wrote " + std::to_string(itens.rows.size()) + " items");
    // Both statements are created and given their SQL before the loop, so the rounds only bind
    // values and execute.
    platform::db::Query insereNota(nullptr, "", "Data_Base"), insereItem(nullptr, "", "Data_Base");
    insereNota.SQL().SetText(InsercaoDe("TALVO_MAT.NOTA_ENTRADA", cabecalho));
    insereItem.SQL().SetText(InsercaoDe("TALVO_MAT.ITEM_ENTRADA", itens));
    for (auto _ : state) {
        (*base.db)->StartTransaction();
        Insere(insereNota, cabecalho, 0, nota.AsFloat());
        for (std::size_t i = 0; i < itens.rows.size(); ++i)
            Insere(insereItem, itens, i, nota.AsFloat());
        (*base.db)->Commit();
        // The clock has covered the whole transaction with its commit; the clean-up is left out,
        // as in the save's benchmark.
        state.PauseTiming();
        ApagaNota(*base.db, nota.AsFloat());
        state.ResumeTiming();
    }
    state.counters["itens"] = static_cast<double>(itens.rows.size());
}

}

// Wall-clock time is used so that waiting counts too, and the number of rounds is fixed because
// one round is long.
BENCHMARK(BM_import_save_990)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_import_inserts_990)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_MAIN();
