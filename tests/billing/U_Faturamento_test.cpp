/*
 * Runs the billing console TF_Faturamento against a seeded test database, with dialogs answered by
 * a scripted driver and the clocks held at a fixed moment. Most cases insert manifests with orders
 * and notes, build the console, tick its state filters, click B_Localiza and read the resulting
 * query; others drive its timer, dates, buttons and validation routines. The rows must be in place
 * before the search that is to find them, and an expected dialog must be queued before the action
 * that raises it. The fixture shares one database, one clock, one driver and one console among the
 * helpers, so a query left on a row by one helper is read from there by the test.
 */
#include "billing/U_Faturamento.h"
#include "tests/core/CoreFixture.h"

#include "core/U_TALVO.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

#include <algorithm>
#include <map>

using namespace platform::ui;
using platform::text::DateTime;
using platform::text::Variant;

namespace {

// A manifest with the columns a case sets; the rest empty.
struct Romaneio {
    // The one column without a default, so {101} is a complete manifest. The cases fill the struct
    // by position: {102, 1, 0, "ABC1D23", "MS", nullptr} has to repeat four defaults to reach the
    // seal, and a reordered field would silently change what such cases mean.
    int numero;
    int empresa = 1;
    int mestre = 0;
    const char* placa = "ABC1D23";
    const char* uf = "MS";
    const char* lacre = "L1";
    int modalidade = 0;
    const char* liberacao = nullptr;
    const char* situacao = "A";
};

// Fixture that turns short calls into database rows and console searches. A manifest goes in
// through Manifesto, its orders and notes through Pedido, and the list comes back through Lista or
// ListaNoRomaneio. Tests that need columns beyond these update the rows afterwards, before they
// search.
class FaturamentoTest : public CoreTest {
protected:
    // The base set-up comes first because the lines after it already use db. Company 1 is the
    // session's company, so cases that say nothing else run under its parameters.
    void SetUp() override
    {
        CoreTest::SetUp();
        db->SetServerClock(&servidor);
        db->SetCompany(Variant(1));
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"RAMO_ATIVIDADE", "FRIG"}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Outra"}, {"RAMO_ATIVIDADE", "OUTR"}});
        // Company 1 has both the billing date control and the automatic search switched on. The
        // date cases and the timer cases depend on this row, while company 2 has the date control
        // off.
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"ATIVAR_CONTROLE_DT_FATURAMENTO", 1},
                                            {"PESQUISA_AUTOMATICA_ROMANEIO", 1}});
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 2}, {"ATIVAR_CONTROLE_DT_FATURAMENTO", 0}});
        // Code 0 is the key the tests give to combo_empresas to search all companies, so it gets a
        // parameter row too.
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 0}});
        db.Insert("TALVO.CONFIG_TALVO", {{"FORMA_FATURAMENTO", "ROMANEIO"}});
        // Pedido puts its orders in this category. The 0 matters to the state test: there a note
        // in 'G' does not count as authorized.
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"GERA_DOC_SEM_VALIDADE_FISCAL", 0}});
    }
    void TearDown() override
    {
        // The console goes first, while its database, clock and driver are still in place. The
        // server clock is then detached because it points at a member of this fixture, which dies
        // with the test.
        console.reset();
        db->SetServerClock(nullptr);
        CoreTest::TearDown();
    }

    // Inserts one manifest dated hoje. A master number of 0 and null texts are written as NULL, so
    // the defaults give a manifest without a master and without a release user.
    void Manifesto(const Romaneio& r)
    {
        db.Insert("TALVO_VEN.ROMANEIO",
                  {{"SEQUENCIAL_ROMANEIO", r.numero}, {"CODIGO_EMPRESA", r.empresa}, {"DATA", Variant(hoje)},
                   {"SEQUENCIAL_ROMANEIO_MESTRE", r.mestre ? Variant(r.mestre) : Variant::Null()},
                   {"PLACA_VEICULO", Texto(r.placa)}, {"UF_PLACA", Texto(r.uf)}, {"NUMERO_LACRE", Texto(r.lacre)},
                   {"CODIGO_MODALIDADE_FRETE", r.modalidade}, {"USUARIO_LIBERACAO_FATURAMENTO", Texto(r.liberacao)},
                   {"SITUACAO", r.situacao}});
    }
    // An order of the manifest with one item (quantity to bill as given) and its notes by situation.
    void Pedido(int pedido, int romaneio, const char* situacao, const std::string& notas = "", double faturar = 10)
    {
        // The order's own company is left unset; a test that reads the order by company has to
        // fill it in first.
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ROMANEIO", romaneio},
                                        {"SITUACAO", situacao}, {"REENTREGA", 0}, {"SEQUENCIAL_CATEGORIA_PEDIDO", 1}});
        db.Insert("TALVO_VEN.ITEM_PEDIDO",
                  {{"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ITEM_PEDIDO", 1}, {"QUANTIDADE_FATURAR", faturar}});
        // Each character is the situation of one note: "IIG" inserts three notes, two in 'I' and
        // one in 'G', and an empty string inserts none. The counter runs across orders, so keys
        // stay unique within a test, and after the call ultimaNota is the key of the last note
        // inserted, which some tests use to extend that note.
        for (const char nota : notas) {
            ++ultimaNota;
            db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", ultimaNota}, {"CODIGO_EMPRESA", 1},
                                                {"SEQUENCIAL_PEDIDO", pedido}, {"ORIGEM", "A"},
                                                {"SITUACAO", std::string(1, nota)}, {"DATA_SAIDA", Variant(hoje)}});
        }
    }
    // Keeps a missing text apart from an empty one: a null pointer becomes NULL and any other
    // pointer its text.
    static Variant Texto(const char* t) { return t ? Variant(t) : Variant::Null(); }

    // The console created and shown as the host's modal call would show it.
    TF_Faturamento& Mostra()
    {
        console.reset();  // the earlier console releases its windows before the new one creates them
        console.reset(Create<TF_Faturamento>(nullptr));
        console->Show();
        return *console;
    }
    // The manifest list's rows: number and state.
    std::map<int, std::string> Lista()
    {
        // Reads the whole query and leaves it at its end, so a test that wants a row's other
        // columns must Locate it afterwards. A closed query gives an empty map, just as an open
        // one without rows does; tests that care about the difference check Active() themselves.
        // Two rows with the same number would collapse into one entry.
        std::map<int, std::string> linhas;
        auto& q = console->Q_Romaneio;
        if (!q.Active())
            return linhas;
        for (q.First(); !q.Eof(); q.Next())
            linhas[q.FieldByName("SEQUENCIAL_ROMANEIO").AsInteger()] = q.FieldByName("TIPO_ROMANEIO").AsString();
        return linhas;
    }
    // Ticks the four state filters so that a manifest is not missed merely because of its state.
    // The search itself is still up to the caller.
    void MarcaTodosFiltros()
    {
        for (CheckBox* caixa : {console->cbPendentes, console->cbAptosFaturar, console->cbFaturados, console->cbAutorizados})
            caixa->SetChecked(true);
    }
    // The list of every state searched, on the given manifest.
    platform::db::Query& ListaNoRomaneio(int romaneio)
    {
        // An existing console is kept, so a repeated call searches again in the same query and
        // references taken earlier stay valid. Calling Mostra here each time would destroy the
        // query behind them.
        if (!console)
            Mostra();
        MarcaTodosFiltros();
        console->B_Localiza->Click();
        // A fatal assertion cannot be used in a function that returns a value. A manifest not
        // found is therefore reported with its number, and the test goes on with the query
        // wherever it stands.
        EXPECT_TRUE(console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(romaneio))) << romaneio;
        return console->Q_Romaneio;
    }

    const DateTime agora = platform::text::EncodeDateTime(2024, 3, 4, 10, 0, 0);
    // Same day as agora but two hours earlier, so rows carry a time of day and lie before the
    // clock's present moment.
    const DateTime hoje = platform::text::EncodeDateTime(2024, 3, 4, 8, 0, 0);
    // Members are built in declaration order: servidor needs agora, and local needs servidor. The
    // server clock set in SetUp and the local one are the same object, so the two agree unless a
    // test puts another local clock over it.
    platform::text::SettableClock servidor{agora};
    platform::text::ScopedClock local{servidor};
    ScriptedDriver driver;
    Owned<TF_Faturamento> console;
    int ultimaNota = 0;
};

}

