#include "Laybook/support/HorlogeProcesseur.h"

#include <mutex>
#include <utility>

namespace KivSystem {

namespace {

// The estimating program reads the clock on its worker thread while the dialog may
// read it on the GUI thread.
std::mutex& verrou()
{
    static std::mutex m;
    return m;
}

t_Horloge_Processeur& lecteur()
{
    static t_Horloge_Processeur l;
    return l;
}

} // namespace

std::clock_t Lire_Horloge_Processeur()
{
    t_Horloge_Processeur l;
    {
        std::lock_guard<std::mutex> garde(verrou());
        l = lecteur();
    }
    // Called outside the lock: a test clock may itself read the clock through a hook.
    return l ? l() : std::clock();
}

t_Horloge_Processeur Fixer_Horloge_Processeur(t_Horloge_Processeur reader)
{
    std::lock_guard<std::mutex> garde(verrou());
    t_Horloge_Processeur precedent = std::move(lecteur());
    lecteur() = std::move(reader);
    return precedent;
}

} // namespace KivSystem
