/*
 * Runs the electronic-document console TF_eDoc against the demo database and a scripted manager,
 * and checks the TX2 text it writes, the requests that reach the manager and the columns left in
 * TALVO_FIS.CTE. A typical test changes rows with SQL, opens the console through NaViagem or
 * NoCTe, and does its work in a callback while the modal form is shown. Expected dialogs and
 * scripted manager answers have to be queued before the click that uses them. The database, the
 * manager's request list and the dialog driver are shared by the steps of a test, so loops reset
 * the state columns and compare request counts as differences. The closing part covers
 * number-range disabling, full sends checked against the national schema and the printed DACTE.
 */
#include "tests/edoc/EDocFixture.h"
#include "tests/edoc/Danfe.h"
#include "tests/edoc/DocumentoTX2.h"
#include "tests/support/TestPaths.h"
#include "tests/edoc/FakeManagerEDocCTe.h"

#include "core/C_PesquisaGlobal5.h"
#include "edoc/U_eDocObservacao.h"
#include "edoc/U_eDoc_CTe_Inutilizacao.h"
#include "platform/net/Url.h"
#include "platform/report/Barcode.h"

#include <fstream>
#include <sstream>

using edoc::testing::Desfecho;
using namespace platform::ui;
using platform::text::Variant;

namespace {

// Opened in binary so that line ends reach the comparison byte for byte; text mode could turn CRLF
// into LF on Windows. A file that cannot be opened yields an empty string, so a wrong name shows
// up as a text mismatch, not as a read error.
std::string Golden(const std::string& nome)
{
    std::ifstream in(std::string(talvo::test::SourcePath("tests/edoc")) + "/golden/" + nome, std::ios::binary);
    std::stringstream texto;
    texto << in.rdbuf();
    return texto.str();
}

// Matches whole lines, not parts of them. This lets a test tell "incluirInfNF" (a paper note) from
// "incluirInfNFe", where a substring search would count both.
int Conta(const std::vector<std::string>& linhas, const std::string& texto)
{
    return static_cast<int>(std::count(linhas.begin(), linhas.end(), texto));
}

// Substring counterpart of Conta, for text that is still one string. The search resumes one
// character after the last hit, so matches may overlap: in "\r\nincluirCTe\r\nincluirCTe\r\n" the
// pattern "\r\nincluirCTe\r\n" counts 2, although both hits share the middle line end. The part
// must not be empty, since that would match at each position.
int ContaTexto(const std::string& texto, const std::string& parte)
{
    int n = 0;
    for (auto pos = texto.find(parte); pos != std::string::npos; pos = texto.find(parte, pos + 1))
        ++n;
    return n;
}

// Looser than Conta: part of a line is enough, and the number of hits is lost. Use it for log
// lines with a variable prefix or suffix, and for proving with EXPECT_FALSE that a tag is absent
// whatever its value. An empty list gives false.
bool TemLinha(const std::vector<std::string>& linhas, const std::string& parte)
{
    return std::any_of(linhas.begin(), linhas.end(), [&](const std::string& l) { return l.find(parte) != std::string::npos; });
}

}

// The demo's CT-e: trip 95100 of company 1 (95001 and 95002, layout 4.00), loose 95003 of
// company 2 (layout 4.00), paper CT 95004. Layout 4.00 posts each CT-e alone.
class CTeTest : public EDocTest {
protected:
    // Read from the database at each call, so the tests follow the demo data without holding its
    // keys. The checked at(0) makes an unknown id fail here and not further on with an empty key.
    std::string ChaveCTe(int id)
    {
        return db->Execute("SELECT CHAVE_ACESSO FROM TALVO_FIS.CTE WHERE ID_CTE = :1", {{"", id}}).rows.at(0).at(0).AsString();
    }
    // The TX2 lines the console writes for one CT-e.
    std::vector<std::string> TextoCTe(TF_eDoc& f, int id)
    {
        // The id and the access key are set before the call because the generator works from this
        // record and appends its lines to c.CTe. The call also writes the text to ARQUIVO_TX2, as
        // the golden test checks, so this helper changes the CT-e's row.
        TF_eDoc::TCTe c;
        c.id_cte = id;
        c.chave_acesso = ChaveCTe(id);
        f.gerarTX2CTe(c);
        return c.CTe;
    }
    // NULL comes back as an empty string, which lets tests compare a column nobody wrote with "".
    // The price is that NULL and an empty value look alike here. The column name is joined into
    // the SQL because a bind variable cannot stand for an identifier; pass literals.
    std::string Coluna(int id, const std::string& coluna)
    {
        const auto valor = db->Execute("SELECT " + coluna + " FROM TALVO_FIS.CTE WHERE ID_CTE = :1", {{"", id}})
                               .rows.at(0).at(0);
        return valor.IsNull() ? std::string() : valor.AsString();
    }
    // The modal handler is registered first because abre shows the form and returns once it is
    // closed, so passos runs inside that call. Close must follow the steps or the modal loop would
    // not end. An ASSERT_ that fails within passos leaves just that lambda: Close still runs, and
    // so does the test code after the helper.
    void Mostra(const std::function<void(TF_eDoc&)>& abre, const std::function<void(TF_eDoc&)>& passos)
    {
        const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
        driver.OnModal("F_eDoc", [&](Form&) {
            passos(*f);
            f->Close();
        });
        abre(*f);
    }
    // Opens the console on trip 95100 by leaving its number under key 14 of the clause list, where
    // gerenciarViagem finds it. The key is emptied afterwards so that a later opening in the same
    // test starts from its own selection.
    void NaViagem(const std::function<void(TF_eDoc&)>& passos)
    {
        U_TALVO::InsereClausulaIn(14, Variant(95100));
        Mostra([](TF_eDoc& f) { f.gerenciarViagem(); }, passos);
        U_TALVO::LimpaClausulaIn(14);
    }
    // Same pattern as NaViagem, with key 15 for single CT-e. The entry adds to what the key
    // already holds: a test that inserts 95004 under 15 beforehand gets a console with two CT-e.
    void NoCTe(int id, const std::function<void(TF_eDoc&)>& passos)
    {
        U_TALVO::InsereClausulaIn(15, Variant(id));
        Mostra([](TF_eDoc& f) { f.gerenciarCTe(); }, passos);
        U_TALVO::LimpaClausulaIn(15);
    }
    // Leaves only the given CT-e ticked in the list.
    static void Marca(platform::db::Query& lista, std::initializer_list<int> ctes)
    {
        // Rewrites SEL on each row, 1 for a listed id and 0 otherwise, so earlier ticks do not
        // survive and an empty list unticks the whole grid. Going through Edit and Post on the
        // dataset, not through SQL, is what makes the console re-evaluate its buttons. The cursor
        // ends past the last row, so Locate is needed before a field is read.
        for (lista.First(); !lista.Eof(); lista.Next()) {
            lista.Edit();
            const int id = lista.FieldByName("ID_CTE").AsInteger();
            lista.FieldByName("SEL").SetValue(Variant(std::find(ctes.begin(), ctes.end(), id) != ctes.end() ? 1 : 0));
            lista.Post();
        }
    }
    // Counts since the start of the test, not since the last step. A loop over several cases has
    // to take the number before its action and compare the difference.
    int RequisicoesCTe(const std::string& operacao) { return Requisicoes("/ManagerAPIWeb/cte/" + operacao); }
    // The trip in the older layouts: 95001 in 2.00, 95002 in 3.00, their company's lot in 3.00.
    void ViagemNosLeiautesAntigos()
    {
        // The company's parameter and the CT-e's own column are separate settings: the first
        // decides whether a lot header is written, the second the layout of each text. Mixing 2.00
        // and 3.00 in one trip lets a single console show both older layouts, and 95003 of company
        // 2 is left in 4.00.
        db->Execute("UPDATE TALVO_NFE.PARAMETROS SET VERSAO_CTE_MODAL = '3.00' WHERE CODIGO_EMPRESA = 1");
        db->Execute("UPDATE TALVO_FIS.CTE SET VERSAO_MODAL = '2.00' WHERE ID_CTE = 95001");
        db->Execute("UPDATE TALVO_FIS.CTE SET VERSAO_MODAL = '3.00' WHERE ID_CTE = 95002");
    }

    // Wraps the manager that the fixture already provides, so CT-e requests appear in
    // manager.Requisicoes() as well. As a member of the derived class it is constructed after the
    // base fixture and destroyed before it.
    edoc::testing::FakeManagerCTe cte{manager};
};

// Compares three CT-e, one per layout, with their golden files: 95001 in 2.00, 95002 in 3.00 and
// 95003 in 4.00. The block counts that follow state the main differences separately, so a golden
// file regenerated from wrong output would still fail here.
TEST_F(CTeTest, GoldenTX2OfTheDemoCTeInTheirLayouts)
{
    ViagemNosLeiautesAntigos();
    // Generates one text and checks it in three ways: the access key must come back unchanged, the
    // joined lines must equal the golden file, and ARQUIVO_TX2 must hold the same text. The lines
    // are returned for the counts made per layout.
    const auto confere = [&](TF_eDoc& f, int id) {
        TF_eDoc::TCTe c;
        c.id_cte = id;
        c.chave_acesso = ChaveCTe(id);
        f.gerarTX2CTe(c);
        EXPECT_EQ(c.chave_acesso, ChaveCTe(id));
        const std::string texto = U_eDoc::TextoLista(c.CTe);
        const std::string nome = "cte_" + std::to_string(id) + ".tx2";
        EXPECT_EQ(texto, Golden(nome)) << nome;
        EXPECT_EQ(Coluna(id, "ARQUIVO_TX2"), texto);
        return c.CTe;
    };
    NaViagem([&](TF_eDoc& f) {
        const auto antigo = confere(f, 95001);
        // In the old layout the road data has blocks of its own: toll voucher, insurance, vehicles
        // and drivers. None of it is repeated as observations, hence the 0 for incluirObsCont.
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
        // The 3.00 text has no vehicle block, so plates and driver travel as observations: two
        // PLACA entries and one MOTORISTA entry make up the three incluirObsCont blocks.
        EXPECT_EQ(Conta(v300, "incluirObsCont"), 3);
        EXPECT_EQ(Conta(v300, "xCampo_89=PLACA"), 2);
        EXPECT_EQ(Conta(v300, "xCampo_89=MOTORISTA"), 1);
        EXPECT_EQ(Conta(v300, "incluirInfNF"), 1) << "a paper note";
        EXPECT_TRUE(TemLinha(v300, "dhEmi_13=2026-12-01T08:45:00-04:00"));
    });
    // 95003 is not part of the trip, so it needs a console of its own, opened by CT-e.
    // ViagemNosLeiautesAntigos did not touch it, which is why its text comes out in 4.00.
    NoCTe(95003, [&](TF_eDoc& f) {
        const auto v400 = confere(f, 95003);
        EXPECT_TRUE(TemLinha(v400, "CRT_1573=3"));
        EXPECT_EQ(Conta(v400, "incluirInfOutros"), 1);
        EXPECT_EQ(v400.back(), "emaildestinatario=fiscal@distribuidora.example");
    });
}

TEST_F(CTeTest, TheRecipientsSuframaRegistrationComesFromItsCustomer)
{
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET SUFRAMA = '200123456' WHERE CODIGO_CLIENTE ="
                " (SELECT CODIGO_CLIENTE FROM TALVO_VEN.ENTIDADE WHERE ID_ENTIDADE = 3001)");
    // Guards the setup: if entity 3001 had no customer, the update above would change no row and
    // the test would fail later for a reason that has nothing to do with the generator.
    ASSERT_FALSE(db->Execute("SELECT 1 FROM TALVO_FIN.CLIENTE C JOIN TALVO_VEN.ENTIDADE E ON E.CODIGO_CLIENTE ="
                             " C.CODIGO_CLIENTE WHERE E.ID_ENTIDADE = 3001").rows.empty());
    NaViagem([&](TF_eDoc& f) {
        TF_eDoc::TCTe c;
        c.id_cte = 95002;
        c.chave_acesso = ChaveCTe(95002);
        f.gerarTX2CTe(c);
        // Exactly one line is expected, so a registration written for a further party of the CT-e
        // would fail as well.
        EXPECT_EQ(Conta(c.CTe, "isuf_204=200123456"), 1);
    });
}

TEST_F(CTeTest, APaperNotePickedUpElsewhereNamesItsPlaceInTheOldLayoutOnly)
{
    ViagemNosLeiautesAntigos();
    // Both CT-e get an identical paper note, with ids 95011 and 95012, so the layout is the one
    // thing that differs between the two texts. The CNPJ is stored with punctuation and expected
    // as bare digits: "11.222.333/0001-81" becomes 11222333000181.
    for (int cte : {95001, 95002})
        db.Insert("TALVO_FIS.CTE_DOCUMENTO",
                  {{"ID_CTE_DOCUMENTO", cte + 10}, {"ID_CTE", cte}, {"MODELO", 1}, {"SERIE", "1"}, {"NUMERO", "777"},
                   {"RETIRADA_DIFERENTE", 1}, {"RETIRADA_CNPJ", "11.222.333/0001-81"}, {"RETIRADA_NOME", "Armazém Sul"},
                   {"RETIRADA_LOGRADOURO", "Rodovia BR-163"}, {"RETIRADA_NUMERO", "km 5"},
                   {"RETIRADA_CODIGO_MUNICIPIO", 5002704}, {"RETIRADA_MUNICIPIO", "Campo Grande"}, {"RETIRADA_UF", "MS"}});
    NaViagem([&](TF_eDoc& f) {
        const auto antigo = TextoCTe(f, 95001);
        for (const char* linha : {"cnpj_145=11222333000181", "xNome_147=Armazém Sul", "xLgr_148=Rodovia BR-163",
                                  "nro_149=km 5", "cMun_152=5002704", "xMun_153=Campo Grande", "uf_154=MS"})
            EXPECT_EQ(Conta(antigo, linha), 1) << linha;
        const auto v300 = TextoCTe(f, 95002);
        EXPECT_FALSE(TemLinha(v300, "cnpj_145")) << "only the old layout";
        // The note itself has to be in the 3.00 text. Without this line the absence of cnpj_145
        // could also mean that the inserted row was never read.
        EXPECT_TRUE(TemLinha(v300, "nDoc_133=777"));
    });
}

