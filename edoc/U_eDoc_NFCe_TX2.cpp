/*
 * Builds the text of a fiscal coupon, a list of command lines and name=value lines, to be sent as
 * an NFC-e or an NF-e, and stores it on the coupon. The SQL composed in the unnamed namespace does
 * most of the work: its column aliases serve as the field names, and bind parameters settle the
 * differences of layout and document type. gerarTX2NFCe restarts the list, then adds header,
 * totals, items, payments, printer and e-mail lines in that order. The order matters, because the
 * payment step searches the list for the intermediary flag that the header step wrote. The query
 * objects are shared and keep their statement between calls, so each use is closed by a guard.
 */
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_PDV_SQL.h"

#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Database.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Strings.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

using namespace U_eDoc::PDV;

// A modern layout: the NFC-e, or the NF-e of layout 3.10 or 4.00.
const char* kModerno = "(:PTIPO_ENVIO = 'NFCE' OR :PVERSAO_XML_NFE IN ('3.10', '4.00'))";
// True unless the coupon's CPF is the eleven-zero one. The NVL gives a null CPF a blank to
// compare: without it the test would be unknown, and so would its NOT, and neither branch of the
// header's CASE expressions would be taken. A coupon with a null CPF therefore counts as
// identified here.
const char* kConsumidor = "NVL(C.CPF, ' ') <> '00000000000'";

