/*
 * Edits the complement and observation of the instruction row that the owning form is adding. The
 * controls are bound straight to the owner's Q_Instrucao through DS_Instrucao, so there is no copy
 * of the row here and the owner decides what becomes of it after the dialog. Showing the form
 * stamps the date, and OK checks the complement against the kind of the chosen instruction before
 * it closes with mrOk.
 */
#include "finance/U_Instrucao_Titulo_Detalhe.h"

#include "core/U_TALVO.h"
#include "finance/U_Instrucao_Titulo.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"

#include <tuple>


using namespace platform::ui;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Posiciona;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Rotulo;

namespace U_Instrucao_Titulo_Detalhe {

// Kinds other than 'D' and 'N' are accepted whatever the text. Blanks around the text are ignored:
// for 'N', " -5 " is refused with kNegativo, while "0" passes.
const char* ConfereComplemento(char Tipo, const std::string& Complemento)
{
    if (Tipo == 'D') {
        platform::text::DateTime data{};
        return platform::text::TryStrToDate(platform::text::Trim(Complemento), data) ? nullptr : kDataInvalida;
    }
    if (Tipo == 'N')
        return platform::text::StrToFloat(platform::text::Trim(Complemento)) < 0 ? kNegativo : nullptr;
    return nullptr;
}

}

TF_Instrucao_Titulo_Detalhe::TF_Instrucao_Titulo_Detalhe(Component* AOwner, std::string AName)
    : TFilter(AOwner, std::move(AName))
{
    Caption = "Detalhes Instrução";
    Width = 420;
    Height = 260;
    auto& fonte = Instrucoes().DS_Instrucao;
    Rotulo(*this, this, "Label1", "Complemento", 8, 44, 90);
    DBEdit_Complemento = Posiciona(new DBEdit(this, "DBEdit_Complemento", this), 8, 60, 200);
    DBEdit_Complemento->SetDataSource(&fonte);
    DBEdit_Complemento->SetDataField("COMPLEMENTO");
    Rotulo(*this, this, "Label2", "Data", 216, 44, 60);
    DBEdit_Data = Posiciona(new DBEdit(this, "DBEdit_Data", this), 216, 60, 90);
    DBEdit_Data->SetDataSource(&fonte);
    DBEdit_Data->SetDataField("DATA");
    Rotulo(*this, this, "Label3", "Observação", 8, 88, 90);
    DBMemo_Observacao = Posiciona(new DBMemo(this, "DBMemo_Observacao", this), 8, 104, 395, 110);
    DBMemo_Observacao->SetDataSource(&fonte);
    DBMemo_Observacao->SetDataField("OBSERVACAO");
    DBMemo_Observacao->MaxLength = 1024;
    PopupMenu1 = new PopupMenu(this, "PopupMenu1");
    // Insert and Escape go through the buttons' own Click, so the keyboard takes the same path as
    // the mouse, check included. The lambda copies the button pointer, since the loop variables
    // are gone when the key is pressed.
    for (auto [nome, botao, tecla] : {std::tuple{"OK1", B_OK, VK_INSERT}, std::tuple{"Cancela1", B_Cancela, VK_ESCAPE}}) {
        auto* item = new MenuItem(this, nome);
        item->Caption = botao->Caption;
        item->ShortCut = tecla;
        item->OnClick = [botao](Component*) { botao->Click(); };
        PopupMenu1->Add(item);
    }
    Popup = PopupMenu1;
    OnShow = [this](Component* s) { FormShow(s); };
}

// The cast is unchecked, so the form must be created with a TF_Instrucao_Titulo as its owner. The
// constructor already relies on this when it binds the data source.
TF_Instrucao_Titulo& TF_Instrucao_Titulo_Detalhe::Instrucoes() const
{
    return *static_cast<TF_Instrucao_Titulo*>(Owner());
}

void TF_Instrucao_Titulo_Detalhe::FormShow(Component*)
{
    // The date comes from the server without its time part, not from the workstation's clock, and
    // the field is then locked so that it stays that way.
    Instrucoes().Q_Instrucao.FieldByName("DATA").SetValue(
        platform::text::Variant(platform::text::DateOf(U_TALVO::DataHoraServidor())));
    DBEdit_Data->Enabled = false;
    if (DBEdit_Complemento->CanFocus())
        DBEdit_Complemento->SetFocus();
}

void TF_Instrucao_Titulo_Detalhe::B_OKClick(Component*)
{
    if (const char* recusa =
            U_Instrucao_Titulo_Detalhe::ConfereComplemento(Instrucoes().TipoComplemento(), DBEdit_Complemento->Text())) {
        MessageDlg(recusa, MsgDlgType::Error, mbOK);
        DBEdit_Complemento->SetFocus();
        return;
    }
    // With two or more titles chosen, the field is given the text on screen explicitly; for a
    // single title the bound edit alone carries it.
    if (Instrucoes().VariosTitulos())
        Instrucoes().Q_Instrucao.FieldByName("COMPLEMENTO").SetAsString(DBEdit_Complemento->Text());
    ModalResult = mrOk;
}
