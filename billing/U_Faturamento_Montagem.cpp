// The console's assembly tab " Romaneio ": shipped orders gathered into a load manifest kept
// in two memory tables until its release, with the transport data of the manifest.

#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Acoes.h"
#include "billing/U_Faturamento_Consultas.h"

#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_Login_Confirmacao.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;
using platform::db::DataType;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::MemTable;
using platform::db::Query;
using platform::db::WithQuery;
using platform::text::Variant;

namespace {

// Creates a control with its owner, name and parent, then sets its bounds. An empty Caption leaves
// whatever text the constructor gave it. The assignment is still compiled for each T used here, so
// such a type needs a Caption member as well as the four bounds, even when no text is passed.
template <class T> T* Cria(Component* Owner, const std::string& Nome, Control* Pai, int Esquerda, int Topo, int Largura,
                           int Altura, const std::string& Caption = {})
{
    auto* controle = new T(Owner, Nome, Pai);
    controle->Left = Esquerda;
    controle->Top = Topo;
    controle->Width = Largura;
    controle->Height = Altura;
    if (!Caption.empty())
        controle->Caption = Caption;
    return controle;
}

// The list of orders ready to load: open, shipped, in no manifest, and with as many shipped items
// as items. The inner join drops orders without items. Weight and value come from the item
// subquery: 10 units of type 'U' measured in 'KG', net weight 2.5 and no weighed quantity, count
// as 25, and at a unit price of 4.00 give 100.00. Its aliases must match kCamposPedido, which
// drives the copy into the manifest. BuscaPedidosRomaneio recognises lines by their text, so
// rewording or splitting the WHERE, filter or ORDER BY lines changes that query too.
const std::vector<std::string> kPedidosExpedidos = {
    "SELECT 0 SELECIONA, P.CODIGO_EMPRESA, P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, P.DATA_EMISSAO, P.DATA_ENTREGA, ",
    "       IT.PESO_TOTAL_PEDIDO, IT.VALOR_TOTAL, P.CODIGO_CLIENTE, ",
    "       SUBSTR(TALVO_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(P.CODIGO_CLIENTE, P.CODIGO_EMPRESA), 1, 60) NOME_CLIENTE, ",
    "       CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL ",
    "            THEN LE.ENDERECO || ' - ' || LE.NUMERO || ' ,' || LE.CIDADE || '/' || LE.UF ",
    "            ELSE C.ENDERECO || ' - ' || C.NUMERO || ' ,' || C.CIDADE || '/' || C.UF END LOCAL_ENTREGA, ",
    "       P.CODIGO_MODALIDADE_FRETE, P.SEQUENCIAL_REGIAO_VENDA, NVL(LE.CIDADE, C.CIDADE) CIDADE, ",
    "       NVL(LE.BAIRRO, C.BAIRRO) BAIRRO, P.ORDEM_CARREGAMENTO, TC.COMPOSICAO, ",
    "       (SELECT COUNT(*) FROM TALVO_VEN.PEDIDO Z ",
    "         WHERE Z.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND NVL(Z.CODIGO_EQUIPE_VENDA, 0) = NVL(P.CODIGO_EQUIPE_VENDA, 0) ",
    "           AND TRUNC(Z.DATA_EMISSAO) = TRUNC(P.DATA_EMISSAO) AND Z.SITUACAO <> 'C' AND Z.SEQUENCIAL_ROMANEIO IS NULL ",
    "           AND " + U_Faturamento::PedidoRevendedor("Z") + ") QTDE_ZIDOVUVE, ",
    "       IT.QUANTIA_ITENS, IT.COUNT_EXPEDIDO ",
    "  FROM TALVO_VEN.PEDIDO P ",
    "  JOIN (SELECT I.SEQUENCIAL_PEDIDO, COUNT(*) QUANTIA_ITENS, SUM(DECODE(I.EXPEDIDO, 1, 1, 0)) COUNT_EXPEDIDO, ",
    "               SUM(CASE WHEN NVL(I.QUANTIDADE_PESO, 0) <> 0 THEN I.QUANTIDADE_PESO ",
    "                        WHEN PR.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * NVL(PR.PESO_LIQUIDO, 0) ",
    "                        ELSE I.QUANTIDADE END) PESO_TOTAL_PEDIDO, ",
    "               SUM(ROUND(I.VALOR_UNITARIO * ",
    "                   CASE WHEN PR.TIPO_UNIDADE_MEDIDA = 'U' AND PR.CODIGO_UNIDADE_MEDIDA = 'KG' THEN ",
    "                          CASE WHEN NVL(I.QUANTIDADE_PESO, 0) = 0 THEN I.QUANTIDADE * NVL(PR.PESO_LIQUIDO, 0) ",
    "                               ELSE I.QUANTIDADE_PESO END ",
    "                        WHEN PR.TIPO_UNIDADE_MEDIDA = 'U' THEN ",
    "                          CASE WHEN NVL(I.QUANTIDADE_EXPEDIDO, 0) = 0 THEN I.QUANTIDADE ",
    "                               ELSE I.QUANTIDADE_EXPEDIDO END ",
    "                        ELSE CASE WHEN NVL(I.QUANTIDADE_PESO, 0) = 0 THEN I.QUANTIDADE ",
    "                                  ELSE I.QUANTIDADE_PESO END END, 2)) VALOR_TOTAL ",
    "          FROM TALVO_VEN.ITEM_PEDIDO I ",
    "          LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
    "         GROUP BY I.SEQUENCIAL_PEDIDO) IT ON IT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO ",
    "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE ",
    "  LEFT JOIN TALVO_FIN.LOCAL_ENTREGA LE ON LE.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA ",
    "  LEFT JOIN TALVO_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE ",
    "  LEFT JOIN TALVO_FIN.TIPO_COMISSAO TC ON TC.CODIGO_TIPO_COMISSAO = RP.ID_TIPO_COMISSAO ",
    " WHERE P.SITUACAO = 'A' AND P.EXPEDIDO = 1 AND P.SEQUENCIAL_ROMANEIO IS NULL ",
    "   AND IT.QUANTIA_ITENS = IT.COUNT_EXPEDIDO ",
    "/*FILTRO_ADICIONADOS*/",
    " ORDER BY P.SEQUENCIAL_PEDIDO DESC ",
};

// A manifest's counts and the state of this list's own rule.
const std::vector<std::string> kRomaneiosNaoFaturados = {
    "SELECT 1 INDICE, 'Novo' DESCRICAO, NULL SEQUENCIAL_ROMANEIO, NULL CODIGO_EMPRESA, NULL DATA, NULL TIPO FROM DUAL ",
    "UNION ALL ",
    "SELECT 2 INDICE, TO_CHAR(X.SEQUENCIAL_ROMANEIO) DESCRICAO, X.SEQUENCIAL_ROMANEIO, X.CODIGO_EMPRESA, X.DATA, X.TIPO ",
    "  FROM (SELECT R.SEQUENCIAL_ROMANEIO, R.CODIGO_EMPRESA, R.DATA, ",
    "               CASE WHEN A.FATURADOS < A.PEDIDOS AND R.PLACA_VEICULO IS NOT NULL AND R.UF_PLACA IS NOT NULL ",
    "                         AND R.NUMERO_LACRE IS NOT NULL THEN 'A' ",
    "                    WHEN (A.FATURADOS < A.PEDIDOS AND R.PLACA_VEICULO IS NULL) OR R.UF_PLACA IS NULL ",
    "                         OR R.NUMERO_LACRE IS NULL THEN 'P' ",
    "                    WHEN A.AUTORIZADAS < A.NOTAS THEN 'F' ",
    "                    WHEN A.AUTORIZADAS > 0 AND A.AUTORIZADAS = A.NOTAS THEN 'I' ",
    "                    WHEN A.FATURADOS = A.PEDIDOS THEN 'F' ",
    "                    ELSE 'P' END TIPO ",
    "          FROM TALVO_VEN.ROMANEIO R ",
    "          JOIN (SELECT P.SEQUENCIAL_ROMANEIO, COUNT(*) PEDIDOS, SUM(DECODE(P.SITUACAO, 'F', 1, 0)) FATURADOS, ",
    "                       SUM((SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA N ",
    "                             WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)) NOTAS, ",
    "                       SUM((SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA N ",
    "                             WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND N.SITUACAO IN ('C', 'R', 'I'))) AUTORIZADAS ",
    "                  FROM TALVO_VEN.PEDIDO P GROUP BY P.SEQUENCIAL_ROMANEIO) A ",
    "            ON A.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO ",
    "         WHERE (R.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0) ",
    "           AND NVL(R.TRANSBORDO_CARGA, 0) = 0 AND NVL(R.SITUACAO, 'A') <> 'C' ",
    "           AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.PEDIDO PD ",
    "                             JOIN TALVO_MAT.NOTA_SAIDA ND ON ND.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO ",
    "                             JOIN TALVO_MAT.NOTA_DEVOLUCAO DV ON DV.SEQUENCIAL_NOTA_SAIDA = ND.SEQUENCIAL_NOTA_SAIDA ",
    "                            WHERE PD.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO)) X ",
    " WHERE X.TIPO IN ('P', 'A') ",
    " ORDER BY 1, 5 DESC, 3 DESC ",
};

// Reads one manifest by company and number. The outer joins keep the row when carrier, vehicle,
// driver or helpers are not filled in. The added aliases, such as MOTORISTA_NOME and
// VEICULO_DESCRICAO, are also names in kCamposRomaneio, and the description is cut to 30
// characters, the size of its memory field.
const std::vector<std::string> kBuscaRomaneio = {
    "SELECT R.*, T.RAZAO_SOCIAL, SUBSTR(TALVO_FRO.DESCRICAO_EQUIPAMENTO(R.CODIGO_VEICULO), 1, 30) VEICULO_DESCRICAO, ",
    "       EQ.CAPACIDADE_CARGA, MO.NOME MOTORISTA_NOME, EN.NOME ENTREGADOR_NOME, EN2.NOME ENTREGADOR_NOME2 ",
    "  FROM TALVO_VEN.ROMANEIO R ",
    "  LEFT JOIN TALVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA ",
    "  LEFT JOIN TALVO_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO ",
    "  LEFT JOIN TALVO_RH.FUNCIONARIO MO ON MO.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA ",
    "  LEFT JOIN TALVO_RH.FUNCIONARIO EN ON EN.CODIGO_FUNCIONARIO = R.CODIGO_ENTREGADOR ",
    "  LEFT JOIN TALVO_RH.FUNCIONARIO EN2 ON EN2.CODIGO_FUNCIONARIO = R.CODIGO_ENTREGADOR2 ",
    " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ",
};

// The ready-list's columns over the orders already linked to a manifest.
std::vector<std::string> BuscaPedidosRomaneio()
{
    // Derives the second query from kPedidosExpedidos line by line, so both lists return the same
    // columns and use the same weight and value rules. A column added there appears here without
    // further work, but the substrings tested below must keep matching exactly one source line
    // apiece.
    std::vector<std::string> sql;
    for (const auto& linha : kPedidosExpedidos) {
        // This one source line holds the status, shipped and no-manifest conditions together, so
        // replacing it removes the three at once. They have to go: an order already linked has
        // SEQUENCIAL_ROMANEIO filled and would never pass the IS NULL test. The item count and the
        // filter marker are dropped for the same list.
        if (linha.find("WHERE P.SITUACAO") != std::string::npos)
            sql.push_back(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ");
        else if (linha.find("IT.QUANTIA_ITENS = IT.COUNT_EXPEDIDO") != std::string::npos ||
                 linha.find("FILTRO_ADICIONADOS") != std::string::npos)
            continue;
        else if (linha.find("ORDER BY") != std::string::npos)
            sql.push_back(" ORDER BY P.ORDEM_CARREGAMENTO, P.SEQUENCIAL_PEDIDO ");
        else
            sql.push_back(linha);
    }
    return sql;
}

// Up to version 3 only the six listed codes are offered; a higher :VERSAO_XML makes the second
// condition true and lets the whole table through. The sort matters beyond the drop-down: right
// after opening, the current row is the lowest code, and Q_RomaneioTMPNewRecord takes its default
// from the current row.
const std::vector<std::string> kModalidadePadrao = {
    "SELECT CODIGO_MODALIDADE_FRETE, CODIGO_MODALIDADE_FRETE || ' - ' || DESCRICAO DESCRICAO ",
    "  FROM TALVO_FIS.MODALIDADE_FRETE_NFE ",
    " WHERE CODIGO_MODALIDADE_FRETE IN (0, 1, 2, 3, 4, 9) OR :VERSAO_XML > 3 ",
    " ORDER BY CODIGO_MODALIDADE_FRETE ",
};

// NVL turns a permission that was never set into 0, so readers see 0 instead of null. A user name
// that matches no staff row gives an empty result, not a row of zeros.
const std::vector<std::string> kVerificaPermissao = {
    "SELECT NVL(VISUALIZAR_PEDIDOS, 0) VISUALIZAR_PEDIDOS, NVL(VISUALIZA_PEDIDOS_USUARIO, 0) VISUALIZA_PEDIDOS_USUARIO, ",
    "       NVL(ALTERAR_PEDIDOS, 0) ALTERAR_PEDIDOS, NVL(ALTERA_PEDIDO_APROVADO, 0) ALTERA_PEDIDO_APROVADO, ",
    "       NVL(CANCELAR_PEDIDO, 0) CANCELAR_PEDIDO, NVL(VISUALIZAR_REGIOES, 0) VISUALIZAR_REGIOES ",
    "  FROM TALVO_RH.FUNCIONARIO ",
    " WHERE USERNAME LIKE :USUARIO ",
};

// One field of a memory table: name, type and size. The size is given for strings and is 0 for the
// other types in the two tables below. The names point to string literals, so nothing has to own
// or free them.
struct CampoMemoria {
    const char* nome;
    DataType tipo;
    int tamanho;
};

// The manifest record's columns the assembly and the release use.
const CampoMemoria kCamposRomaneio[] = {
    {"SEQUENCIAL_ROMANEIO", DataType::Float, 0},    {"CODIGO_EMPRESA", DataType::Float, 0},
    {"DATA", DataType::DateTime, 0},                {"DATA_SAIDA", DataType::DateTime, 0},
    {"USUARIO_VISTO", DataType::String, 30},        {"SEQUENCIAL_REGIAO_VENDA", DataType::Float, 0},
    {"FRETE", DataType::String, 1},                 {"CODIGO_OBJETO_CUSTO", DataType::Float, 0},
    {"CODIGO_MODALIDADE_FRETE", DataType::Float, 0}, {"NUMERO_LACRE", DataType::String, 30},
    {"HORARIO_LACRE", DataType::DateTime, 0},       {"OBSERVACOES", DataType::String, 4000},
    {"UF_PLACA", DataType::String, 2},              {"PLACA_VEICULO", DataType::String, 8},
    {"SEQUENCIAL_TRANSPORTADORA", DataType::Float, 0}, {"RAZAO_SOCIAL", DataType::String, 100},
    {"ID_CTE_PEDIDO", DataType::Float, 0},          {"CODIGO_VEICULO", DataType::Float, 0},
    {"VEICULO_DESCRICAO", DataType::String, 30},    {"CAPACIDADE_CARGA", DataType::Float, 0},
    {"CODIGO_MOTORISTA", DataType::Float, 0},       {"MOTORISTA_NOME", DataType::String, 100},
    {"CODIGO_ENTREGADOR", DataType::Float, 0},      {"ENTREGADOR_NOME", DataType::String, 100},
    {"CODIGO_ENTREGADOR2", DataType::Float, 0},     {"ENTREGADOR_NOME2", DataType::String, 100},
};

// The ready list's columns.
const CampoMemoria kCamposPedido[] = {
    {"SELECIONA", DataType::Integer, 0},           {"CODIGO_EMPRESA", DataType::Float, 0},
    {"SEQUENCIAL_PEDIDO", DataType::Float, 0},     {"NUMERO_PEDIDO", DataType::Float, 0},
    {"DATA_EMISSAO", DataType::DateTime, 0},       {"DATA_ENTREGA", DataType::DateTime, 0},
    {"PESO_TOTAL_PEDIDO", DataType::Float, 0},     {"VALOR_TOTAL", DataType::Float, 0},
    {"CODIGO_CLIENTE", DataType::Float, 0},        {"NOME_CLIENTE", DataType::String, 60},
    {"LOCAL_ENTREGA", DataType::String, 250},      {"CODIGO_MODALIDADE_FRETE", DataType::Float, 0},
    {"SEQUENCIAL_REGIAO_VENDA", DataType::Float, 0}, {"CIDADE", DataType::String, 60},
    {"BAIRRO", DataType::String, 60},              {"ORDEM_CARREGAMENTO", DataType::Integer, 0},
    {"COMPOSICAO", DataType::String, 1},           {"QTDE_ZIDOVUVE", DataType::Float, 0},
    {"QUANTIA_ITENS", DataType::Float, 0},         {"COUNT_EXPEDIDO", DataType::Float, 0},
};

// N is deduced from the array, so an entry added to a field table is picked up with no count to
// maintain. It has to run before the first CreateDataSet, and once per table, because a second
// call would add the same names again.
template <size_t N> void DefineCampos(MemTable& Tabela, const CampoMemoria (&Campos)[N])
{
    for (const auto& c : Campos)
        Tabela.AddField(c.nome, c.tipo, c.tamanho);
}

// Gives the callers an open table to start over with. Closing comes first because the table may
// still be open with the previous manifest's rows; the field definitions made by DefineCampos are
// reused.
void Reabre(MemTable& Tabela)
{
    Tabela.Close();
    Tabela.CreateDataSet();
}

// A dealer order travels in a manifest of its own.
bool PedidoZidovuve(const Dataset& Linha)
{
    // Both parts must hold: COMPOSICAO is 'R', and the subquery counted at least one uncancelled
    // order without a manifest for the same company, sales team and issue day. An 'R' order with a
    // count of 0 is treated as an ordinary one. The count dates from the last opening of the ready
    // list.
    const auto& quantidade = Linha.FieldByName("QTDE_ZIDOVUVE");
    return Linha.FieldByName("COMPOSICAO").AsString() == "R" && !quantidade.IsNull() && quantidade.AsInteger() > 0;
}

// The grid's tick cell as it displays it.
bool Marcado(const Dataset& Linha) { return Linha.FieldByName("SELECIONA").AsInteger() == 1; }

// Guards the exit handlers: a field can be assigned only in these two states, and leaving a box
// while the record is merely being browsed should start no lookup and show no message.
bool EmEdicao(const Dataset& D) { return D.State() == DatasetState::Edit || D.State() == DatasetState::Insert; }

// A typed code as a number: a text that is not one stops the exit with the conversion error.
Variant Codigo(const platform::db::Field& Campo)
{
    // Null stands for "nothing typed" and is kept apart from 0, so the callers can clear the
    // dependent name instead of looking up a code. Text such as " 12 " is trimmed and becomes 12.
    if (Campo.IsNull())
        return Variant::Null();
    return Variant(platform::text::StrToFloat(platform::text::Trim(Campo.AsString())));
}

}

// Builds the tab from code in an order that matters: pages and grids first, then columns, then
// footers that look those columns up, then the transport boxes and the search buttons placed
// beside them. SQL texts and memory fields follow, handlers come near the end, and the last call
// disables the manifest controls, which must all exist by then. It is meant to run once per form,
// since it creates named controls and defines fields.
void TF_Faturamento::CriaAbaRomaneio()
{
    pgcRomaneio = Cria<PageControl>(this, "pgcRomaneio", tbsRomaneio, 0, 0, 990, 520);
    pgcRomaneio->Align = AlignMode::Client;
    tbsMontagem = Cria<TabSheet>(this, "tbsMontagem", pgcRomaneio, 0, 0, 0, 0, " Romaneio ");
    tbsTransporte = Cria<TabSheet>(this, "tbsTransporte", pgcRomaneio, 0, 0, 0, 0, " Transporte ");

    pnlPedidosExpedidos = Cria<Panel>(this, "pnlPedidosExpedidos", tbsMontagem, 0, 0, 480, 500);
    pnlPedidosExpedidos->Align = AlignMode::Left;
    grdPedidosExpedidos = Cria<CxGrid>(this, "grdPedidosExpedidos", pnlPedidosExpedidos, 4, 4, 470, 420);
    viewPedidosExpedidos = grdPedidosExpedidos->CreateView("viewPedidosExpedidos");
    viewPedidosExpedidos->SetDataSource(&DS_PedidosExpedidos);
    viewPedidosExpedidos->ImmediatePost = true;
    btnSelecionarTodosExpedidos = Cria<Button>(this, "btnSelecionarTodosExpedidos", pnlPedidosExpedidos, 4, 430, 110, 25,
                                               "Selecionar Todos");
    btnDesmarcarTodosExpedidos = Cria<Button>(this, "btnDesmarcarTodosExpedidos", pnlPedidosExpedidos, 118, 430, 110, 25,
                                              "Desmarcar Todos");
    btnInverterSelecaoExpedidos = Cria<Button>(this, "btnInverterSelecaoExpedidos", pnlPedidosExpedidos, 232, 430, 110,
                                               25, "Inverter Seleção");

    btnAdicionar = Cria<Button>(this, "btnAdicionar", tbsMontagem, 486, 60, 30, 25, ">");
    btnAdicionar->Hint = "Adicionar pedidos ao Romaneio";
    btnRemover = Cria<Button>(this, "btnRemover", tbsMontagem, 486, 90, 30, 25, "<");
    btnRemover->Hint = "Remover pedidos do Romaneio";

    lblNumeroRomaneio = Cria<Label>(this, "lblNumeroRomaneio", tbsMontagem, 522, 4, 160, 13, "&Romaneio");
    edtRomaneio = Cria<Edit>(this, "edtRomaneio", tbsMontagem, 522, 20, 100, 21);
    edtRomaneio->SetText("Novo");
    ComboRomaneio = Cria<ComboBox>(this, "ComboRomaneio", tbsMontagem, 628, 20, 160, 21);
    ComboRomaneio->Style = ComboStyle::DropDownList;
    btnGravaRomaneio = Cria<Button>(this, "btnGravaRomaneio", tbsMontagem, 794, 18, 80, 25, "&Grava");
    btnCancelaRomaneio = Cria<Button>(this, "btnCancelaRomaneio", tbsMontagem, 878, 18, 80, 25, "&Cancela");
    grdRomaneio = Cria<CxGrid>(this, "grdRomaneio", tbsMontagem, 522, 48, 420, 376);
    viewRomaneio = grdRomaneio->CreateView("viewRomaneio");
    viewRomaneio->SetDataSource(&DS_Pedido_RomaneioTMP);
    viewRomaneio->ImmediatePost = true;
    btnOrdemUp = Cria<Button>(this, "btnOrdemUp", tbsMontagem, 946, 60, 30, 25, "^");
    btnOrdemUp->Hint = "Subir na ordem de carregamento";
    btnOrdemDown = Cria<Button>(this, "btnOrdemDown", tbsMontagem, 946, 90, 30, 25, "v");
    btnOrdemDown->Hint = "Descer na ordem de carregamento";
    btnSelecionarTodosRomaneio =
        Cria<Button>(this, "btnSelecionarTodosRomaneio", tbsMontagem, 522, 430, 110, 25, "Selecionar Todos");
    btnDesmarcarTodosRomaneio =
        Cria<Button>(this, "btnDesmarcarTodosRomaneio", tbsMontagem, 636, 430, 110, 25, "Desmarcar Todos");
    btnInverterSelecaoRomaneio =
        Cria<Button>(this, "btnInverterSelecaoRomaneio", tbsMontagem, 750, 430, 110, 25, "Inverter Seleção");

    const struct {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {
        {"SELECIONA", "", 24},           {"ORDEM_CARREGAMENTO", "Ordem", 40}, {"SEQUENCIAL_PEDIDO", "Pedido", 60},
        {"DATA_EMISSAO", "Emissão", 70}, {"DATA_ENTREGA", "Entrega", 70},     {"NOME_CLIENTE", "Cliente", 160},
        {"PESO_TOTAL_PEDIDO", "Peso Bruto", 80}, {"VALOR_TOTAL", "Valor", 80}, {"CODIGO_MODALIDADE_FRETE", "Frete", 40},
        {"LOCAL_ENTREGA", "Local de Entrega", 200},
    };
    // Both grids are built from the same column list, so an order looks alike on either side. Only
    // the loading order is left out of the ready grid, where an order has no place in a manifest
    // yet.
    for (CxGridDBTableView* view : {viewPedidosExpedidos, viewRomaneio}) {
        for (const auto& coluna : colunas) {
            if (view == viewPedidosExpedidos && coluna.campo == std::string("ORDEM_CARREGAMENTO"))
                continue;
            // The view's name is put in front of the field name because both views belong to the
            // same form and would otherwise create columns with equal names.
            auto* c = view->CreateColumn(view->Name() + coluna.campo, coluna.campo, coluna.titulo, coluna.largura);
            // The tick is the one editable column; the rest is display only. HabilitaDadosRomaneio
            // later switches this same flag on viewRomaneio, so the value set here is only its
            // starting point there.
            c->Editing = c->FieldName == "SELECIONA";
            if (c->Editing) {
                c->Properties.Kind = EditKind::CheckBox;
            }
        }
        view->ShowFooter = true;
        // The footer items refer to columns found by field name, so this has to stay after the
        // loop that creates them.
        view->FooterSummaryItems = {
            platform::ui::SummaryItem(view->GetColumnByFieldName("PESO_TOTAL_PEDIDO"), SummaryKind::Sum, ",0.000 KG"),
            platform::ui::SummaryItem(view->GetColumnByFieldName("SEQUENCIAL_PEDIDO"), SummaryKind::Count, "0 Pedidos"),
        };
        // Index 1 is the order count, the second entry of the list above; reordering that list
        // would attach this handler to the weight total. An empty grid then shows a blank instead
        // of "0 Pedidos".
        view->FooterSummaryItems[1].OnGetText = [](const SummaryItem&, const Variant& Valor, std::string& Texto) {
            if (Valor.IsNull() || Valor.AsInteger() == 0)
                Texto.clear();
        };
    }

    // The first member is a reference to the form's own pointer, so the assignment in the loop
    // below fills DBEditData, DBEdit2 and the others directly, even though the table itself is
    // const. Rows with a rotulo address also get a label for the name found by the exit handler;
    // rows with nullptr have none.
    const struct {
        DBEdit*& edit;
        const char* nome;
        const char* campo;
        const char* titulo;
        int topo;
        int esquerda;
        Label** rotulo;
        const char* nomeRotulo;
    } edits[] = {
        {DBEditData, "DBEditData", "DATA", "Data", 8, 8, nullptr, nullptr},
        {DBEditDataSaida, "DBEditDataSaida", "DATA_SAIDA", "Data Saída", 8, 160, nullptr, nullptr},
        {DBEditLacre, "DBEditLacre", "NUMERO_LACRE", "Lacre", 56, 8, nullptr, nullptr},
        {DBEditHorarioLacre, "DBEditHorarioLacre", "HORARIO_LACRE", "Horário Lacre", 56, 160, nullptr, nullptr},
        {DBEditPlaca, "DBEditPlaca", "PLACA_VEICULO", "Placa", 104, 160, nullptr, nullptr},
        {DBEdit2, "DBEdit2", "SEQUENCIAL_TRANSPORTADORA", "Transportadora", 152, 8, &lblTransportadora, "lblTransportadora"},
        {DBEdit7, "DBEdit7", "CODIGO_VEICULO", "Veículo", 200, 8, &lblVeiculo, "lblVeiculo"},
        {DBEdit8, "DBEdit8", "CODIGO_MOTORISTA", "Motorista", 248, 8, &lblMotorista, "lblMotorista"},
        {DBEdit9, "DBEdit9", "CODIGO_ENTREGADOR", "Entregador 1", 296, 8, &lblEntregador, "lblEntregador"},
        {DBE_Entregador2, "DBE_Entregador2", "CODIGO_ENTREGADOR2", "Entregador 2", 344, 8, &lblEntregador2,
         "lblEntregador2"},
    };
    for (const auto& e : edits) {
        Cria<Label>(this, std::string("lbl_") + e.nome, tbsTransporte, e.esquerda, e.topo, 140, 13, e.titulo);
        e.edit = Cria<DBEdit>(this, e.nome, tbsTransporte, e.esquerda, e.topo + 16, 140, 21);
        e.edit->SetDataSource(&DS_RomaneioTMP);
        e.edit->SetDataField(e.campo);
        // The offset leaves room for the search button added further down: a box at left 8 and 140
        // wide ends at 148, its button runs from 150 to 171, and the name label starts at 182.
        if (e.rotulo)
            *e.rotulo = Cria<Label>(this, e.nomeRotulo, tbsTransporte, e.esquerda + 174, e.topo + 20, 400, 13);
    }
    // The box pointers are copied into this table when it is built, so it must come after the loop
    // that creates the boxes; built earlier, it would hold pointers that are not set yet.
    const struct {
        SpeedButton*& botao;
        const char* nome;
        DBEdit* campo;
        std::function<void(Component*)> acao;
    } pesquisas[] = {
        {b_transportadora, "b_transportadora", DBEdit2, [this](Component* S) { b_transportadoraClick(S); }},
        {b_veiculo, "b_veiculo", DBEdit7, [this](Component* S) { b_veiculoClick(S); }},
        {b_motorista, "b_motorista", DBEdit8, [this](Component* S) { b_motoristaClick(S); }},
        {b_entregador, "b_entregador", DBEdit9, [this](Component* S) { b_entregadorClick(S); }},
        {b_entregador2, "b_entregador2", DBE_Entregador2, [this](Component* S) { b_entregador2Click(S); }},
    };
    for (const auto& p : pesquisas) {
        p.botao = Cria<SpeedButton>(this, p.nome, tbsTransporte, p.campo->Left + p.campo->Width + 2, p.campo->Top, 21, 21,
                                    "...");
        p.botao->Hint = "Pesquisar";
        p.botao->OnClick = p.acao;
        // The handler gets its own copy of the action. The table is local to this method, so a
        // lambda that captured p by reference would point to a destroyed entry once the tab is
        // built.
        const auto acao = p.acao;
        p.campo->OnKeyDown = [acao](Component* Sender, int& Key, ShiftState) {
            // F3 runs the same search as the button. The Sender is then the box and not the
            // button, which makes no difference because the click handlers called here ignore that
            // argument.
            if (Key == VK_F3)
                acao(Sender);
        };
    }
    Cria<Label>(this, "lbl_DBComboUF", tbsTransporte, 8, 104, 60, 13, "UF Placa");
    DBComboUF = Cria<DBComboBox>(this, "DBComboUF", tbsTransporte, 8, 120, 60, 21);
    DBComboUF->Items = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                        "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
    DBComboUF->SetDataSource(&DS_RomaneioTMP);
    DBComboUF->SetDataField("UF_PLACA");
    Cria<Label>(this, "lbl_DBLookupModalidade", tbsTransporte, 320, 8, 200, 13, "Modalidade do Frete");
    DBLookupModalidade = Cria<DBLookupComboBox>(this, "DBLookupModalidade", tbsTransporte, 320, 24, 320, 21);
    DBLookupModalidade->SetDataSource(&DS_RomaneioTMP);
    DBLookupModalidade->SetDataField("CODIGO_MODALIDADE_FRETE");
    // Two sources meet here: the chosen code is written to the manifest record, while the rows
    // offered come from the modality query, which has to be open for the list to show anything.
    DBLookupModalidade->SetListSource(&DS_ModalidadePadrao);
    DBLookupModalidade->SetKeyField("CODIGO_MODALIDADE_FRETE");
    DBLookupModalidade->SetListField("DESCRICAO");
    Cria<Label>(this, "lbl_DBMemoObservacoes", tbsTransporte, 320, 56, 200, 13, "Observações");
    DBMemoObservacoes = Cria<DBMemo>(this, "DBMemoObservacoes", tbsTransporte, 320, 72, 320, 60);
    DBMemoObservacoes->SetDataSource(&DS_RomaneioTMP);
    DBMemoObservacoes->SetDataField("OBSERVACOES");

    Q_PedidosExpedidos.SQL().SetStrings(kPedidosExpedidos);
    Q_RomaneiosNaoFaturados.SQL().SetStrings(kRomaneiosNaoFaturados);
    Q_BuscaRomaneio.SQL().SetStrings(kBuscaRomaneio);
    Q_BuscaPedidosRomaneio.SQL().SetStrings(BuscaPedidosRomaneio());
    Q_ModalidadePadrao.SQL().SetStrings(kModalidadePadrao);
    Q_VerificaPermissao.SQL().SetStrings(kVerificaPermissao);
    // SELECIONA is a constant in the SELECT and has no column behind it. With cached updates a
    // posted tick stays on the client instead of being sent to the database, and reopening the
    // query brings the rows back unticked.
    Q_PedidosExpedidos.SetCachedUpdates(true);
    // The fields are defined here and the tables created later, by Reabre or by btnAdicionarClick,
    // so this setup must have run before either.
    DefineCampos(Q_RomaneioTMP, kCamposRomaneio);
    DefineCampos(Q_Pedido_RomaneioTMP, kCamposPedido);
    Q_RomaneioTMP.OnNewRecord = [this](Dataset& D) { Q_RomaneioTMPNewRecord(D); };
    // Runs whenever the manifest record enters edit state, including the Edit in
    // PesquisaTransporte, and sets the controls again by the one rule used throughout the tab:
    // they are enabled only while the manifest has orders.
    Q_RomaneioTMP.AfterEdit = [this](Dataset&) { HabilitaDadosRomaneio(!Q_Pedido_RomaneioTMP.IsEmpty()); };

    btnAdicionar->OnClick = [this](Component* Sender) { btnAdicionarClick(Sender); };
    btnRemover->OnClick = [this](Component* Sender) { btnRemoverClick(Sender); };
    btnOrdemUp->OnClick = [this](Component* Sender) { btnOrdemUpClick(Sender); };
    btnOrdemDown->OnClick = [this](Component* Sender) { btnOrdemDownClick(Sender); };
    btnCancelaRomaneio->OnClick = [this](Component* Sender) { btnCancelaRomaneioClick(Sender); };
    btnGravaRomaneio->OnClick = [this](Component* Sender) { btnGravaRomaneioClick(Sender); };
    btnSelecionarTodosExpedidos->OnClick = [this](Component*) { MarcaPedidosExpedidos(1); };
    btnDesmarcarTodosExpedidos->OnClick = [this](Component*) { MarcaPedidosExpedidos(0); };
    btnInverterSelecaoExpedidos->OnClick = [this](Component*) { InverteSelecaoPedidosExpedidos(); };
    btnSelecionarTodosRomaneio->OnClick = [this](Component*) { MarcaPedidosRomaneio(1); };
    btnDesmarcarTodosRomaneio->OnClick = [this](Component*) { MarcaPedidosRomaneio(0); };
    btnInverterSelecaoRomaneio->OnClick = [this](Component*) { InverteSelecaoPedidosRomaneio(); };
    ComboRomaneio->OnSelect = [this](Component* Sender) { ComboRomaneioSelect(Sender); };
    DBEdit2->OnExit = [this](Component* Sender) { DBEdit2Exit(Sender); };
    DBEdit7->OnExit = [this](Component* Sender) { DBEdit7Exit(Sender); };
    DBEdit8->OnExit = [this](Component* Sender) { DBEdit8Exit(Sender); };
    DBEdit9->OnExit = [this](Component* Sender) { DBEdit9Exit(Sender); };
    DBE_Entregador2->OnExit = [this](Component* Sender) { DBE_Entregador2Exit(Sender); };
    HabilitaDadosRomaneio(false);
}

// Brings the tab to its starting state: a new manifest, empty memory tables, captions and freight
// list from the company parameters, then the two database lists. CriaAbaRomaneio must have run
// before, because the grids, queries and field definitions used here are set up there.
void TF_Faturamento::PreparaAbaRomaneio()
{
    FormResize(this);
    // "Novo" has to be in the box before CarregaRomaneioTemporario runs. That call then stops
    // after emptying the tables and does not read Q_RomaneiosNaoFaturados, which is opened only
    // further down.
    edtRomaneio->SetText("Novo");
    Reabre(Q_Pedido_RomaneioTMP);
    CarregaRomaneioTemporario();
    // With the parameter query closed the caption becomes empty; reading a field of an inactive
    // query is avoided here and for the version below.
    const std::string nomeCliente = Q_Parametros.Active() ? Q_Parametros.FieldByName("DESC_NOME_CLIENTE").AsString() : "";
    for (CxGridDBTableView* view : {viewPedidosExpedidos, viewRomaneio})
        view->GetColumnByFieldName("NOME_CLIENTE")->Caption = nomeCliente;
    const std::string versao = Q_Parametros.Active() ? Q_Parametros.FieldByName("VERSAO_XML_NFE").AsString() : "";
    Q_ModalidadePadrao.Close();
    // Only the first character counts: "4.00" gives 4 and opens the full freight list, "3.10"
    // gives 3 and keeps the six standard codes. An empty version gives 0, which also means the
    // short list.
    Q_ModalidadePadrao.ParamByName("VERSAO_XML").SetAsInteger(versao.empty() ? 0 : versao[0] - '0');
    Q_ModalidadePadrao.Open();
    AbreRomaneiosNaoFaturados();
    // Runs after the memory tables are loaded, because the ready list leaves out the orders that
    // are already in Q_Pedido_RomaneioTMP.
    RecarregaPedidosExpedidos();
    HabilitaDadosRomaneio(!Q_Pedido_RomaneioTMP.IsEmpty());
}

// Rereads the manifests still to be billed and rebuilds the combo from them. The items are added
// in row order without skipping any, because ComboRomaneioSelect goes from item index back to row
// by position alone.
void TF_Faturamento::AbreRomaneiosNaoFaturados()
{
    Q_RomaneiosNaoFaturados.Close();
    // A value of 0 selects the manifests of all companies, through the second half of the query's
    // company condition.
    Q_RomaneiosNaoFaturados.ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaEscolhida());
    Q_RomaneiosNaoFaturados.Open();
    std::vector<std::string> itens;
    for (Q_RomaneiosNaoFaturados.First(); !Q_RomaneiosNaoFaturados.Eof(); Q_RomaneiosNaoFaturados.Next())
        itens.push_back(Q_RomaneiosNaoFaturados.FieldByName("DESCRICAO").AsString());
    Q_RomaneiosNaoFaturados.First();
    ComboRomaneio->Items = itens;
    // The refresh clears only the combo's selection. The manifest being worked on is still
    // identified by edtRomaneio and the memory tables, which are not touched here.
    ComboRomaneio->SetItemIndex(-1);
}

void TF_Faturamento::ComboRomaneioSelect(Component*)
{
    // An index below 0 means nothing is selected, as after a refresh; going on would compute
    // record number 0.
    if (!Q_RomaneiosNaoFaturados.Active() || ComboRomaneio->ItemIndex() < 0)
        return;
    // Item indexes start at 0 and record numbers at 1, so item 0, "Novo", is record 1. The cursor
    // must be on the chosen row before CarregaRomaneioTemporario runs, because that method takes
    // its company and manifest number from the current row.
    Q_RomaneiosNaoFaturados.SetRecNo(ComboRomaneio->ItemIndex() + 1);
    lblNumeroRomaneio->Caption = "&Romaneio";
    const Variant numero = Q_RomaneiosNaoFaturados.FieldByName("SEQUENCIAL_ROMANEIO").AsVariant();
    // The "Novo" row carries a null number. Turning it back into that word matters, because other
    // methods compare the text of this box to tell a new manifest from a stored one.
    edtRomaneio->SetText(numero.IsNull() ? "Novo" : platform::text::FloatToStr(numero.AsFloat()));
    CarregaRomaneioTemporario();
    RecarregaPedidosExpedidos();
    HabilitaDadosRomaneio(!Q_Pedido_RomaneioTMP.IsEmpty());
}

// Replaces the content of both memory tables with the manifest named in edtRomaneio. Anything
// assembled before is discarded first, so a switch between manifests never mixes their orders. For
// a stored manifest the key comes from the current row of Q_RomaneiosNaoFaturados, not from the
// text of the box.
void TF_Faturamento::CarregaRomaneioTemporario()
{
    Reabre(Q_RomaneioTMP);
    Reabre(Q_Pedido_RomaneioTMP);
    // A new manifest has nothing to read: both tables stay open and empty, and btnAdicionarClick
    // creates the header with the first orders.
    if (edtRomaneio->Text() == "Novo")
        return;
    // Both queries take the same two parameters, so header and orders are always read for the same
    // manifest.
    for (Query* busca : {&Q_BuscaRomaneio, &Q_BuscaPedidosRomaneio}) {
        busca->Close();
        busca->ParamByName("codigo_empresa").SetValue(Q_RomaneiosNaoFaturados.FieldByName("CODIGO_EMPRESA").AsVariant());
        busca->ParamByName("sequencial_romaneio")
            .SetValue(Q_RomaneiosNaoFaturados.FieldByName("SEQUENCIAL_ROMANEIO").AsVariant());
        busca->Open();
    }
    Q_RomaneioTMP.CopyFromDataSet(Q_BuscaRomaneio);
    Q_RomaneioTMP.First();
    Q_Pedido_RomaneioTMP.CopyFromDataSet(Q_BuscaPedidosRomaneio);
    Q_Pedido_RomaneioTMP.First();
}

void TF_Faturamento::MarcaPedidosRomaneio(int Valor)
{
    if (Q_Pedido_RomaneioTMP.Active())
        MarcaLinhas(Q_Pedido_RomaneioTMP, "SELECIONA", [Valor](int) { return Valor; });
}

void TF_Faturamento::InverteSelecaoPedidosRomaneio()
{
    // Whatever is not 1 counts as unticked and becomes 1, the same reading that Marcado uses.
    if (Q_Pedido_RomaneioTMP.Active() && !Q_Pedido_RomaneioTMP.IsEmpty())
        MarcaLinhas(Q_Pedido_RomaneioTMP, "SELECIONA", [](int tick) { return tick == 1 ? 0 : 1; });
}

void TF_Faturamento::MarcaPedidosExpedidos(int Valor)
{
    MarcaLinhas(Q_PedidosExpedidos, "SELECIONA", [Valor](int) { return Valor; });
}

void TF_Faturamento::InverteSelecaoPedidosExpedidos()
{
    MarcaLinhas(Q_PedidosExpedidos, "SELECIONA", [](int tick) { return tick == 1 ? 0 : 1; });
}

int TF_Faturamento::ContaPedidosRomaneioSelecionados() { return ContaLinhas(Q_Pedido_RomaneioTMP, "SELECIONA"); }

// Returns the number of ticked rows and leaves two further results in members: how many of them
// satisfy PedidoZidovuve, and their numbers as text. With 101, 102 and 103 ticked and only 102
// special it returns 3, sets qtde_zidovuve to 1 and pedidoZidovuve to "102". The members are reset
// before the check for an inactive query, so no result of an earlier call survives.
int TF_Faturamento::ContaPedidosSelecionados()
{
    qtde_zidovuve = 0;
    pedidoZidovuve.clear();
    if (!Q_PedidosExpedidos.Active())
        return 0;
    int total = 0;
    const auto atual = Q_PedidosExpedidos.GetBookmark();
    // Controls are detached during the walk so the grid does not scroll through the rows; the
    // matching EnableControls must be reached before returning.
    Q_PedidosExpedidos.DisableControls();
    for (Q_PedidosExpedidos.First(); !Q_PedidosExpedidos.Eof(); Q_PedidosExpedidos.Next()) {
        if (!Marcado(Q_PedidosExpedidos))
            continue;
        ++total;
        if (PedidoZidovuve(Q_PedidosExpedidos)) {
            ++qtde_zidovuve;
            pedidoZidovuve += (pedidoZidovuve.empty() ? "" : ", ") +
                              Q_PedidosExpedidos.FieldByName("SEQUENCIAL_PEDIDO").AsString();
        }
    }
    // Putting the cursor back is more than cosmetic: btnAdicionarClick calls this first and then
    // reads company, freight and region for a new manifest from the row that is current.
    if (atual)
        Q_PedidosExpedidos.GotoBookmark(atual);
    Q_PedidosExpedidos.EnableControls();
    return total;
}

// Numbers the rows 1, 2, 3 and so on in the order the table walks them, which closes gaps and
// removes repeats: 1, 3, 4 after a removal becomes 1, 2, 3. MoveOrdem depends on this unbroken
// sequence. Only the memory table is written, and the cursor ends on the first row.
void TF_Faturamento::RenumeraOrdemCarregamento()
{
    if (!Q_Pedido_RomaneioTMP.Active() || Q_Pedido_RomaneioTMP.IsEmpty())
        return;
    int n = 0;
    for (Q_Pedido_RomaneioTMP.First(); !Q_Pedido_RomaneioTMP.Eof(); Q_Pedido_RomaneioTMP.Next()) {
        Q_Pedido_RomaneioTMP.Edit();
        Q_Pedido_RomaneioTMP.FieldByName("ORDEM_CARREGAMENTO").SetAsInteger(++n);
        Q_Pedido_RomaneioTMP.Post();
    }
    Q_Pedido_RomaneioTMP.First();
}

// Gives the manifest's order numbers as comma-separated text, for example "101,102", ready to go
// inside an IN list. It is empty when the table is closed or has no rows, and the caller must test
// for that, because "NOT IN ( )" is not valid SQL. The cursor goes back to where it was.
void TF_Faturamento::ListaPedidosRomaneio(std::string& lista)
{
    lista.clear();
    if (!Q_Pedido_RomaneioTMP.Active() || Q_Pedido_RomaneioTMP.IsEmpty())
        return;
    const auto atual = Q_Pedido_RomaneioTMP.GetBookmark();
    for (Q_Pedido_RomaneioTMP.First(); !Q_Pedido_RomaneioTMP.Eof(); Q_Pedido_RomaneioTMP.Next())
        lista += (lista.empty() ? "" : ",") +
                 platform::text::FloatToStr(Q_Pedido_RomaneioTMP.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
    if (atual)
        Q_Pedido_RomaneioTMP.GotoBookmark(atual);
}

// One switch for the controls that need a manifest with orders; most callers pass whether
// Q_Pedido_RomaneioTMP has rows. The add button is left out on purpose of the rule: it must work
// while the manifest is empty, since it is what puts the first order in.
void TF_Faturamento::HabilitaDadosRomaneio(bool Habilita)
{
    const std::vector<Control*> controles = {
        btnGravaRomaneio, btnCancelaRomaneio, btnSelecionarTodosRomaneio, btnDesmarcarTodosRomaneio,
        btnInverterSelecaoRomaneio, DBEditData, DBEditDataSaida, DBLookupModalidade, DBEditLacre, DBEditHorarioLacre,
        DBMemoObservacoes, DBComboUF, DBEditPlaca, DBEdit2, DBEdit7, DBEdit8, DBEdit9, DBE_Entregador2,
    };
    for (Control* controle : controles) {
        controle->Enabled = Habilita;
        controle->Color = Habilita ? clWindow : clMenu;
    }
    for (SpeedButton* botao : {b_transportadora, b_veiculo, b_motorista, b_entregador, b_entregador2})
        botao->Enabled = Habilita;
    for (Label* rotulo : {lblTransportadora, lblVeiculo, lblMotorista, lblEntregador, lblEntregador2}) {
        rotulo->Enabled = Habilita;
        // The names belong to the record being shown, so they are wiped when the manifest goes
        // away; otherwise the last carrier or driver would stay visible beside empty boxes.
        if (!Habilita)
            rotulo->Caption = "";
    }
    viewRomaneio->GetColumnByFieldName("SELECIONA")->Editing = Habilita;
}

// Returns true when the manifest is linked to at least one transfer order, and has already told
// the user by then, so a caller only needs to stop. COUNT yields a row even when nothing matches,
// so the value read is then 0.
bool TF_Faturamento::RomaneioOrdemTransferenciaAbate(double sequencial_romaneio)
{
    const Variant ordens = U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_PCP.ORDEM_TRANSFERENCIA O ",
                               "  JOIN TALVO_PCP.TRANSF_ROMANEIO T ON T.ID_ORDEM_TRANSFERENCIA = O.ID_ORDEM_TRANSFERENCIA ",
                               " WHERE T.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "},
                              {{"SEQUENCIAL_ROMANEIO", Variant(sequencial_romaneio)}});
    if (ordens.AsInteger() == 0)
        return false;
    MessageDlg("Operação Não Permitida, Romaneio Fechado Automaticamente através do processo Ordem de Transferência Abate",
               MsgDlgType::Information, mbOK);
    return true;
}

