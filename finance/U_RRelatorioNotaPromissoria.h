#pragma once

#include "core/C_Listagem.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetPipeline.h"

#include <memory>
#include <string>
#include <utility>

namespace U_RRelatorioNotaPromissoria {

// A text in words fitted into two lines: the text followed by a fill of " *" is wrapped at the
// first line's width, and each of the first two lines continues with the fill, cut where it
// passes its own line's width.
std::pair<std::string, std::string> DuasLinhas(const platform::report::Font& Fonte, double Largura,
                                               double LarguraSegunda, const std::string& Texto);
// The due date in words: day and year without currency words.
std::string VencimentoPorExtenso(int Dia, const std::string& Mes, int Ano);

}

// The promissory note of each title under key 0 of the key list, the receipts it stands for below it.
class TF_RRelatorioNotaPromissoria : public TF_Relatorio_Default {
public:
    explicit TF_RRelatorioNotaPromissoria(platform::ui::Component* AOwner,
                                          std::string AName = "F_RRelatorioNotaPromissoria");

    platform::db::Query& Q_Relatorio = Own<platform::db::Query>("Q_Relatorio", "Data_Base");
    platform::db::Query& Q_Titulos = Own<platform::db::Query>("Q_Titulos", "Data_Base");

    // Before each note: its receipts and the two texts in words.
    void DetailBeforePrint(platform::report::Band& Banda);

private:
    void CriaNota();
    void CriaTitulos();

    platform::report::DatasetPipeline relatorio_{Q_Relatorio};
    platform::report::DatasetPipeline titulos_{Q_Titulos};
};

// Clears key 0, puts the titles there and shows the notes' preview.
void ImprimeNotasPromissorias(platform::ui::Component* Owner, const std::vector<double>& Titulos);
