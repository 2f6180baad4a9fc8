/*
 * Clicks through the billing console against a test database and checks, for each state of a
 * manifest, which message or dialog comes up and what is left in the tables. SetUp makes the
 * fixture's manifests billable; a test then changes that state by SQL, opens the console with
 * Mostra, ticks manifests with Marca, tells the driver which dialogs to answer and clicks. The
 * driver must know them before the click, since they come up while it runs. Afterwards Verify, the
 * number of notes and the weight difference on manifest 20 show how far the run got.
 */
#include "FaturamentoFixture.h"

#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Consulta_Pedidos.h"
#include "billing/U_Faturamento_Faturar.h"
#include "billing/U_VerificaPeso.h"
#include "core/U_Erro.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;

// The fixture's manifests dated today and apt to bill (plate and seal) on the console, with
// weighing 7 on the master: 2,000 kg net against the loads' gross weight of 2,013.333 kg.
class FaturarConsoleTest : public FaturamentoPacoteTest {
protected:
    // The base SetUp has to come first: the updates below change rows it has already inserted, and
    // an UPDATE on an empty table would pass unnoticed.
    void SetUp() override
    {
        FaturamentoPacoteTest::SetUp();
        db->SetServerClock(&servidor);
        db->SetCompany(Variant(1));
        // With "R" the button goes through the weighing and the confirmation; the last test
        // switches this to "P" and gets the order dialog instead.
        db.Insert("TALVO.CONFIG_TALVO", {{"FORMA_FATURAMENTO", "R"}});
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"GERA_DOC_SEM_VALIDADE_FISCAL", 0},
                                                {"OBRIGA_CONFERENCIA_PESAGEM", 1}});
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 1, REENTREGA = 0");
        // EXPEDIDO = 1 on the items makes them count in the load. Clearing it for order 221 alone,
        // as the hooks test does, takes the load from 2,013.333 to 1,893.333 kg.
        db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE_FATURAR = QUANTIDADE_PESO, EXPEDIDO = 1");
        // The tolerance runs from 200 kg short to 300 kg over. The starting weighing gives 2,000 -
        // 2,013.333 = -13.333 kg, which lies inside it and is recorded as 0.
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET PESO_MAXIMO_BALANCAO = 300, PESO_MINIMO_BALANCAO = 200, "
                    "DESABILITAR_PESAGEM_BALANCAO = 0, PESQUISA_AUTOMATICA_ROMANEIO = 0, ATIVAR_CONTROLE_DT_FATURAMENTO = 0");
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET DATA = :HOJE, PLACA_VEICULO = 'ABC1D23', UF_PLACA = 'MS', "
                    "NUMERO_LACRE = 'L1', CODIGO_MODALIDADE_FRETE = 0, SITUACAO = 'A'",
                    {{"HOJE", Variant(data)}});
        // The children 21 and 22 get no weighing of their own; their weight is compared through
        // the master's.
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET ID_PESAGEM = 7 WHERE SEQUENCIAL_ROMANEIO = 20");
        db.Insert("TALVO_PEC.PESAGEM", {{"ID_PESAGEM", 7}, {"CODIGO_EMPRESA", 1}, {"PESO_BRUTO", 10000}, {"TARA", 8000},
                                        {"PESO_LIQUIDO", 2000}, {"PLACA", "ABC1D23"}, {"DATA_CRIACAO", Variant(data)}});
    }

    // The console goes first, while the database it works on is still up. The server clock is
    // detached because the database holds a pointer to a member of this class, and derived members
    // are destroyed before those of the base.
    void TearDown() override
    {
        console.reset();
        db->SetServerClock(nullptr);
        FaturamentoPacoteTest::TearDown();
    }

    // Builds a fresh console and fills its list. Tests call it again after changing parameters or
    // manifests by SQL, so that the new console reads the changed rows.
    TF_Faturamento& Mostra()
    {
        console.reset();  // the earlier console releases its windows before the new one creates them
        console.reset(Create<TF_Faturamento>(nullptr));
        console->Show();
        // With the timer off, what happens in a test depends on its own clicks and not on elapsed
        // time.
        console->Timer1->SetEnabled(false);
        // The filter is ticked before the search, which reads it when it is clicked.
        console->cbAptosFaturar->SetChecked(true);
        console->B_Localiza->Click();
        return *console;
    }

    // Ticks a manifest by writing the selection field of the list's current row, so Mostra must
    // have run and found it. A manifest that isn't listed fails the ASSERT, which leaves this
    // helper but not the calling test.
    void Marca(int romaneio)
    {
        ASSERT_TRUE(console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(romaneio)));
        console->Q_Romaneio.Edit();
        console->Q_Romaneio.FieldByName("SELECAO_EDOC").SetAsInteger(1);
        console->Q_Romaneio.Post();
    }

    // Counts the whole table, without a filter on company or manifest, so a note that a test
    // inserts itself is counted too.
    std::int64_t Notas() { return db->Execute("SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA").rows[0][0].AsInt64(); }
    // Gives -1 when nothing has been recorded on manifest 20. That can't be mistaken for a
    // recorded value: a difference of -1 kg is within tolerance and would be stored as 0. So -1
    // means the run stopped before the comparison, and 0 that the comparison passed.
    double DiferencaPeso()
    {
        return db->Execute("SELECT NVL(DIFERENCA_PESO, -1) FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 20")
            .rows[0][0].AsFloat();
    }

    // Dates count in days, so 0.4 sets the clock 9 h 36 min after the start of the fixture's day.
    platform::text::SettableClock servidor{DateTime(data.Value() + 0.4)};
    // Declared after servidor because it is built from it; members are destroyed in reverse, so it
    // also lets go of the clock before the clock disappears.
    platform::text::ScopedClock local{servidor};
    ScriptedDriver driver;
    Owned<TF_Faturamento> console;
};

