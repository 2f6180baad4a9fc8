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
    Paginacao(F_Certificado& F, int L0, int C, int N, std::array<int, 4> Colunas)
        : f(F), p(F.RDprint1), L0(L0), C(C), N(N), colunas_(Colunas)
    {
    }

    bool Cheia() const { return Lc - L0 == N; }

    // Block, "CONTINUA..." at the last row's line (none when the column is 0), new page.
    void Quebra(const std::function<void()>& Bloco, int ColunaContinua)
    {
        Bloco();
        Lc = L0;
        if (ColunaContinua != 0)
            p.ImpF(Llast, C + ColunaContinua, kContinua, comp17);
        p.Novapagina();
        TQ = TW = 0;
    }

    void Linhas(const std::function<void()>& Bloco, int ColunaContinua)
    {
        Lc = L0;
        f.Q_Relatorio.First();
        const std::string consignatario = f.Q_Relatorio.FieldByName("CONSIGNATARIO").AsString();
        const std::string destino = f.Q_Relatorio.FieldByName("DESTINO").AsString();
        while (!f.Q_Relatorio.Eof()) {
            if (Cheia())
                Quebra(Bloco, ColunaContinua);
            const double peso = f.Q_Relatorio.FieldByName("PESO").AsFloat();
            const double quantidade = f.Q_Relatorio.FieldByName("QUANTIDADE").AsFloat();
            Imprime(Lc, colunas_[0], f.Q_Relatorio.FieldByName("DESCRICAO").AsString());
            Imprime(Lc, colunas_[1], U_TALVO::AlinhaDireita(FormatFloat(",0.000", peso), 15));
            Imprime(Lc, colunas_[2], U_TALVO::AlinhaDireita(FormatFloat(",0.00", quantidade), 10));
            Imprime(Lc, colunas_[3], f.Q_Relatorio.FieldByName("NATUREZA_VOLUME").AsString());
            TQ += quantidade;
            TW += peso;
            f.Q_Relatorio.Next();
            Llast = Lc;
            ++Lc;
            f.Consignatario_Ini = consignatario;
            f.Destino_Ini = destino;
            f.Total_Quantidade = TQ;
            f.Total_Peso = TW;
            f.VerificaDiversos();
        }
    }

    void Imprime(int Linha, int Coluna, const std::string& Texto, StyleSet Estilo = StyleSet(comp17))
    {
        p.ImpF(Linha, C + Coluna, Texto, Estilo);
    }

    F_Certificado& f;
    TRDprint& p;
    int L0, C, N;
    int Lc = 0, Llast = 0;
    double TQ = 0, TW = 0;

private:
    std::array<int, 4> colunas_;
};

void BlocoQuessa(F_Certificado& F, int) { F.ImprimeTotaisCertificadoSanitario(); }
void BlocoBexaldo(F_Certificado& F, int) { F.ImprimeTotaisGuiaTransitoBexaldo(); }
void BlocoCordanel(F_Certificado& F, int) { F.ImprimeTotaisGuiaTransitoCordanel(); }

const Membro kQuessa{13, -10, 12, 0, 10, {15, 76, 97, 113}, 70, 15, {125, 125, 125, 125},
                     126, {1, 127, 253}, {1, 126, 253}, BlocoQuessa};
const Membro kBexaldo{11, -5, 12, 0, 12, {15, 76, 97, 113}, 70, 15, {125, 125, 125, 125},
                      126, {1, 127, 253}, {1, 126, 253}, BlocoBexaldo};
// Cordanel's pieces overlap by one character.
const Membro kCordanel{14, -3, 14, -3, 10, {8, 73, 89, 113}, 74, 8, {125, 63, 100, 90},
                       119, {1, 119, 238}, {1, 119, 238}, BlocoCordanel};
const Membro kTervoli{11, -5, 11, -5, 12, {7, 73, 97, 113}, 70, 8, {125, 125, 125, 125},
                      126, {1, 127, 253}, {1, 126, 253}, ImprimeRodapeGuiaBexaldoTervoli};

