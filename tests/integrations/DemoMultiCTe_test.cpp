/*
 * Drives the Multi CT-e form over the demo database against a fake platform that answers its
 * calls. A test sets the manifest number, shows the form so that it loads the notes, and clicks
 * the buttons that send, withdraw or resolve the load. The results are checked on three sides: the
 * calls the fake received, the form's labels, grid and progress text, and the rows left in the
 * database. Dialogs opened by a click need their scripts registered before it.
 */
#include "tests/core/CoreFixture.h"
#include "tests/purchasing/FechaCabecalho.h"
#include "tests/integrations/FakeMultiCTe.h"

#include "hostdb/HostDb.h"
#include "integrations/multicte/U_MultiCTe.h"
#include "integrations/multicte/U_MultiCTeMotivoCancelamento.h"
#include "platform/ui/ScriptedDriver.h"

using integrations::testing::FakeMultiCTe;
using namespace platform::ui;

namespace {

// The demo database with its Multi CT-e API row pointed at the demo's platform, as the host does.
class DemoMultiCTeTest : public CoreTest {
protected:
    // The order matters: LoadDemo brings the API row that the UPDATE then points at the fake. Run
    // earlier, the UPDATE would match no row and change nothing, and the form would keep the
    // address from the demo data. The fake is a member, so its address already exists here.
    void SetUp() override
    {
        CoreTest::SetUp();
        hostdb::LoadDemo(db.Session());
        fake.RespostasDemo();
        db->Execute("UPDATE TALVO_MAT.INTEGRACAO_API SET URL = :U, TOKEN = 'demo' WHERE ID_INTEGRACAO_API = 9750",
                    {{"U", platform::text::Variant(fake.Url())}});
    }

    ScriptedDriver driver;
    FakeMultiCTe fake;
};

}

TEST_F(DemoMultiCTeTest, ManifestGoesAsOneLoadAndIsWithdrawn)
{
    Owned<TF_MultiCTe> f(Create<TF_MultiCTe>(&App()));
    // The number has to be set before Show, which loads that manifest's notes. 9750 is also the
    // carrier's code and the id of the API row, three separate keys with one value.
    f->FSequencialRomaneio = 9750;
    f->Show();
    ASSERT_EQ(f->Q_NotasFiscais.RecordCount(), 3);
    EXPECT_EQ(f->lblTransportador->Caption, "9750 - Transportes Pantaneiro Ltda");
    EXPECT_EQ(f->lblSituacaoCarga->Caption, "Aguardando Envio");

    f->btnEnviarNFe->click();
    // Three calls for the three notes of the manifest; the last body is the one examined below.
    EXPECT_EQ(fake.Chamadas("AdicionarCarga").size(), 3u);
    EXPECT_EQ(f->btnEnviarNFe->Caption, "Reenvia");
    EXPECT_EQ(f->lblSituacaoCarga->Caption, "Aguardando NFe");
    const auto carga = fake.Chamadas("AdicionarCarga").back().corpo;
    EXPECT_NE(carga.find("<Placa>GHI7J89</Placa>"), std::string::npos);
    // The pattern starts at the end of the opening tag, so attributes on that tag do not disturb
    // the match.
    EXPECT_NE(carga.find(">529.982.247-25</CPF>"), std::string::npos);
    EXPECT_NE(carga.find(">Açougue Boa Carne Ltda</RazaoSocial>"), std::string::npos) << "the notes' customer";

    // Cancelling asks for a reason in a dialog, so its script is in place before the click.
    // Afterwards the status and the button caption are back to what they were before sending, and
    // the load can be sent again.
    driver.OnModal("TF_MultiCTeMotivoCancelamento", [](Form& form) {
        auto& dialogo = dynamic_cast<TF_MultiCTeMotivoCancelamento&>(form);
        dialogo.edtMotivo->SetLines({"Carga refeita com outro veículo"});
        dialogo.B_Confirmar->click();
    });
    f->btnCancelaNFe->click();
    driver.Verify();
    EXPECT_EQ(f->lblSituacaoCarga->Caption, "Aguardando Envio");
    EXPECT_EQ(f->btnEnviarNFe->Caption, "Envia");
}

