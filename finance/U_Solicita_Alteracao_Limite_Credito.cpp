/*
 * Runs the list of credit-limit requests and owns the record form that edits them. FormCreate
 * makes that form, binds it to the list's data source and publishes both through the two globals.
 * The filter controls become query parameters each time the list is opened, and new, change and
 * delete are handed to the record form with the list's own dataset. The list can be shown modally,
 * or made unseen just to carry one new request for another module.
 */
#include "finance/U_Solicita_Alteracao_Limite_Credito.h"

#include "core/C_DetailGrid2.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <utility>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

// Both globals are set in FormCreate and cleared by the destructor, so they are usable only while
// a list exists.
TF_Solicita_Alteracao_Limite_Credito* F_Solicita_Alteracao_Limite_Credito = nullptr;
TF_Solicita_Alteracao_Limite_Credito_Detalhe* F_Solicita_Alteracao_Limite_Credito_Detalhe = nullptr;

namespace {

// Serves both the SQL text and DescricaoOrigemLimite, so a new origin is added just here. The
// texts go into SQL literals unescaped and must not contain an apostrophe.
const std::pair<const char*, const char*> kOrigens[] = {
    {"MA", "Manual"},       {"TE", "Telemarketing"}, {"EN", "Entidade Novo"}, {"ES", "Entidade Solicitação"},
    {"PD", "Pedido Desktop"}, {"PW", "Pedido Web"},  {"FC", "Perfil Cliente"},
};

// DECODE(column, code, text, ...) over the origins.
std::string DecodeOrigem()
{
    // Grows to DECODE(LS.ORIGEM, 'MA', 'Manual', 'TE', 'Telemarketing' and so on, then NULL for an
    // unknown code. The query using it must give the request table the alias LS.
    std::string sql = "DECODE(LS.ORIGEM";
    for (const auto& [codigo, texto] : kOrigens)
        sql += std::string(", '") + codigo + "', '" + texto + "'";
    return sql + ", NULL)";
}

using U_Solicita_Alteracao_Limite_Credito_Detalhe::Posiciona;

}

// The code has to stay the first column and keep its meaning, since both forms store the chosen
// value as the customer code.
std::string SqlPesquisaClienteLimite()
{
    return "SELECT /*PRG# 9086*/ CODIGO_CLIENTE \"Código\", RAZAO_SOCIAL \"Razão Social\", CGC \"CNPJ\""
           " FROM TALVO_FIN.CLIENTE WHERE RAZAO_SOCIAL LIKE :WordSearch ORDER BY RAZAO_SOCIAL";
}

std::string DescricaoOrigemLimite(const std::string& Origem)
{
    // Gives an inserted row the same text the query's DECODE would, so the origin shows before the
    // list is read again.
    for (const auto& [codigo, texto] : kOrigens)
        if (Origem == codigo)
            return texto;
    return {};
}

