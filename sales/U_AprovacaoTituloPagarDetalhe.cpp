/*
 * Shows a receivable title born of a return through four queries, one for the header boxes and one
 * for each tab. The constructor fixes the SQL, the controls and the handlers; FormShow then
 * supplies the keys and opens the queries. The keys come from one of two places: the approval
 * screen's datasets, or, in history mode, the shared history context plus an order set before the
 * form is shown. The namespace functions open the receivable and return order forms with their
 * controls off, and use scope guards so that shared pointers and the timer are put right on every
 * way out.
 */
#include "sales/U_AprovacaoTituloPagarDetalhe.h"

#include "core/C_DetailGrid2.h"
#include "core/U_ContextoDevolucao.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"
#include "platform/ui/Application.h"
#include "sales/U_DevolucaoDigitacaoPedido.h"
#include "sales/U_DevolucaoMercadoriaAssistente.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;

namespace {

// Not owned: whoever defines a context must clear or replace it before that context object dies,
// since it is read again on each use.
ContextoHistoricoPedido* historico_atual = nullptr;

constexpr const char* kValor = "##,###,##0.00";

// The current row's value of a screen's dataset; the screen must hold one.
Variant ValorAtual(Dataset* D, const char* Campo)
{
    // The null test comes first, so callers may pass a null dataset straight in. A missing, closed
    // or empty dataset ends in the same exception, which names the field wanted.
    if (!D || !D->Active() || D->IsEmpty())
        throw std::logic_error(std::string("Nenhum título selecionado: ") + Campo + ".");
    return D->FieldByName(Campo).AsVariant();
}

void Posiciona(Control* C, int Esquerda, int Topo, int Largura, int Altura)
{
    C->Left = Esquerda;
    C->Top = Topo;
    C->Width = Largura;
    C->Height = Altura;
}

// Called from the AfterOpen handlers, when the fields of the result exist to be formatted.
void Formata(Dataset& D, std::initializer_list<const char*> Campos)
{
    for (const char* c : Campos) D.FieldByName(c).DisplayFormat = kValor;
}

// The list's title shown in the receivable detail with nothing to change.
void MostraTituloSomenteLeitura(TF_Titulo_Receber_Novo& Lista, const Variant& Empresa, const Variant& Titulo)
{
    Query& t = Lista.Q_Titulo_Receber;
    t.Close();
    t.ParamByName("EMPRESA").SetValue(Empresa);
    t.ParamByName("CHAVE").SetValue(Titulo);
    // All three state parameters get "S", so the title is not singled out by the state it is in.
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) t.ParamByName(p).SetAsString("S");
    t.Open();
    // The detail form is reached through its global reference and not created here, so it must
    // exist by this point.
    TF_Titulo_Receber_Novo_Detalhe& d = *F_Titulo_Receber_Novo_Detalhe;
    // Everything is switched off first and the exit button on afterwards; in the reverse order the
    // user would be left without it.
    U_TALVO::HabilitaControles(d, false);
    d.B_Sair->Enabled = true;
    d.Novo1->Visible = false;
    d.Grava1->Visible = false;
    d.b_parcela->Visible = false;
    d.RG_Origem->ReadOnly = true;
    // Runs the list's own edit handler as if its button had been pressed. The row must be loaded
    // and the detail form locked before this call.
    Lista.B_AlteraClick(Lista.B_Altera);
}

// The return order form reads the company of its order from the return in process.
class ContextoLeitura {
public:
    // Keeps the context found and installs its own; the destructor puts the earlier one back even
    // when an exception passes, so uses can be nested.
    explicit ContextoLeitura(int Empresa) : anterior_(ContextoDevolucaoAtual())
    {
        contexto_.codigo_empresa = Empresa;
        DefineContextoDevolucao(&contexto_);
    }
    ~ContextoLeitura() { DefineContextoDevolucao(anterior_); }
    // A copy would restore the earlier context a second time, while the shared pointer still held
    // the address of the first object's contexto_.
    ContextoLeitura(const ContextoLeitura&) = delete;
    ContextoLeitura& operator=(const ContextoLeitura&) = delete;

private:
    ContextoDevolucao contexto_;
    ContextoDevolucao* anterior_;
};

}

