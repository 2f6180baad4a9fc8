/*
 * Runs the window that puts sales orders into a shipping manifest, takes them out again and sends
 * the manifest to dispatch. Q_Pedidos lists the orders still free and Q_Pedido_Romaneio those of
 * the manifest named by sequencial_romaneio; each change is written to the database and both lists
 * are then reopened. Whether Q_Pedido_Romaneio is open tells if a manifest is in work: Adiciona
 * opens one, while Ocioso closes it after dispatch or removal. FormShow must choose the order SQL
 * before AbrePedidos can bind and open it. Company, period, filters and permissions come from the
 * order list window, which therefore has to exist. One constructor flag selects between this
 * window and its twin with a loading order.
 */
#include "sales/U_AdicionaPedidoRomaneio.h"
#include "sales/U_AdicionaPedidoRomaneioCarregamento.h"

#include "billing/U_Faturamento_Acoes.h"
#include "billing/U_Faturamento_Consultas.h"
#include "core/C_Global_Form.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoSQL.h"
#include "sales/U_DigitacaoPedidoSelecionaRomaneio.h"
#include "sales/U_DigitacaoPedidoTelas.h"

#include <cmath>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;
using U_DigitacaoPedidoTelas::Cria;

platform::ui::ComponentRef<TF_AdicionaPedidoRomaneio> F_AdicionaPedidoRomaneio;

namespace {

// The line a title click cuts the order query's sort from.
constexpr const char* kClausulaOrderBy = "/* Clausula ORDER BY */";


const char* const kSelecione = "Selecione o(s) pedido(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !";
using U_AdicionaPedidoRomaneio::kZidovuve;

// The window's kind: the plain assembly or the twin that keeps a loading order, which lists
// more orders, values items a little differently and tags its SQL with its own program.
struct Modelo {
    bool carregamento;

