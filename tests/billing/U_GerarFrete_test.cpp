/*
 * Drives freight generation from the invoiced notes window of manifest 40, with scripts answering
 * the modal forms. The fixture replaces the console hook and opens the window with its invoices
 * selected; Gera queues one script for the generation dialog and one for the list after it, and
 * only then clicks the freight button. The tests check what the list showed, gathered in listados,
 * and the rows stored in FRETE_CTRC. They cover typed and automatic freight, an unusable carrier
 * code, and a manifest that already has bills, where the same button leads to those bills instead.
 */
#include "FretesCTRCFixture.h"

#include "billing/U_GerarFrete.h"
#include "billing/U_Nota_Faturada_CTRC.h"
#include "platform/db/Errors.h"

using namespace platform::ui;
using platform::text::Variant;

namespace {

// The invoiced notes of manifest 40 with both invoices selected.
class GerarFreteTest : public FretesCTRCTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the insert below needs its database. The hook is
        // replaced before any test opens the notes window, so the window finds manifest 40 as the
        // current one.
        FretesCTRCTest::SetUp();
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"NOME", "Operador"}, {"USERNAME", "OPERADOR"}});
        U_nota_faturada::RomaneioAtual = [] { return U_nota_faturada::RomaneioConsole{40, 1, 0, "", 1, false, false}; };
    }
    void TearDown() override
    {
        // The window goes first, while the replaced hook and the base fixture's data are still in
        // place. The hook is put back afterwards so that later tests do not inherit manifest 40.
        notas.reset();
        U_nota_faturada::RomaneioAtual = consoleInstalado;
        FretesCTRCTest::TearDown();
    }
    // Must run before Gera, which clicks a button of the window kept in notas. Calling the select
    // handler directly marks the invoices that the freight button will work on.
    TF_Nota_Faturada& AbreNotas()
    {
        notas.reset(static_cast<TF_Nota_Faturada*>(U_nota_faturada::Cria(nullptr)));
        notas->Show();
        notas->b_SelecionarClick(nullptr);
        return *notas;
    }
    // Runs the generation dialog's script, then reads the list it shows.
    void Gera(const std::function<void(TF_GerarFrete&)>& Script)
    {
        // Both handlers are registered before the click, since the click runs the modal forms and
        // returns only once they are closed. Script is captured by value, so the handler keeps its
        // own copy.
        driver.OnModal("F_GerarFrete", [Script](Form& f) { Script(dynamic_cast<TF_GerarFrete&>(f)); });
        driver.OnModal("F_Fretes_CTRC", [this](Form& f) {
            auto& l = dynamic_cast<TF_Fretes_CTRC&>(f);
            auto& q = l.Q_Fretes;
            // Each listed bill adds "invoice:payer", with a comma before all but the first, giving
            // for example "101:A Pagar,102:A Pagar".
            for (q.First(); !q.Eof(); q.Next())
                listados += (listados.empty() ? "" : ",") + q.FieldByName("NOTA_SAIDA").AsString() + ":" +
                            q.FieldByName("PAGO_PAGAR").AsString();
            l.ModalResult = mrCancel;
        });
        notas->b_Exportacao_Frete->click();
    }

    std::string listados;
    Owned<TF_Nota_Faturada> notas;
    // Initialised when the fixture is constructed, which is before SetUp runs, so it holds the
    // hook as it was before the replacement.
    std::function<U_nota_faturada::RomaneioConsole()> consoleInstalado = U_nota_faturada::RomaneioAtual.Installed();
};

}

TEST(GerarFreteRegras, CodesMustBeWholeNumbersAndTheManifestsFreightProposesWhoPays)
{
    // Blanks around a code are ignored, and an empty text gives 0 here, while a digit followed by
    // a letter is refused as a whole instead of being read as 9.
    EXPECT_EQ(U_GerarFrete::CodigoNumerico(" 12 ", "x", 0), 12);
    EXPECT_EQ(U_GerarFrete::CodigoNumerico("", "x", 0), 0);
    EXPECT_THROW(U_GerarFrete::CodigoNumerico("9a", "a transportadora", 0), std::runtime_error);
    EXPECT_EQ(U_GerarFrete::QuemPagaProposto("E"), 0);
    EXPECT_EQ(U_GerarFrete::QuemPagaProposto("C"), 1);
    // Only "E" proposes index 0; an empty freight type falls on the same side as "C".
    EXPECT_EQ(U_GerarFrete::QuemPagaProposto(""), 1);
}

