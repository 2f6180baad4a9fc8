/*
 * Prints the Brovenza outgoing note in two layouts that share one code path and differ in their
 * column table, the CNPJ used for the recipient and the printer manager setting. Both entry points
 * call Imprime, which hands the note query, the page setup and ImprimeNota to the common Executa.
 * For each note ImprimeNota prints the header, the first title, the rows, the note's observation
 * and the closing footer. Estado carries the cursor, the page counts and the running total between
 * Itens, which prints a row, and VerificaPagina, which then decides whether to change page.
 */
#include "printouts/U_NotaSaidaBrovenza.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_ImpressaoNotaSaida.h"

namespace U_NotaSaidaBrovenza {

using namespace platform::print;
using platform::db::Query;
using platform::text::FormatFloat;
using U_ImpressaoNotaSaida::Nota;

// Keeps the last six characters: 1234567 becomes "234567". A shorter number is left as it is, with
// no leading zeros.
std::string TextoNumero(double Numero)
{
    const std::string t = platform::text::FloatToStr(Numero);
    return platform::text::Utf8Length(t) > 6 ? platform::text::RightStr(t, 6) : t;
}

namespace {

constexpr const char* kDinheiro = "###,###,##0.00";

std::string Dinheiro(double Valor) { return FormatFloat(kDinheiro, Valor); }
std::string Direita(const std::string& Texto, int Largura) { return KitImpressao::RetRec(Texto, Largura); }

// Where the two forms put a product row's columns; 0 for a column the form lacks.
struct Colunas {
    // Columns on the form, except largura_icms, which is the width the ICMS rate is aligned to.
    int situacao, unidade, peso, unitario, total, icms, largura_icms, ipi, valor_ipi;
    // The mask a null rate is printed through, as a zero.
    const char* mascara_nula;
    // The property's own CNPJ masks a recipient who is no company.
    bool cnpj_propriedade;
};

// The IPI columns are 0 here, so LinhaProduto skips both the rate and the amount.
constexpr Colunas kBrovenza{89, 93, 95, 107, 122, 133, 5, 0, 0, "###%", false};
// This layout has the two IPI columns and takes the property's CNPJ ahead of the customer's
// number.
constexpr Colunas kBrovenzaNovo{80, 88, 89, 96, 111, 123, 3, 127, 129, "##%", true};

// The note query: the recipient's address and numbers from the note's rural property when it
// has one (its CNPJ first in the new form), none of them for a foreign customer.
std::string SqlNotas(bool CnpjPropriedade)
{
    // The joins are outer joins, so a note without a property, order, manifest or carrier still
    // gives its row. A missing carrier prints as 'O PROPRIO'.
    std::string sql =
        "SELECT /*PRG#4492*/ NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SITUACAO,"
        " NOTA_SAIDA.SEQUENCIAL_PEDIDO, NOTA_SAIDA.CODIGO_EMPRESA, NOTA_SAIDA.DATA_EMISSAO, NOTA_SAIDA.DATA_SAIDA,"
        " SUBSTR(TALVO_VEN.CODIGO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA), 1, 20) CODIGO_NATUREZA_OPERACAO,"
        " SUBSTR(TALVO_VEN.DESCRICAO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA), 1, 60) DESCRICAO_NATUREZA_OPERACAO,"
        " C.CODIGO_CLIENTE, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.TIPO_PESSOA,"
        " NVL(PR.ENDERECO, C.ENDERECO) ENDERECO_CLIENTE, NVL(PR.BAIRRO, C.BAIRRO) BAIRRO_CLIENTE,"
        " NVL(PR.CIDADE, C.CIDADE) CIDADE_CLIENTE,";
    // Each entry is the output name and the source column, split at the colon. "FONE_CLIENTE:FONE"
    // becomes DECODE(C.UF, 'EX', NULL, NVL(PR.FONE, C.FONE)) FONE_CLIENTE. The foreign test looks
    // at the customer's own state, not the property's.
    for (const char* coluna : {"CGC_CLIENTE:CGC", "INSCRICAO_ESTADUAL_CLIENTE:INSCRICAO_ESTADUAL", "FONE_CLIENTE:FONE",
                               "CEP_CLIENTE:CEP", "UF_CLIENTE:UF"}) {
        const std::string par = coluna;
        const std::string nome = par.substr(0, par.find(':'));
        const std::string origem = par.substr(par.find(':') + 1);
        std::string valor = "NVL(PR." + origem + ", C." + origem + ")";
        // With the property's CNPJ in use the order of choice is PR.CNPJ, PR.CGC, then C.CGC; the
        // first that is not null wins. CnpjDestinatario chooses its mask to match.
        if (origem == "CGC")
            valor = "TALVO.SO_NUMERO(" + (CnpjPropriedade ? "NVL(PR.CNPJ, " + valor + ")" : valor) + ")";
        // The comma at the end joins on to the next column, so the text added after the loop must
        // begin with one.
        sql += " DECODE(C.UF, 'EX', NULL, " + valor + ") " + nome + ",";
    }
    sql +=
        " TALVO.SO_NUMERO(PR.CNPJ) CNPJ_PR, NOTA_SAIDA.OBSERVACOES, PE.OBSERVACAO_NOTA Observacao_Nota,"
        " PE.NUMERO_PEDIDO, PE.PEDIDO_CLIENTE PEDIDO_cliente, R.TIPO_TRANSPORTE,"
        " TALVO_FIS.BASE_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS,"
        " TALVO_FIS.VALOR_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS,"
        " TALVO_FIS.BASE_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS_SUBSTITUICAO,"
        " TALVO_FIS.VALOR_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS_SUBSTITUICAO,"
        " NOTA_SAIDA.TOTAL_PRODUTOS, NOTA_SAIDA.FRETE, NOTA_SAIDA.VALOR_TOTAL,"
        " NOTA_SAIDA.VALOR_ICMS_FRETE,"
        " NVL(T.RAZAO_SOCIAL, 'O PROPRIO') RAZAO_SOCIAL_TRANSPORTADORA,"
        " DECODE(NOTA_SAIDA.TIPO_FRETE, 'C', '1', '2') TIPO_FRETE, R.PLACA_VEICULO, T.UF UF_TRANSPORTADORA,"
        " T.CGC CGC_TRANSPORTADORA, T.ENDERECO ENDERECO_TRANSPORTADORA, T.CIDADE CIDADE_TRANSPORTADORA,"
        " T.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP, NOTA_SAIDA.QUANTIDADE_VOLUMES, NOTA_SAIDA.ESPECIE_VOLUMES,"
        " NOTA_SAIDA.PESO_BRUTO, NOTA_SAIDA.PESO_LIQUIDO, REP.NOME_FANTASIA REPRESENTANTE_FANTASIA"
        "  FROM TALVO_MAT.NOTA_SAIDA NOTA_SAIDA"
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE"
        "  LEFT JOIN TALVO_COOP.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = NOTA_SAIDA.ID_PROPRIEDADE_RURAL"
        "  LEFT JOIN TALVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NOTA_SAIDA.SEQUENCIAL_PEDIDO"
        "  LEFT JOIN TALVO_FIN.REPRESENTANTE REP ON REP.CODIGO_REPRESENTANTE = PE.CODIGO_REPRESENTANTE"
        "  LEFT JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NOTA_SAIDA.SEQUENCIAL_ROMANEIO"
        "  LEFT JOIN TALVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA"
        " WHERE 1 = 1";
    // WHERE 1 = 1 holds for every row, so this text picks no notes itself; Imprime asks for the
    // selection by a list of ids.
    return sql;
}

// The items in order-item order, then the discount rows and the tax groups' observations.
constexpr const char* kItens =
    "SELECT /*PRG#4492*/ L.* FROM ("
    "SELECT 1 TIPO, I.ID_ITEM_SAIDA_PRODUTO Id_Item_Saida_Produto,"
    " DECODE(G.OBSERVACAO, NULL, TO_CHAR(P.SEQUENCIAL_GRUPO_ICMS), '(' || P.SEQUENCIAL_GRUPO_ICMS || ')') CODIGO_GRUPO,"
    " P.CODIGO_PRODUTO, SUBSTR(P.DESCRICAO_FATURAMENTO, 1, 50) NOME_PRODUTO, I.QUANTIDADE,"
    " I.SITUACAO_TRIBUTARIA_ICMS CODIGO_SITUACAO_TRIBUTARIA,"
    " NVL(I.CODIGO_UNIDADE_MEDIDA, P.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA,"
    " (SELECT SUM(LT.PESO) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE LT"
    "   WHERE LT.ID_ITEM_SAIDA_PRODUTO = I.ID_ITEM_SAIDA_PRODUTO) PESO_LIQUIDO,"
    " ROUND(I.VALOR_UNITARIO - I.VALOR_UNITARIO * NVL(I.DESCONTO, 0) / 100, 4) VALOR_UNITARIO,"
    " ROUND(DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', I.QUANTIDADE, DECODE(I.CODIGO_UNIDADE_MEDIDA, NULL, I.PESO, I.QUANTIDADE))"
    "       * (I.VALOR_UNITARIO - I.VALOR_UNITARIO * NVL(I.DESCONTO, 0) / 100), 2)"
    "   VALOR_TOTAL_PRODUTO,"
    " I.ALIQUOTA_ICMS_NFE ALIQUOTA_ICMS, I.ALIQUOTA_IPI_NFE ALIQUOTA_IPI, I.VALOR_IPI_NFE VALOR_IPI, NULL Observacao"
    "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I"
    "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA"
    "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    "  LEFT JOIN (SELECT SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_GRUPO_ICMS, MAX(OBSERVACAO) OBSERVACAO"
    "               FROM TALVO_VEN.ITEM_GRUPO_ICMS GROUP BY SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_GRUPO_ICMS) G"
    "    ON G.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO AND G.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS"
    " WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA"
    " UNION ALL "
    "SELECT 2, 0, NULL, NULL,"
    " DECODE(D.TIPO, 'PR', 'DESCONTO PROMOCIONAL', 'ES', 'DESCONTO ESPECIAL', 'CO', 'DESCONTO CONCEDIDO',"
    " 'DESCONTO PROMOCIONAL **'),"
    " NULL, NULL, NULL, NULL, NULL, D.VALOR, NULL, NULL, NULL, NULL"
    "  FROM TALVO_MAT.NOTA_SAIDA_DESCONTO D WHERE D.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA"
    " UNION ALL "
    "SELECT DISTINCT 3, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
    " '(' || IG.SEQUENCIAL_GRUPO_ICMS || ') ' || IG.OBSERVACAO"
    "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I"
    "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA"
    "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    "  JOIN TALVO_VEN.ITEM_GRUPO_ICMS IG ON IG.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS"
    "   AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO"
    " WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA AND IG.OBSERVACAO IS NOT NULL"
    ") L ORDER BY L.TIPO, L.Id_Item_Saida_Produto, L.Observacao";

// One note's pages: the current line, the pages and the total carried from page to page.
struct Estado {
    // The note and the column table are only referenced, so both must outlive the state.
    Nota& N;
    const Colunas& C;
    // The line above the first row: Itens raises it before printing, so the first row goes on 19.
    int linha = 18;
    // Worked out once from the number of rows; at 1 or less VerificaPagina does nothing.
    int paginas = 0;
    // How many page changes are still allowed. It starts equal to paginas and drops by one with
    // each change.
    int restantes = 0;
    std::int64_t centavos = 0;  // the products printed so far
    // Becomes 1 after the first page change, because the carried amount takes a row's place on the
    // later forms.
    int reducao = 0;
    // Rows counted on the current form. An observation counts for more than one, so this is not
    // the number of records printed.
    int na_pagina = 0;
    // Set by VerificaPagina when a form is full and cleared by Itens at the next row, which prints
    // the carried amount first.
    bool transporte = false;
};

std::string TipoPessoa(const Nota& N)
{
    Query q("Q_TipoPessoa", "Data_Base");
    q.SQL().Add("select tipo_pessoa from talvo_fin.cliente where codigo_cliente = :codigo_cliente");
    q.ParamByName("codigo_cliente").SetAsFloat(N.Numero("CODIGO_CLIENTE"));
    q.Open();
    return q.FieldByName("tipo_pessoa").AsString();
}

std::string CnpjDestinatario(const Estado& E)
{
    // In the new layout a property with a CNPJ puts that number in CGC_CLIENTE, so it needs the
    // company mask even when the customer is a natural person.
    const bool cnpj = TipoPessoa(E.N) == "J" || (E.C.cnpj_propriedade && !E.N.Texto("CNPJ_PR").empty());
    return KitImpressao::MascaraCPFCNPJ(E.N.Texto("CGC_CLIENTE"), cnpj ? "J" : "F");
}

// Runs for each form of the note, so everything here repeats on the continued pages.
void Cabecalho(Estado& E)
{
    Nota& N = E.N;
    TRDprint& P = N.P;
    const std::string saida = N.Texto("DATA_SAIDA");
    P.Imp(3, 104, "X");
    P.Imp(3, 130, TextoNumero(N.F.numero_nota_inicial));
    P.Imp(8, 24, KitImpressao::Copy(N.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 25));
    P.Imp(8, 50, N.Texto("CODIGO_NATUREZA_OPERACAO"));
    P.Imp(11, 24, N.Texto("CODIGO_CLIENTE") + "- " + N.Texto("RAZAO_SOCIAL_CLIENTE"));
    P.Imp(11, 101, CnpjDestinatario(E));
    N.ImprimeCampos({{11, 126, "DATA_EMISSAO"}, {13, 24, "ENDERECO_CLIENTE"}, {13, 81, "BAIRRO_CLIENTE"},
                     {13, 109, "CEP_CLIENTE"}});
    P.Imp(13, 126, KitImpressao::Copy(saida, 1, 10));
    N.ImprimeCampos({{15, 24, "CIDADE_CLIENTE"}, {15, 75, "FONE_CLIENTE"}, {15, 92, "UF_CLIENTE"},
                     {15, 102, "INSCRICAO_ESTADUAL_CLIENTE"}});
    P.Imp(15, 126, KitImpressao::Copy(saida, 11, 10));
}

// The order's title of the earliest due date, numbered after the form.
void PrimeiroTitulo(Nota& N)
{
    // Called once per note, so the title stands on the first form only. The rows are sorted by the
    // current due date even when the configuration makes the original one print, and only the
    // first row is read.
    Query q("Q_PrimeiroTitulo", "Data_Base");
    q.SQL().AddStrings(
        {" SELECT  T.SEQUENCIAL_TITULO_RECEBER,  T.NUMERO_TITULO, decode(C.IMPRESSAO_VENCIMENTO_FAT, 'O', "
         "T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO) DATA_VENCIMENTO, ",
         "         T.VALOR,   R.SEQUENCIAL_NOTA_SAIDA",
         " FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R, TALVO_FIN.TITULO_RECEBER T, TALVO.CONFIG_TALVO C ",
         " WHERE T.SEQUENCIAL_TITULO_RECEBER  =  R.SEQUENCIAL_TITULO_RECEBER ",
         " AND   R.SEQUENCIAL_PEDIDO     = :SEQUENCIAL_PEDIDO ", " ORDER BY T.DATA_VENCIMENTO  "});
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(N.Numero("SEQUENCIAL_PEDIDO"));
    q.Open();
    if (q.IsEmpty())
        return;
    const std::string numero = q.FieldByName("NUMERO_TITULO").AsString();
    // Only what follows the first dash is kept, behind the form's own number: title "4501-2" on
    // form 987 prints as "987-2". A title without a dash prints as "987-".
    const std::size_t traco = numero.find('-');
    N.P.Imp(16, 45,
            "Titulo : " + platform::text::FloatToStr(N.F.numero_nota_inicial) + "-" +
                (traco == std::string::npos ? "" : numero.substr(traco + 1)) + "  VENC : " +
                platform::text::DateToStr(q.FieldByName("DATA_VENCIMENTO").AsDateTime()) +
                " Valor : " + q.FieldByName("VALOR").AsString());
}

std::string PostoFiscal()
{
    return kPostoFiscal + KitImpressao::PostoFiscalBrovenza();
}

// What the last page and the continued pages share: order, customer order, fiscal post,
// representative and form number.
void RodapeComum(Nota& N)
{
    TRDprint& P = N.P;
    P.Imp(50, 64, "DIVERSAS");
    P.Imp(50, 83, N.Texto("NUMERO_PEDIDO"));
    const std::string pedido = N.Texto("PEDIDO_cliente");
    // Both texts stand for an order the customer did not number, so no reference is printed for
    // them.
    if (pedido != "S/N" && pedido != "-")
        P.Imp(51, 55, "Ref. Pedido Nº " + pedido);
    P.Imp(53, 78, PostoFiscal());
    P.Imp(59, 78, N.Texto("REPRESENTANTE_FANTASIA"));
    P.Imp(64, 124, TextoNumero(N.F.numero_nota_inicial));
}

// Closes a form that the note goes on from. The boxes for amounts, carrier and volumes get
// asterisks, since their values appear only in the Rodape of the last form.
void RodapeContinua(Nota& N)
{
    struct Caixa {
        int linha, coluna, tamanho;
    };
    // Line, column and number of asterisks: {46, 24, 16} puts sixteen of them where the carrier's
    // name would go.
    for (const Caixa c : {Caixa{41, 24, 6}, {41, 52, 6}, {41, 72, 6}, {41, 94, 6}, {41, 115, 6}, {43, 24, 6},
                          {43, 52, 6}, {43, 94, 6}, {43, 115, 6}, {46, 24, 16}, {46, 95, 7}, {46, 114, 8},
                          {48, 24, 16}, {48, 81, 7}, {48, 114, 9}, {50, 30, 3}, {50, 46, 5}, {50, 102, 7},
                          {50, 119, 7}})
        N.P.Imp(c.linha, c.coluna, std::string(static_cast<std::size_t>(c.tamanho), '*'));
    RodapeComum(N);
}

// Runs once, after the last row, and fills the boxes with the whole note's amounts, not those of
// the last form.
void Rodape(Nota& N)
{
    TRDprint& P = N.P;
    const auto dinheiro = [&](const char* campo, int largura) { return Direita(Dinheiro(N.Numero(campo)), largura); };
    if (!N.Q().FieldByName("OBSERVACOES").IsNull())
        P.Imp(39, 45, N.Texto("OBSERVACOES"));
    P.Imp(41, 24, dinheiro("BASE_ICMS", 15));
    P.Imp(41, 41, dinheiro("IMPOSTO_ICMS", 15));
    P.Imp(41, 72, dinheiro("BASE_ICMS_SUBSTITUICAO", 15));
    P.Imp(41, 94, dinheiro("IMPOSTO_ICMS_SUBSTITUICAO", 15));
    P.Imp(41, 105, dinheiro("TOTAL_PRODUTOS", 21));
    P.Imp(43, 24, dinheiro("FRETE", 15));
    // This box and the one at column 94 hold a fixed zero, with no field behind them.
    P.Imp(43, 52, Direita("0,00", 15));
    P.Imp(43, 94, Direita("0,00", 15));
    P.Imp(43, 105, dinheiro("VALOR_TOTAL", 21));
    // Transport of type PR prints "CARGA PROPRIA" above the carrier and leaves the freight type
    // blank.
    const bool propria = N.Texto("TIPO_TRANSPORTE") == "PR";
    if (propria)
        P.Imp(44, 65, "CARGA PROPRIA");
    P.Imp(46, 24, N.Texto("RAZAO_SOCIAL_TRANSPORTADORA"));
    if (!propria)
        P.Imp(46, 91, N.Texto("TIPO_FRETE"));
    N.ImprimeCampos({{46, 95, "PLACA_VEICULO"}, {46, 109, "UF_TRANSPORTADORA"}, {46, 114, "CGC_TRANSPORTADORA"},
                     {48, 24, "ENDERECO_TRANSPORTADORA"}, {48, 81, "CIDADE_TRANSPORTADORA"},
                     {48, 114, "INSCRICAO_ESTADUAL_TRANSP"}, {50, 30, "QUANTIDADE_VOLUMES"},
                     {50, 46, "ESPECIE_VOLUMES"}});
    P.Imp(50, 102, Direita(FormatFloat("#,##0.000", N.Numero("PESO_BRUTO")), 9));
    P.Imp(50, 119, Direita(FormatFloat("#,##0.000", N.Numero("PESO_LIQUIDO")), 9));
    const double icmsFrete = N.Numero("VALOR_ICMS_FRETE");
    // The freight's ICMS notice takes two lines and is left out altogether when the amount is
    // zero.
    if (icmsFrete != 0) {
        P.Imp(58, 24, "ICMS do Frete R$ " + Dinheiro(icmsFrete) + " , a ser recolhido em conta");
        P.Imp(59, 24, " grafica.");
    }
    RodapeComum(N);
}

std::string Percentual(const Query& I, const char* Campo, int Largura, const char* MascaraNula)
{
    const auto& f = I.FieldByName(Campo);
    // A null rate goes through the layout's own mask as 0, while a stored rate, zero included,
    // goes through "0%". The two can therefore look different on the form.
    return Direita(f.IsNull() ? FormatFloat(MascaraNula, 0) : FormatFloat("0%", f.AsFloat()), Largura);
}

// Prints one product on the current line and changes nothing in the state; Itens moves the cursor
// and adds the amount.
void LinhaProduto(Estado& E, const Query& I)
{
    TRDprint& P = E.N.P;
    const Colunas& C = E.C;
    const int l = E.linha;
    const auto numero = [&](const char* campo) { return I.FieldByName(campo).AsFloat(); };
    P.Imp(l, 20, I.FieldByName("CODIGO_GRUPO").AsString());
    P.Imp(l, 24, Direita(FormatFloat("######", numero("CODIGO_PRODUTO")), 7));
    P.Imp(l, 33, KitImpressao::Copy(I.FieldByName("NOME_PRODUTO").AsString(), 1, 25));
    P.Imp(l, 60, Direita(FormatFloat("###", numero("QUANTIDADE")), 3));
    // Fixed text for the quantity just before it; the product's own unit goes to C.unidade.
    P.Imp(l, 65, "PC");
    P.Imp(l, C.situacao, I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
    P.Imp(l, C.unidade, I.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString());
    P.Imp(l, C.peso, Direita(FormatFloat("##0.000#", numero("PESO_LIQUIDO")), 10));
    P.Imp(l, C.unitario, Direita(Dinheiro(numero("VALOR_UNITARIO")), 10));
    P.Imp(l, C.total, Direita(Dinheiro(numero("VALOR_TOTAL_PRODUTO")), 11));
    P.Imp(l, C.icms, Percentual(I, "ALIQUOTA_ICMS", C.largura_icms, C.mascara_nula));
    // A column of 0 means the layout has no IPI, and the amount is dropped with the rate.
    if (C.ipi != 0) {
        P.Imp(l, C.ipi, Percentual(I, "ALIQUOTA_IPI", 3, C.mascara_nula));
        P.Imp(l, C.valor_ipi, Direita(FormatFloat("###,##0.00", numero("VALOR_IPI")), 9));
    }
}

// A full page of a note of more than one page ends with the carried total and, while
// pages remain, goes on to the next one.
void VerificaPagina(Estado& E)
{
    // A note that fits one form passes through without a carried line. After the first change
    // reducao lowers the limit by one.
    if (E.na_pagina < kLinhasPagina - E.reducao || E.paginas <= 1)
        return;
    Nota& N = E.N;
    // Set before the test below, so the next row, if there is one, opens with the carried amount.
    E.transporte = true;
    ++E.linha;
    // The total covers the products printed up to here, the row just printed included.
    N.P.Imp(E.linha, 32, kATransportar + FormatFloat("##,###,##0.00", platform::text::FromCents(E.centavos)));
    if (E.restantes == 0)
        return;
    // The order matters: the footer belongs to the form being left, so it goes before the page
    // feed, and the header goes after it.
    RodapeContinua(N);
    N.P.Novapagina();
    Cabecalho(E);
    // Back to the line above the first row, as for a new note; the counters below start the new
    // form.
    E.linha = 18;
    --E.restantes;
    E.na_pagina = 0;
}

void Itens(Estado& E)
{
    Nota& N = E.N;
    // The query's text is replaced with kItens, so whatever SQL it held before is lost.
    Query& I = N.I.Q_Item_Nota_Brovenza;
    I.Close();
    I.SQL().SetText(kItens);
    I.ParamByName("SEQ_NOTA").SetAsFloat(N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    I.Open();
    // Rounds up: with n rows a form, n records give 1 page and n + 1 give 2. A note without
    // records gives 0 and the loop does not run.
    E.paginas = (I.RecordCount() + kLinhasPagina - 1) / kLinhasPagina;
    E.restantes = E.paginas;
    for (I.First(); !I.Eof(); I.Next()) {
        ++E.linha;
        if (E.transporte) {
            // With nothing added up yet no amount is printed, but its line is still left free.
            if (E.centavos != 0)
                N.P.Imp(E.linha, 32, kDeTransporte + Dinheiro(platform::text::FromCents(E.centavos)));
            E.reducao = 1;
            E.transporte = false;
            ++E.linha;
        }
        ++E.na_pagina;
        // The three parts of the query are told apart by their contents, not by TIPO. Products
        // have an id above 0, while discounts and observations have 0, and of those only
        // observations fill the Observacao column.
        if (I.FieldByName("Id_Item_Saida_Produto").AsFloat() > 0) {
            LinhaProduto(E, I);
            // Adding whole cents keeps the carried total exact: 10.10 and 20.20 give 1010 + 2020 =
            // 3030, printed as 30.30. Discounts are not taken off it.
            E.centavos += platform::text::ToCents(I.FieldByName("VALOR_TOTAL_PRODUTO").AsFloat());
        } else if (I.FieldByName("Observacao").IsNull()) {
            N.P.Imp(E.linha, 33, KitImpressao::Copy(I.FieldByName("NOME_PRODUTO").AsString(), 1, 35));
            N.P.Imp(E.linha, 101, Direita(Dinheiro(I.FieldByName("VALOR_TOTAL_PRODUTO").AsFloat()), 11));
            ++E.na_pagina;
        } else {
            // An observation is joined into one line and printed whole, with no cut to a width.
            N.P.Imp(E.linha, 24, U_TALVO::JuntaLinhas(I.FieldByName("Observacao").AsString()));
            // A line stays free after an observation, so both the row count and the cursor move
            // once more.
            ++E.na_pagina;
            ++E.linha;
        }
        // Runs after the row is printed and added, so the carried amount includes it and the page
        // changes only between rows.
        VerificaPagina(E);
    }
}

void ImprimeNota(Nota& N, const Colunas& C)
{
    // A new state for each note, so no line, page count or total passes from one note to the next.
    Estado e{N, C};
    Cabecalho(e);
    PrimeiroTitulo(N);
    Itens(e);
    // Printed straight below the last row, wherever that ended; e.linha is not read again after
    // this block.
    if (!N.Q().FieldByName("Observacao_Nota").IsNull()) {
        ++e.linha;
        N.P.Imp(e.linha, 24, U_TALVO::JuntaLinhas(N.Texto("Observacao_Nota")));
        ++e.linha;
    }
    Rodape(N);
}

// 68 lines at 8 an inch in 17 cpp, wide enough for the form's rightmost column.
void Pagina(TRDprint& P, bool Spooler)
{
    // In both layouts the last column of a product row ends at 137: 133 with width 5 in one, 129
    // with width 9 in the other.
    P.TamanhoQteLinhas = 68;
    P.TamanhoQteColunas = 140;
    P.TamanhoQteLPP = Oito;
    P.FonteTamanhoPadrao = S17cpp;
    // When Spooler is false the printer keeps the setting it came with; nothing is switched off
    // here.
    if (Spooler)
        P.UsaGerenciadorImpr = true;
}

// What tells the two layouts apart comes in through C and Spooler; the options set on v are the
// same for both.
void Imprime(void* VariavelFormulario, const Colunas& C, bool Spooler)
{
    U_ImpressaoNotaSaida::Variante v;
    v.selecao = U_ImpressaoNotaSaida::SelecaoNotas::ListaIds;
    // The query and the printing must use the same C, since CnpjDestinatario picks the mask by the
    // number this query selects.
    v.sql_proprio = SqlNotas(C.cnpj_propriedade);
    v.seis_digitos = true;
    v.atualiza_antes = true;
    U_ImpressaoNotaSaida::Executa(
        VariavelFormulario, &TNotaFaturadaImpressao::RDprint1, v, [Spooler](TRDprint& P) { Pagina(P, Spooler); },
        [&C](Nota& N) { ImprimeNota(N, C); });
}

}

void ImprimeNotaSaidaBrovenza(void* VariavelFormulario) { Imprime(VariavelFormulario, kBrovenza, false); }

void ImprimeNotaSaidaBrovenzaNovo(void* VariavelFormulario) { Imprime(VariavelFormulario, kBrovenzaNovo, true); }

}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_brovenza)
{
    U_NotaSaidaBrovenza::ImprimeNotaSaidaBrovenza(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_ImpressaoNotaSaidaBrovenzaNovo)
{
    U_NotaSaidaBrovenza::ImprimeNotaSaidaBrovenzaNovo(VariavelFormulario);
}
