/*
 * Moves shipped boxes, rows of ITEM_PEDIDO_LOTE, between two orders, each on the local site or the
 * master site. Leaving an order edit finds the order and its site; leaving an item edit opens that
 * side's box list. The arrows then go through Move to TransfereCaixas, which writes in one
 * transaction and reads both lists again. Invoice cancellation, its undoing and the return wizard
 * drive the same methods from code, presetting both orders. Their flags relax the rule on billed
 * orders and must be set before the orders are checked.
 */
#include "sales/U_ExportacaoProdutosExpedidos.h"

#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Variant.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "sales/U_DevolucaoMercadoriaAssistente.h"

#include <set>
#include <tuple>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;
using namespace U_ExportacaoProdutosExpedidos;

namespace U_ExportacaoProdutosExpedidos {

namespace {

// "@L" in a statement is the link of its side: nothing locally, "@MASTER" on the master site.
std::string NoSitio(std::string Sql, const std::string& Link, const char* Marca = "@L")
{
    // A link other than kRemoto, an empty one included, counts as local and the mark just
    // disappears. TALVO_VEN.PEDIDO@L becomes TALVO_VEN.PEDIDO@MASTER on the remote side. The
    // replacement is blind to words, so a statement must not use the mark's letters for anything
    // else.
    return platform::text::StringReplace(Sql, Marca, Link == kRemoto ? "@MASTER" : "", platform::text::rfReplaceAll);
}

// A box copied to the other site under a new id of that site, then deleted where it was.
const char* const kCopiaCaixa =
    "  INSERT INTO TALVO_VEN.ITEM_PEDIDO_LOTE@D (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, ID_LOTE,"
    "    PESO, NUMERO_CAIXA, DATA_PRODUCAO, SEQUENCIAL_PRODUTO, QUANTIDADE, DATA_MOVIMENTACAO, PESO_EMBALAGEM,"
    "    DISTRIBUIDO, ID_LOTE_VALIDADE, ID_ITEM_PRATELEIRA, CODIGO_ALMOXARIFADO, SEQUENCIAL_CONTA_CORRENTE,"
    "    DATA_DEVOLUCAO, ID_ITEM_RECEPCAO_PRODUTO, ID_ITEM_SAIDA_PRODUTO, CONTA_CORRENTE_CANCELADA, LIBERADO,"
    "    USUARIO_CRIACAO)"
    "  SELECT TALVO_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL@D,"
    "    (SELECT I.SEQUENCIAL_PEDIDO FROM TALVO_VEN.ITEM_PEDIDO@D I WHERE I.SEQUENCIAL_ITEM_PEDIDO = :ITEM), :ITEM,"
    "    L.ID_LOTE, L.PESO, L.NUMERO_CAIXA, L.DATA_PRODUCAO, L.SEQUENCIAL_PRODUTO, L.QUANTIDADE, L.DATA_MOVIMENTACAO,"
    "    L.PESO_EMBALAGEM, L.DISTRIBUIDO, L.ID_LOTE_VALIDADE, L.ID_ITEM_PRATELEIRA, L.CODIGO_ALMOXARIFADO, NULL, NULL,"
    "    NULL, NULL, NULL, 1, USER"
    "    FROM TALVO_VEN.ITEM_PEDIDO_LOTE@O L WHERE L.ID_ITEM_PEDIDO_LOTE = :ID;"
    "  DELETE FROM TALVO_VEN.ITEM_PEDIDO_LOTE@O WHERE ID_ITEM_PEDIDO_LOTE = :ID;";

// The first item of an order: composite by its own flag or by its material's virtual composition.
const char* const kVerificaComposto =
    "SELECT /*PRG #6174*/ NVL(P.ROMANEIO_COMPOSICAO, 0) ROMANEIO_COMPOSICAO,"
    " TALVO_MAT.COMPOSICAO_VIRTUAL@L(P.CODIGO_MATERIAL) COMPOSICAO_VIRTUAL"
    " FROM TALVO_VEN.ITEM_PEDIDO@L I, TALVO_VEN.PRODUTO@L P WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"
    " AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ORDER BY I.SEQUENCIAL_ITEM_PEDIDO";

// An item of an order whose product belongs to a group of similar products.
const char* const kVerificaSimilar =
    "SELECT /*PRG #6174*/ 1 FROM TALVO_VEN.ITEM_PEDIDO@L I, TALVO_VEN.PRODUTO@L P"
    " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    " AND EXISTS (SELECT 1 FROM TALVO_VEN.GRUPO_PRODUTO@L G WHERE"
    " G.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO OR G.PRODUTO_SUBSTITUIDO = P.SEQUENCIAL_PRODUTO)";

// The move between two orders of the same site: the box keeps its id and only its item and order
// change. The order is looked up from the item, so the two cannot disagree. It carries the mark @O
// alone, as there is no second site.
const char* const kMudaItem =
    "  UPDATE TALVO_VEN.ITEM_PEDIDO_LOTE@O SET SEQUENCIAL_ITEM_PEDIDO = :ITEM,"
    "         SEQUENCIAL_PEDIDO = (SELECT I.SEQUENCIAL_PEDIDO FROM TALVO_VEN.ITEM_PEDIDO@O I"
    "                               WHERE I.SEQUENCIAL_ITEM_PEDIDO = :ITEM)"
    "   WHERE ID_ITEM_PEDIDO_LOTE = :ID;"
    "  TALVO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_CONSIST_ITEM_RECEPCAO@O(:ID);";

}

// Lists the boxes of one order on one site. The product filter works on the product ordered (PI),
// not on the one in the box (PR), so a box shipped under another product still appears with its
// item. A filter of 0 lists the whole order. Codes are padded to eight digits, so 123 shows as
// 00000123, and the SIF of the production table item comes before the one of the lot entry.
std::string SqlCaixas(const std::string& Link)
{
    return NoSitio(
        "SELECT /*PRG #6174*/ '" + std::string(Link == kRemoto ? kRemoto : kLocal) +
            "' TIPO, L.ID_ITEM_PEDIDO_LOTE, L.SEQUENCIAL_ITEM_PEDIDO, L.NUMERO_CAIXA, L.SEQUENCIAL_PRODUTO,"
            " SUBSTR(LPAD(PR.CODIGO_PRODUTO, 8, '0') || ' - ' || PR.DESCRICAO, 1, 250) PRODUTO, L.PESO, L.DATA_PRODUCAO,"
            " L.QUANTIDADE, PI.SEQUENCIAL_PRODUTO PRODUTO_PEDIDO, L.SEQUENCIAL_PRODUTO PRODUTO_EXPEDIDO,"
            " (SELECT NVL(MAX(T.SIF), MAX(E.CODIGO_SIF)) FROM TALVO_PCP.LOTE_ENTRADA@L E"
            "    LEFT JOIN TALVO_PCP.ITEM_TABELA_PCP@L T ON T.ID_ITEM_TABELA_PCP = E.ID_ITEM_TABELA_PCP"
            "   WHERE E.NUMERO_CAIXA = L.NUMERO_CAIXA) CODIGO_SIF"
            "  FROM TALVO_VEN.ITEM_PEDIDO_LOTE@L L"
            "  JOIN TALVO_VEN.ITEM_PEDIDO@L I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO"
            "  JOIN TALVO_VEN.PRODUTO@L PI ON PI.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
            "  LEFT JOIN TALVO_VEN.PRODUTO@L PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"
            " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"
            "   AND (:CODIGO_PRODUTO = 0 OR PI.CODIGO_PRODUTO = :CODIGO_PRODUTO)"
            " ORDER BY L.NUMERO_CAIXA, L.ID_ITEM_PEDIDO_LOTE",
        Link);
}

// Finds the items of an order that may receive a box of a given product: the product itself, or a
// product that contains it one or two levels down. If 10 contains 20 and 20 contains 30, an item
// of product 10 accepts boxes of 20 and 30, but not of something contained in 30. An item number
// of 0 searches the whole order. The caller takes the first row, so the sort decides which item
// wins.
std::string SqlItemDestino(const std::string& Link)
{
    return NoSitio("SELECT /*PRG #6174*/ I.SEQUENCIAL_ITEM_PEDIDO FROM TALVO_VEN.ITEM_PEDIDO@L I, TALVO_VEN.PRODUTO@L P"
                   " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
                   "   AND (:SEQUENCIAL_ITEM_PEDIDO = 0 OR I.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)"
                   "   AND (P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO_EXPEDIDO"
                   "        OR EXISTS (SELECT 1 FROM TALVO_VEN.COMPOSICAO@L C WHERE C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"
                   "                      AND C.SEQUENCIAL_PRODUTO_FILHO = :SEQUENCIAL_PRODUTO_EXPEDIDO)"
                   "        OR EXISTS (SELECT 1 FROM TALVO_VEN.COMPOSICAO@L C, TALVO_VEN.COMPOSICAO@L N"
                   "                    WHERE C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"
                   "                      AND N.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO"
                   "                      AND N.SEQUENCIAL_PRODUTO_FILHO = :SEQUENCIAL_PRODUTO_EXPEDIDO))"
                   " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO",
                   Link);
}

// Builds the block that moves one box, with :ID for the box and :ITEM for the receiving item.
// Within one site the row is updated in place; between sites it is copied and deleted, so the box
// gets a new id.
std::string SqlMoveCaixa(const std::string& Origem, const std::string& Destino)
{
    // Replication mode goes on, and off again also on an error, on every site the move writes.
    std::vector<std::string> sitios;
    // A move from local to remote touches both sites and lists two entries; a move inside the
    // master site lists "@MASTER" alone.
    if (Origem == kLocal || Destino == kLocal)
        sitios.push_back("");
    if (Origem == kRemoto || Destino == kRemoto)
        sitios.push_back("@MASTER");
    std::string liga, desliga;
    for (const std::string& s : sitios) {
        liga += "  TALVO.PKG_RPL.ENABLE_REPLICATION_MODE" + s + ";";
        desliga += "  TALVO.PKG_RPL.DISABLE_REPLICATION_MODE" + s + ";";
    }
    // The inner call fills in the origin mark and the outer one the destination mark. The in-place
    // statement has no @D, so the second pass leaves it as it is.
    const std::string corpo = NoSitio(NoSitio(Origem == Destino ? kMudaItem : kCopiaCaixa, Origem, "@O"), Destino, "@D");
    if (Origem == kLocal && Destino == kLocal)
        return "BEGIN /*PRG #6174*/" + corpo + " END;";
    // The handler ends in RAISE, so after replication mode is switched off the error still reaches
    // the caller, whose transaction then rolls back.
    return "BEGIN /*PRG #6174*/" + liga + corpo + desliga + " EXCEPTION WHEN OTHERS THEN" + desliga + " RAISE; END;";
}

}

namespace {

// An origin order that is not billed, or any order while a cancellation or return runs (:CANCELAMENTO 1).
const char* const kOrigemValida = "(NVL(P.SITUACAO, ' ') <> 'F' OR :CANCELAMENTO = 1)";

// Shows the message and leaves through the exception Abort raises. Callers rely on it not coming
// back: they put no return after it and go on as if the refused case were ruled out.
[[noreturn]] void Recusa(const std::string& Mensagem)
{
    MessageDlg(Mensagem, MsgDlgType::Error, mbOK);
    platform::db::Abort();
}


Variant Primeiro(const std::string& Sql, const std::vector<std::pair<std::string, Variant>>& P)
{
    return U_TALVO::PrimeiroValor(std::vector<std::string>{Sql}, P);
}

// Runs one statement with its parameters in a query of its own. Errors are not caught here, so a
// failure inside TransfereCaixas leaves its transaction block.
void Executa(const std::string& Sql, const std::vector<std::pair<std::string, Variant>>& P)
{
    Query q("Q_Exportacao_Executa", "Data_Base");
    q.SQL().Add(Sql);
    for (const auto& [nome, valor] : P) q.ParamByName(nome).SetValue(valor);
    q.ExecSQL();
}

}

// Builds the whole form in code: two mirrored groups, the arrow buttons between them, the event
// handlers and the text of the fixed queries. The rest of the class finds these controls ready.
TF_ExportacaoProdutosExpedidos::TF_ExportacaoProdutosExpedidos(Component* AOwner, std::string AName)
    : TF_Single_Form(AOwner, std::move(AName))
{
    Caption = "Exportação de Produtos Expedidos";
    Width = 1000;
    Height = 600;
    // The parent for the labels made by rotulo, which captures it by reference. The side builder
    // points it at its group box, so later labels land inside that group.
    Control* dentro = this;
    auto rotulo = [&](const std::string& Nome, const std::string& Texto, int Esquerda, int Topo, int Largura = 160) {
        auto* l = new Label(this, Nome, dentro);
        l->Caption = Texto;
        l->Left = Esquerda;
        l->Top = Topo;
        l->Width = Largura;
        l->Height = 13;
        return l;
    };
    // Places the button against the edit's right edge, so the edit must have its position and
    // width before this is called: an edit at 8 with width 90 puts the button at 100.
    auto pesquisa = [this](const std::string& Nome, Control* Edit) {
        auto* b = new SpeedButton(this, Nome, Edit->Parent());
        b->Caption = "...";
        b->Left = Edit->Left + Edit->Width + 2;
        b->Top = Edit->Top;
        b->Width = 22;
        b->Height = 22;
        return b;
    };
    // Each side is a group: its order, its item and its box grid.
    auto lado = [&](const char* Sufixo, const char* Titulo, int Esquerda, GroupBox*& Grupo, CurrencyEdit*& Pedido,
                    Label*& Cliente, Edit*& Item, Label*& Descricao, DBGrid*& Grade, platform::db::DataSource& Fonte,
                    SpeedButton*& PesquisaPedido, SpeedButton*& PesquisaItem) {
        Grupo = new GroupBox(this, std::string("gb") + Sufixo, this);
        Grupo->Caption = Titulo;
        Grupo->Left = Esquerda;
        Grupo->Top = 32;
        Grupo->Width = 446;
        Grupo->Height = 530;
        dentro = Grupo;
        // From here on the parameter is the margin inside the group, no longer the group's place
        // on the form.
        Esquerda = 8;
        rotulo(std::string("Label_Pedido") + Sufixo, "Pedido", Esquerda, 20);
        Pedido = new CurrencyEdit(this, std::string("nedtPed") + Sufixo, Grupo);
        Pedido->DisplayFormat = "0";
        Pedido->Left = Esquerda;
        Pedido->Top = 36;
        Pedido->Width = 90;
        Pedido->Height = 21;
        PesquisaPedido = pesquisa(std::string("btnPesquisaPedido") + Sufixo, Pedido);
        Cliente = rotulo(std::string("lblCliente") + Sufixo, "", Esquerda + 120, 40, 300);
        rotulo(std::string("Label_Item") + Sufixo, "Item", Esquerda, 64);
        Item = new Edit(this, std::string("Edt_Item") + Sufixo, Grupo);
        Item->SetText("0");
        Item->Left = Esquerda;
        Item->Top = 80;
        Item->Width = 90;
        Item->Height = 21;
        PesquisaItem = pesquisa(std::string("btnPesquisaItem") + Sufixo, Item);
        Descricao = rotulo(std::string("lblItem") + Sufixo, "<Todos>", Esquerda + 120, 84, 300);
        Grade = new DBGrid(this, std::string("grd") + Sufixo, Grupo);
        Grade->SetDataSource(&Fonte);
        Grade->ReadOnly = true;
        Grade->MultiSelect = true;
        Grade->Columns = {{"NUMERO_CAIXA", "Número Caixa", 90}, {"PRODUTO", "Produto", 200},
                          {"DATA_PRODUCAO", "Data Produção", 80}, {"PESO", "Peso", 70},
                          {"QUANTIDADE", "Qtde", 50},           {"CODIGO_SIF", "SIF", 50},
                          {"ID_ITEM_PEDIDO_LOTE", "Seq Item Lote", 80}};
        Grade->Left = Esquerda;
        Grade->Top = 110;
        Grade->Width = 430;
        Grade->Height = 400;
    };
    lado("Origem", " Origem ", 8, gbOrigem, nedtPedOrigem, lblClienteOrigem, Edt_ItemOrigem, lblItemOrigem, grdOrigem,
         DS_Origem, btnPesquisaPedidoOrigem, btnPesquisaItemOrigem);
    lado("Destino", " Destino ", 546, gbDestino, nedtPedDestino, lblClienteDestino, Edt_ItemDestino, lblItemDestino,
         grdDestino, DS_Destino, btnPesquisaPedidoDestino, btnPesquisaItemDestino);
    // Ties each edit and its button to the search they open, with true for the origin side. Button
    // and key share one row of the table and so cannot drift apart.
    const std::tuple<Control*, SpeedButton*, void (TF_ExportacaoProdutosExpedidos::*)(bool), bool> pesquisas[] = {
        {nedtPedOrigem, btnPesquisaPedidoOrigem, &TF_ExportacaoProdutosExpedidos::PesquisaPedido, true},
        {nedtPedDestino, btnPesquisaPedidoDestino, &TF_ExportacaoProdutosExpedidos::PesquisaPedido, false},
        {Edt_ItemOrigem, btnPesquisaItemOrigem, &TF_ExportacaoProdutosExpedidos::PesquisaItem, true},
        {Edt_ItemDestino, btnPesquisaItemDestino, &TF_ExportacaoProdutosExpedidos::PesquisaItem, false}};
    for (const auto& [edit, botao, acao, origem] : pesquisas) {
        // The handlers run long after this loop has ended, so method and side are copied into the
        // lambda instead of being referred to.
        botao->OnClick = [this, acao = acao, origem = origem](Component*) { (this->*acao)(origem); };
        edit->OnKeyDown = [this, botao = botao, acao = acao, origem = origem](Component*, int& Key, ShiftState) {
            // The key checks the button's state, so switching a search button off closes the F3
            // way as well.
            if (Key == VK_F3 && botao->Enabled)
                (this->*acao)(origem);
        };
    }
    pnlBotoes = new Panel(this, "pnlBotoes", this);
    pnlBotoes->Left = 458;
    pnlBotoes->Top = 180;
    pnlBotoes->Width = 84;
    pnlBotoes->Height = 190;
    auto botao = [this](const char* Nome, const char* Texto, const char* Dica, int Topo, void (TF_ExportacaoProdutosExpedidos::*Acao)()) {
        auto* b = new SpeedButton(this, Nome, pnlBotoes);
        b->Caption = Texto;
        b->Hint = Dica;
        b->Left = 4;
        b->Top = Topo;
        b->Width = 76;
        b->Height = 26;
        // The arrows start off; AtualizaBotoes turns them on once both lists are open.
        b->Enabled = false;
        b->OnClick = [this, Acao](Component*) { (this->*Acao)(); };
        return b;
    };
    btnOrigemDestino = botao("btnOrigemDestino", ">", "Insere o registro selecionado", 40,
                             &TF_ExportacaoProdutosExpedidos::btnOrigemDestinoClick);
    btnOrigemDestinoTodos = botao("btnOrigemDestinoTodos", ">>", "Insere todos registros", 72,
                                  &TF_ExportacaoProdutosExpedidos::btnOrigemDestinoTodosClick);
    btnDestinoOrigem = botao("btnDestinoOrigem", "<", "Retorna o registro selecionado", 120,
                             &TF_ExportacaoProdutosExpedidos::btnDestinoOrigemClick);
    btnDestinoOrigemTodos = botao("btnDestinoOrigemTodos", "<<", "Retorna todos registros", 152,
                                  &TF_ExportacaoProdutosExpedidos::btnDestinoOrigemTodosClick);
    OnClose = [this](Component* Sender, CloseAction& Action) { FormClose(Sender, Action); };
    nedtPedOrigem->OnExit = [this](Component*) { nedtPedOrigemExit(); };
    nedtPedDestino->OnExit = [this](Component*) { nedtPedDestinoExit(); };
    Edt_ItemOrigem->OnExit = [this](Component*) { Edt_ItemOrigemExit(); };
    Edt_ItemDestino->OnExit = [this](Component*) { Edt_ItemDestinoExit(); };
    // Each query has a twin for the master site, built from the same statement, so a change to the
    // text reaches both sites.
    const std::tuple<Query*, Query*, std::string (*)(const std::string&)> sitios[] = {
        {&Q_Pedido_Normal, &Q_Pedido_DBLink, &SqlCaixas},
        {&Q_Item_Pedido_DestinoLocal, &Q_Item_Pedido_DestinoRemoto, &SqlItemDestino},
        {&Q_Verifica_Composto, &Q_Verifica_Composto_DBLink,
         [](const std::string& L) { return NoSitio(kVerificaComposto, L); }},
        {&Q_Verifica_Similar, &Q_Verifica_Similar_DBLink,
         [](const std::string& L) { return NoSitio(kVerificaSimilar, L); }}};
    // These queries serve partly as stores of text: Reabre and TransfereCaixas copy the lines for
    // the right site into the query they run.
    for (const auto& [local, remoto, sql] : sitios) {
        local->SQL().Add(sql(kLocal));
        remoto->SQL().Add(sql(kRemoto));
    }
    Q_Controle.SQL().Add("INSERT /*PRG #6174*/ INTO TALVO_VEN.CONTROLE_ETIQUETA (ID_CONTROLE_ETIQUETA, NUMERO_CAIXA, "
                         "SEQUENCIAL_PEDIDO_ORIGEM, SEQUENCIAL_PEDIDO_DESTINO, DATA_TRANSFERENCIA, USUARIO_TRANSFERENCIA) "
                         "VALUES (TALVO_VEN.SQ_CONTROLE_ETIQUETA.NEXTVAL, :NUMERO_CAIXA, :SEQUENCIAL_PEDIDO_ORIGEM, "
                         ":SEQUENCIAL_PEDIDO_DESTINO, :DATA_TRANSFERENCIA, USER)");
    for (Query* q : {&Q_Origem, &Q_Destino}) {
        // The display format is set at each opening because the lists are closed and given new
        // text time and again.
        q->AfterOpen = [this](platform::db::Dataset& d) {
            d.FieldByName("PESO").DisplayFormat = "##,###,##0.0";
            AtualizaBotoes();
        };
        q->AfterScroll = [this](platform::db::Dataset&) { AtualizaBotoes(); };
    }
}

// The components go first, while the queries and data sources that the grids and handlers point to
// still exist; members are destroyed only after this body.
TF_ExportacaoProdutosExpedidos::~TF_ExportacaoProdutosExpedidos() { DestroyComponents(); }

// A direction needs both lists open and boxes on the giving side; the receiving list may be empty.
// With five boxes in the origin and an empty open destination, the arrows to the right are on and
// those to the left are off.
void TF_ExportacaoProdutosExpedidos::AtualizaBotoes()
{
    const bool origem = Q_Origem.Active(), destino = Q_Destino.Active();
    btnOrigemDestino->Enabled = btnOrigemDestinoTodos->Enabled = origem && !Q_Origem.IsEmpty() && destino;
    btnDestinoOrigem->Enabled = btnDestinoOrigemTodos->Enabled = destino && !Q_Destino.IsEmpty() && origem;
}

// Looks for the order locally and then on the master site, and returns the link of the first site
// that has it, with the client's name in Cliente. An empty result means not found, so kLocal
// itself must not be an empty text. An order whose client is missing or has no name counts as not
// found.
std::string TF_ExportacaoProdutosExpedidos::ProcuraPedido(double Pedido, const std::string& Condicao, std::string& Cliente)
{
    for (const char* link : {kLocal, kRemoto}) {
        // CANCELAMENTO is bound only if the condition mentions it, because the other conditions
        // have no such parameter.
        const Variant nome = Primeiro(
            U_ExportacaoProdutosExpedidos::NoSitio("SELECT /*PRG #6174*/ C.RAZAO_SOCIAL FROM TALVO_VEN.PEDIDO@L P, "
                                                   "TALVO_FIN.CLIENTE@L C WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO "
                                                   "AND C.CODIGO_CLIENTE = P.CODIGO_CLIENTE AND " + Condicao,
                                                   link),
            Condicao.find(":CANCELAMENTO") == std::string::npos
                ? std::vector<std::pair<std::string, Variant>>{{"PEDIDO", Variant(Pedido)}}
                : std::vector<std::pair<std::string, Variant>>{{"PEDIDO", Variant(Pedido)},
                                                               {"CANCELAMENTO", Variant(OrigemFaturadaValida() ? 1 : 0)}});
        if (!nome.IsNull()) {
            Cliente = nome.AsString();
            return link;
        }
    }
    return {};
}

// Shared check for both order edits. Antigo holds the last number accepted, so leaving an
// unchanged edit runs no new search. When the order is not found, Abort skips the last line and
// Antigo keeps its old value, so the refused number is searched again on the next exit.
void TF_ExportacaoProdutosExpedidos::ChecaPedido(CurrencyEdit* Edit, Label* Nome, double& Antigo, std::string& Link,
                                                 Query& Lista, const std::string& Condicao, const std::string& Mensagem)
{
    const double pedido = Edit->Value();
    if (pedido == 0) {
        Nome->Caption = "-";
    } else if (pedido != Antigo) {
        // The list is closed before the search, so boxes of the previous order do not stay beside
        // the new number. It is opened again by the item check, not here.
        Lista.Close();
        Link.clear();
        std::string cliente;
        Link = ProcuraPedido(pedido, Condicao, cliente);
        Nome->Caption = cliente;
        if (Link.empty()) {
            MessageDlg(Mensagem, MsgDlgType::Error, mbOK);
            Foca(Edit);
            platform::db::Abort();
        }
    }
    Antigo = pedido;
}

void TF_ExportacaoProdutosExpedidos::nedtPedOrigemExit()
{
    ChecaPedido(nedtPedOrigem, lblClienteOrigem, pedidoOrigemAntigo, link_PedidoOrigem, Q_Origem, kOrigemValida,
                "Pedido Inexistente ou já Faturado!");
}

// Lets the clerk pick an order from the local tables; closing the search without a choice changes
// nothing.
void TF_ExportacaoProdutosExpedidos::PesquisaPedido(bool Origem)
{
    const Variant escolha =
        Origem ? F_PesquisaGlobal2->Open("SELECT /*PRG #6174*/ P.SEQUENCIAL_PEDIDO \"Pedido\", P.NUMERO_PEDIDO \"Nr. Pedido\","
                                         " P.DATA_EMISSAO \"Data Emissão\", C.RAZAO_SOCIAL \"Cliente\""
                                         " FROM TALVO_VEN.PEDIDO P, TALVO_FIN.CLIENTE C"
                                         " WHERE C.CODIGO_CLIENTE = P.CODIGO_CLIENTE AND " + std::string(kOrigemValida),
                                         {{"CANCELAMENTO", Variant(OrigemFaturadaValida() ? 1 : 0)}}, 1, 1, 4, pgWordSearch)
               : F_PesquisaGlobal2->Open("SELECT /*PRG #6174*/ P.SEQUENCIAL_PEDIDO \"Pedido\", P.DATA_EMISSAO \"Data Emissão\","
                                         " C.RAZAO_SOCIAL \"Cliente\" FROM TALVO_VEN.PEDIDO P, TALVO_FIN.CLIENTE C"
                                         " WHERE C.CODIGO_CLIENTE = P.CODIGO_CLIENTE AND NVL(P.SITUACAO, ' ') <> 'F'",
                                         1, 1, 4, pgWordSearch);
    if (escolha.IsNull())
        return;
    (Origem ? nedtPedOrigem : nedtPedDestino)->SetValue(escolha.AsFloat());
    // Setting the value from code is not leaving the edit, so the exit check is called by hand and
    // a picked order passes the same test as a typed one.
    Origem ? nedtPedOrigemExit() : nedtPedDestinoExit();
}

// Lists the products of the chosen order on the site where that order was found. It puts the
// product code in the edit, not the item number; ChecaItem turns the code into an item.
void TF_ExportacaoProdutosExpedidos::PesquisaItem(bool Origem)
{
    const CurrencyEdit* pedido = Origem ? nedtPedOrigem : nedtPedDestino;
    const std::string& link = Origem ? link_PedidoOrigem : link_PedidoDestino;
    const Variant escolha = F_PesquisaGlobal2->Open(
        U_ExportacaoProdutosExpedidos::NoSitio(
            "SELECT /*PRG #6174*/ P.CODIGO_PRODUTO \"Produto\", P.DESCRICAO \"Descrição\""
            " FROM TALVO_VEN.ITEM_PEDIDO@L I, TALVO_VEN.PRODUTO@L P"
            " WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ORDER BY P.CODIGO_PRODUTO",
            link),
        {{"PEDIDO", Variant(pedido->Value())}}, 1, 1, 4, pgWordSearch);
    if (escolha.IsNull())
        return;
    (Origem ? Edt_ItemOrigem : Edt_ItemDestino)->SetText(platform::text::VarToStr(escolha));
    Origem ? Edt_ItemOrigemExit() : Edt_ItemDestinoExit();
}

void TF_ExportacaoProdutosExpedidos::nedtPedDestinoExit()
{
    ChecaPedido(nedtPedDestino, lblClienteDestino, pedidoDestinoAntigo, link_PedidoDestino, Q_Destino,
                "NVL(P.SITUACAO, ' ') NOT IN ('F', 'C')", "Pedido Inexistente, Cancelado ou já Faturado!");
    // Compared on every exit, even if this number did not change, because the origin may have been
    // changed since the last one.
    if (nedtPedDestino->Value() == nedtPedOrigem->Value()) {
        MessageDlg("Pedido de Origem e Destino iguais, verifique!", MsgDlgType::Error, mbOK);
        Foca(nedtPedDestino);
        platform::db::Abort();
    }
}

// The checks also run while the form is not on screen, when transfers are driven from code. The
// focus is then left alone.
void TF_ExportacaoProdutosExpedidos::Foca(Control* C)
{
    if (Showing() && C->CanFocus())
        C->SetFocus();
}

// Tells whether the order must be moved item by item, asking the queries of the order's own site.
// The composite test looks at the first row and the similar test at whether there is one. Mensagem
// is set only when the answer is true, and the composite text wins if both apply.
bool TF_ExportacaoProdutosExpedidos::ComposicaoOuSimilar(double Pedido, const std::string& Link, std::string& Mensagem)
{
    const bool remoto = Link == kRemoto;
    Query& composto = remoto ? Q_Verifica_Composto_DBLink : Q_Verifica_Composto;
    Query& similar = remoto ? Q_Verifica_Similar_DBLink : Q_Verifica_Similar;
    for (Query* q : {&composto, &similar}) {
        q->Close();
        q->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Pedido);
        q->Open();
    }
    if (!composto.IsEmpty() && (composto.FieldByName("ROMANEIO_COMPOSICAO").AsFloat() == 1 ||
                                composto.FieldByName("COMPOSICAO_VIRTUAL").AsFloat() == 1)) {
        Mensagem = "O Pedido Origem possui itens com produto composto! É necessário transferir item a item!";
        return true;
    }
    if (similar.IsEmpty())
        return false;
    Mensagem = "O Pedido Origem possui itens com produto similar! É necessário transferir item a item!";
    return true;
}

