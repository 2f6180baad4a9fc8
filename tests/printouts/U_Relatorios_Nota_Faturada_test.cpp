/*
 * Checks two printouts made from the invoiced-notes window: the delivery order of the listed notes
 * and the document report. The fixture completes the shared note data and opens the window; the
 * tests then either press the window's button and close the preview it opens, or build a report
 * themselves and search its prepared text. They also check what the printouts do to the database:
 * which notes are selected for the order, and when a note's situation moves from G to I.
 */
#include "NotaSaidaFixture.h"

#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "printouts/U_Nota_Faturada_Impressao.h"
#include "printouts/U_Relatorios_Nota_Faturada.h"

using namespace platform::ui;
using namespace U_Relatorios_Nota_Faturada;

namespace {

// Adds to the shared note data what the reports read besides: a driver and departure date, a rural
// property, packing data and lots. The base SetUp has to run first, because most of the statements
// here update rows it created. The window is shown last, so that its list is filled from finished
// data.
class RelatoriosNotaTest : public NotaSaidaTest {
protected:
    void SetUp() override
    {
        NotaSaidaTest::SetUp();
        // The date is given as day, month, year, so 05/03/2024 is 5 March and prints as 5 de março
        // de 2024.
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET DATA_SAIDA = TO_DATE('05/03/2024', 'DD/MM/YYYY'),"
                    " NOME_MOTORISTA = 'João Motorista'");
        db.Insert("TALVO_AGR.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", 1}, {"NOME_PROPRIEDADE", "Fazenda Boa Vista"},
                                                  {"ENDERECO", "Estrada do Cerrado km 12"},
                                                  {"COMPLEMENTO", "Entrar na porteira azul"}, {"CIDADE", "SIDROLANDIA"},
                                                  {"UF", "MS"}});
        // Only note 501 is tied to the property, so only its delivery address is replaced by the
        // property's.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET ID_PROPRIEDADE_RURAL = 1 WHERE SEQUENCIAL_NOTA_SAIDA = 501");
        db->Execute("UPDATE TALVO_VEN.PRODUTO SET QUANTIDADE_CAIXA = 2, METODO_CONVERSAO = 'E', EMBALAGEM = 'CAIXA'");
        db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 61}, {"SEQUENCIAL_ITEM_PEDIDO", 1}, {"SEQUENCIAL_PRODUTO", 3000}});
        // Two lots of 10.25 make the 20,500 KG that the delivery order is expected to show.
        for (int lote : {1, 2})
            db.Insert("TALVO_VEN.ITEM_PEDIDO_LOTE", {{"ID_ITEM_PEDIDO_LOTE", lote}, {"SEQUENCIAL_PEDIDO", 61},
                                                     {"SEQUENCIAL_ITEM_PEDIDO", 1}, {"PESO", 10.25}});
        // The window lists the notes for a user with a staff row.
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"NOME", "Operador"}, {"USERNAME", "OPERADOR"}});
        janela.reset(static_cast<TF_Nota_Faturada*>(U_nota_faturada::Cria(nullptr)));
        janela->Show();
    }
    // The texts of every page, one per line.
    static std::string Textos(platform::report::Report& R)
    {
        // Every text ends with a line break and every page with a line of dashes, so a search
        // cannot match a phrase pieced together from two neighbouring texts.
        std::string out;
        for (const auto& pagina : R.Prepare()) {
            for (const auto* item : pagina.Texts()) out += item->text + "\n";
            out += "--\n";
        }
        return out;
    }
    static bool Contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }
};

}

TEST_F(RelatoriosNotaTest, TheDeliveryOrderTakesThePropertyAddressWhereThereIsOne)
{
    // The unit column shows the unit's description, not its code.
    db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", "KG"}, {"DESCRICAO", "Quilograma"}});
    ASSERT_TRUE(SelecionaNotasRomaneio(40));
    // Declared before the report that takes it as owner, so the report is destroyed first.
    Component dono(nullptr, "dono");
    TRP_Ordem_Carregamento ordem(&dono);
    const auto texto = Textos(ordem.RP_Ordem_Carregamento);
    for (const char* parte : {"Ordem de Entrega", "Frigorífico Demonstração Ltda", "Estrada do Cerrado km 12",
                              "SIDROLANDIA", "Entrar na porteira azul", "João Motorista",
                              "CAMPO GRANDE, 5 de março de 2024", "2 CX - 20,500 KG", "Responsável pela Entrega",
                              "Picanha resfriada", "Quilograma"})
        EXPECT_TRUE(Contem(texto, parte)) << parte << "\n" << texto;
    // One group for the manifest, one line per note item.
    EXPECT_EQ(ordem.Q_Ordem_Carregamento->RecordCount(), 3);
    EXPECT_EQ(ordem.TagLogotipo, 1);
}

