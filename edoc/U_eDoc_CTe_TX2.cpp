#include "edoc/U_eDoc.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/os/Settings.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"

#include <array>

using platform::db::Query;
using platform::text::Variant;

namespace {

// The layouts of the CT-e text by its modal version: the old one, "3.00" and "4.00".
enum Leiaute : unsigned { Antigo = 1, V300 = 2, V400 = 4, Novos = V300 | V400, Todos = 7 };

Leiaute LeiauteDaVersao(const std::string& Versao)
{
    const std::string v = platform::text::Trim(Versao);
    return v == "4.00" ? V400 : v == "3.00" ? V300 : Antigo;
}

// One field of the main record: its expression per layout (empty: NULL in that arm).
struct Campo {
    std::string alias;
    std::array<std::string, 3> expressao;
};

Campo Em(const std::string& alias, const std::string& expressao, unsigned leiautes = Todos)
{
    Campo c{alias, {}};
    for (int i = 0; i < 3; ++i)
        if (leiautes & (1u << i))
            c.expressao[i] = expressao;
    return c;
}

Campo PorLeiaute(const std::string& alias, const std::string& antigo, const std::string& v300, const std::string& v400)
{
    return {alias, {antigo, v300, v400}};
}

std::string Valor(const std::string& coluna)
{
    return "TO_CHAR(" + coluna + ", 'FM999999999990.00')";
}

std::string Icms(const std::string& condicao, const std::string& expressao)
{
    return "CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND " + condicao + " THEN " + expressao + " END";
}

constexpr const char* kHomologacao = "'CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL'";

// A party's name outside production: the test-environment text in the old and 3.00 layouts, the
// sender's name in 4.00.
Campo NomeParte(const std::string& alias, const std::string& coluna, const std::string& condicao = {})
{
    const auto se = [&condicao](const std::string& e) {
        return condicao.empty() ? e : "CASE WHEN " + condicao + " THEN " + e + " END";
    };
    const std::string homologacao = se("DECODE(V.TIPO_AMBIENTE, 1, " + coluna + ", " + kHomologacao + ")");
    return PorLeiaute(alias, homologacao, homologacao,
                      se("DECODE(V.TIPO_AMBIENTE, 1, " + coluna + ", V.REMETENTE_RAZAO_SOCIAL)"));
}

// The fields of a party, each (alias, column suffix) read from the view's columns of the prefix;
// NomeTeste: its name carries the test-environment text.
void Parte(std::vector<Campo>& campos, const std::string& prefixo,
           std::initializer_list<std::pair<const char*, const char*>> lista, const std::string& condicao = {},
           bool NomeTeste = true)
{
    for (const auto& [alias, sufixo] : lista) {
        const std::string coluna = "V." + prefixo + "_" + sufixo;
        if (NomeTeste && std::string(sufixo) == "RAZAO_SOCIAL")
            campos.push_back(NomeParte(alias, coluna, condicao));
        else
            campos.push_back(Em(alias, condicao.empty() ? coluna : "CASE WHEN " + condicao + " THEN " + coluna + " END"));
    }
}

// The payer's ICMS indicator: 9 not a contributor, 2 exempt, 1 otherwise.
std::string IndicadorIEToma()
{
    std::string caso = "CASE V.TOMADOR_PAPEL";
    const std::pair<int, const char*> papeis[] = {
        {0, "REMETENTE"}, {1, "EXPEDIDOR"}, {2, "RECEBEDOR"}, {3, "DESTINATARIO"}, {4, "TOMADOR"}};
    for (const auto& [papel, prefixo] : papeis) {
        const std::string p = std::string("V.") + prefixo;
        caso += " WHEN " + std::to_string(papel) + " THEN CASE WHEN " + p + "_NAO_CONTRIBUINTE = 1 THEN 9 WHEN TRIM(" +
                p + "_IE) = 'ISENTO' THEN 2 ELSE 1 END";
    }
    return caso + " END";
}

std::vector<Campo> CamposTagsCTe()
{
    std::vector<Campo> c;
    const auto add = [&c](Campo campo) { c.push_back(std::move(campo)); };
    add(PorLeiaute("versao_2", "'2.00'", "V.VERSAO_MODAL", "V.VERSAO_MODAL"));
    add(Em("id_3", "'CTe' || V.CHAVE_ACESSO"));
    add(Em("cUF_5", "V.EMITENTE_UF_CODIGO_IBGE"));
    add(Em("cCT_6", "V.CCT"));
    add(Em("CFOP_7", "V.CFOP"));
    add(Em("natOp_8", "V.CFOP_DESCRICAO"));
    add(Em("forpag_9", "V.FORMA_PAGAMENTO", Antigo));
    add(Em("mod_10", "V.MODELO_DOCUMENTO_FISCAL"));
    add(Em("serie_11", "V.SERIE"));
    add(Em("nCT_12", "V.NUMERO_DOCUMENTO"));
    add(PorLeiaute("dhEmi_13", "V.DATA_EMISSAO_FORMATADA", "V.DATA_EMISSAO_FORMATADA || V.FUSO_HORARIO",
                   "V.DATA_EMISSAO_FORMATADA || V.FUSO_HORARIO"));
    add(Em("tpImp_14", "V.TIPO_IMPRESSAO"));
    add(Em("tpEmis_15", "V.FORMA_EMISSAO"));
    add(Em("cDV_16", "V.CHAVE_ACESSO_DV"));
    add(Em("tpAmb_17", "V.TIPO_AMBIENTE"));
    add(Em("tpCTE_18", "V.TIPO_CTE"));
    add(Em("chCTE_1414", "CASE WHEN V.TIPO_CTE = 1 THEN V.CHAVE_ACESSO_COMPLEMENTO END", V300));
    add(Em("procEmi_19", "V.PROCESSO_EMISSAO_CTE"));
    add(Em("verProc_20", "V.PROCESSO_EMISSAO_CTE_VERSAO"));
    add(Em("RefCTE_21", "V.CHAVE_ACESSO_REFERENCIADO", Antigo));
    add(Em("cMunEnv_672", "V.EMITENTE_CODIGO_MUNICIPIO"));
    add(Em("xMunEnv_673", "V.EMITENTE_MUNICIPIO"));
    add(Em("UFEnv_674", "V.EMITENTE_UF"));
    add(Em("modal_25", "V.MODAL"));
    add(Em("tpServ_26", "V.TIPO_SERVICO"));
    add(Em("cMunIni_27", "V.CODIGO_MUNICIPIO_INICIO"));
    add(Em("xMunIni_28", "V.MUNICIPIO_INICIO"));
    add(Em("UFini_29", "V.UF_INICIO"));
    add(Em("cMunFim_30", "V.CODIGO_MUNICIPIO_FIM"));
    add(Em("xMunFim_31", "V.MUNICIPIO_FIM"));
    add(Em("UFFim_32", "V.UF_FIM"));
    add(Em("retira_33", "V.RETIRA"));

    add(Em("indIEToma_1406", IndicadorIEToma(), Novos));
    add(Em("toma_36", "CASE WHEN V.TOMADOR_PAPEL BETWEEN 0 AND 3 THEN V.TOMADOR_PAPEL END"));
    add(Em("toma_38", "CASE WHEN V.TOMADOR_PAPEL = 4 THEN 4 END"));
    Parte(c, "TOMADOR",
          {{"cnpj_39", "CNPJ"}, {"cpf_40", "CPF"}, {"IE_41", "IE"}, {"xNome_42", "RAZAO_SOCIAL"},
           {"xFant_43", "NOME_FANTASIA"}, {"fone_44", "FONE"}, {"xlgr_46", "LOGRADOURO"}, {"nro_47", "NUMERO"},
           {"xcpl_48", "COMPLEMENTO"}, {"xBairro_49", "BAIRRO"}, {"cMun_50", "CODIGO_MUNICIPIO"},
           {"xMun_51", "MUNICIPIO"}, {"cep_52", "CEP"}, {"uf_53", "UF"}, {"cPais_54", "CODIGO_PAIS"},
           {"xPais_55", "PAIS"}, {"Email_601", "EMAIL"}},
          "V.TOMADOR_PAPEL = 4", false);

    add(Em("dhCont_602", "CASE WHEN V.CONTINGENCIA_DATA IS NOT NULL THEN TO_CHAR(V.CONTINGENCIA_DATA, 'YYYY-MM-DD') || "
                         "'T' || TO_CHAR(V.CONTINGENCIA_DATA, 'HH24:MI:SS') END"));
    add(Em("xJust_603", "V.CONTINGENCIA_JUSTIFICATIVA"));
    add(Em("xObs_87", "V.OBSERVACOES_GERAIS"));

    add(Em("cnpj_95", "V.EMITENTE_CNPJ"));
    add(Em("ie_96", "V.EMITENTE_IE"));
    add(NomeParte("xNome_97", "V.EMITENTE_RAZAO_SOCIAL"));
    add(Em("xFant_98", "V.EMITENTE_NOME_FANTASIA"));
    add(Em("xLgr_100", "V.EMITENTE_LOGRADOURO"));
    add(Em("nro_101", "V.EMITENTE_NUMERO"));
    add(Em("xCpl_102", "V.EMITENTE_COMPLEMENTO"));
    add(Em("xBairro_103", "V.EMITENTE_BAIRRO"));
    add(Em("cMun_104", "V.EMITENTE_CODIGO_MUNICIPIO"));
    add(Em("xMun_105", "V.EMITENTE_MUNICIPIO"));
    add(Em("cep_106", "V.EMITENTE_CEP"));
    add(Em("uf_107", "V.EMITENTE_UF"));
    add(Em("fone_110", "V.EMITENTE_FONE"));
    add(Em("CRT_1573", "V.REGIME_TRIBUTARIO", V400));

    Parte(c, "REMETENTE",
          {{"cnpj_112", "CNPJ"}, {"cpf_113", "CPF"}, {"ie_114", "IE"}, {"xNome_115", "RAZAO_SOCIAL"},
           {"xFant_116", "NOME_FANTASIA"}, {"fone_117", "FONE"}, {"xLgr_119", "LOGRADOURO"}, {"nro_120", "NUMERO"},
           {"xCpl_121", "COMPLEMENTO"}, {"xBairro_122", "BAIRRO"}, {"cMun_123", "CODIGO_MUNICIPIO"},
           {"xMun_124", "MUNICIPIO"}, {"cep_125", "CEP"}, {"uf_126", "UF"}, {"cPais_127", "CODIGO_PAIS"},
           {"xPais_128", "PAIS"}, {"email_604", "EMAIL"}});
    const auto parteComDocumento = [](const std::string& p) {
        return "(V." + p + "_CNPJ IS NOT NULL OR V." + p + "_CPF IS NOT NULL)";
    };
    Parte(c, "EXPEDIDOR",
          {{"cnpj_165", "CNPJ"}, {"cpf_166", "CPF"}, {"ie_167", "IE"}, {"xNome_168", "RAZAO_SOCIAL"},
           {"fone_169", "FONE"}, {"xLgr_171", "LOGRADOURO"}, {"nro_172", "NUMERO"}, {"xCpl_173", "COMPLEMENTO"},
           {"xBairro_174", "BAIRRO"}, {"cMun_175", "CODIGO_MUNICIPIO"}, {"xMun_176", "MUNICIPIO"}, {"CEP_177", "CEP"},
           {"UF_178", "UF"}, {"cpais_179", "CODIGO_PAIS"}, {"xPais_180", "PAIS"}},
          parteComDocumento("EXPEDIDOR"));
    Parte(c, "RECEBEDOR",
          {{"cnpj_182", "CNPJ"}, {"cpf_183", "CPF"}, {"ie_184", "IE"}, {"xNome_185", "RAZAO_SOCIAL"},
           {"fone_186", "FONE"}, {"xLgr_188", "LOGRADOURO"}, {"nro_189", "NUMERO"}, {"xCpl_190", "COMPLEMENTO"},
           {"xBairro_191", "BAIRRO"}, {"cMun_192", "CODIGO_MUNICIPIO"}, {"xMun_193", "MUNICIPIO"}, {"CEP_194", "CEP"},
           {"UF_195", "UF"}, {"cpais_196", "CODIGO_PAIS"}, {"xPais_197", "PAIS"}},
          parteComDocumento("RECEBEDOR"));
    Parte(c, "DESTINATARIO",
          {{"cnpj_199", "CNPJ"}, {"cpf_200", "CPF"}, {"ie_201", "IE"}, {"xNome_202", "RAZAO_SOCIAL"},
           {"fone_203", "FONE"}, {"isuf_204", "SUFRAMA"}, {"xLgr_206", "LOGRADOURO"}, {"nro_207", "NUMERO"},
           {"xCpl_208", "COMPLEMENTO"}, {"xBairro_209", "BAIRRO"}, {"cMun_210", "CODIGO_MUNICIPIO"},
           {"xMun_211", "MUNICIPIO"}, {"cep_212", "CEP"}, {"uf_213", "UF"}, {"cPais_214", "CODIGO_PAIS"},
           {"xPais_215", "PAIS"}, {"email_608", "EMAIL"}});

    const std::pair<const char*, const char*> retirada[] = {
        {"cnpj_217", "TALVO.SO_NUMERO(V.RETIRADA_CNPJ)"}, {"xNome_219", "V.RETIRADA_NOME"},
        {"xLgr_220", "V.RETIRADA_LOGRADOURO"},            {"nro_221", "V.RETIRADA_NUMERO"},
        {"xBairro_223", "V.RETIRADA_BAIRRO"},             {"cMun_224", "V.RETIRADA_CODIGO_MUNICIPIO"},
        {"xMun_225", "V.RETIRADA_MUNICIPIO"},             {"uf_226", "V.RETIRADA_UF"}};
    for (const auto& [alias, coluna] : retirada)
        add(Em(alias, std::string("CASE WHEN NVL(V.RETIRADA_DIFERENTE, 0) = 1 THEN ") + coluna + " END", Antigo));

    add(Em("vTPrest_228", Valor("V.VALOR_PRESTACAO_SERVICO_TOTAL")));
    add(Em("vRec_229", Valor("V.VALOR_PRESTACAO_SERV_RECEBER")));

    const std::string bc = Valor("V.ICMS_BASE_CALCULO"), aliq = Valor("V.ICMS_ALIQUOTA"),
                      vicms = Valor("V.ICMS_VALOR"), red = Valor("V.ICMS_REDUCAO_BASE"),
                      deson = Valor("V.VALOR_DESONERACAO_ICMS"), benef = "V.CODIGO_BENEFICIO_ICMS";
    const std::string cst00 = "V.ICMS_CST = '00'", cst20 = "V.ICMS_CST = '20'",
                      cst45 = "V.ICMS_CST IN ('40', '41', '45', '51')",
                      cst60 = "V.ICMS_CST = '60'", cst90 = "V.ICMS_CST = '90' AND V.UF_INICIO = V.EMITENTE_UF",
                      cst90outra = "V.ICMS_CST = '90' AND NVL(V.UF_INICIO, ' ') <> NVL(V.EMITENTE_UF, ' ')";
    add(Em("cst_609", Icms(cst00, "V.ICMS_CST")));
    add(Em("vBC_610", Icms(cst00, bc)));
    add(Em("pICMS_611", Icms(cst00, aliq)));
    add(Em("vICMS_612", Icms(cst00, vicms)));
    add(Em("cst_613", Icms(cst20, "V.ICMS_CST")));
    add(Em("pRedBC_614", Icms(cst20, red)));
    add(Em("vBC_615", Icms(cst20, bc)));
    add(Em("pICMS_616", Icms(cst20, aliq)));
    add(Em("vICMS_617", Icms(cst20, vicms)));
    add(Em("vICMSDeson_522", Icms(cst20, deson), Novos));
    add(Em("cBenef_523", Icms(cst20, benef), Novos));
    add(Em("cst_618", Icms(cst45, "V.ICMS_CST")));
    add(Em("vICMSDeson_524", Icms(cst45, deson), Novos));
    add(Em("cBenef_525", Icms(cst45, benef), Novos));
    add(Em("cst_619", Icms(cst60, "V.ICMS_CST")));
    add(Em("vBCSTRet_620", Icms(cst60, bc)));
    add(Em("vICMSSTRet_621", Icms(cst60, vicms)));
    add(Em("pICMSSTRet_622", Icms(cst60, aliq)));
    add(Em("vICMSDeson_526", Icms(cst60, deson), Novos));
    add(Em("cBenef_527", Icms(cst60, benef), Novos));
    add(Em("cst_624", Icms(cst90, "V.ICMS_CST")));
    add(Em("pRedBC_625", Icms(cst90, red)));
    add(Em("vBC_626", Icms(cst90, bc)));
    add(Em("pICMS_627", Icms(cst90, aliq)));
    add(Em("vICMS_628", Icms(cst90, vicms)));
    add(Em("vICMSDeson_528", Icms(cst90, deson), Novos));
    add(Em("cBenef_529", Icms(cst90, benef), Novos));
    add(Em("cst_630", Icms(cst90outra, "V.ICMS_CST")));
    add(Em("pRedBCOutraUF_631", Icms(cst90outra, red)));
    add(Em("vBCOutraUF_632", Icms(cst90outra, bc)));
    add(Em("pICMSOutraUF_633", Icms(cst90outra, aliq)));
    add(Em("vICMSOutraUF_634", Icms(cst90outra, vicms)));
    add(Em("vICMSDeson_530", Icms(cst90outra, deson), Novos));
    add(Em("cBenef_531", Icms(cst90outra, benef), Novos));
    add(Em("indSN_635", "CASE WHEN V.ICMS_SIMPLES_NACIONAL = 1 THEN 1 END"));

    add(Em("infAdFisco_267", "V.OBSERVACOES_FISCO"));
    const std::string normalOuSubstituto = "V.TIPO_CTE IN (0, 3)";
    const auto seNormal = [&](const std::string& e) { return "CASE WHEN " + normalOuSubstituto + " THEN " + e + " END"; };
    add(Em("vCarga_671", seNormal(Valor("V.VALOR_TOTAL_CARGA"))));
    add(Em("proPred_271", seNormal("V.PRODUTO_PREDOMINANTE")));
    add(Em("versaoModal_636", seNormal("V.VERSAO_MODAL")));
    add(Em("nfat_637", seNormal("V.NUMERO_DOCUMENTO")));
    add(Em("vOrig_638", seNormal(Valor("V.VALOR_PRESTACAO_SERVICO_TOTAL"))));
    add(Em("vDesc_639", "NULL"));
    add(Em("vLiq_640", seNormal(Valor("V.VALOR_PRESTACAO_SERVICO_TOTAL"))));

    const auto substituto = [](const std::string& e, const std::string& condicao = "1 = 1") {
        return "CASE WHEN V.TIPO_CTE = 3 AND " + condicao + " THEN " + e + " END";
    };
    const std::string contribuinte = "NVL(V.CTESUB_TOMADOR_ICMS, 0) = 1";
    add(Em("chcte_452", substituto("V.CHAVE_ACESSO_SUBSTITUIDO")));
    add(Em("indAlteraToma_1412",
           substituto("1", "EXISTS (SELECT 1 FROM TALVO_FIS.CTE S WHERE S.CHAVE_ACESSO = V.CHAVE_ACESSO_SUBSTITUIDO AND "
                           "(NVL(S.TOMADOR_PAPEL, -1) <> NVL(V.TOMADOR_PAPEL, -1) OR "
                           "NVL(S.TOMADOR_ID_ENTIDADE, -1) <> NVL(V.TOMADOR_ID_ENTIDADE, -1)))"),
           V400));
    add(Em("refNFe_454", substituto("V.CTESUB_REF_NFE", contribuinte)));
    add(Em("refCTe_463", substituto("V.CTESUB_REF_CTE", contribuinte), Antigo | V300));
    add(Em("cnpj_456", substituto("V.CTESUB_CNPJ", contribuinte)));
    add(Em("mod_457", substituto("V.CTESUB_MODELO", contribuinte)));
    add(Em("serie_458", substituto("V.CTESUB_SERIE", contribuinte)));
    add(Em("nro_460", substituto("V.CTESUB_NUMERO", contribuinte)));
    add(Em("valor_461", substituto(Valor("V.CTESUB_VALOR"), contribuinte)));
    add(Em("dEmi_462", substituto("TO_CHAR(V.CTESUB_DATA_EMISSAO, 'YYYY-MM-DD')", contribuinte)));
    add(Em("refCTeAnu_465", substituto("V.CTESUB_REF_CTE_ANULACAO", "NVL(V.CTESUB_TOMADOR_ICMS, 0) <> 1"), Antigo));
    add(Em("chCTe_509", "CASE WHEN V.TIPO_CTE = 2 THEN V.CHAVE_ACESSO_ANULADO END", Antigo | V300));
    add(Em("dEmi_510", "CASE WHEN V.TIPO_CTE = 2 THEN TO_CHAR(V.DATA_EMISSAO_ANULACAO, 'YYYY-MM-DD') END", Antigo | V300));

    add(Em("rntrc_305", seNormal("V.RNTRC")));
    add(Em("dPrev_306", "TO_CHAR(V.DATA_PREVISTA_ENTREGA, 'YYYY-MM-DD')", Antigo));
    add(Em("lota_307", "V.LOTACAO", Antigo));
    add(Em("CIOT_1001", "V.CIOT", Antigo));
    // The old layout's road modal also names the complemented key and its first driver; the
    // later layouts send the drivers only as observations.
    add(Em("chave_467", "CASE WHEN V.TIPO_CTE = 1 THEN V.CHAVE_ACESSO_COMPLEMENTO END", Antigo));
    const std::string primeiroMotorista =
        " FROM TALVO_FIS.CTE_MOTORISTA M WHERE M.ID_CTE_MOTORISTA = (SELECT MIN(M2.ID_CTE_MOTORISTA)"
        " FROM TALVO_FIS.CTE_MOTORISTA M2 WHERE M2.ID_CTE = V.ID_CTE))";
    add(Em("xNome_354", "(SELECT M.NOME" + primeiroMotorista, Antigo));
    add(Em("cpf_355", "(SELECT LPAD(TALVO.SO_NUMERO(M.CPF), 11, '0')" + primeiroMotorista, Antigo));

    const auto interestadual = [&](const std::string& coluna) {
        return "CASE WHEN NVL(V.ICMS_UF_FIM_ALIQUOTA, 0) > 0 THEN " + Valor(coluna) + " END";
    };
    const std::pair<const char*, const char*> partilha[] = {
        {"vBCUFFim_676", "V.ICMS_UF_FIM_BASE"},         {"pICMSUFFim_677", "V.ICMS_UF_FIM_ALIQUOTA"},
        {"pICMSInter_678", "V.ICMS_INTER_ALIQUOTA"},    {"pICMSInterPart_679", "V.ICMS_INTER_PARTILHA"},
        {"vICMSUFFim_680", "V.ICMS_UF_FIM_VALOR"},      {"vICMSUFIni_681", "V.ICMS_UF_INI_VALOR"},
        {"pFCPUFFim_682", "V.FCP_UF_FIM_ALIQUOTA"},     {"vFCPUFFim_683", "V.FCP_UF_FIM_VALOR"}};
    for (const auto& [alias, coluna] : partilha)
        add(Em(alias, interestadual(coluna)));

    add(Em("CNPJ_471", "P.CNPJ_RESP_TECNICO"));
    add(Em("xContato_472", "P.NOME_RESP_TECNICO"));
    add(Em("email_473", "P.EMAIL_RESP_TECNICO"));
    add(Em("fone_474", "P.FONE_RESP_TECNICO"));
    add(Em("idCSRT_475", "CASE WHEN :hashCSRT IS NOT NULL THEN P.ID_CSRT_RESP_TECNICO END"));
    add(Em("hashCSRT_476", ":hashCSRT"));
    return c;
}

std::string ArmaTagsCTe(const std::vector<Campo>& campos, int arma)
{
    static const char* condicoes[] = {"NVL(TRIM(V.VERSAO_MODAL), ' ') NOT IN ('3.00', '4.00')",
                                      "TRIM(V.VERSAO_MODAL) = '3.00'", "TRIM(V.VERSAO_MODAL) = '4.00'"};
    std::string sql = "SELECT ";
    for (const auto& c : campos)
        sql += (c.expressao[arma].empty() ? std::string("NULL") : c.expressao[arma]) + " \"" + c.alias + "\",\n       ";
    sql += std::string("V.ID_CTE id_cte /* ") + U_eDoc::kChaveSemTag + " */\n";
    sql += "  FROM TALVO_FIS.V_CTE V\n";
    sql += "  JOIN TALVO_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = V.CODIGO_EMPRESA\n";
    sql += " WHERE V.ID_CTE = :id_cte\n";
    sql += std::string("   AND ") + condicoes[arma];
    return sql;
}

const std::string kDocumentos =
    "  FROM TALVO_FIS.CTE_DOCUMENTO D\n"
    "  JOIN TALVO_FIS.CTE C ON C.ID_CTE = D.ID_CTE\n"
    " WHERE D.ID_CTE = :id_cte\n";

// Paper notes and NF-e share the query; the model decides the words. In the old layout a paper
// note picked up elsewhere than at its sender names the pickup place.
std::string SqlTagsCTeInfNFe(bool Antigo)
{
    std::string sql = "SELECT CASE WHEN D.MODELO <> 55 THEN TO_CHAR(D.MODELO, 'FM00') END \"mod_605\",\n"
                      "       CASE WHEN D.MODELO <> 55 THEN D.SERIE END \"serie_132\",\n"
                      "       CASE WHEN D.MODELO <> 55 THEN D.NUMERO END \"nDoc_133\",\n"
                      "       CASE WHEN D.MODELO <> 55 THEN TO_CHAR(D.DATA_EMISSAO, 'YYYY-MM-DD') END \"dEmi_134\",\n";
    const std::pair<const char*, const char*> valores[] = {
        {"vBC_135", "D.VALOR_BASE_ICMS"}, {"vICMS_136", "D.VALOR_ICMS"}, {"vBCST_137", "D.VALOR_BASE_ICMS_ST"},
        {"vST_138", "D.VALOR_ICMS_ST"},   {"vProd_139", "D.VALOR_PRODUTOS"}, {"vNF_140", "D.VALOR_DOCUMENTO"}};
    for (const auto& [tag, coluna] : valores)
        sql += std::string("       CASE WHEN D.MODELO <> 55 THEN TO_CHAR(") + coluna + ", 'FM999999999990.00') END \"" +
               tag + "\",\n";
    sql += "       CASE WHEN D.MODELO <> 55 THEN D.CFOP END \"nCFOP_141\",\n";
    if (Antigo) {
        const std::pair<const char*, const char*> retirada[] = {
            {"cnpj_145", "TALVO.SO_NUMERO(D.RETIRADA_CNPJ)"}, {"xNome_147", "D.RETIRADA_NOME"},
            {"xLgr_148", "D.RETIRADA_LOGRADOURO"},            {"nro_149", "D.RETIRADA_NUMERO"},
            {"xBairro_151", "D.RETIRADA_BAIRRO"},             {"cMun_152", "D.RETIRADA_CODIGO_MUNICIPIO"},
            {"xMun_153", "D.RETIRADA_MUNICIPIO"},             {"uf_154", "D.RETIRADA_UF"}};
        for (const auto& [tag, coluna] : retirada)
            sql += std::string("       CASE WHEN D.MODELO <> 55 AND NVL(D.RETIRADA_DIFERENTE, 0) = 1 THEN ") + coluna +
                   " END \"" + tag + "\",\n";
    }
    return sql +
           "       CASE WHEN D.MODELO = 55 THEN D.CHAVE_ACESSO END \"chave_156\",\n"
           "       CASE WHEN D.MODELO = 55 THEN D.PIN END \"pin_157\",\n"
           "       D.ID_CTE_DOCUMENTO /* Chave */\n" +
           kDocumentos +
           "   AND D.MODELO IN (1, 4, 55)\n"
           "   AND C.TIPO_CTE NOT IN (1, 2)\n"
           "   AND C.TIPO_SERVICO NOT IN (3, 4)\n"
           " ORDER BY D.ID_CTE_DOCUMENTO";
}

const std::string SqlTagsCTeInfOutros =
    "SELECT TO_CHAR(D.MODELO, 'FM00') \"tpDoc_159\",\n"
    "       CASE WHEN D.MODELO = 99 THEN 'Outros' END \"descOutros_160\",\n"
    "       D.NUMERO \"nDoc_161\",\n"
    "       TO_CHAR(D.DATA_EMISSAO, 'YYYY-MM-DD') \"dEmi_162\",\n"
    "       TO_CHAR(D.VALOR_DOCUMENTO, 'FM999999999990.00') \"vDocFisc_163\",\n"
    "       TO_CHAR(D.DATA_PREVISTA, 'YYYY-MM-DD') \"dPrev_801\",\n"
    "       D.ID_CTE_DOCUMENTO /* Chave */\n" +
    kDocumentos +
    "   AND D.MODELO IN (0, 10, 99)\n"
    "   AND C.TIPO_CTE <> 1\n"
    "   AND C.TIPO_SERVICO NOT IN (3, 4)\n"
    " ORDER BY D.ID_CTE_DOCUMENTO";

const std::string SqlTagsCTeCompPrest =
    "SELECT SUBSTR(M.NOME, 1, 15) \"xNome_231\",\n"
    "       TO_CHAR(S.VALOR, 'FM999999999990.00') \"vComp_232\",\n"
    "       S.ID_CTE_SERVICO_COMPONENTE /* Chave */\n"
    "  FROM TALVO_FIS.CTE_SERVICO_COMPONENTE S\n"
    "  JOIN TALVO_FIS.CTE C ON C.ID_CTE = S.ID_CTE\n"
    "  LEFT JOIN TALVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = S.CODIGO_MATERIAL\n"
    " WHERE S.ID_CTE = :id_cte\n"
    "   AND C.TIPO_CTE <> 1\n"
    " ORDER BY S.ID_CTE_SERVICO_COMPONENTE";

const std::string SqlTagsCTeCarga =
    "SELECT G.CODIGO_UNIDADE \"cUnid_274\",\n"
    "       NVL(T.DESCRICAO, TO_CHAR(G.TIPO_MEDIDA)) \"tpMed_275\",\n"
    "       TO_CHAR(G.QUANTIDADE, 'FM99999999990.0000') \"qCarga_276\",\n"
    "       G.ID_CTE_CARGA /* Chave */\n"
    "  FROM TALVO_FIS.CTE_CARGA G\n"
    "  JOIN TALVO_FIS.CTE C ON C.ID_CTE = G.ID_CTE\n"
    "  LEFT JOIN TALVO_FIS.V_CTE_TIPO_MEDIDA T ON T.CODIGO = G.TIPO_MEDIDA\n"
    " WHERE G.ID_CTE = :id_cte\n"
    "   AND C.TIPO_CTE IN (0, 3)\n"
    " ORDER BY G.ID_CTE_CARGA";

const std::string SqlTagsCTeSeguro =
    "SELECT S.RESPONSAVEL_SEGURO \"respSeg_299\",\n"
    "       S.NOME_SEGURADORA \"xSeg_300\",\n"
    "       S.NUMERO_APOLICE \"nApol_301\",\n"
    "       CASE WHEN C.TIPO_CTE = 0 THEN S.NUMERO_AVERBACAO END \"nAver_302\",\n"
    "       CASE WHEN NVL(S.VALOR_CARGA, 0) <> 0 THEN TO_CHAR(S.VALOR_CARGA, 'FM999999999990.00') END \"vCarga_675\",\n"
    "       S.ID_CTE_SEGURO /* Chave */\n"
    "  FROM TALVO_FIS.CTE_SEGURO S\n"
    "  JOIN TALVO_FIS.CTE C ON C.ID_CTE = S.ID_CTE\n"
    " WHERE S.ID_CTE = :id_cte\n"
    "   AND C.TIPO_CTE IN (0, 3)\n"
    " ORDER BY S.ID_CTE_SEGURO";

// The previous documents' keys: of the CT-e's trip order, else of the loose CT-e.
const std::string kChavesAnteriores =
    "SELECT PD.CHAVE_ACESSO, VP.EMISSOR_DOC_ANTERIOR_PAPEL PAPEL, C.ID_CTE, C.TIPO_SERVICO, PD.ID_VIAGEM_PEDIDO_DOCANTERIOR ORDEM\n"
    "  FROM TALVO_FIS.CTE C\n"
    "  JOIN TALVO_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO\n"
    "  JOIN TALVO_FIS.VIAGEM_PEDIDO_DOCANTERIOR PD ON PD.ID_CTE_VIAGEM_PEDIDO = VP.ID_CTE_VIAGEM_PEDIDO\n"
    " WHERE C.ID_CTE = :id_cte\n"
    "UNION ALL\n"
    "SELECT DA.CHAVE_ACESSO, DA.EMISSOR_DOC_ANTERIOR_PAPEL, C.ID_CTE, C.TIPO_SERVICO, DA.ID_CTE_DOCANTERIOR\n"
    "  FROM TALVO_FIS.CTE C\n"
    "  JOIN TALVO_FIS.CTE_DOCANTERIOR DA ON DA.ID_CTE = C.ID_CTE\n"
    " WHERE C.ID_CTE = :id_cte\n"
    "   AND C.ID_CTE_VIAGEM_PEDIDO IS NULL";

// The issuer by its role, a party of the CT-e; without a role, the entity of the key's CNPJ.
const std::string SqlCTeDocAnteeriorEmissor =
    "SELECT DISTINCT NVL(CASE A.PAPEL WHEN 0 THEN V.REMETENTE_CNPJ WHEN 1 THEN V.EXPEDIDOR_CNPJ\n"
    "                       WHEN 2 THEN V.RECEBEDOR_CNPJ WHEN 3 THEN V.DESTINATARIO_CNPJ WHEN 4 THEN V.TOMADOR_CNPJ END,\n"
    "                  CASE WHEN A.PAPEL IS NULL THEN TALVO.SO_NUMERO(E.CPF_CNPJ) END) \"CNPJ_284\",\n"
    "       CASE A.PAPEL WHEN 0 THEN V.REMETENTE_IE WHEN 1 THEN V.EXPEDIDOR_IE WHEN 2 THEN V.RECEBEDOR_IE\n"
    "                    WHEN 3 THEN V.DESTINATARIO_IE WHEN 4 THEN V.TOMADOR_IE ELSE E.RG_INSCRICAO END \"IE_286\",\n"
    "       CASE A.PAPEL WHEN 0 THEN V.REMETENTE_UF WHEN 1 THEN V.EXPEDIDOR_UF WHEN 2 THEN V.RECEBEDOR_UF\n"
    "                    WHEN 3 THEN V.DESTINATARIO_UF WHEN 4 THEN V.TOMADOR_UF ELSE E.UF END \"UF_287\",\n"
    "       CASE A.PAPEL WHEN 0 THEN V.REMETENTE_RAZAO_SOCIAL WHEN 1 THEN V.EXPEDIDOR_RAZAO_SOCIAL\n"
    "                    WHEN 2 THEN V.RECEBEDOR_RAZAO_SOCIAL WHEN 3 THEN V.DESTINATARIO_RAZAO_SOCIAL\n"
    "                    WHEN 4 THEN V.TOMADOR_RAZAO_SOCIAL ELSE E.NOME END \"xNome_288\",\n"
    "       A.ID_CTE /* Chave */\n"
    "  FROM (" + kChavesAnteriores + ") A\n"
    "  JOIN TALVO_FIS.V_CTE V ON V.ID_CTE = A.ID_CTE\n"
    "  LEFT JOIN TALVO_VEN.ENTIDADE E ON A.PAPEL IS NULL\n"
    "        AND TALVO.SO_NUMERO(E.CPF_CNPJ) = SUBSTR(A.CHAVE_ACESSO, 7, 14)\n"
    " WHERE A.TIPO_SERVICO NOT IN (3, 4)\n"
    "   AND (A.PAPEL IS NOT NULL OR E.ID_ENTIDADE IS NOT NULL)";

std::string SqlChaves(const char* alias, const char* servico)
{
    return std::string("SELECT A.CHAVE_ACESSO \"") + alias + "\",\n"
           "       A.ID_CTE /* Chave */\n"
           "  FROM (" + kChavesAnteriores + ") A\n"
           " WHERE A.TIPO_SERVICO " + servico + "\n"
           " ORDER BY A.ORDEM";
}

// The previous keys of a service other than 3 and 4, and of a multimodal one (4).
std::string SqlCteDocAnterior() { return SqlChaves("chCTe_1410", "NOT IN (3, 4)"); }
std::string SqlTagsCTeDocMultimodal() { return SqlChaves("ChCTeMultimodal_1415", "= 4"); }

const std::string SqlTagsCTeComplemento =
    "SELECT K.CHAVE_ACESSO \"chave_467\",\n"
    "       NULL \"chCTE_1414\",\n"
    "       K.ID_CTE_COMPLEMENTO id_cte_complemento\n"
    "  FROM TALVO_FIS.CTE_COMPLEMENTO K\n"
    "  JOIN TALVO_FIS.CTE C ON C.ID_CTE = K.ID_CTE\n"
    " WHERE K.ID_CTE = :id_cte\n"
    "   AND C.TIPO_CTE = 1\n";

const std::string SqlTagsCTeComplementoCompPrest =
    "SELECT N.NOME \"xNome_471\",\n"
    "       TO_CHAR(N.VALOR, 'FM999999999990.00') \"vComp_472\",\n"
    "       N.ID_CTE_COMPLEMENTO_COMPONENTE /* Chave */\n"
    "  FROM TALVO_FIS.CTE_COMPLEMENTO_COMPONENTE N\n"
    " WHERE N.ID_CTE_COMPLEMENTO = :id_cte_complemento\n"
    " ORDER BY N.ID_CTE_COMPLEMENTO_COMPONENTE";

const std::string SqlTagsCTeValePedagio =
    "SELECT LPAD(TALVO.SO_NUMERO(P.CNPJ_FORNECEDOR), 14, '0') \"CNPJForn_1002\",\n"
    "       P.NUMERO_COMPRA \"nCompra_1003\",\n"
    "       TALVO.SO_NUMERO(P.CNPJ_PAGADOR) \"CNPJPg_1004\",\n"
    "       P.ID_CTE_VALE_PEDAGIO /* Chave */\n"
    "  FROM TALVO_FIS.CTE_VALE_PEDAGIO P\n"
    "  JOIN TALVO_FIS.CTE C ON C.ID_CTE = P.ID_CTE\n"
    " WHERE P.ID_CTE = :id_cte\n"
    "   AND C.TIPO_CTE IN (0, 3)\n"
    " ORDER BY P.ID_CTE_VALE_PEDAGIO";

const std::string SqlTagsCTeVeiculosAntigo =
    "SELECT * FROM (\n"
    "SELECT V.CODIGO_INTERNO \"cInt_332\",\n"
    "       LPAD(V.RENAVAM, 9, '0') \"renavam_333\",\n"
    "       V.PLACA \"placa_334\",\n"
    "       V.TARA \"tara_335\",\n"
    "       NVL(V.CAPACIDADE_KG, 0) \"capKG_336\",\n"
    "       NVL(V.CAPACIDADE_M3, 0) \"capM3_337\",\n"
    "       V.TIPO_PROPRIEDADE_VEICULO \"tpProp_338\",\n"
    "       CASE WHEN NVL(V.TIPO_RODADO, '00') = '00' THEN 1 ELSE 0 END \"tpVeic_339\",\n"
    "       V.TIPO_RODADO \"tpRod_340\",\n"
    "       NVL(V.TIPO_CARROCERIA, '00') \"tpCar_341\",\n"
    "       V.UF \"uf_342\",\n"
    "       CASE WHEN V.TIPO_PROPRIEDADE_VEICULO = 'T' AND V.PROPRIETARIO_TIPO_PESSOA = 'F'\n"
    "            THEN LPAD(TALVO.SO_NUMERO(V.PROPRIETARIO_CPF_CNPJ), 11, '0') END \"CPF_344\",\n"
    "       CASE WHEN V.TIPO_PROPRIEDADE_VEICULO = 'T' AND V.PROPRIETARIO_TIPO_PESSOA = 'J'\n"
    "            THEN LPAD(TALVO.SO_NUMERO(V.PROPRIETARIO_CPF_CNPJ), 14, '0') END \"CNPJ_345\",\n"
    "       CASE WHEN V.TIPO_PROPRIEDADE_VEICULO = 'T' THEN LPAD(V.PROPRIETARIO_RNTRC, 8, '0') END \"RNTRC_346\",\n"
    "       CASE WHEN V.TIPO_PROPRIEDADE_VEICULO = 'T' THEN V.PROPRIETARIO_NOME END \"xNome_347\",\n"
    "       CASE WHEN V.TIPO_PROPRIEDADE_VEICULO = 'T' THEN DECODE(TRIM(V.PROPRIETARIO_IE), 'ISENTO', 'ISENTO',\n"
    "            TALVO.SO_NUMERO(V.PROPRIETARIO_IE)) END \"IE_348\",\n"
    "       CASE WHEN V.TIPO_PROPRIEDADE_VEICULO = 'T' THEN V.PROPRIETARIO_UF END \"UF_349\",\n"
    "       CASE WHEN V.TIPO_PROPRIEDADE_VEICULO = 'T' THEN 2 END \"tpProp_350\",\n"
    "       V.ID_CTE_VEICULO /* Chave */\n"
    "  FROM TALVO_FIS.CTE_VEICULO V\n"
    " WHERE V.ID_CTE = :id_cte\n"
    "   AND ROWNUM <= 4)\n"
    " ORDER BY \"tpVeic_339\" DESC";

const std::string SqlTagsCTeVeiculosNovo =
    "SELECT 'PLACA' \"xCampo_89\", V.PLACA \"xTexto_90\", V.ID_CTE_VEICULO /* Chave */\n"
    "  FROM (SELECT V.PLACA, V.ID_CTE_VEICULO,\n"
    "               CASE WHEN NVL(V.TIPO_RODADO, '00') = '00' THEN 1 ELSE 0 END TIPO\n"
    "          FROM TALVO_FIS.CTE_VEICULO V\n"
    "         WHERE V.ID_CTE = :id_cte\n"
    "           AND ROWNUM <= 4) V\n"
    " ORDER BY V.TIPO DESC";

const std::string SqlTagsCTeMotoristasAntigo =
    "SELECT M.NOME \"xNome_354\",\n"
    "       LPAD(TALVO.SO_NUMERO(M.CPF), 11, '0') \"CPF_355\",\n"
    "       M.ID_CTE_MOTORISTA /* Chave */\n"
    "  FROM TALVO_FIS.CTE_MOTORISTA M\n"
    " WHERE M.ID_CTE = :id_cte\n"
    " ORDER BY M.ID_CTE_MOTORISTA";

const std::string SqlTagsCTeMotoristasNovo =
    "SELECT 'MOTORISTA' \"xCampo_89\",\n"
    "       M.NOME \"xTexto_90\",\n"
    "       M.ID_CTE_MOTORISTA /* Chave */\n"
    "  FROM TALVO_FIS.CTE_MOTORISTA M\n"
    " WHERE M.ID_CTE = :id_cte\n"
    " ORDER BY M.ID_CTE_MOTORISTA";

// The billing e-mails of the party that pays the freight.
const std::string SqlEnvEmail =
    "SELECT DECODE(C.TOMADOR_PAPEL, 0, 'Remetente', 1, 'Expedidor', 2, 'Recebedor', 3, 'Destinatario',\n"
    "              'Tomador') ENTIDADE, E.ID_ENTIDADE, E.NOME, M.EMAIL\n"
    "  FROM TALVO_FIS.CTE C\n"
    "  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = DECODE(C.TOMADOR_PAPEL, 0, C.REMETENTE_ID_ENTIDADE,\n"
    "       1, C.EXPEDIDOR_ID_ENTIDADE, 2, C.RECEBEDOR_ID_ENTIDADE, 3, C.DESTINATARIO_ID_ENTIDADE,\n"
    "       C.TOMADOR_ID_ENTIDADE)\n"
    "  LEFT JOIN TALVO_VEN.ENTIDADE_EMAIL M ON M.ID_ENTIDADE = E.ID_ENTIDADE AND M.TIPO_MAIL = 'FA'\n"
    " WHERE C.ID_CTE = :ID_CTE\n"
    " ORDER BY M.ID_ENTIDADE_EMAIL";

void Abre(Query& q, const std::string& sql, const std::vector<std::pair<std::string, Variant>>& parametros)
{
    q.Close();
    q.SQL().Clear();
    q.SQL().Add(sql);
    for (const auto& [nome, valor] : parametros)
        q.ParamByName(nome).SetValue(valor);
    q.Open();
}

// Each row as a block; the words of a vehicle or driver row with an observation field are ObsCont.
void Blocos(std::vector<std::string>& Lista, Query& q, const std::string& abre, const std::string& fecha)
{
    for (; !q.Eof(); q.Next()) {
        const auto* obs = q.FindField("xCampo_89");
        const bool observacao = obs && !obs->IsNull();
        Lista.push_back(observacao ? "incluirObsCont" : abre);
        U_eDoc::incluirCamposTX2(Lista, q);
        Lista.push_back(observacao ? "salvarObsCont" : fecha);
    }
}

}

