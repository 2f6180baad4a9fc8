/*
 * Prepares and places the text of printed forms, and looks up what they need from the database and
 * the settings. The text functions pad, cut, wrap and mask strings, counting widths in UTF-8
 * characters; the Imprime functions break a text in different ways and all print through
 * ImprimeLinhas, which returns the next free row. The queries take a tag that Marcada or its like
 * puts after the first word of the statement. ProximoNumeroFormulario locks the sequence table
 * before reading it, so its result belongs to the caller's transaction.
 */
#include "printouts/KitImpressao.h"

#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/os/Settings.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace KitImpressao {

using namespace platform::text;

std::string RetRec(std::string_view Texto, int Largura) { return PadLeft(Texto, Largura); }

// Pads and then cuts, so a column never overruns: "abc" at 5 becomes "abc" and two blanks,
// "abcdef" at 4 becomes "abcd".
std::string RetSpace(std::string_view Texto, int Largura) { return LeftStr(PadRight(Texto, Largura), Largura); }

std::string RetZero(std::string_view Texto, int Largura) { return PadLeft(Texto, Largura, '0'); }

std::string Copy(std::string_view Texto, int Posicao, int Quantidade)
{
    return platform::text::Copy(Texto, Posicao, Quantidade);
}

std::string TextoCFOP(std::string_view Cfop)
{
    // Puts a point after the first character: "5102" becomes "5.102". A blank code stays empty
    // instead of turning into a lone point.
    const std::string t = Trim(Cfop);
    return t.empty() ? t : platform::text::Copy(t, 1, 1) + "." + platform::text::Copy(t, 2, Utf8Length(t));
}

std::string TextoNumeroFormulario(double Numero, bool UltimosSeis)
{
    // Pads to six digits, so 123 gives "000123". A longer number keeps all its digits unless
    // UltimosSeis is set: 1234567 then gives "234567".
    const std::string t = FormatFloat("000000", Numero);
    return UltimosSeis && Utf8Length(t) > 6 ? RightStr(t, 6) : t;
}

double RegraSeisDigitos(double Numero)
{
    // Skips a number whose last six digits are all zero, which TextoNumeroFormulario would show as
    // "000000": 1000000 becomes 1000001, while 1000005 stays. Numbers of six digits or fewer are
    // returned as they are.
    const std::string t = FloatToStr(Numero);
    double fim = 1;
    return Utf8Length(t) > 6 && TryStrToFloat(RightStr(t, 6), fim) && fim == 0 ? Numero + 1 : Numero;
}

// Fills each line with as many whole words as fit. Line breaks count as blanks and runs of blanks
// outside quotes shrink to one. A word longer than Largura is not cut and gets a line to itself.
std::vector<std::string> QuebraTexto(std::string_view Texto, int Largura)
{
    std::vector<std::string> linhas;
    std::string linha;
    std::string palavra;
    const auto fechaPalavra = [&] {
        if (palavra.empty()) return;
        // The 1 is the blank that would join them. At width 11, "nota fiscal" is 4 + 1 + 6 = 11
        // and stays together; at width 10 "fiscal" starts a new line.
        if (!linha.empty() && Utf8Length(linha) + 1 + Utf8Length(palavra) > Largura) {
            linhas.push_back(linha);
            linha.clear();
        }
        linha += (linha.empty() ? "" : " ") + palavra;
        palavra.clear();
    };
    // A blank between a pair of quote characters belongs to the word.
    char aspa = 0;
    // Going byte by byte does not split accented letters: no byte of a multi-byte UTF-8 character
    // equals a quote or a blank.
    for (char c : Texto) {
        // Only the kind of quote that opened closes again, so an apostrophe between double quotes
        // is plain text. While a quote stays open, every blank joins the word.
        if (c == '\'' || c == '"')
            aspa = aspa == c ? 0 : aspa ? aspa : c;
        if (!aspa && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) fechaPalavra();
        else palavra += c;
    }
    // No blank need follow the last word, so it is closed here.
    fechaPalavra();
    if (!linha.empty()) linhas.push_back(linha);
    return linhas;
}

int ImprimeLinhas(platform::print::TRDprint& Impressora, int Linha, int Coluna, const std::vector<std::string>& Linhas,
                  platform::print::StyleSet Estilo, int UltimaLinha)
{
    for (const std::string& texto : Linhas) {
        // A limit of 0 or less means none. Starting at row 10 with UltimaLinha 11, three lines
        // print on rows 10 and 11, the third is dropped and 12 is returned.
        if (UltimaLinha > 0 && Linha > UltimaLinha) break;
        Impressora.ImpF(Linha++, Coluna, texto, Estilo);
    }
    return Linha;
}