TEST_F(FaturamentoTest, ManifestStatesComeFromTheCountsOfTheirOrdersAndNotes)
{
    struct Caso {
        Romaneio romaneio;
        const char* situacaoPedido;
        const char* notas;
        const char* tipo;
    };
    // Cases 101 to 105 have an unbilled order and differ in readiness. A missing seal holds 102 at
    // "P"; a missing plate holds 104 there with freight 0 but not 103 with freight 9; a release
    // user makes 105 "A" with plate, state and seal all missing. The last three are billed: three
    // notes in 'I' give "I", while one 'G' among them, or no note at all, leaves "F".
    const Caso casos[] = {
        {{101}, "A", "", "A"},
        {{102, 1, 0, "ABC1D23", "MS", nullptr}, "A", "", "P"},
        {{103, 1, 0, nullptr, nullptr, "L3", 9}, "A", "", "A"},
        {{104, 1, 0, nullptr, nullptr, "L4", 0}, "A", "", "P"},
        {{105, 1, 0, nullptr, nullptr, nullptr, 0, "SUPERVISOR"}, "A", "", "A"},
        {{106}, "F", "IIG", "F"},
        {{107}, "F", "III", "I"},
        {{108}, "F", "", "F"},
    };
    for (const auto& c : casos) {
        Manifesto(c.romaneio);
        // The order number is derived from the manifest, 101 giving 1001, so orders of different
        // cases cannot collide.
        Pedido(c.romaneio.numero + 900, c.romaneio.numero, c.situacaoPedido, c.notas);
    }
    // The category issues no document without fiscal validity: its notes in 'G' are not authorized.
    Mostra();
    MarcaTodosFiltros();
    console->B_Localiza->Click();
    const auto lista = Lista();
    // The expected state is looked up by manifest number, so the order in which the list returns
    // its rows does not matter. The fatal check comes first because at() would throw for a
    // manifest that is absent.
    for (const auto& c : casos) {
        ASSERT_TRUE(lista.contains(c.romaneio.numero)) << c.romaneio.numero;
        EXPECT_EQ(lista.at(c.romaneio.numero), c.tipo) << c.romaneio.numero;
    }
}

TEST_F(FaturamentoTest, ARavexTripIsSentOnlyWhenItsOrdersNotesAndNoteItemsCarryTheirIds)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'X' WHERE CODIGO_EMPRESA = 1");
    struct Caso {
        int romaneio;
        int ravex, viagem;
        const char* integracaoPedido;
        const char* entregaPedido;
        const char* idNota;
        const char* idItem;
        const char* monitoramento;
    };
    // Case 203 is the complete one, and the others take something away from it: one of the
    // manifest's two ids is 0, or an id of the order, the note or the note item is NULL. For the
    // order, losing one id (204) still gives "Enviada" and only losing both (205) gives
    // "Pendente".
    const Caso casos[] = {
        {201, 0, 5, "P1", "E1", "N1", "I1", "Pendente"},
        {202, 7, 0, "P1", "E1", "N1", "I1", "Pendente"},
        {203, 7, 5, "P1", "E1", "N1", "I1", "Enviada"},
        // An order with either id is taken as sent.
        {204, 7, 5, nullptr, "E1", "N1", "I1", "Enviada"},
        {205, 7, 5, nullptr, nullptr, "N1", "I1", "Pendente"},
        {206, 7, 5, "P1", "E1", nullptr, "I1", "Pendente"},
        {207, 7, 5, "P1", "E1", "N1", nullptr, "Pendente"},
    };
    for (const auto& c : casos) {
        Manifesto({c.romaneio});
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET ID_INTEGRACAO_RAVEX = :R, ID_VIAGEM_MONITORAMENTO = :V"
                    " WHERE SEQUENCIAL_ROMANEIO = :N",
                    {{"R", Variant(c.ravex)}, {"V", Variant(c.viagem)}, {"N", Variant(c.romaneio)}});
        Pedido(c.romaneio + 900, c.romaneio, "F", "I");
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET ID_INTEGRACAO_RAVEX = :I, ID_ENTREGA_MONITORAMENTO = :E"
                    " WHERE SEQUENCIAL_PEDIDO = :P",
                    {{"I", Texto(c.integracaoPedido)}, {"E", Texto(c.entregaPedido)}, {"P", Variant(c.romaneio + 900)}});
        // Pedido has just inserted the note, so ultimaNota points at it. The manifest number also
        // serves as the key of the fiscal note and of its item, which ties the three rows of a
        // case together without another counter.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SEQUENCIAL_ROMANEIO = :N, ID_NOTA_FISCAL = :N"
                    " WHERE SEQUENCIAL_NOTA_SAIDA = :S",
                    {{"N", Variant(c.romaneio)}, {"S", Variant(ultimaNota)}});
        db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", c.romaneio}, {"ID_INTEGRACAO_MONITORAMENTO", Texto(c.idNota)}});
        db.Insert("TALVO_NFE.ITEM_NOTA", {{"ID_ITEM_NOTA", c.romaneio}, {"ID_NOTA_FISCAL", c.romaneio}, {"ORIGEM", "0"},
                                          {"ID_INTEGRACAO_MONITORAMENTO", Texto(c.idItem)}});
    }
    Mostra();
    MarcaTodosFiltros();
    console->B_Localiza->Click();
    std::map<int, std::string> monitoramento;
    auto& q = console->Q_Romaneio;
    for (q.First(); !q.Eof(); q.Next())
        monitoramento[q.FieldByName("SEQUENCIAL_ROMANEIO").AsInteger()] = q.FieldByName("MONITORAMENTO").AsString();
    for (const auto& c : casos) {
        ASSERT_TRUE(monitoramento.contains(c.romaneio)) << c.romaneio;
        EXPECT_EQ(monitoramento.at(c.romaneio), c.monitoramento) << c.romaneio;
    }
}

