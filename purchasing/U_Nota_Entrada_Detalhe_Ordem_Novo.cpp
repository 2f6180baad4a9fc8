/*
 * Links a purchase order to an invoice and brings the order's items and totals into it. The
 * document number, typed or picked in the search, goes through DBEdit1Exit, which checks the order
 * and copies its year and number into the link row. Saving or starting a new row then calls the
 * database procedure that generates the invoice items, and afterwards the items are reopened and
 * the totals summed again. Two datasets are shared along the way: the link rows in MainTable and
 * the invoice in the header form's MainTable. The namespace functions build the SQL pieces, which
 * expect the order table under the alias OC.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Ordem_Novo.h"

#include "core/C_PesquisaGlobal.h"
#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Ordem_Novo {

// Parametros binds the result to :CGC_CHAVE. With a root of "100" and an own number of "101" the
// key is "100"; with an empty root it is "101".
std::string ChaveFornecedor(const std::string& CgcMatriz, const std::string& CgcFornecedor)
{
    return CgcMatriz.empty() ? CgcFornecedor : CgcMatriz;
}

// The text has no leading AND and is wrapped in one pair of parentheses, so the caller can join it
// to other conditions. The last test also finds branches whose root is not registered as a
// supplier itself. A null CGC_MATRIZ equals nothing in SQL, so suppliers without a root are not
// taken as related to one another.
std::vector<std::string> FornecedorRelacionado()
{
    return {"OC.CODIGO_FORNECEDOR IN (SELECT F.CODIGO_FORNECEDOR FROM TALVO_MAT.FORNECEDOR F",
            "  WHERE F.CGC IN (SELECT X.CGC FROM TALVO_MAT.FORNECEDOR X WHERE X.CGC = :CGC_CHAVE)",
            "     OR F.CGC_MATRIZ IN (SELECT X.CGC_MATRIZ FROM TALVO_MAT.FORNECEDOR X WHERE X.CGC = :CGC_CHAVE)",
            "     OR F.CGC IN (SELECT X.CGC_MATRIZ FROM TALVO_MAT.FORNECEDOR X WHERE X.CGC = :CGC_CHAVE)",
            "     OR F.CGC_MATRIZ = :CGC_CHAVE)"};
}

// Adds to whatever text the query already holds. A query that is reused has to be cleared first,
// as b_ordemClick does.
void AdicionaLinhas(Query& Q, const std::vector<std::string>& Linhas)
{
    for (const auto& linha : Linhas)
        Q.SQL().Add(linha);
}

// A single select column without a comma on either side, so the column before it must end with
// one. MAX keeps the subquery to one row when several conditions match and gives null when none
// does, and that null is what makes NVL fall back to the package function.
std::vector<std::string> PrazoPagamento()
{
    return {"SUBSTR(NVL((SELECT MAX(CP.DESCRICAO) FROM TALVO_MAT.COTACAO_COMPRA CC",
            "             INNER JOIN TALVO_MAT.COTACAO_COMPRA_FORNECEDOR CF ON CF.ID_COTACAO_COMPRA = CC.ID_COTACAO_COMPRA",
            "             INNER JOIN TALVO_MAT.CONDICAO_PAGAMENTO_COMPRA CP",
            "                ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = CF.SEQUENCIAL_CONDICAO_PAGAMENTO",
            "             WHERE CC.ANO_PROCESSO = OC.ANO_PROCESSO AND CC.NUMERO_PROCESSO = OC.NUMERO_PROCESSO",
            "               AND CF.CODIGO_FORNECEDOR = OC.CODIGO_FORNECEDOR),",
            "            TALVO_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO(OC.NUMERO_ORDEM_COMPRA, OC.ANO_ORDEM_COMPRA)),",
            "       1, 40) PRAZO_PAGAMENTO"};
}

// Sums whole orders over all those linked to the invoice, not only the latest one. Being an
// aggregate without GROUP BY, the query returns exactly one row even with no linked order, and the
// outer NVLs turn its nulls into 0, so the fields can be read without an empty test.
TotaisOrdens SomaOrdens(double SequencialNotaEntrada)
{
    Query q(nullptr, "", "Data_Base");
    // Discounts count only for companies whose CONSIDERA_DESC_OC_NE is 1; the left join keeps
    // orders of a company without parameters, with a discount of 0. Items split on TIPO_MATERIAL:
    // 100 of ordinary items and 40 of type 'S' give PRODUTOS 100 and SERVICOS 40. The NVL to ' '
    // is needed because null <> 'S' is not true in SQL, and items without a type would otherwise
    // be in neither sum.
    q.SQL().AddStrings(
        {"SELECT NVL(SUM(DECODE(NVL(PM.CONSIDERA_DESC_OC_NE, 0), 1, NVL(OC.VALOR_DESCONTOS, 0), 0)), 0) DESCONTOS,",
         "       NVL(SUM(NVL(OC.IPI, 0)), 0) IPI, NVL(SUM(NVL(OC.VALOR_ACRESCIMOS, 0)), 0) ACRESCIMOS,",
         "       NVL(SUM((SELECT NVL(SUM(IC.VALOR_TOTAL), 0) FROM TALVO_MAT.ITEM_COMPRA IC",
         "                 INNER JOIN TALVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = IC.CODIGO_MATERIAL",
         "                 WHERE IC.ANO_ORDEM_COMPRA = OC.ANO_ORDEM_COMPRA AND IC.NUMERO_ORDEM_COMPRA = OC.NUMERO_ORDEM_COMPRA",
         "                   AND NVL(M.TIPO_MATERIAL, ' ') <> 'S')), 0) PRODUTOS,",
         "       NVL(SUM((SELECT NVL(SUM(IC.VALOR_TOTAL), 0) FROM TALVO_MAT.ITEM_COMPRA IC",
         "                 INNER JOIN TALVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = IC.CODIGO_MATERIAL",
         "                 WHERE IC.ANO_ORDEM_COMPRA = OC.ANO_ORDEM_COMPRA AND IC.NUMERO_ORDEM_COMPRA = OC.NUMERO_ORDEM_COMPRA",
         "                   AND M.TIPO_MATERIAL = 'S')), 0) SERVICOS",
         "  FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE OCE",
         " INNER JOIN TALVO_MAT.ORDEM_COMPRA OC ON OC.ANO_ORDEM_COMPRA = OCE.ANO_ORDEM_COMPRA",
         "                                    AND OC.NUMERO_ORDEM_COMPRA = OCE.NUMERO_ORDEM_COMPRA",
         "  LEFT JOIN TALVO_MAT.PARAMETRO_MATERIAIS PM ON PM.CODIGO_EMPRESA = OC.CODIGO_EMPRESA",
         " WHERE OCE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"});
    q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(SequencialNotaEntrada);
    q.Open();
    // The values fill TotaisOrdens by position, so they must follow the order of its members. All
    // are doubles, and the compiler would not notice a swap.
    return {q.FieldByName("DESCONTOS").AsFloat(), q.FieldByName("IPI").AsFloat(), q.FieldByName("ACRESCIMOS").AsFloat(),
            q.FieldByName("PRODUTOS").AsFloat(), q.FieldByName("SERVICOS").AsFloat()};
}

// Discounts of 10 with products of 80 give true, and the same 10 without products or services
// gives false. Services alone are enough, even with discounts of 0, in which case atualizaDados
// writes 0 into the invoice.
bool LevaDescontos(const TotaisOrdens& Totais)
{
    return (Totais.Descontos > 0 && Totais.Produtos > 0) || Totais.Servicos > 0;
}

// The same rule as LevaDescontos, applied to Acrescimos. On false, atualizaDados leaves the
// invoice's DESPESAS_ACESSORIAS as it is.
bool LevaAcrescimos(const TotaisOrdens& Totais)
{
    return (Totais.Acrescimos > 0 && Totais.Produtos > 0) || Totais.Servicos > 0;
}

}

using namespace U_Nota_Entrada_Detalhe_Ordem_Novo;

namespace {

// Eligible orders: approved, sent, not closed, with an approved item still to receive, of a related supplier.
std::vector<std::string> OrdemElegivel()
{
    // Begins with AND, so it must follow a WHERE that already has a condition. The search and the
    // check of a typed number both append it. An item is pending while less was received than
    // ordered: 10 ordered with a null receipt counts as 0 < 10 and qualifies, 10 of 10 does not.
    std::vector<std::string> linhas{
        "   AND OC.ENVIADA = 1 AND OC.DATA_BAIXA IS NULL AND OC.APROVADO = 'S'",
        "   AND EXISTS (SELECT 1 FROM TALVO_MAT.ITEM_COMPRA IC",
        "                WHERE IC.ANO_ORDEM_COMPRA = OC.ANO_ORDEM_COMPRA AND IC.NUMERO_ORDEM_COMPRA = OC.NUMERO_ORDEM_COMPRA",
        "                  AND IC.APROVADO = 1 AND NVL(IC.QUANTIDADE_RECEBIDA, 0) < IC.QUANTIDADE)",
        "   AND "};
    // The first supplier line completes the open "AND" above. Each pass fills the last slot and
    // opens another for the next line.
    for (const auto& linha : FornecedorRelacionado())
        linhas.back() += linha, linhas.push_back("");
    // Drops the slot that the last pass opened and nothing filled.
    linhas.pop_back();
    return linhas;
}

// The order value in the invoice's currency at its issue date.
std::string Convertido(const std::string& Valor)
{
    // The factor is the order's index on the invoice's issue date, or 1 when that index is null or
    // 0: 100 at an index of 5.2 becomes 520, and stays 100 without one. Valor is pasted in front
    // of the multiplication, so it must be one function call or a parenthesised expression; in a
    // bare sum only the last term would be converted.
    return Valor + " * DECODE(NVL(TALVO_FIN.VALOR_INDICE(OC.CODIGO_INDICE, :DATA_EMISSAO), 0), 0, 1,"
                   " TALVO_FIN.VALOR_INDICE(OC.CODIGO_INDICE, :DATA_EMISSAO))";
}

// Binds the parameters that OrdemElegivel and Convertido bring into a query. Both callers use it
// after the text is complete and bind their own remaining parameters themselves.
void Parametros(Query& q, const Dataset& Nota)
{
    q.ParamByName("CGC_CHAVE").SetAsString(
        ChaveFornecedor(Nota.FieldByName("CGC_MATRIZ").AsString(), Nota.FieldByName("CGC_FORNECEDOR").AsString()));
    q.ParamByName("DATA_EMISSAO").SetValue(Nota.FieldByName("DATA_EMISSAO").AsVariant());
}

}

// Ordens and Cabecalho are kept as references, so both must outlive this form.
TF_Nota_Entrada_Detalhe_Ordem_Novo::TF_Nota_Entrada_Detalhe_Ordem_Novo(Component* AOwner,
                                                                       platform::db::DataSource& Ordens,
                                                                       TF_Nota_Entrada_Detalhe_Novo& Cabecalho)
    : TF_DetailGrid2(AOwner, "F_Nota_Entrada_Detalhe_Ordem_Novo"), Ordens_(Ordens), Cabecalho_(Cabecalho)
{
    Caption = "Detalhes Ordem Compra";
    Width = 460;
    Height = 200;
    auto* painel = new Panel(this, "pnOrdem", this);
    painel->Align = AlignMode::Client;
    auto* lblOrdem = new Label(this, "lblOrdem", painel);
    lblOrdem->Caption = "Ordem Compra";
    lblOrdem->Left = 8;
    lblOrdem->Top = 8;
    lblOrdem->Width = 120;
    lblOrdem->Height = 14;
    DBEdit1 = new DBEdit(this, "DBEdit1", painel);
    DBEdit1->Left = 8;
    DBEdit1->Top = 24;
    DBEdit1->Width = 120;
    DBEdit1->Height = 21;
    DBEdit1->SetDataSource(&Ordens);
    DBEdit1->SetDataField("NUMERO_ORDEM");
    b_ordem = new SpeedButton(this, "b_ordem", painel);
    b_ordem->Caption = "...";
    b_ordem->Hint = "Pesquisar [F3]";
    b_ordem->Left = 130;
    b_ordem->Top = 24;
    b_ordem->Width = 23;
    b_ordem->Height = 21;
    // Each entry holds the address of a label member, so the loop below can create the label and
    // store it in lblData, lblProcesso or lblValor. A fourth value needs only a member and an
    // entry here.
    const struct {
        const char* nome;
        const char* titulo;
        Label** rotulo;
        int esquerda;
    } rotulos[] = {{"Data", "Data", &lblData, 8}, {"Processo", "Processo Compra", &lblProcesso, 140},
                   {"Valor", "Valor", &lblValor, 290}};
    for (const auto& r : rotulos) {
        auto* titulo = new Label(this, std::string("lblTitulo") + r.nome, painel);
        titulo->Caption = r.titulo;
        titulo->Left = r.esquerda;
        titulo->Top = 56;
        titulo->Width = 140;
        titulo->Height = 14;
        *r.rotulo = new Label(this, std::string("lbl") + r.nome, painel);
        (*r.rotulo)->Left = r.esquerda;
        (*r.rotulo)->Top = 72;
        (*r.rotulo)->Width = 140;
        (*r.rotulo)->Height = 14;
    }
    // Stays out of the visible menu; its click runs the same check as leaving the edit.
    VerificaOrdem1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, "VerificaOrdem1", "Verifica Ordem", "Enter");
    VerificaOrdem1->Visible = false;
    VerificaOrdem1->OnClick = [this](Component* s) { DBEdit1Exit(s); };
    FirstTabField = DBEdit1;
    DBEdit1->OnExit = [this](Component* s) { DBEdit1Exit(s); };
    DBEdit1->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_F3)
            b_ordem->Click();
    };
    b_ordem->OnClick = [this](Component* s) { b_ordemClick(s); };
}

// The components are destroyed here, while this class's own part of the object still exists. By
// the time a base destructor runs, that part is gone, and the handlers set in the constructor
// capture this object.
TF_Nota_Entrada_Detalhe_Ordem_Novo::~TF_Nota_Entrada_Detalhe_Ordem_Novo() { DestroyComponents(); }

// Dereferences MainTable, which must therefore be assigned before any handler uses the link rows.
Query& TF_Nota_Entrada_Detalhe_Ordem_Novo::Ordens() const { return *MainTable; }

// Looked up through the header form on each call, so it follows whatever dataset that form
// currently has.
Dataset& TF_Nota_Entrada_Detalhe_Ordem_Novo::Nota() const { return *Cabecalho_.MainTable; }

void TF_Nota_Entrada_Detalhe_Ordem_Novo::LimpaRotulos()
{
    for (Label* l : {lblData, lblProcesso, lblValor})
        l->Caption = "";
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::FormShow(Component* Sender)
{
    TF_DetailGrid2::FormShow(Sender);
    // The labels are not stored in the row. They stay blank, even for a row that already has an
    // order, until DBEdit1Exit fills them.
    LimpaRotulos();
}

// Searches the eligible orders of the invoice's company and passes the chosen document number
// through the same check as a typed one. Outside edit state it does nothing, because the result
// has to be written into the link row.
void TF_Nota_Entrada_Detalhe_Ordem_Novo::b_ordemClick(Component*)
{
    if (!C_DetailGrid2::EmEdicao(MainTable))
        return;
    if (Visible && DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    auto& q = F_PesquisaGlobal->Query;
    // The search form's query is shared, so text left by an earlier search has to go first.
    q.SQL().Clear();
    // The delay is never negative: an order expected 3 days ago shows 3, and one with a future or
    // missing date shows 0. The pending value counts only approved items still to receive: 10
    // ordered, 4 received at 5.00 gives 30.00 before conversion. The last line ends with a comma
    // because the payment term follows as the final column.
    AdicionaLinhas(
        q, {"SELECT SUBSTR(OC.ANO_ORDEM_COMPRA || '/' || OC.NUMERO_ORDEM_COMPRA, 1, 12) \"Ordem Compra\",",
            "       OC.NUMERO_ORDEM \"Documento\", OC.DATA_EMISSAO \"Data\", OC.ID_INTEGRACAO \"Cód. NIMBI\",",
            "       SUBSTR(OC.ANO_PROCESSO || '/' || OC.NUMERO_PROCESSO, 1, 12) \"Processo Compra\",",
            "       OC.PREVISAO_ENTREGA \"Previsão Entrega\",",
            "       GREATEST(TRUNC(SYSDATE) - TRUNC(NVL(OC.PREVISAO_ENTREGA, SYSDATE)), 0) \"Atraso\",",
            "       TO_CHAR(" + Convertido("NVL(OC.VALOR_TOTAL, 0)") + ", '999G999G999G999D99') \"Valor\",",
            "       TO_CHAR(" +
                Convertido("(SELECT NVL(SUM((IC.QUANTIDADE - NVL(IC.QUANTIDADE_RECEBIDA, 0)) * IC.VALOR_UNITARIO), 0)"
                           " FROM TALVO_MAT.ITEM_COMPRA IC WHERE IC.ANO_ORDEM_COMPRA = OC.ANO_ORDEM_COMPRA"
                           " AND IC.NUMERO_ORDEM_COMPRA = OC.NUMERO_ORDEM_COMPRA AND IC.APROVADO = 1"
                           " AND NVL(IC.QUANTIDADE_RECEBIDA, 0) < IC.QUANTIDADE)") +
                ", '999G999G999G999D99') \"Vr.Pendente\",",
            "       I.DESCRICAO \"Índice\", TO_CHAR(NVL(OC.VALOR_TOTAL, 0), '999G999G999G999D99') \"Valor Índice\","});
    AdicionaLinhas(q, PrazoPagamento());
    q.SQL().AddStrings({"  FROM TALVO_MAT.ORDEM_COMPRA OC",
                        "  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = OC.CODIGO_INDICE",
                        " WHERE OC.CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    AdicionaLinhas(q, OrdemElegivel());
    // Leaves out an order that is already linked to an invoice with any status but 'F'. NVL makes
    // a null status count as not closed; without it the comparison would be null and the order
    // would be listed.
    q.SQL().AddStrings({"   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE OCE",
                        "                    INNER JOIN TALVO_MAT.NOTA_ENTRADA N",
                        "                       ON N.SEQUENCIAL_NOTA_ENTRADA = OCE.SEQUENCIAL_NOTA_ENTRADA",
                        "                    WHERE OCE.ANO_ORDEM_COMPRA = OC.ANO_ORDEM_COMPRA",
                        "                      AND OCE.NUMERO_ORDEM_COMPRA = OC.NUMERO_ORDEM_COMPRA",
                        "                      AND NVL(N.SITUACAO, ' ') <> 'F')"});
    Parametros(q, Nota());
    q.ParamByName("CODIGO_EMPRESA").SetValue(Nota().FieldByName("CODIGO_EMPRESA").AsVariant());
    F_PesquisaGlobal->Width = 750;
    F_PesquisaGlobal->WordSearch = false;
    // Picks the second column of the select, NUMERO_ORDEM, which is what DBEdit1Exit looks up.
    // Moving the columns means changing this number.
    F_PesquisaGlobal->ResultField = 2;
    Variant escolhido;
    F_PesquisaGlobal->Open(escolhido);
    // Nothing was chosen, so the row and the labels stay as they were.
    if (escolhido.IsNull())
        return;
    // The text is put into the edit and the check is called directly, so the choice is validated
    // and completed just like typed input.
    DBEdit1->SetText(escolhido.AsString());
    DBEdit1Exit(b_ordem);
}

// Turns the document number into the order's key. It has no return value: a rejected number shows
// as an empty NUMERO_ORDEM afterwards, and B_GravaClick relies on that.
void TF_Nota_Entrada_Detalhe_Ordem_Novo::DBEdit1Exit(Component*)
{
    if (!C_DetailGrid2::EmEdicao(MainTable))
        return;
    // The button and the menu item can call this while the edit still has the focus, so the typed
    // text is copied to the field here. An empty edit leaves the field's value alone.
    const std::string digitado = DBEdit1->Text();
    if (!digitado.empty())
        Ordens().FieldByName("NUMERO_ORDEM").SetAsString(digitado);
    // With no number at all there is nothing to check, and no message is shown; B_GravaClick
    // reports that case when saving.
    if (Ordens().FieldByName("NUMERO_ORDEM").AsString().empty())
        return;
    Query ordem(nullptr, "", "Data_Base");
    // Both sides are trimmed, so "123 " typed finds "123" stored.
    AdicionaLinhas(ordem, {"SELECT OC.ANO_ORDEM_COMPRA, OC.NUMERO_ORDEM_COMPRA, OC.DATA_EMISSAO,",
                           "       OC.ANO_PROCESSO || '/' || OC.NUMERO_PROCESSO PROCESSO,",
                           "       TRIM(TO_CHAR(" + Convertido("NVL(OC.VALOR_TOTAL, 0)") + ", '999G999G999G999D99')) VALOR",
                           "  FROM TALVO_MAT.ORDEM_COMPRA OC",
                           " WHERE TRIM(OC.NUMERO_ORDEM) = TRIM(:NUMERO_ORDEM)"});
    AdicionaLinhas(ordem, OrdemElegivel());
    Parametros(ordem, Nota());
    ordem.ParamByName("NUMERO_ORDEM").SetAsString(Ordens().FieldByName("NUMERO_ORDEM").AsString());
    ordem.Open();
    if (ordem.IsEmpty()) {
        MessageDlg(kOrdemNaoCadastrada, MsgDlgType::Warning, mbOK);
        Ordens().FieldByName("NUMERO_ORDEM").Clear();
        // The edit keeps what was typed while it has the focus.
        DBEdit1->SetText("");
        return;
    }
    lblData->Caption = ordem.FieldByName("DATA_EMISSAO").AsString();
    lblProcesso->Caption = ordem.FieldByName("PROCESSO").AsString();
    lblValor->Caption = ordem.FieldByName("VALOR").AsString();
    // The year and number are the key by which items are generated and totals are joined; the
    // document number only serves to find them.
    for (const char* campo : {"ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA"})
        Ordens().FieldByName(campo).SetValue(ordem.FieldByName(campo).AsVariant());
}

// The labels are emptied before ExecutaOnExit, so what a check writes into them afterwards is
// kept. The number is tested only after that call, since a failed check clears it.
void TF_Nota_Entrada_Detalhe_Ordem_Novo::B_GravaClick(Component*)
{
    LimpaRotulos();
    ExecutaOnExit();
    if (Ordens().FieldByName("NUMERO_ORDEM").AsString().empty()) {
        MessageDlg(kOrdemInvalida, MsgDlgType::Information, mbOK);
        return;
    }
    GeraItemEntrada();
    Close();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::GeraItemEntrada()
{
    // Generation needs the setting to be exactly 1 and the header's items tab to be visible.
    // Otherwise the method returns before saving, generating or touching the totals.
    const Variant gerar = U_TALVO::LeConfiguracao("GERAR_ITEM_ENTRADA");
    if (gerar.IsNull() || gerar.AsInteger() != 1 || !Cabecalho_.TabSheetItens->TabVisible)
        return;
    // A link that cannot be saved generates nothing: its error reaches the clerk.
    if (C_DetailGrid2::EmEdicao(MainTable)) {
        // The link is saved before the procedure runs, and an exception here skips the call below.
        // Edit then puts the row back into edit state.
        Grava();
        Ordens().Edit();
    }
    ChamaGeraItemEntrada(Ordens().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant(),
                         Ordens().FieldByName("ANO_ORDEM_COMPRA").AsVariant(),
                         Ordens().FieldByName("NUMERO_ORDEM_COMPRA").AsVariant());
    ReabreItensETotais();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::ChamaGeraItemEntrada(const Variant& NotaEntrada, const Variant& Ano,
                                                              const Variant& Numero)
{
    Query bloco(nullptr, "", "Data_Base");
    bloco.SQL().AddStrings(
        {"BEGIN", "  TALVO_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA(:NOTA, :ANO, :NUMERO);", "END;"});
    bloco.ParamByName("NOTA").SetValue(NotaEntrada);
    bloco.ParamByName("ANO").SetValue(Ano);
    bloco.ParamByName("NUMERO").SetValue(Numero);
    // Opened after the parameters are bound and just before the call. If ExecSQL throws, Commit is
    // skipped and the object's destructor ends the transaction; the exception goes on to the
    // caller, so items and totals are not reloaded.
    platform::db::Transaction transacao(bloco.GetDatabase());
    bloco.ExecSQL();
    transacao.Commit();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::ReabreItensETotais()
{
    Cabecalho_.AbreItens();
    atualizaDados();
}

// Works out the totals from all linked orders and overwrites the old ones, so running it twice
// does not add anything twice. The invoice is left in edit state, as nothing is posted here.
void TF_Nota_Entrada_Detalhe_Ordem_Novo::atualizaDados()
{
    const TotaisOrdens totais = SomaOrdens(Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat());
    // Only a row being browsed needs Edit; one being inserted or edited already accepts values.
    if (Nota().State() == DatasetState::Browse)
        Nota().Edit();
    // These three are written even when they are 0, so amounts left from an earlier link do not
    // remain.
    Nota().FieldByName("TOTAL_PRODUTOS").SetAsFloat(totais.Produtos);
    Nota().FieldByName("VALOR_SERVICO").SetAsFloat(totais.Servicos);
    Nota().FieldByName("VALOR_IPI").SetAsFloat(totais.Ipi);
    if (LevaDescontos(totais)) {
        Nota().FieldByName("DESCONTOS").SetAsFloat(totais.Descontos);
        // Setting the field by code does not make the user leave the control, so its exit handler
        // is called by hand. DBEdit9 below needs the same.
        Cabecalho_.DBEdit8Exit(Cabecalho_.DBEdit8);
    }
    if (LevaAcrescimos(totais)) {
        Nota().FieldByName("DESPESAS_ACESSORIAS").SetAsFloat(totais.Acrescimos);
        Cabecalho_.DBEdit9Exit(Cabecalho_.DBEdit9);
    }
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::B_NovoClick(Component*)
{
    LimpaRotulos();
    // Copied before the base handler runs, because afterwards MainTable may stand on a fresh row
    // and the old order's key could no longer be read from it.
    const Variant nota = Ordens().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant();
    const Variant ano = Ordens().FieldByName("ANO_ORDEM_COMPRA").AsVariant();
    const Variant numero = Ordens().FieldByName("NUMERO_ORDEM_COMPRA").AsVariant();
    TF_DetailGrid2::B_NovoClick(B_Novo);
    // An empty number in edit state means the form has moved on to a blank row, so items are
    // generated for the order remembered above. If the number is still there, nothing is
    // generated.
    if (C_DetailGrid2::EmEdicao(MainTable) && Ordens().FieldByName("NUMERO_ORDEM").AsString().empty())
        ChamaGeraItemEntrada(nota, ano, numero);
    // The blank row is discarded so the links can be read again from the database. Insert comes
    // last because closing the dataset would lose a row started earlier.
    Ordens().Cancel();
    Ordens().Close();
    Ordens().Open();
    ReabreItensETotais();
    Ordens().Insert();
}
