/*
 * Sends a coupon to the SAT manager over HTTP as tx2 text, queries, cancels and prints it, and
 * writes the queried situation back to the coupon row. The TSAT constructors load the terminal
 * settings and fail when the SAT address or port is blank. In enviarCFESat the tag queries become
 * lines through GerarTags, Post delivers them, the reply is split at FDelimitador, and status
 * 06000 leads on to the query and the printing. The queries and the HTTP client live on the shared
 * form F_SAT, which the destructor frees, so TSAT lifetimes must not overlap.
 */
#include "edoc/U_SAT.h"
#include "edoc/U_eDoc_PDV_SQL.h"

#include "core/U_CodificaTextoURL.h"
#include "core/U_TALVO_Arquivos.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Database.h"
#include "platform/os/Settings.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"

#include <filesystem>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

ComponentRef<TF_SAT> F_SAT;

namespace {

// GerarTags stops at the column named FIM, so each tag query ends its select list with this one; a
// column placed after it would not be sent.
const char* kFim = "'#FIM TAGS#' FIM";
// NVL turns a null CPF into a blank, so the test is true for it rather than unknown; only eleven
// zeros mean no client. INFORMADO_CLIENTE in kCupomSAT makes the same distinction, and the two
// have to agree or the client checks in the constructor no longer match the tags sent.
const char* kConsumidor = "NVL(C.CPF, ' ') <> '00000000000'";

using namespace U_eDoc::PDV;

// The coupon, its terminal, parameters and client as the SAT needs them.
const char* kCupomSAT =
    "SELECT P.SEQUENCIAL_PDV, C.NUMERO_CUPOM, C.CHAVE_ACESSO, C.SITUACAO, C.CRIACAO_USER, C.TIPO_EMISSAO_NFCE,\n"
    "       P.NFCE_IMPRESSORA, P.SAT_SERIE, P.SAT_PORTA, P.SAT_IP, P.SAT_VERSAO, P.SAT_SIGN_AC, P.FORMA_IMPRESSAO,\n"
    "       P.SAT_GRUPO, P.SAT_USUARIO, P.SAT_SENHA, TALVO.SO_NUMERO(E.CGC) CNPJ,\n"
    "       PR.SAT_DELIMITADOR, PR.CNPJ_SOFTWARE_HOUSE, PE.SAT_ID_MODELO_DOCUMENTO,\n"
    "       CASE WHEN NVL(C.CPF, ' ') = '00000000000' THEN 0 ELSE 1 END INFORMADO_CLIENTE,\n"
    "       INITCAP(CLI.ENDERECO) CLI_END, INITCAP(CLI.BAIRRO) CLI_BAIRRO, INITCAP(CI.CIDADE) CLI_MUNI,\n"
    "       CASE WHEN PRR.ID_PROPRIEDADE_RURAL IS NOT NULL THEN CIR.UF ELSE CI.UF END CLI_UF\n"
    "  FROM TALVO_PDV.CUPOM C\n"
    "  JOIN TALVO_PDV.PDV P ON P.SEQUENCIAL_PDV = C.SEQUENCIAL_PDV\n"
    "  LEFT JOIN TALVO_PDV.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
    "  LEFT JOIN TALVO_PDV.PARAMETROS PR ON PR.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
    "  LEFT JOIN TALVO_PDV.PARAMETRO_EMPRESA PE ON PE.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
    "  LEFT JOIN TALVO_PDV.CLIENTE CLI ON CLI.ID_CLIENTE = C.ID_CLIENTE\n"
    "  LEFT JOIN TALVO_FIN.CEP CE ON CE.CEP = CLI.CEP\n"
    "  LEFT JOIN TALVO_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CE.CODIGO_CIDADE\n"
    "  LEFT JOIN TALVO_PDV.PROPRIEDADE_RURAL PRR ON PRR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL\n"
    "  LEFT JOIN TALVO_FIN.CEP CER ON CER.CEP = PRR.CEP\n"
    "  LEFT JOIN TALVO_FIN.CIDADE CIR ON CIR.CODIGO_CIDADE = CER.CODIGO_CIDADE\n"
    " WHERE C.ID_CUPOM = :id_cupom";

// The quoted aliases are the tag names, and quoting keeps their case in Oracle. A column that
// yields null is left out by GerarTags, whereas a ' ' literal is not null and still produces its
// tag. When IDENTIFICACAO_AMBIENTE_NFCE is '2', DECODE puts fixed numbers in place of the CNPJ and
// IE values. The length of C.CPF picks the document tag: 14 characters fill CNPJ_E02, 11 fill
// CPF_E03.
std::string TagsSAT()
{
    const std::string identificado = kConsumidor;
    return "SELECT TRIM(P.SAT_VERSAO) \"versaoDadosEnt_A03\",\n"
           "       DECODE(PR.IDENTIFICACAO_AMBIENTE_NFCE, '2', '22222222222222', PR.CNPJ_SOFTWARE_HOUSE) \"CNPJ_B11\",\n"
           "       TRIM(P.SAT_SIGN_AC) \"signAC_B12\", LPAD(NVL(P.NUMERO_CAIXA, P.SEQUENCIAL_PDV), 3, '0') \"numeroCaixa_B14\",\n"
           "       DECODE(PR.IDENTIFICACAO_AMBIENTE_NFCE, '2', '11111111111111', LPAD(TALVO.SO_NUMERO(E.CGC), 14, '0')) \"CNPJ_C02\",\n"
           "       DECODE(PR.IDENTIFICACAO_AMBIENTE_NFCE, '2', '111111111111', NVL(TALVO.SO_NUMERO(E.INSCRICAO_ESTADUAL), ' '))\n"
           "       \"IE_C12\", ' ' \"IM_C13\", ' ' \"cRegTribISSQN_C15\", 'N' \"indRatISSQN_C16\",\n"
           "       CASE WHEN LENGTH(C.CPF) = 14 AND " + identificado + " THEN C.CPF ELSE ' ' END \"CNPJ_E02\",\n"
           "       CASE WHEN LENGTH(C.CPF) < 14 AND " + identificado + " THEN C.CPF END \"CPF_E03\",\n"
           "       CLI.RAZAO_SOCIAL \"XNOME_E04\", CLI.ENDERECO \"xLgr_G02\", NVL(TRIM(CLI.NUMERO), 'S/N') \"nro_G03\",\n"
           "       CAST(NULL AS VARCHAR2(1)) \"xCpl_G04\", CLI.BAIRRO \"xBairro_G05\", INITCAP(CI.CIDADE) \"xMun_G06\",\n"
           // The state of the coupon's rural property when it was issued to one, else the client's.
           "       CASE WHEN " + identificado + " THEN CASE WHEN PRR.ID_PROPRIEDADE_RURAL IS NOT NULL THEN CIR.UF\n"
           "            ELSE CI.UF END END \"UF_G07\",\n"
           "       " + Valor("CASE WHEN C.VALOR_APROXIMADO_TRIBUTOS > 0 THEN C.VALOR_APROXIMADO_TRIBUTOS ELSE C.VALOR_TOTAL_TRIBUTOS END") +
           " \"vCFeLei12741_W22\", " + kFim + "\n"
           "  FROM TALVO_PDV.CUPOM C\n"
           "  JOIN TALVO_PDV.PDV P ON P.SEQUENCIAL_PDV = C.SEQUENCIAL_PDV\n"
           "  LEFT JOIN TALVO_PDV.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
           "  LEFT JOIN TALVO_PDV.PARAMETROS PR ON PR.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
           "  LEFT JOIN TALVO_PDV.CLIENTE CLI ON CLI.ID_CLIENTE = C.ID_CLIENTE\n"
           "  LEFT JOIN TALVO_FIN.CEP CE ON CE.CEP = CLI.CEP\n"
           "  LEFT JOIN TALVO_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CE.CODIGO_CIDADE\n"
           "  LEFT JOIN TALVO_PDV.PROPRIEDADE_RURAL PRR ON PRR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL\n"
           "  LEFT JOIN TALVO_FIN.CEP CER ON CER.CEP = PRR.CEP\n"
           "  LEFT JOIN TALVO_FIN.CIDADE CIR ON CIR.CODIGO_CIDADE = CER.CODIGO_CIDADE\n"
           " WHERE C.ID_CUPOM = :id_cupom";
}

// ROW_NUMBER and the final ORDER BY both use SEQUENCIAL_INS, so nItem_H02 counts up from 1 in the
// order the items are sent. The inner join drops an item whose product is not in PRODUTO. SUBSTR
// takes the last two characters of a three-character CST, so '060' gives '60'; ORIGEM 9 goes out
// as 0; a CEST of '3.001.00' loses its dots and is padded to '0300100'.
std::string TagsSatItem()
{
    // kCstNormal is used as a complete condition, while kCstSimples and kCstBaseICMS are lists
    // that follow IN; a change to these constants has to keep that form.
    const std::string simples = kCstSimples, normal = kCstNormal, base = kCstBaseICMS;
    const auto se = Se;
    // PIS and COFINS follow one pattern: a CST matched by the ComBase condition sends base and
    // rate, while CST '03' sends quantity and value. The rate is divided by 100, so a stored 1.65
    // becomes 0.0165 before formatting.
    const auto pis = ComBase;
    const std::string nulo = "CAST(NULL AS VARCHAR2(1))";
    return "SELECT ROW_NUMBER() OVER (ORDER BY CPI.SEQUENCIAL_INS) \"nItem_H02\", CPI.CODIGO_PRODUTO \"cProd_I02\",\n"
           "       " + nulo + " \"cEAN_I03\", P.DESCRICAO \"xProd_I04\",\n"
           "       " + NcmItem("NCM_I05") + ",\n"
           "       LPAD(TRIM(REPLACE(P.CEST, '.', '')), 7, '0') \"CEST_I05C\", CPI.CODIGO_NATUREZA_OPERACAO \"CFOP_I06\",\n"
           "       P.UNIDADE \"uCom_I07\", " + Valor("CPI.QUANTIDADE", 4) + " \"qCom_I08\",\n"
           "       " + Valor("CPI.VALOR_UNITARIO") + " \"vUnCom_I09\", 'A' \"indRegra_I11\",\n"
           "       " + DescontoItem("vDesc_I12") + ",\n"
           "       " + AcrescimoItem("vOutro_I13") + ",\n"
           "       " + TributosItem("VITEM12741_M02") + ",\n"
           "       DECODE(CPI.ORIGEM, 9, 0, CPI.ORIGEM) \"Orig_N06\", " + se(normal, "SUBSTR(CPI.ICMS_CST, 2, 2)") + " \"CST_N07\",\n"
           "       " + se("CPI.ICMS_CST IN " + base, Valor("CPI.ICMS_ALIQUOTA")) + " \"pICMS_N08\",\n"
           "       " + se("CPI.ICMS_CST IN " + simples, "SUBSTR(CPI.ICMS_CST, 2, 2)") + " \"CSOSN_N10\",\n"
           "       CPI.PIS_CST \"CST_Q07\", " + se(pis("CPI.PIS_CST"), Valor("CPI.PIS_BASE")) + " \"vBC_Q08\",\n"
           "       " + se(pis("CPI.PIS_CST"), Valor("CPI.PIS_ALIQUOTA / 100", 4)) + " \"pPIS_Q09\",\n"
           "       " + se("CPI.PIS_CST = '03'", Valor("CPI.QUANTIDADE", 4)) + " \"qBCProd_Q11\",\n"
           "       " + se("CPI.PIS_CST = '03'", Valor("CPI.PIS_VALOR")) + " \"vAliqProd_Q12\",\n"
           "       CPI.COFINS_CST \"CST_S07\", " + se(pis("CPI.COFINS_CST"), Valor("CPI.COFINS_BASE")) + " \"vBC_S08\",\n"
           "       " + se(pis("CPI.COFINS_CST"), Valor("CPI.COFINS_ALIQUOTA / 100", 4)) + " \"pCOFINS_S09\",\n"
           "       " + se("CPI.COFINS_CST = '03'", Valor("CPI.QUANTIDADE", 4)) + " \"qBCProd_S11\",\n"
           "       " + se("CPI.COFINS_CST = '03'", Valor("CPI.COFINS_VALOR")) + " \"vAliqProd_S12\",\n"
           "       " + nulo + " \"vDeducISSQN_U02\", " + nulo + " \"vAliq_U04\", " + nulo + " \"cMunFG_U06\",\n"
           "       " + nulo + " \"cListServ_U07\", " + nulo + " \"cServTribMun_U08\", " + nulo + " \"cNatOp_U09\",\n"
           "       " + nulo + " \"indIncFisc_U10\", " + nulo + " \"infAdProd_V01\", " + kFim + "\n"
           "  FROM TALVO_PDV.CUPOM_ITEM CPI\n"
           "  JOIN TALVO_PDV.PRODUTO P ON P.CODIGO_PRODUTO = CPI.CODIGO_PRODUTO\n"
           "  LEFT JOIN TALVO_PDV.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL\n"
           " WHERE CPI.ID_CUPOM = :id_cupom\n"
           " ORDER BY CPI.SEQUENCIAL_INS";
}

// Card payments through the terminal, then the other manual ones, then cash, which carries the change.
std::string TagsRecebCupom()
{
    // A null ORIGEM counts as 'M', and a payment that is neither 'M' nor a non-cash terminal one
    // is left out. Cash, code '01', has the change added back: 45 kept with 5 of change is sent as
    // 50. NVL keeps a null VALOR_TROCO from turning the whole sum null. ID_CUPOM_RECEBIMENTO
    // settles the order inside each group.
    const std::string tef = kRecebimentoTEF;
    return "SELECT FP.CODIGO_FORMA_PGTO_SEFAZ \"cMP_WA03\",\n"
           "       " + Valor("CR.VALOR + CASE WHEN FP.CODIGO_FORMA_PGTO_SEFAZ = '01' THEN NVL(C.VALOR_TROCO, 0) ELSE 0 END") +
           " \"vMP_WA04\",\n"
           "       CAST(NULL AS VARCHAR2(1)) \"cAdmC_WA05\", " + kFim + "\n"
           "  FROM TALVO_PDV.CUPOM_RECEBIMENTO CR\n"
           "  JOIN TALVO_PDV.FORMA_PAGAMENTO FP ON FP.ID_FORMA_PAGAMENTO = CR.ID_FORMA_PAGAMENTO\n"
           "  JOIN TALVO_PDV.CUPOM C ON C.ID_CUPOM = CR.ID_CUPOM\n"
           " WHERE CR.ID_CUPOM = :id_cupom\n"
           "   AND ((" + tef + " AND FP.CODIGO_FORMA_PGTO_SEFAZ <> '01') OR NVL(CR.ORIGEM, 'M') = 'M')\n"
           " ORDER BY CASE WHEN " + tef + " THEN 0 WHEN FP.CODIGO_FORMA_PGTO_SEFAZ <> '01' THEN 1 ELSE 2 END,\n"
           "          CR.ID_CUPOM_RECEBIMENTO";
}

// Code points of a UTF-8 text.
std::vector<std::string> Caracteres(const std::string& texto)
{
    std::vector<std::string> caracteres;
    for (std::size_t i = 0; i < texto.size();) {
        const auto c = static_cast<unsigned char>(texto[i]);
        // The lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
        // otherwise four. 'ç' starts with 0xC3, and 0xC3 >> 5 is 6, so its two bytes stay
        // together. The text has to be valid UTF-8, since a continuation byte in lead position
        // would count as four; substr clamps at the end of the text.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
        caracteres.push_back(texto.substr(i, n));
        i += n;
    }
    return caracteres;
}

}

