/*
 * Drives the XML import dialog end to end, from a typed access key answered by a fake manager or
 * from files on disk, to the import form or the refusal message. The fixture stores the manager's
 * connection data in the database, serves a sample invoice and creates the dialog. Each test
 * queues the messages and modal forms it expects in the scripted driver before it clicks import,
 * because the handlers run while the dialog is open. Verify is then called to check the script
 * against what happened.
 */
#include "tests/purchasing/ImportacaoXmlFixture.h"

#include "platform/os/TextFile.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Dados_XML_Novo.h"
#include "purchasing/U_ImportacaoXML.h"
#include "tests/edoc/FakeManagerXmlFornecedor.h"

#include <filesystem>
#include <fstream>

using namespace platform::ui;
using namespace U_Dados_XML_Novo;
using platform::text::Variant;

namespace {

const std::string kChaveDadosXML = "35261297800000000108550010000978011978000010";

// Joins the seeded database of the base fixture, the fake manager and the dialog under test. User,
// group and password in the parameter row repeat those the fake is built with, and the port is the
// one it reports at run time.
class DadosXmlTest : public ImportacaoXmlTest {
protected:
    void SetUp() override
    {
        // Must come first: the insert below uses the base fixture's database.
        ImportacaoXmlTest::SetUp();
        // Environment 1 turns on the comparison of the recipient with the company, and the "|"
        // delimiter shapes the error text expected from bad answers; tests that update this row
        // depend on both.
        db.Insert("TALVO_NFE.PARAMETROS",
                  {{"CODIGO_EMPRESA", 1}, {"XML_USUARIO", "importacao"}, {"XML_HOST", "127.0.0.1"},
                   {"XML_PORTA", manager.Porta()}, {"XML_GRUPO", "FRIGORIFICO"}, {"XML_SENHA", "s3nha-de-teste"},
                   {"EDOC_DELIMITADOR", "|"}, {"IDENTIFICACAO_AMBIENTE_NFE", 1}});
        manager.Documento(kChaveDadosXML, platform::os::ReadTextFile(Amostra("nfe400_compra.xml"),
                                                             platform::os::TextEncoding::Utf8));
        escolha.reset(Create<TF_Dados_XML_Novo>(nullptr));
    }
    void TearDown() override
    {
        // The dialog goes before the base fixture takes its own state down.
        escolha.reset();
        ImportacaoXmlTest::TearDown();
    }

    // The chooser opened for company 1; the script acts in it, then it is closed.
    void Abre(const std::function<void(TF_Dados_XML_Novo&)>& Acoes)
    {
        // The handler runs inside ImportaXML, once the dialog is shown. Cancel is set after the
        // actions, so one opening can hold several imports, and ImportaXML returns only when they
        // are done.
        driver.OnModal("F_Dados_XML_Novo", [Acoes](Form& f) {
            Acoes(static_cast<TF_Dados_XML_Novo&>(f));
            f.ModalResult = mrCancel;
        });
        escolha->ImportaXML(nullptr, Variant(1));
    }

    void ImportaChave(const std::string& Chave)
    {
        Abre([&](TF_Dados_XML_Novo& f) {
            f.edt_ChaveAcesso->SetText(Chave);
            f.B_Importa->Click();
        });
    }

