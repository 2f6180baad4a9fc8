/*
 * Prints a note as an edible or inedible certificate or guide, placed by one member's table. A run
 * object sets the page, picks the variant, prints the query's rows, fills the rest of the product
 * area with x lines and the observation, and closes with a last footer. The steps share the next
 * free line, the row count, the page totals and the observation text still to print, so they work
 * only in this order. A page break prints the footer before it clears the totals, which keeps the
 * sums those of one page.
 */
#include "printouts/U_CertificadoGuiaComestivel.h"

#include "core/U_TALVO_Utilitarios.h"
#include "platform/os/Settings.h"
#include "platform/text/DateFormat.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

namespace U_CertificadoGuiaComestivel {

using namespace platform::print;
using platform::text::FormatFloat;
using platform::text::Trim;

namespace {

// Limits both the line count in LinhasObservacao and the text length in Observacao; if the two
// differed, K would no longer match the pieces that get cut.
constexpr int kMaximoLinhasObservacao = 8;

// One print run of a member: the run variables and steps S1 to S5.
class Execucao {
public:
    Execucao(TF_Rel_Nota_Avulsa_Certificado_Inspecao& F, const Membro& M) : f_(F), m_(M), p_(F.RDprint1) {}

    void Executa()
    {
        AjustaPagina();
        Prepara();
        ImprimeLinhas();
        // An observation not printed with the rows goes to the foot of the last page.
        if (R != v_->N - K)
            Obs = Observacao();
        // After exactly N - K rows the area is full and Obs used up, so this prints nothing; any
        // other count has just reloaded Obs.
        Completa();
        ImprimeRodape(TipoRodape::Fechamento);
    }

private:
    void AjustaPagina()
    {
        if (m_.LinhasPorPolegada >= 0)
            p_.TamanhoQteLPP = static_cast<LinesPerInch>(m_.LinhasPorPolegada);
        if (m_.LinhasPagina > 0)
            p_.TamanhoQteLinhas = m_.LinhasPagina;
        if (m_.ColunasPagina > 0)
            p_.TamanhoQteColunas = m_.ColunasPagina;
    }

    // S1.
    void Prepara()
    {
        const int comestivel =
            U_Rel_Nota_Avulsa_Certificado_Inspecao::ComestivelNota(m_.Etiqueta, f_.Nota().SEQUENCIAL_NOTA_SAIDA);
        // Only the answer 1 picks the edible layout. v_ points into the member, which must outlive
        // the run.
        v_ = comestivel == 1 ? &m_.Comestivel : &m_.NaoComestivel;
        Lc = v_->L0;
        R = 0;
        TW = TQ = 0;
        f_.Q_Relatorio.First();
        // Both are read while the query stands on its first row; footers print after Next has
        // moved it and still show these.
        PrimeiroConsignatario = Valor("CONSIGNATARIO");
        PrimeiroEmbarcador = Valor("EMBARCADOR");
        Obs = Observacao();
        K = LinhasObservacao(platform::text::Utf8Length(Obs), v_->W);
        G = v_->L0 + v_->N - 1 - K;
    }

    // The observation text, trimmed; beyond eight lines it is cut.
    std::string Observacao() const
    {
        return platform::text::Copy(Trim(f_.Memo1->Text()), 1, kMaximoLinhasObservacao * v_->W);
    }

    // S2.
    void ImprimeLinhas()
    {
        const int fim = v_->L0 + v_->N;
        while (!f_.Q_Relatorio.Eof()) {
            ++R;
            // The first page holds N - K rows above the observation, later ones N rows. Testing
            // before the row means a full page is broken here only when another row follows.
            if (R > v_->N - K && Lc == fim)
                QuebraPagina(TipoRodape::QuebraLinhas);
            ImprimeLinha();
            f_.Q_Relatorio.Next();
            ++Lc;
            f_.VerificaDiversos();
            // After row N - K of the first page Lc is G + 1, so all K pieces fit exactly up to the
            // area's end.
            if (!Obs.empty() && R == v_->N - K)
                while (!Obs.empty() && G < Lc && Lc < fim)
                    ImprimePedaco();
        }
    }

