// Pages of the closing dialog set up at show: the export panel (container and its seals) and the
// main page change into the freight page.
#include "billing/U_Faturamento_Detalhe_Romaneio.h"

#include "billing/U_Faturamento.h"
#include "core/U_TALVO.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"

#include <stdexcept>

using namespace platform::ui;
using platform::db::Query;
using U_Faturamento_Detalhe_Romaneio::Cria;
using U_Faturamento_Detalhe_Romaneio::Vazio;

// Applies the container number mask that the export parameters hold for the company currently
// chosen. The query is closed before its parameter changes so that Open reads the row for that
// company and not for an earlier one.
void TF_Faturamento_Detalhe_Romaneio::AbreExportacao()
{
    Q_ParametrosExportacao.Close();
    Q_ParametrosExportacao.ParamByName("codigo_empresa").SetAsFloat(Console().EmpresaEscolhida());
    Q_ParametrosExportacao.Open();
    const std::string mascara = Q_ParametrosExportacao.FieldByName("MASCARA_NUMERO_CONTAINER").AsString();
    // An empty mask leaves whatever mask the edit already has.
    if (!mascara.empty())
        DBEditContainer->EditMask = mascara;
}

// Looks up the container of the current romaneio and decides from it whether Panel5 appears.
// Besides the visibility it writes to the romaneio's own record, so it is not a pure display step.
void TF_Faturamento_Detalhe_Romaneio::AbreContainer()
{
    Q_Container.Close();
    Q_Container.ParamByName("sequencial_romaneio").SetAsFloat(Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
    Q_Container.Open();
    const platform::text::Variant pais = U_TALVO::LeConfiguracao("CODIGO_PAIS_EMPRESA");
    // A container row is enough to show the panel; without one the configured country must be
    // 5860. The null test comes before AsFloat, so a missing setting just leaves the panel hidden.
    Panel5->Visible = !Q_Container.IsEmpty() || (!pais.IsNull() && pais.AsFloat() == 5860);
    // A visible panel with no container row writes Null, which clears a number left in the field.
    // With the panel hidden the field is not touched.
    if (Panel5->Visible)
        Romaneio().FieldByName("NUMERO_CONTAINER").SetValue(Q_Container.IsEmpty()
                                                                ? platform::text::Variant::Null()
                                                                : Q_Container.FieldByName("NUMERO_CONTAINER").AsVariant());
}

// Builds the freight controls from the outside in, because each Cria call needs a parent that
// already exists. It has to run before either display method below, since they use these pointers
// without checking them.
void TF_Faturamento_Detalhe_Romaneio::CriaTabelaPreco()
{
    pnlTopoFrete = Cria<Panel>(this, "pnlTopoFrete", TBS_frete);
    pnlTopoFrete->Align = AlignMode::Top;
    gbTabelaPreco = Cria<GroupBox>(this, "gbTabelaPreco", pnlTopoFrete, "Tabela Frete");
    gbTabelaPreco->Align = AlignMode::Top;
    pnlBonus = Cria<Panel>(this, "pnlBonus", gbTabelaPreco);
    pnlBonus->Align = AlignMode::Bottom;
    pnlBonus->Height = 64;
    pnlBotoesFrete = Cria<Panel>(this, "pnlBotoesFrete", TBS_frete);
    pnlBotoesFrete->Height = 33;
    // The first member is a reference to the form's own pointer, so the loop below fills lblTabela
    // and the others directly, even though the array is const.
    struct Rotulo {
        Label*& rotulo;
        const char* nome;
        Control* pai;
        const char* texto;
        int esquerda, topo;
    };
    // The parent pointers are copied here, so gbTabelaPreco and pnlBonus must be created before
    // this array.
    const Rotulo rotulos[] = {
        {lblTabela, "lblTabela", gbTabelaPreco, "", 8, 16},
        {lblDescricaoFrota, "lblDescricaoFrota", gbTabelaPreco, "", 300, 16},
        {lblCapacidade, "lblCapacidade", gbTabelaPreco, "", 560, 16},
        {lblDescricaoTipo, "lblDescricaoTipo", gbTabelaPreco, "", 8, 34},
        {lblValor, "lblValor", gbTabelaPreco, "", 200, 34},
        {lblFator, "lblFator", gbTabelaPreco, "", 300, 34},
        {lblFaixa, "lblFaixa", gbTabelaPreco, "Faixa:", 8, 52},
        {lblDistanciaKm, "lblDistanciaKm", gbTabelaPreco, "", 60, 52},
        {lblKm, "lblKm", gbTabelaPreco, "Km", 140, 52},
        {lblRS, "lblRS", gbTabelaPreco, "R$", 180, 52},
        {lblValorKm, "lblValorKm", gbTabelaPreco, "", 210, 52},
        {lblPorKm, "lblPorKm", gbTabelaPreco, "por Km", 290, 52},
        {lblValorFixo, "lblValorFixo", pnlBonus, "", 8, 4},
        {lblBonusKm, "lblBonusKm", pnlBonus, "", 160, 4},
        {lblBonusPeso, "lblBonusPeso", pnlBonus, "", 310, 4},
        {lblTotalFrete, "lblTotalFrete", pnlBonus, "", 460, 4},
        {lblPesoAcima, "lblPesoAcima", pnlBonus, "", 8, 24},
    };
    for (const Rotulo& r : rotulos) {
        r.rotulo = Cria<Label>(this, r.nome, r.pai, r.texto);
        r.rotulo->Left = r.esquerda;
        r.rotulo->Top = r.topo;
        r.rotulo->Width = 240;
        r.rotulo->Height = 13;
    }
    // Blank arguments match no kind of table, so the box starts in its default layout before any
    // price table is read.
    AplicaExibicaoTabelaPreco(U_Faturamento_Detalhe_Romaneio::ExibeTabelaPreco("", "", ""));
}

// Puts a layout worked out by the rules onto the controls. The only caption set here is that of
// lblFator; the captions holding table data come from ExibeTabelaPreco.
void TF_Faturamento_Detalhe_Romaneio::AplicaExibicaoTabelaPreco(const U_Faturamento_Detalhe_Romaneio::ExibicaoTabelaPreco& E)
{
    lblFator->Visible = E.Fator;
    lblFator->Caption = E.TextoFator;
    lblValor->Visible = E.Valor;
    lblDescricaoTipo->Visible = E.DescricaoTipo;
    // These six labels read as one phrase, distance "Km R$" value "por Km", so they appear and
    // disappear together.
    for (Label* l : {lblFaixa, lblDistanciaKm, lblKm, lblRS, lblValorKm, lblPorKm})
        l->Visible = E.Distancia;
    pnlBonus->Visible = E.Bonus;
    pnlTopoFrete->Height = E.AlturaTopo;
    gbTabelaPreco->Height = E.AlturaTabela;
    pnlBotoesFrete->Top = E.TopoBotoes;
}

void TF_Faturamento_Detalhe_Romaneio::ExibeTabelaPreco()
{
    using platform::text::FormatFloat;
    // No table applies: every caption is cleared and the box laid out as for an unknown kind.
    const bool vazia = Q_TabelaPreco.IsEmpty();
    // Both lambdas test vazia first, so no field is read from an empty result and the captions
    // become blank.
    auto texto = [this, vazia](const char* campo) {
        return vazia ? std::string() : Q_TabelaPreco.FieldByName(campo).AsString();
    };
    auto valor = [this, vazia](const char* campo) {
        return vazia ? std::string() : FormatFloat("##,###,##0.00", Q_TabelaPreco.FieldByName(campo).AsFloat());
    };
    // The qualified name calls the rule function with three arguments, not this method again.
    AplicaExibicaoTabelaPreco(U_Faturamento_Detalhe_Romaneio::ExibeTabelaPreco(texto("TIPO_VALOR"), texto("TIPO"),
                                                                              texto("FATOR")));
    lblTabela->Caption = texto("DESCRICAO_TABELA");
    lblDescricaoFrota->Caption = texto("DESCRICAO_FROTA");
    lblDescricaoTipo->Caption = texto("DESCRICAO_TIPO_VALOR");
    lblValor->Caption = valor("VALOR");
    lblDistanciaKm->Caption = valor("DISTANCIA_KM_VIAGEM");
    lblValorKm->Caption = valor("VALOR_KM");
    // VALOR fills both lblValor and lblValorFixo; the layout decides which is seen. For "FB"
    // lblValor is hidden and the bonus panel holding lblValorFixo is shown.
    lblValorFixo->Caption = valor("VALOR");
    lblBonusKm->Caption = valor("BONUS_KM");
    lblBonusPeso->Caption = valor("BONUS_PESO");
    lblTotalFrete->Caption = valor("VALOR_TOTAL_FRETE");
    lblPesoAcima->Caption = texto("LABEL_PESO_ACIMA");
    // Without a vehicle the fleet type's capacity.
    const bool semVeiculo = Romaneio().FieldByName("CODIGO_VEICULO").AsFloat() <= 0;
    // A vehicle code of 12 takes CAPACIDADE_CARGA, while 0 or below takes CAPACIDADE_KG.
    lblCapacidade->Caption =
        vazia ? std::string()
              : FormatFloat(",0.000", Q_TabelaPreco.FieldByName(semVeiculo ? "CAPACIDADE_KG" : "CAPACIDADE_CARGA").AsFloat());
}

