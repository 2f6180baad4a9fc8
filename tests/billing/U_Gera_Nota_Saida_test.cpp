/*
 * Checks the window that bills a manifest by hand, from numbering a note to filling it with items,
 * removing them and closing. Two tests work below the window, one on the plain rules and one on
 * the numbering block run from two threads. The rest build on GeraNotaSaidaTest: items and lots
 * are inserted, Abre shows the console and opens the window, GeraNota creates the note and
 * Adiciona drives the product dialog. Because those dialogs are modal, their handlers and expected
 * messages are queued before the click that opens them. The lots' DISTRIBUIDO flag and the note's
 * totals are the shared state that most of these steps change.
 */
#include "billing/U_Gera_Nota_Saida.h"
#include "billing/U_Gera_Nota_Saida_Produto.h"
#include "tests/billing/DistribuicaoFixture.h"

#include "hostdb/HostDb.h"

#include <filesystem>
#include <set>
#include <thread>

using namespace platform::ui;
using namespace U_Gera_Nota_Saida;
using C_DetailGrid2::kPerguntaGravar;
using platform::text::Variant;

TEST(GeraNotaSaidaRegras, ValuePreviewRoundsHalvesToEvenAndUnitsFollowTheMeasure)
{
    struct Caso {
        const char* tipo;
        double quantidade, peso, valor, total;
    };
    // Type P multiplies the weight, 10.5 x 2.5 = 26.25, and type U the quantity, 3 x 2.5 = 7.5.
    // The last two rows are exact ties: 0.125 goes down to 0.12 and 0.375 up to 0.38, each to the
    // even digit.
    const Caso casos[] = {{"P", 3, 10.5, 2.5, 26.25}, {"U", 3, 10.5, 2.5, 7.5}, {"P", 1, 0.125, 1, 0.12},
                          {"P", 1, 0.375, 1, 0.38}};
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(ValorTotal(c.tipo, c.quantidade, c.peso, c.valor), c.total) << c.tipo << c.peso;
    // KG is billed by weight and CX by unit; the result is the type that ValorTotal takes.
    EXPECT_EQ(TipoUnidade("KG"), "P");
    EXPECT_EQ(TipoUnidade("CX"), "U");
    EXPECT_EQ(SerieFormulario(0), "U");
    EXPECT_EQ(SerieFormulario(1), "-");
}

TEST(GeraNotaSaidaRegras, TwoSessionsGeneratingAtOnceDrawDifferentNumbers)
{
    // A database file is used because each thread opens a session of its own on it. A file left by
    // an interrupted run is removed first, since its notes would raise the starting number.
    const auto arquivo = std::filesystem::temp_directory_path() / "gera_nota_saida_numeros.db";
    std::filesystem::remove(arquivo);
    // Opened once before the threads start, so that they do not race to create the file.
    hostdb::OpenDatabase(arquivo.string());
    std::string bloco;
    for (const auto& linha : BlocoGeraNota(Numeracao::Formulario))
        bloco += linha + "\n";
    constexpr int kNotas = 15;
    // Both slots exist before the threads start and each thread appends to its own, so the vectors
    // need no lock.
    std::vector<std::vector<double>> numeros(2);
    auto gera = [&](int sessao) {
        auto s = hostdb::OpenDatabase(arquivo.string());
        for (int i = 0; i < kNotas; ++i) {
            // NOTA_SAIDA must stay the first bind: it goes in as null and the drawn number is read
            // back from binds[0].
            platform::db::Binds binds{{"NOTA_SAIDA", Variant::Null()},
                                      {"SEQUENCIAL_NOTA_SAIDA", Variant(sessao * 1000 + i)},
                                      {"SEQUENCIAL_PEDIDO", Variant(1)},
                                      {"CODIGO_EMPRESA", Variant(1)},
                                      {"ESPECIE", Variant("NF")},
                                      {"SERIE", Variant("U")},
                                      {"DATA_SAIDA", Variant(platform::text::EncodeDateTime(2024, 3, 4, 0, 0, 0))},
                                      {"DATA_EMISSAO", Variant(platform::text::EncodeDateTime(2024, 3, 4, 0, 0, 0))},
                                      {"ESPECIE_VOLUMES", Variant::Null()},
                                      {"MARCA", Variant::Null()},
                                      {"SEQUENCIAL_ROMANEIO", Variant(1)},
                                      {"CODIGO_CLIENTE", Variant(1)},
                                      {"SEQUENCIAL_TRANSPORTADORA", Variant::Null()},
                                      {"SEQUENCIAL_CATEGORIA_PEDIDO", Variant(1)}};
            s->ExecuteInOut(bloco, binds);
            numeros[sessao].push_back(binds[0].value.AsFloat());
        }
    };
    std::thread a(gera, 0);
    std::thread b(gera, 1);
    // Both threads must have ended before their lists are read.
    a.join();
    b.join();
    std::set<double> todos;
    for (const auto& lista : numeros)
        todos.insert(lista.begin(), lista.end());
    // Each number is 200 above the highest so far, so 30 notes give 200, 400 and so on up to 6000.
    // Thirty distinct values with those two ends mean that no draw was repeated or skipped.
    EXPECT_EQ(todos.size(), 2u * kNotas);
    EXPECT_EQ(*todos.begin(), 200);
    EXPECT_EQ(*todos.rbegin(), 200.0 * 2 * kNotas);
    std::filesystem::remove(arquivo);
}

