/*
 * Freezes and releases the controls of a form, lays out button bars, moves the focus, names the
 * workstation and keeps the state of check boxes per user. The freezing routines walk the control
 * tree recursively and differ in what they remember: one switches everything, one marks what it
 * froze by tag, one also changes the look of the fields. Preferences travel as INI text: saving
 * builds it from a group's check boxes and stores it in the database, loading fetches it, writes
 * it to a local file and reads it back box by box. Section names are the boxes' names, so renaming
 * a box loses its stored state.
 */
#include "core/U_TALVO_Controles.h"

#include "platform/db/Query.h"
#include "platform/os/Files.h"
#include "platform/os/IniFile.h"
#include "platform/text/Strings.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <algorithm>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace U_TALVO {

namespace ui = platform::ui;
using platform::db::Query;

namespace {

constexpr const char* kBanco = "Data_Base";

std::filesystem::path PastaPreferencias()
{
    return platform::os::ConfigFolder() / "preferencias";
}

bool EdicaoSimples(const Control& c)
{
    return c.Is<ui::Edit>() || c.Is<ui::DBEdit>();
}

// The kinds the freezing walkers enable and disable.
bool Habilitavel(const Control& c)
{
    return c.Is<ui::CustomEdit>() || c.Is<ui::Button>() || c.Is<ui::SpeedButton>() || c.Is<ui::CustomRadioGroup>()
        || c.Is<ui::CheckBox>() || c.Is<ui::DBCheckBox>() || c.Is<ui::DBComboBox>() || c.Is<ui::DBLookupComboBox>()
        || c.Is<ui::CustomGrid>();
}

// Freezes or releases one control: entry edits and the grid component's views by their
// read-only flag, the other kinds by Enabled.
void Habilita(Control& c, bool Habilita)
{
    // The order of the tests matters: edits must be caught before the general kinds, which include
    // CustomEdit, or they would be disabled instead of made read-only. Kinds that match no branch,
    // such as plain containers, are left alone.
    if (auto* grade = dynamic_cast<ui::CxGrid*>(&c))
        grade->ReadOnly = !Habilita;
    else if (EdicaoSimples(c))
        static_cast<ui::CustomEdit&>(c).ReadOnly = !Habilita;
    else if (Habilitavel(c))
        c.Enabled = Habilita;
}

// Enabled, and for the grid component's views not frozen read-only.
bool Utilizavel(const Control& c)
{
    const auto* grade = dynamic_cast<const ui::CxGrid*>(&c);
    return c.Enabled && !(grade && grade->ReadOnly);
}

bool ContemFilhos(const Control& c)
{
    // The windowed test comes first, so the child count is asked only of controls that can hold
    // others.
    return c.IsWindowed() && c.ControlCount() > 0;
}

// Visits check boxes at any depth, a parent before its children. Saving and loading preferences
// both go through here, so they cover the same boxes.
void ParaCadaCaixa(Control& Container, const std::function<void(ui::CheckBox&)>& Acao)
{
    for (Control* filho : Container.Controls()) {
        if (auto* caixa = dynamic_cast<ui::CheckBox*>(filho))
            Acao(*caixa);
        ParaCadaCaixa(*filho, Acao);
    }
}

// "True" or "False" in any case, or 1 and 0; anything else is no Boolean text.
std::optional<bool> TextoBooleano(const std::string& Texto)
{
    // No value is kept apart from false, so that a caller can leave a setting alone when the
    // stored text makes no sense.
    if (platform::text::AnsiSameText(Texto, "True") || Texto == "1")
        return true;
    if (platform::text::AnsiSameText(Texto, "False") || Texto == "0")
        return false;
    return std::nullopt;
}

}

// Keeps no record of the earlier state: releasing also enables controls that were disabled before
// the freeze. The container passed in is not changed itself, only what lies below it.
void HabilitaControles(Control& Container, bool Habilita_)
{
    for (Control* filho : Container.Controls()) {
        if (ContemFilhos(*filho))
            HabilitaControles(*filho, Habilita_);
        Habilita(*filho, Habilita_);
    }
}

// Freezing writes Tag on the controls usable at that moment, and releasing touches only those
// carrying it. With tag 9, an enabled button gets 9 and comes back later, while one already
// disabled with tag 0 stays disabled. The value must therefore not be in use on controls meant to
// stay disabled, and a control's former tag is not restored.
void HabilitaControlesPorTag(Control& Container, bool Habilita_, int Tag)
{
    for (Control* filho : Container.Controls()) {
        if (ContemFilhos(*filho))
            HabilitaControlesPorTag(*filho, Habilita_, Tag);
        if (!Habilita_) {
            // Must run before the control is frozen, since afterwards a button would no longer
            // count as usable and would miss its mark.
            if (Utilizavel(*filho))
                filho->Tag = Tag;
            Habilita(*filho, false);
        } else if (filho->Tag == Tag) {
            Habilita(*filho, true);
        }
    }
}

