/*
 * Records how much of an export lot invoice the items of an order export, under an RE number. The
 * user chooses an eligible order of the manifest, then an authorized lot invoice, and
 * edtNFeLoteExit loads Q_Itens with the matching items and proposed quantities. Rows are edited in
 * memory, checked as they are posted, and written by GravaItens when the user confirms. The
 * current and old pairs of invoice id and number decide whether leaving the invoice field loads
 * again. Code that sets a field itself calls the exit handler directly.
 */
#include "billing/U_FaturamentoRemessaFormacaoLote.h"

#include "billing/U_Faturamento_Acoes.h"
#include "core/C_Global_Form.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;
using U_Faturamento_Acoes::Campo;
using U_Faturamento_Acoes::Recusa;

namespace {

// The exports of the lot invoice NS and the invoice item's material. Contados keeps the orders that are
// not cancelled and have no return report; OutroItem leaves the order item IP out.
std::string Exportado(bool Contados, bool OutroItem)
{
    // The text is a correlated subquery: it needs the aliases NS and INF in the query around it,
    // and IP too when OutroItem is set. The outer NVL gives 0 when there is no export, since a SUM
    // over no rows is null and would make the balances built on it null.
    std::string sql = "NVL((SELECT SUM(NVL(E.QUANTIDADE_EXPORTADA, 0)) "
                      "FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO E, TALVO_VEN.PEDIDO PE "
                      "WHERE E.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA "
                      "AND E.CODIGO_MATERIAL = INF.CODIGO_MATERIAL "
                      "AND PE.SEQUENCIAL_PEDIDO = E.SEQUENCIAL_PEDIDO ";
    if (Contados)
        sql += "AND PE.SITUACAO <> 'C' "
               "AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV B "
               "WHERE B.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO) ";
    if (OutroItem)
        sql += "AND NOT (E.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO "
               "AND E.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO) ";
    return sql + "), 0)";
}

// The authorized lot invoices and their items whose CFOP forms an export lot.
const char* const kNotasLote = "  FROM TALVO_NFE.NOTA_FISCAL N, TALVO_NFE.ITEM_NOTA INF, TALVO_MAT.NOTA_SAIDA NS ";
// TRUNC cuts the decimals of the item's CFOP before the lookup, so 1234.5 is found as 1234. The
// WHERE is left open for the AND lines of its users.
const char* const kCondicoesLote =
    " WHERE INF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL "
    "   AND NS.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL "
    "   AND N.SITUACAO = 'A' "
    "   AND EXISTS (SELECT 1 FROM TALVO_MAT.NATUREZA_OPERACAO NO "
    "                WHERE NO.CODIGO_NATUREZA_OPERACAO = TRUNC(INF.CFOP) AND NO.REMESSA_FORMACAO_LOTE = 1) ";

// One block of the items: the invoice by Chave, its balance and the proposed quantity.
std::vector<std::string> BlocoItens(const std::string& Chave, const std::string& Saldo, const std::string& Exportada,
                                    const std::string& Limite)
{
    // Order items meet invoice items through the product's material, so two order items of the
    // same material give two rows for one invoice item. Saldo is what is taken off the invoice
    // quantity, while Exportada is the whole proposal. A null :NUMERO_RE becomes 30 blanks, which
    // Branco reads as not filled in.
    return {"SELECT N.ID_NOTA_FISCAL, N.NUMERO_DOCUMENTO, N.NOME_DEST, NS.SEQUENCIAL_NOTA_SAIDA, ",
            "       IP.SEQUENCIAL_ITEM_PEDIDO, IP.SEQUENCIAL_PEDIDO, INF.CODIGO_MATERIAL, PR.CODIGO_PRODUTO, ",
            "       PR.DESCRICAO DESCRICAO_PRODUTO, INF.UNIDADE_MEDIDA, ",
            "       INF.QUANTIDADE - " + Saldo + " SALDO_REMESSA, " + Exportada + " QTDE_EXPORTADA, ",
            "       NVL(:NUMERO_RE, RPAD(' ', 30)) NUMERO_RE ",
            std::string(kNotasLote) + ", TALVO_VEN.ITEM_PEDIDO IP, TALVO_VEN.PRODUTO PR ",
            kCondicoesLote,
            "   AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ",
            "   AND PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO ",
            "   AND INF.CODIGO_MATERIAL = PR.CODIGO_MATERIAL ",
            "   AND " + Chave + " ",
            "   AND INF.QUANTIDADE >= " + Limite + " "};
}

// An invoice item is offered while its quantity covers the exports of its own material.
std::vector<std::string> SQL_Itens()
{
    const std::string contadosOutros = Exportado(true, true);
    const std::string todos = Exportado(false, false);
    // Worked case: an invoice item of 100, with 30 exported by other order items and 20 by this
    // one, all in orders that count. Balance and proposal are both 100 - 30 = 70, and the row is
    // offered because 100 covers 30 + 20. The item's own 20 stay out of the balance because
    // GravaItens deletes them and writes the new quantity in their place.
    auto sql = BlocoItens("N.ID_NOTA_FISCAL = :ID_NOTA_FISCAL", contadosOutros,
                          "INF.QUANTIDADE - " + contadosOutros, Exportado(true, false));
    sql.push_back(" UNION ALL ");
    // By number, the balance takes off all exports, also those of this order item and of cancelled
    // or returned orders. In the same case it is 100 - 50 = 50, and the proposal is the order
    // item's quantity instead of the balance.
    for (auto& linha : BlocoItens("N.NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO", todos, "IP.QUANTIDADE", todos))
        sql.push_back(std::move(linha));
    return sql;
}

// The waiting panel over the dialog while the items load.
class Aguarde {
public:
    explicit Aguarde(Panel& Painel) : painel_(Painel) { painel_.Visible = true; }
    // Hides the panel on the way out of the scope, also when opening the query throws.
    ~Aguarde() { painel_.Visible = false; }
    Aguarde(const Aguarde&) = delete;
    Aguarde& operator=(const Aguarde&) = delete;

private:
    Panel& painel_;
};

bool Branco(const std::string& Texto) { return platform::text::Trim(Texto).empty(); }

}

