/*
 * Checks the rules that run before an invoice item is posted: what they refuse and with which
 * message, what exempts an item, and which values they write into the row. A test usually prepares
 * the category and related tables, calls Abre to open the list and load the items, and then types
 * and posts values through Posta, which turns a refusal into false. ScriptedDriver holds the
 * messages a post is expected to show. A refused row stays in edit and needs Cancel, while an
 * accepted one is a cached change that CancelUpdates takes back. The item has a unit price of 0,
 * which keeps the after-post work out of these tests.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/db/Errors.h"
#include "platform/ui/ScriptedDriver.h"
#include "platform/ui/Application.h"
#include "purchasing/U_Dados_XML_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

#include <stdexcept>

using namespace platform::ui;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace {

constexpr int kNotaItemRegras = 98481;
constexpr int kItemRegras = 98482;

using ColunasItemRegras = std::map<std::string, Variant>;

// An invoice of category 10 with one valid item of material 9 in warehouse 31, not yet priced (no after-post work).
class ItemRegrasTest : public NotaEntradaTest {
protected:
    // Only stores rows. The windows are opened by Abre, so a test can first change the category,
    // the lots or the supplier and have them in place when the items load.
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", "KG"}, {"DESCRICAO", "QUILOGRAMA"}});
        db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", "CX"}, {"DESCRICAO", "CAIXA"}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 9}, {"NOME", "CARNE"}, {"TIPO_MATERIAL", "M"},
                                         {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"CODIGO_ALMOXARIFADO", 31}});
        // One CX is 12 of the material's own unit KG. No factor is stored for LT, which a test
        // uses as the unit without conversion.
        db.Insert("TALVO_MAT.CONVERSAO_UNIDADE", {{"CODIGO_MATERIAL", 9}, {"UNIDADE_MEDIDA_CONVERSAO", "CX"},
                                                  {"FATOR_CONVERSAO", 12}});
        db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 31}, {"CODIGO_EMPRESA", 1}, {"NOME", "Câmara"}});
        db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 31}, {"ATIVO", 1}});
        // Three ICMS situations steer the rules: "020" demands a reduction, "010" demands an ST
        // base and "090" neither. The item starts with "090", so the ICMS rules stay quiet until a
        // test types another one.
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "020"}, {"CODIGO_TIPO_REDUCAO", 1}});
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "010"},
                                                    {"SUBSTITUICAO_TRIBUTARIA", 1}});
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "090"}});
        // The products' total is what the invoice discount is set against in the average cost: 100
        // leaves the cost positive, 1500 does not.
        Nota(kNotaItemRegras, "A", {{"TOTAL_PRODUTOS", Variant(1000)}});
        // The item passes the rules as stored, so a refusal comes from what a test adds. Its PIS
        // fields are filled while the COFINS situation and base are left out, which lets a test
        // see them being copied.
        db.Insert("TALVO_MAT.ITEM_ENTRADA",
                  {{"SEQUENCIAL_NOTA_ENTRADA", kNotaItemRegras}, {"SEQUENCIAL_ITEM_ENTRADA", kItemRegras}, {"SEQUENCIAL_MATERIAL", 1},
                   {"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 31}, {"QUANTIDADE_CONVERSAO", 10},
                   {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"QUANTIDADE_UND", 10}, {"UNIDADE_ENTRADA", "KG"},
                   {"VALOR_UNITARIO_ITEM", 0}, {"VALOR_MERCADORIA", 1000}, {"VALOR_TOTAL", 1000},
                   {"CODIGO_NATUREZA_OPERACAO", 1102}, {"CODIGO_SITUACAO_TRIBUTARIA", "090"}, {"UTILIZACAO", "C"},
                   {"SITUACAO_TRIBUTARIA_PIS", "70"}, {"ALIQUOTA_PERCENTUAL_PIS", 1.65},
                   {"ALIQUOTA_PERCENTUAL_COFINS", 7.6}, {"BASE_CALCULO_PIS", 1000}, {"VALOR_ICMS_DESTACADO_NFE", 0}});
    }
    void TearDown() override
    {
        // This flag is a global, and one test leaves it set. Without the reset, later tests would
        // take the path of the unattended import.
        ImportacaoMultiCTeEmCurso = false;
        lista.reset();
        NotaEntradaTest::TearDown();
    }
    // MainTable has to point at the located invoice before the category is applied and the items
    // are loaded, as both work on that row. A failed ASSERT_TRUE leaves only this helper, not the
    // test that called it.
    void Abre()
    {
        lista = Lista();
        lista->Show();
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaItemRegras)));
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
        AplicaCategoria();
        Cabecalho().AbreItens();
    }
    // The header applies the category as its field is left: the window fields the item rules read follow it.
    void AplicaCategoria()
    {
        auto& nota = lista->Q_Nota_Entrada;
        // The exit handler runs on a header in edit, and Cancel then drops what it wrote to the
        // row. What it set in the window's own fields remains, and that is what the item rules
        // need.
        nota.Edit();
        Cabecalho().DBEdit28Exit(nullptr);
        nota.Cancel();
    }
    // Writes the columns to category 10 and then applies the category once, so flags that work
    // together are seen together. Before Abre there is no list and only the table changes; Abre
    // applies it later. The value is bound as a parameter, so an empty Variant stores NULL, which
    // is how the tables of cases switch a flag off again.
    void Categoria(const ColunasItemRegras& Valores)
    {
        for (const auto& [coluna, valor] : Valores)
            db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET " + coluna +
                                     " = :V WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10",
                                 {{"V", valor}});
        if (lista)
            AplicaCategoria();
    }
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    Query& Itens() { return Cabecalho().Q_Item_Entrada; }
    // Leaves the row in edit with the values typed, for tests that post by themselves or set a
    // flag between typing and posting. An empty Variant clears the field.
    void Edita(const ColunasItemRegras& Valores)
    {
        Itens().Edit();
        for (const auto& [coluna, valor] : Valores)
            Itens().FieldByName(coluna).SetValue(valor);
    }
    // Posts the typed values; true when the post went through.
    bool Posta(const ColunasItemRegras& Valores)
    {
        // Typing stands outside the try, so an abort raised there is not taken for a refused post.
        // An empty map posts the row as it is.
        Edita(Valores);
        try {
            Itens().Post();
            return true;
        } catch (const platform::db::EAbort&) {
            // Only EAbort counts as a refusal. Another type of exception goes on to the test, as
            // the import exception must.
            return false;
        }
    }
    std::string Campo(const char* Nome) { return Itens().FieldByName(Nome).AsString(); }

    Owned<TF_Nota_Entrada_Novo> lista;
};

// One refusal: the category columns set for the case and put back to NULL after it, the item
// values typed, and the single message expected. The first field only labels failures.
struct RecusaItemRegras {
    const char* caso;
    ColunasItemRegras categoria;
    ColunasItemRegras item;
    MsgDlgType tipo;
    std::string mensagem;
};

}

// Each rule refuses with its message; the row stays in edit with the typed values and nothing is written.
TEST_F(ItemRegrasTest, EachRuleRefusesThePostWithItsMessageAndKeepsTheRowInEdit)
{
    // Each case must break a single rule, as the driver expects one message; the item's other
    // values have to satisfy the remaining rules. In "ciap original" the base is 100 and the
    // original 0 under operation "T". "boletim" types nothing: the category asks for a bulletin
    // and the invoice has none for the material.
    const std::vector<RecusaItemRegras> casos = {
        {"estoque", {{"ESTOQUE", Variant(1)}}, {{"QUANTIDADE_UND", Variant(0)}}, MsgDlgType::Error,
         "Quantidade de estoque deve ser maior que ZERO!\rVerifique a quantidade de compra ou o fator de "
         "conversão(Cadastro do Material) da unidade de medida informada!"},
        {"desembaraço", {}, {{"UF_DESEMBARACO", Variant("EX")}}, MsgDlgType::Warning,
         "UF do desembaraço deve ser diferente de EX!"},
        {"boletim", {{"SOLICITAR_BOLETIM_OCORRENCIA", Variant(1)}}, {}, MsgDlgType::Error,
         "O Material deverá pertencer ao Boletim de Ocorrência selecionado! "},
        {"ciap original", {{"CONTROLE_PATRIMONIAL", Variant(1)}, {"OPERACAO_CONTROLE_PATRIMONIAL", Variant("T")}},
         {{"GERAR_CIAP_BEM", Variant(1)}, {"VALOR_BASE_CIAP_BEM", Variant(100)}, {"VALOR_ORIGINAL_CIAP_BEM", Variant(0)}},
         MsgDlgType::Error, "Por Favor Informe o Valor Original do CIAP!"},
        {"livros", {}, {{"IMPRIME_OBS_LIVROS", Variant(1)}, {"IMPRIME_OBS_CST_ICMS_NOTA", Variant("000")}},
         MsgDlgType::Error,
         "Após marcar a opção \"Imprime na OBS. dos Livros\" é obrigatório preencher os campos referente ao ICMS da "
         "nota do fornecedor!"},
        {"caixas", {{"UTILIZA_QUANTIDADE_CAIXA", Variant(1)}}, {{"QUANTIDADE_CAIXA", Variant(0)}}, MsgDlgType::Error,
         "A quantidade de \"Quantidade Caixas / Peças\" deve ser maior que zero!"},
        {"intermediador", {}, {{"IMPORT_TIPO_INTERMEDIADOR", Variant(2)}}, MsgDlgType::Warning,
         "Campo Intermediador não informado.(Aba Importação / Intermediador) \rPor favor, verifique!"},
        {"remessa", {{"REALIZAR_APONTAMENTO_RET_REM", Variant(1)}}, {{"SEQUENCIAL_NOTA_SAIDA", Variant(0)}},
         MsgDlgType::Error,
         "Operação não permitida! A Categoria Nota Entrada está configurada para Realizar apontamento de Retorno por "
         "Nota de Remessa, portanto, torna-se obrigatório o preenchimento da Nota Remessa!"},
        {"situação", {}, {{"CODIGO_SITUACAO_TRIBUTARIA", Variant("999")}}, MsgDlgType::Error,
         "Código Situação Tributária ICMS inválido!"},
        {"redução", {}, {{"CODIGO_SITUACAO_TRIBUTARIA", Variant("020")}, {"REDUCAO_ICMS", Variant(0)}},
         MsgDlgType::Error,
         "Atenção! Para CST de ICMS que utilize Redução da Base de Cálculo, é necessário informar a Aliquota de "
         "Redução."},
        {"st sem base", {}, {{"CODIGO_SITUACAO_TRIBUTARIA", Variant("010")}, {"BASE_CALCULO_ICMS_ST", Variant(0)}},
         MsgDlgType::Error, "Informe Base Calculo ICMS ST "},
        {"st sem formato", {}, {{"VALOR_ICMS_ST", Variant(5)}}, MsgDlgType::Error,
         "Quando ICMS ST Sem Aproveitamento de Crédito e for informado o valor de ICMS ST, é Obrigatório Informar o "
         "Formato!"},
        {"st apurado", {}, {{"FORMATO_ICMS_ST_RETIDO", Variant("2")}, {"VALOR_ICMS_ST_RETIDO", Variant(5)}},
         MsgDlgType::Error,
         "Quando ICMS ST Sem Aproveitamento de Crédito e Formato ICMS/ST Apurado no Momento da Entrada no "
         "Estabecimento, é Obrigatório Informar Base de Calculo, Aliquota e Valor!"},
    };
    Abre();
    for (const auto& caso : casos) {
        // The window is already open, so this changes the table and also applies the category
        // again.
        Categoria(caso.categoria);
        ScriptedDriver driver;
        driver.ExpectMessage(caso.tipo, caso.mensagem);
        EXPECT_FALSE(Posta(caso.item)) << caso.caso;
        driver.Verify();
        // The row must remain in edit, so that the clerk can correct the typed values instead of
        // entering them again.
        EXPECT_EQ(Itens().State(), DatasetState::Edit) << caso.caso;
        // Comparing as text lets one loop cover numeric and character columns.
        for (const auto& [coluna, valor] : caso.item)
            EXPECT_EQ(Itens().FieldByName(coluna).AsString(), valor.AsString()) << caso.caso << " " << coluna;
        // A refused post must not leave a cached change that a later write would store.
        EXPECT_FALSE(Itens().UpdatesPending()) << caso.caso;
        // Takes the row out of edit before the category is reset; otherwise the next case would
        // type on top of the values refused here.
        Itens().Cancel();
        for (const auto& entrada : caso.categoria)
            Categoria({{entrada.first, Variant()}});
    }
}

// The exceptions of the rules: what lets a post through that the rule would otherwise refuse.
TEST_F(ItemRegrasTest, ExceptionsOfTheRulesLetThePostThrough)
{
    // Each pair sets a category and item values that meet a rule's condition together with what
    // lifts it. A stock quantity of 0 passes on a complement or ICMS transfer invoice, and an ST
    // value of 5 without format passes under ST reimbursement. A CIAP original equal to its base
    // of 100 passes with 48 instalments, though 47 would have it refused.
    const std::vector<std::pair<ColunasItemRegras, ColunasItemRegras>> casos = {
        {{{"ESTOQUE", Variant(1)}, {"NOTA_COMPLEMENTO", Variant(1)}}, {{"QUANTIDADE_UND", Variant(0)}}},
        {{{"ESTOQUE", Variant(1)}, {"NOTA_TRANSFERENCIA_ICMS", Variant(1)}}, {{"QUANTIDADE_UND", Variant(0)}}},
        {{{"RESSARCIMENTO_ST", Variant(1)}}, {{"VALOR_ICMS_ST", Variant(5)}}},
        {{{"CONTROLE_PATRIMONIAL", Variant(1)}, {"OPERACAO_CONTROLE_PATRIMONIAL", Variant("T")}},
         {{"GERAR_CIAP_BEM", Variant(1)}, {"VALOR_BASE_CIAP_BEM", Variant(100)}, {"VALOR_ORIGINAL_CIAP_BEM", Variant(100)},
          {"NUMERO_PARCELA_CIAP_BEM", Variant(48)}}},
        {{{"UTILIZA_QUANTIDADE_CAIXA", Variant(1)}, {"INFORMAR_QTDE_AUX_MOV_ESTOQUE", Variant(1)}},
         {{"QUANTIDADE_CAIXA", Variant(0)}}},
        {{}, {{"CODIGO_SITUACAO_TRIBUTARIA", Variant("020")}, {"REDUCAO_ICMS", Variant(10)}}},
        // A livestock-order category leaves the window's bulletin flag off: the item needs no bulletin.
        {{{"SOLICITAR_BOLETIM_OCORRENCIA", Variant(1)}, {"EXIGE_ORDEM_COMPRA_ANIMAIS", Variant(1)}},
         {{"QUANTIDADE_UND", Variant(10)}}},
    };
    // Needed for the case with the auxiliary stock quantity; the test on shipping modes sets the
    // same method together with that category flag.
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = 'METODO_M'");
    Abre();
    for (const auto& [categoria, item] : casos) {
        Categoria(categoria);
        // No message is scripted, so the post has to go through without showing one.
        ScriptedDriver semMensagem;
        EXPECT_TRUE(Posta(item)) << item.begin()->first;
        semMensagem.Verify();
        // An accepted post is a cached change; it is dropped so that the next pair starts from the
        // stored item.
        Itens().CancelUpdates();
        for (const auto& entrada : categoria)
            Categoria({{entrada.first, Variant()}});
    }
}

// A mark-only post and a row without a material run no rule, even with a stock quantity of 0.
TEST_F(ItemRegrasTest, SelectionMarksAndRowsWithoutMaterialRunNoRule)
{
    // The list is not open yet, so this only writes the table, and Abre brings the flag into the
    // window.
    Categoria({{"ESTOQUE", Variant(1)}});
    Abre();
    // With ESTOQUE at 1 a quantity of 0 is normally refused. Here the change to SELECIONADO lets
    // the row through, and in the next post the missing material does.
    EXPECT_TRUE(Posta({{"SELECIONADO", Variant(1)}, {"QUANTIDADE_UND", Variant(0)}}));
    Itens().CancelUpdates();
    EXPECT_TRUE(Posta({{"CODIGO_MATERIAL", Variant()}, {"QUANTIDADE_UND", Variant(0)}}));
    Itens().CancelUpdates();
    // A mark clicked in the grid flags the row after it went into edit; an edit clears the flag again.
    Cabecalho().vSelecao = true;
    // The flag was set before the edit, and going into edit clears it. It therefore has to be set
    // again after typing to count for the post.
    Edita({{"QUANTIDADE_UND", Variant(0)}});
    EXPECT_FALSE(Cabecalho().vSelecao);
    Cabecalho().vSelecao = true;
    // Neither SELECIONADO nor the material was touched this time, so the flag alone keeps the
    // quantity of 0 from being refused.
    EXPECT_NO_THROW(Itens().Post());
}

// While an import runs unattended, an import refusal raises its exception; the others still show their message.
TEST_F(ItemRegrasTest, AnUnattendedImportRaisesTheImportExceptionForImportRefusals)
{
    Abre();
    ImportacaoMultiCTeEmCurso = true;
    // Posta is not used here, because the import refusal is a std::runtime_error whose text has to
    // be compared.
    Edita({{"UF_DESEMBARACO", Variant("EX")}});
    try {
        Itens().Post();
        FAIL() << "post accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), kMultiCTeInconsistente);
    }
    // The raised exception also leaves the row in edit; without this the "EX" would still be there
    // and be refused again in the second half.
    Itens().Cancel();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error,
                         "Após marcar a opção \"Imprime na OBS. dos Livros\" é obrigatório preencher os campos "
                         "referente ao ICMS da nota do fornecedor!");
    // The flag is still set, but this rule is not one of the import's, so it shows its message and
    // aborts as usual.
    EXPECT_FALSE(Posta({{"IMPRIME_OBS_LIVROS", Variant(1)}}));
    driver.Verify();
}

// The rules that change the row: converted quantity, the CIAP values, the remittance note, the PIS/COFINS copies.
TEST_F(ItemRegrasTest, APostedRowTakesTheValuesTheRulesDerive)
{
    // Under operation "A" the CIAP original value is filled from the base, here 250. Under "T",
    // used by the refusal tests, it has to be typed.
    Categoria({{"CONTROLE_PATRIMONIAL", Variant(1)}, {"OPERACAO_CONTROLE_PATRIMONIAL", Variant("A")}});
    Abre();
    // Two CX at factor 12 give a quantity of 24. The remittance note 77 is emptied because the
    // category does not ask for return notes, and the ST base of 9 becomes 0 because situation
    // "090" has no tax substitution.
    ASSERT_TRUE(Posta({{"UNIDADE_ENTRADA", Variant("CX")}, {"QUANTIDADE_UND", Variant(2)},
                       {"SEQUENCIAL_NOTA_SAIDA", Variant(77)}, {"GERAR_CIAP_BEM", Variant(1)},
                       {"VALOR_BASE_CIAP_BEM", Variant(250)}, {"BASE_CALCULO_ICMS_ST", Variant(9)}}));
    EXPECT_EQ(Campo("QUANTIDADE"), "24");
    EXPECT_EQ(Campo("VALOR_ORIGINAL_CIAP_BEM"), "250");
    EXPECT_TRUE(Itens().FieldByName("SEQUENCIAL_NOTA_SAIDA").IsNull());
    // The clerk fills the PIS side, and the COFINS situation and base follow it: "70" and 1000.
    // The two rates are not shared, as each comes from its own percentage column, 1.65 and 7.6.
    EXPECT_EQ(Campo("SITUACAO_TRIBUTARIA_COFINS"), "70");
    EXPECT_DOUBLE_EQ(Itens().FieldByName("ALIQUOTA_PIS").AsFloat(), 1.65);
    EXPECT_DOUBLE_EQ(Itens().FieldByName("ALIQUOTA_COFINS").AsFloat(), 7.6);
    EXPECT_EQ(Campo("BASE_CALCULO_COFINS"), "1000");
    EXPECT_EQ(Campo("BASE_CALCULO_ICMS_ST"), "0");
    EXPECT_EQ(Campo("NOME_ALMOXARIFADO"), "Câmara");
    Itens().CancelUpdates();
    // LT has no conversion factor. The quantity comes out as 10, the figure in the row's
    // QUANTIDADE_CONVERSAO, and not as the 2 typed.
    ASSERT_TRUE(Posta({{"UNIDADE_ENTRADA", Variant("LT")}, {"QUANTIDADE_UND", Variant(2)}}));
    EXPECT_EQ(Campo("QUANTIDADE"), "10");
}

// With 47 instalments a CIAP original value not above the base is refused and emptied.
TEST_F(ItemRegrasTest, ACiapOriginalValueNotAboveTheBaseIsRefusedBelow48Instalments)
{
    Categoria({{"CONTROLE_PATRIMONIAL", Variant(1)}, {"OPERACAO_CONTROLE_PATRIMONIAL", Variant("T")}});
    Abre();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, "O Valor Original do CIAP tem que ser maior que o Valor Base do Ciap, pois "
                                            "a Quantidade de Parcelas é menor que 48. Por Favor Verifique!");
    // An original of 100 is not above a base of 100, and 47 instalments are below 48, so the
    // exemption seen with 48 does not apply.
    EXPECT_FALSE(Posta({{"GERAR_CIAP_BEM", Variant(1)}, {"VALOR_BASE_CIAP_BEM", Variant(100)},
                        {"VALOR_ORIGINAL_CIAP_BEM", Variant(100)}, {"NUMERO_PARCELA_CIAP_BEM", Variant(47)}}));
    driver.Verify();
    // Unlike the refusals that keep what was typed, this one changes the row: the original value
    // becomes 0 and has to be entered again.
    EXPECT_EQ(Campo("VALOR_ORIGINAL_CIAP_BEM"), "0");
}

// The warehouse must stock the material and be active for it.
TEST_F(ItemRegrasTest, AWarehouseDisabledForTheMaterialRefusesThePost)
{
    // The stock row of material 9 in warehouse 31 still exists but is inactive, which is enough to
    // refuse the item.
    db.Session().Execute("UPDATE TALVO_MAT.ESTOQUE SET ATIVO = 0");
    Abre();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, "Operação não permitida! Almoxarifado 31 desativado para o Material 9! "
                                            "Verifique o cadastro de Materiais!");
    // A quantity of 11 breaks no rule by itself; the refusal comes from the warehouse, and its
    // message takes both codes from the row.
    EXPECT_FALSE(Posta({{"QUANTIDADE_UND", Variant(11)}}));
    driver.Verify();
}

// An occurrence-report item of the material gives its return reason's weight break, which waives the boxes.
TEST_F(ItemRegrasTest, TheOccurrenceReportsWeightBreakWaivesTheBoxQuantity)
{
    // The two flags meet here: the category demands both a bulletin for the material and a box
    // quantity, and the bulletin's return reason decides whether 0 boxes may pass.
    Categoria({{"SOLICITAR_BOLETIM_OCORRENCIA", Variant(1)}, {"UTILIZA_QUANTIDADE_CAIXA", Variant(1)}});
    // The bulletin item names a product, not a material. This row links product 91 to material 9,
    // so that the rule finds the bulletin of the posted item.
    db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 91}, {"CODIGO_MATERIAL", 9}});
    db.Insert("TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA", {{"CODIGO_MOTIVO_DEVOLUCAO_VENDA", 4}, {"QUEBRA_PESO", 1}});
    db.Insert("TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA", {{"CODIGO_MOTIVO_DEVOLUCAO_VENDA", 5}, {"QUEBRA_PESO", 0}});
    // The bulletin belongs to the invoice through SEQUENCIAL_NOTA_ENTRADA; its item below carries
    // reason 4, the one marked as a weight break.
    db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV", {{"ID_BOLETIM_OCORRENCIA_DEV", 3}, {"SEQUENCIAL_PEDIDO", 1},
                                                   {"SEQUENCIAL_NOTA_ENTRADA", kNotaItemRegras}});
    db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM", {{"ID_BOLETIM_OCORRENCIA_DEV_ITEM", 1},
                                                        {"ID_BOLETIM_OCORRENCIA_DEV", 3}, {"SEQUENCIAL_PEDIDO", 1},
                                                        {"SEQUENCIAL_PRODUTO", 91},
                                                        {"CODIGO_MOTIVO_DEVOLUCAO_VENDA", 4}});
    Abre();
    EXPECT_TRUE(Posta({{"QUANTIDADE_CAIXA", Variant(0)}}));
    // The post leaves the reason's weight break in the header window, which shows that the
    // bulletin was read and not merely skipped.
    EXPECT_EQ(Cabecalho().quebraPeso, 1);
    Itens().CancelUpdates();
    // The window stays open while the reason changes to 5, so the rule has to read the bulletin
    // again at each post instead of keeping the earlier 1.
    db.Session().Execute("UPDATE TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM SET CODIGO_MOTIVO_DEVOLUCAO_VENDA = 5");
    ScriptedDriver driver;
    // With a bulletin item found, the message speaks of the return reason; it differs from the
    // general one about the box quantity.
    driver.ExpectMessage(MsgDlgType::Error,
                         "Não é permitido informar \"Quantidade Caixas / Peças\" igual a zero se o Motivo da Devolução "
                         "informado neste Item do B.O. não estiver configurado como Quebra de Peso! ");
    EXPECT_FALSE(Posta({{"QUANTIDADE_CAIXA", Variant(0)}}));
    driver.Verify();
}

// A lot-controlled item whose lots do not add up to its quantity is refused when it is changed.
TEST_F(ItemRegrasTest, AnEditedItemWhoseLotsDisagreeIsRefused)
{
    db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET UTILIZA_LOTE_VALIDADE = 'S'");
    db.Insert("TALVO_MAT.LOTE_VALIDADE", {{"ID_LOTE_VALIDADE", 1}, {"SEQUENCIAL_ITEM_ENTRADA", kItemRegras},
                                          {"QUANTIDADE", 10}});
    Abre();
    // Changing the freight leaves the quantity at 10, equal to the single lot of 10, so the lot
    // check passes.
    EXPECT_TRUE(Posta({{"VALOR_FRETE", Variant(3)}}));
    Itens().CancelUpdates();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, "Quantidade da Nota divergente da Quantidade do Lote!");
    // Now the item has 11 against 10 in the lots. KG is the material's own unit, so no conversion
    // plays a part in the difference.
    EXPECT_FALSE(Posta({{"QUANTIDADE_UND", Variant(11)}}));
    driver.Verify();
}

// During an unattended Multi CT-e import the same disagreement is noted through the import's handler and the post
// goes on.
TEST_F(ItemRegrasTest, AMultiCTeImportNotesTheLotsDisagreementAndPostsTheItem)
{
    db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET UTILIZA_LOTE_VALIDADE = 'S'");
    db.Insert("TALVO_MAT.LOTE_VALIDADE", {{"ID_LOTE_VALIDADE", 1}, {"SEQUENCIAL_ITEM_ENTRADA", kItemRegras},
                                          {"QUANTIDADE", 10}});
    Abre();
    std::vector<std::string> notados;
    // The application's handler is replaced by one that refers to the local vector, so the former
    // one has to be back before this test ends.
    const ExceptionEvent anterior = App().OnException;
    App().OnException = [&notados](Component*, const std::exception& E) { notados.push_back(E.what()); };
    ImportacaoMultiCTeEmCurso = true;
    ScriptedDriver driver;
    // The result is kept aside until the import flag and the handler are restored, and is checked
    // after that.
    const bool postado = Posta({{"QUANTIDADE_UND", Variant(11)}});
    ImportacaoMultiCTeEmCurso = false;
    App().OnException = anterior;
    driver.Verify();
    EXPECT_TRUE(postado);
    // Comparing the whole vector also proves that the disagreement was noted exactly once.
    EXPECT_EQ(notados, std::vector<std::string>{kMultiCTeInconsistente});
}

// While the clerk is in the XML chooser, a distribution that disagrees refuses the item without a message.
TEST_F(ItemRegrasTest, ADistributionThatDisagreesRefusesSilentlyWhileTheXmlChooserShows)
{
    Categoria({{"OBJETO_CUSTO_ITEM_NOTA_ENTRADA", Variant(1)}});
    // The distribution is one cent short of the item's 1000, the smallest difference that the
    // check notices.
    db.Insert("TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA",
              {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", 1}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaItemRegras}, {"CODIGO_MATERIAL", 9},
               {"CODIGO_ALMOXARIFADO", 31}, {"VALOR", 999.99}});
    Abre();
    Owned<TF_Dados_XML_Novo> escolha(Create<TF_Dados_XML_Novo>(nullptr));
    // The rule finds the chooser through this global pointer, so the window has to be assigned and
    // shown before the post.
    F_Dados_XML_Novo = escolha.get();
    escolha->Show();
    ScriptedDriver driver;
    // Chooser shown and import mode off is the silent combination. The driver has no message
    // scripted, and the post must still fail.
    ModoImportacaoXML = false;
    // Nothing is typed: the stored row is posted as it is, and the distribution alone refuses it.
    EXPECT_FALSE(Posta({}));
    driver.Verify();
    Itens().Cancel();
    // Opened by the import, the header warns as it does elsewhere.
    ModoImportacaoXML = true;
    driver.ExpectMessage(MsgDlgType::Warning,
                         "O total do rateio custo ( 999,99 ) não confere com o \r\nvalor da nota ( 1.000,00 ) !");
    EXPECT_TRUE(Posta({}));
    driver.Verify();
    // Both globals are put back by hand, the pointer before the chooser it refers to is destroyed
    // at the end of the test.
    ModoImportacaoXML = false;
    escolha->Hide();
    F_Dados_XML_Novo = nullptr;
}

// The DIFAL of a double-base supplier needs the internal rate.
TEST_F(ItemRegrasTest, ADoubleBaseDifalWithoutInternalRateIsRefused)
{
    // Form "D" of the supplier is what makes the internal rate compulsory when a differential is
    // given.
    db.Session().Execute("UPDATE TALVO_MAT.FORNECEDOR SET FORMA_CALCULO_DIFAL = 'D'");
    Abre();
    // The same differential of 5 is used in both posts; with the internal rate of 17 it passes,
    // and with the rate left empty it does not.
    EXPECT_TRUE(Posta({{"DIFERENCIAL_ALIQUOTA", Variant(5)}, {"ALIQUOTA_ICMS_INTERNO", Variant(17)}}));
    Itens().CancelUpdates();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, "Atenção! Para Forma de Base Calculo Dupla é necessário Informar a Aliquota "
                                            "Interna referente ao Diferencial de Alíquota.");
    EXPECT_FALSE(Posta({{"DIFERENCIAL_ALIQUOTA", Variant(5)}, {"ALIQUOTA_ICMS_INTERNO", Variant()}}));
    driver.Verify();
}

// A Brazilian company's item: the CFOP must be of entries and the deferral within 0 to 100 %.
TEST_F(ItemRegrasTest, ABrazilianItemChecksItsCfopAndDeferral)
{
    db.Insert("TALVO_FIS.PAIS", {{"CODIGO_PAIS", 55}, {"DESCRICAO", "Brasil"}});
    // The checks of this test belong to companies of country 55, so the country is changed before
    // the windows open.
    db.Session().Execute("UPDATE TALVO_FIS.EMPRESA SET CODIGO_PAIS = 55 WHERE CODIGO_EMPRESA = 1");
    // The two CFOPs differ in OPERACAO, "E" for entries and "S" for 5102. The stored item has
    // 1102, so the deferral cases get past the CFOP check.
    db.Insert("TALVO_MAT.NATUREZA_OPERACAO", {{"CODIGO_NATUREZA_OPERACAO", 1102}, {"OPERACAO", "E"}, {"TIPO_NATUREZA", "CO"}});
    db.Insert("TALVO_MAT.NATUREZA_OPERACAO", {{"CODIGO_NATUREZA_OPERACAO", 5102}, {"OPERACAO", "S"}, {"TIPO_NATUREZA", "VE"}});
    // 101 and -1 are the nearest whole values outside the permitted range, and each side has its
    // own message.
    const std::vector<std::pair<ColunasItemRegras, std::string>> casos = {
        {{{"CODIGO_NATUREZA_OPERACAO", Variant(5102)}}, "O CFOP informado não é de Entrada! Por favor, verifique! "},
        {{{"ICMS_DIFERIDO", Variant(101)}},
         "Atenção! O Porcentagem de ICMS Diferido não pode ser maior 100%. Por favor verifique!"},
        {{{"ICMS_DIFERIDO", Variant(-1)}},
         "Atenção! O Porcentagem de ICMS Diferido não pode ser Menor que 0(zero)%. Por favor verifique!"},
    };
    Abre();
    for (const auto& [item, mensagem] : casos) {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Error, mensagem);
        EXPECT_FALSE(Posta(item)) << mensagem;
        driver.Verify();
        Itens().Cancel();
    }
}

namespace {

// One comparison of item and distribution. A distributed amount of 0 means that no distribution
// row is stored, and an empty warning means that the post must show no message.
struct RateioItemRegras {
    const char* caso;
    ColunasItemRegras item;
    double distribuido;
    std::string aviso;
};

}

// The distribution agrees with the item by cents; a difference only warns, with both amounts formatted. An item
// without its total is always reported, its value blank.
TEST_F(ItemRegrasTest, TheItemsDistributionIsComparedInCents)
{
    const std::string diverge = "O total do rateio custo ( 999,99 ) não confere com o \r\nvalor da nota ( 1.000,00 ) !";
    // The compared value is built from the item: 1000 less a discount share of 100 plus 0.01 of
    // freight gives 900.01, and 1000 plus 5 of retained ST gives 1005. The last case has no
    // merchandise value and its 10 passes without a warning, because the item window's
    // distribution is closed.
    const std::vector<RateioItemRegras> casos = {
        {"confere", {}, 1000, ""},
        {"um centavo", {}, 999.99, diverge},
        {"total zero", {{"VALOR_TOTAL", Variant(0)}}, 0,
         "O total do rateio custo ( 0,00 ) não confere com o \r\nvalor da nota (  ) !"},
        {"desconto da nota", {{"DESCONTO_NOTA", Variant(100)}, {"VALOR_FRETE", Variant(0.01)}}, 900.01, ""},
        {"retido sem st", {{"VALOR_ICMS_ST_RETIDO", Variant(5)}, {"FORMATO_ICMS_ST_RETIDO", Variant("1")}}, 1005, ""},
        {"sem mercadoria, distribuição da janela fechada", {{"VALOR_MERCADORIA", Variant(0)}}, 10, ""},
    };
    Categoria({{"OBJETO_CUSTO_ITEM_NOTA_ENTRADA", Variant(1)}});
    // The header carries the same 100 that the "desconto da nota" case types as the item's share.
    // The cases that leave DESCONTO_NOTA alone are compared without that discount, as "confere"
    // shows with 1000.
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET DESCONTOS = 100");
    Abre();
    for (const auto& caso : casos) {
        // The distribution is replaced directly in the table between cases; the posts that follow
        // must see the new rows with the window still open.
        db.Session().Execute("DELETE FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA");
        if (caso.distribuido != 0)
            db.Insert("TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA",
                      {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", 1}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaItemRegras}, {"CODIGO_MATERIAL", 9},
                       {"CODIGO_ALMOXARIFADO", 31}, {"VALOR", caso.distribuido}});
        ScriptedDriver driver;
        if (!caso.aviso.empty())
            driver.ExpectMessage(MsgDlgType::Warning, caso.aviso);
        // The post succeeds in the warned cases as well: outside the XML chooser a disagreement
        // does not hold the item back.
        EXPECT_TRUE(Posta(caso.item)) << caso.caso;
        driver.Verify();
        Itens().CancelUpdates();
    }
}

// While the item window's distribution is open, its key (not the row's) picks the rows compared, and only its rows
// make an item without value disagree.
TEST_F(ItemRegrasTest, TheDistributionComparedIsTheItemWindowsWhileItIsOpen)
{
    // Unlike the other distribution rows in these tests, the one stored here has a commitment
    // code, and the window's commitment query is the one opened below.
    db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 52}, {"DESCRICAO", "Consumo"}});
    db.Insert("TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA",
              {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", 1}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaItemRegras}, {"CODIGO_MATERIAL", 9},
               {"CODIGO_ALMOXARIFADO", 31}, {"CODIGO_EMPENHO", 52}, {"VALOR", 1000}});
    Abre();
    TF_Nota_Entrada_Detalhe_Item_Novo& janela = *F_Nota_Entrada_Detalhe_Item_Novo;
    // The item window takes the header's item query as its main table, so its distribution opens
    // on the key the current row has at that moment.
    janela.MainTable = &Itens();
    // Opens the window's distribution on the row's current key first when asked.
    const auto confere = [&](bool Abre, const std::string& Aviso) {
        if (Abre)
            janela.Q_Objeto_Custo_Empenho.Open();
        ScriptedDriver driver;
        if (!Aviso.empty())
            driver.ExpectMessage(MsgDlgType::Warning, Aviso);
        EXPECT_TRUE(Cabecalho().Verifica_RateioItem()) << Aviso;
        driver.Verify();
        janela.Q_Objeto_Custo_Empenho.Close();
    };
    Itens().Edit();
    // Opened while the row still says warehouse 31. Moving the row to 32 afterwards does not
    // change the open rows, so the first comparison finds 1000 against 1000.
    janela.Q_Objeto_Custo_Empenho.Open();
    Itens().FieldByName("CODIGO_ALMOXARIFADO").SetValue(Variant(32));
    confere(false, "");  // still open on warehouse 31
    // The previous call closed the distribution, so the row's own key applies: warehouse 32 has no
    // rows, which gives 0,00 against 1.000,00.
    confere(false, "O total do rateio custo ( 0,00 ) não confere com o \r\nvalor da nota ( 1.000,00 ) !");
    Itens().FieldByName("CODIGO_ALMOXARIFADO").SetValue(Variant(31));
    Itens().FieldByName("VALOR_MERCADORIA").SetValue(Variant(0));
    // The row is back on warehouse 31 with no merchandise value. The stored 1000 is passed over
    // because the window's distribution is closed.
    confere(false, "");
    // The same item with the distribution open: its 1000 now counts against a value of 0, and the
    // warning appears.
    confere(true, "O total do rateio custo ( 1.000,00 ) não confere com o \r\nvalor da nota ( 0,00 ) !");
    Itens().Cancel();
}

// Under asset control the asset code stays open only while empty, and only an asset category decides the
// depreciation: without one the item keeps its own flag.
TEST_F(ItemRegrasTest, UnderAssetControlOnlyTheAssetCategoryDecidesTheDepreciation)
{
    db.Insert("TALVO_FIS.CATEGORIA", {{"ID_CATEGORIA", 5}, {"DESCRICAO", "TERRENOS"}, {"CALCULAR_DEPRECIACAO", 0}});
    Abre();
    U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio::TPatrimonio& bem = *F_Nota_Entrada_Detalhe_Item_Novo->Patrimonio;
    // The asset control is switched on directly in the item window's asset part, without going
    // through the category.
    bem.controle_patrimonial = 1;
    Itens().Edit();
    Itens().FieldByName("CALCULAR_DEPRECIACAO").SetAsFloat(1);
    // Runs the before-post work without posting, so the row stays in edit and the same row can be
    // checked again with an asset category.
    Cabecalho().BeforePostItemEntrada();
    // Without an asset category the item's own 1 survives. Category 5 below says 0 and overrides
    // it.
    EXPECT_EQ(Campo("CALCULAR_DEPRECIACAO"), "1");
    EXPECT_TRUE(bem.DBEdit29->Enabled && bem.SpeedButton8->Enabled);
    Itens().FieldByName("ID_CATEGORIA_BEM").SetAsFloat(5);
    // Once the row has an asset code, the next run closes both the edit and its search button;
    // with the code empty they were left open.
    Itens().FieldByName("CODIGO_BEM").SetAsFloat(700);
    Cabecalho().BeforePostItemEntrada();
    EXPECT_EQ(Campo("CALCULAR_DEPRECIACAO"), "0");
    EXPECT_FALSE(bem.DBEdit29->Enabled || bem.SpeedButton8->Enabled);
    // The window is reached through a global pointer and not owned by this test, so the switch is
    // turned off again.
    bem.controle_patrimonial = 0;
    Itens().Cancel();
}

// With the category's service-order demand, a distribution whose order quantity differs from the item's refuses.
TEST_F(ItemRegrasTest, AServiceOrderQuantityMismatchRefusesThePost)
{
    Categoria({{"EXIGE_OS_MNT_APLICACAO_DIRETA", Variant(1)}});
    // The distributed value of 1000 equals the item's, leaving the order quantity, 3 against 10,
    // as the only difference.
    db.Insert("TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA",
              {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", 1}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaItemRegras}, {"CODIGO_MATERIAL", 9},
               {"CODIGO_ALMOXARIFADO", 31}, {"VALOR", 1000}, {"QUANTIDADE_OS_MANUTENCAO", 3}});
    Abre();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, "A quantidade ( 3 ) da ordem de serviço na distribuição não confere com a "
                                            "\r\nquantidade do item ( 10 ) ! Por Favor verifique!");
    // The item is marked as direct application in both posts, which goes with the category's
    // service-order demand; this rule refuses the post, where a difference in value only warns.
    EXPECT_FALSE(Posta({{"APLICACAO_DIRETA", Variant(1)}}));
    driver.Verify();
    Itens().Cancel();
    // The order quantity is corrected in the table while the window stays open, so the second post
    // has to read it again.
    db.Session().Execute("UPDATE TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET QUANTIDADE_OS_MANUTENCAO = 10");
    EXPECT_TRUE(Posta({{"APLICACAO_DIRETA", Variant(1)}}));
}

// The average cost is recomputed before the check: the invoice's discount above the products leaves it negative.
TEST_F(ItemRegrasTest, ANegativeAverageCostIsRefused)
{
    // A discount of 1500 against products of 1000 takes the cost below zero, and the freight of 1
    // typed below is far too small to make up for it.
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET DESCONTOS = 1500");
    Abre();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning,
                         "O Custo Médio Unitário não pode ficar negativo!  Por favor, verifique se o o valor de desconto "
                         "do item não está maior que o Total de Produtos/Serviços!");
    EXPECT_FALSE(Posta({{"VALOR_FRETE", Variant(1)}}));
    driver.Verify();
    // The stored item has no VALOR_UNITARIO, so a negative one here was computed during the
    // refused post and stayed in the row.
    EXPECT_LT(Itens().FieldByName("VALOR_UNITARIO").AsFloat(), 0);
}

// With the auxiliary stock quantity, the boxes are asked only when an occurrence-report item of the invoice comes
// from an order item shipped in mode "L".
TEST_F(ItemRegrasTest, TheAuxiliaryQuantityAsksForBoxesOnlyForOrderItemsShippedInModeL)
{
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = 'METODO_M'");
    Categoria({{"UTILIZA_QUANTIDADE_CAIXA", Variant(1)}, {"INFORMAR_QTDE_AUX_MOV_ESTOQUE", Variant(1)}});
    // The mode is found through a chain: the invoice's bulletin 3 names order 7, and the order's
    // item with the same product 91 is shipped in mode "L".
    db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 7}});
    db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_ITEM_PEDIDO", 71}, {"SEQUENCIAL_PEDIDO", 7}, {"SEQUENCIAL_PRODUTO", 91},
                                        {"MODO_EMBARQUE", "L"}});
    db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV", {{"ID_BOLETIM_OCORRENCIA_DEV", 3}, {"SEQUENCIAL_PEDIDO", 7},
                                                   {"SEQUENCIAL_NOTA_ENTRADA", kNotaItemRegras}});
    db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM", {{"ID_BOLETIM_OCORRENCIA_DEV_ITEM", 1},
                                                        {"ID_BOLETIM_OCORRENCIA_DEV", 3}, {"SEQUENCIAL_PEDIDO", 7},
                                                        {"SEQUENCIAL_PRODUTO", 91}});
    Abre();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, "A quantidade de \"Quantidade Caixas / Peças\" deve ser maior que zero!");
    // Without an order item in mode "L" the auxiliary quantity waives the boxes, so this refusal
    // depends on the chain stored above.
    EXPECT_FALSE(Posta({{"QUANTIDADE_CAIXA", Variant(0)}}));
    driver.Verify();
    Itens().Cancel();
    // Only the shipping mode changes. The same 0 boxes now pass, so the bulletin itself does not
    // demand them.
    db.Session().Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET MODO_EMBARQUE = 'P'");
    EXPECT_TRUE(Posta({{"QUANTIDADE_CAIXA", Variant(0)}}));
}
