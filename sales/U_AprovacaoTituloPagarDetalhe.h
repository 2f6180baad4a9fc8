#pragma once

#include "core/C_Consult_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Timer.h"

#include <string>

// The screen that opened the return order in history mode: its current title.
struct ContextoHistoricoPedido {
    platform::db::Dataset* titulo_receber = nullptr;
};
// The history screen in use, or null when none is open.
ContextoHistoricoPedido* ContextoHistoricoPedidoAtual();
void DefineContextoHistoricoPedido(ContextoHistoricoPedido* Contexto);

// The return-approval screen: the title's company, the current title and the screen's refresh timer.
struct ContextoAprovacaoDevolucao {
    platform::db::Dataset* empresa_atual = nullptr;
    platform::db::Dataset* titulo_atual = nullptr;
    platform::ui::Timer* temporizador = nullptr;
};

namespace U_AprovacaoTituloPagarDetalhe {

// The return kind of an item as text; empty for other codes.
std::string TipoDevolucao(const std::string& Codigo);
// The approval screen's title shown read-only in the receivable forms; the screen's timer runs again.
void AbreTituloReceberDevolucao(ContextoAprovacaoDevolucao& Tela);
// The return order form read-only on the order, through a wizard holding its order row; in
// history mode with its "&Devolução" button.
void AbrePedidoDevolucao(platform::ui::Component* Dono, double Pedido, bool Historico);
// The view in history mode over the history screen's title and the order.
void AbreDetalhesHistorico(platform::ui::Component* Dono, double Pedido);

}

// "Detalhes da Devolução": a receivable title that came out of a return, read-only: its
// instructions, the returned items of its order and the agent's account of that order.
class TF_AprovacaoTituloPagarDetalhe : public TF_Consult_Form {
public:
    explicit TF_AprovacaoTituloPagarDetalhe(platform::ui::Component* AOwner, ContextoAprovacaoDevolucao* Aprovacao = nullptr,
                                            std::string AName = "F_AprovacaoTituloPagarDetalhe");
    ~TF_AprovacaoTituloPagarDetalhe() override;

    platform::db::Query& Q_Detalhes = Own<platform::db::Query>("Q_Detalhes", "Data_Base");
    platform::db::DataSource& DS_Detalhes = Own<platform::db::DataSource>("DS_Detalhes", &Q_Detalhes);
    platform::db::Query& Q_Instrucao = Own<platform::db::Query>("Q_Instrucao", "Data_Base");
    platform::db::DataSource& DS_Instrucao = Own<platform::db::DataSource>("DS_Instrucao", &Q_Instrucao);
    platform::db::Query& Q_Comissao = Own<platform::db::Query>("Q_Comissao", "Data_Base");
    platform::db::DataSource& DS_Comissao = Own<platform::db::DataSource>("DS_Comissao", &Q_Comissao);
    platform::db::Query& Q_ContaCorrente = Own<platform::db::Query>("Q_ContaCorrente", "Data_Base");
    platform::db::DataSource& DS_ContaCorrente = Own<platform::db::DataSource>("DS_ContaCorrente", &Q_ContaCorrente);

    platform::ui::DBEdit* dbPedido;
    platform::ui::DBEdit* dbNotaFiscal;
    platform::ui::DBEdit* dbTitulo;
    platform::ui::DBEdit* dbAgente;
    platform::ui::PageControl* PageControl1;
    platform::ui::TabSheet* TS_Instrucoes;
    platform::ui::TabSheet* TS_ItensDevolvidos;
    platform::ui::TabSheet* TS_ContaCorrente;
    platform::ui::DBGrid* DBGrid_Instrucao;
    platform::ui::DBGrid* DBGrid_Comissao;
    platform::ui::DBGrid* DBGrid_ContaCorrente;
    platform::ui::DBText* DBText_ValorPedido;
    platform::ui::DBText* DBText_ValorComissao;
    platform::ui::DBText* DBText_ExtornoComissao;
    platform::ui::MenuItem* TituloReceber1;
    platform::ui::MenuItem* Pedido1;

    // History mode; the order of the return order form's header then.
    bool titulo_historico = false;
    double pedido_historico = 0;

    void FormShow(platform::ui::Component* Sender) override;
    void b_detalheClick();
    void b_imprimeClick();

private:
    ContextoAprovacaoDevolucao* aprovacao_;
    void Abre(platform::db::Query& Q, const char* Parametro, const platform::text::Variant& Valor);
    void AbreTituloHistorico();
};
