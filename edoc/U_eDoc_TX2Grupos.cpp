/*
 * Builds the Oracle queries behind several groups of an NF-e document and turns their rows into
 * "tag=value" lines appended to the caller's list. Column aliases carry the output identifiers, so
 * changing an alias changes what is written. MontaConsultasGrupos gives the form's member queries
 * their SQL; the later methods bind parameters, open those queries and hand the rows to
 * incluirCamposTX2 or incluirGrupo, so it has to run first. Referenced documents work differently:
 * their SQL is assembled per kind of reference from the column fragments below, on a query
 * obtained for the occasion.
 */
#include "edoc/U_eDoc.h"

#include "core/U_TALVO.h"
#include "platform/db/Database.h"

#include <string>

using platform::db::Query;
using platform::text::Variant;

namespace {

// Goes straight after the last selected column, an id that has no quoted tag alias. Being an SQL
// block comment, it travels with the query text without altering the result set.
const std::string kChave = std::string(" /* ") + U_eDoc::kChaveSemTag + " */";

// Closes the query when the scope ends, which covers early returns and exceptions as well as the
// normal path. It holds only a reference, so the query must outlive it.
struct Fecha {
    Query& q;
    ~Fecha() { q.Close(); }
};

// A field under the 2.00 layout's identifier and under the later layouts' one (R.VERSAO2 tells
// which the note's company writes), when the condition holds.
std::string Gemeo(const std::string& condicao, const std::string& expressao, const std::string& aliasAtual,
                  const std::string& alias2)
{
    // Both aliases are selected for every row, and VERSAO2 decides which one has the value: for
    // R.SERIE, 0 fills serie_BA08 and leaves serie_B19 NULL, 1 does the reverse. The condition is
    // pasted without parentheses, so one containing OR must bring its own. The trailing comma
    // means another column has to follow. The quotes keep the alias's mixed case, which Oracle
    // would otherwise fold to upper case.
    return "CASE WHEN " + condicao + " AND R.VERSAO2 = 0 THEN " + expressao + " END \"" + aliasAtual + "\", " +
           "CASE WHEN " + condicao + " AND R.VERSAO2 = 1 THEN " + expressao + " END \"" + alias2 + "\", ";
}

// A paper document's field: only when the reference has no access key.
std::string Papel(const std::string& expressao, const std::string& alias, const std::string& alias2)
{
    // Makes paper fields and the access key exclusive: a row with CHAVE_ACESSO filled gets NULL in
    // both aliases, whatever the other columns hold.
    return Gemeo("R.CHAVE_ACESSO IS NULL", expressao, alias, alias2);
}

// NVL matters here: with MODELO NULL, a bare comparison with '57' would be unknown and the key
// would be lost; treated as '55' it lands in refNFe. A '57' key goes to refCTe_BA19 under both
// layouts, which is why that column bypasses Gemeo.
const std::string kChaves = Gemeo("NVL(R.MODELO, '55') <> '57'", "R.CHAVE_ACESSO", "refNFe_BA02", "refNFe_B13") +
                            "CASE WHEN R.MODELO = '57' THEN R.CHAVE_ACESSO END \"refCTe_BA19\", ";
// The '01' default sits inside the CASE that Papel builds, so it appears only for rows without an
// access key; a row with a key does not get a stray model number.
const std::string kModelo1 = Papel("R.CODIGO_UF", "cUF_BA04", "cUF_B15") + Papel("R.ANO_MES", "AAMM_BA05", "AAMM_B16") +
                             Papel("R.CNPJ", "CNPJ_BA06", "CNPJ_B17") +
                             Papel("NVL(R.MODELO, '01')", "mod_BA07", "mod_B18") +
                             Papel("R.SERIE", "serie_BA08", "serie_B19") + Papel("R.NUMERO", "nNF_BA09", "nNF_B20");
// Same scheme as the model 1 fields, with CPF and state registration added and '04' as the
// fallback model. Each kind of reference uses at most one of the two sets.
const std::string kProdutor =
    Papel("R.CODIGO_UF", "cUF_BA11", "cUF_B20b") + Papel("R.ANO_MES", "AAMM_BA12", "AAMM_B20c") +
    Papel("R.CNPJ", "CNPJ_BA13", "CNPJ_B20d") + Papel("R.CPF", "CPF_BA14", "CPF_B20e") +
    Papel("R.INSCRICAO_ESTADUAL", "IE_BA15", "IE_B20f") + Papel("NVL(R.MODELO, '04')", "mod_BA16", "mod_B20g") +
    Papel("R.SERIE", "serie_BA17", "serie_B20h") + Papel("R.NUMERO", "nNF_BA18", "nNF_B20ha");
// These identifiers are the same for both layouts, so there is no CASE: neither VERSAO2 nor the
// access key influences them, and a NULL model becomes '2D'.
const std::string kECF = "NVL(R.MODELO, '2D') \"mod_BA21\", R.NUMERO_ECF \"nECF_BA22\", R.NUMERO_COO \"nCOO_BA23\", ";

// The referenced-document queries in the order they are written, each over its kind of reference.
struct Referencia {
    const char* consulta;
    // Bound to :tipo and compared with TIPO_REFERENCIA, so it must match the stored code exactly.
    const char* tipo;
    // Must end with a comma, because R.ID_NOTA_FISCAL is appended directly after it.
    std::string campos;
};
// The array order is the output order. The fragments are copied in during static initialization,
// which runs top to bottom within a source file, so they have to stay defined above this table.
const Referencia kReferencias[] = {
    {"Q_TagsNFeRefComplementoEntrada", "CE", kChaves},
    {"Q_nfRef_Exportacao_indireta", "EXI", kChaves},
    {"Q_TagsNFeRefDevolucao", "DEV", kChaves + kModelo1},
    {"Q_TagsNFeRefEntradaDocumentos", "ENT", kChaves + kModelo1},
    {"Q_TagsNFeRefSaidaDocumentos", "SAI", kChaves + kModelo1},
    {"Q_TagsNFeRefECF", "ECF", kECF},
    {"Q_TagsNFeRefCupom", "CUP", kChaves},
    {"Q_TagsNFeRefNotasProdutor", "PRO", kChaves + kProdutor},
    {"Q_TagsNFeRefDevolucaoExportIndireta", "DEI", kChaves},
};

// The note item with its outgoing note and the company's NF-e parameters.
const std::string kItemNota = "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I"
                              "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA";

}

