/*
 * Exercises the closing and reopening of a shipping manifest, first through free rule functions
 * called with plain values, then through the real billing console and its detail dialog. The
 * dialog tests share one fixture: it seeds an in-test database, freezes the clock, opens the
 * console, ticks manifest 501 and runs a script inside the modal dialog, while a scripted driver
 * answers message boxes. Rows and parameters must be in the tables before the console is shown,
 * because console and dialog read them as they open. The dialog works on the console's own
 * manifest dataset, so tests set seal, vehicle or carrier through the console and see the result
 * in the dialog's controls. A second fixture runs the same closing against the demo data.
 */
#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Detalhe_Romaneio.h"
#include "billing/U_Faturamento_GravaRomaneio.h"
#include "tests/core/CoreFixture.h"

#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_Erro.h"
#include "core/U_TALVO_Utilitarios.h"
#include "hostdb/HostDb.h"
#include "platform/db/Errors.h"

#include "platform/os/Settings.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ScriptedDriver.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

using namespace platform::ui;
using namespace U_Faturamento_Detalhe_Romaneio;
using platform::text::DateTime;
using platform::db::Field;
using platform::db::Query;
using platform::text::Variant;

// Arredonda is checked on two sides: against fixed results, and against the shared routine it must
// keep agreeing with. A change to one of them alone breaks the second comparison even when the
// fixed results still hold.
TEST(FechamentoRomaneioRegras, ArredondaRoundsHalfToEvenWithTwoOrFourDecimalsOnly)
{
    struct Caso {
        int decimais;
        double valor;
        double esperado;
    };
    // 0.00015 and 1.005 are stored just below the half and 0.00025 just above it: the decimal value is the tie,
    // which goes to the even neighbour, as the shared routine does for every caller.
    const Caso casos[] = {{2, 0.125, 0.12},      {2, 0.375, 0.38},       {2, 1234.5678, 1234.57}, {4, 0.00015, 0.0002},
                          {4, 0.00025, 0.0002},  {4, 1.23456789, 1.2346}, {2, -0.125, -0.12},     {2, 1.005, 1.0}};
    // Traced: with 2 decimals 0.125 lies between 0.12 and 0.13 and goes to the even 0.12, while
    // 0.375 goes to the even 0.38. The sign does not change the choice, so -0.125 gives -0.12.
    for (const auto& c : casos) {
        EXPECT_DOUBLE_EQ(Arredonda(c.decimais, c.valor), c.esperado) << c.valor;
        EXPECT_DOUBLE_EQ(Arredonda(c.decimais, c.valor), U_TALVO::ArredondaDecimais(c.decimais, c.valor)) << c.valor;
    }
    // Other counts of decimals are refused with an exception instead of being rounded somehow, so
    // a caller that passes 0, 1, 3 or 5 finds out at once.
    for (const int decimais : {0, 1, 3, 5})
        EXPECT_THROW(Arredonda(decimais, 1.5), std::invalid_argument) << decimais;
}

// The expected quantity is weight divided by unit weight, and a difference of one unit is
// tolerated on both sides: 9, 10 and 11 pass, 8 and 12 do not. An empty string means the item is
// accepted; anything else is the message for the clerk, so callers must compare with empty and not
// look for a flag.
TEST(FechamentoRomaneioRegras, NetWeightConsistencyAcceptsOneUnitEitherWayOfTheExpectedQuantity)
{
    // 100 kg of a product of 10 kg a unit: 10 units expected.
    struct Caso {
        double quantidade;
        const char* recusa;
    };
    const Caso casos[] = {
        {9, ""},
        {10, ""},
        {11, ""},
        {8, "Atenção! Quantidade x Peso divergente. Pedido: 601, Produto 123 - Picanha. Quantidade Prevista 10 "
            "quantidade informada 8"},
        {12, "Atenção! Quantidade x Peso divergente. Pedido: 601, Produto 123 - Picanha. Quantidade Prevista 10 "
             "quantidade informada 12"},
    };
    for (const auto& c : casos) {
        // The aggregate is positional: product code, description, order, short mark, weight,
        // quantity, unit weight. Swapping two of the trailing numbers still compiles and silently
        // changes what is tested.
        const ItemFechamento item{"123", "Picanha", "601", 0, 100, c.quantidade, 10};
        EXPECT_EQ(RecusaItemFechamento(item, true), c.recusa) << c.quantidade;
        // The second argument switches the weight by quantity comparison on. With it off, the same
        // 8 and 12 units pass.
        EXPECT_EQ(RecusaItemFechamento(item, false), "") << c.quantidade;
    }
    // A missing weight or quantity is refused even with the comparison off. These two checks stand
    // apart from the tolerance.
    EXPECT_EQ(RecusaItemFechamento({"123", "Picanha", "601", 0, 0, 10, 10}, false),
              "Atenção! Informe o Peso para o Produto 123 - Picanha");
    EXPECT_EQ(RecusaItemFechamento({"123", "Picanha", "601", 0, 100, 0, 10}, false),
              "Atenção! Informe a Quantidade para o Produto 123 - Picanha");
    // With the comparison on, a unit weight of zero gets its own message, because no expected
    // quantity can be worked out from it.
    EXPECT_EQ(RecusaItemFechamento({"123", "Picanha", "601", 0, 100, 10, 0}, true),
              "Atenção! Informe o Peso Líquido para o Produto 123 - Picanha");
    // A short item needs neither weight nor quantity.
    EXPECT_EQ(RecusaItemFechamento({"123", "Picanha", "601", 1, 0, 0, 10}, false), "");
}

namespace {

// A weights line: order, box parts, product, net weight, packaging weight, quantity, date and time.
std::string LinhaPesos(const std::string& pedido, const std::string& caixa1, const std::string& caixa2,
                       const std::string& produto, const std::string& peso, const std::string& embalagem,
                       const std::string& quantidade, const std::string& data, const std::string& hora)
{
    // The line is 75 blanks wide and the texts are laid over it. Columns are counted from 1, hence
    // the minus one. Each text replaces as many blanks as it has characters, so the width stays 75
    // as long as the text fits: the time starts at column 72 and its four digits end exactly at
    // 75.
    std::string linha(75, ' ');
    auto poe = [&](std::size_t coluna, const std::string& texto) { linha.replace(coluna - 1, texto.size(), texto); };
    poe(1, pedido);
    poe(8, caixa1);
    poe(17, caixa2);
    poe(29, produto);
    poe(39, peso);
    poe(48, embalagem);
    poe(56, quantidade);
    poe(63, data);
    poe(72, hora);
    return linha;
}

}

// An empty line between two boxes is skipped without ending the reading. Decimal commas are
// understood, so 0012,345 becomes 12.345 kg and 000,500 becomes 0.5 kg of packaging.
TEST(FechamentoRomaneioRegras, WeightsLinesGiveTheirBoxAndLotNumbers)
{
    // The first line carries zeros in both box fields, the second a real box number in two parts.
    // That is the difference the box numbers below depend on.
    const auto caixas = LeArquivoPesos(
        "000601.EXP", {LinhaPesos("000601", "00000000", "000", "0123", "0012,345", "000,500", "003", "20240304", "1530"),
                       "", LinhaPesos("000601", "12345678", "901", "0124", "0001,000", "000,000", "001", "20231231", "0000")});
    ASSERT_EQ(caixas.size(), 2u);
    // With zeros in the box fields the number is made up by the reader: a 9 followed by the
    // product 0123 and digits of the weight. Two boxes of equal product and weight therefore get
    // the same number.
    EXPECT_EQ(caixas[0].NumeroCaixa, "90123001234");
    // The lot number begins with the box number and has a fixed length of 38 characters, which the
    // next check pins down separately.
    EXPECT_EQ(caixas[0].IdLote, "90123001234000000000012300123450240304");
    EXPECT_EQ(caixas[0].IdLote.size(), 38u);
    EXPECT_DOUBLE_EQ(caixas[0].Peso, 12.345);
    EXPECT_DOUBLE_EQ(caixas[0].PesoEmbalagem, 0.5);
    EXPECT_DOUBLE_EQ(caixas[0].Quantidade, 3);
    EXPECT_EQ(caixas[0].DataProducao, platform::text::EncodeDateTime(2024, 3, 4, 15, 30, 0));
    // A box number present in the file is taken as it is, its two parts joined: 12345678 and 901
    // give 12345678901.
    EXPECT_EQ(caixas[1].NumeroCaixa, "12345678901");
    // The order number is filled with zeros to six digits, so order 123 is looked for in
    // 000123.EXP.
    EXPECT_EQ(NomeArquivoPesos(123), "000123.EXP");
}

TEST(FechamentoRomaneioRegras, AFaultyWeightsLineIsRefusedNamingFileAndLine)
{
    // This one line is the template of the cases: each of them damages a single field, so the
    // reason in the message can only come from that field.
    const std::string boa = LinhaPesos("000601", "00000000", "000", "0123", "0012,345", "000,500", "003", "20240304", "1530");
    struct Caso {
        std::string linha;
        const char* motivo;
    };
    // The faults are a line cut to 60 characters, a decimal point where a comma belongs, a letter
    // inside the product code, and a date with month 13 (20241304).
    const Caso casos[] = {
        {boa.substr(0, 60), "Arquivo 000601.EXP, linha 2: linha com 60 caracteres"},
        {LinhaPesos("000601", "00000000", "000", "0123", "0012.345", "000,500", "003", "20240304", "1530"),
         "Arquivo 000601.EXP, linha 2: Peso não numérico"},
        {LinhaPesos("000601", "00000000", "000", "01X3", "0012,345", "000,500", "003", "20240304", "1530"),
         "Arquivo 000601.EXP, linha 2: Produto não numérico"},
        {LinhaPesos("000601", "00000000", "000", "0123", "0012,345", "000,500", "003", "20241304", "1530"),
         "Arquivo 000601.EXP, linha 2: data de produção inválida"},
    };
    for (const auto& c : casos) {
        try {
            LeArquivoPesos("000601.EXP", {boa, c.linha});
            // Reached only when the faulty line was accepted. Without it a reader that stopped
            // raising would let the case pass unnoticed.
            ADD_FAILURE() << c.motivo;
        } catch (const std::runtime_error& e) {
            // rfind with position 0 can match only at the start of the text, so this asks whether
            // the message begins with the reason. Whatever follows the reason is left free.
            EXPECT_EQ(std::string(e.what()).rfind(c.motivo, 0), 0u) << e.what();
        }
    }
}

// A limit is exceeded only by going above it; reaching it exactly is still allowed. For the
// per-order and per-day limits zero means that no limit is set, whereas the credit test is
// switched by its two flags, and a credit of 0 does not refuse while one of them is off.
TEST(FechamentoRomaneioRegras, CreditAndLimitTests)
{
    EXPECT_FALSE(UltrapassouLimitePedido(1000, 1000.00));
    EXPECT_TRUE(UltrapassouLimitePedido(1000, 1000.01));
    EXPECT_FALSE(UltrapassouLimitePedido(0, 1e9));
    EXPECT_TRUE(UltrapassouLimiteCreditoCliente(true, true, 500.01, 500));
    EXPECT_FALSE(UltrapassouLimiteCreditoCliente(true, true, 500, 500));
    EXPECT_FALSE(UltrapassouLimiteCreditoCliente(false, true, 1e9, 0));
    EXPECT_FALSE(UltrapassouLimiteCreditoCliente(true, false, 1e9, 0));
    // Per day: a limit already used up by the day's other orders still refuses.
    EXPECT_TRUE(UltrapassouLimiteDia(1000, 1200, 0, 10));
    // The day's total is the sum of the last three arguments: 600 + 300 + 100.01 = 1000.01 exceeds
    // 1000, while 600 + 300 + 100 reaches it exactly and passes.
    EXPECT_TRUE(UltrapassouLimiteDia(1000, 600, 300, 100.01));
    EXPECT_FALSE(UltrapassouLimiteDia(1000, 600, 300, 100));
    EXPECT_FALSE(UltrapassouLimiteDia(0, 5000, 5000, 5000));
    // Amounts compared as cents: 0,10 + 0,20 is exactly 0,30.
    EXPECT_FALSE(UltrapassouLimiteDia(0.3, 0.1, 0.2, 0));
    // In binary 0.1 + 0.2 is slightly above 0.3, so a plain comparison of doubles would refuse an
    // amount that equals the limit.
    EXPECT_FALSE(UltrapassouLimiteCreditoCliente(true, true, 0.1 + 0.2, 0.3));
    EXPECT_FALSE(UltrapassouLimitePedido(0.3, 0.1 + 0.2));
}

// The kind of value decides which parts of the price table are displayed. M shows a factor whose
// text depends on the second argument, V shows value and distance, FB shows the bonus, and F shows
// none of them.
TEST(FechamentoRomaneioRegras, ThePriceTableShowsByItsKindOfValue)
{
    using U_Faturamento_Detalhe_Romaneio::ExibeTabelaPreco;
    struct Caso {
        const char* tipoValor;
        const char* tipo;
        bool fator, valor, distancia, bonus;
        const char* texto;
        int topo;
    };
    // The factor text ends in the actual gross weight for R and in the fleet capacity for C. The
    // other kinds leave the text empty whatever factor is passed, although 1,5 is passed in each
    // case.
    const Caso casos[] = {
        {"M", "R", true, false, false, false, "- Fator:1,5 Peso Real(Bruto) qdo acima da capacidade", 119},
        {"M", "C", true, false, false, false, "- Fator:1,5 Capacidade Frota", 119},
        {"V", "", false, true, true, false, "", 119},
        {"F", "", false, false, false, false, "", 119},
        {"FB", "", false, false, false, true, "", 177},
    };
    for (const auto& c : casos) {
        const auto e = ExibeTabelaPreco(c.tipoValor, c.tipo, "1,5");
        EXPECT_EQ(e.Fator, c.fator) << c.tipoValor;
        EXPECT_EQ(e.TextoFator, c.texto) << c.tipoValor;
        EXPECT_EQ(e.Valor, c.valor) << c.tipoValor;
        // The description of the type has no flag of its own in the cases: it is shown exactly
        // when the value is.
        EXPECT_EQ(e.DescricaoTipo, c.valor) << c.tipoValor;
        EXPECT_EQ(e.Distancia, c.distancia) << c.tipoValor;
        EXPECT_EQ(e.Bonus, c.bonus) << c.tipoValor;
        EXPECT_EQ(e.AlturaTopo, c.topo) << c.tipoValor;
        // The bonus needs room, so the heights change together: the top area grows from 119 to 177
        // and the buttons move from 461 to 517. Changing one without the other would make the
        // buttons overlap the bonus or leave a gap.
        EXPECT_EQ(e.TopoBotoes, c.bonus ? 517 : 461) << c.tipoValor;
    }
}

// The third argument is the quantity of bone-in meat loaded, which the message quotes. The hooks
// may equal it but not go beyond it.
TEST(FechamentoRomaneioRegras, HooksAreRefusedWithoutBoneInLoadOrAboveIt)
{
    using U_Faturamento_GravaRomaneio::RecusaGanchos;
    // The amount counts without its sign: -3 against 2 is refused as too many, so a negative
    // number is no way round the rule.
    EXPECT_EQ(RecusaGanchos(-3, false, 2),
              "Operação não permitida! Quantidade de ganchos maior que o carregamento de carne c/ osso (2)!");
    EXPECT_EQ(RecusaGanchos(2, false, 2), "");
    // The second argument says that the manifest has no bone-in loading at all. Then a single hook
    // is already refused, with a message of its own.
    EXPECT_EQ(RecusaGanchos(1, true, 0), "Operação não permitida! Foi informado a quantidade de ganchos, mas o romaneio "
                                         "não possui carregamento de carne com osso!");
    // Blanks at both ends do not count towards the length. The first text has 19 characters but 15
    // once trimmed, and is refused; 16 are accepted.
    EXPECT_FALSE(U_Faturamento_GravaRomaneio::JustificativaValida("  123456789012345  "));
    EXPECT_TRUE(U_Faturamento_GravaRomaneio::JustificativaValida("1234567890123456"));
}

