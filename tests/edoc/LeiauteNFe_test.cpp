#include "tests/edoc/EDocFixture.h"
#include "tests/edoc/Danfe.h"
#include "tests/edoc/LeiauteCTe.h"
#include "tests/edoc/LeiauteMDFe.h"
#include "tests/edoc/LeiauteNFCe.h"
#include "tests/edoc/LeiauteNFe.h"
#include "tests/support/TestPaths.h"

#include "fiscal_xml/NFeSummary.h"
#include "purchasing/U_Dados_XML_Novo.h"
#include "purchasing/U_ImportacaoXML.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "tests/purchasing/FechaCabecalho.h"
#include "tests/edoc/FakeManagerXmlFornecedor.h"
#include "platform/report/Barcode.h"

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

using edoc::testing::BlocoTX2;
using edoc::testing::CampoRecusado;
using edoc::testing::LeTX2;
using edoc::testing::NFeAssinada;
using edoc::testing::ProcNFe;
using edoc::testing::ValidaEsquema;

namespace {

std::string Le(const std::string& caminho)
{
    std::ifstream in(caminho, std::ios::binary);
    std::stringstream texto;
    texto << in.rdbuf();
    return texto.str();
}

// The schema's faults in the document, one "line: message" each; empty when it is valid.
std::string Erros(const std::string& xml, const std::string& esquema = "nfe-4.00/procNFe_v4.00.xsd")
{
    return edoc::testing::ErrosDeEsquema(xml, esquema);
}

// A line of a text changed, and the field the manager's refusal of the changed text names.
struct Recusa {
    const char* linha;
    const char* campo;
    const char* trocaPor = nullptr;  // null removes the line
};

// Each line of the text changed alone must be refused, naming its field.
void ConfereRecusas(const std::string& texto, const std::vector<Recusa>& casos,
                    const std::function<void(const BlocoTX2&)>& assina)
{
    ASSERT_NO_THROW(assina(LeTX2(texto)));
    for (const auto& c : casos) {
        std::string alterado = texto;
        const auto p = alterado.find(std::string(c.linha) + "\r\n");
        ASSERT_NE(p, std::string::npos) << c.linha;
        alterado.replace(p, std::string(c.linha).size() + 2, c.trocaPor ? std::string(c.trocaPor) + "\r\n" : "");
        try {
            assina(LeTX2(alterado));
            ADD_FAILURE() << c.linha << " was accepted";
        } catch (const CampoRecusado& e) {
            EXPECT_EQ(e.Campo(), c.campo) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.campo), std::string::npos) << e.what();
        }
    }
}

// The page's barcode; fails the test when there is none.
const platform::report::Item& Barras(const platform::report::ReportPage& pagina)
{
    const auto barras = std::find_if(pagina.items.begin(), pagina.items.end(),
                                     [](const auto& i) { return i.kind == platform::report::ItemKind::Barcode; });
    if (barras == pagina.items.end())
        throw std::runtime_error("página sem código de barras");
    return *barras;
}

std::string Autorizada(const BlocoTX2& nota)
{
    return ProcNFe(NFeAssinada(nota), nota, {"2026-12-01T10:15:00-04:00", "150261200003001"});
}

// The element's text in the document, or empty.
std::string Elemento(const std::string& xml, const std::string& tag)
{
    std::smatch m;
    return std::regex_search(xml, m, std::regex("<" + tag + ">([^<]*)</" + tag + ">")) ? m[1].str() : "";
}

int Quantos(const std::string& texto, const std::string& parte)
{
    int n = 0;
    for (auto p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1))
        ++n;
    return n;
}

}

