/*
 * Drives the intake tab of the entry form, which lists received NF-e and CT-e documents and hands
 * them on for manifestation or import, against a test database. Rows are planted first through
 * Documento, Xml and Evento; Abre then creates the form and runs the locate, and the checks read
 * the dataset, the log lines and the tables. A row planted after Abre is not listed until another
 * locate runs. Dialogs are answered by a ScriptedDriver, whose expectations must be registered
 * before the click that opens them. Row colours are tested as a plain function, and manual uploads
 * against a fake manager.
 */
#include "tests/purchasing/NotaEntradaFixture.h"
#include "tests/support/TestPaths.h"

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/os/TextFile.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "purchasing/U_Notas_Destinadas_Mde.h"
#include "tests/edoc/FakeManagerEDocImportaXml.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace platform::ui;
using namespace U_Nota_Entrada_Novo;
using platform::text::Variant;

namespace {

// Digits 7 to 20 are the emitter's CNPJ, 97800000000108, the one SetUp registers for supplier
// 97800; changing one without the other breaks the import test.
const std::string kChaveNFe = "35261297800000000108550010000978011978000010";
// Here digits 7 to 20 give 97801000000122, an emitter that SetUp does not register as a supplier.
const std::string kChaveCTe = "50261297801000000122570010000978021978000022";

// Reads a sample from the source tree as UTF-8, so the accented names in it can be compared with
// the literals here.
std::string AmostraListaXml(const std::string& Nome)
{
    return platform::os::ReadTextFile(std::string(talvo::test::SourcePath("tests/purchasing/data")) + "/" + Nome, platform::os::TextEncoding::Utf8);
}

// Key n of a run of made-up NF-e keys of the sample's emitter.
std::string ChaveListaXml(int n)
{
    // The prefix has 27 digits and the number is zero-padded to 17, which makes the 44 digits of
    // an access key: n = 7 gives sixteen zeros and a 7. Different values of n give different keys.
    // The last digit is simply part of n and no check digit is computed.
    std::string numero = std::to_string(n);
    return "352612978000000001085500100" + std::string(17 - numero.size(), '0') + numero;
}

// The manager's parameters of company 1, the sample NF-e's emitter as supplier 97800 and the intake tab open.
class ImportacaoXmlListaTest : public NotaEntradaTest {
protected:
    // Tests rely on these exact values: the log and the manager's header show the company's CNPJ
    // as bare digits, and the dialogs and messages repeat the time zone, host and port set here.
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        // Stored with punctuation, while the log and the request header are expected to carry
        // 12345678000195.
        db.Session().Execute("UPDATE TALVO_FIS.EMPRESA SET CGC = '12.345.678/0001-95' WHERE CODIGO_EMPRESA = 1");
        // The manifestation dialog is expected to show this offset, -04:00, in its edFuso field.
        db.Insert("TALVO_MAT.ESTADO", {{"UF", "MS"}, {"FUSO_HORARIO", "-04:00"}});
        db.Insert("TALVO_NFE.PARAMETROS",
                  {{"CODIGO_EMPRESA", 1}, {"XML_USUARIO", "importacao"}, {"XML_HOST", "Manager.Local"},
                   {"XML_PORTA", 8080}, {"XML_GRUPO", "FRIGORIFICO"}, {"XML_SENHA", "s3nha-de-teste"},
                   {"EDOC_DELIMITADOR", "|"}});
        // The supplier is found through this row: when a later test changes only CPF_CNPJ here,
        // the import answers that the supplier is not registered, although FORNECEDOR still holds
        // the right CGC.
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 97800}, {"CPF_CNPJ", "97800000000108"}, {"UF", "SP"}, {"ATIVA", 1}});
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 97800}, {"RAZAO_SOCIAL", "Charqueada Exemplo do Sul"},
                                           {"CGC", "97800000000108"}, {"ID_ENTIDADE", 97800}});
    }
    // The form is released first, so it is not left alive while the base fixture takes down what
    // the form was created on.
    void TearDown() override
    {
        lista.reset();
        NotaEntradaTest::TearDown();
    }

    // Inserts one listed document that by default is authorized, emitted today, belongs to company
    // 1 and has its XML marked as downloaded. Id also becomes the NNF, which is how Linhas, RecNo
    // and Marca name rows. Inside this body ChaveListaXml is the key passed in and hides the
    // function of that name.
    void Documento(int Id, const std::string& ChaveListaXml, const std::string& Especie,
                   std::map<std::string, Variant> Extra = {})
    {
        std::map<std::string, Variant> linha = {
            {"ID_MDE_CONSULTARETORNO", Id}, {"CHAVE_ACESSO", ChaveListaXml},       {"CODIGO_EMPRESA", 1},
            {"TIPO_CONSULTA", Especie},     {"SITUACAO_NFE", "AUTORIZADA"}, {"SITUACAO", "100|AUTORIZADA"},
            {"NNF", Id},                    {"SERIE", "1"},                 {"CNPJ_EMITENTE", "97800000000108"},
            {"DHEMI", platform::text::Today()}, {"XML_DOWNLOAD", "S"},      {"CIENCIAOPERACAO_CONFIRMADA", "S"}};
        // An entry in Extra replaces a default of the same column or adds a new column, so a test
        // states only what differs.
        for (auto& [coluna, valor] : Extra)
            linha[coluna] = valor;
        // Column list, placeholders and binds grow in the same pass, so they cannot get out of
        // step. The map iterates by column name, and each column names its own bind: the text
        // starts "CHAVE_ACESSO, CIENCIAOPERACAO_CONFIRMADA" against ":CHAVE_ACESSO,
        // :CIENCIAOPERACAO_CONFIRMADA". The separator is left out while the string is still empty.
        std::string colunas, valores;
        platform::db::engine::Binds binds;
        for (const auto& [coluna, valor] : linha) {
            colunas += (colunas.empty() ? "" : ", ") + coluna;
            valores += (valores.empty() ? ":" : ", :") + coluna;
            binds.push_back({coluna, valor});
        }
        db.Session().Execute("INSERT INTO TALVO_FIS.MDE_CONSULTARETORNO (" + colunas + ") VALUES (" + valores + ")", binds);
    }
    // The stored file is tied to its document by the key. Id is just this table's own number and
    // need not match the one given to Documento.
    void Xml(int Id, const std::string& ChaveListaXml, const std::string& Texto)
    {
        db.Insert("TALVO_FIS.MDE_XMLNFE", {{"ID_MDE_XMLNFE", Id}, {"CHAVE", ChaveListaXml}, {"ARQUIVO_XML", Texto}});
    }
    // Records a manifestation event for a key. Where a key has several, the tests give the later
    // event the higher Id.
    void Evento(int Id, const std::string& ChaveListaXml, const std::string& Tipo, const std::string& Retorno = "")
    {
        db.Insert("TALVO_NFE.HISTORICO_MANIFESTO", {{"ID_HISTORICO_MANIFESTO", Id}, {"CHAVE_ACESSO", ChaveListaXml},
                                                    {"EVENTO", Tipo}, {"WEBSERVICE_RETORNO", Retorno}});
    }

    // Builds a new form, replacing any earlier one, opens the intake tab and clicks locate. Plant
    // the rows before calling it, or click locate again afterwards, since the list is read at that
    // moment.
    void Abre()
    {
        lista = Lista();
        lista->Show();
        lista->pgPrincipal->SetActivePage(lista->tsImportacaoXML);
        lista->btnLocalizaClick(lista->btnLocaliza);
    }
    // The rows as "key-ending:column value".
    std::vector<std::string> Linhas(const char* Coluna)
    {
        // Walks the whole dataset and so moves its cursor, leaving it at the end. A test that
        // depends on the current row must allow for that or select the row again with RecNo.
        std::vector<std::string> linhas;
        auto& q = lista->Q_ImportaXML;
        for (q.First(); !q.Eof(); q.Next())
            linhas.push_back(q.FieldByName("NNF").AsString() + ":" + q.FieldByName(Coluna).AsString());
        return linhas;
    }
    // Besides returning the record number, this makes the row current, and some tests call it for
    // that effect alone. A failed Locate is reported but does not stop the test, so the number
    // returned is then that of whatever row was current.
    int RecNo(int Numero)
    {
        EXPECT_TRUE(lista->Q_ImportaXML.Locate("NNF", Variant(Numero))) << Numero;
        return lista->Q_ImportaXML.RecNo();
    }
    // Finding the record number moves the dataset to the row being ticked or unticked.
    void Marca(int Numero, bool Marcada = true) { lista->view_ImportacaoXml->check_cell(RecNo(Numero), 0, Marcada); }
    std::vector<std::string> Log() { return lista->redtResultado->Lines(); }
    // True when one log line equals Linha in full; a line that merely contains the text does not
    // count.
    bool NoLog(const std::string& Linha)
    {
        const auto log = Log();
        return std::find(log.begin(), log.end(), Linha) != log.end();
    }

    platform::ui::Owned<TF_Nota_Entrada_Novo> lista;
};

