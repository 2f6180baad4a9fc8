// The expedition data file of an authorised invoice, e-mailed to the customer's billing addresses.
#include "edoc/U_eDoc_Expedicao.h"

#include "edoc/U_eDoc.h"

#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/net/Json.h"
#include "platform/os/Files.h"
#include "platform/os/TextFile.h"
#include "platform/text/DateFormat.h"
#include "platform/text/EditMask.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"

#include <filesystem>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;

namespace U_eDoc_Expedicao {

namespace {

// Number and name of the field being written, such as "3 - Peso Bruto". The three file writers set
// it field by field, and montarArquivoExpedicao reads it through campoAtual() once an exception
// has left the writer, to tell the user which layout field to correct. It is shared by the whole
// process, so it describes only the latest file.
std::string campoAtual_;

// Works on its own copy, so the caller's text stays as it was. It compares single bytes, so De and
// Para have to be plain ASCII characters.
std::string Substitui(std::string Texto, char De, char Para)
{
    for (char& c : Texto)
        if (c == De)
            c = Para;
    return Texto;
}

// rfind with position 0 can match only at the very start, so the rest of the text is not searched.
// Upper and lower case count as different.
bool Comeca(const std::string& Texto, const char* Prefixo)
{
    return Texto.rfind(Prefixo, 0) == 0;
}

// How a field is to be written. The kind comes mostly from the column's name, which is the
// description given in the layout, and only then from its data type; see TipoCampo.
enum class Tipo { TextoFixo, Zeros, Data, Hora, Numero, Texto };

// Looks only at the database type. The CSV and JSON writers ask this before they look at the name,
// so there a numeric column is a number whatever it is called; in the text layouts the name wins.
bool Numerico(const platform::db::Field& Campo)
{
    using platform::db::DataType;
    const DataType t = Campo.DataType();
    return t == DataType::Integer || t == DataType::Float || t == DataType::Currency || t == DataType::BCD;
}

// The order of the tests decides. Names go before the data type, and a "Data" prefix goes before
// "HORA": "Data Hora Saida" is Data, "Hora Saida" is Hora, and an integer column called "Zeros 1"
// is Zeros. The prefixes are case-sensitive, while "HORA" is found anywhere in the name and in any
// case. Renaming a field's description in the layout can therefore change how its value is
// written.
Tipo TipoCampo(const platform::db::Field& Campo)
{
    const std::string nome = Campo.FieldName();
    if (Comeca(nome, "Texto Fixo"))
        return Tipo::TextoFixo;
    if (Comeca(nome, "Zeros"))
        return Tipo::Zeros;
    if (Comeca(nome, "Data"))
        return Tipo::Data;
    if (platform::text::UpperCase(nome).find("HORA") != std::string::npos)
        return Tipo::Hora;
    if (Numerico(Campo))
        return Tipo::Numero;
    return Tipo::Texto;
}

// A date, with or without its time; a time alone is no date.
bool LeData(const std::string& Valor, platform::text::DateTime& Data)
{
    platform::text::DateTime hora;
    return platform::text::TryStrToDateTime(Valor, Data) && !platform::text::TryStrToTime(Valor, hora);
}

// A text that reads as a day/month/year date is written with the field's format as a date pattern.
std::string PassoData(const std::string& Valor, const std::string& Formato)
{
    platform::text::DateTime data;
    return LeData(Valor, data) ? platform::text::FormatDateTime(Formato, data) : Valor;
}

// Only a format holding a '9' is an edit mask; with any other the value passes unchanged. Fixed
// text is left out because its value is the format itself, and a '9' in that text would have it
// masked with itself.
std::string PassoMascara(const std::string& Valor, const std::string& Formato, Tipo T)
{
    if (Formato.find('9') == std::string::npos || T == Tipo::TextoFixo)
        return Valor;
    return platform::text::FormatMaskText(Formato, Valor);
}

// A field's value before the date and mask steps, for every kind but a number.
std::string ValorTexto(const platform::db::Field& Campo, Tipo T, const std::string& Formato)
{
    if (T == Tipo::TextoFixo)
        return Formato;
    // Left raw here: PassoData, or the same step in ValorCsv, applies the format later.
    if (T == Tipo::Data)
        return Campo.AsString();
    if (T == Tipo::Hora)
        return formatarDataMascara(Campo.AsString(), Formato);
    // A text column with a digit format is written as a number, null counting as 0. A zeros field
    // with the format "000" comes this way too, and its column is read as a number.
    if (Comeca(Formato, "0") || Comeca(Formato, "9"))
        return formatarNumeroMascara(Formato, Campo.IsNull() ? Variant(0) : Variant(Campo.AsFloat()));
    return completarTextoDireita(Formato, Campo.AsString());
}

// The rules of kind "F" for one field: nothing trimmed. A zeros field is a text here, and every value but a
// number's goes through the date and mask steps, the one a text format of digits gives included.
std::string ValorFixo(const platform::db::Field& Campo, Tipo T, const std::string& Formato)
{
    if (T == Tipo::Numero) {
        // Without this test a null would be written as 0, since formatarNumeroMascara turns null
        // into 0. Formats that start with '0' do want that: a null under "000" gives "000".
        if (Campo.IsNull() && Comeca(Formato, "9"))
            return " ";
        return formatarNumeroMascara(Formato, Campo.AsVariant());
    }
    // The date step runs first and the mask works on its result. An hour already formatted as
    // "14:30" passes the date step untouched, because LeData refuses a time alone.
    return PassoMascara(PassoData(ValorTexto(Campo, T, Formato), Formato), Formato, T);
}

// The later fields of kinds "P", "I" and "T".
std::string ValorSeparado(const platform::db::Field& Campo, Tipo T, const std::string& Formato, char Separador,
                          bool Mascara)
{
    // Numbers follow the fixed-width rules and return untrimmed, so the blank for a null is still
    // there; gerarArquivoLayoutTexto trims it afterwards.
    if (T == Tipo::Numero)
        return ValorFixo(Campo, T, Formato);
    std::string valor;
    switch (T) {
    // The layout's own text must not bring in an extra separator, so with ';' the text "A;B"
    // becomes "A B". For ',' the text is kept here, because the caller turns the commas of the
    // whole value into dots.
    case Tipo::TextoFixo: valor = Separador == ',' ? Formato : Substitui(Formato, Separador, ' '); break;
    case Tipo::Hora: valor = formatarDataMascara(Campo.AsString(), Formato); break;
    case Tipo::Zeros: valor = Formato; break;
    // Dates and plain texts end here, without the padding of kind "F". Commas become dots whatever
    // the separator is.
    default: valor = Substitui(Campo.AsString(), ',', '.');
    }
    valor = PassoData(valor, Formato);
    return platform::text::Trim(Mascara ? PassoMascara(valor, Formato, T) : valor);
}

}

// One value of the CSV file. A number keeps its number format: the date and mask steps are for the other columns.
std::string ValorCsv(const platform::db::Field& Campo, const std::string& Formato)
{
    // The type is tested before the name, so a numeric column called "Data..." still gets its
    // number format. The blank of a null under a '9' format is trimmed to an empty column.
    if (Numerico(Campo))
        return platform::text::Trim(Campo.IsNull() && Comeca(Formato, "9") ? std::string(" ")
                                                                          : formatarNumeroMascara(Formato, Campo.AsVariant()));
    const Tipo tipo = TipoCampo(Campo);
    const std::string valor = ValorTexto(Campo, tipo, Formato);
    platform::text::DateTime data;
    // Date and mask exclude each other here, whereas ValorFixo runs one after the other. The trim
    // removes the padding but not the cut made by ValorTexto: under "XXXXX", "ABC" stays "ABC" and
    // "ABCDEFG" becomes "ABCDE".
    return platform::text::Trim(LeData(valor, data) ? platform::text::FormatDateTime(Formato, data)
                                                    : PassoMascara(valor, Formato, tipo));
}


// Oracle does the formatting. The mask's comma is a decimal comma, but to TO_CHAR it would be a
// group separator, so it goes in as a dot and the result is turned back. With "990,00" and 12.5,
// the mask sent is "990.00", the result "12.50" and the text returned "12,50". A mask without a
// comma keeps the dot.
std::string formatarNumeroMascara(const std::string& Mascara, const Variant& Valor)
{
    std::string mascara = Substitui(Mascara, ',', '.');
    // The query puts its own FM in front. FM works as a switch in Oracle, so a second one would
    // bring the padding back, and its two letters would also count in TAMANHO. The search restarts
    // from the beginning each time, to catch an FM formed by the removal itself.
    for (auto fm = mascara.find("FM"); fm != std::string::npos; fm = mascara.find("FM"))
        mascara.erase(fm, 2);
    // LPAD holds the result to the length of the mask and TRIM takes off the blanks it added: 12
    // under "0000" gives "0012", and under "9999" gives "12". A number too large for the mask
    // comes back as # signs, not as an error.
    const Variant texto = U_TALVO::PrimeiroValor(
        {"SELECT TRIM(LPAD(TO_CHAR(:VALOR, 'FM' || :MASCARA), :TAMANHO)) FROM DUAL"},
        {{"VALOR", Valor.IsNull() ? Variant(0) : Variant(Valor.AsFloat())},
         {"MASCARA", Variant(mascara)},
         {"TAMANHO", Variant(static_cast<int>(mascara.size()))}});
    const std::string resultado = texto.IsNull() ? std::string() : texto.AsString();
    return Mascara.find(',') != std::string::npos ? Substitui(resultado, '.', ',') : resultado;
}

// Mascara is an Oracle date mask, and its commas are sent as dots. Valor must read as
// day/month/year with an optional time; other text makes TO_DATE fail, and that error ends the
// file in montarArquivoExpedicao.
std::string formatarDataMascara(const std::string& Valor, const std::string& Mascara)
{
    const Variant texto = U_TALVO::PrimeiroValor(
        {"SELECT TO_CHAR(TO_DATE(:VALOR, 'DD/MM/YYYY HH24:MI:SS'), :MASCARA) FROM DUAL"},
        {{"VALOR", Variant(Valor)}, {"MASCARA", Variant(Substitui(Mascara, ',', '.'))}});
    return texto.IsNull() ? std::string() : texto.AsString();
}

// Only the length of Formato matters, not its characters. RPAD pads or cuts: with a format of five
// characters, "ABC" gets two blanks and "ABCDEFG" becomes "ABCDE". The length is counted in
// characters and not bytes, so an accented letter in the format counts once.
std::string completarTextoDireita(const std::string& Formato, const std::string& Valor)
{
    const Variant texto = U_TALVO::PrimeiroValor(
        {" SELECT  RPAD(:VALOR, :TAMANHO) as RESULTADO FROM DUAL "},
        {{"VALOR", Variant(Valor.empty() ? std::string(" ") : Valor)},
         {"TAMANHO", Variant(platform::text::Utf8Length(Formato))}});
    return texto.IsNull() ? std::string() : texto.AsString();
}

// The one-letter kind of the layout, which picks the writer in montarArquivoExpedicao. No row and
// a null both give an empty text, for which no file is written.
std::string retornaFormatoLayout(double IdLayout)
{
    const Variant formato = U_TALVO::PrimeiroValor(
        {" SELECT FORMATO FROM TALVO_VEN.LAYOUT_ARQUIVO_EXP_REC WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :PARAMETRO"},
        {{"PARAMETRO", Variant(IdLayout)}});
    return formato.IsNull() ? std::string() : formato.AsString();
}

// Q_LocalizaFormatoCampo: the n-th field of the layout in its order, with its format.
std::string formatoCampo(double IdLayout, int Posicao)
{
    Query q(nullptr, "Q_LocalizaFormatoCampo", "Data_Base");
    q.SQL().AddStrings({"SELECT CAMPO, FORMATO, ORDEM, DESCRICAO, PERMITE_EDICAO",
                        "  FROM (SELECT C.CAMPO, C.FORMATO, C.ORDEM, D.DESCRICAO, D.PERMITE_EDICAO,",
                        "               ROW_NUMBER() OVER (ORDER BY C.ORDEM) NUMERO",
                        "          FROM TALVO_VEN.LAYOUT_EXP_REC_CAMPOS C",
                        "          JOIN TALVO_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP D ON D.CAMPO = C.CAMPO",
                        "         WHERE C.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT)",
                        " WHERE NUMERO = :VALOR"});
    q.ParamByName("ID_LAYOUT").SetValue(Variant(IdLayout));
    q.ParamByName("VALOR").SetValue(Variant(Posicao));
    q.Open();
    return q.IsEmpty() || q.FieldByName("FORMATO").IsNull() ? std::string() : q.FieldByName("FORMATO").AsString();
}

// Returns a reference to the shared text, so what the caller sees changes with the next field
// written. Copy it to keep it.
const std::string& campoAtual()
{
    return campoAtual_;
}

// Writes one line per record, from the dataset's current row to its end. Kind "F" joins the values
// at their full width with no separator; "P" uses ';', "I" uses '|' and "T" uses ','. With another
// kind no record is read and the file stays empty.
void gerarArquivoLayoutTexto(Dataset& Dados, const std::string& Tipo, double IdLayout, const std::string& Arquivo)
{
    platform::os::TextFileWriter arquivo(Arquivo, platform::os::TextEncoding::Windows1252, platform::os::LineEnd::CrLf);
    const bool conhecido = Tipo == "F" || Tipo == "P" || Tipo == "T" || Tipo == "I";
    const char separador = Tipo == "P" ? ';' : Tipo == "I" ? '|' : ',';
    for (; conhecido && !Dados.Eof(); Dados.Next()) {
        std::string linha;
        for (int i = 0; i < Dados.FieldCount(); ++i) {
            const auto& campo = Dados.Fields()[i];
            const std::string formato = formatoCampo(IdLayout, i + 1);
            campoAtual_ = std::to_string(i + 1) + " - " + campo.FieldName();
            const auto tipo = TipoCampo(campo);
            if (Tipo == "F")
                linha += ValorFixo(campo, tipo, formato);
            else if (i == 0)
                linha += platform::text::Trim(Tipo == "T" ? ValorSeparado(campo, tipo, formato, ',', false)
                                                          : ValorFixo(campo, tipo, formato));
            else
                linha += platform::text::Trim(
                    std::string(1, separador) +
                    (Tipo == "T" ? Substitui(ValorSeparado(campo, tipo, formato, ',', false), ',', '.')
                                 : ValorSeparado(campo, tipo, formato, separador, true)));
        }
        arquivo.WriteLine(linha);
    }
    // Closed before returning, because the caller then reads the file back to attach it.
    arquivo.Close();
}

// Gives an array with one object per record, keyed by the layout's field descriptions. Numbers
// ignore the layout format and texts are neither padded nor masked; only the date step uses the
// format. No records give an empty array.
void gerarArquivoLayoutJson(Dataset& Dados, double IdLayout, const std::string& Arquivo)
{
    auto linhas = platform::net::Json::array();
    for (; !Dados.Eof(); Dados.Next()) {
        platform::net::Json objeto = platform::net::Json::object();
        for (int i = 0; i < Dados.FieldCount(); ++i) {
            const auto& campo = Dados.Fields()[i];
            campoAtual_ = std::to_string(i + 1) + " - " + campo.FieldName();
            const auto tipo = TipoCampo(campo);
            if (Numerico(campo)) {
                const double numero = campo.IsNull() ? 0 : campo.AsFloat();
                // Whole numbers go in as integers, so that 12 is not stored as a floating value;
                // 12.5 stays as it is. A null number is 0.
                if (numero == static_cast<double>(static_cast<long long>(numero)))
                    objeto[campo.FieldName()] = static_cast<long long>(numero);
                else
                    objeto[campo.FieldName()] = numero;
                continue;
            }
            const std::string formato = formatoCampo(IdLayout, i + 1);
            objeto[campo.FieldName()] = PassoData(tipo == Tipo::TextoFixo ? formato : campo.AsString(), formato);
        }
        linhas.push_back(std::move(objeto));
    }
    platform::os::WriteTextFile(Arquivo, platform::net::ToJsonText(linhas), platform::os::TextEncoding::Windows1252);
}

// The header takes the column names, which are the layout's descriptions, and is written even when
// there are no records. Values go through ValorCsv, which trims them.
void gerarArquivoLayoutCsv(Dataset& Dados, double IdLayout, const std::string& Arquivo)
{
    platform::os::TextFileWriter arquivo(Arquivo, platform::os::TextEncoding::Windows1252, platform::os::LineEnd::CrLf);
    std::string cabecalho;
    for (int i = 0; i < Dados.FieldCount(); ++i)
        cabecalho += (i ? ";" : "") + Dados.Fields()[i].FieldName();
    arquivo.WriteLine(cabecalho);
    for (; !Dados.Eof(); Dados.Next()) {
        std::string linha;
        for (int i = 0; i < Dados.FieldCount(); ++i) {
            const auto& campo = Dados.Fields()[i];
            const std::string formato = formatoCampo(IdLayout, i + 1);
            campoAtual_ = std::to_string(i + 1) + " - " + campo.FieldName();
            linha += (i ? ";" : "") + ValorCsv(campo, formato);
        }
        arquivo.WriteLine(linha);
    }
    arquivo.Close();
}

// Builds the SELECT with one column per layout field: PESO described as "Peso Bruto" gives
// TMP.PESO AS "Peso Bruto". That alias becomes the column's FieldName, from which TipoCampo takes
// the kind and the CSV and JSON files take their titles. Campos needs at least one row, or the
// SELECT has no columns; enviarArquivoExpedicao checks that first.
std::string consultaDadosLayout(Query& Campos)
{
    std::string sql = "SELECT\n";
    bool primeiro = true;
    for (Campos.First(); !Campos.Eof(); Campos.Next(), primeiro = false) {
        const std::string campo = Campos.FieldByName("CAMPO").AsString();
        const std::string descricao = Campos.FieldByName("DESCRICAO").AsString();
        // Names and aliases cannot be bound as parameters and go into the SQL text itself. A name
        // may hold only capitals, digits and underscores, and a description may be neither empty
        // nor contain a double quote, which would end the alias early. The exception stops the
        // whole file and is logged by montarArquivoExpedicao.
        const bool nomeSimples =
            !campo.empty() && campo.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string::npos;
        if (!nomeSimples || descricao.empty() || descricao.find('"') != std::string::npos)
            throw std::runtime_error("Campo inválido no Layout: " + campo);
        sql += std::string(primeiro ? "  TMP." : " ,TMP.") + campo + " AS \"" + descricao + "\"\n";
    }
    return sql + "FROM ( SELECT V.* FROM TALVO_VEN.V_DADOS_LAYOUT_ARQUIVO_EXP_REC V WHERE V.ID_NOTA_FISCAL = "
                 ":ID_NOTA_FISCAL ) TMP";
}

}

