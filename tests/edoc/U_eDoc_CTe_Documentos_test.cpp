/*
 * Checks the documents printed for a transport trip and its CT-e: freight letters, fuel orders,
 * contracts, declarations and the commitment term, with the rules on who may print what and how
 * often. The first fixture opens the console on demo trip 58100, ticks CT-e, and answers the
 * previews and the reprint question with handlers queued beforehand. Report texts are captured
 * while a preview is open and compared with the printing rows in the database. The second fixture
 * opens the documents dialog on top of that console and records the files handed to the shell.
 * Handlers and expected messages must be queued before the step that triggers them, in the order
 * in which the windows appear.
 */
#include "tests/edoc/EDocFixture.h"
#include "tests/edoc/FakeManagerEDocCTe.h"

#include "core/U_Preview.h"
#include "edoc/U_ImprimeDocumento.h"
#include "edoc/U_eDocImpressaoDocumentos.h"
#include "edoc/U_eDoc_CTe_CartaFrete.h"
#include "platform/db/Errors.h"
#include "platform/os/DocumentTemplate.h"
#include "platform/os/testing/RecordingShell.h"
#include "platform/report/Render.h"

#include <fstream>
#include <sstream>

using namespace platform::ui;
using platform::os::testing::RecordingShell;
using platform::text::Variant;

namespace {

bool Contem(const std::string& texto, const std::string& parte)
{
    return texto.find(parte) != std::string::npos;
}

// The search resumes one character after each hit, so overlapping matches count: "aa" is found
// twice in "aaa". The tests use it to count texts that appear once per part of a letter.
int Ocorrencias(const std::string& texto, const std::string& parte)
{
    int n = 0;
    for (auto pos = texto.find(parte); pos != std::string::npos; pos = texto.find(parte, pos + 1))
        ++n;
    return n;
}

// The texts of every page of a report, one per line.
std::string Textos(platform::report::Report& R)
{
    std::string out;
    for (const auto& pagina : R.Prepare()) {
        for (const auto* item : pagina.Texts())
            out += item->text + "\n";
        // Each text ends its own line and each page ends with this mark, so a searched phrase has
        // to stand within a single report item.
        out += "--\n";
    }
    return out;
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so a missing
// document shows up in the caller's text checks.
std::string LeArquivo(const std::string& caminho)
{
    std::ifstream in(caminho, std::ios::binary);
    std::stringstream texto;
    texto << in.rdbuf();
    return texto.str();
}

}

// Trip 58100 of the demo: CT-e 58001 (its letter never printed) and 58002 (printed once), both
// authorised, driven by a subcontracted owner with a CIOT; OPERADOR may print real copies.
class CTeDocumentosTest : public EDocTest {
protected:
    // The trip id goes into the shared list under key 14 before the console is told to manage the
    // trip, and is removed afterwards so that the next call starts clean. The console is owned
    // here and outlives the modal run, which is why the steps can use it by reference.
    void NaViagem(const std::function<void(TF_eDoc&)>& passos)
    {
        U_TALVO::InsereClausulaIn(14, Variant(58100));
        const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
        driver.OnModal("F_eDoc", [&](Form&) {
            passos(*f);
            f->Close();
        });
        f->gerenciarViagem();
        U_TALVO::LimpaClausulaIn(14);
    }
    // Writes SEL on each row and not just on the ones named, so ticks from an earlier step do not
    // survive: {58001} unticks 58002, and {} clears the whole list. The cursor ends after the last
    // row.
    static void Marca(platform::db::Query& lista, std::initializer_list<int> ctes)
    {
        for (lista.First(); !lista.Eof(); lista.Next()) {
            lista.Edit();
            const int id = lista.FieldByName("ID_CTE").AsInteger();
            lista.FieldByName("SEL").SetValue(Variant(std::find(ctes.begin(), ctes.end(), id) != ctes.end() ? 1 : 0));
            lista.Post();
        }
    }
    // COUNT(*) returns one row even when nothing matches, so the two at(0) calls are valid and a
    // letter that was not printed gives 0. In the demo a letter has the same id as its CT-e.
    int Emissoes(int carta)
    {
        return db->Execute("SELECT COUNT(*) FROM TALVO_FIS.CTE_CARTA_FRETE_EMISSAO WHERE ID_CTE_CARTA_FRETE = :1",
                           {{"", carta}})
            .rows.at(0).at(0).AsInteger();
    }
    // The next previews expected: each one's report texts as laid out then.
    void GuardaPreviews(int Quantidade = 1)
    {
        // One handler is queued per preview, so the number passed must match the previews the test
        // causes. The captured texts add up in previews over several runs unless the test clears
        // it.
        for (int i = 0; i < Quantidade; ++i)
            driver.OnModal("TF_Preview", [this](Form& f) {
                previews.push_back(Textos(*static_cast<TF_Preview&>(f).ppViewer1->Report));
                f.Close();
            });
    }
    // The reprint question answered: Yes with the rough-copy box as given, or No; its text kept.
    void Reimpressao(bool sim, bool rascunho = true)
    {
        driver.OnModal("F_ReimpressaoCartaFrete", [this, sim, rascunho](Form& f) {
            // The caption is copied now because the form may be gone by the time the test compares
            // it.
            pergunta = dynamic_cast<Label&>(*f.FindComponent("lblMensagem")).Caption;
            auto& caixa = dynamic_cast<CheckBox&>(*f.FindComponent("chkRascunho"));
            EXPECT_TRUE(caixa.Checked()) << "the rough copy is offered first";
            caixa.SetChecked(rascunho);
            // Setting ModalResult both answers and ends the dialog. The box is set before that, so
            // the console finds the choice when the dialog returns.
            f.ModalResult = sim ? mrYes : mrNo;
        });
    }

