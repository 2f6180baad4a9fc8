#include "finance/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Query.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <stdexcept>

using platform::db::DataType;
using platform::db::Dataset;
using platform::db::MemTable;
using platform::text::DateTime;
using platform::text::Variant;

namespace U_Titulo_Pagar_Detalhe_Modalidade {

namespace {

bool SoDigitos(const std::string& texto)
{
    return !texto.empty()
        && std::all_of(texto.begin(), texto.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool CampoFlutuante(const platform::db::Field& campo)
{
    return campo.DataType() == DataType::Float || campo.DataType() == DataType::Currency
        || campo.DataType() == DataType::BCD;
}

std::string TextoDoCampo(const platform::db::Field& campo)
{
    if (campo.IsNull())
        return {};
    return CampoFlutuante(campo) ? platform::text::FormatFloat("0.##", campo.AsFloat()) : campo.AsString();
}

[[noreturn]] void Recusa(const std::string& mensagem)
{
    platform::ui::MessageDlg(mensagem, platform::ui::MsgDlgType::Error, platform::ui::mbOK);
    platform::db::Abort();
}

void EscrevePedaco(platform::db::Field& campo, const std::string& pedaco)
{
    if (campo.IsNull()) {
        if (campo.FieldName() == "VALOR_DOCUMENTO")
            campo.SetAsFloat(platform::text::StrToFloat(pedaco) / 100);
        else
            campo.SetAsString(pedaco);
        return;
    }
    campo.SetAsString(TextoDoCampo(campo) + pedaco);
}

}

std::vector<LinhaLeiaute> LeLeiaute(double IdTipoCodBar, int Tipo)
{
    platform::db::Query consulta("Q_Leiaute", "Data_Base");
    consulta.SQL().Add("SELECT DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO");
    consulta.SQL().Add("  FROM talvo_fin.V_Config_Boleto");
    consulta.SQL().Add(" WHERE NVL(ID_TIPO_CODBAR, 0) = :ID_TIPO_CODBAR");
    consulta.SQL().Add("   AND TIPO = :TIPO");
    consulta.SQL().Add(" ORDER BY ORDEM");
    consulta.ParamByName("ID_TIPO_CODBAR").SetValue(IdTipoCodBar);
    consulta.ParamByName("TIPO").SetValue(Tipo);
    consulta.Open();
    std::vector<LinhaLeiaute> leiaute;
    for (; !consulta.Eof(); consulta.Next())
        leiaute.push_back({consulta.FieldByName("DESCRICAO").AsString(), consulta.FieldByName("NOME_CAMPO").AsString(),
                           consulta.FieldByName("POSICAO").AsInteger(), consulta.FieldByName("TAMANHO").AsInteger()});
    return leiaute;
}

int PosicaoMaxima(const std::vector<LinhaLeiaute>& Leiaute)
{
    int maxima = 0;
    for (const auto& linha : Leiaute)
        maxima = std::max(maxima, linha.Posicao + linha.Tamanho - 1);
    return maxima;
}

void SetarCodBarraBoleto(Dataset& Registro, const std::vector<LinhaLeiaute>& Leiaute, const std::string& Codigo)
{
    if (Leiaute.empty())
        return;
    const int maxima = PosicaoMaxima(Leiaute);
    if (!SoDigitos(Codigo) || static_cast<int>(Codigo.size()) < maxima)
        Recusa(std::string(kDigitosInsuficientes) + "\nExistem campos parametrizados que vão até a posição "
               + std::to_string(maxima) + " e o código de barras informado possui apenas "
               + std::to_string(Codigo.size()) + " posições.");
    std::map<std::string, Variant> anteriores;
    for (const auto& linha : Leiaute)
        anteriores.emplace(linha.NomeCampo, Registro.FieldByName(linha.NomeCampo).AsVariant());
    try {
        for (const auto& [nome, valor] : anteriores)
            Registro.FieldByName(nome).Clear();
        for (const auto& linha : Leiaute)
            EscrevePedaco(Registro.FieldByName(linha.NomeCampo),
                          Codigo.substr(static_cast<size_t>(linha.Posicao - 1), static_cast<size_t>(linha.Tamanho)));
    } catch (...) {
        for (const auto& [nome, valor] : anteriores)
            Registro.FieldByName(nome).SetAsVariant(valor);
        throw;
    }
}

void DefineGridCamposBoleto(MemTable& Q_Grid)
{
    Q_Grid.AddField("DESCRICAO_CAMPO", DataType::String, 100);
    Q_Grid.AddField("VALOR_CAMPO", DataType::String, 100);
    Q_Grid.AddField("NOME_CAMPO", DataType::String, 30);
    Q_Grid.BeforeInsert = [](Dataset&) { platform::db::Abort(); };
}

void MontaGridCamposBoleto(MemTable& Q_Grid, const Dataset& Registro, const std::vector<LinhaLeiaute>& Leiaute)
{
    Q_Grid.Close();
    if (Leiaute.empty())
        return;
    Q_Grid.CreateDataSet();
    auto insere = std::move(Q_Grid.BeforeInsert);
    std::set<std::pair<std::string, std::string>> vistos;
    try {
        for (const auto& linha : Leiaute) {
            if (!vistos.insert({linha.Descricao, linha.NomeCampo}).second)
                continue;
            Q_Grid.Append();
            Q_Grid.FieldByName("DESCRICAO_CAMPO").SetAsString(linha.Descricao);
            Q_Grid.FieldByName("VALOR_CAMPO").SetAsString(TextoDoCampo(Registro.FieldByName(linha.NomeCampo)));
            Q_Grid.FieldByName("NOME_CAMPO").SetAsString(linha.NomeCampo);
            Q_Grid.Post();
        }
    } catch (...) {
        Q_Grid.BeforeInsert = std::move(insere);
        throw;
    }
    Q_Grid.BeforeInsert = std::move(insere);
    Q_Grid.First();
}

void SetaValorCampoBoleto(MemTable& Q_Grid, Dataset& Registro, bool todosCampos)
{
    const auto estado = Registro.State();
    if ((estado != platform::db::DatasetState::Insert && estado != platform::db::DatasetState::Edit)
        || !Q_Grid.Active() || Q_Grid.IsEmpty())
        return;
    auto copia = [&] {
        const std::string nome = Q_Grid.FieldByName("NOME_CAMPO").AsString();
        if (!nome.empty())
            Registro.FieldByName(nome).SetAsString(Q_Grid.FieldByName("VALOR_CAMPO").AsString());
    };
    if (!todosCampos) {
        copia();
        return;
    }
    for (Q_Grid.First(); !Q_Grid.Eof(); Q_Grid.Next())
        copia();
}

std::string ConfereCodigoDigitado(const std::string& Codigo, bool LinhaDigitavel)
{
    const size_t tamanho = LinhaDigitavel ? 47 : 44;
    if (Codigo.size() != tamanho || !SoDigitos(Codigo))
        return LinhaDigitavel ? kTamanhoLinha : kTamanhoCodigoBarra;
    if (LinhaDigitavel)
        return U_TALVO::ValidaLinhaDigitavel(Codigo)
            ? std::string()
            : "Atenção! Linha Digitável Incorreta!\nDac´s da Linha Digitável não conferem!";
    return U_TALVO::ValidaCodigoBarras(Codigo)
        ? std::string()
        : "Atenção! Código de Barra Incorreto!\nDígito verificador do Código de Barras não confere!";
}

namespace {

// The YYYYMMDD at position 20, or at 24 for segment 6; 0 when it is no date or before the issue.
DateTime VencimentoCodBarra(const std::string& Codigo, DateTime DataEmissao)
{
    const size_t inicio = Codigo.size() > 1 && Codigo[1] == '6' ? 23 : 19;
    const std::string data = Codigo.substr(inicio, 8);
    DateTime vencimento;
    if (!SoDigitos(data) || data.size() != 8
        || !platform::text::TryEncodeDate(std::stoi(data.substr(0, 4)), std::stoi(data.substr(4, 2)),
                                          std::stoi(data.substr(6, 2)), vencimento)
        || DataEmissao > vencimento)
        return DateTime();
    return vencimento;
}

}

TCodBarFEBRABAN DecodificaCodBarFebraban(const std::string& Codigo, DateTime DataEmissao)
{
    TCodBarFEBRABAN registro;
    if (Codigo.size() != 44 || !SoDigitos(Codigo))
        Recusa(kTamanhoCodigoBarra);
    registro.codigoBarra = Codigo;
    const int base = Codigo[2] == '6' || Codigo[2] == '7' ? 10 : 11;
    if (U_TALVO::DigitoModulo(Codigo.substr(0, 3) + Codigo.substr(4), base) != Codigo[3] - '0')
        Recusa("Atenção! Dígito Verificador não confere!");
    registro.Valor = std::stod(Codigo.substr(4, 11)) / 100;
    registro.DataVencimento = VencimentoCodBarra(Codigo, DataEmissao);
    std::string* blocos[] = {&registro.linhaDigitavelBloco1, &registro.linhaDigitavelBloco2,
                             &registro.linhaDigitavelBloco3, &registro.linhaDigitavelBloco4};
    for (size_t i = 0; i < 4; ++i) {
        const std::string bloco = Codigo.substr(i * 11, 11);
        *blocos[i] = bloco + std::to_string(U_TALVO::DigitoModulo(bloco, base));
    }
    return registro;
}

bool CodBarraTemVencimento(const std::string& Codigo, DateTime DataEmissao)
{
    return Codigo.size() == 44 && VencimentoCodBarra(Codigo, DataEmissao) > DateTime();
}

}