void TF_eDoc::MontaConsultasGrupos()
{
    Q_TagsNFeExportacao.SQL().SetStrings(std::vector<std::string>{
            "SELECT NULL \"UFEmbarq_ZA02\", NULL \"xLocEmbarq_ZA03\",",
            "       X.UF_SAIDA_PAIS \"UFSaidaPais_ZA02\", X.LOCAL_EXPORTACAO \"xLocExporta_ZA03\",",
            "       X.ID_NOTA_FISCAL" + kChave,
            "  FROM TALVO_NFE.NOTA_FISCAL_EXPORTACAO X",
            " WHERE X.ID_NOTA_FISCAL = :id_nota"});
    // Oracle's TRIM turns a text of blanks into NULL, so the last condition drops such orders;
    // without it a 'Filial' row with no text would come back.
    Q_ObsCont.SQL().SetStrings(std::vector<std::string>{
            "SELECT 'Filial' \"xCampo_Z05\", TRIM(P.OBS_CONT) \"xTexto_Z06\",",
            "       NF.ID_NOTA_FISCAL" + kChave,
            "  FROM TALVO_NFE.NOTA_FISCAL NF",
            "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL",
            "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
            " WHERE NF.ID_NOTA_FISCAL = :id_nota",
            "   AND NF.TIPO_DOCUMENTO = 1",
            "   AND NF.ORIGEM = 'F'",
            "   AND TRIM(P.OBS_CONT) IS NOT NULL"});
    // The order matters: only the first row is written, so the lowest ID_ITEM_NOTA_DI wins, and
    // the additions query picks its declaration by the same rule. In the amount masks FM removes
    // padding while the zeros force two decimals: 12.5 becomes "12.50" and 0 becomes "0.00".
    Q_TagsNFeItemDI.SQL().SetStrings(std::vector<std::string>{
            "SELECT D.NUMERO_DI \"nDI_I19\", TO_CHAR(D.DATA_DI, 'YYYY-MM-DD') \"dDI_I20\",",
            "       D.LOCAL_DESEMBARACO \"xLocDesemb_I21\", D.UF_DESEMBARACO \"UFDesemb_I22\",",
            "       D.UF_TERCEIRO \"ufTerceiro_I23e\", TO_CHAR(D.DATA_DESEMBARACO, 'YYYY-MM-DD') \"dDesemb_I23\",",
            "       D.VIA_TRANSPORTE \"tpViaTransp_I23a\", TO_CHAR(D.VALOR_AFRMM, 'FM999999999999990.00') \"vAFRMM_I23b\",",
            "       D.TIPO_INTERMEDIO \"tpIntermedio_I23c\", D.CNPJ_ADQUIRENTE \"cnpj_I23d\",",
            "       D.CPF_ADQUIRENTE \"CPF_I23d1\", D.CODIGO_EXPORTADOR \"cExportador_I24\",",
            "       D.ID_ITEM_NOTA_DI" + kChave,
            "  FROM TALVO_NFE.ITEM_NOTA_DI D",
            " WHERE D.ID_ITEM_NOTA = :id_item_nota",
            " ORDER BY D.ID_ITEM_NOTA_DI"});
    // MIN selects the same declaration that Q_TagsNFeItemDI returns first. Change one selection
    // without the other and the additions would be nested under a declaration they do not belong
    // to.
    Q_TagsNFeItemDIAdicoes.SQL().SetStrings(std::vector<std::string>{
            "SELECT A.NUMERO_ADICAO \"nAdicao_I26\", A.SEQUENCIAL_ADICAO \"nSeqAdic_I27\",",
            "       A.CODIGO_FABRICANTE \"cFabricante_I28\",",
            "       TO_CHAR(A.VALOR_DESCONTO, 'FM999999999999990.00') \"vDescDI_I29\", A.NUMERO_DRAWBACK \"nDraw_I29a\",",
            "       A.ID_ITEM_NOTA_DI_ADICAO" + kChave,
            "  FROM TALVO_NFE.ITEM_NOTA_DI_ADICAO A",
            " WHERE A.ID_ITEM_NOTA_DI = (SELECT MIN(D.ID_ITEM_NOTA_DI) FROM TALVO_NFE.ITEM_NOTA_DI D",
            "                             WHERE D.ID_ITEM_NOTA = :id_item_nota)",
            " ORDER BY A.NUMERO_ADICAO, A.SEQUENCIAL_ADICAO"});
    // The group needs a positive credit, a parameters row for the company, and a layout other than
    // 3.x: '3.10' is excluded, while NULL counts as '4.00' and passes. The date test includes the
    // starting day itself, since SYSDATE is truncated to midnight. Should the function return
    // NULL, the comparison is not true and no row comes back.
    Q_TagsNFeItemCredPresumido.SQL().SetStrings(std::vector<std::string>{
            "SELECT C.CODIGO_CREDITO_PRESUMIDO \"cCredPresumido_I05h\",",
            "       TO_CHAR(C.PERCENTUAL_CREDITO_PRESUMIDO, 'FM990.0000') \"pCredPresumido_I05i\",",
            "       TO_CHAR(C.VALOR_CREDITO_PRESUMIDO, 'FM9999999999990.00') \"vCredPresumido_I05j\",",
            "       C.ID_ITEM_NOTA" + kChave,
            kItemNota,
            "  JOIN TALVO_NFE.ITEM_NOTA_CREDITO_PRESUMIDO C ON C.ID_ITEM_NOTA = I.ID_ITEM_SAIDA_PRODUTO",
            "  JOIN TALVO_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = NS.CODIGO_EMPRESA",
            " WHERE I.ID_ITEM_SAIDA_PRODUTO = :id_item_nota",
            "   AND C.VALOR_CREDITO_PRESUMIDO > 0",
            "   AND NVL(P.VERSAO_XML, '4.00') NOT LIKE '3%'",
            "   AND TRUNC(SYSDATE) >= TALVO_PDV.DATAVIGENCIANOTATECNICA('2019.001', NS.CODIGO_EMPRESA, :MODELO_DOC,",
            "                                                           '1.62', :AMBIENTE)"});
    // The container is the one of the order item the note item was billed from (its lots name it):
    // the order item's billing product, else its product; without such an order item, the note item's own.
    Q_TagsNFeItemExportacao.SQL().SetStrings(std::vector<std::string>{
            "SELECT C.DRAWBACK \"nDraw_I51\", C.NUMERO_RE \"nRE_I53\", NULL \"chNFe_I54\", NULL \"qExport_I55\",",
            "       C.ID_CONTAINER_PRODUTO" + kChave,
            "  FROM (SELECT NS.SEQUENCIAL_PEDIDO,",
            "               COALESCE((SELECT MIN(PF.CODIGO_PRODUTO) FROM TALVO_VEN.ITEM_PEDIDO_LOTE L",
            "                           JOIN TALVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO",
            "                                                        AND IP.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO",
            "                           JOIN TALVO_VEN.PRODUTO PF ON PF.SEQUENCIAL_PRODUTO =",
            "                                NVL(IP.SEQUENCIAL_PRODUTO_FATURAMENTO, IP.SEQUENCIAL_PRODUTO)",
            "                          WHERE L.ID_ITEM_SAIDA_PRODUTO = I.ID_ITEM_SAIDA_PRODUTO),",
            "                        I.CODIGO_PRODUTO) CODIGO_PRODUTO",
            kItemNota,
            "         WHERE I.ID_ITEM_SAIDA_PRODUTO = :id_item_nota) X",
            "  JOIN TALVO_VEN.CONTAINER_PRODUTO C ON C.SEQUENCIAL_PEDIDO = X.SEQUENCIAL_PEDIDO",
            "                                    AND C.CODIGO_PRODUTO = X.CODIGO_PRODUTO",
            " ORDER BY C.ID_CONTAINER_PRODUTO"});
    // Service notes (origin 'A') register by note item, billed notes (origin 'F') by the order's product.
    Q_DetExportIndireta.SQL().SetStrings(std::vector<std::string>{
            "SELECT SUBSTR(X.NUMERO_RE, 1, 12) \"nRE_I53\", R.CHAVE_ACESSO \"chNFe_I54\",",
            "       TO_CHAR(X.QUANTIDADE_EXPORTADA, 'FM99999999990.0000') \"qExport_I55\",",
            "       X.ID_REGISTRO" + kChave,
            "  FROM (SELECT E.ID_ITEM_NOTA_EXPORTACAO ID_REGISTRO, E.ID_ITEM_NOTA, 'A' ORIGEM, E.NUMERO_RE,",
            "               E.ID_NOTA_FISCAL_REFERENCIA, E.QUANTIDADE_EXPORTADA",
            "          FROM TALVO_MAT.ITEM_NOTA_EXPORTACAO E",
            "        UNION ALL",
            "        SELECT E.ID_ITEM_PEDIDO_EXPORTACAO, I.ID_ITEM_SAIDA_PRODUTO, 'F', E.NUMERO_RE,",
            "               E.ID_NOTA_FISCAL_REFERENCIA, E.QUANTIDADE_EXPORTADA",
            "          FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO E",
            "          JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = E.SEQUENCIAL_PEDIDO",
            "          JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO I ON I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA",
            "                                             AND I.CODIGO_PRODUTO = E.CODIGO_PRODUTO) X",
            "  JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO I ON I.ID_ITEM_SAIDA_PRODUTO = X.ID_ITEM_NOTA",
            "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
            "  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL AND NF.ORIGEM = X.ORIGEM",
            "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
            "  JOIN TALVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO",
            "  JOIN TALVO_NFE.PARAMETROS PR ON PR.CODIGO_EMPRESA = NS.CODIGO_EMPRESA",
            "  LEFT JOIN TALVO_NFE.NOTA_FISCAL R ON R.ID_NOTA_FISCAL = X.ID_NOTA_FISCAL_REFERENCIA",
            " WHERE X.ID_ITEM_NOTA = :id_item_nota",
            "   AND NF.TIPO_DOCUMENTO = 1",
            "   AND CP.SUB_OPERACAO = 'EXP'",
            "   AND (CP.VENDA_EXPORTACAO_INDIRETA = 1 OR CP.VENDA_EXPORTACAO_LOTE = 1)",
            "   AND NVL(PR.VERSAO_XML, '4.00') NOT LIKE '2%'",
            " ORDER BY X.ID_REGISTRO"});
    // Selecting from DUAL yields exactly one row even when nothing is registered, so the reader
    // tests the field for NULL rather than the query for emptiness. The item's own registration
    // takes precedence, and the order's is consulted only when that gives NULL.
    Q_buscaDrawBack.SQL().SetStrings(std::vector<std::string>{
            "SELECT NVL((SELECT MAX(E.NUMERO_DRAWNBACK) FROM TALVO_MAT.ITEM_NOTA_EXPORTACAO E",
            "             WHERE E.ID_ITEM_NOTA = :id_item_nota),",
            "            (SELECT MAX(E.NUMERO_DRAWNBACK)",
            "               FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
            "               JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
            "               JOIN TALVO_VEN.ITEM_PEDIDO_EXPORTACAO E ON E.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
            "              WHERE I.ID_ITEM_SAIDA_PRODUTO = :id_item_nota)) numero_drawnback",
            "  FROM DUAL"});
    // The LEFT JOIN keeps an origin whose UF has no state row, leaving cUFOrig_LA20 NULL instead
    // of losing the percentage. The mask forces four decimals: 100 becomes "100.0000".
    Q_TagsNFeItemIndicadorOrigemCombustivel.SQL().SetStrings(std::vector<std::string>{
            "SELECT NVL(O.INDICADOR_EXPORTACAO, 0) \"indImport_LA19\", E.CODIGO_ORGAO_SEFAZ \"cUFOrig_LA20\",",
            "       TO_CHAR(O.PERCENTUAL_ORIGEM_UF, 'FM9990.0000') \"pOrig_LA21\",",
            "       O.ID_PRODUTO_ORIGEM_COMBUSTIVEL" + kChave,
            "  FROM TALVO_VEN.PRODUTO_ORIGEM_COMBUSTIVEL O",
            "  LEFT JOIN TALVO_MAT.ESTADO E ON E.UF = O.UF_ORIGEM_PRODUTOR",
            // The item's product: the billed item's, or its service-item row's.
            " WHERE O.CODIGO_PRODUTO IN (SELECT I.CODIGO_PRODUTO FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
            "                             WHERE I.ID_ITEM_SAIDA_PRODUTO = :id_item_nota",
            "                            UNION",
            "                            SELECT S.CODIGO_PRODUTO FROM TALVO_MAT.ITEM_NOTA_SERVICO S",
            "                             WHERE S.ID_ITEM_NOTA = :id_item_nota)",
            " ORDER BY O.ID_PRODUTO_ORIGEM_COMBUSTIVEL"});
}