    edoc::testing::FakeManagerCTe cte{manager};
    std::vector<std::string> previews;
    std::string pergunta;
};

// Letter 58001 has no printing yet, so it goes straight to the preview without the reprint
// question, and its three parts count as one printing.
TEST_F(CTeDocumentosTest, ANewLetterPrintsItsThreePartsAndRecordsOnePrinting)
{
    GuardaPreviews();
    NaViagem([&](TF_eDoc& f) {
        Marca(f.Q_Viagem, {58001});
        f.imprimeCartaFrete(false);
    });
    ASSERT_EQ(previews.size(), 1u);
    const auto& texto = previews[0];
    // Numbers are expected as the report lays them out: letter 15801 is padded to thirteen digits,
    // and the two invoice numbers are padded and joined by a comma.
    for (const char* parte : {"ADIANTAMENTO DE FRETE", "MOTORISTA", "CONTRATO DE TRANSPORTES", "RODOVIÁRIO DE BENS",
                              "REGISTRO NO CIOT: 123456789012", "José Carreteiro Transportes", "João da Estrada",
                              "04512345678", "SCANIA", "CRT5A81", "CRT5B82", "58011,000058012", "24500 PESO BRUTO",
                              "0000000015801", "1.792,50", "Operador de Faturamento"})
        EXPECT_TRUE(Contem(texto, parte)) << parte << "\n" << texto;
    EXPECT_FALSE(Contem(texto, "Sem Valor"));
    EXPECT_EQ(Ocorrencias(texto, "REGISTRO NO CIOT: 123456789012"), 3) << "one notice per part";
    EXPECT_EQ(Emissoes(58001), 1);
    driver.Verify();
}

// Runs the same printed letter through the three possible answers. The printing rows go from 1 to
// 1 on No, to 2 on a real copy, and stay at 2 on a rough one.
TEST_F(CTeDocumentosTest, APrintedLetterGoesToTheReprintQuestion)
{
    GuardaPreviews(2);
    // The answers are used in the order queued: No, Yes with a real copy, Yes with a rough copy.
    Reimpressao(false);
    Reimpressao(true, false);
    Reimpressao(true, true);
    NaViagem([&](TF_eDoc& f) {
        Marca(f.Q_Viagem, {58002});
        f.imprimeCartaFrete(false);
        EXPECT_EQ(pergunta, "Carta Frete  Nº [15802] já impressa.\rDeseja reimprimir?");
        EXPECT_TRUE(previews.empty()) << "No prints nothing";
        EXPECT_EQ(Emissoes(58002), 1) << "and writes nothing";
        f.imprimeCartaFrete(false);
        ASSERT_EQ(previews.size(), 1u);
        EXPECT_FALSE(Contem(previews[0], "Sem Valor")) << "a real copy";
        EXPECT_EQ(Emissoes(58002), 2);
        f.imprimeCartaFrete(false);
        ASSERT_EQ(previews.size(), 2u);
        EXPECT_EQ(Ocorrencias(previews[1], "Sem Valor"), 3) << "a rough copy, every part marked";
        EXPECT_EQ(Emissoes(58002), 2);
        // The console reuses one report object, so marks left visible would spoil the next real
        // copy.
        EXPECT_FALSE(f.ppCartaFrete->SemValorVisivel()) << "the marks are hidden again after the copy";
    });
    driver.Verify();
}

// Without the right there is nothing to choose, so no answer to the reprint question is queued
// here. The copy carries the mark on its three parts, and the count stays at the demo's one
// printing.
TEST_F(CTeDocumentosTest, AUserWithoutSecondCopyRightAlwaysGetsTheRoughCopy)
{
    db->Execute("DELETE FROM TALVO_FIS.PARAMETROS_USUARIO_2VIA");
    GuardaPreviews();
    NaViagem([&](TF_eDoc& f) {
        Marca(f.Q_Viagem, {58002});
        f.imprimeCartaFrete(false);
    });
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(Ocorrencias(previews[0], "Sem Valor"), 3);
    EXPECT_EQ(Emissoes(58002), 1);
    driver.Verify();
}

TEST_F(CTeDocumentosTest, ANewAndAPrintedLetterPrintTheNewOneThenAskForBoth)
{
    // Gives 58001 a printing too, so in the first half both letters count as printed and the
    // question names them together.
    db.Insert("TALVO_FIS.CTE_CARTA_FRETE_EMISSAO",
              {{"ID_CTE_CARTA_FRETE_EMISSAO", 58900}, {"ID_CTE_CARTA_FRETE", 58001}, {"USUARIO", "OPERADOR"}});
    GuardaPreviews();
    Reimpressao(true, false);
    NaViagem([&](TF_eDoc& f) {
        Marca(f.Q_Viagem, {58001, 58002});
        f.imprimeCartaFrete(false);
    });
    EXPECT_EQ(pergunta, "Carta Frete  Nº [15801, 15802] já impressa.\rDeseja reimprimir?");
    // Both letters come out in a single preview, yet each gets a row of its own: both counts go
    // from 1 to 2.
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_TRUE(Contem(previews[0], "0000000015801") && Contem(previews[0], "0000000015802"));
    EXPECT_EQ(Emissoes(58001), 2);
    EXPECT_EQ(Emissoes(58002), 2) << "two real reprints, two rows";

    // Makes 58001 new again for the mixed case. It is printed without asking, and the question
    // then names 15802 alone.
    db->Execute("DELETE FROM TALVO_FIS.CTE_CARTA_FRETE_EMISSAO WHERE ID_CTE_CARTA_FRETE = 58001");
    GuardaPreviews();
    Reimpressao(false);
    NaViagem([&](TF_eDoc& f) {
        Marca(f.Q_Viagem, {58001, 58002});
        f.imprimeCartaFrete(false);
    });
    // previews still holds the one from the first half, so 2 means exactly one more. With No as
    // the answer, it can only come from the new letter.
    ASSERT_EQ(previews.size(), 2u) << "the new letter printed before the question";
    EXPECT_TRUE(Contem(previews[1], "0000000015801"));
    EXPECT_FALSE(Contem(previews[1], "0000000015802"));
    EXPECT_EQ(pergunta, "Carta Frete  Nº [15802] já impressa.\rDeseja reimprimir?");
    driver.Verify();
}

// Takes one CT-e through the conditions in turn, each step building on the state left by the one
// before: not authorised, then in contingency, then driven by the own fleet, and last with nothing
// ticked.
TEST_F(CTeDocumentosTest, LettersOfTheOwnFleetOrOfUnauthorisedCTeAreNotPrinted)
{
    db->Execute("UPDATE TALVO_FIS.CTE SET SITUACAO = 'P' WHERE ID_CTE = 58001");
    // The message gives the CT-e number 5801, not its id 58001.
    driver.ExpectMessage(MsgDlgType::Warning, "O CT-e 5801 Não esta com situação Autorizada! Por favor Verifique.");
    NaViagem([&](TF_eDoc& f) {
        Marca(f.Q_Viagem, {58001});
        f.imprimeCartaFrete(false);
    });
    EXPECT_EQ(Emissoes(58001), 0);
    // A CT-e in contingency passes.
    db->Execute("UPDATE TALVO_FIS.CTE SET FORMA_EMISSAO = 5 WHERE ID_CTE = 58001");
    GuardaPreviews();
    NaViagem([&](TF_eDoc& f) {
        Marca(f.Q_Viagem, {58001});
        f.imprimeCartaFrete(false);
    });
    EXPECT_EQ(previews.size(), 1u);
    EXPECT_EQ(Emissoes(58001), 1);
    // The company's own fleet drives: no letter at all.
    db->Execute("UPDATE TALVO_FIS.CTE_VIAGEM SET SUBCONTRATADO_ID_ENTIDADE = 8801 WHERE ID_CTE_VIAGEM = 58100");
    NaViagem([&](TF_eDoc& f) {
        Marca(f.Q_Viagem, {58001});
        f.imprimeCartaFrete(false);
    });
    EXPECT_EQ(previews.size(), 1u);
    EXPECT_EQ(Emissoes(58001), 1);
    driver.ExpectMessage(MsgDlgType::Warning, "Nenhum Documento Selecionado para ser Impresso!");
    NaViagem([&](TF_eDoc& f) {
        Marca(f.Q_Viagem, {});
        f.imprimeCartaFrete(false);
    });
    driver.Verify();
}

// Prints the same letter with and without a CIOT, first with the header rule off and then on. With
// the rule on, the header depends on the CIOT, while the contract title stays hidden either way.
TEST_F(CTeDocumentosTest, TheHeaderRuleFollowsTheCIOTOnlyForEmittersThatAskForIt)
{
    // Sets the trip's CIOT, with nullptr standing for NULL, prints letter 58001 and returns the
    // text of that one preview. Clearing previews first is what makes at(0) the current run.
    const auto cabecalho = [&](const char* ciot) {
        db->Execute("UPDATE TALVO_FIS.CTE_VIAGEM SET REGISTRO_CIOT = :1 WHERE ID_CTE_VIAGEM = 58100",
                    {{"", ciot ? Variant(ciot) : Variant::Null()}});
        previews.clear();
        GuardaPreviews();
        NaViagem([&](TF_eDoc& f) {
            Marca(f.Q_Viagem, {58001});
            f.imprimeCartaFrete(false);
            // The printing just recorded is removed again. Otherwise the next call would find the
            // letter already printed and meet a reprint question that has no answer queued.
            db->Execute("DELETE FROM TALVO_FIS.CTE_CARTA_FRETE_EMISSAO");
        });
        return previews.at(0);
    };
    // Without the rule the header shows whatever the CIOT.
    EXPECT_EQ(Ocorrencias(cabecalho(nullptr), "Inscr. Estadual"), 3);
    // Without a CIOT the document calls itself a "CARTA FRETE" and carries notices on payment,
    // where the first test saw a "CONTRATO DE TRANSPORTES".
    const auto semCiot = cabecalho(nullptr);
    EXPECT_TRUE(Contem(semCiot, "CARTA FRETE"));
    EXPECT_TRUE(Contem(semCiot, "NÃO VALE PARA RECEBIMENTO DE FRETE"));
    EXPECT_TRUE(Contem(semCiot, "NO PAGAMENTO DE ADIANTAMENTO CHECAR NOTA FISCAL,"));
    // Turns the rule on for company 1 and names 8801 as its carrier; the calls below depend on
    // both values.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET RETIRAR_CABECALHO_CARTA_FRETE = 1, SEQUENCIAL_TRANSPORTADORA = 8801"
                " WHERE CODIGO_EMPRESA = 1");
    const auto semCabecalho = cabecalho(nullptr);
    EXPECT_EQ(Ocorrencias(semCabecalho, "Inscr. Estadual"), 0);
    EXPECT_FALSE(Contem(semCabecalho, "ADIANTAMENTO DE FRETE"));
    EXPECT_FALSE(Contem(semCabecalho, "CARTA FRETE")) << "the contract title is hidden";
    const auto comCiot = cabecalho("999888777666");
    EXPECT_EQ(Ocorrencias(comCiot, "Inscr. Estadual"), 3);
    EXPECT_TRUE(Contem(comCiot, "ADIANTAMENTO DE FRETE"));
    EXPECT_FALSE(Contem(comCiot, "CONTRATO DE TRANSPORTES"));
    driver.Verify();
}

