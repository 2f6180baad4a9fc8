/*
 * Checks what the detail form of a payable title shows about invoices, advance balances and
 * attached files. Each test stores titles, invoices and the rows that link them, opens a title by
 * its key, and compares the form's datasets, mostly flattened into one line of text, with the
 * expected rows. Windows and messages raised by a click are scripted on the driver beforehand and
 * verified afterwards. Tests that open several titles release one form before opening the next,
 * and links stored in between show up at the later opening.
 */
#include "tests/core/CoreFixture.h"
#include "tests/finance/TituloPagarSupport.h"

#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "finance/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "platform/os/Files.h"
#include "platform/os/Shell.h"
#include "platform/os/testing/RecordingShell.h"
#include "platform/text/DateTime.h"
#include "platform/ui/ScriptedDriver.h"

#include <filesystem>

using namespace platform::ui;
using platform::text::Variant;

namespace {

class NotaEntradaTituloPagarTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        titulo_pagar_testing::Base(db);
        titulo_pagar_testing::FornecedorEParametros(db);
        // The two category keys differ on purpose, 4 and 3. Invoices refer to the second, and it
        // is also the number printed in "3 - Compras".
        db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
                  {{"ID_CATEGORIA_ENTRADA", 4}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 3}, {"DESCRICAO", "Compras"}});
        db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 40}, {"DESCRICAO", "Embalagens"}});
    }
    void TearDown() override
    {
        // The form reads from the fixture's database, so it is released before the base tears that
        // down.
        titulo.reset();
        CoreTest::TearDown();
    }
    // Stores a title of supplier 501, then hands its key to Completa. The origin is "D" unless
    // given, with "A" for the advances below, and a null nota leaves the title without a direct
    // pointer to an invoice.
    void Titulo(int chave, double valor, const char* origem = "D", Variant nota = Variant::Null())
    {
        db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", chave},
                                             {"CODIGO_FORNECEDOR", 501},
                                             {"VALOR", valor},
                                             {"ORIGEM", origem},
                                             {"SEQUENCIAL_NOTA_ENTRADA", nota}});
        titulo_pagar_testing::Completa(db, chave);
    }
    void Nota(int chave, int numero, double total)
    {
        // The entry day is derived from the key and stays within 1 to 28, so it is valid in
        // February: key 801 gives 801 % 28 + 1 = 18, hence 18 February 2026.
        db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", chave},
                                             {"CODIGO_EMPRESA", 1},
                                             {"NOTA_ENTRADA", numero},
                                             {"ESPECIE", "NF"},
                                             {"SERIE", "1"},
                                             {"SEQUENCIAL_CATEGORIA_ENTRADA", 3},
                                             {"DATA_ENTRADA", Variant(platform::text::EncodeDate(2026, 2, chave % 28 + 1))},
                                             {"VALOR_TOTAL", total}});
    }
    // Ties a title to an invoice by a due-date row instead of the title's own pointer. A title can
    // have both, and they may name different invoices.
    void Vencimento(int id, int nota, int chave, double pago)
    {
        db.Insert("TALVO_MAT.VENCIMENTOS_NOTA", {{"SEQUENCIAL_VENCIMENTO", id},
                                                 {"SEQUENCIAL_NOTA_ENTRADA", nota},
                                                 {"SEQUENCIAL_TITULO_PAGAR", chave},
                                                 {"VALOR_PAGO", pago}});
    }
    void Custo(int id, int chave, Variant empenho = Variant(40))
    {
        db.Insert("TALVO_FIN.CUSTO_TITULO_PAGAR",
                  {{"ID_CUSTO_TITULO_PAGAR", id}, {"SEQUENCIAL_TITULO_PAGAR", chave}, {"CODIGO_EMPENHO", empenho}, {"VALOR", 1}});
    }
    // The rows of the invoice tab: number, paid, advance and purchase order.
    std::string Notas()
    {
        std::string texto;
        auto& q = titulo->Q_NotaEntrada;
        for (q.First(); !q.Eof(); q.Next())
            texto += q.FieldByName("NOTA_ENTRADA").AsString() + " " + q.FieldByName("DESC_CATEGORIA").AsString() + " " +
                     q.FieldByName("VALOR_PAGO").DisplayText() + " " + q.FieldByName("ADIANTAMENTO").DisplayText() + " " +
                     q.FieldByName("ORDEM_COMPRA").AsString() + "|";
        return texto;
    }
    // The advance balance: value, compensated, reimbursed, balance.
    std::string Total()
    {
        auto& q = titulo->Q_Total;
        // The dash keeps a title without any balance row apart from one whose balance is 0,00.
        if (q.IsEmpty())
            return "-";
        std::string texto;
        for (const char* campo : {"VALOR_ADIANTAMENTO", "T_COMPENSADO", "T_RESARCIDO", "SALDO"})
            texto += q.FieldByName(campo).DisplayText() + " ";
        return texto;
    }

    ScriptedDriver driver;
    titulo_pagar_testing::TituloPagarAberto titulo;
};

}

