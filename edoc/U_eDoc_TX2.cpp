#include "edoc/U_eDoc.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Database.h"
#include "platform/os/Settings.h"
#include "platform/text/NumberFormat.h"

#include <functional>

using platform::db::Query;
using platform::text::Variant;

namespace {

// Closes the query whatever happens.
struct Fecha {
    Query& q;
    ~Fecha() { q.Close(); }
};

void Linhas(Query& q, std::initializer_list<const char*> linhas)
{
    q.Close();
    q.SQL().Clear();
    for (const char* l : linhas)
        q.SQL().Add(l);
}

// One arm of the header query: version-3 companies leave the technical responsible null and
// keep the poverty-fund parts inside the ICMS totals.
void ArmaTagsNFe(Query& q, bool versao3)
{
    const auto add = [&q](const std::string& l) { q.SQL().Add(l); };
    add("SELECT NVL(P.VERSAO_XML, '4.00') \"versao_A02\",");
    add("       'NFe' || NF.CHAVE_ACESSO \"ID_A03\",");
    add("       TALVO.CODIGO_UF_IBGE(E.UF) \"cUF_B02\",");
    add("       NVL(NF.SENHA_CHAVE_ACESSO, NF.ID_NOTA_FISCAL) \"cNF_B03\",");
    add("       V.FORMA_PAGAMENTO \"indPag_B05\",");
    add("       '55' \"mod_B06\",");
    add("       V.SERIE \"serie_B07\",");
    add("       V.NUMERO_DOCUMENTO \"nNF_B08\",");
    add("       NULL \"dEmi_B09\",");
    add("       V.DATA_EMISSAO || 'T00:00:00-03:00' \"dhEmi_B09\",");
    add("       NULL \"dSaiEnt_B10\",");
    add("       V.DATA_SAIDA_ENTRADA || 'T00:00:00-03:00' \"dhSaiEnt_B10\",");
    add("       NULL \"hSaiEnt_B10a\",");
    add("       NF.TIPO_DOCUMENTO \"tpNF_B11\",");
    add("       1 \"tpImp_B21\",");
    add("       NF.FORMA_EMISSAO \"tpEmis_B22\",");
    add("       SUBSTR(NF.CHAVE_ACESSO, 44, 1) \"cDV_B23\",");
    add("       NVL(E.IDENTIFICACAO_AMBIENTE_NFE, 2) \"tpAmb_B24\",");
    add("       NVL(NF.FINALIDADE_EMISSAO, 1) \"finNFe_B25\",");
    add("       CASE WHEN C.INSCRICAO_ESTADUAL IS NULL THEN 1 ELSE 0 END \"indFinal_B25a\",");
    add("       DECODE(NF.FINALIDADE_EMISSAO, 2, 0, 3, 0, 9) \"indPres_B25b\",");
    add("       0 \"procEmi_B26\",");
    add("       VP.VERSAO_PROCESSO_EMISSAO_NFE \"verProc_B27\",");
    add("       DECODE(E.TIPO_PESSOA, 'F', NULL, TALVO.SO_NUMERO(E.CGC)) \"CNPJ_C02\",");
    add("       DECODE(E.TIPO_PESSOA, 'F', TALVO.SO_NUMERO(E.CGC), NULL) \"CPF_C02a\",");
    add("       E.RAZAO_SOCIAL \"xNome_C03\",");
    add("       E.NOME_FANTASIA \"xFant_C04\",");
    add("       E.ENDERECO \"xLgr_C06\",");
    add("       E.NUMERO \"nro_C07\",");
    add("       E.BAIRRO \"xBairro_C09\",");
    add("       E.CIDADE \"xMun_C11\",");
    add("       E.UF \"UF_C12\",");
    add("       TALVO.SO_NUMERO(E.CEP) \"CEP_C13\",");
    add("       1058 \"cPais_C14\",");
    add("       'BRASIL' \"xPais_C15\",");
    add("       TALVO.SO_NUMERO(E.FONE) \"fone_C16\",");
    add("       TALVO.SO_NUMERO(E.INSCRICAO_ESTADUAL) \"IE_C17\",");
    add("       CASE WHEN TALVO.SO_NUMERO(C.CGC) IS NULL OR C.UF = 'EX' THEN ' '");
    add("            WHEN LENGTH(TALVO.SO_NUMERO(C.CGC)) = 14 THEN TALVO.SO_NUMERO(C.CGC) END \"CNPJ_E02\",");
    add("       CASE WHEN LENGTH(TALVO.SO_NUMERO(C.CGC)) < 14 AND C.UF <> 'EX' THEN TALVO.SO_NUMERO(C.CGC) END \"CPF_E03\",");
    add("       CASE WHEN C.UF = 'EX' THEN C.CGC END \"idEstrangeiro_E03a\",");
    add("       DECODE(NVL(E.IDENTIFICACAO_AMBIENTE_NFE, 2), 2,");
    add("              'NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL', C.RAZAO_SOCIAL) \"xNome_E04\",");
    add("       CASE WHEN C.INSCRICAO_ESTADUAL IS NULL THEN 9 ELSE 1 END \"indIEDest_E16a\",");
    add("       C.ENDERECO \"xLgr_E06\",");
    add("       C.NUMERO \"nro_E07\",");
    add("       C.BAIRRO \"xBairro_E09\",");
    add("       C.CIDADE \"xMun_E11\",");
    add("       C.UF \"UF_E12\",");
    add("       TALVO.SO_NUMERO(C.CEP) \"CEP_E13\",");
    add("       DECODE(C.UF, 'EX', NULL, 1058) \"cPais_E14\",");
    add("       DECODE(C.UF, 'EX', NULL, 'BRASIL') \"xPais_E15\",");
    add("       TALVO.SO_NUMERO(C.FONE) \"fone_E16\",");
    add("       TALVO.SO_NUMERO(C.INSCRICAO_ESTADUAL) \"IE_E17\",");
    add("       C.SUFRAMA \"ISUF_E18\",");
    add("       SUBSTR(TRIM(M.EMAIL), 1, 60) \"email_E19\",");
    add("       TO_CHAR(NVL(V.BASE_CALCULO_ICMS, 0), 'FM999999999999990.00') \"vBC_W03\",");
    add("       TO_CHAR(NVL(V.VALOR_ICMS, 0), 'FM999999999999990.00') \"vICMS_W04\",");
    add("       TO_CHAR(NVL(V.BASE_CALCULO_ICMS_ST, 0), 'FM999999999999990.00') \"vBCST_W05\",");
    add("       TO_CHAR(NVL(V.VALOR_ICMS_ST, 0), 'FM999999999999990.00') \"vST_W06\",");
    add("       TO_CHAR(NVL(V.TOTAL_PRODUTOS, 0), 'FM999999999999990.00') \"vProd_W07\",");
    add("       TO_CHAR(NVL(V.VALOR_FRETE, 0), 'FM999999999999990.00') \"vFrete_W08\",");
    add("       TO_CHAR(NVL(V.VALOR_SEGURO, 0), 'FM999999999999990.00') \"vSeg_W09\",");
    add("       TO_CHAR(NVL(V.VALOR_DESCONTO, 0), 'FM999999999999990.00') \"vDesc_W10\",");
    add("       '0' \"vII_W11\",");
    add("       TO_CHAR(NVL(V.VALOR_IPI, 0), 'FM999999999999990.00') \"vIPI_W12\",");
    add("       TO_CHAR(NVL(V.DESPESAS_ACESSORIAS, 0), 'FM999999999999990.00') \"vOutro_W15\",");
    add("       TO_CHAR(NVL(V.VALOR_TOTAL, 0), 'FM999999999999990.00') \"vNF_W16\",");
    add("       V.MODALIDADE_FRETE \"modFrete_X02\",");
    add("       CASE WHEN LENGTH(TALVO.SO_NUMERO(V.CPF_CNPJ_TRANS)) = 14 THEN TALVO.SO_NUMERO(V.CPF_CNPJ_TRANS) END \"CNPJ_X04\",");
    add("       CASE WHEN LENGTH(TALVO.SO_NUMERO(V.CPF_CNPJ_TRANS)) < 14 THEN TALVO.SO_NUMERO(V.CPF_CNPJ_TRANS) END \"CPF_X05\",");
    add("       NVL2(V.CPF_CNPJ_TRANS, V.XNOME_TRANS, NULL) \"xNome_X06\",");
    add("       NVL2(V.CPF_CNPJ_TRANS, TALVO.SO_NUMERO(V.IE_TRANS), NULL) \"IE_X07\",");
    add("       NVL2(V.CPF_CNPJ_TRANS, V.XENDER_TRANS, NULL) \"xEnder_X08\",");
    add("       NVL2(V.CPF_CNPJ_TRANS, V.XMUN_TRANS, NULL) \"xMun_X09\",");
    add("       NVL2(V.CPF_CNPJ_TRANS, V.UF, NULL) \"UF_X10\",");
    add("       CASE WHEN :NAO_ENVIA_TRANSP = 0 OR (C.UF = E.UF AND C.CIDADE = E.CIDADE)");
    add("            THEN UPPER(REPLACE(REPLACE(REPLACE(V.PLACA, '-', ''), ' ', ''), '.', '')) END \"placa_X19\",");
    add("       CASE WHEN :NAO_ENVIA_TRANSP = 0 OR (C.UF = E.UF AND C.CIDADE = E.CIDADE) THEN V.UF_PLACA END \"UF_X20\",");
    add("       V.QUANTIDADE_VOLUMES \"qVol_X27\",");
    add("       V.ESPECIE_VOLUMES \"esp_X28\",");
    add("       V.MARCA \"marca_X29\",");
    add("       TO_CHAR(V.PESO_LIQUIDO, 'FM999999999990.000') \"pesoL_X31\",");
    add("       TO_CHAR(V.PESO_BRUTO, 'FM999999999990.000') \"pesoB_X32\",");
    add("       V.INFORMACOES_ADICIONAIS_FISCO \"infAdFisco_Z02\",");
    add("       V.INFORMACOES_COMPLEMENTARES \"infCpl_Z03\",");
    add("       :impressora_edoc impressora,");
    add("       CASE WHEN C.UF = 'EX' THEN 3 WHEN C.UF = E.UF THEN 1 ELSE 2 END \"idDest_B11a\",");
    if (versao3) {
        add("       NULL \"CNPJ_ZD02\", NULL \"XCONTATO_ZD04\", NULL \"EMAIL_ZD05\", NULL \"FONE_ZD06\", NULL \"idCSRT_ZD08\",");
        add("       NULL \"hashCSRT_ZD09\",");
    } else {
        add("       P.CNPJ_RESP_TECNICO \"CNPJ_ZD02\",");
        add("       P.CONTATO_RESP_TECNICO \"XCONTATO_ZD04\",");
        add("       P.EMAIL_RESP_TECNICO \"EMAIL_ZD05\",");
        add("       P.FONE_RESP_TECNICO \"FONE_ZD06\",");
        add("       CASE WHEN :hashCSRT IS NOT NULL THEN P.ID_CSRT_RESP_TECNICO END \"idCSRT_ZD08\",");
        add("       :hashCSRT \"hashCSRT_ZD09\",");
    }
    add(std::string("       V.ID_NOTA id_nota /* ") + U_eDoc::kChaveSemTag + " */");
    add("  FROM TALVO_NFE.VW_NFE2 V");
    add("  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = V.ID_NOTA");
    add("  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = V.CODIGO_EMPRESA");
    add("  JOIN TALVO_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA");
    add("  LEFT JOIN TALVO_VEN.PARAMETROS VP ON VP.CODIGO_EMPRESA = E.CODIGO_EMPRESA");
    add("  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = V.CODIGO_CLIENTE");
    add("  LEFT JOIN TALVO_VEN.ENTIDADE M ON M.ID_ENTIDADE = C.ID_ENTIDADE");
    add(" WHERE V.ID_NOTA = :id_nota");
    add("   AND V.VISUALIZAR = 1");
    add(std::string("   AND ") + (versao3 ? "" : "NOT ") + "NVL(P.VERSAO_XML, '4.00') LIKE '3%'");
}

}

