/*
 * Checks how the console keeps a user's printer for the e-doc manager: the choice is loaded from
 * USUARIO_PREFERENCIAS on opening, goes into the TX2 text as an "impressora=" line and is written
 * back on closing. SetUp ties the database user to entity 3003, under which the preference is
 * stored. The tests therefore fix that row first and read it again after the console has closed. A
 * last test covers copying the access key to the clipboard.
 */
#include "tests/edoc/EDocFixture.h"

#include "platform/ui/Application.h"

using namespace platform::ui;
using platform::text::Variant;

class EDocImpressoraTest : public EDocTest {
protected:
    void SetUp() override
    {
        EDocTest::SetUp();
        const auto usuario = db->Execute("SELECT TRIM(USER) FROM DUAL").rows.at(0).at(0);
        // Employee rows already tied to this user go first, so that the user leads to entity 3003
        // alone.
        db->Execute("DELETE FROM TALVO_RH.FUNCIONARIO WHERE UPPER(USERNAME) = UPPER(:U)", {{"U", usuario}});
        db->Execute("INSERT INTO TALVO_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, ID_ENTIDADE) VALUES (3901, :U, 3003)",
                    {{"U", usuario}});
        // The list has an empty entry and a name with blanks around it. The box must still offer
        // exactly three names, the last one trimmed to "Zebra".
        db->Execute("UPDATE TALVO_NFE.PARAMETROS SET IMPRESSORAS_EDOC = 'Padrão eDoc;;HP Expedição; Zebra '");
    }
    std::vector<std::vector<Variant>> Preferencias()
    {
        return db->Execute("SELECT UTILIZA_IMPRESSAO_EDOC, IMPRESSORA, ID_ENTIDADE FROM TALVO.USUARIO_PREFERENCIAS "
                           "WHERE ID_ENTIDADE = 3003").rows;
    }
    // Builds the text of note 30001 without sending it, with the printer chosen at that moment, so
    // it can be called again after a change.
    std::vector<std::string> TX2(TF_eDoc& f)
    {
        TNFe nfe;
        nfe.id_nota = 30001;
        f.gerarTX2NFe(nfe);
        return nfe.NFe;
    }
};

TEST_F(EDocImpressoraTest, AUserWhoNeverChoseGetsTheManagersDefaultAndARowOnClosing)
{
    NoConsole([&](TF_eDoc& f) {
        EXPECT_FALSE(f.CheckUtilizaImpressaoEdoc->Checked());
        EXPECT_FALSE(f.ComboBoxImpressoras->Visible);
        EXPECT_EQ(f.impressoraSelecionada(), "");
        const auto linhas = TX2(f);
        EXPECT_TRUE(std::none_of(linhas.begin(), linhas.end(),
                                 [](const std::string& l) { return l.rfind("impressora=", 0) == 0; }));
    });
    const auto linhas = Preferencias();
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0][0].AsInteger(), 0);
    EXPECT_TRUE(linhas[0][1].IsNull());
    EXPECT_EQ(linhas[0][2].AsInteger(), 3003);
}

TEST_F(EDocImpressoraTest, TheStoredPrinterIsChosenAndTheFirstOneMeansTheManagersDefault)
{
    db->Execute("INSERT INTO TALVO.USUARIO_PREFERENCIAS (ID_USUARIO_PREFERENCIAS, UTILIZA_IMPRESSAO_EDOC, IMPRESSORA, "
                "ID_ENTIDADE) VALUES (3901, 1, 'HP Expedição', 3003)");
    NoConsole([&](TF_eDoc& f) {
        EXPECT_TRUE(f.CheckUtilizaImpressaoEdoc->Checked());
        EXPECT_EQ(f.ComboBoxImpressoras->Items, (std::vector<std::string>{"Padrão eDoc", "HP Expedição", "Zebra"}));
        EXPECT_EQ(f.ComboBoxImpressoras->ItemIndex(), 1);
        EXPECT_EQ(f.impressoraSelecionada(), "HP Expedição");
        const auto com = TX2(f);
        EXPECT_NE(std::find(com.begin(), com.end(), "impressora=HP Expedição"), com.end());
        f.ComboBoxImpressoras->select_item(0);
        EXPECT_EQ(f.impressoraSelecionada(), "");
        const auto sem = TX2(f);
        EXPECT_TRUE(std::none_of(sem.begin(), sem.end(),
                                 [](const std::string& l) { return l.rfind("impressora=", 0) == 0; }));
        // The last choice before closing is the one stored: index 2 is "Zebra".
        f.ComboBoxImpressoras->select_item(2);
    });
    const auto linhas = Preferencias();
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0][0].AsInteger(), 1);
    EXPECT_EQ(linhas[0][1].AsString(), "Zebra");
}

TEST_F(EDocImpressoraTest, TheAccessKeyOfTheListedNoteIsCopied)
{
    // Emptied first, so that a key left by something earlier cannot satisfy the final comparison.
    App().Clipboard.AsText.clear();
    const platform::ui::Owned<TF_eDoc> f(platform::ui::Create<TF_eDoc>(nullptr));
    driver.OnModal("F_eDoc", [&](Form&) {
        ASSERT_EQ(f->DBText4->Popup, f->ppChaveAcesso);
        ASSERT_EQ(f->DBText18->Popup, f->ppChaveAcesso);
        f->CopiarChaveAcesso1->click();
        f->Close();
    });
    f->gerenciarNFe(30002);
    EXPECT_EQ(App().Clipboard.AsText, Chave(30002));
}