// All three opened titles carry a pointer, but only 9701 gets its invoice from the pointer alone.
// Due-date rows supply the amounts of 9702, and a settlement replaces the pointed invoice of 9704.
TEST_F(NotaEntradaTituloPagarTest, TheInvoicesComeFromThePointerTheDueDateRowsOrTheLivestockSettlement)
{
    Nota(801, 5001, 1500);
    Nota(802, 5002, 900);
    Nota(803, 5003, 700);
    Nota(804, 5004, 300);
    db.Insert("TALVO_MAT.ORDEM_COMPRA_ENTREGUE", {{"ID_ORDEM_COMPRA_ENTREGUE", 1},
                                                  {"SEQUENCIAL_NOTA_ENTRADA", 801},
                                                  {"NUMERO_ORDEM_COMPRA", 77},
                                                  {"ANO_ORDEM_COMPRA", 2026}});
    db.Insert("TALVO_MAT.ORDEM_COMPRA_ENTREGUE",
              {{"ID_ORDEM_COMPRA_ENTREGUE", 2}, {"SEQUENCIAL_NOTA_ENTRADA", 801}, {"SEQUENCIAL_ORDEM_COMPRA", 9}});
    Titulo(9701, 1500, "M", Variant(801));  // points to an invoice without due-date rows
    Titulo(9702, 400, "M", Variant(802));   // points to 802, which has due-date rows
    Vencimento(1, 802, 9702, 250);
    // This row belongs to the advance 9703 on the same invoice. Opening 9702 therefore shows 250
    // paid and 150 as advance, and neither the title's 400 nor the invoice's 900 appears.
    Vencimento(2, 802, 9703, 150);
    Titulo(9703, 150, "A");                 // an advance on 802's due dates
    Titulo(9704, 1000, "M", Variant(801));  // paid through a livestock settlement of two invoices
    db.Insert("TALVO_PEC.ACERTO", {{"ID_ACERTO", 60},
                                   {"ID_ORDEM_COMPRA_GADO", 3120},
                                   {"VALOR_ADIANTAMENTO", 80},
                                   {"DATA", Variant(platform::text::EncodeDate(2026, 1, 15))}});
    // Ties title 9704 to settlement 60, which the loop below ties to invoices 803 and 804. The
    // pointer to 801 then has no effect: both invoices appear with their own totals, 700 and 300,
    // and each repeats the whole advance of 80 instead of a share.
    db.Insert("TALVO_PEC.ACERTO_FORMA_PAGAMENTO",
              {{"ID_ACERTO_FORMA_PAGAMENTO", 1}, {"ID_ACERTO", 60}, {"SEQUENCIAL_TITULO_PAGAR", 9704}});
    for (int nota : {803, 804})
        db.Insert("TALVO_PEC.ACERTO_NOTA_FISCAL",
                  {{"ID_ACERTO_NOTA_FISCAL", nota}, {"ID_ACERTO", 60}, {"SEQUENCIAL_NOTA_ENTRADA", nota}});
    const std::pair<int, const char*> casos[] = {
        {9701, "5001 3 - Compras 1.500,00 0,00 77/2026, 9|"},
        {9702, "5002 3 - Compras 250,00 150,00 |"},
        {9704, "5003 3 - Compras 700,00 80,00 3120 - 15/01/2026|5004 3 - Compras 300,00 80,00 3120 - 15/01/2026|"}};
    for (const auto& [chave, esperado] : casos) {
        auto& t = titulo.Abre(chave);
        EXPECT_EQ(Notas(), esperado) << chave;
        EXPECT_TRUE(t.B_AnexosNotaEntrada->Enabled) << chave;
        EXPECT_EQ(t.TabSheet6->Caption, "Nota Entrada");
        EXPECT_FALSE(t.p_Total->Visible);
        EXPECT_FALSE(t.gbTipoBaixa->Visible);
        titulo.reset();
    }
}

