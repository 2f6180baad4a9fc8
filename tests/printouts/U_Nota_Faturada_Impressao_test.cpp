/*
 * Tests how the billing window passes selected notes to a layout, and the queries and texts the
 * layouts build on. A recording layout, registered under the name the configuration points to,
 * takes the place of a real one: it copies what it was handed into globals that the tests read.
 * The list travels either as rows under key 0 of TALVO.CLAUSULA_IN or as a comma list in
 * clausula_in, depending on the company's branch. A second fixture adds agronomist, crop and
 * prescription rows for the prescription run. Later tests open the module's queries directly,
 * closing and reopening them after data changes.
 */
#include "NotaSaidaFixture.h"

#include "billing/U_Faturamento_Mensagem.h"
#include "billing/U_Numero_Nota.h"
#include "billing/U_Receituarios.h"
#include "core/C_PesquisaGlobal.h"
#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Keys.h"
#include "printouts/U_Nota_Faturada_Impressao.h"

#include <algorithm>
#include <stdexcept>

using namespace platform::ui;
using namespace U_Nota_Faturada_Impressao;

namespace {

// What the recording layout read of the hand-over, one entry per call.
struct Leitura {
    // A layout gets its notes through one of these two: the window's comma list or the rows under
    // key 0. The tests check that the other one is empty.
    std::string clausula_in, chave0;
    double numero_nota_inicial;
    int mudancasGrade;  // what a control over the notes had heard by then
};
// Globals, because the layout is a free function found by name and cannot reach the fixture. SetUp
// clears the list and the failure switch; mudancasGrade is zeroed by the test that uses it.
std::vector<Leitura> leituras;
int mudancasGrade = 0;
bool layoutFalha = false;

// Joins the numbers with commas as the rows come back; no rows give an empty string, which the
// tests use to show that key 0 was left alone.
std::string ChaveZero()
{
    auto q = U_TALVO::AbreConsulta("SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0");
    std::string out;
    for (; !q->Eof(); q->Next()) out += (out.empty() ? "" : ",") + q->FieldByName("NUMERO").AsString();
    return out;
}

}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_teste_grava_notas)
{
    // The caller passes the address of its form pointer, hence the cast to a pointer to a pointer
    // and the two dereferences.
    auto& F = **static_cast<TF_Nota_Faturada**>(VariavelFormulario);
    // Recorded before the failure switch is looked at, so a call that throws still leaves its
    // entry.
    leituras.push_back({F.clausula_in, ChaveZero(), F.numero_nota_inicial, mudancasGrade});
    if (layoutFalha) throw std::runtime_error("falha no leiaute");
}

namespace {

class ImpressaoNotasTest : public NotaSaidaTest {
protected:
    void SetUp() override
    {
        NotaSaidaTest::SetUp();
        leituras.clear();
        layoutFalha = false;
        // The duplicate layout's name is stored with blanks around it and still has to be found,
        // so the lookup must trim it. CONTROLA_FORMULARIO 0 keeps the first-number dialog away.
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET IMPRIME_NOTA_SAIDA = 'ex_teste_grava_notas',"
                    " IMPRIME_DUPLICATA = ' ex_teste_grava_notas ', CONTROLA_FORMULARIO = 0");
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_NFE = 0");
        db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET SERIE = '1', ESPECIE = 'NF'");
        // The user name ends up in the name of the NFe file checked further down.
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"NOME", "Operador"}, {"USERNAME", "OPERADOR"},
                                           {"CANCELAR_PEDIDO", 1}, {"ALTERAR_NOTA_SAIDA", 1}});
        Reabre();
    }
    // Replaces the window. What the window reads when it opens, such as the parameters, changes
    // for a test only after this call.
    void Reabre()
    {
        janela.reset(static_cast<TF_Nota_Faturada*>(U_nota_faturada::Cria(nullptr)));
        janela->Show();
    }
    // Ctrl-clicks the notes in this order; the last one clicked is the current row.
    void Seleciona(std::initializer_list<int> notas)
    {
        // Starts from an empty selection and adds row by row with Ctrl. A note that is not found
        // ends this helper alone, as ASSERT_TRUE returns from the function it stands in, and the
        // test goes on.
        janela->DBGrid1->ClearSelection();
        for (int nota : notas) {
            ASSERT_TRUE(janela->Q_Nota_Fiscal.Locate("SEQUENCIAL_NOTA_SAIDA", Variant(nota)));
            janela->DBGrid1->select_row(janela->Q_Nota_Fiscal.RecNo(), ssCtrl);
        }
    }
    void Imprime() { janela->b_imprime_nota->Click(); }
};

}

TEST(NotaFaturadaImpressaoRegras, RetRecPadsOnTheLeftAndNeverCuts)
{
    TNotaFaturadaImpressao impressao(nullptr);
    EXPECT_EQ(impressao.RetRec("12", 5), "   12");
    EXPECT_EQ(impressao.RetRec("123456", 4), "123456");
}

TEST(NotaFaturadaImpressaoRegras, NfeRunsHoldAtMostTwoHundredNotesInSelectionOrder)
{
    std::vector<int> notas;
    // Counting down from 450 makes selection order differ from numeric order. The runs are 200,
    // 200 and 50 notes, and the second begins with 450 - 200 = 250.
    for (int i = 450; i > 0; --i) notas.push_back(i);
    const auto lotes = LotesNFe(notas);
    ASSERT_EQ(lotes.size(), 3u);
    EXPECT_EQ(lotes[0].size(), 200u);
    EXPECT_EQ(lotes[1].size(), 200u);
    EXPECT_EQ(lotes[2], std::vector<int>(notas.begin() + 400, notas.end()));
    EXPECT_EQ(lotes[1].front(), 250);
    EXPECT_TRUE(LotesNFe({}).empty());
}

TEST_F(ImpressaoNotasTest, MeatNotesGoUnderKeyZeroInSelectionOrderWithoutTheNumberDialog)
{
    // 502 is clicked before 501, so a list sorted by number would fail.
    Seleciona({502, 501});
    Imprime();
    ASSERT_EQ(leituras.size(), 1u);
    EXPECT_EQ(leituras[0].clausula_in, "");
    EXPECT_EQ(leituras[0].chave0, "502,501");
    EXPECT_TRUE(driver.Transcript().empty());
    driver.Verify();
}

TEST_F(ImpressaoNotasTest, OtherBranchesHandOverACommaListAndSkipCancelledNotes)
{
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET RAMO_ATIVIDADE = 'OUTR'");
    Nota(510, 61, Variant::Null(), 10);
    Nota(503, 61, Variant::Null(), 10);
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE SEQUENCIAL_NOTA_SAIDA = 503");
    Reabre();
    // The cancelled 503 is selected between valid notes and must drop out without leaving a gap in
    // the comma list.
    Seleciona({501, 503, 502, 510});
    // The grid is suspended while the selection is walked: it hears the whole walk once.
    platform::db::DataSource espia(&janela->Q_Nota_Fiscal);
    // Zeroed after the spy is attached, so earlier changes do not count. Four selected rows
    // reported one by one would give more than the single change allowed below.
    mudancasGrade = 0;
    espia.OnDataChange = [](platform::db::DataSource&, platform::db::Field*) { ++mudancasGrade; };
    Imprime();
    ASSERT_EQ(leituras.size(), 1u);
    EXPECT_EQ(leituras[0].clausula_in, "501,502,510");
    EXPECT_EQ(leituras[0].chave0, "");
    EXPECT_LE(leituras[0].mudancasGrade, 1);
    EXPECT_EQ(janela->clausula_in, "501,502,510");
}

