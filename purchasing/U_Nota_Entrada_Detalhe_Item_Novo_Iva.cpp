/*
 * Builds the tax tab of a purchase item and keeps its code, rate, base and tax amount consistent
 * as the user moves between fields. Entering a field stores its value in a form member; leaving it
 * compares the field with that copy and turns the difference into flags for verifica_situacao,
 * which all exits but the tax amount's call. The second half runs the book note group, whose
 * fields are enabled, filled or cleared by a check box and by changes of tax code. Exit handlers
 * return at once when the item is not being edited.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/text/Strings.h"

using namespace platform::ui;
using U_Nota_Entrada_Detalhe_Item_Novo::kSqlSituacaoICMS;
using platform::text::Trim;
using platform::text::Variant;

// TabIVA must exist before this runs, and so must Panel1 and TabICMSST, because CriaObservacaoCST
// places controls on both. Handlers are attached after all the edits are created, so none can run
// against a control that is still missing.
void TF_Nota_Entrada_Detalhe_Item_Novo::CriaIva()
{
    DBEditRubro = Edita(TabIVA, "DBEditRubro", "CODIGO_SITUACAO_TRIBUTARIA", "Rubro", 8, 4, 50);
    B_Rubro = Pesquisa(TabIVA, "B_Rubro", 60, 4);
    Texto(TabIVA, "DBTextRubro", "DESCRICAO_SITUACAO_TRIBUTARIA", 90, 24, 400);
    DBEditAliquotaIVA = Edita(TabIVA, "DBEditAliquotaIVA", "ICMS", "Alíquota", 8, 48, 60);
    DBEditBaseIVA = Edita(TabIVA, "DBEditBaseIVA", "BASE_CALCULO_ICMS", "Base Cálculo", 76, 48, 90);
    DBEditImpostoIVA = Edita(TabIVA, "DBEditImpostoIVA", "VALOR_ICMS_NFE", "Valor Imposto", 174, 48, 90);
    DBEditInciso = Edita(TabIVA, "DBEditInciso", "IVA_INCISO", "Inciso", 272, 48, 60);
    Edita(TabIVA, "DBEditCasilla", "IVA_CAIXA", "Casilla", 340, 48, 60);
    CriaObservacaoCST();
    DBEditRubro->OnEnter = [this](Component* s) { DBEditRubroEnter(s); };
    DBEditRubro->OnExit = [this](Component* s) { DBEditRubroExit(s); };
    DBEditRubro->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { DBEditRubroKeyDown(s, Key, Shift); };
    B_Rubro->OnClick = [this](Component* s) { B_RubroClick(s); };
    DBEditBaseIVA->OnEnter = [this](Component* s) { DBEditBaseIVAEnter(s); };
    DBEditAliquotaIVA->OnEnter = [this](Component* s) { DBEditAliquotaIVAEnter(s); };
    DBEditImpostoIVA->OnEnter = [this](Component* s) { DBEditImpostoIVAEnter(s); };
    DBEditBaseIVA->OnExit = [this](Component* s) { DBEditBaseIVAExit(s); };
    DBEditAliquotaIVA->OnExit = [this](Component* s) { DBEditAliquotaIVAExit(s); };
    DBEditImpostoIVA->OnExit = [this](Component* s) { DBEditImpostoIVAExit(s); };
}

// The copy is what DBEditRubroExit later compares with, and ObservacaoLivrosPorSituacao also uses
// it to look up the previous code's type.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditRubroEnter(Component*)
{
    sit_trib_Old = Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditBaseIVAEnter(Component*)
{
    base_Old = Campo("BASE_CALCULO_ICMS").AsFloat();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditAliquotaIVAEnter(Component*)
{
    aliq_Old = Campo("ICMS").AsFloat();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditImpostoIVAEnter(Component*)
{
    valor_icms_old = Campo("VALOR_ICMS_NFE").AsFloat();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditRubroExit(Component*)
{
    if (!EmEdicao())
        return;
    // An empty code has no description to look up, so the old one is cleared and the exit stops
    // before any recalculation.
    if (Trim(DBEditRubro->Text()).empty()) {
        Campo("DESCRICAO_SITUACAO_TRIBUTARIA").Clear();
        platform::db::Abort();
    }
    const std::string situacao = Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString();
    Campo("DESCRICAO_SITUACAO_TRIBUTARIA")
        .SetValue(U_TALVO::RetornaCampo("TALVO_FIS.SITUACAO_TRIBUTARIA", "DESCRICAO", "CODIGO_SITUACAO_TRIBUTARIA", "",
                                        Variant(situacao)));
    sit_trib_New = situacao;
    // The note box is offered when the rate edit is disabled. Enabled is read here as it stands
    // before verifica_situacao runs below.
    ObservacaoLivrosPorSituacao(sit_trib_New != sit_trib_Old, !DBEditAliquotaIVA->Enabled);
    Atualizacoes a;
    // Even an unchanged code asks for base and tax to be redone while DBEditInciso can take the
    // focus.
    if (sit_trib_New != sit_trib_Old || DBEditInciso->CanFocus())
        a.atualiza_base = a.atualiza_valor_imposto = true;
    verifica_situacao(situacao, Campo("SITUACAO_TRIBUTARIA_IPI").AsString(), Campo("SITUACAO_TRIBUTARIA_PIS").AsString(),
                      a);
    Valor_Unitario();
}

// A null result means nothing was picked and the item stays as it was. Otherwise the exit handler
// is called directly, so a picked code gets the same description, note and tax steps as a typed
// one, compared with the sit_trib_Old saved at the last enter.
void TF_Nota_Entrada_Detalhe_Item_Novo::B_RubroClick(Component*)
{
    const Variant codigo = PesquisaSituacao(DBEditRubro, kSqlSituacaoICMS, 2);
    if (codigo.IsNull())
        return;
    Campo("CODIGO_SITUACAO_TRIBUTARIA").SetValue(codigo);
    DBEditRubroExit(DBEditRubro);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditBaseIVAExit(Component*)
{
    if (!EmEdicao())
        return;
    base_New = Campo("BASE_CALCULO_ICMS").AsFloat();
    // Exact comparison of floats works here because both values are read from the same field:
    // without an edit they are equal.
    const bool mudou = base_New != base_Old;
    Atualizacoes a;
    // Only the tax is requested, never the base, or the typed base could be replaced. Going from
    // 100 to 120 sets this flag and then marks the item as changed by hand.
    a.atualiza_valor_imposto = mudou;
    verifica_situacao(Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), Campo("SITUACAO_TRIBUTARIA_IPI").AsString(),
                      Campo("SITUACAO_TRIBUTARIA_PIS").AsString(), a);
    if (mudou)
        Campo("TRIBUTACAO_ALTERADA_MANUAL").SetAsFloat(1);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditAliquotaIVAExit(Component*)
{
    if (!EmEdicao())
        return;
    // Runs before ICMS is read, so aliq_New holds the rate as it stands after this call.
    Valor_Unitario();
    aliq_New = Campo("ICMS").AsFloat();
    Atualizacoes a;
    // A new rate, say 18 to 12, asks for both base and tax, and unlike a typed base it does not
    // set TRIBUTACAO_ALTERADA_MANUAL here.
    a.atualiza_valor_imposto = a.atualiza_base = aliq_New != aliq_Old;
    verifica_situacao(Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), Campo("SITUACAO_TRIBUTARIA_IPI").AsString(),
                      Campo("SITUACAO_TRIBUTARIA_PIS").AsString(), a);
}

// A typed tax stays: it only marks the item as changed by hand.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditImpostoIVAExit(Component*)
{
    if (!EmEdicao())
        return;
    valor_icms_new = Campo("VALOR_ICMS_NFE").AsFloat();
    if (valor_icms_new != valor_icms_old)
        Campo("TRIBUTACAO_ALTERADA_MANUAL").SetAsFloat(1);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaObservacaoCST()
{
    GroupBoxObsLivros = new GroupBox(this, "GroupBoxObsLivros", Panel1);
    GroupBoxObsLivros->Caption = "Observação dos Livros";
    U_Nota_Entrada_Detalhe_Item_Novo::Posiciona(GroupBoxObsLivros, 0, 293, 240, 159);
    dbCheckImprimeObsLivros =
        Marca(GroupBoxObsLivros, "dbCheckImprimeObsLivros", "IMPRIME_OBS_LIVROS", "Imprime na OBS. dos Livros", 8, 16);
    DBEditCSTOBS = Edita(GroupBoxObsLivros, "DBEditCSTOBS", "IMPRIME_OBS_CST_ICMS_NOTA", "CST Nota", 8, 34, 40);
    b_cst_obsicms = Pesquisa(GroupBoxObsLivros, "b_cst_obsicms", 50, 34);
    DBTextCSTOBS = Texto(GroupBoxObsLivros, "DBTextCSTOBS", "DESC_CST_OBS_ICMS", 78, 54, 156);
    DBEditObsAliq = Edita(GroupBoxObsLivros, "DBEditObsAliq", "IMPRIME_OBS_ALIQUOTA_ICMS", "Alíquota", 8, 74, 50);
    DBEditObsAliqRed =
        Edita(GroupBoxObsLivros, "DBEditObsAliqRed", "IMPRIME_OBS_ALIQUOTA_REDUCAO", "Alíq. Redução", 66, 74, 50);
    DBEditObsBase = Edita(GroupBoxObsLivros, "DBEditObsBase", "IMPRIME_OBS_BASE_CALCULO_ICMS", "Base Cálculo", 8, 114, 100);
    DBEditObsValor = Edita(GroupBoxObsLivros, "DBEditObsValor", "IMPRIME_OBS_VALOR_ICMS", "Valor ICMS", 116, 114, 100);
    ckbBaseICMSPauta = Marca(TabICMSST, "ckbBaseICMSPauta", "MODALIDADE_ICMS", "Base ICMS Calculada com Pauta", 410, 10);
    ckbBaseICMSSTPauta =
        Marca(TabICMSST, "ckbBaseICMSSTPauta", "MODALIDADE_ICMS_ST", "Base ICMS ST Calculada com Pauta", 410, 32);
    // The three boxes share one handler, which ignores its sender and reads
    // dbCheckImprimeObsLivros, so a click on any of them applies that box's state again.
    for (DBCheckBox* c : {dbCheckImprimeObsLivros, ckbBaseICMSPauta, ckbBaseICMSSTPauta}) {
        c->Width = 210;
        c->OnClick = [this](Component* s) { dbCheckImprimeObsLivrosClick(s); };
    }
    DBEditCSTOBS->OnExit = [this](Component* s) { DBEditCSTOBSExit(s); };
    DBEditCSTOBS->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { DBEditCSTOBSKeyDown(s, Key, Shift); };
    b_cst_obsicms->OnClick = [this](Component* s) { b_cst_obsicmsClick(s); };
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_cst_obsicmsClick(Component*)
{
    if (!EmEdicao())
        return;
    const Variant codigo = F_PesquisaGlobal2->Open(kSqlSituacaoICMS, 2, 1, 1, pgWordSearch);
    if (codigo.IsNull())
        return;
    Campo("IMPRIME_OBS_CST_ICMS_NOTA").SetValue(codigo);
    // Calling the exit handler fills in the description for the picked code, as if it had been
    // typed.
    DBEditCSTOBSExit(DBEditCSTOBS);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditCSTOBSExit(Component*)
{
    if (!EmEdicao())
        return;
    if (Trim(DBEditCSTOBS->Text()).empty()) {
        Campo("DESC_CST_OBS_ICMS").Clear();
        platform::db::Abort();
    }
    Campo("DESC_CST_OBS_ICMS")
        .SetValue(U_TALVO::RetornaCampo("TALVO_FIS.SITUACAO_TRIBUTARIA", "DESCRICAO", "CODIGO_SITUACAO_TRIBUTARIA", "",
                                        Campo("IMPRIME_OBS_CST_ICMS_NOTA").AsVariant()));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::dbCheckImprimeObsLivrosClick(Component*)
{
    // Until the form is visible a click changes nothing, so clicks raised while it is being set up
    // cannot clear stored note values.
    if (Visible)
        HabilitaObservacaoLivros(dbCheckImprimeObsLivros->Checked());
}

// Enabling touches only the controls. Disabling also wipes the note values when the item is in
// edit, including IMPRIME_OBS_LIVROS, so no hidden note data stays behind.
void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaObservacaoLivros(bool Habilita)
{
    for (Control* c : std::initializer_list<Control*>{DBEditCSTOBS, DBEditObsAliq, DBEditObsAliqRed, DBEditObsBase,
                                                      DBEditObsValor, b_cst_obsicms}) {
        c->Enabled = Habilita;
        c->Color = Habilita ? clWindow : clMenu;
    }
    if (Habilita)
        return;
    if (EmEdicao()) {
        Campo("DESC_CST_OBS_ICMS").Clear();
        for (const char* c : {"IMPRIME_OBS_ALIQUOTA_ICMS", "IMPRIME_OBS_VALOR_ICMS", "IMPRIME_OBS_BASE_CALCULO_ICMS",
                              "IMPRIME_OBS_ALIQUOTA_REDUCAO", "IMPRIME_OBS_LIVROS"})
            Campo(c).SetAsFloat(0);
        // The code is set to null, not to 0 like the numeric fields above, so it reads as no code
        // at all.
        Campo("IMPRIME_OBS_CST_ICMS_NOTA").Clear();
    }
}

namespace {

int TipoTributacaoSituacao(const std::string& Situacao)
{
    const Variant tipo = U_TALVO::RetornaCampo("TALVO_FIS.SITUACAO_TRIBUTARIA", "CODIGO_TIPO_TRIBUTACAO",
                                               "CODIGO_SITUACAO_TRIBUTARIA", "", Variant(Situacao));
    // A code without a type gives 0, which the caller treats like any type other than 1.
    return tipo.IsNull() ? 0 : tipo.AsInteger();
}

}

// Habilita says whether the note may be used at all, Mudou whether the tax code differs from the
// one on entry. Only a move into or out of type 1 changes the note; a change between two codes on
// the same side leaves it alone.
void TF_Nota_Entrada_Detalhe_Item_Novo::ObservacaoLivrosPorSituacao(bool Mudou, bool Habilita)
{
    // With status F the box is locked and the note values stay untouched, whatever the code did.
    if (Cabecalho_.MainTable->FieldByName("SITUACAO").AsString() == "F") {
        dbCheckImprimeObsLivros->Enabled = false;
        return;
    }
    dbCheckImprimeObsLivros->Enabled = Habilita;
    if (!Mudou)
        return;
    // With no earlier code there is no type to compare, so the group just follows the check box.
    if (Trim(sit_trib_Old).empty()) {
        dbCheckImprimeObsLivrosClick(dbCheckImprimeObsLivros);
        return;
    }
    const bool tributadaAntes = TipoTributacaoSituacao(sit_trib_Old) == 1;
    const bool tributadaAgora = TipoTributacaoSituacao(Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString()) == 1;
    if (!tributadaAntes && tributadaAgora) {
        // From type 2 to type 1 with Habilita true the note is switched on; with Habilita false it
        // gets 0 and HabilitaObservacaoLivros clears the rest. The write needs the item in edit,
        // which DBEditRubroExit has checked.
        Campo("IMPRIME_OBS_LIVROS").SetAsFloat(Habilita ? 1 : 0);
        if (Visible)
            HabilitaObservacaoLivros(Habilita);
    } else if (tributadaAntes && !tributadaAgora) {
        // Leaving type 1 does not change the box itself; the edits are only brought back in line
        // with it.
        dbCheckImprimeObsLivrosClick(dbCheckImprimeObsLivros);
    }
}
