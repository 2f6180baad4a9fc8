/*
 * Exercises the electronic-document form against the demo's coupons, with fake servers standing
 * for the manager and the SAT and a real SQL session behind both the form and the checks. A test
 * typically puts a coupon row in a chosen state, scripts the fake's answer, calls one operation of
 * the form, and then reads the outcome back from the row, the tape control and the requests the
 * fake recorded. The fixture must provide the point-of-sale connection and write the fakes' ports
 * into the parameter rows before the form is set up, because the set-up reads them at that moment.
 * Scripts in the fakes are filed under the access key that will be sent, so a test that changes
 * the emission form has to compute the new key first.
 */
#include "tests/edoc/EDocFixture.h"
#include "tests/edoc/DocumentoTX2.h"
#include "tests/edoc/FakeManagerPDV.h"

#include "edoc/U_SAT.h"
#include "hostdb/packages/TalvoNfeChave.h"
#include "platform/db/Database.h"
#include "platform/os/Files.h"
#include "platform/os/testing/RecordingShell.h"

#include <filesystem>

#include "tests/edoc/EDocGolden.h"

using edoc::testing::DesfechoNFCe;
using edoc::testing::DesfechoSAT;
using namespace platform::ui;
using platform::text::Variant;

using edoc::testing::Tem;

namespace {

// Tells whether some line starts with the prefix: rfind limited to position 0 can match only at
// the start and does not search the rest of the line. It suits checks that a field is absent
// whatever its value, where Tem needs the whole line.
bool Comeca(const std::vector<std::string>& linhas, const std::string& prefixo)
{
    return std::any_of(linhas.begin(), linhas.end(), [&](const std::string& l) { return l.rfind(prefixo, 0) == 0; });
}

}

// The demo's coupons (7801 cash to an unidentified consumer, 7802 by card, 7803 authorised, 7804 keyed in
// offline contingency, 7805 on the SAT terminal) with the point-of-sale connection provided.
class EDocNFCeTest : public EDocTest {
protected:
    // The order matters: the base fixture gives db and manager, the connection must exist before
    // the form looks for it, the parameters must hold the fakes' ports before
    // setarParametrosEDocNFCe reads them, and the tape is created on the form that already exists.
    void SetUp() override
    {
        EDocTest::SetUp();
        conexao = std::make_unique<platform::db::Database>(TF_eDoc::kConexaoPDV);
        // The form's connection works on the fixture's own session, so rows a test changes through
        // db are seen by the form, and the form's writes are seen by Cupom, without a commit
        // between them.
        conexao->SetHandle(&db.Session());
        // The ports are known only once the fakes are running, so they are written here. The
        // passwords hold '&' and '=', which would break up a form-encoded request if they were
        // sent without escaping.
        db->Execute("UPDATE TALVO_PDV.PARAMETROS SET EDOC_PORTA = :PORTA, EDOC_SENHA = :SENHA",
                    {{"PORTA", manager.Porta()}, {"SENHA", "Senha&Manager=1"}});
        db->Execute("UPDATE TALVO_PDV.PDV SET SAT_PORTA = :PORTA, SAT_SENHA = 'Senha&SAT=2' WHERE SEQUENCIAL_PDV = 7802",
                    {{"PORTA", std::to_string(sat.Porta())}});
        f.reset(Create<TF_eDoc>(nullptr));
        fita = new RichEdit(f.get(), "mmFita", f.get());
        // The form takes its environment from this label. The tests of the homologation item text
        // depend on it, and one test empties it to see what happens with no environment at all.
        f->lblAmbiente->Caption = "Homologação";
        f->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 7801, TOrigemEnvio_Log::oePDV);
    }
    void TearDown() override
    {
        // The form goes first, since it works through the connection that is destroyed next. The
        // tape pointer is dangling from here on.
        f.reset();
        conexao.reset();
        CoreTest::TearDown();
    }
    std::string Cupom(int id, const std::string& coluna)
    {
        // The column text is spliced into the statement, so a caller may pass an expression such
        // as TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY'). An id without a row throws from at(0), while a
        // NULL comes back as an empty string, so an expected empty value means that the column
        // holds nothing.
        const auto valor = db->Execute("SELECT " + coluna + " FROM TALVO_PDV.CUPOM WHERE ID_CUPOM = :1", {{"", id}}).rows.at(0).at(0);
        return valor.IsNull() ? std::string() : valor.AsString();
    }
    std::string ChaveCupom(int id) { return Cupom(id, "CHAVE_ACESSO"); }
    // The point of sale issues coupon 7802's NF-e as one of model 55 keyed with its series and number.
    void CupomComoNFe()
    {
        const std::string cupom = ChaveCupom(7802);
        // An access key has 44 digits. The first 20 (state, year and month, issuer) are kept, and
        // the next 14 become model 55, series 078 and number 000078020. From index 34 on, the
        // emission form, the code and the check digit follow. ComFormaEmissao then sets the form
        // to 1 and recomputes the check digit, which the changed digits have made stale.
        const std::string chave =
            hostdb::packages::chave::ComFormaEmissao(cupom.substr(0, 20) + "55078000078020" + cupom.substr(34), 1);
        // The row's type, series, number and model must agree with the new key, because the
        // generated text takes its fields from the row and its identifier from the key.
        db->Execute("UPDATE TALVO_PDV.CUPOM SET TIPO_NOTA = 'NFE', SERIE_NFE = '78', NUMERO_DOCUMENTO = 78020, "
                    "CODIGO_MODELO_DOCUMENTO = '55', CHAVE_ACESSO = :CHAVE WHERE ID_CUPOM = 7802",
                    {{"CHAVE", chave}});
    }
    std::vector<std::string> TX2(int id, TTipoEnvioNFCe tipo = TTipoEnvioNFCe::teNFCE)
    {
        // The record carries just the id and the kind. gerarTX2NFCe fills its NFCe list with the
        // generated lines, which are returned without anything being sent.
        TNFCe cupom{static_cast<double>(id), {}, {}, {}, {}, tipo};
        f->gerarTX2NFCe(cupom, fita);
        return cupom.NFCe;
    }
    // The tape's last line with its colour.
    std::pair<std::string, TColor> UltimaCor(TColor cor)
    {
        // Searches backwards for the last line in the asked colour, which need not be the last
        // line of the tape: a sent coupon ends with a separator after its green line. Lines and
        // Attributes are read with the same index. The test i-- > 0 lets the unsigned index reach
        // 0 without wrapping, and an empty tape gives an empty text.
        const auto linhas = fita->Lines();
        for (std::size_t i = linhas.size(); i-- > 0;)
            if (fita->Attributes()[i].Color == cor)
                return {linhas[i], cor};
        return {};
    }

    // Built on the fixture's manager, so NFC-e requests are counted in manager.Requisicoes and
    // manager.ForaDoAr takes the NFC-e operations down as well.
    edoc::testing::FakeManagerNFCe nfce{manager};
    // Group, user and password the fake expects. The password has to be the one SetUp stores in
    // the terminal's SAT_SENHA.
    edoc::testing::FakeSAT sat{{"FRIGORIFICO", "faturamento", "Senha&SAT=2"}};
    std::unique_ptr<platform::db::Database> conexao;
    Owned<TF_eDoc> f;
    // Points to a control created on the form, so it is valid only while f holds that form.
    RichEdit* fita = nullptr;
    // Left at its default values, which the sends treat as the normal emission form. The
    // contingency tests build their own with code 9.
    TFormaEmissao normal;
};

TEST_F(EDocNFCeTest, WithoutThePointOfSaleConnectionEveryOperationRaisesAClearError)
{
    // SetUp has already configured the form while the connection existed, so the three operations
    // below must look the connection up again when they run. Keeping the earlier one would leave
    // them with a destroyed object.
    conexao.reset();
    for (const auto& operacao : std::vector<std::function<void()>>{
             [&] { f->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 7801, TOrigemEnvio_Log::oePDV); },
             [&] { f->GerarNFCeNumeroLote(TTipoEnvioNFCe::teNFCE); },
             [&] { f->EnviarNFCe(7801, fita, normal, TTipoEnvioNFCe::teNFCE); }}) {
        try {
            operacao();
            ADD_FAILURE() << "ran without the connection";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), "A conexão do ponto de venda não está disponível nesta instalação.");
        }
    }
}

// One parameter at a time is set to NULL while the others stay filled, so each message can come
// only from its own field.
TEST_F(EDocNFCeTest, TheSetUpRefusesEachMissingManagerParameterInOrder)
{
    const std::pair<const char*, const char*> campos[] = {
        {"EDOC_HOST", "Atenção! Host não configurado!"},   {"EDOC_PORTA", "Atenção! Porta não configurada!"},
        {"EDOC_GRUPO", "Atenção! Grupo não configurado!"}, {"EDOC_USUARIO", "Atenção! Usuario não configurado!"},
        {"EDOC_SENHA", "Atenção! Senha não configurada!"}, {"EDOC_DELIMITADOR", "Atenção! Delimitador não configurado!"}};
    for (const auto& [campo, mensagem] : campos) {
        // The savepoint undoes the NULL before the next round. Without it the earlier field would
        // still be missing and its message could hide that of the field under test.
        db->Execute("SAVEPOINT campo");
        db->Execute(std::string("UPDATE TALVO_PDV.PARAMETROS SET ") + campo + " = NULL");
        try {
            f->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 7801, TOrigemEnvio_Log::oePDV);
            ADD_FAILURE() << campo;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), mensagem);
        }
        db->Execute("ROLLBACK TO SAVEPOINT campo");
    }
    const std::string endereco = f->ServerURL;
    // This call leaves the form as SetUp configured it: the address stays, and so does the origin,
    // although another origin is passed.
    f->setarParametrosEDocNFCe(9, TTipoConexao::tcDBE, 0, TOrigemEnvio_Log::oeThreadEnvio);
    EXPECT_EQ(f->ServerURL, endereco);
    EXPECT_EQ(f->fOrigemEnvioNota, TOrigemEnvio_Log::oePDV);
}