// What the authorisation of a demo note stored beside it, checked as SEFAZ would have written it: a
// protocol of the key's state and year, its time, and the processed XML of the same key and protocol,
// received on the day of the authorisation, when the note keeps one. Empty when all holds.
std::string FaltasDaAutorizacao(const std::vector<platform::text::Variant>& linha, const std::string& chave)
{
    std::string faltas;
    const std::string protocolo = linha.at(2).IsNull() ? "" : linha.at(2).AsString();
    if (!std::regex_match(protocolo, std::regex("1" + chave.substr(0, 2) + chave.substr(2, 2) + "[0-9]{10}")))
        faltas += " protocolo '" + protocolo + "' não é de 15 dígitos da UF e do ano da chave;";
    if (linha.at(3).IsNull())
        faltas += " sem data de autorização;";
    else if (linha.at(3).AsString().substr(0, 4) < chave.substr(2, 4))
        faltas += " autorizada (" + linha.at(3).AsString() + ") antes do mês da chave;";
    if (linha.at(1).AsString() == "C" && linha.at(4).IsNull())
        faltas += " cancelada sem protocolo de cancelamento;";
    const std::string xml = linha.at(5).IsNull() ? "" : linha.at(5).AsString();
    if (!xml.empty()) {
        if (const std::string erros = Erros(xml); !erros.empty())
            faltas += " XML guardado recusado pelo esquema: " + erros;
        if (Elemento(xml, "chNFe") != chave || Elemento(xml, "nProt") != protocolo)
            faltas += " XML guardado de outra chave ou protocolo;";
        const std::string recebido = Elemento(xml, "dhRecbto");
        if (recebido.size() < 10 || linha.at(3).IsNull() ||
            recebido.substr(2, 2) + recebido.substr(5, 2) + recebido.substr(8, 2) != linha.at(3).AsString())
            faltas += " XML guardado recebido em '" + recebido + "', não no dia da autorização;";
    }
    return faltas;
}

// What keeps the manager from authorising the note's text as the console writes it: the text refused,
// or an XML the schema refuses or that does not carry the note's number, key (of the emission's month
// and form), total, digest and items; and a stored XML that is not the one the manager builds from that
// text under the stored protocol. Empty when the manager would authorise it.
std::string FaltasDoTexto(TF_eDoc& f, int id, const std::string& chave, const std::string& guardado)
{
    TNFe nfe;
    nfe.id_nota = id;
    BlocoTX2 nota;
    std::string xml;
    try {
        f.gerarTX2NFe(nfe);
        nota = LeTX2(U_eDoc::TextoLista(nfe.NFe));
        xml = Autorizada(nota);
    } catch (const std::exception& e) {
        return std::string(" recusada: ") + e.what();
    }
    std::string faltas = Erros(xml);
    const auto confere = [&](const std::string& oQue, const std::string& lido, const std::string& esperado) {
        if (lido != esperado)
            faltas += " " + oQue + " '" + lido + "' em vez de '" + esperado + "';";
    };
    const std::string dhEmi = Elemento(xml, "dhEmi");
    confere("chave", Elemento(xml, "chNFe"), chave);
    confere("número", Elemento(xml, "nNF"), std::to_string(std::stoll(chave.substr(25, 9))));
    confere("ano e mês da emissão", dhEmi.size() >= 7 ? dhEmi.substr(2, 2) + dhEmi.substr(5, 2) : dhEmi,
            chave.substr(2, 4));
    confere("forma de emissão", Elemento(xml, "tpEmis"), chave.substr(34, 1));
    confere("total", Elemento(xml, "vNF"), nota.Valor("vNF_W16"));
    // The protocol's digest is the signature's.
    confere("digest do protocolo", Elemento(xml, "digVal"), Elemento(xml, "DigestValue"));
    confere("tamanho do digest", std::to_string(Elemento(xml, "digVal").size()), "28");
    confere("itens", std::to_string(Quantos(xml, "<det nItem=")),
            std::to_string(std::count_if(nota.filhos.begin(), nota.filhos.end(),
                                         [](const BlocoTX2& b) { return b.tipo == "ITEM"; })));
    if (!guardado.empty())
        confere("XML guardado", guardado,
                ProcNFe(NFeAssinada(nota), nota, {Elemento(guardado, "dhRecbto"), Elemento(guardado, "nProt")}));
    return faltas;
}