// Selects one coupon's header: identification, issuer, recipient and technical contact. The joins
// are left joins, so a coupon without client, rural property or known CEP still yields its row,
// with those columns null. The recipient's document fills one column at most: the property's CNPJ
// wins; otherwise a 14-character C.CPF goes to CNPJ_E02 and a shorter one to CPF_E03, and a client
// whose UF is 'EX' gets neither from C.CPF.
std::string Cabecalho()
{
    // The condition is used both plain and after NOT, which works because kModerno carries its own
    // outer parentheses. Without them NOT would bind to the first comparison alone, and DHEMI_B09
    // and DEMI_B09 could both be filled.
    const std::string moderno = kModerno;
    const std::string identificado = kConsumidor;
    // The recipient's address: the coupon's rural property when it has one, else the client's.
    const auto endereco = [&](const std::string& propriedade, const std::string& cliente, const char* alias) {
        // The choice rests on the property's id and not on the single field, so one address never
        // mixes the property's street with the client's number: a field left blank on the property
        // stays blank. An unidentified recipient has no ELSE branch and gets null. The fragment
        // ends in a comma, so another column must follow it.
        return "       CASE WHEN " + identificado + " THEN CASE WHEN PR.ID_PROPRIEDADE_RURAL IS NOT NULL THEN " +
               propriedade + " ELSE " + cliente + " END END \"" + alias + "\",\n";
    };
    // NATOP_B04 is the operation with the largest gross total on the coupon. Each total is turned
    // into cents, padded to 15 digits and put before code and description, so that the text MAX
    // compares by amount. With 150.00 for one code and 20.00 for another, '000000000015000' beats
    // '000000000002000', and SUBSTR from position 16 drops the digits and leaves up to 60
    // characters of code and description. The padding is essential: unpadded, '2000' would sort
    // above '15000'. On equal totals the higher code wins.
    return "SELECT :PTIPO_ENVIO || C.CHAVE_ACESSO \"ID_A03\",\n"
           "       DECODE(:PTIPO_ENVIO, 'NFE', :PVERSAO_XML_NFE, :PVERSAO_XML) \"VERSAO_A02\",\n"
           "       SUBSTR(CIE.CODIGO_IBGE, 1, 2) \"CUF_B02\", LPAD(NVL(C.SENHA_CHAVE_ACESSO, C.ID_CUPOM), 8, '0') \"CNF_B03\",\n"
           "       (SELECT SUBSTR(MAX(LPAD(TO_CHAR(ROUND(T.TOTAL * 100)), 15, '0') || T.CODIGO || ' ' || T.DESCRICAO), 16, 60)\n"
           "          FROM (SELECT I.ID_CUPOM, I.CODIGO_NATUREZA_OPERACAO CODIGO, MAX(N.DESCRICAO) DESCRICAO,\n"
           "                       SUM(I.VALOR_BRUTO) TOTAL\n"
           "                  FROM TALVO_PDV.CUPOM_ITEM I\n"
           "                  LEFT JOIN TALVO_MAT.NATUREZA_OPERACAO N ON N.CODIGO_NATUREZA_OPERACAO = I.CODIGO_NATUREZA_OPERACAO\n"
           "                 GROUP BY I.ID_CUPOM, I.CODIGO_NATUREZA_OPERACAO) T\n"
           "         WHERE T.ID_CUPOM = C.ID_CUPOM)\n"
           "       \"NATOP_B04\",\n"
           "       CASE WHEN :PVERSAO_XML_NFE = '3.10' THEN TALVO_PDV.RETORNA_FORMA_PGTO_NFCE(C.ID_CUPOM) END \"INDPAG_B05\",\n"
           "       C.CODIGO_MODELO_DOCUMENTO \"MOD_B06\",\n"
           "       DECODE(:PTIPO_ENVIO, 'NFE', C.SERIE_NFE, C.SERIE) \"SERIE_B07\",\n"
           "       DECODE(:PTIPO_ENVIO, 'NFE', C.NUMERO_DOCUMENTO, C.NUMERO_CUPOM) \"NNF_B08\",\n"
           "       CASE WHEN " + moderno + " THEN TALVO_PDV.FORMAT_DATE_NFCE(C.DATA_EMISSAO) END \"DHEMI_B09\",\n"
           "       CASE WHEN NOT " + moderno + " THEN TO_CHAR(C.DATA_EMISSAO, 'YYYY-MM-DD') || 'T' ||\n"
           "            TO_CHAR(C.DATA_EMISSAO, 'HH24:MI:SS') END \"DEMI_B09\",\n"
           "       1 \"TPNF_B11\", CASE WHEN " + moderno + " THEN 1 END \"IDDEST_B11A\",\n"
           "       CIE.CODIGO_IBGE \"CMUNFG_B12\", DECODE(:PTIPO_ENVIO, 'NFE', 1, 4) \"TPIMP_B21\",\n"
           "       C.TIPO_EMISSAO_NFCE \"TPEMIS_B22\", SUBSTR(C.CHAVE_ACESSO, 44, 1) \"CDV_B23\",\n"
           "       PNFE.IDENTIFICACAO_AMBIENTE_NFCE \"TPAMB_B24\", '1' \"FINNFE_B25\",\n"
           "       CASE WHEN " + moderno + " THEN '1' END \"INDFINAL_B25A\",\n"
           "       CASE WHEN " + moderno + " THEN '1' END \"INDPRES_B25B\",\n"
           "       CASE WHEN TRUNC(SYSDATE) >= TALVO_PDV.DATAVIGENCIANOTATECNICA('2020.006', C.CODIGO_EMPRESA, :MODELO_DOC,\n"
           "                 '1.10', :AMBIENTE) THEN NVL(CATP.UTILIZA_INTERMEDIADOR, 0) END\n"
           "       \"indIntermed_b25c\",\n"
           "       0 \"PROCEMI_B26\", 0 \"VERPROC_B27\",\n"
           "       LPAD(TALVO.SO_NUMERO(E.CGC), 14, '0') \"CNPJ_C02\", E.RAZAO_SOCIAL \"XNOME_C03\",\n"
           "       E.NOME_FANTASIA \"XFANT_C04\", TRIM(E.ENDERECO) \"XLGR_C06\", NVL(TRIM(E.NUMERO), 'SN') \"NRO_C07\",\n"
           "       TRIM(E.BAIRRO) \"XBAIRRO_C09\", CIE.CODIGO_IBGE \"CMUN_C10\", TRIM(CIE.CIDADE) \"XMUN_C11\",\n"
           "       CIE.UF \"UF_C12\", REPLACE(E.CEP, '-', '') \"CEP_C13\", '1058' \"CPAIS_C14\", 'BRASIL' \"XPAIS_C15\",\n"
           "       SUBSTR(LPAD(TALVO.SO_NUMERO(E.FONE), 12, '0'), 2, 11) \"FONE_C16\",\n"
           "       TALVO.SO_NUMERO(E.INSCRICAO_ESTADUAL) \"IE_C17\", E.REGIME_TRIBUTARIO \"CRT_C21\",\n"
           "       CASE WHEN PR.CNPJ_PROPRIEDADE IS NOT NULL THEN TALVO.SO_NUMERO(PR.CNPJ_PROPRIEDADE)\n"
           "            WHEN LENGTH(C.CPF) = 14 AND NVL(CIC.UF, ' ') <> 'EX' AND " + identificado +
           " THEN C.CPF ELSE '' END \"CNPJ_E02\",\n"
           "       CASE WHEN PR.CNPJ_PROPRIEDADE IS NULL AND LENGTH(C.CPF) < 14 AND NVL(CIC.UF, ' ') <> 'EX' AND " +
           identificado + " THEN C.CPF END \"CPF_E03\",\n"
           "       CASE WHEN NOT " + identificado + " THEN ''\n"
           "            WHEN PNFE.IDENTIFICACAO_AMBIENTE_NFCE = '2'\n"
           "            THEN 'NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL'\n"
           "            ELSE CLI.RAZAO_SOCIAL END \"XNOME_E04\",\n" +
           endereco("TRIM(PR.ENDERECO)", "TRIM(CLI.ENDERECO)", "XLGR_E06") +
           endereco("NVL(TRIM(PR.NUMERO), 'S/N')", "NVL(TRIM(CLI.NUMERO), 'S/N')", "NRO_E07") +
           endereco("TRIM(PR.BAIRRO)", "TRIM(CLI.BAIRRO)", "XBAIRRO_E09") +
           endereco("CIR.CODIGO_IBGE", "CIC.CODIGO_IBGE", "CMUN_E10") +
           endereco("INITCAP(CIR.CIDADE)", "INITCAP(CIC.CIDADE)", "XMUN_E11") +
           endereco("CIR.UF", "CIC.UF", "UF_E12") +
           endereco("REPLACE(PR.CEP, '-', '')", "REPLACE(CLI.CEP, '-', '')", "CEP_E13") +
           "       CASE WHEN " + identificado + " THEN '1058' END \"CPAIS_E14\",\n" +
           "       CASE WHEN " + identificado + " THEN 'BRASIL' END \"XPAIS_E15\",\n" +
           endereco("SUBSTR(LPAD(TALVO.SO_NUMERO(PR.TELEFONE), 12, '0'), 2, 11)",
                    "SUBSTR(LPAD(TALVO.SO_NUMERO(CLI.FONE), 12, '0'), 2, 11)", "FONE_E16") +
           "       CASE WHEN :PTIPO_ENVIO = 'NFCE' THEN NULL\n"
           "            WHEN :PVERSAO_XML_NFE IN ('3.10', '4.00') THEN\n"
           "                 CASE WHEN UPPER(NVL(C.INSCRICAO_ESTADUAL, CLI.INSCRICAO_ESTADUAL)) IN ('ISENTO', 'ISENTA')\n"
           "                      THEN NULL ELSE TALVO.SO_NUMERO(NVL(C.INSCRICAO_ESTADUAL, CLI.INSCRICAO_ESTADUAL)) END\n"
           "            ELSE TALVO.SO_NUMERO(NVL(C.INSCRICAO_ESTADUAL, CLI.INSCRICAO_ESTADUAL)) END \"IE_E17\",\n"
           "       CASE WHEN :PTIPO_ENVIO = 'NFCE' THEN CASE WHEN :PVERSAO_XML = '3.00' THEN NULL ELSE '9' END\n"
           "            WHEN :PVERSAO_XML_NFE IN ('3.10', '4.00') THEN\n"
           "                 CASE WHEN CLI.TIPO_CLIENTE IN ('E', 'F') OR NVL(ENT.NAO_CONTRIBUINTE_ICMS, 0) = 1 THEN '9'\n"
           "                      WHEN NVL(UPPER(TRIM(NVL(C.INSCRICAO_ESTADUAL, CLI.INSCRICAO_ESTADUAL))), 'ISENTO')\n"
           "                           IN ('ISENTO', 'ISENTA') THEN '2'\n"
           "                      ELSE '1' END END \"INDIEDEST_E16A\",\n"
           "       CASE WHEN " + identificado + " THEN CLI.SUFRAMA END \"ISUF_E18\",\n"
           "       C.OBSERVACOES \"INFCPL_Z03\",\n"
           "       CASE WHEN :PTIPO_ENVIO = 'NFCE' AND :PVERSAO_XML <> '3.10' THEN\n"
           "            TALVO_PDV.FORMAT_VALOR_NFCE((SELECT SUM(I.VALOR_DESONERACAO_BENEFICIO) FROM TALVO_PDV.CUPOM_ITEM I\n"
           "                                          WHERE I.ID_CUPOM = C.ID_CUPOM), 2) END \"VICMSDESON_W04A\",\n"
           "       CASE WHEN :PVERSAO_XML <> '3.10' THEN '0.00' END \"VFCP_W04H\",\n"
           "       PNFE.CNPJ_RESP_TECNICO \"CNPJ_ZD02\", PNFE.NOME_RESP_TECNICO \"XCONTATO_ZD04\",\n"
           "       PNFE.EMAIL_RESP_TECNICO \"EMAIL_ZD05\", PNFE.FONE_RESP_TECNICO \"FONE_ZD06\", C.ID_CUPOM\n"
           "  FROM TALVO_PDV.CUPOM C\n"
           "  LEFT JOIN TALVO_VEN.CATEGORIA_PEDIDO CATP ON CATP.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO\n"
           "  LEFT JOIN TALVO_PDV.PARAMETROS PNFE ON PNFE.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
           "  LEFT JOIN TALVO_PDV.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
           "  LEFT JOIN TALVO_FIN.CEP CEPE ON CEPE.CEP = E.CEP\n"
           "  LEFT JOIN TALVO_FIN.CIDADE CIE ON CIE.CODIGO_CIDADE = CEPE.CODIGO_CIDADE\n"
           "  LEFT JOIN TALVO_PDV.CLIENTE CLI ON CLI.ID_CLIENTE = C.ID_CLIENTE\n"
           "  LEFT JOIN TALVO_PDV.ENTIDADE ENT ON ENT.ID_ENTIDADE = CLI.ID_ENTIDADE\n"
           "  LEFT JOIN TALVO_FIN.CEP CEPC ON CEPC.CEP = CLI.CEP\n"
           "  LEFT JOIN TALVO_FIN.CIDADE CIC ON CIC.CODIGO_CIDADE = CEPC.CODIGO_CIDADE\n"
           "  LEFT JOIN TALVO_PDV.PARAMETRO_EMPRESA PE ON PE.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
           "  LEFT JOIN TALVO_PDV.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL\n"
           "  LEFT JOIN TALVO_FIN.CEP CEPR ON CEPR.CEP = PR.CEP\n"
           "  LEFT JOIN TALVO_FIN.CIDADE CIR ON CIR.CODIGO_CIDADE = CEPR.CODIGO_CIDADE\n"
           " WHERE C.ID_CUPOM = :P_ID_CUPOM";
}

