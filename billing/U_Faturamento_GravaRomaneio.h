#pragma once

#include <string>

// The console's save checks of a load manifest, run before every post of its row.
namespace U_Faturamento_GravaRomaneio {

// A manifest of freight modality 2 or 9 travels without carrier checks.
bool RomaneioTransportado(int CodigoModalidadeFrete);

// The hook count refused against the bone-in load read for the manifest, or empty when it passes.
// Sem carga: the load query found no row.
std::string RecusaGanchos(double QuantidadeGancho, bool SemCarga, double Carga);

// A freight-change justification must be longer than 15 characters once trimmed.
bool JustificativaValida(const std::string& Justificativa);

}
