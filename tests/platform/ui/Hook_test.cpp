/*
 * Checks a callable holder that can be assigned, called, tested for emptiness, read back and
 * cleared.
 */
#include "platform/component/Hook.h"

#include <gtest/gtest.h>

using platform::component::Hook;

namespace {

extern Hook<int(int)> Dobro;

// Installs the hook from a static initialiser that runs before the hook's own definition below.
struct InstalaDobro {
    InstalaDobro() { Dobro = [](int Valor) { return Valor * 2; }; }
} instalaDobro;

// constinit rejects run-time initialisation here, which would run after instalaDobro's assignment
// and wipe it.
constinit Hook<int(int)> Dobro;
constinit Hook<void()> Vazio;

}

TEST(Hook, InstalledFromAnEarlierInitialiserStaysInstalled)
{
    ASSERT_TRUE(Dobro);
    EXPECT_EQ(Dobro(21), 42);
}

TEST(Hook, EmptyUntilInstalledAndRestoredFromWhatWasKept)
{
    EXPECT_FALSE(Vazio);
    EXPECT_THROW(Vazio(), std::bad_function_call);

    const std::function<int(int)> guardado = Dobro.Installed();
    Dobro = [](int Valor) { return Valor + 1; };
    EXPECT_EQ(Dobro(1), 2);
    Dobro = guardado;
    EXPECT_EQ(Dobro(3), 6);
    Dobro = nullptr;
    EXPECT_FALSE(Dobro);
    // The other test expects doubling, so Dobro must not stay empty.
    Dobro = guardado;
}
