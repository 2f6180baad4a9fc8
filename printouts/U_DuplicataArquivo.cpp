/*
 * Turns a set of bills into one text file of printer codes and sends it raw to the default
 * spooler. Imprime drives the run: it fills the window's shared Q_Impressao_Duplicata, has
 * LinhasDuplicata lay out each row according to a Forma, writes the gathered lines to a temporary
 * file and copies that to the port. The layouts differ only in their Forma constant, which also
 * chooses the selection and whether titles are marked printed. Marking has to come last, after the
 * copy.
 */
#include "printouts/U_DuplicataArquivo.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/os/Files.h"
#include "platform/os/TextFile.h"
#include "platform/print/Port.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_Duplicatas.h"

#include <atomic>
#include <unistd.h>

namespace U_DuplicataArquivo {

using platform::db::Query;

namespace {

// Where a form puts each field of a bill: lines count from 1, blanks are counted in front.
struct Forma {
    // The constants below are filled by position, so a field added or moved here must be added or
    // moved in each of them too.
    int linha_data, recuo_data;
    int linha_valores, recuo_valores, espacos_vencimento;
    // The name line anchors a block: street, first town line and second town line follow on the
    // next three lines, all indented by recuo.
    int linha_nome, recuo;
    // The street filled to this width with the district after 10 blanks; 0: the street alone.
    int largura_endereco;
    // The first town line: the trimmed town (filled to the width when not 0), the blanks and
    // the state, then 8 blanks and the postal code when asked.
    int largura_cidade, espacos_uf;
    bool cep_na_cidade;
    // The second town line ends in these blanks and the postal code; 0: it has none.
    int espacos_cep_cidade2;
    int linha_endereco_repetido;
    int linha_cgc, espacos_inscricao;
    int linha_extenso;
    bool selecao_propria;
    bool marca_titulos;
};

constexpr Forma kTalbrisa{6, 90, 10, 38, 9, 17, 47, 0, 0, 54, false, 43, 21, 22, 43, 25, false, true};
constexpr Forma kQuessa{8, 90, 11, 38, 9, 16, 47, 0, 0, 11, true, 0, 0, 20, 43, 22, false, true};
// The one form that pads street and town: the district starts after 39 + 66 + 10 = 115 blanks or
// characters, the state after 39 + 62 + 3 = 104.
constexpr Forma kValquerense{7, 98, 11, 35, 13, 16, 39, 66, 62, 3, true, 0, 0, 20, 44, 22, true, false};

std::string B(int n) { return U_TALVO::EspacosEmBranco(n); }
// Valquerense's fill: the text followed by blanks up to the width and cut there.
std::string PreencheDireitaValquerense(const std::string& Texto, int Largura)
{
    return KitImpressao::RetSpace(Texto, Largura);
}

// Letters a to z raised; accented letters stay as they are.
std::string Maiusculas(std::string Texto)
{
    // The test works byte by byte and matches plain ASCII letters alone, so the bytes of an
    // accented letter are never altered: "três" becomes "TRêS".
    for (char& c : Texto)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return Texto;
}

// Builds the lines of the bill on the query's current row without moving the cursor. The result
// has kLinhasDuplicata entries whatever the data, since that keeps the next bill aligned with the
// next form; lines not set stay empty. It also overwrites texto1 to texto3 of I.
std::vector<std::string> LinhasDuplicata(const Forma& F, const Query& Q, TNotaFaturadaImpressao& I)
{
    const auto texto = [&](const char* campo) { return Q.FieldByName(campo).AsString(); };
    const auto data = [&](const char* campo) {
        // A null date prints as nothing instead of being converted to a day.
        return Q.FieldByName(campo).IsNull() ? std::string() : platform::text::DateToStr(Q.FieldByName(campo).AsDateTime());
    };
    std::vector<std::string> l(kLinhasDuplicata);
    // Takes the form's line number, counted from 1, and does not check it: a Forma must keep its
    // lines between 1 and 36. A second call for the same line replaces the first text.
    const auto em = [&](int linha, const std::string& t) { l[static_cast<std::size_t>(linha - 1)] = t; };
    const std::string cidade = U_TALVO::TiraEspacos(texto("descricao"));
    em(1, kCondensado);
    em(F.linha_data, B(F.recuo_data) + data("data_emissao"));
    // Only the start of this line is a fixed column. The gaps are constant and the amount is not
    // padded, so what follows moves with its length. Note 123 prints as 000123.
    em(F.linha_valores, B(F.recuo_valores) + platform::text::FormatFloat("000000", Q.FieldByName("nota_saida").AsFloat()) +
                            B(17) + platform::text::FormatFloat("###,###,##0.00", Q.FieldByName("valor").AsFloat()) +
                            B(17) + texto("numero_titulo") + B(F.espacos_vencimento) + data("data_vencimento"));
    em(F.linha_nome, B(F.recuo) + texto("razao_social"));
    em(F.linha_nome + 1, B(F.recuo) + (F.largura_endereco
                                            ? PreencheDireitaValquerense(U_TALVO::TiraEspacos(texto("endereco")), F.largura_endereco) +
                                                  B(10) + texto("BAIRRO")
                                            : texto("endereco")));
    em(F.linha_nome + 2, B(F.recuo) + (F.largura_cidade ? PreencheDireitaValquerense(cidade, F.largura_cidade) : cidade) +
                             B(F.espacos_uf) + texto("uf") + (F.cep_na_cidade ? B(8) + texto("cep") : ""));
    // This line takes the town as stored, while the one above uses the trimmed copy, whose width
    // matters for the state's column.
    em(F.linha_nome + 3, B(F.recuo) + texto("descricao") + " - " + texto("uf") +
                             (F.espacos_cep_cidade2 ? B(F.espacos_cep_cidade2) + texto("cep") : ""));
    if (F.linha_endereco_repetido)
        em(F.linha_endereco_repetido, B(F.recuo) + texto("endereco"));
    em(F.linha_cgc, B(F.recuo) + texto("cgc") + B(F.espacos_inscricao) + texto("inscricao_estadual"));
    // Extenso leaves the words in texto1 to texto3, which the loop then reads, so it must run
    // first for each bill.
    U_Duplicatas::Extenso(I, Q.FieldByName("valor").AsFloat(), "", 90);
    for (int i = 0; i < 3; ++i)
        em(F.linha_extenso + i, B(F.recuo) + Maiusculas(i == 0 ? I.texto1 : i == 1 ? I.texto2 : I.texto3));
    return l;
}

// Opens the shared query on a base text plus the filter and order common to the forms. SetText
// replaces the old statement before the two Adds, so repeated runs do not pile up filters.
void SelecionaBase(TNotaFaturadaImpressao& I, const std::string& Base)
{
    Query& Q = I.Q_Impressao_Duplicata;
    Q.Close();
    Q.SQL().SetText(Base);
    Q.SQL().Add(U_Duplicatas::kFiltroNotas);
    Q.SQL().Add(U_Duplicatas::kOrdemNotas);
    Q.Open();
}

// Counts for the manifest of the note on which Q_Nota_Fiscal stands, so that dataset must be on
// the right row. Closing first lets the new parameter value take effect.
bool ManifestoDeRevenda(TF_Nota_Faturada& F)
{
    F.Q_VerificaZidovuve.Close();
    F.Q_VerificaZidovuve.ParamByName("SEQUENCIAL_ROMANEIO")
        .SetAsFloat(F.Q_Nota_Fiscal.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
    F.Q_VerificaZidovuve.Open();
    return F.Q_VerificaZidovuve.FieldByName("QUANTIDADE").AsFloat() > 0;
}

// The bills of the notes under key 0: their titles, or, for a dealer's manifest whose notes
// have none, the instalments of the notes, whose text then serves the window's later runs.
void SelecionaDuplicatas(TF_Nota_Faturada& F, TNotaFaturadaImpressao& I)
{
    SelecionaBase(I, I.sql_impressao_duplicata);
    // The manifest is looked up only when no title was found, because the right side of the ||
    // runs only then.
    if (!I.Q_Impressao_Duplicata.IsEmpty() || !ManifestoDeRevenda(F))
        return;
    I.sql_impressao_duplicata = I.Q_DuplicataSemTitulo.SQL().Text();
    SelecionaBase(I, I.sql_impressao_duplicata);
}

// Titles linked to the notes and the notes without any, one bill per instalment.
void SelecionaValquerense(TNotaFaturadaImpressao& I)
{
    Query& Q = I.Q_Impressao_Duplicata;
    Q.Close();
    // The second half of the UNION matches the first by position, so both column lists must change
    // together. It gives 0 as the title number, which Imprime takes as no title, and a due date
    // counted from the issue date: a note of 10 March with a 30-day instalment falls due on 9
    // April.
    Q.SQL().SetStrings(
        {"SELECT /*PRG#4492*/ * FROM (",
         "SELECT TR.SEQUENCIAL_TITULO_RECEBER, TR.DATA_EMISSAO, TR.NUMERO_TITULO,",
         "       DECODE(CT.IMPRESSAO_VENCIMENTO_FAT, 'O', TR.DATA_VENCIMENTO_ORIGINAL, TR.DATA_VENCIMENTO) DATA_VENCIMENTO,",
         "       TR.DESCONTO, TR.VALOR, TR.DATA_DESCONTO, NS.SEQUENCIAL_NOTA_SAIDA, NS.NOTA_SAIDA, C.RAZAO_SOCIAL,",
         "       C.ENDERECO || ' ' || C.NUMERO ENDERECO, C.CEP, C.CGC, C.INSCRICAO_ESTADUAL,",
         "       NVL(CI.CIDADE, C.CIDADE) DESCRICAO, NVL(CI.UF, C.UF) UF, C.BAIRRO, 'titulo' TIPO",
         "  FROM TALVO_FIN.TITULO_RECEBER TR",
         "  JOIN TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER RTR ON RTR.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER",
         "  JOIN TALVO_MAT.NOTA_SAIDA NS",
         "    ON (RTR.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA OR RTR.SEQUENCIAL_NOTA_SAIDA IS NULL)",
         "   AND NVL(RTR.SEQUENCIAL_PEDIDO, 0) = NVL(NS.SEQUENCIAL_PEDIDO, 0)",
         "  JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = TR.ID_ESPECIE_COBRANCA AND EC.TIPO = 'CA'",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
         "  LEFT JOIN TALVO_FIN.CEP CE ON CE.CEP = C.CEP",
         "  LEFT JOIN TALVO_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CE.CODIGO_CIDADE",
         "  CROSS JOIN TALVO.CONFIG_TALVO CT",
         "UNION ALL",
         "SELECT 0, NS.DATA_EMISSAO, TO_CHAR(NS.NOTA_SAIDA), NS.DATA_EMISSAO + PC.DIAS, NS.DESCONTO_VALOR,",
         "       NS.VALOR_TOTAL, NULL, NS.SEQUENCIAL_NOTA_SAIDA, NS.NOTA_SAIDA, C.RAZAO_SOCIAL,",
         "       C.ENDERECO || ' ' || C.NUMERO, C.CEP, C.CGC, C.INSCRICAO_ESTADUAL, C.CIDADE, C.UF, C.BAIRRO,",
         "       'nota_fiscal'",
         "  FROM TALVO_MAT.NOTA_SAIDA NS",
         "  JOIN TALVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
         "  JOIN TALVO_VEN.PARCELA_CONDICAO PC ON PC.SEQUENCIAL_CONDICAO_PAGAMENTO = PE.SEQUENCIAL_CONDICAO_PAGAMENTO",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
         " WHERE NOT EXISTS (SELECT 1 FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R",
         "                    WHERE NVL(R.SEQUENCIAL_PEDIDO, 0) = NVL(NS.SEQUENCIAL_PEDIDO, 0)",
         "                      AND (R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA OR R.SEQUENCIAL_NOTA_SAIDA IS NULL))",
         ")",
         "where sequencial_nota_saida in ( SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0) ",
         "order by nota_saida"});
    Q.Open();
}

// The run's file in the temporary folder, removed when the run ends.
class ArquivoTemporario {
public:
    ArquivoTemporario()
    {
        // Process number and counter together keep names apart between programs and between runs
        // in one program: Dup_4321_1.txt, then Dup_4321_2.txt.
        static std::atomic<int> contador{0};
        caminho_ = platform::os::TempFolder() /
                   ("Dup_" + std::to_string(::getpid()) + "_" + std::to_string(++contador) + ".txt");
    }
    ~ArquivoTemporario()
    {
        // The overload with an error code does not throw on a failed removal, which matters inside
        // a destructor.
        std::error_code ignorado;
        std::filesystem::remove(caminho_, ignorado);
    }
    // A copy would have two objects removing the same path, so copying is ruled out.
    ArquivoTemporario(const ArquivoTemporario&) = delete;
    ArquivoTemporario& operator=(const ArquivoTemporario&) = delete;
    const std::filesystem::path& Caminho() const { return caminho_; }

private:
    std::filesystem::path caminho_;
};

void Imprime(void* VariavelFormulario, const Forma& F)
{
    // The argument is the address of a variable holding the window pointer, hence the two
    // dereferences; neither level may be null.
    TF_Nota_Faturada& notas = **static_cast<TF_Nota_Faturada**>(VariavelFormulario);
    TNotaFaturadaImpressao& I = U_Nota_Faturada_Impressao::Impressao(notas);
    if (F.selecao_propria)
        SelecionaValquerense(I);
    else
        SelecionaDuplicatas(notas, I);
    Query& Q = I.Q_Impressao_Duplicata;
    std::vector<std::string> linhas;
    std::vector<double> titulos;
    for (Q.First(); !Q.Eof(); Q.Next()) {
        const std::vector<std::string> duplicata = LinhasDuplicata(F, Q, I);
        linhas.insert(linhas.end(), duplicata.begin(), duplicata.end());
        // Instalments selected straight from a note carry no title, null or 0, and must not reach
        // the marking step.
        if (!Q.FieldByName("sequencial_titulo_receber").IsNull() && Q.FieldByName("sequencial_titulo_receber").AsFloat() != 0)
            titulos.push_back(Q.FieldByName("sequencial_titulo_receber").AsFloat());
    }
    // Condensed print is switched on again at the top of each bill but off only once, after the
    // last. Two bills therefore give 2 × 36 + 1 = 73 lines, and an empty selection still sends
    // this one.
    linhas.push_back(kFimCondensado);
    // Lives until Imprime returns, so the file still exists while it is copied to the port.
    const ArquivoTemporario arquivo;
    platform::os::WriteTextLines(arquivo.Caminho(), linhas, platform::os::TextEncoding::Windows1252,
                                 platform::os::LineEnd::CrLf);
    platform::print::CopyFileToPort(arquivo.Caminho().string(),
                                    platform::print::SpoolPort(platform::print::Spooler().raw_command, ""));
    // Only bills the printer took are marked printed.
    if (F.marca_titulos)
        for (const double titulo : titulos) U_Duplicatas::MarcaDuplicataImpressa(titulo);
}

}

void ImprimeDuplicataTalbrisa(void* VariavelFormulario) { Imprime(VariavelFormulario, kTalbrisa); }
void ImprimeDuplicataValquerense(void* VariavelFormulario) { Imprime(VariavelFormulario, kValquerense); }
void ImprimeDuplicataQuessa(void* VariavelFormulario) { Imprime(VariavelFormulario, kQuessa); }

}

// The exported entries pass the pointer on untouched; Imprime resolves it.
EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_duplicata_talbrisa)
{
    U_DuplicataArquivo::ImprimeDuplicataTalbrisa(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_duplicata_valquerense)
{
    U_DuplicataArquivo::ImprimeDuplicataValquerense(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_duplicata_quessa)
{
    U_DuplicataArquivo::ImprimeDuplicataQuessa(VariavelFormulario);
}