// Manifest 202 is a child of 201 and shares its counts, while three others must stay out of the
// list: 203 is in situation 'C', 204 has nothing to bill, and the only note of 205 has been
// returned.
TEST_F(FaturamentoTest, ChildCountsUnderItsMasterAndDroppedManifestsAreNotListed)
{
    Manifesto({201});
    Manifesto({202, 1, 201});
    Pedido(1201, 201, "F", "I");
    Pedido(1202, 202, "A");
    Manifesto({203, 1, 0, "ABC1D23", "MS", "L1", 0, nullptr, "C"});
    Pedido(1203, 203, "A");
    Manifesto({204});
    Pedido(1204, 204, "A", "", 0);
    Manifesto({205});
    Pedido(1205, 205, "F", "I");
    // At this moment ultimaNota is still the note of order 1205. Another Pedido call in between
    // would attach the return to a different manifest.
    db.Insert("TALVO_MAT.NOTA_DEVOLUCAO", {{"SEQUENCIAL_NOTA_DEVOLUCAO", 1}, {"SEQUENCIAL_NOTA_SAIDA", ultimaNota}});

    Mostra();
    MarcaTodosFiltros();
    console->B_Localiza->Click();
    // Comparing the whole map also proves that 203, 204 and 205 are absent. Manifest 201 shows "A"
    // although its own order is billed, because the unbilled order of its child counts as well.
    EXPECT_EQ(Lista(), (std::map<int, std::string>{{201, "A"}, {202, "A"}}));
    auto& q = console->Q_Romaneio;
    ASSERT_TRUE(q.Locate("SEQUENCIAL_ROMANEIO", Variant(202)));
    // Read on the child, the figures cover both manifests: orders 1201 and 1202 make 2, of which
    // only 1201 is billed, with its single note.
    EXPECT_EQ(q.FieldByName("PEDIDOS").AsInteger(), 2);
    EXPECT_EQ(q.FieldByName("PEDIDOS_FATURADOS").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("NOTAS_FISCAIS").AsInteger(), 1);

    // With no state ticked the search must list nothing; it does not fall back to listing every
    // state.
    for (CheckBox* caixa : {console->cbPendentes, console->cbAptosFaturar, console->cbFaturados, console->cbAutorizados})
        caixa->SetChecked(false);
    console->B_Localiza->Click();
    EXPECT_TRUE(Lista().empty());
}

TEST_F(FaturamentoTest, ListDescribesTheExportWarehouseTheReturnNoteAndThePredominantProduct)
{
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET CEP = '79000-000' WHERE CODIGO_EMPRESA = 1");
    db.Insert("TALVO_VEN.ARMAZEM_EXPORTACAO", {{"ID_ARMAZEM_EXPORTACAO", 31}, {"DESCRICAO", "Porto Seco"}});
    db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 41}, {"NUMERO_NOTA", 5521},
                                          {"DATA_EMISSAO", Variant(hoje)}});
    // The code and the sequence differ on purpose: the manifest refers to the product by 1240, and
    // the list must show 124. Equal numbers would hide a join on the wrong column.
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 124}, {"SEQUENCIAL_PRODUTO", 1240}, {"DESCRICAO", "Picanha"}});
    Manifesto({301});
    Pedido(1301, 301, "A");
    Manifesto({302});
    Pedido(1302, 302, "A");
    // Only 301 gets the three references. Manifest 302 stays without them and serves as the
    // counter-example further down.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET ID_ARMAZEM_EXPORTACAO = 31, SEQUENCIAL_NOTA_ENTRADA = 41, "
                "SQ_PRODUTO_PREDOMINANTE = 1240 WHERE SEQUENCIAL_ROMANEIO = 301");

    Mostra();
    MarcaTodosFiltros();
    console->B_Localiza->Click();
    auto& q = console->Q_Romaneio;
    ASSERT_TRUE(q.Locate("SEQUENCIAL_ROMANEIO", Variant(301)));
    EXPECT_EQ(q.FieldByName("DESC_ARMAZEM").AsString(), "31 - Porto Seco");
    EXPECT_EQ(q.FieldByName("NOTA_ENTRADA").AsInteger(), 5521);
    EXPECT_EQ(platform::text::FormatDateTime("dd/mm/yyyy", q.FieldByName("DATA_EMISSAO").AsDateTime()), "04/03/2024");
    EXPECT_EQ(q.FieldByName("CODIGO_PRODUTO").AsInteger(), 124);
    EXPECT_EQ(q.FieldByName("DESC_PRODUTO").AsString(), "Picanha");
    // This postal code is the one set on company 1, not a column of the product. That is why it is
    // left out of the columns expected to be NULL for 302.
    EXPECT_EQ(q.FieldByName("PRODUTO_PREDOMINANTE_CEP").AsString(), "79000-000");
    // Without warehouse, note or product the columns stay empty (no lone " - ").
    ASSERT_TRUE(q.Locate("SEQUENCIAL_ROMANEIO", Variant(302)));
    for (const char* campo : {"DESC_ARMAZEM", "NOTA_ENTRADA", "DATA_EMISSAO", "CODIGO_PRODUTO", "DESC_PRODUTO"})
        EXPECT_TRUE(q.FieldByName(campo).IsNull()) << campo;
}