TF_SAT::TF_SAT(Component* AOwner, std::string AName) : Form(AOwner, std::move(AName))
{
    Caption = "SAT";
    // Both coupon queries take the same SQL because they differ only in their connection; the
    // coupon constructor picks one by tipoConexao.
    Q_PDV_CUPOM.SQL().SetText(kCupomSAT);
    Q_PDV_CUPOM_DBE.SQL().SetText(kCupomSAT);
    Q_PARAMETRO_PDV.SQL().SetText("SELECT SAT_PORTA, SAT_IP, SEQUENCIAL_PDV, NFCE_IMPRESSORA, SAT_SERIE, FORMA_IMPRESSAO\n"
                                  "  FROM TALVO_PDV.PDV WHERE SEQUENCIAL_PDV = :SEQUENCIAL_PDV");
    Q_TagsSAT.SQL().SetText(TagsSAT());
    Q_TagsSatItem.SQL().SetText(TagsSatItem());
    Q_TagsRecebCupom.SQL().SetText(TagsRecebCupom());
}

// Pairs de and para by position, so both lists need the same number of characters: 'ç' is second
// in de and becomes the second of para, 'c'. Splitting with Caracteres matters because an accented
// letter takes several bytes, and indexing by byte would shift the pairs. A character not found in
// de is copied unchanged.
std::string TF_SAT::ReplaceCaracteres(const std::string& value)
{
    static const auto de = Caracteres("áçéíóúàèìòùâêîôûãõËÜÁÇÉÍÓÚÀÈÌÒÙÂÊÎÔÛÃÕËÜºª");
    static const auto para = Caracteres("aceiouaeiouaeiouaoeuACEIOUAEIOUAEIOUAOEU..");
    std::string resultado;
    for (const auto& c : Caracteres(value)) {
        const auto p = std::find(de.begin(), de.end(), c);
        resultado += p == de.end() ? c : para[static_cast<std::size_t>(p - de.begin())];
    }
    return resultado;
}

