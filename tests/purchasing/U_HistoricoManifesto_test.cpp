/*
 * Opens the manifest history from the invoice list and checks which events it shows, in what order
 * and for which invoices. The fixture stores invoices and events before it shows the list, and a
 * helper clicks the grid cell that opens the history. The history form is examined inside the
 * scripted driver's modal handler, while it is open; one test creates the form on its own, without
 * the list.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_HistoricoManifesto.h"

using namespace platform::ui;
using platform::text::Variant;

namespace {

// Built to the 44 characters of an access key: 2 + 37 + 5.
const std::string kChaveHistoricoManifesto = "50" + std::string(37, '0') + "12345";

// An imported invoice with three events of its key, one of an unknown code, and one event of another key.
class HistoricoManifestoTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        Nota(901, "A", {{"CHAVE_ACESSO_NFE", Variant(kChaveHistoricoManifesto)}, {"IMPORTADA", Variant(1)}});
        Nota(902, "A", {{"CHAVE_ACESSO_NFE", Variant("50" + std::string(37, '0') + "99999")}});
        // The ages of 3, 1 and 2 days are out of step with the ids, so newest first must give
        // events 2, 3, 1 and cannot be mistaken for insertion order.
        Evento(1, kChaveHistoricoManifesto, "CC", 3, "ciência ok");
        Evento(2, kChaveHistoricoManifesto, "1", 1, "AUTORIZADA|confirmada");
        Evento(3, kChaveHistoricoManifesto, "Z", 2, "outro");
        Evento(4, "outra", "X", 0, "desacordo");
        // Created and shown after the rows are in, so that the list finds them when it opens.
        lista = Lista();
        lista->Show();
    }
    void TearDown() override
    {
        lista.reset();
        NotaEntradaTest::TearDown();
    }
    // DiasAtras counts back from today; a negative value dates the event in the future.
    void Evento(int Id, const std::string& Chave, const std::string& Tipo, int DiasAtras, const std::string& Retorno)
    {
        db.Insert("TALVO_NFE.HISTORICO_MANIFESTO",
                  {{"ID_HISTORICO_MANIFESTO", Id}, {"CHAVE_ACESSO", Chave}, {"EVENTO", Tipo},
                   {"DATA_EVENTO", platform::text::Today() - DiasAtras}, {"USUARIO", "OPERADOR"},
                   {"WEBSERVICE_RETORNO", Retorno}});
    }
    // Clicks the button of the "MDe" cell of the invoice's row.
    void ClicaMde(int Nota)
    {
        // The cell is addressed by its position among the visible columns, so the position is
        // looked up by field name and survives a change of layout.
        auto& grid = *lista->view_NotasEntrada;
        const auto colunas = grid.VisibleColumns();
        int mde = -1;
        for (size_t i = 0; i < colunas.size(); ++i)
            if (colunas[i].FieldName == "ULTIMO_EVENTO")
                mde = static_cast<int>(i);
        ASSERT_GE(mde, 0);
        // The row must be located first, because the click takes its number from the current
        // record.
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(Nota)));
        grid.click_button(lista->Q_Nota_Entrada.RecNo(), mde);
    }
    // Walks the dataset and reads the answer box at each record, which also shows that the box
    // follows the current row. It leaves the dataset at its end.
    static std::vector<std::string> Eventos(TF_HistoricoManifesto& f)
    {
        std::vector<std::string> linhas;
        for (f.Q_Historico.First(); !f.Q_Historico.Eof(); f.Q_Historico.Next())
            linhas.push_back(f.Q_Historico.FieldByName("DESCRICAO_EVENTO").AsString() + "|" + f.mmRetorno->Text());
        return linhas;
    }

    platform::ui::Owned<TF_Nota_Entrada_Novo> lista;
};

TEST_F(HistoricoManifestoTest, TheMdeCellOfAnImportedInvoiceShowsItsKeysEventsNewestFirstAndSynchronises)
{
    ScriptedDriver driver;
    driver.OnModal("F_HistoricoManifesto", [&](Form& f) {
        auto& historico = dynamic_cast<TF_HistoricoManifesto&>(f);
        EXPECT_EQ(historico.chave, kChaveHistoricoManifesto);
        EXPECT_EQ(historico.empresa, "1");
        EXPECT_TRUE(historico.B_Grava->Visible);
        EXPECT_FALSE(historico.B_Novo->Visible);
        // The unknown code "Z" keeps its row but has an empty description, hence "|outro". The
        // event of the other key is absent.
        EXPECT_EQ(Eventos(historico), (std::vector<std::string>{"Confirmação da Operação|AUTORIZADA|confirmada", "|outro",
                                                                "Ciência da Operação|ciência ok"}));
        // Added while the form is open and dated tomorrow, so it has to come first once the button
        // has read the events again.
        Evento(5, kChaveHistoricoManifesto, "OR", -1, "REJEITADA");
        historico.B_GravaClick(historico.B_Grava);
        ASSERT_EQ(historico.Q_Historico.RecordCount(), 4);
        historico.Q_Historico.First();
        EXPECT_EQ(historico.Q_Historico.FieldByName("DESCRICAO_EVENTO").AsString(), "Operação não Realizada");
        f.Close();
    });
    ClicaMde(901);
    driver.Verify();
}

TEST_F(HistoricoManifestoTest, AnInvoiceNeitherImportedNorConfirmedOffersNoHistory)
{
    ScriptedDriver driver;
    // Invoice 902 has a key but no IMPORTADA mark, so its cell offers no button to click.
    EXPECT_THROW(ClicaMde(902), platform::ui::EInvalidOperation) << "its cell shows no button";
    driver.Verify();
    EXPECT_TRUE(driver.Transcript().empty());
    ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(901)));
    for (const auto& coluna : lista->view_NotasEntrada->VisibleColumns()) {
        // On the imported invoice's row the button must appear in the event column and in no
        // other.
        EXPECT_EQ(coluna.ButtonShownOn(lista->Q_Nota_Entrada), coluna.FieldName == "ULTIMO_EVENTO") << coluna.FieldName;
        if (coluna.ShowButton) {
            EXPECT_EQ(coluna.ButtonHint, "Histórico de Manifesto");
        }
    }
}

TEST_F(HistoricoManifestoTest, AKeyWithoutEventsShowsAnEmptyGridAndAnswer)
{
    Owned<TF_HistoricoManifesto> historico(Create<TF_HistoricoManifesto>(nullptr));
    // The key is set on the query by hand before it is opened, since no invoice list passes one in
    // here.
    historico->Q_Historico.ParamByName("chave").SetAsString("sem eventos");
    historico->Q_Historico.Open();
    EXPECT_TRUE(historico->Q_Historico.IsEmpty());
    EXPECT_EQ(historico->mmRetorno->Text(), "");
}

}