namespace {

// The dealer manifest billed by hand: products 510 and 511 with weighed lots, 512 a kit of them.
class GeraNotaSaidaTest : public DistribuicaoTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it provides the database that the following
        // statements change.
        DistribuicaoTest::SetUp();
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET DISTRIBUICAO_ZIDOVUVE = 'N'");
        db.Insert("TALVO_MAT.ESTADO", {{"UF", "SP"}, {"NOME", "São Paulo"}, {"CODIGO_REGIAO_UF", 3}});
        // The tax rule for category 1 and ICMS group 1 supplies the situation 000 and operation
        // 5101 that billed items are later expected to carry. Its destination 3 is the region
        // given to São Paulo above.
        db.Insert("TALVO_VEN.ITEM_GRUPO_ICMS", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"SEQUENCIAL_GRUPO_ICMS", 1},
                                                 {"DESTINO", 3}, {"CODIGO_SITUACAO_TRIBUTARIA", "000"},
                                                 {"CODIGO_NATUREZA_OPERACAO", 5101}});
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE = 51");
    }
    void TearDown() override
    {
        // The window was created on the console, so it goes before the base class takes down what
        // it depends on.
        janela.reset();
        DistribuicaoTest::TearDown();
    }
    void Lote(int id, int item, int produto, double peso, double embalagem = 0.5)
    {
        // A lot starts free, with DISTRIBUIDO at 0, and belongs to order 5001. PESO is the gross
        // weight: the packaging, 0.5 by default, is subtracted when the lot is billed.
        db.Insert("TALVO_VEN.ITEM_PEDIDO_LOTE", {{"ID_ITEM_PEDIDO_LOTE", id}, {"SEQUENCIAL_PEDIDO", 5001},
                                                  {"SEQUENCIAL_ITEM_PEDIDO", item}, {"SEQUENCIAL_PRODUTO", produto},
                                                  {"PESO", peso}, {"PESO_EMBALAGEM", embalagem}, {"DISTRIBUIDO", 0},
                                                  {"QUANTIDADE", 1}});
    }
    void Nota(int id, int numero, const char* especie = "NF", const char* serie = "U")
    {
        // These notes belong to manifest 777, so they influence the numbering but do not show up
        // in Nota(), which reads manifest 501.
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", id}, {"CODIGO_EMPRESA", 1}, {"NOTA_SAIDA", numero},
                                            {"ESPECIE", especie}, {"SERIE", serie}, {"SITUACAO", "G"},
                                            {"SEQUENCIAL_ROMANEIO", 777}, {"CODIGO_CLIENTE", 52}});
    }
    void Abre()
    {
        // The console must be shown and dated before the window is created on it, because the note
        // takes its dates from the console.
        MostraConsole();
        console->edtDataFaturamento->SetDate(platform::text::EncodeDateTime(2024, 3, 4, 0, 0, 0));
        janela.reset(static_cast<TF_Gera_Nota_Saida*>(CriaGeraNotaSaida(console.get())));
        janela->Show();
    }
    // "&Gerar Nota": the product dialog it opens is left at once, its new row dropped.
    void GeraNota()
    {
        // Leaving the dialog asks whether to save the new row; the answer No drops it, so the note
        // exists without items.
        driver.ExpectMessage(MsgDlgType::Confirmation, kPerguntaGravar, mrNo);
        driver.OnModal("TF_Gera_Nota_Saida_Produto", [](Form& f) {
            static_cast<TF_Gera_Nota_Saida_Produto&>(f).B_Sair->click();
        });
        janela->b_executa->click();
        driver.Verify();
    }
    // "&Adiciona" with a product and a quantity, saved.
    void Adiciona(const std::string& produto, const std::string& quantidade,
                  const std::function<void(TF_Gera_Nota_Saida_Produto&)>& depois = {})
    {
        // There is no Verify here, so callers can queue further messages beforehand and have to
        // verify themselves. The optional depois runs after the save attempt; a caller expecting a
        // refusal uses it to leave the dialog, which then stays open.
        driver.OnModal("TF_Gera_Nota_Saida_Produto", [produto, quantidade, depois](Form& f) {
            auto& d = static_cast<TF_Gera_Nota_Saida_Produto&>(f);
            Digita(d.DBEdit_Produto, produto, d.DBEdit_Quantidade);
            Digita(d.DBEdit_Quantidade, quantidade, d.DBEdit_Valor);
            d.B_Grava->click();
            if (depois)
                depois(d);
        });
        janela->SpeedButton1->click();
    }
    std::string Nota()
    {
        // Gives one "number:species:series:client: " group per note of manifest 501, so a second
        // note would lengthen the text and no note leaves it empty.
        return Linhas("SELECT NOTA_SAIDA, ESPECIE, SERIE, CODIGO_CLIENTE FROM TALVO_MAT.NOTA_SAIDA "
                      "WHERE SEQUENCIAL_ROMANEIO = 501");
    }
    std::string Lotes()
    {
        // Reads as "id:taken: " for each lot in id order; "1:1: 2:0: " means lot 1 is billed and
        // lot 2 free.
        return Linhas("SELECT ID_ITEM_PEDIDO_LOTE, DISTRIBUIDO FROM TALVO_VEN.ITEM_PEDIDO_LOTE ORDER BY 1");
    }
    Owned<TF_Gera_Nota_Saida> janela;
};

}

