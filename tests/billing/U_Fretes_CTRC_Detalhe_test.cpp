/*
 * Drives the freight bill's detail form by setting fields of the bill and running the form's leave
 * handlers and clicks, then checks the bill's fields, the labels and the messages. The form works
 * on the list's Q_Fretes, so what a handler writes can be read there at once. Tests on a new bill
 * go through NovoFrete; those on a stored one insert it first, open the list and call
 * AlteraRegistro. Scripts for modal windows and expected messages are queued on the driver before
 * the step that raises them, because that step does not return until the window is closed.
 */
#include "FretesCTRCFixture.h"

#include "billing/U_Frete_CTRC_Nota.h"
#include "core/C_DetailGrid2.h"
#include "core/C_PesquisaGlobal2.h"
#include "platform/ui/Keys.h"
#include "platform/db/Errors.h"

using namespace platform::ui;
using platform::text::Variant;

namespace {

// Campo goes through the fixture's lista, so it and InformaPreco can be used only after the list
// has been opened. In NovoFrete that is done before the script runs.
class FretesCTRCDetalheTest : public FretesCTRCTest {
protected:
    // Opens the detail on a new bill and runs the script inside it; leaving discards the bill.
    void NovoFrete(const std::function<void(TF_Fretes_CTRC_Detalhe&)>& Script)
    {
        auto& w = AbreLista();
        F_Fretes_CTRC_Detalhe = Create<TF_Fretes_CTRC_Detalhe>(&w, w);
        Owned<TF_Fretes_CTRC_Detalhe> detalhe(F_Fretes_CTRC_Detalhe.get());
        // The script has to be queued before NovoRegistro, which shows the form and comes back
        // when ModalResult is set.
        driver.OnModal("F_Fretes_CTRC_Detalhe", [&](Form& f) {
            auto& d = dynamic_cast<TF_Fretes_CTRC_Detalhe&>(f);
            Script(d);
            // Queued after the script, so that the messages the script itself expects come first.
            // A new bill is an unsaved change, so closing asks whether to save, and the answer No
            // drops it.
            driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
            d.ModalResult = mrCancel;
        });
        detalhe->NovoRegistro(w.Q_Fretes);
    }
    // Gives the field of the record that the form is editing, so a test can enter a value or read
    // a handler's result without going through a control.
    platform::db::Field& Campo(const char* Nome) { return lista->Q_Fretes.FieldByName(Nome); }
    // The clerk enters the price edit, types the price and leaves it for the next amount.
    void InformaPreco(TF_Fretes_CTRC_Detalhe& d, int Preco)
    {
        // The focus must be on the price first, because it is the move to VALOR_SEC_CAT that fires
        // the price's leave. The handler may then move the focus again, so the active control
        // afterwards need not be VALOR_SEC_CAT.
        d.Campos.at("ID_PRECO_FRETE")->SetFocus();
        Campo("ID_PRECO_FRETE").SetAsInteger(Preco);
        d.Campos.at("VALOR_SEC_CAT")->SetFocus();
    }
};

}

