// The receivable history's settlement summary: the settled amounts per currency and the rows and
// columns the configuration's and the receipts' currencies call for.
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"

#include "core/U_TALVO.h"
#include "finance/U_Painel_Moeda.h"
#include "finance/U_Titulo_Receber_Novo.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DataSource;
using platform::db::Query;
using platform::text::Variant;

namespace U_Titulo_Receber_Novo_Detalhe {

namespace {

// The title's receipts in a currency other than the national one, numbered in a fixed order.
std::vector<std::string> ComRecebimentosEstrangeiros(std::vector<std::string> Inicio, const std::string& Fim)
{
    // The aggregate over X has no GROUP BY, so it returns one row even for a title without foreign
    // receipts, and ON 1 = 1 then keeps the configuration row with both currencies null. A receipt
    // with a null currency drops out of the join, since null <> anything is not true. The ORDER BY
    // keeps slots 1 and 2 stable: kSqlConfigTalvo and kSqlCifrasResumo share this text and must
    // agree on which currency is the first.
    const std::vector<std::string> recebimentos = {
        "  FROM TALVO.CONFIG_TALVO C",
        "  LEFT JOIN (SELECT MAX(CASE WHEN X.N = 1 THEN X.MOEDA_RECEBIMENTO END) MOEDA_INTERNACIONAL1,",
        "                    MAX(CASE WHEN X.N = 2 THEN X.MOEDA_RECEBIMENTO END) MOEDA_INTERNACIONAL2",
        "               FROM (SELECT R.MOEDA_RECEBIMENTO, ROW_NUMBER() OVER (ORDER BY R.SEQUENCIAL_MOVIMENTO_BANCARIO,",
        "                            R.ID_RECEBIMENTO_TITULO, R.MOEDA_RECEBIMENTO) N",
        "                       FROM TALVO_FIN.RECEBIMENTO_TITULO R",
        "                       JOIN TALVO.CONFIG_TALVO K ON R.MOEDA_RECEBIMENTO <> NVL(K.MOEDA_NACIONAL, 0)",
        "                      WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber) X) M ON 1 = 1"};
    Inicio.insert(Inicio.end(), recebimentos.begin(), recebimentos.end());
    if (!Fim.empty())
        Inicio.push_back(Fim);
    return Inicio;
}

// One settlement source's parts N, E1, E2, I1, I2 and D and the configuration switch; a receipt without a
// receipt currency counts in the national one.
const std::vector<std::string> kPartes = {
    "SELECT /*PRG #4050*/ SUM(P.N) VALOR_LIQUIDO_N,",
    "       CASE WHEN NVL(MAX(P.CONTA), 0) = 0 AND SUM(P.E1) <> 0 THEN SUM(P.E1) ELSE SUM(P.I1) END VALOR_LIQUIDO_E1,",
    "       CASE WHEN NVL(MAX(P.CONTA), 0) = 0 AND SUM(P.E2) <> 0 THEN SUM(P.E2) ELSE SUM(P.I2) END VALOR_LIQUIDO_E2,",
    "       SUM(P.D) VALOR_LIQUIDO_DOLAR",
    "  FROM (SELECT CASE WHEN NVL(R.MOEDA_RECEBIMENTO, NVL(K.MOEDA_NACIONAL, 0)) = NVL(K.MOEDA_NACIONAL, 0) THEN R.VALOR_LIQUIDO ELSE 0 END N,",
    "               CASE WHEN NVL(R.MOEDA_RECEBIMENTO, NVL(K.MOEDA_NACIONAL, 0)) = NVL(K.MOEDA_ESTRANGEIRA1, 0) THEN R.VALOR_LIQUIDO ELSE 0 END E1,",
    "               CASE WHEN NVL(R.MOEDA_RECEBIMENTO, NVL(K.MOEDA_NACIONAL, 0)) = NVL(K.MOEDA_ESTRANGEIRA2, 0) THEN R.VALOR_LIQUIDO ELSE 0 END E2,",
    "               CASE WHEN NVL(R.MOEDA_RECEBIMENTO, NVL(K.MOEDA_NACIONAL, 0)) = NVL(:moeda_internacional1, 0) THEN R.VALOR_LIQUIDO ELSE 0 END I1,",
    "               CASE WHEN NVL(R.MOEDA_RECEBIMENTO, NVL(K.MOEDA_NACIONAL, 0)) = NVL(:moeda_internacional2, 0) THEN R.VALOR_LIQUIDO ELSE 0 END I2,",
    "               CASE WHEN NVL(R.MOEDA_RECEBIMENTO, NVL(K.MOEDA_NACIONAL, 0)) = NVL(K.MOEDA_NACIONAL, 0) THEN R.VALOR_LIQUIDO ELSE 0 END D,",
    "               K.CONTA_MOEDA_INTERNACIONAL CONTA",
    "          FROM TALVO_FIN.RECEBIMENTO_TITULO R",
    "          JOIN TALVO.CONFIG_TALVO K ON 1 = 1",
    "         WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial",
    "        UNION ALL",
    "        SELECT CASE WHEN NVL(R.MOEDA_RECEBIMENTO, NVL(K.MOEDA_NACIONAL, 0)) NOT IN (NVL(K.MOEDA_ESTRANGEIRA1, 0), NVL(K.MOEDA_ESTRANGEIRA2, 0))",
    "                    THEN R.VALOR_LIQUIDO ELSE 0 END,",
    "               CASE WHEN NVL(R.MOEDA_RECEBIMENTO, NVL(K.MOEDA_NACIONAL, 0)) = NVL(K.MOEDA_ESTRANGEIRA1, 0) THEN R.VALOR_LIQUIDO ELSE 0 END,",
    "               CASE WHEN NVL(R.MOEDA_RECEBIMENTO, NVL(K.MOEDA_NACIONAL, 0)) = NVL(K.MOEDA_ESTRANGEIRA2, 0) THEN R.VALOR_LIQUIDO ELSE 0 END,",
    "               0, 0,",
    "               CASE WHEN NVL(R.MOEDA_RECEBIMENTO, NVL(K.MOEDA_NACIONAL, 0)) NOT IN (NVL(K.MOEDA_ESTRANGEIRA1, 0), NVL(K.MOEDA_ESTRANGEIRA2, 0))",
    "                    THEN R.VALOR_LIQUIDO ELSE 0 END,",
    "               K.CONTA_MOEDA_INTERNACIONAL",
    "          FROM TALVO_FIN.RECEBIMENTO_TITULO_CHEQUE R",
    "          JOIN TALVO.CONFIG_TALVO K ON 1 = 1",
    "         WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial",
    "        UNION ALL",
    "        SELECT CASE WHEN M.ID_MOVIMENTO_CONTRATO_CAMBIO IS NOT NULL",
    "                     AND NVL(T.CODIGO_INDICE, 0) <> NVL(K.MOEDA_NACIONAL, 0)",
    "                    THEN ROUND(M.VALOR * M.TAXA_CONVERSAO, 2)",
    "                    WHEN NVL(T.CODIGO_INDICE, 0) NOT IN (NVL(K.MOEDA_ESTRANGEIRA1, 0), NVL(K.MOEDA_ESTRANGEIRA2, 0))",
    "                    THEN F.VALOR_LIQUIDO ELSE 0 END,",
    "               CASE WHEN NVL(T.CODIGO_INDICE, 0) = NVL(K.MOEDA_ESTRANGEIRA1, 0) THEN F.VALOR_LIQUIDO ELSE 0 END,",
    "               CASE WHEN NVL(T.CODIGO_INDICE, 0) = NVL(K.MOEDA_ESTRANGEIRA2, 0) THEN F.VALOR_LIQUIDO ELSE 0 END,",
    "               0, 0,",
    "               CASE WHEN NVL(T.CODIGO_INDICE, 0) IN (NVL(K.MOEDA_ESTRANGEIRA1, 0), NVL(K.MOEDA_ESTRANGEIRA2, 0)) THEN 0",
    "                    WHEN NVL(T.CODIGO_INDICE, 1) = 1 THEN F.VALOR_LIQUIDO",
    "                    WHEN M.ID_MOVIMENTO_CONTRATO_CAMBIO IS NOT NULL THEN M.VALOR",
    "                    ELSE F.VALOR_LIQUIDO / NULLIF(F.VALOR_COTACAO, 0) END,",
    "               K.CONTA_MOEDA_INTERNACIONAL",
    "          FROM TALVO_FIN.RECEBIMENTO_FATURA F",
    "          JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = F.SEQUENCIAL_TITULO_RECEBER",
    "          JOIN TALVO.CONFIG_TALVO K ON 1 = 1",
    "          LEFT JOIN TALVO_FIN.MOVIMENTO_CONTRATO_CAMBIO M",
    "            ON M.ID_MOVIMENTO_CONTRATO_CAMBIO = F.ID_MOVIMENTO_CONTRATO_CAMBIO",
    "         WHERE F.SEQUENCIAL_TITULO_RECEBER = :sequencial) P",
    "HAVING COUNT(*) > 0"};

// Null becomes an empty string, which EscolheLayoutResumo reads as "no such currency".
std::string Texto(const Variant& v) { return v.IsNull() ? std::string() : v.AsString(); }

// Null and empty both count as 0, so an unset switch or amount compares like a zero.
double Num(const Variant& v) { return v.IsNull() || v.IsEmpty() ? 0 : v.AsFloat(); }

}

// AbreResumo looks these two currency columns up under the names of Q_Resumo's parameters, so a
// column renamed here has to be renamed there as well.
const std::vector<std::string> kSqlConfigTalvo = ComRecebimentosEstrangeiros(
    {"SELECT /*PRG #4050*/ C.CONTA_MOEDA_INTERNACIONAL, M.MOEDA_INTERNACIONAL1, M.MOEDA_INTERNACIONAL2"}, "");

// The symbols come from scalar subqueries and not from joins: a currency that is not configured or
// has no row in TALVO_FIN.INDICE gives a null symbol and leaves the configuration row in place.
// Losing that row would make LeCifrasResumo report no configuration at all.
const std::vector<std::string> kSqlCifrasResumo = ComRecebimentosEstrangeiros(
    {"SELECT /*PRG #4050*/",
     "       (SELECT I.CIFRA FROM TALVO_FIN.INDICE I WHERE I.CODIGO_INDICE = C.MOEDA_NACIONAL) CIFRA_NACIONAL,",
     "       (SELECT I.CIFRA FROM TALVO_FIN.INDICE I WHERE I.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA1) CIFRA_ESTRANGEIRA1,",
     "       (SELECT I.CIFRA FROM TALVO_FIN.INDICE I WHERE I.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA2) CIFRA_ESTRANGEIRA2,",
     "       C.CONTA_MOEDA_INTERNACIONAL,",
     "       (SELECT I.CIFRA FROM TALVO_FIN.INDICE I WHERE I.CODIGO_INDICE = M.MOEDA_INTERNACIONAL1) CIFRA_INTERNACIONAL1,",
     "       (SELECT I.CIFRA FROM TALVO_FIN.INDICE I WHERE I.CODIGO_INDICE = M.MOEDA_INTERNACIONAL2) CIFRA_INTERNACIONAL2"},
    "");

// The query adds up receipts, cheques and invoices. With CONTA 0 and E1 parts of 100 and 50,
// VALOR_LIQUIDO_E1 is 150; with CONTA 1, or an E1 sum of 0, it is the sum of I1, to which cheques
// and invoices contribute 0. An invoice with an exchange contract counts in N at its rate, so 100
// at 5.12345 gives 512.35. HAVING drops the all-null row an aggregate would return for a title
// without settlements, so the dataset is then really empty. kPartes must stay defined above this
// copy, as both are initialised in source order.
const std::vector<std::string> kSqlResumo = kPartes;

// Layout A has no foreign row, B shows the two configured foreign currencies, and C, D and E show
// two, one or none of the currencies found in the receipts. The tests depend on their order: E,
// for instance, is reached only with the account switch at 1 and no receipt symbol, because the
// returns above have taken the other cases.
LayoutResumo EscolheLayoutResumo(const CifrasResumo& Cifras)
{
    const bool semInternacional = Cifras.internacional1.empty() && Cifras.internacional2.empty();
    // Without a configuration row nothing else in Cifras is looked at. With a row, switch 0 and no
    // receipt symbols, an empty estrangeira1 gives A here, while "US$" in it passes on to B.
    if (!Cifras.existe || (Cifras.estrangeira1.empty() && Cifras.conta_moeda_internacional == 0 && semInternacional))
        return {'A', false, false, "", ""};
    // One receipt symbol is enough to skip B, whatever the switch says, so currencies really
    // received go before the configured ones.
    if (Cifras.conta_moeda_internacional != 1 && semInternacional)
        return {'B', true, true, Cifras.estrangeira1, Cifras.estrangeira2};
    const bool primeira = !Cifras.internacional1.empty();
    const bool segunda = !Cifras.internacional2.empty();
    const char layout = primeira && segunda ? 'C' : (primeira || segunda ? 'D' : 'E');
    // The flags stay tied to their slots. If only the second slot has a symbol, layout D comes out
    // with the first row hidden and the second shown, and PoeLayoutResumo moves that second row
    // up.
    return {layout, primeira, segunda, Cifras.internacional1, Cifras.internacional2};
}

}