    // Members are destroyed in reverse order, so the dialog goes before the driver and the manager
    // it works with.
    edoc::testing::FakeManagerXmlFornecedor manager{"FRIGORIFICO", "importacao", "s3nha-de-teste"};
    ScriptedDriver driver;
    Owned<TF_Dados_XML_Novo> escolha;
};

TEST_F(DadosXmlTest, MissingManagerParametersRefuseInTheirOrder)
{
    const std::pair<const char*, const char*> ordem[] = {
        {"XML_HOST", "Atenção! Host não configurado!"},   {"XML_PORTA", "Atenção! Porta não configurada!"},
        {"XML_GRUPO", "Atenção! Grupo não configurado!"}, {"XML_USUARIO", "Atenção! Usuario não configurado!"},
        {"XML_SENHA", "Atenção! Senha não configurada!"}, {"EDOC_DELIMITADOR", "Atenção! Delimitador não configurado!"},
    };
    // Emptied from the last up, each refusal is the first missing value's.
    for (auto c = std::rbegin(ordem); c != std::rend(ordem); ++c) {
        // The nulls pile up: by the last pass all six values are missing and the host must still
        // be the one reported, which proves the order of the checks.
        db.Session().Execute(std::string("UPDATE TALVO_NFE.PARAMETROS SET ") + c->first + " = NULL");
        try {
            escolha->ImportaXML(nullptr, Variant(1));
            // Reached only if nothing was thrown, so a missing value that goes unnoticed fails
            // under its column's name.
            ADD_FAILURE() << c->first;
        } catch (const std::exception& e) {
            EXPECT_EQ(e.what(), std::string(c->second));
        }
    }
    // Only company 1 has a parameter row.
    EXPECT_THROW(escolha->ImportaXML(nullptr, Variant(2)), std::runtime_error) << "a company without a row";
}

TEST_F(DadosXmlTest, AKeyFromTheManagerOpensTheImportFormOfItsVersion)
{
    // Queued before the import because the form opens during the click; its checks run while it is
    // on screen.
    driver.OnModal("F_Nota_Entrada_DE_PARA_Produtos_V3_Novo", [](Form& f) {
        auto& form = static_cast<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&>(f);
        EXPECT_EQ(form.L_Remetente->Caption, "Charqueada Exemplo do Sul");
        EXPECT_EQ(form.L_Valor->Caption, "265.30");
        EXPECT_EQ(form.codigo_fornecedor, 97800);
        EXPECT_EQ(form.nChaveAcesso, "35261297800000000108550010000978011978000010");
        form.edt_Data->SetText("15/12/2026");
        form.edt_CategoriaEntrada->SetText("10");
        // Called directly to stand for leaving the category field, after the date and category are
        // typed. The two records are the sample's two items.
        form.edt_CategoriaEntradaExit(form.edt_CategoriaEntrada);
        EXPECT_EQ(form.RxMemoryData.RecordCount(), 2);
        f.ModalResult = mrCancel;
    });
    ImportaChave(kChaveDadosXML);
    driver.Verify();
    EXPECT_EQ(manager.Chaves(), std::vector<std::string>{kChaveDadosXML});
}

// In a URL query, a raw "&" would end the key and start a second grupo parameter. The fake must
// therefore receive the text as one key, exactly as typed.
TEST_F(DadosXmlTest, TheTypedKeyTravelsEncoded)
{
    // An unknown key gives the same text twice, first as a warning and then as an error; the last
    // caption checked belongs to the error.
    driver.ExpectMessage(MsgDlgType::Warning, U_ImportacaoXML::kNotaNaoEncontrada);
    driver.ExpectMessage(MsgDlgType::Error, U_ImportacaoXML::kNotaNaoEncontrada);
    ImportaChave("123&grupo=OUTRO");
    driver.Verify();
    EXPECT_EQ(manager.Chaves(), std::vector<std::string>{"123&grupo=OUTRO"});
    EXPECT_EQ(driver.Transcript().back().Dialog.Caption, "Erro ao importar XML");
}

TEST_F(DadosXmlTest, BadAnswersOfTheManagerStopTheImport)
{
    const std::string truncado = "<nfeProc versao=\"4.00\"><NFe>";
    std::string erroParser;
    // The parser's own message is captured here, so that the case below compares with it instead
    // of a fixed copy of its wording. The assertion after it makes sure that the parser did refuse
    // the text.
    try {
        platform::xml::TXMLDocument::Create()->LoadFromXML(truncado);
    } catch (const std::exception& e) {
        erroParser = e.what();
    }
    ASSERT_FALSE(erroParser.empty());
    struct Case { std::string resposta; MsgDlgType tipo; std::string texto; const char* titulo; };
    // The page and the empty answer name no layout version and end in the version warning. The
    // truncated text does name 4.00, so it gets as far as the parser.
    const Case cases[] = {
        // Every "|" leaves the answer before it is examined: with that delimiter the whole answer is the error.
        {"EXCEPTION|EspdManNFeException|Certificado vencido", MsgDlgType::Error,
         "EXCEPTIONEspdManNFeExceptionCertificado vencido", "Erro ao importar XML"},
        {"<html><body>Erro 500</body></html>", MsgDlgType::Warning, kVersaoNaoSuportada, "Aviso"},
        {"", MsgDlgType::Warning, kVersaoNaoSuportada, "Aviso"},
        {truncado, MsgDlgType::Error, erroParser, "Erro ao importar XML"},
    };
    for (const auto& c : cases) {
        // Serving the same key again replaces the previous answer, so each pass sees only its own.
        manager.Documento(kChaveDadosXML, c.resposta);
        driver.ExpectMessage(c.tipo, c.texto);
        ImportaChave(kChaveDadosXML);
        driver.Verify();
        EXPECT_EQ(driver.Transcript().back().Dialog.Caption, c.titulo) << c.resposta;
    }
}

// Replaces the first occurrence only. When the text is not there it records a failure and returns
// the input unchanged, so a changed sample shows up here and not as a puzzling import result.
std::string Trocado(std::string Texto, const std::string& De, const std::string& Para)
{
    const auto onde = Texto.find(De);
    EXPECT_NE(onde, std::string::npos) << De;
    return onde == std::string::npos ? Texto : Texto.replace(onde, De.size(), Para);
}

TEST_F(DadosXmlTest, ABrokenDocumentStopsItsImportAndTheNextOneOpens)
{
    const std::string amostra =
        platform::os::ReadTextFile(Amostra("nfe400_compra.xml"), platform::os::TextEncoding::Utf8);
    // Cuts from the first item up to the totals. The space in "<det " keeps longer element names
    // that begin with "det" from matching.
    const std::string semItens = amostra.substr(0, amostra.find("<det ")) + amostra.substr(amostra.find("<total>"));
    struct Case { std::string documento; std::string erro; };
    // Each case spoils one value of a good document: 31 February, words or "12x" in place of a
    // date or number, and 1e400, which exceeds the range of a double. In the last one the items
    // add up to 100.00 + 97.28 = 197.28 against a stated 250.00. Because only the first match is
    // replaced, removing the vProd of 100.00 hits item 1.
    const Case cases[] = {
        {Trocado(amostra, "2026-12-10T09:15", "2018-02-31T09:15"),
         "'2018-02-31T09:15:00-03:00' não é uma data válida no elemento dhEmi"},
        {Trocado(amostra, "<dVenc>2027-01-09", "<dVenc>ontem"), "'ontem' não é uma data válida no elemento dVenc"},
        {Trocado(amostra, "<vNF>265.30", "<vNF>12x"), "'12x' não é um número válido no elemento total/ICMSTot/vNF"},
        {Trocado(amostra, "<vDup>132.65", "<vDup>1e400"), "'1e400' não é um número válido no elemento vDup"},
        {semItens, "A NF-e não traz itens (elemento det)"},
        {Trocado(amostra, "<qCom>3.0000", "<qCom>-3.0000"),
         "O item 2 da NF-e tem quantidade (qCom) '-3.0000': deve ser maior que zero"},
        {Trocado(amostra, "<vProd>100.00</vProd>", ""), "O item 1 da NF-e não informa o valor vProd"},
        {Trocado(amostra, "<vProd>150.00", "<vProd>97.28"),
         "A soma do valor dos itens (vProd), 197,28, não confere com o total dos produtos da NF-e (ICMSTot/vProd), "
         "250,00"},
    };
    int abertas = 0;
    for (const auto& c : cases) {
        manager.Documento(kChaveDadosXML, c.documento);
        driver.ExpectMessage(MsgDlgType::Error, c.erro);
        // One opening is queued for two clicks: the broken document must end in the message, and
        // only the good one may use the form.
        driver.OnModal("F_Nota_Entrada_DE_PARA_Produtos_V3_Novo", [&abertas](Form& f) {
            ++abertas;
            f.ModalResult = mrCancel;
        });
        Abre([&](TF_Dados_XML_Novo& f) {
            f.edt_ChaveAcesso->SetText(kChaveDadosXML);
            f.B_Importa->Click();
            // The form's global pointer must be empty after a refusal, or a half-built form would
            // remain for the next import.
            EXPECT_FALSE(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo) << c.erro;
            // The good document takes over the same key while the dialog stays open, so the second
            // click shows that nothing of the failed import lingers.
            manager.Documento(kChaveDadosXML, amostra);
            f.B_Importa->Click();
        });
        driver.Verify();
    }
    // The transcript grows over all the passes: one message per case, with nothing extra from the
    // good documents.
    ASSERT_EQ(driver.Transcript().size(), std::size(cases));
    for (const auto& entrada : driver.Transcript())
        EXPECT_EQ(entrada.Dialog.Caption, "Erro ao importar XML") << entrada.Dialog.Text;
    EXPECT_EQ(abertas, static_cast<int>(std::size(cases))) << "each good document after a broken one opens";
}

TEST_F(DadosXmlTest, AKnownKeyIsRefusedWithItsDocument)
{
    // The message must show the note's number, 97801, and not its internal sequence, 97820.
    db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 97820}, {"CODIGO_EMPRESA", 1},
                                         {"NOTA_ENTRADA", 97801}, {"CHAVE_ACESSO_NFE", kChaveDadosXML},
                                         {"DATA_ENTRADA", platform::text::EncodeDate(2026, 12, 12)}});
    driver.ExpectMessage(MsgDlgType::Error, "Uma nota de entrada com esta chave de acesso já existe cadastrada no "
                                            "sistema\r\n\r\nDocumento: 97801\r\nData de Entrada: 12/12/2026");
    ImportaChave(kChaveDadosXML);
    driver.Verify();
}