TEST_F(FretesCTRCDetalheTest, ANewBillProposesItsNumberAndTheFirstPriceNeverBringsItsToll)
{
    // The stored bill 41 is what the proposal counts from: 41 + 1 gives 42.
    Frete(1, 41, "I");
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET IDENTIFICACAO_AMBIENTE_CTE = 2, CONTROLA_CTRC_EMPRESA = 1");
    NovoFrete([this](TF_Fretes_CTRC_Detalhe& d) {
        EXPECT_EQ(Campo("NUMERO_CTRC").AsInteger(), 42);
        EXPECT_EQ(Campo("SERIE").AsString(), "U");
        EXPECT_EQ(Campo("QUEMPAGA").AsInteger(), 0);
        EXPECT_EQ(Campo("TIPO_PRECO").AsInteger(), 3);
        EXPECT_EQ(d.PageControl1->ActivePage(), d.TabCTRC);
        // The weight goes in before the price because the freight value is computed from both.
        // 12500 kilos are 12.5 tonnes, and at 120,00 a tonne that makes 1500.
        Campo("PESO_FRETE").SetAsFloat(12500);
        InformaPreco(d, 1);
        EXPECT_EQ(Campo("VALOR_PEDAGIO").AsFloat(), 0) << "the first price shows, it brings no toll";
        // Leaving the price takes the clerk to the freight value, whose entry computes it.
        EXPECT_EQ(d.ActiveControl(), d.Campos.at("VALOR_SUBTOTAL"));
        EXPECT_EQ(Campo("VALOR_SUBTOTAL").AsFloat(), 1500);
        EXPECT_EQ(Campo("TIPO_PRECO").AsInteger(), 1);
        EXPECT_EQ(d.lblValorTonelada->Caption, "120,00");
        // A second price in the same session does bring its toll. The new freight value replaces
        // the 1500 instead of adding to it, and the base becomes 1000 + 12.5 = 1012.5.
        InformaPreco(d, 2);
        EXPECT_EQ(Campo("VALOR_PEDAGIO").AsFloat(), 12.5);
        EXPECT_EQ(Campo("VALOR_SUBTOTAL").AsFloat(), 1000);
        EXPECT_EQ(Campo("BASE_CALCULO").AsFloat(), 1012.5);
        EXPECT_EQ(d.rgTipoPreco->ItemIndex(), 1);
        // An unknown price code is not kept: after the message the field is emptied and the focus
        // goes back to it, so the clerk cannot move on with code 9.
        driver.ExpectMessage(MsgDlgType::Error, "Código preço frete inválido");
        InformaPreco(d, 9);
        EXPECT_TRUE(Campo("ID_PRECO_FRETE").IsNull());
        EXPECT_EQ(d.ActiveControl(), d.Campos.at("ID_PRECO_FRETE"));
    });
    driver.Verify();
}

TEST_F(FretesCTRCDetalheTest, AKnownVehicleFillsAndLocksItsFieldsAndAnUnknownOneFreesThem)
{
    // The make's name is longer than the bill's field for it, so that the cut can be checked as
    // well.
    db.Insert("TALVO_FRO.MARCA", {{"CODIGO_MARCA", 3}, {"DESCRICAO", "Mercedes-Benz do Brasil"}});
    db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 21}, {"DESCRICAO", "Truck baú refrigerado"},
                                        {"NUMERO_PLACA", "ABC1D23"}, {"UF_PLACA", "MS"}, {"PLACA_CARRETA", "XYZ9K87"},
                                        {"CODIGO_MARCA", 3}});
    // A vehicle whose make is not registered fills nothing but its description.
    db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 22}, {"DESCRICAO", "Carreta sem marca"},
                                        {"NUMERO_PLACA", "QWE4R56"}, {"UF_PLACA", "SP"}, {"CODIGO_MARCA", 8}});
    NovoFrete([this](TF_Fretes_CTRC_Detalhe& d) {
        // The four fields that come from the vehicle lock and change colour together. The plate's
        // city is not among them and has to stay open in both states.
        const auto travados = [&d](bool Travados) {
            for (const char* c : {"MARCA_VEICULO", "PLACA", "UF_PLACA_V", "PLACA_CARRETA"}) {
                EXPECT_EQ(d.Campos.at(c)->Enabled, !Travados) << c;
                EXPECT_EQ(d.Campos.at(c)->Color, Travados ? clInactiveBorder : clWindow) << c;
            }
            EXPECT_TRUE(d.Campos.at("ID_CIDADE_PLACA")->Enabled);
        };
        Campo("CODIGO_VEICULO").SetAsInteger(21);
        d.VeiculoExit();
        // The equipment's description cut to 30 characters, on the bill and beside the code.
        EXPECT_EQ(Campo("DESCRICAO_VEICULO").AsString(), "Truck baú refrigerado - ABC1D2");
        EXPECT_EQ(d.lblDescricaoVeiculo->Caption, Campo("DESCRICAO_VEICULO").AsString());
        // The make is cut to 15 characters, which leaves "Mercedes-Benz d"; the plates and the
        // state fit whole.
        EXPECT_EQ(Campo("MARCA_VEICULO").AsString() + "/" + Campo("PLACA").AsString() + "/" +
                      Campo("UF_PLACA_V").AsString() + "/" + Campo("PLACA_CARRETA").AsString(),
                  "Mercedes-Benz d/ABC1D23/MS/XYZ9K87");
        travados(true);
        for (const char* c : {"MARCA_VEICULO", "PLACA", "UF_PLACA_V", "PLACA_CARRETA"})
            Campo(c).Clear();
        // The fields were cleared first so that values left by vehicle 21 cannot pass for values
        // of 22. Make 8 has no row, so the plate and state stay empty although the equipment has
        // both. The vehicle itself is known, so the fields are locked all the same.
        Campo("CODIGO_VEICULO").SetAsInteger(22);
        d.VeiculoExit();
        EXPECT_EQ(Campo("DESCRICAO_VEICULO").AsString(), "Carreta sem marca - QWE4R56");
        EXPECT_TRUE(Campo("PLACA").IsNull() && Campo("UF_PLACA_V").IsNull()) << Campo("PLACA").AsString();
        travados(true);
        // No equipment has code 99. After the message the fields open again, so that a vehicle
        // outside the register can be typed in by hand.
        Campo("CODIGO_VEICULO").SetAsInteger(99);
        driver.ExpectMessage(MsgDlgType::Error, "O veículo informado não existe cadastrado no módulo patrimonial!");
        d.VeiculoExit();
        travados(false);
    });
}

