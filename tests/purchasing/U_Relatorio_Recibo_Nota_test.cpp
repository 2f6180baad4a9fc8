/*
 * Checks the receipt of materials for an invoice, first as a bare report and then as the invoice
 * list prints it. The first fixture seeds an invoice with its items, purchase orders, authorizers
 * and buyers, and its tests set the invoice on the report's four queries, open them and compare
 * the texts of the prepared pages. The second fixture extends it with a replaced print command, a
 * replaced database connector and a scripted driver, so that a click on the list's receipt button
 * runs through login and printer choice to PDF files in a folder. Those tests read the files back
 * as text, or expect none after a cancel. The spooler settings and the connector are shared state,
 * which its teardown puts back.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "core/U_Login_Confirmacao.h"
#include "platform/db/engine/Error.h"
#include "platform/print/Port.h"
#include "platform/print/Process.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Relatorio_Recibo_Nota.h"

#include <filesystem>
#include <map>
#include <regex>

using namespace platform::ui;
using platform::text::Variant;

namespace {

// Invoice 8701 of supplier 500 with three items, delivering three purchase orders: 30/2025 of a normal level,
// 15/2026 of a special level and 16/2026 of a level kind that is neither; their purchase items bought
// by three users, one of them on two orders.
class ReciboNotaTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        Nota(8701, "A");
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 42}, {"NOME", "SAL GROSSO"}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 7}, {"NOME", "TRIPA SALGADA"}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 9}, {"NOME", "BARBANTE"}});
        // The items go in neither by name nor by material code, so the printed order by name can't
        // come from the insertion order. The quantities cover two thousands separators, 1234567.25
        // as 1.234.567,25, and a checked quantity of zero, which must print as 0,00 and not as a
        // blank.
        Item(1, 42, 1000, 998.5);
        Item(2, 7, 2.5, 2.5);
        Item(3, 9, 1234567.25, 0);
        Ordem(1, 2025, 30, "N", 1);
        Ordem(2, 2026, 15, "E", 2);
        Ordem(3, 2026, 16, "X", 3);
        // Only database users count: FANTASMA is none.
        for (const char* usuario : {"OPERADOR", "FANTASMA"})
            db.Insert("TALVO_MAT.USUARIO_ALCADA", {{"SEQUENCIAL_ALCADA", 1}, {"USERNAME", usuario}});
        // Levels 1 and 2 have users in both tables. Only one table applies to each order, so
        // TALVO_FIN or TALVO_VEN on the receipt would mean that the order's level kind was
        // ignored.
        db.Insert("TALVO_MAT.USUARIO_ALCADA", {{"SEQUENCIAL_ALCADA", 2}, {"USERNAME", "TALVO_FIN"}});
        db.Insert("TALVO_MAT.USUARIO_ALCADA_ESPECIAL", {{"SEQUENCIAL_ALCADA", 2}, {"USERNAME", "TALVO_MAT"}});
        db.Insert("TALVO_MAT.USUARIO_ALCADA_ESPECIAL", {{"SEQUENCIAL_ALCADA", 1}, {"USERNAME", "TALVO_VEN"}});
        // TALVO is in both tables for level 3, yet must not be printed: kind X selects neither
        // table.
        db.Insert("TALVO_MAT.USUARIO_ALCADA", {{"SEQUENCIAL_ALCADA", 3}, {"USERNAME", "TALVO"}});
        db.Insert("TALVO_MAT.USUARIO_ALCADA_ESPECIAL", {{"SEQUENCIAL_ALCADA", 3}, {"USERNAME", "TALVO"}});
        // The trailing blank must be gone in print, where the name is followed directly by its
        // semicolon.
        Compra(1, 2025, 30, "COMPRADOR3 ");
        Compra(2, 2026, 15, "COMPRADOR1");
        Compra(3, 2026, 15, "COMPRADOR2");
        Compra(4, 2026, 16, "COMPRADOR1");
    }
    void Item(int Numero, int Material, double Quantidade, double Conferida)
    {
        db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 8701}, {"SEQUENCIAL_ITEM_ENTRADA", Numero},
                                             {"CODIGO_MATERIAL", Material}, {"QUANTIDADE_UND", Quantidade},
                                             {"QUANTIDADE_CONFERIDA", Conferida}, {"UNIDADE_ENTRADA", "KG"}});
    }
    // Id only keeps the delivery keys apart: Id 2 gives 20 and 21. As there are two delivery rows
    // for an order, the receipt has to reduce them to one mention of its number.
    void Ordem(int Id, int Ano, int Numero, const char* Tipo, int Alcada)
    {
        db.Insert("TALVO_MAT.ORDEM_COMPRA", {{"ANO_ORDEM_COMPRA", Ano}, {"NUMERO_ORDEM_COMPRA", Numero},
                                             {"CODIGO_EMPRESA", 1}, {"CODIGO_FORNECEDOR", 500},
                                             {"TIPO_ALCADA", Tipo}, {"SEQUENCIAL_ALCADA", Alcada}});
        // Each order delivered twice, by two of its items.
        for (int vez = 0; vez < 2; ++vez)
            db.Insert("TALVO_MAT.ORDEM_COMPRA_ENTREGUE",
                      {{"ID_ORDEM_COMPRA_ENTREGUE", Id * 10 + vez}, {"SEQUENCIAL_NOTA_ENTRADA", 8701},
                       {"ANO_ORDEM_COMPRA", Ano}, {"NUMERO_ORDEM_COMPRA", Numero}});
    }
    void Compra(int Id, int Ano, int Numero, const char* Usuario)
    {
        db.Insert("TALVO_MAT.ITEM_COMPRA", {{"ID_ITEM_COMPRA", Id}, {"ANO_ORDEM_COMPRA", Ano},
                                            {"NUMERO_ORDEM_COMPRA", Numero}, {"CODIGO_MATERIAL", 42},
                                            {"USUARIO", Usuario}});
    }
    // Opens the report's queries by hand, as the tests that use it build the report without the
    // list. The parameter is set before Open because the rows are fetched for the value it has
    // then.
    static void Abre(TF_Relatorio_Recibo_Nota& Recibo, int Sequencial)
    {
        for (platform::db::Query* q : {&Recibo.Q_Recibo, &Recibo.Q_Ordem_Compra, &Recibo.Q_Executor, &Recibo.Q_Autorizante}) {
            q->ParamByName("sequencial_nota").SetValue(Variant(Sequencial));
            q->Open();
        }
    }
    static std::map<std::string, std::vector<std::string>> Textos(TF_Relatorio_Recibo_Nota& Recibo)
    {
        // Each call prepares the pages again, which the test that prints twice relies on. Texts of
        // the same name are kept in the order of printing.
        std::map<std::string, std::vector<std::string>> textos;
        for (const auto& pagina : Recibo.QuickRep1.Prepare())
            for (const auto* item : pagina.Texts())
                textos[item->name].push_back(item->text);
        return textos;
    }
};

TEST_F(ReciboNotaTest, TheReceiptListsTheOrdersTheirAuthorizersAndBuyersAndTheItemsByName)
{
    TF_Relatorio_Recibo_Nota recibo(nullptr);
    Abre(recibo, 8701);
    auto textos = Textos(recibo);
    EXPECT_EQ(textos["QRLabel1"], (std::vector<std::string>{"Recibo Materiais"}));
    // Orders come by year and then number, so 30/2025 precedes 15/2026. Each one ends in a
    // semicolon and a blank, the last included.
    EXPECT_EQ(textos["QRLabel9"], (std::vector<std::string>{"30/2025; 15/2026; 16/2026; "}));
    // Level 1 is normal for order 30/2025 and level 2 special for 15/2026; order 16/2026's kind names none.
    EXPECT_EQ(textos["QRLabel20"], (std::vector<std::string>{"OPERADOR; TALVO_MAT; "}));
    // COMPRADOR1 bought on two orders but is named once, and the names are sorted although
    // COMPRADOR3 was inserted first.
    EXPECT_EQ(textos["QRLabel21"], (std::vector<std::string>{"COMPRADOR1; COMPRADOR2; COMPRADOR3; "}));
    EXPECT_EQ(textos["QRLabelNota"], (std::vector<std::string>{"8701"}));
    EXPECT_EQ(textos["QRLabelFornecedor"], (std::vector<std::string>{"500-Fazenda Boa Vista"}));
    EXPECT_EQ(textos["QRLabelEntrada"],
              (std::vector<std::string>{platform::text::FormatDateTime("dd/mm/yyyy", platform::text::Today() - 1)}));
    EXPECT_EQ(textos["@NOME"], (std::vector<std::string>{"BARBANTE", "SAL GROSSO", "TRIPA SALGADA"}));
    EXPECT_EQ(textos["@CODIGO_MATERIAL"], (std::vector<std::string>{"9", "42", "7"}));
    EXPECT_EQ(textos["@QUANTIDADE_UND"], (std::vector<std::string>{"1.234.567,25", "1.000,00", "2,50"}));
    EXPECT_EQ(textos["@QUANTIDADE_CONFERIDA"], (std::vector<std::string>{"0,00", "998,50", "2,50"}));
    // The page must be landscape.
    EXPECT_GT(recibo.QuickRep1.page.width, recibo.QuickRep1.page.height);
}

TEST_F(ReciboNotaTest, AnInvoiceOfACustomerPrintsNoItemLinesAndEachPrintGathersTheOrdersAnew)
{
    // The supplier is explicitly null and the customer is set, so the supplier label has nothing
    // to show. The item added next does exist, which makes the absence of item lines a matter of
    // the invoice and not of missing rows.
    Nota(8702, "F", {{"CODIGO_FORNECEDOR", Variant::Null()}, {"CODIGO_CLIENTE", 77}});
    db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 8702}, {"SEQUENCIAL_ITEM_ENTRADA", 1},
                                         {"CODIGO_MATERIAL", 42}, {"QUANTIDADE_UND", 1}});
    TF_Relatorio_Recibo_Nota recibo(nullptr);
    Abre(recibo, 8702);
    auto textos = Textos(recibo);
    EXPECT_TRUE(textos["@NOME"].empty());
    // The label is still printed once, with an empty text; the item lines above have no entry at
    // all.
    EXPECT_EQ(textos["QRLabel9"], (std::vector<std::string>{""}));
    EXPECT_EQ(textos["QRLabelFornecedor"], (std::vector<std::string>{""}));
    // The query is closed before its parameter changes and then opened again, so that the same
    // report object now has the three orders of the other invoice.
    recibo.Q_Ordem_Compra.Close();
    recibo.Q_Ordem_Compra.ParamByName("sequencial_nota").SetValue(Variant(8701));
    recibo.Q_Ordem_Compra.Open();
    // The second pass is the point: if the list of orders were kept from the first printing, it
    // would hold six entries instead of three.
    for (int vez = 0; vez < 2; ++vez)
        EXPECT_EQ(Textos(recibo)["QRLabel9"], (std::vector<std::string>{"30/2025; 15/2026; 16/2026; "})) << vez;
}

// The list's receipt: each printed PDF goes to a file of its own in a folder.
class ReciboListaTest : public ReciboNotaTest {
protected:
    void SetUp() override
    {
        ReciboNotaTest::SetUp();
        // The spooler settings are global to the process, so they are copied before the change and
        // restored in TearDown.
        saved_ = platform::print::Spooler();
        // Files left by an interrupted run would be counted as printed copies.
        std::filesystem::remove_all(saida_);
        std::filesystem::create_directories(saida_);
        // The command stores what it gets on standard input in a file whose name mktemp makes
        // unique, so a second copy never overwrites the first.
        platform::print::Spooler().document_command = {"sh", "-c",
                                                       "cat > \"$(mktemp -p '" + saida_.string() + "' job.XXXXXX)\""};
        // Takes the place of a real logon: the right password gives an in-memory session under the
        // user name passed in, and any other one raises the error Oracle reports for a refused
        // logon.
        platform::db::Database::SetConnector([](const platform::db::StringList& params) {
            if (params.Value("PASSWORD") != "Senha#Certa1")
                throw platform::db::engine::OracleError(1017, "invalid username/password; logon denied");
            return std::make_unique<platform::db::Session>(":memory:", params.Value("USER NAME"));
        });
    }
    // Undoes the changes of SetUp before the base teardown, so that later tests find the normal
    // spooler and connector.
    void TearDown() override
    {
        platform::print::Spooler() = saved_;
        platform::db::Database::SetConnector({});
        std::filesystem::remove_all(saida_);
        ReciboNotaTest::TearDown();
    }
    // Scripts the answer to the login dialog and must be called before the click that opens it. An
    // empty Senha means cancel. The user field has to be locked on the current user, so only that
    // user's password can confirm.
    void Login(const std::string& Senha)
    {
        driver.OnModal("F_Login_Confirmacao", [Senha](Form& form) {
            auto& login = static_cast<TF_Login_Confirmacao&>(form);
            EXPECT_FALSE(login.Usuario->Enabled);
            EXPECT_EQ(login.Usuario->Text(), "OPERADOR");
            if (Senha.empty()) {
                login.B_Cancela->click();
                return;
            }
            login.Senha->focus();
            login.Senha->set_text(Senha);
            login.B_OK->click();
        });
    }
    // The text of each printed job, as pdftotext reads it.
    std::vector<std::string> Impressos() const
    {
        // A directory is iterated in no fixed order, so the callers may not take the first text
        // for the first copy.
        std::vector<std::string> textos;
        for (const auto& job : std::filesystem::directory_iterator(saida_)) {
            // The layout option keeps texts that stand side by side on one line, which the search
            // for the receiver's label and name depends on; the final dash sends the text to
            // standard output.
            const auto r = platform::print::RunProgram({"pdftotext", "-layout", job.path().string(), "-"}, {});
            textos.push_back(r.output);
        }
        return textos;
    }

    ScriptedDriver driver;
    std::filesystem::path saida_ = std::filesystem::temp_directory_path() / "recibo_nota_test";
    platform::print::SpoolerSettings saved_;
};

TEST_F(ReciboListaTest, AConfirmedLoginAndPrinterPrintTheCopiesWithTheReceiver)
{
    auto lista = Lista();
    lista->Show();
    ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8701)));
    Login("Senha#Certa1");
    // The printer choice is accepted with two copies, which must arrive as two separate jobs.
    driver.ExpectPrint(true, 2);
    lista->b_reciboClick(nullptr);
    driver.Verify();
    const auto copias = Impressos();
    ASSERT_EQ(copias.size(), 2u);
    for (const std::string& texto : copias) {
        // The width of the gap between label and name depends on the page layout, so any number of
        // blanks is accepted.
        EXPECT_TRUE(std::regex_search(texto, std::regex("Receptor Compra: +OPERADOR"))) << texto;
        EXPECT_NE(texto.find("O.C.:"), std::string::npos) << texto;
        EXPECT_NE(texto.find("30/2025; 15/2026; 16/2026;"), std::string::npos) << texto;
        EXPECT_NE(texto.find("SAL GROSSO"), std::string::npos) << texto;
    }
    EXPECT_EQ(copias[0], copias[1]);
    // Both form pointers must be empty again after the click, so that neither the report nor the
    // login outlives it.
    EXPECT_FALSE(F_Relatorio_Recibo_Nota);
    EXPECT_FALSE(F_Login_Confirmacao);
}

TEST_F(ReciboListaTest, ACancelledLoginOrACancelledPrinterPrintsNothing)
{
    auto lista = Lista();
    lista->Show();
    ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8701)));
    // No printer choice is scripted for this first click, as a cancelled login must end the
    // process before it.
    Login("");
    lista->b_reciboClick(nullptr);
    // The second click passes the login and is stopped at the printer, so the two ways out are
    // covered one after the other.
    Login("Senha#Certa1");
    driver.ExpectPrint(false);
    lista->b_reciboClick(nullptr);
    driver.Verify();
    EXPECT_TRUE(Impressos().empty());
    EXPECT_FALSE(F_Login_Confirmacao);
}

}