    std::string Prg() const { return carregamento ? "/*PRG# 6544*/" : "/*PRG# 0231*/"; }
    // The unit that tells a product weighed in KG.
    std::string UnidadePeso() const
    {
        // The plain window looks at the product's weight unit first and falls back to its measure
        // unit; the twin looks at the measure unit alone.
        return carregamento ? "PR.CODIGO_UNIDADE_MEDIDA" : "NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA)";
    }
};

// An order's value: its items at 2 decimals, a unit item of a product weighed in KG by its
// gross weight, another unit item by its shipped quantity (QuantidadeUnidade), a weight item by
// its quantity.
std::string ValorTotal(const Modelo& M, const std::string& QuantidadeUnidade)
{
    // Each item is rounded before the sum, so the total equals the sum of the displayed item
    // values. Ten units of a 2.5 KG product at 4.00 make 10 * 2.5 * 4 = 100.00. An order without
    // items gives NULL, which the callers handle with NVL.
    return "(SELECT SUM(ROUND(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' "
           "                        AND " + M.UnidadePeso() + " = 'KG' "
           "                       THEN I.QUANTIDADE * PR.PESO_BRUTO * I.VALOR_UNITARIO "
           "                       WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN " + QuantidadeUnidade + " * I.VALOR_UNITARIO "
           "                       ELSE I.QUANTIDADE * I.VALOR_UNITARIO END, 2)) "
           "   FROM TALVO_VEN.ITEM_PEDIDO I "
           "   LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
           "  WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO)";
}

// A dealer order, as billing counts it.
std::string Representante(const std::string& P) { return U_Faturamento::PedidoRevendedor(P); }

// The two flags pick one of the four order statements: by team or by region, with or without the
// delivery range.
struct Variante {
    bool equipe;
    bool filtroData;
};

// The same dealer grouping: same team (and delivery date when filtering by it) or same region
// and delivery date; the twin never groups by delivery date.
std::string GrupoRepresentante(const Modelo& M, Variante V)
{
    // Z is the inner order of the counting subquery in SQL_Pedidos and PEDIDO the outer one, so
    // both aliases must survive a change there.
    const std::string entrega = "AND Z.DATA_ENTREGA = PEDIDO.DATA_ENTREGA ";
    if (V.equipe)
        return "Z.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA " + std::string(V.filtroData && !M.carregamento ? entrega : "");
    return "Z.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA " + std::string(M.carregamento ? "" : entrega);
}

// The conditions on the order's state, period and typing user.
std::vector<std::string> CondicoesPedido(const Modelo& M, Variante V)
{
    const std::string entrega = "AND TRUNC(PEDIDO.DATA_ENTREGA) BETWEEN :DATA_INICIAL_FILTRO AND :DATA_FINAL_FILTRO ";
    // The twin accepts orders in any state but 'C'. The plain window also excludes 'R' and 'E' and
    // asks for a closed order.
    if (M.carregamento)
        return {"           AND PEDIDO.SITUACAO <> 'C' ",
                "           AND TRUNC(PEDIDO.DATA_EMISSAO) BETWEEN :DATA AND :DATA_FINAL " + (V.filtroData ? entrega : "")};
    // FILTRAR_DATA = 0 switches the emission period off, and VISUALIZA_PEDIDOS_USUARIO = 0 shows
    // the orders of other typists too. FILTRAR_DATA is missing from the text with the delivery
    // range, which is why AbrePedidos looks it up before setting it.
    return {"           AND PEDIDO.SITUACAO NOT IN ('C', 'R', 'E') AND PEDIDO.FECHADO = 1 ",
            V.filtroData ? "           AND TRUNC(PEDIDO.DATA_EMISSAO) BETWEEN :DATA AND :DATA_FINAL " + entrega
                         : "           AND (:FILTRAR_DATA = 0 OR TRUNC(PEDIDO.DATA_EMISSAO) BETWEEN :DATA AND :DATA_FINAL) ",
            "           AND (:VISUALIZA_PEDIDOS_USUARIO = 0 OR PEDIDO.USUARIO_DIGITACAO = USER) "};
}

// The orders that may still be loaded, by sales team or region, with or without the delivery range.
std::vector<std::string> SQL_Pedidos(const Modelo& M, Variante V)
{
    // An order not yet picked has no shipped quantity. The plain window then values the ordered
    // quantity; the twin uses the shipped quantity as it stands.
    const std::string quantidadeUnidade =
        M.carregamento ? "I.QUANTIDADE_EXPEDIDO" : "CASE WHEN NVL(I.QUANTIDADE_EXPEDIDO, 0) <> 0 THEN I.QUANTIDADE_EXPEDIDO ELSE I.QUANTIDADE END";
    std::vector<std::string> sql = {
        "SELECT " + M.Prg() + " X.*, ",
    };
    if (!M.carregamento)
        sql.push_back("       DECODE(X.COMPOSICAO, 'S', 'Padrão', 'O', 'Sobre Preço', 'R', 'Repasse', 'M', 'Margem') DESCRICAO_COMPOSICAO, ");
    // QTDE_ZIDOVUVE counts the unassigned dealer orders of the same company, group and emission
    // date; Separa reads it together with COMPOSICAO to set dealer orders apart. The TC join is a
    // left join, so a representative without a commission type keeps its orders in the list.
    sql.insert(sql.end(), {
        "       TALVO_VEN.CALCULA_PESO_ITENS_PEDIDO(X.SEQUENCIAL_PEDIDO) PESO_TOTAL_PEDIDO ",
        "  FROM (SELECT PEDIDO.*, EN.CPF_CNPJ CGC_CLIENTE, EN.NOME RAZAO_SOCIAL_CLIENTE, EN.FANTASIA, ",
        "               SC.DESCRICAO DESCRICAO_SITUACAO_CLIENTE, TP.NUMERO_TABELA, TP.DESCRICAO DESCRICAO_TABELA_PRECO, ",
        "               CP.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO, REP.NOME_FANTASIA NOME_REPRESENTANTE, ",
        "               ESP.DESCRICAO DESCRICAO_ESPECIE_COBRANCA, CAT.DESCRICAO DESCRICAO_CATEGORIA, ",
        "               EN.CEP, CID.DESCRICAO CIDADE, CID.UF, CLI.BAIRRO, ",
        "               " + ValorTotal(M, quantidadeUnidade) + " VALOR_TOTAL, ",
        "               NVL((SELECT MAX(ER.PEDIDO_MINIMO) FROM TALVO_FIN.ESPECIE_COBRANCA_REPRES ER ",
        "                     WHERE ER.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE ",
        "                       AND ER.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA), 0) PEDIDO_MINIMO, ",
        "               TC.COMPOSICAO, ",
        "               (SELECT COUNT(*) FROM TALVO_VEN.PEDIDO Z ",
        "                 WHERE Z.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA AND " + GrupoRepresentante(M, V),
        "                   AND Z.DATA_EMISSAO = PEDIDO.DATA_EMISSAO AND Z.SITUACAO <> 'C' ",
        "                   AND Z.SEQUENCIAL_ROMANEIO IS NULL AND " + Representante("Z") + ") QTDE_ZIDOVUVE, ",
        "               DECODE(PEDIDO.TIPO_FRETE, 'C', 'CIF', 'F', 'FOB', '') FRETE, ",
        "               NVL2(LE.SEQUENCIAL_LOCAL_ENTREGA, LE.ENDERECO || ' - ' || LE.NUMERO || ' ,' || LE.CIDADE, ",
        "                    CLI.ENDERECO || ' - ' || CLI.NUMERO || ' ,' || CLI.CIDADE) LOCAL_ENTREGA ",
        "          FROM TALVO_VEN.PEDIDO PEDIDO ",
        "          JOIN TALVO_FIN.REPRESENTANTE REP ON REP.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE ",
        "          LEFT JOIN TALVO_FIN.TIPO_COMISSAO TC ON TC.CODIGO_TIPO_COMISSAO = REP.ID_TIPO_COMISSAO ",
        "          JOIN TALVO_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO ",
        "          JOIN TALVO_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO ",
        "          JOIN TALVO_VEN.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO ",
        "          JOIN TALVO_FIN.ESPECIE_COBRANCA ESP ON ESP.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA ",
        "          JOIN TALVO_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE ",
        "          JOIN TALVO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = CLI.ID_ENTIDADE ",
        std::string(V.equipe || M.carregamento ? "          JOIN" : "          LEFT JOIN") +
            " TALVO_FIN.SITUACAO_CLIENTE SC ON SC.SEQUENCIAL_SITUACAO_CLIENTE = CLI.SEQUENCIAL_SITUACAO_CLIENTE ",
        "          LEFT JOIN TALVO_FIN.CEP CE ON CE.CEP = EN.CEP ",
        "          LEFT JOIN TALVO_FIN.CIDADE CID ON CID.CODIGO_CIDADE = CE.CODIGO_CIDADE ",
        "          LEFT JOIN TALVO_FIN.LOCAL_ENTREGA LE ON LE.SEQUENCIAL_LOCAL_ENTREGA = PEDIDO.SEQUENCIAL_LOCAL_ENTREGA ",
    });
    // EQ is joined for the team variants alone, whose condition below compares
    // CODIGO_EQUIPE_VENDA; the region variants filter on a column of PEDIDO itself.
    if (V.equipe)
        sql.push_back("          JOIN TALVO_VEN.EQUIPE_VENDA EQ ON EQ.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA ");
    sql.push_back("         WHERE PEDIDO.SEQUENCIAL_ROMANEIO IS NULL AND PEDIDO.SEQUENCIAL_PEDIDO > 0 ");
    const std::vector<std::string> condicoes = CondicoesPedido(M, V);
    sql.insert(sql.end(), condicoes.begin(), condicoes.end());
    // The value 0 for team or region means no restriction. The team is compared as text and the
    // region as a number, matching how AbrePedidos binds them.
    sql.insert(sql.end(), {
        "           AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA ",
        V.equipe ? "           AND (TO_CHAR(EQ.CODIGO_EQUIPE_VENDA) = :CODIGO_EQUIPE_VENDA OR :CODIGO_EQUIPE_VENDA = '0') "
                 : "           AND (PEDIDO.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA OR :SEQUENCIAL_REGIAO_VENDA = 0) ",
        "           AND NVL(PEDIDO.SITUACAO_SINTEGRA, 'X') NOT IN ('N', 'B') ",
        "           AND EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_PEDIDO IT WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) ",
    });
    if (!V.filtroData && !M.carregamento)
        sql.push_back("/*FILTRO_PEDIDOS*/");
    // The twin's statement sorts its inner list by order number; the outer sort decides the grid's.
    if (M.carregamento)
        sql.push_back("         ORDER BY PEDIDO.NUMERO_PEDIDO ");
    // An order below the minimum of its payment kind is hidden, unless its client has exactly one
    // payment kind. A NULL total counts as reaching the minimum. The sort marker needs a line of
    // its own because Ordena drops the text from that line on.
    sql.insert(sql.end(), {
        "       ) X ",
        " WHERE NVL(X.VALOR_TOTAL, X.PEDIDO_MINIMO) >= X.PEDIDO_MINIMO ",
        "    OR (SELECT COUNT(*) FROM TALVO_FIN.ESPECIE_COBRANCA_CLIENTE ECC WHERE ECC.CODIGO_CLIENTE = X.CODIGO_CLIENTE) = 1 ",
        kClausulaOrderBy,
        " ORDER BY X.SEQUENCIAL_PEDIDO, X.DATA_EMISSAO, X.VALOR_TOTAL, X.CODIGO_CLIENTE, X.FANTASIA, X.LOCAL_ENTREGA ",
    });
    return sql;
}

// The manifest's display order; the plain window puts orders without a position last.
std::string OrdemRomaneio(const Modelo& M)
{
    return M.carregamento ? "Y.ORDEM_CARREGAMENTO, Y.NUMERO_PEDIDO, Y.DATA_EMISSAO, Y.VALOR_TOTAL, Y.CODIGO_CLIENTE, Y.FANTASIA, Y.LOCAL_ENTREGA"
                          : "NVL(NULLIF(Y.ORDEM_CARREGAMENTO, 0), 9999), Y.NUMERO_PEDIDO, Y.DATA_EMISSAO, Y.VALOR_TOTAL, "
                            "Y.CODIGO_CLIENTE, Y.LOCAL_ENTREGA";
}

// The orders of one manifest; QDTE_EXPEDIDO counts the picked lots of the whole manifest, in the
// twin those of the row's own order.
std::vector<std::string> SQL_PedidoRomaneio(const Modelo& M)
{
    // The OVER () columns repeat the same figure on each row, so any row can supply the number of
    // orders. POSICAO is computed from the fixed display order, not from the final ORDER BY, and
    // so stays right after a title click has changed the sort.
    return {
        "SELECT " + M.Prg() + " Y.*, ",
        "       COUNT(*) OVER () QUANTIDADE_REGISTROS, ",
        "       SUM(Y.REPRESENTANTE) OVER () ZIDOVUVE, ",
        "       ROW_NUMBER() OVER (ORDER BY " + OrdemRomaneio(M) + ") POSICAO, ",
        std::string(M.carregamento ? "       SUM(Y.ITEM_EXPEDIDO) OVER (PARTITION BY Y.SEQUENCIAL_PEDIDO) QDTE_EXPEDIDO "
                                   : "       SUM(Y.ITEM_EXPEDIDO) OVER () QDTE_EXPEDIDO "),
        "  FROM (SELECT PEDIDO.*, EN.NOME RAZAO_SOCIAL_CLIENTE, EN.FANTASIA, TP.DESCRICAO DESCRICAO_TABELA_PRECO, ",
        "               CP.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO, REP.NOME_FANTASIA NOME_REPRESENTANTE, ",
        "               CID.DESCRICAO CIDADE, CID.UF, CLI.BAIRRO, ",
        "               NVL(" + ValorTotal(M, "I.QUANTIDADE_EXPEDIDO") + ", 0) VALOR_TOTAL, ",
        "               DECODE(PEDIDO.TIPO_FRETE, 'C', 'CIF', 'F', 'FOB', '') FRETE, ",
        "               NVL2(LE.SEQUENCIAL_LOCAL_ENTREGA, LE.ENDERECO || ' - ' || LE.NUMERO || ' ,' || LE.CIDADE, ",
        "                    CLI.ENDERECO || ' - ' || CLI.NUMERO || ' ,' || CLI.CIDADE) LOCAL_ENTREGA, ",
        "               (SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_LOTE L ",
        "                  JOIN TALVO_VEN.ITEM_PEDIDO IL ON IL.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO ",
        "                 WHERE IL.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) ITEM_EXPEDIDO, ",
        "               CASE WHEN " + Representante("PEDIDO") + " THEN 1 ELSE 0 END REPRESENTANTE, ",
        "               TALVO_VEN.CALCULA_PESO_ITENS_PEDIDO(PEDIDO.SEQUENCIAL_PEDIDO) PESO_TOTAL_PEDIDO ",
        "          FROM TALVO_VEN.PEDIDO PEDIDO ",
        "          LEFT JOIN TALVO_FIN.REPRESENTANTE REP ON REP.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE ",
        "          LEFT JOIN TALVO_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO ",
        "          LEFT JOIN TALVO_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO ",
        "          LEFT JOIN TALVO_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE ",
        "          LEFT JOIN TALVO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = CLI.ID_ENTIDADE ",
        "          LEFT JOIN TALVO_FIN.CEP CE ON CE.CEP = EN.CEP ",
        "          LEFT JOIN TALVO_FIN.CIDADE CID ON CID.CODIGO_CIDADE = CE.CODIGO_CIDADE ",
        "          LEFT JOIN TALVO_FIN.LOCAL_ENTREGA LE ON LE.SEQUENCIAL_LOCAL_ENTREGA = PEDIDO.SEQUENCIAL_LOCAL_ENTREGA ",
        "         WHERE PEDIDO.SEQUENCIAL_ROMANEIO = :ROMANEIO AND :ROMANEIO > 0 ",
        "           AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA) Y ",
        kClausulaOrderBy,
        " ORDER BY " + OrdemRomaneio(M),
    };
}

// The twin shows the freight type and no commission type, and the delivery date before the
// emission; its client column starts with its own title.
std::vector<Column> ColunasPedidos(const Modelo& M)
{
    const std::string cliente = M.carregamento ? "Nome Fantasia Cliente" : "Nome Fantasia";
    const std::string frete = M.carregamento ? "FRETE" : "CODIGO_MODALIDADE_FRETE";
    std::vector<Column> colunas = {{"NUMERO_PEDIDO", "Pedido", 60}};
    if (M.carregamento)
        colunas.insert(colunas.end(), {{"DATA_ENTREGA", "Entrega", 75}, {"DATA_EMISSAO", "Emissão", 75}});
    else
        colunas.insert(colunas.end(), {{"DATA_EMISSAO", "Emissão", 75}, {"DATA_ENTREGA", "Entrega", 75}});
    colunas.insert(colunas.end(), {{"VALOR_TOTAL", "Valor", 80, TextAlign::Right},
                                   {"CODIGO_CLIENTE", "Código", 55},
                                   {"FANTASIA", cliente, 150},
                                   {"LOCAL_ENTREGA", "Local de Entrega", 180},
                                   {frete, "Frete", 40},
                                   {"CEP", "CEP", 70},
                                   {"CIDADE", "Cidade", 100},
                                   {"UF", "UF", 30},
                                   {"BAIRRO", "Bairro", 100}});
    if (!M.carregamento)
        colunas.push_back({"DESCRICAO_COMPOSICAO", "Tipo Comissão", 90});
    colunas.insert(colunas.end(), {{"DATA_ENTREGA", "Previsão Embarque", 80},
                                   {"PESO_TOTAL_PEDIDO", "Peso Pedido", 80, TextAlign::Right}});
    return colunas;
}

std::vector<Column> ColunasRomaneio(const Modelo& M)
{
    // The same column goes before the city in the plain window and after the district in the twin,
    // hence the two places that add it below.
    const Column embarque{"DATA_ENTREGA", "Previsão Embarque", 80};
    std::vector<Column> colunas = {{"ORDEM_CARREGAMENTO", "Ord.", 35},
                                   {"NUMERO_PEDIDO", "Pedido", 60},
                                   {"DATA_EMISSAO", "Emissão", 75},
                                   {"VALOR_TOTAL", "Valor", 80, TextAlign::Right},
                                   {"CODIGO_CLIENTE", "Código", 55},
                                   {"FANTASIA", M.carregamento ? "Nome Fantasia Cliente" : "Nome Fantasia", 150},
                                   {"LOCAL_ENTREGA", "Local de Entrega", 180},
                                   {M.carregamento ? "FRETE" : "CODIGO_MODALIDADE_FRETE", "Frete", 40}};
    if (!M.carregamento)
        colunas.push_back(embarque);
    colunas.insert(colunas.end(), {{"CIDADE", "Cidade", 100}, {"UF", "UF", 30}, {"BAIRRO", "Bairro", 100}});
    if (M.carregamento)
        colunas.push_back(embarque);
    colunas.push_back({"PESO_TOTAL_PEDIDO", "Peso Pedido", 80, TextAlign::Right});
    return colunas;
}

// Runs after each opening, when the fields exist. It changes how the numbers are displayed, not
// the values that the weight sum reads.
void Formata(platform::db::Dataset& Dados)
{
    for (const char* campo : {"VALOR_TOTAL"})
        if (auto* f = Dados.FindField(campo))
            f->DisplayFormat = ",0.00";
    if (auto* f = Dados.FindField("PESO_TOTAL_PEDIDO"))
        f->DisplayFormat = "###,###0.000";
}

// Returns a reference without a check, so the order list window must be open before anything here
// calls it.
TF_DigitacaoPedido& Lista()
{
    return *F_DigitacaoPedido;
}

Variant EmpresaLista()
{
    return Lista().ComboEmpresa->KeyValue();
}

Variant ValorLista(const char* Parametro)
{
    return Lista().MainTable.ParamByName(Parametro).Value();
}

// Turns a missing value into 0, which lets an absent permission or an order without a position be
// compared as a plain number.
int Inteiro(const Variant& Valor)
{
    return Valor.IsNull() ? 0 : static_cast<int>(Valor.AsInteger());
}

}

