/*
 * Edits one freight payment together with its two child lists, value components and instalments.
 * The constructor builds the controls, the child SQL and the event handlers; FormShow then opens
 * the queries for the current payment and runs the field rules to set the controls' state. Exit
 * handlers keep the bank details and the CNPJ from being filled together, and the payment type
 * decides whether instalments and an advance apply. FormClose compares totals read from the
 * database with the contract value and keeps the form open when they disagree. Pagamento() is the
 * dataset that all these steps share.
 */
#include "billing/U_Faturamento_Detalhe_RomaneioPagamentoFrete.h"

#include "billing/U_Faturamento_Detalhe_RomaneioCompPagFrete.h"
#include "billing/U_Faturamento_Detalhe_RomaneioInfoPagPrazo.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/text/Money.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "billing/U_Faturamento_Detalhe_Romaneio.h"
#include "platform/ui/StdCtrls.h"

#include <cstdint>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::db::WithQuery;
using platform::text::Variant;

namespace {

// Text made of blanks counts as empty just like null, so a field holding three spaces does not
// satisfy a mandatory check.
bool Vazio(const platform::db::Field& Campo)
{
    return Campo.IsNull() || platform::text::Trim(Campo.AsString()).empty();
}

// Leaves through Abort and does not return, so the BeforePost handlers can call it as a plain
// statement and the checks after it are not reached.
[[noreturn]] void Recusa(const std::string& Mensagem)
{
    MessageDlg(Mensagem, MsgDlgType::Error, mbOK);
    Abort();
}

// Closing first makes BeforeOpen run again, which is how the child queries pick up the ID of the
// current payment.
void Reabre(Query& Q)
{
    Q.Close();
    Q.Open();
}

// Returns the first column of the first row, so the statement must yield a row even when nothing
// matches. The callers pass aggregates, with NVL turning the sum of no rows into 0, and each
// statement must have a parameter named ID.
double Soma(const char* Sql, const Variant& Pagamento)
{
    double soma = 0;
    WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add(Sql);
        q.ParamByName("ID").SetValue(Pagamento);
        q.Open();
        soma = q.Fields()[0].AsFloat();
    });
    return soma;
}

}

