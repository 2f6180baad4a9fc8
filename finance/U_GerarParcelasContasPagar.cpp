/*
 * Generates a series of new payable titles copied from one source title, with their own numbers,
 * due dates and values. The source is the current record of the query reached through the payable
 * detail form, so that form must exist and its query be open before this one is shown. B_OKClick
 * saves pending edits, works out numbers and dates with the free functions, looks for duplicates,
 * and then inserts titles and their cost rows. In forecast mode the issue date and local company
 * come from this form instead of the source. v_new_sequencial ends as the key of the last title
 * written, and stays 0 when a started run does not commit.
 */
#include "finance/U_GerarParcelasContasPagar.h"

#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "finance/U_GerarParcelasContasReceber.h"
#include "finance/U_Titulo_Pagar.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/MoneySum.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Money.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <cstdint>

using namespace platform::ui;
using platform::db::Query;
using platform::text::DateTime;
using platform::text::Variant;
using U_GerarParcelasContasReceber::kConfirma;
using U_GerarParcelasContasReceber::kGeradas;
using U_GerarParcelasContasReceber::kQuantidadeObrigatoria;

platform::ui::ComponentRef<TF_GerarParcelasContasPagar> F_GerarParcelasContasPagar;

namespace U_GerarParcelasContasPagar {

// Dash and slash both separate the parts, so "500-2/A" splits into prefix 500, instalment 2 and
// suffix A, and a Quantidade of 2 yields "500-3/A" and "500-4/A". The source's own number is not
// in the result. Output uses a dash before the counter and a slash before the suffix, whichever
// separators the source had.
std::vector<std::string> NumerosParcelas(const std::string& Numero, int Quantidade)
{
    std::string numero = Numero;
    std::replace(numero.begin(), numero.end(), '/', '-');
    const std::size_t primeiro = numero.find('-');
    const std::size_t segundo = primeiro == std::string::npos ? std::string::npos : numero.find('-', primeiro + 1);
    const std::string prefixo = primeiro == std::string::npos ? std::string() : numero.substr(0, primeiro);
    std::string parcela = primeiro == std::string::npos ? numero
                          : segundo == std::string::npos ? numero.substr(primeiro + 1)
                                                          : numero.substr(primeiro + 1, segundo - primeiro - 1);
    parcela = platform::text::Trim(parcela);
    // Cut from the untouched Numero: the replacement above is one character for one, so positions
    // still match, and a slash inside the suffix survives. "500-2/A/B" keeps "A/B" rather than
    // "A-B".
    const std::string sufixo = segundo == std::string::npos ? std::string() : Numero.substr(segundo + 1);
    // A blank instalment part is read as 1, so the series starts at 2. A part that is not all
    // digits makes ContadorInicial return 1, and the series starts there.
    int n = U_GerarParcelasContasReceber::ContadorInicial(parcela.empty() ? "1" : parcela);
    std::vector<std::string> numeros;
    for (int i = 0; i < Quantidade; ++i, ++n)
        numeros.push_back(prefixo + "-" + std::to_string(n) + (sufixo.empty() ? "" : "/" + sufixo));
    return numeros;
}

// Returns Quantidade dates in instalment order, and an empty vector when Quantidade is below 1.
// Dias matters only in the day-projection mode.
std::vector<DateTime> Vencimentos(Prazo Modo, DateTime Base, int Dias, int Quantidade)
{
    std::vector<DateTime> datas;
    DateTime anterior = Base;
    for (int i = 1; i <= Quantidade; ++i) {
        if (Modo == Prazo::DataFixa) {
            datas.push_back(Base);
        } else if (Modo == Prazo::DiaFixo) {
            // Months are counted from Base and not from the previous date, so a short month does
            // not shift the later ones: in a common year 30/01 gives 28/02, then 30/03. Chaining
            // would give 31/03, because ADD_MONTHS maps the last day of a month to the last day of
            // the target month.
            const std::string texto =
                U_TALVO::PrimeiroValor({"SELECT TO_CHAR(ADD_MONTHS(:D, :I), 'DD/MM/YYYY') FROM DUAL"},
                                       {{"D", Variant(Base)}, {"I", Variant(static_cast<double>(i))}})
                    .AsString();
            datas.push_back(platform::text::StrToDate(texto));
        } else {
            // The interval accumulates: with Dias at 30 the dates fall 30, 60 and 90 days after
            // Base. Base itself is the starting point, not the first due date.
            anterior += Dias;
            datas.push_back(anterior);
        }
    }
    return datas;
}

// Rows are copied at their source values, not prorated, and the last one absorbs any difference to
// Total. A source without cost rows produces none.
void CopiaCustoParcela(double Total, double NovoTitulo, double TituloOrigem)
{
    // A title that already has cost rows is left as it is, so calling this again for the same
    // title does not double them.
    if (U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"},
                               {{"T", Variant(NovoTitulo)}})
            .AsFloat() > 0)
        return;
    Query origem(nullptr, "Q_CustoOrigem", "Data_Base");
    origem.SQL().AddStrings({"SELECT CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO, CODIGO_CONTA_CONTABIL, VALOR",
                             "  FROM TALVO_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"});
    origem.ParamByName("T").SetAsFloat(TituloOrigem);
    origem.Open();
    // In cents: the last row takes what the others leave of the total.
    const std::int64_t soma = platform::text::ToCents(platform::db::SumCents(origem, "VALOR"));
    const int linhas = origem.RecordCount();
    int linha = 0;
    // The sum was taken over this same open query, so the walk goes back to the first row
    // explicitly.
    for (origem.First(); !origem.Eof(); origem.Next()) {
        ++linha;
        // Rows of 33.33 and 66.67 with a Total of 99.99: the first is copied as 3333 cents, the
        // last becomes 6667 + 9999 - 10000 = 6666, and the copies add up to 99.99. Integer cents
        // keep binary rounding out of the difference.
        const std::int64_t valor = platform::text::ToCents(origem.FieldByName("VALOR").AsFloat()) +
                                   (linha == linhas ? platform::text::ToCents(Total) - soma : 0);
        Query copia(nullptr, "Q_CustoParcela", "Data_Base");
        copia.SQL().AddStrings({"INSERT INTO TALVO_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR,",
                                "  CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO, CODIGO_CONTA_CONTABIL, VALOR)",
                                "VALUES (TALVO_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, :T, :OBJETO, :EMPENHO, :ORIGEM,",
                                "  :HISTORICO, :CONTA, :VALOR)"});
        copia.ParamByName("T").SetAsFloat(NovoTitulo);
        // Pairs of parameter and source column. The values travel as variants, so one loop serves
        // columns of different types.
        for (const auto& [parametro, coluna] : {std::pair{"OBJETO", "CODIGO_OBJETO_CUSTO"}, {"EMPENHO", "CODIGO_EMPENHO"},
                                                {"ORIGEM", "ORIGEM"}, {"HISTORICO", "ID_HISTORICO"},
                                                {"CONTA", "CODIGO_CONTA_CONTABIL"}})
            copia.ParamByName(parametro).SetValue(origem.FieldByName(coluna).AsVariant());
        copia.ParamByName("VALOR").SetAsFloat(platform::text::FromCents(valor));
        copia.ExecSQL();
    }
}

}

