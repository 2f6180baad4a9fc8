/*
 * Lays out the currency panels for a national or foreign title and zeroes the quotation shown,
 * taking care not to mark an untouched row as changed.
 */
#include "finance/U_Painel_Moeda.h"

#include "core/U_TALVO.h"

void ExibePainelMoeda(const PaineisMoeda& Paineis, bool Estrangeira)
{
    if (Paineis.legenda)
        Paineis.legenda->Visible = true;
    Paineis.nacional->Visible = true;
    Paineis.cotacao->Visible = Estrangeira;
    Paineis.estrangeira->Visible = Estrangeira;
    if (!Estrangeira) {
        Paineis.nacional->Width = 608;
        return;
    }
    for (platform::ui::Control* painel : {Paineis.cotacao, Paineis.estrangeira, Paineis.nacional})
        painel->BringToFront();
    // Side by side, the national panel runs from 185 to 594 (185 + 409), which leaves 8 before the
    // quotation at 602.
    Paineis.cotacao->Left = 602;
    Paineis.estrangeira->Left = 680;
    Paineis.nacional->Left = 185;
    if (Paineis.legenda)
        Paineis.legenda->Left = 0;
    Paineis.nacional->Width = 409;
}

void ZeraCotacaoExibida(platform::db::Query& Titulo)
{
    const platform::db::DatasetState estado = Titulo.State();
    const bool editando = estado == platform::db::DatasetState::Edit;
    const bool intocado = estado != platform::db::DatasetState::Insert &&
                          Titulo.GetUpdateStatus() == platform::db::UpdateStatus::Unmodified &&
                          !U_TALVO::RegistroAlterado(&Titulo);
    // A changed row that is in neither edit nor insert state keeps its quotation, as its field is
    // not open for writing.
    if (!intocado) {
        if (editando || estado == platform::db::DatasetState::Insert)
            Titulo.FieldByName("COTACAO_HOJE").SetAsFloat(0);
        return;
    }
    platform::db::Query zero(nullptr, "Q_CotacaoLiquidado", "Data_Base");
    zero.SQL().Add("SELECT 0 COTACAO_HOJE FROM DUAL");
    zero.Open();
    Titulo.TakeStoredRow(zero);
    // A row that was being edited is put back in edit state, so the caller finds it as it was.
    if (editando)
        Titulo.Edit();
}
