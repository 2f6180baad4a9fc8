/*
 * Prints notes on two forms, Brisamar and Ostrabel, with one engine. Each form is a Formulario
 * table of positions and callbacks, which Imprime wraps in a Definicao for Executa; its printing
 * step builds a Folhas for the note. Folhas counts the rows first, prints header and titles, then
 * fills a goods area and a services area and changes form while anything is left. The sums in
 * cents and the unfinished service text carry over from form to form, while the line counters
 * start again. The closing callback runs once, after the last row.
 */
#include "printouts/U_NotaAvulsaBrisamar.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_NotaSaidaContinuacao.h"

#include <algorithm>

namespace U_NotaAvulsaBrisamar {

using namespace platform::print;
using namespace U_ImpressaoNotaAvulsa;
using platform::db::Query;
using platform::text::FormatFloat;
using platform::text::Utf8Length;

namespace {

const char* const kATransportar = KitImpressao::kATransportar;
const char* const kDeTransporte = "DE TRANSPORTE ..... ";
const char* const kIrrf = "Imposto de Renda Retido na Fonte ";
const char* const kIcmsDescontado = "Valor do ICMS descontado R$ ";

std::string Direita(const char* Mascara, double Valor, int Largura)
{
    return KitImpressao::AlinhaValorDireita(FormatFloat(Mascara, Valor), Largura);
}

// Ten characters are just enough for 999,999.99 with its separators.
std::string Dez(double Valor) { return Direita("###,###,##0.00", Valor, 10); }

// The columns of a goods line; 0: not on the form.
struct ColunasProduto {
    int codigo, descricao, cfop, peso, classificacao, situacao, unidade, quantidade, unitario, total, icms;
    StyleSet estilo;
};

// What a closing callback receives: the note, the line below the last goods row of the last form,
// and whether the note has a service. FechamentoOstrabel goes on printing from that line.
struct Fim {
    Nota& N;
    int linha_produto;
    bool tem_servicos;
};

// Where one of the two forms puts what it prints; the item design is the same.
struct Formulario {
    Pagina pagina;
    Definicao::Dialogo dialogo;
    // Runs at the top of the first form and again after each change of form.
    void (*cabecalho)(Nota&);
    // Place of the server time that MudaFormulario prints on continued forms.
    Pos hora;
    int linha_titulos;
    std::vector<std::array<int, 2>> colunas_titulos;  // due date and value of each title of a line
    // First line of each area. When an amount is carried over it takes this line, and the rows
    // begin one lower.
    int linha_produtos, linha_servicos;
    ColunasProduto produto;
    // The product query also returns the note's ICMS-group texts, as empty goods lines.
    bool textos_entre_produtos;
    const std::vector<U_NotaSaidaContinuacao::Asterisco>& (*asteriscos)();
    // "******" in the ISS and services-total boxes of a continued form of a note with services.
    bool caixas_servicos;
    // Runs on a form about to be left. Both closing callbacks call their form's foot themselves,
    // so the last form has it too.
    void (*rodape)(Nota&);
    void (*fechamento)(Fim&);
};

// Gives the text of the goods query (TIPO 'P'), with the ICMS-group texts added by UNION ALL when
// `ComTextos` is set. Both halves need the same columns in the same order, which is why the first
// gains a null OBSERVACOES_CORPO in that case. The outer joins keep an item whose product or
// classification is not registered.
std::string SqlProdutos(bool ComTextos)
{
    Query q;
    // A unit of '0' zeroes the quantity and the unit price but leaves the total. The operation
    // code drops a zero decimal: 5102 goes through the mask without decimals, 5102.1 through the
    // one with a decimal.
    q.SQL().AddStrings({"SELECT TO_CHAR(NS.SEQUENCIAL_ITEM_NOTA_SERVICO) SEQUENCIAL_ITEM_NOTA_SERVICO,", "'I' TIPO, ",
                        "NS.CODIGO_PRODUTO, NS.DESCRICAO, ",
                        "DECODE(NS.CODIGO_UNIDADE_MEDIDA,'0',0,NS.QUANTIDADE) QUANTIDADE,",
                        "DECODE(TRUNC(NS.CODIGO_NATUREZA_OPERACAO - TRUNC(NS.CODIGO_NATUREZA_OPERACAO),1),0,"
                        "TO_CHAR(NS.CODIGO_NATUREZA_OPERACAO,'9999')",
                        ",TO_CHAR(NS.CODIGO_NATUREZA_OPERACAO,'9999.9')) CODIGO_NATUREZA_OPERACAO,", "NS.PESO, ",
                        "(CASE WHEN (NS.CODIGO_UNIDADE_MEDIDA <> '0') THEN NS.VALOR_UNITARIO ELSE 0 END) VALOR_UNITARIO,",
                        "NS.VALOR_TOTAL, NS.INSS, NS.IRRF, NS.IPI, NS.IPI_VALOR, NS.ICMS, NS.CODIGO_SITUACAO_TRIBUTARIA, ",
                        "NS.CODIGO_UNIDADE_MEDIDA, ", "CF.Codigo_Classificacao Codigo_Classificacao,",
                        ComTextos ? "P.Classificacao_Fiscal, NULL OBSERVACOES_CORPO " : "P.Classificacao_Fiscal ",
                        "FROM TALVO_MAT.ITEM_NOTA_SERVICO NS,", "TALVO_VEN.PRODUTO P,", "TALVO_FIS.CLASSIFICACAO_FISCAL CF",
                        "WHERE SEQUENCIAL_NOTA_SAIDA         = :SEQ_NOTA",
                        "AND P.Codigo_Produto (+)          = NS.Codigo_Produto",
                        "AND CF.Id_Classificacao_Fiscal(+) = P.Id_Classificacao_Fiscal", "AND NS.TIPO = 'P'"});
    // This ORDER BY names the NS alias, which could not be used after a UNION ALL, so the plain
    // text is finished before the second half is added.
    if (!ComTextos) {
        q.SQL().Add("ORDER BY NS.SEQUENCIAL_ITEM_NOTA_SERVICO");
        return q.SQL().Text();
    }
    // These rows have a null TIPO and zero amounts, so Produto prints nothing for them and their
    // value leaves the sum as it was. DISTINCT gives one row for each different text, however many
    // items lead to it.
    q.SQL().AddStrings(
        {" UNION ALL", "SELECT NULL SEQUENCIAL_ITEM_NOTA_SERVICO,", "NULL TIPO,", "NULL CODIGO_PRODUTO,", "NULL DESCRICAO,",
         "0 QUANTIDADE,", "NULL CODIGO_NATUREZA_OPERACAO,", "0 PESO,", "0 VALOR_UNITARIO,", "0 VALOR_TOTAL,", "0 INSS,",
         "0 IRRF,", "0 IPI,", "0 IPI_VALOR,", "0 ICMS,", "NULL CODIGO_SITUACAO_TRIBUTARIA,", "NULL CODIGO_UNIDADE_MEDIDA,",
         "NULL Codigo_Classificacao,", "NULL Classificacao_Fiscal,", "V.OBSERVACOES_CORPO",
         "FROM (SELECT DISTINCT(ITEM_GRUPO_ICMS.OBSERVACAO) OBSERVACOES_CORPO ",
         "FROM TALVO_VEN.ITEM_GRUPO_ICMS, TALVO_VEN.GRUPO_ICMS, TALVO_MAT.ESTADO, TALVO_MAT.NOTA_SAIDA, ",
         "TALVO_MAT.ITEM_NOTA_SERVICO, TALVO_FIN.CLIENTE, TALVO_VEN.PRODUTO ", "WHERE ESTADO.UF = CLIENTE.UF ",
         "AND GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = PRODUTO.SEQUENCIAL_GRUPO_ICMS ",
         "AND ITEM_GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS ",
         "AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = :seq_nota ", "AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE ",
         "AND NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO = ITEM_GRUPO_ICMS.SEQUENCIAL_CATEGORIA_PEDIDO ",
         "AND ITEM_NOTA_SERVICO.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA ",
         "AND PRODUTO.CODIGO_PRODUTO = ITEM_NOTA_SERVICO.CODIGO_PRODUTO ",
         "AND ITEM_GRUPO_ICMS.DESTINO = ESTADO.CODIGO_REGIAO_UF ",
         "AND ITEM_GRUPO_ICMS.CODIGO_SITUACAO_TRIBUTARIA = ITEM_NOTA_SERVICO.CODIGO_SITUACAO_TRIBUTARIA ",
         "AND RTRIM(ITEM_GRUPO_ICMS.OBSERVACAO) IS NOT NULL ", ") V"});
    return q.SQL().Text();
}

// Gives the text of the services query (TIPO 'S'). It has the same columns as the plain goods
// query, with constants for the two classification columns because no product is joined.
std::string SqlServicos()
{
    Query q;
    q.SQL().AddStrings({"SELECT TO_CHAR(NS.SEQUENCIAL_ITEM_NOTA_SERVICO) SEQUENCIAL_ITEM_NOTA_SERVICO,", "'I' TIPO, ",
                        "NS.CODIGO_PRODUTO, NS.DESCRICAO, ",
                        "DECODE(NS.CODIGO_UNIDADE_MEDIDA,'0',0,NS.QUANTIDADE) QUANTIDADE,",
                        "DECODE(TRUNC(NS.CODIGO_NATUREZA_OPERACAO - TRUNC(NS.CODIGO_NATUREZA_OPERACAO),1),0,"
                        "TO_CHAR(NS.CODIGO_NATUREZA_OPERACAO,'9999')",
                        ",TO_CHAR(NS.CODIGO_NATUREZA_OPERACAO,'9999.9')) CODIGO_NATUREZA_OPERACAO,", "NS.PESO, ",
                        "(CASE WHEN (NS.CODIGO_UNIDADE_MEDIDA <> '0') THEN NS.VALOR_UNITARIO ELSE 0 END) VALOR_UNITARIO,",
                        "NS.VALOR_TOTAL, NS.INSS, NS.IRRF, NS.IPI, NS.IPI_VALOR, NS.ICMS, NS.CODIGO_SITUACAO_TRIBUTARIA, ",
                        "NS.CODIGO_UNIDADE_MEDIDA, ", "0 Codigo_Classificacao,", "'' Classificacao_Fiscal",
                        "FROM TALVO_MAT.ITEM_NOTA_SERVICO NS", "WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA",
                        "AND NS.TIPO = 'S'", "ORDER BY NS.SEQUENCIAL_ITEM_NOTA_SERVICO"});
    return q.SQL().Text();
}

std::unique_ptr<Query> AbreProdutos(Nota& N, bool ComTextos)
{
    auto q = std::make_unique<Query>("Q_ProdutosNotaAvulsa", "Data_Base");
    q->SQL().SetText(SqlProdutos(ComTextos));
    q->ParamByName("SEQ_NOTA").SetAsFloat(N.Sequencial());
    // The second half of the union spells its parameter in lower case, and the plain text does not
    // have it.
    if (ComTextos)
        q->ParamByName("seq_nota").SetAsFloat(N.Sequencial());
    q->Open();
    return q;
}

// Rounds up: 27 characters make 1 piece, 28 make 2, and an empty text makes 0.
int Pedacos27(const std::string& Descricao) { return (Utf8Length(Descricao) + 26) / 27; }

// The tail of a text from character `De` on.
std::string Resto(const std::string& Texto, int De) { return KitImpressao::Copy(Texto, De, Utf8Length(Texto)); }

// The carrier's tax id: "." as it stands, empty as nothing, any other cut into its pattern.
std::string CnpjTransportadora(const Nota& N)
{
    std::string numero = N.Texto("CGC_TRANSPORTADORA");
    if (numero.empty() || numero == ".")
        return numero;
    std::string formatado = numero;
    U_TALVO::FormataCNPJ(numero, formatado);
    return formatado;
}

std::string Hora() { return platform::text::FormatDateTime("hh:nn:ss", U_TALVO::DataHoraServidor()); }

// One note over its forms.
class Folhas {
public:
    // Opens both queries before anything is printed. The note and the form are held by reference
    // and must outlive the object.
    Folhas(Nota& N, const Formulario& F)
        : N_(N), F_(F), produtos_(AbreProdutos(N, F.textos_entre_produtos)), servicos_(AbreConsulta(N, SqlServicos()))
    {
    }