TF_Solicita_Alteracao_Limite_Credito::TF_Solicita_Alteracao_Limite_Credito(Component* AOwner)
    : TF_EntryGrid5(AOwner, "F_Solicita_Alteracao_Limite_Credito")
{
    Caption = "Solicitação de Limite de Crédito";
    Width = 1000;
    Height = 560;
    // Customer 0 switches the customer test off. The + 1 carries the range to the midnight ending
    // the last day, because DATA holds a time: with both dates on the 10th, a request made at
    // 15:00 on the 10th is found. The left join keeps a request whose customer has no record.
    MainTable.SQL().SetStrings({
        "SELECT LS.ID_LIMITE_SOLICITACAO, LS.CODIGO_CLIENTE, LS.DATA, LS.USUARIO, LS.VALOR_SOLICITADO, LS.MOTIVO,",
        "       LS.SITUACAO, DECODE(LS.SITUACAO, 'P', 'Pendente', 'E', 'Em Avaliação', 'A', 'Aprovada',",
        "       'C', 'Recusada', NULL) INFO_SITUACAO, LS.ORIGEM, " + DecodeOrigem() + " ORIGEM_SOLICITACAO,",
        "       LS.DATA_SITUACAO, LS.VALOR_ANTERIOR, LS.VALOR_RECOMENDADO, LS.VALOR_APROVADO, LS.OBSERVACAO,",
        "       LS.SEQUENCIAL_SITUACAO_CLIENTE, LS.SITUACAO_APROVADA, LS.DATA_APROVACAO, LS.USUARIO_APROVACAO,",
        "       C.TIPO_PESSOA, C.CGC, C.RAZAO_SOCIAL, C.NOME_FANTAZIA",
        "  FROM TALVO_FIN.LIMITE_SOLICITACAO LS",
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = LS.CODIGO_CLIENTE",
        " WHERE (LS.CODIGO_CLIENTE = :CLIENTE OR :CLIENTE = 0)",
        "   AND LS.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL + 1",
        " ORDER BY LS.DATA"});
    // Only reason and amount are written on a change, so a different customer set on an existing
    // request would not be stored. The record form locks the customer while editing. Joined and
    // decoded columns appear in none of the three statements, which lets the forms fill them for
    // display alone.
    UPD_MainTable.ModifySQL.Add("UPDATE TALVO_FIN.LIMITE_SOLICITACAO SET MOTIVO = :MOTIVO, VALOR_SOLICITADO = :VALOR_SOLICITADO");
    UPD_MainTable.ModifySQL.Add(" WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO");
    UPD_MainTable.InsertSQL.Add("INSERT INTO TALVO_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA,");
    UPD_MainTable.InsertSQL.Add(" USUARIO, VALOR_SOLICITADO, MOTIVO, SITUACAO, ORIGEM) VALUES (:ID_LIMITE_SOLICITACAO,");
    UPD_MainTable.InsertSQL.Add(" :CODIGO_CLIENTE, :DATA, :USUARIO, :VALOR_SOLICITADO, :MOTIVO, :SITUACAO, :ORIGEM)");
    UPD_MainTable.DeleteSQL.Add(
        "DELETE FROM TALVO_FIN.LIMITE_SOLICITACAO WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO");
    // Changes are held in the dataset and written through the update object's statements, as the
    // SELECT itself joins two tables.
    MainTable.SetCachedUpdates(true);
    MainTable.UpdateObject = &UPD_MainTable;
    MainTable.AfterOpen = [](platform::db::Dataset& d) {
        for (const char* campo : {"VALOR_SOLICITADO", "VALOR_APROVADO"})
            d.FieldByName(campo).DisplayFormat = "###,###,##0.00";
    };
    // Defaults for each new row, whichever form inserts it. The date comes from the server, not
    // the workstation clock. DadosCliente sets its own origin after Insert, replacing the 'MA'
    // given here.
    MainTable.AfterInsert = [](platform::db::Dataset& d) {
        d.FieldByName("ID_LIMITE_SOLICITACAO")
            .SetValue(Variant(U_TALVO::ProximaSequencia("TALVO_FIN.SQ_LIMITE_SOLICITACAO")));
        d.FieldByName("DATA").SetAsDateTime(U_TALVO::DataHoraServidor());
        d.FieldByName("USUARIO").SetValue(Variant(U_TALVO::UsuarioAtual()));
        d.FieldByName("SITUACAO").SetValue(Variant("P"));
        d.FieldByName("INFO_SITUACAO").SetValue(Variant("Pendente"));
        d.FieldByName("ORIGEM").SetValue(Variant("MA"));
        d.FieldByName("ORIGEM_SOLICITACAO").SetValue(Variant(DescricaoOrigemLimite("MA")));
    };
    Q_ValidaUsuario.SQL().SetStrings({
        "SELECT P.ATIVAR_CONTROLE_ANALI_CREDITO, PAC.SOLICITAR_CREDITO",
        "  FROM TALVO_VEN.PARAMETROS P, TALVO_VEN.PERMISSAO_ANALISE_CREDITO PAC",
        " WHERE PAC.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND P.CODIGO_EMPRESA = :EMPRESA AND PAC.USUARIO = :USUARIO"});
    CriaFiltro();
    CriaGrade();
    for (Control* c : std::initializer_list<Control*>{B_Pesquisa_Principal, B_Filtro})
        c->Visible = false;
    // B_NovoClick is not an override, unlike the change and delete handlers, so the button has to
    // be wired by hand.
    B_Novo->OnClick = [this](Component* s) { B_NovoClick(s); };
}

