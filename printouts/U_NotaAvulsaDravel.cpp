/*
 * Prints loose invoices on three fixed layouts that share one printing path. Each public function
 * passes its Formulario to Imprime, which describes the run to Executa and has a new Pagina print
 * each note. Pagina counts the item rows, prints them through a QuebraContada that moves to
 * further forms, and then fills the texts, totals, carrier and footer on the form where the items
 * ended. Positions come from the Formulario, while its Forma selects the query, the IPI columns,
 * the tax regime filter and the due dates.
 */
#include "printouts/U_NotaAvulsaDravel.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"

namespace U_NotaAvulsaDravel {

using namespace platform::print;
using namespace U_ImpressaoNotaAvulsa;
using platform::db::Query;
using platform::text::FormatFloat;

namespace {

enum class Forma { Empresa6, Dravel, Dravelkt };

// The columns of an item's values; 0 is not on the form.
struct ColunasItem {
    // Of these columns only the weight is tested for 0 when printing. The two IPI columns are
    // chosen by Forma, so Dravelkt's zeros there are not reached.
    int codigo, descricao, peso, classificacao, situacao, unidade, quantidade, unitario, total, icms, ipi, valor_ipi;
    const char* mascara_icms;
};

// The three constants near the end fill this by position. A field added, removed or moved here has
// to change in the same place in each of them.
struct Formulario {
    Forma forma;
    const char* etiqueta;
    int primeira_linha, linhas_formulario, linha_mudanca;
    Pos xx;
    PosCabecalho cabecalho;
    int bairro_continuacao;  // Dravelkt's district on a later form; 0 as the first
    ColunasItem item;
    int linha_grupo;         // 0: below the items while they end above line 23, else 35
    int linha_corpo, coluna_corpo;
    PosTotais totais;
    PosTransporte transporte;
    int linha_resumo, coluna_resumo_cabecalho, linha_adicionais, coluna_adicionais;
    int linha_classificacao, coluna_classificacao;
    Pos cliente, valor, rodape;
};

constexpr const char* kCabecalhoResumo = KitImpressao::kCabecalhoResumoIcms;

std::string Direita(const char* Mascara, double Valor, int Largura)
{
    return KitImpressao::AlinhaValorDireita(FormatFloat(Mascara, Valor), Largura);
}

// Builds the fillers for a form that is not the note's last one, at the same totals and carrier
// positions that the real values take on the last form.
std::vector<Asterisco> Asteriscos(const Formulario& F)
{
    std::vector<Asterisco> a;
    for (int c : F.totais.colunas1) a.push_back({F.totais.linha1, c, "******"});
    for (int c : F.totais.colunas2) a.push_back({F.totais.linha2, c, "******"});
    const PosTransporte& T = F.transporte;
    const std::pair<Pos, const char*> caixas[] = {
        {T.razao, "****************"}, {T.endereco, "****************"}, {T.cidade, "****************"},
        {T.tipo_frete, "**"},          {T.placa, "********"},            {T.cgc, "********"},
        {T.uf, "***"},                 {T.volumes, "***"},               {T.inscricao, "*********"},
        {T.especie, "*****"},          {T.bruto, "*******"},             {T.liquido, "*******"}};
    for (const auto& [pos, texto] : caixas) a.push_back({pos.linha, pos.coluna, texto});
    return a;
}

// Gives the item query of the form. The columns differ between the forms, so Pagina::Itens reads
// TIPO and IPI_VALOR for Dravel alone, and ALIQUOTA_IPI and VALOR_IPI for company 6 alone.
std::string SqlItens(const Formulario& F)
{
    // This is no recursion: the second argument belongs to U_ImpressaoNotaAvulsa, so
    // argument-dependent lookup finds the two-argument SqlItens there.
    if (F.forma == Forma::Dravel)
        return SqlItens(F.etiqueta, Itens::UnidadePropriaTipo);
    // The Query object merely joins the lines into one text here; it is AbreConsulta that later
    // runs it. Rows with unit '0' give quantity and unit price as 0 but keep their total, so 3 at
    // 10 comes out as 0, 0 and 30.
    Query q;
    q.SQL().AddStrings({"SELECT NS.CODIGO_PRODUTO, NS.DESCRICAO, DECODE(NS.CODIGO_UNIDADE_MEDIDA,'0',0,NS.QUANTIDADE) "
                        "QUANTIDADE, NS.PESO, ",
                        "(CASE WHEN (NS.CODIGO_UNIDADE_MEDIDA <> '0') THEN NS.VALOR_UNITARIO ELSE 0 END) VALOR_UNITARIO, ",
                        "NS.VALOR_TOTAL, NS.INSS, NS.IRRF, NS.IPI, NS.ICMS, NS.CODIGO_SITUACAO_TRIBUTARIA, ",
                        "NS.CODIGO_UNIDADE_MEDIDA, CF.Codigo_Classificacao, P.Classificacao_Fiscal"});
    if (F.forma == Forma::Empresa6)
        q.SQL().AddStrings({", NS.IPI       ALIQUOTA_IPI,", "NS.IPI_VALOR VALOR_IPI"});
    // The outer joins keep an item whose product or tax classification is not found; the columns
    // from those tables are then null. The order by item sequence is the order of the printed
    // lines.
    q.SQL().AddStrings({" FROM TALVO_MAT.ITEM_NOTA_SERVICO NS, TALVO_VEN.PRODUTO P, TALVO_FIS.CLASSIFICACAO_FISCAL CF ",
                        "WHERE SEQUENCIAL_NOTA_SAIDA         = :SEQ_NOTA", "AND  P.Codigo_Produto (+)         = NS.Codigo_Produto",
                        "AND CF.Id_Classificacao_Fiscal(+) =  P.Id_Classificacao_Fiscal",
                        "ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO"});
    return q.SQL().Text();
}

// Prints one note. The callbacks given to quebra_ use this object through its this pointer, so it
// must stay where it was built and not be copied or moved while in use.
class Pagina {
public:
    Pagina(Nota& N, const Formulario& F)
        : N_(N), F_(F), quebra_(
                            N.P, F.linhas_formulario, F.linha_mudanca,
                            [this] {
                                // The first callback finishes the form being left, with asterisks
                                // in the boxes and the note number at the foot; the second one
                                // opens the next form.
                                for (const Asterisco& a : Asteriscos(F_)) N_.P.Imp(a.linha, a.coluna, a.texto);
                                Numero();
                            },
                            [this] {
                                // Raised before the header is printed, because Cabecalho tests the
                                // count to tell a later form from the first.
                                ++formularios_;
                                Cabecalho();
                            })
    {
        quebra_.MudaAlemDaContagem();
    }