// Invoices follow the ticked letters, not the printings: 58002 gets its invoice although its
// reprint was declined. Calling the generation again must not add a second one.
TEST_F(CTeDocumentosTest, EachLetterGetsOnePurchaseInvoice)
{
    GuardaPreviews();
    Reimpressao(false);
    Reimpressao(false);
    // The two MAX columns give the invoice's own value and supplier as long as the count is 1,
    // which is why the count is checked first.
    const auto notas = [&](int carta) {
        return db->Execute("SELECT COUNT(*), MAX(VALOR_TOTAL), MAX(CODIGO_FORNECEDOR) FROM TALVO_MAT.NOTA_ENTRADA"
                           " WHERE SEQUENCIAL_CARTA_FRETE = :1",
                           {{"", carta}})
            .rows.at(0);
    };
    NaViagem([&](TF_eDoc& f) {
        Marca(f.Q_Viagem, {58001, 58002});
        f.imprimeCartaFrete(false);
        f.geraNotaEntradaCartaFrete();
        EXPECT_EQ(notas(58001)[0].AsInteger(), 1);
        EXPECT_DOUBLE_EQ(notas(58001)[1].AsFloat(), 2800);
        EXPECT_EQ(notas(58001)[2].AsInteger(), 58801) << "the subcontractor's supplier bills it";
        EXPECT_EQ(notas(58002)[0].AsInteger(), 1);
        // The next run finds both letters printed; neither gets a second invoice.
        f.imprimeCartaFrete(false);
        f.geraNotaEntradaCartaFrete();
    });
    EXPECT_EQ(notas(58001)[0].AsInteger(), 1);
    EXPECT_EQ(notas(58002)[0].AsInteger(), 1);
    driver.Verify();
}