void TF_eDoc::MontaConsultas()
{
    Q_TagsNFe.SQL().Clear();
    ArmaTagsNFe(Q_TagsNFe, true);
    Q_TagsNFe.SQL().Add("UNION");
    ArmaTagsNFe(Q_TagsNFe, false);

    Linhas(Q_TagsNFeFatura, {
        "SELECT V.NUMERO_DOCUMENTO \"nFat_Y03\",",
        "       TO_CHAR(SUM(F.VDUP), 'FM999999999999990.00') \"vOrig_Y04\",",
        "       CASE WHEN :AMBIENTE = 2 THEN '0.00' END \"vDesc_Y05\",",
        "       TO_CHAR(SUM(F.VDUP), 'FM999999999999990.00') \"vLiq_Y06\",",
        "       F.ID_NOTA id_nota /* Chave - Não gera tag - Sempre deixar na ultima coluna */",
        "  FROM TALVO_NFE.VW_FATURA2 F",
        "  JOIN TALVO_NFE.VW_NFE2 V ON V.ID_NOTA = F.ID_NOTA",
        " WHERE F.ID_NOTA = :id_nota",
        "   AND F.VDUP > 0",
        " GROUP BY F.ID_NOTA, V.NUMERO_DOCUMENTO"});
    Linhas(Q_TagsNFeDuplicatas, {
        "SELECT TO_CHAR(ROWNUM, 'FM000') \"nDup_Y08\", DVENC \"dVenc_Y09\", VDUP \"vDup_Y10\",",
        "       ID_NOTA id_nota /* Chave - Não gera tag - Sempre deixar na ultima coluna */",
        "  FROM (SELECT F.ID_NOTA, F.DVENC, TO_CHAR(F.VDUP, 'FM999999999999990.00') VDUP",
        "          FROM TALVO_NFE.VW_FATURA2 F",
        "         WHERE F.ID_NOTA = :id_nota",
        "           AND F.VDUP > 0",
        "         ORDER BY F.NDUP, F.DVENC, F.VDUP)"});
    Linhas(Q_TagsNFeAutorizaXML, {
        "SELECT CASE WHEN LENGTH(TALVO.SO_NUMERO(E.CNPJ_CPF)) = 14 THEN TALVO.SO_NUMERO(E.CNPJ_CPF) END \"CNPJ_GA02\",",
        "       CASE WHEN LENGTH(TALVO.SO_NUMERO(E.CNPJ_CPF)) < 14 THEN TALVO.SO_NUMERO(E.CNPJ_CPF) END \"CPF_GA03\",",
        "       A.ID_NOTA_FISCAL /* Chave - Não gera tag - Sempre deixar na ultima coluna */",
        "  FROM TALVO_NFE.NOTA_FISCAL_AUTORIZA_XML A",
        "  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = A.ID_ENTIDADE",
        " WHERE A.ID_NOTA_FISCAL = :id_nota",
        " ORDER BY A.ID_NOTA_FISCAL_AUTORIZA_XML"});
    Linhas(Q_TagsNFeItem, {
        "SELECT ROWNUM \"nItem_H02\", I.*",
        "  FROM (SELECT I.CODIGO_PRODUTO \"cProd_I02\",",
        "               'SEM GTIN' \"cEAN_I03\",",
        "               I.DESCRICAO \"xProd_I04\",",
        "               I.NCM \"NCM_I05\",",
        "               I.CFOP \"CFOP_I08\",",
        "               I.UNIDADE_MEDIDA \"uCom_I09\",",
        "               TO_CHAR(I.QUANTIDADE, 'FM99999999990.0000') \"qCom_I10\",",
        "               I.VALOR_UNITARIO \"vUnCom_I10a\",",
        "               TO_CHAR(I.TOTAL_ITEM, 'FM999999999999990.00') \"vProd_I11\",",
        "               'SEM GTIN' \"cEANTrib_I12\",",
        "               I.UNIDADE_MEDIDA \"uTrib_I13\",",
        "               TO_CHAR(I.QUANTIDADE, 'FM99999999990.0000') \"qTrib_I14\",",
        "               I.VALOR_UNITARIO \"vUnTrib_I14a\",",
        "               1 \"indTot_I17b\",",
        "               SUBSTR(I.CST_ICMS, 1, 1) \"orig_N11\",",
        "               SUBSTR(I.CST_ICMS, 2, 2) \"CST_N12\",",
        "               I.MODALIDADE_ICMS \"modBC_N13\",",
        "               TO_CHAR(NVL(I.BASE_CALCULO_ICMS, 0), 'FM999999999999990.00') \"vBC_N15\",",
        "               TO_CHAR(NVL(I.ALIQUOTA_ICMS, 0), 'FM990.00') \"pICMS_N16\",",
        "               TO_CHAR(NVL(I.VALOR_ICMS, 0), 'FM999999999999990.00') \"vICMS_N17\",",
        "               '999' \"cEnq_O06\",",
        "               I.CST_IPI \"CST_O09\",",
        "               TO_CHAR(NVL(I.VALOR_IPI, 0), 'FM999999999999990.00') \"vIPI_O14\",",
        "               I.CST_PIS \"CST_Q06\",",
        "               TO_CHAR(NVL(I.BASE_CALCULO_PIS, 0), 'FM999999999999990.00') \"vBC_Q07\",",
        "               TO_CHAR(NVL(I.ALIQUOTA_PIS, 0), 'FM990.0000') \"pPIS_Q08\",",
        "               TO_CHAR(NVL(I.VALOR_PIS, 0), 'FM999999999999990.00') \"vPIS_Q09\",",
        "               I.CST_COFINS \"CST_S06\",",
        "               TO_CHAR(NVL(I.BASE_CALCULO_COFINS, 0), 'FM999999999999990.00') \"vBC_S07\",",
        "               TO_CHAR(NVL(I.ALIQUOTA_COFINS, 0), 'FM990.0000') \"pCOFINS_S08\",",
        "               TO_CHAR(NVL(I.VALOR_COFINS, 0), 'FM999999999999990.00') \"vCOFINS_S11\",",
        "               I.ID_ITEM_NOTA id_item_nota /* Chave - Não gera tag - Sempre deixar na ultima coluna */",
        "          FROM TALVO_NFE.VW_ITEM_NFE2 I",
        "         WHERE I.ID_NOTA = :id_nota_fiscal",
        "         ORDER BY I.ID_ITEM_NOTA) I"});
    Linhas(Q_TagsNFePagamentoCartao, {
        "SELECT NVL(NF.FORMA_PGTO_SEFAZ, '03') \"TPAG_YA02\",",
        "       TO_CHAR(NS.VALOR_TOTAL, 'FM999999999999990.00') \"VPAG_YA03\",",
        "       DECODE(NF.TIPO_DOCUMENTO, 1, '1', NULL) \"TPINTEGRA_YA04A\",",
        "       TALVO.SO_NUMERO(CC.CNPJ) \"CNPJ_YA05\",",
        "       H.BANDEIRA \"TBAND_YA06\",",
        "       H.CODIGO_AUTORIZACAO \"CAUT_YA07\",",
        "       '0.00' \"VTROCO_YA09\",",
        "       NF.ID_NOTA_FISCAL /* Chave - Não gera tag - Sempre deixar na ultima coluna */",
        "  FROM TALVO_NFE.NOTA_FISCAL NF",
        "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL",
        "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
        "  JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA",
        "  JOIN TALVO_VEN.HISTORICO_TRANSACAO_CARTAO H ON H.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
        "  LEFT JOIN TALVO_FIN.CREDENCIADORA_CARTAO CC ON CC.ID_CREDENCIADORA_CARTAO = H.ID_CREDENCIADORA_CARTAO",
        " WHERE NF.ID_NOTA_FISCAL = :id_nota_fiscal",
        "   AND EC.TIPO = 'CT'",
        "   AND H.ID_HISTORICO_TRANSACAO_CARTAO = (SELECT MAX(X.ID_HISTORICO_TRANSACAO_CARTAO)",
        "                                            FROM TALVO_VEN.HISTORICO_TRANSACAO_CARTAO X",
        "                                           WHERE X.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)"});
    Linhas(Q_ParteNFe, {
        "SELECT DECODE(NVL(NF.FINALIDADE_EMISSAO, 1), 1,",
        "              NVL(NF.FORMA_PGTO_SEFAZ, DECODE(NF.TIPO_DOCUMENTO, 0, '99',",
        "                  DECODE(EC.TIPO, 'AV', '01', 'CH', '02', 'CA', '05', 'CO', '15', '99'))),",
        "              NVL(NF.FORMA_PGTO_SEFAZ, '90')) \"TPAG_YA02\",",
        "       CASE WHEN NVL(NF.FINALIDADE_EMISSAO, 1) = 1 AND NVL(NF.FORMA_PGTO_SEFAZ, 'x') <> '90'",
        "            THEN TO_CHAR(NS.VALOR_TOTAL, 'FM999999999999990.00') ELSE '0.00' END \"VPAG_YA03\",",
        "       CASE WHEN NF.TIPO_DOCUMENTO = 1 AND (NF.FORMA_PGTO_SEFAZ IN ('03', '04') OR :ENVIOU_B25C = '1')",
        "            THEN '1' END \"TPINTEGRA_YA04a\",",
        "       NF.ID_NOTA_FISCAL /* Chave - Não gera tag - Sempre deixar na ultima coluna */",
        "  FROM TALVO_NFE.NOTA_FISCAL NF",
        "  LEFT JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL",
        "  LEFT JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
        "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA",
        " WHERE NF.ID_NOTA_FISCAL = :id_nota_fiscal"});
}