    // Itens has to run before the boxes are filled: it may change forms, and totals, carrier and
    // footer belong on the last one. Its result also tells Textos where the items ended.
    void Imprime()
    {
        Cabecalho();
        Textos(Itens());
        Totais(N_, F_.totais, true, Frete::Sempre);
        const std::string corpo = U_TALVO::JuntaLinhas(N_.Texto("OBSERVACOES_CORPO"));
        // The body text has two lines of 150 characters: 200 characters print as 150 and 50, and
        // anything past 300 is left out.
        N_.P.Imp(F_.linha_corpo, F_.coluna_corpo, KitImpressao::Copy(corpo, 1, 150));
        N_.P.Imp(F_.linha_corpo + 1, F_.coluna_corpo, KitImpressao::Copy(corpo, 151, 150));
        Transporte(N_, F_.transporte);
        // The summary runs first because its outcome decides the line on which the additional data
        // starts.
        Adicionais(Resumo());
        if (F_.forma == Forma::Empresa6)
            Vencimentos();
        const std::vector<std::string> c = Classificacoes(N_);
        const int colunas[] = {F_.coluna_classificacao, 18, 34, 50};
        // At most eight codes are printed, in two rows of four. The first column comes from the
        // form and the others are fixed, so the sixth code (i = 5) goes to the second row at
        // column 18.
        for (std::size_t i = 0; i < c.size() && i < 8; ++i)
            N_.P.Imp(F_.linha_classificacao + static_cast<int>(i / 4), colunas[i % 4], c[i]);
        N_.P.Imp(F_.cliente.linha, F_.cliente.coluna, KitImpressao::Copy("Cliente: " + N_.Texto("NOME_CLIENTE"), 1, 60));
        N_.P.Imp(F_.valor.linha, F_.valor.coluna, "Valor Total: " + N_.Dinheiro("VALOR_TOTAL"));
        // Numbers the last form; the forms before it got their number from the callback that
        // closes them.
        Numero();
    }

private:
    void Numero() { N_.P.ImpF(F_.rodape.linha, F_.rodape.coluna, N_.NumeroTexto(), {expandido}); }

    void Cabecalho()
    {
        N_.P.ImpF(F_.xx.linha, F_.xx.coluna, "XX", {comp12});
        // A copy is changed because the layout is a shared constant. On Dravelkt the district
        // moves to column 90 from the second form on.
        PosCabecalho c = F_.cabecalho;
        if (F_.bairro_continuacao && formularios_ > 1)
            c.bairro.coluna = F_.bairro_continuacao;
        // The qualification is needed: inside the class the bare name means this member, which
        // takes no arguments.
        U_ImpressaoNotaAvulsa::Cabecalho(N_, c);
    }

