/*
 * Builds the text that describes a note to the issuing side: a list of name=value lines, divided
 * into groups by INCLUIR and SALVAR markers. MontaConsultas writes the SQL once, with column
 * aliases serving as field names; gerarTX2NFe then binds and opens the header query, takes the
 * access key from it and passes one list through the methods that append charges, items, payments
 * and e-mail. Their order matters, because GerarPagamentosNFe looks up a header line already in
 * the list and may delete it. A missing key, an entry category without its reversal movement or a
 * payment code not yet in force ends the work with an exception, while a failure to store the
 * finished text is ignored.
 */
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_PDV_SQL.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Database.h"
#include "platform/os/Settings.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"

#include <cmath>
#include <functional>

using platform::db::Query;
using platform::text::Variant;

namespace {

// Closes the query whatever happens.
struct Fecha {
    // Held by reference, so the query must outlive this object. It is declared before Open in the
    // methods below, which means that an error during the opening or in the loop also ends with a
    // closed query.
    Query& q;
    ~Fecha() { q.Close(); }
};

// Amounts and quantities as the layout writes them.
std::string Dinheiro(const std::string& valor) { return "TO_CHAR(" + valor + ", 'FM999999999999990.00')"; }
// FM removes the padding, and the zeros in the mask force a digit before the point and four after
// it: 0.5 becomes '0.5000' and 12 becomes '12.0000'. The point is literal, so the session's
// regional settings do not turn it into a comma. Dinheiro does the same with two decimals.
std::string Quantidade(const std::string& valor) { return "TO_CHAR(" + valor + ", 'FM99999999990.0000')"; }
// An item brought from abroad (CFOP of the 3000s), which states its import tax.
const char* const kItemImportado = "SUBSTR(TO_CHAR(I.CFOP), 1, 1) = '3'";
// A note's date and time with the session's time zone, as the layout's date-time fields take it;
// no date, no field.
std::string DataHora(const std::string& texto)
{
    // The test is needed because Oracle treats null as empty when joining text: without it, a
    // missing date would come out as a bare zone such as '-03:00'. In a session at that zone,
    // '2024-05-10T08:30:00' becomes '2024-05-10T08:30:00-03:00'. The expression is placed twice in
    // the SQL.
    return "NVL2(" + texto + ", " + texto + " || SESSIONTIMEZONE, NULL)";
}

// The recipient's registration indicator: 1 contributor, 2 exempt, 9 not a contributor.
const char* kIndIEDest = "CASE WHEN V.UF_DEST = 'EX' OR V.INSCRICAO_ESTADUAL_DEST IS NULL THEN 9"
                         " WHEN UPPER(V.INSCRICAO_ESTADUAL_DEST) LIKE 'ISENT%' THEN 2 ELSE 1 END";

// One arm of the header query: version-3 companies leave the technical responsible and the
// 4.00 totals null and keep the poverty-fund parts inside the ICMS totals. The recipient comes
// from the view: the customer of an outgoing note, the supplier of an entry note.
void ArmaTagsNFe(Query& q, bool versao3)
{
    // The two arms are joined by UNION, so they must give the same columns in the same order with
    // matching types. A field that one version lacks is therefore written as NULL instead of being
    // left out, and a new field has to be added to both arms.
    const auto add = [&q](const std::string& l) { q.SQL().Add(l); };
    const std::string indIEDest = kIndIEDest;
    // The 4.00 total of a column, '0' when the view holds none.
    const auto total4 = [&](const char* coluna, const char* alias) {
        // A null column gives '0.00' in the 4.00 arm. In the version-3 arm the alias stays, with
        // NULL under it, so that the columns of the two arms keep matching.
        add("       " + (versao3 ? std::string("NULL") : Dinheiro(std::string("NVL(V.") + coluna + ", 0)")) + " \"" +
            alias + "\",");
    };
    // A monophasic quantity or value: only with a monophasic item or a value above zero.
    const auto mono = [&](const char* coluna, const char* alias, bool quantidade) {
        // NVL turns null into 0, so a missing amount does not pass the test by itself. With a
        // monophasic item in the note a null quantity is still stated as '0.0000' and a null value
        // as '0.00'; without one, a zero leaves the field null.
        const std::string valor = std::string("NVL(V.") + coluna + ", 0)";
        add(std::string("       CASE WHEN :existeCSTMonofasica = 1 OR ") + valor + " > 0 THEN " +
            (quantidade ? Quantidade(valor) : Dinheiro(valor)) + " END \"" + alias + "\",");
    };
    // Produces SQL text, not an answer: the database compares its own date with the start day when
    // the query opens. The arms ask about different versions of the same technical note, 1.00 for
    // version 3 and 1.10 for 4.00.
    const std::string vigenteIntermediador = std::string("TRUNC(SYSDATE) >= TALVO_PDV.DATAVIGENCIANOTATECNICA('2020.006', "
                                                         "E.CODIGO_EMPRESA, '55', '") + (versao3 ? "1.00" : "1.10") +
                                             "', :AMBIENTE)";
    // Vehicle and trailer only where the layout admits them: to a foreign recipient or within the
    // emitter's state (4.00), and always within the emitter's own city.
    const std::string veiculo =
        versao3 ? "(:NAO_ENVIA_TRANSP = 0 OR (V.UF_DEST = E.UF AND V.MUNICIPIO_DEST = E.CIDADE))"
                : "((:NAO_ENVIA_TRANSP = 0 AND (V.UF_DEST = 'EX' OR V.UF_DEST = E.UF)) OR "
                  "(V.UF_DEST = E.UF AND V.MUNICIPIO_DEST = E.CIDADE))";
    // Strips hyphens, blanks and points and raises the case, so 'abc-1d23' and 'ABC 1D23' both
    // become 'ABC1D23'.
    const auto placa = [](const char* coluna) {
        return std::string("UPPER(REPLACE(REPLACE(REPLACE(V.") + coluna + ", '-', ''), ' ', ''), '.', ''))";
    };
    const std::string retido = "NVL(V.VALOR_ICMS_RETIDO, 0) <> 0";
    // True for regime 1 when the items hold no '900'. A company without a regime counts as 3. The
    // CST flag is a bind that gerarTX2NFe fills from ExisteCSTItens.
    const std::string simplesSemCST900 = "(NVL(P.REGIME_TRIBUTARIO, 3) = 1 AND :existeCST900 = 0)";
    // The default '4.00' appears again in the WHERE of both arms, so a company without a stored
    // version is both labelled 4.00 and served by the 4.00 arm.
    add("SELECT NVL(P.VERSAO_XML, '4.00') \"versao_A02\",");
    // The prefix makes this field 47 characters long when the key is complete. gerarTX2NFe cuts
    // the first three off to get the 44-digit key, so the prefix and that cut must change
    // together.
    add("       'NFe' || NF.CHAVE_ACESSO \"ID_A03\",");
    add("       TALVO.CODIGO_UF_IBGE(E.UF) \"cUF_B02\",");
    // The key's eight-digit code, as the key carries it.
    add("       LPAD(NVL(NF.SENHA_CHAVE_ACESSO, NF.ID_NOTA_FISCAL), 8, '0') \"cNF_B03\",");
    add("       SUBSTR(V.NATUREZA_OPERACAO, 1, 60) \"natOp_B04\",");
    add("       V.FORMA_PAGAMENTO \"indPag_B05\",");
    // The note's document model, an NF-e's when it names none.
    add("       NVL((SELECT MD.CODIGO FROM TALVO_FIS.MODELO_DOCUMENTO_EFD MD"
        "             WHERE MD.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD), '55') \"mod_B06\",");
    add("       V.SERIE \"serie_B07\",");
    add("       V.NUMERO_DOCUMENTO \"nNF_B08\",");
    // The plain date and time fields stay null, here and in the two exit fields below; the moment
    // is carried by the dh fields, which include the zone.
    add("       NULL \"dEmi_B09\",");
    add("       " + DataHora("V.DATA_HORA_EMISSAO") + " \"dhEmi_B09\",");
    add("       NULL \"dSaiEnt_B10\",");
    add("       " + DataHora("V.DATA_HORA_SAIDA_ENTRADA") + " \"dhSaiEnt_B10\",");
    add("       NULL \"hSaiEnt_B10a\",");
    add("       NF.TIPO_DOCUMENTO \"tpNF_B11\",");
    add("       V.CODIGO_MUNICIPIO_EMIT \"cMunFG_B12\",");
    add("       1 \"tpImp_B21\",");
    add("       NF.FORMA_EMISSAO \"tpEmis_B22\",");
    // The last of the key's 44 digits is its check digit, so it is copied from the key and not
    // computed again.
    add("       SUBSTR(NF.CHAVE_ACESSO, 44, 1) \"cDV_B23\",");
    // A company with no environment set counts as 2, the test environment. The recipient's name
    // further down uses the same default, so the test wording and this field agree.
    add("       NVL(E.IDENTIFICACAO_AMBIENTE_NFE, 2) \"tpAmb_B24\",");
    add("       NVL(NF.FINALIDADE_EMISSAO, 1) \"finNFe_B25\",");
    // Three separate grounds make the buyer a final consumer: the note's own flag, a positive ICMS
    // for the destination state, or a registration indicator of 9 or 2. A buyer whose registration
    // reads 'ISENTO' therefore gets 1 even when the note's flag is 0.
    add("       CASE WHEN NVL(V.CONSUMIDOR_FINAL, 0) = 1 OR NVL(V.VALOR_ICMS_INTER_UF_DESTINO, 0) > 0");
    add("              OR " + indIEDest + " IN (9, 2) THEN 1 ELSE 0 END \"indFinal_B25a\",");
    // DECODE falls to its last value for a purpose that is null or other than 2 and 3, so ordinary
    // notes get 9, and complementary and adjustment notes get 0.
    add("       DECODE(NF.FINALIDADE_EMISSAO, 2, 0, 3, 0, 9) \"indPres_B25b\",");
    // The intermediary indicator once its technical note is in force, for presence indicators that carry it.
    add("       CASE WHEN " + vigenteIntermediador);
    // The expression is repeated because SQL cannot use the alias of a column at the same level.
    // It gives 0 or 9, so purposes 2 and 3 leave the indicator null. Otherwise an outgoing note
    // states UTILIZA_INTERMEDIADOR, with 0 for null, and an entry note states 0.
    add("             AND DECODE(NF.FINALIDADE_EMISSAO, 2, 0, 3, 0, 9) IN (2, 3, 4, 9)");
    add("            THEN DECODE(NF.TIPO_DOCUMENTO, 1, NVL(NF.UTILIZA_INTERMEDIADOR, 0), 0) END \"indIntermed_b25c\",");
    add("       0 \"procEmi_B26\",");
    add("       VP.VERSAO_PROCESSO_EMISSAO_NFE \"verProc_B27\",");
    // A note in contingency states since when, and why.
    add("       CASE WHEN NVL(NF.FORMA_EMISSAO, 1) <> 1 THEN " +
        DataHora("NVL(REPLACE(TO_CHAR(NF.DATA_CONTINGENCIA, 'YYYY-MM-DD HH24:MI:SS'), ' ', 'T'), V.DATA_HORA_EMISSAO)") +
        " END \"dhCont_B28\",");
    // Uses the same condition as the contingency date above, so the reason and the date appear
    // together or not at all.
    add("       CASE WHEN NVL(NF.FORMA_EMISSAO, 1) <> 1 THEN NF.JUSTIFICATIVA_CONTINGENCIA END \"xJust_B29\",");
    // The person type decides which of the two fields is filled, never both. A company with no
    // type is treated as a legal person, since DECODE falls through to the number.
    add("       DECODE(E.TIPO_PESSOA, 'F', NULL, TALVO.SO_NUMERO(E.CGC)) \"CNPJ_C02\",");
    add("       DECODE(E.TIPO_PESSOA, 'F', TALVO.SO_NUMERO(E.CGC), NULL) \"CPF_C02a\",");
    add("       E.RAZAO_SOCIAL \"xNome_C03\",");
    add("       E.NOME_FANTASIA \"xFant_C04\",");
    add("       E.ENDERECO \"xLgr_C06\",");
    add("       E.NUMERO \"nro_C07\",");
    add("       V.COMPLEMENTO_EMIT \"xCpl_C08\",");
    add("       E.BAIRRO \"xBairro_C09\",");
    add("       V.CODIGO_MUNICIPIO_EMIT \"cMun_C10\",");
    add("       E.CIDADE \"xMun_C11\",");
    add("       E.UF \"UF_C12\",");
    add("       TALVO.SO_NUMERO(E.CEP) \"CEP_C13\",");
    add("       1058 \"cPais_C14\",");
    add("       'BRASIL' \"xPais_C15\",");
    add("       TALVO.SO_NUMERO(E.FONE) \"fone_C16\",");
    add("       TALVO.SO_NUMERO(E.INSCRICAO_ESTADUAL) \"IE_C17\",");
    add("       TALVO.SO_NUMERO(V.IEST) \"IEST_C18\",");
    add("       NVL(P.REGIME_TRIBUTARIO, 3) \"CRT_C21\",");
    // Oracle treats '' as null, so a single blank is what gives this field a value for a foreign
    // recipient or one without a document. Otherwise the digits are counted: 14 fill this field
    // and fewer go to the CPF field below. The foreign document travels in idEstrangeiro_E03a
    // unchanged.
    add("       CASE WHEN TALVO.SO_NUMERO(V.CNPJ_CPF_DEST) IS NULL OR V.UF_DEST = 'EX' THEN ' '");
    add("            WHEN LENGTH(TALVO.SO_NUMERO(V.CNPJ_CPF_DEST)) = 14 THEN TALVO.SO_NUMERO(V.CNPJ_CPF_DEST) END \"CNPJ_E02\",");
    add("       CASE WHEN LENGTH(TALVO.SO_NUMERO(V.CNPJ_CPF_DEST)) < 14 AND V.UF_DEST <> 'EX' THEN TALVO.SO_NUMERO(V.CNPJ_CPF_DEST) END \"CPF_E03\",");
    add("       CASE WHEN V.UF_DEST = 'EX' THEN V.CNPJ_CPF_DEST END \"idEstrangeiro_E03a\",");
    // In the test environment the recipient's name is replaced by a fixed sentence that says the
    // note has no fiscal value; the real name appears only outside it.
    add("       DECODE(NVL(E.IDENTIFICACAO_AMBIENTE_NFE, 2), 2,");
    add("              'NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL', V.NOME_DEST) \"xNome_E04\",");
    add("       " + indIEDest + " \"indIEDest_E16a\",");
    add("       V.ENDERECO_DEST \"xLgr_E06\",");
    add("       V.NUMERO_DEST \"nro_E07\",");
    add("       V.COMPLEMENTO_DEST \"xCpl_E08\",");
    add("       V.BAIRRO_DEST \"xBairro_E09\",");
    add("       DECODE(V.UF_DEST, 'EX', 9999999, V.CODIGO_MUNICIPIO_DEST) \"cMun_E10\",");
    add("       V.MUNICIPIO_DEST \"xMun_E11\",");
    add("       V.UF_DEST \"UF_E12\",");
    add("       TALVO.SO_NUMERO(V.CEP_DEST) \"CEP_E13\",");
    add("       DECODE(V.UF_DEST, 'EX', NULL, 1058) \"cPais_E14\",");
    add("       DECODE(V.UF_DEST, 'EX', NULL, 'BRASIL') \"xPais_E15\",");
    add("       TALVO.SO_NUMERO(V.TELEFONE_DEST) \"fone_E16\",");
    // The registration number is sent only when the indicator is 1. For an exempt buyer the stored
    // text is a word such as 'ISENTO', which has no digits to send.
    add("       CASE WHEN " + indIEDest + " NOT IN (9, 2) THEN TALVO.SO_NUMERO(V.INSCRICAO_ESTADUAL_DEST) END \"IE_E17\",");
    add("       TRIM(C.SUFRAMA) \"ISUF_E18\",");
    add("       SUBSTR(TRIM(M.EMAIL), 1, 60) \"email_E19\",");
    // A Simples Nacional emitter without CST 900 items, or a note with monophasic items, states no ICMS base.
    add("       CASE WHEN " + simplesSemCST900 + " OR :existeCSTMonofasica = 1 THEN '0'");
    add("            ELSE " + Dinheiro("NVL(V.BASE_CALCULO_ICMS, 0)") + " END \"vBC_W03\",");
    add("       CASE WHEN " + simplesSemCST900 + " OR :existeCSTMonofasica = 1 THEN '0'");
    // In 4.00 the poverty-fund part has its own total, so it is taken out here. With a VALOR_ICMS
    // of 20 that includes a fund part of 2, the 4.00 arm states 18.00 here and 2.00 in vFCP_W04h,
    // while version 3 states 20.00 in this field alone.
    add("            ELSE " + Dinheiro(versao3 ? "NVL(V.VALOR_ICMS, 0)" : "NVL(V.VALOR_ICMS, 0) - NVL(V.VALOR_FCP, 0)") +
        " END \"vICMS_W04\",");
    add("       " + Dinheiro("NVL(V.VALOR_ICMS_DESONERADO, 0)") + " \"vICMSDeson_W04a\",");
    add("       " + Dinheiro("NVL(V.BASE_CALCULO_ICMS_ST, 0)") + " \"vBCST_W05\",");
    // The same split for tax substitution, with two parts to remove. A VALOR_ICMS_ST of 30 with 2
    // of fund and 1 of retained fund gives 27.00 here, and the two fields that follow state 2.00
    // and 1.00.
    add("       " + Dinheiro(versao3 ? "NVL(V.VALOR_ICMS_ST, 0)"
                               : "NVL(V.VALOR_ICMS_ST, 0) - NVL(V.VALOR_FCP_ST, 0) - NVL(V.VALOR_FCP_ST_RETIDO, 0)") +
        " \"vST_W06\",");
    total4("VALOR_FCP_ST", "vFCPST_W06a");
    total4("VALOR_FCP_ST_RETIDO", "vFCPSTRet_W06b");
    mono("QUANTIDADE_BC_MONO", "qBCMono_W06b1", true);
    mono("VALOR_ICMS_MONO", "vICMSMono_W06c", false);
    mono("QUANTIDADE_BC_MONO_RETENCAO", "qBCMonoReten_W06c1", true);
    mono("VALOR_ICMS_MONO_RETENCAO", "vICMSMonoReten_W06d", false);
    mono("QUANTIDADE_BC_MONO_RETIDO", "qBCMonoRet_W06d1", true);
    mono("VALOR_ICMS_MONO_RETIDO", "vICMSMonoRet_W06e", false);
    add("       " + Dinheiro("NVL(V.TOTAL_PRODUTOS, 0)") + " \"vProd_W07\",");
    add("       " + Dinheiro("NVL(V.VALOR_FRETE, 0)") + " \"vFrete_W08\",");
    add("       " + Dinheiro("NVL(V.VALOR_SEGURO, 0)") + " \"vSeg_W09\",");
    add("       " + Dinheiro("NVL(V.VALOR_DESCONTO, 0)") + " \"vDesc_W10\",");
    // Summed from the items, not read from the header view, and limited by the condition that lets
    // an item state its own vII_P04, so the total agrees with the items. The outer NVL covers a
    // note without imported items, where SUM gives null.
    add("       " + Dinheiro("NVL((SELECT SUM(I.VALOR_IMPOSTO_IMPORTACAO) FROM TALVO_NFE.VW_ITEM_NFE2 I"
                         " WHERE I.ID_NOTA = V.ID_NOTA AND " + std::string(kItemImportado) + "), 0)") +
        " \"vII_W11\",");
    add("       " + Dinheiro("NVL(V.VALOR_IPI, 0)") + " \"vIPI_W12\",");
    total4("VALOR_IPI_DEVOLVIDO", "vIPIDevol_W12a");
    add("       " + Dinheiro("NVL(V.VALOR_PIS, 0)") + " \"vPIS_W13\",");
    add("       " + Dinheiro("NVL(V.VALOR_COFINS, 0)") + " \"vCOFINS_W14\",");
    add("       " + Dinheiro("NVL(V.DESPESAS_ACESSORIAS, 0)") + " \"vOutro_W15\",");
    add("       " + Dinheiro("NVL(V.VALOR_TOTAL, 0)") + " \"vNF_W16\",");
    add("       " + Dinheiro("NVL(V.VALOR_TOTAL_TRIBUTOS, 0)") + " \"vTotTrib_W16a\",");
    add("       V.MODALIDADE_FRETE \"modFrete_X02\",");
    // A foreign carrier states no Brazilian document, but its name and address all the same.
    const std::string documentoTransp = "CASE WHEN NVL(V.UF, ' ') <> 'EX' THEN TALVO.SO_NUMERO(V.CPF_CNPJ_TRANS) END";
    const std::string transportador = "(V.CPF_CNPJ_TRANS IS NOT NULL OR V.UF = 'EX')";
    // The digits decide between the two fields: 14 fill the CNPJ and fewer fill the CPF. For a
    // foreign carrier the expression is null, its length is null as well, and both comparisons
    // fail, so neither field is filled.
    add("       CASE WHEN LENGTH(" + documentoTransp + ") = 14 THEN " + documentoTransp + " END \"CNPJ_X04\",");
    add("       CASE WHEN LENGTH(" + documentoTransp + ") < 14 THEN " + documentoTransp + " END \"CPF_X05\",");
    // Each pair holds the SQL expression first and the field's alias second. A further carrier
    // field that follows the same condition needs only a new pair here.
    for (const auto& [valor, alias] :
         {std::pair{"V.XNOME_TRANS", "xNome_X06"}, std::pair{"TALVO.SO_NUMERO(V.IE_TRANS)", "IE_X07"},
          std::pair{"V.XENDER_TRANS", "xEnder_X08"}, std::pair{"V.XMUN_TRANS", "xMun_X09"}, std::pair{"V.UF", "UF_X10"}})
        add("       CASE WHEN " + transportador + " THEN " + valor + " END \"" + alias + "\",");
    // With NAO_ENVIA_TRANSP 1, a delivery within the emitter's city states the vehicle and one to
    // another city does not. With 0, a sale to another state states it in version 3 but not in
    // 4.00, where the recipient must be foreign or in the emitter's state.
    add("       CASE WHEN " + veiculo + " THEN " + placa("PLACA") + " END \"placa_X19\",");
    add("       CASE WHEN " + veiculo + " THEN V.UF_PLACA END \"UF_X20\",");
    add("       CASE WHEN " + veiculo + " THEN V.RNTRC END \"RNTC_X21\",");
    add("       CASE WHEN " + veiculo + " THEN " + placa("PLACA_REBOQUE") + " END \"placa_X23\",");
    // The trailer's state needs the plate test too, so that a state is not sent without its
    // trailer.
    add("       CASE WHEN " + veiculo + " AND V.PLACA_REBOQUE IS NOT NULL THEN V.UF_PLACA_REBOQUE END \"UF_X24\",");
    add("       V.QUANTIDADE_VOLUMES \"qVol_X27\",");
    add("       V.ESPECIE_VOLUMES \"esp_X28\",");
    add("       V.MARCA \"marca_X29\",");
    add("       TO_CHAR(V.PESO_LIQUIDO, 'FM999999999990.000') \"pesoL_X31\",");
    add("       TO_CHAR(V.PESO_BRUTO, 'FM999999999990.000') \"pesoB_X32\",");
    add("       V.NUMERO_LACRE \"nLacre_X34\",");
    add("       V.INFORMACOES_ADICIONAIS_FISCO \"infAdFisco_Z02\",");
    add("       V.INFORMACOES_COMPLEMENTARES \"infCpl_Z03\",");
    add("       :impressora_edoc \"impressora\",");
    // The foreign case is tested first, then the states are compared: 3 abroad, 1 within the
    // emitter's state and 2 for another state. From SP to SP gives 1, from SP to MG gives 2.
    add("       CASE WHEN V.UF_DEST = 'EX' THEN 3 WHEN V.UF_DEST = E.UF THEN 1 ELSE 2 END \"idDest_B11a\",");
    // The destination-state ICMS of a sale to a final consumer in another state, when there is any.
    for (const auto& [coluna, alias] : {std::pair{"VALOR_FCP_UF_DESTINO", "vFCPUFDest_W04c"},
                                        std::pair{"VALOR_ICMS_INTER_UF_DESTINO", "vICMSUFDest_W04e"},
                                        std::pair{"VALOR_ICMS_INTER_UF_REMETENTE", "vICMSUFRemet_W04g"}})
        add(std::string("       CASE WHEN NVL(V.") + coluna + ", 0) > 0 THEN " + Dinheiro(std::string("V.") + coluna) +
            " END \"" + alias + "\",");
    // The counterpart of the subtraction in vICMS_W04: what was taken out there is stated here,
    // and version 3 leaves it null.
    total4("VALOR_FCP", "vFCP_W04h");
    // The ICMS the emitter withholds on the freight it hires.
    add("       CASE WHEN " + retido + " THEN " + Dinheiro("NVL(V.VALOR_SERVICO_RETIDO, 0)") + " END \"vServ_X12\",");
    // The base repeats the value of the service, so the withheld tax is stated over the full
    // freight.
    add("       CASE WHEN " + retido + " THEN " + Dinheiro("NVL(V.VALOR_SERVICO_RETIDO, 0)") + " END \"vBCRet_X13\",");
    add("       CASE WHEN " + retido + " THEN TO_CHAR(NVL(V.ALIQUOTA_ICMS_RETIDO, 0), 'FM990.0000') END \"pICMSRet_X14\",");
    add("       CASE WHEN " + retido + " THEN " + Dinheiro("V.VALOR_ICMS_RETIDO") + " END \"vICMSRet_X15\",");
    // The operation code follows the carrier's state: 5352 when it is the emitter's and 6352 when
    // it is another. A carrier without a state also gets 6352, through DECODE's default.
    add("       CASE WHEN " + retido + " THEN DECODE(V.UF, E.UF, 5352, 6352) END \"CFOP_X16\",");
    add("       CASE WHEN " + retido + " THEN V.CODIGO_MUNICIPIO_EMIT END \"cMunFG_X17\",");
    // The nulls stand in the order in which the other branch writes its columns, as the UNION
    // pairs columns by position and not by name.
    if (versao3) {
        add("       NULL \"CNPJ_ZD02\", NULL \"XCONTATO_ZD04\", NULL \"EMAIL_ZD05\", NULL \"FONE_ZD06\", NULL \"idCSRT_ZD08\",");
        add("       NULL \"hashCSRT_ZD09\",");
    } else {
        // The id and the hash share this condition, so one is not sent without the other. On the
        // first opening :hashCSRT is null and both stay empty; gerarTX2NFe opens the query again
        // once it has the key to compute the hash from.
        const std::string csrt = "NVL(P.ENVIA_HASH_RESP_TECNICO, 0) = 1 AND :hashCSRT IS NOT NULL AND TRUNC(SYSDATE) >= "
                                 "TALVO_PDV.DATAVIGENCIANOTATECNICA('2020.005', E.CODIGO_EMPRESA, '55', '1.20', :AMBIENTE)";
        add("       P.CNPJ_RESP_TECNICO \"CNPJ_ZD02\",");
        add("       P.NOME_RESP_TECNICO \"XCONTATO_ZD04\",");
        add("       P.EMAIL_RESP_TECNICO \"EMAIL_ZD05\",");
        add("       P.FONE_RESP_TECNICO \"FONE_ZD06\",");
        add("       CASE WHEN " + csrt + " THEN P.ID_CSRT_RESP_TECNICO END \"idCSRT_ZD08\",");
        add("       CASE WHEN " + csrt + " THEN :hashCSRT END \"hashCSRT_ZD09\",");
    }
    // The comment joined to this column marks it as a key that is not to become a field of the
    // text. It has to remain the last column of the list.
    add(std::string("       V.ID_NOTA id_nota /* ") + U_eDoc::kChaveSemTag + " */");
    // The inner joins make the note, the company and its NF-e parameters compulsory: if one is
    // missing the query is empty, and gerarTX2NFe then reports that the access key was not
    // generated. The customer is joined loosely because an entry note has a supplier instead.
    add("  FROM TALVO_NFE.VW_NFE2 V");
    add("  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = V.ID_NOTA");
    add("  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = V.CODIGO_EMPRESA");
    add("  JOIN TALVO_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA");
    add("  LEFT JOIN TALVO_VEN.PARAMETROS VP ON VP.CODIGO_EMPRESA = E.CODIGO_EMPRESA");
    add("  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = V.CODIGO_CLIENTE");
    add("  LEFT JOIN TALVO_VEN.ENTIDADE M ON M.ID_ENTIDADE = C.ID_ENTIDADE");
    add(" WHERE V.ID_NOTA = :id_nota");
    add("   AND V.VISUALIZAR = 1");
    // The two arms exclude each other, so a note comes from just one of them. A version '3.10'
    // satisfies the first arm; '4.00', '2.00' or no version at all satisfies the second.
    add(std::string("   AND ") + (versao3 ? "" : "NOT ") + "NVL(P.VERSAO_XML, '4.00') LIKE '3%'");
}

// The items. A Simples Nacional emitter (regime 1 or 4) states each item's CSOSN, which its ICMS
// situation holds, and the credit it passes on; the others the origin and the CST. Each tax
// group carries only the fields its situation admits.
std::vector<std::string> ItensNFe()
{
    using U_eDoc::PDV::Se;
    // The parameters come through a left join, so a company without a row there gets null and
    // counts as regime 3, outside Simples Nacional.
    const std::string simples = "NVL(PR.REGIME_TRIBUTARIO, 3) IN (1, 4)";
    // The situation is stored with the origin as its first digit: '060' is origin 0 and CST 60.
    // For a Simples emitter the same column holds a whole CSOSN such as '101', so this cut is used
    // for the others alone.
    const std::string cst = "SUBSTR(I.CST_ICMS, 2, 2)";
    const std::string comBase = "I.CST_ICMS IN " + std::string(U_eDoc::PDV::kCstBaseICMS);
    const std::string comST = "I.CST_ICMS IN " + std::string(U_eDoc::PDV::kCstST);
    // The reduction is stated for these four situations and not for Simples. An item '020' of a
    // regime 3 company with a reduction of 33.33 states '33.33'; with a reduction of 0 the field
    // is left out by the extra test in the column itself.
    const std::string reducao = "(" + cst + " IN ('20', '51', '70', '90') AND NOT " + simples + ")";
    // The credit reuses the item's ICMS rate and value. For CSOSN '101' at 2.5 percent they come
    // out as pCredSN_N29 '2.50' and the matching vCredICMSSN_N30.
    const std::string credito = "(" + simples + " AND I.CST_ICMS IN ('101', '201', '900'))";
    const std::string ipiTributado = "I.CST_IPI IN ('00', '49', '50', '99')";
    const std::string importado = kItemImportado;
    // The fields the 2.00 layout names apart; the later layouts take the others.
    const std::string versao2 = "NVL(PR.VERSAO_XML, '4.00') LIKE '2%'";
    // The value for the destination state opens the whole group: when it is null the NA fields are
    // left out, and when it is there the missing base, rates and sender's part are written as
    // zeros. The poverty-fund fields have a further test of their own and stay out when null.
    const std::string ufDestino = "I.VALOR_ICMS_UF_DESTINO IS NOT NULL";
    const std::string devolucao = "I.PERCENTUAL_DEVOLUCAO IS NOT NULL";
    // A short local name for the test of the PIS or COFINS situation, applied to one column or the
    // other. The query returned below numbers the items in an outer SELECT, because Oracle assigns
    // ROWNUM before it sorts; at the same level as the ORDER BY, the numbers would not follow the
    // item ids.
    const auto pisCofins = [](const std::string& coluna) { return U_eDoc::PDV::ComBase(coluna); };
    return {
        "SELECT ROWNUM \"nItem_H02\", I.*",
        "  FROM (SELECT I.CODIGO_PRODUTO \"cProd_I02\",",
        "               'SEM GTIN' \"cEAN_I03\",",
        "               I.DESCRICAO \"xProd_I04\",",
        "               TALVO.SO_NUMERO(I.NCM) \"NCM_I05\",",
        "               I.CFOP \"CFOP_I08\",",
        "               I.UNIDADE_MEDIDA \"uCom_I09\",",
        "               " + Quantidade("I.QUANTIDADE") + " \"qCom_I10\",",
        "               I.VALOR_UNITARIO \"vUnCom_I10a\",",
        "               " + Dinheiro("I.TOTAL_ITEM") + " \"vProd_I11\",",
        "               'SEM GTIN' \"cEANTrib_I12\",",
        "               I.UNIDADE_MEDIDA \"uTrib_I13\",",
        "               " + Quantidade("I.QUANTIDADE") + " \"qTrib_I14\",",
        "               I.VALOR_UNITARIO \"vUnTrib_I14a\",",
        "               1 \"indTot_I17b\",",
        "               " + Se(devolucao, "TO_CHAR(I.PERCENTUAL_DEVOLUCAO, 'FM990.00')") + " \"pDevol_UA02\",",
        "               " + Se(devolucao, Dinheiro("NVL(I.VALOR_IPI_DEVOLVIDO, 0)")) + " \"vIPIDevol_UA04\",",
        "               I.INFORMACOES_ADICIONAIS \"infAdProd_V01\",",
        // The host's items keep no origin beside a CSOSN: a Simples emitter's goods are national.
        "               CASE WHEN " + simples + " THEN '0' ELSE SUBSTR(I.CST_ICMS, 1, 1) END \"orig_N11\",",
        "               " + Se("NOT " + simples, cst) + " \"CST_N12\",",
        "               " + Se(comBase, "I.MODALIDADE_ICMS") + " \"modBC_N13\",",
        "               " + Se(reducao + " AND NVL(I.ALIQUOTA_REDUCAO, 0) <> 0", "TO_CHAR(I.ALIQUOTA_REDUCAO, 'FM990.00')") +
            " \"pRedBC_N14\",",
        "               " + Se(comBase, Dinheiro("NVL(I.BASE_CALCULO_ICMS, 0)")) + " \"vBC_N15\",",
        "               " + Se(comBase, "TO_CHAR(NVL(I.ALIQUOTA_ICMS, 0), 'FM990.00')") + " \"pICMS_N16\",",
        "               " + Se(comBase, Dinheiro("NVL(I.VALOR_ICMS, 0)")) + " \"vICMS_N17\",",
        "               " + Se(comST, "NVL(I.MODALIDADE_ICMS_ST, 4)") + " \"modBCST_N18\",",
        "               " + Se(comST, Dinheiro("NVL(I.BASE_CALCULO_ICMS_ST, 0)")) + " \"vBCST_N21\",",
        "               " + Se(comST, "TO_CHAR(NVL(I.ALIQUOTA_ICMS_ST, 0), 'FM990.00')") + " \"pICMSST_N22\",",
        "               " + Se(comST, Dinheiro("NVL(I.VALOR_ICMS_ST, 0)")) + " \"vICMSST_N23\",",
        "               " + Se("I.VALOR_ICMS_MONO_RETIDO IS NOT NULL", Dinheiro("I.VALOR_ICMS_MONO_RETIDO")) +
            " \"vICMSMonoRet_N45\",",
        "               " + Se(simples, "I.CST_ICMS") + " \"CSOSN_N12a\",",
        "               " + Se(credito, "TO_CHAR(NVL(I.ALIQUOTA_ICMS, 0), 'FM990.00')") + " \"pCredSN_N29\",",
        "               " + Se(credito, Dinheiro("NVL(I.VALOR_ICMS, 0)")) + " \"vCredICMSSN_N30\",",
        "               " + Se("I.CST_IPI IS NOT NULL", "'999'") + " \"cEnq_O06\",",
        "               I.CST_IPI \"CST_O09\",",
        "               " + Se(ipiTributado, Dinheiro("NVL(I.BASE_CALCULO_IPI, I.TOTAL_ITEM)")) + " \"vBC_O10\",",
        "               " + Se(ipiTributado, "TO_CHAR(NVL(I.ALIQUOTA_IPI, 0), 'FM990.00')") + " \"pIPI_O13\",",
        "               " + Se(ipiTributado, Dinheiro("NVL(I.VALOR_IPI, 0)")) + " \"vIPI_O14\",",
        "               " + Se(importado, Dinheiro("NVL(I.BASE_CALCULO_IMPORTACAO, 0)")) + " \"vBC_P02\",",
        "               " + Se(importado, Dinheiro("NVL(I.DESPESAS_ADUANEIRAS, 0)")) + " \"vDespAdu_P03\",",
        "               " + Se(importado, Dinheiro("NVL(I.VALOR_IMPOSTO_IMPORTACAO, 0)")) + " \"vII_P04\",",
        "               " + Se(importado, Dinheiro("NVL(I.IOF, 0)")) + " \"vIOF_P05\",",
        "               I.CST_PIS \"CST_Q06\",",
        "               " + Se(pisCofins("I.CST_PIS"), Dinheiro("NVL(I.BASE_CALCULO_PIS, 0)")) + " \"vBC_Q07\",",
        "               " + Se(pisCofins("I.CST_PIS"), "TO_CHAR(NVL(I.ALIQUOTA_PIS, 0), 'FM990.0000')") + " \"pPIS_Q08\",",
        "               " + Se(pisCofins("I.CST_PIS"), Dinheiro("NVL(I.VALOR_PIS, 0)")) + " \"vPIS_Q09\",",
        "               " + Se("I.QUANTIDADE_BC_PIS IS NOT NULL", Quantidade("I.QUANTIDADE_BC_PIS")) + " \"qBCProd_Q10\",",
        "               " + Se("I.QUANTIDADE_BC_PIS IS NOT NULL", Quantidade("NVL(I.ALIQUOTA_VALOR_PIS, 0)")) +
            " \"vAliqProd_Q11\",",
        "               I.CST_COFINS \"CST_S06\",",
        "               " + Se(pisCofins("I.CST_COFINS"), Dinheiro("NVL(I.BASE_CALCULO_COFINS, 0)")) + " \"vBC_S07\",",
        "               " + Se(pisCofins("I.CST_COFINS"), "TO_CHAR(NVL(I.ALIQUOTA_COFINS, 0), 'FM990.0000')") +
            " \"pCOFINS_S08\",",
        "               " + Se("I.QUANTIDADE_BC_COFINS IS NOT NULL", Quantidade("I.QUANTIDADE_BC_COFINS")) +
            " \"qBCProd_S09\",",
        "               " + Se("I.QUANTIDADE_BC_COFINS IS NOT NULL", Quantidade("NVL(I.ALIQUOTA_VALOR_COFINS, 0)")) +
            " \"vAliqProd_S10\",",
        "               " + Se(pisCofins("I.CST_COFINS"), Dinheiro("NVL(I.VALOR_COFINS, 0)")) + " \"vCOFINS_S11\",",
        "               " + Se(versao2, "I.CODIGO_ANP") + " \"cProdANP_L102\",",
        "               " + Se(versao2 + " AND I.CODIGO_ANP IS NOT NULL", "I.UF_CONSUMO") + " \"UFCons_L120\",",
        "               " + Se("NOT " + versao2, "I.CODIGO_ANP") + " \"cProdANP_LA02\",",
        "               " + Se("NOT " + versao2 + " AND I.CODIGO_ANP IS NOT NULL", "I.DESCRICAO_ANP") + " \"descANP_LA03\",",
        "               " + Se("NOT " + versao2 + " AND I.CODIGO_ANP IS NOT NULL",
                               "TO_CHAR(I.PERCENTUAL_BIODIESEL, 'FM990.0000')") + " \"pBio_LA17\",",
        "               " + Se("NOT " + versao2 + " AND I.CODIGO_ANP IS NOT NULL", "I.UF_CONSUMO") + " \"UFCons_LA06\",",
        "               I.NUMERO_RECOPI \"nRECOPI_LB01\",",
        "               " + Dinheiro("NVL(I.VALOR_TOTAL_TRIBUTOS, 0)") + " \"vTotTrib_M02\",",
        "               " + Se(ufDestino, Dinheiro("NVL(I.BASE_CALCULO_UF_DESTINO, 0)")) + " \"vBCUFDest_NA03\",",
        "               " + Se(ufDestino + " AND I.BASE_CALCULO_FCP_UF_DESTINO IS NOT NULL",
                               Dinheiro("I.BASE_CALCULO_FCP_UF_DESTINO")) + " \"vBCFCPUFDest_NA04\",",
        "               " + Se(ufDestino + " AND I.PERCENTUAL_FCP_UF_DESTINO IS NOT NULL",
                               "TO_CHAR(I.PERCENTUAL_FCP_UF_DESTINO, 'FM990.0000')") + " \"pFCPUFDest_NA05\",",
        "               " + Se(ufDestino, "TO_CHAR(NVL(I.ALIQUOTA_ICMS_UF_DESTINO, 0), 'FM990.0000')") +
            " \"pICMSUFDest_NA07\",",
        "               " + Se(ufDestino, "TO_CHAR(NVL(I.ALIQUOTA_ICMS_INTERESTADUAL, 0), 'FM990.00')") +
            " \"pICMSInter_NA09\",",
        "               " + Se(ufDestino, "TO_CHAR(NVL(I.PERCENTUAL_PARTILHA, 0), 'FM990.0000')") +
            " \"pICMSInterPart_NA11\",",
        "               " + Se(ufDestino + " AND I.VALOR_FCP_UF_DESTINO IS NOT NULL", Dinheiro("I.VALOR_FCP_UF_DESTINO")) +
            " \"vFCPUFDest_NA13\",",
        "               " + Se(ufDestino, Dinheiro("I.VALOR_ICMS_UF_DESTINO")) + " \"vICMSUFDest_NA15\",",
        "               " + Se(ufDestino, Dinheiro("NVL(I.VALOR_ICMS_UF_REMETENTE, 0)")) + " \"vICMSUFRemet_NA17\",",
        "               " + Se(versao2, "SUBSTR(I.PEDIDO_CLIENTE, 1, 15)") + " \"xPED_I30\",",
        "               " + Se(versao2, "TALVO.SO_NUMERO(I.ITEM_PEDIDO_CLIENTE)") + " \"nItemPed_I31\",",
        "               " + Se("NOT " + versao2, "SUBSTR(I.PEDIDO_CLIENTE, 1, 15)") + " \"xPED_I60\",",
        "               " + Se("NOT " + versao2, "TALVO.SO_NUMERO(I.ITEM_PEDIDO_CLIENTE)") + " \"nItemPed_I61\",",
        "               I.ID_ITEM_NOTA id_item_nota /* Chave - Não gera tag - Sempre deixar na ultima coluna */",
        "          FROM TALVO_NFE.VW_ITEM_NFE2 I",
        "          LEFT JOIN TALVO_NFE.PARAMETROS PR ON PR.CODIGO_EMPRESA = :EMPRESA",
        "         WHERE I.ID_NOTA = :id_nota_fiscal",
        "         ORDER BY I.ID_ITEM_NOTA) I"};
}

}

