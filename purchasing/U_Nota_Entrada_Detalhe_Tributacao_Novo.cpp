/*
 * Edits one tax row of a purchase note, with controls bound straight to the tax grid's data
 * source. The dataset's state drives the window: FormShow fills in a missing tax type and then
 * calls AplicaRegrasCampos, which opens or locks fields by state, row origin and whether the note
 * is freight. A click on the tax type applies the same rules again, and leaving the kind on a new
 * row fetches its observation text. The note and the nature combo are only read, through
 * references that must outlive the window.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Tributacao_Novo.h"

#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;

ComponentRef<TF_Nota_Entrada_Detalhe_Tributacao_Novo> F_Nota_Entrada_Detalhe_Tributacao_Novo;

namespace {

// The kinds "Isentas" and "Outras", the only ones a typed row takes.
constexpr int kIsentas = 1;
// These are zero-based positions in the radio group, one below the stored code: Outras is position
// 2 but is saved as 3.
constexpr int kOutras = 2;

// Places a caption and, 16 below it, an edit bound to Campo. The callers space their rows by 44:
// an edit of the row at 12 spans 28 to 50, and the next caption starts at 56.
DBEdit* Valor(Form& Dono, Control* Pai, const char* Nome, const char* Legenda, const char* Campo,
              platform::db::DataSource& Fonte, int Esquerda, int Topo)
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
    edit->Width = 120;
    edit->Height = 22;
    edit->SetDataSource(&Fonte);
    edit->SetDataField(Campo);
    return edit;
}

DBRadioGroup* Escolha(Form& Dono, Control* Pai, const char* Nome, const char* Legenda, const char* Campo,
                      platform::db::DataSource& Fonte, std::vector<std::string> Itens, int Esquerda, int Largura)
{
    auto* grupo = new DBRadioGroup(&Dono, Nome, Pai);
    grupo->Caption = Legenda;
    grupo->Left = Esquerda;
    grupo->Top = 4;
    grupo->Width = Largura;
    // Room for the frame plus 20 per item: two items give 64, five give 124. The size has to be
    // read before Itens is moved from.
    grupo->Height = 24 + 20 * static_cast<int>(Itens.size());
    grupo->Items = std::move(Itens);
    // The stored value is the item's position counted from 1, as text, so reordering the captions
    // changes the meaning of saved codes.
    for (size_t i = 1; i <= grupo->Items.size(); ++i)
        grupo->Values.push_back(std::to_string(i));
    grupo->SetDataSource(&Fonte);
    grupo->SetDataField(Campo);
    return grupo;
}

}

// Natureza is kept as the control and not as its text, so the nature used later is the one chosen
// at that moment.
TF_Nota_Entrada_Detalhe_Tributacao_Novo::TF_Nota_Entrada_Detalhe_Tributacao_Novo(Component* AOwner,
                                                                                 platform::db::DataSource& Tributacao,
                                                                                 Dataset& Nota,
                                                                                 const ComboBox& Natureza)
    : TF_DetailGrid2(AOwner, "F_Nota_Entrada_Detalhe_Tributacao_Novo"), Nota_(Nota), Natureza_(Natureza)
{
    Caption = "Nota Entrada Tributação Detalhe ";
    Width = 560;
    Height = 380;
    auto* painel = new Panel(this, "pnTributacao", this);
    painel->Align = AlignMode::Client;
    PnlTributacao = new Panel(this, "PnlTributacao", painel);
    PnlTributacao->Left = 8;
    PnlTributacao->Top = 8;
    PnlTributacao->Width = 120;
    PnlTributacao->Height = 80;
    rtipoimposto = Escolha(*this, PnlTributacao, "rtipoimposto", "Tipo Imposto", "CODIGO_TIPO_IMPOSTO", Tributacao,
                           {"ICMS", "IPI"}, 0, 110);
    rtipotributacao = Escolha(*this, painel, "rtipotributacao", "Tipo", "CODIGO_TIPO_TRIBUTACAO", Tributacao,
                              {"Tributado", "Isentas", "Outras", "Diferença", "Substituição Tributária"}, 140, 200);
    // Escolha puts a group at 4 within its parent. The tax type's panel starts at 8, so that group
    // shows at 12; this one sits on the outer panel and needs 12 itself to line up.
    rtipotributacao->Top = 12;
    edtBaseCalculo = Valor(*this, painel, "edtBaseCalculo", "Base Cálculo", "BASE_CALCULO", Tributacao, 352, 12);
    edtAliquota = Valor(*this, painel, "edtAliquota", "Alíquota %", "ALIQUOTA", Tributacao, 352, 56);
    edtImpostoCreditado =
        Valor(*this, painel, "edtImpostoCreditado", "Valor Imposto", "IMPOSTO_CREDITADO", Tributacao, 352, 100);
    edtAliquotaCorrespondente = Valor(*this, painel, "edtAliquotaCorrespondente", "Alíquota Correspondente %",
                                      "ALIQUOTA_ICMS_CORRESP", Tributacao, 352, 144);
    auto* rotulo = new Label(this, "lblObservacoes", painel);
    rotulo->Caption = "Observações";
    rotulo->Left = 8;
    rotulo->Top = 196;
    rotulo->Width = 150;
    rotulo->Height = 14;
    memoObservacoes = new DBMemo(this, "memoObservacoes", painel);
    memoObservacoes->Left = 8;
    memoObservacoes->Top = 212;
    memoObservacoes->Width = 528;
    memoObservacoes->Height = 60;
    memoObservacoes->MaxLength = 500;
    memoObservacoes->SetDataSource(&Tributacao);
    memoObservacoes->SetDataField("OBSERVACOES");
    // Guarded because AplicaRegrasCampos uses MainTable unchecked and may write to the row.
    rtipoimposto->OnClick = [this](Component*) {
        if (MainTable && C_DetailGrid2::EmEdicao(MainTable))
            AplicaRegrasCampos();
    };
    rtipotributacao->OnExit = [this](Component* s) { rtipotributacaoExit(s); };
    FirstTabField = edtBaseCalculo;
}

TF_Nota_Entrada_Detalhe_Tributacao_Novo::~TF_Nota_Entrada_Detalhe_Tributacao_Novo() { DestroyComponents(); }

void TF_Nota_Entrada_Detalhe_Tributacao_Novo::FormShow(Component* Sender)
{
    TF_DetailGrid2::FormShow(Sender);
    const int tipo = MainTable->FieldByName("CODIGO_TIPO_IMPOSTO").AsInteger();
    // Codes 1 and 2 are the two items of the group. Another value, such as the 0 of an empty
    // field, becomes ICMS with kind 1; on a new row AplicaRegrasCampos then changes the kind to 2.
    if (tipo != 1 && tipo != 2) {
        // A field can only be written in an edit state; an insert or edit already under way is
        // kept.
        if (MainTable->State() == DatasetState::Browse)
            MainTable->Edit();
        MainTable->FieldByName("CODIGO_TIPO_IMPOSTO").SetAsInteger(1);
        MainTable->FieldByName("CODIGO_TIPO_TRIBUTACAO").SetAsInteger(1);
    }
    AplicaRegrasCampos();
}

// Reads the dataset's state, so it must run after the row has entered insert or edit. The main
// fields open only if the note is not freight and the row is either new or being edited with
// origin M; a row merely browsed is locked.
void TF_Nota_Entrada_Detalhe_Tributacao_Novo::AplicaRegrasCampos()
{
    const bool inserindo = MainTable->State() == DatasetState::Insert;
    const bool frete = Nota_.FieldByName("EH_FRETE").AsInteger() != 0;
    const bool digitada = MainTable->State() == DatasetState::Edit &&
                          MainTable->FieldByName("ORIGEM").AsString() == "M";
    const bool editavel = !frete && (inserindo || digitada);
    for (Control* c : std::initializer_list<Control*>{edtBaseCalculo, rtipoimposto, rtipotributacao,
                                                      edtAliquotaCorrespondente})
        c->Enabled = editavel;
    // Rate and tax value stay locked even on a new row.
    edtAliquota->Enabled = false;
    edtImpostoCreditado->Enabled = false;
    if (!editavel)
        return;
    // Kind 1, which FormShow may just have set, is not open to a typed row, so a new one starts as
    // Isentas. An edited row keeps its kind.
    if (inserindo)
        MainTable->FieldByName("CODIGO_TIPO_TRIBUTACAO").SetAsInteger(2);
    // Item i stores i + 1, so kinds 2 and 3 stay open while 1, 4 and 5 are shut.
    for (int i = 0; i < static_cast<int>(rtipotributacao->Items.size()); ++i)
        rtipotributacao->SetItemEnabled(i, i == kIsentas || i == kOutras);
    memoObservacoes->Enabled = true;
}

// Acts on new rows only, so the text of a stored row is not replaced; on a new row it overwrites
// what the memo holds. A nature text that is empty or not a number counts as 0.
void TF_Nota_Entrada_Detalhe_Tributacao_Novo::rtipotributacaoExit(Component*)
{
    if (!MainTable || MainTable->State() != DatasetState::Insert)
        return;
    MainTable->FieldByName("OBSERVACOES")
        .SetValue(U_Nota_Entrada_Detalhe_Novo::Observacao_Imposto(
            platform::text::StrToFloatDef(platform::text::Trim(Natureza_.Text()), 0),
            MainTable->FieldByName("CODIGO_TIPO_IMPOSTO").AsFloat(),
            MainTable->FieldByName("CODIGO_TIPO_TRIBUTACAO").AsFloat(), Nota_.FieldByName("CODIGO_EMPRESA").AsFloat()));
}

void TF_Nota_Entrada_Detalhe_Tributacao_Novo::B_NovoClick(Component* Sender)
{
    TF_DetailGrid2::B_NovoClick(Sender);
    // Set after the base call, so the tax type ends up open whatever that call left behind.
    rtipoimposto->Enabled = true;
}