TEST_F(CTeTest, ACTePickedUpElsewhereNamesItsPlaceInTheOldLayoutOnly)
{
    ViagemNosLeiautesAntigos();
    // Here the pickup place sits on the CT-e row, not on one of its documents, and it is written
    // under other tags: cnpj_217 to uf_226, where the note's place used cnpj_145 to uf_154. Both
    // rows are filled so that 95002 proves the layout condition.
    db->Execute("UPDATE TALVO_FIS.CTE SET RETIRADA_DIFERENTE = 1, RETIRADA_CNPJ = '11.222.333/0001-81',"
                " RETIRADA_NOME = 'Armazém Sul', RETIRADA_LOGRADOURO = 'Rodovia BR-163', RETIRADA_NUMERO = 'km 5',"
                " RETIRADA_BAIRRO = 'Distrito', RETIRADA_CODIGO_MUNICIPIO = 5002704,"
                " RETIRADA_MUNICIPIO = 'Campo Grande', RETIRADA_UF = 'MS' WHERE ID_CTE IN (95001, 95002)");
    const char* const lugar[] = {"cnpj_217=11222333000181", "xNome_219=Armazém Sul", "xLgr_220=Rodovia BR-163",
                                 "nro_221=km 5", "xBairro_223=Distrito", "cMun_224=5002704",
                                 "xMun_225=Campo Grande", "uf_226=MS"};
    NaViagem([&](TF_eDoc& f) {
        const auto antigo = TextoCTe(f, 95001);
        for (const char* linha : lugar)
            EXPECT_EQ(Conta(antigo, linha), 1) << linha;
        EXPECT_FALSE(TemLinha(TextoCTe(f, 95002), "cnpj_217")) << "only the old layout";
    });
    // The same place with the flag off is not the CT-e's pickup place.
    db->Execute("UPDATE TALVO_FIS.CTE SET RETIRADA_DIFERENTE = 0 WHERE ID_CTE = 95001");
    // The address columns are still filled at this point, so the missing lines show that
    // RETIRADA_DIFERENTE decides and not the presence of data. Two tags are checked, the first of
    // the place and its name.
    NaViagem([&](TF_eDoc& f) {
        const auto texto = TextoCTe(f, 95001);
        EXPECT_FALSE(TemLinha(texto, "cnpj_217"));
        EXPECT_FALSE(TemLinha(texto, "xNome_219"));
    });
}

// The vehicle checks before a CT-e is written; a vehicle without a capacity sends 0.
TEST_F(CTeTest, TheVehicleChecksLogEachFaultAndACTeWithoutVehiclesStillPasses)
{
    // Prepares one fault per rule. -123456 has seven characters with its sign and six without it,
    // and the check allows six. EX is refused as a state while FN passes. The fault on vehicle
    // 95003 is in the owner's state, which has a message of its own.
    db->Execute("UPDATE TALVO_FIS.CTE_VEICULO SET CAPACIDADE_KG = -123456, UF = 'EX' WHERE ID_CTE_VEICULO = 95001");
    db->Execute("UPDATE TALVO_FIS.CTE_VEICULO SET PROPRIETARIO_UF = 'XY' WHERE ID_CTE_VEICULO = 95003");
    db->Execute("UPDATE TALVO_FIS.CTE_VEICULO SET CAPACIDADE_KG = NULL, UF = 'FN' WHERE ID_CTE_VEICULO = 95004");
    // Leaves 95002 without vehicles, the case that is logged as an error but does not make the
    // check return false.
    db->Execute("DELETE FROM TALVO_FIS.CTE_VEICULO WHERE ID_CTE = 95002");
    ViagemNosLeiautesAntigos();
    NaViagem([&](TF_eDoc& f) {
        // The first argument is the CT-e number, which appears in the log lines; the second is the
        // id that selects the rows. The check does not stop at the first fault: three lines are
        // expected from this one call.
        EXPECT_FALSE(f.validarTagsCTe("9501", 95001));
        const auto log = Log(f);
        for (const char* linha : {"ERRO TAG CTe 9501.O campo Capacidade (KG) do Veículo ABC1234 ultrapassou 6 caracteres.",
                                  "ERRO TAG CTe 9501.O campo UF Placa do Veículo ABC1234 está incorreto.",
                                  "ERRO TAG CTe 9501.O campo UF do Proprietário do Veículo GHI9012 está incorreto."})
            EXPECT_EQ(Conta(log, linha), 1) << linha;
        EXPECT_FALSE(TemLinha(log, "JKL3456")) << "an empty capacity and FN pass";
        // The return value and the log disagree on purpose here: true means the CT-e may be
        // written, although the line about the vehicle is logged. Code that reads the log for
        // "ERRO" to decide on sending would get this case wrong.
        EXPECT_TRUE(f.validarTagsCTe("9502", 95002));
        EXPECT_EQ(Conta(Log(f), "ERRO CTE: 9502. É necessário informar um veículo."), 1);
        TF_eDoc::TCTe c;
        c.id_cte = 95001;
        c.chave_acesso = ChaveCTe(95001);
        f.gerarTX2CTe(c);
        // Finds the vehicle by its plate line and then looks two lines further, because the
        // capacity tag 336 follows the plate tag 334 with one line between them. The NULL capacity
        // must appear as 0, not as an empty value. The ASSERT keeps the iterator arithmetic off
        // end().
        const auto jkl = std::find(c.CTe.begin(), c.CTe.end(), "placa_334=JKL3456");
        ASSERT_NE(jkl, c.CTe.end());
        EXPECT_EQ(*(jkl + 2), "capKG_336=0");
    });
}

// The lot header only outside layout 4.00; the lot number is drawn in both.
TEST_F(CTeTest, TheLotHeaderFollowsTheCompanysModalVersion)
{
    ViagemNosLeiautesAntigos();
    // Declared outside the callbacks because the second console, opened for another company, must
    // draw the number that follows this one.
    double primeiro = 0;
    NaViagem([&](TF_eDoc& f) {
        std::vector<std::string> lote;
        primeiro = f.gerarCabecalhoLoteCTe(lote);
        // The number is returned as a double and is cast before it becomes text; std::to_string on
        // a double would add ".000000" and the line would not match.
        EXPECT_EQ(lote, (std::vector<std::string>{"incluirenviCTe", "idLote=" + std::to_string(static_cast<int>(primeiro)),
                                                  "versao=3.00", "salvarenviCTe"}));
    });
    NoCTe(95003, [&](TF_eDoc& f) {
        std::vector<std::string> lote;
        // Company 2 is in layout 4.00 and gets no header lines, yet its call still uses up a
        // number: if the first console drew n, this one returns n + 1.
        EXPECT_EQ(f.gerarCabecalhoLoteCTe(lote), primeiro + 1);
        EXPECT_TRUE(lote.empty());
    });
}

TEST_F(CTeTest, TheTechnicalResponsibleHashNeedsTheConfiguredCsrt)
{
    db->Execute("UPDATE TALVO_NFE.PARAMETROS SET ENVIA_HASH_RESP_TECNICO = 1, ID_CSRT_RESP_TECNICO = 7 WHERE CODIGO_EMPRESA = 1");
    // The database side stays switched on in both passes and just the secret in the configuration
    // file comes and goes. That separates a company that asks for the hash from an installation
    // able to compute it.
    for (const bool configurado : {true, false}) {
        Configura(configurado ? "[edoc]\nread_timeout_ms=1500\ncsrt=SEGREDO-CSRT-DEMO\n" : "[edoc]\nread_timeout_ms=1500\n");
        NaViagem([&](TF_eDoc& f) {
            TF_eDoc::TCTe c;
            c.id_cte = 95002;
            c.chave_acesso = ChaveCTe(95002);
            f.gerarTX2CTe(c);
            // The hash covers the secret together with this CT-e's access key, so the expected
            // line is computed with the key found in the record after generation. Without the
            // secret both the hash and its id are left out, and the log carries a notice in their
            // place.
            EXPECT_EQ(Conta(c.CTe, "hashCSRT_476=" + U_eDoc::HashCSRT("SEGREDO-CSRT-DEMO", c.chave_acesso)),
                      configurado ? 1 : 0);
            EXPECT_EQ(Conta(c.CTe, "idCSRT_475=7"), configurado ? 1 : 0);
            EXPECT_EQ(TemLinha(Log(f), "CSRT do responsável técnico não configurado"), !configurado);
        });
    }
}

// Layout 4.00 posts each CT-e of the trip alone; each answer is applied.
TEST_F(CTeTest, ATripOfTheLayout400PostsEachCTeAndAppliesEachAnswer)
{
    // Has to be set before the send, since the manager decides the outcome when the CT-e arrives.
    // 95001 gets no script and is authorised, so one trip shows both outcomes.
    cte.RoteiroEnvio(ChaveCTe(95002), Desfecho::Rejeitada);
    NaViagem([&](TF_eDoc& f) {
        EXPECT_EQ(f.comboModo->Items, (std::vector<std::string>{"Normal", "FS-DA", "SVC-RS", "SVC-SP"}));
        f.btnEnvia->Click();
        const auto envios = cte.Envios();
        ASSERT_EQ(envios.size(), 2u);
        for (const auto& envio : envios) {
            // rfind with position 0 is a prefix test: the post must begin with the format line
            // followed directly by the CT-e. Together with the count of one incluirCTe and the
            // absence of incluirenviCTe, it proves that the documents were not put in a lot.
            EXPECT_EQ(envio.rfind("Formato=tx2\r\nincluirCTe\r\n", 0), 0u);
            EXPECT_EQ(ContaTexto(envio, "\r\nincluirCTe\r\n"), 1);
            EXPECT_EQ(envio.find("incluirenviCTe"), std::string::npos);
        }
        EXPECT_TRUE(TemLinha(Log(f), "CTe: 9501 : Resultado: 100  Autorizado o uso do CT-e"));
        // For the rejected CT-e the send logs that an answer is still awaited; the reason for the
        // rejection comes out when the CT-e is queried by its key, as the next call does.
        EXPECT_TRUE(TemLinha(Log(f), "CTe 9502 aguardando retorno da SEFAZ"));
        EXPECT_EQ(f.consultarCTe(ChaveCTe(95002), 95002).descricaoRetorno,
                  "Rejeição: Duplicidade de CT-e com diferença na Chave");
        // The list is read again with the sent CT-e ticked.
        EXPECT_TRUE(f.Q_Viagem.Locate("ID_CTE", Variant(95001)));
        EXPECT_EQ(f.Q_Viagem.FieldByName("SITUACAO_NOTA").AsString(), "Autorizada");
    });
    EXPECT_EQ(Coluna(95001, "SITUACAO"), "A");
    // ProtocoloSefaz derives the expected protocol from the key and a digit: '3' for an
    // authorisation here, '4' in the cancellation test. The console must store exactly what the
    // manager issued.
    EXPECT_EQ(Coluna(95001, "NUMERO_PROTOCOLO"), edoc::testing::ProtocoloSefaz(ChaveCTe(95001), '3'));
    EXPECT_FALSE(Coluna(95001, "DATA_AUTORIZACAO").empty());
    // ErrosDeEsquema returns the schema messages as text, so comparing with "" prints the faults
    // when the test fails, where a plain true or false would hide them.
    EXPECT_EQ(edoc::testing::ErrosDeEsquema(Coluna(95001, "ARQUIVO_CTE"), "cte-4.00/procCTe_v4.00.xsd"), "");
    EXPECT_EQ(Coluna(95001, "FORMA_EMISSAO"), "1");
    // A rejection of a send is left in processing for a later resolve.
    EXPECT_EQ(Coluna(95002, "SITUACAO"), "P");
    EXPECT_FALSE(Coluna(95002, "USUARIO_TRANSMISSAO").empty());
    EXPECT_EQ(cte.Situacao(ChaveCTe(95002)), "REJEITADA");
}