TEST_F(ImpressaoNotasTest, WithoutTheCurrentRowSelectedNothingPrints)
{
    Seleciona({501});
    // Locate moves the current row to 502 while the selection still holds just 501; printing
    // demands that the current row be selected too.
    janela->Q_Nota_Fiscal.Locate("SEQUENCIAL_NOTA_SAIDA", Variant(502));
    driver.ExpectMessage(MsgDlgType::Information, U_nota_faturada::kSelecioneNotas);
    EXPECT_THROW(Imprime(), platform::db::EAbort);
    EXPECT_TRUE(leituras.empty());
    driver.Verify();
}

TEST_F(ImpressaoNotasTest, AnUnknownLayoutIsReportedAndAFailingOnePropagates)
{
    // The window is not reopened, yet the new name counts: the layout's name is read at print
    // time.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET IMPRIME_NOTA_SAIDA = 'ex_nao_existe'");
    Seleciona({501});
    driver.ExpectMessage(MsgDlgType::Error, "Não foi possível executar a impressão da(s) nota(s)!");
    Imprime();
    driver.Verify();
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET IMPRIME_NOTA_SAIDA = 'ex_teste_grava_notas'");
    layoutFalha = true;
    Seleciona({501});
    try {
        Imprime();
        // Reached only when nothing was thrown; the handler below compares the error text, which
        // EXPECT_THROW alone would not do.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "falha no leiaute");
    }
    // One entry from two runs: the unknown name called no layout, and the failing layout recorded
    // itself before throwing.
    EXPECT_EQ(leituras.size(), 1u);
}

TEST_F(ImpressaoNotasTest, FormControlAsksTheFirstNumberAndChecksIt)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = 1");
    Reabre();
    struct Caso {
        double digitado;
        bool confirma;  // the question for a number other than the proposal
        const char* erro;
        bool imprime;
    };
    // The proposal is the highest note of series "1", species "NF" plus one: 103.
    const Caso casos[] = {{103, false, nullptr, true},
                          {150, true, nullptr, true},
                          {102, true, U_Nota_Faturada_Impressao::kNumeroExistente, false}};
    // Typing the proposed 103 raises no question. 150 differs and prints once confirmed. 102 is
    // confirmed as well but already exists, so the error follows the question and nothing prints.
    for (const auto& c : casos) {
        leituras.clear();
        // A driver of its own for each case keeps the scripted dialogs of one case from answering
        // the next.
        ScriptedDriver d;
        d.OnModal("TF_Numero_Nota", [&](Form& f) {
            auto& dialogo = static_cast<TF_Numero_Nota&>(f);
            EXPECT_EQ(dialogo.CurrencyEdit1->Value(), 103);
            dialogo.CurrencyEdit1->SetValue(c.digitado);
            dialogo.B_OK->Click();
        });
        if (c.confirma)
            d.ExpectMessage(MsgDlgType::Confirmation,
                            "A última Nota de Saída impressa foi a 103\rConfirma a Impressão da Nota de número: " +
                                platform::text::FloatToStr(c.digitado) + "?",
                            mrYes);
        if (c.erro) d.ExpectMessage(MsgDlgType::Error, c.erro);
        Seleciona({501});
        if (c.imprime) {
            Imprime();
            ASSERT_EQ(leituras.size(), 1u) << c.digitado;
            EXPECT_EQ(leituras[0].numero_nota_inicial, c.digitado);
        } else {
            EXPECT_THROW(Imprime(), platform::db::EAbort);
            EXPECT_TRUE(leituras.empty());
        }
        d.Verify();
    }
}

TEST_F(ImpressaoNotasTest, AFirstNumberThatIsNoNumberIsRefused)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = 1");
    Reabre();
    driver.OnModal("TF_Numero_Nota", [&](Form& f) {
        // The dialog hands its answer back as text in v_aux. Writing a word there and closing the
        // form without OK brings the non-numeric value to the check in the print run.
        janela->v_aux = "doze";
        f.Close();
    });
    driver.ExpectMessage(MsgDlgType::Warning, "Número Inválido!");
    Seleciona({501});
    EXPECT_THROW(Imprime(), platform::db::EAbort);
    EXPECT_TRUE(leituras.empty());
    driver.Verify();
}

TEST_F(ImpressaoNotasTest, ADivergentTitleSumStopsTheMeatPrintUnlessConfirmed)
{
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET CODIGO_PAIS = 55");
    // The relation links title 1 with note 501 and order 61, the order whose value the dialog
    // compares with the title's.
    db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER",
              {{"SEQUENCIAL_TITULO_RECEBER", 1}, {"SEQUENCIAL_NOTA_SAIDA", 501}, {"SEQUENCIAL_PEDIDO", 61}});
    struct Caso {
        int travar;
        const char* sim;  // the button pressed: "BitBtn3" or "BitBtn2"
        bool imprime;
    };
    // Without the lock the user may go on with BitBtn3 or stop with BitBtn2. With the lock BitBtn3
    // is hidden, and BitBtn2, with a new caption and moved to the left, stops the print.
    const Caso casos[] = {{0, "BitBtn3", true}, {0, "BitBtn2", false}, {1, "BitBtn2", false}};
    for (const auto& c : casos) {
        // An unset lock is no lock.
        db->Execute(c.travar ? "UPDATE TALVO_VEN.PARAMETROS SET TRAVAR_FAT_VALOR_DIVERGENTE = 1"
                             : "UPDATE TALVO_VEN.PARAMETROS SET TRAVAR_FAT_VALOR_DIVERGENTE = NULL");
        Reabre();  // the lock is the one of the parameters the window opened
        leituras.clear();
        ScriptedDriver d;
        d.OnModal("TF_Faturamento_Mensagem", [&](Form& f) {
            auto& m = static_cast<TF_Faturamento_Mensagem&>(f);
            EXPECT_EQ(m.Label1->Caption, "O Valor do Pedido 61 (R$ 1.001,50) não confere ");
            EXPECT_EQ(m.Label2->Caption, c.travar ? "com o valor do Título (R$ 300,00)!"
                                                  : "com o valor do Título (R$ 300,00)! Deseja continuar?");
            EXPECT_EQ(m.BitBtn3->Visible, c.travar == 0);
            EXPECT_EQ(m.BitBtn2->Caption, c.travar ? "&Sair" : "&Não");
            EXPECT_EQ(m.BitBtn2->Left, c.travar ? 240 : 320);
            static_cast<SpeedButton*>(m.FindComponent(c.sim))->Click();
        });
        Seleciona({501});
        if (c.imprime)
            Imprime();
        else
            EXPECT_THROW(Imprime(), platform::db::EAbort);
        EXPECT_EQ(leituras.size(), c.imprime ? 1u : 0u) << c.travar << c.sim;
        d.Verify();
    }
}