namespace {

// One order item as a test needs it, filled by position: {1, 123} is item 1 of product 123 with
// consistent figures, and {1, 123, 0, 0, 1} is the same item without weight or quantity and marked
// short. The defaults of 100 kg and 10 units agree with the 10 kg unit weight of the seeded
// products, so an untouched item passes the closing checks.
struct Item {
    int item;
    int produto;
    double peso = 100;
    double quantidade = 10;
    int cancelado = 0;
};

// Fixture for the console and its dialog. A test usually adjusts parameters, calls Manifesto, then
// MostraConsole, registers the messages it expects and finally calls Fechamento with a script. The
// order matters, since the console reads the rows when it is shown and the driver must know the
// messages before the clicks that cause them.
class FechamentoRomaneioTest : public CoreTest {
protected:
    void SetUp() override
    {
        // The base class goes first because it prepares the database used by the lines that
        // follow.
        CoreTest::SetUp();
        // The database session keeps a pointer to the fixture's clock, so the time of the server
        // stands still at the moment chosen below. TearDown has to take the pointer back.
        db->SetServerClock(&servidor);
        db->SetCompany(Variant(1));
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"RAMO_ATIVIDADE", "FRIG"}});
        // The first switch turns on the comparison of weight with quantity that the refusal tests
        // rely on. Tests that need other parameters update this same row and must do it before the
        // console is opened.
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"CONSISTE_EXPED_PESO_LIQUIDO", 1},
                                            {"UTILIZA_CONTROLE_CSN", 1}});
        db.Insert("TALVO.CONFIG_TALVO", {{"FORMA_FATURAMENTO", "ROMANEIO"}});
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}});
        // The key of a product is its code times ten: product 123 has the key 1230. Keeping the
        // two apart shows a mix-up of code and key in the results. Each product weighs 10 kg a
        // unit and is measured in KG, so it is valued by weight.
        for (int p : {123, 124, 125})
            db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", p * 10}, {"CODIGO_PRODUTO", p},
                                             {"DESCRICAO", "Produto " + std::to_string(p)}, {"PESO_LIQUIDO", 10},
                                             {"TIPO_UNIDADE_MEDIDA", "U"}, {"CODIGO_UNIDADE_MEDIDA", "KG"}});
        pasta = std::filesystem::temp_directory_path() / "pesos";
        // Files left by an earlier test would be found by the import, and the case of the missing
        // file would then fail. The folder is emptied before it is created again.
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
        const auto ini = std::filesystem::temp_directory_path() / "fechamento_settings.ini";
        // The stream is a temporary that closes at the end of this statement. The text is
        // therefore complete on disk before the settings are read from it in the next one.
        std::ofstream(ini) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n[billing]\nweights_folder="
                           << pasta.string() << "\n";
        // Replaces the settings of the whole process, so the weights import looks into the
        // temporary folder. Later tests are affected too until someone sets them again.
        platform::os::Settings::SetCurrent(platform::os::Settings({ini}));
    }
    void TearDown() override
    {
        // The console goes first, since its windows and datasets still use the session that the
        // base class is about to take down.
        console.reset();
        // The clock is a member of the fixture. Left registered, the pointer would outlive it.
        db->SetServerClock(nullptr);
        CoreTest::TearDown();
    }

    // An open manifest of modality 9 (no carrier checks) with one order and its items boarded without reader.
    void Manifesto(const std::vector<Item>& itens, const char* lacre = nullptr)
    {
        // Without an argument the manifest has no seal, which is how the dialog recognises one
        // that can still be closed. A seal given here makes it open as already closed.
        db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 501}, {"CODIGO_EMPRESA", 1}, {"DATA", Variant(hoje)},
                                          {"PLACA_VEICULO", "ABC1D23"}, {"UF_PLACA", "MS"}, {"CODIGO_MODALIDADE_FRETE", 9},
                                          {"NUMERO_LACRE", lacre ? Variant(lacre) : Variant::Null()}, {"SITUACAO", "A"}});
        // The key 601 and the number 1601 differ on purpose: a message that shows 1601 was built
        // from the number and not from the key.
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 601}, {"NUMERO_PEDIDO", 1601}, {"CODIGO_EMPRESA", 1},
                                        {"SEQUENCIAL_ROMANEIO", 501},
                                        {"SITUACAO", "A"}, {"REENTREGA", 0}, {"SEQUENCIAL_CATEGORIA_PEDIDO", 1},
                                        {"EXPEDIDO", 1}});
        // The ordered quantity is 10 for each item, whatever quantity was shipped. Reopening gives
        // back this 10 and the pending credit is counted from it. The unit value is 20, so 100 kg
        // are worth 2000.
        for (const auto& i : itens)
            db.Insert("TALVO_VEN.ITEM_PEDIDO",
                      {{"SEQUENCIAL_PEDIDO", 601}, {"SEQUENCIAL_ITEM_PEDIDO", i.item}, {"SEQUENCIAL_PRODUTO", i.produto * 10},
                       {"QUANTIDADE", 10}, {"QUANTIDADE_FATURAR", 10}, {"QUANTIDADE_EXPEDIDO", i.quantidade},
                       {"QUANTIDADE_PESO", i.peso}, {"VALOR_UNITARIO", 20}, {"MODO_EMBARQUE", "B"},
                       {"CANCELADO", i.cancelado}, {"EXPEDIDO", 0}});
    }

    // The console listing every state with the manifest ticked.
    void MostraConsole()
    {
        console.reset();  // the earlier console releases its windows before the new one creates them
        console.reset(Create<TF_Faturamento>(nullptr));
        console->Show();
        // Ticks the four state boxes, so that the manifest is listed whether it is pending, apt to
        // bill, billed or authorized. Tests about one state untick boxes afterwards.
        for (CheckBox* caixa : {console->cbPendentes, console->cbAptosFaturar, console->cbFaturados, console->cbAutorizados})
            caixa->SetChecked(true);
        console->B_Localiza->Click();
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
        // and its later failures are consequences of this one.
        ASSERT_TRUE(console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(501)));
        console->Q_Romaneio.Edit();
        // The tick is how the console knows which manifest the closing button is meant for. It is
        // posted like any other edit of the row and passes through the console's own checks before
        // posting.
        console->Q_Romaneio.FieldByName("SELECAO_EDOC").SetAsInteger(1);
        console->Q_Romaneio.Post();
    }

    // "F&echamento" with the dialog worked by the script, then left without saving what is left
    // (the tick that chose the manifest is a pending change of the console's list).
    void Fechamento(const std::function<void(TF_Faturamento_Detalhe_Romaneio&)>& script, bool pendente = true)
    {
        // The dialog is modal: the click further down returns only after it was closed, so
        // everything done inside has to be registered beforehand. The lambda keeps its own copy of
        // the script.
        driver.OnModal("TF_Faturamento_Detalhe_Romaneio", [this, script, pendente](Form& form) {
            auto& dialogo = static_cast<TF_Faturamento_Detalhe_Romaneio&>(form);
            script(dialogo);
            // The question is registered after the script, so it comes behind the messages caused
            // by the script itself. Tests whose closing already stored the manifest row pass
            // false, because then nothing is pending and no question appears. The answer is no, so
            // whatever is left unsaved is dropped.
            if (pendente)
                driver.ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", mrNo);
            dialogo.ModalResult = mrCancel;
        });
        console->b_fechamento->click();
        // Fails the test when a message or dialog that was announced never came, so an expected
        // refusal that did not happen is noticed here.
        driver.Verify();
    }

    // Takes the first cell of the first row. at() raises when the query gives no row, so a wrong
    // condition ends the test instead of passing as an empty value.
    Variant Valor(const std::string& sql) { return db->Execute(sql).rows.at(0).at(0); }
    // Sums up the items as one text, with label, quantity and shipped mark for each, in item order
    // and followed by a blank. An untouched item reads "-:10:0 " and a short one after the closing
    // reads "CANCELADO:0:1 ". It reads the table directly, so it shows what was stored and not
    // what the dialog displays.
    std::string Rotulos()
    {
        std::string texto;
        for (const auto& linha :
             db->Execute("SELECT NVL(ROTULO, '-') || ':' || QUANTIDADE || ':' || EXPEDIDO FROM TALVO_VEN.ITEM_PEDIDO "
                         "ORDER BY SEQUENCIAL_ITEM_PEDIDO")
                 .rows)
            texto += linha[0].AsString() + " ";
        return texto;
    }

    const DateTime agora = platform::text::EncodeDateTime(2024, 3, 4, 10, 0, 0);
    // Same day as the frozen clock but two hours earlier, used for dates that have to fall on the
    // current day.
    const DateTime hoje = platform::text::EncodeDateTime(2024, 3, 4, 8, 0, 0);
    // Built from agora, which therefore has to be declared above it. The member below puts the
    // same clock in force for the program itself, so the local time and the database time cannot
    // differ.
    platform::text::SettableClock servidor{agora};
    platform::text::ScopedClock local{servidor};
    ScriptedDriver driver;
    // Declared after driver and clocks, hence destroyed before them should TearDown not have
    // released it already.
    Owned<TF_Faturamento> console;
    std::filesystem::path pasta;
};

}

// The seal is asked for before the items are gone through. The single item is marked short and
// would be rewritten by the closing, so finding it untouched proves the order of the steps.
TEST_F(FechamentoRomaneioTest, ClosingWithoutSealIsRefusedBeforeAnyItemIsTouched)
{
    Manifesto({{1, 123, 0, 0, 1}});
    MostraConsole();
    // The closing first asks for confirmation and then tests the seal, so the messages are
    // registered in that sequence.
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja fechar o Romaneio? ", mrYes);
    driver.ExpectMessage(MsgDlgType::Error, "Atenção! É necessário informar o número do lacre!");
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_EQ(d.btnEncerrar->Caption, "&Fechar Romaneio");
        d.btnEncerrar->click();
        // The caption is the visible sign of the state. It still offers to close, so the refused
        // closing did not switch the dialog over.
        EXPECT_EQ(d.btnEncerrar->Caption, "&Fechar Romaneio");
    });
    // A stored short item would read "CANCELADO:0:1 " here.
    EXPECT_EQ(Rotulos(), "-:10:0 ");
}

// The manifest opens with modality 9, which charges no freight, and is changed to one that does
// while the dialog is open. Whether the freight must be closed first is therefore worked out again
// at the click and not remembered from the opening.
TEST_F(FechamentoRomaneioTest, ClosingAManifestWhoseFreightIsChargedWaitsForTheFreightClosingWithItsButtonsRefreshed)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET FECHAMENTO_FRETE_FATURAMENTO = 1");
    Manifesto({{1, 124}});
    MostraConsole();
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja fechar o Romaneio? ", mrYes);
    driver.ExpectMessage(MsgDlgType::Warning, "Atenção! É Necessário fazer o Encerramento do Frete, caso informado o "
                                              "número do lacre!");
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_FALSE(console->frete);
        EXPECT_TRUE(d.b_FecharFrete->Enabled);
        // Freight paid by the issuer: the closing now charges it, and this clerk may not close freight.
        console->Q_Romaneio.FieldByName("CODIGO_MODALIDADE_FRETE").SetAsInteger(0);
        // With a seal present the refusal can no longer come from the missing seal and has to come
        // from the freight.
        console->Q_Romaneio.FieldByName("NUMERO_LACRE").SetAsString("L-9");
        d.btnEncerrar->click();
        // The click updated the console's freight flag, and the freight button followed it
        // although the closing itself was refused.
        EXPECT_TRUE(console->frete);
        EXPECT_FALSE(d.b_FecharFrete->Enabled);
        EXPECT_EQ(d.btnEncerrar->Caption, "&Fechar Romaneio");
    });
    EXPECT_EQ(Rotulos(), "-:10:0 ");
}

// Takes a manifest through the whole cycle. The closing writes the items, then seal and releasing
// user, and locks the header; the reopening undoes each of these. One short and one normal item
// are used because the closing treats them differently.
TEST_F(FechamentoRomaneioTest, ClosingStoresShortItemsShipsTheOthersAndReleasesTheManifestForBilling)
{
    Manifesto({{1, 123, 0, 0, 1}, {2, 124}});
    MostraConsole();
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja fechar o Romaneio? ", mrYes);
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        // The seal is written to the console's dataset, which the dialog edits directly. It is
        // typed before the click because the closing reads it from there.
        console->Q_Romaneio.FieldByName("NUMERO_LACRE").SetAsString("L-77");
        d.btnEncerrar->click();
        // The caption now offers the opposite action, so the same button reopens the manifest from
        // here on.
        EXPECT_EQ(d.btnEncerrar->Caption, "&Reabrir Romaneio");
        EXPECT_TRUE(d.DBEdit6->ReadOnly);
        // The items page is not among the closed containers: its columns follow the close button.
        EXPECT_TRUE(d.btnObterPeso->Enabled);
        EXPECT_FALSE(d.btnControlePallet->Enabled);
    }, false);
    // Item 1 is labelled, its quantity falls to 0, and it is still marked as shipped, so it does
    // not hold the manifest back. Item 2 keeps its 10 units and gets the mark alone.
    EXPECT_EQ(Rotulos(), "CANCELADO:0:1 -:10:1 ");
    EXPECT_EQ(Valor("SELECT NUMERO_LACRE || '/' || USUARIO_LIBERACAO_FATURAMENTO FROM TALVO_VEN.ROMANEIO").AsString(),
              "L-77/OPERADOR");
    // The list was read again after the dialog, so the row has to be located anew before its state
    // is read. The state A makes the manifest apt to bill.
    ASSERT_TRUE(console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(501)));
    EXPECT_EQ(console->Q_Romaneio.FieldByName("TIPO_ROMANEIO").AsString(), "A");

    // Reopening gives the short item its ordered quantity back and clears seal and release.
    console->Q_Romaneio.Edit();
    // The tick does not survive the new reading of the list and is set again for the second visit
    // to the dialog.
    console->Q_Romaneio.FieldByName("SELECAO_EDOC").SetAsInteger(1);
    console->Q_Romaneio.Post();
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja reabrir o romaneio? ", mrYes);
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_EQ(d.btnEncerrar->Caption, "&Reabrir Romaneio");
        d.btnEncerrar->click();
        EXPECT_EQ(d.btnEncerrar->Caption, "&Fechar Romaneio");
        EXPECT_FALSE(d.DBEdit6->ReadOnly);
    }, false);
    // Both items are back where they started: the label is gone, the short item has its ordered 10
    // again, and the shipped marks are 0.
    EXPECT_EQ(Rotulos(), "-:10:0 -:10:0 ");
    // NVL falls back on the user when there is no seal, so the result is null only if both columns
    // were cleared.
    EXPECT_TRUE(Valor("SELECT NVL(NUMERO_LACRE, USUARIO_LIBERACAO_FATURAMENTO) FROM TALVO_VEN.ROMANEIO").IsNull());
}

// The open order is recognised by a mark of exactly 0. An order whose mark is null does not block
// the seal, so the test must not be rewritten as "different from 1".
TEST_F(FechamentoRomaneioTest, AFirstSealIsRefusedOnlyWhileAnOrderIsStillOpenInExpedition)
{
    const struct {
        const char* expedido;
        bool recusado;
    } casos[] = {{"0", true}, {"NULL", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.expedido);
        // Both passes use the same keys. Items go first, then the order, then the manifest, so
        // that no row is left pointing to one already removed.
        db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO");
        db->Execute("DELETE FROM TALVO_VEN.PEDIDO");
        db->Execute("DELETE FROM TALVO_VEN.ROMANEIO");
        Manifesto({{1, 124}});
        // The value is pasted in as text so that the word NULL reaches the statement as SQL and
        // not as a string.
        db->Execute(std::string("UPDATE TALVO_VEN.PEDIDO SET EXPEDIDO = ") + c.expedido);
        MostraConsole();
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja fechar o Romaneio? ", mrYes);
        if (c.recusado)
            driver.ExpectMessage(MsgDlgType::Warning, "Não é permitido gravar o número do lacre no romaneio, pois "
                                                      "existem pedidos que não foram encerrados na Expedição. Por "
                                                      "favor, verifique!");
        // After a refusal the typed seal is still pending and leaving asks about it. After a
        // successful closing it is already stored and no question comes, so the flag of the case
        // serves for both.
        Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
            console->Q_Romaneio.FieldByName("NUMERO_LACRE").SetAsString("L-5");
            d.btnEncerrar->click();
        }, c.recusado);
        EXPECT_EQ(Valor("SELECT NVL(NUMERO_LACRE, '-') FROM TALVO_VEN.ROMANEIO").AsString(), c.recusado ? "-" : "L-5");
    }
}

// The closing goes through the items one by one and stores each short item as it passes it. A
// refusal at a later item does not take those back. The third item fails since 100 kg at 10 kg a
// unit give 10 units, and 12 are two too many.
TEST_F(FechamentoRomaneioTest, ARefusalAtTheThirdItemKeepsTheShortItemsStoredBeforeItAndTheManifestOpen)
{
    Manifesto({{1, 123, 0, 0, 1}, {2, 124, 0, 0, 1}, {3, 125, 100, 12}});
    MostraConsole();
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja fechar o Romaneio? ", mrYes);
    // The order by its number, not its key.
    driver.ExpectMessage(MsgDlgType::Error, "Atenção! Quantidade x Peso divergente. Pedido: 1601, Produto 125 - Produto "
                                            "125. Quantidade Prevista 10 quantidade informada 12");
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        console->Q_Romaneio.FieldByName("NUMERO_LACRE").SetAsString("L-1");
        d.btnEncerrar->click();
        EXPECT_EQ(d.btnEncerrar->Caption, "&Fechar Romaneio");
        // The grid still lists the three items after the refusal, including the two already stored
        // as short.
        EXPECT_EQ(d.Q_Item_Pedido.RecordCount(), 3);
    });
    // Each short item was stored as it passed; the manifest row comes only after every item.
    EXPECT_EQ(Rotulos(), "CANCELADO:0:1 CANCELADO:0:1 -:10:0 ");
    // Without a releasing user the manifest does not count as released for billing, although two
    // of its items were already written.
    EXPECT_TRUE(Valor("SELECT USUARIO_LIBERACAO_FATURAMENTO FROM TALVO_VEN.ROMANEIO").IsNull());
}

// The seal given to Manifesto makes the dialog open in its reopening state, and a billing date on
// the order is enough to refuse the reopening.
TEST_F(FechamentoRomaneioTest, ABilledManifestCannotBeReopened)
{
    Manifesto({{1, 123}}, "L-9");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET DATA_FATURAMENTO = TRUNC(SYSDATE)");
    MostraConsole();
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja reabrir o romaneio? ", mrYes);
    driver.ExpectMessage(MsgDlgType::Error, "Atenção romaneio já faturado! Não é permitido desfazer o encerramento!");
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        d.btnEncerrar->click();
        // The question was answered with yes and the refusal came after it. The caption still
        // offers to reopen, so the manifest stays closed.
        EXPECT_EQ(d.btnEncerrar->Caption, "&Reabrir Romaneio");
    });
    EXPECT_EQ(Valor("SELECT NUMERO_LACRE FROM TALVO_VEN.ROMANEIO").AsString(), "L-9");
}