// The same manifest is counted three times under changed settings. The carrier's flag selects the
// trips of the notes, the Multi CT-e parameter selects the manifest's own items, and with both off
// the counts are zero.
TEST_F(FaturamentoTest, ManifestCteCountsComeFromTheMultiCteItemsOrFromTheTripsOfItsNotes)
{
    db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 5}, {"GERAR_CONHECIMENTO_TRANSPORTE", 1}});
    Manifesto({401});
    Pedido(1401, 401, "F", "F");
    Pedido(1402, 401, "F", "F");
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET SEQUENCIAL_TRANSPORTADORA = 5 WHERE SEQUENCIAL_ROMANEIO = 401");
    // a trip carries order 1401 and another order; its three CT-e, one named by an order row
    db.Insert("TALVO_FIS.CTE_VIAGEM", {{"ID_CTE_VIAGEM", 7}});
    db.Insert("TALVO_FIS.CTE_VIAGEM_PEDIDO", {{"ID_CTE_VIAGEM_PEDIDO", 71}, {"ID_CTE_VIAGEM", 7}, {"SEQUENCIAL_PEDIDO", 1401}});
    // Order 9999 belongs to no manifest here but travels in the same trip. Its row names CT-e 903
    // directly, whereas 901 and 902 point back at their trip rows, so both directions of the link
    // are exercised.
    db.Insert("TALVO_FIS.CTE_VIAGEM_PEDIDO",
              {{"ID_CTE_VIAGEM_PEDIDO", 72}, {"ID_CTE_VIAGEM", 7}, {"SEQUENCIAL_PEDIDO", 9999}, {"ID_CTE", 903}});
    // A linha of 0 is stored as NULL. All three belong to trip 7 and are counted, but 902 is in
    // situation 'D' and not among the authorized, hence "3/2"; 904, outside any trip, must not
    // raise the count to 4.
    const struct { int id; const char* situacao; int linha; } ctes[] = {{901, "A", 71}, {902, "D", 72}, {903, "A", 0}};
    for (const auto& c : ctes)
        db.Insert("TALVO_FIS.CTE", {{"ID_CTE", c.id}, {"CODIGO_EMPRESA", 1}, {"SITUACAO", c.situacao},
                                    {"ID_CTE_VIAGEM_PEDIDO", c.linha ? Variant(c.linha) : Variant::Null()}});
    db.Insert("TALVO_FIS.CTE", {{"ID_CTE", 904}, {"CODIGO_EMPRESA", 1}, {"SITUACAO", "A"}});  // of no trip
    db.Insert("TALVO_VEN.ITEM_MULTICTE", {{"ID_ITEM_MULTICTE", 1}, {"SEQUENCIAL_ROMANEIO", 401},
                                           {"CTE_CHAVE_ACESSO", std::string(44, '3')}, {"CTE_SITUACAO", "A"}});
    // Builds a new console for each count, so a setting changed between two calls cannot be masked
    // by something the previous console still holds. Both figures are joined into one text so that
    // a failure shows them together.
    const auto contagens = [this] {
        Mostra();
        MarcaTodosFiltros();
        console->B_Localiza->Click();
        auto& q = console->Q_Romaneio;
        EXPECT_TRUE(q.Locate("SEQUENCIAL_ROMANEIO", Variant(401)));
        return q.FieldByName("QTD_CTE").AsString() + "/" + q.FieldByName("QTD_CTE_AUTORIZADOS").AsString();
    };
    EXPECT_EQ(contagens(), "3/2") << "the carrier issues transport documents: the CT-e of the trips of its notes";
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET ATIVAR_INTEGRACAO_MULTI_CTE = 1 WHERE CODIGO_EMPRESA = 1");
    EXPECT_EQ(contagens(), "1/1") << "with Multi CT-e on, its items with a key";
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET ATIVAR_INTEGRACAO_MULTI_CTE = 0 WHERE CODIGO_EMPRESA = 1");
    // The parameter was put back to 0 just before, so neither source is left once the carrier
    // stops issuing documents. The rows themselves are still there; only the settings bring the
    // counts to zero.
    db->Execute("UPDATE TALVO_VEN.TRANSPORTADORA SET GERAR_CONHECIMENTO_TRANSPORTE = 0");
    EXPECT_EQ(contagens(), "0/0");
}

TEST_F(FaturamentoTest, EveryManifestGridColumnShowsAColumnOfTheList)
{
    db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 5}, {"RAZAO_SOCIAL", "Transportes Sul"}});
    Manifesto({531});
    Pedido(5310, 531, "A");
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET SEQUENCIAL_TRANSPORTADORA = 5");
    auto& q = ListaNoRomaneio(531);
    std::map<std::string, std::string> porTitulo;
    // A column without a field is reported by its FieldName. The map then ties captions to fields:
    // a caption that does not exist yields an empty name, so the comparisons below fail for it as
    // well.
    for (const auto* coluna : console->cxGrid1DBTableView1->Columns()) {
        EXPECT_NE(coluna->Field(), nullptr) << coluna->FieldName;
        porTitulo[coluna->Caption] = coluna->FieldName;
    }
    EXPECT_EQ(porTitulo["Transportadora"], "SEQUENCIAL_TRANSPORTADORA");
    EXPECT_EQ(porTitulo["Razão Social"], "RAZAO_SOCIAL");
    EXPECT_EQ(q.FieldByName(porTitulo["Razão Social"]).AsString(), "Transportes Sul");
}

// The state turns on items that are not integrated, not on items that are: 501 has none and counts
// as integrated, and in 502 one item at 0 outweighs the other at 1.
TEST_F(FaturamentoTest, MultiCteStateIsIntegratedUnlessAnItemOfTheManifestIsNot)
{
    const struct { int romaneio; std::vector<int> integrados; const char* estado; const char* texto; } casos[] = {
        {501, {}, "I", "Integrado"},  // no item waits for integration
        {502, {1, 0}, "P", "Pendente"},
        {503, {1, 1}, "I", "Integrado"},
    };
    // Runs on across the manifests because the item key must be unique in the table, not just
    // within one manifest.
    int item = 0;
    for (const auto& c : casos) {
        Manifesto({c.romaneio});
        Pedido(c.romaneio * 10, c.romaneio, "A");
        for (const int integrado : c.integrados)
            db.Insert("TALVO_VEN.ITEM_MULTICTE",
                      {{"ID_ITEM_MULTICTE", ++item}, {"SEQUENCIAL_ROMANEIO", c.romaneio}, {"INTEGRADO", integrado}});
    }
    for (const auto& c : casos) {
        auto& q = ListaNoRomaneio(c.romaneio);
        EXPECT_EQ(q.FieldByName("MULTI_CTE").AsString(), c.estado) << c.romaneio;
        EXPECT_EQ(q.FieldByName("SITUACAO_MULTI_CTE").AsString(), c.texto) << c.romaneio;
    }
}