using namespace U_Titulo_Receber_Novo_Detalhe;

namespace {

constexpr const char* kLiquidado = "Liquidado";
constexpr const char* kMoedaNacional = "Moeda Nacional";
// The foreign rows follow the national settled row, which stands at 40, in steps of 12, the height
// of a label.
constexpr int kTopoEstrangeira1 = 52;
constexpr int kTopoEstrangeira2 = 64;

// Per layout the top of the "Em Aberto" row, of its values and the summary's height.
struct Geometria {
    char layout;
    // Kept apart from topo_valores because they differ in layout B, where the label stands at 76
    // and the values at 78.
    int topo_rotulo;
    int topo_valores;
    // Has to leave room below topo_valores for a value 12 high: in layout C, 87 + 12 = 99 fits in
    // 104.
    int altura;
};
// A letter returned by EscolheLayoutResumo needs an entry here. PoeLayoutResumo would find no
// match for a missing one and leave the heights and the "Em Aberto" row as the previous title had
// them.
constexpr Geometria kGeometrias[] = {
    {'A', 58, 58, 74}, {'B', 76, 78, 93}, {'C', 87, 87, 104}, {'D', 73, 73, 87}, {'E', 60, 60, 80}};

// "Liquidado" and "US$" give "Liquidado (US$) ", with the trailing space.
std::string ComCifra(const std::string& Legenda, const std::string& Cifra) { return Legenda + " (" + Cifra + ") "; }

// The position is set on hidden controls too, so visibility and place can't drift apart between
// one title and the next.
void Mostra(const std::vector<Control*>& Controles, bool Visivel, int Topo)
{
    for (Control* c : Controles) {
        c->Visible = Visivel;
        c->Top = Topo;
    }
}

}

