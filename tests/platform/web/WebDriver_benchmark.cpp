// The browser driver on a form with a 1,000-row grid over a query, then on a
// form with a 1,000-row, 10-column grid-component view grouped by region with
// group and footer sums and a draw event: the state the page asks for, and
// actions that come back with the new state, through the driver alone and
// through the loopback server as the page sends them.
// Usage: platform_web_benchmark [--smoke]; --smoke runs 3 rounds and judges no time.
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/engine/Session.h"
#include "platform/ui/Application.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "platform/web/WebDriver.h"
#include "platform/web/WebServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
using namespace platform::ui;
using nlohmann::json;

namespace {

// Row numbers sent to the driver run from 1 to this count. The multipliers 37, 53 and 29 used
// below share no factor with 1000, so the rounds of one figure hit different rows.
constexpr int kRows = 1000;
// 40 rounds a figure, 3 in a smoke run.
int rounds = 40;
// Milliseconds, held against the slowest round of each figure and not against its mean.
constexpr double kTargetMs = 100;

// main finds the controls of this form by position in the state, the edit as child 0 and the grid
// as child 1, so the order in which they are created matters.
class TF_Romaneios : public Form {
public:
    explicit TF_Romaneios(Component* owner) : Form(owner, "F_Romaneios")
    {
        Caption = "Romaneios";
        Width = 900;
        Height = 600;
        Filtro = new Edit(this, "E_Filtro", this);
        Filtro->Left = 8;
        Filtro->Top = 8;
        Filtro->Width = 200;
        // The select runs while the form is being built, so the Database named Data_Base must have
        // its session before the form is created; main sees to that.
        Q_Romaneio.SQL().Add("select numero, cliente, cidade, uf, data, peso, valor, situacao");
        Q_Romaneio.SQL().Add("from talvo.romaneio order by numero");
        Q_Romaneio.Open();
        Grid = new DBGrid(this, "DBGrid1", this);
        Grid->Left = 8;
        Grid->Top = 40;
        Grid->Width = 880;
        Grid->Height = 520;
        Grid->SetDataSource(&fonte);
        Grid->MultiSelect = true;
        Grid->Columns = {{"NUMERO", "Romaneio", 70}, {"CLIENTE", "Cliente", 220}, {"CIDADE", "Cidade", 160},
                         {"UF", "UF", 30},           {"DATA", "Data", 80},         {"PESO", "Peso", 80, TextAlign::Right},
                         {"VALOR", "Valor", 90, TextAlign::Right}, {"SITUACAO", "Situação", 60}};
        Grid->Footer = {{"PESO", SummaryKind::Sum, ",0.000", ""}, {"VALOR", SummaryKind::Sum, ",0.00", "Total: "}};
        // main stores "F" in every third row, so 333 of the 1000 rows come out silver.
        Grid->OnRowColor = [](DBGrid&, db::Dataset& row) {
            return RowStyle(row.FieldByName("SITUACAO").AsString() == "F" ? clSilver : clWhite);
        };
    }
    // The query and the data source are members and would be destroyed before the base class frees
    // its components. Destroying the components here makes the grid go while the source it points
    // at still exists.
    ~TF_Romaneios() override { DestroyComponents(); }

