/*
 * Describes the printable elements of a cheque in one table and builds from it the small dialogs
 * that set where each is printed. An entry carries the sample caption, the dialog's name and
 * title, the bank fields holding its line and column, and a function that creates the dialog. The
 * shared constructor turns an entry into two edits bound to the bank row, and adds one more
 * control for the year and due-date elements.
 */
#include "finance/U_Detalhe_Banco_Cheque.h"

#include <string_view>

using namespace platform::ui;

namespace U_Detalhe_Banco_Cheque {

namespace {

// Gives every dialog class a creator with the same signature and the base type as result, so that
// its address can sit in the ElementosCheque table.
template <class Dialogo>
TF_Detalhe_Banco_Cheque* CriaDialogoCheque(Component* AOwner, const ElementoCheque& Elemento, platform::db::DataSource& DS_Banco)
{
    return Create<Dialogo>(AOwner, Elemento, DS_Banco);
}

}

// The table is built on the first call and the same one is returned afterwards. An "&" in a
// caption marks the shortcut letter, as the "i" in "C&idade".
const std::vector<ElementoCheque>& ElementosCheque()
{
    static const std::vector<ElementoCheque> elementos = {
        {"&R$ 1.234,78", "F_Detalhe_Banco_Cheque_Valores", "Detalhes do Valor...", "LINHA_VALOR", "COLUNA_VALOR",
         &CriaDialogoCheque<TF_Detalhe_Banco_Cheque_Valores>},
        {"(&Hum mil, Duzentos e trinta e quatro reais e Setenta e ", "F_Detalhe_Banco_Cheque_Extenso",
         "Detalhes do Extenso 1...", "LINHA_EXTENSO1", "COLUNA_EXTENSO1", &CriaDialogoCheque<TF_Detalhe_Banco_Cheque_Extenso>},
        {"&Oito Centavos)*********************************************************************************",
         "F_Detalhe_Banco_Cheque_Extenso2", "Detalhes do Extenso 2...", "LINHA_EXTENSO2", "COLUNA_EXTENSO2",
         &CriaDialogoCheque<TF_Detalhe_Banco_Cheque_Extenso2>},
        {"No&me da Empresa", "F_Detalhe_Banco_Cheque_Nominal", "Detalhes do Nominal...", "LINHA_NOMINAL",
         "COLUNA_NOMINAL", &CriaDialogoCheque<TF_Detalhe_Banco_Cheque_Nominal>},
        {"C&idade, Dia de Mês ", "F_Detalhe_Banco_Cheque_Data", "Detalhes da Cidade e Data...", "LINHA_DATA",
         "COLUNA_DATA", &CriaDialogoCheque<TF_Detalhe_Banco_Cheque_Data>},
        {"&Ano", "F_Detalhe_Banco_Cheque_Ano", "Detalhes do Ano...", "LINHA_ANO", "COLUNA_ANO",
         &CriaDialogoCheque<TF_Detalhe_Banco_Cheque_Ano>},
        {"&Vencimento", "F_Detalhe_Banco_Cheque_Vencimento", "Detalhes Vencimento", "LINHA_VENCIMENTO",
         "COLUNA_VENCIMENTO", &CriaDialogoCheque<TF_Detalhe_Banco_Cheque_Vencimento>},
    };
    return elementos;
}

}

namespace {

// The label is named "L_" plus the edit's name and gets no caption here; the constructor finds it
// by that name to set one. It sits 3 pixels lower than the edit to line up with its text: top 48
// puts the label at 51.
DBEdit* CriaEdit(Form& form, const std::string& name, platform::db::DataSource& fonte, const char* campo, int top)
{
    auto* edit = new DBEdit(&form, name, &form);
    edit->TabStop = true;
    edit->Left = 90;
    edit->Top = top;
    edit->Width = 80;
    edit->Height = 21;
    edit->SetDataSource(&fonte);
    edit->SetDataField(campo);
    auto* rotulo = new Label(&form, "L_" + name, &form);
    rotulo->Left = 8;
    rotulo->Top = top + 3;
    rotulo->Width = 80;
    rotulo->Height = 16;
    return edit;
}

}