namespace U_FaturamentoRemessaFormacaoLote {

std::vector<std::string> SQL_PedidosElegiveis()
{
    // A null VENDA_EXPORTACAO_LOTE counts as 0, so the order's category must have the flag set to
    // 1. The WHERE is left open: edtPedidoExit adds the order number to it.
    return {"SELECT P.SEQUENCIAL_PEDIDO, C.NOME_FANTAZIA ",
            "  FROM TALVO_VEN.PEDIDO P, TALVO_FIN.CLIENTE C, TALVO_VEN.CATEGORIA_PEDIDO CP ",
            " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ",
            "   AND C.CODIGO_CLIENTE = P.CODIGO_CLIENTE ",
            "   AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO ",
            "   AND NVL(CP.VENDA_EXPORTACAO_LOTE, 0) = 1 "};
}

}

TF_FaturamentoRemessaFormacaoLote::TF_FaturamentoRemessaFormacaoLote(Component* AOwner, std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Remessa Formação Lote";
    Width = 640;
    Height = 420;
    Position = FormPosition::ScreenCenter;
    B_Confirmar = CriaBotaoBarra(*this, ToolBar1, "B_Confirmar", "&Ok", "Confirmar Remessa Formação Lote");
    const std::pair<const char*, int> rotulos[] = {{"Romaneio", 44}, {"Pedido", 72}, {"NFe Lote", 100}, {"Número RE", 128}};
    for (const auto& [texto, topo] : rotulos)
        Campo<Label>(this, std::string("lblTitulo") + texto, 12, topo + 4, 80)->Caption = texto;
    lblRomaneio = Campo<Label>(this, "lblRomaneio", 100, 48, 120);
    edtPedido = Campo<NumEdit>(this, "edtPedido", 100, 72, 100);
    btnPesquisaPedido = Campo<SpeedButton>(this, "btnPesquisaPedido", 202, 72, 22);
    lblNomeFantasia = Campo<Label>(this, "lblNomeFantasia", 230, 76, 380);
    edtNFeLote = Campo<NumEdit>(this, "edtNFeLote", 100, 100, 100);
    btnPesquisaNFeLote = Campo<SpeedButton>(this, "btnPesquisaNFeLote", 202, 100, 22);
    lblNomeDestinatario = Campo<Label>(this, "lblNomeDestinatario", 230, 104, 380);
    edtNumeroRE = Campo<Edit>(this, "edtNumeroRE", 100, 128, 200);
    edtNumeroRE->MaxLength = 30;
    for (NumEdit* numero : {edtPedido, edtNFeLote})
        numero->DisplayFormat = "0";
    for (SpeedButton* pesquisa : {btnPesquisaPedido, btnPesquisaNFeLote}) {
        pesquisa->Caption = "...";
        pesquisa->Hint = "Pesquisar [F3]";
    }
    grdItens = Campo<DBGrid>(this, "grdItens", 12, 160, 600);
    grdItens->Height = 210;
    grdItens->SetDataSource(&DS_Itens);
    grdItens->Columns = {{"CODIGO_PRODUTO", "Produto", 70, TextAlign::Right, true, true},
                         {"DESCRICAO_PRODUTO", "Descrição", 230, TextAlign::Left, true, true},
                         {"SALDO_REMESSA", "Qtde Lote", 90, TextAlign::Right, true, true},
                         {"QTDE_EXPORTADA", "Qtde Exportada", 90, TextAlign::Right, true, false},
                         {"NUMERO_RE", "Número RE", 120, TextAlign::Left, true, false}};
    pnlAguarde = Campo<Panel>(this, "pnlAguarde", 0, 0, Width);
    pnlAguarde->Align = AlignMode::Client;
    pnlAguarde->Caption = "Por favor aguarde... Localizando os dados da NFe Lote Informada";
    pnlAguarde->Visible = false;

    Q_Itens.SQL().SetStrings(SQL_Itens());
    // With cached updates a posted row stays in the dataset. Nothing here applies the cache:
    // GravaItens writes the rows with its own statements.
    Q_Itens.SetCachedUpdates(true);
    Q_Itens.AfterOpen = [this](Dataset& D) { Q_ItensAfterOpen(D); };
    Q_Itens.BeforePost = [this](Dataset& D) { Q_ItensBeforePost(D); };

    edtPedido->OnExit = [this](Component* Sender) { edtPedidoExit(Sender); };
    edtNFeLote->OnEnter = [this](Component* Sender) { edtNFeLoteEnter(Sender); };
    edtNFeLote->OnExit = [this](Component* Sender) { edtNFeLoteExit(Sender); };
    edtNumeroRE->OnExit = [this](Component* Sender) { edtNumeroREExit(Sender); };
    btnPesquisaPedido->OnClick = [this](Component* Sender) { btnPesquisaPedidoClick(Sender); };
    btnPesquisaNFeLote->OnClick = [this](Component* Sender) { btnPesquisaNFeLoteClick(Sender); };
    const std::pair<NumEdit*, void (TF_FaturamentoRemessaFormacaoLote::*)(Component*)> pesquisas[] = {
        {edtPedido, &TF_FaturamentoRemessaFormacaoLote::btnPesquisaPedidoClick},
        {edtNFeLote, &TF_FaturamentoRemessaFormacaoLote::btnPesquisaNFeLoteClick}};
    for (const auto& [campo, pesquisa] : pesquisas)
        campo->OnKeyDown = [this, pesquisa](Component* Sender, int& Key, ShiftState) {
            if (Key == VK_F3)
                (this->*pesquisa)(Sender);
        };
    B_Confirmar->OnClick = [this](Component* Sender) { B_ConfirmarClick(Sender); };
}