// Writes the SQL and leaves parameters and opening to the methods further down. Conditions on
// dates and versions stay inside the SQL and are judged at each opening, so these texts need not
// be rebuilt when a technical note comes into force.
void TF_eDoc::MontaConsultas()
{
    // ArmaTagsNFe appends line by line, so an earlier text has to go first. The other queries here
    // use SetStrings, which sets the whole text at once.
    Q_TagsNFe.SQL().Clear();
    ArmaTagsNFe(Q_TagsNFe, true);
    Q_TagsNFe.SQL().Add("UNION");
    ArmaTagsNFe(Q_TagsNFe, false);

    // The invoice: its instalments, the note's discount and what is left to pay.
    Q_TagsNFeFatura.SQL().SetStrings({
        "SELECT V.NUMERO_DOCUMENTO \"nFat_Y03\",",
        "       TO_CHAR(SUM(F.VDUP) + NVL(MAX(F.VDESC), 0), 'FM999999999999990.00') \"vOrig_Y04\",",
        "       CASE WHEN :AMBIENTE = 2 OR TRUNC(SYSDATE) >= TO_DATE('03/09/2018', 'DD/MM/YYYY') OR NVL(MAX(F.VDESC), 0) <> 0",
        "            THEN TO_CHAR(NVL(MAX(F.VDESC), 0), 'FM999999999999990.00') END \"vDesc_Y05\",",
        "       TO_CHAR(SUM(F.VDUP), 'FM999999999999990.00') \"vLiq_Y06\",",
        "       F.ID_NOTA id_nota /* Chave - Não gera tag - Sempre deixar na ultima coluna */",
        "  FROM TALVO_NFE.VW_FATURA2 F",
        "  JOIN TALVO_NFE.VW_NFE2 V ON V.ID_NOTA = F.ID_NOTA",
        " WHERE F.ID_NOTA = :id_nota",
        "   AND F.VDUP > 0",
        " GROUP BY F.ID_NOTA, V.NUMERO_DOCUMENTO"});
    // The instalments are sorted in the inner query and numbered outside, giving '001', '002' and
    // so on without gaps, even when the stored numbers have gaps. Instalments of zero are left
    // out, as in the invoice above, so the two agree on the total.
    Q_TagsNFeDuplicatas.SQL().SetStrings({
        "SELECT TO_CHAR(ROWNUM, 'FM000') \"nDup_Y08\", DVENC \"dVenc_Y09\", VDUP \"vDup_Y10\",",
        "       ID_NOTA id_nota /* Chave - Não gera tag - Sempre deixar na ultima coluna */",
        "  FROM (SELECT F.ID_NOTA, F.DVENC, TO_CHAR(F.VDUP, 'FM999999999999990.00') VDUP",
        "          FROM TALVO_NFE.VW_FATURA2 F",
        "         WHERE F.ID_NOTA = :id_nota",
        "           AND F.VDUP > 0",
        "         ORDER BY F.NDUP, F.DVENC, F.VDUP)"});
    MontaConsultasGrupos();
    // The entity's document fills one of two fields by its number of digits, 14 for a CNPJ and
    // fewer for a CPF. The order of registration is kept.
    Q_TagsNFeAutorizaXML.SQL().SetStrings({
        "SELECT CASE WHEN LENGTH(TALVO.SO_NUMERO(E.CPF_CNPJ)) = 14 THEN TALVO.SO_NUMERO(E.CPF_CNPJ) END \"CNPJ_GA02\",",
        "       CASE WHEN LENGTH(TALVO.SO_NUMERO(E.CPF_CNPJ)) < 14 THEN TALVO.SO_NUMERO(E.CPF_CNPJ) END \"CPF_GA03\",",
        "       A.ID_NOTA_FISCAL /* Chave - Não gera tag - Sempre deixar na ultima coluna */",
        "  FROM TALVO_NFE.NOTA_FISCAL_AUTORIZA_XML A",
        "  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = A.ID_ENTIDADE",
        " WHERE A.ID_NOTA_FISCAL = :id_nota",
        " ORDER BY A.ID_NOTA_FISCAL_AUTORIZA_XML"});
    Q_TagsNFeItem.SQL().SetStrings(ItensNFe());
    // The technical notes' start days each payment field follows, per company, model and environment.
    const auto vigente = [](const char* nota, const char* versao) {
        // Returns a condition as SQL text with three binds in it. A query that uses it must
        // therefore be given EMPRESA, MODELO_DOC and AMBIENTE before it opens; in
        // GerarPagamentosNFe the lambda parametros does that.
        return std::string("TRUNC(SYSDATE) >= TALVO_PDV.DATAVIGENCIANOTATECNICA('") + nota + "', :EMPRESA, :MODELO_DOC, '" +
               versao + "', :AMBIENTE)";
    };
    // Gives a row only when the order's collection kind is 'CT' and a card transaction is recorded
    // for it; of several attempts, the one with the highest id counts. An empty result is what
    // sends GerarPagamentosNFe on to Q_ParteNFe. The form stored in the note wins, and '03' stands
    // in when there is none.
    Q_TagsNFePagamentoCartao.SQL().SetStrings(std::vector<std::string>{
        "SELECT NVL(NF.FORMA_PGTO_SEFAZ, '03') \"TPAG_YA02\",",
        "       CASE WHEN " + vigente("2020.006", "1.20") + " AND NVL(NF.FORMA_PGTO_SEFAZ, '03') = '99'",
        "            THEN NF.DESC_MEIO_PAGAMENTO_SEFAZ END \"xPag_YA02a\",",
        "       TO_CHAR(NS.VALOR_TOTAL, 'FM999999999999990.00') \"VPAG_YA03\",",
        "       DECODE(NF.TIPO_DOCUMENTO, 1, '1', NULL) \"TPINTEGRA_YA04A\",",
        "       CASE WHEN NOT " + vigente("2020.006", "1.10") + " THEN TALVO.SO_NUMERO(CC.CNPJ)",
        "            WHEN NF.TIPO_DOCUMENTO = 1 AND :ENVIOU_B25C = '1' THEN :CNPJ_INTERMED",
        "            WHEN NF.TIPO_DOCUMENTO = 1 THEN TALVO.SO_NUMERO(CC.CNPJ) END \"CNPJ_YA05\",",
        "       H.BANDEIRA \"TBAND_YA06\",",
        "       H.CODIGO_AUTORIZACAO \"CAUT_YA07\",",
        "       '0.00' \"VTROCO_YA09\",",
        "       CASE WHEN :ENVIOU_B25C = '1' THEN :CNPJ_INTERMED END \"CNPJ_YB02\",",
        "       NULL \"idCadIntTran_YB02\",",
        "       CASE WHEN " + vigente("2023.004", "1.11") + " AND LENGTH(TALVO.SO_NUMERO(CC.CNPJ)) > 11",
        "            THEN LPAD(TALVO.SO_NUMERO(CC.CNPJ), 14, '0') END \"CNPJPag_YA03c\",",
        "       NULL \"UFPag_YA03d\",",
        "       CASE WHEN NOT " + vigente("2023.004", "1.11") + " THEN NULL",
        "            WHEN CT.CODIGO_PAIS_EMPRESA = 5860 THEN TALVO.SO_NUMERO(E.CGC)",
        "            WHEN E.TIPO_PESSOA = 'F' THEN NULL",
        "            ELSE LPAD(TALVO.SO_NUMERO(E.CGC), 14, '0') END \"CNPJReceb_YA07a\",",
        "       NF.ID_NOTA_FISCAL" + std::string(" /* ") + U_eDoc::kChaveSemTag + " */",
        "  FROM TALVO_NFE.NOTA_FISCAL NF",
        "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL",
        "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA",
        "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
        "  JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA",
        "  JOIN TALVO_VEN.HISTORICO_TRANSACAO_CARTAO H ON H.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
        "  LEFT JOIN TALVO_FIN.CREDENCIADORA_CARTAO CC ON CC.ID_CREDENCIADORA_CARTAO = H.ID_CREDENCIADORA_CARTAO",
        "  CROSS JOIN TALVO.CONFIG_TALVO CT",
        " WHERE NF.ID_NOTA_FISCAL = :id_nota_fiscal",
        "   AND EC.TIPO = 'CT'",
        "   AND H.ID_HISTORICO_TRANSACAO_CARTAO = (SELECT MAX(X.ID_HISTORICO_TRANSACAO_CARTAO)",
        "                                            FROM TALVO_VEN.HISTORICO_TRANSACAO_CARTAO X",
        "                                           WHERE X.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)"});
    // A form stored in the note is used as it is. Without one, a purpose other than 1 gives '90',
    // an entry note gives '99', and an outgoing note follows its collection kind, for example 'CO'
    // to '15', with '99' for unknown kinds. Amounts are '0.00' for '90' and for purposes other
    // than 1. The bank is that of the note's first title. A version-3 company gets no row, so it
    // states no payment from here.
    Q_ParteNFe.SQL().SetStrings(std::vector<std::string>{
        "SELECT T.TPAG \"TPAG_YA02\",",
        "       CASE WHEN " + vigente("2020.006", "1.20") + " THEN T.DESC_MEIO_PAGAMENTO_SEFAZ END \"XPAG_YA02A\",",
        "       CASE WHEN T.TPAG <> '90' AND T.FINALIDADE = 1",
        "            THEN TO_CHAR(T.VALOR_TOTAL, 'FM999999999999990.00') ELSE '0.00' END \"VPAG_YA03\",",
        "       CASE WHEN T.TIPO_DOCUMENTO = 1 AND (T.FORMA_PGTO_SEFAZ IN ('03', '04') OR :ENVIOU_B25C = '1')",
        "            THEN '1' END \"TPINTEGRA_YA04a\",",
        "       CASE WHEN " + vigente("2020.006", "1.10") + " AND T.TIPO_DOCUMENTO = 1 AND :ENVIOU_B25C = '1'",
        "            THEN :CNPJ_INTERMED END \"CNPJ_YA05\",",
        "       CASE WHEN " + vigente("2023.004", "1.11") + " AND T.TPAG = '15'",
        "             AND LENGTH(TALVO.SO_NUMERO(T.CNPJ_BANCO)) > 11",
        "            THEN LPAD(TALVO.SO_NUMERO(T.CNPJ_BANCO), 14, '0') END \"CNPJPag_YA03c\",",
        "       CASE WHEN " + vigente("2023.004", "1.11") + " AND T.TPAG = '15' THEN T.UF_BANCO END \"UFPag_YA03d\",",
        "       NULL \"CNPJReceb_YA07a\",",
        "       T.ID_NOTA_FISCAL" + std::string(" /* ") + U_eDoc::kChaveSemTag + " */",
        "  FROM (SELECT NF.ID_NOTA_FISCAL, NF.TIPO_DOCUMENTO, NF.FORMA_PGTO_SEFAZ, NF.DESC_MEIO_PAGAMENTO_SEFAZ,",
        "               NVL(NF.FINALIDADE_EMISSAO, 1) FINALIDADE, NVL(NS.VALOR_TOTAL, NE.VALOR_TOTAL) VALOR_TOTAL,",
        "               DECODE(NVL(NF.FINALIDADE_EMISSAO, 1), 1,",
        "                      NVL(NF.FORMA_PGTO_SEFAZ, DECODE(NF.TIPO_DOCUMENTO, 0, '99',",
        "                          DECODE(EC.TIPO, 'AV', '01', 'CH', '02', 'CA', '05', 'CO', '15', '99'))),",
        "                      NVL(NF.FORMA_PGTO_SEFAZ, '90')) TPAG,",
        "               AG.CNPJ CNPJ_BANCO, AG.UF UF_BANCO",
        "          FROM TALVO_NFE.NOTA_FISCAL NF",
        "          LEFT JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL",
        "          LEFT JOIN TALVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = NF.SEQUENCIAL_NOTA AND NF.ORIGEM IN ('ES', 'FE')",
        "          LEFT JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
        "          LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA",
        "          LEFT JOIN TALVO_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER =",
        "                    (SELECT MIN(X.SEQUENCIAL_TITULO_RECEBER) FROM TALVO_FIN.TITULO_RECEBER X",
        "                      WHERE X.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA)",
        "          LEFT JOIN TALVO_FIN.CONTA_CORRENTE CB ON CB.SEQUENCIAL_CONTA_CORRENTE = TR.SEQUENCIAL_CONTA_CORRENTE",
        "          LEFT JOIN TALVO_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CB.SEQUENCIAL_AGENCIA",
        "         WHERE NF.ID_NOTA_FISCAL = :id_nota_fiscal) T",
        "  JOIN TALVO_NFE.PARAMETROS PR ON PR.CODIGO_EMPRESA = :EMPRESA",
        " WHERE NVL(PR.VERSAO_XML, '4.00') NOT LIKE '3%'"});
    // DUAL gives one row whatever the parameters hold, so this query does not decide whether the
    // group is written; parteYB does. The constant fills the last place, which is kept for the key
    // that makes no field.
    Q_Parte_YB.SQL().SetStrings({
        "SELECT CASE WHEN :ENVIOU_B25C = '1' THEN :CNPJ_INTERMED END \"CNPJ_YB02\",",
        "       CASE WHEN :ENVIOU_B25C = '1' THEN :ID_PERFIL END \"idCadIntTran_YB03\",",
        "       'FIXO' /* Chave - Não gera tag - Sempre deixar na ultima coluna */",
        "  FROM DUAL"});
}

