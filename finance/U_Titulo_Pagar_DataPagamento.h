#pragma once

#include "core/C_Filter.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/NumEdits.h"

#include <string>
#include <vector>

namespace U_Titulo_Pagar_DataPagamento {

// The receipt layouts by the configuration's IMPRIME_RECIBO_PAGAR; any unknown value is A.
enum class Layout { A, B, C, D, E, F };
Layout EscolheLayout(const std::string& Configuracao);
// C and D print the payments of one day, asked before printing.
bool PedeData(Layout L);

// The receipt's day: a date from 01/01/1970 up to ten years after today, else none.
platform::text::Variant DataRecibo(platform::text::DateTime Data, platform::text::DateTime Hoje);

// The sentence of a dated receipt by the first payment of the day: total, partial or final.
std::string Referente(int QtdBaixas, platform::text::DateTime DataBaixa, platform::text::DateTime DataPagamento);

}

// "Informe a data": the day of the receipts of payables, and the receipts themselves over the titles
// under key 0 of the key list.
class TF_Titulo_Pagar_DataPagamento : public TFilter {
public:
    explicit TF_Titulo_Pagar_DataPagamento(platform::ui::Component* AOwner,
                                           std::string AName = "F_Titulo_Pagar_DataPagamento");
    ~TF_Titulo_Pagar_DataPagamento() override;

    platform::db::Query& Q_Empresa_Report = Own<platform::db::Query>("Q_Empresa_Report", "Data_Base");
    platform::db::Query& Q_Firma = Own<platform::db::Query>("Q_Firma", "Data_Base");
    platform::db::Query& Q_Recibo = Own<platform::db::Query>("Q_Recibo", "Data_Base");
    platform::db::Query& Q_Pagamento = Own<platform::db::Query>("Q_Pagamento", "Data_Base");
    platform::db::Query& Q_FormaPagamento = Own<platform::db::Query>("Q_FormaPagamento", "Data_Base");
    platform::db::Query& Q_HistoricoPagamento = Own<platform::db::Query>("Q_HistoricoPagamento", "Data_Base");
    platform::db::Query& Q_Recibo_layoutA = Own<platform::db::Query>("Q_Recibo_layoutA", "Data_Base");
    platform::report::DatasetPipeline ppDBRecibo{Q_Recibo};
    platform::report::DatasetPipeline ppDBReciboLayoutA{Q_Recibo_layoutA};
    platform::report::Report ppReport1, ppReport2, ppReport3, ppReport4, ppReport5, ppRLayout_F;

    platform::ui::DateEdit* data_pagamento;

    double v_valor_titulo = 0;
    std::string v_lista_valor_liquidado = "N";

    void B_OKClick(platform::ui::Component* Sender) override;
    void B_CancelaClick(platform::ui::Component* Sender) override;

    // The company queries on the paying company.
    void AbreEmpresa(const platform::text::Variant& CodigoEmpresa);
    // The receipt rows of the listed titles, on the dialog's day when it is a valid one.
    void AbreRecibo();
    // What was paid on the listed titles of one supplier (or customer).
    void AbrePagamento(const platform::text::Variant& CodigoFornecedor);
    double ValorPago() const;
    platform::report::Report& Relatorio(U_Titulo_Pagar_DataPagamento::Layout L);

private:
    void MontaRecibo(platform::report::Report& R, U_Titulo_Pagar_DataPagamento::Layout L);
    void MontaLayoutA();
    void PreencheRecibo(platform::report::Band& B, U_Titulo_Pagar_DataPagamento::Layout L);
    void PreencheEmpresa(platform::report::Band& B, int Vias, U_Titulo_Pagar_DataPagamento::Layout L);
    // Dated layouts: the sentence, v_valor_titulo, the payment lines and the observation lines.
    struct Historico {
        std::string referente;
        std::vector<std::string> formas, titulos, observacoes;
    };
    Historico LeHistorico(const platform::text::Variant& CodigoFornecedor, U_Titulo_Pagar_DataPagamento::Layout L);
    std::vector<std::string> FormasPagamento(const platform::text::Variant& CodigoFornecedor);
    void PoeLogotipo(platform::report::Band& B, int Vias);
    platform::text::Variant DataInformada() const;
};

extern platform::ui::ComponentRef<TF_Titulo_Pagar_DataPagamento> F_Titulo_Pagar_DataPagamento;