TEST_F(GerarFreteTest, TypedFreightMakesOneBillPerInvoiceOfTheFirstKindAndListsThem)
{
    auto& n = AbreNotas();
    ASSERT_EQ(n.b_Exportacao_Frete->Caption, "Gerar CTRC");
    Gera([](TF_GerarFrete& g) {
        EXPECT_EQ(g.edRemetente->Text(), "20") << "the company's own entity";
        EXPECT_FALSE(g.edRemetente->Enabled);
        EXPECT_EQ(g.lblNomeRemetente->Caption, "Frigorífico Demonstração Ltda");
        EXPECT_DOUBLE_EQ(g.edPesoNotas->Value(), 17);
        EXPECT_DOUBLE_EQ(g.edQtdeItens->Value(), 17);
        EXPECT_EQ(g.rgQuemPaga->ItemIndex(), 1) << "a manifest not paid by the sender: A Pagar";
        EXPECT_TRUE(g.gbDigitado->Visible);
        EXPECT_FALSE(g.gbAutomatico->Visible);
        g.edPrecoFrete->SetText("2");
        // Setting the text alone is not relied on to look the price up: the exit handler is called
        // by hand, and it fills in the kind and the value per tonne checked next.
        ASSERT_TRUE(g.PrecoFreteExit());
        EXPECT_EQ(g.lblTipoFrete->Caption, "FARINHA");
        EXPECT_DOUBLE_EQ(g.edValorTonelada->Value(), 80);
        g.edNaturezaCarga->SetText("1");
        g.NaturezaExit(g.edNaturezaCarga, g.lblNaturezaCarga);
        g.mmObservacao->SetText("entregar cedo");
        g.edTransportadora->SetText("9");
        g.b_GerarFrete->click();
    });
    driver.Verify();
    EXPECT_EQ(listados, "101:A Pagar,102:A Pagar");
    // The note typed in lower case is stored in upper case, and both invoices get the same price
    // and note.
    EXPECT_EQ(Lista("SELECT SEQUENCIAL_NOTA_SAIDA || ':' || TIPO_PRECO || ':' || ID_PRECO_FRETE || ':' || OBSERVACAO"
                    " FROM TALVO_PEC.FRETE_CTRC ORDER BY 1"),
              "501:1:2:ENTREGAR CEDO,502:1:2:ENTREGAR CEDO")
        << "the typed freight sends the hidden kind box's first item, whatever the price's kind";
    EXPECT_EQ(Lista("SELECT NUMERO_DOCUMENTO FROM TALVO_PEC.FRETE_CTRC_NOTA ORDER BY 1"), "101,102");
    // The button read "Gerar CTRC" before the run; the changed caption shows that the window now
    // sees bills for this manifest.
    EXPECT_EQ(n.b_Exportacao_Frete->Caption, "CTRC");
}

TEST_F(GerarFreteTest, AnUnreadableOrEmptyCarrierStopsWithItsConversionErrorOnceTheInvoicesAreListed)
{
    AbreNotas();
    driver.OnModal("F_GerarFrete", [this](Form& f) {
        auto& g = dynamic_cast<TF_GerarFrete&>(f);
        // The blank entry is quoted as '' in its message, so the text is trimmed before it is
        // reported. Unlike an empty code in the rule test above, it is an error here.
        for (auto [texto, mensagem] : {std::pair{"9a", "'9a' não é um código válido para a transportadora."},
                                       std::pair{" ", "'' não é um código válido para a transportadora."}}) {
            g.edTransportadora->SetText(texto);
            driver.ExpectMessage(MsgDlgType::Error, mensagem);
            // The handler is called directly so that the abort reaches the test and the dialog
            // stays open for the second text. Verifying inside the loop ties each message to its
            // own entry.
            EXPECT_THROW(g.b_GerarFreteClick(), platform::db::EAbort) << texto;
            driver.Verify();
        }
        g.Close();
    });
    notas->b_Exportacao_Frete->click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_PEC.FRETE_CTRC").AsInteger(), 0);
    // The selected invoices are listed under key 1 before the entries are read.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO.CLAUSULA_IN WHERE CHAVE = 1").AsInteger(),
              Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA").AsInteger());
}

