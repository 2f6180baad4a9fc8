/*
 * Turns one MDF-e, the Brazilian electronic cargo manifest, into a flat list of text lines in
 * which groups open with an incluir line and close with a salvar line. MontaConsultasTX2MDFe has
 * to run first: it creates the group queries, kept by name in consultasTX2MDFe_, and gives
 * Q_TagsMDFe its SQL. montarTX2MDFe then opens the header query, checks the access key, walks the
 * groups in output order and stores a copy of the finished list. Columns that depend on a
 * technical note are switched by bind parameters, which notaTecnicaVigente sets from an effective
 * date looked up in the database.
 */
#include "edoc/U_eDoc.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Database.h"
#include "platform/os/Settings.h"
#include "platform/text/NumberFormat.h"

using platform::db::Query;
using platform::text::Variant;

namespace {

// Scope guard that closes the query when the block ends, also when an exception leaves it, as with
// the missing access key in montarTX2MDFe. It holds a reference, so the query must outlive the
// guard.
struct Fecha {
    Query& q;
    ~Fecha() { q.Close(); }
};

// SQL comment text that travels with the statement and changes no result. The queries here put it
// right before their last column, so a new output column belongs above it and the key stays below.
const char* const kChave = "       /* campo chave sempre na ultima posicao */";

// A point as decimal separator of a formatted amount.
std::string Valor(const std::string& expressao, const char* mascara)
{
    // With the mask fm999999990.00 the amount 1234.5 becomes 1234.50, and a NULL amount stays
    // NULL. The mask sets the range: nine integer digits here, eleven with FM99999999990.00, and
    // Oracle returns # signs beyond that. A mask with group separators would not do, because
    // REPLACE would turn those commas into points too.
    return "TRIM(REPLACE(TO_CHAR(" + expressao + ", '" + mascara + "'), ',', '.'))";
}

// One vehicle's columns: its own, then its owner's when another person owns it.
struct AliasesVeiculo {
    // Both callers fill this struct by position inside braces. The members share one type, so the
    // compiler cannot notice two swapped aliases; a new member has to be added at the same place
    // in both lists.
    const char* cInt;
    const char* placa;
    const char* tara;
    const char* capKG;
    const char* capM3;
    const char* CPF;
    const char* CNPJ;
    const char* RNTRC;
    const char* xNome;
    const char* IE;
    const char* UF;
    const char* tpProp;
};

// Builds twelve columns of a SELECT list for vehicle slot n: slot 1 for the road group, 2 to 4 for
// the trailers. The text ends with a comma and a line break, so the caller must append at least
// one more column.
std::string ColunasVeiculo(int n, const AliasesVeiculo& a)
{
    // For n = 2 the prefix is V.VEICULO2_, which requires the view to repeat the same column names
    // for each slot.
    const std::string v = "V.VEICULO" + std::to_string(n) + "_";
    // NVL makes a missing flag count as 0, so a vehicle with a NULL flag is treated as having no
    // other owner.
    const std::string outro = "NVL(" + v + "OUTRO_PROPRIETARIO, 0) <> 0";
    // The CASE has no ELSE on purpose of the result: without another owner the column is still
    // there but NULL, which keeps the column count the same for all rows.
    const auto dono = [&](const std::string& expressao, const char* alias) {
        return "       CASE WHEN " + outro + " THEN " + expressao + " END \"" + alias + "\",\n";
    };
    // One database column holds both kinds of owner number, and PROPRIETARIO_TIPO picks the alias:
    // F fills the CPF one, J the CNPJ one, and the other stays NULL.
    return "       " + v + "CODIGO \"" + a.cInt + "\", " + v + "PLACA \"" + a.placa + "\", " + v + "TARA \"" + a.tara +
           "\",\n       " + v + "CAPACIDADE_KG \"" + a.capKG + "\", " + v + "CAPACIDADE_M3 \"" + a.capM3 + "\",\n" +
           "       CASE WHEN " + outro + " AND " + v + "PROPRIETARIO_TIPO = 'F' THEN " + v +
           "PROPRIETARIO_CPF_CNPJ END \"" + a.CPF + "\",\n" + "       CASE WHEN " + outro + " AND " + v +
           "PROPRIETARIO_TIPO = 'J' THEN " + v + "PROPRIETARIO_CPF_CNPJ END \"" + a.CNPJ + "\",\n" +
           dono("LPAD(" + v + "PROPRIETARIO_RNTRC, 8, '0')", a.RNTRC) + dono(v + "PROPRIETARIO_NOME", a.xNome) +
           dono(v + "PROPRIETARIO_IE", a.IE) + dono(v + "PROPRIETARIO_UF", a.UF) + dono("'2'", a.tpProp);
}

// One branch of the trailer UNION ALL; an empty slot gives no row because its CODIGO is NULL. The
// twelve shared columns, the body type and the UF make fourteen, so the slot number is column 15,
// which is what the closing ORDER BY 15 sorts on. Adding a column here means raising that number.
std::string Reboque(int n)
{
    const std::string v = "V.VEICULO" + std::to_string(n) + "_";
    return "SELECT\n" +
           ColunasVeiculo(n, {"cInt_rodo_16", "placa_rodo_17", "tara_rodo_18", "capKG_rodo_19", "capM3_rodo_20",
                              "CPF_rodo_37", "CNPJ_rodo_38", "RNTRC_rodo_22", "xNome_rodo_39", "IE_rodo_40",
                              "UF_rodo_41", "tpProp_42"}) +
           "       " + v + "TIPO_CARROCERIA \"tpCar_rodo_43\", " + v + "UF \"UF_rodo_44\",\n" + kChave + "\n       " +
           std::to_string(n) + " VEICULO\n  FROM TALVO_FIS.V_MDFE V\n WHERE V.ID_MDFE = :ID_MDFE AND " + v +
           "CODIGO IS NOT NULL\n";
}

// The documents of one kind unloaded in a municipality.
std::string Documentos(int Modelo, const std::string& Colunas, const std::string& Juncao, const std::string& Chave)
{
    // Modelo selects the document kind: 1 for CT-e, 2 for CT, 3 for NF-e and 4 for NF. Juncao is
    // either empty or ends with a line break, since WHERE follows it directly. The filter uses the
    // IBGE code and not CODIGO_CIDADE, to match the grouping of Q_TagsMunicipioDescarga;
    // otherwise, city rows sharing one code would lose documents.
    return "SELECT " + Colunas + ",\n" + kChave + "\n       " + Chave +
           "\n  FROM TALVO_FIS.MDFE_DOCUMENTO D\n  JOIN TALVO_FIN.CIDADE C ON C.CODIGO_CIDADE = "
           "D.MUNICIPIO_DESCARREGAMENTO_ID\n" +
           Juncao + " WHERE D.ID_MDFE = :ID_MDFE AND D.MODELO_TIPO = " + std::to_string(Modelo) +
           "\n   AND C.CODIGO_MUNICIPIO_IBGE = :CODIGO_MUNICIPIO_IBGE\n ORDER BY D.ID_MDFE_DOCUMENTO";
}

// Lets the contractor query return rows only when the manifest has no complete CIOT record and no
// toll voucher. The CIOT test is the same as the filter of Q_TagsMDFeCiotRodoviario, so both must
// change together. The text refers to the outer table as K and fits only a query that uses this
// alias.
const std::string kSemCIOTNemPedagio =
    "   AND NOT EXISTS (SELECT 1 FROM TALVO_FIS.MDFE_CIOT CI WHERE CI.ID_MDFE = K.ID_MDFE\n"
    "                      AND CI.REGISTRO_CIOT IS NOT NULL AND CI.CNPJ_RESPONSAVEL_CIOT IS NOT NULL)\n"
    "   AND NOT EXISTS (SELECT 1 FROM TALVO_FIS.MDFE_VALE_PEDAGIO VP WHERE VP.ID_MDFE = K.ID_MDFE)";

// The group queries by name.
const std::vector<std::pair<const char*, std::string>>& ConsultasGrupos()
{
    // Built once, on the first call. The order of the entries does not matter, because queries are
    // fetched by name and montarTX2MDFe decides the output order. A column under CASE WHEN :NT_...
    // = 1 is NULL while that note is not in force. In Q_TagsMDFeInfPag the same switch also works
    // the other way: with NT_2021_001 on and a PIX key present, bank, agency and CNPJIPEF become
    // NULL, so that the payment carries the key instead of the account.
    static const std::vector<std::pair<const char*, std::string>> consultas = {
        {"Q_TagsMDFeMunicipioCarregamento",
         "SELECT DISTINCT LPAD(L.MUNICIPIO_CODIGO, 7, '0') \"cMunCarrega_21\",\n"
         "       SUBSTR(L.MUNICIPIO_NOME, 1, 60) \"xMunCarrega_22\",\n" + std::string(kChave) +
             "\n       0 CHAVE\n  FROM TALVO_FIS.MDFE_LOCAL_CARREGAMENTO L\n WHERE L.ID_MDFE = :ID_MDFE\n ORDER BY 1, 2"},
        {"Q_TagsMDFePercurso", "SELECT P.UF \"UFPer_24\",\n" + std::string(kChave) +
                                   "\n       P.ID_MDFE_UF_PERCURSO\n  FROM TALVO_FIS.MDFE_UF_PERCURSO P\n"
                                   " WHERE P.ID_MDFE = :ID_MDFE\n ORDER BY P.ID_MDFE_UF_PERCURSO"},
        {"Q_TagsMunicipioDescarga",
         "SELECT C.CODIGO_MUNICIPIO_IBGE \"cMunDescarga_46\", MAX(C.DESCRICAO) \"xMunDescarga_47\",\n" +
             std::string(kChave) +
             "\n       0 CHAVE\n  FROM TALVO_FIS.MDFE_DOCUMENTO D\n"
             "  JOIN TALVO_FIN.CIDADE C ON C.CODIGO_CIDADE = D.MUNICIPIO_DESCARREGAMENTO_ID\n"
             " WHERE D.ID_MDFE = :ID_MDFE\n GROUP BY C.CODIGO_MUNICIPIO_IBGE\n ORDER BY C.CODIGO_MUNICIPIO_IBGE"},
        {"Q_TagsMDFeCTe", Documentos(1, "NVL(CT.CHAVE_ACESSO, D.CHAVE_ACESSO) \"chCTe_49\"",
                                     "  LEFT JOIN TALVO_FIS.CTE CT ON CT.ID_CTE = D.ID_CTE\n", "D.ID_MDFE_DOCUMENTO")},
        {"Q_TagsMDFeCT", Documentos(2,
                                    "D.NUMERO_DOCUMENTO \"nCT_52\", D.SERIE \"serie_53\",\n"
                                    "       TO_CHAR(D.DATA_EMISSAO, 'YYYY-MM-DD') \"dEmi_55\", " + Valor("D.VALOR_TOTAL_CARGA", "fm999999990.00") +
                                        " \"vCarga_56\"",
                                    "", "D.ID_MDFE_DOCUMENTO")},
        {"Q_TagsMDFeNFe",
         Documentos(3,
                    "NVL(NF.CHAVE_ACESSO, D.CHAVE_ACESSO) \"chNFe_58\",\n"
                    "       CASE WHEN NF.FORMA_EMISSAO = 5 THEN NF.CHAVE_ACESSO_CONTINGENCIA END \"SegCodBarra_59\"",
                    "  LEFT JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL\n",
                    "D.ID_MDFE_DOCUMENTO")},
        {"Q_TagsMDFeNF", Documentos(4,
                                    "D.EMITENTE_CNPJ \"CNPJ_61\", C.UF \"UF_62\", D.NUMERO_DOCUMENTO \"nNF_63\",\n"
                                    "       D.SERIE \"serie_64\", TO_CHAR(D.DATA_EMISSAO, 'YYYY-MM-DD') \"dEmi_65\",\n"
                                    "       " + Valor("D.VALOR_TOTAL_CARGA", "fm999999990.00") +
                                        " \"vNF_66\", D.EMITENTE_PIN_SUFRAMA \"PIN_67\"",
                                    "", "D.ID_MDFE_DOCUMENTO")},
        {"Q_TagsMDFeLacre", "SELECT L.NUMERO_LACRE \"nLacre_77\",\n" + std::string(kChave) +
                                "\n       L.ID_MDFE_LACRE\n  FROM TALVO_FIS.MDFE_LACRE L\n WHERE L.ID_MDFE = :ID_MDFE\n"
                                " ORDER BY L.ID_MDFE_LACRE"},
        {"Q_TagsMDFeModalRodoviario",
         "SELECT LPAD(V.RNTRC, 8, '0') \"RNTRC_rodo_2\",\n" +
             ColunasVeiculo(1, {"cInt_rodo_5", "placa_rodo_6", "tara_rodo_7", "capKG_rodo_8", "capM3_rodo_9",
                                "CPF_rodo_28", "CNPJ_rodo_29", "RNTRC_rodo_11", "xNome_rodo_30", "IE_rodo_31",
                                "UF_rodo_32", "tpProp_33"}) +
             "       V.VEICULO1_TIPO_RODADO \"tpRod_rodo_34\", V.VEICULO1_TIPO_CARROCERIA \"tpCar_rodo_35\",\n"
             "       V.VEICULO1_UF \"UF_rodo_36\",\n"
             "       CASE WHEN :NT_2021_001 = 1 THEN (SELECT LPAD(MAX(VP.COMBINACAO_VEICULAR), 2, '0')\n"
             "                                          FROM TALVO_FIS.MDFE_VALE_PEDAGIO VP\n"
             "                                         WHERE VP.ID_MDFE = V.ID_MDFE) END \"CATEGCOMBVEIC_RODO_213\",\n" +
             kChave + "\n       V.ID_MDFE\n  FROM TALVO_FIS.V_MDFE V\n WHERE V.ID_MDFE = :ID_MDFE"},
        {"Q_TagsMDFeCiotRodoviario",
         "SELECT LPAD(C.REGISTRO_CIOT, 12, '0') \"CIOT_rodo_3\", C.CNPJ_RESPONSAVEL_CIOT \"CNPJ_rodo_161\",\n" +
             std::string(kChave) +
             "\n       C.ID_MDFE_CIOT\n  FROM TALVO_FIS.MDFE_CIOT C\n WHERE C.ID_MDFE = :ID_MDFE\n"
             "   AND C.REGISTRO_CIOT IS NOT NULL AND C.CNPJ_RESPONSAVEL_CIOT IS NOT NULL\n ORDER BY C.ID_MDFE_CIOT"},
        {"Q_TagsMDFeCondutor", "SELECT M.NOME \"xNome_rodo_13\", M.CPF \"CPF_rodo_14\",\n" + std::string(kChave) +
                                   "\n       M.ID_MDFE_MOTORISTA\n  FROM TALVO_FIS.MDFE_MOTORISTA M\n"
                                   " WHERE M.ID_MDFE = :ID_MDFE\n ORDER BY M.ID_MDFE_MOTORISTA"},
        {"Q_TagsMDFeReboque", Reboque(2) + "UNION ALL\n" + Reboque(3) + "UNION ALL\n" + Reboque(4) + "ORDER BY 15"},
        {"Q_TagsMDFeValePedagio",
         "SELECT P.CNPJ_FORNECEDOR \"CNPJForn_rodo_25\", P.CNPJ_PAGADOR \"CNPJPg_rodo_26\",\n"
         "       P.NUMERO_COMPRA \"nCompra_rodo_27\", " +
             Valor("P.VALOR", "fm999999990.00") +
             " \"vValePed_rodo_71\",\n"
             "       CASE WHEN :NT_2021_001 = 1 THEN P.TIPO END \"tpValePed_rodo_212\",\n" +
             kChave +
             "\n       P.ID_MDFE_VALE_PEDAGIO\n  FROM TALVO_FIS.MDFE_VALE_PEDAGIO P\n WHERE P.ID_MDFE = :ID_MDFE\n"
             " ORDER BY P.ID_MDFE_VALE_PEDAGIO"},
        {"Q_TagsMDFeContratante",
         "SELECT K.CPF \"CPF_rodo_172\", K.CNPJ \"CNPJ_rodo_173\", K.NOME \"xNome_210\",\n"
         "       K.ID_ESTRANGEIRO \"idEstrangeiro_211\",\n"
         "       CASE WHEN :NT_2022_001 = 1 THEN K.NUMERO_CONTRATO END \"NroContrato_219\",\n"
         "       CASE WHEN :NT_2022_001 = 1 THEN " +
             Valor("K.VALOR_CONTRATO_GLOBAL", "FM99999999990.00") + " END \"vContratoGlobal_220\",\n" + kChave +
             "\n       K.ID_MDFE_CONTRATANTE\n  FROM TALVO_FIS.MDFE_CONTRATANTE K\n WHERE K.ID_MDFE = :ID_MDFE\n" +
             kSemCIOTNemPedagio + "\n ORDER BY K.ID_MDFE_CONTRATANTE"},
        {"Q_TagsMDFeSeguro",
         "SELECT DECODE(S.RESPONSAVEL_SEGURO, 4, 1, 5, 2, S.RESPONSAVEL_SEGURO) \"respSeg_153\",\n"
         "       S.CNPJ_RESPONSAVEL \"CNPJ_154\", S.NOME_SEGURADORA \"xSeg_156\", S.CNPJ_SEGURADORA \"CNPJ_157\",\n"
         "       S.NUMERO_APOLICE \"nApol_158\",\n" +
             std::string(kChave) +
             "\n       S.ID_MDFE_SEGURO\n  FROM TALVO_FIS.MDFE_SEGURO S\n WHERE S.ID_MDFE = :ID_MDFE\n"
             " ORDER BY S.ID_MDFE_SEGURO"},
        {"Q_TagsMDFeAverbacao", "SELECT A.NUMERO_AVERBACAO \"nAver_159\",\n" + std::string(kChave) +
                                    "\n       A.ID_MDFE_SEGURO_AVERBACAO\n  FROM TALVO_FIS.MDFE_SEGURO_AVERBACAO A\n"
                                    " WHERE A.ID_MDFE_SEGURO = :ID_MDFE_SEGURO AND TRIM(A.NUMERO_AVERBACAO) IS NOT NULL\n"
                                    " ORDER BY A.ID_MDFE_SEGURO_AVERBACAO"},
        {"Q_TagsMDFeInfPag",
         "SELECT E.RAZAO_SOCIAL \"xnome_185\",\n"
         "       CASE WHEN E.TIPO_ENTIDADE = 'F' THEN TALVO.SO_NUMERO(E.CPF_CNPJ) END \"CPF_186\",\n"
         "       CASE WHEN E.TIPO_ENTIDADE = 'J' THEN TALVO.SO_NUMERO(E.CPF_CNPJ) END \"CNPJ_187\",\n"
         "       CASE WHEN E.TIPO_ENTIDADE = 'E' THEN E.CPF_CNPJ END \"idEstrangeiro_188\",\n"
         "       " + Valor("NVL(P.VALOR_CONTRATO, 0)", "FM99999999990.00") + " \"vContrato_189\",\n"
         "       CASE WHEN :NT_2021_001 = 1 AND P.INDICADOR_ALTO_DESEMPENHO = 1 THEN 1 END \"indAltoDesemp_214\",\n"
         "       P.TIPO_PAGAMENTO \"indPag_190\",\n"
         "       CASE WHEN :NT_2021_001 = 1 THEN P.CHAVE_PIX END \"PIX_215\",\n"
         "       CASE WHEN :NT_2021_001 = 1 AND P.CHAVE_PIX IS NOT NULL THEN NULL\n"
         "            ELSE LPAD(P.CODIGO_BANCO, 3, '0') END \"codBanco_191\",\n"
         "       CASE WHEN :NT_2021_001 = 1 AND P.CHAVE_PIX IS NOT NULL THEN NULL\n"
         "            ELSE P.CODIGO_AGENCIA || P.DIGITO_AGENCIA END \"codAgencia_192\",\n"
         "       CASE WHEN :NT_2021_001 = 1 AND P.CHAVE_PIX IS NOT NULL THEN NULL ELSE P.CNPJ_EPEF END \"CNPJIPEF_193\",\n"
         "       CASE WHEN :NT_2021_002 = 1 AND P.TIPO_PAGAMENTO = 1 THEN " +
             Valor("P.VALOR_ADIANTAMENTO", "FM99999999990.00") +
             " END \"vAdiant_216\",\n"
             "       CASE WHEN :NT_2022_001 = 1 AND P.INDICADOR_ANTECIPA_ADIANT > 0 THEN P.INDICADOR_ANTECIPA_ADIANT "
             "END \"indAntecipaAdiant_217\",\n"
             "       CASE WHEN :NT_2022_001 = 1 THEN NVL(P.TIPO_ANTECIPACAO, 0) END \"tpAntecip_218\",\n" +
             kChave +
             "\n       P.ID_MDFE_PAGAMENTO_FRETE\n  FROM TALVO_FIS.MDFE_PAGAMENTO_FRETE P\n"
             "  LEFT JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE\n WHERE P.ID_MDFE = :ID_MDFE\n"
             " ORDER BY P.ID_MDFE_PAGAMENTO_FRETE"},
        {"Q_TagsMDFeComp",
         "SELECT LPAD(C.TIPO_COMPONENTE, 2, '0') \"tpComp_194\", " + Valor("C.VALOR", "FM99999999990.00") +
             " \"vComp_195\",\n       SUBSTR(NVL(C.DESCRICAO, T.DESCRICAO), 1, 60) \"xComp_196\",\n" + kChave +
             "\n       C.ID_MDFE_COMPONENTES_PAG_FRETE\n  FROM TALVO_FIS.MDFE_COMPONENTES_PAG_FRETE C\n"
             "  JOIN TALVO_FIS.MDFE_PAGAMENTO_FRETE P ON P.ID_MDFE_PAGAMENTO_FRETE = C.ID_MDFE_PAGAMENTO_FRETE\n"
             "  LEFT JOIN TALVO_FIS.V_TIPO_COMPONENTE_FRETE T ON T.CODIGO = C.TIPO_COMPONENTE\n"
             " WHERE P.ID_MDFE = :ID_MDFE\n ORDER BY P.ID_MDFE_PAGAMENTO_FRETE, C.ID_MDFE_COMPONENTES_PAG_FRETE"},
        {"Q_TagsMDFeInfPrazo",
         "SELECT LPAD(ROW_NUMBER() OVER (ORDER BY PR.DATA_VENCIMENTO, PR.ID_MDFE_PRAZO_PAG_FRETE), 3, '0') "
         "\"nParcela_197\",\n       TO_CHAR(PR.DATA_VENCIMENTO, 'YYYY-MM-DD') \"dVenc_198\", " +
             Valor("PR.VALOR", "FM99999999990.00") + " \"vParcela_199\",\n" + kChave +
             "\n       PR.ID_MDFE_PRAZO_PAG_FRETE\n  FROM TALVO_FIS.MDFE_PRAZO_PAG_FRETE PR\n"
             "  JOIN TALVO_FIS.MDFE_PAGAMENTO_FRETE P ON P.ID_MDFE_PAGAMENTO_FRETE = PR.ID_MDFE_PAGAMENTO_FRETE\n"
             " WHERE P.ID_MDFE = :ID_MDFE AND P.TIPO_PAGAMENTO = 1\n"
             " ORDER BY PR.DATA_VENCIMENTO, PR.ID_MDFE_PRAZO_PAG_FRETE"},
    };
    // The list is static, so the returned reference and the name pointers in it stay valid after
    // the call.
    return consultas;
}

// The technical notes: the parameter each query binds, its code and version.
struct NotaTecnica {
    // The bind name as written in the SQL, without the colon. It has to match exactly, since a
    // query is recognised as depending on the note by this name alone.
    const char* parametro;
    const char* codigo;
    double versao;
};
// A new note needs a row here and its bind in the SQL; a bind without a row would not get its
// value from incluirGrupoMDFe. The first row repeats the code and version used by
// notaTecnica2021001Vigente, so the two must stay equal.
constexpr NotaTecnica kNotasTecnicas[] = {
    {"NT_2021_001", "2021.001", 1.01}, {"NT_2021_002", "2021.002", 1.02}, {"NT_2022_001", "2022.001", 1.00}};

}