TEST_F(ImpressaoNotasTest, DuplicatasPutEverySelectedNoteUnderKeyOneWhateverItsState)
{
    driver.ExpectMessage(MsgDlgType::Information, kSelecioneDuplicatas);
    janela->DBGrid1->ClearSelection();
    EXPECT_THROW(janela->b_imprime_duplicata->Click(), platform::db::EAbort);
    // Unlike the note print, this one keeps cancelled notes, so 502 must appear under both keys
    // below.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE SEQUENCIAL_NOTA_SAIDA = 502");
    Reabre();
    // Set to true beforehand, so that the check further down proves the run resets it.
    janela->VerificouCondEspeciais = true;
    Seleciona({502, 501});
    U_Nota_Faturada_Impressao::b_imprime_duplicataClick(*janela);
    ASSERT_EQ(leituras.size(), 1u);
    EXPECT_EQ(leituras[0].chave0, "502,501");
    EXPECT_EQ(Lista("SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 1"), "502,501");
    EXPECT_FALSE(janela->VerificouCondEspeciais);
    // The last note clicked is the current row again after the run has walked the selection.
    EXPECT_EQ(janela->Q_Nota_Fiscal.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsInteger(), 501);
    driver.Verify();

    // Notes of another branch go to clausula_in alone: key 0 stays empty.
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET RAMO_ATIVIDADE = 'OUTR'");
    Reabre();
    Seleciona({502, 501});
    U_Nota_Faturada_Impressao::b_imprime_duplicataClick(*janela);
    ASSERT_EQ(leituras.size(), 2u);
    EXPECT_EQ(leituras[1].clausula_in, "502,501");
    EXPECT_EQ(leituras[1].chave0, "");
    // Still two numbers, not four: the second run replaced the rows of the first under key 1.
    EXPECT_EQ(Lista("SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 1"), "502,501");
}

TEST_F(ImpressaoNotasTest, HomologationWritesTheNfeTextAndPrintsTheForm)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_NFE = 1");
    Reabre();
    Seleciona({501, 502});
    // The file name is made of the first and last note number, 101 and 102, the user name, the
    // time 05/03/2024 14:07:09 written as digits, and the romaneio 40.
    driver.ExpectMessage(MsgDlgType::Information,
                         "Arquivo NFe_101-102_OPERADOR_05032024140709(Romaneio_40).txt gerado com sucesso!\rSalvo em: " +
                             pasta.string());
    Imprime();
    ASSERT_EQ(leituras.size(), 1u);
    // Both notes share one text file, and the layout still runs once.
    EXPECT_EQ(platform::os::ListFiles(pasta).size(), 1u);
    driver.Verify();
}

TEST(NotaFaturadaImpressaoRegras, PrescriptionTextsKeepElevenOrThirteenLinesAndSplitLongOnes)
{
    std::string quinze;
    for (int i = 1; i <= 15; ++i) quinze += "Linha " + std::to_string(i) + "\r\n";
    const auto manejo = LinhasReceituario(quinze, 11);
    // Fifteen lines against a limit of eleven: the text is cut after the eleventh line.
    ASSERT_EQ(manejo.size(), 11u);
    EXPECT_EQ(manejo.back(), "Linha 11");
    // A line holds 125 characters: 126 give a second line with the single b, while exactly 125
    // stay on one.
    const std::string longa = std::string(125, 'a') + "b";
    EXPECT_EQ(LinhasReceituario(longa, 13), (std::vector<std::string>{std::string(125, 'a'), "b"}));
    EXPECT_EQ(LinhasReceituario(std::string(125, 'c'), 13).size(), 1u);
    // Accents are removed, and a lone line feed breaks the line just like a carriage return with
    // line feed.
    EXPECT_EQ(LinhasReceituario("Aplicação\nsó de manhã", 13), (std::vector<std::string>{"Aplicacao", "so de manha"}));
}

namespace {

// Adds one agronomist, one crop, one pest and one prescription for product 300 to the print
// fixture. Order 61 names the crop and order 62 does not, so a run over both notes shows the
// emitting path and the refusal side by side. The rows are inserted after the base SetUp, which
// has already opened the window.
class ReceituarioTest : public ImpressaoNotasTest {
protected:
    void SetUp() override
    {
        ImpressaoNotasTest::SetUp();
        db.Insert("TALVO_AGR.AGRONOMO", {{"ID_AGRONOMO", 1}, {"NOME", "Ana Agronoma"}, {"ENDERECO", "Rua do Campo 10"},
                                         {"BAIRRO", "Centro"}, {"CIDADE", "DOURADOS"}, {"UF", "MS"},
                                         {"CPF", "123.456.789-09"}, {"CREA", "MS-1234"}, {"VISTO", "V-9"}});
        db.Insert("TALVO_AGR.AGRONOMO_ART", {{"ID_AGRONOMO_ART", 1}, {"ID_AGRONOMO", 1}, {"NUMERO_ART", "778899"},
                                             {"ENCERRADO", 0}});
        db.Insert("TALVO_AGR.CULTURA", {{"ID_CULTURA", 1}, {"DESCRICAO", "Soja"}});
        db.Insert("TALVO_AGR.PRAGA", {{"ID_PRAGA", 1}, {"NOME_COMUM", "Ferrugem asiática"}});
        std::string manejo;
        // Fifteen handling lines exceed the eleven a prescription keeps, and the recommendation
        // below runs 3 characters past 125, so both limits come into play.
        for (int i = 1; i <= 15; ++i) manejo += "Manejo linha " + std::to_string(i) + "\r\n";
        db.Insert("TALVO_AGR.RECEITUARIO",
                  {{"ID_RECEITUARIO", 1}, {"ID_PRAGA", 1}, {"ID_CULTURA", 1}, {"CODIGO_PRODUTO", 300}, {"DOSE", 0.5},
                   {"UNIDADE", "L"}, {"UNIDADE_AREA", "ha"}, {"NUMERO_APLICACOES", 2}, {"INTERVALO_SEGURANCA", 30},
                   {"FORMULACAO", "Suspensão concentrada"}, {"MODALIDADE_APLICACAO", "Terrestre"},
                   {"CONCENTRACAO", "200 g/L"}, {"EPOCA_APLICACAO", "Preventiva"}, {"MANEJO", manejo},
                   {"RECOMENDACAO", std::string(125, 'r') + "FIM"}});
        // The product sold by the unit: material 30, a box of one.
        db->Execute("UPDATE TALVO_VEN.PRODUTO SET CODIGO_MATERIAL = 30, QUANTIDADE_CAIXA = 1 WHERE SEQUENCIAL_PRODUTO = 3000");
        db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 61}, {"SEQUENCIAL_ITEM_PEDIDO", 1},
                                            {"SEQUENCIAL_PRODUTO", 3000}, {"ID_CULTURA", 1}});
        // No crop on this item, so note 502 of order 62 gets no prescription and its product is
        // named in the message.
        db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 62}, {"SEQUENCIAL_ITEM_PEDIDO", 1},
                                            {"SEQUENCIAL_PRODUTO", 3000}});
    }
    int Emissoes() { return static_cast<int>(Valor("SELECT COUNT(*) FROM TALVO_AGR.EMISSAO_RECEITUARIO").AsInt64()); }
};

}

