/*
 * Prints loose invoices whose items and body observation come from one query and may run over
 * several forms. The exported function fills a Definicao for Executa, whose print callback builds
 * a Pagina around the note. Imprime counts the rows for quebra_, walks them again to print each as
 * an item or as text, then writes the closing blocks at fixed lines. Item and
 * ImprimeTextoMultilinha share the current line kept by quebra_, whose callbacks write the
 * asterisks and footer, and the heading.
 */
#include "printouts/U_NotaAvulsaPralinde.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"

namespace U_NotaAvulsaPralinde {

using namespace platform::print;
using namespace U_ImpressaoNotaAvulsa;
using platform::db::Query;
using platform::text::FormatFloat;

namespace {

const PosCabecalho kCabecalho{{},       {3, 144}, {comp12}, {8, 1},   {},       {8, 56},
                              {11, 1},  {11, 104}, {11, 146}, {13, 1}, {13, 80}, {13, 124},
                              {13, 146}, {15, 1},  {15, 66},  {15, 97}, {15, 106}, {}};

std::string Direita(const char* Mascara, double Valor, int Largura)
{
    return KitImpressao::AlinhaValorDireita(FormatFloat(Mascara, Valor), Largura);
}

// The items and, after them, the body observation in rows of 130 characters.
std::string SqlItensObservacao()
{
    // The Query here only assembles text and is not opened; Imprime gives the text to
    // AbreConsulta. A union takes its column names from the first SELECT, so the observation is
    // read as OBSERVACAO_CORPO although the later branches call it OBSERVACOES_CORPO.
    Query q;
    q.SQL().AddStrings({" SELECT /*PRG#7593*/ TMP.* ", "   FROM ( "});
    q.SQL().AddStrings({"SELECT NS.CODIGO_PRODUTO, NS.DESCRICAO, DECODE(NS.CODIGO_UNIDADE_MEDIDA,'0',0,NS.QUANTIDADE) QUANTIDADE, ",
                        "NS.PESO, (CASE WHEN (NS.CODIGO_UNIDADE_MEDIDA <> '0') THEN NS.VALOR_UNITARIO ELSE 0 END) VALOR_UNITARIO, ",
                        "NS.VALOR_TOTAL, NS.INSS, NS.IRRF, NS.IPI, NS.IPI_VALOR, NS.ICMS, NS.CODIGO_SITUACAO_TRIBUTARIA, ",
                        "NS.CODIGO_UNIDADE_MEDIDA, CF.Codigo_Classificacao, P.Classificacao_Fiscal, NULL OBSERVACAO_CORPO, ",
                        "NS.SEQUENCIAL_ITEM_NOTA_SERVICO ",
                        "FROM TALVO_MAT.ITEM_NOTA_SERVICO NS, TALVO_VEN.PRODUTO P, TALVO_FIS.CLASSIFICACAO_FISCAL CF ",
                        "WHERE SEQUENCIAL_NOTA_SAIDA         = :SEQ_NOTA", "AND  P.Codigo_Produto (+)         = NS.Codigo_Produto",
                        "AND CF.Id_Classificacao_Fiscal(+) =  P.Id_Classificacao_Fiscal "});
    for (const char* parte : {"SUBSTR(NOTA_SAIDA.OBSERVACOES_CORPO,1,130) OBSERVACOES_CORPO, ",
                              "SUBSTR(NOTA_SAIDA.OBSERVACOES_CORPO,131,130) OBSERVACOES_CORPO, ",
                              "SUBSTR(NOTA_SAIDA.OBSERVACOES_CORPO,261,130) OBSERVACOES_CORPO, "}) {
        q.SQL().Add("UNION ALL ");
        q.SQL().AddStrings({"SELECT NULL CODIGO_PRODUTO, NULL DESCRICAO, 0 QUANTIDADE, 0 PESO, 0 VALOR_UNITARIO, ",
                            "0 VALOR_TOTAL, 0 INSS, 0 IRRF, 0 IPI, 0 IPI_VALOR, 0 ICMS, NULL CODIGO_SITUACAO_TRIBUTARIA, ",
                            "NULL CODIGO_UNIDADE_MEDIDA, NULL Codigo_Classificacao, NULL Classificacao_Fiscal, "});
        q.SQL().Add(parte);
        q.SQL().AddStrings({"NULL SEQUENCIAL_ITEM_NOTA_SERVICO FROM TALVO_MAT.NOTA_SAIDA ",
                            "WHERE NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA ",
                            "AND NOTA_SAIDA.OBSERVACOES_CORPO IS NOT NULL "});
        const std::string texto = parte;
        // The length tests keep an empty slice from giving a row. An observation of 200 characters
        // gives rows for 1 to 130 and 131 to 200 and none for the third slice; what lies past
        // character 390 is not selected.
        if (texto.find(",131,") != std::string::npos)
            q.SQL().Add("AND LENGTH(NOTA_SAIDA.OBSERVACOES_CORPO) > 130 ");
        if (texto.find(",261,") != std::string::npos)
            q.SQL().Add("AND LENGTH(NOTA_SAIDA.OBSERVACOES_CORPO) > 260 ");
    }
    // The observation branches have a null sequence number, and Oracle sorts nulls last in
    // ascending order, which puts the text after the items.
    q.SQL().AddStrings({" ) TMP ", "ORDER BY TMP.SEQUENCIAL_ITEM_NOTA_SERVICO   "});
    return q.SQL().Text();
}

constexpr int kLinhasFormulario = 17;

class Pagina {
public:
    // The callbacks capture this, so a Pagina must stay where it was built: a copy's callbacks
    // would still point to the first object.
    explicit Pagina(Nota& N)
        : N_(N), quebra_(
                     N.P, kLinhasFormulario, 18,
                     [this] {
                         for (const Asterisco& a : Asteriscos()) N_.P.Imp(a.linha, a.coluna, a.texto);
                         Rodape();
                     },
                     [this] { Cabecalho(); })
    {
    }