// The components go while the members they point to still exist, such as DS_Itens behind grdItens.
// The base destructor would be too late, as C++ runs it after this class's members are destroyed.
TF_FaturamentoRemessaFormacaoLote::~TF_FaturamentoRemessaFormacaoLote() { DestroyComponents(); }

void TF_FaturamentoRemessaFormacaoLote::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // The caller must have set FSequencialRomaneio before showing the window: the label, the order
    // list and the search all read it.
    lblRomaneio->Caption = platform::text::FloatToStr(FSequencialRomaneio);
    FIDNotaFiscal = FIDNotaFiscalOld = FNumeroNFe = FNumeroNFeOld = 0;
    edtPedido->SetValue(0);
    edtNFeLote->SetValue(0);
    lblNomeFantasia->Caption = "";
    lblNomeDestinatario->Caption = "";
    edtNumeroRE->SetText("");
    edtNumeroRE->Enabled = false;
    Query pedidos("Q_PedidosRemessa", "Data_Base");
    pedidos.SQL().SetStrings(U_FaturamentoRemessaFormacaoLote::SQL_PedidosElegiveis());
    pedidos.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(FSequencialRomaneio);
    pedidos.Open();
    // A single eligible order is filled in at once. Its exit handler is called by hand, because it
    // is what loads the name and FSequencialPedido.
    if (pedidos.RecordCount() == 1) {
        edtPedido->SetValue(pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
        edtPedidoExit(edtPedido);
    }
}

