/*
 * Provides the common base of the box and pallet selection lists: the query of free boxes, the
 * quantity rules and the form itself. A derived form passes its SQL, search filter and columns to
 * the constructor, which builds the controls but does not open the query. AbreSelecao binds the
 * item's product and opens the list; a search rebuilds the SQL first and then goes the same way.
 * Ticks and typed quantities live only in the cached rows of Q_Selecao until the derived form
 * reads them and calls Reserva.
 */
#include "sales/U_DigitacaoPedidoDetalheReservaSelecao.h"

#include "platform/db/engine/Error.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "sales/U_DigitacaoPedidoControles.h"
#include "sales/U_DigitacaoPedidoDetalheProduto.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace platform::ui;
using U_DigitacaoPedidoControles::Cria;

namespace U_DigitacaoPedidoDetalheReservaSelecao {

// The boxes free for sale; a company without a separation chamber excludes no chamber.
std::vector<std::string> CaixasLivres()
{
    // SELECIONADO is a constant 0, so a freshly opened list has nothing ticked. The production
    // date falls back from the printing date to the label date to LE.DATA_PRODUCAO, and the
    // incubation test uses that same chain; dividing by 24 turns hours into Oracle days, so 48
    // asks for a date at least two days old. A box counts as its own quantity when
    // FORMA_MOVIMENTACAO is 'L' and as 1 otherwise. A single row in ITEM_RESERVA_PALLET, even for
    // part of the pallet, hides all its boxes.
    return {
        "SELECT 0 SELECIONADO, LE.ID_LOTE_ENTRADA, LE.NUMERO_CAIXA, P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, ",
        "       P.DESCRICAO DESCRICAO_PRODUTO, NVL(LE.DATA_IMPRESSA, NVL(LE.DATA_ETIQUETA, LE.DATA_PRODUCAO)) DATA_PRODUCAO, ",
        "       LE.DATA_VALIDADE, C.CODIGO_CAMARA, C.ID_CAMARA, C.DESCRICAO CAMARA_DESCRICAO, ",
        "       E.DESCRICAO ENDERECO_DESCRICAO, NVL(PL.ID_PALLET, LE.ID_PALLET) ID_PALLET, E.ID_ENDERECO_ALMOXARIFADO, ",
        "       DECODE(P.FORMA_MOVIMENTACAO, 'L', NVL(LE.QUANTIDADE, 0), 1) QUANTIDADE ",
        "  FROM TALVO_PCP.LOTE_ENTRADA LE ",
        "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO ",
        "  JOIN TALVO_PCP.PALLET PL ON PL.ID_PALLET = LE.ID_PALLET ",
        "  JOIN TALVO_MAT.ENDERECO_ALMOXARIFADO E ",
        "    ON E.ID_ENDERECO_ALMOXARIFADO = NVL(PL.ID_ENDERECO_ALMOXARIFADO, LE.ID_ENDERECO_ALMOXARIFADO) ",
        "  JOIN TALVO_MAT.CAMARA C ON C.ID_CAMARA = E.ID_CAMARA ",
        "  JOIN TALVO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO ",
        " WHERE LE.SEQUENCIAL_PRODUTO = :sequencial_produto ",
        "   AND NVL(LE.DATA_IMPRESSA, NVL(LE.DATA_ETIQUETA, LE.DATA_PRODUCAO)) <= SYSDATE - NVL(P.TEMPO_INCUBACAO, 0) / 24 ",
        "   AND P.PRINCIPAL = 1 ",
        "   AND PL.SITUACAO IN ('C', 'I') ",
        "   AND C.NAO_DISPONIVEL_VENDA = 0 ",
        "   AND EXISTS (SELECT 1 FROM TALVO_VEN.PARAMETROS PAR WHERE PAR.CODIGO_EMPRESA = A.CODIGO_EMPRESA ",
        "                  AND (PAR.ID_CAMARA_SEPARACAO IS NULL OR PAR.ID_CAMARA_SEPARACAO <> C.ID_CAMARA)) ",
        "   AND LE.EXPEDIDO = 0 AND LE.CANCELADO = 0 ",
        "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.LOTE_SEPARACAO_OCORRENCIA O ",
        "                    WHERE O.ID_PALLET = LE.ID_PALLET AND O.DATA_ESTORNO IS NULL) ",
        "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_RESERVA_PALLET RP WHERE RP.ID_PALLET = LE.ID_PALLET) ",
        "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_RESERVA_CAIXA RC WHERE RC.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA) ",
    };
}

double Arredonda(double Valor)
{
    // nearbyint follows the current rounding mode, which by default sends 2.5 to 2 and 3.5 to 4.
    return std::nearbyint(Valor);
}

std::string Faltam(double Quantidade, double TotalReserva)
{
    // Each figure is rounded before the subtraction: 10.4 ordered and 6.6 reserved give 10 - 7 =
    // 3, shown as "03". A reservation above the order gives a negative number and so shows "0".
    const double faltam = Arredonda(Quantidade) - Arredonda(TotalReserva);
    return faltam < 1 ? "0" : platform::text::FormatFloat("00", faltam);
}

// The typed quantity, never above the pallet's free stock nor what the item still misses.
double QuantidadeReservada(double Digitada, double Livre, double Restante)
{
    // Typed 9, free 4 and missing 6 give 4. There is no lower bound, so a zero or negative
    // argument passes straight through.
    return std::min({Digitada, Livre, Restante});
}

}