TEST_F(ReceituarioTest, TheAgronomistIsAskedOnceAndOnlyNotesWithoutPrescriptionsAreEmitted)
{
    int buscas = 0;
    driver.OnModal("F_PesquisaGlobal", [&](Form& f) {
        ++buscas;
        std::vector<std::string> titulos;
        for (const auto& coluna : static_cast<TF_PesquisaGlobal&>(f).DBGrid1->Columns)
            titulos.push_back(coluna.Title);
        EXPECT_EQ(titulos, (std::vector<std::string>{"Nome", "Código", "CPF"}));
        static_cast<TF_PesquisaGlobal&>(f).B_OK->Click();
    });
    driver.ExpectMessage(MsgDlgType::Information, "As receitas para os produtos 300 não foram geradas porque não "
                                                  "possuem culturas no cadastro de pedidos !");
    int listas = 0;
    driver.OnModal("F_Receituarios", [&](Form& f) {
        ++listas;
        // Read while the list is open: note 501 has two items, each with its own issue, and 502
        // adds none.
        EXPECT_EQ(F_Receituarios->Q_ReceituarioB.RecordCount(), 2);
        f.Close();
    });
    Seleciona({501, 502});
    U_Nota_Faturada_Impressao::b_receituarioClick(*janela);
    EXPECT_EQ(buscas, 1);
    EXPECT_EQ(listas, 1);
    EXPECT_EQ(Emissoes(), 2);
    EXPECT_EQ(Lista("SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 1"), "501,502");
    driver.Verify();

    // A second run asks nobody for the note that has its prescriptions; a cancelled search emits nothing.
    ScriptedDriver d;
    // 502 still has no prescription, so the search opens once more and buscas rises to 2.
    d.OnModal("F_PesquisaGlobal", [&](Form& f) {
        ++buscas;
        static_cast<TF_PesquisaGlobal&>(f).B_Cancela->Click();
    });
    d.OnModal("F_Receituarios", [&](Form& f) { f.Close(); });
    Seleciona({502, 501});
    U_Nota_Faturada_Impressao::b_receituarioClick(*janela);
    EXPECT_EQ(buscas, 2);
    EXPECT_EQ(Emissoes(), 2);
    // After the cancelled search key 1 keeps just 501, the note that already had prescriptions; in
    // the first run it held both notes.
    EXPECT_EQ(Lista("SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 1"), "501");
    d.Verify();
}

TEST_F(ReceituarioTest, TheCropIsLookedUpOnTheOrderItemOfTheSameMaterialAndUnitBoxedByOne)
{
    // Note 502 sells product 301, a box of twelve of material 30; its order holds items of its own.
    db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 3001}, {"CODIGO_PRODUTO", 301}, {"CODIGO_MATERIAL", 30},
                                    {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"QUANTIDADE_CAIXA", 12}});
    // Shares material 30 and the box of one but is measured in CX, so it must not count as the
    // unit product of 301.
    db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 3002}, {"CODIGO_PRODUTO", 302}, {"CODIGO_MATERIAL", 30},
                                    {"CODIGO_UNIDADE_MEDIDA", "CX"}, {"QUANTIDADE_CAIXA", 1}});
    db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET SEQUENCIAL_PRODUTO = 3001 WHERE SEQUENCIAL_NOTA_SAIDA = 502");
    // The fixture's own item of order 62 has no crop and would influence each case, so it goes and
    // the cases put in their own items.
    db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 62");
    struct Caso {
        const char* nome;
        std::vector<std::pair<int, Variant>> itens;  // product and crop of the order's items
        const char* mensagem;                        // null: none
    };
    // The crop is taken from the order item of the unit product 300. In the first case it is
    // missing and the message names 301, the product sold. In the others 300 has its crop, and the
    // empty crop of the box or of the CX product changes nothing.
    const Caso casos[] = {
        {"unit product without crop", {{3000, Variant::Null()}},
         "As receitas para os produtos 301 não foram geradas porque não possuem culturas no cadastro de pedidos !"},
        {"unit product with crop, the box itself without", {{3000, 1}, {3001, Variant::Null()}}, nullptr},
        {"another unit without crop", {{3000, 1}, {3002, Variant::Null()}}, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 62");
        int item = 0;
        for (const auto& [produto, cultura] : c.itens)
            db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 62}, {"SEQUENCIAL_ITEM_PEDIDO", ++item},
                                                {"SEQUENCIAL_PRODUTO", produto}, {"ID_CULTURA", cultura}});
        ScriptedDriver d;
        if (c.mensagem)
            d.ExpectMessage(MsgDlgType::Information, c.mensagem);
        // Cancelling the search keeps the run from emitting, so note 502 is still without
        // prescriptions when the next case starts.
        d.OnModal("F_PesquisaGlobal", [](Form& f) { static_cast<TF_PesquisaGlobal&>(f).B_Cancela->Click(); });
        d.OnModal("F_Receituarios", [](Form& f) { f.Close(); });
        Seleciona({502});
        U_Nota_Faturada_Impressao::b_receituarioClick(*janela);
        d.Verify();
    }
}

TEST_F(ReceituarioTest, ABoxProductsPrescriptionIsTheOneOfItsUnitProductAndItsOrderItemsCrop)
{
    // Note 502 sells product 301, a box of twelve of material 30; its order names the unit product 300.
    db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 3001}, {"CODIGO_PRODUTO", 301}, {"CODIGO_MATERIAL", 30},
                                    {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"QUANTIDADE_CAIXA", 12}});
    db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET SEQUENCIAL_PRODUTO = 3001 WHERE SEQUENCIAL_NOTA_SAIDA = 502");
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET ID_CULTURA = 1 WHERE SEQUENCIAL_PEDIDO = 62");
    // Calls the package directly, without window or dialogs. The issue must find prescription 1,
    // which is written for product 300, although the note sells 301.
    db->Execute("BEGIN TALVO_AGR.PKG_EMISSAO_RECEITUARIO.IMPRIME_RECEITUARIO(1, 502); END;");
    EXPECT_EQ(Lista("SELECT DISTINCT ID_RECEITUARIO FROM TALVO_AGR.EMISSAO_RECEITUARIO"), "1");
    EXPECT_EQ(Emissoes(), static_cast<int>(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO"
                                                 " WHERE SEQUENCIAL_NOTA_SAIDA = 502").AsInt64()));
    // The list shows an issue only with the prescription of the sold box's unit product.
    db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 1}, {"NUMERO", 502}});
    auto& lista = F_Receituarios->Q_ReceituarioB;
    // The issues stay as they are; only the prescription's product is changed. With 300, the unit
    // product, every issue is listed; with 301, the box itself, the list is empty.
    for (const auto& [produto, linhas] : {std::pair{300, Emissoes()}, std::pair{301, 0}}) {
        db->Execute("UPDATE TALVO_AGR.RECEITUARIO SET CODIGO_PRODUTO = :P", {{"P", Variant(produto)}});
        lista.Close();
        lista.Open();
        EXPECT_EQ(lista.RecordCount(), linhas) << produto;
    }
}

