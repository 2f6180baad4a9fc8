/*
 * The tests disable ranges of fiscal numbers, from the form's button through a fake manager to the
 * stored record. NoDialogo opens the dialog from the console form and runs a test's steps inside
 * it; Preenche types a range and Inutiliza confirms it and checks the message that follows. The
 * fake manager records each request and gives the scripted answer, and Faixas reads what was
 * stored. The first test needs no form: it checks how the manager's answer is parsed and when it
 * counts as a refusal.
 */
#include "tests/edoc/EDocFixture.h"
#include "tests/edoc/FakeManagerEDocInutilizacao.h"

#include "edoc/U_Inutilizacao_eDoc.h"
#include "platform/db/Errors.h"
#include "platform/net/Url.h"

using namespace platform::ui;

TEST(InutilizacaoRegras, OnlyAGrantedAnswerPassesAndARefusalShowsTheTextAfterItsSecondComma)
{
    EXPECT_NO_THROW(U_Inutilizacao_eDoc::validaException("135260000012345|102|OK,Inutilização de número homologado"));
    // Only the capitals "REJEICAO" refuse without the accents.
    EXPECT_NO_THROW(U_Inutilizacao_eDoc::validaException("135260000012345|102|OK,rejeicao anterior sanada"));
    // A refusal shows the text after the second comma. With a single comma it shows what follows
    // that one, leading blank included, and with none the whole answer. Code 102 does not save an
    // answer that contains the accented word for rejection, in capitals or small letters.
    for (const auto& [resposta, erro] : std::vector<std::pair<std::string, std::string>>{
             {"EXCEPTION,EspdManNFeException,Série inválida", "Série inválida"},
             {"1352|563|Rejeicao,Já existe pedido,Faixa já inutilizada", "Faixa já inutilizada"},
             {"1352|102|REJEIÇÃO: faixa já inutilizada", "1352|102|REJEIÇÃO: faixa já inutilizada"},
             {"1352|102|rejeição, faixa já inutilizada", " faixa já inutilizada"},
             {"OK,Recebido,sem código de homologação", "sem código de homologação"}}) {
        // A try block is used because the message text is compared too; ADD_FAILURE catches an
        // answer that was wrongly let through.
        try {
            U_Inutilizacao_eDoc::validaException(resposta);
            ADD_FAILURE() << resposta;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), erro) << resposta;
        }
    }
    // The protocol ends at the first bar and the message starts after the comma. The blank in
    // front and the semicolon and line break at the end are dropped.
    const auto lido = U_Inutilizacao_eDoc::lerRetornoNFe(" 135260000012345|102|OK,Inutilização de número homologado;\r\n");
    EXPECT_EQ(lido.protocolo, "135260000012345");
    EXPECT_EQ(lido.mensagem, "Inutilização de número homologado");
}

// Runs each test as company 1 on an emptied table of disabled ranges, so the rows that Faixas
// returns are those the test itself made.
class InutilizacaoNFeTest : public EDocTest {
protected:
    void SetUp() override
    {
        EDocTest::SetUp();
        db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
        db->Execute("DELETE FROM TALVO_MAT.INUTILIZACAO_NFE");
    }
    // The dialog's handler is registered before the click, because the click opens the dialog
    // modally and does not return until the handler has closed it. The steps run in between, with
    // both forms alive.
    void NoDialogo(const std::function<void(TF_Inutilizacao_eDoc&)>& passos)
    {
        NoConsole([&](TF_eDoc& f) {
            driver.OnModal("F_Inutilizacao_eDoc", [&](Form& d) {
                passos(dynamic_cast<TF_Inutilizacao_eDoc&>(d));
                d.Close();
            });
            f.btnInutiliza->Click();
        });
    }
    // The series is always 1; a test that needs another one sets it after this call.
    static void Preenche(TF_Inutilizacao_eDoc& d, double inicial, double final, const std::string& motivo)
    {
        d.edtSerie->SetValue(1);
        d.edtFaixaInicial->SetValue(inicial);
        d.edtFaixaFinal->SetValue(final);
        d.edtMotivo->SetText(motivo);
    }
    // Expects the confirmation, answered with yes, and then one message. Input errors abort the
    // click, while a request that succeeds or fails returns normally. They are told apart by type
    // or by the prefix "O Campo"; the range warning is written "O campo" with a small c, so it is
    // caught by its type and not by the prefix.
    void Inutiliza(TF_Inutilizacao_eDoc& d, MsgDlgType tipo, const std::string& mensagem)
    {
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Inutilizar essa faixa de numeração?", mrYes);
        driver.ExpectMessage(tipo, mensagem, mrOk);
        if (tipo == MsgDlgType::Warning || mensagem.rfind("O Campo", 0) == 0)
            EXPECT_THROW(d.B_GravaClick(nullptr), platform::db::EAbort);
        else
            d.B_GravaClick(nullptr);
    }
    // Columns by index: 0 first number, 1 last number, 2 reason, 3 company, 4 protocol, 5
    // operation, 6 series. Rows come oldest first, the reverse of the dialog's own list.
    std::vector<std::vector<platform::text::Variant>> Faixas()
    {
        return db->Execute("SELECT NUMERO_INICIAL, NUMERO_FINAL, MOTIVO, CODIGO_EMPRESA, NUMERO_PROTOCOLO, "
                           "INDICADOR_OPERACAO, SERIE FROM TALVO_MAT.INUTILIZACAO_NFE ORDER BY DATA_CRIACAO")
            .rows;
    }
    edoc::testing::FakeManagerInutilizacao inutilizacao{manager};
};