TEST_F(FretesCTRCDetalheTest, TheIcmsFollowsTheBaseAndTheTotalAddsItWhenTheTakerPays)
{
    // This parameter is what makes the total include the tax; the expected totals below are the
    // base plus the ICMS.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET ICMS_PAGO_TOMADOR = 1");
    NovoFrete([this](TF_Fretes_CTRC_Detalhe& d) {
        // Calcula_Total has to run before the rate is left, because it sets the base that
        // AliquotaExit takes the tax from: 12% of 1000 is 120.
        Campo("VALOR_SUBTOTAL").SetAsFloat(1000);
        d.Calcula_Total();
        Campo("ALIQUOTA").SetAsFloat(12);
        d.AliquotaExit();
        EXPECT_DOUBLE_EQ(Campo("VALOR_ICMS").AsFloat(), 120);
        // The rate is not touched again. Calcula_Total alone brings the base to 1000 + 250 = 1250,
        // the tax to 150 and the total to 1400.
        Campo("VALOR_OUTROS").SetAsFloat(250);
        d.Calcula_Total();
        EXPECT_DOUBLE_EQ(Campo("BASE_CALCULO").AsFloat(), 1250);
        EXPECT_DOUBLE_EQ(Campo("VALOR_ICMS").AsFloat(), 150) << "a changed base recomputes its ICMS";
        EXPECT_DOUBLE_EQ(Campo("VALOR_TOTAL").AsFloat(), 1400);
        // The amounts add in cents: 0,10 + 0,20 is 0,30, with an ICMS of 0,036 the total 0,34.
        for (const char* zero : {"VALOR_SUBTOTAL", "VALOR_OUTROS"})
            Campo(zero).SetAsFloat(0);
        // The 12% rate is still on the bill, which is where the tax of 0,036 comes from; 0,336
        // then rounds to 0,34.
        Campo("VALOR_SEC_CAT").SetAsFloat(0.1);
        Campo("VALOR_DESPESAS").SetAsFloat(0.2);
        d.Calcula_Total();
        // Compared exactly on purpose. In doubles 0.1 + 0.2 is not equal to 0.3, so a plain sum
        // without rounding to cents would fail here.
        EXPECT_EQ(Campo("BASE_CALCULO").AsFloat(), 0.3);
        EXPECT_EQ(Campo("VALOR_TOTAL").AsFloat(), 0.34);
    });
}

