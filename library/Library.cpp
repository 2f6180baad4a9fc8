// The shared object's entry: the start block runs when the host loads it, and
// the host binds to it through the C exports. Other exports are defined by the
// units that own them and kept whole by the link.
#ifdef TALVO_WITH_CORE

#include "core/Q77301_XK50212.h"

#define TALVO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct StartBlock {
    StartBlock() { Q77301_XK50212::IniciaBiblioteca(); }
};

const StartBlock startBlock;

}

TALVO_EXPORT void DBSync(void* Reserved1, void* Handle, void* Reserved2)
{
    Q77301_XK50212::DBSync(Reserved1, Handle, Reserved2);
}

#ifdef TALVO_WITH_BILLING
#include "billing/U_Faturamento.h"

// Only the low byte of the modal flag is read.
TALVO_EXPORT void executa_faturamento(void* Reserved, int Modal)
{
    U_Faturamento::executa_faturamento(Reserved, (Modal & 0xFF) != 0);
}
#endif

TALVO_EXPORT void LibExit()
{
    Q77301_XK50212::LibExit();
}

#endif