void TF_eDoc::incluirGrupo(std::vector<std::string>& Lista, Query& q, const std::string& Abre, const std::string& Fecha)
{
    const ::Fecha fecha{q};
    q.Open();
    for (; !q.Eof(); q.Next()) {
        Lista.push_back(Abre);
        U_eDoc::incluirCamposTX2(Lista, q);
        Lista.push_back(Fecha);
    }
}

double TF_eDoc::incluirNumeroLote(std::vector<std::string>& Lista)
{
    const double lote = U_TALVO::ProximaSequencia("talvo_nfe.sq_numero_lote");
    Lista.push_back("NumLote=" + platform::text::FormatFloat("0", lote));
    return lote;
}

void TF_eDoc::gerarTX2NFe(TNFe& NFe)
{
    NFe.NFe.clear();
    NFe.NFe.push_back("INCLUIR");
    const ::Fecha fecha{Q_TagsNFe};
    Q_TagsNFe.ParamByName("id_nota").SetValue(Variant(NFe.id_nota));
    Q_TagsNFe.ParamByName("NAO_ENVIA_TRANSP").SetValue(
        Variant(Q_ParametrosVendas.Active() && !Q_ParametrosVendas.IsEmpty()
                    ? Q_ParametrosVendas.FieldByName("NAO_ENVIAR_TRANSP_OP_INTERMUN").AsInteger()
                    : 0));
    Q_TagsNFe.ParamByName("impressora_edoc").SetValue(Variant::Null());
    Q_TagsNFe.ParamByName("hashCSRT").SetValue(Variant::Null());
    Q_TagsNFe.Open();
    const std::string id = Q_TagsNFe.IsEmpty() ? std::string() : Q_TagsNFe.FieldByName("ID_A03").AsString();
    NFe.chave_acesso = id.size() > 3 ? id.substr(3, 44) : std::string();
    if (NFe.chave_acesso.empty())
        throw std::runtime_error("Atenção! A Chave de acesso não foi gerada corretamente!");
    if (Q_Parametros.FieldByName("ENVIA_HASH_RESP_TECNICO").AsInteger() == 1) {
        const auto csrt = platform::os::Settings::Current().Find("edoc", "csrt");
        if (csrt && !csrt->empty()) {
            Q_TagsNFe.ParamByName("hashCSRT").SetValue(Variant(U_eDoc::HashCSRT(*csrt, NFe.chave_acesso)));
            Q_TagsNFe.Close();
            Q_TagsNFe.Open();
        } else {
            exibirLog("CSRT do responsável técnico não configurado: hashCSRT não enviado.", platform::ui::clRed);
        }
    }
    for (; !Q_TagsNFe.Eof(); Q_TagsNFe.Next()) {
        validarCategoriaNotaEntrada(Q_TagsNFe.FieldByName("tpNF_B11").AsInteger(), NFe.id_nota);
        U_eDoc::VerificarSeriePessoaFisica(Q_TagsNFe.FieldByName("serie_B07").AsInteger(),
                                           Q_Parametros.FieldByName("TIPO_PESSOA").AsString() == "F");
        U_eDoc::incluirCamposTX2(NFe.NFe, Q_TagsNFe);
        incluirCobrancaNFe(NFe.NFe, NFe.id_nota);
        incluirAutorizacaoXML(NFe.NFe, NFe.id_nota);
    }
    incluirItensNFe(NFe.NFe, NFe.id_nota);
    incluirPagamentosNFe(NFe.NFe, NFe.id_nota);
    incluirEmailNFe(NFe.NFe, NFe.id_nota);
    NFe.NFe.push_back("SALVAR");
    gravarTX2NFe(NFe);
}

