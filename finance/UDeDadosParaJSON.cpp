/*
 * Builds one JSON object from the current dataset row, driven by a list of mappings from column to
 * key and type. LinhaParaJSON looks up each column: a field that is found goes through Valor,
 * which converts by the mapped type, and a missing one gets the constant from Padrao.
 */
#include "finance/UDeDadosParaJSON.h"

#include "platform/db/Field.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"

using platform::db::DataType;
using platform::db::Field;
using platform::net::Json;

TDeDadosParaJSON::TDeDadosParaJSON(std::string ANomeColunaDataSet, std::string ANomeColunaAPI,
                                   TJSONTipoCampo ATipoDoCampoJSon)
    : FNomeColunaDataSet(std::move(ANomeColunaDataSet)), FNomeColunaAPI(std::move(ANomeColunaAPI)),
      FTipoDoCampoJSON(ATipoDoCampoJSon)
{
}

namespace UDeDadosParaJSON {

namespace {

bool PontoFlutuante(const Field& F)
{
    return F.DataType() == DataType::Float || F.DataType() == DataType::Currency || F.DataType() == DataType::BCD;
}

// Blank text becomes JSON null, so an empty date is never formatted.
Json Data(const Field& F, const char* Mascara)
{
    if (platform::text::Trim(F.AsString()).empty())
        return nullptr;
    return platform::text::FormatDateTime(Mascara, F.AsDateTime());
}

// Writes the field's value under its key; a type the field cannot give writes nothing.
void Valor(Json& Objeto, const std::string& Chave, const Field& F, TJSONTipoCampo Tipo)
{
    switch (Tipo) {
    case tpString:
        Objeto[Chave] = platform::text::StringReplace(F.AsString(), "Á", "A", platform::text::rfReplaceAll);
        return;
    // Floating kinds go out as their text and Integer as a number; with another column type the
    // key is left out of the object.
    case tpNumeric:
        if (PontoFlutuante(F))
            Objeto[Chave] = F.AsString();
        else if (F.DataType() == DataType::Integer)
            Objeto[Chave] = F.AsInteger();
        return;
    case tpInteger:
        Objeto[Chave] = F.AsInteger();
        return;
    case tpBoolean:
        Objeto[Chave] = F.AsBoolean();
        return;
    case tpDate:
        Objeto[Chave] = Data(F, "dd-mm-yyyy");
        return;
    case tpDateTime:
        Objeto[Chave] = Data(F, "dd-mm-yyyy\"T\"hh:nn:ss.zzz");
        return;
    case tpMoney:
        if (PontoFlutuante(F))
            Objeto[Chave] = platform::text::FormatFloat("#,##0.00", platform::text::StrToFloat(F.AsString()));
        return;
    }
}

// The default branch covers tpNumeric, tpInteger and tpMoney, which give the number 0 even though
// Valor writes money as text.
Json Padrao(TJSONTipoCampo Tipo)
{
    switch (Tipo) {
    case tpString: return "";
    case tpBoolean: return false;
    case tpDate:
    case tpDateTime: return nullptr;
    default: return 0;
    }
}

}

Json LinhaParaJSON(const platform::db::Dataset& Dados, const TListaMapeamento& Lista)
{
    Json objeto = Json::object();
    for (const auto& linha : Lista) {
        // An empty column name marks a key with no source column: it skips the lookup and takes
        // the default, as does a column the dataset lacks.
        const Field* campo = linha->NomeColunaDataSet().empty() ? nullptr : Dados.FindField(linha->NomeColunaDataSet());
        if (campo)
            Valor(objeto, linha->NomeColunaAPI(), *campo, linha->TipoDoCampoJSON());
        else
            objeto[linha->NomeColunaAPI()] = Padrao(linha->TipoDoCampoJSON());
    }
    return objeto;
}

}
