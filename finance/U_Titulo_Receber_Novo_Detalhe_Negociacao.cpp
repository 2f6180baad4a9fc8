// The record form's "Negociação" tab: the negotiation batch (borderô) that carries the title, its
// bank or factoring firm, and whether the title went back to the collection portfolio.
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"

#include "finance/U_Titulo_Receber_Novo.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::text::Variant;

namespace U_Titulo_Receber_Novo_Detalhe {

// The batch with the title's current portfolio (no row without one), its bank, account, product and firm.
const std::vector<std::string> kSqlBordero = {
    "SELECT /*PRG #4050*/ B.SEQUENCIAL_BORDERO, B.SEQUENCIAL_AGENCIA, B.CODIGO_BANCO, B.CODIGO_EMPRESA_COLIGADA,",
    "       B.CODIGO_FACTORING, B.CODIGO_EMPRESA, B.TAXA, B.DATA, B.CUSTO_REGISTRO, B.CODIGO_REPRESENTANTE,",
    "       B.CODIGO_BANCO || ' ' || BA.NOME NOME_BANCO, CA.CODIGO_CARTEIRA || ' ' || CA.DESCRICAO CARTEIRA,",
    "       (SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER X WHERE X.SEQUENCIAL_BORDERO = B.SEQUENCIAL_BORDERO) QTD_TITULOS,",
    "       CASE WHEN NVL(AG.CODIGO_AGENCIA, '0') = '0' THEN NULL",
    "            ELSE 'Agência: ' || AG.CODIGO_AGENCIA || ' ' || CC.NOME END CONTA_CORRENTE,",
    "       CASE WHEN PF.ID_PRODUTO_FINANCEIRO IS NULL THEN NULL",
    "            ELSE PF.ID_PRODUTO_FINANCEIRO || ' - ' || PF.DESCRICAO END PRODUTO_FINANCEIRO,",
    "       0 VALOR_TAXA_BANCO, NVL(B.VALOR_BRUTO, 0) VALOR_BRUTO, NVL(B.VALOR_JUROS, 0) VALOR_JUROS,",
    "       NVL(B.VALOR_TARIFA, 0) VALOR_TARIFA, NVL(B.RECOMPRA, 0) RECOMPRA, NVL(B.OUTRAS_TAXAS, 0) OUTRAS_TAXAS,",
    "       NVL(B.VALOR_LIQUIDO, 0) VALOR_LIQUIDO, B.CODIGO_FACTORING || ' ' || F.RAZAO_SOCIAL FACTORING",
    "  FROM TALVO_FIN.BORDERO B",
    "  JOIN TALVO_FIN.CARTEIRA CA ON CA.CODIGO_CARTEIRA = TALVO_FIN.CARTEIRA_ATUAL(:SEQUENCIAL_TITULO_RECEBER)",
    "  LEFT JOIN TALVO_FIN.BANCO BA ON BA.CODIGO_BANCO = B.CODIGO_BANCO",
    "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE",
    "  LEFT JOIN TALVO_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA",
    "  LEFT JOIN TALVO_FIN.PRODUTO_FINANCEIRO PF ON PF.ID_PRODUTO_FINANCEIRO = B.ID_PRODUTO_FINANCEIRO",
    "  LEFT JOIN TALVO_FIN.FACTORING F ON F.CODIGO_FACTORING = B.CODIGO_FACTORING",
    " WHERE B.SEQUENCIAL_BORDERO = :SEQUENCIAL"};

namespace {

// Covers null, the empty variant and empty text. A code of 0 counts as filled in, because its text
// is "0".
bool Vazio(const Variant& v) { return v.IsNull() || v.IsEmpty() || v.AsString().empty(); }

}

// The order of the tests settles batches with more than one code. An affiliated company rules out
// both others; then the bank wins over the factoring firm. With bank 1 and firm 7 the result is
// Banco, with firm 7 alone it is Factoring, and with no code at all it is Nenhum.
TipoBordero Negociador(const Variant& Coligada, const Variant& Banco, const Variant& Factoring)
{
    if (!Vazio(Coligada))
        return TipoBordero::Nenhum;
    if (!Vazio(Banco))
        return TipoBordero::Banco;
    return Vazio(Factoring) ? TipoBordero::Nenhum : TipoBordero::Factoring;
}

}