// The record form goes with its list, and so do the references to both.
TF_Solicita_Alteracao_Limite_Credito::~TF_Solicita_Alteracao_Limite_Credito()
{
    // A list that another has since replaced leaves the globals alone, as they now belong to the
    // newer one.
    if (F_Solicita_Alteracao_Limite_Credito == this) {
        F_Solicita_Alteracao_Limite_Credito = nullptr;
        F_Solicita_Alteracao_Limite_Credito_Detalhe = nullptr;
    }
    DestroyComponents();
}

void TF_Solicita_Alteracao_Limite_Credito::CriaFiltro()
{
    auto* painel = new Panel(this, "Panel_Filtro", this);
    painel->Align = AlignMode::Top;
    painel->Height = 52;
    auto rotulo = [&](const char* nome, const char* texto, int l) {
        auto* r = new Label(this, nome, painel);
        r->Caption = texto;
        Posiciona(r, l, 4, 80, 13);
    };
    rotulo("lblPeriodo", "Período", 8);
    edtDataInicial = new DateEdit(this, "edtDataInicial", painel);
    Posiciona(edtDataInicial, 8, 22, 96, 21);
    edtDataFinal = new DateEdit(this, "edtDataFinal", painel);
    Posiciona(edtDataFinal, 110, 22, 96, 21);
    rotulo("lblCliente", "Cliente", 220);
    edtCliente = new Edit(this, "edtCliente", painel);
    Posiciona(edtCliente, 220, 22, 70, 21);
    edtCliente->SetText("0");
    edtCliente->OnExit = [this](Component* s) { edtClienteExit(s); };
    edtCliente->OnKeyDown = [this](Component* s, int& Key, ShiftState) {
        if (Key == VK_F3)
            B_Pesquisa_ClienteClick(s);
    };
    B_Pesquisa_Cliente = new SpeedButton(this, "B_Pesquisa_Cliente", painel);
    B_Pesquisa_Cliente->Caption = "...";
    Posiciona(B_Pesquisa_Cliente, 292, 22, 22, 21);
    B_Pesquisa_Cliente->OnClick = [this](Component* s) { B_Pesquisa_ClienteClick(s); };
    lblNomeCliente = new Label(this, "lblNomeCliente", painel);
    lblNomeCliente->Caption = "< Todos >";
    Posiciona(lblNomeCliente, 320, 26, 300, 13);
    Localiza1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, "Localiza1", "&Localiza", "F9");
    Localiza1->OnClick = [this](Component* s) { B_LocalizaClick(s); };
}

void TF_Solicita_Alteracao_Limite_Credito::CriaGrade()
{
    DBGrid1 = new CxGrid(this, "DBGrid1", this);
    DBGrid1->Align = AlignMode::Client;
    view_Solicitacao = DBGrid1->CreateView<CxGridDBBandedTableView>("view_Solicitacao");
    auto& v = *view_Solicitacao;
    v.SetDataSource(&DS_MainTable);
    // The order of these two calls fixes the band numbers 0 and 1 used in the column table.
    v.AddBand("Solicitação");
    v.AddBand("Aprovação");
    struct Coluna {
        int banda;
        const char* campo;
        const char* legenda;
        int largura;
    };
    static const Coluna colunas[] = {
        {0, "ID_LIMITE_SOLICITACAO", "ID", 50},   {0, "ORIGEM_SOLICITACAO", "Origem", 110},
        {0, "CODIGO_CLIENTE", "Código Cliente", 70}, {0, "RAZAO_SOCIAL", "Razão Social", 200},
        {0, "DATA", "Data", 110},                 {0, "USUARIO", "Usuário", 80},
        {0, "MOTIVO", "Motivo", 200},             {0, "VALOR_SOLICITADO", "Valor", 90},
        {1, "VALOR_APROVADO", "Valor", 90},       {1, "DATA_APROVACAO", "Data", 110},
        {1, "USUARIO_APROVACAO", "Usuário", 80},  {1, "INFO_SITUACAO", "Situação", 90},
    };
    // The index runs on across the bands: the approved amount is col_8 with ColIndex 8, although
    // it comes first in its band.
    int indice = 0;
    for (const Coluna& c : colunas) {
        CxGridDBColumn* col = v.CreateColumn("col_" + std::to_string(indice), c.campo, c.legenda, c.largura);
        col->BandIndex = c.banda;
        col->ColIndex = indice++;
        col->Editing = false;
    }
    v.OnCustomDrawCell = [this](CxGridDBTableView&, CellStyle& estilo, const CellViewInfo& info, bool&) {
        // Selected cells are painted and left at once, so a pending request shows white, not red,
        // while selected.
        if (info.Selected) {
            estilo.Color = 6956042;
            estilo.TextColor = clWhite;
            return;
        }
        // Record values are indexed by column, hence the lookup by field name. The column must
        // stay in the grid, as the result is used without a test. The text compared has to match
        // the one in the DECODE and in AfterInsert.
        CxGridDBColumn* situacao = view_Solicitacao->GetColumnByFieldName("INFO_SITUACAO");
        if (info.GridRecord.Values[static_cast<size_t>(situacao->Index())].AsString() == "Pendente")
            estilo.TextColor = clRed;
    };
    v.OnDblClick = [this](Component* s) { B_AlteraClick(s); };
    cxGridBandTV = view_Solicitacao;
}