// Prepares the addresses and data, writes the file in the layout's format and queues one
// notification per address. Failures are logged in red and not thrown on, so the caller's loop
// goes on to the next invoice. There are two try blocks because only an error of the second stage
// is reported with the field from campoAtual().
void TF_eDoc::montarArquivoExpedicao(Query& Campos, const std::string& NumeroNota, const Variant& Empresa,
                                     const std::string& /*NomeDestino: the file does not carry it*/, double IdLayout,
                                     double IdNota, double IdEntidade)
{
    // Clears the flag along with logging, so that enviarArquivoExpedicao does not announce a
    // finished sending after an error.
    const auto vermelho = [this](const std::string& Texto) {
        FcontrolaExibicaoMSGExpedicao = 0;
        exibirLog(Texto, clRed);
    };
    Query dados("Q_DadosLayout", "Data_Base");
    try {
        Q_email.Close();
        Q_email.ParamByName("ID_ENTIDADE").SetValue(Variant(IdEntidade));
        Q_email.Open();
        dados.SQL().SetText(U_eDoc_Expedicao::consultaDadosLayout(Campos));
        dados.ParamByName("ID_NOTA_FISCAL").SetAsFloat(IdNota);
        dados.Open();
    } catch (const std::exception& e) {
        return vermelho(e.what());
    }
    if (dados.IsEmpty())
        return vermelho("Arquivo Layout Da Expedição não foi gerado, pois não existe dados de Expedição por Leitora "
                        "para envio do Arquivo por E-mail!");
    FcontrolaExibicaoMSGExpedicao = 1;
    std::string arquivo;
    // Deletes the temporary file on every way out, which is possible because the notification
    // stores its content in the database. It holds a reference, since the path is filled in only
    // later, and is declared after arquivo so that it is destroyed first. The error_code form
    // keeps the destructor from throwing.
    struct Apaga {
        const std::string& caminho;
        ~Apaga()
        {
            std::error_code erro;
            if (!caminho.empty())
                std::filesystem::remove(caminho, erro);
        }
    } apaga{arquivo};
    try {
        const std::string formato = U_eDoc_Expedicao::retornaFormatoLayout(IdLayout);
        const std::string extensao = formato == "J" ? ".json" : formato == "E" ? ".csv" : ".txt";
        arquivo = GetNomeDiretorioTemp() + "EXPEDICAO_NF" + NumeroNota + extensao;
        std::filesystem::remove(arquivo);
        if (formato == "J")
            U_eDoc_Expedicao::gerarArquivoLayoutJson(dados, IdLayout, arquivo);
        else if (formato == "E")
            U_eDoc_Expedicao::gerarArquivoLayoutCsv(dados, IdLayout, arquivo);
        else if (formato == "T" || formato == "P" || formato == "F" || formato == "I")
            U_eDoc_Expedicao::gerarArquivoLayoutTexto(dados, formato, IdLayout, arquivo);
        else
            return;
        // The attachment is read again for each address. A failed insert is logged inside
        // inserirNotificacaoExpedicao, so the remaining addresses still get theirs.
        for (Q_email.First(); !Q_email.Eof(); Q_email.Next())
            inserirNotificacaoExpedicao(arquivo, Q_email.FieldByName("EMAIL").AsString(), Empresa,
                                        platform::text::FormatFloat("0", IdNota));
        if (Q_email.IsEmpty())
            vermelho("Este cliente não possui email parametrizado no cadastro de entidade, para o recebimento do "
                     "documento " + NumeroNota + "!");
    } catch (const std::exception& e) {
        vermelho("Este cliente está configurado para enviar arquivo da Expedição por e-mail e o Layout configurado "
                 "possui o campo " + U_eDoc_Expedicao::campoAtual() + " com problema de formato." +
                 " Por favor, verifique o Cadastro de Layout de Arquivo Expedição/Recepção! " + e.what());
    }
}

