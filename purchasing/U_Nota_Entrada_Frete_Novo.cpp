/*
 * Dialog for linking a freight row to one goods invoice. The supplier comes first: picking or
 * typing it fills in the company name and unlocks the invoice search, which lists that supplier's
 * invoices for the freight invoice's company. The row holds only the typed number until a save or
 * a new row is asked for. At that point the number is resolved to the invoice's sequential, and
 * only then does the base class do its own work.
 */
#include "purchasing/U_Nota_Entrada_Frete_Novo.h"

#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;
using platform::text::Variant;

ComponentRef<TF_Nota_Entrada_Frete_Novo> F_Nota_Entrada_Frete_Novo;

namespace {

// The column order matters to the caller: the first number given to the search is the position of
// the column it hands back, here 2 for the supplier code.
constexpr const char* kPesquisaFornecedor =
    "SELECT razao_social \"Razão Social\", codigo_fornecedor \"Código\", cgc \"CGC\", nome_fantasia \"Fantasia\" "
    "FROM TALVO_MAT.Fornecedor";

constexpr const char* kNotasFornecedor =
    "SELECT nota_entrada \"Nota Entrada\", serie \"Série\", especie \"Espécie\", data_entrada \"Data Entrada\" "
    "FROM TALVO_MAT.NOTA_ENTRADA WHERE codigo_fornecedor = :FORNECEDOR AND codigo_empresa = :EMPRESA "
    "ORDER BY data_emissao DESC";

// Carries the sequential as its sixth column because the number alone repeats here; the date,
// series and species columns let the user tell the candidates apart.
constexpr const char* kNotasNumero =
    "SELECT nota_entrada \"Nota Entrada\", serie \"Série\", especie \"Espécie\", data_entrada \"Data Entrada\", "
    "data_emissao \"Data Emissão\", sequencial_nota_entrada \"Sequencial\" "
    "FROM TALVO_MAT.NOTA_ENTRADA WHERE nota_entrada = :NOTA AND codigo_fornecedor = :FORNECEDOR "
    "AND codigo_empresa = :EMPRESA ORDER BY data_emissao DESC";

// The search form is created on first use and shared afterwards. The result of Create is not kept,
// so this relies on the creation filling F_PesquisaGlobal2 before it is dereferenced.
TF_PesquisaGlobal2& Pesquisa()
{
    if (!F_PesquisaGlobal2)
        Create<TF_PesquisaGlobal2>(nullptr);
    return *F_PesquisaGlobal2;
}

}

std::string U_Nota_Entrada_Frete_Novo::MensagemVariasNotas(int Numero)
{
    // The \r puts the instruction on a second line of the message box.
    return "Existe  mais de uma Nota de Entrada com o Número " + std::to_string(Numero) +
           " cadastrada para este Fornecedor\rPor favor clique em OK e selecione a Nota desejada";
}

TF_Nota_Entrada_Frete_Novo::TF_Nota_Entrada_Frete_Novo(Component* AOwner, platform::db::DataSource& Frete,
                                                       platform::db::Dataset& Nota)
    : TF_DetailGrid2(AOwner, "F_Nota_Entrada_Frete_Novo"), Nota_(Nota)
{
    Caption = "Rateio de Frete";
    Width = 520;
    Height = 180;
    const auto rotulo = [this](const char* Nome, const char* Texto, int Topo) {
        auto* l = new Label(this, Nome, this);
        l->Caption = Texto;
        l->Left = 8;
        l->Top = Topo;
    };
    const auto edita = [this, &Frete](const char* Nome, const char* Campo, int Topo) {
        auto* e = new DBEdit(this, Nome, this);
        e->Left = 8;
        e->Top = Topo;
        e->Width = 90;
        e->SetDataSource(&Frete);
        e->SetDataField(Campo);
        return e;
    };
    const auto botao = [this](const char* Nome, int Topo) {
        auto* b = new SpeedButton(this, Nome, this);
        b->Caption = "...";
        b->Left = 100;
        b->Top = Topo;
        b->Width = 24;
        b->Height = 21;
        return b;
    };
    rotulo("lblFornecedor", "Fornecedor", 48);
    DBEdtFornecedor = edita("DBEdtFornecedor", "CODIGO_FORNECEDOR", 64);
    B_Fornecedor = botao("B_Fornecedor", 64);
    DBTextRazaoSocial = new DBText(this, "DBTextRazaoSocial", this);
    DBTextRazaoSocial->Left = 130;
    DBTextRazaoSocial->Top = 68;
    DBTextRazaoSocial->Width = 370;
    DBTextRazaoSocial->SetDataSource(&Frete);
    DBTextRazaoSocial->SetDataField("RAZAO_SOCIAL");
    rotulo("lblNotaEntrada", "Nota Entrada", 92);
    DBEdtNotaEntrada = edita("DBEdtNotaEntrada", "NOTA_ENTRADA", 108);
    B_NotaEntrada = botao("B_NotaEntrada", 108);
    B_Fornecedor->OnClick = [this](Component* s) { B_FornecedorClick(s); };
    B_NotaEntrada->OnClick = [this](Component* s) { B_NotaEntradaClick(s); };
    DBEdtFornecedor->OnExit = [this](Component* s) { DBEdtFornecedorExit(s); };
    // F3 in the supplier field does the same as the button beside it.
    DBEdtFornecedor->OnKeyDown = [this](Component* s, int& Key, ShiftState) {
        if (Key == VK_F3)
            B_FornecedorClick(s);
    };
    FirstTabField = DBEdtFornecedor;
}