TEST_F(NotaEntradaTituloPagarTest, AnAdvanceShowsItsCompensationReimbursementAndBalance)
{
    Nota(811, 5011, 1200);
    // The invoice is worth 1200, but compensation stops at the advance's own 1000, so the balance
    // is 0,00 and not negative.
    Titulo(9711, 1000, "A", Variant(811));  // compensated by a larger invoice
    Custo(1, 9711);
    Titulo(9712, 1000, "A");  // reimbursed by a receivable of 400 half received
    Custo(2, 9712);
    db.Insert("TALVO_FIN.ADIANTAMENTO_FORNECEDOR",
              {{"ID_ADIANTAMENTO_FORNECEDOR", 71}, {"SEQUENCIAL_TITULO_PAGAR", 9712}, {"VALOR_ADIANTAMENTO", 1000}});
    // What counts is the 200 received and not the 400 due: 1000 - 0 - 200 = 800. Advance 71 links
    // this receivable to title 9712.
    db.Insert("TALVO_FIN.TITULO_RECEBER",
              {{"SEQUENCIAL_TITULO_RECEBER", 4401}, {"CODIGO_EMPRESA", 1}, {"VALOR", 400}, {"VALOR_RECEBIDO", 200}});
    db.Insert("TALVO_FIN.ADIANTAMENTO_RESARCIMENTO",
              {{"ID_ADIANTAMENTO_FORNECEDOR", 71}, {"SEQUENCIAL_TITULO_RECEBER", 4401}});
    Titulo(9713, 1000, "A");  // used to settle another title, and its cost row names no commitment
    Custo(3, 9713, Variant::Null());
    Titulo(9714, 300);
    // Names both sides: 9714 is the title paid and 9713 the advance used, which leaves 9713 with
    // 1000 - 300 = 700.
    db.Insert("TALVO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO", {{"ID_PAGAMENTO_TIT_COM_ADIANT", 1},
                                                           {"SEQUENCIAL_TITULO_PAGAR", 9714},
                                                           {"SEQUENCIAL_TITULO_ADIANTAMENTO", 9713},
                                                           {"VALOR_PAGO", 300}});
    db->Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET DATA_BAIXA = TO_DATE('02/03/2026', 'DD/MM/YYYY') WHERE SEQUENCIAL_TITULO_PAGAR = 9714");
    Titulo(9715, 1000, "A");  // paid for a trip
    Custo(4, 9715);
    db.Insert("TALVO_FIN.ADIANTAMENTO_FORNECEDOR",
              {{"ID_ADIANTAMENTO_FORNECEDOR", 72}, {"SEQUENCIAL_TITULO_PAGAR", 9715}, {"VALOR_ADIANTAMENTO", 1000}});
    // Advance 72 is tied to a trip, and title 9715 then yields no balance row at all, although its
    // caption and panels stay those of an advance.
    db.Insert("TALVO_VEN.ADIANTAMENTO_VIAGEM", {{"ID_ADIANTAMENTO_VIAGEM", 1}, {"ID_ADIANTAMENTO_FORNECEDOR", 72}});
    Titulo(9716, 500, "A");  // compensated by an occurrence, 120 of it through due dates
    Custo(5, 9716, Variant::Null());
    Vencimento(3, 811, 9716, 120);
    // The parameter and the history row below share the number 97, which is how the occurrence is
    // recognised as one that compensates an advance. The 120 on due dates is left out of the
    // compensation: 500 - 120 = 380, with 120 as balance.
    db->Execute("UPDATE TALVO_FIN.PARAMETROS SET OCORRENCIA_ADIANTAMENTO = 97 WHERE CODIGO_EMPRESA = 1");
    db.Insert("TALVO_FIN.HISTORICO_OCORRENCIA", {{"ID_HISTORICO_OCORRENCIA", 1},
                                                 {"ID_OCORRENCIA_PAGAR", 97},
                                                 {"SEQUENCIAL_TITULO_PAGAR", 9716},
                                                 {"USUARIO", "OPERADOR"}});
    const std::pair<int, const char*> casos[] = {{9711, "1.000,00 1.000,00 0,00 0,00 "},
                                                 {9712, "1.000,00 0,00 200,00 800,00 "},
                                                 {9713, "1.000,00 300,00 0,00 700,00 "},
                                                 {9715, "-"},
                                                 {9716, "500,00 380,00 0,00 120,00 "}};
    for (const auto& [chave, esperado] : casos) {
        auto& t = titulo.Abre(chave);
        EXPECT_EQ(Total(), esperado) << chave;
        EXPECT_EQ(t.TabSheet6->Caption, "Compensação");
        EXPECT_TRUE(t.p_Total->Visible);
        EXPECT_TRUE(t.gbTipoBaixa->Visible);
        titulo.reset();
    }
    auto& t = titulo.Abre(9713);
    ASSERT_EQ(t.Q_TipoBaixa.RecordCount(), 1);
    EXPECT_EQ(t.Q_TipoBaixa.FieldByName("NUMERO_TITULO").AsString(), "NF-9714");
    EXPECT_EQ(t.Q_TipoBaixa.FieldByName("RAZAO_SOCIAL").AsString(), "Embalagens");
    EXPECT_EQ(t.Q_TipoBaixa.FieldByName("VALOR_PAGO").DisplayText(), "300,00");
}