namespace U_Faturamento_Detalhe_RomaneioPagamentoFrete {

// Returns the message of the first rule that fails, or an empty string when the payment passes. It
// shows nothing and changes nothing, so the order of the checks decides which message the user
// gets when several fields are wrong.
std::string RecusaPagamento(const Dataset& P)
{
    auto vazio = [&P](const char* campo) { return Vazio(P.FieldByName(campo)); };
    // Means that bank and agency are both empty; one of them filled is enough to make it false,
    // and a Pix key has no influence on it.
    const bool semCanal = vazio("CODIGO_BANCO") && vazio("AGENCIA");
    if (vazio("ID_RESPONSAVEL_PAGAMENTO"))
        return "É necessário informar o Responsável Pagamento. Por favor, verifique!";
    if (vazio("TIPO_PAGAMENTO"))
        return "É necessário informar o Tipo do Pagamento. Por favor, verifique!";
    if (vazio("VALOR_TOTAL_FRETE"))
        return "É necessário informar o Valor Total do Frete. Por favor, verifique!";
    if (semCanal && vazio("CNPJ_EPEF"))
        return "É necessário informar o CNPJ da IPEF. Por favor, verifique!";
    if (!vazio("CODIGO_BANCO") && !vazio("AGENCIA") && !vazio("CNPJ_EPEF"))
        return "Atenção! O Campo \"CNPJ da IPEF\" só deverá ser informado quando os campo \"Banco\" e \"Agencia\" não "
               "forem informados. ";
    // With a Pix key the bank and agency may be incomplete. Without one, a bank with no agency and
    // no CNPJ passes the semCanal test above but stops here with the agency message.
    if (vazio("CHAVE_PIX")) {
        if (vazio("CODIGO_BANCO") && vazio("CNPJ_EPEF"))
            return "É obrigatório informar o Código do Banco. Por favor, verifique!";
        if (vazio("AGENCIA") && vazio("CNPJ_EPEF"))
            return "É obrigatório informar a Agência. Por favor, verifique!";
    }
    if (!vazio("CNPJ_EPEF") && vazio("CHAVE_PIX"))
        return "Atenção! Quando o campo \"CNPJ da IPEF\" for informado é necessário informar o campo \"Chave PIX\".";
    // Reached with a CNPJ only when a Pix key is present too, so a missing key is reported before
    // a malformed CNPJ.
    if (!vazio("CNPJ_EPEF") && !U_TALVO::CNPJValido(P.FieldByName("CNPJ_EPEF").AsString()))
        return "CNPJ Inválido. Por favor, verifique!";
    // Null is tested apart from zero so that an omitted value gets its own message.
    if (P.FieldByName("VALOR_CONTRATO").IsNull())
        return "É necessário informar o Valor Contrato. Por favor, verifique!";
    if (P.FieldByName("VALOR_CONTRATO").AsFloat() <= 0)
        return "É necessário que o Valor Contrato seja Maior que Zero. Por favor, verifique!";
    return {};
}

// Compares the contract with the component total and, for type 1, with instalments plus advance.
// It returns the first refusal or an empty string. Working on plain numbers, it needs no form or
// dataset.
std::string RecusaFechamento(double Contrato, int Tipo, double Adiantamento, double SomaComponentes, int Parcelas,
                             double SomaParcelas)
{
    // The decimal amounts compared in whole millionths: a difference of up to one cent passes.
    const auto milionesimos = [](double valor) { return platform::text::ScaledDecimal(valor, 6); };
    // Subtracts the smaller from the larger, so the sign does not matter. With a contract of
    // 1000.00, components of 999.99 differ by 10,000 and pass, while 999.98 differs by 20,000 and
    // is refused.
    const auto difere = [](std::int64_t a, std::int64_t b) { return (a > b ? a - b : b - a) > 10'000; };
    const std::int64_t contrato = milionesimos(Contrato);
    if (difere(milionesimos(SomaComponentes), contrato))
        return "O Valor Total dos Componentes deve ser igual ao Valor do Contrato. Por favor, verifique!";
    // The count needs its own test because an advance equal to the whole contract would satisfy
    // the sum below without a single instalment.
    if (Tipo == 1 && Parcelas == 0)
        return "Quando o Tipo Pagamento for a Prazo é Necessário ter Pelo Menos uma Parcela. Por favor, verifique!";
    // For a contract of 1000.00 and an advance of 300.00, the instalments have to add up to
    // 700.00, within the same one cent. Other types skip this test, whatever instalments exist.
    if (Tipo == 1 && difere(milionesimos(SomaParcelas) + milionesimos(Adiantamento), contrato))
        return "Quando o Tipo Pagamento for a Prazo é Necessário que a Somatória do Valor Parcelas mais o Adiantamento "
               "ser igual ao Valor do Contrato. Por favor, verifique!";
    return {};
}

}

TF_Faturamento_Detalhe_RomaneioPagamentoFrete::TF_Faturamento_Detalhe_RomaneioPagamentoFrete(
    Component* AOwner, platform::db::DataSource* Pagamentos, std::string AName)
    : TF_DetailGrid5(AOwner, std::move(AName))
{
    Caption = "Detalhes Pagamento de Frete";
    Width = 720;
    Height = 620;
    // The helpers below capture topo by reference, so the order in which they are called is the
    // order of the rows on the form, and the page control takes its top from the final value.
    int topo = 40;
    auto posiciona = [&](Control* Controle, const char* Texto) {
        U_Faturamento_Detalhe_Romaneio::LinhaRotulada(*this, Controle, Texto, 240, topo);
    };
    auto campo = [&](const char* Nome, const char* Campo, const char* Texto) {
        auto* edit = new DBEdit(this, Nome, this);
        edit->SetDataSource(Pagamentos);
        edit->SetDataField(Campo);
        posiciona(edit, Texto);
        return edit;
    };
    auto combo = [&](const char* Nome, const char* Campo, const char* Texto, platform::db::DataSource& Lista,
                     const char* Chave, const char* Lido) {
        auto* c = new DBLookupComboBox(this, Nome, this);
        c->SetDataSource(Pagamentos);
        c->SetDataField(Campo);
        c->SetListSource(&Lista);
        c->SetKeyField(Chave);
        c->SetListField(Lido);
        posiciona(c, Texto);
        return c;
    };
    // The box maps checked to 1 and unchecked to 0 in the field. Its text goes in its own caption,
    // which is why no label text is passed to posiciona.
    auto caixa = [&](const char* Nome, const char* Campo, const char* Texto) {
        auto* c = new DBCheckBox(this, Nome, this);
        c->Caption = Texto;
        c->SetDataSource(Pagamentos);
        c->SetDataField(Campo);
        c->ValueChecked = "1";
        c->ValueUnchecked = "0";
        posiciona(c, nullptr);
        return c;
    };
    DBEditResponsavel = campo("DBEditResponsavel", "ID_RESPONSAVEL_PAGAMENTO", "Responsável Pagamento");
    lblFantasia = new DBText(this, "lblFantasia", this);
    lblFantasia->SetDataSource(Pagamentos);
    lblFantasia->SetDataField("FANTASIA");
    // Copies the row position that campo has just given the edit, so the label must be created
    // after it; the same holds for the bank name further down.
    lblFantasia->Top = DBEditResponsavel->Top;
    lblFantasia->Left = 340;
    cbTipoPagamento = combo("cbTipoPagamento", "TIPO_PAGAMENTO", "Tipo do Pagamento", DS_TipoPagamento, "CODIGO",
                            "DESCRITIVO");
    DBEditValorTotalFrete = campo("DBEditValorTotalFrete", "VALOR_TOTAL_FRETE", "Valor Total do Frete");
    DBEditCnpjEpef = campo("DBEditCnpjEpef", "CNPJ_EPEF", "CNPJ da IPEF");
    DBEditBanco = campo("DBEditBanco", "CODIGO_BANCO", "Banco");
    lblNomeBanco = new DBText(this, "lblNomeBanco", this);
    lblNomeBanco->SetDataSource(Pagamentos);
    lblNomeBanco->SetDataField("NOME_BANCO");
    lblNomeBanco->Top = DBEditBanco->Top;
    lblNomeBanco->Left = 340;
    // Holds the addresses of the button members, so the loop can store the new buttons in them.
    // The edits are copied by value and must therefore exist already.
    const std::pair<SpeedButton**, DBEdit*> pesquisas[] = {{&btnPesquisaResponsavel, DBEditResponsavel},
                                                           {&btnPesquisaBanco, DBEditBanco}};
    // The button name comes from the edit's name without its prefix: DBEditBanco gives
    // btnPesquisaBanco.
    for (const auto& [botao, edit] : pesquisas) {
        *botao = new SpeedButton(this, "btnPesquisa" + edit->Name().substr(std::string("DBEdit").size()), this);
        (*botao)->Caption = "...";
        (*botao)->Hint = "Pesquisar [F3]";
        (*botao)->Top = edit->Top;
        (*botao)->Left = 312;
        (*botao)->Width = 22;
    }
    DBEditAgencia = campo("DBEditAgencia", "AGENCIA", "Agencia");
    DBEditDigito = campo("DBEditDigito", "DIGITO_AGENCIA", "Digito");
    DBEditChavePix = campo("DBEditChavePix", "CHAVE_PIX", "Chave PIX");
    DBEditValorContrato = campo("DBEditValorContrato", "VALOR_CONTRATO", "Valor Contrato");
    DBEditValorAdiantamento = campo("DBEditValorAdiantamento", "VALOR_ADIANTAMENTO", "Valor Adiantamento");
    cbAltoDesempenho = caixa("cbAltoDesempenho", "TRANSPORTE_ALTO_DESEMPENHO", "Operação de Transporte de Alto Desempenho");
    cbAnteciparAdiantamento =
        caixa("cbAnteciparAdiantamento", "PERMITE_ANTECIPAR_ADIANTAMENTO", "Permite antecipar o Adiantamento");
    // Stays disabled until AdiantamentoChange finds an advance above zero.
    cbAnteciparAdiantamento->Enabled = false;
    cbAntecipacaoParcela = combo("cbAntecipacaoParcela", "ANTECIPACAO_PARCELA", "Antecipação Parcela",
                                 DS_AntecipacaoParcela, "CODIGO", "DESCRICAO");

    pgcPagamento = new PageControl(this, "pgcPagamento", this);
    pgcPagamento->Top = topo;
    pgcPagamento->Height = 200;
    pgcPagamento->Width = 680;
    tbsComponentes = new TabSheet(this, "tbsComponentes", pgcPagamento);
    tbsComponentes->Caption = "Componentes do Pagamento do Frete";
    tbsPrazo = new TabSheet(this, "tbsPrazo", pgcPagamento);
    tbsPrazo->Caption = "Informações do Pagamento a Prazo";
    auto grade = [this](const char* Nome, TabSheet* Pagina, platform::db::DataSource& Fonte, std::vector<Column> Colunas) {
        auto* g = new DBGrid(this, Nome, Pagina);
        g->Align = AlignMode::Client;
        g->SetDataSource(&Fonte);
        g->Columns = std::move(Colunas);
        return g;
    };
    grdComponentes = grade("grdComponentes", tbsComponentes, DS_ComponentesPagFrete,
                           {{"DESCRITIVO", "Tipo", 260, TextAlign::Left, true, true},
                            {"VALOR_COMPONENTE", "Valor", 100, TextAlign::Right, true, true}});
    grdPrazo = grade("grdPrazo", tbsPrazo, DS_InformacoesPagPrazo,
                     {{"DATA_VENCIMENTO", "Data Vencimento", 100, TextAlign::Left, true, true},
                      {"VALOR_PARCELA", "Valor Parcela", 100, TextAlign::Right, true, true}});
    // Builds the three buttons of one tab and stores them through the reference parameters. The
    // suffix keeps the component names distinct between tabs, as in btnAddComponente and
    // btnAddParcela.
    auto botoes = [this](TabSheet* Pagina, const std::string& Sufixo, SpeedButton*& Add, SpeedButton*& Mod,
                         SpeedButton*& Exc) {
        auto* painel = new Panel(this, "pnl" + Sufixo, Pagina);
        painel->Align = AlignMode::Left;
        painel->Width = 32;
        // The three arrays run in parallel, so their order must match. The buttons get tops of 4,
        // 32 and 60.
        SpeedButton** alvo[] = {&Add, &Mod, &Exc};
        const char* nomes[] = {"btnAdd", "btnMod", "btnExc"};
        const char* dicas[] = {"Incluir", "Alterar", "Excluir"};
        for (int i = 0; i < 3; ++i) {
            *alvo[i] = new SpeedButton(this, nomes[i] + Sufixo, painel);
            (*alvo[i])->Hint = (*alvo[i])->Caption = dicas[i];
            (*alvo[i])->Top = 4 + 28 * i;
        }
    };
    botoes(tbsComponentes, "Componente", btnAddComponente, btnModComponente, btnExcComponente);
    botoes(tbsPrazo, "Parcela", btnAddParcela, btnModParcela, btnExcParcela);

    Q_TipoPagamento.SQL().Add(
        "SELECT CODIGO, CODIGO || ' - ' || DESCRICAO DESCRITIVO FROM TALVO_FIS.V_TIPO_PAGAMENTO_FRETE");
    // A fixed list of three choices built from DUAL, so the lookup box can use it like a table.
    // The codes 0, 1 and 2 are what ANTECIPACAO_PARCELA stores.
    Q_AntecipacaoParcela.SQL().AddStrings({"SELECT 0 CODIGO, 'Não permite antecipar ' DESCRICAO FROM DUAL UNION ALL ",
                                           "SELECT 1, 'Permite antecipar as parcelas' FROM DUAL UNION ALL ",
                                           "SELECT 2, 'Permite antecipar as parcelas mediante confirmação' FROM DUAL"});
    // The join to the type view adds DESCRITIVO for the grid. That column does not belong to the
    // component table, so the insert and update statements below leave it out.
    Q_ComponentesPagFrete.SQL().AddStrings(
        {"SELECT C.*, V.CODIGO || ' - ' || V.DESCRICAO DESCRITIVO FROM TALVO_FIS.ROM_COMPONENTES_PAG_FRETE C ",
         "  JOIN TALVO_FIS.ROMANEIO_PAGAMENTO_FRETE P ON P.ID_ROMANEIO_PAGAMENTO_FRETE = C.ID_ROMANEIO_PAGAMENTO_FRETE ",
         "  JOIN TALVO_FIS.V_TIPO_COMPONENTE_FRETE V ON V.CODIGO = C.TIPO_COMPONENTE ",
         " WHERE C.ID_ROMANEIO_PAGAMENTO_FRETE = :ID_PAGAMENTO_FRETE "});
    UPD_ComponentesPagFrete.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_FIS.ROM_COMPONENTES_PAG_FRETE (ID_ROM_COMPONENTES_PAG_FRETE, ID_ROMANEIO_PAGAMENTO_FRETE, ",
         "  TIPO_COMPONENTE, VALOR_COMPONENTE, DESCRICAO) ",
         "VALUES (:ID_ROM_COMPONENTES_PAG_FRETE, :ID_ROMANEIO_PAGAMENTO_FRETE, :TIPO_COMPONENTE, :VALOR_COMPONENTE, ",
         "  :DESCRICAO)"});
    // The row is found by the OLD_ value of its key, the one it had when read, and neither the key
    // nor the link to the payment is rewritten.
    UPD_ComponentesPagFrete.ModifySQL.AddStrings(
        {"UPDATE TALVO_FIS.ROM_COMPONENTES_PAG_FRETE SET TIPO_COMPONENTE = :TIPO_COMPONENTE, ",
         "  VALOR_COMPONENTE = :VALOR_COMPONENTE, DESCRICAO = :DESCRICAO ",
         " WHERE ID_ROM_COMPONENTES_PAG_FRETE = :OLD_ID_ROM_COMPONENTES_PAG_FRETE"});
    UPD_ComponentesPagFrete.DeleteSQL.Add(
        "DELETE FROM TALVO_FIS.ROM_COMPONENTES_PAG_FRETE WHERE ID_ROM_COMPONENTES_PAG_FRETE = :OLD_ID_ROM_COMPONENTES_PAG_FRETE");
    // With cached updates a posted change stays in memory until ApplyUpdates, which then runs the
    // statements of the update object.
    Q_ComponentesPagFrete.SetCachedUpdates(true);
    Q_ComponentesPagFrete.UpdateObject = &UPD_ComponentesPagFrete;
    Q_InformacoesPagPrazo.SQL().AddStrings({"SELECT * FROM TALVO_FIS.ROMANEIO_PAGAMENTO_PRAZO ",
                                            " WHERE ID_ROMANEIO_PAGAMENTO_FRETE = :ID_ROMANEIO_PAGAMENTO_FRETE "});
    // TRUNC drops any time of day, here and in the update below, so due dates are stored as whole
    // days and the date comparison in BeforePost is exact.
    UPD_InformacoesPagPrazo.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_FIS.ROMANEIO_PAGAMENTO_PRAZO (ID_ROMANEIO_PAGAMENTO_PRAZO, ID_ROMANEIO_PAGAMENTO_FRETE, ",
         "  DATA_VENCIMENTO, VALOR_PARCELA) ",
         "VALUES (:ID_ROMANEIO_PAGAMENTO_PRAZO, :ID_ROMANEIO_PAGAMENTO_FRETE, TRUNC(:DATA_VENCIMENTO), :VALOR_PARCELA)"});
    UPD_InformacoesPagPrazo.ModifySQL.AddStrings(
        {"UPDATE TALVO_FIS.ROMANEIO_PAGAMENTO_PRAZO SET DATA_VENCIMENTO = TRUNC(:DATA_VENCIMENTO), ",
         "  VALOR_PARCELA = :VALOR_PARCELA WHERE ID_ROMANEIO_PAGAMENTO_PRAZO = :OLD_ID_ROMANEIO_PAGAMENTO_PRAZO"});
    UPD_InformacoesPagPrazo.DeleteSQL.Add(
        "DELETE FROM TALVO_FIS.ROMANEIO_PAGAMENTO_PRAZO WHERE ID_ROMANEIO_PAGAMENTO_PRAZO = :OLD_ID_ROMANEIO_PAGAMENTO_PRAZO");
    Q_InformacoesPagPrazo.SetCachedUpdates(true);
    Q_InformacoesPagPrazo.UpdateObject = &UPD_InformacoesPagPrazo;

    // The parameter is set at the moment of opening, so the list follows whichever payment is
    // current then. The cast holds because the handler is attached to a Query.
    Q_ComponentesPagFrete.BeforeOpen = [this](Dataset& D) {
        static_cast<Query&>(D).ParamByName("ID_PAGAMENTO_FRETE")
            .SetValue(Pagamento().FieldByName("ID_ROMANEIO_PAGAMENTO_FRETE").AsVariant());
    };
    // Changing and deleting need a row, so their buttons follow whether the list came back empty;
    // the add button is not touched.
    Q_ComponentesPagFrete.AfterOpen = [this](Dataset& D) {
        D.FieldByName("VALOR_COMPONENTE").DisplayFormat = ",0.00";
        btnModComponente->Enabled = btnExcComponente->Enabled = !D.IsEmpty();
    };
    // The key is drawn from the sequence as soon as the row is created, and the payment's ID is
    // copied in, so both are present before the row is saved.
    Q_ComponentesPagFrete.OnNewRecord = [this](Dataset& D) {
        D.FieldByName("ID_ROM_COMPONENTES_PAG_FRETE").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_FIS.SQ_ROM_COMPONENTES_PAG_FRETE"));
        D.FieldByName("ID_ROMANEIO_PAGAMENTO_FRETE").SetValue(Pagamento().FieldByName("ID_ROMANEIO_PAGAMENTO_FRETE").AsVariant());
    };
    // Type 99 is the free-text type and must carry a description. For the amount just null is
    // refused, so unlike an instalment a component may be zero or negative here.
    Q_ComponentesPagFrete.BeforePost = [](Dataset& D) {
        if (Vazio(D.FieldByName("TIPO_COMPONENTE")))
            Recusa("É necessário informar o Tipo do Componente. Por favor, verifique!");
        if (D.FieldByName("VALOR_COMPONENTE").IsNull())
            Recusa("É necessário informar o Valor do Componente. Por favor, verifique!");
        if (D.FieldByName("TIPO_COMPONENTE").AsString() == "99" && Vazio(D.FieldByName("DESCRICAO")))
            Recusa("É necessário informar a Descrição. Por favor, verifique!");
    };
    Q_InformacoesPagPrazo.BeforeOpen = [this](Dataset& D) {
        static_cast<Query&>(D).ParamByName("ID_ROMANEIO_PAGAMENTO_FRETE")
            .SetValue(Pagamento().FieldByName("ID_ROMANEIO_PAGAMENTO_FRETE").AsVariant());
    };
    Q_InformacoesPagPrazo.AfterOpen = [this](Dataset& D) {
        D.FieldByName("VALOR_PARCELA").DisplayFormat = ",0.00";
        btnModParcela->Enabled = btnExcParcela->Enabled = !D.IsEmpty();
    };
    Q_InformacoesPagPrazo.OnNewRecord = [this](Dataset& D) {
        D.FieldByName("ID_ROMANEIO_PAGAMENTO_PRAZO").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_FIS.SQ_ROMANEIO_PAGAMENTO_PRAZO"));
        D.FieldByName("ID_ROMANEIO_PAGAMENTO_FRETE").SetValue(Pagamento().FieldByName("ID_ROMANEIO_PAGAMENTO_FRETE").AsVariant());
    };
    // Checks the mandatory fields first, then that a new or changed due date lies after the due
    // dates already stored for the same payment.
    Q_InformacoesPagPrazo.BeforePost = [](Dataset& D) {
        auto& vencimento = D.FieldByName("DATA_VENCIMENTO");
        if (vencimento.IsNull())
            Recusa("É necessário informar a Data de Vencimento. Por favor, verifique!");
        if (D.FieldByName("VALOR_PARCELA").IsNull())
            Recusa("É necessário informar o Valor Parcela. Por favor, verifique!");
        if (D.FieldByName("VALOR_PARCELA").AsFloat() <= 0)
            Recusa("O Valor Parcela deve ser maior que Zero. Por favor, verifique!");
        // An unchanged date skips the order check. Otherwise, correcting just the value of the
        // first of two instalments would be refused because the second falls later. A new row has
        // no old value and goes on to the check.
        const Variant anterior = vencimento.OldValue();
        if (!anterior.IsNull() && anterior.AsFloat() == vencimento.AsFloat())
            return;
        // Without a positive payment ID there are no stored instalments to compare with.
        if (D.FieldByName("ID_ROMANEIO_PAGAMENTO_FRETE").AsFloat() <= 0)
            return;
        int posteriores = 0;
        WithQuery("Data_Base", [&](Query& q) {
            // Counts the other instalments due on the same day or later. With one stored for 10
            // April, a new one for 10 April or 5 April is refused and 11 April passes. The row's
            // own key is excluded so that it does not count itself.
            q.SQL().AddStrings({"SELECT COUNT(*) FROM TALVO_FIS.ROMANEIO_PAGAMENTO_PRAZO ",
                                " WHERE ID_ROMANEIO_PAGAMENTO_FRETE = :PAGAMENTO ",
                                "   AND ID_ROMANEIO_PAGAMENTO_PRAZO <> :PARCELA ",
                                "   AND DATA_VENCIMENTO >= TRUNC(:VENCIMENTO) "});
            q.ParamByName("PAGAMENTO").SetValue(D.FieldByName("ID_ROMANEIO_PAGAMENTO_FRETE").AsVariant());
            q.ParamByName("PARCELA").SetValue(D.FieldByName("ID_ROMANEIO_PAGAMENTO_PRAZO").AsVariant());
            q.ParamByName("VENCIMENTO").SetAsDateTime(vencimento.AsDateTime());
            q.Open();
            posteriores = q.Fields()[0].AsInteger();
        });
        if (posteriores > 0)
            Recusa("A Data de Vencimento da Parcela precisa ser Maior que o Vencimento Anterior. Por favor, verifique!");
    };

    // The action codes are 0 to add, 1 to change and 2 to delete, for both lists; a double click
    // on a grid acts as change.
    btnAddComponente->OnClick = [this](Component*) { EditaComponente(0); };
    btnModComponente->OnClick = [this](Component*) { EditaComponente(1); };
    btnExcComponente->OnClick = [this](Component*) { EditaComponente(2); };
    grdComponentes->OnDblClick = [this](Component*) { EditaComponente(1); };
    btnAddParcela->OnClick = [this](Component*) { EditaParcela(0); };
    btnModParcela->OnClick = [this](Component*) { EditaParcela(1); };
    btnExcParcela->OnClick = [this](Component*) { EditaParcela(2); };
    grdPrazo->OnDblClick = [this](Component*) { EditaParcela(1); };
    DBEditBanco->OnExit = [this](Component* Sender) { DBEditBancoExit(Sender); };
    DBEditAgencia->OnExit = [this](Component* Sender) { DBEditAgenciaExit(Sender); };
    DBEditDigito->OnExit = [this](Component* Sender) { DBEditDigitoExit(Sender); };
    DBEditCnpjEpef->OnExit = [this](Component* Sender) { DBEditCnpjEpefExit(Sender); };
    DBEditResponsavel->OnExit = [this](Component* Sender) { DBEditResponsavelExit(Sender); };
    btnPesquisaResponsavel->OnClick = [this](Component* Sender) { btnPesquisaResponsavelClick(Sender); };
    btnPesquisaBanco->OnClick = [this](Component* Sender) { btnPesquisaBancoClick(Sender); };
    const std::pair<DBEdit*, SpeedButton*> teclas[] = {{DBEditResponsavel, btnPesquisaResponsavel},
                                                       {DBEditBanco, btnPesquisaBanco}};
    // F3 presses the matching search button. The Enabled test matters for the bank, whose search
    // is locked while a CNPJ is filled in.
    for (const auto& [edit, botao] : teclas)
        edit->OnKeyDown = [botao](Component*, int& Key, ShiftState) {
            if (Key == VK_F3 && botao->Enabled)
                botao->Click();
        };
    // Passes true because the user is leaving the field, so focus may move on to the box that the
    // advance has just enabled.
    DBEditValorAdiantamento->OnExit = [this](Component*) { AdiantamentoChange(true); };
    // The payment-type rule runs when a type is chosen and when the box is left.
    cbTipoPagamento->OnSelect = cbTipoPagamento->OnExit = [this](Component*) { TipoPagamentoChange(); };
}

