/*
 * Drives a modal window that inserts, edits or views the current row of a caller's query, or
 * deletes it after a question. The entry methods store the query in MainTable; the insert and edit
 * ones also read the user's rights and run the window through MostraRegistro. Saving and deleting
 * each use one transaction with the OnCommit hook inside it. Without the update right,
 * SaveObjectsNow makes the next FormActivate record the controls in SavedObjects_ and lock them.
 */
#include "core/C_DetailGrid2.h"

#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;
using platform::db::DatasetState;
using platform::db::Query;

namespace C_DetailGrid2 {

// The flags come from package functions in the database. NVL turns a null into 0 and only the
// value 1 sets a flag, so a value that was never set leaves the right granted.
Direitos LeDireitos()
{
    const auto consulta = U_TALVO::AbreConsulta(
        "SELECT NVL(talvo.pkg_talvo.get_NO_INSERT,0) NO_INSERT, NVL(talvo.pkg_talvo.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(talvo.pkg_talvo.get_NO_DELETE,0) NO_DELETE from DUAL");
    Direitos direitos;
    direitos.NO_Insert = consulta->FieldByName("NO_INSERT").AsInteger() == 1;
    direitos.NO_Update = consulta->FieldByName("NO_UPDATE").AsInteger() == 1;
    direitos.NO_Delete = consulta->FieldByName("NO_DELETE").AsInteger() == 1;
    return direitos;
}

void GravaRegistro(Query& MainTable, const EventoCommit& OnCommit)
{
    try {
        platform::db::Transaction transacao(MainTable.GetDatabase());
        MainTable.Post();
        MainTable.ApplyUpdates();
        // The hook runs after the row is applied and before the commit, so a hook that throws
        // undoes the row as well.
        if (OnCommit)
            OnCommit(false);
        transacao.Commit();
    } catch (...) {
        // Rolled back by now: the user corrects the row and saves again.
        MainTable.Edit();
        throw;
    }
    // The cached updates are cleared only once the commit went through; clearing them earlier
    // would lose the pending change if the commit failed.
    MainTable.CommitUpdates();
}

void ExcluiRegistroAtual(Query& MainTable, const EventoCommit& OnCommit)
{
    try {
        platform::db::Transaction transacao(MainTable.GetDatabase());
        MainTable.Delete();
        MainTable.ApplyUpdates();
        if (OnCommit)
            OnCommit(true);
        transacao.Commit();
    } catch (...) {
        // Without this the cached deletion would stay pending and go out with the next
        // ApplyUpdates.
        MainTable.CancelUpdates();
        throw;
    }
    MainTable.CommitUpdates();
}

void ExecutaOnExit(Form& Form, bool SempreDesfoca)
{
    Control* ativo = Form.ActiveControl();
    auto* edit = dynamic_cast<DBEdit*>(ativo);
    NotifyEvent saida;
    if (edit) {
        // A moved-from std::function holds an unspecified value, so OnExit is also set to null;
        // otherwise the handler could run on the focus change and again by the direct call.
        saida = std::move(edit->OnExit);
        edit->OnExit = nullptr;
    }
    // With SempreDesfoca false and a grid focused, edit and volta are both null and nothing
    // happens. With it true, volta is the grid, which loses the focus and gets it back.
    Control* volta = SempreDesfoca ? ativo : edit;
    auto restaura = [&] {
        if (edit)
            edit->OnExit = saida;
        if (volta && volta->CanFocus())
            Form.SetActiveControl(volta);
    };
    try {
        if (edit || SempreDesfoca)
            Form.SetActiveControl(nullptr);
        if (saida)
            saida(edit);
    } catch (...) {
        // A handler that throws, for instance on a bad field value, must not leave the edit
        // without its OnExit or the window without its focused control.
        restaura();
        throw;
    }
    restaura();
}

void SalvaObjetos(Form& Form, TSavedObjects& SavedObjects, const Component* BotaoSair, const Component* ItemSair)
{
    // Entry 0 must be the window itself, since RestauraObjetos and AlteraRegistro read the parked
    // OnShow from the front. A window with three speed buttons, one of them BotaoSair, and one
    // grid gives 1 + 2 + 1 = 4 entries.
    SavedObjects.push_back(TSavedObject{&Form, Form.ClassName(), Form.Enabled, false, std::move(Form.OnShow)});
    Form.OnShow = nullptr;
    for (Component* componente : Form.Components()) {
        if (auto* botao = dynamic_cast<SpeedButton*>(componente); botao && botao != BotaoSair) {
            SavedObjects.push_back(TSavedObject{botao, botao->ClassName(), botao->Enabled, false, nullptr});
            botao->Enabled = false;
        } else if (auto* item = dynamic_cast<MenuItem*>(componente); item && item != ItemSair) {
            SavedObjects.push_back(TSavedObject{item, item->ClassName(), item->Enabled, false, nullptr});
            item->Enabled = false;
        } else if (auto* grade = dynamic_cast<DBGrid*>(componente)) {
            // For a grid only ReadOnly is changed; the false in Enabled is a filler that
            // RestauraObjetos does not read.
            SavedObjects.push_back(TSavedObject{grade, grade->ClassName(), false, grade->ReadOnly, nullptr});
            grade->ReadOnly = true;
        }
    }
}

void RestauraObjetos(Form& Form, TSavedObjects& SavedObjects)
{
    // The table is empty when no read-only view came before, and front() on an empty vector is
    // undefined. As the table is cleared at the end, a second call does nothing.
    if (SavedObjects.empty())
        return;
    Form.OnShow = SavedObjects.front().OnShow;
    for (size_t i = 1; i < SavedObjects.size(); ++i) {
        const TSavedObject& salvo = SavedObjects[i];
        if (auto* botao = dynamic_cast<SpeedButton*>(salvo.SavedObject))
            botao->Enabled = salvo.Enabled;
        else if (auto* item = dynamic_cast<MenuItem*>(salvo.SavedObject))
            item->Enabled = salvo.Enabled;
        else if (auto* grade = dynamic_cast<DBGrid*>(salvo.SavedObject))
            grade->ReadOnly = salvo.ReadOnly;
    }
    SavedObjects.clear();
}

MenuItem* CriaItemMenu(Form& Form, PopupMenu& Menu, const std::string& Name, const std::string& Caption,
                       const std::string& ShortCut)
{
    auto* item = new MenuItem(&Form, Name);
    item->Caption = Caption;
    if (!ShortCut.empty())
        item->ShortCut = TextToShortCut(ShortCut);
    Menu.Add(item);
    return item;
}

bool EmEdicao(const Query* MainTable)
{
    return MainTable && (MainTable->State() == DatasetState::Edit || MainTable->State() == DatasetState::Insert);
}

bool PerguntaGravar(const Query* MainTable, bool NO_Update)
{
    // The null test comes first because the later calls use the pointer. Without the update right,
    // or without cached updates, closing does not ask.
    return MainTable && !NO_Update && MainTable->CachedUpdates()
        && (MainTable->UpdatesPending() || U_TALVO::RegistroAlterado(MainTable));
}

}