void TF_FaturamentoRemessaFormacaoLote::Foca(Control& Campo)
{
    // A control that cannot take the focus is passed over; edtNumeroRE, for one, is disabled until
    // items are loaded, yet B_ConfirmarClick may point to it.
    if (Visible && Campo.CanFocus())
        Campo.SetFocus();
}

void TF_FaturamentoRemessaFormacaoLote::LimpaNFeLote()
{
    edtNFeLote->SetValue(0);
    // Called by hand, as setting the value does not leave the field. With no invoice loaded the
    // ids and numbers are all 0 and it returns at once.
    edtNFeLoteExit(edtNFeLote);
}

void TF_FaturamentoRemessaFormacaoLote::edtPedidoExit(Component*)
{
    FSequencialPedido = edtPedido->Value();
    if (FSequencialPedido <= 0) {
        lblNomeFantasia->Caption = "";
        FSequencialPedidoOLD = 0;
        LimpaNFeLote();
        return;
    }
    Query pedido("Q_PedidoRemessa", "Data_Base");
    pedido.SQL().SetStrings(U_FaturamentoRemessaFormacaoLote::SQL_PedidosElegiveis());
    pedido.SQL().Add("   AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ");
    pedido.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(FSequencialRomaneio);
    pedido.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(FSequencialPedido);
    pedido.Open();
    if (pedido.IsEmpty()) {
        MessageDlg("Atenção! Pedido não localizado. Por favor verifique! ", MsgDlgType::Error, mbOK);
        // With the old number at 0 the next valid order counts as a change: after 15, then an
        // unknown 99, typing 15 again runs LimpaNFeLote once more.
        FSequencialPedidoOLD = 0;
        LimpaNFeLote();
        platform::db::Abort();
    }
    lblNomeFantasia->Caption = pedido.FieldByName("NOME_FANTAZIA").AsString();
    // Passing through the field without changing the order leaves the invoice and its items alone.
    if (FSequencialPedido != FSequencialPedidoOLD)
        LimpaNFeLote();
    FSequencialPedidoOLD = FSequencialPedido;
}

void TF_FaturamentoRemessaFormacaoLote::btnPesquisaPedidoClick(Component*)
{
    std::string sql;
    for (const auto& linha : U_FaturamentoRemessaFormacaoLote::SQL_PedidosElegiveis())
        sql += linha;
    // The manifest is the caller's own number.
    sql = "SELECT X.SEQUENCIAL_PEDIDO \"Pedido\", X.NOME_FANTAZIA \"Nome Fantasia\" FROM (" +
          platform::text::StringReplace(sql, ":SEQUENCIAL_ROMANEIO", platform::text::FloatToStr(FSequencialRomaneio)) +
          ") X";
    const Variant escolhido = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, "");
    if (escolhido.IsNull())
        return;
    edtPedido->SetValue(escolhido.AsFloat());
    edtPedidoExit(edtPedido);
}