TEST_F(FretesCTRCDetalheTest, TheCfopComesFromTheStatesOnceBothAreKnown)
{
    NovoFrete([this](TF_Fretes_CTRC_Detalhe& d) {
        Campo("ID_ENTIDADE_REMETENTE").SetAsInteger(20);
        d.RemetenteExit();
        EXPECT_EQ(d.Rotulos.at("UFRemetente")->Caption, "MS");
        EXPECT_EQ(d.Rotulos.at("ResponsavelSeguro")->Caption, "Responsável Seguro");
        // Just the remitter's state is known at this point. Leaving the nature of the cargo then
        // shows the message and aborts by exception, so the clerk's action stops there.
        Campo("ID_NATUREZA_CARGA").SetAsInteger(1);
        driver.ExpectMessage(MsgDlgType::Information, "U.F. do Destinatário inexistente ou não Informado!");
        EXPECT_THROW(d.NaturezaCargaExit(), platform::db::EAbort);
        Campo("ID_ENTIDADE_DESTINATARIO").SetAsInteger(10);
        d.DestinatarioExit();
        EXPECT_EQ(Campo("UF_DESTINATARIO").AsString(), "SP");
        EXPECT_EQ(Campo("ENDERECO_DESTINATARIO").AsString(), "Av. Paulista 1500");
        EXPECT_TRUE(d.Campos.at("CIDADE_DESTINATARIO")->ReadOnly) << "only an entity of type E types its address";
        // The same handler now goes through, because the recipient's leave has filled the second
        // state. From MS to SP the freight crosses a state border, hence a CFOP that begins with
        // 6.
        ASSERT_TRUE(d.NaturezaCargaExit());
        EXPECT_EQ(Campo("CODIGO_NATUREZA_OPERACAO").AsInteger(), 6353);
        EXPECT_EQ(d.lblNaturezaCarga->Caption, "CARNE BOVINA");
        // A missing nature is reported in another way than a missing state: the handler returns
        // false and throws nothing, so callers have to look at the result.
        Campo("ID_NATUREZA_CARGA").Clear();
        driver.ExpectMessage(MsgDlgType::Information, "A Natureza da Carga é de preenchimento Obrigatório!");
        EXPECT_FALSE(d.NaturezaCargaExit());
    });
    driver.Verify();
}

TEST_F(FretesCTRCDetalheTest, ObservationButtonsAddTheStandardTextAndTheFrozenLineWinsOverChilled)
{
    // The second description is stored with a trailing blank and still has to be recognised as
    // frozen.
    db.Insert("TALVO_VEN.TIPO_CONSERVACAO", {{"ID_TIPO_CONSERVACAO", 1}, {"DESCRICAO", "RESFRIADO"}});
    db.Insert("TALVO_VEN.TIPO_CONSERVACAO", {{"ID_TIPO_CONSERVACAO", 2}, {"DESCRICAO", "CONGELADO "}});
    db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 3001}, {"CODIGO_PRODUTO", 301}, {"ID_TIPO_CONSERVACAO", 2}});
    // With one chilled and one frozen product in play, a single conservation line may appear in
    // the observation, the frozen one.
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET ID_TIPO_CONSERVACAO = 1 WHERE SEQUENCIAL_PRODUTO = 3000");
    db.Insert("TALVO_VEN.ITEM_SAIDA_PRODUTO", {{"ID_ITEM_SAIDA_PRODUTO", 9}, {"SEQUENCIAL_NOTA_SAIDA", 501},
                                               {"SEQUENCIAL_PRODUTO", 3001}, {"QUANTIDADE", 1}, {"PESO", 1}});
    NovoFrete([this](TF_Fretes_CTRC_Detalhe& d) {
        Campo("NOTA_SAIDA_TRANSPORTADA_V").SetAsInteger(101);
        // The order of the clicks shows in the result: the second text is added after the first,
        // on a line of its own, and does not replace it.
        d.ObservacaoPadraoClick();
        d.ConservacaoClick();
        EXPECT_EQ(Campo("OBSERVACAO").AsString(), "FRETE CONFORME TABELA\r\nMANTER CONGELADO DE -25C A -15C ");
        // The standard text has 21 characters, and with a line break of 2 the observation would
        // grow to 116. The button refuses the whole text instead of pasting a part, and what was
        // typed stays as it was.
        Campo("OBSERVACAO").SetAsString(std::string(93, 'X'));
        driver.ExpectMessage(MsgDlgType::Information, "Não há espaço suficiente para colar a Observação padrão!!!");
        d.ObservacaoPadraoClick();
        EXPECT_EQ(Campo("OBSERVACAO").AsString(), std::string(93, 'X'));
    });
    driver.Verify();
}