void TF_eDoc::incluirCobrancaNFe(std::vector<std::string>& Lista, int id_nota)
{
    const Fecha fecha{Q_TagsNFeFatura};
    Q_TagsNFeFatura.ParamByName("id_nota").SetValue(Variant(id_nota));
    Q_TagsNFeFatura.ParamByName("AMBIENTE").SetValue(
        Variant(Q_Parametros.FieldByName("IDENTIFICACAO_AMBIENTE_NFE").AsInteger()));
    Q_TagsNFeFatura.Open();
    if (Q_TagsNFeFatura.IsEmpty())
        return;
    Lista.push_back("INCLUIRCOBRANCA");
    U_eDoc::incluirCamposTX2(Lista, Q_TagsNFeFatura);
    Lista.push_back("SALVARCOBRANCA");
    Q_TagsNFeDuplicatas.ParamByName("id_nota").SetValue(Variant(id_nota));
    incluirGrupo(Lista, Q_TagsNFeDuplicatas, "INCLUIRCOBRANCA", "SALVARCOBRANCA");
}

void TF_eDoc::incluirAutorizacaoXML(std::vector<std::string>& Lista, int id_nota)
{
    Q_TagsNFeAutorizaXML.ParamByName("id_nota").SetValue(Variant(id_nota));
    incluirGrupo(Lista, Q_TagsNFeAutorizaXML, "INCLUIRPARTE=AUTXML", "SALVARPARTE=AUTXML");
}

