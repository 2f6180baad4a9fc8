#include "core/C_Listagem5.h"

#include "platform/db/Field.h"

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
    ColumnHeaderBand1.height = Px(20);
    DetailBand1.height = Px(17);
}

void TF_Listagem5::CriaRelatorio(platform::ui::DBGrid& Grid)
{
    platform::db::Dataset* dataset = Grid.DataSet();
    if (!dataset)
        return;
    dados_ = std::make_unique<platform::report::DatasetPipeline>(*dataset);
    QuickRep1.data = dados_.get();
    C_Listagem::CriaColunas(*this, *dataset, Grid.Columns.empty() ? Grid.VisibleColumns() : Grid.Columns,
                            [](const platform::ui::Column&, const platform::db::Field* campo) {
                                if (!campo)
                                    return Align::Left;
                                switch (campo->DataType()) {
                                case DataType::Integer:
                                case DataType::Float:
                                case DataType::Currency:
                                case DataType::BCD: return Align::Right;
                                default: return Align::Left;
                                }
                            });
}

void TF_Listagem5::CriaRelatorio(platform::ui::CxGridDBTableView& View)
{
    platform::db::Dataset* dataset = View.DataSet();
    if (!dataset)
        return;
    dados_ = std::make_unique<platform::report::DatasetPipeline>(*dataset);
    QuickRep1.data = dados_.get();
    std::vector<platform::ui::Column> colunas;
    for (const platform::ui::CxGridDBColumn* coluna : View.VisibleColumns())
        colunas.push_back({coluna->FieldName, coluna->Caption, coluna->Width});
    C_Listagem::CriaColunas(*this, *dataset, colunas, [](const platform::ui::Column&, const platform::db::Field* campo) {
        if (!campo)
            return Align::Left;
        switch (campo->DataType()) {
        case DataType::String:
        case DataType::Integer:
        case DataType::Float:
        case DataType::Currency:
        case DataType::BCD:
        case DataType::DateTime: return Align::Right;
        default: return Align::Left;
        }
    });
}