using namespace U_Titulo_Receber_Novo_Detalhe;

namespace {

// A block of captioned read-only fields of the batch, one under the other.
class Bloco {
public:
    // Keeps plain pointers and owns nothing: the controls are handed to Owner, so a Bloco can be a
    // local variable that ends with the method that builds the tab.
    Bloco(Component* Owner, Control* Pai, platform::db::DataSource* Fonte) : owner_(Owner), pai_(Pai), fonte_(Fonte) {}
    // Adds one row and moves down for the next. The control names are built from the column, so a
    // column can appear only once within the same owner.
    void Campo(const char* Legenda, const char* Coluna, int Largura = 200)
    {
        auto* l = new Label(owner_, std::string("Label_Bordero_") + Coluna, pai_);
        l->Caption = Legenda;
        l->Left = 10;
        l->Top = topo_ + 3;
        l->Width = 110;
        l->Height = 13;
        auto* e = new DBEdit(owner_, std::string("DBE_Bordero_") + Coluna, pai_);
        e->SetDataSource(fonte_);
        e->SetDataField(Coluna);
        e->ReadOnly = true;
        e->Color = clBtnFace;
        e->Left = 124;
        e->Top = topo_;
        e->Width = Largura;
        e->Height = 21;
        // Rows start at 22, 48, 74 and 100. The fourth ends at 100 + 21 = 121, inside the 130 of
        // the batch box; a fifth would end at 147 and need a taller box.
        topo_ += 26;
    }

private:
    Component* owner_;
    Control* pai_;
    platform::db::DataSource* fonte_;
    // The first row starts below the caption or the 17-pixel radio button at the top of the box.
    int topo_ = 22;
};

// The width is fixed at 400, which bounds the edits: they start at 124, so the widest one here,
// 268, ends at 392.
GroupBox* Grupo(Component* Owner, const char* Nome, Control* Pai, int Esquerda, int Topo, int Altura)
{
    auto* g = new GroupBox(Owner, Nome, Pai);
    g->Left = Esquerda;
    g->Top = Topo;
    g->Width = 400;
    g->Height = Altura;
    return g;
}

// The display-only radio button that titles its block.
RadioButton* Cabecalho(Component* Owner, const char* Nome, const char* Legenda, GroupBox* Grupo)
{
    auto* r = new RadioButton(Owner, Nome, Grupo);
    r->Caption = Legenda;
    // Disabled because it reports a result: Q_BorderoAfterOpen checks it according to the batch,
    // and the user cannot change it.
    r->Enabled = false;
    r->Left = 8;
    r->Top = 0;
    r->Width = 90;
    r->Height = 17;
    return r;
}

}

// Lays out the batch and factoring boxes on the left and the bank box on the right, all reading
// the single row of Q_Bordero. It must run before AbreBordero, since it also sets the SQL and the
// AfterOpen handler.
void TF_Titulo_Receber_Novo_Detalhe::CriaNegociacao()
{
    auto* lote = Grupo(this, "GB_Bordero", TS_Negociacao, 4, 4, 130);
    Bloco b(this, lote, &DS_Bordero);
    b.Campo("Borderô", "SEQUENCIAL_BORDERO", 100);
    b.Campo("Data ", "DATA", 100);
    b.Campo("Carteira ", "CARTEIRA");
    b.Campo("Quantidade Títulos ", "QTD_TITULOS", 100);
    auto* factoring = Grupo(this, "GB_Factoring", TS_Negociacao, 4, 140, 104);
    rb_Factoring = Cabecalho(this, "rb_Factoring", "Factoring", factoring);
    Bloco f(this, factoring, &DS_Bordero);
    f.Campo("Factoring ", "FACTORING", 260);
    f.Campo("Taxa ", "TAXA", 100);
    f.Campo("Custo Registro ", "CUSTO_REGISTRO", 100);
    cb_RetornadoCarteira = new CheckBox(this, "cb_RetornadoCarteira", TS_Negociacao);
    cb_RetornadoCarteira->Caption = "Título retornado para a Carteira de Cobrança";
    cb_RetornadoCarteira->Enabled = false;
    cb_RetornadoCarteira->Left = 8;
    cb_RetornadoCarteira->Top = 254;
    cb_RetornadoCarteira->Width = 300;
    cb_RetornadoCarteira->Height = 17;
    // Left is 412 because the left boxes start at 4 and are 400 wide, which leaves a gap of 8. The
    // ten rows end at 256 + 21 = 277, within the height of 284.
    auto* banco = Grupo(this, "GB_Banco", TS_Negociacao, 412, 4, 284);
    rb_Banco = Cabecalho(this, "rb_Banco", "Banco", banco);
    Bloco c(this, banco, &DS_Bordero);
    c.Campo("Banco ", "NOME_BANCO", 260);
    c.Campo("Conta Corrente ", "CONTA_CORRENTE", 268);
    c.Campo("Produto Financeiro ", "PRODUTO_FINANCEIRO", 260);
    // Only the first entry spells out std::pair; it fixes the element type, and the other braces
    // convert to it.
    for (const auto& [legenda, coluna] :
         {std::pair{"Taxa ", "VALOR_TAXA_BANCO"}, {"Valor Bruto ", "VALOR_BRUTO"}, {"Juros ", "VALOR_JUROS"},
          {"Tarifa ", "VALOR_TARIFA"}, {"Recompra ", "RECOMPRA"}, {"Outras Taxas ", "OUTRAS_TAXAS"},
          {"Valor Líquido ", "VALOR_LIQUIDO"}})
        c.Campo(legenda, coluna, 100);
    Q_Bordero.SQL().SetStrings(kSqlBordero);
    Q_Bordero.AfterOpen = [this](Dataset& q) { Q_BorderoAfterOpen(q); };
}