// Must run once, before the first call of montarTX2MDFe or ConsultaTX2MDFe. The SQL is appended
// and not replaced, so a second run would put the header SELECT twice into Q_TagsMDFe.
void TF_eDoc::MontaConsultasTX2MDFe()
{
    for (const auto& [nome, sql] : ConsultasGrupos()) {
        Query& q = Own<Query>(nome, "Data_Base");
        q.SQL().Add(sql);
        // Only the address is kept, so the query objects must live as long as this map is used.
        consultasTX2MDFe_[nome] = &q;
    }
    // id_3 is the text MDFe followed by the access key, and montarTX2MDFe cuts the key out of it
    // by position. Document totals of 0 become NULL through DECODE. The mask of qCarga_75 has no
    // fm, so TRIM is needed to drop its leading blanks. dhEmi_14 takes the form
    // 2024-03-05T10:20:30-03:00, with the offset taken from the database session, which therefore
    // has to be set to an offset and not to a region name. The LEFT JOINs keep the header row when
    // classification or parameters are missing.
    Q_TagsMDFe.SQL().AddStrings({
             "SELECT '3.00' \"versao_2\",",
             "       'MDFe' || V.CHAVE_ACESSO \"id_3\",",
             "       LPAD(V.EMITENTE_UF_CODIGO_IBGE, 2, '0') cUF_5,",
             "       V.TIPO_AMBIENTE \"tpAmb_6\",",
             "       V.TIPO_EMITENTE \"tpEmit_7\",",
             "       DECODE(V.TIPO_TRANSPORTADOR, 'ETC', 1, 'TAC', 2, 'CTC', 3, NULL) \"tpTransp_20\",",
             "       LPAD(V.MODELO_CODIGO_DOCUMENTO, 2, '0') \"mod_8\",",
             "       V.SERIE \"serie_9\",",
             "       V.NUMERO_MDFE \"nMDF_10\",",
             "       LPAD(V.ID_MDFE, 8, '0') \"cMDF_11\",",
             "       V.CHAVE_ACESSO_DIGITO \"cDV_12\",",
             "       V.MODALIDADE_TRANSPORTE \"modal_13\",",
             "       REPLACE(TO_CHAR(V.DATA_EMISSAO, 'YYYY-MM-DD HH24:MI:SS'), ' ', 'T') || SESSIONTIMEZONE \"dhEmi_14\",",
             "       V.FORMA_EMISSAO \"tpEmis_15\",",
             "       V.PROCESSO_EMISSAO \"procEmi_16\",",
             "       V.PROCESSO_EMISSAO_VERSAO \"verProc_17\",",
             "       V.UF_CARREGAMENTO_INICIAL \"UFIni_18\",",
             "       V.UF_DESCARREGAMENTO_FINAL \"UFFim_19\",",
             "       V.EMITENTE_CNPJ \"CNPJ_26\",",
             "       V.EMITENTE_INSCRICAO_ESTADUAL \"IE_27\",",
             "       V.EMITENTE_RAZAO_SOCIAL \"xNome_28\",",
             "       V.EMITENTE_NOME_FANTASIA \"xFant_29\",",
             "       V.EMITENTE_LOGRADOURO \"xLgr_31\",",
             "       V.EMITENTE_NUMERO \"nro_32\",",
             "       V.EMITENTE_COMPLEMENTO \"xCpl_33\",",
             "       V.EMITENTE_BAIRRO \"xBairro_34\",",
             "       LPAD(V.EMITENTE_MUNICIPIO_CODIGO, 7, '0') \"cMun_35\",",
             "       V.EMITENTE_MUNICIPIO_NOME \"xMun_36\",",
             "       TALVO.SO_NUMERO(V.EMITENTE_CEP) \"CEP_37\",",
             "       V.EMITENTE_UF \"UF_38\",",
             "       V.EMITENTE_FONE \"fone_39\",",
             "       V.EMITENTE_EMAIL \"email_40\",",
             "       V.PROCESSO_EMISSAO_VERSAO \"versaoModal_42\",",
             "       REPLACE(DECODE(V.TOTAL_QUANTIDADE_CTE, 0, NULL, V.TOTAL_QUANTIDADE_CTE), ',', '.') \"qCTe_69\",",
             "       REPLACE(DECODE(V.TOTAL_QUANTIDADE_CT, 0, NULL, V.TOTAL_QUANTIDADE_CT), ',', '.') \"qCT_70\",",
             "       REPLACE(DECODE(V.TOTAL_QUANTIDADE_NFE, 0, NULL, V.TOTAL_QUANTIDADE_NFE), ',', '.') \"qNFe_71\",",
             "       REPLACE(DECODE(V.TOTAL_QUANTIDADE_NF, 0, NULL, V.TOTAL_QUANTIDADE_NF), ',', '.') \"qNF_72\",",
             "       TRIM(REPLACE(TO_CHAR(V.TOTAL_VALOR_MERCADORIA_TRANSP, 'fm999999990.00'), ',', '.')) \"vCarga_73\",",
             "       V.TOTAL_UNIDADE_MEDIDA_CARGA \"cUnid_74\",",
             "       TRIM(REPLACE(TO_CHAR(V.TOTAL_PESO_BRUTO_CARGA + 0.0001, '999999990.0000'), ',', '.')) \"qCarga_75\",",
             "       V.INFORMACAO_FISCO \"infAdFisco_79\",",
             "       V.INFORMACAO_COMPLEMENTAR \"infCpl_80\",",
             "       LPAD(V.TIPO_CARGA, 2, '0') \"tpCarga_200\",",
             "       V.PRODUTO_PREDOMINANTE \"xProd_201\",",
             "       V.CEAN \"cEAN_202\",",
             "       TALVO.SO_NUMERO(C.CODIGO_NCM) \"NCM_203\",",
             "       TALVO.SO_NUMERO(V.CEP_INICIAL) \"CEP_204\",",
             "       TALVO.SO_NUMERO(V.CEP_FINAL) \"CEP_207\",",
             "       PNFE.CNPJ_RESP_TECNICO \"CNPJ_179\",",
             "       PNFE.NOME_RESP_TECNICO \"XCONTATO_180\",",
             "       PNFE.EMAIL_RESP_TECNICO \"EMAIL_181\",",
             "       PNFE.FONE_RESP_TECNICO \"FONE_182\",",
             "       CASE WHEN NVL(PNFE.ENVIA_HASH_RESP_TECNICO, 0) = 1 THEN PNFE.ID_CSRT_RESP_TECNICO END \"idCSRT_183\",",
             "       CASE WHEN NVL(PNFE.ENVIA_HASH_RESP_TECNICO, 0) = 1 THEN :hashCSRT END \"hashCSRT_184\",",
             kChave,
             "       V.ID_MDFE",
             "  FROM TALVO_FIS.V_MDFE V",
             "  LEFT JOIN TALVO_FIS.CLASSIFICACAO_FISCAL C ON C.ID_CLASSIFICACAO_FISCAL = V.ID_CLASSIFICACAO_FISCAL",
             "  LEFT JOIN TALVO_NFE.PARAMETROS PNFE ON PNFE.CODIGO_EMPRESA = V.CODIGO_EMPRESA",
             " WHERE V.ID_MDFE = :ID_MDFE"});
}