// Components are destroyed here, before the base destructor runs, because their handlers captured
// this form and use its members.
TF_Faturamento_Detalhe_RomaneioPagamentoFrete::~TF_Faturamento_Detalhe_RomaneioPagamentoFrete() { DestroyComponents(); }

// Guards the rules that write to the payment, which also run when a payment is merely shown.
bool TF_Faturamento_Detalhe_RomaneioPagamentoFrete::EmEdicao() const
{
    return Pagamento().State() == DatasetState::Edit || Pagamento().State() == DatasetState::Insert;
}

// Both lists read the payment's ID as they open, so the payment must already be on the right
// record.
void TF_Faturamento_Detalhe_RomaneioPagamentoFrete::AbreDetalhes()
{
    Reabre(Q_ComponentesPagFrete);
    Reabre(Q_InformacoesPagPrazo);
}

// The order matters: lookups and child lists are opened first, then the rules that read them run
// to set what is visible and enabled.
void TF_Faturamento_Detalhe_RomaneioPagamentoFrete::FormShow(Component* Sender)
{
    FirstTabField = DBEditResponsavel;
    TF_DetailGrid5::FormShow(Sender);
    pgcPagamento->SetActivePage(tbsComponentes);
    Reabre(Q_TipoPagamento);
    // Looks up the trade name for a stored payer; the handler itself would also return early on an
    // empty one.
    if (!Vazio(Pagamento().FieldByName("ID_RESPONSAVEL_PAGAMENTO")))
        DBEditResponsavelExit(DBEditResponsavel);
    Reabre(Q_AntecipacaoParcela);
    AbreDetalhes();
    // Has to follow AbreDetalhes, because the rule checks whether the instalment list is open and
    // has rows.
    TipoPagamentoChange();
    // Setting the bank fields first means the exit handler on the next line finds their state
    // unchanged and does not pull the focus to the bank.
    HabilitaBanco(Vazio(Pagamento().FieldByName("CNPJ_EPEF")));
    DBEditCnpjEpefExit(DBEditCnpjEpef);
    // Comes after the exit handler, which may have cleared the bank code, so the CNPJ field is
    // judged on the final values.
    HabilitaCnpj(Vazio(Pagamento().FieldByName("CODIGO_BANCO")));
}

