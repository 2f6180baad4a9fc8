/*
 * Two parts share the trip-monitoring unit: a log writer that two public functions call alike, and
 * a search for one named value in a JSON answer. The hooks between them hold no behaviour here;
 * other modules install it.
 */
#include "integrations/U_MonitoramentoViagem.h"

#include "platform/net/Json.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"

#include <stdexcept>

namespace {

void Exibe(platform::ui::RichEdit& Log, const std::string& Texto, platform::ui::TColor Cor)
{
    Log.AddLine(Texto, Cor, Cor != platform::ui::clBlack);
    if (Log.CanFocus())
        Log.SetFocus();
    platform::ui::App().ProcessMessages();
}

}

void ExibirLogMonitoramento(platform::ui::RichEdit& Log, const std::string& Texto, platform::ui::TColor Cor)
{
    Exibe(Log, Texto, Cor);
}

void ExibirLogSafeTrace(platform::ui::RichEdit& Log, const std::string& Texto, platform::ui::TColor Cor)
{
    Exibe(Log, Texto, Cor);
}

namespace U_MonitoramentoViagem {

using platform::net::Json;

// Constant initialisation makes the hooks ready before any dynamic initialiser runs, so another
// module can install its part during start-up without depending on link order.
constinit platform::component::Hook<bool(const std::string& Texto, platform::ui::TColor Cor)> LogConsoleFiscal;
constinit platform::component::Hook<EnvioViagem(platform::ui::Component*, const std::string&, int, double)> EnviaViagem;
constinit platform::component::Hook<void(int, double, bool)> MostraJanela;

namespace {

// Every character outside ASCII becomes "?".
std::string Ascii(const std::string& Texto)
{
    std::string ascii;
    for (const unsigned char c : Texto) {
        // In UTF-8 a lead byte becomes "?" and the continuation bytes 0x80 to 0xBF are dropped, so
        // "ã" (C3 A3) gives one "?" and not two.
        if (c < 0x80)
            ascii += static_cast<char>(c);
        else if (c >= 0xC0)
            ascii += '?';
    }
    return ascii;
}

// True when the search is over; an empty match ends only the walk of its own object.
bool Procura(const Json& No, const std::string& Nome, bool ParaNoVazio, std::string& Valor)
{
    // Nome must arrive trimmed and in lower case, because only the member's key is normalised
    // here. Searching "id" in {"a":{"id":""},"b":{"id":7}} passes over the empty one and ends at
    // 7, unless ParaNoVazio is set.
    for (auto it = No.begin(); it != No.end(); ++it) {
        const Json& membro = it.value();
        if (membro.is_object()) {
            if (Procura(membro, Nome, ParaNoVazio, Valor))
                return true;
        } else if (membro.is_array()) {
            if (membro.empty() || !membro.front().is_object())
                throw std::runtime_error("Resposta JSON com lista sem objeto");
            if (Procura(membro.front(), Nome, ParaNoVazio, Valor))
                return true;
        } else if (platform::text::LowerCase(platform::text::Trim(it.key())) == Nome) {
            Valor = platform::net::JsonScalarText(membro);
            return ParaNoVazio || !Valor.empty();
        }
        if (!Valor.empty())
            return true;
    }
    return false;
}

}

std::string getCamposJsonString(const std::string& json, const std::string& value, bool ParaNoVazio)
{
    try {
        const Json raiz = platform::net::ParseJson(Ascii(json));
        if (!raiz.is_object())
            return {};
        std::string valor;
        Procura(raiz, platform::text::LowerCase(platform::text::Trim(value)), ParaNoVazio, valor);
        return valor;
    } catch (const std::exception&) {
        return {};
    }
}

}
