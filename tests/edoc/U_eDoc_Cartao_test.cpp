/*
 * These tests drive the card payment steps of the note console: checking a pre-authorisation,
 * capturing the transaction, and moving a refused note back. The fixture replaces the checkout
 * factory, so a console's calls end in one scripted object that answers by order number and
 * records what was asked. Tests seed the database, mark notes, run a step, then read the note's
 * status, the console log and the recorded calls. The last tests use the plain fixture for a
 * note's model, the cancellation XML and a complete send of a demo manifest.
 */
#include "tests/edoc/EDocFixture.h"

#include "edoc/U_eDoc_Cartao.h"
#include "tests/edoc/FakeCheckoutCartao.h"

using namespace platform::ui;
using platform::text::Variant;

namespace {

// A checkout of our own: each order's answer scripted, the calls recorded.
struct CheckoutRoteirizado : ICheckoutCartao {
    // Keyed by order number. An order with no entry is answered "OK"; other text counts as a
    // failure and is expected word for word in the console log.
    std::map<int, std::string> consulta, captura;
    std::vector<std::string> chamadas;
    std::string ConsultarPagamentoCheckoutOrderNumber(double Pedido, std::string&) override
    {
        chamadas.push_back("consulta " + std::to_string(int(Pedido)));
        return consulta.count(int(Pedido)) ? consulta[int(Pedido)] : "OK";
    }
    std::string CapturarTransacao(double Pedido, std::string&) override
    {
        chamadas.push_back("captura " + std::to_string(int(Pedido)));
        return captura.count(int(Pedido)) ? captura[int(Pedido)] : "OK";
    }
};

}

// Note 30003 (order 30003, total 300.00) paid by card through the checkout, authorised at the manager.
class CartaoTest : public EDocTest {
protected:
    void SetUp() override
    {
        EDocTest::SetUp();
        db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA SET TIPO_INTEGRACAO_API = 1 WHERE ID_ESPECIE_COBRANCA = 30");
        // Both notes start at 'A', so a refusal shows as a change to 'P' and 30001 acts as the
        // control that must stay put.
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL IN (30001, 30003)");
        // Saved before the assignment below overwrites it; TearDown() needs the earlier factory to
        // put back.
        anterior_ = CriaCheckoutCartao.Installed();
        CriaCheckoutCartao = [this] {
            // The factory hands ownership to its caller, but the script and its record must
            // outlive that caller to be inspected. Each call therefore returns a thin forwarder
            // holding a reference, and destroying it leaves the fixture's checkout intact.
            struct Delega : ICheckoutCartao {
                CheckoutRoteirizado& c;
                explicit Delega(CheckoutRoteirizado& C) : c(C) {}
                std::string ConsultarPagamentoCheckoutOrderNumber(double P, std::string& J) override
                {
                    return c.ConsultarPagamentoCheckoutOrderNumber(P, J);
                }
                std::string CapturarTransacao(double P, std::string& J) override { return c.CapturarTransacao(P, J); }
            };
            return std::unique_ptr<ICheckoutCartao>(new Delega(checkout));
        };
    }
    void TearDown() override
    {
        // The installed lambda captures this fixture, so leaving it in place would give later
        // tests a dangling pointer.
        CriaCheckoutCartao.Installed() = anterior_;
        EDocTest::TearDown();
    }
    void Historico(double valor, int status, const char* vigencia = "SYSDATE + 5")
    {
        // Leaves a single history row, so a case sees only its own values and the fixed id 1 can
        // be reused.
        db->Execute("DELETE FROM TALVO_VEN.HISTORICO_TRANSACAO_CARTAO");
        // The validity is spliced in as SQL text because it is an expression such as SYSDATE - 1
        // or NULL; the amount and status are bound as values.
        db->Execute(std::string("INSERT INTO TALVO_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, "
                                "SEQUENCIAL_PEDIDO, OPERACAO, DATA, VIGENCIA_AUTORIZACAO, VALOR, STATUS) VALUES (1, 30003, "
                                "'F', SYSDATE, ") + vigencia + ", :1, :2)",
                    {{"", valor}, {"", status}});
    }
    std::vector<std::string> Verifica()
    {
        std::vector<std::string> log;
        NoConsole([&](TF_eDoc& f) {
            Marca(f, {30001, 30003});
            f.selecionarNFe();
            f.verificarPreAutorizacaoCartao();
            // Copied out here because the form is only reachable inside the callback.
            log = Log(f);
        });
        return log;
    }
    CheckoutRoteirizado checkout;
    std::function<std::unique_ptr<ICheckoutCartao>()> anterior_;
};