TEST_F(FaturarConsoleTest, RefusalsComeInTheirOrderAndWriteNothingButTheWeightDifference)
{
    struct Caso {
        std::vector<int> marcados;
        const char* preparo;
        MsgDlgType tipo;
        const char* mensagem;
        // Expected result of DiferencaPeso: -1 for a refusal before the weights are compared, 0
        // for one after a comparison within tolerance.
        double diferenca;
    };
    // The cases follow the order of the checks: each one passes those before it and stops at its
    // own. The change from -1 to 0 in the last column places the weight comparison between the
    // check of the gross weight and that of the approved orders. The last case meets no refusal
    // and reaches the confirmation.
    const Caso casos[] = {
        {{}, "", MsgDlgType::Warning, "Não foi selecionado um romaneio para gerar as notas fiscais.", -1},
        {{20, 21}, "", MsgDlgType::Warning, "É permitido selecionar apenas 1 romaneio para gerar as notas fiscais.", -1},
        {{20}, "UPDATE TALVO_VEN.ROMANEIO SET ID_PESAGEM = NULL WHERE SEQUENCIAL_ROMANEIO = 20",
         MsgDlgType::Error,
         "Atenção! Para este romaneio é obrigatório a pesagem do caminhão. Por favor, informe a pesagem para continuar com "
         "o faturamento!",
         -1},
        {{20}, "UPDATE TALVO_PEC.PESAGEM SET PESO_BRUTO = 0", MsgDlgType::Warning,
         "ATENÇÃO! A Pesagem número 7 do dia 09/12/2025 não possui \"Peso Bruto\" informado!", -1},
        {{20}, "UPDATE TALVO_VEN.PEDIDO SET SITUACAO = 'E' WHERE SEQUENCIAL_ROMANEIO IN (20, 21, 22)",
         MsgDlgType::Warning,
         "Todos os pedidos deste romaneio estão com a situação Pendente. \r\nPara faturar é necessário que haja pelo "
         "menos um pedido Aprovado.",
         0},
        {{20}, "", MsgDlgType::Information, "Confirma a geração do Faturamento ?", 0},
    };
    for (const Caso& c : casos) {
        // Undoes what the case before may have changed. Clearing the difference matters most: a 0
        // left over from an earlier run would otherwise pass for one written by this run.
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET ID_PESAGEM = 7, DIFERENCA_PESO = NULL WHERE SEQUENCIAL_ROMANEIO = 20");
        db->Execute("UPDATE TALVO_PEC.PESAGEM SET PESO_BRUTO = 10000");
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO <> 221");
        // Order 221 stays pending in the starting state, so the last case also shows that one
        // pending order among approved ones does not stop the run.
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET SITUACAO = 'E' WHERE SEQUENCIAL_PEDIDO = 221");
        if (*c.preparo)
            db->Execute(c.preparo);
        Mostra();
        for (int romaneio : c.marcados)
            Marca(romaneio);
        // The confirmation is answered No, so even the case that passes the checks bills nothing
        // and the count of notes stays 0 throughout.
        driver.ExpectMessage(c.tipo, c.mensagem, c.tipo == MsgDlgType::Information ? mrNo : mrOk);
        console->b_faturar->click();
        driver.Verify();
        EXPECT_EQ(Notas(), 0) << c.mensagem;
        EXPECT_EQ(DiferencaPeso(), c.diferenca) << c.mensagem;
    }
}