Query& TF_eDoc::ConsultaTX2MDFe(const std::string& Nome)
{
    // at throws std::out_of_range for a name not in the list, and also when the queries have not
    // been created yet, so a typing error in a name shows up at once.
    return *consultasTX2MDFe_.at(Nome);
}

// Closes, binds and opens the group's query (with the technical-note switches it names); every
// row is one group.
void TF_eDoc::incluirGrupoMDFe(std::vector<std::string>& Lista, const std::string& Consulta, double IdMDFe,
                               const std::string& Abre, const std::string& Fecha)
{
    // Inside this method the parameter Fecha hides the guard type of the same name, so the guard
    // cannot be used here under its plain name.
    Query& q = ConsultaTX2MDFe(Consulta);
    q.Close();
    q.ParamByName("ID_MDFE").SetValue(Variant(IdMDFe));
    // FindParam gives null when the query does not name the note, and then the date lookup is
    // skipped. A note that is named is looked up again for each group, so a switch follows the
    // server time at that moment.
    for (const NotaTecnica& nota : kNotasTecnicas)
        if (auto* p = q.Params().FindParam(nota.parametro))
            p->SetValue(Variant(notaTecnicaVigente(nota.codigo, nota.versao, IdMDFe) ? 1 : 0));
    // Other binds, such as CODIGO_MUNICIPIO_IBGE, are not touched here and must already be set by
    // the caller.
    incluirGrupo(Lista, q, Abre, Fecha);
}

