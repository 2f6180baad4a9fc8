/*
 * Prints a customer's return over numbered forms, with a carried amount between them and "Folha n
 * / total" at the foot when there is more than one. The total is needed on the first form already,
 * so the item query is run through twice: once to collect the amounts and count the forms, then
 * again to print. Both passes follow the same Regra, which decides where a form ends and when an
 * amount is brought forward. The last form takes the observation, totals, carrier and returned
 * invoices, while the earlier ones carry asterisks in those boxes.
 */
#include "printouts/U_Impressao_Nota_Devolucao_Pralinde.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "printouts/KitImpressao.h"

namespace U_Impressao_Nota_Devolucao_Pralinde {

using namespace platform::print;
using namespace U_ImpressaoNotaDevolucao;
using platform::db::Query;
using platform::text::FormatFloat;

namespace {

constexpr int kLinhasFolha = 17;
constexpr int kLinhaItens = 18;

PosCabecalho CabecalhoComEmissao(int ColunaEmissao)
{
    return {{3, 119}, {3, 144}, {8, 1}, {comp17}, {8, 56}, {11, 1}, {11, 104}, {11, ColunaEmissao}, {13, 1},
            {13, 80}, {13, 124}, {13, 146}, {15, 1}, {15, 66}, {15, 97}, {15, 106}, {}};
}

const PosCabecalho kPrimeiraFolha = CabecalhoComEmissao(146);
const PosCabecalho kContinuacao = CabecalhoComEmissao(148);

const U_ImpressaoNotaAvulsa::Asterisco kAsteriscos[] = {
    {42, 12, "******"}, {42, 44, "******"}, {42, 80, "******"}, {42, 110, "******"}, {42, 138, "******"},
    {44, 12, "******"}, {44, 44, "******"}, {44, 80, "******"}, {44, 110, "******"}, {44, 138, "******"},
    {47, 2, "****************"}, {47, 94, "**"}, {47, 102, "********"}, {47, 128, "********"},
    {49, 2, "****************"}, {49, 82, "****************"}, {49, 120, "***"}, {49, 128, "*********"},
    {51, 5, "***"}, {51, 20, "*****"}, {51, 116, "*******"}, {51, 142, "*******"}};

// Where the rows fall: 17 a form, one less on every form after an amount was brought forward.
class Regra {
public:
    // Asked before a row is placed, so a form changes only when another row is waiting: 17 rows
    // fit one form and the 18th opens the second.
    bool Quebra() const { return na_folha_ >= kLinhasFolha - (com_transporte_ ? 1 : 0); }
    void NovaFolha()
    {
        na_folha_ = 0;
        pendente_ = true;
    }
    // Whether the row is preceded by the brought-forward line: the first row after a change of form
    // once the carried amount is positive, on whichever line of the form that is.
    bool Transporta()
    {
        // With nothing positive to carry the request stays pending for a later row. The call
        // changes state, so it belongs once before each row and ahead of Linha, while the sum
        // still leaves the new row out.
        if (!pendente_ || soma_ <= 0)
            return false;
        // Never reset, so later forms hold 16 rows. Forty rows with positive amounts fall into 17,
        // 16 and 7, three forms.
        com_transporte_ = true;
        pendente_ = false;
        return true;
    }
    void Linha(double Valor)
    {
        // Rows without a product code count as well, both as a line and with their total.
        ++na_folha_;
        soma_ += platform::text::ToCents(Valor);
    }
    double Soma() const { return platform::text::FromCents(soma_); }

private:
    int na_folha_ = 0;
    bool com_transporte_ = false, pendente_ = false;
    std::int64_t soma_ = 0;  // cents
};

std::string Direita(const char* Mascara, double Valor, int Largura)
{
    return AlinhaTextoDireita(FormatFloat(Mascara, Valor), Largura);
}

std::string DoisDigitos(int N) { return FormatFloat("00", N); }

class Formularios {
public:
    explicit Formularios(Devolucao& D) : D_(D) {}