// The child controls go first, while this object's own members still exist, because their handlers
// capture this.
TF_Nota_Entrada_Frete_Novo::~TF_Nota_Entrada_Frete_Novo() { DestroyComponents(); }

void TF_Nota_Entrada_Frete_Novo::Abertura()
{
    // The invoice search needs a supplier, so its button stays locked until DBEdtFornecedorExit
    // finds text in the supplier field.
    B_NotaEntrada->Enabled = false;
    if (DBEdtFornecedor->CanFocus())
        DBEdtFornecedor->SetFocus();
}

void TF_Nota_Entrada_Frete_Novo::FormShow(Component* Sender)
{
    // The base runs first so that the focus and the locked button set by Abertura are what the
    // user ends up with.
    TF_DetailGrid2::FormShow(Sender);
    Abertura();
}

void TF_Nota_Entrada_Frete_Novo::B_GravaClick(Component* Sender)
{
    // The sequential has to be in the row before the base handler runs, or the row would be
    // handled without its link.
    ObtemSequencialNota();
    TF_DetailGrid2::B_GravaClick(Sender);
}

void TF_Nota_Entrada_Frete_Novo::B_NovoClick(Component* Sender)
{
    // This resolves the row being left, so it must come before the base starts the next one;
    // Abertura then locks the search again for the new row.
    ObtemSequencialNota();
    TF_DetailGrid2::B_NovoClick(Sender);
    Abertura();
}

void TF_Nota_Entrada_Frete_Novo::B_FornecedorClick(Component*)
{
    if (DBEdtFornecedor->CanFocus())
        DBEdtFornecedor->SetFocus();
    const Variant codigo = Pesquisa().Open(kPesquisaFornecedor, 2, 1, 1, pgWordSearch);
    if (codigo.IsNull())
        return;
    MainTable->FieldByName("CODIGO_FORNECEDOR").SetValue(codigo);
    // The value was set from code, so the exit logic is called by hand to refresh the name and the
    // invoice button.
    DBEdtFornecedorExit(DBEdtFornecedor);
}

void TF_Nota_Entrada_Frete_Novo::DBEdtFornecedorExit(Component*)
{
    const Variant razao = U_TALVO::RetornaCampo("TALVO_MAT.Fornecedor", "Razao_Social", "codigo_fornecedor", "",
                                                MainTable->FieldByName("CODIGO_FORNECEDOR").AsVariant());
    // A dataset in Browse is not being edited, so just passing through the field must not write
    // the name.
    if (MainTable->State() != platform::db::DatasetState::Browse)
        MainTable->FieldByName("RAZAO_SOCIAL").SetValue(razao);
    B_NotaEntrada->Enabled = !platform::text::Trim(DBEdtFornecedor->Text()).empty();
}

void TF_Nota_Entrada_Frete_Novo::B_NotaEntradaClick(Component*)
{
    if (DBEdtNotaEntrada->CanFocus())
        DBEdtNotaEntrada->SetFocus();
    const Variant nota = Pesquisa().Open(kNotasFornecedor,
                                         {{"FORNECEDOR", MainTable->FieldByName("CODIGO_FORNECEDOR").AsVariant()},
                                          {"EMPRESA", Nota_.FieldByName("CODIGO_EMPRESA").AsVariant()}},
                                         1, 2, 1, pgWordSearch);
    // Only the number is stored here; ObtemSequencialNota finds the sequential later.
    if (!nota.IsNull())
        MainTable->FieldByName("NOTA_ENTRADA").SetAsString(platform::text::VarToStr(nota));
}

void TF_Nota_Entrada_Frete_Novo::ObtemSequencialNota()
{
    // Comes before the reads below, which take the number from the edit's text and the supplier
    // from the row.
    ExecutaOnExit();
    const int numero = platform::text::StrToInt(platform::text::Trim(DBEdtNotaEntrada->Text()));
    const std::vector<std::pair<std::string, Variant>> chave = {
        {"NOTA", Variant(numero)},
        {"FORNECEDOR", MainTable->FieldByName("CODIGO_FORNECEDOR").AsVariant()},
        {"EMPRESA", Nota_.FieldByName("CODIGO_EMPRESA").AsVariant()}};
    const double notas = U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_MAT.Nota_Entrada",
                                                 " WHERE nota_entrada = :NOTA AND codigo_fornecedor = :FORNECEDOR",
                                                 "   AND codigo_empresa = :EMPRESA"},
                                                chave)
                             .AsFloat();
    // Stays null when no invoice matches or the search returns nothing, and the assignment at the
    // end is then skipped. With a count of 1 the sequential is read directly; with 2 or more the
    // user is warned and picks one, and column 6 of the list is the result.
    Variant sequencial;
    if (notas > 1) {
        MessageBox(U_Nota_Entrada_Frete_Novo::MensagemVariasNotas(numero), "Atenção", MB_OK | MB_ICONWARNING);
        sequencial = Pesquisa().Open(kNotasNumero, chave, 6, 2, 1, pgWordSearch);
    } else if (notas == 1) {
        sequencial = U_TALVO::PrimeiroValor({"SELECT sequencial_nota_entrada FROM TALVO_MAT.Nota_Entrada",
                                             " WHERE nota_entrada = :NOTA AND codigo_fornecedor = :FORNECEDOR",
                                             "   AND codigo_empresa = :EMPRESA"},
                                            chave);
    }
    if (!sequencial.IsNull())
        MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(sequencial);
}