// Fills documento.MDFe and documento.chave_acesso. The order of the calls is the order of the
// output, and nesting comes only from the position between an incluir and its salvar line, so
// moving a call changes the document. An exception after the header can leave the list partly
// filled; the next call starts by clearing it.
void TF_eDoc::montarTX2MDFe(TMDFe& documento, double Lote)
{
    documento.MDFe.clear();
    auto& linhas = documento.MDFe;
    const double id = documento.id_mdfe;
    // The parameters are read further down for the hash flag, so the query has to be open by then;
    // one that is already open is reused.
    if (!Q_Parametros.Active())
        AbreParametros();
    {
        // The block ends after the header lines, so Q_TagsMDFe is closed before the group queries
        // run.
        const Fecha fecha{Q_TagsMDFe};
        Q_TagsMDFe.Close();
        Q_TagsMDFe.ParamByName("ID_MDFE").SetValue(Variant(id));
        // The hash is computed from the access key, which is known only after this query has been
        // read. The first opening therefore runs with a NULL hash, and a second one follows if a
        // hash is needed.
        Q_TagsMDFe.ParamByName("hashCSRT").SetValue(Variant::Null());
        Q_TagsMDFe.Open();
        // The four letters MDFe are skipped and up to 44 characters taken. In Oracle a NULL key
        // leaves just MDFe, of length 4, which gives an empty key here; the size test also keeps
        // substr from throwing on a shorter text.
        const std::string id3 = Q_TagsMDFe.IsEmpty() ? std::string() : Q_TagsMDFe.FieldByName("id_3").AsString();
        documento.chave_acesso = U_TALVO::TiraEspacos(id3.size() > 4 ? id3.substr(4, 44) : std::string());
        // Checked before the first line is added, so on this error the list is still empty. The
        // guard closes the query.
        if (documento.chave_acesso.empty())
            throw std::runtime_error("Atenção! A Chave de acesso não foi gerada corretamente!");
        // This flag decides whether a hash is computed. The SQL tests the column of the same name
        // through its own join to decide whether hashCSRT_184 is filled.
        if (Q_Parametros.FieldByName("ENVIA_HASH_RESP_TECNICO").AsInteger() == 1) {
            const auto csrt = platform::os::Settings::Current().Find("edoc", "csrt");
            // A setting that is absent and one that is present but empty are handled alike: a log
            // line, and the document goes on with the NULL hash bound above.
            if (csrt && !csrt->empty()) {
                // Reopened so that the row read below carries the hash; the bound value has no
                // effect on rows that were already fetched.
                Q_TagsMDFe.Close();
                Q_TagsMDFe.ParamByName("hashCSRT").SetValue(Variant(U_eDoc::HashCSRT(*csrt, documento.chave_acesso)));
                Q_TagsMDFe.Open();
            } else {
                exibirLog("CSRT do responsável técnico não configurado: hashCSRT não enviado.", platform::ui::clRed);
            }
        }
        linhas.push_back("incluirenviMDFe");
        // The mask 0 writes the lot number without decimals, for example 15 and not 15.00.
        linhas.push_back("idLote=" + platform::text::FormatFloat("0", Lote));
        linhas.push_back("versao=3.00");
        U_eDoc::AdicionarCamposTX2(linhas, Q_TagsMDFe);
        linhas.push_back("salvarenviMDFe");
    }
    // The loading query uses DISTINCT with a constant 0 as key. A real row id in that place would
    // make each row different and bring repeated municipalities back.
    incluirGrupoMDFe(linhas, "Q_TagsMDFeMunicipioCarregamento", id, "incluirinfMunCarrega", "salvarinfMunCarrega");
    incluirGrupoMDFe(linhas, "Q_TagsMDFePercurso", id, "incluirinfPercurso", "salvarinfPercurso");
    {
        // This query groups by IBGE code and takes MAX of the name, so several city rows with one
        // code make a single block. It stays open while the document queries run, which works
        // because they are separate Query objects.
        Query& municipios = ConsultaTX2MDFe("Q_TagsMunicipioDescarga");
        const Fecha fecha{municipios};
        municipios.Close();
        municipios.ParamByName("ID_MDFE").SetValue(Variant(id));
        municipios.Open();
        const std::pair<const char*, const char*> documentos[] = {
            {"Q_TagsMDFeCTe", "infCTe"}, {"Q_TagsMDFeCT", "infCT"}, {"Q_TagsMDFeNFe", "infNFe"}, {"Q_TagsMDFeNF", "infNF"}};
        for (; !municipios.Eof(); municipios.Next()) {
            linhas.push_back("incluirinfMunDescarga");
            U_eDoc::AdicionarCamposTX2(linhas, municipios);
            // The four kinds are tried for each municipality; a kind without documents there has
            // no rows and so adds no group.
            for (const auto& [consulta, grupo] : documentos) {
                // The query may still be open from the previous municipality, so it is closed
                // before its parameter changes. The code has to be bound here because
                // incluirGrupoMDFe knows only ID_MDFE and the technical notes.
                ConsultaTX2MDFe(consulta).Close();
                ConsultaTX2MDFe(consulta).ParamByName("CODIGO_MUNICIPIO_IBGE").SetValue(
                    Variant(static_cast<std::int64_t>(municipios.FieldByName("cMunDescarga_46").AsInteger())));
                incluirGrupoMDFe(linhas, consulta, id, std::string("incluir") + grupo, std::string("salvar") + grupo);
            }
            // Written after the documents, which is what places them inside this municipality.
            linhas.push_back("salvarinfMunDescarga");
        }
    }
    incluirGrupoMDFe(linhas, "Q_TagsMDFeLacre", id, "incluirlacres", "salvarlacres");
    incluirGrupoMDFe(linhas, "Q_TagsMDFeModalRodoviario", id, "incluirRodo", "salvarRodo");
    incluirGrupoMDFe(linhas, "Q_TagsMDFeCiotRodoviario", id, "INCLUIRINFCIOT", "SALVARINFCIOT");
    incluirGrupoMDFe(linhas, "Q_TagsMDFeCondutor", id, "incluircondutor", "salvarcondutor");
    // Gives up to three groups, from vehicle slots 2, 3 and 4 in that order; slot 1 belongs to the
    // road group above.
    incluirGrupoMDFe(linhas, "Q_TagsMDFeReboque", id, "incluirveicReboque", "salvarveicReboque");
    incluirGrupoMDFe(linhas, "Q_TagsMDFeValePedagio", id, "incluirdisp", "salvardisp");
    // Adds nothing when the manifest has a toll voucher or a complete CIOT record, because the SQL
    // itself excludes those cases.
    incluirGrupoMDFe(linhas, "Q_TagsMDFeContratante", id, "INCLUIRINFCONTRATANTE", "SALVARINFCONTRATANTE");
    {
        // Looped by hand because the endorsement numbers have to stand between incluirseg and
        // salvarseg of their own policy. The SQL turns a stored responsibility of 4 into 1 and 5
        // into 2, and passes other values unchanged.
        Query& seguros = ConsultaTX2MDFe("Q_TagsMDFeSeguro");
        const Fecha fecha{seguros};
        seguros.Close();
        seguros.ParamByName("ID_MDFE").SetValue(Variant(id));
        seguros.Open();
        for (; !seguros.Eof(); seguros.Next()) {
            linhas.push_back("incluirseg");
            U_eDoc::AdicionarCamposTX2(linhas, seguros);
            Query& averbacoes = ConsultaTX2MDFe("Q_TagsMDFeAverbacao");
            averbacoes.Close();
            // Bound by policy and not by manifest, so this query cannot go through
            // incluirGrupoMDFe, which sets ID_MDFE. The value comes from the key column at the end
            // of the policy query, so that column must keep its name.
            averbacoes.ParamByName("ID_MDFE_SEGURO").SetValue(seguros.FieldByName("ID_MDFE_SEGURO").AsVariant());
            incluirGrupo(linhas, averbacoes, "INCLUIRNAVER", "SALVARNAVER");
            linhas.push_back("salvarseg");
        }
    }
    incluirGrupoMDFe(linhas, "Q_TagsMDFeInfPag", id, "incluirinfPag", "salvarinfPag");
    incluirGrupoMDFe(linhas, "Q_TagsMDFeComp", id, "incluirComp", "salvarComp");
    // Instalments come only from payments with TIPO_PAGAMENTO = 1. Their numbers are assigned by
    // due date and padded to three digits, so three instalments become 001, 002 and 003.
    incluirGrupoMDFe(linhas, "Q_TagsMDFeInfPrazo", id, "incluirinfPrazo", "salvarinfPrazo");
    // Comes last so that the stored text holds the complete list.
    gravarTX2MDFe(documento);
}