// Writes one group per row, with the row's fields between the two markers. A query without rows
// adds nothing, not even the markers. The caller must have bound the parameters, because the query
// is opened here.
void TF_eDoc::incluirGrupo(std::vector<std::string>& Lista, Query& q, const std::string& Abre, const std::string& Fecha)
{
    // The leading :: is needed because the parameter Fecha hides the struct of that name.
    const ::Fecha fecha{q};
    q.Open();
    for (; !q.Eof(); q.Next()) {
        Lista.push_back(Abre);
        U_eDoc::incluirCamposTX2(Lista, q);
        Lista.push_back(Fecha);
    }
}

// Takes the next number of the sequence, writes it without decimals, as in 'NumLote=15000', and
// returns it so that the caller can relate the batch to its notes. A number taken this way is
// spent even if the batch is not sent.
double TF_eDoc::incluirNumeroLote(std::vector<std::string>& Lista)
{
    const double lote = U_TALVO::ProximaSequencia("talvo_nfe.sq_numero_lote");
    Lista.push_back("NumLote=" + platform::text::FormatFloat("0", lote));
    return lote;
}

// The user's stored printer (empty when none is stored), unless the preference is off or is on
// while the console's list stands on its first printer (the manager's default): null then.
Variant TF_eDoc::impressoraEDoc()
{
    // A user without a preferences row is treated like one who has the option switched off.
    if (!Q_UsuarioPreferencias.Active() || Q_UsuarioPreferencias.IsEmpty())
        return Variant::Null();
    const auto& campo = Q_UsuarioPreferencias.FieldByName("UTILIZA_IMPRESSAO_EDOC");
    const int utiliza = campo.IsNull() ? 0 : campo.AsInteger();
    // The list is consulted only when the preference is 1. With another non-zero value the stored
    // printer is returned, whatever the list shows.
    if (utiliza == 0 || (utiliza == 1 && ComboBoxImpressoras->ItemIndex() == 0))
        return Variant::Null();
    return Variant(Q_UsuarioPreferencias.FieldByName("IMPRESSORA").AsString());
}

