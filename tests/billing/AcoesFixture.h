/*
 * Prepares the billing console for tests: a database with one company and one carrier, clocks
 * fixed at one moment, and helpers that add manifests, orders and notes. A test inserts its rows,
 * opens the console with Mostra, selects manifests with Marca and can read a stored number list
 * back with Chave. Marca works on the console's query and therefore needs Mostra first. The
 * fixture owns the console and releases it before the database is taken down.
 */
#pragma once

#include "billing/U_Faturamento.h"
#include "tests/core/CoreFixture.h"
#include "tests/billing/GanchoTemporario.h"

#include "core/U_TALVO.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

#include <set>

using namespace platform::ui;
using platform::text::DateTime;
using platform::text::Variant;

// Company 1 (CNPJ 11.222.333/0001-81) with carrier 801 that issues no transport documents; the
// console's manifests are added by each test, dated today, billed orders with notes as asked.
class AcoesTest : public CoreTest {
protected:
    void SetUp() override
    {
        // The base comes first because it prepares the database that the lines below fill.
        CoreTest::SetUp();
        // The database receives the address of servidor, a member of this fixture, so TearDown has
        // to withdraw it before the fixture goes away.
        db->SetServerClock(&servidor);
        db->SetCompany(Variant(1));
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"RAMO_ATIVIDADE", "FRIG"},
                                        {"CGC", "11.222.333/0001-81"}});
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"ATIVAR_CONTROLE_DT_FATURAMENTO", 0},
                                            {"PESQUISA_AUTOMATICA_ROMANEIO", 0}});
        db.Insert("TALVO.CONFIG_TALVO", {{"FORMA_FATURAMENTO", "P"}});
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"GERA_DOC_SEM_VALIDADE_FISCAL", 0}});
        // The carrier below refers to this entity by 8801, so change both numbers together.
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 8801}, {"NOME", "Transportes Sul"}, {"ATIVA", 1}});
        db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 801}, {"RAZAO_SOCIAL", "Transportes Sul"},
                                                {"CGC", "99.888.777/0001-66"}, {"GERAR_CONHECIMENTO_TRANSPORTE", 0},
                                                {"ID_ENTIDADE", 8801}});
    }
    void TearDown() override
    {
        // The console goes while the database is still there, since its windows hold queries on
        // it.
        console.reset();
        db->SetServerClock(nullptr);
        CoreTest::TearDown();
    }

    void Manifesto(int numero, int mestre = 0)
    {
        db.Insert("TALVO_VEN.ROMANEIO",
                  {{"SEQUENCIAL_ROMANEIO", numero}, {"CODIGO_EMPRESA", 1}, {"DATA", Variant(hoje)},
                   {"SEQUENCIAL_ROMANEIO_MESTRE", mestre ? Variant(mestre) : Variant::Null()},
                   {"PLACA_VEICULO", "ABC1D23"}, {"UF_PLACA", "MS"}, {"NUMERO_LACRE", "L1"},
                   {"SEQUENCIAL_TRANSPORTADORA", 801}, {"CODIGO_VEICULO", 1}, {"CODIGO_MOTORISTA", 1}, {"SITUACAO", "A"}});
    }
    // An order of the manifest with one item to bill and one note per character of notas, in that
    // situation, with an NF-e authorized ('A').
    void Pedido(int pedido, int romaneio, const char* situacao, int ordem, const std::string& notas)
    {
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ROMANEIO", romaneio},
                                        {"CODIGO_EMPRESA", 1}, {"SITUACAO", situacao}, {"REENTREGA", 0},
                                        {"ORDEM_CARREGAMENTO", ordem}, {"SEQUENCIAL_CATEGORIA_PEDIDO", 1},
                                        {"CODIGO_CLIENTE", 10}, {"EXPEDIDO", 1}});
        db.Insert("TALVO_VEN.ITEM_PEDIDO",
                  {{"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ITEM_PEDIDO", 1}, {"QUANTIDADE_FATURAR", 10}});
        for (const char nota : notas) {
            // The counter runs across all orders of a test, which keeps the ids unique. The first
            // note gets id 1 and number 5001, the second id 2 and number 5002, whichever order
            // they belong to.
            ++ultimaNota;
            db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", ultimaNota}, {"SITUACAO", "A"}, {"FORMA_EMISSAO", 1}});
            db.Insert("TALVO_MAT.NOTA_SAIDA",
                      {{"SEQUENCIAL_NOTA_SAIDA", ultimaNota}, {"CODIGO_EMPRESA", 1}, {"SEQUENCIAL_PEDIDO", pedido},
                       {"SEQUENCIAL_ROMANEIO", romaneio}, {"ID_NOTA_FISCAL", ultimaNota}, {"ORIGEM", "A"},
                       {"SITUACAO", std::string(1, nota)}, {"DATA_SAIDA", Variant(hoje)}, {"NOTA_SAIDA", 5000 + ultimaNota},
                       {"CODIGO_CLIENTE", 10}});
        }
    }
    // An authorized manifest: one billed order with one printed note.
    void Autorizado(int numero, int pedido, int mestre = 0)
    {
        // The manifest is inserted before the order that refers to it.
        Manifesto(numero, mestre);
        Pedido(pedido, numero, "F", 1, "I");
    }

    // The returned reference is valid until the next call or TearDown, as both destroy the
    // console.
    TF_Faturamento& Mostra()
    {
        console.reset();  // the earlier console releases its windows before the new one creates them
        console.reset(Create<TF_Faturamento>(nullptr));
        console->Show();
        // Ticks the four status boxes so that a manifest is not left out because of its stage.
        for (CheckBox* caixa : {console->cbPendentes, console->cbAptosFaturar, console->cbFaturados, console->cbAutorizados})
            caixa->SetChecked(true);
        return *console;
    }
    void Marca(std::initializer_list<int> romaneios)
    {
        for (int romaneio : romaneios) {
            // A failed ASSERT leaves only this function: the remaining manifests stay unmarked and
            // the test itself goes on.
            ASSERT_TRUE(console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(romaneio))) << romaneio;
            console->Q_Romaneio.Edit();
            console->Q_Romaneio.FieldByName("SELECAO_EDOC").SetAsInteger(1);
            console->Q_Romaneio.Post();
        }
    }
    // Returns a set, so repeated numbers count once and the order of the rows does not matter. A
    // key without rows gives an empty set.
    std::set<int> Chave(int chave)
    {
        std::set<int> numeros;
        for (const auto& linha :
             db->Execute("SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = :C", {{"C", Variant(chave)}}).rows)
            numeros.insert(static_cast<int>(linha[0].AsInt64()));
        return numeros;
    }

    // These members depend on their order: servidor starts from agora, and local refers to
    // servidor. Destruction runs backwards, so local ends before the clock it uses.
    const DateTime agora = platform::text::EncodeDateTime(2024, 3, 4, 10, 0, 0);
    // Two hours before agora on the same day, so rows dated hoje are already in the past but still
    // belong to today.
    const DateTime hoje = platform::text::EncodeDateTime(2024, 3, 4, 8, 0, 0);
    platform::text::SettableClock servidor{agora};
    platform::text::ScopedClock local{servidor};
    ScriptedDriver driver;
    Owned<TF_Faturamento> console;
    int ultimaNota = 0;
};