Variant TF_eDoc::retornaEmpresaNotaFiscal(int id_nota)
{
    // The view knows the company of outgoing and of entry notes alike.
    return U_TALVO::RetornaCampo("TALVO_NFE.VW_NFE2", "CODIGO_EMPRESA", "ID_NOTA", "", Variant(id_nota));
}

// Supplies the :AMBIENTE argument as a single upper-case letter taken from the label's caption:
// "homologacao" gives "H", and an empty caption gives "P".
std::string TF_eDoc::letraAmbiente()
{
    // The emptiness test must precede reading the first character. The cast to unsigned char is
    // needed because std::toupper has undefined behaviour for negative values, which accented
    // characters can produce where char is signed.
    const std::string ambiente = lblAmbiente->Caption;
    return ambiente.empty() ? std::string("P") : std::string(1, static_cast<char>(std::toupper(
                                                                    static_cast<unsigned char>(ambiente[0]))));
}

// Runs one query per entry of kReferencias, so the groups come out kind by kind, and within a kind
// by ID_NOTA_FISCAL_REFERENCIADA.
void TF_eDoc::incluirNotasReferenciadas(std::vector<std::string>& Lista, int id_nota)
{
    for (const auto& r : kReferencias)
        platform::db::WithQuery("Data_Base", [&](Query& q) {
            // The inner SELECT exists so that the fragments can refer to VERSAO2 as a column of R.
            // A company on '2.00' gives 1; '4.00' or a NULL version gives 0. MAX keeps the
            // subquery to a single value, and a note absent from the view yields NULL, which falls
            // to ELSE 0.
            q.SQL().SetStrings(std::vector<std::string>{
                "SELECT " + r.campos + "R.ID_NOTA_FISCAL" + kChave,
                "  FROM (SELECT X.*,",
                "               CASE WHEN (SELECT MAX(NVL(PR.VERSAO_XML, '4.00')) FROM TALVO_NFE.VW_NFE2 V",
                "                            JOIN TALVO_NFE.PARAMETROS PR ON PR.CODIGO_EMPRESA = V.CODIGO_EMPRESA",
                "                           WHERE V.ID_NOTA = X.ID_NOTA_FISCAL) LIKE '2%' THEN 1 ELSE 0 END VERSAO2",
                "          FROM TALVO_NFE.NOTA_FISCAL_REFERENCIADA X) R",
                " WHERE R.ID_NOTA_FISCAL = :id_nota",
                "   AND R.TIPO_REFERENCIA = :tipo",
                " ORDER BY R.ID_NOTA_FISCAL_REFERENCIADA"});
            q.ParamByName("id_nota").SetValue(Variant(id_nota));
            q.ParamByName("tipo").SetValue(Variant(r.tipo));
            // All kinds share the Nref markers; what distinguishes them in the output is the set
            // of field identifiers.
            incluirGrupo(Lista, q, "INCLUIRPARTE=Nref", "SALVARPARTE=Nref");
        });
}