// Sums the coupon's items into a single row. There is no GROUP BY, so the regime and the coupon's
// id must pass through MAX, and the query returns its one row even for a coupon without items. The
// sums add several columns within each item, so those columns must not be null: in Oracle a null
// term makes the item's whole expression null, and SUM then skips that item.
std::string Totais()
{
    // Both constants are placed right after IN, so they must stay complete parenthesised lists of
    // quoted codes. Itens uses the same two lists, which keeps the totals and the item lines on
    // the same choice of CST.
    const std::string base = kCstBaseICMS, st = kCstST;
    // Shared by the three FCP totals: null under layout 3.10, which leaves them without a value,
    // and '0.00' under another layout.
    const std::string semDez = "CASE WHEN :PVERSAO_XML_NFE = '3.10' THEN NULL ELSE '0.00' END";
    // VNF_W16 is gross minus both discounts plus ST, both surcharges and IPI: an item of 100.00
    // with 5.00 off, 2.00 surcharge and 3.00 IPI gives 100.00. For vTotTrib_W16a the choice is
    // made item by item: one with an approximate tax of 12.50 and one with 0 there but 3.10 in
    // VALOR_TOTAL_TRIBUTOS add up to 15.60. A null approximate value also falls to the ELSE.
    // VBC_W03 is forced to '0.00' under regime 1 when PEXISTECST900 is 0.
    return "SELECT CASE WHEN NVL(SUM(I.ICMS_BASE_CALCULO), 0) = 0 OR (MAX(E.REGIME_TRIBUTARIO) = 1 AND :PEXISTECST900 = 0)\n"
           "            THEN '0.00' ELSE " + Valor("SUM(CASE WHEN I.ICMS_CST IN " + base + " THEN I.ICMS_BASE_CALCULO ELSE 0 END)") +
           " END \"VBC_W03\",\n"
           "       " + Valor("SUM(CASE WHEN I.ICMS_CST IN " + base + " THEN I.ICMS_VALOR ELSE 0 END)") + " \"VICMS_W04\",\n"
           "       " + Valor("SUM(CASE WHEN I.ICMS_CST IN " + st + " THEN I.ICMS_ST_BASE_CALCULO ELSE 0 END)") + " \"VBCST_W05\",\n"
           "       " + Valor("SUM(I.ICMS_ST_VALOR)") + " \"VST_W06\",\n"
           "       " + semDez + " \"VFCPST_W06A\", " + semDez + " \"VFCPSTRET_W06B\", " + semDez + " \"VFCP_W04H\",\n"
           "       " + Valor("SUM(I.VALOR_BRUTO)") + " \"VPROD_W07\", '0.00' \"VII_W11\",\n"
           "       " + Valor("SUM(I.IPI_VALOR)") + " \"VIPI_W12\",\n"
           "       CASE WHEN :PVERSAO_XML_NFE = '3.10' THEN NULL ELSE " + Valor("0") + " END \"VIPIDEVOL_W12A\",\n"
           "       " + Valor("SUM(I.PIS_VALOR)") + " \"VPIS_W13\", " + Valor("SUM(I.COFINS_VALOR)") + " \"VCOFINS_W14\",\n"
           "       " + Valor("SUM(I.VALOR_ACRESCIMO + I.VALOR_ACRESCIMO_VENDA)") + " \"VOUTRO_W15\",\n"
           "       " + Valor("NVL(SUM(I.VALOR_DESCONTO + I.VALOR_DESCONTO_VENDA), 0)") + " \"VDESC_W10\",\n"
           "       " + Valor("SUM(I.VALOR_BRUTO - I.VALOR_DESCONTO - I.VALOR_DESCONTO_VENDA + I.ICMS_ST_VALOR + "
                           "I.VALOR_ACRESCIMO + I.VALOR_ACRESCIMO_VENDA + I.IPI_VALOR)") + " \"VNF_W16\",\n"
           "       " + Valor("SUM(CASE WHEN I.VALOR_APROXIMADO_TRIBUTOS > 0 THEN I.VALOR_APROXIMADO_TRIBUTOS "
                           "ELSE I.VALOR_TOTAL_TRIBUTOS END)") + " \"vTotTrib_W16a\",\n"
           "       " + Valor("SUM(I.VALOR_DESONERACAO_BENEFICIO)") + " \"vICMSDeson_W04a\",\n"
           "       '0.00' \"VFRETE_W08\", '0.00' \"VSEG_W09\", 9 \"MODFRETE_X02\", MAX(C.ID_CUPOM) ID_CUPOM\n"
           "  FROM TALVO_PDV.CUPOM C\n"
           "  JOIN TALVO_PDV.CUPOM_ITEM I ON I.ID_CUPOM = C.ID_CUPOM\n"
           "  LEFT JOIN TALVO_PDV.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
           " WHERE C.ID_CUPOM = :P_ID_CUPOM";
}

