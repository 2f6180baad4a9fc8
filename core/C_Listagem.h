#pragma once

#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/Component.h"
#include "platform/ui/DBGrids.h"

#include <functional>
#include <memory>

// The banded report base: the company logo and the title on top, the issue date
// and the page number at the foot. A4 portrait, in millimetres.
class TF_Relatorio_Default : public platform::ui::Component {
public:
    explicit TF_Relatorio_Default(platform::ui::Component* AOwner, std::string AName = {}, bool Quinta = false);

    platform::report::Report QuickRep1;
    platform::report::Band& QRBand2;  // page header
    platform::report::Band& QRBand4;  // page footer
    // Set once the logo was read, loaded or not.
    bool LogotipoCarregado = false;

    platform::report::Element& Elemento(const std::string& Nome);
    // The report's preview through the library's report dialogs.
    void Preview();

protected:
    void CarregaLogotipo();
};

namespace C_Listagem {

// The footer controls that move right when a listing turns landscape, and by how much.
inline constexpr const char* kRodapeMovel[] = {"QRLabel5", "QRSysData1", "QRLabel6", "QRSysData2"};
inline constexpr double kDeslocamentoPaisagem = 328;

using AlinhamentoColuna = std::function<platform::report::Align(const platform::ui::Column&, const platform::db::Field*)>;

// Copies the columns into the column-header and detail bands, left to right 10 pixels
// apart; turns the page landscape when a column ends beyond a portrait page and leaves
// out the columns that do not fit even then. The header label takes AlinhamentoTitulo,
// the text Alinhamento.
void CriaColunas(TF_Relatorio_Default& Relatorio, platform::db::Dataset& Dataset,
                 const std::vector<platform::ui::Column>& Colunas, const AlinhamentoColuna& Alinhamento,
                 const AlinhamentoColuna& AlinhamentoTitulo);

}

// The listing of whatever a data grid shows: its visible columns, in grid order.
class TF_Listagem : public TF_Relatorio_Default {
public:
    explicit TF_Listagem(platform::ui::Component* AOwner, std::string AName = "F_Listagem");

    platform::report::Band& ColumnHeaderBand1;
    platform::report::Band& DetailBand1;

    void CriaRelatorio(platform::ui::DBGrid& Grid);

private:
    std::unique_ptr<platform::report::DatasetPipeline> dados_;
};