// The first row's fields, without group lines.
static void PrimeiraLinha(std::vector<std::string>& Lista, Query& q)
{
    // Declared before Open so that the query is closed even if opening it or copying its fields
    // throws. An empty result leaves the list untouched.
    const Fecha fecha{q};
    q.Open();
    if (!q.IsEmpty())
        U_eDoc::incluirCamposTX2(Lista, q);
}

void TF_eDoc::incluirExportacaoNFe(std::vector<std::string>& Lista, int id_nota)
{
    Q_TagsNFeExportacao.ParamByName("id_nota").SetValue(Variant(id_nota));
    PrimeiraLinha(Lista, Q_TagsNFeExportacao);
}

void TF_eDoc::incluirObservacaoContribuinte(std::vector<std::string>& Lista, int id_nota)
{
    Q_ObsCont.ParamByName("id_nota").SetValue(Variant(id_nota));
    PrimeiraLinha(Lista, Q_ObsCont);
}

// Writes one DI group at most, for the item's first declaration, with that declaration's additions
// nested inside it.
void TF_eDoc::incluirDeclaracaoImportacao(std::vector<std::string>& Lista, double id_item_nota)
{
    const Fecha fecha{Q_TagsNFeItemDI};
    Q_TagsNFeItemDI.ParamByName("id_item_nota").SetValue(Variant(id_item_nota));
    Q_TagsNFeItemDI.Open();
    if (Q_TagsNFeItemDI.IsEmpty())
        return;
    // Pushed only after the emptiness test, so an item without a declaration leaves no opening
    // marker behind.
    Lista.push_back("INCLUIRPARTE=DI");
    U_eDoc::incluirCamposTX2(Lista, Q_TagsNFeItemDI);
    // Has to stay between the two DI markers, since that position is what makes the ADI groups
    // part of the declaration.
    incluirAdicoesImportacao(Lista, id_item_nota);
    Lista.push_back("SALVARPARTE=DI");
}