// Appends to arquivo and reads the current row only; opening the query and moving through its rows
// is left to the caller.
void TF_SAT::GerarTags(std::vector<std::string>& arquivo, const platform::db::Dataset& Q_Tags)
{
    const auto& campos = Q_Tags.Fields();
    for (int i = 0; i < campos.Count(); ++i) {
        const auto& campo = campos[i];
        if (platform::text::UpperCase(campo.FieldName()) == "FIM")
            break;
        if (campo.IsNull())
            continue;
        // Each entry is one tag=value line, for example CFOP_I06=5102, so a line break left inside
        // a value would split its tag in two.
        arquivo.push_back(U_TALVO::TiraEspacos(
            campo.FieldName() + "=" + ReplaceCaracteres(U_TALVO::JuntaLinhas(campo.AsString()))));
    }
}

// Loads what a coupon exchange needs and stops at the first missing setting with a message for the
// operator. When it throws, ~TSAT does not run, so F_SAT stays created and the next constructor
// reuses it.
TSAT::TSAT(double id_cupom, TTipoConexao tipoConexao) : tipoConexao_(tipoConexao)
{
    if (!F_SAT)
        F_SAT = Create<TF_SAT>(nullptr);
    if (tipoConexao == TTipoConexao::tcDBE)
        TF_eDoc::ConexaoPDV();
    // tcDBE reads through the PDV connection, which is why ConexaoPDV is called before the query
    // opens; any other type runs the same SQL on Data_Base.
    Query& q = tipoConexao == TTipoConexao::tcDBE ? F_SAT->Q_PDV_CUPOM : F_SAT->Q_PDV_CUPOM_DBE;
    q.Close();
    q.ParamByName("id_cupom").SetValue(Variant(id_cupom));
    q.Open();
    const auto campo = [&q](const char* nome) { return U_TALVO::TiraEspacos(q.FieldByName(nome).AsString()); };
    FPortaSat = campo("SAT_PORTA");
    FIpSat = campo("SAT_IP");
    FSequencialPDV = q.FieldByName("SEQUENCIAL_PDV").AsFloat();
    FNumeroCupom = campo("NUMERO_CUPOM");
    // The delimiter is kept exactly as stored because the replies are searched for it literally;
    // most of the other text settings go through TiraEspacos.
    FDelimitador = q.FieldByName("SAT_DELIMITADOR").AsString();
    FNomeImpressora = campo("NFCE_IMPRESSORA");
    FSerie = campo("SAT_SERIE");
    FFormaImpressao = campo("FORMA_IMPRESSAO");
    // The "0" format writes the id without decimals, so 1234 becomes "1234" for the tx2 and the
    // query URL. StrToFloat turns it back into a number wherever it is bound as an SQL parameter.
    FIdCupom = platform::text::FormatFloat("0", id_cupom);
    cookie_ = U_eDoc::CookieManager(campo("CNPJ"), campo("SAT_GRUPO"), campo("SAT_USUARIO"), q.FieldByName("SAT_SENHA").AsString());
    if (FPortaSat.empty() || FIpSat.empty())
        throw std::runtime_error("Os parâmetros de comunicação do SAT não estão informados na Tela Parametros de PDV, aba SAT.");
    const std::pair<const char*, const char*> exigidos[] = {
        {"SAT_DELIMITADOR", "O delimitador de campo utilizado na leitura do arquivo de retorno não está configurado na "
                            "talvo_pdv.parametros campo sat_delimitador."},
        {"CNPJ_SOFTWARE_HOUSE", "O CNPJ da Software House não está parametrizado."},
        {"SAT_VERSAO", "A versão do SAT utilizado não está parametrizada."},
        {"SAT_ID_MODELO_DOCUMENTO", "O modelo de documento utilizado para o SAT não está parametrizado."},
        {"SAT_SIGN_AC", "A assinatura do SAT não está parametrizada."}};
    // The order of the array decides the message: when several settings are blank, only the first
    // one is reported.
    for (const auto& [nome, mensagem] : exigidos)
        if (campo(nome).empty())
            throw std::runtime_error(mensagem);
    // A coupon whose CPF is all zeros has INFORMADO_CLIENTE 0 and needs no client address, so the
    // remaining checks are skipped.
    if (q.FieldByName("INFORMADO_CLIENTE").AsInteger() != 1)
        return;
    // The city, and the UF unless a rural property supplies it, are reached through the client's
    // CEP. Checking the UF first means an unregistered CEP is named as the cause before the
    // message about the city can appear.
    const std::pair<const char*, const char*> cliente[] = {
        {"CLI_UF", "A UF do cliente não foi informada. Por favor verifique se o CEP do cliente está cadastrado."},
        {"CLI_MUNI", "O município do cliente não foi informado. Por favor verifique se o município está informado no "
                     "cadastro do cliente."},
        {"CLI_BAIRRO", "O bairro do cliente não foi informado. Por favor verifique se o bairro está informado no cadastro "
                       "do cliente."},
        {"CLI_END", "O endereço do cliente não foi informado. Por favor verifique se o endereço está informado no cadastro "
                    "do cliente."}};
    for (const auto& [nome, mensagem] : cliente)
        if (campo(nome).empty())
            throw std::runtime_error(mensagem);
}