// The same mismatch is tried under both environments, with only the parameter changed between
// them: 1 refuses, 2 opens the form.
TEST_F(DadosXmlTest, TheRecipientIsComparedInProductionOnly)
{
    // Changes the company's number instead of the document's, so the sample stays intact and only
    // the comparison can fail.
    db.Session().Execute("UPDATE TALVO_FIS.EMPRESA SET CGC = '99.888.777/0001-66'");
    driver.ExpectMessage(MsgDlgType::Error, "CNPJ do Destinatário da Nota não confere com a Empresa selecionada.");
    ImportaChave(kChaveDadosXML);
    driver.Verify();
    EXPECT_FALSE(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo);

    db.Session().Execute("UPDATE TALVO_NFE.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = 2");
    bool aberta = false;
    driver.OnModal("F_Nota_Entrada_DE_PARA_Produtos_V3_Novo", [&aberta](Form& f) {
        aberta = true;
        f.ModalResult = mrCancel;
    });
    ImportaChave(kChaveDadosXML);
    driver.Verify();
    EXPECT_TRUE(aberta) << "homologation lets a foreign recipient pass";
}

TEST_F(DadosXmlTest, AnEmitterWithoutSupplierIsRefused)
{
    // 97800 is the supplier the sample's emitter resolves to in the successful import, so that
    // lookup now finds nothing.
    db.Session().Execute("DELETE FROM TALVO_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 97800");
    driver.ExpectMessage(MsgDlgType::Information, kFornecedorNaoCadastrado);
    ImportaChave(kChaveDadosXML);
    driver.Verify();
    EXPECT_EQ(driver.Transcript().back().Dialog.Caption, "Importação XML");
}