// A trip of the older layouts goes in one lot, which SEFAZ rejects CT-e by CT-e for its version:
// each is left in processing, with no protocol and no authorised XML.
TEST_F(CTeTest, ATripOfTheOlderLayoutsIsSentInOneLotAndEachCTeRejectedForItsVersion)
{
    ViagemNosLeiautesAntigos();
    NaViagem([&](TF_eDoc& f) {
        f.btnEnvia->Click();
        const auto envios = cte.Envios();
        // Two CT-e but one post: with the company's lot version at 3.00 the texts are joined under
        // one header. The post starts with incluirenviCTe, without the format line that opens a
        // single 4.00 document.
        ASSERT_EQ(envios.size(), 1u);
        EXPECT_EQ(envios[0].rfind("incluirenviCTe\r\nidLote=", 0), 0u);
        EXPECT_EQ(ContaTexto(envios[0], "\r\nincluirCTe\r\n"), 2);
        // One query is enough for the lot, and its answer has to be split into a log line for each
        // number.
        EXPECT_EQ(RequisicoesCTe("consulta"), 1);
        for (const char* numero : {"9501", "9502"})
            EXPECT_TRUE(TemLinha(Log(f), std::string("CTe: ") + numero +
                                             " : Resultado: 239  Rejeição: Cabeçalho - Versão do arquivo XML não suportada"))
                << numero << ::testing::PrintToString(Log(f));
        EXPECT_TRUE(f.Q_Viagem.Locate("ID_CTE", Variant(95001)));
        // The grid must show the new state after the send without being reopened by the test;
        // Locate is needed first because the cursor may be on either row.
        EXPECT_EQ(f.Q_Viagem.FieldByName("SITUACAO_NOTA").AsString(), "Processamento");
    });
    for (const int id : {95001, 95002}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Coluna(id, "SITUACAO"), "P");
        EXPECT_FALSE(Coluna(id, "USUARIO_TRANSMISSAO").empty());
        EXPECT_EQ(Coluna(id, "NUMERO_PROTOCOLO"), "");
        EXPECT_EQ(Coluna(id, "DATA_AUTORIZACAO"), "");
        EXPECT_EQ(cte.Situacao(ChaveCTe(id)), "REJEITADA");
        // An empty XML at the manager completes the picture of a rejection: no protocol, no
        // authorisation date and no document, while the user who transmitted is still recorded.
        EXPECT_EQ(cte.XmlAutorizado(ChaveCTe(id)), "");
    }
}

// In FS-DA the manager registers each CT-e of the lot: the answer is read as a contingency result,
// the CT-e stays in processing with its emission form and the log says so in the result's words.
TEST_F(CTeTest, ALotInFSDAIsReadAsAContingencyResult)
{
    ViagemNosLeiautesAntigos();
    NaViagem([&](TF_eDoc& f) {
        driver.ExpectMessage(MsgDlgType::Information,
                             "Modo de Emissão alterado com sucesso para Contingência FS-DA\rInforme o Motivo da "
                             "Contingência.",
                             mrOk);
        // Setting the index does not run the handler of the list, so the mode is changed through
        // alterarModoCTe on the next line. That call raises the information box queued above.
        f.comboModo->SetItemIndex(1);
        f.alterarModoCTe("FS-DA");
        // A contingency needs a reason, and the send is refused without one. The list is filled by
        // the test, and the chosen text must arrive in CONTINGENCIA_JUSTIFICATIVA.
        f.ComboBoxMotivoContingencia->Items = {"Falha de comunicação com a SEFAZ"};
        f.ComboBoxMotivoContingencia->SetItemIndex(0);
        f.btnEnvia->Click();
        ASSERT_EQ(cte.Envios().size(), 1u);
        for (const char* numero : {"9501", "9502"}) {
            EXPECT_TRUE(TemLinha(Log(f), std::string("CTe: ") + numero +
                                             " : Resultado: NFe emitida em Contingência FS-DA"))
                << numero << ::testing::PrintToString(Log(f));
            // Excludes the other way of reading the answer: the CT-e must be reported in the words
            // of the contingency result and not under a result code 999.
            EXPECT_FALSE(TemLinha(Log(f), std::string("CTe: ") + numero + " : Resultado: 999"));
        }
    });
    for (const int id : {95001, 95002}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Coluna(id, "SITUACAO"), "P");
        // 5 is the form stored for this FS-DA send, where a normal send stores 1. SITUACAO stays P
        // because a CT-e registered at the manager has not been authorised yet.
        EXPECT_EQ(Coluna(id, "FORMA_EMISSAO"), "5");
        EXPECT_EQ(Coluna(id, "CONTINGENCIA_JUSTIFICATIVA"), "Falha de comunicação com a SEFAZ");
        EXPECT_EQ(cte.Situacao(ChaveCTe(id)), "REGISTRADA");
    }
}

// The manager refuses a text of any layout but 4.00 as SEFAZ does, whatever its content; a text of
// 4.00 is authorised with the XML the national schema accepts.
TEST_F(CTeTest, TheManagerRejectsATextOfAnOlderLayoutAndAuthorisesOneOf400)
{
    // One row per layout: the version put into the CT-e, the state the manager must reach, and the
    // state the console must store. A rejection at the manager maps to P in the database, not to a
    // rejected state.
    struct Caso {
        const char* versao;
        const char* naManager;
        const char* situacao;
    };
    for (const Caso& c : {Caso{"3.00", "REJEITADA", "P"}, Caso{"2.00", "REJEITADA", "P"}, Caso{"4.00", "AUTORIZADA", "A"}}) {
        SCOPED_TRACE(c.versao);
        // SITUACAO goes back to D in each pass because the previous one left the CT-e in P, and a
        // send accepts just CT-e in typing.
        db->Execute("UPDATE TALVO_FIS.CTE SET VERSAO_MODAL = :V, SITUACAO = 'D' WHERE ID_CTE = 95003", {{"V", c.versao}});
        const bool autorizada = std::string(c.naManager) == "AUTORIZADA";
        NoCTe(95003, [&](TF_eDoc& f) {
            f.btnEnvia->Click();
            const auto retorno = f.consultarCTe(ChaveCTe(95003), 95003);
            EXPECT_EQ(retorno.codigoRetorno, autorizada ? "100" : "239");
            EXPECT_EQ(retorno.descricaoRetorno, autorizada ? "Autorizado o uso do CT-e"
                                                           : "Rejeição: Cabeçalho - Versão do arquivo XML não suportada");
        });
        // Confirms that the text posted last really carried the version under test. Without it a
        // generator that ignored VERSAO_MODAL could produce the same manager state for another
        // reason.
        ASSERT_NE(cte.Envios().back().find("versao_2=" + std::string(c.versao)), std::string::npos);
        EXPECT_EQ(cte.Situacao(ChaveCTe(95003)), c.naManager);
        EXPECT_EQ(Coluna(95003, "SITUACAO"), c.situacao);
        const std::string xml = cte.XmlAutorizado(ChaveCTe(95003));
        // The manager holds an XML exactly when it authorised the CT-e. For 4.00 the same text
        // must also be stored in ARQUIVO_CTE, unchanged.
        EXPECT_EQ(xml.empty(), !autorizada);
        if (autorizada) {
            EXPECT_EQ(edoc::testing::ErrosDeEsquema(xml, "cte-4.00/procCTe_v4.00.xsd"), "");
            EXPECT_EQ(Coluna(95003, "ARQUIVO_CTE"), xml);
        }
    }
}

// Layout 4.00 posts each CT-e alone; for one the tag check refuses only the format line is posted,
// and the manager's refusal of that empty text ends the send.
TEST_F(CTeTest, TheSingleDocumentRoadPostsTheFormatLineAloneForARefusedCTe)
{
    NoCTe(95003, [&](TF_eDoc& f) {
        // Changed while the console is open: the tag check reads the vehicle rows when the button
        // is pressed, so the list need not be reopened, neither here nor for the correction below.
        db->Execute("UPDATE TALVO_FIS.CTE_VEICULO SET UF = 'EX' WHERE ID_CTE = 95003");
        f.btnEnvia->Click();
        ASSERT_EQ(cte.Envios().size(), 1u);
        // The refused CT-e adds nothing to the text, but the post still happens with its first
        // line. The error then comes from the manager, which finds no CT-e in it.
        EXPECT_EQ(cte.Envios()[0], "Formato=tx2\r\n");
        EXPECT_TRUE(TemLinha(Log(f), "ERRO TAG CTe 9503.O campo UF Placa do Veículo PQR1A23 está incorreto."));
        EXPECT_TRUE(TemLinha(Log(f), "EspdManCTeException Nenhum CT-e no arquivo enviado"))
            << ::testing::PrintToString(Log(f));
        EXPECT_FALSE(TemLinha(Log(f), "CTe 9503 enviado a SEFAZ."));
        // After the refusal the console must not go on to query the result, and the CT-e has to
        // stay in D; otherwise the second send in this same console would not be allowed.
        EXPECT_EQ(RequisicoesCTe("consulta"), 0);
        EXPECT_EQ(Coluna(95003, "SITUACAO"), "D");
        db->Execute("UPDATE TALVO_FIS.CTE_VEICULO SET UF = 'SP' WHERE ID_CTE = 95003");
        f.btnEnvia->Click();
        const auto envios = cte.Envios();
        // The list of posts keeps growing through the test, so the repeated send is entry 1 and
        // the refused one stays at entry 0.
        ASSERT_EQ(envios.size(), 2u);
        EXPECT_EQ(envios[1].rfind("Formato=tx2\r\nincluirCTe\r\n", 0), 0u);
        EXPECT_EQ(envios[1].find("incluirenviCTe"), std::string::npos);
        EXPECT_TRUE(TemLinha(Log(f), "CTe 9503 enviado a SEFAZ."));
    });
    EXPECT_EQ(Coluna(95003, "SITUACAO"), "A");
}

TEST_F(CTeTest, SendAndResolveRefuseWhatTheyCannotHandle)
{
    // A chain of refusals in one console, each undone before the next so that a single condition
    // is wrong at a time. The order matters: FECHADO is restored before the resolve is tried, and
    // the mode returns to Normal before the numbering check.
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
        // Index 2 is SVC-RS. The mode is examined before the state of the CT-e: both are still in
        // typing, yet the warning is the one about the mode.
        f.comboModo->SetItemIndex(2);
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Somente é possível utilizar o Resolve no modo Normal!", mrOk);
        f.btnResolve->Click();
        // Index 1 is FS-DA, set without choosing a reason. The send stops at the missing reason
        // before a post is made.
        f.comboModo->SetItemIndex(1);
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Informe o motivo da Contingência para prosseguir! ", mrOk);
        f.btnEnvia->Click();
        f.comboModo->SetItemIndex(0);
        // With automatic numbering on at the manager the refusal goes to the log and no dialog is
        // queued. The expected text keeps the spelling the console writes, so it must change
        // together with the console's message.
        cte.NumeracaoAutomatica(true);
        f.btnEnvia->Click();
        EXPECT_TRUE(TemLinha(Log(f), "O ducumento CT-e está com numeração"));
        Marca(f.Q_Viagem, {});
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Selecione um CTe para prosseguir! ", mrOk);
        f.btnEnvia->Click();
    });
    // Taken after the whole chain: no refusal may have posted a text or moved a CT-e out of
    // typing.
    EXPECT_TRUE(cte.Envios().empty());
    EXPECT_EQ(Coluna(95001, "SITUACAO"), "D");
    EXPECT_EQ(Coluna(95002, "SITUACAO"), "D");
}