// Flag is 0 to lock and 1 to release. Other values would split the branches, as the fields ask
// whether it is 0 and the buttons whether it is exactly 1.
void LiberaEdicaoFormulario(Control& Container, int Flag)
{
    for (Control* filho : Container.Controls()) {
        // A windowed control with more than one child is treated as a container: its children are
        // handled and it is not switched itself.
        if (filho->IsWindowed() && filho->ControlCount() > 1)
            LiberaEdicaoFormulario(*filho, Flag);
        else if (filho->Is<ui::CustomEdit>() || filho->Is<ui::DBComboBox>() || filho->Is<ui::DBLookupComboBox>()
                 || filho->Is<ui::CxGrid>())
            LiberaEdicaoCampo(*filho, Flag);
        else if (auto* dados = dynamic_cast<ui::DBRadioGroup*>(filho))
            dados->ReadOnly = Flag == 0;
        else if (filho->Is<ui::Button>() || filho->Is<ui::SpeedButton>() || filho->Is<ui::CustomRadioGroup>()
                 || filho->Is<ui::CheckBox>() || filho->Is<ui::DBCheckBox>())
            filho->Enabled = Flag == 1;
    }
}

void LiberaEdicaoCampo(Control& Controle, int Flag)
{
    if (auto* grade = dynamic_cast<ui::CxGrid*>(&Controle)) {
        // Only the flag changes for a grid; colour and tab stop stay as they are.
        grade->ReadOnly = Flag == 0;
        return;
    }
    // Exact types are compared here and below, so a control of a derived class is left untouched
    // unless it is listed itself.
    const bool memo = Controle.IsExactly<ui::Memo>() || Controle.IsExactly<ui::DBMemo>();
    // Points at the flag of whichever base class applies, edit or combo box, so the steps below
    // are written once for both.
    bool* somenteLeitura = nullptr;
    if (Controle.IsExactly<ui::Edit>() || Controle.IsExactly<ui::DBEdit>() || Controle.IsExactly<ui::DateEdit>() || memo)
        somenteLeitura = &static_cast<ui::CustomEdit&>(Controle).ReadOnly;
    else if (Controle.IsExactly<ui::DBComboBox>() || Controle.IsExactly<ui::DBLookupComboBox>())
        somenteLeitura = &static_cast<ui::CustomComboBox&>(Controle).ReadOnly;
    else
        return;

    // Releasing also enables the control, but locking does not disable it: a locked field stays
    // enabled, read-only and in the menu colour.
    if (Flag != 0) {
        Controle.Enabled = true;
        *somenteLeitura = false;
        Controle.TabStop = true;
        Controle.Color = ui::clWhite;
        return;
    }
    *somenteLeitura = true;
    Controle.Color = ui::clMenu;
    // A locked memo can still be reached with the Tab key; the other fields drop out of the tab
    // order until released.
    if (!memo)
        Controle.TabStop = false;
}

void LiberaEdicaoControle(Control& Controle, int Flag)
{
    LiberaEdicaoCampo(Controle, Flag);
}

// The visible buttons side by side in the order of their tags; buttons of one tag keep the order
// they were added in (a button added later with a taken tag no longer lies over another).
void ReorganizaBotoes(Control& Barra)
{
    // A copy is sorted, so the bar's own list of children keeps its order.
    std::vector<Control*> botoes(Barra.Controls().begin(), Barra.Controls().end());
    std::stable_sort(botoes.begin(), botoes.end(), [](const Control* a, const Control* b) { return a->Tag < b->Tag; });
    int x = 0;
    for (Control* c : botoes) {
        // A hidden button takes no room and keeps its old position. Widths 50, 30 (hidden) and 40
        // give the shown ones Left 0 and 50.
        if (!c->Visible)
            continue;
        c->Left = x;
        x += c->Width;
    }
}

void FocaControle(Control& Controle)
{
    // Collects the control and its parents up to, but not including, the form, innermost first.
    std::vector<Control*> niveis;
    for (Control* c = &Controle; c && !c->Is<ui::Form>(); c = c->Parent())
        niveis.push_back(c);
    // Walked from the outside in, so each tab page is made active before anything on it is asked
    // for focus. The innermost control that can take the focus is the last to get it and keeps it.
    for (auto it = niveis.rbegin(); it != niveis.rend(); ++it) {
        if (auto* pagina = dynamic_cast<ui::TabSheet*>(*it); pagina && pagina->PageControl())
            pagina->PageControl()->SetActivePage(pagina);
        if ((*it)->CanFocus())
            (*it)->SetFocus();
    }
}