// Loads a terminal without a coupon. FIdCupom, FDelimitador and cookie_ stay empty, and Campos
// rejects an empty delimiter, so an object built this way cannot read the replies of a send, query
// or cancellation. The connection type keeps its default, tcDBE.
TSAT::TSAT(double sequencialPDV)
{
    if (!F_SAT)
        F_SAT = Create<TF_SAT>(nullptr);
    TF_eDoc::ConexaoPDV();
    Query& q = F_SAT->Q_PARAMETRO_PDV;
    q.Close();
    q.ParamByName("SEQUENCIAL_PDV").SetValue(Variant(sequencialPDV));
    q.Open();
    FPortaSat = U_TALVO::TiraEspacos(q.FieldByName("SAT_PORTA").AsString());
    FIpSat = U_TALVO::TiraEspacos(q.FieldByName("SAT_IP").AsString());
    FSequencialPDV = sequencialPDV;
    FNomeImpressora = q.FieldByName("NFCE_IMPRESSORA").AsString();
    FSerie = q.FieldByName("SAT_SERIE").AsString();
    FFormaImpressao = q.FieldByName("FORMA_IMPRESSAO").AsString();
    if (FPortaSat.empty() || FIpSat.empty())
        throw std::runtime_error("Os parâmetros de comunicação do SAT não estão informados na Tela Parametros de PDV, aba SAT.");
}