namespace U_AdicionaPedidoRomaneio {

bool UtilizaOrdemCarregamento()
{
    return Lista().Q_Parametros.FieldByName("utiliza_ordem_carregamento").AsInteger() != 0;
}

// Hands back one of the two window references as it stands and creates nothing.
TF_AdicionaPedidoRomaneio* JanelaDoParametro()
{
    if (UtilizaOrdemCarregamento())
        return F_AdicionaPedidoRomaneioCarregamento.get();
    return F_AdicionaPedidoRomaneio.get();
}

// A weight of 1234.5 is shown with grouped thousands and three decimals, followed by " KG".
std::string TextoPeso(double Peso)
{
    return platform::text::FormatFloat("###,###,##0.000", Peso) + " KG";
}

}

TF_AdicionaPedidoRomaneio::TF_AdicionaPedidoRomaneio(Component* AOwner, std::string AName)
    : TF_AdicionaPedidoRomaneio(AOwner, std::move(AName), false)
{
}

// The shared constructor: Carregamento chooses captions, columns, initial button states and SQL.
// prg_ is set before the body runs because the statements built at its end contain it.
TF_AdicionaPedidoRomaneio::TF_AdicionaPedidoRomaneio(Component* AOwner, std::string AName, bool Carregamento)
    : TF_Single_Form5(AOwner, std::move(AName)), prg_(Modelo{Carregamento}.Prg())
{
    const Modelo modelo{Carregamento};
    Caption = Carregamento ? "-" : "Adiciona Pedido ao Romaneio";
    Width = 1000;
    Height = 640;
    b_enviar = CriaBotaoBarra(*this, ToolBar1, Carregamento ? "b_Enviar" : "b_enviar", "&Enviar Expedição",
                              "Enviar o Romaneio para Expedição", 110);
    // Sending stays off until a manifest is in work; Adiciona and b_RomaneioClick switch it on.
    b_enviar->Enabled = false;
    b_Romaneio = CriaBotaoBarra(*this, ToolBar1, "b_Romaneio", "Romaneio", "Romaneios em aberto do usuário", 80);
    b_Romaneio->Enabled = false;
    pnTopo = Cria<Panel>(this, "pnTopo", this, 0, 30, 1000, 84);
    pnTopo->Align = AlignMode::Top;
    chkMeusPedidos = Cria<CheckBox>(this, "chkMeusPedidos", pnTopo, 8, 8, 190, 17, "Visualizar Somente  meus Pedidos");
    // The twin's order SQL has no parameter for the user's own orders, so the box would have no
    // effect there.
    chkMeusPedidos->Visible = !Carregamento;
    rdgNomeSocialRazaoSocial = Cria<RadioGroup>(this, "rdgNomeSocialRazaoSocial", pnTopo, 8, 28, 190, 52, "Identificar clientes por");
    rdgNomeSocialRazaoSocial->Items = {"Nome Fantasia", "Razão Social"};
    rdgNomeSocialRazaoSocial->SetItemIndex(0);
    CHK_FiltroData = Cria<CheckBox>(this, "CHK_FiltroData", pnTopo, 210, 8, 95, 17, "Data Entrega");
    EDT_DataInicial = Cria<DateEdit>(this, "EDT_DataInicial", pnTopo, 210, 28, 90, 21);
    EDT_DataFinal = Cria<DateEdit>(this, "EDT_DataFinal", pnTopo, 305, 28, 90, 21);
    B_Filtrar = Cria<Button>(this, "B_Filtrar", pnTopo, 400, 26, 60, 25, "Filtrar");
    lblObservacoes = Cria<Label>(this, "lblObservacoes", pnTopo, 499, 8, 80, 14, "Observações");
    Edit1 = Cria<Edit>(this, "Edit1", pnTopo, 499, 28, 439, 21);
    gbPedidos = Cria<GroupBox>(this, "gbPedidos", this, 0, 114, 449, 476, "Pedidos");
    DBGrid1 = Cria<DBGrid>(this, "DBGrid1", gbPedidos, 2, 16, 445, 458);
    DBGrid1->Align = AlignMode::Client;
    DBGrid1->MultiSelect = true;
    DBGrid1->Hint = kSelecione;
    DBGrid1->Columns = ColunasPedidos(modelo);
    DBGrid1->SetDataSource(&DS_Pedidos);
    pnBotoes = Cria<Panel>(this, "pnBotoes", this, 449, 114, 50, 476);
    b_Adiciona_Todos = Cria<Button>(this, "b_Adiciona_Todos", pnBotoes, 5, 150, 40, 25, ">>");
    b_Adiciona = Cria<Button>(this, "b_Adiciona", pnBotoes, 5, 180, 40, 25, ">");
    b_Remove_Todos = Cria<Button>(this, "b_Remove_Todos", pnBotoes, 5, 230, 40, 25, "<<");
    b_Remove = Cria<Button>(this, "b_Remove", pnBotoes, 5, 260, 40, 25, "<");
    b_Remove_Todos->Enabled = Carregamento;
    b_Remove->Enabled = Carregamento;
    gbRomaneio = Cria<GroupBox>(this, "gbRomaneio", this, 499, 114, 439, 476, "Romaneio");
    DBGrid2 = Cria<DBGrid>(this, "DBGrid2", gbRomaneio, 2, 16, 435, 458);
    DBGrid2->Align = AlignMode::Client;
    DBGrid2->MultiSelect = true;
    DBGrid2->Columns = ColunasRomaneio(modelo);
    DBGrid2->SetDataSource(&DS_Pedido_Romaneio);
    pnOrdem = Cria<Panel>(this, "pnOrdem", this, 938, 114, 50, 476);
    b_Sobe = Cria<Button>(this, "b_Sobe", pnOrdem, 5, 180, 40, 25, "▲");
    b_Sobe->Hint = "Subir o pedido na ordem de carregamento";
    b_Desce = Cria<Button>(this, "b_Desce", pnOrdem, 5, 210, 40, 25, "▼");
    b_Desce->Hint = "Descer o pedido na ordem de carregamento";
    Cria<Label>(this, "lblQuantidade", this, 499, 594, 110, 14, "Quantidade Pedidos");
    Label4 = Cria<Label>(this, "Label4", this, 615, 594, 60, 14, "0");
    Cria<Label>(this, "lblPeso", this, 695, 594, 40, 14, "Peso");
    Label5 = Cria<Label>(this, "Label5", this, 735, 594, 120, 14, "0.000");

    b_enviar->OnClick = [this](Component* Sender) { b_enviarClick(Sender); };
    b_Romaneio->OnClick = [this](Component* Sender) { b_RomaneioClick(Sender); };
    b_Adiciona->OnClick = [this](Component* Sender) { b_AdicionaClick(Sender); };
    // A double click takes the same path as ">", including its check that rows are selected.
    DBGrid1->OnDblClick = [this](Component* Sender) { b_AdicionaClick(Sender); };
    DBGrid1->OnTitleClick = [this](DBGrid&, Column& Coluna) { Ordena(Q_Pedidos, Coluna.FieldName); };
    // A title click sorts the manifest grid in the twin only; in the plain window that grid keeps
    // its loading order.
    if (Carregamento)
        DBGrid2->OnTitleClick = [this](DBGrid&, Column& Coluna) { Ordena(Q_Pedido_Romaneio, Coluna.FieldName); };
    b_Adiciona_Todos->OnClick = [this](Component* Sender) { b_Adiciona_TodosClick(Sender); };
    b_Remove->OnClick = [this](Component* Sender) { b_RemoveClick(Sender); };
    b_Remove_Todos->OnClick = [this](Component* Sender) { b_Remove_TodosClick(Sender); };
    b_Sobe->OnClick = [this](Component* Sender) { b_SobeClick(Sender); };
    b_Desce->OnClick = [this](Component* Sender) { b_DesceClick(Sender); };
    chkMeusPedidos->OnClick = [this](Component* Sender) { chkMeusPedidosClick(Sender); };
    CHK_FiltroData->OnClick = [this](Component* Sender) { CHK_FiltroDataClick(Sender); };
    B_Filtrar->OnClick = [this](Component* Sender) { B_FiltrarClick(Sender); };
    rdgNomeSocialRazaoSocial->OnClick = [this](Component* Sender) { rdgNomeSocialRazaoSocialClick(Sender); };
    OnCloseQuery = [this](Component* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
    OnResize = [this](Component* Sender) { FormResize(Sender); };

    // These four queries act as SQL templates. EscolheConsultaBase and B_FiltrarClick copy their
    // lines into Q_Pedidos, the one the grid shows, so a sort applied to Q_Pedidos leaves them
    // intact.
    Q_PedidosEquipe.SQL().SetStrings(SQL_Pedidos(modelo, {true, false}));
    Q_PedidosRegiao.SQL().SetStrings(SQL_Pedidos(modelo, {false, false}));
    Q_PedidoEquipeFiltroData.SQL().SetStrings(SQL_Pedidos(modelo, {true, true}));
    Q_PedidoRegiaoFiltroData.SQL().SetStrings(SQL_Pedidos(modelo, {false, true}));
    Q_Pedido_Romaneio.SQL().SetStrings(SQL_PedidoRomaneio(modelo));
    // Reopening is what refreshes the add buttons: an empty list disables both.
    Q_Pedidos.AfterOpen = [this](platform::db::Dataset& Dados) {
        Formata(Dados);
        b_Adiciona->Enabled = !Dados.IsEmpty();
        b_Adiciona_Todos->Enabled = !Dados.IsEmpty();
    };
    Q_Pedido_Romaneio.AfterOpen = [this](platform::db::Dataset& Dados) {
        Formata(Dados);
        AposAbrirRomaneio();
    };
    // The move buttons depend on the current row, so they are worked out again each time the
    // cursor moves.
    Q_Pedido_Romaneio.AfterScroll = [this](platform::db::Dataset&) { AtualizaBotoesRomaneio(); };
    // NVL makes an empty manifest answer 0, so that the next position is 1.
    Q_OrdemCarregamento.SQL().SetStrings({"SELECT " + prg_ + " NVL(MAX(ORDEM_CARREGAMENTO), 0) ORDEM_CARREGAMENTO ",
                                          "  FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = :sequencial_romaneio"});
    Q_Zidovuve.SQL().SetStrings({"SELECT " + prg_ + " COUNT(*) QUANTIDADE FROM TALVO_VEN.PEDIDO PEDIDO ",
                                 " WHERE PEDIDO.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND " + Representante("PEDIDO")});
    // The flag is 1 once an order of the manifest has an integration in state 'E' or 'R'; a
    // missing state counts as 'P' and does not set it. The routing program's name comes along for
    // the warning text.
    Q_VerificaRoteirizacao.SQL().SetStrings(
        {"SELECT " + prg_ + " ",
         "       CASE WHEN EXISTS (SELECT 1 FROM TALVO_VEN.PEDIDO P ",
         "                           JOIN TALVO_VEN.PEDIDO_INTEGRACAO PI ON PI.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO ",
         "                          WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO ",
         "                            AND NVL(PI.SITUACAO_INTEGRACAO, 'P') IN ('E', 'R')) THEN 1 ELSE 0 END POSSUI_ROTEIRIZACAO, ",
         "       DECODE(PA.LAYOUT_EXPORTACAO_DADOS, 1, 'Roteirizador', 2, 'Roteirizador Visilog', 3, 'Pathfind', '') ROTEIRIZADOR ",
         "  FROM TALVO_VEN.ROMANEIO R ",
         "  LEFT JOIN TALVO_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = R.CODIGO_EMPRESA ",
         " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"});
}

// The order of the steps matters: the SQL is chosen first, then the date switch, then the list is
// opened. AbrePedidos also loads the user's permissions if they are not open yet, which is why
// they are read after it.
void TF_AdicionaPedidoRomaneio::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // An aggregate without GROUP BY returns one row even for no matches, so a null value means
    // that no orders were picked under key 2. When there are some, the emission period is switched
    // off.
    const bool escolhidos = !U_TALVO::PrimeiroValor({"select max(1) filtrar_por_pedido from talvo.clausula_in where chave = 2 "})
                                 .IsNull();
    EscolheConsultaBase();
    filtrarData_ = escolhidos ? 0 : 1;
    AbrePedidos();
    MostraBotaoRomaneio();
    auto& permissao = Lista().Q_VerificaPermissao;
    // With this permission at 1 the user sees only their own orders: the box is checked and
    // locked. Otherwise it starts unchecked and can be changed.
    const bool soMeus = !permissao.IsEmpty() && permissao.FieldByName("VISUALIZA_PEDIDOS_USUARIO").AsInteger() == 1;
    chkMeusPedidos->SetChecked(soMeus);
    chkMeusPedidos->Enabled = !soMeus;
    CHK_FiltroDataClick(CHK_FiltroData);
    ColunaCliente();
}

