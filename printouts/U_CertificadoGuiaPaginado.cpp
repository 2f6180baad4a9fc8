/*
 * Prints certificates and guides whose product rows run over pages of a fixed number of lines,
 * each page closed by a block. A paging object keeps the next free line, the last row's line and
 * the page's sums; it prints the rows and calls back when a page is full, and its callers go on
 * from that line with asterisks and the observation. One caller follows a member's table, the
 * other prints Norvasco's forms and fills the whole area. The query must be on its first row
 * before the rows start.
 */
#include "printouts/U_CertificadoGuiaPaginado.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/DateFormat.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

#include <functional>
#include <utility>

namespace U_CertificadoGuiaPaginado {

using namespace platform::print;
using platform::text::FormatFloat;
using platform::text::Trim;
using F_Certificado = TF_Rel_Nota_Avulsa_Certificado_Inspecao;

namespace {

constexpr const char* kContinua = "CONTINUA...";

// The paging every member shares: the rows from L0, the page totals handed to the form after
// each row, and the page break (block, "CONTINUA..." at the last row, new page).
class Paginacao {
public:
    Paginacao(F_Certificado& F, int L0, int C, int N) : f(F), p(F.RDprint1), L0(L0), N(N) { pagina.C = C; }

    bool Cheia() const { return Lc - L0 == N; }

    // Block, "CONTINUA..." by the last row (none when the column is 0), new page.
    void Quebra(const std::function<void()>& Bloco, int ColunaContinua, int LinhaContinua = 0,
                StyleSet EstiloContinua = comp17)
    {
        // The block runs first, while pagina still holds the ending page's totals. Lc can go back
        // to the top before "CONTINUA..." prints because that text is placed by Llast.
        Bloco();
        Lc = L0;
        // On the last row's line, past its kind of volume when it would cover it.
        if (ColunaContinua != 0)
            Imprime(Llast + LinhaContinua, LinhaContinua == 0 ? ColunaContinuaLivre(ColunaContinua, EstiloContinua)
                                                              : ColunaContinua,
                    kContinua, EstiloContinua);
        p.Novapagina();
        pagina.TQ = pagina.TW = 0;
    }

    struct Linha {
        std::array<int, 4> Colunas;
        int CorteDescricao = 0;
        int LarguraPeso = 15, LarguraQuantidade = 10;
        StyleSet EstiloValores = comp17;
        Escrita EscreveFormulario = Escrita::PrimeirosETotais;
    };

    void Linhas(const Linha& L, const std::function<void()>& Quebra)
    {
        Lc = L0;
        const std::string destino = f.Q_Relatorio.FieldByName("DESTINO").AsString();
        while (!f.Q_Relatorio.Eof()) {
            // Tested before a row, so a page filled by the last row stays open and the caller
            // decides whether anything else needs a break.
            if (Cheia())
                Quebra();
            const double peso = f.Q_Relatorio.FieldByName("PESO").AsFloat();
            const double quantidade = f.Q_Relatorio.FieldByName("QUANTIDADE").AsFloat();
            const std::string descricao = f.Q_Relatorio.FieldByName("DESCRICAO").AsString();
            Imprime(Lc, L.Colunas[0], L.CorteDescricao > 0 ? platform::text::Copy(descricao, 1, L.CorteDescricao) : descricao);
            Imprime(Lc, L.Colunas[1], U_TALVO::AlinhaDireita(FormatFloat(",0.000", peso), L.LarguraPeso), L.EstiloValores);
            Imprime(Lc, L.Colunas[2], U_TALVO::AlinhaDireita(FormatFloat(",0.00", quantidade), L.LarguraQuantidade),
                    L.EstiloValores);
            const std::string volume = f.Q_Relatorio.FieldByName("NATUREZA_VOLUME").AsString();
            Imprime(Lc, L.Colunas[3], volume, L.EstiloValores);
            // Kept without the offset, which Imprime adds, so that ColunaContinuaLivre compares
            // like with like.
            volumeLlast = {L.Colunas[3], ColumnAfter(pagina.C + L.Colunas[3], volume, L.EstiloValores, p.FonteTamanhoPadrao) -
                                             pagina.C};
            pagina.TQ += quantidade;
            pagina.TW += peso;
            f.Q_Relatorio.Next();
            Llast = Lc;
            ++Lc;
            // Next and Lc have already advanced, so leaving early cannot stall the loop.
            if (L.EscreveFormulario == Escrita::Nada)
                continue;
            f.Consignatario_Ini = pagina.Consignatario;
            f.Destino_Ini = destino;
            if (L.EscreveFormulario == Escrita::PrimeirosETotais) {
                // Running sums of the current page, not of the whole note.
                f.Total_Quantidade = pagina.TQ;
                f.Total_Peso = pagina.TW;
            }
            f.VerificaDiversos();
        }
    }

