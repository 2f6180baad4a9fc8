/*
 * Holds the single non-owning pointer through which forms share the current return.
 */
#include "core/U_ContextoDevolucao.h"

namespace {
ContextoDevolucao* contexto_atual = nullptr;
}

ContextoDevolucao* ContextoDevolucaoAtual()
{
    return contexto_atual;
}

void DefineContextoDevolucao(ContextoDevolucao* Contexto)
{
    contexto_atual = Contexto;
}