constexpr int kNorvascoL0 = 15, kNorvascoC = -5, kNorvascoN = 22, kNorvascoLargura = 150;

}

void Imprime(void* FormVar, const Membro& M)
{
    F_Certificado& f = U_Rel_Nota_Avulsa_Certificado_Inspecao::Formulario(FormVar);
    const bool metodoC = platform::text::VarToStr(U_TALVO::LeConfiguracao("calculo_faturamento")) == "METODO_C";
    Paginacao pg(f, metodoC ? M.L0MetodoC : M.L0, metodoC ? M.CMetodoC : M.C, M.N, M.ColunasLinha);
    const auto bloco = [&] { M.Bloco(f, pg.C); };
    pg.Linhas(bloco, M.ColunasContinua[0]);
    if (!f.Memo1->Lines().empty() || !pg.Cheia()) {
        if (pg.Cheia())
            pg.Quebra(bloco, M.ColunasContinua[1]);
        if (pg.Lc != pg.L0) {
            pg.Imprime(pg.Lc, M.ColunaAsteriscos, std::string(M.Asteriscos, '*'), normal);
            ++pg.Lc;
        }
    }
    const std::string texto = f.Memo1->Text();
    const int n = platform::text::Utf8Length(Trim(texto));
    for (std::size_t i = 0; i < M.InicioPedaco.size(); ++i) {
        if (n <= M.MinimoPedaco[i])
            continue;
        if (pg.Cheia())
            pg.Quebra(bloco, M.ColunasContinua[i == 0 ? 2 : 3]);
        pg.Imprime(pg.Lc, 15, f.RemoveChar(Trim(platform::text::Copy(texto, M.InicioPedaco[i], M.TamanhoPedaco))));
        ++pg.Lc;
    }
    bloco();
}

void ImprimeNorvasco(void* FormVar, bool Guia)
{
    F_Certificado& f = U_Rel_Nota_Avulsa_Certificado_Inspecao::Formulario(FormVar);
    Paginacao pg(f, kNorvascoL0, kNorvascoC, kNorvascoN, {12, 98, 118, 135});
    const auto blocoGuia = [&] { f.ImprimeTotaisGuiaTransitoNorvasco(); };
    const auto bloco = [&] {
        if (Guia)
            f.ImprimeTotaisGuiaTransitoNorvasco();
        else
            f.ImprimeTotaisCertificadoSanitarioNorvasco();
    };
    pg.Linhas(bloco, 125);
    if (Guia && !f.Memo1->Lines().empty() && pg.Cheia())
        pg.Quebra(bloco, 125);
    std::string obs = U_TALVO::JuntaLinhas(Trim(f.Memo1->Text()));
    if (!Trim(obs).empty())
        obs = "OBS: " + obs;
    while (!obs.empty()) {
        if (pg.Cheia())
            pg.Quebra(blocoGuia, 0);
        std::string linha = platform::text::Copy(obs, 1, kNorvascoLargura);
        obs = platform::text::Copy(obs, kNorvascoLargura + 1, platform::text::Utf8Length(obs));
        linha += std::string(kNorvascoLargura - platform::text::Utf8Length(linha), '*');
        pg.Imprime(pg.Lc, 12, linha);
        ++pg.Lc;
    }
    for (; pg.Lc - pg.L0 < kNorvascoN; ++pg.Lc)
        pg.Imprime(pg.Lc, 12, std::string(kNorvascoLargura, '*'));
    bloco();
}