TEST_F(FaturamentoTest, DeliverySectorOfTheManifestIsWrittenBackAndListedWithItsDescription)
{
    db.Insert("TALVO_VEN.SETOR_ENTREGA", {{"ID_SETOR_ENTREGA", 31}, {"CODIGO_SETOR_ENTREGA", 310}, {"DESCRICAO", "Sul"}});
    db.Insert("TALVO_VEN.SETOR_ENTREGA", {{"ID_SETOR_ENTREGA", 32}, {"CODIGO_SETOR_ENTREGA", 320}, {"DESCRICAO", "Capital"}});
    Manifesto({511});
    Pedido(5110, 511, "A");
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET ID_SETOR_ENTREGA = 31, CODIGO_SETOR_ENTREGA = 310");
    auto& q = ListaNoRomaneio(511);
    EXPECT_EQ(q.FieldByName("DESCRICAO_SETOR_ENTREGA").AsString(), "Sul");

    // Code and id are changed together, since the manifest stores both. The edit is posted,
    // applied and committed before the next search, so the values checked afterwards have been
    // read back from the database.
    q.Edit();
    q.FieldByName("CODIGO_SETOR_ENTREGA").SetValue(Variant(320));
    q.FieldByName("ID_SETOR_ENTREGA").SetValue(Variant(32));
    q.Post();
    q.ApplyUpdates();
    q.CommitUpdates();
    // Searches again in the same console, so q still refers to a live query and now stands on the
    // reloaded row.
    ListaNoRomaneio(511);
    EXPECT_EQ(q.FieldByName("CODIGO_SETOR_ENTREGA").AsInteger(), 320) << "the code read back is the one typed";
    EXPECT_EQ(q.FieldByName("ID_SETOR_ENTREGA").AsInteger(), 32);
    EXPECT_EQ(q.FieldByName("DESCRICAO_SETOR_ENTREGA").AsString(), "Capital");
}

TEST_F(FaturamentoTest, InvoiceObservationsOfTheManifestShowTheOrderNumber)
{
    Manifesto({521});
    Pedido(5210, 521, "A");
    Pedido(5211, 521, "A");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET NUMERO_PEDIDO = 77, OBSERVACAO_NOTA = 'Entregar pela manhã' "
                "WHERE SEQUENCIAL_PEDIDO = 5210");
    // Only the position matters here: once the list stands on 521, the observations query holds
    // that manifest's rows.
    ListaNoRomaneio(521);
    auto& o = console->Q_ObservacaoFaturamento;
    // One row, not two: order 5211 has no observation and must not appear as an empty line.
    ASSERT_EQ(o.RecordCount(), 1);
    EXPECT_EQ(o.FieldByName("NUMERO_PEDIDO").AsInteger(), 77);
    EXPECT_EQ(o.FieldByName("OBSERVACAO_NOTA").AsString(), "Entregar pela manhã");
    EXPECT_EQ(console->grdObservacaoFaturamento->Columns.front().FieldName, "NUMERO_PEDIDO");
}

TEST_F(FaturamentoTest, AssemblyTabsLeftPanelTakesHalfItsPageWhenShownAndWhenResized)
{
    TF_Faturamento& f = Mostra();
    // Without this check a page of width 0 would satisfy the next comparison, as half of 0 is also
    // 0.
    ASSERT_GT(f.tbsMontagem->Width, 0);
    EXPECT_EQ(f.pnlPedidosExpedidos->Width, f.tbsMontagem->Width / 2);
    const int antes = f.tbsMontagem->Width;
    f.resize(f.Width + 300, f.Height + 100);
    EXPECT_EQ(f.tbsMontagem->Width, antes + 300);
    // The expected value uses integer division, so an odd width rounds down: a page of 1001 grown
    // by 300 gives 1301 and a panel of 650.
    EXPECT_EQ(f.pnlPedidosExpedidos->Width, (antes + 300) / 2);
}

TEST_F(FaturamentoTest, AllCompaniesSearchCodeZeroWhileTheConsoleWorksForTheSessionsCompany)
{
    Manifesto({301});
    Pedido(1301, 301, "A");
    Manifesto({302, 2});
    Pedido(1302, 302, "A");
    Mostra();
    console->cbAptosFaturar->SetChecked(true);
    console->combo_empresas->SetKeyValue(Variant(0));
    console->B_Localiza->Click();
    // Choosing all companies sends 0 to the query as its company, and the count of 2 shows that 0
    // matches both company 1 and company 2.
    EXPECT_EQ(console->Q_Romaneio.ParamByName("CODIGO_EMPRESA").AsFloat(), 0);
    EXPECT_EQ(Lista().size(), 2u);
    console->Timer1->SetEnabled(false);
    // Works out the company again while the combo still holds 0. The result must be the session's
    // company, because 0 serves for searching only.
    console->CalculaEmpresa();
    EXPECT_EQ(console->empresa, 1);
}

// Both manifests are billed and have a carrier, but only 401 has an MDF-e. Under one company the
// list also shows 402, which still lacks one; under all companies only manifests that already have
// one remain.
TEST_F(FaturamentoTest, MdfeListWithAllCompaniesShowsNoManifestWithoutMdfe)
{
    db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 1}, {"RAZAO_SOCIAL", "Rodovia"}});
    for (int n : {401, 402}) {
        Manifesto({n});
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET SEQUENCIAL_TRANSPORTADORA = 1 WHERE SEQUENCIAL_ROMANEIO = :1",
                    {{"", Variant(n)}});
        Pedido(n + 900, n, "F", "I");
    }
    db.Insert("TALVO_FIS.MDFE", {{"ID_MDFE", 1}, {"CODIGO_EMPRESA", 1}, {"SEQUENCIAL_ROMANEIO", 401},
                                  {"NUMERO_MDFE", 77}, {"SITUACAO_MDFE", "A"}});
    Mostra();
    // Switched off so that only the clicks below can start a search.
    console->Timer1->SetEnabled(false);
    console->pgcPrincipal->SetActivePage(console->tbsMDFe);
    console->cbMDFeEmitidos->SetChecked(true);
    const auto romaneios = [&] {
        std::vector<int> lista;
        auto& q = console->Q_MDFe;
        for (q.First(); !q.Eof(); q.Next())
            lista.push_back(q.FieldByName("SEQUENCIAL_ROMANEIO").AsInteger());
        std::sort(lista.begin(), lista.end());  // the list has no order of its own
        return lista;
    };
    console->B_Localiza->Click();
    EXPECT_EQ(romaneios(), (std::vector<int>{401, 402}));
    console->combo_empresas->SetKeyValue(Variant(0));
    console->B_Localiza->Click();
    EXPECT_EQ(romaneios(), (std::vector<int>{401}));
}

TEST_F(FaturamentoTest, AutomaticSearchWaitsForTheFirstTickAndNotWhilePanelNotesAreShown)
{
    Manifesto({501});
    Pedido(1501, 501, "A");
    Mostra();
    EXPECT_FALSE(console->Q_Romaneio.Active());
    EXPECT_TRUE(console->Timer1->Enabled());
    // Unticking and ticking again leaves the filter on whatever its first state was. The query is
    // then closed, so if it is found open later, a timer tick must have opened it.
    console->cbAptosFaturar->SetChecked(false);
    console->cbAptosFaturar->SetChecked(true);
    console->Q_Romaneio.Close();
    // While this value is 1 a tick passes without searching. Setting it back to 0 does not search
    // by itself; the list is filled by the tick in the next Advance.
    console->SetexibindoNotasPaineis(1);
    driver.Advance(60000);
    EXPECT_FALSE(console->Q_Romaneio.Active());
    console->SetexibindoNotasPaineis(0);
    driver.Advance(60000);
    EXPECT_EQ(Lista(), (std::map<int, std::string>{{501, "A"}}));
}

