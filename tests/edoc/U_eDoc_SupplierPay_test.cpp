#include "tests/edoc/EDocFixture.h"

using namespace platform::ui;
using platform::text::Variant;

// Customer 3001 (notes 30001 and 30003) has its credit analysed by the financing service.
class SupplierPayTest : public EDocTest {
protected:
    void SetUp() override
    {
        EDocTest::SetUp();
        db->Execute("UPDATE TALVO_FIN.CLIENTE SET FORMA_ANALISE_CREDITO = 2 WHERE CODIGO_CLIENTE = 3001");
    }
    void Falha(const char* operacao, const Variant& nota, const char* mensagem)
    {
        db->Execute("INSERT INTO TALVO_VEN.SUPPLIER_PAY_FALHA (ID_NOTA_FISCAL, OPERACAO, MENSAGEM) VALUES (:1, :2, :3)",
                    {{"", nota}, {"", std::string(operacao)}, {"", std::string(mensagem)}});
    }
    std::vector<std::string> Chamadas()
    {
        std::vector<std::string> chamadas;
        for (const auto& l : db->Execute("SELECT OPERACAO || ' ' || ID_NOTA_FISCAL FROM TALVO_VEN.SUPPLIER_PAY_CHAMADA "
                                         "ORDER BY ROWID").rows)
            chamadas.push_back(l[0].AsString());
        return chamadas;
    }
    static bool Tem(const std::vector<std::string>& log, const std::string& linha)
    {
        return std::find(log.begin(), log.end(), linha) != log.end();
    }
};

TEST_F(SupplierPayTest, AFailedPreAuthorisationStopsTheSend)
{
    Falha("REVALIDARPREAUTORIZACAO", Variant::Null(), "Limite de crédito indisponível");
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001, 30003});
        f.btnEnvia->click();
        const auto log = Log(f);
        EXPECT_TRUE(Tem(log, "Supplier Pay - Validando Pré-Autorizações...NF 3001"));
        EXPECT_EQ(log.back(), "Limite de crédito indisponível");
    });
    EXPECT_EQ(Situacao(30001), "D");
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/envia"), 0);
}

TEST_F(SupplierPayTest, AFailedBillingPutsOnlyThatNoteBackAndAFailedSlipRequestOnlyLogs)
{
    Falha("ENVIARFATURAMENTO", Variant(30001), "Faturamento recusado pelo Supplier");
    Falha("SOLICITARBOLETOS", Variant(30003), "Boletos indisponíveis");
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001, 30003});
        f.btnEnvia->click();
        const auto log = Log(f);
        EXPECT_TRUE(Tem(log, "Faturamento recusado pelo Supplier"));
        EXPECT_TRUE(Tem(log, "Supplier Pay - Faturamento OK"));
        EXPECT_TRUE(Tem(log, "Boletos indisponíveis"));
    });
    EXPECT_EQ(Situacao(30001), "P");
    EXPECT_EQ(Situacao(30003), "A");
    EXPECT_EQ(Chamadas(), (std::vector<std::string>{"REVALIDARPREAUTORIZACAO 30001", "REVALIDARPREAUTORIZACAO 30003",
                                                    "ENVIARFATURAMENTO 30003"}))
        << "the refused note gets no slip request";
}

TEST_F(SupplierPayTest, CustomersOutsideTheServiceLogNothing)
{
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET FORMA_ANALISE_CREDITO = 1");
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30003});
        f.btnEnvia->click();
        for (const auto& l : Log(f))
            EXPECT_EQ(l.find("Supplier Pay"), std::string::npos) << l;
    });
    EXPECT_TRUE(Chamadas().empty());
}

TEST_F(SupplierPayTest, ACancelledNoteIsCancelledAtTheServiceOnce)
{
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SUPPLIER_CODIGO_TRANSACAO = 'SP-30003' WHERE SEQUENCIAL_PEDIDO = 30003");
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'C', DATA_CANCELAMENTO = SYSDATE WHERE ID_NOTA_FISCAL = 30003");
    NoConsole([&](TF_eDoc& f) {
        f.cancelarFaturamentoSupplierPay(30003);
        f.cancelarFaturamentoSupplierPay(30003);
        EXPECT_EQ(Log(f).back(), "Supplier Pay - Cancelamento Ok");
        Falha("CANCELARFATURAMENTO", Variant::Null(), "Serviço fora do ar");
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SUPPLIER_PAY_DATA_CANCELADA = NULL");
        EXPECT_THROW(f.cancelarFaturamentoSupplierPay(30003), std::runtime_error);
    });
    EXPECT_EQ(Chamadas(), std::vector<std::string>{"CANCELARFATURAMENTO 30003"});
    EXPECT_EQ(Situacao(30003), "P") << "a failed cancellation puts the note back in processing";
}