// The edits take their texts once the opening has set the display formats.
void TF_Titulo_Receber_Novo_Detalhe::AbreBordero()
{
    Q_Bordero.DisableControls();
    // The destructor enables the controls again on every way out, so a failing Open does not leave
    // the tab frozen.
    struct Reabilita {
        platform::db::Query& q;
        ~Reabilita() { q.EnableControls(); }
    } reabilita{Q_Bordero};
    Q_Bordero.Close();
    // The title key selects the current portfolio, through an inner join, and the other key
    // selects the batch. For a title with no batch the second is null, which equals nothing in
    // SQL, so the query returns no row.
    Q_Bordero.ParamByName("SEQUENCIAL_TITULO_RECEBER").SetValue(Titulo().FieldByName("CHAVE").AsVariant());
    Q_Bordero.ParamByName("SEQUENCIAL").SetValue(Titulo().FieldByName("SEQUENCIAL_BORDERO").AsVariant());
    Q_Bordero.Open();
}

void TF_Titulo_Receber_Novo_Detalhe::Q_BorderoAfterOpen(Dataset& DataSet)
{
    // Set on every opening and before the emptiness test, as the fields exist even without a row.
    for (const char* c : {"TAXA", "CUSTO_REGISTRO", "VALOR_TAXA_BANCO", "VALOR_BRUTO", "VALOR_JUROS", "VALOR_TARIFA",
                          "RECOMPRA", "OUTRAS_TAXAS", "VALOR_LIQUIDO"})
        DataSet.FieldByName(c).DisplayFormat = "##,###,##0.00";
    // Cleared before the early return, so that a title without a batch does not keep the mark of
    // the one shown before.
    rb_Banco->SetChecked(false);
    rb_Factoring->SetChecked(false);
    if (DataSet.IsEmpty())
        return;
    const TipoBordero tipo = Negociador(DataSet.FieldByName("CODIGO_EMPRESA_COLIGADA").AsVariant(),
                                        DataSet.FieldByName("CODIGO_BANCO").AsVariant(),
                                        DataSet.FieldByName("CODIGO_FACTORING").AsVariant());
    rb_Banco->SetChecked(tipo == TipoBordero::Banco);
    rb_Factoring->SetChecked(tipo == TipoBordero::Factoring);
}

// Reads the title and not the batch, so it does not depend on Q_Bordero. Only the value 1 checks
// the box; null and empty are sorted out before the conversion to a number.
void TF_Titulo_Receber_Novo_Detalhe::MarcaRetornadoCarteira()
{
    const Variant retornado = Titulo().FieldByName("RETORNADO_CARTEIRA_COBRANC").AsVariant();
    cb_RetornadoCarteira->SetChecked(!Vazio(retornado) && retornado.AsFloat() == 1);
}