namespace {

// Whether the note's regenerated items hold a CST 900 or a monophasic CST.
struct ExisteCST {
    // Both flags become 0 or 1 parameters of the header query, which must know about the items
    // before it can state the ICMS totals.
    bool cst900;
    bool monofasica;
};

// Both questions are answered in one pass. An aggregate without GROUP BY returns one row even for
// a note without items, so the fields can be read without testing for an empty result; MAX is then
// null and both flags are false. The codes are compared in full, origin digit included.
ExisteCST ExisteCSTItens(int id_nota)
{
    ExisteCST existe{};
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("SELECT MAX(CASE WHEN I.CST_ICMS = '900' THEN I.ID_ITEM_NOTA END) CST900,");
        q.SQL().Add("       MAX(CASE WHEN I.CST_ICMS IN ('002', '015', '053') THEN I.ID_ITEM_NOTA END) MONOFASICA");
        q.SQL().Add("  FROM TALVO_NFE.ITEM_NOTA I");
        q.SQL().Add(" WHERE I.ID_NOTA_FISCAL = :id_nota");
        q.ParamByName("id_nota").SetValue(Variant(id_nota));
        q.Open();
        existe.cst900 = !q.FieldByName("CST900").IsNull();
        existe.monofasica = !q.FieldByName("MONOFASICA").IsNull();
    });
    return existe;
}

}