// Builds the controls once, at the positions of the tallest layout; PoeLayoutResumo later moves
// and hides them per title. The panels come first because the labels and values take them as
// parents, and the row groups come after the labels they hold.
void TF_Titulo_Receber_Novo_Detalhe::CriaResumo()
{
    pResumo = new Panel(this, "pResumo", TS_Historico);
    pResumo->Align = AlignMode::Bottom;
    pResumo->Height = 104;
    auto painel = [&](const char* nome, int l, int w) {
        auto* p = new Panel(this, nome, pResumo);
        p->Left = l;
        p->Top = 0;
        p->Width = w;
        p->Height = 104;
        return p;
    };
    // The three spans overlap on purpose of the numbers: this panel runs from 185 to 793, pCotacao
    // from 602 to 680 and pMoedaEstrangeira from 680 to 790. Widening one column means checking
    // the others.
    pMoedaNacional = painel("pMoedaNacional", 185, 608);
    pCotacao = painel("pCotacao", 602, 78);
    pMoedaEstrangeira = painel("pMoedaEstrangeira", 680, 110);
    auto rotulo = [&](Panel* pai, const char* nome, const char* legenda, int l, int t) {
        auto* r = new Label(this, nome, pai);
        r->Caption = legenda;
        r->Left = l;
        r->Top = t;
        r->Width = 100;
        r->Height = 12;
        return r;
    };
    auto valor = [&](Panel* pai, const char* nome, DataSource* ds, const char* coluna, int l, int t) {
        auto* d = new DBText(this, nome, pai);
        d->SetDataSource(ds);
        d->SetDataField(coluna);
        d->Left = l;
        d->Top = t;
        d->Width = 90;
        d->Height = 12;
        return d;
    };
    // The title's own amounts follow the list's current record through this source, while the
    // settled amounts come from DS_Resumo and change only when AbreResumo reopens Q_Resumo.
    DataSource* titulo = &Lista.DS_Titulo_Receber;
    lblMoedaNacional = rotulo(pMoedaNacional, "lblMoedaNacional", kMoedaNacional, 110, 2);
    lblMoedaNacional->Width = 160;
    rotulo(pMoedaNacional, "lblOriginal", "Original", 8, 16);
    rotulo(pMoedaNacional, "lblAtualizado", "Atualizado", 8, 28);
    LbNacional = rotulo(pMoedaNacional, "LbNacional", kLiquidado, 8, 40);
    LbEstrangeira1 = rotulo(pMoedaNacional, "LbEstrangeira1", kLiquidado, 8, kTopoEstrangeira1);
    LbEstrangeira2 = rotulo(pMoedaNacional, "LbEstrangeira2", kLiquidado, 8, kTopoEstrangeira2);
    LbEmAberto = rotulo(pMoedaNacional, "LbEmAberto", "Em Aberto", 8, 87);
    valor(pMoedaNacional, "dbtOriginal", titulo, "VALOR_CONVERTIDO", 110, 16);
    valor(pMoedaNacional, "dbtAtualizado", titulo, "VALOR_ATUALIZADO", 110, 28);
    valor(pMoedaNacional, "dbtLiquidadoN", &DS_Resumo, "VALOR_LIQUIDO_N", 110, 40);
    lblMoedaEstrangeira = rotulo(pMoedaEstrangeira, "lblMoedaEstrangeira", "U$", 4, 2);
    valor(pMoedaEstrangeira, "dbtOriginalEstrangeira", titulo, "VALOR_TOTAL_CONVERTIDO", 4, 16);
    valor(pMoedaEstrangeira, "dbtAtualizadoEstrangeira", titulo, "VALOR_ATUALIZADO_DOLAR", 4, 28);
    valor(pMoedaEstrangeira, "dbtLiquidadoDolar", &DS_Resumo, "VALOR_LIQUIDO_DOLAR", 4, 40);
    rotulo(pCotacao, "lblCotacao", "Cotação", 4, 2);
    valor(pCotacao, "dbtValorCambio", titulo, "VALOR_CAMBIO", 4, 16);
    valor(pCotacao, "dbtCotacaoHoje", titulo, "COTACAO_HOJE", 4, 28);
    // Label, national value and foreign value of one row, grouped so that Mostra can show, hide
    // and move them together. A control added to the row belongs in this list, or it would stay
    // behind when the row moves.
    ResumoEstrangeira1 = {LbEstrangeira1,
                          valor(pMoedaNacional, "dbtLiquidadoE1", &DS_Resumo, "VALOR_LIQUIDO_E1", 110, kTopoEstrangeira1),
                          valor(pMoedaEstrangeira, "dbtLiquidadoDolar1", &DS_Resumo, "VALOR_LIQUIDO_DOLAR", 4,
                                kTopoEstrangeira1)};
    ResumoEstrangeira2 = {LbEstrangeira2,
                          valor(pMoedaNacional, "dbtLiquidadoE2", &DS_Resumo, "VALOR_LIQUIDO_E2", 110, kTopoEstrangeira2),
                          valor(pMoedaEstrangeira, "dbtLiquidadoDolar2", &DS_Resumo, "VALOR_LIQUIDO_DOLAR", 4,
                                kTopoEstrangeira2)};
    // LbEmAberto is left out of this group because Mostra gives one top to all its controls and
    // the label may need another.
    ResumoEmAberto = {valor(pMoedaNacional, "dbtEmAberto", titulo, "VALOR_ABERTO", 110, 87),
                      valor(pMoedaEstrangeira, "dbtEmAbertoDolar", titulo, "VALOR_ABERTO_DOLAR", 4, 87),
                      valor(pCotacao, "dbtCotacaoEmAberto", titulo, "COTACAO_HOJE", 4, 87)};
    // The texts are set once; LeCifrasResumo and AbreResumo only bind the title's key and reopen.
    Q_ConfigTalvo.SQL().SetStrings(kSqlConfigTalvo);
    Q_CifrasResumo.SQL().SetStrings(kSqlCifrasResumo);
    Q_Resumo.SQL().SetStrings(kSqlResumo);
    Q_Resumo.AfterOpen = [this](Dataset& q) { Q_ResumoAfterOpen(q); };
}