// A manifest with an outgoing invoice opens with its header greyed, its searches and seal time
// locked and its close button disabled.
TEST_F(FechamentoRomaneioTest, AManifestWithAnInvoiceOpensWithItsHeaderLocked)
{
    Manifesto({{1, 123}}, "");
    // The script below changes nothing: the locks are already in place when the dialog appears.
    // The invoice row therefore has to exist before the dialog is opened.
    db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 1}, {"SEQUENCIAL_PEDIDO", 601},
                                        {"SEQUENCIAL_ROMANEIO", 501}, {"CODIGO_EMPRESA", 1}, {"SITUACAO", "G"},
                                        {"DATA_SAIDA", Variant(hoje)}});
    MostraConsole();
    Fechamento([](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_FALSE(d.btnEncerrar->Enabled);
        EXPECT_FALSE(d.DBEditHorarioLacre->Enabled);
        EXPECT_EQ(d.DBEditTransportadora->Color, clMenu);
        EXPECT_FALSE(d.btn_pesagem->Enabled);
    });
}

// Saving runs more checks than posting the selection tick. If the tick ran them all, a manifest
// with an inactive vehicle could not even be opened in the dialog to be corrected.
TEST_F(FechamentoRomaneioTest, SaveChecksOfTheConsoleRefuseAnInactiveVehicleButNotTheSelectionTick)
{
    Manifesto({{1, 123}});
    db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 7}, {"ATIVO_INATIVO", "I"}});
    // Written straight into the table, because typing the code in the dialog would already run the
    // vehicle lookup and be refused there.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET CODIGO_VEICULO = 7");
    // The tick posts the row with only the first two checks: the inactive vehicle passes there.
    MostraConsole();
    driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Veículo encontra-se Inativo no sistema. Verifique!");
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        d.B_Grava->click();
        // The refused save leaves the row in edit, so what was typed is not lost and the clerk can
        // correct it. That is also why leaving the dialog still asks about pending changes.
        EXPECT_EQ(console->Q_Romaneio.State(), platform::db::DatasetState::Edit);
    });
}

// Saves a manifest whose carrier has GERAR_CONHECIMENTO_TRANSPORTE set while no CT-e order is
// filled in. The save has to stop with the information and keep the row in edit.
TEST_F(FechamentoRomaneioTest, ACarrierIssuingTransportDocumentsNeedsItsCteOrderBeforeTheSave)
{
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET CGC = '11.111.111/0001-11'");
    // The entity behind the carrier is active, so the carrier is not turned away as inactive and
    // the missing CT-e order is the one thing left to complain about.
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 801}, {"ATIVA", 1}});
    db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 801}, {"CGC", "22.222.222/0001-22"},
                                            {"RAZAO_SOCIAL", "Transportadora 801"}, {"GERAR_CONHECIMENTO_TRANSPORTE", 1},
                                            {"ID_ENTIDADE", 801}});
    Manifesto({{1, 123}});
    // The modality is changed from 9, because with 9 the carrier is not checked and the save would
    // go through.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET SEQUENCIAL_TRANSPORTADORA = 801, CODIGO_MODALIDADE_FRETE = 1");
    MostraConsole();
    driver.ExpectMessage(MsgDlgType::Information, "Atenção! A Transportadora informada está parametrizada para gerar "
                                                  "Conhecimento de Transporte.\r\nÉ necessário informar o Pedido CT-e. ");
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        d.B_Grava->click();
        EXPECT_EQ(console->Q_Romaneio.State(), platform::db::DatasetState::Edit);
    });
}

// Runs the import three times: without a file, with a file whose second line is cut, and with a
// correct file. The first two must leave no box behind, which the zero counts after them show.
TEST_F(FechamentoRomaneioTest, WeightsImportNeedsEveryFileAndWritesAllOrNothing)
{
    Manifesto({{1, 123, 0, 0}});
    MostraConsole();
    // The folder was emptied in SetUp, so the file of order 601 cannot be there. Its name is the
    // order's key filled to six digits, not the order number 1601.
    driver.ExpectMessage(MsgDlgType::Custom, "Arquivo: (000601.EXP) para importação não Encontrado!!!");
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        d.CheckBox1->check(true);
        d.b_ImportaPesos->click();
        EXPECT_EQ(d.lblStatus->Caption, "Erro na Busca de Arquivos...");
    });
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_LOTE").AsInteger(), 0);

    const std::string boa = LinhaPesos("000601", "00000000", "000", "0123", "0012,345", "000,500", "003", "20240304", "1530");
    // The first line is correct and the second has 50 characters. Importing the first and stopping
    // at the second would leave one box in the table, which the count after the run would show.
    std::ofstream(pasta / "000601.EXP") << boa << "\r\n" << boa.substr(0, 50) << "\r\n";
    // The list was read again when the dialog closed, so the manifest is ticked anew before each
    // further visit.
    console->Q_Romaneio.Edit();
    console->Q_Romaneio.FieldByName("SELECAO_EDOC").SetAsInteger(1);
    console->Q_Romaneio.Post();
    std::string erro;
    Fechamento([this, &erro](TF_Faturamento_Detalhe_Romaneio& d) {
        // The error window opens on top of the dialog during the click. Its script is therefore
        // registered inside the outer script and right before the click, and it collects the text
        // before closing the window.
        driver.OnModal("TF_Erro", [&erro](Form& janela) {
            for (const auto& linha : static_cast<TF_Erro&>(janela).Memo1->Lines())
                erro += linha;
            janela.Close();
        });
        d.CheckBox1->check(true);
        d.b_ImportaPesos->click();
    });
    // The position in the message counts from 1 and includes the good line before the faulty one.
    EXPECT_NE(erro.find("Arquivo 000601.EXP, linha 2: linha com 50 caracteres"), std::string::npos) << erro;
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_LOTE").AsInteger(), 0);

    // The same box twice: 2 x 12.345 kg makes the 24.69 kg checked below, and 2 x 3 units make the
    // quantity of 6.
    std::ofstream(pasta / "000601.EXP") << boa << "\r\n" << boa << "\r\n";
    console->Q_Romaneio.Edit();
    console->Q_Romaneio.FieldByName("SELECAO_EDOC").SetAsInteger(1);
    console->Q_Romaneio.Post();
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        d.CheckBox1->check(true);
        d.b_ImportaPesos->click();
        // The open dialog already shows the imported weight, so its items were read again after
        // the import without a new opening.
        EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("QUANTIDADE_PESO").AsFloat(), 24.69);
    });
    // Both boxes are kept although they carry the same derived number. Box numbers are not a
    // unique key of this table.
    EXPECT_EQ(Valor("SELECT COUNT(*) || ' ' || MAX(NUMERO_CAIXA) FROM TALVO_VEN.ITEM_PEDIDO_LOTE").AsString(),
              "2 90123001234");
    // The import sets the shipped mark of the item as well, so an imported item needs no further
    // step to count as shipped.
    EXPECT_EQ(Valor("SELECT QUANTIDADE_EXPEDIDO || '/' || EXPEDIDO FROM TALVO_VEN.ITEM_PEDIDO").AsString(), "6/1");
}

// Enter in the certificate grid stores the typed number immediately and opens a new empty row,
// without waiting for the manifest to be saved. The test also covers deleting when there is
// nothing to delete, and the empty row that is always discarded.
TEST_F(FechamentoRomaneioTest, CertificatesAreStoredAtOnceAndEmptyRowsDiscarded)
{
    Manifesto({{1, 123}});
    MostraConsole();
    driver.ExpectMessage(MsgDlgType::Warning, "Não existe nenhum registro para ser excluído!");
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_TRUE(d.TabSheet3->TabVisible);
        d.PageControl1->SetActivePage(d.TabSheet3);
        d.btn_excluir->click();
        d.btn_Adiciona->click();
        d.Q_Certificado.FieldByName("CERTIFICADO_SANITARIO_NACIONAL").SetAsString("CSN-1");
        d.DBGrid2->focus();
        char enter = '\r';
        // The handler is called with the grid as sender and takes the key by reference.
        d.FormKeyPress(d.DBGrid2, enter);
        EXPECT_EQ(d.Q_Certificado.State(), platform::db::DatasetState::Insert);
        // A fresh variable is used, since the first call may have changed the key it was given.
        // This second Enter falls on the empty waiting row and must store nothing, so the count
        // stays at 1.
        char outro = '\r';
        d.FormKeyPress(d.DBGrid2, outro);
        EXPECT_EQ(Valor("SELECT COUNT(*) || ' ' || MAX(CERTIFICADO_SANITARIO_NACIONAL) "
                        "FROM TALVO_VEN.ROMANEIO_CERTIFICADO").AsString(), "1 CSN-1");
        // The waiting empty row posted by the grid itself is dropped, not stored.
        ASSERT_EQ(d.Q_Certificado.State(), platform::db::DatasetState::Insert);
        // Posting an empty row ends in a silent abort and not in an error message. The row is
        // cancelled on the way, which brings the dataset back to browsing with the stored
        // certificate untouched.
        EXPECT_THROW(d.Q_Certificado.Post(), platform::db::EAbort);
        EXPECT_EQ(d.Q_Certificado.State(), platform::db::DatasetState::Browse);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO_CERTIFICADO").AsInteger(), 1);
    });
}

// Leaving the grid with the focus works like Enter: a typed number is stored and one empty row
// waits for the next. Repeating it without typing must not pile up rows.
TEST_F(FechamentoRomaneioTest, LeavingTheCertificateColumnStoresTheNumberAndLeavesOneEmptyRowWaiting)
{
    Manifesto({{1, 123}});
    MostraConsole();
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        d.PageControl1->SetActivePage(d.TabSheet3);
        // Goes into the grid and out again to a button of the same page, which is what fires the
        // handler for leaving the column.
        const auto sai = [&] {
            d.DBGrid2->focus();
            d.btn_excluir->focus();
        };
        // Gives the count and the highest number in one text. With no row MAX is null and adds
        // nothing, so the text is "0 " with its trailing blank.
        const auto guardados = [&] {
            return Valor("SELECT COUNT(*) || ' ' || MAX(CERTIFICADO_SANITARIO_NACIONAL) "
                         "FROM TALVO_VEN.ROMANEIO_CERTIFICADO").AsString();
        };
        sai();
        EXPECT_EQ(d.Q_Certificado.State(), platform::db::DatasetState::Insert);
        EXPECT_EQ(guardados(), "0 ");
        d.DBGrid2->focus();
        d.Q_Certificado.FieldByName("CERTIFICADO_SANITARIO_NACIONAL").SetAsString("CSN-7");
        d.btn_excluir->focus();
        // Read directly from the table while the dialog is still open, so the number was stored by
        // the change of focus alone.
        EXPECT_EQ(guardados(), "1 CSN-7");
        EXPECT_EQ(d.Q_Certificado.State(), platform::db::DatasetState::Insert);
        // The cursor is back in the first column, so the next number can be typed without moving.
        EXPECT_EQ(d.DBGrid2->SelectedIndex(), 0);
        sai();
        EXPECT_EQ(d.Q_Certificado.State(), platform::db::DatasetState::Insert);
        EXPECT_EQ(guardados(), "1 CSN-7");
    });
}

// An item is tested when it is posted, and only for what the change adds to the order. The cases
// go through the per-order limit and the customer's credit one at a time by leaving the other at
// zero or switched off.
TEST_F(FechamentoRomaneioTest, AnItemThatRaisesTheOrderFacesTheCustomerCreditThenThePerOrderLimit)
{
    // Order 601 of customer 1: 50 kg at 10.00 (500.00) raised by the clerk's new weight.
    Manifesto({{1, 123, 50, 5}});
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 10");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE = 1");
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 1");
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 1}, {"TIPO_LIMITE_PEDIDO", "P"}});
    // An empty refusal means that the post is accepted. bloqueado decides whether the customer's
    // credit counts at all: with 0 a credit of 400 refuses nothing.
    struct Caso {
        double limiteCredito;
        int bloqueado;
        double limitePedido;
        double peso;
        const char* recusa;
    };
    // The credit left is the limit less the pending orders (this one's ordered 10 x 10.00).
    const Caso casos[] = {
        {0, 0, 1000, 100, ""},
        {0, 0, 1000, 100.001, "Valor do Pedido Ultrapassou o limite por Pedido do Cliente !"},
        {0, 0, 0, 100000, ""},
        {400, 1, 0, 100, "Valor do Pedido Ultrapassou o limite de Crédito do Cliente !"},
        {600, 1, 0, 100, ""},
        {400, 0, 0, 100, ""},
    };
    // Traced: 100 kg at 10.00 reach the limit of 1000.00 and pass, while 100.001 kg give 1000.01
    // and do not. For the credit, 400 less the pending 100.00 leaves 300.00, and going from 50 to
    // 100 kg adds 500.00, so it is refused. With 600 the credit left is exactly the 500.00 added,
    // and it passes.
    for (const auto& c : casos) {
        // An accepted case leaves its new weight in the table, so the starting 50 kg are restored.
        // Otherwise the next case would add a different amount.
        db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE_PESO = 50");
        db->Execute("UPDATE TALVO_FIN.CLIENTE SET LIMITE_CREDITO = " + std::to_string(c.limiteCredito) +
                    ", BLOQUEIO_LIMITE = " + std::to_string(c.bloqueado) +
                    ", LIMITE_PEDIDO = " + std::to_string(c.limitePedido));
        MostraConsole();
        // Looks at the first character, which is the terminator when the text is empty. Cases
        // without a refusal register no message, so an unexpected warning is noticed.
        if (*c.recusa)
            driver.ExpectMessage(MsgDlgType::Warning, c.recusa);
        Fechamento([&c](TF_Faturamento_Detalhe_Romaneio& d) {
            EXPECT_EQ(d.lblLimitePedido->Caption, "Limite p/ Pedido");
            EXPECT_TRUE(d.Q_Credito_Cliente.Active());
            d.Q_Item_Pedido.Edit();
            d.Q_Item_Pedido.FieldByName("QUANTIDADE_PESO").SetAsFloat(c.peso);
            if (*c.recusa) {
                // The refusal shows its message and then aborts the post, which leaves the item in
                // edit. Cancel drops that edit, so that it is not still open when the dialog
                // closes.
                EXPECT_THROW(d.Q_Item_Pedido.Post(), platform::db::EAbort) << c.peso;
                d.Q_Item_Pedido.Cancel();
            } else {
                d.Q_Item_Pedido.Post();
            }
        });
        // The table shows the new weight after an accepted post and the old 50 kg after a refusal,
        // so nothing was written before the limits were tested.
        EXPECT_DOUBLE_EQ(Valor("SELECT QUANTIDADE_PESO FROM TALVO_VEN.ITEM_PEDIDO").AsFloat(), *c.recusa ? 50 : c.peso)
            << c.recusa << " " << c.peso;
    }
}

// What an item adds is counted in decimals: 50 kg at 0,35 raised to 50,5 kg adds 0,175, which is 0,18 and
// exceeds the 0,17 of credit left (a binary 17,675 - 17,5 would give 0,17 and let it pass).
TEST_F(FechamentoRomaneioTest, WhatAnItemAddsIsCountedInDecimalsBeforeItFacesTheCredit)
{
    // The figures are chosen for a difference of one cent: 3,67 of credit less 3,50 pending leaves
    // 0,17, and half a kilo at 0,35 adds 0,175. Rounding half up or half to even both give 0,18
    // here, so the result depends on the subtraction being decimal.
    Manifesto({{1, 123, 50, 5}});
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 0.35, QUANTIDADE_PESO = 50");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE = 1");
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 1");
    // The credit left is 3,67 less the order's 10 x 0,35 ordered.
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 1}, {"TIPO_LIMITE_PEDIDO", "P"}, {"LIMITE_CREDITO", 3.67},
                                     {"BLOQUEIO_LIMITE", 1}});
    MostraConsole();
    driver.ExpectMessage(MsgDlgType::Warning, "Valor do Pedido Ultrapassou o limite de Crédito do Cliente !");
    Fechamento([](TF_Faturamento_Detalhe_Romaneio& d) {
        d.Q_Item_Pedido.Edit();
        d.Q_Item_Pedido.FieldByName("QUANTIDADE_PESO").SetAsFloat(50.5);
        EXPECT_THROW(d.Q_Item_Pedido.Post(), platform::db::EAbort);
        d.Q_Item_Pedido.Cancel();
    });
    EXPECT_DOUBLE_EQ(Valor("SELECT QUANTIDADE_PESO FROM TALVO_VEN.ITEM_PEDIDO").AsFloat(), 50);
}

// With the limit type D the other orders of the same customer and the same day count as well. They
// are found by customer and emission date: order 602 belongs to no manifest and still uses up the
// limit.
TEST_F(FechamentoRomaneioTest, APerDayLimitCountsTheDaysOtherOrdersEvenWhenTheyUsedItUp)
{
    Manifesto({{1, 123, 50, 5}});
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 10");
    // Both orders need the date of the frozen day. An order of another day would not count towards
    // this limit.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE = 1, DATA_EMISSAO = TRUNC(SYSDATE)");
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 1}, {"TIPO_LIMITE_PEDIDO", "D"}, {"LIMITE_PEDIDO", 1000}});
    // Another order of the same day, shipped, worth 1,200.00: the day's limit is already used up.
    db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 602}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 1},
                                    {"SITUACAO", "A"}, {"DATA_EMISSAO", Variant(hoje)}});
    db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 602}, {"SEQUENCIAL_ITEM_PEDIDO", 9}, {"SEQUENCIAL_PRODUTO", 1240},
                                         {"QUANTIDADE", 12}, {"QUANTIDADE_PESO", 120}, {"VALOR_UNITARIO", 10},
                                         {"EXPEDIDO", 1}});
    MostraConsole();
    driver.ExpectMessage(MsgDlgType::Warning, "Valor do Pedido Ultrapassou o limite por Dia do Cliente !");
    Fechamento([](TF_Faturamento_Detalhe_Romaneio& d) {
        // The label follows the customer's limit type: D reads per day, while P in the test of the
        // credit reads per order.
        EXPECT_EQ(d.lblLimitePedido->Caption, "Limite p/ Dia");
        d.Q_Item_Pedido.Edit();
        // One more kilo adds 10.00. That would be harmless alone, but the 1,200.00 of the other
        // order already exceed the 1,000.00 of the day.
        d.Q_Item_Pedido.FieldByName("QUANTIDADE_PESO").SetAsFloat(51);
        EXPECT_THROW(d.Q_Item_Pedido.Post(), platform::db::EAbort);
        d.Q_Item_Pedido.Cancel();
        // Lowering the weight adds nothing to the order and faces no limit.
        d.Q_Item_Pedido.Edit();
        d.Q_Item_Pedido.FieldByName("QUANTIDADE_PESO").SetAsFloat(40);
        d.Q_Item_Pedido.Post();
    });
    // The condition on the order is needed because the table also holds the item of order 602, and
    // the helper takes the first row it gets.
    EXPECT_DOUBLE_EQ(Valor("SELECT QUANTIDADE_PESO FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 601").AsFloat(), 40);
}

