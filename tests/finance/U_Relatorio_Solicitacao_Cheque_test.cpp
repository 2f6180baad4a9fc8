/*
 * Drives the payable titles list through its cheque request button and checks which titles end up
 * with PEDIDO_CHEQUE = 1. The fixture stores three titles, sends the spooler's output to a
 * temporary file and opens the list. Each test selects rows, tells the scripted driver how the
 * print dialog is answered, and calls the click handler. The outcome is then read from the
 * database and from the printed file.
 */
#include "tests/core/CoreFixture.h"
#include "tests/finance/TituloPagarSupport.h"

#include "finance/U_Titulo_Pagar.h"
#include "platform/os/Files.h"
#include "platform/print/Port.h"
#include "platform/ui/ScriptedDriver.h"

#include <filesystem>

using namespace platform::ui;

namespace {

class SolicitacaoChequeTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        titulo_pagar_testing::Base(db);
        titulo_pagar_testing::FornecedorEParametros(db);
        for (int chave : {9501, 9502, 9503}) {
            db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", chave}, {"CODIGO_FORNECEDOR", 501}});
            titulo_pagar_testing::Completa(db, chave);
        }
        // The process id in the name keeps test processes running at the same time from writing to
        // one file.
        impresso = std::filesystem::temp_directory_path() / ("solicitacao_cheque_" + std::to_string(getpid()));
        // Spooler() hands out shared settings, so they are copied here before being changed and
        // put back in TearDown. Without that, later tests would print with this command.
        salvo = platform::print::Spooler();
        // With sh -c, the argument after the script becomes $0, so the path reaches the shell as
        // data and needs no escaping. The document arrives on standard input.
        platform::print::Spooler().document_command = {"/bin/sh", "-c", "cat > \"$0\"", impresso.string()};
        lista.reset(Create<TF_Titulo_Pagar>(nullptr));
        F_Titulo_Pagar = lista.get();
        lista->Show();
    }
    void TearDown() override
    {
        lista.reset();
        platform::print::Spooler() = salvo;
        std::filesystem::remove(impresso);
        CoreTest::TearDown();
    }
    // The keys marked as requested, in order.
    std::string Pedidos()
    {
        // LISTAGG over no rows gives null, which NVL turns into '-', so "none marked" is an
        // explicit value to compare.
        return db.Session()
            .Execute("SELECT NVL(LISTAGG(SEQUENCIAL_TITULO_PAGAR, ' ') WITHIN GROUP (ORDER BY SEQUENCIAL_TITULO_PAGAR), '-')"
                     "  FROM TALVO_FIN.TITULO_PAGAR WHERE PEDIDO_CHEQUE = 1")
            .rows.at(0).at(0).AsString();
    }
    void Seleciona(std::initializer_list<int> chaves) { titulo_pagar_testing::Seleciona(*lista, chaves); }

    std::filesystem::path impresso;
    platform::print::SpoolerSettings salvo;
    ScriptedDriver driver;
    Owned<TF_Titulo_Pagar> lista;
};

}

TEST_F(SolicitacaoChequeTest, APrintedRequestMarksEverySelectedTitle)
{
    ASSERT_EQ(lista->Q_TituloPagar.RecordCount(), 3);
    // Selected out of key order on purpose: Pedidos sorts by key, so the result reads "9501 9503",
    // and 9502 shows that an unselected title stays unmarked.
    Seleciona({9503, 9501});
    driver.ExpectPrint(true);
    lista->b_solicitacaoClick(lista->b_solicitacao);
    driver.Verify();
    EXPECT_EQ(Pedidos(), "9501 9503");
    EXPECT_EQ(platform::os::ReadBinaryFile(impresso).substr(0, 5), "%PDF-");
    EXPECT_EQ(lista->Q_TituloPagar.RecNo(), 1) << "back on the first row";
}

TEST_F(SolicitacaoChequeTest, ACancelledOrFailedPrintMarksNone)
{
    Seleciona({9502, 9503});
    driver.ExpectPrint(false);
    lista->b_solicitacaoClick(lista->b_solicitacao);
    // The fixture's command creates this file as soon as it runs, so its absence proves that
    // cancelling never reached the spooler.
    EXPECT_FALSE(std::filesystem::exists(impresso));
    // Reads the whole document and then exits with status 1, so what fails is the command's result
    // and not the writing to it.
    platform::print::Spooler().document_command = {"/bin/sh", "-c", "cat > /dev/null; exit 1"};
    driver.ExpectPrint(true);
    EXPECT_ANY_THROW(lista->b_solicitacaoClick(lista->b_solicitacao));
    driver.Verify();
    EXPECT_EQ(Pedidos(), "-");
}