TF_DetailGrid2::TF_DetailGrid2(Component* AOwner, std::string AName) : TF_Global_Form(AOwner, std::move(AName))
{
    BorderStyle = platform::ui::BorderStyle::Sizeable;
    BorderIcons = {true, true, false};
    KeyPreview = true;
    B_Novo = CriaBotaoBarra(*this, ToolBar1, "B_Novo", "&Novo", "Grava e insere um novo registro");
    B_Grava = CriaBotaoBarra(*this, ToolBar1, "B_Grava", "&Grava", "Grava e fecha a tela");
    B_Sair = CriaBotaoBarra(*this, ToolBar1, "B_Sair", "&Sair", "Fechar a tela");

    PopupMenu1 = new PopupMenu(this, "PopupMenu1");
    Novo1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, "Novo1", "&Novo", "Insert");
    Grava1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, "Grava1", "&Grava", "Ctrl+S");
    N1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, "N1", "-", "");
    Sair1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, "Sair1", "&Sair", "Esc");
    Popup = PopupMenu1;
    PopupMenu2 = new PopupMenu(this, "PopupMenu2");
    Adiciona1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu2, "Adiciona1", "&Adiciona", "Insert");
    Modifica1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu2, "Modifica1", "&Modifica", "Alt+Enter");
    Exclui1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu2, "Exclui1", "&Exclui", "Ctrl+Delete");

    siLang_F_DetailGrid2 = new Translator(this, "siLang_F_DetailGrid2");
    siLang_F_DetailGrid2->AddCaption(B_Novo, {"&Novo", "&Nuevo", "&New"});
    siLang_F_DetailGrid2->AddCaption(B_Grava, {"&Grava", "&Graba", "&Save"});
    siLang_F_DetailGrid2->AddCaption(B_Sair, {"&Sair", "&Salir", "&Exit"});
    siLang_F_DetailGrid2->AddCaption(Novo1, {"&Novo", "&Nuevo", "&New"});
    siLang_F_DetailGrid2->AddCaption(Grava1, {"&Grava", "&Graba", "&Save"});
    siLang_F_DetailGrid2->AddCaption(Sair1, {"&Sair", "&Salir", "&Exit"});
    siLang_F_DetailGrid2->AddCaption(Adiciona1, {"&Adiciona", "&Añade", "&Add"});
    siLang_F_DetailGrid2->AddCaption(Modifica1, {"&Modifica", "&Modifica", "&Modify"});
    siLang_F_DetailGrid2->AddCaption(Exclui1, {"&Exclui", "&Borra", "&Delete"});

    // The lambdas call the methods through this, so where a method is virtual a derived window's
    // override is reached without binding the event again.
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

void TF_DetailGrid2::LeDireitos()
{
    // The qualified name is needed: inside the class, plain LeDireitos() would find this method
    // and not the free function.
    const C_DetailGrid2::Direitos direitos = C_DetailGrid2::LeDireitos();
    NO_Insert = direitos.NO_Insert;
    NO_Update = direitos.NO_Update;
    NO_Delete = direitos.NO_Delete;
}