// The total starts at (50 + 30) kg x 20 = 1600 and becomes (40.125 + 30) x 20 = 1402.50 once the
// first item is stored. The billed order's 10 kg would add 200 if its items were counted.
TEST_F(FechamentoRomaneioTest, TheItemPageShowsTheValueOfItsItemsAndReadsItAgainAfterEachStoredItem)
{
    Manifesto({{1, 123, 50, 5}, {2, 124, 30, 3}});
    // A billed order of the manifest is no longer an active one: its items count nowhere here.
    db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 602}, {"NUMERO_PEDIDO", 1602}, {"CODIGO_EMPRESA", 1},
                                    {"SEQUENCIAL_ROMANEIO", 501}, {"SITUACAO", "F"}, {"REENTREGA", 0},
                                    {"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"EXPEDIDO", 1}});
    db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 602}, {"SEQUENCIAL_ITEM_PEDIDO", 3}, {"SEQUENCIAL_PRODUTO", 1230},
                                        {"QUANTIDADE", 1}, {"QUANTIDADE_FATURAR", 1}, {"QUANTIDADE_EXPEDIDO", 1},
                                        {"QUANTIDADE_PESO", 10}, {"VALOR_UNITARIO", 20}, {"MODO_EMBARQUE", "B"},
                                        {"CANCELADO", 0}, {"EXPEDIDO", 1}});
    // The grid groups by the order and its customer's name.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE = 7 WHERE SEQUENCIAL_PEDIDO = 601");
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 7}, {"RAZAO_SOCIAL", "Casa de Carnes Pampa"}});
    MostraConsole();
    Fechamento([](TF_Faturamento_Detalhe_Romaneio& d) {
        // The text is made of the order's number and the customer's name. The key 601 does not
        // appear in it.
        EXPECT_EQ(d.Q_Item_Pedido.FieldByName("DESCRICAO_PEDIDO").AsString(), "1601 - Casa de Carnes Pampa");
        ASSERT_TRUE(d.TabPedidoSemLeitor->TabVisible);
        // The edit stands in a panel and the panel on the page, hence two steps up to reach the
        // page.
        EXPECT_EQ(d.DBEditValorTotal->Parent()->Parent(), d.TabPedidoSemLeitor);
        EXPECT_EQ(d.DBEditValorTotal->Text(), "1.600,00");
        // Quantities are shown with two decimals and weights with three, using comma and point in
        // the Brazilian manner. The display text is compared and not the value, since the formats
        // are what is being checked.
        EXPECT_EQ(d.Q_Item_Pedido.FieldByName("QUANTIDADE_EXPEDIDO").DisplayText(), "5,00");
        EXPECT_EQ(d.Q_Item_Pedido.FieldByName("QUANTIDADE_PESO").DisplayText(), "50,000");
        EXPECT_EQ(d.Q_Item_Pedido.FieldByName("QUANTIDADE_QUILOS").DisplayText(), "80,000");
        d.Q_Item_Pedido.Edit();
        d.Q_Item_Pedido.FieldByName("QUANTIDADE_PESO").SetAsFloat(40.125);
        d.Q_Item_Pedido.Post();
        // The total is read again when the item is posted, without the page being left or the
        // dialog reopened.
        EXPECT_EQ(d.DBEditValorTotal->Text(), "1.402,50");
    });
}

// A unit item of a product weighed in kilos is valued by its weight.
TEST_F(FechamentoRomaneioTest, AnItemSoldByTheBoxOfAProductWeighedInKilosIsValuedByItsWeight)
{
    // The product is sold by CX but weighed in KG, and the query reports KG as the unit of the
    // item. Its value is therefore 50 kg x 20 = 1000. Counting the 5 units would give 100.
    Manifesto({{1, 123, 50, 5}});
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET CODIGO_UNIDADE_MEDIDA = 'CX', CODIGO_UNIDADE_PESO = 'KG'");
    MostraConsole();
    Fechamento([](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_EQ(d.Q_Item_Pedido.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), "KG");
        EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("VALOR_ITEM_PEDIDO_FECHAMENTO").AsFloat(), 1000);
        d.Q_Item_Pedido.Edit();
        d.Q_Item_Pedido.FieldByName("QUANTIDADE_PESO").SetAsFloat(40);
        d.Q_Item_Pedido.Post();
        // The new weight gives 40 x 20 = 800, so the value of the row is worked out again after
        // the post and not kept from the first reading.
        EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("VALOR_ITEM_PEDIDO_FECHAMENTO").AsFloat(), 800);
    });
}

// With replicated credit a refresh is requested when the customer's credit is opened, and it
// writes a history row. The test counts these rows to learn how often the refresh really ran, then
// swaps the database routine for one that never succeeds.
TEST_F(FechamentoRomaneioTest, ReplicatedCreditIsRefreshedOnceUntilAnItemIsStoredAndRetriedThreeTimes)
{
    Manifesto({{1, 123, 50, 5}});
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_LIMITE_CREDITO_RPL = 1");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE = 1");
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 1}, {"LIMITE_CREDITO", 5000}});
    // Counts the history rows at the moment of the call, so the same lambda can be used before and
    // after each step.
    auto historicos = [this] { return Valor("SELECT COUNT(*) FROM TALVO_VEN.HISTORICO_LIMITE_CREDITO_RPL").AsInteger(); };
    MostraConsole();
    Fechamento([&](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_EQ(historicos(), 1);
        EXPECT_DOUBLE_EQ(d.Q_Credito_Cliente.FieldByName("VALOR_CREDITO_TOTAL").AsFloat(), 5000);
        EXPECT_EQ(d.Q_Credito_Cliente.FieldByName("SITUACAO_ATUALIZACAO").AsInteger(), 1);
        // Reopening for the tests of the same item does not refresh again; a stored item does.
        d.AbreCreditoCliente();
        EXPECT_EQ(historicos(), 1);
        // Storing an item changes what the customer owes, so the credit shown is out of date and
        // the next opening has to refresh it again. This is the second history row.
        d.Q_Item_Pedido.Edit();
        d.Q_Item_Pedido.FieldByName("QUANTIDADE_PESO").SetAsFloat(40);
        d.Q_Item_Pedido.Post();
        EXPECT_EQ(historicos(), 2);
    });

    // A refresh that never succeeds is tried three times, 1000 ms apart, then the last row stands.
    int chamadas = 0;
    db->Routines().Register(platform::db::engine::Routine{
        "TALVO_VEN.ATUALIZA_HIST_CREDITO_CLIENTE",
        false,
        {platform::db::engine::ParamMode::In, platform::db::engine::ParamMode::InOut, platform::db::engine::ParamMode::In},
        3,
        [&chamadas](platform::db::Session&, std::vector<Variant>& args) {
            ++chamadas;
            args[1] = Variant(0);
            return Variant::Null();
        }});
    MostraConsole();
    // The application's own clock is read before the dialog opens, so the waiting can be measured
    // exactly.
    const auto inicio = App().Clock();
    Fechamento([&](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_EQ(chamadas, 3);
        // Three times 1000 ms, so there is a wait after the last attempt as well. Waiting only
        // between the attempts would give 2000.
        EXPECT_EQ(App().Clock() - inicio, 3000);
        // Giving up is not an error. The credit of the last refresh is displayed, here still the
        // 5000 of the history written earlier in this test.
        EXPECT_DOUBLE_EQ(d.Q_Credito_Cliente.FieldByName("VALOR_CREDITO_TOTAL").AsFloat(), 5000);
    });
}

// A weighing ticket fills plate and state of the manifest and then supplies the weight of the
// item. Asking for the weight without a ticket is refused, which is the first click in the script.
TEST_F(FechamentoRomaneioTest, TheWeighingTicketGivesPlateAndStateAndObterPesoTheItemsNetWeight)
{
    Manifesto({{1, 123, 50, 5}});
    // Plate and state are emptied so that the ticket has something to fill, and so that the plate
    // edit starts out enabled.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET PLACA_VEICULO = NULL, UF_PLACA = NULL");
    db.Insert("TALVO_PEC.CATEGORIA_PESAGEM", {{"ID_CATEGORIA_PESAGEM", 1}, {"CONFERE_FATURAMENTO", 1}});
    // The net weight of 48.5 is deliberately not gross less tare, which would be 100. The result
    // below shows that the stored net weight is used and nothing is recomputed.
    db.Insert("TALVO_PEC.PESAGEM", {{"ID_PESAGEM", 71}, {"CODIGO_EMPRESA", 1}, {"ID_CATEGORIA_PESAGEM", 1},
                                     {"DATA_CRIACAO", Variant(platform::text::EncodeDateTime(2024, 3, 4, 0, 0, 0))},
                                     {"PESO_BRUTO", 8100}, {"TARA", 8000}, {"PESO_LIQUIDO", 48.5}, {"PLACA", "QRS7T65"},
                                     {"UF_PLACA", "PR"}});
    MostraConsole();
    driver.ExpectMessage(MsgDlgType::Error, "Atenção: É necessário informar uma pesagem para poder obter o peso "
                                            "correspondente. Por favor verifique!");
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_TRUE(d.DBEditPlaca->Enabled);
        d.btnObterPeso->click();
        console->Q_Romaneio.FieldByName("ID_PESAGEM").SetAsFloat(71);
        // Setting the field does not leave the edit, so its exit handler is called by hand. This
        // is the step that looks the ticket up.
        d.DBEdit13Exit(d.DBEdit13);
        EXPECT_EQ(console->Q_Romaneio.FieldByName("PLACA_VEICULO").AsString(), "QRS7T65");
        EXPECT_EQ(console->Q_Romaneio.FieldByName("UF_PLACA").AsString(), "PR");
        // Plate and state now come from the ticket, so they can no longer be typed.
        EXPECT_FALSE(d.DBEditPlaca->Enabled);
        EXPECT_FALSE(d.cbUF->Enabled);
        d.btnObterPeso->click();
        EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("QUANTIDADE_PESO").AsFloat(), 48.5);
        // The button puts the weight into the item being edited, and the post that follows stores
        // it. Until then the clerk could still cancel.
        d.Q_Item_Pedido.Post();
        EXPECT_DOUBLE_EQ(Valor("SELECT QUANTIDADE_PESO FROM TALVO_VEN.ITEM_PEDIDO").AsFloat(), 48.5);
    });
}

// "Peso Balanção": the plate's latest weighing of the company on the exit day or the day before.
TEST_F(FechamentoRomaneioTest, TheBalanceWeightIsThePlatesLatestWeighingAroundTheExitDay)
{
    Manifesto({{1, 123}});
    // The plate is stored with a hyphen while the matching weighings have a blank or no separator,
    // so plates are compared without it. The exit is at 09:30 and the weighings at 14:00: it is
    // the day that counts and not the hour.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET PLACA_VEICULO = 'ABC-1D23', DATA_SAIDA = :saida",
                {{"saida", Variant(platform::text::EncodeDateTime(2024, 3, 4, 9, 30, 0))}});
    struct Pesagem {
        int id;
        int empresa;
        const char* placa;
        int dia;
        double bruto;
        double liquido;
    };
    // Each row but 82 fails for one reason: 81 is a day older, 83 belongs to another company, 84
    // has no gross weight, 85 is two days before the exit, 86 has another plate and 87 is a day
    // after the exit. The net weights differ, so the 1200 found below names weighing 82.
    for (const Pesagem& p : {Pesagem{81, 1, "ABC 1D23", 3, 9000, 1100}, Pesagem{82, 1, "ABC1D23", 4, 9000, 1200},
                             Pesagem{83, 2, "ABC1D23", 4, 9000, 1300}, Pesagem{84, 1, "ABC1D23", 4, 0, 1400},
                             Pesagem{85, 1, "ABC1D23", 2, 9000, 1500}, Pesagem{86, 1, "XYZ9W87", 4, 9000, 1600},
                             Pesagem{87, 1, "ABC1D23", 5, 9000, 1700}})
        db.Insert("TALVO_PEC.PESAGEM", {{"ID_PESAGEM", p.id}, {"CODIGO_EMPRESA", p.empresa}, {"PLACA", p.placa},
                                         {"DATA_CRIACAO", Variant(platform::text::EncodeDateTime(2024, 3, p.dia, 14, 0, 0))},
                                         {"PESO_BRUTO", p.bruto}, {"PESO_LIQUIDO", p.liquido}});
    MostraConsole();
    Fechamento([](TF_Faturamento_Detalhe_Romaneio& d) {
        ASSERT_TRUE(d.Q_Pesagem.Active());
        EXPECT_DOUBLE_EQ(d.Q_Pesagem.FieldByName("PESO_LIQUIDO").AsFloat(), 1200);
        EXPECT_EQ(d.Q_Pesagem.FieldByName("PESO_LIQUIDO").DisplayText(), "1.200,00");
    });
    // Without 81 and 82 nothing may be found. Any of the remaining rows showing up would mean that
    // its condition is no longer applied.
    db->Execute("DELETE FROM TALVO_PEC.PESAGEM WHERE ID_PESAGEM IN (81, 82)");
    MostraConsole();
    Fechamento([](TF_Faturamento_Detalhe_Romaneio& d) { EXPECT_TRUE(d.Q_Pesagem.IsEmpty()); });
}

// With the parameter set, merely showing the dialog fills weight and quantity of items that have
// none and marks them as shipped. The order gets its own mark once no item with a mark of 0 is
// left.
TEST_F(FechamentoRomaneioTest, DefaultWeightsAtShowFillOnlyUnweighedItemsAndShipTheirOrder)
{
    Manifesto({{1, 123, 0, 0}, {2, 124, 35, 3}});
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET IMPORTA_PESOS_PEDIDO = 1");
    // The order starts unshipped so that a mark of 1 at the end can only have been set by the
    // dialog.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET EXPEDIDO = 0");
    MostraConsole();
    Fechamento([](TF_Faturamento_Detalhe_Romaneio& d) { EXPECT_EQ(d.Q_Item_Pedido.RecordCount(), 2); });
    // 10 units of 10 kg; the weighed item keeps its figures and stays unshipped, so the order does too.
    EXPECT_EQ(Valor("SELECT QUANTIDADE_PESO || '/' || QUANTIDADE_EXPEDIDO || '/' || EXPEDIDO FROM TALVO_VEN.ITEM_PEDIDO "
                    "WHERE SEQUENCIAL_ITEM_PEDIDO = 1").AsString(), "100/10/1");
    EXPECT_EQ(Valor("SELECT QUANTIDADE_PESO || '/' || EXPEDIDO FROM TALVO_VEN.ITEM_PEDIDO "
                    "WHERE SEQUENCIAL_ITEM_PEDIDO = 2").AsString(), "35/0");
    EXPECT_EQ(Valor("SELECT EXPEDIDO FROM TALVO_VEN.PEDIDO").AsInteger(), 0);
    // An item without a shipped mark holds no order back: only a mark of 0 does.
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET EXPEDIDO = NULL WHERE SEQUENCIAL_ITEM_PEDIDO = 2");
    MostraConsole();
    // The script is empty because opening the dialog is the whole action under test. This second
    // opening finds no item with a mark of 0 and ships the order.
    Fechamento([](TF_Faturamento_Detalhe_Romaneio&) {});
    EXPECT_EQ(Valor("SELECT EXPEDIDO FROM TALVO_VEN.PEDIDO").AsInteger(), 1);
}