void TF_eDoc::incluirItensNFe(std::vector<std::string>& Lista, int id_nota)
{
    Q_TagsNFeItem.ParamByName("id_nota_fiscal").SetValue(Variant(id_nota));
    incluirGrupo(Lista, Q_TagsNFeItem, "INCLUIRITEM", "SALVARITEM");
}

// The card payment when the order is collected by card, else the note's own payment.
void TF_eDoc::incluirPagamentosNFe(std::vector<std::string>& Lista, int id_nota)
{
    std::string enviouB25c = "0";
    for (const auto& linha : Lista)
        if (linha.rfind("indIntermed_B25c=", 0) == 0 && linha.size() > 17)
            enviouB25c = linha.substr(17) == "1" ? "1" : "0";
    const Fecha fecha{Q_TagsNFePagamentoCartao};
    Q_TagsNFePagamentoCartao.ParamByName("id_nota_fiscal").SetValue(Variant(id_nota));
    Q_TagsNFePagamentoCartao.Open();
    if (!Q_TagsNFePagamentoCartao.IsEmpty()) {
        for (; !Q_TagsNFePagamentoCartao.Eof(); Q_TagsNFePagamentoCartao.Next()) {
            std::vector<std::string> campos;
            U_eDoc::incluirCamposTX2(campos, Q_TagsNFePagamentoCartao);
            Lista.push_back("INCLUIRPARTE=YA");
            for (auto& c : campos)
                Lista.push_back(c.rfind("TBAND_YA06=", 0) == 0 ? "TBAND_YA06=" + U_eDoc::CodigoBandeiraCartao(c.substr(11))
                                                                : c);
            Lista.push_back("SALVARPARTE=YA");
        }
        return;
    }
    Q_ParteNFe.ParamByName("id_nota_fiscal").SetValue(Variant(id_nota));
    Q_ParteNFe.ParamByName("ENVIOU_B25C").SetValue(Variant(enviouB25c));
    incluirGrupo(Lista, Q_ParteNFe, "INCLUIRPARTE=YA", "SALVARPARTE=YA");
}