    // Items on their lines; gives the current line after them.
    int Itens()
    {
        const ColunasItem& c = F_.item;
        TRDprint& P = N_.P;
        const auto itens = AbreConsulta(N_, SqlItens(F_));
        int linhas = 0;
        // Conta needs the number of rows before the first one prints, so the query is read through
        // once and then rewound with First. Extra description lines are not in this count; they
        // are reported one by one through LinhaAMais.
        for (; !itens->Eof(); itens->Next()) ++linhas;
        quebra_.Conta(linhas, F_.primeira_linha);
        for (itens->First(); !itens->Eof(); itens->Next()) {
            const auto valor = [&](const char* Campo) { return itens->FieldByName(Campo).AsFloat(); };
            const std::string descricao = DescricaoItem(*itens);
            // Dravel: a product with a quantity and a description of at most 200 is a full line; any
            // other row a text line.
            const bool completa = F_.forma != Forma::Dravel ||
                                  (valor("QUANTIDADE") != 0 && itens->FieldByName("TIPO").AsString() == "P" &&
                                   platform::text::Utf8Length(descricao) <= 200);
            quebra_.NaFolha();
            const int l = quebra_.Linha();
            P.Imp(l, c.codigo, KitImpressao::AlinhaValorDireita(itens->FieldByName("CODIGO_PRODUTO").AsString(), 7));
            // A text row prints its code and description and nothing else. On the forms other than
            // Dravel's every row counts as complete, and the test stops before reading TIPO, which
            // their query does not select.
            if (completa) {
                if (c.peso)
                    P.Imp(l, c.peso, Direita("#####.00", valor("PESO"), 6));
                P.Imp(l, c.classificacao, KitImpressao::Copy(itens->FieldByName("Codigo_Classificacao").AsString(), 1, 4));
                P.Imp(l, c.situacao, itens->FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
                P.Imp(l, c.unidade, KitImpressao::Copy(itens->FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), 1, 3));
                P.Imp(l, c.quantidade, Direita("00#.###", valor("QUANTIDADE"), 7));
                P.Imp(l, c.unitario, Direita("###,###,##0.0000", valor("VALOR_UNITARIO"), 10));
                P.Imp(l, c.total, Direita("###,###,##0.00", valor("VALOR_TOTAL"), 10));
                P.Imp(l, c.icms, FormatFloat(c.mascara_icms, valor("ICMS")));
                // Company 6 reads the aliases that SqlItens adds for it, and Dravel the columns of
                // the shared query. Dravelkt prints no IPI.
                if (F_.forma == Forma::Empresa6) {
                    P.Imp(l, c.ipi, FormatFloat("#0", valor("ALIQUOTA_IPI")));
                    P.Imp(l, c.valor_ipi, FormatFloat("###,###,##0.00", valor("VALOR_IPI")));
                } else if (F_.forma == Forma::Dravel) {
                    P.Imp(l, c.ipi, FormatFloat("#0.0", valor("IPI")));
                    P.Imp(l, c.valor_ipi, Direita("###,###,##0.00", valor("IPI_VALOR"), 8));
                }
                // Stands inside the branch so that the carried amount matches the printed values:
                // a Dravel text row with a total of 50 neither shows nor adds it. It also precedes
                // the description, whose lines may change the form.
                quebra_.Soma(valor("VALOR_TOTAL"));
            }
            // Forty characters from Dravel's column 12 end at 51, short of the weight at 58. A
            // text row has no values to its right and may use 140.
            const int largura = completa ? 40 : 140;
            const std::vector<std::string> pedacos = Pedacos(descricao, largura, F_.forma == Forma::Dravel ? 10 : 5);
            for (std::size_t i = 0; i < pedacos.size(); ++i) {
                if (i) {
                    // The extra line is counted and the break checked before the piece prints, and
                    // Linha is read again afterwards, so a piece that crosses a break lands on the
                    // new form. Three pieces pass here twice.
                    quebra_.LinhaAMais();
                    quebra_.VerificaQuebraPagina();
                }
                P.Imp(quebra_.Linha(), c.descricao, pedacos[i]);
            }
            quebra_.VerificaQuebraPagina();
        }
        return quebra_.Linha();
    }

