/*
 * Gathers the boxes shipped for the orders of a load manifest, with the slaughter data behind
 * them, into a tree of contracts, and turns such a tree into XML text. Loading runs from the
 * manifest to its orders, then to each order's boxes; the production batches found on the boxes
 * select the slaughter rows, so boxes are read before entries. Those rows come from up to three
 * sources joined in one statement, one of them read through a database link to another unit. The
 * XML side knows nothing of these queries: it walks the member table of each contract type and
 * recurses into nested contracts and lists. The two halves share no state but the contract passed
 * between them.
 */
#include "integrations/U_IntegracaoSafeTrace.h"

#include "integrations/WSIntegracaoSafeTrace.h"
#include "platform/db/Query.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <stdexcept>
#include <vector>

using platform::db::Query;
using platform::net::soap::Kind;

namespace U_IntegracaoSafeTrace {

namespace {

const char* const kBanco = "Data_Base";

// The customer belongs to a traceability group: some active customer shares its headquarters CNPJ.
const char* const kGrupoRastreado =
    "   AND EXISTS (SELECT 1 FROM TALVO_FIN.CLIENTE G WHERE NVL(G.ATIVO_SAFE_TRACE, 0) = 1"
    "                  AND NVL(G.CGC_MATRIZ, G.CGC) = NVL(C.CGC_MATRIZ, C.CGC))";

// Only labels the text and converts no time: "2026-03-04" becomes "2026-03-04 UTC". An empty date
// stays empty, so a missing date does not turn into a lone " UTC".
std::string Utc(const std::string& data)
{
    return data.empty() ? data : data + " UTC";
}

// Keeps the start of a text so that it fits a field of limited length; positions count from 1.
std::string Inicio(const std::string& texto, int caracteres)
{
    return platform::text::Copy(texto, 1, caracteres);
}

// Three decimals, "." between units and decimals and "," between thousands.
std::string Peso(const platform::db::Field& campo)
{
    if (campo.IsNull())
        return "";
    // Rounding to whole thousandths before splitting lets a carry reach the units: 1.9996 becomes
    // 2000 and prints as "2.000". The sign is dropped here and put back at the end.
    const long long milesimos = std::llround(std::fabs(campo.AsFloat()) * 1000);
    std::string inteiro = std::to_string(milesimos / 1000);
    // Separators go in from right to left, so an insertion does not shift the positions still to
    // come: "1234567" becomes "1234,567" at 4 and then "1,234,567" at 1. The loop stops before 0,
    // so "123" gets no leading comma.
    for (int i = static_cast<int>(inteiro.size()) - 3; i > 0; i -= 3)
        inteiro.insert(static_cast<std::size_t>(i), ",");
    std::string decimais = std::to_string(milesimos % 1000);
    // Restores the zeros lost by the conversion, 5 thousandths giving "005". The remainder has one
    // to three digits, so the count of zeros cannot go negative.
    decimais.insert(0, 3 - decimais.size(), '0');
    // The minus sign also needs a nonzero rounded value; -0.0004 therefore prints as "0.000" and
    // not "-0.000".
    return (campo.AsFloat() < 0 && milesimos ? "-" : "") + inteiro + "." + decimais;
}

// Drops punctuation so that a formatted registration number can travel as an integer:
// "12.345.678/0001-90" gives 12345678000190. Leading zeros are not kept.
std::int64_t Digitos(const std::string& texto)
{
    std::string digitos;
    for (char c : texto)
        if (c >= '0' && c <= '9')
            digitos += c;
    return platform::text::StrToInt64(digitos);
}

std::string Texto(const Query& q, const char* campo)
{
    return q.FieldByName(campo).AsString();
}

// A single slaughter register in the table is enough to choose the slaughter mode for the whole
// load. COUNT returns a row even for an empty table, so the field is read without testing for the
// end.
bool ModoComAbate()
{
    Query q("Q_ModoSafeTrace", kBanco);
    q.SQL().Add("SELECT COUNT(*) QUANTIDADE FROM TALVO_PEC.REGISTRO_ABATE");
    q.Open();
    return q.FieldByName("QUANTIDADE").AsInteger() > 0;
}

// Opens the caller's query on the orders to export, leaving it for the caller to walk. An order
// qualifies when its company has the integration switched on and its customer belongs to a
// traceability group. A missing company record costs only the SIF, because that join is a left
// one.
void Pedidos(Query& q, double Pedido, double NumeroRomaneio)
{
    q.SQL().Add("SELECT PE.SEQUENCIAL_PEDIDO, PA.DESTINATARIO_SAFE_TRACE, EM.SIF");
    q.SQL().Add("  FROM TALVO_VEN.PEDIDO PE");
    q.SQL().Add("  JOIN TALVO_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = PE.CODIGO_EMPRESA");
    q.SQL().Add("  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PE.CODIGO_CLIENTE");
    q.SQL().Add("  LEFT JOIN TALVO_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = PE.CODIGO_EMPRESA");
    q.SQL().Add(" WHERE PE.SEQUENCIAL_ROMANEIO = :ROMANEIO");
    q.SQL().Add("   AND PA.INTEGRA_SAFE_TRACE = 1");
    // This fragment refers to the customer by the alias C, so a statement that includes it must
    // join CLIENTE under that name.
    q.SQL().Add(kGrupoRastreado);
    // Order 0 stands for the whole manifest; another number narrows the result to that order,
    // which must still belong to the manifest.
    q.SQL().Add("   AND (:PEDIDO = 0 OR PE.SEQUENCIAL_PEDIDO = :PEDIDO)");
    q.SQL().Add(" ORDER BY PE.SEQUENCIAL_PEDIDO");
    q.ParamByName("ROMANEIO").SetAsFloat(NumeroRomaneio);
    q.ParamByName("PEDIDO").SetAsFloat(Pedido);
    q.Open();
}

// The slaughter date and SIF of a box's raw material when the plant holds no slaughter registers.
std::pair<std::string, std::string> MateriaPrima(const Query& caixa)
{
    // A lot tied to a received item takes its SIF from that item, and other lots take it from the
    // production order of their batch. The slaughter date follows the same choice, but a date on
    // the lot itself comes first.
    Query q("Q_MateriaPrimaSafeTrace", kBanco);
    q.SQL().Add("SELECT TO_CHAR(CASE WHEN LE.ID_ITEM_RECEPCAO_PRODUTO IS NULL THEN NVL(LE.DATA_ABATE, OP.DATA_ABATE)");
    q.SQL().Add("                    ELSE NVL(LE.DATA_ABATE, IRP.DATA_ABATE) END, 'YYYY-MM-DD') DATA_ABATE,");
    q.SQL().Add("       CASE WHEN LE.ID_ITEM_RECEPCAO_PRODUTO IS NULL THEN OP.SIF ELSE IRP.SIF END SIF");
    q.SQL().Add("  FROM TALVO_PCP.LOTE_ENTRADA LE");
    q.SQL().Add("  LEFT JOIN TALVO_PCP.ORDEM_PRODUCAO OP ON OP.ID_TABELA_PCP = LE.ID_TABELA_PCP");
    q.SQL().Add("       AND LE.ID_ITEM_RECEPCAO_PRODUTO IS NULL");
    q.SQL().Add("  LEFT JOIN TALVO_VEN.ITEM_RECEPCAO_PRODUTO IRP ON IRP.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO");
    q.SQL().Add(" WHERE LE.ID_LOTE_ENTRADA = :LOTE");
    // A batch may have several production orders and only the first row is read, so the sort makes
    // the lowest order id the one used.
    q.SQL().Add(" ORDER BY OP.ID_ORDEM_PRODUCAO");
    q.ParamByName("LOTE").SetAsFloat(caixa.FieldByName("ID_LOTE_ENTRADA").AsFloat());
    q.Open();
    // A lot that is not found gives two empty texts, which end up as an empty date and an empty
    // SIF on the box.
    if (q.Eof())
        return {};
    return {Texto(q, "DATA_ABATE"), Texto(q, "SIF")};
}

// Fills one box from the current row of the query in Caixas, whose column aliases it reads by
// name. Texts with a length limit are cut here, before they reach the contract.
void Caixa(Contract& caixa, const Query& q, bool comAbate)
{
    // Tells the two kinds of record apart: boxes carry 2, slaughter entries carry 1.
    caixa.SetInt("codigoArquivo", 2);
    caixa.SetString("numeroPedido", Inicio(Texto(q, "SEQUENCIAL_PEDIDO"), 10));
    caixa.SetLong("codigoProduto", platform::text::StrToInt64(Inicio(Texto(q, "CODIGO_PRODUTO_EAN"), 13)));
    caixa.SetString("nomeProduto", Inicio(Texto(q, "DESCRICAO"), 25));
    caixa.SetString("pesoLiquidoProduto", Peso(q.FieldByName("PESO")));
    caixa.SetString("idCaixa", Inicio(Texto(q, "NUMERO_CAIXA"), 15));
    caixa.SetString("dataDesossa", Utc(Texto(q, "DATA_PRODUCAO")));
    // With slaughter registers the date and SIF are already on the row. Without them MateriaPrima
    // runs a further query for this box, so that mode costs one extra query per row.
    const auto [abate, sif] = comAbate ? std::pair{Texto(q, "DATA_ABATE"), Texto(q, "CODIGO_SIF")} : MateriaPrima(q);
    // The slaughter date does not go straight on the box: it sits in the member "inter" of a
    // nested contract, which SetContract supplies.
    caixa.SetContract("loteDesossa").SetString("inter", Utc(abate));
    caixa.SetString("sifFrigorifico", sif);
    caixa.SetString("numeroNota", Texto(q, "NOTA_SAIDA"));
    caixa.SetString("palete", Texto(q, "ID_PALLET_EXPEDICAO"));
    caixa.SetLong("cnpjDestino", Digitos(Texto(q, "CGC")));
}

// The order's boxes; the batches they came from, each once, in the order first met.
std::vector<double> Caixas(Contract& pedido, double Pedido, bool comAbate)
{
    // The invoice is an inner join, so an order without an outgoing invoice yields no boxes,
    // therefore no batches and no slaughter entries. The EAN is a left join, and the product's own
    // bar code stands in when no EAN is found.
    Query q("Q_CaixasSafeTrace", kBanco);
    q.SQL().Add("SELECT LE.ID_LOTE_ENTRADA, LE.ID_TABELA_PCP, LE.NUMERO_CAIXA, LE.CODIGO_SIF, LE.ID_PALLET_EXPEDICAO,");
    q.SQL().Add("       TO_CHAR(LE.DATA_PRODUCAO, 'YYYY-MM-DD HH24:MI:SS') DATA_PRODUCAO,");
    q.SQL().Add("       TO_CHAR(LE.DATA_ABATE, 'YYYY-MM-DD') DATA_ABATE, IPL.PESO, PE.SEQUENCIAL_PEDIDO,");
    q.SQL().Add("       P.DESCRICAO, NVL(EAN.CODIGO_EAN, P.CODIGO_BARRA) CODIGO_PRODUTO_EAN, NS.NOTA_SAIDA, C.CGC");
    q.SQL().Add("  FROM TALVO_PCP.LOTE_ENTRADA LE");
    q.SQL().Add("  JOIN TALVO_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE");
    q.SQL().Add("  JOIN TALVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = IPL.SEQUENCIAL_PEDIDO");
    q.SQL().Add("       AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO");
    q.SQL().Add("  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO");
    q.SQL().Add("  JOIN TALVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = IPL.SEQUENCIAL_PEDIDO");
    q.SQL().Add("  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PE.CODIGO_CLIENTE");
    q.SQL().Add("  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO");
    q.SQL().Add("  LEFT JOIN TALVO_VEN.PRODUTO_EAN EAN ON EAN.CODIGO_PRODUTO = TO_CHAR(P.CODIGO_PRODUTO)");
    q.SQL().Add("       AND EAN.CODIGO_EMPRESA = PE.CODIGO_EMPRESA AND EAN.PADRAO = '13'");
    q.SQL().Add(" WHERE PE.SEQUENCIAL_PEDIDO = :PEDIDO");
    q.SQL().Add(kGrupoRastreado);
    q.SQL().Add(" ORDER BY LE.ID_LOTE_ENTRADA, NS.ID_NOTA_FISCAL");
    q.ParamByName("PEDIDO").SetAsFloat(Pedido);
    q.Open();
    // Created before the loop so that an order without boxes still has the list, only empty.
    pedido.SetEmptyList("caixas");
    std::vector<double> lotes;
    for (q.First(); !q.Eof(); q.Next()) {
        Caixa(pedido.AddItem("caixas"), q, comAbate);
        const double lote = q.FieldByName("ID_TABELA_PCP").AsFloat();
        // Boxes without a batch are still exported but add nothing to the result. Batches 7, 7,
        // null, 5 return 7 and 5.
        if (!q.FieldByName("ID_TABELA_PCP").IsNull() && std::find(lotes.begin(), lotes.end(), lote) == lotes.end())
            lotes.push_back(lote);
    }
    return lotes;
}

// One of the three sources of slaughter rows: its deboning side, the batch it is read under, the
// owner of the property, and whether the property's CEP and city may be missing.
struct FonteAbate {
    // The FROM clause with its joins. It must define the aliases Q, PD and T, because SelectAbate
    // builds its columns and later joins on them.
    const char* desossa;
    // Expression for the batch shown in the column NUMERO_PEDIDO. In a double deboning this is the
    // batch of the first deboning, while the filter uses that of the second.
    const char* lotePedido;
    // Column compared with the batches collected from the boxes.
    const char* loteFiltro;
    // SQL expression for the deboning SIF; it may be a plain column or a whole subquery in
    // parentheses.
    const char* sifDesossa;
    // Expression matched with the id of the owner's entity, which supplies the name and CNPJ when
    // the property has no CNPJ of its own.
    const char* proprietario;
    // The join keyword itself: "LEFT JOIN" keeps a property whose CEP or city is not registered,
    // "JOIN" drops its rows.
    const char* juncaoCep;
};

// Quarters whose lot was deboned straight into the batch that is sought, so the batch shown and
// the batch filtered are the same column.
const FonteAbate kDesossaDireta{
    "  FROM TALVO_PCP.QUARTEIO Q"
    "  JOIN TALVO_PCP.LOTE_ENTRADA LQ ON LQ.ID_QUARTEIO = Q.ID_QUARTEIO"
    "  JOIN TALVO_PEC.PESAGEM_DESOSSA PD ON PD.ID_LOTE_ENTRADA = LQ.ID_LOTE_ENTRADA"
    "  JOIN TALVO_PCP.ORDEM_PRODUCAO OP ON OP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO"
    "  JOIN TALVO_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = OP.ID_TABELA_PCP",
    "OP.ID_TABELA_PCP", "OP.ID_TABELA_PCP", "LQ.CODIGO_SIF", "PR.ID_ENTIDADE", "LEFT JOIN"};

// Quarters deboned into an intermediate product whose lots, without a quarter, were deboned again.
const FonteAbate kDesossaDupla{
    "  FROM TALVO_PCP.QUARTEIO Q"
    "  JOIN TALVO_PCP.LOTE_ENTRADA LQ ON LQ.ID_QUARTEIO = Q.ID_QUARTEIO"
    "  JOIN TALVO_PEC.PESAGEM_DESOSSA PD ON PD.ID_LOTE_ENTRADA = LQ.ID_LOTE_ENTRADA"
    "  JOIN TALVO_PCP.ORDEM_PRODUCAO OP ON OP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO"
    "  JOIN TALVO_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = OP.ID_TABELA_PCP"
    "  JOIN TALVO_PCP.LOTE_ENTRADA LI ON LI.ID_TABELA_PCP = OP.ID_TABELA_PCP AND LI.ID_QUARTEIO IS NULL"
    "  JOIN TALVO_PEC.PESAGEM_DESOSSA PD2 ON PD2.ID_LOTE_ENTRADA = LI.ID_LOTE_ENTRADA"
    "  JOIN TALVO_PCP.ORDEM_PRODUCAO OP2 ON OP2.ID_ORDEM_PRODUCAO = PD2.ID_ORDEM_PRODUCAO",
    "OP.ID_TABELA_PCP", "OP2.ID_TABELA_PCP",
    "(SELECT MAX(LF.CODIGO_SIF) FROM TALVO_PCP.LOTE_ENTRADA LF WHERE LF.ID_TABELA_PCP = OP2.ID_TABELA_PCP)",
    "OC.ID_ENTIDADE_PROPRIETARIO", "JOIN"};

// Builds the placeholders for an IN list, 3 giving ":L0, :L1, :L2". Zero gives an empty list,
// which is not valid inside IN, so callers need at least one batch.
std::string Parametros(std::size_t quantidade)
{
    std::string lista;
    for (std::size_t i = 0; i < quantidade; ++i)
        lista += (i ? ", :L" : ":L") + std::to_string(i);
    return lista;
}

// Sets the names that Parametros produced, so both must number from 0 and be given the same count.
// A UNION repeats the names in each of its parts, yet each name is set once here.
void LigaLotes(Query& q, const std::vector<double>& lotes)
{
    for (std::size_t i = 0; i < lotes.size(); ++i)
        q.ParamByName("L" + std::to_string(i)).SetAsFloat(lotes[i]);
}

// One source's SELECT; the slaughter-side tables through the link when one is given.
std::string SelectAbate(const FonteAbate& fonte, const std::string& link, std::size_t lotes)
{
    // The suffix turns a table name into a remote one, such as "TABLE@LINK"; without a link it is
    // empty and the same text reads local tables. The deboning side and FAMILIA carry no suffix
    // and stay local in both cases.
    const std::string s = link.empty() ? "" : "@" + link;
    const std::string data = "'YYYY-MM-DD HH24:MI:SS'";
    // The parts of the UNION must agree in the number, order and types of their columns, and
    // Entradas sorts by position, so a column added near the front changes that sort. The MAX
    // subqueries reduce several invoices, GTAs or species groups of one purchase order to a single
    // value, which keeps them from multiplying the rows.
    return std::string("SELECT ") + fonte.lotePedido + " NUMERO_PEDIDO, TO_CHAR(LA.DATA, " + data +
           ") DATA_ABATE, LA.SEQUENCIA LOTE_ABATE, RA.SEQUENCIA_ABATE, RA.SEXO, Q.BANDA, RA.NUMERO_DENTES,"
           " QC.DESCRICAO ACABAMENTO, CASE WHEN Q.BANDA = 1 THEN CP.PESO1 ELSE CP.PESO2 END PESO_CARCACA,"
           " TO_CHAR(PD.DATA_MOVIMENTO, " + data + ") DATA_DESOSSA, PD.ID_PESAGEM_DESOSSA, FA.DESCRICAO NOME_QUARTO,"
           " EM.SIF, EM.RAZAO_SOCIAL, EM.CGC, EM.UF, EM.CIDADE, PR.DESCRICAO NOME_PROPRIEDADE,"
           " CASE WHEN PR.CNPJ_PROPRIEDADE IS NOT NULL THEN PR.DESCRICAO ELSE EN.NOME END RAZAO_PROPRIEDADE,"
           " NVL(PR.CNPJ_PROPRIEDADE, EN.CPF_CNPJ) CNPJ_PROPRIEDADE, CI.UF UF_PROPRIEDADE, PR.NIRF,"
           " CI.DESCRICAO MUNICIPIO_PROPRIEDADE, CI.LATITUDE, CI.LONGITUDE, PR.NUMERO_CAR, PR.ID_PROPRIEDADE_RURAL,"
           " (SELECT MAX(NF.NUMERO_NOTA_FISCAL_PRODUTOR) FROM TALVO_PEC.NOTA_FISCAL_PRODUTOR" + s +
           " NF WHERE NF.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO) NF_PROPRIEDADE,"
           " (SELECT MAX(G.NUMERO_GTA) FROM TALVO_PEC.GTA" + s + " G JOIN TALVO_PEC.RECEBIMENTO_GADO" + s +
           " RG ON RG.ID_RECEBIMENTO_GADO = G.ID_RECEBIMENTO_GADO"
           " WHERE RG.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO) GTA, " + fonte.sifDesossa + " SIF_DESOSSA,"
           " (SELECT MAX(GE.DESCRICAO) FROM TALVO_PEC.ITEM_RECEBIMENTO_GADO" + s + " IRG"
           " JOIN TALVO_PEC.RECEBIMENTO_GADO" + s + " RG ON RG.ID_RECEBIMENTO_GADO = IRG.ID_RECEBIMENTO_GADO"
           " JOIN TALVO_PEC.ESPECIE_GADO" + s + " ES ON ES.ID_ESPECIE_GADO = IRG.ID_ESPECIE_GADO"
           " JOIN TALVO_PEC.GRUPO_ESPECIE" + s + " GE ON GE.ID_GRUPO_ESPECIE = ES.ID_GRUPO_ESPECIE"
           " WHERE RG.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO) TIPO_PROTEINA" +
           fonte.desossa +
           "  LEFT JOIN TALVO_PCP.FAMILIA FA ON FA.ID_FAMILIA = T.ID_FAMILIA"
           "  JOIN TALVO_PEC.REGISTRO_ABATE" + s + " RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE"
           "  LEFT JOIN TALVO_PEC.CARCACA_PESAGEM" + s + " CP ON CP.ID_REGISTRO_ABATE = RA.ID_REGISTRO_ABATE"
           "  LEFT JOIN TALVO_PEC.QUALIDADE_CARCACA" + s + " QC ON QC.ID_QUALIDADE_CARCACA = RA.ID_QUALIDADE_CARCACA"
           "  JOIN TALVO_PEC.LOTE_ABATE" + s + " LA ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE"
           "  JOIN TALVO_PEC.ORDEM_COMPRA_GADO" + s + " OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
           "  JOIN TALVO_PEC.PROPRIEDADE_RURAL" + s + " PR ON PR.ID_PROPRIEDADE_RURAL = OC.ID_PROPRIEDADE_RURAL"
           "  LEFT JOIN TALVO_VEN.ENTIDADE" + s + " EN ON EN.ID_ENTIDADE = " + fonte.proprietario +
           "  " + fonte.juncaoCep + " TALVO_FIN.CEP" + s + " CE ON CE.CEP = PR.CEP"
           "  " + fonte.juncaoCep + " TALVO_FIN.CIDADE" + s + " CI ON CI.CODIGO_CIDADE = CE.CODIGO_CIDADE"
           "  JOIN TALVO_FIS.EMPRESA" + s + " EM ON EM.CODIGO_EMPRESA = RA.CODIGO_EMPRESA"
           " WHERE " + fonte.loteFiltro + " IN (" + Parametros(lotes) + ")";
}

// A database link is a name of letters, digits, "_", "$", "#" and dots, never SQL text.
std::string LinkValidado(const std::string& link)
{
    // A link name cannot be a bound parameter and is joined into the statement as text, hence this
    // test. The match must cover the whole name: "UNIT2.WORLD" passes, while "2UNIT", "A B" and an
    // empty name raise the error.
    static const std::regex kNome("[A-Za-z][A-Za-z0-9_$#]*(\\.[A-Za-z][A-Za-z0-9_$#]*)*");
    if (!std::regex_match(link, kNome))
        throw std::runtime_error("Nome de database link inválido: " + link);
    return link;
}

// The link of the unit the batches' received quarters came from; empty when none.
std::string LinkUnidadeOrigem(const std::vector<double>& lotes)
{
    // Looks for quarters that arrived as received items and follows them to the company they came
    // from. One link is returned for the whole set of batches; if several units qualify, the one
    // with the lowest id is taken.
    Query q("Q_LinkSafeTrace", kBanco);
    q.SQL().Add("SELECT U.DBLINK");
    q.SQL().Add("  FROM TALVO_PCP.LOTE_ENTRADA LQ");
    q.SQL().Add("  JOIN TALVO_PEC.PESAGEM_DESOSSA PD ON PD.ID_LOTE_ENTRADA = LQ.ID_LOTE_ENTRADA");
    q.SQL().Add("  JOIN TALVO_PCP.ORDEM_PRODUCAO OP ON OP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO");
    q.SQL().Add("  JOIN TALVO_VEN.CONSISTENCIA_ITEM_RECEPCAO CIR ON CIR.ID_ITEM_RECEPCAO_PRODUTO = LQ.ID_ITEM_RECEPCAO_PRODUTO");
    q.SQL().Add("  JOIN TALVO.UNIDADE U ON U.CODIGO_EMPRESA = CIR.CODIGO_EMPRESA_ORIGEM");
    q.SQL().Add(" WHERE LQ.ID_QUARTEIO IS NOT NULL AND U.DBLINK IS NOT NULL");
    q.SQL().Add("   AND OP.ID_TABELA_PCP IN (" + Parametros(lotes.size()) + ")");
    q.SQL().Add(" ORDER BY U.ID_UNIDADE");
    LigaLotes(q, lotes);
    q.Open();
    return q.Eof() ? std::string() : LinkValidado(platform::text::Trim(Texto(q, "DBLINK")));
}

// Copies one slaughter row into an entry, reading by the aliases that SelectAbate assigns;
// renaming an alias there means changing it here. The number called numeroPedido is the batch id
// from that statement, not the sales order number used on the boxes.
void Entrada(Contract& entrada, const Query& q)
{
    entrada.SetInt("codigoArquivo", 1);
    entrada.SetString("numeroPedido", Texto(q, "NUMERO_PEDIDO"));
    entrada.SetString("dataAbate", Utc(Texto(q, "DATA_ABATE")));
    entrada.SetString("loteAbate", Texto(q, "LOTE_ABATE"));
    entrada.SetString("sequencialAbateLote", Texto(q, "SEQUENCIA_ABATE"));
    entrada.SetString("sexo", Texto(q, "SEXO"));
    entrada.SetString("idBanda", Texto(q, "BANDA"));
    entrada.SetInt("qtdeDentes", q.FieldByName("NUMERO_DENTES").AsInteger());
    entrada.SetString("acabamento", Texto(q, "ACABAMENTO"));
    entrada.SetString("pesoCarcacaQuente", Peso(q.FieldByName("PESO_CARCACA")));
    entrada.SetString("dataDesossa", Utc(Texto(q, "DATA_DESOSSA")));
    entrada.SetString("loteDesossa", Texto(q, "ID_PESAGEM_DESOSSA"));
    entrada.SetString("nomeQuarto", Texto(q, "NOME_QUARTO"));
    entrada.SetString("sifFrigorifico", Texto(q, "SIF"));
    entrada.SetString("razaosocialFrigorifico", Texto(q, "RAZAO_SOCIAL"));
    entrada.SetLong("cnpjFrigorifico", Digitos(Texto(q, "CGC")));
    entrada.SetString("ufFrigorifico", Texto(q, "UF"));
    entrada.SetString("municipioFrigorifico", Texto(q, "CIDADE"));
    entrada.SetString("nomePropriedade", Texto(q, "NOME_PROPRIEDADE"));
    entrada.SetString("razaoSocialPropriedade", Texto(q, "RAZAO_PROPRIEDADE"));
    entrada.SetLong("cnpjPropriedade", Digitos(Texto(q, "CNPJ_PROPRIEDADE")));
    entrada.SetString("ufPropriedade", Texto(q, "UF_PROPRIEDADE"));
    entrada.SetString("nirfPropriedade", Texto(q, "NIRF"));
    entrada.SetString("municipioPropriedade", Texto(q, "MUNICIPIO_PROPRIEDADE"));
    entrada.SetString("latitudePropriedade", Texto(q, "LATITUDE"));
    entrada.SetString("longitudePropriedade", Texto(q, "LONGITUDE"));
    entrada.SetString("CAR", Texto(q, "NUMERO_CAR"));
    entrada.SetString("codPropriedade", Texto(q, "ID_PROPRIEDADE_RURAL"));
    entrada.SetString("nfPropriedade", Texto(q, "NF_PROPRIEDADE"));
    entrada.SetString("GTA", Texto(q, "GTA"));
    entrada.SetString("sifDesossa", Texto(q, "SIF_DESOSSA"));
}

// The distinct slaughter rows of the batches, read in one statement over the three sources.
void Entradas(Contract& pedido, const std::vector<double>& lotes)
{
    // Comes before the early return so that an order without batches still has an empty list of
    // entries.
    pedido.SetEmptyList("entradas");
    if (lotes.empty())
        return;
    const std::string link = LinkUnidadeOrigem(lotes);
    Query q("Q_EntradasSafeTrace", kBanco);
    q.SQL().Add(SelectAbate(kDesossaDireta, "", lotes.size()));
    // The remote part is added only when a link was found. It pairs the local deboning tables with
    // the slaughter tables of the other unit.
    if (!link.empty())
        q.SQL().Add(" UNION " + SelectAbate(kDesossaDireta, link, lotes.size()));
    // UNION, unlike UNION ALL, also removes identical rows, so a row reached through two sources
    // gives one entry.
    q.SQL().Add(" UNION " + SelectAbate(kDesossaDupla, "", lotes.size()));
    // By position: batch, slaughter lot, sequence within the lot and carcass side.
    q.SQL().Add(" ORDER BY 1, 3, 4, 6");
    LigaLotes(q, lotes);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        Entrada(pedido.AddItem("entradas"), q);
        // The protein type belongs to the order, not to the entry, so each row overwrites it and
        // the last row in the sort decides the value.
        pedido.SetString("tipoProteina", Texto(q, "TIPO_PROTEINA"));
    }
}

// Fills one order of the manifest from the current row of Pedidos, then reads its boxes and
// entries with queries of their own.
void PreenchePedido(Contract& pedido, const Query& q, bool comAbate)
{
    // Must come before Entradas, which replaces this default only when there are slaughter rows.
    pedido.SetString("tipoProteina", "");
    pedido.SetString("numeroPedido", Texto(q, "SEQUENCIAL_PEDIDO"));
    pedido.SetString("emailRetorno", Texto(q, "DESTINATARIO_SAFE_TRACE"));
    pedido.SetString("sifFrigorifico", Texto(q, "SIF"));
    pedido.SetString("siglaWebService", "SAFETRACE");
    // The batches returned here are the filter for the entries, which fixes the order of the two
    // calls.
    const std::vector<double> lotes = Caixas(pedido, q.FieldByName("SEQUENCIAL_PEDIDO").AsFloat(), comAbate);
    Entradas(pedido, lotes);
}

// An element with its text; an empty text gives an empty element.
void Folha(const platform::xml::IXMLNode& no, const char* nome, const std::string& texto)
{
    const platform::xml::IXMLNode folha = no->AddChild(nome);
    if (!texto.empty())
        folha->SetText(texto);
}

// Writes one member according to its declared kind. The tag serves both to look up the value and,
// for simple values and lists, to name the element.
void Membro(const platform::xml::IXMLNode& no, const Contract& objeto, const platform::net::soap::MemberInfo& membro)
{
    switch (membro.kind) {
    case Kind::Int:
        // A zero is written as "0" here, unlike in the long case below.
        Folha(no, membro.tag, std::to_string(objeto.GetInt(membro.tag)));
        break;
    case Kind::Long: {
        const std::int64_t valor = objeto.GetLong(membro.tag);
        // Zero counts as missing for long values, so a registration number of 0 gives an empty
        // element.
        Folha(no, membro.tag, valor ? std::to_string(valor) : "");
        break;
    }
    case Kind::Contract:
        // A nested contract is written under the name of its type, while a missing one leaves an
        // empty element named after the tag.
        if (const Contract* filho = objeto.GetContract(membro.tag))
            GerarNoXMLSafeTrace(no, *filho);
        else
            no->AddChild(membro.tag);
        break;
    case Kind::ContractList: {
        // The list element takes the tag and each item inside takes its type name; an empty list
        // still leaves its element.
        const platform::xml::IXMLNode lista = no->AddChild(membro.tag);
        for (std::size_t i = 0; i < objeto.ItemCount(membro.tag); ++i)
            GerarNoXMLSafeTrace(lista, objeto.Item(membro.tag, i));
        break;
    }
    // The remaining kinds are read as text.
    default:
        Folha(no, membro.tag, objeto.GetString(membro.tag));
    }
}

// Removes one occurrence at most and leaves the text alone when the fragment is absent, which lets
// GerarXMLSafeTrace try fragments that may not be there.
void RemovePrimeiro(std::string& texto, const std::string& trecho)
{
    const auto posicao = texto.find(trecho);
    if (posicao != std::string::npos)
        texto.erase(posicao, trecho.size());
}

}