// An order belongs to the trip and not to a CT-e, so ticking both CT-e of one trip still gives a
// single order. Cancelled orders count as no data.
TEST_F(CTeDocumentosTest, TheFuelOrdersOfTheTicketedTrips)
{
    // The number is stored as bare digits; the expected text below shows that the report formats
    // it, from 98765432100 to 987.654.321-00.
    db->Execute("UPDATE TALVO_VEN.ENTIDADE SET CPF_CNPJ = '98765432100' WHERE ID_ENTIDADE = 58701");
    GuardaPreviews();
    NaViagem([&](TF_eDoc& f) {
        Marca(f.Q_Viagem, {58001, 58002});
        f.previewAbastecimentoViagem(false);
        EXPECT_TRUE(f.btnEnvia->Enabled) << "the buttons are enabled again";
    });
    ASSERT_EQ(previews.size(), 1u);
    for (const char* parte : {"ORDEM DE ABASTECIMENTO", "5801", "350 LITROS", "Posto Rodovia BR-163",
                              "Campo Grande - MS", "ÓLEO DIESEL S10", "CRT5A81", "Motorista: João da Estrada", "CPF: 987.654.321-00",
                              "Gerente Industrial", "Rua das Carnes, 100, Centro, Campo Grande - MS."})
        EXPECT_TRUE(Contem(previews[0], parte)) << parte << "\n" << previews[0];
    EXPECT_EQ(Ocorrencias(previews[0], "ORDEM DE ABASTECIMENTO"), 1) << "one order for both CT-e of the trip";
    // There is no WHERE, so no order is left open for any trip and the warning replaces the
    // preview. That is also why no second preview is queued.
    db->Execute("UPDATE TALVO_FIS.CTE_VIAGEM_ABASTECIMENTO SET DATA_CANCELAMENTO = SYSDATE, USUARIO_CANCELAMENTO = 'X'");
    driver.ExpectMessage(MsgDlgType::Warning, "Não foi Encontrado Dados para a Impressão!");
    NaViagem([&](TF_eDoc& f) {
        Marca(f.Q_Viagem, {58001});
        f.previewAbastecimentoViagem(false);
    });
    driver.Verify();
}