TEST_F(GerarFreteTest, AutomaticFreightTakesTheOrdersGrossWeightValueAndCarrier)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET CALCULA_FRETE_AUTOMATICO = 1");
    // Freight "E" makes the dialog propose index 0, Pago, and carrier 9 is the one expected on the
    // label and in the stored bills.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET SEQUENCIAL_TRANSPORTADORA = 9, FRETE = 'E'");
    // The freight values of the two orders add up to the 500 expected below: 300 + 200.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET VALOR_FRETE = 300 WHERE SEQUENCIAL_PEDIDO = 61");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET VALOR_FRETE = 200 WHERE SEQUENCIAL_PEDIDO = 62");
    // Packaging comes to 0.5 × 2 = 1 per unit to invoice. Order 61 then weighs 100 + 10 × 1 = 110,
    // and order 62 weighs 50 + 1 × 1 = 51, together 161.
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET EMBALAGEM_INDIVIDUAL = 0.5, QUANTIDADE_EMBALAGEM = 2");
    db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 61}, {"SEQUENCIAL_ITEM_PEDIDO", 1}, {"SEQUENCIAL_PRODUTO", 3000},
                                        {"QUANTIDADE_PESO", 100}, {"QUANTIDADE_FATURAR", 10}});
    // The 999 must not show up in the total: this item has a lot, and the lot's 50 counts in its
    // place.
    db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 62}, {"SEQUENCIAL_ITEM_PEDIDO", 1}, {"SEQUENCIAL_PRODUTO", 3000},
                                        {"QUANTIDADE_PESO", 999}, {"QUANTIDADE_FATURAR", 1}});
    db.Insert("TALVO_VEN.ITEM_PEDIDO_LOTE", {{"ID_ITEM_PEDIDO_LOTE", 1}, {"SEQUENCIAL_PEDIDO", 62},
                                             {"SEQUENCIAL_ITEM_PEDIDO", 1}, {"SEQUENCIAL_PRODUTO", 3000}, {"PESO", 50}});
    // A second carrier, so that a lookup ignoring the manifest's carrier code could show the wrong
    // name.
    db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 8}, {"RAZAO_SOCIAL", "Outra"}});
    db->Execute("UPDATE TALVO_VEN.TRANSPORTADORA SET ACEITA_OBS_SUBCONTRATO = 1 WHERE SEQUENCIAL_TRANSPORTADORA = 9");
    // The make is the manifest's own, not its truck register's.
    db.Insert("TALVO_FRO.MARCA", {{"CODIGO_MARCA", 7}, {"DESCRICAO", "SCANIA"}});
    db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 70}, {"CODIGO_MARCA", 7}});
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET CODIGO_VEICULO = 70, MARCA_VEICULO = 'VOLVO'");
    AbreNotas();
    Gera([](TF_GerarFrete& g) {
        EXPECT_FALSE(g.gbDigitado->Visible);
        EXPECT_TRUE(g.gbAutomatico->Visible);
        EXPECT_DOUBLE_EQ(g.edPesoNotas->Value(), 161) << "110 of the order without lots, 51 of the lot";
        EXPECT_DOUBLE_EQ(g.edValorTonelada->Value(), 500);
        EXPECT_EQ(g.lblTransportadora->Caption, "Transportes Rápidos");
        EXPECT_EQ(g.rgQuemPaga->ItemIndex(), 0) << "a manifest paid by the sender: Pago";
        g.ObservacaoTransporteClick();
        EXPECT_EQ(g.mmObservacao->Text(), "TRANSPORTE SUBCONTRATADO COM Transportes Rápidos, PROPRIETARIA DO VEICULO MARCA"
                                          " VOLVO, PLACA ABC-1234, UF MS");
        g.edNaturezaCargaAuto->SetText("2");
        // The stored TIPO_PRECO is the item index plus one, so index 2 becomes the 3 expected
        // below.
        g.rgTipoFrete->SetItemIndex(2);
        g.b_GerarFrete->click();
    });
    EXPECT_EQ(listados, "101:Pago,102:Pago");
    // Automatic freight has no typed price, and NVL turns a missing price id into 0 so that the
    // text can be compared.
    EXPECT_EQ(Lista("SELECT ID_NATUREZA_CARGA || ':' || TIPO_PRECO || ':' || NVL(ID_PRECO_FRETE, 0) || ':' || TRANSPORTADORA"
                    " FROM TALVO_PEC.FRETE_CTRC ORDER BY SEQUENCIAL_NOTA_SAIDA"),
              "2:3:0:9,2:3:0:9");
}

TEST_F(GerarFreteTest, EditingListsTheManifestsBillsInEveryStateFromTheFirstBillsDate)
{
    Frete(1, 41, "I", Variant(501));
    Frete(2, 42, "C", Variant(502));
    Frete(3, 43, "P");
    AbreNotas();
    ASSERT_EQ(notas->b_Exportacao_Frete->Caption, "CTRC");
    // With bills already present, the button opens this options form first, and its second button
    // leads on to the list.
    driver.OnModal("F_Nota_Faturada_CTRC", [](Form& f) {
        auto& o = dynamic_cast<TF_Nota_Faturada_CTRC&>(f);
        EXPECT_EQ(o.RadioGroup1->ItemIndex(), 0);
        o.SpeedButton2->click();
    });
    driver.OnModal("F_Fretes_CTRC", [this](Form& f) {
        auto& l = dynamic_cast<TF_Fretes_CTRC&>(f);
        EXPECT_TRUE(l.cbImpressos->Checked());
        EXPECT_TRUE(l.cbCancelados->Checked());
        auto& q = l.Q_Fretes;
        for (q.First(); !q.Eof(); q.Next())
            listados += (listados.empty() ? "" : ",") + q.FieldByName("NUMERO_CTRC").AsString();
        l.ModalResult = mrCancel;
    });
    notas->b_Exportacao_Frete->click();
    driver.Verify();
    EXPECT_EQ(listados, "41,42") << "bill 43 carries no invoice of the manifest";
}