// Every NF-e of the demo database (no service note, no note of a company that issues no NF-e), as the
// console writes its text, is one the manager authorises; the ones stored as authorised, cancelled or
// denied also carry what their authorisation wrote.
TEST_F(EDocTest, EveryDemoNoteIsOneTheManagerAuthorisesAndTheAuthorisedOnesCarryTheirProtocol)
{
    db.Session().SetTimeZone("-04:00");
    const auto notas = db->Execute(
        "SELECT F.ID_NOTA_FISCAL, NVL(F.SITUACAO, 'D'), F.NUMERO_PROTOCOLO,"
        "       TO_CHAR(F.DATA_AUTORIZACAO, 'YYMMDD'), F.NUMERO_PROTOCOLO_CANCELAMENTO, F.ARQUIVO_NFE"
        "  FROM TALVO_NFE.NOTA_FISCAL F"
        " WHERE SUBSTR(F.CHAVE_ACESSO, 21, 2) = '55'"
        "   AND NVL(F.ESPECIE, 'NF') <> 'NFS'"
        "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_SAIDA N"
        "                     JOIN TALVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
        "                    WHERE N.ID_NOTA_FISCAL = F.ID_NOTA_FISCAL AND P.UTILIZA_NFE = 0)"
        " ORDER BY F.ID_NOTA_FISCAL");
    ASSERT_GT(notas.rows.size(), 4u);
    int autorizadas = 0;
    NoConsole([&](TF_eDoc& f) {
        for (const auto& linha : notas.rows) {
            const int id = linha.at(0).AsInteger();
            const std::string chave = Chave(id);
            const std::string situacao = linha.at(1).AsString();
            const bool autorizada = situacao == "A" || situacao == "C" || situacao == "G";
            autorizadas += autorizada;
            const std::string guardado = linha.at(5).IsNull() ? "" : linha.at(5).AsString();
            const std::string faltas =
                (autorizada ? FaltasDaAutorizacao(linha, chave) : "") + FaltasDoTexto(f, id, chave, guardado);
            EXPECT_EQ(faltas, "") << "nota " << id;
        }
    });
    EXPECT_GT(autorizadas, 20);
}

// The manager refuses a text missing a field the layout requires, or with a value outside its
// domain, naming the field; the rest of the text is the demo note's.
TEST(LeiauteNFe, ATextMissingAFieldOrOutsideItsDomainIsRefusedNamingTheField)
{
    ConfereRecusas(Le(talvo::test::SourcePath("tests/edoc/golden/nfe_30001.tx2")),
                   {
                       {"natOp_B04=Venda de produção do estabelecimento", "natOp_B04"},
                       {"cMunFG_B12=5002704", "cMunFG_B12"},
                       {"cMun_C10=5002704", "cMun_C10"},
                       {"cMun_E10=3550308", "cMun_E10"},
                       {"CRT_C21=3", "CRT_C21"},
                       {"vPIS_W13=16.50", "vPIS_W13"},
                       {"vCOFINS_W14=76.00", "vCOFINS_W14"},
                       {"CST_O09=53", "CST_O09"},
                       {"TPAG_YA02=15", "tPag_YA02"},
                       {"tpNF_B11=1", "tpNF_B11", "tpNF_B11=7"},
                       {"NCM_I05=02013000", "NCM_I05", "NCM_I05=0201.30.00"},
                       {"CST_N12=00", "CST_N12", "CST_N12=33"},
                       {"cNF_B03=00030001", "cNF_B03", "cNF_B03=30001"},
                       {"UF_E12=SP", "UF_E12", "UF_E12=XX"},
                       {"vNF_W16=1250.00", "vNF_W16", "vNF_W16=1.250,00"},
                       // The key is the concatenation of its fields and its mod-11 digit.
                       {"tpEmis_B22=1", "tpEmis_B22", "tpEmis_B22=5"},
                       {"nNF_B08=3001", "nNF_B08", "nNF_B08=3002"},
                       {"cDV_B23=2", "cDV_B23", "cDV_B23=3"},
                       // A total is the sum of its items.
                       {"vProd_W07=1250.00", "vProd_W07", "vProd_W07=1250.01"},
                       {"vII_W11=0.00", "vII_W11", "vII_W11=1.00"},
                       {"vIPI_W12=0.00", "vIPI_W12", "vIPI_W12=0.10"},
                       // The CFOP's first digit is the note's type and its destination indicator.
                       {"idDest_B11a=2", "CFOP_I08", "idDest_B11a=1"},
                       {"idDest_B11a=2", "CFOP_I08", "idDest_B11a=3"},
                       {"CFOP_I08=6101", "CFOP_I08", "CFOP_I08=5101"},
                       {"CFOP_I08=6101", "CFOP_I08", "CFOP_I08=7101"},
                       {"CFOP_I08=6101", "CFOP_I08", "CFOP_I08=2101"},
                       {"tpNF_B11=1", "CFOP_I08", "tpNF_B11=0"},
                   },
                   [](const BlocoTX2& nota) { NFeAssinada(nota); });
}