TEST_F(EDocNFCeTest, TheTapeLogFollowsWhoDrivesTheWork)
{
    // With coupon 0 there is no row to write to, so the line goes to the tape alone, indented by
    // three spaces.
    f->RegistrarLogNFCe("Sem cupom", fita, 0);
    EXPECT_TRUE(Cupom(7801, "LOG_OPERACAO_VENDA").empty());
    EXPECT_EQ(fita->Lines().back(), "   Sem cupom");
    f->RegistrarLogNFCe("Venda iniciada", fita, 7801);
    // The stored log is the tape before the line.
    EXPECT_EQ(Cupom(7801, "LOG_OPERACAO_VENDA"), "   Sem cupom\r\n");
    // Without a tape the text goes to the other column, LOG_OPERACAO_ENVIO, and carries no indent.
    f->RegistrarLogNFCe("Reenvio pelo thread", nullptr, 7801);
    EXPECT_EQ(Cupom(7801, "LOG_OPERACAO_ENVIO"), "Reenvio pelo thread");
    f->fOrigemEnvioNota = TOrigemEnvio_Log::oeGerenciadoreDOC;
    // With this origin an ordinary line reaches the tape and leaves the stored log as it was.
    // Storing waits for the "Gravar" call below.
    f->RegistrarLogNFCe("Só na fita", fita, 7801);
    EXPECT_EQ(Cupom(7801, "LOG_OPERACAO_VENDA"), "   Sem cupom\r\n");
    // "Gravar" acts as a command and not as a line: it appends the whole tape to the stored log
    // and writes nothing on the tape. The log already held "Sem cupom" and the tape has three
    // lines starting with the same one, so it appears twice in the result.
    f->RegistrarLogNFCe("Gravar", fita, 7801);
    EXPECT_EQ(Cupom(7801, "LOG_OPERACAO_VENDA"), "   Sem cupom\r\n   Sem cupom\r\n   Venda iniciada\r\n   Só na fita\r\n");
    EXPECT_EQ(fita->Lines().back(), "   Só na fita");
    // A stored log that does not end its last line gets the tape on the next one.
    db->Execute("UPDATE TALVO_PDV.CUPOM SET LOG_OPERACAO_VENDA = 'Venda do caixa' WHERE ID_CUPOM = 7801");
    // The tape is reduced to one line so that the result shows the join alone: 'Venda do caixa'
    // has no line end, so one is put before the tape's text is added.
    fita->Clear();
    fita->AddLine("   Reenvio", clBlack);
    f->RegistrarLogNFCe("Gravar", fita, 7801);
    EXPECT_EQ(Cupom(7801, "LOG_OPERACAO_VENDA"), "Venda do caixa\r\n   Reenvio\r\n");
}

TEST_F(EDocNFCeTest, TheStatusModesTheReasonsAndTheLotNumbers)
{
    // The NFC-e reader turns both FSDA and FS into 1 and gives SVCAN 0, the same code as Normal.
    // The NF-e reader further down gives SVCAN 4, so the two tables can't be merged.
    const std::pair<const char*, int> modos[] = {{"Normal", 0}, {"FSDA", 1}, {"FS", 1}, {"DPEC", 2}, {"SCAN", 3}, {"SVCAN", 0}};
    for (const auto& [modo, codigo] : modos) {
        // A value runs from its marker to the '|'. For the two service states the leading "107 "
        // is dropped as well, which leaves the text alone.
        const auto s = TF_eDoc::ValidarStatusNFCe(std::string("AMBIENTE=2 - Homologação|\r\nMODOATUAL=") + modo +
                                                 "|\r\nSCAN=107 Serviço SVC em Operação|\r\nNORMAL=107 Serviço em "
                                                 "Operação|\r\n[Estatística]\r\nEnviadas=0");
        EXPECT_EQ(s.Modo, codigo) << modo;
        EXPECT_EQ(s.Ambiente, "2 - Homologação");
        EXPECT_EQ(s.SitScan, "Serviço SVC em Operação");
        EXPECT_EQ(s.SitSefaz, "Serviço em Operação");
    }
    // The NF-e answer: the mode up to "SCAN=", its other modes, 13 characters skipped after the markers.
    const std::pair<const char*, int> modosNFe[] = {{"Normal", 0}, {"FS", 1},    {"DPEC", 2},
                                                    {"EPEC", 4},   {"SVCAN", 4}, {"SVCRS", 5}};
    for (const auto& [modo, codigo] : modosNFe) {
        // The 13 characters are three of the code, a space, eight of the date and another space:
        // "107 20/12/26 " is exactly that long, and "Serviço" starts right after it.
        const auto s = TF_eDoc::ValidarStatusNFeParametros(
            std::string("AMBIENTE=1 - Produção|\r\nMODOATUAL=") + modo +
            "|\r\nSCAN=107 20/12/26 Serviço SVC em Operação|\r\nNORMAL=107 20/12/26 Serviço em Operação|\r\n"
            "[Estatística]\r\nEnviadas=0");
        EXPECT_EQ(s.Modo, codigo) << modo;
        EXPECT_EQ(s.Ambiente, "1 - Produção");
        EXPECT_EQ(s.SitScan, "Serviço SVC em Operação");
        EXPECT_EQ(s.SitSefaz, "Serviço em Operação");
    }
    // One item is there beforehand to show that the reasons are appended to the list and do not
    // replace it. No item ends up selected, so the user has to choose a reason.
    ComboBox combo(f.get(), "comboMotivos", f.get());
    combo.Items = {"Já existente"};
    f->CarregarMotivosContingenciaNFCe(combo);
    EXPECT_EQ(combo.Items, (std::vector<std::string>{"Já existente", "Sem conexão com a internet", "Queda da SEFAZ"}));
    EXPECT_EQ(combo.ItemIndex(), -1);
    // Declarators separated by commas are initialised from left to right, so a is drawn before b
    // and the comparison b = a + 1 is well defined.
    const double a = f->GerarNFCeNumeroLote(TTipoEnvioNFCe::teNFCE), b = f->GerarNFCeNumeroLote(TTipoEnvioNFCe::teNFCE);
    // c is drawn for TeNFE and d for TeCFE, and d is expected right after c, so these two kinds
    // take their numbers from one sequence while teNFCE counts apart.
    const double c = f->GerarNFCeNumeroLote(TTipoEnvioNFCe::TeNFE), d = f->GerarNFCeNumeroLote(TTipoEnvioNFCe::TeCFE);
    // each kind takes the next value of its own sequence
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(d, c + 1);
}

TEST_F(EDocNFCeTest, GoldenNFCeOfACashAndOfACardCoupon)
{
    for (int id : {7801, 7802}) {
        // The whole generated text is compared, field order included. A deliberate change to the
        // generator therefore needs the golden files nfce_7801.tx2 and nfce_7802.tx2 changed with
        // it.
        const std::string texto = U_eDoc::TextoLista(TX2(id));
        const std::string nome = "nfce_" + std::to_string(id) + ".tx2";
        EXPECT_EQ(texto, edoc::testing::Golden(nome)) << nome;
    }
}

TEST_F(EDocNFCeTest, TheUnidentifiedConsumerCashChangeAndTheCardBrand)
{
    const auto dinheiro = TX2(7801);
    EXPECT_FALSE(Comeca(dinheiro, "XLGR_E06="));
    EXPECT_FALSE(Comeca(dinheiro, "CPF_E03="));
    // The payment line states what the consumer handed over, 55.00, and the change has its own
    // line, 5.00, so the sale itself is 50.00. The older layout, tested at the end, writes the net
    // 50.00 as the payment.
    EXPECT_TRUE(Tem(dinheiro, "vPag_YA03=55.00"));
    EXPECT_TRUE(Tem(dinheiro, "vTroco_YA09=5.00"));
    // In the homologation environment one item's description gives way to this fixed text, while
    // the other item keeps its own, as the next check shows.
    EXPECT_TRUE(Tem(dinheiro, "XPROD_I04=NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"));
    EXPECT_TRUE(Tem(dinheiro, "XPROD_I04=Linguiça toscana"));
    EXPECT_TRUE(Tem(dinheiro, "Impressora=CAIXA01"));
    const auto cartao = TX2(7802);
    // One brand's name ends with the letters of another brand's name, so looking for the shorter
    // name inside the longer one would give the wrong code.
    EXPECT_TRUE(Tem(cartao, "tBand_YA06=10")) << "ALELO is not ELO";
    EXPECT_TRUE(Tem(cartao, "CPF_E03=12345678909"));
    EXPECT_TRUE(Tem(cartao, "XLGR_E06=Rua Augusta"));
    EXPECT_TRUE(Tem(cartao, "EmailDestinatario=maria.souza@cliente.example"));
    EXPECT_FALSE(Comeca(cartao, "vTroco_YA09="));
    db->Execute("UPDATE TALVO_PDV.PARAMETROS SET VERSAO_XML = '3.10', VERSAO_XML_NFCE = '3.10'");
    // The layout version is taken in by the set-up and not at each generation, so the form must be
    // set up again after the parameters change.
    f->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 7801, TOrigemEnvio_Log::oePDV);
    const auto antigo = TX2(7801);
    // The next line reads size() - 2, which would wrap to a huge index on a shorter list. ASSERT
    // stops the test before that.
    ASSERT_GE(antigo.size(), 2u);
    EXPECT_EQ(antigo[antigo.size() - 2], "SALVAR");
    // In layout 3.10 the change has no field within the document: it follows the SALVAR line as an
    // instruction to the manager, so it has to be the last line.
    EXPECT_EQ(antigo.back(), "ValorTroco=5.00");
    EXPECT_TRUE(Tem(antigo, "vPag_YA03=50.00"));
}