// Any filter other than "R" means teams. The chosen text is kept in FSQLRomaneio so that
// chkMeusPedidosClick can return to it after a sort or a delivery filter has replaced the SQL.
void TF_AdicionaPedidoRomaneio::EscolheConsultaBase()
{
    existe_romaneio = false;
    FIsEquipe = vFiltro_digitacao_pedido != "R";
    FIsRegiao = !FIsEquipe;
    Q_Pedidos.SQL().SetStrings((FIsEquipe ? Q_PedidosEquipe : Q_PedidosRegiao).SQL().Lines());
    FSQLRomaneio = Q_Pedidos.SQL().Text();
}

// The period is the one bound in the order list's own query, so both windows cover the same dates.
std::pair<Variant, Variant> TF_AdicionaPedidoRomaneio::Periodo()
{
    return {ValorLista("DATA"), ValorLista("DATA_FINAL")};
}

// Binds and opens whatever SQL is in Q_Pedidos at the moment, so a caller that wants another
// statement must put it there first. With FimDaLista the period ends at the date in the list
// window's field instead of the bound parameter.
void TF_AdicionaPedidoRomaneio::AbrePedidos(bool FimDaLista)
{
    auto& lista = Lista();
    if (!lista.Q_VerificaPermissao.Active())
        lista.BuscaPermissaoUsuario();
    Q_Pedidos.Close();
    // Each variant's SQL has just one of these two parameters. The region has to be numeric text,
    // since std::stoi throws on empty or non-numeric input.
    if (FIsEquipe)
        Q_Pedidos.ParamByName("CODIGO_EQUIPE_VENDA").SetAsString(platform::text::Trim(lista.EqpVenda()));
    else
        Q_Pedidos.ParamByName("SEQUENCIAL_REGIAO_VENDA").SetAsInteger(std::stoi(lista.RegVenda()));
    Q_Pedidos.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaLista());
    const auto [data, dataFinal] = Periodo();
    Q_Pedidos.ParamByName("DATA").SetValue(data);
    Q_Pedidos.ParamByName("DATA_FINAL").SetValue(FimDaLista ? Variant(lista.DataFinal->Date()) : dataFinal);
    // These two are looked up and may be absent: the twin's SQL has neither, and the plain
    // delivery-range SQL lacks FILTRAR_DATA.
    if (auto* meus = Q_Pedidos.Params().FindParam("VISUALIZA_PEDIDOS_USUARIO"))
        meus->SetValue(Variant(chkMeusPedidos->Checked() ? 1 : 0));
    if (auto* filtrar = Q_Pedidos.Params().FindParam("FILTRAR_DATA"))
        filtrar->SetValue(Variant(filtrarData_));
    Q_Pedidos.Open();
}

