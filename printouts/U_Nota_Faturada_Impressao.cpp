/*
 * Holds the SQL and printers behind the invoiced-notes window and carries out its print buttons.
 * One TNotaFaturadaImpressao per form builds the query texts in its constructor, and Impressao
 * finds or creates it. A note print walks the grid selection, hands the notes over in clausula_in
 * or under key 0, checks titles, asks for the first number, and then runs the NF-e, the paper form
 * or both. Trade bills and prescriptions pass their notes on through the same keyed table, so each
 * run clears its keys before filling them. The handlers reach the window through function slots
 * filled during static initialization.
 */
#include "printouts/U_Nota_Faturada_Impressao.h"

#include "billing/U_Faturamento_Mensagem.h"
#include "billing/U_Impressao_Duplicata.h"
#include "billing/U_NFe.h"
#include "billing/U_Receituarios.h"
#include "core/C_PesquisaGlobal.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Money.h"
#include "platform/text/Strings.h"
#include "billing/U_Numero_Nota.h"
#include "core/U_ImpressaoExportacoes.h"
#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_Duplicatas.h"
#include "printouts/U_Relatorios_Nota_Faturada.h"

#include <cmath>
#include <algorithm>
#include <optional>

namespace {

// A text without its carriage returns, and without its line feeds when asked.
std::string SemQuebras(const std::string& Texto, bool SemLinhas)
{
    // Oracle's REPLACE without a third argument deletes what it finds and puts no space in its
    // place: 'A', CR, LF, 'B' becomes 'AB' with SemLinhas, and keeps the line feed between the
    // letters without it.
    const std::string semRetorno = "REPLACE(" + Texto + ", CHR(13))";
    return SemLinhas ? "REPLACE(" + semRetorno + ", CHR(10))" : semRetorno;
}

// The distinct ICMS observations of the note's products: the ICMS group item of each product for
// the note's category and the destination's state region (the rural property's state when the
// note has one, else the customer's), cut to Tamanho characters; Grupo puts the group code in
// parentheses before each one.
std::vector<std::string> ObservacoesIcms(const std::string& Parametro, int Tamanho, bool SemLinhas, bool Grupo)
{
    // The prefix is part of the text that is cut, so '(12) ' uses five of the Tamanho characters.
    // It also changes what DISTINCT merges: two groups with the same wording give one row without
    // the code and two rows with it.
    const std::string texto = Grupo ? "'(' || G.SEQUENCIAL_GRUPO_ICMS || ') ' || G.OBSERVACAO" : "G.OBSERVACAO";
    return {"SELECT /*PRG#4492*/ DISTINCT SUBSTR(" + SemQuebras(texto, SemLinhas) + ", 1, " + std::to_string(Tamanho) +
                ") OBSERVACAO",
            "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
            "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
            "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
            "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
            "  LEFT JOIN TALVO_AGR.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = N.ID_PROPRIEDADE_RURAL",
            "  JOIN TALVO_MAT.ESTADO E ON E.UF = NVL(PR.UF, C.UF)",
            "  JOIN TALVO_VEN.ITEM_GRUPO_ICMS G ON G.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS",
            "   AND G.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO AND G.DESTINO = E.CODIGO_REGIAO_UF",
            " WHERE I.SEQUENCIAL_NOTA_SAIDA = :" + Parametro + " AND G.OBSERVACAO IS NOT NULL"};
}

void Desenho(platform::print::TRDprint& P, int Linhas, int Colunas, platform::print::LinesPerInch Lpp,
             platform::print::DefaultPitch Pitch)
{
    P.TamanhoQteLinhas = Linhas;
    P.TamanhoQteColunas = Colunas;
    P.TamanhoQteLPP = Lpp;
    P.FonteTamanhoPadrao = Pitch;
}

// The printed note's update block: the note, its order's print date, its titles, the lines
// `Extra` adds, and the company's last number; then the commit.
void Atualizacao(platform::db::Query& Q, const std::string& Serie, const std::string& Titulos, const std::string& Extra)
{
    // Everything goes in one anonymous PL/SQL block, so a statement that fails stops it before the
    // COMMIT. Whoever runs it binds nota, sequencial_nota_saida, sequencial_pedido and empresa,
    // plus the names used in Serie and Extra.
    Q.SQL().Add("BEGIN");
    Q.SQL().Add("  UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I', " + Serie +
                ", NOTA_SAIDA = :nota   WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida;");
    Q.SQL().Add("  UPDATE TALVO_VEN.PEDIDO SET DATA_IMPRESSAO_NOTA = SYSDATE   WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido;");
    // Titulos and Extra are added as they come, so each must end with its own semicolon.
    Q.SQL().Add(Titulos);
    if (!Extra.empty())
        Q.SQL().Add(Extra);
    // The sequence takes the printed number as it is, even a lower one, and the next proposal for
    // a non-meat company's paper form is one above it.
    Q.SQL().Add("  UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = :nota   WHERE CODIGO_EMPRESA = :empresa;");
    Q.SQL().Add("  COMMIT;");
    Q.SQL().Add("END;");
}

// The note's titles: those of its order that belong to it or to no note.
constexpr const char* kTitulosDaNota =
    "     WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido"
    "       AND (SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida OR SEQUENCIAL_NOTA_SAIDA IS NULL)";

// A product's freight type as the layouts number it: none or 'C' 1, 'F' 2, 'S' 3.
constexpr const char* kTipoFreteProduto = "DECODE(P.TIPO_FRETE, 'F', 2, 'S', 3, 1)";

// The body lines of a meat company's note: its items, then its text lines (kinds 2 to 13).
// The variants differ in which discounts print, the SUFRAMA lines and the tax observations.
enum class CorpoNota { Frig, Brisamar, Geral };

// A text line of the body: no product, the text as description and, but for a value line
// (one with a total), as body observation.
std::string LinhaTexto(int Tipo, const std::string& Texto, const std::string& Origem, const std::string& Total = "NULL",
                       bool Valor = false)
{
    // The UNION ALL matches columns by position, so this list must keep the 22 columns of the item
    // SELECT: the text is the 6th (DESCRICAO), the total the 12th (TOTAL_ITEM) and the body
    // observation the 19th. A column added to the item SELECT needs a NULL at the same place here.
    // The null product code is what lets a layout tell these rows from items.
    return " UNION ALL SELECT " + std::to_string(Tipo) +
           " TIPO, NULL, NULL, NULL, NULL, " + Texto + ", NULL, NULL, NULL, NULL, NULL, " + Total +
           ", NULL, NULL, NULL, NULL, NULL, NULL, " + (Valor ? std::string("NULL") : Texto) + ", NULL, NULL, NULL " + Origem;
}

void CorpoDaNota(platform::db::Query& Q, CorpoNota Variante)
{
    const bool frig = Variante == CorpoNota::Frig;
    const std::string nota = " FROM TALVO_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA";
    const std::string desconto = " FROM TALVO_MAT.NOTA_SAIDA_DESCONTO D WHERE D.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA";
    const std::string suframa =
        " FROM TALVO_MAT.NOTA_SAIDA N JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE"
        " JOIN TALVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO"
        " WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA AND CP.VALIDA_SUFRAMA = 1 AND C.SUFRAMA IS NOT NULL"
        " AND C.DATA_VALIDADE_SUFRAMA >= N.DATA_EMISSAO";
    const std::string entrega =
        " FROM TALVO_MAT.NOTA_SAIDA N JOIN TALVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO"
        " JOIN TALVO_FIN.LOCAL_ENTREGA LE ON LE.SEQUENCIAL_LOCAL_ENTREGA = PE.SEQUENCIAL_LOCAL_ENTREGA"
        " JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA";
    // The subquery refers to the alias N, so it can follow the sources nota and suframa, which
    // define it, but not desconto, whose only alias is D.
    const auto tipoDesconto = [](const char* Tipo) {
        return std::string(" AND EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_SAIDA_DESCONTO D WHERE D.SEQUENCIAL_NOTA_SAIDA = "
                           "N.SEQUENCIAL_NOTA_SAIDA AND D.TIPO = '") + Tipo + "')";
    };
    // The unit price after the item's percentage discount, a null discount counting as none. The
    // item total multiplies it by the quantity when the unit type is 'U' or the item has a unit of
    // its own, and otherwise by the weight. At 8.00 with 5% off, 10 units weighing 120 give 76.00
    // by quantity and 912.00 by weight.
    const std::string valorDescontado = "(I.VALOR_UNITARIO - I.VALOR_UNITARIO * NVL(I.DESCONTO, 0) / 100)";
    // The window functions run over the whole union, so QUANTIDADE_REGISTROS counts the text lines
    // as well, and TOTAL_PRODUTOS includes the values of the discount lines of kind 2 with the
    // sign they are stored with.
    std::string sql =
        "SELECT /*PRG#4492*/ L.*, COUNT(*) OVER () QUANTIDADE_REGISTROS, SUM(L.TOTAL_ITEM) OVER () TOTAL_PRODUTOS FROM ("
        "SELECT 1 TIPO, P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, PE.CODIGO_REPRESENTANTE, " + std::string(kTipoFreteProduto) + " TIPO_FRETE,"
        " SUBSTR(DECODE(C.UF, 'EX', " + std::string(frig ? "P.DESCRICAO_EXPORTACAO" : "NVL(P.DESCRICAO_EXPORTACAO, P.DESCRICAO_FATURAMENTO)") +
        ", P.DESCRICAO_FATURAMENTO), 1, 50) DESCRICAO,"
        " I.PESO PESO_LIQUIDO, I.SITUACAO_TRIBUTARIA_ICMS CODIGO_SITUACAO_TRIBUTARIA,"
        " NVL(I.CODIGO_UNIDADE_MEDIDA, P.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA, I.QUANTIDADE, I.VALOR_UNITARIO,"
        " ROUND(DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', I.QUANTIDADE, DECODE(I.CODIGO_UNIDADE_MEDIDA, NULL, I.PESO, I.QUANTIDADE))"
        " * " + valorDescontado + ", 2) TOTAL_ITEM,"
        " 0 DESCONTO_SUFRAMA, NVL(I.ALIQUOTA_ICMS_NFE, 0) ALIQUOTA_ICMS, I.ALIQUOTA_IPI_NFE ALIQUOTA_IPI,"
        " I.VALOR_IPI_NFE VALOR_IPI, P.ID_CLASSIFICACAO_FISCAL CODIGO_CLASSIFICACAO, CF.CODIGO_NCM CLASSIFICACAO_FISCAL,"
        " NULL OBSERVACAO_CORPO, I.TIPO_UNIDADE_MEDIDA, I.CODIGO_UNIDADE_MEDIDA CODIGO_UNIDADE_MEDIDA_FATURAM,"
        " (SELECT MAX(DECODE(TRUNC(G.CODIGO_NATUREZA_OPERACAO), G.CODIGO_NATUREZA_OPERACAO,"
        " TO_CHAR(G.CODIGO_NATUREZA_OPERACAO, 'FM9999'), TO_CHAR(G.CODIGO_NATUREZA_OPERACAO, 'FM9999.9')))"
        " FROM TALVO_VEN.ITEM_GRUPO_ICMS G JOIN TALVO_MAT.ESTADO E ON E.CODIGO_REGIAO_UF = G.DESTINO"
        " WHERE G.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS AND G.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO"
        " AND E.UF = C.UF) CODIGO_NATUREZA_OPERACAO"
        " FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA"
        " LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE"
        " LEFT JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
        " LEFT JOIN TALVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO"
        " LEFT JOIN TALVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL"
        " WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA";
    // Frig leaves 'IC', 'SP' and 'SC' out here because its kinds 11 to 13 print them. 'SF' has its
    // line in kind 10 in each variant, and 'ES' prints in none. These are value lines: the amount
    // goes to TOTAL_ITEM and the body observation stays null.
    sql += LinhaTexto(2,
                      "DECODE(D.TIPO, 'PR', 'DESCONTO PROMOCIONAL.....:  ', 'CO', 'DESCONTO CONCEDIDO.......:  ')"
                      " || TO_CHAR(D.PERCENTUAL, '990.00') || '%'",
                      desconto + (frig ? " AND D.TIPO NOT IN ('ES', 'SF', 'IC', 'SP', 'SC')"
                                       : " AND D.TIPO NOT IN ('ES', 'SF')"),
                      "D.VALOR", true);
    // The comparison with '0' also drops a null seal number, since in SQL a comparison with null
    // is not true.
    sql += LinhaTexto(3, "'NUMERO DO LACRE..........:  ' || R.NUMERO_LACRE",
                      " FROM TALVO_MAT.NOTA_SAIDA N JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = N.SEQUENCIAL_ROMANEIO"
                      " WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA AND R.NUMERO_LACRE <> '0'",
                      "NULL", true);
    // The note's body text is cut into up to three rows of 130 characters. A text of 300 gives
    // characters 1 to 130, 131 to 260 and 261 to 300; anything past 390 is not printed. The length
    // conditions of kinds 5 and 6 keep empty rows from using up body lines.
    sql += LinhaTexto(4, "SUBSTR(N.OBSERVACOES_CORPO, 1, 130)", nota + " AND N.OBSERVACOES_CORPO IS NOT NULL");
    sql += LinhaTexto(5, "SUBSTR(N.OBSERVACOES_CORPO, 131, 130)", nota + " AND LENGTH(N.OBSERVACOES_CORPO) > 130");
    sql += LinhaTexto(6, "SUBSTR(N.OBSERVACOES_CORPO, 261, 130)", nota + " AND LENGTH(N.OBSERVACOES_CORPO) > 260");
    // Kinds 7 to 9 share the inner joins of entrega, so an order without a delivery place yields
    // none of them, not even the company's delivery remark.
    sql += LinhaTexto(7, "SUBSTR(E.OBSERVACAO_LOCAL_ENTREGA, 1, 80)", entrega + " AND E.OBSERVACAO_LOCAL_ENTREGA IS NOT NULL");
    sql += LinhaTexto(8, "SUBSTR('Local de Entrega: ' || LE.NOME || ' Endereco: ' || LE.ENDERECO || ' ' || LE.NUMERO, 1, 130)",
                      entrega);
    sql += LinhaTexto(9, "SUBSTR('Bairro: ' || LE.BAIRRO || ' Cidade: ' || LE.CIDADE || ' Cep: ' || LE.CEP || ' UF: ' || LE.UF,"
                         " 1, 130)",
                      entrega);
    // Kinds 10 and up mean different things in each variant, so code reading TIPO has to know
    // which query it came from. Frig names each tax relief on its own line.
    if (frig) {
        sql += LinhaTexto(10, "'Desconto Referente ICMS Suframa'", suframa + tipoDesconto("SF"));
        sql += LinhaTexto(11, "'ICMS DISPENSADO'", nota + tipoDesconto("IC"));
        sql += LinhaTexto(12, "'Desconto Referente PIS Suframa: ' || TO_CHAR(D.PERCENTUAL, 'FM990D00') || '%'",
                          desconto + " AND D.TIPO = 'SP'");
        sql += LinhaTexto(13, "'Desconto Referente Cofins Suframa: ' || TO_CHAR(D.PERCENTUAL, 'FM990D00') || '%'",
                          desconto + " AND D.TIPO = 'SC'");
    } else {
        // One line serves the whole note and quotes the highest ICMS rate among its items. It
        // needs both a valid SUFRAMA registration on the issue date and an 'SF' discount; the
        // registration code of kind 11 needs only the former.
        sql += LinhaTexto(10,
                          "'Desconto de ' || (SELECT MAX(I.ALIQUOTA_ICMS_NFE) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I"
                          " WHERE I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA) || '% (Art. 84 do anexo I do RICMS)'",
                          suframa + tipoDesconto("SF"));
        sql += LinhaTexto(11, "'Cod. Suframa: ' || C.SUFRAMA", suframa);
    }
    // The group observations are matched by group and category, not by destination state, and
    // equal texts come out once.
    if (Variante == CorpoNota::Geral)
        sql += LinhaTexto(12, "SUBSTR(REPLACE(G.OBSERVACAO, CHR(13), ''), 1, 450)",
                          " FROM (SELECT DISTINCT IG.OBSERVACAO FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I"
                          " JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA"
                          " JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
                          " JOIN TALVO_VEN.ITEM_GRUPO_ICMS IG ON IG.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS"
                          " AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO"
                          " WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA AND IG.OBSERVACAO IS NOT NULL) G");
    // Oracle sorts nulls last in ascending order, so the text lines, which have no product code,
    // follow the items and among themselves go by kind.
    sql += ") L ORDER BY L.CODIGO_PRODUTO, L.TIPO";
    Q.SQL().SetText(sql);
}

}

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