// The fuel orders' logo is read only into a shown image, and once per console.
TEST_F(CTeDocumentosTest, TheFuelOrdersLogoIsLoadedOnceIntoAShownImage)
{
    // Builds a small valid PNG from an empty square page. Another side length gives other bytes,
    // which is how the test tells the old logo from the new one.
    const auto figura = [](int lado) {
        platform::report::ReportPage pagina;
        pagina.width = pagina.height = lado;
        return platform::report::PngBytes(pagina, 25.4);
    };
    const std::string logoA = figura(10);
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET LOGOTIPO = :1 WHERE CODIGO_EMPRESA = 1", {{"", logoA}});
    GuardaPreviews(3);
    NaViagem([&](TF_eDoc& f) {
        // This refers to the image inside the console's own report, so its visibility and its
        // loaded bytes carry over from one preview to the next.
        auto& imagem = f.ppRViagemAbastecimento->ppRViagemAbastecimento.detail.Find("ppImage1");
        const auto logo = [&imagem] { return std::string(imagem.image_data.begin(), imagem.image_data.end()); };
        Marca(f.Q_Viagem, {58001});
        imagem.visible = false;
        f.previewAbastecimentoViagem(false);
        // The skipped read must not count as the one load, since the next preview, with the image
        // shown, still has to fetch the logo.
        EXPECT_EQ(logo(), "") << "a hidden image reads no logo";
        imagem.visible = true;
        Marca(f.Q_Viagem, {58001});
        f.previewAbastecimentoViagem(false);
        EXPECT_EQ(logo(), logoA);
        // The stored logo changes while the console stays open; the next preview must still hold
        // logoA.
        db->Execute("UPDATE TALVO_FIS.EMPRESA SET LOGOTIPO = :1 WHERE CODIGO_EMPRESA = 1", {{"", figura(12)}});
        Marca(f.Q_Viagem, {58001});
        f.previewAbastecimentoViagem(false);
        EXPECT_EQ(logo(), logoA) << "the logo is read once per console";
    });
    EXPECT_EQ(previews.size(), 3u);
    driver.Verify();
}

TEST_F(CTeDocumentosTest, ACTeHasAReceivedTitleOnlyWhenSomethingWasReceived)
{
    // The title is worth 3200 with nothing received. Receiving 100 of it is enough for true, so a
    // partial payment counts; a CT-e without a title, such as 58002, gives false.
    db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 58001}, {"VALOR", 3200}, {"VALOR_RECEBIDO", 0}});
    db.Insert("TALVO_FIS.CTE_TITULO_RECEBER",
              {{"ID_CTE_TITULO_RECEBER", 58001}, {"ID_CTE", 58001}, {"SEQUENCIAL_TITULO_RECEBER", 58001}});
    NaViagem([&](TF_eDoc& f) {
        EXPECT_FALSE(f.cteTemTituloRecebido(58001));
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET VALOR_RECEBIDO = 100 WHERE SEQUENCIAL_TITULO_RECEBER = 58001");
        EXPECT_TRUE(f.cteTemTituloRecebido(58001));
        EXPECT_FALSE(f.cteTemTituloRecebido(58002));
    });
}