// The totals are summed in the database and not from the open lists, so what counts is what has
// been saved. On a mismatch the base FormClose is not called.
void TF_Faturamento_Detalhe_RomaneioPagamentoFrete::FormClose(Component* Sender, CloseAction& Action)
{
    const Variant id = Pagamento().FieldByName("ID_ROMANEIO_PAGAMENTO_FRETE").AsVariant();
    const double componentes =
        Soma("SELECT NVL(SUM(VALOR_COMPONENTE), 0) FROM TALVO_FIS.ROM_COMPONENTES_PAG_FRETE WHERE ID_ROMANEIO_PAGAMENTO_FRETE = :ID", id);
    const double parcelas =
        Soma("SELECT NVL(SUM(VALOR_PARCELA), 0) FROM TALVO_FIS.ROMANEIO_PAGAMENTO_PRAZO WHERE ID_ROMANEIO_PAGAMENTO_FRETE = :ID", id);
    // The count comes back through Soma as a double, hence the cast.
    const int quantidade = static_cast<int>(
        Soma("SELECT COUNT(*) FROM TALVO_FIS.ROMANEIO_PAGAMENTO_PRAZO WHERE ID_ROMANEIO_PAGAMENTO_FRETE = :ID", id));
    const std::string recusa = U_Faturamento_Detalhe_RomaneioPagamentoFrete::RecusaFechamento(
        Pagamento().FieldByName("VALOR_CONTRATO").AsFloat(), Pagamento().FieldByName("TIPO_PAGAMENTO").AsInteger(),
        Pagamento().FieldByName("VALOR_ADIANTAMENTO").AsFloat(), componentes, quantidade, parcelas);
    if (!recusa.empty()) {
        MessageDlg(recusa, MsgDlgType::Error, mbOK);
        // Puts the payment in edit mode so the user can correct it at once, unless it is being
        // edited or inserted already.
        if (!EmEdicao())
            Pagamento().Edit();
        // None cancels the closing and keeps the form on screen.
        Action = CloseAction::None;
        return;
    }
    TF_DetailGrid5::FormClose(Sender, Action);
}

