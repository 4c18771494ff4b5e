#include "Laybook/pattern/points/AllocVecteurs.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/CDbID.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <cstddef>
#include <memory>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KIV_POOL_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIV_POOL_POISONING 1
#endif
#endif

#ifdef KIV_POOL_POISONING
#include <sanitizer/asan_interface.h>
#endif

// What a free slot holds in its raw bytes: the next free slot.
struct t_AllocVecteurs::t_Case_Libre
{
    t_Case_Libre* suivante;
};

namespace {

// Storage sized and aligned for one point; only ever a point or a free-list link.
struct alignas(t_Point_KIV) t_Case
{
    unsigned char octets[sizeof(t_Point_KIV)];
};

// A free slot is unaddressable under AddressSanitizer, so that touching a point after
// its deletion is reported at once instead of reading the free-list link. Only the
// pool itself opens a slot again, to read the link or to hand the slot out.
void fermer(void* slot)
{
#ifdef KIV_POOL_POISONING
    ASAN_POISON_MEMORY_REGION(slot, sizeof(t_Case));
#else
    static_cast<void>(slot);
#endif
}

void ouvrir(void* slot)
{
#ifdef KIV_POOL_POISONING
    ASAN_UNPOISON_MEMORY_REGION(slot, sizeof(t_Case));
#else
    static_cast<void>(slot);
#endif
}

} // namespace

static_assert(sizeof(t_Case) >= sizeof(void*) && alignof(t_Case) >= alignof(void*),
              "a free slot must hold its link");

struct t_AllocVecteurs::t_Bloc
{
    t_Bloc* precedent;
    t_Case cases[k_Vecteurs_Par_Bloc];
};

t_AllocVecteurs::t_Case_Libre* t_AllocVecteurs::vecteurs_libres = nullptr;
t_AllocVecteurs::t_Bloc* t_AllocVecteurs::blocs = nullptr;

t_Point_KIV* t_AllocVecteurs::Alloue_Bloc_Vecteurs()
{
    // Plain storage: nothing is constructed in the slots.
    std::unique_ptr<t_Bloc> bloc(new t_Bloc);
    KIV_ASSERT(bloc);
    for (int i = 0; i < k_Vecteurs_Par_Bloc; ++i)
        static_cast<void>(CDbID());

    t_Case_Libre* suivante = nullptr;
    for (int i = k_Vecteurs_Par_Bloc - 1; i >= 0; --i) {
        suivante = new (&bloc->cases[i]) t_Case_Libre{suivante};
        fermer(&bloc->cases[i]);
    }

    bloc->precedent = blocs;
    blocs = bloc.release();
    return static_cast<t_Point_KIV*>(static_cast<void*>(suivante));
}

t_Point_KIV* t_AllocVecteurs::Alloue_Vecteur_Objet()
{
    if (!vecteurs_libres)
        vecteurs_libres = std::launder(static_cast<t_Case_Libre*>(static_cast<void*>(Alloue_Bloc_Vecteurs())));
    t_Case_Libre* const tete = vecteurs_libres;
    ouvrir(tete);
    vecteurs_libres = tete->suivante;
    return static_cast<t_Point_KIV*>(static_cast<void*>(tete));
}

void t_AllocVecteurs::Libere_Vecteur_Objet(t_Point_KIV* slot)
{
    KIV_ASSERT(slot);
    vecteurs_libres = new (static_cast<void*>(slot)) t_Case_Libre{vecteurs_libres};
    fermer(slot);
}
