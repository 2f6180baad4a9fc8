/*
 * Lists the notes for which no NF-e was generated, with a hint panel that can be unfolded. The
 * constructor defines an in-memory table and binds the grid to it; the caller then fills it
 * through preencher_grid and shows the form. Showing always starts with the hint folded.
 */
#include "billing/U_NFe_Msg.h"

using namespace platform::ui;
using platform::db::DataType;

platform::ui::ComponentRef<TF_NFe_Msg> F_NFe_Msg;

TF_NFe_Msg::TF_NFe_Msg(Component* AOwner, std::string AName) : Form(AOwner, std::move(AName))
{
    Caption = "Atenção";
    Width = 516;
    Height = 370;
    Position = FormPosition::ScreenCenter;
    Label1 = new Label(this, "Label1", this);
    Label1->Caption = "Não foi gerado arquivo NF-e para a(s) nota(s) abaixo:";
    DS_Tabela->SetDataSet(Tabela);
    // Fields are defined here, before preencher_grid creates the dataset from them.
    for (const char* campo : {"NOTA", "SERIE", "DESTINATARIO"})
        Tabela->AddField(campo, DataType::String, 100);
    StringGrid1 = new DBGrid(this, "StringGrid1", this);
    StringGrid1->SetDataSource(DS_Tabela);
    StringGrid1->ReadOnly = true;
    StringGrid1->Columns = {{"NOTA", "", 100}, {"SERIE", "", 60}, {"DESTINATARIO", "", 326}};
    BitBtn_Dica = new BitBtn(this, "BitBtn_Dica", this);
    BitBtn_Dica->Caption = "Dica >>";
    BitBtn_Dica->OnClick = [this](Component* s) { BitBtn_DicaClick(s); };
    BitBtn_Ok = new BitBtn(this, "BitBtn_Ok", this);
    BitBtn_Ok->Caption = "OK";
    BitBtn_Ok->OnClick = [this](Component* s) { BitBtn_OkClick(s); };
    GroupBox_Dica = new GroupBox(this, "GroupBox_Dica", this);
    GroupBox_Dica->Caption = "Dica";
    Memo_Dica = new Memo(this, "Memo_Dica", GroupBox_Dica);
    Memo_Dica->ReadOnly = true;
    Memo_Dica->SetLines({"Possivelmente as notas acima não foram geradas por ausência de dados obrigatórios para a Nota Fiscal ",
                         "Eletrônica, por favor, verifique as seguintes situações:", "",
                         "- No cadastro de Empresa/Cliente/Fornecedor, verifique se o campo CEP está relacionado a um CEP ",
                         "cadastrado no sistema;", "", "- No cadastro de CEP verifique se o campo Cidade está preenchido;"});
    OnShow = [this](Component* s) { FormShow(s); };
}

TF_NFe_Msg::~TF_NFe_Msg() { DestroyComponents(); }

// Recreates the table, so earlier rows do not pile up. Quantidade may be smaller than the list; if
// larger, at(i) throws std::out_of_range after the blank row was appended.
void TF_NFe_Msg::preencher_grid(const std::vector<U_NFe::NotaSolicitada>& Linhas, int Quantidade)
{
    Tabela->Close();
    Tabela->CreateDataSet();
    for (int i = 0; i < Quantidade; ++i) {
        Tabela->Append();
        Tabela->FieldByName("NOTA").SetAsString(Linhas.at(i).Nota);
        Tabela->FieldByName("SERIE").SetAsString(Linhas[i].Serie);
        Tabela->FieldByName("DESTINATARIO").SetAsString(Linhas[i].Destinatario);
        Tabela->Post();
    }
    // Returns to the top, since appending leaves the cursor on the last note.
    Tabela->First();
}

void TF_NFe_Msg::FormShow(Component*)
{
    GroupBox_Dica->Visible = false;
    // 233 is the folded height and replaces the constructor's 370; BitBtn_DicaClick uses the same
    // pair, so change them together.
    Height = 233;
    BitBtn_Dica->focus();
}

void TF_NFe_Msg::BitBtn_DicaClick(Component*)
{
    // Flipped first, because the caption and the height are both derived from the new state.
    GroupBox_Dica->Visible = !GroupBox_Dica->Visible;
    BitBtn_Dica->Caption = GroupBox_Dica->Visible ? "Dica <<" : "Dica >>";
    Height = GroupBox_Dica->Visible ? 370 : 233;
}

void TF_NFe_Msg::BitBtn_OkClick(Component*) { Close(); }
