/*
 * Prints product rows page by page, with an observation block inside the rows' own area and a
 * footer below it. Imprime builds one Execucao per run, which walks the form's report query and
 * takes positions, switches and the footer function from a constant Membro. Its methods share the
 * line counter, the page totals and the rest of the observation text, so a footer must be printed
 * before NovaPagina clears the totals. The print job is neither opened nor closed here.
 */
#include "printouts/U_CertificadoGuiaBlocoObservacao.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/DateFormat.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

namespace U_CertificadoGuiaBlocoObservacao {

using namespace platform::print;
using platform::text::FormatFloat;
using platform::text::Trim;
using platform::text::Utf8Length;
using F_Certificado = TF_Rel_Nota_Avulsa_Certificado_Inspecao;

namespace {

constexpr const char* kContinua = "CONTINUA...";

// Sorts the note's products by product code: the form's statement stays wrapped after the run.
void OrdenaRelatorioPorProduto(platform::db::Query& Q)
{
    // Saved before the statement is replaced and set again before reopening. The inner select must
    // return a column PRODUTO.
    const platform::text::Variant nota = Q.ParamByName("NOTA_SAIDA").Value();
    Q.Close();
    Q.SQL().SetStrings(std::vector<std::string>{"SELECT * FROM ( " + Q.SQL().Text() + " ) ORDER BY PRODUTO"});
    Q.ParamByName("NOTA_SAIDA").SetValue(nota);
    Q.Open();
}

// Holds the state of a single run. The form and the Membro are kept by reference, so both must
// outlive it.
class Execucao {
public:
    Execucao(F_Certificado& F, const Membro& M) : f(F), m(M), p(F.RDprint1) {}

    void Executa()
    {
        const std::string memo = f.Memo1->Text();
        buffer_ = BlocoObservacao(memo);
        // 0 for a blank memo, which turns off the foot block in the loop although buffer_ still
        // holds the asterisks and "Obs:".
        const int n = LinhasBlocoObservacao(memo);
        // Also on "&Imprime": the clerk prints from the preview.
        if (m.Visualiza)
            p.OpcoesPreview.Preview = true;
        if (m.OrdenaPorProduto)
            OrdenaRelatorioPorProduto(f.Q_Relatorio);
        f.Q_Relatorio.First();
        pagina_.Consignatario = Valor("CONSIGNATARIO");
        U_CertificadoGuiaPaginado::RemetenteEmbarcador(f, m.ChaveFilial, m.Filial, m.ChaveRazaoSocial, m.RazaoSocial,
                                                       pagina_.Remetente, pagina_.Embarcador);
        double notaAnterior = f.Q_Relatorio.FieldByName("NOTAS").AsFloat();
        Lc = m.L0;
        int ultima = Lc;
        while (!f.Q_Relatorio.Eof()) {
            // Tested before the full-page case: when a note ends exactly on a full page, the line
            // is reset here and the second test fails, giving one page break and no "CONTINUA...".
            if (m.QuebraPorNota && f.Q_Relatorio.FieldByName("NOTAS").AsFloat() != notaAnterior) {
                // The query already stands on the new note, so the old number comes from
                // notaAnterior.
                m.Bloco(f, pagina_, platform::text::FloatToStr(notaAnterior));
                NovaPagina();
                notaAnterior = f.Q_Relatorio.FieldByName("NOTAS").AsFloat();
            }
            // Checked before printing a row, so a page filled by the last row gets only the final
            // footer.
            if (Lc - m.L0 == m.N) {
                m.Bloco(f, pagina_, Valor("NOTAS"));
                if (m.ColunaContinua > 0)
                    p.ImpF(ultima, m.ColunaContinua, kContinua, comp17);
                NovaPagina();
            }
            ImprimeLinha();
            if (n > 0 && m.N - n == Lc - m.L0) {
                while (Utf8Length(buffer_) > 1)
                    ImprimeLinhaObservacao();
                buffer_ = BlocoObservacao(memo);
            }
            f.Q_Relatorio.Next();
            // Runs after Next, so the query is already past the row just printed.
            if (m.VerificaDiversos)
                f.VerificaDiversos();
            ultima = Lc;
        }
        const int usadas = Lc - m.L0;
        if (usadas < m.N && Lc != m.L0) {
            if (Trim(memo).empty())
                p.ImpF(Lc++, m.ColunaObservacao, U_TALVO::ReplicaCaractere("*", kLarguraObservacao), comp17);
            else
                while (Lc - m.L0 < m.N)
                    ImprimeLinhaObservacao();
        }
        // Also reached when there are no rows. The query is at its end here, so its fields must
        // still give the last row's values.
        m.Bloco(f, pagina_, Valor("NOTAS"));
    }

private:
    void NovaPagina()
    {
        Lc = m.L0;
        p.Novapagina();
        // Each footer thus gets the sums of its own page's rows only.
        pagina_.TQ = pagina_.TW = 0;
    }

