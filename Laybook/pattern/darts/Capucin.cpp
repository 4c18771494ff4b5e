#include "Laybook/pattern/darts/Capucin.h"

#include "Laybook/containers/NIntListe.h"

t_Capucin::t_Capucin() : Liste_Vecteurs(new t_NIntListe_Indicee<t_Point_KIV*>()) {}

t_Capucin::~t_Capucin()
{
    // The list's destructor frees its cells, never the vectors.
    delete Liste_Vecteurs;
}

// Waiting for its own Part.
bool t_Capucin::Est_Un_Point_De_Base(t_Point_KIV*) const
{
    KIV_NOT_BUILT_YET();
}

void t_Capucin::Set_Avec_Cran(e_Vect_Capucin, bool)
{
    KIV_NOT_BUILT_YET();
}