void TF_eDoc::incluirGruposCTe(std::vector<std::string>& Lista, int id_cte, const std::string& versao)
{
    const Leiaute leiaute = LeiauteDaVersao(versao);
    const bool antigo = leiaute == Antigo;
    const std::vector<std::pair<std::string, Variant>> id = {{"id_cte", Variant(id_cte)}};
    const auto grupo = [&](Query& q, const std::string& sql, const char* abre, const char* fecha) {
        Abre(q, sql, id);
        Blocos(Lista, q, abre, fecha);
        q.Close();
    };
    Abre(Q_TagsCTeInfNFe, SqlTagsCTeInfNFe(antigo), id);
    for (; !Q_TagsCTeInfNFe.Eof(); Q_TagsCTeInfNFe.Next()) {
        const bool nfe = Q_TagsCTeInfNFe.FieldByName("mod_605").IsNull();
        Lista.push_back(nfe ? "incluirInfNFe" : "incluirInfNF");
        U_eDoc::incluirCamposTX2(Lista, Q_TagsCTeInfNFe);
        Lista.push_back(nfe ? "salvarInfNFe" : "salvarInfNF");
    }
    Q_TagsCTeInfNFe.Close();
    grupo(Q_TagsCTeInfOutros, SqlTagsCTeInfOutros, "incluirInfOutros", "salvarInfOutros");
    grupo(Q_TagsCTeCompPrest, SqlTagsCTeCompPrest, "incluirComp", "salvarComp");
    grupo(Q_TagsCTeCarga, SqlTagsCTeCarga, "incluirinfQ", "salvarinfQ");
    if (antigo)
        grupo(Q_TagsCTeSeguro, SqlTagsCTeSeguro, "incluirseg", "salvarseg");
    Abre(Q_CTeDocAnteeriorEmissor, SqlCTeDocAnteeriorEmissor, id);
    if (!Q_CTeDocAnteeriorEmissor.IsEmpty()) {
        Lista.push_back("incluiremiDocAnt");
        U_eDoc::incluirCamposTX2(Lista, Q_CTeDocAnteeriorEmissor);
        grupo(Q_CteDocAnterior, SqlCteDocAnterior(), "incluiridDocAntEle", "salvaridDocAntEle");
        Lista.push_back("salvaremiDocAnt");
    }
    Q_CTeDocAnteeriorEmissor.Close();
    grupo(Q_TagsCTeDocMultimodal, SqlTagsCTeDocMultimodal(), "incluirinfCTeMultimodal", "salvarinfCTeMultimodal");
    incluirComplementoCTe(Lista, id_cte, leiaute == V400);
    if (antigo)
        grupo(Q_TagsCTeValePedagio, SqlTagsCTeValePedagio, "incluirvalePed", "salvarvalePed");
    grupo(Q_TagsCTeVeiculos, antigo ? SqlTagsCTeVeiculosAntigo : SqlTagsCTeVeiculosNovo, "incluirveic", "salvarveic");
    grupo(Q_TagsCTeMotoristas, antigo ? SqlTagsCTeMotoristasAntigo : SqlTagsCTeMotoristasNovo, "incluirmoto",
          "salvarmoto");
}

