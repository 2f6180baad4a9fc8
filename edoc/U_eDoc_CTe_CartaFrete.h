#pragma once

#include "platform/db/Dataset.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"

#include <memory>
#include <string>
#include <vector>

// The freight letter: one A4 page per letter, the letter drawn three times (the advance, the
// driver's copy and the transport contract), each with its "Sem Valor" mark for a rough copy.
struct TppCartaFrete {
    TppCartaFrete();

    platform::report::Report ppCartaFrete;
    // The company logo: 0 until it was loaded into the three parts.
    int TagLogotipo = 0;

    // Points the report at the letters of a dataset.
    void Apontar(platform::db::Dataset& Cartas);
    void MostrarSemValor(bool Visivel);
    bool SemValorVisivel() const;
    // The element of that name in the letter.
    platform::report::Element& Elemento(const std::string& Nome);
    // The header elements of the three parts that the header rule shows or hides.
    std::vector<platform::report::Element*> Cabecalho();
    // The company logo into the three parts, once.
    void ppDetailBand7BeforePrint();
    // A memo's lines as its text.
    static void Linhas(platform::report::Element& Memo, const std::vector<std::string>& Linhas);

private:
    std::unique_ptr<platform::report::DatasetPipeline> ppBDECartaFrete;
};

// The fuel orders of the trips: one order per detail band.
struct TppRViagemAbastecimento {
    explicit TppRViagemAbastecimento(platform::db::Dataset& Ordens);

    platform::report::Report ppRViagemAbastecimento;
    int TagLogotipo = 0;
    // The company logo into ppImage1 once, when it is shown.
    void ppRViagemAbastecimentoBeforePrint();
    // The divider after each order of odd row number.
    void ppDetailBand12BeforePrint(platform::report::Band& Banda);

private:
    platform::report::DatasetPipeline pipeline_;
};