void TF_eDoc::incluirEmailNFe(std::vector<std::string>& Lista, int id_nota)
{
    const auto juntos = [](const std::string& sql, int id) {
        std::string lista;
        const auto q = U_TALVO::AbreConsulta(sql + std::to_string(id) + " ORDER BY M.ID_ENTIDADE_EMAIL");
        for (; !q->Eof(); q->Next())
            lista += (lista.empty() ? "" : ",") + q->Fields()[0].AsString();
        return lista;
    };
    const std::string destinatario = juntos(
        "SELECT M.EMAIL FROM TALVO_NFE.VW_NFE2 V JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = V.CODIGO_CLIENTE "
        "JOIN TALVO_VEN.ENTIDADE_EMAIL M ON M.ID_ENTIDADE = C.ID_ENTIDADE AND M.TIPO_MAIL = 'FA' WHERE V.ID_NOTA = ",
        id_nota);
    const std::string transportadora = juntos(
        "SELECT M.EMAIL FROM TALVO_MAT.NOTA_SAIDA N JOIN TALVO_VEN.TRANSPORTADORA T "
        "ON T.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA JOIN TALVO_VEN.ENTIDADE_EMAIL M "
        "ON M.ID_ENTIDADE = T.ID_ENTIDADE AND M.TIPO_MAIL = 'FA' WHERE N.ID_NOTA_FISCAL = ",
        id_nota);
    if (destinatario.empty() && transportadora.empty())
        return;
    Lista.push_back("EmailDestinatario=" + (destinatario.empty() ? transportadora : destinatario));
    if (!destinatario.empty() && !transportadora.empty())
        Lista.push_back("EmailCCo=" + transportadora);
    const auto numero = U_TALVO::RetornaCampo("TALVO_NFE.VW_NFE2", "NUMERO_DOCUMENTO", "ID_NOTA", "", Variant(id_nota));
    Lista.push_back("Assunto=NOTA FISCAL ELETRÔNICA : " + numero.AsString());
    Lista.push_back("Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica ");
    Lista.push_back("AnexaPDF=1");
}