TEST_F(DadosXmlTest, ACTeFileOrFolderOpensTheImportForm)
{
    const auto pasta = std::filesystem::temp_directory_path() / "talvo_dados_xml_test";
    // Clears what an interrupted run may have left, since copy_file fails when its target exists.
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta / "entrada");
    const std::string chave = "50261297801000000122570010000978021978000022";
    // Two copies of one document under the same key, told apart only by a prefix, so that the
    // folder search has to choose.
    for (const char* nome : {"a_", "b_"})
        std::filesystem::copy_file(Amostra("cte300_frete.xml"), pasta / "entrada" / (nome + chave + ".xml"));
    int abertas = 0;
    // The two handlers serve the openings in turn: first the single file, then the folder search.
    driver.OnModal("F_Nota_Entrada_DE_PARA_Produtos_V3_Novo", [&abertas](Form& f) {
        ++abertas;
        EXPECT_EQ(static_cast<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&>(f).L_Remetente->Caption,
                  "Transportes Exemplo");
        f.ModalResult = mrCancel;
    });
    driver.OnModal("F_Nota_Entrada_DE_PARA_Produtos_V3_Novo", [&abertas](Form& f) {
        ++abertas;
        f.ModalResult = mrCancel;
    });
    // In order of the clicks: a path that does not exist, a key of 43 digits, and a well-formed
    // key that no file carries.
    driver.ExpectMessage(MsgDlgType::Error, "Arquivo Inexistente !");
    driver.ExpectMessage(MsgDlgType::Warning, kChaveInvalida);
    driver.ExpectMessage(MsgDlgType::Warning, "Arquivo xml não encontrado!");
    Abre([&](TF_Dados_XML_Novo& f) {
        f.RGPTIPO->SetItemIndex(1);
        EXPECT_EQ(f.lblComando->Caption, "Arquivo XML");
        // The path is typed without its extension; the dialog completes it with ".xml" and writes
        // the full path back to the field.
        f.edt_ChaveAcesso->SetText((pasta / "entrada" / ("a_" + chave)).string());
        f.B_Importa->Click();
        EXPECT_EQ(f.edt_ChaveAcesso->Text(), (pasta / "entrada" / ("a_" + chave + ".xml")).string());
        f.edt_ChaveAcesso->SetText((pasta / "nenhum.xml").string());
        f.B_Importa->Click();

        // Index 1 here switches from a single file to a folder, where the key typed in a separate
        // field picks the file.
        f.RGTipoImportacao->SetItemIndex(1);
        EXPECT_EQ(f.lblComando->Caption, "Caminho");
        f.edt_ChaveAcesso->SetText((pasta / "entrada").string());
        f.edtCaminhoBackup->SetText((pasta / "backup").string());
        // One digit short of the 44 an access key has, so it is refused before the same folder is
        // tried with the full key.
        f.edtChaveAcesso->SetText(chave.substr(0, 43));
        f.B_Importa->Click();
        f.edtChaveAcesso->SetText(chave);
        f.B_Importa->Click();
        EXPECT_EQ(f.ArquivoImportado, "b_" + chave + ".xml") << "the last in name order";
        // The test never creates this folder; it must exist by the time the import ends, so that
        // the file can be moved there.
        EXPECT_TRUE(std::filesystem::is_directory(pasta / "backup"));
        // Moves the file named by ArquivoImportado, so it needs a folder import before it.
        f.moverXML();
        EXPECT_TRUE(std::filesystem::exists(pasta / "backup" / ("b_" + chave + ".xml")));
        EXPECT_FALSE(std::filesystem::exists(pasta / "entrada" / ("b_" + chave + ".xml")));
        // Differs from the sample's key in its last digits. The "a_" copy is still in the folder,
        // so the warning comes from the key and not from an empty folder.
        f.edtChaveAcesso->SetText("50261297801000000122570010000978021978000090");
        f.B_Importa->Click();
    });
    driver.Verify();
    EXPECT_EQ(abertas, 2);
    std::filesystem::remove_all(pasta);
}

