/*
 * Builds data-bound controls, labels, buttons and panels at fixed positions, and adds helpers for
 * an F3 shortcut, a search dialog, a bank name and an editable test. Each maker hands the form,
 * the name and the parent to the constructor, places the control through Posiciona, then sets its
 * caption or binding and returns the pointer. ManipuladorLigado goes the other way: from a
 * handler's name it finds the control in the form and tells whether the event is set. Searches
 * share F_PesquisaGlobal, whose query is refilled on each call.
 */
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"

#include "core/C_PesquisaGlobal.h"
#include "core/U_TALVO.h"
#include "platform/ui/Dialogs.h"

#include <string_view>

using namespace platform::ui;

namespace U_Titulo_Pagar_Detalhe_Modalidade::Controles {

DBEdit* Campo(Form& form, Control* pai, const std::string& nome, platform::db::DataSource& fonte,
              const std::string& coluna, int left, int top, int width)
{
    auto* edit = Posiciona(new DBEdit(&form, nome, pai), left, top, width);
    edit->TabStop = true;
    edit->SetDataSource(&fonte);
    edit->SetDataField(coluna);
    return edit;
}

Label* Rotulo(Form& form, Control* pai, const std::string& nome, const std::string& texto, int left, int top, int width)
{
    auto* rotulo = Posiciona(new Label(&form, nome, pai), left, top, width, 16);
    rotulo->Caption = texto;
    return rotulo;
}

DBRadioGroup* Grupo(Form& form, Control* pai, const std::string& nome, platform::db::DataSource& fonte,
                    const std::string& coluna, const Itens& itens, int left, int top, int width, int height)
{
    auto* grupo = Posiciona(new DBRadioGroup(&form, nome, pai), left, top, width, height);
    // Items and Values grow together, so an index means the same choice in both: kCamaraDocTed
    // puts "DOC" and "700" at 0, "TED" and "018" at 1.
    for (const auto& item : itens) {
        grupo->Items.push_back(item.Texto);
        grupo->Values.push_back(item.Valor);
    }
    grupo->SetDataSource(&fonte);
    grupo->SetDataField(coluna);
    return grupo;
}

Button* Botao(Form& form, Control* pai, const std::string& nome, const std::string& texto, int left, int top)
{
    // The caption's length in bytes picks the width: up to 3, as in "...", gives 28, and 4 or more
    // gives 110.
    auto* botao = Posiciona(new Button(&form, nome, pai), left, top, texto.size() > 3 ? 110 : 28, 23);
    botao->Caption = texto;
    return botao;
}

Panel* Painel(Form& form, Control* pai, const std::string& nome, int left, int top, int width, int height)
{
    return Posiciona(new Panel(&form, nome, pai), left, top, width, height);
}

DBText* Texto(Form& form, Control* pai, const std::string& nome, platform::db::DataSource& fonte,
              const std::string& coluna, int left, int top, int width)
{
    auto* texto = Posiciona(new DBText(&form, nome, pai), left, top, width, 16);
    texto->SetDataSource(&fonte);
    texto->SetDataField(coluna);
    return texto;
}

void PesquisaPorF3(Control* edit, Button* pesquisa)
{
    // The handler keeps the bare pointer, so the button must live as long as the edit can receive
    // keys. Enabled is read at each key press, not when the shortcut is set up.
    edit->OnKeyDown = [pesquisa](Component*, int& Key, ShiftState) {
        if (Key == VK_F3 && pesquisa->Enabled)
            pesquisa->Click();
    };
}

platform::text::Variant EscolhePesquisaGlobal(const std::vector<std::string>& Linhas, int Coluna, bool PorPalavra,
                                              const ParametrosPesquisa& Parametros)
{
    // The dialog is shared, so the previous caller's SQL has to go before the new lines are added.
    // Parameters follow the complete text, which is where their names appear.
    F_PesquisaGlobal->Query.SQL().Clear();
    for (const std::string& l : Linhas)
        F_PesquisaGlobal->Query.SQL().Add(l);
    for (const auto& [nome, valor] : Parametros)
        F_PesquisaGlobal->Query.ParamByName(nome).SetValue(valor);
    F_PesquisaGlobal->ResultField = Coluna;
    F_PesquisaGlobal->WordSearch = PorPalavra;
    platform::text::Variant escolhido;
    F_PesquisaGlobal->Open(escolhido);
    return escolhido;
}

bool Editavel(const platform::db::Dataset& registro)
{
    return registro.State() == platform::db::DatasetState::Edit || registro.State() == platform::db::DatasetState::Insert;
}

std::string NomeBanco(const platform::text::Variant& banco)
{
    const platform::text::Variant nome = U_TALVO::RetornaCampo("TALVO_FIN.BANCO", "NOME", "CODIGO_BANCO", "", banco);
    return nome.IsNull() ? std::string() : nome.AsString();
}

namespace {

bool ClickLigado(const Component& c)
{
    const auto* controle = dynamic_cast<const Control*>(&c);
    return controle && controle->OnClick;
}

bool MudancaLigada(const Component& c)
{
    // The first matching type decides: an edit with only OnClick set counts as not bound. Controls
    // that are no edit, combo or page control fall through to the click test.
    if (const auto* edit = dynamic_cast<const CustomEdit*>(&c))
        return static_cast<bool>(edit->OnChange);
    if (const auto* combo = dynamic_cast<const CustomComboBox*>(&c))
        return combo->OnChange || combo->OnClick;
    if (const auto* paginas = dynamic_cast<const PageControl*>(&c))
        return static_cast<bool>(paginas->OnChange);
    return ClickLigado(c);
}

}

bool ManipuladorLigado(const Form& form, const Manipulador& manipulador)
{
    using Ligado = bool (*)(const Component&);
    // The first suffix that fits wins, so "PropertiesChange" must stay ahead of "Change";
    // otherwise "ValorPropertiesChange" would look for a control named "ValorProperties" instead
    // of "Valor".
    static const std::pair<std::string_view, Ligado> eventos[] = {
        {"PropertiesChange", MudancaLigada},
        {"Change", MudancaLigada},
        {"Click", ClickLigado},
        {"Exit", [](const Component& c) { const auto* k = dynamic_cast<const Control*>(&c); return k && k->OnExit; }},
        {"Enter", [](const Component& c) { const auto* k = dynamic_cast<const Control*>(&c); return k && k->OnEnter; }},
        // Enter in a code edit is read from its key press.
        {"KeyDown", [](const Component& c) {
             const auto* k = dynamic_cast<const Control*>(&c);
             return k && (k->OnKeyDown || k->OnKeyPress);
         }},
        {"KeyPress", [](const Component& c) { const auto* k = dynamic_cast<const Control*>(&c); return k && k->OnKeyPress; }},
    };
    const std::string_view nome = manipulador.Nome;
    for (const auto& [evento, ligado] : eventos)
        if (nome.ends_with(evento)) {
            // An explicit Controle wins; otherwise the name loses its event suffix, so
            // "BotaoClick" gives "Botao".
            const std::string controle =
                manipulador.Controle ? manipulador.Controle : std::string(nome.substr(0, nome.size() - evento.size()));
            const Component* componente = form.FindComponent(controle);
            return componente && ligado(*componente);
        }
    // A name with none of the listed endings counts as not bound. The match is case-sensitive.
    return false;
}

}