// A manifest has an item with lots only when the lot's stock account leads to a material of an EFD type.
TEST_F(CTeDocumentosTest, AManifestHasAnItemWithLotsOnlyThroughAStockAccountOfATypedMaterial)
{
    // Builds the path from the manifest to the type: order 5801 belongs to manifest 5801, its item
    // names a stock account, the account a product, the product a material, and the material an
    // EFD type. The lot is left out at first to show that the path alone is not enough.
    db.Insert("TALVO_FIS.TIPO_ITEM_EFD", {{"ID_TIPO_ITEM_EFD", 5801}, {"CODIGO", "04"}});
    db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 5801}, {"ID_TIPO_ITEM_EFD", 5801}});
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 5801}, {"SEQUENCIAL_PRODUTO", 5801}, {"CODIGO_MATERIAL", 5801}});
    db.Insert("TALVO_VEN.CONTA_CORRENTE_PRODUTO", {{"SEQUENCIAL_CONTA_CORRENTE", 5801}, {"SEQUENCIAL_PRODUTO", 5801}});
    db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 5801}, {"SEQUENCIAL_ROMANEIO", 5801}});
    db.Insert("TALVO_VEN.ITEM_PEDIDO",
              {{"SEQUENCIAL_PEDIDO", 5801}, {"SEQUENCIAL_ITEM_PEDIDO", 1}, {"SEQ_CONTA_CORRENTE_ENTRADA", 5801}});
    NaViagem([&](TF_eDoc& f) {
        EXPECT_FALSE(f.romaneioTemItemComLote(5801)) << "no lot yet";
        db.Insert("TALVO_VEN.ITEM_PEDIDO_LOTE", {{"ID_ITEM_PEDIDO_LOTE", 5801}, {"SEQUENCIAL_PEDIDO", 5801},
                                                 {"SEQUENCIAL_ITEM_PEDIDO", 1}, {"SEQUENCIAL_PRODUTO", 5801}});
        EXPECT_TRUE(f.romaneioTemItemComLote(5801));
        // Cuts the last link for each material while the lot stays in place, so the answer can
        // only change because of the type.
        db->Execute("UPDATE TALVO_MAT.MATERIAL SET ID_TIPO_ITEM_EFD = NULL");
        EXPECT_FALSE(f.romaneioTemItemComLote(5801)) << "a material without EFD type";
        EXPECT_FALSE(f.romaneioTemItemComLote(5802));
    });
}

// The documents dialog over the CT-e under key 16, the documents shown through a recording shell.
class CTeDialogoDocumentosTest : public CTeDocumentosTest {
protected:
    // Ticks the CT-e in the trip list and also puts them under key 16, from which the dialog takes
    // its documents. The key is emptied first so that ids from an earlier call do not add to the
    // new ones. The dialog's handler is queued inside the console's steps because it opens while
    // the console is still shown.
    void Dialogo(std::initializer_list<int> ctes, const std::function<void(TF_eDocImpressaoDocumentos&)>& passos)
    {
        NaViagem([&](TF_eDoc& f) {
            Marca(f.Q_Viagem, ctes);
            U_TALVO::LimpaClausulaIn(16);
            for (int id : ctes)
                U_TALVO::InsereClausulaIn(16, Variant(id));
            driver.OnModal("F_eDocImpressaoDocumentos", [&](Form& d) {
                passos(static_cast<TF_eDocImpressaoDocumentos&>(d));
                d.Close();
            });
            U_eDocImpressaoDocumentos::MostraDocumentosCTe(f);
        });
    }
    // Returns the contents of the opened documents in the order in which they were opened. The
    // files are read at this moment, so they must still be on disk after the dialog has closed.
    std::vector<std::string> Mostrados() const
    {
        std::vector<std::string> textos;
        for (const auto& c : shell.CallsOf(RecordingShell::Call::Kind::Open))
            textos.push_back(LeArquivo(c.arguments.at(0)));
        return textos;
    }
    // Packs the four boxes into eight characters, two per box: x or - for ticked, then e or d for
    // enabled. The order is letter, fuel order, contract, declaration, so "xexe-d-d" means that
    // the first two are offered and both models are not.
    static std::string Marcadas(TF_eDocImpressaoDocumentos& d)
    {
        std::string s;
        for (auto* c : {d.chkCartaFrete, d.chkAbastecimento, d.chkContrato, d.chkDeclaracao})
            s += std::string(c->Checked() ? "x" : "-") + (c->Enabled ? "e" : "d");
        return s;
    }

    // The shell must stay declared before the scope that refers to it: members are built in this
    // order and destroyed in reverse, so the scope ends while the shell still exists.
    RecordingShell shell;
    platform::os::ScopedShell escopo{shell};
};

TEST_F(CTeDialogoDocumentosTest, TheBoxesFollowTheDocumentsTheCTeHave)
{
    Dialogo({58001}, [&](TF_eDocImpressaoDocumentos& d) { EXPECT_EQ(Marcadas(d), "xexexexe"); });
    // A CT-e of the own fleet's trip: no contract, declaration, letter or fuel order.
    Dialogo({95001}, [&](TF_eDocImpressaoDocumentos& d) { EXPECT_EQ(Marcadas(d), "-d-d-d-d"); });
    // Not the user's group: neither model is offered.
    db->Execute("DELETE FROM TALVO.GRUPO_DOCUMENTO_USUARIO");
    Dialogo({58001}, [&](TF_eDocImpressaoDocumentos& d) { EXPECT_EQ(Marcadas(d), "xexe-d-d"); });
    driver.Verify();
}