TEST_F(GeraNotaSaidaTest, AFormPrintedNoteIsNumberedTwoHundredAboveTheHighestOne)
{
    Item(1, 510, 10);
    Lote(1, 1, 510, 25);
    // The NF note 5000 leads to 5200. The higher 7000 is of species NFE and does not count, or the
    // result would be 7200.
    Nota(900, 5000);
    Nota(901, 7000, "NFE", "1");
    for (const auto& [controla, serie] : {std::pair{0, "U"}, std::pair{1, "-"}}) {
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = " + std::to_string(controla));
        // The first round's note has to go: left in place, its 5200 would push the second round to
        // 5400. Note 5000 remains and still counts when the new note's series is "-".
        db->Execute("DELETE FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 501");
        Abre();
        EXPECT_TRUE(janela->b_executa->Enabled);
        EXPECT_EQ(janela->Edit_Cliente->Text(), "51");
        EXPECT_EQ(janela->Label_Categoria->Caption, "Venda");
        GeraNota();
        EXPECT_EQ(Nota(), std::string("5200:NF:") + serie + ":51: ");
        EXPECT_EQ(janela->lbl_numero->Caption, "5200");
        EXPECT_FALSE(janela->b_executa->Enabled);
        janela.reset();
    }
}

TEST_F(GeraNotaSaidaTest, NFeInProductionTakesTheNumberingOrTheCategorysSeries)
{
    Item(1, 510, 10);
    Lote(1, 1, 510, 25);
    // With NF-e on in environment 1 the number comes from NUMERACAO_NFE for the company and
    // series: last number 41, next 42. The step is one, not 200.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_NFE = 1, IDENTIFICACAO_AMBIENTE_NFE = 1, SERIE = '1', "
                "ESPECIE = 'NFE', SERIE_NFE = '1'");
    db.Insert("TALVO_MAT.NUMERACAO_NFE", {{"CODIGO_EMPRESA", 1}, {"SERIE", "1"}, {"ULTIMO_NUMERO", 41}});
    Abre();
    GeraNota();
    EXPECT_EQ(Nota(), "42:NFE:1:51: ");

    db->Execute("DELETE FROM TALVO_MAT.NOTA_SAIDA");
    // A category without fiscal validity overrides the NF-e numbering. The note takes the
    // category's species and series and continues their own count, 17 to 18.
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET GERA_DOC_SEM_VALIDADE_FISCAL = 1, ESPECIE = 'PED', SERIE = 'X'");
    // Inserted after the DELETE above, which would otherwise remove it too.
    Nota(900, 17, "PED", "X");
    janela.reset();
    Abre();
    GeraNota();
    EXPECT_EQ(Nota(), "18:PED:X:51: ");
}