// "Inutiliza" clears the progress log before the dialog opens.
TEST_F(InutilizacaoNFeTest, TheButtonClearsTheProgressLogFirst)
{
    NoConsole([&](TF_eDoc& f) {
        f.exibirLog("Linha de outra operação", platform::ui::clBlack);
        // The log starts with a dummy line, so that a handler that never ran cannot pass for an
        // empty log.
        std::vector<std::string> log{"não lido"};
        driver.OnModal("F_Inutilizacao_eDoc", [&](Form& d) {
            log = f.RichProgresso->Lines();
            d.Close();
        });
        f.btnInutiliza->Click();
        EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);
    });
}

TEST_F(InutilizacaoNFeTest, TheTypedRangeIsCheckedBeforeAnyRequest)
{
    NoDialogo([&](TF_Inutilizacao_eDoc& d) {
        EXPECT_EQ(d.cmbOperacao->ItemIndex(), 1);
        // Setting the key to 0 swallows it. Characters and arrow keys arrive through different
        // events, so both are tried.
        char tecla = '0';
        d.cmbOperacao->OnKeyPress(d.cmbOperacao, tecla);
        EXPECT_EQ(tecla, 0) << "the keyboard cannot change the operation";
        int seta = VK_DOWN;
        d.cmbOperacao->OnKeyDown(d.cmbOperacao, seta, {});
        EXPECT_EQ(seta, 0);
        // From here on, each call corrects the field refused before it and leaves the next one
        // wrong, which fixes the order of the checks: first number, last number, series, range,
        // reason. The confirmation comes first even when a field is then refused.
        Inutiliza(d, MsgDlgType::Error, "O Campo faixa inicial deve ser preenchido!");
        d.edtFaixaInicial->SetValue(120);
        Inutiliza(d, MsgDlgType::Error, "O Campo faixa final deve ser preenchido!");
        d.edtFaixaFinal->SetValue(119);
        Inutiliza(d, MsgDlgType::Error, "O Campo Série deve ser preenchido!");
        d.edtSerie->SetValue(1);
        Inutiliza(d, MsgDlgType::Warning, "O campo faixa inicial não pode ser maior que o campo faixa final!");
        Preenche(d, 120, 121, "Numeração pul");  // 14 characters
        Inutiliza(d, MsgDlgType::Error, "O Campo motivo deve ser preenchido e ter mais de 15 caracteres!");
    });
    EXPECT_TRUE(inutilizacao.Caminhos().empty());
    EXPECT_TRUE(Faixas().empty());
}