void ImprimeRodapeGuiaBexaldoTervoli(F_Certificado& F, int C)
{
    TRDprint& p = F.RDprint1;
    const auto campo = [&](const char* Nome) { return F.Q_Relatorio.FieldByName(Nome).AsString(); };
    const auto imprime = [&](int Linha, int Coluna, const std::string& Texto, Style Estilo = comp17) {
        p.ImpF(Linha, C + Coluna, Texto, Estilo);
    };
    const bool dados = F.Q_Verifica_Imprime_Dados.FieldByName("IMPRIME_DADOS_CERTIFICADO").AsFloat() == 1;
    const platform::text::DateTime hoje = platform::text::Today();
    imprime(24, 25, campo("NOTAS"));
    imprime(24, 55, F.edSerie->Text());
    imprime(24, 73, U_TALVO::AlinhaDireita(FormatFloat(",0.000", F.Total_Peso), 15));
    imprime(24, 96, U_TALVO::AlinhaDireita(FormatFloat(",0.00", F.Total_Quantidade), 10));
    imprime(24, 112, F.edGrau1->Text() + " " + F.edGrau2->Text());
    imprime(26, 26, campo("PONTO_EMBARQUE"));
    imprime(26, 89, campo("REMETENTE"));
    imprime(28, 89, platform::text::Copy(campo("EMBARCADOR"), 1, 35));
    imprime(28, 27, campo("ESTABELECIMENTO_ORIGEM") + "- S.I.F " + F.EdtSif->Text());
    if (dados)
        imprime(28, 37, F.Nota().CIDADE);
    imprime(27, 25, U_Rel_Nota_Avulsa_Certificado_Inspecao::FirmaBexaldo());
    imprime(27, 90, F.ImprimeDiversos ? "DIVERSOS" : F.Consignatario_Ini);
    if (dados)
        imprime(28, 27, platform::text::Copy(F.Nota().NOME_EMPRESA, 1, 35));
    imprime(29, 26, dados ? "Rodoviário - " + F.edPlaca->Text() : F.edMeioTransporte->Text());
    imprime(29, 87, F.ImprimeDiversos ? "DIVERSOS" : campo("DESTINO"));
    imprime(30, 36,
            platform::text::FormatDateTime(platform::text::BrazilianFormatSettings().LongTimeFormat, F.HoraLacre()));
    imprime(30, 87, F.edNumeroLacre->Text());
    imprime(31, 60, FormatFloat("00", F.edVias->Value()));
    imprime(34, 25, U_TALVO::AlinhaDireita(campo("CIDADE"), 24) + ",", normal);
    imprime(34, 75, platform::text::FormatDateTime("dd", hoje), normal);
    imprime(34, 95, U_TALVO::MesExtenso(U_TALVO::DecodificaDataHora(hoje).Mes), normal);
    imprime(34, 120, platform::text::FormatDateTime("yy", hoje), normal);
}

void ImprimeCertificadoSanitarioQuessa(void* FormVar) { Imprime(FormVar, kQuessa); }
void ImprimeGuiaTransitoBexaldo(void* FormVar) { Imprime(FormVar, kBexaldo); }
void ImprimeGuiaTransitoCordanel(void* FormVar) { Imprime(FormVar, kCordanel); }
void ImprimeGuiaTransitoBexaldoTervoli(void* FormVar) { Imprime(FormVar, kTervoli); }
void ImprimeCertificadoSanitarioNorvasco(void* FormVar) { ImprimeNorvasco(FormVar, false); }
void ImprimeGuiaTransitoNorvasco(void* FormVar) { ImprimeNorvasco(FormVar, true); }

}

using namespace U_CertificadoGuiaPaginado;

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_certificado_sanitario_quessa)
{
    ImprimeCertificadoSanitarioQuessa(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressaoGuiaTransitoBexaldo)
{
    ImprimeGuiaTransitoBexaldo(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_guia_transito_cordanel)
{
    ImprimeGuiaTransitoCordanel(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_guia_transito_bexaldo_tervoli)
{
    ImprimeGuiaTransitoBexaldoTervoli(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_certificado_sanitario_norvasco)
{
    ImprimeCertificadoSanitarioNorvasco(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_guia_transito_norvasco)
{
    ImprimeGuiaTransitoNorvasco(VariavelFormulario);
}