TEST_F(GeraNotaSaidaTest, ABlockedClientOrAMissingParameterIsRefused)
{
    Item(1, 510, 10);
    Abre();
    // Queued before the typing as well as the click, so it does not matter which of them raises
    // the message.
    driver.ExpectMessage(MsgDlgType::Error, kParametros);
    Digita(janela->Edit_Cliente, "", janela->Edit_Categoria);
    janela->b_executa->click();
    driver.Verify();
    driver.ExpectMessage(MsgDlgType::Error, kClienteBloqueado);
    Digita(janela->Edit_Cliente, "53", janela->Edit_Categoria);
    janela->b_executa->click();
    driver.Verify();
    // Neither refusal may leave a note behind.
    EXPECT_EQ(Nota(), "");
}

TEST_F(GeraNotaSaidaTest, AnItemTakesItsOrderLotsAsWeightAndTheNoteItsTotals)
{
    Item(1, 510, 10, 20);
    Lote(1, 1, 510, 25.5);
    Lote(2, 1, 510, 24.5);
    Lote(3, 1, 510, 30);
    Abre();
    GeraNota();
    // A quantity of 2 takes two whole lots in id order, so lot 3 stays free although it is the
    // heaviest.
    Adiciona("510", "2");
    driver.Verify();
    EXPECT_EQ(Lotes(), "1:1: 2:1: 3:0: ");
    // Two lots of 50 kg with 1 kg of packaging: 49 kg at 20.
    EXPECT_EQ(Linhas("SELECT QUANTIDADE, PESO, VALOR_UNITARIO, CODIGO_SITUACAO_TRIBUTARIA, CODIGO_NATUREZA_OPERACAO "
                     "FROM TALVO_VEN.ITEM_SAIDA_PRODUTO"),
              "2:49:20:000:5101: ");
    // The product total is the net weight times the price, 49 x 20 = 980. The gross weight of 50
    // keeps the packaging.
    EXPECT_EQ(Linhas("SELECT TOTAL_PRODUTOS, VALOR_TOTAL, PESO_LIQUIDO, PESO_BRUTO FROM TALVO_MAT.NOTA_SAIDA "
                     "WHERE SEQUENCIAL_ROMANEIO = 501"),
              "980:980:49:50: ");
    EXPECT_TRUE(janela->SpeedButton3->Enabled);
    EXPECT_EQ(janela->Q_Peso_Romaneio.FieldByName("PESO").AsFloat(), 49);
}