TEST_F(FretesCTRCDetalheTest, AReleasedBillOpensWithItsPagesAndNoteButtonsDisabled)
{
    Frete(1, 41, "I");
    db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 21}, {"DESCRICAO", "Truck baú"}, {"NUMERO_PLACA", "ABC1D23"}});
    db->Execute("UPDATE TALVO_PEC.FRETE_CTRC SET LIBERADO = 1, CODIGO_VEICULO = 21");
    auto& w = AbreLista();
    // The bill is in situation I, which the list leaves out until this box is checked. Without it
    // Q_Fretes would not stand on the bill that AlteraRegistro opens.
    w.cbImpressos->check();
    F_Fretes_CTRC_Detalhe = Create<TF_Fretes_CTRC_Detalhe>(&w, w);
    Owned<TF_Fretes_CTRC_Detalhe> detalhe(F_Fretes_CTRC_Detalhe.get());
    driver.OnModal("F_Fretes_CTRC_Detalhe", [](Form& f) {
        auto& d = dynamic_cast<TF_Fretes_CTRC_Detalhe&>(f);
        // Being disabled does not keep the form from filling in: the names, the town and the
        // vehicle's description below are still looked up and shown.
        EXPECT_FALSE(d.TabCTRC->Enabled);
        EXPECT_FALSE(d.TabAdicionais->Enabled);
        EXPECT_FALSE(d.gbMercadoria->Enabled);
        EXPECT_FALSE(d.B_Adiciona->Enabled);
        EXPECT_EQ(d.Rotulos.at("NomeRemetente")->Caption, "Frigorífico Demonstração Ltda");
        EXPECT_EQ(d.Rotulos.at("CidadeEntrega")->Caption, "SÃO PAULO");
        EXPECT_EQ(d.lblDescricaoVeiculo->Caption, "Truck baú - ABC1D23");
        // No save question is queued here, unlike in NovoFrete, because nothing on the bill was
        // changed.
        d.ModalResult = mrCancel;
    });
    detalhe->AlteraRegistro(w.Q_Fretes);
    driver.Verify();
}

TEST_F(FretesCTRCDetalheTest, NotesKeepOneModelAModel1AIsNeverOwnAndTheOwnKeyIsFoundInTheCompanyAndSeries)
{
    Frete(1, 41, "P");
    db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 8501}, {"CHAVE_ACESSO", std::string(44, '5')}, {"SITUACAO", "A"}});
    // Company 2 gets a note with the same number 101 but another access key, all nines. A search
    // by number alone could bring that key to company 1's bill.
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Outra"}});
    db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 8999}, {"CHAVE_ACESSO", std::string(44, '9')}, {"SITUACAO", "A"}});
    db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 901}, {"CODIGO_EMPRESA", 2}, {"NOTA_SAIDA", 101},
                                       {"SERIE", "1"}, {"ID_NOTA_FISCAL", 8999}});
    auto& w = AbreLista();
    F_Fretes_CTRC_Detalhe = Create<TF_Fretes_CTRC_Detalhe>(&w, w);
    Owned<TF_Fretes_CTRC_Detalhe> detalhe(F_Fretes_CTRC_Detalhe.get());
    auto& notas = detalhe->Q_FreteCTRCNota;
    // The notes are opened without showing the form, so the dataset and its dialog's handlers are
    // driven directly. The dialog is taken after this call.
    detalhe->AbreNotas();
    auto& dialogo = *detalhe->DialogoNota;
    // Appending is enough to fill in the model and the bill's id; nothing has been typed yet.
    notas.Append();
    EXPECT_EQ(notas.FieldByName("MODELO_NF").AsString(), "55");
    EXPECT_EQ(notas.FieldByName("ID_FRETE_CTRC").AsInteger(), 1);
    EXPECT_ANY_THROW(notas.FieldByName("NUMERO_DOCUMENTO").SetAsString("10x")) << "a number that is not one is refused";
    // The refused text leaves the row in insertion, so the right number can be entered without
    // appending again.
    notas.FieldByName("NUMERO_DOCUMENTO").SetAsInteger(101);
    dialogo.NotaSaidaExit();
    EXPECT_EQ(notas.FieldByName("CHAVE_ACESSO_NFE").AsString(), std::string(44, '5'))
        << "company 1's note 101, not company 2's";
    // The first note has to be on the bill before the second is tried, since the rule on one model
    // compares the new note with those already there.
    notas.Post();
    notas.ApplyUpdates();
    notas.CommitUpdates();
    notas.Append();
    notas.FieldByName("MODELO_NF").SetAsString("1A");
    driver.ExpectMessage(MsgDlgType::Error,
                         "Não é possível inserir a nota com a espécie informada, pois já existe(m) nota(s) cadastras com "
                         "a espécie NFe!\rSomente é possível inserir notas com a mesma espécie.");
    // The refusal comes as a message followed by EAbort. By then the own-note flag is already 0,
    // and the row is still being inserted, which is why it can be read next and has to be
    // cancelled afterwards.
    EXPECT_THROW(notas.Post(), platform::db::EAbort);
    EXPECT_EQ(notas.FieldByName("NOTA_FISCAL_PROPRIA").AsInteger(), 0) << "model 1A is stored as not own";
    notas.Cancel();
    driver.Verify();
}