    void Textos(int Linha)
    {
        // For company 6 a group flagged 1 is taken only when the client is flagged 1 as well;
        // groups flagged 0 are taken for any client.
        const char* regime = F_.forma == Forma::Empresa6
                                 ? "AND (((ITEM_GRUPO_ICMS.REGIME_RICMS_DECRETO_49113 = 1) AND "
                                   "(CLIENTE.REGIME_RICMS_DECRETO_49113 = 1)) "
                                   "OR (ITEM_GRUPO_ICMS.REGIME_RICMS_DECRETO_49113 = 0)) "
                                 : "";
        // Company 6: the line below the current line while that is above 23.
        int linha = F_.linha_grupo ? F_.linha_grupo : Linha < 23 ? Linha + 1 : 35;
        for (const std::string& t : TextosGrupoIcms(N_, regime)) {
            // The slices follow on without a gap, covering characters 1 to 139, 140 to 298 and 299
            // to 450, and the rest is dropped. A text of 200 takes two lines, of 139 and 61; empty
            // slices take none.
            for (const auto& [inicio, tamanho] : {std::pair{1, 139}, std::pair{140, 159}, std::pair{299, 152}}) {
                const std::string pedaco = KitImpressao::Copy(t, inicio, tamanho);
                if (!pedaco.empty())
                    N_.P.Imp(linha++, 6, pedaco);
            }
        }
    }

    // The ICMS summary; gives the line the additional data starts on.
    int Resumo()
    {
        // An unchanged line means that there was no summary row. The heading is then left out and
        // the additional data moves up into the free space: on company 6's form it starts on 51
        // instead of 54.
        const int ultima = ResumoIcms(N_, F_.linha_resumo, {2, 11, 24, 49, 66});
        if (ultima == F_.linha_resumo)
            return F_.linha_resumo;
        N_.P.Imp(F_.linha_resumo, F_.coluna_resumo_cabecalho, kCabecalhoResumo);
        return F_.linha_adicionais;
    }

    void Adicionais(int Linha)
    {
        if (N_.Nulo("OBSERVACOES_ADICIONAIS"))
            return;
        const std::vector<std::string> p = Pedacos(U_TALVO::JuntaLinhas(N_.Texto("OBSERVACOES_ADICIONAIS")), 70, 7);
        for (std::size_t i = 0; i < p.size(); ++i) {
            // From the fifth piece on, only while the line above is below 57.
            if (i >= 4 && Linha - 1 >= 57)
                break;
            N_.P.Imp(Linha++, F_.coluna_adicionais, p[i]);
        }
    }

    // Prints the due dates of the titles linked to the note, on a fixed line that suits company
    // 6's form, the one form that calls this. Titles sharing a date come as one row because of the
    // grouping.
    void Vencimentos()
    {
        Query q("Q_Vencimentos", "Data_Base");
        q.SQL().AddStrings({"SELECT tr.Data_Vencimento, max(ROWNUM) num",
                            "  FROM TALVO_MAT.nota_saida ns, talvo_fin.titulo_receber tr, "
                            "talvo_fin.relacionamento_titulo_receber rtr",
                            "WHERE ns.CODIGO_EMPRESA               = :codigo_empresa",
                            "AND ns.SEQUENCIAL_NOTA_SAIDA        = :sequencial_nota_saida",
                            "AND ns.SEQUENCIAL_NOTA_SAIDA(+)     = rtr.SEQUENCIAL_NOTA_SAIDA",
                            "AND tr.sequencial_titulo_receber(+) = rtr.sequencial_titulo_receber",
                            "GROUP BY tr.Data_Vencimento"});
        q.ParamByName("codigo_empresa").SetAsFloat(N_.Numero("CODIGO_EMPRESA"));
        q.ParamByName("sequencial_nota_saida").SetAsFloat(N_.Sequencial());
        q.Open();
        std::string linha = "Data Vencimento: ";
        q.First();
        // Without rows the label prints alone. If the first row's num is at most 1, its date
        // follows the label directly; otherwise each date, the first included, is preceded by a
        // slash.
        if (q.Eof() || q.FieldByName("num").AsFloat() <= 1) {
            if (!q.Eof())
                linha += q.FieldByName("Data_Vencimento").AsString();
        } else {
            for (; !q.Eof(); q.Next()) linha += " / " + q.FieldByName("Data_Vencimento").AsString();
        }
        N_.P.Imp(56, 5, KitImpressao::Copy(linha, 1, 60));
    }