    void Imprime()
    {
        TRDprint& P = D_.P;
        Cabecalho(D_, kPrimeiraFolha);
        const auto itens = AbreItens(D_);
        std::vector<double> totais;
        // The first pass only gathers the amounts; the query must then go back to its first row
        // and folhas_ be set before Continuacao prints it.
        for (; !itens->Eof(); itens->Next()) totais.push_back(itens->FieldByName("VALOR_TOTAL_PRODUTO").AsFloat());
        itens->First();
        folhas_ = Folhas(totais);
        int linha = kLinhaItens;
        Regra regra;
        for (; !itens->Eof(); itens->Next()) {
            if (regra.Quebra()) {
                P.Imp(++linha, 28, kATransportar + FormatFloat("##,###,##0.00", regra.Soma()));
                // Asterisks and footer belong to the form being left, so they come before the new
                // page, and the header after it.
                Continuacao();
                Rodape();
                P.Novapagina();
                Cabecalho(D_, kContinuacao);
                linha = kLinhaItens;
                regra.NovaFolha();
            }
            ++linha;
            if (regra.Transporta())
                P.Imp(linha++, 10, kDeTransporte + FormatFloat("###,##0.00", regra.Soma()));
            Linha(*itens, linha);
            regra.Linha(itens->FieldByName("VALOR_TOTAL_PRODUTO").AsFloat());
        }
        const std::string observacao = U_TALVO::JuntaLinhas(D_.Texto("OBSERVACAO"));
        // Three lines of 152 characters, so at most 456 of the observation appear.
        for (int i = 0; i < 3; ++i) P.Imp(37 + i, 1, KitImpressao::Copy(observacao, 1 + 152 * i, 152));
        U_ImpressaoNotaAvulsa::Nota n = D_.ComoNota();
        U_ImpressaoNotaAvulsa::Totais(n, {42, {12, 44, 80, 110, 138}, 44, {12, 44, 80, 110, 138}}, true,
                                      U_ImpressaoNotaAvulsa::Frete::Sempre);
        U_ImpressaoNotaAvulsa::Transporte(n, {{47, 1}, {47, 94}, {47, 102}, {comp12}, {}, {49, 1}, {49, 82}, {49, 120},
                                              {49, 128}, {51, 5}, {51, 20}, {51, 116}, {51, 142}, "###.00", 0});
        // Printed separately so that the document goes through its own formatting first.
        P.Imp(47, 128, DocumentoTransportadora());
        // Continuacao numbers the earlier forms, so the last one shows the total twice, such as 03
        // / 03; a single form gets no count.
        if (folhas_ > 1)
            P.Imp(59, 2, "Folha " + DoisDigitos(folhas_) + " / " + DoisDigitos(folhas_));
        NotasDevolvidas(D_, {54, 58, 23});
        Rodape();
    }

private:
    void Linha(const Query& I, int L)
    {
        TRDprint& P = D_.P;
        const auto texto = [&](const char* Campo) { return I.FieldByName(Campo).AsString(); };
        const auto valor = [&](const char* Campo) { return I.FieldByName(Campo).AsFloat(); };
        const std::string descricao = KitImpressao::Copy(texto("DESCRICAO_PRODUTO"), 1, 40);
        // A row without a product code shows just its description and, when positive, its
        // discount, in the column of the row totals.
        if (I.FieldByName("CODIGO_PRODUTO").IsNull()) {
            P.Imp(L, 14, descricao);
            if (valor("VALOR_DESCONTO") > 0)
                P.Imp(L, 126, Direita("#,0.00;0", valor("VALOR_DESCONTO"), 10));
            return;
        }
        const std::string unidade = texto("CODIGO_UNIDADE_MEDIDA");
        // For goods sold in KG the quantity moves into the description and the weight takes the
        // quantity's place; for other units a quantity of zero leaves that place blank.
        const bool quilo = unidade == "KG";
        P.Imp(L, 2, Direita("#######", valor("CODIGO_PRODUTO"), 7));
        P.Imp(L, 14, quilo ? descricao + " - " + FormatFloat("00#.###", valor("QUANTIDADE")) : descricao);
        P.Imp(L, 55, Direita("#,###,###.000", valor("PESO"), 12));
        P.Imp(L, 77, texto("CODIGO_SITUACAO_TRIBUTARIA"));
        P.Imp(L, 85, KitImpressao::Copy(unidade, 1, 3));
        if (quilo)
            P.Imp(L, 91, Direita("#,###,###.000", valor("PESO"), 12));
        else if (valor("QUANTIDADE") != 0)
            P.Imp(L, 94, Direita("00#.###", valor("QUANTIDADE"), 7));
        P.Imp(L, 106, Direita("###,###,##0.00", valor("VALOR_UNITARIO"), 10));
        P.Imp(L, 126, Direita("###,###,##0.00", valor("VALOR_TOTAL_PRODUTO"), 10));
        P.Imp(L, 140, FormatFloat("#0.0", valor("ALIQUOTA_ICMS")));
    }

