/*
 * Keeps a user's choice of eDoc printer, from the controls on the form to a row of
 * USUARIO_PREFERENCIAS. Loading finds the user's entity, opens the row and leaves it in edit or
 * insert state; the check box and list handlers write into that open record, and closing the form
 * posts it. The post goes to a cache, which the AfterPost handler sends to the database.
 * CriaControlesImpressora must run first, since it creates the controls, the SQL and the event
 * links the other methods rely on.
 */
#include "edoc/U_eDoc.h"

#include "core/U_TALVO.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Menus.h"

using namespace platform::ui;
using platform::text::Variant;

// Needs GroupBoxEdoc and the two tab sheets to exist already, as they are the parents of what is
// created here.
void TF_eDoc::CriaControlesImpressora()
{
    CheckUtilizaImpressaoEdoc = new CheckBox(this, "CheckUtilizaImpressaoEdoc", GroupBoxEdoc);
    CheckUtilizaImpressaoEdoc->Caption = "Utilizar Gerenciador eDoc";
    CheckUtilizaImpressaoEdoc->Left = 360;
    CheckUtilizaImpressaoEdoc->Top = 26;
    CheckUtilizaImpressaoEdoc->Width = 150;
    CheckUtilizaImpressaoEdoc->Height = 17;
    ComboBoxImpressoras = new ComboBox(this, "ComboBoxImpressoras", GroupBoxEdoc);
    ComboBoxImpressoras->Style = ComboStyle::DropDownList;
    ComboBoxImpressoras->Left = 512;
    ComboBoxImpressoras->Top = 24;
    ComboBoxImpressoras->Width = 180;
    ComboBoxImpressoras->Height = 21;
    ComboBoxImpressoras->Items = {"Impressora Padrão eDoc"};
    CheckUtilizaImpressaoEdoc->OnClick = [this](Component* s) { CheckUtilizaImpressaoEdocClick(s); };
    ComboBoxImpressoras->OnChange = [this](Component* s) { ComboBoxImpressorasCloseUp(s); };
    Q_UsuarioPreferencias.SQL().Add("SELECT ID_USUARIO_PREFERENCIAS, UTILIZA_IMPRESSAO_EDOC, IMPRESSORA, ID_ENTIDADE");
    Q_UsuarioPreferencias.SQL().Add("  FROM TALVO.USUARIO_PREFERENCIAS WHERE ID_ENTIDADE = :id_entidade");
    // The update leaves out ID_ENTIDADE, so a stored row keeps its owner; that column is written
    // by the insert alone.
    UPD_UsuarioPreferencias.ModifySQL.Add("UPDATE TALVO.USUARIO_PREFERENCIAS SET UTILIZA_IMPRESSAO_EDOC = "
                                          ":UTILIZA_IMPRESSAO_EDOC, IMPRESSORA = :IMPRESSORA");
    UPD_UsuarioPreferencias.ModifySQL.Add(" WHERE ID_USUARIO_PREFERENCIAS = :OLD_ID_USUARIO_PREFERENCIAS");
    UPD_UsuarioPreferencias.InsertSQL.Add("INSERT INTO TALVO.USUARIO_PREFERENCIAS (ID_USUARIO_PREFERENCIAS, "
                                          "UTILIZA_IMPRESSAO_EDOC, IMPRESSORA, ID_ENTIDADE)");
    UPD_UsuarioPreferencias.InsertSQL.Add(" VALUES (:ID_USUARIO_PREFERENCIAS, :UTILIZA_IMPRESSAO_EDOC, :IMPRESSORA, "
                                          ":ID_ENTIDADE)");
    // With cached updates a Post stays in memory, so the AfterPost handler below is what gets the
    // row to the database through the SQL of UpdateObject.
    Q_UsuarioPreferencias.SetCachedUpdates(true);
    Q_UsuarioPreferencias.UpdateObject = &UPD_UsuarioPreferencias;
    Q_UsuarioPreferencias.AfterInsert = [this](platform::db::Dataset& d) { Q_UsuarioPreferenciasAfterInsert(d); };
    Q_UsuarioPreferencias.AfterPost = [this](platform::db::Dataset& d) { Q_UsuarioPreferenciasAfterPost(d); };
    OnCloseQuery = [this](Component* s, bool& c) { FormCloseQuery(s, c); };
    ppChaveAcesso = new PopupMenu(this, "ppChaveAcesso");
    CopiarChaveAcesso1 = new MenuItem(this, "CopiarChaveAcesso1");
    CopiarChaveAcesso1->Caption = "Copiar Chave Acesso";
    CopiarChaveAcesso1->OnClick = [this](Component* s) { CopiarChaveAcesso1Click(s); };
    ppChaveAcesso->Add(CopiarChaveAcesso1);
    // Holds the address of each member pointer, so the loop can create the label and store it in
    // the form's own field.
    const std::pair<DBText**, std::tuple<const char*, TabSheet*, platform::db::DataSource*, const char*>> chaves[] = {
        {&DBText4, {"DBText4", TabSheetNFe, &DS_NFe, "CHAVE_ACESSO"}},
        {&DBText18, {"DBText18", TabSheetDFe, &DS_NotasDestinadas, "CHAVE_ACESSO_NFE"}},
    };
    for (const auto& [rotulo, dados] : chaves) {
        const auto& [nome, pagina, fonte, campo] = dados;
        *rotulo = new DBText(this, nome, pagina);
        (*rotulo)->Left = 2;
        (*rotulo)->Top = 186;
        (*rotulo)->Width = 400;
        (*rotulo)->Height = 17;
        (*rotulo)->SetDataSource(fonte);
        (*rotulo)->SetDataField(campo);
        (*rotulo)->Popup = ppChaveAcesso;
    }
}