// Frees the form for everyone who uses F_SAT, then clears the reference so that the next
// constructor creates a new one.
TSAT::~TSAT()
{
    if (F_SAT) {
        F_SAT->Free();
        F_SAT = nullptr;
    }
}

// caminho is joined directly to host and port, so it has to start with a slash and carry values
// that are already URL-encoded. The response passes through CheckStatus before its body is
// returned.
std::string TSAT::Get(const std::string& caminho)
{
    auto pedido = platform::net::HttpRequest::Get("http://" + FIpSat + ":" + FPortaSat + caminho);
    pedido.headers.push_back({"Cookie", cookie_});
    return platform::net::CheckStatus(F_SAT->IdHTTP1.Send(pedido), "GET").body;
}

// linha goes out as given; callers run it through CodificaTextoURL first, as the form-urlencoded
// content type requires.
std::string TSAT::Post(const std::string& caminho, const std::string& linha)
{
    auto pedido = platform::net::HttpRequest::Post("http://" + FIpSat + ":" + FPortaSat + caminho, linha,
                                                   "application/x-www-form-urlencoded");
    pedido.headers.push_back({"Cookie", cookie_});
    return platform::net::CheckStatus(F_SAT->IdHTTP1.Send(pedido), "POST").body;
}

// Replaces the whole content of rCFe.NFCe. The order of the lines is the structure of the tx2: the
// header tags follow INCLUIR, each item sits between INCLUIRITEM and SALVARITEM, each payment
// between INCLUIRPARTE and SALVARPARTE, and SALVAR closes the document. Moving a block would put
// its tags in another section.
void TSAT::GerarTX2Sat(int, TNFCe& rCFe, const platform::db::Dataset& q_Parametros, RichEdit*)
{
    try {
        rCFe.NFCe = {"Formato=tx2", "IdIntegracao=" + FIdCupom, "INCLUIR"};
        // Closing before binding makes Open run again with this coupon's id, even when the query
        // was left open by an earlier call.
        const auto abre = [this](Query& q) {
            q.Close();
            q.ParamByName("id_cupom").SetValue(Variant(platform::text::StrToFloat(FIdCupom)));
            q.Open();
        };
        // Closes the header query on every way out, exceptions included. The item and payment
        // queries stay open until abre next closes them or the form is freed.
        struct Fecha {
            Query& q;
            ~Fecha() { q.Close(); }
        } fecha{F_SAT->Q_TagsSAT};
        abre(F_SAT->Q_TagsSAT);
        TF_SAT::GerarTags(rCFe.NFCe, F_SAT->Q_TagsSAT);
        abre(F_SAT->Q_TagsSatItem);
        for (; !F_SAT->Q_TagsSatItem.Eof(); F_SAT->Q_TagsSatItem.Next()) {
            rCFe.NFCe.push_back("INCLUIRITEM");
            TF_SAT::GerarTags(rCFe.NFCe, F_SAT->Q_TagsSatItem);
            rCFe.NFCe.push_back("SALVARITEM");
        }
        abre(F_SAT->Q_TagsRecebCupom);
        for (; !F_SAT->Q_TagsRecebCupom.Eof(); F_SAT->Q_TagsRecebCupom.Next()) {
            rCFe.NFCe.push_back("INCLUIRPARTE=PAGAMENTO");
            TF_SAT::GerarTags(rCFe.NFCe, F_SAT->Q_TagsRecebCupom);
            rCFe.NFCe.push_back("SALVARPARTE=PAGAMENTO");
        }
        // The printer line is added only for print mode "E" with a printer named. Both values come
        // from the caller's q_Parametros, not from the fields loaded by the constructor.
        const std::string impressora = q_Parametros.FieldByName("NFCE_IMPRESSORA").AsString();
        if (q_Parametros.FieldByName("FORMA_IMPRESSAO").AsString() == "E" && !impressora.empty())
            rCFe.NFCe.push_back("Impressora=" + impressora);
        rCFe.NFCe.push_back("SALVAR");
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
}

void TSAT::GravarTX2(const std::string& texto)
{
    // Writes through the same connection choice as the coupon read in the constructor, so the text
    // lands in the database the coupon came from.
    const char* banco = tipoConexao_ == TTipoConexao::tcDBE ? TF_eDoc::kConexaoPDV : "Data_Base";
    try {
        platform::db::WithQuery(banco, [&](Query& q) {
            q.SQL().Add("UPDATE TALVO_PDV.CUPOM SET TXT2 = :TXT2 WHERE ID_CUPOM = :ID");
            q.ParamByName("TXT2").SetValue(Variant(texto));
            q.ParamByName("ID").SetValue(Variant(platform::text::StrToFloat(FIdCupom)));
            q.ExecSQL();
        });
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Erro ao atualizar o TX2!\r") + e.what());
    }
}

// Does nothing unless the reply contains "exception" in any letter case. Otherwise it drops the
// first two fields and throws the rest: with ';' as delimiter, "EXCEPTION;Tipo;Falha" gives "
// Falha".
void TSAT::ValidarExcecao(const std::string& retorno)
{
    if (platform::text::UpperCase(retorno).find("EXCEPTION") == std::string::npos)
        return;
    std::string resto = retorno;
    for (int i = 0; i < 2; ++i) {
        const auto p = resto.find(FDelimitador);
        // With fewer than two delimiters resto becomes empty, and the message thrown is a single
        // space.
        resto = p == std::string::npos ? std::string() : resto.substr(p + FDelimitador.size());
    }
    throw std::runtime_error(" " + resto);
}

// Splits a reply at each delimiter and returns at least two fields, because a reply without the
// delimiter throws first. Empty fields are kept, so positions stay fixed: "a;;b" gives "a", "" and
// "b".
std::vector<std::string> TSAT::Campos(const std::string& retorno) const
{
    if (FDelimitador.empty() || retorno.find(FDelimitador) == std::string::npos)
        throw std::runtime_error("O Delimitador de arquivo, para documentos do tipo CFE, configurado no sitema está "
                                 "diferente do Delimitador configurado no NeverStop, por favor verifique.");
    std::vector<std::string> campos;
    std::string resto = retorno;
    // Removes the trailing line ending so that it does not become part of the last field, which
    // may be the status that callers compare exactly.
    while (!resto.empty() && resto.back() == '\n')
        resto.pop_back();
    if (!resto.empty() && resto.back() == '\r')
        resto.pop_back();
    for (std::size_t p; (p = resto.find(FDelimitador)) != std::string::npos; resto.erase(0, p + FDelimitador.size()))
        campos.push_back(resto.substr(0, p));
    campos.push_back(resto);
    return campos;
}

// Protocol, key and status; the description is the rest from the third delimiter on.
void TSAT::LerRetornoEnvio(const std::string& retorno)
{
    const auto campos = Campos(retorno);
    FProtocolo = campos.at(0);
    FChave = campos.size() > 1 ? campos[1] : "";
    FStat = campos.size() > 2 ? campos[2] : "";
    // Walks to the third delimiter and keeps it in the text: "P;K;06000;ok" has delimiters at 1, 3
    // and 9, so FDescricao is ";ok". With fewer than three it stays empty.
    std::size_t p = 0;
    for (int i = 0; i < 3 && p != std::string::npos; ++i)
        p = retorno.find(FDelimitador, i == 0 ? 0 : p + FDelimitador.size());
    FDescricao = p == std::string::npos ? std::string() : retorno.substr(p);
}

void TSAT::LerRetornoConsulta(const std::string& retorno)
{
    const auto campos = Campos(retorno);
    // Positions count from 1 here, and a field beyond the end of the reply reads as empty instead
    // of throwing.
    const auto campo = [&campos](std::size_t n) { return n <= campos.size() ? campos[n - 1] : std::string(); };
    FChave = campo(1);
    FStat = campo(3);
    std::string data;
    for (char c : campo(5))
        if (c != '-')
            data += c;
    // Once the hyphens are gone the date is expected as year, month, day in eight digits, and it
    // is rearranged to DD/MM/YYYY, the mask AtualizarCupom gives to TO_DATE. A shorter value
    // leaves the date empty, which is later bound as null.
    FDataEmissao = data.size() >= 8 ? data.substr(6, 2) + "/" + data.substr(4, 2) + "/" + data.substr(0, 4) : "";
    FHoraEmissao = campo(6);
    FNumeroCupomConsulta = campo(7);
    FNumeroCupom = FNumeroCupomConsulta;
    FDescricao = campo(10);
}

void TSAT::LerRetornoCancelamento(const std::string& retorno)
{
    const auto campos = Campos(retorno);
    FProtocolo = campos.at(0);
    FStat = campos.size() > 1 ? campos[1] : "";
    // Campos has already thrown if there is no delimiter, so primeiro is a valid position. The
    // description starts at the second delimiter and includes it: "P;07000;ok" gives ";ok".
    const auto primeiro = retorno.find(FDelimitador);
    const auto segundo = retorno.find(FDelimitador, primeiro + FDelimitador.size());
    FDescricao = segundo == std::string::npos ? std::string() : retorno.substr(segundo);
}

// Runs the full sequence of generating, sending, storing, checking, querying and printing. An
// exception from any step leaves as a runtime_error with the common prefix, so a
// TRegistroNaoEncontrado raised by the query loses its type here.
TRetornoManager TSAT::enviarCFESat(int vExisteCST900, TNFCe& rCFe, const platform::db::Dataset& q_Parametros,
                                   RichEdit* mmFita)
{
    try {
        GerarTX2Sat(vExisteCST900, rCFe, q_Parametros, mmFita);
        const std::string texto = U_eDoc::TextoLista(rCFe.NFCe);
        const std::string resposta = Post("/ManagerAPIWeb/nfce/envia", U_CodificaTextoURL::CodificaTextoURL(texto));
        // The tx2 is stored before the reply is examined, so the coupon keeps the text that was
        // sent even when the SAT rejects it.
        GravarTX2(texto);
        ValidarExcecao(resposta);
        if (resposta.empty())
            throw std::runtime_error("Problema ao Enviar CFe ao SAT: O retorno não foi preenchido pelo SAT");
        LerRetornoEnvio(resposta);
        if (FStat != "06000")
            throw std::runtime_error("Problema ao Enviar CFe ao SAT: " + resposta);
        // The query fills FChave again from its own reply and updates the coupon row, so it has to
        // come before the printing, which uses that key.
        TRetornoManager resultado = ConsultarCFeSAT();
        ImprimirCFE(FChave);
        return resultado;
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Ocorreu um erro ao enviar o CF-e ao SAT. Segue abaixo o erro retornado.\r") +
                                 e.what());
    }
}

