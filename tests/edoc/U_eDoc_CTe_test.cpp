#include "tests/edoc/EDocFixture.h"
#include "tests/edoc/FakeManagerEDocCTe.h"

#include <fstream>
#include <sstream>

using edoc::testing::Desfecho;
using namespace platform::ui;
using platform::text::Variant;

namespace {

std::string Golden(const std::string& nome)
{
    std::ifstream in(std::string(EDOC_TEST_DIR) + "/golden/" + nome, std::ios::binary);
    std::stringstream texto;
    texto << in.rdbuf();
    return texto.str();
}

int Conta(const std::vector<std::string>& linhas, const std::string& texto)
{
    return static_cast<int>(std::count(linhas.begin(), linhas.end(), texto));
}

int ContaTexto(const std::string& texto, const std::string& parte)
{
    int n = 0;
    for (auto pos = texto.find(parte); pos != std::string::npos; pos = texto.find(parte, pos + 1))
        ++n;
    return n;
}

bool TemLinha(const std::vector<std::string>& linhas, const std::string& parte)
{
    return std::any_of(linhas.begin(), linhas.end(), [&](const std::string& l) { return l.find(parte) != std::string::npos; });
}

}

// The demo's CT-e: trip 95100 of company 1 (95001 old layout, 95002 layout 3.00), loose 95003
// of company 2 (layout 4.00, sent one by one), paper CT 95004.
class CTeTest : public EDocTest {
protected:
    std::string ChaveCTe(int id)
    {
        return db->Execute("SELECT CHAVE_ACESSO FROM TALVO_FIS.CTE WHERE ID_CTE = :1", {{"", id}}).rows.at(0).at(0).AsString();
    }
    std::string Coluna(int id, const std::string& coluna)
    {
        return db->Execute("SELECT " + coluna + " FROM TALVO_FIS.CTE WHERE ID_CTE = :1", {{"", id}})
            .rows.at(0).at(0).AsString();
    }
    void Mostra(const std::function<void(TF_eDoc&)>& abre, const std::function<void(TF_eDoc&)>& passos)
    {
        const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
        driver.OnModal("F_eDoc", [&](Form&) {
            passos(*f);
            f->Close();
        });
        abre(*f);
    }
    void NaViagem(const std::function<void(TF_eDoc&)>& passos)
    {
        U_TALVO::InsereClausulaIn(14, Variant(95100));
        Mostra([](TF_eDoc& f) { f.gerenciarViagem(); }, passos);
        U_TALVO::LimpaClausulaIn(14);
    }
    void NoCTe(int id, const std::function<void(TF_eDoc&)>& passos)
    {
        U_TALVO::InsereClausulaIn(15, Variant(id));
        Mostra([](TF_eDoc& f) { f.gerenciarCTe(); }, passos);
        U_TALVO::LimpaClausulaIn(15);
    }
    // Leaves only the given CT-e ticked in the list.
    static void Marca(platform::db::Query& lista, std::initializer_list<int> ctes)
    {
        for (lista.First(); !lista.Eof(); lista.Next()) {
            lista.Edit();
            const int id = lista.FieldByName("ID_CTE").AsInteger();
            lista.FieldByName("SEL").SetValue(Variant(std::find(ctes.begin(), ctes.end(), id) != ctes.end() ? 1 : 0));
            lista.Post();
        }
    }
    int RequisicoesCTe(const std::string& operacao) { return Requisicoes("/ManagerAPIWeb/cte/" + operacao); }

    edoc::testing::FakeManagerCTe cte{manager};
};