// Runs after each opening of Q_Resumo and gives the four amounts grouped thousands and two
// decimals, so that 1234.5 shows two decimal places like its neighbours.
void TF_Titulo_Receber_Novo_Detalhe::Q_ResumoAfterOpen(Dataset& q)
{
    for (const char* c : {"VALOR_LIQUIDO_N", "VALOR_LIQUIDO_E1", "VALOR_LIQUIDO_E2", "VALOR_LIQUIDO_DOLAR"})
        q.FieldByName(c).DisplayFormat = ",0.00";
}

// The leading :: in the call picks the free function. Without it the name would resolve to this
// method, which takes a single bool and does not fit the arguments. The first panel slot is passed
// as null because this form has none for it.
void TF_Titulo_Receber_Novo_Detalhe::ExibePainelMoeda(bool Estrangeira)
{
    ::ExibePainelMoeda({nullptr, pMoedaNacional, pCotacao, pMoedaEstrangeira}, Estrangeira);
}

// Leaves Q_CifrasResumo open on its row, since MostraResumo still reads CIFRA_NACIONAL from it
// afterwards.
CifrasResumo TF_Titulo_Receber_Novo_Detalhe::LeCifrasResumo()
{
    Q_CifrasResumo.Close();
    Q_CifrasResumo.ParamByName("sequencial_titulo_receber").SetValue(Titulo().FieldByName("CHAVE").AsVariant());
    Q_CifrasResumo.Open();
    if (Q_CifrasResumo.IsEmpty())
        return {};
    auto campo = [&](const char* c) { return Texto(Q_CifrasResumo.FieldByName(c).AsVariant()); };
    // The values are matched to the struct by position. The four symbols are all strings, so
    // swapping two of them would compile and put the wrong currency on a row.
    return {true,
            campo("CIFRA_ESTRANGEIRA1"),
            campo("CIFRA_ESTRANGEIRA2"),
            campo("CIFRA_INTERNACIONAL1"),
            campo("CIFRA_INTERNACIONAL2"),
            Num(Q_CifrasResumo.FieldByName("CONTA_MOEDA_INTERNACIONAL").AsVariant())};
}