// What the carrier is set up for decides which parts of the dialog are shown, and its entity
// decides whether it is accepted at all. The first half tests the MDF-e rule as a function, the
// second half the same carriers typed into the dialog.
TEST_F(FechamentoRomaneioTest, TheCarrierDecidesTheCteOrderAndTheTransportPage)
{
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET CGC = '11.111.111/0001-11'");
    struct Transportadora {
        int codigo;
        const char* cgc;
        int conhecimento, mdfe, automatico, ativa;
    };
    // Four carriers for four situations: 801 has each of the flags, 802 lacks the automatic one,
    // 803 carries the company's own CGC and so is the company as carrier, and 804 has an inactive
    // entity.
    const Transportadora transportadoras[] = {{801, "22.222.222/0001-22", 1, 1, 1, 1},
                                              {802, "33.333.333/0001-33", 0, 1, 0, 1},
                                              {803, "11.111.111/0001-11", 0, 1, 1, 1},
                                              {804, "44.444.444/0001-44", 0, 0, 0, 0}};
    for (const auto& t : transportadoras) {
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", t.codigo}, {"ATIVA", t.ativa}});
        db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", t.codigo}, {"CGC", t.cgc},
                                                {"RAZAO_SOCIAL", "Transportadora " + std::to_string(t.codigo)},
                                                {"GERAR_CONHECIMENTO_TRANSPORTE", t.conhecimento},
                                                {"MDFE_GERAR", t.mdfe}, {"GERA_MDFE_AUTOMATICO", t.automatico},
                                                {"ID_ENTIDADE", t.codigo}});
    }
    // Both flags of the carrier, else both of the company's own carrier; no company, no fallback.
    struct Caso {
        double empresa, transportadora;
        bool gera;
    };
    // Traced: 801 has both flags, so it needs no company and also answers true for company 0. 802
    // lacks one, so the company's own carrier 803 decides; for company 0 there is none and the
    // answer is false.
    for (const Caso& c : {Caso{1, 801, true}, Caso{1, 802, true}, Caso{0, 802, false}, Caso{0, 801, true}})
        EXPECT_EQ(TF_Faturamento_Detalhe_Romaneio::GeraMDFeTransportadora(c.empresa, c.transportadora), c.gera)
            << c.empresa << " " << c.transportadora;
    db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 805}, {"RAZAO_SOCIAL", "Sem entidade"}});
    // With one flag taken from 803 the fallback fails too, so 802 now answers false. Both flags
    // have to come from the same carrier: those of 802 and 803 are not combined.
    db->Execute("UPDATE TALVO_VEN.TRANSPORTADORA SET GERA_MDFE_AUTOMATICO = NULL WHERE SEQUENCIAL_TRANSPORTADORA = 803");
    EXPECT_FALSE(TF_Faturamento_Detalhe_Romaneio::GeraMDFeTransportadora(1, 802));
    // The flag is put back because the dialog below opens with 802 and expects the transport page,
    // which needs this fallback.
    db->Execute("UPDATE TALVO_VEN.TRANSPORTADORA SET GERA_MDFE_AUTOMATICO = 1 WHERE SEQUENCIAL_TRANSPORTADORA = 803");

    Manifesto({{1, 123}});
    // The CT-e order is filled in beforehand so that clearing the carrier has something to empty.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET SEQUENCIAL_TRANSPORTADORA = 802, ID_CTE_PEDIDO = 5");
    MostraConsole();
    // One message for each of the two refused carriers at the end of the script.
    for (int vez = 0; vez < 2; ++vez)
        driver.ExpectMessage(MsgDlgType::Error, "Atenção! Essa Transportadora encontra-se inativada no Sistema. "
                                                "Verificar o Cadastro de Entidades! ");
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        // A reference to the field of the console's row, so that each new carrier is written into
        // the same edit.
        Field& transportadora = console->Q_Romaneio.FieldByName("SEQUENCIAL_TRANSPORTADORA");
        EXPECT_FALSE(d.edtPedidoCTe->Visible);
        EXPECT_TRUE(d.tbsTransporte->TabVisible);
        EXPECT_EQ(console->Q_Romaneio.FieldByName("RAZAO_SOCIAL").AsString(), "Transportadora 802");
        transportadora.SetAsFloat(801);
        // The exit handler is what reacts to the new code. Carrier 801 issues transport documents,
        // so the edit for the CT-e order and its label appear.
        d.DBEditTransportadoraExit(d.DBEditTransportadora);
        EXPECT_TRUE(d.edtPedidoCTe->Visible);
        EXPECT_TRUE(d.lblPedidoCTe->Visible);
        // Without a carrier nothing of it may remain: the CT-e edit and the transport page are
        // hidden, and the CT-e order and the carrier's name are emptied in the row.
        transportadora.Clear();
        d.DBEditTransportadoraExit(d.DBEditTransportadora);
        EXPECT_FALSE(d.edtPedidoCTe->Visible);
        EXPECT_FALSE(d.tbsTransporte->TabVisible);
        EXPECT_TRUE(console->Q_Romaneio.FieldByName("ID_CTE_PEDIDO").IsNull());
        EXPECT_TRUE(console->Q_Romaneio.FieldByName("RAZAO_SOCIAL").IsNull());
        // An inactive entity and a carrier without an entity are refused alike.
        for (double recusada : {804, 805}) {
            transportadora.SetAsFloat(recusada);
            EXPECT_THROW(d.DBEditTransportadoraExit(d.DBEditTransportadora), platform::db::EAbort) << recusada;
        }
    });
}

// Leaving the vehicle edit fills description, driver, deliverer and plate from the equipment. A
// plate already present is kept, while the crew is replaced and can also be emptied. An inactive
// vehicle and an unknown one are refused.
TEST_F(FechamentoRomaneioTest, TheVehicleGivesItsCrewButNeverOverwritesATypedPlate)
{
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 91}, {"NOME", "Ana Estrada"}, {"ATIVA", 1}});
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 11}, {"NOME", "Ana Estrada"}, {"ID_ENTIDADE", 91}});
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 12}, {"NOME", "Bia Entrega"}, {"ID_ENTIDADE", 91}});
    db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 31}, {"DESCRICAO", "Baú"}, {"NUMERO_PLACA", "AAA1B22"},
                                         {"CAPACIDADE_CARGA", 14000}, {"ATIVO_INATIVO", "A"}});
    db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 32}, {"ATIVO_INATIVO", "I"}});
    db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 33}, {"DESCRICAO", "Toco"}, {"NUMERO_PLACA", "CCC3D44"},
                                         {"ATIVO_INATIVO", "A"}});
    db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 34}, {"DESCRICAO", "Truck"}, {"NUMERO_PLACA", "DDD4E55"},
                                         {"PLACA_CARRETA", "EEE5F66"}, {"ATIVO_INATIVO", "A"}});
    // Equipment 31's crew is a driver and a deliverer; 34's has a driver and no deliverer.
    db.Insert("TALVO_VEN.PARAMETRO_EQUIPAMENTO",
              {{"CODIGO_EQUIPAMENTO", 31}, {"CODIGO_MOTORISTA", 11}, {"CODIGO_ENTREGADOR", 12}});
    // Equipment 34 has a driver on its crew row but no deliverer, which the lookup treats like
    // having no crew.
    db.Insert("TALVO_VEN.PARAMETRO_EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 34}, {"CODIGO_MOTORISTA", 11}});
    Manifesto({{1, 123}});
    MostraConsole();
    driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Veículo encontra-se Inativo no sistema. Verifique!");
    driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Veículo não localizado. Verifique!");
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        Query& r = console->Q_Romaneio;
        // Types a vehicle code and leaves the edit, which is when the lookup runs.
        auto sai = [&d, &r](double veiculo) {
            r.FieldByName("CODIGO_VEICULO").SetAsFloat(veiculo);
            d.DBEditVeiculoExit(d.DBEditVeiculo);
        };
        // Empties crew and plate so that each case starts without leftovers of the previous
        // vehicle.
        auto limpaEquipe = [&r] {
            for (const char* campo : {"CODIGO_MOTORISTA", "CODIGO_ENTREGADOR", "PLACA_VEICULO"})
                r.FieldByName(campo).Clear();
        };
        // The manifest came with the plate ABC1D23, so the equipment's AAA1B22 is not taken over
        // although the rest of the vehicle is.
        sai(31);
        EXPECT_EQ(r.FieldByName("VEICULO_DESCRICAO").AsString(), "Baú - AAA1B22");
        EXPECT_EQ(r.FieldByName("CODIGO_MOTORISTA").AsInteger(), 11);
        EXPECT_EQ(r.FieldByName("MOTORISTA_NOME").AsString(), "Ana Estrada");
        EXPECT_EQ(r.FieldByName("CODIGO_ENTREGADOR").AsInteger(), 12);
        EXPECT_EQ(r.FieldByName("ENTREGADOR_NOME").AsString(), "Bia Entrega");
        EXPECT_EQ(r.FieldByName("PLACA_VEICULO").AsString(), "ABC1D23");
        // The same code again is not looked up, but empty crew edits and plate are filled again.
        limpaEquipe();
        // The emptied description serves as a marker. A new lookup would fill it again, so finding
        // it still empty shows that the same code was not searched twice.
        r.FieldByName("VEICULO_DESCRICAO").Clear();
        sai(31);
        EXPECT_TRUE(r.FieldByName("VEICULO_DESCRICAO").IsNull());
        EXPECT_EQ(r.FieldByName("CODIGO_MOTORISTA").AsInteger(), 11);
        EXPECT_EQ(r.FieldByName("CODIGO_ENTREGADOR").AsInteger(), 12);
        EXPECT_EQ(r.FieldByName("PLACA_VEICULO").AsString(), "AAA1B22");
        // A crew without a deliverer row, and no crew at all: driver and deliverer cleared, and only an
        // empty plate takes the equipment's own plate (not the trailer's).
        struct Caso {
            double veiculo;
            const char* placaDigitada;
            const char* placa;
        };
        // The vehicle changes from one case to the next, going 34, 33 and 34 again, because an
        // unchanged code is not looked up. In the first case 34 gives its own plate DDD4E55 and
        // not the EEE5F66 of the trailer; in the last one the typed XYZ9A88 stays.
        for (const Caso& c : {Caso{34, "", "DDD4E55"}, Caso{33, "", "CCC3D44"}, Caso{34, "XYZ9A88", "XYZ9A88"}}) {
            limpaEquipe();
            if (*c.placaDigitada)
                r.FieldByName("PLACA_VEICULO").SetAsString(c.placaDigitada);
            sai(c.veiculo);
            // For 34 the driver 11 is registered and still not used, since the crew counts only as
            // a whole.
            EXPECT_TRUE(r.FieldByName("CODIGO_MOTORISTA").IsNull()) << c.veiculo;
            EXPECT_TRUE(r.FieldByName("MOTORISTA_NOME").IsNull()) << c.veiculo;
            EXPECT_TRUE(r.FieldByName("CODIGO_ENTREGADOR").IsNull()) << c.veiculo;
            EXPECT_EQ(r.FieldByName("PLACA_VEICULO").AsString(), c.placa) << c.veiculo;
        }
        // The order of these two calls matches the order of the warnings registered above: first
        // inactive, then not found.
        EXPECT_THROW(sai(32), platform::db::EAbort);
        EXPECT_THROW(sai(99), platform::db::EAbort);
    });
}

// Hooks and pallets are opened to each clerk by separate permissions, and the mask of the plate
// depends on its state. Both are settled when the dialog opens, the mask also each time the state
// is left.
TEST_F(FechamentoRomaneioTest, HooksAndPalletsFollowTheClerksPermissionsAndThePlateMaskItsState)
{
    // The row is found by its user name, which is the OPERADOR the closing stores as releasing
    // user. Hooks are allowed and pallets are not, so mixing up the two permissions would show.
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"},
                                        {"PERMITE_INF_QTDE_GANCHOS_ROMAN", 1}, {"PERMITE_INF_QTDE_PALLET_ROMAN", 0}});
    Manifesto({{1, 123}});
    MostraConsole();
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_EQ(d.Q_PermissaoFuncionario.FieldByName("PERMITE_INF_QTDE_GANCHOS_ROMAN").AsInteger(), 1);
        // The header's colours by invoices come after, so only the enabling stays.
        EXPECT_TRUE(d.DBEditGanchos->Enabled);
        EXPECT_FALSE(d.DBEditPallet->Enabled);
        EXPECT_EQ(d.DBEditPlaca->EditMask, "lll 9a99");
        // A state such as SP has a blank between letters and digits in the mask. PY and an empty
        // state use the mask without it.
        for (const auto& [uf, mascara] : {std::pair{"PY", "lll9a99"}, std::pair{"", "lll9a99"}, std::pair{"SP", "lll 9a99"}}) {
            console->Q_Romaneio.FieldByName("UF_PLACA").SetAsString(uf);
            // Setting the field does not trigger the exit, so the handler is called through the
            // property of the combo box.
            d.cbUF->OnExit(d.cbUF);
            EXPECT_EQ(d.DBEditPlaca->EditMask, mascara) << uf;
        }
    });
}

// A warehouse expedition lists all its items for the weights, but only an item boarded without reader shows
// the page of items without reader.
TEST_F(FechamentoRomaneioTest, AWarehouseManifestWithoutNonReaderItemsHidesTheirPage)
{
    // The shipping place A makes the dialog list the items whatever way they were boarded, so an
    // item with mode L is present in the dataset.
    Manifesto({{1, 123}});
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET MODO_EMBARQUE = 'L'");
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET LOCAL_EXPEDICAO = 'A'");
    MostraConsole();
    Fechamento([](TF_Faturamento_Detalhe_Romaneio& d) {
        // The dataset has rows and the pages are hidden all the same. Their visibility has to be
        // decided by the boarding mode and not by whether the dataset is empty.
        ASSERT_FALSE(d.Q_Item_Pedido.IsEmpty());
        EXPECT_FALSE(d.TabPedidoSemLeitor->TabVisible);
        EXPECT_FALSE(d.TabPedidoSemLeitorBrovenza->TabVisible);
    });
}

// Here no item was boarded without reader and the manifest has no warehouse as shipping place. The
// weights import is offered for such items, so its tick box and button disappear together with the
// page.
TEST_F(FechamentoRomaneioTest, AManifestWithoutNonReaderItemsHidesTheirPageAndTheWeightsImport)
{
    Manifesto({{1, 123}});
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET MODO_EMBARQUE = 'L'");
    MostraConsole();
    Fechamento([](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_FALSE(d.TabPedidoSemLeitor->TabVisible);
        EXPECT_FALSE(d.CheckBox1->Visible);
        EXPECT_FALSE(d.b_ImportaPesos->Visible);
        // The certificate page keeps the lower pages, and the taller form.
        EXPECT_TRUE(d.TabSheet3->TabVisible);
        // With the items page hidden the next visible page has to become the active one, otherwise
        // the lower part would show nothing.
        EXPECT_EQ(d.PageControl1->ActivePage(), d.TabSheet3);
        EXPECT_EQ(d.Height, 770);
    });
}

// A manifest without modality gets the first one of the list that belongs to the configured
// invoice layout. The list for 3.10 has six entries and the one for 4.00 seven, while the first is
// 0 in both.
TEST_F(FechamentoRomaneioTest, AManifestWithoutFreightModalityTakesTheFirstOfItsLayoutsList)
{
    for (int codigo : {0, 1, 2, 3, 4, 5, 9})
        db.Insert("TALVO_FIS.MODALIDADE_FRETE_NFE", {{"CODIGO_MODALIDADE_FRETE", codigo}, {"DESCRICAO", "M" + std::to_string(codigo)}});
    Manifesto({{1, 123}});
    // The modality is emptied once for both passes. The first pass leaves the dialog without
    // saving, so the table still has none when the second begins.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET CODIGO_MODALIDADE_FRETE = NULL");
    struct Caso {
        const char* versao;
        int modalidades;
    };
    for (const Caso& c : {Caso{"3.10", 6}, Caso{"4.00", 7}}) {
        db->Execute(std::string("UPDATE TALVO_VEN.PARAMETROS SET VERSAO_XML_NFE = '") + c.versao + "'");
        MostraConsole();
        Fechamento([this, &c](TF_Faturamento_Detalhe_Romaneio& d) {
            EXPECT_EQ(d.Q_ModalidadePadrao.RecordCount(), c.modalidades) << c.versao;
            EXPECT_EQ(console->Q_Romaneio.FieldByName("CODIGO_MODALIDADE_FRETE").AsString(), "0") << c.versao;
        });
    }
}

// The NCM is reached from the product code through the product's fiscal classification. A
// classification that is not registered and a product that does not exist both give an empty text
// instead of an error.
TEST_F(FechamentoRomaneioTest, ThePredominantProductsNcmComesFromItsFiscalClassification)
{
    db.Insert("TALVO_FIS.CLASSIFICACAO_FISCAL", {{"ID_CLASSIFICACAO_FISCAL", 5}, {"CODIGO_NCM", "02013000"}});
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET ID_CLASSIFICACAO_FISCAL = 5 WHERE CODIGO_PRODUTO = 123");
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET ID_CLASSIFICACAO_FISCAL = 0 WHERE CODIGO_PRODUTO = 124");
    EXPECT_EQ(TF_Faturamento_Detalhe_Romaneio::BuscaNCMProduto(123), "02013000");
    EXPECT_EQ(TF_Faturamento_Detalhe_Romaneio::BuscaNCMProduto(124), "");
    EXPECT_EQ(TF_Faturamento_Detalhe_Romaneio::BuscaNCMProduto(999), "");
}