TF_DigitacaoPedidoDetalheReservaSelecao::TF_DigitacaoPedidoDetalheReservaSelecao(
    TF_DigitacaoPedidoDetalheProduto& AItem, std::string AName, const std::string& Titulo, const std::string& Pesquisa,
    std::vector<std::string> Selecao, std::string Filtro, const std::vector<Coluna>& Colunas)
    : TF_DetailGrid5(&AItem, std::move(AName)), Item(AItem), SQL_Original(std::move(Selecao)), Filtro_(std::move(Filtro))
{
    Caption = Titulo;
    Width = 720;
    Height = 420;
    B_Novo->Visible = false;
    B_Grava->Caption = "&Reservar";
    pnlPesquisa = Cria<Panel>(this, "pnlPesquisa", this, 0, 37, 720, 34);
    B_Pesquisa = Cria<Button>(this, "B_Pesquisa", pnlPesquisa, 4, 4, 120, 25, Pesquisa);
    Word_Search = Cria<Edit>(this, "Word_Search", pnlPesquisa, 130, 6, 200, 21);
    grd_Selecao = Cria<CxGrid>(this, "grd_Selecao", this, 0, 72, 720, 280);
    view_Selecao = grd_Selecao->CreateView("view_Selecao");
    view_Selecao->SetDataSource(&DS_Selecao);
    view_Selecao->ImmediatePost = true;
    // This column is bound to SELECIONADO, the field ParaCadaSelecionado reads; a tick counts only
    // once it has reached the dataset.
    auto* marca = view_Selecao->CreateColumn("view_SelecaoSELECIONADO", "SELECIONADO", "", 24);
    marca->Properties.Kind = EditKind::CheckBox;
    for (const Coluna& c : Colunas) {
        auto* coluna = view_Selecao->CreateColumn(std::string("view_Selecao") + c.Campo, c.Campo, c.Titulo, 100);
        // Just the columns flagged by the derived form accept typing; the pallet list needs this
        // for QUANTIDADE, which it reads back when reserving.
        coluna->Editing = c.Editavel;
    }
    pnlSelecao = Cria<Panel>(this, "pnlSelecao", this, 0, 354, 720, 32);
    b_SelecionarTodos = Cria<Button>(this, "b_SelecionarTodos", pnlSelecao, 4, 4, 30, 25, "+");
    b_SelecionarTodos->Hint = "Selecionar Todos";
    b_DesmarcarTodos = Cria<Button>(this, "b_DesmarcarTodos", pnlSelecao, 38, 4, 30, 25, "-");
    b_DesmarcarTodos->Hint = "Desmarcar Todos";
    B_Pesquisa->OnClick = [this](Component*) { B_PesquisaClick(); };
    Word_Search->OnKeyDown = [this](Component* Sender, int& Key, ShiftState Shift) { Word_SearchKeyDown(Sender, Key, Shift); };
    b_SelecionarTodos->OnClick = [this](Component*) { b_SelecionarTodosClick(); };
    b_DesmarcarTodos->OnClick = [this](Component*) { b_DesmarcarTodosClick(); };
    // Nothing typed in the list is written back: the update object holds no statements.
    Q_Selecao.UpdateObject = &Upd_Selecao;
    // Caching lets the rows of a joined query be edited in memory. It also keeps the values first
    // read, which the pallet list needs through OldValue.
    Q_Selecao.SetCachedUpdates(true);
    Q_Selecao.SQL().SetStrings(SQL_Original);
}

