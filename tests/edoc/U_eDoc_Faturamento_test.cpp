/*
 * Bills demo manifest 102 through the database package and checks that the note number agrees in
 * the notes, the NF-e view, the console list, the TX2 lines and the receivable titles. A second
 * test gives the two item lines of note 30001 known ICMS-ST amounts and follows their sum into the
 * same view and TX2 text. Both prepare data with SQL first and then use the console form, since
 * what the form produces is compared with rows already read from the database.
 */
#include "tests/edoc/EDocFixture.h"

#include "billing/U_Faturamento_Faturar.h"

#include <map>

using platform::text::Variant;

namespace {

const int kRomaneio = 102;

}

// A demo manifest billed by the invoice package: every note it wrote reaches the console's view,
// its manifest list and its TX2 file under the number the note carries, and the billing run's
// titles follow that same number after the note was renumbered.
TEST_F(EDocTest, NotesOfABilledDemoManifestReachTheConsoleUnderTheNotesNumber)
{
    // A category with fiscal validity, whose notes' titles the run renumbers.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 2 WHERE SEQUENCIAL_ROMANEIO = :R",
                {{"R", Variant(kRomaneio)}});
    db->Execute("BEGIN TALVO_VEN.PKG_NOTA_SAIDA.FATURAMENTO(:R, TRUNC(SYSDATE)); END;", {{"R", Variant(kRomaneio)}});
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET IDENTIFICACAO_AMBIENTE_NFE = 1 WHERE CODIGO_EMPRESA = 1");
    // Shifting the numbers by 500 after billing makes them differ from those the titles were
    // created with, so the title check below depends on the AtualizaNumeroTitulos call that
    // follows.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET NOTA_SAIDA = NOTA_SAIDA + 500 WHERE SEQUENCIAL_ROMANEIO = :R",
                {{"R", Variant(kRomaneio)}});
    U_Faturamento::AtualizaNumeroTitulos(kRomaneio);

    const auto notas = db->Execute("SELECT ID_NOTA_FISCAL, NOTA_SAIDA, SEQUENCIAL_NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA "
                                   "WHERE SEQUENCIAL_ROMANEIO = :R ORDER BY 1",
                                   {{"R", Variant(kRomaneio)}}).rows;
    // With no notes the loops below would run zero times and prove nothing.
    ASSERT_FALSE(notas.empty());
    for (const auto& nota : notas) {
        const std::string numero = nota[1].AsString();
        const auto vista = db->Execute("SELECT NUMERO_DOCUMENTO, NOME_DEST FROM TALVO_NFE.VW_NFE2 WHERE ID_NOTA = :ID",
                                       {{"ID", nota[0]}}).rows;
        ASSERT_EQ(vista.size(), 1u) << nota[0].AsString();
        EXPECT_EQ(vista[0][0].AsString(), numero);
        EXPECT_FALSE(vista[0][1].IsNull());
        // Comparing one character more than the number includes the hyphen: for "3501" the first
        // five characters must be "3501-", so a title of 35012 does not match.
        for (const auto& titulo : db->Execute("SELECT NUMERO_TITULO FROM TALVO_FIN.TITULO_RECEBER "
                                              "WHERE SEQUENCIAL_NOTA_SAIDA = :N",
                                              {{"N", nota[2]}}).rows)
            EXPECT_EQ(titulo[0].AsString().substr(0, numero.size() + 1), numero + "-");
    }
    U_TALVO::InsereClausulaIn(14, Variant(kRomaneio));
    NoConsole([&](TF_eDoc& f) {
        // A note absent from the list yields an empty string from the map, so the comparison fails
        // for that note and the loop goes on.
        std::map<std::int64_t, std::string> listadas;
        for (f.Q_Romaneio.First(); !f.Q_Romaneio.Eof(); f.Q_Romaneio.Next())
            listadas[f.Q_Romaneio.FieldByName("ID_NOTA_FISCAL").AsInteger()] =
                f.Q_Romaneio.FieldByName("NUMERO_DOCUMENTO").AsString();
        for (const auto& nota : notas) {
            EXPECT_EQ(listadas[nota[0].AsInt64()], nota[1].AsString());
            // Only id_nota is filled in; the access key and the TX2 lines checked below come from
            // gerarTX2NFe.
            TNFe nfe;
            nfe.id_nota = static_cast<int>(nota[0].AsInt64());
            f.gerarTX2NFe(nfe);
            EXPECT_EQ(nfe.chave_acesso, Chave(nfe.id_nota));
            EXPECT_NE(std::find(nfe.NFe.begin(), nfe.NFe.end(), "nNF_B08=" + nota[1].AsString()), nfe.NFe.end())
                << U_eDoc::TextoLista(nfe.NFe);
        }
    });
}

// The note's ICMS-ST totals are the sums of its item lines, in the view and in the TX2's totals.
TEST_F(EDocTest, TheIcmsStTotalsOfANoteComeFromItsItems)
{
    // The update reaches both item lines, so the expected totals are 2 * 150.25 = 300.50 and 2 *
    // 18.03 = 36.06.
    db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET BASE_CALCULO_ICMS_ST = 150.25, VALOR_ICMS_ST = 18.03 "
                "WHERE SEQUENCIAL_NOTA_SAIDA = 30001");
    const auto vista = db->Execute("SELECT BASE_CALCULO_ICMS_ST, VALOR_ICMS_ST FROM TALVO_NFE.VW_NFE2 WHERE ID_NOTA = 30001")
                           .rows.at(0);
    const double base = 150.25 * 2;
    const double valor = 18.03 * 2;
    // Guards the factor 2 above: with another number of items the expected sums would be wrong.
    ASSERT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = 30001")
                  .rows[0][0].AsInt64(), 2);
    EXPECT_NEAR(vista[0].AsFloat(), base, 0.001);
    EXPECT_NEAR(vista[1].AsFloat(), valor, 0.001);
    NoConsole([&](TF_eDoc& f) {
        TNFe nfe;
        nfe.id_nota = 30001;
        f.gerarTX2NFe(nfe);
        // Each entry must equal a whole TX2 line, with a decimal point and two decimals.
        for (const char* linha : {"vBCST_W05=300.50", "vST_W06=36.06"})
            EXPECT_NE(std::find(nfe.NFe.begin(), nfe.NFe.end(), linha), nfe.NFe.end()) << linha;
    });
}
