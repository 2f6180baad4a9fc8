/*
 * Lets the user build a WHERE condition as text and a sort list, then turns both into a SELECT
 * wrapped around SQL_MAINTABLE. Filtro reads the fields and parameters of the caller's query, then
 * shows the form or, when Oculto, applies at once. Operator buttons append text to MemoWhere; the
 * add and remove buttons move names between the two order lists. OK and the hidden path both go
 * through Aplica, which checks the memo, runs a test on Query1 and only then stores ResultCommand.
 * SQL_MAINTABLE must be set before Filtro is called.
 */
#include "core/C_FiltroGlobal.h"

#include "core/C_FiltroGlobal2.h"
#include "core/C_Global_Form.h"
#include "core/C_PesquisaGlobal.h"
#include "core/U_TALVO.h"
#include "platform/db/engine/Error.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <stdexcept>

using namespace platform::ui;
using platform::db::Field;

namespace {

constexpr const char* kErroFiltro = "Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.";
constexpr const char* kSelecioneCampo = "Selecione um campo disponível!";
constexpr const char* kDecrescente = " desc";

bool MesmoNome(const std::string& A, const std::string& B)
{
    return platform::text::UpperCase(A) == platform::text::UpperCase(B);
}

void Ordena(std::vector<std::string>& Itens)
{
    // Both sides are upper-cased so that "nome" and "NOME" sort together; names that differ only
    // in case come out in no fixed order.
    std::sort(Itens.begin(), Itens.end(), [](const std::string& a, const std::string& b) {
        return platform::text::UpperCase(a) < platform::text::UpperCase(b);
    });
}

bool TerminaEmDesc(const std::string& Item)
{
    const std::string fim = kDecrescente;
    // The size test comes first because the subtraction is unsigned and would wrap for an item
    // shorter than the suffix. "NOME desc" has 9 characters, so its last 5 are compared, case
    // included, with " desc".
    return Item.size() >= fim.size() && Item.compare(Item.size() - fim.size(), fim.size(), fim) == 0;
}

}