// Fills NFe.NFe and NFe.chave_acesso. The item rows must exist beforehand, as they decide header
// totals, and the list is complete only when the method returns: an exception leaves it without
// its closing SALVAR, and it must not be sent then.
void TF_eDoc::gerarTX2NFe(TNFe& NFe)
{
    NFe.NFe.clear();
    NFe.NFe.push_back("INCLUIR");
    const ::Fecha fecha{Q_TagsNFe};
    Q_TagsNFe.ParamByName("id_nota").SetValue(Variant(NFe.id_nota));
    // Read before the header opens, since both answers are binds of its query.
    const auto existe = ExisteCSTItens(NFe.id_nota);
    Q_TagsNFe.ParamByName("existeCST900").SetValue(Variant(existe.cst900 ? 1 : 0));
    Q_TagsNFe.ParamByName("existeCSTMonofasica").SetValue(Variant(existe.monofasica ? 1 : 0));
    const Variant impressora = impressoraEDoc();
    // No preference and an empty stored name end up the same here: the field is null in both
    // cases.
    Q_TagsNFe.ParamByName("impressora_edoc")
        .SetValue(impressora.IsNull() || impressora.AsString().empty() ? Variant::Null() : impressora);
    // The sales parameters are read again for each note, so a change made while the console is
    // open takes effect. Without a row the restriction on vehicle data is off.
    reabrirParametrosVendas();
    Q_TagsNFe.ParamByName("NAO_ENVIA_TRANSP").SetValue(
        Variant(Q_ParametrosVendas.IsEmpty() ? 0 : Q_ParametrosVendas.FieldByName("NAO_ENVIAR_TRANSP_OP_INTERMUN").AsInteger()));
    // This bind takes the letter of the environment, which the start-day function receives. A bind
    // of the same name in the invoice query takes the number instead.
    Q_TagsNFe.ParamByName("AMBIENTE").SetValue(Variant(letraAmbiente()));
    // The hash is computed from the access key, and the key comes from this very query. The first
    // opening therefore runs without it.
    Q_TagsNFe.ParamByName("hashCSRT").SetValue(Variant::Null());
    Q_TagsNFe.Open();
    const std::string id = Q_TagsNFe.IsEmpty() ? std::string() : Q_TagsNFe.FieldByName("ID_A03").AsString();
    // Without a stored key the field is the bare prefix 'NFe', three characters long, and the test
    // against 3 turns it into an empty key. With a key, the 44 characters after the prefix are
    // kept. An empty header gives the same empty key, so one check serves both cases.
    NFe.chave_acesso = id.size() > 3 ? id.substr(3, 44) : std::string();
    if (NFe.chave_acesso.empty())
        throw std::runtime_error("Atenção! A Chave de acesso não foi gerada corretamente!");
    // Without the code in the settings the note still goes out: a red line is logged and the hash
    // fields stay null.
    if (Q_Parametros.FieldByName("ENVIA_HASH_RESP_TECNICO").AsInteger() == 1) {
        const auto csrt = platform::os::Settings::Current().Find("edoc", "csrt");
        if (csrt && !csrt->empty()) {
            Q_TagsNFe.ParamByName("hashCSRT").SetValue(Variant(U_eDoc::HashCSRT(*csrt, NFe.chave_acesso)));
            // A new parameter value takes effect only at the next opening, hence the close and
            // open. The key has already been copied out, so nothing is lost by it.
            Q_TagsNFe.Close();
            Q_TagsNFe.Open();
        } else {
            exibirLog("CSRT do responsável técnico não configurado: hashCSRT não enviado.", platform::ui::clRed);
        }
    }
    // The two checks stand before the first field is written and stop the note by throwing. The
    // header's fields come next, followed by the groups that belong to the note as a whole.
    for (; !Q_TagsNFe.Eof(); Q_TagsNFe.Next()) {
        validarCategoriaNotaEntrada(Q_TagsNFe.FieldByName("tpNF_B11").AsInteger(), NFe.id_nota);
        U_eDoc::VerificarSeriePessoaFisica(Q_TagsNFe.FieldByName("serie_B07").AsInteger(),
                                           Q_Parametros.FieldByName("TIPO_PESSOA").AsString() == "F");
        U_eDoc::incluirCamposTX2(NFe.NFe, Q_TagsNFe);
        incluirNotasReferenciadas(NFe.NFe, NFe.id_nota);
        incluirCobrancaNFe(NFe.NFe, NFe.id_nota);
        incluirExportacaoNFe(NFe.NFe, NFe.id_nota);
        incluirObservacaoContribuinte(NFe.NFe, NFe.id_nota);
        GerarParteAutorizadosXML(NFe.NFe, NFe.id_nota);
    }
    incluirItensNFe(NFe.NFe, NFe.id_nota);
    // Has to come after the header's fields, because it searches the list for the intermediary
    // indicator and may remove that line again.
    GerarPagamentosNFe(NFe.NFe, NFe.id_nota);
    incluirEmailNFe(NFe.NFe, NFe.id_nota);
    NFe.NFe.push_back("SALVAR");
    // Stored after SALVAR, so that the text kept with the note is the whole one.
    gravarTX2NFe(NFe);
}

