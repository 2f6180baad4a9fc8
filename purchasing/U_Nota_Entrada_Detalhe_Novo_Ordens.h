#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TF_Nota_Entrada_Novo;
class TF_Nota_Entrada_Detalhe_Novo;
class TF_Nota_Entrada_Detalhe_Ordem_Novo;

inline constexpr const char* kVariasOrdensNaoPermitidas =
    "Operação não permitida! Está configurado nos Parâmetros Nota Entrada que não permite Várias Ordens de Compra "
    "para a mesma nota fiscal. Por favor verifique.";
inline constexpr const char* kPerguntaItensLancados =
    "Atencão! Existem itens lançados na Nota de Entrada. Confirmar a Operação ?";
inline constexpr const char* kOrdemInexistente =
    "Ordem compra inexistente ou não pertence ao mesmo fornecedor da nota !";

namespace U_Nota_Entrada_Detalhe_Novo {

class OrdensGado;
class OrdensAbastecimento;

// "A emissão da ordem compra (…) não pode ser maior que a emissão da nota (…) !"
std::string MensagemEmissaoOrdem(const std::string& DataOrdem, const std::string& DataNota);
// Whether the invoice's category demands an order issued no later than the invoice.
bool validar_emissao_compra(const platform::text::Variant& Categoria);

// The purchase orders the invoice delivers: the group "Ordem Compra", its links and their checks.
class OrdensCompra : public platform::ui::Component {
public:
    OrdensCompra(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista);
    ~OrdensCompra() override;

    platform::db::Query& Q_Ordem_Compra_Entregue = Own<platform::db::Query>("Q_Ordem_Compra_Entregue", "Data_Base");
    platform::db::UpdateSQL& Upd_Ordem_Compra_Entregue = Own<platform::db::UpdateSQL>("Upd_Ordem_Compra_Entregue");
    platform::db::DataSource& DS_Ordem_Compra_Entregue =
        Own<platform::db::DataSource>("DS_Ordem_Compra_Entregue", &Q_Ordem_Compra_Entregue);

    platform::ui::TabSheet* tsOrdemCompra;
    platform::ui::GroupBox* gbOrdemCompra;
    platform::ui::DBGrid* view_Ordem_Compra;
    platform::ui::SpeedButton* b_add_ordem;
    platform::ui::SpeedButton* b_exclui_ordem;
    platform::ui::PopupMenu* PopupOrdem;
    platform::ui::MenuItem* Adiciona1;
    platform::ui::MenuItem* Exclui1;
    platform::db::Query& Q_ItensOrdemCompra = Own<platform::db::Query>("Q_ItensOrdemCompra", "Data_Base");
    platform::db::DataSource& DS_ItensOrdemCompra =
        Own<platform::db::DataSource>("DS_ItensOrdemCompra", &Q_ItensOrdemCompra);
    platform::ui::SpeedButton* b_Historico_OC;
    TF_Nota_Entrada_Detalhe_Ordem_Novo* F_Ordem;
    OrdensGado* Gado;
    OrdensAbastecimento* Abastecimento;
    // The freight letter whose purchase invoice this is.
    platform::db::Query& Q_CartaFrete = Own<platform::db::Query>("Q_CartaFrete", "Data_Base");
    platform::db::DataSource& DS_CartaFrete = Own<platform::db::DataSource>("DS_CartaFrete", &Q_CartaFrete);
    platform::ui::GroupBox* gbCartaFrete;