TEST_F(DemoMultiCTeTest, ResolveLinksTheWaitingLoadsNotesAndBringsItsDocumentsBack)
{
    Owned<TF_MultiCTe> f(Create<TF_MultiCTe>(&App()));
    f->FSequencialRomaneio = 92400;
    f->Show();
    ASSERT_TRUE(f->btnResolveNFe->Enabled);
    // Each CT-e imported opens its purchase invoice in the header form.
    for (int cte = 0; cte < 2; ++cte)
        driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [this](Form& cabecalho) { FechaCabecalho(driver, cabecalho); });

    // This one click does the whole round: it uploads the XML of both notes and imports the two
    // CT-e, each opening the header form scripted above. Verify then confirms that the scripts
    // were used.
    f->btnResolveNFe->click();
    driver.Verify();
    EXPECT_EQ(fake.Chamadas("EnviarArquivoXMLNFe").size(), 2u);
    std::vector<std::string> ctes;
    // Walks the form's own dataset, so the lines reflect what the grid holds after the import,
    // without reopening the form.
    for (f->Q_NotasFiscais.First(); !f->Q_NotasFiscais.Eof(); f->Q_NotasFiscais.Next())
        ctes.push_back(f->Q_NotasFiscais.FieldByName("CTE_INTEGRADO").AsString() + " " +
                       f->Q_NotasFiscais.FieldByName("CTE_NUMERO").AsString() + " " +
                       f->Q_NotasFiscais.FieldByName("DESCRICAO_CTE_SITUACAO").AsString());
    EXPECT_EQ(ctes, (std::vector<std::string>{"SIM 92431 Autorizada", "SIM 92432 Autorizada"}));
    EXPECT_EQ(f->lblMDFeNumero->Caption, "92430 - 2");
    EXPECT_EQ(f->RichProgresso->Text().find("Erro"), std::string::npos) << f->RichProgresso->Text();
    std::vector<std::string> notas;
    // Each row reads as note, supplier, company, account and cost object. The inner join drops an
    // invoice without a cost object and repeats one with several, so the exact list below also
    // proves one per invoice. Sorting by the joined text puts the note number first.
    for (const auto& r : db->Execute("SELECT N.NOTA_ENTRADA || '|' || N.CODIGO_FORNECEDOR || '|' || N.CODIGO_EMPRESA || "
                                     "'|' || O.CODIGO_EMPENHO || '|' || O.CODIGO_OBJETO_CUSTO FROM TALVO_MAT.NOTA_ENTRADA N "
                                     "JOIN TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA O ON O.SEQUENCIAL_NOTA_ENTRADA = "
                                     "N.SEQUENCIAL_NOTA_ENTRADA WHERE N.CODIGO_FORNECEDOR = 9750 ORDER BY 1")
                             .rows)
        notas.push_back(r[0].AsString());
    EXPECT_EQ(notas, (std::vector<std::string>{"92431|9750|97|92460|92460", "92432|9750|97|92460|92460"}))
        << "each CT-e a purchase invoice of the carrier with the freight's account and cost object";
}

// Each load note's NF-e record names as recipient the note's own customer, as registered: what the load sends is
// what the note's text names.
TEST_F(DemoMultiCTeTest, EveryLoadNotesRecordNamesTheNotesCustomer)
{
    // Both sides list the fields in the same order, since they are compared as one text; a field
    // added to one must be added at the same place in the other. MAX reduces the city lookup to a
    // single code where the name and UF match several rows.
    const auto linhas =
        db->Execute("SELECT NF.ID_NOTA_FISCAL, NF.ID_ENTIDADE_DEST || '|' || NF.NOME_DEST || '|' || NF.CNPJ_CPF_DEST || '|' || "
                    "NF.LOGRADOURO_DEST || '|' || NF.NUMERO_DEST || '|' || NF.BAIRRO_DEST || '|' || NF.CEP_DEST || '|' || "
                    "NF.MUNICIPIO_DEST || '|' || NF.CODIGO_MUNICIPIO_DEST || '|' || NF.INSCRICAO_ESTADUAL_DEST || '|' || "
                    "NF.TIPO_DEST, C.ID_ENTIDADE || '|' || C.RAZAO_SOCIAL || '|' || C.CGC || '|' || C.ENDERECO || '|' || "
                    "C.NUMERO || '|' || C.BAIRRO || '|' || C.CEP || '|' || C.CIDADE || '|' || (SELECT MAX(CI.CODIGO_IBGE) "
                    "FROM TALVO_FIN.CIDADE CI WHERE UPPER(CI.CIDADE) = UPPER(C.CIDADE) AND CI.UF = C.UF) || '|' || "
                    "C.INSCRICAO_ESTADUAL || '|' || C.TIPO_PESSOA "
                    "FROM TALVO_MAT.NOTA_SAIDA NS JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL "
                    "JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE "
                    "WHERE NS.SEQUENCIAL_ROMANEIO IN (9750, 92400, 99000) ORDER BY 1")
            .rows;
    // Guards the loop below: an inner join that lost a note would otherwise leave fewer
    // comparisons and still pass.
    ASSERT_EQ(linhas.size(), 7u);
    for (const auto& l : linhas)
        EXPECT_EQ(l.at(1).AsString(), l.at(2).AsString()) << "nota " << l.at(0).AsString();
}

