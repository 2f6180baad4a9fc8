/*
 * Calculates the ICMS rate differential (DIFAL) of an invoice item, in its plain form and in the
 * form shared between states, and keeps the PIS/COFINS figures in step with the ICMS they depend
 * on. CriaDifal builds the controls and wires their events. Enter handlers save a value, and the
 * matching exit handlers compare it and start a recalculation. The plain path updates the rate
 * difference and then the base and value; the shared path starts from the button on the DIFAL tab.
 * Changes that affect PIS/COFINS end in verifica_situacao, with flags saying which figures may be
 * replaced. Most handlers do nothing unless the item is being edited.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "core/U_TALVO.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Impostos.h"
#include "purchasing/invoice_tax.h"

#include <optional>

using namespace platform::ui;
using platform::text::Trim;
using platform::text::Variant;

namespace {

inline constexpr const char* kAliquotaUFTerminoNaoInformada =
    "A Alíquota UF Término não foi informada.\rPor Favor Verifique!";

// Keeps an empty field apart from one that holds 0, a difference AsFloat alone would lose.
std::optional<double> Opcional(const platform::db::Field& Campo)
{
    return Campo.IsNull() ? std::nullopt : std::optional<double>(Campo.AsFloat());
}

}

// Builds the differential group on TabICMS and the separate DIFAL tab, then attaches the events.
// TabICMS, PageControl4, cbxDifAliquota and DBEdit44 are used but not created here, so they must
// exist before this runs.
void TF_Nota_Entrada_Detalhe_Item_Novo::CriaDifal()
{
    GroupBoxDifal = new GroupBox(this, "GroupBoxDifal", TabICMS);
    GroupBoxDifal->Caption = "Diferencial de Alíquota";
    U_Nota_Entrada_Detalhe_Item_Novo::Posiciona(GroupBoxDifal, 4, 88, 616, 62);
    Edt_AliquotaEstadoOrigem =
        Edita(GroupBoxDifal, "Edt_AliquotaEstadoOrigem", "ALIQUOTA_ESTADO_ORIGEM", "Alíquota Origem", 8, 8, 60);
    DBEdit37 = Edita(GroupBoxDifal, "DBEdit37", "ALIQUOTA_ICMS_INTERNO", "Aliq. ICMS Interno", 76, 8, 60);
    DBEdit45 = Edita(GroupBoxDifal, "DBEdit45", "DIFERENCIAL_ALIQUOTA", "Diferencial Aliquota", 144, 8, 60);
    // The rate difference starts out closed to typing because AtualizaDiferencialAliquota fills it
    // from the two rates beside it. The differential value further down is closed for the same
    // reason, as CalculaDifalItem writes it.
    DBEdit45->Enabled = false;
    DBEditBASEDIFERENCIAL =
        Edita(GroupBoxDifal, "DBEditBASEDIFERENCIAL", "BASE_DIFERENCIAL_ALIQUOTA", "Base Cálculo", 212, 8, 90);
    CKLIBERABASEDIF = Marca(GroupBoxDifal, "CKLIBERABASEDIF", "LIBERA_BASE_DIF_ALIQUOTA", "", 304, 26);
    CKLIBERABASEDIF->Width = 17;
    CKLIBERABASEDIF->TabStop = false;
    CKLIBERABASEDIF->Hint = "Alterar o valor da base de cálculo diferencial aliquota";
    Edt_ValorDiferencialAliquota = Edita(GroupBoxDifal, "Edt_ValorDiferencialAliquota", "VALOR_DIFERENCIAL_ALIQUOTA",
                                         "Valor Dif. Alíquota", 326, 8, 90);
    Edt_ValorDiferencialAliquota->Enabled = false;
    Edt_ValorDiferencialAliquota->Color = clInactiveBorder;
    edtIcmsDiferido = Edita(TabICMS, "edtIcmsDiferido", "ICMS_DIFERIDO", "ICMS Diferido", 356, 48, 60);
    Edt_ValorIcmsDestacadoNfe =
        Edita(TabICMS, "Edt_ValorIcmsDestacadoNfe", "VALOR_ICMS_DESTACADO_NFE", "ICMS Destacado Nota", 424, 48, 90);

    tbDifal = new TabSheet(this, "tbDifal", PageControl4);
    tbDifal->Caption = "DIFAL";
    edtDifaBaseCalcUFTermino =
        Edita(tbDifal, "edtDifaBaseCalcUFTermino", "DIFAL_BASE_ICMS_DESTINO", "Base Calc. UF Término", 8, 4, 90);
    edtDifaAliquotaUFDestino =
        Edita(tbDifal, "edtDifaAliquotaUFDestino", "DIFAL_ALIQUOTA_ICMS_DESTINO", "Alíquota UF Término", 106, 4, 60);
    edtDifaPercentualPartilha =
        Edita(tbDifal, "edtDifaPercentualPartilha", "DIFAL_PERCENTUAL_PARTILHA", "Percentual Partilha", 174, 4, 60);
    edtAliquotaReducaoUfDest = Edita(tbDifal, "edtAliquotaReducaoUfDest", "DIFAL_ALIQUOTA_REDUCAO_DESTINO",
                                     "Alíq. Redução UF Término", 242, 4, 60);
    edtDifaAliquotaInterEstadual = Edita(tbDifal, "edtDifaAliquotaInterEstadual", "DIFAL_ALIQUOTA_INTERESTADUAL",
                                         "Alíquota InterEstadual", 310, 4, 60);
    edtDifaValorICMSInicio =
        Edita(tbDifal, "edtDifaValorICMSInicio", "DIFAL_VALOR_ICMS_INICIO", "Valor ICMS Início", 8, 48, 90);
    edtDifaValorICMSDestino =
        Edita(tbDifal, "edtDifaValorICMSDestino", "DIFAL_VALOR_ICMS_DESTINO", "Valor ICMS Término", 106, 48, 90);
    edtDifaPercentualPobreza =
        Edita(tbDifal, "edtDifaPercentualPobreza", "DIFAL_PERCENTUAL_POBREZA", "% Combate Pobreza", 204, 48, 60);
    edtDifaValorCombatePobreza = Edita(tbDifal, "edtDifaValorCombatePobreza", "DIFAL_VALOR_COMBATE_POBREZA",
                                       "Valor Combate Pobreza", 272, 48, 90);
    btnCalculoDifal = new Button(this, "btnCalculoDifal", tbDifal);
    btnCalculoDifal->Caption = "Calcular";
    U_Nota_Entrada_Detalhe_Item_Novo::Posiciona(btnCalculoDifal, 380, 63, 80, 25);

    // Events are attached after the controls are built, since the handlers reach for other
    // controls of both tabs.
    DBEdit37->OnEnter = [this](Component* s) { DBEdit37Enter(s); };
    DBEdit37->OnExit = [this](Component* s) { DBEdit37Exit(s); };
    Edt_AliquotaEstadoOrigem->OnEnter = [this](Component* s) { Edt_AliquotaEstadoOrigemEnter(s); };
    Edt_AliquotaEstadoOrigem->OnExit = [this](Component* s) { Edt_AliquotaEstadoOrigemExit(s); };
    DBEditBASEDIFERENCIAL->OnExit = [this](Component* s) { DBEditBASEDIFERENCIALExit(s); };
    DBEdit45->OnExit = [this](Component* s) { DBEdit45Exit(s); };
    CKLIBERABASEDIF->OnClick = [this](Component* s) { CKLIBERABASEDIFClick(s); };
    cbxDifAliquota->OnClick = [this](Component* s) { cbxDifAliquotaClick(s); };
    btnCalculoDifal->OnClick = [this](Component* s) { btnCalculoDifalClick(s); };
    edtDifaValorCombatePobreza->OnExit = [this](Component* s) { edtDifaValorCombatePobrezaExit(s); };
    edtIcmsDiferido->OnExit = [this](Component* s) { edtIcmsDiferidoExit(s); };
    tbDifal->OnShow = [this](Component* s) { tbDifalShow(s); };
    Edt_ValorIcmsDestacadoNfe->OnEnter = [this](Component* s) { Edt_ValorIcmsDestacadoNfeEnter(s); };
    Edt_ValorIcmsDestacadoNfe->OnExit = [this](Component* s) { Edt_ValorIcmsDestacadoNfeExit(s); };
    DBEdit44->OnChange = [this](Component* s) { DBEdit44Change(s); };
    DBEdit44->OnEnter = [this](Component* s) { DBEdit44Enter(s); };
    DBEdit44->OnExit = [this](Component* s) { DBEdit44Exit(s); };
}

// Saves the ICMS value for the comparison in DBEdit44Exit.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit44Enter(Component*)
{
    valor_icms_old = Campo("VALOR_ICMS_NFE").AsFloat();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit44Exit(Component*)
{
    if (!EmEdicao())
        return;
    valor_icms_new = Campo("VALOR_ICMS_NFE").AsFloat();
    // An exact comparison is enough, because both sides are reads of the same field and differ
    // when its content did.
    if (valor_icms_new != valor_icms_old)
        AtualizaICMSDestacadoPisCofins();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Edt_ValorIcmsDestacadoNfeEnter(Component*)
{
    Valor_Icms_Destacado_Nfe_Old = Campo("VALOR_ICMS_DESTACADO_NFE").AsFloat();
}

// Runs on every change of the box, not just on leaving it; the edit check inside the called method
// stops it while the item is merely being displayed.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit44Change(Component*)
{
    AtualizaICMSDestacadoPisCofins();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit37Enter(Component*)
{
    aliq_icms_interno_old = Campo("ALIQUOTA_ICMS_INTERNO").AsFloat();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Edt_AliquotaEstadoOrigemEnter(Component*)
{
    aliq_estado_origem_old = Campo("ALIQUOTA_ESTADO_ORIGEM").AsFloat();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit37Exit(Component*)
{
    AliquotaDifalExit(true);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Edt_AliquotaEstadoOrigemExit(Component*)
{
    AliquotaDifalExit(false);
}

// A changed internal or origin rate recomputes the difference and the item's DIFAL.
void TF_Nota_Entrada_Detalhe_Item_Novo::AliquotaDifalExit(bool interno)
{
    // One body serves both rate boxes: interno selects the field and the matching pair of saved
    // values. The pair is filled by the enter handlers, so a call without a preceding enter would
    // compare against an older value.
    const double novo = Campo(interno ? "ALIQUOTA_ICMS_INTERNO" : "ALIQUOTA_ESTADO_ORIGEM").AsFloat();
    (interno ? aliq_icms_interno_new : aliq_estado_origem_new) = novo;
    if (novo == (interno ? aliq_icms_interno_old : aliq_estado_origem_old))
        return;
    // The difference goes first, because CalculaDifalItem reads DIFERENCIAL_ALIQUOTA from the
    // record; the other order would price the item with the previous difference.
    AtualizaDiferencialAliquota();
    RecalculaDifalItem();
}

// Recalculates on each exit without comparing old and new. With the release box checked, the typed
// base is handed to the calculation along with the release flag.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditBASEDIFERENCIALExit(Component*)
{
    AtualizaDiferencialAliquota();
    RecalculaDifalItem();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit45Exit(Component*)
{
    // Valor_Unitario recalculates the DIFAL fields on its way to the cost, so the credit mark is
    // updated after them.
    Valor_Unitario();
    MarcaCreditoDifal();
}

// Focusing a control that cannot take it is avoided by the check, as the tab may be shown while
// its boxes are disabled.
void TF_Nota_Entrada_Detalhe_Item_Novo::tbDifalShow(Component*)
{
    if (edtDifaBaseCalcUFTermino->CanFocus())
        edtDifaBaseCalcUFTermino->SetFocus();
}

// Needs both an invoice in an open state and an item in edit mode. The rates are passed as
// variants, so an empty rate is not turned into 0 here.
void TF_Nota_Entrada_Detalhe_Item_Novo::AtualizaDiferencialAliquota()
{
    if (!NotaEmEstadoAberto() || !EmEdicao())
        return;
    Campo("DIFERENCIAL_ALIQUOTA")
        .SetAsFloat(U_Nota_Entrada_Impostos::CalculaDiferencialAliquota(Campo("ALIQUOTA_ICMS_INTERNO").AsVariant(),
                                                                        Campo("ALIQUOTA_ESTADO_ORIGEM").AsVariant()));
    MarcaCreditoDifal();
}

// Chooses the calculation form for the item. A report invoice keeps the form already stored;
// otherwise the form is looked up from the item's tax data and the header.
std::string TF_Nota_Entrada_Detalhe_Item_Novo::FormaCalculoDIFAL()
{
    if (Cabecalho_.solicita_boletim_ocorrencia == 1)
        return Campo("FORMA_CALCULO_DIFAL").AsString();
    const auto& nota = *Cabecalho_.MainTable;
    U_Nota_Entrada_Impostos::ItemDifal item;
    item.SituacaoTributaria = Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString();
    // The goods travel from the supplier's or customer's state to the company's, hence the order
    // of the two state fields.
    item.UfOrigem = nota.FieldByName("UF_CLIENTE_FORNECEDOR").AsString();
    item.UfDestino = nota.FieldByName("UF_EMPRESA").AsString();
    item.Fornecedor = nota.FieldByName("CODIGO_FORNECEDOR").AsVariant();
    item.Material = Campo("CODIGO_MATERIAL").AsVariant();
    item.Categoria = nota.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant();
    item.Natureza = nota.FieldByName("NATUREZA_ESTABELECIMENTO").AsVariant();
    item.Enquadramento = nota.FieldByName("ENQUADRAMENTO").AsVariant();
    item.ClassificacaoFiscal = Campo("ID_CLASSIFICACAO_FISCAL").AsVariant();
    item.Cfop = Campo("CODIGO_NATUREZA_OPERACAO").AsVariant();
    item.DataEntrada = nota.FieldByName("DATA_ENTRADA").AsVariant();
    return U_Nota_Entrada_Impostos::RetornaFormaCalculoDIFAL(item);
}

// Stores the calculation form, then the differential's base and value. It has no edit check of its
// own: Valor_Unitario, RecalculaDifalItem and the release checkbox test that before calling.
void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaDifalItem()
{
    const std::string forma = FormaCalculoDIFAL();
    Campo("FORMA_CALCULO_DIFAL").SetAsString(forma);
    // The form is stored even when the goods value is zero or negative, but base and value then
    // keep their previous contents.
    if (Campo("VALOR_MERCADORIA").AsFloat() <= 0)
        return;
    // The release flag and the current base go in together, so the calculation can tell a base set
    // by the user from one it should derive. The base it returns is written back over the field.
    const U_Nota_Entrada_Impostos::Difal difal = U_Nota_Entrada_Impostos::CalculaDIFAL(
        forma, Campo("BASE_CALCULO_ICMS").AsFloat(), Campo("DIFERENCIAL_ALIQUOTA").AsFloat(),
        Campo("ALIQUOTA_ESTADO_ORIGEM").AsFloat(), Campo("ALIQUOTA_ICMS_INTERNO").AsFloat(),
        CKLIBERABASEDIF->Checked() ? 1 : 0, Campo("BASE_DIFERENCIAL_ALIQUOTA").AsFloat());
    Campo("VALOR_DIFERENCIAL_ALIQUOTA").SetAsFloat(difal.Valor);
    Campo("BASE_DIFERENCIAL_ALIQUOTA").SetAsFloat(difal.Base);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::RecalculaDifalItem()
{
    if (!NotaEmEstadoAberto() || !EmEdicao())
        return;
    // The form lookup depends on these codes, so a half-filled item is left alone until the four
    // of them are present.
    for (const char* c : {"CODIGO_MATERIAL", "ID_CLASSIFICACAO_FISCAL", "CODIGO_NATUREZA_OPERACAO",
                          "CODIGO_SITUACAO_TRIBUTARIA"})
        if (Trim(Campo(c).AsString()).empty())
            return;
    CalculaDifalItem();
}

// Switches the differential base between typed and calculated. The dataset is tested first because
// a click can reach this handler before one is assigned.
void TF_Nota_Entrada_Detalhe_Item_Novo::CKLIBERABASEDIFClick(Component*)
{
    if (!MainTable || !EmEdicao())
        return;
    Campo("LIBERA_BASE_DIF_ALIQUOTA").SetAsFloat(CKLIBERABASEDIF->Checked() ? 1 : 0);
    const bool podeFocar = DBEditBASEDIFERENCIAL->CanFocus();
    // Typing is allowed when the box is checked and the edit can take focus.
    if (CKLIBERABASEDIF->Checked() && podeFocar) {
        DBEditBASEDIFERENCIAL->ReadOnly = false;
    } else {
        DBEditBASEDIFERENCIAL->ReadOnly = true;
        // Unchecking brings back the calculated base. When the edit cannot take focus, for example
        // on a hidden tab, it becomes read-only and the stored figures stay.
        if (podeFocar)
            CalculaDifalItem();
    }
    DBEditBASEDIFERENCIAL->Color = clBtnFace;
    U_Nota_Entrada_Impostos::HabilitaCampoLiberado(DBEditBASEDIFERENCIAL, CKLIBERABASEDIF);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::cbxDifAliquotaClick(Component*)
{
    if (!EmEdicao())
        return;
    Campo("CREDITA_DIFERENCIAL_ALIQUOTA").SetAsFloat(cbxDifAliquota->Checked() ? 1 : 0);
    // The credit flag is written to the record before the chain cost is run again.
    Valor_Unitario();
}

// Calculates the DIFAL shared between the origin and destination states, plus the poverty fund
// amount, from the fields of the DIFAL tab. Like CalculaDifalItem it leaves the edit check to its
// caller.
void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaDifalPartilha()
{
    const std::string forma = FormaCalculoDIFAL();
    // Writes the calculation form when the method ends, whichever return is taken. Since
    // gravaForma is declared after forma it is destroyed first, so the string it refers to is
    // still alive at that moment.
    struct GravaForma {
        TF_Nota_Entrada_Detalhe_Item_Novo& janela;
        const std::string& forma;
        ~GravaForma() { janela.Campo("FORMA_CALCULO_DIFAL").SetAsString(forma); }
    } gravaForma{*this, forma};

    invoice_tax::DadosDifalPartilha d;
    d.Metodo = forma;
    d.ValorMercadoria = Campo("VALOR_MERCADORIA").AsFloat();
    d.BaseICMS = Campo("BASE_CALCULO_ICMS").AsFloat();
    d.AliquotaDestino = Campo("DIFAL_ALIQUOTA_ICMS_DESTINO").AsFloat();
    d.AliquotaInterestadual = Campo("DIFAL_ALIQUOTA_INTERESTADUAL").AsFloat();
    d.ReducaoDestino = Campo("DIFAL_ALIQUOTA_REDUCAO_DESTINO").AsFloat();
    // An empty percentage reaches the calculation as empty, not as 0, and the percentage finally
    // used comes back in the result.
    d.PercentualPobreza = Opcional(Campo("DIFAL_PERCENTUAL_POBREZA"));
    d.PercentualPartilha = Opcional(Campo("DIFAL_PERCENTUAL_PARTILHA"));
    const bool comAliquotas = d.AliquotaDestino > 0 && d.AliquotaInterestadual > 0;
    // The base and value under the chosen form are worked out just when both rates and the goods
    // value are positive; otherwise they keep the structure's defaults.
    if (comAliquotas && d.ValorMercadoria > 0) {
        // The destination rate takes the place that the internal rate has in the plain
        // calculation, and the interstate rate that of the origin rate.
        const double diferencial = U_Nota_Entrada_Impostos::CalculaDiferencialAliquota(
            Variant(d.AliquotaDestino), Variant(d.AliquotaInterestadual));
        d.BasePacote = U_Nota_Entrada_Impostos::CalculaBaseDIFAL(forma, d.BaseICMS, diferencial, d.AliquotaInterestadual,
                                                                 d.AliquotaDestino, 0, 0);
        // Must follow the base, which is its last argument.
        d.ValorPacote = U_Nota_Entrada_Impostos::CalculaValorDIFAL(forma, d.BaseICMS, diferencial,
                                                                   d.AliquotaInterestadual, d.AliquotaDestino,
                                                                   d.BasePacote);
    }
    const invoice_tax::ResultadoDifalPartilha r = invoice_tax::CalculaDifalPartilha(d);
    // The percentages are stored before the check for missing goods, so they are filled in even
    // when no amount can be calculated.
    Campo("DIFAL_PERCENTUAL_PARTILHA").SetAsFloat(r.PercentualPartilha);
    Campo("DIFAL_PERCENTUAL_POBREZA").SetAsFloat(r.PercentualPobreza);
    // Without goods the amounts already on the tab are left as they were.
    if (r.SemMercadoria)
        return;
    Campo("DIFAL_BASE_ICMS_DESTINO").SetAsFloat(r.BaseDestino);
    Campo("DIFAL_VALOR_ICMS_INICIO").SetAsFloat(r.ValorInicio);
    Campo("DIFAL_VALOR_ICMS_DESTINO").SetAsFloat(r.ValorDestino);
    Campo("DIFAL_VALOR_COMBATE_POBREZA").SetAsFloat(r.ValorCombatePobreza);
    // The warning concerns the destination rate alone. A destination rate of 0 with nothing
    // calculated shows it; a destination of 18 with an interstate rate of 0 does not. The result
    // fields have already been written by then.
    if (!r.Calculado && d.AliquotaDestino <= 0) {
        MessageDlg(kAliquotaUFTerminoNaoInformada, MsgDlgType::Warning, mbOK);
        if (edtDifaAliquotaUFDestino->CanFocus())
            edtDifaAliquotaUFDestino->SetFocus();
    }
}

// Tells whether the supplier has an injunction excluding ICMS from the PIS/COFINS base. Callers
// test for exactly 1, and a lookup that returns nothing counts as 0.
int TF_Nota_Entrada_Detalhe_Item_Novo::PossuiLiminarExclusaoICMS(const Variant& Fornecedor)
{
    const Variant liminar = U_TALVO::RetornaCampo("TALVO_MAT.FORNECEDOR", "NVL(LIMINAR_EXCLUIR_ICMS_BASE_PIS,0)",
                                                  "CODIGO_FORNECEDOR", "", Fornecedor);
    return liminar.IsNull() ? 0 : liminar.AsInteger();
}

// Replaces the PIS and COFINS bases with ones that take ICMS and the poverty fund into account, as
// far as the deduction flags allow. For a supplier without the injunction both bases stay
// untouched.
void TF_Nota_Entrada_Detalhe_Item_Novo::DeduzICMSBasePisCofins(double ValorMercadoria, double Despesas,
                                                                double Desconto, double Frete)
{
    const auto& nota = *Cabecalho_.MainTable;
    if (PossuiLiminarExclusaoICMS(nota.FieldByName("CODIGO_FORNECEDOR").AsVariant()) != 1)
        return;
    invoice_tax::DeducaoPisCofins flags;
    // An item with its own exception uses its own four flags, and the company's settings are then
    // not consulted at all.
    if (Campo("POSSUI_EXCECAO_BASE_PIS_COFINS").AsInteger() == 1) {
        flags = {Campo("DEDUZ_ICMS_BASE_PIS").AsInteger(), Campo("DEDUZ_ICMS_BASE_COFINS").AsInteger(),
                 Campo("DEDUZ_FECP_BASE_PIS").AsInteger(), Campo("DEDUZ_FECP_BASE_COFINS").AsInteger()};
    } else if (const auto empresa = U_TALVO::RetornaRegistro(
                   "TALVO_FIS.EMPRESA",
                   "NVL(DEDUZ_ICMS_PIS,0) ICMS_PIS, NVL(DEDUZ_ICMS_COFINS,0) ICMS_COFINS, "
                   "NVL(DEDUZ_FECP_BASE_PIS,0) FECP_PIS, NVL(DEDUZ_FECP_BASE_COFINS,0) FECP_COFINS",
                   "CODIGO_EMPRESA", "", nota.FieldByName("CODIGO_EMPRESA").AsVariant())) {
        // The values fill the structure by position: ICMS for PIS, ICMS for COFINS, fund for PIS,
        // fund for COFINS. Swapping two would deduct from the wrong base without a compile error.
        // With no company record the flags keep their defaults.
        flags = {empresa->ParamByName("ICMS_PIS").AsInteger(), empresa->ParamByName("ICMS_COFINS").AsInteger(),
                 empresa->ParamByName("FECP_PIS").AsInteger(), empresa->ParamByName("FECP_COFINS").AsInteger()};
    }
    // The deduction uses the highlighted ICMS and the poverty fund amount as they stand in the
    // record, so both must be current before this runs.
    const invoice_tax::BasesPisCofins bases = invoice_tax::DeduzICMSBasePisCofins(
        ValorMercadoria, Despesas, Desconto, Frete, Campo("VALOR_ICMS_DESTACADO_NFE").AsFloat(),
        Campo("DIFAL_VALOR_COMBATE_POBREZA").AsFloat(), flags);
    Campo("BASE_CALCULO_PIS").SetAsFloat(bases.BasePis);
    Campo("BASE_CALCULO_COFINS").SetAsFloat(bases.BaseCofins);
}

// Reruns PIS/COFINS after a change in the poverty fund amount. It is skipped without the
// injunction or without highlighted ICMS.
void TF_Nota_Entrada_Detalhe_Item_Novo::RefrescaPisCofinsLiminar()
{
    if (PossuiLiminarExclusaoICMS(Cabecalho_.MainTable->FieldByName("CODIGO_FORNECEDOR").AsVariant()) != 1 ||
        Campo("VALOR_ICMS_DESTACADO_NFE").AsFloat() <= 0)
        return;
    Atualizacoes a;
    a.atualiza_base_pis_cofins = true;
    // The bases are marked for update regardless, but a PIS or COFINS value that the user has
    // released is left out of the recalculation.
    a.atualiza_valor_pis = !chkLiberadoPIS->Checked();
    a.atualiza_valor_cofins = !chkLiberadoCOFINS->Checked();
    verifica_situacao(Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), Campo("SITUACAO_TRIBUTARIA_IPI").AsString(),
                      Campo("SITUACAO_TRIBUTARIA_PIS").AsString(), a);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::btnCalculoDifalClick(Component*)
{
    if (!EmEdicao())
        return;
    // The shared DIFAL goes first because it writes the poverty fund amount, which the PIS/COFINS
    // deduction reads.
    CalculaDifalPartilha();
    RefrescaPisCofinsLiminar();
}

// Covers a poverty fund amount typed by hand, which the button's calculation would otherwise
// overwrite.
void TF_Nota_Entrada_Detalhe_Item_Novo::edtDifaValorCombatePobrezaExit(Component*)
{
    if (EmEdicao())
        RefrescaPisCofinsLiminar();
}

// A deferred ICMS percentage affects the tax value alone, so just that flag is set, and not when
// the ICMS value is released.
void TF_Nota_Entrada_Detalhe_Item_Novo::edtIcmsDiferidoExit(Component*)
{
    if (!EmEdicao())
        return;
    Atualizacoes a;
    a.atualiza_valor_imposto = !chkLiberadoICMS->Checked();
    verifica_situacao(Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), Campo("SITUACAO_TRIBUTARIA_IPI").AsString(),
                      Campo("SITUACAO_TRIBUTARIA_PIS").AsString(), a);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Edt_ValorIcmsDestacadoNfeExit(Component*)
{
    if (!EmEdicao())
        return;
    Valor_Icms_Destacado_Nfe_New = Campo("VALOR_ICMS_DESTACADO_NFE").AsFloat();
    // Leaving the box unchanged stops here, which keeps PIS/COFINS figures from being recalculated
    // for nothing.
    if (Valor_Icms_Destacado_Nfe_New == Valor_Icms_Destacado_Nfe_Old)
        return;
    Atualizacoes a;
    // The bases are marked without looking at the supplier's injunction, unlike in
    // AtualizaICMSDestacadoPisCofins.
    a.atualiza_base_pis_cofins = true;
    a.atualiza_valor_pis = !chkLiberadoPIS->Checked();
    a.atualiza_valor_cofins = !chkLiberadoCOFINS->Checked();
    verifica_situacao(Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), Campo("SITUACAO_TRIBUTARIA_IPI").AsString(),
                      Campo("SITUACAO_TRIBUTARIA_PIS").AsString(), a);
}

// Carries a new ICMS value over to the highlighted ICMS and then to PIS/COFINS.
void TF_Nota_Entrada_Detalhe_Item_Novo::AtualizaICMSDestacadoPisCofins()
{
    if (!EmEdicao())
        return;
    // For taxation type 1 the highlighted ICMS mirrors the item's ICMS. Other types keep their own
    // figure, which HabilitaICMSDestacado lets the user type.
    if (V_CodigoTipoTributacao == 1)
        Campo("VALOR_ICMS_DESTACADO_NFE").SetAsFloat(Campo("VALOR_ICMS_NFE").AsFloat());
    Atualizacoes a;
    a.atualiza_valor_pis = !chkLiberadoPIS->Checked();
    a.atualiza_valor_cofins = !chkLiberadoCOFINS->Checked();
    // The bases depend on ICMS just for a supplier with the injunction; without it the values are
    // refreshed on the existing bases.
    a.atualiza_base_pis_cofins =
        PossuiLiminarExclusaoICMS(Cabecalho_.MainTable->FieldByName("CODIGO_FORNECEDOR").AsVariant()) == 1;
    verifica_situacao(Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), Campo("SITUACAO_TRIBUTARIA_IPI").AsString(),
                      Campo("SITUACAO_TRIBUTARIA_PIS").AsString(), a);
}

// Shows the DIFAL tab for operation codes starting with 2 or 3, the CFOP groups for entries from
// other states and from abroad. So 2102 shows it and 1102 hides it, unless V_CteDifal is set.
// Testing for an empty code first protects the read of its first character.
void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaAbaDifal()
{
    const std::string cfop = Trim(Campo("CODIGO_NATUREZA_OPERACAO").AsString());
    const bool mostra = (!cfop.empty() && (cfop[0] == '2' || cfop[0] == '3')) || V_CteDifal;
    tbDifal->Enabled = mostra;
    tbDifal->TabVisible = mostra;
}

// Opens the highlighted ICMS box for typing on an open invoice. Type 1 stays closed because its
// amount is copied from the ICMS value, and a negative type is treated as closed too.
void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaICMSDestacado(int TipoTributacao)
{
    const bool habilita = NotaEmEstadoAberto() && TipoTributacao >= 0 && TipoTributacao != 1;
    Edt_ValorIcmsDestacadoNfe->Enabled = habilita;
    Edt_ValorIcmsDestacadoNfe->ReadOnly = !habilita;
    Edt_ValorIcmsDestacadoNfe->Color = habilita ? clWindow : clMenu;
    Edt_ValorIcmsDestacadoNfe->Font.Color = habilita ? clBlack : clWindowText;
}