TEST_F(DadosXmlTest, ACarriersFileIsReadBareOrRefusedByWhatItIs)
{
    const auto pasta = std::filesystem::temp_directory_path() / "talvo_dados_xml_cte_test";
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    const std::string processado =
        platform::os::ReadTextFile(Amostra("cte300_frete.xml"), platform::os::TextEncoding::Utf8);
    // The slice runs from the opening tag to the end of the closing one; 6 is the length of
    // "</CTe>".
    const auto inicio = processado.find("<CTe>");
    const auto fim = processado.find("</CTe>") + 6;
    // The signed CT-e alone, as a carrier sends it: no cteProc, no protocol.
    const std::string nu = Trocado(processado.substr(inicio, fim - inicio), "<CTe>",
                                   "<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\">");
    const std::string chave = "50261297801000000122570010000978021978000022";
    struct Case { std::string nome; std::string texto; std::string erro; };
    // An empty erro marks the one file that must open. The CTeOS case searches for "<CTe " with a
    // space, which matches because the root in nu now has an attribute. The version case includes
    // the following line in its search text, so it changes the version on the wrapper and not one
    // further inside.
    const Case cases[] = {
        {chave + "-cte.XML", nu, ""},
        {"os.xml", Trocado(Trocado(nu, "<CTe ", "<CTeOS "), "</CTe>", "</CTeOS>"),
         "O arquivo é um CT-e OS (elemento CTeOS, modelo 67): a importação lê o CT-e de transporte de carga (modelo 57)"},
        {"versao.xml", Trocado(processado, "versao=\"3.00\">\n  <CTe>", "versao=\"9.99\">\n  <CTe>"),
         "Versão de XML não suportada (9.99)! Apenas permitida versão 1.04, 2.00, 3.00 e 4.00 do layout do CTe!"},
        {"sem_total.xml", Trocado(nu, "<vTPrest>100.00</vTPrest>", ""), "O CT-e não informa o valor vPrest/vTPrest"},
    };
    std::vector<std::string> abertas;
    // Two openings are expected: the bare document as a single file, then the same file found
    // through its folder.
    for (int vez = 0; vez < 2; ++vez)
        driver.OnModal("F_Nota_Entrada_DE_PARA_Produtos_V3_Novo", [&abertas](Form& f) {
            auto& form = static_cast<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&>(f);
            abertas.push_back(form.L_Remetente->Caption + "|" + form.L_Valor->Caption + "|" + form.ChaveAcessoNFe);
            f.ModalResult = mrCancel;
        });
    for (const auto& c : cases) {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the dialog reads it.
        std::ofstream(pasta / c.nome, std::ios::binary) << c.texto;
        if (!c.erro.empty())
            driver.ExpectMessage(MsgDlgType::Error, c.erro);
    }
    Abre([&](TF_Dados_XML_Novo& f) {
        f.RGPTIPO->SetItemIndex(1);
        for (const auto& c : cases) {
            f.edt_ChaveAcesso->SetText((pasta / c.nome).string());
            f.B_Importa->Click();
            // Holds for the good file too: its form has been cancelled by the time the click
            // returns.
            EXPECT_FALSE(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo) << c.nome;
        }
        // The folder's mask takes the upper-case extension.
        f.RGTipoImportacao->SetItemIndex(1);
        f.edt_ChaveAcesso->SetText(pasta.string());
        f.edtCaminhoBackup->SetText((pasta / "backup").string());
        f.edtChaveAcesso->SetText(chave);
        f.B_Importa->Click();
        // The name keeps the case it has on disk.
        EXPECT_EQ(f.ArquivoImportado, chave + "-cte.XML");
    });
    driver.Verify();
    // Both routes must give the same sender, value and key, although the bare document has no
    // protocol around it.
    EXPECT_EQ(abertas, std::vector<std::string>(2, "Transportes Exemplo|100.00|" + chave));
    for (const auto& entrada : driver.Transcript())
        EXPECT_EQ(entrada.Dialog.Caption, "Erro ao Recuperar XML do Cte! ") << entrada.Dialog.Text;
    std::filesystem::remove_all(pasta);
}

