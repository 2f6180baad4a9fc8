/*
 * Drives the header form of an incoming invoice the way a user does: codes go into the fields of a
 * dataset, a field's exit, click or key handler runs, and the dataset, controls and messages are
 * checked. The fixture shows the list form, puts its dataset in insert state and hands that same
 * dataset to the header as MainTable, so the two forms share one record. Rows that a handler looks
 * up have to be inserted before it runs. Searches and message boxes are answered by a
 * ScriptedDriver, whose answers must be queued before the call that opens them. Tests on an
 * existing invoice first give up the insert and then locate the invoice by its key.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal5.h"
#include "platform/db/Errors.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Boletim.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos_Fechamentos.h"

#include <algorithm>

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Novo;
using platform::db::EAbort;
using platform::db::Query;
using platform::text::Variant;

namespace {

// Suppliers 601, 602 and 603 carry this same number, so a lookup by CNPJ finds three codes and
// cannot settle on one by itself.
constexpr const char* kCnpjCompartilhado = "11.111.111/0001-11";

// The dataset lives inside lista, while the header form is reached through a global pointer. A
// test that rebuilds lista must therefore assign MainTable again, because the address it held
// belonged to the destroyed list.
class CabecalhoNotaEntradaTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        // One CNPJ of three supplier codes, the third of an inactive entity.
        for (const int codigo : {601, 602, 603}) {
            // Supplier code and entity id are the same number, so a test can use 601 for either
            // side. The entity holds the active flag and the supplier row points to it: refusing a
            // supplier means following ID_ENTIDADE.
            db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", codigo}, {"ATIVA", codigo == 603 ? 0 : 1}});
            db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", codigo}, {"CGC", kCnpjCompartilhado},
                                               {"RAZAO_SOCIAL", "Serra Azul " + std::to_string(codigo)},
                                               {"UF", "MS"}, {"ID_ENTIDADE", codigo}});
        }
        // Supplier 700 is inactive with a CNPJ of its own, which gives the refusal by code without
        // a choice among several suppliers.
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 700}, {"ATIVA", 0}});
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 700}, {"CGC", "22.222.222/0001-22"},
                                           {"RAZAO_SOCIAL", "Inativo"}, {"ID_ENTIDADE", 700}});
        // Q() dereferences lista, so the list has to exist before the record is appended and
        // before the header receives the dataset's address.
        lista = Lista();
        lista->Show();
        // Puts the shared dataset in insert state. Exits that behave differently on insert and on
        // edit are thus tested as for a new invoice, unless a test cancels and opens an existing
        // one.
        Q().Append();
        Cabecalho().MainTable = &Q();
        Cabecalho().V_Carrega_CPF_CNPJ = true;
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the form was built on what the base fixture prepared, so it is
        // destroyed before the base takes that down.
        lista.reset();
        NotaEntradaTest::TearDown();
    }

    // Looks the query up in the current list at each call. A reference kept across lista.reset()
    // would dangle, so the tests call Q() again after rebuilding the list.
    Query& Q() { return lista->Q_Nota_Entrada; }
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    // A null field reads as "" here, even a numeric one, so comparing with "" does not tell null
    // from empty text. Tests that need the difference ask IsNull.
    std::string Campo(const char* nome) { return Q().FieldByName(nome).AsString(); }

    Owned<TF_Nota_Entrada_Novo> lista;
};

}

TEST_F(CabecalhoNotaEntradaTest, ACodeFillsThePartnerAndAnUnknownOneLeavesItEmpty)
{
    // Supplier 500 is not among the rows of SetUp; it comes with the base fixture, as do its name,
    // its state MT and its CNPJ of bare digits.
    Q().FieldByName("CODIGO_FORNECEDOR").SetAsFloat(500);
    Cabecalho().DBEdit1Exit(nullptr);
    EXPECT_EQ(Campo("RAZAO_SOCIAL_FORNECEDOR"), "Fazenda Boa Vista");
    EXPECT_EQ(Campo("NOME_CLIENTE_FORNECEDOR"), "Fazenda Boa Vista");
    EXPECT_EQ(Campo("UF_CLIENTE_FORNECEDOR"), "MT");
    EXPECT_EQ(Campo("CGC_FORNECEDOR"), "12345678000195");
    // The exit remembers the accepted code twice, once as text and once as a number; both have to
    // follow the field.
    EXPECT_EQ(Cabecalho().vCGCFornecedorold, "500");
    EXPECT_EQ(Cabecalho().v_codigo_fornecedor_old, 500);

    // No supplier has code 999. The exit empties the code and the name and returns normally,
    // whereas an inactive supplier raises EAbort.
    Q().FieldByName("CODIGO_FORNECEDOR").SetAsFloat(999);
    Cabecalho().DBEdit1Exit(nullptr);
    EXPECT_TRUE(Q().FieldByName("CODIGO_FORNECEDOR").IsNull());
    EXPECT_EQ(Campo("RAZAO_SOCIAL_FORNECEDOR"), "") << "no message, the supplier empty";

    ScriptedDriver driver;
    // The message is queued first because the exit shows it and raises EAbort within the same
    // call; nothing could answer it afterwards.
    driver.ExpectMessage(MsgDlgType::Error, kFornecedorInativo);
    Q().FieldByName("CODIGO_FORNECEDOR").SetAsFloat(700);
    EXPECT_THROW(Cabecalho().DBEdit1Exit(nullptr), EAbort);
    driver.Verify();
    // Neither the refused 700 nor the earlier 500 stays behind as the remembered code.
    EXPECT_EQ(Cabecalho().vCGCFornecedorold, "") << "the bookkeeping runs after a refusal too";
}

// A Brazilian entity masks the plate; any entity but a foreign one masks the invoice number.
TEST_F(CabecalhoNotaEntradaTest, TheSuppliersEntityDecidesThePlateAndNumberMasks)
{
    // The list is already shown when this parameter row is inserted, so its parameter query is
    // closed, given the company and opened again; an open result would not contain the new row.
    db.Insert("TALVO_MAT.NOTA_ENTRADA_PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"MASCARA_NUMERO_DOCUMENTO", "000.000"}});
    lista->Q_NotaEntradaParametro.Close();
    lista->Q_NotaEntradaParametro.ParamByName("CODIGO_EMPRESA").SetAsFloat(1);
    lista->Q_NotaEntradaParametro.Open();
    db.Insert("TALVO_FIS.PAIS", {{"CODIGO_PAIS", 55}, {"DESCRICAO", "Brasil"}});
    db.Insert("TALVO_FIS.PAIS", {{"CODIGO_PAIS", 56}, {"DESCRICAO", "Paraguai"}});
    // The four rows cross two countries with foreign and other entity types. Country decides the
    // plate alone and type the number alone: 55/J gives both masks, 56/F the number's, 55/E the
    // plate's and 56/E neither. A mix-up of the two conditions would fail at least one row.
    const struct {
        int pais;
        const char* tipo;
        const char* placa;
        const char* numero;
    } cases[] = {{55, "J", "LLL 0A00", "000.000"}, {56, "F", "", "000.000"}, {55, "E", "LLL 0A00", ""}, {56, "E", "", ""}};
    // Codes run from 801 to 804. A new supplier for each case avoids key clashes and makes each
    // exit see a changed partner.
    int codigo = 800;
    for (const auto& c : cases) {
        ++codigo;
        db.Insert("TALVO_VEN.ENTIDADE",
                  {{"ID_ENTIDADE", codigo}, {"ATIVA", 1}, {"CODIGO_PAIS", c.pais}, {"TIPO_ENTIDADE", c.tipo}});
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", codigo}, {"RAZAO_SOCIAL", "Fornecedor"},
                                           {"ID_ENTIDADE", codigo}});
        Q().FieldByName("CODIGO_FORNECEDOR").SetAsFloat(codigo);
        Cabecalho().DBEdit1Exit(nullptr);
        // Stops the test if the exit dropped the supplier, since the masks checked below would
        // then not be the result of this entity.
        ASSERT_EQ(Q().FieldByName("CODIGO_FORNECEDOR").AsInteger(), codigo);
        EXPECT_EQ(Q().FieldByName("PLACA_VEICULO").EditMask, c.placa) << c.pais << c.tipo;
        // Edit mask and display format are set to the same text; an entity of type E must lose
        // both, including what the previous case had put there.
        EXPECT_EQ(Q().FieldByName("NOTA_ENTRADA").EditMask, c.numero) << c.pais << c.tipo;
        EXPECT_EQ(Q().FieldByName("NOTA_ENTRADA").DisplayFormat, c.numero) << c.pais << c.tipo;
    }
}

TEST_F(CabecalhoNotaEntradaTest, ACnpjOfSeveralSuppliersAsksWhichAndRefusesAnInactiveChoice)
{
    // One round of the choice dialog: what the user picks, whether the pick is refused, and the
    // code and name the record should hold afterwards.
    struct Case {
        int escolha;  // 0 cancels
        bool recusa;
        const char* codigo;
        const char* nome;
    };
    // The rounds are an active supplier, a cancelled dialog and an inactive supplier. Cancelled
    // and refused both end without code and name but differ in the CNPJ, which is checked at the
    // end of the loop.
    const Case cases[] = {{602, false, "602", "Serra Azul 602"}, {0, false, "", ""}, {603, true, "", ""}};
    for (const Case& c : cases) {
        // Puts each round in the same starting state: no code, the shared CNPJ typed and a
        // remembered value that differs from it. Without the reset, code 602 from the first round
        // would still be in the record when the dialog is cancelled in the second.
        Q().FieldByName("CODIGO_FORNECEDOR").Clear();
        Q().FieldByName("CGC_FORNECEDOR").SetAsString(kCnpjCompartilhado);
        Cabecalho().vCGCFornecedorold = "0";
        ScriptedDriver driver;
        // Starts at 0 so that an exit which never opens the dialog fails the check for 3 further
        // down.
        int oferecidos = 0;
        driver.OnModal("F_PesquisaGlobal5", [&](Form& form) {
            // A cast to a reference throws std::bad_cast when the form is of another class, so a
            // wrong dialog cannot pass unnoticed.
            auto& pesquisa = dynamic_cast<TF_PesquisaGlobal5&>(form);
            // Counts the inactive 603 too: the dialog offers it, and the refusal comes after the
            // choice.
            oferecidos = pesquisa.Query.RecordCount();
            if (c.escolha == 0) {
                pesquisa.B_CancelaClick(nullptr);
                return;
            }
            // Locate moves the query to the row and the OK click takes the current row. A failed
            // ASSERT inside the lambda returns from the lambda alone, leaving the dialog without a
            // choice; the checks after the exit still run.
            ASSERT_TRUE(pesquisa.Query.Locate("Código", Variant(c.escolha)));
            pesquisa.B_OKClick(nullptr);
        });
        if (c.recusa) {
            driver.ExpectMessage(MsgDlgType::Error, kFornecedorInativo);
            EXPECT_THROW(Cabecalho().DBEdtCNPJPessoaExit(nullptr), EAbort) << c.escolha;
        } else {
            Cabecalho().DBEdtCNPJPessoaExit(nullptr);
        }
        driver.Verify();
        EXPECT_EQ(oferecidos, 3) << c.escolha;
        EXPECT_EQ(Campo("CODIGO_FORNECEDOR"), c.codigo) << c.escolha;
        EXPECT_EQ(Campo("RAZAO_SOCIAL_FORNECEDOR"), c.nome) << c.escolha;
        // Cancelling leaves the CNPJ as typed, so the user can try again, while refusing an
        // inactive supplier empties it together with the code.
        EXPECT_EQ(Campo("CGC_FORNECEDOR"), c.recusa ? "" : kCnpjCompartilhado) << c.escolha << " keeps the CNPJ typed";
    }
    // Checked after the three rounds, so the key table has to be empty whether the lookup ended by
    // a choice, by a cancel or by an exception.
    EXPECT_EQ(U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO.CLAUSULA_IN"}).AsInteger(), 0) << "the key list emptied";
}

TEST_F(CabecalhoNotaEntradaTest, ThePartnerAndCompanySearchesSetTheirCodeAndRunTheExit)
{
    Cabecalho().Show();
    ScriptedDriver driver;
    std::vector<std::string> fornecedores;
    driver.OnModal("F_PesquisaGlobal5", [&](Form& form) {
        auto& pesquisa = dynamic_cast<TF_PesquisaGlobal5&>(form);
        // Reading the names runs the query to its end, so the Locate that picks 602 has to come
        // after this loop.
        for (pesquisa.Query.First(); !pesquisa.Query.Eof(); pesquisa.Query.Next())
            fornecedores.push_back(pesquisa.Query.FieldByName("Razão Social").AsString());
        ASSERT_TRUE(pesquisa.Query.Locate("Código", Variant(602)));
        pesquisa.B_OKClick(nullptr);
    });
    int f3 = VK_F3;
    Cabecalho().DBEdit1->OnKeyDown(Cabecalho().DBEdit1, f3, {});
    driver.Verify();
    // "Inativo" and "Serra Azul 603" are in the list although their entities are inactive: this
    // search does not filter them, and the field's exit is what refuses them.
    EXPECT_EQ(fornecedores, (std::vector<std::string>{"Fazenda Boa Vista", "Inativo", "Serra Azul 601",
                                                      "Serra Azul 602", "Serra Azul 603"}))
        << "the suppliers in name order";
    EXPECT_EQ(Campo("CODIGO_FORNECEDOR"), "602");
    EXPECT_EQ(Campo("RAZAO_SOCIAL_FORNECEDOR"), "Serra Azul 602") << "the partner's exit ran";

    // Another partner while the origin invoice is shown warns that the origin is not his, and clears it.
    Cabecalho().Documentos->Complemento->dbNFOrigem->Visible = true;
    // The origin number has to be filled before the new partner is chosen, otherwise its clearing
    // would not show.
    Q().FieldByName("NOTA_COMPLEMENTO").SetAsFloat(4444);
    driver.OnModal("F_PesquisaGlobal5", [](Form& form) {
        auto& pesquisa = dynamic_cast<TF_PesquisaGlobal5&>(form);
        ASSERT_TRUE(pesquisa.Query.Locate("Código", Variant(500)));
        pesquisa.B_OKClick(nullptr);
    });
    // Queued behind the search dialog, in the order in which the click raises them: first the
    // choice of 500, then the warning, answered with Yes.
    driver.ExpectMessage(MsgDlgType::Warning, kOrigemDeOutroParceiro, mrYes);
    // The same search as F3 on the code field, this time started from its button.
    Cabecalho().b_fornecedorClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Campo("CODIGO_FORNECEDOR"), "500");
    EXPECT_TRUE(Q().FieldByName("NOTA_COMPLEMENTO").IsNull());

    // The company search opens the other search form, with the column "Código Empresa", so both
    // the form name and the cast differ from the partner's search.
    driver.OnModal("F_PesquisaGlobal", [](Form& form) {
        auto& pesquisa = dynamic_cast<TF_PesquisaGlobal&>(form);
        ASSERT_TRUE(pesquisa.Query.Locate("Código Empresa", Variant(1)));
        pesquisa.B_OKClick(nullptr);
    });
    Cabecalho().DBEdit5->OnKeyDown(Cabecalho().DBEdit5, f3, {});
    driver.Verify();
    EXPECT_EQ(Campo("CODIGO_EMPRESA"), "1");
    EXPECT_EQ(Campo("RAZAO_SOCIAL_EMPRESA"), "Frigorífico") << "the company's exit ran";
    Cabecalho().Hide();
}

TEST_F(CabecalhoNotaEntradaTest, AReturnTakesTheCustomerAndAnUnpermittedCompanyIsRefused)
{
    // Gives the customer an active entity to point to; the update that follows has no WHERE and
    // therefore changes every customer row in the test database.
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 77}, {"ATIVA", 1}});
    db.Session().Execute("UPDATE TALVO_FIN.CLIENTE SET ID_ENTIDADE = 77, CGC = '33.333.333/0001-33'");
    // Switches the partner fields to the customer, the layout of a return. The caption shows that
    // the same controls now stand for the other partner.
    Cabecalho().HabilitaFornecedorOuCliente(1);
    EXPECT_EQ(Cabecalho().Label1->Caption, "Cliente");
    // Both codes are filled on purpose: in customer mode the exit must look up 77 and drop 500,
    // not pick whichever it finds first.
    Q().FieldByName("CODIGO_FORNECEDOR").SetAsFloat(500);
    Q().FieldByName("CODIGO_CLIENTE").SetAsFloat(77);
    Cabecalho().DBEdit1Exit(nullptr);
    EXPECT_EQ(Campo("RAZAO_SOCIAL_CLIENTE"), "Açougue Bom Corte");
    EXPECT_EQ(Campo("CGC_CLIENTE"), "33.333.333/0001-33");
    EXPECT_TRUE(Q().FieldByName("CODIGO_FORNECEDOR").IsNull()) << "the supplier side cleared";

    // Lists company 1 for the current user and no other, which makes company 2 the refused case
    // and company 1 the accepted one.
    db.Insert("TALVO.USUARIO_EMPRESA", {{"USERNAME", db.Session().User()}, {"CODIGO_EMPRESA", 1}});
    Q().FieldByName("CODIGO_EMPRESA").SetAsFloat(2);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, kEmpresaNaoPermitida);
    EXPECT_THROW(Cabecalho().DBEdit5Exit(nullptr), EAbort);
    driver.Verify();
    // The refused company is emptied. Typing 1 afterwards and running the same exit succeeds, so a
    // refusal leaves nothing behind that blocks the next value.
    EXPECT_TRUE(Q().FieldByName("CODIGO_EMPRESA").IsNull());
    Q().FieldByName("CODIGO_EMPRESA").SetAsFloat(1);
    Cabecalho().DBEdit5Exit(nullptr);
    EXPECT_EQ(Campo("RAZAO_SOCIAL_EMPRESA"), "Frigorífico");
    EXPECT_EQ(Campo("UF_EMPRESA"), "MS");
}

TEST_F(CabecalhoNotaEntradaTest, TheValueExitsRecomputeTheTotalOnlyWhileEditing)
{
    // The second argument is subtracted and the others are added: 1000 - 50 + 30 + 20 + 10 + 5 +
    // 100 = 1115.
    EXPECT_DOUBLE_EQ(ValorTotal(1000, 50, 30, 20, 10, 5, 100), 1115);
    // Compared exactly. The binary sum is one step away from 0.30, and EXPECT_DOUBLE_EQ tolerates
    // four, so it would pass without rounding; EXPECT_EQ demands that the function rounds its
    // result.
    EXPECT_EQ(ValorTotal(0.10, 0, 0.20, 0, 0, 0, 0), 0.30) << "in binary 0.30000000000000004";
    EXPECT_EQ(ValorTotal(0.30, 0.10, 0, 0, 0, 0, 0), 0.20) << "in binary 0.19999999999999998";
    // Gives 1000 - 50 + 30 + 20 + 10 = 1010, the total the rest of the test builds on. Service and
    // ST are not filled here and count as zero.
    const std::pair<const char*, double> valores[] = {{"TOTAL_PRODUTOS", 1000}, {"DESCONTOS", 50}, {"FRETE", 30},
                                                      {"DESPESAS_ACESSORIAS", 20}, {"VALOR_IPI", 10}};
    for (const auto& [campo, valor] : valores)
        Q().FieldByName(campo).SetAsFloat(valor);
    Cabecalho().DBEdit7Exit(nullptr);
    EXPECT_DOUBLE_EQ(Q().FieldByName("VALOR_TOTAL").AsFloat(), 1010);
    // The panel's IPI, service and ST edits give the total again when left; ST and freight are not typed.
    const std::pair<DBEdit*, const char*> outros[] = {
        {Cabecalho().DBEdit27, "VALOR_IPI"}, {Cabecalho().DBEdit29, "VALOR_SERVICO"}, {Cabecalho().DBEdit26, "SUBSTITUICAO_ICMS"}};
    // Each edit adds 1.25 to its own field, so the expected totals are 1011.25, 1012.50 and
    // 1013.75. An edit whose exit does not recompute leaves the previous total and is named by the
    // failure text.
    double total = 1010;
    for (const auto& [edit, campo] : outros) {
        Q().FieldByName(campo).SetAsFloat(Q().FieldByName(campo).AsFloat() + 1.25);
        total += 1.25;
        // Goes through the assigned event and not the method, so a missing connection between edit
        // and handler fails as well.
        edit->OnExit(edit);
        EXPECT_DOUBLE_EQ(Q().FieldByName("VALOR_TOTAL").AsFloat(), total) << campo;
    }
    // Unlocking the screen must not unlock the ST and freight edits; the IPI edit shows that the
    // call did unlock the others.
    Cabecalho().ativaDesativaTela(true);
    EXPECT_FALSE(Cabecalho().DBEdit26->Enabled);
    EXPECT_FALSE(Cabecalho().DBEdit6->Enabled);
    EXPECT_TRUE(Cabecalho().DBEdit27->Enabled);
    // Brings IPI back to 10 and the other two to 0, so the total is 1010 again for the checks on
    // the categories below. The std::string makes the comparison one of text; two const char*
    // would compare addresses.
    for (const char* campo : {"VALOR_IPI", "VALOR_SERVICO", "SUBSTITUICAO_ICMS"})
        Q().FieldByName(campo).SetAsFloat(campo == std::string("VALOR_IPI") ? 10 : 0);
    Cabecalho().DBEdit7Exit(nullptr);

    db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
              {{"ID_CATEGORIA_ENTRADA", 17}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 17}, {"DESCRICAO", "Importação"},
               {"IMPORTACAO", 1}, {"PORTARIA_CAT108_2013", 1}});
    // The category's exit has to run before the total is typed, because it carries the import and
    // ordinance flags over; the value exit then finds them and leaves 1234.56 alone, although the
    // parts sum up to 1010.
    Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(17);
    Cabecalho().DBEdit28Exit(nullptr);
    Q().FieldByName("VALOR_TOTAL").SetAsFloat(1234.56);
    Cabecalho().DBEdit9Exit(nullptr);
    EXPECT_DOUBLE_EQ(Q().FieldByName("VALOR_TOTAL").AsFloat(), 1234.56) << "an import under the ordinance keeps its total";
    // Back to a category without those flags, the same exit replaces 1234.56 by 1010. The
    // exemption must therefore end with the category that gave it.
    Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(10);
    Cabecalho().DBEdit28Exit(nullptr);
    Cabecalho().DBEdit9Exit(nullptr);
    EXPECT_DOUBLE_EQ(Q().FieldByName("VALOR_TOTAL").AsFloat(), 1010);

    // Stored with a total of 1 that does not match its products of 500, so it is plain at each
    // step below whether the total was recomputed.
    Nota(8991, "F", {{"TOTAL_PRODUTOS", 500}, {"FRETE", 0}, {"VALOR_TOTAL", 1}});
    // Gives up the pending insert before closing. The query filters on its FECHADA parameter, so
    // it is reopened with "S" to bring in the invoice of status F.
    Q().Cancel();
    Q().Close();
    Q().ParamByName("FECHADA").SetAsString("S");
    Q().Open();
    ASSERT_TRUE(Q().Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8991)));
    Cabecalho().DBEdit26Exit(nullptr);
    EXPECT_DOUBLE_EQ(Q().FieldByName("VALOR_TOTAL").AsFloat(), 1) << "a browsed invoice keeps its total";
    // No Edit was called before this exit, yet the total changes: unlike the ST exit above, it
    // does not depend on the invoice already being edited.
    Cabecalho().DBEdit6Exit(nullptr);
    EXPECT_DOUBLE_EQ(Q().FieldByName("VALOR_TOTAL").AsFloat(), 500) << "leaving the freight recomputes it";
    // Drops the pending change, so the stored 1 is back and the 500 expected next has to be
    // computed anew by entering the total.
    Q().Cancel();
    Cabecalho().DBEdit10Enter(nullptr);
    EXPECT_DOUBLE_EQ(Q().FieldByName("VALOR_TOTAL").AsFloat(), 500) << "so does entering the total";
}

TEST_F(CabecalhoNotaEntradaTest, TheCategoryDecidesNamePartnerKindModelAndWhoNumbersTheInvoice)
{
    // An electronic model and the permanent-asset credit flag in one category: the row drives the
    // model and species as well as the locked totals. FRETE and CREDITO_CIAP are read at the end
    // of the test.
    db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
              {{"ID_CATEGORIA_ENTRADA", 13}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 13}, {"DESCRICAO", "Crédito ativo"},
               {"CREDITO_ICMS_ATIVO_PERMANENTE", 1}, {"ID_MODELO_DOCUMENTO_EFD", 1}, {"FRETE", 1}, {"CREDITO_CIAP", 1}});
    db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", 14}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 14},
                                                   {"DESCRICAO", "Inativa"}, {"ATIVA", 0}, {"ID_MODELO_DOCUMENTO_EFD", 3}});
    db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
              {{"ID_CATEGORIA_ENTRADA", 15}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 15}, {"DESCRICAO", "Restrita"},
               {"UTILIZA_PERMISSAO_USUARIO", 1}, {"NOTA_COMPLEMENTO", 1}});
    db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
              {{"ID_CATEGORIA_ENTRADA", 16}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 16}, {"DESCRICAO", "Restrita liberada"},
               {"UTILIZA_PERMISSAO_USUARIO", 1}, {"NOTA_COMPLEMENTO", 1}});
    // Grants category 16 to whoever is connected: SELECT USER FROM DUAL returns the session's own
    // user, so the test does not depend on a fixed login.
    db.Insert("TALVO_MAT.CATEGORIA_ENTRADA_USUARIO",
              {{"SEQUENCIAL_CATEGORIA_ENTRADA", 16}, {"USERNAME", Valor("SELECT USER FROM DUAL")}});
    // With NF-e in use a return is numbered by the system, which is what the D and the locked
    // number fields of category 11 show. The end of the test turns this off and expects the
    // opposite.
    lista->utiliza_nfe = 1;
    // What the category's exit should leave in the record and on the form. Category 10 is the
    // baseline, 11 switches to the customer and locks the number, 13 locks and zeroes the totals,
    // and 16 has no model, so the model is empty while the species stays as typed.
    struct Case {
        int categoria;
        const char* nome;
        const char* complemento;
        const char* parceiro;
        const char* imprime;
        const char* origem;
        bool identificacaoLivre;
        const char* modelo;
        const char* especie;
        bool totaisLivres;
    } cases[] = {
        {10, "Compra de mercadorias", "0", "Fornecedor", "0", "M", true, "01", "NF", true},
        {11, "Devolução de venda", "0", "Cliente", "1", "D", false, "01", "", true},
        {13, "Crédito ativo", "0", "Fornecedor", "0", "M", true, "55", "NFe", false},
        {16, "Restrita liberada", "1", "Fornecedor", "0", "M", true, "", "NF", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.categoria);
        Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(c.categoria);
        // Filled again for each case because the exit overwrites them. Category 13 leaves species
        // "NFe" and totals of 0, so without this 16, which comes next, could not show "NF" and
        // 250.
        Q().FieldByName("ESPECIE").SetAsString("NF");
        Q().FieldByName("TOTAL_PRODUTOS").SetAsFloat(250);
        Q().FieldByName("VALOR_TOTAL").SetAsFloat(250);
        Cabecalho().DBEdit28Exit(nullptr);
        EXPECT_EQ(Campo("NOME_CATEGORIA"), c.nome);
        EXPECT_EQ(Campo("CATEGORIA_NOTA_COMPLEMENTO"), c.complemento);
        EXPECT_EQ(Cabecalho().Label1->Caption, c.parceiro);
        EXPECT_EQ(Campo("IMPRIME_NOTA"), c.imprime);
        EXPECT_EQ(Campo("ORIGEM"), c.origem);
        EXPECT_EQ(Cabecalho().DBEdit4->Enabled, c.identificacaoLivre);
        EXPECT_EQ(Cabecalho().DBEdit3->Enabled, c.identificacaoLivre);
        EXPECT_EQ(Campo("CODIGO_MODELO_DOCUMENTO"), c.modelo);
        EXPECT_EQ(Campo("ESPECIE"), c.especie);
        // Colour goes with the lock: a free edit has the window colour and a locked one the menu
        // colour, so a change to one must bring the other along.
        for (DBEdit* total : {Cabecalho().DBEdit7, Cabecalho().DBEdit29}) {
            EXPECT_EQ(total->Enabled, c.totaisLivres) << total->Name();
            EXPECT_EQ(total->Color, c.totaisLivres ? clWindow : clMenu) << total->Name();
        }
        EXPECT_EQ(Cabecalho().DBEdit10->Color, c.totaisLivres ? clWindow : clMenu);
        const auto& titulos = *Cabecalho().Financeiro;
        EXPECT_EQ(titulos.b_add_vencimento->Enabled, c.totaisLivres) << "the payables buttons follow the totals";
        EXPECT_EQ(titulos.b_exclui_vencimento->Enabled, c.totaisLivres);
        EXPECT_EQ(titulos.Modifica2->Enabled, c.totaisLivres);
        // Locking the totals also zeroes them. Category 13 turns 250 into 0, while the others keep
        // the 250 filled above.
        EXPECT_EQ(Q().FieldByName("TOTAL_PRODUTOS").AsFloat(), c.totaisLivres ? 250 : 0);
        EXPECT_EQ(Q().FieldByName("VALOR_TOTAL").AsFloat(), c.totaisLivres ? 250 : 0);
    }
    // Returns to 13 after 16 and checks the flags copied into the record. The names differ: the
    // category's FRETE arrives as EH_FRETE.
    Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(13);
    Cabecalho().DBEdit28Exit(nullptr);
    EXPECT_EQ(Campo("EH_FRETE"), "1");
    EXPECT_EQ(Campo("CREDITO_CIAP"), "1");
    EXPECT_EQ(Campo("ID_MODELO_DOCUMENTO_EFD"), "1");

    // The same category 11 that gave D and a locked number in the table now gives M and a free
    // one, so the deciding factor is this setting together with the category.
    lista->utiliza_nfe = 0;
    Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(11);
    Cabecalho().DBEdit28Exit(nullptr);
    EXPECT_EQ(Campo("ORIGEM"), "M") << "without NF-e the number is typed";
    EXPECT_TRUE(Cabecalho().DBEdit4->Enabled);
}

// A category the user may not use keeps its code with an empty name and no message, and its flags still apply; a
// code without a category gets an empty name and leaves the layout as it was.
TEST_F(CabecalhoNotaEntradaTest, ACategoryTheUserMayNotUseGetsAnEmptyNameAndStillApplies)
{
    // Inactive, but marked as a return. Its flag has a visible effect, the customer caption, which
    // tells whether the flags were applied even though the name stays empty.
    db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
              {{"ID_CATEGORIA_ENTRADA", 14}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 14}, {"DESCRICAO", "Inativa"},
               {"ATIVA", 0}, {"DEVOLUCAO", 1}});
    // Needs a permission that the user does not have. Its visible effect is the zeroed total, so
    // the two blocked categories are told apart by different results.
    db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
              {{"ID_CATEGORIA_ENTRADA", 15}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 15}, {"DESCRICAO", "Restrita"},
               {"UTILIZA_PERMISSAO_USUARIO", 1}, {"CREDITO_ICMS_ATIVO_PERMANENTE", 1}});
    db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
              {{"ID_CATEGORIA_ENTRADA", 16}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 16}, {"DESCRICAO", "Restrita liberada"},
               {"UTILIZA_PERMISSAO_USUARIO", 1}});
    db.Insert("TALVO_MAT.CATEGORIA_ENTRADA_USUARIO",
              {{"SEQUENCIAL_CATEGORIA_ENTRADA", 16}, {"USERNAME", Valor("SELECT USER FROM DUAL")}});
    Cabecalho().Show();
    // 14 switches the partner and keeps 250, 15 keeps the supplier and zeroes the total, and 99
    // has no category row and changes neither.
    const struct {
        int categoria;
        const char* parceiro;
        double total;
    } casos[] = {{14, "Cliente", 250}, {15, "Fornecedor", 0}, {99, "Fornecedor", 250}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.categoria);
        // Goes through category 10 before each case, so the supplier layout and the 250 are in
        // place. For 99 the expected values are just these, left untouched.
        Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(10);
        Cabecalho().DBEdit28Exit(nullptr);
        Q().FieldByName("VALOR_TOTAL").SetAsFloat(250);
        Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(c.categoria);
        // Nothing is scripted, because none of these codes should bring up a message.
        ScriptedDriver driver;
        Cabecalho().DBEdit28Exit(Cabecalho().DBEdit28);
        driver.Verify();
        EXPECT_EQ(Campo("SEQUENCIAL_CATEGORIA_ENTRADA"), std::to_string(c.categoria));
        EXPECT_EQ(Campo("NOME_CATEGORIA"), "");
        EXPECT_EQ(Cabecalho().Label1->Caption, c.parceiro);
        EXPECT_EQ(Q().FieldByName("VALOR_TOTAL").AsFloat(), c.total);
    }
    // Restricted like 15 but granted to this user, so the name is filled: the permission row is
    // what makes the difference.
    Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(16);
    Cabecalho().DBEdit28Exit(nullptr);
    EXPECT_EQ(Campo("NOME_CATEGORIA"), "Restrita liberada");
}

TEST_F(CabecalhoNotaEntradaTest, SwitchingThePartnerKindClearsTheOtherPartnerAndTheOriginFollowsTheComplementFlag)
{
    // Marked as a complement, so the origin invoice typed below has to survive this category.
    db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", 17}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 17},
                                                   {"DESCRICAO", "Complemento"}, {"NOTA_COMPLEMENTO", 1}});
    Q().FieldByName("CODIGO_FORNECEDOR").SetAsInteger(500);
    Q().FieldByName("NOTA_COMPLEMENTO").SetAsInteger(88);
    Q().FieldByName("SERIE_COMPLEMENTO").SetAsString("2");
    Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(17);
    Cabecalho().DBEdit28Exit(nullptr);
    EXPECT_EQ(Campo("CODIGO_FORNECEDOR"), "500");
    EXPECT_EQ(Campo("NOTA_COMPLEMENTO"), "88");
    EXPECT_EQ(Campo("SERIE_COMPLEMENTO"), "2");

    // This category takes a customer and is no complement, so one exit clears both things: the
    // supplier, and the origin number with its series.
    Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(12);
    Cabecalho().DBEdit28Exit(nullptr);
    EXPECT_TRUE(Q().FieldByName("CODIGO_FORNECEDOR").IsNull());
    EXPECT_TRUE(Q().FieldByName("NOTA_COMPLEMENTO").IsNull());
    EXPECT_TRUE(Q().FieldByName("SERIE_COMPLEMENTO").IsNull());
    // One edit serves both partner kinds; switching changes the field it is bound to. Code that
    // uses DBEdit1 must ask the binding which partner it is editing.
    EXPECT_EQ(Cabecalho().DBEdit1->DataLink.FieldName(), "CODIGO_CLIENTE");

    // The way back must clear the customer just as the way there cleared the supplier, so a record
    // does not carry both partners after a switch.
    Q().FieldByName("CODIGO_CLIENTE").SetAsInteger(77);
    Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(10);
    Cabecalho().DBEdit28Exit(nullptr);
    EXPECT_TRUE(Q().FieldByName("CODIGO_CLIENTE").IsNull());
    EXPECT_EQ(Cabecalho().DBEdit1->DataLink.FieldName(), "CODIGO_FORNECEDOR");
}

TEST_F(CabecalhoNotaEntradaTest, ACategoryChangedOnEditRenamesButTheSameOneLeavesTheRecordAlone)
{
    // The invoice is inserted before the list is rebuilt, so that the new list's query reads it.
    // The rebuild also ends the insert that SetUp began.
    Nota(8800, "A");
    lista.reset();
    lista = Lista();
    lista->Show();
    // The header still held the address of the destroyed list's query; it must be pointed to the
    // new one before it is used.
    Cabecalho().MainTable = &Q();
    ASSERT_TRUE(Q().Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8800)));
    Cabecalho().Show();
    Q().Edit();
    // A marker that no lookup would produce: if the exit read the category again, the real name
    // would replace it.
    Q().FieldByName("NOME_CATEGORIA").SetAsString("digitado");
    Cabecalho().DBEdit28Exit(nullptr);
    EXPECT_EQ(Campo("NOME_CATEGORIA"), "digitado") << "the category kept: no lookup";
    EXPECT_EQ(Campo("ORIGEM"), "M");

    // A real change, so the lookup runs and replaces the marker. The document model stays 01, as
    // on an existing invoice the category no longer decides it.
    Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(12);
    Cabecalho().DBEdit28Exit(nullptr);
    EXPECT_EQ(Campo("NOME_CATEGORIA"), "Devolução sem nota própria");
    EXPECT_EQ(Campo("CODIGO_MODELO_DOCUMENTO"), "01") << "the model is the invoice's once it exists";
    EXPECT_EQ(Cabecalho().v_sequencial_categoria_entrada_old, 12);
}

TEST_F(CabecalhoNotaEntradaTest, TheCategorySearchOffersOnlyUsableCategoriesAndAppliesTheChoice)
{
    // This category and the next must be missing from the search: 14 is inactive, and 15 requires
    // a permission that is not granted here.
    db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", 14}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 14},
                                                   {"DESCRICAO", "Inativa"}, {"ATIVA", 0}});
    db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", 15}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 15},
                                                   {"DESCRICAO", "Restrita"}, {"UTILIZA_PERMISSAO_USUARIO", 1}});
    Cabecalho().Show();
    // Requester and supplier are filled first so that their clearing by the choice of a return can
    // be seen.
    Q().FieldByName("CODIGO_FUNCIONARIO").SetAsInteger(5);
    Q().FieldByName("CODIGO_FORNECEDOR").SetAsInteger(500);
    std::vector<std::string> oferecidas;
    ScriptedDriver driver;
    // Queues the answer to one search; an empty text stands for cancelling. The description is
    // captured by value because the inner lambda runs after this one has returned, when a
    // reference to its parameter would no longer be valid.
    const auto escolhe = [&](const char* descricao) {
        driver.OnModal("F_PesquisaGlobal", [&, descricao](Form& form) {
            auto& pesquisa = dynamic_cast<TF_PesquisaGlobal&>(form);
            // Without the clear, the second search would add its rows to the first one's, giving 6
            // instead of the 3 expected after the cancel.
            oferecidas.clear();
            for (pesquisa.Query.First(); !pesquisa.Query.Eof(); pesquisa.Query.Next())
                oferecidas.push_back(pesquisa.Query.FieldByName("Descrição").AsString());
            if (!*descricao) {
                pesquisa.B_CancelaClick(nullptr);
                return;
            }
            ASSERT_TRUE(pesquisa.Query.Locate("Descrição", Variant(descricao)));
            pesquisa.B_OKClick(nullptr);
        });
    };
    escolhe("Devolução de venda");
    int f3 = VK_F3;
    Cabecalho().DBEdit28->OnKeyDown(Cabecalho().DBEdit28, f3, {});
    // The three categories are listed by name, without "Inativa" and "Restrita".
    EXPECT_EQ(oferecidas, (std::vector<std::string>{"Compra de mercadorias", "Devolução de venda",
                                                    "Devolução sem nota própria"}));
    EXPECT_EQ(Campo("SEQUENCIAL_CATEGORIA_ENTRADA"), "11");
    EXPECT_EQ(Campo("NOME_CATEGORIA"), "Devolução de venda");
    EXPECT_TRUE(Q().FieldByName("CODIGO_FORNECEDOR").IsNull()) << "the return's partner is a customer";
    EXPECT_TRUE(Q().FieldByName("CODIGO_FUNCIONARIO").IsNull()) << "the requester is cleared by the search";

    escolhe("");
    Cabecalho().b_categoriaClick(nullptr);
    EXPECT_EQ(oferecidas.size(), 3u);
    // Category 11 from the first search remains, so the cancel path must return before it writes
    // the code or clears the requester.
    EXPECT_EQ(Campo("SEQUENCIAL_CATEGORIA_ENTRADA"), "11") << "a cancelled search changes nothing";
}

TEST_F(CabecalhoNotaEntradaTest, TheModelSuggestsSpeciesAndFormatsTheSeriesAndARuralProducerTakesTheCompanys)
{
    // Default series "1" with format "000" makes the "001" expected when the category suggests the
    // model.
    db.Insert("TALVO_FIS.MODELO_DOCUMENTO_EFD", {{"ID_MODELO_DOCUMENTO_EFD", 4}, {"CODIGO", "67"}, {"ESPECIE_PADRAO", "CTeOS"},
                                                 {"SERIE_PADRAO", "1"}, {"FORMATO_SERIE", "000"}});
    db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", 18}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 18},
                                                   {"DESCRICAO", "Transporte"}, {"ID_MODELO_DOCUMENTO_EFD", 4}});
    // Rural producer and electronic model together, so two rules compete for the species: NFP from
    // the company's parameters and NFe from the model.
    db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", 19}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 19},
                                                   {"DESCRICAO", "Produtor rural"}, {"NFE_PRODUTOR_RURAL", 1},
                                                   {"ID_MODELO_DOCUMENTO_EFD", 1}});
    db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"ESPECIE_NFE_ENT_PRODUTOR_RURAL", "NFP"},
                                       {"SERIE_NFE_ENT_PRODUTOR_RURAL", "920"}});
    // Set before the category, because the rural producer's species and series are parameters of
    // the company and need its code.
    Q().FieldByName("CODIGO_EMPRESA").SetAsInteger(1);
    Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(18);
    Cabecalho().DBEdit28Exit(nullptr);
    EXPECT_EQ(Campo("SERIE"), "001");
    EXPECT_EQ(Campo("ESPECIE"), "CTeOS");
    EXPECT_EQ(Cabecalho().vNFE_Produtor_Rural, 0);

    // Formatting depends on model and content: "7" becomes "007" under model 67, an empty series
    // stays empty instead of turning into "000", and model 01 has no such format and leaves "7".
    struct Case {
        const char* modelo;
        const char* digitada;
        const char* serie;
    } cases[] = {{"67", "7", "007"}, {"67", "", ""}, {"01", "7", "7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.modelo) + "/" + c.digitada);
        Q().FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString(c.modelo);
        Q().FieldByName("SERIE").SetAsString(c.digitada);
        Cabecalho().DBEdit3Exit(nullptr);
        EXPECT_EQ(Campo("SERIE"), c.serie);
    }

    // The two sources end up mixed: the series 920 is the company's, while the species is NFe and
    // not NFP because the electronic model is applied last. Changing that order would change the
    // result.
    Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(19);
    Cabecalho().DBEdit28Exit(nullptr);
    EXPECT_EQ(Cabecalho().vNFE_Produtor_Rural, 1);
    EXPECT_EQ(Campo("SERIE"), "920");
    EXPECT_EQ(Campo("ESPECIE"), "NFe") << "an electronic model names the species last";
}

TEST_F(CabecalhoNotaEntradaTest, TheTransportModalityShowsThePlateOnlyWhenItUsesOne)
{
    db.Insert("TALVO_MAT.MODALIDADE_TRANSPORTE", {{"ID_MODALIDADE_TRANSPORTE", 31}, {"CODIGO_MODALIDADE_TRANSPORTE", 1},
                                                  {"DESCRICAO_MODALIDADE_TRANSP", "Rodoviário"}, {"UTILIZA_PLACA", 1}});
    db.Insert("TALVO_MAT.MODALIDADE_TRANSPORTE", {{"ID_MODALIDADE_TRANSPORTE", 32}, {"CODIGO_MODALIDADE_TRANSPORTE", 5},
                                                  {"DESCRICAO_MODALIDADE_TRANSP", "Dutoviário"}, {"UTILIZA_PLACA", 0}});
    // The null flag is a case apart from 0: the record then reads "" and the plate must stay
    // hidden as well.
    db.Insert("TALVO_MAT.MODALIDADE_TRANSPORTE", {{"ID_MODALIDADE_TRANSPORTE", 33}, {"CODIGO_MODALIDADE_TRANSPORTE", 6},
                                                  {"DESCRICAO_MODALIDADE_TRANSP", "Aéreo"}, {"UTILIZA_PLACA", Variant()}});
    // The order of the rows matters. An empty code leaves the plate's visibility alone, so the
    // last row expects it hidden just because the row before it hid it.
    struct Case {
        Variant codigo;
        const char* id;
        const char* descricao;
        const char* placa;
        bool placaVisivel;
    } cases[] = {{Variant(5), "32", "Dutoviário", "0", false},
                 {Variant(1), "31", "Rodoviário", "1", true},
                 {Variant(6), "33", "Aéreo", "", false},
                 {Variant::Null(), "", "", "0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descricao);
        Q().FieldByName("CODIGO_MODALIDADE_TRANSPORTE").SetValue(c.codigo);
        Cabecalho().DBEdit17Exit(nullptr);
        EXPECT_EQ(Campo("ID_MODALIDADE_TRANSPORTE"), c.id);
        EXPECT_EQ(Campo("DESCRICAO_MODALIDADE_TRANSP"), c.descricao);
        EXPECT_EQ(Campo("UTILIZA_PLACA"), c.placa);
        EXPECT_EQ(Cabecalho().DBEdit14->Visible, c.placaVisivel) << "an empty code keeps the plate as it was";
        EXPECT_EQ(Cabecalho().Label18->Visible, c.placaVisivel);
    }

    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, kModalidadeNaoEncontrada);
    // No modality has code 9. An unknown code is refused with a warning and EAbort, unlike the
    // empty code in the table, which just clears the fields.
    Q().FieldByName("CODIGO_MODALIDADE_TRANSPORTE").SetAsInteger(9);
    EXPECT_THROW(Cabecalho().DBEdit17Exit(nullptr), EAbort);
    driver.Verify();

    // The modality's search works on the shown transport tab.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET REGISTRO_88_GRF = 1");
    // The category, which now carries the flag, is put in the record before Show, so that the form
    // opens with the transport tab the search needs.
    Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(10);
    Cabecalho().Show();
    driver.OnModal("F_PesquisaGlobal", [](Form& form) {
        auto& pesquisa = dynamic_cast<TF_PesquisaGlobal&>(form);
        // A part of the name in capitals finds "Dutoviário" alone; the ASSERT on one row makes
        // sure the OK click takes that modality.
        pesquisa.Word_Search->SetText("DUTO");
        pesquisa.B_PesquisaClick(nullptr);
        ASSERT_EQ(pesquisa.Query.RecordCount(), 1);
        pesquisa.B_OKClick(nullptr);
    });
    Cabecalho().b_modalidadeClick(nullptr);
    EXPECT_EQ(Campo("ID_MODALIDADE_TRANSPORTE"), "32");
    EXPECT_FALSE(Cabecalho().DBEdit14->Visible);

    // Shown again, the transport tab keeps the plate as the invoice's modality asks.
    for (const int placa : {0, 1}) {
        // Writes the flag straight into the record, without the modality's exit, so the plate can
        // only follow it through the Show below. Hide comes first because the form is already
        // shown.
        Q().FieldByName("UTILIZA_PLACA").SetAsInteger(placa);
        Cabecalho().Hide();
        Cabecalho().Show();
        EXPECT_TRUE(Cabecalho().tbsTransporte->TabVisible);
        EXPECT_EQ(Cabecalho().DBEdit14->Visible, placa == 1);
    }
}

TEST_F(CabecalhoNotaEntradaTest, TheFreightModalitiesFollowTheCompanysXmlVersion)
{
    // Modality 5 is the one that depends on the version; the others must be offered in both.
    for (const int m : {0, 1, 2, 3, 4, 5, 9})
        db.Insert("TALVO_FIS.MODALIDADE_FRETE_NFE",
                  {{"CODIGO_MODALIDADE_FRETE", m}, {"DESCRICAO", "Modalidade " + std::to_string(m)}});
    Q().FieldByName("CODIGO_EMPRESA").SetAsInteger(1);
    // The category's apply reopens the parameters, then the list.
    const auto oferecidas = [&] {
        // The parameters are read again before the list, since the version in them decides which
        // modalities are offered. In the other order the rows inserted or updated below would not
        // count until the next call.
        Cabecalho().AbreParametros();
        Cabecalho().AbreModalidadeFrete();
        std::vector<std::string> linhas;
        auto& m = Cabecalho().Q_ModalidadeFrete;
        for (m.First(); !m.Eof(); m.Next())
            linhas.push_back(m.FieldByName("CODIGO").AsString() + "|" + m.FieldByName("DESCRICAO").AsString());
        return linhas;
    };
    // Codes 0 and 1 are offered as the letters C and F, the rest as their digit, and the
    // description repeats the original number in front. Modality 5 is absent.
    const std::vector<std::string> antigas = {"C|0 - Modalidade 0", "F|1 - Modalidade 1", "2|2 - Modalidade 2",
                                              "3|3 - Modalidade 3", "4|4 - Modalidade 4", "9|9 - Modalidade 9"};
    EXPECT_EQ(oferecidas(), antigas) << "no parameters: version 3.10";
    db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"VERSAO_XML_NFE", "4.00"}});
    EXPECT_EQ(oferecidas().size(), 7u);
    // Version 4.00 adds one row, in its place by number: index 5, between modalities 4 and 9.
    EXPECT_EQ(oferecidas()[5], "5|5 - Modalidade 5");
    // Going back drops modality 5 again, so the list depends on the current parameter and not on
    // what was offered before.
    db.Session().Execute("UPDATE TALVO_VEN.PARAMETROS SET VERSAO_XML_NFE = '3.10'");
    EXPECT_EQ(oferecidas(), antigas);
}

TEST_F(CabecalhoNotaEntradaTest, AnOwnPrintedInvoiceTakesTheCompanysSpeciesAndSeriesAndItsOwnNumberingFollowsTheLast)
{
    // Own numbering is on, with one species and series for raw material and another for returns;
    // which pair the record gets shows which rule was applied.
    db.Insert("TALVO_VEN.PARAMETROS",
              {{"CODIGO_EMPRESA", 1}, {"CONTROLA_NUMERACAO_NOTA", 1}, {"ESPECIE_MATERIA_PRIMA", "NFE"},
               {"SERIE_MATERIA_PRIMA", "2"}, {"ESPECIE_DEVOLUCAO_SAIDA", "NFD"}, {"SERIE_DEVOLUCAO_SAIDA", "3"}});
    // The next number is the highest of the company's own numbers of this species and series, plus
    // one: 340 here and 351 for the entry below give 352. 990 has series 9, and the entry 800 is
    // not marked D, so neither raises it.
    db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 1}, {"CODIGO_EMPRESA", 1}, {"NOTA_SAIDA", 340},
                                       {"ESPECIE", "NFE"}, {"SERIE", "2"}});
    db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 2}, {"CODIGO_EMPRESA", 1}, {"NOTA_SAIDA", 990},
                                       {"ESPECIE", "NFE"}, {"SERIE", "9"}});
    Nota(8810, "F", {{"NOTA_ENTRADA", 351}, {"ESPECIE", "NFE"}, {"SERIE", "2"}, {"ORIGEM", "D"}});
    Nota(8811, "F", {{"NOTA_ENTRADA", 800}, {"ESPECIE", "NFE"}, {"SERIE", "2"}});
    Q().FieldByName("CODIGO_EMPRESA").SetAsInteger(1);
    Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(11);

    lista->utiliza_nfe = 0;
    Cabecalho().DBEdit28Exit(nullptr);
    EXPECT_EQ(Campo("ESPECIE") + "/" + Campo("SERIE") + "/" + Campo("NOTA_ENTRADA"), "NFE/2/352")
        << "after the own entry 351, above the outgoing 340; a typed-in entry and another series do not count";
    // Running the category again over a number already present must not number the invoice a
    // second time: 500 stays and is not replaced by 352.
    Q().FieldByName("NOTA_ENTRADA").SetAsInteger(500);
    Cabecalho().DBEdit28Exit(nullptr);
    EXPECT_EQ(Campo("NOTA_ENTRADA"), "500") << "a number already given stays";

    // Same category and company, but now the return's own pair NFD/3 replaces NFE/2, and the
    // invoice is marked D.
    lista->utiliza_nfe = 1;
    Cabecalho().DBEdit28Exit(nullptr);
    EXPECT_EQ(Campo("ESPECIE") + "/" + Campo("SERIE") + "/" + Campo("ORIGEM"), "NFD/3/D")
        << "with NF-e the return's species and series; the number comes on save";

    // Without its own numbering the return takes its model's default species and series, an empty species too.
    db.Session().Execute("UPDATE TALVO_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = 0");
    db.Session().Execute("UPDATE TALVO_FIS.MODELO_DOCUMENTO_EFD SET SERIE_PADRAO = '4' WHERE ID_MODELO_DOCUMENTO_EFD = 2");
    lista->utiliza_nfe = 0;
    // A marker: the model's default species is empty and has to overwrite it, so the exit copies
    // the default even when there is nothing in it.
    Q().FieldByName("ESPECIE").SetAsString("XX");
    Cabecalho().DBEdit28Exit(nullptr);
    EXPECT_EQ(Campo("ESPECIE") + "/" + Campo("SERIE"), "/4");
}

// A transport document's partner brings its entity's carrier: on insert at once, on edit over another carrier only
// on Yes; a partner without carrier clears it; another model keeps the carrier.
TEST_F(CabecalhoNotaEntradaTest, ATransportDocumentsPartnerBringsItsCarrierAskingOnEdit)
{
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 810}, {"ATIVA", 1}});
    // Carrier 12 belongs to entity 810, which is none of the partners used here, and carrier 15 to
    // partner 601. Partner 602 has no carrier.
    db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 12}, {"RAZAO_SOCIAL", "Transportes Pantanal"},
                                           {"ID_ENTIDADE", 810}});
    db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 15}, {"RAZAO_SOCIAL", "Serra Azul Cargas"},
                                           {"ID_ENTIDADE", 601}});
    // Types a partner and leaves the field. The exit acts on a change of partner, so the order in
    // which the test calls this matters.
    const auto parceiro = [&](int Fornecedor) {
        Q().FieldByName("CODIGO_FORNECEDOR").SetAsInteger(Fornecedor);
        Cabecalho().DBEdit1Exit(Cabecalho().DBEdit1);
    };
    Cabecalho().Show();
    Q().FieldByName("SEQUENCIAL_TRANSPORTADORA").SetAsInteger(12);
    parceiro(601);
    EXPECT_EQ(Campo("SEQUENCIAL_TRANSPORTADORA"), "12") << "not a transport document";

    Q().FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString("57");
    // The model is now a transport document but its tab is hidden, and the carrier still stays:
    // both conditions are needed.
    Cabecalho().ExibeAbaTransporte(false);
    parceiro(602);
    EXPECT_EQ(Campo("SEQUENCIAL_TRANSPORTADORA"), "12") << "the transport tab hidden";
    Cabecalho().ExibeAbaTransporte(true);
    // Partner 602 was the last one entered, and the same partner again does nothing, so the test
    // goes through 601 first. That brings carrier 15, which 602 then clears.
    parceiro(601);
    parceiro(602);
    EXPECT_EQ(Campo("SEQUENCIAL_TRANSPORTADORA"), "") << "a partner without carrier clears it";
    // Another carrier is in place again, the situation that asks for confirmation on edit. On
    // insert it is replaced by 15 at once.
    Q().FieldByName("SEQUENCIAL_TRANSPORTADORA").SetAsInteger(12);
    parceiro(601);
    EXPECT_EQ(Campo("SEQUENCIAL_TRANSPORTADORA") + "/" + Campo("RAZAO_SOCIAL"), "15/Serra Azul Cargas")
        << "a new invoice takes it without asking";

    Q().Cancel();
    // An existing transport invoice whose partner 602 has no carrier but which carries 12, so
    // choosing 601 on edit puts 15 against 12.
    Nota(8801, "A", {{"ID_MODELO_DOCUMENTO_EFD", Variant(3)}, {"SEQUENCIAL_TRANSPORTADORA", Variant(12)},
                     {"CODIGO_FORNECEDOR", Variant(602)}});
    lista.reset();
    lista = Lista();
    lista->Show();
    Cabecalho().MainTable = &Q();
    ASSERT_TRUE(Q().Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8801)));
    Cabecalho().Show();
    Q().Edit();
    for (const int resposta : {mrNo, mrYes}) {
        SCOPED_TRACE(resposta);
        // Back to 602, so that 601 counts as a change in the second round too. The carrier is
        // written after it, because a partner without carrier may clear the field.
        parceiro(602);
        Q().FieldByName("SEQUENCIAL_TRANSPORTADORA").SetAsInteger(12);
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Confirmation, kAlterarTransportadora, resposta);
        parceiro(601);
        driver.Verify();
        EXPECT_EQ(Campo("SEQUENCIAL_TRANSPORTADORA"), resposta == mrYes ? "15" : "12");
    }
    // The last answer left 601 in the record, so this exit sees no change of partner. The
    // transcript is read directly to show that not a single question came up.
    ScriptedDriver driver;
    parceiro(601);
    EXPECT_TRUE(driver.Transcript().empty()) << "the same partner again asks nothing";
}

TEST_F(CabecalhoNotaEntradaTest, CarrierCitiesAndRequesterAreLookedUpAndInactiveOnesRefused)
{
    // One active and one inactive entity, shared by the carriers and the employees below, since
    // both take their active state from the entity.
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 810}, {"ATIVA", 1}});
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 811}, {"ATIVA", 0}});
    db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 41}, {"RAZAO_SOCIAL", "Transportes Pantanal"},
                                           {"PLACA", "ABC1D23"}, {"UF_PLACA", "MS"}, {"ID_ENTIDADE", 810}});
    db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 42}, {"RAZAO_SOCIAL", "Fechada Ltda"},
                                           {"ID_ENTIDADE", 811}});
    db.Insert("TALVO_FIN.CIDADE", {{"CODIGO_CIDADE", 5002704}, {"DESCRICAO", "Campo Grande"}, {"UF", "MS"}});
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 7}, {"NOME", "Ana Lima"}, {"ID_ENTIDADE", 810}});
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 8}, {"NOME", "Bruno Dias"}, {"ID_ENTIDADE", 811}});

    Q().FieldByName("SEQUENCIAL_TRANSPORTADORA").SetAsInteger(41);
    Cabecalho().DBEdit13Exit(nullptr);
    EXPECT_EQ(Campo("RAZAO_SOCIAL") + "/" + Campo("PLACA_VEICULO") + "/" + Campo("UF_PLACA"),
              "Transportes Pantanal/ABC1D23/MS");
    // Zero stands for no carrier: the name is emptied without a message, while a code that finds
    // no carrier, such as 43 below, is refused. The plate from carrier 41 is left alone.
    Q().FieldByName("SEQUENCIAL_TRANSPORTADORA").SetAsInteger(0);
    Cabecalho().DBEdit13Exit(nullptr);
    EXPECT_EQ(Campo("RAZAO_SOCIAL"), "");
    EXPECT_EQ(Campo("PLACA_VEICULO"), "ABC1D23") << "no carrier leaves the plate typed";

    // One known city and one unknown. The unknown destination gives an empty description without a
    // message, so cities are not refused as carriers are.
    Q().FieldByName("ORIGEM_FRETE").SetAsInteger(5002704);
    Q().FieldByName("DESTINO_FRETE").SetAsInteger(1);
    Cabecalho().DBEdit19Exit(nullptr);
    Cabecalho().DBEdit22Exit(nullptr);
    EXPECT_EQ(Campo("CID_ORIG_DESC"), "Campo Grande");
    EXPECT_EQ(Campo("CID_DEST_DESC"), "");

    Q().FieldByName("CODIGO_FUNCIONARIO").SetAsInteger(7);
    Cabecalho().DBEdit11Exit(nullptr);
    EXPECT_EQ(Campo("NOME"), "Ana Lima");
    Q().FieldByName("CODIGO_FUNCIONARIO").SetAsInteger(99);
    Cabecalho().DBEdit11Exit(nullptr);
    EXPECT_EQ(Campo("NOME"), "") << "an unknown requester has no name and no message";

    // Pairs a value with the exit that must refuse it. The pointer to member lets one loop serve
    // the carrier's and the requester's exits.
    struct Refusal {
        const char* campo;
        int valor;
        MsgDlgType tipo;
        const char* mensagem;
        void (TF_Nota_Entrada_Detalhe_Novo::*saida)(Component*);
    } recusas[] = {
        {"SEQUENCIAL_TRANSPORTADORA", 43, MsgDlgType::Warning, kTransportadoraNaoEncontrada,
         &TF_Nota_Entrada_Detalhe_Novo::DBEdit13Exit},
        {"SEQUENCIAL_TRANSPORTADORA", 42, MsgDlgType::Error, kTransportadoraInativa,
         &TF_Nota_Entrada_Detalhe_Novo::DBEdit13Exit},
        {"CODIGO_FUNCIONARIO", 8, MsgDlgType::Error, kSolicitanteInativo, &TF_Nota_Entrada_Detalhe_Novo::DBEdit11Exit},
    };
    for (const Refusal& r : recusas) {
        SCOPED_TRACE(r.mensagem);
        ScriptedDriver driver;
        driver.ExpectMessage(r.tipo, r.mensagem);
        Q().FieldByName(r.campo).SetAsInteger(r.valor);
        // The parentheses around the member access are required, as a call binds more tightly than
        // .* does.
        EXPECT_THROW((Cabecalho().*r.saida)(nullptr), EAbort);
        driver.Verify();
    }

    ScriptedDriver driver;
    driver.OnModal("F_PesquisaGlobal", [](Form& form) {
        auto& pesquisa = dynamic_cast<TF_PesquisaGlobal&>(form);
        pesquisa.Word_Search->SetText("ANA");
        pesquisa.B_PesquisaClick(nullptr);
        ASSERT_EQ(pesquisa.Query.RecordCount(), 1);
        pesquisa.B_OKClick(nullptr);
    });
    // The search writes the code and the name, replacing the refused requester of the loop above.
    Cabecalho().b_solicitanteClick(nullptr);
    EXPECT_EQ(Campo("CODIGO_FUNCIONARIO") + "/" + Campo("NOME"), "7/Ana Lima");

    // The cities' searches work on the shown transport tab.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET REGISTRO_88_GRF = 1");
    // As with the modality, the category with the flag is in the record before Show, so that the
    // transport tab is there for the city search.
    Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(10);
    Cabecalho().Show();
    driver.OnModal("F_PesquisaGlobal5", [](Form& form) {
        auto& pesquisa = dynamic_cast<TF_PesquisaGlobal5&>(form);
        ASSERT_TRUE(pesquisa.Query.Locate("Código", Variant(5002704)));
        pesquisa.B_OKClick(nullptr);
    });
    Cabecalho().btnCidadeDestinoClick(nullptr);
    // The description is filled as well as the code, so the choice also runs the lookup of the
    // destination city.
    EXPECT_EQ(Campo("DESTINO_FRETE") + "/" + Campo("CID_DEST_DESC"), "5002704/Campo Grande");
}

TEST_F(CabecalhoNotaEntradaTest, TheStampIsThePartnersEarliestOfThatNumberAndAForeignEntityIsNotChecked)
{
    // Two stamps of the same number and supplier, valid for 300 and for 30 days. The one expiring
    // first, id 2, must be taken, although id 1 was inserted earlier and has the lower key.
    db.Insert("TALVO_FIS.CONTROLE_TIMBRADO", {{"ID_CONTROLE_TIMBRADO", 1}, {"NUMERO_TIMBRADO", "123"},
                                              {"DATA_VALIDADE", Variant(platform::text::Today() + 300)},
                                              {"CODIGO_FORNECEDOR", 500}});
    db.Insert("TALVO_FIS.CONTROLE_TIMBRADO", {{"ID_CONTROLE_TIMBRADO", 2}, {"NUMERO_TIMBRADO", "123"},
                                              {"DATA_VALIDADE", Variant(platform::text::Today() + 30)},
                                              {"CODIGO_FORNECEDOR", 500}});
    // A stamp that exists but belongs to supplier 601; for partner 500 it must be refused as
    // invalid, so the number alone is not enough.
    db.Insert("TALVO_FIS.CONTROLE_TIMBRADO", {{"ID_CONTROLE_TIMBRADO", 3}, {"NUMERO_TIMBRADO", "456"},
                                              {"CODIGO_FORNECEDOR", 601}});
    Q().FieldByName("CODIGO_FORNECEDOR").SetAsInteger(500);
    Q().FieldByName("NUMERO_TIMBRADO").SetAsString("123");
    Cabecalho().DBETimbradoExit(nullptr);
    EXPECT_EQ(Campo("ID_CONTROLE_TIMBRADO"), "2");

    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Error, U_Nota_Entrada_Novo::kTimbradoInvalido);
        Q().FieldByName("NUMERO_TIMBRADO").SetAsString("456");
        EXPECT_THROW(Cabecalho().DBETimbradoExit(nullptr), EAbort) << "another supplier's stamp";
        driver.Verify();
    }

    // Number 456 is still in the field and was refused a moment ago. With an entity of type E the
    // same exit passes and does not touch the stamp id, which stays 2 from the first lookup.
    db.Session().Execute("UPDATE TALVO_VEN.ENTIDADE SET TIPO_ENTIDADE = 'E' WHERE ID_ENTIDADE = 500");
    Cabecalho().DBETimbradoExit(nullptr);
    EXPECT_EQ(Campo("ID_CONTROLE_TIMBRADO"), "2") << "not checked, left as it was";

    // Emptying the number clears what the lookup had filled, both the stamp's id and its expiry
    // date, for an entity of type E too.
    Q().FieldByName("NUMERO_TIMBRADO").SetAsString("");
    Cabecalho().DBETimbradoExit(nullptr);
    EXPECT_TRUE(Q().FieldByName("ID_CONTROLE_TIMBRADO").IsNull());
    EXPECT_TRUE(Q().FieldByName("DATA_VALIDADE").IsNull());
}

TEST_F(CabecalhoNotaEntradaTest, AReceptionMustBeTheCompanysAndTheSuppliersAndNotInvoicedYet)
{
    const auto recepcao = [&](int id, int empresa, int entidade, int numero) {
        db.Insert("TALVO_VEN.RECEPCAO_PRODUTO", {{"ID_RECEPCAO_PRODUTO", id}, {"CODIGO_EMPRESA", empresa},
                                                 {"ID_ENTIDADE", entidade}, {"NUMERO_NOTA_ENTRADA", numero},
                                                 {"SERIE", "1"}});
    };
    // Only 51 passes. 52 has another entity, 53 another company, 54 carries the number 8820 of an
    // invoice that exists, and 55 is already named by invoice 8821.
    recepcao(51, 1, 500, 700);
    recepcao(52, 1, 601, 701);
    recepcao(53, 2, 500, 702);
    recepcao(54, 1, 500, 8820);
    recepcao(55, 1, 500, 703);
    Nota(8820, "A");
    Nota(8821, "A", {{"ID_RECEPCAO_PRODUTO", 55}});
    // Company and supplier have to be in the record first: a reception is checked against both.
    Q().FieldByName("CODIGO_EMPRESA").SetAsInteger(1);
    Q().FieldByName("CODIGO_FORNECEDOR").SetAsInteger(500);

    Q().FieldByName("ID_RECEPCAO_PRODUTO").SetAsInteger(51);
    Cabecalho().DBEdit16Exit(nullptr);
    EXPECT_EQ(Campo("ID_RECEPCAO_PRODUTO"), "51");

    // One reason for refusal in each row, with otherwise matching data, so a dropped condition
    // fails under its own name. 56 is not inserted at all. The user gets the same warning in each
    // case.
    struct Case {
        int recepcao;
        const char* motivo;
    } cases[] = {{52, "another entity's"}, {53, "another company's"}, {54, "its invoice exists"},
                 {55, "another invoice names it"}, {56, "unknown"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motivo);
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Warning, kRecepcaoNaoInformada);
        Q().FieldByName("ID_RECEPCAO_PRODUTO").SetAsInteger(c.recepcao);
        EXPECT_THROW(Cabecalho().DBEdit16Exit(nullptr), EAbort);
        driver.Verify();
        // The refused reception is removed from the record, so it cannot be saved by ignoring the
        // warning.
        EXPECT_TRUE(Q().FieldByName("ID_RECEPCAO_PRODUTO").IsNull());
    }

    ScriptedDriver driver;
    std::vector<int> oferecidas;
    driver.OnModal("F_PesquisaGlobal5", [&](Form& form) {
        auto& pesquisa = dynamic_cast<TF_PesquisaGlobal5&>(form);
        for (pesquisa.Query.First(); !pesquisa.Query.Eof(); pesquisa.Query.Next())
            oferecidas.push_back(pesquisa.Query.FieldByName("Código Recepção").AsInteger());
        ASSERT_TRUE(pesquisa.Query.Locate("Código Recepção", Variant(51)));
        pesquisa.B_OKClick(nullptr);
    });
    Cabecalho().SpeedButton7Click(Cabecalho().SpeedButton7);
    driver.Verify();
    // The search applies the same conditions as the exit: the four refused receptions are not
    // offered. A new condition belongs in both places, or the user could pick a row that is then
    // refused.
    EXPECT_EQ(oferecidas, std::vector<int>{51}) << "the search offers what the field's exit accepts";
    EXPECT_EQ(Campo("ID_RECEPCAO_PRODUTO"), "51");
}

TEST_F(CabecalhoNotaEntradaTest, ThePropertyPanelFollowsThePartnerAndATypedPropertyIsReadAsItIs)
{
    db.Insert("TALVO_FIN.CIDADE", {{"CODIGO_CIDADE", 5003207}, {"DESCRICAO", "Corumbá"}, {"UF", "MS"}});
    // The state of a property is found in steps: its CEP, the city of that CEP and the city's UF.
    // These two rows give the property below the state MS.
    db.Insert("TALVO_FIN.CEP", {{"CEP", "79300-000"}, {"CODIGO_CIDADE", 5003207}});
    db.Insert("TALVO_PEC.PROPRIEDADE_RURAL",
              {{"ID_PROPRIEDADE_RURAL", 71}, {"ID_ENTIDADE", 500}, {"DESCRICAO", "Fazenda Boa Vista - Sede"},
               {"CEP", "79300-000"}, {"INSCRICAO_PRODUTOR", "28.301.447-9"}, {"ENDERECO", "Estrada do Taquari, km 12"}});
    db.Insert("TALVO_PEC.PROPRIEDADE_RURAL",
              {{"ID_PROPRIEDADE_RURAL", 72}, {"ID_ENTIDADE", 601}, {"DESCRICAO", "Retiro Serra Azul"}});
    // Partner 500 has a property, so the exit shows the panel and frees its field and button;
    // partner 602 at the end shows the opposite.
    Q().FieldByName("CODIGO_FORNECEDOR").SetAsInteger(500);
    Cabecalho().DBEdit1Exit(nullptr);
    EXPECT_TRUE(Cabecalho().panel_propriedade->Visible);
    EXPECT_FALSE(Cabecalho().DBEdit32->ReadOnly);
    EXPECT_TRUE(Cabecalho().b_propriedade->Enabled);
    {
        ScriptedDriver driver;
        std::vector<int> oferecidas;
        std::vector<std::string> colunas;
        std::string campoPadrao;
        driver.OnModal("F_PesquisaGlobal5", [&](Form& form) {
            auto& pesquisa = dynamic_cast<TF_PesquisaGlobal5&>(form);
            // Collects the columns in the order of the query, because the expected list checks
            // their order as well as their names.
            for (int i = 0; i < pesquisa.Query.FieldCount(); ++i)
                colunas.push_back(pesquisa.Query.Fields()[i].FieldName());
            campoPadrao = pesquisa.ComboBox1->Items.at(pesquisa.ComboBox1->ItemIndex());
            for (pesquisa.Query.First(); !pesquisa.Query.Eof(); pesquisa.Query.Next())
                oferecidas.push_back(pesquisa.Query.FieldByName("Código").AsInteger());
            // After the loop the query stands at its end, so the row is located again before its
            // other columns are read and OK is clicked.
            ASSERT_TRUE(pesquisa.Query.Locate("Código", Variant(71)));
            EXPECT_EQ(pesquisa.Query.FieldByName("Inscrição").AsString(), "28.301.447-9");
            EXPECT_EQ(pesquisa.Query.FieldByName("Endereço").AsString(), "Estrada do Taquari, km 12");
            pesquisa.B_OKClick(nullptr);
        });
        Cabecalho().b_propriedadeClick(Cabecalho().b_propriedade);
        driver.Verify();
        EXPECT_EQ(oferecidas, std::vector<int>{71}) << "the search offers the partner's properties only";
        EXPECT_EQ(colunas, (std::vector<std::string>{"Código", "Inscrição", "Nome", "Endereço"}));
        EXPECT_EQ(campoPadrao, "Endereço") << "the address is the preselected search field";
        EXPECT_EQ(Campo("DESC_PROPRIEDADE_RURAL"), "Fazenda Boa Vista - Sede") << "the choice runs the field's exit";
    }

    Q().FieldByName("ID_PROPRIEDADE_RURAL").SetAsInteger(71);
    Cabecalho().DBEdit32Exit(nullptr);
    EXPECT_EQ(Campo("DESC_PROPRIEDADE_RURAL"), "Fazenda Boa Vista - Sede");
    EXPECT_EQ(Campo("UF_CLIENTE_FORNECEDOR"), "MS") << "the state of the property's city, not the supplier's MT";
    // No property has this id. Name and state remain those of property 71, and no exception is
    // raised.
    Q().FieldByName("ID_PROPRIEDADE_RURAL").SetAsInteger(79);
    Cabecalho().DBEdit32Exit(nullptr);
    EXPECT_EQ(Campo("DESC_PROPRIEDADE_RURAL"), "Fazenda Boa Vista - Sede") << "an unknown property changes nothing";

    ScriptedDriver driver;
    // Property 72 belongs to entity 601 while the partner is 500. The search would not offer it,
    // but typing it is accepted without a message.
    Q().FieldByName("ID_PROPRIEDADE_RURAL").SetAsInteger(72);
    Cabecalho().DBEdit32Exit(nullptr);
    driver.Verify();
    EXPECT_EQ(Campo("ID_PROPRIEDADE_RURAL"), "72") << "a typed property is not checked against the partner";
    EXPECT_EQ(Campo("DESC_PROPRIEDADE_RURAL"), "Retiro Serra Azul");

    // A property is set again so that its clearing shows: 602 has none, so the panel is hidden,
    // the button locked and the id emptied.
    Q().FieldByName("ID_PROPRIEDADE_RURAL").SetAsInteger(71);
    Q().FieldByName("CODIGO_FORNECEDOR").SetAsInteger(602);
    Cabecalho().DBEdit1Exit(nullptr);
    EXPECT_FALSE(Cabecalho().panel_propriedade->Visible) << "a partner without properties";
    EXPECT_FALSE(Cabecalho().b_propriedade->Enabled);
    EXPECT_TRUE(Q().FieldByName("ID_PROPRIEDADE_RURAL").IsNull());
}

namespace {

// Needs no form and no database, hence a plain TEST. Text without a bar gives an empty result and
// not the whole text, so "ABC" yields "", the same as "A|", where nothing follows the bar.
TEST(RotinasNotaEntrada, TheLastSegmentOfAStatusText)
{
    const std::pair<const char*, const char*> casos[] = {
        {"A|B|C", "C"}, {"A|", ""}, {"ABC", ""}, {"100|Autorizado o uso da NF-e", "Autorizado o uso da NF-e"}, {"", ""}};
    for (const auto& [texto, ultimo] : casos)
        EXPECT_EQ(UltimoSegmentoPipe(texto), ultimo) << texto;
}

TEST_F(CabecalhoNotaEntradaTest, TheTaxObservationOfTheCompanyOrOfEveryCompany)
{
    // The first observation belongs to company 2; the second names no company and so applies to
    // any. The calls below ask for each of them, then for the first with company 1 and for a tax
    // and taxation pair that has no row.
    db.Insert("TALVO_MAT.OBSERVACAO_IMPOSTO", {{"SEQUENCIAL_NATUREZA_OPERACAO", 1102}, {"CODIGO_TIPO_IMPOSTO", 1},
                                               {"CODIGO_TIPO_TRIBUTACAO", 1}, {"CODIGO_EMPRESA", 2},
                                               {"OBSERVACAO", "ICMS da filial"}});
    db.Insert("TALVO_MAT.OBSERVACAO_IMPOSTO", {{"SEQUENCIAL_NATUREZA_OPERACAO", 1102}, {"CODIGO_TIPO_IMPOSTO", 2},
                                               {"CODIGO_TIPO_TRIBUTACAO", 3}, {"OBSERVACAO", "IPI outras"}});
    EXPECT_EQ(Observacao_Imposto(1102, 1, 1, 2).AsString(), "ICMS da filial");
    EXPECT_EQ(Observacao_Imposto(1102, 1, 1, 1).AsString(), "");
    EXPECT_EQ(Observacao_Imposto(1102, 2, 3, 1).AsString(), "IPI outras");
    EXPECT_EQ(Observacao_Imposto(1102, 2, 1, 1).AsString(), "");
}

}

namespace {

TEST_F(CabecalhoNotaEntradaTest, LeavingTheCategoryByKeyboardGoesOnToThePartnersCnpj)
{
    Cabecalho().Show();
    Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(10);
    // The focus is set first so that Tab really leaves this edit and its exit runs by the way a
    // user triggers it. The category name checked below proves that it did.
    Cabecalho().DBEdit28->focus();
    Cabecalho().DBEdit28->key_down(VK_TAB);
    EXPECT_EQ(Cabecalho().ActiveControl(), Cabecalho().DBEdtCNPJPessoa);
    EXPECT_EQ(Campo("NOME_CATEGORIA"), "Compra de mercadorias");
    // With the CNPJ edit disabled the focus cannot go there, so the exit passes it to the number
    // edit instead of leaving it on the category.
    Cabecalho().DBEdtCNPJPessoa->Enabled = false;
    Cabecalho().DBEdit28->focus();
    Cabecalho().DBEdit28Exit(Cabecalho().DBEdit28);
    EXPECT_EQ(Cabecalho().ActiveControl(), Cabecalho().DBEdit4) << "a locked partner hands on to the number";
    Cabecalho().DBEdtCNPJPessoa->Enabled = true;

    // Starts from an edit other than the category, so that a move of the focus to the CNPJ by the
    // search button would be noticed.
    Cabecalho().DBEdit7->focus();
    ScriptedDriver driver;
    driver.OnModal("F_PesquisaGlobal", [](Form& form) { dynamic_cast<TF_PesquisaGlobal&>(form).B_CancelaClick(nullptr); });
    Cabecalho().b_categoria->click();
    EXPECT_NE(Cabecalho().ActiveControl(), Cabecalho().DBEdtCNPJPessoa) << "the search button moves no focus";
}

}

namespace {

TEST_F(CabecalhoNotaEntradaTest, TheIcmsTransferValueIsTheCreditOfItsTaxedIcmsRows)
{
    struct Linha { int imposto, tributacao; double creditado; };
    // Two of the six rows count: tax type 1 with taxation 1 or 3 and a credit above zero, 120.50 +
    // 30 = 150.50. Taxation 2, tax type 2 and the zero row add nothing, and the negative one is
    // left out; counting it would give 145.50.
    for (const Linha& l : {Linha{1, 1, 120.50}, Linha{1, 3, 30}, Linha{1, 2, 99}, Linha{2, 1, 15}, Linha{1, 1, 0},
                           Linha{1, 1, -5}})
        db.Insert("TALVO_MAT.TRIBUTACAO_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 8700}, {"CODIGO_TIPO_IMPOSTO", l.imposto},
                                                   {"CODIGO_TIPO_TRIBUTACAO", l.tributacao},
                                                   {"IMPOSTO_CREDITADO", l.creditado}});
    EXPECT_DOUBLE_EQ(Cabecalho().ValorNotaTransferenciaICMS(8700), 150.50);
    // An invoice without rows, and the id 0, give zero and not an error.
    EXPECT_EQ(Cabecalho().ValorNotaTransferenciaICMS(8701), 0);
    EXPECT_EQ(Cabecalho().ValorNotaTransferenciaICMS(0), 0);
}

}

TEST_F(CabecalhoNotaEntradaTest, TypingAnotherPartnerCodeDropsTheClosingsTheCategoryValidates)
{
    // The flags are set before the category is put in the record and the form is shown, so that
    // the form starts with a category that validates both closings.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET VALIDA_COMISSAO = 1,"
                         " VALIDA_FECHAMENTO_FRETE_COMPRA = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
    Q().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(10);
    Cabecalho().Show();
    const auto fechamentos = [&] {
        return Campo("ID_CONTA_CORRENTE_AGENTE") + "/" + Campo("ID_CONTA_CORRENTE_ENTIDADE");
    };
    // Both closings are filled first; text typed into the CNPJ edit must leave them, so the
    // clearing is tied to the code edit alone.
    Q().FieldByName("ID_CONTA_CORRENTE_AGENTE").SetAsInteger(31);
    Q().FieldByName("ID_CONTA_CORRENTE_ENTIDADE").SetAsInteger(32);
    Cabecalho().DBEdtCNPJPessoa->set_text("1");
    EXPECT_EQ(fechamentos(), "31/32") << "only a change typed into the code field counts";
    // The closings go as soon as the text changes, with no exit run and a code that is just begun:
    // "6" is enough.
    Cabecalho().DBEdit1->set_text("6");
    EXPECT_EQ(fechamentos(), "/");

    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET VALIDA_COMISSAO = 0,"
                         " VALIDA_FECHAMENTO_FRETE_COMPRA = 0 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
    // The form is still shown while the category's flags changed in the database, so the closings
    // part is told to read them again, as it would when the header is shown.
    Cabecalho().Financeiro->Fechamentos->AoMostrarCabecalho();
    Q().FieldByName("ID_CONTA_CORRENTE_AGENTE").SetAsInteger(31);
    Q().FieldByName("ID_CONTA_CORRENTE_ENTIDADE").SetAsInteger(32);
    Cabecalho().DBEdit1->set_text("0");
    EXPECT_EQ(fechamentos(), "31/32") << "a category that validates no closing keeps them";
}

// The placeholders lie in front of the partner fields while both are empty and neither has the focus; a field being
// left no longer counts as focused, and entering a placeholder brings its field to the front with the focus.
TEST_F(CabecalhoNotaEntradaTest, ThePlaceholdersCoverThePartnerFieldsOnlyWhileBothAreEmptyAndUnfocused)
{
    auto& c = Cabecalho();
    // A later position in the panel's child list means further in front. A control missing from
    // the list is found at the end and would count as in front, so both arguments have to be
    // children of this panel.
    const auto naFrente = [&](const Control* a, const Control* b) {
        const auto& filhos = c.pnTopoEsquerdo->Controls();
        return std::find(filhos.begin(), filhos.end(), a) > std::find(filhos.begin(), filhos.end(), b);
    };
    // Requires both placeholders to be in front. The helper after this one requires both fields,
    // so it is not the negation: with one of each in front, both return false.
    const auto marcadores = [&] {
        return naFrente(c.edtCodTransparente, c.DBEdit1) && naFrente(c.edtCNPJTransparente, c.DBEdtCNPJPessoa);
    };
    const auto campos = [&] {
        return naFrente(c.DBEdit1, c.edtCodTransparente) && naFrente(c.DBEdtCNPJPessoa, c.edtCNPJTransparente);
    };
    c.ExibeCamposTransparentes();
    EXPECT_TRUE(marcadores());
    EXPECT_FALSE(c.edtCodTransparente->TabStop);
    EXPECT_EQ(c.edtCNPJTransparente->Text(), "CNPJ");

    // Filling a partner is enough to bring the fields forward, even though neither has the focus.
    Q().FieldByName("CODIGO_FORNECEDOR").SetAsFloat(500);
    c.DBEdit1Exit(c.DBEdit1);
    EXPECT_TRUE(campos()) << "a partner looked up keeps its fields in front";

    // Code and CNPJ are both emptied, since the placeholders come back only when neither holds a
    // value; what keeps them away next is the focus alone.
    Q().FieldByName("CODIGO_FORNECEDOR").Clear();
    Q().FieldByName("CGC_FORNECEDOR").Clear();
    c.Show();
    c.DBEdit1->SetFocus();
    EXPECT_TRUE(campos()) << "the focused field stays in front";
    // The edit passed in still has the focus here, as it does while its exit runs; naming it makes
    // the form ignore that focus and show the placeholders.
    c.ExibeCamposTransparentes(c.DBEdit1);
    EXPECT_TRUE(marcadores()) << "the field being left counts as unfocused";

    // Entering the placeholder works like entering the field: the field comes to the front and
    // ends up with the focus, so nothing is typed into the placeholder.
    c.edtCNPJTransparente->SetFocus();
    EXPECT_TRUE(naFrente(c.DBEdtCNPJPessoa, c.edtCNPJTransparente));
    EXPECT_TRUE(c.DBEdtCNPJPessoa->Focused()) << "the placeholder hands the focus to its field";
}