// The empty override keeps the inherited key handling from running on this form; Enter in the
// search box is dealt with by Word_SearchKeyDown.
void TF_DigitacaoPedidoDetalheReservaSelecao::FormKeyPress(Component*, char&) {}

void TF_DigitacaoPedidoDetalheReservaSelecao::AbreSelecao()
{
    // Reopening reads the rows again, so ticks and typed quantities not yet reserved are lost.
    Q_Selecao.Close();
    Q_Selecao.ParamByName("sequencial_produto").SetAsFloat(Item.MainTable->FieldByName("SEQUENCIAL_PRODUTO").AsFloat());
    Q_Selecao.Open();
}

void TF_DigitacaoPedidoDetalheReservaSelecao::B_PesquisaClick()
{
    Q_Selecao.Close();
    // Starting again from the original text keeps filters from piling up, since a second search
    // would otherwise append a second WHERE. In the box list, the text 12 adds WHERE
    // T.NUMERO_CAIXA LIKE '%12%'; a blank text brings back the whole list.
    Q_Selecao.SQL().SetStrings(SQL_Original);
    const std::string texto = platform::text::Trim(Word_Search->Text());
    // The text goes in as a string literal, its quotes doubled.
    if (!texto.empty())
        Q_Selecao.SQL().Add(Filtro_ + platform::text::QuotedStr("%" + texto + "%"));
    AbreSelecao();
}

void TF_DigitacaoPedidoDetalheReservaSelecao::Word_SearchKeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_RETURN)
        B_PesquisaClick();
}

void TF_DigitacaoPedidoDetalheReservaSelecao::b_SelecionarTodosClick()
{
    MarcaTodos(1);
}

void TF_DigitacaoPedidoDetalheReservaSelecao::b_DesmarcarTodosClick()
{
    MarcaTodos(0);
}

void TF_DigitacaoPedidoDetalheReservaSelecao::MarcaTodos(int Marca)
{
    // The row numbers are collected first because the second loop moves the cursor and posts to
    // the very dataset the view displays.
    std::vector<int> linhas;
    for (const ViewRecord& registro : view_Selecao->Records())
        linhas.push_back(registro.RecNo);
    for (int linha : linhas) {
        Q_Selecao.SetRecNo(linha);
        Q_Selecao.Edit();
        Q_Selecao.FieldByName("SELECIONADO").SetAsInteger(Marca);
        Q_Selecao.Post();
    }
}

bool TF_DigitacaoPedidoDetalheReservaSelecao::Confirma(const std::string& Pergunta)
{
    return MessageDlg(Pergunta, MsgDlgType::Confirmation, mbYesNo) == mrYes;
}

void TF_DigitacaoPedidoDetalheReservaSelecao::Reserva(const std::vector<std::string>& Linhas,
                                                      const std::vector<std::pair<std::string, double>>& Valores,
                                                      const std::string& Conflito)
{
    // A separate query leaves the cursor of Q_Selecao on the current row, which matters because
    // this is called from inside ParaCadaSelecionado. The item's key is bound here, so Valores
    // must hold the values for the other parameters named in Linhas. Nothing is committed here.
    platform::db::Query insere("Q_InsereReserva", "Data_Base");
    insere.SQL().SetStrings(Linhas);
    insere.ParamByName("sequencial_item_pedido").SetAsFloat(Item.MainTable->FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsFloat());
    for (const auto& [nome, valor] : Valores)
        insere.ParamByName(nome).SetAsFloat(valor);
    // Taken meanwhile: the pallet or box itself (the unique key), or a box of the pallet or the box's
    // pallet (the database's rule, an application error).
    constexpr int kReservadaPelaBase = 20001;
    try {
        insere.ExecSQL();
    } catch (const platform::db::engine::OracleError& erro) {
        // Other Oracle errors go on unchanged, so a real failure is not reported as a reservation
        // conflict.
        if (erro.Number() != platform::db::engine::ora::kUniqueConstraint && erro.Number() != kReservadaPelaBase)
            throw;
        throw std::runtime_error(Conflito);
    }
}