// A box of the tick notes whether the search timer was still switched on while it showed.
class CaixaDoTimer : public UiDriver {
public:
    // Installs itself as the application's driver and puts the previous one back on destruction.
    // It keeps references only, so the previous driver and the timer must outlive it.
    CaixaDoTimer(UiDriver& anterior, const Timer& timer) : anterior_(anterior), timer_(timer) { App().SetDriver(this); }
    ~CaixaDoTimer() override { App().SetDriver(&anterior_); }
    DialogAnswer Ask(const DialogRequest&) override
    {
        // The state is taken while the box is being asked, before any answer returns; reading it
        // after the tick could not show what held during the box.
        ligado.push_back(timer_.Enabled());
        DialogAnswer resposta;
        resposta.Result = mrOk;
        return resposta;
    }
    void ModalStep(Form& form) override { anterior_.ModalStep(form); }
    PreviewOutcome Preview(const PreviewDocument& document) override { return anterior_.Preview(document); }
    std::vector<bool> ligado;

private:
    UiDriver& anterior_;
    const Timer& timer_;
};

TEST_F(FaturamentoTest, TheTickLeavesTheTimerSwitchedOnWhileItsBoxShows)
{
    Mostra();
    // A custom period with an empty start date makes the search stop with a warning, which gives
    // the tick a box to show.
    console->ComboPeriodo->select_item(U_Faturamento::PeriodoPersonalizado);
    console->DataInicial->SetText("");
    CaixaDoTimer caixa(driver, *console->Timer1);
    driver.Advance(60000);
    // Comparing the whole list checks two things: exactly one box was shown, and the timer was on
    // during it.
    EXPECT_EQ(caixa.ligado, std::vector<bool>{true});
}

// Empty and reversed dates end in a warning, whereas text that is no date raises an exception. In
// each case the query must still be closed, so no list for a wrong period is shown.
TEST_F(FaturamentoTest, CustomPeriodRefusesEmptyAndReversedDates)
{
    Mostra();
    console->Timer1->SetEnabled(false);
    console->ComboPeriodo->select_item(U_Faturamento::PeriodoPersonalizado);
    EXPECT_TRUE(console->pnData->Visible);
    console->DataInicial->SetText("");
    driver.ExpectMessage(MsgDlgType::Warning, "Data Inicial e Data Final não podem ser nulas !");
    console->B_Localiza->Click();
    EXPECT_FALSE(console->Q_Romaneio.Active());
    // The start is one day after the end, both being valid dates, so only the comparison between
    // them can refuse the search.
    console->DataInicial->SetText("05/03/2024");
    console->DataFinal->SetText("04/03/2024");
    driver.ExpectMessage(MsgDlgType::Warning, "Data inicial não pode ser maior que a final !");
    console->B_Localiza->Click();
    EXPECT_FALSE(console->Q_Romaneio.Active());
    console->DataInicial->SetText("3x/03/2024");
    EXPECT_THROW(console->B_Localiza->Click(), std::exception);
    EXPECT_FALSE(console->Q_Romaneio.Active());
    driver.Verify();
}

// Follows one date through its states: no control row, open, closed. The status label is hidden
// until a row exists, and the two buttons swap as the date is opened.
TEST_F(FaturamentoTest, BillingDateControlOpensAndClosesTheDateThroughThePackage)
{
    Mostra();
    console->Timer1->SetEnabled(false);
    EXPECT_TRUE(console->pnl_DataFaturamento->Visible);
    EXPECT_EQ(console->pnlTopoPrincipalFaturamento->Height, 130);
    EXPECT_EQ(console->edtDataFaturamentoControle->Text(), "04/03/2024");
    EXPECT_FALSE(console->pnl_EtiquetaSituacaoFat->Visible);
    EXPECT_TRUE(console->btn_abrir->Enabled);
    EXPECT_FALSE(console->btn_Fechar->Enabled);

    // Answering No must leave the date without a control row, which is why the label is still
    // hidden and the same question can be asked again below.
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Abrir o Faturamento do dia 04/03/2024?", mrNo);
    console->btn_abrir->Click();
    EXPECT_FALSE(console->pnl_EtiquetaSituacaoFat->Visible);

    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Abrir o Faturamento do dia 04/03/2024?", mrYes);
    console->btn_abrir->Click();
    EXPECT_EQ(console->pnl_EtiquetaSituacaoFat->Caption, "ABERTO");
    EXPECT_EQ(console->pnl_EtiquetaSituacaoFat->Font.Color, clGreen);
    EXPECT_FALSE(console->btn_abrir->Enabled);
    EXPECT_TRUE(console->btn_Fechar->Enabled);
    EXPECT_EQ(console->Q_ControleDataFaturamento.FieldByName("USUARIO_ABERTURA").AsString(), "OPERADOR");
    // The validation passes silently while the date is open. Once it is closed, the same call
    // shows a warning and aborts, which stops the action that asked for it.
    EXPECT_NO_THROW(console->ValidaDataFaturamento());

    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Fechar o Faturamento do dia 04/03/2024?", mrYes);
    console->btn_Fechar->Click();
    EXPECT_EQ(console->pnl_EtiquetaSituacaoFat->Caption, "FECHADO");
    driver.ExpectMessage(MsgDlgType::Warning, "Operação não permitida! A Data de Faturamento escolhida está Fechada!");
    EXPECT_THROW(console->ValidaDataFaturamento(), platform::db::EAbort);

    // Closing a closed date is refused by the database package. The error reaches the user as an
    // information box, not as an exception from the click, and the label keeps its state.
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Fechar o Faturamento do dia 04/03/2024?", mrYes);
    driver.ExpectMessage(MsgDlgType::Information,
                         "Erro: ORA-20001: A Data de Faturamento não está aberta.");
    console->btn_Fechar->Click();
    EXPECT_EQ(console->pnl_EtiquetaSituacaoFat->Caption, "FECHADO");
    driver.Verify();
}