int ImprimeFatias(platform::print::TRDprint& Impressora, int Linha, int Coluna, std::string_view Texto, int Largura,
                  platform::print::StyleSet Estilo, int UltimaLinha)
{
    std::vector<std::string> fatias;
    const int total = Utf8Length(Texto);
    // Cuts by character count, regardless of words: 25 characters at width 10 start at 1, 11 and
    // 21, the last piece having 5. Largura must be above zero, since it is the loop's step.
    for (int i = 1; i <= total; i += Largura) fatias.push_back(platform::text::Copy(Texto, i, Largura));
    return ImprimeLinhas(Impressora, Linha, Coluna, fatias, Estilo, UltimaLinha);
}

int ImprimeTextoQuebrado(platform::print::TRDprint& Impressora, int Linha, int Coluna, std::string_view Texto,
                         platform::print::StyleSet Estilo, int UltimaLinha)
{
    std::vector<std::string> linhas;
    // Breaks only where the text already does, with both line endings brought to one. Empty lines
    // are dropped and take up no row.
    for (std::string& parte : Split(StringReplace(Texto, "\r\n", "\n", rfReplaceAll), "\n"))
        if (!parte.empty()) linhas.push_back(std::move(parte));
    return ImprimeLinhas(Impressora, Linha, Coluna, linhas, Estilo, UltimaLinha);
}

namespace {

// The pieces of the text at the lengths given, each followed by its separator.
std::string Fatia(std::string_view Numero, std::initializer_list<std::pair<int, const char*>> Pedacos)
{
    std::string out;
    int posicao = 1;
    // Positions count from 1 and move on by each length. Separators are added whatever the text
    // holds, so a number shorter than the mask still gets them all.
    for (const auto& [tamanho, separador] : Pedacos) {
        out += platform::text::Copy(Numero, posicao, tamanho) + separador;
        posicao += tamanho;
    }
    return out;
}

}

std::string MascaraCPFCNPJ(std::string_view Numero, std::string_view TipoPessoa)
{
    // "12345678000195" becomes "12.345.678/0001-95". Any type other than "J" takes the 3-3-3-2
    // mask: "12345678901" becomes "123.456.789-01".
    if (TipoPessoa == "J") return Fatia(Numero, {{2, "."}, {3, "."}, {3, "/"}, {4, "-"}, {2, ""}});
    return Fatia(Numero, {{3, "."}, {3, "."}, {3, "-"}, {2, ""}});
}

std::string MascaraCNPJTransportadora(std::string_view Numero)
{
    // The length decides here, as no person type is given: anything but 14 characters is returned
    // unmasked.
    return Utf8Length(Numero) == 14 ? MascaraCPFCNPJ(Numero, "J") : std::string(Numero);
}

void SomaImposto::Soma(double Valor, double Aliquota)
{
    // Adds whole numbers, the value in hundredths times the rate in ten-thousandths, so no
    // fraction is lost between items.
    unidades_ += platform::text::ScaledDecimal(Valor, 2) * platform::text::ScaledDecimal(Aliquota, 4);
}

// The divisor is 100 * 10000 for the two scales and another 100 because the rate is a percentage:
// 1000.00 at 18 adds 100000 * 180000, which gives 180.00. Rounding once at the end matters: two
// items of 0.03 at 18 total 0.0108, so 0.01, where rounding each would give 0.02.
double SomaImposto::Total() const { return platform::text::RoundDecimal(static_cast<double>(unidades_) / 1e8, 2); }

namespace {

// The first word of a statement, then its tag when it has one.
std::string Marcada(std::string_view Palavra, std::string_view Etiqueta)
{
    // Ends in a blank with or without a tag, so callers append the rest of the statement directly.
    std::string texto(Palavra);
    texto += ' ';
    if (!Etiqueta.empty()) {
        texto += Etiqueta;
        texto += ' ';
    }
    return texto;
}

}

double ProximoNumeroFormulario(double Empresa, std::string_view Etiqueta)
{
    // The lock comes before the read so that two stations cannot both take the same next number.
    // Oracle holds it until the transaction ends, and nothing is stored here, so the caller has to
    // record the number within that same transaction.
    platform::db::Query bloqueio("Q_Bloqueio", "Data_Base");
    bloqueio.SQL().Add("Begin ");
    bloqueio.SQL().Add("lock table talvo_mat.nota_saida_sequencia in exclusive mode; ");
    bloqueio.SQL().Add("End; ");
    bloqueio.ExecSQL();
    platform::db::Query proxima("Q_ProximaNota", "Data_Base");
    proxima.SQL().Add(Marcada("Select", Etiqueta) + "Max(sequencia_nota) + 1 proxima_nota ");
    proxima.SQL().Add("  from talvo_mat.nota_saida_sequencia ");
    proxima.SQL().Add(" where codigo_empresa = :empresa ");
    proxima.ParamByName("empresa").SetAsFloat(Empresa);
    proxima.Open();
    // Max over no rows still returns one row, holding null, so a company without a sequence shows
    // up as a null field and not as an empty result.
    if (proxima.FieldByName("proxima_nota").IsNull()) {
        char texto[160];
        std::snprintf(texto, sizeof texto, kSemSequencia, FloatToStr(Empresa).c_str());
        throw std::runtime_error(texto);
    }
    return proxima.FieldByName("proxima_nota").AsFloat();
}