void TF_Faturamento::CarregaPermissoesUsuario()
{
    // Closing first makes the query run again for the current user. It is left open afterwards so
    // the permissions can be read from its row.
    Q_VerificaPermissao.Close();
    Q_VerificaPermissao.ParamByName("USUARIO").SetAsString(U_TALVO::UsuarioAtual());
    Q_VerificaPermissao.Open();
}

// Returns true when the customer's order may go on. That happens when the company does not ask for
// the check, when no overdue debt is found, or when the user confirms in spite of the debt; only a
// refused confirmation gives false. User and time are stored in members before the first test, so
// they are filled on the paths that ask nothing as well.
bool TF_Faturamento::ValidaClienteInadimplente(double Empresa, double Cliente)
{
    usuarioInclusaoRomaneio = U_TALVO::UsuarioAtual();
    dataInclusaoRomaneio = U_TALVO::DataHoraServidor();
    const Variant valida = U_TALVO::PrimeiroValor({"SELECT NVL(VALIDA_CLIENTE_DEV_ROMANEIO, 0) FROM TALVO_VEN.PARAMETROS ",
                               " WHERE CODIGO_EMPRESA = :EMPRESA "},
                              {{"EMPRESA", Variant(Empresa)}});
    // Only the value 1 turns the check on. A company without a parameter row yields null and is
    // handled as if the check were off.
    if (valida.IsNull() || valida.AsInteger() != 1)
        return true;
    const auto debito = U_Faturamento_Acoes::DebitoVencidoCliente(Empresa, Cliente);
    if (!debito)
        return true;
    if (!U_Faturamento_Acoes::ConfirmaClienteInadimplente(this, Cliente, debito->RazaoSocial, debito->Vencimento,
                                                          usuarioInclusaoRomaneio))
        return false;
    // The time is read again because the confirmation may have stood open for a while; the stored
    // moment should be that of the confirmation, not of the start of the check.
    dataInclusaoRomaneio = U_TALVO::DataHoraServidor();
    return true;
}