// A CT-e left in processing: the manager's known result is written without resolving; an open
// one is resolved; a manager refusal discards it and puts it back in typing; a transport
// failure keeps it in processing.
TEST_F(CTeTest, ResolveSettlesACTeLeftInProcessing)
{
    // A row describes what the manager holds beforehand, how it answers a resolve, whether it can
    // be reached, and then the expected database state and the numbers of resolve and discard
    // requests.
    struct Caso {
        const char* nome;
        const char* naManager;  // the state the manager holds, empty: unknown
        Desfecho resolve;
        bool semManager;
        const char* situacao;
        int resolves;
        int descartes;
    };
    // The order of the rows is part of the test. The third one ends with the manager discarding
    // the CT-e, and the fourth relies on that to find it unknown: its empty naManager leaves the
    // manager's state as it is.
    const Caso casos[] = {
        {"already authorised", "AUTORIZADA", Desfecho::Autorizada, false, "A", 0, 0},
        {"still sent", "ENVIADA", Desfecho::Autorizada, false, "A", 1, 0},
        {"refused by the manager", "ENVIADA", Desfecho::Excecao, false, "D", 1, 1},
        // the refusal above discarded it
        {"unknown to the manager", "", Desfecho::Autorizada, false, "D", 1, 0},
        {"resolve timed out", "ENVIADA", Desfecho::Demora, false, "P", 1, 0},
        {"manager unreachable", "ENVIADA", Desfecho::Autorizada, true, "P", 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Back to P for each row, since earlier rows end in A or D and a resolve accepts just CT-e
        // in processing.
        db->Execute("UPDATE TALVO_FIS.CTE SET SITUACAO = 'P' WHERE ID_CTE = 95001");
        const std::string chave = ChaveCTe(95001);
        if (*c.naManager)
            cte.Documento(chave, c.naManager);
        cte.RoteiroResolve(chave, c.resolve);
        // Taken right before the console opens; the request list covers earlier rows too, so the
        // expectations below compare differences.
        const int resolves = RequisicoesCTe("resolve"), descartes = RequisicoesCTe("descarta");
        NaViagem([&](TF_eDoc& f) {
            Marca(f.Q_Viagem, {95001});
            // Redirected after the console has opened, so the opening itself still finds the
            // manager and the failure falls on the resolve. The CT-e then stays in P, and no
            // request is counted because none arrives.
            if (c.semManager)
                f.ServerURL = "http://127.0.0.1:1";
            f.btnResolve->Click();
        });
        // the console gave up on the held answer before it came
        EXPECT_EQ(cte.SoltaResolves(), c.resolve == Desfecho::Demora ? 1 : 0);
        EXPECT_EQ(Coluna(95001, "SITUACAO"), c.situacao);
        EXPECT_EQ(RequisicoesCTe("resolve") - resolves, c.resolves);
        EXPECT_EQ(RequisicoesCTe("descarta") - descartes, c.descartes);
        // After a discard the manager must no longer know the key; an empty state is how the fake
        // reports an unknown CT-e.
        if (c.descartes) {
            EXPECT_EQ(cte.Situacao(chave), "");
        }
    }
}

TEST_F(CTeTest, ADiscardOfAnUnknownCTeIsNoError)
{
    // The manager has no such CT-e at this point, and the call must return normally. The count
    // afterwards shows that the request was really made and not skipped.
    NaViagem([&](TF_eDoc& f) { EXPECT_NO_THROW(f.descartarCTe(ChaveCTe(95002))); });
    EXPECT_EQ(RequisicoesCTe("descarta"), 1);
}

// Protocol, code and message: 101 and 135 cancel; any other code or a short answer writes nothing.
TEST_F(CTeTest, TheCancellationAnswerAcceptsOnly101And135)
{
    // An answer has the form protocol|code|message. The last row has no separators at all; its
    // whole text must then become the error message.
    struct Caso {
        const char* resposta;
        bool cancela;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"PROT135|135|Evento registrado e vinculado a CT-e", true, "Evento registrado e vinculado a CT-e"},
        {"PROT101|101|Cancelamento de CT-e homologado", true, "Cancelamento de CT-e homologado"},
        {"PROT220|220|Rejeição: CT-e autorizado há mais de 7 dias", false, "Rejeição: CT-e autorizado há mais de 7 dias"},
        {"PROT", false, "PROT"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta);
        // Restores an authorised CT-e with empty cancellation columns, so that a value left by an
        // accepted answer cannot make a refused one look stored.
        db->Execute("UPDATE TALVO_FIS.CTE SET SITUACAO = 'A', NUMERO_PROTOCOLO_CANCELAMENTO = NULL, "
                    "JUSTIFICATIVA_CANCELAMENTO = NULL WHERE ID_CTE = 95003");
        NoCTe(95003, [&](TF_eDoc& f) {
            f.dadosCancelamento({"Frete emitido em duplicidade", {}, true, 0, 0, 0});
            if (c.cancela) {
                // The test protocols end in the code, so both expectations can be cut from one
                // string: in "PROT135|135|..." characters 4 to 6 are "135", the code returned, and
                // the first seven are "PROT135", the protocol stored.
                EXPECT_EQ(f.validaRetornoCancelamentoCTe(c.resposta, 95003), std::string(c.resposta).substr(4, 3));
                EXPECT_EQ(Log(f).back(), c.mensagem);
            } else {
                try {
                    f.validaRetornoCancelamentoCTe(c.resposta, 95003);
                    // Reached if no exception came; without it an accepted answer would let the
                    // case pass silently. ADD_FAILURE does not throw, so the catch below does not
                    // swallow it.
                    ADD_FAILURE() << "accepted";
                } catch (const std::runtime_error& e) {
                    EXPECT_EQ(std::string(e.what()), c.mensagem);
                }
            }
        });
        EXPECT_EQ(Coluna(95003, "SITUACAO"), c.cancela ? "C" : "A");
        EXPECT_EQ(Coluna(95003, "NUMERO_PROTOCOLO_CANCELAMENTO"), c.cancela ? std::string(c.resposta).substr(0, 7) : "");
        EXPECT_EQ(Coluna(95003, "JUSTIFICATIVA_CANCELAMENTO"), c.cancela ? "Frete emitido em duplicidade" : "");
    }
}

TEST_F(CTeTest, AnAuthorisedCTeIsCancelledAtTheManagerAndInTheDatabase)
{
    // The CT-e is first sent through the same console, because a cancellation at the manager needs
    // a document the manager has authorised. The ASSERT stops the steps if that did not work.
    NoCTe(95003, [&](TF_eDoc& f) {
        f.btnEnvia->Click();
        ASSERT_EQ(Coluna(95003, "SITUACAO"), "A");
        Marca(f.Q_Cte, {95003});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Cancelar esta(s) CTe(s)?", mrYes);
        // The ampersand tests the way through the request: the stored reason must contain "&" as
        // typed, neither cut at it as a parameter separator nor left in an encoded form.
        Justifica("Frete emitido em duplicidade & erro");
        f.btnCancela->Click();
        EXPECT_TRUE(TemLinha(Log(f), "Evento registrado e vinculado a CT-e"));
    });
    EXPECT_EQ(Coluna(95003, "SITUACAO"), "C");
    EXPECT_EQ(Coluna(95003, "JUSTIFICATIVA_CANCELAMENTO"), "Frete emitido em duplicidade & erro");
    EXPECT_EQ(Coluna(95003, "NUMERO_PROTOCOLO_CANCELAMENTO"), edoc::testing::ProtocoloSefaz(ChaveCTe(95003), '4'));
    // The cancellation XML is kept in a column of its own. The date and the user are checked just
    // for presence, as their values depend on when and by whom the test is run.
    EXPECT_EQ(Coluna(95003, "XML_CANCELAMENTO"), "<procEventoCTe><chCTe>" + ChaveCTe(95003) + "</chCTe></procEventoCTe>");
    EXPECT_FALSE(Coluna(95003, "DATA_CANCELAMENTO").empty());
    EXPECT_FALSE(Coluna(95003, "USUARIO_CANCELAMENTO").empty());
    EXPECT_EQ(cte.Situacao(ChaveCTe(95003)), "CANCELADA");
}

// The cancellation states the time zone of the company's state.
TEST_F(CTeTest, TheCancellationPostsTheTimeZoneOfTheCompanysState)
{
    // Gives SP a known offset, so the value in the request can be traced back to this row. The
    // update comes before the console opens.
    db->Execute("UPDATE TALVO_MAT.ESTADO SET FUSO_HORARIO = '-03:00' WHERE UF = 'SP'");
    NoCTe(95003, [&](TF_eDoc& f) {
        f.btnEnvia->Click();
        Marca(f.Q_Cte, {95003});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Cancelar esta(s) CTe(s)?", mrYes);
        Justifica("Frete emitido em duplicidade");
        f.btnCancela->Click();
    });
    int cancelamentos = 0;
    // Searches the full request list, since the send in the same console has added requests of its
    // own. The counter must end at 1: with no cancellation among the requests, the check in the
    // loop would not run and the test would prove nothing.
    for (const auto& r : manager.Requisicoes())
        if (r.caminho == "/ManagerAPIWeb/cte/cancela") {
            ++cancelamentos;
            EXPECT_EQ(r.parametros.at("fuso"), "-03:00");
        }
    EXPECT_EQ(cancelamentos, 1);
    EXPECT_EQ(Coluna(95003, "SITUACAO"), "C");
}

// A CT-e of a category issued outside the system was never at the manager: it is cancelled in the
// database alone, and committed.
TEST_F(CTeTest, ACTeIssuedOutsideTheSystemIsCancelledWithoutTheManager)
{
    db->Execute("INSERT INTO TALVO_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_EMITIDO_FORA_SISTEMA) "
                "VALUES (9599, 'CT-e de terceiros', 1)");
    NoCTe(95003, [&](TF_eDoc& f) {
        f.btnEnvia->Click();
        ASSERT_EQ(Coluna(95003, "SITUACAO"), "A");
        // Moved to the outside category after the send, so the manager does hold the CT-e as
        // authorised. This makes the last check meaningful: its state there must remain AUTORIZADA
        // although the database says C.
        db->Execute("UPDATE TALVO_FIS.CTE SET ID_CATEGORIA_CTE = 9599 WHERE ID_CTE = 95003");
        Marca(f.Q_Cte, {95003});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Cancelar esta(s) CTe(s)?", mrYes);
        Justifica("Documento emitido por outro sistema");
        f.btnCancela->Click();
        EXPECT_TRUE(TemLinha(Log(f), "CTe emitido fora do sistema cancelado."));
    });
    EXPECT_EQ(RequisicoesCTe("cancela"), 0);
    EXPECT_EQ(Coluna(95003, "SITUACAO"), "C");
    EXPECT_EQ(Coluna(95003, "JUSTIFICATIVA_CANCELAMENTO"), "Documento emitido por outro sistema");
    EXPECT_FALSE(Coluna(95003, "DATA_CANCELAMENTO").empty());
    EXPECT_EQ(cte.Situacao(ChaveCTe(95003)), "AUTORIZADA") << "the manager is not told";
}

// A refused or failed cancellation rolls the database step back and leaves the CT-e in processing
// for Resolve: the manager is not asked again. A refusal is logged in red; a failure also shows the
// error dialog.
TEST_F(CTeTest, ARefusedOrFailedCancellationRollsBackAndLeavesTheCTeInProcessing)
{
    // The two rows differ in how the bad news arrives: a normal answer with a code that does not
    // cancel, or an exception. falha says whether the error dialog is expected in addition to the
    // red line.
    struct Caso {
        const char* resposta;
        bool falha;
        const char* linhaVermelha;
    };
    const Caso casos[] = {
        {"PROT220|220|Rejeição: CT-e autorizado há mais de 7 dias", false, "Rejeição: CT-e autorizado há mais de 7 dias"},
        {"EXCEPTION|EspdManCTeException|Serviço de cancelamento indisponível", true,
         "Serviço de cancelamento indisponível"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta);
        // In the first pass the manager does not know the CT-e and it is sent through the console.
        // In the second it is already there, so putting the row back from P to A is enough and a
        // second send is avoided.
        const bool enviado = !cte.Situacao(ChaveCTe(95003)).empty();
        if (enviado)
            db->Execute("UPDATE TALVO_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 95003");
        cte.RespostaCancelamento(ChaveCTe(95003), c.resposta);
        std::size_t antes = 0;
        NoCTe(95003, [&](TF_eDoc& f) {
            if (!enviado)
                f.btnEnvia->Click();
            ASSERT_EQ(Coluna(95003, "SITUACAO"), "A");
            Marca(f.Q_Cte, {95003});
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Cancelar esta(s) CTe(s)?", mrYes);
            Justifica("Frete emitido em duplicidade");
            if (c.falha)
                driver.ExpectMessage(MsgDlgType::Error,
                                     "Ocorreu um erro durante o cancelamento da CTe.\rVerifique a mensagem destacada "
                                     "em vermelho no campo \"Progresso\" !");
            // Measured immediately before the cancel click, because the send in the first pass
            // makes queries that would otherwise be counted against the cancellation.
            antes = manager.Requisicoes().size();
            f.btnCancela->Click();
            const auto linhas = Log(f);
            // The position of the line in the log is also its index among the colour attributes,
            // so the distance from begin() picks the attributes of the line found. The ASSERT must
            // come first: end() would give an index past the list.
            const auto vermelha = std::find_if(linhas.begin(), linhas.end(), [&](const std::string& l) {
                return l.find(c.linhaVermelha) != std::string::npos;
            });
            ASSERT_NE(vermelha, linhas.end());
            EXPECT_EQ(f.RichProgresso->Attributes().at(vermelha - linhas.begin()).Color, clRed);
        });
        // Checked in each pass, not just at the end, so that a dialog which failed to appear is
        // reported under its own case.
        driver.Verify();
        std::vector<std::string> depois;
        for (std::size_t i = antes; i < manager.Requisicoes().size(); ++i)
            depois.push_back(manager.Requisicoes()[i].caminho);
        EXPECT_EQ(Conta(depois, "/ManagerAPIWeb/cte/cancela"), 1);
        EXPECT_EQ(Conta(depois, "/ManagerAPIWeb/cte/consulta"), 0) << "the manager is not asked again";
        // P is what remains even though the other cancellation columns are empty again: the step
        // into processing has to outlive the rollback, or Resolve would not accept the CT-e.
        EXPECT_EQ(Coluna(95003, "SITUACAO"), "P");
        EXPECT_EQ(Coluna(95003, "DATA_CANCELAMENTO"), "") << "the database step is rolled back";
        EXPECT_EQ(Coluna(95003, "USUARIO_CANCELAMENTO"), "");
        EXPECT_EQ(Coluna(95003, "NUMERO_PROTOCOLO_CANCELAMENTO"), "");
        EXPECT_EQ(Coluna(95003, "JUSTIFICATIVA_CANCELAMENTO"), "");
    }
}