// Rows 1 to 4 must be listed, newest number first, and rows 5 to 8 each miss the list for a
// different reason. The expected vectors are therefore all in the order 4, 3, 2, 1.
TEST_F(ImportacaoXmlListaTest, TheTabListsTheCompanysDocumentsWithoutInvoiceAndReadsACTeFromItsXml)
{
    Documento(1, ChaveListaXml(1), "NFE", {{"NOME_EMITENTE", "Charqueada pelo fisco"}, {"VALOR_TOTAL", 100}});
    Documento(2, kChaveCTe, "CTE", {{"CNPJ_EMITENTE", "1"}});
    // Two files share the CT-e's key and the first is empty. The list still has to take the name,
    // CNPJ and value of row 2 from the second.
    Xml(1, kChaveCTe, "");
    Xml(2, kChaveCTe, AmostraListaXml("cte300_frete.xml"));
    // The trailing carriage return must not keep the supplier from being found, yet the CNPJ
    // column shows the value as stored. Row 4's "55" matches no supplier and gives <NÃO
    // IDENTIFICADO>.
    Documento(3, ChaveListaXml(3), "NFE", {{"CNPJ_EMITENTE", "97800000000108\r"}});
    Documento(4, ChaveListaXml(4), "NFE", {{"CNPJ_EMITENTE", "55"}});
    // From here on come the rows that must stay out: another company, ignored, emitted three days
    // ago, and one whose key already stands on an invoice.
    Documento(5, ChaveListaXml(5), "NFE", {{"CODIGO_EMPRESA", 2}});
    Documento(6, ChaveListaXml(6), "NFE", {{"IGNORAR_IMPORTACAO", 1}});
    Documento(7, ChaveListaXml(7), "NFE", {{"DHEMI", platform::text::Today() - 3}});
    Documento(8, ChaveListaXml(8), "NFE");
    Nota(950, "A", {{"CHAVE_ACESSO_NFE", Variant(ChaveListaXml(8))}});
    // Row 1 gets two events and the later one, "CO", decides its columns; with "2" as the last
    // event its description would differ.
    Evento(10, ChaveListaXml(1), "2");
    Evento(11, ChaveListaXml(1), "CO");
    Evento(12, ChaveListaXml(3), "1");
    Evento(13, kChaveCTe, "CX");
    Abre();
    EXPECT_EQ(Linhas("NOMEEMITENTE"), (std::vector<std::string>{"4:<NÃO IDENTIFICADO>", "3:Charqueada Exemplo do Sul",
                                                                 "2:Transportes Exemplo Ltda", "1:Charqueada pelo fisco"}));
    EXPECT_EQ(Linhas("CNPJ"), (std::vector<std::string>{"4:55", "3:97800000000108\r", "2:97801000000122",
                                                         "1:97800000000108"}));
    // Row 1 takes its value from the document row and row 2 from the CT-e file, while rows 3 and
    // 4, which have neither, show an empty text instead of zero.
    EXPECT_EQ(Linhas("VALORTOTAL"), (std::vector<std::string>{"4:", "3:", "2:100", "1:100"}));
    // A last event "CO" is a confirmation in words but not "Sim/Confirmado".
    EXPECT_EQ(Linhas("MDe"), (std::vector<std::string>{"4:Não", "3:Sim/Confirmado", "2:Sim", "1:Sim"}));
    EXPECT_EQ(Linhas("MdeDescricao"), (std::vector<std::string>{"4:", "3:Confirmação da Operação",
                                                                 "2:Cancelamento Desacordo", "1:Confirmação da Operação"}));
    // Only a manifested row's "MDe" cell offers its history, with the hint saying so.
    auto* mde = lista->view_ImportacaoXml->GetColumnByFieldName("MdeDescricao");
    // Records come in list order, so the first flag is row 4, the one without an event.
    std::vector<bool> botoes;
    for (const auto& registro : lista->view_ImportacaoXml->Records())
        botoes.push_back(mde->ButtonsShown(registro));
    EXPECT_EQ(botoes, (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(mde->Properties.ButtonHints,
              (std::vector<std::string>{"Clique aqui para visualizar os Detalhes da Manifestação"}));

    // Toggling the box searches again by itself, with no locate click. The two views exclude each
    // other: ignored rows replace the normal ones, and the undo button takes the place of the
    // ignore button.
    lista->cbExibirIgnorados->SetChecked(true);
    EXPECT_EQ(Linhas("NNF"), (std::vector<std::string>{"6:6"}));
    EXPECT_TRUE(lista->btnDesfazerIgnorarImportacao->Visible);
    EXPECT_FALSE(lista->btnIgnorarImportacao->Visible);
    lista->cbExibirIgnorados->SetChecked(false);

    // A key typed with separators finds its document whatever its emission day.
    lista->ComboCampo->SetItemIndex(cpChaveAcesso);
    // Stripped of blanks, dots, dash and slash this is ChaveListaXml(7), the row that the emission
    // day kept out above.
    lista->Word_Search->SetText("3526 1297.8000-0000/0108 5500 1000 0000 0000 0000 0007");
    lista->btnLocalizaClick(lista->btnLocaliza);
    EXPECT_EQ(Linhas("NNF"), (std::vector<std::string>{"7:7"}));
    lista->ComboCampo->SetItemIndex(cpNomeEmitente);
    lista->ComboOperador->SetItemIndex(0);
    // The name search is case sensitive and matches inside the name: capitals find nothing, while
    // the lower-case text finds "Charqueada pelo fisco".
    lista->Word_Search->SetText("PELO FISCO");
    lista->btnLocalizaClick(lista->btnLocaliza);
    EXPECT_EQ(Linhas("NNF"), (std::vector<std::string>{}));
    lista->Word_Search->SetText("pelo fisco");
    lista->btnLocalizaClick(lista->btnLocaliza);
    EXPECT_EQ(Linhas("NNF"), (std::vector<std::string>{"1:1"}));
}

// Company 0 stands for <Todas>. Two checks run in a fixed order, company first, so "12A" with
// company 0 must give the company message and not the one about the text.
TEST_F(ImportacaoXmlListaTest, AllCompaniesAreRefusedOnTheIntakeTabBeforeTheTypedText)
{
    Documento(1, ChaveListaXml(1), "NFE");
    Abre();
    struct Caso {
        double empresa;
        const char* texto;
        std::string mensagem;
        int empresaDepois;
    };
    // The refused text has to come last. It leaves Q_ImportaXML closed, whereas the two company
    // cases expect it still open from Abre.
    const Caso casos[] = {
        {0, "", kEmpresaNaoSelecionada, 1},
        {0, "12A", kEmpresaNaoSelecionada, 1},
        {1, "12A", std::string(kConteudoInvalido) + "\"Documento\".", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " / " + std::to_string(c.empresa));
        lista->ComboCampo->select_item(cpDocumento);
        lista->Word_Search->SetText(c.texto);
        lista->SelecionaEmpresa(c.empresa);
        // A line is planted so the check below can tell a cleared log from one that was empty to
        // begin with.
        lista->redtResultado->AddLine("log anterior", clBlack, false);
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Information, c.mensagem, mrOk);
        lista->btnLocalizaClick(lista->btnLocaliza);
        driver.Verify();
        // After a refusal of <Todas> the combo is back on company 1.
        EXPECT_EQ(lista->EmpresaCombo(), c.empresaDepois);
        EXPECT_EQ(lista->redtResultado->Lines().empty(), c.empresa != 0) << "the log is cleared only past the company";
        EXPECT_EQ(lista->Q_ImportaXML.Active(), c.empresa == 0) << "closed by the refused text, kept by <Todas>";
    }
}

// Needs neither form nor database, because the style is computed from the row's values alone.
TEST(EstiloImportacao, TheRowColourFollowsTheLegend)
{
    struct Caso {
        LinhaImportacao linha;
        TColor cor;
        bool riscado;
    };
    // The order of precedence can be read from the cases. A cancelled row is black and struck
    // through whatever else it holds, in either letter case. Next, an N in the last field gives
    // red, even with event "2". Among the others a confirmed row is green, but blue once the third
    // field is "Sim"; events "2" and "CC" give fuchsia, and "CO" and "OR" stay black.
    const Caso casos[] = {
        {{"CANCELADA", "Não", "Não", "Não", "", "N"}, clBlack, true},
        {{"cancelada", "Sim", "Sim", "Não", "1", "S"}, clBlack, true},
        {{"autorizada", "Não", "Não", "Não", "", "N"}, clRed, false},
        {{"AUTORIZADA", "Sim", "Não", "Não", "2", "S"}, clFuchsia, false},
        {{"AUTORIZADA", "Sim", "Não", "Não", "CC", "S"}, clFuchsia, false},
        {{"AUTORIZADA", "Sim/Confirmado", "Não", "Não", "1", "S"}, clGreen, false},
        {{"AUTORIZADA", "Sim", "Não", "Não", "CO", "S"}, clBlack, false},
        {{"AUTORIZADA", "Sim", "Não", "Não", "OR", "S"}, clBlack, false},
        {{"AUTORIZADA", "Sim/Confirmado", "Sim", "Não", "1", "S"}, clBlue, false},
        {{"AUTORIZADA", "Sim", "Sim", "Não", "2", "N"}, clRed, false},
        {{"AUTORIZADA", "Não", "Sim", "Não", "", "S"}, clBlack, false},
    };
    for (const Caso& c : casos) {
        const EstiloImportacao estilo = EstiloLinhaImportacao(c.linha);
        EXPECT_EQ(estilo.cor, c.cor) << c.linha.situacao << " " << c.linha.mde << " " << c.linha.evento;
        EXPECT_EQ(estilo.riscado, c.riscado) << c.linha.situacao;
    }
    // The message repeats the status in the spelling it was given, and an empty string means there
    // is nothing to refuse.
    EXPECT_EQ(MensagemSituacaoCancelada("Cancelada"), "Operação não permitida, a Nota está Cancelada.");
    EXPECT_EQ(MensagemSituacaoCancelada("AUTORIZADA"), "");
}

// One document of each kind matters here: 1 is an authorized NF-e, 2 a cancelled NF-e and 3 a
// CT-e.
TEST_F(ImportacaoXmlListaTest, MarksStayInTheGridAndASpeciesMixIsUndone)
{
    Documento(1, ChaveListaXml(1), "NFE");
    Documento(2, ChaveListaXml(2), "NFE", {{"SITUACAO_NFE", "CANCELADA"}});
    Documento(3, kChaveCTe, "CTE");
    Abre();
    Marca(1);
    // A CT-e next to a ticked NF-e is logged and unticked again, while the earlier tick on row 1
    // stays.
    Marca(3);
    EXPECT_TRUE(NoLog(kEspeciesMisturadas));
    EXPECT_EQ(Linhas("check"), (std::vector<std::string>{"3:0", "2:0", "1:1"}));
    EXPECT_EQ(lista->QuantidadeSelecionadas(), 1);
    // Inverting, like ticking all further down, does not apply the species rule: NF-e 2 and CT-e 3
    // end up ticked together. Only one of them counts as authorized, because 2 is cancelled.
    lista->InverterSelecao();
    EXPECT_EQ(Linhas("check"), (std::vector<std::string>{"3:1", "2:1", "1:0"}));
    EXPECT_EQ(lista->QuantidadeSelecionadasAutorizadas(), 1);
    lista->b_DesmarcarTodos->Click();
    EXPECT_EQ(lista->QuantidadeSelecionadas(), 0);
    lista->b_SelecionarTodos->Click();
    EXPECT_EQ(lista->QuantidadeSelecionadas(), 3);
    // Ticks live in the grid alone; none of the steps above wrote to the documents' table.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIS.MDE_CONSULTARETORNO WHERE IGNORAR_IMPORTACAO IS NOT NULL"), "0");
}

// Coming back to the intake tab keeps what it lists and the marks; an empty list is looked up again.
TEST_F(ImportacaoXmlListaTest, ComingBackToTheIntakeTabKeepsItsListAndMarks)
{
    // Opened by hand and not through Abre, since the test needs the tab's own lookup on entry,
    // with no locate click.
    lista = Lista();
    lista->Show();
    lista->pgPrincipal->select_page(lista->tsImportacaoXML);
    EXPECT_TRUE(lista->Q_ImportaXML.IsEmpty());
    Documento(1, ChaveListaXml(1), "NFE");
    lista->pgPrincipal->select_page(lista->tsNotasEntrada);
    lista->pgPrincipal->select_page(lista->tsImportacaoXML);
    EXPECT_EQ(Linhas("check"), (std::vector<std::string>{"1:0"})) << "an empty list is located again";
    // The tick makes a reload visible: a fresh lookup would bring row 2 in and, as the first
    // lookup showed, start with no ticks.
    Marca(1);
    Documento(2, ChaveListaXml(2), "NFE");
    lista->pgPrincipal->select_page(lista->tsNotasEntrada);
    lista->pgPrincipal->select_page(lista->tsImportacaoXML);
    EXPECT_EQ(Linhas("check"), (std::vector<std::string>{"1:1"}));
}

TEST_F(ImportacaoXmlListaTest, ManifestationTakesOneToFiftyKeysAndReportsTheAnswers)
{
    // 51 rows are one more than the limit. The service's answer is planted in each row beforehand,
    // and only row 2 gets the duplicate rejection, which yields 49 successes and 1 repeat among
    // the 50 sent.
    for (int n = 1; n <= 51; ++n)
        Documento(n, ChaveListaXml(n), "NFE", {{"RETORNO_MANIFESTO", n == 2 ? "573|Rejeicao: Duplicidade de evento"
                                                                    : "AUTORIZADA|135|Evento registrado"}});
    Abre();
    ScriptedDriver driver;
    lista->b_mdeClick(nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{kNenhumaParaManifestar}));

    lista->MarcarTodos(1);
    lista->b_mdeClick(nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{kLimiteChaves}));

    // Unticking the last row brings the selection down to exactly 50, the largest number accepted.
    Marca(51, false);
    // The handler runs while the dialog is open. It checks what the dialog was given, then picks
    // the third event and a justification; index 2 is stored as EVENTO '3'.
    driver.OnModal("F_Notas_Destinadas_Mde", [](Form& f) {
        auto& d = static_cast<TF_Notas_Destinadas_Mde&>(f);
        EXPECT_EQ(d.Memo1->Lines().size(), 50u);
        EXPECT_EQ(d.edFuso->Text(), "-04:00");
        EXPECT_EQ(d.ComboBox1->Items.size(), 4u);
        EXPECT_TRUE(d.ComboBox1->Enabled);
        EXPECT_EQ(d.ComboBox1->Text(), U_Notas_Destinadas_Mde::kConhecimento);
        d.ComboBox1->SetItemIndex(2);
        d.Memo2->SetText("Mercadoria nunca encomendada");
        f.ModalResult = mrOk;
    });
    lista->b_mdeClick(nullptr);
    driver.Verify();
    // All 50 keys get a history row, including the one answered as already done.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_NFE.HISTORICO_MANIFESTO WHERE EVENTO = '3' AND "
                    "JUSTIFICATIVA = 'Mercadoria nunca encomendada'"),
              "50");
    const auto log = Log();
    EXPECT_EQ(log.front(), "Conectado no e-Doc (http://manager.local:8080). CNPJ: 12345678000195");
    EXPECT_EQ(std::count(log.begin(), log.end(), "Operação executada com sucesso!"), 49);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Essa operação já foi executada!"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Enviando MDe a Sefaz..."), 50);
    // The fragment is part of the password set in SetUp, which must not show up in any log line.
    for (const std::string& linha : log)
        EXPECT_EQ(linha.find("s3nha"), std::string::npos) << linha;
    EXPECT_FALSE(lista->ProgressBar1->Visible);
}

