/*
 * Declares a record window whose four entry methods each take the query to work on and keep its
 * address in MainTable. Three of them show the window, while ExcluiRegistro works without opening
 * it. Rights, saved control states and SaveObjectsNow stay in the object between calls.
 */
#pragma once

#include "core/C_DetailGrid2.h"
#include "core/C_Global_Form5.h"
#include "platform/ui/DBGrids.h"

// The record-edit window of the fifth family: translated questions, the exit check
// before every save, delete without asking, and the title-click re-sort.
class TF_DetailGrid5 : public TF_Global_Form5 {
public:
    explicit TF_DetailGrid5(platform::ui::Component* AOwner, std::string AName = {});

    platform::ui::Bevel* Template_Separator1;
    platform::ui::SpeedButton* B_Novo;
    platform::ui::SpeedButton* B_Grava;
    platform::ui::Bevel* Template_Separator2;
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
    platform::ui::Translator* siLang_F_DetailGrid5;

    // Borrowed from the caller and null until an entry method sets it; Novo, Grava, Altera and
    // Cancela use it without a test.
    platform::db::Query* MainTable = nullptr;
    platform::ui::Control* FirstTabField = nullptr;
    // True withholds the right. NovoRegistro and AlteraRegistro read the three flags afresh; the
    // other two entry methods keep the last values.
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // Runs inside the save or delete transaction, so an exception from it undoes the change.
    C_DetailGrid2::EventoCommit OnCommit;

    void NovoRegistro(platform::db::Query& MTable);
    void AlteraRegistro(platform::db::Query& MTable);
    void ConsultaRegistro(platform::db::Query& MTable);
    // Asks first when Pergunta is set (the answer goes to Retorno); deletes only on a Yes in Retorno.
    void ExcluiRegistro(platform::db::Query& MTable, bool Pergunta, int& Retorno);

    void Novo();
    void Grava();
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
    virtual void B_SairClick(platform::ui::Component* Sender);
    // The menu's items press their buttons.
    void Novo1Click(platform::ui::Component* Sender);
    void Grava1Click(platform::ui::Component* Sender);
    void Sair1Click(platform::ui::Component* Sender);
    virtual void CliqueTitulo(platform::ui::DBGrid& Grid, platform::ui::Column& Column);

private:
    void LeDireitos();
    void MostraRegistro();

    // Filled by FormActivate for a read-only view; entry 0 is the window, the rest its controls.
    TSavedObjects SavedObjects_;
    // AlteraRegistro sets it from NO_Update, NovoRegistro clears it, and the activation that acts
    // on it clears it too.
    bool SaveObjectsNow = false;
};