void TF_Solicita_Alteracao_Limite_Credito::FormCreate(Component* Sender)
{
    TF_EntryGrid5::FormCreate(Sender);
    // The record form is owned by this list and needs its data source before it can show a record,
    // so it is created and bound here, ahead of any button click.
    F_Solicita_Alteracao_Limite_Credito_Detalhe = Create<TF_Solicita_Alteracao_Limite_Credito_Detalhe>(this);
    F_Solicita_Alteracao_Limite_Credito_Detalhe->LigaDados(DS_MainTable);
    F_Solicita_Alteracao_Limite_Credito = this;
    // The time is cut off and both ends start at the server's today, so the first opening lists a
    // single day.
    const platform::text::DateTime hoje = platform::text::DateOf(U_TALVO::DataHoraServidor());
    edtDataInicial->SetDate(hoje);
    edtDataFinal->SetDate(hoje);
}

void TF_Solicita_Alteracao_Limite_Credito::FormShow(Component* Sender)
{
    // The base show opens the list: the filter is set first.
    MainTable.Close();
    ParametrosFiltro();
    TF_EntryGrid5::FormShow(Sender);
    // A refused user gets the message from ValidaUsuario and then the window closes.
    if (!ValidaUsuario())
        Close();
}

bool TF_Solicita_Alteracao_Limite_Credito::ValidaUsuario()
{
    Q_ValidaUsuario.Close();
    Q_ValidaUsuario.ParamByName("EMPRESA").SetValue(U_TALVO::EmpresaAtual());
    Q_ValidaUsuario.ParamByName("USUARIO").SetValue(Variant(U_TALVO::UsuarioAtual()));
    Q_ValidaUsuario.Open();
    // A user without a permission row yields an empty result, which counts as 0 and so as a
    // refusal.
    auto valor = [this](const char* campo) {
        return Q_ValidaUsuario.IsEmpty() ? 0.0 : Q_ValidaUsuario.FieldByName(campo).AsFloat();
    };
    const double controle = valor("ATIVAR_CONTROLE_ANALI_CREDITO");
    if (controle != 0 && valor("SOLICITAR_CREDITO") != 0)
        return true;
    // The control setting decides the message: with it on, the user lacks the permission; with it
    // off, the program may not be used at all.
    MessageDlg(controle != 0
                   ? "Atenção! Usuário concectado não possui permissão para Solicitar Crédito! Por favor, verifique em "
                     "Parâmetros de Vendas, abas Crédito e Cobrança, Análise de Crédito."
                   : "Atenção! Só é permitido utilizar esse programa se o Parâmetro de Vendas \"Ativar Controle de "
                     "Análise de Crédito\" estiver marcado. Por favor, verifique!",
               MsgDlgType::Error, mbOK);
    return false;
}

// The parameters must be in place before Open, so the list is closed first and then read again
// with the current filter.
void TF_Solicita_Alteracao_Limite_Credito::AbreSolicitacoes()
{
    MainTable.Close();
    ParametrosFiltro();
    MainTable.Open();
}

void TF_Solicita_Alteracao_Limite_Credito::ParametrosFiltro()
{
    // The leading zero lets an empty box convert, where std::stod would throw: "" becomes "0",
    // meaning all customers, and "12" becomes "012", still 12.
    MainTable.ParamByName("CLIENTE").SetValue(Variant(std::stod("0" + platform::text::Trim(edtCliente->Text()))));
    // Both dates lose their time here, because the query adds one whole day to the final one.
    MainTable.ParamByName("DATA_INICIAL").SetAsDateTime(platform::text::DateOf(edtDataInicial->Date()));
    MainTable.ParamByName("DATA_FINAL").SetAsDateTime(platform::text::DateOf(edtDataFinal->Date()));
}