// The coupon's text becomes an NFC-e the NF-e schema accepts, with its QR code; what the layout or the
// consumer note's rules refuse is refused naming the field.
TEST(LeiauteNFCe, TheCouponsTextBuildsAnAuthorisedNFCeAndTheConsumerNotesRulesAreKept)
{
    const std::string texto = Le(talvo::test::SourcePath("tests/edoc/golden/nfce_7801.tx2"));
    const BlocoTX2 cupom = LeTX2(texto);
    const std::string xml = ProcNFe(edoc::testing::NFCeAssinada(cupom), cupom, {"2026-12-16T10:00:05-04:00", "750261200007801"});
    EXPECT_EQ(Erros(xml), "");
    EXPECT_EQ(Elemento(xml, "mod"), "65");
    EXPECT_EQ(Elemento(xml, "vTroco"), "5.00");
    EXPECT_EQ(Elemento(xml, "qrCode").find("?p=50261212345678000195650010000078011000078012|3|2"), Elemento(xml, "qrCode").find("?p="));
    EXPECT_EQ(xml.find("<dest>"), std::string::npos) << "the consumer is not identified";
    ConfereRecusas(texto,
                   {{"MOD_B06=65", "mod_B06", "MOD_B06=55"},
                    {"TPIMP_B21=4", "tpImp_B21", "TPIMP_B21=1"},
                    {"IDDEST_B11A=1", "idDest_B11a", "IDDEST_B11A=2"},
                    {"INDFINAL_B25A=1", "indFinal_B25a", "INDFINAL_B25A=0"},
                    {"MODFRETE_X02=9", "modFrete_X02", "MODFRETE_X02=0"},
                    {"XPROD_I04=NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL", "xProd_I04",
                     "XPROD_I04=Picanha"},
                    {"vPag_YA03=55.00", "vPag_YA03", "vPag_YA03=45.00"},
                    {"vTroco_YA09=5.00", "vTroco_YA09", "vTroco_YA09=4.00"},
                    {"NCM_I05=02013000", "NCM_I05", "NCM_I05=0201.30.00"},
                    {"TPEMIS_B22=1", "tpEmis_B22", "TPEMIS_B22=9"},
                    {"CRT_C21=3", "CRT_C21"}},
                   [](const BlocoTX2& c) { edoc::testing::NFCeAssinada(c); });
}

// A note the console sends is refused by the manager when its text lacks a required field: the
// console shows the manager's words and the note is not authorised anywhere.
TEST_F(EDocTest, ANoteWithoutItsOperationsNatureIsRefusedByTheManagerAndStaysUnauthorised)
{
    db->Execute("UPDATE TALVO_MAT.NATUREZA_OPERACAO SET DESCRICAO = NULL");
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30002});
        f.btnEnvia->click();
        const auto log = Log(f);
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
            return l.find("Campo obrigatório não informado: natOp_B04") != std::string::npos;
        })) << ::testing::PrintToString(log);
    });
    EXPECT_NE(Situacao(30002), "A");
    EXPECT_EQ(manager.Situacao(Chave(30002)), "");
    EXPECT_EQ(manager.XmlAutorizado(Chave(30002)), "");
}