// The net weight is the weighing's own: gross less tare would be 2,000 kg, within the tolerance.
TEST_F(FaturarConsoleTest, ADivergentWeighingOpensTheReleaseAndClosingItAbortsTheRun)
{
    // 2,500 - 2,013.333 = 486.667 kg, above the 300 kg allowed, so the release dialog opens.
    db->Execute("UPDATE TALVO_PEC.PESAGEM SET PESO_LIQUIDO = 2500");
    Mostra();
    Marca(20);
    driver.OnModal("F_VerificaPeso", [](Form& form) {
        EXPECT_EQ(dynamic_cast<TF_VerificaPeso&>(form).lblDiferenca->Caption, "486,667");
        // The weighing's lines show the console's display formats.
        const auto linha = [&form](const char* nome) { return dynamic_cast<Label&>(*form.FindComponent(nome)).Caption; };
        // The point separates thousands and the comma decimals: the weighing's figures show whole
        // kilograms, the manifest's three decimals.
        EXPECT_EQ(linha("lblgbPesagem_TARA_PESAGEM"), "8.000");
        EXPECT_EQ(linha("lblgbPesagem_PESO_LIQUIDO_PESAGEM"), "2.500");
        EXPECT_EQ(linha("lblgbRomaneio_PESO_LIQUIDO_ROMANEIO"), "1.000,000");
        // Closing the form without a release ends the run, so no confirmation is scripted after
        // it.
        form.Close();
    });
    console->b_faturar->click();
    driver.Verify();
    // The difference is on the manifest although no release was given. The margin is needed
    // because the load's weight is not a round number of grams.
    EXPECT_NEAR(DiferencaPeso(), 486.667, 0.0005);
    EXPECT_EQ(Notas(), 0);
}

// The load of weighing 7 as the closing dialog left it: four hooks of 50 kg on the master, two
// pallets of 25 kg on child 21, and the pending order's item not shipped: 2,143.333 kg against
// 2,500 kg net. The truck was weighed partway at the boxes and finally at the rails.
TEST_F(FaturarConsoleTest, HooksPalletsAndUnshippedItemsMakeTheLoadAndAPartialWeighingSplitsItsDifference)
{
    // Items 1,893.333 + hooks 4 x 50 + pallets 2 x 25 = 2,143.333 kg. The difference is 2,500 -
    // 2,143.333 = 356.667 kg, beyond the 300 kg allowed, so the dialog opens.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET PESO_MEDIO_GANCHO = 50, PESO_MEDIO_PALLET = 25");
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET QUANTIDADE_GANCHO = 4 WHERE SEQUENCIAL_ROMANEIO = 20");
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET QUANTIDADE_PALLET = 2 WHERE SEQUENCIAL_ROMANEIO = 21");
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET EXPEDIDO = 0 WHERE SEQUENCIAL_PEDIDO = 221");
    // The product line's place 1 is also the place of the partial weighing set below, which is why
    // the items' 1,893.333 kg fall on the boxes' side and the rails are left with the hooks.
    db.Insert("TALVO_VEN.LINHA_PRODUTO", {{"SEQUENCIAL_LINHA", 1}, {"LOCAL_EMBARQUE", 1}});
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET SEQUENCIAL_LINHA = 1 WHERE SEQUENCIAL_PRODUTO = 70010");
    // The partial gross weight splits the net 2,500 kg in two: 9,000 - 7,500 = 1,500 kg loaded by
    // the first weighing and 10,000 - 9,000 = 1,000 kg after it.
    db->Execute("UPDATE TALVO_PEC.PESAGEM SET TARA = 7500, PESO_LIQUIDO = 2500, PESO_BRUTO_PARCIAL = 9000, "
                "LOCAL_PESAGEM_PARCIAL = 1, LOCAL_PESAGEM_FINAL = 2");
    Mostra();
    Marca(20);
    driver.OnModal("F_VerificaPeso", [](Form& form) {
        auto& f = dynamic_cast<TF_VerificaPeso&>(form);
        EXPECT_EQ(f.lblDiferenca->Caption, "356,667");
        // The two groups exclude each other: the split replaces the plain difference when there is
        // a partial gross weight, and the second half of the test checks the reverse.
        EXPECT_FALSE(f.gbDiferenca->Visible);
        ASSERT_TRUE(f.gbDiferencaLocal->Visible);
        // boxes: 9,000 - 7,500 - (1,893.333 + 50 of pallets); rails: 10,000 - 9,000 - 200 of hooks
        EXPECT_EQ(f.lblCaixaria->Caption, "Caixaria: -443,333 kg");
        EXPECT_EQ(f.lblTendal->Caption, "Tendal: 800,000 kg");
        // The two places add up to the overall difference: -443.333 + 800 = 356.667.
        EXPECT_EQ(f.lblTotal->Caption, "Total: 356,667 kg");
        form.Close();
    });
    console->b_faturar->click();
    driver.Verify();
    EXPECT_NEAR(DiferencaPeso(), 356.667, 0.0005);
    // Weighed in one go, the same load shows the plain difference.
    db->Execute("UPDATE TALVO_PEC.PESAGEM SET PESO_BRUTO_PARCIAL = NULL");
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET DIFERENCA_PESO = NULL");
    Mostra();
    Marca(20);
    driver.OnModal("F_VerificaPeso", [](Form& form) {
        auto& f = dynamic_cast<TF_VerificaPeso&>(form);
        EXPECT_TRUE(f.gbDiferenca->Visible);
        EXPECT_FALSE(f.gbDiferencaLocal->Visible);
        EXPECT_EQ(f.lblDiferenca->Caption, "356,667");
        form.Close();
    });
    console->b_faturar->click();
    driver.Verify();
    EXPECT_EQ(Notas(), 0);
}