// A note without a positive instalment has no invoice row, since the query groups the instalments;
// the method then adds neither the invoice nor the instalments.
void TF_eDoc::incluirCobrancaNFe(std::vector<std::string>& Lista, int id_nota)
{
    const Fecha fecha{Q_TagsNFeFatura};
    Q_TagsNFeFatura.ParamByName("id_nota").SetValue(Variant(id_nota));
    // The number is passed here, not the letter, because this query compares AMBIENTE with 2 to
    // state a discount of zero in the test environment.
    Q_TagsNFeFatura.ParamByName("AMBIENTE").SetValue(
        Variant(Q_Parametros.FieldByName("IDENTIFICACAO_AMBIENTE_NFE").AsInteger()));
    Q_TagsNFeFatura.Open();
    if (Q_TagsNFeFatura.IsEmpty())
        return;
    // The original amount is rebuilt from what is left to pay. Two instalments of 50 with a note
    // discount of 10 give vOrig 110.00, vDesc 10.00 and vLiq 100.00. The view repeats the discount
    // beside each instalment, so the query takes its MAX; a SUM would count it twice.
    Lista.push_back("INCLUIRCOBRANCA");
    U_eDoc::incluirCamposTX2(Lista, Q_TagsNFeFatura);
    Lista.push_back("SALVARCOBRANCA");
    // The instalments use the same pair of markers as the invoice, one group for each, and follow
    // it directly.
    Q_TagsNFeDuplicatas.ParamByName("id_nota").SetValue(Variant(id_nota));
    incluirGrupo(Lista, Q_TagsNFeDuplicatas, "INCLUIRCOBRANCA", "SALVARCOBRANCA");
}