// The texts are built once for each instance and the callers only bind parameters. The component
// name given here must stay the one Impressao searches for; otherwise each call there would build
// another instance.
TNotaFaturadaImpressao::TNotaFaturadaImpressao(platform::component::Component* AOwner)
    : Component(AOwner, "NotaFaturadaImpressao"),
      RDprint(U_Preview::PrintUiPadrao()),
      RDprint1(U_Preview::PrintUiPadrao()),
      RDprint2(U_Preview::PrintUiPadrao()),
      RDprint3(U_Preview::PrintUiPadrao()),
      RDprint4(U_Preview::PrintUiPadrao()),
      RDPrintDup(U_Preview::PrintUiPadrao()),
      RDReceituario(U_Preview::PrintUiPadrao())
{
    using namespace platform::print;
    // Lines, columns, line spacing and font of each form. RDReceituario is not set here because
    // Imprime_Receituario sets its own page before opening the job.
    Desenho(RDprint, 72, 170, Seis, S20cpp);
    Desenho(RDprint1, 64, 80, Oito, S17cpp);
    Desenho(RDprint2, 66, 80, Seis, S12cpp);
    Desenho(RDprint3, 66, 80, Seis, S12cpp);
    Desenho(RDprint4, 66, 80, Seis, S10cpp);
    Desenho(RDPrintDup, 36, 80, Seis, S10cpp);
    // Weight and value come from the item's lots here, not from the item row, and no discount is
    // taken. Lots of 10.5 and 9.5 at 4.00 give a weight of 20 and a total of 80.00; an item
    // without lots has a null weight and a total of 0. Customers whose state is 'EX' get the
    // export description.
    Q_Item_Nota.SQL().SetStrings(std::vector<std::string>{
        "SELECT /*PRG#4492*/ P.CODIGO_PRODUTO,",
         "       SUBSTR(DECODE(C.UF, 'EX', P.DESCRICAO_EXPORTACAO, P.DESCRICAO_FATURAMENTO), 1, 50) DESCRICAO,",
         "       (SELECT SUM(L.PESO) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE L",
         "         WHERE L.ID_ITEM_SAIDA_PRODUTO = I.ID_ITEM_SAIDA_PRODUTO) PESO_LIQUIDO,",
         "       I.SITUACAO_TRIBUTARIA_ICMS CODIGO_SITUACAO_TRIBUTARIA, I.CODIGO_UNIDADE_MEDIDA,",
         "       I.QUANTIDADE, I.VALOR_UNITARIO,",
         "       ROUND(NVL((SELECT SUM(L.PESO) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE L",
         "                   WHERE L.ID_ITEM_SAIDA_PRODUTO = I.ID_ITEM_SAIDA_PRODUTO), 0) * I.VALOR_UNITARIO, 2) TOTAL_ITEM,",
         "       I.ALIQUOTA_ICMS_NFE ALIQUOTA_ICMS, " + std::string(kTipoFreteProduto) + " TIPO_FRETE, I.VALOR_IPI_NFE VALOR_IPI,",
         "       I.ALIQUOTA_IPI_NFE ALIQUOTA_IPI, CF.CODIGO_NCM NBM, P.ID_CLASSIFICACAO_FISCAL CODIGO_CLASSIFICACAO,",
         "       CF.CODIGO_NCM CLASSIFICACAO_FISCAL",
         "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
         "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
         "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
         "  LEFT JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
         "  LEFT JOIN TALVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL",
         " WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida",
         " ORDER BY I.ID_ITEM_SAIDA_PRODUTO"});
    // Unlike Q_Item_Nota, this reads the weight from the item row, takes the discount off the
    // price, and multiplies by the quantity for unit type 'U' or by the weight otherwise. The
    // outer SELECT repeats the row count and the products' total on each row.
    Q_Item_Nota_MetodoC.SQL().SetStrings(std::vector<std::string>{
        "SELECT /*PRG#4492*/ L.*, COUNT(*) OVER () QUANTIDADE_REGISTROS, SUM(L.TOTAL_ITEM) OVER () TOTAL_PRODUTOS FROM (",
         "SELECT P.CODIGO_PRODUTO, " + std::string(kTipoFreteProduto) + " TIPO_FRETE,",
         "       SUBSTR(DECODE(C.UF, 'EX', P.DESCRICAO_EXPORTACAO, P.DESCRICAO_FATURAMENTO), 1, 50) DESCRICAO,",
         "       I.PESO PESO_LIQUIDO, I.SITUACAO_TRIBUTARIA_ICMS CODIGO_SITUACAO_TRIBUTARIA,",
         "       NVL(I.CODIGO_UNIDADE_MEDIDA, P.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA, I.QUANTIDADE, I.VALOR_UNITARIO,",
         "       ROUND(DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', I.QUANTIDADE, I.PESO)",
         "             * (I.VALOR_UNITARIO - I.VALOR_UNITARIO * NVL(I.DESCONTO, 0) / 100), 2) TOTAL_ITEM,",
         "       NVL(I.ALIQUOTA_ICMS_NFE, 0) ALIQUOTA_ICMS, CF.CODIGO_NCM NBM, CF.CODIGO_NCM,",
         "       I.ALIQUOTA_IPI_NFE ALIQUOTA_IPI, I.VALOR_IPI_NFE VALOR_IPI,",
         "       P.ID_CLASSIFICACAO_FISCAL CODIGO_CLASSIFICACAO, CF.CODIGO_NCM CLASSIFICACAO_FISCAL",
         "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
         "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
         "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
         "  LEFT JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
         "  LEFT JOIN TALVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL",
         " WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida) L",
         " ORDER BY L.CODIGO_PRODUTO"});
    sql_Item_Nota_MetodoC = Q_Item_Nota_MetodoC.SQL().Text();
    // The fiscal data of an item come from the product of the same material in boxes of one (the
    // item's own product when it is that one or has none); its ICMS group is the one for the
    // destination's state (the rural property's when the note has one) and the note's category.
    const std::string grupo =
        "  JOIN TALVO_VEN.PRODUTO PF ON PF.SEQUENCIAL_PRODUTO = NVL((SELECT MIN(X.SEQUENCIAL_PRODUTO)"
        "     FROM TALVO_VEN.PRODUTO X WHERE X.CODIGO_MATERIAL = P.CODIGO_MATERIAL AND X.QUANTIDADE_CAIXA = 1),"
        "     P.SEQUENCIAL_PRODUTO)"
        "  LEFT JOIN TALVO_AGR.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = N.ID_PROPRIEDADE_RURAL"
        "  LEFT JOIN TALVO_MAT.ESTADO E ON E.UF = NVL(PR.UF, C.UF)"
        "  LEFT JOIN TALVO_VEN.ITEM_GRUPO_ICMS G ON G.SEQUENCIAL_GRUPO_ICMS = PF.SEQUENCIAL_GRUPO_ICMS"
        "   AND G.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO AND G.DESTINO = E.CODIGO_REGIAO_UF";
    // Fills the 6th to 16th columns, CODIGO_PRODUTO to OBSERVACAO_PRODUTO, so that the text
    // written after it lands in Observacao. The parts are joined by position: a new column in the
    // item SELECT needs its NULL here or in semGrupo, and another in the discount row, which
    // writes out its own list.
    const std::string textoPedido = " NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,";
    // The ICMS group's substitution data, which only the item rows carry.
    const std::string semGrupo = " NULL, NULL, NULL, NULL, NULL, NULL";
    // Four parts in print order: items by unit, product line and code, then discounts, group
    // observations and the note's own text. The substitution value is the internal tax on the
    // marked-up, reduced total less the tax at the item's own rate: a total of 1000.00 with a
    // margin of 40, no reductions, an internal rate of 18 and a rate of 12 gives 1000 x 1.40 x
    // 0.18 - 120 = 132.00. Rows not under substitution, text rows among them, get 0.
    Q_Item_Pedido.SQL().SetStrings(std::vector<std::string>{
        "SELECT /*PRG#4492*/ L.Id_Item_Saida_Produto, L.CODIGO_PRODUTO, L.NOME_PRODUTO, L.NOME_LINHA,",
         "       L.CLASSIFICACAO_FISCAL, L.CODIGO_SITUACAO_TRIBUTARIA, L.ALIQUOTA_ICMS, L.CODIGO_UNIDADE_MEDIDA,",
         "       L.QUANTIDADE, L.VALOR_UNITARIO, L.VALOR_TOTAL_PRODUTO, L.OBSERVACAO_PRODUTO, L.Observacao,",
         "       L.CODIGO_ICMS, L.MARGEM_LUCRO, L.REDUCAO_SUBSTITUICAO, L.ANULACAO_PROPORCIONAL, L.ICMS_INTERNO,",
         "       L.SUBSTITUICAO_TRIBUTARIA,",
         "       CASE WHEN L.SUBSTITUICAO_TRIBUTARIA = 1",
         "            THEN ROUND(L.VALOR_TOTAL_PRODUTO * (1 + NVL(L.MARGEM_LUCRO, 0) / 100)",
         "                       * (1 - NVL(L.REDUCAO_SUBSTITUICAO, 0) / 100) * (1 - NVL(L.ANULACAO_PROPORCIONAL, 0) / 100)",
         "                       * NVL(L.ICMS_INTERNO, 0) / 100 - L.VALOR_TOTAL_PRODUTO * NVL(L.ALIQUOTA_ICMS, 0) / 100, 2)",
         "            ELSE 0 END VALOR_SUBSTITUICAO FROM (",
         "SELECT 1 PARTE, NVL(I.CODIGO_UNIDADE_MEDIDA, P.CODIGO_UNIDADE_MEDIDA) ORDEM1, LP.DESCRICAO ORDEM2,",
         "       P.CODIGO_PRODUTO ORDEM3,",
         "       I.ID_ITEM_SAIDA_PRODUTO Id_Item_Saida_Produto, P.CODIGO_PRODUTO,",
         "       SUBSTR(P.DESCRICAO_FATURAMENTO, 1, 50) NOME_PRODUTO, LP.DESCRICAO NOME_LINHA,",
         "       CF.CODIGO_NCM CLASSIFICACAO_FISCAL,",
         "       NVL(G.CODIGO_SITUACAO_TRIBUTARIA, I.SITUACAO_TRIBUTARIA_ICMS) CODIGO_SITUACAO_TRIBUTARIA,",
         "       G.ALIQUOTA ALIQUOTA_ICMS, NVL(I.CODIGO_UNIDADE_MEDIDA, P.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA,",
         "       I.QUANTIDADE, I.VALOR_UNITARIO,",
         "       ROUND(I.QUANTIDADE * (I.VALOR_UNITARIO - I.VALOR_UNITARIO * NVL(I.DESCONTO, 0) / 100), 2) VALOR_TOTAL_PRODUTO,",
         "       P.OBSERVACAO OBSERVACAO_PRODUTO, NULL Observacao,",
         "       G.SEQUENCIAL_GRUPO_ICMS CODIGO_ICMS, G.MARGEM_LUCRO, G.REDUCAO_SUBSTITUICAO, G.ANULACAO_PROPORCIONAL,",
         "       G.ICMS_INTERNO, NVL(ST.SUBSTITUICAO_TRIBUTARIA, 0) SUBSTITUICAO_TRIBUTARIA",
         "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
         "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
         "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
         "  LEFT JOIN TALVO_VEN.LINHA_PRODUTO LP ON LP.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA",
         grupo,
         "  LEFT JOIN TALVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = PF.ID_CLASSIFICACAO_FISCAL",
         "  LEFT JOIN TALVO_FIS.SITUACAO_TRIBUTARIA ST",
         "    ON ST.CODIGO_SITUACAO_TRIBUTARIA = NVL(G.CODIGO_SITUACAO_TRIBUTARIA, I.SITUACAO_TRIBUTARIA_ICMS)",
         " WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA",
         "UNION ALL",
         "SELECT 2, D.TIPO, NULL, NULL, 0, NULL,",
         "       DECODE(D.TIPO, 'PR', 'DESCONTO PROMOCIONAL', 'ES', '(#) DESCONTO ESPECIAL', 'CO', 'DESCONTO CONCEDIDO',",
         "              'DESCONTO PROMOCIONAL **'),",
         "       NULL, NULL, NULL, NULL, NULL, NULL, NULL, D.VALOR, NULL, NULL," + semGrupo,
         "  FROM TALVO_MAT.NOTA_SAIDA_DESCONTO D WHERE D.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA",
         "UNION ALL",
         "SELECT DISTINCT 3, '(' || G.SEQUENCIAL_GRUPO_ICMS || ') ' || G.OBSERVACAO, NULL, NULL, 0," + textoPedido,
         "       '(' || G.SEQUENCIAL_GRUPO_ICMS || ') ' || G.OBSERVACAO," + semGrupo,
         "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
         "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
         "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
         grupo,
         " WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA AND G.OBSERVACAO IS NOT NULL",
         "UNION ALL",
         "SELECT 4, NULL, NULL, NULL, 0," + textoPedido + " N.OBSERVACOES," + semGrupo,
         "  FROM TALVO_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA AND N.OBSERVACOES IS NOT NULL",
         ") L ORDER BY L.PARTE, L.ORDEM1, L.ORDEM2, L.ORDEM3"});
    // The three variants share their columns and bind name, so a layout can read any of them with
    // the same code.
    CorpoDaNota(Q_Item_Nota_Frig, CorpoNota::Frig);
    CorpoDaNota(Q_Item_Nota_Brisamar, CorpoNota::Brisamar);
    CorpoDaNota(Q_Item_Nota_Geral, CorpoNota::Geral);
    // The gross weight adds each item's packing: the product's packing weight per unit.
    Q_PesoNota.SQL().AddStrings(
        {"SELECT /*PRG#4492*/ SUM(L.PESO) PESO_LIQUIDO,",
         "       SUM(L.PESO) + NVL((SELECT SUM(NVL(P.PESO_EMBALAGEM, 0) * NVL(IE.QUANTIDADE, 0))",
         "                            FROM TALVO_VEN.ITEM_SAIDA_PRODUTO IE",
         "                            JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IE.SEQUENCIAL_PRODUTO",
         "                           WHERE IE.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA), 0) PESO_BRUTO",
         "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
         "  JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE L ON L.ID_ITEM_SAIDA_PRODUTO = I.ID_ITEM_SAIDA_PRODUTO",
         " WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA"});
    // The freight price of the customer's town (by its postal code) for the note's company and
    // the freight type asked; a price without a type is one of type 1.
    Q_Frete.SQL().AddStrings(
        {"SELECT /*PRG#4492*/ N.CODIGO_CLIENTE, PF.VALOR_FRETE FRETE, N.ALIQUOTA_FRETE ALIQUOTA_ICMS,",
         "       NVL(PF.TIPO_FRETE, 1) TIPO_FRETE",
         "  FROM TALVO_MAT.NOTA_SAIDA N",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
         "  JOIN TALVO_FIN.CEP CE ON CE.CEP = C.CEP",
         "  JOIN TALVO_PEC.PRECO_FRETE PF ON PF.CODIGO_CIDADE = CE.CODIGO_CIDADE AND PF.CODIGO_EMPRESA = N.CODIGO_EMPRESA",
         " WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA",
         "   AND TO_CHAR(NVL(PF.TIPO_FRETE, 1)) = :TIPO_FRETE"});
    // The note's items by their ICMS rate and their product's freight type.
    Q_Nota_Farinha.SQL().SetStrings(std::vector<std::string>{
        "SELECT /*PRG#4492*/ SUM(I.VALOR_UNITARIO * I.PESO) TOTAL, NVL(I.ALIQUOTA_ICMS_NFE, 0) ALIQUOTA,",
         "       " + std::string(kTipoFreteProduto) + " TIPO_FRETE, COUNT(*) CONTADOR",
         "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
         "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
         " WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida",
         " GROUP BY NVL(I.ALIQUOTA_ICMS_NFE, 0), " + std::string(kTipoFreteProduto),
         " ORDER BY 2, 3"});
    // A title not yet tied to a note belongs to the order, so it shows on each note of that order.
    // For a collection kind marked 'O' the original due date prints instead of the current one.
    Q_Fatura.SQL().AddStrings(
        {"SELECT /*PRG#4492*/ T.NUMERO_TITULO,",
         "       DECODE(E.IMPRESSAO_VENCIMENTO_FAT, 'O', T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO) DATA_VENCIMENTO,",
         "       T.VALOR",
         "  FROM TALVO_FIN.TITULO_RECEBER T",
         "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida",
         "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
         " WHERE T.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO",
         "   AND (T.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA OR T.SEQUENCIAL_NOTA_SAIDA IS NULL)"});
    // The titles numbered after the note: the number without its last two characters, trimmed.
    Q_TituloNota.SQL().AddStrings(
        {"SELECT /*PRG#4492*/ COUNT(*) OVER () TOTAL_TITULOS, T.NUMERO_TITULO, T.VALOR VALOR_PARCELA,",
         "       SUM(T.VALOR) OVER () VALOR,",
         "       DECODE(CP.VENCIMENTO_NOTA, 'A', 'C/APRES.',",
         "              TO_CHAR(DECODE(E.IMPRESSAO_VENCIMENTO_FAT, 'O', T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO),",
         "                      'DD/MM/YYYY')) VENCIMENTO",
         "  FROM TALVO_FIN.TITULO_RECEBER T",
         "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA",
         "  LEFT JOIN TALVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO",
         "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
         " WHERE T.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO",
         "   AND TRIM(SUBSTR(T.NUMERO_TITULO, 1, LENGTH(T.NUMERO_TITULO) - 2)) = TO_CHAR(N.NOTA_SAIDA)",
         " ORDER BY T.NUMERO_TITULO"});
    // The note's ICMS by nature of operation.
    Q_Resumo.SQL().AddStrings(
        {"SELECT /*PRG#4492*/ DISTINCT DECODE(TRUNC(S.CODIGO_NATUREZA_OPERACAO), S.CODIGO_NATUREZA_OPERACAO,",
         "              TO_CHAR(S.CODIGO_NATUREZA_OPERACAO, 'FM9999'),",
         "              TO_CHAR(S.CODIGO_NATUREZA_OPERACAO, 'FM9999.9')) CODIGO_NATUREZA_OPERACAO,",
         "       S.BASE_CALCULO, S.ALIQUOTA, S.IMPOSTO_DEBITADO, SUBSTR(S.OBSERVACOES, 1, 20) OBSERVACAO,",
         "       COUNT(*) OVER () CONTADOR",
         "  FROM TALVO_FIS.TRIBUTACAO_SAIDA S",
         " WHERE S.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA",
         "   AND S.CODIGO_TIPO_IMPOSTO = 1 AND S.CODIGO_TIPO_TRIBUTACAO = 1"});
    // Puts the new note number in front of what follows in the old title number, from the position
    // TALVO.POS returns for '-': if that is 4 in '120-01', note 457 makes it '457-01'. The text
    // ends without a semicolon so that a user can add a condition before closing it.
    const std::string renumera = std::string("  UPDATE TALVO_FIN.TITULO_RECEBER")
                                 + "     SET NUMERO_TITULO = :nota || SUBSTR(NUMERO_TITULO, TALVO.POS(NUMERO_TITULO, '-'))"
                                 + kTitulosDaNota;
    // This update fixes the series at '1' and leaves advance titles with their old number, unlike
    // the category update below, which renumbers those too.
    Atualizacao(Q_Atualiza_Nota, "SERIE = '1'", renumera + "       AND NVL(TITULO_ADIANTAMENTO, 0) = 0;", "");
    // The category update: series and kind of the order's category, every title of the note.
    Atualizacao(Q_Atualiza_NotaC, "SERIE = :serie, ESPECIE = :especie", renumera + ";",
                "  UPDATE TALVO_VEN.CONTA_CORRENTE_ENTIDADE SET DOCUMENTO = TO_CHAR(:nota)"
                "   WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida"
                "     AND NVL(DOCUMENTO, ' ') <> TO_CHAR(:nota);");
    // Renumbers the titles alone, with its own COMMIT; the note, the order and the company's
    // sequence are not touched.
    Q_Atualiza_Titulo.SQL().AddStrings({"BEGIN"});
    Q_Atualiza_Titulo.SQL().Add(renumera + ";");
    Q_Atualiza_Titulo.SQL().AddStrings({"  COMMIT;", "END;"});
    // The quantity sold is divided by the box size for conversion method 'E' and multiplied by it
    // otherwise, a null box counting as 1; the area is that quantity divided by the dose. Ten
    // units with a box of 12 and another method give 120 to acquire and, at a dose of 2, an area
    // of 60. The prescriptions come from the numbers under key 0, which must be filled before the
    // query opens.
    Q_Receituario.SQL().AddStrings(
        {"SELECT /*PRG#4492*/ ER.NUMERO_RECEITA, ART.NUMERO_ART, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,",
         "       'Nota Fiscal Nr. ' || NS.NOTA_SAIDA NOTA_SAIDA,",
         "       PROP.NOME_PROPRIEDADE || ' / ' || PROP.ENDERECO || ' - ' || PROP.CIDADE NOME_PROPRIEDADE,",
         "       CU.DESCRICAO DESCRICAO_CULTURA, PR.NOME_COMUM DIAGNOSTICO, P.DESCRICAO_FATURAMENTO NOME_COMERCIAL,",
         "       ROUND(DECODE(P.METODO_CONVERSAO, 'E', I.QUANTIDADE / NVL(P.QUANTIDADE_CAIXA, 1),",
         "                    I.QUANTIDADE * NVL(P.QUANTIDADE_CAIXA, 1)) / R.DOSE, 6) AREA,",
         "       R.UNIDADE_AREA UNIDADE_MEDIDA_AREA, R.UNIDADE_AREA DESCRICAO_UNIDADE_AREA,",
         "       TO_CHAR(R.DOSE, 'FM999999990.000') || ' ' || R.UNIDADE || '/' || R.UNIDADE_AREA DOSAGEM_APLICACAO,",
         "       R.NUMERO_APLICACOES NUMERO_APLICACAO, R.FORMULACAO, R.MODALIDADE_APLICACAO,",
         "       DECODE(P.METODO_CONVERSAO, 'E', I.QUANTIDADE / NVL(P.QUANTIDADE_CAIXA, 1),",
         "              I.QUANTIDADE * NVL(P.QUANTIDADE_CAIXA, 1)) TOTAL_ADQUIRIR,",
         "       I.CODIGO_UNIDADE_MEDIDA MEDIDA_ADQUIRIR, R.CONCENTRACAO, R.EPOCA_APLICACAO,",
         "       R.INTERVALO_SEGURANCA, R.MANEJO, R.RECOMENDACAO, A.NOME NOME_AGRONOMO,",
         "       A.ENDERECO || ' ' || A.BAIRRO || ' - ' || A.CIDADE || '/' || A.UF ENDERECO_AGRONOMO,",
         "       ER.DATA_EMISSAO, A.CPF CPF_AGRONOMO, A.CREA CREA_AGRONOMO, A.VISTO VISTO_AGRONOMO",
         "  FROM TALVO_AGR.EMISSAO_RECEITUARIO ER",
         "  JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO I ON I.ID_ITEM_SAIDA_PRODUTO = ER.ID_ITEM_SAIDA_PRODUTO",
         "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
         "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
         "  JOIN TALVO_AGR.RECEITUARIO R ON R.ID_RECEITUARIO = ER.ID_RECEITUARIO",
         "  LEFT JOIN TALVO_AGR.PROPRIEDADE_RURAL PROP ON PROP.ID_PROPRIEDADE_RURAL = NS.ID_PROPRIEDADE_RURAL",
         "  LEFT JOIN TALVO_AGR.PRAGA PR ON PR.ID_PRAGA = R.ID_PRAGA",
         "  LEFT JOIN TALVO_AGR.CULTURA CU ON CU.ID_CULTURA = R.ID_CULTURA",
         "  LEFT JOIN TALVO_AGR.AGRONOMO_ART ART ON ART.ID_AGRONOMO_ART = ER.ID_AGRONOMO_ART",
         "  LEFT JOIN TALVO_AGR.AGRONOMO A ON A.ID_AGRONOMO = ART.ID_AGRONOMO",
         " WHERE ER.ID_EMISSAO_RECEITUARIO IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)",
         " ORDER BY NS.NOTA_SAIDA, ER.NUMERO_RECEITA"});
    // The observations: of the products' ICMS groups, then the note's own.
    auto observacoes = ObservacoesIcms("sequencial_nota_saida", 145, true, false);
    // The group query becomes the inner table X, and ORDEM exists just to sort its texts before
    // the note's own; it is not returned. Both sides are cut at 145 characters, but the note's own
    // text keeps its line feeds while the group texts lose theirs.
    observacoes.insert(observacoes.begin(), "SELECT OBSERVACAO FROM (SELECT 1 ORDEM, X.OBSERVACAO FROM (");
    observacoes.insert(observacoes.end(),
                       {") X UNION ALL SELECT 2, SUBSTR(" + SemQuebras("N.OBSERVACOES", false) + ", 1, 145)",
                        "  FROM TALVO_MAT.NOTA_SAIDA N",
                        " WHERE N.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida AND N.OBSERVACOES IS NOT NULL)",
                        " ORDER BY ORDEM"});
    Q_Observacao.SQL().SetStrings(observacoes);
    // Keeps line feeds and up to 450 characters, for a layout that splits the text itself; the
    // next query gives single-line texts of 145.
    Q_Observacao_MetodoC.SQL().SetStrings(ObservacoesIcms("sequencial_nota_saida", 450, false, false));
    Q_ObservacaoZidovuve.SQL().SetStrings(ObservacoesIcms("sequencial_nota_saida", 145, true, false));
    auto pexa = ObservacoesIcms("SEQ_NOTA", 500, false, true);
    // Q_Obs_Pexa has to take the lines here, before the UNION parts meant for Q_Obs_Pexor are
    // appended to the same vector. The group code stays in front of each text in both queries.
    Q_Obs_Pexa.SQL().SetStrings(pexa);
    // The distinct observation lines of a note: its products' groups', its own, the PIS/COFINS
    // notice when one of its products had those taxes paid in advance, and the ICMS-ST base and
    // value retained on each product that retains it.
    pexa.insert(pexa.end(),
                {" UNION SELECT N.OBSERVACOES FROM TALVO_MAT.NOTA_SAIDA N",
                 " WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA AND N.OBSERVACOES IS NOT NULL",
                 " UNION SELECT '* Pis e Cofins recolhido antecipado conf. Lei 10.147/00' FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
                 "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
                 " WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA AND P.SUBSTITUICAO_PIS_COFINS = 1",
                 " UNION SELECT 'PRODUTO ' || P.CODIGO_PRODUTO || ' ' || P.DESCRICAO_FATURAMENTO",
                 "       || '  B.C.S.T.: ' || TO_CHAR(SUM(NVL(I.BASE_CALCULO_ICMS_ST, 0)), 'FM999G999G990D00')",
                 "       || '    ICMS ST RETIDO: ' || TO_CHAR(SUM(NVL(I.VALOR_ICMS_ST, 0)), 'FM999G999G990D00')",
                 "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
                 "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
                 " WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA AND P.SUBSTITUICAO_RETENCAO = 1",
                 " GROUP BY P.CODIGO_PRODUTO, P.DESCRICAO_FATURAMENTO"});
    Q_Obs_Pexor.SQL().SetStrings(pexa);
    sql_Observacao_MetodoC = Q_Observacao_MetodoC.SQL().Text();
    sql_ObservacaoZidovuve = Q_ObservacaoZidovuve.SQL().Text();
    // A price of zero counts as no price: the query then returns no row. The list is matched by
    // product code, so the product's sequence is first translated through PRODUTO.
    Q_VerificaPauta.SQL().AddStrings({"SELECT /*PRG#4492*/ IP.PRECO FROM TALVO_VEN.ITEM_PRECO IP",
                                      "  JOIN TALVO_VEN.PRODUTO P ON P.CODIGO_PRODUTO = IP.CODIGO_PRODUTO",
                                      " WHERE P.SEQUENCIAL_PRODUTO = :sequencial_produto",
                                      "   AND IP.CODIGO_TABELA = :sequencial_tabela_preco AND IP.PRECO > 0"});
    // The rate and reduction are looked up from the order, before any note is involved, and by the
    // customer's own state; the rural property plays no part here, unlike in the observations.
    Q_VerificaReducao.SQL().AddStrings({"SELECT /*PRG#4492*/ IG.ALIQUOTA, IG.REDUCAO",
                                        "  FROM TALVO_VEN.PEDIDO PE",
                                        "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PE.CODIGO_CLIENTE",
                                        "  JOIN TALVO_MAT.ESTADO ES ON ES.UF = C.UF",
                                        "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = :sequencial_produto",
                                        "  JOIN TALVO_VEN.ITEM_GRUPO_ICMS IG ON IG.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS",
                                        "   AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = PE.SEQUENCIAL_CATEGORIA_PEDIDO",
                                        "   AND IG.DESTINO = ES.CODIGO_REGIAO_UF",
                                        " WHERE PE.SEQUENCIAL_PEDIDO = :sequencial_pedido"});
    // Filtering by both note and company makes the result empty when the note belongs to another
    // company.
    Q_PesquisaEmpresa.SQL().AddStrings(
        {"SELECT /*PRG#4492*/ E.CODIGO_EMPRESA, E.UF UF_EMPRESA, N.UF_DEST UF_NOTA FROM TALVO_MAT.NOTA_SAIDA N",
         "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA",
         " WHERE N.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida AND N.CODIGO_EMPRESA = :codigo_empresa"});
    // An aggregate without GROUP BY returns one row even when nothing matches, and NVL turns its
    // null into 0, so Valor1 can read the field without testing for an empty result. Notes in
    // situation 'C' or 'R' are left out of the sum.
    Q_ConferePedido.SQL().AddStrings({"SELECT /*PRG#4492*/ NVL(SUM(VALOR_TOTAL), 0) VALOR_1 FROM TALVO_MAT.NOTA_SAIDA",
                                      " WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido AND SITUACAO NOT IN ('C', 'R')"});
    Q_ConfereTitulo.SQL().AddStrings({"SELECT /*PRG#4492*/ NVL(SUM(VALOR), 0) VALOR_1 FROM TALVO_FIN.TITULO_RECEBER",
                                      " WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido"});
    U_Duplicatas::PreparaConsultas(*this);
}