    // The links reopened and the buttons by whether the invoice is editable.
    void AoMostrarCabecalho();
    // Shown with its letter open for an invoice of a freight letter, else hidden and closed.
    void ExibeCartaFrete();
    void Q_CartaFreteAfterOpen(platform::db::Dataset& DataSet);
    void AbreOrdens();
    void b_add_ordemClick(platform::ui::Component* Sender);
    void b_exclui_ordemClick(platform::ui::Component* Sender);
    void Adiciona1Click(platform::ui::Component* Sender);
    void Exclui1Click(platform::ui::Component* Sender);
    void Q_Ordem_Compra_EntregueAfterOpen(platform::db::Dataset& DataSet);
    void Q_Ordem_Compra_EntregueAfterInsert(platform::db::Dataset& DataSet);
    void Q_Ordem_Compra_EntregueBeforePost(platform::db::Dataset& DataSet);
    // A link posted or deleted is stored at once.
    void Q_Ordem_Compra_EntregueAfterPost(platform::db::Dataset& DataSet);
    void Q_Ordem_Compra_EntregueAfterDelete(platform::db::Dataset& DataSet);
    // "Histórico OC" shows while some item of the delivered orders is of the current invoice item's material.
    void AtualizaHistorico();
    void AbreItensOrdemCompra();
    void b_Historico_OCClick(platform::ui::Component* Sender);
    void Q_ItensOrdemCompraAfterScroll(platform::db::Dataset& DataSet);

private:
    platform::db::Dataset& Nota() const;
    bool PermiteVariasOrdens() const;
    // Another delivered order of the invoice than the row being posted.
    bool TemOrdem() const;
    void GravaCabecalho();
    void Recusa(const std::string& Mensagem);
    void CriaHistorico();
    void CriaCartaFrete();

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
    TF_Nota_Entrada_Novo& Lista_;
};

// A group of linked orders: its add and remove buttons, their pop-up items, and its grid.
struct GrupoVinculos {
    platform::ui::GroupBox* Grupo;
    platform::ui::SpeedButton* Adiciona;
    platform::ui::SpeedButton* Exclui;
    platform::ui::PopupMenu* Popup;
    platform::ui::MenuItem* MenuAdiciona;
    platform::ui::MenuItem* MenuExclui;
    platform::ui::DBGrid* Grade;
};

// The livestock purchase orders the invoice delivers.
class OrdensGado : public platform::ui::Component {
public:
    OrdensGado(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista, platform::ui::Control* Pai);
    ~OrdensGado() override;

    platform::db::Query& qryOrdCompAnimais = Own<platform::db::Query>("qryOrdCompAnimais", "Data_Base");
    platform::db::UpdateSQL& updOrdCompAnimais = Own<platform::db::UpdateSQL>("updOrdCompAnimais");
    platform::db::DataSource& dsOrdCompAnimais = Own<platform::db::DataSource>("dsOrdCompAnimais", &qryOrdCompAnimais);
    GrupoVinculos Controles;

    void Abre(bool Editavel);
    void btnAdicionaOcClick(platform::ui::Component* Sender);
    void btnExcluiOcClick(platform::ui::Component* Sender);
    void qryOrdCompAnimaisAfterInsert(platform::db::Dataset& DataSet);
    void qryOrdCompAnimaisAfterOpen(platform::db::Dataset& DataSet);

private:
    void Aplica();

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
    TF_Nota_Entrada_Novo& Lista_;
};

// The fuel-supply orders of freight trips the invoice pays.
class OrdensAbastecimento : public platform::ui::Component {
public:
    OrdensAbastecimento(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista, platform::ui::Control* Pai);
    ~OrdensAbastecimento() override;

    platform::db::Query& Q_OrdemAbastecimento = Own<platform::db::Query>("Q_OrdemAbastecimento", "Data_Base");
    platform::db::DataSource& DS_OrdemAbastecimento =
        Own<platform::db::DataSource>("DS_OrdemAbastecimento", &Q_OrdemAbastecimento);
    GrupoVinculos Controles;

    void Abre(bool Editavel);
    void btnAdicionaOrdemAbastecimentoClick(platform::ui::Component* Sender);
    void btnExcluiOrdemAbastecimentoClick(platform::ui::Component* Sender);
    void MenuItem15Click(platform::ui::Component* Sender);
    void Q_OrdemAbastecimentoAfterOpen(platform::db::Dataset& DataSet);

private:
    void Vincula(const platform::text::Variant& Nota, const std::string& Condicao, const platform::text::Variant& Chave);

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
    TF_Nota_Entrada_Novo& Lista_;
};

}