// A company that weighs its expedition pallets adds, per manifest, the average tare of its items'
// pallets: 30 on the master's one item (its two boxes on one pallet), 50 on child 21's, and on child
// 22 one of three items on a pallet of 60, so 20. Without the parameter the pallets weigh nothing.
TEST_F(FaturarConsoleTest, TheWeighedPalletTareJoinsTheLoadOnlyForACompanyThatWeighsIt)
{
    // Without pallets this gives the same 486.667 kg as in the divergent weighing test, the figure
    // from which the tare is taken off.
    db->Execute("UPDATE TALVO_PEC.PESAGEM SET TARA = 7500, PESO_LIQUIDO = 2500");
    for (const auto& [pallet, tara] : {std::pair{1, 30}, std::pair{2, 50}, std::pair{3, 60}})
        db.Insert("TALVO_PCP.PALLET", {{"ID_PALLET", pallet}, {"TARA", tara}});
    // Each row is one box: the order item it belongs to, its own number, used as the key, and its
    // pallet. Boxes 1 and 2 share pallet 1, so a sum over boxes instead of pallets would count its
    // 30 kg twice.
    for (const auto& [lote, caixa, pallet] : {std::tuple{200, 1, 1}, std::tuple{200, 2, 1}, std::tuple{210, 3, 2},
                                              std::tuple{220, 4, 3}})
        db.Insert("TALVO_PCP.LOTE_ENTRADA", {{"ID_LOTE_ENTRADA", caixa}, {"ID_ITEM_PEDIDO_LOTE", lote},
                                             {"ID_PALLET_EXPEDICAO", pallet}});
    struct Caso {
        int ativo;
        const char* pallets;
        const char* diferenca;
        double registrada;
    };
    // 30 + 50 + 20 = 100 kg of pallets lowers the difference from 486.667 to 386.667 kg. Both are
    // above the 300 kg limit, so the dialog opens in both cases and its captions can be read.
    for (const Caso& c : {Caso{0, "0,000", "486,667", 486.667}, Caso{1, "100,000", "386,667", 386.667}}) {
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET ATIVAR_PESO_PALLET_EXPEDICAO = :ATIVO", {{"ATIVO", Variant(c.ativo)}});
        // Cleared so that the second case can't be satisfied by the value the first one recorded.
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET DIFERENCA_PESO = NULL");
        Mostra();
        Marca(20);
        driver.OnModal("F_VerificaPeso", [&c](Form& form) {
            const auto linha = [&form](const char* nome) { return dynamic_cast<Label&>(*form.FindComponent(nome)).Caption; };
            EXPECT_EQ(linha("lblgbMesmaPesagem_PESO_TOTAL_PALLET"), c.pallets) << c.ativo;
            EXPECT_EQ(dynamic_cast<TF_VerificaPeso&>(form).lblDiferenca->Caption, c.diferenca) << c.ativo;
            form.Close();
        });
        console->b_faturar->click();
        driver.Verify();
        EXPECT_NEAR(DiferencaPeso(), c.registrada, 0.0005) << c.ativo;
    }
}

