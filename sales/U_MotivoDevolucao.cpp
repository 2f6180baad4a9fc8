/*
 * Lists the return reasons in a read-only grid and passes insertion, change and deletion to a
 * detail form that works on the same query. The radio group chooses active or inactive reasons by
 * setting the ATIVO parameter and reopening the query. Posted rows are cached and written by the
 * statements of UpdateSQL1. The insert and post handlers keep the key, the flags and their
 * displayed texts consistent.
 */
#include "sales/U_MotivoDevolucao.h"

#include "core/U_TALVO.h"
#include "sales/U_MotivoDevolucaoDetalhe.h"

using namespace platform::ui;
using platform::db::Dataset;

namespace U_MotivoDevolucao {

// Gives the same answer as DECODE(NVL(flag, 0), 0, 'Não', 'Sim') in the list query, so a row reads
// alike before and after it is fetched again: 0 gives Não, 1 or 2 gives Sim.
std::string DescricaoSimNao(double Valor) { return Valor != 0 ? "Sim" : "Não"; }

}

TF_MotivoDevolucao::TF_MotivoDevolucao(Component* AOwner, std::string AName) : TF_EntryGrid2(AOwner, std::move(AName))
{
    Caption = "Motivo Devolução";
    // Reads more columns than the statements below write. GERA_ENTRADA_ESTOQUE, the commission
    // flag and the collection instructions, for example, keep their stored values when a reason is
    // changed.
    Q_MotivoDevolucao.SQL().AddStrings(
        {"SELECT M.CODIGO_MOTIVO_DEVOLUCAO_VENDA, M.DESCRICAO, M.QUEBRA_PESO, M.CONFIRMAR_MOTIVO,",
         "       M.ID_SETOR_OCORRENCIA_DEVOLUCAO, M.ATIVO, M.GERA_ENTRADA_ESTOQUE, M.EFETUA_ABATIMENTO_TITULO,",
         "       M.CODIGO_BAIXA_DEVOLUCAO, M.DEDUZIR_COTA_VENDA, M.GERA_DEBITO_COMISSAO_AGENTE,",
         "       M.INSTRUCAO_COBRANCA_COM_ENVIO, M.INSTRUCAO_COBRANCA_SEM_ENVIO,",
         "       DECODE(NVL(M.QUEBRA_PESO, 0), 0, 'Não', 'Sim') DESCRICAO_QUEBRA_PESO,",
         "       DECODE(NVL(M.CONFIRMAR_MOTIVO, 0), 0, 'Não', 'Sim') DESCRICAO_CONFIRMAR",
         "  FROM TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA M", " WHERE M.ATIVO = :ATIVO",
         " ORDER BY M.CODIGO_MOTIVO_DEVOLUCAO_VENDA"});
    // With cached updates a post changes only the row in memory. The database changes when the
    // updates are applied, and UpdateSQL1 then supplies the statement for each changed row.
    Q_MotivoDevolucao.SetCachedUpdates(true);
    Q_MotivoDevolucao.UpdateObject = &UpdateSQL1;
    // The OLD_ prefix binds the key as it was read, so the row is found by its stored key. The two
    // DESCRICAO_ texts are computed by the SELECT and must stay out of the SET list.
    UpdateSQL1.ModifySQL.AddStrings(
        {"UPDATE TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA SET DESCRICAO = :DESCRICAO, QUEBRA_PESO = :QUEBRA_PESO,",
         "       CONFIRMAR_MOTIVO = :CONFIRMAR_MOTIVO, ID_SETOR_OCORRENCIA_DEVOLUCAO = :ID_SETOR_OCORRENCIA_DEVOLUCAO,",
         "       ATIVO = :ATIVO", " WHERE CODIGO_MOTIVO_DEVOLUCAO_VENDA = :OLD_CODIGO_MOTIVO_DEVOLUCAO_VENDA"});
    UpdateSQL1.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA (CODIGO_MOTIVO_DEVOLUCAO_VENDA, DESCRICAO, QUEBRA_PESO,",
         "       CONFIRMAR_MOTIVO, ID_SETOR_OCORRENCIA_DEVOLUCAO, ATIVO)",
         "VALUES (:CODIGO_MOTIVO_DEVOLUCAO_VENDA, :DESCRICAO, :QUEBRA_PESO, :CONFIRMAR_MOTIVO,",
         "       :ID_SETOR_OCORRENCIA_DEVOLUCAO, :ATIVO)"});
    UpdateSQL1.DeleteSQL.AddStrings({"DELETE FROM TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA",
                                     " WHERE CODIGO_MOTIVO_DEVOLUCAO_VENDA = :OLD_CODIGO_MOTIVO_DEVOLUCAO_VENDA"});
    Q_MotivoDevolucao.AfterInsert = [this](Dataset& d) { Q_MotivoDevolucaoAfterInsert(d); };
    Q_MotivoDevolucao.BeforePost = [this](Dataset& d) { Q_MotivoDevolucaoBeforePost(d); };
    // Hands the query to the base form, whose FormShow opens it.
    MainTable = &Q_MotivoDevolucao;

    rdgAtivos = new RadioGroup(this, "rdgAtivos", this);
    rdgAtivos->Caption = "";
    rdgAtivos->Items = {"Ativo", "Inativo"};
    rdgAtivos->Columns = 2;
    // Chosen before OnClick is assigned, so this selection cannot run rdgAtivosClick while DBGrid1
    // does not exist yet.
    rdgAtivos->SetItemIndex(0);
    rdgAtivos->Left = 8;
    rdgAtivos->Top = 44;
    rdgAtivos->Width = 220;
    rdgAtivos->Height = 34;
    rdgAtivos->OnClick = [this](Component*) { rdgAtivosClick(); };
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->SetDataSource(&DS_MotivoDevolucao);
    DBGrid1->Columns = {{"CODIGO_MOTIVO_DEVOLUCAO_VENDA", "Código"},
                        {"DESCRICAO", "Descrição", 280},
                        {"DESCRICAO_QUEBRA_PESO", "Quebra de Peso", 90},
                        {"DESCRICAO_CONFIRMAR", "Confirmar Motivo", 100}};
    for (auto& c : DBGrid1->Columns) c.ReadOnly = true;
    DBGrid1->OnDblClick = [this](Component*) {
        // A double click must not get round a disabled button.
        if (B_Altera->Enabled)
            B_AlteraClick(B_Altera);
    };
    DBGrid1->OnTitleClick = [](DBGrid& g, Column& c) { U_TALVO::OrdenaGridColuna(&g, c); };
    DBGrid1->Left = 8;
    DBGrid1->Top = 84;
    DBGrid1->Width = 600;
    DBGrid1->Height = 320;
    Grid = DBGrid1;
    // One handler serves the three buttons and tells them apart by Sender.
    B_Novo->OnClick = B_Altera->OnClick = B_Exclui->OnClick = [this](Component* s) { B_AlteraClick(s); };
    // The menu items pass the matching button instead of themselves, because B_AlteraClick
    // compares Sender with the buttons and a menu item would match no branch.
    Novo1->OnClick = [this](Component*) { B_AlteraClick(B_Novo); };
    Altera1->OnClick = [this](Component*) { B_AlteraClick(B_Altera); };
    Exclui1->OnClick = [this](Component*) { B_AlteraClick(B_Exclui); };
    Width = 630;
    Height = 450;
    // The detail form receives this object while it is still being built. That works because its
    // constructor uses only DS_MotivoDevolucao, which is initialised before this body runs.
    F_MotivoDevolucaoDetalhe = Create<TF_MotivoDevolucaoDetalhe>(this, *this);
}