TEST_F(GeraNotaSaidaTest, RemovingAnItemFreesItsLotsAndRewritesTheNote)
{
    Item(1, 510, 10, 20);
    Item(2, 511, 10, 10);
    Lote(1, 1, 510, 25.5);
    Lote(2, 2, 511, 10.5);
    Abre();
    GeraNota();
    Adiciona("510", "1");
    Adiciona("511", "1");
    driver.Verify();
    // Net weights are 25 and 10: 25 x 20 + 10 x 10 = 600, with 35 kg net and 36 kg gross.
    EXPECT_EQ(Linhas("SELECT TOTAL_PRODUTOS, PESO_LIQUIDO, PESO_BRUTO FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 501"),
              "600:35:36: ");
    // Removal acts on the current row, so the cursor is moved to product 511 first. The assertion
    // stops the test before the wrong item could be deleted.
    ASSERT_TRUE(janela->Q_Item_Saida.Locate("SEQUENCIAL_PRODUTO", Variant(511)));
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrYes);
    janela->SpeedButton2->click();
    driver.Verify();
    EXPECT_EQ(Lotes(), "1:1: 2:0: ");
    // What remains is item 510 alone: 25 x 20 = 500, 25 kg net and 25.5 kg gross. The totals are
    // worked out again for the note and do not keep the removed share.
    EXPECT_EQ(Linhas("SELECT TOTAL_PRODUTOS, PESO_LIQUIDO, PESO_BRUTO FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 501"),
              "500:25:25,5: ");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO").AsInteger(), 1);
}

TEST_F(GeraNotaSaidaTest, AnItemAboveTheOrdersBalanceIsRefusedNamingWhatIsLeft)
{
    Item(1, 510, 10, 20);
    // As many lots as ordered units, so the first six can be billed without running out of lots.
    for (int l = 1; l <= 10; ++l)
        Lote(l, 1, 510, 20);
    Abre();
    GeraNota();
    Adiciona("510", "6");
    driver.Verify();
    // Ordered 10, billed 6, so a request for 5 is refused and the message ends in the remaining 4.
    // The second message comes from leaving the dialog with the refused row still unsaved.
    driver.ExpectMessage(MsgDlgType::Information, std::string(kSaldo) + "4");
    driver.ExpectMessage(MsgDlgType::Confirmation, kPerguntaGravar, mrNo);
    Adiciona("510", "5", [](TF_Gera_Nota_Saida_Produto& d) {
        // The refused item stays in the dialog until it is left.
        EXPECT_TRUE(d.Visible);
        d.B_Sair->click();
    });
    driver.Verify();
    EXPECT_EQ(Valor("SELECT SUM(QUANTIDADE) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO").AsInteger(), 6);
    // The refused item must not have reserved lots: the count is still the six of the first item.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_LOTE WHERE DISTRIBUIDO = 1").AsInteger(), 6);
}