// Applies a chosen layout to the controls. It touches only what the layout decides; resetting the
// captions beforehand is left to RestauraRotulosResumo.
void TF_Titulo_Receber_Novo_Detalhe::PoeLayoutResumo(const LayoutResumo& Layout)
{
    const bool uma = Layout.layout == 'D';
    Mostra(ResumoEstrangeira1, Layout.mostra_estrangeira1, kTopoEstrangeira1);
    // Layout D has a single foreign row. If that is the second one it takes the first one's place
    // at 52 instead of leaving a gap; if it is the first, the second is hidden and its position
    // has no effect.
    Mostra(ResumoEstrangeira2, Layout.mostra_estrangeira2, uma ? kTopoEstrangeira1 : kTopoEstrangeira2);
    if (Layout.mostra_estrangeira1)
        LbEstrangeira1->Caption = ComCifra(kLiquidado, Layout.cifra1);
    if (Layout.mostra_estrangeira2)
        LbEstrangeira2->Caption = ComCifra(kLiquidado, Layout.cifra2);
    for (const Geometria& g : kGeometrias)
        if (g.layout == Layout.layout) {
            LbEmAberto->Top = g.topo_rotulo;
            Mostra(ResumoEmAberto, true, g.topo_valores);
            for (Panel* p : {pResumo, pMoedaNacional, pCotacao, pMoedaEstrangeira})
                p->Height = g.altura;
        }
}