TEST_F(CartaoTest, ThePreAuthorisationMustStillCoverTheNote)
{
    struct Caso {
        double valor;
        int status;
        const char* vigencia;
        const char* recusa;  // null: the note passes
    };
    // The amount may equal the note's total: 300.00 passes and 299.99 fails by one cent. Statuses
    // 7 and 2 pass while 3 is refused. The refused rows each change one thing from the first row,
    // so the message identifies the condition that failed.
    const Caso casos[] = {
        {300.00, 7, "SYSDATE + 5", nullptr},
        {300.00, 2, "SYSDATE + 5", nullptr},
        {299.99, 7, "SYSDATE + 5",
         "O Valor da Nota Fiscal (300,00) ultrapassa o valor Pré Autorizado no Cartão de Crédito (299,99)"},
        {300.00, 3, "SYSDATE + 5", "A Pré Autorização do Cartão de Crédito do Pedido 30003 está com status (Negado)"},
        {300.00, 7, "SYSDATE - 1", "A Pré Autorização do Cartão de Crédito do Pedido 30003 expirou!"},
        {300.00, 7, "NULL", "A Pré Autorização do Cartão de Crédito do Pedido 30003 expirou!"},  // no validity
    };
    for (const auto& caso : casos) {
        // A refused case leaves the note at 'P'; without this reset the next one would not start
        // from 'A'.
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 30003");
        Historico(caso.valor, caso.status, caso.vigencia);
        const auto log = Verifica();
        EXPECT_EQ(Situacao(30003), caso.recusa ? "P" : "A") << caso.valor << " " << caso.status;
        if (caso.recusa) {
            EXPECT_EQ(log.back(), caso.recusa);
        }
        EXPECT_EQ(Situacao(30001), "A") << "a note not paid by card is not touched";
    }
    // Six cases give six recorded calls although two notes are marked each time, so 30001 causes
    // none and refused cases are queried too.
    EXPECT_EQ(checkout.chamadas.size(), std::size(casos)) << "one query per check, only for the card order";
}

TEST_F(CartaoTest, AFailedCaptureOrQueryPutsOnlyThatNoteBack)
{
    // The history row is valid, so a refusal can only come from the checkout's answer.
    Historico(300, 7);
    checkout.captura[30003] = "Transação não encontrada";
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001, 30003});
        f.selecionarNFe();
        f.capturarTransacoesCartao();
        EXPECT_EQ(Log(f).back(), "Transação não encontrada");
    });
    EXPECT_EQ(Situacao(30003), "P");
    EXPECT_EQ(Situacao(30001), "A");
    // The failed capture has just put the note at 'P'; it returns to 'A' so that the query failure
    // is seen to move it by itself.
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 30003");
    checkout.consulta[30003] = "Pedido sem pagamento no checkout";
    EXPECT_EQ(Verifica().back(), "Pedido sem pagamento no checkout");
    EXPECT_EQ(Situacao(30003), "P");
}

TEST_F(CartaoTest, ASelectionWithoutCardOrdersCallsNothing)
{
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001});
        f.selecionarNFe();
        f.verificarPreAutorizacaoCartao();
        f.capturarTransacoesCartao();
    });
    EXPECT_TRUE(checkout.chamadas.empty());
}

// The note's fiscal model: its own when it has one, "55" otherwise and for an unknown note.
TEST_F(EDocTest, TheModelOfANoteDefaultsTo55)
{
    // The column holds an id, not the model code: id 78 is expected to read back as "99".
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET ID_MODELO_DOCUMENTO_EFD = 78 WHERE ID_NOTA_FISCAL = 30002");
    const std::pair<int, const char*> casos[] = {{30001, "55"}, {30002, "99"}, {99999, "55"}};
    NoConsole([&](TF_eDoc& f) {
        for (const auto& [nota, modelo] : casos)
            EXPECT_EQ(f.modeloDocumentoNota(nota), modelo) << nota;
    });
}

// The recipient's cancellation XML is only an extra: a manager that cannot be reached gives none.
TEST_F(EDocTest, TheRecipientsCancellationXmlIsEmptyWhenTheManagerCannotBeReached)
{
    NoConsole([&](TF_eDoc& f) {
        manager.ForaDoAr(true);
        // Filled beforehand so that the empty result proves the call returned and assigned it.
        std::string xml = "nao lido";
        EXPECT_NO_THROW(xml = f.xmlCancelamentoDestinatario(Chave(30001)));
        EXPECT_EQ(xml, "");
        manager.ForaDoAr(false);
    });
}

extern "C" void DefineCheckoutCartao(ICheckoutCartao* Checkout);

// The demo's manifest 7760 sent with the installation's checkout: the authorised note's
// transaction is captured there.
TEST_F(EDocTest, TheDemoCardOrderIsCapturedAfterItsNoteIsAuthorised)
{
    edoc::testing::FakeCheckoutCartao checkout;
    DefineCheckoutCartao(&checkout);
    // Declared after the checkout, so it is destroyed first, and the installed pointer is cleared
    // while its target still exists, even on an early exit.
    struct Remove {
        ~Remove() { DefineCheckoutCartao(nullptr); }
    } remove;
    U_TALVO::InsereClausulaIn(14, platform::text::Variant(7760));
    const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
    std::vector<std::string> log;
    // Registered before gerenciarRomaneio(), which opens the form and runs these clicks; the log
    // is copied before the form closes.
    driver.OnModal("F_eDoc", [&](Form&) {
        f->b_SelecionarTodos->Click();
        f->btnEnvia->Click();
        log = Log(*f);
        f->Close();
    });
    f->gerenciarRomaneio();
    EXPECT_EQ(Situacao(77601), "A") << U_eDoc::TextoLista(log);
    // Comparing the whole list also rules out a second capture or an additional query.
    EXPECT_EQ(checkout.Chamadas(), std::vector<std::string>{"captura 77601"});
    EXPECT_NE(std::find(log.begin(), log.end(), "Integração Vendas Cartão - Transação OK"), log.end())
        << U_eDoc::TextoLista(log);
}