TEST_F(NotaEntradaTituloPagarTest, DueDatesListTheInvoicesTitlesWithTheirOriginAndAmounts)
{
    Nota(821, 5021, 900);
    Titulo(9721, 600, "M", Variant(821));
    Titulo(9722, 300, "D");
    Vencimento(1, 821, 9722, 0);
    // It points to 821, but its due-date row names 899, and that row outweighs the pointer, so
    // 9723 is missing from the expected list. Title 9721 has no due-date row and is found by its
    // pointer.
    Titulo(9723, 999, "M", Variant(821));  // listed by another invoice's due dates
    Vencimento(2, 899, 9723, 0);
    db->Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET DATA_VENCIMENTO = DATA_VENCIMENTO + 10 WHERE SEQUENCIAL_TITULO_PAGAR = 9722");
    db.Insert("TALVO_FIN.PAGAMENTO_TITULO", {{"SEQUENCIAL_PAGAMENTO_TITULO", 1},
                                             {"SEQUENCIAL_TITULO_PAGAR", 9721},
                                             {"USUARIO", "OPERADOR"},
                                             {"VALOR_BRUTO", 100},
                                             {"VALOR_LIQUIDO", 100}});
    auto& t = titulo.Abre(9722);
    std::string linhas;
    // The script runs inside the click below, so it must be registered first. It only gathers the
    // rows; the comparison follows once the dialog is closed.
    driver.OnModal("TF_Titulo_Pagar_Vencimentos_Notas_Entrada", [&](Form& f) {
        auto& j = dynamic_cast<TF_Titulo_Pagar_Vencimentos_Notas_Entrada&>(f);
        EXPECT_EQ(j.Caption, "Vencimentos da Nota de Entrada");
        auto& q = j.Q_Vencimentos;
        for (q.First(); !q.Eof(); q.Next())
            linhas += q.FieldByName("DESCRICAO_ORIGEM").AsString() + " " + q.FieldByName("NUMERO_TITULO").AsString() +
                      " " + q.FieldByName("VALOR").DisplayText() + " " + q.FieldByName("VALOR_PAGO").DisplayText() + "|";
        f.Close();
    });
    t.Vencimentos1->Click();
    driver.Verify();
    EXPECT_EQ(linhas, "Notas de Entradas NF-9721 600,00 100,00|Outras Despesas NF-9722 300,00 0,00|");
}

