/*
 * Declares the form that edits one freight bill. It is built on the list form and keeps a
 * reference to it, so the list must outlive it. The lookup and note queries belong to this form,
 * while its controls are plain pointers and two maps, Campos being keyed by the column it edits.
 * The bill's save rules reach the form from outside: when they refuse a post they call FocaCampo
 * through the global reference at the end, with the column name as the key.
 */
#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <map>
#include <string>

// Forward declarations are enough here because the header uses both types through references and
// pointers alone. Code that calls into them needs their full headers.
class TF_Fretes_CTRC;
class TF_Frete_CTRC_Nota;

namespace U_Fretes_CTRC_Detalhe {

// The conservation line of the transported products: frozen wins over chilled; only for the firm's own note.
std::string TextoConservacao(bool TemProdutos, const std::string& Primeiro, int NotaPropria);

// Both texts end in a blank, so whatever is appended after them is already separated.
inline constexpr const char* kCongelado = "MANTER CONGELADO DE -25C A -15C ";
inline constexpr const char* kResfriado = "MANTER RESFRIADO DE 0C A 5C ";

}

// "Detalhes Fretes": one bill of the list, the list's current row.
class TF_Fretes_CTRC_Detalhe : public TF_DetailGrid2 {
public:
    // Lista is taken by reference, so there is no form without a list and no null to test for.
    TF_Fretes_CTRC_Detalhe(platform::ui::Component* AOwner, TF_Fretes_CTRC& Lista,
                           std::string AName = "F_Fretes_CTRC_Detalhe");
    ~TF_Fretes_CTRC_Detalhe() override;

    // These members are references bound by their initialisers in declaration order. Each data
    // source takes the address of the query above it, so a query must stay declared before the
    // data source that uses it.
    platform::db::Query& Q_FreteCTRCNota = Own<platform::db::Query>("Q_FreteCTRCNota", "Data_Base");
    platform::db::UpdateSQL& UpdFreteCTRCNota = Own<platform::db::UpdateSQL>("UpdFreteCTRCNota");
    platform::db::DataSource& DS_FreteCTRCNota = Own<platform::db::DataSource>("DS_FreteCTRCNota", &Q_FreteCTRCNota);
    platform::db::Query& Q_ResponsavelSeguro = Own<platform::db::Query>("Q_ResponsavelSeguro", "Data_Base");
    platform::db::DataSource& DS_ResponsavelSeguro =
        Own<platform::db::DataSource>("DS_ResponsavelSeguro", &Q_ResponsavelSeguro);
    platform::db::Query& Q_UnidadeMedida = Own<platform::db::Query>("Q_UnidadeMedida", "Data_Base");
    platform::db::DataSource& DS_UnidadeMedida = Own<platform::db::DataSource>("DS_UnidadeMedida", &Q_UnidadeMedida);

    // The control pointers have no initial value. Nothing may read them before the controls have
    // been built.
    platform::ui::PageControl* PageControl1;
    platform::ui::TabSheet* TabCTRC;
    platform::ui::TabSheet* TabAdicionais;
    platform::ui::TabSheet* TabNotaFiscal;
    platform::ui::RadioGroup* rgQuemPaga;
    platform::ui::RadioGroup* rgTipoPreco;
    platform::ui::RadioGroup* rgTipoViagem;
    platform::ui::RadioGroup* rgTipoServico;
    platform::ui::DBCheckBox* cbRuralRemetente;
    platform::ui::DBCheckBox* cbRuralDestinatario;
    platform::ui::GroupBox* gbMercadoria;
    platform::ui::DBGrid* DBGridNotas;
    platform::ui::SpeedButton* B_Adiciona;
    platform::ui::SpeedButton* B_Altera;
    platform::ui::SpeedButton* B_Exclui;
    platform::ui::SpeedButton* B_ObservacaoPadrao;
    platform::ui::SpeedButton* B_Conservacao;
    platform::ui::DBMemo* DBMemoObservacao;
    platform::ui::Label* lblValorTonelada;
    platform::ui::Label* lblDescricaoPreco;
    platform::ui::Label* lblNaturezaCarga;
    platform::ui::Label* lblDescricaoVeiculo;

