#pragma once

#include "core/C_Form5.h"
#include "platform/db/Query.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

// "Lista de Cortes de Produtos": the pending and the discarded cuts of the order record's
// customer; ticked pending cuts are recovered into the record's order or discarded.
class TF_DigitacaoPedidoListaCortesProdutos : public TF_Single_Form5 {
public:
    explicit TF_DigitacaoPedidoListaCortesProdutos(platform::ui::Component* AOwner,
                                                   std::string AName = "F_DigitacaoPedidoListaCortesProdutos");

    platform::db::Query& Q_Pendentes = Own<platform::db::Query>("Q_Pendentes", "Data_Base");
    platform::db::DataSource& DS_Pendentes = Own<platform::db::DataSource>("DS_Pendentes", &Q_Pendentes);
    platform::db::Query& Q_Descartados = Own<platform::db::Query>("Q_Descartados", "Data_Base");
    platform::db::DataSource& DS_Descartados = Own<platform::db::DataSource>("DS_Descartados", &Q_Descartados);

    platform::ui::SpeedButton* btnRecuperar;
    platform::ui::SpeedButton* btnDescartar;
    platform::ui::RadioGroup* rdgTipoFiltro;
    platform::ui::PageControl* pgcCortes;
    platform::ui::TabSheet* tabPendentes;
    platform::ui::TabSheet* tabDescartados;
    platform::ui::CxGrid* grdPendentes;
    platform::ui::CxGridDBBandedTableView* viewPendentes;
    platform::ui::CxGrid* grdDescartados;
    platform::ui::CxGridDBBandedTableView* viewDescartados;
    platform::ui::Button* btnSelecionarTodos;
    platform::ui::Button* btnDesmarcarTodos;
    platform::ui::Button* btnInverterSelecao;

    void FormShow(platform::ui::Component* Sender) override;
    void Q_PendentesBeforeOpen();
    void Q_PendentesAfterOpen();
    void Q_DescartadosBeforeOpen();
    void Q_DescartadosAfterOpen();
    void rdgTipoFiltroClick();
    // -1 inverts each tick; 0 and 1 set them all.
    void Seleciona(int Valor);
    void btnSelecionarTodosClick();
    void btnDesmarcarTodosClick();
    void btnInverterSelecaoClick();
    void btnRecuperarClick();
    void btnDescartarClick();

private:
    void CriaSQL();
    platform::ui::CxGridDBBandedTableView* CriaGrade(platform::ui::TabSheet* Pagina, const std::string& Nome,
                                                     platform::db::DataSource& Fonte, bool Pendentes);
    void ReabreListas();
    // Puts the ticked pending cuts under key 19; with Disponiveis only those with stock, whose
    // value is added to Valor. Returns how many were ticked.
    int MarcaSelecionados(bool Disponiveis, double& Valor);
    void ChecaCredito(double Valor);
};

extern platform::ui::ComponentRef<TF_DigitacaoPedidoListaCortesProdutos> F_DigitacaoPedidoListaCortesProdutos;