    // The count comes first because Itens decides by it. The titles go on the first form only,
    // since MudaFormulario does not repeat them. Fim is filled after Itens, as only then is
    // produto_ the line below the last goods row.
    void Imprime()
    {
        PreConta();
        F_.cabecalho(N_);
        Titulos();
        Itens();
        Fim fim{N_, produto_, tem_servicos_};
        F_.fechamento(fim);
    }

private:
    // Walks both queries once to size the work, then rewinds them for printing. A goods row adds 1
    // to orcamento_, plus up to 4 for a description over 27 characters: 60 characters give 1 + 3,
    // and 200 give 1 + 4. A service adds to it only the pieces of a long description, so 60
    // characters give 3, while restantes_ counts each service.
    void PreConta()
    {
        for (; !produtos_->Eof(); produtos_->Next()) {
            const std::string descricao = produtos_->FieldByName("DESCRICAO").AsString();
            orcamento_ += 1 + (Utf8Length(descricao) > 27 ? std::min(4, Pedacos27(descricao)) : 0);
        }
        for (; !servicos_->Eof(); servicos_->Next()) {
            tem_servicos_ = true;
            ++restantes_;
            const std::string descricao = servicos_->FieldByName("DESCRICAO").AsString();
            if (Utf8Length(descricao) > 27)
                orcamento_ += Pedacos27(descricao);
        }
        produtos_->First();
        servicos_->First();
    }