TEST_F(DadosXmlTest, DeveloperModeReadsTheNFeFromAFile)
{
    Abre([&](TF_Dados_XML_Novo& f) {
        // Ctrl+Shift+M is a toggle. The three presses turn the mode on, off and on again, so it is
        // active for the import that follows.
        int m = 'M';
        f.FormKeyDown(&f, m, ssCtrl | ssShift);
        EXPECT_EQ(f.Caption, "Dados XML - Modo Desenvolvedor Ativado");
        EXPECT_TRUE(f.vAtivaModoDesenvolvedor);
        f.FormKeyDown(&f, m, ssCtrl | ssShift);
        EXPECT_EQ(f.Caption, "Dados XML");
        f.FormKeyDown(&f, m, ssCtrl | ssShift);
        driver.OnModal("F_Nota_Entrada_DE_PARA_Produtos_V3_Novo", [](Form& form) {
            EXPECT_EQ(static_cast<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&>(form).L_Documento->Caption, "97801");
            form.ModalResult = mrCancel;
        });
        // Given without an extension; with the mode on, the key field takes a file path even
        // though the document type is still the NF-e.
        f.edt_ChaveAcesso->SetText(Amostra("nfe400_compra"));
        f.B_Importa->Click();
    });
    driver.Verify();
    EXPECT_TRUE(manager.Chaves().empty()) << "the manager is not asked";
}

}