// Each entity allowed to fetch the XML gets a group of its own; a note that names none gets no
// such part.
void TF_eDoc::GerarParteAutorizadosXML(std::vector<std::string>& Lista, int id_nota)
{
    Q_TagsNFeAutorizaXML.ParamByName("id_nota").SetValue(Variant(id_nota));
    incluirGrupo(Lista, Q_TagsNFeAutorizaXML, "INCLUIRPARTE=AUTXML", "SALVARPARTE=AUTXML");
}

// Each item with its declarations, presumed credit, export and fuel-origin groups.
void TF_eDoc::incluirItensNFe(std::vector<std::string>& Lista, int id_nota)
{
    const Fecha fecha{Q_TagsNFeItem};
    Q_TagsNFeItem.ParamByName("id_nota_fiscal").SetValue(Variant(id_nota));
    // The company is needed to find the parameters row, from which the item query takes the tax
    // regime and the layout version.
    Q_TagsNFeItem.ParamByName("EMPRESA").SetValue(retornaEmpresaNotaFiscal(id_nota));
    Q_TagsNFeItem.Open();
    // Read once before the loop, as the model belongs to the note and is the same for all its
    // items.
    const std::string modelo = modeloDocumentoNota(id_nota);
    for (; !Q_TagsNFeItem.Eof(); Q_TagsNFeItem.Next()) {
        const double item = Q_TagsNFeItem.FieldByName("id_item_nota").AsFloat();
        // The groups below belong to the item that is open at that moment, so they must be written
        // between INCLUIRITEM and SALVARITEM. They find their rows by the item's id, which was
        // read before as the query's key column.
        Lista.push_back("INCLUIRITEM");
        U_eDoc::incluirCamposTX2(Lista, Q_TagsNFeItem);
        incluirDeclaracaoImportacao(Lista, item);
        incluirCreditoPresumidoItem(Lista, item, modelo);
        GerarCamposExportacaoItem(Lista, item);
        GerarExportacaoIndireta(Lista, item);
        GerarOrigemCombustivel(Lista, item);
        Lista.push_back("SALVARITEM");
    }
}

namespace {

// The header line of the intermediary indicator (the header writes it "indIntermed_b25c").
std::vector<std::string>::iterator LinhaIntermediador(std::vector<std::string>& Lista)
{
    // The name with its equals sign is 17 characters long, which is also where the value starts.
    // Both sides are compared in capitals because the header's alias ends in a small b25c. The
    // result is end() when the header wrote no such line, so callers must test it.
    return std::find_if(Lista.begin(), Lista.end(), [](const std::string& l) {
        return platform::text::UpperCase(l.substr(0, 17)) == "INDINTERMED_B25C=";
    });
}

// A value that was not found and a null column both become an empty string; the callers then bind
// null.
std::string TextoOuVazio(const Variant& Valor) { return Valor.IsNull() ? std::string() : Valor.AsString(); }

// Goes from the note to the category of its outgoing document. The column name is joined into the
// SQL and so must come from a constant in this code, while the note's id is bound. An entry note
// has no such row and gives an empty text.
std::string IntermediadorCategoria(int id_nota, const char* campo)
{
    return TextoOuVazio(U_TALVO::PrimeiroValor(
        {std::string("SELECT C.") + campo + " FROM TALVO_MAT.NOTA_SAIDA N",
         "  JOIN TALVO_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO",
         " WHERE N.ID_NOTA_FISCAL = :NOTA"},
        {{"NOTA", Variant(id_nota)}}));
}

// The same lookup on the point of sale's own category table, which starts from the category
// because a receipt has its category read separately.
std::string IntermediadorCategoriaPDV(double categoria, const char* campo)
{
    return TextoOuVazio(U_TALVO::PrimeiroValor(
        {std::string("SELECT ") + campo + " FROM TALVO_PDV.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA"},
        {{"CATEGORIA", Variant(categoria)}}));
}

}

std::string TF_eDoc::CNPJIntermediadorCategoriaNota(int id_nota)
{
    return IntermediadorCategoria(id_nota, "CNPJ_INTERMEDIADOR");
}

std::string TF_eDoc::PerfilIntermediadorCategoriaNota(int id_nota)
{
    return IntermediadorCategoria(id_nota, "IDENTIFICACAO_PERFIL");
}

// Zero stands for a receipt that is not found or has no category.
double TF_eDoc::CategoriaCupom(double idCupom)
{
    const auto valor = U_TALVO::PrimeiroValor(
        {"SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM TALVO_PDV.CUPOM WHERE ID_CUPOM = :CUPOM"}, {{"CUPOM", Variant(idCupom)}});
    return valor.IsNull() ? 0 : valor.AsFloat();
}

std::string TF_eDoc::CNPJIntermediadorCategoriaPDV(double categoria)
{
    return IntermediadorCategoriaPDV(categoria, "CNPJ_INTERMEDIADOR");
}

std::string TF_eDoc::PerfilIntermediadorCategoriaPDV(double categoria)
{
    return IntermediadorCategoriaPDV(categoria, "IDENTIFICACAO_PERFIL");
}