// Selects one row per item, in the order the items were entered. The layout version is read from
// the company's parameters inside the statement, so the caller binds no version. CUPOM and PRODUTO
// are inner joins: an item shows up if its product row exists, whereas a missing fiscal
// classification or parameter row just leaves columns null.
std::string Itens()
{
    const std::string base = kCstBaseICMS, st = kCstST;
    // Picks the version column by the coupon's own TIPO_NOTA and compares its first character, so
    // '3.10' is true and '4.00' is false. With no version on record the test and its NOT are both
    // unknown: the barcode columns then take their ELSE, the product's barcode, while cBenef_I05f
    // stays null.
    const std::string v3 = "(SUBSTR(DECODE(C.TIPO_NOTA, 'NFE', PR.VERSAO_XML, PR.VERSAO_XML_NFCE), 1, 1) = '3')";
    const std::string normal = kCstNormal;
    const auto se = Se;
    // ICMS_CST is compared here as the whole three characters, an origin digit followed by the
    // two-digit situation, so each situation is listed once for each of the origins 0, 1 and 2. A
    // further origin would need its own entries. The rate must also differ from zero before
    // PREDBC_N14 is requested.
    const std::string reducao = "('020','051','070','090','120','151','170','190','220','251','270','290','900')";
    // Situation 51 is absent here although it is in the list above and in the reason test below:
    // the three lists serve different columns and must be changed separately.
    const std::string deson = "('020','030','040','041','050','070','090','120','130','140','141','150','170','190','220',"
                              "'230','240','241','250','270','290')";
    // The text has an OR at its top level, so the place that uses it must wrap it in parentheses,
    // as the MOTDESICMS_N28 column does. Without them AND would bind first, and the second
    // alternative would escape the layout version test. SUBSTR drops the origin digit, so '041'
    // and '241' both match '41'.
    const std::string motivo = "(SUBSTR(CPI.ICMS_CST, 2, 2) IN ('30','40','41','51') AND CPI.VALOR_DESONERACAO_BENEFICIO > 0)"
                               " OR (CPI.CODIGO_BENEFICIO_ICMS IS NOT NULL AND CPI.VALOR_DESONERACAO_BENEFICIO > 0 AND "
                               "CPI.ICMS_MODALIDADE IS NOT NULL)";
    // Takes the name of a CST column and returns a condition as text. It is applied to COFINS_CST
    // as well as to PIS_CST, so a change to it affects both taxes. CST '03' is handled beside it:
    // those items report a quantity in the QBCPROD columns.
    const auto pis = ComBase;
    // The IPI group goes only with the item's IPI situation: the layout takes no group without its CST.
    const std::string ipi = "C.TIPO_NOTA <> 'NFCE' AND CPI.IPI_CST IS NOT NULL";
    // Keeps a column in the result with no value. The cast gives it a character type, like the
    // text columns around it, instead of leaving a bare untyped NULL.
    const std::string nulo = "CAST(NULL AS VARCHAR2(1))";
    // NITEM_H02 is counted by ROW_NUMBER, not taken from the stored sequence, so gaps disappear:
    // items stored as 3, 7 and 8 are numbered 1, 2 and 3. Its ORDER BY must stay the same as the
    // one that ends the statement, or the numbers would not run in the order the items are
    // written. In environment '2' the item with the lowest sequence has its description replaced
    // by the fixed homologation text.
    return "SELECT ROW_NUMBER() OVER (ORDER BY CPI.SEQUENCIAL_INS) \"NITEM_H02\",\n"
           "       CASE WHEN " + v3 + " THEN ' ' ELSE P.CODIGO_BARRA END \"CEAN_I03\", CPI.CODIGO_PRODUTO \"CPROD_I02\",\n"
           "       CASE WHEN PR.IDENTIFICACAO_AMBIENTE_NFCE = '2' AND CPI.SEQUENCIAL_INS =\n"
           "                 (SELECT MIN(X.SEQUENCIAL_INS) FROM TALVO_PDV.CUPOM_ITEM X WHERE X.ID_CUPOM = CPI.ID_CUPOM)\n"
           "            THEN 'NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL' ELSE P.DESCRICAO END \"XPROD_I04\",\n"
           "       " + NcmItem("NCM_I05") + ",\n"
           "       LPAD(TRIM(REPLACE(P.CEST, '.', '')), 7, '0') \"CEST_I05c\", " + nulo + " \"indEscala_I05d\",\n"
           "       " + nulo + " \"CNPJFab_I05e\", CASE WHEN NOT " + v3 + " THEN CPI.CODIGO_BENEFICIO_ICMS END \"cBenef_I05f\",\n"
           "       " + nulo + " \"EXTIPI_I06\", CPI.CODIGO_NATUREZA_OPERACAO \"CFOP_I08\", P.UNIDADE \"UCOM_I09\",\n"
           "       " + Valor("CPI.QUANTIDADE", 4) + " \"QCOM_I10\", " + Valor("CPI.VALOR_UNITARIO") + " \"VUNCOM_I10A\",\n"
           "       " + Valor("CPI.VALOR_BRUTO") + " \"VPROD_I11\",\n"
           "       CASE WHEN " + v3 + " THEN ' ' ELSE P.CODIGO_BARRA END \"cEANTrib_I12\", P.UNIDADE \"UTRIB_I13\",\n"
           "       " + Valor("CPI.QUANTIDADE", 4) + " \"QTRIB_I14\", " + Valor("CPI.VALOR_UNITARIO") + " \"VUNTRIB_I14A\",\n"
           "       " + se(normal, "CPI.ORIGEM") + " \"ORIG_N11\", " + se(normal, "SUBSTR(CPI.ICMS_CST, 2, 2)") + " \"CST_N12\",\n"
           "       " + se("CPI.ICMS_CST IN " + base, "CPI.ORIGEM") + " \"MODBC_N13\",\n"
           "       " + se("CPI.ICMS_CST IN " + base, Valor("CPI.ICMS_BASE_CALCULO")) + " \"VBC_N15\",\n"
           "       " + se("CPI.ICMS_CST IN " + base, Valor("CPI.ICMS_ALIQUOTA")) + " \"PICMS_N16\",\n"
           "       " + se("CPI.ICMS_CST IN " + base, Valor("CPI.ICMS_VALOR")) + " \"VICMS_N17\",\n"
           "       " + nulo + " \"vBCFCP_N17a\", " + nulo + " \"pFCP_N17b\", " + nulo + " \"vFCP_N17c\",\n"
           "       " + nulo + " \"vBCFCPST_N23a\", " + nulo + " \"pFCPST_N23b\", " + nulo + " \"vFCPST_N23d\",\n"
           "       " + nulo + " \"pST_N26a\", " + nulo + " \"vICMSSubstituto_N26b\", " + nulo + " \"vBCFCPSTRet_N27a\",\n"
           "       " + nulo + " \"pFCPSTRet_N27b\", " + nulo + " \"vFCPSTRet_N27d\",\n"
           "       " + se("NOT " + v3 + " AND CPI.VALOR_DESONERACAO_BENEFICIO > 0 AND CPI.ICMS_CST IN " + deson,
                         Valor("CPI.VALOR_DESONERACAO_BENEFICIO")) + " \"vICMSDeson_N28a\",\n"
           "       " + se("NOT " + v3 + " AND (" + motivo + ")", "CPI.ICMS_MODALIDADE") + " \"MOTDESICMS_N28\",\n"
           "       " + se("CPI.ICMS_CST IN " + st + " AND CPI.ICMS_CST <> '090'", "CPI.ORIGEM") + " \"MODBCST_N18\",\n"
           "       " + se("CPI.ICMS_CST IN ('201','202')", Valor("CPI.ICMS_ST_MARGEM_LUCRO")) + " \"PMVAST_N19\",\n"
           "       " + se("CPI.ICMS_CST IN " + st + " AND CPI.ICMS_CST <> '090'", Valor("CPI.ICMS_ST_BASE_CALCULO")) + " \"VBCST_N21\",\n"
           "       " + se("CPI.ICMS_CST IN " + st + " AND CPI.ICMS_CST <> '090'", Valor("CPI.ICMS_ALIQUOTA")) + " \"PICMSST_N22\",\n"
           "       " + se("CPI.ICMS_CST IN " + st + " AND CPI.ICMS_CST <> '090'", Valor("CPI.ICMS_ST_VALOR")) + " \"VICMSST_N23\",\n"
           "       " + se("CPI.ICMS_CST IN " + reducao + " AND CPI.ICMS_ALIQUOTA_REDUCAO <> 0", Valor("CPI.ICMS_ALIQUOTA_REDUCAO")) +
           " \"PREDBC_N14\",\n"
           "       " + se("CPI.ICMS_CST IN ('101','102','201','202','500','900')", "CPI.ICMS_CST") + " \"CSOSN_N12A\",\n"
           "       " + se("CPI.ICMS_CST IN ('101','201','900') AND CPI.ICMS_ALIQUOTA <> 0", Valor("CPI.ICMS_ALIQUOTA")) + " \"PCREDSN_N29\",\n"
           "       " + se("CPI.ICMS_CST IN ('101','201','900') AND CPI.ICMS_VALOR <> 0", Valor("CPI.ICMS_VALOR")) + " \"VCREDICMSSN_N30\",\n"
           "       " + se(ipi, "'999'") + " \"CENQ_O06\",\n"
           "       " + se(ipi, "SUBSTR(CPI.IPI_CST, 2, 2)") + " \"CST_O09\",\n"
           "       " + se(ipi, Valor("CPI.IPI_BASE")) + " \"vBC_O10\", " + se(ipi, Valor("CPI.IPI_ALIQUOTA")) + " \"pIPI_O13\",\n"
           "       " + se(ipi, Valor("CPI.IPI_VALOR")) + " \"vIPI_O14\",\n"
           "       CPI.PIS_CST \"CST_Q06\", " + se(pis("CPI.PIS_CST"), Valor("CPI.PIS_BASE")) + " \"VBC_Q07\",\n"
           "       " + se(pis("CPI.PIS_CST"), Valor("CPI.PIS_ALIQUOTA")) + " \"PPIS_Q08\",\n"
           "       " + se(pis("CPI.PIS_CST") + " OR CPI.PIS_CST = '03'", Valor("CPI.PIS_VALOR")) + " \"VPIS_Q09\",\n"
           "       " + se("CPI.PIS_CST = '03'", Valor("CPI.QUANTIDADE", 4)) + " \"QBCPROD_Q10\",\n"
           "       " + se("CPI.PIS_CST = '03'", Valor("CPI.PIS_VALOR")) + " \"VALIQPROD_Q11\",\n"
           "       CPI.COFINS_CST \"CST_S06\", " + se(pis("CPI.COFINS_CST"), Valor("CPI.COFINS_BASE")) + " \"VBC_S07\",\n"
           "       " + se(pis("CPI.COFINS_CST"), Valor("CPI.COFINS_ALIQUOTA")) + " \"PCOFINS_S08\",\n"
           "       " + se(pis("CPI.COFINS_CST") + " OR CPI.COFINS_CST = '03'", Valor("CPI.COFINS_VALOR")) + " \"VCOFINS_S11\",\n"
           "       " + se("CPI.COFINS_CST = '03'", Valor("CPI.QUANTIDADE", 4)) + " \"QBCPROD_S09\",\n"
           "       " + se("CPI.COFINS_CST = '03'", Valor("CPI.COFINS_VALOR")) + " \"VALIQPROD_S10\",\n"
           "       " + DescontoItem("VDESC_I17") + ",\n"
           "       " + AcrescimoItem("VOUTRO_I17A") + ", 1 \"INDTOT_I17B\",\n"
           "       " + TributosItem("vTotTrib_M02") + ", CPI.ID_CUPOM\n"
           "  FROM TALVO_PDV.CUPOM_ITEM CPI\n"
           "  JOIN TALVO_PDV.CUPOM C ON C.ID_CUPOM = CPI.ID_CUPOM\n"
           "  JOIN TALVO_PDV.PRODUTO P ON P.CODIGO_PRODUTO = CPI.CODIGO_PRODUTO\n"
           "  LEFT JOIN TALVO_PDV.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL\n"
           "  LEFT JOIN TALVO_PDV.PARAMETROS PR ON PR.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
           " WHERE CPI.ID_CUPOM = :P_ID_CUPOM\n"
           " ORDER BY CPI.SEQUENCIAL_INS";
}

