#pragma once

#include "platform/db/Dataset.h"
#include "platform/net/Json.h"

#include <memory>
#include <string>
#include <vector>

enum TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

// One JSON field of the boleto service: the dataset column that gives it, its key and its type.
class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(std::string ANomeColunaDataSet, std::string ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon);

    const std::string& NomeColunaDataSet() const { return FNomeColunaDataSet; }
    const std::string& NomeColunaAPI() const { return FNomeColunaAPI; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void SetNomeColunaDataSet(std::string Value) { FNomeColunaDataSet = std::move(Value); }
    void SetNomeColunaAPI(std::string Value) { FNomeColunaAPI = std::move(Value); }
    void SetTipoDoCampoJSON(TJSONTipoCampo Value) { FTipoDoCampoJSON = Value; }

private:
    std::string FNomeColunaDataSet;
    std::string FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

// A mapping list: its rows in order, owned by the list.
using TListaMapeamento = std::vector<std::unique_ptr<TDeDadosParaJSON>>;

namespace UDeDadosParaJSON {

// The current row of the dataset as one JSON object, field by field of the list.
platform::net::Json LinhaParaJSON(const platform::db::Dataset& Dados, const TListaMapeamento& Lista);

}