// Gives the list the statement of its site and opens it for one order. Item is the text of the
// item edit, a product code; text that is no number becomes 0, which lists the whole order. The
// text is replaced before the parameters are set, since they belong to it.
void TF_ExportacaoProdutosExpedidos::Reabre(Query& Lista, double Pedido, const std::string& Link, const std::string& Item)
{
    Lista.Close();
    Lista.SQL().SetStrings((Link == kRemoto ? Q_Pedido_DBLink : Q_Pedido_Normal).SQL().Lines());
    Lista.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Pedido);
    Lista.ParamByName("CODIGO_PRODUTO").SetAsFloat(platform::text::StrToFloatDef(Item, 0));
    Lista.Open();
}

// Checks the product code typed for one side, stores the matching item number in Escolhido and
// opens that side's box list. Code 0 stands for the whole order. With no order or a blank code it
// leaves everything as it was.
void TF_ExportacaoProdutosExpedidos::ChecaItem(Edit* Item, Label* Descricao, CurrencyEdit* Pedido, double& Escolhido,
                                               Query& Lista, bool Origem)
{
    const std::string texto = platform::text::Trim(Item->Text());
    if (Pedido->Value() == 0 || texto.empty())
        return;
    // Text that is no number becomes -1, so it is refused together with negative codes, while 0
    // keeps its meaning of all items.
    const double codigo = platform::text::StrToFloatDef(texto, -1);
    if (codigo < 0)
        Recusa("Item Pedido inexistente!");
    // The destination order is found even without an item of that product.
    const std::string busca =
        Origem ? "SELECT /*PRG #6174*/ I.SEQUENCIAL_ITEM_PEDIDO, P.DESCRICAO FROM TALVO_VEN.PEDIDO@L D, "
                 "TALVO_VEN.ITEM_PEDIDO@L I, TALVO_VEN.PRODUTO@L P WHERE D.SEQUENCIAL_PEDIDO = :PEDIDO "
                 "AND I.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
                 "AND (:CODIGO = 0 OR P.CODIGO_PRODUTO = :CODIGO) ORDER BY I.SEQUENCIAL_ITEM_PEDIDO"
               : "SELECT /*PRG #6174*/ NVL(I.SEQUENCIAL_ITEM_PEDIDO, 0), P.DESCRICAO FROM TALVO_VEN.PEDIDO@L D "
                 "LEFT JOIN TALVO_VEN.ITEM_PEDIDO@L I ON I.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO "
                 "AND (:CODIGO = 0 OR I.SEQUENCIAL_PRODUTO IN (SELECT SEQUENCIAL_PRODUTO FROM TALVO_VEN.PRODUTO@L "
                 "                                   WHERE CODIGO_PRODUTO = :CODIGO)) "
                 "LEFT JOIN TALVO_VEN.PRODUTO@L P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
                 "WHERE D.SEQUENCIAL_PEDIDO = :PEDIDO ORDER BY I.SEQUENCIAL_ITEM_PEDIDO";
    const std::vector<std::pair<std::string, Variant>> p{{"PEDIDO", Variant(Pedido->Value())}, {"CODIGO", Variant(codigo)}};
    // The item is looked for locally, then on the master site; where it is found, its list is read.
    Query item("Q_Item_Exportacao", "Data_Base");
    std::string onde;
    for (const char* sitio : {kLocal, kRemoto}) {
        item.Close();
        item.SQL().Clear();
        item.SQL().Add(U_ExportacaoProdutosExpedidos::NoSitio(busca, sitio));
        for (const auto& [nome, valor] : p) item.ParamByName(nome).SetValue(valor);
        item.Open();
        // The first site that returns a row wins, so an order present on both sites is read
        // locally.
        if (!item.IsEmpty()) {
            onde = sitio;
            break;
        }
    }
    if (onde.empty()) {
        MessageDlg("Item Pedido inexistente!", MsgDlgType::Error, mbOK);
        Foca(Item);
        platform::db::Abort();
    }
    std::string mensagem;
    if (codigo != 0) {
        Descricao->Caption = platform::text::VarToStr(item.Fields()[1].AsVariant());
        // If several items share the product, the sort makes this the lowest one. A destination
        // without that product still returns a row, with 0 in this column, and so leaves no item
        // chosen.
        Escolhido = item.Fields()[0].AsFloat();
    } else if (Origem && ComposicaoOuSimilar(Pedido->Value(), onde, mensagem)) {
        Descricao->Caption = "";
        // Moving a whole origin order is refused when it holds composite or similar products. The
        // Abort comes before the list is read, so no boxes are opened for it.
        MessageDlg(mensagem, MsgDlgType::Error, mbOK);
        Foca(Item);
        platform::db::Abort();
    } else {
        Descricao->Caption = "<Todos>";
        Escolhido = 0;
    }
    // The list is read from the site where the item search found the order.
    Reabre(Lista, Pedido->Value(), onde, texto);
    if (Origem)
        Foca(nedtPedDestino);
}