using namespace U_GerarParcelasContasPagar;

namespace {

void Posiciona(Control* c, int l, int t, int w, int h)
{
    c->Left = l;
    c->Top = t;
    c->Width = w;
    c->Height = h;
}

// The columns an instalment takes unchanged from its source title.
const char* const kColunasCopiadas =
    "CODIGO_EMPENHO, CODIGO_FORNECEDOR, MULTA, MORA_DIARIA, DESCONTO, TIPO_DESCONTO, DATA_DESCONTO, "
    "SEQUENCIAL_ESPECIE_TITULO, ABATIMENTO, DESPESAS, CODIGO_EMPRESA, CODIGO_INDICE, NUMERO_TITULO_BANCO, "
    "CODIGO_OBJETO_CUSTO, CODIGO_BANCO, DESCONTO_DIARIO, SEQUENCIAL_NOTA_ENTRADA, JUROS_MULTA, JUROS_MORA, ID_CONTRATO, "
    "VALOR_JUROS, OBSERVACAO, MODALIDADE_PAGAMENTO, CAMPO_LIVRE, CODIGO_AGENCIA_FORNECEDOR, DIGITO_AGENCIA_FORNECEDOR, "
    "CODIGO_BANCO_FORNECEDOR, CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_FORNECEDOR, TIPO_DOCUMENTO, FINALIDADE_DOC, "
    "TIPO_CONTA, INSTRUCAO, CARTEIRA, FATOR_VENCIMENTO, DIGITO_CODIGO_BARRA, NOSSO_NUMERO";

// The search offers just the companies listed in EMPRESAS_PERMITIDAS. What it returns is put in
// the company code field by B_LocalClick.
const char* const kPesquisaEmpresa =
    "SELECT codigo_empresa \"Código Empresa\", razao_social \"Razão Social\" FROM TALVO_FIS.EMPRESA"
    " WHERE codigo_empresa IN (SELECT CODIGO_EMPRESA FROM TALVO.EMPRESAS_PERMITIDAS)";

// One instalment worked out in memory. The series is collected in these first, so that a duplicate
// found at its last number still leaves the database untouched.
struct Parcela {
    std::string numero;
    DateTime vencimento;
    double valor;
};

// The payable record form reached through its global instance.
TF_Titulo_Pagar_Detalhe& Detalhe() { return *F_Titulo_Pagar_Detalhe; }

}

