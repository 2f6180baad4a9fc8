#pragma once

#include "platform/db/Dataset.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/Component.h"

#include <string>

// A CT-e of the freight integration turned into a purchase invoice without the clerk: the configuration it
// needs, the error column it reports to, and the import form driven unattended.
namespace U_ImportacaoMultiCTe {

inline constexpr const char* kTabelaItem = "TALVO_VEN.ITEM_MULTICTE";
inline constexpr const char* kTabelaComplementar = "TALVO_VEN.MULTICTE_COMPLEMENTAR";

// The text of the first configuration check that fails for a CT-e of that issue day, the integration's
// parameters open (an empty result counts as nothing configured); empty when all pass.
std::string Pendencia(const platform::text::DateTime& Emissao, double Categoria, platform::db::Dataset& Parametros);

// CTE_LOG_ERROS of the table's rows of the protocol; an empty text clears it.
void GravaLogErro(const std::string& Tabela, int Protocolo, const std::string& Texto);

struct CTeImportado {
    double empresa = 0;
    std::string uf;
    std::string chave;
    std::string xml;
    platform::text::DateTime emissao;
    platform::text::DateTime entrada;
    double categoria = 0;
    // The newer form (with the freight's account and cost object from the parameters) or the older one.
    bool formAtual = true;
};

// The CT-e written by the import form of its layout, owned by Dono; while it runs the application's
// exception event is Tratador, and the previous one is back afterwards, also after a failure.
void ImportaCTe(platform::ui::Component* Dono, const CTeImportado& CTe, platform::db::Dataset& Parametros,
                const platform::ui::ExceptionEvent& Tratador);

// The import form of a layout created as its global instance with the document bound, and its release.
template <class Form>
Form& CriaImportacao(platform::ui::Component* Dono, platform::ui::ComponentRef<Form>& Referencia,
                     const std::string& Xml)
{
    Referencia = platform::ui::Create<Form>(Dono);
    Referencia->XMLDocument1->LoadFromXML(Xml);
    return *Referencia;
}

template <class Form> void LiberaImportacao(platform::ui::ComponentRef<Form>& Referencia)
{
    if (Referencia)
        Referencia->Free();
    Referencia = nullptr;
}

}
