/*
 * Prints a certificate or guide as a body of fixed height, made of product rows, observation lines
 * and asterisk filler, and closes each page with a footer placed from a table. Imprime builds one
 * Execucao for the form and the member and runs it once. Executa chooses the geometry first,
 * because every later step reads it through g. The steps share the line counter Lc, which the body
 * advances and the footer moves on, so a page is closed in a set order: footer, continuation mark,
 * new page. Page totals are cleared with each new page, while the form's own totals are rewritten
 * after each row.
 */
#include "printouts/U_CertificadoGuiaRodape.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/os/Settings.h"
#include "platform/text/DateFormat.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

#include <utility>

namespace U_CertificadoGuiaRodape {

using namespace platform::print;
using platform::text::FormatFloat;
using platform::text::Trim;

namespace {

constexpr const char* kContinua = "CONTINUA...";
constexpr int kColunaContinua = 125;

class Execucao {
public:
    Execucao(TF_Rel_Nota_Avulsa_Certificado_Inspecao& F, const Membro& M) : f(F), m(M), p(F.RDprint1) {}

    void Executa()
    {
        // The test is for a null pointer: a member without a tag skips the query and counts as
        // kind 0.
        const int tipo =
            m.Etiqueta ? U_Rel_Nota_Avulsa_Certificado_Inspecao::ComestivelNota(m.Etiqueta, f.Nota().SEQUENCIAL_NOTA_SAIDA)
                       : 0;
        g = &Escolhe(tipo);
        Lc = g->PrimeiraLinha;
        TQ = TW = 0;
        ImprimeLinhas();
        // A guide closes a full page before an observation, even one of blank lines.
        if (!m.Certificado && !f.Memo1->Lines().empty() && Cheia())
            QuebraLinhas();
        ImprimeObservacao();
        // Fills what is left of the body so that the last footer starts on a fixed line. With a
        // first line of 15 and a height of 10, three rows leave Lc at 18; asterisks fill 18 to 24
        // and the footer counts from 25. A full body gets no filler.
        for (; Lc - g->PrimeiraLinha < g->Altura; ++Lc)
            Imprime(Lc, g->ColunaObservacao, U_TALVO::ReplicaCaractere("*", LarguraObservacao()));
        ImprimeRodape();
    }

private:
    // The result refers into the member, so g stays valid while the member lives. Under
    // TipoProduto only kind 1 takes the edible geometry; kind 0, where no query ran, takes the
    // other.
    const Geometria& Escolhe(int Tipo) const
    {
        switch (m.Qual) {
        case Escolha::Unica: return m.Comestivel;
        case Escolha::LayoutComestivel: return f.layout_comestivel != 0 ? m.Comestivel : m.NaoComestivel;
        case Escolha::TipoProduto: return Tipo == 1 ? m.Comestivel : m.NaoComestivel;
        }
        return m.Comestivel;
    }

    // The observation and filler lines as wide as the form leaves them from their column.
    int LarguraObservacao() const
    {
        return CharactersWithin(m.C + g->ColunaObservacao, g->LarguraObservacao, StyleSet(comp17), p.FonteTamanhoPadrao,
                                p.TamanhoQteColunas);
    }

    // Equality is enough because the body grows one line at a time and is tested before each line.
    // After ImprimeRodape has moved Lc the answer means nothing until NovaPagina resets it.
    bool Cheia() const { return Lc - g->PrimeiraLinha == g->Altura; }

    // Clears the totals and the line, so the footer and the continuation mark of the old page must
    // be printed before this is called.
    void NovaPagina()
    {
        Lc = g->PrimeiraLinha;
        p.Novapagina();
        TQ = TW = 0;
    }

    // The mark goes back up to the last row's line, Llast, after the footer is printed. At least
    // one row must be on the page, which a full body of rows ensures.
    void QuebraLinhas()
    {
        ImprimeRodape();
        // Past the last row's kind of volume when it would cover it.
        const bool cobre = kColunaContinua < volumeLlast.second &&
                           ColumnAfter(m.C + kColunaContinua, kContinua, StyleSet(comp17), p.FonteTamanhoPadrao) - m.C >
                               volumeLlast.first;
        // Example: a volume text from column 114 whose next free column is 130 would lie under the
        // mark at 125, so the mark moves to 131, one blank column after the text. A text ending
        // before 125 leaves it in place.
        Imprime(Llast, cobre ? volumeLlast.second + 1 : kColunaContinua, kContinua);
        NovaPagina();
    }