// The payments: card payments through the terminal first, then the manual ones. The brand is the
// first pattern the operator's name matches, longer names tested before the names they contain.
std::string Pagamentos()
{
    // The order of the rows decides the result. 'ALELO' contains 'ELO', so a name such as 'ALELO
    // REFEICAO' gives '10' here, but would give '06' if the %ELO% row came first; HIPERCARD stands
    // before HIPER for the same reason. Patterns must be upper case, because the name is put
    // through UPPER, and free of single quotes, because they are pasted into the SQL as they are.
    static const std::pair<const char*, const char*> bandeiras[] = {
        {"%VISA%", "01"},       {"%MASTERCARD%", "02"}, {"%AMERICAN%EXPRESS%", "03"}, {"%SOROCRED%", "04"},
        {"%DINERS%CLUB%", "05"}, {"%HIPERCARD%", "07"}, {"%ALELO%", "10"},            {"%ELO%", "06"},
        {"%AURA%", "08"},       {"%CABAL%", "09"},      {"%BANES CARD%", "11"},       {"%CALCARD%", "12"},
        {"%CREDZ%", "13"},      {"%DISCOVER%", "14"},   {"%GOODCARD%", "15"},         {"%GREENCARD%", "16"},
        {"%HIPER%", "17"},      {"%JCB%", "18"},        {"%MAIS%", "19"},             {"%MAXVAN%", "20"},
        {"%POLICARD%", "21"},   {"%REDECOMPRAS%", "22"}, {"%SODEXO%", "23"},          {"%VALECARD%", "24"},
        {"%VEROCHEQUE%", "25"}, {"%VR%", "26"},         {"%TICKET%", "27"}};
    std::string bandeira = "CASE";
    // Each pair becomes one WHEN, in the order of the table, and SQL's CASE stops at the first
    // match. The registered operator's description is tested when there is one, otherwise the name
    // stored on the payment.
    for (const auto& [padrao, codigo] : bandeiras)
        bandeira += std::string(" WHEN UPPER(NVL(CP.DESCRICAO, CR.NOME_ADM_CARTAO)) LIKE '") + padrao + "' THEN '" + codigo + "'";
    // Also covers a payment with neither name: LIKE on a null is never true, so it ends as '99'.
    bandeira += " ELSE '99' END";
    const std::string tef = kRecebimentoTEF;
    // The lambda is called on the spot to put note and version into the condition. The columns it
    // governs stay null before the date, and also if the function returns null, since the
    // comparison is then unknown.
    const std::string desde = [](const char* nota, const char* versao) {
        return std::string("TRUNC(SYSDATE) >= TALVO_PDV.DATAVIGENCIANOTATECNICA('") + nota +
               "', C.CODIGO_EMPRESA, :MODELO_DOC, '" + versao + "', :AMBIENTE)";
    }("2020.006", "1.10");
    const std::string nota2023 = "TRUNC(SYSDATE) >= TALVO_PDV.DATAVIGENCIANOTATECNICA('2023.004', C.CODIGO_EMPRESA, "
                                 ":MODELO_DOC, '1.11', :AMBIENTE)";
    // Finds the card operator's document: first that of the operator linked to the payment,
    // otherwise a search by network and by a description containing the card's name. MAX reduces
    // several hits to one value, without which the scalar subquery would fail on more than one
    // row.
    const std::string operadora = "NVL(OP.CPF_CNPJ, (SELECT MAX(EO.CPF_CNPJ) FROM TALVO_PDV.CARTAO_OPERADORA CO JOIN "
                                  "TALVO_VEN.ENTIDADE EO ON EO.ID_ENTIDADE = CO.ID_ENTIDADE WHERE CO.REDE = CR.REDE_CARTAO "
                                  "AND UPPER(CO.DESCRICAO) LIKE '%' || UPPER(CR.NOME_ADM_CARTAO) || '%'))";
    // Deliberately unfinished: each use must add its own THEN and END. It is used twice so that
    // the figures agree: a payment of 50.00 under code '01' with 10.00 change is written as vPag
    // 60.00 and vTroco 10.00, which still nets 50.00.
    const std::string troco = "CASE WHEN :PVERSAO_XML <> '3.10' AND FP.CODIGO_FORMA_PGTO_SEFAZ = '01'";
    // A payment is taken if it came through the terminal or its origin is 'M', with a null origin
    // counted as 'M'; other origins are left out. tpIntegra is 1 for the terminal, 2 for codes
    // '03' and '04' entered without it, and null otherwise. For CNPJ_YA05 the intermediary comes
    // before the card operator when the flag is '1'.
    return "SELECT FP.CODIGO_FORMA_PGTO_SEFAZ \"tPag_YA02\",\n"
           "       CASE WHEN TRUNC(SYSDATE) >= TALVO_PDV.DATAVIGENCIANOTATECNICA('2020.006', C.CODIGO_EMPRESA, :MODELO_DOC,\n"
           "                 '1.20', :AMBIENTE) THEN CASE WHEN FP.CODIGO_FORMA_PGTO_SEFAZ = '99' THEN C.DESC_MEIO_PAGAMENTO_SEFAZ\n"
           "                 ELSE FP.DESC_MEIO_PAGAMENTO_SEFAZ END END \"xPag_YA02a\",\n"
           "       TALVO_PDV.FORMAT_VALOR_NFCE(CR.VALOR + " + troco + " THEN C.VALOR_TROCO ELSE 0 END, 2) \"vPag_YA03\",\n"
           "       CASE WHEN " + tef + " THEN 1 WHEN FP.CODIGO_FORMA_PGTO_SEFAZ IN ('03', '04') THEN 2 END \"tpIntegra_YA04a\",\n"
           "       CASE WHEN " + desde + " THEN CASE WHEN :ENVIOU_B25C = '1' THEN :CNPJ_INTERMED\n"
           "            WHEN " + tef + " THEN " + operadora + " END END \"CNPJ_YA05\",\n"
           "       CASE WHEN " + tef + " THEN " + bandeira + " END \"tBand_YA06\",\n"
           "       CASE WHEN " + tef + " THEN CR.PROTOCOLO_AUTORIZACAO END \"cAut_YA07\",\n"
           "       " + troco + " THEN TALVO_PDV.FORMAT_VALOR_NFCE(C.VALOR_TROCO, 2) END \"vTroco_YA09\",\n"
           "       CASE WHEN " + nota2023 + " THEN OP.CPF_CNPJ END \"CNPJPag_YA03c\",\n"
           "       CASE WHEN " + nota2023 + " THEN OP.UF END \"UFPag_YA03d\",\n"
           "       CASE WHEN " + nota2023 + " AND NVL(E.TIPO_PESSOA, 'J') <> 'F' THEN LPAD(TALVO.SO_NUMERO(E.CGC), 14, '0') END\n"
           "       \"CNPJReceb_YA07a\", C.ID_CUPOM\n"
           "  FROM TALVO_PDV.CUPOM_RECEBIMENTO CR\n"
           "  JOIN TALVO_PDV.FORMA_PAGAMENTO FP ON FP.ID_FORMA_PAGAMENTO = CR.ID_FORMA_PAGAMENTO\n"
           "  JOIN TALVO_PDV.CUPOM C ON C.ID_CUPOM = CR.ID_CUPOM\n"
           "  LEFT JOIN TALVO_PDV.CARTAO_OPERADORA CP ON CP.ID_CARTAO_OPERADORA = CR.ID_CARTAO_OPERADORA\n"
           "  LEFT JOIN TALVO_VEN.ENTIDADE OP ON OP.ID_ENTIDADE = CP.ID_ENTIDADE\n"
           "  LEFT JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
           " WHERE CR.ID_CUPOM = :P_ID_CUPOM\n"
           "   AND (" + tef + " OR NVL(CR.ORIGEM, 'M') = 'M')\n"
           " ORDER BY CASE WHEN " + tef + " THEN 0 ELSE 1 END, CR.ID_CUPOM_RECEBIMENTO";
}