TF_GerarParcelasContasPagar::TF_GerarParcelasContasPagar(Component* AOwner, std::string AName)
    : TF_Single_Form(AOwner, std::move(AName))
{
    Caption = "Gerar Parcelas Contas Pagar";
    Width = 460;
    Height = 330;
    B_OK = CriaBotaoBarra(*this, ToolBar1, "B_OK", "&OK", "Gera as parcelas");
    B_OK->OnClick = [this](Component* s) { B_OKClick(s); };
    // Returns the label, so the ones whose text or width changes later can be kept in a member.
    // The parent is a parameter because some labels sit inside PanelPrevisao.
    auto rotulo = [&](const char* nome, const char* legenda, int esquerda, int topo, Control* pai) {
        auto* l = new Label(this, nome, pai);
        l->Caption = legenda;
        Posiciona(l, esquerda, topo, 150, 13);
        return l;
    };
    rotulo("Label1", "Parcelas", 8, 48, this);
    Edit1 = new Edit(this, "Edit1", this);
    Posiciona(Edit1, 120, 44, 60, 21);
    Edit1->OnExit = [this](Component* s) { Edit1Exit(s); };
    rotulo("Label2", "Valor Parcela", 8, 76, this);
    Label7 = rotulo("Label7", "", 120, 76, this);
    Label5 = rotulo("Label5", "Valor Contrato", 8, 100, this);
    Label6 = rotulo("Label6", "", 120, 100, this);
    Label8 = rotulo("Label8", "Valor Total Parcela", 200, 100, this);
    DBText1 = rotulo("DBText1", "", 320, 100, this);
    RadioGroup1 = new RadioGroup(this, "RadioGroup1", this);
    RadioGroup1->Caption = "Prazo";
    // The order must match the Prazo enum, since the item index is cast straight to it.
    RadioGroup1->Items = {"Data Fixa", "Dia Fixo", "Projeção Dias"};
    RadioGroup1->Columns = 3;
    Posiciona(RadioGroup1, 8, 124, 330, 40);
    RadioGroup1->OnClick = [this](Component* s) { RadioGroup1Click(s); };
    // This date editor and the two edits after it share one spot on the form. RadioGroup1Click
    // shows the one that belongs to the chosen mode and hides the others.
    cxDateEdit1 = new DateEdit(this, "cxDateEdit1", this);
    Posiciona(cxDateEdit1, 344, 136, 90, 21);
    edtDiaFixo = new Edit(this, "edtDiaFixo", this);
    Posiciona(edtDiaFixo, 344, 136, 40, 21);
    Edit2 = new Edit(this, "Edit2", this);
    Posiciona(Edit2, 344, 136, 40, 21);
    Edit2->SetText("30");
    cxRadioGroup1 = new RadioGroup(this, "cxRadioGroup1", this);
    cxRadioGroup1->Caption = "Origem";
    // Index 1 is tested as the forecast choice in cxRadioGroup1Click and B_OKClick, so reordering
    // these items changes what gets written.
    cxRadioGroup1->Items = {"Manter  Origem", "Previsão"};
    cxRadioGroup1->Columns = 2;
    Posiciona(cxRadioGroup1, 8, 172, 330, 40);
    cxRadioGroup1->OnClick = [this](Component* s) { cxRadioGroup1Click(s); };
    PanelPrevisao = new Panel(this, "PanelPrevisao", this);
    Posiciona(PanelPrevisao, 8, 218, 430, 60);
    rotulo("Label9", "Local", 4, 8, PanelPrevisao);
    EditEmpresaLocal = new Edit(this, "EditEmpresaLocal", PanelPrevisao);
    Posiciona(EditEmpresaLocal, 60, 4, 50, 21);
    EditEmpresaLocal->OnExit = [this](Component* s) { EditEmpresaLocalExit(s); };
    // F3 in the company field opens the same search as the button beside it.
    EditEmpresaLocal->OnKeyDown = [this](Component* s, int& Key, ShiftState) {
        if (Key == VK_F3)
            B_LocalClick(s);
    };
    B_Local = new SpeedButton(this, "B_Local", PanelPrevisao);
    B_Local->Caption = "...";
    Posiciona(B_Local, 112, 4, 23, 22);
    B_Local->OnClick = [this](Component* s) { B_LocalClick(s); };
    Label10 = rotulo("Label10", "", 140, 8, PanelPrevisao);
    Label10->Width = 280;
    rotulo("Label11", "Emissão", 4, 34, PanelPrevisao);
    cxDateEdit2 = new DateEdit(this, "cxDateEdit2", PanelPrevisao);
    Posiciona(cxDateEdit2, 60, 30, 90, 21);
}