TF_FiltroGlobal::TF_FiltroGlobal(Component* AOwner) : Form(AOwner, "F_FiltroGlobal")
{
    Caption = "Filtro";
    BorderStyle = platform::ui::BorderStyle::Single;
    Position = FormPosition::ScreenCenter;
    const BarraFerramentas barra = CriaBarraFerramentas(*this);
    Panel_ToolBar = barra.Panel_ToolBar;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBar1 = barra.ToolBar1;
    Bevel_Panel = barra.Bevel_Panel;
    B_OK = CriaBotaoBarra(*this, ToolBar1, "B_OK", "&OK", "");
    B_Cancela = CriaBotaoBarra(*this, ToolBar1, "B_Cancela", "&Cancela", "");

    PageControl1 = new PageControl(this, "PageControl1", this);
    PageControl1->Align = AlignMode::Client;
    TabSheet1 = new TabSheet(this, "TabSheet1", PageControl1);
    TabSheet1->Caption = "Critério de Seleção";
    Label1 = new Label(this, "Label1", TabSheet1);
    Label1->Caption = "Campos disponíveis";
    ListFieldWhere = new ListBox(this, "ListFieldWhere", TabSheet1);
    ListFieldWhere->Sorted = true;
    ListFieldWhere->TabStop = true;
    Label2 = new Label(this, "Label2", TabSheet1);
    Label2->Caption = "Critério";
    MemoWhere = new Memo(this, "MemoWhere", TabSheet1);
    MemoWhere->TabStop = true;
    SpeedButton1 = new SpeedButton(this, "SpeedButton1", TabSheet1);
    SpeedButton1->Caption = "&Limpar";
    SpeedButton2 = new SpeedButton(this, "SpeedButton2", TabSheet1);
    SpeedButton2->Caption = "&Restaurar";
    GroupBox1 = new GroupBox(this, "GroupBox1", TabSheet1);
    GroupBox1->Caption = "Operadores";
    const auto botao = [this](const char* nome, const char* caption, const char* hint) {
        auto* b = new SpeedButton(this, nome, GroupBox1);
        b->Caption = caption;
        b->Hint = hint;
        // A button whose caption already says everything passes an empty hint and shows none.
        b->ShowHint = hint[0] != '\0';
        return b;
    };
    SpeedButton3 = botao("SpeedButton3", "=", "Igual");
    SpeedButton6 = botao("SpeedButton6", "<>", "Diferente");
    SpeedButton14 = botao("SpeedButton14", "<", "Menor");
    SpeedButton16 = botao("SpeedButton16", ">", "Maior");
    SpeedButton13 = botao("SpeedButton13", "<=", "Menor ou Igual");
    SpeedButton15 = botao("SpeedButton15", ">=", "Maior ou Igual");
    SpeedButton7 = botao("SpeedButton7", "Iniciado por", "");
    SpeedButton11 = botao("SpeedButton11", "Contendo", "");
    SpeedButton10 = botao("SpeedButton10", "Finalizado por", "");
    SpeedButton12 = botao("SpeedButton12", "Período", "");
    SpeedButton9 = botao("SpeedButton9", "E", "");
    SpeedButton8 = botao("SpeedButton8", "OU", "");
    SpeedButton4 = botao("SpeedButton4", "(", "Abre Parênteses");
    SpeedButton5 = botao("SpeedButton5", ")", "Fecha Parênteses");

    TabSheet2 = new TabSheet(this, "TabSheet2", PageControl1);
    TabSheet2->Caption = "Classificação";
    Label3 = new Label(this, "Label3", TabSheet2);
    Label3->Caption = "Campos disponíveis";
    ListFieldOrder = new ListBox(this, "ListFieldOrder", TabSheet2);
    ListFieldOrder->Sorted = true;
    ListFieldOrder->TabStop = true;
    Label4 = new Label(this, "Label4", TabSheet2);
    Label4->Caption = "Classificar por";
    ListFieldOrderSelect = new ListBox(this, "ListFieldOrderSelect", TabSheet2);
    ListFieldOrderSelect->TabStop = true;
    B_adiciona = new SpeedButton(this, "B_adiciona", TabSheet2);
    B_adiciona->Caption = "&Adiciona >>";
    B_Remove = new SpeedButton(this, "B_Remove", TabSheet2);
    B_Remove->Caption = "<< &Remove";
    ckDesc = new CheckBox(this, "ckDesc", TabSheet2);
    ckDesc->Caption = "Decrescente";
    ckDesc->TabStop = true;
    PageControl1->SetActivePage(TabSheet1);

    B_OK->OnClick = [this](Component* Sender) { B_OKClick(Sender); };
    B_Cancela->OnClick = [this](Component* Sender) { B_CancelaClick(Sender); };
    SpeedButton1->OnClick = [this](Component* Sender) { SpeedButton1Click(Sender); };
    SpeedButton2->OnClick = [this](Component* Sender) { SpeedButton2Click(Sender); };
    const std::pair<SpeedButton*, const char*> comparacoes[] = {
        {SpeedButton3, "Valor igual a"},    {SpeedButton6, "Diferente de"},  {SpeedButton14, "Menor que"},
        {SpeedButton16, "Maior que"},       {SpeedButton13, "Menor ou igual a"}, {SpeedButton15, "Maior ou igual a"}};
    // The handlers outlive this loop and the array, so each one copies the button pointer and the
    // title pointer; the title itself is a string literal and lasts as long as the program.
    for (const auto& [b, titulo] : comparacoes)
        b->OnClick = [this, b, titulo](Component*) { Expressao(b->Caption, titulo); };
    // The two strings are put before and after the typed value, so they decide which end of the
    // LIKE pattern is open: "ana" becomes 'ana%' here, '%ana%' for SpeedButton11 and '%ana' for
    // SpeedButton10.
    SpeedButton7->OnClick = [this](Component*) { ExpressaoLike(*SpeedButton7, "", "%"); };
    SpeedButton11->OnClick = [this](Component*) { ExpressaoLike(*SpeedButton11, "%", "%"); };
    SpeedButton10->OnClick = [this](Component*) { ExpressaoLike(*SpeedButton10, "%", ""); };
    SpeedButton12->OnClick = [this](Component* Sender) { PeriodoClick(Sender); };
    SpeedButton9->OnClick = [this](Component*) { Acrescenta(" AND "); };
    SpeedButton8->OnClick = [this](Component*) { Acrescenta(" OR "); };
    SpeedButton4->OnClick = [this](Component*) { Acrescenta(" ( "); };
    SpeedButton5->OnClick = [this](Component*) { Acrescenta(" ) "); };
    B_adiciona->OnClick = [this](Component* Sender) { B_adicionaClick(Sender); };
    B_Remove->OnClick = [this](Component* Sender) { B_RemoveClick(Sender); };
}

TF_FiltroGlobal::~TF_FiltroGlobal()
{
    // The components go while this class's own members still exist, since the handlers set above
    // capture this.
    DestroyComponents();
}