// Three states are covered: no invoice, where the button is disabled; an invoice without files,
// where it answers with a warning; and files on both the invoice and its titles.
TEST_F(NotaEntradaTituloPagarTest, InvoiceFilesListTheInvoicesAndItsTitlesOnceOrWarnWhenNone)
{
    Nota(831, 5031, 900);
    Titulo(9731, 900, "M", Variant(831));
    Titulo(9732, 100, "D");
    auto& t = titulo.Abre(9732);
    EXPECT_FALSE(t.B_AnexosNotaEntrada->Enabled) << "a title without invoices";
    titulo.reset();

    auto& sem = titulo.Abre(9731);
    driver.ExpectMessage(MsgDlgType::Warning, "ATENÇÃO! A Nota Fiscal selecionada não possue anexos.");
    sem.PageControl1->select_page(sem.TabSheet6);
    sem.B_AnexosNotaEntrada->click();
    driver.Verify();
    titulo.reset();

    db.Session().Execute("INSERT INTO TALVO_MAT.NOTA_ENTRADA_ANEXOS (ID_NOTA_ENTRADA_ANEXOS, SEQUENCIAL_NOTA_ENTRADA,"
                         " DESCRICAO, NOME_ARQUIVO, ARQUIVO) VALUES (5, 831, 'DANFE', 'danfe.pdf', :B)",
                         {{"B", Variant(std::string("%PDF-danfe"))}});
    db.Insert("TALVO_FIN.TITULO_PAGAR_ANEXOS",
              {{"ID_TITULO_PAGAR_ANEXOS", 6}, {"SEQUENCIAL_TITULO_PAGAR", 9731}, {"DESCRICAO", "Boleto"}, {"NOME_ARQUIVO", "b.pdf"}});
    db.Insert("TALVO_FIN.TITULO_PAGAR_ANEXOS",
              {{"ID_TITULO_PAGAR_ANEXOS", 7}, {"SEQUENCIAL_TITULO_PAGAR", 9732}, {"DESCRICAO", "Recibo"}, {"NOME_ARQUIVO", "r.pdf"}});
    // Title 9731 now reaches the invoice in two ways, yet its Boleto must appear once. The Recibo
    // of 9732 is listed too, although 9731 is the title opened.
    Vencimento(1, 831, 9731, 0);  // the title both points to the invoice and is on its due dates
    Vencimento(2, 831, 9732, 0);
    auto& com = titulo.Abre(9731);
    std::string linhas;
    platform::os::testing::RecordingShell shell;
    // Stands in for the real shell, so the click is recorded and starts no viewer. Declared after
    // shell, it is destroyed before it.
    platform::os::ScopedShell usa(shell);
    driver.OnModal("TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada", [&](Form& f) {
        auto& j = dynamic_cast<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada&>(f);
        auto& q = j.Q_NotaEntradaAnexos;
        for (q.First(); !q.Eof(); q.Next())
            linhas += q.FieldByName("TIPO").AsString() + " " + q.FieldByName("ORIGEM").AsString() + " " +
                      q.FieldByName("DESCRICAO").AsString() + "|";
        // The loop above has run the dataset past its last row, so the click itself has to select
        // the DANFE row whose file is opened.
        j.cxGrid1DBTableView1->click_cell_button(1, 2);
        f.Close();
    });
    com.PageControl1->select_page(com.TabSheet6);
    com.B_AnexosNotaEntrada->click();
    driver.Verify();
    EXPECT_EQ(linhas, "N Nota Entrada DANFE|T Título - NF-9731 Boleto|T Título - NF-9732 Recibo|");
    ASSERT_EQ(shell.calls().size(), 1u);
    const std::filesystem::path aberto = shell.calls()[0].arguments.at(0);
    EXPECT_EQ(aberto.filename(), "danfe.pdf");
    EXPECT_EQ(platform::os::ReadBinaryFile(aberto), "%PDF-danfe");
    // The attachment was really written to disk, so it is removed together with the directory that
    // holds it.
    std::filesystem::remove_all(aberto.parent_path());
}
