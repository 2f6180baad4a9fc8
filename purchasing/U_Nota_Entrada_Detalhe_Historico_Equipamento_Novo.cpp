/*
 * Builds and runs the form for one equipment note: an asset code, its description and a free text,
 * all bound to the same data source. An asset is accepted only when a cost allocation row of the
 * current invoice points to it. Leaving the code edit looks the code up and fills the asset's
 * fields in the note, while the search button stores the chosen code and then runs that same
 * check. Neither does anything unless the main table is in edit mode.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Historico_Equipamento_Novo.h"

#include "core/C_PesquisaGlobal.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

#include <memory>

using namespace platform::ui;
using platform::db::Dataset;
using platform::text::Variant;

// Nota is kept by reference and read at each lookup, so the check follows the invoice row that is
// current at that moment; the dataset must outlive the form.
TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo(
    Component* AOwner, platform::db::DataSource& Historico, Dataset& Nota)
    : TF_DetailGrid2(AOwner, "F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo"), Nota_(Nota)
{
    Caption = "Detalhes Histórico do Equipamento";
    Width = 520;
    Height = 300;
    auto* painel = new Panel(this, "pnHistorico", this);
    painel->Align = AlignMode::Client;
    auto* lblBem = new Label(this, "lblBem", painel);
    lblBem->Caption = "Bem";
    lblBem->Left = 8;
    lblBem->Top = 8;
    DBEdit4 = new DBEdit(this, "DBEdit4", painel);
    DBEdit4->Left = 8;
    DBEdit4->Top = 24;
    DBEdit4->Width = 100;
    DBEdit4->SetDataSource(&Historico);
    DBEdit4->SetDataField("CODIGO_BEM");
    b_bem = new SpeedButton(this, "b_bem", painel);
    b_bem->Caption = "...";
    b_bem->Hint = "Pesquisar [F3]";
    b_bem->Left = 110;
    b_bem->Top = 24;
    b_bem->Width = 23;
    b_bem->Height = 21;
    DBTextDescricao = new DBText(this, "DBTextDescricao", painel);
    DBTextDescricao->Left = 140;
    DBTextDescricao->Top = 28;
    DBTextDescricao->Width = 360;
    DBTextDescricao->SetDataSource(&Historico);
    DBTextDescricao->SetDataField("DESCRICAO");
    auto* lblObservacoes = new Label(this, "lblObservacoes", painel);
    lblObservacoes->Caption = "Observações";
    lblObservacoes->Left = 8;
    lblObservacoes->Top = 56;
    DBMemo1 = new DBMemo(this, "DBMemo1", painel);
    DBMemo1->Left = 8;
    DBMemo1->Top = 72;
    DBMemo1->Width = 490;
    DBMemo1->Height = 140;
    DBMemo1->MaxLength = 512;
    DBMemo1->WantTabs = true;
    DBMemo1->SetDataSource(&Historico);
    DBMemo1->SetDataField("OBSERVACOES");
    FirstTabField = DBEdit4;
    DBEdit4->OnExit = [this](Component* s) { DBEdit4Exit(s); };
    // F3 goes through the button's Click, so key and mouse run the same search.
    DBEdit4->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_F3)
            b_bem->Click();
    };
    b_bem->OnClick = [this](Component* s) { b_bemClick(s); };
}

TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::~TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo()
{
    // The event lambdas capture this, so the controls are destroyed here, while the members of
    // this class still exist, and not later in a base destructor.
    DestroyComponents();
}

// Only an asset that one of the invoice's items was allocated to.
void TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::DBEdit4Exit(Component*)
{
    if (!C_DetailGrid2::EmEdicao(MainTable))
        return;
    auto bem = std::make_unique<platform::db::Query>(nullptr, "", "Data_Base");
    // EXISTS instead of a join returns the asset once, even when three allocation rows of the
    // invoice point to it.
    bem->SQL().AddStrings({"SELECT B.ID_BEM, B.CODIGO_BEM, B.DESCRICAO FROM TALVO_FIS.BEM B",
                           " WHERE B.CODIGO_BEM = :CODIGO_BEM",
                           "   AND EXISTS (SELECT 1 FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA O",
                           "                WHERE O.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                           "                  AND O.ID_BEM = B.ID_BEM)"});
    // The code is read from the note's field, not from the edit, which is what lets b_bemClick
    // reuse this method after setting the field. A null code equals nothing in SQL, so it ends in
    // the refusal below.
    bem->ParamByName("CODIGO_BEM").SetValue(MainTable->FieldByName("CODIGO_BEM").AsVariant());
    bem->ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Nota_.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    bem->Open();
    if (bem->IsEmpty()) {
        MessageDlg(kBemInvalido, MsgDlgType::Information, mbOK);
        if (Visible && DBEdit4->CanFocus())
            DBEdit4->SetFocus();
        // Abort leaves by exception, so the fields below are never filled from an empty result and
        // the caller stops too.
        platform::db::Abort();
    }
    // All three come from the one row found, so identifier, code and description cannot belong to
    // different assets.
    for (const char* campo : {"ID_BEM", "CODIGO_BEM", "DESCRICAO"})
        MainTable->FieldByName(campo).SetValue(bem->FieldByName(campo).AsVariant());
}

void TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::b_bemClick(Component*)
{
    if (!C_DetailGrid2::EmEdicao(MainTable))
        return;
    if (Visible && DBEdit4->CanFocus())
        DBEdit4->SetFocus();
    // The search form is shared, and AddStrings appends, so the text left by an earlier search has
    // to go first.
    F_PesquisaGlobal->Query.SQL().Clear();
    F_PesquisaGlobal->Query.SQL().AddStrings(
        {"SELECT B.CODIGO_BEM \"Código\", B.DESCRICAO \"Descrição\", B.ID_BEM \"Código Identificador\"",
         "  FROM TALVO_FIS.BEM B",
         " INNER JOIN TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA O ON O.ID_BEM = B.ID_BEM",
         " WHERE O.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND UPPER(B.DESCRICAO) LIKE :WordSearch"});
    F_PesquisaGlobal->Query.ParamByName("SEQUENCIAL_NOTA_ENTRADA")
        .SetValue(Nota_.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    Variant escolhido;
    F_PesquisaGlobal->Open(escolhido);
    // Still null means nothing was chosen, and the note keeps the asset it had.
    if (escolhido.IsNull())
        return;
    MainTable->FieldByName("CODIGO_BEM").SetValue(escolhido);
    // Setting the field changes only the code; the explicit call checks it and brings ID_BEM and
    // DESCRICAO into line.
    DBEdit4Exit(b_bem);
}
