/*
 * Checks where the titles to pay of an imported CT-e come from and who may change them. Loading
 * the note fills RxMTitulos, and entering the category then rebuilds a CT-e's titles, either from
 * the carrier's instalment rule or from the invoice block of the XML, while an NF-e keeps the
 * titles it was loaded with. Tests therefore call CarregaDadosNotaFiscal before InformaCategoria
 * and read the table through Titulos. The rest covers manual rows, the supplier lookup and the
 * advance rows that the grid shows but does not let the user edit.
 */
#include "tests/purchasing/ImportacaoXmlFixture.h"

#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_ImportacaoXML.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

using namespace platform::ui;
using platform::text::Variant;

namespace {

// A CT-e from an invoice and the carrier's instalment rule of the given
// percentages.
class TitulosCTeTest : public ImportacaoXmlTest {
protected:
    void RegraTransportadora(const std::vector<double>& Percentuais)
    {
        // Without this setting and the carrier's rule, the titles come from the invoice block,
        // which is what the tests that skip this helper rely on.
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET UTILIZA_FECHAMENTO_FIN_FRETE = 1");
        db.Insert("TALVO_VEN.TRANSP_PARAMETROS_REGRAS", {{"ID_TRANSP_PARAMETROS_REGRAS", 5}, {"DESCRICAO", "Regra"}});
        db.Insert("TALVO_VEN.TRANSPORTADORA",
                  {{"SEQUENCIAL_TRANSPORTADORA", 97801},
                   {"RAZAO_SOCIAL", "Transportes Exemplo Ltda"},
                   {"ID_ENTIDADE", 97801},
                   {"ID_TRANSP_PARAMETROS_REGRAS", 5}});
        // Instalment n falls due 10 * n days after the base date. The expected dates count from
        // 11/12/2026 and not from the entry date of 15/12: 21/12, 31/12 and 10/01/2027.
        for (std::size_t n = 1; n <= Percentuais.size(); ++n)
            db.Insert("TALVO_VEN.TRANSP_PARAMETROS_PARCELAS",
                      {{"ID_TRANSP_PARAMETROS_PARCELAS", static_cast<int>(n)},
                       {"ID_TRANSP_PARAMETROS_REGRAS", 5},
                       {"NUMERO", static_cast<int>(n)},
                       {"PERCENTUAL", Percentuais[n - 1]},
                       {"DIAS_VENCIMENTO", 10 * static_cast<int>(n)}});
    }

    // The sample CT-e with its invoice block replaced by Cobranca.
    platform::ui::Owned<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> CTeComCobranca(const std::string& Cobranca)
    {
        std::ifstream amostra(Amostra("cte300_frete.xml"));
        std::stringstream texto;
        texto << amostra.rdbuf();
        std::string xml = texto.str();
        const auto inicio = xml.find("<cobr>");
        // The 7 is the length of the closing tag, so the whole block is replaced, both tags
        // included. The sample must contain the block for the positions to mean anything.
        const auto fim = xml.find("</cobr>") + 7;
        xml.replace(inicio, fim - inicio, Cobranca);
        const auto caminho = std::filesystem::temp_directory_path() / "talvo_cte_cobranca_97840.xml";
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the form loads it.
        std::ofstream(caminho) << xml;
        // The form first opens on the untouched sample. Loading the changed document and running
        // ExecutaWS again makes it read the new block, after which the temporary file is no longer
        // needed.
        auto form = Importacao("cte300_frete.xml", "CTE");
        form->XMLDocument1->LoadFromFile(caminho.string());
        form->ExecutaWS("CTE");
        std::filesystem::remove(caminho);
        return form;
    }

    static std::vector<std::vector<std::string>> Titulos(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Form)
    {
        // Each line holds value, sequence, approval, due date, duplicate number and supplier name,
        // in that order, which the expected tables follow. The walk moves the table's cursor, so a
        // caller that needs a certain row must position it again.
        std::vector<std::vector<std::string>> linhas;
        auto& t = Form.RxMTitulos;
        for (t.First(); !t.Eof(); t.Next())
            linhas.push_back(
                {t.FieldByName("Valor").AsString(), t.FieldByName("Sequencial").AsString(),
                 t.FieldByName("Aprovado").AsString(),
                 platform::text::FormatDateTime("dd/mm/yyyy", t.FieldByName("DataVencimento").AsDateTime()),
                 t.FieldByName("NumeroDuplicata").AsString(), t.FieldByName("RazaoSocial").AsString()});
        return linhas;
    }