// The card payment when the order is collected by card, else the note's own payment; the
// intermediary group only once the intermediary's technical note is in force.
void TF_eDoc::GerarPagamentosNFe(std::vector<std::string>& Lista, int id_nota)
{
    // The indicator is taken from the text already written, so payments and header cannot
    // disagree. A line 'indIntermed_b25c=1' gives "1"; a value of 0, an empty value or no line at
    // all gives "0".
    std::string enviouB25c = "0";
    if (const auto linha = LinhaIntermediador(Lista); linha != Lista.end() && linha->size() > 17)
        enviouB25c = platform::text::StrToIntDef(linha->substr(17), 0) == 1 ? "1" : "0";
    // The screen's label comes first, the manager is asked only when the label is empty, and "P"
    // is the last resort. The full text is kept for the warning below, and its first letter is
    // what the queries receive.
    std::string ambiente = lblAmbiente->Caption;
    if (ambiente.empty())
        ambiente = ValidarStatusNFeParametros(ManagerGet("/ManagerAPIWeb/nfce/status")).Ambiente;
    if (ambiente.empty())
        ambiente = "P";
    const std::string letra = ambiente.substr(0, 1);
    // C, M and the start day D of the intermediary's technical note.
    Variant empresa;
    std::string modelo;
    platform::text::DateTime inicio;
    // Fills the three variables declared above, which the later lambdas read by reference. It has
    // to run before any of those is called.
    const auto vigencia = [&] {
        empresa = retornaEmpresaNotaFiscal(id_nota);
        modelo = modeloDocumentoNota(id_nota);
        inicio = consultarVigenciaNotaTecnica("2020.006", modelo, letra, 1.00, empresa);
    };
    vigencia();
    // Dropping the time from the server's clock makes a start day count from its first minute,
    // when it is compared with a date that has no time.
    const auto hoje = [] { return std::floor(U_TALVO::DataHoraServidor().Value()); };
    const std::string cnpj = CNPJIntermediadorCategoriaNota(id_nota);
    // One set of parameters serves both payment queries. The lambda sees enviouB25c as it is at
    // the moment of the call, so on the second road it must be called after the indicator line may
    // have been removed.
    const auto parametros = [&](Query& q) {
        q.ParamByName("id_nota_fiscal").SetValue(Variant(id_nota));
        q.ParamByName("ENVIOU_B25C").SetValue(Variant(enviouB25c));
        q.ParamByName("CNPJ_INTERMED").SetValue(cnpj.empty() ? Variant::Null() : Variant(cnpj));
        q.ParamByName("EMPRESA").SetValue(empresa);
        q.ParamByName("MODELO_DOC").SetValue(Variant(modelo));
        q.ParamByName("AMBIENTE").SetValue(Variant(letra));
    };
    // Codes 16 to 19 before the note's start day: the note goes back to typing and the send stops.
    const auto confereCodigo = [&](Query& q) {
        // A code that is not a number becomes 0 and passes. On a day before the start, '17' stops
        // the note, while '15' or '99' goes through.
        const int codigo = platform::text::StrToIntDef(q.FieldByName("TPAG_YA02").AsString(), 0);
        if (codigo < 16 || codigo > 19 || hoje() >= inicio.Value())
            return;
        exibirLog("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir do dia " +
                      platform::text::DateTimeToStr(inicio) + " para o ambiente de " + ambiente + ".",
                  platform::ui::clRed);
        // The note returns to typing so that the user can choose another form. The reason is
        // already in the log, so the exception carries no message and merely ends the work.
        setarNFeDigitacao(id_nota);
        throw platform::db::EAbort();
    };
    const Fecha fechaYB{Q_Parte_YB};
    // Closes before binding, since the new values apply from the next opening. An empty CNPJ or
    // profile is bound as null.
    const auto abreParteYB = [&] {
        Q_Parte_YB.Close();
        Q_Parte_YB.ParamByName("ENVIOU_B25C").SetValue(Variant(enviouB25c));
        Q_Parte_YB.ParamByName("CNPJ_INTERMED").SetValue(cnpj.empty() ? Variant::Null() : Variant(cnpj));
        const std::string perfil = PerfilIntermediadorCategoriaNota(id_nota);
        Q_Parte_YB.ParamByName("ID_PERFIL").SetValue(perfil.empty() ? Variant::Null() : Variant(perfil));
        Q_Parte_YB.Open();
    };
    const auto parteYB = [&](bool emVigor) {
        // Three conditions must hold together: the header announced an intermediary, the note is
        // an outgoing one, and the technical note is in force. The document type is looked up only
        // when the first holds.
        if (enviouB25c == "1" && tipoDocumentoNota(id_nota) == 1 && emVigor && !Q_Parte_YB.IsEmpty()) {
            Lista.push_back("INCLUIRPARTE=YB");
            U_eDoc::incluirCamposTX2(Lista, Q_Parte_YB);
            Lista.push_back("SALVARPARTE=YB");
        }
    };
    const Fecha fecha{Q_TagsNFePagamentoCartao};
    parametros(Q_TagsNFePagamentoCartao);
    Q_TagsNFePagamentoCartao.Open();
    // A recorded card transaction takes precedence over the note's own form of payment, and the
    // return at the end of this block keeps the second query from adding the same payment again.
    if (!Q_TagsNFePagamentoCartao.IsEmpty()) {
        confereCodigo(Q_TagsNFePagamentoCartao);
        abreParteYB();
        for (; !Q_TagsNFePagamentoCartao.Eof(); Q_TagsNFePagamentoCartao.Next()) {
            // The fields go to a list of their own first, because one of them has to be changed on
            // its way into the note's text.
            std::vector<std::string> campos;
            U_eDoc::incluirCamposTX2(campos, Q_TagsNFePagamentoCartao);
            Lista.push_back("INCLUIRPARTE=YA");
            // 'TBAND_YA06=' is 11 characters long, so the card brand starts at position 11. The
            // name stored with the transaction is exchanged for its code, and the other lines pass
            // unchanged.
            for (auto& c : campos)
                Lista.push_back(c.rfind("TBAND_YA06=", 0) == 0 ? "TBAND_YA06=" + U_eDoc::CodigoBandeiraCartao(c.substr(11))
                                                                : c);
            Lista.push_back("SALVARPARTE=YA");
        }
        // On this road the indicator line stays as the header wrote it, so the date is tested here
        // before the group is added.
        parteYB(hoje() >= inicio.Value());
        return;
    }
    vigencia();
    // Besides having arrived, the start day must lie after 1 January 2021. A start day on or
    // before that date counts as not in force here.
    const bool emVigorB25c = inicio.Value() > platform::text::EncodeDate(2021, 1, 1).Value() &&
                             U_TALVO::DataHoraServidor().Value() >= inicio.Value();
    // Taking the line out of the header and setting the variable to "0" belong together: otherwise
    // the payment fields would still name an intermediary that the header no longer announces.
    if (!emVigorB25c) {
        if (const auto linha = LinhaIntermediador(Lista); linha != Lista.end()) {
            Lista.erase(linha);
            enviouB25c = "0";
        }
    }
    const Fecha fechaParte{Q_ParteNFe};
    parametros(Q_ParteNFe);
    Q_ParteNFe.Open();
    // A version-3 company has no row in this query, so there is no code to check.
    if (!Q_ParteNFe.IsEmpty())
        confereCodigo(Q_ParteNFe);
    abreParteYB();
    for (; !Q_ParteNFe.Eof(); Q_ParteNFe.Next()) {
        Lista.push_back("INCLUIRPARTE=YA");
        U_eDoc::incluirCamposTX2(Lista, Q_ParteNFe);
        Lista.push_back("SALVARPARTE=YA");
    }
    // True can be passed because the date has been settled above: when the technical note was not
    // in force, enviouB25c is already "0" and no group is written.
    parteYB(true);
}

int TF_eDoc::tipoDocumentoNota(int id_nota)
{
    return U_TALVO::RetornaCampo("TALVO_NFE.NOTA_FISCAL", "TIPO_DOCUMENTO", "ID_NOTA_FISCAL", "", Variant(id_nota))
        .AsInteger();
}

// Reads the addresses of kind 'FA' in the order in which they were registered, for the recipient
// and for the carrier, together with the note's number. The three parts must follow the order of
// the fields in EmailsNFe, as incluirEmailNFe takes them apart by position.
TF_eDoc::EmailsNFe TF_eDoc::lerEmailsNFe(int id_nota, const std::string& Separador)
{
    // The statement passed in must end at the comparison with the note's id and use M for the
    // address table, because the bind and the sort are added to it here. With ',' as separator,
    // two addresses give 'a,b', one gives 'a' and none gives an empty text.
    const auto juntos = [&Separador](const std::string& sql, int id) {
        std::string lista;
        platform::db::WithQuery("Data_Base", [&](Query& q) {
            q.SQL().Add(sql + ":ID_NOTA ORDER BY M.ID_ENTIDADE_EMAIL");
            q.ParamByName("ID_NOTA").SetValue(Variant(id));
            q.Open();
            for (; !q.Eof(); q.Next())
                lista += (lista.empty() ? "" : Separador) + q.Fields()[0].AsString();
        });
        return lista;
    };
    // The recipient is the customer of an outgoing note and the supplier of an entry note.
    return {juntos("SELECT M.EMAIL FROM TALVO_NFE.VW_NFE2 V JOIN TALVO_VEN.ENTIDADE_EMAIL M "
                   "ON M.ID_ENTIDADE = V.ID_ENTIDADE_DEST AND M.TIPO_MAIL = 'FA' WHERE V.ID_NOTA = ",
                   id_nota),
            U_TALVO::RetornaCampo("TALVO_NFE.VW_NFE2", "NUMERO_DOCUMENTO", "ID_NOTA", "", Variant(id_nota)).AsString(),
            juntos("SELECT M.EMAIL FROM TALVO_NFE.VW_NFE2 V JOIN TALVO_VEN.TRANSPORTADORA T "
                   "ON T.SEQUENCIAL_TRANSPORTADORA = V.SEQUENCIAL_TRANSPORTADORA JOIN TALVO_VEN.ENTIDADE_EMAIL M "
                   "ON M.ID_ENTIDADE = T.ID_ENTIDADE AND M.TIPO_MAIL = 'FA' WHERE V.ID_NOTA = ",
                   id_nota)};
}

void TF_eDoc::incluirEmailNFe(std::vector<std::string>& Lista, int id_nota)
{
    // Without an address on either side no e-mail lines are written at all, not even the subject.
    const auto [destinatario, numero, transportadora] = lerEmailsNFe(id_nota, ",");
    if (destinatario.empty() && transportadora.empty())
        return;
    // The carrier moves up to the main place when the recipient has no address. When both have
    // one, the recipient gets the e-mail and the carrier a copy, so the carrier is not listed
    // twice.
    Lista.push_back("EmailDestinatario=" + (destinatario.empty() ? transportadora : destinatario));
    if (!destinatario.empty() && !transportadora.empty())
        Lista.push_back("EmailCCo=" + transportadora);
    Lista.push_back("Assunto=NOTA FISCAL ELETRÔNICA : " + numero);
    Lista.push_back("Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica ");
    Lista.push_back("AnexaPDF=1");
}

// Applies to entry notes, type 0, and returns at once for the others. It is called before any
// header field is written, so a refusal stops the note early.
void TF_eDoc::validarCategoriaNotaEntrada(int tpNF, int id_nota)
{
    if (tpNF != 0)
        return;
    exibirLog("Validando Categoria da Nota de Entrada", platform::ui::clBlack);
    // The query looks for the bad case, so a row means refusal: a category that does not update
    // the stock on entry and names no movement for its reversal. Notes of an origin other than
    // 'ES' give no row and pass.
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        for (const char* l : {"SELECT C.SEQUENCIAL_CATEGORIA_ENTRADA, C.DESCRICAO",
                              "  FROM TALVO_NFE.NOTA_FISCAL NF",
                              "  JOIN TALVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = NF.SEQUENCIAL_NOTA",
                              "  JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA",
                              " WHERE NF.ID_NOTA_FISCAL = :id_nota",
                              "   AND NF.ORIGEM = 'ES'",
                              "   AND C.ATUALIZA_ESTOQUE_ENTRADA = 'N'",
                              "   AND C.TIPO_MOVIMENTACAO_CANCELAMENTO IS NULL"})
            q.SQL().Add(l);
        q.ParamByName("id_nota").SetValue(Variant(id_nota));
        q.Open();
        // The category's number and description are put into the message so that the user knows
        // which one to complete. The exception also skips the closing log line, which appears only
        // when the check has passed.
        if (!q.IsEmpty())
            throw std::runtime_error("Atenção! Operação não permitida! É necessário parametrizar o Tipo de "
                                     "Movimentação de Estorno(Saída) na Categoria da Nota!\rCategoria de Entrada: " +
                                     q.Fields()[0].AsString() + "-" + q.Fields()[1].AsString());
    });
    exibirLog("Categoria da Nota de Entrada Validada!!", platform::ui::clBlack);
}

// A failure to store the text does not stop the send.
void TF_eDoc::gravarTX2NFe(const TNFe& NFe)
{
    try {
        platform::db::WithQuery("Data_Base", [&](Query& q) {
            // The update replaces the text kept from an earlier attempt, so the column holds the
            // one generated last.
            q.SQL().Add("UPDATE TALVO_NFE.NOTA_FISCAL SET ARQUIVO_TX2 = :TX2 WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL");
            q.ParamByName("TX2").SetValue(Variant(U_eDoc::TextoLista(NFe.NFe)));
            q.ParamByName("ID_NOTA_FISCAL").SetValue(Variant(NFe.id_nota));
            q.ExecSQL();
        });
    } catch (const std::exception&) {
    }
}
