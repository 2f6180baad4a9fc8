/*
 * Tests the equipment history of an entry invoice: which assets a note may name, how its text is
 * stored and when its tab shows. The fixture builds invoice 910, locates it in the invoice list
 * and hands the list's query to the detail form before the history is opened. The dialog cases
 * register a modal script and the expected messages on a ScriptedDriver, trigger the dialog and
 * then call Verify. The saving cases also read the table back, so they cover both the screen
 * fields and the stored row.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "core/C_PesquisaGlobal.h"
#include "platform/db/Errors.h"
#include "platform/text/Strings.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Historico_Equipamento_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Custo_Historico.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Novo;
using platform::text::Variant;

namespace {

constexpr int kNotaHistoricoEquipamento = 910;

// The asset 1 reached by two distribution rows of the invoice, the asset 2 by none.
class HistoricoBemTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = 1"
                             " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
        db.Insert("TALVO_FIS.BEM", {{"CODIGO_BEM", 71}, {"ID_BEM", 1}, {"DESCRICAO", "Caldeira"}});
        db.Insert("TALVO_FIS.BEM", {{"CODIGO_BEM", 72}, {"ID_BEM", 2}, {"DESCRICAO", "Caldeira reserva"}});
        // Both rows name asset 1, so the search returns it twice. Asset 2 exists but has no row,
        // which makes it the one to refuse.
        for (int linha : {1, 2})
            db.Insert("TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA", {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", linha},
                                                              {"SEQUENCIAL_NOTA_ENTRADA", kNotaHistoricoEquipamento}, {"CODIGO_MATERIAL", 5},
                                                              {"VALOR", 50}, {"ID_BEM", 1}});
        Nota(kNotaHistoricoEquipamento, "A");
        lista = Lista();
        lista->Show();
        EXPECT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaHistoricoEquipamento)));
        // MainTable points into the list's query, so the invoice is located before the history
        // opens, and the list must live as long as the form uses it.
        F_Nota_Entrada_Detalhe_Novo->MainTable = &lista->Q_Nota_Entrada;
        Historico().AoMostrarCabecalho();
        Historico().AbreHistorico();
    }
    void TearDown() override
    {
        lista.reset();
        NotaEntradaTest::TearDown();
    }
    HistoricoBem& Historico() { return *F_Nota_Entrada_Detalhe_Novo->Financeiro->Historico; }

    Owned<TF_Nota_Entrada_Novo> lista;
};

}

TEST_F(HistoricoBemTest, OnlyAnAssetOfTheInvoicesItemsIsTakenAndTheWholeNoteStored)
{
    EXPECT_TRUE(Historico().TabSheetEquipamento->TabVisible);
    // The 18 characters repeated 28 times give 504, and the ending makes 508. The length is
    // counted in characters; in bytes it is larger, because á takes two.
    const std::string nota = platform::text::DupeString("Troca de válvula; ", 28) + "fim.";
    ASSERT_EQ(platform::text::Utf8Length(nota), 508);
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo", [&](Form& form) {
        auto& d = dynamic_cast<TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo&>(form);
        auto& linha = *d.MainTable;
        // Code 72 exists but has no distribution row, and a null code names no asset. Both abort
        // on leaving the field with ID_BEM still null, and they use up the two kBemInvalido
        // messages expected below.
        for (const Variant& codigo : {Variant(72), Variant::Null()}) {
            linha.FieldByName("CODIGO_BEM").SetValue(codigo);
            EXPECT_THROW(d.DBEdit4Exit(d.DBEdit4), platform::db::EAbort) << codigo.AsString();
            EXPECT_TRUE(linha.FieldByName("ID_BEM").IsNull());
        }
        linha.FieldByName("CODIGO_BEM").SetAsInteger(71);
        d.DBEdit4Exit(d.DBEdit4);
        EXPECT_EQ(linha.FieldByName("ID_BEM").AsInteger(), 1);
        EXPECT_EQ(linha.FieldByName("DESCRICAO").AsString(), "Caldeira");
        linha.FieldByName("OBSERVACOES").SetAsString(nota);
        d.Grava();
        // OBSERVACAO is a shortened copy of the note: 40 characters right after the save, but 50
        // once the query is reopened at the end of this test. OBSERVACOES keeps all 508.
        EXPECT_EQ(linha.FieldByName("OBSERVACAO").AsString(), platform::text::Copy(nota, 1, 40));
        form.Close();
    });
    driver.ExpectMessage(MsgDlgType::Information, kBemInvalido);
    driver.ExpectMessage(MsgDlgType::Information, kBemInvalido);
    Historico().F_Historico->NovoRegistro(Historico().Q_HistoricoEquip);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT ID_BEM || ':' || SEQUENCIAL_NOTA_ENTRADA FROM TALVO_MAT.HISTORICO_NOTA_EQUIPAMENTO"), "1:910");
    EXPECT_EQ(Valor("SELECT OBSERVACOES FROM TALVO_MAT.HISTORICO_NOTA_EQUIPAMENTO"), nota);
    Historico().AbreHistorico();
    EXPECT_EQ(Historico().Q_HistoricoEquip.FieldByName("OBSERVACAO").AsString(), platform::text::Copy(nota, 1, 50));
}

TEST_F(HistoricoBemTest, AnAssetOutsideTheItemsIsRefusedOnSavingAndNothingIsStored)
{
    db.Insert("TALVO_MAT.HISTORICO_NOTA_EQUIPAMENTO",
              {{"ID_HISTORICO_NOTA_EQUIPAMENTO", 50}, {"ID_BEM", 1}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaHistoricoEquipamento},
               {"OBSERVACOES", "Revisão"}});
    Historico().AbreHistorico();
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo", [&](Form& form) {
        auto& d = dynamic_cast<TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo&>(form);
        // The fields are set without running DBEdit4Exit, so the refusal has to come from the
        // check made on saving.
        d.MainTable->FieldByName("ID_BEM").SetAsInteger(2);
        d.MainTable->FieldByName("CODIGO_BEM").SetAsInteger(72);
        EXPECT_THROW(C_DetailGrid2::GravaRegistro(*d.MainTable, d.OnCommit), platform::db::EAbort);
        d.MainTable->Cancel();
        form.Close();
    });
    driver.ExpectMessage(MsgDlgType::Information, kBemSemLancamentos);
    Historico().b_ModificaHistClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT ID_BEM || ':' || OBSERVACOES FROM TALVO_MAT.HISTORICO_NOTA_EQUIPAMENTO"), "1:Revisão");
}

TEST_F(HistoricoBemTest, TheSearchOffersTheItemsAssetsOncePerRowAndTheChosenOneIsTaken)
{
    int oferecidas = 0;
    ScriptedDriver driver;
    driver.OnModal("F_PesquisaGlobal", [&](Form& form) {
        auto& pesquisa = dynamic_cast<TF_PesquisaGlobal&>(form);
        oferecidas = pesquisa.Query.RecordCount();
        pesquisa.B_OKClick(nullptr);
    });
    driver.OnModal("F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo", [&](Form& form) {
        auto& d = dynamic_cast<TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo&>(form);
        d.b_bemClick(d.b_bem);
        EXPECT_EQ(d.MainTable->FieldByName("ID_BEM").AsInteger(), 1);
        EXPECT_EQ(d.MainTable->FieldByName("CODIGO_BEM").AsInteger(), 71);
        d.MainTable->Cancel();
        form.Close();
    });
    Historico().F_Historico->NovoRegistro(Historico().Q_HistoricoEquip);
    driver.Verify();
    EXPECT_EQ(oferecidas, 2) << "the asset of two distribution rows, not the one of none";
}

TEST_F(HistoricoBemTest, TheTabShowsOnlyForACategoryThatAsksForTheEquipment)
{
    // AoMostrarCabecalho sets the tab's visibility, so it has to run again after the flag changes.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = 0");
    Historico().AoMostrarCabecalho();
    EXPECT_FALSE(Historico().TabSheetEquipamento->TabVisible);
}