TEST_F(FaturamentoTest, ClosingAskOnceAboutUntransmittedContingencyNotesOfTheDate)
{
    // Opened through the package before the console exists, so the console already starts with the
    // date open and no opening dialog needs an answer.
    db->Execute("BEGIN TALVO_MAT.PKG_NOTA_SAIDA.ABRIR_DATA_FATURAMENTO(1, TO_DATE('04/03/2024', 'DD/MM/YYYY')); END;");
    db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 1}, {"SITUACAO", "P"}, {"FORMA_EMISSAO", 2}});
    // Inserted directly because the note must point to a fiscal note, which Pedido does not
    // provide. Its date is the one being closed, so the second question applies to it.
    db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 1}, {"CODIGO_EMPRESA", 1}, {"ID_NOTA_FISCAL", 1},
                                        {"ORIGEM", "A"}, {"DATA_SAIDA", Variant(hoje)}});
    Mostra();
    console->Timer1->SetEnabled(false);
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Fechar o Faturamento do dia 04/03/2024?", mrYes);
    driver.ExpectMessage(MsgDlgType::Confirmation,
                         "Encontramos notas em contingência que não foram transmitidas ainda. Deseja continuar?", mrNo);
    // The first answer is Yes and the second No, so the refusal comes after the user has agreed to
    // close. It must abort before the package is called, leaving the date "ABERTO".
    EXPECT_THROW(console->btn_Fechar->Click(), platform::db::EAbort);
    EXPECT_EQ(console->pnl_EtiquetaSituacaoFat->Caption, "ABERTO");
    driver.Verify();
}

TEST_F(FaturamentoTest, ChangingTheControlDateReadsItsControlRowOnceTheDateIsWhole)
{
    db->Execute("BEGIN TALVO_MAT.PKG_NOTA_SAIDA.ABRIR_DATA_FATURAMENTO(1, TO_DATE('04/03/2024', 'DD/MM/YYYY')); END;");
    Mostra();
    console->Timer1->SetEnabled(false);
    EXPECT_EQ(console->pnl_EtiquetaSituacaoFat->Caption, "ABERTO");
    console->edtDataFaturamentoControle->set_text("05/03/2024");
    EXPECT_FALSE(console->pnl_EtiquetaSituacaoFat->Visible);
    EXPECT_TRUE(console->btn_abrir->Enabled);
    EXPECT_FALSE(console->btn_Fechar->Enabled);
    // A half-typed date must neither raise an error nor bring up a control row. Only when the year
    // is complete is the open row of 04/03/2024 read again.
    EXPECT_NO_THROW(console->edtDataFaturamentoControle->set_text("04/03/20"));
    EXPECT_FALSE(console->pnl_EtiquetaSituacaoFat->Visible);
    console->edtDataFaturamentoControle->set_text("04/03/2024");
    EXPECT_TRUE(console->pnl_EtiquetaSituacaoFat->Visible);
    EXPECT_EQ(console->pnl_EtiquetaSituacaoFat->Caption, "ABERTO");
    EXPECT_TRUE(console->btn_Fechar->Enabled);
    driver.Verify();
}

TEST_F(FaturamentoTest, SelectionRoutinesTickInvertAndCount)
{
    for (int n : {601, 602, 603}) {
        Manifesto({n});
        Pedido(n + 900, n, "A");
    }
    Mostra();
    console->Timer1->SetEnabled(false);
    console->cbAptosFaturar->SetChecked(true);
    console->B_Localiza->Click();
    console->b_SelecionarTodos->Click();
    EXPECT_EQ(console->ContaRomaneiosSelecionados(), 3);
    // Unticks 602 by hand, so inversion has mixed input: 601 and 603 lose their tick and 602 gains
    // one, which brings the count from 2 to 1.
    console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(602));
    console->Q_Romaneio.Edit();
    console->Q_Romaneio.FieldByName("SELECAO_EDOC").SetAsInteger(0);
    console->Q_Romaneio.Post();
    console->b_InverterSelecao->Click();
    EXPECT_EQ(console->ContaRomaneiosSelecionados(), 1);
    // The inversion and the count go through the rows but must return to the one the user was on,
    // here the 602 located above.
    EXPECT_EQ(console->Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsInteger(), 602);
    EXPECT_EQ(console->Q_Romaneio.FieldByName("SELECAO_EDOC").AsInteger(), 1);
    console->b_DesmarcarTodos->Click();
    EXPECT_EQ(console->ContaRomaneiosSelecionados(), 0);

    // A post of the tick alone is no save of the manifest; a post that leaves the tick is.
    console->grava_romaneio = false;
    auto& q = console->Q_Romaneio;
    q.Edit();
    q.FieldByName("SELECAO_EDOC").SetAsInteger(1);
    q.Post();
    EXPECT_FALSE(console->grava_romaneio);
    // The row keeps the tick just posted, so the seal is the only change in this second post.
    q.Edit();
    q.FieldByName("NUMERO_LACRE").SetAsString("L99");
    q.Post();
    EXPECT_TRUE(console->grava_romaneio);
}

TEST_F(FaturamentoTest, ModalConsoleChecksTheClocksAndIsFreedAfterwards)
{
    struct Caso {
        double diferenca;
        bool mostra;
    };
    // Differences are in days: 0.125 is three hours and still accepted, in either direction.
    // 0.1251 is about 8.6 seconds more and refused with a warning. With the server at 10:00, local
    // times from 07:00 to 13:00 open the console.
    for (const Caso c : {Caso{0.125, true}, Caso{-0.125, true}, Caso{0.1251, false}, Caso{-0.1251, false}}) {
        platform::text::SettableClock relogioLocal(DateTime(agora.Value() + c.diferenca));
        platform::text::ScopedClock usaLocal(relogioLocal);
        bool mostrado = false;
        if (c.mostra)
            driver.OnModal("TF_Faturamento", [&](Form& form) {
                mostrado = true;
                // While the modal form is up, the global reference is that form; after the call it
                // must be empty again, whether the console was shown or refused.
                EXPECT_EQ(F_Faturamento.get(), &form);
                form.Close();
            });
        else
            driver.ExpectMessage(MsgDlgType::Warning, "Data/hora do servidor é muito diferente do computador local.");
        U_Faturamento::executa_faturamento(nullptr, true);
        EXPECT_EQ(mostrado, c.mostra) << c.diferenca;
        EXPECT_EQ(F_Faturamento.get(), nullptr) << c.diferenca;
        driver.Verify();
    }
}

TEST_F(FaturamentoTest, NonModalConsoleSkipsTheClockTestAndAModalOneOverItGivesItsReferencesBack)
{
    platform::text::SettableClock umDiaDepois(DateTime(agora.Value() + 1));
    platform::text::ScopedClock usaLocal(umDiaDepois);
    // The local clock is a whole day ahead, which would stop a modal console. No warning is queued
    // here: the non-modal one opens without comparing the clocks.
    U_Faturamento::executa_faturamento(nullptr, false);
    TF_Faturamento* aberto = F_Faturamento.get();
    ASSERT_NE(aberto, nullptr);
    EXPECT_TRUE(aberto->Visible);

    // Brings the local clock back in line with the server, since the modal console below does
    // compare them.
    platform::text::ScopedClock mesmoRelogio(servidor);
    driver.OnModal("TF_Faturamento", [&](Form& form) {
        EXPECT_NE(&form, aberto);
        form.Close();
    });
    U_Faturamento::executa_faturamento(nullptr, true);
    // The modal console took over the global reference while it was up. It must hand it back to
    // the one still open and not clear it, and only freeing that one empties it.
    EXPECT_EQ(F_Faturamento.get(), aberto);
    aberto->Free();
    EXPECT_EQ(F_Faturamento.get(), nullptr);
}