// The settled amounts and the summary's captions, rows and columns for the title on show.
void TF_Titulo_Receber_Novo_Detalhe::RestauraRotulosResumo()
{
    // PoeLayoutResumo writes a caption only for a row it shows, and MostraResumo the national one
    // only with a configuration row, so the symbols of the previous title have to be removed
    // first.
    lblMoedaNacional->Caption = kMoedaNacional;
    LbNacional->Caption = LbEstrangeira1->Caption = LbEstrangeira2->Caption = kLiquidado;
}

// Clears the displayed quotation of a title that is fully settled. It relies on AbreResumo having
// opened Q_Resumo for the same title.
void TF_Titulo_Receber_Novo_Detalhe::ZeraCotacaoLiquidado()
{
    Query& q = Titulo();
    // The Active and IsEmpty tests stand before the field reads they protect. A null open value
    // counts as 0, and a quotation already at 0 ends the method with nothing to do.
    if (!q.Active() || q.IsEmpty() || Num(q.FieldByName("VALOR_ABERTO").AsVariant()) != 0 || !Q_Resumo.Active() ||
        Q_Resumo.IsEmpty() || Num(q.FieldByName("COTACAO_HOJE").AsVariant()) == 0)
        return;
    bool recebido = false;
    // One positive amount in any of the three columns is enough. A title with nothing open and
    // nothing received keeps its quotation.
    for (const char* liquido : {"VALOR_LIQUIDO_N", "VALOR_LIQUIDO_E2", "VALOR_LIQUIDO_E1"})
        recebido = recebido || Num(Q_Resumo.FieldByName(liquido).AsVariant()) > 0;
    if (!recebido)
        return;
    ZeraCotacaoExibida(q);
}