    void Titulos()
    {
        const std::vector<Titulo> t = U_ImpressaoNotaAvulsa::Titulos(N_);
        const std::size_t porLinha = F_.colunas_titulos.size();
        for (std::size_t i = 0; i < t.size(); ++i) {
            const int linha = F_.linha_titulos + static_cast<int>(i / porLinha);
            const auto& c = F_.colunas_titulos[i % porLinha];
            // The first title of each row after the first gets a mask with one group of digits
            // less.
            const char* mascara = i >= porLinha && i % porLinha == 0 ? "###,##0.00" : "###,###,##0.00";
            N_.P.Imp(linha, c[0], t[i].vencimento);
            N_.P.Imp(linha, c[1], U_TALVO::AlinhaDireita(FormatFloat(mascara, t[i].valor), 10));
        }
    }

    // Prints on the current goods line. Column 0 prints nothing, which lets LinhaProduto serve
    // both forms although each lacks a column the other has.
    void Em(int Coluna, const std::string& Texto)
    {
        if (Coluna)
            N_.P.ImpF(produto_, Coluna, Texto, F_.produto.estilo);
    }

    void LinhaProduto()
    {
        const Query& I = *produtos_;
        const ColunasProduto& c = F_.produto;
        const auto valor = [&](const char* Campo) { return I.FieldByName(Campo).AsFloat(); };
        const auto texto = [&](const char* Campo) { return I.FieldByName(Campo).AsString(); };
        // A row without a product code leaves the box empty.
        if (!I.FieldByName("CODIGO_PRODUTO").IsNull())
            Em(c.codigo, Direita("#####", valor("CODIGO_PRODUTO"), 5));
        Em(c.cfop, KitImpressao::Copy(texto("CODIGO_NATUREZA_OPERACAO"), 1, 25));
        Em(c.peso, Direita("##,###.000", valor("PESO"), 12));
        Em(c.classificacao, KitImpressao::Copy(texto("Codigo_Classificacao"), 1, 4));
        Em(c.situacao, texto("CODIGO_SITUACAO_TRIBUTARIA"));
        Em(c.unidade, KitImpressao::Copy(texto("CODIGO_UNIDADE_MEDIDA"), 1, 3));
        Em(c.quantidade, Direita("00#.###", valor("QUANTIDADE"), 7));
        Em(c.unitario, Direita("###,###,##0.00", valor("VALOR_UNITARIO"), 9));
        Em(c.total, Direita("###,###,##0.00", valor("VALOR_TOTAL"), 10));
        Em(c.icms, FormatFloat("#0", valor("ICMS")));
    }

    // 27 characters, then pieces of 32 up to character 219.
    void Produto()
    {
        // Added before the row is printed, so when a description crosses to a new form the carried
        // amount already includes its item. Whole cents keep the repeated additions exact.
        soma_produtos_ += platform::text::ToCents(produtos_->FieldByName("VALOR_TOTAL").AsFloat());
        // An ICMS-group text row fails this test: it does not count in produtos_formulario_, yet
        // below it still takes a line and one from orcamento_.
        if (produtos_->FieldByName("TIPO").AsString() == "I") {
            LinhaProduto();
            ++produtos_formulario_;
            const std::string descricao = DescricaoItem(*produtos_);
            Em(F_.produto.descricao, KitImpressao::Copy(descricao, 1, 27));
            // Pieces start at 28, 60, 92, 124, 156 and 188. A description of 60 characters takes
            // three lines: 1 to 27, 28 to 59, and the last character alone.
            for (int de = 28; de <= 188 && Utf8Length(descricao) >= de; de += 32) {
                ++produto_;
                ++produtos_formulario_;
                // The row is still current here, so once the form's goods lines are used up this
                // call fills the services area and changes form. It must come before the piece is
                // printed, because it moves produto_ back to the top of the goods area.
                ImprimeServicosQuebraPagina();
                Em(F_.produto.descricao, KitImpressao::Copy(descricao, de, 32));
            }
        }
        produtos_->Next();
        ++produto_;
        // One for the row, however many lines its description took.
        --orcamento_;
    }

