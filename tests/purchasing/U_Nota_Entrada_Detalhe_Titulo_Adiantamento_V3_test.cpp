/*
 * Takes supplier advances as payment of an imported NF-e through the picker that opens while the
 * document loads. Carrega answers the question, runs the test's own selection inside the open
 * picker, closes it and returns the import form. Picker and form share state:
 * Q_Titulo_Adiantamento on the form lists the advances still to be taken, and RxMTitulos ends up
 * with those taken or with the document's instalments. Messages raised by the picker's button are
 * therefore scripted inside the callback, just before the click.
 */
#include "tests/purchasing/ImportacaoXmlFixture.h"

#include "core/U_TALVO.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3.h"

#include <vector>

using namespace platform::ui;
using platform::text::Variant;

namespace {

// Four advances of the supplier's group on a note of 265.30: 200 and 100
// settled, 300 settled, 30 not settled.
class AdiantamentosV3Test : public ImportacaoXmlTest {
protected:
    void SetUp() override
    {
        ImportacaoXmlTest::SetUp();
        // The tests pick grid rows by position, and rows 1 to 4 follow this order. An advance
        // counts as settled when DATA_BAIXA is filled; AD-4 has it null.
        const struct {
            int sequencial;
            const char* numero;
            double valor;
            bool liquidado;
        } titulos[] = {{97851, "AD-1", 200, true},
                       {97852, "AD-2", 100, true},
                       {97853, "AD-3", 300, true},
                       {97854, "AD-4", 30, false}};
        for (const auto& t : titulos)
            db.Insert("TALVO_FIN.TITULO_PAGAR",
                      {{"SEQUENCIAL_TITULO_PAGAR", t.sequencial},
                       {"CODIGO_EMPRESA", 1},
                       {"CODIGO_FORNECEDOR", 97800},
                       {"NUMERO_TITULO", t.numero},
                       {"VALOR", t.valor},
                       {"ORIGEM", "A"},
                       {"DATA_VENCIMENTO", platform::text::EncodeDate(2026, 12, 20)},
                       {"SITUACAO_APROVACAO", "A"},
                       {"DATA_BAIXA", t.liquidado ? Variant(platform::text::EncodeDate(2026, 12, 1)) : Variant()}});
    }

    // Loads the NF-e answering yes and runs Escolha in the picker.
    platform::ui::Owned<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>
    Carrega(ScriptedDriver& Driver,
            const std::function<void(TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3&,
                                     TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&)>& Escolha)
    {
        // The modal handler holds the form and Escolha by reference. That is sound because it runs
        // inside CarregaDadosNotaFiscal, before this method returns.
        auto form = Importacao("nfe400_compra.xml", "NFE");
        Driver.ExpectMessage(MsgDlgType::Confirmation, U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::kPerguntaAdiantamentos,
                             mrYes);
        Driver.OnModal("F_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3", [&](Form& f) {
            auto& picker = dynamic_cast<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3&>(f);
            // The total to be covered, equal to the document's two instalments of 132,65.
            EXPECT_DOUBLE_EQ(picker.rVALOR_TOTAL, 265.30);
            Escolha(picker, *form);
            // Closing the picker lets the load continue, and only after that are the titles in the
            // form final.
            f.Close();
        });
        form->CarregaDadosNotaFiscal();
        Driver.Verify();
        return form;
    }

    static void Seleciona(TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3& Picker, std::initializer_list<int> Linhas)
    {
        // A selection with ssCtrl adds to the existing one, so the old rows are cleared first.
        // Rows count from 1.
        Picker.DBGrid1->ClearSelection();
        for (int linha : Linhas)
            Picker.DBGrid1->select_row(linha, ssCtrl);
    }