// The taker by its role: 4 is the explicit taker; an unknown role is entity 0 without a name.
TEST_F(CTeTest, TheCTeEMailGoesToTheTakersBillingAddresses)
{
    db->Execute("INSERT INTO TALVO_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
                "VALUES (95090, 3003, 'FA', 'contabil@norte.example')");
    // papel is the value written to TOMADOR_PAPEL, envios the number of e-mail requests, linha the
    // log text that names the chosen party. With role 9 the name in the line is blank and nothing
    // may be posted.
    struct Caso {
        int papel;
        int envios;
        const char* linha;
    };
    const Caso casos[] = {
        {4, 1, "Email enviado! CTe: 9501 ! Destinatário :Escritório Contábil Norte"},
        {3, 1, "Email enviado! CTe: 9501 ! Destinatário :Casa de Carnes Paulista Ltda"},
        {9, 0, "Não existe email cadastrado para destinatário: , cte :9501"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.papel);
        // SITUACAO is set to A along with the role in each pass, so the role is the one thing that
        // varies between the cases.
        db->Execute("UPDATE TALVO_FIS.CTE SET TOMADOR_PAPEL = :P, SITUACAO = 'A' WHERE ID_CTE = 95001",
                    {{"P", c.papel}});
        const int antes = RequisicoesCTe("email");
        NaViagem([&](TF_eDoc& f) {
            Marca(f.Q_Viagem, {95001});
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja reenviar o email da CTe?", mrYes);
            f.btnReenvia->click();
            EXPECT_TRUE(TemLinha(Log(f), c.linha));
        });
        EXPECT_EQ(RequisicoesCTe("email") - antes, c.envios);
    }
}

TEST_F(CTeTest, TheStatusAnswerSetsTheLabelsAndTheMode)
{
    NaViagem([&](TF_eDoc& f) {
        f.btnAtualizaStatus->click();
        EXPECT_EQ(f.lblAmbiente->Caption, "2 - Homologação");
        // Feeds the parser a written answer and not one from the manager, so combinations can be
        // tried freely. SVCSP must select index 3, and the label takes the text after the status
        // code: "108 Serviço Paralisado Momentaneamente" loses its code and the blank.
        f.interpretarStatusCTe("AMBIENTE=1 - Produção|\r\nMODOATUAL=SVCSP|\r\nSCAN=107 Serviço SVC em Operação|\r\n"
                               "NORMAL=108 Serviço Paralisado Momentaneamente|\r\n[Estatística]\r\n");
        EXPECT_EQ(f.comboModo->ItemIndex(), 3);
        EXPECT_FALSE(f.GroupBoxMotivoContingencia->Visible);
        EXPECT_EQ(f.lblAmbiente->Caption, "1 - Produção");
        EXPECT_EQ(f.lblSefaz->Caption, "Serviço Paralisado Momentaneamente");
        // The status codes are the three characters after "SCAN=" and "NORMAL=", whatever follows them.
        f.interpretarStatusCTe("AMBIENTE=1 - Produção|\r\nMODOATUAL=SVCSP|\r\nSCAN=107Sem contingência|\r\n"
                               "NORMAL=107Serviço em Operação|\r\n[Estatística]\r\n");
        EXPECT_EQ(f.lblScan->Caption, "Sem contingência");
        EXPECT_EQ(f.lblSefaz->Caption, "Serviço em Operação");
        // Only "Normal" so written selects the normal item.
        f.interpretarStatusCTe("AMBIENTE=1 - Produção|MODOATUAL=NORMAL|SCAN=107 x|NORMAL=107 y|[Estatística]");
        // The upper-case NORMAL leaves the list where the previous answer put it, index 3; it does
        // not fall back to the first item. The next answer, written "Normal", is the one that
        // moves it to 0.
        EXPECT_EQ(f.comboModo->ItemIndex(), 3);
        f.interpretarStatusCTe("AMBIENTE=1 - Produção|MODOATUAL=Normal|SCAN=107 x|NORMAL=107 y|[Estatística]");
        EXPECT_EQ(f.comboModo->ItemIndex(), 0);
        EXPECT_EQ(f.retornaModoCTe(), "NORMAL");
        EXPECT_EQ(f.lblAmbiente->Caption, "1 - Produção") << "a normal mode leaves the environment";
        driver.ExpectMessage(MsgDlgType::Information,
                             "Modo de Emissão alterado com sucesso para Contingência FS-DA\rInforme o Motivo da "
                             "Contingência.",
                             mrOk);
        f.comboModo->SetItemIndex(1);
        // Baseline for showing that alterarModoCTe changes the mode at the manager without asking
        // for the status afterwards. The manager receives the mode without the hyphen, FSDA.
        const int status = RequisicoesCTe("status");
        f.alterarModoCTe("FS-DA");
        EXPECT_EQ(cte.Modo(), "FSDA");
        EXPECT_TRUE(f.GroupBoxMotivoContingencia->Visible);
        EXPECT_EQ(RequisicoesCTe("status"), status);
        // Puts the screen deliberately out of step with the manager, which is still in FSDA.
        // retornaModoCTe must then report CONTINGENCIA, move the list back to index 1 and show the
        // reason box again.
        f.comboModo->SetItemIndex(0);
        f.GroupBoxMotivoContingencia->Visible = false;
        EXPECT_EQ(f.retornaModoCTe(), "CONTINGENCIA");
        EXPECT_EQ(f.comboModo->ItemIndex(), 1);
        EXPECT_TRUE(f.GroupBoxMotivoContingencia->Visible);
        // Choosing a mode in the list asks the CT-e manager, in the CT-e list's words.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente mudar o Modo de Transmissão?", mrYes);
        driver.ExpectMessage(MsgDlgType::Information, "Modo de Emissão alterado com sucesso para SVC-SP", mrOk);
        // Unlike SetItemIndex, select_item acts as the user does and runs the change handler; that
        // is why a question and a confirmation are queued before it. Leaving FS-DA must also hide
        // the reason box.
        f.comboModo->select_item(3);
        EXPECT_EQ(cte.Modo(), "SVCSP");
        EXPECT_FALSE(f.GroupBoxMotivoContingencia->Visible);
    });
    // The environment is found by its field name in upper or mixed case and at either end of the
    // answer. 2 gives Homologação, while 1 and an empty value both give Produção.
    for (const auto& [resposta, ambiente] : std::vector<std::pair<const char*, const char*>>{
             {"Ambiente=2|ModoOperacao=FSDA", "Homologação"},
             {"AMBIENTE=1|MODOOPERACAO=FSDA", "Produção"},
             {"MODOOPERACAO=FSDA|AMBIENTE=", "Produção"}})
        EXPECT_EQ(U_eDoc::ambienteModoCTe(resposta), ambiente) << resposta;
}

TEST_F(CTeTest, AnUnreachableManagerAtOpeningLeavesTheConsoleWithoutControl)
{
    NaViagem([&](TF_eDoc& f) {
        // The console opens with the manager reachable, so this first check shows that the later
        // true comes from lerModoEmissao after the address was changed.
        EXPECT_FALSE(f.FSemControle);
        f.ServerURL = "http://127.0.0.1:1";
        f.lerModoEmissao();
        EXPECT_TRUE(f.FSemControle);
        EXPECT_TRUE(f.pnlStatusComunicacaoManager->Visible);
        EXPECT_NE(f.MemoMensagemFalhaComunicacao->Caption.find("Atenção! Falha de comunicação com o Manager eDoc! Verifique "
                                                      "se ele está ativo. ["),
                  std::string::npos);
        EXPECT_FALSE(f.btnEnvia->Enabled);
        EXPECT_FALSE(f.GroupBoxEdoc->Visible);
        driver.ExpectMessage(MsgDlgType::Warning,
                             "Atenção! \"Não poder ser efetuado o Envio do Documento Fiscal\"! Processo sem Controle.",
                             mrOk);
        // The button is disabled by now, so the handler is called directly. It must guard itself
        // as well: it warns and ends with EAbort, and no text is posted.
        EXPECT_THROW(f.btnEnviaClick(nullptr), platform::db::EAbort);
    });
    EXPECT_TRUE(cte.Envios().empty());
}

TEST_F(CTeTest, AnExceptionAnswerToTheXMLStoresTwoBlanks)
{
    // The exception answer arrives as ordinary text, so storing the reply unchecked would put an
    // error message where the authorised XML belongs. The column must receive two blanks, a value
    // that is neither NULL nor that message.
    cte.RespostaXML(ChaveCTe(95001), "EXCEPTION|EspdManCTeException|XML indisponível");
    NaViagem([&](TF_eDoc& f) {
        TRetornoManager retorno;
        retorno.id_documento = 95001;
        retorno.chaveAcesso = ChaveCTe(95001);
        f.gravarXMLCTe(retorno);
    });
    EXPECT_EQ(Coluna(95001, "ARQUIVO_CTE"), "  ");
}

TEST_F(CTeTest, WithoutCTeTheEntryPointsOnlyWarn)
{
    // Nothing is put under clause keys 14 and 15, so both entry points find no document. No
    // handler for F_eDoc is registered either, as the form is not expected to be shown. The two
    // messages differ: the CT-e one adds "(Próprio)".
    driver.ExpectMessage(MsgDlgType::Warning, "Nenhum documento eletrônico (Próprio) a ser gerenciado", mrOk);
    const Owned<TF_eDoc> f(Create<TF_eDoc>(nullptr));
    f->gerenciarCTe();
    driver.ExpectMessage(MsgDlgType::Warning, "Nenhum documento eletrônico a ser gerenciado", mrOk);
    f->gerenciarViagem();
    driver.Verify();
}

TEST(CTeRegras, StateCodes)
{
    // An empty state passes, so this function alone cannot enforce that a state was filled in.
    // Lower case is accepted, as "ms" shows, and EX is refused, which the vehicle check relies on.
    for (const auto& [uf, valida] : std::vector<std::pair<std::string, bool>>{
             {"", true}, {"FN", true}, {"ms", true}, {"RO", true}, {"EX", false}, {"PM", false},
             // only where the text first occurs counts: "P" first falls inside "SP"
             {"P", false}})
        EXPECT_EQ(U_eDoc::ufValida(uf), valida) << uf;
}

// A paralysed service is recognised and its line logged in red by the check itself.
TEST_F(CTeTest, AParalysedServiceIsLoggedByItsCheck)
{
    // Both the code and the wording have to agree. 108 with another text is no stoppage, nor is
    // the word PARALISADO under code 100; in those cases the log must not grow.
    struct Caso {
        const char* resposta;
        bool paralisado;
        const char* texto;
    };
    NaViagem([&](TF_eDoc& f) {
        for (const Caso& c : {Caso{"OK|108|Serviço Paralisado Momentaneamente", true, "SEFAZ: Serviço paralizado Momentaneamente"},
                              Caso{"OK|109|Serviço paralisado sem previsão", true, "SEFAZ: Serviço paralizado sem Previsão"},
                              Caso{"OK|108|Lote em processamento", false, ""},
                              Caso{"OK|100|PARALISADO", false, ""}}) {
            // The log keeps lines from earlier answers, so the size before the call shows that
            // exactly one line was added, or none. The text logged is the console's own and not a
            // copy of the answer, down to its different spelling.
            const auto antes = Log(f).size();
            EXPECT_EQ(f.servicoSefazParalisado(c.resposta), c.paralisado) << c.resposta;
            const auto log = Log(f);
            if (c.paralisado) {
                ASSERT_EQ(log.size(), antes + 1) << c.resposta;
                EXPECT_EQ(log.back(), c.texto);
            } else {
                EXPECT_EQ(log.size(), antes) << c.resposta;
            }
        }
    });
}

// On the manifest page the trip of the manifest's orders appears as a tab; its CT-e wait for the
// manifest's NF-e to be authorised.
TEST_F(CTeTest, TheManifestsTripTabSendsItsCTeOnceTheNotesAreAuthorised)
{
    NoConsole([&](TF_eDoc& f) {
        ASSERT_TRUE(f.TabSheetViagem->TabVisible);
        EXPECT_EQ(f.v_sequencial_romaneio_viagem, 3001);
        EXPECT_EQ(f.v_id_viagem_romaneio, 95100);
        // Bringing the trip tab to the front switches the shared controls to CT-e: the print
        // caption becomes DACTE and the mode list ends in SVC-SP. Going back to the manifest tab
        // must undo this, with DAMDFE and EPEC.
        f.PageControl1->select_page(f.TabSheetViagem);
        EXPECT_EQ(f.Q_Viagem.RecordCount(), 2);
        EXPECT_EQ(f.LblDanfeDacte->Caption, "DACTE");
        EXPECT_EQ(f.LblDanfeDacte->Left, 273);
        EXPECT_EQ(f.btnImprime->Left, 274);
        EXPECT_FALSE(f.btnTermoCompromisso->Visible);
        EXPECT_EQ(f.comboModo->Items.back(), "SVC-SP");
        driver.ExpectMessage(MsgDlgType::Warning,
                             "Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram Autorizadas!\rVerifique: \rCTe "
                             "9501 - NFe 3001",
                             mrOk);
        f.btnEnvia->Click();
        EXPECT_TRUE(cte.Envios().empty());
        // Authorises both notes behind the trip's CT-e. The list is not reopened and no warning is
        // queued for the next click, so the send has to read the notes' state afresh.
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL IN (30001, 30003)");
        f.btnEnvia->Click();
        f.PageControl1->select_page(f.TabSheetRomaneio);
        EXPECT_EQ(f.LblDanfeDacte->Caption, "DAMDFE");
        EXPECT_EQ(f.LblDanfeDacte->Left, 273);
        EXPECT_EQ(f.btnImprime->Left, 274);
        EXPECT_EQ(f.comboModo->Items.back(), "EPEC");
    });
    EXPECT_EQ(Coluna(95001, "SITUACAO"), "A");
    EXPECT_EQ(Coluna(95002, "SITUACAO"), "A");
}