// The platform takes only an authorised NF-e under its own key: a stored XML the schema refuses, one whose
// protocol names another note's key, one under another note's key, or one whose key does not check is refused,
// and the note stays unlinked.
TEST_F(DemoMultiCTeTest, ResolveIsRefusedAnXmlThatIsNotTheNotesAuthorisedDocument)
{
    struct Caso {
        const char* nome;
        const char* troca;  // SET clause on note 92401
        const char* motivo;  // in the platform's answer
    };
    // The second case changes the key inside chNFe only, so the protocol disagrees with the note.
    // The third replaces the key wherever it occurs, which keeps the document consistent and
    // leaves nNF to give it away. The fourth raises the last of the 44 digits by one modulo 10, so
    // 3 becomes 4 and 9 becomes 0: always one digit, and always a different one.
    const Caso casos[] = {
        {"sem namespace",
         "ARQUIVO_NFE = '<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe' || "
         "CHAVE_ACESSO || '\"><ide><nNF>92421</nNF></ide></infNFe></NFe></nfeProc>'",
         "XML fora do esquema da NF-e 4.00: "},
        {"protocolo de outra nota",
         "ARQUIVO_NFE = REPLACE(ARQUIVO_NFE, '<chNFe>' || CHAVE_ACESSO, '<chNFe>' || (SELECT CHAVE_ACESSO FROM "
         "TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 92402))",
         "chave do protocolo ("},
        {"chave de outra nota",
         "ARQUIVO_NFE = REPLACE(ARQUIVO_NFE, CHAVE_ACESSO, (SELECT CHAVE_ACESSO FROM TALVO_NFE.NOTA_FISCAL "
         "WHERE ID_NOTA_FISCAL = 92402))",
         "não corresponde ao campo nNF da NF-e"},
        {"dígito verificador",
         "ARQUIVO_NFE = REPLACE(ARQUIVO_NFE, CHAVE_ACESSO, SUBSTR(CHAVE_ACESSO, 1, 43) || "
         "MOD(TO_NUMBER(SUBSTR(CHAVE_ACESSO, 44)) + 1, 10))",
         "dígito verificador da chave "},
    };
    // Kept so that each case starts from the intact XML; otherwise the replacements would pile up
    // from one case to the next.
    const std::string original =
        db->Execute("SELECT ARQUIVO_NFE FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 92401").rows.at(0).at(0).AsString();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET ARQUIVO_NFE = :X WHERE ID_NOTA_FISCAL = 92401",
                    {{"X", platform::text::Variant(original)}});
        // The case is a piece of SQL with subqueries, so it is joined into the statement and
        // cannot be a bound value.
        db->Execute(std::string("UPDATE TALVO_NFE.NOTA_FISCAL SET ") + caso.troca + " WHERE ID_NOTA_FISCAL = 92401");
        // The fake's call list grows over all the cases, so the count is taken before the click
        // and compared afterwards.
        const std::size_t vinculos = fake.Chamadas("IntegrarNotasFiscais").size();
        Owned<TF_MultiCTe> f(Create<TF_MultiCTe>(&App()));
        f->FSequencialRomaneio = 92400;
        f->Show();
        f->btnResolveNFe->click();

        const std::string progresso = f->RichProgresso->Text();
        EXPECT_NE(progresso.find("Código Retorno: 400 Mensagem: Arquivo XML da NF-e recusado: "), std::string::npos)
            << progresso;
        EXPECT_NE(progresso.find(caso.motivo), std::string::npos) << progresso;
        // An unchanged count covers the whole manifest: the other note, whose XML was not touched,
        // is not linked either.
        EXPECT_EQ(fake.Chamadas("IntegrarNotasFiscais").size(), vinculos);
        // The item still at 0 also means that the next case finds the manifest waiting as before.
        EXPECT_EQ(db->Execute("SELECT INTEGRADO FROM TALVO_VEN.ITEM_MULTICTE WHERE SEQUENCIAL_PEDIDO = 92401")
                      .rows.at(0).at(0).AsInteger(),
                  0);
    }
}