// Documents come out CT-e by CT-e: contract and declaration of 58001, then the same two for 58002,
// which makes 4.
TEST_F(CTeDialogoDocumentosTest, ContractsAndDeclarationsAreFilledPerCTe)
{
    Dialogo({58001, 58002}, [&](TF_eDocImpressaoDocumentos& d) {
        // The letter and the fuel order would open previews, and none is queued here.
        d.chkCartaFrete->SetChecked(false);
        d.chkAbastecimento->SetChecked(false);
        driver.ExpectMessage(MsgDlgType::Information, "Processo Concluído!");
        d.B_Visualiza->click();
        EXPECT_EQ(d.cont, 4);
        EXPECT_EQ(driver.Transcript().back().Dialog.Caption, ".:: Aviso ::.");
    });
    const auto documentos = Mostrados();
    ASSERT_EQ(documentos.size(), 4u) << "a contract and a declaration for each CT-e";
    EXPECT_TRUE(Contem(documentos[0], "CT-e 1-5801 de 02/12/2026, CIOT 123456789012."));
    EXPECT_EQ(Ocorrencias(documentos[0], "José Carreteiro Transportes"), 2) << "a placeholder used twice";
    EXPECT_TRUE(Contem(documentos[0], "R$ 2800"));
    // The contract is read as XML text, where an opening "<<" is stored in this escaped form;
    // finding it would mean that a placeholder was left unfilled.
    EXPECT_FALSE(Contem(documentos[0], "&lt;&lt;"));
    EXPECT_TRUE(Contem(documentos[1], "Declaramos que a carga do CT-e 5801"));
    EXPECT_TRUE(Contem(documentos[2], "CT-e 1-5802"));
    EXPECT_TRUE(Contem(documentos[3], "CT-e 5802"));
    EXPECT_TRUE(previews.empty());
    // The templates are not left in the temporary folder.
    for (const char* modelo : {"contrato_transporte-58001.fodt", "declaracao_transportador-58002.txt"})
        EXPECT_FALSE(std::filesystem::exists(U_ImprimeDocumento::DiretorioTemporario() / modelo)) << modelo;
    driver.Verify();
}

// Only the contract stays ticked, so exactly one print call is due. Unlike a document opened for
// viewing, a printed file is gone once it has been handed over.
TEST_F(CTeDialogoDocumentosTest, PrintingHandsEachDocumentToTheSpoolerAndRemovesIt)
{
    Dialogo({58001}, [&](TF_eDocImpressaoDocumentos& d) {
        for (auto* c : {d.chkCartaFrete, d.chkAbastecimento, d.chkDeclaracao})
            c->SetChecked(false);
        driver.ExpectMessage(MsgDlgType::Information, "Processo Concluído!");
        d.B_Imprime->click();
    });
    const auto impressos = shell.CallsOf(RecordingShell::Call::Kind::Print);
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(impressos[0].arguments.at(0)));
    driver.Verify();
}

// One CT-e that is not authorised stops the whole request. 58001 could be printed on its own, but
// no preview appears and its count stays at 0.
TEST_F(CTeDialogoDocumentosTest, AnUnauthorisedCTeBlocksEveryDocument)
{
    db->Execute("UPDATE TALVO_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE = 58002");
    Dialogo({58001, 58002}, [&](TF_eDocImpressaoDocumentos& d) {
        for (auto* c : {d.chkAbastecimento, d.chkContrato, d.chkDeclaracao})
            c->SetChecked(false);
        driver.ExpectMessage(MsgDlgType::Warning, "O CT-e 5802 Não esta com situação Autorizada! Por favor Verifique.");
        d.B_Visualiza->click();
        // The second click, now with no box ticked, must be refused with a message of its own.
        driver.ExpectMessage(MsgDlgType::Warning, "É Necessário Informar um Tipo de Documento!");
        d.chkCartaFrete->SetChecked(false);
        d.B_Visualiza->click();
    });
    EXPECT_TRUE(previews.empty());
    EXPECT_TRUE(shell.calls().empty());
    EXPECT_EQ(Emissoes(58001), 0);
    driver.Verify();
}

// The boxes are worked through in a fixed order, the letter first and the fuel order second. The
// purchase invoice is counted only after the dialog has closed, because it is made at that point.
TEST_F(CTeDialogoDocumentosTest, TheLetterAndFuelOrdersPrintThroughTheConsoleThenTheInvoicesFollow)
{
    GuardaPreviews(2);
    Dialogo({58001}, [&](TF_eDocImpressaoDocumentos& d) {
        d.chkContrato->SetChecked(false);
        d.chkDeclaracao->SetChecked(false);
        driver.ExpectMessage(MsgDlgType::Information, "Processo Concluído!");
        d.B_Visualiza->click();
    });
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_TRUE(Contem(previews[0], "ADIANTAMENTO DE FRETE"));
    EXPECT_TRUE(Contem(previews[1], "ORDEM DE ABASTECIMENTO"));
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CARTA_FRETE IS NOT NULL")
                  .rows.at(0).at(0).AsInteger(),
              1)
        << "the letter printed has its purchase invoice once the dialog closes";
    driver.Verify();
}

TEST_F(CTeDialogoDocumentosTest, WithoutOfficeSoftwareTheModelsSaySo)
{
    // The missing engine has to be in place before the dialog opens, since the dialog already
    // reports "NENHUM" when its steps begin.
    platform::os::ScopedTemplateEngine nenhum(nullptr);
    Dialogo({58001}, [&](TF_eDocImpressaoDocumentos& d) {
        EXPECT_EQ(d.Software, "NENHUM");
        for (auto* c : {d.chkCartaFrete, d.chkAbastecimento, d.chkDeclaracao})
            c->SetChecked(false);
        // The failed document does not end the run: the error comes first and the closing message
        // still follows, with nothing handed to the shell.
        driver.ExpectMessage(MsgDlgType::Error, U_ImprimeDocumento::kSemSoftware);
        driver.ExpectMessage(MsgDlgType::Information, "Processo Concluído!");
        d.B_Visualiza->click();
    });
    EXPECT_TRUE(shell.calls().empty());
    driver.Verify();
}