TEST_F(CTeTest, UndoingTheBillingOfATripCTeRemovesItAndFreesItsOrder)
{
    NoConsole([&](TF_eDoc& f) {
        f.PageControl1->select_page(f.TabSheetViagem);
        Marca(f.Q_Viagem, {95002});
        // The question and the closing message are queued in the order they appear; the handler
        // runs through both within one click.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?", mrYes);
        driver.ExpectMessage(MsgDlgType::Information, "Processamento Concluído!", mrOk);
        // The NF-e list is refreshed: a state changed meanwhile shows.
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 30001");
        f.btnDesfazerFaturamentoCTe->Click();
        ASSERT_TRUE(f.Q_Romaneio.Locate("ID_NOTA_FISCAL", platform::text::Variant(30001)));
        EXPECT_EQ(f.Q_Romaneio.FieldByName("SITUACAO").AsString(), "A");
        // The state is changed behind the console's back, so the query is closed and opened to
        // bring it into the grid before the CT-e is ticked. The refusal that follows must leave
        // 95001 in the database, as the last check confirms.
        db->Execute("UPDATE TALVO_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 95001");
        f.Q_Viagem.Close();
        f.Q_Viagem.Open();
        Marca(f.Q_Viagem, {95001});
        driver.ExpectMessage(MsgDlgType::Warning, "Somente é permitido Desfazer o faturamento de CTe´s em digitaçao!",
                             mrOk);
        EXPECT_THROW(f.btnDesfazerFaturamentoCTeClick(nullptr), platform::db::EAbort);
        Marca(f.Q_Viagem, {});
        driver.ExpectMessage(MsgDlgType::Warning, "Selecione um CTe para prosseguir!", mrOk);
        EXPECT_THROW(f.btnDesfazerFaturamentoCTeClick(nullptr), platform::db::EAbort);
    });
    EXPECT_TRUE(db->Execute("SELECT 1 FROM TALVO_FIS.CTE WHERE ID_CTE = 95002").rows.empty());
    EXPECT_TRUE(db->Execute("SELECT 1 FROM TALVO_FIS.CTE_VEICULO WHERE ID_CTE = 95002").rows.empty());
    // The order line itself survives with its ID_CTE emptied, which is what lets the order be
    // billed again. The CT-e and its vehicles, in contrast, are gone.
    EXPECT_TRUE(db->Execute("SELECT ID_CTE FROM TALVO_FIS.CTE_VIAGEM_PEDIDO WHERE ID_CTE_VIAGEM_PEDIDO = 95102")
                    .rows.at(0).at(0).IsNull());
    EXPECT_EQ(Coluna(95001, "SITUACAO"), "A");
}

// A CT-e status that fails when the trip tab comes to the front reaches the global handler.
TEST_F(CTeTest, AFailedStatusOnTheTripTabReachesTheErrorWindow)
{
    cte.RespostaStatus("EXCEPTION|EspdManCTeException|Serviço de status indisponível");
    // Filled by the error window's handler and read after the console has closed, so it lives
    // outside both callbacks. If the window did not appear, it stays empty and the last check
    // fails.
    std::string mensagem;
    driver.OnModal("F_Erro", [&](Form& e) {
        mensagem = dynamic_cast<TF_Erro&>(e).sMensagemTecnica;
        e.Close();
    });
    NoConsole([&](TF_eDoc& f) {
        f.PageControl1->select_page(f.TabSheetViagem);
        // The failure must take one route: it belongs in the error window and may not also turn up
        // in the console's log.
        for (const std::string& linha : Log(f))
            EXPECT_EQ(linha.find("Serviço de status indisponível"), std::string::npos) << linha;
    });
    EXPECT_NE(mensagem.find("Serviço de status indisponível"), std::string::npos) << mensagem;
}

// On the trip page the console's XML export checks and exports the ticked CT-e.
TEST_F(CTeTest, TheXMLExportOfTheTripPageTakesTheTickedCTe)
{
    const auto pasta = std::filesystem::temp_directory_path() / "edoc_exporta_xml_cte";
    // Empties the folder first, because files left there by an interrupted run could affect the
    // checks on what was exported.
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    db->Execute("UPDATE TALVO_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 95001");
    cte.RespostaXML(ChaveCTe(95001), "<cteProc>" + ChaveCTe(95001) + "</cteProc>");
    NaViagem([&](TF_eDoc& f) {
        f.PageControl1->select_page(f.TabSheetViagem);
        // 95002 is still in typing, so the export must stop before asking its question or for a
        // folder; just the warning is queued for this click.
        Marca(f.Q_Viagem, {95002});
        driver.ExpectMessage(MsgDlgType::Warning, "A(s) CTe(s) 9502 selecionada(s) não podem ser exportadas! Somente é "
                                                  "permitido exportar XML de CTes Autorizadas ou Canceladas! ");
        EXPECT_THROW(f.btnExportaXML->Click(), platform::db::EAbort);
        Marca(f.Q_Viagem, {95001});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Exportar o XML?", mrYes);
        driver.ExpectChooser(DialogKind::SelectFolder, "Selecione a pasta", pasta.string());
        f.btnExportaXML->Click();
        EXPECT_EQ(Log(f).back(), "Xml gerado com Sucesso no caminho: " + pasta.string());
        // A refused export: the error box, then a blank red line and the error in the log.
        std::filesystem::remove(pasta / (ChaveCTe(95001) + ".xml"));
        cte.RespostaXML(ChaveCTe(95001), "EXCEPTION|EspdManCTeException|XML indisponível");
        const std::string erro = "Problemas ao exportar XML!\rEspdManCTeException XML indisponível";
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Exportar o XML?", mrYes);
        driver.ExpectChooser(DialogKind::SelectFolder, "Selecione a pasta", pasta.string());
        driver.ExpectMessage(MsgDlgType::Error, erro, mrOk);
        f.btnExportaXML->Click();
        const auto log = Log(f);
        // Two lines are read from the end of the log, the blank one and the error, so the size is
        // asserted before it is used in an index.
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2], "");
        EXPECT_EQ(log.back(), erro);
        EXPECT_TRUE(f.btnEnvia->Enabled);
    });
    driver.Verify();
    EXPECT_FALSE(std::filesystem::exists(pasta / (ChaveCTe(95001) + ".xml")));
    EXPECT_FALSE(std::filesystem::exists(pasta / (ChaveCTe(95002) + ".xml")));
    std::filesystem::remove_all(pasta);
}

TEST_F(CTeTest, UndoingTheBillingNeedsTheCTeBillingRight)
{
    // The right belongs to the employee record of the user the console works under. Without it the
    // handler warns and aborts before the confirmation, and the CT-e must still exist afterwards.
    db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET CTE_PERMITIR_FATURAR = 0 WHERE USERNAME = 'OPERADOR'");
    NoConsole([&](TF_eDoc& f) {
        f.PageControl1->select_page(f.TabSheetViagem);
        Marca(f.Q_Viagem, {95002});
        driver.ExpectMessage(MsgDlgType::Warning, "O seu Usuário não tem Permissão para Manifestar um CTe (Cadastro de "
                                                  "Funcionário aba \"Permissões\" sub-aba \"CTe\". Por Favor Verifique!");
        EXPECT_THROW(f.btnDesfazerFaturamentoCTeClick(nullptr), platform::db::EAbort);
    });
    EXPECT_FALSE(db->Execute("SELECT 1 FROM TALVO_FIS.CTE WHERE ID_CTE = 95002").rows.empty());
    driver.Verify();
}

TEST_F(CTeTest, TheLastTickedSpeciesDecidesTheButtons)
{
    // Adds the paper CT under key 15 before NoCTe adds 95003 to the same key, so the console opens
    // with two rows of different species.
    db->Execute("INSERT INTO TALVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (15, 95004)");
    NoCTe(95003, [&](TF_eDoc& f) {
        ASSERT_EQ(f.Q_Cte.RecordCount(), 2);
        EXPECT_TRUE(f.Q_Cte.Locate("ID_CTE", Variant(95004)));
        EXPECT_EQ(f.Q_Cte.FieldByName("SEL").AsInteger(), 0) << "a manual CT-e is not ticked";
        Marca(f.Q_Cte, {95004});
        EXPECT_FALSE(f.btnEnvia->Enabled);
        EXPECT_FALSE(f.btnCancela->Enabled);
        EXPECT_TRUE(f.btnImprime->Enabled);
        EXPECT_TRUE(f.btnPreview->Enabled);
        // The grid is not reopened after this update; ticking the row again is enough for the
        // cancel button to follow the category. Sending stays a matter for 95003, and with nothing
        // ticked it is disabled too.
        db->Execute("UPDATE TALVO_FIS.CATEGORIA_CTE SET DOCUMENTO_EMITIDO_FORA_SISTEMA = 1 WHERE ID_CATEGORIA_CTE = 96");
        Marca(f.Q_Cte, {95004});
        EXPECT_TRUE(f.btnCancela->Enabled) << "issued outside the system";
        Marca(f.Q_Cte, {95003});
        EXPECT_TRUE(f.btnEnvia->Enabled);
        Marca(f.Q_Cte, {});
        EXPECT_FALSE(f.btnEnvia->Enabled);
    });
}

// Each grid's tick box reads its own grid, whichever tab decides the console's other selections.
TEST_F(CTeTest, ATickInTheTripsGridReadsThatGrid)
{
    NaViagem([&](TF_eDoc& f) {
        // Makes the CT-e tab visible next to the trip tab. The assertion after it ensures that the
        // CT-e grid has nothing to offer, so an enabled send button can come just from the tick in
        // the trip's grid.
        f.TabSheetCTe->TabVisible = true;
        ASSERT_TRUE(f.Q_Cte.IsEmpty() || !f.Q_Cte.Active());
        Marca(f.Q_Viagem, {95001});
        EXPECT_TRUE(f.btnEnvia->Enabled) << "the ticked CT-e of the trips grid";
        Marca(f.Q_Viagem, {});
        EXPECT_FALSE(f.btnEnvia->Enabled);
    });
}

TEST(CTeRegras, TheDisablingAnswer)
{
    // The leading blank and the trailing ";" with its line end must be stripped, or the protocol
    // would be stored with a space and the message shown with the separator.
    const auto r = U_eDoc_CTe_Inutilizacao::lerRetorno(" 135260000012345|102|Inutilização de número homologado;\r\n");
    EXPECT_EQ(r.protocolo, "135260000012345");
    EXPECT_EQ(r.mensagem, "Inutilização de número homologado");
    // Code 102 alone does not mean acceptance: a message that speaks of rejection fails too, in
    // lower case without accents or in capitals with them. Another code such as 563 fails, and so
    // does an empty protocol. Answers that fail without commas give an empty error text, except
    // the last row, which comes back whole.
    for (const auto& [resposta, erro] : std::vector<std::pair<std::string, std::string>>{
             {"EXCEPTION,EspdManCTeException,CNPJ do emitente inválido", "CNPJ do emitente inválido"},
             {"1352|102|Inutilização com rejeicao parcial", ""},
             {"1352|102|REJEIÇÃO: faixa já inutilizada", ""},
             {"1352|563|Já existe pedido de inutilização", ""},
             {"|102|", "|102|"}}) {
        try {
            U_eDoc_CTe_Inutilizacao::lerRetorno(resposta);
            ADD_FAILURE() << resposta;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), erro) << "the answer past its first two comma-separated fields";
        }
    }
}

// Adds the range dialog on top of the CT-e console. Two modal forms are nested, the console and
// the dialog opened from its button, and the steps run in the inner one.
class InutilizacaoTest : public CTeTest {
protected:
    // The dialog from the console's CT-e page, the steps run while it is shown.
    void NoDialogo(const std::function<void(TF_Inutilizacao_CTe&)>& passos)
    {
        // The handler for the dialog is registered inside the console's callback and before the
        // click, as the click does not return until the dialog closes. The reference dynamic_cast
        // throws if another form appears under that name.
        NoCTe(95003, [&](TF_eDoc& f) {
            driver.OnModal("F_Inutilizacao_CTe", [&](Form& d) {
                passos(dynamic_cast<TF_Inutilizacao_CTe&>(d));
                d.Close();
            });
            f.btnInutiliza->Click();
        });
    }
    // Fills the fields without judging them, so a test can pass a first number above the last one
    // to provoke the refusal. The series is fixed at 1.
    static void Preenche(TF_Inutilizacao_CTe& d, double inicial, double final, const std::string& motivo)
    {
        d.edtSerie->SetValue(1);
        d.edtFaixaInicial->SetValue(inicial);
        d.edtFaixaFinal->SetValue(final);
        d.edtMotivo->SetText(motivo);
    }
    int Faixas() { return static_cast<int>(db->Execute("SELECT COUNT(*) FROM TALVO_FIS.CTE_INUTILIZACAO").rows[0][0].AsInt64()); }
};