// The authorised note's XML is what the console stores, and the DANFE the manager prints from it
// shows the note: key and its bars, protocol, parties, totals, transport, items and remarks.
TEST_F(EDocTest, TheAuthorisedXmlIsStoredAndItsDanfeShowsTheNote)
{
    EsperaBoletoSemHomologacao();
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001});
        f.btnEnvia->click();
    });
    driver.Verify();
    ASSERT_EQ(Situacao(30001), "A");
    const std::string xml = manager.XmlAutorizado(Chave(30001));
    EXPECT_EQ(Erros(xml), "");
    const std::string guardado =
        db->Execute("SELECT ARQUIVO_NFE FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 30001").rows.at(0).at(0).AsString();
    EXPECT_NE(guardado.find(Elemento(xml, "digVal")), std::string::npos);
    EXPECT_EQ(Elemento(guardado, "nProt"), Elemento(xml, "nProt"));

    // The system's own reader takes the stored document back with the note's facts.
    const auto arquivo = std::filesystem::temp_directory_path() / ("nfe_30001_" + std::to_string(::getpid()) + ".xml");
    std::ofstream(arquivo, std::ios::binary) << guardado;
    const fiscal_xml::NFeSummary lida = fiscal_xml::ReadNFeSummary(arquivo.string());
    std::filesystem::remove(arquivo);
    EXPECT_EQ(lida.chave, Chave(30001));
    EXPECT_EQ(lida.nNF, "3001");
    EXPECT_TRUE(lida.authorised);
    EXPECT_EQ(lida.cStat, "100");
    EXPECT_EQ(lida.nProt, Elemento(xml, "nProt"));
    EXPECT_EQ(lida.emitDoc, "12345678000195");
    EXPECT_EQ(lida.destDoc, "33444555000112");
    EXPECT_EQ(lida.vNF, "1250.00");
    EXPECT_EQ(lida.vProd, "1250.00");
    EXPECT_EQ(lida.vICMS, "120.00");
    ASSERT_EQ(lida.items.size(), 2u);
    EXPECT_EQ(lida.items[0].xProd, "Picanha resfriada");
    EXPECT_EQ(lida.items[0].NCM, "02013000");
    EXPECT_EQ(lida.items[0].icmsGroup, "ICMS00");
    EXPECT_EQ(lida.items[1].icmsGroup, "ICMS40");
    EXPECT_EQ(lida.items[1].vProd, "250.00");

    const auto paginas = edoc::testing::Danfe(xml);
    ASSERT_FALSE(paginas.empty());
    const auto& p = paginas[0];
    const std::string chave = Chave(30001);
    EXPECT_EQ(Barras(p).text, chave);
    EXPECT_EQ(Barras(p).bars, platform::report::Code128C(chave));
    std::string agrupada;
    for (std::size_t i = 0; i < chave.size(); i += 4)
        agrupada += (i ? " " : "") + chave.substr(i, 4);
    const std::string esperados[] = {
        agrupada,
        Elemento(xml, "nProt"),
        "Nº 000.003.001",
        "DANFE",
        "V. TOTAL DA NOTA",
        edoc::testing::ValorBrasileiro(Elemento(xml, "vNF")),
        "TRANSPORTADOR / VOLUMES TRANSPORTADOS",
        "DADOS DOS PRODUTOS / SERVIÇOS",
        "INFORMAÇÕES COMPLEMENTARES",
        "SEM VALOR FISCAL",
    };
    for (const auto& texto : esperados)
        EXPECT_NE(p.FindText(texto), nullptr) << texto;
    const std::regex xNome("<xNome>([^<]*)</xNome>");
    for (auto m = std::sregex_iterator(xml.begin(), xml.end(), xNome); m != std::sregex_iterator(); ++m)
        EXPECT_NE(p.FindText((*m)[1].str()), nullptr) << (*m)[1].str();
    const std::regex xProd("<xProd>([^<]*)</xProd>");
    for (auto m = std::sregex_iterator(xml.begin(), xml.end(), xProd); m != std::sregex_iterator(); ++m)
        EXPECT_NE(p.FindText((*m)[1].str()), nullptr) << (*m)[1].str();
    EXPECT_EQ(edoc::testing::DanfePdf(xml).rfind("%PDF", 0), 0u);
}