void TF_FaturamentoRemessaFormacaoLote::btnPesquisaNFeLoteClick(Component*)
{
    if (edtPedido->Value() <= 0) {
        MessageDlg("Atenção! É necessário informa o Pedido. Por favor verifique! ", MsgDlgType::Error, mbOK);
        Foca(*edtPedido);
        platform::db::Abort();
    }
    // The order is the edit's number.
    const std::string pedido = platform::text::FloatToStr(edtPedido->Value());
    // The balance is tested for each invoice item before the grouping. With items of 100 and 50 in
    // different materials but one unit, 20 exported from the first and 60 from the second, only
    // the first passes and Qtde Enviada shows 100. OutroItem stays false because this query has no
    // alias IP at its own level.
    const std::string sql =
        "SELECT N.ID_NOTA_FISCAL \"Chave\", N.DATA_EMISSAO \"Data Emissão\", N.ESPECIE \"Espécie\", "
        "N.SERIE \"Série\", N.NUMERO_DOCUMENTO \"Documento\", N.NOME_DEST \"Cliente\", "
        "SUM(INF.QUANTIDADE) \"Qtde Enviada\", INF.UNIDADE_MEDIDA \"Unidade Medida\" " +
        std::string(kNotasLote) + kCondicoesLote + "   AND INF.QUANTIDADE >= " + Exportado(true, false) +
        "   AND INF.CODIGO_MATERIAL IN (SELECT PR.CODIGO_MATERIAL FROM TALVO_VEN.ITEM_PEDIDO IP, TALVO_VEN.PRODUTO PR "
        "WHERE IP.SEQUENCIAL_PEDIDO = " + pedido + " AND PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO) "
        " GROUP BY N.ID_NOTA_FISCAL, N.DATA_EMISSAO, N.ESPECIE, N.SERIE, N.NUMERO_DOCUMENTO, N.NOME_DEST, "
        "INF.UNIDADE_MEDIDA ORDER BY N.DATA_EMISSAO DESC";
    const Variant escolhido = F_PesquisaGlobal5->Open(sql, 1, 6, 3, pgWordSearch, "");
    if (escolhido.IsNull())
        return;
    FIDNotaFiscal = escolhido.AsFloat();
    // A zero old id differs from the picked one, so the exit handler loads even when the same
    // invoice is picked again.
    FIDNotaFiscalOld = FNumeroNFe = FNumeroNFeOld = 0;
    edtNFeLoteExit(edtNFeLote);
}

void TF_FaturamentoRemessaFormacaoLote::edtNFeLoteEnter(Component*)
{
    // Remembered on entry so that the exit can tell a changed number from a mere visit to the
    // field.
    FNumeroNFeOld = edtNFeLote->Value();
}

void TF_FaturamentoRemessaFormacaoLote::edtNFeLoteExit(Component*)
{
    FNumeroNFe = edtNFeLote->Value();
    // Loading again would throw away quantities and RE numbers edited in the grid, so it happens
    // only when the id or the number changed.
    if (FIDNotaFiscal == FIDNotaFiscalOld && FNumeroNFe == FNumeroNFeOld)
        return;
    if (FIDNotaFiscal <= 0 && FNumeroNFe <= 0) {
        edtNFeLote->SetValue(0);
        lblNomeDestinatario->Caption = "";
        return;
    }
    {
        // The inner block ends before the result is judged, so the panel is already hidden when a
        // message appears.
        const Aguarde aguarde(*pnlAguarde);
        Q_Itens.Close();
        Q_Itens.ParamByName("ID_NOTA_FISCAL").SetAsFloat(FIDNotaFiscal);
        Q_Itens.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(FSequencialPedido);
        const std::string re = edtNumeroRE->Text();
        if (re.empty())
            Q_Itens.ParamByName("NUMERO_RE").Clear();
        else
            Q_Itens.ParamByName("NUMERO_RE").SetAsString(re);
        Q_Itens.ParamByName("NUMERO_DOCUMENTO").SetAsFloat(FNumeroNFe);
        Q_Itens.Open();
    }
    if (Q_Itens.IsEmpty())
        Recusa("Atenção! NFe Lote não localizada ou não possuem Qtde a Serem Exportada. Por favor verifique! ",
               MsgDlgType::Error);
    Q_Itens.First();
    lblNomeDestinatario->Caption = Q_Itens.FieldByName("NOME_DEST").AsString();
    // Both keys now come from the same row, whichever of them started the search, and old equals
    // current, so leaving the field unchanged does not reload.
    FIDNotaFiscal = FIDNotaFiscalOld = Q_Itens.FieldByName("ID_NOTA_FISCAL").AsFloat();
    FNumeroNFe = FNumeroNFeOld = Q_Itens.FieldByName("NUMERO_DOCUMENTO").AsFloat();
    edtNFeLote->SetValue(FNumeroNFe);
}