// Looks for the barcode in three places, one after the other: the material of the product, then a
// product EAN inside a homologated range, then an EAN registered for the material. If none fits,
// the result is an empty text.
TEST_F(FechamentoRomaneioTest, TheGtinIsTheMaterialsBarcodeElseAHomologatedProductEanElseAMaterialEan)
{
    // The barcode is stored with blanks around it and expected without them.
    db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 71}, {"TIPO_MATERIAL", "M"}, {"CODIGO_BARRA", " 7890000000017 "},
                                      {"PADRAO_CODIGO_BARRA", "13"}});
    // The standard UI does not count as a barcode here. Material 72 therefore gives nothing,
    // although its code has 13 digits, and product 124 falls through to the EANs.
    db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 72}, {"TIPO_MATERIAL", "M"}, {"CODIGO_BARRA", "7890000000024"},
                                      {"PADRAO_CODIGO_BARRA", "UI"}});
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET CODIGO_MATERIAL = 71 WHERE CODIGO_PRODUTO = 123");
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET CODIGO_MATERIAL = 72 WHERE CODIGO_PRODUTO = 124");
    // Contract 7891000 with 6 range digits: 7891000000100 to 7891000000199.
    db.Insert("TALVO_MAT.EAN_HOMOLOGADO", {{"ID_EAN_HOMOLOGADO", 1}, {"CONTRATO", "7891000"}, {"PADRAO", 13},
                                            {"FAIXA_PRODUTO_INICIAL", 100}, {"FAIXA_PRODUTO_FINAL", 199}});
    struct Ean {
        int id;
        const char* natureza;
        const char* produto;
        int empresa;
        const char* ean;
        const char* padrao;
    };
    // For product 124 in company 1, EAN 1 lies above the range, 4 has the standard UI and 5
    // belongs to company 2. That leaves 7891000000180 and 7891000000150, and the lower one wins.
    // The code 0124 is stored with a leading zero and is still matched with product 124.
    for (const Ean& e : {Ean{1, "P", "0124", 1, "7891000000250", "13"}, Ean{2, "P", "0124", 1, "7891000000180 ", "13"},
                         Ean{3, "P", "0124", 1, "7891000000150", "13"}, Ean{4, "P", "0124", 1, "7891000000120", "UI"},
                         Ean{5, "P", "0124", 2, "7891000000110", "13"}, Ean{6, "P", "125", 1, "789100000015", "13"},
                         Ean{7, "M", "125", 1, "17891000000999", "14"}, Ean{8, "M", "125", 1, "17891000000888", "UI"}})
        db.Insert("TALVO_VEN.PRODUTO_EAN", {{"ID_PRODUTO_EAN", e.id}, {"NATUREZA", e.natureza}, {"CODIGO_PRODUTO", e.produto},
                                             {"CODIGO_EMPRESA", e.empresa}, {"CODIGO_EAN", e.ean}, {"PADRAO", e.padrao}});
    // Product 125 in company 3 gives nothing, since the EANs registered for it belong to company
    // 1: the company also applies to the last step of the search.
    struct Caso {
        double produto, empresa;
        const char* gtin;
    };
    // 123: its material; 124: material of standard UI, so the lowest EAN of the company inside the range;
    // 125: its EAN is shorter than the range, so the material-nature EAN of a standard other than UI.
    for (const Caso& c : {Caso{123, 1, "7890000000017"}, Caso{124, 1, "7891000000150"}, Caso{124, 2, "7891000000110"},
                          Caso{125, 1, "17891000000999"}, Caso{125, 3, ""}, Caso{999, 1, ""}})
        EXPECT_EQ(TF_Faturamento_Detalhe_Romaneio::BuscaGTINProduto(c.produto, c.empresa), c.gtin)
            << c.produto << " " << c.empresa;
}

// Opens a manifest with empty transport data and follows the page from the defaults at opening,
// through the checks on leaving each edit, to the values stored by the closing. The steps build on
// each other, because the final comparison reads what the last accepted entry of each edit left
// behind.
TEST_F(FechamentoRomaneioTest, TheTransportPageTakesTheConsolesDefaultsAndRefusesUnknownProductsAndCeps)
{
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET CEP = '79000-000'");
    // The default product is configured by its key 1240, while the page shows and accepts the code
    // 124.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET TIPO_CARGA = '03', SEQ_PRODUTO_PREDOMINANTE = 1240, "
                "PREENCHER_CEP_AUTOMATICAMENTE = 1");
    for (auto [codigo, descricao] : {std::pair{"03", "Frigorificada"}, std::pair{"05", "Carga Geral"}})
        db.Insert("TALVO_FIS.TIPO_CARGA", {{"CODIGO", codigo}, {"DESCRICAO", descricao}});
    // Only CEPs registered here are accepted, so the company's and both customers' are entered,
    // and the 99999-999 used below is not.
    for (const char* cep : {"79000-000", "01001-000", "88000-100"})
        db.Insert("TALVO_FIN.CEP", {{"CEP", cep}, {"LOGRADOURO", std::string("Rua ") + cep}});
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 801}, {"ATIVA", 1}});
    db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 801}, {"RAZAO_SOCIAL", "Transportadora"},
                                            {"MDFE_GERAR", 1}, {"GERA_MDFE_AUTOMATICO", 1}, {"ID_ENTIDADE", 801}});
    for (auto [cliente, cep] : {std::pair{41, "01001-000"}, std::pair{42, "88000-100"}})
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", cliente}, {"CEP", cep}});
    db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 77}, {"NUMERO_NOTA", 4455},
                                          {"DATA_EMISSAO", Variant(hoje)}});
    Manifesto({{1, 123}});
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET SEQUENCIAL_TRANSPORTADORA = 801");
    // The first order in loading order gives the final CEP.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE = 42, ORDEM_CARREGAMENTO = 2");
    // Order 602 is created later but loaded first, so its customer 41 decides the final CEP:
    // 01001-000 and not the 88000-100 of order 601.
    db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 602}, {"CODIGO_EMPRESA", 1}, {"SEQUENCIAL_ROMANEIO", 501},
                                    {"SITUACAO", "A"}, {"CODIGO_CLIENTE", 41}, {"ORDEM_CARREGAMENTO", 1},
                                    {"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"REENTREGA", 0}, {"EXPEDIDO", 1}});
    MostraConsole();
    // The messages stand in the order in which the script causes them: unknown product, unknown
    // CEP, and then the question of the closing.
    driver.ExpectMessage(MsgDlgType::Error, "Produto não encontrado. Por favor, verifique!");
    driver.ExpectMessage(MsgDlgType::Error, "CEP Inexistente. Por Favor, verifique!");
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja fechar o Romaneio? ", mrYes);
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        Query& romaneio = console->Q_Romaneio;
        // The items page, shown, stays the active one.
        EXPECT_TRUE(d.tbsTransporte->TabVisible);
        // The transport page is visible but does not take over as the active page, as the items
        // page is visible too.
        EXPECT_EQ(d.PageControl1->ActivePage(), d.TabPedidoSemLeitor);
        EXPECT_EQ(romaneio.FieldByName("TIPO_CARGA").AsString(), "03");
        EXPECT_EQ(d.cbTipoCarga->Text(), "Frigorificada");
        EXPECT_EQ(romaneio.FieldByName("CODIGO_PRODUTO").AsInteger(), 124);
        EXPECT_EQ(romaneio.FieldByName("DESC_PRODUTO").AsString(), "Produto 124");
        EXPECT_EQ(romaneio.FieldByName("SQ_PRODUTO_PREDOMINANTE").AsInteger(), 1240);
        // Product 124 has no fiscal classification, so the caption is empty. After an unknown
        // product it becomes a dash, which tells the two situations apart.
        EXPECT_EQ(d.lblNCM->Caption, "");
        EXPECT_EQ(romaneio.FieldByName("CEP_INICIAL").AsString(), "79000-000");
        EXPECT_EQ(romaneio.FieldByName("CEP_FINAL").AsString(), "01001-000");

        // The product exit: a known code fills description and key; an unknown one is cleared and refused.
        d.PageControl1->select_page(d.tbsTransporte);
        EXPECT_EQ(d.pgcTransporte->ActivePage(), d.tbsDadosMDFe);
        d.DBEditProdutoPredominante->SetFocus();
        romaneio.FieldByName("CODIGO_PRODUTO").SetAsFloat(125);
        // Code 125 is turned into the key 1250, and it is the key that the manifest stores.
        d.DBEditProdutoPredominante->OnExit(d.DBEditProdutoPredominante);
        EXPECT_EQ(romaneio.FieldByName("SQ_PRODUTO_PREDOMINANTE").AsInteger(), 1250);
        romaneio.FieldByName("CODIGO_PRODUTO").SetAsFloat(999);
        // The unknown code is removed from the row before the abort, together with its
        // description, so the clerk does not leave a code behind that has no product.
        EXPECT_THROW(d.DBEditProdutoPredominante->OnExit(d.DBEditProdutoPredominante), platform::db::EAbort);
        EXPECT_TRUE(romaneio.FieldByName("CODIGO_PRODUTO").IsNull());
        EXPECT_TRUE(romaneio.FieldByName("DESC_PRODUTO").IsNull());
        EXPECT_EQ(d.lblNCM->Caption, "-");
        // The product left in place for the closing, found again as the key 1230 in the stored
        // row.
        romaneio.FieldByName("CODIGO_PRODUTO").SetAsFloat(123);
        d.DBEditProdutoPredominante->OnExit(d.DBEditProdutoPredominante);

        // The CEP exit: an empty CEP passes, an unknown one is cleared and refused.
        romaneio.FieldByName("CEP_FINAL").SetAsString("99999-999");
        EXPECT_THROW(d.DBEditCepFinal->OnExit(d.DBEditCepFinal), platform::db::EAbort);
        EXPECT_TRUE(romaneio.FieldByName("CEP_FINAL").IsNull());
        // The refusal emptied the CEP, so leaving the edit again passes at once. An empty CEP must
        // not be refused, or the clerk could not get out of the edit.
        d.DBEditCepFinal->OnExit(d.DBEditCepFinal);
        romaneio.FieldByName("CEP_FINAL").SetAsString("88000-100");
        d.DBEditCepFinal->OnExit(d.DBEditCepFinal);

        // The return note's number and date; an unknown one only empties them.
        romaneio.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(78);
        d.DBEditNotaEntrada->OnExit(d.DBEditNotaEntrada);
        EXPECT_TRUE(romaneio.FieldByName("NOTA_ENTRADA").IsNull());
        romaneio.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(77);
        d.DBEditNotaEntrada->OnExit(d.DBEditNotaEntrada);
        EXPECT_EQ(romaneio.FieldByName("NOTA_ENTRADA").AsInteger(), 4455);

        // Plates in capitals; leaving the page and coming back shows its first inner page.
        char tecla = 'b';
        // The handler receives the key by reference and changes it in place, so the capital letter
        // is seen in the variable itself.
        d.DBEditCarreta->OnKeyPress(d.DBEditCarreta, tecla);
        EXPECT_EQ(tecla, 'B');
        romaneio.FieldByName("PLACA_CARRETA").SetAsString("CAR1A11");
        romaneio.FieldByName("PLACA_CARRETA2").SetAsString("CAR2B22");
        romaneio.FieldByName("HORARIO_LACRE").SetValue(Variant(agora));
        d.PageControl1->select_page(d.TabPedidoSemLeitor);
        // Closing the list by hand shows that entering the page opens it again, so the page does
        // not depend on the list having stayed open since the dialog was shown.
        d.Q_TipoCarga.Close();
        d.PageControl1->select_page(d.tbsTransporte);
        EXPECT_EQ(d.pgcTransporte->ActivePage(), d.tbsDadosMDFe);
        EXPECT_TRUE(d.Q_TipoCarga.Active());

        romaneio.FieldByName("NUMERO_LACRE").SetAsString("L-9");
        // The closing stores the complete manifest row, including the transport data, so there is
        // no separate save and no question on leaving.
        d.btnEncerrar->click();
    }, false);
    // Product and final CEP are the ones typed last, cargo type and initial CEP are still the
    // defaults. The seal time comes back as 10:00, the hour of the frozen clock.
    EXPECT_EQ(Valor("SELECT TIPO_CARGA || '/' || SQ_PRODUTO_PREDOMINANTE || '/' || CEP_INICIAL || '/' || CEP_FINAL || '/' || "
                    "SEQUENCIAL_NOTA_ENTRADA || '/' || PLACA_CARRETA || '/' || PLACA_CARRETA2 || '/' || "
                    "TO_CHAR(HORARIO_LACRE, 'HH24:MI') FROM TALVO_VEN.ROMANEIO")
                  .AsString(),
              "03/1230/79000-000/88000-100/77/CAR1A11/CAR2B22/10:00");
}

// These refusals happen in the console, before the closing dialog exists. The test goes through a
// manifest that was closed by a transfer order, then through open items with reader, and at last
// through a way of billing that does not ask about them.
TEST_F(FechamentoRomaneioTest, ClosingSkipsASlaughterTransferManifestAndRefusesOpenReaderItemsByManifest)
{
    Manifesto({{1, 123}});
    // The link between transfer order and manifest is what the console looks for. The test removes
    // it afterwards to reach the next rule.
    db.Insert("TALVO_PCP.ORDEM_TRANSFERENCIA", {{"ID_ORDEM_TRANSFERENCIA", 1}, {"SITUACAO", "F"}});
    db.Insert("TALVO_PCP.TRANSF_ROMANEIO", {{"ID_ORDEM_TRANSFERENCIA", 1}, {"SEQUENCIAL_ROMANEIO", 501}});
    MostraConsole();
    // No dialog opens: only the information.
    driver.ExpectMessage(MsgDlgType::Information, "Operação Não Permitida, Romaneio Fechado Automaticamente através do "
                                                  "processo Ordem de Transferência Abate");
    // Clicked directly and not through Fechamento, since that helper registers a dialog that would
    // never open here.
    console->b_fechamento->click();
    driver.Verify();

    db->Execute("DELETE FROM TALVO_PCP.TRANSF_ROMANEIO");
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET LOCAL_EXPEDICAO = 'L'");
    // An item boarded with reader whose shipped mark is still 0, which is what the next refusal
    // reacts to.
    db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 601}, {"SEQUENCIAL_ITEM_PEDIDO", 2}, {"SEQUENCIAL_PRODUTO", 1240},
                                         {"QUANTIDADE", 5}, {"MODO_EMBARQUE", "L"}, {"EXPEDIDO", 0}});
    MostraConsole();
    // The way of billing is set on the open console and not in the table, so it applies to the
    // next click only for as long as this console lives.
    console->forma_faturamento = "R";
    driver.ExpectMessage(MsgDlgType::Error,
                         "Existem itens com leitor que ainda não foram encerrados na expedição. Por favor, verifique! ");
    // The handler is called by itself so that the abort arrives at the check.
    EXPECT_THROW(console->b_fechamentoClick(console->b_fechamento), platform::db::EAbort);
    driver.Verify();
    // Billing by order does not ask for the expedition's close.
    console->forma_faturamento = "P";
    Fechamento([](TF_Faturamento_Detalhe_Romaneio& d) { EXPECT_EQ(d.btnEncerrar->Caption, "&Fechar Romaneio"); });
}

// An exception inside the dialog has to travel through the console's handler, and the console must
// not read its list again on the way. The script changes the plate in the table first, which makes
// a new reading visible.
TEST_F(FechamentoRomaneioTest, AnErrorInTheClosingDialogLeavesTheManifestListUnopened)
{
    Manifesto({{1, 123}});
    MostraConsole();
    driver.OnModal("TF_Faturamento_Detalhe_Romaneio", [this](Form&) {
        // Written behind the console's back: the list would show XYZ9W87 if it were opened again.
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET PLACA_VEICULO = 'XYZ9W87'");
        throw std::runtime_error("falha no fechamento");
    });
    EXPECT_THROW(console->b_fechamentoClick(console->b_fechamento), std::runtime_error);
    driver.Verify();
    // The list still shows the row read before the dialog, tick included.
    EXPECT_EQ(console->Q_Romaneio.FieldByName("PLACA_VEICULO").AsString(), "ABC1D23");
    EXPECT_EQ(console->Q_Romaneio.FieldByName("SELECAO_EDOC").AsInteger(), 1);
}

// Covers three settings of the items grid and the header: columns that are read-only depending on
// the current item, the lot column that depends on a parameter, and the fiscal seal edits that
// make the header narrower.
TEST_F(FechamentoRomaneioTest, FiscalSealsAndLotsShowOnlyForTheirCompanyAndAnExportedIndirectItemStaysReadOnly)
{
    Manifesto({{1, 123}, {2, 124}});
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET VENDA_EXPORTACAO_INDIRETA = 1");
    // Product 124 already has its 10 units exported, so together with the category's flag its item
    // may not be changed any more. Product 123 has no such row and stays open.
    db.Insert("TALVO_VEN.ITEM_PEDIDO_EXPORTACAO", {{"ID_ITEM_PEDIDO_EXPORTACAO", 1}, {"SEQUENCIAL_PEDIDO", 601},
                                                    {"CODIGO_PRODUTO", 124}, {"QUANTIDADE_EXPORTADA", 10}});
    // Writes one letter for each of the three columns, R for read-only and W for writable, so one
    // text shows whether they change together.
    auto somenteLeitura = [](TF_Faturamento_Detalhe_Romaneio& d) {
        std::string texto;
        for (const auto& coluna : d.DBGrid1->Columns)
            if (coluna.FieldName == "QUANTIDADE_EXPEDIDO" || coluna.FieldName == "QUANTIDADE_PESO" ||
                coluna.FieldName == "CANCELADO")
                texto += coluna.ReadOnly ? "R" : "W";
        return texto;
    };
    MostraConsole();
    Fechamento([&](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_FALSE(d.DBEditSeloFiscal->Visible);
        // Moving to another item is what sets the columns anew, so the test locates an item before
        // it looks at them.
        ASSERT_TRUE(d.Q_Item_Pedido.Locate("CODIGO_PRODUTO", Variant(123)));
        EXPECT_EQ(somenteLeitura(d), "WWW");
        for (const auto& coluna : d.DBGrid1->Columns) {
            if (coluna.FieldName == "NUMERO_LOTE_PRODUTO") {
                EXPECT_FALSE(coluna.Visible);
            }
            if (coluna.FieldName == "QUANTIDADE_PESO_BRUTO") {
                EXPECT_TRUE(coluna.ReadOnly);
            }
        }
        ASSERT_TRUE(d.Q_Item_Pedido.Locate("CODIGO_PRODUTO", Variant(124)));
        EXPECT_EQ(somenteLeitura(d), "RRR");
    });

    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_SELO_FISCAL = 1, INF_NUMERO_LOTE_PRODUTO = 1");
    MostraConsole();
    Fechamento([&](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_TRUE(d.DBEditSeloFiscal->Visible);
        EXPECT_TRUE(d.DBEditSeloFiscalSerie->Visible);
        // The header gives up 22 pixels for the fiscal seal edits. The loop below checks that the
        // controls at the right end of it still fit into the remaining 738.
        EXPECT_EQ(d.Panel1->Width, 760 - 22);
        for (Control* c : std::initializer_list<Control*>{d.DBEditVeiculo, d.btn_veiculo, d.btn_motorista,
                                                          d.btn_entregador, d.btn_entregador2, d.DBEdit13,
                                                          d.btn_pesagem, d.DBEditSeloFiscalSerie, d.CheckBox1})
            EXPECT_LE(c->Left + c->Width, d.Panel1->Width) << c->Name() << " is clipped by the narrowed header";
        for (const auto& coluna : d.DBGrid1->Columns)
            if (coluna.FieldName == "NUMERO_LOTE_PRODUTO") {
                EXPECT_TRUE(coluna.Visible);
            }
        char tecla = 'a';
        d.DBEditSeloFiscalSerie->OnKeyPress(d.DBEditSeloFiscalSerie, tecla);
        // The series is typed in capitals, as the plates are: the handler changes the key it was
        // given.
        EXPECT_EQ(tecla, 'A');
    });
}