// CT-e rows 1 and 2 have no event yet and row 3 already has "X". Rows in the same state can be
// sent together, and 1 with 3 cannot.
TEST_F(ImportacaoXmlListaTest, ACTeSelectionGetsItsFixedEventOrIsRefusedAsMixed)
{
    Documento(1, ChaveListaXml(1), "CTE");
    Documento(2, ChaveListaXml(2), "CTE");
    Documento(3, ChaveListaXml(3), "CTE");
    Evento(10, ChaveListaXml(3), "X");
    Abre();
    Marca(1);
    Marca(2);
    ScriptedDriver driver;
    driver.OnModal("F_Notas_Destinadas_Mde", [](Form& f) {
        auto& d = static_cast<TF_Notas_Destinadas_Mde&>(f);
        EXPECT_EQ(d.ComboBox1->Text(), U_Notas_Destinadas_Mde::kDesacordo);
        // For CT-e the event is preset and the combo locked, unlike the NF-e dialog, where the
        // user chooses among four.
        EXPECT_FALSE(d.ComboBox1->Enabled);
        f.ModalResult = mrCancel;
    });
    lista->b_mdeClick(nullptr);
    driver.Verify();
    Marca(2, false);
    Marca(3);
    // No dialog is scripted for this click, since the mixed selection is refused before one opens.
    lista->b_mdeClick(nullptr);
    // The log is cleared once the keys are gathered.
    EXPECT_EQ(Log(), (std::vector<std::string>{kMdeDiferentes}));
    // The single row is the one planted through Evento; neither the cancelled dialog nor the
    // refusal adds another.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_NFE.HISTORICO_MANIFESTO"), "1");
}