TEST_F(GeraNotaSaidaTest, AComposedProductTakesItsPartsLotsAndAProductWithoutWeightItsSubstitutes)
{
    // Item 1 is the kit 512 and item 2 its part 511 ordered separately. Lots 6 and 7 hold product
    // 511 but belong to the kit's item, which is what lets the kit use them.
    Item(1, 512, 3, 100);
    Item(2, 511, 5, 10);
    for (int l = 1; l <= 5; ++l)
        Lote(l, 1, 510, 10);
    Lote(6, 1, 511, 8);
    Lote(7, 1, 511, 8);
    // Weight and packaging are both 0, so these lots cannot give item 2 a weight.
    Lote(8, 2, 511, 0, 0);
    Lote(9, 2, 511, 0, 0);
    db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 513}, {"CODIGO_PRODUTO", 513}, {"DESCRICAO", "Substituto"},
                                     {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"SEQUENCIAL_GRUPO_ICMS", 1}});
    // Links 511 to the substitute 513, whose single lot is entered under the same order item 2.
    db.Insert("TALVO_VEN.GRUPO_PRODUTO", {{"SEQUENCIAL_PRODUTO", 511}, {"PRODUTO_SUBSTITUIDO", 513}});
    db.Insert("TALVO_VEN.ITEM_PEDIDO_LOTE", {{"ID_ITEM_PEDIDO_LOTE", 10}, {"SEQUENCIAL_PEDIDO", 5001},
                                              {"SEQUENCIAL_ITEM_PEDIDO", 2}, {"SEQUENCIAL_PRODUTO", 513},
                                              {"PESO", 12}, {"PESO_EMBALAGEM", 1}, {"DISTRIBUIDO", 0}});
    Abre();
    GeraNota();
    // Two kits: up to 4 lots of 510 and 2 of 511.
    Adiciona("512", "2");
    driver.Verify();
    // Four of the five lots of 510 are taken and lot 5 stays free, as do the weightless lots and
    // the substitute's.
    EXPECT_EQ(Lotes(), "1:1: 2:1: 3:1: 4:1: 5:0: 6:1: 7:1: 8:0: 9:0: 10:0: ");
    // Net weights add up over the parts: 4 x (10 - 0.5) + 2 x (8 - 0.5) = 38 + 15 = 53.
    EXPECT_EQ(Valor("SELECT PESO FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_PRODUTO = 512").AsFloat(), 53);
    // 511's own lots weigh nothing: the substitute's lot is taken.
    Adiciona("511", "1");
    driver.Verify();
    // The substitute's lot gives 12 - 1 = 11, booked under the ordered product 511, not under 513.
    EXPECT_EQ(Valor("SELECT PESO FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_PRODUTO = 511").AsFloat(), 11);
    EXPECT_EQ(Valor("SELECT DISTRIBUIDO FROM TALVO_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PEDIDO_LOTE = 10").AsInteger(), 1);
}

TEST_F(GeraNotaSaidaTest, AProductWithoutWeighedLotsIsNotInTheOrder)
{
    Item(1, 510, 10, 20);
    // Product 511 is ordered but gets no lot, and that alone makes the dialog treat it as outside
    // the order.
    Item(2, 511, 10, 20);
    Lote(1, 1, 510, 20);
    Abre();
    GeraNota();
    driver.ExpectMessage(MsgDlgType::Error, kForaPedido);
    driver.ExpectMessage(MsgDlgType::Confirmation, kPerguntaGravar, mrNo);
    driver.OnModal("TF_Gera_Nota_Saida_Produto", [](Form& f) {
        auto& d = static_cast<TF_Gera_Nota_Saida_Produto&>(f);
        Digita(d.DBEdit_Produto, "511", d.DBEdit_Quantidade);
        // The refusal comes on leaving the field and keeps the focus there, so the quantity cannot
        // be reached with an unusable product.
        EXPECT_TRUE(d.DBEdit_Produto->Focused());
        d.ModalResult = mrCancel;
    });
    janela->SpeedButton1->click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO").AsInteger(), 0);
}

