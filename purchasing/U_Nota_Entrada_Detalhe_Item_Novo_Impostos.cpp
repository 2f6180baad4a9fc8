/*
 * Recomputes the taxes of an entry note item whenever a situation code, base, rate, value or
 * release box changes. Enter handlers remember the old value; exit handlers compare it, cancel the
 * releases that no longer hold, and describe in an Atualizacoes which amounts may be rewritten.
 * These requests meet in verifica_situacao, which reads the settings of the three situation codes,
 * opens or locks edits, and writes bases before the values derived from them. A ticked release box
 * protects a typed value from this recomputation. The operation code supplies the default credit
 * codes, and the credit boxes feed the unit cost.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/db/Errors.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Impostos.h"
#include "purchasing/invoice_tax.h"
#include "core/C_PesquisaGlobal2.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Money.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <functional>
#include <initializer_list>

using namespace platform::ui;
using platform::db::DatasetState;
using platform::text::Trim;
using platform::text::Variant;
using namespace U_Nota_Entrada_Detalhe_Item_Novo;

namespace {

// A lookup that finds no row gives Null, which counts here as type 0, meaning no taxation of that
// kind.
int Inteiro(const Variant& v)
{
    return v.IsNull() ? 0 : v.AsInteger();
}

// Enabled white, or disabled in the situation routine's colour.
void Habilita(Control* Controle, bool Habilitado)
{
    Controle->Enabled = Habilitado;
    Controle->Color = Habilitado ? clWindow : clInactiveBorder;
}

}

// The central recalculation. The settings are read and the edits opened or locked even outside
// edit mode, whereas field writes need edit mode. The order matters: ICMS settles the shares of
// expenses and discount that the IPI, PIS/COFINS and ISS bases then use, and the exemption comes
// last because it replaces the ICMS value.
void TF_Nota_Entrada_Detalhe_Item_Novo::verifica_situacao(const std::string& situacao_icms,
                                                          const std::string& situacao_ipi,
                                                          const std::string& situacao_pis_cofins,
                                                          const Atualizacoes& Atualiza)
{
    auto& nota = *Cabecalho_.MainTable;
    // A note with SITUACAO "F" is left untouched, edits included, and executaVerificaSituacao lets
    // other code suspend the routine.
    if (!executaVerificaSituacao || nota.FieldByName("SITUACAO").AsString() == "F")
        return;
    const bool editando = EmEdicao();
    const bool flagCategoria = CategoriaTransferenciaOuRegime();
    // For a transfer or special regime category with code "090" the rate in aliq_New is kept; for
    // other untaxed situations this stays 0 and the rate is wiped further down.
    const double aliquotaMantida = flagCategoria && situacao_icms == "090" ? aliq_New : 0;

    // An unknown code yields no record and the four settings fall to 0, the same result the NVLs
    // give for empty columns.
    const auto icms = U_TALVO::RetornaRegistro(
        "TALVO_FIS.SITUACAO_TRIBUTARIA",
        "NVL(CODIGO_TIPO_TRIBUTACAO,0) TIPO, NVL(SUBSTITUICAO_TRIBUTARIA,0) ST, NVL(CODIGO_TIPO_REDUCAO,0) REDUCAO, "
        "NVL(DIFERIMENTO,0) DIFERIMENTO",
        "CODIGO_SITUACAO_TRIBUTARIA", "", Variant(situacao_icms));
    // These settings are kept in members because DefineCreditosPorSituacao decides the credit
    // boxes from them afterwards.
    V_Codigo_TipoTributacao = icms ? icms->ParamByName("TIPO").AsInteger() : 0;
    V_SubstituicaoTributaria = icms ? icms->ParamByName("ST").AsInteger() : 0;
    V_CodigoTipoReducao = icms ? icms->ParamByName("REDUCAO").AsInteger() : 0;
    V_Diferimento = icms ? icms->ParamByName("DIFERIMENTO").AsInteger() : 0;
    V_CodigoSituacaoTributaria = situacao_icms;
    V_TipoIPI = Inteiro(U_TALVO::RetornaCampo("TALVO_FIS.SITUACAO_TRIBUTARIA_IPI", "CODIGO_TIPO_TRIBUTACAO",
                                              "CODIGO_SITUACAO_IPI", "", Variant(situacao_ipi)));
    const auto pis = U_TALVO::RetornaRegistro(
        "TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS",
        "NVL(CODIGO_TIPO_TRIBUTACAO,0) TIPO, NVL(INCIDE_CUSTO_MEDIO,0) INCIDE", "CODIGO_SITUACAO_PIS_COFINS", "",
        Variant(situacao_pis_cofins));
    V_TipoPisCofins = pis ? pis->ParamByName("TIPO").AsInteger() : 0;
    V_IncideCustoMedio = pis ? pis->ParamByName("INCIDE").AsInteger() : 0;

    // Without an operation code there is nothing to look up, and the nature stays Null.
    const Variant natureza = Campo("CODIGO_NATUREZA_OPERACAO").IsNull()
                                 ? Variant::Null()
                                 : U_TALVO::RetornaCampo("TALVO_MAT.NATUREZA_OPERACAO", "TIPO_NATUREZA",
                                                         "CODIGO_NATUREZA_OPERACAO", "",
                                                         Campo("CODIGO_NATUREZA_OPERACAO").AsVariant());
    // The differential edits open for an operation code of nature "FE", which DBEdit18Exit
    // requires for partners in another state, or when V_CteDifal is set.
    const bool difal = (!natureza.IsNull() && natureza.AsString() == "FE") || V_CteDifal;

    // Screen rules.
    if (!vImpostoEntradaAutomatico) {
        // While the entry taxes are automatic, this block and the next leave their edits and
        // fields as they are.
        Habilita(DBEdit45, false);
        for (DBEdit* e : {DBEdit37, Edt_AliquotaEstadoOrigem})
            Habilita(e, difal);
    }
    Habilita(DBEditBASEDIFERENCIAL, difal);
    CKLIBERABASEDIF->Enabled = difal;
    if (!vImpostoEntradaAutomatico) {
        // For a type other than 1 the reduction is closed and zeroed, and the rate becomes 0 or
        // the kept one. A rate of 18 on an ordinary item thus turns into 0, while a "090" transfer
        // keeps aliq_New.
        if (V_Codigo_TipoTributacao != 1) {
            Habilita(DBEdit16, false);
            if (editando) {
                Campo("ICMS").SetAsFloat(aliquotaMantida);
                Campo("REDUCAO_ICMS").SetAsFloat(0);
            }
        } else {
            // With type 1 a reduction makes sense just when the situation has a reduction type;
            // otherwise the edit closes and a leftover percentage is zeroed before the ICMS is
            // computed.
            Habilita(DBEdit16, V_CodigoTipoReducao != 0);
            if (V_CodigoTipoReducao == 0 && editando)
                Campo("REDUCAO_ICMS").SetAsFloat(0);
        }
    }
    AplicaRegrasST(V_SubstituicaoTributaria == 1, editando);
    if (editando)
        U_TALVO::HabilitaDiferimento(situacao_icms, *edtIcmsDiferido, V_Diferimento);

    // ICMS amounts.
    double E = 0;
    double D = 0;
    // When CREDITO_CIAP is not 0 the ICMS block is skipped. E and D then stay 0, so the bases
    // below contain no share of the note's expenses or discount.
    if (nota.FieldByName("CREDITO_CIAP").AsInteger() == 0) {
        // These three are local copies that the calculation receives and that are written back
        // afterwards, so outside edit mode it can run without touching the item.
        double aliquota = Campo("ICMS").AsFloat();
        double reducao = Campo("REDUCAO_ICMS").AsFloat();
        double base = Campo("BASE_CALCULO_ICMS").AsFloat();
        U_TALVO::ItemEntradaICMS item;
        // The note's discount counts just while its edit on the header window is enabled;
        // otherwise 0 is passed.
        item.DescontoNota = Cabecalho_.DBEdit8->Enabled ? nota.FieldByName("DESCONTOS").AsFloat() : 0;
        item.ValorMercadoria = Campo("VALOR_MERCADORIA").AsFloat();
        item.TotalProdutosServicos = nota.FieldByName("TOTAL_PRODUTOS").AsFloat() + nota.FieldByName("VALOR_SERVICO").AsFloat();
        item.DespesasNota = nota.FieldByName("DESPESAS_ACESSORIAS").AsFloat();
        item.Frete = Campo("VALOR_FRETE").AsFloat();
        // The IPI enters the ICMS base when the item has DESTACA_IPI_BASE_CALCULO_ICMS set to 1.
        item.ValorIPIBase = Campo("DESTACA_IPI_BASE_CALCULO_ICMS").AsInteger() == 1 ? Campo("VALOR_IPI").AsFloat() : 0;
        // The item's type is its situation's: the one just read, also before it is written back below.
        item.TipoTributacao = V_Codigo_TipoTributacao;
        item.AjustaRateio = 1;
        item.DescontoRateado = Campo("DESCONTO_NOTA").AsFloat();
        item.DespesasRateadas = Campo("DESPESAS_ACESSORIAS").AsFloat();
        item.ValorICMS = Campo("VALOR_ICMS_NFE").AsFloat();
        // The caller decides whether the base may be recomputed; a released base arrives here with
        // the flag off.
        item.RecalculaBase = Atualiza.atualiza_base ? 1 : 0;
        item.CalculaValor = 1;
        item.SequencialNotaEntrada = nota.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
        item.SequencialItemEntrada = Campo("SEQUENCIAL_ITEM_ENTRADA").AsFloat();
        item.NaoConsideraDesconto = Campo("NAO_CONSIDERA_DESCONTO").AsInteger() == 1 ? 1 : 0;
        item.TransferenciaOuRegimeEspecial = flagCategoria && situacao_icms == "090" ? 1 : 0;
        item.PercentualDiferimento = Campo("ICMS_DIFERIDO").AsFloat();
        item.DescontoItem = Campo("VALOR_DESCONTO_ITEM").AsFloat();
        item.ModalidadeBase = Campo("MODALIDADE_ICMS").AsInteger();
        const platform::db::Field& pauta = Campo("VALOR_UNITARIO_PAUTA");
        // A Null list value is passed as nullopt, which keeps "no value given" distinct from a
        // value of 0.
        item.ValorPauta =
            invoice_tax::ValorPauta(pauta.IsNull() ? std::nullopt : std::optional<double>(pauta.AsFloat()),
                                    Campo("QUANTIDADE_CONVERSAO").AsFloat());
        U_TALVO::CalculaICMSItemEntrada(aliquota, reducao, base, item);
        if (editando) {
            Campo("ICMS").SetAsFloat(aliquota);
            Campo("REDUCAO_ICMS").SetAsFloat(reducao);
            // The computed base replaces the current one except on import and complement notes,
            // where it merely fills a 0. A base of 1000 on an import note survives; a base of 0
            // there receives the computed amount.
            if (BuscaBaseICMS() || Campo("BASE_CALCULO_ICMS").AsFloat() == 0)
                Campo("BASE_CALCULO_ICMS").SetAsFloat(base);
            // Without this flag the value already on the item stays, which is how a released and
            // typed ICMS value survives the recalculation.
            if (Atualiza.atualiza_valor_imposto)
                Campo("VALOR_ICMS_NFE").SetAsFloat(item.ValorICMS);
            Campo("DESPESAS_ACESSORIAS").SetAsFloat(item.DespesasRateadas);
            Campo("DESCONTO_NOTA").SetAsFloat(item.DescontoRateado);
            Campo("CODIGO_TIPO_TRIBUTACAO").SetAsFloat(V_Codigo_TipoTributacao);
        }
        RecalculaDifalItem();
        // Read back from the item after the writes above, so while editing E and D are the freshly
        // apportioned shares.
        E = Campo("DESPESAS_ACESSORIAS").AsFloat();
        D = Campo("DESCONTO_NOTA").AsFloat();
    }
    if (!editando)
        return;
    // The IPI and ISS bases use this discount, which is 0 when the item disregards discounts; the
    // PIS/COFINS base uses D itself.
    const double menosD = Campo("NAO_CONSIDERA_DESCONTO").AsInteger() == 1 ? 0 : D;
    const double mercadoria = Campo("VALOR_MERCADORIA").AsFloat();
    const double frete = Campo("VALOR_FRETE").AsFloat();

    // IPI.
    if (V_TipoIPI == 1) {
        // Goods 1000, expenses 50, freight 30 and discount 20 give a base of 1060; at a rate of 10
        // the value is 106. The base is written first because Percentual reads it from the field.
        if (Atualiza.atualiza_base_ipi)
            Campo("BASE_CALCULO_IPI").SetAsFloat(mercadoria + E + frete - menosD);
        if (Atualiza.atualiza_valor_ipi)
            Campo("VALOR_IPI_NFE").SetAsFloat(Percentual("BASE_CALCULO_IPI", "IPI"));
    } else {
        // For other IPI types the rate is wiped whatever the flags say, and the base also takes in
        // VALOR_IPI: with an IPI of 40, the 1060 of the taxed case becomes 1100.
        Campo("IPI").SetAsFloat(0);
        if (Atualiza.atualiza_base_ipi)
            Campo("BASE_CALCULO_IPI").SetAsFloat(mercadoria + E + Campo("VALOR_IPI").AsFloat() + frete - menosD);
        if (Atualiza.atualiza_valor_ipi)
            Campo("VALOR_IPI_NFE").SetAsFloat(0);
    }
    // PIS/COFINS: a recomputed base always deducts the discount share.
    if (Atualiza.atualiza_base_pis_cofins && nota.FieldByName("CATEGORIA_NOTA_COMPLEMENTO").AsInteger() == 0)
        for (const char* base : {"BASE_CALCULO_PIS", "BASE_CALCULO_COFINS"})
            Campo(base).SetAsFloat(mercadoria + E - D + frete);
    // With highlighted ICMS on the item the PIS/COFINS bases are adjusted here, after the plain
    // bases and before the values computed from them.
    if (Campo("VALOR_ICMS_DESTACADO_NFE").AsFloat() > 0)
        DeduzICMSBasePisCofins(mercadoria, E, D, frete);
    // Types 1 and 3 carry amounts. Other types lose both rates and both values regardless of the
    // flags, because an untaxed situation must not keep a released value.
    if (V_TipoPisCofins == 1 || V_TipoPisCofins == 3) {
        if (Atualiza.atualiza_valor_pis)
            Campo("VALOR_PIS_NFE")
                .SetAsFloat(Percentual("BASE_CALCULO_PIS", "ALIQUOTA_PERCENTUAL_PIS"));
        if (Atualiza.atualiza_valor_cofins) {
            // Without highlighted ICMS both contributions share one base, so the COFINS base is
            // copied from the PIS base before its value is computed.
            if (Campo("VALOR_ICMS_DESTACADO_NFE").AsFloat() == 0)
                Campo("BASE_CALCULO_COFINS").SetAsFloat(Campo("BASE_CALCULO_PIS").AsFloat());
            Campo("VALOR_COFINS_NFE")
                .SetAsFloat(Percentual("BASE_CALCULO_COFINS", "ALIQUOTA_PERCENTUAL_COFINS"));
        }
    } else {
        for (const char* zero : {"ALIQUOTA_PERCENTUAL_PIS", "VALOR_PIS_NFE", "ALIQUOTA_PERCENTUAL_COFINS", "VALOR_COFINS_NFE"})
            Campo(zero).SetAsFloat(0);
    }
    // ISS.
    if (Atualiza.atualiza_base_iss)
        Campo("BASE_CALCULO_ISS").SetAsFloat(mercadoria + E - menosD);
    // Uses the base field, which the step above may just have rewritten: 500 at a rate of 5 gives
    // 25.
    if (Atualiza.atualiza_valor_iss)
        Campo("VALOR_ISS").SetAsFloat(Percentual("BASE_CALCULO_ISS", "ALIQUOTA_ISS"));

    // The credit boxes are reset when one of the three codes differs from the one last remembered.
    // Repeating the call with the same codes therefore leaves credits ticked by hand alone.
    if (situacao_icms != sit_trib_Old || situacao_pis_cofins != sit_trib_pis_cofins_old || situacao_ipi != sitTribIPIOld) {
        sit_trib_New = situacao_icms;
        DefineCreditosPorSituacao();
    }
    // Old and new are set to the codes just processed, so the next call compares against them.
    // Callers that still need to know whether the code changed must have stored the answer
    // beforehand.
    sit_trib_Old = sit_trib_New = situacao_icms;
    sitTribIPIOld = sitTribIPINew = situacao_ipi;
    sit_trib_pis_cofins_old = sit_trib_pis_cofins_new = situacao_pis_cofins;

    // Exemption under a special regime.
    if (Atualiza.atualiza_valor_desoneracao && !Q_Categoria.IsEmpty() &&
        Q_Categoria.FieldByName("POSSUI_REGIME_ESPECIAL").AsInteger() == 1 && EmEdicao()) {
        // Cleared first, so that an item without an exemption rate does not show the amounts of an
        // earlier calculation.
        V_Valor_ICMS = 0;
        V_Valor_Desonerado = 0;
        if (Campo("ALIQUOTA_DESONERACAO").AsFloat() > 0) {
            const invoice_tax::ICMSDesonerado d = invoice_tax::CalculaICMSDesonerado(
                Campo("BASE_CALCULO_ICMS").AsFloat(), Campo("ICMS").AsFloat(), Campo("ALIQUOTA_DESONERACAO").AsFloat());
            V_Valor_ICMS = d.ValorICMS;
            V_Valor_Desonerado = d.ValorDesonerado;
            // The ICMS value computed above is replaced by the one that takes the exemption into
            // account.
            Campo("VALOR_ICMS_NFE").SetAsFloat(V_Valor_ICMS);
            // Without an exemption rate, a leftover exemption value on the item is zeroed.
            Campo("VALOR_DESONERACAO").SetAsFloat(V_Valor_Desonerado);
        } else if (Campo("VALOR_DESONERACAO").AsFloat() > 0) {
            Campo("VALOR_DESONERACAO").SetAsFloat(0);
        }
    }
}

// The rate field's percent of the base field, as the exact decimal product.
double TF_Nota_Entrada_Detalhe_Item_Novo::Percentual(const char* Base, const char* Aliquota)
{
    // Both numbers come from the item record and not from variables of the caller, so a new base
    // or rate must be in its field before this is called. A base of 1060 and a rate of 10 give
    // 106.
    return platform::text::PercentOf(Campo(Base).AsFloat(), Campo(Aliquota).AsFloat());
}

// Tax substitution opens the ST with credit and clears the retained one; without it the retained format decides
// which retained edits open.
void TF_Nota_Entrada_Detalhe_Item_Novo::AplicaRegrasST(bool Substituicao, bool Editando)
{
    // The two group boxes exclude each other: the one with credit opens under substitution, the
    // other without it.
    Habilita(GroupBoxComCredito, Substituicao);
    Habilita(GroupBoxSemCredito, !Substituicao);
    for (DBEdit* e : {DBEditBaseST, DBEditValorST})
        Habilita(e, Substituicao);
    // Under automatic entry taxes the rate and the reduction keep their present state.
    if (!vImpostoEntradaAutomatico)
        for (DBEdit* e : {DBEditAliquotaST, DBEditReducaoST})
            Habilita(e, Substituicao);
    Habilita(DBLCBFormatoICMSST, !Substituicao);
    Habilita(DBEditValorSTRetido, !Substituicao);
    const std::string formato = Campo("FORMATO_ICMS_ST_RETIDO").AsString();
    // Formats "1" and "2" open the retained base, rate and reduction. The format counts only
    // without substitution, even if an old one is still stored.
    const bool retido = !Substituicao && (formato == "1" || formato == "2");
    for (DBEdit* e : {DBEditBaseSTRetido, DBEditAliquotaSTRetido, DBEditReducaoSTRetido})
        Habilita(e, retido);
    // Closes the retained value again for other formats: with an empty format the format box stays
    // open while the four retained edits are locked.
    if (!Substituicao && !retido)
        Habilita(DBEditValorSTRetido, false);
    if (!Editando)
        return;
    // Under substitution the retained format is removed, so the next pass cannot take it for a
    // valid retention.
    if (Substituicao) {
        Campo("FORMATO_ICMS_ST_RETIDO").Clear();
        for (const char* c : {"BASE_CALCULO_ICMS_ST_RETIDO", "ALIQUOTA_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO"})
            Campo(c).SetAsFloat(0);
        return;
    }
    for (const char* c : {"BASE_CALCULO_ICMS_ST", "ALIQUOTA_ICMS_ST", "ALIQUOTA_REDUCAO_ICMS_ST"})
        Campo(c).SetAsFloat(0);
    // With format "1" or "2", VALOR_ICMS_ST receives a copy of the retained value when that edit
    // is left. Once the retained value is 0, the copy has to go as well.
    if (retido && Campo("VALOR_ICMS_ST_RETIDO").AsFloat() == 0)
        Campo("VALOR_ICMS_ST").SetAsFloat(0);
}

// Copies the retained tax into the item's ST value for formats "1" and "2", then refreshes the
// total and afterwards the unit value, so both see the copied amount.
void TF_Nota_Entrada_Detalhe_Item_Novo::DbEdtValorSAproveitamentoICMSSTExit(Component*)
{
    if (!EmEdicao())
        return;
    const std::string formato = Campo("FORMATO_ICMS_ST_RETIDO").AsString();
    if (formato == "1" || formato == "2")
        Campo("VALOR_ICMS_ST").SetAsFloat(Campo("VALOR_ICMS_ST_RETIDO").AsFloat());
    Valor_Total();
    Valor_Unitario();
}

// A new format changes which retained edits are open, so the situation rules run first; the exit
// handler then carries the retained value over and refreshes the totals.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBLCBFormatoICMSSTCloseUp(Component*)
{
    if (!EmEdicao())
        return;
    verifica_situacao(Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), Campo("SITUACAO_TRIBUTARIA_IPI").AsString(),
                      Campo("SITUACAO_TRIBUTARIA_PIS").AsString(), {});
    DbEdtValorSAproveitamentoICMSSTExit(DBEditValorSTRetido);
}

// Sets the credit boxes from the situation settings and the category. It depends on the V_ members
// that verifica_situacao has just loaded, so calling it earlier would use the settings of the
// previous codes.
void TF_Nota_Entrada_Detalhe_Item_Novo::DefineCreditosPorSituacao()
{
    if (!vImpostoEntradaAutomatico && EmEdicao()) {
        // PIS and COFINS share one condition: type 1 that also counts in the average cost. Type 3
        // has its value computed but gives no credit here.
        const bool pisCofins = V_TipoPisCofins == 1 && V_IncideCustoMedio == 1;
        const struct {
            const char* campo;
            bool credita;
        } creditos[] = {
            {"CREDITA_ICMS", V_Categoria_CreditaICMS == 1 && V_Codigo_TipoTributacao == 1},
            {"CREDITA_ICMS_ST", V_SubstituicaoTributaria == 1},
            {"CREDITA_IPI", V_Categoria_CreditaIPI == 1 && V_TipoIPI == 1},
            {"CREDITA_PIS", pisCofins},
            {"CREDITA_COFINS", pisCofins},
        };
        for (const auto& c : creditos)
            Campo(c.campo).SetAsFloat(c.credita ? 1 : 0);
        // The credited taxes affect the unit value, so it is recomputed after the five boxes are
        // written.
        Valor_Unitario();
    }
    // Runs also when the boxes were skipped, so the ICMS code counts as processed either way.
    sit_trib_Old = sit_trib_New;
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::Liberado(const char* Liberacao)
{
    return Campo(Liberacao).AsInteger() == 1;
}

// Decides what a refused code leads to. In a country with IVA the answer is false and the exit
// goes on; elsewhere the edit gets the focus and true tells the caller to stop before it
// recalculates.
bool TF_Nota_Entrada_Detalhe_Item_Novo::SituacaoRecusada(TabSheet* Aba, DBEdit* Edit)
{
    if (PaisIva())
        return false;
    // The tab page comes forward first, since an edit on a hidden page cannot take the focus.
    PageControl4->SetActivePage(Aba);
    if (Edit->CanFocus())
        Edit->SetFocus();
    return true;
}

// Handles leaving the ICMS situation: cancel the release, validate, describe, recalculate, then
// adjust what depends on the result. An unchanged code still goes through the recalculation but
// skips the steps reserved for a change.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit20Exit(Component*)
{
    if (!EmEdicao())
        return;
    // An emptied code removes its description and ends here, without validation or recalculation.
    if (Trim(DBEdit20->Text()).empty()) {
        Campo("DESCRICAO_SITUACAO_TRIBUTARIA").Clear();
        return;
    }
    const std::string cst = Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString();
    sit_trib_New = cst;
    // Kept in a local because verifica_situacao moves sit_trib_Old to the new code, after which
    // the comparison would say that nothing changed.
    const bool mudou = cst != sit_trib_Old;
    // A value released under the old code does not carry over to a new one. This comes before the
    // validation, which also receives the release box.
    if (mudou)
        CancelaLiberacao(chkLiberadoICMS);
    // Without a category row both flags count as 0, the case of an ordinary note.
    const int regime = Q_Categoria.IsEmpty() ? 0 : Q_Categoria.FieldByName("POSSUI_REGIME_ESPECIAL").AsInteger();
    const int transferencia = Q_Categoria.IsEmpty() ? 0 : Q_Categoria.FieldByName("NOTA_TRANSFERENCIA_ICMS").AsInteger();
    if (CategoriaTransferenciaOuRegime() && cst == "090") {
        // The rate and base of an untaxed transfer are the clerk's to type.
        if (!vImpostoEntradaAutomatico) {
            vHabilitaCheck = true;
            for (Control* c : std::initializer_list<Control*>{DBEdit4, DBEdit43})
                Habilita(c, true);
        }
    } else if (!U_Nota_Entrada_Impostos::ValidaSituacaoTributariaICMS(
                   cst, false, DBEdit4, transferencia, DBEdit44, chkLiberadoICMS,
                   Cabecalho_.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsString(), regime)) {
        vHabilitaCheck = false;
        // A refusal leaves before the description and the amounts are touched; where IVA applies,
        // the code is processed anyway.
        if (SituacaoRecusada(TabICMS, DBEdit20))
            return;
    }
    HabilitaCamposDesoneracao(Edt_AliquotaDesoneracao, Edt_ValorDesoneracao, chkLiberadaValorDesoneracao, regime);
    const auto situacao = U_TALVO::RetornaRegistro("TALVO_FIS.SITUACAO_TRIBUTARIA",
                                                   "DESCRICAO, NVL(CODIGO_TIPO_TRIBUTACAO,0) TIPO",
                                                   "CODIGO_SITUACAO_TRIBUTARIA", "", Variant(cst));
    Campo("DESCRICAO_SITUACAO_TRIBUTARIA").SetValue(situacao ? situacao->ParamByName("DESCRICAO").Value() : Variant());
    // Two similar members hold this type: V_CodigoTipoTributacao is set here and used for the
    // highlighted ICMS below, while V_Codigo_TipoTributacao is set by verifica_situacao.
    V_CodigoTipoTributacao = situacao ? situacao->ParamByName("TIPO").AsInteger() : 0;
    ObservacaoLivrosPorSituacao(mudou, !vHabilitaCheck);
    // The highlighted ICMS belonged to the old code. It is zeroed before the recalculation, which
    // would otherwise still adjust the PIS/COFINS bases by it.
    if (mudou)
        Campo("VALOR_ICMS_DESTACADO_NFE").SetAsFloat(0);
    Atualizacoes a;
    // A released ICMS value is the clerk's and is not recomputed.
    a.atualiza_valor_imposto = !Liberado("LIBERADO_VALOR_ICMS_NFE1");
    verifica_situacao(cst, Campo("SITUACAO_TRIBUTARIA_IPI").AsString(), Campo("SITUACAO_TRIBUTARIA_PIS").AsString(), a);
    Valor_Unitario();
    CalculaDifalItem();
    HabilitaICMSDestacado(V_CodigoTipoTributacao);
    if (!mudou)
        return;
    // For such a supplier the PIS/COFINS bases depend on the ICMS, so a second pass recomputes
    // them once the first has settled the ICMS for the new code. Released PIS and COFINS values
    // stay as typed.
    if (PossuiLiminarExclusaoICMS(Cabecalho_.MainTable->FieldByName("CODIGO_FORNECEDOR").AsVariant()) == 1) {
        Atualizacoes liminar;
        liminar.atualiza_base_pis_cofins = true;
        liminar.atualiza_valor_pis = !Liberado("LIBERADO_VALOR_PIS_NFE1");
        liminar.atualiza_valor_cofins = !Liberado("LIBERADO_VALOR_COFINS_NFE1");
        verifica_situacao(cst, Campo("SITUACAO_TRIBUTARIA_IPI").AsString(), Campo("SITUACAO_TRIBUTARIA_PIS").AsString(),
                          liminar);
    }
    CalculaDesoneracaoICMS();
}

// Same path as the ICMS exit for the IPI code. The new code is noted before the test for empty
// text, so sitTribIPINew also reflects an emptied edit.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit38Exit(Component*)
{
    if (!EmEdicao())
        return;
    const std::string cst = Campo("SITUACAO_TRIBUTARIA_IPI").AsString();
    sitTribIPINew = cst;
    if (Trim(DBEdit38->Text()).empty()) {
        Campo("DESCRICAO_SITUACAO_IPI").Clear();
        return;
    }
    const bool mudou = cst != sitTribIPIOld;
    if (mudou)
        CancelaLiberacao(chkLiberadoIPI);
    // The second test runs just when the code was refused, and ends the exit unless the country
    // uses IVA.
    if (!U_Nota_Entrada_Impostos::ValidaSituacaoTributariaIPI(cst, false, DBEdit5, DBEdit48, chkLiberadoIPI) &&
        SituacaoRecusada(TabIPI, DBEdit38))
        return;
    Campo("DESCRICAO_SITUACAO_IPI")
        .SetValue(U_TALVO::RetornaCampo("TALVO_FIS.SITUACAO_TRIBUTARIA_IPI", "DESCRICAO", "CODIGO_SITUACAO_IPI", "",
                                        Variant(cst)));
    Atualizacoes a;
    // Leaving the edit without a change keeps the base, while the value is recomputed from it
    // unless it is released.
    a.atualiza_base_ipi = mudou;
    a.atualiza_valor_ipi = !Liberado("LIBERADO_VALOR_IPI_NFE1");
    verifica_situacao(Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), cst, Campo("SITUACAO_TRIBUTARIA_PIS").AsString(), a);
}

// One situation code governs both PIS and COFINS, so a change cancels both releases and both
// values are recalculated.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit51Exit(Component*)
{
    if (!EmEdicao())
        return;
    if (Trim(DBEdit51->Text()).empty()) {
        Campo("DESCRICAO_SITUACAO_PIS_COFINS").Clear();
        return;
    }
    const std::string cst = Campo("SITUACAO_TRIBUTARIA_PIS").AsString();
    sit_trib_pis_cofins_new = cst;
    const bool mudou = cst != sit_trib_pis_cofins_old;
    if (mudou)
        for (DBCheckBox* c : {chkLiberadoPIS, chkLiberadoCOFINS})
            CancelaLiberacao(c);
    if (!U_Nota_Entrada_Impostos::ValidaSituacaoTributariaPisCofins(cst, false, DBEdit53, DBEdit56, DBEdit54, DBEdit57,
                                                                    chkLiberadoPIS, chkLiberadoCOFINS) &&
        SituacaoRecusada(TabPisCofins, DBEdit51))
        return;
    // The COFINS code follows the PIS code here, which keeps the two fields equal for code that
    // reads either of them.
    Campo("SITUACAO_TRIBUTARIA_COFINS").SetAsString(cst);
    Campo("DESCRICAO_SITUACAO_PIS_COFINS")
        .SetValue(U_TALVO::RetornaCampo("TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS", "DESCRICAO",
                                        "CODIGO_SITUACAO_PIS_COFINS", "OPERACAO = 'E'", Variant(cst)));
    // Must precede verifica_situacao: it writes the default rates of a new code, from which the
    // values are then computed.
    PadroesSituacaoPisCofins(cst, mudou);
    Atualizacoes a;
    a.atualiza_base_pis_cofins = mudou;
    a.atualiza_valor_pis = !Liberado("LIBERADO_VALOR_PIS_NFE1");
    a.atualiza_valor_cofins = !Liberado("LIBERADO_VALOR_COFINS_NFE1");
    verifica_situacao(Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), Campo("SITUACAO_TRIBUTARIA_IPI").AsString(), cst,
                      a);
}

// Validates the operation code, fills its credit defaults and description, and refreshes the unit
// value. A refusal leaves through recusa, which returns the focus and aborts.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit18Exit(Component*)
{
    if (!EmEdicao())
        return;
    // The DIFAL tab follows the CFOP whatever the exit ends in.
    struct AbaDifal {
        // A reference to the window, whose destructor updates the tab on normal returns and also
        // while the exception of a refusal unwinds the method.
        TF_Nota_Entrada_Detalhe_Item_Novo& janela;
        ~AbaDifal() { janela.HabilitaAbaDifal(); }
    } abaDifal{*this};
    // Does not return to its caller. The code below relies on that, for example by using natureza
    // without a second test. An empty text refuses silently, for cases where no message is wanted
    // from here.
    const auto recusa = [this](const std::string& Mensagem) {
        if (!Mensagem.empty())
            MessageDlg(Mensagem, MsgDlgType::Warning, mbOK);
        if (DBEdit18->CanFocus())
            DBEdit18->SetFocus();
        platform::db::Abort();
    };
    CFOP_new = Campo("CODIGO_NATUREZA_OPERACAO").AsFloat();
    if (Trim(DBEdit18->Text()).empty()) {
        Campo("CODIGO_NATUREZA_OPERACAO").Clear();
        recusa("");
    }
    const auto& nota = *Cabecalho_.MainTable;
    const bool iva = PaisIva();
    // Where IVA applies, the validity test, the credit defaults and the comparison of states are
    // all skipped; the code must still exist in the table.
    if (!iva) {
        if (!U_Nota_Entrada_Impostos::ValidaCFOPEntrada(CFOP_new))
            recusa("");
        DefaultsCreditoCFOP(recusa);
    }
    const auto natureza = U_TALVO::RetornaRegistro("TALVO_MAT.NATUREZA_OPERACAO", "TIPO_NATUREZA, NOME",
                                                   "CODIGO_NATUREZA_OPERACAO", "", Variant(CFOP_new));
    if (!natureza)
        recusa(kCfopInexistente);
    // Freight notes skip the comparison of states, and their description is not written here
    // either.
    if (nota.FieldByName("EH_FRETE").AsInteger() == 0) {
        if (!iva) {
            const std::string tipo = natureza->ParamByName("TIPO_NATUREZA").AsString();
            const std::string parceiro = nota.FieldByName("UF_CLIENTE_FORNECEDOR").AsString();
            // The partner's state decides the nature required: the company's own state needs "DE",
            // "EX" needs "EI", and another state needs "FE". With the company in SP, a supplier in
            // MG needs an "FE" code and one in SP a "DE" code.
            if (parceiro == nota.FieldByName("UF_EMPRESA").AsString()) {
                if (tipo != "DE")
                    recusa(kCfopNaoDentroEstado);
            } else if (parceiro == "EX") {
                if (tipo != "EI")
                    recusa(kCfopNaoExportacaoImportacao);
            } else if (tipo != "FE") {
                recusa(kCfopNaoForaEstado);
            }
        }
        Campo("DESCRICAO_NATUREZA_OPERACAO").SetValue(natureza->ParamByName("NOME").Value());
    }
    // Reached just when the code was accepted, because a refusal has already left the method.
    Valor_Unitario();
}

// The CFOP's first credit base and type: written when the CFOP changed or the item has none; a CFOP without
// them empties the four credit fields and refuses the exit.
void TF_Nota_Entrada_Detalhe_Item_Novo::DefaultsCreditoCFOP(const std::function<void(const std::string&)>& Recusa)
{
    // Reopened for the code just typed. The :CFOP parameter stands twice in the query and is given
    // its value once.
    Q_BaseCreditoCFOP.Close();
    Q_BaseCreditoCFOP.ParamByName("CFOP").SetValue(Variant(CFOP_new));
    Q_BaseCreditoCFOP.Open();
    // The query returns a row even if just one of the two codes exists, so each is tested for
    // Null; a missing one counts as no defaults.
    if (Q_BaseCreditoCFOP.IsEmpty() || Q_BaseCreditoCFOP.FieldByName("CODIGO_BASE_CREDITO").IsNull() ||
        Q_BaseCreditoCFOP.FieldByName("CODIGO_TIPO_CREDITO").IsNull()) {
        for (const char* c : {"CODIGO_BASE_CREDITO", "DESCRICAO_BASE_CREDITO", "CODIGO_TIPO_CREDITO",
                              "DESCRICAO_TIPO_CREDITO"})
            Campo(c).Clear();
        // The format "0" prints the code without decimals, so 1102 appears as 1102. Recusa aborts,
        // and the defaults below are not reached.
        Recusa(std::string(kCfopSemCredito) + platform::text::FormatFloat("0", CFOP_new) + "! Por favor, verifique!");
    }
    // Cfop_Old was remembered by DBEdit18Enter when the edit got the focus.
    const bool mudou = Cfop_Old != CFOP_new;
    // The field names are put together from the word in the list: "BASE" gives CODIGO_BASE_CREDITO
    // and DESCRICAO_BASE_CREDITO. The query uses the same names as the item.
    for (const char* tipo : {"BASE", "TIPO"}) {
        const std::string codigo = std::string("CODIGO_") + tipo + "_CREDITO";
        // With the same operation code, a credit code chosen by the clerk is kept and just an
        // empty one is filled. The description is written with its code so the pair stays matched.
        if (mudou || Campo(codigo.c_str()).IsNull()) {
            Campo(codigo.c_str()).SetValue(Q_BaseCreditoCFOP.FieldByName(codigo).AsVariant());
            const std::string descricao = std::string("DESCRICAO_") + tipo + "_CREDITO";
            Campo(descricao.c_str()).SetValue(Q_BaseCreditoCFOP.FieldByName(descricao).AsVariant());
        }
    }
}

// Creates the credit edits and wires the credit boxes and the operation code. The PIS/COFINS tab,
// GroupBox1, DBEdit18 and the five boxes must exist before it runs.
void TF_Nota_Entrada_Detalhe_Item_Novo::CriaCreditos()
{
    DBEdit49 = Edita(TabPisCofins, "DBEdit49", "CODIGO_BASE_CREDITO", "Base de Crédito", 200, 4, 50);
    b_base_credito = Pesquisa(TabPisCofins, "b_base_credito", 252, 4);
    DBTextBaseCredito = Texto(TabPisCofins, "DBTextBaseCredito", "DESCRICAO_BASE_CREDITO", 200, 42, 200);
    DBEdit50 = Edita(TabPisCofins, "DBEdit50", "CODIGO_TIPO_CREDITO", "Tipo de Crédito", 410, 4, 50);
    b_tipo_credito = Pesquisa(TabPisCofins, "b_tipo_credito", 462, 4);
    DBTextTipoCredito = Texto(TabPisCofins, "DBTextTipoCredito", "DESCRICAO_TIPO_CREDITO", 410, 42, 200);
    DBEdit49->OnExit = [this](Component* s) { DBEdit49Exit(s); };
    DBEdit50->OnExit = [this](Component* s) { DBEdit50Exit(s); };
    b_base_credito->OnClick = [this](Component* s) { b_base_creditoClick(s); };
    b_tipo_credito->OnClick = [this](Component* s) { b_tipo_creditoClick(s); };
    DBEdit49->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { DBEdit49KeyDown(s, Key, Shift); };
    DBEdit50->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { DBEdit50KeyDown(s, Key, Shift); };
    DBEdit18->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { DBEdit18KeyDown(s, Key, Shift); };
    b_cfop = Pesquisa(GroupBox1, "b_cfop", 70, 14);
    b_cfop->OnClick = [this](Component* s) { b_cfopClick(s); };
    cbIcms->OnClick = [this](Component* s) { cbIcmsClick(s); };
    cbIpi->OnClick = [this](Component* s) { cbIpiClick(s); };
    cbPis->OnClick = [this](Component* s) { cbPisClick(s); };
    cbCofins->OnClick = [this](Component* s) { cbCofinsClick(s); };
    CBICMSST->OnClick = [this](Component* s) { CBICMSSTClick(s); };
    DBEdit18->OnEnter = [this](Component* s) { DBEdit18Enter(s); };
    // Each subquery takes the lowest linked code, and MIN without GROUP BY yields one row even
    // when nothing matches. The CROSS JOIN therefore gives a single row, which the WHERE drops
    // when both codes are Null.
    Q_BaseCreditoCFOP.SQL().AddStrings(
        {"SELECT B.CODIGO_BASE_CREDITO, BC.DESCRICAO DESCRICAO_BASE_CREDITO, T.CODIGO_TIPO_CREDITO,",
         "       TC.DESCRICAO DESCRICAO_TIPO_CREDITO",
         "  FROM (SELECT MIN(CODIGO_BASE_CREDITO) CODIGO_BASE_CREDITO FROM TALVO_FIS.BASE_CREDITO_CFOP",
         "         WHERE CODIGO_NATUREZA_OPERACAO = :CFOP) B",
         "  CROSS JOIN (SELECT MIN(CODIGO_TIPO_CREDITO) CODIGO_TIPO_CREDITO FROM TALVO_FIS.TIPO_CREDITO_CFOP",
         "         WHERE CODIGO_NATUREZA_OPERACAO = :CFOP) T",
         "  LEFT JOIN TALVO_FIS.BASE_CREDITO_PIS_COFINS BC ON BC.CODIGO_CREDITO = B.CODIGO_BASE_CREDITO",
         "  LEFT JOIN TALVO_FIS.TIPO_CREDITO_PIS_COFINS TC ON TC.CODIGO_CREDITO = T.CODIGO_TIPO_CREDITO",
         " WHERE B.CODIGO_BASE_CREDITO IS NOT NULL OR T.CODIGO_TIPO_CREDITO IS NOT NULL"});
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CreditoClick(Component* Sender)
{
    if (!EmEdicao())
        return;
    // The handler is shared by the five credit boxes, so Sender has to be a DBCheckBox.
    auto* caixa = static_cast<DBCheckBox*>(Sender);
    // The tick is written to the field at once because Valor_Unitario must already see it, rather
    // than the value from before the click.
    caixa->DataLink.Field()->SetAsFloat(caixa->Checked() ? 1 : 0);
    Valor_Unitario();
}

// Checks a credit code against the operation code of the item. Base chooses between the base and
// the type of credit, both for the validation and for the text it is given.
void TF_Nota_Entrada_Detalhe_Item_Novo::CreditoExit(DBEdit* Edit, const char* Descricao, bool Base)
{
    if (!EmEdicao())
        return;
    if (Trim(Edit->Text()).empty()) {
        Campo(Descricao).Clear();
        return;
    }
    const double cfop = Campo("CODIGO_NATUREZA_OPERACAO").AsFloat();
    const double codigo = Edit->DataLink.Field()->AsFloat();
    DBText* texto = Base ? DBTextBaseCredito : DBTextTipoCredito;
    const bool permitido = Base ? U_Nota_Entrada_Impostos::ValidaBaseCreditoPisCofinsCFOP(texto, cfop, codigo)
                                : U_Nota_Entrada_Impostos::ValidaTipoCreditoPisCofinsCFOP(texto, cfop, codigo);
    // A code not allowed for this operation code keeps the user in the edit: the focus returns and
    // Abort ends the exit.
    if (!permitido) {
        if (Edit->CanFocus())
            Edit->SetFocus();
        platform::db::Abort();
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit49Exit(Component*)
{
    CreditoExit(DBEdit49, "DESCRICAO_BASE_CREDITO", true);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit50Exit(Component*)
{
    CreditoExit(DBEdit50, "DESCRICAO_TIPO_CREDITO", false);
}

// Searches among the credit codes linked to the item's operation code, so the choice normally
// passes the check that CreditoExit makes afterwards.
void TF_Nota_Entrada_Detalhe_Item_Novo::PesquisaCredito(DBEdit* Edit, const char* Sql)
{
    if (!EmEdicao())
        return;
    if (Edit->CanFocus())
        Edit->SetFocus();
    const Variant codigo = F_PesquisaGlobal2->Open(Sql, {{"CFOP", Campo("CODIGO_NATUREZA_OPERACAO").AsVariant()}}, 1,
                                                   2, 1, pgWordSearch);
    if (codigo.IsNull())
        return;
    Edit->DataLink.Field()->SetValue(codigo);
    // Calls the handler assigned in CriaCreditos, so a chosen code takes the same route as a typed
    // one.
    Edit->OnExit(Edit);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_base_creditoClick(Component*)
{
    PesquisaCredito(DBEdit49, "SELECT C.CODIGO_CREDITO \"Código\", C.DESCRICAO \"Descrição\""
                              " FROM TALVO_FIS.BASE_CREDITO_PIS_COFINS C, TALVO_FIS.BASE_CREDITO_CFOP L"
                              " WHERE L.CODIGO_BASE_CREDITO = C.CODIGO_CREDITO AND L.CODIGO_NATUREZA_OPERACAO = :CFOP"
                              " ORDER BY 1");
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_tipo_creditoClick(Component*)
{
    PesquisaCredito(DBEdit50, "SELECT C.CODIGO_CREDITO \"Código\", C.DESCRICAO \"Descrição\""
                              " FROM TALVO_FIS.TIPO_CREDITO_PIS_COFINS C, TALVO_FIS.TIPO_CREDITO_CFOP L"
                              " WHERE L.CODIGO_TIPO_CREDITO = C.CODIGO_CREDITO AND L.CODIGO_NATUREZA_OPERACAO = :CFOP"
                              " ORDER BY 1");
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_cfopClick(Component*)
{
    if (!EmEdicao())
        return;
    // Focus comes before the choice so that DBEdit18Enter has stored the old code by the time the
    // new one is written; the exit handler compares the two.
    if (DBEdit18->CanFocus())
        DBEdit18->SetFocus();
    const auto& nota = *Cabecalho_.MainTable;
    const std::string parceiro = nota.FieldByName("UF_CLIENTE_FORNECEDOR").AsString();
    // The same mapping that DBEdit18Exit enforces, so the list offers codes of the nature it will
    // accept. For freight notes the query ignores the nature, as the exit does.
    const std::string tipo = parceiro == nota.FieldByName("UF_EMPRESA").AsString() ? "DE" : parceiro == "EX" ? "EI" : "FE";
    // The description is the first column here and the code the second, hence the 2 ahead of the 1
    // in the arguments.
    const Variant codigo = F_PesquisaGlobal2->Open(
        "SELECT NOME \"Descrição\", CODIGO_NATUREZA_OPERACAO \"Código\" FROM TALVO_MAT.NATUREZA_OPERACAO"
        " WHERE OPERACAO = 'E' AND (:FRETE = 1 OR TIPO_NATUREZA = :TIPO) ORDER BY NOME",
        {{"FRETE", Variant(nota.FieldByName("EH_FRETE").AsInteger())}, {"TIPO", Variant(tipo)}}, 2, 1, 1,
        pgWordSearch);
    if (codigo.IsNull())
        return;
    Campo("CODIGO_NATUREZA_OPERACAO").SetValue(codigo);
    DBEdit18Exit(DBEdit18);
}

// Withdraws a release. Unticking a ticked box goes through the box itself; one already unticked
// would see no change, so the handler is called directly to bring its edits up to date.
void TF_Nota_Entrada_Detalhe_Item_Novo::CancelaLiberacao(DBCheckBox* Caixa)
{
    if (Caixa->Checked())
        Caixa->SetChecked(false);
    else
        chkLiberadoICMSClick(Caixa);
}

// Runs the validation again for its effect on the edits and ignores its answer, since the code was
// already judged when its edit was left. The box selects the tax; ISS has no situation code and
// goes by its base and rate.
void TF_Nota_Entrada_Detalhe_Item_Novo::ReaplicaSituacaoLiberacao(DBCheckBox* Caixa)
{
    const auto categoria = [this](const char* Coluna) {
        return Q_Categoria.IsEmpty() ? 0 : Q_Categoria.FieldByName(Coluna).AsInteger();
    };
    if (Caixa == chkLiberadoICMS)
        U_Nota_Entrada_Impostos::ValidaSituacaoTributariaICMS(
            Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), false, DBEdit4, categoria("NOTA_TRANSFERENCIA_ICMS"),
            DBEdit44, chkLiberadoICMS, Cabecalho_.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsString(),
            categoria("POSSUI_REGIME_ESPECIAL"));
    else if (Caixa == chkLiberadoIPI)
        U_Nota_Entrada_Impostos::ValidaSituacaoTributariaIPI(Campo("SITUACAO_TRIBUTARIA_IPI").AsString(), false, DBEdit5,
                                                             DBEdit48, chkLiberadoIPI);
    else if (Caixa == chkLiberadoPIS || Caixa == chkLiberadoCOFINS)
        U_Nota_Entrada_Impostos::ValidaSituacaoTributariaPisCofins(Campo("SITUACAO_TRIBUTARIA_PIS").AsString(), false,
                                                                   DBEdit53, DBEdit56, DBEdit54, DBEdit57,
                                                                   chkLiberadoPIS, chkLiberadoCOFINS);
    else if (Caixa == chkLiberadoISS)
        U_Nota_Entrada_Impostos::HabilitaValorLiberadoPorBase(DBEdit58, DBEdit59, DBEdit60, chkLiberadoISS);
}

// The one click handler of the seven release boxes. It stores the tick, locks or opens the value,
// and recalculates just for a click by the user; when code changes a box, the caller does its own
// recalculation.
void TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberadoICMSClick(Component* Sender)
{
    if (!EmEdicao())
        return;
    auto* caixa = static_cast<DBCheckBox*>(Sender);
    const bool marcada = caixa->Checked();
    // Read at the start because the focus may move to the value edit below, after which the box
    // would no longer be the active control.
    const bool peloUsuario = ActiveControl() == caixa;
    const bool pisCofins = caixa == chkLiberadoPIS || caixa == chkLiberadoCOFINS;
    // The PIS and COFINS flags are written from both boxes.
    const std::vector<DBCheckBox*> grupo =
        pisCofins ? std::vector<DBCheckBox*>{chkLiberadoPIS, chkLiberadoCOFINS} : std::vector<DBCheckBox*>{caixa};
    for (DBCheckBox* c : grupo)
        c->DataLink.Field()->SetAsFloat(c->Checked() ? 1 : 0);
    // The box, the edit it releases, the edits locked while its situation is missing, the situation it needs and
    // the value it suppresses while checked.
    const struct {
        // Identifies the row: the loop below looks for the box that was clicked.
        DBCheckBox* caixa;
        DBEdit* valor;
        std::initializer_list<DBEdit*> travadas;
        const char* situacao;
        // A pointer to the flag in Atualizacoes, so the code below can request the right
        // recalculation without a test for each tax.
        bool Atualizacoes::*atualiza;
    } caixas[] = {
        {chkLiberadaBaseICMS, DBEdit43, {}, nullptr, &Atualizacoes::atualiza_base},
        {chkLiberadoICMS, DBEdit44, {DBEdit44}, "CODIGO_SITUACAO_TRIBUTARIA", &Atualizacoes::atualiza_valor_imposto},
        {chkLiberadoIPI, DBEdit48, {DBEdit5, DBEdit48}, "SITUACAO_TRIBUTARIA_IPI", &Atualizacoes::atualiza_valor_ipi},
        {chkLiberadoPIS, DBEdit56, {DBEdit56, DBEdit57}, "SITUACAO_TRIBUTARIA_PIS", &Atualizacoes::atualiza_valor_pis},
        {chkLiberadoCOFINS, DBEdit57, {DBEdit56, DBEdit57}, "SITUACAO_TRIBUTARIA_PIS",
         &Atualizacoes::atualiza_valor_cofins},
        {chkLiberadoISS, DBEdit60, {DBEdit60}, nullptr, &Atualizacoes::atualiza_valor_iss},
        {chkLiberadaValorDesoneracao, Edt_ValorDesoneracao, {Edt_ValorDesoneracao}, "CODIGO_SITUACAO_TRIBUTARIA",
         &Atualizacoes::atualiza_valor_desoneracao},
    };
    for (const auto& c : caixas) {
        if (c.caixa != caixa)
            continue;
        // ISS needs a base and a rate above 0: a base of 500 with a rate of 0 is refused. The ICMS
        // base has no condition, and the other boxes need their situation code.
        const bool semSituacao = caixa == chkLiberadoISS
                                     ? Campo("BASE_CALCULO_ISS").AsFloat() <= 0 || Campo("ALIQUOTA_ISS").AsFloat() <= 0
                                     : c.situacao && Campo(c.situacao).IsNull();
        if (semSituacao) {
            // A value is not released before its situation (for ISS, its base and rate) is known.
            for (DBCheckBox* b : grupo)
                b->DataLink.Field()->SetAsFloat(0);
            // The edits are locked as well as the flag cleared, and the return below skips the
            // recalculation.
            for (DBEdit* e : c.travadas) {
                e->ReadOnly = true;
                e->Color = clBtnFace;
            }
            return;
        }
        for (DBEdit* e : c.travadas)
            e->ReadOnly = false;
        // Runs after the general unlocking, so the state of the box has the last word on the value
        // edit.
        U_Nota_Entrada_Impostos::HabilitaCampoLiberado(c.valor, caixa);
        if (peloUsuario)
            ReaplicaSituacaoLiberacao(caixa);
        // Ticking a box announces a typed value, so the cursor goes straight to its edit.
        if (caixa->Checked() && c.valor->CanFocus())
            c.valor->SetFocus();
        if (peloUsuario && caixa == chkLiberadaBaseICMS) {
            // A base typed or given back: the ICMS value follows it, and the PIS/COFINS a computed base.
            if (chkLiberadoICMS->Checked())
                chkLiberadoICMS->SetChecked(false);
            Atualizacoes a;
            a.atualiza_valor_imposto = true;
            // Ticked, the base is the clerk's and just the ICMS value is recomputed from it.
            // Unticked, the base is computed again and the PIS/COFINS base and values follow.
            a.atualiza_base = a.atualiza_base_pis_cofins = a.atualiza_valor_pis = a.atualiza_valor_cofins = !marcada;
            verifica_situacao(Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), Campo("SITUACAO_TRIBUTARIA_IPI").AsString(),
                              Campo("SITUACAO_TRIBUTARIA_PIS").AsString(), a);
        } else if (!caixa->Checked() && peloUsuario) {
            Atualizacoes a;
            // Withdrawing a release asks for that one value again, in place of the typed one.
            a.*c.atualiza = true;
            verifica_situacao(Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), Campo("SITUACAO_TRIBUTARIA_IPI").AsString(),
                              Campo("SITUACAO_TRIBUTARIA_PIS").AsString(), a);
        }
        if (caixa == chkLiberadaValorDesoneracao) {
            // The exemption edit is enabled by its box alone, and the release rule is then applied
            // once more to the enabled edit.
            c.valor->Enabled = marcada;
            U_Nota_Entrada_Impostos::HabilitaCampoLiberado(c.valor, caixa);
        }
        VerificaImpostoEntradaAutomatico();
    }
}

// Recalculates after an edit that feeds the taxes is left. The table says what depends on it;
// Mudou separates a real change, which cancels releases and rebuilds bases, from a mere visit,
// which keeps released values.
void TF_Nota_Entrada_Detalhe_Item_Novo::ImpostoExit(Component* Sender, bool Mudou)
{
    if (!EmEdicao())
        return;
    // The enumerators index the array below, so both must keep the same order; COFINS stands
    // before PIS in both.
    enum Liberacao { Base, ICMS, IPI, COFINS, PIS, ISS, Desoneracao };
    DBCheckBox* const caixas[] = {chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadoIPI, chkLiberadoCOFINS, chkLiberadoPIS,
                                  chkLiberadoISS, chkLiberadaValorDesoneracao};
    // The edit left, the releases its change cancels, and whether it feeds the bases, IPI, PIS/COFINS and ISS.
    const struct {
        // Compared with Sender to find the row; an edit not listed falls through without effect.
        const Component* edit;
        std::initializer_list<Liberacao> cancela;
        bool valores;
        bool ipi;
    } regras[] = {
        {DBEdit3, {Base, ICMS, IPI, COFINS, PIS, ISS, Desoneracao}, true, true},
        {DBEdit12, {Base, ICMS, IPI, COFINS, PIS, ISS}, true, true},
        {DBEdit17, {Base, ICMS, IPI, COFINS, PIS, ISS}, true, true},
        {DBEdit13, {Base, ICMS, IPI, COFINS, PIS, ISS}, true, true},
        {DBLookupComboBox1, {Base, ICMS, IPI, COFINS, PIS, ISS}, true, true},
        {DBEdit14, {Base, ICMS, IPI, COFINS, PIS, ISS}, true, true},
        {DBEdit46, {Base, ICMS, IPI, COFINS, PIS, ISS}, true, true},
        {DBEdit15, {Base, ICMS, IPI}, false, true},
        {DBEdit4, {ICMS}, false, false},
        {DBEdit16, {ICMS}, false, false},
        {DBEdit43, {ICMS, PIS, COFINS}, false, false},
        {DBEdit5, {IPI}, false, false},
        {DBEdit47, {IPI}, false, false},
    };
    for (const auto& r : regras) {
        if (r.edit != Sender)
            continue;
        // The total comes first, and the unit values are refreshed just for items that move stock.
        if (r.edit == DBEdit14) {
            Valor_Total();
            if (MovimentaEstoque()) {
                Valor_Unitario();
                Valor_Unitario_Item();
            }
        }
        if (r.edit == DBEdit46 || r.edit == DBEdit15) {
            Valor_Total();
            Valor_Unitario();
        }
        if (r.edit == DBEdit4)
            Valor_Unitario();
        // Has to precede the flags below, which ask whether the boxes are free. After a change in
        // DBEdit3 the listed boxes are released and the values recomputed; after an unchanged
        // visit a ticked box still protects its value.
        if (Mudou)
            for (const Liberacao l : r.cancela)
                CancelaLiberacao(caixas[l]);
        const auto livre = [](const DBCheckBox* c) { return !c->Checked(); };
        Atualizacoes a;
        // The IPI rate and base, DBEdit5 and DBEdit47, do not ask for a new ICMS value.
        a.atualiza_valor_imposto = r.edit != DBEdit5 && r.edit != DBEdit47 && livre(chkLiberadoICMS);
        a.atualiza_base = (r.valores || r.ipi || r.edit == DBEdit16) && livre(chkLiberadaBaseICMS);
        // Bases of IPI, PIS/COFINS and ISS are rebuilt on a change alone, so passing through an
        // edit does not overwrite a typed base.
        a.atualiza_base_ipi = r.ipi && Mudou;
        a.atualiza_valor_ipi = (r.ipi || r.edit == DBEdit5 || r.edit == DBEdit47) && livre(chkLiberadoIPI);
        a.atualiza_base_pis_cofins = (r.valores || r.edit == DBEdit43) && Mudou;
        a.atualiza_base_iss = r.valores && Mudou;
        // Leaving a changed ICMS base recomputes PIS and COFINS too, because their releases were
        // cancelled above; an unchanged one leaves them alone.
        a.atualiza_valor_pis = (r.valores && livre(chkLiberadoPIS)) || (r.edit == DBEdit43 && Mudou);
        a.atualiza_valor_cofins = (r.valores && livre(chkLiberadoCOFINS)) || (r.edit == DBEdit43 && Mudou);
        a.atualiza_valor_iss = r.valores && livre(chkLiberadoISS);
        verifica_situacao(Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), Campo("SITUACAO_TRIBUTARIA_IPI").AsString(),
                          Campo("SITUACAO_TRIBUTARIA_PIS").AsString(), a);
        // Waits for verifica_situacao, since the unit value should see the IPI computed with the
        // new rate.
        if (r.edit == DBEdit5)
            Valor_Unitario();
        // The clerk types the rate and base of a "090" transfer, so these edits are opened again
        // after the recalculation and the cancelled release, whose rules may have closed them.
        if (r.edit == DBEdit4 && CategoriaTransferenciaOuRegime() && Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString() == "090") {
            if (!vImpostoEntradaAutomatico)
                Habilita(DBEdit4, true);
            Habilita(DBEdit43, true);
            chkLiberadoICMS->Enabled = true;
        }
        if (r.edit == DBEdit4)
            HabilitaCamposDesoneracao(Edt_AliquotaDesoneracao, Edt_ValorDesoneracao, chkLiberadaValorDesoneracao,
                                      Q_Categoria.IsEmpty() ? 0 : Q_Categoria.FieldByName("POSSUI_REGIME_ESPECIAL").AsInteger());
        if (r.edit == DBEdit16 && Mudou)
            CalculaDesoneracaoICMS();
        // The differential depends on the ICMS base, which is final at this point.
        if (r.edit == DBEdit43 && EmEdicao())
            CalculaDifalItem();
    }
}

// The five credit boxes lead to the same handler, which finds the field through Sender.
void TF_Nota_Entrada_Detalhe_Item_Novo::cbIcmsClick(Component* Sender) { CreditoClick(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::cbIpiClick(Component* Sender) { CreditoClick(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::cbPisClick(Component* Sender) { CreditoClick(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::cbCofinsClick(Component* Sender) { CreditoClick(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::CBICMSSTClick(Component* Sender) { CreditoClick(Sender); }

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit18Enter(Component*)
{
    // The reference for DefaultsCreditoCFOP: a code equal to this one on leaving keeps the credit
    // codes already chosen.
    Cfop_Old = Campo("CODIGO_NATUREZA_OPERACAO").AsFloat();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit20Enter(Component*)
{
    // Taken from the item on entering, so the exit measures the change against this visit and not
    // against an earlier item.
    sit_trib_Old = Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit38Enter(Component*)
{
    // DBEdit38Exit compares with this to decide on cancelling the IPI release and rebuilding the
    // IPI base.
    sitTribIPIOld = Campo("SITUACAO_TRIBUTARIA_IPI").AsString();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit51Enter(Component*)
{
    // DBEdit51Exit compares with this before it cancels the releases and loads the default rates.
    sit_trib_pis_cofins_old = Campo("SITUACAO_TRIBUTARIA_PIS").AsString();
}

// These enter handlers pair with the exits below, where MudouDesdeAEntrada compares the value with
// the one remembered here. An edit wired to one and not the other would give a wrong answer about
// the change.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit4Enter(Component* Sender) { LembraValorAoEntrar(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit5Enter(Component* Sender) { LembraValorAoEntrar(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit15Enter(Component* Sender) { LembraValorAoEntrar(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit16Enter(Component* Sender) { LembraValorAoEntrar(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit43Enter(Component* Sender) { LembraValorAoEntrar(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit46Enter(Component* Sender) { LembraValorAoEntrar(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit47Enter(Component* Sender) { LembraValorAoEntrar(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit52Enter(Component* Sender) { LembraValorAoEntrar(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit53Enter(Component* Sender) { LembraValorAoEntrar(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit54Enter(Component* Sender) { LembraValorAoEntrar(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit58Enter(Component* Sender) { LembraValorAoEntrar(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit59Enter(Component* Sender) { LembraValorAoEntrar(Sender); }
void TF_Nota_Entrada_Detalhe_Item_Novo::Edt_BaseCalculoCofinsEnter(Component* Sender) { LembraValorAoEntrar(Sender); }

// The exits of this group go to ImpostoExit, whose table has a row for each of them.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit4Exit(Component* Sender) { ImpostoExit(Sender, MudouDesdeAEntrada(Sender)); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit5Exit(Component* Sender) { ImpostoExit(Sender, MudouDesdeAEntrada(Sender)); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit15Exit(Component* Sender) { ImpostoExit(Sender, MudouDesdeAEntrada(Sender)); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit16Exit(Component* Sender) { ImpostoExit(Sender, MudouDesdeAEntrada(Sender)); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit43Exit(Component* Sender) { ImpostoExit(Sender, MudouDesdeAEntrada(Sender)); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit46Exit(Component* Sender) { ImpostoExit(Sender, MudouDesdeAEntrada(Sender)); }
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit47Exit(Component* Sender) { ImpostoExit(Sender, MudouDesdeAEntrada(Sender)); }

// From here on the exits go to BaseAliquotaExit, which handles the bases and rates of PIS, COFINS
// and ISS.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit52Exit(Component* Sender)
{
    BaseAliquotaExit(Sender, MudouDesdeAEntrada(Sender));
}
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit53Exit(Component* Sender)
{
    BaseAliquotaExit(Sender, MudouDesdeAEntrada(Sender));
}
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit54Exit(Component* Sender)
{
    BaseAliquotaExit(Sender, MudouDesdeAEntrada(Sender));
}
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit58Exit(Component* Sender)
{
    BaseAliquotaExit(Sender, MudouDesdeAEntrada(Sender));
}
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit59Exit(Component* Sender)
{
    BaseAliquotaExit(Sender, MudouDesdeAEntrada(Sender));
}
void TF_Nota_Entrada_Detalhe_Item_Novo::Edt_BaseCalculoCofinsExit(Component* Sender)
{
    BaseAliquotaExit(Sender, MudouDesdeAEntrada(Sender));
}

// Whether the discount counts affects the bases of several taxes, so the releases are withdrawn
// first and the bases and values then rebuilt. The box is ignored while the window is hidden or
// the item is not being edited.
void TF_Nota_Entrada_Detalhe_Item_Novo::cbNaoConsideraDescontoClick(Component*)
{
    if (!Visible || !EmEdicao())
        return;
    for (DBCheckBox* c : {chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadoIPI, chkLiberadoCOFINS, chkLiberadoPIS,
                          chkLiberadoISS})
        CancelaLiberacao(c);
    Atualizacoes a;
    // Pointers to members set nine flags in one loop; the exemption flag is not in the list, just
    // as its release box is not among those cancelled above.
    for (bool Atualizacoes::*f :
         {&Atualizacoes::atualiza_base, &Atualizacoes::atualiza_valor_imposto, &Atualizacoes::atualiza_base_ipi,
          &Atualizacoes::atualiza_valor_ipi, &Atualizacoes::atualiza_base_pis_cofins, &Atualizacoes::atualiza_base_iss,
          &Atualizacoes::atualiza_valor_pis, &Atualizacoes::atualiza_valor_cofins, &Atualizacoes::atualiza_valor_iss})
        a.*f = true;
    verifica_situacao(Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), Campo("SITUACAO_TRIBUTARIA_IPI").AsString(),
                      Campo("SITUACAO_TRIBUTARIA_PIS").AsString(), a);
}

// Recalculates after a PIS, COFINS or ISS base or rate is left. It requests values and no new
// bases, since the base just typed is what the value must follow.
void TF_Nota_Entrada_Detalhe_Item_Novo::BaseAliquotaExit(Component* Sender, bool Mudou)
{
    if (!EmEdicao())
        return;
    // The edit left, the release boxes its change resets (they are also values recomputed), whether the unregistered
    // PIS value follows too and whether the unit cost follows.
    const struct {
        const Component* edit;
        std::initializer_list<DBCheckBox*> caixas;
        bool pis;
        bool custo;
    } regras[] = {
        {DBEdit52, {chkLiberadoPIS, chkLiberadoCOFINS}, false, false},
        {Edt_BaseCalculoCofins, {chkLiberadoCOFINS}, true, false},
        {DBEdit53, {chkLiberadoPIS}, false, true},
        {DBEdit54, {chkLiberadoCOFINS}, false, true},
        {DBEdit58, {chkLiberadoISS}, false, false},
        {DBEdit59, {chkLiberadoISS}, false, false},
    };
    for (const auto& r : regras) {
        if (r.edit != Sender)
            continue;
        Atualizacoes a;
        for (DBCheckBox* c : r.caixas) {
            if (Mudou)
                CancelaLiberacao(c);
            // Read after the possible cancellation, so a changed edit finds its box free and gets
            // a new value. An unchanged visit with the box ticked keeps the typed value.
            const bool livre = !c->Checked();
            (c == chkLiberadoPIS ? a.atualiza_valor_pis : c == chkLiberadoCOFINS ? a.atualiza_valor_cofins
                                                                                 : a.atualiza_valor_iss) = livre;
        }
        // The COFINS base also asks for the PIS value, unless PIS is released, though its change
        // does not cancel that release.
        if (r.pis)
            a.atualiza_valor_pis = !chkLiberadoPIS->Checked();
        verifica_situacao(Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), Campo("SITUACAO_TRIBUTARIA_IPI").AsString(),
                          Campo("SITUACAO_TRIBUTARIA_PIS").AsString(), a);
        // A new rate changes the credited tax, so the unit value is refreshed after the
        // recalculation; the base edits have this flag off.
        if (r.custo)
            Valor_Unitario();
    }
}

// The situation's credit boxes, base deductions and, for a new situation, default rates by the company's incidence.
void TF_Nota_Entrada_Detalhe_Item_Novo::PadroesSituacaoPisCofins(const std::string& Situacao, bool Mudou)
{
    const auto& nota = *Cabecalho_.MainTable;
    // Nothing is defaulted on a note that is not open or has SITUACAO "F", the same limit
    // verifica_situacao applies.
    if (!nota.Active() || nota.FieldByName("SITUACAO").AsString() == "F")
        return;
    platform::db::WithQuery("Data_Base", [&](platform::db::Query& q) {
        // The company's incidence selects the rates: 1, or Null read as 1, takes the
        // non-cumulative pair, and another value the cumulative one. The rates have no NVL, so a
        // situation without a rate writes Null to the item.
        q.SQL().AddStrings(
            {"SELECT NVL(S.CODIGO_TIPO_TRIBUTACAO, 0) TIPO, NVL(S.INCIDE_CUSTO_MEDIO, 0) INCIDE,",
             "       CASE WHEN NVL(E.INCIDENCIA_TRIB_PIS_COFINS, 1) = 1 THEN S.ALIQ_PIS_NAO_CUMULATIVO",
             "            ELSE S.ALIQ_PIS_CUMULATIVO END ALIQ_PIS,",
             "       CASE WHEN NVL(E.INCIDENCIA_TRIB_PIS_COFINS, 1) = 1 THEN S.ALIQ_COFINS_NAO_CUMULATIVO",
             "            ELSE S.ALIQ_COFINS_CUMULATIVO END ALIQ_COFINS,",
             "       NVL(S.POSSUI_EXCECAO_BASE_PIS_COFINS, 0) POSSUI_EXCECAO_BASE_PIS_COFINS,",
             "       NVL(S.DEDUZ_ICMS_BASE_PIS, 0) DEDUZ_ICMS_BASE_PIS, NVL(S.DEDUZ_ICMS_BASE_COFINS, 0) DEDUZ_ICMS_BASE_COFINS,",
             "       NVL(S.DEDUZ_FECP_BASE_PIS, 0) DEDUZ_FECP_BASE_PIS, NVL(S.DEDUZ_FECP_BASE_COFINS, 0) DEDUZ_FECP_BASE_COFINS",
             "  FROM TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S, TALVO_FIS.EMPRESA E",
             " WHERE S.CODIGO_SITUACAO_PIS_COFINS = :SITUACAO AND E.CODIGO_EMPRESA = :EMPRESA"});
        q.ParamByName("SITUACAO").SetValue(Variant(Situacao));
        q.ParamByName("EMPRESA").SetValue(nota.FieldByName("CODIGO_EMPRESA").AsVariant());
        q.Open();
        // An unknown situation or company leaves the boxes, deductions and rates as they were.
        if (q.IsEmpty())
            return;
        // The same condition as in DefineCreditosPorSituacao, so both places agree on the credit
        // of a situation.
        const bool credita = q.FieldByName("TIPO").AsInteger() == 1 && q.FieldByName("INCIDE").AsInteger() == 1;
        for (DBCheckBox* c : {cbPis, cbCofins}) {
            c->DataLink.Field()->SetAsFloat(credita ? 1 : 0);
            // The situation dictates these two credits, so the clerk may not change them once it
            // is known.
            c->Enabled = false;
        }
        for (const char* f : {"POSSUI_EXCECAO_BASE_PIS_COFINS", "DEDUZ_ICMS_BASE_PIS", "DEDUZ_ICMS_BASE_COFINS",
                              "DEDUZ_FECP_BASE_PIS", "DEDUZ_FECP_BASE_COFINS"})
            Campo(f).SetAsFloat(q.FieldByName(f).AsFloat());
        // Rates typed by the clerk survive leaving the edit with the same code; a new code
        // replaces them.
        if (Mudou) {
            Campo("ALIQUOTA_PERCENTUAL_PIS").SetValue(q.FieldByName("ALIQ_PIS").AsVariant());
            Campo("ALIQUOTA_PERCENTUAL_COFINS").SetValue(q.FieldByName("ALIQ_COFINS").AsVariant());
        }
    });
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::CategoriaTransferenciaOuRegime() const
{
    // The test for an empty category comes first, so the fields are read just when there is a row.
    return !Q_Categoria.IsEmpty() && (Q_Categoria.FieldByName("NOTA_TRANSFERENCIA_ICMS").AsInteger() == 1 ||
                                      Q_Categoria.FieldByName("POSSUI_REGIME_ESPECIAL").AsInteger() == 1);
}

// Says whether the computed ICMS base may replace the one on the item: no for import and
// complement categories, whose base is kept once it is filled in. A note that is not found gives
// Null and counts as no.
bool TF_Nota_Entrada_Detalhe_Item_Novo::BuscaBaseICMS()
{
    const Variant substitui = U_TALVO::PrimeiroValor(
        {"SELECT CASE WHEN NVL(C.IMPORTACAO, 0) = 1 OR NVL(C.NOTA_COMPLEMENTO, 0) = 1 THEN 0 ELSE 1 END",
         "  FROM TALVO_MAT.NOTA_ENTRADA N",
         " INNER JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA",
         " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"},
        {{"SEQUENCIAL_NOTA_ENTRADA", Campo("SEQUENCIAL_NOTA_ENTRADA").AsVariant()}});
    return !substitui.IsNull() && substitui.AsInteger() == 1;
}

// Adds the search buttons of the three situation codes and wires their keys. The tabs and the
// edits DBEdit20, DBEdit38 and DBEdit51 must exist already.
void TF_Nota_Entrada_Detalhe_Item_Novo::CriaPesquisasSituacao()
{
    b_STributaria = Pesquisa(TabICMS, "b_STributaria", 60, 4);
    SpeedButton11 = Pesquisa(TabIPI, "SpeedButton11", 60, 4);
    b_sit_pis_cofins = Pesquisa(TabPisCofins, "b_sit_pis_cofins", 60, 4);
    b_STributaria->OnClick = [this](Component* s) { b_STributariaClick(s); };
    SpeedButton11->OnClick = [this](Component* s) { SpeedButton11Click(s); };
    b_sit_pis_cofins->OnClick = [this](Component* s) { b_sit_pis_cofinsClick(s); };
    DBEdit20->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { DBEdit20KeyDown(s, Key, Shift); };
    DBEdit38->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { DBEdit38KeyDown(s, Key, Shift); };
    DBEdit51->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { DBEdit51KeyDown(s, Key, Shift); };
    DBEdit20->OnKeyPress = [this](Component* s, char& Key) { DBEdit20KeyPress(s, Key); };
}

// Opens a search whose list has two columns. Coluna is the position of the code, and 3 - Coluna
// gives the other one: 2 leads to 1, and 1 to 2. A list with a third column would break this.
Variant TF_Nota_Entrada_Detalhe_Item_Novo::PesquisaSituacao(DBEdit* Edit, const std::string& Sql, int Coluna)
{
    // Null is also what the callers take as no choice, so they need no separate test for edit
    // mode.
    if (!EmEdicao())
        return Variant::Null();
    // Entering the edit runs its enter handler, which stores the old code before the caller writes
    // the chosen one; without that the exit could miss the change.
    if (Edit->CanFocus())
        Edit->SetFocus();
    return F_PesquisaGlobal2->Open(Sql, Coluna, 3 - Coluna, 1, pgWordSearch);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_STributariaClick(Component*)
{
    const Variant codigo = PesquisaSituacao(DBEdit20, kSqlSituacaoICMS, 2);
    if (codigo.IsNull())
        return;
    Campo("CODIGO_SITUACAO_TRIBUTARIA").SetValue(codigo);
    // The exit handler is called directly, so a code from the list is validated and recalculated
    // just as a typed one.
    DBEdit20Exit(DBEdit20);
}

// Here the description is the first column and the code the second, which is why 2 is passed.
void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton11Click(Component*)
{
    const Variant codigo = PesquisaSituacao(
        DBEdit38,
        "SELECT DESCRICAO \"Descrição\", CODIGO_SITUACAO_IPI \"Código\" FROM TALVO_FIS.SITUACAO_TRIBUTARIA_IPI"
        " WHERE OPERACAO = 'E' ORDER BY DESCRICAO",
        2);
    if (codigo.IsNull())
        return;
    Campo("SITUACAO_TRIBUTARIA_IPI").SetValue(codigo);
    DBEdit38Exit(DBEdit38);
}

// The code is the first column in this list, so 1 is passed, unlike in the ICMS and IPI searches.
void TF_Nota_Entrada_Detalhe_Item_Novo::b_sit_pis_cofinsClick(Component*)
{
    const Variant codigo = PesquisaSituacao(
        DBEdit51,
        "SELECT CODIGO_SITUACAO_PIS_COFINS \"Código\", DESCRICAO \"Descrição\""
        "  FROM TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE OPERACAO = 'E' ORDER BY 1",
        1);
    if (codigo.IsNull())
        return;
    Campo("SITUACAO_TRIBUTARIA_PIS").SetValue(codigo);
    // Written along with the PIS code so that both agree before the exit handler starts its
    // recalculation.
    Campo("SITUACAO_TRIBUTARIA_COFINS").SetValue(codigo);
    DBEdit51Exit(DBEdit51);
}
