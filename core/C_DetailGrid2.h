#pragma once

#include "core/C_Global_Form.h"
#include "platform/db/Query.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Translator.h"

#include <functional>
#include <string>
#include <vector>

// One control whose state read-only mode changed; entry 0 parks the window's OnShow.
struct TSavedObject {
    platform::ui::Component* SavedObject = nullptr;
    std::string SavedClass;
    bool Enabled = false;
    bool ReadOnly = false;
    platform::ui::NotifyEvent OnShow;
};
// Grows with the window's controls.
using TSavedObjects = std::vector<TSavedObject>;

namespace C_DetailGrid2 {

// The user's rights on the connection; true withholds the right.
struct Direitos {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};
Direitos LeDireitos();

using EventoCommit = std::function<void(bool Exclusao)>;

// Post, apply and the commit hook in one transaction (the caller's, when open);
// on failure rolled back, the row back in edit state, and the error raised again.
void GravaRegistro(platform::db::Query& MainTable, const EventoCommit& OnCommit);
// Delete, apply and the commit hook in one transaction; on failure every cached update is discarded.
void ExcluiRegistroAtual(platform::db::Query& MainTable, const EventoCommit& OnCommit);

// Runs the focused data-aware edit's exit handler once, after its text reached its
// field: the handler is detached while the focus leaves, then called.
// SempreDesfoca: the focus leaves whatever control has it, and comes back to it.
void ExecutaOnExit(platform::ui::Form& Form, bool SempreDesfoca);

// Read-only mode: parks the window's OnShow, disables the speed buttons and menu items
// but the exit ones, makes the data grids read-only; each change recorded.
void SalvaObjetos(platform::ui::Form& Form, TSavedObjects& SavedObjects, const platform::ui::Component* BotaoSair,
                  const platform::ui::Component* ItemSair);
// Gives back everything SalvaObjetos changed and empties the table.
void RestauraObjetos(platform::ui::Form& Form, TSavedObjects& SavedObjects);

// The two questions.
inline constexpr const char* kPerguntaExcluir = "Deseja excluir registro?";
inline constexpr const char* kPerguntaGravar = "Dados alterados. Deseja gravar o registro?";
// The refusal of a new row to a user without the insert right.

// A menu item with its caption and short cut ("Ctrl+S"; empty for none), added to the menu.
platform::ui::MenuItem* CriaItemMenu(platform::ui::Form& Form, platform::ui::PopupMenu& Menu, const std::string& Name,
                                     const std::string& Caption, const std::string& ShortCut);
bool EmEdicao(const platform::db::Query* MainTable);

// Whether closing asks to save.
bool PerguntaGravar(const platform::db::Query* MainTable, bool NO_Update);

}

// The record-edit window: works on the current row of a query its caller owns.
class TF_DetailGrid2 : public TF_Global_Form {
public:
    explicit TF_DetailGrid2(platform::ui::Component* AOwner, std::string AName = {});

    platform::ui::SpeedButton* B_Novo;
    platform::ui::SpeedButton* B_Grava;
    platform::ui::SpeedButton* B_Sair;
    platform::ui::PopupMenu* PopupMenu1;
    platform::ui::MenuItem* Novo1;
    platform::ui::MenuItem* Grava1;
    platform::ui::MenuItem* N1;
    platform::ui::MenuItem* Sair1;
    platform::ui::PopupMenu* PopupMenu2;
    platform::ui::MenuItem* Adiciona1;
    platform::ui::MenuItem* Modifica1;
    platform::ui::MenuItem* Exclui1;
    platform::ui::Translator* siLang_F_DetailGrid2;

    platform::db::Query* MainTable = nullptr;
    platform::ui::Control* FirstTabField = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    C_DetailGrid2::EventoCommit OnCommit;

    void NovoRegistro(platform::db::Query& MTable);
    void AlteraRegistro(platform::db::Query& MTable);
    void ConsultaRegistro(platform::db::Query& MTable);
    void ExcluiRegistro(platform::db::Query& MTable);

    virtual void Novo();
    virtual void Grava();
    void Altera();
    void Cancela();
    void ExecutaOnExit();

    const TSavedObjects& SavedObjects() const { return SavedObjects_; }
    int SavedObjectsCount() const { return static_cast<int>(SavedObjects_.size()); }

    virtual void FormCreate(platform::ui::Component* Sender);
    virtual void FormShow(platform::ui::Component* Sender);
    virtual void FormActivate(platform::ui::Component* Sender);
    virtual void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action);
    virtual void FormKeyPress(platform::ui::Component* Sender, char& Key);
    virtual void B_NovoClick(platform::ui::Component* Sender);
    virtual void B_GravaClick(platform::ui::Component* Sender);
    // The menu's items press their buttons.
    void Novo1Click(platform::ui::Component* Sender);
    void Grava1Click(platform::ui::Component* Sender);
    void Sair1Click(platform::ui::Component* Sender);

private:
    void LeDireitos();
    void MostraRegistro();

    TSavedObjects SavedObjects_;
    bool SaveObjectsNow = false;
};