// The complemented CT-e; in the 4.00 layout its key closes the group instead of the components.
void TF_eDoc::incluirComplementoCTe(std::vector<std::string>& Lista, int id_cte, bool v400)
{
    Query& q = Q_TagsCTeComplemento;
    Abre(q, SqlTagsCTeComplemento, {{"id_cte", Variant(id_cte)}});
    const bool complementado = !q.IsEmpty();
    for (; !q.Eof(); q.Next()) {
        Lista.push_back("incluirinfCTeComp");
        U_eDoc::incluirCamposTX2(Lista, q);
        Lista.push_back("salvarinfCTeComp");
        const double complemento = q.FieldByName("id_cte_complemento").AsFloat();
        if (!v400 && complemento > 0) {
            Abre(Q_TagsCTeComplementoCompPrest, SqlTagsCTeComplementoCompPrest,
                 {{"id_cte_complemento", Variant(complemento)}});
            Blocos(Lista, Q_TagsCTeComplementoCompPrest, "incluircompComp", "salvarcompComp");
            Q_TagsCTeComplementoCompPrest.Close();
        }
    }
    q.Close();
    if (!v400 || !complementado)
        return;
    const Variant chave =
        U_TALVO::RetornaCampo("TALVO_FIS.CTE", "CHAVE_ACESSO_COMPLEMENTO", "ID_CTE", "", Variant(id_cte));
    if (!chave.IsNull()) {
        Lista.push_back("incluirinfCTeComp");
        Lista.push_back("chCTE_1414=" + chave.AsString());
        Lista.push_back("salvarinfCTeComp");
    }
}