void TF_eDoc::validarCategoriaNotaEntrada(int tpNF, int id_nota)
{
    if (tpNF != 0)
        return;
    exibirLog("Validando Categoria da Nota de Entrada", platform::ui::clBlack);
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        for (const char* l : {"SELECT C.ID_CATEGORIA_ENTRADA, C.DESCRICAO",
                              "  FROM TALVO_NFE.NOTA_FISCAL NF",
                              "  JOIN TALVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = NF.SEQUENCIAL_NOTA",
                              "  JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA C ON C.ID_CATEGORIA_ENTRADA = NE.ID_CATEGORIA_ENTRADA",
                              " WHERE NF.ID_NOTA_FISCAL = :id_nota",
                              "   AND NF.ORIGEM = 'ES'",
                              "   AND C.ATUALIZA_ESTOQUE_ENTRADA = 'N'",
                              "   AND C.TIPO_MOVIMENTACAO_CANCELAMENTO IS NULL"})
            q.SQL().Add(l);
        q.ParamByName("id_nota").SetValue(Variant(id_nota));
        q.Open();
        if (!q.IsEmpty())
            throw std::runtime_error("Atenção! Operação não permitida! É necessário parametrizar o Tipo de "
                                     "Movimentação de Estorno(Saída) na Categoria da Nota!\rCategoria de Entrada: " +
                                     q.Fields()[0].AsString() + "-" + q.Fields()[1].AsString());
    });
    exibirLog("Categoria da Nota de Entrada Validada!!", platform::ui::clBlack);
}

void TF_eDoc::gravarTX2NFe(const TNFe& NFe)
{
    ExecutaBloco({"BEGIN",
                  "  UPDATE TALVO_NFE.NOTA_FISCAL SET ARQUIVO_TX2 = :TX2 WHERE ID_NOTA_FISCAL = :ID_NOTA;",
                  "  COMMIT;",
                  "END;"},
                 {{"TX2", Variant(U_eDoc::TextoLista(NFe.NFe))}, {"ID_NOTA", Variant(NFe.id_nota)}},
                 "Problemas ao gravar o TX2 da NFe");
}