    // The last product waits while many services remain, unless the services could not move on.
    void Itens()
    {
        produto_ = F_.linha_produtos;
        servico_ = F_.linha_servicos;
        // The third function says whether a goods row may print now: with orcamento_ at 1 and 13
        // services left it says no, with 12 left it says yes. The last one reports whether the
        // services area moved on.
        AlternaAreas({[this] { return !produtos_->Eof(); }, [this] { return !servicos_->Eof(); },
                      [this] { return orcamento_ > 1 || (orcamento_ == 1 && restantes_ <= 12); }, [this] { Produto(); },
                      [this] { return ImprimeServicosQuebraPagina(); }});
    }

    // A pass of the services area, then the change of form when anything is left; true when it
    // printed or changed the form.
    bool ImprimeServicosQuebraPagina()
    {
        // Services wait while goods remain and the form still has lines for them. Their area is
        // therefore filled just before the form is left, or once the goods have ended.
        if (!produtos_->Eof() && produtos_formulario_ < kProdutosFormulario)
            return false;
        bool avancou = false;
        int passada = 0;
        while (!servicos_->Eof() && passada < kServicosPassada) {
            // With goods still to come, the last counted service is held back however much room
            // the area has.
            if (!produtos_->Eof() && restantes_ == 1)
                break;
            ++passada;
            avancou = true;
            // Empty means a new row starts. Text left over from the previous form goes on here
            // without adding the row's value to the sum a second time.
            if (pendente_.empty()) {
                soma_servicos_ += platform::text::ToCents(servicos_->FieldByName("VALOR_TOTAL").AsFloat());
                pendente_ = DescricaoItem(*servicos_);
            }
            N_.P.ImpF(servico_, 8, Corta(pendente_), comp12);
            // More than one character left gives a second piece in the same turn, counted as a
            // further pass. A description of 60 characters prints 27 and 27 in one turn and the
            // last 6 in the next; a single leftover character also waits for the next turn.
            if (Utf8Length(pendente_) > 1) {
                // A full block leaves its carry line below the piece just printed.
                if (passada == kServicosPassada) {
                    ++servico_;
                    // Leaving before Next() keeps the row current, and pendente_ holds the rest of
                    // its text for the next form.
                    break;
                }
                ++servico_;
                ++passada;
                N_.P.ImpF(servico_, 8, U_TALVO::RemoveAcentos(Corta(pendente_)), comp12);
            }
            // The withheld tax once a row, after its last pass.
            if (pendente_.empty() && servicos_->FieldByName("IRRF").AsFloat() > 0)
                LinhaIrrf();
            // The row is left only when its text is used up, so the query cannot reach its end
            // with text still pending.
            if (pendente_.empty())
                servicos_->Next();
            ++servico_;
            --restantes_;
        }
        // With nothing left in either area the closing belongs on this form, so it is not changed.
        // Otherwise goods or services are still waiting, and they need a new form.
        if (produtos_->Eof() && servicos_->Eof() && pendente_.empty())
            return avancou;
        MudaFormulario();
        return true;
    }

    // Takes the first 27 characters off `Texto` and returns them. The caller's text keeps the
    // rest, so repeated calls advance through it.
    static std::string Corta(std::string& Texto)
    {
        std::string pedaco = KitImpressao::Copy(Texto, 1, 27);
        Texto = Resto(Texto, 28);
        return pedaco;
    }

    // irrf_ lasts for the whole note. The line shows its total after this row's value and rate
    // have been handed to it.
    void LinhaIrrf()
    {
        ++servico_;
        irrf_.Soma(servicos_->FieldByName("VALOR_TOTAL").AsFloat(), servicos_->FieldByName("IRRF").AsFloat());
        N_.P.ImpF(servico_, 8, kIrrf + FormatFloat("###,###,##0.00", irrf_.Total()), comp12);
    }

    // Closes the current form and opens the next. The carried amounts are written first, while
    // produto_ and servico_ still point below the last printed rows; both are reset only after the
    // new header. The sums are not cleared, so each form carries the total since the note's first
    // row.
    void MudaFormulario()
    {
        TRDprint& P = N_.P;
        if (soma_produtos_ > 0)
            P.Imp(produto_, 28, kATransportar + FormatFloat("##,###,##0.00", platform::text::FromCents(soma_produtos_)));
        if (soma_servicos_ > 0)
            P.Imp(servico_, 28, kATransportar + FormatFloat("##,###,##0.00", platform::text::FromCents(soma_servicos_)));
        // On the last form FechamentoBrisamar prints the ISS and the services total in these same
        // two places.
        if (F_.caixas_servicos && tem_servicos_)
            for (int linha : {42, 44}) P.Imp(linha, 70, "******");
        for (const auto& a : F_.asteriscos()) P.Imp(a.linha, a.coluna, a.texto);
        F_.rodape(N_);
        P.Novapagina();
        F_.cabecalho(N_);
        P.Imp(F_.hora.linha, F_.hora.coluna, Hora());
        produto_ = F_.linha_produtos;
        servico_ = F_.linha_servicos;
        produtos_formulario_ = 0;
        if (soma_produtos_ > 0) {
            P.Imp(F_.linha_produtos, 8, kDeTransporte + FormatFloat("###,###,##0.00", platform::text::FromCents(soma_produtos_)));
            // The carried amount uses up a goods line, so it counts towards the form's limit.
            produtos_formulario_ = 1;
            ++produto_;
        }
        if (soma_servicos_ > 0) {
            P.Imp(F_.linha_servicos, 2, kDeTransporte + FormatFloat("###,###,##0.00", platform::text::FromCents(soma_servicos_)));
            ++servico_;
        }
    }

