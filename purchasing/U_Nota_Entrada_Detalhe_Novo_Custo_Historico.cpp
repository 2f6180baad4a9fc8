/*
 * Keeps notes about the assets on an incoming invoice, in a tab that the constructor builds inside
 * the invoice header. AoMostrarCabecalho decides from the invoice row whether the tab and its
 * buttons are available, and showing the tab makes AbreHistorico load the rows. Buttons, menu
 * items and the double click end in the same three handlers, which pass the query to F_Historico
 * for editing. The dataset events then fill the keys of a new row and refuse an asset without cost
 * entries. The invoice row comes from the list form's dataset, so its current record governs
 * everything here.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Custo_Historico.h"

#include "core/C_DetailGrid2.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Historico_Equipamento_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Novo {

namespace {

SpeedButton* Botao(Form& Dono, Control* Pai, const char* Nome, const char* Caption, int Esquerda)
{
    auto* b = new SpeedButton(&Dono, Nome, Pai);
    b->Caption = Caption;
    b->Left = Esquerda;
    b->Top = 8;
    b->Width = 80;
    b->Height = 24;
    return b;
}

}

HistoricoBem::HistoricoBem(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista)
    : Component(&Cabecalho, "HistoricoBem"), Cabecalho_(Cabecalho), Lista_(Lista)
{
    TabSheetEquipamento = new TabSheet(&Cabecalho, "TabSheetEquipamento", Cabecalho.PageControl1);
    TabSheetEquipamento->Caption = "Histórico do Bem";
    // Stays hidden until AoMostrarCabecalho has read the setting of the invoice's category.
    TabSheetEquipamento->TabVisible = false;
    b_AdicionaHistorico = Botao(Cabecalho, TabSheetEquipamento, "b_AdicionaHistorico", "Adiciona", 8);
    b_ModificaHist = Botao(Cabecalho, TabSheetEquipamento, "b_ModificaHist", "Modifica", 92);
    b_ExcluiHistorico = Botao(Cabecalho, TabSheetEquipamento, "b_ExcluiHistorico", "Exclui", 176);
    b_AdicionaHistorico->OnClick = [this](Component* s) { b_AdicionaHistoricoClick(s); };
    b_ModificaHist->OnClick = [this](Component* s) { b_ModificaHistClick(s); };
    b_ExcluiHistorico->OnClick = [this](Component* s) { b_ExcluiHistoricoClick(s); };
    view_HistoricoEquip = new DBGrid(&Cabecalho, "view_HistoricoEquip", TabSheetEquipamento);
    view_HistoricoEquip->Left = 8;
    view_HistoricoEquip->Top = 40;
    view_HistoricoEquip->Width = 560;
    view_HistoricoEquip->Height = 200;
    view_HistoricoEquip->SetDataSource(&DS_HistoricoEquip);
    view_HistoricoEquip->Columns = {
        {"CODIGO_BEM", "Bem", 70}, {"DESCRICAO", "Descrição", 180}, {"OBSERVACAO", "Observação", 300}};
    view_HistoricoEquip->OnDblClick = [this](Component* s) { view_HistoricoEquipDblClick(s); };
    PopupMenu9 = new PopupMenu(&Cabecalho, "PopupMenu9");
    C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupMenu9, "MenuItem6", "Adiciona", "Ins")->OnClick =
        [this](Component* s) { MenuItem6Click(s); };
    C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupMenu9, "MenuItem7", "Modifica", "Enter")->OnClick =
        [this](Component* s) { MenuItem7Click(s); };
    C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupMenu9, "MenuItem8", "Exclui", "Ctrl+Del")->OnClick =
        [this](Component* s) { MenuItem8Click(s); };
    view_HistoricoEquip->Popup = PopupMenu9;

    Q_HistoricoEquip.SQL().AddStrings(
        {"SELECT H.ID_HISTORICO_NOTA_EQUIPAMENTO, H.ID_BEM, H.SEQUENCIAL_NOTA_ENTRADA, H.OBSERVACOES,",
         "       B.CODIGO_BEM, B.DESCRICAO, RPAD(H.OBSERVACOES, 50) OBSERVACAO",
         "  FROM TALVO_MAT.HISTORICO_NOTA_EQUIPAMENTO H",
         " INNER JOIN TALVO_FIS.BEM B ON B.ID_BEM = H.ID_BEM",
         " WHERE H.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"});
    Q_HistoricoEquip.SetCachedUpdates(true);
    // SEQUENCIAL_NOTA_ENTRADA is left out of the update, so an edited note stays with its invoice.
    // The statements write only columns of HISTORICO_NOTA_EQUIPAMENTO; CODIGO_BEM, DESCRICAO and
    // OBSERVACAO come from the join or are computed, and are for display.
    Upd_HistoricoEquip.ModifySQL.AddStrings(
        {"UPDATE TALVO_MAT.HISTORICO_NOTA_EQUIPAMENTO SET ID_BEM = :ID_BEM, OBSERVACOES = :OBSERVACOES",
         " WHERE ID_HISTORICO_NOTA_EQUIPAMENTO = :OLD_ID_HISTORICO_NOTA_EQUIPAMENTO"});
    Upd_HistoricoEquip.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_MAT.HISTORICO_NOTA_EQUIPAMENTO (ID_HISTORICO_NOTA_EQUIPAMENTO, ID_BEM,",
         "       SEQUENCIAL_NOTA_ENTRADA, OBSERVACOES)",
         "VALUES (:ID_HISTORICO_NOTA_EQUIPAMENTO, :ID_BEM, :SEQUENCIAL_NOTA_ENTRADA, :OBSERVACOES)"});
    Upd_HistoricoEquip.DeleteSQL.AddStrings(
        {"DELETE FROM TALVO_MAT.HISTORICO_NOTA_EQUIPAMENTO",
         " WHERE ID_HISTORICO_NOTA_EQUIPAMENTO = :OLD_ID_HISTORICO_NOTA_EQUIPAMENTO"});
    Q_HistoricoEquip.UpdateObject = &Upd_HistoricoEquip;
    Q_HistoricoEquip.AfterInsert = [this](Dataset& d) { Q_HistoricoEquipAfterInsert(d); };
    Q_HistoricoEquip.BeforePost = [this](Dataset& d) { Q_HistoricoEquipBeforePost(d); };
    TabSheetEquipamento->OnShow = [this](Component*) { AbreHistorico(); };
    F_Historico = Create<TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo>(&Cabecalho, DS_HistoricoEquip,
                                                                             Lista.Q_Nota_Entrada);
}

HistoricoBem::~HistoricoBem() { DestroyComponents(); }

Dataset& HistoricoBem::Nota() const { return Lista_.Q_Nota_Entrada; }

// Works from the invoice row that is current at the call, so it has to run again when another
// invoice is shown. A category without the setting gives null, which hides the tab just as a value
// other than 1 does.
void HistoricoBem::AoMostrarCabecalho()
{
    const Variant informar =
        U_TALVO::RetornaCampo("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", "INFORMAR_EQUIPAMENTO_ITEM",
                              "SEQUENCIAL_CATEGORIA_ENTRADA", "", Nota().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    TabSheetEquipamento->TabVisible = !informar.IsNull() && informar.AsInteger() == 1;
    const std::string situacao = Nota().FieldByName("SITUACAO").AsString();
    // An invoice in F, C, R or O locks the three buttons; one in V, for example, leaves them
    // enabled.
    const bool editavel = situacao != "F" && situacao != "C" && situacao != "R" && situacao != "O";
    for (SpeedButton* b : {b_AdicionaHistorico, b_ModificaHist, b_ExcluiHistorico})
        b->Enabled = editavel;
}

// The handler tests the button's Enabled itself, so the menu shortcut does nothing while the
// invoice is locked.
void HistoricoBem::MenuItem6Click(Component*) { b_AdicionaHistoricoClick(b_AdicionaHistorico); }

void HistoricoBem::MenuItem7Click(Component*) { b_ModificaHistClick(b_ModificaHist); }

void HistoricoBem::MenuItem8Click(Component*) { b_ExcluiHistoricoClick(b_ExcluiHistorico); }

void HistoricoBem::view_HistoricoEquipDblClick(Component*)
{
    if (b_ModificaHist->Enabled)
        b_ModificaHistClick(b_ModificaHist);
}

void HistoricoBem::AbreHistorico()
{
    // Closed first so that the new parameter value takes effect when the query opens again.
    Q_HistoricoEquip.Close();
    Q_HistoricoEquip.ParamByName("SEQUENCIAL_NOTA_ENTRADA")
        .SetValue(Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    Q_HistoricoEquip.Open();
}

// The invoice row must exist before a note names it.
void HistoricoBem::b_AdicionaHistoricoClick(Component*)
{
    if (!b_AdicionaHistorico->Enabled)
        return;
    // Grava is called with the invoice in Edit or Insert, and the Edit after it leaves the header
    // open for typing. An exception out of Grava leaves the handler before a note is started.
    if (Nota().State() != DatasetState::Edit && Nota().State() != DatasetState::Insert)
        Nota().Edit();
    Cabecalho_.Grava();
    Nota().Edit();
    F_Historico->NovoRegistro(Q_HistoricoEquip);
}

void HistoricoBem::b_ModificaHistClick(Component*)
{
    if (!b_ModificaHist->Enabled || Q_HistoricoEquip.IsEmpty())
        return;
    F_Historico->AlteraRegistro(Q_HistoricoEquip);
    // Reopened so that the columns joined from BEM are read again for the asset the note now
    // names.
    AbreHistorico();
}

void HistoricoBem::b_ExcluiHistoricoClick(Component*)
{
    if (!b_ExcluiHistorico->Enabled || Q_HistoricoEquip.IsEmpty())
        return;
    F_Historico->ExcluiRegistro(Q_HistoricoEquip);
}

// Runs as soon as a row is inserted, because BeforePost needs the invoice number for its lookup.
// The sequence number is used up even if the user cancels, so gaps in the ids are normal.
void HistoricoBem::Q_HistoricoEquipAfterInsert(Dataset& DataSet)
{
    DataSet.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    DataSet.FieldByName("ID_HISTORICO_NOTA_EQUIPAMENTO")
        .SetAsFloat(U_TALVO::ProximaSequencia("TALVO_MAT.SQ_HISTORICO_NOTA_EQUIPAMENTO"));
}

void HistoricoBem::Q_HistoricoEquipBeforePost(Dataset& DataSet)
{
    // The lookup gives 1 or null. An empty ID_BEM also ends as null, since a comparison with NULL
    // matches no row, so a note without an asset is refused too.
    const Variant lancado = U_TALVO::PrimeiroValor(
        {"SELECT 1 FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA",
         " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND ID_BEM = :ID_BEM"},
        {{"SEQUENCIAL_NOTA_ENTRADA", DataSet.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()},
         {"ID_BEM", DataSet.FieldByName("ID_BEM").AsVariant()}});
    if (lancado.IsNull()) {
        MessageDlg(kBemSemLancamentos, MsgDlgType::Information, mbOK);
        if (F_Historico->Visible && F_Historico->DBEdit4->CanFocus())
            F_Historico->DBEdit4->SetFocus();
        // Abort leaves the event before the post is carried out, so the user can correct the
        // asset.
        platform::db::Abort();
    }
    // The computed column is not recalculated by a post, so the start of the note is copied here
    // for the grid: a note of 120 characters shows its first 40.
    DataSet.FieldByName("OBSERVACAO")
        .SetAsString(platform::text::Copy(DataSet.FieldByName("OBSERVACOES").AsString(), 1, 40));
}

}