void TF_eDoc::incluirAdicoesImportacao(std::vector<std::string>& Lista, double id_item_nota)
{
    Q_TagsNFeItemDIAdicoes.ParamByName("id_item_nota").SetValue(Variant(id_item_nota));
    incluirGrupo(Lista, Q_TagsNFeItemDIAdicoes, "INCLUIRPARTE=ADI", "SALVARPARTE=ADI");
}

// Modelo and the environment letter serve only the date function in the query's WHERE clause; they
// decide whether the group appears, not what it contains.
void TF_eDoc::incluirCreditoPresumidoItem(std::vector<std::string>& Lista, double id_item_nota, const std::string& Modelo)
{
    Q_TagsNFeItemCredPresumido.ParamByName("id_item_nota").SetValue(Variant(id_item_nota));
    Q_TagsNFeItemCredPresumido.ParamByName("MODELO_DOC").SetValue(Variant(Modelo));
    Q_TagsNFeItemCredPresumido.ParamByName("AMBIENTE").SetValue(Variant(letraAmbiente()));
    incluirGrupo(Lista, Q_TagsNFeItemCredPresumido, "INCLUIRPARTE=I05G", "SALVARPARTE=I05G");
}

// Adds bare fields without markers, from the container with the lowest id. In the query, MIN over
// the item's lots gives NULL when there are none, which lets COALESCE fall back to the item's own
// product.
void TF_eDoc::GerarCamposExportacaoItem(std::vector<std::string>& Lista, double id_item_nota)
{
    Q_TagsNFeItemExportacao.ParamByName("id_item_nota").SetValue(Variant(id_item_nota));
    PrimeiraLinha(Lista, Q_TagsNFeItemExportacao);
}

