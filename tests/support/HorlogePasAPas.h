#pragma once

// A processor clock that the test drives, for the engine and for the placement
// layer's clock reader alike.

#include <atomic>
#include <ctime>
#include <functional>
#include <memory>

namespace KivTest {

// A processor clock that moves on by a fixed number of ticks (microseconds) at
// every call, whoever calls it. A hook may run at every call (to stop the engine
// after so many calls, say).
class Horloge
{
public:
    explicit Horloge(std::clock_t pas) : etat(std::make_shared<Etat>()) { etat->pas = pas; }

    std::clock_t operator()() const
    {
        const long appel = ++etat->appels;
        if (etat->crochet)
            etat->crochet(appel);
        return static_cast<std::clock_t>(etat->ticks.fetch_add(etat->pas) + etat->pas);
    }

    long appels() const { return etat->appels.load(); }
    void fixerCrochet(std::function<void(long)> crochet) { etat->crochet = std::move(crochet); }

private:
    struct Etat
    {
        std::atomic<long> ticks{0};
        std::atomic<long> appels{0};
        std::clock_t pas = 1;
        std::function<void(long)> crochet;
    };
    std::shared_ptr<Etat> etat;
};

} // namespace KivTest
