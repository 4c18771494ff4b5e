#include "Laybook/marker/fabrics/MarquesRepriseObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/MarkerOptions.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <limits>

namespace KivSystem {

CDbMarquesRepriseObject::CDbMarquesRepriseObject(double step, double length)
{
    double const quotient = length / step;
    // A zero step, or a quotient beyond 16 bits, would give no count at all: refused
    // like a negative one rather than converted.
    if (!std::isfinite(quotient) || quotient < 0.0 || quotient >= std::numeric_limits<short>::max() + 1.0)
        KIV_FAIL("Unexpected error.");
    short const count = static_cast<short>(quotient);
    double debut = 0.0;
    double fin = length;
    for (int i = 1; i <= count; ++i) {
        debut += step;
        fin -= step;
        // Left and bottom: the zone counted from the start; top and right: from the end.
        Marques.append(Rect_Reel(debut, fin, fin, debut));
    }
}

namespace {

// Below this a step, like a length, counts as zero.
constexpr double kPasNulMarques = 0.00006;

} // namespace

// A fabric of another layer count is refused before anything changes: measuring the
// marker length asserts that the counts agree, and the marks in place stay valid.
// A step that counts as zero asks for no marks, as mode 0 does.
void Evaluer_marques_de_reprise(CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, bool stored, short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr);
    *error = 0;
    short seul = 0;
    bool const mono = drawing->Document_Est_En_Mode_Mono_Layer(error, &seul);
    if (*error != 0)
        return;
    short const mode = fabric->Mode_Marques_Reprise;
    bool const avecMarques = mode != 0 && fabric->Pas_Marques_Reprise >= kPasNulMarques;
    short nombre = 0;
    if (avecMarques) {
        nombre = drawing->Nombre_De_Layers_Du_Document(error);
        if (*error != 0)
            return;
        if (Nombre_Layers_Tissu(*fabric) != nombre) {
            *error = kErreurNombreDeLayers;
            return;
        }
    }
    delete fabric->Marques_Reprise;
    fabric->Marques_Reprise = nullptr;
    if (!avecMarques) {
        fabric->Marques_Reprise_Valides = false;
        return;
    }
    double longueur = 0.0;
    drawing->Calculer_La_Longueur_Occupee_Des_Layers(fabric, stored, &longueur);
    fabric->Marques_Reprise = new CDbMarquesRepriseObject(fabric->Pas_Marques_Reprise, longueur);
    bool const duDebut = mode == 2 || mode == 3;
    bool const deLaFin = mode == 1 || mode == 3;
    if (mono && stored) {
        Set_Marques_Reprises_GrPolys(fabric, fabric->Get_Liste_Groupes_A_Placer(seul), duDebut, deLaFin, longueur,
                                     0.0);
    } else {
        double const ecart = Current_Plotting_Options_Marker().Get_Espace_Entre_Layers();
        CDbLayerObjectTable layers = drawing->getLayerObjectTable();
        double decalage = 0.0;
        for (short rang = 1; rang <= nombre; ++rang) {
            short const layer = layers.Retourne_Index_Layer_Pour_Rang_Donne(rang, stored);
            if (layer == 0)
                continue;
            CDbGrPolysObject* const groupes = fabric->Get_Liste_Groupes_A_Placer(layer);
            // A layer without groups adds nothing to the offset, its length neither.
            if (groupes == nullptr)
                continue;
            Set_Marques_Reprises_GrPolys(fabric, groupes, duDebut, deLaFin, longueur, decalage);
            decalage += ecart + fabric->Get_Longueur_Occupee_Layer(layer);
        }
    }
    // A zone equal to the next mark's repeats it.
    QVector<Rect_Reel>& marques = fabric->Marques_Reprise->Marques;
    for (int g = 0; g + 1 < marques.size(); ++g) {
        Rect_Reel& marque = marques[g];
        Rect_Reel const& suivante = marques.at(g + 1);
        if (Sont_Egaux(marque.Bas, suivante.Bas) && Sont_Egaux(marque.Gauche, suivante.Gauche)) {
            marque.Bas = 0.0;
            marque.Gauche = 0.0;
        }
        if (Sont_Egaux(marque.Haut, suivante.Haut) && Sont_Egaux(marque.Droite, suivante.Droite)) {
            marque.Haut = 0.0;
            marque.Droite = 0.0;
        }
    }
    fabric->Marques_Reprise_Valides = true;
}