    void ImprimeLinhas()
    {
        f.Q_Relatorio.First();
        primeiroConsignatario = Valor("CONSIGNATARIO");
        if (m.CorteConsignatario > 0)
            primeiroConsignatario = platform::text::Copy(primeiroConsignatario, 1, m.CorteConsignatario);
        const std::string primeiroDestino = Valor("DESTINO");
        const int d = g->Deslocamento;
        while (!f.Q_Relatorio.Eof()) {
            // Tested before a row, not after it, so ten rows in a height of ten do not open an
            // empty second page; the eleventh does.
            if (Cheia())
                QuebraLinhas();
            const double peso = f.Q_Relatorio.FieldByName("PESO").AsFloat();
            const double quantidade = f.Q_Relatorio.FieldByName("QUANTIDADE").AsFloat();
            Imprime(Lc, g->ColunasLinha[0], Valor("DESCRICAO"));
            Imprime(Lc, g->ColunasLinha[1] + d, U_TALVO::AlinhaDireita(FormatFloat(",0.000", peso), 15));
            Imprime(Lc, g->ColunasLinha[2] + d, U_TALVO::AlinhaDireita(FormatFloat(",0.00", quantidade), 10));
            Imprime(Lc, g->ColunasLinha[3] + d, Valor("NATUREZA_VOLUME"));
            // Stored without the member's offset, because Imprime adds it again when the mark is
            // placed.
            volumeLlast = {g->ColunasLinha[3] + d, ColumnAfter(m.C + g->ColunasLinha[3] + d, Valor("NATUREZA_VOLUME"),
                                                               StyleSet(comp17), p.FonteTamanhoPadrao) - m.C};
            TQ += quantidade;
            TW += peso;
            f.Q_Relatorio.Next();
            Llast = Lc;
            ++Lc;
            // VerificaDiversos takes no arguments, so the form's fields have to be up to date
            // before the call. The query already stands on the following row by then.
            f.Consignatario_Ini = primeiroConsignatario;
            f.Destino_Ini = primeiroDestino;
            f.Total_Quantidade = TQ;
            f.Total_Peso = TW;
            f.VerificaDiversos();
        }
    }

    void ImprimeObservacao()
    {
        std::string obs = U_TALVO::JuntaLinhas(Trim(f.Memo1->Text()));
        if (!Trim(obs).empty())
            obs = "OBS: " + obs;
        const int largura = LarguraObservacao();
        while (!obs.empty()) {
            if (Cheia()) {
                ImprimeRodape();
                // The certificates mark the page at the line their footer leaves.
                if (m.Certificado)
                    Imprime(Lc, kColunaContinua, kContinua);
                NovaPagina();
            }
            // Lengths count characters, not bytes, so accented text fills the line correctly. With
            // a width of 128, a text of 300 gives two full lines and one of 44 characters with 84
            // asterisks. The width must be at least 1 for the loop to end.
            std::string linha = platform::text::Copy(obs, 1, largura);
            obs = platform::text::Copy(obs, largura + 1, platform::text::Utf8Length(obs));
            linha += U_TALVO::ReplicaCaractere("*", largura - platform::text::Utf8Length(linha));
            Imprime(Lc, g->ColunaObservacao, linha);
            ++Lc;
        }
    }

    void ImprimeRodape()
    {
        const int base = Lc + g->Pe.Antes;
        for (int campo = 0; campo < kCampos; ++campo) {
            const Lugar& l = g->Pe.Lugares[campo];
            if (l.Linha < 0)
                continue;
            // The three values of the totals line take the same shift as the row columns, so they
            // stay under them.
            const bool valor = campo == Peso || campo == Quantidade || campo == Temperatura;
            const bool data = campo == Dia || campo == Mes || campo == Ano || (campo == Local && !m.LocalCertificado);
            const std::string texto = Texto(static_cast<Campo>(campo));
            if (!texto.empty())
                Imprime(base + l.Linha, l.Coluna + (valor ? g->Deslocamento : 0), texto, data ? StyleSet(normal) : StyleSet(comp17));
        }
        Lc = base + g->Pe.Depois;
    }

    bool Dados() const { return f.Q_Verifica_Imprime_Dados.FieldByName("IMPRIME_DADOS_CERTIFICADO").AsFloat() == 1; }