TEST_F(ReceituarioTest, EachPrescriptionPrintsOnAPageOfItsOwn)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET ID_PROPRIEDADE_RURAL = 1 WHERE SEQUENCIAL_NOTA_SAIDA = 501");
    db.Insert("TALVO_AGR.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", 1}, {"NOME_PROPRIEDADE", "Fazenda Boa Vista"},
                                              {"ENDERECO", "Estrada do Cerrado km 12"}, {"CIDADE", "SIDROLANDIA"}});
    db->Execute("BEGIN TALVO_AGR.PKG_EMISSAO_RECEITUARIO.IMPRIME_RECEITUARIO(1, 501); END;");
    // Key 0 holds the numbers of prescription issues here, not of notes; the first two issues are
    // those of the two items of note 501.
    for (int emissao : {1, 2}) db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 0}, {"NUMERO", emissao}});
    auto& P = Impressao(*janela).RDReceituario;
    P.OpcoesPreview.Preview = true;
    // One set-up and one preview cover both prescriptions, which are told apart by page.
    driver.ExpectPrinterSetup(true);
    driver.ExpectPreview();
    F_Receituarios->Imprime_Receituario();
    driver.Verify();
    ASSERT_EQ(P.Paginas().size(), 2u);
    ConfereReferencia("receituario.txt", platform::print::DumpPages(P.Paginas()));
}

TEST_F(ReceituarioTest, ACancelledPrinterSetupPrintsNothing)
{
    db->Execute("BEGIN TALVO_AGR.PKG_EMISSAO_RECEITUARIO.IMPRIME_RECEITUARIO(1, 501); END;");
    db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 0}, {"NUMERO", 1}});
    driver.ExpectPrinterSetup(false);
    // The abort reaches the caller, and the print job must not be left open on the way out.
    EXPECT_THROW(U_Nota_Faturada_Impressao::Imprime_Receituario(*janela), platform::db::EAbort);
    EXPECT_FALSE(Impressao(*janela).RDReceituario.Aberto());
    driver.Verify();
}

TEST_F(ImpressaoNotasTest, AMeatNoteBodyMergesItsItemsWithItsTextLines)
{
    // The 150 characters are split at 130: 'Obs' and 127 dots in row 4, the remaining 20 dots in
    // row 5.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = RPAD('Obs', 150, '.') WHERE SEQUENCIAL_NOTA_SAIDA = 501");
    struct Desconto {
        const char* tipo;
        double percentual, valor;
    };
    // PR and CO become discount rows of type 2, IC gives row 11 and SP row 12; ES leaves no row in
    // the first query tested.
    for (const Desconto& d : {Desconto{"PR", 5, 10}, Desconto{"CO", 2, 4}, Desconto{"ES", 1, 2}, Desconto{"IC", 7, 14},
                              Desconto{"SP", 1.65, 3.3}})
        db.Insert("TALVO_MAT.NOTA_SAIDA_DESCONTO", {{"SEQUENCIAL_NOTA_SAIDA", 501}, {"TIPO", d.tipo},
                                                    {"PERCENTUAL", d.percentual}, {"VALOR", d.valor}});
    // Closes the query first so that reopening it reads the present data, and leaves it past the
    // last row. A missing total shows as nothing after the second bar.
    auto linhas = [&](platform::db::Query& Q) {
        Q.Close();
        Q.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsInteger(501);
        Q.Open();
        std::vector<std::string> out;
        for (; !Q.Eof(); Q.Next())
            out.push_back(Q.FieldByName("TIPO").AsString() + "|" + Q.FieldByName("DESCRICAO").AsString() + "|" +
                          Q.FieldByName("TOTAL_ITEM").AsString());
        return out;
    };
    auto& I = Impressao(*janela);
    const auto frig = linhas(I.Q_Item_Nota_Frig);
    const std::vector<std::string> esperado = {
        "1|Picanha resfriada|500", "1|Picanha resfriada|100", "2|DESCONTO PROMOCIONAL.....:     5.00%|10",
        "2|DESCONTO CONCEDIDO.......:     2.00%|4", "3|NUMERO DO LACRE..........:  L77|",
        "4|Obs" + std::string(127, '.') + "|", "5|" + std::string(20, '.') + "|", "11|ICMS DISPENSADO|",
        "12|Desconto Referente PIS Suframa: 1,65%|"};
    EXPECT_EQ(frig, esperado);
    EXPECT_EQ(I.Q_Item_Nota_Frig.FieldByName("QUANTIDADE_REGISTROS").AsInteger(), 9);
    // 500 + 100 for the items plus 10 + 4 for the two discount rows of type 2 make 614.
    EXPECT_EQ(I.Q_Item_Nota_Frig.FieldByName("TOTAL_PRODUTOS").AsFloat(), 614);
    // A product row carries its classification's NCM, the order's representative and no SUFRAMA discount.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 33 WHERE SEQUENCIAL_PEDIDO = 61");
    linhas(I.Q_Item_Nota_Frig);
    // The helper ran to the end, so the cursor has to go back to the first product row.
    I.Q_Item_Nota_Frig.First();
    EXPECT_EQ(I.Q_Item_Nota_Frig.FieldByName("CLASSIFICACAO_FISCAL").AsString(), "0201.30.00");
    EXPECT_EQ(I.Q_Item_Nota_Frig.FieldByName("CODIGO_REPRESENTANTE").AsInteger(), 33);
    EXPECT_FALSE(I.Q_Item_Nota_Frig.FieldByName("DESCONTO_SUFRAMA").IsNull());
    EXPECT_EQ(I.Q_Item_Nota_Frig.FieldByName("DESCONTO_SUFRAMA").AsFloat(), 0);
    // The variants print every discount but 'ES' and 'SF' among the discount lines.
    const auto brisamar = linhas(I.Q_Item_Nota_Brisamar);
    // PR, CO, IC and SP count here, hence 4; the previous query had only two such rows.
    EXPECT_EQ(std::count_if(brisamar.begin(), brisamar.end(), [](const std::string& l) { return l.rfind("2|", 0) == 0; }), 4);
    EXPECT_EQ(linhas(I.Q_Item_Nota_Geral).size(), brisamar.size());
}

TEST_F(ImpressaoNotasTest, RenumberingTheTitlesTouchesOnlyTheNotesTitlesOfItsOrder)
{
    // Replaces the part of the title number before the hyphen with the new number. Titles 1 and 2
    // match both the note and the order; title 3 does not and stays 55-3.
    auto& A = Impressao(*janela).Q_Atualiza_Titulo;
    A.ParamByName("nota").SetAsInteger(7001);
    A.ParamByName("sequencial_pedido").SetAsInteger(61);
    A.ParamByName("sequencial_nota_saida").SetAsInteger(501);
    A.ExecSQL();
    EXPECT_EQ(Lista("SELECT NUMERO_TITULO FROM TALVO_FIN.TITULO_RECEBER ORDER BY SEQUENCIAL_TITULO_RECEBER"),
              "7001-1,7001-2,55-3");
    EXPECT_EQ(Situacoes(), "501G101,502G102");
}