// Closed after use, also after an error.
struct FechaTagsNFCe {
    // Held by reference, so the query must outlive the guard. The queries guarded below are
    // declared outside the functions that use them.
    Query& q;
    // A destructor is noexcept by default, so an exception leaving Close here would end the
    // program instead of reaching the caller.
    ~FechaTagsNFCe() { q.Close(); }
};

// Prepares and opens a shared query. The text passed in is used just once: a query that already
// holds SQL keeps it, and later calls change the parameter values alone. The functions that build
// the SQL must therefore return the same text on each call, and whatever varies by coupon, layout
// or document type has to be a bind parameter.
void Abre(Query& q, const std::string& sql, const std::vector<std::pair<std::string, Variant>>& parametros)
{
    q.Close();
    if (q.SQL().Count() == 0)
        q.SQL().SetText(sql);
    // One list serves several statements, and names a statement doesn't contain are passed over:
    // the change query, for instance, takes P_ID_CUPOM and ignores the rest. A misspelt name is
    // likewise skipped without an error.
    for (const auto& [nome, valor] : parametros)
        if (q.Params().FindParam(nome))
            q.ParamByName(nome).SetValue(valor);
    q.Open();
}

// Writes the current row without moving through the query, so it suits the single-row statements.
// An empty result adds nothing to the list.
void Escreve(std::vector<std::string>& lista, Query& q)
{
    if (!q.IsEmpty())
        U_eDoc::AdicionarCamposTX2PDV(lista, q);
}

}

