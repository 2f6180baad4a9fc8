#pragma once

#include <set>
#include <string>

// The Mircosta firm's single-sheet forms: its own 86-line form and its Pirenda and Calvani
// plants' 96-line forms, to which a run of the plants' notes is handed.
namespace U_NotaSaidaMircosta {

inline constexpr int kEmpresaPirenda = 4;
inline constexpr int kEmpresaCalvani = 5;
inline constexpr const char* kEmpresasMisturadas =
    "As notas selecionadas são de empresas com formulários diferentes. Imprima as notas de cada empresa "
    "separadamente.";

// Hands a run whose notes are all of one plant to that plant's form and ends it silently
// afterwards; a selection mixing a plant's notes with others' is refused before anything
// prints. Returns when the run is the caller's to print.
void RotaPlantas(void* VariavelFormulario);

// The companies of the notes under key 0.
std::set<int> EmpresasSelecionadas();

void ImprimeNotaSaidaMircostaPirenda(void* VariavelFormulario);
void ImprimeNotaSaidaMircostaCalvani(void* VariavelFormulario);
void ImprimeNotaSaidaMircosta(void* VariavelFormulario);

}