void TF_eDoc::inserirNotificacaoExpedicao(const std::string& Arquivo, const std::string& Destinatario,
                                          const Variant& Empresa, const std::string& Chave)
{
    // The inner join gives no row when the company has no text set up, while the left join lets a
    // missing process through with a null sender. The process number 7 appears again in the INSERT
    // below, and the two must stay equal.
    const auto texto = U_TALVO::AbreConsulta(
        "SELECT A.MENSAGEM, A.ASSUNTO, PN.REMETENTE_DEFAULT FROM TALVO_VEN.PARAMETROS P"
        "  JOIN TALVO.AUTO_TEXTO A ON A.ID_AUTO_TEXTO = P.ID_AUTO_TEXTO_EXPED_FAT_EMAIL"
        "  LEFT JOIN TALVO.PROCESSO_NOTIFICACAO PN ON PN.ID_PROCESSO_NOTIFICACAO = 7"
        " WHERE P.CODIGO_EMPRESA = " + platform::text::FormatFloat("0", Empresa.IsNull() ? 0 : Empresa.AsFloat()));
    // A member, not a local: enviarArquivoExpedicao reads it at the end to decide on its closing
    // message.
    vExisteAutoTexto = !texto->IsEmpty();
    if (!vExisteAutoTexto) {
        exibirLog("Não foi possível enviar o arquivo da Expedição por E-mail, porque o Auto Texto não foi configurado! "
                  "Por favor, verifique os Parâmetros Comerciais, aba Faturamento / Arquivo Expedição!",
                  clRed);
        return;
    }
    const auto* pedidoGrade = Q_Romaneio.Active() ? Q_Romaneio.FindField("NUMERO_PEDIDO") : nullptr;
    const std::string pedido = pedidoGrade ? pedidoGrade->AsString() : std::string();
    // Puts the order number in place of the marker, in upper or lower case: with order 4512,
    // "Pedido <numero_pedido>" becomes "Pedido 4512". The search resumes after the inserted text,
    // so it cannot find a marker within what it has just written. Without an order the marker is
    // simply removed.
    const auto comPedido = [&](const std::string& t) {
        std::string resultado = t;
        const std::string marca = "<NUMERO_PEDIDO>";
        for (auto p = platform::text::UpperCase(resultado).find(marca); p != std::string::npos;
             p = platform::text::UpperCase(resultado).find(marca, p + pedido.size()))
            resultado.replace(p, marca.size(), pedido);
        return resultado;
    };
    auto& banco = *platform::db::Database::Find("Data_Base");
    try {
        // Notification and attachment belong together and share one id. Commit is reached only
        // when both inserts have succeeded.
        platform::db::Transaction transacao(banco);
        const double id = U_TALVO::ProximaSequencia("TALVO.SQ_NOTIFICACAO");
        platform::db::WithQuery("Data_Base", [&](Query& q) {
            q.SQL().AddStrings({"INSERT INTO TALVO.NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO,",
                                "  USUARIO_CRIACAO, TIPO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA,",
                                "  CHAVE, CODIGO_EMPRESA)",
                                "VALUES (:ID, 7, SYSDATE, TRIM(USER), 'E', :REMETENTE, :DESTINATARIO, :ASSUNTO,",
                                "  :MENSAGEM, 0, 'TALVO_NFE.NOTA_FISCAL', :CHAVE, :EMPRESA)"});
            q.ParamByName("ID").SetAsFloat(id);
            q.ParamByName("REMETENTE").SetValue(texto->FieldByName("REMETENTE_DEFAULT").AsVariant());
            q.ParamByName("DESTINATARIO").SetAsString(Destinatario);
            q.ParamByName("ASSUNTO").SetAsString(comPedido(texto->FieldByName("ASSUNTO").AsString()));
            q.ParamByName("MENSAGEM").SetAsString(comPedido(texto->FieldByName("MENSAGEM").AsString()));
            q.ParamByName("CHAVE").SetAsString(Chave);
            q.ParamByName("EMPRESA").SetValue(Empresa);
            q.ExecSQL();
        });
        platform::db::WithQuery("Data_Base", [&](Query& q) {
            q.SQL().AddStrings({"INSERT INTO TALVO.NOTIFICACAO_ANEXO (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO,",
                                "  NOME_ARQUIVO) VALUES (:ID_ANEXO, :ID, :ANEXO, :NOME)"});
            q.ParamByName("ID_ANEXO").SetAsFloat(U_TALVO::ProximaSequencia("TALVO.SQ_NOTIFICACAO_ANEXO"));
            q.ParamByName("ID").SetAsFloat(id);
            q.ParamByName("ANEXO").SetAsBlob(platform::os::ReadBinaryFile(Arquivo));
            q.ParamByName("NOME").SetAsString(std::filesystem::path(Arquivo).filename().string());
            q.ExecSQL();
        });
        transacao.Commit();
    } catch (const std::exception& e) {
        exibirLog(std::string("ocorreu um erro e não foi possível gerar na Notificação o Layout da Expedição "
                              "Verifique: ") + e.what(),
                  clRed);
    }
}