// Releases the child components while the members of this class still exist, since their handlers
// capture this.
TF_MotivoDevolucao::~TF_MotivoDevolucao() { DestroyComponents(); }

void TF_MotivoDevolucao::Atualiza()
{
    Q_MotivoDevolucao.Close();
    // Index 1, Inativo, gives ATIVO = 0; index 0, or no selection, gives 1. The value takes effect
    // at the next open, hence the close before it.
    Q_MotivoDevolucao.ParamByName("ATIVO").SetAsInteger(rdgAtivos->ItemIndex() == 1 ? 0 : 1);
    Q_MotivoDevolucao.Open();
}

// The base opens the list, under the chosen filter.
void TF_MotivoDevolucao::FormShow(Component* Sender)
{
    Q_MotivoDevolucao.Close();
    Q_MotivoDevolucao.ParamByName("ATIVO").SetAsInteger(rdgAtivos->ItemIndex() == 1 ? 0 : 1);
    TF_EntryGrid2::FormShow(Sender);
}

void TF_MotivoDevolucao::rdgAtivosClick()
{
    Atualiza();
    // The list may be hidden or disabled at this moment, and such a control cannot take the focus.
    if (DBGrid1->CanFocus())
        DBGrid1->SetFocus();
}

void TF_MotivoDevolucao::B_AlteraClick(Component* Sender)
{
    TF_EntryGrid2::B_AlteraClick(Sender);
    TF_MotivoDevolucaoDetalhe* detalhe = F_MotivoDevolucaoDetalhe;
    if (Sender == B_Novo)
        detalhe->NovoRegistro(Q_MotivoDevolucao);
    else if (Sender == B_Altera)
        detalhe->AlteraRegistro(Q_MotivoDevolucao);
    else if (Sender == B_Exclui)
        detalhe->ExcluiRegistro(Q_MotivoDevolucao);
}

void TF_MotivoDevolucao::Q_MotivoDevolucaoAfterInsert(Dataset& D)
{
    // The key is drawn at insertion, so the detail form can show it before the post and the INSERT
    // finds it filled.
    D.FieldByName("CODIGO_MOTIVO_DEVOLUCAO_VENDA").SetAsFloat(U_TALVO::ProximaSequencia("Talvo_Ven.Sq_Motivo_Devolucao_Venda"));
    D.FieldByName("QUEBRA_PESO").SetAsInteger(0);
    D.FieldByName("CONFIRMAR_MOTIVO").SetAsInteger(1);
    // The texts must agree with the flags set just above: 1 is Sim and 0 is Não.
    D.FieldByName("DESCRICAO_CONFIRMAR").SetAsString("Sim");
    D.FieldByName("DESCRICAO_QUEBRA_PESO").SetAsString("Não");
    // A new reason starts active. Saved that way while the filter shows Inativo, it is not in the
    // list after the reopen.
    D.FieldByName("ATIVO").SetAsInteger(1);
}

void TF_MotivoDevolucao::Q_MotivoDevolucaoBeforePost(Dataset& D)
{
    // The server computes these texts only when the query runs, so they are derived again here.
    // Changing QUEBRA_PESO from 0 to 1 would otherwise leave Não in the grid until the next open.
    D.FieldByName("DESCRICAO_QUEBRA_PESO").SetAsString(U_MotivoDevolucao::DescricaoSimNao(D.FieldByName("QUEBRA_PESO").AsFloat()));
    D.FieldByName("DESCRICAO_CONFIRMAR").SetAsString(
        U_MotivoDevolucao::DescricaoSimNao(D.FieldByName("CONFIRMAR_MOTIVO").AsFloat()));
}