std::string NomeEstacao()
{
    // The first variable that exists decides: when ClientName is set, even to an empty text,
    // SSH_CLIENT is not looked at.
    std::string cliente;
    if (const char* nome = std::getenv("ClientName"))
        cliente = nome;
    // A remote shell session names its client by its address.
    else if (const char* ssh = std::getenv("SSH_CLIENT"))
        cliente = std::string(ssh).substr(0, std::string(ssh).find(' '));
    // Client names that are empty, shorter than four characters, one of two fixed texts or holding
    // "?" or "ÿ" are rejected, and the machine's own name is used: "PC1" falls through, "PC01" is
    // kept.
    const std::string aparado = platform::text::Trim(cliente);
    if (!aparado.empty() && aparado != "Console" && aparado != "MS Sans Serif" && platform::text::Utf8Length(aparado) >= 4
        && aparado.find('?') == std::string::npos && aparado.find("ÿ") == std::string::npos)
        return platform::text::UpperCase(cliente);

    // Zeroed and filled to one less than its size, so the text ends properly even when the name is
    // cut to fit.
    char computador[HOST_NAME_MAX + 1] = {};
    gethostname(computador, sizeof computador - 1);
    return platform::text::UpperCase(platform::text::LeftStr(computador, 15));
}

void GravaPreferenciaUsuario(const std::string& Formulario, platform::ui::GroupBox& Grupo)
{
    // Each box becomes a section of its own, such as [Caixa] followed by Checked=True.
    // CarregaPreferenciaUsuario reads exactly these names, so both must change together.
    std::string ini;
    ParaCadaCaixa(Grupo, [&](ui::CheckBox& caixa) {
        ini += "[" + caixa.Name() + "]\r\nChecked=" + (caixa.Checked() ? "True" : "False") + "\r\n";
    });
    // One block updates the row and inserts it when the update found none, so the first save and
    // later ones take the same call. USER is the database session's user, which gives each user a
    // separate row per form.
    platform::db::WithQuery(kBanco, [&](Query& q) {
        for (const char* linha : {"BEGIN ", "  UPDATE TALVO.PREFERENCIA_USUARIO ", "     SET PREFERENCIA = :PREFERENCIA ",
                                  "   WHERE USERNAME = USER ", "     AND FORM = :FORM; ", " IF SQL%NOTFOUND THEN ",
                                  "   INSERT INTO TALVO.PREFERENCIA_USUARIO ( ", "     ID_PREFERENCIA_USUARIO, ",
                                  "     USERNAME, ", "     FORM, ", "     PREFERENCIA) ", "   VALUES ( ",
                                  "     TALVO.SQ_PREFERENCIA_USUARIO.NEXTVAL, ", "     USER, ", "     :FORM, ",
                                  "     :PREFERENCIA ", "   ); ", " END IF; ", "END; "})
            q.SQL().Add(linha);
        q.ParamByName("FORM").SetAsString(Formulario);
        q.ParamByName("PREFERENCIA").SetAsBlob(ini);
        q.ExecSQL();
    });
}

void CarregaPreferenciaUsuario(const std::string& Formulario, platform::ui::GroupBox& Grupo)
{
    std::string preferencia;
    platform::db::WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT P.PREFERENCIA ");
        q.SQL().Add("  FROM TALVO.PREFERENCIA_USUARIO P ");
        q.SQL().Add(" WHERE P.USERNAME = USER ");
        q.SQL().Add("   AND P.FORM = :FORM ");
        q.ParamByName("FORM").SetAsString(Formulario);
        q.Open();
        // Without a stored row the text stays empty, and the boxes then keep the state they have.
        if (!q.IsEmpty())
            preferencia = q.FieldByName("PREFERENCIA").AsString();
    });
    // In the user's own folder: a fixed name in the shared temporary folder could be another user's file.
    const auto pasta = PastaPreferencias();
    // The folder has to exist before the file is written into it.
    platform::os::ForcePrivateFolder(pasta);
    const auto arquivo = pasta / (Formulario + ".INI");
    // Written anew on each load, an empty text included, so values left from an earlier load
    // cannot be read by mistake.
    platform::os::WriteBinaryFile(arquivo, preferencia);
    const platform::os::IniFile ini(arquivo);
    ParaCadaCaixa(Grupo, [&](ui::CheckBox& caixa) {
        // The box's present state is the default, so a box added to the form after the last save
        // keeps its setting. A stored text that is no Boolean leaves the box unchanged as well.
        const auto marcado =
            TextoBooleano(ini.ReadString(caixa.Name(), "Checked", caixa.Checked() ? "True" : "False"));
        if (marcado)
            caixa.SetChecked(*marcado);
    });
}

}