TEST_F(ImpressaoNotasTest, TheNotesTitlesAndIcmsSummaryAreReadyForTheLayouts)
{
    // Turns 55-1 into 101-1, and the others likewise, so that the titles bear the number of note
    // 501. The query then counts all three, title 3 included.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET NUMERO_TITULO = REPLACE(NUMERO_TITULO, '55', '101'),"
                " DATA_VENCIMENTO = TO_DATE('05/04/2024', 'DD/MM/YYYY')");
    db.Insert("TALVO_FIS.TRIBUTACAO_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 501}, {"CODIGO_TIPO_IMPOSTO", 1},
                                             {"CODIGO_TIPO_TRIBUTACAO", 1}, {"CODIGO_NATUREZA_OPERACAO", 5101},
                                             {"BASE_CALCULO", 100}, {"ALIQUOTA", 12}, {"IMPOSTO_DEBITADO", 12},
                                             {"OBSERVACOES", "Operação interna com redução de base"}});
    db.Insert("TALVO_FIS.TRIBUTACAO_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 501}, {"CODIGO_TIPO_IMPOSTO", 1},
                                             {"CODIGO_TIPO_TRIBUTACAO", 1}, {"CODIGO_NATUREZA_OPERACAO", 6101.5},
                                             {"BASE_CALCULO", 50}, {"ALIQUOTA", 7}, {"IMPOSTO_DEBITADO", 3.5}});
    auto& I = Impressao(*janela);
    auto abre = [](platform::db::Query& Q) {
        Q.Close();
        Q.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsInteger(501);
        Q.Open();
    };
    abre(I.Q_TituloNota);
    EXPECT_EQ(I.Q_TituloNota.FieldByName("TOTAL_TITULOS").AsInteger(), 3);
    EXPECT_EQ(I.Q_TituloNota.FieldByName("VALOR").AsFloat(), 300);
    EXPECT_EQ(I.Q_TituloNota.FieldByName("VENCIMENTO").AsString(), "05/04/2024");
    // The gross weight is the lots' weight plus each item's packing weight per unit.
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET PESO_EMBALAGEM = 0.5");
    abre(I.Q_PesoNota);
    const double liquido = Valor("SELECT SUM(L.PESO) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE L"
                                 "  JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO I ON I.ID_ITEM_SAIDA_PRODUTO = L.ID_ITEM_SAIDA_PRODUTO"
                                 " WHERE I.SEQUENCIAL_NOTA_SAIDA = 501").AsFloat();
    const double unidades =
        Valor("SELECT SUM(QUANTIDADE) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = 501").AsFloat();
    // With no units the packing weight would add nothing, and the gross weight check would prove
    // nothing.
    ASSERT_GT(unidades, 0);
    EXPECT_EQ(I.Q_PesoNota.FieldByName("PESO_LIQUIDO").AsFloat(), liquido);
    EXPECT_NEAR(I.Q_PesoNota.FieldByName("PESO_BRUTO").AsFloat(), liquido + 0.5 * unidades, 1e-9);
    // The number's head is compared trimmed: a blank before the suffix still names the note.
    Titulo(4, 61, Variant::Null(), "101 -4");
    // The new title is stored with a null note, so it cannot be matched through a note key and has
    // to be found by its number.
    abre(I.Q_TituloNota);
    EXPECT_EQ(I.Q_TituloNota.FieldByName("TOTAL_TITULOS").AsInteger(), 4);
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET VENCIMENTO_NOTA = 'A'");
    abre(I.Q_TituloNota);
    EXPECT_EQ(I.Q_TituloNota.FieldByName("VENCIMENTO").AsString(), "C/APRES.");
    // The item rows carry the items' IPI and fiscal classification; a product without a freight type is CIF.
    db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET ALIQUOTA_IPI_NFE = 5, VALOR_IPI_NFE = 2.5"
                " WHERE SEQUENCIAL_NOTA_SAIDA = 501");
    abre(I.Q_Item_Nota);
    for (const char* campo : {"NBM", "CLASSIFICACAO_FISCAL"})
        EXPECT_EQ(I.Q_Item_Nota.FieldByName(campo).AsString(), "0201.30.00") << campo;
    EXPECT_EQ(I.Q_Item_Nota.FieldByName("CODIGO_CLASSIFICACAO").AsInteger(), 1);
    EXPECT_EQ(I.Q_Item_Nota.FieldByName("ALIQUOTA_IPI").AsFloat(), 5);
    EXPECT_EQ(I.Q_Item_Nota.FieldByName("VALOR_IPI").AsFloat(), 2.5);
    EXPECT_EQ(I.Q_Item_Nota.FieldByName("TIPO_FRETE").AsInteger(), 1);
    // The summary lists each ICMS line once, a fractional operation code with its point.
    db.Insert("TALVO_FIS.TRIBUTACAO_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 501}, {"CODIGO_TIPO_IMPOSTO", 1},
                                             {"CODIGO_TIPO_TRIBUTACAO", 1}, {"CODIGO_NATUREZA_OPERACAO", 6101.5},
                                             {"BASE_CALCULO", 50}, {"ALIQUOTA", 7}, {"IMPOSTO_DEBITADO", 3.5}});
    // The row just added repeats the 6101.5 line in every column, and the result must still show
    // it once.
    abre(I.Q_Resumo);
    std::vector<std::string> linhas;
    for (; !I.Q_Resumo.Eof(); I.Q_Resumo.Next())
        linhas.push_back(I.Q_Resumo.FieldByName("CODIGO_NATUREZA_OPERACAO").AsString() + " " +
                         I.Q_Resumo.FieldByName("OBSERVACAO").AsString());
    // Sorted here, so the test does not depend on the order of the summary rows. The first text is
    // cut to its first 20 characters; a missing one leaves just the code and a blank.
    std::sort(linhas.begin(), linhas.end());
    EXPECT_EQ(linhas, (std::vector<std::string>{"5101 Operação interna com", "6101.5 "}));
}