TEST_F(ImportacaoXmlListaTest, MissingManagerParametersAreEachLoggedAndStopTheManifestation)
{
    // Two parameters are cleared at once to show that checking goes on after the first gap: each
    // gets its own log line before the exception ends the operation.
    db.Session().Execute("UPDATE TALVO_NFE.PARAMETROS SET XML_PORTA = NULL, XML_SENHA = NULL");
    Documento(1, ChaveListaXml(1), "NFE");
    Abre();
    Marca(1);
    try {
        lista->b_mdeClick(nullptr);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Atenção! Host não configurado para CNPJ 12345678000195");
    }
    EXPECT_EQ(Log(), (std::vector<std::string>{"Atenção! Porta não configurada!", "Atenção! Senha não configurada!"}));
    db.Session().Execute("UPDATE TALVO_NFE.PARAMETROS SET XML_PORTA = 443, XML_SENHA = 'x', XML_HOST = 'https://Manager'");
    EXPECT_EQ(lista->ConectarManager(), "https://manager:443");
}

TEST_F(ImportacaoXmlListaTest, IgnoredDocumentsLeaveTheListAndComeBack)
{
    Documento(1, ChaveListaXml(1), "NFE");
    Documento(2, ChaveListaXml(2), "NFE");
    Abre();
    RecNo(1);
    ScriptedDriver driver;
    const std::string marcar = "Deseja realmente marcar esse documento como \"Importação de XML ignorada\"?";
    // Both clicks ask the same question and the answers are used in this order: No leaves the list
    // as it is, Yes removes the row.
    driver.ExpectMessage(MsgDlgType::Confirmation, marcar, mrNo);
    driver.ExpectMessage(MsgDlgType::Confirmation, marcar, mrYes);
    lista->btnIgnorarImportacao->Click();
    EXPECT_EQ(Linhas("NNF").size(), 2u);
    // Reading the list moved the cursor to its end. As numbers run downwards, that is row 1 again,
    // so the second click acts on the same document.
    lista->btnIgnorarImportacao->Click();
    EXPECT_EQ(Linhas("NNF"), (std::vector<std::string>{"2:2"}));
    lista->cbExibirIgnorados->SetChecked(true);
    driver.ExpectMessage(MsgDlgType::Confirmation,
                         "Deseja realmente desmarcar esse documento como \"Importação de XML ignorada\"?", mrYes);
    lista->btnDesfazerIgnorarImportacao->Click();
    driver.Verify();
    // The view still shows ignored rows, so the restored document leaves it and nothing remains.
    EXPECT_EQ(Linhas("NNF"), (std::vector<std::string>{}));
    // Undoing writes 0, not the NULL that a document never ignored has in this column.
    EXPECT_EQ(Valor("SELECT IGNORAR_IMPORTACAO FROM TALVO_FIS.MDE_CONSULTARETORNO WHERE ID_MDE_CONSULTARETORNO = 1"), "0");
}