TEST_F(FretesCTRCDetalheTest, F3OnThePriceSearchesTheCompanysPricesAndTheChoiceRunsTheLeave)
{
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Outra"}});
    // A price of another company, which must not turn up in the search below.
    db.Insert("TALVO_PEC.PRECO_FRETE", {{"ID_PRECO_FRETE", 7}, {"CODIGO_EMPRESA", 2}, {"COMPLEMENTO_CIDADE", "ALHEIO"},
                                        {"TIPO_FRETE", 1}, {"VALOR_FRETE", 1}});
    NovoFrete([this](TF_Fretes_CTRC_Detalhe& d) {
        std::string listados;
        // The search window opens on top of the detail, so its script is queued from inside the
        // detail's own. It notes down the second column of each row, then goes to code 2 and
        // confirms.
        driver.OnModal("TF_PesquisaGlobal2", [&listados](Form& f) {
            auto& p = static_cast<TF_PesquisaGlobal2&>(f);
            for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
                listados += p.Query.Fields()[1].AsString() + " ";
            p.Query.Locate("Código", Variant(2));
            p.B_OK->click();
        });
        // The key runs the search from opening to choice before it returns. The description in the
        // label shows that the price's leave ran as well, since the test never calls it.
        d.Campos.at("ID_PRECO_FRETE")->key_down(VK_F3);
        EXPECT_EQ(listados, "CAPITAL INTERIOR ");
        EXPECT_EQ(Campo("ID_PRECO_FRETE").AsInteger(), 2);
        EXPECT_EQ(d.lblDescricaoPreco->Caption, "INTERIOR");
    });
    driver.Verify();
}

TEST_F(FretesCTRCDetalheTest, OnAStoredBillTheShowReadsThePriceSoTheUsersChangeBringsTheToll)
{
    Frete(1, 41, "P");
    db->Execute("UPDATE TALVO_PEC.FRETE_CTRC SET ID_PRECO_FRETE = 1");
    auto& w = AbreLista();
    F_Fretes_CTRC_Detalhe = Create<TF_Fretes_CTRC_Detalhe>(&w, w);
    Owned<TF_Fretes_CTRC_Detalhe> detalhe(F_Fretes_CTRC_Detalhe.get());
    driver.OnModal("F_Fretes_CTRC_Detalhe", [this](Form& f) {
        auto& d = dynamic_cast<TF_Fretes_CTRC_Detalhe&>(f);
        EXPECT_EQ(d.lblDescricaoPreco->Caption, "CAPITAL");
        // The 35 is the toll the bill was stored with. Showing the form looks up price 1 for its
        // description but leaves the bill's amounts alone.
        EXPECT_EQ(Campo("VALOR_PEDAGIO").AsFloat(), 35) << "reading the stored price changes nothing";
        // Price 1 was already read when the form was shown, so price 2 counts as a change and its
        // toll of 12.5 replaces the 35. On a new bill the first price entered brings none.
        InformaPreco(d, 2);
        EXPECT_EQ(Campo("VALOR_PEDAGIO").AsFloat(), 12.5);
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
        d.ModalResult = mrCancel;
    });
    detalhe->AlteraRegistro(w.Q_Fretes);
    driver.Verify();
}