TEST_F(FaturarConsoleTest, FaturarWithYesBillsTheManifestAndTheListShowsItBilled)
{
    // Removes the pending order, so that the manifest and its children hold nothing that has to
    // stay unbilled.
    db->Execute("DELETE TALVO_VEN.PEDIDO WHERE SITUACAO = 'E'");
    Mostra();
    Marca(20);
    driver.ExpectMessage(MsgDlgType::Information, "Confirma a geração do Faturamento ?", mrYes);
    driver.ExpectMessage(MsgDlgType::Information, "Processamento Concluído!");
    // Goes through Faturar1 and not b_faturar, which the other tests click; both lead to the same
    // confirmation.
    App().Perform(console.get(), [&] { console->Faturar1->Click(); });
    driver.Verify();
    EXPECT_EQ(Notas(), 3);
    // The search is repeated with the filter for billed manifests ticked, and the manifest must
    // now be listed with type F.
    console->cbFaturados->SetChecked(true);
    console->B_Localiza->Click();
    ASSERT_TRUE(console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(20)));
    EXPECT_EQ(console->Q_Romaneio.FieldByName("TIPO_ROMANEIO").AsString(), "F");
}

TEST_F(FaturarConsoleTest, AnAdvanceBilledContainerGoesThroughItsDialogOnly)
{
    // The container belongs to order 200, and that is enough to send the whole of manifest 20 down
    // the path of the advance note.
    db.Insert("TALVO_VEN.CONTAINER", {{"ID_CONTAINER", 1}, {"FATURAMENTO_ANTECIPADO", 1}, {"SEQUENCIAL_PEDIDO", 200}});
    db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 5000}, {"CODIGO_EMPRESA", 1}, {"SITUACAO", "I"}});
    // A gross weight of 0 is refused with a warning on the normal path. No such warning is
    // scripted here, so Verify also proves that this path leaves the weighing alone.
    db->Execute("UPDATE TALVO_PEC.PESAGEM SET PESO_BRUTO = 0");
    // One answer for each click: no value, note 0 and the existing note 5000. The three clicks
    // together may raise a single error message, and just the last one bills the order. A fourth
    // request would make at() throw.
    std::vector<std::optional<double>> respostas{std::nullopt, 0.0, 5000.0};
    std::size_t vez = 0;
    U_Faturamento::EscolheNotaAntecipada = [&](TF_Faturamento&) { return respostas.at(vez++); };
    Mostra();
    driver.ExpectMessage(MsgDlgType::Error, "ATENÇÃO! Nota Fiscal Antecipada não informada. O Faturamento será abortado.");
    for (std::size_t i = 0; i < respostas.size(); ++i) {
        Marca(20);
        console->b_faturar->click();
        EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO WHERE SITUACAO = 'F'").rows[0][0].AsInt64(),
                  i == 2 ? 1 : 0);
    }
    // The hook outlives the test and its lambda refers to local variables, so it must be cleared
    // before they go out of scope.
    U_Faturamento::EscolheNotaAntecipada = nullptr;
    driver.Verify();
    // The one note is the advance note inserted above: the order is billed against it and no new
    // one is created.
    EXPECT_EQ(Notas(), 1);
    EXPECT_EQ(DiferencaPeso(), -1);
}