ContextoHistoricoPedido* ContextoHistoricoPedidoAtual() { return historico_atual; }

// Takes no ownership. After a null, a view in history mode finds no title and ValorAtual throws.
void DefineContextoHistoricoPedido(ContextoHistoricoPedido* Contexto) { historico_atual = Contexto; }

namespace U_AprovacaoTituloPagarDetalhe {

std::string TipoDevolucao(const std::string& Codigo)
{
    // The match is exact and case-sensitive: "Q" gives "Quebra de Peso", while "q" or an empty
    // code falls through to the empty text.
    static const std::pair<const char*, const char*> tipos[] = {
        {"D", "Devolução"}, {"B", "Bonificação"}, {"Q", "Quebra de Peso"}, {"R", "Refaturamento"}};
    for (const auto& [codigo, texto] : tipos)
        if (Codigo == codigo)
            return texto;
    return "";
}

void AbreTituloReceberDevolucao(ContextoAprovacaoDevolucao& Tela)
{
    // Declared before the list is created, so its destructor also runs if creation or the title
    // lookup throws. It releases the global list even when that list existed before the call, and
    // it only ever turns the timer on.
    struct Libera {
        ContextoAprovacaoDevolucao& tela;
        ~Libera()
        {
            if (F_Titulo_Receber_Novo)
                F_Titulo_Receber_Novo->Release();
            F_Titulo_Receber_Novo = nullptr;
            if (tela.temporizador)
                tela.temporizador->SetEnabled(true);
        }
    } libera{Tela};
    if (!F_Titulo_Receber_Novo)
        F_Titulo_Receber_Novo = Create<TF_Titulo_Receber_Novo>(&App());
    // Both values are read before the list is touched; without a current company or title the call
    // stops here with an exception.
    MostraTituloSomenteLeitura(*F_Titulo_Receber_Novo, ValorAtual(Tela.empresa_atual, "CODIGO_EMPRESA"),
                               ValorAtual(Tela.titulo_atual, "SEQUENCIAL_TITULO_RECEBER"));
}

void AbrePedidoDevolucao(Component* Dono, double Pedido, bool Historico)
{
    // The order form holds a reference to the assistant, so the assistant is declared first and
    // therefore destroyed last.
    const Owned<TF_DevolucaoMercadoriaAssistente> assistente(Create<TF_DevolucaoMercadoriaAssistente>(Dono));
    const Owned<TF_DevolucaoDigitacaoPedido> digitacao(Create<TF_DevolucaoDigitacaoPedido>(Dono, *assistente));
    digitacao->Historico_Pedido = Historico;
    Query& q = assistente->Q_Pedido;
    q.Close();
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Pedido);
    q.Open();
    // Needs the order row just opened, because the company comes from it. Being declared last, the
    // context is removed before either form is destroyed, and it is in place throughout
    // AlteraRegistro.
    const ContextoLeitura contexto(static_cast<int>(q.FieldByName("CODIGO_EMPRESA").AsFloat()));
    U_TALVO::HabilitaControles(*digitacao, false);
    digitacao->B_Sair->Enabled = true;
    digitacao->AlteraRegistro(q);
}

void AbreDetalhesHistorico(Component* Dono, double Pedido)
{
    const Owned<TF_AprovacaoTituloPagarDetalhe> detalhes(Create<TF_AprovacaoTituloPagarDetalhe>(Dono));
    // Both fields must be set before ShowModal, because FormShow reads them. The title is not
    // passed: it comes from the shared history context.
    detalhes->titulo_historico = true;
    detalhes->pedido_historico = Pedido;
    detalhes->ShowModal();
}

}