// Loads the manifest named by sequencial_romaneio, which must hold a number by now. Opening also
// triggers AposAbrirRomaneio, so the buttons follow without further calls.
void TF_AdicionaPedidoRomaneio::AbreRomaneio()
{
    Q_Pedido_Romaneio.Close();
    Q_Pedido_Romaneio.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaLista());
    Q_Pedido_Romaneio.ParamByName("ROMANEIO").SetAsFloat(platform::text::StrToFloat(sequencial_romaneio));
    Q_Pedido_Romaneio.Open();
    // The count is repeated on each row, so the current one is enough; an empty result has no row
    // to read and shows 0.
    Label4->Caption = Q_Pedido_Romaneio.IsEmpty() ? "0" : Q_Pedido_Romaneio.FieldByName("QUANTIDADE_REGISTROS").AsString();
}

void TF_AdicionaPedidoRomaneio::ColunaCliente()
{
    const bool fantasia = rdgNomeSocialRazaoSocial->ItemIndex() == 0;
    // Both field names are matched, so the column is found again whichever name the previous
    // choice left in it.
    for (DBGrid* grade : {DBGrid1, DBGrid2})
        for (Column& coluna : grade->Columns)
            if (coluna.FieldName == "FANTASIA" || coluna.FieldName == "RAZAO_SOCIAL_CLIENTE") {
                coluna.FieldName = fantasia ? "FANTASIA" : "RAZAO_SOCIAL_CLIENTE";
                coluna.Title = fantasia ? "Nome Fantasia" : "Razão Social";
            }
}

void TF_AdicionaPedidoRomaneio::rdgNomeSocialRazaoSocialClick(Component*)
{
    ColunaCliente();
}

// Walks the list once and sorts the orders into dealer orders and others, taking either the whole
// list or the selected rows. Nothing is written here; Adiciona decides what to do with the groups.
TF_AdicionaPedidoRomaneio::Selecao TF_AdicionaPedidoRomaneio::Separa(bool Todos)
{
    Selecao selecao;
    // The position is remembered and the grid's controls are paused, so the walk neither moves the
    // user's row nor redraws the grid at each step.
    const platform::db::Bookmark atual = Q_Pedidos.GetBookmark();
    Q_Pedidos.DisableControls();
    for (Q_Pedidos.First(); !Q_Pedidos.Eof(); Q_Pedidos.Next()) {
        if (!Todos && !DBGrid1->RowSelected(Q_Pedidos.GetBookmark()))
            continue;
        const double pedido = Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
        selecao.todos.push_back(pedido);
        // An order counts as a dealer order when its commission is of type 'R' and its group holds
        // at least one unassigned dealer order.
        if (Q_Pedidos.FieldByName("COMPOSICAO").AsString() == "R" && Q_Pedidos.FieldByName("QTDE_ZIDOVUVE").AsInteger() > 0) {
            selecao.representantes.push_back(pedido);
            // The trailing comma and space stay, because the message continues right after the
            // list.
            selecao.textoRepresentantes += platform::text::FormatFloat("0", pedido) + ", ";
        } else {
            selecao.outros.push_back(pedido);
        }
    }
    // The row left current here matters: CriaRomaneio copies the new manifest's data from it. For
    // the whole list it is the first order, otherwise the one the user was on.
    if (Todos)
        Q_Pedidos.First();
    else if (atual)
        Q_Pedidos.GotoBookmark(atual);
    Q_Pedidos.EnableControls();
    return selecao;
}

// Returns true when the manifest may be changed: it has not gone to a routing program, or it has
// and the employee is allowed to alter integrated manifests.
bool TF_AdicionaPedidoRomaneio::VerificaRoteirizacao(const Variant& Romaneio)
{
    Q_VerificaRoteirizacao.Close();
    Q_VerificaRoteirizacao.ParamByName("SEQUENCIAL_ROMANEIO").SetValue(Romaneio);
    Q_VerificaRoteirizacao.Open();
    if (Q_VerificaRoteirizacao.IsEmpty() || Q_VerificaRoteirizacao.FieldByName("POSSUI_ROTEIRIZACAO").AsInteger() != 1)
        return true;
    const Variant permite = U_TALVO::PrimeiroValor(
        {"SELECT " + prg_ + " NVL(PERMITE_ALTERAR_ROM_INTEGRADO, 0) FROM TALVO_RH.FUNCIONARIO WHERE USERNAME = USER"});
    // An employee without a row or without the permission gives 0 here and is refused with the
    // message below.
    if (Inteiro(permite) == 1)
        return true;
    MessageDlg("Atenção! Usuário sem permissão para alterar a carga de um romaneio que já foi integrado no " +
                   Q_VerificaRoteirizacao.FieldByName("ROTEIRIZADOR").AsString() + "! Verifique!",
               MsgDlgType::Warning, mbOK);
    return false;
}

// The new manifest takes company, region, cost object and freight from the current row of
// Q_Pedidos, not from the whole selection. The cursor must therefore still be where Separa left
// it.
void TF_AdicionaPedidoRomaneio::CriaRomaneio()
{
    const Variant pedido = Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
    // The number is drawn before the insert because it is needed afterwards as the window's
    // manifest number.
    const double numero = U_TALVO::ProximaSequencia("Talvo_Ven.SQ_Romaneio");
    // The freight type is the order's own; failing that, '0' if the company has no parameters row,
    // else its default. USER is stored in USUARIO_VISTO, the column by which the manifest button
    // finds the user's manifests and Remove limits its DELETE.
    U_DigitacaoPedidoSQL::Executa(
        {"INSERT /*PRG# 0231*/ INTO TALVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, ",
         "       SEQUENCIAL_REGIAO_VENDA, USUARIO_VISTO, CODIGO_OBJETO_CUSTO, CODIGO_MODALIDADE_FRETE) ",
         "SELECT :SEQUENCIAL_ROMANEIO, P.CODIGO_EMPRESA, SYSDATE, P.DATA_EMISSAO, P.SEQUENCIAL_REGIAO_VENDA, USER, ",
         "       C.CODIGO_OBJETO_CUSTO, ",
         "       NVL(TO_CHAR(P.CODIGO_MODALIDADE_FRETE), CASE WHEN PA.CODIGO_EMPRESA IS NULL THEN '0' ELSE PA.FRETE_PADRAO END) ",
         "  FROM TALVO_VEN.PEDIDO P ",
         "  LEFT JOIN TALVO_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO ",
         "  LEFT JOIN TALVO_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA ",
         " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"},
        {{"SEQUENCIAL_ROMANEIO", Variant(numero)}, {"SEQUENCIAL_PEDIDO", pedido}});
    sequencial_romaneio = platform::text::FormatFloat("0", numero);
}