TEST_F(FaturarConsoleTest, ExitTimeExportItemsAndFreightAreRefusedBeforeTheWeighingIsCompared)
{
    // The messages about export items show this description and not the product's code, so it
    // needs a known value.
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET DESCRICAO_FATURAMENTO = 'Contrafilé' WHERE CODIGO_PRODUTO = 7001");
    struct Caso {
        std::vector<std::string> preparo;
        const char* mensagem;
    };
    // An exit time that is empty or "0" counts as not filled in; an export manifest needs a second
    // one besides "08:10". The two export rows of 600 and 400 add up to the 1,000 to be billed,
    // yet the product isn't found until the items have MODO_EMBARQUE 'B'; with it the quantities
    // are compared, and 999 against 1,000 is refused. A freight of 0 is missing, while 150 is
    // present but still has to be calculated on the closing screen.
    const Caso casos[] = {
        {{"UPDATE TALVO_VEN.PARAMETROS SET HORA_SAIDA_FATURAMENTO = 1"},
         "O horário de saída deve ser preenchido manualmente no Romaneio antes de faturar\"."},
        {{"UPDATE TALVO_VEN.PARAMETROS SET HORA_SAIDA_FATURAMENTO = 1",
          "UPDATE TALVO_VEN.ROMANEIO SET HORARIO_SAIDA = '0' WHERE SEQUENCIAL_ROMANEIO = 20"},
         "O horário de saída deve ser preenchido manualmente no Romaneio antes de faturar\"."},
        {{"UPDATE TALVO_VEN.PARAMETROS SET HORA_SAIDA_FATURAMENTO = 1",
          "UPDATE TALVO_VEN.ROMANEIO SET HORARIO_SAIDA = '08:10', EXPORTACAO = 1 WHERE SEQUENCIAL_ROMANEIO = 20"},
         "O horário de saída \"Simples Remessa\" deve ser preenchido manualmente no Romaneio antes de faturar\"."},
        {{"UPDATE TALVO_VEN.ROMANEIO SET PLACA_VEICULO = NULL, NUMERO_LACRE = NULL WHERE SEQUENCIAL_ROMANEIO = 20"},
         "Para faturar o Romaneio deve estar com a situação \"Apto a Faturar\"."},
        {{"INSERT INTO TALVO_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_PEDIDO, CODIGO_PRODUTO, QUANTIDADE_EXPORTADA) VALUES (9001, 200, 7001, 600)",
          "INSERT INTO TALVO_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_PEDIDO, CODIGO_PRODUTO, QUANTIDADE_EXPORTADA) VALUES (9002, 200, 7001, 400)"},
         "ATENÇÃO! Produto : Contrafilé, não encontrato para o Faturamento!"},
        {{"INSERT INTO TALVO_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_PEDIDO, CODIGO_PRODUTO, QUANTIDADE_EXPORTADA) VALUES (9001, 200, 7001, 999)",
          "UPDATE TALVO_VEN.ITEM_PEDIDO SET MODO_EMBARQUE = 'B'"},
         "ATENÇÃO! O produto: Contrafilé, possui a quantidade a faturar de ( 1000 ) e a quantidade exportada de ( 999 ) !"},
        {{"UPDATE TALVO_VEN.PARAMETROS SET FECHAMENTO_FRETE_FATURAMENTO = 1",
          "UPDATE TALVO_VEN.ROMANEIO SET FRETE = 'E', VALOR_FRETE = 0"},
         "ATENÇÃO! Valor do Frete não informado no Romaneio."},
        {{"UPDATE TALVO_VEN.PARAMETROS SET FECHAMENTO_FRETE_FATURAMENTO = 1",
          "UPDATE TALVO_VEN.ROMANEIO SET FRETE = 'E', VALOR_FRETE = 150"},
         "ATENÇÃO! É necessário calcular o frete na tela de fechamento, antes de realizar o faturamento do Romaneio: 20"},
    };
    for (const Caso& c : casos) {
        // Restores the columns the cases touch. DIFERENCA_PESO isn't among them, because no case
        // gets far enough to write it.
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET HORA_SAIDA_FATURAMENTO = 0, FECHAMENTO_FRETE_FATURAMENTO = 0");
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET HORARIO_SAIDA = NULL, EXPORTACAO = NULL, FRETE = NULL, "
                    "PLACA_VEICULO = 'ABC1D23', NUMERO_LACRE = 'L1'");
        db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET MODO_EMBARQUE = NULL");
        db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO");
        for (const auto& sql : c.preparo)
            db->Execute(sql);
        Mostra();
        Marca(20);
        driver.ExpectMessage(MsgDlgType::Warning, c.mensagem);
        console->b_faturar->click();
        driver.Verify();
        EXPECT_EQ(Notas(), 0) << c.mensagem;
        // The weights are within tolerance here, so a comparison would have left 0; -1 shows that
        // the refusal came first.
        EXPECT_EQ(DiferencaPeso(), -1) << c.mensagem;
    }
}

