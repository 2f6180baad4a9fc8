/*
 * Lets the user choose one manifest, by typing its number or through the search window, and hands
 * it to the window that adds orders to it. SQL_Romaneios is the one source of what may be chosen:
 * the search lists its full result and the confirm button runs it again for the number in
 * NumEdit1, so a typed number meets the same conditions as a picked one. vFiltroDigitacaoPedido
 * decides whether that query goes by sales region or by sales team, so it must be set before
 * either runs. Confirming writes the choice into the manifest window before closing.
 */
#include "sales/U_DigitacaoPedidoSelecionaRomaneio.h"

#include "core/C_Global_Form.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "sales/U_AdicionaPedidoRomaneio.h"
#include "sales/U_DigitacaoPedidoTelas.h"

using namespace platform::ui;
using platform::text::Variant;
using U_DigitacaoPedidoTelas::Cria;

TF_DigitacaoPedidoSelecionaRomaneio::TF_DigitacaoPedidoSelecionaRomaneio(Component* AOwner, std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Selecione o Romaneio";
    Width = 300;
    Height = 130;
    // The base form's exit button and exit menu entry are reused as the confirm action, which is
    // why leaving without a choice gets a button of its own.
    B_Sair->Caption = "&Ok";
    B_Sair->Hint = "Confirmar o Romaneio";
    Sair1->Caption = "C&onfirma";
    Sair1->ShortCut = VK_RETURN;
    SpeedButton3 = CriaBotaoBarra(*this, ToolBar1, "SpeedButton3", "&Cancel", "Sair do programa");
    SpeedButton3->OnClick = [this](Component* Sender) { SpeedButton3Click(Sender); };
    lblRomaneio = Cria<Label>(this, "lblRomaneio", this, 8, 48, 60, 14, "Romaneio");
    NumEdit1 = Cria<NumEdit>(this, "NumEdit1", this, 70, 44, 120, 21);
    NumEdit1->DisplayFormat = "#,##0";
    SpeedButton1 = Cria<SpeedButton>(this, "SpeedButton1", this, 194, 44, 24, 21, "...");
    SpeedButton1->Hint = "Pesquisar Romaneio";
    SpeedButton1->OnClick = [this](Component* Sender) { SpeedButton1Click(Sender); };
}

// DISTINCT matters in the team branch, where the join to PEDIDO yields one row per order: a
// manifest with 12 orders of one team is offered once. Each line ends in a blank because
// SpeedButton1Click joins them with nothing in between.
std::vector<std::string> TF_DigitacaoPedidoSelecionaRomaneio::SQL_Romaneios(bool ApenasUm) const
{
    std::vector<std::string> sql;
    if (vFiltroDigitacaoPedido == "R")
        sql = {"SELECT /*PRG# 0274*/ DISTINCT R.SEQUENCIAL_ROMANEIO \"Romaneio\", R.DATA \"Data\", RV.NOME \"Região de Venda\" ",
               "  FROM TALVO_VEN.ROMANEIO R ",
               "  JOIN TALVO_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA ",
               "  JOIN TALVO_FIN.REGIAO_USUARIO RU ON RU.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA ",
               "                                  AND RU.USUARIO = R.USUARIO_VISTO "};
    else
        sql = {"SELECT /*PRG# 0274*/ DISTINCT R.SEQUENCIAL_ROMANEIO \"Romaneio\", R.DATA \"Data\", EV.DESCRICAO \"Equipe de Venda\" ",
               "  FROM TALVO_VEN.ROMANEIO R ",
               "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO ",
               "  JOIN TALVO_VEN.EQUIPE_VENDA EV ON EV.ID_EQUIPE_VENDA = P.ID_EQUIPE_VENDA ",
               "  JOIN TALVO_VEN.EQUIPE_VENDA_USUARIO EU ON EU.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA ",
               "                                        AND EU.USERNAME = R.USUARIO_VISTO "};
    // TRUNC on both sides compares whole days, so a manifest dated exactly 90 days ago is still
    // offered, whatever its hour.
    sql.insert(sql.end(), {" WHERE TRUNC(R.DATA) >= TRUNC(SYSDATE) - 90 ", "   AND R.NUMERO_LACRE IS NULL "});
    if (ApenasUm)
        sql.push_back("   AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ");
    return sql;
}

void TF_DigitacaoPedidoSelecionaRomaneio::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
}

void TF_DigitacaoPedidoSelecionaRomaneio::SpeedButton1Click(Component*)
{
    NumEdit1->SetFocus();
    std::string sql;
    for (const auto& linha : SQL_Romaneios(false))
        sql += linha;
    const Variant escolhido = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, "");
    if (!escolhido.IsNull())
        NumEdit1->SetValue(escolhido.AsFloat());
}

void TF_DigitacaoPedidoSelecionaRomaneio::B_SairClick(Component*)
{
    const Variant romaneio = U_TALVO::PrimeiroValor(SQL_Romaneios(true), {{"SEQUENCIAL_ROMANEIO", Variant(NumEdit1->Value())}});
    if (romaneio.IsNull()) {
        MessageDlg("Atenção! Romaneio não encontrado.", MsgDlgType::Information, mbOK);
        return;
    }
    TF_AdicionaPedidoRomaneio* janela = U_AdicionaPedidoRomaneio::JanelaDoParametro();
    // The pattern "0" writes no digit grouping, so 12345 is handed over as "12345" although the
    // edit shows it grouped.
    janela->sequencial_romaneio = platform::text::FormatFloat("0", romaneio.AsFloat());
    janela->existe_romaneio = true;
    cancela = false;
    Close();
}

void TF_DigitacaoPedidoSelecionaRomaneio::SpeedButton3Click(Component*)
{
    cancela = true;
    Close();
}
