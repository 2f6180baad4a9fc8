/*
 * Ties the invoice to occurrence reports (B.O.) and to an origin invoice. Linking a report checks
 * that it has items and that no other live invoice holds it, brings its value into the totals,
 * then writes the invoice's key on the report; unlinking reverses the value and the key. After
 * either, the report list, the totals and the items are refreshed and the financial rule is
 * decided again. The category, the entry date and the editing state control which groups show and
 * whether their buttons work. The form's own date events, at the end, use the same object.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Boletim.h"

#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "platform/text/Money.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include <cmath>
#include <exception>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Novo {

namespace {

// Owner and parent are separate: the header form is passed as owner, while Pai is the container
// the coordinates count from. That is why the controls inside gbNFOrigem start again at 8.
template <typename T>
T* Coloca(Form& Dono, const char* Nome, Control* Pai, int Esquerda, int Topo, int Largura, int Altura = 21)
{
    auto* c = new T(&Dono, Nome, Pai);
    c->Left = Esquerda;
    c->Top = Topo;
    c->Width = Largura;
    c->Height = Altura;
    return c;
}

// Sized for the report group: 60 wide, so lefts of 8 and 72 leave 4 pixels between the two
// buttons.
SpeedButton* Botao(Form& Dono, const char* Nome, Control* Pai, const char* Caption, const char* Hint, int Esquerda)
{
    auto* b = Coloca<SpeedButton>(Dono, Nome, Pai, Esquerda, 16, 60, 22);
    b->Caption = Caption;
    b->Hint = Hint;
    return b;
}

}

std::string MensagemBoletimCadastrado(const std::string& Nota)
{
    return "Este B.O. já está cadastrado para a Nota Fiscal de Nº " + Nota +
           ". Verifique esta Nota Fiscal ou selecione um novo B.O. !";
}

ComplementoBoletim::ComplementoBoletim(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista,
                                       Control* Pai)
    : Component(&Cabecalho, "ComplementoBoletim"), Cabecalho_(Cabecalho), Lista_(Lista)
{
    gbNFOrigem = Coloca<GroupBox>(Cabecalho, "gbNFOrigem", Pai, 740, 372, 250, 60);
    gbNFOrigem->Caption = "NF Origem";
    LblNFOrigem = Coloca<Label>(Cabecalho, "LblNFOrigem", gbNFOrigem, 8, 16, 90, 14);
    LblNFOrigem->Caption = "NF Origem";
    LblSerieComplemento = Coloca<Label>(Cabecalho, "LblSerieComplemento", gbNFOrigem, 130, 16, 100, 14);
    LblSerieComplemento->Caption = "Série NF Origem";
    dbNFOrigem = Coloca<DBEdit>(Cabecalho, "dbNFOrigem", gbNFOrigem, 8, 32, 90);
    dbNFOrigem->SetDataSource(&Lista.DS_Nota_Entrada);
    dbNFOrigem->SetDataField("NOTA_COMPLEMENTO");
    b_NF_Origem = Coloca<SpeedButton>(Cabecalho, "b_NF_Origem", gbNFOrigem, 100, 32, 21);
    b_NF_Origem->Caption = "...";
    b_NF_Origem->Hint = "Pesquisa Nota de Origem (F3)";
    dbSerieOrigem = Coloca<DBEdit>(Cabecalho, "dbSerieOrigem", gbNFOrigem, 130, 32, 60);
    dbSerieOrigem->SetDataSource(&Lista.DS_Nota_Entrada);
    dbSerieOrigem->SetDataField("SERIE_COMPLEMENTO");
    GroupBox6 = Coloca<GroupBox>(Cabecalho, "GroupBox6", Pai, 730, 100, 260, 120);
    GroupBox6->Caption = "Boletim Ocorrência";
    SpeedButton8 = Botao(Cabecalho, "SpeedButton8", GroupBox6, "Adiciona", "Adiciona registro", 8);
    SpeedButton9 = Botao(Cabecalho, "SpeedButton9", GroupBox6, "Exclui", "Exclui registro", 72);
    grdBoletim = Coloca<DBGrid>(Cabecalho, "grdBoletim", GroupBox6, 8, 42, 244, 72);
    grdBoletim->SetDataSource(&DS_BO);
    grdBoletim->Columns = {{"ID_BOLETIM_OCORRENCIA_DEV", "B.O.", 60}, {"DATA", "Data", 80},
                           {"SEQUENCIAL_PEDIDO", "Pedido", 70}, {"NOTA_SAIDA", "N.F.", 80},
                           {"TIPO_DEVOLUCAO", "Tipo Devolução", 100}};
    GRB_RegraFinanceira = Coloca<GroupBox>(Cabecalho, "GRB_RegraFinanceira", Pai, 730, 272, 260, 44);
    GRB_RegraFinanceira->Caption = "Regra Financeira";
    cxDB_RegraFinanceira = Coloca<DBRadioGroup>(Cabecalho, "cxDB_RegraFinanceira", GRB_RegraFinanceira, 8, 16, 244, 22);
    cxDB_RegraFinanceira->Columns = 2;
    cxDB_RegraFinanceira->Items = {"Reembolso", "Compensação"};
    // Values match Items by position: Reembolso is stored as "R" and Compensação as "C".
    // AplicaRegraFinanceira writes "R" directly, so the codes must stay in step.
    cxDB_RegraFinanceira->Values = {"R", "C"};
    cxDB_RegraFinanceira->SetDataSource(&Lista.DS_Nota_Entrada);
    cxDB_RegraFinanceira->SetDataField("REGRA_FINANCEIRA_DEVOLUCAO");
    b_NF_Origem->OnClick = [this](Component* s) { b_NF_OrigemClick(s); };
    dbNFOrigem->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { dbNFOrigemKeyDown(s, Key, Shift); };
    dbNFOrigem->OnExit = [this](Component* s) { dbNFOrigemExit(s); };
    SpeedButton8->OnClick = [this](Component* s) { SpeedButton8Click(s); };
    SpeedButton9->OnClick = [this](Component* s) { SpeedButton9Click(s); };
    // A report reaches its outgoing invoice through its order, or directly when the return kind is 'C' or 'N'.
    Q_BO.SQL().AddStrings(
        {"SELECT B.ID_BOLETIM_OCORRENCIA_DEV, B.DATA, B.SEQUENCIAL_PEDIDO, NS.NOTA_SAIDA,",
         "       DECODE(B.OPERACAO, 'I', 'Integral', 'P', 'Parcial') TIPO_DEVOLUCAO",
         "  FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV B",
         "  LEFT JOIN TALVO_MAT.NOTA_SAIDA NS",
         "         ON (B.OPCAO_DEVOLUCAO IN ('C', 'N') AND NS.SEQUENCIAL_NOTA_SAIDA = B.SEQUENCIAL_NOTA_SAIDA)",
         "         OR (NVL(B.OPCAO_DEVOLUCAO, 'X') NOT IN ('C', 'N') AND NS.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO)",
         " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         "   AND NVL(B.OPERACAO, 'I') <> 'R'",
         " ORDER BY B.ID_BOLETIM_OCORRENCIA_DEV"});
}

// The owned components go first, while the members their handlers use still exist.
ComplementoBoletim::~ComplementoBoletim() { DestroyComponents(); }

Dataset& ComplementoBoletim::Nota() const { return Lista_.Q_Nota_Entrada; }

// A return the company does not print itself marks its reports invoiced.

void ComplementoBoletim::Mostra()
{
    gbNFOrigem->Visible = Nota().FieldByName("CATEGORIA_NOTA_COMPLEMENTO").AsInteger() == 1;
    // Runs before the rest because it decides the visibility of both groups and the state of the
    // two report buttons.
    ExibeGrupoBoletim();
    AbreBO();
    // Showing the invoice just locks or frees the choice. It does not write the rule as
    // AplicaRegraFinanceira does, so merely looking at an invoice does not put it into edit.
    cxDB_RegraFinanceira->Enabled =
        !PossuiBoletimPedidoCartao(Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
}

void ComplementoBoletim::ExibeGrupoBoletim()
{
    // A livestock-order category hides the bulletin even when it asks for one.
    const auto flags = U_TALVO::RetornaRegistro(
        "TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
        "NVL(SOLICITAR_BOLETIM_OCORRENCIA, 0) BOLETIM, NVL(EXIGE_ORDEM_COMPRA_ANIMAIS, 0) ANIMAIS",
        "SEQUENCIAL_CATEGORIA_ENTRADA", "", Nota().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    // A category that is not found hides the group, as does BOLETIM = 1 together with ANIMAIS = 1.
    GroupBox6->Visible =
        flags && flags->ParamByName("BOLETIM").AsInteger() == 1 && flags->ParamByName("ANIMAIS").AsInteger() != 1;
    // Reads the visibility just set above, so the order of the two lines matters: a hidden report
    // group hides the financial rule too.
    GRB_RegraFinanceira->Visible = GroupBox6->Visible && UtilizaNovaDevolucaoFinanceira();
    const auto estado = Nota().State();
    const bool edita = estado == DatasetState::Edit || estado == DatasetState::Insert;
    // The buttons need a header in edit or insert as well as the form's flag. AplicaGruposOrdem
    // settles that flag before it calls this method; calling it earlier would use the previous
    // category's flag.
    SpeedButton8->Enabled = edita && Cabecalho_.solicita_boletim_ocorrencia == 1;
    SpeedButton9->Enabled = SpeedButton8->Enabled;
}

// Called when a date field is entered. The date is locked, with Mensagem shown, once the invoice
// has at least one report and IMPRIME_NOTA is 1.
void ComplementoBoletim::GuardaData(DBEdit* Campo, const char* Mensagem)
{
    // When reports are not asked for, ReadOnly keeps whatever other code gave it.
    if (Cabecalho_.FsolicitarBoletimOcorrencia != 1)
        return;
    // The list may not have been opened yet, and a closed one cannot tell whether there are
    // reports.
    if (!Q_BO.Active())
        AbreBO();
    const bool bloqueia = !Q_BO.IsEmpty() && Nota().FieldByName("IMPRIME_NOTA").AsInteger() == 1;
    if (bloqueia)
        MessageDlg(Mensagem, MsgDlgType::Warning, mbOK);
    // Set in both directions, so after the last report is unlinked the field is freed the next
    // time it is entered.
    Campo->ReadOnly = bloqueia;
}

bool ComplementoBoletim::UtilizaNovaDevolucaoFinanceira() const
{
    const Variant inicio = U_TALVO::LeConfiguracao("INICIO_NOVA_DEV_FINANCEIRA");
    const Variant entrada = Nota().FieldByName("DATA_ENTRADA").AsVariant();
    // A missing start date or entry date means the new rule does not apply. The start day itself
    // counts: an entry dated exactly on it qualifies, one a day earlier does not.
    return !inicio.IsNull() && !entrada.IsNull() && entrada.AsDateTime() >= inicio.AsDateTime();
}

bool ComplementoBoletim::PossuiBoletimPedidoCartao(const Variant& sequencial_nota_entrada) const
{
    // The inner joins drop reports without an order and orders without a charge kind, so those do
    // not lock the rule. One report whose order has a kind of type 'CT' is enough.
    const Variant cartao = U_TALVO::PrimeiroValor(
        {"SELECT COUNT(*) FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV B",
         "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO",
         "  JOIN TALVO_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA",
         " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND E.TIPO = 'CT'"},
        {{"SEQUENCIAL_NOTA_ENTRADA", sequencial_nota_entrada}});
    return !cartao.IsNull() && cartao.AsFloat() > 0;
}

void ComplementoBoletim::AplicaRegraFinanceira()
{
    // A hidden group means the rule does not apply to this invoice, so nothing is written.
    if (!GRB_RegraFinanceira->Visible)
        return;
    // Freed before the check, so that unlinking the last report of a 'CT' order opens the choice
    // again. The stored value then stays until the user changes it.
    cxDB_RegraFinanceira->Enabled = true;
    if (!PossuiBoletimPedidoCartao(Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()))
        return;
    // A field can be written only in edit or insert, so a header in Browse is put into edit first.
    if (Nota().State() == DatasetState::Browse)
        Nota().Edit();
    // One 'CT' order settles the rule as a refund, and the choice is locked so that the user
    // cannot switch it back.
    Nota().FieldByName("REGRA_FINANCEIRA_DEVOLUCAO").SetAsString("R");
    cxDB_RegraFinanceira->Enabled = false;
}

// Rereads the reports of the current invoice; those with OPERACAO 'R' are left out and a null
// OPERACAO counts as 'I'. PreencherDados and the click handlers test this list for emptiness, so
// when it is reopened matters to them.
void ComplementoBoletim::AbreBO()
{
    Q_BO.Close();
    Q_BO.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    Q_BO.Open();
}

void ComplementoBoletim::dbNFOrigemKeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F3)
        b_NF_OrigemClick(b_NF_Origem);
}

void ComplementoBoletim::dbNFOrigemExit(Component*) {}

void ComplementoBoletim::b_NF_OrigemClick(Component*)
{
    if (Cabecalho_.Showing() && dbNFOrigem->CanFocus())
        dbNFOrigem->SetFocus();
    // The field DBEdit1 is bound to tells whether the invoice is with a supplier or a client. The
    // search columns, the filter and the field filled afterwards all follow from it.
    const bool fornecedor = Cabecalho_.DBEdit1->DataLink.FieldName() == "CODIGO_FORNECEDOR";
    const Variant parceiro = Nota().FieldByName(fornecedor ? "CODIGO_FORNECEDOR" : "CODIGO_CLIENTE").AsVariant();
    // The company and the partner are codes, written as digits only.
    const auto numero = [](const Variant& Codigo) { return platform::text::FormatFloat("0", Codigo.AsFloat()); };
    std::string sql =
        std::string("SELECT N.NOTA_ENTRADA \"N° NF\", N.SERIE \"Série\",") +
        (fornecedor ? " NVL(F.CODIGO_FORNECEDOR, CL.CODIGO_CLIENTE) \"Fornecedor\","
                      " NVL(F.RAZAO_SOCIAL, CL.RAZAO_SOCIAL) \"Razão Social\", F.CGC \"CGC\","
                    : " NVL(CL.CODIGO_CLIENTE, F.CODIGO_FORNECEDOR) \"Cliente\","
                      " NVL(CL.RAZAO_SOCIAL, F.RAZAO_SOCIAL) \"Razão Social\",") +
        " N.SEQUENCIAL_NOTA_ENTRADA \"Chave NF\""
        "  FROM TALVO_MAT.NOTA_ENTRADA N"
        " INNER JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA"
        "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR"
        "  LEFT JOIN TALVO_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = N.CODIGO_CLIENTE"
        " WHERE N.CODIGO_EMPRESA = " + numero(Nota().FieldByName("CODIGO_EMPRESA").AsVariant());
    // Without a partner the search covers all the company's invoices. With one, NVL lets an
    // invoice that has just the other kind of code match by that code.
    if (!parceiro.IsNull())
        sql += (fornecedor ? " AND NVL(F.CODIGO_FORNECEDOR, CL.CODIGO_CLIENTE) = "
                           : " AND NVL(CL.CODIGO_CLIENTE, F.CODIGO_FORNECEDOR) = ") + numero(parceiro);
    // The second argument is the column holding the invoice key. The supplier query has an extra
    // CGC column, which makes the key the sixth; in the client query it is the fifth. Adding a
    // column before it means changing this number.
    const Variant chave = F_PesquisaGlobal5->Open(sql, fornecedor ? 6 : 5, 1, 1, pgWordSearch, "");
    if (chave.IsNull())
        return;
    // The search returns the key alone, so the number, series and partner are read again.
    // FORNECEDOR falls back to the client code when the origin invoice has no supplier.
    Query origem(nullptr, "Q_NotaOrigem", "Data_Base");
    origem.SQL().AddStrings({"SELECT N.NOTA_ENTRADA, N.SERIE, N.CODIGO_CLIENTE, NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) FORNECEDOR",
                             "  FROM TALVO_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA = :CHAVE"});
    origem.ParamByName("CHAVE").SetValue(chave);
    origem.Open();
    if (Nota().State() == DatasetState::Browse)
        Nota().Edit();
    Nota().FieldByName("NOTA_COMPLEMENTO").SetValue(origem.FieldByName("NOTA_ENTRADA").AsVariant());
    Nota().FieldByName("SERIE_COMPLEMENTO").SetValue(origem.FieldByName("SERIE").AsVariant());
    Nota().FieldByName(fornecedor ? "CODIGO_FORNECEDOR" : "CODIGO_CLIENTE")
        .SetValue(origem.FieldByName(fornecedor ? "FORNECEDOR" : "CODIGO_CLIENTE").AsVariant());
    // The code was set by the program, so the user never leaves the field; its exit is called by
    // hand to run what depends on the partner.
    Cabecalho_.DBEdit1Exit(Cabecalho_.DBEdit1);
}

// True when the report may be linked. Invoices in situation 'C' or 'R' do not hold a report, and
// neither does this invoice itself. The message is shown here, so the caller only has to stop.
bool ComplementoBoletim::PesquisaBO(const Variant& BO)
{
    const Variant nota = U_TALVO::PrimeiroValor(
        {"SELECT N.NOTA_ENTRADA FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV B",
         " INNER JOIN TALVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = B.SEQUENCIAL_NOTA_ENTRADA",
         " WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :BO AND N.SITUACAO NOT IN ('C', 'R')",
         "   AND N.SEQUENCIAL_NOTA_ENTRADA <> :NOTA"},
        {{"BO", BO}, {"NOTA", Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()}});
    if (nota.IsNull())
        return true;
    MessageDlg(MensagemBoletimCadastrado(nota.AsString()), MsgDlgType::Warning, mbOK);
    return false;
}

// The report's value: per product, unit price and unit, the weight of a kilo item or the quantity of any other.
void ComplementoBoletim::PreencherDados(bool Adiciona, const Variant& BO)
{
    // Each group is rounded to cents before the groups are added, and a missing unit counts as
    // kilos. For example 2.5 kg at 3.333 gives 8.3325, kept as 8.33, and 3 units at 10.00 give
    // 30.00, so the report is worth 38.33.
    Query valor(nullptr, "Q_ValorBO", "Data_Base");
    valor.SQL().AddStrings(
        {"SELECT X.CODIGO_CLIENTE, SUM(X.VALOR) VALOR FROM (",
         "  SELECT B.CODIGO_CLIENTE, B.SEQUENCIAL_PEDIDO, B.SEQUENCIAL_NOTA_SAIDA,",
         "         ROUND(SUM(DECODE(NVL(I.CODIGO_UNIDADE_MEDIDA, 'KG'), 'KG', I.PESO, I.QUANTIDADE) * I.VALOR_UNITARIO), 2) VALOR",
         "    FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV B",
         "   INNER JOIN TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I ON I.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV",
         "   WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :BO",
         "   GROUP BY B.CODIGO_CLIENTE, B.SEQUENCIAL_PEDIDO, B.SEQUENCIAL_NOTA_SAIDA, I.SEQUENCIAL_PRODUTO,",
         "            I.VALOR_UNITARIO, I.CODIGO_UNIDADE_MEDIDA) X",
         " GROUP BY X.SEQUENCIAL_NOTA_SAIDA, X.SEQUENCIAL_PEDIDO, X.CODIGO_CLIENTE"});
    valor.ParamByName("BO").SetValue(BO);
    valor.Open();
    const double v = valor.FieldByName("VALOR").AsFloat();
    Dataset& Q = Nota();
    if (Q.State() == DatasetState::Browse)
        Q.Edit();
    // Amounts of cents: the sum is kept to two places.
    const auto soma = [&](double Parcela) {
        // Adding whole cents avoids binary fractions: 100.10 plus 38.33 is 10010 + 3833 = 13843,
        // stored as 138.43.
        Q.FieldByName("TOTAL_PRODUTOS")
            .SetAsFloat(platform::text::FromCents(platform::text::ToCents(Q.FieldByName("TOTAL_PRODUTOS").AsFloat()) +
                                                  platform::text::ToCents(Parcela)));
    };
    // Unlinking subtracts the value and a further report adds it. The first report replaces the
    // products total instead and brings its client along. Q_BO must still hold the list from
    // before the link, or the first report would be taken for a further one.
    if (!Adiciona) {
        soma(-v);
    } else if (!Q_BO.IsEmpty()) {
        soma(v);
    } else {
        Q.FieldByName("CODIGO_CLIENTE").SetValue(valor.FieldByName("CODIGO_CLIENTE").AsVariant());
        // Runs the partner field's exit for the client just filled in.
        Cabecalho_.DBEdit1Exit(Cabecalho_.DBEdit1);
        // An issue date already typed is kept; an empty one gets the server's date without the
        // time.
        if (Q.FieldByName("DATA_EMISSAO").IsNull())
            Q.FieldByName("DATA_EMISSAO").SetAsDateTime(platform::text::DateOf(U_TALVO::DataHoraServidor()));
        Q.FieldByName("TOTAL_PRODUTOS").SetAsFloat(v);
    }
    // The total starts equal to the products; Recalcula then calls Valor_Total once the link is
    // done.
    Q.FieldByName("VALOR_TOTAL").SetValue(Q.FieldByName("TOTAL_PRODUTOS").AsVariant());
}

// Linking writes the invoice's key on the report and unlinking writes null. NOTA_ENTRADA changes
// just when v_atualiza_boletim is set, to 1 or 0, and the search in SpeedButton8Click offers
// reports where it is 0 or null. No transaction is opened here; the caller holds one and commits
// it.
void ComplementoBoletim::VinculaBoletim(const Variant& BO, bool Vincula)
{
    Executa({"UPDATE TALVO_VEN.BOLETIM_OCORRENCIA_DEV",
             "   SET SEQUENCIAL_NOTA_ENTRADA = :NOTA,",
             "       NOTA_ENTRADA = CASE WHEN :ATUALIZA = 1 THEN :INVOICED ELSE NOTA_ENTRADA END",
             " WHERE ID_BOLETIM_OCORRENCIA_DEV = :BO AND NVL(OPERACAO, 'I') <> 'R'"},
            {{"NOTA", Vincula ? Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant() : Variant::Null()},
             {"ATUALIZA", Variant(Cabecalho_.v_atualiza_boletim ? 1 : 0)},
             {"INVOICED", Variant(Vincula ? 1 : 0)},
             {"BO", BO}});
}

void ComplementoBoletim::Recalcula(bool Vinculou)
{
    Cabecalho_.Valor_Total();
    // Weight and invoice value are worked out again after a link; an unlink recalculates the total
    // alone.
    if (Vinculou) {
        Cabecalho_.PesoNota();
        Cabecalho_.AtualizaValorNota();
    }
    // The items reopen as a selection does: their scroll leaves the item window alone.
    Cabecalho_.vSelecao = true;
    // The flag must be cleared on both ways out. Left true after an error, it would keep later
    // item scrolls from reaching the item window.
    try {
        Cabecalho_.AbreItens();
    } catch (...) {
        Cabecalho_.vSelecao = false;
        throw;
    }
    Cabecalho_.vSelecao = false;
}

void ComplementoBoletim::SpeedButton8Click(Component*)
{
    if (!SpeedButton8->Enabled)
        return;
    // The search window is shared by other screens, so the previous query is cleared before this
    // one is added.
    F_PesquisaGlobal->Query.SQL().Clear();
    F_PesquisaGlobal->Query.SQL().AddStrings(
        {"SELECT B.ID_BOLETIM_OCORRENCIA_DEV \"Número\", B.DATA \"Data\", B.SEQUENCIAL_PEDIDO \"Pedido\",",
         "       DECODE(B.GERA_RECEPCAO_FISICA, 1, 'Sim', 'Não') \"Efetuar Devolução Física\",",
         "       C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Cliente\"",
         "  FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV B",
         " INNER JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = B.CODIGO_CLIENTE",
         " WHERE NVL(B.NOTA_ENTRADA, 0) = 0 AND NVL(B.OPERACAO, 'I') <> 'R'",
         "   AND B.CODIGO_EMPRESA = :EMPRESA",
         "   AND (C.CODIGO_CLIENTE = :CLIENTE OR C.CGC_MATRIZ = :CGC)",
         "   AND UPPER(C.RAZAO_SOCIAL) LIKE :WordSearch"});
    F_PesquisaGlobal->Query.ParamByName("EMPRESA").SetValue(Nota().FieldByName("CODIGO_EMPRESA").AsVariant());
    F_PesquisaGlobal->Query.ParamByName("CLIENTE").SetValue(Nota().FieldByName("CODIGO_CLIENTE").AsVariant());
    // Together with the client's own reports, this brings in those of clients whose CGC_MATRIZ is
    // this client's CGC.
    F_PesquisaGlobal->Query.ParamByName("CGC").SetValue(Nota().FieldByName("CGC_CLIENTE").AsVariant());
    // Column 1 is the report's id, which Open puts into bo. It stays null when nothing is chosen.
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    Variant bo;
    F_PesquisaGlobal->Open(bo);
    if (bo.IsNull())
        return;
    // The products value is left, with its exit, before the report's value replaces it.
    if (Cabecalho_.ActiveControl() == Cabecalho_.DBEdit7 && Cabecalho_.DBEdit29->CanFocus())
        Cabecalho_.DBEdit29->SetFocus();
    // A report without items has no value to bring, and PreencherDados would find no row to read.
    // It is refused here, before any field changes.
    const bool itens = U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV B",
                                               " INNER JOIN TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I",
                                               "         ON I.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV",
                                               " WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :BO AND NVL(B.OPERACAO, 'I') <> 'R'"},
                                              {{"BO", bo}})
                           .AsInteger() > 0;
    if (!itens) {
        MessageDlg(kBoletimSemItens, MsgDlgType::Warning, mbOK);
        return;
    }
    if (!PesquisaBO(bo))
        return;
    // The totals are fields of a dataset in edit, which a database rollback does not restore, so
    // the old values are kept for the error path.
    const Variant produtos = Nota().FieldByName("TOTAL_PRODUTOS").AsVariant();
    const Variant total = Nota().FieldByName("VALOR_TOTAL").AsVariant();
    // Read before the link, while the list still shows the earlier reports.
    const bool primeiro = Q_BO.IsEmpty();
    try {
        PreencherDados(true, bo);
        // The first report has just filled the client and the total, and the invoice may not be
        // stored yet. Grava writes its row before the report refers to it, and Edit lets the user
        // go on.
        if (primeiro) {
            Cabecalho_.Grava();
            Nota().Edit();
        }
        platform::db::Transaction transacao(*platform::db::Database::Find("Data_Base"));
        VinculaBoletim(bo, true);
        transacao.Commit();
    } catch (const std::exception& e) {
        // The error may come after Grava has left the header in Browse, where the totals could not
        // be put back.
        if (Nota().State() == DatasetState::Browse)
            Nota().Edit();
        Nota().FieldByName("TOTAL_PRODUTOS").SetValue(produtos);
        Nota().FieldByName("VALOR_TOTAL").SetValue(total);
        MessageDlg(std::string(kProblemasAdicionarBO) + e.what(), MsgDlgType::Error, mbOK);
    }
    // Also runs after an error, so the grid shows what the database holds rather than what was
    // attempted.
    AbreBO();
    Recalcula(true);
    AplicaRegraFinanceira();
}

void ComplementoBoletim::SpeedButton9Click(Component*)
{
    if (!SpeedButton9->Enabled || Q_BO.IsEmpty())
        return;
    if (MessageDlg(kExcluirBoletim, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    // The id is taken now because AbreBO rereads the list further down, and this row may no longer
    // be in it.
    const Variant bo = Q_BO.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").AsVariant();
    const Variant produtos = Nota().FieldByName("TOTAL_PRODUTOS").AsVariant();
    const Variant total = Nota().FieldByName("VALOR_TOTAL").AsVariant();
    try {
        platform::db::Transaction transacao(*platform::db::Database::Find("Data_Base"));
        // Link and totals both come before the commit, so an error while reading the report's
        // value leaves the link in place and the old totals are put back.
        VinculaBoletim(bo, false);
        PreencherDados(false, bo);
        transacao.Commit();
    } catch (const std::exception& e) {
        Nota().FieldByName("TOTAL_PRODUTOS").SetValue(produtos);
        Nota().FieldByName("VALOR_TOTAL").SetValue(total);
        MessageDlg(std::string(kProblemasExcluirBO) + e.what(), MsgDlgType::Error, mbOK);
    }
    AbreBO();
    Recalcula(false);
    // The report just removed may have been the one that locked the rule, so it is decided again
    // from those that remain.
    AplicaRegraFinanceira();
}

}

void TF_Nota_Entrada_Detalhe_Novo::DBDateEdit1Enter(Component*)
{
    // Checked on entry, before the user can type, rather than when the date is saved.
    Documentos->Complemento->GuardaData(DBDateEdit1, U_Nota_Entrada_Detalhe_Novo::kDataEntradaComBoletim);
}

void TF_Nota_Entrada_Detalhe_Novo::dbDataEmissaoEnter(Component*)
{
    Documentos->Complemento->GuardaData(dbDataEmissao, U_Nota_Entrada_Detalhe_Novo::kDataEmissaoComBoletim);
}

void TF_Nota_Entrada_Detalhe_Novo::DBDateEdit1Exit(Component*)
{
    auto& complemento = *Documentos->Complemento;
    // The entry date decides whether the new financial rule applies, so moving it across the
    // configured start shows or hides the choice at once. With the report group hidden it stays
    // hidden for any date.
    complemento.GRB_RegraFinanceira->Visible = complemento.GroupBox6->Visible && complemento.UtilizaNovaDevolucaoFinanceira();
}