    void Imprime()
    {
        // The first pass only counts rows, so First must rewind the query before printing. Further
        // lines of a long description are not in this count; Item reports them through LinhaAMais.
        const auto itens = AbreConsulta(N_, SqlItensObservacao());
        int linhas = 0;
        for (; !itens->Eof(); itens->Next()) ++linhas;
        quebra_.Conta(linhas, 18);
        Cabecalho();
        for (itens->First(); !itens->Eof(); itens->Next()) {
            quebra_.VerificaQuebraPagina();
            if (itens->FieldByName("CODIGO_PRODUTO").IsNull()) {
                if (!itens->FieldByName("OBSERVACAO_CORPO").IsNull())
                    ImprimeTextoMultilinha(itens->FieldByName("OBSERVACAO_CORPO").AsString());
            } else {
                Item(*itens);
            }
        }
        int linha = 37;
        for (const std::string& t : TextosGrupoIcms(N_))
            for (const std::string& p : Pedacos(t, 152, 3)) N_.P.Imp(linha++, 1, p);
        Totais(N_, {42, {12, 44, 80, 110, 138}, 44, {12, 44, 80, 110, 138}}, true, Frete::Sempre);
        Transporte(N_, {{47, 1}, {47, 94}, {47, 102}, {comp12}, {}, {49, 1}, {49, 82}, {49, 120}, {49, 128},
                        {51, 5}, {51, 20}, {51, 116}, {51, 142}, "###.000", 0});
        // The fifth position handed to Transporte is left empty, and the carrier's CNPJ or CPF
        // goes here instead, formatted by CnpjTransportadora.
        N_.P.Imp(47, 128, CnpjTransportadora());
        const int ultima = ResumoIcms(N_, 54, {2, 11, 24, 49, 66});
        if (ultima > 54)
            N_.P.Imp(54, 2, KitImpressao::kCabecalhoResumoIcms);
        Adicionais(ultima > 54 ? ultima + 1 : 54);
        const std::vector<std::string> c = Classificacoes(N_);
        static constexpr int kColunas[] = {1, 18, 34, 50};
        for (std::size_t i = 0; i < c.size() && i < 8; ++i) N_.P.Imp(59 + static_cast<int>(i / 4), kColunas[i % 4], c[i]);
        Rodape();
    }

private:
    static std::vector<Asterisco> Asteriscos()
    {
        std::vector<Asterisco> a;
        for (int linha : {42, 44})
            for (int coluna : {12, 44, 80, 110, 138}) a.push_back({linha, coluna, "******"});
        for (const Asterisco& c : {Asterisco{47, 2, "****************"}, Asterisco{49, 2, "****************"},
                                   Asterisco{49, 82, "****************"}, Asterisco{47, 94, "**"},
                                   Asterisco{47, 102, "********"}, Asterisco{47, 128, "********"},
                                   Asterisco{49, 120, "***"}, Asterisco{51, 5, "***"}, Asterisco{49, 128, "*********"},
                                   Asterisco{51, 20, "*****"}, Asterisco{51, 116, "*******"},
                                   Asterisco{51, 142, "*******"}})
            a.push_back(c);
        return a;
    }