    // S4.
    void Completa()
    {
        const int fim = v_->L0 + v_->N;
        while (!Obs.empty() || Lc < fim) {
            if (Lc == fim) {
                QuebraPagina(TipoRodape::QuebraEnchimento);
                if (K > 0)
                    G = v_->L0 + v_->N - 1 - K;
            }
            if (Lc < fim && Lc <= G) {
                Imprime(Lc, ColunaObservacao(), ReplicaX());
                ++Lc;
            }
            if (G < Lc && Lc < fim)
                ImprimePedaco();
        }
    }

    void QuebraPagina(TipoRodape Qual)
    {
        ImprimeRodape(Qual);
        p_.Novapagina();
        Lc = v_->L0;
        TW = TQ = 0;
    }

    void ImprimeLinha()
    {
        if (v_->ColunaCodigo > 0)
            Imprime(Lc, v_->ColunaCodigo, Valor("CODIGO_PRODUTO_SIF"));
        const double peso = f_.Q_Relatorio.FieldByName("PESO").AsFloat();
        const double quantidade = f_.Q_Relatorio.FieldByName("QUANTIDADE").AsFloat();
        Imprime(Lc, v_->ColunasLinha[0], Valor("DESCRICAO"));
        Imprime(Lc, v_->ColunasLinha[1], U_TALVO::AlinhaDireita(FormatFloat(",0.000", peso), 15));
        Imprime(Lc, v_->ColunasLinha[2], U_TALVO::AlinhaDireita(FormatFloat(",0.00", quantidade), 10));
        Imprime(Lc, v_->ColunasLinha[3], Valor("NATUREZA_VOLUME"));
        TQ += quantidade;
        TW += peso;
    }

    // B11: the next W characters of the observation, line breaks as blanks.
    void ImprimePedaco()
    {
        // Trimming touches the printed copy alone; Obs loses W characters each time, so the number
        // of pieces stays K.
        Imprime(Lc, ColunaObservacao(), f_.RemoveChar(Trim(platform::text::Copy(Obs, 1, v_->W))));
        Obs = platform::text::Copy(Obs, v_->W + 1, platform::text::Utf8Length(Obs));
        ++Lc;
    }

    std::string ReplicaX() const { return U_TALVO::ReplicaCaractere("x", v_->W); }

    // The observation's column, or the one further left where its lines of W end on the form's edge.
    int ColunaObservacao() const
    {
        // C is added to measure and taken off again because Imprime adds it: with C -7 and column
        // 8, the measuring starts from column 1.
        return ColumnWithin(v_->C + v_->ColunaObservacao, std::string(v_->W, 'x'), StyleSet(comp17), p_.FonteTamanhoPadrao,
                            p_.TamanhoQteColunas) -
               v_->C;
    }

    Posicao Lugar(TipoRodape Qual, Campo Onde) const
    {
        for (const Excecao& e : v_->Excecoes)
            if (e.Qual == Qual && e.Onde == Onde)
                return e.Em;
        return v_->Posicoes[Onde];
    }

    void ImprimeRodape(TipoRodape Qual)
    {
        for (int campo = 0; campo < kCampos; ++campo) {
            const Posicao p = Lugar(Qual, static_cast<Campo>(campo));
            if (p.Linha == 0 || !Imprimivel(static_cast<Campo>(campo)))
                continue;
            // Relies on the date fields closing the enum; a field added after Local would take
            // their pitch.
            const bool data = campo >= Local;
            Imprime(p.Linha, p.Coluna, TextoRodape(static_cast<Campo>(campo)),
                    data && m_.DataNormal ? StyleSet(normal) : StyleSet(comp17));
        }
    }