// Returns the first character of the environment's name, or SemAmbiente when no name can be had.
// Callers choose that fallback: the header and the items pass an empty text, the payments pass
// "P".
std::string TF_eDoc::letraAmbienteNFCe(const std::string& SemAmbiente)
{
    std::string ambiente = lblAmbiente->Caption;
    // The status is consulted just when the label is blank, which spares the extra call once the
    // environment is on screen.
    if (ambiente.empty())
        ambiente = ConsultarStatusNFCe(nullptr).Ambiente;
    return ambiente.empty() ? SemAmbiente : ambiente.substr(0, 1);
}

// Fills rNFCe.NFCe with the coupon's complete text. Q_Parametros_NFCe_DBE must already stand on
// the company's parameters, since its fields are read here without opening it. An exception from a
// step leaves the list partly filled, without its SALVAR line.
void TF_eDoc::gerarTX2NFCe(TNFCe& rNFCe, RichEdit* mmFita)
{
    ConexaoPDV();
    const bool nfce = rNFCe.TipoEnvio == TTipoEnvioNFCe::teNFCE;
    // Assigns a new list rather than appending, so generating the same coupon twice does not
    // double its lines.
    rNFCe.NFCe = {"INCLUIR"};
    const Variant id(rNFCe.id_NFCe);
    const bool cst900 = existeCST900NFCe(rNFCe.id_NFCe);
    // Two versions travel side by side: this one, for the NFC-e, is bound as PVERSAO_XML, and the
    // next, for the NF-e, as PVERSAO_XML_NFE. The tests on versao below concern the NF-e version,
    // even when an NFC-e is being sent.
    const std::string versaoNFCe = Q_Parametros_NFCe_DBE.FieldByName("VERSAO_XML_NFCE").AsString();
    const std::string versao = Q_Parametros_NFCe_DBE.FieldByName("VERSAO_XML").AsString();
    const Variant empresa = retornaEmpresaCupom(rNFCe.id_NFCe);
    const std::string codigoModelo = modeloDocumentoCupom(rNFCe.id_NFCe);
    const Variant modelo = codigoModelo.empty() ? Variant::Null() : Variant(codigoModelo);
    const std::string ambiente = letraAmbienteNFCe("");
    const std::vector<std::pair<std::string, Variant>> parametros = {
        {"P_ID_CUPOM", id},
        {"PVERSAO_XML", Variant(versaoNFCe)},
        {"PVERSAO_XML_NFE", Variant(versao)},
        {"PTIPO_ENVIO", Variant(nfce ? "NFCE" : "NFE")},
        {"AMBIENTE", Variant(ambiente)},
        {"EMPRESA", empresa},
        {"MODELO_DOC", modelo},
        {"PEXISTECST900", Variant(cst900 ? 1 : 0)}};
    // The guards are set before the first query is opened, so that a failure in any of the three
    // calls to Abre still closes them all.
    const FechaTagsNFCe fechaCabecalho{Q_TagsNFCe}, fechaTotais{Q_TagsNFCe_Soma_Totais}, fechaExtra{Q_TagsNFCeExtra};
    // Header and totals are opened before either is written, so an error in one of these
    // statements leaves nothing but INCLUIR in the list.
    Abre(Q_TagsNFCe, Cabecalho(), parametros);
    Abre(Q_TagsNFCe_Soma_Totais, Totais(), parametros);
    if (versao == "3.10")
        Abre(Q_TagsNFCeExtra,
             "SELECT TO_CHAR(NVL(VALOR_TROCO, 0), 'FM999999999990.00') \"ValorTroco\", ID_CUPOM FROM TALVO_PDV.CUPOM "
             "WHERE ID_CUPOM = :P_ID_CUPOM",
             parametros);
    // Must come before incluirPagamentosNFCe, which looks in the list for the INDINTERMED_B25C
    // line written here, and may remove it.
    Escreve(rNFCe.NFCe, Q_TagsNFCe);
    Escreve(rNFCe.NFCe, Q_TagsNFCe_Soma_Totais);
    incluirItensNFCe(rNFCe.NFCe, mmFita, rNFCe.id_NFCe);
    // An NFC-e gets its payments under any layout, an NF-e under version 4.00 alone.
    if (nfce || (versao == "4.00" && rNFCe.TipoEnvio == TTipoEnvioNFCe::TeNFE))
        incluirPagamentosNFCe(rNFCe.NFCe, rNFCe.id_NFCe);
    const std::string impressora = Q_Parametros_NFCe_DBE.FieldByName("NFCE_IMPRESSORA").AsString();
    if (Q_Parametros_NFCe_DBE.FieldByName("FORMA_IMPRESSAO").AsString() == "E" && nfce && !impressora.empty())
        rNFCe.NFCe.push_back("Impressora=" + impressora);
    incluirEmailNFCe(rNFCe.NFCe, mmFita, rNFCe.TipoEnvio, rNFCe.id_NFCe);
    rNFCe.NFCe.push_back("SALVAR");
    // The change amount is written after SALVAR, so it lies outside the block that INCLUIR opened.
    // The query was opened under the same version test above.
    if (versao == "3.10")
        Escreve(rNFCe.NFCe, Q_TagsNFCeExtra);
}

// Writes each item's fields between its own INCLUIRITEM and SALVARITEM lines. A coupon without
// items adds nothing. The query is opened and closed here, so the caller needs no guard for it.
void TF_eDoc::incluirItensNFCe(std::vector<std::string>& Lista, RichEdit*, double idCupom)
{
    Query& q = Q_TagsNFCeItem;
    const FechaTagsNFCe fecha{q};
    const std::string modelo = modeloDocumentoCupom(idCupom);
    Abre(q, Itens(),
         {{"MODELO_DOC", modelo.empty() ? Variant::Null() : Variant(modelo)},
          {"AMBIENTE", Variant(letraAmbienteNFCe(""))},
          {"EMPRESA", retornaEmpresaCupom(idCupom)},
          {"P_ID_CUPOM", Variant(idCupom)}});
    for (; !q.Eof(); q.Next()) {
        Lista.push_back("INCLUIRITEM");
        U_eDoc::AdicionarCamposTX2PDV(Lista, q);
        Lista.push_back("SALVARITEM");
    }
}