TEST_F(InutilizacaoTest, ARangeAcceptedByTheManagerIsStoredWithItsProtocol)
{
    // Keeps the number drawn when the dialog opened, to be compared with the stored row after the
    // console has closed.
    double id = 0;
    NoDialogo([&](TF_Inutilizacao_CTe& d) {
        EXPECT_EQ(d.Empresa(), 1);
        EXPECT_EQ(d.lblEmitente->Caption, "Frota própria") << "the carrier of the company's CNPJ";
        EXPECT_EQ(d.Q_inutilizacaoCTe.FieldByName("NOME").AsString(), "Frota própria");
        id = d.Q_inutilizacaoCTe.FieldByName("ID_CTE_INUTILIZACAO").AsFloat();
        EXPECT_GT(id, 0) << "the record starts with its number drawn";
        // 120 to 119 is a reversed range. The confirmation comes before the check, so both dialogs
        // are queued even though the attempt is refused.
        Preenche(d, 120, 119, "Numeração pulada no sistema");
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Inutilizar essa faixa de numeração?", mrYes);
        driver.ExpectMessage(MsgDlgType::Warning, "O campo faixa inicial não pode ser maior que o campo faixa final!", mrOk);
        EXPECT_THROW(d.B_GravaClick(nullptr), platform::db::EAbort);
        // A range of a single number, first equal to last, is valid. The earlier refusal left the
        // record open, and this second attempt is stored under the same id.
        Preenche(d, 120, 120, "Pulou numeração");  // 15 characters
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Inutilizar essa faixa de numeração?", mrYes);
        driver.ExpectMessage(MsgDlgType::Information, "Inutilização de número homologado", mrOk);
        d.B_GravaClick(nullptr);
        EXPECT_EQ(d.Q_Inutilizacoes.RecordCount(), 1);
        EXPECT_TRUE(d.edtFaixaInicial->Text().empty());
        EXPECT_EQ(d.Q_inutilizacaoCTe.State(), platform::db::DatasetState::Insert) << "the next range is a new record";
        EXPECT_NE(d.Q_inutilizacaoCTe.FieldByName("ID_CTE_INUTILIZACAO").AsFloat(), id);
        EXPECT_EQ(d.idEntidadeEmit(), 8801) << "with the same emitter";
    });
    const auto faixa = db->Execute("SELECT SERIE, NUMERO_INICIAL, NUMERO_FINAL, MOTIVO, CODIGO_EMPRESA, NUMERO_PROTOCOLO, "
                                   "ID_ENTIDADE_EMIT, ID_CTE_INUTILIZACAO FROM TALVO_FIS.CTE_INUTILIZACAO").rows;
    ASSERT_EQ(faixa.size(), 1u);
    EXPECT_EQ(faixa[0][1].AsInt64(), 120);
    EXPECT_EQ(faixa[0][3].AsString(), "Pulou numeração");
    EXPECT_EQ(faixa[0][4].AsInt64(), 1);
    EXPECT_EQ(faixa[0][5].AsString(), "1352600000120");
    EXPECT_EQ(faixa[0][6].AsInt64(), 8801);
    // The stored id is the one drawn at opening: the refused attempt did not replace it, and the
    // new record begun after the save has another.
    EXPECT_EQ(faixa[0][7].AsFloat(), id);
    const auto pedido = manager.Requisicoes().back();
    EXPECT_EQ(pedido.caminho, "/ManagerAPIWeb/cte/inutiliza");
    EXPECT_EQ(pedido.cnpj, "12345678000195");
    EXPECT_TRUE(pedido.contaValida);
    EXPECT_EQ(pedido.parametros.at("CTIni"), "120");
    // The range travels twice, as the CTIni parameter and inside this text, whose lines end in
    // CRLF except the last. The two-digit year is taken from the database clock, so the test does
    // not depend on the year it is run in. The accents in the reason must survive the URL
    // encoding.
    EXPECT_EQ(platform::net::UrlDecode(pedido.parametros.at("arquivo")),
              "Ano=" + db->Execute("SELECT TO_CHAR(SYSDATE, 'YY') FROM DUAL").rows[0][0].AsString() +
                  "\r\ncnpj=12345678000195\r\nSerie=1\r\nCTIni=120\r\nCTFin=120\r\nJustificativa=Pulou numeração");
}

TEST_F(InutilizacaoTest, ARefusedRangeIsNotStored)
{
    cte.RespostaInutilizacao("EXCEPTION,EspdManCTeException,CNPJ do emitente inválido");
    NoDialogo([&](TF_Inutilizacao_CTe& d) {
        Preenche(d, 7, 9, "Numeração pulada no sistema");
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Inutilizar essa faixa de numeração?", mrYes);
        // Just the third comma-separated field of the answer reaches the user, after the dialog's
        // own heading. The handler returns without throwing, and the table must still be empty.
        driver.ExpectMessage(MsgDlgType::Error, "Problemas ao inutilizar faixa de numeração!\rCNPJ do emitente inválido",
                             mrOk);
        d.B_GravaClick(nullptr);
    });
    EXPECT_EQ(Faixas(), 0);
}

// A company without a carrier of its own CNPJ: the emitter is chosen by hand (F3 searches the
// carriers that issue CT-e), and the range is stored without a company.
TEST_F(InutilizacaoTest, AnEmitterChosenByHandStoresTheRangeWithoutCompany)
{
    // Gives company 2 a CNPJ that no carrier has, so the dialog cannot fill in the emitter by
    // itself.
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET CGC = '99.999.999/0001-91' WHERE CODIGO_EMPRESA = 2");
    NoDialogo([&](TF_Inutilizacao_CTe& d) {
        d.cbEmpresa->SetItemIndex(1);
        // The index set by code does not run the change handler, so it is called by hand; it is
        // what makes the dialog take over the new company.
        d.cbEmpresa->OnChange(d.cbEmpresa);
        ASSERT_EQ(d.Empresa(), 2);
        // Registered before the key press, because the search window opens and closes within the
        // OnKeyDown call. Choosing 95802 there must fill both the number and the name of the
        // emitter.
        driver.OnModal("F_PesquisaGlobal5", [](Form& form) {
            auto& pesquisa = dynamic_cast<TF_PesquisaGlobal5&>(form);
            ASSERT_TRUE(pesquisa.Query.Locate("Emitente", Variant(95802)));
            pesquisa.B_OKClick(nullptr);
        });
        int f3 = platform::ui::VK_F3;
        d.edtEmitente->OnKeyDown(d.edtEmitente, f3, {});
        EXPECT_EQ(d.edtEmitente->Value(), 95802);
        EXPECT_EQ(d.lblEmitente->Caption, "Distribuidora");
        Preenche(d, 30, 31, "Numeração pulada no sistema");
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Inutilizar essa faixa de numeração?", mrYes);
        driver.ExpectMessage(MsgDlgType::Information, "Inutilização de número homologado", mrOk);
        d.B_GravaClick(nullptr);
    });
    const auto faixa = db->Execute("SELECT CODIGO_EMPRESA, ID_ENTIDADE_EMIT FROM TALVO_FIS.CTE_INUTILIZACAO").rows;
    ASSERT_EQ(faixa.size(), 1u);
    EXPECT_TRUE(faixa[0][0].IsNull()) << "no carrier of the company's CNPJ";
    EXPECT_EQ(faixa[0][1].AsInt64(), 95802);
    // The request carries the CNPJ of the chosen carrier, not that of the company selected in the
    // list.
    EXPECT_EQ(manager.Requisicoes().back().cnpj, "98765432000198");
}

// A substitute CT-e refers to the one it replaces; what else it writes depends on whether the
// payer pays ICMS. The interstate difference only with a destination rate.
TEST_F(CTeTest, SubstituteAndInterstateFieldsFollowTheirConditions)
{
    ViagemNosLeiautesAntigos();
    const std::string substituido = ChaveCTe(95002);
    // The three reference columns get the same key, so the tag in front of the key is what tells
    // which column was used. All are filled in both passes, and the condition alone decides what
    // is written.
    db->Execute("UPDATE TALVO_FIS.CTE SET TIPO_CTE = 3, CHAVE_ACESSO_SUBSTITUIDO = :K, CTESUB_REF_NFE = :K, "
                "CTESUB_REF_CTE_ANULACAO = :K, ICMS_UF_FIM_BASE = 850, ICMS_UF_FIM_ALIQUOTA = 0 WHERE ID_CTE = 95001",
                {{"K", substituido}});
    for (const int contribuinte : {1, 0}) {
        // The payer flag and the rate change together: 1 with 18, then 0 with 0. The base of 850
        // stays, so the missing vBCUFFim line in the second pass is due to the rate and not to an
        // empty base.
        db->Execute("UPDATE TALVO_FIS.CTE SET CTESUB_TOMADOR_ICMS = :C, ICMS_UF_FIM_ALIQUOTA = :A WHERE ID_CTE = 95001",
                    {{"C", contribuinte}, {"A", contribuinte ? 18 : 0}});
        NaViagem([&](TF_eDoc& f) {
            TF_eDoc::TCTe c;
            c.id_cte = 95001;
            c.chave_acesso = ChaveCTe(95001);
            f.gerarTX2CTe(c);
            SCOPED_TRACE(contribuinte);
            EXPECT_EQ(Conta(c.CTe, "chcte_452=" + substituido), 1);
            // contribuinte doubles as the expected count. With 1 the NF-e reference appears once
            // and the annulment CT-e not at all; with 0 it is the reverse, hence 1 - contribuinte.
            // chcte_452 is written in both.
            EXPECT_EQ(Conta(c.CTe, "refNFe_454=" + substituido), contribuinte);
            EXPECT_EQ(Conta(c.CTe, "refCTeAnu_465=" + substituido), 1 - contribuinte);
            EXPECT_EQ(Conta(c.CTe, "vBCUFFim_676=850.00"), contribuinte);
            EXPECT_EQ(Conta(c.CTe, "pICMSUFFim_677=18.00"), contribuinte);
            EXPECT_EQ(Conta(c.CTe, "incluirseg"), 1) << "type 3 keeps the insurance of the old layout";
        });
    }
}

// The old layout's road modal names the complemented key and the CT-e's first driver in the main
// record; "3.00" carries the drivers only as observations.
TEST_F(CTeTest, TheOldLayoutsRoadModalNamesItsFirstDriverAndTheComplementedKey)
{
    ViagemNosLeiautesAntigos();
    // Cuts the text at the line that saves the main record, because the driver and the
    // complemented key must be inside it and not in a later block. If that line were absent,
    // std::find would return end() and the whole text would be searched.
    const auto principal = [](const std::vector<std::string>& l) {
        return std::vector<std::string>(l.begin(), std::find(l.begin(), l.end(), "salvarCTe"));
    };
    const std::string complementada = "50261212345678000195570010000095011000950010";
    NaViagem([&](TF_eDoc& f) {
        const auto texto = [&](int id) {
            TF_eDoc::TCTe c;
            c.id_cte = id;
            c.chave_acesso = ChaveCTe(id);
            f.gerarTX2CTe(c);
            return principal(c.CTe);
        };
        const auto antigo = texto(95001);
        EXPECT_EQ(Conta(antigo, "xNome_354=João da Estrada"), 1);
        EXPECT_EQ(Conta(antigo, "cpf_355=12345678909"), 1);
        EXPECT_FALSE(TemLinha(antigo, "chave_467=")) << "a normal CT-e complements nothing";
        EXPECT_FALSE(TemLinha(texto(95002), "xNome_354="));
        // The console stays open while the CT-e becomes a complement; the next call to texto
        // generates from the database again, so the key must appear now and was absent before.
        db->Execute("UPDATE TALVO_FIS.CTE SET TIPO_CTE = 1, CHAVE_ACESSO_COMPLEMENTO = :1 WHERE ID_CTE = 95001",
                    {{"", complementada}});
        EXPECT_EQ(Conta(texto(95001), "chave_467=" + complementada), 1);
    });
}