// The three person edits share one kind of search but write to different fields. Running each of
// them shows that a search fills the code and name of its own edit and not those of a neighbour.
TEST_F(FechamentoRomaneioTest, F3InEachPersonEditSearchesThatPersonAndTheExitRefusesAnInactiveOne)
{
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 91}, {"NOME", "Ana Estrada"}, {"ATIVA", 1}});
    // An inactive entity, reached through employee 12, for the refusal at the end.
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 92}, {"NOME", "Beto Volante"}, {"ATIVA", 0}});
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 11}, {"NOME", "Ana Estrada"}, {"ID_ENTIDADE", 91}});
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 12}, {"NOME", "Beto Volante"}, {"ID_ENTIDADE", 92}});
    Manifesto({{1, 123}});
    MostraConsole();
    driver.ExpectMessage(MsgDlgType::Error, "Atenção! Esse Entregador 2 encontra-se inativada no Sistema. Verificar o "
                                            "Cadastro de Entidades! ");
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        // Binds each edit to the code and the name it has to fill, so the same steps can be run
        // for the three of them.
        const std::tuple<DBEdit*, const char*, const char*> pessoas[] = {
            {d.DBEditMotorista, "CODIGO_MOTORISTA", "MOTORISTA_NOME"},
            {d.DBEditEntregador, "CODIGO_ENTREGADOR", "ENTREGADOR_NOME"},
            {d.DBEditEntregador2, "CODIGO_ENTREGADOR2", "ENTREGADOR_NOME2"}};
        for (const auto& [edit, codigo, nome] : pessoas) {
            // Registered once for each round, right before the key that opens the search.
            driver.OnModal("F_PesquisaGlobal", [](Form&) {
                TF_PesquisaGlobal& f = *F_PesquisaGlobal;
                f.Word_Search->set_text("ana");
                f.B_Pesquisa->click();
                // The result must be a single row before Enter chooses the current one. With more
                // rows the choice would depend on their order.
                ASSERT_EQ(f.DBGrid1->CellTexts().size(), 1u);
                f.DBGrid1->key_down(VK_RETURN);
            });
            edit->key_down(VK_F3);
            EXPECT_EQ(console->Q_Romaneio.FieldByName(codigo).AsInteger(), 11) << codigo;
            EXPECT_EQ(console->Q_Romaneio.FieldByName(nome).AsString(), "Ana Estrada") << nome;
        }
        // A code not registered only empties the name; an inactive person is refused.
        console->Q_Romaneio.FieldByName("CODIGO_ENTREGADOR2").SetAsFloat(99);
        // An unregistered code passes without a message and empties the name. Only a registered
        // person whose entity is inactive is refused, as the next lines show.
        d.DBEditEntregador2->OnExit(d.DBEditEntregador2);
        EXPECT_TRUE(console->Q_Romaneio.FieldByName("ENTREGADOR_NOME2").IsNull());
        console->Q_Romaneio.FieldByName("CODIGO_ENTREGADOR2").SetAsFloat(12);
        EXPECT_THROW(d.DBEditEntregador2->OnExit(d.DBEditEntregador2), platform::db::EAbort);
    });
}

// The search lists active equipment with the driver's name and the kind of ownership in words.
// Choosing a row must have the same effect as typing the code and leaving the edit.
TEST_F(FechamentoRomaneioTest, F3InTheVehicleEditListsActiveEquipmentAndTheChoiceRunsTheVehicleExit)
{
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 91}, {"NOME", "Ana Estrada"}, {"ATIVA", 1}});
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 11}, {"NOME", "Ana Estrada"}, {"ID_ENTIDADE", 91}});
    // The plate is stored with a hyphen. The description keeps it as AAA-1B22, while the plate
    // column shows AAA 1B22.
    db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 31}, {"DESCRICAO", "Baú"}, {"NUMERO_PLACA", "AAA-1B22"},
                                         {"ATIVO_INATIVO", "A"}, {"CONDICAO_EQUIPAMENTO", "P"}});
    // Inactive, so it must be missing from the list. The exact comparison of the rows below would
    // show it.
    db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 32}, {"DESCRICAO", "Velho"}, {"ATIVO_INATIVO", "I"}});
    db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 33}, {"DESCRICAO", "Toco"}, {"NUMERO_PLACA", "CCC3D44"},
                                         {"ATIVO_INATIVO", "A"}, {"CONDICAO_EQUIPAMENTO", "T"}});
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 12}, {"NOME", "Bia Entrega"}, {"ID_ENTIDADE", 91}});
    db.Insert("TALVO_VEN.PARAMETRO_EQUIPAMENTO",
              {{"CODIGO_EQUIPAMENTO", 31}, {"CODIGO_MOTORISTA", 11}, {"CODIGO_ENTREGADOR", 12}});
    Manifesto({{1, 123}});
    MostraConsole();
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        driver.OnModal("F_PesquisaGlobal5", [](Form&) {
            TF_PesquisaGlobal5& f = *F_PesquisaGlobal5;
            std::vector<std::string> linhas;
            // Each row is put together from the first column, the code, plate, driver and
            // ownership. Equipment 33 has no crew and is listed all the same, with an empty driver
            // between the bars.
            for (f.Query.First(); !f.Query.Eof(); f.Query.Next())
                linhas.push_back(f.Query.Fields()[0].AsString() + "|" + f.Query.FieldByName("Código").AsString() + "|" +
                                 f.Query.FieldByName("Placa").AsString() + "|" + f.Query.FieldByName("Motorista").AsString() +
                                 "|" + f.Query.FieldByName("Transporte").AsString());
            // Sorted so that the comparison does not depend on the order of the query.
            std::sort(linhas.begin(), linhas.end());
            EXPECT_EQ(linhas, (std::vector<std::string>{"Baú - AAA-1B22|31|AAA 1B22|Ana Estrada|Próprio",
                                                        "Toco - CCC3D44|33|CCC3D44||Terceiro"}));
            // The sorting touched only the collected texts and the loop left the query at its end,
            // so the wanted row is located before it is confirmed.
            ASSERT_TRUE(f.Query.Locate("Código", Variant(31)));
            f.B_OK->click();
        });
        d.DBEditVeiculo->key_down(VK_F3);
        const Query& r = console->Q_Romaneio;
        EXPECT_EQ(r.FieldByName("CODIGO_VEICULO").AsInteger(), 31);
        EXPECT_EQ(r.FieldByName("VEICULO_DESCRICAO").AsString(), "Baú - AAA-1B22");
        // The search itself chose a vehicle. The driver's name in the manifest comes from the
        // handler for leaving the edit, so this proves that it ran.
        EXPECT_EQ(r.FieldByName("MOTORISTA_NOME").AsString(), "Ana Estrada");
        // A cancelled search changes nothing.
        driver.OnModal("F_PesquisaGlobal5", [](Form& f) { f.ModalResult = mrCancel; });
        // The button opens the same search as F3. Cancelling it leaves the vehicle chosen before.
        d.btn_veiculo->click();
        EXPECT_EQ(r.FieldByName("CODIGO_VEICULO").AsInteger(), 31);
    });
}

// The export panel appears for either of two reasons: an order of the manifest has a container, or
// the configured country calls for it. The container number in the row always comes from the
// orders and never from what was stored before.
TEST_F(FechamentoRomaneioTest, TheExportPanelShowsWithTheOrdersContainerOrForTheCountryOfTheConfiguration)
{
    db.Insert("TALVO_VEN.PARAMETRO_EXPORTACAO", {{"CODIGO_EMPRESA", 1}, {"MASCARA_NUMERO_CONTAINER", "llll 999999-9"}});
    Manifesto({{1, 123}});
    MostraConsole();
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_FALSE(d.Panel5->Visible);
        EXPECT_EQ(d.DBEditContainer->EditMask, "llll 999999-9");
        EXPECT_TRUE(console->Q_Romaneio.FieldByName("NUMERO_CONTAINER").IsNull());
    });

    // Two orders with their containers: the first order's is the manifest's.
    db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 602}, {"CODIGO_EMPRESA", 1}, {"SEQUENCIAL_ROMANEIO", 501},
                                    {"SITUACAO", "A"}, {"REENTREGA", 0}, {"SEQUENCIAL_CATEGORIA_PEDIDO", 1}});
    // Container 2 is inserted first but belongs to order 602, and container 1 belongs to 601. The
    // manifest takes the number of the first order, so neither the order of insertion nor the last
    // row decides.
    for (auto [id, numero] : {std::pair{2, "MSCU 765432-1"}, std::pair{1, "MSCU 123456-7"}})
        db.Insert("TALVO_VEN.CONTAINER", {{"ID_CONTAINER", id}, {"NUMERO_CONTAINER", numero}, {"SEQUENCIAL_PEDIDO", id + 600}});
    MostraConsole();
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_TRUE(d.Panel5->Visible);
        EXPECT_EQ(console->Q_Romaneio.FieldByName("NUMERO_CONTAINER").AsString(), "MSCU 123456-7");
        // The lower pages keep the taller form.
        EXPECT_EQ(d.Height, 770);
    });

    db->Execute("UPDATE TALVO_VEN.CONTAINER SET SEQUENCIAL_PEDIDO = NULL");
    // An old number is left in the manifest while no order has a container any more. The dialog
    // has to empty it, which the last check confirms.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET NUMERO_CONTAINER = 'VELHO'");
    // With the containers taken away the country is the one remaining reason for the panel to be
    // visible.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CODIGO_PAIS_EMPRESA = 5860");
    MostraConsole();
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_TRUE(d.Panel5->Visible);
        EXPECT_TRUE(console->Q_Romaneio.FieldByName("NUMERO_CONTAINER").IsNull());
    });
}

// The combo box, its label and the query behind it depend on one parameter. While the integration
// is off the query is not even opened.
TEST_F(FechamentoRomaneioTest, TheTransportOperationTypeShowsOnlyWithTheFreightDocumentIntegration)
{
    db.Insert("TALVO_VEN.TIPO_OPERACAO_TRANSP", {{"ID_TIPO_OPERACAO_TRANSP", 3}, {"CODIGO_INTEGRACAO_MULTICTE", "OP3"},
                                                  {"DESCRICAO", "Venda"}});
    Manifesto({{1, 123}});
    MostraConsole();
    Fechamento([](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_FALSE(d.cbTipoOperacao->Visible);
        EXPECT_FALSE(d.lblTipoOperacao->Visible);
        EXPECT_FALSE(d.Q_TIpoOperacaoTransportadora.Active());
    });
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET ATIVAR_INTEGRACAO_MULTI_CTE = 1");
    MostraConsole();
    Fechamento([this](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_TRUE(d.cbTipoOperacao->Visible);
        // The entries are made of integration code and description, while the choice writes the
        // key 3 into the manifest, which does not appear in the text.
        EXPECT_EQ(d.cbTipoOperacao->Items, std::vector<std::string>{"OP3 - Venda"});
        d.cbTipoOperacao->select_item(0);
        EXPECT_EQ(console->Q_Romaneio.FieldByName("ID_TIPO_OPERACAO_TRANSP").AsInteger(), 3);
    });
}

// The warehouse page depends on the shipping place of the manifest, and its import button on the
// list the manifest was chosen from. A manifest found among those apt to bill shows the page with
// the button disabled.
TEST_F(FechamentoRomaneioTest, TheWarehousePageFollowsTheExpeditionAndImportsOnlyFromThePendingList)
{
    Manifesto({{1, 123}});
    MostraConsole();
    Fechamento([](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_FALSE(d.TabExpedicaoArmazem->TabVisible);
        EXPECT_FALSE(d.PanelSetorEntrega->Visible) << "closing mode hides the sector";
    });

    // Listed as apt to bill (released, no seal) with the pending box unticked.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET LOCAL_EXPEDICAO = 'A', USUARIO_LIBERACAO_FATURAMENTO = 'OPERADOR'");
    MostraConsole();
    // MostraConsole ticked each state box, so the pending one is taken out afterwards. The
    // manifest is then located and ticked again in the changed list.
    console->cbPendentes->SetChecked(false);
    ASSERT_TRUE(console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(501)));
    console->Q_Romaneio.Edit();
    console->Q_Romaneio.FieldByName("SELECAO_EDOC").SetAsInteger(1);
    console->Q_Romaneio.Post();
    Fechamento([](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_TRUE(d.TabExpedicaoArmazem->TabVisible);
        EXPECT_EQ(d.pgcArmazem->ActivePage(), d.tbsPedidosArmazem);
        // The button is visible with its caption but disabled, and the page of inconsistencies
        // stays hidden while no import has produced any.
        EXPECT_EQ(d.B_importar->Caption, "&Importar");
        EXPECT_FALSE(d.B_importar->Enabled);
        EXPECT_FALSE(d.tbsInconsistencias->TabVisible);
        EXPECT_FALSE(d.B_Detalhes->Enabled);
        EXPECT_TRUE(d.DBEditNotaEntrada->Enabled);
        EXPECT_EQ(d.btn_nota_entrada->Color, clWindow);
        // The return note, its number and its issue date are the page's.
        for (Control* c : std::initializer_list<Control*>{d.DBEditNotaEntrada, d.btn_nota_entrada,
                                                          d.DBEditNumeroNotaEntrada, d.DBEditEmissaoNotaEntrada})
            EXPECT_EQ(c->Parent()->Parent(), d.TabExpedicaoArmazem) << c->Name();
        // The edits are bound to the console's manifest row. The name of the bound field is
        // compared because no note is chosen here and there is no value to look at.
        EXPECT_EQ(d.DBEditNumeroNotaEntrada->DataLink.FieldName(), "NOTA_ENTRADA");
        EXPECT_EQ(d.DBEditEmissaoNotaEntrada->DataLink.FieldName(), "DATA_EMISSAO");
        EXPECT_TRUE(d.DBEditNumeroNotaEntrada->ReadOnly && d.DBEditEmissaoNotaEntrada->ReadOnly);
    });
}

// The warehouse page totals the items boarded without reader of the active orders: kilos priced by
// their net weight, other units by the shipped quantity; a stored item updates them.
TEST_F(FechamentoRomaneioTest, TheWarehousePageTotalsTheActiveOrdersItemsByTheirUnit)
{
    // The weight is 100 + 50 = 150 kg and the value 100 kg x 20 + 5 units x 20 = 2100. Product 124
    // is switched to UN so that the two ways of pricing occur in one total.
    Manifesto({{1, 123, 100, 10}, {2, 124, 50, 5}});
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET CODIGO_UNIDADE_MEDIDA = 'UN' WHERE CODIGO_PRODUTO = 124");
    // Boarded with reader, so its 70 kg must not be in the total. The item of the order with state
    // C further down, with 90 kg, is left out for the order's sake.
    db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 601}, {"SEQUENCIAL_ITEM_PEDIDO", 3}, {"SEQUENCIAL_PRODUTO", 1250},
                                         {"QUANTIDADE", 10}, {"QUANTIDADE_EXPEDIDO", 10}, {"QUANTIDADE_PESO", 70},
                                         {"VALOR_UNITARIO", 20}, {"MODO_EMBARQUE", "L"}});
    db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 602}, {"CODIGO_EMPRESA", 1}, {"SEQUENCIAL_ROMANEIO", 501},
                                    {"SITUACAO", "C"}, {"REENTREGA", 0}, {"SEQUENCIAL_CATEGORIA_PEDIDO", 1}});
    db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 602}, {"SEQUENCIAL_ITEM_PEDIDO", 4}, {"SEQUENCIAL_PRODUTO", 1230},
                                         {"QUANTIDADE", 10}, {"QUANTIDADE_EXPEDIDO", 10}, {"QUANTIDADE_PESO", 90},
                                         {"VALOR_UNITARIO", 20}, {"MODO_EMBARQUE", "B"}});
    // The shipping place M brings up the warehouse page as A does in the test before.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET LOCAL_EXPEDICAO = 'M'");
    MostraConsole();
    Fechamento([](TF_Faturamento_Detalhe_Romaneio& d) {
        ASSERT_TRUE(d.TabExpedicaoArmazem->TabVisible);
        EXPECT_EQ(d.DBEditPesoTotalArmazem->Text(), "150,000");
        EXPECT_EQ(d.DBEditValorTotalArmazem->Text(), "2.100,00");
        ASSERT_TRUE(d.Q_Item_Pedido.Locate("CODIGO_PRODUTO", Variant(124)));
        d.Q_Item_Pedido.Edit();
        // One more unit adds 20, giving 2000 + 6 x 20 = 2120. For an item in UN the quantity
        // changes the value and the weight does not.
        d.Q_Item_Pedido.FieldByName("QUANTIDADE_EXPEDIDO").SetAsFloat(6);
        d.Q_Item_Pedido.Post();
        EXPECT_EQ(d.DBEditValorTotalArmazem->Text(), "2.120,00");
    });
}

