/*
 * Checks the rules behind bank slip layouts: the next order number, the field names a layout row
 * may use, and copying a type to another bank. The fixture stores type 50 at bank 237 with three
 * layout rows, and bank 399 as an empty destination. The functions of U_TipoCodBar are called
 * directly, while the last test goes through the copy dialog to see how a failure is reported and
 * undone.
 */
#include "tests/core/CoreFixture.h"

#include "core/U_TALVO.h"
#include "finance/U_TipoCodBar.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;

namespace {

class TipoCodBarTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 237}, {"NOME", "Bradesco"}});
        db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 399}, {"NOME", "HSBC"}});
        db.Insert("TALVO_FIN.TIPO_CODBAR",
                  {{"ID_TIPO_CODBAR", 50}, {"CODIGO_BANCO", 237}, {"DESCRICAO", "Boleto"}, {"CODIGO_BARRA_PADRAO", 1}});
        // Rows 1 and 2 have TIPO 0 and orders 1 and 2; row 3 has TIPO 1 and restarts at order 1.
        // Their positions, 1, 4 and 38, add up to 43, which the copy test uses as a checksum.
        Linha(1, 1, "CODIGO_BANCO", 1, 3, 0);
        Linha(2, 2, "MOEDA", 4, 1, 0);
        Linha(3, 1, "VALOR_DOCUMENTO", 38, 10, 1);
    }
    // Keys start at 101, clear of the low numbers the sequence hands out to copied rows.
    void Linha(int seq, int ordem, const char* campo, int posicao, int tamanho, int tipo)
    {
        db.Insert("TALVO_FIN.CONFIG_BOLETO", {{"SEQUENCIAL_CONFIG_BOLETO", 100 + seq}, {"ID_TIPO_CODBAR", 50},
                                              {"ORDEM", ordem}, {"DESCRICAO", campo}, {"NOME_CAMPO", campo},
                                              {"POSICAO", posicao}, {"TAMANHO", tamanho}, {"TIPO", tipo}});
    }
    double Numero(const std::string& sql) { return U_TALVO::AbreConsulta(sql)->Fields()[0].AsFloat(); }
};

}

TEST_F(TipoCodBarTest, NextOrderCountsOnlyBarcodeRowsOfTheType)
{
    // Type 50 has two rows of TIPO 0, so the next order is 3; its TIPO 1 row does not push this to
    // 4. Type 51 has no rows and starts at 1.
    EXPECT_EQ(U_TipoCodBar::ProximaOrdem(50), 3);
    EXPECT_EQ(U_TipoCodBar::ProximaOrdem(51), 1);
}

TEST_F(TipoCodBarTest, AnyColumnOfTheModalityTableButItsKeyAndLinksIsAFieldName)
{
    struct Caso {
        const char* nome;
        bool valido;
    };
    // A name passes only as the exact name of an allowed column. The three key and link columns
    // exist but are refused, and text with a quote is refused just like a column that does not
    // exist.
    const Caso casos[] = {{"VALOR_DOCUMENTO", true},
                          {"NOSSO_NUMERO", true},
                          {"CNPJ_CPF_FAVORECIDO", true},
                          {"CODIGO_RECEITA_TRIBUTO", true},
                          {"VALOR", true},
                          {"ID_TITULO_PAGAR_MODALIDADE", false},
                          {"SEQUENCIAL_TITULO_PAGAR", false},
                          {"ID_TIPO_CODBAR", false},
                          {"valor_documento' OR '1'='1", false},
                          {"NAO_EXISTE", false}};
    for (const auto& c : casos)
        EXPECT_EQ(U_TipoCodBar::CampoBoletoValido(c.nome), c.valido) << c.nome;
}

TEST_F(TipoCodBarTest, CopyCreatesANonStandardTypeWithNewKeysAtTheDestination)
{
    U_TipoCodBar::CopiaTipoCodBar(50, 399);
    const auto tipo =
        U_TALVO::AbreConsulta("SELECT ID_TIPO_CODBAR, DESCRICAO, CODIGO_BARRA_PADRAO FROM TALVO_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 399");
    ASSERT_EQ(tipo->RecordCount(), 1);
    EXPECT_NE(tipo->FieldByName("ID_TIPO_CODBAR").AsFloat(), 50);
    EXPECT_EQ(tipo->FieldByName("DESCRICAO").AsString(), "Boleto");
    // The source has 1 here, but the copy gets null, so copying never makes a second standard
    // type.
    EXPECT_TRUE(tipo->FieldByName("CODIGO_BARRA_PADRAO").IsNull());
    const std::string id = tipo->FieldByName("ID_TIPO_CODBAR").AsString();
    // The copied rows carry the destination bank and the new type's key; the position sum of 43
    // shows that their contents came along too.
    EXPECT_EQ(Numero("SELECT COUNT(1) FROM TALVO_FIN.CONFIG_BOLETO WHERE CODIGO_BANCO = 399 AND ID_TIPO_CODBAR = " + id), 3);
    EXPECT_EQ(Numero("SELECT SUM(POSICAO) FROM TALVO_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = " + id), 43);
}

TEST_F(TipoCodBarTest, CopyFailingAtItsThirdRowLeavesNothing)
{
    // The key the third copied row draws from the sequence is taken already: the whole copy is undone.
    db.Insert("TALVO_FIN.CONFIG_BOLETO", {{"SEQUENCIAL_CONFIG_BOLETO", 3}, {"ID_TIPO_CODBAR", 99}});
    // The dialog is created by hand so that the source type and bank can be set before ShowModal;
    // it is released with Free further down.
    TF_Copia_Config_Boleto* copia = Create<TF_Copia_Config_Boleto>(nullptr);
    copia->idTipoCodBarOrigem = 50;
    copia->codigoBancoOrigem = 237;
    ScriptedDriver driver;
    driver.OnModal("F_Copia_Config_Boleto", [](Form& form) {
        auto& dialogo = dynamic_cast<TF_Copia_Config_Boleto&>(form);
        // Bank 999 is not registered, so OK only warns. ModalResult stays mrNone, which keeps the
        // dialog open for a second try.
        dialogo.E_BancoDestino->set_text("999");
        dialogo.B_OK->click();
        EXPECT_EQ(dialogo.ModalResult, mrNone);
        // Bank 399 exists, so this attempt really starts copying and fails on the third row. The
        // dialog stays open again and has to be cancelled.
        dialogo.E_BancoDestino->set_text("399");
        dialogo.B_OK->click();
        EXPECT_EQ(dialogo.ModalResult, mrNone);
        dialogo.B_Cancela->click();
    });
    driver.ExpectMessage(MsgDlgType::Warning, "Banco Destino informado (999) não encontrado !\rInforme um Banco válido!");
    driver.ExpectMessage(MsgDlgType::Warning,
                         "Problemas ao Copiar Tipo. Processo Cancelado!\r\rORA-00001: unique constraint "
                         "(TALVO_FIN.CONFIG_BOLETO.SEQUENCIAL_CONFIG_BOLETO) violated");
    copia->ShowModal();
    driver.Verify();
    copia->Free();
    EXPECT_EQ(Numero("SELECT COUNT(1) FROM TALVO_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 399"), 0);
    // The three source rows plus the one inserted above to block the key: neither of the two rows
    // copied before the failure remains.
    EXPECT_EQ(Numero("SELECT COUNT(1) FROM TALVO_FIN.CONFIG_BOLETO"), 4);
    // The rollback must also close the transaction, or later work on this connection would
    // silently join it.
    EXPECT_FALSE(Database1().InTransaction());
}