std::string TNotaFaturadaImpressao::RetRec(const std::string& Rec, int quant) const
{
    return KitImpressao::RetRec(Rec, quant);
}

namespace U_Nota_Faturada_Impressao {

TNotaFaturadaImpressao& Impressao(TF_Nota_Faturada& Form)
{
    // The form is given as owner, so the instance found on later calls is the one created on the
    // first. The cast also rejects a component of another class that happens to have this name.
    if (auto* feita = dynamic_cast<TNotaFaturadaImpressao*>(Form.FindComponent("NotaFaturadaImpressao")))
        return *feita;
    return *platform::component::Create<TNotaFaturadaImpressao>(&Form);
}

std::vector<std::vector<int>> LotesNFe(const std::vector<int>& Notas)
{
    std::vector<std::vector<int>> lotes;
    // Order is kept and the last lot takes what remains: with a capacity of 3, seven notes give
    // lots of 3, 3 and 1. An empty list gives no lot, so GeraNFe then opens no window.
    for (std::size_t i = 0; i < Notas.size(); i += kCapacidadeNFe)
        lotes.emplace_back(Notas.begin() + static_cast<std::ptrdiff_t>(i),
                           Notas.begin() + static_cast<std::ptrdiff_t>(std::min(Notas.size(), i + kCapacidadeNFe)));
    return lotes;
}

namespace {

constexpr const char* kDinheiro = "###,###,##0.00";

std::string Texto(Query& Q, const char* Campo) { return Q.FieldByName(Campo).AsString(); }
double Numero(Query& Q, const char* Campo) { return Q.FieldByName(Campo).AsFloat(); }

bool NotaDeCarne(Query& Q)
{
    // Goes by the company of the row the query stands on, so the caller must have moved to the
    // right note first.
    return U_nota_faturada::RamoCarne(U_TALVO::RamoAtividadeEmpresa(Numero(Q, "CODIGO_EMPRESA")));
}

// The selected notes go to `clausula_in` or, for meat companies, under key 0.
void EntregaNota(TF_Nota_Faturada& F)
{
    const auto sequencial = Texto(F.Q_Nota_Fiscal, "SEQUENCIAL_NOTA_SAIDA");
    // The comma is put before each note but the first, as in '15,18,22', so the callers clear
    // clausula_in before they start walking the selection.
    if (NotaDeCarne(F.Q_Nota_Fiscal))
        U_TALVO::InsereClausulaIn(0, Variant(Numero(F.Q_Nota_Fiscal, "SEQUENCIAL_NOTA_SAIDA")));
    else
        F.clausula_in += (F.clausula_in.empty() ? "" : ",") + sequencial;
}

double Valor1(Query& Q, double Pedido)
{
    // The same query serves one order after another, so it is closed before the new parameter is
    // bound and then opened again.
    Q.Close();
    Q.ParamByName("sequencial_pedido").SetAsFloat(Pedido);
    Q.Open();
    return Q.FieldByName("VALOR_1").AsFloat();
}

// A meat note's value against its order's titles; false when the clerk does not go on.
bool ConfereTitulos(TF_Nota_Faturada& F, TNotaFaturadaImpressao& I)
{
    Query& Q = F.Q_Nota_Fiscal;
    // The check concerns meat companies only, and among their notes it passes over country codes
    // other than '55', orders with operation 'B' and notes without titles.
    if (!NotaDeCarne(Q) || Texto(Q, "CODIGO_PAIS") != "55" || Texto(Q, "OPERACAO_PEDIDO") == "B" ||
        Numero(Q, "EXISTE_TITULO") == 0)
        return true;
    const double pedido = Numero(Q, "SEQUENCIAL_PEDIDO");
    // Both sums cover the whole order, so an order split over several notes is compared as one:
    // notes of 600.00 and 400.00 match titles totalling 1000.00.
    const double nota = Valor1(I.Q_ConferePedido, pedido);
    const double titulos = Valor1(I.Q_ConfereTitulo, pedido);
    if (platform::text::SameCents(nota, titulos))
        return true;
    // With the parameter set the mismatch cannot be accepted: the button to go on is hidden and
    // the other one becomes the exit. Otherwise the clerk decides, and a confirma of 1 lets the
    // print continue.
    const bool trava = F.Q_Parametros.FieldByName("TRAVAR_FAT_VALOR_DIVERGENTE").AsFloat() == 1;
    using platform::text::FormatFloat;
    Owned<TF_Faturamento_Mensagem> m(Create<TF_Faturamento_Mensagem>(&App()));
    m->Label1->Caption = "O Valor do Pedido " + Texto(Q, "SEQUENCIAL_PEDIDO") + " (R$ " + FormatFloat(kDinheiro, nota) +
                         ") não confere ";
    m->Label2->Caption = "com o valor do Título (R$ " + FormatFloat(kDinheiro, titulos) +
                         (trava ? ")!" : ")! Deseja continuar?");
    m->BitBtn3->Visible = !trava;
    m->BitBtn2->Caption = trava ? "&Sair" : "&Não";
    m->BitBtn2->Font.Color = trava ? clBlack : clRed;
    m->BitBtn2->Left = trava ? 240 : 320;
    m->ShowModal();
    return m->confirma == 1;
}

// The grid hears nothing while a print walks the selection, and shows the whole change once,
// on every way out.
class GradeSuspensa {
public:
    explicit GradeSuspensa(Query& Q) : q_(Q) { q_.DisableControls(); }
    ~GradeSuspensa() { q_.EnableControls(); }
    // A copy would have its own destructor and enable the controls a second time, possibly while
    // the walk is still going on.
    GradeSuspensa(const GradeSuspensa&) = delete;
    GradeSuspensa& operator=(const GradeSuspensa&) = delete;

private:
    Query& q_;
};

bool Homologacao(const TF_Nota_Faturada& F) { return F.utiliza_nfe == 1 && F.tipo_ambiente == 2; }
bool Producao(const TF_Nota_Faturada& F) { return F.utiliza_nfe == 1 && F.tipo_ambiente == 1; }
// Paper is printed when NF-e is off and also in the NF-e test environment, where the electronic
// note is generated as well. In production the NF-e replaces it.
bool FormularioImpresso(const TF_Nota_Faturada& F) { return F.utiliza_nfe == 0 || Homologacao(F); }

// Step 3: the selection handed over, the NF-e list and the title check; none when refused.
std::optional<NotasParaImprimir> EntregaSelecao(TF_Nota_Faturada& F, TNotaFaturadaImpressao& I)
{
    NotasParaImprimir notas;
    for (const auto linha : F.DBGrid1->SelectedRows()) {
        F.Q_Nota_Fiscal.GotoBookmark(linha);
        const auto descricao = Texto(F.Q_Nota_Fiscal, "DESCRICAO_SITUACAO");
        // Cancelled and denied notes are passed over silently: they are neither handed over nor
        // checked, and the rest of the selection goes on.
        if (descricao == "Cancelada" || descricao == "Denegada")
            continue;
        EntregaNota(F);
        const bool semValidade = Numero(F.Q_Nota_Fiscal, "GERA_DOC_SEM_VALIDADE_FISCAL") == 1;
        // In the test environment each note goes to the NF-e list, whatever its fiscal validity.
        // In production a note without fiscal validity sets the document flag instead. With NF-e
        // off both stay empty and only the paper form remains.
        if (Homologacao(F) || (Producao(F) && !semValidade))
            notas.nfe.push_back(F.Q_Nota_Fiscal.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsInteger());
        if (Producao(F) && semValidade)
            notas.documento = true;
        // One refusal ends the whole selection, not just this note. Notes already handed over stay
        // in the keys, which the next run clears before it starts.
        if (!ConfereTitulos(F, I))
            return std::nullopt;
    }
    return notas;
}

double MaximoMaisUm(const std::string& SQL, const std::vector<std::pair<const char*, Variant>>& Parametros)
{
    // Runs a query expected to give one row and returns its first column. Any increment is part of
    // the SQL it receives, so nothing is added here.
    Query q(nullptr, "Q_Proposta", "Data_Base");
    q.SQL().SetText(SQL);
    for (const auto& [nome, valor] : Parametros)
        q.ParamByName(nome).SetValue(valor);
    q.Open();
    return q.Fields()[0].AsFloat();
}

// The first number the number dialog proposes.
double NumeroProposto(TF_Nota_Faturada& F, double Empresa)
{
    // With no paper form the number comes from the database function for NF-e numbers, and not
    // from a maximum.
    if (!FormularioImpresso(F))
        return MaximoMaisUm("SELECT TALVO_MAT.GERAR_NUMERO_NFE(:codigo_empresa, 'NS') FROM DUAL",
                            {{"codigo_empresa", Variant(Empresa)}});
    // Meat companies number by series and kind within the company, so the proposal comes from the
    // notes themselves: a highest note of 1250 proposes 1251, and a new series starts at 1. The
    // others use the one sequence row of their company, which the print updates.
    if (NotaDeCarne(F.Q_Nota_Fiscal))
        return MaximoMaisUm("SELECT NVL(MAX(NOTA_SAIDA), 0) + 1 FROM TALVO_MAT.NOTA_SAIDA"
                            " WHERE SERIE = :serie AND ESPECIE = :especie AND CODIGO_EMPRESA = :empresa",
                            {{"serie", Variant(Texto(F.Q_Nota_Fiscal, "SERIE_CATEGORIA"))},
                             {"especie", Variant(Texto(F.Q_Nota_Fiscal, "ESPECIE_CATEGORIA"))},
                             {"empresa", Variant(Empresa)}});
    return MaximoMaisUm("SELECT NVL(MAX(SEQUENCIA_NOTA), 0) + 1 FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA"
                        " WHERE CODIGO_EMPRESA = :empresa",
                        {{"empresa", Variant(Empresa)}});
}

bool NumeroJaImpresso(TF_Nota_Faturada& F, double Empresa)
{
    Query q(nullptr, "Q_NumeroExistente", "Data_Base");
    q.SQL().Add("SELECT 1 FROM TALVO_MAT.NOTA_SAIDA WHERE NOTA_SAIDA = :nota AND CODIGO_EMPRESA = :empresa");
    q.SQL().Add("   AND SERIE = :serie AND ESPECIE = :especie");
    // Looks for the number the clerk settled on, not the proposed one, within the same company,
    // series and kind that NumeroProposto counts over.
    q.ParamByName("nota").SetAsFloat(F.numero_nota_inicial);
    q.ParamByName("empresa").SetAsFloat(Empresa);
    q.ParamByName("serie").SetAsString(Texto(F.Q_Nota_Fiscal, "SERIE_CATEGORIA"));
    q.ParamByName("especie").SetAsString(Texto(F.Q_Nota_Fiscal, "ESPECIE_CATEGORIA"));
    q.Open();
    return !q.IsEmpty();
}

// Step 5: the first number; false when the print does not go on.
bool PrimeiroNumero(TF_Nota_Faturada& F, TF_Numero_Nota& Dialogo, double Empresa)
{
    // Zero means the form is not numbered here, so the print goes on without a dialog and
    // numero_nota_inicial is left as it was. A negative value stops the print.
    if (F.controla_formulario <= 0)
        return F.controla_formulario == 0;
    // The proposal is set before the dialog opens so that it can be shown there; the answer comes
    // back as text in v_aux.
    F.v_numero_aux = NumeroProposto(F, Empresa);
    Dialogo.ShowModal();
    if (!platform::text::TryStrToFloat(F.v_aux, F.numero_nota_inicial)) {
        MessageDlg(kNumeroInvalido, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    if (FormularioImpresso(F)) {
        using platform::text::FloatToStr;
        // The confirmation is asked only when the number differs from the proposal, and for paper
        // forms only, since there the number must match the pre-printed sheet in the printer.
        if (F.numero_nota_inicial != F.v_numero_aux &&
            MessageDlg("A última Nota de Saída impressa foi a " + FloatToStr(F.v_numero_aux) + "\r" +
                           "Confirma a Impressão da Nota de número: " + FloatToStr(F.numero_nota_inicial) + "?",
                       MsgDlgType::Confirmation, mbYesNo) != mrYes)
            platform::db::Abort();
        // The duplicate check uses the series and kind of the category, the key by which meat
        // companies are numbered, so it is limited to them.
        if (NotaDeCarne(F.Q_Nota_Fiscal) && NumeroJaImpresso(F, Empresa)) {
            MessageDlg(kNumeroExistente, MsgDlgType::Error, mbOK);
            platform::db::Abort();
        }
    }
    // Returning false and aborting are not the same for the note button: after false it still
    // refreshes the grid, while an Abort leaves the handler before that.
    return Dialogo.ok == 1;
}

// Step 7: the NF-e runs, then the document report of the notes without fiscal validity.
void GeraNFe(TF_Nota_Faturada& F, const NotasParaImprimir& Notas)
{
    // A value of -1 stands for no number and is passed to each lot unchanged. Otherwise each lot
    // starts where the last one ended: from 500, lots of 3 and 2 start at 500 and 503.
    double primeiro = F.controla_formulario > 0 ? F.numero_nota_inicial : -1;
    for (const auto& lote : LotesNFe(Notas.nfe)) {
        // Each lot gets a window of its own, which is destroyed at the end of its turn, so nothing
        // it holds carries over to the next lot.
        Owned<TF_NFe> nfe(Create<TF_NFe>(&App(), "F_NFe"));
        F_NFe = nfe.get();
        nfe->Caption = " Nota Fiscal Eletrônica";
        nfe->Show();
        nfe->gerarNFe(lote, static_cast<int>(lote.size()), "F", primeiro, 1);
        if (primeiro >= 0)
            primeiro += static_cast<double>(lote.size());
    }
    if (Notas.documento)
        U_Relatorios_Nota_Faturada::MostraDocumento(&App());
}

std::string NomeExportacao(const char* Coluna)
{
    return U_ImpressaoExportacoes::NomeConfigurado(Coluna);
}

}

namespace {

// Steps 1 to 4: the selected notes, with the grid back on the row it was on.
NotasParaImprimir SelecionaParaImpressao(TF_Nota_Faturada& F)
{
    if (!F.ExigeSelecao())
        platform::db::Abort();
    auto& impressao = Impressao(F);
    // Both places a note can be handed to are emptied first, since EntregaNota only adds to them
    // and the selection may mix companies.
    F.clausula_in.clear();
    U_TALVO::LimpaClausulaIn(0);
    std::optional<NotasParaImprimir> notas;
    {
        // The block ends the suspension after the row is restored and before a refusal aborts, so
        // the grid is live again and back on its row in both cases. When something inside throws,
        // the destructor still enables the controls.
        GradeSuspensa suspensa(F.Q_Nota_Fiscal);
        const auto volta = F.Q_Nota_Fiscal.GetBookmark();
        notas = EntregaSelecao(F, impressao);
        F.Q_Nota_Fiscal.GotoBookmark(volta);
    }
    if (!notas)
        platform::db::Abort();
    return *notas;
}

Owned<TF_Numero_Nota> CriaNumeroNota(TF_Nota_Faturada& F)
{
    return Owned<TF_Numero_Nota>(Create<TF_Numero_Nota>(&App(), F, "F_Numero_Nota"));
}

}

std::optional<NotasParaImprimir> PreparaImpressaoNotas(TF_Nota_Faturada& F)
{
    // The note button's selection and numbering without the printing. An empty result means that
    // PrimeiroNumero did not go on; a refused title check or a missing selection aborts instead.
    auto notas = SelecionaParaImpressao(F);
    const auto numero = CriaNumeroNota(F);
    if (!PrimeiroNumero(F, *numero, U_nota_faturada::RomaneioAtual().empresa))
        return std::nullopt;
    return notas;
}

void b_imprime_notaClick(TF_Nota_Faturada& F)
{
    const auto notas = SelecionaParaImpressao(F);
    {
        // The dialog lives until the end of this block, so it is gone before the grid is
        // refreshed.
        const auto numero = CriaNumeroNota(F);
        if (PrimeiroNumero(F, *numero, U_nota_faturada::RomaneioAtual().empresa)) {
            // The NF-e runs before the paper form. In the test environment both conditions hold
            // and the selection goes through each of them.
            if (F.utiliza_nfe == 1 && (F.tipo_ambiente == 1 || F.tipo_ambiente == 2))
                GeraNFe(F, notas);
            // The export receives the address of this local pointer, and the lambda captures it by
            // reference, so the export has to finish before this function returns.
            TF_Nota_Faturada* variavel = &F;
            if (FormularioImpresso(F))
                U_ImpressaoExportacoes::ImprimePorNome(U_ImpressaoExportacoes::Chamador::NotaSaida, [&] {
                    U_ImpressaoExportacoes::ExecutaExportacao(NomeExportacao("imprime_nota_saida"), &variavel);
                });
        }
    }
    // The refresh also runs when PrimeiroNumero returned false, and it shows the numbers and
    // situations as the database now has them.
    F.Ativa_Query(U_nota_faturada::RomaneioAtual().sequencial_romaneio);
}

void PreparaImpressaoDuplicatas(TF_Nota_Faturada& F)
{
    if (F.DBGrid1->SelectedRows().empty()) {
        MessageDlg(kSelecioneDuplicatas, MsgDlgType::Information, mbOK);
        platform::db::Abort();
    }
    // Both keys are emptied along with clausula_in, because this loop adds to key 1 directly and
    // to key 0 or the list through EntregaNota.
    U_TALVO::LimpaClausulaIn(1);
    F.clausula_in.clear();
    U_TALVO::LimpaClausulaIn(0);
    // Unlike the note print, this walk takes cancelled and denied notes too, makes no title check
    // and leaves the grid on the last selected row.
    for (const auto linha : F.DBGrid1->SelectedRows()) {
        F.Q_Nota_Fiscal.GotoBookmark(linha);
        U_TALVO::InsereClausulaIn(1, Variant(Numero(F.Q_Nota_Fiscal, "SEQUENCIAL_NOTA_SAIDA")));
        EntregaNota(F);
    }
    // The selected notes' open titles also go under key 2, where the layout that prints titles reads them.
    U_Impressao_Duplicata::CompletaChaves();
    F.VerificouCondEspeciais = false;
}

void b_imprime_duplicataClick(TF_Nota_Faturada& F)
{
    PreparaImpressaoDuplicatas(F);
    TF_Nota_Faturada* variavel = &F;
    U_ImpressaoExportacoes::ImprimePorNome(U_ImpressaoExportacoes::Chamador::Duplicata, [&] {
        U_ImpressaoExportacoes::ExecutaExportacao(NomeExportacao("imprime_duplicata"), &variavel);
    });
}

void b_ordem_entregaClick(TF_Nota_Faturada& F)
{
    // Works from the shipment of the row the grid stands on, not from the selection. False means
    // there was nothing to print, and the message takes the place of an empty report.
    if (!U_Relatorios_Nota_Faturada::SelecionaNotasRomaneio(Numero(F.Q_Nota_Fiscal, "SEQUENCIAL_ROMANEIO"))) {
        MessageDlg(U_Relatorios_Nota_Faturada::kSemOrdemEntrega, MsgDlgType::Information, mbOK);
        platform::db::Abort();
    }
    U_Relatorios_Nota_Faturada::ImprimeOrdemCarregamento(&App());
}

std::vector<std::string> LinhasReceituario(const std::string& Texto, int Maximo)
{
    std::vector<std::string> linhas;
    std::size_t inicio = 0;
    // Maximo counts lines of the source text, not entries returned: a line of 130 characters gives
    // two entries and counts once. The loop also ends when the text does, so a final line break
    // adds no empty entry.
    for (int n = 0; n < Maximo && inicio < Texto.size(); ++n) {
        auto fim = Texto.find_first_of("\r\n", inicio);
        const auto linha = Texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
        const auto limpa = U_TALVO::RemoveCaracteresEspeciais(linha);
        linhas.push_back(KitImpressao::Copy(limpa, 1, 125));
        // The remainder goes to a second entry, characters 126 to 250; what is beyond that is
        // dropped. The length is taken in characters and not bytes, so accented letters do not
        // split a line early.
        if (platform::text::Utf8Length(limpa) >= 126)
            linhas.push_back(KitImpressao::Copy(limpa, 126, 125));
        if (fim == std::string::npos)
            break;
        // CR followed by LF is one break, while a lone CR or LF counts by itself. An empty line
        // between two breaks is kept as an empty entry, which preserves the paragraph spacing on
        // the form.
        inicio = Texto.compare(fim, 2, "\r\n") == 0 ? fim + 2 : fim + 1;
    }
    return linhas;
}

namespace {

using platform::print::comp17;

// One prescription page at the form's positions.
void PaginaReceituario(platform::print::TRDprint& P, Query& R)
{
    using platform::text::FormatFloat;
    const auto texto = [&R](const char* Campo) { return R.FieldByName(Campo).AsString(); };
    const auto direita = [](const std::string& T, int Largura) { return U_TALVO::AlinhaDireita(T, Largura); };
    P.Imp(5, 49, direita(FormatFloat("0", R.FieldByName("NUMERO_RECEITA").AsFloat()), 8));
    P.Imp(5, 70, direita(FormatFloat("0", R.FieldByName("NUMERO_ART").AsFloat()), 12));
    P.Imp(8, 5, texto("RAZAO_SOCIAL_CLIENTE"));
    P.Imp(10, 60, texto("NOTA_SAIDA"));
    P.Imp(11, 5, texto("NOME_PROPRIEDADE"));
    P.Imp(14, 5, texto("DESCRICAO_CULTURA"));
    P.Imp(14, 30, texto("DIAGNOSTICO"));
    P.ImpF(18, 5, texto("NOME_COMERCIAL"), comp17);
    // Shows two to six decimals, 60 printing with two and a fraction with as many as it has up to
    // six, the precision to which Q_Receituario rounds AREA.
    P.ImpF(18, 30, direita(FormatFloat(",0.00####", R.FieldByName("AREA").AsFloat()), 12), comp17);
    P.ImpF(18, 40, texto("DESCRICAO_UNIDADE_AREA"), comp17);
    P.Imp(18, 50, texto("DOSAGEM_APLICACAO"));
    P.Imp(18, 78, direita(texto("NUMERO_APLICACAO"), 3));
    P.ImpF(21, 5, texto("FORMULACAO"), comp17);
    P.Imp(21, 30, texto("MODALIDADE_APLICACAO"));
    P.Imp(21, 71, FormatFloat(",0.0000", R.FieldByName("TOTAL_ADQUIRIR").AsFloat()));
    P.Imp(21, 90, texto("MEDIDA_ADQUIRIR"));
    P.ImpF(24, 5, texto("CONCENTRACAO"), comp17);
    P.Imp(24, 30, texto("EPOCA_APLICACAO"));
    P.Imp(24, 71, texto("INTERVALO_SEGURANCA"));
    // Eleven lines from 26 end on 36 and thirteen from 37 end on 49, ahead of the agronomist's
    // name on 52, as long as LinhasReceituario splits none of them in two.
    int linha = 26;
    for (const auto& l : LinhasReceituario(texto("MANEJO"), 11)) P.ImpF(linha++, 5, l, comp17);
    linha = 37;
    for (const auto& l : LinhasReceituario(texto("RECOMENDACAO"), 13)) P.ImpF(linha++, 5, l, comp17);
    P.Imp(52, 26, texto("NOME_AGRONOMO"));
    P.Imp(54, 12, texto("ENDERECO_AGRONOMO"));
    P.Imp(56, 7, platform::text::FormatDateTime("dd/mm/yyyy", R.FieldByName("DATA_EMISSAO").AsDateTime()));
    P.Imp(56, 32, texto("CPF_AGRONOMO"));
    P.Imp(56, 60, texto("CREA_AGRONOMO"));
    P.Imp(56, 82, texto("VISTO_AGRONOMO"));
}

}

void Imprime_Receituario(TF_Nota_Faturada& F)
{
    auto& I = Impressao(F);
    Query& R = I.Q_Receituario;
    // Closed and opened again on each print because the numbers under key 0 change between prints
    // while the query object stays the same.
    R.Close();
    R.Open();
    auto& P = I.RDReceituario;
    P.TamanhoQteLinhas = 66;
    P.TamanhoQteColunas = 166;
    P.FonteTamanhoPadrao = platform::print::S12cpp;
    // Declared before Abrir, so its destructor runs on each way out after that, the Abort of a
    // cancelled setup included.
    platform::print::JobGuard guarda(P);
    P.Abrir();
    if (!P.Setup())
        platform::db::Abort();
    // The page break comes before each prescription but the first, so three prescriptions make two
    // breaks and no blank page is left at the end.
    for (bool primeira = true; !R.Eof(); R.Next(), primeira = false) {
        if (!primeira)
            P.Novapagina();
        PaginaReceituario(P, R);
    }
    R.Close();
    P.Fechar();
}

namespace {

// Lists agronomists who have an ART that is not closed; one with two such ARTs appears twice, as
// the join gives a row for each.
inline constexpr const char* kAgronomos =
    "SELECT /*PRG#4492*/ A.NOME \"Nome\", A.ID_AGRONOMO \"Código\", A.CPF \"CPF\" FROM TALVO_AGR.AGRONOMO A"
    "  JOIN TALVO_AGR.AGRONOMO_ART ART ON ART.ID_AGRONOMO = A.ID_AGRONOMO"
    " WHERE ART.ENCERRADO = 0 AND A.NOME LIKE :WordSearch ORDER BY A.NOME";

Variant EscolheAgronomo()
{
    // Declared outside the if so that a search window created here lives until the choice has been
    // made. When the shared window exists it is used instead, and this pointer stays empty.
    Owned<TF_PesquisaGlobal> propria;
    TF_PesquisaGlobal* pesquisa = F_PesquisaGlobal.get();
    if (!pesquisa) {
        propria.reset(Create<TF_PesquisaGlobal>(&App()));
        pesquisa = propria.get();
    }
    pesquisa->Query.SQL().SetText(kAgronomos);
    // The chosen value must be the ID_AGRONOMO, the second column of the list, because it ends up
    // as the :id_agronomo of the issuing procedure.
    pesquisa->ResultField = 2;
    pesquisa->WordSearch = true;
    Variant escolhido;
    pesquisa->Open(escolhido);
    return escolhido;
}

// The products of the note whose order item names no crop; the order item is the one of the
// product of the same material and unit with a box of one.
std::string ProdutosSemCultura(double Nota)
{
    Query q(nullptr, "Q_SemCultura", "Data_Base");
    // The joins are inner ones, so a product without a counterpart in a box of one, or whose
    // counterpart is not in the order, is not reported. DISTINCT names a product once even when
    // several items carry it.
    q.SQL().AddStrings({"SELECT DISTINCT P.CODIGO_PRODUTO FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
                        "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
                        "  JOIN TALVO_VEN.PRODUTO U ON U.CODIGO_MATERIAL = P.CODIGO_MATERIAL",
                        "                          AND U.CODIGO_UNIDADE_MEDIDA = P.CODIGO_UNIDADE_MEDIDA",
                        "                          AND U.QUANTIDADE_CAIXA = 1",
                        "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
                        "  JOIN TALVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
                        "                               AND IP.SEQUENCIAL_PRODUTO = U.SEQUENCIAL_PRODUTO",
                        " WHERE I.SEQUENCIAL_NOTA_SAIDA = :nota AND IP.ID_CULTURA IS NULL",
                        " ORDER BY P.CODIGO_PRODUTO"});
    q.ParamByName("nota").SetAsFloat(Nota);
    q.Open();
    std::string codigos;
    for (; !q.Eof(); q.Next()) codigos += (codigos.empty() ? "" : ",") + q.FieldByName("CODIGO_PRODUTO").AsString();
    return codigos;
}

double ReceitasEmitidas(double Nota)
{
    Query q(nullptr, "Q_Emitidas", "Data_Base");
    // A count above zero makes the button show the existing prescriptions instead of issuing them
    // again for the same note.
    q.SQL().AddStrings({"SELECT COUNT(1) FROM TALVO_AGR.EMISSAO_RECEITUARIO ER",
                        "  JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO I ON I.ID_ITEM_SAIDA_PRODUTO = ER.ID_ITEM_SAIDA_PRODUTO",
                        " WHERE I.SEQUENCIAL_NOTA_SAIDA = :nota"});
    q.ParamByName("nota").SetAsFloat(Nota);
    q.Open();
    return q.Fields()[0].AsFloat();
}

void EmiteReceituario(const Variant& Agronomo, double Nota)
{
    Query q(nullptr, "Q_EmiteReceituario", "Data_Base");
    // The database package does the issuing, from one agronomist and one note. The call itself
    // returns nothing, so a failure would show up as an error from ExecSQL.
    q.SQL().AddStrings({"BEGIN", "  TALVO_AGR.PKG_EMISSAO_RECEITUARIO.IMPRIME_RECEITUARIO(:id_agronomo, :sequencial_nota_saida);",
                        "END;"});
    q.ParamByName("id_agronomo").SetValue(Agronomo);
    q.ParamByName("sequencial_nota_saida").SetAsFloat(Nota);
    q.ExecSQL();
}

}

void b_receituarioClick(TF_Nota_Faturada& F)
{
    // The window's query is closed before key 1 is emptied and opened again once the key is
    // filled, so that it does not stay open on an earlier selection.
    F_Receituarios->Q_ReceituarioB.Close();
    U_TALVO::LimpaClausulaIn(1);
    if (!F.ExigeSelecao())
        platform::db::Abort();
    // Looks at the note the grid stands on, not at each selected one. It is a notice only: the run
    // goes on after it.
    const auto semCultura = ProdutosSemCultura(Numero(F.Q_Nota_Fiscal, "SEQUENCIAL_NOTA_SAIDA"));
    if (!semCultura.empty())
        MessageDlg("As receitas para os produtos " + semCultura +
                       " não foram geradas porque não possuem culturas no cadastro de pedidos !",
                   MsgDlgType::Information, mbOK);
    {
        GradeSuspensa suspensa(F.Q_Nota_Fiscal);
        const auto volta = F.Q_Nota_Fiscal.GetBookmark();
        Variant agronomo = Variant::Null();
        // The agronomist is asked for once, at the first note that needs new prescriptions, and
        // the answer serves the rest of the selection. An empty answer is remembered too, so the
        // question does not come back for each note.
        bool perguntou = false;
        for (const auto linha : F.DBGrid1->SelectedRows()) {
            F.Q_Nota_Fiscal.GotoBookmark(linha);
            const auto descricao = Texto(F.Q_Nota_Fiscal, "DESCRICAO_SITUACAO");
            if (descricao == "Cancelada" || descricao == "Denegada")
                continue;
            const double nota = Numero(F.Q_Nota_Fiscal, "SEQUENCIAL_NOTA_SAIDA");
            // A note with prescriptions goes straight to the list and needs no agronomist, so a
            // selection made up of such notes opens no search window.
            if (ReceitasEmitidas(nota) > 0) {
                U_TALVO::InsereClausulaIn(1, Variant(nota));
                continue;
            }
            if (!perguntou) {
                agronomo = EscolheAgronomo();
                perguntou = true;
            }
            // Without an agronomist the notes still to be issued are left out, while those already
            // issued are still listed: with A issued and B and C new, an empty choice shows A
            // alone.
            if (agronomo.IsNull())
                continue;
            U_TALVO::InsereClausulaIn(1, Variant(nota));
            EmiteReceituario(agronomo, nota);
        }
        F.Q_Nota_Fiscal.GotoBookmark(volta);
    }
    // Opened after the grid is live again and back on its row. The window is shown even when no
    // note reached key 1.
    F_Receituarios->Q_ReceituarioB.Open();
    F_Receituarios->ShowModal();
}

namespace {

// The invoiced-notes window prints through these.
const bool kInstalada = [] {
    // Runs during static initialization; kInstalada exists only to make that happen, and its value
    // means nothing. JanelasNotaFaturada therefore has to be usable before main starts, and this
    // unit must be linked in for the buttons to get their handlers.
    auto& janelas = U_nota_faturada::JanelasNotaFaturada();
    janelas.ImprimeNota = b_imprime_notaClick;
    janelas.ImprimeDuplicata = b_imprime_duplicataClick;
    janelas.OrdemEntrega = b_ordem_entregaClick;
    janelas.Receituario = b_receituarioClick;
    janelas.ImprimeReceituario = Imprime_Receituario;
    return true;
}();

}

}