    // With company data the text starts with RODOVIARIO, followed by whichever of means and plate
    // is filled. Without it, a means alone prints as it is, a plate alone gives "RODOVIARIO - "
    // and the plate, and two blanks give an empty text, which the footer skips.
    std::string TextoTransporte() const
    {
        const std::string meio = f.edMeioTransporte->Text();
        const std::string placa = f.edPlaca->Text();
        if (Dados())
            return std::string("RODOVIARIO") + (Trim(meio).empty() ? "" : " - " + meio) +
                   (Trim(placa).empty() ? "" : " - " + placa);
        std::string texto = Trim(meio).empty() ? std::string() : meio;
        if (!Trim(placa).empty())
            texto += (Trim(meio).empty() ? "RODOVIARIO" : "") + std::string(" - ") + placa;
        return texto;
    }

    std::string Texto(Campo Qual) const
    {
        const platform::text::DateTime hoje = platform::text::Today();
        // The two sources part on a page that holds only observation lines: the page totals are
        // zero there, while the form's totals still hold what the last row stored.
        const double peso = m.TotaisDaPagina ? TW : f.Total_Peso;
        const double quantidade = m.TotaisDaPagina ? TQ : f.Total_Quantidade;
        switch (Qual) {
        case Notas: return Valor("NOTAS");
        case Serie: return f.edSerie->Text();
        case Peso: return U_TALVO::AlinhaDireita(FormatFloat(",0.000", peso), 15);
        case Quantidade:
            return m.Certificado ? U_TALVO::AlinhaDireita(FormatFloat(",0.000", quantidade), 9)
                                 : U_TALVO::AlinhaDireita(FormatFloat(",0.00", quantidade), 10);
        case Temperatura: return f.edGrau1->Text() + " " + f.edGrau2->Text();
        case PontoEmbarque: return Valor("PONTO_EMBARQUE");
        case Remetente: return Valor("REMETENTE");
        case Marca:
            return m.ChaveMarcaSif && Trim(Valor("MARCA")).empty()
                       ? platform::os::Settings::Current().Get("certificados", m.ChaveMarcaSif, m.MarcaSif)
                       : Valor("MARCA");
        case Consignatario: return f.ImprimeDiversos ? "DIVERSOS" : primeiroConsignatario;
        case Origem:
            return Dados() ? Valor("MARCA") + " - S.I.F " + Valor("SIF")
                           : Valor("ESTABELECIMENTO_ORIGEM") + "- S.I.F " + f.EdtSif->Text();
        case Embarcador: return Valor("EMBARCADOR");
        case Transporte: return TextoTransporte();
        case Destino: return f.ImprimeDiversos ? "DIVERSOS" : Valor("DESTINO");
        case HoraLacre:
            return f.HoraLacre().Value() == 0
                       ? std::string()
                       : platform::text::FormatDateTime(platform::text::BrazilianFormatSettings().LongTimeFormat,
                                                        f.HoraLacre());
        case NumeroLacre: return f.edNumeroLacre->Text();
        case Vias: return FormatFloat("00", f.edVias->Value());
        case Local:
            return m.LocalCertificado ? U_TALVO::AlinhaDireita(Valor("CIDADE") + ",", 30)
                                      : U_TALVO::AlinhaDireita(Valor("CIDADE"), 24) + ",";
        case Dia: return platform::text::FormatDateTime("dd", hoje);
        case Mes: return U_TALVO::MesExtenso(U_TALVO::DecodificaDataHora(hoje).Mes);
        case Ano: return platform::text::FormatDateTime("yy", hoje);
        case kCampos: break;
        }
        return {};
    }

    std::string Valor(const char* Nome) const { return f.Q_Relatorio.FieldByName(Nome).AsString(); }

    // A text that would run past the form's edge starts as far left as makes it end there.
    void Imprime(int Linha, int Coluna, const std::string& Texto, StyleSet Estilo = StyleSet(comp17))
    {
        // The only place where the member's offset is added; callers pass columns without it.
        p.ImpF(Linha, ColumnWithin(m.C + Coluna, Texto, Estilo, p.FonteTamanhoPadrao, p.TamanhoQteColunas), Texto, Estilo);
    }

    TF_Rel_Nota_Avulsa_Certificado_Inspecao& f;
    const Membro& m;
    TRDprint& p;
    const Geometria* g = nullptr;
    int Lc = 0, Llast = 0;
    std::pair<int, int> volumeLlast;  // the columns of the last row's kind of volume and the one after it
    double TQ = 0, TW = 0;
    std::string primeiroConsignatario;
};

}

void Imprime(void* FormVar, const Membro& M)
{
    Execucao(U_Rel_Nota_Avulsa_Certificado_Inspecao::Formulario(FormVar), M).Executa();
}

}