    Edit* Filtro;
    DBGrid* Grid;
    db::Query Q_Romaneio{"Q_Romaneio", "Data_Base"};
    // Takes the address of the query, so it is declared after it; destruction runs in reverse and
    // the source goes first.
    db::DataSource fonte{&Q_Romaneio};
};

class TF_RomaneiosAgrupados : public Form {
public:
    explicit TF_RomaneiosAgrupados(Component* owner) : Form(owner, "F_RomaneiosAgrupados")
    {
        Caption = "Romaneios por região";
        Width = 900;
        Height = 600;
        Q_Romaneio.SQL().Add("select numero, cliente, cidade, uf, regiao, data, peso, valor, pedidos, situacao");
        Q_Romaneio.SQL().Add("from talvo.romaneio order by numero");
        Q_Romaneio.SetCachedUpdates(true);
        Q_Romaneio.Open();
        cxGrid1 = new CxGrid(this, "cxGrid1", this);
        cxGrid1->Left = 8;
        cxGrid1->Top = 8;
        cxGrid1->Width = 880;
        cxGrid1->Height = 550;
        view = cxGrid1->CreateView("cxGrid1DBTableView1");
        view->SetDataSource(&fonte);
        view->MultiSelect = true;
        view->ShowFooter = true;
        // The position in this table is the column number the page's actions carry: 1 is CLIENTE,
        // 6 is PESO, 7 is VALOR. Moving an entry changes what the typing and title rounds in main
        // measure, and their count is checked there through the footer's size of 10.
        const struct {
            const char* field;
            const char* caption;
            int width;
        } columns[] = {{"NUMERO", "Romaneio", 70}, {"CLIENTE", "Cliente", 200}, {"CIDADE", "Cidade", 150},
                       {"UF", "UF", 30},           {"REGIAO", "Região", 90},    {"DATA", "Data", 80},
                       {"PESO", "Peso", 80},       {"VALOR", "Valor", 90},      {"PEDIDOS", "Pedidos", 50},
                       {"SITUACAO", "Situação", 40}};
        // Each column's name is the view's name followed by the field, such as
        // cxGrid1DBTableView1PESO.
        for (const auto& c : columns)
            view->CreateColumn(std::string("cxGrid1DBTableView1") + c.field, c.field, c.caption, c.width);
        // The summaries and the draw event below hold these pointers, so the columns have to exist
        // first.
        CxGridDBColumn* peso = view->GetColumnByFieldName("PESO");
        CxGridDBColumn* valor = view->GetColumnByFieldName("VALOR");
        CxGridDBColumn* situacao = view->GetColumnByFieldName("SITUACAO");
        peso->Properties.DisplayFormat = ",0.000";
        valor->Properties.Kind = EditKind::Currency;
        valor->Properties.DisplayFormat = ",0.00";
        // The rows carry 12 regions, "REGIAO 0" to "REGIAO 11", with 83 or 84 rows in each.
        view->GetColumnByFieldName("REGIAO")->SetGroupIndex(0);
        view->DefaultGroupSummaryItems = {{peso, SummaryKind::Sum, ",0.000 KG"}, {valor, SummaryKind::Sum},
                                          {view->Columns()[0], SummaryKind::Count, "0"}};
        view->FooterSummaryItems = {{peso, SummaryKind::Sum, ",0.000 KG"}, {valor, SummaryKind::Sum},
                                    {view->Columns()[0], SummaryKind::Count, "0"}};
        // The column pointer is captured by value because the local variable is gone when cells
        // are drawn. The row's SITUACAO decides the colour of whichever cell is being drawn, so a
        // row with "F" has red text across its columns.
        view->OnCustomDrawCell = [situacao](CxGridDBTableView&, CellStyle& canvas, const CellViewInfo& info, bool&) {
            if (info.GridRecord.Values[static_cast<size_t>(situacao->Index())].AsString() == "F")
                canvas.TextColor = clRed;
        };
    }
    // As in the plain form, the grid has to go before the source and the query it reads.
    ~TF_RomaneiosAgrupados() override { DestroyComponents(); }

