#pragma once

#include <optional>

// The weighing rules of the billing run.
namespace U_Faturamento {

// Allowed excess (maximo) and allowed shortfall (minimo) of the truck scale, in kg.
struct LimitesPeso {
    double maximo = 0;
    double minimo = 0;
};

// The fleet type's limits replace the sales parameters only when both are above 0.
LimitesPeso LimitesBalancao(const LimitesPeso& parametros, const std::optional<LimitesPeso>& frota);

// The difference to record for a weighing: 0 within the tolerance, both bounds included.
double DiferencaPesoRegistrada(double diferenca, const LimitesPeso& limites);

// Records the difference on the weighing's manifests that are not released yet and
// clears their release columns; commits by itself.
void GravaDiferencaPeso(double diferenca, double id_pesagem);

}