void TF_eDoc::gerarTX2CTe(TCTe& CTe)
{
    CTe.CTe.clear();
    if (Q_Parametros.Active()) {
        Q_Parametros.Close();
        Q_Parametros.Open();
    }
    Variant hash = Variant::Null();
    if (Q_Parametros.Active() && Q_Parametros.FieldByName("ENVIA_HASH_RESP_TECNICO").AsInteger() == 1) {
        const auto csrt = platform::os::Settings::Current().Find("edoc", "csrt");
        if (csrt && !csrt->empty())
            hash = Variant(U_eDoc::HashCSRT(*csrt, CTe.chave_acesso));
        else
            exibirLog("CSRT do responsável técnico não configurado: hashCSRT não enviado.", platform::ui::clRed);
    }
    std::string versao;
    {
        struct Fecha {
            Query& q;
            ~Fecha() { q.Close(); }
        } fecha{Q_TagsCTe};
        Q_TagsCTe.Close();
        Q_TagsCTe.ParamByName("id_cte").SetValue(Variant(CTe.id_cte));
        Q_TagsCTe.ParamByName("hashCSRT").SetValue(hash);
        Q_TagsCTe.Open();
        const std::string id = Q_TagsCTe.IsEmpty() ? std::string() : Q_TagsCTe.FieldByName("id_3").AsString();
        CTe.chave_acesso = platform::text::Trim(id.size() > 3 ? id.substr(3, 44) : std::string());
        if (CTe.chave_acesso.empty())
            throw std::runtime_error("Atenção! A Chave de acesso não foi gerada corretamente!");
        versao = Q_TagsCTe.FieldByName("versao_2").AsString();
        CTe.CTe.push_back("incluirCTe");
        U_eDoc::incluirCamposTX2(CTe.CTe, Q_TagsCTe);
        CTe.CTe.push_back("salvarCTe");
    }
    incluirGruposCTe(CTe.CTe, CTe.id_cte, versao == "2.00" ? std::string() : versao);
    incluirEmailDestinatarioCTe(CTe.CTe, CTe.id_cte);
    gravarTX2CTe(CTe);
}