TF_Detalhe_Banco_Cheque::TF_Detalhe_Banco_Cheque(Component* AOwner,
                                                 const U_Detalhe_Banco_Cheque::ElementoCheque& Elemento,
                                                 platform::db::DataSource& DS_Banco)
    : TF_Single_Form(AOwner, Elemento.Dialogo)
{
    Caption = Elemento.Titulo;
    Width = 300;
    Height = 190;
    SpinLinha = CriaEdit(*this, "SpinLinha", DS_Banco, Elemento.Linha, 48);
    dynamic_cast<Label*>(FindComponent("L_SpinLinha"))->Caption = "Linha";
    SpinColuna = CriaEdit(*this, "SpinColuna", DS_Banco, Elemento.Coluna, 76);
    dynamic_cast<Label*>(FindComponent("L_SpinColuna"))->Caption = "Coluna";
    // The view makes the comparisons below look at the characters rather than at pointers. The
    // names must stay equal to those in ElementosCheque, or the dialog shows only line and column.
    const std::string_view nome = Elemento.Dialogo;
    if (nome == "F_Detalhe_Banco_Cheque_Ano") {
        // Only the columns of the list are defined here; FormShow creates the dataset and adds its
        // rows.
        Q_Caracteres.AddField("CODIGO", platform::db::DataType::Integer);
        Q_Caracteres.AddField("DESCRICAO", platform::db::DataType::String, 10);
        auto* rotulo = new Label(this, "L_DBLookup_Caracteres", this);
        rotulo->Caption = "Qtd. Caracteres";
        rotulo->Left = 8;
        rotulo->Top = 107;
        rotulo->Width = 80;
        rotulo->Height = 16;
        DBLookup_Caracteres = new DBLookupComboBox(this, "DBLookup_Caracteres", this);
        DBLookup_Caracteres->Top = 104;
        DBLookup_Caracteres->Left = 90;
        DBLookup_Caracteres->Width = 120;
        DBLookup_Caracteres->SetDataSource(&DS_Banco);
        // The choice is stored as CODIGO while DESCRICAO is displayed, so picking "2 - AA" writes
        // 2 to the bank row.
        DBLookup_Caracteres->SetDataField("ANO_QUANTIDADE_CASAS");
        DBLookup_Caracteres->SetListSource(&DS_Caracteres);
        DBLookup_Caracteres->SetKeyField("CODIGO");
        DBLookup_Caracteres->SetListField("DESCRICAO");
    } else if (nome == "F_Detalhe_Banco_Cheque_Vencimento") {
        DBEdit_Descricao = CriaEdit(*this, "DBEdit_Descricao", DS_Banco, "DESCRICAO_VENCIMENTO", 104);
        dynamic_cast<Label*>(FindComponent("L_DBEdit_Descricao"))->Caption = "Descrição";
    }
}

void TF_Detalhe_Banco_Cheque::FormShow(Component* Sender)
{
    TF_Single_Form::FormShow(Sender);
    if (DBLookup_Caracteres) {
        // The list is closed and created again on each show, so that showing the dialog twice does
        // not add the two choices twice.
        Q_Caracteres.Close();
        Q_Caracteres.CreateDataSet();
        for (const auto& [codigo, descricao] : {std::pair{4, "4 - AAAA"}, std::pair{2, "2 - AA"}}) {
            Q_Caracteres.Append();
            Q_Caracteres.FieldByName("CODIGO").SetAsInteger(codigo);
            Q_Caracteres.FieldByName("DESCRICAO").SetAsString(descricao);
            Q_Caracteres.Post();
        }
    }
    // The due-date dialog, the one with a description edit, keeps the focus the base form gave it.
    if (!DBEdit_Descricao && SpinLinha->CanFocus())
        SpinLinha->SetFocus();
}

// A data-bound edit passes on its text when it loses the focus, so the base handler has to come
// last.
void TF_Detalhe_Banco_Cheque::B_SairClick(Component* Sender)
{
    // The value typed into the focused edit reaches the bank row first.
    SetActiveControl(nullptr);
    TF_Single_Form::B_SairClick(Sender);
}