// Reopens the ready list without the orders already placed in the manifest. The database filter
// alone is not enough: orders in a new manifest exist only in the memory table, so their
// SEQUENCIAL_ROMANEIO is still null and they would be listed again. Ticks are lost on reopening.
void TF_Faturamento::RecarregaPedidosExpedidos()
{
    Q_PedidosExpedidos.Close();
    // The text is restored before each reload because the previous substitution used up the
    // marker; without this a second reload would keep the old list of excluded orders.
    Q_PedidosExpedidos.SQL().SetText(PedidosExpedidosSQL);
    std::string lista;
    ListaPedidosRomaneio(lista);
    // With orders 101 and 102 in the manifest the marker becomes " AND P.SEQUENCIAL_PEDIDO NOT IN
    // ( 101,102 )". With no orders it stays in place, where it is just an SQL comment.
    if (!lista.empty())
        U_TALVO::SubstituiSQL(Q_PedidosExpedidos, "/*FILTRO_ADICIONADOS*/",
                              " AND P.SEQUENCIAL_PEDIDO NOT IN ( " + lista + " )");
    Q_PedidosExpedidos.Open();
}

void TF_Faturamento::RemovePedidosSemCodigo()
{
    if (!Q_Pedido_RomaneioTMP.Active() || Q_Pedido_RomaneioTMP.IsEmpty())
        return;
    // A record number is kept instead of a bookmark, because the current row may be one of those
    // deleted below.
    const int atual = Q_Pedido_RomaneioTMP.RecNo();
    Q_Pedido_RomaneioTMP.First();
    while (!Q_Pedido_RomaneioTMP.Eof()) {
        // There is no Next after Delete: the following row takes the place of the deleted one, and
        // stepping again would skip it.
        if (Q_Pedido_RomaneioTMP.FieldByName("SEQUENCIAL_PEDIDO").IsNull())
            Q_Pedido_RomaneioTMP.Delete();
        else
            Q_Pedido_RomaneioTMP.Next();
    }
    // The old position can lie past the new end: from row 5 of 5, with two rows deleted, the
    // cursor goes to row 3.
    if (!Q_Pedido_RomaneioTMP.IsEmpty())
        Q_Pedido_RomaneioTMP.SetRecNo(std::min(atual, Q_Pedido_RomaneioTMP.RecordCount()));
}