// A party without a billing e-mail is logged.
void TF_eDoc::incluirEmailDestinatarioCTe(std::vector<std::string>& Lista, int id_cte)
{
    std::string enderecos;
    Query& q = Q_EnvEmail;
    Abre(q, SqlEnvEmail, {{"ID_CTE", Variant(id_cte)}});
    for (; !q.Eof(); q.Next()) {
        const std::string email = platform::text::Trim(q.FieldByName("EMAIL").AsString());
        if (!email.empty()) {
            enderecos += (enderecos.empty() ? "" : ",") + email;
            continue;
        }
        const std::string entidade = q.FieldByName("ENTIDADE").AsString();
        exibirLog("Email não enviado ao " + entidade, platform::ui::clRed);
        exibirLog("Informe o email do tipo Faturamento no cadastro de Entidade - Aba \"Email\"", platform::ui::clRed);
        exibirLog(entidade + ": " + q.FieldByName("ID_ENTIDADE").AsString() + " - " + q.FieldByName("NOME").AsString(),
                  platform::ui::clRed);
    }
    q.Close();
    Lista.push_back("emaildestinatario=" + enderecos);
}

bool U_eDoc::ufValida(const std::string& Uf)
{
    static const std::string estados = "SPMGRJRSSCPRESDFMTMSGOTOBASEALPBPEMARNCEPIPAAMAPFNACRRRO";
    if (Uf.empty())
        return true;
    std::string uf = Uf;
    for (char& c : uf)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto pos = estados.find(uf);
    return pos != std::string::npos && pos % 2 == 0;
}