// The authorised note travels to its buyer: note 30003, sold to company 2, is sent and authorised; company 2's
// supplier-XML import downloads it by key and, from the demo's master data alone (supplier, category, the
// learned product and CFOP, entry-tax rules, stock room, unit), saves it as a purchase invoice whose header and
// items (quantity, prices, ICMS situation, base, rate and value) are the emitted note's: the automatic rules give
// a rate, and the item's ICMS value is the one they compute over the note's base.
TEST_F(EDocTest, TheAuthorisedXmlIsImportedByItsRecipientCompanyAsAPurchaseInvoiceOfTheNotesRows)
{
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30003});
        f.btnEnvia->click();
    });
    ASSERT_EQ(Situacao(30003), "A");
    const std::string chave = Chave(30003);
    const std::string xml =
        db->Execute("SELECT ARQUIVO_NFE FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 30003").rows.at(0).at(0).AsString();
    ASSERT_EQ(Erros(xml), "");
    ASSERT_NE(xml.find("<dest><CNPJ>98765432000198</CNPJ>"), std::string::npos) << "addressed to company 2";
    // The host's start gives company 2's import account the address and password of its manager, which
    // finds the note among the authorised ones.
    edoc::testing::FakeManagerXmlFornecedor fornecedores{"FRIGORIFICO", "importacao", "s3nha-de-teste"};
    fornecedores.Origem([this](const std::string& k) { return manager.XmlAutorizado(k); });
    db->Execute("UPDATE TALVO_NFE.PARAMETROS SET XML_PORTA = :PORTA, XML_SENHA = 's3nha-de-teste' "
                "WHERE CODIGO_EMPRESA = 2",
                {{"PORTA", fornecedores.Porta()}});
    db.Session().SetCompany(platform::text::Variant(2));
    const std::string emissao =
        db->Execute("SELECT TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY') FROM TALVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = 30003")
            .rows.at(0).at(0).AsString();
    double sequencial = 0;
    driver.OnModal("F_Nota_Entrada_DE_PARA_Produtos_V3_Novo", [&](platform::ui::Form& f) {
        auto& form = static_cast<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&>(f);
        EXPECT_EQ(form.nChaveAcesso, chave);
        EXPECT_EQ(form.codigo_fornecedor, 4001);
        EXPECT_EQ(form.L_Valor->Caption, "300.00") << "the total as the XML gives it";
        form.edt_Data->SetText(emissao);
        form.edt_CategoriaEntrada->SetText("30100");
        form.edt_CategoriaEntradaExit(form.edt_CategoriaEntrada);
        driver.ExpectMessage(platform::ui::MsgDlgType::Information, "Documento 3003 - Dados Importados com sucesso.");
        driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&](platform::ui::Form& cabecalho) {
            sequencial = dynamic_cast<TF_Nota_Entrada_Detalhe_Novo&>(cabecalho)
                             .MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
            FechaCabecalho(driver, cabecalho);
        });
        form.B_GravaClick(form.B_Grava);
        f.ModalResult = platform::ui::mrOk;
    });
    driver.OnModal("F_Dados_XML_Novo", [&](platform::ui::Form& f) {
        auto& escolha = static_cast<TF_Dados_XML_Novo&>(f);
        escolha.edt_ChaveAcesso->SetText(chave);
        escolha.B_Importa->Click();
        f.ModalResult = platform::ui::mrCancel;
    });
    {
        const platform::ui::Owned<TF_Dados_XML_Novo> escolha(platform::ui::Create<TF_Dados_XML_Novo>(nullptr));
        escolha->ImportaXML(nullptr, platform::text::Variant(2));
    }
    U_ImportacaoXML::ImportacaoAutomatica = false;
    ModoImportacaoXML = false;
    driver.Verify();
    EXPECT_EQ(fornecedores.Chaves(), std::vector<std::string>{chave});
    ASSERT_NE(sequencial, 0);

    // Each pair: a column of the purchase invoice and what the emitted note holds for it.
    const auto difere = [&](const std::string& de, const std::vector<std::pair<const char*, const char*>>& pares) {
        std::string select;
        for (const auto& [entrada, saida] : pares)
            select += std::string(select.empty() ? "" : " || ';' || ") + "CASE WHEN DECODE(TO_CHAR(" + entrada + "), TO_CHAR(" +
                      saida + "), 1, 0) = 1 THEN '' ELSE '" + entrada + "=' || " + entrada + " || '/' || " + saida + " END";
        return db->Execute("SELECT " + select + " " + de, {{"SEQ", sequencial}}).rows;
    };
    const auto cabecalho = difere(
        "FROM TALVO_MAT.NOTA_ENTRADA E, TALVO_MAT.NOTA_SAIDA S, TALVO_NFE.NOTA_FISCAL F"
        " WHERE E.SEQUENCIAL_NOTA_ENTRADA = :SEQ AND S.ID_NOTA_FISCAL = 30003 AND F.ID_NOTA_FISCAL = 30003",
        {{"E.CODIGO_EMPRESA", "2"}, {"E.CODIGO_FORNECEDOR", "4001"}, {"E.NOTA_ENTRADA", "S.NOTA_SAIDA"},
         {"E.SERIE", "S.SERIE"}, {"E.CHAVE_ACESSO_NFE", "F.CHAVE_ACESSO"}, {"E.VALOR_TOTAL", "S.VALOR_TOTAL"},
         {"E.SEQUENCIAL_CATEGORIA_ENTRADA", "30100"}, {"E.IMPORTADA", "1"}});
    ASSERT_EQ(cabecalho.size(), 1u);
    EXPECT_EQ(cabecalho[0][0].AsString(), std::string(7, ';')) << "the invoice's header";
    const auto itens = difere(
        "FROM TALVO_MAT.ITEM_ENTRADA E, TALVO_VEN.ITEM_SAIDA_PRODUTO S"
        " WHERE E.SEQUENCIAL_NOTA_ENTRADA = :SEQ AND S.SEQUENCIAL_NOTA_SAIDA = 30003",
        {{"E.CODIGO_MATERIAL", "30100"}, {"E.CODIGO_NATUREZA_OPERACAO", "2101"}, {"E.QUANTIDADE", "S.QUANTIDADE"},
         {"E.VALOR_UNITARIO_ITEM", "S.VALOR_UNITARIO"}, {"E.VALOR_TOTAL", "(S.QUANTIDADE * S.VALOR_UNITARIO)"},
         {"E.CODIGO_SITUACAO_TRIBUTARIA", "S.SITUACAO_TRIBUTARIA_ICMS"}, {"E.BASE_CALCULO_ICMS", "S.BASE_CALCULO_ICMS"},
         {"E.ALIQUOTA_ICMS_NFE", "S.ALIQUOTA_ICMS_NFE"}, {"E.VALOR_ICMS_NFE", "S.VALOR_ICMS_NFE"}});
    ASSERT_EQ(itens.size(), 1u) << "one item, as the note";
    EXPECT_EQ(itens[0][0].AsString(), std::string(8, ';')) << "the invoice's item";
}