    Nota& N_;
    const Formulario& F_;
    std::unique_ptr<Query> produtos_, servicos_;
    // produto_ and servico_ are the print lines of the two areas, and produtos_formulario_ counts
    // the goods lines used on the current form. orcamento_ and restantes_ are set by PreConta and
    // run down while printing; Itens reads them to decide whether a goods row may go ahead.
    int produto_ = 0, servico_ = 0, produtos_formulario_ = 0, orcamento_ = 0, restantes_ = 0;
    bool tem_servicos_ = false;
    std::int64_t soma_produtos_ = 0, soma_servicos_ = 0;  // cents
    KitImpressao::SomaImposto irrf_;
    // The part of the current service's description not yet printed.
    std::string pendente_;
};

// Pieces of `Largura` of a text up to `Maximo` characters, one a line from `Linha`; gives the
// line after the last.
int Fatias(TRDprint& P, int Linha, int Coluna, const std::string& Texto, int Largura, int Maximo, StyleSet Estilo)
{
    return KitImpressao::ImprimeFatias(P, Linha, Coluna, KitImpressao::Copy(Texto, 1, Maximo), Largura, Estilo);
}

// Runs a query bound to the note and reads one column of its first row. There is no Eof test, so
// the SQL must always return a row; the callers pass sums without an outer GROUP BY, which do.
double Soma(Nota& N, const std::vector<std::string>& Sql, const char* Parametro, const char* Campo)
{
    Query q("Q_NotaAvulsaBrisamar", "Data_Base");
    for (const std::string& linha : Sql) q.SQL().Add(linha);
    q.ParamByName(Parametro).SetAsFloat(N.Sequencial());
    q.Open();
    return q.FieldByName(Campo).AsFloat();
}

// Brisamar ------------------------------------------------------------------------------

void CabecalhoBrisamar(Nota& N)
{
    TRDprint& P = N.P;
    const auto corte = [&](const char* Campo, int Ate) { return KitImpressao::Copy(N.Texto(Campo), 1, Ate); };
    P.Imp(6, 52, "XX");
    P.ImpF(6, 70, N.NumeroTexto(), expandido);
    P.ImpF(11, 2, corte("DESCRICAO_NATUREZA_OPERACAO", 40), comp17);
    P.ImpF(11, 28, N.Cfop(), comp20);
    P.ImpF(14, 2, corte("NOME_CLIENTE", 94), comp17);
    P.Imp(14, 53, N.CnpjDestinatario());
    P.Imp(14, 73, N.Texto("DATA_EMISSAO"));
    P.ImpF(16, 2, corte("ENDERECO_CLIENTE", 77), comp17);
    P.ImpF(16, 49, corte("BAIRRO_CLIENTE", 23), comp17);
    P.Imp(16, 62, N.Texto("CEP_CLIENTE"));
    P.Imp(16, 73, N.Texto("DATA_SAIDA"));
    P.Imp(18, 2, N.Texto("CIDADE_CLIENTE"));
    P.ImpF(18, 38, N.Texto("FONE_CLIENTE"), comp17);
    P.Imp(18, 49, N.Texto("UF_CLIENTE"));
    P.Imp(18, 53, N.InscricaoDestinatario());
}

void RodapeBrisamar(Nota& N) { N.P.ImpF(69, 71, N.NumeroTexto(), expandido); }

// The ICMS a sale to a public body deducts: every item at its rate, the IPI items when it is
// recovered and the ISS items, each base less the reduction and the note's discount.
double IcmsOrgaoPublico(Nota& N)
{
    // SUM makes this a single row, so joining it without a condition neither repeats nor drops an
    // item, and NVL turns a note without discounts into 0.
    const std::string desconto = "(SELECT NVL(SUM(A.PERCENTUAL),0) DESCONTO FROM TALVO_MAT.NOTA_SAIDA_DESCONTO A "
                                 "WHERE A.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida) D ";
    // Both percentages are taken on the full value: 200.00 with a reduction of 10 and a discount
    // of 5 gives 200 - 20 - 10 = 170.
    const std::string base =
        "SELECT (I.VALOR_TOTAL - (I.VALOR_TOTAL * (I.REDUCAO_BASE_ICMS/100)) - (I.VALOR_TOTAL * (D.DESCONTO/100)) ) BASE_CALCULO,";
    // Each tax is rounded to the cent before the sum: a base of 170 at 18 gives ROUND(3060) / 100
    // = 30.60. The IPI part takes only the discount off its base, not the reduction.
    return Soma(
        N,
        {"SELECT SUM(X.VALOR_ICMS) VALOR_ICMS FROM (", "SELECT (ROUND(V.BASE_CALCULO * V.ALIQUOTA) / 100 ) VALOR_ICMS FROM (",
         base, "I.ICMS ALIQUOTA", "FROM TALVO_MAT.ITEM_NOTA_SERVICO I, TALVO_FIS.SITUACAO_TRIBUTARIA S, " + desconto,
         "WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida",
         "AND I.CODIGO_SITUACAO_TRIBUTARIA    = S.CODIGO_SITUACAO_TRIBUTARIA", "UNION ALL",
         "SELECT (ITEM.VALOR_TOTAL  - (ITEM.VALOR_TOTAL * (D.DESCONTO/100)) ) BASE_CALCULO,", "ITEM.IPI ALIQUOTA",
         "FROM TALVO_MAT.ITEM_NOTA_SERVICO ITEM, TALVO_FIS.SITUACAO_TRIBUTARIA S, TALVO.CONFIG_TALVO, " + desconto,
         "WHERE ITEM.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida",
         "AND ITEM.CODIGO_SITUACAO_TRIBUTARIA    = S.CODIGO_SITUACAO_TRIBUTARIA",
         "AND ITEM.VALOR_TOTAL                > 0", "AND CONFIG_TALVO.RECUPERA_IPI       = 1", "UNION ALL", base,
         "I.ISS ALIQUOTA", "FROM TALVO_MAT.ITEM_NOTA_SERVICO I, TALVO_FIS.SITUACAO_TRIBUTARIA S, " + desconto,
         "WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida",
         "AND I.CODIGO_SITUACAO_TRIBUTARIA    = S.CODIGO_SITUACAO_TRIBUTARIA", "AND I.ISS                           > 0",
         ") V ) X"},
        "sequencial_nota_saida", "VALOR_ICMS");
}

// "Base Calc.Reduzida" rows of the rates whose base the note's ICMS groups reduce; false when
// there is none.
bool BasesReduzidas(Nota& N, int& Linha)
{
    Query q("Q_NotaAvulsaBrisamar", "Data_Base");
    // The joins repeat a tax row for every item that matches; DISTINCT keeps its base from being
    // summed once per item.
    q.SQL().AddStrings(
        {"SELECT V.ALIQUOTA,", "'Base Calc.Reduzida' || V.aliquota || '%.R$' OBSERVACAO, ", "SUM(V.BASE_CALCULO) BASE_CALCULO",
         "FROM (SELECT DISTINCT TRIBUTACAO_SAIDA.ALIQUOTA,TRIBUTACAO_SAIDA.BASE_CALCULO",
         "FROM TALVO_VEN.ITEM_GRUPO_ICMS, TALVO_VEN.GRUPO_ICMS, TALVO_MAT.ESTADO, TALVO_MAT.NOTA_SAIDA, ",
         "TALVO_MAT.ITEM_NOTA_SERVICO, TALVO_FIN.CLIENTE, TALVO_VEN.PRODUTO, TALVO_FIS.TRIBUTACAO_SAIDA ",
         "WHERE ESTADO.UF = CLIENTE.UF ", "AND GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = PRODUTO.SEQUENCIAL_GRUPO_ICMS ",
         "AND ITEM_GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS ",
         "AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota ",
         "AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE ",
         "AND NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO = ITEM_GRUPO_ICMS.SEQUENCIAL_CATEGORIA_PEDIDO ",
         "AND ITEM_NOTA_SERVICO.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA ",
         "AND PRODUTO.CODIGO_PRODUTO = ITEM_NOTA_SERVICO.CODIGO_PRODUTO ",
         "AND ITEM_GRUPO_ICMS.DESTINO = ESTADO.CODIGO_REGIAO_UF ",
         "AND ITEM_GRUPO_ICMS.CODIGO_SITUACAO_TRIBUTARIA = ITEM_NOTA_SERVICO.CODIGO_SITUACAO_TRIBUTARIA ",
         "AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA            = TRIBUTACAO_SAIDA.SEQUENCIAL_NOTA_SAIDA",
         "AND ITEM_NOTA_SERVICO.REDUCAO_BASE_ICMS > 0", "AND TRIBUTACAO_SAIDA.ALIQUOTA > 0",
         "AND ITEM_GRUPO_ICMS.REDUCAO   > 0", ")V GROUP BY ALIQUOTA"});
    q.ParamByName("sequencial_nota").SetAsFloat(N.Sequencial());
    q.Open();
    bool alguma = false;
    // `Linha` is the caller's counter: it ends on the line after the last row and stays as it was
    // when there is none.
    for (q.First(); !q.Eof(); q.Next(), ++Linha) {
        alguma = true;
        N.P.ImpF(Linha, 2, q.FieldByName("OBSERVACAO").AsString(), comp17);
        N.P.ImpF(Linha, 29, Dez(q.FieldByName("BASE_CALCULO").AsFloat()), comp17);
    }
    return alguma;
}

// Some item of the note names a registered product.
bool TemProdutoCadastrado(Nota& N)
{
    Query q("Q_NotaAvulsaBrisamar", "Data_Base");
    // These are inner joins, so an item whose code is null or absent from PRODUTO gives no row.
    q.SQL().AddStrings({"SELECT DISTINCT NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA",
                        "FROM TALVO_MAT.NOTA_SAIDA, TALVO_MAT.ITEM_NOTA_SERVICO, TALVO_FIN.CLIENTE, TALVO_VEN.PRODUTO",
                        "WHERE CLIENTE.CODIGO_CLIENTE                  = NOTA_SAIDA.CODIGO_CLIENTE",
                        "AND ITEM_NOTA_SERVICO.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA",
                        "AND PRODUTO.CODIGO_PRODUTO                  = ITEM_NOTA_SERVICO.CODIGO_PRODUTO",
                        "AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA        = :sequencial_nota"});
    q.ParamByName("sequencial_nota").SetAsFloat(N.Sequencial());
    q.Open();
    return !q.Eof();
}

// The public body's deducted ICMS or the reduced bases, the additional observations and the
// ICMS-group texts, from line 59.
void ObservacoesBrisamar(Nota& N)
{
    TRDprint& P = N.P;
    int linha = 59;
    bool adicionais = true;
    // A sale to a public body shows its deducted ICMS and keeps the additional observations. Any
    // other sale shows its reduced bases and keeps them too; without reduced bases they are kept
    // only if no item names a registered product.
    if (N.Numero("VENDA_ORGAO_PUBLICO") != 0) {
        const double descontado = IcmsOrgaoPublico(N);
        // The line moves on only when this is printed, so the texts that follow start on 60 after
        // it and on 59 without it.
        if (descontado > 0)
            P.ImpF(linha++, 2, kIcmsDescontado + FormatFloat("#,###,##0.00", descontado), comp12);
    } else if (!BasesReduzidas(N, linha)) {
        adicionais = !TemProdutoCadastrado(N);
    }
    if (adicionais && !N.Nulo("OBSERVACOES_ADICIONAIS"))
        linha = Fatias(P, linha, 2, U_TALVO::JuntaLinhas(N.Texto("OBSERVACOES_ADICIONAIS")), 70, 280, comp17);
    // Each text takes up to four lines of 70 characters, 280 in all. Passing `linha` on from one
    // call to the next keeps the texts from overlapping.
    for (const std::string& texto : TextosGrupoIcms(N)) linha = Fatias(P, linha, 2, texto, 70, 280, comp17);
}

// Closes the last Brisamar form. The two services boxes are filled only for a note with services,
// the same condition under which continued forms get asterisks there.
void FechamentoBrisamar(Fim& F)
{
    Nota& N = F.N;
    TRDprint& P = N.P;
    ObservacoesBrisamar(N);
    const std::string corpo = U_TALVO::JuntaLinhas(N.Texto("OBSERVACOES_CORPO"));
    // The body text gets 190 characters at most, on two lines between the start of the goods area
    // at 25 and that of the services area at 39.
    P.ImpF(36, 2, KitImpressao::Copy(corpo, 1, 95), comp12);
    P.ImpF(37, 2, KitImpressao::Copy(corpo, 96, 95), comp12);
    if (F.tem_servicos) {
        P.Imp(44, 70, Dez(Soma(N, {"SELECT SUM(I.valor_total) valor_total_servico   FROM TALVO_MAT.ITEM_NOTA_SERVICO I           "
                                    "WHERE I.sequencial_nota_saida = :Sequencial     AND tipo = 'S'"},
                               "Sequencial", "valor_total_servico")));
        P.Imp(42, 70, Dez(Soma(N, {"Select", "SUM(NVL(IMPOSTO_DEBITADO,0)) Valor_ISS", "FROM TALVO_FIS.TRIBUTACAO_SAIDA",
                                    "WHERE SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA", "AND CODIGO_TIPO_IMPOSTO = 11"},
                               "SEQUENCIAL_NOTA_SAIDA", "Valor_ISS")));
    }
    const auto dez = [&](const char* Campo) { return Dez(N.Numero(Campo)); };
    P.Imp(47, 3, dez("BASE_ICMS"));
    P.Imp(47, 20, dez("IMPOSTO_ICMS"));
    P.Imp(47, 70, Dez(Soma(N, {"SELECT sum(valor_total) valor_total_produto", "FROM TALVO_MAT.ITEM_NOTA_SERVICO",
                                "WHERE sequencial_nota_saida = :Sequencial", "AND tipo = 'P'"},
                           "Sequencial", "valor_total_produto")));
    P.Imp(49, 3, dez("FRETE"));
    P.Imp(49, 36, dez("DESPESAS_ACESSORIAS"));
    P.Imp(49, 50, dez("VALOR_TOTAL_IPI"));
    P.Imp(49, 70, dez("VALOR_TOTAL"));
    P.Imp(52, 2, N.Texto("RAZAO_SOCIAL_TRANSPORTADORA"));
    P.Imp(52, 50, N.Texto("TIPO_FRETE"));
    P.ImpF(52, 53, N.Texto("PLACA_VEICULO"), comp12);
    P.Imp(52, 65, CnpjTransportadora(N));
    P.Imp(54, 2, N.Texto("ENDERECO_TRANSPORTADORA"));
    P.Imp(54, 44, N.Texto("CIDADE_TRANSPORTADORA"));
    P.Imp(54, 62, N.Texto("UF_TRANSPORTADORA"));
    P.Imp(54, 66, N.Texto("INSCRICAO_ESTADUAL_TRANSP"));
    P.Imp(56, 6, N.Texto("QUANTIDADE_VOLUMES"));
    P.Imp(56, 19, N.Texto("ESPECIE_VOLUMES"));
    P.Imp(56, 33, N.Texto("MARCA"));
    P.Imp(56, 56, Direita("###.00", N.Numero("PESO_BRUTO"), 10));
    P.Imp(56, 70, Direita("###.00", N.Numero("PESO_LIQUIDO"), 10));
    P.ImpF(69, 24, KitImpressao::Copy(N.Texto("NOME_CLIENTE"), 1, 60), comp17);
    P.Imp(69, 57, Direita("#0.00", N.Numero("VALOR_TOTAL"), 10));
    RodapeBrisamar(N);
}

// Ostrabel ------------------------------------------------------------------------------

const PosCabecalho kCabecalhoOstrabel{{4, 110}, {4, 155}, {},        {11, 2},  {},        {11, 62},
                                      {15, 2},  {15, 110}, {15, 151}, {17, 2},  {17, 90},  {17, 130},
                                      {17, 151}, {20, 2},  {20, 75},  {20, 103}, {20, 115}, {}};

void CabecalhoOstrabel(Nota& N) { Cabecalho(N, kCabecalhoOstrabel); }

void RodapeOstrabel(Nota& N)
{
    N.P.Imp(90, 80, N.Texto("NOME_FANTAZIA"));
    N.P.Imp(90, 132, N.Texto("PLACA_VEICULO"));
    N.P.Imp(90, 151, N.NumeroTexto());
}

// Pieces of a text one a line while what is left, trimmed, is not empty.
int PedacosAteVazio(TRDprint& P, int Linha, const std::string& Texto, int Largura)
{
    // `de` counts from 1 and steps by the width: 310 characters at 150 print from 1, 151 and 301.
    // Trailing blanks cost no line, and a blank text gives `Linha` back unchanged. `Largura` must
    // be above 0, or the loop would not end.
    for (int de = 1; !platform::text::Trim(Resto(Texto, de)).empty(); de += Largura)
        P.Imp(Linha++, 1, KitImpressao::Copy(Texto, de, Largura));
    return Linha;
}

void FechamentoOstrabel(Fim& F)
{
    Nota& N = F.N;
    TRDprint& P = N.P;
    int linha = PedacosAteVazio(P, F.linha_produto, U_TALVO::JuntaLinhas(N.Texto("OBSERVACOES_CORPO")), 150);
    for (const std::string& texto : TextosGrupoIcms(N, "", "/*PRG#7962*/")) linha = PedacosAteVazio(P, linha, texto, 145);
    const auto dez = [&](const char* Campo) { return Dez(N.Numero(Campo)); };
    P.Imp(60, 3, dez("BASE_ICMS"));
    P.Imp(60, 40, dez("IMPOSTO_ICMS"));
    P.Imp(60, 145, Dez(Soma(N, {"SELECT sum(valor_total) valor_total_produto", "FROM TALVO_MAT.ITEM_NOTA_SERVICO",
                                 "WHERE sequencial_nota_saida = :Sequencial", "AND tipo = 'P'"},
                            "Sequencial", "valor_total_produto")));
    P.Imp(63, 3, dez("FRETE"));
    P.Imp(63, 60, dez("DESPESAS_ACESSORIAS"));
    P.Imp(63, 110, dez("VALOR_TOTAL_IPI"));
    P.Imp(63, 145, dez("VALOR_TOTAL"));
    P.Imp(67, 2, N.Texto("RAZAO_SOCIAL_TRANSPORTADORA"));
    P.Imp(67, 89, N.Texto("TIPO_FRETE"));
    P.Imp(67, 105, N.Texto("PLACA_VEICULO"));
    P.Imp(67, 135, CnpjTransportadora(N));
    P.Imp(69, 2, N.Texto("ENDERECO_TRANSPORTADORA"));
    P.Imp(69, 75, N.Texto("CIDADE_TRANSPORTADORA"));
    P.Imp(69, 124, N.Texto("UF_TRANSPORTADORA"));
    P.Imp(69, 135, N.Texto("INSCRICAO_ESTADUAL_TRANSP"));
    P.Imp(72, 6, N.Texto("QUANTIDADE_VOLUMES"));
    P.Imp(72, 30, N.Texto("ESPECIE_VOLUMES"));
    P.Imp(72, 50, N.Texto("MARCA"));
    P.Imp(72, 90, Direita("###.00", N.Numero("PESO_BRUTO"), 10));
    P.Imp(72, 150, Direita("###.00", N.Numero("PESO_LIQUIDO"), 10));
    if (!N.Nulo("OBSERVACOES_ADICIONAIS")) {
        const std::string adicionais = U_TALVO::JuntaLinhas(N.Texto("OBSERVACOES_ADICIONAIS"));
        // Two lines of 60 characters, the second only when the text is longer; characters after
        // 120 are not printed.
        P.Imp(82, 26, KitImpressao::Copy(adicionais, 1, 60));
        if (Utf8Length(adicionais) > 60)
            P.Imp(83, 26, KitImpressao::Copy(adicionais, 61, 60));
    }
    RodapeOstrabel(N);
}

// A page of 72 lines by 83 columns, with three titles a row. The weight column is 0, so goods
// lines show no weight. The values bind by position to the members of Formulario.
const Formulario kBrisamar{{72, 83, Seis, S10cpp, true, true},
                           Definicao::Dialogo::Nenhum,
                           CabecalhoBrisamar,
                           {18, 74},
                           21,
                           {{8, 19}, {34, 45}, {60, 71}},
                           25,
                           39,
                           {2, 8, 31, 0, 36, 40, 44, 46, 55, 65, 76, comp12},
                           false,
                           U_NotaSaidaContinuacao::AsteriscosBrisamar,
                           true,
                           RodapeBrisamar,
                           FechamentoBrisamar};

// A page of 96 lines by 175 columns, with two titles a row. Here the operation code is the column
// left at 0, and the goods query is the one with the ICMS-group texts.
const Formulario kOstrabel{{96, 175, Oito, S20cpp, true, true},
                           Definicao::Dialogo::AposConsulta,
                           CabecalhoOstrabel,
                           {20, 152},
                           25,
                           {{90, 52}, {149, 120}},
                           31,
                           45,
                           {1, 11, 0, 69, 87, 93, 100, 103, 122, 145, 160, {}},
                           true,
                           U_NotaSaidaContinuacao::AsteriscosOstrabel,
                           false,
                           RodapeOstrabel,
                           FechamentoOstrabel};

// Previewed from the set-up window on; a note left in the preview is shown and not marked.
void Imprime(Componente* Dono, TRDprint& P, const Formulario& F)
{
    Definicao d;
    d.cabecalho.sem_empresa = true;
    d.cabecalho.sem_hora_st = true;
    d.cabecalho.venda_orgao_publico = true;
    d.pagina = F.pagina;
    d.dialogo = F.dialogo;
    d.marca_so_sem_preview = true;
    // Folhas is built anew at each call, so its sums and counters start from zero. `F` is captured
    // by reference; the two tables passed in last as long as the program.
    d.imprime = [&F](Nota& N) {
        // The preview's print button is inactive while previewing and active otherwise.
        N.P.OpcoesPreview.BotaoImprimir = N.P.OpcoesPreview.Preview ? Inativo : Ativo;
        Folhas(N, F).Imprime();
    };
    Executa(Dono, P, d);
}

}

void ImprimeNotaAvulsaBrisamar(Componente* Dono, TRDprint* Impressora) { Imprime(Dono, *Impressora, kBrisamar); }

void ImprimeNotaAvulsaOstrabel(Componente* Dono, TRDprint* Impressora) { Imprime(Dono, *Impressora, kOstrabel); }

}

EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_brisamar, U_NotaAvulsaBrisamar::ImprimeNotaAvulsaBrisamar)
EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_ostrabel, U_NotaAvulsaBrisamar::ImprimeNotaAvulsaOstrabel)