// The background colour changes with the state, so a locked field also looks locked.
void TF_Faturamento_Detalhe_RomaneioPagamentoFrete::HabilitaCnpj(bool Habilita)
{
    DBEditCnpjEpef->Enabled = Habilita;
    DBEditCnpjEpef->Color = Habilita ? clWindow : clMenu;
}

// Bank, agency and digit are locked as one group. Disabling the search button also turns off F3 on
// the bank field, as the key handler tests it.
void TF_Faturamento_Detalhe_RomaneioPagamentoFrete::HabilitaBanco(bool Habilita)
{
    for (DBEdit* edit : {DBEditBanco, DBEditAgencia, DBEditDigito}) {
        edit->Enabled = Habilita;
        edit->Color = Habilita ? clWindow : clMenu;
    }
    btnPesquisaBanco->Enabled = Habilita;
}

namespace {

// The search's chosen code written into the payment's field, whose exit then runs; a cancelled search changes nothing.
bool Pesquisa(Dataset& Pagamento, const std::string& Campo, const std::string& SQL)
{
    const Variant escolhido = F_PesquisaGlobal5->Open(SQL, 1, 2, 3, pgWordSearch, "");
    if (escolhido.IsNull())
        return false;
    // A field can be written just while the dataset is in edit or insert state, so a payment being
    // browsed is switched to edit first, and not before a choice was really made.
    if (Pagamento.State() != DatasetState::Edit && Pagamento.State() != DatasetState::Insert)
        Pagamento.Edit();
    Pagamento.FieldByName(Campo).SetValue(escolhido);
    return true;
}

}