    // The data-aware edit of each column, and the labels its leave fills.
    std::map<std::string, platform::ui::DBEdit*> Campos;
    std::map<std::string, platform::ui::Label*> Rotulos;

    double Valor_Frete = 0;
    platform::text::Variant v_old_id_preco_frete;
    platform::text::Variant v_old_natureza_carga;
    platform::text::Variant v_new_natureza_carga;
    bool InicForm = false;

    TF_Fretes_CTRC& Lista() const { return lista_; }

    void FormShow(platform::ui::Component* Sender) override;
    // Key comes by reference, so the handler can change the key that its caller goes on with.
    void FormKeyDown(int& Key);

    // Brings the page holding the column's control to the front and focuses it.
    void FocaCampo(const std::string& Coluna);

    void Calcula_Total();
    void Frete_Natureza_Operacao(int QuemPaga, const std::string& UF_Remetente, const std::string& UF_Destinatario);
    void HabilitaBotoesVeiculo(bool Habilita);
    void EscolhePropriedade(platform::ui::Component* Sender);

    void RemetenteExit();
    void DestinatarioExit();
    void ConsignatarioExit();
    void PropriedadeRemetenteExit();
    void PropriedadeDestinatarioExit();
    void CidadeExit(const std::string& Coluna, const std::string& Prefixo);
    bool NaturezaCargaExit();
    bool PrecoFreteExit();
    void PrecoFreteEnter();
    void ValorFreteEnter();
    void AliquotaExit();
    void VeiculoExit();
    bool UFPlacaExit();
    void GravaNome(const char* Coluna, const std::string& SQL, const char* Codigo);
    void TransportadoraExit();
    void MotoristaExit();
    void SituacaoTributariaExit();
    void DataEmissaoExit();
    void ObservacaoPadraoClick();
    void ConservacaoClick();

    void B_AdicionaClick();
    void B_AlteraClick();
    void B_ExcluiClick();
    void AbreNotas();

    // Starts as null, so code that uses it must allow for no dialog having been assigned yet.
    TF_Frete_CTRC_Nota* DialogoNota = nullptr;

private:
    // A const method that still hands out a writable dataset: the constness covers the form's own
    // members, not the bill's data.
    platform::db::Dataset& F() const;
    void ConstroiControles();
    void ConstroiNotas();
    void SincronizaRadios();
    void AplicaLiberado();
    void AplicaRural();
    platform::ui::DBEdit* Campo(platform::ui::Control* Pai, const std::string& Coluna, const std::string& Legenda,
                                int Esquerda, int Topo, int Largura);
    platform::ui::Label* Rotulo(platform::ui::Control* Pai, const std::string& Nome, int Esquerda, int Topo, int Largura);
    // A bill's column shown beside its edit.
    platform::ui::DBText* Mostra(platform::ui::Control* Pai, const std::string& Coluna, const std::string& Nome, int Esquerda,
                                 int Topo, int Largura);
    // This search is described by its SQL text. The overload below takes a function instead, so
    // the caller can run its own search and hand back the chosen value as a Variant.
    void Pesquisa(const std::string& Coluna, const std::string& SQL, int Resultado, int Padrao);
    void Pesquisa(const std::string& Coluna, std::function<platform::text::Variant()> Escolha);
    // Being a reference, it can't be pointed at another list later, and it gives the form no
    // ownership of the list.
    TF_Fretes_CTRC& lista_;
    bool sincronizando_ = false;
};

// Can be empty when a bill is saved without the detail form, which is why Recusa in the save rules
// tests it before asking for the focus.
extern platform::ui::ComponentRef<TF_Fretes_CTRC_Detalhe> F_Fretes_CTRC_Detalhe;