    bool Imprimivel(Campo Qual) const
    {
        if (Qual == Temperatura)
            return f_.edGrau1->Text() != "0";
        // LacreVazio is tested by its first character, so an unset time prints only where the
        // member has a text for it, and the pointer must not be null.
        if (Qual == HoraLacre)
            return f_.HoraLacre().Value() != 0 || *m_.LacreVazio;
        return true;
    }

    std::string TextoRodape(Campo Qual) const
    {
        const platform::text::DateTime hoje = platform::text::Today();
        switch (Qual) {
        case Notas: return Valor("NOTAS");
        case Serie: return m_.TresParaSerieUm && f_.edSerie->Text() == "1" ? "3" : f_.edSerie->Text();
        case Peso: return U_TALVO::AlinhaDireita(FormatFloat(",0.000", TW), 15);
        case Quantidade: return U_TALVO::AlinhaDireita(FormatFloat(",0.00", TQ), 10);
        case Temperatura: return f_.edGrau1->Text() + " " + f_.edGrau2->Text();
        case PontoEmbarque: return Valor("PONTO_EMBARQUE");
        case Remetente: return Valor("REMETENTE");
        case Firma:
            return m_.ChaveFirma ? platform::os::Settings::Current().Get("certificados", m_.ChaveFirma, m_.Firma)
                                 : Valor("MARCA");
        case Consignatario: return PrimeiroConsignatario;
        case Sif:
            return m_.SifDigitado && !Trim(f_.EdtSif->Text()).empty() ? "SIF - " + f_.EdtSif->Text()
                                                                       : "SIF - " + Valor("SIF");
        case Embarcador: return PrimeiroEmbarcador;
        case Transporte:
            return f_.edMeioTransporte->Text().empty() ? "ROD: " + f_.edPlaca->Text() : f_.edMeioTransporte->Text();
        case Destino: return Valor("DESTINO");
        case HoraLacre:
            return f_.HoraLacre().Value() == 0 ? std::string(m_.LacreVazio)
                                       : platform::text::FormatDateTime(
                                             platform::text::BrazilianFormatSettings().LongTimeFormat, f_.HoraLacre());
        case NumeroLacre: return f_.edNumeroLacre->Text();
        case Vias: return FormatFloat("00", f_.edVias->Value());
        case Local: return U_TALVO::AlinhaDireita(Valor("PONTO_EMBARQUE"), 30);
        case Dia: return platform::text::FormatDateTime("dd", hoje);
        case Mes: return U_TALVO::MesExtenso(U_TALVO::DecodificaDataHora(hoje).Mes);
        case Ano: return platform::text::FormatDateTime(m_.FormatoAno, hoje);
        case kCampos: break;
        }
        return {};
    }

    std::string Valor(const char* Nome) const { return f_.Q_Relatorio.FieldByName(Nome).AsString(); }

    void Imprime(int Linha, int Coluna, const std::string& Texto, StyleSet Estilo = StyleSet(comp17))
    {
        p_.ImpF(Linha, v_->C + Coluna, Texto, Estilo);
    }

    TF_Rel_Nota_Avulsa_Certificado_Inspecao& f_;
    const Membro& m_;
    TRDprint& p_;
    const Variante* v_ = nullptr;
    int K = 0, G = 0, Lc = 0, R = 0;
    double TW = 0, TQ = 0;
    std::string Obs;
    std::string PrimeiroConsignatario, PrimeiroEmbarcador;
};

}

int LinhasObservacao(int Tamanho, int W)
{
    if (Tamanho <= 0)
        return 0;
    // Rounds up: at W 120, 120 characters give 1 line, 121 give 2, and anything past 960 stays at
    // 8. W must be above zero.
    return std::min(kMaximoLinhasObservacao, (Tamanho + W - 1) / W);
}

void Imprime(void* FormVar, const Membro& M)
{
    Execucao(U_Rel_Nota_Avulsa_Certificado_Inspecao::Formulario(FormVar), M).Executa();
}

}