// Writing the field is not the same as leaving the edit, so the exit handler is called directly to
// fill in the trade name.
void TF_Faturamento_Detalhe_RomaneioPagamentoFrete::btnPesquisaResponsavelClick(Component*)
{
    if (Pesquisa(Pagamento(), "ID_RESPONSAVEL_PAGAMENTO",
                 "SELECT ID_ENTIDADE \"Código\", NOME \"Nome\", FANTASIA \"Nome Fantasia\" FROM TALVO_VEN.ENTIDADE "
                 "ORDER BY ID_ENTIDADE"))
        DBEditResponsavelExit(DBEditResponsavel);
}

// The direct call to the exit handler fetches the bank's name and applies the rule that excludes
// the CNPJ.
void TF_Faturamento_Detalhe_RomaneioPagamentoFrete::btnPesquisaBancoClick(Component*)
{
    if (Pesquisa(Pagamento(), "CODIGO_BANCO",
                 "SELECT CODIGO_BANCO \"Código\", NOME \"Nome\" FROM TALVO_FIN.BANCO ORDER BY CODIGO_BANCO"))
        DBEditBancoExit(DBEditBanco);
}

// Keeps NOME_BANCO in step with the code: found fills it, empty clears it, and an unknown code
// clears both and aborts.
void TF_Faturamento_Detalhe_RomaneioPagamentoFrete::DBEditBancoExit(Component*)
{
    auto& banco = Pagamento().FieldByName("CODIGO_BANCO");
    auto& nomeBanco = Pagamento().FieldByName("NOME_BANCO");
    if (!Vazio(banco)) {
        const Variant nome = U_TALVO::RetornaCampo("TALVO_FIN.BANCO", "NOME", "CODIGO_BANCO", "", banco.AsVariant());
        if (nome.IsNull()) {
            MessageDlg("Banco não encontrado. Por favor, verifique!", MsgDlgType::Error, mbOK);
            DBEditBanco->SetFocus();
            banco.Clear();
            nomeBanco.Clear();
            // Aborting here also skips CanalBancarioExit, so the CNPJ is not touched on account of
            // a bank that does not exist.
            Abort();
        }
        nomeBanco.SetValue(nome);
    } else {
        nomeBanco.Clear();
    }
    CanalBancarioExit("CODIGO_BANCO");
}