TF_GerarParcelasContasPagar::~TF_GerarParcelasContasPagar() { DestroyComponents(); }

void TF_GerarParcelasContasPagar::FormShow(Component* Sender)
{
    TF_Single_Form::FormShow(Sender);
    // Rewrites the count left in the box as a plain number; text that does not parse is taken as
    // 0.
    Edit1->SetText(platform::text::FormatFloat("####", platform::text::StrToFloatDef(Edit1->Text(), 0)));
    v_new_sequencial = 0;
    // The origin goes back to keeping the source's on each showing, with the forecast panel hidden
    // to match.
    cxRadioGroup1->SetItemIndex(0);
    PanelPrevisao->Visible = false;
    // The due-date mode is not reset here. The handler is called directly so that the visible
    // editor and the proposed date fit the current choice and the current title.
    RadioGroup1Click(RadioGroup1);
}

void TF_GerarParcelasContasPagar::RadioGroup1Click(Component*)
{
    const auto modo = static_cast<Prazo>(RadioGroup1->ItemIndex());
    cxDateEdit1->Visible = modo == Prazo::DataFixa;
    edtDiaFixo->Visible = modo == Prazo::DiaFixo;
    Edit2->Visible = modo == Prazo::ProjecaoDias;
    if (modo == Prazo::DataFixa) {
        // Proposes the source's original due date. A null one leaves whatever date the editor
        // already had.
        const Variant original = Detalhe().Lista.Q_TituloPagar.FieldByName("DATA_VENCIMENTO_ORIGINAL").AsVariant();
        if (!original.IsNull())
            cxDateEdit1->SetDate(original.AsDateTime());
    }
}