TEST_F(ImpressaoNotasTest, TheItemRowsNumberTheProductsFreightTypeAndTheFreightIsThePriceOfTheCustomersTown)
{
    auto& I = Impressao(*janela);
    auto abre = [](platform::db::Query& Q, const char* Parametro) {
        Q.Close();
        Q.ParamByName(Parametro).SetAsInteger(501);
        Q.Open();
    };
    // A product without a freight type counts as C and gives 1; F gives 2 and S gives 3.
    const struct {
        Variant tipo;
        int numero;
    } tipos[] = {{Variant::Null(), 1}, {Variant("C"), 1}, {Variant("F"), 2}, {Variant("S"), 3}};
    for (const auto& t : tipos) {
        // Null has to be written as a bare word; in quotes it would be the text 'NULL'.
        db->Execute("UPDATE TALVO_VEN.PRODUTO SET TIPO_FRETE = " + (t.tipo.IsNull() ? std::string("NULL") : "'" + t.tipo.AsString() + "'"));
        for (auto* q : {&I.Q_Item_Nota, &I.Q_Item_Nota_MetodoC, &I.Q_Item_Nota_Frig, &I.Q_Nota_Farinha}) {
            abre(*q, q == &I.Q_Item_Nota_Frig ? "SEQUENCIAL_NOTA_SAIDA" : "sequencial_nota_saida");
            EXPECT_EQ(q->FieldByName("TIPO_FRETE").AsInteger(), t.numero) << q->Name() << " " << t.tipo.AsString();
        }
    }
    // One row per ICMS rate and freight type of the items, with the items' value by weight.
    EXPECT_EQ(I.Q_Nota_Farinha.RecordCount(), 2) << "the two items have rates of their own";
    // Equal rates merge the two rows into one; that row then counts both items and sums unit price
    // times weight, not times quantity.
    db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET ALIQUOTA_ICMS_NFE = 12");
    abre(I.Q_Nota_Farinha, "sequencial_nota_saida");
    EXPECT_EQ(I.Q_Nota_Farinha.RecordCount(), 1);
    EXPECT_EQ(I.Q_Nota_Farinha.FieldByName("ALIQUOTA").AsFloat(), 12);
    EXPECT_EQ(I.Q_Nota_Farinha.FieldByName("CONTADOR").AsInteger(),
              Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = 501").AsInteger());
    EXPECT_EQ(I.Q_Nota_Farinha.FieldByName("TOTAL").AsString(),
              Valor("SELECT SUM(VALOR_UNITARIO * PESO) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = 501")
                  .AsString());

    // The customer's postal code lies in town 2; prices of another town or company do not count.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET ALIQUOTA_FRETE = 12");
    // Company 1 and town 2 are the ones that count. Price 1 is for type 2; price 2 has no type and
    // serves as type 1. Prices 3 and 4 are also of type 1 but belong to another town or company,
    // so a missing filter would show up as 999, 777 or extra rows.
    const struct {
        int id, empresa, cidade;
        Variant tipo;
        double valor;
    } precos[] = {{1, 1, 2, Variant(2), 80}, {2, 1, 2, Variant::Null(), 50}, {3, 1, 1, Variant(1), 999},
                  {4, 2, 2, Variant(1), 777}};
    for (const auto& p : precos)
        db.Insert("TALVO_PEC.PRECO_FRETE", {{"ID_PRECO_FRETE", p.id}, {"CODIGO_EMPRESA", p.empresa},
                                            {"CODIGO_CIDADE", p.cidade}, {"TIPO_FRETE", p.tipo}, {"VALOR_FRETE", p.valor}});
    const struct {
        const char* tipo;
        double frete;  // 0: no row
    } casos[] = {{"1", 50}, {"2", 80}, {"3", 0}, {"", 0}};
    // Type 3 has no price and an empty type matches nothing; both must give an empty result rather
    // than a row without a price.
    for (const auto& c : casos) {
        I.Q_Frete.Close();
        I.Q_Frete.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsInteger(501);
        I.Q_Frete.ParamByName("TIPO_FRETE").SetAsString(c.tipo);
        I.Q_Frete.Open();
        ASSERT_EQ(I.Q_Frete.IsEmpty(), c.frete == 0) << c.tipo;
        if (c.frete == 0)
            continue;
        EXPECT_EQ(I.Q_Frete.RecordCount(), 1) << c.tipo;
        EXPECT_EQ(I.Q_Frete.FieldByName("FRETE").AsFloat(), c.frete) << c.tipo;
        EXPECT_EQ(I.Q_Frete.FieldByName("TIPO_FRETE").AsString(), c.tipo);
        EXPECT_EQ(I.Q_Frete.FieldByName("ALIQUOTA_ICMS").AsFloat(), 12);
        EXPECT_EQ(I.Q_Frete.FieldByName("CODIGO_CLIENTE").AsInteger(), 77);
    }
}

TEST_F(ImpressaoNotasTest, ObservationsComeFromTheProductsIcmsGroupAtTheDestinationThenFromTheNote)
{
    // All products join ICMS group 7. The state leads to a region, and category 3, group and
    // region together select the observation: region 2 for SP, region 5 for MS.
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET SEQUENCIAL_GRUPO_ICMS = 7");
    db.Insert("TALVO_MAT.ESTADO", {{"UF", "SP"}, {"NOME", "São Paulo"}, {"CODIGO_REGIAO_UF", 2}});
    db.Insert("TALVO_MAT.ESTADO", {{"UF", "MS"}, {"NOME", "Mato Grosso do Sul"}, {"CODIGO_REGIAO_UF", 5}});
    for (auto [regiao, observacao] : {std::pair{2, "Isento conforme\r\nconvênio"}, std::pair{5, "ICMS diferido"}})
        db.Insert("TALVO_VEN.ITEM_GRUPO_ICMS", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 3}, {"SEQUENCIAL_GRUPO_ICMS", 7},
                                                {"DESTINO", regiao}, {"OBSERVACAO", observacao}});
    auto& I = Impressao(*janela);
    auto linhas = [](platform::db::Query& Q, const char* parametro) {
        Q.Close();
        Q.ParamByName(parametro).SetAsInteger(501);
        Q.Open();
        std::vector<std::string> texto;
        for (Q.First(); !Q.Eof(); Q.Next())
            texto.push_back(Q.FieldByName("OBSERVACAO").AsString());
        return texto;
    };
    // This query drops the line break altogether, which joins the two words, and then lists the
    // note's own observation.
    EXPECT_EQ(linhas(I.Q_Observacao, "sequencial_nota_saida"),
              (std::vector<std::string>{"Isento conformeconvênio", "Conferir na entrega"}));
    // This one puts the group number in front and keeps the line feed, but leaves out the note's
    // observation; Q_Obs_Pexor has both.
    EXPECT_EQ(linhas(I.Q_Obs_Pexa, "SEQ_NOTA"), std::vector<std::string>{"(7) Isento conforme\nconvênio"});
    EXPECT_EQ(linhas(I.Q_Obs_Pexor, "SEQ_NOTA"),
              (std::vector<std::string>{"(7) Isento conforme\nconvênio", "Conferir na entrega"}));
    // A product whose PIS and COFINS were paid in advance adds the notice once per note.
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET SUBSTITUICAO_PIS_COFINS = 1");
    EXPECT_EQ(linhas(I.Q_Obs_Pexor, "SEQ_NOTA"),
              (std::vector<std::string>{"(7) Isento conforme\nconvênio",
                                        "* Pis e Cofins recolhido antecipado conf. Lei 10.147/00",
                                        "Conferir na entrega"}));
    // A product that retains ICMS-ST adds one line with the base and the value it retained on the note.
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET SUBSTITUICAO_PIS_COFINS = NULL");
    db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET BASE_CALCULO_ICMS_ST = 1200.5, VALOR_ICMS_ST = 216.09"
                " WHERE SEQUENCIAL_NOTA_SAIDA = 501");
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET SUBSTITUICAO_RETENCAO = 1 WHERE SEQUENCIAL_PRODUTO ="
                " (SELECT MIN(SEQUENCIAL_PRODUTO) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = 501)");
    // The note's two items of product 300 add up: 2 x 1.200,50 and 2 x 216,09.
    EXPECT_EQ(linhas(I.Q_Obs_Pexor, "SEQ_NOTA"),
              (std::vector<std::string>{"(7) Isento conforme\nconvênio", "Conferir na entrega",
                                        "PRODUTO 300 Picanha resfriada  B.C.S.T.: 2.401,00    ICMS ST RETIDO: 432,18"}));
    // A note delivered to a rural property takes the observation of the property's state.
    db.Insert("TALVO_AGR.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", 1}, {"ID_ENTIDADE", 10}, {"UF", "MS"}});
    // Until now the texts were those of region 2, so region 5's text proves that the property's
    // state takes precedence.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET ID_PROPRIEDADE_RURAL = 1 WHERE SEQUENCIAL_NOTA_SAIDA = 501");
    EXPECT_EQ(linhas(I.Q_Observacao_MetodoC, "sequencial_nota_saida"), std::vector<std::string>{"ICMS diferido"});
}