// Row 1 has an NSU and a value and gets its XML; row 2 has neither and ends in the warning.
TEST_F(ImportacaoXmlListaTest, AForcedDownloadStoresTheDeliveredXmlOrWarns)
{
    Documento(1, ChaveListaXml(1), "NFE", {{"XML_DOWNLOAD", "N"}, {"NSU", "000000000012345"}, {"VALOR_TOTAL", 310.5}});
    Documento(2, ChaveListaXml(2), "NFE", {{"XML_DOWNLOAD", "N"}});
    Abre();
    RecNo(1);
    EXPECT_TRUE(lista->btnForcarDownloadXML->Enabled);
    // What the grid sees each time it hears the dataset: the frozen grid never sees it closed or moved.
    std::vector<std::string> vistos;
    auto& q = lista->Q_ImportaXML;
    // Every event heard is noted as the current row's number, or as "fechada" when the dataset is
    // closed, so a reload visible to the grid would leave a trace in the list.
    const int ouvinte = lista->DS_ImportaXML.AddListener([&](platform::db::DataEvent, platform::db::Field*) {
        vistos.push_back(q.Active() ? q.FieldByName("NNF").AsString() : "fechada");
    });
    lista->btnForcarDownloadXMLClick(nullptr);
    // Taken off before the test moves to row 2, which would otherwise add its own entries to the
    // list being checked.
    lista->DS_ImportaXML.RemoveListener(ouvinte);
    // Without this check the count below would hold trivially, 0 equal to 0, if no event had
    // arrived.
    ASSERT_FALSE(vistos.empty());
    EXPECT_EQ(std::count(vistos.begin(), vistos.end(), "1"), static_cast<long>(vistos.size()))
        << "the grid is frozen until the row is back on its key";
    EXPECT_FALSE(lista->Q_ImportaXML.ControlsDisabled());
    EXPECT_EQ(lista->Q_ImportaXML.FieldByName("NNF").AsInteger(), 1);
    EXPECT_EQ(lista->Q_ImportaXML.FieldByName("XML").AsString(), "Sim");
    // Once the file is stored, the same row no longer offers the download.
    EXPECT_FALSE(lista->btnForcarDownloadXML->Enabled);
    EXPECT_EQ(lista->RetornaVersaoXML(Valor("SELECT ARQUIVO_XML FROM TALVO_FIS.MDE_XMLNFE"), "NFE", lista->Q_ImportaXML), "4.00");
    RecNo(2);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, "Arquivo de importação não disponivel no eDoc no momento.", mrOk);
    lista->btnForcarDownloadXMLClick(nullptr);
    driver.Verify();
    EXPECT_EQ(lista->Q_ImportaXML.FieldByName("NNF").AsInteger(), 2);
    // The one file is row 1's; the failed attempt on row 2 stored nothing and left the cursor
    // where it was.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIS.MDE_XMLNFE"), "1");
}