// Choosing the forecast refills the panel from the source title each time, so values typed there
// earlier are replaced. The issue date is the exception when the source has none: the editor then
// keeps its date.
void TF_GerarParcelasContasPagar::cxRadioGroup1Click(Component*)
{
    PanelPrevisao->Visible = cxRadioGroup1->ItemIndex() == 1;
    if (!PanelPrevisao->Visible)
        return;
    Query& titulo = Detalhe().Lista.Q_TituloPagar;
    EditEmpresaLocal->SetText(titulo.FieldByName("CODIGO_EMPRESA_LOCAL").AsString());
    Label10->Caption = titulo.FieldByName("RAZAO_SOCIAL_LOCAL").AsString();
    const Variant emissao = titulo.FieldByName("DATA_EMISSAO").AsVariant();
    if (!emissao.IsNull())
        cxDateEdit2->SetDate(emissao.AsDateTime());
}

void TF_GerarParcelasContasPagar::EditEmpresaLocalExit(Component*)
{
    const std::string codigo = platform::text::Trim(EditEmpresaLocal->Text());
    // An empty code skips the lookup, and the company name shown before stays on screen. B_OKClick
    // is what refuses an empty code in forecast mode.
    if (codigo.empty())
        return;
    Label10->Caption = U_TALVO::RetornaCampo("TALVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "",
                                             Variant(platform::text::StrToFloat(codigo)))
                           .AsString();
}

void TF_GerarParcelasContasPagar::B_LocalClick(Component*)
{
    EditEmpresaLocal->SetFocus();
    const Variant codigo = F_PesquisaGlobal2->Open(kPesquisaEmpresa, 1, 2, 1, pgWordSearch);
    // A null result means no company was chosen, and the code already typed is kept.
    if (codigo.IsNull())
        return;
    EditEmpresaLocal->SetText(codigo.AsString());
    // Setting the text does not make the user leave the field, so the exit handler is called by
    // hand to bring the name into line with the new code.
    EditEmpresaLocalExit(EditEmpresaLocal);
}

// Returns true after telling the user, and leaves the reaction to the caller: Edit1Exit aborts,
// while B_OKClick simply returns.
bool TF_GerarParcelasContasPagar::QuantidadeVazia()
{
    if (!platform::text::Trim(Edit1->Text()).empty())
        return false;
    MessageDlg(kQuantidadeObrigatoria, MsgDlgType::Error, mbOK);
    // The focus is moved only when the box is on screen, since a control that is not showing
    // cannot take it.
    if (Edit1->Showing())
        Edit1->SetFocus();
    return true;
}

void TF_GerarParcelasContasPagar::Edit1Exit(Component*)
{
    if (QuantidadeVazia())
        platform::db::Abort();
}