TEST_F(CTeTest, GoldenTX2OfTheDemoCTeInTheirLayouts)
{
    const auto confere = [&](TF_eDoc& f, int id) {
        TF_eDoc::TCTe c;
        c.id_cte = id;
        c.chave_acesso = ChaveCTe(id);
        f.gerarTX2CTe(c);
        EXPECT_EQ(c.chave_acesso, ChaveCTe(id));
        const std::string texto = U_eDoc::TextoLista(c.CTe);
        const std::string nome = "cte_" + std::to_string(id) + ".tx2";
        if (std::getenv("EDOC_GRAVA_GOLDEN"))
            std::ofstream(std::string(EDOC_TEST_DIR) + "/golden/" + nome, std::ios::binary) << texto;
        EXPECT_EQ(texto, Golden(nome)) << nome;
        EXPECT_EQ(Coluna(id, "ARQUIVO_TX2"), texto);
        return c.CTe;
    };
    NaViagem([&](TF_eDoc& f) {
        const auto antigo = confere(f, 95001);
        EXPECT_EQ(Conta(antigo, "incluirvalePed"), 1);
        EXPECT_EQ(Conta(antigo, "incluirseg"), 1);
        EXPECT_EQ(Conta(antigo, "incluirveic"), 4) << "five vehicles, four blocks";
        EXPECT_EQ(Conta(antigo, "incluirmoto"), 2);
        EXPECT_EQ(Conta(antigo, "incluirObsCont"), 0);
        EXPECT_EQ(Conta(antigo, "incluirInfNFe"), 1);
        EXPECT_TRUE(TemLinha(antigo, "versao_2=2.00"));
        const auto v300 = confere(f, 95002);
        EXPECT_EQ(Conta(v300, "incluirvalePed"), 0);
        EXPECT_EQ(Conta(v300, "incluirseg"), 0);
        EXPECT_EQ(Conta(v300, "incluirveic"), 0);
        EXPECT_EQ(Conta(v300, "incluirObsCont"), 3);
        EXPECT_EQ(Conta(v300, "xCampo_89=PLACA"), 2);
        EXPECT_EQ(Conta(v300, "xCampo_89=MOTORISTA"), 1);
        EXPECT_EQ(Conta(v300, "incluirInfNF"), 1) << "a paper note";
        EXPECT_TRUE(TemLinha(v300, "dhEmi_13=2026-12-01T08:45:00-04:00"));
    });
    NoCTe(95003, [&](TF_eDoc& f) {
        const auto v400 = confere(f, 95003);
        EXPECT_TRUE(TemLinha(v400, "CRT_1573=3"));
        EXPECT_EQ(Conta(v400, "incluirInfOutros"), 1);
        EXPECT_EQ(v400.back(), "emaildestinatario=fiscal@distribuidora.example");
    });
}

// The lot header only outside layout 4.00; the lot number is drawn in both.
TEST_F(CTeTest, TheLotHeaderFollowsTheCompanysModalVersion)
{
    double primeiro = 0;
    NaViagem([&](TF_eDoc& f) {
        std::vector<std::string> lote;
        primeiro = f.gerarCabecalhoLoteCTe(lote);
        EXPECT_EQ(lote, (std::vector<std::string>{"incluirenviCTe", "idLote=" + std::to_string(static_cast<int>(primeiro)),
                                                  "versao=3.00", "salvarenviCTe"}));
    });
    NoCTe(95003, [&](TF_eDoc& f) {
        std::vector<std::string> lote;
        EXPECT_EQ(f.gerarCabecalhoLoteCTe(lote), primeiro + 1);
        EXPECT_TRUE(lote.empty());
    });
}

TEST_F(CTeTest, TheTechnicalResponsibleHashNeedsTheConfiguredCsrt)
{
    db->Execute("UPDATE TALVO_NFE.PARAMETROS SET ENVIA_HASH_RESP_TECNICO = 1, ID_CSRT_RESP_TECNICO = 7 WHERE CODIGO_EMPRESA = 1");
    for (const bool configurado : {true, false}) {
        Configura(configurado ? "[edoc]\nread_timeout_ms=1500\ncsrt=SEGREDO-CSRT-DEMO\n" : "[edoc]\nread_timeout_ms=1500\n");
        NaViagem([&](TF_eDoc& f) {
            TF_eDoc::TCTe c;
            c.id_cte = 95002;
            c.chave_acesso = ChaveCTe(95002);
            f.gerarTX2CTe(c);
            EXPECT_EQ(Conta(c.CTe, "hashCSRT_476=" + U_eDoc::HashCSRT("SEGREDO-CSRT-DEMO", c.chave_acesso)),
                      configurado ? 1 : 0);
            EXPECT_EQ(Conta(c.CTe, "idCSRT_475=7"), configurado ? 1 : 0);
            EXPECT_EQ(TemLinha(Log(f), "CSRT do responsável técnico não configurado"), !configurado);
        });
    }
}