// The approval context is kept as a bare pointer and read again on later clicks, so it must
// outlive the form. It may be null in history mode.
TF_AprovacaoTituloPagarDetalhe::TF_AprovacaoTituloPagarDetalhe(Component* AOwner, ContextoAprovacaoDevolucao* Aprovacao,
                                                               std::string AName)
    : TF_Consult_Form(AOwner, std::move(AName)), aprovacao_(Aprovacao)
{
    Caption = "Detalhes da Devolução";
    Width = 860;
    Height = 560;
    // The (+) joins keep the title's row when it has no order or representative; the order is then
    // null, which b_imprimeClick checks. TO_CHAR leaves a space for the sign, so code 123 shows as
    // " 00000123 - " and the name.
    Q_Detalhes.SQL().AddStrings(
        {"SELECT DISTINCT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, R.SEQUENCIAL_PEDIDO,",
         "       TO_CHAR(T.CODIGO_REPRESENTANTE, '00000000') || ' - ' || RP.RAZAO_SOCIAL REPRESENTANTE,",
         "       SUBSTR(TALVO_VEN.NOTAS_PEDIDO(R.SEQUENCIAL_PEDIDO), 1, 100) NOTA_SAIDA",
         "  FROM TALVO_FIN.TITULO_RECEBER T, TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R, TALVO_FIN.REPRESENTANTE RP",
         " WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER",
         "   AND R.SEQUENCIAL_TITULO_RECEBER(+) = T.SEQUENCIAL_TITULO_RECEBER",
         "   AND RP.CODIGO_REPRESENTANTE(+) = T.CODIGO_REPRESENTANTE"});
    // Remittance and return are outer joined, so an instruction that has neither is still listed,
    // with those dates empty. The instruction's own code must exist in INSTRUCAO_COBRANCA for the
    // row to appear.
    Q_Instrucao.SQL().AddStrings(
        {"SELECT IT.DATA, IT.CODIGO_INSTRUCAO_COBRANCA, IT.USUARIO, IT.COMPLEMENTO,",
         "       IT.SEQUENCIAL_INSTRUCAO_RECEBER, IT.SEQUENCIAL_TITULO_RECEBER,",
         "       IT.USUARIO_CRIACAO USERNAME, IT.OBSERVACAO, SUBSTR(IT.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR, IC.DESCRICAO,",
         "       RM.NUMERO_REMESSA, RM.DATA DATA_REMESSA, RT.DATA DATA_RETORNO, RT.SEQUENCIAL_RETORNO",
         "  FROM TALVO_FIN.INSTRUCAO_TITULO IT, TALVO_FIN.INSTRUCAO_COBRANCA IC, ALL_USERS U,",
         "       TALVO_FIN.REMESSA RM, TALVO_FIN.RETORNO RT",
         " WHERE IT.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER",
         "   AND IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA",
         "   AND U.USER_ID(+) = IT.USUARIO",
         "   AND RM.SEQUENCIAL_REMESSA(+) = IT.SEQUENCIAL_REMESSA",
         "   AND RT.SEQUENCIAL_RETORNO(+) = IT.SEQUENCIAL_RETORNO"});
    // Only items with a discount other than zero are listed; a null discount counts as zero. In
    // the inner select the IS NULL branch keeps account entries without a kind, which the test for
    // 'D' alone would drop. An order with no such entry shows a commission discount of 0.
    Q_Comissao.SQL().AddStrings(
        {"SELECT P.DESCRICAO PRODUTO, I.QUANTIDADE_DEVOLVIDA, I.DESCONTO, SUM(I.DESCONTO) OVER () DESCONTO_TOTAL,",
         "       M.DESCRICAO MOTIVO, NVL(C.VALOR, 0) DESC_COMISSAO, I.TIPO_DEVOLUCAO",
         "  FROM TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.PRODUTO P, TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA M,",
         "       (SELECT CC.SEQUENCIAL_PEDIDO, CC.VALOR, CC.ID_CONTA_CORRENTE_AGENTE",
         "          FROM TALVO_FIN.CONTA_CORRENTE_AGENTE CC, TALVO_FIN.ESPECIE_COMISSAO E",
         "         WHERE E.SEQUENCIAL_ESPECIE_COMISSAO(+) = CC.SEQUENCIAL_ESPECIE_COMISSAO",
         "           AND (E.OPERACAO = 'D' OR E.SEQUENCIAL_ESPECIE_COMISSAO IS NULL)) C",
         " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND NVL(I.DESCONTO, 0) <> 0",
         "   AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
         "   AND M.CODIGO_MOTIVO_DEVOLUCAO_VENDA(+) = I.CODIGO_MOTIVO_DEVOLUCAO",
         "   AND C.SEQUENCIAL_PEDIDO(+) = I.SEQUENCIAL_PEDIDO"});
    // SUM with OVER () repeats the totals on every row, so they can be shown whatever row is
    // current. A null TIPO_LIBERACAO counts as 'C'. With one credit of base 100 and value 5 and
    // one 'D' row of value 2, the totals are 100, 5 and 2.
    Q_ContaCorrente.SQL().AddStrings(
        {"SELECT CC.*, DECODE(CC.TIPO_LIBERACAO, 'D', 'D', 'C') TIPO,",
         "       NVL(SUM(DECODE(CC.TIPO_LIBERACAO, 'D', 0, CC.VALOR_BASE)) OVER (), 0) VALOR_PEDIDO,",
         "       NVL(SUM(DECODE(CC.TIPO_LIBERACAO, 'D', 0, CC.VALOR)) OVER (), 0) VALOR_COMISSAO,",
         "       NVL(SUM(DECODE(CC.TIPO_LIBERACAO, 'D', CC.VALOR, 0)) OVER (), 0) EXTORNO_COMISSAO",
         "  FROM TALVO_FIN.CONTA_CORRENTE_AGENTE CC",
         " WHERE CC.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"});
    Q_Comissao.AfterOpen = [](Dataset& d) {
        for (const auto& [campo, rotulo] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"PRODUTO", "Produto"}, {"QUANTIDADE_DEVOLVIDA", "Qtd Devolvida"}, {"DESCONTO", "Desconto"},
                 {"MOTIVO", "Motivo"}, {"DESC_COMISSAO", "Desc. Comissão"}})
            d.FieldByName(campo).SetDisplayLabel(rotulo);
        Formata(d, {"QUANTIDADE_DEVOLVIDA", "DESCONTO", "DESC_COMISSAO"});
        // Changes only the text shown; the field keeps its code, and an unknown code shows as
        // blank.
        d.FieldByName("TIPO_DEVOLUCAO").OnGetText = [](platform::db::Field& f, bool) {
            return U_AprovacaoTituloPagarDetalhe::TipoDevolucao(f.AsString());
        };
    };
    Q_ContaCorrente.AfterOpen = [](Dataset& d) {
        Formata(d, {"VALOR", "VALOR_BASE", "ALIQUOTA_COMISSAO", "VALOR_PEDIDO", "VALOR_COMISSAO", "EXTORNO_COMISSAO"});
    };

    b_detalhe->Caption = "&Título Receber";
    b_detalhe->Hint = "Título a receber da devolução";
    b_detalhe->OnClick = [this](Component*) { b_detalheClick(); };
    b_imprime->Caption = "&Pedido";
    b_imprime->Hint = "Pedido da devolução";
    b_imprime->OnClick = [this](Component*) { b_imprimeClick(); };
    TituloReceber1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu3, "TituloReceber1", "Título Receber", "Ctrl+T");
    TituloReceber1->OnClick = [this](Component*) { b_detalheClick(); };
    Pedido1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu3, "Pedido1", "Pedido", "Ctrl+P");

    // The first constructor argument makes the form the owner of each control, so nothing here is
    // deleted by hand. The label ends at 57 (44 + 13), three pixels above its box.
    const auto campo = [this](const char* Nome, const char* Campo, const char* Texto, int Esquerda, int Largura) {
        auto* l = new Label(this, std::string("Label_") + Nome, this);
        l->Caption = Texto;
        Posiciona(l, Esquerda, 44, Largura, 13);
        auto* e = new DBEdit(this, Nome, this);
        e->SetDataSource(&DS_Detalhes);
        e->SetDataField(Campo);
        e->ReadOnly = true;
        e->Color = clBtnFace;
        Posiciona(e, Esquerda, 60, Largura, 21);
        return e;
    };
    dbPedido = campo("dbPedido", "SEQUENCIAL_PEDIDO", "Pedido", 8, 90);
    dbNotaFiscal = campo("dbNotaFiscal", "NOTA_SAIDA", "Nota Fiscal", 104, 200);
    dbTitulo = campo("dbTitulo", "NUMERO_TITULO", "Título", 310, 120);
    dbAgente = campo("dbAgente", "REPRESENTANTE", "Agente", 436, 400);

    PageControl1 = new PageControl(this, "PageControl1", this);
    Posiciona(PageControl1, 8, 92, 828, 420);
    const auto pagina = [this](const char* Nome, const char* Texto) {
        auto* p = new TabSheet(this, Nome, PageControl1);
        p->Caption = Texto;
        return p;
    };
    TS_Instrucoes = pagina("TS_Instrucoes", "Instruções");
    TS_ItensDevolvidos = pagina("TS_ItensDevolvidos", "Itens Devolvidos");
    TS_ContaCorrente = pagina("TS_ContaCorrente", "Conta Corrente");
    const auto grade = [this](const char* Nome, TabSheet* Pagina, platform::db::DataSource* Fonte, int Altura) {
        auto* g = new DBGrid(this, Nome, Pagina);
        g->SetDataSource(Fonte);
        Posiciona(g, 4, 4, 812, Altura);
        return g;
    };
    DBGrid_Instrucao = grade("DBGrid_Instrucao", TS_Instrucoes, &DS_Instrucao, 380);
    DBGrid_Instrucao->Columns = {{"DATA", "Data", 110},
                                 {"USERNAME", "Usuário", 100},
                                 {"DESCRICAO", "Descrição", 200},
                                 {"COMPLEMENTO", "Complemento", 140},
                                 {"OBSERVACAO_MOSTRAR", "Observação", 250}};
    DBGrid_Comissao = grade("DBGrid_Comissao", TS_ItensDevolvidos, &DS_Comissao, 380);
    DBGrid_Comissao->Columns = {{"PRODUTO", "Produto", 260},
                                {"QUANTIDADE_DEVOLVIDA", "Qtde Devolvida", 100, TextAlign::Right},
                                {"DESCONTO", "Desconto", 90, TextAlign::Right},
                                {"MOTIVO", "Motivo", 220},
                                {"TIPO_DEVOLUCAO", "Tipo", 110}};
    // Shorter than the other grids: it ends at 344, which leaves room for the totals at 354.
    DBGrid_ContaCorrente = grade("DBGrid_ContaCorrente", TS_ContaCorrente, &DS_ContaCorrente, 340);
    DBGrid_ContaCorrente->Columns = {{"TIPO", "Tipo", 40},
                                     {"DATA_CRIACAO", "Data Criação", 90},
                                     {"USUARIO", "Usuário", 90},
                                     {"DATA", "Liberação", 90},
                                     {"DOCUMENTO", "Documento", 120},
                                     {"VALOR", "Comissão", 90, TextAlign::Right},
                                     {"VALOR_BASE", "Valor Base", 100, TextAlign::Right},
                                     {"ALIQUOTA_COMISSAO", "Alíquota", 80, TextAlign::Right}};
    // The value starts 112 to the right of its label: for 4 the label covers 4 to 114 and the
    // value 116 to 216, clear of the next pair at 240.
    const auto total = [this](const char* Nome, const char* Campo, const char* Texto, int Esquerda) {
        auto* l = new Label(this, std::string("Label_") + Nome, TS_ContaCorrente);
        l->Caption = Texto;
        Posiciona(l, Esquerda, 354, 110, 13);
        auto* t = new DBText(this, Nome, TS_ContaCorrente);
        t->SetDataSource(&DS_ContaCorrente);
        t->SetDataField(Campo);
        Posiciona(t, Esquerda + 112, 354, 100, 13);
        return t;
    };
    DBText_ValorPedido = total("DBText_ValorPedido", "VALOR_PEDIDO", "Total Valor Base", 4);
    DBText_ValorComissao = total("DBText_ValorComissao", "VALOR_COMISSAO", "Comissão", 240);
    DBText_ExtornoComissao = total("DBText_ExtornoComissao", "EXTORNO_COMISSAO", "Extorno Comissão", 476);
    // Must follow the column assignments, which replace the whole list, and must go by reference,
    // or only copies would be locked.
    for (DBGrid* g : {DBGrid_Instrucao, DBGrid_Comissao, DBGrid_ContaCorrente})
        for (auto& c : g->Columns) c.ReadOnly = true;
    ArrumaBarraFerramentas(*ToolBar1);
}

