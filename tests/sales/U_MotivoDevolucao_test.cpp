/*
 * Drives the return-reason list and its record form by clicking their buttons, then checks both
 * the stored row and what the list shows. The fixture seeds one active and one inactive reason and
 * opens the list before each test. A test queues its OnModal handler before the click that opens
 * the record form, because the handler plays the user's part while that form is up.
 */
#include "tests/core/CoreFixture.h"

#include "platform/ui/ScriptedDriver.h"
#include "sales/U_MotivoDevolucao.h"
#include "sales/U_MotivoDevolucaoDetalhe.h"

#include <memory>

namespace {

using platform::ui::Form;

class MotivoDevolucaoTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db.Insert("TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA", {{"CODIGO_MOTIVO_DEVOLUCAO_VENDA", 1}, {"DESCRICAO", "Avaria"},
                                                       {"QUEBRA_PESO", 1}, {"CONFIRMAR_MOTIVO", 0}, {"ATIVO", 1}});
        db.Insert("TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA",
                  {{"CODIGO_MOTIVO_DEVOLUCAO_VENDA", 2}, {"DESCRICAO", "Antigo"}, {"ATIVO", 0}});
        // Recreated at 10 so that the next generated code is known and stays clear of the seeded
        // codes 1 and 2.
        db->Execute("DROP SEQUENCE TALVO_VEN.SQ_MOTIVO_DEVOLUCAO_VENDA");
        db->Execute("CREATE SEQUENCE TALVO_VEN.SQ_MOTIVO_DEVOLUCAO_VENDA START WITH 10");
        db.Insert("TALVO.USUARIO_DIREITO", {{"USERNAME", "OPERADOR"}, {"NO_INSERT", 0}, {"NO_UPDATE", 0}, {"NO_DELETE", 0}});
        lista.reset(new TF_MotivoDevolucao(nullptr));
        lista->Show();
    }
    void TearDown() override
    {
        // The list goes first, while the driver and the database set up by CoreTest still exist.
        lista.reset();
        driver.Verify();
        CoreTest::TearDown();
    }
    // Joins the first column of every row with commas, so rows 1 and 2 give "1,2" and no rows give
    // an empty string.
    std::string Coluna(const std::string& Sql)
    {
        std::string out;
        for (const auto& linha : db->Execute(Sql).rows) out += (out.empty() ? "" : ",") + linha.at(0).AsString();
        return out;
    }

    platform::ui::ScriptedDriver driver;
    std::unique_ptr<TF_MotivoDevolucao> lista;
};

TEST_F(MotivoDevolucaoTest, ANewReasonIsActiveConfirmedAndNoWeightBreak)
{
    driver.OnModal("F_MotivoDevolucaoDetalhe", [](Form& f) {
        auto& d = dynamic_cast<TF_MotivoDevolucaoDetalhe&>(f);
        EXPECT_FALSE(d.DBCheckBox1->ReadOnly);
        d.DBEdit2->set_text("Produto vencido");
        d.B_Grava->click();
    });
    lista->B_Novo->click();
    // Reads as code 10, the description, then weight break 0, confirm 1 and active 1; the handler
    // typed only the description, so the three flags come from the form.
    EXPECT_EQ(Coluna("SELECT CODIGO_MOTIVO_DEVOLUCAO_VENDA || DESCRICAO || QUEBRA_PESO || CONFIRMAR_MOTIVO || ATIVO "
                     "FROM TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA WHERE CODIGO_MOTIVO_DEVOLUCAO_VENDA = 10"),
              "10Produto vencido011");
    // The list shows it under the filter still chosen, with its descriptions.
    ASSERT_TRUE(lista->Q_MotivoDevolucao.Locate("CODIGO_MOTIVO_DEVOLUCAO_VENDA", platform::text::Variant(10.0)));
    EXPECT_EQ(lista->Q_MotivoDevolucao.FieldByName("DESCRICAO_CONFIRMAR").AsString(), "Sim");
    EXPECT_EQ(lista->Q_MotivoDevolucao.FieldByName("DESCRICAO_QUEBRA_PESO").AsString(), "Não");
}

TEST_F(MotivoDevolucaoTest, AWeightBreakReasonStaysOneAndTheFilterHolds)
{
    // Only the active "Avaria" passes the filter the list opens with.
    ASSERT_EQ(lista->Q_MotivoDevolucao.RecordCount(), 1);
    // The record form is made with the list, before any button, and serves every opening.
    auto* detalhe = lista->FindComponent("F_MotivoDevolucaoDetalhe");
    // Stops here on null, since the handler below compares its form with this pointer.
    ASSERT_NE(detalhe, nullptr);
    driver.OnModal("F_MotivoDevolucaoDetalhe", [detalhe](Form& f) {
        EXPECT_EQ(&f, detalhe);
        auto& d = dynamic_cast<TF_MotivoDevolucaoDetalhe&>(f);
        EXPECT_TRUE(d.DBCheckBox1->ReadOnly);
        d.B_Sair->click();
    });
    lista->B_Altera->click();
    // Switching the filter swaps the single row: "Antigo", seeded with ATIVO 0, replaces "Avaria".
    lista->rdgAtivos->SetItemIndex(1);
    ASSERT_EQ(lista->Q_MotivoDevolucao.RecordCount(), 1);
    EXPECT_EQ(lista->Q_MotivoDevolucao.FieldByName("DESCRICAO").AsString(), "Antigo");
    // An ordinary reason may become a weight-break one.
    driver.OnModal("F_MotivoDevolucaoDetalhe", [](Form& f) {
        auto& d = dynamic_cast<TF_MotivoDevolucaoDetalhe&>(f);
        EXPECT_FALSE(d.DBCheckBox1->ReadOnly);
        d.DBCheckBox1->check(true);
        d.B_Grava->click();
    });
    // Opens on "Antigo", the row left current by the filter, which is why the query below looks at
    // code 2.
    lista->B_Altera->click();
    EXPECT_EQ(Coluna("SELECT QUEBRA_PESO FROM TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA WHERE CODIGO_MOTIVO_DEVOLUCAO_VENDA = 2"), "1");
    EXPECT_EQ(lista->Q_MotivoDevolucao.FieldByName("DESCRICAO_QUEBRA_PESO").AsString(), "Sim");
}

}