void TF_DetailGrid2::MostraRegistro()
{
    ShowModal();
    // A row still in edit or insert state after the window closes was not saved, so the edit is
    // dropped before the caller gets its query back.
    if (C_DetailGrid2::EmEdicao(MainTable))
        MainTable->Cancel();
}

void TF_DetailGrid2::NovoRegistro(Query& MTable)
{
    LeDireitos();
    C_DetailGrid2::RestauraObjetos(*this, SavedObjects_);
    MainTable = &MTable;
    SaveObjectsNow = false;
    Novo();
    MostraRegistro();
}

void TF_DetailGrid2::AlteraRegistro(Query& MTable)
{
    MainTable = &MTable;
    LeDireitos();
    // An earlier read-only view parked OnShow in entry 0. It goes back before ShowModal so that
    // the handler runs on this opening too.
    if (!OnShow && !SavedObjects_.empty())
        OnShow = SavedObjects_.front().OnShow;
    // With the update right withheld the row still goes into edit state, but FormActivate locks
    // the controls, FormClose does not ask and MostraRegistro cancels the edit.
    SaveObjectsNow = NO_Update;
    Altera();
    MostraRegistro();
}

void TF_DetailGrid2::ConsultaRegistro(Query& MTable)
{
    MainTable = &MTable;
    B_Grava->Enabled = false;
    B_Novo->Enabled = false;
    Grava1->Enabled = false;
    Novo1->Enabled = false;
    try {
        ShowModal();
    } catch (...) {
        B_Grava->Enabled = B_Novo->Enabled = Grava1->Enabled = Novo1->Enabled = true;
        throw;
    }
    B_Grava->Enabled = B_Novo->Enabled = Grava1->Enabled = Novo1->Enabled = true;
}

void TF_DetailGrid2::ExcluiRegistro(Query& MTable)
{
    MainTable = &MTable;
    if (MessageDlg(C_DetailGrid2::kPerguntaExcluir, MsgDlgType::Confirmation, mbYesNo) == mrYes)
        C_DetailGrid2::ExcluiRegistroAtual(*MainTable, OnCommit);
}

void TF_DetailGrid2::Novo()
{
    MainTable->Insert();
}

void TF_DetailGrid2::Grava()
{
    // The focused edit must hand its text to the field before Post, or the last typed value would
    // be missing from the saved row.
    ExecutaOnExit();
    C_DetailGrid2::GravaRegistro(*MainTable, OnCommit);
}

void TF_DetailGrid2::Altera()
{
    MainTable->Edit();
}

void TF_DetailGrid2::Cancela()
{
    MainTable->CancelUpdates();
}

void TF_DetailGrid2::ExecutaOnExit()
{
    C_DetailGrid2::ExecutaOnExit(*this, false);
}

void TF_DetailGrid2::FormCreate(Component*)
{
    OnCommit = [](bool) {};
    SavedObjects_.clear();
}

void TF_DetailGrid2::FormShow(Component*)
{
    if (FirstTabField && FirstTabField->Enabled && FirstTabField->CanFocus())
        FirstTabField->SetFocus();
}

void TF_DetailGrid2::FormActivate(Component*)
{
    if (!SaveObjectsNow)
        return;
    // A second read-only view records the states the first one left: give them back first.
    C_DetailGrid2::RestauraObjetos(*this, SavedObjects_);
    C_DetailGrid2::SalvaObjetos(*this, SavedObjects_, B_Sair, Sair1);
    // The activate event can fire again while the window is open; clearing the flag makes those
    // later calls return at once.
    SaveObjectsNow = false;
}

void TF_DetailGrid2::FormClose(Component*, CloseAction& Action)
{
    if (!C_DetailGrid2::PerguntaGravar(MainTable, NO_Update))
        return;
    const int resposta = MessageDlg(C_DetailGrid2::kPerguntaGravar, MsgDlgType::Confirmation, mbYesNoCancel);
    if (resposta == mrCancel)
        Action = CloseAction::None;
    else if (resposta == mrYes)
        Grava();
    else
        Cancela();
}

void TF_DetailGrid2::FormKeyPress(Component*, char& Key)
{
    EnterAsTab(Key, true);
}

void TF_DetailGrid2::B_NovoClick(Component*)
{
    // If Grava throws, Novo does not run and the user stays on the failed row. OnShow is called
    // directly because the window is already open; FormShow then puts the focus on the first field
    // for the new row.
    Grava();
    Novo();
    if (OnShow)
        OnShow(B_Novo);
}

void TF_DetailGrid2::B_GravaClick(Component*)
{
    Grava();
    // Reached only after a successful save, since Grava raises on failure and the window then
    // stays open.
    Close();
}

void TF_DetailGrid2::Novo1Click(Component*)
{
    B_Novo->Click();
}

void TF_DetailGrid2::Grava1Click(Component*)
{
    B_Grava->Click();
}

void TF_DetailGrid2::Sair1Click(Component*)
{
    B_Sair->Click();
}