void TF_FaturamentoRemessaFormacaoLote::Q_ItensAfterOpen(Dataset& DataSet)
{
    edtNumeroRE->Enabled = !DataSet.IsEmpty();
}

void TF_FaturamentoRemessaFormacaoLote::Q_ItensBeforePost(Dataset& DataSet)
{
    // Cancel drops the pending edit, then Abort stops the Post that raised the event.
    const auto recusa = [&DataSet](const char* Mensagem) {
        MessageDlg(Mensagem, MsgDlgType::Error, mbOK);
        DataSet.Cancel();
        platform::db::Abort();
    };
    // An equal quantity passes: with a balance of 70, 70 is accepted and 71 refused.
    if (DataSet.FieldByName("QTDE_EXPORTADA").AsFloat() > DataSet.FieldByName("SALDO_REMESSA").AsFloat())
        recusa("Atenção! A Qtde Exportada deve ser menor ou igual a Qtde Lote. Por favor verifique! ");
    if (Branco(DataSet.FieldByName("NUMERO_RE").AsString()))
        recusa("Atenção! É obrigatório informar o Número RE. Por favor verifique! ");
}

void TF_FaturamentoRemessaFormacaoLote::edtNumeroREExit(Component*)
{
    const std::string re = edtNumeroRE->Text();
    if (Branco(re) || !Q_Itens.Active())
        return;
    Q_Itens.First();
    while (!Q_Itens.Eof()) {
        // Only rows still blank take the number, so one given to a single row in the grid is kept.
        // Each Post goes through Q_ItensBeforePost: a row proposing 60 against a balance of 50 is
        // refused, and the Abort ends the loop there.
        if (Branco(Q_Itens.FieldByName("NUMERO_RE").AsString())) {
            Q_Itens.Edit();
            Q_Itens.FieldByName("NUMERO_RE").SetAsString(re);
            Q_Itens.Post();
        }
        Q_Itens.Next();
    }
    Q_Itens.First();
}

