#pragma once

#include <string_view>

// The Mircosta firm's single-sheet forms: its own 86-line form and its Pirenda and Calvani
// plants' 96-line forms, to which a run of the plants' notes is handed.
namespace U_NotaSaidaMircosta {

inline constexpr int kEmpresaPirenda = 4;
inline constexpr int kEmpresaCalvani = 5;

// Hands the run to the Pirenda or Calvani form when `Empresa`, the company of the note focused
// in the window's list, is that plant, every note of the list then printing there, and ends it
// silently afterwards. Returns when the run is the caller's to print.
void RotaPlantas(void* VariavelFormulario, int Empresa);

// The note focused in the window's list, and its company (0 when the note is not found).
double NotaAtual(void* VariavelFormulario);
int EmpresaNotaAtual(void* VariavelFormulario, std::string_view Etiqueta = {});

void ImprimeNotaSaidaMircostaPirenda(void* VariavelFormulario);
void ImprimeNotaSaidaMircostaCalvani(void* VariavelFormulario);
void ImprimeNotaSaidaMircosta(void* VariavelFormulario);

}