// Two things that depend on where the customer is from: the lot number can be typed only for a
// customer whose entity has type E, and the plate mask is removed for the same customer. The list
// of states is checked on the way.
TEST_F(FechamentoRomaneioTest, ThePlateStateListsABlankThenTheStatesAndTheLotIsTypedOnlyForAForeignCustomer)
{
    // Entered out of order and with a dot among them, so the expected list shows that it is
    // sorted, that the dot is left out and that a blank entry is added at the top.
    for (const char* uf : {"SP", ".", "MS"})
        db.Insert("TALVO_MAT.ESTADO", {{"UF", uf}});
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET INF_NUMERO_LOTE_PRODUTO = 1");
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 41}});
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 941}, {"CODIGO_CLIENTE", 41}, {"TIPO_ENTIDADE", "J"}});
    Manifesto({{1, 123}});
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE = 41");
    auto loteSomenteLeitura = [](TF_Faturamento_Detalhe_Romaneio& d) {
        for (const auto& coluna : d.DBGrid1->Columns)
            if (coluna.FieldName == "NUMERO_LOTE_PRODUTO")
                return coluna.ReadOnly;
        // Raising makes a missing column fail the test. Returning a value instead could look like
        // the expected answer.
        throw std::logic_error("no lot column");
    };
    MostraConsole();
    Fechamento([&](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_EQ(d.cbUF->Items, (std::vector<std::string>{"", "MS", "SP"}));
        EXPECT_EQ(d.cbUF->Text(), "MS");
        EXPECT_TRUE(loteSomenteLeitura(d));
    });
    db->Execute("UPDATE TALVO_VEN.ENTIDADE SET TIPO_ENTIDADE = 'E'");
    MostraConsole();
    Fechamento([&](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_FALSE(loteSomenteLeitura(d));
        EXPECT_TRUE(d.DBEditPlaca->EditMask.empty());
    });
}

// Most often the gross weight is computed from the net weight when the item is stored. A product
// flagged for a typed gross weight is the exception: its column is open and its value is kept.
TEST_F(FechamentoRomaneioTest, AProductWithTypedGrossWeightKeepsItAndOpensItsColumn)
{
    Manifesto({{1, 123}, {2, 124}});
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET INF_PESO_BRUTO_FECHA_ROMANEIO = 1, PESO_EMBALAGEM = 1 "
                "WHERE CODIGO_PRODUTO = 123");
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET PESO_EMBALAGEM = 1 WHERE CODIGO_PRODUTO = 124");
    MostraConsole();
    Fechamento([](TF_Faturamento_Detalhe_Romaneio& d) {
        auto brutoSomenteLeitura = [&d] {
            for (const auto& coluna : d.DBGrid1->Columns)
                if (coluna.FieldName == "QUANTIDADE_PESO_BRUTO")
                    return coluna.ReadOnly;
            throw std::logic_error("no gross weight column");
        };
        // The same gross and net weights are entered for both products, so the difference in the
        // results comes from the product's flag alone.
        for (auto [produto, digitado] : {std::pair{123, true}, std::pair{124, false}}) {
            ASSERT_TRUE(d.Q_Item_Pedido.Locate("CODIGO_PRODUTO", Variant(produto)));
            EXPECT_EQ(brutoSomenteLeitura(), !digitado) << produto;
            d.Q_Item_Pedido.Edit();
            // The value is set on the dataset, which does not pass through the grid and its
            // read-only column. For product 124 this shows that a value already there is replaced
            // and not just that it cannot be typed.
            d.Q_Item_Pedido.FieldByName("QUANTIDADE_PESO_BRUTO").SetAsFloat(555);
            d.Q_Item_Pedido.FieldByName("QUANTIDADE_PESO").SetAsFloat(90);
            d.Q_Item_Pedido.Post();
        }
    });
    // Typed: kept; computed: net plus a kilo of packaging per unit.
    EXPECT_EQ(Valor("SELECT QUANTIDADE_PESO_BRUTO FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 1").AsFloat(), 555);
    // Computed as 90 kg net plus 10 units x 1 kg of packaging = 100; the 555 entered before is
    // gone.
    EXPECT_EQ(Valor("SELECT QUANTIDADE_PESO_BRUTO FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 2").AsFloat(), 100);
}

// In freight mode each change of page stores the manifest and puts it back into edit, because the
// freight is calculated from stored rows. The test also follows the price table from the carrier
// to the labels.
TEST_F(FechamentoRomaneioTest, EnteringTheFreightPageStoresThePendingEditAndTakesItUpAgain)
{
    Manifesto({{1, 123}});
    // A km-band table of the carrier's calculation whose 0 to 400 km band holds the sector's 310 km,
    // for a manifest without vehicle (the placeholder vehicle 0 of a truck).
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 81}, {"NOME", "Rodovia Cargas"}, {"ATIVA", 1}});
    db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 11}, {"RAZAO_SOCIAL", "Rodovia Cargas"},
                                           {"ID_ENTIDADE", 81}});
    // The capacity of the fleet type, 12000, differs from the 14000 of the equipment. The label
    // shows 12.000,000, so it is the type that counts.
    db.Insert("TALVO_FRO.TIPO_FROTA", {{"CODIGO_TIPO", 5}, {"DESCRICAO", "Truck"}, {"CAPACIDADE_KG", 12000}});
    db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 0}, {"DESCRICAO", "Sem veículo"},
                                        {"CAPACIDADE_CARGA", 14000}, {"CODIGO_TIPO", 5}});
    db.Insert("TALVO_VEN.SETOR_ENTREGA", {{"ID_SETOR_ENTREGA", 31}, {"CODIGO_SETOR_ENTREGA", 310},
                                          {"DESCRICAO", "Sul"}, {"DISTANCIA_KM", 310}});
    db.Insert("TALVO_FRO.TIPO_DESPESA", {{"CODIGO_TIPO_DESPESA", 61}, {"DESCRICAO", "Frete venda"}});
    db.Insert("TALVO_VEN.PRECO_FRETE_DESTINO", {{"ID_PRECO_FRETE_DESTINO", 3}, {"DESCRICAO", "Tabela Sul"},
                                                {"TIPO_CALCULO_FRETE", 1}});
    // The sector lies at 310 km, inside this band of 0 to 400 km. The distance displayed later is
    // 400,00, the end of the band and not the distance of the sector.
    db.Insert("TALVO_VEN.FRETE_DESTINO_FAIXA_KM", {{"ID_FRETE_DESTINO_FAIXA_KM", 1}, {"ID_PRECO_FRETE_DESTINO", 3},
                                                   {"ID_SETOR_ENTREGA", 31}, {"DISTANCIA_INICIAL", 0},
                                                   {"DISTANCIA_FINAL", 400}, {"VALOR_TARIFA", 1234.5},
                                                   {"VALOR_KM", 3.98}});
    db.Insert("TALVO_VEN.CALCULO_FRETE", {{"ID_CALCULO_FRETE", 51}, {"ID_PRECO_FRETE_DESTINO", 3},
                                          {"CODIGO_TIPO_DESPESA", 61}});
    // Links carrier and company to the calculation, which in turn names the price table. Without
    // one of these rows the page would have no table to show.
    db.Insert("TALVO_VEN.TRANSPORTADORA_FRETE_VENDA", {{"SEQUENCIAL_TRANSPORTADORA", 11}, {"CODIGO_EMPRESA", 1},
                                                       {"ID_CALCULO_FRETE", 51}});
    // A transported manifest keeps its sector when stored.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET CODIGO_MODALIDADE_FRETE = 0, SEQUENCIAL_TRANSPORTADORA = 11, "
                "CODIGO_VEICULO = 0, ID_SETOR_ENTREGA = 31, CODIGO_SETOR_ENTREGA = 310");
    MostraConsole();
    // Registered by hand and not through Fechamento, since the dialog is opened by the freight
    // button and not by the closing one.
    driver.OnModal("TF_Faturamento_Detalhe_Romaneio", [this](Form& form) {
        auto& d = static_cast<TF_Faturamento_Detalhe_Romaneio&>(form);
        Query& r = console->Q_Romaneio;
        ASSERT_TRUE(d.TBS_frete->TabVisible);
        EXPECT_TRUE(d.PanelSetorEntrega->Visible) << "freight mode shows the sector";
        // A pending edit that has to reach the table merely by changing to the freight page, which
        // is checked further down.
        r.FieldByName("NUMERO_CERTIFICADO").SetAsString("CSN-77");
        d.pgc_dados_gerais->select_page(d.TBS_frete);
        EXPECT_EQ(d.gbTabelaPreco->Caption, "Tabela Frete");
        EXPECT_EQ(d.lblTabela->Caption, "3 - Tabela Sul");
        EXPECT_TRUE(d.lblValor->Visible);
        EXPECT_EQ(d.lblValor->Caption, "1.234,50");
        EXPECT_TRUE(d.lblValorKm->Visible);
        EXPECT_EQ(d.lblValorKm->Caption, "3,98");
        EXPECT_EQ(d.lblDistanciaKm->Caption, "400,00");
        EXPECT_EQ(d.lblDescricaoTipo->Caption, "Tarifa");
        EXPECT_EQ(d.lblDescricaoFrota->Caption, "Truck");
        // A table priced by tariff shows value and distance, so the factor and the bonus panel
        // stay hidden.
        EXPECT_FALSE(d.lblFator->Visible);
        EXPECT_FALSE(d.pnlBonus->Visible);
        EXPECT_EQ(d.lblCapacidade->Caption, "12.000,000");
        EXPECT_EQ(Valor("SELECT NUMERO_CERTIFICADO FROM TALVO_VEN.ROMANEIO").AsString(), "CSN-77");
        // Back in edit after being stored, so the clerk can go on typing on the freight page. For
        // the same reason the dialog still asks about changes when it is left.
        EXPECT_EQ(r.State(), platform::db::DatasetState::Edit);
        // Every page change of freight mode stores, back to the first page too.
        r.FieldByName("NUMERO_CERTIFICADO").SetAsString("CSN-78");
        d.pgc_dados_gerais->select_page(d.TBS_dados_gerais);
        EXPECT_EQ(Valor("SELECT NUMERO_CERTIFICADO FROM TALVO_VEN.ROMANEIO").AsString(), "CSN-78");
        driver.ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", mrNo);
        d.ModalResult = mrCancel;
    });
    // The console's freight button, whatever its state.
    console->b_freteClick(console->b_frete);
    driver.Verify();
}

namespace {

// Fixture over the demo data instead of rows made for a test, so it also shows that the demo data
// can be taken through a closing. The clocks are not frozen here, and the settings of the weights
// folder are not touched.
class FechamentoRomaneioDemoTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Loads the complete demo data into the session before a company is chosen and any window
        // is opened.
        hostdb::LoadDemo(db.Session());
        db->SetCompany(Variant(1));
    }
    void TearDown() override
    {
        console.reset();
        CoreTest::TearDown();
    }
    // A pending demo manifest sealed and closed in the dialog (with the checks given), then left
    // or saved: the console lists it apt to bill.
    void FechaDemo(double romaneio, const std::function<void(TF_Faturamento_Detalhe_Romaneio&)>& confere, bool grava)
    {
        console.reset();  // the earlier console releases its windows before the new one creates them
        console.reset(Create<TF_Faturamento>(nullptr));
        console->Show();
        console->B_Localiza->Click();
        ASSERT_TRUE(console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(romaneio)));
        // The manifest must start out pending. If the demo data changed its state, the closing
        // below would fail for a reason that is hard to see.
        EXPECT_EQ(console->Q_Romaneio.FieldByName("TIPO_ROMANEIO").AsString(), "P");
        console->Q_Romaneio.Edit();
        console->Q_Romaneio.FieldByName("SELECAO_EDOC").SetAsInteger(1);
        console->Q_Romaneio.Post();
        // The only message expected. The manifest needs no question on leaving, since the closing
        // has stored it, whichever way the dialog is left.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja fechar o Romaneio? ", mrYes);
        driver.OnModal("TF_Faturamento_Detalhe_Romaneio", [this, &confere, grava](Form& form) {
            auto& d = static_cast<TF_Faturamento_Detalhe_Romaneio&>(form);
            EXPECT_EQ(d.Q_Item_Pedido.RecordCount(), 1);
            // The checks of the test run before the seal is written and the manifest closed, so
            // they see the dialog as it opened.
            confere(d);
            console->Q_Romaneio.FieldByName("NUMERO_LACRE").SetAsString("L-DEMO");
            d.btnEncerrar->click();
            EXPECT_EQ(d.btnEncerrar->Caption, "&Reabrir Romaneio");
            // Saving after the closing goes through the console's full checks once more, while
            // cancelling leaves with what the closing stored. Both ways must end with the manifest
            // listed as apt to bill.
            if (grava)
                d.B_Grava->click();
            else
                d.ModalResult = mrCancel;
        });
        console->b_fechamento->click();
        driver.Verify();
        // A closed manifest is no longer among the pending ones, so its list has to be ticked
        // before it can be found.
        console->cbAptosFaturar->SetChecked(true);
        ASSERT_TRUE(console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(romaneio)));
        EXPECT_EQ(console->Q_Romaneio.FieldByName("TIPO_ROMANEIO").AsString(), "A");
    }

    ScriptedDriver driver;
    Owned<TF_Faturamento> console;
};

}

// The plain case: no checks of its own, and the dialog is left without the save button.
TEST_F(FechamentoRomaneioDemoTest, ThePendingDemoManifestClosesAndTheConsoleListsItAptToBill)
{
    FechaDemo(101, [](TF_Faturamento_Detalhe_Romaneio&) {}, false);
}

// The amount available is the credit of 20000 plus 10 % of tolerance, 2000, less the pending 2750,
// which makes 19250. The customer's panel is visible and the one for a chain of customers is not.
TEST_F(FechamentoRomaneioDemoTest, TheDemoCustomerWithLimitsShowsItsCreditAndItsManifestCloses)
{
    FechaDemo(7001, [](TF_Faturamento_Detalhe_Romaneio& d) {
        // 20,000.00 of credit, 10 % of category tolerance, this order's 2,750.00 pending.
        EXPECT_DOUBLE_EQ(d.Q_Credito_Cliente.FieldByName("VALOR_CREDITO_TOTAL").AsFloat(), 20000);
        EXPECT_DOUBLE_EQ(d.Q_Credito_Cliente.FieldByName("VALOR_TOLERANCIA_CTG").AsFloat(), 2000);
        EXPECT_DOUBLE_EQ(d.Q_Credito_Cliente.FieldByName("VALOR_DISPONIVEL_EXIBICAO").AsFloat(), 19250);
        EXPECT_EQ(d.Q_Credito_Cliente.FieldByName("VALOR_LIMITE_PEDIDO").DisplayText(), "5.000,00");
        EXPECT_TRUE(d.pnlCreditoCliente->Visible);
        EXPECT_FALSE(d.pnlCreditoRede->Visible);
    }, true);
}

// The page is filled from the company's defaults while the dialog opens, and the test enters
// nothing on it. The row read after the save shows that these defaults were stored and not merely
// displayed.
TEST_F(FechamentoRomaneioDemoTest, TheDemoMdfeManifestShowsItsTransportPageFilledFromTheCompanysDefaults)
{
    FechaDemo(7002, [this](TF_Faturamento_Detalhe_Romaneio& d) {
        const Query& romaneio = console->Q_Romaneio;
        EXPECT_TRUE(d.tbsTransporte->TabVisible);
        EXPECT_EQ(d.cbTipoCarga->Text(), "Frigorificada");
        EXPECT_EQ(romaneio.FieldByName("DESC_PRODUTO").AsString(), "Picanha resfriada");
        EXPECT_EQ(d.lblGTIN->Caption, "7897001000012");
        EXPECT_EQ(romaneio.FieldByName("CEP_INICIAL").AsString() + " " + romaneio.FieldByName("CEP_FINAL").AsString(),
                  "79000-000 79002-000");
    }, true);
    // The product is stored by its key 70010, although the page shows its description.
    EXPECT_EQ(db->Execute("SELECT TIPO_CARGA || '/' || SQ_PRODUTO_PREDOMINANTE || '/' || CEP_FINAL || '/' || PLACA_CARRETA "
                          "FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 7002")
                  .rows.at(0).at(0).AsString(),
              "03/70010/79002-000/CAR7A01");
}

// Combines the export panel with the warehouse page on one manifest. The container is assigned by
// a statement, and its number has to be in the stored manifest after the save.
TEST_F(FechamentoRomaneioDemoTest, TheDemoExportLoadShowsItsContainerAndTheWarehousePage)
{
    // The export order goes in container 7001, which no window assigns.
    db->Execute("UPDATE TALVO_VEN.CONTAINER SET SEQUENCIAL_PEDIDO = 70003 WHERE ID_CONTAINER = 7001");
    FechaDemo(7003, [this](TF_Faturamento_Detalhe_Romaneio& d) {
        EXPECT_TRUE(d.Panel5->Visible);
        EXPECT_EQ(console->Q_Romaneio.FieldByName("NUMERO_CONTAINER").AsString(), "MSCU 700312-3");
        EXPECT_EQ(d.DBEditContainer->EditMask, "llll 999999-9");
        EXPECT_TRUE(d.TabExpedicaoArmazem->TabVisible);
        EXPECT_EQ(d.B_importar->Caption, "&Importar");
        EXPECT_EQ(console->Q_Romaneio.FieldByName("DESC_ARMAZEM").AsString(), "7001 - Porto Seco de Corumbá");
    }, true);
    // The number was taken from the order's container when the dialog opened, and here it is read
    // back from the manifest's own column.
    EXPECT_EQ(db->Execute("SELECT NUMERO_CONTAINER FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 7003")
                  .rows.at(0).at(0).AsString(),
              "MSCU 700312-3");
}