// The components go while this class's part of the object still exists, since their handlers
// capture this form.
TF_AprovacaoTituloPagarDetalhe::~TF_AprovacaoTituloPagarDetalhe() { DestroyComponents(); }

void TF_AprovacaoTituloPagarDetalhe::Abre(Query& Q, const char* Parametro, const Variant& Valor)
{
    // The controls hear of the rows once their display formats are set.
    Q.DisableControls();
    // Closed first so that Open runs the statement again with the new key instead of keeping the
    // rows of an earlier showing.
    Q.Close();
    Q.ParamByName(Parametro).SetValue(Valor);
    Q.Open();
    Q.EnableControls();
}

void TF_AprovacaoTituloPagarDetalhe::FormShow(Component* Sender)
{
    TF_Consult_Form::FormShow(Sender);
    if (titulo_historico) {
        const ContextoHistoricoPedido* h = ContextoHistoricoPedidoAtual();
        // Without a history context the null reaches ValorAtual, which throws before any of the
        // four queries is opened.
        const Variant titulo = ValorAtual(h ? h->titulo_receber : nullptr, "SEQUENCIAL_TITULO_RECEBER");
        Abre(Q_Detalhes, "SEQUENCIAL_TITULO_RECEBER", titulo);
        Abre(Q_Instrucao, "SEQUENCIAL_TITULO_RECEBER", titulo);
        // In history mode the order is the one handed over by the caller, not the one related to
        // the title in Q_Detalhes.
        Abre(Q_Comissao, "SEQUENCIAL_PEDIDO", Variant(pedido_historico));
        Abre(Q_ContaCorrente, "SEQUENCIAL_PEDIDO", Variant(pedido_historico));
    } else {
        // Has to open first: in this mode the other three queries take their keys from its current
        // row.
        Abre(Q_Detalhes, "SEQUENCIAL_TITULO_RECEBER",
             ValorAtual(aprovacao_ ? aprovacao_->titulo_atual : nullptr, "SEQUENCIAL_TITULO_RECEBER"));
        Abre(Q_Instrucao, "SEQUENCIAL_TITULO_RECEBER", Q_Detalhes.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsVariant());
        // For a title without an order this is null; a comparison with null matches nothing in
        // SQL, so both tabs come up empty.
        const Variant pedido = Q_Detalhes.FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
        Abre(Q_Comissao, "SEQUENCIAL_PEDIDO", pedido);
        Abre(Q_ContaCorrente, "SEQUENCIAL_PEDIDO", pedido);
    }
    PageControl1->SetActivePage(TS_Instrucoes);
    b_imprime->Enabled = !titulo_historico;
}