std::string TF_FiltroGlobal::Filtro(platform::db::Query& MainTable, bool Oculto)
{
    // Only the address is kept, and CampoSelecionado reads fields through it later, so the
    // caller's query must outlive the use of the form.
    MTable = &MainTable;
    // Rebuilt on each call, so parameters of an earlier query never mix with these. Aplica copies
    // them to Query1 by name.
    ParametersValues.clear();
    for (int i = 0; i < MainTable.ParamCount(); ++i) {
        const platform::db::Param& p = MainTable.Params()[i];
        ParametersValues.push_back({p.Value(), p.Name(), p.DataType()});
    }
    ParametersCount = static_cast<int>(ParametersValues.size());

    std::vector<std::string> campos;
    std::vector<std::string> livres;
    const auto& escolhidos = ListFieldOrderSelect->Items;
    for (int i = 0; i < MainTable.FieldCount(); ++i) {
        const std::string nome = MainTable.Fields()[i].FieldName();
        campos.push_back(nome);
        // The order chosen in an earlier call is still in ListFieldOrderSelect. A field found
        // there, plain or with " desc", is kept out of the available list, so "NOME desc" hides
        // NOME and it cannot be picked twice.
        const bool escolhido = std::any_of(escolhidos.begin(), escolhidos.end(), [&](const std::string& e) {
            return MesmoNome(e, nome) || MesmoNome(e, nome + kDecrescente);
        });
        if (!escolhido)
            livres.push_back(nome);
    }
    Ordena(campos);
    Ordena(livres);
    ListFieldWhere->Items = campos;
    // An index left from the previous list could point at another field or past the end, so the
    // selection is dropped whenever the items are replaced.
    ListFieldWhere->SetItemIndex(-1);
    ListFieldOrder->Items = livres;
    ListFieldOrder->SetItemIndex(-1);
    // This snapshot is what SpeedButton2Click puts back, so restoring returns to the text at the
    // start of this call and not to an empty memo.
    StrWhere = MemoWhere->Text();

    // Without the form, the memo and order list are applied as they stand. There is no dialog to
    // stay open on failure, so Abort stops the caller instead of returning an unusable SQL.
    if (Oculto) {
        if (!Aplica())
            platform::db::Abort();
        return ResultCommand;
    }
    if (ShowModal() == mrOk)
        return ResultCommand;
    return MainTable.SQL().Text();
}

void TF_FiltroGlobal::B_OKClick(Component*)
{
    // ModalResult is set only on success; after a failed check the form stays open with the text
    // intact for correction.
    if (Aplica())
        ModalResult = mrOk;
}

void TF_FiltroGlobal::B_CancelaClick(Component*)
{
    ModalResult = mrCancel;
}

void TF_FiltroGlobal::SpeedButton1Click(Component*)
{
    MemoWhere->SetText("");
}

void TF_FiltroGlobal::SpeedButton2Click(Component*)
{
    MemoWhere->SetText(StrWhere);
}

void TF_FiltroGlobal::Acrescenta(const std::string& Texto)
{
    MemoWhere->SetText(MemoWhere->Text() + Texto);
}

const Field* TF_FiltroGlobal::CampoSelecionado() const
{
    // Nothing selected, or no Filtro call yet, gives nullptr, which each caller must test before
    // using the field.
    const int i = ListFieldWhere->ItemIndex();
    if (i < 0 || !MTable)
        return nullptr;
    return MTable->FindField(ListFieldWhere->Items[static_cast<size_t>(i)]);
}

// The typed value as a literal of the field's class: text quoted, a date as TO_DATE,
// anything else a plain number; a value that does not fit stops the button.
std::string TF_FiltroGlobal::FormataValorCriterio(const Field& Campo, const std::string& Valor) const
{
    if (Campo.IsString())
        return platform::text::QuotedStr(Valor);
    if (Campo.IsDateTime()) {
        if (auto data = C_FiltroGlobal2::LiteralData(Valor))
            return *data;
        MessageDlg("Data Inválida!\nEstilo válido : DD/MM/AAAA", MsgDlgType::Error, mbOK);
        // No return follows, here or at the end of the method: the code relies on Abort not coming
        // back. Callers build their text before Acrescenta runs, so a rejected value leaves the
        // memo unchanged.
        platform::db::Abort();
    }
    // LiteralNumero accepts no blanks, hence the Trim.
    if (auto numero = C_FiltroGlobal2::LiteralNumero(platform::text::Trim(Valor)))
        return *numero;
    MessageDlg(kErroFiltro, MsgDlgType::Error, mbOK);
    platform::db::Abort();
}