    // An advance row as the loading or the picker leaves it.
    static void LinhaAdiantamento(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Form)
    {
        auto& t = Form.RxMTitulos;
        t.Append();
        t.FieldByName("Valor").SetAsFloat(40);
        t.FieldByName("NumeroDuplicata").SetAsString("AD-1");
        t.FieldByName("Fornecedor").SetAsFloat(97801);
        t.FieldByName("SequencialTitulo").SetAsFloat(97850);
        t.FieldByName("Adiantamento").SetAsInteger(1);
        t.Post();
    }
};

TEST_F(TitulosCTeTest, TheCarriersRuleSplitsTheTotalAtTheCategory)
{
    const std::string carrier = "Transportes Exemplo Ltda";
    // Worked on 100.01: 30 % is 30.003, rounded to 30, twice, and the last title takes the
    // remaining 40.01. In the third case 0.004 % rounds to zero and gives no title; 60 % is
    // 60.006, so 60.01, and 40 remains. Skipping a title shifts the numbering but not the dates:
    // the first title there still falls due after 20 days.
    const struct {
        const char* caso;
        std::vector<double> percentuais;
        std::vector<std::vector<std::string>> titulos;
    } casos[] = {
        {"30/30/40 % on 100.01: the last takes the cents, only the first "
         "approved, counted from 0",
         {30, 30, 40},
         {{"30", "0", "1", "21/12/2026", "97802", carrier},
          {"30", "1", "0", "31/12/2026", "97802", carrier},
          {"40,01", "2", "0", "10/01/2027", "97802", carrier}}},
        {"a single instalment: the whole total, not approved",
         {100},
         {{"100,01", "0", "0", "21/12/2026", "97802", carrier}}},
        {"a share of 0.004 makes no title and the next takes its number",
         {0.004, 60, 39.996},
         {{"60,01", "0", "0", "31/12/2026", "97802", carrier}, {"40", "1", "0", "10/01/2027", "97802", carrier}}},
    };
    for (const auto& c : casos) {
        // RegraTransportadora inserts the same ids on every pass, so the rows of the previous case
        // have to go first.
        db.Session().Execute("DELETE FROM TALVO_VEN.TRANSP_PARAMETROS_PARCELAS");
        db.Session().Execute("DELETE FROM TALVO_VEN.TRANSP_PARAMETROS_REGRAS");
        db.Session().Execute("DELETE FROM TALVO_VEN.TRANSPORTADORA");
        RegraTransportadora(c.percentuais);
        auto form = Importacao("cte300_frete.xml", "CTE");
        form->CarregaDadosNotaFiscal();
        // Added before the category is entered, so the expected lists, which have no AD-1 row,
        // prove that the rebuild clears the table.
        LinhaAdiantamento(*form);
        form->ValorTotal = "100.01";
        InformaCategoria(*form, "15/12/2026", "20");
        EXPECT_EQ(Titulos(*form), c.titulos) << c.caso << ": the advance row is dropped";
        // Titles that come from the rule are fixed: neither the buttons nor the grid let the user
        // change them.
        EXPECT_FALSE(form->sbInserirTitulo->Enabled) << c.caso;
        EXPECT_FALSE(form->sbExcluirTitulo->Enabled) << c.caso;
        EXPECT_FALSE(form->grdTitulosDBTableView1->Editing) << c.caso;
    }
}

TEST_F(TitulosCTeTest, WithoutTheRuleTheInvoiceBlockGivesTheTitles)
{
    // In the first case the invoice gives title 0 with its 250.50, and the duplicate that follows
    // gives title 1 with an empty value although it has a vDup. The invoice must come first, since
    // a duplicate ahead of it or without it gives nothing.
    const struct {
        const char* caso;
        std::string cobranca;
        std::vector<std::vector<std::string>> titulos;
    } casos[] = {
        {"the invoice and its duplicates, these without a value",
         "<cobr><fat><nFat>1</nFat><vOrig>250.50</vOrig></fat><dup><nDup>001</"
         "nDup><vDup>250.50</vDup></dup></cobr>",
         {{"250,5", "0", "0", "11/12/2026", "97802", ""}, {"", "1", "0", "11/12/2026", "97802", ""}}},
        {"duplicates before the invoice are not read",
         "<cobr><dup><nDup>001</nDup></dup><fat><nFat>1</nFat><vOrig>7.00</"
         "vOrig></fat></cobr>",
         {{"7", "0", "0", "11/12/2026", "97802", ""}}},
        {"no invoice: no title", "<cobr><dup><nDup>001</nDup><vDup>10.00</vDup></dup></cobr>", {}},
    };
    for (const auto& c : casos) {
        auto form = CTeComCobranca(c.cobranca);
        form->CarregaDadosNotaFiscal();
        LinhaAdiantamento(*form);
        InformaCategoria(*form, "15/12/2026", "10");
        EXPECT_EQ(Titulos(*form), c.titulos) << c.caso;
        // Titles read from the document stay open to the user, unlike those made by the rule.
        EXPECT_TRUE(form->sbInserirTitulo->Enabled) << c.caso;
        EXPECT_TRUE(form->grdTitulosDBTableView1->Editing) << c.caso;
    }
}

TEST_F(TitulosCTeTest, AnNFesTitlesStayAtTheCategory)
{
    // The rule is set up although it must not apply: if an NF-e followed it, the titles would
    // change at the category and the comparison would show it.
    RegraTransportadora({50, 50});
    auto form = Importacao("nfe400_compra.xml", "NFE");
    form->CarregaDadosNotaFiscal();
    const auto antes = Titulos(*form);
    // Guards the comparisons below, which would also hold between two empty lists.
    ASSERT_EQ(antes.size(), 2u);
    InformaCategoria(*form, "15/12/2026", "20");
    EXPECT_EQ(Titulos(*form), antes);
    form->sbInserirTitulo->Click();
    form->sbExcluirTitulo->Click();
    EXPECT_EQ(Titulos(*form), antes) << "the title buttons do nothing for an NF-e";
}

TEST_F(TitulosCTeTest, ManualTitlesOfACTe)
{
    auto form = Importacao("cte300_frete.xml", "CTE");
    form->CarregaDadosNotaFiscal();
    InformaCategoria(*form, "15/12/2026", "10");
    ASSERT_EQ(form->RxMTitulos.RecordCount(), 1);
    form->Adiciona1->Click();
    auto& t = form->RxMTitulos;
    ASSERT_EQ(t.RecordCount(), 2);
    // The new row is already posted, so it counts as a title without any further action by the
    // user.
    EXPECT_EQ(t.State(), platform::db::DatasetState::Browse);
    // A manual title starts at value 0 with the approval left blank, and with the carrier already
    // filled in as its supplier.
    EXPECT_EQ(Titulos(*form).back(),
              (std::vector<std::string>{"0", "0", "", "11/12/2026", "0", "Transportes Exemplo"}));
    EXPECT_EQ(t.FieldByName("Fornecedor").AsFloat(), 97801);
    EXPECT_EQ(t.FieldByName("Adiantamento").AsInteger(), 0);
    EXPECT_EQ(form->grdTitulosDBTableView1->FocusedColumn(),
              form->grdTitulosDBTableView1->GetColumnByFieldName("Fornecedor"));
    // The menu item and the button each remove one row, which empties the table of its two titles.
    form->Exclui1->Click();
    form->sbExcluirTitulo->Click();
    EXPECT_TRUE(t.IsEmpty());
    form->sbExcluirTitulo->Click();
    EXPECT_TRUE(t.IsEmpty()) << "deleting from an empty table does nothing";
}

TEST_F(TitulosCTeTest, TheTitlesSupplierNamesItOrIsRefused)
{
    auto form = Importacao("cte300_frete.xml", "CTE");
    form->CarregaDadosNotaFiscal();
    auto& t = form->RxMTitulos;
    t.First();
    t.Edit();
    // The supplier is looked up on assignment, so the name is there before the row is posted.
    t.FieldByName("Fornecedor").SetAsFloat(97800);
    EXPECT_EQ(t.FieldByName("RazaoSocial").AsString(), "Charqueada Exemplo do Sul");
    t.Post();
    t.Edit();
    // The refusal also comes from the assignment itself. Reaching the next line means that the
    // code was accepted.
    try {
        t.FieldByName("Fornecedor").SetAsFloat(97899);
        ADD_FAILURE() << "an unknown supplier was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Fornecedor não existe!");
    }
    // Leaves the edit, and the row keeps the supplier posted before.
    t.Cancel();
    EXPECT_EQ(t.FieldByName("RazaoSocial").AsString(), "Charqueada Exemplo do Sul");
}

