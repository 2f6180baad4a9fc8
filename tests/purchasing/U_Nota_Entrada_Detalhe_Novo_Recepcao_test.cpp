/*
 * Checks the physical reception side of the incoming invoice detail form: its display helpers, the
 * comparison of invoiced and received goods, the payment protocol and the sending of divergences
 * for analysis. One plain test calls the helpers directly; the others share a fixture that stores
 * one invoice with one item of a composed product. Those tests add or alter rows by insert and
 * SQL, call Abre to put the list and the header on that invoice, and then work through the objects
 * hanging from Cabecalho. Results are read back from queries, grid columns, scripted dialogs and
 * stored rows. Because the form holds what it last loaded, a change made in SQL is followed by a
 * call that reloads it.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "core/U_Preview.h"
#include "platform/db/Errors.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Divergencias.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Recepcao.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Novo;
using platform::text::Variant;

namespace {

// Key of the invoice that SetUp stores. The query in the sending test spells it out as 930, so
// both must change together.
constexpr int kNotaRecepcao = 930;

TEST(RecepcaoFisicaTest, ToleranceTextsAndDifferenceColours)
{
    // The number is right-aligned in eight characters before the percent sign, with a decimal
    // comma: 12.5 gives three spaces and "12,50". A null tolerance reads as zero.
    const struct {
        Variant tolerancia;
        const char* texto;
    } tolerancias[] = {{Variant::Null(), "    0,00%"}, {Variant(5), "    5,00%"}, {Variant(12.5), "   12,50%"},
                       {Variant(100), "  100,00%"}};
    for (const auto& t : tolerancias)
        EXPECT_EQ(ToleranciaDesc(t.tolerancia), t.texto);

    // A shortage of 0.4 stays plain while one of 1.2 turns red and bold; a surplus of 3 is plain
    // as well. Selection overrides this: even -5 is then white, not bold, on the selection colour.
    const struct {
        double diferenca;
        bool selecionada;
        TColor fundo, texto;
        bool negrito;
    } cores[] = {{-0.4, false, clWindow, clBlack, false},
                 {-1.2, false, clWindow, clRed, true},
                 {3, false, clWindow, clBlack, false},
                 {-5, true, 6956042, clWhite, false}};
    for (const auto& c : cores) {
        const CellStyle estilo = EstiloDiferencaPeso(c.diferenca, c.selecionada, false);
        EXPECT_EQ(estilo.Color, c.fundo) << c.diferenca;
        EXPECT_EQ(estilo.TextColor, c.texto) << c.diferenca;
        EXPECT_EQ(estilo.Bold, c.negrito) << c.diferenca;
    }
    // The third argument wins over the selection for the text colour: the same selected -5 that
    // was white above is now red.
    EXPECT_EQ(EstiloDiferencaPeso(-5, true, true).TextColor, clRed);

    // One country code brings its own title mask, the other leaves the mask empty.
    EXPECT_EQ(MascarasDoPais(5860).Titulo, "000-###-#######-#;0;");
    EXPECT_TRUE(MascarasDoPais(1058).Titulo.empty());
}

class RecepcaoFisicaNotaTest : public NotaEntradaTest {
protected:
    // The base SetUp has to run first, since every step after it writes through db.
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        db.Insert("TALVO_MAT.NOTA_ENTRADA_PARAMETROS", {{"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_MAT.PARAMETRO_MATERIAIS", {{"CODIGO_EMPRESA", 1}});
        // Gives entity 500 a code equal to its id, so receptions naming it by ID_ENTIDADE and
        // payables naming it by CODIGO_FORNECEDOR can both use 500.
        db.Session().Execute("UPDATE TALVO_VEN.ENTIDADE SET CODIGO_ENTIDADE = 500 WHERE ID_ENTIDADE = 500");
        // A carcass (material 71) made of two cuts (72, 73); 74 is no part of it.
        for (int m : {71, 72, 73, 74}) {
            // Product numbers are the material number times ten, so material 71 is product 710.
            // Receptions and compositions below name products, while adjustments and expected rows
            // name materials.
            db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", m}, {"NOME", "Material " + std::to_string(m)}});
            db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", m * 10}, {"SEQUENCIAL_PRODUTO", m * 10},
                                            {"CODIGO_MATERIAL", m}, {"CODIGO_UNIDADE_MEDIDA", "KG"},
                                            {"APURACAO_QUANTIDADE_EXPEDIDA", 1}});
        }
        // Of the four products, 710 alone gets the composition flag, and the two composition rows
        // make 720 and 730 its parts.
        db.Session().Execute("UPDATE TALVO_VEN.PRODUTO SET ROMANEIO_COMPOSICAO = 1 WHERE CODIGO_PRODUTO = 710");
        for (int filho : {720, 730})
            db.Insert("TALVO_VEN.COMPOSICAO", {{"SEQUENCIAL_PRODUTO", 710}, {"SEQUENCIAL_PRODUTO_FILHO", filho},
                                               {"QUANTIDADE", 2}});
        Nota(kNotaRecepcao, "A");
        // The invoiced 500 KG is the figure that received weights are compared with.
        db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", kNotaRecepcao}, {"SEQUENCIAL_ITEM_ENTRADA", 1},
                                             {"CODIGO_MATERIAL", 71}, {"QUANTIDADE", 500}, {"QUANTIDADE_CAIXA", 20},
                                             {"UNIDADE_ENTRADA", "KG"}});
    }
    void TearDown() override
    {
        // The list form goes before the base class tears down what its own SetUp prepared.
        lista.reset();
        NotaEntradaTest::TearDown();
    }
    // Call this before using the header's reception or divergence objects. The header's main table
    // points into a query owned by lista, so it is valid only as long as lista lives.
    void Abre()
    {
        lista = Lista();
        lista->Show();
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaRecepcao)));
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
    }
    // Adds one reception line. The first call also creates reception 1, and later calls find it
    // and reuse it. The reception refers to the invoice by number, series and entity.
    void Recepcao(int Id, int Produto, double Peso, double Quantidade)
    {
        if (Valor("SELECT COUNT(*) FROM TALVO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1") == "0")
            db.Insert("TALVO_VEN.RECEPCAO_PRODUTO", {{"ID_RECEPCAO_PRODUTO", 1}, {"NUMERO_NOTA_ENTRADA", kNotaRecepcao},
                                                     {"SERIE", "1"}, {"ID_ENTIDADE", 500}});
        db.Insert("TALVO_VEN.ITEM_RECEPCAO_PRODUTO", {{"ID_ITEM_RECEPCAO_PRODUTO", Id}, {"ID_RECEPCAO_PRODUTO", 1},
                                                      {"CODIGO_PRODUTO", Produto}, {"PESO", Peso},
                                                      {"QUANTIDADE", Quantidade}});
    }
    // The detail rows as "material/parent:reception weight/pieces:adjustment in".
    std::vector<std::string> Detalhe()
    {
        // Reopens the reception so that rows stored since the last load are included, then drops
        // the filter so the walk covers the detail rows of the whole query. The filter stays off
        // afterwards, which later record counts rely on.
        ConferenciaRecepcaoFisica& r = *Cabecalho().Divergencias->Recepcao;
        r.AbreRecepcao();
        auto& d = r.Q_DivergenciaRecepcaoFisicaDet;
        d.SetFiltered(false);
        std::vector<std::string> linhas;
        for (d.First(); !d.Eof(); d.Next())
            linhas.push_back(d.FieldByName("CODIGO_MATERIAL").AsString() + "/" +
                             d.FieldByName("CODIGO_MATERIAL_PAI").AsString() + ":" +
                             d.FieldByName("PESO_RECEPCAO").AsString() + "/" +
                             d.FieldByName("QTDE_RECEPCAO").AsString() + ":" +
                             d.FieldByName("QTDE_AJUSTE_ENTRADA").AsString());
        return linhas;
    }
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }

    Owned<TF_Nota_Entrada_Novo> lista;
};

TEST_F(RecepcaoFisicaNotaTest, ReceivedPartsHangUnderTheInvoicedProductAndAdjustmentsCountOnlyForParts)
{
    // The 3 pieces given here for the carcass do not reach the expected rows: row 71 shows 4
    // pieces, though its weight is the 300 received.
    Recepcao(1, 710, 300, 3);
    Recepcao(2, 720, 150.5, 4);
    // Material 73 has no reception line, yet it gets a row with zero weight and pieces because it
    // is a part of 71, and the 12 lands there. The same kind of adjustment for 74 produces no row,
    // as 74 belongs to no composition.
    db.Insert("TALVO_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE", {{"ID_CONTA_CORRENTE_ESTOQUE_AJUS", 1},
                                                          {"SEQUENCIAL_NOTA_ENTRADA", kNotaRecepcao}, {"CODIGO_MATERIAL", 73},
                                                          {"OPERACAO", "E"}, {"QUANTIDADE", 12}});
    db.Insert("TALVO_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE", {{"ID_CONTA_CORRENTE_ESTOQUE_AJUS", 2},
                                                          {"SEQUENCIAL_NOTA_ENTRADA", kNotaRecepcao}, {"CODIGO_MATERIAL", 74},
                                                          {"OPERACAO", "E"}, {"QUANTIDADE", 9}});
    Abre();
    // The composed carcass counts its parts' quantities as pieces; a cut counts its lines' quantity.
    EXPECT_EQ(Detalhe(), (std::vector<std::string>{"71/71:300/4:0", "72/71:150,5/4:0", "73/71:0/0:12"}));

    ConferenciaRecepcaoFisica& r = *Cabecalho().Divergencias->Recepcao;
    auto& m = r.Q_DivergenciaRecepcaoFisica;
    // One invoice item gives one master row. Its difference is 300 received minus 500 invoiced, so
    // -200; the 150.5 of the cut is not added to it.
    ASSERT_EQ(m.RecordCount(), 1);
    EXPECT_EQ(m.FieldByName("PRODUTO").AsString(), "71 - Material 71");
    EXPECT_EQ(m.FieldByName("PESO_NOTA").DisplayText(), "500,0000");
    EXPECT_EQ(m.FieldByName("DIFERENCA_PESO").AsFloat(), -200);
    // Counts all three detail rows because Detalhe left the filter off.
    EXPECT_EQ(r.Q_DivergenciaRecepcaoFisicaDet.RecordCount(), 3);
}

// The reception grid's second level shows for an item whose product is assembled by composition, or has
// composition rows without being assembled by them (an empty flag reads as 0).
TEST_F(RecepcaoFisicaNotaTest, TheDetailLevelShowsForAnItemOfAComposedProduct)
{
    // With the flag at 0 or NULL the composition rows decide. The flag at 1 is tried only with
    // rows present.
    const struct {
        const char* composicao;
        bool linhas;
        bool visivel;
    } casos[] = {{"1", true, true}, {"0", true, true}, {"0", false, false}, {"NULL", true, true}, {"NULL", false, false}};
    Abre();
    ConferenciaRecepcaoFisica& r = *Cabecalho().Divergencias->Recepcao;
    for (const auto& c : casos) {
        // The flag is spliced in as SQL text so that NULL can be one of the cases.
        db.Session().Execute(std::string("UPDATE TALVO_VEN.PRODUTO SET ROMANEIO_COMPOSICAO = ") + c.composicao +
                             " WHERE CODIGO_PRODUTO = 710");
        if (!c.linhas)
            db.Session().Execute("DELETE FROM TALVO_VEN.COMPOSICAO");
        // Visibility is worked out on opening, so each case has to reopen. The header's
        // existemItensCompostos must give the same answer as the grid level.
        r.AbreRecepcao();
        EXPECT_EQ(r.RecepcaoFisicaDet->Visible, c.visivel) << c.composicao << " " << c.linhas;
        EXPECT_EQ(Cabecalho().existemItensCompostos(), c.visivel) << c.composicao << " " << c.linhas;
        // Puts back the deleted composition, since the next case may expect the rows.
        if (!c.linhas)
            for (int filho : {720, 730})
                db.Insert("TALVO_VEN.COMPOSICAO", {{"SEQUENCIAL_PRODUTO", 710}, {"SEQUENCIAL_PRODUTO_FILHO", filho},
                                                   {"QUANTIDADE", 2}});
    }
}

TEST_F(RecepcaoFisicaNotaTest, TheGroupFollowsTheCategoryAndMaterialReceptionHidesThePieces)
{
    // Category 10 starts without reception of material, so the group is hidden at first. Each
    // ConfiguraPorCategoria below picks up the category as just updated.
    Abre();
    ConferenciaRecepcaoFisica& r = *Cabecalho().Divergencias->Recepcao;
    r.ConfiguraPorCategoria();
    EXPECT_FALSE(r.grpRecepcaoFisica->Visible);

    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET POSSUI_RECEPCAO_MATERIAL = 1 "
                         "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
    r.ConfiguraPorCategoria();
    EXPECT_TRUE(r.grpRecepcaoFisica->Visible);
    auto& v = *r.view_RecepcaoFisica;
    // For material reception the pieces column disappears and the weight column is headed as a
    // quantity.
    EXPECT_FALSE(v.GetColumnByFieldName("QTDE_RECEPCAO")->Visible);
    EXPECT_EQ(v.GetColumnByFieldName("PESO_RECEPCAO")->Caption, "Quantidade");

    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET POSSUI_RECEPCAO_MATERIAL = 0, "
                         "SOLICITAR_BOLETIM_OCORRENCIA = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
    // Going back must undo both changes, so the method has to set the column's visibility and
    // caption in either case and not just when material reception is on.
    r.ConfiguraPorCategoria();
    EXPECT_TRUE(v.GetColumnByFieldName("QTDE_RECEPCAO")->Visible);
    EXPECT_EQ(v.GetColumnByFieldName("PESO_RECEPCAO")->Caption, "Kg");
}

// The tab change lays the reception grid out: the output band only on the conference of an invoice with reports.
TEST_F(RecepcaoFisicaNotaTest, TheOutputBandShowsOnTheConferenceOfAnInvoiceWithReports)
{
    Abre();
    auto& c = Cabecalho();
    auto& v = *c.Divergencias->Recepcao->view_RecepcaoFisica;
    // A function rather than a value, because the width is read again after each tab change.
    const auto largura = [&] { return v.GetColumnByFieldName("DESCRICAO_MATERIAL")->Width; };
    // Taken before the tab change, while the column still has its normal layout; the sum below
    // needs it.
    const int tolerancia = v.GetColumnByFieldName("TOLERANCIA")->Width;
    c.solicita_boletim_ocorrencia = 1;
    c.PageControl1->SetActivePage(c.Divergencias->TabSheetConferencia);
    // The handler is called by hand after the page is set, and the layout is checked after that
    // call.
    c.PageControl1Change(c.PageControl1);
    EXPECT_TRUE(v.Bands[6].Visible);
    EXPECT_FALSE(v.Bands[7].Visible);
    EXPECT_FALSE(v.Bands[8].Visible);
    EXPECT_FALSE(v.GetColumnByFieldName("TOLERANCIA")->Visible);
    // The hidden tolerance column hands its width to the description, so the total stays level. On
    // the items tab the tolerance returns and the description goes back to 193.
    EXPECT_EQ(largura(), c.v_larguracoluna + tolerancia);
    c.PageControl1->SetActivePage(c.TabSheetItens);
    c.PageControl1Change(c.PageControl1);
    EXPECT_FALSE(v.Bands[6].Visible) << "the other tabs show the complement and return bands";
    EXPECT_TRUE(v.Bands[7].Visible);
    EXPECT_TRUE(v.GetColumnByFieldName("TOLERANCIA")->Visible);
    EXPECT_EQ(largura(), 193);
}

TEST_F(RecepcaoFisicaNotaTest, TheProtocolListsThePayablesButAdvancesAndNeedsOne)
{
    // The key also forms the title number and the due date: key 2 gives "2-1", due in two days.
    // Origin "A" marks an advance.
    const auto titulo = [this](int Chave, const char* Origem, int Favorecido) {
        db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", Chave}, {"CODIGO_EMPRESA", 1},
                                             {"NUMERO_TITULO", std::to_string(Chave) + "-1"},
                                             {"SEQUENCIAL_NOTA_ENTRADA", kNotaRecepcao}, {"CODIGO_FORNECEDOR", 500},
                                             {"CODIGO_FAVORECIDO", Favorecido}, {"ORIGEM", Origem}, {"VALOR", 250},
                                             {"DATA_VENCIMENTO", platform::text::Today() + Chave}});
    };
    // An advance is the invoice's sole payable at this point, so the button must answer with the
    // warning instead of a preview.
    titulo(1, "A", 500);
    Abre();
    ConferenciaRecepcaoFisica& r = *Cabecalho().Divergencias->Recepcao;
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Warning, "Não existe Protocolo a ser impresso!");
        r.btnProtocoloClick(r.btnProtocolo);
        driver.Verify();
    }
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 341}, {"NOME", "Banco Central do Campo"}});
    // Supplier 501 gets a seller and a bank; this test adds no such data for 500, which is why
    // those texts are expected once although two payables print.
    db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 501}, {"RAZAO_SOCIAL", "Transportes Rio Claro"},
                                       {"CODIGO_BANCO", 341}, {"CODIGO_AGENCIA", "1234"}, {"NOME_VENDEDOR", "Joana"}});
    titulo(2, "N", 500);
    titulo(3, "N", 501);
    std::vector<std::string> textos;
    ScriptedDriver driver;
    // The texts are copied while the preview is open, since the pages belong to that form. Closing
    // it lets the button's handler return.
    driver.OnModal("TF_Preview", [&](Form& f) {
        auto& p = dynamic_cast<TF_Preview&>(f);
        p.ppViewer1->Render();
        for (const auto& pagina : p.ppViewer1->Pages().Pages())
            for (const auto* t : pagina.Texts())
                textos.push_back(t->text);
        f.Close();
    });
    r.btnProtocoloClick(r.btnProtocolo);
    driver.Verify();
    // Compares whole texts, so "1-1" does not match inside a longer string.
    const auto conta = [&textos](const std::string& t) { return std::count(textos.begin(), textos.end(), t); };
    EXPECT_EQ(conta("Protocolo de Pagamento"), 1);
    EXPECT_EQ(conta("1-1"), 0);
    EXPECT_EQ(conta("2-1"), 1);
    EXPECT_EQ(conta("3-1"), 1);
    // Only the payee with a seller and a bank prints them.
    EXPECT_EQ(conta("Vendedor:"), 1);
    EXPECT_EQ(conta("341 - Banco Central do Campo"), 1);
    // The protocol query must be closed again once the preview is done.
    EXPECT_FALSE(r.Q_Protocolo.Active());
}

TEST_F(RecepcaoFisicaNotaTest, SendingForAnalysisKeepsTheStateAndTheUndoWaitsForPendingDivergences)
{
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET SITUACAO = 'D'");
    db.Insert("TALVO_MAT.NOTA_ENTRADA_DIVERGENCIA", {{"ID_NOTA_ENTRADA_DIVERGENCIA", 1}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaRecepcao},
                                                     {"TIPO", "O"}, {"SITUACAO", "P"}, {"DESCRICAO", "Preço"}});
    Abre();
    ConferenciaDivergencias& c = *Cabecalho().Divergencias;
    // Another invoice entered meanwhile comes first in the list: the header stays on its own invoice.
    Nota(931, "A", {{"DATA_ENTRADA", platform::text::Today()}});
    // Reads the current and previous state as one text, with "-" for an empty previous state.
    const auto situacao = [this] {
        return Valor("SELECT SITUACAO || '/' || NVL(SITUACAO_ANTERIOR, '-') FROM TALVO_MAT.NOTA_ENTRADA "
                     "WHERE SEQUENCIAL_NOTA_ENTRADA = 930");
    };
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Confirmation,
                             "Confirma o envio das divergências da Nota Fiscal de Entrada para Análise?", mrYes);
        c.b_EnviarAnaliseClick(c.b_EnviarAnalise);
        driver.Verify();
    }
    // Sending moves the old state D into the previous state and sets O, which is what the undo
    // later restores from.
    EXPECT_EQ(situacao(), "O/D");
    EXPECT_EQ(c.b_EnviarAnalise->Caption, "Desfazer Envio");
    EXPECT_EQ(Cabecalho().MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsInteger(), kNotaRecepcao);
    // A sent invoice's header is locked, its group boxes too; only the undo stays at hand.
    EXPECT_FALSE(Cabecalho().Financeiro->GrTitulo->Enabled);
    EXPECT_FALSE(Cabecalho().GroupBox1->Enabled);
    EXPECT_TRUE(c.b_EnviarAnalise->Enabled);

    // With the divergence no longer pending, the undo fails with a database error even after a
    // yes, and the invoice keeps both states.
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA_DIVERGENCIA SET SITUACAO = 'R'");
    const std::string pergunta = "Deseja \"desfazer\" o envio das divergências da Nota Fiscal de Entrada para Análise?";
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Confirmation, pergunta, mrYes);
        EXPECT_THROW(c.b_EnviarAnaliseClick(c.b_EnviarAnalise), platform::db::DatabaseError);
    }
    EXPECT_EQ(situacao(), "O/D");

    // Pending again, the undo goes through: D returns as the current state, the previous one is
    // emptied, and the caption and the header's group box revert too.
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA_DIVERGENCIA SET SITUACAO = 'P'");
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, pergunta, mrYes);
    c.b_EnviarAnaliseClick(c.b_EnviarAnalise);
    driver.Verify();
    EXPECT_EQ(situacao(), "D/-");
    EXPECT_EQ(c.b_EnviarAnalise->Caption, "Enviar para Análise");
    EXPECT_TRUE(Cabecalho().Financeiro->GrTitulo->Enabled);
}

}