// Invoices 30001 and 30002 share manifest 3001, so two ticks give one term. A missing model
// setting gives a warning and then aborts the click.
TEST_F(CTeDialogoDocumentosTest, TheCommitmentTermShowsTheManifestsOfTheTickedInvoices)
{
    // One message is expected for two clicks, because the click with nothing ticked must end
    // without any.
    driver.ExpectMessage(MsgDlgType::Information, "Processo Concluído!");
    NoConsole([&](TF_eDoc& f) {
        // The qualified name is needed: the Marca of CTeDocumentosTest, which works on the trip
        // list, hides the base one for invoices.
        EDocTest::Marca(f, {30001, 30002});
        f.btnTermoCompromissoClick(f.btnTermoCompromisso);
        // Nothing ticked: nothing more is shown.
        EDocTest::Marca(f, {});
        f.btnTermoCompromissoClick(f.btnTermoCompromisso);
    });
    const auto documentos = Mostrados();
    ASSERT_EQ(documentos.size(), 1u) << "one manifest, one term";
    EXPECT_TRUE(Contem(documentos[0], "O transportador do romaneio 3001 ")) << documentos[0];
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET ID_DOCUMENTO_TERMO_COMPROMISSO = NULL");
    driver.ExpectMessage(MsgDlgType::Warning, "É necessário parametrizar o documento referente ao Termo de Compromisso "
                                              "nos Parâmetros Comerciais aba Faturamento. Verifique!");
    NoConsole([&](TF_eDoc& f) {
        EDocTest::Marca(f, {30001});
        EXPECT_THROW(f.btnTermoCompromissoClick(f.btnTermoCompromisso), platform::db::EAbort);
    });
    // The recorded calls cover the whole test, so 1 means that the aborted click opened nothing
    // more.
    EXPECT_EQ(Mostrados().size(), 1u);
    driver.Verify();
}

// Here the page's own button fills key 16, where the Dialogo helper otherwise does it.
TEST_F(CTeDialogoDocumentosTest, DocumentosOnTheTripPageOpensTheDialogOnTheTickedCTe)
{
    NaViagem([&](TF_eDoc& f) {
        EXPECT_TRUE(f.btnDocumentos->Visible);
        Marca(f.Q_Viagem, {58002});
        std::string chave16;
        driver.OnModal("F_eDocImpressaoDocumentos", [&](Form& d) {
            // The key is read while the dialog is open. Joining the rows into one string also
            // checks their number: a second id would give something longer than "58002".
            for (const auto& linha : db->Execute("SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 16").rows)
                chave16 += linha.at(0).AsString();
            EXPECT_EQ(Marcadas(static_cast<TF_eDocImpressaoDocumentos&>(d)), "xexexexe");
            d.Close();
        });
        f.btnDocumentos->Click();
        EXPECT_EQ(chave16, "58002");
    });
    driver.Verify();
}

// The company logo is read for the console's first letter and kept: a logo changed afterwards
// shows only in a console opened later.
TEST_F(CTeDocumentosTest, TheCompanyLogoIsLoadedOnceForTheConsole)
{
    // Copies the bytes out of the report, so a later load cannot change a result already taken.
    const auto logo = [](TF_eDoc& f, const char* imagem) {
        const auto& dados = f.ppCartaFrete->Elemento(imagem).image_data;
        return std::string(dados.begin(), dados.end());
    };
    const auto figura = [](int lado) {
        platform::report::ReportPage pagina;
        pagina.width = pagina.height = lado;
        return platform::report::PngBytes(pagina, 25.4);
    };
    const std::string logoA = figura(10);
    const std::string logoB = figura(12);
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET LOGOTIPO = :1 WHERE CODIGO_EMPRESA = 1", {{"", logoA}});
    GuardaPreviews(2);
    NaViagem([&](TF_eDoc& f) {
        Marca(f.Q_Viagem, {58001});
        f.imprimeCartaFrete(false);
        // Each of the letter's three parts has a logo image of its own, and a single load has to
        // fill them all.
        for (const char* imagem : {"ppLogoEmpresa", "ppLogoEmpresa1", "ppLogoEmpresa2"})
            EXPECT_EQ(logo(f, imagem), logoA) << imagem;
        db->Execute("UPDATE TALVO_FIS.EMPRESA SET LOGOTIPO = :1 WHERE CODIGO_EMPRESA = 1", {{"", logoB}});
        // The first run recorded a printing, so the same letter now meets the reprint question. A
        // rough copy is enough, as it lays out the same report again.
        Reimpressao(true, true);
        f.imprimeCartaFrete(false);
        EXPECT_EQ(logo(f, "ppLogoEmpresa"), logoA);
    });
    ASSERT_EQ(previews.size(), 2u);
    driver.Verify();
}