// Fills a manifest contract supplied by the caller; order 0 loads the manifest's qualifying
// orders. The mode is read once, so the orders of one load are treated alike.
void CarregarDadosSafeTrace(Contract& Romaneio, double Pedido, double NumeroRomaneio)
{
    const bool comAbate = ModoComAbate();
    Query q("Q_PedidosSafeTrace", kBanco);
    Pedidos(q, Pedido, NumeroRomaneio);
    Romaneio.SetEmptyList("pedidos");
    for (q.First(); !q.Eof(); q.Next())
        PreenchePedido(Romaneio.AddItem("pedidos"), q, comAbate);
}

// Builds a new manifest contract, loads it and hands ownership to the caller.
std::unique_ptr<Contract> CriarRomaneioSafeTrace(double Pedido, double NumeroRomaneio)
{
    auto romaneio = std::make_unique<Contract>(WSIntegracaoSafeTrace::romaneio);
    try {
        CarregarDadosSafeTrace(*romaneio, Pedido, NumeroRomaneio);
    } catch (const std::exception& e) {
        // Puts context before the original message, so a caller sees a runtime_error whatever
        // standard exception was raised. The partly filled contract is released as the exception
        // leaves.
        throw std::runtime_error(std::string("Erro na geração dos dados de Integração Safe Trace: ") + e.what());
    }
    return romaneio;
}