    void Continuacao()
    {
        TRDprint& P = D_.P;
        // Starts from 0, so the first form closed is number 1.
        ++folha_;
        P.Imp(39, 12, kAutorizacao);
        for (const auto& a : kAsteriscos) P.Imp(a.linha, a.coluna, a.texto);
        P.Imp(59, 2, "Folha " + DoisDigitos(folha_) + " / " + DoisDigitos(folhas_) + " - Continua...");
    }

    void Rodape()
    {
        TRDprint& P = D_.P;
        P.Imp(63, 40, KitImpressao::Copy("Cliente: " + D_.Texto("RAZAO_SOCIAL_CLIENTE"), 1, 60));
        P.Imp(63, 105, "Valor Total: " + FormatFloat("###,###,##0.00", D_.Numero("VALOR_TOTAL")));
        P.ImpF(63, 144, D_.NumeroTexto(), {expandido});
    }

    // A document of a legal or natural person in its pattern; one without digits has none and
    // leaves the box empty.
    std::string DocumentoTransportadora() const
    {
        std::string documento = D_.Texto("CGC_TRANSPORTADORA");
        const std::string tipo = D_.Texto("TIPO_PESSOA_TRANSP");
        // Tested before the digits, so a lone "." or a document of another person type is printed
        // as it stands instead of leaving the box empty.
        if (documento == "." || (tipo != "J" && tipo != "F"))
            return documento;
        if (U_TALVO::SomenteDigitos(documento).empty())
            return {};
        std::string formatado;
        (tipo == "J" ? U_TALVO::FormataCNPJ : U_TALVO::FormataCPF)(documento, formatado);
        return formatado;
    }

    Devolucao& D_;
    int folha_ = 0, folhas_ = 1;
};

}

// Replays the calls of Formularios::Imprime without printing, so a change in their order has to be
// made in both. Transporta's answer is ignored, but the call is needed, since it shortens the
// later forms. No rows at all still make one form.
int Folhas(const std::vector<double>& Totais)
{
    Regra regra;
    int folhas = 1;
    for (double valor : Totais) {
        if (regra.Quebra()) {
            regra.NovaFolha();
            ++folhas;
        }
        regra.Transporta();
        regra.Linha(valor);
    }
    return folhas;
}

void ImprimeNotaDevolucaoPralinde(Componente* Dono, TRDprint* Impressora)
{
    Layout l;
    l.consulta = {"/*PRG#7595*/", false, false, true, true};
    l.consulta.etiqueta_inicio = false;
    l.consulta.etiqueta_devolucao = true;
    // The form's positions run to column 148: the page is as wide as they are.
    l.pagina = {66, 160, Seis, S20cpp};
    l.dialogo = true;
    l.setup = false;
    l.marcacao = Layout::Marcacao::NotaEntrada;
    // A new object for each return starts the form count afresh.
    l.imprime = [](Devolucao& D) { Formularios(D).Imprime(); };
    Executa(Dono, *Impressora, l);
}

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_pralinde, U_Impressao_Nota_Devolucao_Pralinde::ImprimeNotaDevolucaoPralinde)
