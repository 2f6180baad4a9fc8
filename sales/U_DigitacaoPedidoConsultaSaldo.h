/*
 * Declares the stock balance window with its two parallel sets of query, data source, pipeline and
 * report, of which a showing uses the set named by the company's filter.
 */
#pragma once

#include "core/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

#include <cstdint>
#include <string>

// "Consulta Saldo Estoque": the stock still for sale on the order list's day, for the sales
// region or the sales team of its search, as the company keeps its availability.
class TF_DigitacaoPedidoConsultaSaldo : public TF_Single_Form5 {
public:
    explicit TF_DigitacaoPedidoConsultaSaldo(platform::ui::Component* AOwner,
                                             std::string AName = "F_DigitacaoPedidoConsultaSaldo");
    ~TF_DigitacaoPedidoConsultaSaldo() override;

    // Members are constructed in the order they are declared, so each query has to stay above the
    // data source and the pipeline that take it.
    platform::db::Query& Q_ConsultaEstoqueR = Own<platform::db::Query>("Q_ConsultaEstoqueR", "Data_Base");
    platform::db::DataSource& DS_ConsultaEstoqueR = Own<platform::db::DataSource>("DS_ConsultaEstoqueR", &Q_ConsultaEstoqueR);
    platform::db::Query& Q_ConsultaEstoqueE = Own<platform::db::Query>("Q_ConsultaEstoqueE", "Data_Base");
    platform::db::DataSource& DS_ConsultaEstoqueE = Own<platform::db::DataSource>("DS_ConsultaEstoqueE", &Q_ConsultaEstoqueE);
    // Holds on to the query it is given; it feeds the report of the same side.
    platform::report::DatasetPipeline BDEPipelineR{Q_ConsultaEstoqueR};
    platform::report::DatasetPipeline BDEPipelineE{Q_ConsultaEstoqueE};
    platform::report::Report RB_RelatorioR;
    platform::report::Report RB_RelatorioE;

    platform::ui::SpeedButton* SpeedButton1;
    platform::ui::DBGrid* DBGrid1;

    // "R" for region or "E" for team, as read by FormShow; empty when the company has no such
    // parameter. The print button decides by it.
    std::string vFiltro_digitacao_pedido;

    void FormShow(platform::ui::Component* Sender) override;
    void SpeedButton1Click(platform::ui::Component* Sender);

private:
    static constexpr std::uint32_t kCinza = 0xDBDBDB;
    static constexpr std::uint32_t kBranco = 0xFFFFFF;
    // Tells that the logo was tried, not that it was found.
    bool logoCarregado_ = false;
    // Starts white because the colour is flipped before a row is printed, which makes the first
    // row grey.
    std::uint32_t corZebra_ = kBranco;
    void MontaRelatorio(platform::report::Report& Relatorio, platform::report::DatasetPipeline& Dados,
                        const char* Rotulo, const char* Campo);
};