bool TF_eDoc::validarTagsCTe(const std::string& documento, int id_cte)
{
    bool resultado = true;
    const auto erro = [&](const std::string& texto) {
        if (resultado)
            exibirLog("", platform::ui::clRed);
        exibirLog("ERRO TAG CTe " + documento + texto, platform::ui::clRed);
        resultado = false;
    };
    Query& q = Q_TagsCTeVeiculos;
    Abre(q, SqlTagsCTeVeiculosAntigo, {{"id_cte", Variant(id_cte)}});
    if (q.IsEmpty())
        exibirLog("ERRO CTE: " + documento + ". É necessário informar um veículo.", platform::ui::clBlack);
    for (; !q.Eof(); q.Next()) {
        const std::string placa = q.FieldByName("placa_334").AsString();
        if (q.FieldByName("capKG_336").AsString().size() > 6)
            erro(".O campo Capacidade (KG) do Veículo " + placa + " ultrapassou 6 caracteres.");
        if (!U_eDoc::ufValida(q.FieldByName("uf_342").AsString()))
            erro(".O campo UF Placa do Veículo " + placa + " está incorreto.");
        if (!U_eDoc::ufValida(q.FieldByName("UF_349").AsString()))
            erro(".O campo UF do Proprietário do Veículo " + placa + " está incorreto.");
    }
    q.Close();
    struct Fecha {
        Query& q;
        ~Fecha() { q.Close(); }
    } fecha{Q_TagsCTe};
    Q_TagsCTe.Close();
    Q_TagsCTe.ParamByName("id_cte").SetValue(Variant(id_cte));
    Q_TagsCTe.ParamByName("hashCSRT").SetValue(Variant::Null());
    Q_TagsCTe.Open();
    const auto vazio = [this](const char* campo) { return Q_TagsCTe.FieldByName(campo).AsString().empty(); };
    const auto valores = [&](const char* base, const char* aliquota, const char* valor) {
        if (vazio(base))
            erro(".O campo Base de Cálculo ICMS deverá ser preenchido.");
        if (vazio(aliquota))
            erro(".O campo Alíquota ICMS deverá ser preenchido.");
        if (vazio(valor))
            erro(".O campo Valor Imposto ICMS deverá ser preenchido.");
    };
    if (!vazio("cst_609"))
        valores("vBC_610", "pICMS_611", "vICMS_612");
    if (!vazio("cst_613")) {
        if (vazio("pRedBC_614") || Q_TagsCTe.FieldByName("pRedBC_614").AsString() == "0.00")
            erro(".O campo Alíquota Redução ICMS deverá ser preenchido.");
        valores("vBC_615", "pICMS_616", "vICMS_617");
    }
    if (!vazio("cst_619")) {
        if (vazio("vBCSTRet_620"))
            erro(".O campo Base de Cálculo ICMS deverá ser preenchido.");
        if (vazio("vICMSSTRet_621"))
            erro(".O campo Valor Imposto ICMS deverá ser preenchido.");
        if (vazio("pICMSSTRet_622"))
            erro(".O campo Alíquota ICMS deverá ser preenchido.");
    }
    return resultado;
}

