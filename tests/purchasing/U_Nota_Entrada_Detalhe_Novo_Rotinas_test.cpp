/*
 * Exercises the header window's routines that derive or guard values of an invoice: sums and
 * weights from its items, the block by a finished inventory, the reimbursement of supplier
 * advances and the category's transport defaults. The base fixture stores an invoice, opens the
 * list and binds its dataset as the header's MainTable; the derived fixtures add their own rows
 * around that. Results are read from the stored row through Gravado or from the dataset through
 * Campo, and the two can differ while an edit has not been posted. Rows that the window reads when
 * opening must therefore be stored before Abre is called.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

using namespace platform::ui;
using platform::db::DatasetState;
using platform::text::Variant;

namespace {

constexpr int kNotaRotinas = 98480;

// Opening is left to Abre instead of a SetUp, so that a test can first store what the window
// should find and choose the header's columns.
class RotinasCabecalhoTest : public NotaEntradaTest {
protected:
    void TearDown() override
    {
        lista.reset();
        NotaEntradaTest::TearDown();
    }

    // Stores the invoice before the list is shown and searched, then binds the header to the row
    // found. Extra holds header columns with their values. The ASSERT ends only this helper, not
    // the calling test, which would go on with MainTable unset.
    void Abre(std::map<std::string, Variant> Extra = {})
    {
        Nota(kNotaRotinas, "A", Extra);
        lista = Lista();
        lista->Show();
        lista->btnLocalizaClick(nullptr);
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaRotinas)));
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
    }
    // Inserts the two keys alone and then updates the given columns one at a time, so a column
    // left out is not set by the test. The name is spliced into the SQL while the value is bound,
    // which lets an empty Variant store Null.
    void Item(int Sequencial, const std::map<std::string, Variant>& Colunas)
    {
        db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", kNotaRotinas}, {"SEQUENCIAL_ITEM_ENTRADA", Sequencial}});
        for (const auto& [coluna, valor] : Colunas)
            db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET " + coluna + " = :V WHERE SEQUENCIAL_ITEM_ENTRADA = :K",
                                 {{"V", valor}, {"K", Variant(Sequencial)}});
    }
    // Reads the dataset, so it shows values that have not been posted; Gravado reads the table and
    // shows only what was saved.
    double Campo(const char* Nome) { return lista->Q_Nota_Entrada.FieldByName(Nome).AsFloat(); }
    std::string Gravado(const std::string& Coluna)
    {
        return Valor("SELECT " + Coluna + " FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                     std::to_string(kNotaRotinas));
    }

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    Owned<TF_Nota_Entrada_Novo> lista;
};

// The sums are 5.25 + 4.75 = 10, 30 + Null = 30 and 12.10 + 7.90 = 20.
TEST_F(RotinasCabecalhoTest, TheItemsStFreightAndImportTaxAreSavedIntoTheHeaderWhichStaysInEdit)
{
    Abre();
    Item(1, {{"VALOR_ICMS_ST", Variant(5.25)}, {"VALOR_FRETE", Variant(30)}, {"VALOR_IMPOSTO_IMPORTACAO", Variant(12.10)}});
    Item(2, {{"VALOR_ICMS_ST", Variant(4.75)}, {"VALOR_FRETE", Variant()}, {"VALOR_IMPOSTO_IMPORTACAO", Variant(7.90)}});
    // An item with none of the amounts must not turn the sums into Null.
    Item(3, {});
    Cabecalho().AtualizaValorNota();
    EXPECT_EQ(Gravado("SUBSTITUICAO_ICMS"), "10");
    EXPECT_EQ(Gravado("FRETE"), "30");
    EXPECT_EQ(Gravado("VALOR_IMPOSTO_IMPORTACAO"), "20");
    EXPECT_EQ(Gravado("VALOR_TOTAL"), "100") << "the total is not recomputed";
    // The values are already in the table, yet the dataset is in edit again, so the user can go on
    // typing without reopening the invoice.
    EXPECT_EQ(lista->Q_Nota_Entrada.State(), DatasetState::Edit);
}

TEST_F(RotinasCabecalhoTest, AnInvoiceWithoutItemsGetsZeroAmountsFromThem)
{
    // The amounts start above zero so that the zeros below prove a write instead of an untouched
    // column.
    Abre({{"FRETE", Variant(8)}, {"SUBSTITUICAO_ICMS", Variant(3)}});
    Cabecalho().AtualizaValorNota();
    EXPECT_EQ(Gravado("FRETE"), "0");
    EXPECT_EQ(Gravado("SUBSTITUICAO_ICMS"), "0");
}

// Net weight: KG by quantity, else boxes (or quantity) by the product's net weight unless the product counts
// the shipped quantity; tare once per row; an item without a product does not count.
TEST_F(RotinasCabecalhoTest, TheWeightsComeFromTheItemsThatAreProducts)
{
    db.Insert("TALVO_VEN.EMBALAGEM", {{"ID_EMBALAGEM", 3}, {"PESO", 0.5}});
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 1}, {"CODIGO_MATERIAL", 101}, {"PESO_LIQUIDO", 2},
                                    {"QUANTIDADE_EMBALAGEM", 4}, {"EMBALAGEM_INDIVIDUAL", 0.25},
                                    {"ID_EMBALAGEM", 3}, {"EMBALAGEM_COLETIVA", 1}});
    // The net weight of 9 must be ignored because this product counts the shipped quantity: 7
    // units weigh 7, not 63.
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 2}, {"CODIGO_MATERIAL", 102}, {"PESO_LIQUIDO", 9},
                                    {"APURACAO_QUANTIDADE_EXPEDIDA", 1}});
    // Packaging 99 is not stored. The product still adds its net 5 * 3 = 15 but no tare.
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 3}, {"CODIGO_MATERIAL", 103}, {"PESO_LIQUIDO", 3},
                                    {"ID_EMBALAGEM", 99}});
    Abre();
    Item(1, {{"CODIGO_MATERIAL", Variant(101)}, {"CODIGO_UNIDADE_MEDIDA", Variant("KG")}, {"QUANTIDADE", Variant(40)}});
    // Both quantities are given to show that the boxes win: 6 * 2 = 12, not 10 * 2 = 20.
    Item(2, {{"CODIGO_MATERIAL", Variant(101)}, {"CODIGO_UNIDADE_MEDIDA", Variant("CX")}, {"QUANTIDADE", Variant(10)}, {"QUANTIDADE_CAIXA", Variant(6)}});
    Item(3, {{"CODIGO_MATERIAL", Variant(102)}, {"CODIGO_UNIDADE_MEDIDA", Variant("UN")}, {"QUANTIDADE", Variant(7)}});
    Item(4, {{"CODIGO_MATERIAL", Variant(103)}, {"CODIGO_UNIDADE_MEDIDA", Variant("UN")}, {"QUANTIDADE", Variant(5)}});
    // Material 999 has no product; its 1000 KG would swamp the result if it were counted.
    Item(5, {{"CODIGO_MATERIAL", Variant(999)}, {"CODIGO_UNIDADE_MEDIDA", Variant("KG")}, {"QUANTIDADE", Variant(1000)}});
    // PesoNota writes into the dataset's fields, so the edit state has to be set before the call.
    lista->Q_Nota_Entrada.Edit();
    Cabecalho().PesoNota();
    // Net 40 + 6*2 + 7 + 5*3 = 74; tare (4*0.25 + 0.5 + 1) = 2.5 on each of the two rows of material 101.
    EXPECT_DOUBLE_EQ(Campo("PESO_LIQUIDO"), 74);
    // Net 74 plus the tare of 2.5 on two rows gives 79.
    EXPECT_DOUBLE_EQ(Campo("PESO_BRUTO"), 79);
}

// Weights left over from earlier must be replaced by zero when the only item is not a product.
TEST_F(RotinasCabecalhoTest, AnInvoiceWithoutProductsWeighsNothing)
{
    Abre({{"PESO_LIQUIDO", Variant(12)}, {"PESO_BRUTO", Variant(13)}});
    Item(1, {{"CODIGO_MATERIAL", Variant(999)}, {"QUANTIDADE", Variant(3)}});
    lista->Q_Nota_Entrada.Edit();
    Cabecalho().PesoNota();
    EXPECT_EQ(Campo("PESO_LIQUIDO"), 0);
    EXPECT_EQ(Campo("PESO_BRUTO"), 0);
}

// The entry is dated the day before today; the inventory of material 101 counts in the company's warehouse 5.
class InventarioFinalizadoTest : public RotinasCabecalhoTest {
protected:
    void SetUp() override
    {
        RotinasCabecalhoTest::SetUp();
        // With 'N' the entry moves no stock, the case in which inventories are checked; the block
        // disappears once this is 'S'.
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET ATUALIZA_ESTOQUE_ENTRADA = 'N'");
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 101}, {"NOME", "Sal grosso"}});
        // The inventory refers to the product by SEQUENCIAL_PRODUTO, 11, and not by its code, 1;
        // the two differ so that a mix-up would show.
        db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 1}, {"SEQUENCIAL_PRODUTO", 11}, {"CODIGO_MATERIAL", 101}});
        db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 5}, {"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 6}, {"CODIGO_EMPRESA", 2}});
        Abre();
        Item(1, {{"CODIGO_MATERIAL", Variant(101)}});
    }
    // Dates are given as days from the entry date and may be fractions: 0 is the entry day itself,
    // -10 ten days earlier and 0.5 noon of the entry day.
    void Inventario(int Id, int Situacao, double BaseDias, double FimDias, int Almoxarifado = 5)
    {
        const platform::text::DateTime entrada = platform::text::Today() - 1;
        db.Insert("TALVO_PCP.INVENTARIO", {{"ID_INVENTARIO", Id}, {"SITUACAO", Situacao},
                                           {"CODIGO_ALMOXARIFADO", Almoxarifado},
                                           {"DATA_BASE_ESTOQUE", Variant(entrada + BaseDias)},
                                           {"DATA_FIM_CONTAGEM", Variant(entrada + FimDias)}});
        db.Insert("TALVO_PCP.INVENTARIO_PRODUTO", {{"ID_INVENTARIO", Id}, {"SEQUENCIAL_PRODUTO", 11}});
    }
    static std::string Mensagem(const std::string& Operacao, int Id)
    {
        return "Atenção! Não é possível " + Operacao + " a Nota pois existe o Inventário " + std::to_string(Id) +
               " finalizado com data posterior a data de Entrada da Nota.";
    }
    // Whether the operation is blocked; a block shows its message with the inventory given.
    bool Bloqueia(const std::string& Operacao, int Id)
    {
        // The message is scripted before the answer is known. If the operation is blocked, it must
        // have been shown; if not, the expectation must be left over, which proves that no message
        // appeared. Either way the result and the dialog are checked against each other.
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Error, Mensagem(Operacao, Id));
        const bool bloqueia = Cabecalho().ExisteInventarioFinalizado(Operacao);
        if (bloqueia)
            driver.Verify();
        else
            ExpectNeverAsked(driver, "Dialog never asked: Error \"" + Mensagem(Operacao, Id) + "\"\n");
        return bloqueia;
    }
};

TEST_F(InventarioFinalizadoTest, TheBaseDayOfTheInventoryBlocksReopeningButNotClosing)
{
    db.Insert("TALVO_PCP.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"UTILIZA_DATA_BASE_INVENTARIO", 1}});
    // Counting ends five days after the entry, which would block closing if the end of counting
    // decided; here the base date, equal to the entry date, decides instead.
    Inventario(30, 2, 0, 5);
    EXPECT_FALSE(Bloqueia("Fechar", 30));
    EXPECT_TRUE(Bloqueia("Reabrir", 30));
    // One day later the base date lies after the entry, and now closing is blocked too.
    db.Session().Execute("UPDATE TALVO_PCP.INVENTARIO SET DATA_BASE_ESTOQUE = DATA_BASE_ESTOQUE + 1");
    EXPECT_TRUE(Bloqueia("Fechar", 30));
}

TEST_F(InventarioFinalizadoTest, WithoutTheBaseDateTheEndOfCountingDecidesAndTheFirstInventoryIsNamed)
{
    // Inventory 41 is stored first, yet 40 is the one named. Both base dates lie ten days before
    // the entry, so only the end of counting can cause the block.
    Inventario(41, 2, -10, 1);
    Inventario(40, 2, -10, 2);
    EXPECT_TRUE(Bloqueia("Fechar", 40));
    EXPECT_TRUE(Bloqueia("Reabrir", 40));
}

TEST_F(InventarioFinalizadoTest, AnInvoiceCreatedOnItsEntryDayIsBlockedFromReopeningUpToTheEndOfCounting)
{
    // Counting ends at noon of the entry day, so it is not later than that day, and closing stays
    // allowed throughout.
    Inventario(50, 2, -10, 0.5);
    EXPECT_FALSE(Bloqueia("Reabrir", 50)) << "the count ended on the entry day";
    // Created at 06:00 of the entry day, before the count ended at 12:00, so reopening is blocked.
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET DATA_CRIACAO = DATA_ENTRADA + 0.25");
    EXPECT_TRUE(Bloqueia("Reabrir", 50));
    EXPECT_FALSE(Bloqueia("Fechar", 50));
    // Moved to 18:00, after the end of counting, and the block is gone.
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET DATA_CRIACAO = DATA_ENTRADA + 0.75");
    EXPECT_FALSE(Bloqueia("Reabrir", 50)) << "created after the count ended";
}

TEST_F(InventarioFinalizadoTest, OnlyFinishedInventoriesOfTheCompanyForAnEntryThatMovesNoStockBlock)
{
    // Dated well after the entry, so its status 1, not finished, is all that keeps it from
    // blocking.
    Inventario(60, 1, 5, 5);
    // Finished and late enough, but in warehouse 6, which belongs to company 2.
    Inventario(61, 2, 5, 5, 6);
    EXPECT_FALSE(Bloqueia("Fechar", 60));
    Inventario(62, 2, 5, 5);
    // Inventory 62 meets the other conditions, so the category's 'S' alone lifts the block.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET ATUALIZA_ESTOQUE_ENTRADA = 'S'");
    EXPECT_FALSE(Bloqueia("Fechar", 62));
}

TEST_F(InventarioFinalizadoTest, ClosingStopsAtTheInventoryBeforeTheDivergenceCheck)
{
    Inventario(70, 2, 5, 5);
    Cabecalho().ativaDesativaTela(true);
    // The click below must act as a closing; the caption confirms that the window is in that state
    // before the test relies on it.
    ASSERT_EQ(Cabecalho().b_conferir_nota->Caption, "&Fechar Nota");
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, Mensagem("Fechar", 70));
    EXPECT_THROW(Cabecalho().b_conferir_notaClick(Cabecalho().b_conferir_nota), platform::db::EAbort);
    driver.Verify();
    // The abort comes before anything is changed: the invoice is still open in the table and the
    // operation type is still "N".
    EXPECT_EQ(Gravado("SITUACAO"), "A");
    EXPECT_EQ(Cabecalho().Tipo_Operacao, "N");
}


// Advance 7001 of 300.00 was linked to the invoice for 100.00 and is reimbursed by a receivable of 30.00 still open:
// 300 - 100 - 30 leaves 170.00, less the 30.00 still open 140.00 to compensate. Advance 7002 is used up, 7003 is of another supplier, 7004 of another invoice.
class RessarcimentoAutomaticoTest : public RotinasCabecalhoTest {
protected:
    void SetUp() override
    {
        RotinasCabecalhoTest::SetUp();
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 501}, {"CGC", "99888777000100"}});
        Adiantamento(7001, 500, 300, 100, kNotaRotinas);
        Adiantamento(7002, 500, 50, 50, kNotaRotinas);
        Adiantamento(7003, 501, 80, 0, kNotaRotinas);
        // The next number stands for another invoice, with the same supplier and an unused amount,
        // so only the invoice link excludes this advance.
        Adiantamento(7004, 500, 90, 0, kNotaRotinas + 1);
        db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 8001}, {"CODIGO_EMPRESA", 1},
                                               {"VALOR", 30}, {"SITUACAO", "A"}});
        db.Insert("TALVO_FIN.ADIANTAMENTO_RESARCIMENTO", {{"ID_ADIANTAMENTO_FORNECEDOR", 7001},
                                                          {"SEQUENCIAL_TITULO_RECEBER", 8001}});
    }
    // One number serves as the key of the payable, of the advance and of the due date that links
    // it to the invoice. Usado goes into VALOR_PAGO of that link, so what is left of an advance is
    // Valor less Usado, before reimbursements.
    void Adiantamento(int Titulo, int Fornecedor, double Valor, double Usado, int NotaVinculada)
    {
        db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", Titulo}, {"CODIGO_EMPRESA", 1},
                                             {"CODIGO_FORNECEDOR", Fornecedor}, {"ORIGEM", "A"}, {"VALOR", Valor},
                                             {"SEQUENCIAL_NOTA_ENTRADA", NotaVinculada}});
        db.Insert("TALVO_FIN.ADIANTAMENTO_FORNECEDOR", {{"ID_ADIANTAMENTO_FORNECEDOR", Titulo},
                                                        {"SEQUENCIAL_TITULO_PAGAR", Titulo}, {"VALOR_ADIANTAMENTO", Valor}});
        db.Insert("TALVO_MAT.VENCIMENTOS_NOTA", {{"SEQUENCIAL_VENCIMENTO", Titulo}, {"SEQUENCIAL_TITULO_PAGAR", Titulo},
                                                 {"SEQUENCIAL_NOTA_ENTRADA", NotaVinculada}, {"VALOR_PAGO", Usado}});
    }
    // The reimbursement written with the mode and the amount already on the invoice.
    double Calcula(const std::string& Modo, double Anterior)
    {
        // The mode is set directly on the window, bypassing the company's parameter, and the
        // earlier amount is written first because mode "P" behaves differently when it is zero.
        Cabecalho().V_Ressarcimento_Automatico = Modo;
        lista->Q_Nota_Entrada.Edit();
        lista->Q_Nota_Entrada.FieldByName("VALOR_RESSARCIMENTO").SetAsFloat(Anterior);
        Cabecalho().CalculaRessarcimentoAutomatico();
        return Campo("VALOR_RESSARCIMENTO");
    }
    // 270,00 is the advance of 300 less the receivable of 30. The 100,00 does not follow
    // VALOR_PAGO, as it stays the same in the test that raises that column to 270.
    static constexpr const char* kPergunta =
        "O(s) adiantamentos(s) selecionados(s) de (R$ 270,00) ultrapassam o Valor do Acerto (R$ 100,00), restando um "
        "Saldo a Compensar de (R$ 140,00).  Deseja gerar um ressarcimento neste valor?";
};

// Mode "S" writes the balance without asking, "N" writes zero even over an existing amount, and
// "P" asks only when the invoice has no amount yet.
TEST_F(RessarcimentoAutomaticoTest, TheBalanceLeftOnTheInvoicesAdvancesIsWrittenByTheMode)
{
    Abre();
    EXPECT_DOUBLE_EQ(Calcula("S", 0), 140);
    // Only advance 7001 passes all the filters; the query still holds the rows of the calculation
    // just made.
    EXPECT_EQ(Cabecalho().Qr_Ressarcimento.RecordCount(), 1) << "used-up, foreign and other invoices' advances left out";
    EXPECT_DOUBLE_EQ(Calcula("P", 12), 140) << "an amount already there is overwritten without a question";
    EXPECT_DOUBLE_EQ(Calcula("N", 12), 0);
    EXPECT_EQ(lista->Q_Nota_Entrada.State(), DatasetState::Edit);
}

TEST_F(RessarcimentoAutomaticoTest, AskedModeWritesTheBalanceOnlyOnYes)
{
    Abre();
    // A new driver for each answer keeps the expectations apart. Calcula puts the amount back to 0
    // each time, so the question comes up in both rounds.
    for (const int resposta : {mrNo, mrYes}) {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Confirmation, kPergunta, resposta);
        EXPECT_DOUBLE_EQ(Calcula("P", 0), resposta == mrYes ? 140 : 0);
        driver.Verify();
    }
}

// Without a balance zero is written; an invoice without a reimbursement is still asked, over nothing.
TEST_F(RessarcimentoAutomaticoTest, WithoutABalanceZeroIsWritten)
{
    // 300 - 270 - 30 leaves nothing to compensate.
    db.Session().Execute("UPDATE TALVO_MAT.VENCIMENTOS_NOTA SET VALOR_PAGO = 270 WHERE SEQUENCIAL_TITULO_PAGAR = 7001");
    Abre();
    // The amount of 5 already on the invoice suppresses the question, so no answer is scripted; it
    // is still replaced by zero.
    EXPECT_DOUBLE_EQ(Calcula("P", 5), 0);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation,
                         "O(s) adiantamentos(s) selecionados(s) de (R$ 0,00) ultrapassam o Valor do Acerto (R$ 100,00), "
                         "restando um Saldo a Compensar de (R$ 0,00).  Deseja gerar um ressarcimento neste valor?",
                         mrYes);
    EXPECT_DOUBLE_EQ(Calcula("P", 0), 0);
    driver.Verify();
}

// A missing parameter row and a Null in the column both count as "N"; any caller can rely on
// getting a mode back in these cases.
TEST_F(RessarcimentoAutomaticoTest, TheCompanysModeIsOffWithoutParameters)
{
    EXPECT_EQ(U_Nota_Entrada_Detalhe_Novo::LeRessarcimentoAutomatico(Variant(1)), "N");
    db.Insert("TALVO_MAT.PARAMETRO_MATERIAIS", {{"CODIGO_EMPRESA", 1}, {"RESSARCIMENTO_AUTOMATICO", "P"}});
    EXPECT_EQ(U_Nota_Entrada_Detalhe_Novo::LeRessarcimentoAutomatico(Variant(1)), "P");
    db.Session().Execute("UPDATE TALVO_MAT.PARAMETRO_MATERIAIS SET RESSARCIMENTO_AUTOMATICO = NULL");
    EXPECT_EQ(U_Nota_Entrada_Detalhe_Novo::LeRessarcimentoAutomatico(Variant(1)), "N");
}


// Category 10 carries freight type '1' and transport modality 7 (code 3) as its defaults.
class TransporteCategoriaTest : public RotinasCabecalhoTest {
protected:
    void SetUp() override
    {
        RotinasCabecalhoTest::SetUp();
        // The key 7 and the code 3 differ on purpose: the category stores the key, while the
        // invoice must receive the code.
        db.Insert("TALVO_MAT.MODALIDADE_TRANSPORTE", {{"ID_MODALIDADE_TRANSPORTE", 7}, {"CODIGO_MODALIDADE_TRANSPORTE", 3},
                                                      {"DESCRICAO_MODALIDADE_TRANSP", "Rodoviário"}});
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET TIPO_FRETE = '1', ID_MODALIDADE_TRANSPORTE = 7"
                             " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
    }
    // The invoice of the model, in edit, as the header remembers it from its show.
    void Edita(const std::string& Modelo)
    {
        // Freight type "9" is not the category's default, so a later "1" shows that the default
        // was applied.
        Abre({{"TIPO_FRETE", Variant("9")}});
        lista->Q_Nota_Entrada.Edit();
        lista->Q_Nota_Entrada.FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString(Modelo);
        // Category 10 and the given model are set as the remembered values, so the header sees no
        // change until a test alters one of them.
        Cabecalho().v_sequencial_categoria_entrada_old = 10;
        Cabecalho().v_codigo_modelo_documento_old = Modelo;
    }
    std::string Texto(const char* Nome) { return lista->Q_Nota_Entrada.FieldByName(Nome).AsString(); }
};

TEST_F(TransporteCategoriaTest, ATransportDocumentTakesTheCategorysDefaultsOnceTheCategoryChanged)
{
    Edita("57");
    Cabecalho().AplicaModalidadeTransporteCategoria();
    EXPECT_EQ(Texto("TIPO_FRETE"), "9") << "category and model unchanged since the show";
    EXPECT_FALSE(Cabecalho().DBLookupComboBox2->Enabled) << "the category's freight type locks the list";

    // The change of category is imitated from the other side: the invoice keeps category 10, whose
    // defaults are set up, and only the remembered category becomes 11.
    Cabecalho().v_sequencial_categoria_entrada_old = 11;
    Cabecalho().AplicaModalidadeTransporteCategoria();
    EXPECT_EQ(Texto("TIPO_FRETE"), "1");
    EXPECT_EQ(Texto("CODIGO_MODALIDADE_TRANSPORTE"), "3") << "the modality's code, not its key";
    EXPECT_EQ(Texto("DESCRICAO_MODALIDADE_TRANSP"), "Rodoviário") << "the modality's exit ran";
    EXPECT_TRUE(Cabecalho().DBEdit13->Enabled) << "an open invoice's transport fields are released";
    EXPECT_FALSE(Cabecalho().DBLookupComboBox2->Enabled);
}

TEST_F(TransporteCategoriaTest, OtherModelsAreReleasedAndAClosedInvoicesTransportStaysLocked)
{
    Edita("55");
    // Everything is locked first, so the controls found enabled below must have been released by
    // the routine.
    Cabecalho().BloqueiaTransporte();
    Cabecalho().v_sequencial_categoria_entrada_old = 11;
    Cabecalho().AplicaModalidadeTransporteCategoria();
    EXPECT_EQ(Texto("TIPO_FRETE"), "9") << "only transport documents take the defaults";
    EXPECT_TRUE(Cabecalho().DBLookupComboBox2->Enabled);
    EXPECT_TRUE(Cabecalho().b_transportadora->Enabled);

    // The same invoice now gets a transport model and a closed status, in the dataset only. The
    // closed status wins: the fields released a moment ago are locked again.
    lista->Q_Nota_Entrada.FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString("57");
    lista->Q_Nota_Entrada.FieldByName("SITUACAO").SetAsString("F");
    Cabecalho().AplicaModalidadeTransporteCategoria();
    EXPECT_FALSE(Cabecalho().DBEdit13->Enabled);
    EXPECT_FALSE(Cabecalho().b_transportadora->Enabled);
    EXPECT_FALSE(Cabecalho().DBEditQuantVol->Enabled) << "the volumes lock with the transport";
    EXPECT_FALSE(Cabecalho().DBEditEspecieVol->Enabled);
}

}

// The parameter row of another company must not be taken, so the mode is "N" although company 2
// has "S".
TEST_F(RessarcimentoAutomaticoTest, ShowingTheWindowTakesTheModeOfTheInvoicesCompanyOnly)
{
    db.Insert("TALVO_MAT.PARAMETRO_MATERIAIS", {{"CODIGO_EMPRESA", 2}, {"RESSARCIMENTO_AUTOMATICO", "S"}});
    Abre();
    EXPECT_EQ(Cabecalho().V_Ressarcimento_Automatico, "N");
    // The method reads the parameters at the time of the call and sees the new row at once,
    // whereas the window's own field is checked only after Show has taken the mode over.
    db.Insert("TALVO_MAT.PARAMETRO_MATERIAIS", {{"CODIGO_EMPRESA", 1}, {"RESSARCIMENTO_AUTOMATICO", "P"}});
    EXPECT_EQ(Cabecalho().RetornaRessarcimentoAutomatico(), "P");
    Cabecalho().Show();
    EXPECT_EQ(Cabecalho().V_Ressarcimento_Automatico, "P");
}