TEST_F(ImportacaoXmlListaTest, GeneratingTakesExactlyOneTickedAuthorizedDocument)
{
    Documento(1, ChaveListaXml(1), "NFE");
    Documento(2, ChaveListaXml(2), "NFE");
    Documento(3, ChaveListaXml(3), "NFE", {{"SITUACAO_NFE", "CANCELADA"}});
    Abre();
    // A cancelled row does not count towards the selection: alone it gives "none to generate", and
    // it stays ticked while rows 1 and 2 make the count two.
    Marca(3);
    lista->b_importa_notaClick(nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{kNenhumaParaGerar}));
    Marca(1);
    Marca(2);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, kMaisDeUmaNota, mrOk);
    lista->b_importa_notaClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Log().back(), kMaisDeUmaNota);
}

// Runs each refusal on the same key and compares the whole log, then checks that no import form
// remains and no invoice was written.
TEST_F(ImportacaoXmlListaTest, EachRefusalIsLoggedWithTheKeyAndTheClosingLine)
{
    const std::string nfe310 = [] {
        std::string t = AmostraListaXml("nfe400_compra.xml");
        // Changes every version mark in the sample. The text sought is 13 characters long, and the
        // loop ends because the replacement no longer contains it.
        for (size_t p; (p = t.find("versao=\"4.00\"")) != std::string::npos;)
            t.replace(p, 13, "versao=\"3.10\"");
        return t;
    }();
    // Empty members switch parts off: no event, no stored file, and for log a check of the prefix
    // alone, because the parser's own wording is not fixed here.
    struct Caso {
        const char* nome;
        std::map<std::string, Variant> extra;
        const char* evento;
        std::string xml;
        std::vector<std::string> log;
    };
    const std::string fim = "Não foi gerado Entrada para a Chave de acesso: " + kChaveNFe;
    // The first three cases are refused before the file is read and end with the closing line and
    // an empty one. Those with fixed text after them end with the import error instead. "no XML"
    // has the download flag at N, whereas in "stored XML missing" the flag says S but no file is
    // there.
    const Caso casos[] = {
        {"no XML", {{"XML_DOWNLOAD", "N"}}, "", "", {"XML não encontrado! Chave de acesso: " + kChaveNFe, fim, ""}},
        {"unknown to the service", {{"SITUACAO", Variant::Null()}}, "", "", {"217|NÃO LOCALIZADA", fim, ""}},
        {"disowned", {}, "X", "",
         {"Não é permitido gerar entrada quando o evento do Manifesto é \"Desconhecimento da Operação\", \"Operação não "
          "realizada\" ou \"Desacordo(CTe)\"! Chave de acesso: " + kChaveNFe,
          fim, ""}},
        {"layout 3.10", {}, "", nfe310,
         {std::string(kVersaoNFe) + " Chave de Acesso: " + kChaveNFe,
          "Erro ao importar XML: Operação cancelada - Chave de Acesso: " + kChaveNFe}},
        {"not well formed", {}, "", "<nfeProc><NFe>",
         {}},
        {"stored XML missing", {}, "", "",
         {"Erro ao importar XML da Chave de Acesso: " + kChaveNFe + " não encontrada!",
          "Erro ao importar XML: Operação cancelada - Chave de Acesso: " + kChaveNFe}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases reuse Id 1 and the same key, so leftovers from the previous case would collide
        // with or change the next one.
        db.Session().Execute("DELETE FROM TALVO_FIS.MDE_CONSULTARETORNO");
        db.Session().Execute("DELETE FROM TALVO_FIS.MDE_XMLNFE");
        db.Session().Execute("DELETE FROM TALVO_NFE.HISTORICO_MANIFESTO");
        Documento(1, kChaveNFe, "NFE", c.extra);
        if (*c.evento)
            Evento(10, kChaveNFe, c.evento);
        if (!c.xml.empty())
            Xml(1, kChaveNFe, c.xml);
        Abre();
        Marca(1);
        // A case may return normally or end in EAbort and both are accepted; any other exception
        // fails the test.
        try {
            lista->b_importa_notaClick(nullptr);
        } catch (const platform::db::EAbort&) {
        }
        if (c.log.empty()) {
            ASSERT_FALSE(Log().empty());
            // Searching backwards from position 0 can match only at the start, so this tests that
            // the line begins with the prefix.
            EXPECT_EQ(Log().back().rfind("Erro ao importar XML: ", 0), 0u) << Log().back();
        } else {
            EXPECT_EQ(Log(), c.log);
        }
        EXPECT_FALSE(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA"), "0");
    }
}

TEST_F(ImportacaoXmlListaTest, ACancellationAtTheServiceIsStoredAndWarned)
{
    // The service's answer says cancelled while SITUACAO_NFE still holds the default AUTORIZADA,
    // so the tick counts as authorized and generation goes far enough to notice.
    Documento(1, kChaveCTe, "CTE", {{"SITUACAO", "101|CANCELADA"}});
    Abre();
    Marca(1);
    ScriptedDriver driver;
    const std::string aviso = "Esse CT-e foi cancelado na SEFAZ! Chave de acesso: " + kChaveCTe;
    driver.ExpectMessage(MsgDlgType::Warning, aviso, mrOk);
    lista->b_importa_notaClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT SITUACAO_NFE FROM TALVO_FIS.MDE_CONSULTARETORNO"), "CANCELADA");
    // The row failed: the locate keeps the log.
    EXPECT_EQ(Log(), (std::vector<std::string>{aviso, "Não foi gerado Entrada para a Chave de acesso: " + kChaveCTe, ""}));
    // The list shows the new status although the test did not click locate.
    EXPECT_EQ(Linhas("SITUACAO"), (std::vector<std::string>{"1:CANCELADA"}));
}

// Two refusals that end in EAbort: the first changes the document's row, the second writes one log
// line.
TEST_F(ImportacaoXmlListaTest, AGTVeIsMarkedIgnoredAndAnUnknownEmitterIsRefused)
{
    Documento(1, kChaveCTe, "CTE");
    Xml(1, kChaveCTe, "<GTVeProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><GTVe/></GTVeProc>");
    Abre();
    Marca(1);
    EXPECT_THROW(lista->b_importa_notaClick(nullptr), platform::db::EAbort);
    // Three columns joined into one text: status "GTVe", invalid-file flag "S" and ignore flag
    // "1".
    EXPECT_EQ(Valor("SELECT SITUACAO_NFE || ARQUIVO_XML_INVALIDO || IGNORAR_IMPORTACAO FROM TALVO_FIS.MDE_CONSULTARETORNO"),
              "GTVeS1");
    EXPECT_EQ(Log().at(1), "Chave de Acesso Removida da Listagem, Clique no botão Localizar para atualizar!");

    // Breaks the link from the emitter's CNPJ to the supplier while the supplier's own row stays
    // intact.
    db.Session().Execute("UPDATE TALVO_VEN.ENTIDADE SET CPF_CNPJ = '1' WHERE ID_ENTIDADE = 97800");
    Documento(2, kChaveNFe, "NFE");
    Xml(2, kChaveNFe, AmostraListaXml("nfe400_compra.xml"));
    // Document 2 was added after Abre, so it has to be located before it can be ticked.
    lista->btnLocalizaClick(lista->btnLocaliza);
    Marca(2);
    EXPECT_THROW(lista->b_importa_notaClick(nullptr), platform::db::EAbort);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Fornecedor não cadastrado! Chave de Acesso: " + kChaveNFe}));
    EXPECT_FALSE(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo);
}

TEST_F(ImportacaoXmlListaTest, AnAuthorizedNFeIsHandedToTheImportForm)
{
    Documento(1, kChaveNFe, "NFE");
    // The two leading blanks must not stop the stored XML from being read.
    Xml(1, kChaveNFe, "  " + AmostraListaXml("nfe400_compra.xml"));
    Abre();
    Marca(1);
    ScriptedDriver driver;
    // The expectations inside the handler would pass unnoticed if the form never opened, so this
    // flag records that it did.
    bool aberta = false;
    driver.OnModal("F_Nota_Entrada_DE_PARA_Produtos_V3_Novo", [&aberta](Form& f) {
        auto& importacao = static_cast<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&>(f);
        aberta = true;
        EXPECT_EQ(importacao.CodigoEmpresa, 1);
        EXPECT_EQ(importacao.UfEmpresa, "MS");
        EXPECT_EQ(importacao.nChaveAcesso, kChaveNFe);
        EXPECT_EQ(importacao.nEspecie, "NFE");
        EXPECT_EQ(importacao.codigo_fornecedor, 97800);
        f.ModalResult = mrCancel;
    });
    lista->b_importa_notaClick(nullptr);
    driver.Verify();
    EXPECT_TRUE(aberta);
    // After the cancelled dialog the form's global pointer is empty again, and the log shows no
    // error.
    EXPECT_FALSE(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo);
    EXPECT_TRUE(Log().empty());
}

// Opens a transaction as some other part of the program might, then checks that the import refuses
// to start and leaves that transaction alone.
TEST_F(ImportacaoXmlListaTest, AnOpenTransactionOfAnotherFlowIsNeitherCommittedNorGeneratedInto)
{
    Documento(1, kChaveNFe, "NFE");
    Xml(1, kChaveNFe, AmostraListaXml("nfe400_compra.xml"));
    Abre();
    Marca(1);
    auto& banco = *platform::db::Database::Find("Data_Base");
    banco.StartTransaction();
    db.Session().Execute("UPDATE TALVO_MAT.FORNECEDOR SET RAZAO_SOCIAL = 'outro fluxo' WHERE CODIGO_FORNECEDOR = 500");
    try {
        lista->b_importa_notaClick(nullptr);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), kTransacaoAberta);
    }
    // The transaction must still be open here, and the rollback must bring back the old name. Had
    // the import committed, "outro fluxo" would have stayed.
    EXPECT_TRUE(banco.InTransaction());
    banco.Rollback();
    EXPECT_EQ(Valor("SELECT RAZAO_SOCIAL FROM TALVO_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 500"), "Fazenda Boa Vista");
}