// The stored copy is a convenience: a failure to write it does not stop the send.
void TF_eDoc::gravarTX2MDFe(const TMDFe& documento)
{
    try {
        // The COMMIT in the block ends the transaction of the session it runs in, so other pending
        // changes of that session become permanent as well.
        platform::db::WithQuery("Data_Base", [&](Query& q) {
            q.SQL().AddStrings({"BEGIN", "  UPDATE TALVO_FIS.MDFE SET ARQUIVO_TX2 = :TX2 WHERE ID_MDFE = :ID_MDFE;",
                                "  COMMIT;", "END;"});
            q.ParamByName("TX2").SetValue(Variant(U_eDoc::TextoLista(documento.MDFe)));
            q.ParamByName("ID_MDFE").SetValue(Variant(documento.id_mdfe));
            q.ExecSQL();
        });
    } catch (const std::exception&) {
        // The caller loses nothing but the stored copy, since the lines are still in
        // documento.MDFe. Exceptions not derived from std::exception do pass through.
        return;
    }
}

platform::text::DateTime TF_eDoc::consultarVigenciaNotaTecnica(const std::string& Codigo, const std::string& Modelo,
                                                               const std::string& Ambiente, double Versao,
                                                               const Variant& Empresa)
{
    // The separator is fixed to a point so that the text does not depend on the regional settings:
    // 1.01 is sent as 1.01 and never as 1,01, and 1.0 as 1.00.
    platform::text::FormatSettings ponto;
    ponto.DecimalSeparator = '.';
    const Variant data = U_TALVO::PrimeiroValor(
        {"SELECT talvo_pdv.datavigencianotatecnica(:CODTECNICO, :EMPRESA, :MODELO_DOCUMENTO, :VERSAO, :AMBIENTE)",
         "       AS DATA_VIGENCIA FROM DUAL"},
        {{"CODTECNICO", Variant(Codigo)},
         {"EMPRESA", Empresa},
         {"MODELO_DOCUMENTO", Variant(Modelo)},
         // The host keeps the version as text with two decimals.
         {"VERSAO", Variant(platform::text::FormatFloat("0.00", Versao, ponto))},
         {"AMBIENTE", Variant(Ambiente)}});
    // Zero stands for no date. It lies before the lower limit tested in notaTecnicaVigente, so a
    // note without a date counts as not in force.
    return data.IsNull() ? platform::text::DateTime(0) : data.AsDateTime();
}