// Looks the coupon up by the IdIntegracao that GerarTX2Sat wrote, so no access key is needed
// beforehand. Besides returning the result, it saves the situation to the coupon row.
TRetornoManager TSAT::ConsultarCFeSAT()
{
    const std::string resposta = Get("/ManagerAPIWeb/nfce/consultaoffline?consulta=sat&filtro=idintegracao=" + FIdCupom);
    if (resposta.empty())
        throw std::runtime_error("Problema ao Consultar CFe no SAT: O retorno não foi preenchido pelo SAT");
    // This test comes before ValidarExcecao and the splitting so that a missing coupon has its own
    // exception type, which callers can tell apart from a communication failure.
    if (platform::text::UpperCase(resposta).find("NENHUM REGISTRO FOI ENCONTRADO") != std::string::npos)
        throw TRegistroNaoEncontrado("O Cupom Consultado não foi encontrado no SAT.");
    ValidarExcecao(resposta);
    LerRetornoConsulta(resposta);
    TRetornoManager r;
    r.id_documento = platform::text::StrToFloat(FIdCupom);
    r.numero_documento = FNumeroCupomConsulta;
    r.chaveAcesso = FChave;
    // 06000 becomes situation A with code 100, and 07000 becomes C with code 101. Any other status
    // leaves the three texts empty, and AtualizarCupom then changes no row.
    if (FStat == "06000")
        r.situacao = "A", r.codigoRetorno = "100", r.descricaoRetorno = "Autorizado o uso da CFe pelo SAT.";
    else if (FStat == "07000")
        r.situacao = "C", r.codigoRetorno = "101", r.descricaoRetorno = "Cancelamento Homologado pelo SAT.";
    AtualizarCupom(r.situacao);
    return r;
}