TEST_F(ImportacaoXmlListaTest, AFileLoadedByHandReachesTheManagerWithTheAccountAndItsAnswerIsLogged)
{
    // Group, user and password equal those in SetUp, so the first upload is accepted until the
    // test changes the stored password.
    edoc::testing::FakeManagerEDocImportaXml manager("FRIGORIFICO", "importacao", "s3nha-de-teste");
    db.Session().Execute("UPDATE TALVO_NFE.PARAMETROS SET XML_HOST = '127.0.0.1', XML_PORTA = :PORTA",
                         {{"PORTA", Variant(manager.Porta())}});
    const auto arquivo = std::filesystem::temp_directory_path() / "carga_manual_nfe.xml";
    const std::string texto = AmostraListaXml("nfe400_compra.xml");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is chosen. Binary mode keeps the bytes equal to texto, which the uploaded field is
    // compared with.
    std::ofstream(arquivo, std::ios::binary) << texto;
    Abre();
    EXPECT_FALSE(lista->cxButton1->Enabled);
    // These two lines open the log of every upload; what follows depends on the answer.
    const std::vector<std::string> inicio = {"Conectado no e-Doc (http://127.0.0.1:" + std::to_string(manager.Porta()) +
                                                 "). CNPJ: 12345678000195",
                                             "Tentando importar arquivo XML para o eDoc..."};
    ScriptedDriver driver;
    driver.ExpectChooser(DialogKind::OpenFile, "", arquivo.string());
    lista->cxButton1Click(nullptr);
    const auto pedido = manager.Pedidos().at(0);
    EXPECT_EQ(pedido.FormField("arquivo"), texto);
    EXPECT_EQ(pedido.Header("cnpj"), "12345678000195");
    auto esperado = inicio;
    esperado.insert(esperado.end(), {"OK|Documento importado", "Atualize a pesquisa (F3), e importe Notas de Entrada."});
    EXPECT_EQ(Log(), esperado);
    EXPECT_EQ(lista->redtResultado->Lines().size(), 4u);

    // The manager still expects the first password, so it rejects this one, and its answer is
    // logged as it came.
    db.Session().Execute("UPDATE TALVO_NFE.PARAMETROS SET XML_SENHA = 'outra'");
    driver.ExpectChooser(DialogKind::OpenFile, "", arquivo.string());
    lista->cxButton1Click(nullptr);
    esperado = inicio;
    esperado.push_back("EXCEPTION|EspdManAPIWebException|Usuário ou senha inválidos");
    EXPECT_EQ(Log(), esperado);

    // An HTTP failure status is logged as a general communication error, in place of an answer
    // from the manager.
    manager.Status(503);
    driver.ExpectChooser(DialogKind::OpenFile, "", arquivo.string());
    lista->cxButton1Click(nullptr);
    esperado = inicio;
    esperado.push_back(kErroComunicacaoManager);
    EXPECT_EQ(Log(), esperado);
    for (const std::string& linha : Log())
        EXPECT_EQ(linha.find("outra"), std::string::npos) << linha;

    // An empty path plays a cancelled file choice.
    driver.ExpectChooser(DialogKind::OpenFile, "", "");
    lista->cxButton1Click(nullptr);
    driver.Verify();
    EXPECT_EQ(Log(), esperado) << "a cancelled choice keeps the log";
    // Accepted, wrong password and 503 make three requests; the cancelled choice sent nothing.
    EXPECT_EQ(manager.Pedidos().size(), 3u);
    std::filesystem::remove(arquivo);
}

TEST_F(ImportacaoXmlListaTest, AManagerThatDoesNotAnswerIsACommunicationError)
{
    int porta = 0;
    {
        // The fake lives just long enough to give a port that was free. After the block nothing
        // listens there, so the upload has no one to answer it.
        edoc::testing::FakeManagerEDocImportaXml fechado("FRIGORIFICO", "importacao", "s3nha-de-teste");
        porta = fechado.Porta();
    }
    db.Session().Execute("UPDATE TALVO_NFE.PARAMETROS SET XML_HOST = '127.0.0.1', XML_PORTA = :PORTA",
                         {{"PORTA", Variant(porta)}});
    const auto arquivo = std::filesystem::temp_directory_path() / "carga_manual_sem_manager.xml";
    std::ofstream(arquivo) << "<nfeProc/>";
    Abre();
    ScriptedDriver driver;
    driver.ExpectChooser(DialogKind::OpenFile, "", arquivo.string());
    lista->cxButton1Click(nullptr);
    driver.Verify();
    // Only the last line is compared, since the opening lines are covered by the upload test.
    EXPECT_EQ(Log().back(), kErroComunicacaoManager);
    std::filesystem::remove(arquivo);
}

}