void TF_Solicita_Alteracao_Limite_Credito::FormClose(Component* Sender, CloseAction& Action)
{
    TF_EntryGrid5::FormClose(Sender, Action);
    MainTable.Close();
}

void TF_Solicita_Alteracao_Limite_Credito::B_NovoClick(Component* Sender)
{
    // The list is read again after the record form returns, so the new row comes from the
    // database. It appears only if it falls within the current period and customer.
    F_Solicita_Alteracao_Limite_Credito_Detalhe->NovoRegistro(MainTable);
    B_LocalizaClick(Sender);
}

void TF_Solicita_Alteracao_Limite_Credito::B_AlteraClick(Component*)
{
    F_Solicita_Alteracao_Limite_Credito_Detalhe->AlteraRegistro(MainTable);
}

void TF_Solicita_Alteracao_Limite_Credito::B_ExcluiClick(Component*)
{
    // The call requires a variable for the answer, which is not used afterwards.
    int resposta = mrNone;
    F_Solicita_Alteracao_Limite_Credito_Detalhe->ExcluiRegistro(MainTable, true, resposta);
}

void TF_Solicita_Alteracao_Limite_Credito::B_LocalizaClick(Component*)
{
    // The list opens before the code is checked, so an unknown customer gives an empty list first
    // and then the warning.
    AbreSolicitacoes();
    edtClienteExit(edtCliente);
}

void TF_Solicita_Alteracao_Limite_Credito::edtClienteExit(Component*)
{
    const std::string codigo = platform::text::Trim(edtCliente->Text());
    // The empty test has to come first, because std::stod throws on an empty string.
    if (codigo.empty() || std::stod(codigo) == 0) {
        lblNomeCliente->Caption = "< Todos >";
        return;
    }
    const Variant nome = U_TALVO::PrimeiroValor({"SELECT RAZAO_SOCIAL FROM TALVO_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE"},
                                                {{"CLIENTE", Variant(std::stod(codigo))}});
    if (!nome.IsNull()) {
        lblNomeCliente->Caption = nome.AsString();
        return;
    }
    MessageDlg("Cliente não Cadastrado no Sistema!", MsgDlgType::Warning, mbOK);
    // The rejected code is removed, so the next opening would read the empty box as 0 and list all
    // customers. Focus returns to the box for another try.
    edtCliente->SetText("");
    if (edtCliente->CanFocus())
        edtCliente->SetFocus();
}

void TF_Solicita_Alteracao_Limite_Credito::B_Pesquisa_ClienteClick(Component*)
{
    const Variant escolhido = F_PesquisaGlobal5->Open(SqlPesquisaClienteLimite(), 1, 2, 3, pgWordSearch, "");
    if (escolhido.IsNull())
        return;
    edtCliente->SetText(escolhido.AsString());
    // Setting the text does not involve leaving the box, so the handler is called directly to show
    // the name.
    edtClienteExit(edtCliente);
}

// Creating the list must come first, since DadosCliente works through the globals that FormCreate
// fills. The call returns once the record form closes, and the list is then destroyed together
// with that form.
void SolicitaLimiteCredito(const std::string& AOrigem, double ACodigoCliente)
{
    const Owned<TF_Solicita_Alteracao_Limite_Credito> lista(Create<TF_Solicita_Alteracao_Limite_Credito>(nullptr));
    F_Solicita_Alteracao_Limite_Credito_Detalhe->DadosCliente(AOrigem, ACodigoCliente);
}

// Exports the function from the shared library under its plain, unmangled name, by which a caller
// can look it up.
#define TALVO_EXPORT extern "C" __attribute__((visibility("default")))

TALVO_EXPORT void ExibeSolicitaLimiteCredito()
{
    const Owned<TF_Solicita_Alteracao_Limite_Credito> lista(Create<TF_Solicita_Alteracao_Limite_Credito>(nullptr));
    // Blocks until the window closes, so the list is freed only after use.
    lista->ShowModal();
}