// Runs the same function as consultarVigenciaNotaTecnica, but through ValorPDV. The version
// arrives as text and is passed on unformatted, so the caller must supply the two decimals, as in
// 1.01.
platform::text::DateTime TF_eDoc::consultarVigenciaNotaTecnicaFD(const std::string& Codigo, const Variant& Modelo,
                                                                 const std::string& Ambiente, const std::string& Versao,
                                                                 const Variant& Empresa)
{
    const Variant data = ValorPDV(
        {"SELECT talvo_pdv.datavigencianotatecnica(:CODTECNICO, :EMPRESA, :MODELO_DOCUMENTO, :VERSAO, :AMBIENTE)",
         "       AS DATA_VIGENCIA FROM DUAL"},
        {{"CODTECNICO", Variant(Codigo)},
         {"EMPRESA", Empresa},
         {"MODELO_DOCUMENTO", Modelo},
         {"VERSAO", Variant(Versao)},
         {"AMBIENTE", Variant(Ambiente)}});
    return data.IsNull() ? platform::text::DateTime(0) : data.AsDateTime();
}

platform::text::DateTime TF_eDoc::retornaVigenciaNotaTecnica(const std::string& Codigo, double Versao, double IdMDFe)
{
    Variant empresa;
    std::string modelo;
    // The date returned for a manifest that cannot be resolved is exactly the limit that
    // notaTecnicaVigente excludes, so its notes count as not in force. Changing one date requires
    // changing the other.
    if (!empresaModeloMDFe(IdMDFe, empresa, modelo))
        return platform::text::EncodeDate(2021, 1, 1);
    // The environment is the first character of the label on the form, and an empty label counts
    // as P. Rewording that caption can therefore change which dates are found.
    const std::string rotulo = lblAmbiente->Caption;
    const std::string ambiente = rotulo.empty() ? "P" : rotulo.substr(0, 1);
    return consultarVigenciaNotaTecnica(Codigo, modelo, ambiente, Versao, empresa);
}

// The lower limit is exclusive and the upper one inclusive. A note dated 2021-05-03 00:00 is in
// force from that moment on, while one dated 2021-01-01 00:00 is not. The comparison uses the
// server clock, so a wrong clock on the workstation has no influence.
bool TF_eDoc::notaTecnicaVigente(const std::string& Codigo, double Versao, double IdMDFe)
{
    const auto vigencia = retornaVigenciaNotaTecnica(Codigo, Versao, IdMDFe);
    return vigencia.Value() > platform::text::EncodeDate(2021, 1, 1).Value() &&
           vigencia.Value() <= U_TALVO::DataHoraServidor().Value();
}

bool TF_eDoc::notaTecnica2021001Vigente(double IdMDFe)
{
    return notaTecnicaVigente("2021.001", 1.01, IdMDFe);
}
