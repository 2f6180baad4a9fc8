#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

// Tolvimar's 86-line return form. Fenwa's form is the same layout with each element where its
// form has it.
namespace U_Impressao_Nota_Devolucao_Tolvimar {

using U_ImpressaoNotaDevolucao::Componente;
using U_ImpressaoNotaDevolucao::TRDprint;

// The layout's form at the given positions.
U_ImpressaoNotaDevolucao::FolhaUnica Formulario(const U_ImpressaoNotaDevolucao::PosCabecalho& Cabecalho,
                                                int LinhaItens, const U_ImpressaoNotaDevolucao::ColunasItem& Item,
                                                int ColunaDescricaoDesconto,
                                                const U_ImpressaoNotaAvulsa::PosTotais& Totais,
                                                const U_ImpressaoNotaAvulsa::PosTransporte& Transporte,
                                                const U_ImpressaoNotaDevolucao::BlocoNotas& Notas);
// Prints the returns of key 0 on the layout's page with the form `F`.
void Imprime(Componente* Dono, TRDprint* Impressora, const U_ImpressaoNotaDevolucao::FolhaUnica& F);

void ImprimeNotaDevolucaoTolvimar(Componente* Dono, TRDprint* Impressora);

}