TEST_F(RelatoriosNotaTest, ANoteListWithoutPrintableNotesHasNoDeliveryOrder)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE SEQUENCIAL_NOTA_SAIDA = 501");
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'R' WHERE SEQUENCIAL_NOTA_SAIDA = 502");
    driver.ExpectMessage(MsgDlgType::Information, kSemOrdemEntrega);
    EXPECT_THROW(U_Nota_Faturada_Impressao::b_ordem_entregaClick(*janela), platform::db::EAbort);
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I' WHERE SEQUENCIAL_NOTA_SAIDA = 502");
    int previews = 0;
    // The preview is modal, so the handler has to close it for the button's call to return. The
    // counter shows that it opened exactly once.
    driver.OnModal("TF_Preview", [&](Form& f) {
        ++previews;
        f.Close();
    });
    U_Nota_Faturada_Impressao::b_ordem_entregaClick(*janela);
    EXPECT_EQ(previews, 1);
    // The press leaves its selection under key 0. Note 501 is still cancelled by its C and is not
    // in it.
    EXPECT_EQ(Lista("SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0"), "502");
    driver.Verify();
}

TEST_F(RelatoriosNotaTest, TheDocumentReportMarksNotesPrintedOnlyWhenPrintingCompletes)
{
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET GERA_DOC_SEM_VALIDADE_FISCAL = 1");
    db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 1}, {"IMPRESSAO_VENCIMENTO_FAT", "O"}});
    // The two due dates differ so that the printed one tells which was taken: with O in
    // IMPRESSAO_VENCIMENTO_FAT the original, 01/04/2024, is expected.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 1,"
                " DATA_VENCIMENTO_ORIGINAL = TO_DATE('01/04/2024', 'DD/MM/YYYY'),"
                " DATA_VENCIMENTO = TO_DATE('01/05/2024', 'DD/MM/YYYY')");
    int previews = 0;
    driver.OnModal("TF_Preview", [&](Form& f) {
        ++previews;
        f.Close();
    });
    MostraDocumento(nullptr);
    EXPECT_EQ(previews, 1);
    // Previewing changes nothing: both notes keep the G between their two numbers.
    EXPECT_EQ(Situacoes(), "501G101,502G102");
    Component dono(nullptr, "dono");
    TppReport_Doc documento(&dono);
    const auto texto = Textos(documento.ppReport_Doc);
    for (const char* parte : {"00000101", "00000102", "Açougue Bom Corte", "Transportes Rápidos", "55-1", "55-2",
                              "01/04/2024", "Valor Total de Produtos", "1.001,50"})
        EXPECT_TRUE(Contem(texto, parte)) << parte << "\n" << texto;
    EXPECT_FALSE(Contem(texto, "55-3"));
    // The freight payer's code stands on the line of its two-code legend.
    const auto paginas = documento.ppReport_Doc.Prepare();
    const auto pagina = std::find_if(paginas.begin(), paginas.end(),
                                     [](const auto& p) { return p.FindText("Frete por conta") != nullptr; });
    ASSERT_NE(pagina, paginas.end()) << texto;
    const auto* rotulo = pagina->FindText("Frete por conta");
    for (const char* legenda : {"1 - Emitente", "2 - Destinatário"}) {
        const auto* item = pagina->FindText(legenda);
        ASSERT_NE(item, nullptr) << legenda << "\n" << texto;
        // The same height puts the legend on the label's line, and the next check puts it beyond
        // the label's right edge, so the two cannot overlap.
        EXPECT_EQ(item->y, rotulo->y) << legenda;
        EXPECT_GT(item->x, rotulo->x + rotulo->width) << legenda;
    }
    documento.ppReport_Doc.OnPrintingComplete();
    EXPECT_EQ(Situacoes(), "501I101,502I102");
    driver.Verify();
}