    void ImprimeLinha()
    {
        const double peso = f.Q_Relatorio.FieldByName("PESO").AsFloat();
        const double quantidade = f.Q_Relatorio.FieldByName("QUANTIDADE").AsFloat();
        p.ImpF(Lc, m.ColunasLinha[0], Valor("DESCRICAO"), comp17);
        p.ImpF(Lc, m.ColunasLinha[1], U_TALVO::AlinhaDireita(FormatFloat(",0.000", peso), 15), comp17);
        p.ImpF(Lc, m.ColunasLinha[2], U_TALVO::AlinhaDireita(FormatFloat(",0.00", quantidade), m.LarguraQuantidade),
               comp17);
        p.ImpF(Lc, m.ColunasLinha[3], Valor("NATUREZA_VOLUME"), comp17);
        // The totals add the field values themselves, not the rounded texts printed above.
        pagina_.TQ += quantidade;
        pagina_.TW += peso;
        ++Lc;
    }

    // The next 126 characters of the block, completed with X once it runs short.
    void ImprimeLinhaObservacao()
    {
        // Once the text is used up the buffer is empty, so falta is 126 and the whole line becomes
        // X.
        const int falta = kLarguraObservacao - Utf8Length(buffer_);
        if (falta > 0)
            buffer_ += U_TALVO::ReplicaTexto("X", falta);
        p.ImpF(Lc++, m.ColunaObservacao, f.RemoveChar(Trim(platform::text::Copy(buffer_, 1, kLarguraObservacao))),
               comp17);
        buffer_ = platform::text::Copy(buffer_, kLarguraObservacao + 1, Utf8Length(buffer_));
    }

    std::string Valor(const char* Nome) const { return f.Q_Relatorio.FieldByName(Nome).AsString(); }