TEST_F(EDocNFCeTest, ASentCouponIsAuthorisedInGreenWithItsXmlKept)
{
    EXPECT_TRUE(f->EnviarNFCe(7801, fita, normal, TTipoEnvioNFCe::teNFCE));
    EXPECT_EQ(Cupom(7801, "SITUACAO"), "A");
    // The message is found by its colour because the separator checked next comes after it on the
    // tape.
    EXPECT_EQ(UltimaCor(clGreen).first, "      Autorizado o uso da NFCe");
    EXPECT_EQ(fita->Lines().back(), "   ----------------------------------------");
    const std::string xml = Cupom(7801, "XML_SEFAZ");
    // ErrosDeEsquema returns the validation errors as text, so an empty string means that the
    // stored XML fits the schema.
    EXPECT_EQ(edoc::testing::ErrosDeEsquema(xml, "nfe-4.00/procNFe_v4.00.xsd"), "");
    EXPECT_NE(xml.find("<chNFe>" + ChaveCupom(7801) + "</chNFe>"), std::string::npos);
    EXPECT_NE(xml.find("<mod>65</mod>"), std::string::npos);
    EXPECT_NE(xml.find("<vTroco>5.00</vTroco>"), std::string::npos);
    EXPECT_EQ(Cupom(7801, "NUMERO_PROTOCOLO"), edoc::testing::ProtocoloSefaz(ChaveCupom(7801), '7'));
    EXPECT_NE(Cupom(7801, "TXT2").find("NumLote="), std::string::npos);
    // The coupon is already keyed for the normal form, so its lot must not ask the manager to
    // ignore the mode. The coupon keyed in contingency is the opposite case.
    EXPECT_EQ(nfce.Lote(ChaveCupom(7801)).find("ignorarmodo=true"), std::string::npos);
}

TEST_F(EDocNFCeTest, ACouponSentAsNFeUsesTheManagersNFeOperations)
{
    CupomComoNFe();
    // The kind passed here has to match the row CupomComoNFe has just rewritten. The row alone
    // decides neither the operations used nor the text generated.
    EXPECT_TRUE(f->EnviarNFCe(7802, fita, normal, TTipoEnvioNFCe::TeNFE)) << Cupom(7802, "TXT2");
    EXPECT_EQ(Cupom(7802, "SITUACAO"), "A");
    EXPECT_EQ(manager.Situacao(ChaveCupom(7802)), "AUTORIZADA");
    const std::string tx2 = manager.TX2(ChaveCupom(7802));
    EXPECT_NE(tx2.find("ID_A03=NFE" + ChaveCupom(7802)), std::string::npos) << tx2;
    EXPECT_NE(tx2.find("NNF_B08=78020"), std::string::npos);
    EXPECT_NE(tx2.find("Assunto= Você recebeu uma NF-e!"), std::string::npos);
    // No request reached the NFC-e address, so the authorisation above came through the NF-e
    // operations.
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfce/envia"), 0);
}

// An authorisation without its date is dated by the console's clock; one with a date keeps it.
TEST_F(EDocNFCeTest, AnAuthorisationWithoutItsDateTakesTheConsolesClock)
{
    const platform::text::SettableClock relogio{platform::text::EncodeDateTime(2026, 12, 17, 10, 30, 15)};
    // The clock is replaced for the scope of this test. relogio is declared first so that it
    // outlives the guard that refers to it.
    const platform::text::ScopedClock usaRelogio{relogio};
    const std::string data = "TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS')";
    TRetornoManager r;
    r.id_documento = 7801;
    r.protocolo = "750260000007801";
    r.chaveAcesso = ChaveCupom(7801);
    // r.dataAutorizacao is empty here, so the fixed clock gives 17/12/2026 10:30:15. The second
    // call below brings its own date, which replaces the one already stored.
    f->setarNFCeAutorizada(r);
    EXPECT_EQ(Cupom(7801, data), "17/12/2026 10:30:15");
    EXPECT_EQ(Cupom(7801, "SITUACAO"), "A");
    r.dataAutorizacao = "16/12/2026 09:05:00";
    f->setarNFCeAutorizada(r);
    EXPECT_EQ(Cupom(7801, data), "16/12/2026 09:05:00");
}

// The manager mails the authorised coupon to its address: the NFC-e send logs it, the NF-e send does not.
TEST_F(EDocNFCeTest, OnlyTheNFCeSendLogsTheManagersEmail)
{
    const std::string linha = "   E-mail enviado para: maria.souza@cliente.example";
    EXPECT_TRUE(f->EnviarNFCe(7802, fita, normal, TTipoEnvioNFCe::teNFCE));
    EXPECT_EQ(Cupom(7802, "LOG_OPERACAO_ENVIO"), linha);
    // The coupon goes back to typing because a send refuses any other situation. The log is
    // emptied so that what the NFC-e send wrote isn't taken for the NF-e's.
    db->Execute("UPDATE TALVO_PDV.CUPOM SET SITUACAO = 'D', LOG_OPERACAO_ENVIO = NULL WHERE ID_CUPOM = 7802");
    // The new key also makes this a different document for the manager, which already holds the
    // NFC-e authorised under the former one.
    CupomComoNFe();
    EXPECT_TRUE(f->EnviarNFCe(7802, fita, normal, TTipoEnvioNFCe::TeNFE));
    EXPECT_EQ(manager.Situacao(ChaveCupom(7802)), "AUTORIZADA");
    EXPECT_EQ(Cupom(7802, "LOG_OPERACAO_ENVIO"), "");
}

// The coupon's NF-e sender tells its outcome through the coupon row: the caller's record gets only a failure's text.
TEST_F(EDocNFCeTest, TheCouponsNFeSenderLeavesTheCallersRecordAloneUnlessItFails)
{
    CupomComoNFe();
    TRetornoManager retorno;
    // Both texts are markers no send would produce, so finding them unchanged proves that the
    // record was not written to.
    retorno.descricaoRetorno = "antes do envio";
    retorno.situacao = "X";
    f->EnviarNFeCupom(fita, normal, retorno, TTipoEnvioNFCe::TeNFE, 7802);
    EXPECT_EQ(Cupom(7802, "SITUACAO"), "A");
    EXPECT_EQ(retorno.descricaoRetorno, "antes do envio");
    EXPECT_EQ(retorno.situacao, "X");
    db->Execute("UPDATE TALVO_PDV.CUPOM SET SITUACAO = 'D' WHERE ID_CUPOM = 7802");
    // With the manager down the send fails before any outcome exists. The failure's text goes to
    // the caller's record and, indented by six spaces, to the tape in red, while situacao keeps
    // its marker.
    manager.ForaDoAr(true);
    f->EnviarNFeCupom(fita, normal, retorno, TTipoEnvioNFCe::TeNFE, 7802);
    manager.ForaDoAr(false);
    EXPECT_NE(retorno.descricaoRetorno, "antes do envio");
    EXPECT_FALSE(retorno.descricaoRetorno.empty());
    EXPECT_EQ(UltimaCor(clRed).first, "      " + retorno.descricaoRetorno);
    EXPECT_EQ(retorno.situacao, "X");
}

TEST_F(EDocNFCeTest, ACouponKeyedInOfflineContingencySentInNormalModeIgnoresTheMode)
{
    const std::string chave = ChaveCupom(7804);
    // The row is keyed for form 9 but the normal form is passed. The send rewrites the key for
    // form 1, so the checks below read the key from the row again and do not use the saved one.
    EXPECT_TRUE(f->EnviarNFCe(7804, fita, normal, TTipoEnvioNFCe::teNFCE)) << ::testing::PrintToString(fita->Lines());
    EXPECT_EQ(ChaveCupom(7804), hostdb::packages::chave::ComFormaEmissao(chave, 1)) << "keyed for the normal form";
    // The instruction must come straight after SALVAR, outside the document's fields. Searching
    // for the two lines together checks the place as well as the presence.
    EXPECT_NE(nfce.Lote(ChaveCupom(7804)).find("SALVAR\r\nignorarmodo=true\r\n"), std::string::npos);
    EXPECT_EQ(Cupom(7804, "TIPO_EMISSAO_NFCE"), "1");
}

