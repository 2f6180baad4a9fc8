/*
 * Runs a modal record window over a caller's query, using the free functions of C_DetailGrid2 but
 * with its own order of steps. Grava here only saves, so the click handlers and FormClose call
 * ExecutaOnExit themselves beforehand. The questions come from the translator by key, and a title
 * click re-sorts the grid's query through OrdenaLinhaClausula. SaveObjectsNow carries the withheld
 * update right from AlteraRegistro to FormActivate, which locks the controls.
 */
#include "core/C_DetailGrid5.h"

#include "core/C_Consult_Form5.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using C_DetailGrid2::CriaItemMenu;

TF_DetailGrid5::TF_DetailGrid5(Component* AOwner, std::string AName) : TF_Global_Form5(AOwner, std::move(AName))
{
    BorderIcons = {true, true, false};
    KeyPreview = true;
    Template_Separator1 = new Bevel(this, "Template_Separator1", ToolBar1);
    Template_Separator1->Width = 4;
    B_Novo = CriaBotaoBarra(*this, ToolBar1, "B_Novo", "&Novo", "Gravar e inserir um registro");
    B_Grava = CriaBotaoBarra(*this, ToolBar1, "B_Grava", "&Grava", "Gravar e fechar a tela");
    Template_Separator2 = new Bevel(this, "Template_Separator2", ToolBar1);
    Template_Separator2->Width = 4;
    B_Sair = CriaBotaoBarra(*this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela");

    PopupMenu1 = new PopupMenu(this, "PopupMenu1");
    Novo1 = CriaItemMenu(*this, *PopupMenu1, "Novo1", "&Novo", "Insert");
    Grava1 = CriaItemMenu(*this, *PopupMenu1, "Grava1", "&Grava", "Ctrl+S");
    N1 = CriaItemMenu(*this, *PopupMenu1, "N1", "-", "");
    Sair1 = CriaItemMenu(*this, *PopupMenu1, "Sair1", "&Sair", "Esc");
    Popup = PopupMenu1;
    PopupMenu2 = new PopupMenu(this, "PopupMenu2");
    Adiciona1 = CriaItemMenu(*this, *PopupMenu2, "Adiciona1", "&Adiciona", "Insert");
    Modifica1 = CriaItemMenu(*this, *PopupMenu2, "Modifica1", "&Modifica", "Enter");
    Exclui1 = CriaItemMenu(*this, *PopupMenu2, "Exclui1", "&Exclui", "Ctrl+Delete");

    siLang_F_DetailGrid5 = new Translator(this, "siLang_F_DetailGrid5");
    // Each list gives its texts in the same order, Portuguese, Spanish, English, and a new entry
    // must keep it.
    siLang_F_DetailGrid5->AddCaption(B_Novo, {"&Novo", "&Nuevo", "&New"});
    siLang_F_DetailGrid5->AddCaption(B_Grava, {"&Grava", "&Graba", "&Save"});
    siLang_F_DetailGrid5->AddCaption(B_Sair, {"&Sair", "&Salir", "&Exit"});
    siLang_F_DetailGrid5->AddCaption(Novo1, {"&Novo", "&Nuevo", "&New"});
    siLang_F_DetailGrid5->AddCaption(Grava1, {"&Grava", "&Graba", "&Save"});
    siLang_F_DetailGrid5->AddCaption(Sair1, {"&Sair", "&Salir", "&Exit"});
    siLang_F_DetailGrid5->AddCaption(Adiciona1, {"&Adiciona", "&Añade", "&Add"});
    siLang_F_DetailGrid5->AddCaption(Modifica1, {"&Modifica", "&Modifica", "&Modify"});
    siLang_F_DetailGrid5->AddCaption(Exclui1, {"&Exclui", "&Borra", "&Delete"});
    // ExcluiRegistro and FormClose fetch these questions by key, so the keys must match their
    // GetText calls.
    siLang_F_DetailGrid5->AddString("IDS_0", {"Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"});
    siLang_F_DetailGrid5->AddString(
        "IDS_1", {"Dados alterados. Deseja gravar o registro?", "Desea gravar el registro?", "Do you save record?"});

    B_Novo->OnClick = [this](Component* Sender) { B_NovoClick(Sender); };
    B_Grava->OnClick = [this](Component* Sender) { B_GravaClick(Sender); };
    B_Sair->OnClick = [this](Component* Sender) { B_SairClick(Sender); };
    Novo1->OnClick = [this](Component* Sender) { Novo1Click(Sender); };
    Grava1->OnClick = [this](Component* Sender) { Grava1Click(Sender); };
    Sair1->OnClick = [this](Component* Sender) { Sair1Click(Sender); };
    OnCreate = [this](Component* Sender) { FormCreate(Sender); };
    OnShow = [this](Component* Sender) { FormShow(Sender); };
    OnActivate = [this](Component* Sender) { FormActivate(Sender); };
    OnClose = [this](Component* Sender, CloseAction& Action) { FormClose(Sender, Action); };
    OnKeyPress = [this](Component* Sender, char& Key) { FormKeyPress(Sender, Key); };
}

void TF_DetailGrid5::LeDireitos()
{
    const C_DetailGrid2::Direitos direitos = C_DetailGrid2::LeDireitos();
    NO_Insert = direitos.NO_Insert;
    NO_Update = direitos.NO_Update;
    NO_Delete = direitos.NO_Delete;
}

void TF_DetailGrid5::MostraRegistro()
{
    ShowModal();
    // Closing with the row still being edited drops that edit, so it does not linger in the
    // caller's query.
    if (C_DetailGrid2::EmEdicao(MainTable))
        MainTable->Cancel();
}

void TF_DetailGrid5::NovoRegistro(Query& MTable)
{
    MainTable = &MTable;
    LeDireitos();
    C_DetailGrid2::RestauraObjetos(*this, SavedObjects_);
    SaveObjectsNow = false;
    Novo();
    MostraRegistro();
}

void TF_DetailGrid5::AlteraRegistro(Query& MTable)
{
    MainTable = &MTable;
    LeDireitos();
    // After a read-only view OnShow is parked in entry 0; without this the handler would not run
    // on the next opening.
    if (!OnShow && !SavedObjects_.empty())
        OnShow = SavedObjects_.front().OnShow;
    SaveObjectsNow = NO_Update;
    Altera();
    MostraRegistro();
}

void TF_DetailGrid5::ConsultaRegistro(Query& MTable)
{
    MainTable = &MTable;
    // The remembered states come from the menu items and go back to item and button alike, so each
    // pair is taken to be in step. If Grava1 was already disabled, grava is false and both stay
    // disabled afterwards.
    const bool grava = Grava1->Enabled;
    const bool novo = Novo1->Enabled;
    auto restaura = [&] {
        B_Grava->Enabled = Grava1->Enabled = grava;
        B_Novo->Enabled = Novo1->Enabled = novo;
    };
    B_Grava->Enabled = B_Novo->Enabled = Grava1->Enabled = Novo1->Enabled = false;
    try {
        ShowModal();
    } catch (...) {
        restaura();
        throw;
    }
    restaura();
}

void TF_DetailGrid5::ExcluiRegistro(Query& MTable, bool Pergunta, int& Retorno)
{
    // Retorno is both input and output. With Pergunta false it must be set on entry: mrYes deletes
    // at once, another value deletes nothing. With Pergunta true the entry value is overwritten by
    // the answer.
    MainTable = &MTable;
    if (Pergunta)
        Retorno = MessageDlg(siLang_F_DetailGrid5->GetText("IDS_0"), MsgDlgType::Confirmation, mbYesNo);
    if (Retorno == mrYes)
        C_DetailGrid2::ExcluiRegistroAtual(*MainTable, OnCommit);
}

void TF_DetailGrid5::Novo()
{
    MainTable->Insert();
}

void TF_DetailGrid5::Grava()
{
    C_DetailGrid2::GravaRegistro(*MainTable, OnCommit);
}

void TF_DetailGrid5::Altera()
{
    MainTable->Edit();
}

void TF_DetailGrid5::Cancela()
{
    MainTable->CancelUpdates();
}

void TF_DetailGrid5::ExecutaOnExit()
{
    // With true the focus leaves and comes back for a grid or another control too, not just for a
    // DBEdit.
    C_DetailGrid2::ExecutaOnExit(*this, true);
}

void TF_DetailGrid5::FormCreate(Component*)
{
    // The empty hook replaces one assigned before this event, so a caller's hook has to be set
    // afterwards.
    OnCommit = [](bool) {};
    // Read once at creation: FormShow goes back to the control that was active then, unless
    // FirstTabField is set later.
    FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormShow(Component*)
{
    if (FirstTabField && FirstTabField->CanFocus())
        FirstTabField->SetFocus();
}

void TF_DetailGrid5::FormActivate(Component*)
{
    if (!SaveObjectsNow)
        return;
    // A second read-only view records the states the first one left: give them back first.
    C_DetailGrid2::RestauraObjetos(*this, SavedObjects_);
    C_DetailGrid2::SalvaObjetos(*this, SavedObjects_, B_Sair, Sair1);
    SaveObjectsNow = false;
}

void TF_DetailGrid5::FormClose(Component*, CloseAction& Action)
{
    // The exit check runs before the question because the text in the focused control may be the
    // only change, and PerguntaGravar could miss it. After B_GravaClick the row is already posted,
    // so the check does not run a second time.
    if (MainTable && !NO_Update && C_DetailGrid2::EmEdicao(MainTable))
        ExecutaOnExit();
    if (!C_DetailGrid2::PerguntaGravar(MainTable, NO_Update))
        return;
    const int resposta = MessageDlg(siLang_F_DetailGrid5->GetText("IDS_1"), MsgDlgType::Confirmation, mbYesNoCancel);
    if (resposta == mrCancel)
        Action = CloseAction::None;
    else if (resposta == mrYes)
        Grava();
    else
        Cancela();
}

void TF_DetailGrid5::FormKeyPress(Component*, char& Key)
{
    EnterAsTab(Key, true);
}

void TF_DetailGrid5::B_NovoClick(Component*)
{
    // An exit handler that throws stops the click here, so nothing is saved and no new row is
    // started.
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow)
        OnShow(B_Novo);
}

void TF_DetailGrid5::B_GravaClick(Component*)
{
    ExecutaOnExit();
    Grava();
    Close();
}

void TF_DetailGrid5::B_SairClick(Component*)
{
    Close();
}

void TF_DetailGrid5::Novo1Click(Component*)
{
    B_Novo->Click();
}

void TF_DetailGrid5::Grava1Click(Component*)
{
    B_Grava->Click();
}

void TF_DetailGrid5::Sair1Click(Component*)
{
    B_Sair->Click();
}

void TF_DetailGrid5::CliqueTitulo(DBGrid& Grid, Column& Column)
{
    OrdenaLinhaClausula(Grid, Column);
}
