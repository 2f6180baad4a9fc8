/*
 * Lists the columns of a data grid or a grid-component view in the fifth family's style. Both
 * CriaRelatorio overloads reduce their source to a column list and an alignment rule, then Lista
 * connects the dataset and hands over to C_Listagem::CriaColunas. Alignment follows the field's
 * data type, not the grid's settings.
 */
#include "core/C_Listagem5.h"

#include "platform/db/Field.h"

#include <algorithm>

using platform::db::DataType;
using platform::report::Align;
using platform::report::Px;

TF_Relatorio_Default5::TF_Relatorio_Default5(platform::ui::Component* AOwner, std::string AName)
    : TF_Relatorio_Default(AOwner, std::move(AName), true)
{
}

TF_Listagem5::TF_Listagem5(platform::ui::Component* AOwner, std::string AName)
    : TF_Relatorio_Default5(AOwner, std::move(AName)), ColumnHeaderBand1(QuickRep1.column_header),
      DetailBand1(QuickRep1.detail)
{
    // Set here, before Lista runs, because CriaColunas derives label and text heights from the
    // bands.
    ColumnHeaderBand1.height = Px(20);
    DetailBand1.height = Px(17);
}

namespace {

// Right-justified for fields of the types given, else left.
C_Listagem::AlinhamentoColuna DireitaPara(std::initializer_list<DataType> Tipos)
{
    // The types are copied into a vector because the lambda outlives the call, while an
    // initializer_list does not own its elements.
    return [tipos = std::vector<DataType>(Tipos)](const platform::ui::Column&, const platform::db::Field* campo) {
        // A column without a field in the dataset falls to the left as well.
        return campo && std::find(tipos.begin(), tipos.end(), campo->DataType()) != tipos.end() ? Align::Right
                                                                                              : Align::Left;
    };
}

}

void TF_Listagem5::Lista(platform::db::Dataset* Dataset, const std::vector<platform::ui::Column>& Colunas,
                         const C_Listagem::AlinhamentoColuna& Alinhamento)
{
    if (!Dataset)
        return;
    dados_ = std::make_unique<platform::report::DatasetPipeline>(*Dataset);
    QuickRep1.data = dados_.get();
    // The same rule is passed twice, so a title is aligned like its values.
    C_Listagem::CriaColunas(*this, *Dataset, Colunas, Alinhamento, Alinhamento);
}

void TF_Listagem5::CriaRelatorio(platform::ui::DBGrid& Grid)
{
    // Unlike TF_Listagem, this does not test Visible on columns defined in the grid.
    Lista(Grid.DataSet(), Grid.Columns.empty() ? Grid.VisibleColumns() : Grid.Columns,
          DireitaPara({DataType::Integer, DataType::Float, DataType::Currency, DataType::BCD}));
}

// A table view lists all its columns; a banded view its visible ones, band after band.
void TF_Listagem5::CriaRelatorio(platform::ui::CxGridDBTableView& View)
{
    const bool bandas = dynamic_cast<const platform::ui::CxGridDBBandedTableView*>(&View) != nullptr;
    std::vector<platform::ui::Column> colunas;
    // Only the field, caption and width are carried over; the other column settings keep their
    // defaults.
    for (const platform::ui::CxGridDBColumn* coluna : bandas ? View.VisibleColumns() : View.Columns())
        colunas.push_back({coluna->FieldName, coluna->Caption, coluna->Width});
    Lista(View.DataSet(), colunas,
          DireitaPara({DataType::String, DataType::Integer, DataType::Float, DataType::Currency, DataType::BCD,
                       DataType::DateTime}));
}