    CxGrid* cxGrid1;
    CxGridDBTableView* view;
    db::Query Q_Romaneio{"Q_Romaneio", "Data_Base"};
    db::DataSource fonte{&Q_Romaneio};
};

// Times are in milliseconds; bytes is the length of one reply.
struct Figures {
    double mean = 0;
    double worst = 0;
    size_t bytes = 0;
};

using Results = std::vector<std::pair<std::string, Figures>>;

// One call first, so that neither side pays for a first-time cost.
Figures Time(const std::function<std::string(int)>& call)
{
    Figures f;
    // The untimed call has index 0 and gives the reported size. Timed rounds start at 1, so a
    // later reply whose length differs does not change that figure.
    f.bytes = call(0).size();
    std::vector<double> times;
    for (int i = 1; i <= rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        call(i);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Each time adds its share of the mean: three rounds of 10, 20 and 30 ms add 3.33, 6.67 and
    // 10, giving 20.
    for (double t : times)
        f.mean += t / rounds;
    // The iterator may be read because there is at least one round: the count is 40 or 3.
    f.worst = *std::max_element(times.begin(), times.end());
    return f;
}

// Turns a refusal into an exception, so a round that did no work cannot be counted as a fast one;
// Measure catches it and reports the text.
std::string Ok(const web::Reply& reply)
{
    if (!reply.ok)
        throw std::runtime_error("refused: " + reply.body);
    return reply.body;
}

// A result that tests false has no response behind it, so its status and body are not touched and
// the client's error name is reported instead.
std::string Ok(const httplib::Result& result)
{
    if (!result || result->status != 200)
        throw std::runtime_error("HTTP request failed: " + (result ? result->body : httplib::to_string(result.error())));
    return result->body;
}

// Shows a form of this class under a driver of its own and runs the rounds on the
// page's side; the failure's text, empty when they ran.
template <class TForm>
std::string Measure(const std::function<void(web::WebDriver&, const json&)>& rounds)
{
    // Made before the form, so the form is destroyed first while the driver still exists.
    web::WebDriver driver(App());
    Owned<TForm> form(Create<TForm>(nullptr));
    form->Show();
    std::string failure;
    std::string refused;
    // An exception in an event handler does not have to make the reply a refusal, so its text is
    // kept here; a later one replaces an earlier one.
    App().OnException = [&](Component*, const std::exception& e) { refused = e.what(); };
    // The page's side needs its own thread because its requests are served by driver.Run() on this
    // one. An exception that left the thread would end the process, hence the catch around the
    // whole script.
    std::thread browser([&] {
        try {
            // Here rounds is the function passed in, which hides the global count of the same
            // name. The first state supplies the control ids the script sends back.
            rounds(driver, json::parse(Ok(driver.Request({}))));
        } catch (const std::exception& e) {
            failure = e.what();
        }
        // Reached after success and after failure alike; without it Run() below would go on
        // waiting.
        driver.Stop();
    });
    driver.Run();
    // Both texts are read only after the join, when the other thread can no longer write them.
    browser.join();
    // The handler refers to locals of this function, so it must not stay installed after the
    // return.
    App().OnException = nullptr;
    // The script's own failure is reported first; a handler's exception counts only when the
    // script got through.
    return failure.empty() && !refused.empty() ? "an action failed: " + refused : failure;
}

// The state and a row choice as the page sends them, through the loopback server.
void HttpRounds(web::WebDriver& driver, Results& results, const std::string& prefix, json select)
{
    // Port 0 lets the system pick a free port, which the client then asks the server for. The
    // server lives inside the script, so it is gone before Measure stops the driver.
    web::WebServer server(driver, 0);
    httplib::Client client("127.0.0.1", server.Port());
    // The page's origin and the secret of the address it was opened at, as the browser sends them.
    const httplib::Headers page = {{"Origin", server.Origin()}};
    const std::string address = server.Address();
    // The secret is what follows "#chave=", a marker of 7 characters. It is exchanged for the
    // session token that the state and action requests carry.
    const std::string secret = address.substr(address.find("#chave=") + 7);
    const std::string token = json::parse(
        Ok(client.Post("/api/claim", page, json{{"secret", secret}}.dump(), "application/json")))["token"];
    const httplib::Headers headers = {{"Origin", server.Origin()}, {"X-Talvo-Session", token}};
    results.emplace_back(prefix + "HTTP state", Time([&](int) { return Ok(client.Get("/api/state", headers)); }));
    results.emplace_back(prefix + "HTTP select", Time([&](int i) {
        // The action was passed by value, so writing its row leaves the caller's copy alone. Round
        // 1 picks row 54 and round 40 row 121, since 40 * 53 is 2120.
        select["row"] = 1 + (i * 53) % kRows;
        return Ok(client.Post("/api/action", headers, select.dump(), "application/json"));
    }));
}

}

// Returns 1 when a script or an action fails, smoke run or not, and also when a full run misses
// the target.
int main(int argc, char** argv)
{
    const bool smoke = argc > 1 && std::string(argv[1]) == "--smoke";
    if (smoke)
        rounds = 3;
    db::engine::Session session(":memory:");
    session.Execute("create table talvo.romaneio (numero number(10) primary key, cliente varchar2(60), "
                    "cidade varchar2(40), uf varchar2(2), regiao varchar2(20), data date, peso number(12,3), "
                    "valor number(14,2), pedidos number(5), situacao varchar2(1))");
    // One transaction around the inserts, so the table is filled with a single commit.
    session.StartTransaction();
    // Row 3, for example, gets region 3, weight 37.125, value 1293.51 and status "F"; row 4 gets
    // "A".
    for (int i = 1; i <= kRows; ++i)
        session.Execute("insert into talvo.romaneio values (:1, :2, :3, :4, :5, sysdate - :6, :7, :8, :9, :10)",
                        {{"", i}, {"", "CLIENTE DE TESTE NUMERO " + std::to_string(i)}, {"", "CACHOEIRO DE ITAPEMIRIM"},
                         {"", "ES"}, {"", "REGIAO " + std::to_string(i % 12)}, {"", i % 30}, {"", i * 12.375},
                         {"", i * 431.17}, {"", i % 7}, {"", i % 3 ? "A" : "F"}});
    session.Commit();
    // The forms' queries look for this name when they open, so it has to be set up before the
    // first Measure.
    db::Database database("Data_Base");
    database.SetHandle(&session);

    Results results;
    std::string failure = Measure<TF_Romaneios>([&](web::WebDriver& driver, const json& state) {
        const json& shown = state["forms"][0]["children"][1];
        // Checked before any timing, so that an empty or partly filled grid cannot pass for a fast
        // one.
        if (shown["recordCount"] != kRows || shown["rows"].size() != web::WebDriver::kGridPageRows)
            throw std::runtime_error("the grid does not show a page of the rows: " + shown.dump().substr(0, 200));
        const std::string grid = shown["id"];
        const std::string edit = state["forms"][0]["children"][0]["id"];
        auto act = [&](const json& action) { return Ok(driver.Request(action.dump())); };
        results.emplace_back("state", Time([&](int) { return Ok(driver.Request({})); }));
        // With ctrl set each chosen row joins the earlier ones, so the selection grows from round
        // to round. Round 1 takes row 38 and round 28 row 37.
        results.emplace_back("select row", Time([&](int i) {
            return act({{"type", "select_row"}, {"id", grid}, {"row", 1 + (i * 37) % kRows}, {"ctrl", true}});
        }));
        // 1000 rows at 50 a page make 20 pages, numbered from 0; 40 rounds go through them twice.
        results.emplace_back("next page", Time([&](int i) {
            return act({{"type", "page"}, {"id", grid}, {"page", i % (kRows / web::WebDriver::kGridPageRows)}});
        }));
        // The text differs in each round, so the edit has a change to handle.
        results.emplace_back("type in edit", Time([&](int i) {
            return act({{"type", "set_text"}, {"id", edit}, {"text", "CLIENTE " + std::to_string(i)}});
        }));
        HttpRounds(driver, results, "", {{"type", "select_row"}, {"id", grid}});
    });
    if (failure.empty())
        failure = Measure<TF_RomaneiosAgrupados>([&](web::WebDriver& driver, const json& state) {
            const json& shown = state["forms"][0]["children"][0];
            const json& view = shown["view"];
            // 12 regions: a group row above each run of its rows, so every page holds one.
            const auto& rows = view["rows"];
            // Data rows may lack the group key, so the lookup supplies false for them.
            const bool grouped = std::any_of(rows.begin(), rows.end(), [](const json& r) { return r.value("group", false); });
            if (view["recordCount"] != kRows || rows.size() != web::WebDriver::kGridPageRows || !grouped
                || view["footer"].size() != 10)
                throw std::runtime_error("the view does not show a page of grouped rows: " + view.dump().substr(0, 300));
            const std::string grid = shown["id"];
            auto act = [&](const json& action) { return Ok(driver.Request(action.dump())); };
            results.emplace_back("grouped state", Time([&](int) { return Ok(driver.Request({})); }));
            results.emplace_back("grouped select", Time([&](int i) {
                return act({{"type", "select_row"}, {"id", grid}, {"row", 1 + (i * 37) % kRows}, {"ctrl", true}});
            }));
            results.emplace_back("grouped page", Time([&](int i) {
                return act({{"type", "page"}, {"id", grid}, {"page", i % (kRows / web::WebDriver::kGridPageRows)}});
            }));
            // Column 7 is VALOR and the comma is the decimal sign: round 1 types 101,5 in row 30.
            results.emplace_back("grouped type", Time([&](int i) {
                return act({{"type", "cell_text"}, {"id", grid}, {"row", 1 + (i * 29) % kRows}, {"column", 7},
                            {"text", std::to_string(100 + i) + ",5"}});
            }));
            // Odd rounds click CLIENTE and even ones PESO, so no round repeats the title clicked
            // just before it.
            results.emplace_back("grouped title", Time([&](int i) {
                return act({{"type", "title"}, {"id", grid}, {"column", i % 2 ? 1 : 6}});
            }));
            HttpRounds(driver, results, "grouped ", {{"type", "select_row"}, {"id", grid}});
        });
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }

    bool met = true;
    std::printf("%d rows, %d rounds each\n", kRows, rounds);
    for (const auto& [name, f] : results) {
        std::printf("%-20s mean %7.2f ms  worst %7.2f ms  %7zu bytes\n", name.c_str(), f.mean, f.worst, f.bytes);
        // One figure whose slowest round reaches 100 ms is enough to miss the target.
        met = met && f.worst < kTargetMs;
    }
    std::printf("target: every round under %.0f ms: %s\n", kTargetMs, met ? "met" : "MISSED");
    // A smoke run that got this far succeeds whatever its times.
    return met || smoke ? 0 : 1;
}