TEST_F(TitulosCTeTest, AnAdvanceRowIsReadOnlyInBlue)
{
    auto form = Importacao("cte300_frete.xml", "CTE");
    form->Show();
    LinhaAdiantamento(*form);
    ScriptedDriver driver;
    auto* view = form->grdTitulosDBTableView1;
    const auto& registros = view->Records();
    ASSERT_EQ(registros.size(), 2u);
    auto* observacao = view->GetColumnByFieldName("AdiantamentoDescricao");
    auto* valor = view->GetColumnByFieldName("Valor");
    // Listed in record order: the title of the document first, then the advance appended after it.
    const std::pair<std::string, TColor> esperados[] = {{"", clWindowText}, {"Adiantamento", clBlue}};
    for (std::size_t i = 0; i < registros.size(); ++i) {
        EXPECT_EQ(registros[i].Texts[static_cast<std::size_t>(observacao->Index())], esperados[i].first) << i;
        EXPECT_EQ(view->CellStyleOf(registros[i], *valor).TextColor, esperados[i].second) << i;
    }
    const auto colunas = view->VisibleColumns();
    // set_cell_text takes a position among the visible columns, whereas the Texts of a record are
    // indexed by the column's own Index, so the position is worked out here.
    const int coluna = static_cast<int>(std::find(colunas.begin(), colunas.end(), valor) - colunas.begin());
    // Rows count from 1 in this call, so 2 is the advance, which registros holds at index 1.
    view->set_cell_text(2, coluna, "99");
    EXPECT_DOUBLE_EQ(form->RxMTitulos.FieldByName("Valor").AsFloat(), 40) << "the advance keeps its value";
    view->set_cell_text(1, coluna, "99");
    form->RxMTitulos.First();
    EXPECT_DOUBLE_EQ(form->RxMTitulos.FieldByName("Valor").AsFloat(), 99) << "a title of the document takes edits";
    driver.Verify();
}

} // namespace