// Writes a detExport group per indirect export row, or a single one holding just the drawback
// number when there are no such rows.
void TF_eDoc::GerarExportacaoIndireta(std::vector<std::string>& Lista, double id_item_nota)
{
    // Called once per group, so the query is reopened for each row; the guard inside closes it
    // before the next call. The returned string is built before that guard runs, while the field
    // can still be read. An empty string means there is no number.
    const auto drawback = [&]() {
        const Fecha fecha{Q_buscaDrawBack};
        Q_buscaDrawBack.ParamByName("id_item_nota").SetValue(Variant(id_item_nota));
        Q_buscaDrawBack.Open();
        const auto& numero = Q_buscaDrawBack.FieldByName("numero_drawnback");
        return numero.IsNull() ? std::string() : "nDraw_I51=" + numero.AsString();
    };
    const Fecha fecha{Q_DetExportIndireta};
    Q_DetExportIndireta.ParamByName("id_item_nota").SetValue(Variant(id_item_nota));
    Q_DetExportIndireta.Open();
    // Without export rows the group is still written if a drawback number exists; with neither,
    // nothing is added.
    if (Q_DetExportIndireta.IsEmpty()) {
        if (const auto linha = drawback(); !linha.empty())
            Lista.insert(Lista.end(), {"INCLUIRPARTE=detExport", linha, "SALVARPARTE=detExport"});
        return;
    }
    // With two rows and drawback 123, this sequence appears twice: detExport opened,
    // nDraw_I51=123, ExportInd opened, the row's fields, ExportInd saved, detExport saved.
    for (; !Q_DetExportIndireta.Eof(); Q_DetExportIndireta.Next()) {
        Lista.push_back("INCLUIRPARTE=detExport");
        if (const auto linha = drawback(); !linha.empty())
            Lista.push_back(linha);
        Lista.push_back("INCLUIRPARTE=ExportInd");
        U_eDoc::incluirCamposTX2(Lista, Q_DetExportIndireta);
        // The inner part must be saved before the outer one, or the nesting of the markers would
        // break.
        Lista.push_back("SALVARPARTE=ExportInd");
        Lista.push_back("SALVARPARTE=detExport");
    }
}

void TF_eDoc::GerarOrigemCombustivel(std::vector<std::string>& Lista, double id_item_nota)
{
    Q_TagsNFeItemIndicadorOrigemCombustivel.ParamByName("id_item_nota").SetValue(Variant(id_item_nota));
    incluirGrupo(Lista, Q_TagsNFeItemIndicadorOrigemCombustivel, "INCLUIRPARTE=LA18", "SALVARPARTE=LA18");
}
