// The list's actions on its titles: the CSV export and the reopening of a title.
#include "finance/U_Titulo_Receber_Novo.h"

#include "core/U_TALVO.h"
#include "platform/os/TextFile.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"

#include <filesystem>

using namespace platform::ui;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace U_Titulo_Receber_Novo {

const char* const kCabecalhoExportacao =
    "Empresa ,Chave ,Espécie ,Titulo ,Descrição ,Cliente ,Empenho ,Emissão ,Vencimento ,Vencimento Original ,Valor "
    ",Data Baixa ,Valor Baixa ,Tipo Baixa, Espécie Cobrança ";

std::string CampoCsv(const std::string& Texto)
{
    if (Texto.find_first_of(",\"\r\n") == std::string::npos)
        return Texto;
    std::string cotado = "\"";
    for (char c : Texto) {
        if (c == '"')
            cotado += '"';
        cotado += c;
    }
    return cotado + "\"";
}

std::string ValorCsv(const Variant& Valor)
{
    if (Valor.IsNull())
        return {};
    std::string texto = platform::text::FormatFloat("0.00", Valor.AsFloat());
    for (char& c : texto)
        if (c == ',')
            c = '.';
    return texto;
}

}

using namespace U_Titulo_Receber_Novo;

std::string TF_Titulo_Receber_Novo::LinhaExportacao()
{
    Query& q = Q_Titulo_Receber;
    std::string linha;
    for (const char* coluna : {"CODIGO_EMPRESA", "CHAVE", "CODIGO_ESPECIE", "NUMERO_TITULO", "DESCRICAO_TITULO",
                               "CODIGO_CLIENTE", "CODIGO_EMPENHO", "DATA_EMISSAO", "DATA_VENCIMENTO",
                               "DATA_VENCIMENTO_ORIGINAL", "VALOR", "DATA_BAIXA", "VALOR_RECEBIDO"}) {
        const std::string nome = coluna;
        const bool valor = nome == "VALOR" || nome == "VALOR_RECEBIDO";
        const auto& campo = q.FieldByName(coluna);
        linha += (valor ? ValorCsv(campo.AsVariant()) : CampoCsv(campo.IsNull() ? "" : campo.DisplayText())) + ",";
    }
    const auto& tipo = q.FieldByName("CODIGO_TIPO_BAIXA");
    return linha + CampoCsv(tipo.IsNull() ? "" : tipo.DisplayText()) + ", " +
           CampoCsv(q.FieldByName("DESCRICAO_ESPECIE_COBRANCA").AsString());
}

// The listed titles into "<chosen name>.csv"; a file that cannot be written is not left behind.
void TF_Titulo_Receber_Novo::b_exportarClick(Component*)
{
    const Owned<OpenDialog> dialogo(new OpenDialog(this, "OpenDialog_Exportar"));
    if (!dialogo->Execute())
        return;
    if (dialogo->FileName.empty()) {
        MessageDlg("ATENÇÃO: Escolha um arquivo de saída válido !", MsgDlgType::Error, mbOK);
        return;
    }
    Query& q = Q_Titulo_Receber;
    if (!q.Active() || q.IsEmpty()) {
        MessageDlg("Não há dados para serem gerados !", MsgDlgType::Information, mbOK);
        return;
    }
    std::vector<std::string> linhas = {kCabecalhoExportacao};
    for (q.First(); !q.Eof(); q.Next())
        linhas.push_back(LinhaExportacao());
    q.Last();
    const std::filesystem::path arquivo = dialogo->FileName + ".csv";
    try {
        platform::os::WriteTextLines(arquivo, linhas, platform::os::TextEncoding::Windows1252, platform::os::LineEnd::CrLf);
    } catch (const std::exception& e) {
        std::error_code ignorado;
        std::filesystem::remove(arquivo, ignorado);
        throw std::runtime_error("Não foi possível gravar o arquivo " + arquivo.string() + ": " + e.what());
    }
    MessageDlg("Arquivo gerado !", MsgDlgType::Information, mbOK);
}

// The current title again as a new manual title numbered "<number>-1", completed in the record form.
void TF_Titulo_Receber_Novo::b_reaberturaClick(Component*)
{
    Query& q = Q_Titulo_Receber;
    if (!q.Active() || q.IsEmpty())
        return;
    const int usuario = U_TALVO::CodigoUsuarioAtual();
    const Variant chave = q.FieldByName("CHAVE").AsVariant();
    const std::string especie = q.FieldByName("CODIGO_ESPECIE").AsString();
    Query antigo(nullptr, "Q_TituloReaberto", "Data_Base");
    antigo.SQL().AddStrings({"SELECT NUMERO_TITULO, CODIGO_CLIENTE, CODIGO_EMPENHO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL,",
                             "       VALOR, MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO, ABATIMENTO, DESPESAS,",
                             "       NUMERO_TITULO_BANCO, CODIGO_REPRESENTANTE, COMISSAO, TERMO_RESPONSABILIDADE,",
                             "       SEQUENCIAL_ESPECIE_TITULO",
                             "  FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"});
    antigo.ParamByName("CHAVE").SetValue(chave);
    antigo.Open();
    if (antigo.IsEmpty())
        return;
    q.Insert();
    q.FieldByName("NUMERO_TITULO").SetAsString(antigo.FieldByName("NUMERO_TITULO").AsString() + "-1");
    q.FieldByName("CODIGO_ESPECIE").SetAsString(especie);
    for (const char* coluna : {"SEQUENCIAL_ESPECIE_TITULO", "CODIGO_CLIENTE", "CODIGO_EMPENHO", "DATA_VENCIMENTO",
                               "DATA_VENCIMENTO_ORIGINAL", "VALOR", "MULTA", "MORA_DIARIA", "DESCONTO", "ABATIMENTO",
                               "DESPESAS", "NUMERO_TITULO_BANCO", "CODIGO_REPRESENTANTE", "COMISSAO",
                               "TERMO_RESPONSABILIDADE"})
        q.FieldByName(coluna).SetValue(antigo.FieldByName(coluna).AsVariant());
    if (!antigo.FieldByName("DATA_DESCONTO").IsNull())
        q.FieldByName("DATA_DESCONTO").SetValue(antigo.FieldByName("DATA_DESCONTO").AsVariant());
    q.FieldByName("SEQUENCIAL_TITULO_ANTERIOR").SetValue(chave);
    const platform::text::DateTime hoje = platform::text::Today();
    q.FieldByName("DATA_REABERTURA").SetAsDateTime(hoje);
    q.FieldByName("DATA_EMISSAO").SetAsDateTime(hoje);
    q.FieldByName("ORIGEM").SetAsString("D");
    q.FieldByName("USUARIO_REABERTURA").SetAsInteger(usuario);
    q.FieldByName("CODIGO_EMPRESA").SetValue(U_TALVO::EmpresaAtual());
    F_Titulo_Receber_Novo_Detalhe->AlteraRegistro(q);
}
