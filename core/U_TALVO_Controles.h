#pragma once

#include <string>

namespace platform::ui {
class Control;
class GroupBox;
}

// Routines that act on the controls of a form.
namespace U_TALVO {

using platform::ui::Control;

// Entry edits become read-only or writable; buttons, check boxes, radio groups, other
// edits and grids are disabled or enabled. Containers are walked first.
void HabilitaControles(Control& Container, bool Habilita);
// Disabling marks every enabled control with the tag before freezing it; enabling
// releases only the controls with that tag, so those already frozen stay frozen.
void HabilitaControlesPorTag(Control& Container, bool Habilita, int Tag);
// Flag 1 makes everything inside editable, 0 read-only.
void LiberaEdicaoFormulario(Control& Container, int Flag);
// Flag 0 makes one entry control read-only; memos stay in the tab order.
void LiberaEdicaoCampo(Control& Controle, int Flag);
void LiberaEdicaoControle(Control& Controle, int Flag);
// The visible controls left to right in the order of their tags 0, 1, 2, ...
void ReorganizaBotoes(Control& Barra);
// Shows every enclosing tab sheet and focuses each level down to the control.
void FocaControle(Control& Controle);
// The terminal client's name, else the computer's, in capitals.
std::string NomeEstacao();

// The ticked state of the check boxes inside the group box, per database user and form key.
void GravaPreferenciaUsuario(const std::string& Formulario, platform::ui::GroupBox& Grupo);
void CarregaPreferenciaUsuario(const std::string& Formulario, platform::ui::GroupBox& Grupo);

}