void TF_FiltroGlobal::Expressao(const std::string& Operador, const std::string& Titulo)
{
    // The value is asked for before the field is checked, so a missing selection is reported only
    // after the box closes. An empty value then adds nothing.
    const std::string valor = InputBox(Titulo, "", "");
    const Field* campo = CampoSelecionado();
    if (!campo) {
        MessageDlg(kSelecioneCampo, MsgDlgType::Error, mbOK);
        return;
    }
    if (valor.empty())
        return;
    Acrescenta(" " + C_PesquisaGlobal::NomeCampo(campo->FieldName()) + " " + Operador + " " +
               FormataValorCriterio(*campo, valor));
}

void TF_FiltroGlobal::ExpressaoLike(SpeedButton& Botao, const std::string& Antes, const std::string& Depois)
{
    const Field* campo = CampoSelecionado();
    if (!campo)
        throw std::runtime_error("Nenhum campo foi selecionado !");
    const std::string valor = InputBox(Botao.Caption, "", "");
    // The pattern is quoted as one piece after the percent signs are added, so they end up inside
    // the literal. It is always text, whatever the class of the field.
    Acrescenta(" " + C_PesquisaGlobal::NomeCampo(campo->FieldName()) + " like " +
               platform::text::QuotedStr(Antes + valor + Depois));
}

void TF_FiltroGlobal::PeriodoClick(Component*)
{
    const Field* campo = CampoSelecionado();
    if (!campo) {
        MessageDlg(kSelecioneCampo, MsgDlgType::Error, mbOK);
        return;
    }
    // Each bound is checked as soon as it is typed, so a bad initial value stops the button before
    // the final one is asked for. On a number field, 10 and 20 give BETWEEN 10 AND 20.
    const std::string inicial = FormataValorCriterio(*campo, InputBox("Valor Inicial", "", ""));
    const std::string final = FormataValorCriterio(*campo, InputBox("Valor Final", "", ""));
    Acrescenta(C_PesquisaGlobal::NomeCampo(campo->FieldName()) + " BETWEEN " + inicial + " AND " + final);
}

void TF_FiltroGlobal::B_adicionaClick(Component*)
{
    const int i = ListFieldOrder->ItemIndex();
    if (i < 0)
        return;
    // Copied before the erase, which destroys the item in the list.
    const std::string campo = ListFieldOrder->Items[static_cast<size_t>(i)];
    ListFieldOrder->Items.erase(ListFieldOrder->Items.begin() + i);
    ListFieldOrder->SetItemIndex(-1);
    // New items go to the end, so the order of the clicks is the order of the sort keys. The check
    // box counts only at this moment; changing it later does not touch items already chosen.
    ListFieldOrderSelect->Items.push_back(campo + (ckDesc->Checked() ? kDecrescente : ""));
}

void TF_FiltroGlobal::B_RemoveClick(Component*)
{
    const int i = ListFieldOrderSelect->ItemIndex();
    if (i < 0)
        return;
    std::string campo = ListFieldOrderSelect->Items[static_cast<size_t>(i)];
    ListFieldOrderSelect->Items.erase(ListFieldOrderSelect->Items.begin() + i);
    ListFieldOrderSelect->SetItemIndex(-1);
    // The available list holds bare field names, so the mark is cut off first: "NOME desc" shrinks
    // from 9 characters to 4. The list is then sorted again because the name was added at its end.
    if (TerminaEmDesc(campo))
        campo.resize(campo.size() - std::string(kDecrescente).size());
    ListFieldOrder->Items.push_back(campo);
    Ordena(ListFieldOrder->Items);
    ListFieldOrder->SetItemIndex(-1);
}