// Q_ConfigTalvo has to be opened first, because the currencies it finds among the title's receipts
// are parameters of Q_Resumo.
void TF_Titulo_Receber_Novo_Detalhe::AbreResumo()
{
    const Variant chave = Titulo().FieldByName("CHAVE").AsVariant();
    Q_ConfigTalvo.Close();
    Q_ConfigTalvo.ParamByName("sequencial_titulo_receber").SetValue(chave);
    Q_ConfigTalvo.Open();
    const bool config = !Q_ConfigTalvo.IsEmpty();
    Q_Resumo.Close();
    Q_Resumo.ParamByName("sequencial").SetValue(chave);
    // Parameter and column share a name, so one loop serves both. Without a configuration row they
    // are bound as null, which the query turns into 0.
    for (const char* p : {"moeda_internacional1", "moeda_internacional2"})
        Q_Resumo.ParamByName(p).SetValue(config ? Q_ConfigTalvo.FieldByName(p).AsVariant() : Variant::Null());
    Q_Resumo.Open();
}

// Resets the captions, reads the symbols and then applies the layout. Reading comes before
// EscolheLayoutResumo, which works on the result alone and does no queries.
void TF_Titulo_Receber_Novo_Detalhe::MostraResumo()
{
    RestauraRotulosResumo();
    const CifrasResumo cifras = LeCifrasResumo();
    if (cifras.existe) {
        lblMoedaNacional->Caption =
            ComCifra(kMoedaNacional, Texto(Q_CifrasResumo.FieldByName("CIFRA_NACIONAL").AsVariant()));
        lblMoedaEstrangeira->Caption = Titulo().FieldByName("CIFRA").AsString();
        const Variant indice = Titulo().FieldByName("CODIGO_INDICE").AsVariant();
        // Both codes pass through Num, so a title without a currency compares as 0 and counts as
        // foreign unless the national code is 0 too.
        ExibePainelMoeda(Num(indice) != Num(U_TALVO::LeConfiguracao("MOEDA_NACIONAL")));
    }
    // Stands outside the test so that a missing configuration still gets layout A and not the rows
    // of the title shown before.
    PoeLayoutResumo(EscolheLayoutResumo(cifras));
}