    // A text that would run past the form's edge starts as far left as makes it end there.
    int ColunaContinuaLivre(int Coluna, StyleSet Estilo) const
    {
        // The two spans overlap when each starts before the other ends. A text over columns 125 to
        // 135 meets a volume that starts at 135 and is followed by 141, so it moves to 142, one
        // blank after it.
        const bool cobre = Coluna < volumeLlast.second &&
                           ColumnAfter(pagina.C + Coluna, kContinua, Estilo, p.FonteTamanhoPadrao) - pagina.C > volumeLlast.first;
        return cobre ? volumeLlast.second + 1 : Coluna;
    }

    void Imprime(int Linha, int Coluna, const std::string& Texto, StyleSet Estilo = StyleSet(comp17))
    {
        p.ImpF(Linha, ColumnWithin(pagina.C + Coluna, Texto, Estilo, p.FonteTamanhoPadrao, p.TamanhoQteColunas), Texto,
               Estilo);
    }

    F_Certificado& f;
    TRDprint& p;
    int L0, N;
    int Lc = 0, Llast = 0;
    std::pair<int, int> volumeLlast;  // the columns of the last row's kind of volume and the one after it
    Pagina pagina;
};

constexpr int kNorvascoL0 = 15, kNorvascoC = -5, kNorvascoN = 22, kNorvascoLargura = 150;

}

void Imprime(void* FormVar, const Membro& M)
{
    F_Certificado& f = U_Rel_Nota_Avulsa_Certificado_Inspecao::Formulario(FormVar);
    const bool metodoC = platform::text::VarToStr(U_TALVO::LeConfiguracao("calculo_faturamento")) == "METODO_C";
    // The setting changes the first line and the offset but not N, so the whole area moves and
    // keeps its height.
    Paginacao pg(f, metodoC ? M.L0MetodoC : M.L0, metodoC ? M.CMetodoC : M.C, M.N);
    f.Q_Relatorio.First();
    // Set before M.Prepara, which receives pagina and may change it.
    pg.pagina.Consignatario = f.Q_Relatorio.FieldByName("CONSIGNATARIO").AsString();
    if (M.Prepara)
        M.Prepara(f, pg.pagina);
    // The block reads onde by reference, so each stage must set it before a break can happen.
    Passo onde = Passo::Linhas;
    const auto bloco = [&] { M.Bloco(f, pg.pagina, onde); };
    const auto quebra = [&](int Coluna) { pg.Quebra(bloco, Coluna, M.LinhaContinua, M.EstiloContinua); };
    pg.Linhas({M.ColunasLinha, M.CorteDescricao, M.LarguraPeso, M.LarguraQuantidade, M.EstiloValores,
               M.EscreveFormulario},
              [&] { quebra(M.ColunasContinua[0]); });
    // Skipped only when there is no observation and the rows filled the page exactly.
    if (!f.Memo1->Lines().empty() || !pg.Cheia()) {
        onde = Passo::Asteriscos;
        if (pg.Cheia())
            quebra(M.ColunasContinua[1]);
        // After a break Lc is back at L0 and the asterisks are left out: they belong under the
        // rows, not at the top of a page. A note without rows gets none either.
        if (pg.Lc != pg.L0) {
            pg.Imprime(pg.Lc, M.ColunaAsteriscos, U_TALVO::ReplicaCaractere("*", M.Asteriscos), M.EstiloAsteriscos);
            ++pg.Lc;
        }
    }
    const std::string texto = f.Memo1->Text();
    const int n = platform::text::Utf8Length(Trim(texto));
    // Every piece from the one column where a whole piece ends on the form.
    const int colunaPedaco = ColumnWithin(pg.pagina.C + M.ColunaPedaco, std::string(M.TamanhoPedaco, '*'), M.EstiloPedaco,
                                          f.RDprint1.FonteTamanhoPadrao, f.RDprint1.TamanhoQteColunas) -
                             pg.pagina.C;
    for (std::size_t i = 0; i < M.InicioPedaco.size(); ++i) {
        if (n <= M.MinimoPedaco[i])
            continue;
        onde = i == 0 ? Passo::Pedaco1 : Passo::Pedaco23;
        // Tested for each piece, so a break can fall between two of them.
        if (pg.Cheia())
            quebra(M.ColunasContinua[i == 0 ? 2 : 3]);
        pg.Imprime(pg.Lc, colunaPedaco, f.RemoveChar(Trim(platform::text::Copy(texto, M.InicioPedaco[i], M.TamanhoPedaco))),
                   M.EstiloPedaco);
        ++pg.Lc;
    }
    onde = Passo::Final;
    // Closes the page where printing stopped, without opening another.
    bloco();
}

void ImprimeNorvasco(void* FormVar, bool Guia)
{
    F_Certificado& f = U_Rel_Nota_Avulsa_Certificado_Inspecao::Formulario(FormVar);
    Paginacao pg(f, kNorvascoL0, kNorvascoC, kNorvascoN);
    f.Q_Relatorio.First();
    pg.pagina.Consignatario = f.Q_Relatorio.FieldByName("CONSIGNATARIO").AsString();
    const auto blocoGuia = [&] { f.ImprimeTotaisGuiaTransitoNorvasco(); };
    const auto bloco = [&] {
        if (Guia)
            f.ImprimeTotaisGuiaTransitoNorvasco();
        else
            f.ImprimeTotaisCertificadoSanitarioNorvasco();
    };
    // The values left out take Linha's defaults: the whole description, widths 15 and 10, and
    // first values and totals written to the form.
    pg.Linhas({{12, 98, 118, 135}}, [&] { pg.Quebra(bloco, 125); });
    // Breaking here gives the guide its "CONTINUA..." at 125; the break inside the loop below
    // passes column 0 and prints none.
    if (Guia && !f.Memo1->Lines().empty() && pg.Cheia())
        pg.Quebra(bloco, 125);
    std::string obs = U_TALVO::JuntaLinhas(Trim(f.Memo1->Text()));
    // The prefix counts towards the 150: a text of 200 characters becomes 205, one full line and
    // one of 55 completed with 95 asterisks.
    if (!Trim(obs).empty())
        obs = "OBS: " + obs;
    while (!obs.empty()) {
        if (pg.Cheia())
            pg.Quebra(blocoGuia, 0);
        std::string linha = platform::text::Copy(obs, 1, kNorvascoLargura);
        obs = platform::text::Copy(obs, kNorvascoLargura + 1, platform::text::Utf8Length(obs));
        linha += U_TALVO::ReplicaCaractere("*", kNorvascoLargura - platform::text::Utf8Length(linha));
        pg.Imprime(pg.Lc, 12, linha);
        ++pg.Lc;
    }
    // Ten rows and two observation lines take 15 to 26, so asterisks fill 27 to 36; a full page
    // gets none.
    for (; pg.Lc - pg.L0 < kNorvascoN; ++pg.Lc)
        pg.Imprime(pg.Lc, 12, U_TALVO::ReplicaCaractere("*", kNorvascoLargura));
    bloco();
}

// The flag chooses the closing block and whether a full page is broken before the observation.
void ImprimeCertificadoSanitarioNorvasco(void* FormVar) { ImprimeNorvasco(FormVar, false); }
void ImprimeGuiaTransitoNorvasco(void* FormVar) { ImprimeNorvasco(FormVar, true); }

}

using namespace U_CertificadoGuiaPaginado;

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_certificado_sanitario_norvasco)
{
    ImprimeCertificadoSanitarioNorvasco(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_guia_transito_norvasco)
{
    ImprimeGuiaTransitoNorvasco(VariavelFormulario);
}