// The customers of the master and of a child, one of them blocked at the registry before.
TEST_F(FaturarConsoleTest, ABlockedCustomerRefusesAndUnconsultedOnesAskForTheRelease)
{
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 1");
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 9501}, {"TIPO_PESSOA", "J"}, {"CGC", "55"}, {"UF", "MS"}});
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 9502}, {"TIPO_PESSOA", "J"}, {"CGC", "66"}, {"UF", "MS"}});
    // The blocked customer sits on an order of child 21 and the other on the master, so ticking
    // manifest 20 has to bring in the children's customers as well.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE = 9501 WHERE SEQUENCIAL_PEDIDO = 210");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE = 9502 WHERE SEQUENCIAL_PEDIDO = 200");
    db.Insert("TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE", {{"ID_HISTORICO_BLOQUEIO", 9001}, {"CODIGO_CLIENTE", 9501},
                                                       {"DATA", Variant(data)}, {"TIPO", "B"}});
    const auto fecha = [](Form& form) { form.Close(); };
    Mostra();
    Marca(20);
    driver.OnModal("F_FaturamentoConsultaClienteSefaz", fecha);
    // Just the blocked customer, 9501, is listed after the text; 9502 was looked at too but has no
    // block.
    driver.ExpectMessage(MsgDlgType::Error,
                         "OPERAÇÃO NÃO PERMITIDA! O Romaneio (20) possui Cliente(s) Bloqueado(s). \r9501");
    console->b_faturar->click();
    driver.Verify();

    // Without the block the registry, which cannot be reached here, leaves both not consulted.
    db->Execute("DELETE FROM TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE");
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 9001}, {"USERNAME", "OPERADOR"}});
    // No ends the run without another message. Yes asks for a release, which this user has no
    // permission to give, so both answers leave the manifest unbilled.
    for (const int resposta : {mrNo, mrYes}) {
        Marca(20);
        driver.OnModal("F_FaturamentoConsultaClienteSefaz", fecha);
        driver.ExpectMessage(MsgDlgType::Confirmation,
                             "Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o Romaneio para "
                             "Faturar?",
                             resposta);
        if (resposta == mrYes)
            driver.ExpectMessage(MsgDlgType::Warning, "Usuário sem permissão para Liberar Romaneio");
        console->b_faturar->click();
        driver.Verify();
    }
    EXPECT_EQ(Notas(), 0);
    EXPECT_EQ(DiferencaPeso(), -1);
    // The outcome of the consultation is stored on the order itself and stays there although the
    // run was refused.
    EXPECT_EQ(db->Execute("SELECT SITUACAO_SEFAZ_FATURAMENTO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 210")
                  .rows[0][0].AsString(),
              "N");
}

TEST_F(FaturarConsoleTest, OrderFilesWithoutAnExportAreReportedAndTheRunGoesOnToClearPendingSends)
{
    // Names an export that this test does not register, so producing the file must fail.
    db.Insert("TALVO_VEN.ARQUIVO_FATURAMENTO", {{"ID_ARQUIVO_FATURAMENTO", 9001}, {"COMANDO", "ex_arquivo_pedido_rede"}});
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 9501}, {"ID_ARQUIVO_FATURAMENTO", 9001}});
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE = 9501, SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 210");
    // Two sends of the same order that differ in their situation, 0 and 1; after the run one row
    // is left.
    db.Insert("TALVO_VEN.ENVIO_ARQUIVO_FATURAMENTO", {{"ID_ENVIO_ARQUIVO_FATURAMENTO", 9001}, {"SEQUENCIAL_PEDIDO", 210},
                                                      {"SITUACAO_ENVIO", 0}});
    db.Insert("TALVO_VEN.ENVIO_ARQUIVO_FATURAMENTO", {{"ID_ENVIO_ARQUIVO_FATURAMENTO", 9002}, {"SEQUENCIAL_PEDIDO", 210},
                                                      {"SITUACAO_ENVIO", 1}});
    Mostra();
    Marca(20);
    // The error is reported and does not end the run: the confirmation still follows. Answering No
    // there doesn't bring back the send that was cleared.
    driver.ExpectMessage(MsgDlgType::Error, "Não foi possível gerar os arquivos de Exportação de Pedido!");
    driver.ExpectMessage(MsgDlgType::Information, "Confirma a geração do Faturamento ?", mrNo);
    console->b_faturar->click();
    driver.Verify();
    EXPECT_EQ(db->Execute("SELECT ID_ENVIO_ARQUIVO_FATURAMENTO FROM TALVO_VEN.ENVIO_ARQUIVO_FATURAMENTO").rows.size(), 1u);
}