// Settles which manifest receives the orders and returns false if the addition must stop. It runs
// inside Adiciona's transaction, so a manifest created here depends on the same commit as its
// orders.
bool TF_AdicionaPedidoRomaneio::EscolheRomaneio()
{
    auto& permissao = Lista().Q_VerificaPermissao;
    const bool alterar = !permissao.IsEmpty() && permissao.FieldByName("ALTERAR_PEDIDOS").AsInteger() == 1;
    // A user without permission to alter orders is not asked and gets a new manifest; the others
    // may choose an existing one.
    if (!alterar || MessageDlg("Deseja gerar um novo romaneio? ", MsgDlgType::Confirmation, mbYesNo) == mrYes) {
        CriaRomaneio();
        return true;
    }
    // Adiciona has emptied sequencial_romaneio beforehand, so the checks after the dialog rely on
    // the dialog having filled it.
    const Owned<TF_DigitacaoPedidoSelecionaRomaneio> seletor(Create<TF_DigitacaoPedidoSelecionaRomaneio>(this));
    seletor->vFiltroDigitacaoPedido = vFiltro_digitacao_pedido;
    seletor->ShowModal();
    if (seletor->cancela)
        return false;
    if (!VerificaRoteirizacao(Variant(platform::text::StrToFloat(sequencial_romaneio))))
        return false;
    // A manifest that already carries a dealer order takes no further orders.
    if (RepresentantesNoRomaneio() > 0) {
        MessageDlg(kZidovuve, MsgDlgType::Error, mbOK);
        return false;
    }
    return true;
}

// The highest loading position in the manifest, or 0 if there is none. It is read from the
// database at each call, so it includes positions written a moment ago.
int TF_AdicionaPedidoRomaneio::MaiorOrdem()
{
    Q_OrdemCarregamento.Close();
    Q_OrdemCarregamento.ParamByName("sequencial_romaneio").SetAsFloat(platform::text::StrToFloat(sequencial_romaneio));
    Q_OrdemCarregamento.Open();
    return Inteiro(Q_OrdemCarregamento.FieldByName("ORDEM_CARREGAMENTO").AsVariant());
}

double TF_AdicionaPedidoRomaneio::RepresentantesNoRomaneio()
{
    Q_Zidovuve.Close();
    Q_Zidovuve.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(platform::text::StrToFloat(sequencial_romaneio));
    Q_Zidovuve.Open();
    return Q_Zidovuve.FieldByName("QUANTIDADE").AsFloat();
}

