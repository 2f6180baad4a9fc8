#pragma once

#include "platform/db/Query.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/Component.h"

#include <memory>
#include <string>

// The reports of the invoiced notes: the delivery order and the document printed in place of
// an NF-e for categories without fiscal validity, both over the notes under key 0.
namespace U_Relatorios_Nota_Faturada {

inline constexpr const char* kSemOrdemEntrega = "Não há ordens de entrega a serem impressas !";

// "Ordem de Entrega": one group per manifest, one line per note item.
class TRP_Ordem_Carregamento {
public:
    explicit TRP_Ordem_Carregamento(platform::ui::Component* AOwner);

    platform::db::Query* Q_Ordem_Carregamento;
    platform::report::Report RP_Ordem_Carregamento;
    // The logo image's tag: 0 until the company logo was loaded.
    int TagLogotipo = 0;

    void RP_Ordem_CarregamentoBeforePrint();

private:
    platform::report::DatasetPipeline BD_Ordem_Carregamento;
};

// The document report: one group per note with its items and titles.
class TppReport_Doc {
public:
    explicit TppReport_Doc(platform::ui::Component* AOwner);

    platform::db::Query* Q_Doc;
    platform::db::Query* Q_Item;
    platform::db::Query* Q_Tit;
    platform::report::Report ppReport_Doc;
    int TagLogotipo = 0;

    void ppReport_DocBeforePrint();
    void ppHeaderBand2BeforePrint();
    // Only a finished print marks the notes printed.
    void ppReport_DocPrintingComplete();

private:
    platform::report::DatasetPipeline pipeline_;
    std::shared_ptr<platform::report::Report> itens_, titulos_;
    std::unique_ptr<platform::report::DatasetPipeline> pipelineItens_, pipelineTitulos_;
};

// Previews the delivery order of the notes under key 0 (the caller fills the key).
void ImprimeOrdemCarregamento(platform::ui::Component* AOwner);
// Puts the notes of the manifest in state 'G' or 'I' under key 0; false when there is none.
bool SelecionaNotasRomaneio(double SequencialRomaneio);
// Shows the document report of the notes under key 0 in the preview.
void MostraDocumento(platform::ui::Component* AOwner);

}