// The intermediary's flag stays only once its technical note is in force; codes 16 to 19 are
// refused before their own date.
void TF_eDoc::incluirPagamentosNFCe(std::vector<std::string>& Lista, double idCupom)
{
    const Variant id(idCupom);
    // Names are compared in upper case up to the equals sign, because the header's alias is
    // written in mixed case. A line without that sign is compared whole. The iterator points into
    // Lista and becomes invalid once the vector grows, so it must not be used after the first
    // push_back below.
    const auto linhaIntermediador = std::find_if(Lista.begin(), Lista.end(), [](const std::string& l) {
        return platform::text::UpperCase(l.substr(0, l.find('='))) == "INDINTERMED_B25C";
    });
    std::string flag = linhaIntermediador != Lista.end() && linhaIntermediador->substr(linhaIntermediador->find('=') + 1) == "1"
                           ? "1"
                           : "0";
    const Variant empresa = ValorPDV({"SELECT CODIGO_EMPRESA FROM TALVO_PDV.CUPOM WHERE ID_CUPOM = :ID"}, {{"ID", id}});
    const std::string codigoModelo = modeloDocumentoCupom(idCupom);
    const Variant modelo = codigoModelo.empty() ? Variant::Null() : Variant(codigoModelo);
    const std::string ambiente = letraAmbienteNFCe("P");
    const auto vigencia = consultarVigenciaNotaTecnicaFD("2020.006", modelo, ambiente, "1.00", empresa);
    const auto hoje = ServerDate();
    // A date up to 1 January 2021 counts as no date at all, so an empty or placeholder value
    // doesn't put the note in force. With a date of 5 April 2021, the server's 4 April is too
    // early and 5 April is in force.
    const bool vigente = vigencia.Value() > platform::text::EncodeDate(2021, 1, 1).Value() &&
                         hoje.Value() >= vigencia.Value();
    if (!vigente) {
        // The test is needed because erasing end() is undefined behaviour.
        if (linhaIntermediador != Lista.end())
            Lista.erase(linhaIntermediador);
        // Clearing the flag along with the line keeps the three places in step: the payment SQL
        // then doesn't take the intermediary's CNPJ, and the YB part is not written.
        flag = "0";
    }
    const double categoria = CategoriaCupom(idCupom);
    // An empty text is bound as null, so that the statements see a missing value in the same way
    // whichever lookup it came from.
    const auto texto = [](const std::string& valor) { return valor.empty() ? Variant::Null() : Variant(valor); };
    const Variant cnpjIntermediador = texto(CNPJIntermediadorCategoriaPDV(categoria));
    const std::vector<std::pair<std::string, Variant>> parametros = {
        {"P_ID_CUPOM", id},
        {"PVERSAO_XML", Variant(Q_Parametros_NFCe_DBE.FieldByName("VERSAO_XML_NFCE").AsString())},
        {"ENVIOU_B25C", Variant(flag)},
        {"CNPJ_INTERMED", cnpjIntermediador},
        {"EMPRESA", empresa},
        {"MODELO_DOC", modelo},
        {"AMBIENTE", Variant(ambiente)}};
    {
        Query& q = Q_ParteNFCe;
        const FechaTagsNFCe fecha{q};
        Abre(q, Pagamentos(), parametros);
        // The field is read after the emptiness test, so a coupon without payments goes on with an
        // empty code and passes the check below.
        const std::string primeiro = q.IsEmpty() ? std::string() : q.FieldByName("tPag_YA02").AsString();
        if ((primeiro == "16" || primeiro == "17" || primeiro == "18" || primeiro == "19") &&
            platform::text::Today().Value() < vigencia.Value()) {
            exibirLog("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir do dia " +
                          platform::text::FormatDateTime("dd/mm/yyyy hh:nn:ss", vigencia) +
                          " para o ambiente de " + lblAmbiente->Caption + ".",
                      clRed);
            // Comes before the loop, so no YA line has been added to the list yet, though the
            // header and the items are already there.
            platform::db::Abort();
        }
        for (; !q.Eof(); q.Next()) {
            Lista.push_back("INCLUIRPARTE=YA");
            U_eDoc::AdicionarCamposTX2PDV(Lista, q);
            Lista.push_back("SALVARPARTE=YA");
        }
    }
    const FechaTagsNFCe fechaYB{Q_Parte_YB};
    Q_Parte_YB.Close();
    // This query's SQL is not set here: it must already hold a statement with these three
    // parameters. They are set without the FindParam test that Abre makes.
    Q_Parte_YB.ParamByName("ENVIOU_B25C").SetValue(Variant(flag));
    Q_Parte_YB.ParamByName("CNPJ_INTERMED").SetValue(cnpjIntermediador);
    Q_Parte_YB.ParamByName("ID_PERFIL").SetValue(texto(PerfilIntermediadorCategoriaPDV(categoria)));
    Q_Parte_YB.Open();
    // The intermediary's part needs both the flag and a row; a flag of "1" with no row found
    // leaves the part out.
    if (flag == "1" && !Q_Parte_YB.IsEmpty()) {
        Lista.push_back("INCLUIRPARTE=YB");
        U_eDoc::incluirCamposTX2(Lista, Q_Parte_YB);
        Lista.push_back("SALVARPARTE=YB");
    }
}

// Adds the lines that have the document mailed to the customer. They must be added before SALVAR,
// as gerarTX2NFCe does. Without an address on the coupon the list is left untouched.
void TF_eDoc::incluirEmailNFCe(std::vector<std::string>& Lista, RichEdit*, TTipoEnvioNFCe TipoEnvio, double idCupom)
{
    const Variant endereco = ValorPDV({"SELECT EMAIL FROM TALVO_PDV.CUPOM WHERE ID_CUPOM = :ID"}, {{"ID", Variant(idCupom)}});
    // Null is tested before the value is read as text, and the emptiness test follows TiraEspacos,
    // so that it judges the address as it will be written.
    const std::string email = endereco.IsNull() ? std::string() : U_TALVO::TiraEspacos(endereco.AsString());
    if (email.empty())
        return;
    const bool nfe = TipoEnvio == TTipoEnvioNFCe::TeNFE;
    Lista.push_back("EmailDestinatario=" + email);
    Lista.push_back(nfe ? "Assunto= Você recebeu uma NF-e!" : "Assunto= Você recebeu uma NFC-e!");
    Lista.push_back(nfe ? "Texto=Segue em anexo o XML e o PDF da NF-e" : "Texto=Segue em anexo o XML e o PDF da NFC-e");
    Lista.push_back("AnexaPDF=1");
}

// Keeping the text is a courtesy to the point of sale: its failure is written on the coupon's log.
void TF_eDoc::gravarTX2Cupom(const TNFCe& rNFCe)
{
    // A standard exception from the update stops here and the caller carries on as if the text had
    // been saved. The log call lies outside the try block, so a failure there would still reach
    // the caller.
    try {
        ExecutaPDV({"UPDATE TALVO_PDV.CUPOM SET TXT2 = :TXT2 WHERE ID_CUPOM = :ID"},
                   {{"TXT2", Variant(U_eDoc::TextoLista(rNFCe.NFCe))}, {"ID", Variant(rNFCe.id_NFCe)}}, "");
    } catch (const std::exception& e) {
        RegistrarLogNFCe(std::string("O TX2 do cupom não foi gravado: ") + e.what(), nullptr, rNFCe.id_NFCe);
    }
}
