/*
 * Builds a small dialog whose one memo fills the client area and shows the OBSERVACAO field of the
 * given data source, with a vertical scroll bar only for long texts.
 */
#include "finance/U_Titulo_Receber_Novo_Observacao_Instrucao.h"

#include "platform/text/Strings.h"

using namespace platform::ui;

namespace U_Titulo_Receber_Novo_Observacao_Instrucao {

ScrollStyle BarrasObservacao(const std::string& Observacao)
{
    return platform::text::Utf8Length(Observacao) > kLimiteSemBarra ? ScrollStyle::Vertical : ScrollStyle::None;
}

}

TF_Titulo_Receber_Novo_Observacao_Instrucao::TF_Titulo_Receber_Novo_Observacao_Instrucao(
    Component* AOwner, platform::db::DataSource& DS_Instrucao, std::string AName)
    : TFilter(AOwner, std::move(AName))
{
    Caption = "Observação Instrução";
    Width = 520;
    Height = 320;
    BorderIcons = {true, true, false};
    B_OK->Caption = "&Sair";
    B_Cancela->Visible = false;
    DBMemo1 = new DBMemo(this, "DBMemo1", this);
    DBMemo1->Align = AlignMode::Client;
    DBMemo1->SetDataSource(&DS_Instrucao);
    DBMemo1->SetDataField("OBSERVACAO");
    OnShow = [this](Component* s) { FormShow(s); };
}

void TF_Titulo_Receber_Novo_Observacao_Instrucao::FormShow(Component*)
{
    // The choice is made on showing, from the text the memo holds at that moment: 500 characters
    // give no bar, 501 give a vertical one.
    DBMemo1->ScrollBars = U_Titulo_Receber_Novo_Observacao_Instrucao::BarrasObservacao(DBMemo1->Text());
}
