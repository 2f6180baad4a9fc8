#pragma once

#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TF_eDoc;

// The report pieces the console's reports are drawn with.
namespace U_eDoc_Impressao {

platform::report::Element Rotulo(double left, double top, double width, const std::string& texto, double tamanho = 7,
                                 bool negrito = false);
platform::report::Element Campo(double left, double top, double width, const std::string& campo,
                                const std::string& formato = {},
                                platform::report::Align alinhamento = platform::report::Align::Left);
platform::report::Element Nomeado(platform::report::Element e, const std::string& nome);

}

// The console's reports over its own queries: the DANFE and DACTE conference copies, the
// delivery receipt and the stub list.
struct RelatoriosEDoc {
    explicit RelatoriosEDoc(TF_eDoc& Console);
    // The console's reports, built at first use.
    static RelatoriosEDoc& Do(TF_eDoc& Console);

    // The three title words of the DANFE conference ("Documento" "para" "Conferência").
    void TitulosConferencia(const std::string& Titulo1, const std::string& Titulo2, const std::string& Titulo3);

    TF_eDoc& console;
    platform::report::Report Relatorio;
    platform::report::Report RelatorioNFSe;
    platform::report::Report DacteConferencia;
    platform::report::Report ppRCT;
    platform::report::Report ppComprovante;
    platform::report::Report ppCanhotos;
    // The receipt copy being printed: 1 or 2; the copies printed of the run and their count.
    int via = 0;
    int copia = 0;
    int totalCopias = 0;
    // IMPRIME_RECIBO_PGTO_ENTREGA of the company: the last copy keeps its receipt strip.
    bool imprimeRecibo = false;
    bool mostraRecibo = true;
    // The logo each picture of the reports built per print read, by picture name: read once.
    std::map<std::string, std::string> logotipos;

    // The report events of the conference copies.
    void RelatorioBeforePrint(platform::report::Report& R);
    void ppGroupHeaderBand2BeforePrint(platform::report::Band& Banda);
    void ppDetailBand2BeforePrint(platform::report::Band& Banda);
    void RelatorioNFSeBeforePrint(platform::report::Report& R);
    void ppGroupHeaderBand9BeforePrint(platform::report::Band& Banda);
    void ppDetailBand19BeforePrint(platform::report::Band& Banda);
    void DacteConferenciaBeforePrint(platform::report::Report& R);
    void ppRCTBeforePrint(platform::report::Report& R);
    // Imagem: the report's logo picture, ppImage2 of the DACTE, ppImage4 of the manual CT-e.
    void ppHeaderBand1BeforePrint(platform::report::Band& Banda, const std::string& Imagem);
    void ppDetailBand4BeforePrint(platform::report::Band& Banda);
    void ppDetailBand6BeforePrint(platform::report::Band& Banda);
    // The delivery receipt's events.
    void ppDetailBand8BeforePrint(platform::report::Band& Banda);
    // The receipt title's page number: page "/" pages of the note.
    void ppTitleBand4BeforePrint(platform::report::Band& Banda);
    void ppGroupFooterBand4BeforePrint(platform::report::Band& Banda);
    void ppSummaryBand5BeforePrint(platform::report::Band& Banda);
    void ppGroupHeaderBand7BeforePrint(platform::report::Band& Banda);

    // Loads the company's logo into the named image of the band once.
    static void CarregaLogotipo(platform::report::Band& Banda, const std::string& Nome = "Logotipo");

private:
    void MontaRelatorio();
    void MontaRelatorioNFSe();
    void MontaDacte(platform::report::Report& Dacte, bool Manual);
    void MontaComprovante();
    void MontaRastreabilidade();
    void MontaCanhotos();
    platform::report::DataPipeline& Pipeline(platform::db::Dataset& Dados);
    // A4 over the notes of the dataset, a page each headed by the company's logo: the group to fill.
    platform::report::Group PaginaPorNota(platform::report::Report& R, platform::db::Dataset& Dados,
                                          const std::string& Imagem);
    std::shared_ptr<platform::report::Report> SubRelatorio(platform::db::Dataset& Dados);
    std::vector<std::unique_ptr<platform::report::DataPipeline>> pipelines_;
};