// Adds an element named after the contract's type and writes the members in the order of the
// type's table. Membro calls back here for nested contracts, so the depth of the XML follows that
// of the contracts.
void GerarNoXMLSafeTrace(const platform::xml::IXMLNode& No, const Contract& Objeto)
{
    const platform::xml::IXMLNode elemento = No->AddChild(Objeto.Type().name);
    for (std::size_t i = 0; i < Objeto.Type().count; ++i)
        Membro(elemento, Objeto, Objeto.Type().members[i]);
}

void GerarXMLSafeTrace(const Contract& Objeto, std::string& XML)
{
    auto documento = platform::xml::TXMLDocument::Create();
    // A temporary wrapper that gives the content a parent to hang from; it is cut out of the text
    // again below.
    documento->LoadFromXML("<?xml version=\"1.0\"?><Envelope/>");
    GerarNoXMLSafeTrace(documento->DocumentElement()->AddChild("Body"), Objeto);
    XML = documento->GetXML();
    // The longer fragments must go first. With a romaneio at the root they remove the wrapper
    // together with the romaneio tags, and the last two find nothing. With another root the first
    // two find nothing and the last two remove just the wrapper. The match is literal, so it
    // depends on the text having no spaces or line breaks between these tags.
    for (const char* trecho : {"<Envelope><Body><romaneio>", "</romaneio></Body></Envelope>", "<Envelope><Body>",
                               "</Body></Envelope>"})
        RemovePrimeiro(XML, trecho);
}

}