TEST_F(CTeTest, ATripIsSentInOneLotAndEachAnswerApplied)
{
    cte.RoteiroEnvio(ChaveCTe(95002), Desfecho::Rejeitada);
    NaViagem([&](TF_eDoc& f) {
        EXPECT_EQ(f.comboModo->Items, (std::vector<std::string>{"Normal", "FS-DA", "SVC-RS", "SVC-SP"}));
        f.btnEnvia->Click();
        const auto envios = cte.Envios();
        ASSERT_EQ(envios.size(), 1u);
        EXPECT_EQ(envios[0].rfind("incluirenviCTe\r\nidLote=", 0), 0u);
        EXPECT_EQ(ContaTexto(envios[0], "\r\nincluirCTe\r\n"), 2);
        EXPECT_EQ(RequisicoesCTe("consulta"), 1);
        EXPECT_TRUE(TemLinha(Log(f), "CTe: 9501 : Resultado: 100  Autorizado o uso do CT-e"));
        EXPECT_TRUE(TemLinha(Log(f), "CTe: 9502 : Resultado: 539  Rejeição"));
        // The list is read again with the sent CT-e ticked.
        EXPECT_TRUE(f.Q_Viagem.Locate("ID_CTE", Variant(95001)));
        EXPECT_EQ(f.Q_Viagem.FieldByName("SITUACAO_NOTA").AsString(), "Autorizada");
    });
    EXPECT_EQ(Coluna(95001, "SITUACAO"), "A");
    EXPECT_EQ(Coluna(95001, "NUMERO_PROTOCOLO"), "3" + ChaveCTe(95001).substr(30));
    EXPECT_FALSE(Coluna(95001, "DATA_AUTORIZACAO").empty());
    EXPECT_EQ(Coluna(95001, "ARQUIVO_CTE").rfind("<cteProc", 0), 0u);
    EXPECT_EQ(Coluna(95001, "ARQUIVO_CTE").substr(Coluna(95001, "ARQUIVO_CTE").size() - 10), "</cteProc>");
    EXPECT_EQ(Coluna(95001, "FORMA_EMISSAO"), "1");
    // A rejection of a send is left in processing for a later resolve.
    EXPECT_EQ(Coluna(95002, "SITUACAO"), "P");
    EXPECT_FALSE(Coluna(95002, "USUARIO_TRANSMISSAO").empty());
}

// Layout 4.00 posts each CT-e alone; one the tag check refuses is not posted at all.
TEST_F(CTeTest, TheSingleDocumentRoadPostsNothingForARefusedCTe)
{
    NoCTe(95003, [&](TF_eDoc& f) {
        db->Execute("UPDATE TALVO_FIS.CTE_VEICULO SET UF = 'EX' WHERE ID_CTE = 95003");
        f.btnEnvia->Click();
        EXPECT_TRUE(cte.Envios().empty());
        EXPECT_TRUE(TemLinha(Log(f), "ERRO TAG CTe 9503.O campo UF Placa do Veículo PQR1A23 está incorreto."));
        EXPECT_EQ(Coluna(95003, "SITUACAO"), "D");
        db->Execute("UPDATE TALVO_FIS.CTE_VEICULO SET UF = 'SP' WHERE ID_CTE = 95003");
        f.btnEnvia->Click();
        const auto envios = cte.Envios();
        ASSERT_EQ(envios.size(), 1u);
        EXPECT_EQ(envios[0].rfind("Formato=tx2\r\nincluirCTe\r\n", 0), 0u);
        EXPECT_EQ(envios[0].find("incluirenviCTe"), std::string::npos);
        EXPECT_TRUE(TemLinha(Log(f), "CTe 9503 enviado a SEFAZ."));
    });
    EXPECT_EQ(Coluna(95003, "SITUACAO"), "A");
}

TEST_F(CTeTest, SendAndResolveRefuseWhatTheyCannotHandle)
{
    NaViagem([&](TF_eDoc& f) {
        // Closed is read when the button is pressed.
        db->Execute("UPDATE TALVO_FIS.CTE SET FECHADO = 0 WHERE ID_CTE = 95002");
        driver.ExpectMessage(MsgDlgType::Warning,
                             "Atenção! Somente é permitido enviar CTe fechado e em Digitação!\rUtilize o botão resolver "
                             "caso tenha CTe em Processamento.",
                             mrOk);
        f.btnEnvia->Click();
        db->Execute("UPDATE TALVO_FIS.CTE SET FECHADO = 1 WHERE ID_CTE = 95002");
        driver.ExpectMessage(MsgDlgType::Warning,
                             "Atenção! Somente é permitido resolver CTe em Processamento!\rUtilize o botão enviar caso "
                             "tenha CTe em Digitação.",
                             mrOk);
        f.btnResolve->Click();
        f.comboModo->SetItemIndex(2);
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Somente é possível utilizar o Resolve no modo Normal!", mrOk);
        f.btnResolve->Click();
        f.comboModo->SetItemIndex(1);
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Informe o motivo da Contingência para prosseguir! ", mrOk);
        f.btnEnvia->Click();
        f.comboModo->SetItemIndex(0);
        cte.NumeracaoAutomatica(true);
        f.btnEnvia->Click();
        EXPECT_TRUE(TemLinha(Log(f), "O ducumento CT-e está com numeração"));
        Marca(f.Q_Viagem, {});
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Selecione um CTe para prosseguir! ", mrOk);
        f.btnEnvia->Click();
    });
    EXPECT_TRUE(cte.Envios().empty());
    EXPECT_EQ(Coluna(95001, "SITUACAO"), "D");
    EXPECT_EQ(Coluna(95002, "SITUACAO"), "D");
}