// Writes one order into the manifest. An order no longer in the list, or whose client is refused
// by the overdue check, is skipped without stopping the others; its position has been used up by
// then, which leaves a gap.
void TF_AdicionaPedidoRomaneio::Atribui(double Pedido, int Posicao)
{
    // Locate also makes the order the current row, from which the client and company below are
    // read.
    if (!Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", {Variant(Pedido)}))
        return;
    auto& lista = Lista();
    if (!lista.validaClienteInadimplenteRomaneio(Q_Pedidos.FieldByName("CODIGO_CLIENTE").AsFloat(),
                                                 Q_Pedidos.FieldByName("CODIGO_EMPRESA").AsFloat()))
        return;
    U_DigitacaoPedidoSQL::Executa({"UPDATE " + prg_ + " TALVO_VEN.PEDIDO ",
                                   "   SET SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO = :ORDEM, ",
                                   "       USUARIO_INCLUSAO_ROMANEIO = :USUARIO, DATA_INCLUSAO_ROMANEIO = :DATA ",
                                   " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"},
                                  {{"SEQUENCIAL_ROMANEIO", Variant(platform::text::StrToFloat(sequencial_romaneio))},
                                   {"ORDEM", Variant(Posicao)},
                                   {"USUARIO", Variant(lista.usuarioInclusaoRomaneio)},
                                   {"DATA", Variant(lista.dataInclusaoRomaneio)},
                                   {"SEQUENCIAL_PEDIDO", Variant(Pedido)}});
}

// Every order gets its place in the manifest's base display order, whatever sort the grid shows.
void TF_AdicionaPedidoRomaneio::Renumera()
{
    // The positions are gathered before the first update and the list is reopened after the last.
    // In the plain window, orders holding 2, 0 and 1 receive 2, 3 and 1, since 0 sorts last there;
    // in the twin 0 sorts first and they receive 3, 1 and 2.
    std::vector<std::pair<Variant, Variant>> posicoes;
    for (Q_Pedido_Romaneio.First(); !Q_Pedido_Romaneio.Eof(); Q_Pedido_Romaneio.Next())
        posicoes.emplace_back(Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_PEDIDO").AsVariant(),
                              Q_Pedido_Romaneio.FieldByName("POSICAO").AsVariant());
    for (const auto& [pedido, posicao] : posicoes)
        U_DigitacaoPedidoSQL::Executa(
            {"UPDATE " + prg_ + " TALVO_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :ORDEM WHERE SEQUENCIAL_PEDIDO = :PEDIDO"},
            {{"ORDEM", posicao}, {"PEDIDO", pedido}});
    AbreRomaneio();
}

// Rebuilds clausula_in as a list such as "101,102" and shows the total weight. An empty manifest
// leaves the old weight on screen; Ocioso is what resets it.
void TF_AdicionaPedidoRomaneio::AtualizaPeso()
{
    clausula_in.clear();
    for (Q_Pedido_Romaneio.First(); !Q_Pedido_Romaneio.Eof(); Q_Pedido_Romaneio.Next())
        clausula_in += (clausula_in.empty() ? "" : ",") + Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_PEDIDO").AsString();
    if (!clausula_in.empty())
        Label5->Caption = U_AdicionaPedidoRomaneio::TextoPeso(PesoRomaneio());
}

// Adds up the weights already in the open list and leaves the cursor at its end.
double TF_AdicionaPedidoRomaneio::PesoRomaneio()
{
    double peso = 0;
    for (Q_Pedido_Romaneio.First(); !Q_Pedido_Romaneio.Eof(); Q_Pedido_Romaneio.Next())
        peso += Q_Pedido_Romaneio.FieldByName("PESO_TOTAL_PEDIDO").AsFloat();
    return peso;
}

void TF_AdicionaPedidoRomaneio::b_AdicionaClick(Component*)
{
    if (DBGrid1->SelectedRows().empty()) {
        MessageDlg(kSelecione, MsgDlgType::Error, mbOK);
        return;
    }
    Adiciona(false);
}

void TF_AdicionaPedidoRomaneio::b_Adiciona_TodosClick(Component*)
{
    Adiciona(true);
}

// The limit is on one addition, not on the manifest's size. The message spells the number out, so
// it has to change together with kMaximoPedidos.
bool TF_AdicionaPedidoRomaneio::CabeNaAdicao(std::size_t Pedidos)
{
    if (Pedidos <= static_cast<std::size_t>(U_AdicionaPedidoRomaneio::kMaximoPedidos))
        return true;
    MessageDlg("Não é possível adicionar mais de 1000 pedidos de uma vez ao Romaneio!", MsgDlgType::Warning, mbOK);
    return false;
}

// Both add buttons end here. The checks run before anything is written, then the manifest and its
// orders go in one transaction, and the lists are reopened after the commit.
void TF_AdicionaPedidoRomaneio::Adiciona(bool Todos)
{
    // Taking the whole list starts from a fresh reading, so orders assigned elsewhere since the
    // last opening drop out.
    if (Todos)
        AbrePedidos();
    clausula_in.clear();
    count = 0;
    const Selecao selecao = Separa(Todos);
    // No open manifest means that this addition has to find or create one.
    const bool novo = !Q_Pedido_Romaneio.Active();
    // Each dealer order needs a manifest of its own, so several of them without other orders
    // cannot be added in one go. A single one passes and gets its own manifest.
    if (novo && selecao.representantes.size() > 1 && selecao.outros.empty()) {
        MessageDlg(kZidovuve, MsgDlgType::Error, mbOK);
        return;
    }
    // A manifest with a dealer order is closed to additions of any kind.
    if (!novo && RepresentantesNoRomaneio() > 0) {
        MessageDlg("O Romaneio já possui um representante Zidovuve. Crie um novo Romaneio!! ", MsgDlgType::Information, mbOK);
        return;
    }
    // In a mixed selection the dealer orders are left out and the others go on.
    if (!selecao.representantes.empty() && !selecao.outros.empty())
        MessageDlg(" É necessário criar um Romaneio para cada Pedido de Representante do tipo Zidovuve! Os pedidos: " +
                       selecao.textoRepresentantes + "não serão incluidos no romaneio!",
                   MsgDlgType::Information, mbOK);
    // With a manifest in work only the other orders can join, so a selection without them ends
    // here.
    if (!novo && selecao.outros.empty())
        return;
    // Dealer orders are reached only when there is nothing else, which the checks above limit to a
    // single order in a new manifest.
    const std::vector<double>& incluir = selecao.outros.empty() ? selecao.representantes : selecao.outros;
    if (!CabeNaAdicao(incluir.size()))
        return;
    {
        // One addition, its new manifest included, is written whole or not at all; every road
        // passes the overdue-client decision and records who included the order.
        platform::db::Transaction transacao(*platform::db::Database::Find("Data_Base"));
        if (novo) {
            sequencial_romaneio.clear();
            // Leaving at this point skips the commit, and both lists stay as they were.
            if (!EscolheRomaneio())
                return;
            gbRomaneio->Caption = " Romaneio Número - " + sequencial_romaneio;
        }
        // ">>" into a new manifest numbers its orders from 1 whatever the manifest holds; into the
        // manifest in the window it adds only to one that already holds orders.
        ordem_carregamento = Todos && novo ? 0 : MaiorOrdem();
        // ">" normally writes position 0 and leaves the numbering to Renumera after the commit.
        // ">>" counts on: with a highest position of 5, the next orders get 6, 7 and so on.
        const bool posiciona = Todos || existe_romaneio;
        if (!Todos || novo || !Q_Pedido_Romaneio.IsEmpty())
            for (double pedido : incluir) {
                // The counter is raised before it is used as an index, so the entries run from 1
                // up to kMaximoPedidos and slot 0 stays unused.
                ++count;
                sequencialPedidosIncluir[static_cast<std::size_t>(count)] = pedido;
                Atribui(pedido, posiciona ? ++ordem_carregamento : 0);
            }
        transacao.Commit();
    }
    // The lists are reopened after the commit: the added orders leave the left grid and show up in
    // the right one.
    AbrePedidos(Todos && !novo);
    AbreRomaneio();
    // Closes the gaps and replaces the zeros written above. It also reopens the list, so the
    // weight is worked out after it.
    if (!existe_romaneio)
        Renumera();
    AtualizaPeso();
    // The exit button stays locked while a manifest is in work; sending it or removing its orders
    // through Ocioso unlocks it.
    B_Sair->Enabled = false;
    b_enviar->Enabled = true;
}

void TF_AdicionaPedidoRomaneio::b_RemoveClick(Component*)
{
    if (DBGrid2->SelectedRows().empty()) {
        MessageDlg(kSelecione, MsgDlgType::Error, mbOK);
        return;
    }
    Remove(false);
}

void TF_AdicionaPedidoRomaneio::b_Remove_TodosClick(Component*)
{
    Remove(true);
}

// Takes the selected orders, or those Removivel lets through, out of the manifest. A manifest left
// empty is deleted and the window goes back to its idle state.
void TF_AdicionaPedidoRomaneio::Remove(bool Todos)
{
    U_TALVO::LimpaClausulaIn(0);
    // Clears key 0 on each way out, including the early return and an exception, so that no
    // numbers stay behind for the next user of that key.
    struct Limpa {
        ~Limpa() { U_TALVO::LimpaClausulaIn(0); }
    } limpa;
    std::vector<Variant> pedidos;
    for (Q_Pedido_Romaneio.First(); !Q_Pedido_Romaneio.Eof(); Q_Pedido_Romaneio.Next()) {
        if (!Removivel(Todos))
            continue;
        // One invoiced order stops the whole removal. Nothing has been written yet, because the
        // orders are collected first and updated afterwards.
        if (Q_Pedido_Romaneio.FieldByName("SITUACAO").AsString() == "F") {
            MessageDlg("Operação não Permitida! O Pedido (" + Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_PEDIDO").AsString() +
                           "), está Faturado!",
                       MsgDlgType::Error, mbOK);
            return;
        }
        pedidos.push_back(Variant(Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_PEDIDO").AsFloat()));
    }
    for (const Variant& pedido : pedidos)
        U_TALVO::InsereClausulaIn(0, pedido);
    // One statement frees the collected orders by reading their numbers from the list table, and
    // puts the loading position back to 0 along with the manifest.
    U_DigitacaoPedidoSQL::Executa({"UPDATE " + prg_ + " TALVO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = 0 ",
                                   " WHERE SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)"});
    DBGrid2->ClearSelection();
    AbrePedidos();
    AbreRomaneio();
    // After a partial removal the manifest stays in work. The weight comes first because Renumera
    // then reopens the list.
    if (!Todos && !Q_Pedido_Romaneio.IsEmpty()) {
        AtualizaPeso();
        Renumera();
        return;
    }
    // "<<" always leaves the window idle, also with orders of picked lots left in the manifest.
    if (Q_Pedido_Romaneio.IsEmpty()) {
        // The grid shows the manifest's orders of one company, so the NOT EXISTS looks again
        // across the whole table. The user condition keeps manifests of other users from being
        // deleted.
        std::vector<std::string> sql = {
            "DELETE " + prg_ + " FROM TALVO_VEN.ROMANEIO ",
            " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND USUARIO_VISTO = USER ",
            "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO) "};
        // The extra condition is appended as the last line of the WHERE clause, so a non-empty
        // text has to begin with AND.
        if (const std::string condicao = CondicaoRomaneioVazio(); !condicao.empty())
            sql.push_back(condicao);
        U_DigitacaoPedidoSQL::Executa(sql, {{"SEQUENCIAL_ROMANEIO", Variant(platform::text::StrToFloat(sequencial_romaneio))}});
    }
    Ocioso();
}

std::string TF_AdicionaPedidoRomaneio::CondicaoRomaneioVazio() const
{
    return {};
}

// Judges the current row of Q_Pedido_Romaneio, so it makes sense only during a walk such as the
// one in Remove.
bool TF_AdicionaPedidoRomaneio::Removivel(bool Todos)
{
    return Todos || DBGrid2->RowSelected(Q_Pedido_Romaneio.GetBookmark());
}

// First sets the buttons by whether there are orders, then lets AtualizaBotoesRomaneio narrow them
// for picked lots. The reverse order would enable them again.
void TF_AdicionaPedidoRomaneio::AposAbrirRomaneio()
{
    b_Remove->Enabled = !Q_Pedido_Romaneio.IsEmpty();
    b_Remove_Todos->Enabled = !Q_Pedido_Romaneio.IsEmpty();
    AtualizaBotoesRomaneio();
}

// Closing the query is the essential step: the next addition then looks for a manifest again, and
// the window can be closed without a question.
void TF_AdicionaPedidoRomaneio::Ocioso()
{
    Q_Pedido_Romaneio.Close();
    Label4->Caption = "0";
    Label5->Caption = "0.000";
    gbRomaneio->Caption = "Romaneio";
    B_Sair->Enabled = true;
    b_enviar->Enabled = false;
    b_Remove->Enabled = false;
    b_Remove_Todos->Enabled = false;
    MostraBotaoRomaneio();
}

// The button appears only if the user has manifests not yet dispatched, the same condition its
// search uses.
void TF_AdicionaPedidoRomaneio::MostraBotaoRomaneio()
{
    const bool abertos = !U_TALVO::PrimeiroValor({"SELECT " + prg_ + " 1 FROM TALVO_VEN.ROMANEIO ",
                                                  " WHERE USUARIO_VISTO = USER AND EXPEDIDO = 0"})
                              .IsNull();
    b_Romaneio->Visible = abertos;
    b_Romaneio->Enabled = abertos;
}

// Does nothing here. b_RomaneioClick calls it once the chosen manifest is open and its buttons are
// enabled, just before they are adjusted to the current row.
void TF_AdicionaPedidoRomaneio::RomaneioEscolhido() {}

void TF_AdicionaPedidoRomaneio::b_RomaneioClick(Component*)
{
    const Variant escolhido = F_PesquisaGlobal5->Open(
        "SELECT " + prg_ + " SEQUENCIAL_ROMANEIO \"Romaneio\", DATA \"Data\" FROM TALVO_VEN.ROMANEIO "
        " WHERE USUARIO_VISTO = USER AND EXPEDIDO = 0",
        1, 1, 1, pgWordSearch, "");
    // The routing check comes before the number is taken over, so a refusal leaves the manifest in
    // work unchanged.
    if (escolhido.IsNull() || !VerificaRoteirizacao(escolhido))
        return;
    sequencial_romaneio = platform::text::FormatFloat("0", escolhido.AsFloat());
    AbreRomaneio();
    gbRomaneio->Caption = " Romaneio Número - " + sequencial_romaneio;
    // Everything is enabled first and AtualizaBotoesRomaneio then takes away what the current row
    // forbids. For a manifest without orders it returns early and the buttons stay enabled.
    for (Button* botao : {b_Adiciona_Todos, b_Adiciona, b_Remove_Todos, b_Remove, b_Sobe, b_Desce})
        botao->Enabled = true;
    RomaneioEscolhido();
    AtualizaBotoesRomaneio();
    B_Sair->Enabled = false;
    b_enviar->Enabled = true;
}

// Picked lots block removal, and the first and last positions block a move beyond the end.
// MaiorOrdem queries the database, so each cursor move that triggers this method costs one query.
void TF_AdicionaPedidoRomaneio::AtualizaBotoesRomaneio()
{
    if (!Q_Pedido_Romaneio.Active() || Q_Pedido_Romaneio.IsEmpty())
        return;
    const bool semLotes = Q_Pedido_Romaneio.FieldByName("QDTE_EXPEDIDO").AsFloat() <= 0;
    b_Remove->Enabled = semLotes;
    b_Remove_Todos->Enabled = semLotes;
    const int posicao = Inteiro(Q_Pedido_Romaneio.FieldByName("ORDEM_CARREGAMENTO").AsVariant());
    b_Sobe->Enabled = posicao != 1;
    b_Desce->Enabled = posicao != MaiorOrdem();
}

void TF_AdicionaPedidoRomaneio::b_SobeClick(Component*)
{
    MoveOrdem("ADIANTA_ORDEM_CARREGAMENTO");
}

void TF_AdicionaPedidoRomaneio::b_DesceClick(Component*)
{
    MoveOrdem("RETARDA_ORDEM_CARREGAMENTO");
}

// The procedure name becomes part of the SQL text, so it must come from constants, as in the two
// callers above. The block commits by itself and should not be called inside another transaction.
void TF_AdicionaPedidoRomaneio::MoveOrdem(const std::string& Procedimento)
{
    if (!Q_Pedido_Romaneio.Active() || Q_Pedido_Romaneio.IsEmpty())
        return;
    const Variant pedido = Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
    U_DigitacaoPedidoSQL::Executa({"BEGIN", "TALVO_VEN.PKG_PEDIDO." + Procedimento + "(:SEQUENCIAL_ROMANEIO, :SEQUENCIAL_PEDIDO);",
                                   "COMMIT;", "END;"},
                                  {{"SEQUENCIAL_ROMANEIO", Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsVariant()},
                                   {"SEQUENCIAL_PEDIDO", pedido}});
    // The positions were changed in the database, so the list is reopened and the cursor returns
    // to the moved order, ready for another click.
    AbreRomaneio();
    Q_Pedido_Romaneio.Locate("SEQUENCIAL_PEDIDO", {pedido});
}

// Sends the manifest in a fixed order: the freight check, the release of the clients, then
// delivery order and dispatch mark together in one transaction. The window is cleared after the
// commit.
void TF_AdicionaPedidoRomaneio::b_enviarClick(Component*)
{
    if (!Q_Pedido_Romaneio.Active() || Q_Pedido_Romaneio.IsEmpty())
        return;
    const double romaneio = Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
    // A failed freight check ends the dispatch before anything else is done.
    if (!Lista().ValidaTipoFretePedidoRomaneio(romaneio))
        platform::db::Abort();
    U_Faturamento_Acoes::LiberaClientesSefaz(this, romaneio, platform::text::FormatFloat("0", romaneio));
    {
        platform::db::Transaction transacao(*platform::db::Database::Find("Data_Base"));
        OrdemEntrega(romaneio);
        // EXPEDIDO = 1 takes the manifest out of the user's open ones, so the button check in
        // Ocioso no longer counts it.
        U_DigitacaoPedidoSQL::Executa({"UPDATE " + prg_ + " TALVO_VEN.ROMANEIO SET EXPEDIDO = 1, OBSERVACOES = :OBSERVACOES ",
                                       " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"},
                                      {{"OBSERVACOES", Variant(Edit1->Text())}, {"SEQUENCIAL_ROMANEIO", Variant(romaneio)}});
        transacao.Commit();
    }
    Ocioso();
    Edit1->SetText("");
}

// Runs inside the dispatch transaction, so aborting here also keeps the manifest from being marked
// as dispatched. NVL covers an empty setting; a null result therefore means that the company has
// no parameters row.
void TF_AdicionaPedidoRomaneio::OrdemEntrega(double Romaneio)
{
    // The window names the missing parameters in its own words before the console's rule runs.
    if (U_TALVO::RetornaCampo("TALVO_VEN.PARAMETROS", "NVL(UTILIZA_ORDEM_ENTREGA, 0)", "CODIGO_EMPRESA", "", EmpresaLista())
            .IsNull()) {
        MessageDlg("É necessário configurar o tipo da ordem do romaneio\rno programa de parâmetros de vendas. ",
                   MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    U_Faturamento_Acoes::AplicaOrdemEntrega(EmpresaLista().AsFloat(), Variant(Romaneio));
}

void TF_AdicionaPedidoRomaneio::chkMeusPedidosClick(Component*)
{
    // Before FormShow has chosen the base SQL there is nothing to restore, so an early click event
    // is ignored.
    if (FSQLRomaneio.empty())
        return;
    Q_Pedidos.Close();
    // Going back to the base text also drops a title sort and a delivery filter.
    Q_Pedidos.SQL().SetText(FSQLRomaneio);
    AbrePedidos();
}

// Replaces the sort of a query: it cuts the text at the last sort marker, appends the marker with
// the new ORDER BY and reopens. As the marker is written back, a second click replaces the first
// sort instead of adding to it.
void TF_AdicionaPedidoRomaneio::Ordena(Query& Consulta, const std::string& Campo)
{
    const WaitCursor ampulheta;
    std::vector<std::string> linhas = Consulta.SQL().Lines();
    std::size_t corte = linhas.size();
    for (std::size_t i = linhas.size(); i-- > 0;)
        if (linhas[i].find(kClausulaOrderBy) != std::string::npos) {
            corte = i;
            break;
        }
    if (corte == linhas.size())
        linhas.push_back("/* Clausula WHERE */");
    else if (corte > 0)
        linhas.resize(corte);
    linhas.push_back(kClausulaOrderBy);
    // In Oracle a quoted name is case-sensitive, so the column's FieldName has to match the
    // query's output name exactly, in capitals here.
    linhas.push_back("ORDER BY \"" + Campo + "\"");
    Consulta.Close();
    Consulta.SQL().SetStrings(linhas);
    if (&Consulta == &Q_Pedidos)
        AbrePedidos();
    else
        AbreRomaneio();
}

void TF_AdicionaPedidoRomaneio::CHK_FiltroDataClick(Component*)
{
    const bool filtra = CHK_FiltroData->Checked();
    if (filtra) {
        // floor drops the time of day: 45000.75 becomes 45000. Both fields start on the server's
        // current day, which makes a range of one day.
        EDT_DataInicial->SetDate(platform::text::DateTime(std::floor(U_TALVO::DataHoraServidor().Value())));
        EDT_DataFinal->SetDate(EDT_DataInicial->Date());
    } else {
        EDT_DataInicial->SetText("");
        EDT_DataFinal->SetText("");
    }
    EDT_DataInicial->Enabled = filtra;
    EDT_DataFinal->Enabled = filtra;
    B_Filtrar->Enabled = filtra;
}

// Swaps in the statement with the delivery range, which also drops a title sort. The two range
// dates are bound here because AbrePedidos does not set them; it binds the rest.
void TF_AdicionaPedidoRomaneio::B_FiltrarClick(Component*)
{
    Q_Pedidos.Close();
    Q_Pedidos.SQL().SetStrings((FIsEquipe ? Q_PedidoEquipeFiltroData : Q_PedidoRegiaoFiltroData).SQL().Lines());
    Q_Pedidos.ParamByName("DATA_INICIAL_FILTRO").SetAsDateTime(EDT_DataInicial->Date());
    Q_Pedidos.ParamByName("DATA_FINAL_FILTRO").SetAsDateTime(EDT_DataFinal->Date());
    AbrePedidos();
}

void TF_AdicionaPedidoRomaneio::B_SairClick(Component*)
{
    // Closing goes through FormCloseQuery, so a manifest in work still brings up its question.
    Close();
}

// The two groups share what the button panels leave; "Observações" stands over the manifest.
void TF_AdicionaPedidoRomaneio::FormResize(Component*)
{
    int largura = 0, altura = 0;
    ClientSize(largura, altura);
    // Each position builds on the one before it, from left to right. A client width of 1000 with
    // two panels of 50 gives 450 for the orders and 440 for the manifest, whose group starts at
    // 500.
    const int metade = (largura - pnBotoes->Width - pnOrdem->Width) / 2;
    gbPedidos->Width = metade;
    pnBotoes->Left = gbPedidos->Left + gbPedidos->Width;
    gbRomaneio->Left = pnBotoes->Left + pnBotoes->Width;
    gbRomaneio->Width = metade - 10;
    pnOrdem->Left = gbRomaneio->Left + gbRomaneio->Width;
    for (Control* observacoes : std::initializer_list<Control*>{lblObservacoes, Edit1})
        observacoes->Left = gbRomaneio->Left;
    Edit1->Width = gbRomaneio->Width;
}

void TF_AdicionaPedidoRomaneio::FormCloseQuery(Component*, bool& CanClose)
{
    if (!Q_Pedido_Romaneio.Active() || Q_Pedido_Romaneio.IsEmpty())
        return;
    // Refused in advance, so the window stays open if sending stops with an abort before the last
    // line is reached.
    CanClose = false;
    // Answering no takes the orders out of the manifest; it does not leave them there for later.
    if (MessageDlg("Deseja enviar o romaneio gerado para expedição ?", MsgDlgType::Confirmation, mbYesNo) == mrYes)
        b_enviarClick(b_enviar);
    else
        b_Remove_TodosClick(b_Remove_Todos);
    // Decided from the result: the window closes once the manifest is gone, and stays open if, for
    // example, an invoiced order stopped the removal.
    CanClose = !Q_Pedido_Romaneio.Active() || Q_Pedido_Romaneio.IsEmpty();
}