TEST_F(InutilizacaoNFeTest, AGrantedRangeIsStoredWithItsProtocolAndListedFirst)
{
    // The older range is dated three days back, so that "newest first" can be told from "oldest
    // first" later on.
    db->Execute("INSERT INTO TALVO_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL, NUMERO_FINAL, "
                "DATA_CRIACAO, MOTIVO, CODIGO_EMPRESA, NUMERO_PROTOCOLO, INDICADOR_OPERACAO) VALUES (90, 1, 10, 12, "
                "SYSDATE - 3, 'Numeração antiga pulada', 1, '111', 1)");
    std::int64_t id = 0;
    NoDialogo([&](TF_Inutilizacao_eDoc& d) {
        EXPECT_EQ(d.Q_Inutilizacoes.RecordCount(), 1);
        EXPECT_TRUE(d.Q_inutilizacaoEdoc.IsEmpty()) << "the record starts empty";
        Preenche(d, 120, 120, " Pulou numeraçã");  // 15 characters as typed, the first a blank; one number
        ASSERT_EQ(d.Q_inutilizacaoEdoc.State(), platform::db::DatasetState::Insert) << "typing starts a record";
        // The id is taken while the record is still being typed and is looked up again after the
        // dialog has closed, to show that the stored row keeps it.
        id = d.Q_inutilizacaoEdoc.FieldByName("ID_INUTILIZACAO_NFE").AsInteger();
        EXPECT_EQ(d.Q_inutilizacaoEdoc.FieldByName("INDICADOR_OPERACAO").AsInteger(), 1);
        // Index 0 is stored as INDICADOR_OPERACAO 0, where the untouched box had given 1.
        d.cmbOperacao->SetItemIndex(0);
        Inutiliza(d, MsgDlgType::Information, "Inutilização de número homologado");
        EXPECT_EQ(d.retorno(), "Inutilização de número homologado");
        // Success clears the record and reloads the list, so the form is ready for another range.
        EXPECT_EQ(d.Q_inutilizacaoEdoc.State(), platform::db::DatasetState::Browse) << "reopened empty";
        EXPECT_TRUE(d.Q_inutilizacaoEdoc.IsEmpty());
        EXPECT_EQ(d.protocolo(), "1352600000120");
        ASSERT_EQ(d.Q_Inutilizacoes.RecordCount(), 2);
        d.Q_Inutilizacoes.First();
        EXPECT_EQ(d.Q_Inutilizacoes.FieldByName("NUMERO_INICIAL").AsInteger(), 120) << "newest first";
        EXPECT_TRUE(d.edtFaixaInicial->Text().empty());
    });
    const auto faixas = Faixas();
    ASSERT_EQ(faixas.size(), 2u);
    // The new range is at index 1, because the older one sorts before it here.
    EXPECT_EQ(faixas[1][0].AsInt64(), 120);
    EXPECT_EQ(faixas[1][1].AsInt64(), 120);
    EXPECT_EQ(faixas[1][2].AsString(), " Pulou numeraçã");
    EXPECT_EQ(faixas[1][3].AsInt64(), 1);
    EXPECT_EQ(faixas[1][4].AsString(), "1352600000120");
    EXPECT_EQ(faixas[1][5].AsInt64(), 0) << "entry";
    const auto gravada = db->Execute("SELECT USUARIO_CRIACAO FROM TALVO_MAT.INUTILIZACAO_NFE WHERE "
                                     "ID_INUTILIZACAO_NFE = " + std::to_string(id)).rows;
    ASSERT_EQ(gravada.size(), 1u) << "stored under the id the record took when typing began";
    EXPECT_FALSE(gravada[0][0].IsNull());
    const auto pedido = manager.Requisicoes().back();
    EXPECT_EQ(pedido.caminho, "/ManagerAPIWeb/nfe/inutiliza");
    EXPECT_TRUE(pedido.contaValida);
    EXPECT_EQ(pedido.parametros.at("Grupo"), "FRIGORIFICO");
    EXPECT_EQ(pedido.parametros.at("NFIni"), "120");
    EXPECT_EQ(pedido.parametros.at("NFFin"), "120");
    EXPECT_EQ(pedido.parametros.at("Serie"), "1");
    EXPECT_EQ(pedido.parametros.at("Justificativa"), " Pulou numeraçã");
    // The year goes out as a number: '26' stays "26", but '05' would be sent as "5". It is read
    // from the database's clock, and stoi followed by to_string gives the same form here.
    EXPECT_EQ(pedido.parametros.at("Ano"),
              std::to_string(std::stoi(db->Execute("SELECT TO_CHAR(SYSDATE, 'YY') FROM DUAL").rows[0][0].AsString())));
}

