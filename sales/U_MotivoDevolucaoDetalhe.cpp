/*
 * Edits one return reason through controls bound to the data source of the list form, so there is
 * no copy of the record: what is typed goes into the list's own dataset. The only query owned here
 * fills the sector box, and it is open only between show and close. Closing the form reopens the
 * list and gives it back the focus.
 */
#include "sales/U_MotivoDevolucaoDetalhe.h"

#include "platform/db/Dataset.h"
#include "sales/U_MotivoDevolucao.h"

using namespace platform::ui;
using platform::db::DatasetState;

TF_MotivoDevolucaoDetalhe::TF_MotivoDevolucaoDetalhe(Component* AOwner, TF_MotivoDevolucao& Lista, std::string AName)
    : TF_DetailGrid2(AOwner, std::move(AName)), lista_(Lista)
{
    Caption = "Motivo Devolução Detalhe";
    Q_Setor.SQL().AddStrings({"SELECT ID_SETOR_OCORRENCIA_DEVOLUCAO, DESCRICAO",
                              "  FROM TALVO_VEN.SETOR_OCORRENCIA_DEVOLUCAO", " ORDER BY DESCRICAO"});
    auto rotulo = [this](const char* Nome, const char* Texto, int Topo) {
        auto* l = new Label(this, Nome, this);
        l->Caption = Texto;
        l->Left = 8;
        l->Top = Topo;
        l->Width = 120;
        l->Height = 13;
    };
    // Captures the list by reference, which is fine because the lambda is used only inside this
    // constructor.
    auto edicao = [this, &Lista](const char* Nome, const char* Campo, int Topo, int Largura) {
        auto* e = new DBEdit(this, Nome, this);
        e->SetDataSource(&Lista.DS_MotivoDevolucao);
        e->SetDataField(Campo);
        e->Left = 8;
        e->Top = Topo;
        e->Width = Largura;
        e->Height = 21;
        return e;
    };
    auto caixa = [this, &Lista](const char* Nome, const char* Campo, const char* Texto, int Topo) {
        auto* c = new DBCheckBox(this, Nome, this);
        c->Caption = Texto;
        c->SetDataSource(&Lista.DS_MotivoDevolucao);
        c->SetDataField(Campo);
        // The flags are matched as text, so a field holding 1 ticks the box and 0 clears it; these
        // are also the values written back.
        c->ValueChecked = "1";
        c->ValueUnchecked = "0";
        c->Left = 8;
        c->Top = Topo;
        c->Width = 260;
        c->Height = 17;
        return c;
    };
    rotulo("Label1", "Código", 40);
    DBEdit1 = edicao("DBEdit1", "CODIGO_MOTIVO_DEVOLUCAO_VENDA", 56, 80);
    // The key comes from the insert handler of the list and identifies the row, so it is shown but
    // not typed.
    DBEdit1->ReadOnly = true;
    DBEdit1->TabStop = false;
    rotulo("Label2", "Descrição", 84);
    DBEdit2 = edicao("DBEdit2", "DESCRICAO", 100, 360);
    DBCheckBox1 = caixa("DBCheckBox1", "QUEBRA_PESO", "Quebra de Peso", 130);
    DBCheckBox2 = caixa("DBCheckBox2", "CONFIRMAR_MOTIVO", "Confirmar Motivo na Recepção Física", 152);
    DBCheckBox3 = caixa("DBCheckBox3", "ATIVO", "Ativo", 174);
    rotulo("Label3", "Setor Ocorrência", 198);
    DBLookupComboBox1 = new DBLookupComboBox(this, "DBLookupComboBox1", this);
    // Two sources meet here: the reason's record stores the sector id, while DS_Setor supplies the
    // rows whose DESCRICAO is shown for that id.
    DBLookupComboBox1->SetDataSource(&Lista.DS_MotivoDevolucao);
    DBLookupComboBox1->SetDataField("ID_SETOR_OCORRENCIA_DEVOLUCAO");
    DBLookupComboBox1->SetListSource(&DS_Setor);
    DBLookupComboBox1->SetKeyField("ID_SETOR_OCORRENCIA_DEVOLUCAO");
    DBLookupComboBox1->SetListField("DESCRICAO");
    DBLookupComboBox1->Left = 8;
    DBLookupComboBox1->Top = 214;
    DBLookupComboBox1->Width = 260;
    DBLookupComboBox1->Height = 21;
    FirstTabField = DBEdit2;
    Width = 400;
    Height = 280;
}

TF_MotivoDevolucaoDetalhe::~TF_MotivoDevolucaoDetalhe() { DestroyComponents(); }

void TF_MotivoDevolucaoDetalhe::FormShow(Component* Sender)
{
    TF_DetailGrid2::FormShow(Sender);
    // An existing reason that already has QUEBRA_PESO = 1 cannot lose it; one with 0, or a new
    // record, can still be ticked. The form is reused, so this is worked out at each show.
    // MainTable is tested first so that a null pointer is never followed.
    DBCheckBox1->ReadOnly = MainTable && MainTable->State() != DatasetState::Insert &&
                            MainTable->FieldByName("QUEBRA_PESO").AsFloat() == 1;
    // Read again at each show, so sectors added since the last one appear in the box.
    Q_Setor.Close();
    Q_Setor.Open();
}

void TF_MotivoDevolucaoDetalhe::FormClose(Component* Sender, CloseAction& Action)
{
    TF_DetailGrid2::FormClose(Sender, Action);
    Q_Setor.Close();
    // Runs after the base has finished with the record, because it closes the dataset the controls
    // are bound to.
    lista_.Atualiza();
    if (lista_.DBGrid1->CanFocus())
        lista_.DBGrid1->SetFocus();
}