// Goes through the selected invoices and sends the file for customers whose layout is accepted,
// whose sending option is 1 and whose layout has fields. A customer who fails one of these is
// skipped and the loop goes on.
void TF_eDoc::enviarArquivoExpedicao(Query& Selecao)
{
    bool configurou = false;
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next()) {
        // Starts at 0 for each invoice. montarArquivoExpedicao sets it to 1 once there is data,
        // and its red messages set it back.
        FcontrolaExibicaoMSGExpedicao = 0;
        const auto cliente = U_TALVO::AbreConsulta(
            "SELECT C.ENVIAR_ARQUIVO_EXPEDICAO_EMAIL, C.ID_LAYOUT_ARQUIVO_EXP_REC, C.ID_ENTIDADE"
            "  FROM TALVO_FIN.CLIENTE C WHERE C.ID_ENTIDADE = " +
            platform::text::FormatFloat("0", Selecao.FieldByName("ID_ENTIDADE_DEST").AsFloat()));
        if (cliente->IsEmpty())
            continue;
        const std::string layout = cliente->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC").AsString();
        Q_VerificaLayoutExp.Close();
        Q_VerificaLayoutExp.ParamByName("ID_LAYOUT").SetValue(cliente->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC").AsVariant());
        Q_VerificaLayoutExp.Open();
        // A filled SITUACAO means the layout is refused, and its value chooses the message. No row
        // or an empty value lets the invoice continue.
        const std::string situacao =
            Q_VerificaLayoutExp.IsEmpty() ? std::string() : Q_VerificaLayoutExp.FieldByName("SITUACAO").AsString();
        Q_VerificaLayoutExp.Close();
        if (!situacao.empty()) {
            exibirLog("Arquivo Expedição não enviado porque o Layout " + layout +
                          " parametrizado nas Preferências do Cliente " + cliente->FieldByName("ID_ENTIDADE").AsString() +
                          (situacao == "A" ? " não está Ativo." : " não é do tipo Expedição."),
                      clRed);
            continue;
        }
        if (cliente->FieldByName("ENVIAR_ARQUIVO_EXPEDICAO_EMAIL").AsInteger() != 1)
            continue;
        // The two opening messages appear once per call, at the first customer who is really to be
        // sent a file, and not at all if there is none.
        if (!configurou) {
            exibirLog("Configurando Layout Da Expedição para envio de email...", clBlack);
            exibirLog("Carregando parâmetros...", clBlack);
            configurou = true;
        }
        Q_LayoutArquivoCampos.Close();
        Q_LayoutArquivoCampos.ParamByName("ID_LAYOUT").SetValue(cliente->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC").AsVariant());
        Q_LayoutArquivoCampos.Open();
        if (!Q_LayoutArquivoCampos.IsEmpty())
            montarArquivoExpedicao(Q_LayoutArquivoCampos, Selecao.FieldByName("NUMERO_DOCUMENTO").AsString(),
                                   Selecao.FieldByName("CODIGO_EMPRESA").AsVariant(),
                                   Selecao.FieldByName("NOME_DEST").AsString(),
                                   cliente->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC").AsFloat(),
                                   Selecao.FieldByName("ID_NOTA_FISCAL").AsFloat(),
                                   Selecao.FieldByName("ID_ENTIDADE_DEST").AsFloat());
    }
    if (FcontrolaExibicaoMSGExpedicao == 1 && vExisteAutoTexto)
        exibirLog("Envio de email com o Layout da Expedição finalizado.", clBlack);
}

namespace {

// The constant exists for its initialiser, which runs during static initialisation and registers
// this step in PassosEnvio(). The sending code can then call it through that hook without naming
// this unit.
const bool kPassosInstalados = [] {
    PassosEnvio().enviarArquivoExpedicao = [](TF_eDoc& Console, Query& Selecao) { Console.enviarArquivoExpedicao(Selecao); };
    return true;
}();

}