// A count below one is refused as an empty one: no series has no instalment.
int TF_GerarParcelasContasPagar::Quantidade()
{
    const std::string texto = platform::text::Trim(Edit1->Text());
    int n = 0;
    // Text that is not an integer, such as "abc", raises an error naming the text, whereas "0" or
    // "-1" parses and is refused below with the message for a missing count.
    if (!platform::text::TryStrToInt(texto, n))
        throw std::runtime_error("'" + texto + "' não é uma quantidade de parcelas válida");
    // The refusal relies on Abort not returning; otherwise a count below 1 would reach the caller.
    if (n < 1) {
        MessageDlg(kQuantidadeObrigatoria, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    return n;
}

// The last instalment of an invoice's title takes what the invoice's titles, the series included,
// leave of the invoice's total.
double TF_GerarParcelasContasPagar::ValorUltima(int Quantidade, double Valor)
{
    Query& titulo = Detalhe().Lista.Q_TituloPagar;
    // The sum covers titles already stored, which includes the source but none of the new series,
    // because this runs before the first insert. NVL turns a sum over no titles into 0.
    const Variant resto = U_TALVO::PrimeiroValor(
        {"SELECT N.VALOR_TOTAL - NVL((SELECT SUM(NVL(T.VALOR, 0)) FROM TALVO_FIN.TITULO_PAGAR T",
         "                             WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA), 0)",
         "  FROM TALVO_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA = :NOTA"},
        {{"NOTA", titulo.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()}});
    if (resto.IsNull())
        return Valor;
    // For an invoice of 100.00, a stored source of 33.33 and two instalments of 33.33, the rest is
    // 66.67. Taking off one ordinary instalment leaves 6667 - 3333 = 3334 cents, so the last is
    // 33.34.
    const std::int64_t centavos =
        platform::text::ToCents(resto.AsFloat()) - platform::text::ToCents(Valor) * (Quantidade - 1);
    // When the other titles already use up the invoice there is nothing left to assign, and the
    // last instalment keeps the common value instead of becoming zero or negative.
    if (centavos <= 0)
        return Valor;
    const double ultima = platform::text::FromCents(centavos);
    Label7->Caption = platform::text::FormatFloat("##,###,##0.00", ultima);
    return ultima;
}

// Every number is checked before any is written; the series and its cost rows are written in one
// transaction.
void TF_GerarParcelasContasPagar::B_OKClick(Component*)
{
    TF_Titulo_Pagar_Detalhe& detalhe = Detalhe();
    Query& titulo = detalhe.Lista.Q_TituloPagar;
    if (MessageDlg(kConfirma, MsgDlgType::Confirmation, mbYesNo) != mrYes) {
        if (Edit1->Showing())
            Edit1->SetFocus();
        return;
    }
    const auto estado = titulo.State();
    const bool emEdicao = estado == platform::db::DatasetState::Edit || estado == platform::db::DatasetState::Insert;
    // Pending edits are saved before the series is built, because the inserts select their columns
    // from the stored row and not from the dataset. A settled title, one with DATA_BAIXA filled,
    // is not saved here.
    if (detalhe.AtivaOuDesativa && titulo.FieldByName("DATA_BAIXA").IsNull() && emEdicao) {
        detalhe.SalvaTitulo();
    }
    if (QuantidadeVazia())
        return;
    // Cleared before the checks that follow, so a refusal or an exception from here on does not
    // leave the key of an earlier run.
    v_new_sequencial = 0;
    const int n = Quantidade();
    detalhe.Verifica_Rateio();
    const bool previsao = cxRadioGroup1->ItemIndex() == 1;
    if (previsao && platform::text::Trim(EditEmpresaLocal->Text()).empty()) {
        MessageDlg(kEmpresaLocal, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    // A date of 0 is how the editor's empty state is recognised here.
    if (previsao && cxDateEdit2->Date() == 0) {
        MessageDlg(kEmissao, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    const auto modo = static_cast<Prazo>(RadioGroup1->ItemIndex());
    // The interval is parsed just for the mode that uses it, so bad text in the hidden box cannot
    // stop the other two.
    const int dias = modo == Prazo::ProjecaoDias ? platform::text::StrToInt(platform::text::Trim(Edit2->Text())) : 0;
    const std::vector<DateTime> vencimentos = Vencimentos(modo, cxDateEdit1->Date(), dias, n);
    const std::vector<std::string> numeros = NumerosParcelas(titulo.FieldByName("NUMERO_TITULO").AsString(), n);
    // Forecast instalments are marked "P"; the others inherit the source's letter, which may
    // itself be "P".
    const std::string origemLetra = previsao ? "P" : titulo.FieldByName("ORIGEM").AsString();
    const double valor = titulo.FieldByName("VALOR").AsFloat();
    const Variant origem = titulo.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant();
    std::vector<Parcela> parcelas;
    for (int i = 0; i < n; ++i) {
        v_numero_titulo = numeros[i];
        // The source is joined as O so that company, species and supplier are compared in the
        // database. The generated numbers differ among themselves by their counter, so comparing
        // with stored titles is enough.
        const Variant existe = U_TALVO::PrimeiroValor(
            {"SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR T, TALVO_FIN.TITULO_PAGAR O",
             " WHERE O.SEQUENCIAL_TITULO_PAGAR = :ORIGEM AND T.NUMERO_TITULO = :NUMERO",
             "   AND T.CODIGO_EMPRESA = O.CODIGO_EMPRESA AND T.SEQUENCIAL_ESPECIE_TITULO = O.SEQUENCIAL_ESPECIE_TITULO",
             "   AND T.CODIGO_FORNECEDOR = O.CODIGO_FORNECEDOR"},
            {{"ORIGEM", origem}, {"NUMERO", Variant(v_numero_titulo)}});
        if (existe.AsFloat() > 0) {
            MessageDlg(kDuplicado, MsgDlgType::Warning, mbOK);
            return;
        }
        // The rounding remainder goes to the last instalment, and not at all for titles marked
        // "P", whose instalments share the source's value.
        const bool ultima = i == n - 1 && origemLetra != "P";
        parcelas.push_back({v_numero_titulo, vencimentos[i], ultima ? ValorUltima(n, valor) : valor});
    }
    const Variant emissao = previsao ? Variant(cxDateEdit2->Date()) : titulo.FieldByName("DATA_EMISSAO").AsVariant();
    const Variant local = previsao ? Variant(platform::text::StrToFloat(platform::text::Trim(EditEmpresaLocal->Text())))
                                   : titulo.FieldByName("CODIGO_EMPRESA_LOCAL").AsVariant();
    // Opened after the last check and message that can stop the run, so no transaction is held
    // while a dialog waits for the user.
    platform::db::Transaction transacao(*platform::db::Database::Find("Data_Base"));
    double ultimaChave = 0;
    for (const Parcela& p : parcelas) {
        ultimaChave = U_TALVO::ProximaSequencia("TALVO_FIN.SQ_TITULO_PAGAR");
        Query copia(nullptr, "Q_Parcela", "Data_Base");
        // The same column list feeds the INSERT and the SELECT, which keeps both sides in the same
        // order; the leading columns must be kept aligned by hand. UID and USER record the
        // database session's user as creator, not the source's.
        copia.SQL().Add(std::string("INSERT INTO TALVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, DATA_VENCIMENTO_ORIGINAL, "
                                    "DATA_VENCIMENTO, VALOR, NUMERO_TITULO, ORIGEM, DATA_EMISSAO, CODIGO_EMPRESA_LOCAL, "
                                    "CODIGO_USUARIO, USUARIO_CRIACAO, ") +
                        kColunasCopiadas +
                        ") SELECT :CHAVE, TO_DATE(:VENCIMENTO, 'dd/mm/yyyy'), TO_DATE(:VENCIMENTO, 'dd/mm/yyyy'), :VALOR, "
                        ":NUMERO, :ORIGEM_LETRA, :EMISSAO, :LOCAL, UID, USER, " +
                        kColunasCopiadas + " FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :ORIGEM");
        copia.ParamByName("CHAVE").SetAsFloat(ultimaChave);
        // Passed as text in the format that TO_DATE expects, so no time of day reaches the two
        // due-date columns. The parameter occurs twice in the statement and is set once.
        copia.ParamByName("VENCIMENTO").SetAsString(platform::text::FormatDateTime("dd/mm/yyyy", p.vencimento));
        copia.ParamByName("VALOR").SetAsFloat(p.valor);
        copia.ParamByName("NUMERO").SetAsString(p.numero);
        copia.ParamByName("ORIGEM_LETRA").SetAsString(origemLetra);
        copia.ParamByName("EMISSAO").SetValue(emissao);
        copia.ParamByName("LOCAL").SetValue(local);
        copia.ParamByName("ORIGEM").SetValue(origem);
        copia.ExecSQL();
        // Follows the title's insert because the cost rows refer to its key. It receives this
        // instalment's own value, which can differ for the last one.
        CopiaCustoParcela(p.valor, ultimaChave, origem.AsFloat());
    }
    transacao.Commit();
    // Published after the commit, so a nonzero key belongs to a title that was really stored.
    v_new_sequencial = ultimaChave;
    MessageDlg(kGeradas, MsgDlgType::Information, mbOK);
    if (Edit1->Showing())
        Edit1->SetFocus();
}
