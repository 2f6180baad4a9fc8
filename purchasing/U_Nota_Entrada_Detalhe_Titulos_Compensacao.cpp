/*
 * Shows a client's open receivables with a tick column and links the ticked ones to a purchase
 * note. Ticks are set in the cached result of Q_Titulo_Compensacao; on OK their keys are
 * collected, staged through U_TALVO under a fixed key and inserted by a single statement. The
 * list's parameters must be bound, the query opened and vSequencialNotaEntrada set before the user
 * acts, as no method here does so. InseriuCompensacao then tells the opener how the window was
 * left.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Titulos_Compensacao.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::text::Variant;

TF_Nota_Entrada_Detalhe_Titulos_Compensacao::TF_Nota_Entrada_Detalhe_Titulos_Compensacao(Component* AOwner)
    : TF_Single_Form(AOwner, "F_Nota_Entrada_Detalhe_Titulos_Compensacao")
{
    Caption = "Adicionar Títulos a Receber";
    Width = 860;
    Height = 420;
    btnAdiciona = CriaBotaoBarra(*this, ToolBar1, "btnAdiciona", "&OK", "Adiciona à Compensação");
    btnAdiciona->OnClick = [this](Component* s) { btnAdicionaClick(s); };
    btnAdiciona->Tag = 1;
    B_Sair->Caption = "&Cancela";
    B_Sair->Tag = 2;
    ArrumaBarraFerramentas(*ToolBar1);
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->Top = 40;
    DBGrid1->Width = 840;
    DBGrid1->Height = 300;
    DBGrid1->SetDataSource(&DS_Titulo_Compensacao);
    DBGrid1->Columns = {{"SELECIONADO", "", 24},
                        {"CODIGO_EMPRESA", "Empresa", 50, TextAlign::Left, true, true},
                        {"CODIGO_EMPRESA_LOCAL", "Empresa Local", 60, TextAlign::Left, true, true},
                        {"CODIGO_ESPECIE", "Espécie", 50, TextAlign::Left, true, true},
                        {"SEQUENCIAL_TITULO_RECEBER", "Chave", 70, TextAlign::Left, true, true},
                        {"NUMERO_TITULO", "Título", 90, TextAlign::Left, true, true},
                        {"DATA_EMISSAO", "Emissão", 80, TextAlign::Left, true, true},
                        {"DATA_VENCIMENTO", "Vencimento", 80, TextAlign::Left, true, true},
                        {"FAVORECIDO", "Favorecido", 220, TextAlign::Left, true, true},
                        {"CIFRA", "Moeda", 50, TextAlign::Left, true, true},
                        {"VALOR_ABERTO", "Valor", 90, TextAlign::Right, true, true}};
    DBGrid1->Footer = {{"VALOR_ABERTO", SummaryKind::Sum, ",0.00", ""}};
    // Each row pairs a button member with its caption and the value it hands to Marca. The pointer
    // to member lets one loop create the button and store it in the right field.
    const struct {
        Button* TF_Nota_Entrada_Detalhe_Titulos_Compensacao::* botao;
        const char* nome;
        const char* legenda;
        int valor;
        int esquerda;
    } botoes[] = {{&TF_Nota_Entrada_Detalhe_Titulos_Compensacao::b_DesmarcarTodos, "b_DesmarcarTodos", "Desmarcar Todos", 0, 8},
                  {&TF_Nota_Entrada_Detalhe_Titulos_Compensacao::b_MarcarTodos, "b_MarcarTodos", "Selecionar Todos", 1, 130},
                  {&TF_Nota_Entrada_Detalhe_Titulos_Compensacao::b_InverterSelecao, "b_InverterSelecao", "Inverter Seleção", -1, 252}};
    for (const auto& b : botoes) {
        auto* botao = new Button(this, b.nome, this);
        botao->Caption = b.legenda;
        botao->Left = b.esquerda;
        botao->Top = 350;
        botao->Width = 115;
        botao->Height = 25;
        // Copied into the handler, because the table is local to the constructor and gone by the
        // time of a click.
        const int valor = b.valor;
        botao->OnClick = [this, valor](Component*) { Marca(valor); };
        this->*b.botao = botao;
    }
    // A receivable is listed while DATA_BAIXA is null, some value is still open and it is not yet
    // in this note's compensation. MOEDA and CODIGO_EMPRESA are optional: null or 0 turns that
    // filter off. CODIGO_CLIENTE is not, so a null client gives an empty list.
    Q_Titulo_Compensacao.SQL().AddStrings(
        {"SELECT 0 SELECIONADO, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL, E.CODIGO_ESPECIE, T.SEQUENCIAL_TITULO_RECEBER,",
         "       T.NUMERO_TITULO, T.DATA_EMISSAO, T.DATA_VENCIMENTO,",
         "       SUBSTR(NVL(C.RAZAO_SOCIAL, EP.DESCRICAO), 1, 40) FAVORECIDO, I.CIFRA,",
         "       TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO",
         "  FROM TALVO_FIN.TITULO_RECEBER T",
         " INNER JOIN TALVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
         " INNER JOIN TALVO_GER.EMPENHO EP ON EP.CODIGO_EMPENHO = T.CODIGO_EMPENHO",
         " INNER JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE",
         "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE",
         " WHERE T.DATA_BAIXA IS NULL AND T.CODIGO_CLIENTE = :CODIGO_CLIENTE",
         "   AND (NVL(:MOEDA, 0) = 0 OR T.CODIGO_INDICE = :MOEDA)",
         "   AND (NVL(:CODIGO_EMPRESA, 0) = 0 OR T.CODIGO_EMPRESA = :CODIGO_EMPRESA)",
         "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA_COMPENSACAO NC",
         "                    WHERE NC.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         "                      AND NC.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)",
         "   AND TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) > 0",
         " ORDER BY T.DATA_VENCIMENTO"});
    // The ticks live in the list only; nothing of it is written back.
    Q_Titulo_Compensacao.SetCachedUpdates(true);
    Q_Titulo_Compensacao.AfterOpen = [](Dataset& d) { d.FieldByName("VALOR_ABERTO").DisplayFormat = "###,###,##0.00"; };
    // Takes the keys from CLAUSULA_IN under CHAVE instead of as parameters, so one statement
    // serves any number of ticks. They sit in an IN subquery, so a key staged twice still gives
    // one row.
    Q_InsereCompensacao.SQL().AddStrings(
        {"INSERT INTO TALVO_MAT.NOTA_ENTRADA_COMPENSACAO",
         "  (ID_NOTA_ENTRADA_COMPENSACAO, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_TITULO_PAGAR)",
         "SELECT NULL, :SEQUENCIAL_NOTA_ENTRADA, T.SEQUENCIAL_TITULO_RECEBER, NULL",
         "  FROM TALVO_FIN.TITULO_RECEBER T",
         " WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT CI.NUMERO FROM TALVO.CLAUSULA_IN CI WHERE CI.CHAVE = :CHAVE)",
         " ORDER BY T.DATA_VENCIMENTO"});
}

// The components go while this class's members and handlers still exist; by the time the base
// destructor runs they are gone.
TF_Nota_Entrada_Detalhe_Titulos_Compensacao::~TF_Nota_Entrada_Detalhe_Titulos_Compensacao() { DestroyComponents(); }

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::FormShow(Component* Sender)
{
    TF_Single_Form::FormShow(Sender);
    U_TALVO::ReorganizaBotoes(*ToolBar1);
    // Cleared at each show, so the result of an earlier use of the same window is not taken for a
    // new one.
    InseriuCompensacao = false;
}

// Walks the whole result but posts only rows whose tick changes. Ticks 1, 0, 1 become 0, 1, 0 with
// -1; with 1 only the middle row is edited. Q must be open, and its Post has to stay in the cache
// where the tick is a constant of the SELECT with no table column behind it.
void U_Nota_Entrada_Detalhe_Titulos_Compensacao::MarcaLinhas(platform::db::Query& Q, const std::string& Campo,
                                                             int Valor)
{
    const auto posicao = Q.GetBookmark();
    for (Q.First(); !Q.Eof(); Q.Next()) {
        const int atual = Q.FieldByName(Campo).AsInteger();
        // When flipping, a value other than 1 counts as unticked and becomes 1.
        const int novo = Valor < 0 ? (atual == 1 ? 0 : 1) : Valor;
        if (novo == atual)
            continue;
        Q.Edit();
        Q.FieldByName(Campo).SetAsInteger(novo);
        Q.Post();
    }
    // The loop ends past the last row, so the cursor is put back, provided the bookmark still
    // names a row.
    if (Q.BookmarkValid(posicao))
        Q.GotoBookmark(posicao);
}

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::Marca(int Valor)
{
    U_Nota_Entrada_Detalhe_Titulos_Compensacao::MarcaLinhas(Q_Titulo_Compensacao, "SELECIONADO", Valor);
}

// Gives the keys in the order of the result and restores the user's row. An empty vector means no
// tick, which btnAdicionaClick answers with a warning.
std::vector<double> TF_Nota_Entrada_Detalhe_Titulos_Compensacao::Selecionados()
{
    auto& q = Q_Titulo_Compensacao;
    const auto posicao = q.GetBookmark();
    std::vector<double> chaves;
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName("SELECIONADO").AsInteger() == 1)
            chaves.push_back(q.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat());
    if (q.BookmarkValid(posicao))
        q.GotoBookmark(posicao);
    return chaves;
}

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::btnAdicionaClick(Component*)
{
    const auto chaves = Selecionados();
    if (chaves.empty()) {
        MessageDlg(U_Nota_Entrada_Detalhe_Titulos_Compensacao::kSemSelecao, MsgDlgType::Warning, mbOK);
        return;
    }
    const int chave = U_Nota_Entrada_Detalhe_Novo::kChaveCompensacao;
    // Emptied first: the insert takes whatever is stored under this key, so keys left from an
    // earlier run would be linked to this note too.
    U_TALVO::LimpaClausulaIn(chave);
    for (const double titulo : chaves)
        U_TALVO::InsereClausulaIn(chave, Variant(titulo));
    InseriuCompensacao = true;
    Q_InsereCompensacao.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(vSequencialNotaEntrada);
    Q_InsereCompensacao.ParamByName("CHAVE").SetAsInteger(chave);
    Q_InsereCompensacao.ExecSQL();
    // Comes last, so an exception from the insert leaves the window open.
    Close();
}

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::B_SairClick(Component* Sender)
{
    // btnAdicionaClick raises the flag before it runs the insert, so cancelling after a failed
    // insert has to take it back.
    InseriuCompensacao = false;
    TF_Single_Form::B_SairClick(Sender);
}
