#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/text/Variant.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <utility>
#include <vector>

// The control makers the bank tabs of the modality form are built with.
namespace U_Titulo_Pagar_Detalhe_Modalidade::Controles {

// One choice of a radio group: its caption and the value it writes.
struct Item {
    const char* Texto;
    const char* Valor;
};
using Itens = std::vector<Item>;

// The clearing routes of DOC and TED.
inline const Itens kCamaraDocTed = {{"DOC", "700"}, {"TED", "018"}};

template <class T> T* Posiciona(T* controle, int left, int top, int width, int height = 21)
{
    controle->Left = left;
    controle->Top = top;
    controle->Width = width;
    controle->Height = height;
    return controle;
}

platform::ui::DBEdit* Campo(platform::ui::Form& form, platform::ui::Control* pai, const std::string& nome,
                            platform::db::DataSource& fonte, const std::string& coluna, int left, int top,
                            int width = 120);
platform::ui::Label* Rotulo(platform::ui::Form& form, platform::ui::Control* pai, const std::string& nome,
                            const std::string& texto, int left, int top, int width = 200);
platform::ui::DBRadioGroup* Grupo(platform::ui::Form& form, platform::ui::Control* pai, const std::string& nome,
                                  platform::db::DataSource& fonte, const std::string& coluna, const Itens& itens,
                                  int left, int top, int width, int height);
platform::ui::Button* Botao(platform::ui::Form& form, platform::ui::Control* pai, const std::string& nome,
                            const std::string& texto, int left, int top);
platform::ui::Panel* Painel(platform::ui::Form& form, platform::ui::Control* pai, const std::string& nome, int left,
                            int top, int width, int height);
platform::ui::DBText* Texto(platform::ui::Form& form, platform::ui::Control* pai, const std::string& nome,
                            platform::db::DataSource& fonte, const std::string& coluna, int left, int top, int width);
// F3 in the edit clicks the search button while it is enabled.
void PesquisaPorF3(platform::ui::Control* edit, platform::ui::Button* pesquisa);

using ParametrosPesquisa = std::vector<std::pair<std::string, platform::text::Variant>>;
// The shared search dialog over the caller's query: the chosen row's column Coluna (1-based),
// Null when the clerk leaves without choosing. PorPalavra shows the word panel (:WordSearch).
platform::text::Variant EscolhePesquisaGlobal(const std::vector<std::string>& Linhas, int Coluna, bool PorPalavra,
                                              const ParametrosPesquisa& Parametros = {});

bool Editavel(const platform::db::Dataset& registro);

// A handler the bank tabs name: "<control><event>" (Click, Exit, Enter, KeyDown, KeyPress, Change,
// PropertiesChange), or a handler one control of another name serves.
struct Manipulador {
    const char* Nome;
    const char* Controle = nullptr;  // the control when it is not the name's own
};
// Whether the form binds the handler: its control exists and the event is set. A change of a
// radio group or a check box is its click.
bool ManipuladorLigado(const platform::ui::Form& form, const Manipulador& manipulador);

// The bank's name in the registry; empty for a code the registry lacks.
std::string NomeBanco(const platform::text::Variant& banco);

}