void TF_FaturamentoRemessaFormacaoLote::B_ConfirmarClick(Component*)
{
    // Abort ends the confirmation at the first missing entry, so the user sees one message at a
    // time.
    const auto exige = [this](bool Falta, const char* Mensagem, Control* Foco) {
        if (!Falta)
            return;
        MessageDlg(Mensagem, MsgDlgType::Error, mbOK);
        Foca(*Foco);
        platform::db::Abort();
    };
    exige(edtPedido->Value() <= 0, "É obrigatório informar o Pedido.", edtPedido);
    exige(edtNFeLote->Value() <= 0, "É obrigatório informar a NFe Lote.", edtNFeLote);
    exige(Branco(edtNumeroRE->Text()), "É obrigatório informar o Número RE.", edtNumeroRE);
    exige(!Q_Itens.Active() || Q_Itens.IsEmpty(), "Não existem itens para serem incluídos.", edtNumeroRE);
    // An edit still open in the grid is posted first, so that Q_ItensBeforePost checks it and
    // GravaItens reads its values. Doing it before the transaction starts means a refusal leaves
    // nothing to undo.
    if (Q_Itens.State() == platform::db::DatasetState::Edit || Q_Itens.State() == platform::db::DatasetState::Insert)
        Q_Itens.Post();
    platform::db::Database& banco = Q_Itens.GetDatabase();
    // Commit and rollback belong to whoever started the transaction; if the caller has one open,
    // its commit decides whether these rows stay.
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    try {
        // In the caller's transaction a failure undoes only what this window wrote.
        platform::db::Savepoint marca(banco);
        GravaItens();
        marca.Release();
        if (propria)
            banco.Commit();
    } catch (const platform::db::EAbort&) {
        throw;
    } catch (const std::exception& erro) {
        // Undone before the message, so that no lock waits for the user to answer it.
        if (propria)
            banco.Rollback();
        MessageDlg(std::string("Falha ao inserir a Remessa Formação Lote. Erro: ") + erro.what(), MsgDlgType::Error,
                   mbOK);
        platform::db::Abort();
    }
    ModalResult = mrOk;
}

void TF_FaturamentoRemessaFormacaoLote::GravaItens()
{
    // The four keys name one order item's export from one lot invoice. Deleting before inserting
    // makes a second confirmation replace the first: 70 and later 50 leave one row of 50, not two
    // that add up to 120.
    Query remove("Q_RemoveExportacao", "Data_Base");
    remove.SQL().SetStrings({"DELETE FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO ",
                             " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ",
                             "   AND SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO ",
                             "   AND SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA ",
                             "   AND CODIGO_MATERIAL = :CODIGO_MATERIAL "});
    Query insere("Q_InsereExportacao", "Data_Base");
    insere.SQL().SetStrings({"INSERT INTO TALVO_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_PEDIDO, ",
                             "       SEQUENCIAL_ITEM_PEDIDO, CODIGO_PRODUTO, CODIGO_MATERIAL, QUANTIDADE_EXPORTADA, ",
                             "       NUMERO_RE, SEQUENCIAL_NOTA_SAIDA) ",
                             "VALUES (:ID_ITEM_PEDIDO_EXPORTACAO, :SEQUENCIAL_PEDIDO, :SEQUENCIAL_ITEM_PEDIDO, ",
                             "        :CODIGO_PRODUTO, :CODIGO_MATERIAL, :QUANTIDADE_EXPORTADA, :NUMERO_RE, ",
                             "        :SEQUENCIAL_NOTA_SAIDA) "});
    // Works only for names that are both a field of Q_Itens and a parameter of the statement,
    // which is why the quantity, named differently on each side, is set on its own.
    const auto copia = [this](Query& Destino, std::initializer_list<const char*> Campos) {
        for (const char* campo : Campos)
            Destino.ParamByName(campo).SetValue(Q_Itens.FieldByName(campo).AsVariant());
    };
    Q_Itens.First();
    while (!Q_Itens.Eof()) {
        copia(remove, {"SEQUENCIAL_PEDIDO", "SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_NOTA_SAIDA", "CODIGO_MATERIAL"});
        remove.ExecSQL();
        insere.ParamByName("ID_ITEM_PEDIDO_EXPORTACAO")
            .SetAsFloat(U_TALVO::ProximaSequencia("TALVO_VEN.SQ_ITEM_PEDIDO_EXPEDIR"));
        copia(insere, {"SEQUENCIAL_PEDIDO", "SEQUENCIAL_ITEM_PEDIDO", "CODIGO_PRODUTO", "CODIGO_MATERIAL",
                       "SEQUENCIAL_NOTA_SAIDA"});
        insere.ParamByName("QUANTIDADE_EXPORTADA").SetValue(Q_Itens.FieldByName("QTDE_EXPORTADA").AsVariant());
        insere.ParamByName("NUMERO_RE").SetValue(Q_Itens.FieldByName("NUMERO_RE").AsVariant());
        insere.ExecSQL();
        Q_Itens.Next();
    }
}