// An entry note's item brought from abroad states the import tax its import data holds, the header its sum,
// and the manager builds the item's II group from them. The cattle come from a supplier abroad, so the note's
// destination indicator is the exterior's, as its import CFOP asks.
TEST_F(EDocTest, AnImportedItemOfAnEntryNoteStatesItsImportTax)
{
    db->Execute("INSERT INTO TALVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CGC, UF, CIDADE, "
                "ENDERECO, NUMERO, BAIRRO) VALUES (8409, 'Estancia San Roque S.A.', 'J', '80012345-6', 'EX', "
                "'Pedro Juan Caballero', 'Ruta PY05', 'KM 12', 'Zona Rural')");
    db->Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET CODIGO_FORNECEDOR = 8409 WHERE SEQUENCIAL_NOTA_ENTRADA = 84014");
    db->Execute("INSERT INTO TALVO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, DESCRICAO, OPERACAO) "
                "VALUES (3101, 'E', 'Compra para industrialização do exterior', 'E')");
    db->Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = 3101, BASE_CALCULO_IMPORTACAO = 15300, "
                "DESPESAS_ADUANEIRAS = 120.5, VALOR_IMPOSTO_IMPORTACAO = 1530, IOF = 12.34 "
                "WHERE SEQUENCIAL_NOTA_ENTRADA = 84014");
    NoConsole([&](TF_eDoc& f) {
        TNFe nfe;
        nfe.id_nota = 84014;
        f.gerarTX2NFe(nfe);
        for (const char* linha : {"vBC_P02=15300.00", "vDespAdu_P03=120.50", "vII_P04=1530.00", "vIOF_P05=12.34",
                                  "vII_W11=1530.00"})
            EXPECT_NE(std::find(nfe.NFe.begin(), nfe.NFe.end(), linha), nfe.NFe.end()) << linha;
        const std::string xml = Autorizada(LeTX2(U_eDoc::TextoLista(nfe.NFe)));
        EXPECT_EQ(Erros(xml), "");
        EXPECT_NE(xml.find("<II><vBC>15300.00</vBC><vDespAdu>120.50</vDespAdu><vII>1530.00</vII><vIOF>12.34</vIOF></II>"),
                  std::string::npos);
        EXPECT_NE(xml.find("<vII>1530.00</vII><vIPI>"), std::string::npos) << "the total's import tax";
        EXPECT_EQ(Elemento(xml, "idDest"), "3");
        EXPECT_EQ(Elemento(xml, "idEstrangeiro"), "80012345-6");
    });
}

TEST(LeiauteNFe, AmountsShowWithThousandsAndDecimalCommaDigitForDigit)
{
    struct Caso {
        const char* xml;
        const char* danfe;
    };
    const Caso casos[] = {{"1250.00", "1.250,00"}, {"0.10", "0,10"}, {"1234567.89", "1.234.567,89"},
                          {"100", "100,00"},       {"", "0,00"},      {"-12.5", "-12,50"}};
    for (const auto& c : casos)
        EXPECT_EQ(edoc::testing::ValorBrasileiro(c.xml), c.danfe) << c.xml;
}