TEST_F(EDocNFCeTest, RefusedSendsAnswerFalse)
{
    db->Execute("UPDATE TALVO_PDV.CUPOM SET SITUACAO = 'P' WHERE ID_CUPOM = 7802");
    // The driver must know of a message before the call that shows it. Verify later confirms that
    // both expected messages did appear.
    driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Somente é permitido enviar NFCe em Digitação!\rUtilize o botão "
                                              "resolver caso tenha NFCe em Processamento.");
    EXPECT_FALSE(f->EnviarNFCe(7802, fita, normal, TTipoEnvioNFCe::teNFCE));
    // The third member, the reason, is left empty. That alone makes the contingency send refuse,
    // as the later tests pass the same form with a reason and get through.
    TFormaEmissao offline{9, "OFFLINE"};
    driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Informe o motivo da Contingência para prosseguir! ");
    EXPECT_FALSE(f->EnviarNFCe(7801, fita, offline, TTipoEnvioNFCe::teNFCE));
    driver.Verify();
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfce/envia"), 0);
}

TEST_F(EDocNFCeTest, AFailedSendInContingencyAnswersFalse)
{
    // The script is filed under the key for form 9, because the send rewrites the coupon's key
    // before calling the manager. Filed under the stored key, it would not be found.
    nfce.RoteiroEnvio(hostdb::packages::chave::ComFormaEmissao(ChaveCupom(7801), 9), DesfechoNFCe::Excecao);
    TFormaEmissao offline{9, "OFFLINE", "Sem internet"};
    EXPECT_FALSE(f->EnviarNFCe(7801, fita, offline, TTipoEnvioNFCe::teNFCE));
    // The stand-by answer also raises this flag on the form, which lets a caller tell a manager in
    // stand-by from a rejection by SEFAZ.
    EXPECT_TRUE(f->exceptionStandBy);
    EXPECT_EQ(UltimaCor(clRed).first, "      EspdManNFCeStandByException Manager em stand-by");
    // The manager holds no document of the key: the coupon may be sent again.
    EXPECT_EQ(Cupom(7801, "SITUACAO"), "D");
}

// A coupon sent in offline contingency is keyed for that form: the key's digit 35 is 9 and its check digit
// follows, so the text's tpEmis and cDV are the key's.
TEST_F(EDocNFCeTest, AContingencyRegistrationIsGreenAndTheDuplicityStaysInProcessing)
{
    const std::string chave = ChaveCupom(7801);
    const std::string offlineChave = hostdb::packages::chave::ComFormaEmissao(chave, 9);
    // Guards the rest of the test: if the demo key were already of form 9, the rewriting of the
    // key would go unnoticed.
    ASSERT_NE(offlineChave, chave);
    nfce.RoteiroEnvio(offlineChave, DesfechoNFCe::Registrada);
    TFormaEmissao offline{9, "OFFLINE", "Sem internet"};
    EXPECT_TRUE(f->EnviarNFCe(7801, fita, offline, TTipoEnvioNFCe::teNFCE)) << ::testing::PrintToString(fita->Lines());
    EXPECT_EQ(UltimaCor(clGreen).first, "      NFCe emitida em Contingência OFFLINE");
    // The send answers true and the tape is green, yet the coupon stays in typing: a registration
    // in contingency is not an authorisation.
    EXPECT_EQ(Cupom(7801, "SITUACAO"), "D");
    EXPECT_EQ(ChaveCupom(7801), offlineChave);
    const std::string lote = nfce.Lote(offlineChave);
    EXPECT_NE(lote.find("TPEMIS_B22=9\r\n"), std::string::npos) << lote;
    // Index 43 is the last of the 44 digits, the check digit. It depends on the emission form, so
    // a text built from the former key would carry another value.
    EXPECT_NE(lote.find("CDV_B23=" + offlineChave.substr(43) + "\r\n"), std::string::npos) << lote;
    nfce.RoteiroEnvio(ChaveCupom(7802), DesfechoNFCe::Duplicidade);
    EXPECT_FALSE(f->EnviarNFCe(7802, fita, normal, TTipoEnvioNFCe::teNFCE));
    // A duplicity leaves open what happened to the document already held, so the coupon waits in
    // processing and nothing is discarded at the manager. A rejection, in contrast, discards the
    // document and returns the coupon to typing.
    EXPECT_EQ(Cupom(7802, "SITUACAO"), "P");
    EXPECT_FALSE(nfce.Descartada(ChaveCupom(7802)));
}

// Only the send answer is an exception of the manager; SEFAZ's reason is the outcome, whatever its words
// (and a reason naming an exception makes the send answer False).
TEST_F(EDocNFCeTest, ARejectionWhoseReasonNamesAnExceptionIsTheOutcomeNotAnError)
{
    nfce.RoteiroEnvio(ChaveCupom(7801), DesfechoNFCe::RejeitadaExcecaoSefaz);
    EXPECT_FALSE(f->EnviarNFCe(7801, fita, normal, TTipoEnvioNFCe::teNFCE));
    EXPECT_EQ(UltimaCor(clRed).first, "      Rejeição: Erro não catalogado (RuntimeException)");
    // The reason contains an exception's name, but the flag must stay down: only the manager's own
    // answer may raise it.
    EXPECT_FALSE(f->exceptionStandBy);
    EXPECT_TRUE(nfce.Descartada(ChaveCupom(7801)));
    EXPECT_EQ(Cupom(7801, "SITUACAO"), "D");
}

TEST_F(EDocNFCeTest, AnAnswerWhoseFieldsDoNotReadIsReportedOnTheTapeAndNotRaised)
{
    nfce.RoteiroEnvio(ChaveCupom(7801), DesfechoNFCe::Ilegivel);
    TRetornoManager retorno;
    // The call returns normally and the problem is told through the record and the tape. Only the
    // start of the text is compared, since what follows depends on the field that could not be
    // read.
    f->EnviarNFeCupom(fita, normal, retorno, TTipoEnvioNFCe::teNFCE, 7801);
    const std::string inicio = "Atenção! O Manager eDoc encontrou problemas com esta NFCe! Verifique! ";
    EXPECT_EQ(retorno.descricaoRetorno.rfind(inicio, 0), 0u) << retorno.descricaoRetorno;
    EXPECT_EQ(UltimaCor(clRed).first.rfind("      " + inicio, 0), 0u);
}