// Only a changed situation is written: a status the SAT does not settle leaves the coupon as it is.
void TSAT::AtualizarCupom(const std::string& situacao)
{
    const char* banco = tipoConexao_ == TTipoConexao::tcDBE ? TF_eDoc::kConexaoPDV : "Data_Base";
    try {
        // The update and its COMMIT form one PL/SQL block. Comparing SITUACAO with a null
        // parameter is never true, so an empty situation matches no row, and a repeated query with
        // the same situation writes nothing. NVL keeps an authorisation date that is already set.
        platform::db::WithQuery(banco, [&](Query& q) {
            for (const char* l : {"BEGIN",
                                  "  UPDATE TALVO_PDV.CUPOM SET SITUACAO = :SITUACAO, CHAVE_ACESSO = :CHAVE,",
                                  "         NUMERO_DOCUMENTO = :NUMERO, SERIE_NFE = :SERIE,",
                                  "         DATA_AUTORIZACAO = CASE WHEN :SITUACAO = 'A' THEN NVL(DATA_AUTORIZACAO,",
                                  "             TO_DATE(:DATA, 'DD/MM/YYYY HH24:MI:SS')) ELSE DATA_AUTORIZACAO END",
                                  "   WHERE SITUACAO <> :SITUACAO AND ID_CUPOM = :ID;",
                                  "  COMMIT;",
                                  "END;"})
                q.SQL().Add(l);
            // Keeps the digits only, so "14:05:09" and "140509" both end as "14:05:09". Fewer than
            // six digits give midnight, because the TO_DATE mask needs a full time.
            std::string hora;
            for (char c : FHoraEmissao)
                if (std::isdigit(static_cast<unsigned char>(c)))
                    hora += c;
            hora = hora.size() >= 6 ? hora.substr(0, 2) + ":" + hora.substr(2, 2) + ":" + hora.substr(4, 2) : "00:00:00";
            q.ParamByName("SITUACAO").SetValue(situacao.empty() ? Variant::Null() : Variant(situacao));
            q.ParamByName("CHAVE").SetValue(Variant(FChave));
            q.ParamByName("NUMERO").SetValue(FNumeroCupomConsulta.empty() ? Variant::Null() : Variant(FNumeroCupomConsulta));
            q.ParamByName("SERIE").SetValue(Variant(FSerie));
            q.ParamByName("DATA").SetValue(FDataEmissao.empty() ? Variant::Null() : Variant(FDataEmissao + " " + hora));
            q.ParamByName("ID").SetValue(Variant(platform::text::StrToFloat(FIdCupom)));
            q.ExecSQL();
        });
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Falha ao atualizar o cupom! ") + e.what());
    }
}