// Each complemented CT-e is followed by its own components; the 4.00 layout sends none and closes
// with the CT-e's complement key.
TEST_F(CTeTest, EachComplementedCTeIsFollowedByItsOwnComponents)
{
    ViagemNosLeiautesAntigos();
    const std::string k1 = "50261212345678000195570010000095011000950010";
    const std::string k2 = "50261212345678000195570010000095021000950025";
    db->Execute("UPDATE TALVO_FIS.CTE SET TIPO_CTE = 1, CHAVE_ACESSO_COMPLEMENTO = :1 WHERE ID_CTE IN (95001, 95002)",
                {{"", k1}});
    // Two complemented keys per CT-e with ids built from its own, for example 950011 and 950012
    // for 95001. Each has one component of a different name, so a component written under the
    // wrong key would show in the order of the lines.
    for (const int id : {95001, 95002}) {
        db->Execute("INSERT INTO TALVO_FIS.CTE_COMPLEMENTO (ID_CTE_COMPLEMENTO, ID_CTE, CHAVE_ACESSO) VALUES (:1, :2, :3)",
                    {{"", id * 10 + 1}, {"", id}, {"", k1}});
        db->Execute("INSERT INTO TALVO_FIS.CTE_COMPLEMENTO (ID_CTE_COMPLEMENTO, ID_CTE, CHAVE_ACESSO) VALUES (:1, :2, :3)",
                    {{"", id * 10 + 2}, {"", id}, {"", k2}});
        db->Execute("INSERT INTO TALVO_FIS.CTE_COMPLEMENTO_COMPONENTE VALUES (:1, :2, 'PEDAGIO', 12.5)",
                    {{"", id * 10 + 1}, {"", id * 10 + 1}});
        db->Execute("INSERT INTO TALVO_FIS.CTE_COMPLEMENTO_COMPONENTE VALUES (:1, :2, 'DESCARGA', 40)",
                    {{"", id * 10 + 2}, {"", id * 10 + 2}});
    }
    // Takes the stretch from the first infCTeComp block to the last. base() of the reverse
    // iterator points just past the last closing line; the loop then moves on over component
    // blocks that follow it, so a trailing one is included. The text must hold at least one such
    // block, or the two ends would not form a valid range.
    const auto complemento = [](const std::vector<std::string>& l) {
        const auto inicio = std::find(l.begin(), l.end(), "incluirinfCTeComp");
        auto fim = std::find(l.rbegin(), l.rend(), "salvarinfCTeComp").base();
        while (fim != l.end() && *fim == "incluircompComp")
            fim = std::find(fim, l.end(), "salvarcompComp") + 1;
        return std::vector<std::string>(inicio, fim);
    };
    NaViagem([&](TF_eDoc& f) {
        EXPECT_EQ(complemento(TextoCTe(f, 95001)),
                  (std::vector<std::string>{"incluirinfCTeComp", "chave_467=" + k1, "salvarinfCTeComp",
                                            "incluircompComp", "xNome_471=PEDAGIO", "vComp_472=12.50", "salvarcompComp",
                                            "incluirinfCTeComp", "chave_467=" + k2, "salvarinfCTeComp",
                                            "incluircompComp", "xNome_471=DESCARGA", "vComp_472=40.00", "salvarcompComp"}));
        // Switches the layout of 95002 between two generations in one console. The component rows
        // are still there, so their absence from the 4.00 text is the layout's doing. The third
        // block comes from the CT-e's own column and uses another tag, chCTE_1414.
        db->Execute("UPDATE TALVO_FIS.CTE SET VERSAO_MODAL = '4.00' WHERE ID_CTE = 95002");
        EXPECT_EQ(complemento(TextoCTe(f, 95002)),
                  (std::vector<std::string>{"incluirinfCTeComp", "chave_467=" + k1, "salvarinfCTeComp",
                                            "incluirinfCTeComp", "chave_467=" + k2, "salvarinfCTeComp",
                                            "incluirinfCTeComp", "chCTE_1414=" + k1, "salvarinfCTeComp"}));
    });
}

// A CT-e carried by a live MDF-e is not cancelled; one carried by a cancelled MDF-e is.
TEST_F(CTeTest, ACTeCarriedByALiveMDFeIsNotCancelled)
{
    // An MDF-e in state E, shown to the user as "Encerrada", counts as live here. The second
    // insert ties it to the CT-e, and that link is what the cancellation looks up.
    db.Insert("TALVO_FIS.MDFE", {{"ID_MDFE", 9901}, {"CODIGO_EMPRESA", 2}, {"NUMERO_MDFE", 9901}, {"SITUACAO_MDFE", "E"}});
    db.Insert("TALVO_FIS.MDFE_DOCUMENTO", {{"ID_MDFE_DOCUMENTO", 9901}, {"ID_MDFE", 9901}, {"MODELO_TIPO", 1}, {"ID_CTE", 95003}});
    NoCTe(95003, [&](TF_eDoc& f) {
        f.btnEnvia->Click();
        ASSERT_EQ(Coluna(95003, "SITUACAO"), "A");
        Marca(f.Q_Cte, {95003});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Cancelar esta(s) CTe(s)?", mrYes);
        Justifica("Frete emitido em duplicidade & erro");
        // The warning comes after the confirmation and the reason, so those are queued although
        // the cancellation is refused. The CT-e must stay in A, which lets the second attempt
        // start from the same state.
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! O CTe não poderá ser cancelado pois está ligado a um MDFe "
                                                  "que está com a situação \"Encerrada\"!");
        f.btnCancela->Click();
        EXPECT_EQ(RequisicoesCTe("cancela"), 0);
        EXPECT_EQ(Coluna(95003, "SITUACAO"), "A");
        db->Execute("UPDATE TALVO_FIS.MDFE SET SITUACAO_MDFE = 'C' WHERE ID_MDFE = 9901");
        Marca(f.Q_Cte, {95003});
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Cancelar esta(s) CTe(s)?", mrYes);
        Justifica("Frete emitido em duplicidade & erro");
        f.btnCancela->Click();
    });
    driver.Verify();
    EXPECT_EQ(Coluna(95003, "SITUACAO"), "C");
}

// The trip tab's "Observações" writes the text into the ticked CT-e, all in typing.
TEST_F(CTeTest, TheTripsObservationsGoToTheTickedCTeInTyping)
{
    NaViagem([&](TF_eDoc& f) {
        Marca(f.Q_Viagem, {});
        driver.ExpectMessage(MsgDlgType::Warning, "Selecione um conhecimento para prosseguir!");
        f.btnObservacoesViagem->click();
        // One authorised CT-e among the ticked is enough to refuse the change for both. It is
        // altered while the console is open, so the check cannot rely on the state the list was
        // loaded with.
        db->Execute("UPDATE TALVO_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 95002");
        Marca(f.Q_Viagem, {95001, 95002});
        driver.ExpectMessage(MsgDlgType::Warning,
                             "Somente é permitido alterar observações de conhecimento de transporte em digitaçao!");
        f.btnObservacoesViagem->click();
        Marca(f.Q_Viagem, {95001});
        // The text is entered through the dialog's field and its own save button. With a single
        // CT-e ticked no question follows, so none is queued.
        driver.OnModal("F_eDocObservacao", [&](Form& janela) {
            auto& d = dynamic_cast<TF_eDocObservacao&>(janela);
            EXPECT_FALSE(d.DBMemo1->ReadOnly);
            d.DBMemo1->set_text("Descarga pela doca 2");
            d.B_Grava->click();
        });
        f.btnObservacoesViagem->click();
        // Two CT-e ticked: the question names CT-e, and No writes nothing.
        db->Execute("UPDATE TALVO_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE = 95002");
        Marca(f.Q_Viagem, {95001, 95002});
        driver.OnModal("F_eDocObservacao", [&](Form& janela) {
            auto& d = dynamic_cast<TF_eDocObservacao&>(janela);
            d.DBMemo1->set_text("Descarga pela doca 5");
            d.B_Grava->click();
        });
        driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Existe mais de uma CTe selecionada. Esta observação será "
                                                  "aplicada em todas CTe´s selecionadas.\rCofirma a operação?",
                             mrNo);
        f.btnObservacoesViagem->click();
    });
    driver.Verify();
    // 95001 keeps the text of the first save, which shows that the answer No left the ticked rows
    // untouched. 95002 was not ticked for the first save and must hold neither text.
    EXPECT_EQ(Coluna(95001, "OBSERVACOES_GERAIS"), "Descarga pela doca 2");
    EXPECT_NE(Coluna(95002, "OBSERVACOES_GERAIS"), "Descarga pela doca 2");
    EXPECT_NE(Coluna(95002, "OBSERVACOES_GERAIS"), "Descarga pela doca 5");
}

// The trip console shows the trip's MDF-e on the MDF-e tab; scrolling the trips back to the same
// trip does not look them up again.
TEST_F(CTeTest, TheTripsMDFeAppearOnTheMDFeTab)
{
    db.Insert("TALVO_FIS.MDFE", {{"ID_MDFE", 9902},
                                 {"CODIGO_EMPRESA", 1},
                                 {"ID_CTE_VIAGEM", 95100},
                                 {"NUMERO_MDFE", 9902},
                                 {"SITUACAO_MDFE", "D"},
                                 {"EMITENTE_CNPJ", "11222333000181"}});
    NaViagem([&](TF_eDoc& f) {
        ASSERT_TRUE(f.TabSheetMDFe->TabVisible);
        EXPECT_EQ(f.Q_MDFe.FieldByName("ID_MDFE").AsInteger(), 9902);
        // Inserted behind the console's back, so the record count tells whether the MDF-e were
        // looked up again.
        db.Insert("TALVO_FIS.MDFE", {{"ID_MDFE", 9903}, {"CODIGO_EMPRESA", 1}, {"ID_CTE_VIAGEM", 95100},
                                     {"NUMERO_MDFE", 9903}, {"SITUACAO_MDFE", "D"}});
        // Last and First move the cursor between the two CT-e of the same trip and fire the scroll
        // events. The direct call further down does look the trip up, and the count goes from 1 to
        // 2.
        f.Q_Viagem.Last();
        f.Q_Viagem.First();
        EXPECT_EQ(f.Q_MDFe.RecordCount(), 1) << "the same trip is not looked up again";
        f.verificarMDFeViagem(0, 95100);
        EXPECT_EQ(f.Q_MDFe.RecordCount(), 2);
    });
}

// The CT-e of the layout 4.00, sent as the console writes it, is stored as the authorised document the
// manager built from its text, and the national schema accepts it.
TEST_F(CTeTest, TheAuthorisedCTeOfTheLayout400IsStoredAsTheSchemaAcceptsIt)
{
    NoCTe(95003, [&](TF_eDoc& f) { f.btnEnvia->Click(); });
    ASSERT_EQ(Coluna(95003, "SITUACAO"), "A");
    const std::string xml = Coluna(95003, "ARQUIVO_CTE");
    // Collects the schema messages with their line numbers into one string, so a failure prints
    // where the XML breaks the rules and not just that it does.
    std::string erros;
    for (const auto& e : edoc::testing::ValidaEsquema(
             xml, talvo::test::SourcePath("tests/edoc/schemas/cte-4.00/procCTe_v4.00.xsd")))
        erros += std::to_string(e.linha) + ": " + e.mensagem + "\n";
    EXPECT_EQ(erros, "");
    EXPECT_NE(xml.find("<chCTe>" + ChaveCTe(95003) + "</chCTe>"), std::string::npos);
    EXPECT_NE(xml.find("<nProt>" + Coluna(95003, "NUMERO_PROTOCOLO") + "</nProt>"), std::string::npos);
    EXPECT_NE(xml.find("<vTPrest>150.00</vTPrest>"), std::string::npos);
    // The database must hold the manager's document character for character; an XML rebuilt or
    // trimmed by the console could still pass the searches above.
    EXPECT_EQ(cte.XmlAutorizado(ChaveCTe(95003)), xml);

    // Its DACTE, drawn from that document.
    const auto paginas = edoc::testing::Dacte(xml);
    ASSERT_EQ(paginas.size(), 1u);
    // The barcode is found by its kind, not by position, so the page layout may change. Its bars
    // must equal the Code 128 C encoding of the access key; that set packs digits in pairs, so a
    // key of 44 digits becomes 22 symbols.
    const auto barras = std::find_if(paginas[0].items.begin(), paginas[0].items.end(),
                                     [](const auto& i) { return i.kind == platform::report::ItemKind::Barcode; });
    ASSERT_NE(barras, paginas[0].items.end());
    EXPECT_EQ(barras->bars, platform::report::Code128C(ChaveCTe(95003)));
    // Looks for text from different parts of the page. Amounts are printed with a decimal comma,
    // "150,00", where the XML has "150.00".
    for (const std::string& texto : {std::string("DACTE"), Coluna(95003, "NUMERO_PROTOCOLO"), std::string("CARNE SUINA"),
                                    std::string("150,00"), std::string("Distribuidora Demonstração Ltda"),
                                    std::string("FRETE PESO TRAN: 150,00"), std::string("PQR1A23"),
                                    std::string("87654321"), std::string("SEM VALOR FISCAL")})
        EXPECT_NE(paginas[0].FindText(texto), nullptr) << texto;
}

// Every demo CT-e of the layout 4.00 in typing, sent through the console as a clerk would, is authorised
// by the manager with the XML the national schema accepts, under its own key and protocol.
TEST_F(CTeTest, EveryDemoCTeOfTheLayout400InTypingIsSentAndAuthorisedWithAnXmlTheSchemaAccepts)
{
    // The ids are read once before the loop, because each send moves its CT-e from D to A and
    // would change the result of this query. The assertion keeps an empty selection from passing
    // as success.
    const auto ctes = db->Execute("SELECT ID_CTE FROM TALVO_FIS.CTE WHERE SITUACAO = 'D' AND VERSAO_MODAL = '4.00' "
                                  "AND CHAVE_ACESSO IS NOT NULL ORDER BY ID_CTE").rows;
    ASSERT_FALSE(ctes.empty());
    for (const auto& linha : ctes) {
        const int id = linha.at(0).AsInteger();
        // Each CT-e gets a console of its own by id, the trip's ones included, so that a failure
        // belongs to one document. The log is printed with it, since it holds the manager's
        // reason.
        NoCTe(id, [&](TF_eDoc& f) {
            f.btnEnvia->Click();
            EXPECT_EQ(Coluna(id, "SITUACAO"), "A") << "CT-e " << id << ": " << ::testing::PrintToString(Log(f));
        });
        const std::string xml = Coluna(id, "ARQUIVO_CTE");
        EXPECT_EQ(edoc::testing::ErrosDeEsquema(xml, "cte-4.00/procCTe_v4.00.xsd"), "") << "CT-e " << id;
        EXPECT_NE(xml.find("<chCTe>" + ChaveCTe(id) + "</chCTe>"), std::string::npos) << "CT-e " << id;
        EXPECT_NE(xml.find("<nProt>" + Coluna(id, "NUMERO_PROTOCOLO") + "</nProt>"), std::string::npos) << "CT-e " << id;
    }
}
