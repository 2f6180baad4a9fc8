/*
 * Runs the social-security retention tab of an invoice item: it builds the controls, looks up tax
 * and service types, and has a database procedure compute the principal and additional retention.
 * Leaving a base, rate or tax type leads through CalculaRetencaoPrevidencia to
 * TotalizaRetencaoPrevidencia, which takes off subcontracted and process amounts. The methods
 * share their state through the fields of the item's current row, reached with Campo, and through
 * the check boxes. CriaAbaPrevidencia has to run first, because the other methods use the controls
 * it creates.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/db/StoredProc.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Processos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Impostos.h"
#include "purchasing/invoice_tax.h"

using namespace platform::ui;
using platform::db::DatasetState;
using platform::db::ParamDirection;
using platform::text::Variant;
using U_Nota_Entrada_Detalhe_Item_Novo::Posiciona;

namespace {

constexpr const char* kTipoImpostoNaoEncontrado =
    "Código tipo imposto informado não foi encontrado.\r Verifique o cadastro de Tipo Imposto!";
constexpr const char* kTipoServicoNaoEncontrado = "Código tipo serviço informado não foi encontrado.";

// The entry tax types carrying the retention that the category allows; :CATEGORIA bound.
constexpr const char* kTiposImpostoRetencao =
    "SELECT T.CODIGO_TIPO_IMPOSTO, T.DESCRICAO, T.REINF_ALIQUOTA_PRINCIPAL, T.REINF_ALIQUOTA_CPRB,"
    "       T.REINF_ALIQUOTA_15_ANOS, T.REINF_ALIQUOTA_20_ANOS, T.REINF_ALIQUOTA_25_ANOS,"
    "       T.PERMITIR_ALIQUOTAS_DIVERSAS"
    "  FROM TALVO_FIS.TIPO_IMPOSTO T"
    " WHERE T.ENTRADA = 1 AND T.REINF_RETENCAO_PREVIDENCIARIA = 1"
    "   AND (NVL(T.PERMITIR_TODAS_CATEGORIAS, 1) = 1"
    "        OR (T.PERMITIR_TODAS_CATEGORIAS = 0"
    "            AND EXISTS (SELECT 1 FROM TALVO_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA C"
    "                         WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"
    "                           AND C.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO)))";

// Reads a null amount as 0, so the sums, zero tests and procedure parameters below need no null
// check of their own.
double Numero(const platform::db::Field& Campo)
{
    return Campo.IsNull() ? 0 : Campo.AsFloat();
}

}

// Creates the controls parent first, since each panel or page must exist before anything is placed
// in it, then attaches the handlers. The tab is left closed; chkPossuiContribuicaoClick opens it
// once the retention box is ticked.
void TF_Nota_Entrada_Detalhe_Item_Novo::CriaAbaPrevidencia()
{
    tbPrevidencia = new TabSheet(this, "tbPrevidencia", PageControl4);
    tbPrevidencia->Caption = "Previdência";
    chkPossuiContribuicao = Marca(tbPrevidencia, "chkPossuiContribuicao", "PREV_POSSUI_CONTRIBUICAO",
                                  "Possui Retenção da Contribuição Previdenciária", 8, 0);
    chkPossuiContribuicao->Width = 300;
    pnlPrevTotais = new Panel(this, "pnlPrevTotais", tbPrevidencia);
    Posiciona(pnlPrevTotais, 510, 18, 112, 136);
    pnlPrevidencia = new Panel(this, "pnlPrevidencia", tbPrevidencia);
    Posiciona(pnlPrevidencia, 0, 18, 508, 136);
    edtTipoImposto = Edita(pnlPrevidencia, "edtTipoImposto", "CODIGO_TIPO_IMPOSTO", "Tipo Imposto", 4, 0, 40);
    btnTipoImposto = Pesquisa(pnlPrevidencia, "btnTipoImposto", 46, 0);
    txtTipoImposto = Texto(pnlPrevidencia, "txtTipoImposto", "DESCRICAO_TIPO_IMPOSTO", 72, 20, 170);
    edtTipoServico = Edita(pnlPrevidencia, "edtTipoServico", "CODIGO_TIPO_SERVICO", "Tipo Serviço", 250, 0, 70);
    btnTipoServico = Pesquisa(pnlPrevidencia, "btnTipoServico", 322, 0);
    txtTipoServico = Texto(pnlPrevidencia, "txtTipoServico", "DESCRICAO_TIPO_SERVICO", 348, 20, 156);
    pcPrevidencia = new PageControl(this, "pcPrevidencia", pnlPrevidencia);
    Posiciona(pcPrevidencia, 0, 38, 506, 98);
    tbRetencaoPrincipal = new TabSheet(this, "tbRetencaoPrincipal", pcPrevidencia);
    tbRetencaoPrincipal->Caption = "Retenção Principal";
    tbRetencaoAdicional = new TabSheet(this, "tbRetencaoAdicional", pcPrevidencia);
    tbRetencaoAdicional->Caption = "Retenção Adicional";

    TabSheet* p = tbRetencaoPrincipal;
    edtPrevBaseCalculo = Edita(p, "edtPrevBaseCalculo", "PREV_BASE_CALCULO", "Base Retenção", 4, 0, 90);
    edtPrincipalAliq = Edita(p, "edtPrincipalAliq", "PREV_ALIQUOTA", "Alíquota", 100, 0, 60);
    edtPrincipalRetApurada = Edita(p, "edtPrincipalRetApurada", "PREV_RETENCAO_PRINCIPAL", "Retenção Apurada (+)", 166, 0, 90);
    chkLiberaRetencaoPrincipal = Marca(p, "chkLiberaRetencaoPrincipal", "LIBERA_RETENCAO_PRINCIPAL", "", 258, 18);
    edtPrincipalSub = Edita(p, "edtPrincipalSub", "PREV_RETENCAO_SUBCONTRATADO", "Ret. Subcontratados (-)", 4, 36, 90);
    edtPrincipalRetido =
        Edita(p, "edtPrincipalRetido", "PREV_VALOR_PROCESSO_PRINCIPAL", "Não Retidos por Processos (-)", 166, 36, 90);
    lblPrevProcessoPrincipal = new Label(this, "lblPrevProcessoPrincipal", p);
    Posiciona(lblPrevProcessoPrincipal, 260, 56, 50, 14);
    edtPrincipalTotal = Edita(p, "edtPrincipalTotal", "PREV_TOTAL_PRINCIPAL", "TOTAL   = ", 340, 36, 90);

    TabSheet* a = tbRetencaoAdicional;
    edt15Anos = Edita(a, "edt15Anos", "PREV_BASE_15_ANOS", "15 anos", 4, 0, 76);
    edt20anos = Edita(a, "edt20anos", "PREV_BASE_20_ANOS", "20 anos", 84, 0, 76);
    edt25Anos = Edita(a, "edt25Anos", "PREV_BASE_25_ANOS", "25 anos", 164, 0, 76);
    edtAliq15Anos = Edita(a, "edtAliq15Anos", "PREV_ALIQUOTA_15_ANOS", "Alíquota", 4, 36, 76);
    edtAliq20Anos = Edita(a, "edtAliq20Anos", "PREV_ALIQUOTA_20_ANOS", "Alíquota", 84, 36, 76);
    edtAliq25Anos = Edita(a, "edtAliq25Anos", "PREV_ALIQUOTA_25_ANOS", "Alíquota", 164, 36, 76);
    edtAdicionalApurada = Edita(a, "edtAdicionalApurada", "PREV_RETENCAO_ADICIONAL", "Retenção Apurada (+)", 250, 0, 90);
    chkLiberaRetencaoAdicional = Marca(a, "chkLiberaRetencaoAdicional", "LIBERA_RETENCAO_ADICIONAL", "", 342, 18);
    edtValorProcessoAdicional =
        Edita(a, "edtValorProcessoAdicional", "PREV_VALOR_PROCESSO_ADICIONAL", "Não Retido por Processo (-)", 250, 36, 90);
    lblPrevProcessoAdicional = new Label(this, "lblPrevProcessoAdicional", a);
    Posiciona(lblPrevProcessoAdicional, 344, 56, 50, 14);
    edtAdicionalTotal = Edita(a, "edtAdicionalTotal", "PREV_TOTAL_ADICIONAL", "TOTAL    =", 400, 0, 90);

    edtTotalGeralPrevidencia =
        Edita(pnlPrevTotais, "edtTotalGeralPrevidencia", "PREV_TOTAL_GERAL", "Total Retenção", 4, 20, 100);
    for (Label* l : {lblPrevProcessoPrincipal, lblPrevProcessoAdicional}) {
        l->Caption = "Detalhes";
        l->Font.Color = clBlue;
        l->Font.Underline = true;
    }
    for (DBCheckBox* c : {chkLiberaRetencaoPrincipal, chkLiberaRetencaoAdicional}) {
        c->Width = 17;
        c->Hint = "Alterar o valor da retenção";
        c->TabStop = false;
    }
    chkLiberaRetencaoPrincipal->OnClick = [this](Component* s) { chkLiberaRetencaoPrincipalClick(s); };
    chkLiberaRetencaoAdicional->OnClick = [this](Component* s) { chkLiberaRetencaoAdicionalClick(s); };
    // Computed amounts and rates start grey and read-only. The four rates can be opened later by
    // AliquotasPrevidenciaEditaveis, and the two computed retentions are handled by
    // AparenciaRetencaoLiberada when their boxes are clicked.
    for (DBEdit* e : {edtPrincipalAliq, edtPrincipalRetApurada, edtPrincipalRetido, edtPrincipalTotal, edtAliq15Anos,
                      edtAliq20Anos, edtAliq25Anos, edtAdicionalApurada, edtValorProcessoAdicional, edtAdicionalTotal,
                      edtTotalGeralPrevidencia}) {
        e->ReadOnly = true;
        e->Color = clBtnFace;
    }
    // Tag 1 marks the edits that HabilitaAbaPrevidencia may switch between writable and read-only.
    // An edit without the mark keeps its own read-only rule when the tab is opened, so a new input
    // field needs the tag to become editable.
    for (DBEdit* e : {edtPrevBaseCalculo, edtPrincipalSub, edt15Anos, edt20anos, edt25Anos, edtTipoImposto, edtTipoServico})
        e->Tag = 1;
    // These five amounts feed the retention or its deductions, so leaving one of them recalculates
    // and totals again.
    for (DBEdit* e : {edtPrevBaseCalculo, edtPrincipalSub, edt15Anos, edt20anos, edt25Anos})
        e->OnExit = [this](Component* s) { edtPrevBaseCalculoExit(s); };
    for (DBEdit* e : {edtPrincipalAliq, edtAliq15Anos, edtAliq20Anos, edtAliq25Anos})
        e->OnExit = [this](Component* s) { edtPrincipalAliqExit(s); };
    // Leaving a retention amount redoes the totals but does not call the procedure, because a
    // released amount is to be used just as it was typed.
    edtPrincipalRetApurada->OnExit = [this](Component* s) { edtPrincipalRetApuradaExit(s); };
    edtAdicionalApurada->OnExit = [this](Component* s) { edtAdicionalApuradaExit(s); };
    chkPossuiContribuicao->OnClick = [this](Component* s) { chkPossuiContribuicaoClick(s); };
    edtTipoImposto->OnExit = [this](Component* s) { edtTipoImpostoExit(s); };
    edtTipoServico->OnExit = [this](Component* s) { edtTipoServicoExit(s); };
    edtTipoImposto->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) {
        edtTipoImpostoKeyDown(s, Key, Shift);
    };
    edtTipoServico->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) {
        edtTipoServicoKeyDown(s, Key, Shift);
    };
    tbPrevidencia->OnShow = [this](Component* s) { tbPrevidenciaShow(s); };
    // This has to come after the controls are created: it walks the children of the panels and
    // pages and assigns handlers to the buttons and labels.
    HabilitaAbaPrevidencia(false);
}

// The tab's state on opening: totals, the retention box's rules, the released retentions' looks.
void TF_Nota_Entrada_Detalhe_Item_Novo::AbrePrevidencia()
{
    // The formats are set on the dataset fields, so those fields must exist by the time this runs.
    // They change how a value is shown, not the value used in the calculation.
    Campo("PREV_ALIQUOTA").DisplayFormat = ",0.00 %";
    for (const char* anos : {"PREV_ALIQUOTA_15_ANOS", "PREV_ALIQUOTA_20_ANOS", "PREV_ALIQUOTA_25_ANOS"})
        Campo(anos).DisplayFormat = ",0.00 %";
    // The field is reached through the edit's data link and used without a test, so each of these
    // edits must already be bound to a field.
    for (DBEdit* e : {edtPrevBaseCalculo, edtPrincipalRetApurada, edtPrincipalSub, edtPrincipalRetido, edtPrincipalTotal,
                      edt15Anos, edt20anos, edt25Anos, edtAdicionalApurada, edtValorProcessoAdicional, edtAdicionalTotal,
                      edtTotalGeralPrevidencia})
        e->DataLink.Field()->DisplayFormat = ",0.00";
}

// Enables the retention amount that belongs to the clicked box when the box is ticked and disables
// it otherwise, then lets HabilitaCampoLiberado finish the edit's state.
void TF_Nota_Entrada_Detalhe_Item_Novo::AparenciaRetencaoLiberada(DBCheckBox* Caixa)
{
    // A box other than the principal one is taken as the additional one, so a third release box
    // would need its own case here.
    DBEdit* retencao = Caixa == chkLiberaRetencaoPrincipal ? edtPrincipalRetApurada : edtAdicionalApurada;
    retencao->Enabled = Caixa->Checked();
    U_Nota_Entrada_Impostos::HabilitaCampoLiberado(retencao, Caixa);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtPrevBaseCalculoExit(Component*)
{
    CalculaRetencaoPrevidencia();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtPrincipalAliqExit(Component*)
{
    CalculaRetencaoPrevidencia();
}

namespace {

// Makes F3 in a code field act like its search button. The handler is tested as well as the
// enabled state, because LigaEventosPrevidencia removes it while the tab is closed and F3 must
// then do nothing.
void PesquisaPrevidenciaF3(SpeedButton* Pesquisa, int Key)
{
    if (Key == VK_F3 && Pesquisa->Enabled && Pesquisa->OnClick)
        Pesquisa->Click();
}

}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtTipoImpostoKeyDown(Component*, int& Key, ShiftState)
{
    PesquisaPrevidenciaF3(btnTipoImposto, Key);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtTipoServicoKeyDown(Component*, int& Key, ShiftState)
{
    PesquisaPrevidenciaF3(btnTipoServico, Key);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtPrincipalRetApuradaExit(Component*)
{
    TotalizaRetencaoPrevidencia();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtAdicionalApuradaExit(Component*)
{
    TotalizaRetencaoPrevidencia();
}

// Opens the processes of type 0 for this item and brings their total back into the principal
// deduction; the additional label does the same with type 1 and its own field.
void TF_Nota_Entrada_Detalhe_Item_Novo::lblPrevProcessoPrincipalClick(Component*)
{
    AbreProcessosRetencao(0, "PREV_VALOR_PROCESSO_PRINCIPAL",
                          Cabecalho_.MainTable->FieldByName("CODIGO_EMPRESA").AsVariant(),
                          Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::lblPrevProcessoAdicionalClick(Component*)
{
    AbreProcessosRetencao(1, "PREV_VALOR_PROCESSO_ADICIONAL",
                          Cabecalho_.MainTable->FieldByName("CODIGO_EMPRESA").AsVariant(),
                          Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
}

// Attaches or removes the handlers of the two searches and the two detail labels. With the handler
// gone, neither a click nor F3 can start a search on a closed tab.
void TF_Nota_Entrada_Detalhe_Item_Novo::LigaEventosPrevidencia(bool Liga)
{
    btnTipoImposto->OnClick = Liga ? NotifyEvent([this](Component* s) { btnTipoImpostoClick(s); }) : nullptr;
    btnTipoServico->OnClick = Liga ? NotifyEvent([this](Component* s) { btnTipoServicoClick(s); }) : nullptr;
    lblPrevProcessoPrincipal->OnClick =
        Liga ? NotifyEvent([this](Component* s) { lblPrevProcessoPrincipalClick(s); }) : nullptr;
    lblPrevProcessoAdicional->OnClick =
        Liga ? NotifyEvent([this](Component* s) { lblPrevProcessoAdicionalClick(s); }) : nullptr;
}

// Opens or closes the tab's inputs for both the user and the handlers. The retention box itself
// sits directly on the tab sheet, outside the four parents walked here, so it stays usable and can
// open the tab again.
void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaAbaPrevidencia(bool Habilita)
{
    LigaEventosPrevidencia(Habilita);
    for (Control* pai : std::initializer_list<Control*>{pnlPrevidencia, pnlPrevTotais, tbRetencaoPrincipal,
                                                         tbRetencaoAdicional})
        for (Control* c : pai->Controls()) {
            // Other kinds of control are passed over. That leaves out the nested page control,
            // whose two pages are walked separately, and the release boxes, which
            // chkPossuiContribuicaoClick enables itself.
            if (!c->Is<Label>() && !c->Is<SpeedButton>() && !c->Is<DBEdit>())
                continue;
            c->Enabled = Habilita;
            // Edits without the tag are enabled but stay read-only, so opening the tab does not
            // make computed totals or fixed rates writable.
            if (auto* e = dynamic_cast<DBEdit*>(c); e && e->Tag == 1) {
                e->ReadOnly = !Habilita;
                e->Color = Habilita ? clWhite : clBtnFace;
            }
        }
}

// Opens or closes the tab to match the retention box and proposes a base when there is none. It
// does nothing outside editing, so merely moving to another row does not alter the item.
void TF_Nota_Entrada_Detalhe_Item_Novo::chkPossuiContribuicaoClick(Component*)
{
    if (!EmEdicao())
        return;
    // In situation F the tab is left as it stands, even while the item is in edit state.
    if (Cabecalho_.MainTable->FieldByName("SITUACAO").AsString() == "F")
        return;
    const bool possui = chkPossuiContribuicao->Checked();
    HabilitaAbaPrevidencia(possui);
    // The base is proposed only when it is null or 0, so one already entered survives unticking
    // and ticking again. Merchandise 1000.00, expenses 50.00 and discount 30.00 give 1020.00; with
    // the ignore-discount box ticked they give 1050.00.
    if (possui && Numero(Campo("PREV_BASE_CALCULO")) == 0) {
        const double desconto = cbNaoConsideraDesconto->Checked() ? 0 : Numero(Campo("DESCONTO_NOTA"));
        Campo("PREV_BASE_CALCULO")
            .SetAsFloat(invoice_tax::SomaCentavos(
                {Numero(Campo("VALOR_MERCADORIA")), Numero(Campo("DESPESAS_ACESSORIAS")), -desconto}));
    }
    // HabilitaAbaPrevidencia skips check boxes, so the release boxes have to follow the retention
    // box here.
    for (DBCheckBox* c : {chkLiberaRetencaoPrincipal, chkLiberaRetencaoAdicional})
        c->Enabled = possui;
}

// Opens or locks the four rate edits together. Both callers decide from
// PERMITIR_ALIQUOTAS_DIVERSAS, where null counts as 0 and locks them.
void TF_Nota_Entrada_Detalhe_Item_Novo::AliquotasPrevidenciaEditaveis(bool Editaveis)
{
    for (DBEdit* e : {edtPrincipalAliq, edtAliq15Anos, edtAliq20Anos, edtAliq25Anos}) {
        e->ReadOnly = !Editaveis;
        e->Color = Editaveis ? clWindow : clBtnFace;
    }
}

// Showing the tab restores the rate lock from the row's own flag, so an item opened later follows
// its tax type without the type being looked up again.
void TF_Nota_Entrada_Detalhe_Item_Novo::tbPrevidenciaShow(Component*)
{
    AliquotasPrevidenciaEditaveis(Numero(Campo("PERMITIR_ALIQUOTAS_DIVERSAS")) != 0);
}

// Validates the typed tax type against the types allowed for the invoice's category, then copies
// its description and rates to the item and recalculates. The search button ends here too, so both
// ways of choosing a code have the same effect.
void TF_Nota_Entrada_Detalhe_Item_Novo::edtTipoImpostoExit(Component*)
{
    if (!EmEdicao())
        return;
    // A blank code is accepted and removes the description; the rates and amounts already on the
    // item are left as they are.
    if (Campo("CODIGO_TIPO_IMPOSTO").AsString().empty()) {
        Campo("DESCRICAO_TIPO_IMPOSTO").Clear();
        return;
    }
    platform::db::Query tipo(nullptr, "Q_TipoImposto", "Data_Base");
    // The base statement ends in a complete parenthesised condition, so a further AND can simply
    // be appended to narrow it to one code.
    tipo.SQL().Add(std::string(kTiposImpostoRetencao) + " AND T.CODIGO_TIPO_IMPOSTO = :CODIGO");
    tipo.ParamByName("CATEGORIA").SetValue(Cabecalho_.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    tipo.ParamByName("CODIGO").SetValue(Campo("CODIGO_TIPO_IMPOSTO").AsVariant());
    tipo.Open();
    // An unknown or disallowed code loses its description, gets the focus back and ends in Abort,
    // so the rates of the earlier type are not overwritten.
    if (tipo.IsEmpty()) {
        Campo("DESCRICAO_TIPO_IMPOSTO").Clear();
        MessageDlg(kTipoImpostoNaoEncontrado, MsgDlgType::Warning, mbOK);
        if (edtTipoImposto->CanFocus())
            edtTipoImposto->SetFocus();
        platform::db::Abort();
    }
    Campo("DESCRICAO_TIPO_IMPOSTO").SetValue(tipo.FieldByName("DESCRICAO").AsVariant());
    const Variant receitaBruta =
        U_TALVO::RetornaCampo("TALVO_MAT.FORNECEDOR", "PREVIDENCIA_SOBRE_RECEITA_BRU", "CODIGO_FORNECEDOR", "",
                              Cabecalho_.MainTable->FieldByName("CODIGO_FORNECEDOR").AsVariant());
    // Picks which principal rate applies. A supplier flag of 1 takes the CPRB rate; 0, null or
    // another value takes the ordinary principal rate.
    const bool cprb = !receitaBruta.IsNull() && receitaBruta.AsFloat() == 1;
    Campo("PREV_ALIQUOTA").SetValue(tipo.FieldByName(cprb ? "REINF_ALIQUOTA_CPRB" : "REINF_ALIQUOTA_PRINCIPAL").AsVariant());
    // Field and column names are assembled from the number of years: "15" copies
    // REINF_ALIQUOTA_15_ANOS to PREV_ALIQUOTA_15_ANOS.
    for (const char* anos : {"15", "20", "25"})
        Campo(("PREV_ALIQUOTA_" + std::string(anos) + "_ANOS").c_str())
            .SetValue(tipo.FieldByName("REINF_ALIQUOTA_" + std::string(anos) + "_ANOS").AsVariant());
    // Null amounts become 0 while values already entered are kept, so changing the tax type does
    // not wipe the bases.
    for (const char* valor : {"PREV_BASE_CALCULO", "PREV_RETENCAO_SUBCONTRATADO", "PREV_BASE_15_ANOS",
                              "PREV_BASE_20_ANOS", "PREV_BASE_25_ANOS", "PREV_RETENCAO_ADICIONAL"})
        if (Campo(valor).IsNull())
            Campo(valor).SetAsFloat(0);
    // Runs after the rates and zeros are in place, because the procedure's inputs are read from
    // those fields.
    CalculaRetencaoPrevidencia();
    // The flag is stored on the item so that tbPrevidenciaShow can set the same lock later without
    // a query.
    Campo("PERMITIR_ALIQUOTAS_DIVERSAS").SetValue(tipo.FieldByName("PERMITIR_ALIQUOTAS_DIVERSAS").AsVariant());
    AliquotasPrevidenciaEditaveis(Numero(tipo.FieldByName("PERMITIR_ALIQUOTAS_DIVERSAS")) != 0);
}

// Lets the user pick from the same selection that edtTipoImpostoExit checks against, so a listed
// code also passes that check.
void TF_Nota_Entrada_Detalhe_Item_Novo::btnTipoImpostoClick(Component*)
{
    if (!EmEdicao())
        return;
    // The search runs its statement as text: the category goes in as a number.
    std::string sql = "SELECT CODIGO_TIPO_IMPOSTO \"Código\", DESCRICAO \"Nome\" FROM (" +
                      std::string(kTiposImpostoRetencao) + ")";
    // Format "0" writes the category as bare digits with no separators or decimals, which keeps it
    // a valid number inside the SQL text; a category of 12 becomes "= 12".
    const std::string categoria = platform::text::FormatFloat(
        "0", Cabecalho_.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat());
    // The replacement handles one occurrence, and the base statement has exactly one; a second
    // :CATEGORIA added there would stay unbound in this search.
    sql.replace(sql.find(":CATEGORIA"), std::string(":CATEGORIA").size(), categoria);
    const Variant codigo = F_PesquisaGlobal2->Open(sql, 1, 2, 1, pgWordSearch);
    // A cancelled search leaves the code, description and rates untouched.
    if (codigo.IsNull())
        return;
    Campo("CODIGO_TIPO_IMPOSTO").SetValue(codigo);
    edtTipoImpostoExit(edtTipoImposto);
}

// Checks the typed service type and shows its description. Unlike the tax type it carries no
// rates, so nothing is recalculated.
void TF_Nota_Entrada_Detalhe_Item_Novo::edtTipoServicoExit(Component*)
{
    if (!EmEdicao())
        return;
    const std::string codigo = Campo("CODIGO_TIPO_SERVICO").AsString();
    if (codigo.empty()) {
        Campo("DESCRICAO_TIPO_SERVICO").Clear();
        return;
    }
    const Variant descricao =
        U_TALVO::RetornaCampo("TALVO_FIS.V_REINF_CLASSIFICACAO_SERVICOS", "descricao", "codigo", "", Variant(codigo));
    // The description is written before the null test, so a code that is not found also clears the
    // text of the previous one.
    Campo("DESCRICAO_TIPO_SERVICO").SetValue(descricao);
    if (descricao.IsNull()) {
        MessageDlg(kTipoServicoNaoEncontrado, MsgDlgType::Warning, mbOK);
        if (edtTipoServico->CanFocus())
            edtTipoServico->SetFocus();
        platform::db::Abort();
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::btnTipoServicoClick(Component*)
{
    if (!EmEdicao())
        return;
    const Variant codigo = F_PesquisaGlobal2->Open(
        "SELECT codigo \"Código\", descricao \"Descrição\" FROM TALVO_FIS.V_REINF_CLASSIFICACAO_SERVICOS", 1, 2, 1,
        pgWordSearch);
    if (codigo.IsNull())
        return;
    Campo("CODIGO_TIPO_SERVICO").SetValue(codigo);
    edtTipoServicoExit(edtTipoServico);
}

// Sends the bases and rates to the database procedure and stores the two retentions it returns,
// then redoes the totals. Null inputs go in as 0.
void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaRetencaoPrevidencia()
{
    platform::db::StoredProc proc(nullptr, "strprcdCalculaPrevidencia", "Data_Base");
    proc.StoredProcName = "TALVO_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA";
    // An entry with no field is a result: it is created as input-output, starts at 0 and is read
    // back after the call. The others are plain inputs read from the named field.
    const struct {
        const char* parametro;
        const char* campo;
    } entradas[] = {
        {"p_prev_base_calculo", "PREV_BASE_CALCULO"}, {"p_prev_aliquota", "PREV_ALIQUOTA"},
        {"p_valor_principal", nullptr},
        {"p_prev_base_15_anos", "PREV_BASE_15_ANOS"}, {"p_prev_aliquota_15_anos", "PREV_ALIQUOTA_15_ANOS"},
        {"p_prev_base_20_anos", "PREV_BASE_20_ANOS"}, {"p_prev_aliquota_20_anos", "PREV_ALIQUOTA_20_ANOS"},
        {"p_prev_base_25_anos", "PREV_BASE_25_ANOS"}, {"p_prev_aliquota_25_anos", "PREV_ALIQUOTA_25_ANOS"},
        {"p_valor_adicional", nullptr},
    };
    for (const auto& e : entradas)
        proc.Params()
            .CreateParam(platform::db::DataType::Float, e.parametro,
                         e.campo ? ParamDirection::Input : ParamDirection::InputOutput)
            .SetAsFloat(e.campo ? Numero(Campo(e.campo)) : 0);
    proc.ExecProc();
    // Outside editing the results are dropped, since the row may not be written.
    if (!EmEdicao())
        return;
    // A ticked release box means the amount was set by hand, so the computed one is not stored
    // over it; the totals are still redone with the amount that stands.
    if (!chkLiberaRetencaoPrincipal->Checked())
        Campo("PREV_RETENCAO_PRINCIPAL").SetAsFloat(proc.ParamByName("p_valor_principal").AsFloat());
    if (!chkLiberaRetencaoAdicional->Checked())
        Campo("PREV_RETENCAO_ADICIONAL").SetAsFloat(proc.ParamByName("p_valor_adicional").AsFloat());
    TotalizaRetencaoPrevidencia();
}

// Derives the three totals from the fields alone, so it works equally after a calculation and
// after a typed amount.
void TF_Nota_Entrada_Detalhe_Item_Novo::TotalizaRetencaoPrevidencia()
{
    using invoice_tax::SomaCentavos;
    // The deductions enter as negative terms: retention 110.00, subcontracted 10.00 and processes
    // 20.00 give 80.00.
    const double principal = SomaCentavos({Numero(Campo("PREV_RETENCAO_PRINCIPAL")),
                                           -Numero(Campo("PREV_RETENCAO_SUBCONTRATADO")),
                                           -Numero(Campo("PREV_VALOR_PROCESSO_PRINCIPAL"))});
    const double adicional =
        SomaCentavos({Numero(Campo("PREV_RETENCAO_ADICIONAL")), -Numero(Campo("PREV_VALOR_PROCESSO_ADICIONAL"))});
    Campo("PREV_TOTAL_PRINCIPAL").SetAsFloat(principal);
    Campo("PREV_TOTAL_ADICIONAL").SetAsFloat(adicional);
    // The general total adds the two net totals, not the gross retentions: 80.00 principal and
    // 25.00 additional give 105.00.
    Campo("PREV_TOTAL_GERAL").SetAsFloat(SomaCentavos({principal, adicional}));
}

// Shared by both release boxes. Ticking keeps the current amount as the starting point for typing;
// unticking recalculates, which puts the computed amount back in place of the typed one.
void TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberaRetencaoClick(Component* Sender)
{
    auto* caixa = static_cast<DBCheckBox*>(Sender);
    if (EmEdicao())
        caixa->DataLink.Field()->SetAsFloat(caixa->Checked() ? 1 : 0);
    AparenciaRetencaoLiberada(caixa);
    // The click can also come while the table is closed or has no row, and the calculation needs a
    // row to read its inputs from.
    if (!caixa->Checked() && MainTable && MainTable->Active() && !MainTable->IsEmpty())
        CalculaRetencaoPrevidencia();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberaRetencaoPrincipalClick(Component* Sender)
{
    chkLiberaRetencaoClick(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberaRetencaoAdicionalClick(Component* Sender)
{
    chkLiberaRetencaoClick(Sender);
}

// Opens the dialog of legal processes for one kind of retention and takes the total of its amounts
// as the deduction. The item is passed through GravaItemAntesDaDistribuicao before the dialog is
// built.
void TF_Nota_Entrada_Detalhe_Item_Novo::AbreProcessosRetencao(int Tipo, const char* CampoValor, const Variant& Empresa,
                                                             const Variant& Item)
{
    GravaItemAntesDaDistribuicao(false);
    TF_Nota_Entrada_Detalhe_Item_Processos processos(
        this, Item.AsFloat(), U_Nota_Entrada_Detalhe_Item_Processos::TipoProcessoRetencao(Tipo), Empresa.AsFloat());
    processos.ShowModal();
    // The dialog's total replaces the earlier deduction instead of adding to it, so opening the
    // dialog twice does not deduct twice. The recalculation after it carries the new deduction
    // into the totals.
    Campo(CampoValor).SetAsFloat(processos.valorTotalDosProcessos());
    CalculaRetencaoPrevidencia();
}