// The demo manifest's text, as the MDF-e writer gives it, becomes the authorised MDF-e the national
// schema and its road modal's schema accept; a missing field the modal requires is refused by name.
TEST(LeiauteMDFe, TheDemoManifestsTextBuildsAnAuthorisedMDFeAndAMissingPlateIsRefused)
{
    const std::string texto = Le(talvo::test::SourcePath("tests/edoc/golden/mdfe_1.tx2"));
    const BlocoTX2 manifesto = LeTX2(texto);
    const std::string xml = edoc::testing::ProcMDFe(edoc::testing::MDFeAssinado(manifesto), manifesto,
                                                    {"2026-12-15T08:35:00-03:00", "950261200003112"});
    EXPECT_EQ(Erros(xml, "mdfe-3.00/procMDFe_v3.00.xsd"), "");
    EXPECT_EQ(Elemento(xml, "chMDFe"), manifesto.Valor("id_3").substr(4));
    EXPECT_EQ(Elemento(xml, "nMDF"), "3112");
    EXPECT_EQ(Elemento(xml, "vCarga"), "22680.00");
    EXPECT_EQ(Elemento(xml, "placa"), "ABC1D23");
    EXPECT_EQ(Elemento(xml, "chNFe"), "50261212345678000195550010000001211000101211");
    EXPECT_EQ(Elemento(xml, "digVal"), Elemento(xml, "DigestValue"));

    const auto paginas = edoc::testing::Damdfe(xml);
    ASSERT_EQ(paginas.size(), 1u);
    const std::string chave = manifesto.Valor("id_3").substr(4);
    EXPECT_EQ(Barras(paginas[0]).bars, platform::report::Code128C(chave));
    for (const char* texto : {"DAMDFE", "950261200003112", "ABC1D23 / MS", "XYZ9K87 / SP", "João da Estrada",
                              "22.680,00", "5026 1212 3456 7800 0195 5500 1000 0001 2110 0010 1211",
                              "Carga refrigerada a 4 graus", "SEM VALOR FISCAL"})
        EXPECT_NE(paginas[0].FindText(texto), nullptr) << texto;

    ConfereRecusas(texto,
                   {{"placa_rodo_6=ABC1D23", "placa_rodo_6"},
                    {"nCompra_rodo_27=112", "nCompra_rodo_27", "nCompra_rodo_27=VP-112"},
                    {"UFIni_18=MS", "UFIni_18", "UFIni_18=XX"},
                    {"cMunCarrega_21=5002704", "cMunCarrega_21"},
                    {"xNome_rodo_13=João da Estrada", "xNome_rodo_13"},
                    {"vCarga_73=22680.00", "vCarga_73"}},
                   [](const BlocoTX2& manifesto) { edoc::testing::MDFeAssinado(manifesto); });
}

// A CT-e text of the layout 4.00, as the CT-e writer gives it, becomes the authorised CT-e the national
// schema and its road modal's schema accept; what the layout requires is refused by name.
TEST(LeiauteCTe, ATextOfTheLayout400BuildsAnAuthorisedCTeAndAMissingFieldIsRefused)
{
    const std::string texto = Le(talvo::test::SourcePath("tests/edoc/golden/cte_95003.tx2"));
    const BlocoTX2 cte = LeTX2(texto);
    ASSERT_TRUE(edoc::testing::CTeDoLeiaute400(cte));
    const std::string xml =
        edoc::testing::ProcCTe(edoc::testing::CTeAssinado(cte), cte, {"2026-12-01T09:05:00-03:00", "335261200009503"});
    EXPECT_EQ(Erros(xml, "cte-4.00/procCTe_v4.00.xsd"), "");
    EXPECT_EQ(Elemento(xml, "chCTe"), cte.Valor("id_3").substr(3));
    EXPECT_EQ(Elemento(xml, "nCT"), "9503");
    EXPECT_EQ(Elemento(xml, "vTPrest"), "150.00");
    EXPECT_EQ(Elemento(xml, "RNTRC"), "87654321");
    EXPECT_EQ(Elemento(xml, "CST"), "41");
    EXPECT_EQ(Elemento(xml, "digVal"), Elemento(xml, "DigestValue"));

    ConfereRecusas(texto,
                   {{"CRT_1573=3", "CRT_1573"},
                    {"indIEToma_1406=1", "indIEToma_1406"},
                    {"rntrc_305=87654321", "rntrc_305"},
                    {"cst_618=41", "cst_609"},
                    {"proPred_271=CARNE SUINA", "proPred_271"},
                    {"UFFim_32=SP", "UFFim_32", "UFFim_32=XX"},
                    {"rntrc_305=87654321", "rntrc_305", "rntrc_305=RNTRC-1"}},
                   [](const BlocoTX2& cte) { edoc::testing::CTeAssinado(cte); });
}