TEST_F(GeraNotaSaidaTest, ClosingDeletesEmptyNotesUndoesAnEmptyBillingAndRefusesTooFewNotes)
{
    Item(1, 510, 10, 20);
    Lote(1, 1, 510, 20);
    // A second order for another client, 52, is put on manifest 501, so a single note is too few
    // when the window closes.
    db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 5002}, {"NUMERO_PEDIDO", 5002}, {"CODIGO_EMPRESA", 1},
                                    {"SEQUENCIAL_ROMANEIO", 501}, {"CODIGO_CLIENTE", 52}, {"CODIGO_REPRESENTANTE", 50},
                                    {"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"SITUACAO", "F"}, {"ORDEM_CARREGAMENTO", 2}});
    Abre();
    // F9 generates the note through the hidden menu entry.
    driver.ExpectMessage(MsgDlgType::Confirmation, kPerguntaGravar, mrNo);
    driver.OnModal("TF_Gera_Nota_Saida_Produto", [](Form& f) {
        static_cast<TF_Gera_Nota_Saida_Produto&>(f).B_Sair->click();
    });
    janela->Edit_Cliente->key_down(VK_F9);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA").AsInteger(), 1);
    // "Deseja Sair?" answered No keeps the window.
    driver.ExpectMessage(MsgDlgType::Confirmation, kDesejaSair, mrNo);
    janela->B_Sair->click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA").AsInteger(), 1);
    // The note stayed empty: it goes, and with no note left the billing is undone.
    driver.ExpectMessage(MsgDlgType::Confirmation, kDesejaSair, mrYes);
    janela->B_Sair->click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA").AsInteger(), 0);
    // The order is still in the situation F it was inserted with once the billing has been undone.
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 5002").AsString(), "F");

    janela.reset();
    Abre();
    GeraNota();
    Adiciona("510", "1");
    // This time the note has an item and survives the clean-up. Yes is answered first and only
    // then comes the refusal, so the messages are queued in that order.
    driver.ExpectMessage(MsgDlgType::Confirmation, kDesejaSair, mrYes);
    driver.ExpectMessage(MsgDlgType::Error, kNotasInferior);
    janela->B_Sair->click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA").AsInteger(), 1);
    // Tax was written for the note although closing was refused.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIS.TRIBUTACAO_SAIDA WHERE CODIGO_TIPO_IMPOSTO = 1").AsInteger(), 1);
}

TEST_F(GeraNotaSaidaTest, ANewNoteTaxesTheLastOneAndDetailsShowTheManifestsNotes)
{
    Item(1, 510, 10, 20);
    Lote(1, 1, 510, 20);
    Lote(2, 1, 510, 20);
    Abre();
    GeraNota();
    Adiciona("510", "1");
    driver.Verify();
    // Starting another note finishes the current one: its tax row is written, the client is
    // cleared and the category kept. The item buttons stay disabled until the next note is
    // generated.
    janela->SpeedButton3->click();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIS.TRIBUTACAO_SAIDA WHERE CODIGO_TIPO_IMPOSTO = 1").AsInteger(), 1);
    EXPECT_EQ(janela->Edit_Cliente->Text(), "");
    EXPECT_EQ(janela->Label_Categoria->Caption, "Venda");
    EXPECT_TRUE(janela->b_executa->Enabled);
    EXPECT_FALSE(janela->SpeedButton1->Enabled);
    EXPECT_FALSE(janela->SpeedButton2->Enabled);

    // The invoiced-notes window the console made reads the console shown.
    F_Faturamento = console.get();
    bool mostrada = false;
    // The flag proves that the window really opened; closing it with mrOk lets the click return.
    driver.OnModal("F_Nota_Faturada", [&mostrada](Form& f) {
        mostrada = true;
        f.ModalResult = mrOk;
    });
    janela->b_Detalhe->click();
    // The global holds a plain pointer to the fixture's console, so it is cleared before the
    // console can be destroyed.
    F_Faturamento = nullptr;
    driver.Verify();
    EXPECT_TRUE(mostrada);
    EXPECT_TRUE(console->distribuido);
}

TEST_F(GeraNotaSaidaTest, AConsoleWithoutBillingDateDatesTheNoteToday)
{
    Item(1, 510, 10);
    Lote(1, 1, 510, 25);
    // Abre is bypassed because it sets a billing date; the date has to be emptied before the
    // window is created.
    MostraConsole();
    console->edtDataFaturamento->SetText("");
    janela.reset(static_cast<TF_Gera_Nota_Saida*>(CriaGeraNotaSaida(console.get())));
    janela->Show();
    GeraNota();
    // Both dates fall back to today, so the expected text relies on the test's clock standing at
    // 04/03/2024.
    EXPECT_EQ(Linhas("SELECT TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY'), TO_CHAR(DATA_SAIDA, 'DD/MM/YYYY') "
                     "FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 501"),
              "04/03/2024:04/03/2024: ");
}