void TF_ExportacaoProdutosExpedidos::Edt_ItemOrigemExit()
{
    ChecaItem(Edt_ItemOrigem, lblItemOrigem, nedtPedOrigem, nSeqItemPedidoOrigem, Q_Origem, true);
}

void TF_ExportacaoProdutosExpedidos::Edt_ItemDestinoExit()
{
    ChecaItem(Edt_ItemDestino, lblItemDestino, nedtPedDestino, nSeqItemPedidoDestino, Q_Destino, false);
}

// Common path of the four arrows. Moving selected boxes is confirmed by the clerk; moving the
// whole list goes without a question during a cancellation.
void TF_ExportacaoProdutosExpedidos::Move(bool OrigemParaDestino, bool Todas)
{
    if ((!Todas || !executandoCancelamentoNFe) &&
        MessageBox(Todas ? kConfirmaTodas : kConfirmaSelecionadas, ".:: Confirmação ::.", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Records the kind of move: 0 for selected boxes, 1 for all towards the destination, 2 for all
    // back to the origin.
    nTodos = !Todas ? 0 : OrigemParaDestino ? 1 : 2;
    // The way back swaps giver and receiver in every argument, so TransfereCaixas needs no notion
    // of direction.
    if (OrigemParaDestino)
        TransfereCaixas(*grdOrigem, Q_Origem, Todas, link_PedidoDestino, link_PedidoOrigem, nSeqItemPedidoDestino,
                        nedtPedDestino->Value(), nedtPedOrigem->Value());
    else
        TransfereCaixas(*grdDestino, Q_Destino, Todas, link_PedidoOrigem, link_PedidoDestino, nSeqItemPedidoOrigem,
                        nedtPedOrigem->Value(), nedtPedDestino->Value());
}

void TF_ExportacaoProdutosExpedidos::btnOrigemDestinoClick() { Move(true, false); }
void TF_ExportacaoProdutosExpedidos::btnOrigemDestinoTodosClick() { Move(true, true); }
void TF_ExportacaoProdutosExpedidos::btnDestinoOrigemClick() { Move(false, false); }
void TF_ExportacaoProdutosExpedidos::btnDestinoOrigemTodosClick() { Move(false, true); }

// Moves the chosen boxes from one order to another. The parameter names follow the move and not
// the screen: on the way back, PedidoDestino is the order shown as origin. The refusals come
// before the transaction opens, so a refused move writes nothing. Boxes without a suitable item
// stay behind and are reported at the end.
void TF_ExportacaoProdutosExpedidos::TransfereCaixas(DBGrid& Grade, Query& Fonte, bool Todas, const std::string& LinkDestino,
                                                     const std::string& LinkOrigem, double ItemDestino,
                                                     double PedidoDestino, double PedidoOrigem)
{
    // The two lists collect the giving and receiving items of this move, so what an earlier move
    // left there is cleared first.
    U_TALVO::LimpaClausulaIn(1);
    U_TALVO::LimpaClausulaIn(2);
    // When a transfer is being undone, having nothing to bring back is a normal outcome and ends
    // quietly.
    if (!Fonte.Active() || Fonte.IsEmpty()) {
        if (vDesfazerTransferenciaPedido)
            return;
        Recusa("Nenhum Registro encontrado para transferir !");
    }
    // These are the screen's two sides, whichever way the boxes go: once a single origin item is
    // chosen, a destination item has to be chosen too.
    if (nSeqItemPedidoOrigem != 0 && nSeqItemPedidoDestino == 0)
        Recusa("Selecione o item de destino!");
    std::vector<platform::db::Bookmark> caixas;
    // Bookmarks are gathered before the first write, so the loop below works through a fixed list
    // while it moves the cursor.
    if (Todas)
        for (Fonte.First(); !Fonte.Eof(); Fonte.Next()) caixas.push_back(Fonte.GetBookmark());
    else
        caixas = Grade.SelectedRows();
    if (caixas.empty())
        Recusa("Selecione a(s) etiqueta(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !");
    if (PedidoOrigem == 0)
        Recusa("É necessário selecionar o pedido onde se encontram as etiquetas !");
    if (PedidoDestino == 0)
        Recusa("É necessário selecionar o pedido para onde serão movidas as etiquetas !");
    // The status is read again at this point, since the order may have been billed after it was
    // chosen. Returns and cancellations work on billed orders and skip the test.
    if (!executandoDevolucao && !executandoCancelamentoNFe &&
        platform::text::VarToStr(Primeiro("SELECT /*PRG #6174*/ SITUACAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                                          {{"PEDIDO", Variant(PedidoOrigem)}})) == "F")
        Recusa("Não é permitido exportar caixas de Pedidos já Faturados!");
    // What the steps after the loop need from each moved box, kept apart from the dataset, whose
    // cursor has moved on by then.
    struct Caixa {
        std::string numero;
        double item_origem, item_destino;
    };
    std::vector<Caixa> movidas;
    std::string ausentes;
    // A failed move is rolled back when its block is left; the lists are read again either way.
    try {
        Fonte.DisableControls();
        // Turns the grid's updates back on however the block is left. It is declared before the
        // transaction and so destroyed after it: a rollback is over before the controls wake up.
        struct Reativa {
            Query& q;
            ~Reativa() { q.EnableControls(); }
        } reativa{Fonte};
        platform::db::Transaction transacao(Fonte.GetDatabase());
        // The text depends on the two sites alone, so one block serves each box with new
        // parameters.
        const std::string move = SqlMoveCaixa(LinkOrigem, LinkDestino);
        Q_Item_Pedido_Destino.Close();
        Q_Item_Pedido_Destino.SQL().SetStrings(
            (LinkDestino == kRemoto ? Q_Item_Pedido_DestinoRemoto : Q_Item_Pedido_DestinoLocal).SQL().Lines());
        // Set when the category of the giving order keeps entry consistency records. The loop then
        // deletes those of each chosen box for that order.
        const bool consistencia =
            platform::text::VarToStr(Primeiro("SELECT /*PRG #6174*/ G.GERA_CONSISTENCIA_ENTRADA FROM TALVO_VEN.CATEGORIA_PEDIDO G, "
                                              "TALVO_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO "
                                              "AND G.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO",
                                              {{"PEDIDO", Variant(PedidoOrigem)}})) == "1";
        std::string anterior;
        for (const platform::db::Bookmark b : caixas) {
            Fonte.GotoBookmark(b);
            const Variant id = Fonte.FieldByName("ID_ITEM_PEDIDO_LOTE").AsVariant();
            const std::string numero = platform::text::VarToStr(Fonte.FieldByName("NUMERO_CAIXA").AsVariant());
            Q_Item_Pedido_Destino.Close();
            Q_Item_Pedido_Destino.ParamByName("SEQUENCIAL_PRODUTO_EXPEDIDO")
                .SetValue(Fonte.FieldByName("PRODUTO_EXPEDIDO").AsVariant());
            Q_Item_Pedido_Destino.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(PedidoDestino);
            // An item of 0 lets the query offer any item of the receiving order that accepts the
            // box's product.
            Q_Item_Pedido_Destino.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(ItemDestino);
            Q_Item_Pedido_Destino.Open();
            if (Q_Item_Pedido_Destino.IsEmpty()) {
                const std::string produto = platform::text::VarToStr(Fonte.FieldByName("PRODUTO").AsVariant());
                // A product repeated in a row is named once: boxes of A, A and B without a place
                // list A and B. The heading goes in front of the first name.
                if (produto != anterior)
                    ausentes += (ausentes.empty() ? std::string(kProdutosAusentes) : std::string()) + "\r" + produto;
                anterior = produto;
            } else {
                // The lowest item number that accepts the product receives the box: if items 5 and
                // 9 both do, it goes to 5.
                const double destino = Q_Item_Pedido_Destino.Fields()[0].AsFloat();
                Executa(move, {{"ID", id}, {"ITEM", Variant(destino)}});
                movidas.push_back({numero, Fonte.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsFloat(), destino});
                U_TALVO::InsereClausulaIn(1, Variant(Fonte.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsFloat()));
                U_TALVO::InsereClausulaIn(2, Variant(destino));
            }
            if (consistencia)
                Executa("DELETE /*PRG #6174*/ FROM TALVO_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE NUMERO_CAIXA = :CAIXA "
                        "AND SEQUENCIAL_PEDIDO = :PEDIDO",
                        {{"CAIXA", Variant(numero)}, {"PEDIDO", Variant(PedidoOrigem)}});
        }
        if (!movidas.empty()) {
            // Sets drop the repeats, so each item is refreshed once however many boxes it gave or
            // received. Three boxes from item 5 to item 9 cause one update for 5 and one for 9.
            std::set<double> origens, destinos;
            for (const Caixa& c : movidas) {
                origens.insert(c.item_origem);
                destinos.insert(c.item_destino);
            }
            // Giving items are refreshed only for a local order outside returns and cancellations,
            // whereas receiving items are marked as shipped and refreshed in every case.
            if (LinkOrigem == kLocal && !executandoDevolucao && !executandoCancelamentoNFe)
                for (double item : origens)
                    Executa("BEGIN /*PRG #6174*/ TALVO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(:PEDIDO, :ITEM); END;",
                            {{"PEDIDO", Variant(PedidoOrigem)}, {"ITEM", Variant(item)}});
            for (double item : destinos)
                Executa(U_ExportacaoProdutosExpedidos::NoSitio(
                            "BEGIN /*PRG #6174*/ UPDATE TALVO_VEN.ITEM_PEDIDO@L SET EXPEDIDO = 1 WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM; "
                            "TALVO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO@L(:PEDIDO, :ITEM); END;",
                            LinkDestino),
                        {{"PEDIDO", Variant(PedidoDestino)}, {"ITEM", Variant(item)}});
        }
        // One control row, or the undoing of one, for each box that moved.
        for (const Caixa& c : movidas) {
            // Moving a box back removes its control row instead of adding a second one. Box 77
            // moved from order 100 to 200 gets a row; moved from 200 to 100, it loses that row and
            // no new one is written.
            if (DesfazControleEtiqueta(c.numero, PedidoOrigem, PedidoDestino))
                continue;
            Q_Controle.ParamByName("NUMERO_CAIXA").SetAsString(c.numero);
            Q_Controle.ParamByName("SEQUENCIAL_PEDIDO_ORIGEM").SetAsFloat(PedidoOrigem);
            Q_Controle.ParamByName("SEQUENCIAL_PEDIDO_DESTINO").SetAsFloat(PedidoDestino);
            Q_Controle.ParamByName("DATA_TRANSFERENCIA").SetValue(Variant(platform::text::Now()));
            Q_Controle.ExecSQL();
        }
        transacao.Commit();
    } catch (...) {
        // By the time this handler runs, the transaction has been undone and the controls are on
        // again, so the lists show the boxes where they were. The exception then goes on to the
        // caller.
        ReabreListas();
        throw;
    }
    // The selection holds bookmarks of the list as it was, so it is cleared before the list is
    // read again.
    Grade.ClearSelection();
    ReabreListas();
    // Shown after the commit: the boxes that found an item stay moved even if others did not.
    if (!ausentes.empty())
        MessageDlg(ausentes, MsgDlgType::Information, mbOK);
}

// Reads both lists with the orders and item codes now on screen, so the clerk's filter survives a
// move. A side whose site is not known is read locally.
void TF_ExportacaoProdutosExpedidos::ReabreListas()
{
    Reabre(Q_Origem, nedtPedOrigem->Value(), link_PedidoOrigem.empty() ? kLocal : link_PedidoOrigem,
           Edt_ItemOrigem->Text());
    Reabre(Q_Destino, nedtPedDestino->Value(), link_PedidoDestino.empty() ? kLocal : link_PedidoDestino,
           Edt_ItemDestino->Text());
}

// Removes the box's control row if it joins the same two orders, in either direction, and says
// whether it did. The row with the lowest id is the one compared. A box with a row for 100 and 200
// that now goes from 200 to 300 does not match, so the caller writes a new row.
bool TF_ExportacaoProdutosExpedidos::DesfazControleEtiqueta(const std::string& NumeroCaixa, double Origem, double Destino)
{
    Query q("Q_ControleEtiqueta", "Data_Base");
    q.SQL().Add("SELECT /*PRG #6174*/ ID_CONTROLE_ETIQUETA, SEQUENCIAL_PEDIDO_ORIGEM, SEQUENCIAL_PEDIDO_DESTINO "
                "FROM TALVO_VEN.CONTROLE_ETIQUETA WHERE NUMERO_CAIXA = :CAIXA ORDER BY ID_CONTROLE_ETIQUETA");
    q.ParamByName("CAIXA").SetAsString(NumeroCaixa);
    q.Open();
    if (q.IsEmpty())
        return false;
    const double o = q.FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").AsFloat(), d = q.FieldByName("SEQUENCIAL_PEDIDO_DESTINO").AsFloat();
    if (!((o == Origem && d == Destino) || (o == Destino && d == Origem)))
        return false;
    Executa("DELETE /*PRG #6174*/ FROM TALVO_VEN.CONTROLE_ETIQUETA WHERE ID_CONTROLE_ETIQUETA = :ID",
            {{"ID", q.FieldByName("ID_CONTROLE_ETIQUETA").AsVariant()}});
    return true;
}

// Prepares the form for orders set beforehand and, during a cancellation, can carry out the whole
// transfer before the clerk does anything. It is also called directly, without a window, by the
// undoing and by the return wizard.
void TF_ExportacaoProdutosExpedidos::FormShow(Component* Sender)
{
    TF_Single_Form::FormShow(Sender);
    for (SpeedButton* b : {btnOrigemDestino, btnOrigemDestinoTodos, btnDestinoOrigem, btnDestinoOrigemTodos})
        b->Enabled = false;
    // An order already filled in came from the calling code: it is checked like a typed one and
    // then locked.
    if (nedtPedOrigem->Value() != 0) {
        nedtPedOrigemExit();
        nedtPedOrigem->Enabled = false;
    }
    if (nedtPedDestino->Value() != 0) {
        nedtPedDestinoExit();
        nedtPedDestino->Enabled = false;
    }
    // A cancellation without composite or similar products moves everything by itself. The undoing
    // is left out, because it moves the boxes the other way through its own steps.
    if (executandoCancelamentoNFe && !vDesfazerTransferenciaPedido && !vSimilarComposicao) {
        Edt_ItemOrigemExit();
        // Tested beforehand because TransfereCaixas answers an empty list with a refusal, while an
        // origin with nothing to move is acceptable here.
        if (Q_Origem.Active() && !Q_Origem.IsEmpty())
            TransfereCaixas(*grdOrigem, Q_Origem, true, link_PedidoDestino, link_PedidoOrigem, 0, nedtPedDestino->Value(),
                            nedtPedOrigem->Value());
        Edt_ItemDestinoExit();
    }
    // In a cancellation the controls are open to the clerk only when boxes must be moved item by
    // item. The order searches stay off in both cases, since the cancellation fixes the orders.
    if (executandoCancelamentoNFe) {
        for (Control* c : std::initializer_list<Control*>{nedtPedOrigem, nedtPedDestino, Edt_ItemOrigem, Edt_ItemDestino,
                                                          gbOrigem, gbDestino, pnlBotoes, btnDestinoOrigemTodos,
                                                          btnDestinoOrigem, btnOrigemDestinoTodos, btnPesquisaItemOrigem,
                                                          btnPesquisaItemDestino})
            c->Enabled = vSimilarComposicao;
        btnPesquisaPedidoOrigem->Enabled = btnPesquisaPedidoDestino->Enabled = false;
    }
}

// Works out whether a cancellation left the origin order without boxes and keeps the answer in
// vFinalizadaTransferencia for the caller. Outside a cancellation, or without an origin order, the
// answer stays false.
void TF_ExportacaoProdutosExpedidos::FormClose(Component*, CloseAction&)
{
    vFinalizadaTransferencia = false;
    if (!executandoCancelamentoNFe || nedtPedOrigem->Value() == 0)
        return;
    const std::string onde = link_PedidoOrigem.empty() ? kLocal : link_PedidoOrigem;
    // With plain products one look at the whole order is enough: an empty list means the transfer
    // is complete.
    if (!vSimilarComposicao) {
        Reabre(Q_Origem, nedtPedOrigem->Value(), onde, "0");
        vFinalizadaTransferencia = Q_Origem.IsEmpty();
        return;
    }
    // Composite or similar products moved item by item: each product of the origin order is checked.
    Query produtos("Q_ProdutosOrigem", "Data_Base");
    produtos.SQL().Add(U_ExportacaoProdutosExpedidos::NoSitio(
        "SELECT /*PRG #6174*/ P.CODIGO_PRODUTO, P.DESCRICAO FROM TALVO_VEN.ITEM_PEDIDO@L I, TALVO_VEN.PRODUTO@L P"
        " WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
        onde));
    produtos.ParamByName("PEDIDO").SetAsFloat(nedtPedOrigem->Value());
    produtos.Open();
    // An origin order without products counts as unfinished. Otherwise the answer starts as true
    // and the loop can only turn it to false.
    vFinalizadaTransferencia = !produtos.IsEmpty();
    for (; !produtos.Eof(); produtos.Next()) {
        // ChecaItem refuses code 0 for these orders, so each product's list is opened by its own
        // code. With three products and boxes left on the second, the answer goes true, false,
        // false.
        Edt_ItemOrigem->SetText(produtos.FieldByName("CODIGO_PRODUTO").AsString());
        Edt_ItemOrigemExit();
        if (vFinalizadaTransferencia)
            vFinalizadaTransferencia = Q_Origem.IsEmpty();
    }
}

// Starts the transfer for a cancellation with both orders given and the items at 0, meaning all.
// If either order is 0 nothing happens and no flag changes. Unless an undoing is under way, it
// ends by showing the form and waits until it closes.
void TF_ExportacaoProdutosExpedidos::SetarPedidoOrigemDestino(double AOrigem, double ADestino)
{
    if (AOrigem == 0 || ADestino == 0)
        return;
    executandoCancelamentoNFe = true;
    nedtPedOrigem->SetValue(AOrigem);
    Edt_ItemOrigem->SetText("0");
    nedtPedDestino->SetValue(ADestino);
    Edt_ItemDestino->SetText("0");
    std::string mensagem;
    std::string cliente;
    // The condition "1 = 1" accepts the order in any status, as the search here serves to learn
    // its site.
    const std::string onde = ProcuraPedido(AOrigem, "1 = 1", cliente);
    // Must be known before the form is shown, because FormShow decides by it between moving
    // everything and opening the controls.
    vSimilarComposicao = ComposicaoOuSimilar(AOrigem, onde.empty() ? kLocal : onde, mensagem);
    if (!vDesfazerTransferenciaPedido)
        ShowModal();
}

// Brings the boxes back from the destination order to the origin without opening the window. It
// returns false when the clerk still has to move boxes by hand, and true when either order is 0,
// as there is nothing to undo.
bool TF_ExportacaoProdutosExpedidos::DesfazerTransferenciaPedidoOrigemDestino(double AOrigem, double ADestino)
{
    if (AOrigem == 0 || ADestino == 0)
        return true;
    // Set before the calls below: it stops SetarPedidoOrigemDestino from opening the window and
    // FormShow from moving boxes forward.
    vDesfazerTransferenciaPedido = true;
    executandoCancelamentoNFe = true;
    vSimilarComposicao = false;
    SetarPedidoOrigemDestino(AOrigem, ADestino);
    // Called directly to check both orders and find their sites, on which the lists and the move
    // depend.
    FormShow(this);
    // Composite or similar products are not brought back automatically. The undoing may go on only
    // if the destination order has no boxes left.
    if (vSimilarComposicao) {
        if (!Primeiro("SELECT /*PRG #6174*/ 1 FROM TALVO_VEN.ITEM_PEDIDO_LOTE L, TALVO_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO "
                      "AND L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO",
                      {{"PEDIDO", Variant(ADestino)}})
                 .IsNull()) {
            MessageDlg("Não é possível prosseguir com o Cancelamento porque restaram itens da expedição pra serem "
                       "transferidos para o Pedido de Destino! Por favor, clique novamente em \"Transferência "
                       "Expedição\" de todos os Pedidos de Destino",
                       MsgDlgType::Error, mbOK);
            return false;
        }
        return true;
    }
    // Opens both box lists, since the move back reads its boxes from the destination's list.
    Edt_ItemOrigemExit();
    Edt_ItemDestinoExit();
    btnDestinoOrigemTodos->Enabled = true;
    // The cancellation flag spares the confirmation, and the undoing flag turns an empty
    // destination list into a quiet return.
    btnDestinoOrigemTodosClick();
    return true;
}

namespace {

// The return wizard's box step: every box (or the clerk's choice) of the returned order to the new one.
const bool instalado = [] {
    // Fills in the wizard's hook while this unit's globals are being set up. The variable exists
    // to make this code run.
    U_DevolucaoMercadoriaAssistente::AbreExportacaoProdutosExpedidos =
        [](Component* Dono, const U_DevolucaoMercadoriaAssistente::TransferenciaDevolucao& T) {
            const Owned<TF_ExportacaoProdutosExpedidos> f(Create<TF_ExportacaoProdutosExpedidos>(Dono));
            // Set before the order checks, so that the rules for a return already apply when the
            // orders are looked up.
            f->executandoDevolucao = true;
            f->nedtPedOrigem->SetValue(T.origem);
            f->nedtPedOrigemExit();
            f->nedtPedDestino->SetValue(T.destino);
            f->nedtPedDestinoExit();
            // When the clerk chooses the boxes, the form is shown with both orders filled in and
            // FormShow runs from there.
            if (!T.todas) {
                f->ShowModal();
                return;
            }
            // For all boxes the form's steps are run in order without showing it: orders checked,
            // both lists opened, then the full move. Move still asks for its confirmation, which
            // only a cancellation skips.
            f->FormShow(f.get());
            f->Edt_ItemOrigemExit();
            f->Edt_ItemDestinoExit();
            f->btnOrigemDestinoTodosClick();
        };
    return true;
}();

}