// Moves the ticked orders from the ready list into the manifest. It counts and checks the ticks,
// creates the header if this is the first batch of a new manifest, copies the orders and, for a
// stored manifest, links each one in the database at once. Renumbering and reloading of both lists
// come last, because they depend on which orders were really taken.
void TF_Faturamento::btnAdicionarClick(Component*)
{
    clausula_in.clear();
    const int marcados = ContaPedidosSelecionados();
    if (marcados == 0) {
        MessageDlg("Não foi selecionado nenhum pedido para adicionar o Romaneio.", MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    // Asks when special orders are mixed with others or when several are ticked. Of 3 ticked with
    // 1 special, 1 differs from 3; of 2 ticked and both special, marcados > 1 decides. Any answer
    // but Yes aborts before the header or an order has been written.
    if (qtde_zidovuve > 0 && (qtde_zidovuve != marcados || marcados > 1) &&
        MessageDlg("É necessário criar um Romaneio para cada Pedido de Representante do tipo Zidovuve. Ao continuar, os "
                   "pedidos " +
                       pedidoZidovuve + " não serão incluidos no romaneio. Deseja Continuar?",
                   MsgDlgType::Confirmation, mbYesNo) != mrYes)
        platform::db::Abort();
    // btnCancelaRomaneioClick closes both memory tables, so the first batch after a cancel finds
    // them inactive; the order table gets the same treatment further down.
    if (!Q_RomaneioTMP.Active())
        Q_RomaneioTMP.CreateDataSet();
    ordem = 1;
    sequencial_romaneio.clear();
    codigo_empresa = 0;
    // Decided once for the whole click. It controls whether a header may be created and whether
    // the orders are also linked in the database. The box goes on showing "Novo" after the header
    // exists, so a second batch comes here again, finds the header table not empty and reuses the
    // header.
    const bool novo = edtRomaneio->Text() == "Novo";
    if (novo && Q_RomaneioTMP.IsEmpty()) {
        const Dataset& linha = Q_PedidosExpedidos;
        // The header data is taken from the current row of the ready list, which
        // ContaPedidosSelecionados left where the user had it.
        const double empresaPedido = linha.FieldByName("CODIGO_EMPRESA").AsFloat();
        Variant freteTexto = linha.FieldByName("CODIGO_MODALIDADE_FRETE").AsVariant();
        // The freight is looked up in steps: the order's own modality, then the company's
        // FRETE_PADRAO.
        if (freteTexto.IsNull()) {
            // "0" only when the company has no parameter row; an empty default stays empty.
            const auto parametros = U_TALVO::RetornaRegistro("TALVO_VEN.PARAMETROS", "FRETE_PADRAO", "CODIGO_EMPRESA", "",
                                                             Variant(empresaPedido));
            freteTexto = parametros ? parametros->ParamByName("FRETE_PADRAO").Value() : Variant("0");
        }
        const Variant objetoCusto = ObjetoCustoPedido(linha.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
        // Append raises OnNewRecord, so Q_RomaneioTMPNewRecord has already proposed a freight
        // modality before the assignments below run.
        Q_RomaneioTMP.Append();
        // The number is drawn here, before anything is stored, because the label and the search
        // for the highest loading order below already need it.
        Q_RomaneioTMP.FieldByName("SEQUENCIAL_ROMANEIO").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_VEN.SQ_ROMANEIO"));
        Q_RomaneioTMP.FieldByName("CODIGO_EMPRESA").SetAsFloat(empresaPedido);
        Q_RomaneioTMP.FieldByName("DATA").SetAsDateTime(U_TALVO::DataHoraServidor());
        Q_RomaneioTMP.FieldByName("DATA_SAIDA").SetValue(linha.FieldByName("DATA_EMISSAO").AsVariant());
        Q_RomaneioTMP.FieldByName("USUARIO_VISTO").SetAsString(U_TALVO::UsuarioAtual());
        Q_RomaneioTMP.FieldByName("SEQUENCIAL_REGIAO_VENDA").SetValue(linha.FieldByName("SEQUENCIAL_REGIAO_VENDA").AsVariant());
        // FRETE holds a single character, so just the first one is kept; a null is passed on as
        // null instead of being turned into text.
        Q_RomaneioTMP.FieldByName("FRETE").SetValue(
            freteTexto.IsNull() ? Variant::Null() : Variant(freteTexto.AsString().substr(0, 1)));
        // An empty result leaves the column null rather than storing an empty value in a numeric
        // field.
        if (!objetoCusto.AsString().empty())
            Q_RomaneioTMP.FieldByName("CODIGO_OBJETO_CUSTO").SetValue(objetoCusto);
        Q_RomaneioTMP.Post();
        lblNumeroRomaneio->Caption = "&Romaneio  - " + Q_RomaneioTMP.FieldByName("SEQUENCIAL_ROMANEIO").AsString();
    }
    sequencial_romaneio = Q_RomaneioTMP.FieldByName("SEQUENCIAL_ROMANEIO").AsString();
    if (!Q_Pedido_RomaneioTMP.Active())
        Q_Pedido_RomaneioTMP.CreateDataSet();
    // Continues after the highest loading order stored for this manifest: with 4 in the database
    // the next order gets 5. A new manifest has no linked orders, so the count starts at 0 on each
    // batch. A second batch therefore repeats numbers, for example 1, 2, 1, 2, until
    // RenumeraOrdemCarregamento turns them into 1 to 4.
    const Variant maior = U_TALVO::PrimeiroValor({"SELECT NVL(MAX(ORDEM_CARREGAMENTO), 0) FROM TALVO_VEN.PEDIDO ",
                              " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "},
                             {{"SEQUENCIAL_ROMANEIO", Q_RomaneioTMP.FieldByName("SEQUENCIAL_ROMANEIO").AsVariant()}});
    ordem_carregamento = maior.AsInteger();

    // The keys are collected in one pass and each row is then found again by Locate, so the copy
    // works from a fixed list and not from the position of the cursor.
    std::vector<Variant> escolhidos;
    for (Q_PedidosExpedidos.First(); !Q_PedidosExpedidos.Eof(); Q_PedidosExpedidos.Next())
        if (Marcado(Q_PedidosExpedidos))
            escolhidos.push_back(Q_PedidosExpedidos.FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
    for (const Variant& pedido : escolhidos) {
        // The same test that fed the question above, so the orders skipped here are those the
        // message named. A row that can no longer be found is skipped too.
        if (!Q_PedidosExpedidos.Locate("SEQUENCIAL_PEDIDO", pedido) || PedidoZidovuve(Q_PedidosExpedidos))
            continue;
        ++ordem_carregamento;
        Q_Pedido_RomaneioTMP.Append();
        // Copies by name, so each entry of kCamposPedido must exist both in the ready query and in
        // the memory table. Two fields are then overwritten: the loading order gets the running
        // number, and the tick is cleared so the order does not arrive already marked for removal.
        for (const auto& c : kCamposPedido)
            Q_Pedido_RomaneioTMP.FieldByName(c.nome).SetValue(Q_PedidosExpedidos.FieldByName(c.nome).AsVariant());
        Q_Pedido_RomaneioTMP.FieldByName("ORDEM_CARREGAMENTO").SetAsInteger(ordem_carregamento);
        Q_Pedido_RomaneioTMP.FieldByName("SELECIONA").SetAsInteger(0);
        Q_Pedido_RomaneioTMP.Post();
        // A new manifest has no record in the database for the orders to point to, so they stay in
        // memory; only a stored manifest goes on to the UPDATE.
        if (novo)
            continue;
        try {
            WithQuery("Data_Base", [&](Query& q) {
                for (const char* linha : {"UPDATE TALVO_VEN.PEDIDO ",
                                          "   SET SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO, ",
                                          "       USUARIO_INCLUSAO_ROMANEIO = :USUARIO, DATA_INCLUSAO_ROMANEIO = SYSDATE, ",
                                          "       ORDEM_CARREGAMENTO = :ORDEM_CARREGAMENTO ",
                                          " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "})
                    q.SQL().Add(linha);
                // The text can be converted because "Novo" has already left the loop above; what
                // remains is the number set by ComboRomaneioSelect.
                q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(platform::text::StrToFloat(edtRomaneio->Text()));
                q.ParamByName("USUARIO").SetAsString(U_TALVO::UsuarioAtual());
                q.ParamByName("ORDEM_CARREGAMENTO").SetAsInteger(ordem_carregamento);
                q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
                q.ExecSQL();
            });
        } catch (const std::runtime_error& E) {
            // The row just posted is still the current one, so Delete takes back exactly the order
            // whose link failed. The loop goes on with the next order, and the number lost this
            // way is closed by the renumbering below.
            Q_Pedido_RomaneioTMP.Delete();
            MessageDlg(E.what(), MsgDlgType::Warning, mbOK);
        }
    }
    RenumeraOrdemCarregamento();
    RemovePedidosSemCodigo();
    AbreRomaneiosNaoFaturados();
    // Must follow the copy: the new content of the memory table decides which orders disappear
    // from the ready list.
    RecarregaPedidosExpedidos();
    HabilitaDadosRomaneio(!Q_Pedido_RomaneioTMP.IsEmpty());
}

// Takes the ticked orders out of the manifest. For a stored manifest the link in the database is
// cleared too; for a new one, deleting the memory row is enough, because the reload at the end
// then stops excluding that order.
void TF_Faturamento::btnRemoverClick(Component*)
{
    if (ContaPedidosRomaneioSelecionados() == 0) {
        MessageDlg("Não foi selecionado um pedido para remover do Romaneio.", MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    const bool existente = edtRomaneio->Text() != "Novo";
    // The keys are gathered before anything is deleted, since a Delete moves the cursor and would
    // disturb a walk over the same table.
    std::vector<Variant> marcados;
    for (Q_Pedido_RomaneioTMP.Last(); !Q_Pedido_RomaneioTMP.Bof(); Q_Pedido_RomaneioTMP.Prior())
        if (Marcado(Q_Pedido_RomaneioTMP))
            marcados.push_back(Q_Pedido_RomaneioTMP.FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
    for (const Variant& pedido : marcados) {
        if (!Q_Pedido_RomaneioTMP.Locate("SEQUENCIAL_PEDIDO", pedido))
            continue;
        // Setting SEQUENCIAL_ROMANEIO back to null is what lets the order meet the ready list's
        // condition again; the user and date of the inclusion are cleared with it.
        if (existente) {
            try {
                WithQuery("Data_Base", [&](Query& q) {
                    for (const char* linha : {"UPDATE TALVO_VEN.PEDIDO ",
                                              "   SET SEQUENCIAL_ROMANEIO = NULL, USUARIO_INCLUSAO_ROMANEIO = NULL, ",
                                              "       DATA_INCLUSAO_ROMANEIO = NULL ",
                                              " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "})
                        q.SQL().Add(linha);
                    q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
                    q.ExecSQL();
                });
            } catch (const std::runtime_error& E) {
                MessageDlg(E.what(), MsgDlgType::Warning, mbOK);
            }
        }
        Q_Pedido_RomaneioTMP.Delete();
    }
    // Removal leaves holes in the loading order, and MoveOrdem finds neighbours by consecutive
    // number, so they are closed right away.
    RenumeraOrdemCarregamento();
    AbreRomaneiosNaoFaturados();
    RecarregaPedidosExpedidos();
    HabilitaDadosRomaneio(!Q_Pedido_RomaneioTMP.IsEmpty());
}

namespace {

// Swaps the loading order of the current order with its neighbour at the given distance.
void MoveOrdem(MemTable& Pedidos, int Passo)
{
    // Works on consecutive numbers from 1 to the row count. With four orders and the current one
    // at 3, a step of -1 aims at 2: the order at 2 gets 3 and the moved one gets 2. At either end
    // the target would be 0 or 5, and the method returns without a change.
    if (!Pedidos.Active() || Pedidos.RecordCount() <= 1)
        return;
    const int p = Pedidos.FieldByName("ORDEM_CARREGAMENTO").AsInteger();
    const int alvo = p + Passo;
    if (alvo < 1 || alvo > Pedidos.RecordCount())
        return;
    // The order number is kept because the cursor leaves this row to reach the neighbour.
    const Variant movido = Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
    Pedidos.DisableControls();
    // The neighbour is changed first, so for a moment both rows carry the same loading number.
    // That is why the moved row is found again by its order number and not by its position in the
    // loading sequence.
    if (Pedidos.Locate("ORDEM_CARREGAMENTO", Variant(alvo))) {
        Pedidos.Edit();
        Pedidos.FieldByName("ORDEM_CARREGAMENTO").SetAsInteger(p);
        Pedidos.Post();
    }
    Pedidos.Locate("SEQUENCIAL_PEDIDO", movido);
    Pedidos.Edit();
    Pedidos.FieldByName("ORDEM_CARREGAMENTO").SetAsInteger(alvo);
    Pedidos.Post();
    // Leaves the cursor on the moved order even if the new number changed its place, so repeated
    // clicks keep moving the same one.
    Pedidos.Locate("SEQUENCIAL_PEDIDO", movido);
    Pedidos.EnableControls();
}

}

// A step of -1 lowers the number, which moves the order towards the start of the loading sequence.
void TF_Faturamento::btnOrdemUpClick(Component*) { MoveOrdem(Q_Pedido_RomaneioTMP, -1); }

void TF_Faturamento::btnOrdemDownClick(Component*) { MoveOrdem(Q_Pedido_RomaneioTMP, 1); }

void TF_Faturamento::btnCancelaRomaneioClick(Component*)
{
    if (MessageDlg("Deseja cancelar a liberação do Romaneio?", MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    // Cancelling drops the work in memory and runs no SQL of its own. The tables have to be closed
    // before the reload at the end: ListaPedidosRomaneio returns an empty list for a closed table,
    // so the orders of a cancelled new manifest show up in the ready list again.
    Q_RomaneioTMP.Close();
    Q_Pedido_RomaneioTMP.Close();
    lblNumeroRomaneio->Caption = "&Romaneio";
    edtRomaneio->SetText("Novo");
    HabilitaDadosRomaneio(false);
    RecarregaPedidosExpedidos();
}

void TF_Faturamento::Q_RomaneioTMPNewRecord(Dataset& DataSet)
{
    // Proposes the modality on the current row of the freight query, which is the lowest code as
    // long as the cursor has not moved. If that query is closed or empty the field stays null and
    // the user has to choose.
    if (DataSet.FieldByName("CODIGO_MODALIDADE_FRETE").IsNull() && Q_ModalidadePadrao.Active() &&
        !Q_ModalidadePadrao.IsEmpty())
        DataSet.FieldByName("CODIGO_MODALIDADE_FRETE")
            .SetValue(Q_ModalidadePadrao.FieldByName("CODIGO_MODALIDADE_FRETE").AsVariant());
}

// Checks the carrier code on leaving the box and fills in the name that goes with it. An empty or
// unknown code clears the name; an inactive carrier stops the exit with a message.
void TF_Faturamento::DBEdit2Exit(Component*)
{
    if (!EmEdicao(Q_RomaneioTMP))
        return;
    auto& campo = Q_RomaneioTMP.FieldByName("SEQUENCIAL_TRANSPORTADORA");
    const Variant codigo = Codigo(campo);
    // Clears what was derived from an earlier carrier, so the record never keeps the name of one
    // carrier beside the code of another.
    const auto limpa = [&] {
        Q_RomaneioTMP.FieldByName("RAZAO_SOCIAL").Clear();
        Q_RomaneioTMP.FieldByName("ID_CTE_PEDIDO").Clear();
        lblTransportadora->Caption = "";
    };
    if (codigo.IsNull())
        return limpa();
    // A null name doubles as the "not found" sign: it stays null when no row comes back, and the
    // test after the query handles both in the same way.
    Variant razao = Variant::Null(), entidade = Variant::Null();
    WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("SELECT RAZAO_SOCIAL, GERAR_CONHECIMENTO_TRANSPORTE, ID_ENTIDADE FROM TALVO_VEN.TRANSPORTADORA ");
        q.SQL().Add(" WHERE SEQUENCIAL_TRANSPORTADORA = :CODIGO ");
        q.ParamByName("CODIGO").SetValue(codigo);
        q.Open();
        if (!q.IsEmpty()) {
            razao = q.FieldByName("RAZAO_SOCIAL").AsVariant();
            entidade = q.FieldByName("ID_ENTIDADE").AsVariant();
        }
    });
    if (razao.IsNull())
        return limpa();
    Q_RomaneioTMP.FieldByName("RAZAO_SOCIAL").SetValue(razao);
    lblTransportadora->Caption = razao.AsString();
    // Runs after the name is filled in, so the user sees which carrier was refused. A carrier
    // without an entity is asked for as entity 0.
    if (U_TALVO::EntidadeAtiva(entidade.IsNull() ? 0 : entidade.AsFloat()) != 1) {
        MessageDlg("Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ",
                   MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
}

namespace {

// Ties a code field to its name field and its refusal message, so that ConfereFuncionario can
// serve the driver and both helpers. The field names must exist in kCamposRomaneio.
struct Funcionario {
    const char* campo;
    const char* nome;
    const char* recusa;
};
const Funcionario kMotorista = {"CODIGO_MOTORISTA", "MOTORISTA_NOME",
                                "Atenção! Esse Motorista encontra-se inativada no Sistema. Verificar o Cadastro de "
                                "Entidades! "};
const Funcionario kEntregador = {"CODIGO_ENTREGADOR", "ENTREGADOR_NOME",
                                 "Atenção! Esse Entregador 1 encontra-se inativada no Sistema. Verificar o Cadastro de "
                                 "Entidades! "};
const Funcionario kEntregador2 = {"CODIGO_ENTREGADOR2", "ENTREGADOR_NOME2",
                                  "Atenção! Esse Entregador 2 encontra-se inativada no Sistema. Verificar o Cadastro de "
                                  "Entidades! "};

// The staff member's name into the record and the label; an inactive entity refuses the exit.
void ConfereFuncionario(Dataset& Romaneio, const Funcionario& F, Label& Rotulo)
{
    // The record must be in edit state, which the exit handlers check before calling. An empty
    // code skips the query and an unknown one finds no row; both leave nome null, and the
    // assignments below then clear the name and the label.
    const Variant codigo = Codigo(Romaneio.FieldByName(F.campo));
    Variant nome = Variant::Null(), entidade = Variant::Null();
    if (!codigo.IsNull())
        WithQuery("Data_Base", [&](Query& q) {
            q.SQL().Add("SELECT NOME, ID_ENTIDADE FROM TALVO_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = :CODIGO ");
            q.ParamByName("CODIGO").SetValue(codigo);
            q.Open();
            if (!q.IsEmpty()) {
                nome = q.FieldByName("NOME").AsVariant();
                entidade = q.FieldByName("ID_ENTIDADE").AsVariant();
            }
        });
    Romaneio.FieldByName(F.nome).SetValue(nome);
    Rotulo.Caption = nome.IsNull() ? "" : nome.AsString();
    // The entity is checked only when somebody was found; without the first test an empty box
    // would ask for entity 0 and could be refused. DBEdit7Exit also calls this, so an inactive
    // default driver ends the vehicle's exit as well.
    if (!nome.IsNull() && U_TALVO::EntidadeAtiva(entidade.IsNull() ? 0 : entidade.AsFloat()) != 1) {
        MessageDlg(F.recusa, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
}

}

void TF_Faturamento::DBEdit8Exit(Component*)
{
    if (EmEdicao(Q_RomaneioTMP))
        ConfereFuncionario(Q_RomaneioTMP, kMotorista, *lblMotorista);
}

void TF_Faturamento::DBEdit9Exit(Component*)
{
    if (EmEdicao(Q_RomaneioTMP))
        ConfereFuncionario(Q_RomaneioTMP, kEntregador, *lblEntregador);
}

void TF_Faturamento::DBE_Entregador2Exit(Component*)
{
    if (EmEdicao(Q_RomaneioTMP))
        ConfereFuncionario(Q_RomaneioTMP, kEntregador2, *lblEntregador2);
}

namespace {

// The vehicle's default driver alone: its parameter row with its driver and the equipment.
Variant MotoristaPadrao(double Veiculo)
{
    // The inner joins are stricter than the outer ones in DBEdit7Exit: a default driver code
    // without a staff record yields no row here, so that code is not carried into the manifest.
    return U_TALVO::PrimeiroValor({"SELECT PE.CODIGO_MOTORISTA ",
                                   "  FROM TALVO_VEN.PARAMETRO_EQUIPAMENTO PE ",
                                   "  JOIN TALVO_RH.FUNCIONARIO M ON M.CODIGO_FUNCIONARIO = PE.CODIGO_MOTORISTA ",
                                   "  JOIN TALVO_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = PE.CODIGO_EQUIPAMENTO ",
                                   " WHERE PE.CODIGO_EQUIPAMENTO = :CODIGO "},
                                  {{"CODIGO", Variant(Veiculo)}});
}

}

// Works in three stages. A changed code is checked and its description and capacity are filled in;
// then a crew that is already entered ends the method; otherwise the vehicle's default driver,
// helper and plate are proposed. The order matters, because the defaults should be read only for a
// vehicle that passed the check.
void TF_Faturamento::DBEdit7Exit(Component*)
{
    if (!EmEdicao(Q_RomaneioTMP))
        return;
    Dataset& r = Q_RomaneioTMP;
    if (platform::text::Trim(DBEdit7->Text()).empty()) {
        r.FieldByName("VEICULO_DESCRICAO").Clear();
        return;
    }
    const double codigo = Codigo(r.FieldByName("CODIGO_VEICULO")).AsFloat();
    // The check and the jump to the driver box run only when the code differs from the last one
    // handled here, so passing through the box with the same vehicle does not pull the focus away
    // again.
    if (codigo != vCodigoVeiculoOld) {
        vCodigoVeiculoOld = codigo;
        // Distinguishes three outcomes: null means no such vehicle, "A" an active one, anything
        // else an inactive one. This works because the query turns a null flag into a blank, so a
        // vehicle with no status is reported as inactive and not as missing.
        Variant ativo = Variant::Null();
        WithQuery("Data_Base", [&](Query& q) {
            q.SQL().Add("SELECT SUBSTR(TALVO_FRO.DESCRICAO_EQUIPAMENTO(CODIGO_EQUIPAMENTO), 1, 30) DESCRICAO, ");
            q.SQL().Add("       CAPACIDADE_CARGA, NVL(ATIVO_INATIVO, ' ') ATIVO_INATIVO ");
            q.SQL().Add("  FROM TALVO_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = :CODIGO ");
            q.ParamByName("CODIGO").SetAsFloat(codigo);
            q.Open();
            // This return leaves only the lambda. The method goes on after WithQuery and picks the
            // message from the value of ativo, once the query is finished.
            if (q.IsEmpty())
                return;
            ativo = q.FieldByName("ATIVO_INATIVO").AsVariant();
            // Leaves before the assignments below, so an inactive vehicle does not overwrite the
            // description and capacity already in the record.
            if (ativo.AsString() != "A")
                return;
            r.FieldByName("VEICULO_DESCRICAO").SetValue(q.FieldByName("DESCRICAO").AsVariant());
            r.FieldByName("CAPACIDADE_CARGA").SetValue(q.FieldByName("CAPACIDADE_CARGA").AsVariant());
            lblVeiculo->Caption = q.FieldByName("DESCRICAO").AsString();
        });
        if (ativo.IsNull()) {
            MessageDlg("Atenção! Veículo não localizado. Verifique!", MsgDlgType::Warning, mbOK);
            platform::db::Abort();
        }
        if (ativo.AsString() != "A") {
            MessageDlg("Atenção! Veículo encontra-se Inativo no sistema. Verifique!", MsgDlgType::Warning, mbOK);
            platform::db::Abort();
        }
        if (DBEdit8->CanFocus())
            DBEdit8->SetFocus();
    }
    // One filled code is enough to keep the crew as the user entered it. The plate is proposed
    // further down, so it too is filled in only when both codes are empty.
    if (!r.FieldByName("CODIGO_MOTORISTA").IsNull() || !r.FieldByName("CODIGO_ENTREGADOR").IsNull())
        return;
    // These starting values also stand for a vehicle with no row: 0 and 0 lead to the clearing
    // branch below. The query returns 0 for a missing driver or helper as well, and prefers
    // PLACA_CARRETA to NUMERO_PLACA when both are present.
    Variant motorista = Variant(0), entregador = Variant(0), placa = Variant::Null(), uf = Variant::Null();
    WithQuery("Data_Base", [&](Query& q) {
        for (const char* linha : {
                 "SELECT NVL(PE.CODIGO_MOTORISTA, 0) CODIGO_MOTORISTA, NVL(PE.CODIGO_ENTREGADOR, 0) CODIGO_ENTREGADOR, ",
                 "       NVL(E.PLACA_CARRETA, E.NUMERO_PLACA) PLACA, E.UF_PLACA ",
                 "  FROM TALVO_FRO.EQUIPAMENTO E ",
                 "  LEFT JOIN TALVO_VEN.PARAMETRO_EQUIPAMENTO PE ON PE.CODIGO_EQUIPAMENTO = E.CODIGO_EQUIPAMENTO ",
                 "  LEFT JOIN TALVO_RH.FUNCIONARIO M ON M.CODIGO_FUNCIONARIO = PE.CODIGO_MOTORISTA ",
                 "  LEFT JOIN TALVO_RH.FUNCIONARIO EN ON EN.CODIGO_FUNCIONARIO = PE.CODIGO_ENTREGADOR ",
                 " WHERE E.CODIGO_EQUIPAMENTO = :CODIGO ",
             })
            q.SQL().Add(linha);
        q.ParamByName("CODIGO").SetAsFloat(codigo);
        q.Open();
        if (q.IsEmpty())
            return;
        motorista = q.FieldByName("CODIGO_MOTORISTA").AsVariant();
        entregador = q.FieldByName("CODIGO_ENTREGADOR").AsVariant();
        placa = q.FieldByName("PLACA").AsVariant();
        uf = q.FieldByName("UF_PLACA").AsVariant();
    });
    // Driver 12 with helper 0 takes this branch: the driver is read again through MotoristaPadrao
    // and the helper is emptied, so no 0 is left as a helper code. Driver 12 with helper 30 takes
    // the next one and both are written as read. With 0 and 0 the codes and names are cleared.
    if (motorista.AsFloat() > 0 && entregador.AsFloat() == 0) {
        r.FieldByName("CODIGO_MOTORISTA").SetValue(MotoristaPadrao(codigo));
        ConfereFuncionario(r, kMotorista, *lblMotorista);
        r.FieldByName("CODIGO_ENTREGADOR").Clear();
        ConfereFuncionario(r, kEntregador, *lblEntregador);
        r.FieldByName("ENTREGADOR_NOME").Clear();
    } else if (motorista.AsFloat() != 0 || entregador.AsFloat() != 0) {
        r.FieldByName("CODIGO_MOTORISTA").SetValue(motorista);
        r.FieldByName("CODIGO_ENTREGADOR").SetValue(entregador);
        ConfereFuncionario(r, kMotorista, *lblMotorista);
        ConfereFuncionario(r, kEntregador, *lblEntregador);
    } else {
        for (const char* campo : {"CODIGO_MOTORISTA", "CODIGO_ENTREGADOR", "MOTORISTA_NOME", "ENTREGADOR_NOME"})
            r.FieldByName(campo).Clear();
    }
    // A plate already typed is kept. State and plate are written together, so a proposed plate
    // does not end up beside the state of another vehicle.
    if (platform::text::Trim(r.FieldByName("PLACA_VEICULO").AsString()).empty()) {
        r.FieldByName("PLACA_VEICULO").SetValue(placa);
        r.FieldByName("UF_PLACA").SetValue(uf);
    }
}

namespace {

// The first global search over a query of name and code, by word on the name; the code back.
Variant PesquisaNomeCodigo(const std::vector<std::string>& Linhas)
{
    // The search form is a shared global, so the query, the result column and the search mode are
    // set again on each call and do not depend on what the last user left there.
    auto& pesquisa = *F_PesquisaGlobal;
    pesquisa.Query.SQL().SetStrings(Linhas);
    // The second column is the one handed back, so a query passed in must list the name first and
    // the code second, and it must contain the :WordSearch parameter.
    pesquisa.ResultField = 2;
    pesquisa.WordSearch = true;
    Variant escolhido;
    pesquisa.Open(escolhido);
    return escolhido;
}

// Shared by the driver and both helpers. The inner join leaves out staff without a matching
// entity; the exit handler checks that entity again after the choice.
const std::vector<std::string> kPesquisaFuncionario = {
    "SELECT F.NOME \"Nome\", F.CODIGO_FUNCIONARIO \"Código\" ",
    "  FROM TALVO_RH.FUNCIONARIO F ",
    "  JOIN TALVO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE ",
    " WHERE UPPER(F.NOME) LIKE :WordSearch ",
    " ORDER BY F.NOME ",
};

}

// The common path of the five searches: make the record editable, let the user choose, store the
// code in the field bound to the box, then run that box's own exit check. Without a manifest
// record it does nothing. The search is passed in as a function because the vehicle uses a
// different form.
void TF_Faturamento::PesquisaTransporte(DBEdit& Campo, const std::function<Variant()>& Pesquisa)
{
    if (!Q_RomaneioTMP.Active() || Q_RomaneioTMP.IsEmpty())
        return;
    // Needed for the assignment below and also for the exit handler, which returns at once when
    // the record is not in edit state.
    if (!EmEdicao(Q_RomaneioTMP))
        Q_RomaneioTMP.Edit();
    if (Campo.CanFocus())
        Campo.SetFocus();
    const Variant escolhido = Pesquisa();
    // No choice leaves the old code and its name as they were; only the edit state remains.
    if (escolhido.IsNull())
        return;
    // The target field is read from the box's own binding, so box and field cannot drift apart if
    // the binding is changed in CriaAbaRomaneio.
    Q_RomaneioTMP.FieldByName(Campo.DataLink.FieldName()).SetValue(escolhido);
    // Writing the field from code does not make the box lose the focus, so its exit handler is
    // called by hand. That fills in the name and applies the same inactive check as a typed code.
    if (Campo.OnExit)
        Campo.OnExit(&Campo);
}

void TF_Faturamento::b_transportadoraClick(Component*)
{
    // Carriers without a matching entity are left out by the inner join, which fits DBEdit2Exit,
    // where the carrier's entity has to be active.
    PesquisaTransporte(*DBEdit2, [] {
        return PesquisaNomeCodigo({
            "SELECT T.RAZAO_SOCIAL \"Razão Social\", T.SEQUENCIAL_TRANSPORTADORA \"Código\" ",
            "  FROM TALVO_VEN.TRANSPORTADORA T ",
            "  JOIN TALVO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = T.ID_ENTIDADE ",
            " WHERE UPPER(T.RAZAO_SOCIAL) LIKE :WordSearch ",
            " ORDER BY T.RAZAO_SOCIAL ",
        });
    });
}

void TF_Faturamento::b_motoristaClick(Component*)
{
    PesquisaTransporte(*DBEdit8, [] { return PesquisaNomeCodigo(kPesquisaFuncionario); });
}

void TF_Faturamento::b_entregadorClick(Component*)
{
    PesquisaTransporte(*DBEdit9, [] { return PesquisaNomeCodigo(kPesquisaFuncionario); });
}

void TF_Faturamento::b_entregador2Click(Component*)
{
    PesquisaTransporte(*DBE_Entregador2, [] { return PesquisaNomeCodigo(kPesquisaFuncionario); });
}

void TF_Faturamento::b_veiculoClick(Component*)
{
    PesquisaTransporte(*DBEdit7, [] {
        // Only vehicles with status 'A' are offered, the same condition DBEdit7Exit applies to a
        // typed code. The outer joins keep vehicles that have no default driver. The plate is
        // shown with a space for the hyphen, "ABC-1234" as "ABC 1234", and a condition other than
        // 'P' is listed as "Terceiro".
        return F_PesquisaGlobal5->Open(
            "SELECT DISTINCT SUBSTR(TALVO_FRO.DESCRICAO_EQUIPAMENTO(E.CODIGO_EQUIPAMENTO), 1, 30) \"Descrição\", "
            "E.CODIGO_EQUIPAMENTO \"Código\", REPLACE(E.NUMERO_PLACA, '-', ' ') \"Placa\", "
            "M.NOME \"Motorista\", DECODE(E.CONDICAO_EQUIPAMENTO, 'P', 'Próprio', 'Terceiro') \"Transporte\" "
            "FROM TALVO_FRO.EQUIPAMENTO E "
            "LEFT JOIN TALVO_VEN.PARAMETRO_EQUIPAMENTO PE ON PE.CODIGO_EQUIPAMENTO = E.CODIGO_EQUIPAMENTO "
            "LEFT JOIN TALVO_RH.FUNCIONARIO M ON M.CODIGO_FUNCIONARIO = PE.CODIGO_MOTORISTA "
            "WHERE E.ATIVO_INATIVO = 'A'",
            2, 1, 0, pgWordSearch, "");
    });
}
