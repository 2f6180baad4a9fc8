/*
 * Edits one tax row of an invoice. The chosen tax decides whether the rate is fixed and whether a
 * withholding code must be given, and the value follows from base and rate unless the clerk
 * releases it for typing. FormShow prepares the controls from the row and the invoice status, and
 * remembers base and rate. The exit handlers compare against those remembered values to see
 * whether a release still holds. All handlers work on the current row of MainTable and read the
 * invoice through Nota_.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"

#include "core/C_PesquisaGlobal.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/engine/Format.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Tributacao.h"

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

ComponentRef<TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo> F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo;

namespace {

// Marks the value edit while it can be typed into; otherwise it has the colour of a button face.
constexpr TColor clAmareloClaro = 0xE0FFFF;

// Topo is the top of the caption, and the edit lies 16 below it: the base with Topo 100 has its
// edit at 116. Positions count from Pai, which is why the withholding edit uses 0 inside its own
// panel.
DBEdit* Campo(Form& Dono, Control* Pai, const char* Nome, const char* Legenda, const char* CampoFonte,
              platform::db::DataSource& Fonte, int Esquerda, int Topo, int Largura)
{
    auto* rotulo = new Label(&Dono, std::string("lbl") + Nome, Pai);
    rotulo->Caption = Legenda;
    rotulo->Left = Esquerda;
    rotulo->Top = Topo;
    rotulo->Width = 150;
    rotulo->Height = 14;
    auto* edit = new DBEdit(&Dono, Nome, Pai);
    edit->Left = Esquerda;
    edit->Top = Topo + 16;
    edit->Width = Largura;
    edit->Height = 22;
    edit->SetDataSource(&Fonte);
    edit->SetDataField(CampoFonte);
    return edit;
}

// Placed 2 to the right of the edit: for edtImposto, 8 + 80 + 2 = 90. The edit must have its final
// position before this is called.
SpeedButton* Pesquisa(Form& Dono, Control* Pai, const char* Nome, DBEdit& Edit)
{
    auto* b = new SpeedButton(&Dono, Nome, Pai);
    b->Caption = "...";
    b->Left = Edit.Left + Edit.Width + 2;
    b->Top = Edit.Top;
    b->Width = 24;
    b->Height = 22;
    return b;
}

// The gap of 32 leaves room for the search button: next to edtImposto the button ends at 114 and
// the text starts at 120.
DBText* Texto(Form& Dono, Control* Pai, const char* Nome, const char* CampoFonte, platform::db::DataSource& Fonte,
              const Control& Ao)
{
    auto* t = new DBText(&Dono, Nome, Pai);
    t->Left = Ao.Left + Ao.Width + 32;
    t->Top = Ao.Top + 4;
    t->Width = 300;
    t->Height = 14;
    t->SetDataSource(&Fonte);
    t->SetDataField(CampoFonte);
    return t;
}

// Codes are read as doubles but pasted into SQL as whole numbers: 7.0 gives "7", where
// std::to_string on the double would give "7.000000". Decimals are cut off, not rounded.
std::string Inteiro(double Valor) { return std::to_string(static_cast<long long>(Valor)); }

// The shared search without word search over the query; the first column of the chosen row, else Null.
Variant Pesquisa(const std::string& Sql)
{
    // The search form is shared and created on first use. The query text is cleared below because
    // an earlier search may have left its own.
    if (!F_PesquisaGlobal)
        Create<TF_PesquisaGlobal>(nullptr);
    auto& q = F_PesquisaGlobal->Query;
    q.SQL().Clear();
    q.SQL().Add(Sql);
    F_PesquisaGlobal->WordSearch = false;
    F_PesquisaGlobal->ResultField = 1;
    Variant escolhido;
    F_PesquisaGlobal->Open(escolhido);
    return escolhido;
}

}

// Tributacao and Nota are not copied: the controls stay bound to one and Nota_ refers to the
// other, so both must outlive the form.
TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo(
    Component* AOwner, platform::db::DataSource& Tributacao, Dataset& Nota)
    : TF_DetailGrid2(AOwner, "F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo"), Nota_(Nota)
{
    Caption = "Detalhes Imposto";
    Width = 560;
    Height = 330;
    auto* painel = new Panel(this, "pnImposto", this);
    painel->Align = AlignMode::Client;
    edtImposto = Campo(*this, painel, "edtImposto", "Imposto", "CODIGO_TIPO_IMPOSTO", Tributacao, 8, 8, 80);
    b_imposto = Pesquisa(*this, painel, "b_imposto", *edtImposto);
    txtNomeImposto = Texto(*this, painel, "txtNomeImposto", "NOME_IMPOSTO", Tributacao, *edtImposto);
    // Edit, button and description of the withholding code share one panel, so a single Visible
    // shows or hides them together and also tells edtCodigoRetencaoExit whether a code is
    // required.
    PanelCodigoRetencao = new Panel(this, "PanelCodigoRetencao", painel);
    PanelCodigoRetencao->Top = 52;
    PanelCodigoRetencao->Width = 540;
    PanelCodigoRetencao->Height = 44;
    edtCodigoRetencao = Campo(*this, PanelCodigoRetencao, "edtCodigoRetencao", "Código Retenção", "CODIGO_RETENCAO",
                              Tributacao, 8, 0, 80);
    b_codigo_retencao = Pesquisa(*this, PanelCodigoRetencao, "b_codigo_retencao", *edtCodigoRetencao);
    txtDescricaoRetencao = Texto(*this, PanelCodigoRetencao, "txtDescricaoRetencao", "DESCRICAO_CODIGO_RETENCAO",
                                 Tributacao, *edtCodigoRetencao);
    edtBaseCalculo = Campo(*this, painel, "edtBaseCalculo", "Base Cálculo", "BASE_CALCULO", Tributacao, 8, 100, 120);
    edtAliquota = Campo(*this, painel, "edtAliquota", "Alíquota %", "ALIQUOTA", Tributacao, 140, 100, 100);
    edtImpostoCreditado =
        Campo(*this, painel, "edtImpostoCreditado", "Valor", "IMPOSTO_CREDITADO", Tributacao, 252, 100, 120);
    chkLiberado = new DBCheckBox(this, "chkLiberado", painel);
    chkLiberado->Left = 380;
    chkLiberado->Top = 118;
    chkLiberado->Width = 20;
    chkLiberado->Height = 20;
    // These match the 1 and 0 that chkLiberadoClick writes into the same field.
    chkLiberado->ValueChecked = "1";
    chkLiberado->ValueUnchecked = "0";
    chkLiberado->SetDataSource(&Tributacao);
    chkLiberado->SetDataField("LIBERADO_IMPOSTO_CREDITADO");
    b_imposto->OnClick = [this](Component* s) { b_impostoClick(s); };
    b_codigo_retencao->OnClick = [this](Component* s) { b_codigo_retencaoClick(s); };
    edtImposto->OnExit = [this](Component* s) { edtImpostoExit(s); };
    edtCodigoRetencao->OnExit = [this](Component* s) { edtCodigoRetencaoExit(s); };
    edtBaseCalculo->OnExit = [this](Component* s) { edtBaseCalculoExit(s); };
    edtAliquota->OnExit = [this](Component* s) { edtAliquotaExit(s); };
    chkLiberado->OnClick = [this](Component* s) { chkLiberadoClick(s); };
    // Each handler captures its own copy of the button pointer, so it stays valid after the loop.
    // F3 tests Enabled itself to respect a locked button.
    for (auto [edit, botao] : {std::pair{edtImposto, b_imposto}, std::pair{edtCodigoRetencao, b_codigo_retencao}})
        edit->OnKeyDown = [botao](Component*, int& Key, ShiftState) {
            if (Key == VK_F3 && botao->Enabled)
                botao->Click();
        };
    FirstTabField = edtImposto;
}

TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::~TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo()
{
    DestroyComponents();
}

// Only 'F' and 'C' lock the row; any other status, an empty one included, leaves it editable.
bool TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::Bloqueada() const
{
    const std::string situacao = Nota_.FieldByName("SITUACAO").AsString();
    return situacao == "F" || situacao == "C";
}

// The country the header's list of other taxes was opened for.
int TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::CodigoPais() const
{
    return MainTable->ParamByName("CODIGO_PAIS").AsInteger();
}

// The exit handlers are also called from FormShow and from the search buttons, so the control may
// be hidden or disabled at that moment; then the focus stays where it is.
void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::Foca(Control* Controle)
{
    if (Showing() && Controle->CanFocus())
        Controle->SetFocus();
}

// The order matters: the tax check first sets up the panel and the rate, then the status decides
// what is enabled, then the focus is placed on a control that accepts it. The remembered values
// and the release state come last.
void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::FormShow(Component* Sender)
{
    // The last row's withholding panel until this row's tax says otherwise.
    PanelCodigoRetencao->Visible = false;
    TF_DetailGrid2::FormShow(Sender);
    if (!MainTable->FieldByName("CODIGO_TIPO_IMPOSTO").IsNull())
        edtImpostoExit(edtImposto);
    const bool bloqueada = Bloqueada();
    const bool inserindo = MainTable->State() == DatasetState::Insert;
    // This also enables the rate again, overriding what edtImpostoExit decided for a fixed rate;
    // the test further down turns it off once more.
    for (Control* c : std::initializer_list<Control*>{B_Novo, B_Grava, edtBaseCalculo, edtAliquota,
                                                      edtImpostoCreditado, chkLiberado})
        c->Enabled = !bloqueada;
    for (MenuItem* m : {Adiciona1, Novo1, Grava1, Modifica1})
        m->Enabled = !bloqueada;
    // Tax and withholding code can be chosen only while the row is being inserted. An existing row
    // keeps them and allows changes to its amounts.
    for (Control* c : std::initializer_list<Control*>{edtImposto, b_imposto, edtCodigoRetencao, b_codigo_retencao})
        c->Enabled = !bloqueada && inserindo;
    if (!bloqueada && !inserindo && MainTable->FieldByName("TIPO_ALIQUOTA_IMP_RETENCAO").AsString() == "F")
        edtAliquota->Enabled = false;
    Foca(edtImposto->Enabled ? static_cast<Control*>(edtImposto) : edtBaseCalculo);
    // Starting from the stored values means that merely passing through base or rate does not
    // count as a change and does not withdraw a release.
    baseCalculo_Old = MainTable->FieldByName("BASE_CALCULO").AsFloat();
    aliquota_Old = MainTable->FieldByName("ALIQUOTA").AsFloat();
    baseCalculo_New = 0;
    aliquota_New = 0;
    // Brings the value edit's read-only state and colour in line with the row just loaded. In
    // browse state the handler returns at once.
    chkLiberadoClick(chkLiberado);
}

// Ends inside the WHERE clause, so callers add further tests with AND; Colunas may use the aliases
// T and P. Taxes 1 and 2 are left out in both cases, and 3, 4, 8 and 11 only when the invoice is
// not freight, so tax 3 is offered on a freight invoice alone.
std::string TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::ImpostosDeEntrada(const std::string& Colunas) const
{
    const bool frete = Nota_.FieldByName("EH_FRETE").AsInteger() != 0;
    return "SELECT " + Colunas +
           " FROM TALVO_FIS.TIPO_IMPOSTO T JOIN TALVO_FIS.PAIS_TIPO_IMPOSTO P ON P.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO"
           " WHERE T.ENTRADA = 1 AND P.CODIGO_PAIS = " + Inteiro(CodigoPais()) +
           (frete ? " AND T.CODIGO_TIPO_IMPOSTO NOT IN (1, 2)" : " AND T.CODIGO_TIPO_IMPOSTO NOT IN (1, 2, 3, 4, 8, 11)");
}

// A bare condition on alias T. The search uses it as a filter, while edtImpostoExit puts it into a
// CASE so that a refused tax still returns a row and can be reported.
std::string TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::CategoriaDaNota() const
{
    return "EXISTS (SELECT 1 FROM TALVO_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA C"
           " WHERE C.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO AND C.SEQUENCIAL_CATEGORIA_ENTRADA = " +
           Inteiro(Nota_.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat()) + ")";
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::b_impostoClick(Component*)
{
    if (!b_imposto->Enabled)
        return;
    // The parentheses keep the OR from undoing the entry and country tests before it. A null
    // PERMITIR_TODAS_CATEGORIAS counts as 1, so such a tax is open to every category.
    const Variant escolhido =
        Pesquisa(ImpostosDeEntrada("T.CODIGO_TIPO_IMPOSTO \"Código\", T.DESCRICAO \"Nome\"") +
                 " AND (NVL(T.PERMITIR_TODAS_CATEGORIAS, 1) = 1 OR " + CategoriaDaNota() + ")");
    if (escolhido.IsNull())
        return;
    MainTable->FieldByName("CODIGO_TIPO_IMPOSTO").SetValue(escolhido);
    edtImpostoExit(edtImposto);
}

// Applies the rules of the row's tax to the form. FormShow calls it too, so it must also work on a
// row that is only being viewed.
void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::edtImpostoExit(Component*)
{
    Query imposto(nullptr, "", "Data_Base");
    imposto.SQL().Add(ImpostosDeEntrada("T.DESCRICAO, T.TIPO_ALIQUOTA_IMP_RETENCAO, T.ALIQUOTA_FIXA_IMP_RETENCAO,"
                                        " T.INCLUIR_DIRF, NVL(T.PERMITIR_TODAS_CATEGORIAS, 1) PERMITIR_TODAS,"
                                        " CASE WHEN " + CategoriaDaNota() + " THEN 1 ELSE 0 END DA_CATEGORIA") +
                      " AND T.CODIGO_TIPO_IMPOSTO = :CODIGO");
    imposto.ParamByName("CODIGO").SetAsFloat(MainTable->FieldByName("CODIGO_TIPO_IMPOSTO").AsFloat());
    imposto.Open();
    // In browse state the fields must not be written, but the panel and the rate edit are still
    // adjusted.
    const bool editando = MainTable->State() != DatasetState::Browse;
    if (!imposto.IsEmpty()) {
        if (editando)
            MainTable->FieldByName("NOME_IMPOSTO").SetValue(imposto.FieldByName("DESCRICAO").AsVariant());
        // A tax limited to certain categories is refused when the invoice's category is not among
        // them. The code below counts on Abort not returning.
        if (imposto.FieldByName("PERMITIR_TODAS").AsInteger() != 1 && imposto.FieldByName("DA_CATEGORIA").AsInteger() == 0) {
            MessageDlg(kImpostoNaoPermitido, MsgDlgType::Warning, mbOK);
            platform::db::Abort();
        }
        // Type "F" takes the rate from the tax itself and closes the edit. The value is not
        // recalculated here; that happens when the base is left.
        if (imposto.FieldByName("TIPO_ALIQUOTA_IMP_RETENCAO").AsString() == "F") {
            edtAliquota->Enabled = false;
            if (editando)
                MainTable->FieldByName("ALIQUOTA").SetValue(imposto.FieldByName("ALIQUOTA_FIXA_IMP_RETENCAO").AsVariant());
        } else {
            edtAliquota->Enabled = !Bloqueada();
        }
    }
    // A tax that was not found counts as one without withholding, and the empty test must come
    // first so that no field is read from an empty result.
    const bool dirf = !imposto.IsEmpty() && imposto.FieldByName("INCLUIR_DIRF").AsInteger() == 1;
    PanelCodigoRetencao->Visible = dirf;
    // A code kept from a previously chosen tax would no longer fit, so it is removed along with
    // the panel.
    if (!dirf && editando)
        MainTable->FieldByName("CODIGO_RETENCAO").Clear();
    Foca(dirf ? static_cast<Control*>(edtCodigoRetencao) : edtBaseCalculo);
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::b_codigo_retencaoClick(Component*)
{
    if (!b_codigo_retencao->Enabled)
        return;
    // Lists only the codes permitted for the row's tax, so the tax has to be chosen first.
    const Variant escolhido = Pesquisa(
        "SELECT R.CODIGO_RETENCAO \"Código Retenção\", R.DESCRICAO \"Descrição\" FROM TALVO_FIS.TIPO_RETENCAO_IRRF R"
        " JOIN TALVO_FIS.TIPO_IMPOSTO_RET_PERMITIDO P ON P.ID_TIPO_RETENCAO_IRRF = R.ID_TIPO_RETENCAO_IRRF"
        " WHERE P.CODIGO_TIPO_IMPOSTO = " + Inteiro(MainTable->FieldByName("CODIGO_TIPO_IMPOSTO").AsFloat()) +
        " ORDER BY 1");
    if (escolhido.IsNull())
        return;
    MainTable->FieldByName("CODIGO_RETENCAO").SetValue(escolhido);
    edtCodigoRetencaoExit(edtCodigoRetencao);
}

// A withholding code is required only while its panel is visible, so other taxes pass without a
// check, as does a row being browsed.
void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::edtCodigoRetencaoExit(Component*)
{
    if (!PanelCodigoRetencao->Visible || MainTable->State() == DatasetState::Browse)
        return;
    const platform::db::Field& codigo = MainTable->FieldByName("CODIGO_RETENCAO");
    // Zero is treated like a missing code.
    if (codigo.IsNull() || codigo.AsFloat() == 0) {
        MessageDlg(kRetencaoNaoLocalizada, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    // The description doubles as the permission test: null means this tax does not allow the code,
    // otherwise the text is stored in the row.
    const Variant descricao = U_Nota_Entrada_Detalhe_Novo::RetencaoPermitida(
        MainTable->FieldByName("CODIGO_TIPO_IMPOSTO").AsVariant(), codigo.AsVariant(), "R.DESCRICAO");
    if (descricao.IsNull()) {
        MessageDlg(kRetencaoNaoPermitida, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    MainTable->FieldByName("DESCRICAO_CODIGO_RETENCAO").SetValue(descricao);
    Foca(edtBaseCalculo);
}

// Rate / 100 * base: 1.5 on a base of 2000 gives 0.015 * 2000 = 30. A rate of 0 leaves the current
// value alone, and so does a checked release, which protects an amount typed by the clerk.
void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::CalculaValor()
{
    if (MainTable->FieldByName("ALIQUOTA").AsFloat() != 0 && !chkLiberado->Checked())
        MainTable->FieldByName("IMPOSTO_CREDITADO")
            .SetAsFloat(platform::db::engine::DecimalProduct(
                platform::db::engine::DecimalQuotient(MainTable->FieldByName("ALIQUOTA").AsFloat(), 100),
                MainTable->FieldByName("BASE_CALCULO").AsFloat()));
}

// Old and New are the caller's own members, so base and rate are tracked separately. A changed
// figure withdraws the release before the calculation, otherwise CalculaValor would skip it: at
// 5%, a base going from 1000 to 2000 turns 50 into 100. An unchanged figure keeps the release and
// its amount.
void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::SaiDeValor(double& Old, double& New, const char* Campo)
{
    if (MainTable->State() == DatasetState::Browse)
        return;
    New = MainTable->FieldByName(Campo).AsFloat();
    if (New != Old)
        chkLiberado->SetChecked(false);
    CalculaValor();
    // The new figure becomes the reference, so leaving the edit again without a change does not
    // withdraw a release given in the meantime.
    Old = New;
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::edtBaseCalculoExit(Component*)
{
    SaiDeValor(baseCalculo_Old, baseCalculo_New, "BASE_CALCULO");
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::edtAliquotaExit(Component*)
{
    SaiDeValor(aliquota_Old, aliquota_New, "ALIQUOTA");
}

// A release opens the value edit and moves the focus there. Withdrawing it locks the edit and
// recalculates, which replaces a typed amount unless the rate is 0.
void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::chkLiberadoClick(Component*)
{
    // Without a table, or with a row that is only being browsed, there is nothing to write to.
    if (!MainTable || MainTable->State() == DatasetState::Browse)
        return;
    const bool liberado = chkLiberado->Checked();
    // Written before CalculaValor, and taken from the checkbox, which is the state that
    // CalculaValor tests.
    MainTable->FieldByName("LIBERADO_IMPOSTO_CREDITADO").SetAsInteger(liberado ? 1 : 0);
    edtImpostoCreditado->ReadOnly = !liberado;
    edtImpostoCreditado->Color = liberado ? clAmareloClaro : clBtnFace;
    if (liberado)
        Foca(edtImpostoCreditado);
    else
        CalculaValor();
}