double TF_eDoc::gerarCabecalhoLoteCTe(std::vector<std::string>& Lista)
{
    const double lote = U_TALVO::ProximaSequencia("talvo_fis.sq_cte_numero_lote");
    const std::string versao = Q_Parametros.Active() ? Q_Parametros.FieldByName("VERSAO_CTE_MODAL").AsString() : "";
    if (platform::text::Trim(versao) == "4.00")
        return lote;
    Lista.push_back("incluirenviCTe");
    Lista.push_back("idLote=" + platform::text::FormatFloat("0", lote));
    Lista.push_back("versao=" + versao);
    Lista.push_back("salvarenviCTe");
    return lote;
}

// A failure to store the text does not stop the send.
void TF_eDoc::gravarTX2CTe(const TCTe& CTe)
{
    try {
        platform::db::WithQuery("Data_Base", [&](Query& q) {
            q.SQL().Add("UPDATE TALVO_FIS.CTE SET ARQUIVO_TX2 = :tx2 WHERE ID_CTE = :id_cte");
            q.ParamByName("tx2").SetValue(Variant(U_eDoc::TextoLista(CTe.CTe)));
            q.ParamByName("id_cte").SetValue(Variant(CTe.id_cte));
            q.ExecSQL();
        });
    } catch (const std::exception&) {
    }
}

void TF_eDoc::MontaConsultasTagsCTe()
{
    const auto campos = CamposTagsCTe();
    Q_TagsCTe.SQL().Clear();
    for (int arma = 0; arma < 3; ++arma) {
        if (arma > 0)
            Q_TagsCTe.SQL().Add("UNION ALL");
        Q_TagsCTe.SQL().Add(ArmaTagsCTe(campos, arma));
    }
}
