/*
 * Fills in the dialog that relates documents to a purchase invoice, saves, and compares the rows
 * stored. The fixture seeds input invoices, output invoices and manifests and puts the header on
 * invoice 93130. Entrada and Saida choose a tab and type into it, Grava stores and tells by its
 * result whether it did, and Linhas reads the relations back as one string. Rows stay from one
 * step to the next within a test, so later steps often rely on earlier ones.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "core/C_PesquisaGlobal2.h"
#include "platform/db/Errors.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Documentos_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Novo;
using namespace U_Nota_Entrada_Detalhe_Documentos_Novo;
using platform::text::Variant;

namespace {

// Linhas repeats this number inside its SQL text, so the two must change together.
constexpr int kNotaJanelaDocumentos = 93130;

// Invoice 93130 of supplier 500. Invoices 700 of the supplier (93131) and of customer 77 (93132) share series and
// species; 701 is cancelled. Manifest 40 holds output invoices 41 and 42 and the cancelled 43; output invoice 44 of
// manifest 45 is related by purchase invoice 93134.
class DocumentosNovoTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        db.Session().Execute("UPDATE TALVO_FIN.CLIENTE SET CGC = '98765432000110' WHERE CODIGO_CLIENTE = 77");
        Nota(kNotaJanelaDocumentos, "A");
        Nota(93131, "F", {{"NOTA_ENTRADA", Variant(700)}});
        Nota(93132, "F", {{"NOTA_ENTRADA", Variant(700)}, {"CODIGO_CLIENTE", Variant(77)}});
        // Leaves the customer as the invoice's only party, so that choosing it in the search must
        // fill the dialog from customer 77.
        db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET CODIGO_FORNECEDOR = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 93132");
        Nota(93133, "C", {{"NOTA_ENTRADA", Variant(701)}});
        Nota(93134, "F");
        // Each tuple is key, manifest and status. The invoice number is the key plus 1000, so key
        // 44 is typed as 1044.
        for (const auto& [saida, romaneio, situacao] :
             {std::tuple{41, 40, "A"}, std::tuple{42, 40, "A"}, std::tuple{43, 40, "C"}, std::tuple{44, 45, "A"}})
            db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", saida}, {"NOTA_SAIDA", saida + 1000},
                                               {"SEQUENCIAL_ROMANEIO", romaneio}, {"SITUACAO", situacao},
                                               {"CODIGO_CLIENTE", 77}, {"SERIE", "1"}, {"ESPECIE", "NFE"}});
        db.Insert("TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS", {{"ID_NOTA_ENTRADA_DOCUMENTOS", 900}, {"SEQUENCIAL_NOTA_ENTRADA", 93134},
                                                        {"NOTA_SAIDA_RELACIONADA", 44}});
        // The list is shown after the inserts above, so that its query can find 93130.
        lista = Lista();
        lista->Show();
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaJanelaDocumentos)));
        F_Nota_Entrada_Detalhe_Novo->MainTable = &lista->Q_Nota_Entrada;
    }
    void TearDown() override
    {
        lista.reset();
        NotaEntradaTest::TearDown();
    }
    TF_Nota_Entrada_Detalhe_Documentos_Novo& D() { return *F_Nota_Entrada_Detalhe_Documentos_Novo; }
    // Types into the active tab's edits, each left as the user leaves it.
    void Digita(Edit* Campo, const std::string& Texto)
    {
        // Cleared before typing, so that nothing a previous step left there is mistaken for the
        // value typed now.
        D().result = Variant::Null();
        Campo->SetText(Texto);
        // Setting the text does not stand for leaving the field, so the exit handler is called by
        // hand, and only where the edit has one.
        if (Campo->OnExit)
            Campo->OnExit(Campo);
    }
    // The party is typed before the number, since it is what narrows the number: 700 alone fits
    // two invoices. Series and species are set last and without an exit.
    void Entrada(const std::string& Cnpj, const std::string& Numero)
    {
        D().pc_Notas->SetActivePage(D().ts_nota_entrada);
        Digita(D().edt_fornecedor_cliente_ne, Cnpj);
        Digita(D().edt_numero_nota_ne, Numero);
        D().edt_serie_ne->SetText("1");
        D().edt_especie_ne->SetText("NFE");
    }
    // Either argument may be empty: a manifest alone takes its invoices together, a number alone
    // takes one. An empty text also wipes what the previous call typed.
    void Saida(const std::string& Romaneio, const std::string& Numero)
    {
        D().pc_Notas->SetActivePage(D().ts_nota_saida);
        Digita(D().edt_romaneio_ns, Romaneio);
        Digita(D().edt_numero_nota_ns, Numero);
    }
    // The invoice's rows as "input/output" keys, in order, with the kind each carries (none here).
    std::string Linhas()
    {
        // A missing side reads as 0 and no rows as "-", so relating input invoice 93131 gives
        // "93131/0". Oracle joins a null TIPO as nothing, so a row with a kind would show it at
        // the end. Keys sort as text.
        return Valor("SELECT NVL(LISTAGG(X, ';') WITHIN GROUP (ORDER BY X), '-') FROM (SELECT NVL(NOTA_ENTRADA_RELACIONADA, 0)"
                     " || '/' || NVL(NOTA_SAIDA_RELACIONADA, 0) || TIPO X FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS"
                     " WHERE SEQUENCIAL_NOTA_ENTRADA = 93130)");
    }

    Owned<TF_Nota_Entrada_Novo> lista;
};

}

TEST_F(DocumentosNovoTest, AnInputInvoiceTypedIsRelatedOnceWhenExactlyOneLiveOtherInvoiceMatches)
{
    ScriptedDriver driver;
    // This dialog's text ends its first sentence with a blank before the line break.
    const std::string varias = "Existe mais de uma nota de entrada cadastrada com os parametros informados. \r\n"
                               "Por favor, localize a nota desejada pelo botão de pesquisa!";
    // An empty mensagem means that saving succeeds. The sixth case stores 93131 and the seventh
    // repeats it, so their order matters: the repeat must be refused and leave a single row.
    const struct {
        const char* cnpj;
        const char* numero;
        std::string mensagem;
        const char* linhas;
    } casos[] = {
        {"", "", kNotaEntradaObrigatoria, "-"},
        {"", "700", varias, "-"},
        {"", "999", kNotaEntradaNaoLocalizada, "-"},
        {"", "701", kNotaCanceladaDenegada, "-"},
        {"", "93130", kNotaEditadaRelacionada, "-"},
        {"12345678000195", "700", "", "93131/0"},
        {"12345678000195", "700", kDocumentoJaRelacionado, "93131/0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.cnpj) + " " + c.numero);
        Entrada(c.cnpj, c.numero);
        // The message is scripted before Grava, which shows it while running.
        if (!c.mensagem.empty())
            driver.ExpectMessage(MsgDlgType::Information, c.mensagem);
        EXPECT_EQ(D().Grava(), c.mensagem.empty());
        driver.Verify();
        EXPECT_EQ(Linhas(), c.linhas);
    }
    // Entered again after a successful save, so that the edits are known to be filled before their
    // emptying is checked.
    Entrada("", "93130");
    driver.ExpectMessage(MsgDlgType::Information, kNotaEditadaRelacionada);
    D().Grava();
    EXPECT_EQ(D().edt_numero_nota_ne->Text(), "") << "relating the invoice to itself empties the dialog";
    EXPECT_EQ(D().edt_serie_ne->Text(), "");
}

// An invoice chosen in the search is taken though its number alone matches two.
TEST_F(DocumentosNovoTest, AnInvoiceChosenInTheSearchFillsTheEditsAndIsRelated)
{
    ScriptedDriver driver;
    D().pc_Notas->SetActivePage(D().ts_nota_entrada);
    // The search lists by key, so the two invoices numbered 700 can be told apart. 93132, the
    // customer's, is taken.
    driver.OnModal("F_PesquisaGlobal2", [](Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal2&>(f);
        EXPECT_FALSE(p.Query.Locate("Sequencial", Variant(kNotaJanelaDocumentos))) << "never the invoice itself";
        EXPECT_FALSE(p.Query.Locate("Sequencial", Variant(93133))) << "nor a cancelled one";
        ASSERT_TRUE(p.Query.Locate("Sequencial", Variant(93132)));
        p.B_OKClick(nullptr);
    });
    D().b_numero_nota_neClick(nullptr);
    driver.Verify();
    EXPECT_EQ(D().edt_fornecedor_cliente_ne->Text(), "98765432000110");
    EXPECT_EQ(D().lbl_fornecedor_cliente_ne->Caption, "Açougue Bom Corte");
    EXPECT_EQ(D().edt_numero_nota_ne->Text(), "700");
    EXPECT_EQ(D().edt_especie_ne->Text(), "NFE");
    EXPECT_TRUE(D().Grava());
    EXPECT_EQ(Linhas(), "93132/0");
}

// A manifest relates each live output invoice not yet related, in rows without kind; nothing is left the next time.
TEST_F(DocumentosNovoTest, AManifestRelatesItsLiveOutputInvoices)
{
    ScriptedDriver driver;
    Saida("", "");
    driver.ExpectMessage(MsgDlgType::Information, kRomaneioOuNotaSaida);
    EXPECT_FALSE(D().Grava());
    // Manifest 40 holds 41, 42 and the cancelled 43, so two rows are expected.
    Saida("40", "");
    EXPECT_TRUE(D().Grava());
    EXPECT_EQ(Linhas(), "0/41;0/42");
    Saida("40", "");
    driver.ExpectMessage(MsgDlgType::Information, kSemNotasRomaneio);
    EXPECT_FALSE(D().Grava());
    driver.Verify();
    EXPECT_EQ(Linhas(), "0/41;0/42");
}

// Each output invoice of a manifest is stored by its own statement: a failure at the second keeps the first.
TEST_F(DocumentosNovoTest, AManifestsInvoicesStoredBeforeAFailureStay)
{
    // Reading the sequence uses up one value. If it gives 10, the two rows to be stored get 11 and
    // 12; the row inserted below already holds 12, so invoice 41 is stored and 42 fails on the
    // duplicate key. That row belongs to 93134 and so stays out of Linhas.
    const int proxima = std::stoi(Valor("SELECT TALVO_MAT.SQ_NOTA_ENTRADA_DOCUMENTOS.NEXTVAL FROM DUAL"));
    db.Insert("TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS", {{"ID_NOTA_ENTRADA_DOCUMENTOS", proxima + 2},
                                                    {"SEQUENCIAL_NOTA_ENTRADA", 93134}});
    Saida("40", "");
    // The database error leaves Grava as an exception instead of being turned into a message.
    EXPECT_THROW(D().Grava(), platform::db::OracleError);
    EXPECT_EQ(Linhas(), "0/41");
}

// Output invoices another purchase invoice relates are refused unless the category allows it.
TEST_F(DocumentosNovoTest, AnOutputInvoiceRelatedElsewhereNeedsTheCategorysPermission)
{
    ScriptedDriver driver;
    // Manifest 45 holds only invoice 44, which 93134 already relates. The same obstacle is then
    // met by number, 1044, and each way has its own message naming 93134.
    Saida("45", "");
    driver.ExpectMessage(MsgDlgType::Error, MensagemRomaneioLancado("45", "93134"));
    EXPECT_FALSE(D().Grava());
    Saida("", "1044");
    driver.ExpectMessage(MsgDlgType::Error, MensagemNotaSaidaLancada("93134"));
    EXPECT_FALSE(D().Grava());
    driver.Verify();
    EXPECT_EQ(Linhas(), "-");

    // The permission works in the dialog already in use. The entry refused before is now stored,
    // beside the relation 93134 keeps.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET PERMITE_RELACIONAR_ROMANEIO = 1");
    Saida("", "1044");
    EXPECT_TRUE(D().Grava());
    EXPECT_EQ(Linhas(), "0/44");
}