void TF_AprovacaoTituloPagarDetalhe::AbreTituloHistorico()
{
    // Uses a list of its own, freed at the end of the scope, and leaves the global list alone. The
    // history context carries no company, so the current one is used.
    const Owned<TF_Titulo_Receber_Novo> lista(Create<TF_Titulo_Receber_Novo>(this));
    const ContextoHistoricoPedido* h = ContextoHistoricoPedidoAtual();
    MostraTituloSomenteLeitura(*lista, U_TALVO::EmpresaAtual(),
                               ValorAtual(h ? h->titulo_receber : nullptr, "SEQUENCIAL_TITULO_RECEBER"));
}

// Serves both the button and the menu item. Outside history mode and without an approval context
// it does nothing.
void TF_AprovacaoTituloPagarDetalhe::b_detalheClick()
{
    if (titulo_historico)
        AbreTituloHistorico();
    else if (aprovacao_)
        U_AprovacaoTituloPagarDetalhe::AbreTituloReceberDevolucao(*aprovacao_);
}

void TF_AprovacaoTituloPagarDetalhe::b_imprimeClick()
{
    // A title with no related order has nothing to open, so the click is ignored.
    if (Q_Detalhes.FieldByName("SEQUENCIAL_PEDIDO").IsNull())
        return;
    U_AprovacaoTituloPagarDetalhe::AbrePedidoDevolucao(this, Q_Detalhes.FieldByName("SEQUENCIAL_PEDIDO").AsFloat(), false);
}