// Runs as soon as a row is appended, so the key is there before the post. A row that is appended
// and then dropped has still used up a sequence number.
void TF_eDoc::Q_UsuarioPreferenciasAfterInsert(platform::db::Dataset& DataSet)
{
    DataSet.FieldByName("ID_USUARIO_PREFERENCIAS")
        .SetValue(Variant(U_TALVO::ProximaSequencia("TALVO.SQ_USUARIO_PREFERENCIAS")));
}

// Apply comes first because CommitUpdates clears the cache of pending changes.
void TF_eDoc::Q_UsuarioPreferenciasAfterPost(platform::db::Dataset&)
{
    Q_UsuarioPreferencias.ApplyUpdates();
    Q_UsuarioPreferencias.CommitUpdates();
}

void TF_eDoc::CopiarChaveAcesso1Click(Component*)
{
    if (Q_NFe.Active() && !Q_NFe.IsEmpty())
        App().Clipboard.AsText = Q_NFe.FieldByName("CHAVE_ACESSO").AsString();
}

// The user's entity is found through the database login. If it is null, entidadeUsuario_ becomes 0
// and the query compares ID_ENTIDADE with null, which matches no row, so a new one is appended.
void TF_eDoc::carregarPreferenciaImpressora()
{
    ComboBoxImpressoras->Items.clear();
    const Variant entidade = U_TALVO::PrimeiroValor(
        {"SELECT ID_ENTIDADE FROM TALVO_RH.FUNCIONARIO WHERE UPPER(USERNAME) = UPPER(TRIM(USER))"});
    entidadeUsuario_ = entidade.IsNull() ? 0 : entidade.AsFloat();
    Q_UsuarioPreferencias.Close();
    Q_UsuarioPreferencias.ParamByName("id_entidade").SetValue(entidade);
    Q_UsuarioPreferencias.Open();
    const bool guardada = !Q_UsuarioPreferencias.IsEmpty();
    const bool utiliza = guardada && !Q_UsuarioPreferencias.FieldByName("UTILIZA_IMPRESSAO_EDOC").IsNull() &&
                         Q_UsuarioPreferencias.FieldByName("UTILIZA_IMPRESSAO_EDOC").AsInteger() != 0;
    // Leaves Browse state on purpose: the click and change handlers write their value just when
    // the record is being edited.
    if (guardada)
        Q_UsuarioPreferencias.Edit();
    else
        Q_UsuarioPreferencias.Append();
    if (utiliza) {
        CheckUtilizaImpressaoEdoc->SetChecked(true);
    } else {
        CheckUtilizaImpressaoEdoc->SetChecked(false);
        ComboBoxImpressoras->Visible = false;
    }
}

