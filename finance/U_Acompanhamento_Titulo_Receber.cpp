/*
 * Edits a collection comment and the date of the next follow-up, both bound to the data source
 * given by the caller. The check box has no column of its own: it is derived from the date when
 * the form is shown, and afterwards just enables or greys the date edit. Saving adds a test for
 * unchanged records before the inherited save.
 */
#include "finance/U_Acompanhamento_Titulo_Receber.h"

#include "core/U_TALVO.h"

using namespace platform::ui;

TF_Acompanhamento_Titulo_Receber::TF_Acompanhamento_Titulo_Receber(Component* AOwner,
                                                                   platform::db::DataSource& Ds_Comentario,
                                                                   std::string AName)
    : TF_DetailGrid5(AOwner, std::move(AName))
{
    Caption = "Acompanhamento de Cobrança";
    Width = 520;
    Height = 320;
    auto* rotulo = new Label(this, "Label1", this);
    rotulo->Caption = "Comentários";
    rotulo->Left = 8;
    rotulo->Top = 44;
    DBRichEdit1 = new DBMemo(this, "DBRichEdit1", this);
    DBRichEdit1->SetDataSource(&Ds_Comentario);
    DBRichEdit1->SetDataField("COMENTARIO");
    DBRichEdit1->Left = 8;
    DBRichEdit1->Top = 60;
    DBRichEdit1->Width = 490;
    DBRichEdit1->Height = 170;
    CheckBox1 = new CheckBox(this, "CheckBox1", this);
    CheckBox1->Caption = "Próximo Acompanhamento em";
    CheckBox1->Left = 8;
    CheckBox1->Top = 244;
    CheckBox1->Width = 180;
    CheckBox1->OnClick = [this](Component* s) { CheckBox1Click(s); };
    DBDateEdit1 = new DBEdit(this, "DBDateEdit1", this);
    DBDateEdit1->SetDataSource(&Ds_Comentario);
    DBDateEdit1->SetDataField("DATA_PROX_OCORRENCIA");
    DBDateEdit1->Left = 196;
    DBDateEdit1->Top = 240;
    DBDateEdit1->Width = 100;
    FirstTabField = DBRichEdit1;
}

TF_Acompanhamento_Titulo_Receber::~TF_Acompanhamento_Titulo_Receber() { DestroyComponents(); }

void TF_Acompanhamento_Titulo_Receber::HabilitaData(bool Habilita)
{
    DBDateEdit1->Enabled = Habilita;
    DBDateEdit1->Color = Habilita ? clWindow : clBtnFace;
}

void TF_Acompanhamento_Titulo_Receber::FormShow(Component* Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    // A stored date means the box starts checked. HabilitaData is called directly, so the edit's
    // state does not depend on SetChecked firing OnClick.
    const bool data = !MainTable->FieldByName("DATA_PROX_OCORRENCIA").IsNull();
    CheckBox1->SetChecked(data);
    HabilitaData(data);
}

// Unchecking leaves a date already typed as it is.
void TF_Acompanhamento_Titulo_Receber::CheckBox1Click(Component*) { HabilitaData(CheckBox1->Checked()); }

void TF_Acompanhamento_Titulo_Receber::B_GravaClick(Component* Sender)
{
    // Comes before the change test, so that anything written to the record here is counted by it.
    ExecutaOnExit();
    // Limited to the Edit state: a new record goes on to the inherited save even when nothing was
    // typed.
    if (MainTable->State() == platform::db::DatasetState::Edit && !U_TALVO::RegistroAlterado(MainTable)) {
        MainTable->Cancel();
        Close();
        return;
    }
    TF_DetailGrid5::B_GravaClick(Sender);
}
