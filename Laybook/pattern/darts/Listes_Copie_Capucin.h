#pragma once

// The two lists of one per-size cap calculation, for a contour dart or a pleat side:
// the copies of the cap's stretch (owned) and the stretch's present vectors (the
// outline's). The copies go with the lists on every path, an exception included.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/darts/Capucin.h"

struct t_Listes_Copie_Capucin
{
    explicit t_Listes_Copie_Capucin(t_Capucin* capucin) : Capucin(capucin) {}
    t_Listes_Copie_Capucin(t_Listes_Copie_Capucin const&) = delete;
    t_Listes_Copie_Capucin& operator=(t_Listes_Copie_Capucin const&) = delete;
    ~t_Listes_Copie_Capucin() { Capucin->Detruire_Copie_Capucin(&Copies); }

    t_Capucin* Capucin;
    // Copies of the cap's stretch, owned.
    t_Liste_VoidPtr Copies;
    // The stretch's present vectors, the outline's.
    t_Liste_VoidPtr Presents;
};