// Rebuilds the list from the parameter and preselects the stored printer. When unchecked, the list
// is emptied and hidden and nothing more is read.
void TF_eDoc::CheckUtilizaImpressaoEdocClick(Component*)
{
    const bool marcado = CheckUtilizaImpressaoEdoc->Checked();
    ComboBoxImpressoras->Visible = marcado;
    ComboBoxImpressoras->Items.clear();
    if (Q_UsuarioPreferencias.Active() && Q_UsuarioPreferencias.State() != platform::db::DatasetState::Browse)
        Q_UsuarioPreferencias.FieldByName("UTILIZA_IMPRESSAO_EDOC").SetValue(Variant(marcado ? 1 : 0));
    if (!marcado)
        return;
    if (!Q_Parametros.Active())
        AbreParametros();
    const std::string guardada = Q_UsuarioPreferencias.Active() ? Q_UsuarioPreferencias.FieldByName("IMPRESSORA").AsString()
                                                                 : std::string();
    // The index is the list size before the name is added. For "A; B;;C" with "C" stored, the
    // blank piece is skipped and C gets index 2. With no match the first entry is chosen; with a
    // repeated name the last match wins.
    int escolhida = 0;
    for (const auto& peca : platform::text::Split(Q_Parametros.FieldByName("IMPRESSORAS_EDOC").AsString(), ";")) {
        const std::string nome = platform::text::Trim(peca);
        if (nome.empty())
            continue;
        if (nome == guardada)
            escolhida = static_cast<int>(ComboBoxImpressoras->Items.size());
        ComboBoxImpressoras->Items.push_back(nome);
    }
    if (!ComboBoxImpressoras->Items.empty())
        ComboBoxImpressoras->SetItemIndex(escolhida);
}

void TF_eDoc::ComboBoxImpressorasCloseUp(Component*)
{
    if (Q_UsuarioPreferencias.Active() && Q_UsuarioPreferencias.State() != platform::db::DatasetState::Browse)
        Q_UsuarioPreferencias.FieldByName("IMPRESSORA").SetValue(Variant(ComboBoxImpressoras->Text()));
}

void TF_eDoc::gravarPreferenciaImpressora()
{
    if (!Q_UsuarioPreferencias.Active())
        return;
    // After an earlier post the record is back in Browse, so it is reopened for editing before the
    // fields are set.
    if (Q_UsuarioPreferencias.State() == platform::db::DatasetState::Browse) {
        if (Q_UsuarioPreferencias.IsEmpty())
            Q_UsuarioPreferencias.Append();
        else
            Q_UsuarioPreferencias.Edit();
    }
    const bool marcado = CheckUtilizaImpressaoEdoc->Checked();
    Q_UsuarioPreferencias.FieldByName("UTILIZA_IMPRESSAO_EDOC").SetValue(Variant(marcado ? 1 : 0));
    // Unchecking clears the printer. Checked with no text in the list, the stored printer is left
    // as it was.
    if (!marcado)
        Q_UsuarioPreferencias.FieldByName("IMPRESSORA").SetValue(Variant::Null());
    else if (!ComboBoxImpressoras->Text().empty())
        Q_UsuarioPreferencias.FieldByName("IMPRESSORA").SetValue(Variant(ComboBoxImpressoras->Text()));
    // Turns the 0 that stands for an unknown entity back into null.
    Q_UsuarioPreferencias.FieldByName("ID_ENTIDADE")
        .SetValue(entidadeUsuario_ > 0 ? Variant(entidadeUsuario_) : Variant::Null());
    Q_UsuarioPreferencias.Post();
}

std::string TF_eDoc::impressoraSelecionada()
{
    // Index 0 gives an empty string, just like no selection: with "A;B" listed, choosing A returns
    // nothing and choosing B returns "B".
    return CheckUtilizaImpressaoEdoc->Checked() && ComboBoxImpressoras->ItemIndex() > 0 ? ComboBoxImpressoras->Text()
                                                                                       : std::string();
}

// The printer preference is saved; closing is always allowed.
void TF_eDoc::FormCloseQuery(Component*, bool&)
{
    gravarPreferenciaImpressora();
}
