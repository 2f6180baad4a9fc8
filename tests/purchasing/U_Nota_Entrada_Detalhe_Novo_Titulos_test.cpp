/*
 * Exercises the financial tab of the purchase-invoice header: adding, changing, removing and
 * checking payables, linking advances, compensating receivables, choosing closings and contracts,
 * and distributing the value over commitments and cost objects. Most tests seed tables through
 * SQL, open invoice 900 with Abre, call the tab's click or exit handlers directly, and then read
 * the outcome from the database or the tab's datasets. Dialogs and messages are scripted on a
 * ScriptedDriver before the click that raises them, because a modal form runs its handler inside
 * that click. The header and its tab are reached through a global form that lives no longer than
 * the invoice list held by the fixture. Pure rules such as instalment shares and button states are
 * tested with tables of cases and no database, and the last tests of several groups run on the
 * loaded demo data instead.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "core/C_DetailGrid2.h"
#include "finance/U_Titulo_Pagar.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "hostdb/HostDb.h"
#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Custo_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Custo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Divergencias.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Ordens.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos_Fechamentos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Tributacao.h"
#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal2.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Titulos_Compensacao.h"

#include <algorithm>

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Novo;
using platform::db::Query;
using platform::text::Variant;

namespace {

// The key of the invoice that Abre writes. Titulos() and some expectations spell 900 out as text
// in their SQL, and title numbers such as '900' and '900 a 1240' derive from it, so a change here
// has to be carried through to them.
constexpr int kNotaTitulos = 900;
constexpr int kFreteTitulos = 20;

// A freight category and its carrier's three rules, a species the user may use, a withheld tax kind.
class TitulosNotaEntradaTest : public NotaEntradaTest {
protected:
    // Builds on the base fixture's rows and runs before any form is opened, so what a header reads
    // at opening already includes these settings. Tests that need other parameters change them
    // with a further UPDATE, either before Abre or on purpose after it.
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET UTILIZA_FECHAMENTO_FIN_FRETE = 1");
        db.Insert("TALVO_FIN.ESPECIE_TITULO", {{"SEQUENCIAL_ESPECIE_TITULO", 5}, {"CODIGO_ESPECIE", "DP"}});
        // Without this row the species is refused for the user, which one test provokes by
        // deleting it. It has to name the species that the categories and the materials parameters
        // use, here 5.
        db.Insert("TALVO_FIN.ESPECIE_TITULO_USUARIO", {{"ID_ESPECIE_TITULO", 5}, {"USUARIO", "OPERADOR"}});
        db.Insert("TALVO_MAT.PARAMETRO_MATERIAIS", {{"CODIGO_EMPRESA", 1}, {"SEQUENCIAL_ESPECIE_DEFAULT", 5}});
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}});
        // Has no WHERE, so it reaches the categories present at this moment. The freight category
        // is inserted afterwards and therefore brings the species in its own row.
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET SEQUENCIAL_ESPECIE_TITULO = 5");
        db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
                  {{"ID_CATEGORIA_ENTRADA", kFreteTitulos}, {"SEQUENCIAL_CATEGORIA_ENTRADA", kFreteTitulos}, {"DESCRICAO", "Frete"},
                   {"FRETE", 1}, {"SEQUENCIAL_ESPECIE_TITULO", 5}, {"ID_MODELO_DOCUMENTO_EFD", 2}});
        db.Insert("TALVO_VEN.TRANSP_PARAMETROS_REGRAS",
                  {{"ID_TRANSP_PARAMETROS_REGRAS", 1}, {"CRITERIO_APROVACAO_PARCELAS", "S"}});
        // The percentages add up to exactly 100, the odd hundredth being on the last rule. For
        // 1000 they give 333.30, 333.30 and 333.40 at 30, 60 and 90 days.
        const struct {
            int numero;
            double percentual;
            int dias;
        } regras[] = {{1, 33.33, 30}, {2, 33.33, 60}, {3, 33.34, 90}};
        for (const auto& r : regras)
            db.Insert("TALVO_VEN.TRANSP_PARAMETROS_PARCELAS",
                      {{"ID_TRANSP_PARAMETROS_PARCELAS", r.numero}, {"ID_TRANSP_PARAMETROS_REGRAS", 1},
                       {"NUMERO", r.numero}, {"PERCENTUAL", r.percentual}, {"DIAS_VENCIMENTO", r.dias}});
        db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 1}, {"RAZAO_SOCIAL", "Rodovia Sul"},
                                               {"ID_ENTIDADE", 500}, {"ID_TRANSP_PARAMETROS_REGRAS", 1}});
        // Clears the withholding mark of the tax kinds already there, so that kind 9 is the one
        // withheld tax. It must come before the insert below, or it would clear the mark of kind 9
        // as well and Retem would withhold nothing.
        db.Session().Execute("UPDATE TALVO_FIS.TIPO_IMPOSTO SET RETENCAO_FONTE = 0");
        db.Insert("TALVO_FIS.TIPO_IMPOSTO",
                  {{"CODIGO_TIPO_IMPOSTO", 9}, {"DESCRICAO", "IRRF"}, {"RETENCAO_FONTE", 1}, {"GERA_TITULO_PAGAR", 0}});
    }
    // The list goes first because it owns the header and the open datasets that work on the base
    // fixture's database. The base then takes down what its own SetUp made.
    void TearDown() override
    {
        lista.reset();
        NotaEntradaTest::TearDown();
    }

    void Abre(int Categoria, double Total, std::map<std::string, Variant> Extra = {})
    {
        // std::map::insert leaves a key that is already present alone, so a value the caller
        // passes in Extra wins over these defaults. A test could, for instance, pass its own
        // TOTAL_PRODUTOS while the invoice total stays at Total.
        Extra.insert({{"SEQUENCIAL_CATEGORIA_ENTRADA", Variant(Categoria)}, {"VALOR_TOTAL", Variant(Total)},
                      {"TOTAL_PRODUTOS", Variant(Total)}});
        Nota(kNotaTitulos, "A", Extra);
        lista = Lista();
        lista->Show();
        // A failed ASSERT returns from Abre but not from the test that called it, which would go
        // on with a header not yet tied to the invoice.
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaTitulos)));
        // The header works on the list's own dataset, not on a copy. Moving, editing or reopening
        // lista->Q_Nota_Entrada therefore changes what the header and its tab see, and the
        // assignment has to come before the items and the payables are opened.
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
        // The shown header holds its items, which the payables' checks walk.
        Cabecalho().AbreItens();
        Aba().AbreTitulos();
    }
    // The ICMS-transfer category 21, with the extra columns given, and the invoice's ICMS rows: 150 credited
    // by a taxed row, 30 and 40 by rows of other kinds of taxation.
    void TransferenciaIcms(const std::map<std::string, Variant>& Categoria = {})
    {
        db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", 21}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 21},
                                                       {"DESCRICAO", "Transferência de ICMS"}, {"NOTA_TRANSFERENCIA_ICMS", 1}});
        // A bind variable can stand for a value but not for a column name, so the name is joined
        // into the SQL and the value is bound. The names come from the tests themselves.
        for (const auto& [coluna, valor] : Categoria)
            db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET " + coluna + " = :V WHERE ID_CATEGORIA_ENTRADA = 21",
                                 {{"V", valor}});
        // The expectations built on these rows count 150 and 30 and leave out the 40 of taxation
        // 2, which makes 180 of credited ICMS. With 100 already distributed, 80 is left.
        const struct {
            int tributacao;
            double creditado;
        } linhas[] = {{1, 150}, {3, 30}, {2, 40}};
        for (const auto& l : linhas)
            db.Insert("TALVO_MAT.TRIBUTACAO_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", kNotaTitulos}, {"CODIGO_TIPO_IMPOSTO", 1},
                                                       {"CODIGO_TIPO_TRIBUTACAO", l.tributacao},
                                                       {"IMPOSTO_CREDITADO", l.creditado}});
    }
    // Withholds Valor from the invoice through tax kind 9, the one kind SetUp marks as withheld.
    // Retem(10) on an invoice of 1000 leaves 990 for the payables. A second call adds another row,
    // so a loop that calls it has to delete the earlier one.
    void Retem(double Valor)
    {
        db.Insert("TALVO_MAT.TRIBUTACAO_ENTRADA",
                  {{"SEQUENCIAL_NOTA_ENTRADA", kNotaTitulos}, {"CODIGO_TIPO_IMPOSTO", 9}, {"IMPOSTO_CREDITADO", Valor}});
    }
    // Writes a payable straight into the table, past the rules of the forms. It belongs to no
    // invoice unless Extra gives SEQUENCIAL_NOTA_ENTRADA, and the tab shows it once AbreTitulos
    // has run again. In these tests origin M marks an invoice's own payable, A an advance and T a
    // contract instalment or other linked title.
    void Titulo(int Chave, const std::string& Origem, double Valor, std::map<std::string, Variant> Extra = {})
    {
        db.Insert("TALVO_FIN.TITULO_PAGAR",
                  {{"SEQUENCIAL_TITULO_PAGAR", Chave}, {"CODIGO_EMPRESA", 1}, {"CODIGO_EMPRESA_LOCAL", 1},
                   {"CODIGO_FORNECEDOR", 500}, {"NUMERO_TITULO", "T" + std::to_string(Chave)}, {"ORIGEM", Origem},
                   {"VALOR", Valor}, {"SEQUENCIAL_ESPECIE_TITULO", 5},
                   {"DATA_VENCIMENTO", platform::text::Today().Value()}});
        // The extras are applied after the insert, so they can replace a default such as the due
        // date of today or the company 1, and not just fill columns left out above.
        for (auto& [coluna, valor] : Extra)
            db.Session().Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET " + coluna + " = :V WHERE SEQUENCIAL_TITULO_PAGAR = :K",
                                 {{"V", valor}, {"K", Variant(Chave)}});
    }
    // The invoice's payables as "value@days after entry/approval".
    std::vector<std::string> Titulos()
    {
        // Gives one text per payable of invoice 900, ordered by due date and then by key, so that
        // a whole set can be compared at once. An instalment of 323.30 due thirty days after entry
        // and approved reads '323,30@30/A'. A missing approval reads '-', and a payable without an
        // invoice drops out through the join.
        std::vector<std::string> linhas;
        auto q = U_TALVO::AbreConsulta(
            "SELECT T.VALOR, T.DATA_VENCIMENTO - N.DATA_ENTRADA DIAS, NVL(T.SITUACAO_APROVACAO, '-') APROVACAO "
            "  FROM TALVO_FIN.TITULO_PAGAR T JOIN TALVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA "
            " WHERE T.SEQUENCIAL_NOTA_ENTRADA = 900 ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_PAGAR");
        for (; !q->Eof(); q->Next())
            linhas.push_back(platform::text::FormatFloat("0.00", q->FieldByName("VALOR").AsFloat()) + "@" +
                             q->FieldByName("DIAS").AsString() + "/" + q->FieldByName("APROVACAO").AsString());
        return linhas;
    }
    // The clerk saves the payable the record form shows, typing the due dates the form came without as the
    // entry date.
    void GravaTituloPagar(ScriptedDriver& driver)
    {
        // Has to be called before the click that opens the record form. The handler reaches the
        // payable through the global F_Titulo_Pagar, which exists while the operation runs and is
        // freed at its end.
        driver.OnModal("F_Titulo_Pagar_Detalhe", [](Form& form) {
            auto& q = F_Titulo_Pagar->Q_TituloPagar;
            // Fills empty dates and leaves others alone, so a due date suggested from terms or
            // minimum days survives to be checked. Where nothing was suggested the payable ends up
            // as '@0' in Titulos().
            for (const char* campo : {"DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO"})
                if (q.FieldByName(campo).IsNull())
                    q.FieldByName(campo).SetValue(q.FieldByName("DATA_EMISSAO").AsVariant());
            dynamic_cast<TF_Titulo_Pagar_Detalhe&>(form).B_Grava->click();
        });
    }
    // An occurrence report of the invoice returning the items given of its order.
    void Boletim(int Id, int Pedido, const std::vector<int>& ItensPedido)
    {
        db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV", {{"ID_BOLETIM_OCORRENCIA_DEV", Id}, {"SEQUENCIAL_PEDIDO", Pedido},
                                                       {"SEQUENCIAL_NOTA_ENTRADA", kNotaTitulos}});
        // The item key is the report number times 100 plus the item, so item 1 of report 8 becomes
        // 801. The keys stay distinct between reports while item numbers are below 100.
        for (int item : ItensPedido)
            db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM",
                      {{"ID_BOLETIM_OCORRENCIA_DEV_ITEM", Id * 100 + item}, {"ID_BOLETIM_OCORRENCIA_DEV", Id},
                       {"SEQUENCIAL_PEDIDO", Pedido}, {"SEQUENCIAL_ITEM_PEDIDO", item}});
    }
    // The payables of an invoice tied to occurrence report 8, whose order 31 has payment condition 4.
    void GeraTituloDoBoletim()
    {
        // The order and its report are written before Abre and the click, so the add finds them.
        // The caller decides whether condition 4 and its instalments exist, because that is what
        // the tests using this helper vary.
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 31}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", 4}});
        Boletim(8, 31, {1});
        Abre(10, 1000);
        ScriptedDriver driver;
        GravaTituloPagar(driver);
        Aba().b_add_vencimentoClick(nullptr);
        driver.Verify();
    }

    // Dereferences the global header, so it is valid from Abre until the list is reset. The same
    // holds for Aba(), which goes through it.
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    AbaFinanceiro& Aba() { return *Cabecalho().Financeiro; }

    // Owning the list means owning the header with it: resetting this pointer frees both. Tests
    // that open the invoice several times reset it between the rounds.
    Owned<TF_Nota_Entrada_Novo> lista;
};

}

TEST(ParcelasFreteTest, SharesByRuleTheRestOnTheLastAndTheWithheldTaxOnceFromTheFirst)
{
    const std::vector<RegraParcela> regras = {{1, 33.33, 30}, {2, 33.33, 60}, {3, 33.34, 90}};
    struct Case {
        double restante;
        double retido;
        std::vector<double> valores;
    };
    // The first two shares are percentages rounded to the cent and the last takes what is left.
    // For 100.01 that is 33.33 and 33.33, and then 33.35, although 33.34 percent would round to
    // 33.34. A withheld tax of 10 lowers the first share from 333.30 to 323.30 and leaves the
    // others as they were.
    const Case cases[] = {{1000, 0, {333.30, 333.30, 333.40}},
                          {1000, 10, {323.30, 333.30, 333.40}},
                          {100.01, 0, {33.33, 33.33, 33.35}}};
    for (const auto& c : cases) {
        const auto parcelas = ParcelasFrete(regras, c.restante, c.retido);
        ASSERT_EQ(parcelas.size(), 3u);
        double soma = 0;
        for (size_t i = 0; i < parcelas.size(); ++i) {
            EXPECT_NEAR(parcelas[i].Valor, c.valores[i], 0.001) << c.restante << " " << c.retido << " #" << i;
            EXPECT_EQ(parcelas[i].DiasVencimento, regras[i].DiasVencimento);
            soma += parcelas[i].Valor;
        }
        // The shares have to add up to the remaining value less the withheld tax, 990 for 1000 and
        // 10. Sharing by percentage on the last instalment too could lose or gain a cent here.
        EXPECT_NEAR(soma, c.restante - c.retido, 0.001);
    }
}

TEST_F(TitulosNotaEntradaTest, AFreightInvoiceGetsTheCarriersInstalmentsTheFirstApproved)
{
    // The withheld row is added after the invoice is open, so the add itself has to read it. The
    // expected first value, 323,30, is the 333,30 share less the 10 withheld.
    Abre(kFreteTitulos, 1000);
    Retem(10);
    ScriptedDriver driver;
    // Enables the partner edit by hand so that the check after the click proves that the add
    // locked it, and not that it was already locked.
    F_Nota_Entrada_Detalhe_Novo->DBEdit1->Enabled = true;
    Aba().b_add_vencimentoClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Titulos(), (std::vector<std::string>{"323,30@30/A", "333,30@60/-", "333,40@90/-"}));
    EXPECT_FALSE(F_Nota_Entrada_Detalhe_Novo->DBEdit1->Enabled) << "an invoice with payables keeps its partner";
    EXPECT_EQ(Aba().Q_Titulo_Pagar.RecordCount(), 3);
    // The count is taken with the conditions on origin, bank number, species and title number
    // together, so a single instalment with a wrong default lowers it from 3.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR WHERE ORIGEM = 'M' AND NUMERO_TITULO_BANCO = '.' "
                    "AND SEQUENCIAL_ESPECIE_TITULO = 5 AND NUMERO_TITULO = '900'"),
              "3");
}

// The three instalments are one unit of work. The key of the third collides, the database error
// goes through to the caller, and the two rows already written have to be undone with it.
TEST_F(TitulosNotaEntradaTest, AnErrorAtTheThirdInstalmentLeavesNone)
{
    Abre(kFreteTitulos, 1000);
    // The sequence's third key is taken already, by another invoice's payable.
    const int terceira = std::stoi(Valor("SELECT TALVO_FIN.SQ_TITULO_PAGAR.NEXTVAL FROM DUAL")) + 3;
    // Reading NEXTVAL uses up one key, so with a value of 10 the instalments would ask for 11, 12
    // and 13, and 13 is the one occupied here. The blocking payable belongs to invoice 1, so
    // Titulos(), which reads invoice 900, does not list it.
    Titulo(terceira, "M", 50, {{"SEQUENCIAL_NOTA_ENTRADA", Variant(1)}});
    ScriptedDriver driver;
    EXPECT_THROW(Aba().b_add_vencimentoClick(nullptr), platform::db::OracleError);
    EXPECT_TRUE(Titulos().empty());
}

TEST_F(TitulosNotaEntradaTest, ARefusedAddWritesNoTitle)
{
    struct Case {
        double total;
        double vinculado;
        const char* mensagem;
    };
    // The first case has nothing to pay. In the second a title of 150 is linked to an invoice of
    // 100, so the linked value already passes the total. Each has its own warning, and neither may
    // write a payable of origin M.
    const Case cases[] = {{0, 0, kTotalZero}, {100, 150, kTitulosAcimaDoTotal}};
    for (const auto& c : cases) {
        Abre(10, c.total);
        if (c.vinculado > 0) {
            Titulo(70, "T", c.vinculado, {{"SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaTitulos)}});
            VinculaAdiantamento(kNotaTitulos, 70, 500, c.vinculado);
        }
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Warning, c.mensagem);
        Aba().b_add_vencimentoClick(nullptr);
        driver.Verify();
        // Counts origin M alone, since the title linked in the second case has origin T and stays
        // in the table.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR WHERE ORIGEM = 'M'"), "0") << c.mensagem;
        // The next case writes invoice 900 again under the same key, so the list is freed and the
        // rows of the invoice, its links and its payables are deleted first.
        lista.reset();
        db.Session().Execute("DELETE FROM TALVO_MAT.NOTA_ENTRADA");
        db.Session().Execute("DELETE FROM TALVO_MAT.VENCIMENTOS_NOTA");
        db.Session().Execute("DELETE FROM TALVO_FIN.TITULO_PAGAR");
    }
}

// The boundary between the warning and a new payable: 100 linked against a total of 100 leaves
// exactly zero. The click then ends without a message and without a title, unlike a linked value
// above the total.
TEST_F(TitulosNotaEntradaTest, LinkedTitlesEqualToTheTotalMakeNoTitle)
{
    Abre(10, 100);
    Titulo(70, "T", 100, {{"SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaTitulos)}});
    VinculaAdiantamento(kNotaTitulos, 70, 500, 100);
    ScriptedDriver driver;
    Aba().b_add_vencimentoClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR WHERE ORIGEM = 'M'"), "0");
}

// The payable forms read the header's invoice and what its tab is doing while the header exists, and no
// header once the invoices' list that holds it is gone.
TEST_F(TitulosNotaEntradaTest, ThePayableFormsReadTheHeadersInvoiceWhileItExists)
{
    Abre(10, 1000, {{"ESPECIE", Variant("NF")}});
    ASSERT_TRUE(U_Titulo_Pagar::NotaEntradaDetalheExiste());
    // Both fields are set by hand, because the payable forms read them through
    // NotaEntradaDetalhe() while an add or a change is running, and no such operation runs in this
    // test.
    Aba().flag = "Adiciona";
    Aba().InsereDataVencimentoTitulo = "S";
    const auto nota = U_Titulo_Pagar::NotaEntradaDetalhe();
    ASSERT_TRUE(nota);
    EXPECT_EQ(nota->sequencial_nota_entrada.AsInteger(), kNotaTitulos);
    EXPECT_EQ(nota->codigo_fornecedor.AsInteger(), 500);
    EXPECT_EQ(nota->valor_total.AsFloat(), 1000);
    EXPECT_EQ(nota->sequencial_categoria_entrada.AsInteger(), 10);
    EXPECT_EQ(nota->especie.AsString(), "NF");
    EXPECT_EQ(nota->flag + "/" + nota->InsereDataVencimentoTitulo, "Adiciona/S");
    // Freeing the list frees the header, after which the existence check must answer false so that
    // a payable form opened on its own does not reach for a header that is gone.
    lista.reset();
    EXPECT_FALSE(U_Titulo_Pagar::NotaEntradaDetalheExiste());
}

// The payable of what remains is a new row of a payable list of the header's own, which the record form shows
// without "Novo" and with its origin fixed. Without a due date from the terms the form clears the dates for the
// clerk; the title is the clerk's to save or to drop, unless the configuration stores the invoices' titles
// itself, with the minimum due date, before the form shows.
TEST_F(TitulosNotaEntradaTest, OnePayableOfWhatRemainsIsANewRowTheRecordFormSavesOrDrops)
{
    db.Session().Execute("UPDATE TALVO_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 10");
    // With storing by the configuration switched off, dropping the form leaves nothing. With it
    // on, the row is in the table before the form shows, so dropping the form leaves that row at
    // its minimum of ten days, while saving moves it to the twelve days typed. The value is 1000
    // less the 10 withheld.
    const struct {
        int automatico;
        bool grava;
        std::vector<std::string> titulos;
    } casos[] = {{0, true, {"990,00@12/-"}}, {0, false, {}}, {1, true, {"990,00@12/-"}}, {1, false, {"990,00@10/-"}}};
    for (const auto& c : casos) {
        const std::string caso = std::to_string(c.automatico) + (c.grava ? " saved" : " dropped");
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET INSERE_TITULO_AUTOMATICO_NF = :A", {{"A", Variant(c.automatico)}});
        Abre(10, 1000);
        Retem(10);
        ScriptedDriver driver;
        driver.OnModal("F_Titulo_Pagar_Detalhe", [&](Form& form) {
            auto& detalhe = dynamic_cast<TF_Titulo_Pagar_Detalhe&>(form);
            auto& q = F_Titulo_Pagar->Q_TituloPagar;
            // A row already stored is reopened for editing, while one that is not yet in the table
            // is still being inserted. The same form serves both, and the dataset state is what
            // tells them apart.
            EXPECT_EQ(q.State(), c.automatico ? platform::db::DatasetState::Edit : platform::db::DatasetState::Insert)
                << caso;
            // Joins the count and the longest term into one text. With no payable in the table MAX
            // gives null, which Oracle joins as an empty text, hence '0/' and not '0/0'.
            EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || MAX(DATA_VENCIMENTO - DATA_EMISSAO) FROM TALVO_FIN.TITULO_PAGAR"),
                      c.automatico ? "1/10" : "0/")
                << caso;
            EXPECT_EQ(q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsInteger(), kNotaTitulos) << caso;
            EXPECT_EQ(q.FieldByName("VALOR").AsFloat(), 990) << caso;
            EXPECT_EQ(q.FieldByName("CODIGO_FORNECEDOR").AsInteger(), 500) << caso;
            EXPECT_EQ(q.FieldByName("CODIGO_ESPECIE").AsString(), "DP") << caso;
            EXPECT_EQ(q.FieldByName("ORIGEM").AsString() + q.FieldByName("NUMERO_TITULO_BANCO").AsString(), "M.") << caso;
            // The form's dates are empty in both modes, even where the stored row is due ten days
            // after emission. The date the clerk sees missing is therefore not proof that the
            // table has none.
            EXPECT_TRUE(q.FieldByName("DATA_VENCIMENTO_ORIGINAL").IsNull() && q.FieldByName("DATA_VENCIMENTO").IsNull())
                << caso;
            // The new-record command has a button, a menu item and a shortcut, and each could
            // start a second payable inside this add, so the three are checked together.
            EXPECT_FALSE(detalhe.B_Novo->Visible || detalhe.B_Novo->Enabled || detalhe.Novo1->Visible ||
                         detalhe.Novo1->Enabled || detalhe.Novo1->ShortCut != 0)
                << caso;
            EXPECT_TRUE(detalhe.RG_Origem->ReadOnly && !detalhe.RG_Origem->Enabled) << caso;
            if (c.grava) {
                for (const char* campo : {"DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO"})
                    q.FieldByName(campo).SetAsDateTime(q.FieldByName("DATA_EMISSAO").AsDateTime() + 12);
                detalhe.B_Grava->click();
            } else {
                // The answer is queued from inside the running handler, just before the exit click
                // that raises the question. Queued for a saving case it would remain unused.
                driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
                detalhe.B_Sair->click();
            }
        });
        Aba().b_add_vencimentoClick(nullptr);
        driver.Verify();
        EXPECT_EQ(Titulos(), c.titulos) << caso;
        EXPECT_EQ(Aba().flag, "Adiciona");
        // An empty mark tells that no due date came from the order terms. The minimum days used
        // for the automatic storing do not count as such a suggestion.
        EXPECT_EQ(Aba().InsereDataVencimentoTitulo, "");
        EXPECT_EQ(Aba().Q_Titulo_Pagar.RecordCount(), static_cast<int>(c.titulos.size())) << caso;
        EXPECT_FALSE(F_Titulo_Pagar) << "the list of the operation is freed";
        lista.reset();
        // The tax rows are deleted as well, because every round calls Retem(10) and a row left
        // behind would withhold 20 from the next invoice.
        for (const char* tabela : {"TALVO_MAT.NOTA_ENTRADA", "TALVO_MAT.TRIBUTACAO_ENTRADA", "TALVO_FIN.TITULO_PAGAR"})
            db.Session().Execute(std::string("DELETE FROM ") + tabela);
    }
}

TEST_F(TitulosNotaEntradaTest, ABulletinOrdersTermsLaterThanTheMinimumAndItsContractualDiscount)
{
    db.Session().Execute("UPDATE TALVO_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 10, GERA_DESC_TIT_ACORDO_COMERCIAL = 1");
    db.Insert("TALVO_VEN.CONDICAO_PAGAMENTO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 4}});
    // The nearer instalment of 5 days is the one compared with the minimum, not the 28 days of the
    // second. As 5 is less than 10, the payable falls due after 10 days. The discount of 2 comes
    // from item 1 of order 31, the item the report returns, and is stored as a percentage with
    // type P.
    db.Insert("TALVO_VEN.PARCELA_CONDICAO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 4}, {"PARCELA", 1}, {"DIAS", 5}});
    db.Insert("TALVO_VEN.PARCELA_CONDICAO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 4}, {"PARCELA", 2}, {"DIAS", 28}});
    db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 31}, {"SEQUENCIAL_ITEM_PEDIDO", 1}, {"DESCONTO_CONTRATUAL", 2}});
    GeraTituloDoBoletim();
    // Five days after emission fall before the minimum of ten after entry.
    EXPECT_EQ(Titulos(), (std::vector<std::string>{"1000,00@10/-"}));
    EXPECT_EQ(Valor("SELECT DESCONTO || TIPO_DESCONTO FROM TALVO_FIN.TITULO_PAGAR"), "2P");
    // The mark is set because the order gave terms, even though the minimum replaced the date they
    // led to.
    EXPECT_EQ(Aba().InsereDataVencimentoTitulo, "S");
}

// Every occurrence report of the invoice puts its order's terms in the suggestion, whose fewest days win; the
// contractual discount is the highest of the order items the reports return, not of the orders' other items.
TEST_F(TitulosNotaEntradaTest, EveryReportOfTheInvoiceSuggestsTheDueDateAndOnlyItsReturnedItemsGiveTheDiscount)
{
    db.Session().Execute("UPDATE TALVO_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 10, GERA_DESC_TIT_ACORDO_COMERCIAL = 1");
    const struct {
        int pedido;
        int condicao;
        // The terms of 40 and 25 days come from two orders on two reports. The lower one, 25, is
        // also above the minimum of 10, so it becomes the due date unchanged.
        int dias;
    } pedidos[] = {{31, 4, 40}, {32, 6, 25}};
    for (const auto& p : pedidos) {
        db.Insert("TALVO_VEN.CONDICAO_PAGAMENTO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", p.condicao}});
        db.Insert("TALVO_VEN.PARCELA_CONDICAO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", p.condicao}, {"PARCELA", 1}, {"DIAS", p.dias}});
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", p.pedido}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", p.condicao}});
    }
    const struct {
        int pedido;
        int item;
        // Order 31 has an item with a discount of 5, but the report returns item 1 and not item 2,
        // so that 5 must not count. Between the returned items with 2 and 1.5 the higher gives the
        // expected '2P'.
        double desconto;
    } itens[] = {{31, 1, 2}, {31, 2, 5}, {32, 1, 1.5}};
    for (const auto& i : itens)
        db.Insert("TALVO_VEN.ITEM_PEDIDO",
                  {{"SEQUENCIAL_PEDIDO", i.pedido}, {"SEQUENCIAL_ITEM_PEDIDO", i.item}, {"DESCONTO_CONTRATUAL", i.desconto}});
    Boletim(8, 31, {1});
    Boletim(9, 32, {1});
    Abre(10, 1000);
    ScriptedDriver driver;
    GravaTituloPagar(driver);
    Aba().b_add_vencimentoClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Titulos(), (std::vector<std::string>{"1000,00@25/-"}));
    EXPECT_EQ(Valor("SELECT DESCONTO || TIPO_DESCONTO FROM TALVO_FIN.TITULO_PAGAR"), "2P");
}

// An ICMS-transfer invoice without a total pays the ICMS it credits (its exempt and zero rows do not count).
TEST_F(TitulosNotaEntradaTest, AnIcmsTransferWithoutATotalPaysItsCreditedIcms)
{
    TransferenciaIcms({{"SEQUENCIAL_ESPECIE_TITULO", Variant(5)}, {"ID_MODELO_DOCUMENTO_EFD", Variant(2)}});
    Abre(21, 0);
    // Abre does not run the header's own showing, so the category is handed to the header here.
    // The add then knows that this is an ICMS transfer and takes the credited tax of 150 + 30 in
    // place of the zero total.
    Cabecalho().LeIndicadoresCategoria(Variant(21));
    ScriptedDriver driver;
    GravaTituloPagar(driver);
    Aba().b_add_vencimentoClick(nullptr);
    driver.Verify();
    // The payable is due on the entry day because there are neither order terms nor minimum days,
    // so the helper filled the empty dates with the emission date.
    EXPECT_EQ(Titulos(), (std::vector<std::string>{"180,00@0/-"}));
}

// The company's parameters are those the header read when it opened; the finance ones are read again for each add.
TEST_F(TitulosNotaEntradaTest, TheContractualDiscountFollowsTheParametersTheHeaderOpenedWithTheMinimumDaysTheCurrentOnes)
{
    db.Insert("TALVO_VEN.CONDICAO_PAGAMENTO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 4}});
    db.Insert("TALVO_VEN.PARCELA_CONDICAO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 4}, {"PARCELA", 1}, {"DIAS", 5}});
    db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 31}, {"SEQUENCIAL_ITEM_PEDIDO", 1}, {"DESCONTO_CONTRATUAL", 2}});
    db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 31}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", 4}});
    Boletim(8, 31, {1});
    Abre(10, 1000);
    ScriptedDriver driver;
    // Runs while the header is open, so the UPDATE lands after the header has read the company's
    // parameters. The add then gives 10 days, which shows the minimum was read again, and a
    // discount of 0 although the order item has 2, which shows the discount setting was not.
    driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&](Form& f) {
        db.Session().Execute("UPDATE TALVO_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 10, GERA_DESC_TIT_ACORDO_COMERCIAL = 1");
        GravaTituloPagar(driver);
        Aba().b_add_vencimentoClick(nullptr);
        // Drops the pending edit of the invoice before closing, so the visit ends without saving
        // the header or being asked about it. The other tests that open the header through
        // AlteraRegistro end the same way.
        Cabecalho().MainTable->Cancel();
        f.Close();
    });
    Cabecalho().AlteraRegistro(lista->Q_Nota_Entrada);
    driver.Verify();
    EXPECT_EQ(Titulos(), (std::vector<std::string>{"1000,00@10/-"}));
    EXPECT_EQ(Valor("SELECT DESCONTO FROM TALVO_FIN.TITULO_PAGAR"), "0");
}

TEST_F(TitulosNotaEntradaTest, TheCompensatedReceivablesTabShowsForACompanyThatCompensatesOnAnInvoiceThatIsNoReturn)
{
    Abre(10, 1000);
    // Category 12 is the return invoice, which hides the tab even in a company that compensates.
    // The visible case runs first, so the later ones also prove that a tab already shown is hidden
    // again.
    const struct {
        int utiliza, categoria;
        bool visivel;
    } casos[] = {{1, 10, true}, {0, 10, false}, {1, 12, false}};
    for (const auto& c : casos) {
        db.Session().Execute("UPDATE TALVO_FIN.PARAMETROS SET UTILIZA_COMPENSACAO_FINANCEIRA = :U", {{"U", Variant(c.utiliza)}});
        db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET SEQUENCIAL_CATEGORIA_ENTRADA = :C",
                             {{"C", Variant(c.categoria)}});
        // The category was changed by SQL behind the dataset's back. Closing and opening it reads
        // the new value, and the position has to be found again because reopening loses it.
        lista->Q_Nota_Entrada.Close();
        lista->Q_Nota_Entrada.Open();
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaTitulos)));
        // Closed by hand so that an active dataset after the showing can be put down to that
        // showing and not to an earlier round.
        Aba().Q_Titulo_Compensacao.Close();
        ScriptedDriver driver;
        // The values start as the opposite of what is expected, so a header that did not open, and
        // thus a handler that did not run, makes the checks fail.
        bool visivel = !c.visivel, aberta = !c.visivel, paginas = !c.visivel;
        Control* grupo = nullptr;
        std::string legenda;
        driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&](Form& f) {
            visivel = Aba().tbsTituloReceber->TabVisible;
            aberta = Aba().Q_Titulo_Compensacao.Active();
            paginas = Aba().pgcTitulos->Visible;
            grupo = Aba().GrTitulo->Parent();
            legenda = Aba().GrTitulo->Caption;
            Cabecalho().MainTable->Cancel();
            f.Close();
        });
        Cabecalho().AlteraRegistro(lista->Q_Nota_Entrada);
        driver.Verify();
        EXPECT_EQ(visivel, c.visivel) << c.utiliza << "/" << c.categoria;
        EXPECT_EQ(aberta, c.visivel) << c.utiliza << "/" << c.categoria;
        // The payables group sits in the payables tab beside the receivables, else on the financial tab.
        EXPECT_EQ(paginas, c.visivel) << c.utiliza << "/" << c.categoria;
        EXPECT_EQ(grupo, c.visivel ? static_cast<Control*>(Aba().tbsTituloPagar) : Aba().TabSheetCusto);
        EXPECT_EQ(legenda, c.visivel ? "" : " Títulos a Pagar ");
    }
}

// The configuration shows the complement number and, before it, the document edit; the label goes with both.
TEST_F(TitulosNotaEntradaTest, TheDocumentAndComplementEditsFollowTheConfiguration)
{
    Abre(10, 1000);
    // The position of the complement edit follows the document setting alone: with the document
    // shown it moves from 240 to 316 and from tab order 3 to 4, even in the last case, where the
    // complement itself is hidden. The label needs both settings.
    const struct {
        int complemento, documento;
        bool verComplemento, verDocumento, verLegenda;
        int esquerdaComplemento, ordemComplemento;
    } casos[] = {{0, 0, false, false, false, 240, 3},
                 {1, 0, true, false, false, 240, 3},
                 {1, 1, true, true, true, 316, 4},
                 {0, 1, false, true, false, 316, 4}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.complemento) + "/" + std::to_string(c.documento));
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET VISUALIZA_NUMERO_COMPLEMENTO = :C, DOCUMENTO_NOTA_ENTRADA = :D",
                             {{"C", Variant(c.complemento)}, {"D", Variant(c.documento)}});
        ScriptedDriver driver;
        bool complemento = false, documento = false, legenda = false;
        int esquerda = 0, ordem = 0;
        driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&](Form& f) {
            complemento = Cabecalho().DBEdit30->Visible;
            documento = Cabecalho().DBEdit25->Visible;
            // The label is looked up by name among the header's components, so renaming it would
            // break this line when the test runs and not when it compiles.
            legenda = static_cast<Control*>(Cabecalho().FindComponent("lblDBEdit30"))->Visible;
            esquerda = Cabecalho().DBEdit30->Left;
            ordem = Cabecalho().DBEdit30->TabOrder;
            Cabecalho().MainTable->Cancel();
            f.Close();
        });
        Cabecalho().AlteraRegistro(lista->Q_Nota_Entrada);
        driver.Verify();
        EXPECT_EQ(complemento, c.verComplemento);
        EXPECT_EQ(documento, c.verDocumento);
        EXPECT_EQ(legenda, c.verLegenda);
        EXPECT_EQ(esquerda, c.esquerdaComplemento);
        EXPECT_EQ(ordem, c.ordemComplemento);
    }
}

// An invoice whose closing found divergences opens on the conference; another on its items.
TEST_F(TitulosNotaEntradaTest, ADivergenceFoundOpensTheHeaderOnTheConference)
{
    Abre(10, 1000);
    for (const bool divergencia : {true, false}) {
        // The flag belongs to the header's divergence part and is set by hand in place of a
        // closing. It is written in both rounds, because the same header is opened twice and would
        // otherwise keep the value true.
        Cabecalho().Divergencias->encontrouDivergencia = divergencia;
        ScriptedDriver driver;
        const TabSheet* aba = nullptr;
        driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&](Form& f) {
            aba = Cabecalho().PageControl1->ActivePage();
            Cabecalho().MainTable->Cancel();
            f.Close();
        });
        Cabecalho().AlteraRegistro(lista->Q_Nota_Entrada);
        driver.Verify();
        EXPECT_EQ(aba, divergencia ? Cabecalho().Divergencias->TabSheetConferencia : Cabecalho().TabSheetItens);
    }
}

// The invoice of a freight letter shows the letter with its values; another invoice neither shows nor opens it.
TEST_F(TitulosNotaEntradaTest, TheFreightLetterShowsOnlyForTheInvoiceOfALetter)
{
    db.Insert("TALVO_FIS.CTE", {{"ID_CTE", 71}, {"CODIGO_EMPRESA", 1}, {"VALOR_PRESTACAO_SERVICO_TOTAL", 1250.5}});
    db.Insert("TALVO_FIS.CTE_CARTA_FRETE", {{"SEQUENCIAL_CARTA_FRETE", 31}, {"ID_CTE", 71},
                                            {"TOTAL_SUBCONTRATACAO", 980.25}});
    Abre(10, 1000, {{"SEQUENCIAL_CARTA_FRETE", Variant(31)}});
    auto& ordens = *Aba().Ordens;
    // The round with a letter comes first, so the second one proves that the box is hidden and its
    // query left closed after both had been in use.
    for (const bool carta : {true, false}) {
        if (!carta) {
            db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET SEQUENCIAL_CARTA_FRETE = NULL");
            lista->Q_Nota_Entrada.Close();
            lista->Q_Nota_Entrada.Open();
            ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaTitulos)));
        }
        ScriptedDriver driver;
        bool visivel = !carta, aberta = !carta;
        std::string valores;
        driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&](Form& f) {
            visivel = ordens.gbCartaFrete->Visible;
            aberta = ordens.Q_CartaFrete.Active();
            // The fields are read while the query is open, since the second round is expected to
            // leave it closed. The text then stays empty, which is exactly what that round
            // compares.
            if (aberta)
                valores = ordens.Q_CartaFrete.FieldByName("VALOR_CTE").DisplayText() + " " +
                          ordens.Q_CartaFrete.FieldByName("VALOR_CARTA_FRETE").DisplayText();
            Cabecalho().MainTable->Cancel();
            f.Close();
        });
        Cabecalho().AlteraRegistro(lista->Q_Nota_Entrada);
        driver.Verify();
        EXPECT_EQ(visivel, carta);
        EXPECT_EQ(aberta, carta);
        EXPECT_EQ(valores, carta ? "1.250,50 980,25" : "");
    }
}

TEST_F(TitulosNotaEntradaTest, AnOrderWhoseConditionIsNotRegisteredSuggestsNoDueDate)
{
    // The instalment of 28 days exists but condition 4 itself is not registered, so the terms must
    // not be used. The payable is still made, with the date typed by the helper, and the empty
    // mark shows that nothing was suggested.
    db.Insert("TALVO_VEN.PARCELA_CONDICAO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 4}, {"PARCELA", 1}, {"DIAS", 28}});
    GeraTituloDoBoletim();
    EXPECT_EQ(Aba().InsereDataVencimentoTitulo, "") << "instalments without their condition";
}

TEST_F(TitulosNotaEntradaTest, ASpeciesNotAllowedToTheUserIsRefusedBeforeAnyTitle)
{
    db.Session().Execute("DELETE FROM TALVO_FIN.ESPECIE_TITULO_USUARIO");
    Abre(kFreteTitulos, 1000);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, kEspecieFreteNaoPermitida);
    // The refusal is raised as EAbort after its warning, so the click does not return normally.
    // The species is checked before the first instalment is written, which the empty list
    // confirms.
    EXPECT_THROW(Aba().b_add_vencimentoClick(nullptr), platform::db::EAbort);
    driver.Verify();
    EXPECT_TRUE(Titulos().empty());
}

// Adding a payable first looks for settled advances of the orders the invoice delivers. Order
// 2026/15 ties advance 40 to invoice 900, so the advance is linked without asking, a notice names
// it, and the new payable covers the 1000 less 200 that remain.
TEST_F(TitulosNotaEntradaTest, ASettledOrderAdvanceIsLinkedWithItsNotice)
{
    Titulo(40, "A", 200, {{"DATA_BAIXA", Variant(platform::text::Today().Value())}});
    db.Insert("TALVO_FIN.ADIANTAMENTO_FORNECEDOR", {{"ID_ADIANTAMENTO_FORNECEDOR", 1}, {"SEQUENCIAL_TITULO_PAGAR", 40},
                                                    {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 15}});
    db.Insert("TALVO_MAT.ORDEM_COMPRA_ENTREGUE", {{"ID_ORDEM_COMPRA_ENTREGUE", 1}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaTitulos},
                                                  {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 15}});
    Abre(10, 1000);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Information,
                         "Atenção! Adiantamento gerado a partir da Ordem de Compra 2026/15 incluído automaticamente.\r"
                         "Título: T40 Valor Compensado: 200,00");
    GravaTituloPagar(driver);
    Aba().b_add_vencimentoClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_NOTA_ENTRADA FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 40"), "900");
    EXPECT_EQ(Valor("SELECT VALOR FROM TALVO_FIN.TITULO_PAGAR WHERE ORIGEM = 'M'"), "800");
    // The advance counts as one of the invoice's payables from now on, so the tab lists two rows
    // although the add made one.
    EXPECT_EQ(Aba().Q_Titulo_Pagar.RecordCount(), 2);
}

TEST_F(TitulosNotaEntradaTest, AnUnsettledAdvanceStopsTheWalkAndTheSelectedBeforeItStayLinked)
{
    Titulo(41, "A", 100, {{"DATA_BAIXA", Variant(platform::text::Today().Value())}});
    Titulo(42, "A", 100);
    Abre(10, 1000);
    ScriptedDriver driver;
    int reabriu = 0;
    // The dialog is created apart from the tab and told the invoice and its total directly. The
    // last argument is called when the dialog wants the caller's lists reopened, and the counter
    // shows whether that happened.
    Owned<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento> dialogo(Create<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento>(
        nullptr, kNotaTitulos, 1000, Variant("12345678000195"), Variant(1), [&] { ++reabriu; }));
    dialogo->AbreAdiantamentos();
    dialogo->Show();
    ASSERT_EQ(dialogo->Q_Titulo_Adiantamento.RecordCount(), 2);
    // The first click comes with no row selected, which must give its own error and link nothing.
    // The expected message has to be queued before the click.
    driver.ExpectMessage(MsgDlgType::Error, U_Nota_Entrada_Detalhe_Titulo_Adiantamento::kSelecioneTitulos);
    dialogo->b_adicionaClick(nullptr);
    dialogo->DBGrid1->select_row(1);
    // The Ctrl state adds the second row to the selection, where a plain selection would replace
    // the first. Both advances are then walked in the grid's order, T41 before T42.
    dialogo->DBGrid1->select_row(2, ssCtrl);
    driver.ExpectMessage(MsgDlgType::Error, U_Nota_Entrada_Detalhe_Titulo_Adiantamento::AdiantamentoNaoLiquidado("T42"));
    dialogo->b_adicionaClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_TITULO_PAGAR || ':' || VALOR_PAGO FROM TALVO_MAT.VENCIMENTOS_NOTA"), "41:100")
        << "the settled advance before the unsettled one is linked";
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_TITULO_PAGAR FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA IS NOT NULL"),
              "41");
    EXPECT_EQ(reabriu, 0) << "the stop leaves the lists as they were";

    // The query leaves out an advance that is fully linked, so after the first click T42 is the
    // one row left, and selecting row 1 now means the unsettled one.
    dialogo->AbreAdiantamentos();
    EXPECT_EQ(dialogo->Q_Titulo_Adiantamento.RecordCount(), 1) << "the linked advance is used up";
    dialogo->DBGrid1->select_row(1);
    driver.ExpectMessage(MsgDlgType::Error, U_Nota_Entrada_Detalhe_Titulo_Adiantamento::AdiantamentoNaoLiquidado("T42"));
    dialogo->b_adicionaClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.VENCIMENTOS_NOTA"), "1");
}

TEST_F(TitulosNotaEntradaTest, OnlyTheTickedReceivablesTheGridShowsAreCompensated)
{
    db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 3}, {"DESCRICAO", "Vendas"}});
    for (const int chave : {1, 2, 3})
        db.Insert("TALVO_FIN.TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", chave}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 77},
                   {"NUMERO_TITULO", "R" + std::to_string(chave)}, {"VALOR", 50 * chave}, {"CODIGO_INDICE", 1},
                   {"SEQUENCIAL_ESPECIE_TITULO", 5}, {"CODIGO_EMPENHO", 3},
                   {"DATA_VENCIMENTO", platform::text::Today().Value() + chave}});
    // Receivable 3 is already tied to the invoice, so the query must list two of the three.
    db.Insert("TALVO_MAT.NOTA_ENTRADA_COMPENSACAO",
              {{"SEQUENCIAL_NOTA_ENTRADA", kNotaTitulos}, {"SEQUENCIAL_TITULO_RECEBER", 3}});
    Owned<TF_Nota_Entrada_Detalhe_Titulos_Compensacao> dialogo(Create<TF_Nota_Entrada_Detalhe_Titulos_Compensacao>(nullptr));
    dialogo->vSequencialNotaEntrada = kNotaTitulos;
    auto& q = dialogo->Q_Titulo_Compensacao;
    q.ParamByName("CODIGO_CLIENTE").SetAsFloat(77);
    // Zero does not narrow the list to a company, as the receivables found belong to company 1.
    // The currency is likewise left open by clearing its parameter.
    q.ParamByName("CODIGO_EMPRESA").SetAsFloat(0);
    q.ParamByName("MOEDA").Clear();
    q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(kNotaTitulos);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2) << "the receivable compensated already is not listed";
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, U_Nota_Entrada_Detalhe_Titulos_Compensacao::kSemSelecao);
    dialogo->btnAdicionaClick(nullptr);
    // Ticks R1 and R2. The inversion then runs while the filter shows R1 alone, so it unticks R1
    // and does not touch the hidden R2. With the filter moved to R2, the add finds one ticked row,
    // and the table gains receivable 2 alone.
    dialogo->b_MarcarTodos->OnClick(nullptr);
    q.SetFilter("NUMERO_TITULO = 'R1'");
    q.SetFiltered(true);
    // Works on the rows the filter lets through. Were it to invert the hidden ones too, both would
    // be unticked and the add would warn that nothing is selected.
    dialogo->b_InverterSelecao->OnClick(nullptr);
    q.SetFiltered(false);
    q.SetFilter("NUMERO_TITULO = 'R2'");
    q.SetFiltered(true);
    dialogo->btnAdicionaClick(nullptr);
    driver.Verify();
    EXPECT_TRUE(dialogo->InseriuCompensacao);
    // The dialog leaves the key to the database, which gives it.
    EXPECT_EQ(Valor("SELECT COUNT(*) || ':' || MIN(SEQUENCIAL_TITULO_RECEBER) FROM TALVO_MAT.NOTA_ENTRADA_COMPENSACAO "
                    " WHERE SEQUENCIAL_TITULO_RECEBER <> 3 AND ID_NOTA_ENTRADA_COMPENSACAO IS NOT NULL"),
              "1:2");
    // The key picked for the add is also handed over through the clause table under number 3, so
    // the ticks that did not count must not show up there either.
    EXPECT_EQ(Valor("SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 3"), "2");
}

// The compensation dialog's bar reads OK first and Cancela second once it shows.
TEST_F(TitulosNotaEntradaTest, TheCompensationDialogShowsOkBeforeCancela)
{
    Owned<TF_Nota_Entrada_Detalhe_Titulos_Compensacao> dialogo(Create<TF_Nota_Entrada_Detalhe_Titulos_Compensacao>(nullptr));
    // The handler is called directly, without running the form modally, because the captions and
    // places are set there and not when the dialog is created.
    dialogo->FormShow(dialogo.get());
    EXPECT_EQ(dialogo->btnAdiciona->Caption, "&OK");
    EXPECT_EQ(dialogo->B_Sair->Caption, "&Cancela");
    EXPECT_LT(dialogo->btnAdiciona->Left, dialogo->B_Sair->Left);
    EXPECT_FALSE(dialogo->InseriuCompensacao);
}

// What a compensated receivable settled is the net of its receipts tied to the invoice's payable of the link.
TEST_F(TitulosNotaEntradaTest, ACompensatedReceivableShowsTheNetOfItsReceiptsForTheLinkedPayable)
{
    Titulo(95, "M", 700, {{"SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaTitulos)}});
    Titulo(96, "M", 300);
    for (const int chave : {1, 2}) {
        db.Insert("TALVO_FIN.TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", chave}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 77},
                   {"NUMERO_TITULO", "R" + std::to_string(chave)}, {"VALOR", 1500}, {"CODIGO_INDICE", 1},
                   {"SEQUENCIAL_ESPECIE_TITULO", 5}, {"DATA_VENCIMENTO", platform::text::Today().Value() + chave}});
        db.Insert("TALVO_MAT.NOTA_ENTRADA_COMPENSACAO", {{"SEQUENCIAL_NOTA_ENTRADA", kNotaTitulos},
                                                         {"SEQUENCIAL_TITULO_RECEBER", chave},
                                                         {"SEQUENCIAL_TITULO_PAGAR", 95}});
    }
    // Receipts of R1: two through payable 95, one through payable 96; R2 has none.
    const struct {
        // Receipts 1 and 2 went through the linked payable 95 and give 1000.25 + 234.50 = 1234.75
        // net. Receipt 3 went through payable 96, so its 90 does not count, and the gross values
        // differ from the net ones to show which column is summed.
        int recebimento, transacao, titulo;
        double bruto, liquido;
    } recebimentos[] = {{1, 11, 95, 1000, 1000.25}, {2, 12, 95, 300, 234.5}, {3, 13, 96, 100, 90}};
    for (const auto& r : recebimentos) {
        db.Insert("TALVO_FIN.RECEBIMENTO_FATURA", {{"SEQUENCIAL_RECEBIMENTO_FATURA", r.recebimento},
                                                   {"SEQUENCIAL_TITULO_RECEBER", 1}, {"VALOR_BRUTO", r.bruto},
                                                   {"VALOR_LIQUIDO", r.liquido}});
        db.Insert("TALVO_FIN.TRANSACAO_TITULO_PAGAR",
                  {{"ID_TRANSACAO_TITULO_PAGAR", r.transacao}, {"SEQUENCIAL_TITULO_PAGAR", r.titulo}, {"VALOR", r.bruto}});
        db.Insert("TALVO_FIN.TRANSACAO_RECEBER_PAGAR", {{"ID_TRANSACAO_TITULO_PAGAR", r.transacao},
                                                        {"SEQUENCIAL_RECEBIMENTO_FATURA", r.recebimento},
                                                        {"ID_TRANSACAO_LIQUIDACAO", 1}});
    }
    Abre(10, 1000);
    // The compensated receivables are read when the financial tab shows, not by AbreTitulos, so
    // the event is raised by hand after the rows are in place.
    Aba().TabSheetCusto->OnShow(nullptr);
    auto& q = Aba().Q_Titulo_Compensacao;
    ASSERT_EQ(q.RecordCount(), 2);
    std::vector<std::string> compensados;
    for (q.First(); !q.Eof(); q.Next())
        compensados.push_back(q.FieldByName("NUMERO_TITULO").AsString() + "=" +
                              q.FieldByName("VALOR_COMPENSADO").DisplayText());
    // R2 has no receipt and must read 0,00, not blank and not drop out of the list.
    EXPECT_EQ(compensados, (std::vector<std::string>{"R1=1.234,75", "R2=0,00"}));
}

// Automatic freight instalments go all at once, without a question.
TEST_F(TitulosNotaEntradaTest, RemovingAFreightInvoicesPayableRemovesAllUnlinkingAdvances)
{
    Abre(kFreteTitulos, 1000);
    {
        ScriptedDriver driver;
        Aba().b_add_vencimentoClick(nullptr);
    }
    // The advance is written after the three instalments exist and linked by hand, and AbreTitulos
    // then reads the four rows into the tab that the removal works on.
    Titulo(80, "A", 100, {{"SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaTitulos)}});
    VinculaAdiantamento(kNotaTitulos, 80, 500, 100);
    Aba().AbreTitulos();
    ASSERT_EQ(Aba().Q_Titulo_Pagar.RecordCount(), 4);
    ScriptedDriver driver;
    // One click removes the whole set: the three payables of origin M are deleted, while the
    // advance keeps its row and loses its link to the invoice. No question is scripted, since this
    // removal asks none.
    Aba().b_exclui_vencimentoClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR"), "1");
    EXPECT_EQ(Valor("SELECT NVL(SEQUENCIAL_NOTA_ENTRADA, 0) FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 80"), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.VENCIMENTOS_NOTA"), "0");
    EXPECT_EQ(Aba().Q_Titulo_Pagar.RecordCount(), 0);
    // With the list empty there is nothing left to remove, so the button is switched off by the
    // same operation.
    EXPECT_FALSE(Aba().b_exclui_vencimento->Enabled);
}

// Removal of a linked title breaks the link and keeps the title, in contrast to an own payable,
// which is deleted. The origin decides whether the user is asked: A asks first, T does not.
TEST_F(TitulosNotaEntradaTest, AnAdvanceIsUnlinkedAfterTheQuestionAContractWithout)
{
    Abre(10, 1000);
    Titulo(81, "A", 100, {{"SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaTitulos)}});
    Titulo(82, "T", 100, {{"SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaTitulos)}});
    VinculaAdiantamento(kNotaTitulos, 81, 500, 100);
    VinculaAdiantamento(kNotaTitulos, 82, 500, 100);
    Aba().AbreTitulos();
    ScriptedDriver driver;
    ASSERT_TRUE(Aba().Q_Titulo_Pagar.Locate("SEQUENCIAL_TITULO_PAGAR", Variant(81)));
    driver.ExpectMessage(MsgDlgType::Confirmation, kPerguntaDesvincular, mrNo);
    Aba().b_exclui_vencimentoClick(nullptr);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.VENCIMENTOS_NOTA"), "2");
    // The row is located again before each click, because a click may leave the dataset on another
    // row and the handler acts on the current one.
    ASSERT_TRUE(Aba().Q_Titulo_Pagar.Locate("SEQUENCIAL_TITULO_PAGAR", Variant(81)));
    driver.ExpectMessage(MsgDlgType::Confirmation, kPerguntaDesvincular, mrYes);
    Aba().b_exclui_vencimentoClick(nullptr);
    ASSERT_TRUE(Aba().Q_Titulo_Pagar.Locate("SEQUENCIAL_TITULO_PAGAR", Variant(82)));
    Aba().b_exclui_vencimentoClick(nullptr);
    driver.Verify();
    // Both titles still exist without an invoice, and the link table is empty. This separates
    // unlinking from deletion.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA IS NULL"), "2");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.VENCIMENTOS_NOTA"), "0");
}

TEST_F(TitulosNotaEntradaTest, DeletingAnOwnPayableAsksAndRefreshesTheTaxTitles)
{
    Abre(10, 1000);
    // Three payables in different roles: 83 is the own one to delete, 84 belongs to a withheld tax
    // through its taxation key and is due in 40 days, and 85 stays as the remaining own payable,
    // due in 7.
    Titulo(83, "M", 900, {{"SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaTitulos)}});
    Titulo(84, "M", 10, {{"SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaTitulos)}, {"SEQUENCIAL_TRIBUTACAO_ENTRADA", Variant(1)},
                         {"DATA_VENCIMENTO", Variant(platform::text::Today().Value() + 40)}});
    Titulo(85, "M", 90, {{"SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaTitulos)},
                         {"DATA_VENCIMENTO", Variant(platform::text::Today().Value() + 7)}});
    Aba().AbreTitulos();
    ASSERT_TRUE(Aba().Q_Titulo_Pagar.Locate("SEQUENCIAL_TITULO_PAGAR", Variant(84)));
    // The button follows the current row, so moving to the tax title switches it off and moving to
    // 83 brings it back. A change to this rule affects row movement as well as the delete handler.
    EXPECT_FALSE(Aba().b_exclui_vencimento->Enabled) << "a tax title is not deleted here";
    ASSERT_TRUE(Aba().Q_Titulo_Pagar.Locate("SEQUENCIAL_TITULO_PAGAR", Variant(83)));
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrNo);
    Aba().b_exclui_vencimentoClick(nullptr);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR"), "3");
    ASSERT_TRUE(Aba().Q_Titulo_Pagar.Locate("SEQUENCIAL_TITULO_PAGAR", Variant(83)));
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrYes);
    Aba().b_exclui_vencimentoClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 83"), "0");
    // The tax title follows the invoice's payables: once 83 is gone it takes the 7 days of the
    // remaining payable 85 in place of its own 40.
    EXPECT_EQ(Valor("SELECT DATA_VENCIMENTO - TRUNC(SYSDATE) FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 84"),
              "7");
    EXPECT_TRUE(Aba().b_exclui_vencimento->Enabled);
}

// The header's key fields, locked while the invoice has payables, open again once its last own payable is deleted.
TEST_F(TitulosNotaEntradaTest, DeletingTheLastOwnPayableUnlocksTheHeadersKeyFields)
{
    Abre(10, 1000);
    Titulo(87, "M", 1000, {{"SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaTitulos)}});
    Aba().AbreTitulos();
    // Called by hand to lock the fields for the payable inserted through SQL. The ASSERT after it
    // makes sure that the unlocking checked later starts from a locked edit.
    Cabecalho().habilitaDesabilitaCampos();
    ASSERT_FALSE(Cabecalho().DBEdit1->Enabled);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrYes);
    Aba().b_exclui_vencimentoClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Aba().Q_Titulo_Pagar.RecordCount(), 0);
    EXPECT_TRUE(Cabecalho().DBEdit1->Enabled);
    EXPECT_TRUE(Cabecalho().DBEdit3->Enabled);
}

// Permission by company is checked for both operations, each with its own message. The user is
// limited to company 1 after the invoice is open, while payable 86 belongs to company 2.
TEST_F(TitulosNotaEntradaTest, ATitleOutsideTheUsersCompaniesIsRefusedForChangeAndRemoval)
{
    Abre(10, 1000);
    Titulo(86, "M", 100, {{"SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaTitulos)}, {"CODIGO_EMPRESA", Variant(2)}});
    db.Insert("TALVO.USUARIO_EMPRESA", {{"USERNAME", "OPERADOR"}, {"CODIGO_EMPRESA", 1}});
    Aba().AbreTitulos();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Information, kSemDireitoAlterar);
    Aba().b_modifica_vencimentoClick(nullptr);
    // The mode is set before the permission is checked, so it reads 'Modifica' even though the
    // change was refused.
    EXPECT_EQ(Aba().flag, "Modifica");
    driver.ExpectMessage(MsgDlgType::Information, kSemDireitoExcluir);
    Aba().b_exclui_vencimentoClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR"), "1");
}

TEST_F(TitulosNotaEntradaTest, ATitleThePayableListWouldHideIsNeitherChangedNorRemoved)
{
    Abre(10, 1000);
    db.Insert("TALVO_FIN.ESPECIE_TITULO", {{"SEQUENCIAL_ESPECIE_TITULO", 6}, {"CODIGO_ESPECIE", "CH"}});
    // The zero limits the user to titles he created. The first case therefore gives him his own
    // title with a species he may not use, and the second gives him an allowed species with
    // another creator, so each case fails for one reason alone.
    db.Insert("TALVO_RH.FUNCIONARIO", {{"USERNAME", "OPERADOR"}, {"VISUALIZAR_TITULO_PAGAR", 0}});
    // A species the user may not use; a title another user created, while the user sees only his own.
    const std::map<std::string, Variant> casos[] = {
        {{"SEQUENCIAL_ESPECIE_TITULO", Variant(6)}, {"USUARIO_CRIACAO", Variant("OPERADOR")}},
        {{"USUARIO_CRIACAO", Variant("OUTRO")}},
    };
    int chave = 87;
    for (const auto& extra : casos) {
        db.Session().Execute("DELETE FROM TALVO_FIN.TITULO_PAGAR");
        auto campos = extra;
        campos["SEQUENCIAL_NOTA_ENTRADA"] = Variant(kNotaTitulos);
        Titulo(chave, "M", 100, campos);
        Aba().AbreTitulos();
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Information, kSemDireitoAlterar);
        Aba().b_modifica_vencimentoClick(nullptr);
        driver.ExpectMessage(MsgDlgType::Information, kSemDireitoExcluir);
        Aba().b_exclui_vencimentoClick(nullptr);
        driver.Verify();
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR"), "1") << chave;
        ++chave;
    }
    // The user's own title of a species of his is removed.
    db.Session().Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET USUARIO_CRIACAO = 'OPERADOR'");
    Aba().AbreTitulos();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrYes);
    Aba().b_exclui_vencimentoClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR"), "0");
}

// A change goes through the payable list's own: an approved title is only shown unless the company lets
// approved titles change; either way without "Novo" and with the origin fixed.
TEST_F(TitulosNotaEntradaTest, AChangeOfAnApprovedPayableFollowsTheCompanysRuleForApprovedTitles)
{
    Abre(10, 1000);
    Titulo(88, "M", 100, {{"SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaTitulos)}, {"USUARIO_CRIACAO", Variant("OPERADOR")}});
    db.Insert("TALVO_FIN.TITULO_PAGAR_APROVACAO",
              {{"ID_TITULO_PAGAR_APROVACAO", 1}, {"SEQUENCIAL_TITULO_PAGAR", 88}, {"TIPO", "A"}, {"USUARIO", "CHEFE"}});
    // The same approved title is opened under both settings. With 0 the form opens for reading and
    // with 1 for editing, and in both it may offer neither a new record nor a choice of origin.
    for (const int altera : {0, 1}) {
        db.Session().Execute("UPDATE TALVO_FIN.PARAMETROS SET ALTERA_TITULO_PAGAR = :A", {{"A", Variant(altera)}});
        Aba().AbreTitulos();
        ScriptedDriver driver;
        // Starts from the values that would fail, so the checks after the click also notice a form
        // that did not open.
        bool editavel = altera == 0, novo = true, origem = true;
        driver.OnModal("F_Titulo_Pagar_Detalhe", [&](Form& form) {
            auto& detalhe = dynamic_cast<TF_Titulo_Pagar_Detalhe&>(form);
            editavel = detalhe.AtivaOuDesativa;
            novo = detalhe.B_Novo->Visible || detalhe.Novo1->Enabled;
            origem = detalhe.RG_Origem->Enabled;
            detalhe.B_Sair->click();
        });
        Aba().b_modifica_vencimentoClick(nullptr);
        driver.Verify();
        EXPECT_EQ(editavel, altera == 1) << altera;
        EXPECT_FALSE(novo || origem) << altera;
    }
}

TEST_F(TitulosNotaEntradaTest, AChangeOfAFreightInvoicesPayableOpensItClosed)
{
    Abre(kFreteTitulos, 1000);
    {
        ScriptedDriver driver;
        Aba().b_add_vencimentoClick(nullptr);
    }
    ScriptedDriver driver;
    bool fechada = false;
    driver.OnModal("F_Titulo_Pagar_Detalhe", [&](Form& form) {
        // The form is told that the invoice counts as closed for this payable, since freight
        // instalments come from the carrier's rules.
        fechada = dynamic_cast<TF_Titulo_Pagar_Detalhe&>(form).v_nota_entrada_fechado_;
        form.Close();
    });
    // Goes through the grid's double click, which has to lead to the same change operation as the
    // button.
    Aba().view_Titulo_Pagar->OnDblClick(Aba().view_Titulo_Pagar);
    driver.Verify();
    EXPECT_TRUE(fechada);
}

namespace {

// Runs the same tab on the loaded demo data in place of rows written by each test. It starts from
// the plain core fixture, so it brings its own Abre and Valor and none of the settings of the
// other fixtures.
class DemoTitulosNotaEntradaTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        hostdb::LoadDemo(db.Session());
        // The company is set before the list is created, so that the form's queries open for
        // company 1.
        db.Session().SetCompany(Variant(1));
        lista.reset(Create<TF_Nota_Entrada_Novo>(nullptr));
        // The global is set by hand, because the list is created here directly and code that looks
        // for the invoice list goes through it.
        F_Nota_Entrada_Novo = lista.get();
        lista->Show();
    }
    void TearDown() override
    {
        lista.reset();
        CoreTest::TearDown();
    }
    AbaFinanceiro& Abre(int Nota)
    {
        // An EXPECT is used because the method returns a reference, and the ASSERT macros return
        // without a value. A wrong number is therefore reported, but the method goes on.
        EXPECT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(Nota)));
        F_Nota_Entrada_Detalhe_Novo->MainTable = &lista->Q_Nota_Entrada;
        F_Nota_Entrada_Detalhe_Novo->AbreItens();
        auto& aba = *F_Nota_Entrada_Detalhe_Novo->Financeiro;
        aba.AbreTitulos();
        return aba;
    }
    std::string Valor(const std::string& sql) { return U_TALVO::PrimeiroValor({sql}).AsString(); }

    Owned<TF_Nota_Entrada_Novo> lista;
};

}

TEST_F(DemoTitulosNotaEntradaTest, TheFreightInvoiceGetsItsThreeInstalments)
{
    auto& aba = Abre(97600);
    ScriptedDriver driver;
    aba.b_add_vencimentoClick(nullptr);
    driver.Verify();
    EXPECT_EQ(aba.Q_Titulo_Pagar.RecordCount(), 3);
    // The three instalments add up to 990. The lowest title number ends in '-1' here, unlike the
    // plain '900' shared by the freight titles of the other fixture.
    EXPECT_EQ(Valor("SELECT SUM(VALOR) || ':' || MIN(NUMERO_TITULO) FROM TALVO_FIN.TITULO_PAGAR "
                    " WHERE SEQUENCIAL_NOTA_ENTRADA = 97600"),
              "990:97600-1");
}

TEST_F(DemoTitulosNotaEntradaTest, TheClosingsInvoiceOffersItsRepresentativesAndItsEntitysClosing)
{
    auto& fechamentos = *Abre(93001).Fechamentos;
    // Makes the closings part decide which of its panels apply to the invoice, as it does when the
    // header shows. Both panels must be visible before their search buttons are used.
    fechamentos.AoMostrarCabecalho();
    ASSERT_TRUE(fechamentos.PnlContaCorrente->Visible);
    ASSERT_TRUE(fechamentos.Pnl_FechamentoComissaEntidade->Visible);
    std::vector<std::string> oferecidos;
    ScriptedDriver driver;
    // Two searches follow, one for the representative and one for the entity, so two handlers are
    // queued. Each notes the closing on the current row and accepts it.
    for (int i = 0; i < 2; ++i)
        driver.OnModal("F_PesquisaGlobal", [&oferecidos](Form& form) {
            auto& p = dynamic_cast<TF_PesquisaGlobal&>(form);
            oferecidos.push_back(p.Query.FieldByName("Código Fechamento Comissão").AsString());
            p.B_OKClick(nullptr);
        });
    fechamentos.SbtContaCorrenteClick(nullptr);
    fechamentos.b_comissaoentidadeClick(nullptr);
    driver.Verify();
    EXPECT_EQ(oferecidos, (std::vector<std::string>{"93000", "93000"}));
    // The two closings come from different tables and happen to share the key 93000, so the two
    // fields of the invoice are checked separately.
    EXPECT_EQ(lista->Q_Nota_Entrada.FieldByName("ID_CONTA_CORRENTE_AGENTE").AsInteger(), 93000);
    EXPECT_EQ(lista->Q_Nota_Entrada.FieldByName("ID_CONTA_CORRENTE_ENTIDADE").AsInteger(), 93000);
}

namespace {

// Demo invoice 97601: its order's advance is linked, one of its partner's receivables is compensated and one
// title of the rest opens in the record form, where the clerk saves it or drops it.
void AdicionaCompensando(AbaFinanceiro& Aba, bool Grava)
{
    // The steps are scripted in the order in which the add goes through them: the notice of the
    // linked advance, the choice of further advances, the question about compensating, the choice
    // of receivables and finally the record form. Moving a step in the tab's code means moving it
    // here.
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Information,
                         "Atenção! Adiantamento gerado a partir da Ordem de Compra 2026/97601 incluído automaticamente.\r"
                         "Título: AD-97601 Valor Compensado: 500,00");
    // Another advance is on offer but the dialog is closed without adding it, so the 500 of the
    // order's advance stays the one linked value.
    driver.OnModal("F_Nota_Entrada_Detalhe_Titulo_Adiantamento", [](Form& form) {
        auto& dialogo = dynamic_cast<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento&>(form);
        EXPECT_EQ(dialogo.Q_Titulo_Adiantamento.FieldByName("NUMERO_TITULO").AsString(), "CT-97604");
        form.Close();
    });
    driver.ExpectMessage(MsgDlgType::Confirmation, kPerguntaCompensar, mrYes);
    driver.OnModal("F_Nota_Entrada_Detalhe_Titulos_Compensacao", [](Form& form) {
        auto& dialogo = dynamic_cast<TF_Nota_Entrada_Detalhe_Titulos_Compensacao&>(form);
        EXPECT_EQ(dialogo.Q_Titulo_Compensacao.RecordCount(), 2);
        dialogo.Marca(1);
        dialogo.btnAdicionaClick(nullptr);
    });
    driver.OnModal("F_Titulo_Pagar_Detalhe", [&](Form& form) {
        auto& detalhe = dynamic_cast<TF_Titulo_Pagar_Detalhe&>(form);
        if (Grava) {
            detalhe.B_Grava->click();
            return;
        }
        // Queued inside the handler because it belongs to the dropping path alone. When saving,
        // the return above leaves before this point.
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
        detalhe.B_Sair->click();
    });
    Aba.b_add_vencimentoClick(nullptr);
    driver.Verify();
    // The list has the same two rows whether the title is saved or dropped, so dropping the title
    // does not undo the compensation.
    EXPECT_EQ(Aba.Q_Titulo_Compensacao.RecordCount(), 2);
}

}

TEST_F(DemoTitulosNotaEntradaTest, TheAdvancedInvoiceLinksItsAdvanceOffersTheReceivablesAndOneTitle)
{
    AdicionaCompensando(Abre(97601), true);
    EXPECT_EQ(Valor("SELECT VALOR || ':' || (DATA_VENCIMENTO - TRUNC(SYSDATE)) FROM TALVO_FIN.TITULO_PAGAR "
                    " WHERE SEQUENCIAL_NOTA_ENTRADA = 97601 AND ORIGEM = 'M'"),
              "1000:4");
    // Joins through the payable's key, so it counts the compensated receivables that were tied to
    // the new title. Both are tied to it, and a row still without a title would lower the count.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA_COMPENSACAO C JOIN TALVO_FIN.TITULO_PAGAR T "
                    "  ON T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR WHERE T.ORIGEM = 'M'"),
              "2");
}

// A title the clerk drops is not written, and no compensated receivable names it.
TEST_F(DemoTitulosNotaEntradaTest, ATitleDroppedInItsRecordFormLeavesNoTitleAndNoLinkToIt)
{
    // The receivables are chosen before the record form opens, so a title that is dropped
    // afterwards must not leave its key behind in them. The second query looks for exactly such
    // keys without a payable.
    AdicionaCompensando(Abre(97601), false);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 97601 AND ORIGEM = 'M'"),
              "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA_COMPENSACAO C WHERE C.SEQUENCIAL_TITULO_PAGAR IS NOT NULL"
                    "   AND NOT EXISTS (SELECT 1 FROM TALVO_FIN.TITULO_PAGAR T"
                    "                    WHERE T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR)"),
              "0");
}

TEST(TitulosCabecalhoTest, TitleNumbersTotalsCheckAndContractButtons)
{
    EXPECT_EQ(NumeroTituloNota(1234, Variant::Null()), "1234");
    EXPECT_EQ(NumeroTituloNota(1234, Variant(1240)), "1234 a 1240");

    // The comparison is made at the cent. One cent short gives the message with both values
    // formatted, while 1000.004 against 1000 counts as equal and gives an empty text, meaning no
    // objection.
    EXPECT_EQ(ConfereVencimentos(1000, 999.99),
              "O total dos vencimentos ( 999,99 ) não confere com o \r\nvalor total da nota ( 1.000,00 ) !");
    EXPECT_EQ(ConfereVencimentos(1000, 1000.004), "");

    struct Case {
        int obrigatorio, contrato;
        bool titulos, icms;
        std::optional<BotoesTitulos> botoes;
    };
    // An empty result means that the contract rule leaves the buttons as they are. Code 2 turns
    // the three off. A contract invoice with titles allows changing but no adding or deleting, and
    // with the ICMS mark, or without titles, nothing at all.
    const Case cases[] = {{2, 0, true, false, BotoesTitulos{false, false, false}},
                          {1, 0, true, false, std::nullopt},
                          {0, 1, true, false, BotoesTitulos{false, true, false}},
                          {0, 1, true, true, BotoesTitulos{false, false, false}},
                          {0, 1, false, false, BotoesTitulos{false, false, false}}};
    for (const auto& c : cases) {
        const auto botoes = BotoesContrato(c.obrigatorio, c.contrato, c.titulos, c.icms);
        ASSERT_EQ(botoes.has_value(), c.botoes.has_value()) << c.obrigatorio << c.contrato << c.titulos;
        if (botoes) {
            EXPECT_EQ(std::tie(botoes->adiciona, botoes->modifica, botoes->exclui),
                      std::tie(c.botoes->adiciona, c.botoes->modifica, c.botoes->exclui));
        }
    }
}

TEST_F(TitulosNotaEntradaTest, ANewTitleRowTakesTheInvoicesDefaultsAndACompanyOutsideTheUsersIsRefused)
{
    Abre(10, 1000, {{"NUMERO_COMPLEMENTO", Variant(1240)}});
    auto& q = Aba().Q_Titulo_Pagar;
    q.Append();
    // The title number spans the invoice and its complement, while the bank number takes the
    // invoice number alone. The defaults are filled when the row is appended, before anything is
    // typed.
    EXPECT_EQ(q.FieldByName("NUMERO_TITULO").AsString(), "900 a 1240");
    EXPECT_EQ(q.FieldByName("NUMERO_TITULO_BANCO").AsString(), "900");
    EXPECT_EQ(q.FieldByName("SEQUENCIAL_ESPECIE_TITULO").AsInteger(), 5);
    EXPECT_EQ(q.FieldByName("VALOR").AsFloat(), 1000);
    EXPECT_EQ(q.FieldByName("ORIGEM").AsString(), "M");
    // The first row for the user limits him to company 1. It is written after the append, so it
    // affects the check made when the row is stored and not the defaults above.
    db.Insert("TALVO.USUARIO_EMPRESA", {{"USERNAME", "OPERADOR"}, {"CODIGO_EMPRESA", 1}});
    q.FieldByName("CODIGO_EMPRESA").SetAsInteger(2);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, kEmpresaNaoPermitidaTitulo);
    EXPECT_THROW(q.Post(), platform::db::EAbort);
    driver.Verify();
    EXPECT_EQ(q.FieldByName("CODIGO_EMPRESA").AsInteger(), 2) << "the company is kept for the user to mend";
}

TEST_F(TitulosNotaEntradaTest, ANewTitleTakesTheAccountOfTheFirstDeliveredOrdersRequestZeroWithoutOne)
{
    // Order 11 has one item with two purchase requests, the first without a commitment and the
    // second with 77, so the answer has to skip the empty one. Order 12 has no request at all.
    db.Insert("TALVO_MAT.ITEM_COMPRA", {{"ID_ITEM_COMPRA", 1}, {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 11},
                                        {"CODIGO_MATERIAL", 5}});
    db.Insert("TALVO_MAT.SOLICITACAO_COMPRA", {{"ID_SOLICITACAO_COMPRA", 1}, {"ID_ITEM_COMPRA", 1}});
    db.Insert("TALVO_MAT.SOLICITACAO_COMPRA", {{"ID_SOLICITACAO_COMPRA", 2}, {"ID_ITEM_COMPRA", 1}, {"CODIGO_EMPENHO", 77}});
    struct Case {
        std::vector<int> ordens;
        const char* empenho;
    };
    // With order 11 first the account is 77. With order 12 first the result is 0, although order
    // 11 further on has an account, because the first delivered order alone is asked. Without
    // delivered orders the field stays empty.
    const Case cases[] = {{{}, ""}, {{11, 12}, "77"}, {{12, 11}, "0"}};
    for (const auto& c : cases) {
        db.Session().Execute("DELETE FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE");
        // The delivery keys count up from 1 in the order of the case, and that key is what makes
        // an order the first one.
        for (std::size_t i = 0; i < c.ordens.size(); ++i)
            db.Insert("TALVO_MAT.ORDEM_COMPRA_ENTREGUE",
                      {{"ID_ORDEM_COMPRA_ENTREGUE", static_cast<int>(i + 1)}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaTitulos},
                       {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", c.ordens[i]}});
        // The invoice is opened in the first round and reused afterwards, since the delivered
        // orders are looked up when the row is appended. Cancelling the row lets the next round
        // append again.
        if (!lista)
            Abre(10, 1000);
        auto& q = Aba().Q_Titulo_Pagar;
        q.Append();
        EXPECT_EQ(q.FieldByName("CODIGO_EMPENHO").AsString(), c.empenho) << c.ordens.size();
        q.Cancel();
    }
}

TEST_F(TitulosNotaEntradaTest, TheDeliveredOrdersSuggestTheFirstInstalmentNotBeforeEmissionElseTheMinimumDays)
{
    db.Insert("TALVO_MAT.ORDEM_COMPRA", {{"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 11}, {"CODIGO_FORNECEDOR", 500},
                                         {"ANO_PROCESSO", 2026}, {"NUMERO_PROCESSO", 3}});
    db.Insert("TALVO_MAT.ORDEM_COMPRA_ENTREGUE", {{"ID_ORDEM_COMPRA_ENTREGUE", 1}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaTitulos},
                                                  {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 11}});
    Abre(10, 1000);
    const auto emissao = lista->Q_Nota_Entrada.FieldByName("DATA_EMISSAO").AsDateTime();
    const auto dia = [&](int dias) { return platform::text::FormatDateTime("dd/mm/yyyy", emissao + dias); };
    // With neither instalments nor minimum days the suggestion is an empty text and not today's
    // date. Setting the minimum to 5 afterwards changes the answer at once, so the parameter is
    // read at the call.
    EXPECT_EQ(Aba().CalculaVencimentoSugerido(true), "") << "no instalments, no minimum days";
    db.Session().Execute("UPDATE TALVO_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 5 WHERE CODIGO_EMPRESA = 1");
    EXPECT_EQ(Aba().CalculaVencimentoSugerido(true), dia(5));

    // Row 4 has the earliest due date but another supplier, and row 1 has minus 5 days, which
    // falls before emission. Of the other two, row 2 is due first, on day 20 against day 30, so
    // its term of 45 days is suggested although row 3 has a shorter one.
    const struct {
        int chave, dias, vencimento, fornecedor;
    } parcelas[] = {{1, -5, 10, 500}, {2, 45, 20, 500}, {3, 30, 30, 500}, {4, 15, 5, 501}};
    for (const auto& p : parcelas) {
        db.Insert("TALVO_MAT.FORMA_PAGAMENTO", {{"SEQUENCIAL_FORMA_PAGAMENTO", p.chave}, {"DIAS", p.dias}});
        db.Insert("TALVO_MAT.PAGAMENTO_COMPRA",
                  {{"ID_PAGAMENTO_COMPRA", p.chave}, {"ANO_PROCESSO", 2026}, {"NUMERO_PROCESSO", 3},
                   {"CODIGO_FORNECEDOR", p.fornecedor}, {"SEQUENCIAL_FORMA_PAGAMENTO", p.chave},
                   {"DATA_VENCIMENTO", emissao + p.vencimento}});
    }
    EXPECT_EQ(Aba().CalculaVencimentoSugerido(true), dia(45))
        << "by due date, past the one before emission and another supplier's";
}

// A typed contract is read by its key alone, whoever its supplier; its instalment may not fall due before the entry.
TEST_F(TitulosNotaEntradaTest, ATypedContractIsReadByItsKeyAndItsInstalmentNotDueBeforeEntry)
{
    db.Insert("TALVO_FIN.CONTRATO", {{"ID_CONTRATO", 7}, {"DESCRICAO", "Manutenção"}, {"CODIGO_FORNECEDOR", 500}});
    db.Insert("TALVO_FIN.CONTRATO", {{"ID_CONTRATO", 8}, {"DESCRICAO", "Limpeza"}, {"CODIGO_FORNECEDOR", 601}});
    Titulo(91, "T", 300, {{"ID_CONTRATO", Variant(7)}});
    Titulo(92, "T", 300, {{"ID_CONTRATO", Variant(8)}});
    Abre(10, 1000);
    // Switched on by hand in place of a category of expense contracts, before the exits of the
    // contract fields are run.
    Cabecalho().contrato_despesa = 1;
    auto& nota = lista->Q_Nota_Entrada;
    nota.Edit();
    ScriptedDriver driver;
    // Contract 8 belongs to supplier 601 while the invoice is of 500, and it is still found. The
    // search button, by contrast, limits its list to the invoice's supplier.
    nota.FieldByName("ID_CONTRATO").SetAsInteger(8);
    Aba().edtContratoExit(nullptr);
    EXPECT_EQ(nota.FieldByName("DESCRICAO_CONTRATO").AsString(), "Limpeza");
    nota.FieldByName("ID_CONTRATO").SetAsInteger(9);
    Aba().edtContratoExit(nullptr);
    EXPECT_EQ(nota.FieldByName("DESCRICAO_CONTRATO").AsString(), "") << "an unknown contract keeps its code";
    EXPECT_EQ(nota.FieldByName("ID_CONTRATO").AsInteger(), 9);

    nota.FieldByName("ID_CONTRATO").SetAsInteger(7);
    Aba().edtContratoExit(nullptr);
    EXPECT_EQ(nota.FieldByName("DESCRICAO_CONTRATO").AsString(), "Manutenção");
    // Typing the title number is enough: the exit looks it up within contract 7 and fills the key
    // 91 and the value 300 that the invoice keeps of the instalment.
    nota.FieldByName("NUMERO_TITULO").SetAsString("T91");
    Aba().edtParcelaExit(nullptr);
    EXPECT_EQ(nota.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsInteger(), 91);
    EXPECT_EQ(nota.FieldByName("VALOR_TITULO").AsFloat(), 300);

    const double entrada = nota.FieldByName("DATA_ENTRADA").AsFloat();
    // The entry day itself is accepted and the day before is refused, so the limit includes the
    // entry date. The first exit runs without a scripted message to show that it passes in
    // silence.
    nota.FieldByName("VENCIMENTO_PARCELA").SetAsDateTime(platform::text::DateTime(entrada));
    Aba().edtDataVencimentoExit(nullptr);
    nota.FieldByName("VENCIMENTO_PARCELA").SetAsDateTime(platform::text::DateTime(entrada - 1));
    driver.ExpectMessage(MsgDlgType::Error, kVencimentoParcelaAnterior);
    EXPECT_THROW(Aba().edtDataVencimentoExit(nullptr), platform::db::EAbort);
    driver.Verify();
}

// The header the XML import opens on the expense-contract invoice it wrote takes the instalment chosen in the import;
// opened otherwise it leaves the invoice's instalment alone.
TEST_F(TitulosNotaEntradaTest, AnImportedContractInvoiceTakesTheInstalmentChosenInTheImport)
{
    db.Insert("TALVO_FIN.CONTRATO", {{"ID_CONTRATO", 7}, {"DESCRICAO", "Manutenção"}, {"CODIGO_FORNECEDOR", 500}});
    Titulo(91, "T", 300, {{"ID_CONTRATO", Variant(7)}});
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET CONTRATO_DESPESA = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
    Abre(10, 1000, {{"ID_CONTRATO", Variant(7)}});
    // The import leaves the chosen instalment's number on the list form, and the header picks it
    // up there. It is set in both rounds, so the global mode alone makes the difference.
    lista->v_numero_titulo = "T91";
    for (const bool importada : {false, true}) {
        ModoImportacaoXML = importada;
        ScriptedDriver driver;
        std::string parcela;
        driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&](Form& f) {
            const auto& nota = *Cabecalho().MainTable;
            parcela = nota.FieldByName("NUMERO_TITULO").AsString() + "|" +
                      nota.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsString() + "|" +
                      nota.FieldByName("VALOR_TITULO").AsString();
            Cabecalho().MainTable->Cancel();
            f.Close();
        });
        Cabecalho().AlteraRegistro(lista->Q_Nota_Entrada);
        driver.Verify();
        // The mode is a global that outlives the list and the test, so it is put back at once and
        // before the check, or a later test would open its header in import mode.
        ModoImportacaoXML = false;
        EXPECT_EQ(parcela, importada ? "T91|91|300" : "||") << importada;
    }
}

TEST_F(TitulosNotaEntradaTest, TheTitlesMustAddUpToTheTotalWhenTheCategoryRequiresThem)
{
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET OBRIGATORIO_TITULO_PAGAR = 1");
    Abre(10, 1000);
    Titulo(93, "M", 699.99, {{"SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaTitulos)}});
    Titulo(94, "A", 500, {{"SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaTitulos)}});
    // Links 300 of the advance's 500. The check counts the linked part, so the sum is 699.99 + 300
    // = 999.99 and one cent is lacking. Counting the whole advance would give 1199.99 and another
    // message.
    VinculaAdiantamento(kNotaTitulos, 94, 500, 300);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, ConfereVencimentos(1000, 999.99));
    EXPECT_THROW(Aba().Verifica_Vencimento(), platform::db::EAbort);
    // After the refusal the invoice is in editing, so the user can go on and correct it.
    EXPECT_EQ(lista->Q_Nota_Entrada.State(), platform::db::DatasetState::Edit);
    // Brings the sum to 1000.004, which equals the total when compared at the cent. The second
    // call must then pass without a message.
    db.Session().Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET VALOR = 700.004 WHERE SEQUENCIAL_TITULO_PAGAR = 93");
    Aba().Verifica_Vencimento();
    driver.Verify();
}

TEST(DistribuicaoFinanceiraTest, TheBalanceLocksThePayablesAndTheStartDateDecidesWhetherItIsInForce)
{
    struct Case {
        double aDistribuir;
        bool fechada;
        int obrigatorio;
        bool icms;
        BotoesPorSaldo botoes;
    };
    // Any balance that is not zero locks everything, whether a cent is left or 5 too much is
    // distributed. At zero, a closed invoice and code 2 still allow changing, while the ICMS mark
    // leaves just the menus.
    const Case cases[] = {{0.01, false, 0, false, {false, false, false, false}},
                          {-5, false, 0, false, {false, false, false, false}},
                          {0, false, 0, false, {true, true, true, true}},
                          {0, false, 0, true, {false, false, false, true}},
                          {0, true, 0, false, {false, true, false, true}},
                          {0, false, 2, false, {false, true, false, true}}};
    for (const auto& c : cases) {
        const auto b = BloqueioTitulos(c.aDistribuir, c.fechada, c.obrigatorio, c.icms);
        EXPECT_EQ(std::tie(b.adiciona, b.modifica, b.exclui, b.menus),
                  std::tie(c.botoes.adiciona, c.botoes.modifica, c.botoes.exclui, c.botoes.menus))
            << c.aDistribuir << " " << c.fechada << " " << c.obrigatorio << " " << c.icms;
    }
    // The first argument is the start of the cost system and the second the invoice's entry. The
    // start day itself counts as in force, one day later does not, and a null on either side means
    // not in force.
    EXPECT_TRUE(DistribuicaoVigente(Variant(45000.0), Variant(45000.0)));
    EXPECT_FALSE(DistribuicaoVigente(Variant(45001.0), Variant(45000.0)));
    EXPECT_FALSE(DistribuicaoVigente(Variant::Null(), Variant(45000.0)));
    EXPECT_FALSE(DistribuicaoVigente(Variant(45000.0), Variant::Null()));
}

namespace {

// Adds the rows of the cost distribution: an expense commitment 31, a revenue commitment 32 that
// may not be distributed to, and an inactive cost object 41. The employee row gives the user his
// permissions, so deleting it is how tests take them away.
class DistribuicaoNotaEntradaTest : public TitulosNotaEntradaTest {
protected:
    void SetUp() override
    {
        TitulosNotaEntradaTest::SetUp();
        // Puts the start well before the entry of the test invoice, so that its distribution is in
        // force. A test that wants the opposite moves this date forward before Abre.
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET DATA_SISTEMA_CUSTO_NE = TRUNC(SYSDATE) - 30");
        db.Insert("TALVO_GER.GRUPO_EMPENHO", {{"CODIGO_GRUPO_EMPENHO", 1}, {"TIPO", "D"}});
        db.Insert("TALVO_GER.GRUPO_EMPENHO", {{"CODIGO_GRUPO_EMPENHO", 2}, {"TIPO", "R"}});
        db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 31}, {"DESCRICAO", "Manutenção"}, {"CODIGO_GRUPO_EMPENHO", 1}});
        db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 32}, {"DESCRICAO", "Receita"}, {"CODIGO_GRUPO_EMPENHO", 2}});
        db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", 41}, {"DESCRICAO", "Desossa"}, {"ATIVO", 0}});
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"},
                                           {"PERMITE_EXCLUIR_DISTRIB_FIN", 1}});
    }
    // Adds a distribution row with key 100 plus Chave on commitment 31. Origin M stands for a
    // typed row and A for one that comes from the items, which decides whether the tab lets it be
    // changed.
    void Linha(int Chave, double Valor, const char* Origem)
    {
        db.Insert("TALVO_MAT.NOTA_ENTRADA_CUSTO", {{"ID_NOTA_ENTRADA_CUSTO", 100 + Chave}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaTitulos},
                                                   {"CODIGO_EMPENHO", 31}, {"VALOR", Valor}, {"ORIGEM", Origem}});
    }
    // Reopens the distribution on each call, so rows or categories changed through SQL show up in
    // the balance and the buttons. A reference kept from an earlier call is not refreshed by
    // itself.
    DistribuicaoFinanceira& Custo()
    {
        Aba().Distribuicao->AbreDistribuicao();
        return *Aba().Distribuicao;
    }
};

}

TEST_F(DistribuicaoNotaEntradaTest, WhatIsLeftToDistributeLocksThePayablesAndANewRowTakesIt)
{
    Abre(10, 1000);
    // Of 1000 distributed, 600 is in place, so 400 is left and the payables are locked. Once the
    // dialog stores the proposed 400 the balance is zero and they open again.
    Linha(1, 600, "M");
    auto& custo = Custo();
    EXPECT_EQ(custo.Q_Total_Custo.FieldByName("A_DISTRIBUIR").AsFloat(), 400);
    EXPECT_FALSE(Aba().b_add_vencimento->Enabled);
    EXPECT_FALSE(Aba().Adiciona2->Enabled);

    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Custo_Novo", [&](Form& form) {
        auto& dialogo = dynamic_cast<TF_Nota_Entrada_Detalhe_Custo_Novo&>(form);
        EXPECT_EQ(dialogo.MainTable->FieldByName("VALOR").AsFloat(), 400);
        dialogo.MainTable->FieldByName("CODIGO_EMPENHO").SetAsInteger(32);
        EXPECT_THROW(dialogo.Grava(), platform::db::EAbort) << "a revenue commitment";
        dialogo.MainTable->FieldByName("CODIGO_EMPENHO").SetAsInteger(31);
        dialogo.Grava();
        form.Close();
    });
    // Queued after the modal handler but before the click that opens the dialog, so it is in place
    // when the revenue commitment is refused inside the form.
    driver.ExpectMessage(MsgDlgType::Error, kGrupoEmpenho);
    custo.b_AdicionaCustoClick(nullptr);
    EXPECT_EQ(Valor("SELECT SUM(VALOR) || ':' || COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA_CUSTO WHERE ORIGEM = 'M'"), "1000:2");
    EXPECT_EQ(custo.Q_Total_Custo.FieldByName("A_DISTRIBUIR").AsFloat(), 0);
    EXPECT_TRUE(Aba().b_add_vencimento->Enabled);
    // A category that locks the payables keeps adding and deleting them off once it is applied to the header.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET OBRIGATORIO_TITULO_PAGAR = 2");
    lista->Q_Nota_Entrada.Edit();
    // The header takes over the rules of its category when the category field is left, so the
    // changed code 2 has no effect until this exit has run.
    Cabecalho().DBEdit28Exit(nullptr);
    custo.AbreDistribuicao();
    EXPECT_FALSE(Aba().b_add_vencimento->Enabled);
    EXPECT_FALSE(Aba().b_exclui_vencimento->Enabled);
    EXPECT_TRUE(Aba().b_modifica_vencimento->Enabled);

    driver.ExpectMessage(MsgDlgType::Warning, kSemSaldo);
    // With a balance of zero there is nothing for a new row to take. The click warns and aborts
    // before the dialog opens, which is why no form is scripted.
    EXPECT_THROW(custo.b_AdicionaCustoClick(nullptr), platform::db::EAbort);
    driver.Verify();
}

// Without a total an ICMS-transfer invoice distributes its credited ICMS; any other category distributes its total.
TEST_F(DistribuicaoNotaEntradaTest, AnIcmsTransferWithoutATotalDistributesItsCreditedIcms)
{
    TransferenciaIcms();
    Abre(21, 0);
    Linha(1, 100, "M");
    // The credited ICMS is 180, of which 100 is distributed. After the change to category 10 the
    // invoice has a total of zero and no ICMS to fall back on, so the same row gives -100.
    EXPECT_EQ(Custo().Q_Total_Custo.FieldByName("A_DISTRIBUIR").AsFloat(), 80);
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET SEQUENCIAL_CATEGORIA_ENTRADA = 10");
    EXPECT_EQ(Custo().Q_Total_Custo.FieldByName("A_DISTRIBUIR").AsFloat(), -100);
}

// The show names the commitment by the chart in use and, with the unified one, gives the invoice its account's only
// cost object.
TEST_F(DistribuicaoNotaEntradaTest, TheShowNamesTheCommitmentByTheChartAndTheUnifiedOneTakesTheAccountsCostObject)
{
    // Account 501 is tied to commitment 31 through its CONTA column and has one cost object, 41.
    // The invoice carries commitment 31 but no cost object, so a filled object must come from the
    // show.
    db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 501}, {"CODIGO_EMPRESA", 1}, {"CONTA", 31},
                                           {"POSSUI_CENTRO_CUSTO", 1}});
    db.Insert("TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO", {{"CODIGO_CONTA_CONTABIL", 501}, {"CODIGO_OBJETO_CUSTO", 41}});
    Abre(10, 1000, {{"CODIGO_EMPENHO", Variant(31)}});
    // The setting is changed between two openings of the same header. The second round must rename
    // the labels and hide the two account columns that the first one showed, since with the
    // unified chart the commitment is the account.
    for (const int unificado : {0, 1}) {
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET PLANO_CONTAS_UNIFICADO = :P", {{"P", Variant(unificado)}});
        auto& custo = *Aba().Distribuicao;
        ScriptedDriver driver;
        std::string rotulos, objeto;
        std::vector<bool> contas;
        driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&](Form& f) {
            rotulos = custo.lblDBEdit23->Caption + "|" + Coluna(*custo.view_DistribuicaoCusto, "DESCRICAO_EMPENHO").Title;
            contas = {Coluna(*custo.view_DistribuicaoCusto, "CONTA").Visible,
                      Coluna(*custo.view_DistribuicaoCusto, "DESCRICAO_CONTA_CONTABIL").Visible};
            objeto = Cabecalho().MainTable->FieldByName("CODIGO_OBJETO_CUSTO").AsString();
            Cabecalho().MainTable->Cancel();
            f.Close();
        });
        Cabecalho().AlteraRegistro(lista->Q_Nota_Entrada);
        driver.Verify();
        EXPECT_EQ(rotulos, unificado ? "Conta Contábil|Conta Contábil" : "Empenho|Empenho");
        EXPECT_EQ(contas, std::vector<bool>(2, unificado == 0)) << unificado;
        EXPECT_EQ(objeto, unificado ? "41" : "") << unificado;
    }
}

TEST_F(DistribuicaoNotaEntradaTest, AnItemsRowAndAUserWithoutPermissionAreRefusedTheChange)
{
    Abre(10, 1000);
    Linha(1, 600, "A");
    Linha(2, 400, "M");
    auto& custo = Custo();
    ScriptedDriver driver;
    // The item row comes first and the typed one last, so First and Last pick the origin under
    // test. The item row is refused because it is an item's, before the user's permission matters.
    custo.Q_DistribuicaoCusto.First();
    EXPECT_FALSE(custo.b_ExcluiCusto->Enabled) << "a row of the items' distribution is not deleted";
    driver.ExpectMessage(MsgDlgType::Information, kDistribuicaoDoItem);
    EXPECT_THROW(custo.b_ModificaCustoClick(nullptr), platform::db::EAbort);
    custo.Q_DistribuicaoCusto.Last();
    // Without an employee row the user has neither permission, so changing and deleting the typed
    // row are both refused, each with its own message, and both rows remain.
    db.Session().Execute("DELETE FROM TALVO_RH.FUNCIONARIO");
    driver.ExpectMessage(MsgDlgType::Information, kSemPermissaoAlterar);
    EXPECT_THROW(custo.b_ModificaCustoClick(nullptr), platform::db::EAbort);
    driver.ExpectMessage(MsgDlgType::Information, kSemPermissaoExcluir);
    EXPECT_THROW(custo.b_ExcluiCustoClick(nullptr), platform::db::EAbort);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA_CUSTO"), "2");
}

TEST_F(DistribuicaoNotaEntradaTest, ATypedRowWhoseCommitmentAnItemOfThisInvoiceUsesIsRefusedTheChange)
{
    Abre(10, 1000);
    Linha(2, 1000, "M");
    const auto itemDistribuido = [&](int Chave, int Nota) {
        db.Insert("TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA", {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", Chave},
                                                          {"SEQUENCIAL_NOTA_ENTRADA", Nota}, {"CODIGO_MATERIAL", 1},
                                                          {"CODIGO_EMPENHO", 31}, {"VALOR", 1000}});
    };
    // An item of invoice 901 uses the same commitment and must not count. As the employee row is
    // deleted, the click then ends at the permission message, which shows that the item check let
    // it through. Once an item of invoice 900 uses the commitment, the item message comes first.
    itemDistribuido(1, kNotaTitulos + 1);
    auto& custo = Custo();
    db.Session().Execute("DELETE FROM TALVO_RH.FUNCIONARIO");
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Information, kSemPermissaoAlterar);
    EXPECT_THROW(custo.b_ModificaCustoClick(nullptr), platform::db::EAbort) << "another invoice's item";
    itemDistribuido(2, kNotaTitulos);
    driver.ExpectMessage(MsgDlgType::Information, kEmpenhoDoItem);
    EXPECT_THROW(custo.b_ModificaCustoClick(nullptr), platform::db::EAbort);
    // A disabled button does not stop a call from a menu or from code, so the handler has to make
    // the check itself.
    custo.b_ModificaCusto->Enabled = false;
    driver.ExpectMessage(MsgDlgType::Information, kEmpenhoDoItem);
    EXPECT_THROW(custo.b_ModificaCustoClick(nullptr), platform::db::EAbort) << "also with the button disabled";
    driver.Verify();
}

TEST_F(DistribuicaoNotaEntradaTest, AnApprovedTitleBlocksTheChangeForAUserWhoseRowForbidsIt)
{
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET APROVACAO_PAGAMENTO = 1");
    // The user may delete distribution rows in general, as set in SetUp, but his row forbids
    // touching a distribution once a payable of the invoice is approved. Both clicks must end with
    // the messages for approved titles.
    db.Session().Execute("UPDATE TALVO_RH.FUNCIONARIO SET ALTERAR_DISTRIBUICAO = 0");
    Abre(10, 1000);
    Linha(2, 1000, "M");
    Titulo(95, "M", 1000, {{"SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaTitulos)}, {"SITUACAO_APROVACAO", Variant("A")}});
    // The approved payable was inserted after the tab was opened, so the payables are read again
    // before the distribution looks at them.
    Aba().AbreTitulos();
    auto& custo = Custo();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Information, kSemPermissaoAlterarAprovados);
    EXPECT_THROW(custo.b_ModificaCustoClick(nullptr), platform::db::EAbort);
    driver.ExpectMessage(MsgDlgType::Information, kSemPermissaoExcluirAprovados);
    EXPECT_THROW(custo.b_ExcluiCustoClick(nullptr), platform::db::EAbort);
    driver.Verify();
}

TEST_F(DistribuicaoNotaEntradaTest, TheHeadersInactiveCostObjectIsRefused)
{
    Abre(10, 1000);
    Custo();
    auto& nota = lista->Q_Nota_Entrada;
    nota.Edit();
    nota.FieldByName("CODIGO_OBJETO_CUSTO").SetAsInteger(41);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, kObjetoCustoInativo);
    // The description is filled even though the object is refused, so the user sees which one the
    // warning is about.
    EXPECT_THROW(Aba().Distribuicao->DBEdit24Exit(nullptr), platform::db::EAbort);
    driver.Verify();
    EXPECT_EQ(nota.FieldByName("DESCRICAO_OBJETO_CUSTO").AsString(), "Desossa");
}

TEST_F(DistribuicaoNotaEntradaTest, ARowsCostObjectMustBeTheUsersAndBookedWithItsCommitment)
{
    for (int objeto : {42, 43, 44})
        db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", objeto}, {"DESCRICAO", "Objeto"}, {"ATIVO", 1}});
    // The three objects differ in one link at a time: 42 is the user's and booked with the
    // commitment, 43 is the user's but not booked, and 44 is booked but not the user's. Under the
    // unified chart the account's objects 42 and 43 take the place of the booking.
    for (int objeto : {42, 43})
        db.Insert("TALVO_GER.OBJETO_CUSTO_FUNCIONARIO", {{"CODIGO_OBJETO_CUSTO", objeto}, {"CODIGO_FUNCIONARIO", 1}});
    for (int objeto : {42, 44})
        db.Insert("TALVO_GER.EMPENHO_CONTA",
                  {{"CODIGO_EMPENHO", 31}, {"CODIGO_EMPRESA", 1}, {"CODIGO_OBJETO_CUSTO", objeto}});
    db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 501}, {"CODIGO_EMPRESA", 1}, {"CONTA", 31},
                                           {"POSSUI_CENTRO_CUSTO", 1}});
    for (int objeto : {42, 43})
        db.Insert("TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO", {{"CODIGO_CONTA_CONTABIL", 501}, {"CODIGO_OBJETO_CUSTO", objeto}});
    Abre(10, 1000);
    auto& custo = Custo();
    struct Case {
        int plano;
        int objeto;
        const char* recusa;
    };
    // The accepted case stands last because storing it ends the row that the refused cases keep
    // retyping. Each refused case leaves the dialog open on the same new row.
    const Case cases[] = {{0, 43, kObjetoEmpenhoDoUsuario},
                          {0, 44, kObjetoEmpenhoDoUsuario},
                          {1, 44, kObjetoContaDoUsuario},
                          {0, 42, nullptr}};
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Custo_Novo", [&](Form& form) {
        auto& dialogo = dynamic_cast<TF_Nota_Entrada_Detalhe_Custo_Novo&>(form);
        dialogo.vchecaFormShow = false; // the store checks alone, not the fields' own
        for (const auto& c : cases) {
            Cabecalho().plano_contas_unificado = c.plano;
            // The header looks the account up again for each case, since the chart setting has
            // just changed and the store check reads that lookup.
            Cabecalho().verifica_conta_contabil(Variant(31));
            dialogo.MainTable->FieldByName("CODIGO_EMPENHO").SetAsInteger(31);
            dialogo.MainTable->FieldByName("CODIGO_OBJETO_CUSTO").SetAsInteger(c.objeto);
            if (c.recusa)
                EXPECT_THROW(dialogo.Grava(), platform::db::EAbort) << c.plano << " " << c.objeto;
            else
                dialogo.Grava();
        }
        form.Close();
    });
    // The warnings are queued in the order of the cases before the dialog opens, and the case
    // without a refusal adds none.
    for (const auto& c : cases)
        if (c.recusa)
            driver.ExpectMessage(MsgDlgType::Warning, c.recusa);
    custo.F_Custo->NovoRegistro(custo.Q_DistribuicaoCusto);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT CODIGO_OBJETO_CUSTO FROM TALVO_MAT.NOTA_ENTRADA_CUSTO"), "42");
}

// The user check asks the header's lookup of the header's commitment, whatever the dialog looked up for the row.
TEST_F(DistribuicaoNotaEntradaTest, TheUsersCostObjectCheckReadsTheHeadersLookupNotTheRowsOne)
{
    db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 33}, {"DESCRICAO", "Frota"}, {"CODIGO_GRUPO_EMPENHO", 1},
                                    {"ATIVO", 1}, {"TIPO_EMPENHO_FINANCEIRO", 1}});
    for (int objeto : {42, 43, 44})
        db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", objeto}, {"DESCRICAO", "Objeto"}, {"ATIVO", 1}});
    db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 501}, {"CODIGO_EMPRESA", 1}, {"CONTA", 31},
                                           {"POSSUI_CENTRO_CUSTO", 1}});
    db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 503}, {"CODIGO_EMPRESA", 1}, {"CONTA", 33},
                                           {"POSSUI_CENTRO_CUSTO", 1}});
    // The header's account 501 takes objects 42 and 43 and the row's account 503 takes 44. The
    // user is tied to none of them, so the refusal has to come from the header's account, while
    // the row's own lookup would fit the object typed.
    for (const auto& [conta, objeto] : {std::pair{501, 42}, std::pair{501, 43}, std::pair{503, 44}})
        db.Insert("TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO", {{"CODIGO_CONTA_CONTABIL", conta}, {"CODIGO_OBJETO_CUSTO", objeto}});
    Abre(10, 1000);
    auto& custo = Custo();
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Custo_Novo", [&](Form& form) {
        auto& dialogo = dynamic_cast<TF_Nota_Entrada_Detalhe_Custo_Novo&>(form);
        dialogo.vchecaFormShow = false; // the store checks alone, not the fields' own
        Cabecalho().plano_contas_unificado = 1;
        dialogo.plano_contas_unificado = 1;
        Cabecalho().verifica_conta_contabil(Variant(31));
        dialogo.MainTable->FieldByName("CODIGO_EMPENHO").SetAsInteger(33);
        dialogo.verifica_conta_contabil(Variant(33));
        dialogo.MainTable->FieldByName("CODIGO_OBJETO_CUSTO").SetAsInteger(44);
        EXPECT_THROW(dialogo.Grava(), platform::db::EAbort)
            << "the header's account takes two cost objects and the user has none of them";
        // Header and dialog each have an account query. The lookup for commitment 33 in the dialog
        // must leave the header on account 501, or the user check would silently follow the row.
        EXPECT_EQ(Cabecalho().Q_ContaContabil.FieldByName("CODIGO_CONTA_CONTABIL").AsInteger(), 501);
        EXPECT_EQ(dialogo.Q_ContaContabil.FieldByName("CODIGO_CONTA_CONTABIL").AsInteger(), 503);
        dialogo.MainTable->Cancel();
        form.Close();
    });
    driver.ExpectMessage(MsgDlgType::Warning, kObjetoContaDoUsuario);
    custo.F_Custo->NovoRegistro(custo.Q_DistribuicaoCusto);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA_CUSTO"), "0");
}

TEST_F(DistribuicaoNotaEntradaTest, ATableReplacesTheTypedRowsByItsSharesOfTheTotalAndKeepsTheItemsRows)
{
    db.Insert("TALVO_GER.TABELA_RATEIO", {{"ID_TABELA_RATEIO", 7}, {"DESCRICAO", "Manutenção predial"}});
    const double percentuais[] = {33.33, 33.33, 33.34};
    for (int i = 0; i < 3; ++i)
        db.Insert("TALVO_GER.TABELA_RATEIO_ITEM", {{"ID_TABELA_RATEIO_ITEM", 70 + i}, {"ID_TABELA_RATEIO", 7},
                                                   {"CODIGO_EMPENHO", 31}, {"PERCENTUAL", percentuais[i]}});
    Abre(10, 1000);
    Linha(1, 200, "A");
    Linha(2, 500, "M");
    auto& custo = Custo();
    Cabecalho().plano_contas_unificado = 1;
    // The panel for applying a table is shown for an invoice under the unified chart whose items
    // tab is hidden. Both conditions are set by hand before the header's showing is run for the
    // tab.
    Cabecalho().TabSheetItens->TabVisible = false;
    Aba().AoMostrarCabecalho();
    EXPECT_TRUE(custo.pnDistribuicaoFinanceiraTopo->Visible);

    custo.Edit2->SetText("7");
    // Leaving the edit looks the code up and shows the description, which the question then
    // quotes. Setting the text alone would not do this.
    custo.Edit2Exit(custo.Edit2);
    EXPECT_EQ(custo.Label39->Caption, "Manutenção predial");
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja incluir a Distribuição Financeira com base na Tabela Manutenção predial?",
                         mrNo);
    custo.SpeedButton3Click(nullptr);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA_CUSTO"), "2") << "declined: nothing changes";
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja incluir a Distribuição Financeira com base na Tabela Manutenção predial?",
                         mrYes);
    custo.SpeedButton3Click(nullptr);
    driver.Verify();
    std::vector<std::string> linhas;
    auto q = U_TALVO::AbreConsulta("SELECT ORIGEM || ':' || TO_CHAR(VALOR, 'FM9990.00') L FROM TALVO_MAT.NOTA_ENTRADA_CUSTO"
                                   " ORDER BY ORIGEM, ID_NOTA_ENTRADA_CUSTO");
    for (; !q->Eof(); q->Next())
        linhas.push_back(q->FieldByName("L").AsString());
    // The shares are taken from the total of 1000 and not from the 300 still open, giving 333.30,
    // 333.30 and 333.40. They replace the typed 500 but not the item's 200, so 1200 is distributed
    // in all and the balance is -200.
    EXPECT_EQ(linhas, (std::vector<std::string>{"A:200.00", "M:333.30", "M:333.30", "M:333.40"}));
    EXPECT_EQ(custo.Q_DistribuicaoCusto.RecordCount(), 4);
    EXPECT_EQ(custo.Q_Total_Custo.FieldByName("A_DISTRIBUIR").AsFloat(), -200) << "over-distribution shows as negative";

    custo.Edit2->SetText("sete");
    custo.Edit2Exit(custo.Edit2);
    EXPECT_EQ(custo.Label39->Caption, "");
    // A code that is not a number leaves the description empty, and the question is still asked.
    // Applying it then fails, and the four rows found afterwards show that the failure deleted
    // none of the typed rows.
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja incluir a Distribuição Financeira com base na Tabela ?", mrYes);
    EXPECT_ANY_THROW(custo.SpeedButton3Click(nullptr));
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA_CUSTO"), "4");
}

TEST_F(DistribuicaoNotaEntradaTest, ATableIsNotAppliedToAnInvoiceEnteredBeforeTheCostSystem)
{
    // Moves the start of the cost system to today, which is after the entry date of the test
    // invoice. Table 7 is not even registered here, so the date has to be checked before the table
    // is read.
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET DATA_SISTEMA_CUSTO_NE = TRUNC(SYSDATE)");
    Abre(10, 1000);
    auto& custo = Custo();
    custo.Edit2->SetText("7");
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, kDataAntesDoCusto);
    EXPECT_THROW(custo.SpeedButton3Click(nullptr), platform::db::EAbort);
    driver.Verify();
}

TEST_F(DistribuicaoNotaEntradaTest, TheHeadersAccountDecidesItsCostObjectAndTheSearchesOfferWhatItAllows)
{
    db.Session().Execute("UPDATE TALVO_GER.EMPENHO SET ATIVO = 1, TIPO_EMPENHO_FINANCEIRO = 1");
    db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 33}, {"DESCRICAO", "Frota"}, {"ATIVO", 1},
                                    {"TIPO_EMPENHO_FINANCEIRO", 1}, {"CODIGO_GRUPO_EMPENHO", 1}});
    db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 34}, {"DESCRICAO", "Inativo"}, {"ATIVO", 0},
                                    {"TIPO_EMPENHO_FINANCEIRO", 1}});
    db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 35}, {"DESCRICAO", "Sem conta"}, {"ATIVO", 1},
                                    {"TIPO_EMPENHO_FINANCEIRO", 1}});
    for (int objeto : {42, 43, 44})
        db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", objeto}, {"DESCRICAO", "Objeto " + std::to_string(objeto)},
                                             {"ATIVO", 1}});
    const struct {
        int chave, conta, centro;
        // Account 31 allows one cost object, account 32 two and account 33 none. The invoice
        // starts with object 44, which none of them allows, so each exit has to replace or clear
        // it.
        std::vector<int> objetos;
    } contas[] = {{501, 31, 1, {42}}, {502, 32, 1, {42, 43}}, {503, 33, 0, {}}};
    for (const auto& c : contas) {
        db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", c.chave}, {"CODIGO_EMPRESA", 1},
                                               {"CONTA", c.conta}, {"POSSUI_CENTRO_CUSTO", c.centro}});
        for (int objeto : c.objetos)
            db.Insert("TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO",
                      {{"CODIGO_CONTA_CONTABIL", c.chave}, {"CODIGO_OBJETO_CUSTO", objeto}});
    }
    Abre(10, 1000);
    auto& custo = Custo();
    Cabecalho().plano_contas_unificado = 1;
    auto& nota = lista->Q_Nota_Entrada;
    nota.Edit();
    nota.FieldByName("CODIGO_OBJETO_CUSTO").SetAsInteger(44);
    // Types a commitment, runs the field's exit and gives the cost object, its description and
    // whether its search is enabled as one text. '42:Objeto 42:0' means that the object was chosen
    // for the user and the search is off.
    const auto conta = [&](int empenho) {
        nota.FieldByName("CODIGO_EMPENHO").SetAsInteger(empenho);
        custo.DBEdit23Exit(custo.DBEdit23);
        return nota.FieldByName("CODIGO_OBJETO_CUSTO").AsString() + ":" +
               nota.FieldByName("DESCRICAO_OBJETO_CUSTO").AsString() + ":" + (custo.b_objeto_custo->Enabled ? "1" : "0");
    };
    EXPECT_EQ(conta(31), "42:Objeto 42:0") << "the account's only cost object";
    EXPECT_EQ(conta(33), "::0") << "an account without cost objects";
    EXPECT_EQ(conta(32), "::1") << "an account of several leaves the choice";

    std::vector<std::string> oferecidos;
    ScriptedDriver driver;
    // The searches come in the database's order: the offer is compared as a set and the choice made by code.
    const auto escolhe = [&](const std::string& codigo) {
        driver.OnModal("F_PesquisaGlobal", [&oferecidos, codigo](Form& form) {
            auto& pesquisa = dynamic_cast<TF_PesquisaGlobal&>(form);
            oferecidos.clear();
            for (pesquisa.Query.First(); !pesquisa.Query.Eof(); pesquisa.Query.Next())
                oferecidos.push_back(pesquisa.Query.Fields()[1].AsString());
            std::sort(oferecidos.begin(), oferecidos.end());
            for (pesquisa.Query.First(); !pesquisa.Query.Eof() && pesquisa.Query.Fields()[1].AsString() != codigo;)
                pesquisa.Query.Next();
            ASSERT_FALSE(pesquisa.Query.Eof()) << codigo << " is offered";
            pesquisa.B_OKClick(nullptr);
        });
    };
    // The header is still on commitment 32 from the last exit, so the search offers the two
    // objects of account 502 and leaves out 44.
    escolhe("43");
    custo.b_objeto_custoClick(nullptr);
    EXPECT_EQ(oferecidos, (std::vector<std::string>{"42", "43"})) << "only the account's cost objects";
    EXPECT_EQ(nota.FieldByName("CODIGO_OBJETO_CUSTO").AsInteger(), 43);
    EXPECT_EQ(nota.FieldByName("DESCRICAO_OBJETO_CUSTO").AsString(), "Objeto 43");

    escolhe("33");
    custo.b_empenhoClick(nullptr);
    // Commitment 34 is inactive and 35 has no account, so they are left out. The revenue
    // commitment 32 is offered here, as its account is what counts with the unified chart.
    EXPECT_EQ(oferecidos, (std::vector<std::string>{"31", "32", "33"})) << "active financial commitments that are accounts";
    EXPECT_EQ(nota.FieldByName("CODIGO_EMPENHO").AsInteger(), 33);
    EXPECT_TRUE(nota.FieldByName("CODIGO_OBJETO_CUSTO").IsNull()) << "the chosen account's exit ran";
    driver.Verify();
}

TEST_F(TitulosNotaEntradaTest, AClosingIsTheSuppliersOneClosedSinceTheStartAndNamedByNoOtherInvoice)
{
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET VALIDA_COMISSAO = 1, VALIDA_COMISSAO_COMPRA = 1"
                         " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
    // The sales start falls at noon ten days ago. Closing 5 was created 9.75 days before today, at
    // six that morning: on the start day but before the start time.
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET INICIO_FECHAMENTO_COMISSAO = TRUNC(SYSDATE) - 10 + 0.5,"
                         " INI_FECHAMENTO_COMISSAO_COMPRA = TRUNC(SYSDATE) - 10");
    db.Session().Execute("UPDATE TALVO_VEN.ENTIDADE SET CODIGO_ENTIDADE = 500, NOME = 'Boa Vista' WHERE ID_ENTIDADE = 500");
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 600}, {"CODIGO_ENTIDADE", 600}, {"NOME", "Outra"}});
    db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 600}, {"RAZAO_SOCIAL", "Outro"}, {"ID_ENTIDADE", 600}});
    db.Insert("TALVO_FIN.REPRESENTANTE", {{"CODIGO_REPRESENTANTE", 7}, {"NOME_FANTASIA", "Rep Boa Vista"}, {"ID_ENTIDADE", 500}});
    db.Insert("TALVO_FIN.REPRESENTANTE", {{"CODIGO_REPRESENTANTE", 8}, {"NOME_FANTASIA", "Rep Outro"}, {"ID_ENTIDADE", 600}});
    const auto hoje = platform::text::Today();
    const struct {
        int chave, representante;
        double criacao;
        // Closing 1 fits. Closing 2 has no calculation history and so is not closed, 3 is named by
        // invoice 901, 4 is of a representative of another supplier, and 5 lies on the start day
        // before its time.
        Variant historico;
    } agentes[] = {{1, 7, 5, Variant(1)}, {2, 7, 5, Variant::Null()}, {3, 7, 5, Variant(1)}, {4, 8, 5, Variant(1)},
                   {5, 7, 9.75, Variant(1)}};
    for (const auto& a : agentes)
        db.Insert("TALVO_FIN.CONTA_CORRENTE_AGENTE",
                  {{"ID_CONTA_CORRENTE_AGENTE", a.chave}, {"CODIGO_REPRESENTANTE", a.representante},
                   {"DATA_CRIACAO", hoje - a.criacao}, {"ID_HISTORICO_CALCULO_COMISSAO", a.historico}, {"VALOR", 10}});
    db.Insert("TALVO_FIN.ESPECIE_COMISSAO", {{"SEQUENCIAL_ESPECIE_COMISSAO", 1}, {"GERAR_TITULO", 0}});
    db.Insert("TALVO_FIN.ESPECIE_COMISSAO", {{"SEQUENCIAL_ESPECIE_COMISSAO", 2}, {"GERAR_TITULO", 1}});
    const struct {
        int chave;
        const char* tipo;
        // Closing 12 has a species that makes its own title and 13 is of another type, so 11 is
        // the one the invoice may name.
        int especie;
    } entidades[] = {{11, "CG", 1}, {12, "CG", 2}, {13, "FG", 1}};
    for (const auto& e : entidades)
        db.Insert("TALVO_VEN.CONTA_CORRENTE_ENTIDADE",
                  {{"ID_CONTA_CORRENTE_ENTIDADE", e.chave}, {"ID_ENTIDADE", 500}, {"TIPO", e.tipo},
                   {"SEQUENCIAL_ESPECIE_COMISSAO", e.especie}, {"DATA_CRIACAO", hoje - 5}, {"ORIGEM", "E"}, {"VALOR", 20}});
    Nota(901, "A", {{"ID_CONTA_CORRENTE_AGENTE", Variant(3)}});
    Abre(10, 1000);
    auto& fechamentos = *Aba().Fechamentos;
    fechamentos.AoMostrarCabecalho();
    EXPECT_TRUE(fechamentos.PnlContaCorrente->Visible);
    EXPECT_EQ(fechamentos.lblFechamentoEntidade->Caption, "Fechamento Comissão Compra");

    std::vector<std::string> oferecidos;
    ScriptedDriver driver;
    const auto pesquisa = [&] {
        driver.OnModal("F_PesquisaGlobal", [&oferecidos](Form& form) {
            auto& p = dynamic_cast<TF_PesquisaGlobal&>(form);
            oferecidos.clear();
            for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
                oferecidos.push_back(p.Query.Fields()[3].AsString());
            p.B_CancelaClick(nullptr);
        });
    };
    pesquisa();
    fechamentos.SbtContaCorrenteClick(nullptr);
    EXPECT_EQ(oferecidos, (std::vector<std::string>{"1", "5"})) << "the start day, not its time";
    pesquisa();
    fechamentos.b_comissaoentidadeClick(nullptr);
    EXPECT_EQ(oferecidos, (std::vector<std::string>{"11"}));

    auto& nota = lista->Q_Nota_Entrada;
    nota.Edit();
    const struct {
        const char* campo;
        int chave;
        // Closing 5 is offered by the search, which compares days, and refused when typed, where
        // the time counts. Closing 4 gets a message of its own because its supplier is the reason.
        // The accepted closing of each field comes last and must stay in the field.
        std::string recusa;
    } saidas[] = {{"ID_CONTA_CORRENTE_AGENTE", 2, kComissaoVendaInvalida},
                  {"ID_CONTA_CORRENTE_AGENTE", 3, kComissaoVendaInvalida},
                  {"ID_CONTA_CORRENTE_AGENTE", 5, kComissaoVendaInvalida},
                  {"ID_CONTA_CORRENTE_AGENTE", 4, kComissaoVendaOutroFornecedor},
                  {"ID_CONTA_CORRENTE_AGENTE", 1, ""},
                  {"ID_CONTA_CORRENTE_ENTIDADE", 12, FechamentoEntidadeNaoLocalizado("CG")},
                  {"ID_CONTA_CORRENTE_ENTIDADE", 13, FechamentoEntidadeNaoLocalizado("CG")},
                  {"ID_CONTA_CORRENTE_ENTIDADE", 11, ""}};
    for (const auto& s : saidas) {
        nota.FieldByName(s.campo).SetAsInteger(s.chave);
        const bool agente = std::string(s.campo) == "ID_CONTA_CORRENTE_AGENTE";
        const auto sai = [&] {
            agente ? fechamentos.DBContaCorrenteExit(nullptr) : fechamentos.DBE_ComissaoEntidadeExit(nullptr);
        };
        if (s.recusa.empty()) {
            sai();
            EXPECT_EQ(nota.FieldByName(s.campo).AsInteger(), s.chave);
            continue;
        }
        driver.ExpectMessage(MsgDlgType::Warning, s.recusa);
        // The exit shows its warning and clears the field but does not abort, so the focus can
        // move on. The other exits in these tests, such as the one for the inactive cost object,
        // raise EAbort.
        EXPECT_NO_THROW(sai()) << "the refused closing is cleared, the exit goes on: " << s.chave;
        EXPECT_TRUE(nota.FieldByName(s.campo).IsNull()) << s.chave;
    }
    driver.Verify();
}

TEST_F(DistribuicaoNotaEntradaTest, WithTheUnifiedChartARowsAccountMustBeAnActiveFinancialLeafOfTheCompany)
{
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET PLANO_CONTAS_UNIFICADO = 1");
    db.Session().Execute("UPDATE TALVO_GER.EMPENHO SET TIPO_EMPENHO_FINANCEIRO = 0");
    db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 501}, {"CODIGO_EMPRESA", 1}, {"CONTA", 31},
                                           {"POSSUI_CENTRO_CUSTO", 0}});
    Abre(10, 1000);
    auto& custo = Custo();
    Cabecalho().plano_contas_unificado = 1;
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Custo_Novo", [&](Form& form) {
        auto& dialogo = dynamic_cast<TF_Nota_Entrada_Detalhe_Custo_Novo&>(form);
        dialogo.MainTable->FieldByName("CODIGO_EMPENHO").SetAsInteger(31);
        EXPECT_THROW(dialogo.Grava(), platform::db::EAbort) << "not active for the financial module";
        // The data is corrected while the dialog stays open, so the same row is checked three
        // times: commitment not financial, account with a sub-account, and then accepted. The
        // first two give the same message, hence two equal expectations below.
        db.Session().Execute("UPDATE TALVO_GER.EMPENHO SET TIPO_EMPENHO_FINANCEIRO = 1");
        db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 502}, {"CODIGO_EMPRESA", 1}, {"CONTA", 3101},
                                               {"CODIGO_CONTA_CONTABIL_PAI", 501}});
        EXPECT_THROW(dialogo.Grava(), platform::db::EAbort) << "an account with sub-accounts";
        db.Session().Execute("DELETE FROM TALVO_FIS.CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL = 502");
        dialogo.Grava();
        form.Close();
    });
    driver.ExpectMessage(MsgDlgType::Error, kContaNaoVisivelFinanceiro);
    driver.ExpectMessage(MsgDlgType::Error, kContaNaoVisivelFinanceiro);
    custo.F_Custo->NovoRegistro(custo.Q_DistribuicaoCusto);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT CODIGO_EMPENHO FROM TALVO_MAT.NOTA_ENTRADA_CUSTO"), "31");
}

TEST_F(TitulosNotaEntradaTest, TheContractAndInstalmentSearchesOfferOnlyWhatIsStillOpenForThisInvoice)
{
    // Contract 9 is of another supplier. Contract 8 is of this one, but its single instalment 95
    // is named by invoice 902, so it has nothing open. Contract 7 keeps 91 and 92, while 93 is
    // settled and 94 is taken by invoice 901.
    for (int contrato : {7, 8, 9})
        db.Insert("TALVO_FIN.CONTRATO", {{"ID_CONTRATO", contrato}, {"DESCRICAO", "Contrato " + std::to_string(contrato)},
                                         {"CODIGO_FORNECEDOR", contrato == 9 ? 601 : 500}});
    const auto hoje = platform::text::Today();
    Titulo(91, "T", 300, {{"ID_CONTRATO", Variant(7)}, {"DATA_VENCIMENTO", Variant(hoje + 10)}});
    Titulo(92, "T", 200, {{"ID_CONTRATO", Variant(7)}, {"DATA_VENCIMENTO", Variant(hoje + 20)}});
    Titulo(93, "T", 100, {{"ID_CONTRATO", Variant(7)}, {"DATA_BAIXA", Variant(hoje)}});
    Titulo(94, "T", 100, {{"ID_CONTRATO", Variant(7)}});
    Titulo(95, "T", 400, {{"ID_CONTRATO", Variant(8)}});
    Titulo(96, "T", 400, {{"ID_CONTRATO", Variant(9)}});
    Nota(901, "A", {{"SEQUENCIAL_TITULO_PAGAR", Variant(94)}});
    Nota(902, "A", {{"SEQUENCIAL_TITULO_PAGAR", Variant(95)}});
    Abre(10, 1000);
    auto& nota = lista->Q_Nota_Entrada;
    nota.Edit();

    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, kInformeContratoParcela);
    // Instalments are searched within a contract, so without one the click warns and aborts before
    // a search form opens.
    EXPECT_THROW(Aba().btnParcelaClick(nullptr), platform::db::EAbort);

    std::vector<std::string> oferecidos;
    // Chooses by row number, so it depends on the order of the search, which the test also checks.
    // The first and last columns are noted: the contract with its open sum, 300 + 200, or the
    // instalment with its value.
    const auto escolhe = [&](int linha) {
        driver.OnModal("F_PesquisaGlobal", [&oferecidos, linha](Form& form) {
            auto& p = dynamic_cast<TF_PesquisaGlobal&>(form);
            oferecidos.clear();
            for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
                oferecidos.push_back(p.Query.Fields()[0].AsString() + ":" + p.Query.Fields()[p.Query.Fields().Count() - 1].AsString());
            p.Query.SetRecNo(linha);
            p.B_OKClick(nullptr);
        });
    };
    escolhe(1);
    Aba().btnContratoClick(nullptr);
    EXPECT_EQ(oferecidos, (std::vector<std::string>{"7:500,00"})) << "settled, other invoices' and other suppliers' left out";
    EXPECT_EQ(nota.FieldByName("DESCRICAO_CONTRATO").AsString(), "Contrato 7");
    // Row 2 is title 91, since 92 is due ten days later and stands first. Choosing it fills the
    // key, the number and the value on the invoice.
    escolhe(2);
    Aba().btnParcelaClick(nullptr);
    EXPECT_EQ(oferecidos, (std::vector<std::string>{"92:200,00", "91:300,00"})) << "the latest due first";
    EXPECT_EQ(nota.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsInteger(), 91);
    EXPECT_EQ(nota.FieldByName("NUMERO_TITULO").AsString(), "T91");
    EXPECT_EQ(nota.FieldByName("VALOR_TITULO").AsFloat(), 300);
    driver.Verify();
}

TEST_F(TitulosNotaEntradaTest, AWithheldTaxWithoutTitleParametersStopsTheAddBeforeTheHeaderIsSaved)
{
    Abre(10, 1000);
    // Tax kind 9 is now meant to make a payable of its own, but no parameters for such a title
    // were written. The message names it by code and description, '9-IRRF'.
    db.Session().Execute("UPDATE TALVO_FIS.TIPO_IMPOSTO SET GERA_TITULO_PAGAR = 1 WHERE CODIGO_TIPO_IMPOSTO = 9");
    Retem(10);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, MensagemParametrosTitulo({"9-IRRF"}));
    Aba().b_add_vencimentoClick(nullptr);
    driver.Verify();
    // The mode is still empty, so the add was stopped before it began, in contrast to a refused
    // change, which has already set its mode.
    EXPECT_EQ(Aba().flag, "");
    EXPECT_TRUE(Titulos().empty());
}

// The cost system dates from before the entry: the title's cost row goes to the company's cost object and the
// first delivered order with a commitment, its dollar total at the issue date's rate over the invoice total.
TEST_F(TitulosNotaEntradaTest, ThePayableGetsTheFirstOrdersCostRowInTheInvoicesCurrency)
{
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET DATA_SISTEMA_CUSTO_NE = :D",
                         {{"D", Variant(platform::text::Today() - 30)}});
    db.Session().Execute("UPDATE TALVO_FIS.EMPRESA SET CODIGO_OBJETO_CUSTO = 71 WHERE CODIGO_EMPRESA = 1");
    db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 2}, {"DESCRICAO", "Dólar"}});
    // The rate is dated ten days ago, and the order total is converted with the rate for the
    // invoice's issue date, so 100 dollars become 500.
    db.Insert("TALVO_FIN.INDICE_VALOR", {{"CODIGO_INDICE", 2}, {"DATA", Variant(platform::text::Today() - 10)}, {"VALOR", 5}});
    const struct {
        int numero;
        // Order 1 has no commitment and is passed over, order 2 gives 44, and order 3 must not add
        // a second row although it has a commitment as well.
        Variant empenho;
    } ordens[] = {{1, Variant::Null()}, {2, Variant(44)}, {3, Variant(45)}};
    for (const auto& o : ordens) {
        db.Insert("TALVO_MAT.ORDEM_COMPRA", {{"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", o.numero},
                                             {"CODIGO_EMPENHO", o.empenho}, {"CODIGO_INDICE", 2}, {"VALOR_TOTAL", 100}});
        db.Insert("TALVO_MAT.ORDEM_COMPRA_ENTREGUE", {{"ID_ORDEM_COMPRA_ENTREGUE", o.numero}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaTitulos},
                                                      {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", o.numero}});
    }
    // The header writes the cost row of a title it stores itself.
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET INSERE_TITULO_AUTOMATICO_NF = 1");
    Abre(10, 1000);
    Retem(10);
    ScriptedDriver driver;
    GravaTituloPagar(driver);
    Aba().b_add_vencimentoClick(nullptr);
    driver.Verify();
    // 100 dollars at 5 of a 1.000,00 invoice: half of the 990,00 title.
    EXPECT_EQ(Valor("SELECT LISTAGG(CODIGO_OBJETO_CUSTO || '/' || CODIGO_EMPENHO || '/' || VALOR, ';') "
                    "WITHIN GROUP (ORDER BY CODIGO_OBJETO_CUSTO || '/' || CODIGO_EMPENHO || '/' || VALOR) "
                    "FROM TALVO_FIN.CUSTO_TITULO_PAGAR"),
              "71/44/495");
}

namespace {

// The unified chart, a financial leaf account 501 for commitment 31, and an invoice whose documents relate another
// purchase invoice (kind 1) or an outgoing one with an item of group 7/1 (kind 2).
class ReferenciaDistribuicaoTest : public DistribuicaoNotaEntradaTest {
protected:
    // Coluna names the field that relates invoice 777 and thereby sets the kind of reference:
    // another purchase invoice or an outgoing one. The material and item rows are written for both
    // kinds, though the purchase kind is decided by the related invoice's distribution.
    void Referencia(const char* Coluna)
    {
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET PLANO_CONTAS_UNIFICADO = 1");
        db.Session().Execute("UPDATE TALVO_GER.EMPENHO SET TIPO_EMPENHO_FINANCEIRO = 1");
        db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 501}, {"CODIGO_EMPRESA", 1}, {"CONTA", 31},
                                               {"POSSUI_CENTRO_CUSTO", 0}});
        db.Insert("TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS", {{"ID_NOTA_ENTRADA_DOCUMENTOS", 1}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaTitulos},
                                                        {Coluna, 777}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 70}, {"NOME", "Embalagem"}, {"CODIGO_FAMILIA", 7},
                                         {"CODIGO_GRUPO", 1}});
        db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", kNotaTitulos}, {"SEQUENCIAL_ITEM_ENTRADA", 70},
                                             {"CODIGO_MATERIAL", 70}});
        Abre(10, 1000);
        // Set on the header by hand as well as in the configuration, because Abre does not run the
        // showing that takes the setting over.
        Cabecalho().plano_contas_unificado = 1;
    }
    // A row on commitment 31 refused until Permite opens the account to the invoice's reference, then stored.
    void GravaDepoisDe(const std::function<void()>& Permite)
    {
        auto& custo = Custo();
        ScriptedDriver driver;
        driver.OnModal("F_Nota_Entrada_Detalhe_Custo_Novo", [&](Form& form) {
            auto& dialogo = dynamic_cast<TF_Nota_Entrada_Detalhe_Custo_Novo&>(form);
            dialogo.MainTable->FieldByName("CODIGO_EMPENHO").SetAsInteger(31);
            EXPECT_THROW(dialogo.Grava(), platform::db::EAbort) << "an account the reference does not allow";
            // Writes the one row that ties account 501 to the reference. The commitment typed
            // before stays in the open row, so the second store differs from the refused one in
            // nothing but this data.
            Permite();
            dialogo.Grava();
            form.Close();
        });
        driver.ExpectMessage(MsgDlgType::Error, kContaNaoVisivelFinanceiro);
        custo.F_Custo->NovoRegistro(custo.Q_DistribuicaoCusto);
        driver.Verify();
        // Limited to invoice 900, since opening the account may itself add a distribution row to
        // the related invoice 777.
        EXPECT_EQ(Valor("SELECT CODIGO_EMPENHO FROM TALVO_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                        std::to_string(kNotaTitulos)),
                  "31");
    }
};

}

TEST_F(ReferenciaDistribuicaoTest, ARelatedInvoicesDistributionDecidesTheAccount)
{
    Referencia("NOTA_ENTRADA_RELACIONADA");
    GravaDepoisDe([this] {
        // The related purchase invoice distributed to account 501, which is what makes the account
        // acceptable here. The value of 10 has no bearing on the row being stored.
        db.Insert("TALVO_MAT.NOTA_ENTRADA_CUSTO", {{"ID_NOTA_ENTRADA_CUSTO", 9001}, {"SEQUENCIAL_NOTA_ENTRADA", 777},
                                                   {"CODIGO_CONTA_CONTABIL", 501}, {"VALOR", 10}});
    });
}

TEST_F(ReferenciaDistribuicaoTest, ForAnOutgoingInvoiceTheStockExpenseAccountOfAnItemsGroupDecides)
{
    Referencia("NOTA_SAIDA_RELACIONADA");
    GravaDepoisDe([this] {
        // The link runs from the invoice's item to its material, from there to family 7 and group
        // 1, and from the group to its stock expense account 501 in company 1.
        db.Insert("TALVO_MAT.GRUPO_CONTA_CONTABIL", {{"CODIGO_EMPRESA", 1}, {"CODIGO_FAMILIA", 7}, {"CODIGO_GRUPO", 1},
                                                     {"CONTA_DESPESA_ESTOQUE", 501}});
    });
}

// Without the unified chart a typed commitment must be booked to one of the user's cost objects; its search offers
// those of expense groups only. With it, the account must also fit the invoice's reference kind.
TEST_F(ReferenciaDistribuicaoTest, TheDialogsCommitmentMustBeOneItsSearchOffers)
{
    Referencia("NOTA_ENTRADA_RELACIONADA");
    db.Session().Execute("UPDATE TALVO_GER.EMPENHO SET ATIVO = 1");
    db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", 42}, {"DESCRICAO", "Abate"}, {"ATIVO", 1}});
    auto& custo = Custo();
    int oferecidas = -1;
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Custo_Novo", [&](Form& form) {
        auto& dialogo = dynamic_cast<TF_Nota_Entrada_Detalhe_Custo_Novo&>(form);
        auto& linha = *dialogo.MainTable;
        const auto digita = [&](int Empenho) {
            linha.FieldByName("CODIGO_EMPENHO").SetAsInteger(Empenho);
            dialogo.DBEdit2Exit(dialogo.DBEdit2);
        };
        // The unified chart is tried first, so the loop ends with it off, which the typed
        // commitment and the search after it rely on. The two refusals have different messages,
        // expected below in this order.
        for (const int plano : {1, 0}) {
            dialogo.plano_contas_unificado = plano;
            EXPECT_THROW(digita(31), platform::db::EAbort) << plano;
        }
        // Both commitments are booked to object 42 of the user, so the booking does not tell them
        // apart. That the search then offers one of them is due to the group of 32 being revenue.
        for (const int empenho : {31, 32})
            db.Insert("TALVO_GER.EMPENHO_CONTA", {{"CODIGO_EMPENHO", empenho}, {"CODIGO_OBJETO_CUSTO", 42},
                                                   {"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_GER.OBJETO_CUSTO_FUNCIONARIO", {{"CODIGO_OBJETO_CUSTO", 42}, {"CODIGO_FUNCIONARIO", 1}});
        digita(31);
        EXPECT_EQ(linha.FieldByName("DESCRICAO_EMPENHO").AsString(), "Manutenção");
        dialogo.b_empenhoClick(dialogo.b_empenho);
        dialogo.plano_contas_unificado = 1;
        // With the unified chart on again, being booked to the user's object is not enough. The
        // related invoice 777 also has to use account 501, after which the last exit passes
        // without a message.
        db.Insert("TALVO_MAT.NOTA_ENTRADA_CUSTO", {{"ID_NOTA_ENTRADA_CUSTO", 9001}, {"SEQUENCIAL_NOTA_ENTRADA", 777},
                                                   {"CODIGO_CONTA_CONTABIL", 501}, {"VALOR", 10}});
        digita(31);
        linha.Cancel();
        form.Close();
    });
    driver.ExpectMessage(MsgDlgType::Warning, U_Nota_Entrada_Detalhe_Custo_Novo::kContaEmpenhoInvalida);
    driver.ExpectMessage(MsgDlgType::Warning, U_Nota_Entrada_Detalhe_Custo_Novo::kEmpenhoInvalido);
    // The count starts at -1, so a search that did not open cannot pass for one that offered
    // nothing. The search is cancelled and leaves the typed commitment in place.
    driver.OnModal("F_PesquisaGlobal2", [&oferecidas](Form&) {
        oferecidas = F_PesquisaGlobal2->Query.RecordCount();
        F_PesquisaGlobal2->B_Cancela->click();
    });
    custo.F_Custo->NovoRegistro(custo.Q_DistribuicaoCusto);
    driver.Verify();
    EXPECT_EQ(oferecidas, 1) << "the revenue group's commitment is not offered";
}
