/*
 * Runs the tax tab of an incoming invoice: a main grid for tax types 1, 2, 3, 4 and 11 and a
 * second grid for the others, each edited through its own dialog on the same data source. Showing
 * the tab calls AbreImpostos, which generates tax rows if there are none, fills the operation
 * nature combo and opens both queries. Edit1 holds the nature that is checked against the states
 * and written into new rows. ORIGEM separates typed rows from generated ones and decides what may
 * be changed or deleted. Most checks end in Abort, which stops the running action after the
 * message.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Tributacao.h"

#include "core/C_DetailGrid2.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Divergencias.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Tributacao_Novo.h"

#include "purchasing/U_Nota_Entrada_Novo.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Novo {

namespace {

// The company's country whose ICMS is shown as IVA and whose natures are not checked against the states.
constexpr int kPaisIva = 5860;

// A setting that is missing gives 0, which differs from kPaisIva, so the ICMS label and the state
// check then apply.
int PaisEmpresa()
{
    const Variant pais = U_TALVO::LeConfiguracao("CODIGO_PAIS_EMPRESA");
    return pais.IsNull() ? 0 : static_cast<int>(pais.AsFloat());
}

}

// Reads the country from the company record of the invoice, whereas PaisEmpresa reads it from the
// configuration. The second grid and ImpostoPermitido depend on this one. Null gives 0.
int CodigoPaisEmpresa(const Variant& Empresa)
{
    const Variant pais = U_TALVO::RetornaCampo("TALVO_FIS.EMPRESA", "CODIGO_PAIS", "CODIGO_EMPRESA", "", Empresa);
    return pais.IsNull() ? 0 : static_cast<int>(pais.AsFloat());
}

// Returns the requested column if the withholding code is permitted for the tax type, and Null if
// it is not, so the same query serves as check and as lookup. Coluna is joined into the SQL text
// and must be a fixed column name from the code, while the two values are bound as parameters.
Variant RetencaoPermitida(const Variant& TipoImposto, const Variant& CodigoRetencao, const char* Coluna)
{
    return U_TALVO::PrimeiroValor(
        {std::string("SELECT ") + Coluna + " FROM TALVO_FIS.TIPO_RETENCAO_IRRF R",
         "  JOIN TALVO_FIS.TIPO_IMPOSTO_RET_PERMITIDO P ON P.ID_TIPO_RETENCAO_IRRF = R.ID_TIPO_RETENCAO_IRRF",
         " WHERE P.CODIGO_TIPO_IMPOSTO = :TIPO AND R.CODIGO_RETENCAO = :CODIGO"},
        {{"TIPO", TipoImposto}, {"CODIGO", CodigoRetencao}});
}

bool BaseMaiorQueTotal(double Base, double Total)
{
    using platform::text::ScaledDecimal;
    using platform::text::Tie;
    return ScaledDecimal(Total, 2, Tie::ToEven) < ScaledDecimal(Base, 2, Tie::ToEven);
}

std::string MensagemBaseMaiorQueTotal(double Base, double Total)
{
    return "ATENÇÃO: a base de cálculo informada (" + platform::text::FormatFloat("#.00########", Base) +
           ") está maior que o total da nota (" + platform::text::FormatFloat("#.00########", Total) + ")";
}

// Lists each tax on a line of its own under one heading. An empty list gives an empty text, so a
// caller can take that as nothing to report.
std::string MensagemParametrosTitulo(const std::vector<std::string>& Impostos)
{
    if (Impostos.empty())
        return {};
    std::string mensagem = std::string(kParametrosTituloImposto) + "\rTipo Imposto: ";
    for (const std::string& imposto : Impostos)
        mensagem += "\r" + imposto;
    return mensagem;
}

// Equality is tested first. With the company in "SP", a partner in "SP" requires "DE", a partner
// in "EX" requires "EI", and one in "RJ" requires "FE".
std::string TipoNaturezaExigido(const std::string& UfEmpresa, const std::string& UfParceiro)
{
    if (UfEmpresa == UfParceiro)
        return "DE";
    return UfParceiro == "EX" ? "EI" : "FE";
}

// Returns an empty text when the nature fits, otherwise the message for the type that was
// required. For "SP" and "RJ" the required type is "FE", so a nature of type "DE" gives
// kCfopForaEstado.
std::string RecusaTipoNatureza(const std::string& UfEmpresa, const std::string& UfParceiro,
                               const std::string& TipoNatureza)
{
    const std::string exigido = TipoNaturezaExigido(UfEmpresa, UfParceiro);
    if (TipoNatureza == exigido)
        return {};
    return exigido == "DE" ? kCfopDentroEstado : exigido == "EI" ? kCfopExportacao : kCfopForaEstado;
}

// Builds the tab, its queries and both dialogs. Order matters: Edit1 and the data source must be
// set up before the first dialog receives them, and TabImpostos must exist before
// CriaOutrosImpostos places its group on it.
AbaTributacao::AbaTributacao(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista)
    : Component(&Cabecalho, "AbaTributacao"), Cabecalho_(Cabecalho), Lista_(Lista)
{
    TabImpostos = new TabSheet(&Cabecalho, "TabImpostos", Cabecalho.PageControl1);
    TabImpostos->Caption = "Imp&ostos";
    GrIcmsIpi = new GroupBox(&Cabecalho, "GrIcmsIpi", TabImpostos);
    GrIcmsIpi->Caption = " ICMS/IPI/PIS/COFINS/ISS ";
    GrIcmsIpi->Left = 4;
    GrIcmsIpi->Top = 4;
    GrIcmsIpi->Width = 980;
    GrIcmsIpi->Height = 220;
    auto* rotulo = new Label(&Cabecalho, "LabelNatureza", GrIcmsIpi);
    rotulo->Caption = "Natureza Operação";
    rotulo->Left = 8;
    rotulo->Top = 26;
    rotulo->Width = 110;
    rotulo->Height = 14;
    Edit1 = new ComboBox(&Cabecalho, "Edit1", GrIcmsIpi);
    Edit1->Left = 120;
    Edit1->Top = 22;
    Edit1->Width = 90;
    Edit1->Height = 22;
    SpeedButton1 = new SpeedButton(&Cabecalho, "SpeedButton1", GrIcmsIpi);
    SpeedButton1->Caption = "...";
    SpeedButton1->Left = 212;
    SpeedButton1->Top = 22;
    SpeedButton1->Width = 24;
    SpeedButton1->Height = 22;
    Label32 = new Label(&Cabecalho, "Label32", GrIcmsIpi);
    Label32->Left = 244;
    Label32->Top = 26;
    Label32->Width = 230;
    Label32->Height = 14;
    b_gera_tributacao = new SpeedButton(&Cabecalho, "b_gera_tributacao", GrIcmsIpi);
    b_gera_tributacao->Caption = "Processar";
    b_gera_tributacao->Left = 860;
    b_gera_tributacao->Top = 20;
    b_gera_tributacao->Width = 110;
    b_gera_tributacao->Height = 26;
    b_gera_tributacao->Enabled = false;
    view_Tributacao = new DBGrid(&Cabecalho, "view_Tributacao", GrIcmsIpi);
    view_Tributacao->Left = 8;
    view_Tributacao->Top = 48;
    view_Tributacao->Width = 964;
    view_Tributacao->Height = 164;
    view_Tributacao->SetDataSource(&ds_grid_tributacao);
    view_Tributacao->Columns = {{"TIPO_IMPOSTO", "Tipo Imposto", 80},
                                {"CODIGO_NATUREZA_OPERACAO", "Natureza", 70},
                                {"DESCRICAO_NATUREZA_OPERACAO", "Descrição", 200},
                                {"TRIBUTACAO", "Tipo", 110},
                                {"BASE_CALCULO", "Base Cálculo", 100},
                                {"ALIQUOTA", "Alíquota", 80},
                                {"IMPOSTO_CREDITADO", "Valor Imposto", 100},
                                {"OBSERVACOES", "Observações", 200}};
    // For FRETE 0 the grid shows types 1, 2, 3, 4 and 11, and for FRETE 1 it leaves out 11, which
    // the second grid then takes. Type 1 is renamed by :ROTULO_ICMS. The text is set once, and
    // AbreGridTributacao supplies the parameters at each opening.
    Q_Grid_Tributacao.SQL().AddStrings(
        {"SELECT CASE WHEN V.CODIGO_TIPO_IMPOSTO = 1 THEN :ROTULO_ICMS ELSE V.TIPO_IMPOSTO END TIPO_IMPOSTO,",
         "       V.SEQUENCIAL_TRIBUTACAO_ENTRADA, V.SEQUENCIAL_NOTA_ENTRADA, V.CODIGO_TIPO_IMPOSTO,",
         "       V.CODIGO_TIPO_TRIBUTACAO, V.CODIGO_NATUREZA_OPERACAO, V.DESCRICAO_NATUREZA_OPERACAO, V.TRIBUTACAO,",
         "       V.BASE_CALCULO, V.ALIQUOTA, V.IMPOSTO_CREDITADO, V.OBSERVACOES, V.REDUCAO_BASE_ICMS,",
         "       V.IMPOSTO_CALCULADO, V.ID_TRIBUTACAO_BASE, V.ALIQUOTA_ICMS_CORRESP, V.ORIGEM",
         "  FROM TALVO_MAT.V_TRIBUTACAO_ENTRADA V",
         " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         "   AND V.CODIGO_TIPO_TRIBUTACAO BETWEEN 1 AND 5",
         "   AND ((:FRETE = 0 AND V.CODIGO_TIPO_IMPOSTO IN (1, 2, 3, 4, 11))",
         "     OR (:FRETE = 1 AND V.CODIGO_TIPO_IMPOSTO IN (1, 2, 3, 4)))",
         " ORDER BY 1"});
    // Posted rows stay in the dataset's cache until they are applied, and the three statements
    // below then write them. The query reads a view, so the statements name the base table.
    Q_Grid_Tributacao.SetCachedUpdates(true);
    Upd_Grid_Tributacao.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,",
         "  CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA,",
         "  IMPOSTO_CREDITADO, OBSERVACOES, REDUCAO_BASE_ICMS, ID_TRIBUTACAO_BASE, ALIQUOTA_ICMS_CORRESP, ORIGEM)",
         "VALUES (:SEQUENCIAL_TRIBUTACAO_ENTRADA, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_TIPO_IMPOSTO,",
         "  :CODIGO_TIPO_TRIBUTACAO, :CODIGO_NATUREZA_OPERACAO, :BASE_CALCULO, :ALIQUOTA, :IMPOSTO_CREDITADO,",
         "  :OBSERVACOES, :REDUCAO_BASE_ICMS, :ID_TRIBUTACAO_BASE, :ALIQUOTA_ICMS_CORRESP, :ORIGEM)"});
    // The row is found by its OLD_ key, the value it had when it was read. ORIGEM is not among the
    // updated columns, so an edit does not turn a generated row into a typed one.
    Upd_Grid_Tributacao.ModifySQL.AddStrings(
        {"UPDATE TALVO_MAT.TRIBUTACAO_ENTRADA SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA,",
         "  CODIGO_TIPO_IMPOSTO = :CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO = :CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO,",
         "  BASE_CALCULO = :BASE_CALCULO, ALIQUOTA = :ALIQUOTA, IMPOSTO_CREDITADO = :IMPOSTO_CREDITADO,",
         "  OBSERVACOES = :OBSERVACOES, REDUCAO_BASE_ICMS = :REDUCAO_BASE_ICMS, IMPOSTO_CALCULADO = :IMPOSTO_CALCULADO,",
         "  ID_TRIBUTACAO_BASE = :ID_TRIBUTACAO_BASE, ALIQUOTA_ICMS_CORRESP = :ALIQUOTA_ICMS_CORRESP",
         " WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = :OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA"});
    Upd_Grid_Tributacao.DeleteSQL.AddStrings(
        {"DELETE FROM TALVO_MAT.TRIBUTACAO_ENTRADA",
         " WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = :OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA"});
    Q_Grid_Tributacao.UpdateObject = &Upd_Grid_Tributacao;
    Q_Grid_Tributacao.AfterInsert = [this](Dataset& d) { Q_Grid_TributacaoAfterInsert(d); };
    Q_Grid_Tributacao.AfterOpen = [this](Dataset& d) { Q_Grid_TributacaoAfterOpen(d); };
    Q_Grid_Tributacao.BeforePost = [this](Dataset& d) { Q_Grid_TributacaoBeforePost(d); };
    // Fires when the current row or its data changes, which keeps the delete controls in line with
    // the selected row.
    ds_grid_tributacao.OnDataChange = [this](platform::db::DataSource&, platform::db::Field*) {
        ds_grid_tributacaoDataChange();
    };
    pnBotoesTributacao = new Panel(&Cabecalho, "pnBotoesTributacao", GrIcmsIpi);
    // The panel starts hidden. Its buttons carry the Enabled state that the click handlers test,
    // and the grid's popup menu leads to the same handlers.
    pnBotoesTributacao->Visible = false;
    b_adiciona_tributacao = new SpeedButton(&Cabecalho, "b_adiciona_tributacao", pnBotoesTributacao);
    b_adiciona_tributacao->Caption = "Adiciona";
    b_exclui_tributacao = new SpeedButton(&Cabecalho, "b_exclui_tributacao", pnBotoesTributacao);
    b_exclui_tributacao->Caption = "Exclui";
    PopupTributacao = new PopupMenu(&Cabecalho, "PopupTributacao");
    AdicionaTributacao = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupTributacao, "AdicionaTributacao", "Adiciona", "Ins");
    ExcluiTributacao = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupTributacao, "ExcluiTributacao", "Exclui", "Ctrl+Del");
    view_Tributacao->Popup = PopupTributacao;
    b_adiciona_tributacao->OnClick = [this](Component* s) { b_adiciona_tributacaoClick(s); };
    b_exclui_tributacao->OnClick = [this](Component* s) { b_exclui_tributacaoClick(s); };
    AdicionaTributacao->OnClick = [this](Component* s) { MenuItem1Click(s); };
    ExcluiTributacao->OnClick = [this](Component* s) { MenuItem3Click(s); };
    // The dialog works on the grid's own data source and on the invoice, so a row inserted or
    // edited there runs through the dataset events set above.
    F_Nota_Entrada_Detalhe_Tributacao_Novo =
        Create<TF_Nota_Entrada_Detalhe_Tributacao_Novo>(&Cabecalho, ds_grid_tributacao, Lista.Q_Nota_Entrada, *Edit1);
    b_gera_tributacao->OnClick = [this](Component* s) { b_gera_tributacaoClick(s); };
    CriaOutrosImpostos(Cabecalho, Lista);
    SpeedButton1->OnClick = [this](Component* s) { SpeedButton1Click(s); };
    Edit1->OnExit = [this](Component* s) { Edit1Exit(s); };
    // The button follows each keystroke, so "Processar" becomes available before the combo is left
    // and checked.
    Edit1->OnChange = [this](Component*) { HabilitaProcessar(); };
    Edit1->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { Edit1KeyDown(s, Key, Shift); };
    view_Tributacao->OnCellClick = [this](Component* s) { view_TributacaoCellClick(s); };
    TabImpostos->OnShow = [this](Component*) { AbreImpostos(); };
}

AbaTributacao::~AbaTributacao() { DestroyComponents(); }

Dataset& AbaTributacao::Nota() const { return Lista_.Q_Nota_Entrada; }

// While NotaImportadaXML is set, the number comes from the import sequence held by the header
// form, not from the invoice field. Code here that needs the invoice number should call this
// method, or it may address a different invoice.
double AbaTributacao::Sequencial() const
{
    return NotaImportadaXML ? Cabecalho_.SequenceNotaEntradaImportacao
                                    : Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
}

// Text that is not a number gives 0, for which the nature lookup is expected to find no record, so
// mistyped input takes the same path as an unknown code.
double AbaTributacao::NaturezaDoCombo() const
{
    return platform::text::StrToFloatDef(platform::text::Trim(Edit1->Text()), 0);
}

bool AbaTributacao::ComboEmBranco() const { return platform::text::Trim(Edit1->Text()).empty(); }

// A blank text and the plain text "0" both count as no nature. A text such as "5102" enables the
// button, although its existence is checked only when the combo is left.
void AbaTributacao::HabilitaProcessar()
{
    const std::string texto = platform::text::Trim(Edit1->Text());
    b_gera_tributacao->Enabled = !texto.empty() && texto != "0";
}

// The ICMS group, when the category shows it, generates the invoice's first tax rows; the other taxes always reopen.
void AbaTributacao::AbreImpostos()
{
    if (GrIcmsIpi->Visible)
        AbreTributacaoIcms();
    AbreOutraTributacao();
}

// Prepares the main grid for the current invoice. Rows are generated only when the invoice has
// none at all, so showing the tab again does not rebuild them.
void AbaTributacao::AbreTributacaoIcms()
{
    const Variant nota(Sequencial());
    if (U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"},
                               {{"N", nota}})
            .IsNull())
        Cabecalho_.GeraTributacaoItens(nota, false);
    // The combo offers the distinct natures the tax rows already use, so this must run after the
    // generation above. The first one becomes the current text.
    Query naturezas(nullptr, "", "Data_Base");
    naturezas.SQL().AddStrings({"SELECT DISTINCT CODIGO_NATUREZA_OPERACAO FROM TALVO_MAT.TRIBUTACAO_ENTRADA",
                                " WHERE SEQUENCIAL_NOTA_ENTRADA = :N"});
    naturezas.ParamByName("N").SetValue(nota);
    Edit1->Items.clear();
    for (naturezas.Open(); !naturezas.Eof(); naturezas.Next())
        Edit1->Items.push_back(naturezas.Fields()[0].AsString());
    Edit1->SetText(Edit1->Items.empty() ? std::string() : Edit1->Items.front());
    // AtualizaTributacao returns early on a blank combo and would leave the name of an earlier
    // nature standing, so it is cleared here.
    if (ComboEmBranco())
        Label32->Caption.clear();
    AtualizaTributacao(this);
}

// Reopens the main grid with current parameters. It is closed first, because new parameter values
// take effect only at the next opening. The cursor position is not restored.
void AbaTributacao::AbreGridTributacao()
{
    Q_Grid_Tributacao.Close();
    Q_Grid_Tributacao.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Sequencial());
    Q_Grid_Tributacao.ParamByName("FRETE").SetAsInteger(Nota().FieldByName("EH_FRETE").AsInteger());
    // The label is the only thing that changes with the country: the rows remain type 1 and are
    // treated alike.
    Q_Grid_Tributacao.ParamByName("ROTULO_ICMS").SetAsString(PaisEmpresa() == kPaisIva ? "IVA" : "ICMS");
    Q_Grid_Tributacao.Open();
    for (const char* valor : {"BASE_CALCULO", "IMPOSTO_CREDITADO"})
        Q_Grid_Tributacao.FieldByName(valor).DisplayFormat = "#,###,###,##0.00";
    Q_Grid_Tributacao.FieldByName("ALIQUOTA").DisplayFormat = "#,###,###,##0.0000";
}

// Hooked to the query itself, so these formats are applied on any opening, including one not
// started by AbreGridTributacao.
void AbaTributacao::Q_Grid_TributacaoAfterOpen(Dataset& Q)
{
    for (const char* aliquota : {"ALIQUOTA_ICMS_CORRESP", "ALIQUOTA"})
        Q.FieldByName(aliquota).DisplayFormat = "#,###,###,##0.0000";
}

void AbaTributacao::Edit1KeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F3 && SpeedButton1->Enabled)
        SpeedButton1->Click();
}

// Reloads both grids, then takes the nature from the first row of the main grid and checks it
// through Edit1Exit. With a blank combo it does nothing at all, and the grids keep their content.
void AbaTributacao::AtualizaTributacao(Component*)
{
    if (ComboEmBranco())
        return;
    AbreGridTributacao();
    AbreOutraTributacao();
    HabilitaProcessar();
    if (!Q_Grid_Tributacao.IsEmpty()) {
        Edit1->SetText(Q_Grid_Tributacao.FieldByName("CODIGO_NATUREZA_OPERACAO").AsString());
        Edit1Exit(Edit1);
    }
    if (!ComboEmBranco())
        Edit1Exit(Edit1);
}

// The divergence flag is set before Abort, since Abort raises a silent exception and nothing after
// it would run. If the form is not showing or the combo cannot take the focus, the method returns
// normally. Callers must therefore still return by themselves after calling it.
void AbaTributacao::RecusaNatureza(const std::string& Mensagem)
{
    MessageDlg(Mensagem, MsgDlgType::Error, mbOK);
    Cabecalho_.Divergencias->encontrouDivergencia = true;
    if (Cabecalho_.Showing() && Edit1->CanFocus()) {
        Edit1->SetFocus();
        platform::db::Abort();
    }
}

// Checks the nature in three steps: not blank, known in the table, and of the type the two states
// require. Only then does it show the name and reload the grid. A refused nature leaves the
// previous name in Label32.
void AbaTributacao::Edit1Exit(Component*)
{
    HabilitaProcessar();
    if (ComboEmBranco())
        return;
    Query natureza(nullptr, "", "Data_Base");
    natureza.SQL().AddStrings({"SELECT TIPO_NATUREZA, NOME FROM TALVO_MAT.NATUREZA_OPERACAO",
                               " WHERE CODIGO_NATUREZA_OPERACAO = :CODIGO"});
    natureza.ParamByName("CODIGO").SetAsFloat(NaturezaDoCombo());
    natureza.Open();
    if (natureza.IsEmpty()) {
        RecusaNatureza(kCfopInexistente);
        return;
    }
    // The state rule is skipped for freight invoices and for the country shown with IVA, where a
    // nature just has to exist.
    if (Nota().FieldByName("EH_FRETE").AsInteger() == 0 && PaisEmpresa() != kPaisIva) {
        const std::string recusa =
            RecusaTipoNatureza(Nota().FieldByName("UF_EMPRESA").AsString(),
                               Nota().FieldByName("UF_CLIENTE_FORNECEDOR").AsString(),
                               natureza.FieldByName("TIPO_NATUREZA").AsString());
        if (!recusa.empty()) {
            // The tab is activated before RecusaNatureza tests CanFocus, so that the combo can be
            // reached from another page.
            if (recusa == kCfopForaEstado)
                Cabecalho_.PageControl1->SetActivePage(TabImpostos);
            RecusaNatureza(recusa);
            return;
        }
    }
    // BeforePost copies this caption into the rows as the nature's description, so it must match
    // the code in the combo.
    Label32->Caption = natureza.FieldByName("NOME").AsString();
    AbreGridTributacao();
}

// Offers the incoming natures, narrowed to the type the states require unless the invoice is
// freight. The type is joined into the SQL text, which works because TipoNaturezaExigido returns
// one of three fixed words and no typed text.
void AbaTributacao::SpeedButton1Click(Component*)
{
    if (Edit1->CanFocus())
        Edit1->SetFocus();
    std::string sql = "SELECT NOME \"Descrição\", CODIGO_NATUREZA_OPERACAO \"Código\" FROM TALVO_MAT.NATUREZA_OPERACAO"
                      " WHERE OPERACAO = 'E'";
    if (Nota().FieldByName("EH_FRETE").AsInteger() != 1)
        sql += " AND TIPO_NATUREZA = '" +
               TipoNaturezaExigido(Nota().FieldByName("UF_EMPRESA").AsString(),
                                   Nota().FieldByName("UF_CLIENTE_FORNECEDOR").AsString()) +
               "'";
    // The search form is created once, without an owner, and reused by later searches.
    if (!F_PesquisaGlobal5)
        Create<TF_PesquisaGlobal5>(nullptr);
    const Variant escolhido = F_PesquisaGlobal5->Open(sql + " ORDER BY 1", 2, 1, 2, pgWordSearch, "");
    if (escolhido.IsNull())
        return;
    Edit1->SetText(escolhido.AsString());
    // Setting the text in code does not leave the combo, so the check and the reload are called
    // here.
    Edit1Exit(Edit1);
}

// Makes the combo follow the clicked row. Edit1Exit is deliberately out of this path, as it would
// reopen the grid and lose the clicked position. A row with no nature, or with the current one,
// changes nothing.
void AbaTributacao::view_TributacaoCellClick(Component*)
{
    if (Q_Grid_Tributacao.IsEmpty())
        return;
    const platform::db::Field& codigo = Q_Grid_Tributacao.FieldByName("CODIGO_NATUREZA_OPERACAO");
    if (codigo.IsNull() || codigo.AsFloat() == NaturezaDoCombo())
        return;
    Edit1->SetText(codigo.AsString());
    Label32->Caption = U_TALVO::RetornaCampo("TALVO_MAT.NATUREZA_OPERACAO", "NOME", "CODIGO_NATUREZA_OPERACAO", "",
                                             codigo.AsVariant())
                           .AsString();
}

// Runs the generation on request, even if rows exist, and then reloads the grids from the stored
// result. AbreTributacaoIcms passes false for the same last argument.
void AbaTributacao::b_gera_tributacaoClick(Component*)
{
    Cabecalho_.GeraTributacaoItens(Variant(Sequencial()), true);
    AtualizaTributacao(b_gera_tributacao);
}

// Saves the header and leaves it in edit. It is opened from Browse first, so that Grava finds an
// editable record, and again afterwards so the user can go on.
void AbaTributacao::GravaCabecalho()
{
    Dataset& cabecalho = *Cabecalho_.MainTable;
    if (cabecalho.State() == DatasetState::Browse)
        cabecalho.Edit();
    Cabecalho_.Grava();
    cabecalho.Edit();
}

// The menu actions call the button handlers directly, and those test Enabled themselves. A
// shortcut therefore cannot get round a disabled button.
void AbaTributacao::Adiciona5Click(Component*) { b_add_tributacaoClick(b_add_tributacao); }

void AbaTributacao::Modifica5Click(Component*) { b_modifica_tributacaoClick(b_modifica_tributacao); }

void AbaTributacao::Exclui5Click(Component*) { b_del_tributacaoClick(b_del_tributacao); }

// Enabled is tested here as well, so a double click on a generated row or an empty grid has no
// effect.
void AbaTributacao::view_OutrosImpostosDblClick(Component*)
{
    if (b_modifica_tributacao->Enabled)
        b_modifica_tributacao->Click();
}

void AbaTributacao::Q_Outra_TributacaoAfterOpen(Dataset& Q)
{
    for (const char* valor : {"BASE_CALCULO", "IMPOSTO_CREDITADO"})
        Q.FieldByName(valor).DisplayFormat = "##,###,##0.00";
    Q.FieldByName("ALIQUOTA").DisplayFormat = "##,###,##0.0000";
    // Opening may leave the cursor where it is, so the button states are refreshed by hand, also
    // for an empty result.
    Q_Outra_TributacaoAfterScroll(Q);
}

void AbaTributacao::MenuItem1Click(Component*) { b_adiciona_tributacaoClick(b_adiciona_tributacao); }

void AbaTributacao::MenuItem3Click(Component*) { b_exclui_tributacaoClick(b_exclui_tributacao); }

// A nature is required first, because BeforePost writes the combo's value into the new row. The
// header is saved before the dialog opens, and afterwards the page and the grids are reloaded to
// show the stored state.
void AbaTributacao::b_adiciona_tributacaoClick(Component*)
{
    if (!b_adiciona_tributacao->Enabled)
        return;
    if (ComboEmBranco()) {
        MessageDlg(kInformeNatureza, MsgDlgType::Error, mbOK);
        if (Cabecalho_.Showing() && Edit1->CanFocus())
            Edit1->SetFocus();
        return;
    }
    GravaCabecalho();
    F_Nota_Entrada_Detalhe_Tributacao_Novo->rtipoimposto->Enabled = true;
    F_Nota_Entrada_Detalhe_Tributacao_Novo->PnlTributacao->Visible = true;
    F_Nota_Entrada_Detalhe_Tributacao_Novo->NovoRegistro(Q_Grid_Tributacao);
    Cabecalho_.PageControl1Change(Cabecalho_.PageControl1);
    AbreImpostos();
}

// Deletes the current row through the dialog and reloads. The test for an empty grid is needed
// because ds_grid_tributacaoDataChange can leave the button enabled without any row.
void AbaTributacao::b_exclui_tributacaoClick(Component*)
{
    if (!b_exclui_tributacao->Enabled)
        return;
    if (Q_Grid_Tributacao.IsEmpty()) {
        MessageBox(kSemTributacao, ".:: Advertência ::.", MB_ICONWARNING);
        platform::db::Abort();
    }
    F_Nota_Entrada_Detalhe_Tributacao_Novo->ExcluiRegistro(Q_Grid_Tributacao);
    AbreGridTributacao();
    Cabecalho_.PageControl1Change(Cabecalho_.PageControl1);
    AbreImpostos();
}

// Gives a new row its key from the sequence and its invoice from Sequencial, and starts the
// amounts at 0 so later sums meet no Null. "M" marks it as typed, which is what Digitada looks
// for.
void AbaTributacao::Q_Grid_TributacaoAfterInsert(Dataset& Q)
{
    Q.FieldByName("SEQUENCIAL_TRIBUTACAO_ENTRADA").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_MAT.SQ_TRIBUTACAO_ENTRADA"));
    Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Sequencial());
    for (const char* zero : {"IMPOSTO_CREDITADO", "ALIQUOTA", "BASE_CALCULO", "REDUCAO_BASE_ICMS", "IMPOSTO_CALCULADO"})
        Q.FieldByName(zero).SetAsFloat(0);
    Q.FieldByName("ORIGEM").SetAsString("M");
}

// Completes a row just before it is posted. The nature and its description always come from the
// combo and its label, so editing an existing row moves it to the nature chosen at that moment.
void AbaTributacao::Q_Grid_TributacaoBeforePost(Dataset& Q)
{
    Q.FieldByName("CODIGO_NATUREZA_OPERACAO").SetAsFloat(NaturezaDoCombo());
    Q.FieldByName("DESCRICAO_NATUREZA_OPERACAO").SetAsString(Label32->Caption);
    static const char* const kTributacoes[] = {"Tributado", "Isentas", "Outras", "Diferença"};
    const int tipo = Q.FieldByName("CODIGO_TIPO_TRIBUTACAO").AsInteger();
    // The array starts at 0 and the types at 1, so type 1 gives "Tributado" and type 4 gives
    // "Diferença". The query also admits type 5, which has no entry here and keeps its text.
    if (tipo >= 1 && tipo <= 4)
        Q.FieldByName("TRIBUTACAO").SetAsString(kTributacoes[tipo - 1]);
    // A standard note is filled in only for a new row without one. A note the user empties on an
    // existing row stays empty.
    if (Q.FieldByName("OBSERVACOES").IsNull() && Q.State() == DatasetState::Insert)
        Q.FieldByName("OBSERVACOES").SetValue(Observacao_Imposto(NaturezaDoCombo(),
                                                                 Q.FieldByName("CODIGO_TIPO_IMPOSTO").AsFloat(), tipo,
                                                                 Nota().FieldByName("CODIGO_EMPRESA").AsFloat()));
}

namespace {

// A typed tax row: a Null origin counts as generated.
bool Digitada(Dataset& Q)
{
    const platform::db::Field& origem = Q.FieldByName("ORIGEM");
    // "M" counts as typed and "A" as generated, and any other non-Null letter is also taken as
    // typed.
    return !origem.IsNull() && origem.AsString() != "A";
}

}

// Sets the delete controls for the current row. While the items page is available, the rows come
// from the items and only typed ones can be deleted. Without that page any row can be deleted, and
// adding is enabled once the grid is empty.
void AbaTributacao::ds_grid_tributacaoDataChange()
{
    // Active is tested first, so a closed query counts as empty and its rows are not touched.
    const bool vazio = !Q_Grid_Tributacao.Active() || Q_Grid_Tributacao.IsEmpty();
    if (Cabecalho_.TabSheetItens->TabVisible) {
        b_exclui_tributacao->Enabled = !vazio && Digitada(Q_Grid_Tributacao);
        ExcluiTributacao->Enabled = b_exclui_tributacao->Enabled;
        return;
    }
    b_exclui_tributacao->Enabled = true;
    ExcluiTributacao->Enabled = true;
    if (vazio) {
        b_adiciona_tributacao->Enabled = true;
        AdicionaTributacao->Enabled = true;
    }
}

// Builds the second group: grid, query, update statements, buttons, menu and dialog. It is called
// from the constructor after the main group and shares the tab and the invoice with it.
void AbaTributacao::CriaOutrosImpostos(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista)
{
    GrOutrosImpostos = new GroupBox(&Cabecalho, "GrOutrosImpostos", TabImpostos);
    GrOutrosImpostos->Caption = " Outros Impostos ";
    GrOutrosImpostos->Left = 4;
    GrOutrosImpostos->Top = 228;
    GrOutrosImpostos->Width = 980;
    GrOutrosImpostos->Height = 150;
    view_OutrosImpostos = new DBGrid(&Cabecalho, "view_OutrosImpostos", GrOutrosImpostos);
    view_OutrosImpostos->Left = 8;
    view_OutrosImpostos->Top = 20;
    view_OutrosImpostos->Width = 964;
    view_OutrosImpostos->Height = 122;
    view_OutrosImpostos->SetDataSource(&ds_outra_tributacao);
    view_OutrosImpostos->Columns = {{"NOME_IMPOSTO", "Imposto", 130},
                                    {"BASE_CALCULO", "Base Cálculo", 80},
                                    {"ALIQUOTA", "Alíquota", 60},
                                    {"IMPOSTO_CREDITADO", "Valor", 70}};
    // Country 55 leaves out the taxes the main grid shows, and any other country sees all types
    // here. Type 11 is the case to watch: with FRETE 1 it passes the last condition and appears
    // here, with FRETE 0 it is left out.
    Q_Outra_Tributacao.SQL().AddStrings(
        {"SELECT V.SEQUENCIAL_TRIBUTACAO_ENTRADA, V.SEQUENCIAL_NOTA_ENTRADA, V.CODIGO_TIPO_IMPOSTO,",
         "       V.CODIGO_TIPO_TRIBUTACAO, V.CODIGO_NATUREZA_OPERACAO, V.BASE_CALCULO, V.ALIQUOTA, V.IMPOSTO_CREDITADO,",
         "       V.DESTACADO, V.ID_TIPO_RETENCAO_IRRF, V.LIBERADO_IMPOSTO_CREDITADO, V.ORIGEM, V.CODIGO_RETENCAO,",
         "       (SELECT R.DESCRICAO FROM TALVO_FIS.TIPO_RETENCAO_IRRF R",
         "         WHERE R.ID_TIPO_RETENCAO_IRRF = V.ID_TIPO_RETENCAO_IRRF) DESCRICAO_CODIGO_RETENCAO,",
         "       T.DESCRICAO NOME_IMPOSTO, T.RETENCAO_FONTE, T.BASE_CALCULO_CUMULATIVA, T.TIPO_ALIQUOTA_IMP_RETENCAO",
         "  FROM TALVO_MAT.V_TRIBUTACAO_ENTRADA V",
         "  JOIN TALVO_FIS.TIPO_IMPOSTO T ON T.CODIGO_TIPO_IMPOSTO = V.CODIGO_TIPO_IMPOSTO",
         " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND V.CODIGO_TIPO_TRIBUTACAO = 1",
         "   AND (:CODIGO_PAIS <> 55 OR V.CODIGO_TIPO_IMPOSTO NOT IN (1, 2, 3, 4, 11)",
         "        OR (:FRETE = 1 AND V.CODIGO_TIPO_IMPOSTO NOT IN (1, 2, 3, 4)))",
         " ORDER BY V.SEQUENCIAL_TRIBUTACAO_ENTRADA"});
    Q_Outra_Tributacao.SetCachedUpdates(true);
    // Typed rows are written 'M', so that "Processar" never takes them for generated ones.
    Upd_Outra_Tributacao.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,",
         "  CODIGO_TIPO_TRIBUTACAO, CODIGO_TIPO_IMPOSTO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO,",
         "  CODIGO_NATUREZA_OPERACAO, DESTACADO, ID_TIPO_RETENCAO_IRRF, LIBERADO_IMPOSTO_CREDITADO, ORIGEM)",
         "VALUES (:SEQUENCIAL_TRIBUTACAO_ENTRADA, :SEQUENCIAL_NOTA_ENTRADA, 1, :CODIGO_TIPO_IMPOSTO, :BASE_CALCULO,",
         "  :ALIQUOTA, NVL(:IMPOSTO_CREDITADO, 0), :CODIGO_NATUREZA_OPERACAO, :DESTACADO, :ID_TIPO_RETENCAO_IRRF,",
         "  :LIBERADO_IMPOSTO_CREDITADO, 'M')"});
    // Neither ORIGEM nor the nature is updated, so an edited row keeps the mark and the nature it
    // was inserted with.
    Upd_Outra_Tributacao.ModifySQL.AddStrings(
        {"UPDATE TALVO_MAT.TRIBUTACAO_ENTRADA SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA,",
         "  CODIGO_TIPO_IMPOSTO = :CODIGO_TIPO_IMPOSTO, BASE_CALCULO = :BASE_CALCULO, ALIQUOTA = :ALIQUOTA, IMPOSTO_CREDITADO = NVL(:IMPOSTO_CREDITADO, 0),",
         "  DESTACADO = :DESTACADO, ID_TIPO_RETENCAO_IRRF = :ID_TIPO_RETENCAO_IRRF,",
         "  LIBERADO_IMPOSTO_CREDITADO = :LIBERADO_IMPOSTO_CREDITADO",
         " WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = :OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA"});
    Upd_Outra_Tributacao.DeleteSQL.AddStrings(
        {"DELETE FROM TALVO_MAT.TRIBUTACAO_ENTRADA",
         " WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = :OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA"});
    Q_Outra_Tributacao.UpdateObject = &Upd_Outra_Tributacao;
    // The events carry the row through its life: AfterInsert sets defaults, BeforePost checks,
    // AfterPost lets the header react, and AfterScroll adjusts the buttons to the current row.
    Q_Outra_Tributacao.AfterInsert = [this](Dataset& d) { Q_Outra_TributacaoAfterInsert(d); };
    Q_Outra_Tributacao.BeforePost = [this](Dataset& d) { Q_Outra_TributacaoBeforePost(d); };
    Q_Outra_Tributacao.AfterPost = [this](Dataset& d) { Q_Outra_TributacaoAfterPost(d); };
    Q_Outra_Tributacao.AfterScroll = [this](Dataset& d) { Q_Outra_TributacaoAfterScroll(d); };
    Q_Outra_Tributacao.AfterOpen = [this](Dataset& d) { Q_Outra_TributacaoAfterOpen(d); };
    pnBotoesOutrosImpostos = new Panel(&Cabecalho, "pnBotoesOutrosImpostos", GrOutrosImpostos);
    pnBotoesOutrosImpostos->Visible = false;
    b_add_tributacao = new SpeedButton(&Cabecalho, "b_add_tributacao", pnBotoesOutrosImpostos);
    b_modifica_tributacao = new SpeedButton(&Cabecalho, "b_modifica_tributacao", pnBotoesOutrosImpostos);
    b_del_tributacao = new SpeedButton(&Cabecalho, "b_del_tributacao", pnBotoesOutrosImpostos);
    PopupOutrosImpostos = new PopupMenu(&Cabecalho, "PopupOutrosImpostos");
    AdicionaOutroImposto =
        C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupOutrosImpostos, "AdicionaOutroImposto", "Adiciona", "Ins");
    ModificaOutroImposto =
        C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupOutrosImpostos, "ModificaOutroImposto", "Modifica", "Enter");
    ExcluiOutroImposto =
        C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupOutrosImpostos, "ExcluiOutroImposto", "Exclui", "Ctrl+Del");
    view_OutrosImpostos->Popup = PopupOutrosImpostos;
    // Pairs each menu item with its button and their handlers, so one loop wires them alike. A new
    // action needs just one more entry.
    const struct {
        MenuItem* item;
        SpeedButton* botao;
        const char* caption;
        void (AbaTributacao::*clique)(Component*);
        void (AbaTributacao::*menu)(Component*);
    } acoes[] = {{AdicionaOutroImposto, b_add_tributacao, "Adiciona", &AbaTributacao::b_add_tributacaoClick,
                  &AbaTributacao::Adiciona5Click},
                 {ModificaOutroImposto, b_modifica_tributacao, "Modifica", &AbaTributacao::b_modifica_tributacaoClick,
                  &AbaTributacao::Modifica5Click},
                 {ExcluiOutroImposto, b_del_tributacao, "Exclui", &AbaTributacao::b_del_tributacaoClick,
                  &AbaTributacao::Exclui5Click}};
    for (const auto& a : acoes) {
        a.botao->Caption = a.caption;
        // The entry is captured by value because the array is local to this method, and a
        // reference would dangle once it returns.
        a.botao->OnClick = [this, a](Component* s) { (this->*a.clique)(s); };
        a.item->OnClick = [this, a](Component* s) { (this->*a.menu)(s); };
    }
    view_OutrosImpostos->OnDblClick = [this](Component* s) { view_OutrosImpostosDblClick(s); };
    F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo =
        Create<TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo>(&Cabecalho, ds_outra_tributacao, Lista.Q_Nota_Entrada);
}

// Reopens the second grid for the current invoice and company. The country bound here is read back
// by ImpostoPermitido, so this must have run before a row is posted.
void AbaTributacao::AbreOutraTributacao()
{
    Q_Outra_Tributacao.Close();
    Q_Outra_Tributacao.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Sequencial());
    Q_Outra_Tributacao.ParamByName("CODIGO_PAIS")
        .SetAsInteger(CodigoPaisEmpresa(Nota().FieldByName("CODIGO_EMPRESA").AsVariant()));
    Q_Outra_Tributacao.ParamByName("FRETE").SetAsInteger(Nota().FieldByName("EH_FRETE").AsInteger());
    Q_Outra_Tributacao.Open();
}

// The header is saved first and stays in edit, so the new row belongs to a stored invoice. Enabled
// is tested because the menu reaches this handler without passing the button.
void AbaTributacao::b_add_tributacaoClick(Component*)
{
    if (!b_add_tributacao->Enabled)
        return;
    GravaCabecalho();
    F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo->NovoRegistro(Q_Outra_Tributacao);
}

void AbaTributacao::b_modifica_tributacaoClick(Component*)
{
    if (!b_modifica_tributacao->Enabled)
        return;
    // From here on Sequencial returns the number held in the invoice itself and no longer the
    // import sequence.
    NotaImportadaXML = false;
    F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo->AlteraRegistro(Q_Outra_Tributacao);
}

void AbaTributacao::b_del_tributacaoClick(Component*)
{
    if (!b_del_tributacao->Enabled)
        return;
    F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo->ExcluiRegistro(Q_Outra_Tributacao);
}

// Sets the defaults of a typed row. A blank combo leaves the nature Null, as NaturezaDoCombo would
// otherwise write 0.
void AbaTributacao::Q_Outra_TributacaoAfterInsert(Dataset& Q)
{
    Q.FieldByName("SEQUENCIAL_TRIBUTACAO_ENTRADA").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_MAT.SQ_TRIBUTACAO_ENTRADA"));
    Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Sequencial());
    if (!ComboEmBranco())
        Q.FieldByName("CODIGO_NATUREZA_OPERACAO").SetAsFloat(NaturezaDoCombo());
    // This is only the starting value: BeforePost sets it to 0 when the tax turns out to be
    // withheld at source.
    Q.FieldByName("DESTACADO").SetAsInteger(1);
    Q.FieldByName("LIBERADO_IMPOSTO_CREDITADO").SetAsInteger(0);
    Q.FieldByName("ORIGEM").SetAsString("M");
}

// Tells whether a tax type may be entered by hand in the second grid. It must pass a fixed
// exclusion list for country 55 and then the rules in the database.
bool AbaTributacao::ImpostoPermitido(double TipoImposto)
{
    const int pais = Q_Outra_Tributacao.ParamByName("CODIGO_PAIS").AsInteger();
    const bool frete = Nota().FieldByName("EH_FRETE").AsInteger() != 0;
    // With country 55, type 11 is refused for goods but passes this test for freight, just as the
    // two grids divide it. Type 8 is excluded in both cases.
    if (pais == 55) {
        static const std::vector<int> kFrete = {1, 2, 3, 4, 8};
        static const std::vector<int> kMercadoria = {1, 2, 3, 4, 8, 11};
        const auto& excluidos = frete ? kFrete : kMercadoria;
        if (std::find(excluidos.begin(), excluidos.end(), static_cast<int>(TipoImposto)) != excluidos.end())
            return false;
    }
    // A row must exist for a tax that applies to entries and to the country. It must also be open
    // to all categories, where Null counts as yes, or be listed for the invoice's category.
    return !U_TALVO::PrimeiroValor(
                {"SELECT 1 FROM TALVO_FIS.TIPO_IMPOSTO T",
                 "  JOIN TALVO_FIS.PAIS_TIPO_IMPOSTO P ON P.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO",
                 " WHERE T.CODIGO_TIPO_IMPOSTO = :TIPO AND T.ENTRADA = 1 AND P.CODIGO_PAIS = :PAIS",
                 "   AND (NVL(T.PERMITIR_TODAS_CATEGORIAS, 1) = 1 OR EXISTS (SELECT 1",
                 "        FROM TALVO_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA C WHERE C.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO",
                 "         AND C.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA))"},
                {{"TIPO", Variant(TipoImposto)},
                 {"PAIS", Variant(pais)},
                 {"CATEGORIA", Nota().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant()}})
                .IsNull();
}

// Checks a row before it is posted, and each failure shows a message and ends in Abort, so the row
// stays open in the dialog. The order counts: the tax type must be proven valid before its record
// is read.
void AbaTributacao::Q_Outra_TributacaoBeforePost(Dataset& Q)
{
    auto& dialogo = *F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo;
    const Variant tipo = Q.FieldByName("CODIGO_TIPO_IMPOSTO").AsVariant();
    if (tipo.IsNull() || !ImpostoPermitido(tipo.AsFloat())) {
        MessageDlg(kTipoImpostoInvalido, MsgDlgType::Error, mbOK);
        if (dialogo.Showing() && dialogo.edtImposto->CanFocus())
            dialogo.edtImposto->SetFocus();
        platform::db::Abort();
    }
    // The record is used without a test for a missing one. ImpostoPermitido has just found this
    // type in the same table, so it must stay ahead of this call.
    const auto imposto = U_TALVO::RetornaRegistro("TALVO_FIS.TIPO_IMPOSTO", "RETENCAO_FONTE, BASE_CALCULO_CUMULATIVA",
                                                  "CODIGO_TIPO_IMPOSTO", "", tipo);
    // A tax withheld at source overrides the default 1 set on insert, whatever the user left in
    // the field.
    if (imposto->ParamByName("RETENCAO_FONTE").AsString() == "1")
        Q.FieldByName("DESTACADO").SetAsInteger(0);
    const platform::db::Field& codigo = Q.FieldByName("CODIGO_RETENCAO");
    // The dialog shows this panel when the tax needs a withholding code, so its visibility decides
    // whether an empty code is an error.
    if (dialogo.PanelCodigoRetencao->Visible && codigo.IsNull()) {
        MessageDlg(kRetencaoObrigatoria, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    // The user enters a code, but the table stores the id. An empty code clears the id, so a row
    // changed to another tax does not keep the old one.
    if (codigo.IsNull()) {
        Q.FieldByName("ID_TIPO_RETENCAO_IRRF").Clear();
    } else {
        const Variant id = RetencaoPermitida(tipo, codigo.AsVariant(), "R.ID_TIPO_RETENCAO_IRRF");
        if (id.IsNull()) {
            MessageDlg(U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::kRetencaoNaoPermitida, MsgDlgType::Warning, mbOK);
            platform::db::Abort();
        }
        Q.FieldByName("ID_TIPO_RETENCAO_IRRF").SetValue(id);
    }
    const double base = Q.FieldByName("BASE_CALCULO").AsFloat();
    const double total = Nota().FieldByName("VALOR_TOTAL").AsFloat();
    // A tax with a cumulative base may exceed the invoice total and skips this check. For the
    // others, a base of 150.00 on a total of 100.00 is refused.
    if (imposto->ParamByName("BASE_CALCULO_CUMULATIVA").AsString() != "1" && BaseMaiorQueTotal(base, total)) {
        MessageDlg(MensagemBaseMaiorQueTotal(base, total), MsgDlgType::Warning, mbOK);
        if (dialogo.Showing() && dialogo.edtBaseCalculo->CanFocus())
            dialogo.edtBaseCalculo->SetFocus();
        platform::db::Abort();
    }
}

// A stored tax can affect the header and the generated rows, so the entry date control is
// refreshed and the generation runs again after each post.
void AbaTributacao::Q_Outra_TributacaoAfterPost(Dataset&)
{
    Cabecalho_.HabilitaDataEntrada();
    Cabecalho_.GeraTributacaoItens(Variant(Sequencial()), false);
}

// Generated rows can be neither modified nor deleted. Typed rows can be modified, but situation
// "C" or "F" blocks their deletion. The menu items copy the buttons' state.
void AbaTributacao::Q_Outra_TributacaoAfterScroll(Dataset& Q)
{
    const bool digitada = !Q.IsEmpty() && Digitada(Q);
    const std::string situacao = Nota().FieldByName("SITUACAO").AsString();
    b_modifica_tributacao->Enabled = digitada;
    b_del_tributacao->Enabled = digitada && situacao != "C" && situacao != "F";
    ModificaOutroImposto->Enabled = b_modifica_tributacao->Enabled;
    ExcluiOutroImposto->Enabled = b_del_tributacao->Enabled;
}

// Returns true when each withheld tax that must generate a payable title has title parameters for
// the invoice's company. Otherwise it lists the missing ones in a warning and returns false,
// leaving it to the caller to stop.
bool AbaTributacao::Valida_GeracaoTitPagar_ImpostosRetidos(double Sequencial_Nota_Entrada)
{
    Query q(nullptr, "", "Data_Base");
    // The grouping makes a tax with several rows appear once in the message. Only the first
    // column, code and description joined by a hyphen, is read.
    q.SQL().AddStrings({"SELECT T.CODIGO_TIPO_IMPOSTO || '-' || T.DESCRICAO, SUM(TE.IMPOSTO_CREDITADO)",
                        "  FROM TALVO_MAT.TRIBUTACAO_ENTRADA TE",
                        "  JOIN TALVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = TE.SEQUENCIAL_NOTA_ENTRADA",
                        "  JOIN TALVO_FIS.TIPO_IMPOSTO T ON T.CODIGO_TIPO_IMPOSTO = TE.CODIGO_TIPO_IMPOSTO",
                        " WHERE TE.SEQUENCIAL_NOTA_ENTRADA = :N AND T.RETENCAO_FONTE = 1 AND T.GERA_TITULO_PAGAR = 1",
                        "   AND NOT EXISTS (SELECT 1 FROM TALVO_FIS.TIPO_IMPOSTO_TITULO P",
                        "                    WHERE P.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO",
                        "                      AND P.CODIGO_EMPRESA = N.CODIGO_EMPRESA)",
                        " GROUP BY T.CODIGO_TIPO_IMPOSTO, T.DESCRICAO",
                        " ORDER BY T.CODIGO_TIPO_IMPOSTO"});
    q.ParamByName("N").SetAsFloat(Sequencial_Nota_Entrada);
    std::vector<std::string> impostos;
    for (q.Open(); !q.Eof(); q.Next())
        impostos.push_back(q.Fields()[0].AsString());
    // An invoice without such taxes also ends here, since nothing is missing.
    if (impostos.empty())
        return true;
    MessageBox(MensagemParametrosTitulo(impostos), "Atenção", MB_ICONWARNING);
    return false;
}

}
