/*
 * Shows one title's recorded inconsistency messages in a grid that cannot be edited. The
 * constructor builds the window and the statement, and each show binds the title's key and reads
 * the rows.
 */
#include "finance/U_Titulo_Receber_Inconsistencias.h"

using namespace platform::ui;

TF_Titulo_Receber_Inconsistencias::TF_Titulo_Receber_Inconsistencias(Component* AOwner, double SequencialTituloReceber)
    : TCF_DetailGrid7(AOwner, "F_Titulo_Receber_Inconsistencias"), titulo_(SequencialTituloReceber)
{
    Caption = "Detalhes Inconsistência";
    Width = 560;
    Height = 320;
    // Hides the inherited controls for new and save, as the grid takes no input.
    for (Control* c : std::initializer_list<Control*>{B_Novo, B_Grava})
        c->Visible = false;
    Novo1->Visible = Grava1->Visible = false;
    Q_Inconsistencias.SQL().AddStrings({"SELECT ID_TITULO_RECEB_INCONSISTENCIA, MENSAGEM",
                                        "  FROM TALVO_FIN.TITULO_RECEB_INCONSISTENCIA",
                                        " WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER",
                                        " ORDER BY ID_TITULO_RECEB_INCONSISTENCIA"});
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->Align = AlignMode::Client;
    DBGrid1->SetDataSource(&DS_Inconsistencias);
    DBGrid1->Columns = {{"MENSAGEM", "Inconsistência", 530}};
    DBGrid1->ReadOnly = true;
    OnShow = [this](Component* s) { FormShow(s); };
}

// Runs while this class's members still exist; the base destructor comes later.
TF_Titulo_Receber_Inconsistencias::~TF_Titulo_Receber_Inconsistencias() { DestroyComponents(); }

void TF_Titulo_Receber_Inconsistencias::FormShow(Component*)
{
    // Closing first makes a repeated show read the rows again with the key bound anew.
    Q_Inconsistencias.Close();
    Q_Inconsistencias.ParamByName("SEQUENCIAL_TITULO_RECEBER").SetAsFloat(titulo_);
    Q_Inconsistencias.Open();
}