void TF_Faturamento_Detalhe_RomaneioPagamentoFrete::DBEditAgenciaExit(Component*)
{
    CanalBancarioExit("AGENCIA");
}

void TF_Faturamento_Detalhe_RomaneioPagamentoFrete::DBEditDigitoExit(Component*)
{
    CanalBancarioExit("DIGITO_AGENCIA");
}

// Shared exit rule of the three bank fields: a value in the one being left removes the CNPJ, so
// the last entry wins. The CNPJ field opens again once all three are empty, so clearing the bank
// while an agency remains keeps it locked.
void TF_Faturamento_Detalhe_RomaneioPagamentoFrete::CanalBancarioExit(const char* Campo)
{
    auto& p = Pagamento();
    if (EmEdicao() && !Vazio(p.FieldByName(Campo)) && !Vazio(p.FieldByName("CNPJ_EPEF")))
        p.FieldByName("CNPJ_EPEF").Clear();
    HabilitaCnpj(Vazio(p.FieldByName("CODIGO_BANCO")) && Vazio(p.FieldByName("AGENCIA")) &&
                 Vazio(p.FieldByName("DIGITO_AGENCIA")));
}

// The reverse of CanalBancarioExit: a CNPJ removes the bank details and locks their fields, and an
// empty CNPJ unlocks them.
void TF_Faturamento_Detalhe_RomaneioPagamentoFrete::DBEditCnpjEpefExit(Component*)
{
    auto& p = Pagamento();
    const bool semCanal = Vazio(p.FieldByName("CODIGO_BANCO")) && Vazio(p.FieldByName("AGENCIA")) &&
                          Vazio(p.FieldByName("DIGITO_AGENCIA"));
    if (EmEdicao() && !Vazio(p.FieldByName("CNPJ_EPEF")) && !semCanal) {
        // The bank's name goes along with its code, since it is looked up from it and would
        // otherwise stay on screen alone.
        for (const char* campo : {"CODIGO_BANCO", "NOME_BANCO", "AGENCIA", "DIGITO_AGENCIA"})
            p.FieldByName(campo).Clear();
    }
    const bool habilita = Vazio(p.FieldByName("CNPJ_EPEF"));
    // Read before HabilitaBanco changes it, to tell whether the fields are being unlocked just
    // now.
    const bool estava = DBEditBanco->Enabled;
    HabilitaBanco(habilita);
    // Focus moves just on the step from locked to unlocked. Otherwise leaving an empty CNPJ field
    // would send the user to the bank each time.
    if (habilita && !estava && DBEditBanco->CanFocus())
        DBEditBanco->SetFocus();
}

