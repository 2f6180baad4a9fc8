/*
 * Starts the library, ties it to the host's database session and shuts it down. IniciaBiblioteca
 * creates the global forms and the data module, which DBSync needs before it can adopt a session.
 * After LibExit a call to DBSync throws until the library is loaded afresh.
 */
#include "core/Q77301_XK50212.h"

#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/C_PesquisaGlobal5Report.h"
#include "core/U_DataModule_Library.h"
#include "core/U_Erro.h"
#include "platform/db/engine/Session.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Translator.h"

#include <stdexcept>

namespace Q77301_XK50212 {

namespace {

// The shared reference is cleared before Free, so code run during the destruction already finds it
// null. A reference that is null is left alone.
template <class T> void Libera(platform::ui::ComponentRef<T>& referencia)
{
    T* objeto = referencia.get();
    referencia = nullptr;
    if (objeto)
        objeto->Free();
}

// The LANGUAGE parameter; one the dispatcher does not have, or not a number, is Portuguese.
int IdiomaSessao(const std::string& Valor)
{
    // Text that is not a number becomes 1, and so does a number out of range: with three
    // languages, 3 stays 3 but 0 or 4 gives 1.
    const int idioma = platform::text::StrToIntDef(Valor, 1);
    const auto idiomas = static_cast<int>(platform::ui::LangDispatcher::LanguageNames().size());
    return idioma >= 1 && idioma <= idiomas ? idioma : 1;
}

}

void IniciaBiblioteca()
{
    auto& app = platform::ui::App();
    app.CreateForm(F_PesquisaGlobal);
    app.CreateForm(F_PesquisaGlobal2);
    app.CreateForm(F_PesquisaGlobal5);
    app.CreateForm(F_PesquisaGlobal5Report);
    app.CreateForm(F_Erro);
    DataModule_Library = platform::ui::Create<TDataModule_Library>(&app);
}

void DBSync(void*, void* Handle, void*)
{
    // A library kept in memory after LibExit has no data module to bind.
    if (!DataModule_Library || !F_Erro)
        throw std::logic_error("A biblioteca já foi encerrada (LibExit): carregue-a de novo antes de ligá-la ao banco.");
    auto& app = platform::ui::App();
    TF_Erro* erro = F_Erro.get();
    // The handler keeps a plain pointer to the error form, so it must be removed before that form
    // is freed.
    app.OnException = [erro](platform::ui::Component* Sender, const std::exception& E) { erro->Translate(Sender, E); };

    platform::db::Database& banco = DataModule_Library->Database1;
    auto* sessao = static_cast<platform::db::Session*>(Handle);
    // The parameters are loaded while the host's session is attached, then installed with the
    // handle taken off, and the session is attached again. The language comes last because it is
    // read from these parameters.
    banco.Close();
    banco.SetHandle(sessao);
    std::string parametros;
    CarregaParametrosSessao(parametros);
    banco.SetHandle(nullptr);
    banco.Params.SetText(parametros);
    banco.SetHandle(sessao);

    DataModule_Library->siLangDispatcher_Main.SetActiveLanguage(IdiomaSessao(banco.Params.Value("LANGUAGE")));
}

void LibExit()
{
    // Comes before the error form is freed, as the handler set by DBSync still points to it.
    platform::ui::App().OnException = nullptr;
    Libera(F_PesquisaGlobal);
    Libera(F_PesquisaGlobal2);
    Libera(F_PesquisaGlobal5);
    Libera(F_Erro);
    Libera(DataModule_Library);
}

}