// Brings both older layouts to the V2 form: the invoice by key through the manager, then the
// freight document from a file, in one opening of the dialog. The caption, sender and value noted
// at each opening prove which document was loaded and in what order.
TEST_F(DadosXmlTest, AnNFe310KeyAndACTe200FileOpenTheOlderLayoutsForm)
{
    const std::string chave = "35261297800000000108550010000928011928000013";
    manager.Documento(chave, platform::os::ReadTextFile(Amostra("nfe310_compra.xml"), platform::os::TextEncoding::Utf8));
    std::vector<std::string> abertas;
    const auto anota = [&abertas](Form& f) {
        auto& form = static_cast<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&>(f);
        abertas.push_back(form.Caption + "|" + form.L_Remetente->Caption + "|" + form.L_Valor->Caption);
        f.ModalResult = mrCancel;
    };
    // Queued twice because each handler serves one opening.
    driver.OnModal("F_Nota_Entrada_DE_PARA_Produtos_V2_Novo", anota);
    driver.OnModal("F_Nota_Entrada_DE_PARA_Produtos_V2_Novo", anota);
    Abre([&](TF_Dados_XML_Novo& f) {
        f.edt_ChaveAcesso->SetText(chave);
        f.B_Importa->Click();
        f.RGPTIPO->SetItemIndex(1);
        f.edt_ChaveAcesso->SetText(Amostra("cte200_frete.xml"));
        f.B_Importa->Click();
    });
    driver.Verify();
    EXPECT_EQ(abertas, (std::vector<std::string>{
                           "Importação de XML CTe 2.00 e NFe 3.10|Charqueada Exemplo do Sul|265.30",
                           "Importação de XML CTe 2.00 e NFe 3.10|Transportes Exemplo|150.00"}));
}

// Accents to their letters, symbols to letters or nothing, the marks of a misread UTF-8 text dropped, each
// replacement in its order over the whole text, then trimmed.
TEST(DadosXmlTexto, RetiraCaracteresLeavesPlainText)
{
    // Some results are easy to get wrong: the ordinal marks vanish, while "#" and "%" become "e"
    // and "@" becomes "a", so "#1" gives "e1". The lower-case "ð", "ø" and "þ" turn into capitals.
    // "ï»¿" is how a UTF-8 byte order mark looks when read as Latin-1. Text made only of dropped
    // symbols ends up empty.
    const std::pair<const char*, const char*> casos[] = {
        {"  Pão de Açúcar & Cia  ", "Pao de Acucar e Cia"},
        {"Nº 12ª #1 @casa 10%", "N 12 e1 acasa 10e"},
        {"ÅÆÐØÞßðøþÿ", "AADOPBOOPy"},
        {"~^´`°*", ""},
        {"ï»¿Texto", "Texto"},
        {"SÃ£o Paulo", "Sao Paulo"},
        {"Preço $5", "Preco s5"},
    };
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(TF_Dados_XML_Novo::retiraCaracteres(texto), esperado) << texto;
}