int EmpresaDaNota(double SequencialNota, std::string_view Etiqueta)
{
    platform::db::Query q("Q_EmpresaNota", "Data_Base");
    q.SQL().Add(Marcada("select", Etiqueta) + "codigo_empresa from talvo_mat.nota_saida where sequencial_nota_saida = :nota_saida");
    q.ParamByName("nota_saida").SetAsFloat(SequencialNota);
    q.Open();
    // 0 stands for a note that was not found.
    return q.IsEmpty() ? 0 : static_cast<int>(q.FieldByName("codigo_empresa").AsFloat());
}

int TipoFaturamentoNota(std::string_view Especie, std::string_view Categoria)
{
    // Both codes must match: "NS" with "150" falls through to 3, like any other pair.
    if (Especie == "NS" && Categoria == "99")
        return 4;
    if (Especie == "NA" && Categoria == "150")
        return 5;
    return 3;
}

std::string PortaTipoFaturamento(int TipoFaturamento, std::string_view Etiqueta)
{
    platform::db::Query porta("Q_PortaTipoFaturamento", "Data_Base");
    porta.SQL().Add("SELECT " + std::string(Etiqueta) + (Etiqueta.empty() ? "" : " ") +
                    "PORTA_IMPRESSORA FROM TALVO_VEN.TIPO_FATURAMENTO");
    porta.SQL().Add(" WHERE ID_TIPO_FATURAMENTO = :tipo_faturamento");
    porta.ParamByName("tipo_faturamento").SetAsInteger(TipoFaturamento);
    porta.Open();
    // The read below needs a row, so a type that is not registered ends here with a warning to the
    // user.
    if (porta.IsEmpty()) {
        platform::ui::MessageDlg(kSemPortaTipoFaturamento, platform::ui::MsgDlgType::Warning, platform::ui::mbOK);
        platform::db::Abort();
    }
    return porta.FieldByName("PORTA_IMPRESSORA").AsString();
}

void SelecionaPortaNota(platform::print::TRDprint& Impressora, std::string_view Especie, std::string_view Categoria,
                        std::string_view Etiqueta)
{
    Impressora.PortaComunicacao = PortaTipoFaturamento(TipoFaturamentoNota(Especie, Categoria), Etiqueta);
}

std::string NomeProdutor(int Empresa, const std::string& RazaoSocial, bool Empresa9)
{
    const auto& ajustes = platform::os::Settings::Current();
    if (Empresa == 2)
        return ajustes.Get("impressao", "produtor_empresa_2", "FRIGORIFICO MIRCOSTA CARNES LTDA");
    if (Empresa == 6)
        return ajustes.Get("impressao", "produtor_empresa_6", "MIRCOSTA INDUSTRIA DE ALIMENTOS LTDA");
    // Company 9 gets the configured name only when the caller asks for it through Empresa9;
    // otherwise, like companies not listed here, it prints the RazaoSocial passed in.
    if (Empresa == 9 && Empresa9)
        return ajustes.Get("impressao", "produtor_empresa_9", "MIRCOSTA OESTE ALIMENTOS LTDA");
    return RazaoSocial;
}

std::string InscricaoFormatada(const std::string& Inscricao, const std::string& TipoPessoa, const std::string& Uf,
                               std::string_view Etiqueta)
{
    platform::db::Query q("Q_Inscricao", "Data_Base");
    q.SQL().Add(Marcada("Select", Etiqueta) +
                "talvo.formata_rg_inscricao(:inscricao, :tipo_pessoa, :uf ) INSCRICAO_ESTADUAL_CLIENTE From DUAL ");
    q.ParamByName("inscricao").SetAsString(Inscricao);
    q.ParamByName("tipo_pessoa").SetAsString(TipoPessoa);
    q.ParamByName("uf").SetAsString(Uf);
    q.Open();
    // A select from DUAL returns exactly one row, so no test for an empty result is needed before
    // reading the field.
    return q.FieldByName("INSCRICAO_ESTADUAL_CLIENTE").AsString();
}

std::string PostoFiscalBrovenza()
{
    return platform::os::Settings::Current().Get("impressao", "posto_fiscal_brovenza", "051-7");
}

}