TEST_F(FaturamentoTest, StandInsProposeTheLatestOpenDateAndRefuseClosingADateNotOpen)
{
    const auto proposta = [&](int empresa) {
        return platform::text::DateToStr(
            db->Execute("SELECT TALVO_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO(:1) FROM DUAL", {{"", Variant(empresa)}})
                .rows[0][0]
                .AsDateTime());
    };
    // With no date open, the proposal is the clock's current day. Opening the 6th changes it for
    // company 1 only; company 2 still gets the 4th, so open dates are kept per company.
    EXPECT_EQ(proposta(1), "04/03/2024");
    db->Execute("BEGIN TALVO_MAT.PKG_NOTA_SAIDA.ABRIR_DATA_FATURAMENTO(1, TO_DATE('06/03/2024', 'DD/MM/YYYY')); END;");
    EXPECT_EQ(proposta(1), "06/03/2024");
    EXPECT_EQ(proposta(2), "04/03/2024");
    EXPECT_THROW(
        db->Execute("BEGIN TALVO_MAT.PKG_NOTA_SAIDA.FECHAR_DATA_FATURAMENTO(2, TO_DATE('06/03/2024', 'DD/MM/YYYY')); END;"),
        platform::db::OracleError);
    EXPECT_EQ(db->Execute("SELECT TALVO.SO_NUMERO('12.345/0001-90') FROM DUAL").rows[0][0].AsString(), "12345000190");
}

TEST_F(FaturamentoTest, ExpeditionItemRefusesANegativeQuantityOrWeightAndWritesAnAcceptedOne)
{
    Manifesto({701});
    Pedido(1701, 701, "A");
    Mostra();
    console->Timer1->SetEnabled(false);
    // Pedido leaves the order's company empty, and the query opened below asks for company 1 as
    // well as the order number.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_EMPRESA = 1 WHERE SEQUENCIAL_PEDIDO = 1701");
    console->Q_Pedido.ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(1701);
    console->Q_Pedido.ParamByName("CODIGO_EMPRESA").SetAsInteger(1);
    console->Q_Pedido.Open();
    // Never opened explicitly: it holds the order's item as a result of opening Q_Pedido.
    auto& item = console->Q_Item_Pedido;
    ASSERT_EQ(item.RecordCount(), 1);
    const auto gravado = [&](const char* campo) {
        return db->Execute(std::string("SELECT ") + campo + " FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1701")
            .rows[0][0];
    };
    struct Caso {
        double quantidade, peso;
        const char* mensagem;
    };
    // Each case has one bad value beside a good one, so the message tells which of the two rules
    // refused the row.
    const Caso recusas[] = {{-1, 5, "A \"quantidade\" não pode ser menor que zero!"},
                            {3, -0.5, "O \"peso\" não pode ser menor zero!"}};
    for (const auto& c : recusas) {
        item.Edit();
        item.FieldByName("QUANTIDADE_EXPEDIDO").SetAsFloat(c.quantidade);
        item.FieldByName("QUANTIDADE_PESO").SetAsFloat(c.peso);
        driver.ExpectMessage(MsgDlgType::Warning, c.mensagem);
        EXPECT_THROW(item.Post(), platform::db::EAbort) << c.mensagem;
        // The refused post leaves the row in edit with its bad values; cancelling drops them
        // before the next case edits the same row.
        item.Cancel();
        EXPECT_TRUE(gravado("QUANTIDADE_PESO").IsNull()) << c.mensagem;
    }
    item.Edit();
    item.FieldByName("QUANTIDADE_EXPEDIDO").SetAsFloat(3);
    item.FieldByName("QUANTIDADE_PESO").SetAsFloat(12.5);
    item.Post();
    // Read from the table right after the post: an accepted item is written at once, without a
    // separate ApplyUpdates, and nothing is left pending.
    EXPECT_EQ(gravado("QUANTIDADE_PESO").AsFloat(), 12.5);
    EXPECT_FALSE(item.UpdatesPending());
    EXPECT_EQ(item.FieldByName("QUANTIDADE_PESO").DisplayText(), "12,500");
    driver.Verify();
}

TEST_F(FaturamentoTest, FreightModalitiesMayNotMixWhenTheParameterAsks)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET VALIDAR_TIPO_FRETE_ROMANEIO = 1 WHERE CODIGO_EMPRESA = 1");
    Manifesto({801});
    Pedido(1801, 801, "A");
    Pedido(1802, 801, "A");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = 0");
    Mostra();
    console->Timer1->SetEnabled(false);
    EXPECT_TRUE(console->ValidaModalidadeFrete(801));
    // A manifest without orders has nothing to mix, so it passes like one whose orders agree.
    EXPECT_TRUE(console->ValidaModalidadeFrete(999));
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = 1 WHERE SEQUENCIAL_PEDIDO = 1802");
    driver.ExpectMessage(MsgDlgType::Warning,
                         "Atenção!\rNão podem ser misturados em um mesmo Romaneio pedidos com Modalidades de Frete "
                         "diferentes. Verifique!");
    EXPECT_FALSE(console->ValidaModalidadeFrete(801));
    driver.Verify();

    // Company and carrier 1 have the same registration digits, one punctuated and one not. They
    // must be taken as equal, which makes carrier 1 the company's own and not a third party.
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET CGC = '11.222.333/0001-81' WHERE CODIGO_EMPRESA = 1");
    db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 1}, {"CGC", "11222333000181"},
                                            {"GERAR_CONHECIMENTO_TRANSPORTE", 1}});
    db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 2}, {"CGC", "22.333.444/0001-05"},
                                            {"GERAR_CONHECIMENTO_TRANSPORTE", 0}});
    EXPECT_FALSE(console->TransportadoraTerceira(1));
    EXPECT_EQ(console->transp_conhecimento_tr, 1);
    EXPECT_TRUE(console->TransportadoraTerceira(2));
    EXPECT_EQ(console->transp_conhecimento_tr, 0);
    // Carrier 3 does not exist. The odd starting value proves that the call resets the flag to 0
    // and does not leave behind what an earlier carrier had set.
    console->transp_conhecimento_tr = 7;
    EXPECT_FALSE(console->TransportadoraTerceira(3));
    EXPECT_EQ(console->transp_conhecimento_tr, 0);
}