TEST_F(InutilizacaoNFeTest, ARefusedAnswerShowsItsTextAndStoresNothing)
{
    // Replaces the granted answer that the fake manager gives by default.
    inutilizacao.Resposta("1352|563|Rejeicao,Já existe pedido,Faixa já inutilizada");
    NoDialogo([&](TF_Inutilizacao_eDoc& d) {
        Preenche(d, 7, 9, "Numeração pulada no sistema");
        // The fixed heading and the manager's text are joined by a carriage return; the text is
        // the part after the answer's second comma.
        Inutiliza(d, MsgDlgType::Error, "Problemas ao inutilizar faixa de numeração!\rFaixa já inutilizada");
        EXPECT_EQ(d.edtFaixaInicial->Value(), 7) << "the range stays for correction";
        // The record stays in insert mode, so the operator can correct the range and try again
        // without retyping it.
        EXPECT_EQ(d.Q_inutilizacaoEdoc.State(), platform::db::DatasetState::Insert);
        EXPECT_EQ(d.Q_inutilizacaoEdoc.FieldByName("CODIGO_EMPRESA").AsInteger(), 1);
    });
    EXPECT_TRUE(Faixas().empty());
}

// A company without manager parameters has no year to send: the conversion error ends the disabling
// before any request.
TEST_F(InutilizacaoNFeTest, WithoutTheCompanysManagerParametersNothingIsRequested)
{
    NoDialogo([&](TF_Inutilizacao_eDoc& d) {
        // The row is deleted once the dialog is already open, so the failure comes from the
        // disabling itself and not from opening the form.
        db->Execute("DELETE FROM TALVO_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1");
        Preenche(d, 7, 9, "Numeração pulada no sistema");
        // The empty year cannot be converted to a number, and that error takes the same route to
        // the screen as a refusal by the manager.
        Inutiliza(d, MsgDlgType::Error, "Problemas ao inutilizar faixa de numeração!\r'' não é um número inteiro válido");
    });
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/inutiliza"), 0);
    EXPECT_TRUE(Faixas().empty());
}

// On the NFS-e page the request goes to the NFS-e path and only the company's NFS-e series is listed.
TEST_F(InutilizacaoNFeTest, TheNFSePageDisablesItsOwnSeries)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET SERIE_NFSE = 5 WHERE CODIGO_EMPRESA = 1");
    db->Execute("INSERT INTO TALVO_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL, NUMERO_FINAL, "
                "DATA_CRIACAO, MOTIVO, CODIGO_EMPRESA, NUMERO_PROTOCOLO) VALUES (91, 1, 10, 12, SYSDATE, "
                "'Numeração de NF-e pulada', 1, '111')");
    // NoDialogo is not used because the NFS-e page must be active before the dialog opens; the
    // active page decides the type and the series listed.
    NoConsole([&](TF_eDoc& f) {
        f.PageControl1->SetActivePage(f.TabSheetNFSe);
        driver.OnModal("F_Inutilizacao_eDoc", [&](Form& janela) {
            auto& d = dynamic_cast<TF_Inutilizacao_eDoc&>(janela);
            EXPECT_EQ(d.tipoInutilizacao(), 1);
            EXPECT_TRUE(d.Q_Inutilizacoes.IsEmpty()) << "series 1 is not the NFS-e series";
            Preenche(d, 40, 41, "Numeração de RPS pulada");
            // Preenche has just set series 1, so the NFS-e series has to be typed over it.
            d.edtSerie->SetValue(5);
            Inutiliza(d, MsgDlgType::Information, "Inutilização de número homologado");
            // The table now holds two ranges, but the one of series 1 stays out of this list.
            EXPECT_EQ(d.Q_Inutilizacoes.RecordCount(), 1);
            d.Close();
        });
        f.inutilizarFacade();
    });
    // The whole list is compared, which also rules out a second request to the NF-e path.
    EXPECT_EQ(inutilizacao.Caminhos(), std::vector<std::string>{"/ManagerAPIWeb/nfse/inutiliza"});
}