// Groups in the stand-by area are not on the marker; a blocked or fused group lies by
// its contours, not its polygons.
void Set_Marques_Reprises_GrPolys(CDbTissusObject* fabric, CDbGrPolysObject* firstGroup, bool fromStart, bool fromEnd,
                                  double length, double offset)
{
    for (CDbGrPolysObject* groupe = firstGroup; groupe != nullptr; groupe = groupe->Suivant) {
        if (groupe->getWorkSection() != 1)
            continue;
        if (groupe->Contours_Fusion != nullptr) {
            for (CDbContourObject* contour = groupe->Contours_Fusion; contour != nullptr;
                 contour = contour->Contour_Suivant) {
                Rect_Reel const& rect = contour->Get_Rectangle_Englobant();
                Set_Marques_De_Reprise(fromStart, fromEnd, fabric, length, offset + rect.Gauche,
                                       offset + rect.Droite);
            }
        } else {
            for (CDbPolygone* poly = groupe->Premier_Poly; poly != nullptr; poly = poly->Poly_Suivant) {
                Rect_Reel const& rect = poly->Get_Rectangle_Englobant();
                Set_Marques_De_Reprise(fromStart, fromEnd, fabric, length, offset + rect.Gauche,
                                       offset + rect.Droite);
            }
        }
    }
}

namespace {

// A whole number truncated toward zero; what lies beyond 32 bits stays beyond the
// marks without being converted.
double Entier(double x)
{
    return std::trunc(x);
}

} // namespace

void Set_Marques_De_Reprise(bool fromStart, bool fromEnd, CDbTissusObject* fabric, double length, double left,
                            double right)
{
    if (fabric == nullptr || fabric->Marques_Reprise == nullptr)
        return;
    double const pas = fabric->Pas_Marques_Reprise;
    if (pas < kPasNulMarques)
        return;
    QVector<Rect_Reel>& marques = fabric->Marques_Reprise->Marques;
    double const m = marques.size();
    if (fromStart) {
        double const h = Entier(right / pas);
        double const premier = std::max(1.0, Entier((left - kPasNulMarques) / pas + 1.0));
        if (h >= 1.0 && h <= m && premier <= h) {
            for (int i = static_cast<int>(premier); i <= static_cast<int>(h); ++i) {
                Rect_Reel& marque = marques[i - 1];
                if (Sont_Egaux(marque.Bas, marque.Gauche)) {
                    marque.Bas = left;
                    marque.Gauche = right;
                } else {
                    marque.Bas = std::min(marque.Bas, left);
                    marque.Gauche = std::min(marque.Gauche, right);
                }
            }
        }
    }
    if (fromEnd) {
        double const h = Entier((length - left) / pas);
        double const premier = std::max(1.0, Entier((length - right - kPasNulMarques) / pas + 1.0));
        if (h >= 1.0 && h <= m && premier <= h) {
            for (int i = static_cast<int>(premier); i <= static_cast<int>(h); ++i) {
                Rect_Reel& marque = marques[i - 1];
                if (Sont_Egaux(marque.Haut, marque.Droite)) {
                    marque.Haut = left;
                    marque.Droite = right;
                } else {
                    marque.Haut = std::max(marque.Haut, left);
                    marque.Droite = std::max(marque.Droite, right);
                }
            }
        }
    }
}

} // namespace KivSystem