// Reports the outcome without touching the coupon row; the row becomes C when ConsultarCFeSAT
// later reads status 07000. On any other status r.situacao stays as initialised and the
// description carries the status code, so callers have to check the situation and not rely on an
// exception.
TRetornoManager TSAT::CancelarCFESAT(const std::string& Chave_Acesso, const std::string&)
{
    const std::string resposta = Post("/ManagerAPIWeb/nfce/cancela", U_CodificaTextoURL::CodificaTextoURL("chavenota=" + Chave_Acesso));
    ValidarExcecao(resposta);
    LerRetornoCancelamento(resposta);
    TRetornoManager r;
    r.id_documento = platform::text::StrToFloat(FIdCupom);
    if (FStat == "07000") {
        r.situacao = "C";
        r.descricaoRetorno = FDescricao;
    } else {
        r.descricaoRetorno = "\r Problema ao Cancelar CFe pelo SAT. \r" + FStat + ": " + FDescricao;
    }
    return r;
}

// In mode "E" the manager prints by itself and its reply is returned. In the other modes the
// manager answers with the address of a PDF, which is downloaded, printed from this machine and
// returned as the result.
std::string TSAT::ImprimirCFE(const std::string& chaveAcesso)
{
    try {
        const std::string chave = U_CodificaTextoURL::CodificaTextoURL(chaveAcesso);
        // The printer parameter is left out when no name is configured, rather than sent empty.
        if (FFormaImpressao == "E")
            return Get("/ManagerAPIWeb/nfce/imprime?ChaveNota=" + chave + "&Url=0&ModoImpressao=impressora" +
                       (FNomeImpressora.empty() ? "" : "&Impressora=" + U_CodificaTextoURL::CodificaTextoURL(FNomeImpressora)) +
                       "&quantidade=1");
        const std::string endereco = U_TALVO::TiraEspacos(Get("/ManagerAPIWeb/nfce/imprime?ChaveNota=" + chave +
                                                              "&Url=1&ModoImpressao=PDF"));
        // Only letters and digits of the key go into the file name, so a separator in it cannot
        // change the path below the temporary directory.
        std::string nome;
        for (char c : chaveAcesso)
            if (std::isalnum(static_cast<unsigned char>(c)))
                nome += c;
        const auto arquivo = std::filesystem::temp_directory_path() / (nome + ".pdf");
        F_SAT->IdHTTP1.DownloadToFile(endereco, arquivo);
        U_TALVO::ImprimeArquivo(arquivo.string());
        return endereco;
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
}