bool TF_FiltroGlobal::Aplica()
{
    const std::string criterio = platform::text::Trim(MemoWhere->Text());
    // Both parts are trimmed so that text made only of blanks counts as no condition.
    const std::string extra = platform::text::Trim(CONDICAO_EXTRA);
    // The memo is typed by the user: it may hold a condition and nothing that ends or hides the statement.
    if (!C_FiltroGlobal::CriterioSomenteCondicao(criterio)) {
        MessageDlg(kErroFiltro, MsgDlgType::Error, mbOK);
        return false;
    }
    std::string condicao;
    // Each part gets its own parentheses because AND binds tighter than OR: "A = 1 OR B = 2" with
    // the extra "C = 3" must become "(A = 1 OR B = 2) AND (C = 3)". In the other branch at most
    // one part has text, so joining them yields just that one.
    if (!criterio.empty() && !extra.empty())
        condicao = "(" + criterio + ") AND (" + extra + ")";
    else if (!criterio.empty() || !extra.empty())
        condicao = "(" + criterio + extra + ")";

    // The list's own SELECT becomes a subquery, so the new condition and order apply to its result
    // columns and any WHERE it already has is left alone.
    const std::string cabeca = "SELECT * FROM ( " + SQL_MAINTABLE + ") X";
    std::string ordem;
    if (!ListFieldOrderSelect->Items.empty())
        ordem = std::string(U_TALVO::kClausulaOrderBy) + " order by " +
                C_FiltroGlobal::AjustaOrdemDecrescente(C_FiltroGlobal::CommaText(ListFieldOrderSelect->Items));

    Query1.Close();
    Query1.SQL().Clear();
    // The added 1 = 0 lets the database judge the statement without returning rows. The condition
    // is already in parentheses, so the test term applies to the whole of it.
    Query1.SQL().Add(cabeca + (condicao.empty() ? " where 1 = 0" : " where " + condicao + " and 1 = 0") + ordem);
    // Matched by name, and set before Open so the test runs with the caller's values; a name
    // absent from the new text is skipped.
    for (const auto& p : ParametersValues)
        if (platform::db::Param* param = Query1.Params().FindParam(p.Nome)) {
            param->SetValue(p.Valor);
            param->SetDataType(p.Tipo);
        }
    const auto falhou = [](const std::exception& e) {
        MessageDlg(std::string(kErroFiltro) + "\n" + e.what(), MsgDlgType::Error, mbOK);
        return false;
    };
    // Only database errors count as a bad filter and get the message; other exceptions pass
    // through to the caller.
    try {
        Query1.Open();
        Query1.Close();
    } catch (const platform::db::engine::OracleError& e) {
        Query1.Close();
        return falhou(e);
    } catch (const platform::db::DatabaseError& e) {
        Query1.Close();
        return falhou(e);
    }
    // Built again without the 1 = 0 term, and only after the test has passed, so a failed attempt
    // keeps the previous ResultCommand.
    ResultCommand = cabeca + (condicao.empty() ? "" : " where " + condicao) + ordem;
    return true;
}

namespace C_FiltroGlobal {

bool CriterioSomenteCondicao(const std::string& Criterio)
{
    // Depth of open parentheses. It must never drop below zero, so "A = 1) OR (B = 2" fails at its
    // first ")" although the counts match; it must also end at zero.
    int nivel = 0;
    for (size_t i = 0; i < Criterio.size(); ++i) {
        const char c = Criterio[i];
        const char proximo = i + 1 < Criterio.size() ? Criterio[i + 1] : '\0';
        if (c == '\'' || c == '"') {
            // A doubled quote stays inside the literal or name.
            size_t fim = Criterio.find(c, i + 1);
            // In 'a''b' the search finds the quote at 2, sees another at 3 and goes on from 4 to
            // the real end at 5. Signs inside the literal, such as ";" or ")", are skipped and not
            // judged.
            while (fim != std::string::npos && fim + 1 < Criterio.size() && Criterio[fim + 1] == c)
                fim = Criterio.find(c, fim + 2);
            if (fim == std::string::npos)
                return false;
            i = fim;
        } else if (c == '/' && proximo == '*') {
            const size_t fim = Criterio.find("*/", i + 2);
            if (fim == std::string::npos)
                return false;
            // Stops on the closing slash; the loop's own increment then moves past it.
            i = fim + 1;
        } else if (c == ';' || (c == '-' && proximo == '-')) {
            return false;
        } else if (c == '(') {
            ++nivel;
        } else if (c == ')' && --nivel < 0) {
            return false;
        }
    }
    return nivel == 0;
}

std::string CommaText(const std::vector<std::string>& Itens)
{
    std::string texto;
    for (const auto& item : Itens) {
        // The cast to unsigned char matters: where char is signed, accented bytes are negative and
        // would pass for blanks.
        const bool aspas = item.empty() || std::any_of(item.begin(), item.end(), [](char c) {
                               return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == ',';
                           });
        // An empty text marks the first item. This holds because an empty item is itself written
        // as a quoted name, never as nothing.
        if (!texto.empty())
            texto += ",";
        texto += aspas ? C_PesquisaGlobal::NomeCampo(item) : item;
    }
    return texto;
}

std::string AjustaOrdemDecrescente(std::string Ordem)
{
    const std::string quoted = std::string(kDecrescente) + "\"";
    // CommaText quotes "NOME desc" as a whole because of its blank, which would make the direction
    // part of the name. Moving the quote turns CODIGO,"NOME desc" into CODIGO,"NOME" desc. Each
    // replacement removes one match, so the loop ends.
    for (size_t p = Ordem.find(quoted); p != std::string::npos; p = Ordem.find(quoted))
        Ordem.replace(p, quoted.size(), "\"" + std::string(kDecrescente));
    return Ordem;
}

}