// The item rows carry their ICMS group's substitution data at the destination and the ICMS-ST
// value it gives: 200,50 x 1,3 x 0,9 x 18 % - 200,50 x 12 % = 18,1653, so 18,17; none without
// a substituting situation.
TEST_F(ImpressaoNotasTest, TheOrderItemRowsCarryTheIcmsGroupsSubstitutionAndItsValue)
{
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET SEQUENCIAL_GRUPO_ICMS = 7");
    // 2 x 100,25 = 200,50 for each item, the value the formula above starts from.
    db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET QUANTIDADE = 2, VALOR_UNITARIO = 100.25, DESCONTO = 0"
                " WHERE SEQUENCIAL_NOTA_SAIDA = 501");
    db.Insert("TALVO_MAT.ESTADO", {{"UF", "SP"}, {"NOME", "São Paulo"}, {"CODIGO_REGIAO_UF", 2}});
    // The margin of 30 makes the factor 1,3 and the reduction of 10 makes 0,9. So 200,50 x 1,3 =
    // 260,65, x 0,9 = 234,585, and 18 % of that is 42,2253; less 24,06, which is 12 % of 200,50,
    // leaves 18,1653.
    db.Insert("TALVO_VEN.ITEM_GRUPO_ICMS", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 3}, {"SEQUENCIAL_GRUPO_ICMS", 7},
                                            {"DESTINO", 2}, {"CODIGO_SITUACAO_TRIBUTARIA", "010"}, {"ALIQUOTA", 12},
                                            {"MARGEM_LUCRO", 30}, {"REDUCAO_SUBSTITUICAO", 10},
                                            {"ANULACAO_PROPORCIONAL", 0}, {"ICMS_INTERNO", 18}});
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "010"}, {"SUBSTITUICAO_TRIBUTARIA", 1}});
    auto& I = Impressao(*janela);
    struct Caso {
        int substituicao;
        double valor;
    };
    for (const Caso& c : {Caso{1, 18.17}, Caso{0, 0}}) {
        // The flag is all that changes between the cases, so the value must fall to 0 while
        // margin, reduction and rates stay on the row.
        db->Execute("UPDATE TALVO_FIS.SITUACAO_TRIBUTARIA SET SUBSTITUICAO_TRIBUTARIA = :S", {{"S", Variant(c.substituicao)}});
        I.Q_Item_Pedido.Close();
        I.Q_Item_Pedido.ParamByName("SEQ_NOTA").SetAsInteger(501);
        I.Q_Item_Pedido.Open();
        int itens = 0;
        for (; !I.Q_Item_Pedido.Eof(); I.Q_Item_Pedido.Next()) {
            // Rows without an item id are not item rows and are passed over.
            if (I.Q_Item_Pedido.FieldByName("ID_ITEM_SAIDA_PRODUTO").AsFloat() == 0)
                continue;
            ++itens;
            EXPECT_EQ(I.Q_Item_Pedido.FieldByName("VALOR_TOTAL_PRODUTO").AsFloat(), 200.5);
            EXPECT_EQ(I.Q_Item_Pedido.FieldByName("CODIGO_ICMS").AsInteger(), 7);
            EXPECT_EQ(I.Q_Item_Pedido.FieldByName("MARGEM_LUCRO").AsFloat(), 30);
            EXPECT_EQ(I.Q_Item_Pedido.FieldByName("REDUCAO_SUBSTITUICAO").AsFloat(), 10);
            EXPECT_EQ(I.Q_Item_Pedido.FieldByName("ANULACAO_PROPORCIONAL").AsFloat(), 0);
            EXPECT_EQ(I.Q_Item_Pedido.FieldByName("ICMS_INTERNO").AsFloat(), 18);
            EXPECT_EQ(I.Q_Item_Pedido.FieldByName("SUBSTITUICAO_TRIBUTARIA").AsInteger(), c.substituicao);
            // Compared as text, so a value not rounded to two decimals would fail.
            EXPECT_EQ(I.Q_Item_Pedido.FieldByName("VALOR_SUBSTITUICAO").AsString(),
                      platform::text::FloatToStr(c.valor)) << c.substituicao;
        }
        // Without this an empty result would pass, as the checks in the loop would not run.
        EXPECT_GT(itens, 0);
    }
    // A box of twelve takes its fiscal data from the box of one of the same material.
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET CODIGO_MATERIAL = 55, QUANTIDADE_CAIXA = 12, SEQUENCIAL_GRUPO_ICMS = 8"
                " WHERE SEQUENCIAL_PRODUTO = 3000");
    // Product 301 is the box of one of material 55, with group 7 and classification 2. The product
    // sold, 300, itself points to group 8, for which the test has inserted no group row.
    db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 3001}, {"CODIGO_PRODUTO", 301}, {"CODIGO_MATERIAL", 55},
                                    {"QUANTIDADE_CAIXA", 1}, {"SEQUENCIAL_GRUPO_ICMS", 7}, {"ID_CLASSIFICACAO_FISCAL", 2}});
    db.Insert("TALVO_FIS.CLASSIFICACAO_FISCAL", {{"ID_CLASSIFICACAO_FISCAL", 2}, {"CODIGO_NCM", "0201.30.99"}});
    I.Q_Item_Pedido.Close();
    I.Q_Item_Pedido.Open();
    ASSERT_FALSE(I.Q_Item_Pedido.IsEmpty());
    // The row keeps the code of the product sold, while group, rate and classification come from
    // 301.
    EXPECT_EQ(I.Q_Item_Pedido.FieldByName("CODIGO_PRODUTO").AsInteger(), 300);
    EXPECT_EQ(I.Q_Item_Pedido.FieldByName("CODIGO_ICMS").AsInteger(), 7);
    EXPECT_EQ(I.Q_Item_Pedido.FieldByName("ALIQUOTA_ICMS").AsFloat(), 12);
    EXPECT_EQ(I.Q_Item_Pedido.FieldByName("CLASSIFICACAO_FISCAL").AsString(), "0201.30.99");
}