// An empty payer is left for the mandatory check. An unknown one is cleared together with its
// trade name and gets the focus back, but unlike the bank this does not abort.
void TF_Faturamento_Detalhe_RomaneioPagamentoFrete::DBEditResponsavelExit(Component*)
{
    auto& responsavel = Pagamento().FieldByName("ID_RESPONSAVEL_PAGAMENTO");
    if (Vazio(responsavel))
        return;
    const Variant fantasia = U_TALVO::RetornaCampo("TALVO_VEN.ENTIDADE", "FANTASIA", "ID_ENTIDADE", "", responsavel.AsVariant());
    if (fantasia.IsNull()) {
        MessageDlg("Entidade não encontrada. Por favor, verifique!", MsgDlgType::Error, mbOK);
        DBEditResponsavel->SetFocus();
        responsavel.Clear();
        Pagamento().FieldByName("FANTASIA").Clear();
        return;
    }
    Pagamento().FieldByName("FANTASIA").SetValue(fantasia);
}

// Type 1 shows the instalment tab. Type 0 has neither instalments nor advance, so while editing it
// offers to delete the first and resets the second to zero. A null type counts as neither.
void TF_Faturamento_Detalhe_RomaneioPagamentoFrete::TipoPagamentoChange()
{
    auto& p = Pagamento();
    const bool prazo = p.FieldByName("TIPO_PAGAMENTO").AsInteger() == 1 && !p.FieldByName("TIPO_PAGAMENTO").IsNull();
    tbsPrazo->TabVisible = prazo;
    U_TALVO::LiberaEdicaoControle(*DBEditValorAdiantamento, prazo ? 1 : 0);
    if (!p.FieldByName("TIPO_PAGAMENTO").IsNull() && p.FieldByName("TIPO_PAGAMENTO").AsInteger() == 0 && EmEdicao()) {
        if (Q_InformacoesPagPrazo.Active() && !Q_InformacoesPagPrazo.IsEmpty()) {
            if (MessageDlg("Deseja realmente Mudar o Tipo Pagamento? Pois Existe Lançamentos de Parcela. Se Continuar Será "
                           "Apagada.",
                           MsgDlgType::Confirmation, mbYesNo) == mrYes) {
                // Takes the first row until none is left, applying each deletion to the database
                // at once; CommitUpdates then clears the cached change.
                while (!Q_InformacoesPagPrazo.IsEmpty()) {
                    Q_InformacoesPagPrazo.First();
                    Q_InformacoesPagPrazo.Delete();
                    Q_InformacoesPagPrazo.ApplyUpdates();
                    Q_InformacoesPagPrazo.CommitUpdates();
                }
            } else {
                // Answering no restores type 1 and shows the tab again, so the instalments stay
                // reachable.
                p.FieldByName("TIPO_PAGAMENTO").SetAsInteger(1);
                tbsPrazo->TabVisible = true;
            }
        }
        // The type is read again because the answer above may have set it back to 1, in which case
        // the advance must be kept.
        if (p.FieldByName("TIPO_PAGAMENTO").AsInteger() == 0 && p.FieldByName("VALOR_ADIANTAMENTO").AsFloat() > 0)
            p.FieldByName("VALOR_ADIANTAMENTO").SetAsFloat(0);
    }
    // Runs last, so it sees an advance that has just been set to zero. False keeps the focus where
    // it is.
    AdiantamentoChange(false);
}

// The option to anticipate the advance makes sense just with an advance above zero. When that is
// gone, a checked box is reset to 0 in the payment, not merely disabled.
void TF_Faturamento_Detalhe_RomaneioPagamentoFrete::AdiantamentoChange(bool Foca)
{
    auto& p = Pagamento();
    const bool estava = cbAnteciparAdiantamento->Enabled;
    cbAnteciparAdiantamento->Enabled = p.FieldByName("VALOR_ADIANTAMENTO").AsFloat() > 0;
    if (!cbAnteciparAdiantamento->Enabled && cbAnteciparAdiantamento->Checked() && EmEdicao())
        p.FieldByName("PERMITE_ANTECIPAR_ADIANTAMENTO").SetAsInteger(0);
    // Focus goes to the box when the user's own entry has just enabled it, not when it was enabled
    // before or when the rule runs from elsewhere.
    if (Foca && cbAnteciparAdiantamento->Enabled && !estava && cbAnteciparAdiantamento->CanFocus())
        cbAnteciparAdiantamento->SetFocus();
}

// Opens the component form on the list's current row or on a new one, depending on the action
// code.
void TF_Faturamento_Detalhe_RomaneioPagamentoFrete::EditaComponente(int Acao)
{
    // Before adding, a payment being edited goes through Grava, so that the new row has a payment
    // to refer to; Edit then lets the user carry on.
    if (Acao == 0 && EmEdicao()) {
        Grava();
        Pagamento().Edit();
    }
    // A double click on an empty grid arrives here with action 1, although the change button is
    // disabled, so there may be no row to work on.
    if (Acao != 0 && Q_ComponentesPagFrete.IsEmpty())
        return;
    U_Faturamento_Detalhe_RomaneioPagamentoFrete::EditaLista(Create<TF_Faturamento_Detalhe_RomaneioCompPagFrete>(this, &DS_ComponentesPagFrete), Q_ComponentesPagFrete,
                 Acao);
}

// Follows the same steps as EditaComponente for the instalment list, including the call to Grava
// before a new row.
void TF_Faturamento_Detalhe_RomaneioPagamentoFrete::EditaParcela(int Acao)
{
    if (Acao == 0 && EmEdicao()) {
        Grava();
        Pagamento().Edit();
    }
    // Guards change and delete on an empty list, which a double click on the grid can still
    // request.
    if (Acao != 0 && Q_InformacoesPagPrazo.IsEmpty())
        return;
    U_Faturamento_Detalhe_RomaneioPagamentoFrete::EditaLista(Create<TF_Faturamento_Detalhe_RomaneioInfoPagPrazo>(this, &DS_InformacoesPagPrazo), Q_InformacoesPagPrazo,
                 Acao);
}
