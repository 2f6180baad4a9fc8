#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/db/MoneySum.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace platform::db;

namespace {

// Amounts with a flag, as a settlement or an import lists them; a null amount is a row not valued yet.
struct Amounts {
    MemTable table{"Q_Valores"};
    Field& linha = table.AddField("LINHA", DataType::Integer);
    Field& valor = table.AddField("VALOR", DataType::Float);
    Field& marcado = table.AddField("MARCADO", DataType::Integer);

    Amounts()
    {
        table.Open();
        const struct { double valor; bool nulo; int marcado; } rows[] = {
            {0.1, false, 1}, {0, true, 1}, {0.2, false, 0}, {1.005, false, 1}, {2.675, false, 0}};
        for (const auto& r : rows) {
            table.Append();
            linha.SetAsInteger(table.RecordCount() + 1);
            if (!r.nulo)
                valor.SetAsFloat(r.valor);
            marcado.SetAsInteger(r.marcado);
            table.Post();
        }
    }
    bool Marcado(Dataset& rows) const { return rows.FieldByName("MARCADO").AsInteger() == 1; }
};

}

// Each amount counts for the cents it stands for, so the sum is what a clerk adds by hand.
TEST(SumCents, AddsTheCentsOfTheRowsTakenSkippingNulls)
{
    Amounts a;
    EXPECT_EQ(SumCents(a.table, "VALOR"), 3.99) << "0,10 + 0,20 + 1,01 + 2,68";
    EXPECT_EQ(SumCents(a.table, "VALOR", [&](Dataset& d) { return a.Marcado(d); }), 1.11) << "0,10 + 1,01";
    EXPECT_EQ(SumCents(a.table, "VALOR", [](Dataset&) { return false; }), 0);
    a.table.First();
    a.table.Edit();
    a.valor.SetAsFloat(0.2);
    EXPECT_EQ(SumCents(a.table, "VALOR"), 4.09) << "the value being typed is posted and counted";
    EXPECT_EQ(a.table.State(), DatasetState::Browse);
}

TEST(SumCents, AClosedOrEmptySetSumsToZero)
{
    MemTable vazio("Q_Vazio");
    vazio.AddField("VALOR", DataType::Float);
    EXPECT_EQ(SumCents(vazio, "VALOR"), 0) << "closed";
    vazio.Open();
    EXPECT_EQ(SumCents(vazio, "VALOR"), 0) << "open, no rows";
}

// The walk neither moves the clerk's row nor redraws the grid per row; a failing filter leaves the
// controls live.
TEST(SumCents, KeepsTheCurrentRowAndTellsTheControlsOnce)
{
    Amounts a;
    a.table.First();
    a.table.Next();
    a.table.Next();
    DataSource fonte(&a.table);
    std::vector<DataEvent> eventos;
    fonte.AddListener([&](DataEvent e, Field*) { eventos.push_back(e); });
    SumCents(a.table, "VALOR");
    EXPECT_EQ(a.linha.AsInteger(), 3);
    EXPECT_EQ(eventos, (std::vector<DataEvent>{DataEvent::StateChanged, DataEvent::DataSetChanged}));
    EXPECT_THROW(SumCents(a.table, "VALOR", [](Dataset&) -> bool { throw std::runtime_error("filtro"); }),
                 std::runtime_error);
    EXPECT_FALSE(a.table.ControlsDisabled());
}