TEST_F(EDocNFCeTest, AResolveDiscardsOnlyOnTheManagersOwnAnswer)
{
    const std::string chave = ChaveCupom(7802);
    db->Execute("UPDATE TALVO_PDV.CUPOM SET SITUACAO = 'P' WHERE ID_CUPOM = 7802");
    nfce.Registra(chave, "ENVIADA");
    nfce.RoteiroResolve(chave, DesfechoNFCe::HandleNaoEncontrado);
    // The manager says it has no such handle: the coupon returns to typing so that it can be sent
    // again, and there is nothing to discard.
    f->ResolverNFCe(7802, chave, fita, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(Cupom(7802, "SITUACAO"), "D");
    EXPECT_FALSE(nfce.Descartada(chave));
    EXPECT_TRUE(Tem(fita->Lines(), "      EspdManNFCeHandleNotFoundException Handle não encontrado"))
        << U_eDoc::TextoLista(fita->Lines());

    db->Execute("UPDATE TALVO_PDV.CUPOM SET SITUACAO = 'P' WHERE ID_CUPOM = 7802");
    nfce.RoteiroResolve(chave, DesfechoNFCe::Rejeitada);
    // Here the manager holds the document as rejected, so it is discarded there and the coupon
    // returns to typing. Without the discard, a new send under the same key would meet the old
    // document.
    f->ResolverNFCe(7802, chave, fita, TTipoEnvioNFCe::teNFCE);
    EXPECT_TRUE(nfce.Descartada(chave));
    EXPECT_EQ(Cupom(7802, "SITUACAO"), "D");

    const std::string outra = ChaveCupom(7804);
    db->Execute("UPDATE TALVO_PDV.CUPOM SET SITUACAO = 'P' WHERE ID_CUPOM = 7804");
    nfce.Registra(outra, "ENVIADA");
    const auto antes = manager.Requisicoes().size();
    driver.Advance(0);
    manager.ForaDoAr(true);
    // With the manager down nothing is known about the document, which may well have been
    // authorised. The coupon must stay in processing and no discard may follow.
    f->ResolverNFCe(7804, outra, fita, TTipoEnvioNFCe::teNFCE);
    manager.ForaDoAr(false);
    // The count has grown, so the consult was attempted. The unchanged situation comes from the
    // failed answer and not from the call being skipped.
    EXPECT_GT(manager.Requisicoes().size(), antes);
    EXPECT_EQ(Cupom(7804, "SITUACAO"), "P");
    EXPECT_FALSE(nfce.Descartada(outra));
}

TEST_F(EDocNFCeTest, CancellingAfterTheCashClosingChangesNothing)
{
    db->Execute("UPDATE TALVO_PDV.CUPOM SET CRIACAO_DATA = TO_DATE('14/12/2026 18:00:00', 'DD/MM/YYYY HH24:MI:SS') "
                "WHERE ID_CUPOM = 7803");
    driver.ExpectMessage(MsgDlgType::Error,
                         "Ocorreu um erro durante o cancelamento do Cupom! Fechamento de caixa já realizado.");
    // The refusal is shown to the user and then raised as EAbort, so the caller's work stops as
    // well. No request may leave before this check, because a cancellation granted by the manager
    // could not be undone here.
    EXPECT_THROW(f->CancelarNFCe(7803, ChaveCupom(7803), "Cliente desistiu da compra", fita, "CAIXA",
                                 TTipoEnvioNFCe::teNFCE),
                 EAbort);
    driver.Verify();
    EXPECT_EQ(Cupom(7803, "SITUACAO"), "A");
    EXPECT_TRUE(Cupom(7803, "CANCELAMENTO_DATA").empty());
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfce/cancela"), 0);
}

TEST_F(EDocNFCeTest, ACancellationIsCommittedOnlyWhenTheManagerCancels)
{
    const std::string chave = ChaveCupom(7803);
    nfce.Registra(chave, "AUTORIZADA");
    nfce.RoteiroCancelamento(chave, false);
    f->CancelarNFCe(7803, chave, "Cliente desistiu da compra", fita, "CAIXA", TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(Cupom(7803, "SITUACAO"), "A");
    // The empty reason shows that the cancellation's data does not stay in the row after a
    // refusal: the coupon is left as it was before the attempt.
    EXPECT_TRUE(Cupom(7803, "CANCELAMENTO_MOTIVO").empty());
    EXPECT_EQ(UltimaCor(clRed).first, "      Rejeição: NFC-e já está cancelada na base de dados da SEFAZ");
    nfce.RoteiroCancelamento(chave, true);
    // The '&' is in the justification on purpose. Sent without escaping it would end the field,
    // and "voltou" would arrive as a separate parameter, which is what the loop below looks for.
    f->CancelarNFCe(7803, chave, "Cliente desistiu & voltou", fita, "CAIXA", TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(Cupom(7803, "SITUACAO"), "C");
    EXPECT_EQ(Cupom(7803, "CANCELAMENTO_MOTIVO"), "Cliente desistiu & voltou");
    // The fake builds a cancellation's protocol with '9' and an authorisation's with '7', so
    // taking one for the other would show here.
    EXPECT_EQ(Cupom(7803, "CANCELAMENTO_PROTOCOLO"), edoc::testing::ProtocoloSefaz(chave, '9'));
    EXPECT_EQ(UltimaCor(clGreen).first, "      Evento Registrado e Vinculado a NFCe!");
    for (const auto& r : manager.Requisicoes())
        if (r.caminho == "/ManagerAPIWeb/nfce/cancela") {
            EXPECT_EQ(r.parametros.count("voltou"), 0u) << "the justification is one field";
        }
}

TEST_F(EDocNFCeTest, AGrantedDisablingIsASuccessAndARejectionRaises)
{
    const auto ok = f->InutilizarNFCe("1", "10", "12", "Numeração pulada pelo sistema", true, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(ok.codigoRetorno, "102");
    EXPECT_EQ(ok.descricaoRetorno, "Inutilização de número homologado");
    nfce.RespostaInutilizacao("|241|rejeição: Um número da faixa já foi utilizado");
    // The same rejection is answered to both calls. With the fifth argument false it is not
    // raised, with true it becomes an exception whose text is the third part of the answer,
    // without the delimiters and the code 241.
    EXPECT_NO_THROW(f->InutilizarNFCe("1", "10", "12", "Numeração pulada pelo sistema", false, TTipoEnvioNFCe::teNFCE));
    try {
        f->InutilizarNFCe("1", "10", "12", "Numeração pulada pelo sistema", true, TTipoEnvioNFCe::teNFCE);
        ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "rejeição: Um número da faixa já foi utilizado");
    }
}

TEST_F(EDocNFCeTest, OnlyACouponOfTheCurrentMonthMovesToToday)
{
    db->Execute("UPDATE TALVO_PDV.CUPOM SET DATA_EMISSAO = ADD_MONTHS(TRUNC(SYSDATE, 'MM'), -1) + 29 "
                "WHERE ID_CUPOM = 7801");
    // The first day of the month is the earliest date that still belongs to the current month, so
    // this coupon is at the edge of the rule and must move.
    db->Execute("UPDATE TALVO_PDV.CUPOM SET DATA_EMISSAO = TRUNC(SYSDATE, 'MM') WHERE ID_CUPOM = 7802");
    const std::string antes = Cupom(7801, "TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY')");
    f->AtualizarDataEmissaoCupom(7801);
    f->AtualizarDataEmissaoCupom(7802);
    f->AtualizarDataEmissaoCupom(7803);
    EXPECT_EQ(Cupom(7801, "TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY')"), antes);
    // Both sides are cut to the day, so the time at which the form dated the coupon doesn't
    // matter.
    EXPECT_EQ(Cupom(7802, "CASE WHEN TRUNC(DATA_EMISSAO) = TRUNC(SYSDATE) THEN 1 ELSE 0 END"), "1");
    EXPECT_EQ(Cupom(7803, "TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY')"), "16/12/2026");
}

TEST_F(EDocNFCeTest, TheResendFollowsWhatTheManagerKnows)
{
    db->Execute("UPDATE TALVO_PDV.CUPOM SET CHAVE_ACESSO = NULL WHERE ID_CUPOM = 7802");
    const auto antes = manager.Requisicoes().size();
    // Without a key there is nothing to ask about: the resend answers false and the number of
    // requests stays the same.
    EXPECT_FALSE(f->ReenviarNFCe(fita, normal, false, TTipoEnvioNFCe::teNFCE, "CAIXA", 7802));
    EXPECT_EQ(manager.Requisicoes().size(), antes);

    nfce.Registra(ChaveCupom(7803), "AUTORIZADA");
    const auto linhas = fita->Lines().size();
    // The manager and the row already agree on authorised, so the resend answers true and does not
    // add a line to the tape.
    EXPECT_TRUE(f->ReenviarNFCe(fita, normal, false, TTipoEnvioNFCe::teNFCE, "CAIXA", 7803));
    EXPECT_EQ(fita->Lines().size(), linhas);

    nfce.Registra(ChaveCupom(7803), "CANCELADA");
    // The manager's state prevails over the row's: the coupon becomes cancelled, with a standard
    // reason because no user gave one, and the answer is false since no valid sale is left.
    EXPECT_FALSE(f->ReenviarNFCe(fita, normal, false, TTipoEnvioNFCe::teNFCE, "CAIXA", 7803));
    EXPECT_EQ(Cupom(7803, "SITUACAO"), "C");
    EXPECT_EQ(Cupom(7803, "CANCELAMENTO_MOTIVO"), "Cancelamento da NFCe");

    db->Execute("UPDATE TALVO_PDV.CUPOM SET SITUACAO = 'P' WHERE ID_CUPOM = 7801");
    // The coupon is in processing but the manager has no document under its key, so it is sent
    // again and authorised within this same call.
    EXPECT_TRUE(f->ReenviarNFCe(fita, normal, false, TTipoEnvioNFCe::teNFCE, "CAIXA", 7801));
    EXPECT_EQ(Cupom(7801, "SITUACAO"), "A");

    db->Execute("UPDATE TALVO_PDV.CUPOM SET SITUACAO = 'I' WHERE ID_CUPOM = 7804");
    // The manager doesn't know this one either, but from situation 'I' the coupon is annulled
    // instead of sent. The situation in the row decides between the two.
    EXPECT_FALSE(f->ReenviarNFCe(fita, normal, false, TTipoEnvioNFCe::teNFCE, "CAIXA", 7804));
    EXPECT_EQ(Cupom(7804, "SITUACAO"), "B");
    EXPECT_EQ(fita->Lines().back(), "   Documento Não encontrado. Cupom foi ANULADA");
}

TEST_F(EDocNFCeTest, TheCancellationRecordCommitsNothingByItself)
{
    // Sets the flag to 1 beforehand, so that the 0 found after the cancellation can only have been
    // written by it.
    db->Execute("UPDATE TALVO_PDV.CUPOM_RECEBIMENTO SET RECEBIMENTO_ENVIADO = 1");
    auto& banco = TF_eDoc::ConexaoPDV();
    // The caller opens the transaction and has to end it. The changes are visible in between
    // because the checks share the session, and the rollback must take them all back, so a commit
    // inside SetarCupomCancelado would make the last two checks fail.
    banco.StartTransaction();
    f->SetarCupomCancelado("17/12/2026 09:30:00", "Teste", "CAIXA", 7803);
    EXPECT_EQ(Cupom(7803, "SITUACAO"), "C");
    EXPECT_EQ(db->Execute("SELECT RECEBIMENTO_ENVIADO FROM TALVO_PDV.CUPOM_RECEBIMENTO WHERE ID_CUPOM = 7803")
                  .rows[0][0].AsInteger(),
              0);
    banco.Rollback();
    EXPECT_EQ(Cupom(7803, "SITUACAO"), "A");
    EXPECT_EQ(Cupom(7803, "SITUACAO_WS_OFFLINE"), "");
}

TEST_F(EDocNFCeTest, TheAuthorisedXmlIsSavedWithoutItsWrapperAndTheEmailNamesItsAddress)
{
    const std::string chave = ChaveCupom(7803);
    // The generated text is handed to the fake along with the key, so that the XML it serves is
    // that of the real coupon and can pass the schema.
    nfce.Registra(chave, "AUTORIZADA", U_eDoc::TextoLista(TX2(7803)));
    // The question is answered no, so the file is written but not opened.
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja visualizar o arquivo XML referente ao cupom nº 7803?", mrNo);
    f->RecuperarXMLNFCe(chave, fita, 7803, TTipoEnvioNFCe::teNFCE);
    driver.Verify();
    const auto arquivo = std::filesystem::temp_directory_path() / (chave + ".xml");
    const std::string xml = platform::os::ReadBinaryFile(arquivo);
    EXPECT_EQ(xml.rfind("<?xml", 0), 0u) << "the CDATA wrapper is left out";
    EXPECT_EQ(edoc::testing::ErrosDeEsquema(xml, "nfe-4.00/procNFe_v4.00.xsd"), "");
    EXPECT_NE(xml.find("<chNFe>" + chave + "</chNFe>"), std::string::npos);
    EXPECT_TRUE(Tem(fita->Lines(), "      Arquivo xml gerado em: " + arquivo.string()));
    std::filesystem::remove(arquivo);
    f->EnviarEmailNFCe(7803, "cliente@exemplo.example", chave, fita, TTipoEnvioNFCe::teNFCE);
    EXPECT_TRUE(Tem(fita->Lines(), "      E-mail enviado para: cliente@exemplo.example"));
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfce/email"), 1);
    // With an empty address no request is made: the count stays at the one e-mail sent before.
    f->EnviarEmailNFCe(7803, "", chave, fita, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfce/email"), 1);
}

// The preview opens the coupon's PDF the manager serves; a coupon it does not know is refused
// with its exception and nothing opens.
TEST_F(EDocNFCeTest, ThePreviewOpensTheCouponsPdf)
{
    platform::os::testing::RecordingShell shell;
    // The replacement shell must be in place before the preview runs, otherwise the PDF would be
    // opened on the machine that runs the tests.
    platform::os::ScopedShell usa(shell);
    const std::string chave = ChaveCupom(7803);
    nfce.Registra(chave, "AUTORIZADA");
    f->PreviewNFCe(chave, fita);
    ASSERT_EQ(shell.calls().size(), 1u);
    const std::string arquivo = shell.calls()[0].arguments.at(0);
    EXPECT_EQ(std::filesystem::path(arquivo).filename(), chave + ".pdf");
    EXPECT_EQ(platform::os::ReadBinaryFile(arquivo).substr(0, 4), "%PDF");
    EXPECT_TRUE(Tem(fita->Lines(), "     Gerando PDF...")) << ::testing::PrintToString(fita->Lines());
    std::filesystem::remove(arquivo);
    // Forty-four digits make a key of the right length that the manager doesn't hold, so the
    // refusal comes from its answer. The count checked next shows that no second file was opened.
    EXPECT_THROW(f->PreviewNFCe(std::string(44, '3'), fita), std::exception);
    EXPECT_EQ(shell.calls().size(), 1u);
}

TEST_F(EDocNFCeTest, TheModelOfACouponIsEmptyWhenUnknown)
{
    EXPECT_EQ(f->modeloDocumentoCupom(7801), "65");
    // An id without a coupon gives an empty model and doesn't raise, so a caller must be ready for
    // the empty text.
    EXPECT_EQ(f->modeloDocumentoCupom(999999), "");
}

TEST_F(EDocNFCeTest, TheReplacedCharacters)
{
    // The replacement isn't even in its treatment of case: "Ó" stays a capital, while "Ë" and "Ü"
    // come out in lower case. The ordinal signs º and ª both become a period, so "Nº 1ª" gives "N.
    // 1.".
    const std::pair<const char*, const char*> casos[] = {
        {"Ação Ótima", "Acao Otima"}, {"ËÜ", "eu"}, {"Nº 1ª", "N. 1."}, {"ção", "cao"}, {"sem acento", "sem acento"}};
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(TF_SAT::ReplaceCaracteres(texto), esperado) << texto;
}

TEST_F(EDocNFCeTest, ASatSaleIsAuthorisedWithTheChangeInTheCashPayment)
{
    TRetornoManager resultado;
    f->EnviarCFeSAT(fita, normal, resultado, TTipoEnvioNFCe::TeCFE, 7805);
    EXPECT_EQ(resultado.situacao, "A") << resultado.descricaoRetorno;
    EXPECT_EQ(Cupom(7805, "SITUACAO"), "A");
    EXPECT_EQ(Cupom(7805, "NUMERO_DOCUMENTO"), "4321");
    EXPECT_EQ(Cupom(7805, "TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS')"), "17/12/2026 10:30:00");
    EXPECT_EQ(UltimaCor(clGreen).first, "      Autorizado o uso da CFe");
    const std::string tx2 = sat.TX2();
    // The whole payment block is searched for as one text, so the code, the amount and their order
    // are checked together. The 40.00 is the cash handed over, change included.
    EXPECT_NE(tx2.find("INCLUIRPARTE=PAGAMENTO\r\ncMP_WA03=01\r\nvMP_WA04=40.00\r\nSALVARPARTE=PAGAMENTO"),
              std::string::npos)
        << tx2;
    // The coupon's number serves as the integration id, which is how the SAT can later be asked
    // about this sale. These header lines must open the text.
    EXPECT_EQ(tx2.rfind("Formato=tx2\r\nIdIntegracao=7805\r\nINCLUIR\r\n", 0), 0u);
    // The SAT text goes out without accents, while the NFC-e of the same product keeps "Linguiça".
    EXPECT_NE(tx2.find("xProd_I04=Linguica toscana"), std::string::npos);
}

// Outside the printer form the SAT answers the PDF's address, under whatever name it gives itself;
// the file is fetched and printed, and the sale stays authorised.
TEST_F(EDocNFCeTest, ASatSaleOutsideThePrinterFormPrintsThePdfTheSatNames)
{
    db->Execute("UPDATE TALVO_PDV.PDV SET FORMA_IMPRESSAO = 'P' WHERE SEQUENCIAL_PDV = 7802");
    platform::os::testing::RecordingShell shell;
    platform::os::ScopedShell usa(shell);
    TRetornoManager resultado;
    f->EnviarCFeSAT(fita, normal, resultado, TTipoEnvioNFCe::TeCFE, 7805);
    EXPECT_EQ(resultado.situacao, "A") << resultado.descricaoRetorno;
    EXPECT_EQ(Cupom(7805, "SITUACAO"), "A");
    const std::string chave = ChaveCupom(7805);
    EXPECT_EQ(sat.PdfsBaixados(), std::vector<std::string>{chave});
    // Only calls of the Print kind are counted, so a file that was merely opened would not pass as
    // printed.
    const auto impressoes = shell.CallsOf(platform::os::testing::RecordingShell::Call::Kind::Print);
    ASSERT_EQ(impressoes.size(), 1u);
    const std::string arquivo = impressoes[0].arguments.at(0);
    EXPECT_EQ(std::filesystem::path(arquivo).filename(), chave + ".pdf");
    EXPECT_EQ(platform::os::ReadBinaryFile(arquivo).substr(0, 4), "%PDF");
    std::filesystem::remove(arquivo);
}

// A SAT coupon issued to a rural property states the property's state; without one, the client's.
TEST_F(EDocNFCeTest, ASatCouponOfARuralPropertyStatesThePropertysState)
{
    TRetornoManager resultado;
    f->EnviarCFeSAT(fita, normal, resultado, TTipoEnvioNFCe::TeCFE, 7805);
    EXPECT_NE(sat.TX2().find("\r\nUF_G07=SP\r\n"), std::string::npos) << sat.TX2();
    db->Execute("INSERT INTO TALVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, CEP, ENDERECO, BAIRRO) "
                "VALUES (9905, 'Fazenda Santa Rita', '79000-000', 'Rodovia MS-080', 'Zona Rural')");
    // The situation is put back to typing too, since the first send has authorised the coupon and
    // the sale has to be sent again. The property's row states no UF, so MS has to be derived from
    // the other data it holds.
    db->Execute("UPDATE TALVO_PDV.CUPOM SET ID_PROPRIEDADE_RURAL = 9905, SITUACAO = 'D' WHERE ID_CUPOM = 7805");
    f->EnviarCFeSAT(fita, normal, resultado, TTipoEnvioNFCe::TeCFE, 7805);
    EXPECT_NE(sat.TX2().find("\r\nUF_G07=MS\r\n"), std::string::npos) << sat.TX2();
    // The client's own state is not asked for when the property gives one.
    db->Execute("UPDATE TALVO_FIN.CIDADE SET UF = NULL WHERE CODIGO_CIDADE = (SELECT CE.CODIGO_CIDADE "
                "FROM TALVO_PDV.CUPOM C JOIN TALVO_PDV.CLIENTE CLI ON CLI.ID_CLIENTE = C.ID_CLIENTE "
                "JOIN TALVO_FIN.CEP CE ON CE.CEP = CLI.CEP WHERE C.ID_CUPOM = 7805)");
    db->Execute("UPDATE TALVO_PDV.CUPOM SET SITUACAO = 'D' WHERE ID_CUPOM = 7805");
    // The client's city no longer has a state. The sale is still authorised, which shows that a
    // missing state on the client's side does not stop a coupon that has a property.
    f->EnviarCFeSAT(fita, normal, resultado, TTipoEnvioNFCe::TeCFE, 7805);
    EXPECT_EQ(resultado.situacao, "A") << resultado.descricaoRetorno;
}

TEST_F(EDocNFCeTest, ASatAnswerWithoutTheDelimiterLeavesTheCouponUnsettled)
{
    sat.Roteiro(DesfechoSAT::SemDelimitador);
    TRetornoManager resultado;
    f->EnviarCFeSAT(fita, normal, resultado, TTipoEnvioNFCe::TeCFE, 7805);
    EXPECT_NE(resultado.descricaoRetorno.find("O Delimitador de arquivo, para documentos do tipo CFE, configurado no "
                                              "sitema está diferente do Delimitador configurado no NeverStop, por favor "
                                              "verifique."),
              std::string::npos)
        << resultado.descricaoRetorno;
    // An answer that can't be split gives no outcome to trust, so the coupon is not marked as
    // authorised and gets no date. The user is pointed to the delimiter setting instead.
    EXPECT_NE(Cupom(7805, "SITUACAO"), "A");
    EXPECT_TRUE(Cupom(7805, "DATA_AUTORIZACAO").empty());
}

TEST_F(EDocNFCeTest, ASatCancellationNotAnsweredCRollsBack)
{
    db->Execute("UPDATE TALVO_PDV.CUPOM SET SITUACAO = 'A' WHERE ID_CUPOM = 7805");
    // The SAT finds a sale by its integration id, the coupon's number as text, so it must be
    // registered under "7805" to be cancelled.
    sat.Registra("7805", ChaveCupom(7805));
    sat.Roteiro(DesfechoSAT::CancelamentoRecusado);
    f->CancelarCFe(ChaveCupom(7805), "Cliente desistiu da compra", TTipoEnvioNFCe::TeCFE, "CAIXA", fita, 7805);
    EXPECT_EQ(Cupom(7805, "SITUACAO"), "A");
    EXPECT_TRUE(Cupom(7805, "CANCELAMENTO_DATA").empty());
    EXPECT_NE(UltimaCor(clRed).first.find("07098: "), std::string::npos);
    // The same call is repeated with a favourable answer. It works because the refusal left the
    // coupon authorised and without any cancellation data.
    sat.Roteiro(DesfechoSAT::Autorizado);
    f->CancelarCFe(ChaveCupom(7805), "Cliente desistiu da compra", TTipoEnvioNFCe::TeCFE, "CAIXA", fita, 7805);
    EXPECT_EQ(Cupom(7805, "SITUACAO"), "C");
    EXPECT_EQ(UltimaCor(clGreen).first, "      Evento Registrado e Vinculado a CFe!");
}

// A coupon the SAT holds authorised or cancelled is brought in step, and the console's coupon row shows it.
TEST_F(EDocNFCeTest, ACouponTheSatKnowsIsBroughtInStepWithoutANewSend)
{
    // The first case is a coupon left in typing although the SAT has authorised it, the second one
    // that already agrees. Both must end as 'A'.
    const std::pair<const char*, const char*> casos[] = {{"D", "A"}, {"A", "A"}};
    for (const auto& [antes, depois] : casos) {
        db->Execute("UPDATE TALVO_PDV.CUPOM SET SITUACAO = :S WHERE ID_CUPOM = 7805", {{"S", antes}});
        sat.Registra("7805", ChaveCupom(7805));
        EXPECT_TRUE(f->ReenviarCFe(fita, normal, TTipoEnvioNFCe::TeCFE, "CAIXA", 7805)) << antes;
        EXPECT_EQ(Cupom(7805, "SITUACAO"), depois) << antes;
        // The form's own query is checked besides the table: the screen would otherwise go on
        // showing the former situation after the row has changed.
        EXPECT_EQ(f->Q_NFCe.FieldByName("SITUACAO").AsString(), depois) << antes;
        // The fake keeps the text of a sale it receives, so an empty text means that the sale was
        // not sent twice.
        EXPECT_TRUE(sat.TX2().empty()) << antes;
        EXPECT_EQ(fita->Lines().back(), "   Autorizado o uso da CFe pelo SAT.") << antes;
    }
}

TEST_F(EDocNFCeTest, ACouponTheSatDoesNotKnowIsSentAgainFromTyping)
{
    db->Execute("UPDATE TALVO_PDV.CUPOM SET SITUACAO = 'P' WHERE ID_CUPOM = 7805");
    // The fake has no sale registered for this coupon, so the resend takes it out of processing
    // and sends it as new. The text it kept proves the send.
    EXPECT_TRUE(f->ReenviarCFe(fita, normal, TTipoEnvioNFCe::TeCFE, "CAIXA", 7805));
    EXPECT_EQ(Cupom(7805, "SITUACAO"), "A");
    EXPECT_FALSE(sat.TX2().empty());
}

// Every demo NFC-e coupon in typing, sent as the point of sale sends it, is authorised by the manager with the
// NFC-e the national schema accepts, under its own key and protocol.
TEST_F(EDocNFCeTest, EveryDemoCouponInTypingIsSentAndAuthorisedWithAnNFCeTheSchemaAccepts)
{
    // A terminal with a SAT sends its coupons to the SAT, not to the manager.
    const auto cupons = db->Execute("SELECT C.ID_CUPOM FROM TALVO_PDV.CUPOM C"
                                    "  JOIN TALVO_PDV.PDV P ON P.SEQUENCIAL_PDV = C.SEQUENCIAL_PDV"
                                    " WHERE C.SITUACAO = 'D' AND SUBSTR(C.CHAVE_ACESSO, 21, 2) = '65'"
                                    "   AND P.SAT_SERIE IS NULL ORDER BY C.ID_CUPOM").rows;
    // Keeps the loop from passing without testing anything. In the query SUBSTR counts from 1, so
    // position 21 is index 20 of the key, where the two digits of the model stand.
    ASSERT_GE(cupons.size(), 2u);
    for (const auto& linha : cupons) {
        const int id = linha.at(0).AsInteger();
        EXPECT_TRUE(f->EnviarNFCe(id, fita, normal, TTipoEnvioNFCe::teNFCE)) << ::testing::PrintToString(fita->Lines());
        EXPECT_EQ(Cupom(id, "SITUACAO"), "A") << "cupom " << id;
        const std::string xml = Cupom(id, "XML_SEFAZ");
        EXPECT_EQ(edoc::testing::ErrosDeEsquema(xml, "nfe-4.00/procNFe_v4.00.xsd"), "") << "cupom " << id;
        EXPECT_NE(xml.find("<chNFe>" + ChaveCupom(id) + "</chNFe>"), std::string::npos) << "cupom " << id;
        // The protocol in the XML is compared with the one in the row, which shows that both were
        // stored from the same authorisation.
        EXPECT_NE(xml.find("<nProt>" + Cupom(id, "NUMERO_PROTOCOLO") + "</nProt>"), std::string::npos) << "cupom " << id;
    }
}

// The intermediary of the coupon's category goes in its group only once its technical note is in force, and
// only for a category that uses one: a CNPJ kept on a category that does not is not sent.
TEST_F(EDocNFCeTest, TheIntermediaryGroupFollowsItsTechnicalNote)
{
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET CNPJ_INTERMEDIADOR = '11222333000181', "
                "IDENTIFICACAO_PERFIL = 'LOJA-77' WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1");
    db->Execute("UPDATE TALVO_PDV.CUPOM SET SEQUENCIAL_CATEGORIA_PEDIDO = 1 WHERE ID_CUPOM = 7801");
    struct Caso {
        const char* vigencia;
        const char* utiliza;
        bool emVigor;
    };
    // Four cases: a note in force since yesterday with the flag at 1 gives the group, while a note
    // that starts in 30 days, a flag of 0 and a flag of NULL each leave it out. The values are SQL
    // text put into the statements, which is why NULL and TRUNC(SYSDATE) can be written as they
    // are.
    for (const Caso& caso : {Caso{"TRUNC(SYSDATE) - 1", "1", true}, Caso{"TRUNC(SYSDATE) + 30", "1", false},
                             Caso{"TRUNC(SYSDATE) - 1", "0", false}, Caso{"TRUNC(SYSDATE) - 1", "NULL", false}}) {
        SCOPED_TRACE(std::string(caso.vigencia) + " / " + caso.utiliza);
        db->Execute(std::string("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET UTILIZA_INTERMEDIADOR = ") + caso.utiliza +
                    " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1");
        // Any date the demo holds for the note is removed first, so the row inserted next is the
        // one that decides.
        db->Execute("DELETE FROM TALVO_NFE.VIGENCIA_NOTA_TECNICA WHERE CODIGO_NOTA = '2020.006'");
        db->Execute(std::string("INSERT INTO TALVO_NFE.VIGENCIA_NOTA_TECNICA (CODIGO_NOTA, DATA_VIGENCIA) "
                                "VALUES ('2020.006', ") + caso.vigencia + ")");
        const auto l = TX2(7801);
        // The indicator in the header and the YB group must appear together or not at all, so each
        // line is compared with the same expected value.
        EXPECT_EQ(Tem(l, "indIntermed_b25c=1"), caso.emVigor);
        EXPECT_EQ(Tem(l, "INCLUIRPARTE=YB"), caso.emVigor);
        EXPECT_EQ(Tem(l, "CNPJ_YB02=11222333000181"), caso.emVigor);
        EXPECT_EQ(Tem(l, "idCadIntTran_YB03=LOJA-77"), caso.emVigor);
    }
}

// Without an environment from the label or the manager, the header reads the technical notes without a letter;
// only the payments take the production letter.
TEST_F(EDocNFCeTest, WithoutAnEnvironmentOnlyThePaymentsReadTheProductionLetter)
{
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET CNPJ_INTERMEDIADOR = '11222333000181', UTILIZA_INTERMEDIADOR = 1 "
                "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1");
    db->Execute("UPDATE TALVO_PDV.CUPOM SET SEQUENCIAL_CATEGORIA_PEDIDO = 1 WHERE ID_CUPOM = 7801");
    db->Execute("DELETE FROM TALVO_NFE.VIGENCIA_NOTA_TECNICA WHERE CODIGO_NOTA = '2020.006'");
    // The row is limited to the production letter, so a reader that asks without a letter does not
    // find the note. This is what separates the two readings below.
    db->Execute("INSERT INTO TALVO_NFE.VIGENCIA_NOTA_TECNICA (CODIGO_NOTA, AMBIENTE, DATA_VIGENCIA) "
                "VALUES ('2020.006', 'P', TRUNC(SYSDATE) - 1)");
    f->lblAmbiente->Caption = "Produção";
    EXPECT_TRUE(Tem(TX2(7801), "indIntermed_b25c=1"));
    f->lblAmbiente->Caption = "";
    // With the label empty the form asks the manager for the environment, and this answer doesn't
    // contain one, so both sources are used up.
    manager.RespostaStatus("Serviço indisponível");
    const auto l = TX2(7801);
    EXPECT_FALSE(Tem(l, "indIntermed_b25c=1"));
    EXPECT_FALSE(Tem(l, "INCLUIRPARTE=YB"));
    // The payment group is still written, so a missing environment doesn't stop the text from
    // being generated.
    EXPECT_TRUE(Tem(l, "INCLUIRPARTE=YA"));
}

// The origin goes with the normal regime's ICMS group only: an item of the simplified regime has none.
TEST_F(EDocNFCeTest, OnlyAnItemOfTheNormalRegimeStatesItsOrigin)
{
    EXPECT_TRUE(Comeca(TX2(7801), "ORIG_N11="));
    // Three digits make it a code of the simplified regime: the same column then goes out as
    // CSOSN_N12A instead of the normal regime's field, and the origin line goes with it.
    db->Execute("UPDATE TALVO_PDV.CUPOM_ITEM SET ICMS_CST = '102' WHERE ID_CUPOM = 7801");
    const auto simples = TX2(7801);
    EXPECT_TRUE(Tem(simples, "CSOSN_N12A=102"));
    EXPECT_FALSE(Comeca(simples, "ORIG_N11="));
}

// A coupon issued to a rural property names the property's CNPJ and address as the recipient's; the client's
// CPF and address stay out. A payment of code 99 describes itself with the coupon's own text.
TEST_F(EDocNFCeTest, ACouponOfARuralPropertyIsAddressedToItAndCode99CarriesTheCouponsText)
{
    // The property takes the client's own postal code, so the two recipients differ in the data
    // under test. Its number is NULL and its CNPJ and telephone hold punctuation, to show what the
    // text makes of them.
    db->Execute("INSERT INTO TALVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, CEP, ENDERECO, NUMERO, "
                "BAIRRO, CNPJ_PROPRIEDADE, TELEFONE) SELECT 9901, 'Sítio Boa Vista', CEP, 'Estrada do Sítio', NULL, "
                "'Zona Rural', '12.345.678/0001-95', '(11) 3333-4444' FROM TALVO_PDV.CLIENTE "
                "WHERE ID_CLIENTE = (SELECT ID_CLIENTE FROM TALVO_PDV.CUPOM WHERE ID_CUPOM = 7802)");
    // Generated before the coupon is linked to the property, as the measure for the comparison
    // below.
    const auto cliente = TX2(7802);
    db->Execute("UPDATE TALVO_PDV.CUPOM SET ID_PROPRIEDADE_RURAL = 9901 WHERE ID_CUPOM = 7802");
    const auto propriedade = TX2(7802);
    EXPECT_TRUE(Tem(cliente, "CPF_E03=12345678909"));
    EXPECT_TRUE(Tem(cliente, "XLGR_E06=Rua Augusta"));
    EXPECT_TRUE(Tem(propriedade, "CNPJ_E02=12345678000195"));
    EXPECT_FALSE(Comeca(propriedade, "CPF_E03="));
    EXPECT_TRUE(Tem(propriedade, "XLGR_E06=Estrada do Sítio"));
    // A missing number is written as "S/N", since the field can't be left empty.
    EXPECT_TRUE(Tem(propriedade, "NRO_E07=S/N"));
    EXPECT_TRUE(Tem(propriedade, "XBAIRRO_E09=Zona Rural"));
    // Only the digits are kept and a zero goes in front: "(11) 3333-4444" becomes 1133334444 and
    // then 01133334444.
    EXPECT_TRUE(Tem(propriedade, "FONE_E16=01133334444"));

    db->Execute("DELETE FROM TALVO_NFE.VIGENCIA_NOTA_TECNICA WHERE CODIGO_NOTA = '2020.006'");
    db->Execute("INSERT INTO TALVO_NFE.VIGENCIA_NOTA_TECNICA (CODIGO_NOTA, DATA_VIGENCIA) "
                "VALUES ('2020.006', TRUNC(SYSDATE) - 1)");
    db->Execute("UPDATE TALVO_PDV.CUPOM SET DESC_MEIO_PAGAMENTO_SEFAZ = 'Vale da cooperativa' WHERE ID_CUPOM = 7801");
    // The coupon already has its own text at this point, but its payment code is not 99 yet, so
    // the description must not appear. It appears once the code changes.
    const auto antes = TX2(7801);
    db->Execute("UPDATE TALVO_PDV.FORMA_PAGAMENTO SET CODIGO_FORMA_PGTO_SEFAZ = '99' WHERE ID_FORMA_PAGAMENTO IN "
                "(SELECT ID_FORMA_PAGAMENTO FROM TALVO_PDV.CUPOM_RECEBIMENTO WHERE ID_CUPOM = 7801)");
    const auto outros = TX2(7801);
    EXPECT_FALSE(Tem(antes, "xPag_YA02a=Vale da cooperativa"));
    EXPECT_TRUE(Tem(outros, "tPag_YA02=99"));
    EXPECT_TRUE(Tem(outros, "xPag_YA02a=Vale da cooperativa"));
}

// The emission form in use overrides what the consult says: "FSDA" and "Contingencia Offline" keep the coupon in
// processing even when the manager answers nothing; "FS-DA" takes the code 999 of a registered document.
TEST_F(EDocNFCeTest, TheContingencyFormOverridesTheConsultAnswer)
{
    struct Caso {
        const char* modo;
        const char* resposta;
        const char* situacao;
        const char* codigo;
        const char* descricao;
    };
    const Caso casos[] = {
        {"FSDA", "", "P", "", "NFCe emitida em Contingência FSDA"},
        {"Contingencia Offline", "", "P", "", "NFCe emitida em Contingência Contingencia Offline"},
        {"Normal", "", "", "", ""},
    };
    // The empty answer gives the form's name as the only source of an outcome: the two contingency
    // forms produce 'P' and a message ending in that name, while "Normal" leaves the fields empty.
    // The coupon's id is filled in for each case.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modo);
        TRetornoManager r;
        f->ProcessarRetornoEnvioCupom("", c.resposta, r, c.modo, 2, 7801);
        EXPECT_EQ(r.situacao, c.situacao);
        EXPECT_EQ(r.codigoRetorno, c.codigo);
        EXPECT_EQ(r.descricaoRetorno, c.descricao);
        EXPECT_EQ(r.id_documento, 7801);
    }
}

// The send result carries the consult's fields it names; the cancellation protocol is not one of them.
TEST_F(EDocNFCeTest, TheSendResultTakesOnlyTheConsultFieldsItNames)
{
    const std::string& d = f->delimitador;
    // The fields are read by position, 13 in a row: the protocol is the first, the situation the
    // fifth, the cancellation protocol the twelfth and the XML the last. The empty eighth one must
    // still be counted, or those after it would shift.
    const std::string linha = "PROT1" + d + ChaveCupom(7801) + d + "100" + d + "Autorizado" + d + "AUTORIZADA" + d +
                              "Sim" + d + "a@b.com" + d + "" + d + "01/12/2026 10:00:00" + d + "7801" + d + "1" + d +
                              "CANC9" + d + "<nfeProc/>";
    TRetornoManager r;
    // An old value is put in to see what becomes of it. It ends up empty, neither kept nor
    // replaced by "CANC9", so a caller can't rely on this field after a send.
    r.protocoloCancelamento = "antigo";
    f->ProcessarRetornoEnvioCupom("", linha, r, "Normal", 2, 7801);
    EXPECT_EQ(r.protocolo, "PROT1");
    // The manager's word "AUTORIZADA" is turned into the one-letter situation that the coupon's
    // row uses.
    EXPECT_EQ(r.situacao, "A");
    EXPECT_EQ(r.destinatariosEmail, "a@b.com");
    EXPECT_EQ(r.xmlDestinatario, "<nfeProc/>");
    EXPECT_EQ(r.protocoloCancelamento, "");
}

// The manager's CDATA wrapper never reaches the coupon's stored XML, whoever stores it.
TEST_F(EDocNFCeTest, TheStoredSefazXmlLosesTheManagersWrapper)
{
    // The first text loses its wrapper and goes to XML_SEFAZ, while the second is stored in
    // RETORNO_SEFAZ exactly as it came.
    f->GravarXMLRetornoSefaz("<![CDATA[<nfeProc/>]]>", "resposta inteira", 7801);
    EXPECT_EQ(Cupom(7801, "XML_SEFAZ"), "<nfeProc/>");
    EXPECT_EQ(Cupom(7801, "RETORNO_SEFAZ"), "resposta inteira");
}