    F_Certificado& f;
    const Membro& m;
    TRDprint& p;
    Pagina pagina_;
    std::string buffer_;
    int Lc = 0;
};

void BlocoTalbrisa(F_Certificado& F, const Pagina& P, const std::string& Notas)
{
    U_CertificadoGuiaPaginado::ImprimeBlocoLorvanti(F, P, Notas, false);
}

// Takes the note from the query's current row, not from the text Executa passes. Its first line,
// 27, follows the product area, which ends at 12 + 15 - 1 = 26.
void BlocoGuiaLorvanti(F_Certificado& F, const Pagina& P, const std::string&)
{
    TRDprint& p = F.RDprint1;
    const auto campo = [&](const char* Nome) { return F.Q_Relatorio.FieldByName(Nome).AsString(); };
    // Read once, so day, month and year belong to the same date.
    const platform::text::DateTime hoje = platform::text::Today();
    p.ImpF(27, 18, campo("NOTAS"), comp17);
    p.ImpF(27, 58, F.edSerie->Text(), comp17);
    p.ImpF(27, 122, F.edGrau1->Text() + " " + F.edGrau2->Text(), comp17);
    p.ImpF(27, 76, U_TALVO::AlinhaDireita(FormatFloat(",0.000", P.TW), 15), comp17);
    p.ImpF(27, 96, U_TALVO::AlinhaDireita(FormatFloat(",0.00", P.TQ), 9), comp17);
    p.ImpF(29, 28, campo("PONTO_EMBARQUE"), comp17);
    p.ImpF(29, 84, P.Remetente, comp17);
    p.ImpF(31, 28, "CARIMBO OFICIAL", comp17);
    p.ImpF(31, 84, P.Consignatario, comp17);
    p.ImpF(32, 35, campo("ESTABELECIMENTO_ORIGEM").empty() ? "S.I.F " + campo("SIF") : campo("ESTABELECIMENTO_ORIGEM"),
           comp17);
    p.ImpF(32, 86, P.Embarcador, comp17);
    p.ImpF(34, 33, F.edMeioTransporte->Text(), comp17);
    p.ImpF(34, 84, campo("DESTINO"), comp17);
    p.ImpF(35, 35, platform::text::FormatDateTime(platform::text::BrazilianFormatSettings().LongTimeFormat, F.HoraLacre()),
           comp17);
    p.ImpF(35, 84, F.edNumeroLacre->Text() + " / S.I.F " + campo("SIF"), comp17);
    p.ImpF(37, 74, FormatFloat("00", F.edVias->Value()), comp17);
    p.ImpF(39, 72, campo("CIDADE"), comp17);
    p.ImpF(39, 98, platform::text::FormatDateTime("dd", hoje), normal);
    p.ImpF(39, 110, U_TALVO::MesExtenso(U_TALVO::DecodificaDataHora(hoje).Mes), normal);
    p.ImpF(39, 128, platform::text::FormatDateTime("yyyy", hoje), normal);
}

const Membro kTalbrisa{11, 12, {9, 76, 97, 110}, 10, 9, true, 124, false, true, false, "filial_talbrisa",
                       "TALBRISA FILIAL", "razao_social_talbrisa", "TALBRISA ALIMENTOS S.A.", BlocoTalbrisa};
const Membro kGuiaLorvanti{12, 15, {5, 76, 96, 115}, 9, 5, false, 0, true, false, true, "filial_lorvanti",
                           "LORVANTI FILIAL", "razao_social_lorvanti", "LORVANTI ALIMENTOS S.A.", BlocoGuiaLorvanti};

}

// The asterisks fill exactly one line, so "Obs:" opens the second.
std::string BlocoObservacao(const std::string& Memo)
{
    return U_TALVO::ReplicaTexto("*", kLarguraObservacao) + "Obs:" + Trim(Memo);
}

// Rounds up: 10 characters make a block of 126 + 4 + 10 = 140, and (140 + 125) / 126 gives 2. The
// memo is tested first because the block of a blank one would still count as 2 lines.
int LinhasBlocoObservacao(const std::string& Memo)
{
    if (Trim(Memo).empty())
        return 0;
    return (Utf8Length(BlocoObservacao(Memo)) + kLarguraObservacao - 1) / kLarguraObservacao;
}

void Imprime(void* FormVar, const Membro& M)
{
    Execucao(U_Rel_Nota_Avulsa_Certificado_Inspecao::Formulario(FormVar), M).Executa();
}

void ImprimeCertificadoSanitarioTalbrisa(void* FormVar) { Imprime(FormVar, kTalbrisa); }
void ImprimeGuiaTransitoLorvanti(void* FormVar) { Imprime(FormVar, kGuiaLorvanti); }

}

using namespace U_CertificadoGuiaBlocoObservacao;

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_certificado_sanitario_talbrisa)
{
    ImprimeCertificadoSanitarioTalbrisa(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_guia_transito_lorvanti)
{
    ImprimeGuiaTransitoLorvanti(VariavelFormulario);
}