    Nota& N_;
    const Formulario& F_;
    int formularios_ = 1;
    // Declared last so that the note, the form and the form count, which its callbacks use, are
    // set before it is built.
    QuebraContada quebra_;
};

// Has no weight column and no fixed line for the group texts, which follow the items instead.
const Formulario kFormularioEmpresa6{
    Forma::Empresa6, "", 20, 13, 19, {4, 108},
    {{}, {4, 144}, {comp12}, {9, 5}, {}, {9, 50}, {12, 5}, {12, 105}, {12, 148}, {14, 5}, {14, 90}, {14, 124},
     {14, 148}, {16, 5}, {16, 66}, {16, 96}, {16, 106}, {}},
    0,
    {6, 22, 0, 63, 67, 75, 82, 97, 112, 135, 142, 150, "#0"},
    0, 35, 4,
    {39, {12, 44, 80, 110, 138}, 41, {12, 44, 80, 110, 138}},
    {{44, 4}, {44, 100}, {44, 104}, {comp12}, {44, 128}, {46, 4}, {46, 84}, {46, 122}, {46, 128}, {48, 12}, {48, 22},
     {48, 118}, {48, 144}, "###.000", 0},
    51, 3, 54, 3, 57, 3, {62, 31}, {62, 96}, {62, 142}};

const Formulario kDravel{
    Forma::Dravel, "/*PRG#6201*/", 20, 12, 20, {4, 106},
    {{}, {4, 144}, {comp12}, {9, 2}, {}, {9, 49}, {12, 2}, {12, 104}, {12, 148}, {14, 4}, {14, 90}, {14, 124},
     {14, 148}, {16, 4}, {16, 66}, {16, 95}, {16, 106}, {}},
    0,
    {2, 12, 58, 70, 75, 81, 87, 100, 120, 136, 142, 150, "#0.0"},
    32, 35, 2,
    {39, {12, 44, 80, 110, 138}, 41, {12, 44, 80, 110, 138}},
    {{44, 2}, {44, 98}, {44, 102}, {comp12}, {44, 128}, {46, 2}, {46, 82}, {46, 120}, {46, 128}, {48, 12}, {48, 20},
     {48, 116}, {48, 142}, "###.000", 0},
    50, 2, 53, 2, 57, 2, {61, 30}, {61, 95}, {62, 142}};

const Formulario kDravelkt{
    Forma::Dravelkt, "", 24, 10, 24, {8, 102},
    {{}, {4, 144}, {comp12}, {14, 2}, {}, {14, 49}, {17, 2}, {17, 104}, {17, 148}, {19, 4}, {19, 79}, {19, 124},
     {19, 148}, {21, 4}, {21, 66}, {21, 95}, {21, 106}, {}},
    90,
    {2, 12, 72, 83, 88, 94, 99, 119, 145, 156, 0, 0, "#0.0"},
    35, 38, 2,
    {42, {12, 44, 80, 110, 138}, 44, {12, 44, 80, 110, 138}},
    {{47, 2}, {47, 98}, {47, 102}, {comp12}, {47, 128}, {49, 2}, {49, 82}, {49, 120}, {49, 128}, {51, 12}, {51, 20},
     {51, 116}, {51, 142}, "###.000", 0},
    53, 2, 59, 2, 60, 2, {64, 30}, {64, 95}, {63, 144}};

void Imprime(Componente* Dono, TRDprint* P, const Formulario& F)
{
    Definicao d;
    d.cabecalho.etiqueta = F.etiqueta;
    d.cabecalho.sem_empresa = true;
    d.cabecalho.sem_hora_st = true;
    d.cabecalho.regime_ricms = F.forma == Forma::Empresa6;
    d.pagina = {66, 166, Seis, S20cpp};
    d.dialogo = Definicao::Dialogo::AposConsulta;
    d.setup = F.forma == Forma::Dravel;
    // A new Pagina for each note starts the form count and the break state afresh.
    d.imprime = [&F](Nota& N) { Pagina(N, F).Imprime(); };
    Executa(Dono, *P, d);
}

}

void ImprimeNotaAvulsaDravelEmpresa6(Componente* Dono, TRDprint* Impressora) { Imprime(Dono, Impressora, kFormularioEmpresa6); }

void ImprimeNotaAvulsaDravel(Componente* Dono, TRDprint* Impressora)
{
    RepassaPorEmpresa(Dono, Impressora, {{kEmpresa6, ImprimeNotaAvulsaDravelEmpresa6}});
    Imprime(Dono, Impressora, kDravel);
}

void ImprimeNotaAvulsaDravelkt(Componente* Dono, TRDprint* Impressora) { Imprime(Dono, Impressora, kDravelkt); }

}

// Company 6's form has no export of its own here; it is reached through Dravel's function, which
// passes on runs of that company.
EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_dravel, U_NotaAvulsaDravel::ImprimeNotaAvulsaDravel)
EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_dravelkt, U_NotaAvulsaDravel::ImprimeNotaAvulsaDravelkt)
