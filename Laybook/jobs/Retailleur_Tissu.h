#pragma once

// The fabric remnant cutter: at regular intervals along the fabric it finds the empty
// strips above and below the pieces and cuts vertically through them, so that the
// waste falls apart in manageable pieces. Decouper_Les_Retailles_Du_Tissu writes the
// cuts as the "scrap" element of a cut job document.

#include "Laybook/geo/Point2D.h"
#include "Laybook/jobs/ExportCutFile.h"

#include <QVector>

class QDomDocument;

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPolygone;
class CDbPolygoneTable;
class CDbTissusObject;

// One remnant cut at one X, from the pieces up over the fabric's far edge and from the
// pieces down below its near edge.
class t_Retaille_Tissu
{
public:
    t_Retaille_Tissu(t_Point2D const& innerUpper, t_Point2D const& outerUpper, t_Point2D const& innerLower,
                     t_Point2D const& outerLower);

    // (x, fabric width + overhang).
    t_Point2D Haut_Exterieur;
    // The highest crossing of the pieces at x.
    t_Point2D Haut_Interieur;
    // The lowest crossing of the pieces at x.
    t_Point2D Bas_Interieur;
    // (x, -overhang).
    t_Point2D Bas_Exterieur;
};

class t_Retailleur_Tissu
{
public:
    // Spacing: the distance between two cuts and the X of the first; overhang: how far
    // beyond the fabric's edges a cut runs.
    t_Retailleur_Tissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, double spacing, double overhang);
    t_Retailleur_Tissu(t_Retailleur_Tissu const&) = delete;
    t_Retailleur_Tissu& operator=(t_Retailleur_Tissu const&) = delete;

    // Appends the cuts. AssertionError for a null vector.
    virtual void Avoir_Retailles_Tissu(QVector<t_Retaille_Tissu>* cuts) const = 0;
    virtual ~t_Retailleur_Tissu();

protected:
    CDbMarkerDrawing* Dessin;
    CDbTissusObject* Tissu;
    double Espacement;
    double Debordement;
};

// Cuts through the remnants around the polygons of a cut job; the polygons are not owned.
class t_Coupeur_Retaille_Tissu : public t_Retailleur_Tissu
{
public:
    // Optimised: the polygons carry optimised contours in their cut information.
    t_Coupeur_Retaille_Tissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, double spacing, double overhang,
                             e_Export_Cut_File kind, bool optimised, QVector<CDbPolygone*> const& polygons);
    t_Coupeur_Retaille_Tissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, double spacing, double overhang,
                             e_Export_Cut_File kind, bool optimised, CDbPolygoneTable* polygons);
    ~t_Coupeur_Retaille_Tissu() override;

    // Every entry appended in order; a null table adds nothing.
    void Ajouter_Polygones_A_Decouper(QVector<CDbPolygone*> const& polygons);
    void Ajouter_Polygones_A_Decouper(CDbPolygoneTable* polygons);

    // The largest right edge of the polygons' rectangles, not below 0.
    double Calculer_Longueur_Occupee() const;
    // The crossings of the polygon's contour to cut with the vertical line at x: both
    // ends of a stretch lying on it, one point for any other stretch that meets it.
    void Ajouter_Intersections_Axe(double x, CDbPolygone* polygon, QVector<t_Point2D>* crossings) const;
    // The highest and lowest crossings at top.x of the polygons strictly around it;
    // true when there are some and they lie between bottom.y and top.y.
    bool Trouver_Intersections_Haut_Et_Bas(t_Point2D const& top, t_Point2D const& bottom, t_Point2D* upper,
                                           t_Point2D* lower) const;
    // None on a folded fabric, nor for a spacing of no length.
    void Avoir_Retailles_Tissu(QVector<t_Retaille_Tissu>* cuts) const override;

private:
    e_Export_Cut_File Sorte;
    bool Optimise;
    QVector<CDbPolygone*> Polygones;
};

// The cutter's cuts as one "scrap" of two "s" per cut under the root, pen move then
// cut; nothing without a cut.
void Decouper_Les_Retailles_Du_Tissu(QDomDocument& document, t_Coupeur_Retaille_Tissu const& cutter, bool clip);

} // namespace KivSystem