TEST_F(GeraNotaSaidaTest, AManifestDistributedAtBillingOffersTheShippedProductWithoutLots)
{
    // With DISTRIBUIR at C the dialog swaps its product query for Q_ProdutoDistribuir, which needs
    // no weighed lots; none are inserted here.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET DISTRIBUIR = 'C'");
    Item(1, 510, 10, 20);
    Item(2, 510, 4, 20);
    // Runs after both items are in, so that each gets its weight: 10 x 20 = 200 and 4 x 20 = 80.
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE_PESO = QUANTIDADE * 20");
    Abre();
    GeraNota();
    driver.ExpectMessage(MsgDlgType::Confirmation, kPerguntaGravar, mrNo);
    driver.OnModal("TF_Gera_Nota_Saida_Produto", [this](Form& f) {
        auto& d = static_cast<TF_Gera_Nota_Saida_Produto&>(f);
        EXPECT_EQ(d.Q_Produto.SQL().Text(), d.Q_ProdutoDistribuir.SQL().Text());
        Digita(d.DBEdit_Produto, "510", d.DBEdit_Quantidade);
        // One row over the manifest: the shipped quantity and weight, no price.
        ASSERT_EQ(d.Q_Produto.RecordCount(), 1);
        // The two order items of 510 merge into one row, 10 + 4 = 14 units and 200 + 80 = 280 kg.
        // The new item takes the quantity over, but its price starts at 0 although the order has
        // 20.
        EXPECT_EQ(d.Q_Produto.FieldByName("QUANTIDADE").AsFloat(), 14);
        EXPECT_EQ(d.Q_Produto.FieldByName("PESO").AsFloat(), 280);
        EXPECT_EQ(janela->Q_Item_Saida.FieldByName("QUANTIDADE").AsFloat(), 14);
        EXPECT_EQ(janela->Q_Item_Saida.FieldByName("VALOR_UNITARIO").AsFloat(), 0);
        d.B_Sair->click();
    });
    janela->SpeedButton1->click();
    driver.Verify();
}

TEST_F(GeraNotaSaidaTest, SearchesListTheAgentsClientsTheCategoriesAndTheManifestsProducts)
{
    Item(1, 510, 10, 20);
    Item(2, 511, 4, 20);
    Lote(1, 1, 510, 20);
    Abre();
    // The clients of the order's agent 50, by fancy name; the blocked one too (the note refuses it).
    EXPECT_EQ(Pesquisa(janela->b_cliente), "50 51 52 53 ");
    // The search leaves its first row, client 50, in the window. Client 51 is therefore typed back
    // before the note is generated.
    EXPECT_EQ(janela->Label_Cliente->Caption, "FCliente 50");
    EXPECT_EQ(Pesquisa(janela->b_categoria), "Venda ");
    EXPECT_EQ(janela->Edit_Categoria->Text(), "1");
    Digita(janela->Edit_Cliente, "51", janela->Edit_Categoria);
    driver.ExpectMessage(MsgDlgType::Confirmation, kPerguntaGravar, mrNo);
    driver.OnModal("TF_Gera_Nota_Saida_Produto", [this](Form& f) {
        auto& d = static_cast<TF_Gera_Nota_Saida_Produto&>(f);
        // The search lists 511 although it has no lot here; the lot check comes when the product
        // is entered.
        EXPECT_EQ(Pesquisa(d.b_produto), "510 511 ");
        EXPECT_EQ(d.DBText_Descricao->Caption, "Produto 510");
        d.B_Sair->click();
    });
    janela->b_executa->click();
    driver.Verify();
}