    static std::vector<std::string> Titulos(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Form)
    {
        // Writes each title as number, value, advance flag and key. An instalment of the document
        // has flag 0 and no key, so its text ends in a blank, as in "001 132,65 0 ".
        std::vector<std::string> linhas;
        auto& t = Form.RxMTitulos;
        for (t.First(); !t.Eof(); t.Next())
            linhas.push_back(t.FieldByName("NumeroDuplicata").AsString() + " " + t.FieldByName("Valor").AsString() +
                             " " + t.FieldByName("Adiantamento").AsString() + " " +
                             t.FieldByName("SequencialTitulo").AsString());
        return linhas;
    }
};

TEST_F(AdiantamentosV3Test, ThePickerRefusesWithoutAChoiceOrOverTheTotal)
{
    ScriptedDriver driver;
    auto form = Carrega(
        driver,
        [&](TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3& picker, TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& form) {
            EXPECT_EQ(picker.Caption, "Titulo Adiantamento");
            // The unsettled AD-4 is listed too; whether an advance is settled is checked only when
            // it is taken.
            EXPECT_EQ(form.Q_Titulo_Adiantamento.RecordCount(), 4);
            driver.ExpectMessage(MsgDlgType::Error, U_Nota_Entrada_Detalhe_Titulo_Adiantamento::kSelecioneTitulos);
            picker.btnAdicionaVencimento->Click();
            // 200 + 100 = 300 is over 265,30, so the action is refused as a whole and neither
            // advance is taken.
            Seleciona(picker, {1, 2});
            EXPECT_DOUBLE_EQ(picker.somaTitulosSelecionados(), 300);
            driver.ExpectMessage(MsgDlgType::Warning, U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::kSomaSuperior);
            picker.btnAdicionaVencimento->Click();
        });
    EXPECT_EQ(Titulos(*form), (std::vector<std::string>{"001 132,65 0 ", "002 132,65 0 "}))
        << "nothing taken: the document's instalments";
}

TEST_F(AdiantamentosV3Test, AdvancesThatMakeUpTheTotalToTheCentAreTakenWhole)
{
    // 0,04 + 265,22 + 0,04 is exactly 265,30 in decimal. The values are changed before the load,
    // so the picker reads them.
    const std::pair<int, double> abertos[] = {{97851, 0.04}, {97852, 265.22}, {97853, 0.04}};
    for (const auto& [titulo, valor] : abertos)
        db.Session().Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET VALOR = :V WHERE SEQUENCIAL_TITULO_PAGAR = :T",
                             {{"V", Variant(valor)}, {"T", Variant(titulo)}});
    ScriptedDriver driver;
    auto form = Carrega(
        driver,
        [&](TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3& picker, TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&) {
            Seleciona(picker, {1, 2, 3});
            // Compared exactly on purpose: EXPECT_DOUBLE_EQ tolerates a few units in the last
            // place and would let the binary excess through.
            EXPECT_EQ(picker.somaTitulosSelecionados(), 265.30) << "added in binary it is over 265,30";
            picker.btnAdicionaVencimento->Click();
        });
    EXPECT_EQ(Titulos(*form),
              (std::vector<std::string>{"AD-1 0,04 1 97851", "AD-2 265,22 1 97852", "AD-3 0,04 1 97853"}))
        << "the advances cover the note: no instalment";
}

TEST_F(AdiantamentosV3Test, ASingleAdvanceOverTheTotalIsTakenUpToIt)
{
    ScriptedDriver driver;
    auto form = Carrega(
        driver,
        [&](TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3& picker, TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& form) {
            // AD-3 alone is worth 300. Where two advances over the total are refused, a single one
            // is accepted and cut to 265,30.
            Seleciona(picker, {3});
            picker.btnAdicionaVencimento->Click();
            EXPECT_EQ(form.Q_Titulo_Adiantamento.RecordCount(), 3) << "the advance taken leaves the list";
        });
    EXPECT_EQ(Titulos(*form), (std::vector<std::string>{"AD-3 265,3 1 97853"}))
        << "the advance covers the note: no instalment";
}

TEST_F(AdiantamentosV3Test, AnUnsettledAdvanceStopsTheActionKeepingThoseBefore)
{
    ScriptedDriver driver;
    auto form = Carrega(
        driver,
        [&](TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3& picker, TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& form) {
            // 200 + 30 = 230 stays under the total, so the sum raises no objection. The rows are
            // taken in turn: AD-1 goes in, then AD-4 stops the action without undoing it.
            Seleciona(picker, {1, 4});
            driver.ExpectMessage(MsgDlgType::Error,
                                 U_Nota_Entrada_Detalhe_Titulo_Adiantamento::AdiantamentoNaoLiquidado("AD-4"));
            picker.btnAdicionaVencimento->Click();
            EXPECT_EQ(form.Q_Titulo_Adiantamento.RecordCount(), 3) << "reopened without the advance taken";
            EXPECT_TRUE(picker.DBGrid1->SelectedRows().empty());
            // Row 1 is AD-2 by now, because AD-1 has left the reopened list.
            Seleciona(picker, {1});
            picker.btnAdicionaVencimento->Click();
        });
    EXPECT_EQ(Titulos(*form), (std::vector<std::string>{"AD-1 200 1 97851", "AD-2 100 1 97852"}))
        << "the advances cover the note: no instalment";
    // A count of 2 would mean that the first action's key, 97851, had stayed in the list under the
    // same CHAVE.
    EXPECT_EQ(U_TALVO::PrimeiroValor({"SELECT COUNT(*) || ':' || MAX(NUMERO) "
                                      "FROM TALVO.CLAUSULA_IN WHERE CHAVE = 1"})
                  .AsString(),
              "1:97852")
        << "the key list holds the last action's advances";
}

} // namespace