// Order 200 of a customer in MS configured for ICMS-ST retained before; the company has only
// 600 of the 1,000 kg in its entry notes with retention.
TEST_F(FaturarConsoleTest, MissingRetainedIcmsStAsksAndYesWritesTheAuditRow)
{
    // The audit log is switched off in the configuration, and the row checked at the end is
    // expected all the same.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET ATIVA_LOG_AUDITORIA = 0");
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET SEQUENCIAL_GRUPO_ICMS = 1, CODIGO_MATERIAL = 9700 WHERE CODIGO_PRODUTO = 7001");
    db.Insert("TALVO_MAT.ESTADO", {{"UF", "MS"}, {"CODIGO_REGIAO_UF", 5}});
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 9501}, {"UF", "MS"}});
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE = 9501 WHERE SEQUENCIAL_PEDIDO = 200");
    // The rule is found by three values together: the order's category 1, the product's group 1
    // and region 5, which is that of the customer's state.
    db.Insert("TALVO_VEN.ITEM_GRUPO_ICMS", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"SEQUENCIAL_GRUPO_ICMS", 1},
                                            {"DESTINO", 5}, {"CODIGO_SITUACAO_TRIBUTARIA", "060"},
                                            {"CALCULA_ICMSST_RETIDO_ANT", 1}});
    db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 9001}, {"CODIGO_EMPRESA", 1}});
    db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 9001}, {"SEQUENCIAL_ITEM_ENTRADA", 1},
                                         {"CODIGO_MATERIAL", 9700}, {"QUANTIDADE", 600}, {"VALOR_ICMS_ST_RETIDO", 10},
                                         {"BASE_CALCULO_ICMS_ST_RETIDO", 100}});
    EXPECT_EQ(U_Faturamento::UtilizaICMSSTRet(20), 1);
    // The second argument is the company whose entry notes are added up. 600 kg don't cover the
    // 1,000 of the order, and exactly 1,000 do. Company 0 has no entry notes, so it fails even
    // with enough stock at company 1.
    EXPECT_FALSE(U_Faturamento::VerificaICMSRetido(20, 1));
    db->Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET QUANTIDADE = 1000");
    EXPECT_TRUE(U_Faturamento::VerificaICMSRetido(20, 1));
    EXPECT_FALSE(U_Faturamento::VerificaICMSRetido(20, 0));
    db->Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET QUANTIDADE = 600");

    const char* pergunta = "O Romaneio selecionado possui ítens configurados para calcular o ICMS-ST Retido "
                           "Anteriormente, porém não foi encontrado quantidade suficiente destes produtos nas Notas de "
                           "Entrada! Deseja continuar?";
    Mostra();
    // Chooses the company whose entry notes the console is to check, the same one as in the direct
    // calls above.
    console->combo_empresas->SetKeyValue(Variant(1));
    // No stops at the question; Yes goes on to the confirmation, which is then declined so that
    // nothing is billed.
    for (const int resposta : {mrNo, mrYes}) {
        Marca(20);
        driver.ExpectMessage(MsgDlgType::Confirmation, pergunta, resposta);
        if (resposta == mrYes)
            driver.ExpectMessage(MsgDlgType::Information, "Confirma a geração do Faturamento ?", mrNo);
        console->b_faturar->click();
        driver.Verify();
    }
    const auto log = db->Execute("SELECT USUARIO, FORM, ACTION, OBSERVACAO FROM TALVO.LOG_TALVO").rows;
    // Two runs but one row: just the Yes writes it, and it stays although the billing was not
    // confirmed.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0][1].AsString(), "F_Faturamento");
    EXPECT_EQ(log[0][2].AsString(), "Insert");
    EXPECT_EQ(log[0][3].AsString(),
              "SEQUENCIAL_ROMANEIO 20 - ICMS-ST Retido Anteriormente não foi gerado para alguns itens porque não foi "
              "encontrado quantidade suficiente de alguns produtos nas Notas de Entrada.");
}

TEST_F(FaturarConsoleTest, BillingThroughTheOrderDialogOpensItOnTheManifest)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET FORMA_FATURAMENTO = 'P'");
    Mostra();
    int aberturas = 0;
    // The counter proves that the dialog opened once, and the query's parameter that it opened on
    // the ticked manifest.
    driver.OnModal("TF_Faturamento_Consulta_Pedidos", [&aberturas](Form& janela) {
        ++aberturas;
        EXPECT_EQ(static_cast<TF_Faturamento_Consulta_Pedidos&>(janela)
                      .Q_Pedidos.ParamByName("SEQUENCIAL_ROMANEIO").AsInteger(), 20);
        janela.Close();
    });
    Marca(20);
    console->b_faturar->click();
    driver.Verify();
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(Notas(), 0);
    // In this mode the console itself neither compares the weights nor asks for a confirmation;
    // closing the dialog leaves the manifest as it was.
    EXPECT_EQ(DiferencaPeso(), -1);
}
