#pragma once

// The lists a piece size hands out for one placed polygon: whoever asks for copies owns
// them until the polygon takes them over, so every early exit frees what is left. A size
// that is complete lends its own lists instead; A_Liberer is then false.

#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/text/TextObject.h"

namespace KivSystem {

class CDbPieceObject;
class CDbPolygone;
class CDbTissusObject;

// The piece of a placed polygon and the size whose lists stand for it: a cut-down
// size stands for the uncut size of the same number. Null with the lookup's code.
CDbPieceObject* Piece_Et_Grandeur_Du_Poly(CDbTissusObject& fabric, CDbPolygone const& polygon, short* size, short* err);

struct t_Copies_Grandeur
{
    t_Copies_Grandeur() = default;
    t_Copies_Grandeur(t_Copies_Grandeur const&) = delete;
    t_Copies_Grandeur& operator=(t_Copies_Grandeur const&) = delete;
    ~t_Copies_Grandeur()
    {
        if (!A_Liberer)
            return;
        Detruire_Liste_De_Vecteurs(&Contour);
        Detruire_Liste_De_Vecteurs(&Internes);
        delete Liens;
        CDbTextObject::Detruire_Liste_De_Textes(&Textes);
    }

    CDbVecteursObjectTable* Contour = nullptr;
    CDbVecteursObjectTable* Internes = nullptr;
    CDbLiensObjectTable* Liens = nullptr;
    t_NIntListe_Indicee<void*>* Textes = nullptr;
    bool A_Liberer = true;
};

} // namespace KivSystem