    void Cabecalho()
    {
        N_.P.ImpF(3, 103, "XX", {comp12});
        // The qualifier is needed: inside the class the member of the same name hides the shared
        // function.
        U_ImpressaoNotaAvulsa::Cabecalho(N_, kCabecalho);
    }

    void Rodape()
    {
        // Sixty characters from column 40 end at column 99, clear of the total at 105. The value
        // is the whole note's, also on a form that is not the last.
        N_.P.Imp(63, 40, KitImpressao::Copy(N_.Texto("NOME_CLIENTE"), 1, 60));
        N_.P.Imp(63, 105, "Valor Total: " + N_.Dinheiro("VALOR_TOTAL"));
        N_.P.ImpF(63, 144, N_.NumeroTexto(), {expandido});
    }

    void Item(const Query& I)
    {
        TRDprint& P = N_.P;
        const auto valor = [&](const char* Campo) { return I.FieldByName(Campo).AsFloat(); };
        quebra_.NaFolha();
        // The row's figures and the first piece of the description share this line. It is read
        // once here, while the further pieces read Linha again because a check between them may
        // change the form.
        const int l = quebra_.Linha();
        P.Imp(l, 2, KitImpressao::AlinhaValorDireita(I.FieldByName("CODIGO_PRODUTO").AsString(), 7));
        const std::string unidade = I.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString();
        // KG items show quantity and weight in separate columns; others show only a quantity, in
        // the weight's area. The query gives unit '0' a quantity of zero, which leaves the column
        // blank.
        if (unidade == "KG") {
            P.Imp(l, 58, Direita("00#.###", valor("QUANTIDADE"), 7));
            P.Imp(l, 91, Direita("#,###,###.000", valor("PESO"), 12));
        } else if (valor("QUANTIDADE") != 0) {
            P.Imp(l, 94, Direita("00#.###", valor("QUANTIDADE"), 7));
        }
        P.Imp(l, 70, KitImpressao::Copy(I.FieldByName("Codigo_Classificacao").AsString(), 1, 4));
        P.Imp(l, 77, I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
        P.Imp(l, 85, KitImpressao::Copy(unidade, 1, 3));
        P.Imp(l, 106, Direita("###,###,##0.0000", valor("VALOR_UNITARIO"), 10));
        P.Imp(l, 126, Direita("###,###,##0.00", valor("VALOR_TOTAL"), 10));
        P.Imp(l, 140, FormatFloat("#0.0", valor("ICMS")));
        P.Imp(l, 146, FormatFloat("#0.0", valor("IPI")));
        P.Imp(l, 150, Direita("###,###,##0.00", valor("IPI_VALOR"), 8));
        // Added before the rest of the description is printed, so the item's value is already
        // counted if one of those lines changes the form.
        quebra_.Soma(valor("VALOR_TOTAL"));
        const std::vector<std::string> pedacos = Pedacos(DescricaoItem(I), 40, 5);
        if (!pedacos.empty())
            P.Imp(l, 14, pedacos[0]);
        for (std::size_t i = 1; i < pedacos.size(); ++i) {
            quebra_.LinhaAMais();
            quebra_.VerificaQuebraPagina();
            P.Imp(quebra_.Linha(), 14, pedacos[i]);
        }
    }

    // Each line of the text on a body line of its own, a line that a carriage return ends after a
    // check of the form; an empty line stays empty.
    void ImprimeTextoMultilinha(const std::string& Texto)
    {
        std::string pendente;
        // Stepping back here offsets the step forward before the last piece, so a text without a
        // carriage return prints on the line the caller had reached.
        quebra_.Avanca(-1);
        for (const char c : Texto) {
            if (c == '\r') {
                quebra_.VerificaQuebraPagina();
                quebra_.LinhaAMais();
                if (!pendente.empty())
                    N_.P.Imp(quebra_.Linha(), 1, pendente);
                pendente.clear();
            } else if (c != '\n') {
                pendente += c;
            }
        }
        if (!pendente.empty()) {
            quebra_.NaFolha();
            quebra_.Avanca(1);
            N_.P.Imp(quebra_.Linha(), 1, pendente);
        }
    }

    // Type J is formatted as CNPJ and F as CPF; another type, or a stored single dot, comes back
    // as it is.
    std::string CnpjTransportadora() const
    {
        std::string cgc = N_.Texto("CGC_TRANSPORTADORA");
        const std::string tipo = N_.Texto("TIPO_PESSOA_TRANSP");
        std::string formatado;
        // A number without digits has no pattern to take: it prints as stored.
        if (cgc == "." || (tipo != "J" && tipo != "F") || U_TALVO::SomenteDigitos(cgc).empty())
            return cgc;
        if (tipo == "J")
            U_TALVO::FormataCNPJ(cgc, formatado);
        else
            U_TALVO::FormataCPF(cgc, formatado);
        return formatado;
    }

    void Adicionais(int Linha)
    {
        if (N_.Nulo("OBSERVACOES_ADICIONAIS"))
            return;
        const std::string t = U_TALVO::JuntaLinhas(U_TALVO::RemoveCaracteresEspeciais(N_.Texto("OBSERVACOES_ADICIONAIS")));
        if (platform::text::Utf8Length(t) <= 78) {
            N_.P.Imp(Linha, 1, t);
            return;
        }
        const std::vector<std::string> p = Pedacos(t, 79, 5);
        for (std::size_t i = 0; i < p.size(); ++i, ++Linha) {
            if (i == 4 && Linha >= 59)
                break;
            N_.P.Imp(Linha, 1, p[i]);
        }
    }

    Nota& N_;
    QuebraContada quebra_;
};

}

void ImprimeNotaAvulsaPralinde(Componente* Dono, TRDprint* Impressora)
{
    Definicao d;
    // The same tag is written out in the item query and in the update text below, so changing
    // kEtiqueta alone leaves those two as they were.
    d.cabecalho.etiqueta = kEtiqueta;
    d.cabecalho.sem_empresa = true;
    d.cabecalho.sem_hora_st = true;
    d.cabecalho.entidade_transportadora = true;
    d.pagina = {66, 160, Seis, S20cpp};
    d.dialogo = Definicao::Dialogo::AposConsulta;
    d.marcacao.atualiza_nota = "UPDATE /*PRG#7593*/ TALVO_MAT.NOTA_SAIDA";
    d.imprime = [](Nota& N) { Pagina(N).Imprime(); };
    Executa(Dono, *Impressora, d);
}

}

EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_pralinde, U_NotaAvulsaPralinde::ImprimeNotaAvulsaPralinde)