TEST_F(FretesCTRCDetalheTest, AStoredBillShowsItsCarrierAndDriverAndLeavingTheirCodesWritesTheirNames)
{
    db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 10}, {"RAZAO_SOCIAL", "Cargas do Sul"}});
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 7}, {"NOME", "JOAO MOTORISTA"}});
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 8}, {"NOME", "PEDRO MOTORISTA"}});
    Frete(1, 41, "P");
    db->Execute("UPDATE TALVO_PEC.FRETE_CTRC SET TRANSPORTADORA = 9, CODIGO_MOTORISTA = 7");
    auto& w = AbreLista();
    F_Fretes_CTRC_Detalhe = Create<TF_Fretes_CTRC_Detalhe>(&w, w);
    Owned<TF_Fretes_CTRC_Detalhe> detalhe(F_Fretes_CTRC_Detalhe.get());
    driver.OnModal("F_Fretes_CTRC_Detalhe", [this](Form& f) {
        auto& d = dynamic_cast<TF_Fretes_CTRC_Detalhe&>(f);
        // Finds a text by its component name and gives its caption. The cast is to a reference, so
        // a component of another class throws instead of giving a null pointer.
        const auto nome = [&d](const char* Nome) { return dynamic_cast<DBText&>(*d.FindComponent(Nome)).Caption; };
        EXPECT_EQ(nome("DBTextTransportadora"), "Transportes Rápidos");
        EXPECT_EQ(nome("DBTextMotorista"), "JOAO MOTORISTA");
        // Leaving a code that was not changed must not put the record into a modified state, or
        // closing an untouched bill would ask to save it.
        d.TransportadoraExit();
        d.MotoristaExit();
        EXPECT_FALSE(lista->Q_Fretes.Modified()) << "the same names change nothing";
        // The names are written to the bill itself, not just shown, and the text on the form
        // follows the bill's field.
        Campo("TRANSPORTADORA").SetAsInteger(10);
        Campo("CODIGO_MOTORISTA").SetAsInteger(8);
        d.TransportadoraExit();
        d.MotoristaExit();
        EXPECT_EQ(Campo("RAZAO_SOCIAL_TRANSPORTADORA").AsString(), "Cargas do Sul");
        EXPECT_EQ(Campo("NOME_MOTORISTA").AsString(), "PEDRO MOTORISTA");
        EXPECT_EQ(nome("DBTextTransportadora"), "Cargas do Sul");
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
        d.ModalResult = mrCancel;
    });
    detalhe->AlteraRegistro(w.Q_Fretes);
    driver.Verify();
}

// A rural property's town is the one whose city id its postal code names.
TEST_F(FretesCTRCDetalheTest, TheRemittersRuralPropertyGivesItsNameTownAndRegistration)
{
    // The two towns are crossed on purpose: 77 is the ID_CIDADE of one and the CODIGO_CIDADE of
    // the other. The postal code's 77 has to match the first, so a lookup by the like-named column
    // would show DOURADOS/MS.
    db.Insert("TALVO_FIN.CIDADE", {{"CODIGO_CIDADE", 901}, {"ID_CIDADE", 77}, {"CIDADE", "OUTRA"}, {"UF", "PR"}});
    db.Insert("TALVO_FIN.CIDADE", {{"CODIGO_CIDADE", 77}, {"ID_CIDADE", 902}, {"CIDADE", "DOURADOS"}, {"UF", "MS"}});
    db.Insert("TALVO_FIN.CEP", {{"CEP", "79800-000"}, {"CODIGO_CIDADE", 77}});
    db.Insert("TALVO_PEC.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", 5}, {"ID_ENTIDADE", 10}, {"DESCRICAO", "Fazenda Sol"},
                                              {"CEP", "79800-000"}, {"INSCRICAO_PRODUTOR", "PR-123"}});
    NovoFrete([this](TF_Fretes_CTRC_Detalhe& d) {
        // The property is entered without a remitter. Its description takes the place of the
        // address, and its producer registration that of the IE.
        Campo("ID_PROPRIEDADE_REMETENTE").SetAsInteger(5);
        d.PropriedadeRemetenteExit();
        EXPECT_EQ(d.Rotulos.at("EnderecoRemetente")->Caption, "Fazenda Sol");
        EXPECT_EQ(d.Rotulos.at("CidadeRemetente")->Caption + "/" + d.Rotulos.at("UFRemetente")->Caption, "OUTRA/PR");
        EXPECT_EQ(d.Rotulos.at("IERemetente")->Caption, "PR-123");
    });
}
